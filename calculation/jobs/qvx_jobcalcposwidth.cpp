// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcposwidth.h"

QVX_JobCalcPosWidth::QVX_JobCalcPosWidth(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                         int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcPosWidth::sGetName() const
{
    return tr("Pos Width");
}

QString QVX_JobCalcPosWidth::sGetShortName() const
{
    return QStringLiteral("Pos Width");
}

QString QVX_JobCalcPosWidth::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcPosWidth::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcPosWidth(sGetJobName(), nullptr, lJobId, 0);
}
