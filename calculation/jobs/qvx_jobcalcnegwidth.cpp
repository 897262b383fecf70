// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcnegwidth.h"

QVX_JobCalcNegWidth::QVX_JobCalcNegWidth(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                         int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcNegWidth::sGetName() const
{
    return tr("Neg Width");
}

QString QVX_JobCalcNegWidth::sGetShortName() const
{
    return QStringLiteral("Neg Width");
}

QString QVX_JobCalcNegWidth::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcNegWidth::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcNegWidth(sGetJobName(), nullptr, lJobId, 0);
}
