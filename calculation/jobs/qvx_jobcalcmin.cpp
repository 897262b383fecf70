// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcmin.h"

// Selects the minimum from the values the signal-info base works out, by passing Leaf::kMin to its
// constructor. The rest is naming and creation; the short name stays untranslated.
QVX_JobCalcMin::QVX_JobCalcMin(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, Leaf::kMin)
{
}

QString QVX_JobCalcMin::sGetName() const
{
    return tr("Minimum");
}

QString QVX_JobCalcMin::sGetShortName() const
{
    return QStringLiteral("Minimum");
}

QVX_CalcJob* QVX_JobCalcMin::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcMin(sGetJobName(), nullptr, lJobId, 0);
}
