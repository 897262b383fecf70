// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcnumcycles.h"

// Reports how many cycles were found in a source, as a plain number without a unit. The measuring
// belongs to QVX_JobCalcCycled; this class supplies the names, the record and the form in which
// dwLeafResult prints the value.
QVX_JobCalcNumCycles::QVX_JobCalcNumCycles(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 2, true, false, false, true, 468)
{
}

QString QVX_JobCalcNumCycles::sGetName() const
{
    return tr("Num Cycles");
}

QString QVX_JobCalcNumCycles::sGetShortName() const
{
    return QStringLiteral("Num Cycles");
}

QVX_CalcJob* QVX_JobCalcNumCycles::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcNumCycles(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcNumCycles::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // No statistic is named here, unlike in the period job, because dwCalcResult asks for
    // LeafForm::kCount.
    return poNewRecord(poChannel, lJobId, {});
}

uint32_t QVX_JobCalcNumCycles::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Cycles: "), QStringLiteral("Cycles"), LeafForm::kCount,
                        CalcProcessCycled::kPeriod, QStringLiteral(""), false);
}
