// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcabsmin.h"

// Provides the absolute minimum as a signal-info job: Leaf::kAbsMin tells the inherited code which
// value is wanted, and only the names and the factory method are added here.
QVX_JobCalcAbsMin::QVX_JobCalcAbsMin(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, Leaf::kAbsMin)
{
}

QString QVX_JobCalcAbsMin::sGetName() const
{
    return tr("Absolute Minimum");
}

QString QVX_JobCalcAbsMin::sGetShortName() const
{
    return QStringLiteral("Absolute Minimum");
}

QVX_CalcJob* QVX_JobCalcAbsMin::poCreateNew(int32_t lJobId) const
{
    // Only the job name carries over; calculation data is null and priority 0.
    return new QVX_JobCalcAbsMin(sGetJobName(), nullptr, lJobId, 0);
}
