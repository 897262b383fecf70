// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccycleeffective.h"

// Publishes the effective value of a source's cycles as one result. It asks the base for four
// passes because the values inside the cycles are measured only in passes 3 and 4, and with the
// complete-cycle flag set a run that finds no whole cycle fails.
QVX_JobCalcCycleEffective::QVX_JobCalcCycleEffective(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 4, true, false, false, true, 324)
{
}

QString QVX_JobCalcCycleEffective::sGetName() const
{
    return tr("Cycle Effective");
}

QString QVX_JobCalcCycleEffective::sGetShortName() const
{
    return QStringLiteral("Cycle Effective");
}

QVX_CalcJob* QVX_JobCalcCycleEffective::poCreateNew(int32_t lJobId) const
{
    // Only the name carries over; the new job starts without calculation data and at priority 0.
    return new QVX_JobCalcCycleEffective(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcCycleEffective::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kCycleMinimum, CalcProcessCycled::kCycleMaximum});
}

uint32_t QVX_JobCalcCycleEffective::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Cycle Eff: "), QStringLiteral("Cycle Eff"), LeafForm::kY,
                        CalcProcessCycled::kCycleEffective, QStringLiteral(""), false);
}
