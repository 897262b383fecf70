// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_calcjob.h"

// Job type 30, "Copy as Reference".
class QVX_JobCopySignal : public QVX_CalcJob
{
    Q_OBJECT

public:
    QVX_JobCopySignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 448; }
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    bool bPrepareStart() override;
    void vConnectSource(QVX_Channel* poChannel) override;
};
