// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcmin.h"

#include "calculation/jobs/calcprocessdatasignalinfo.h"

QVX_JobCalcMin::QVX_JobCalcMin(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcMin::sGetName() const
{
    return tr("Minimum");
}

QString QVX_JobCalcMin::sGetShortName() const
{
    return QStringLiteral("Minimum");
}

QString QVX_JobCalcMin::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcMin::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcMin(sGetJobName(), nullptr, lJobId, 0);
}

uint32_t QVX_JobCalcMin::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    QString sName;
    if (!bBeginLeafResult(poRecord, oCombined, sName))
        return 0;
    vAddYValueAtPos(sName, poRecord, llAbsolutePos(poRecord, poRecord->llMinPos), 1, 3, oCombined.dMin);
    vStoreValueInfo(poRecord);
    return 0;
}
