// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcpeakpeak.h"

#include "calculation/jobs/calcprocessdatasignalinfo.h"

QVX_JobCalcPeakPeak::QVX_JobCalcPeakPeak(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                         int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcPeakPeak::sGetName() const
{
    return tr("Peak-Peak");
}

QString QVX_JobCalcPeakPeak::sGetShortName() const
{
    return QStringLiteral("Peak-Peak");
}

QString QVX_JobCalcPeakPeak::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcPeakPeak::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcPeakPeak(sGetJobName(), nullptr, lJobId, 0);
}

uint32_t QVX_JobCalcPeakPeak::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    QString sName;
    if (!bBeginLeafResult(poRecord, oCombined, sName))
        return 0;
    vAddYValue(sName, poRecord, 1, 3, oCombined.dMax - oCombined.dMin);
    vStoreValueInfo(poRecord);
    return 0;
}
