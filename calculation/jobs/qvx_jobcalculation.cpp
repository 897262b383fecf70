// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalculation.h"

QVX_JobCalculation::QVX_JobCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                       int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetMultiSource(true);
}
