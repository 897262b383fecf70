// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPair>
#include <QStringList>
#include <QList>
#include <QVector>

#include <utility>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "calculation/jobs/qvx_jobcalcsignal.h"
#include "calculation/jobs/qvx_pluginapi.h"

class QVX_File;
class QVX_FileAIChannel;
struct SetupRecord;
class QVX_PlugInLibrary;
class QVX_PlugInManager;

// Job type 48, "PlugIn": runs one instance of a calculation plug-in, under
// the job's id as instance id. The job takes the plug-in the manager
// selected last when it is made (none: it creates no instance).
//
// The plug-in's callbacks (bWriteCallback, bProgressCallback and the two
// command forms) may come on any thread. They reach the job through a
// process-wide instance registry guarded by a mutex: a callback pins the
// job for the length of its call, and the job's destructor first makes new
// callbacks fail, then waits (bounded and logged) until the pins are gone.
// A query waiting for the user's answer holds no pin: it waits on the
// instance's own condition, which the answer, the job's stop or end or the
// bound ends, so a GUI thread stopping or deleting the job never waits for
// a dialog.
class QVX_JobPlugIn : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    static constexpr uint32_t kErrPlugIn = 0x11000020;  // "PlugIn error"

    QVX_JobPlugIn(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                  int32_t lPasses = 1);
    // Leaves the instance registry (waiting for running callbacks).
    ~QVX_JobPlugIn() override;

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    // What the in-memory result file reserves: 16-bit samples over the
    // area of every source with stored, valid data.
    int64_t llGetResultSize() const override;

    // The run (job thread, under the job lock): blocks of the sources'
    // calculation area to processDataBlocks, then the wait for the
    // plug-in's completion report, which the job's stop request or a
    // logged bound without progress also ends.
    uint32_t dwCalculateSignal() override;
    // A later wake-up without new data (job thread): result channels that
    // still wait for card inputs keep waiting; else as for every job.
    void vFinishResultChannels() override;
    // The plug-in preparation step the calculation control runs once the
    // sources are set: creates the instance (dwInitialize).
    void vSetCommonSettings() override;
    // The settings dialog (GUI thread): the plug-in's properties and own
    // settings, "Invalid Selection" without a source; accepted: the result
    // names, the run requested and setCustomSettings with the edits.
    // Without a registered dialog nothing is shown (false).
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // The dialog, registered by the program at start-up: shown with the job
    // lock released (bRunDialogUnlocked), it edits the plug-in's settings in
    // poSettings (lCount of them) and, accepted, hands the destination,
    // storage choices, sources and result names to the job; true then.
    using SettingsDialog = std::function<bool(QVX_JobPlugIn* poJob, const PlugInProperties& roProperties,
                                              PlugInCustomSetting* poSettings, int32_t lCount)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);
    // What the dialog reads and sets of the destination choices.
    using QVX_JobCalcSignal::bIsNewJob;
    using QVX_JobCalcSignal::pbAddToDisplays;
    // "DestChName%1", "ColorCh%1", "DestChID%1" per result channel and
    // "NumDestCh", then the base keys; loading makes the stored names
    // unique and, without result channels, creates them.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;
    // The plug-in's own configuration into (from) the setup record.
    void vSaveConfiguration(SetupRecord& roSetup);
    void vLoadConfiguration(const SetupRecord& roSetup);
    // The jobs in the instance registry (GUI thread), for the manager's
    // configuration passes.
    static QVector<QVX_JobPlugIn*> voGetRegisteredJobs();
    // A new result channel in poFile (GUI or job thread).
    QVX_FileAIChannel* poCreateResultChannel(QVX_File* poFile, const QString& sName);
    // The names of the result channels the next run makes (when the job
    // has none yet).
    void vSetResultNames(const QStringList& lsNames) { m_lsResultNames = lsNames; }
    const QStringList& lsGetResultNames() const { return m_lsResultNames; }
    // The text settings as last handed to the plug-in (UTF-8).
    const QVector<QByteArray>& vbaGetTextSettings() const { return m_vbaTextSettings; }
    // The accepted dialog's text results, which the edited settings point
    // into: kept here from the dialog's end until the job has copied them.
    void vKeepDialogTexts(QList<QByteArray> lbaTexts) { m_lbaDialogTexts = std::move(lbaTexts); }
    // "<plug-in>_<n>.qvxdat" and "<plug-in>_tmp<n>", n counting the plug-in
    // jobs of the process.
    const QString& sGetResultFileName() const { return m_sResultFileName; }
    const QString& sGetTempName() const { return m_sTempName; }
    // The plug-in's error text in an error box titled with its name.
    void vShowPlugInError();
    // The result channel leaves the list the write side and the progress
    // callback walk, under their lock (GUI thread).
    void vRemoveLinkedChannel(const QString& sName) override;
    // How long the run waits for a completion report without progress.
    static constexpr int kCompletionWaitMs = 60 * 1000;

    // The plug-in's icon, taken from its properties when the settings
    // dialog opens; shown with its info rows and queries. Empty before.
    QIcon oGetIcon() const override { return m_oIcon; }

    // The plug-in this job runs (null: none was current when it was made),
    // its name ("PlugIn" without one), group and library path.
    QVX_PlugInLibrary* poGetLibrary() const { return m_poLibrary; }
    const QString& sGetPlugInName() const { return m_sPlugInName; }
    const QString& sGetPlugInGroup() const { return m_sGroupName; }
    const QString& sGetLibraryPath() const { return m_sLibraryPath; }
    int32_t lGetMode() const { return m_lMode; }
    // Whether the next complete results (or a run without data) go to the
    // displays; cleared once they went.
    using QVX_JobCalcSignal::bGetAddToDisplays;
    using QVX_JobCalcSignal::vSetAddToDisplays;
    double dGetProgress() const { return m_dProgress.load(); }
    bool bIsRunComplete() const { return m_bRunComplete.load(); }

    // Creates the plug-in instance (GUI thread, once the job has its
    // sources): createPlugInInstance with the callbacks of the plug-in's
    // version, setCommonSettings with the host's facts, then the job enters
    // the instance registry. 0, or 0x11000020 without a library or when the
    // plug-in fails these calls.
    uint32_t dwInitialize();
    // Asks the plug-in for its properties under the job's id and keeps the
    // mode (GUI thread); 0 or the call's error.
    uint32_t dwReadProperties(PlugInProperties* poProperties = nullptr);

    // Behind the write callback: one block of result records (any thread).
    // 0 when written, or when the plug-in makes no result channels (mode 2,
    // nothing is written); else an error code (also kept as write error).
    virtual uint32_t dwProcessBlock(const void* pvRecords, uint32_t dwCount);
    // Behind the progress callback: stores the percentage (above 99.999
    // the run is complete) and shows it, in whole percents, at the result
    // channels that wait for data.
    bool bSetProgress(double dPercent);
    // Carries out a plug-in command: emits sigExecCommand as the command
    // asks and answers the record.
    PlugInQueryAnswer oExecPlugInCommand(int32_t lCommand, QStringList lsItems);
    // The main window's answer to the last query (GUI thread).
    void vStoreQueryAnswer(const PlugInQueryAnswer& roAnswer);
    // Asked to stop (any thread): a query of a plug-in thread that waits
    // for its answer returns unanswered.
    void vAbort() override;

    // The command text as items: versions 1, 3, 4 (and 0) split at every
    // "@@"; version 2 simplifies the white space first and splits at "::".
    // Empty items stay; null reads as an empty text.
    static QStringList lsSplitCommandText(int32_t lVersion, const char* pszText);
    // The host facts for setCommonSettings. The texts must outlive the
    // record; at most 32 cards are written (and counted).
    static void vFillHostInfo(PlugInHostInfo& roInfo, const QByteArray& baProject, const QByteArray& baVersion,
                              const QByteArray& baHostText, const QVector<QPair<uint32_t, uint32_t>>& voCards);

    // The host callbacks handed to createPlugInInstance.
    static bool bWriteCallback(int32_t lInstance, const void* pvRecords, uint32_t dwCount);
    static bool bProgressCallback(int32_t lInstance, double dPercent);
    static PlugInQueryAnswer oCommandCallback(int32_t lInstance, int32_t lCommand, const char* pszText);
    static bool bCommandCallbackV2(int32_t lInstance, int32_t lCommand, const char* pszText);

    // How long a query from another thread waits for its answer, and the
    // job's end for its running callbacks.
    static constexpr int kQueryWaitMs = 10 * 60 * 1000;
    static constexpr int kUnpinWaitMs = 30 * 1000;

    struct InstanceSlot;

protected:
    // Bytes of one block record of this job's form.
    virtual size_t nGetRecordSize() const { return sizeof(PlugInChannelBlock); }
    // Writes one result block: the properties of the first block of a run
    // (with the long record's x-axis fields when bLongForm), the samples
    // card by card, the channels' completion. 0 or an error code.
    uint32_t dwWriteResults(const void* pvRecords, uint32_t dwCount, bool bLongForm);

    QString m_sPlugInName = QStringLiteral("PlugIn");
    QString m_sGroupName;
    QString m_sLibraryPath;
    QVX_PlugInManager* m_poManager = nullptr;
    QVX_PlugInLibrary* m_poLibrary = nullptr;
    std::atomic<int32_t> m_lMode{0};
    int32_t m_lResultXAxisKind = 0;
    std::atomic<double> m_dProgress{0.0};
    std::atomic<bool> m_bRunComplete{true};
    std::atomic<uint32_t> m_dwWriteError{0};
    std::atomic<bool> m_bInfoPending{true};
    // The last run found only card inputs not acquired yet.
    std::atomic<bool> m_bAwaitingCardData{false};
    // The whole percent the result channels were last shown.
    static constexpr uint32_t kNoProgressShown = ~0u;
    std::atomic<uint32_t> m_dwShownProgress{kNoProgressShown};
    QStringList m_lsResultNames;
    // The text settings last handed to the plug-in: the job's own copies,
    // so that nothing it hands over points into a settings dialog that is
    // gone. Replaced by the next accepted dialog, freed with the job.
    QVector<QByteArray> m_vbaTextSettings;
    QList<QByteArray> m_lbaDialogTexts;
    QIcon m_oIcon;
    QString m_sResultFileName;
    QString m_sTempName;
    // The write side's own channel selection: a plug-in may write from its
    // own thread while the run reads through the job's.
    std::mutex m_oWriteLock;
    QVX_DataAccessInterface m_oWriteAccess;

private:
    std::shared_ptr<InstanceSlot> m_poSlot;
};
