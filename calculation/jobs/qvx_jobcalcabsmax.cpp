// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcabsmax.h"

// Provides the absolute maximum as a signal-info job: Leaf::kAbsMax tells the inherited code which
// value is wanted, and only the names and the factory method are added here.
QVX_JobCalcAbsMax::QVX_JobCalcAbsMax(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, Leaf::kAbsMax)
{
}

QString QVX_JobCalcAbsMax::sGetName() const
{
    return tr("Absolute Maximum");
}

QString QVX_JobCalcAbsMax::sGetShortName() const
{
    return QStringLiteral("Absolute Maximum");
}

QVX_CalcJob* QVX_JobCalcAbsMax::poCreateNew(int32_t lJobId) const
{
    // Only the job name carries over; calculation data is null and priority 0.
    return new QVX_JobCalcAbsMax(sGetJobName(), nullptr, lJobId, 0);
}
