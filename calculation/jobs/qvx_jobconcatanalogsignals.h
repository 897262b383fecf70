// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobconcatenatesignals.h"

// Job type 32, "Concatenate analog signals".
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
    int64_t llGetResultSize() const override { return 0; }
};
