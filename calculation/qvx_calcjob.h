// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "settings/calcjobsetup.h"
#include "interface/qvx_dataaccessinterface.h"
#include "calculation/qvx_job.h"
#include "settings/qvx_tsanannotate.h"

class CalcProcessData;
struct CalcGroupEntry;
class QVX_CalcValueInfo;
class QVX_CalculationData;
class QVX_Channel;
class QVX_DeviceChannel;
class QVX_File;
class QVX_FileAIChannel;
class QVX_FileChannel;
class QVX_Settings;

// Base of every calculation job: a job that reads source channels and
// produces result values or result channels. It reads its sources through
// its own data-access part (the second base).
//
// A GUI-thread object: its slots run on the GUI thread, the body
// (dwExecute) on the job's worker thread; the flags they share are atomic.
// Registry prototypes are built with job id -1, priority 0 and no
// calculation data, and only answer the descriptor questions.
class QVX_CalcJob : public QVX_Job, public QVX_DataAccessInterface
{
    Q_OBJECT

public:
    // Calculation area: the whole signal, the visible part of a display, or
    // the range between a display's cursors.
    enum CalcArea : int32_t
    {
        kAreaAll = 0,
        kAreaView = 1,
        kAreaCursor = 2
    };
    // Returned by a body that is not available in this build.
    static constexpr uint32_t kErrInvalidFunction = 0x11000018;
    // A job type's answer when the user cancelled: not an error.
    static constexpr uint32_t kCancelledByUser = 0x1100000E;

    QVX_CalcJob(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                int32_t lPasses);
    ~QVX_CalcJob() override;

    // The calculation run (job thread): nothing but the result channels'
    // announcement unless a recalculation is due; otherwise the range of
    // every source is established and published on its file channel, then
    // a result-channel job computes its signal and a value job runs the
    // block-wise pass. A user cancel (kCancelledByUser) is reported with
    // sigSetCalcJobAborted and ends the run with 0.
    uint32_t dwExecute() override;
    // The single-value pass over all sources, with the averaging history.
    uint32_t dwCalcSingleValues();
    // The block loop over one storage group: the normal data, then the slow
    // (ABA) data of the records whose channel holds valid data.
    uint32_t dwProcessStorage(QVX_File* poStorage, const std::vector<CalcProcessData*>& vpoRecords);
    // The working records of the earlier executions of source position i,
    // oldest first (averaging loops - 1 at most).
    const std::deque<CalcProcessData*>& roGetHistory(int i) const { return m_vdqHistory.at(size_t(i)); }
    int iGetNumHistoryLists() const { return int(m_vdqHistory.size()); }
    // The range of the last source the run looked at.
    int64_t llGetStartSample() const { return m_llStartSample; }
    int64_t llGetEndSample() const { return m_llEndSample; }

    // --- The calculation job's own operations, in their table order ---
    // Removes the source with the channel's name; the number left. GUI
    // thread, under the job lock: the channel may be deleted once this
    // returns, and a run that reads it ends first.
    virtual int32_t vRemoveSourceChannel(QVX_Channel* poChannel);
    virtual bool bIsCalculation() const { return true; }
    // Takes a new source list (not owned). A run reads the list only under
    // the job lock, so the GUI thread replaces it only while it holds that
    // lock, while a settings dialog of the job is open (bRunDialogUnlocked:
    // no run takes the lock then), or before the job's first start.
    virtual void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) = 0;
    // Display name (translated in the class's own context), short name
    // (untranslated) and menu group.
    virtual QString sGetName() const = 0;
    virtual QString sGetShortName() const = 0;
    // The identifier used in result names and files: the short name.
    virtual QString sGetResultPrefix() const { return sGetShortName(); }
    virtual QString sGetGroupName() const = 0;
    // Runs the settings dialog modally; true when the user accepted.
    // poGroup: the calculation control's group record, or null.
    virtual bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) = 0;
    // A new job of the same type with the id (owned by the caller).
    virtual QVX_CalcJob* poCreateNew(int32_t lJobId) const = 0;
    virtual void vSetupResultChannels(QVX_CalcJob* /*poTemplate*/, int32_t /*lIndex*/, int32_t /*lCount*/) {}
    // Prepares a start; true when the job may start.
    virtual bool bPrepareStart() = 0;
    virtual void vSetCommonSettings() {}
    virtual QIcon oGetIcon() const { return QIcon(); }
    // Forgets what earlier runs taught the job (the references of the sine
    // info); nothing in the base. GUI thread.
    virtual void vResetCalc() {}
    // Prepares the job for a new run after its settings changed; nothing to
    // prepare unless a job type keeps state of its own for it.
    virtual void vResetForRerun() {}
    // Whether the information panel offers "Keep in loop" for the job.
    virtual bool bCanKeepInLoop() const { return false; }
    virtual void vClearValueTable() {}
    virtual bool bHasValueTable() const { return false; }
    // Availability mask of the type.
    virtual int32_t lGetJobTypeFlags() const { return 6; }
    // Channel type bits (QVX_Channel::kType*) accepted as sources.
    virtual uint32_t dwGetSupportedChannelTypes() const { return 320; }
    // Result kinds of file channels accepted as sources (0 time signal,
    // 1 FFT result, 2 histogram result).
    virtual QList<int> oGetSourceXAxisKinds() const { return {0}; }
    // Erases the unsupported sources; true when any was erased.
    virtual bool dwCheckSources(std::vector<QVX_Channel*>& rvpoSources);
    // Whether the channel may be a source; null: whether the job runs
    // without sources.
    virtual bool bIsChannelSupported(QVX_Channel* poChannel) const;
    virtual void vConnectSource(QVX_Channel* poChannel) = 0;
    virtual void vUnlinkSourceChannels() {}
    virtual void vAssignResultChannels(QVX_Channel* /*poSource*/) {}
    // Links the producing jobs of the sources as pre-jobs (vLinkPreJobs).
    virtual void vUpdatePreJobs();
    virtual CalcProcessData* poCreateProcessData(QVX_FileChannel* /*poChannel*/, int32_t /*lJobId*/)
    {
        return nullptr;
    }
    virtual int32_t lGetAuxValue() const { return 0; }
    virtual void vSetupProcessData(CalcProcessData* /*poData*/) {}
    virtual uint32_t dwProcessSamples(CalcProcessData* /*poData*/) { return 0; }
    virtual uint32_t dwCalcResult(CalcProcessData* /*poData*/) { return 0; }
    virtual uint32_t dwEndOfPass(int32_t /*lPass*/, CalcProcessData* /*poData*/) { return 0; }
    // The whole-signal calculation of a result-channel job; a type that
    // does not supply one fails with kErrInvalidFunction.
    virtual uint32_t dwCalculateSignal() { return kErrInvalidFunction; }
    virtual void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const;
    virtual bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings);
    // Each result channel: disabled outside loop mode; valid and expected
    // as far as the job was ever complete; progress 100 when it was.
    virtual void vFinishResultChannels();

    // Replaces the job's single source by poChannel (not owned); nothing
    // in the base. GUI thread, under the job lock.
    virtual void vReplaceSource(QVX_Channel* poChannel);

    // Keeps the application settings and takes their engine handle for the
    // job's own data access.
    void vSetSettings(QVX_Settings* poSettings);
    QVX_Settings* poGetSettings() const { return m_poSettings; }

    // The n-th pre-job or dependent job; null beyond the lists.
    QVX_Job* poGetPreJob(int n) const;
    QVX_Job* poGetDependentJob(int n) const;
    // For every source whose file channel was made by a job, that job
    // becomes a pre-job of this one and this one its dependant.
    void vLinkPreJobs();
    // Appends, without duplicates, the result channels of poJob (none when
    // null) and of every calculation job depending on it (on poStart when
    // poJob is null), recursively: every channel derived from a channel.
    // A dependency cycle is visited once.
    static void vCollectResultChannels(QVX_CalcJob* poStart, std::vector<QVX_Channel*>& rvpoChannels,
                                       QVX_CalcJob* poJob);
    // A source's analog file channel, or its averaged one where it has no
    // plain one; null for none (and for a null source).
    static QVX_FileChannel* poAnalogFileOf(QVX_Channel* poSource);
    // A copy of the channels this job produces (not owned), taken whole:
    // the GUI thread reads the list while the job's thread adds to it.
    // Any thread.
    std::vector<QVX_FileChannel*> vpoGetResultChannels() const;
    // Appends the channel unless listed already. Any thread.
    void vAddResultChannel(QVX_FileChannel* poChannel);
    // The analog result named sName that no calculation holds (the project
    // reopened it from its calculation file), taken over as this job's
    // result: the loaded job's calculation has come back, so the channel
    // neither stays as a grey copy nor pushes the job's result to a
    // numbered name, and shows what was saved until the job's next run.
    // Null when there is none. GUI thread, while a setup loads.
    QVX_FileAIChannel* poTakeRestoredResult(const QString& sName);
    // Drops the entry (GUI thread, under the job lock: a run walking the
    // list ends first).
    void vRemoveResultChannelEntry(QVX_FileChannel* poChannel);
    // The job stops filling the result channel of that name (it is about to
    // be deleted): the entry goes and the channel is disconnected from the
    // job. A value job fills no channels; nothing then. GUI thread, under
    // the job lock.
    virtual void vRemoveLinkedChannel(const QString& sName);

    // The job lock: a run holds it from start to end on the job thread.
    QMutex& roGetJobMutex() { return m_oJobMutex; }
    // Takes the job lock for an operation of the GUI thread (settings
    // dialog, applying settings, removing a result channel). While a run
    // holds the lock, the lock is tried in 20 ms slices and the queued
    // events other than user input are served between them, so a run
    // waiting for the GUI thread (a question box) can go on and end. A
    // second wait for the same job from inside those events is refused:
    // false, nothing locked. An operation of the GUI thread inside another
    // one that holds the lock already goes ahead (the lock is counted, not
    // taken twice). On another thread it simply waits. The GUI side of a
    // run's blocking question (the receiver of sigShowMsgBox) must not take
    // the lock: the run waits for that very receiver.
    bool bLockJobFromGui();
    // A run's question to the user: emits sigShowMsgBox, whose receiver on
    // the GUI thread answers through the two pointers before the emission
    // returns. Qt orders that hand-over with its own semaphore, which the
    // thread sanitizer cannot see; this shows the order to it (the job is
    // the token). A receiver of another thread calls vQuestionReceived()
    // before it reads the question and vQuestionAnswered() after it wrote
    // the answer.
    void vAskGui(const QString& sTitle, const QString& sText, QMessageBox::StandardButtons eButtons,
                 bool* pbDoNotAskAgain, QMessageBox::StandardButton* peClickedButton);
    void vQuestionReceived() const;
    void vQuestionAnswered() const;
    // Gives back what bLockJobFromGui took.
    void vUnlockJob();
    // Runs fnShow, a modal settings dialog, while the GUI thread holds the
    // job lock through one bLockJobFromGui. The lock is given up for the
    // dialog and taken back after it, so the job's thread and whoever waits
    // for it never wait behind the user; meanwhile the job is marked as
    // being edited, and a run takes the lock (RunJobLocker) only once the
    // mark is gone. So the fields the dialog edits in place belong to the
    // GUI thread alone while it is open. Held more than once (the dialog
    // opened from inside another locked operation), the lock stays held.
    bool bRunDialogUnlocked(const std::function<bool()>& fnShow);
    bool bIsSettingsOpen() const { return m_iSettingsOpen.load() > 0; }
    // A run's hold of the job lock: taken only while no settings dialog of
    // the job is open; while one is, the lock is left free and the run waits
    // in short slices, which a stop or abort request ends (bIsLocked() is
    // then false and the run ends with kCancelledByUser). unlock() and
    // bRelock() let a long wait of the run (a source's recording) go on
    // without the lock; after bRelock() every pointer the run took from the
    // job before must be looked up again.
    class RunJobLocker
    {
    public:
        explicit RunJobLocker(QVX_CalcJob* poJob) : m_poJob(poJob), m_bLocked(poJob->bLockJobForRun()) {}
        ~RunJobLocker() { unlock(); }
        RunJobLocker(const RunJobLocker&) = delete;
        RunJobLocker& operator=(const RunJobLocker&) = delete;
        bool bIsLocked() const { return m_bLocked; }
        void unlock()
        {
            if (!m_bLocked)
                return;
            m_poJob->vUnlockJobForRun();
            m_bLocked = false;
        }
        bool bRelock()
        {
            if (!m_bLocked)
                m_bLocked = m_poJob->bLockJobForRun();
            return m_bLocked;
        }

    private:
        QVX_CalcJob* const m_poJob;
        bool m_bLocked;
    };
    bool bLockJobForRun();
    void vUnlockJobForRun();
    // Scoped form of bLockJobFromGui; bIsLocked() tells whether it got it.
    class GuiJobLocker
    {
    public:
        explicit GuiJobLocker(QVX_CalcJob* poJob) : m_poJob(poJob), m_bLocked(poJob->bLockJobFromGui()) {}
        ~GuiJobLocker()
        {
            if (m_bLocked)
                m_poJob->vUnlockJob();
        }
        GuiJobLocker(const GuiJobLocker&) = delete;
        GuiJobLocker& operator=(const GuiJobLocker&) = delete;
        bool bIsLocked() const { return m_bLocked; }

    private:
        QVX_CalcJob* const m_poJob;
        const bool m_bLocked;
    };

    // --- Descriptors kept as fields ---
    // Listed in the calculation menus (plug-in jobs are not).
    bool bIsInMenu() const { return m_bInMenu; }
    void vSetInMenu(bool bInMenu) { m_bInMenu = bInMenu; }
    // One job takes all chosen channels as its sources.
    bool bIsMultiSource() const { return m_bMultiSource; }
    // The job needs source channels to run.
    bool bIsSourceRequired() const { return m_bSourceRequired; }
    // A source must hold valid data.
    bool bNeedsValidData() const { return m_bNeedsValidData; }
    // 0 a value job (results on its sources), 1 a job that makes result
    // channels (whole-signal run).
    int32_t lGetJobKind() const { return m_lWholeSignalJob != 0 ? 1 : 0; }
    // The job-type id, -1 until the job control creates or registers the job.
    int32_t lGetJobType() const { return m_lJobType; }
    void vSetJobType(int32_t lJobType) { m_lJobType = lJobType; }

    QString sGetJobName() const { return m_sName; }
    QVX_CalculationData* poGetCalculationData() const { return m_poCalcData; }
    // Jobs made from a registry prototype get theirs from the calculation
    // control.
    void vSetCalculationData(QVX_CalculationData* poCalcData) { m_poCalcData = poCalcData; }
    int32_t lGetPasses() const { return m_lPasses; }
    int32_t lGetCalcArea() const { return m_lCalcArea; }
    int32_t lGetDisplayId() const { return m_lDisplayId; }
    int32_t lGetDisplayType() const { return m_lDisplayType; }
    uint32_t dwGetAvgLoops() const { return m_dwAvgLoops; }
    int32_t lGetCalcGroupId() const { return m_lCalcGroupId; }
    void vSetCalcGroupId(int32_t lId) { m_lCalcGroupId = lId; }
    // The entry order its result channels take in the channel list
    // (QVX_FileChannel::llGetEntryOrder); set by the calculation control on
    // the GUI thread before the job starts, 0 when it has none.
    int64_t llGetResultOrder() const { return m_llResultOrder; }
    void vSetResultOrder(int64_t llOrder) { m_llResultOrder = llOrder; }
    bool bGetRecalculate() const { return m_bRecalculate; }
    void vSetRecalculate(bool bSet) { m_bRecalculate = bSet; }
    // A result-channel job hands its results to the displays after its
    // first calculation (and then clears it). Set at construction; loading
    // settings clears it: a calculation restored from a setup or project
    // finds its results on the displays that were stored with it.
    bool bGetAddToDisplays() const { return m_bAddToDisplays; }
    const std::vector<QVX_Channel*>& vpoGetSources() const { return m_vpoSources; }

    // Announces the result channels again (new data from the job); sets the
    // recalculate flag.
    virtual void vNotifyResultChannels();
    // Clears the calculated (or the done) flag of every dependent job,
    // recursively; a dependency cycle is visited once.
    void vResetDependentJobsDone();
    void vSetDependentJobsDataNotValid();

    // The record that stores this calculation: the base fills name, area,
    // averaging loops, loop flag, sources and the settings map; a value job
    // adds per source (by its analog file channel id) the view flags of its
    // result, a plug-in job its plug-in's name and library file name.
    // GUI thread.
    virtual CalcJobSetup oGetJobSetup() const;
    // Takes a stored record back: area, averaging loops (0 becomes 1), loop
    // flag, the sources by channel id (through the settings; unknown ids
    // are skipped), the settings map, then the stored values of the
    // sources into the per-source values (entries of other channels are
    // dropped). The result of bLoadSettings.
    virtual bool bApplyJobSetup(const CalcJobSetup& roSetup);
    // Per-source values by source channel id, kept in the job record: the
    // value job types keep there how a source's result is shown (the view
    // flags of its result set); a project's record brings them back.
    const QMap<int32_t, int32_t>& roGetSourceValues() const { return m_mapSourceValues; }
    void vSetSourceValue(int32_t lChannelId, int32_t lValue) { m_mapSourceValues.insert(lChannelId, lValue); }
    void vClearSourceValues() { m_mapSourceValues.clear(); }
    void vEmitCalcProgress(uint32_t dwPercent) { Q_EMIT sigSetCalcProgress(lGetJobId(), dwPercent); }

Q_SIGNALS:
    void sigWakeUpJobThreads();
    void sigReadInfosFromFile(QString sFile);
    void sigJobDataNotValid(int lJobId);
    void sigSetCalcJobAborted(int lJobId);
    void sigSetCalcProgress(int lJobId, unsigned int dwPercent);
    void sigSetChCalcProgress(const QString& sChannel, unsigned int dwPercent);
    void sigCreateNewFileAIChannel(QString sName);
    void sigCalculatingChannel(QVX_Channel* poChannel);
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigSetCustomUnit(QVX_Channel* poChannel);
    void sigUpdateChannelDialog();
    void sigAddChToDisplays(int lGroupId, std::vector<QVX_Channel*>* pvpoChannels);
    void sigReadChannelsFromFile(QVX_File* poFile);
    void sigSetCalcValueInfo(int lChannelId, QVX_CalcValueInfo* poInfo);
    void sigShowMsgBox(QString sTitle, QString sText, QMessageBox::StandardButtons eButtons, bool* pbDoNotAskAgain,
                       QMessageBox::StandardButton* peClickedButton);
    void sigMessage(QString sText);
    void sigExecCommand(QVX_Job* poJob, unsigned int dwCommand, QStringList lsArguments);

public:
    // The run's own value record of a channel, made (for the job's id and
    // area) when bCreate is set and there is none yet. The run fills these;
    // the channel shows a copy the run hands over with vPublishValueInfo, so
    // the GUI thread never reads a record while a run writes it. Owned by
    // the job for its whole life (history records point at them); the run
    // only, under the job lock.
    QVX_CalcValueInfo* poWorkValueInfo(const QVX_FileChannel* poChannel, bool bCreate);

public Q_SLOTS:
    // Sets the start request unless running; always emits sigStartJob.
    void slStart();
    virtual void slCursorChanged(int lDisplayId, int lDisplayType);
    virtual void slCursorUpdated(int lDisplayId, int lDisplayType);
    void slCutOffChanged(int lDisplayId, int lDisplayType);
    void slCutOffUpdated(int lDisplayId, int lDisplayType);
    void slAcquisitionDone();
    void slWakeUpCalcJob();
    void slSetLoop(bool bLoop);
    void slSetCalcArea(int lCalcArea);
    void slSetDisplay(int lId, int lType);
    void slSetAvgLoops(unsigned int dwAvgLoops);
    virtual void slAcquisitionAborted() {}
    // The user stopped the acquisition (Stop, Loop off): a run of a job
    // kept in the loop that is under way now is cut (bCutRun); its result
    // stays not valid, and the next run computes in full. A job kept out
    // of the loop is the user's own calculation and goes on.
    void slCutLoopRun();
    virtual void slHwSettingsChanged() {}

private Q_SLOTS:
    // New data of a source while the job runs: recalculate and announce
    // the result channels. Connected directly, so it runs on the thread
    // that delivers the data.
    void slNewSourceChDataAvailable(QVX_FileChannel* poFileChannel);
    // A device source got its file channel: follow that one from now on.
    void slNewSourceChDataAvailable(QVX_DeviceChannel* poDeviceChannel);

protected:
    void vSetAddToDisplays(bool bSet) { m_bAddToDisplays = bSet; }
    // The flag a settings dialog edits in place.
    bool* pbAddToDisplays() { return &m_bAddToDisplays; }
    // Set by the multi-source and the source-less job types.
    void vSetMultiSource(bool bSet) { m_bMultiSource = bSet; }
    void vSetSourceRequired(bool bSet) { m_bSourceRequired = bSet; }
    void vSetNeedsValidData(bool bSet) { m_bNeedsValidData = bSet; }
    void vSetWholeSignalJob(int32_t lSet) { m_lWholeSignalJob = lSet; }
    // The start preparation all types share: clears the calculated flag of
    // the job and its dependants, updates the pre-jobs and sets the start
    // request; true.
    bool bPrepareStartCommon();
    // In this execution, a source's data were not valid when its area was
    // taken (set by dwExecute before the type's calculation). Job thread.
    bool bSourceDataPending() const { return m_bSourceDataPending; }
    // Inside an execution, from the type's calculation on: at least one
    // source holds valid data over a valid area, so there is something to
    // compute. False outside an execution (a settings load, say). Any thread.
    bool bSourceDataInRun() const { return m_bSourceDataInRun.load(std::memory_order_acquire); }
    std::vector<QVX_Channel*> m_vpoSources;  // not owned
    // Empties the result-channel list. Any thread.
    void vClearResultChannels();
    // Samples to process in the run (all passes) and processed so far; the
    // job types advance the processed count in dwProcessSamples.
    int64_t m_llTotalSamples = 0;
    int64_t m_llProcessedSamples = 0;
    // Hands a copy of the record to the channel, taken on the channel's
    // thread (QVX_FileChannel::vMergeCalcValueInfo): at once when called
    // there, else queued; a copy that arrives after the job was removed or
    // marked for removal is dropped.
    void vPublishValueInfo(QVX_FileChannel* poChannel, const QVX_CalcValueInfo* poInfo) const;
    // The channel drops the job's record, on the channel's thread as
    // vPublishValueInfo hands one over (in the same order).
    void vWithdrawValueInfo(QVX_FileChannel* poChannel) const;

private:
    // Attaches an empty result (the job name without a value) to the
    // channel, or announces it for a channel that has no data yet.
    void vAttachEmptyResult(QVX_FileChannel* poFile, QVX_Channel* poChannel);
    QVX_CalcValueInfo* poNewEmptyInfo() const;
    bool bEstablishRange(QVX_FileChannel* poAnalog, QVX_FileChannel* poDigital);
    void vEmitProgressIfChanged();
    // The area slots' condition: loop mode, the area and the bound display.
    bool bAreaMatches(int32_t lArea, int lDisplayId, int lDisplayType) const;
    void vRearmForArea(bool bDataChanged);

    const QString m_sName;
    QVX_CalculationData* m_poCalcData;  // not owned; null in prototypes
    const int32_t m_lPasses;
    bool m_bInMenu = true;
    bool m_bMultiSource = false;
    bool m_bSourceRequired = true;
    bool m_bNeedsValidData = false;
    bool m_bAddToDisplays = true;
    std::atomic<bool> m_bRecalculate{true};
    int32_t m_lWholeSignalJob = 0;
    int32_t m_lCalcGroupId = -1;
    int64_t m_llResultOrder = 0;
    int32_t m_lCalcArea = kAreaAll;
    int32_t m_lDisplayId = -1;
    int32_t m_lDisplayType = -1;
    uint32_t m_dwAvgLoops = 1;
    int32_t m_lJobType = -1;
    QVX_Settings* m_poSettings = nullptr;
    bool m_bConnectSources = true;
    bool m_bSourceDataPending = false;
    std::atomic<bool> m_bSourceDataInRun{false};
    int64_t m_llStartSample = 0;
    int64_t m_llEndSample = -1;
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    uint32_t m_dwLastProgress = 0;
    std::vector<std::deque<CalcProcessData*>> m_vdqHistory{1};  // owned records
    // Working value records by channel identity (QVX_FileChannel::qwGetIdentity).
    QHash<quint64, QVX_CalcValueInfo*> m_mapWorkValues;  // owned
    QMap<int32_t, int32_t> m_mapSourceValues;
    // The result channels (not owned). Read and written only under
    // m_oResultMutex, which is taken last: nothing is locked, emitted or
    // waited for while it is held, so it nests inside the job lock and
    // any other lock without an order to keep. A reader gets a copy.
    mutable std::mutex m_oResultMutex;
    std::vector<QVX_FileChannel*> m_vpoResultChannels;
    QMutex m_oJobMutex;
    std::atomic<bool> m_bGuiLockWaiting{false};
    // How often the GUI thread holds the job lock now (GUI thread only).
    int m_iGuiHolds = 0;
    // Settings dialogs of the job open now; changed only under the job lock.
    std::atomic<int> m_iSettingsOpen{0};
};
