// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

class CalcProcessDataNoise;

// Job type 23, "RMS Noise": the population standard deviation of a
// source's samples over the area, published in converter steps ("LSB") and
// in the channel's unit, averaged over the last NumAvgLoops acquisitions.
class QVX_JobCalcNoise : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobCalcNoise(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwProcessSamples(CalcProcessData* poData) override;
    uint32_t dwEndOfPass(int32_t lPass, CalcProcessData* poData) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;

    // The RMS noise of the finished record averaged with the earlier
    // records of its source, into the working record.
    void vAverageLoops(const CalcProcessDataNoise* poRecord, CalcProcessDataNoise& roWorking);
};
