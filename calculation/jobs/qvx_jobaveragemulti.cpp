// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobaveragemulti.h"

QVX_JobAverageMulti::QVX_JobAverageMulti(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                         int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobAverageMulti::sGetName() const
{
    return tr("Average Multi");
}

QString QVX_JobAverageMulti::sGetShortName() const
{
    return QStringLiteral("Average Multi");
}

QString QVX_JobAverageMulti::sGetGroupName() const
{
    return tr("Signal Averaging");
}

QVX_CalcJob* QVX_JobAverageMulti::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobAverageMulti(sGetJobName(), nullptr, lJobId, 0);
}
