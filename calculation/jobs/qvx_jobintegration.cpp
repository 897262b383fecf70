// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobintegration.h"

QVX_JobIntegration::QVX_JobIntegration(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                       int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobIntegration::sGetName() const
{
    return tr("Integration");
}

QString QVX_JobIntegration::sGetShortName() const
{
    return QStringLiteral("Integration");
}

QString QVX_JobIntegration::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QIcon QVX_JobIntegration::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcintegration.png"));
}

QVX_CalcJob* QVX_JobIntegration::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobIntegration(sGetJobName(), nullptr, lJobId, 0);
}
