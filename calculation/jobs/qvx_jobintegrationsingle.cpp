// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobintegrationsingle.h"

QVX_JobIntegrationSingle::QVX_JobIntegrationSingle(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobIntegrationSingle::sGetName() const
{
    return tr("Integral / Sum");
}

QString QVX_JobIntegrationSingle::sGetShortName() const
{
    return QStringLiteral("Integration Single");
}

QString QVX_JobIntegrationSingle::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobIntegrationSingle::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobIntegrationSingle(sGetJobName(), nullptr, lJobId, 0);
}
