// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcabsmax.h"

#include "calculation/jobs/calcprocessdatasignalinfo.h"

QVX_JobCalcAbsMax::QVX_JobCalcAbsMax(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcAbsMax::sGetName() const
{
    return tr("Absolute Maximum");
}

QString QVX_JobCalcAbsMax::sGetShortName() const
{
    return QStringLiteral("Absolute Maximum");
}

QString QVX_JobCalcAbsMax::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcAbsMax::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcAbsMax(sGetJobName(), nullptr, lJobId, 0);
}

uint32_t QVX_JobCalcAbsMax::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    QString sName;
    if (!bBeginLeafResult(poRecord, oCombined, sName))
        return 0;
    vAddYValue(sName, poRecord, 1, 3, oCombined.dAbsMax);
    vStoreValueInfo(poRecord);
    return 0;
}
