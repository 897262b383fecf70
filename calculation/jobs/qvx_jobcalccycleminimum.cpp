// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccycleminimum.h"

QVX_JobCalcCycleMinimum::QVX_JobCalcCycleMinimum(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                                 int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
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

QString QVX_JobCalcCycleMinimum::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycleMinimum::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleMinimum(sGetJobName(), nullptr, lJobId, 0);
}
