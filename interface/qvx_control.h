// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;
class QVX_Channel;
class QVX_ConvertFileJob;
class QVX_ExportJob;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_Device;
class QVX_File;
class QVX_FileChannel;
class QVX_Interface;
class QVX_JobHost;
class QVX_Project;
class QVX_SettingObject;
class QVX_Settings;
struct SetupRecord;

// The acquisition and replay control of the GUI program: receives every run
// and setup command (tool bars, shortcut keys, setup panels, sequence runner,
// remote control), turns it into engine-interface calls and turns what comes
// back (status codes, hardware ready, errors) into status-bar texts, output
// lines, enable states, data-ready announcements and error messages.
//
// One object, created by the main window right after the engine interface
// and deleted by it (no Qt parent). Lives on the GUI thread and does
// everything there; status reports arrive on the GUI thread while the
// status thread waits in its blocking emission.
class QVX_Control : public QObject
{
    Q_OBJECT

public:
    // Error module ids of the reports made by this class.
    static constexpr uint32_t kModuleControl = 0x22000005;
    static constexpr uint32_t kModuleInterface = 0x22000006;

    // Steady clock in nanoseconds; the status texts measure elapsed run and
    // trigger-wait times with it, so tests can substitute their own.
    using SteadyClock = std::function<int64_t()>;

    // Neither pointer is owned; both must outlive the control.
    QVX_Control(QVX_Settings* poSettings, QVX_Interface* poInterface);
    ~QVX_Control() override;

    // The project (not owned; null clears it). Set by the main window right
    // after it has created the project.
    void vSetProject(QVX_Project* poProject) { m_poProject = poProject; }
    QVX_Project* poGetProject() const { return m_poProject; }
    // The engine interface the control was made with (not owned).
    QVX_Interface* poGetInterface() const { return m_poInterface; }

    // Null restores the system's steady clock.
    void vSetSteadyClock(SteadyClock oClock);

    // The message for an error code and module id: "Error in <module>:\n\n"
    // for a known module, then the GUI text or "QVXEng: " and the engine's
    // text, then " (0x%08x)". Code 8 (driver too old) becomes rich text with
    // the driver-download link; its texts are HTML-escaped.
    QString errorText(uint32_t dwErrorCode, uint32_t dwErrorModule) const;
    // The code's text followed by the file it concerns, so that a message
    // names both the cause and the object (GUI thread).
    QString fileErrorText(uint32_t dwErrorCode, const QString &sPath) const;

    // Starts a continuous run; true when the hardware was started.
    bool startLoop(bool bRestart);
    // Runs a shortcut command: 0x1000 single start, 0x2000 stop or loop
    // start, 0x4000 force trigger, 0x7000 reset when idle; others nothing.
    void executeShortcutCommand(int lCommand);
    // Aborts and processes GUI events until every calculation job is ready,
    // or a bounded time has passed (logged, the stuck jobs left behind).
    void abortAndWaitForJobs();
    // Starts the last run kind again (after a clock change during a replay).
    void restartRun();

    // End of an acquisition: reads the run's data file into the file
    // channels, or ends the channel input preview.
    void readRunResults();
    void invalidateDisabledDevChannels();
    void announceValidChannels();
    // Invalidates the enabled channels that are not card channels (used when
    // the main window opens data files).
    void invalidateFileChannels();
    void resetAverages();
    void invalidateRunChannels();

    // Applies a setup file's hardware record; returns the result code.
    uint32_t applyHardwareSetup(const SetupRecord& oRecord);
    // Sets every demo card in use to its stored demo waveform.
    void restoreDemoWaveforms();

    // Card selection at start-up: command-line serial numbers first, then the
    // viewer request, the start dialog, the stored default cards, or the one
    // free sync group. Returns the result code, also kept as dwGetDevLockError.
    uint32_t selectHardwareAtStart(const QVector<uint32_t>& vdwSerialNumbers, bool bIgnoreSync);
    // 0x11000015 when the cards in use cannot run together, else 0.
    uint32_t dwCheckDeviceKinds() const;
    uint32_t dwGetDevLockError() const { return m_dwDevLockError; }
    // Why the card the command line asked for is not used: which card, and
    // who holds it as far as its lock tells; empty when it was taken or
    // none was asked for. Set by selectHardwareAtStart for the start manager.
    QString sGetBusyRequest() const { return m_sBusyRequest; }
    // Program close. 0x11000010 while a run is going: the run is aborted
    // and sigCloseApplication follows once the hardware reports ready.
    // The wait for the jobs being deleted is bounded: a job stuck in its
    // body is left behind with a log line, and the close goes on.
    uint32_t prepareClose();
    void finishClose();

    // Imports a data file; 0 on success (also when the file is already open,
    // after a notice), else the code. The path forms take the file-storage
    // record of the path with their format.
    uint32_t importFile(QVX_File* poFile, bool bAsk, bool bReplace);
    uint32_t importQVXFile(const QString& sPath, bool bAsk, bool bReplace);
    uint32_t importQZBFile(const QString& sPath, bool bAsk);
    uint32_t importASCIIFile(const QString& sPath, bool bAsk);
    uint32_t importWaveFile(const QString& sPath, bool bAsk, bool bReplace);
    uint32_t importPureBinaryFile(const QString& sPath, bool bAsk, bool bReplace);

    // Export starters: the channels (all of one data file, at least one,
    // else 0x1100000D before anything is created) from sample llFirst for
    // llSamples samples into a new target record of the format, its engine
    // file opened for writing. On success the registered job, marked to
    // start, is stored in *ppoJob (owned by the job control); it owns the
    // target record. The option values go into the target's format block.
    uint32_t startExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                            int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob, uint32_t dwFlags);
    uint32_t startMatlabExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                  int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob,
                                  uint32_t dwOption);
    uint32_t startASCIIExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                 int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob, uint32_t dwOption,
                                 uint8_t byOption);
    uint32_t startWaveExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob, uint32_t dwOption);
    uint32_t startPureBinaryExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                      int64_t llFirst, int64_t llSamples, bool bInterpolated,
                                      QVX_ExportJob** ppoJob, uint32_t dwOption);
    uint32_t startVCDExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                               int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob, uint32_t dwOption);
    uint32_t startExportJobByFormat(int32_t lFormat, const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                                    int64_t llFirst, int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob);
    uint32_t startQZBExportJob(const QString& sPath, std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                               int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob);
    // Converts a whole file; the formats follow the paths' endings (".qvxdat",
    // ".qzb", ".txt", ".bin", ".wav", ".vcd", case-sensitive), else 0x1100001C.
    uint32_t startConvertFileJob(const QString& sSource, const QString& sTarget, QVX_ConvertFileJob** ppoJob);

    // The channel input preview's rate in S/s: dRate rounded half away from
    // zero, or qwMin when that lies outside [qwMin, qwMax] (*pbReplaced set).
    static uint64_t qwPreviewSampleRate(double dRate, uint64_t qwMin, uint64_t qwMax, bool* pbReplaced);

    // Run state, read by the main window and the tests. The busy flag is
    // written on the GUI thread only, but the sequence thread polls it while
    // it waits for a run to end, so it may be read from any thread.
    bool bIsHardwareBusy() const { return m_bHardwareBusy.load(); }
    bool bIsClosing() const { return m_bClosing; }
    bool bIsRestartPending() const { return m_bRestartPending; }
    // A single start asked for while the last run's calculations or
    // displays were still busy: it runs once the job control reports all
    // jobs ready, unless a stop or an abort comes first. GUI thread.
    bool bIsStartWaitingForJobs() const { return m_bStartWaitsForJobs; }
    bool bIsFifoRun() const { return m_bFifoRun; }
    bool bIsReplayRun() const { return m_bReplayRun; }
    bool bIsAcquisitionRun() const { return m_bAcquisitionRun; }
    int32_t lGetRunKind() const { return m_lRunKind; }
    int32_t lGetCurrentStatus() const { return m_lCurrentStatus; }
    QTimer* poGetRestartTimer() const { return m_poRestartTimer; }
    QTimer* poGetBarChartRestartTimer() const { return m_poBarChartRestartTimer; }

    // Status-text helpers. "hh:mm:ss", hours take more digits above 99.
    static QString sFormatElapsedTime(int32_t lSeconds);
    // Bytes per second scaled to "B/s", "kB/s", "MB/s" or "GB/s" (sUnit);
    // 0 when lMilliseconds is not positive.
    static double dGetTransferSpeed(uint32_t dwBytesPerSample, int64_t llSamples, int32_t lMilliseconds,
                                    QString& sUnit);

Q_SIGNALS:
    void sigDataReady();
    // A loop's next run is under way: the displays may draw the last one's
    // picture now, while the cards acquire.
    void sigNextRunStarted();
    void sigCursorChanged(int lDispId, int lDispType);
    void sigCursorUpdated(int lDispId, int lDispType);
    void sigCutOffUpdated(int lDispId, int lDispType);
    void sigQuvex6StartDialog();
    void sigCloseApplication();
    void sigEnablePreview(bool bEnable);
    void sigSetStreamMode(bool bStream);
    void sigSetBarChartMode(bool bOn);
    void sigModeObjUpdated(bool bInit);
    void sigClockObjUpdated(bool bInit);
    void sigTrigObjUpdated(bool bInit);
    void sigChMaskObjUpdated(bool bInit);
    void sigTimeObjUpdated(bool bInit);
    void sigPulseGenObjUpdated(bool bInit);
    void sigShowLoopInfo(bool bShow);
    void sigSetStatusBar(const QString& sText);
    // Per-card fill sizes in per mille.
    void sigSetDetailedStatus(uint dwCard, uint dwHWFillSize, uint dwSWFillSize);
    // The first argument is always 2 (critical).
    void sigShowErrorMessage(int lType, const QString& sText);
    void sigShowMessage(int lType, const QString& sTitle, const QString& sMessage);
    void sigSetChannelValid(QVX_Channel* poChannel, bool bValid);
    void sigUpdateCalculations();
    void sigUpdateDlgChannels();
    void sigAdvQVXControlSettingsChanged();
    void sigUpdateFileToolBar();
    void sigGUIStateChanged();
    void sigUpdatePreview();
    void sigAcquisitionAborted();
    void sigHwSettingsChanged();
    void sigCloseDisplays();
    void sigClosePreview();
    void sigAbortDisplays();
    void sigDevLockError(uint dwResult);
    void sigChannelsToUpdate(std::vector<QVX_Channel*>* pvoChannels);
    void sigAddChToDisplays(std::vector<QVX_Channel*>* pvoChannels);
    void sigUpdateDisplayScreens();
    void sigSetOutputText(const QString& sText);
    // Loop count and whole seconds from the loop start to the next cycle.
    void sigLoopInfo(qlonglong llLoops, int lTimeS);
    void sigNotifySettingsChanged();
    void sigUpdateRunIndicator();
    void sigEnableInterpolation(bool bEnable);

public Q_SLOTS:
    void slStartSingle();
    void slStartBarChartMode();
    void slRestartBarChartMode();
    void slStartLoop();
    void slStopHardware();
    void slAbortHardware();
    void slForceTrigger();
    void slOpenHardware();
    void slResetHardware();
    void slSetupMode();
    void slSetupChMasks();
    void slSetupClock();
    void slSetupTrigger();
    void slSetupMem();
    void slADispCursorPosChanged(int lDisplayId, int lDisplayType);
    void slADispNewCursorPos(int lDisplayId, int lDisplayType);
    void slADispCutOffChanged(int lDisplayId, int lDisplayType);
    void slSetHardwareReady();
    void slAdvancedQVXControlSet();
    void slResetTimestamp();
    void slTriggerLevelChanged();
    void slUpdateGuiElements(bool bInitSettings);
    void slToggleTriggerEnable(bool bEnableTrigger);
    void slSetupDevAIChannel(QVX_DevAIChannel* poDevAIChannel);
    void slSetupDevDIChannel(QVX_DevDIChannel* poDevDIChannel);
    void slSetupDevAOChannel(QVX_DevAOChannel* poDevAOChannel);
    void slSetupDevDOChannel(QVX_DevDOChannel* poDevDOChannel);
    void slStartPulseGen();
    void slStopPulseGen();
    void slTriggerPulseGen();
    void slSetViewerMode(bool bState);
    // The start manager's pick: bSet true locks the cards of the lock masks
    // to see whether they can be had, reports the result and lets them go
    // again, so that a dialog that only waits holds no card; false records
    // that the user left without starting.
    void slDevToLockMasksSetByDlg(bool bSet, bool bIgnoreSync);
    // The start manager's Start: locks the pick for good and reports the
    // result (sigDevLockError).
    void slLockDevsForStart(bool bIgnoreSync);
    // The arrays hold 16 per-card entries and are valid only during the call.
    void slSetStatus(int lStatus, qlonglong lTransfDonePerc, uint dwHWFillSize, uint dwSWFillSize,
                     const uint* adwHWFillSizes, const uint* adwSWFillSizes);
    void slErrorOccurred(uint dwErrorCode, uint dwErrorModule);
    void slErrorOccurred(uint dwErrorCode);
    void slShowMessage(int lType, const QString& sTitle, const QString& sMessage);
    void slCreateNewFileAIChannel(const QString& sChName);
    void slUpdateCalculatedChannel(const QString& sName);
    void slMultiPurposeChanged(uint dwDevIdx, QVX_SettingObject* poChangedSetting);
    void slCloseFile(QVX_File* poFile);
    void slSetHardwareBusy(bool bBusy);
    void slReadChannelsFromFile(QVX_File* poFile);
    void slUpdateChannelInfos(QVX_File* poFile);
    void slSetDemoWaveform(QVX_Device* poDevice, int lWaveformID);
    void slSetCardIDIndicator(QVX_Device* poDevice, bool bEnable);
    void slInvalidateDevFileChannels();
    void slCreateSupportEmail();
    void slSetInterpolation(int lState);

private Q_SLOTS:
    void slRestartLoop();
    void slStartWhenJobsReady(bool bReady);
    void slLoopNextCycle();
    void slRestartBarChartModeInternal();

private:
    // Tests set the run state directly.
    friend class QVX_ControlTestAccess;

    int64_t llNowNs() const;
    int32_t lSecondsSince(int64_t llStartNs) const;
    QString sOutputTime() const;
    void vShowStatus(const QString& sText) { Q_EMIT sigSetStatusBar(sText); }
    void vEmitDetailedStatus(const uint* adwHWFillSizes, const uint* adwSWFillSizes);
    QString sGetTransferSpeedText(int64_t llTransferred);
    QString sSpeedParts(uint32_t dwBytesPerSample, int64_t llTransferred);
    int32_t lSpeedTimerMs() const;
    void vRestartSpeedTimer();
    uint32_t dwInputBytesPerSample() const;
    uint32_t dwTransferBytesPerSample() const;
    void vSetStatusThreadRestartLoop();
    void vResetGeneratorButton();
    void vWarnNoValidTrigger();
    bool bAskStartWithoutTrigger(bool bLoop);
    void vSetRunSidesFromMasks();
    void vInvalidateEnabledFileChannel(QVX_Channel* poChannel, QVX_FileChannel* poFile);
    void vReportInterface(uint32_t dwResult);
    void vReportSetup(uint32_t dwResult);
    bool bInLoop() const;
    void vStopForRestart();
    void vNoteSetupChangedDuringRun();
    void vSetIdleState();
    void vRemoveTempDataFile();
    // Channel input preview: its setup records, and the undo of its
    // settings when it fails before the hardware runs.
    uint32_t dwWritePreviewSetup();
    void vUndoPreviewStart();
    // What shows a file job's failure in a box that names the file it writes.
    std::function<void(uint32_t, uint32_t)> fnFileJobErrors(const QString& sPath);
    uint32_t dwStartExport(int32_t lFormat, const QString& sPath, std::vector<QVX_Channel*>* pvoChannels,
                           int64_t llFirst, int64_t llSamples, bool bInterpolated, QVX_ExportJob** ppoJob,
                           const std::function<void(QVX_File&)>& fnOptions);

    int32_t m_lCurrentStatus = 1;
    uint32_t m_dwDevLockError = 0;
    QString m_sBusyRequest;
    int64_t m_llLastTransfSamples = 0;
    std::atomic<bool> m_bHardwareBusy{false};
    bool m_bFifoRun = false;
    bool m_bReplayRun = false;
    bool m_bAcquisitionRun = false;
    bool m_bRestartPending = false;
    // A loop the user stopped whose last cycle has not reported ready yet:
    // its end brings the preview, as a loop's end does.
    bool m_bLoopStopped = false;
    bool m_bStartWaitsForJobs = false;
    // The same for a channel input preview start.
    bool m_bPreviewWaitsForJobs = false;
    bool m_bClosing = false;
    int32_t m_lRunKind = 0;
    // Start of the transfer-speed interval on the steady clock; -1 while
    // no interval runs.
    int64_t m_llSpeedTimerNs = -1;
    int64_t m_llRunStartNs = 0;
    int64_t m_llFirstSpeedNs = 0;
    int64_t m_llWaitTriggerNs = 0;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_JobHost* m_poJobControl = nullptr;
    QVX_Project* m_poProject = nullptr;
    QTimer* m_poRestartTimer = nullptr;
    QTimer* m_poBarChartRestartTimer = nullptr;
    bool m_bSavedKeepInMemory = false;
    bool m_bSavedRunStorage = false;
    // Set while slErrorOccurred re-applies the channel masks, so that a
    // failing mask write reports once instead of re-applying without end.
    bool m_bReapplyingMasks = false;
    SteadyClock m_oClock;
};
