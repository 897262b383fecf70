// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcposwidth.h"

// Reports the positive pulse width of a source as a time in seconds. QVX_JobCalcCycled does the
// cycle analysis; this class picks kPosWidth for the record and again for the result, and the two
// must agree.
QVX_JobCalcPosWidth::QVX_JobCalcPosWidth(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 2, true, false, false, true, 468)
{
}

QString QVX_JobCalcPosWidth::sGetName() const
{
    return tr("Pos Width");
}

QString QVX_JobCalcPosWidth::sGetShortName() const
{
    return QStringLiteral("Pos Width");
}

QVX_CalcJob* QVX_JobCalcPosWidth::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcPosWidth(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcPosWidth::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // The statistic listed here is the one dwCalcResult later asks dwLeafResult for.
    return poNewRecord(poChannel, lJobId, {CalcProcessCycled::kPosWidth});
}

uint32_t QVX_JobCalcPosWidth::dwCalcResult(CalcProcessData* poData)
{
    return dwLeafResult(poData, QStringLiteral("Pos Width: "), QStringLiteral("Pos Width"), LeafForm::kTime,
                        CalcProcessCycled::kPosWidth, QStringLiteral("s"), true);
}
