// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsignal.h"

// Base of the two channel-arithmetic jobs: one job takes both chosen channels.
class QVX_JobCalculation : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);
};
