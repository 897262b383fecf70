// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalceffective.h"

// Sets up the signal information job as its kEffective leaf: the constructor hands that leaf to
// QVX_JobCalcSignalInfo, and poCreateNew makes another under the same job name, without
// calculation data and at priority 0.
QVX_JobCalcEffective::QVX_JobCalcEffective(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignalInfo(sName, poCalcData, lJobId, lPriority, Leaf::kEffective)
{
}

QString QVX_JobCalcEffective::sGetName() const
{
    return tr("Effective");
}

QString QVX_JobCalcEffective::sGetShortName() const
{
    return QStringLiteral("Effective");
}

QVX_CalcJob* QVX_JobCalcEffective::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcEffective(sGetJobName(), nullptr, lJobId, 0);
}
