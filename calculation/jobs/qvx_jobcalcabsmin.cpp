// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcabsmin.h"

#include "calculation/jobs/calcprocessdatasignalinfo.h"

QVX_JobCalcAbsMin::QVX_JobCalcAbsMin(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcAbsMin::sGetName() const
{
    return tr("Absolute Minimum");
}

QString QVX_JobCalcAbsMin::sGetShortName() const
{
    return QStringLiteral("Absolute Minimum");
}

QString QVX_JobCalcAbsMin::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcAbsMin::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcAbsMin(sGetJobName(), nullptr, lJobId, 0);
}

uint32_t QVX_JobCalcAbsMin::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    QString sName;
    if (!bBeginLeafResult(poRecord, oCombined, sName))
        return 0;
    vAddYValue(sName, poRecord, 1, 3, oCombined.dAbsMin);
    vStoreValueInfo(poRecord);
    return 0;
}
