// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcslope.h"

QVX_JobCalcSlope::QVX_JobCalcSlope(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                   int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcSlope::sGetName() const
{
    return tr("Slope");
}

QString QVX_JobCalcSlope::sGetShortName() const
{
    return QStringLiteral("Slope");
}

QString QVX_JobCalcSlope::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcSlope::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSlope(sGetJobName(), nullptr, lJobId, 0);
}
