// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccycleaverage.h"

// Sets up the cycle analysis of QVX_JobCalcCycled to run four passes and to fail without a
// complete cycle, with the low and high level checks switched off. The record it creates requests
// only kCycleAverage, and the result step publishes that same statistic, so the two must stay in
// step.
QVX_JobCalcCycleAverage::QVX_JobCalcCycleAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 4, true, false, false, true, 324)
{
}

QString QVX_JobCalcCycleAverage::sGetName() const
{
    return tr("Cycle Average");
}

QString QVX_JobCalcCycleAverage::sGetShortName() const
{
    return QStringLiteral("Cycle Average");
}

QVX_CalcJob* QVX_JobCalcCycleAverage::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleAverage(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcCycleAverage::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kCycleAverage});
}

uint32_t QVX_JobCalcCycleAverage::dwCalcResult(CalcProcessData* poData)
{
    // LeafForm::kY makes dwLeafResult ignore the unit and the scale flag, hence the empty string
    // and false.
    return dwLeafResult(poData, QStringLiteral("Cycle Av: "), QStringLiteral("Cycle Av"), LeafForm::kY,
                        CalcProcessCycled::kCycleAverage, QStringLiteral(""), false);
}
