// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsignal.h"

// Base of the two conversion jobs (analog to digital and back).
class QVX_JobConvertSignal : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobConvertSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetGroupName() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 320; }
};
