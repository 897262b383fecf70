// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsignal.h"

// Job type 31, "Function Generator".
class QVX_JobFunctionGenerator : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobFunctionGenerator(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QIcon oGetIcon() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 332; }
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    bool bCanDuplicate() const override { return true; }
    int64_t llGetResultSize() const override { return 0; }

public Q_SLOTS:
    // Declared again so that a call through this class's meta-object
    // reaches this class's own overrides.
    void slCursorChanged(int lDisplayId, int lDisplayType) override;
    void slCursorUpdated(int lDisplayId, int lDisplayType) override;
};
