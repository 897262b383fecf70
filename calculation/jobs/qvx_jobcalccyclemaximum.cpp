// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccyclemaximum.h"

// Publishes the maximum within the cycles of a source as one result. The base does the measuring
// in four passes with the zero-crossing levels enabled, and a run without a complete cycle fails
// because there is then no cycle to take a maximum from.
QVX_JobCalcCycleMaximum::QVX_JobCalcCycleMaximum(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 4, true, false, false, true, 324)
{
}

QString QVX_JobCalcCycleMaximum::sGetName() const
{
    return tr("Cycle Max");
}

QString QVX_JobCalcCycleMaximum::sGetShortName() const
{
    return QStringLiteral("Cycle Max");
}

QVX_CalcJob* QVX_JobCalcCycleMaximum::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleMaximum(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcCycleMaximum::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kCycleMaximum});
}

uint32_t QVX_JobCalcCycleMaximum::dwCalcResult(CalcProcessData* poData)
{
    // The statistic read here is the one poCreateProcessData requests for the record.
    return dwLeafResult(poData, QStringLiteral("Cycle Max: "), QStringLiteral("Cycle Max"), LeafForm::kY,
                        CalcProcessCycled::kCycleMaximum, QStringLiteral(""), false);
}
