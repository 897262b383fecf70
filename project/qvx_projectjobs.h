// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <cstdint>

#include "calculation/qvx_job.h"

class QVX_Control;
class QVX_File;
class QVX_Settings;

// One zip, unzip or copy operation of project files, run as a job on a job
// thread while the GUI thread waits in the modal progress dialog
// (QVX_Project::dwRunProjectJob).
//
// Threads: the set-up calls, the title and icon and the result belong to
// the GUI thread; dwExecute runs once on the job thread; lGetProgress,
// vAbort and bWasCancelled may be called from either. The GUI thread holds
// no lock while it waits in the dialog, and the job sends no blocking
// signal to it, so the job never waits for the GUI thread. The result code
// is read only after the job reported its end.
//
// Nothing is left half done: a zip writes its archive beside the target
// and renames it only when complete; an unzip unpacks into a folder that
// did not exist and removes it again on any failure; a copy writes each
// destination as a "~" file beside it and renames that over the
// destination, so a failure leaves that destination and the later ones as
// they were.
class QVX_ProjectJobs : public QVX_Job
{
    Q_OBJECT

public:
    // Result codes of a run.
    enum : int32_t {
        kResultOk = 0,
        kResultNothingRan = 1,  // no kind, or a wrong number of parameters
        kResultZipFailed = 2,
        kResultUnzipFailed = 3,
        kResultCopyFailed = 4
    };
    enum : int32_t { kKindNone = 0, kKindZip = 1, kKindUnzip = 2, kKindCopy = 3 };

    // poControl (not owned, may be null: then no engine file is closed
    // before a copy) must outlive the job. Takes the application settings.
    explicit QVX_ProjectJobs(QVX_Control* poControl);
    // The title and icon given stay (set-up calls only fill empty ones).
    QVX_ProjectJobs(QVX_Control* poControl, const QString& sTitle, const QIcon& oIcon);
    ~QVX_ProjectJobs() override;

    // Unpacks the archive into the target folder, which must not exist yet.
    // Either text empty: the job stays without a kind.
    void vSetUnzip(const QString& sArchive, const QString& sTargetFolder);
    // Zips the top level of the project folder into the archive (replacing
    // an older archive only once the new one is complete). lChoice is the
    // compression choice of the zip dialog (0 "Auto" ... 6 "Very High").
    void vSetZip(const QString& sArchive, const QString& sProjectFolder, bool bIncludeData, int32_t lChoice);
    // Adds one source → destination pair; a job that was not a copy job
    // forgets its earlier parameters first. Either text empty: nothing.
    // The destination's file-storage record is looked up here, on the GUI
    // thread, so that the job thread only closes its engine file.
    void vAddCopy(const QString& sSource, const QString& sDestination);

    // The writer level of a compression choice (0 → 12 by file type, 1 → 0,
    // 2 → 1, 3 → 3, 4 → 5, 5 → 7, 6 → 9, any other → 12).
    static int lZipLevel(int32_t lChoice);

    uint32_t dwExecute() override;
    // Percent of the bytes read against the total measured before the
    // start, kept below 100 until the run has ended; then 100.
    int32_t lGetProgress() const override;
    // Asks the running operation to stop at its next 256 KiB chunk.
    void vAbort() override { m_bCancel = true; }
    // True when a run ended because it was asked to stop (its result is the
    // operation's failure code; callers show no error for it).
    bool bWasCancelled() const { return m_bCancelled; }

    int32_t lGetKind() const { return m_lKind; }
    int32_t lGetResult() const { return m_lResult; }
    const QVector<QVariant>& voGetParameters() const { return m_voParameters; }
    const QString& sGetTitle() const { return m_sTitle; }
    const QIcon& oGetIcon() const { return m_oIcon; }

private:
    bool bUnzip(const QString& sArchive, const QString& sTarget);
    bool bZip(const QString& sArchive, const QString& sFolder, bool bIncludeData, int32_t lChoice);
    bool bCopy();
    bool bCopyOne(const QString& sSource, const QString& sDestination, QVX_File* poStorage);

    QVX_Control* m_poControl = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    QString m_sTitle;
    QIcon m_oIcon;
    int32_t m_lKind = kKindNone;
    std::atomic<int32_t> m_lResult{kResultOk};
    std::atomic<bool> m_bEnded{false};
    QVector<QVariant> m_voParameters;
    // The destinations' file-storage records (null: none), one per pair.
    QVector<QVX_File*> m_vpoStorages;
    std::atomic<int64_t> m_llBytesDone{0};
    std::atomic<int64_t> m_llBytesTotal{0};
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bCancelled{false};
};
