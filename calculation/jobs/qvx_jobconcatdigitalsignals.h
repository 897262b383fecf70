// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobconcatenatesignals.h"

// Job type 33, "Concatenate digital signals": the result is a digital file
// channel; the sources must share their resolution.
class QVX_JobConcatDigitalSignals : public QVX_JobConcatenateSignals
{
    Q_OBJECT

public:
    QVX_JobConcatDigitalSignals(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                               int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 144; }

protected:
    QVX_FileChannel* poNewResultChannel() const override;
    QVX_FileChannel* poSourceFile(QVX_Channel* poSource) const override;
};
