// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcfrequency.h"

QVX_JobCalcFrequency::QVX_JobCalcFrequency(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcFrequency::sGetName() const
{
    return tr("Frequency");
}

QString QVX_JobCalcFrequency::sGetShortName() const
{
    return QStringLiteral("Frequency");
}

QString QVX_JobCalcFrequency::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcFrequency::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcFrequency(sGetJobName(), nullptr, lJobId, 0);
}
