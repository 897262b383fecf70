// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccycleeffective.h"

QVX_JobCalcCycleEffective::QVX_JobCalcCycleEffective(const QString& sName, QVX_CalculationData* poCalcData,
                                                     int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcCycleEffective::sGetName() const
{
    return tr("Cycle Effective");
}

QString QVX_JobCalcCycleEffective::sGetShortName() const
{
    return QStringLiteral("Cycle Effective");
}

QString QVX_JobCalcCycleEffective::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycleEffective::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycleEffective(sGetJobName(), nullptr, lJobId, 0);
}
