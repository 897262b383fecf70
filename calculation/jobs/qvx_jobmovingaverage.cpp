// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobmovingaverage.h"

QVX_JobMovingAverage::QVX_JobMovingAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobMovingAverage::sGetName() const
{
    return tr("Moving Average");
}

QString QVX_JobMovingAverage::sGetShortName() const
{
    return QStringLiteral("Moving Average");
}

QString QVX_JobMovingAverage::sGetGroupName() const
{
    return tr("Signal Averaging");
}

QVX_CalcJob* QVX_JobMovingAverage::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobMovingAverage(sGetJobName(), nullptr, lJobId, 0);
}
