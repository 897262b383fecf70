// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcperiod.h"

QVX_JobCalcPeriod::QVX_JobCalcPeriod(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcPeriod::sGetName() const
{
    return tr("Period");
}

QString QVX_JobCalcPeriod::sGetShortName() const
{
    return QStringLiteral("Period");
}

QString QVX_JobCalcPeriod::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcPeriod::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcPeriod(sGetJobName(), nullptr, lJobId, 0);
}
