// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcdutycycle.h"

QVX_JobCalcDutyCycle::QVX_JobCalcDutyCycle(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcDutyCycle::sGetName() const
{
    return tr("Duty Cycle");
}

QString QVX_JobCalcDutyCycle::sGetShortName() const
{
    return QStringLiteral("Duty Cycle");
}

QString QVX_JobCalcDutyCycle::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcDutyCycle::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcDutyCycle(sGetJobName(), nullptr, lJobId, 0);
}
