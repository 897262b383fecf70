// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccyclefalltime.h"

QVX_JobCalcCycleFallTime::QVX_JobCalcCycleFallTime(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcCycleFallTime::sGetName() const
{
    return tr("Cycle Fall Time");
}

QString QVX_JobCalcCycleFallTime::sGetShortName() const
{
    return QStringLiteral("Cycle Fall Time");
}

QString QVX_JobCalcCycleFallTime::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycleFallTime::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleFallTime(sGetJobName(), nullptr, lJobId, 0);
}
