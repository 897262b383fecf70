// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcmax.h"

#include "calculation/jobs/calcprocessdatasignalinfo.h"

QVX_JobCalcMax::QVX_JobCalcMax(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcMax::sGetName() const
{
    return tr("Maximum");
}

QString QVX_JobCalcMax::sGetShortName() const
{
    return QStringLiteral("Maximum");
}

QString QVX_JobCalcMax::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcMax::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcMax(sGetJobName(), nullptr, lJobId, 0);
}

uint32_t QVX_JobCalcMax::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    QString sName;
    if (!bBeginLeafResult(poRecord, oCombined, sName))
        return 0;
    vAddYValueAtPos(sName, poRecord, llAbsolutePos(poRecord, poRecord->llMaxPos), 1, 3, oCombined.dMax);
    vStoreValueInfo(poRecord);
    return 0;
}
