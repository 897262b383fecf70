// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobconvertdigitaltoanalog.h"

QVX_JobConvertDigitalToAnalog::QVX_JobConvertDigitalToAnalog(const QString& sName, QVX_CalculationData* poCalcData,
                                                             int32_t lJobId, int32_t lPriority)
    : QVX_JobConvertSignal(sName, poCalcData, lJobId, lPriority)
{
    vSetMultiSource(true);
}

QString QVX_JobConvertDigitalToAnalog::sGetName() const
{
    return tr("Convert to analog");
}

QString QVX_JobConvertDigitalToAnalog::sGetShortName() const
{
    return QStringLiteral("Convert to analog");
}

QVX_CalcJob* QVX_JobConvertDigitalToAnalog::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobConvertDigitalToAnalog(sGetJobName(), nullptr, lJobId, 0);
}
