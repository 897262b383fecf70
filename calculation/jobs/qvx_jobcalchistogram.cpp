// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalchistogram.h"

QVX_JobCalcHistogram::QVX_JobCalcHistogram(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcHistogram::sGetName() const
{
    return tr("Histogram");
}

QString QVX_JobCalcHistogram::sGetShortName() const
{
    return QStringLiteral("Histogram");
}

QString QVX_JobCalcHistogram::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QIcon QVX_JobCalcHistogram::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalchistogram.png"));
}

QVX_CalcJob* QVX_JobCalcHistogram::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcHistogram(sGetJobName(), nullptr, lJobId, 0);
}
