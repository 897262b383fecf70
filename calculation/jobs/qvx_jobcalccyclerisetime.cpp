// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccyclerisetime.h"

QVX_JobCalcCycleRiseTime::QVX_JobCalcCycleRiseTime(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcCycleRiseTime::sGetName() const
{
    return tr("Cycle Rise Time");
}

QString QVX_JobCalcCycleRiseTime::sGetShortName() const
{
    return QStringLiteral("Cycle Rise Time");
}

QString QVX_JobCalcCycleRiseTime::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycleRiseTime::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleRiseTime(sGetJobName(), nullptr, lJobId, 0);
}
