// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <vector>

#include "interface/qvx_dataaccessinterface.h"
#include "calculation/qvx_job.h"

class QVX_Channel;
class QVX_File;
class QVX_Settings;

// Writes channels of one data file into a target file: the engine copies
// the cut (channels, first sample and count) into the target, whose format
// decides what is written. Owns the target record: it is closed and
// deleted with the job at the latest. The source record and the channels
// stay their owners'; the channel vector is copied. Created and deleted on
// the GUI thread; dwExecute runs on the job's worker thread, lGetProgress
// and vAbort are called from the GUI thread meanwhile.
class QVX_ExportJob : public QVX_Job, public QVX_DataAccessInterface
{
    Q_OBJECT

public:
    // Words of the engine's cut request.
    static constexpr int kRequestWords = 45;
    static constexpr uint32_t kFlagNormalData = 1;
    static constexpr uint32_t kFlagSlowData = 2;
    static constexpr uint32_t kFlagInBlocks = 0x10000000;
    static constexpr uint32_t kErrAborted = 0x30016;
    static constexpr uint32_t kErrInvalidSources = 0x1100000D;

    // llFirst and llSamples in samples of the source channels; bInterpolated
    // the export dialog's interpolated-data choice.
    QVX_ExportJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget,
                  const std::vector<QVX_Channel*>& voChannels, int64_t llFirst, int64_t llSamples,
                  bool bInterpolated);
    ~QVX_ExportJob() override;

    // The application settings (not owned) and their engine handle.
    void vSetSettings(QVX_Settings* poSettings);

    // 1 … 99 while the engine writes, 100 once the job has ended; -1 when
    // the target's progress cannot be read.
    int32_t lGetProgress() const override;
    uint32_t dwExecute() override;
    // Asks the engine to stop writing the target; nothing once done.
    void vAbort() override;

    // The cut request of the channels: channel masks, first sample, count
    // and flags.
    void vBuildRequest(uint32_t adwRequest[kRequestWords]) const;
    // Progress in percent of an engine status in 1/100000.
    static int32_t lProgressOf(uint32_t dwStatus, bool bDone);
    // The progress of an open target file the engine writes, as
    // lProgressOf gives it before the end; -1 when it cannot be read. The
    // caller holds the lock that keeps the target from being closed.
    static int32_t lTargetProgress(QVXE_HANDLE poEngine, const QVX_File* poTarget);

    QVX_File* poGetSource() const { return m_poSource; }
    QVX_File* poGetTarget() const { return m_poTarget; }
    const std::vector<QVX_Channel*>& voGetChannels() const { return m_voChannels; }
    int64_t llGetFirstSample() const { return m_llFirst; }
    int64_t llGetSamples() const { return m_llSamples; }
    bool bIsInterpolatedExport() const { return m_bInterpolated; }
    QVX_Settings* poGetSettings() const { return m_poSettings; }
    bool bIsExportDone() const { return m_bExportDone; }
    bool bIsSucceeded() const { return m_bSucceeded; }
    uint32_t dwGetResultCode() const { return m_dwResult; }

private:
    QVX_File* m_poSource;
    QVX_File* m_poTarget;
    std::vector<QVX_Channel*> m_voChannels;
    int64_t m_llFirst;
    int64_t m_llSamples;
    bool m_bInterpolated;
    QVX_Settings* m_poSettings = nullptr;
    // Written on the job thread, read on the GUI thread.
    std::atomic<bool> m_bExportDone{false};
    std::atomic<bool> m_bSucceeded{false};
    std::atomic<uint32_t> m_dwResult{0};
    // Keeps the target's close apart from the GUI thread's status reads
    // and abort command.
    mutable QMutex m_oTargetMutex;
};
