// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobanalogcalculation.h"

QVX_JobAnalogCalculation::QVX_JobAnalogCalculation(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalculation(sName, poCalcData, lJobId, lPriority)
{
}

QString QVX_JobAnalogCalculation::sGetName() const
{
    return tr("Analog Calculation");
}

QString QVX_JobAnalogCalculation::sGetShortName() const
{
    return QStringLiteral("Analog Calculation");
}

QString QVX_JobAnalogCalculation::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QVX_CalcJob* QVX_JobAnalogCalculation::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobAnalogCalculation(sGetJobName(), nullptr, lJobId, 0);
}
