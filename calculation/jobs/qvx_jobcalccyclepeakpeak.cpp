// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccyclepeakpeak.h"

// Publishes the peak-to-peak value of a source's cycles as one result, using the base's four
// passes and zero-crossing levels; a run without a complete cycle fails.
QVX_JobCalcCyclePeakPeak::QVX_JobCalcCyclePeakPeak(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 4, true, false, false, true, 324)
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

QVX_CalcJob* QVX_JobCalcCyclePeakPeak::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCyclePeakPeak(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcCyclePeakPeak::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // Both extremes are requested, although the result reads kCyclePeakPeak: the span needs the
    // two of them, as a cycle from -2 to 3 spans 5.
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kCycleMinimum, CalcProcessCycled::kCycleMaximum});
}

uint32_t QVX_JobCalcCyclePeakPeak::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Cycle Peak-Peak: "), QStringLiteral("Cycle Peak-Peak"), LeafForm::kY,
                        CalcProcessCycled::kCyclePeakPeak, QStringLiteral(""), false);
}
