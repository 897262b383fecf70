// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsinglevalue.h"

// Job type 0, "Signal Info".
class QVX_JobCalcSignalInfo : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobCalcSignalInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                          int32_t lPasses = 1);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QIcon oGetIcon() const override;
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    int32_t lGetJobTypeFlags() const override { return 7; }
};
