// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccyclefalltime.h"

// Publishes the fall time of a signal's edges as one result in seconds. It works with the low and
// high levels instead of the zero crossing, and a run without a complete cycle does not fail,
// since a falling edge can be timed without a whole period around it.
QVX_JobCalcCycleFallTime::QVX_JobCalcCycleFallTime(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 4, false, true, false, false, 324)
{
}

QString QVX_JobCalcCycleFallTime::sGetName() const
{
    return tr("Cycle Fall Time");
}

QString QVX_JobCalcCycleFallTime::sGetShortName() const
{
    return QStringLiteral("Cycle Fall Time");
}

QVX_CalcJob* QVX_JobCalcCycleFallTime::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleFallTime(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcCycleFallTime::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // dwCalcResult reads this same statistic, so the two have to change together.
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kFallTime});
}

uint32_t QVX_JobCalcCycleFallTime::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Fall Time:"), QStringLiteral("Fall Time"), LeafForm::kTime,
                        CalcProcessCycled::kFallTime, QStringLiteral("s"), true);
}
