// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcsinusinfo.h"

QVX_JobCalcSinusInfo::QVX_JobCalcSinusInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcSinusInfo::sGetName() const
{
    return tr("Sine Info");
}

QString QVX_JobCalcSinusInfo::sGetShortName() const
{
    return QStringLiteral("Sine Info");
}

QString QVX_JobCalcSinusInfo::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobCalcSinusInfo::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSinusInfo(sGetJobName(), nullptr, lJobId, 0);
}
