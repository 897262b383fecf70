// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalccycled.h"

QVX_JobCalcCycled::QVX_JobCalcCycled(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority, int32_t lPasses)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, lPasses)
{
}

QString QVX_JobCalcCycled::sGetName() const
{
    return tr("Cycle Signal Info (Av)");
}

QString QVX_JobCalcCycled::sGetShortName() const
{
    return QStringLiteral("Cycle Signal Info (Av)");
}

QString QVX_JobCalcCycled::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycled::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycled(sGetJobName(), nullptr, lJobId, 0);
}
