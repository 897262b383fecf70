// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsignal.h"

// Job type 28, "Histogram".
class QVX_JobCalcHistogram : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobCalcHistogram(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QIcon oGetIcon() const override;
    bool bCanDuplicate() const override { return true; }
    int64_t llGetResultSize() const override { return 0; }
};
