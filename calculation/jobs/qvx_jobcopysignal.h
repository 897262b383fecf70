// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

#include "calculation/qvx_calcjob.h"

struct ST_QVXE_CHINFO;

// Job type 30, "Copy as Reference": freezes the data of stored channels.
// Every data file among the sources is copied (its selected channels only)
// into a new native file "copy_tmp_<n>.qvxdat" of the temporary data
// folder; the copies are renamed "REF_" + name, marked as references and
// the file is announced, so later acquisitions leave them unchanged. A
// number whose file is held (open elsewhere, or still read by this program)
// is passed over for the next. One job takes the whole selection, runs once
// and is never started again.
class QVX_JobCopySignal : public QVX_CalcJob
{
    Q_OBJECT

public:
    static constexpr uint32_t kFlagReference = 0x800000;
    // The engine's answer for a file another handle holds open.
    static constexpr uint32_t kErrFileInUse = 0x30013;

    QVX_JobCopySignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 448; }
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override;
    // No dialog: the job is started at once; false (the job is discarded)
    // without sources.
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    bool bPrepareStart() override;
    void vConnectSource(QVX_Channel* poChannel) override;
    uint32_t dwCalculateSignal() override;

    // The folder the reference files go to (ends with "/").
    QString sGetReferenceFolder() const;
    // The number the next reference file tries (process-wide).
    static uint32_t dwPeekFileCounter() { return s_dwFileCounter.load(); }

    // The unit text as the channel information holds it: at most four
    // characters, cut between whole characters.
    static void vSetUnitText(wchar_t* pwcField, const QString& sText);
    // "REF_" + the name, at most 31 characters.
    static void vSetReferenceName(ST_QVXE_CHINFO& roInfo);

private:
    static std::atomic<uint32_t> s_dwFileCounter;
};
