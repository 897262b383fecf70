// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcnoise.h"

QVX_JobCalcNoise::QVX_JobCalcNoise(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                   int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcNoise::sGetName() const
{
    return tr("RMS Noise");
}

QString QVX_JobCalcNoise::sGetShortName() const
{
    return QStringLiteral("RMS Noise");
}

QString QVX_JobCalcNoise::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobCalcNoise::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcNoise(sGetJobName(), nullptr, lJobId, 0);
}
