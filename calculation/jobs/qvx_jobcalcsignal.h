// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QMessageBox>

#include <atomic>
#include <exception>
#include <functional>
#include <vector>

#include "calculation/qvx_calcjob.h"

class QVX_File;
class QVX_FileAIChannel;
class QVX_FileChannel;

// The settings dialog of the job type Job: registered at start-up by the
// dialog (GUI thread), which the job does not know; empty until then.
template <class Job>
std::function<bool(Job*, CalcGroupEntry*)>& rfnSettingsDialogOf()
{
    static std::function<bool(Job*, CalcGroupEntry*)> s_fnDialog;
    return s_fnDialog;
}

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
    // "Signal Calculations", unless the job type names its own group.
    QString sGetGroupName() const override;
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
    // Whether a result of this many bytes may stay in the engine's cache
    // and still leave a recording room to pass through it.
    bool bLeavesRecordingRoom(uint64_t qwResultBytes);
    static constexpr uint64_t kRecordingRoomBytes = 32ull << 20;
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

    // --- Result channels paired with sources (shared by the jobs that make
    // one result channel per source) ---
    // The file names of the job: prefix + n + ".qvxdat" and prefix + "tmp"
    // + n, n taken from (and advancing) the class's own counter.
    QString sGetResultFileName() const { return m_sResultFileName; }
    QString sGetTempName() const { return m_sTempName; }
    // Source channel id -> result channel id.
    const QMap<int32_t, int32_t>& roGetPairing() const { return m_mapPairing; }
    // The analog file channel of the list holding the id; null when none.
    QVX_FileAIChannel* poChannelById(int32_t lId) const;
    // The result channel paired with a source id, as the list holds it.
    QVX_FileAIChannel* poPairedResult(int32_t lSourceId) const;
    // The result channel made or loaded last (the job's result slot).
    QVX_FileAIChannel* poGetCurrentResult() const;

    // The fields a settings dialog edits in place (see vCopyEditFields).
    QString* psDestPath() { return &m_sDestPathEdit; }
    QString* psDestChBaseName() { return &m_sBaseNameEdit; }
    bool* pbUseTmpFile() { return &m_bUseTmpEdit; }
    bool* pbAutoStore() { return &m_bAutoStoreEdit; }

    // Takes the job lock on the GUI thread. The user deleted a result
    // channel: its source leaves the job.
    void vRemoveResultChannel(const QString& sChannelName);
    // The channel becomes the only source, keeping the current result
    // channel (and its id).
    void vReplaceSource(QVX_Channel* poChannel) override;
    // The result channel of the source gives up its busy mark, then the
    // source leaves.
    int32_t vRemoveSourceChannel(QVX_Channel* poChannel) override;

protected:
    void vInitFileNames(const QString& sPrefix, std::atomic<int32_t>& rlCounter);
    // "%1_%2" of the base name and the source's name, made unique in the
    // channel list.
    QString sMakeResultName(const QString& sBase, const QString& sSource) const;
    // A new analog result channel for the source, not yet in the list:
    // name, the source's colour and name as its source text, the result
    // mark, a time axis.
    QVX_FileAIChannel* poNewResultChannel(QVX_Channel* poSource, const QString& sName) const;
    // Links the channel with this job and the storage (entered once in the
    // storage's channel list) and marks it busy.
    void vLinkResult(QVX_FileAIChannel* poChannel, QVX_File* poStorage);
    // A channel made on the job thread lives with the channel list on the
    // GUI thread, where its signals and its deletion are served.
    static void vMoveToGuiThread(QObject* po);
    // Moves a channel made on the job thread to the GUI thread and hands it
    // to the channel list, after the results entered before it.
    void vAddToChannelList(QVX_FileAIChannel* poChannel);
    // That, and the channel paired with the source id.
    void vAddPairedResult(QVX_FileAIChannel* poChannel, int32_t lSourceId);
    void vSetCurrentResult(QVX_FileAIChannel* poChannel);
    // Waits until the file's progress reaches 100000 (complete), giving up
    // the processor between polls; a stop request (or fnGiveUp, when given,
    // answering true) ends the wait with kCancelledByUser. The engine's code
    // when the status cannot be read.
    uint32_t dwWaitForCompleteFile(QVX_File* poFile, const std::function<bool()>& fnGiveUp = {});
    // End of a successful run of a result channel: progress 100, the busy
    // mark cleared unless the job loops, announced as calculated, data
    // valid with notification.
    void vFinishResult(QVX_FileChannel* poChannel);
    // Before a start: a result channel whose source left the job passes to
    // the first source without one, or leaves the channel list (handed to
    // fnRemoved first, when given). The job's own pairing, or rmapPairing.
    void vRepairPairing();
    void vRepairPairing(QMap<int32_t, int32_t>& rmapPairing,
                        const std::function<void(QVX_FileAIChannel*)>& fnRemoved = {});
    // The channel list's channel of the name; null when none.
    QVX_Channel* poChannelNamed(const QString& sName) const;
    // The source of the id leaves the job, whose new data it no longer
    // hears.
    void vDropSource(int32_t lSourceId);
    // "NameCh%1", "ColorCh%1", "DestChID%1" per source position (nothing
    // for a source without a result channel); bWithName false leaves the
    // name out.
    void vSavePairedResults(QMap<QString, QVariant>& rmapSettings, bool bWithName = true) const;
    // Rebuilds the result channels of the sources from those keys in the
    // storage; a missing name gives sDefaultName(source). The pairing is
    // replaced.
    // Takes the stored result channels that the settings' result ids name
    // out of the channel list when no job produces them (reopened from a
    // project's calculation files); the loading job makes them its own.
    virtual void vReleaseStoredResults(const QMap<QString, QVariant>& rmapSettings);
    void vLoadPairedResults(const QMap<QString, QVariant>& rmapSettings, QVX_File* poStorage,
                            const std::function<QString(const QVX_Channel*)>& fnDefaultName);
    // The copies of the storage choices that a settings dialog edits in
    // place: filled from the job (false) or taken over by it (true).
    void vCopyEditFields(bool bToJob);
    // The template's pairing-independent result-channel settings: loop,
    // area, display, add-to-displays, storage choices, base name and
    // destination (numbered by index when several jobs are made together).
    void vCopySignalSettings(const QVX_JobCalcSignal* poTemplate, int32_t lIndex, int32_t lCount);
    int32_t lGetSiblingCount() const { return m_lSiblingCount; }
    bool bIsNewJob() const { return m_bNewJob; }
    void vSetNewJob(bool bSet) { m_bNewJob = bSet; }
    // Announces the channels to the displays once, when asked to.
    void vAnnounce(const std::vector<QVX_Channel*>& vpoChannels);

    // A source the run computes: its file channel, the job's area of it
    // [llFirst, llLast] and its result channel, numbered in the result
    // file.
    struct ComputedSource
    {
        QVX_Channel* poSource = nullptr;
        QVX_FileChannel* poFile = nullptr;
        QVX_FileAIChannel* poResult = nullptr;
        QVX_File* poStorage = nullptr;
        int32_t lIndexInResult = 0;
        int64_t llFirst = 0;
        int64_t llLast = 0;
    };
    // Walks the sources: a source with valid data in the area is computed
    // (its file waited for, its area found, its result channel reused or
    // made and set up by fnSetup); the result channels of the others are
    // only prepared (not expected, announced when new, also for data that
    // turned valid only after the run took its area). A source that is
    // neither a file channel nor a card input ends the run with
    // kErrInvalidSources.
    uint32_t dwCollectResults(QVX_File* poStorage, const std::function<QString(QVX_Channel*)>& fnName,
                              const std::function<void(ComputedSource&)>& fnSetup,
                              std::vector<ComputedSource>& rvoComputed, std::vector<QVX_Channel*>& rvpoAnnounce);
    // After dwCollectResults computed nothing: while a card input still
    // waits for its first acquisition, or a source's data turned valid only
    // after the run took its area (bValidOnlyAfterArea), the result
    // channels are announced now and filled by a later run (0, the job no
    // longer new); otherwise no source holds data in the area
    // (kErrInvalidSources).
    uint32_t dwNothingComputed(const std::vector<QVX_Channel*>& vpoAnnounce);
    // The source's data are valid now but were not when this execution took
    // the areas (the import of a card run finished on the GUI thread while
    // the pass began): no area of them, yet no error either. Job thread,
    // inside an execution.
    bool bValidOnlyAfterArea(const QVX_FileChannel* poFile) const;
    // Ends a run that computed voComputed: each result finished (and handed
    // to fnEach when given), announced after those already in rvpoAnnounce;
    // the job then counts as complete and no longer new.
    void vEndComputedRun(const std::vector<ComputedSource>& voComputed, std::vector<QVX_Channel*>& rvpoAnnounce,
                         const std::function<void(QVX_FileAIChannel*)>& fnEach = {});
    // Reads the area [llFirst, llLast] of sources sharing one data file
    // block by block; fnConsume gets the sample type, the sources' sample
    // arrays (in their order), the position and the count. Every block is
    // given back; the stop request ends the loop with kCancelledByUser.
    // The reads are one-pass reads (QVX_DataAccessInterface) unless
    // bOnePass is false: a pass after which the job reads the area again.
    using BlockConsumer = std::function<uint32_t(int32_t lSampleType, const std::vector<const void*>& vpvData,
                                                 int64_t llPos, int64_t llCount)>;
    uint32_t dwReadArea(const std::vector<QVX_FileChannel*>& vpoFiles, int64_t llFirst, int64_t llLast,
                        const BlockConsumer& fnConsume, bool bOnePass = true);
    // Writes llCount samples of each array into the result file's channels
    // at the position.
    uint32_t dwWriteResults(QVX_File* poStorage, const std::vector<int32_t>& vlIndices, int32_t lSampleType,
                            const std::vector<const void*>& vpvData, int64_t llPos, int64_t llCount);
    // Every group of computed sources gets a result file of its own (the
    // first one poFirst, the others named after it with "_" and the group's
    // number): the engine writes a new block of a file for all its
    // channels at once, so sources read apart cannot share one. The
    // results are numbered in their file from 0 and entered into it.
    uint32_t dwAssignResultFiles(QVX_File* poFirst, const std::vector<std::vector<ComputedSource*>>& vvGroups);
    // The computed sources grouped by their data file, in source order.
    static std::vector<std::vector<ComputedSource*>> vvGroupByFile(std::vector<ComputedSource>& rvoComputed);
    // The block length of the result file (a fallback when it has none).
    static uint32_t dwResultBlockLength(const QVX_File* poStorage);

    // --- The common steps of the jobs with one result channel per source
    // (integration, decimation, FIR filter, moving average, histogram) ---
    // No destination yet: sFile (the job's result file when empty) in the
    // calculation directory.
    void vSetDefaultResultFile(const QString& sFile = QString());
    // The job's settings dialog under the job lock (false, nothing shown,
    // when the lock is not had): the default destination (sDefaultFile as
    // vSetDefaultResultFile takes it), then fnNewJob for a new job (when
    // given) or add-to-displays off for one that is not new, the edit
    // fields filled; fnShow shows the dialog (true: accepted), the edit
    // fields are taken over when it is accepted, then fnAfter (when given)
    // learns the answer, still under the lock.
    bool bRunPairedDialog(const std::function<bool()>& fnShow,
                          const std::function<void(bool bAccepted)>& fnAfter = {},
                          const QString& sDefaultFile = QString(), const std::function<void()>& fnNewJob = {});
    // bExecSettingsDialog of such a job: the dialog registered for Job
    // (rfnSettingsDialogOf) through bRunPairedDialog; false, nothing
    // shown, while none is registered.
    template <class Job>
    bool bRunRegisteredDialog(Job* poJob, CalcGroupEntry* poGroup)
    {
        const auto& rfnRun = rfnSettingsDialogOf<Job>();
        if (!rfnRun)
            return false;
        return bRunPairedDialog([&] { return rfnRun(poJob, poGroup); });
    }
    // poDuplicate of such a job: a new Job on the same data with this
    // job's settings, its own fields (vSetupResultChannels from poJob) and
    // its sources.
    template <class Job>
    static QVX_Job* poDuplicatePaired(const Job* poJob)
    {
        auto* poCopy = new Job(poJob->sGetJobName(), poJob->poGetCalculationData(), -1, 0);
        poCopy->vSetSettings(poJob->poGetSettings());
        static_cast<QVX_CalcJob*>(poCopy)->vSetupResultChannels(const_cast<Job*>(poJob), 0, 1);
        poCopy->vSetSourceChannels(poJob->vpoGetSources());
        return poCopy;
    }
    // bPrepareStart of such a job: under the job lock the default
    // destination and vRepairPairing, then QVX_JobCalcSignal::bPrepareStart.
    bool bPreparePairedStart();
    // After loading: the default destination, then the storage the result
    // channels are in (the temporary engine file or the destination); null
    // without settings.
    QVX_File* poLoadedStorage();
    // The result channel's name: sBase itself (made unique) when bOwnName,
    // else sMakeResultName(sBase, the source's name).
    QString sPairedResultName(const QString& sBase, bool bOwnName, const QVX_Channel* poSource) const;
    // Whether a base name the user gave names the result itself: never, for
    // a single source of a job made alone, or for a single source.
    enum class OwnName
    {
        kNever,
        kSingleJob,
        kSingleSource
    };
    // The first steps of a run (job lock held): an empty base name becomes
    // sDefaultBase, the job's result file is made (rpoResult) and the
    // sources are walked into it (dwCollectResults), their results named
    // by sPairedResultName as eOwnName says.
    uint32_t dwBeginPairedRun(const QString& sDefaultBase, OwnName eOwnName,
                              const std::function<void(ComputedSource&)>& fnSetup, QVX_File*& rpoResult,
                              std::vector<ComputedSource>& rvoComputed, std::vector<QVX_Channel*>& rvpoAnnounce);
    // The result's values span the source's: minimum and maximum value and
    // raw range.
    static void vTakeValueRange(const QVX_FileChannel* poFile, QVX_FileAIChannel* poResult);
    // The trigger and sample offset of a result of every n-th sample of the
    // area [llFirst, llLast] of poFile (n = 1: every sample), as the
    // source's moved to the area; poResult's length is already set.
    static void vPlaceAreaTrigger(QVX_FileChannel* poFile, QVX_FileAIChannel* poResult, int64_t llFirst,
                                  int64_t llLast, int64_t n);
    // A group of computed sources read together: their file channels, their
    // result file with its block length and their indices in it, and the
    // area of the first one.
    struct GroupArea
    {
        std::vector<QVX_FileChannel*> vpoFiles;
        QVX_File* poStorage = nullptr;
        uint32_t dwBlock = 0;
        std::vector<int32_t> vlIndices;
        int64_t llFirst = 0;
        int64_t llLast = 0;
        int64_t llTotal = 0;
    };
    static GroupArea oGroupArea(const std::vector<ComputedSource*>& rvGroup);
    // The computed sources grouped by their data file, each group with its
    // result file (dwAssignResultFiles, the first one poFirst) and computed
    // by fnGroup in source order; the first error ends the walk.
    using GroupComputer = std::function<uint32_t(const std::vector<ComputedSource*>& rvGroup, const GroupArea& roArea)>;
    uint32_t dwComputeGroups(QVX_File* poFirst, std::vector<ComputedSource>& rvoComputed,
                             const GroupComputer& fnGroup);
    // The results of a group waiting in their buffers (vpvOut, one per
    // source): llFill samples each, in lType, to go to llWritten.
    struct PendingResults
    {
        std::vector<const void*> vpvOut;
        int32_t lType = -1;
        int64_t llWritten = 0;
        int64_t llFill = 0;
    };
    // Writes what waits (nothing: 0) into the group's result file and moves
    // the position on.
    uint32_t dwFlushResults(const GroupArea& roArea, PendingResults& roPending);
    // Samples of type lType are to be collected next: what waits in another
    // type is written first.
    uint32_t dwTakeSampleType(const GroupArea& roArea, PendingResults& roPending, int32_t lType);
    // llCount new samples of each source, taken in runs that fit the
    // waiting block: fnRun(llDone, llTake) puts results for the samples
    // llDone on into the buffers at roPending.llFill, then the fill moves
    // on, fnProgress gets the results done before and after the run and a
    // full block is written. An error of fnRun ends the walk.
    uint32_t dwFillResults(const GroupArea& roArea, PendingResults& roPending, int64_t llCount,
                           const std::function<uint32_t(int64_t llDone, int64_t llTake)>& fnRun,
                           const std::function<void(int64_t llBefore, int64_t llAfter)>& fnProgress);
    // The whole run of a job whose sources are read by data file (job lock
    // held): dwBeginPairedRun, dwNothingComputed when nothing is computed,
    // dwComputeGroups with fnGroup, then vEndComputedRun with fnEach.
    uint32_t dwRunPairedGroups(const QString& sDefaultBase, OwnName eOwnName,
                               const std::function<void(ComputedSource&)>& fnSetup, const GroupComputer& fnGroup,
                               const std::function<void(QVX_FileAIChannel*)>& fnEach = {});
    // rvvOut becomes m buffers of n elements, rvpvOut their addresses;
    // false when the memory is not there.
    template <typename T>
    static bool bAllocResultBuffers(size_t m, size_t n, std::vector<std::vector<T>>& rvvOut,
                                    std::vector<const void*>& rvpvOut)
    {
        try
        {
            rvvOut.assign(m, std::vector<T>(n));
        }
        catch (const std::exception&)
        {
            return false;
        }
        rvpvOut.resize(m);
        for (size_t j = 0; j < m; ++j)
            rvpvOut[j] = rvvOut[j].data();
        return true;
    }
    // The area samples of the sources with valid data in the area (an
    // averaged file channel where there is no analog one).
    int64_t llAreaSamples() const;

    static constexpr uint32_t kErrInvalidSources = 0x1100000D;

    QMap<int32_t, int32_t> m_mapPairing;

private:
    QString sCalcDir() const;
    bool bIsInsideCalcDir(const QString& sPath) const;
    // Closes a storage of this job's results before it is written anew.
    // Display passes may be drawing the last results from it: its channels
    // of this job lose their data first (a pass that comes later leaves
    // them out), and the close waits for a pass reading the storage to
    // end, at most kResultReadersWaitMs (a pass held up longer finds the
    // file gone and gives up without a word).
    void vCloseResultStorage(QVX_File* poStorage);
    static constexpr int kResultReadersWaitMs = 5000;

    bool m_bUseTmpFile = true;
    bool m_bAutoStore = false;
    int32_t m_lFileCounter = 0;
    QString m_sDestFilePath;
    QString m_sDestChBaseName;
    // The destination came from loaded settings, not from the user's choice.
    bool m_bDestFromSettings = false;
    QString m_sResultFileName;
    QString m_sTempName;
    int32_t m_lCurrentResultId = 0;
    bool m_bNewJob = true;
    int32_t m_lSiblingCount = 1;
    QString m_sDestPathEdit;
    QString m_sBaseNameEdit;
    bool m_bUseTmpEdit = true;
    bool m_bAutoStoreEdit = false;
    // Written on the GUI thread (answers), read on job threads.
    static std::atomic<bool> s_bDoNotAskAgain;
    static std::atomic<int> s_lClickedButton;
};
