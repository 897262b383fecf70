// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsignal.h"

// Base of the two jobs that join several channels end to end into one.
class QVX_JobConcatenateSignals : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobConcatenateSignals(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetGroupName() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 320; }
};
