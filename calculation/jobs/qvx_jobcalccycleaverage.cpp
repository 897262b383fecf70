// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccycleaverage.h"

QVX_JobCalcCycleAverage::QVX_JobCalcCycleAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                                 int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcCycleAverage::sGetName() const
{
    return tr("Cycle Average");
}

QString QVX_JobCalcCycleAverage::sGetShortName() const
{
    return QStringLiteral("Cycle Average");
}

QString QVX_JobCalcCycleAverage::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycleAverage::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleAverage(sGetJobName(), nullptr, lJobId, 0);
}
