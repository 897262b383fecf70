// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobaveragesignal.h"

QVX_JobAverageSignal::QVX_JobAverageSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobAverageSignal::sGetName() const
{
    return tr("Average Signal");
}

QString QVX_JobAverageSignal::sGetShortName() const
{
    return QStringLiteral("Average Signal");
}

QString QVX_JobAverageSignal::sGetGroupName() const
{
    return tr("Signal Averaging");
}

QIcon QVX_JobAverageSignal::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcaverage.png"));
}

QVX_CalcJob* QVX_JobAverageSignal::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobAverageSignal(sGetJobName(), nullptr, lJobId, 0);
}
