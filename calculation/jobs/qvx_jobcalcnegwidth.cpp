// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcnegwidth.h"

// Supplies the negative-width leaf of the cycled measurements: it names the job, asks for a record
// holding only that quantity, and lets the base format it as a time in seconds. Signal evaluation
// is left to the base class.
QVX_JobCalcNegWidth::QVX_JobCalcNegWidth(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 2, true, false, false, true, 468)
{
}

QString QVX_JobCalcNegWidth::sGetName() const
{
    return tr("Neg Width");
}

QString QVX_JobCalcNegWidth::sGetShortName() const
{
    return QStringLiteral("Neg Width");
}

QVX_CalcJob* QVX_JobCalcNegWidth::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcNegWidth(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcNegWidth::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // Has to name the same quantity as dwCalcResult, which reads it back from this record.
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kNegWidth});
}

uint32_t QVX_JobCalcNegWidth::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Neg Width: "), QStringLiteral("Neg Width"), LeafForm::kTime,
                        CalcProcessCycled::kNegWidth, QStringLiteral("s"), true);
}
