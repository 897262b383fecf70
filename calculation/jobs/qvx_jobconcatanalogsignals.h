// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobconcatenatesignals.h"

// Job type 32, "Concatenate analog signals": the result is an analog file
// channel; the sources must share resolution and unit scaling.
class QVX_JobConcatAnalogSignals : public QVX_JobConcatenateSignals
{
    Q_OBJECT

public:
    QVX_JobConcatAnalogSignals(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                               int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }

protected:
    QVX_FileChannel* poNewResultChannel() const override;
    QVX_FileChannel* poSourceFile(QVX_Channel* poSource) const override;
};
