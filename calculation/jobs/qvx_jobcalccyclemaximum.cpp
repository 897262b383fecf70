// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccyclemaximum.h"

QVX_JobCalcCycleMaximum::QVX_JobCalcCycleMaximum(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                                 int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcCycleMaximum::sGetName() const
{
    return tr("Cycle Max");
}

QString QVX_JobCalcCycleMaximum::sGetShortName() const
{
    return QStringLiteral("Cycle Max");
}

QString QVX_JobCalcCycleMaximum::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycleMaximum::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleMaximum(sGetJobName(), nullptr, lJobId, 0);
}
