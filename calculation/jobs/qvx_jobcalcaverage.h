// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalcsignalinfo.h"

// Job type 5, "Average".
class QVX_JobCalcAverage : public QVX_JobCalcSignalInfo
{
    Q_OBJECT

public:
    QVX_JobCalcAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    // Returns a newly allocated job that takes over this job's name and the given id, with null
    // calculation data and priority 0.
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
};
