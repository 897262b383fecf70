// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsignal.h"

// Job type 47, "Moving Average".
class QVX_JobMovingAverage : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobMovingAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 68; }
    int64_t llGetResultSize() const override { return 0; }
};
