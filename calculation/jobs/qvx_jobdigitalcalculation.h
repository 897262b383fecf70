// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalculation.h"

// Job type 26, "Digital Calculation".
class QVX_JobDigitalCalculation : public QVX_JobCalculation
{
    Q_OBJECT

public:
    QVX_JobDigitalCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 144; }
    int64_t llGetResultSize() const override { return 0; }
};
