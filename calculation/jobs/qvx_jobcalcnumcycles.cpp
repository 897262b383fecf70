// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcnumcycles.h"

QVX_JobCalcNumCycles::QVX_JobCalcNumCycles(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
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

QString QVX_JobCalcNumCycles::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcNumCycles::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcNumCycles(sGetJobName(), nullptr, lJobId, 0);
}
