// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_calcjob.h"

// Base of the jobs whose result is a set of numbers per source channel,
// published in the value info of the source's file channel. Not a job type
// of its own: the registry holds its subclasses only.
class QVX_JobCalcSingleValue : public QVX_CalcJob
{
    Q_OBJECT

public:
    QVX_JobCalcSingleValue(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                           int32_t lPasses = 1);

    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override;
    QString sGetName() const override;
    QString sGetShortName() const override;
    // The short name with blanks and "-" turned into "_" ("Peak_Peak").
    QString sGetResultPrefix() const override;
    QString sGetGroupName() const override;
    // The settings dialogs of the value jobs are not part of this build:
    // the request is answered as cancelled, so no job is made.
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    bool bPrepareStart() override;
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    void vConnectSource(QVX_Channel* poChannel) override;
};
