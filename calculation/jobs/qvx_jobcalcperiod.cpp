// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcperiod.h"

// Reports the period of a source's signal as a time in seconds. QVX_JobCalcCycled does the cycle
// analysis; this class names the statistic twice, once for the record and once for the result, and
// the two must agree.
QVX_JobCalcPeriod::QVX_JobCalcPeriod(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 2, true, false, false, true, 468)
{
}

QString QVX_JobCalcPeriod::sGetName() const
{
    return tr("Period");
}

QString QVX_JobCalcPeriod::sGetShortName() const
{
    return QStringLiteral("Period");
}

QVX_CalcJob* QVX_JobCalcPeriod::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcPeriod(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcPeriod::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // The statistic listed here is the one dwCalcResult later asks dwLeafResult for.
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kPeriod});
}

uint32_t QVX_JobCalcPeriod::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Period: "), QStringLiteral("Period"), LeafForm::kTime,
                        CalcProcessCycled::kPeriod, QStringLiteral("s"), true);
}
