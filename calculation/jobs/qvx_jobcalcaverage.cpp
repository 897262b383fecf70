// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcaverage.h"

// Provides the average as a signal-info job: Leaf::kAverage tells the inherited code which value
// is wanted, and only the names and the factory method are added here.
QVX_JobCalcAverage::QVX_JobCalcAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                       int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, Leaf::kAverage)
{
}

QString QVX_JobCalcAverage::sGetName() const
{
    return tr("Average");
}

QString QVX_JobCalcAverage::sGetShortName() const
{
    return QStringLiteral("Average");
}

QVX_CalcJob* QVX_JobCalcAverage::poCreateNew(int32_t lJobId) const
{
    // Only the job name carries over; calculation data is null and priority 0.
    return new QVX_JobCalcAverage(sGetJobName(), nullptr, lJobId, 0);
}
