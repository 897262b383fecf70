// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccyclerisetime.h"

// Publishes the rise time of a signal's edges as one result in seconds. The low and high levels
// are enabled in place of the zero crossing, and the complete-cycle flag is off, so a record with
// a rising edge but no whole period is not refused for that.
QVX_JobCalcCycleRiseTime::QVX_JobCalcCycleRiseTime(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 4, false, true, false, false, 324)
{
}

QString QVX_JobCalcCycleRiseTime::sGetName() const
{
    return tr("Cycle Rise Time");
}

QString QVX_JobCalcCycleRiseTime::sGetShortName() const
{
    return QStringLiteral("Cycle Rise Time");
}

QVX_CalcJob* QVX_JobCalcCycleRiseTime::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleRiseTime(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcCycleRiseTime::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kRiseTime});
}

uint32_t QVX_JobCalcCycleRiseTime::dwCalcResult(CalcProcessData* poData)
{
    // Unlike the kinds that publish cycle values, this one uses the time form and has scaling
    // switched on.
    return dwLeafResult(poData, QStringLiteral("Rise Time:"), QStringLiteral("Rise Time"), LeafForm::kTime,
                        CalcProcessCycled::kRiseTime, QStringLiteral("s"), true);
}
