// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsignal.h"

// Job type 29, "FIR Filter".
class QVX_JobCalcFIR : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobCalcFIR(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QIcon oGetIcon() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    bool bCanDuplicate() const override { return true; }
    int64_t llGetResultSize() const override { return 0; }
};
