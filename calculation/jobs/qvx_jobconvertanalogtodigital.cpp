// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobconvertanalogtodigital.h"

QVX_JobConvertAnalogToDigital::QVX_JobConvertAnalogToDigital(const QString& sName, QVX_CalculationData* poCalcData,
                                                             int32_t lJobId, int32_t lPriority)
    : QVX_JobConvertSignal(sName, poCalcData, lJobId, lPriority)
{
}

QString QVX_JobConvertAnalogToDigital::sGetName() const
{
    return tr("Convert to digital");
}

QString QVX_JobConvertAnalogToDigital::sGetShortName() const
{
    return QStringLiteral("Convert to digital");
}

QVX_CalcJob* QVX_JobConvertAnalogToDigital::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobConvertAnalogToDigital(sGetJobName(), nullptr, lJobId, 0);
}
