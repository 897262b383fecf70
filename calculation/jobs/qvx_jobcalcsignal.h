// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_calcjob.h"

// Base of the jobs that make result channels: the run computes the whole
// signal (dwCalculateSignal) instead of the block-wise value pass.
class QVX_JobCalcSignal : public QVX_CalcJob
{
    Q_OBJECT

public:
    QVX_JobCalcSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                      int32_t lPasses = 1);

    // The source list becomes the job's sources.
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override;
    // The settings dialogs of the signal jobs are not part of this build:
    // the request is answered as cancelled, so no job is made.
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    bool bPrepareStart() override;
    void vConnectSource(QVX_Channel* poChannel) override;
    // Device analog input, analog and averaged analog file channels.
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    // Expected size of the result data in bytes (the file-size hint).
    virtual int64_t llGetResultSize() const = 0;
};
