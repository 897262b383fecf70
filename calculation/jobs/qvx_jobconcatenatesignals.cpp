// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobconcatenatesignals.h"

QVX_JobConcatenateSignals::QVX_JobConcatenateSignals(const QString& sName, QVX_CalculationData* poCalcData,
                                                     int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetMultiSource(true);
}

QString QVX_JobConcatenateSignals::sGetGroupName() const
{
    return tr("Signal Calculations");
}
