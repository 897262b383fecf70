// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>

#include <atomic>

#include "qvx_calcjob.h"

class QVX_File;
class QVX_FileChannel;

// Base of the jobs that make result channels: the run computes the whole
// signal (dwCalculateSignal) instead of the block-wise value pass, and
// stores the result data in a temporary engine file or in a data file
// (optionally numbered anew for every calculation).
class QVX_JobCalcSignal : public QVX_CalcJob
{
    Q_OBJECT

public:
    // Stands for the calculation directory at the start of a destination.
    static const QString kCalcDirPlaceholder;  // "QVX_PRJ_CALC_DIR"

    QVX_JobCalcSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                      int32_t lPasses = 1);
    // Result channels forget this job as their producer.
    ~QVX_JobCalcSignal() override;

    // The source list becomes the job's sources.
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override;
    // The settings dialogs of the signal jobs are not part of this build:
    // the request is answered as cancelled, so no job is made.
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // Asks about a loaded destination that would overwrite a file outside
    // the calculation directory (GUI thread, before any run takes the job
    // lock), then the common preparation.
    bool bPrepareStart() override;
    void vConnectSource(QVX_Channel* poChannel) override;
    // Device analog input, analog and averaged analog file channels.
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    // Expected size of the result data in bytes (the file-size hint).
    virtual int64_t llGetResultSize() const = 0;

    // "UseTmpFile", "DestFilePath", "DestChBaseName", "AutoStore", then the
    // common keys.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    // A loaded destination holding a ".." component or not ending in
    // ".qvxdat" is replaced by the default destination (one log line).
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    // Chooses and creates the storage of the result data; the storage is
    // handed back through ppoStorage in every case. lFormatValue goes into
    // the storage's format settings. Job thread; may wait for the GUI
    // thread's answer to the missing-directory question.
    uint32_t dwCreateDestFile(const QString& sPrefix, const QString& sDestPath, QVX_File** ppoStorage,
                              int32_t lFormatValue);
    // Gives up a result channel that cannot be calculated: not valid,
    // disabled, no data expected, progress 100; the job leaves the loop.
    void vChannelCalcFinished(QVX_FileChannel* poChannel);

    bool bUseTmpFile() const { return m_bUseTmpFile; }
    void vSetUseTmpFile(bool bSet) { m_bUseTmpFile = bSet; }
    bool bAutoStore() const { return m_bAutoStore; }
    void vSetAutoStore(bool bSet) { m_bAutoStore = bSet; }
    int32_t lGetFileCounter() const { return m_lFileCounter; }
    QString sGetDestFilePath() const { return m_sDestFilePath; }
    // A path the user chose (the dialog has asked about overwriting).
    void vSetDestFilePath(const QString& sPath);
    QString sGetDestChBaseName() const { return m_sDestChBaseName; }
    void vSetDestChBaseName(const QString& sName) { m_sDestChBaseName = sName; }
    // The destination used when none is usable: the result prefix in the
    // calculation directory.
    QString sGetDefaultDestFilePath() const;
    // The placeholder replaced by the calculation directory.
    QString sResolvePath(const QString& sPath) const;
    // The path with "_" and the number as five digits before the extension
    // of its file name (appended when it has none).
    static QString sNumberedPath(const QString& sPath, int32_t lNumber);

    // The answer to the missing-directory question shared by all signal
    // jobs of the process: kept when "do not ask again" was chosen.
    static bool bGetDoNotAskAgain() { return s_bDoNotAskAgain; }
    static QMessageBox::StandardButton eGetClickedButton()
    {
        return static_cast<QMessageBox::StandardButton>(s_lClickedButton.load());
    }
    static void vResetAnswer();

private:
    QString sCalcDir() const;
    bool bIsInsideCalcDir(const QString& sPath) const;

    bool m_bUseTmpFile = true;
    bool m_bAutoStore = false;
    int32_t m_lFileCounter = 0;
    QString m_sDestFilePath;
    QString m_sDestChBaseName;
    // The destination came from loaded settings, not from the user's choice.
    bool m_bDestFromSettings = false;
    // Written on the GUI thread (answers), read on job threads.
    static std::atomic<bool> s_bDoNotAskAgain;
    static std::atomic<int> s_lClickedButton;
};
