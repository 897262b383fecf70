// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccyclepeakpeak.h"

QVX_JobCalcCyclePeakPeak::QVX_JobCalcCyclePeakPeak(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcCyclePeakPeak::sGetName() const
{
    return tr("Cycle Peak-Peak");
}

QString QVX_JobCalcCyclePeakPeak::sGetShortName() const
{
    return QStringLiteral("Cycle Peak-Peak");
}

QString QVX_JobCalcCyclePeakPeak::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCyclePeakPeak::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCyclePeakPeak(sGetJobName(), nullptr, lJobId, 0);
}
