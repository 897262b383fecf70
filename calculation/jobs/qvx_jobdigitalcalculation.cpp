// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobdigitalcalculation.h"

QVX_JobDigitalCalculation::QVX_JobDigitalCalculation(const QString& sName, QVX_CalculationData* poCalcData,
                                                     int32_t lJobId, int32_t lPriority)
    : QVX_JobCalculation(sName, poCalcData, lJobId, lPriority)
{
}

QString QVX_JobDigitalCalculation::sGetName() const
{
    return tr("Digital Calculation");
}

QString QVX_JobDigitalCalculation::sGetShortName() const
{
    return QStringLiteral("Digital Calculation");
}

QString QVX_JobDigitalCalculation::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QVX_CalcJob* QVX_JobDigitalCalculation::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobDigitalCalculation(sGetJobName(), nullptr, lJobId, 0);
}
