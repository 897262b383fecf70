// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>

#include <atomic>
#include <cstdint>

#include "interface/qvx_dataaccessinterface.h"
#include "calculation/qvx_job.h"

class QVX_File;
class QVX_Settings;

// Converts a whole data file into another format: the engine saves every
// channel of the source (the first 256 analog and 1024 digital ones) into
// the target, whose format decides what is written. Owns both records:
// they are closed at the end of the run and deleted with the job. Created
// and deleted on the GUI thread; dwExecute runs on the job's worker
// thread, lGetProgress and vAbort are called from the GUI thread meanwhile.
class QVX_ConvertFileJob : public QVX_Job, public QVX_DataAccessInterface
{
    Q_OBJECT

public:
    // Words of the channel selection: 8 analog, then 32 digital.
    static constexpr int kSelectionWords = 40;
    static constexpr uint32_t kErrAborted = 0x30016;

    QVX_ConvertFileJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget);
    ~QVX_ConvertFileJob() override;

    // The application settings (not owned) and their engine handle.
    void vSetSettings(QVX_Settings* poSettings);

    // 1 … 99 while the engine writes, 100 once the job has ended without an
    // error (also after an abort); -1 when the progress cannot be read or
    // the conversion failed.
    int32_t lGetProgress() const override;
    uint32_t dwExecute() override;
    // Asks the engine to stop writing the target; nothing once finished.
    void vAbort() override;

    // The selection of the analog channels 0 … A - 1 and the digital
    // channels 0 … D - 1, cut at what the selection can hold.
    static void vBuildSelection(uint32_t dwAnalog, uint32_t dwDigital, uint32_t adwSelection[kSelectionWords]);

    QVX_File* poGetSource() const { return m_poSource; }
    QVX_File* poGetTarget() const { return m_poTarget; }
    QVX_Settings* poGetSettings() const { return m_poSettings; }
    bool bIsFinished() const { return m_bFinished; }
    bool bIsSucceeded() const { return m_bSucceeded; }
    uint32_t dwGetResultCode() const { return m_dwResult; }

private:
    QVX_File* m_poSource;
    QVX_File* m_poTarget;
    QVX_Settings* m_poSettings = nullptr;
    // Written on the job thread, read on the GUI thread.
    std::atomic<bool> m_bFinished{false};
    std::atomic<bool> m_bSucceeded{false};
    std::atomic<uint32_t> m_dwResult{0};
    // Keeps the closes apart from the GUI thread's status reads and abort
    // command.
    mutable QMutex m_oTargetMutex;
};
