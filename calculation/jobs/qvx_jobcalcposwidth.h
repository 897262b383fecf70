// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalccycled.h"

// Job type 14, "Pos Width": one statistic of the cycle analysis per source.
class QVX_JobCalcPosWidth : public QVX_JobCalcCycled
{
    Q_OBJECT

public:
    QVX_JobCalcPosWidth(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;
};
