// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobconvertsignal.h"

QVX_JobConvertSignal::QVX_JobConvertSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobConvertSignal::sGetGroupName() const
{
    return tr("Signal Conversion");
}
