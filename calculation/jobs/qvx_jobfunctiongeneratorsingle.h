// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsinglevalue.h"

// Job type 49, "Formula".
class QVX_JobFunctionGeneratorSingle : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobFunctionGeneratorSingle(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                   int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }

public Q_SLOTS:
    // Declared again so that a call through this class's meta-object
    // reaches this class's own overrides.
    void slCursorChanged(int lDisplayId, int lDisplayType) override;
    void slCursorUpdated(int lDisplayId, int lDisplayType) override;
};
