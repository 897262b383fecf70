// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcpeakpeak.h"

// Reports the peak-to-peak value of a source by choosing Leaf::kPeakPeak in QVX_JobCalcSignalInfo.
// No processing is overridden here, so the leaf constant alone decides which of the base's values
// is shown.
QVX_JobCalcPeakPeak::QVX_JobCalcPeakPeak(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                         int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, Leaf::kPeakPeak)
{
}

QString QVX_JobCalcPeakPeak::sGetName() const
{
    return tr("Peak-Peak");
}

QString QVX_JobCalcPeakPeak::sGetShortName() const
{
    return QStringLiteral("Peak-Peak");
}

QVX_CalcJob* QVX_JobCalcPeakPeak::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcPeakPeak(sGetJobName(), nullptr, lJobId, 0);
}
