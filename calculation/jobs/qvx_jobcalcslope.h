// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

// Job type 8, "Slope": the mean slope of the area from its first to its
// last sample, in V (or the custom y unit) per us (or the custom x unit),
// averaged over the last NumAvgLoops acquisitions.
class QVX_JobCalcSlope : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobCalcSlope(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwProcessSamples(CalcProcessData* poData) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;
};
