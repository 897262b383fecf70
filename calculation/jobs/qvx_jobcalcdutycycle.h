// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalccycled.h"

// Job type 13, "Duty Cycle": one statistic of the cycle analysis per source.
class QVX_JobCalcDutyCycle : public QVX_JobCalcCycled
{
    Q_OBJECT

public:
    QVX_JobCalcDutyCycle(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;
};
