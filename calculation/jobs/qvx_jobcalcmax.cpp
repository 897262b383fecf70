// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcmax.h"

// Selects the maximum from the values the signal-info base works out, by passing Leaf::kMax to its
// constructor. The rest is naming and creation; the short name stays untranslated.
QVX_JobCalcMax::QVX_JobCalcMax(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, Leaf::kMax)
{
}

QString QVX_JobCalcMax::sGetName() const
{
    return tr("Maximum");
}

QString QVX_JobCalcMax::sGetShortName() const
{
    return QStringLiteral("Maximum");
}

QVX_CalcJob* QVX_JobCalcMax::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcMax(sGetJobName(), nullptr, lJobId, 0);
}
