// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalculation.h"

// Job type 25, "Analog Calculation".
class QVX_JobAnalogCalculation : public QVX_JobCalculation
{
    Q_OBJECT

public:
    QVX_JobAnalogCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    int64_t llGetResultSize() const override { return 0; }
};
