// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsinglevalue.h"

// Job type 38, "All Dynamic parameters".
class QVX_JobCalcDynamicParameters : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobCalcDynamicParameters(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                 int32_t lPriority, int32_t lPasses = 2);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QIcon oGetIcon() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 320; }
    QList<int> oGetSourceXAxisKinds() const override { return {1}; }
};
