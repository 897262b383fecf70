// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccycleminimum.h"

// Publishes the minimum within the cycles of a source as one result. The record is created with
// that statistic requested, the base's four passes fill it, and the leaf result reads it back; a
// run that finds no complete cycle fails.
QVX_JobCalcCycleMinimum::QVX_JobCalcCycleMinimum(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 4, true, false, false, true, 324)
{
}

QString QVX_JobCalcCycleMinimum::sGetName() const
{
    return tr("Cycle Min");
}

QString QVX_JobCalcCycleMinimum::sGetShortName() const
{
    return QStringLiteral("Cycle Min");
}

QVX_CalcJob* QVX_JobCalcCycleMinimum::poCreateNew(int32_t lJobId) const
{
    // The copy gets the name and the given id, but neither the calculation data nor the priority
    // of this job.
    return new QVX_JobCalcCycleMinimum(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcCycleMinimum::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kCycleMinimum});
}

uint32_t QVX_JobCalcCycleMinimum::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Cycle Min: "), QStringLiteral("Cycle Min"), LeafForm::kY,
                        CalcProcessCycled::kCycleMinimum, QStringLiteral(""), false);
}
