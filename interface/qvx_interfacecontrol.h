// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <mutex>

#include "qvxe_interface.h"
#include "qvxe_structs.h"

class QTimer;
class QVX_Device;
class QVX_File;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_InterfaceRead;
class QVX_InterfaceWrite;
class QVX_InternalSettingBase;
class QVX_JobHost;
class QVX_Channel;
class QVX_SettingChMask;
class QVX_SettingClk;
class QVX_SettingMem;
class QVX_SettingMode;
class QVX_SettingObject;
class QVX_SettingPulseGenerator;
class QVX_SettingTimestamp;
class QVX_SettingTrigger;
class QVX_Settings;
class QVX_StatusThread;
struct SetupRecord;

// The GUI's connection to the data engine: starts and stops the engine,
// finds and numbers the cards, locks the chosen ones, builds their channels
// and writes whole setups to them, master-clock card first.
//
// Lives in the GUI thread; every operation is called there. Result codes are
// 32-bit: 0 success, the engine's code unchanged, or one of the kErr codes.
//
// Card numbering: the engine numbers cards by their slot in its hardware
// scan, and takes bit n of word w of a nine-word mask as slot 32 w + n. A
// card's lock group is slot / 32 and its lock bit slot % 32; every mask
// handed to the engine (lock, unlock, register) uses that pair. Structure
// calls take the card's position in the in-use list.
//
// Engine calls: the engine needs its callers to serialise the calls on one
// engine. Every hardware call made here (also through the reader and the
// writer) holds the engine-call lock for that call only, never while a
// signal is emitted; the status thread takes the same lock for each poll.
class QVX_InterfaceControl : public QObject
{
    Q_OBJECT

public:
    static constexpr uint32_t kErrOpenEngine = 0x11000001;   // "Open QVXEng failed"
    static constexpr uint32_t kErrNoDevice = 0x11000004;     // "Device Obj not valid"
    static constexpr uint32_t kErrNoChannel = 0x11000005;    // "Channel Obj not valid"
    static constexpr uint32_t kErrNoSetting = 0x11000006;    // "Setting Obj not valid"
    // The hardware scan's warning: synchronisation failed, cards work alone.
    static constexpr uint32_t kSyncFailed = 0x1000;
    // The engine's code for a card this engine does not hold.
    static constexpr uint32_t kErrDeviceNotLocked = 0x10003;
    // Engine setting "IgnoreSync".
    static constexpr uint32_t kSettingIgnoreSync = 10003;
    // Driver registers written directly.
    static constexpr uint32_t kRegDemoWaveform = 9600;        // "KRV_DEMOWAVEFORM"
    static constexpr uint32_t kRegCardIdentification = 201500; // "KRV_CARDIDENTIFICATION"
    // Command words of ST_QVXE_CMDSET used by the pulse generators.
    static constexpr uint32_t kCmdWriteSetup = 0x80;
    static constexpr uint32_t kCmdPulseGenTrigger = 0x200000;
    // Size of the buffer engineErrorText hands to the engine.
    static constexpr uint32_t kErrorTextSize = 200;

    // None of the pointers is owned; they must outlive this object. The
    // job control is the singleton's. The status thread is created, not
    // started.
    QVX_InterfaceControl(QVX_Settings* poSettings, QVX_InterfaceRead* poReader,
                         QVX_InterfaceWrite* poWriter);
    // Ends and deletes the status thread; the engine is not stopped here.
    ~QVX_InterfaceControl() override;

    // --- Card numbering -------------------------------------------------
    static uint32_t dwLockGroupOfSlot(uint32_t dwSlot) { return dwSlot / 32; }
    static uint32_t dwLockBitOfSlot(uint32_t dwSlot) { return dwSlot % 32; }
    // The nine-word engine mask naming one card (by its lock group and lock
    // bit); all zero for a null card.
    static void vGetDeviceMask(const QVX_Device* poDevice, uint32_t (&radwMask)[QVXE_DEVICE_MASK_WORDS]);
    // Synchronisation position of each card from the cards' sync-group
    // numbers in engine order: the number of earlier cards with the same
    // number, 0 for the first and for every card of number 0.
    static QVector<uint32_t> vdwSyncPositions(const QVector<uint32_t>& vdwSyncGroups);

    // --- Engine connection ----------------------------------------------
    // Restarts the engine and lists the cards found: 0, kSyncFailed (cards
    // usable separately), kErrOpenEngine, the engine's 2 for a version
    // mismatch or another engine code (then no engine runs).
    uint32_t initHardware();
    // Unlocks, stops the status polling, stops the engine and clears every
    // copy of the handle. An unlock failure is returned, the engine keeps
    // running. 0 without an engine.
    uint32_t closeHardware();
    // Locks the cards named by the settings' nine lock masks, after
    // unlocking the previous mask. Empty masks give 0 with nothing locked.
    uint32_t lockHardware(bool bIgnoreSync);
    // Unlocks the last lock mask when something is locked; 0 otherwise.
    uint32_t unlockHardware();
    // Appends every selected detected card to the in-use list.
    void addSelectedDevices();
    // Builds the settings' internal engine settings list (ids the engine
    // does not provide are left out; ids present already are kept).
    void readEngineSettings();
    // Writes every internal engine setting; the first failure ends it.
    uint32_t writeEngineSettings();
    uint32_t writeEngineSetting(QVX_InternalSettingBase* poEntry);
    // The engine's text for a code (at most 199 bytes of UTF-8).
    QString engineErrorText(uint32_t dwCode);
    // The hardware scan's progress callback: shows the text on the current
    // splash screen, if any. GUI thread (the engine calls it from inside
    // the scan).
    static void showInitProgress(const char* pszText);

    // --- Device channels and setup read-back ------------------------------
    // Creates the channels of every in-use card with their default masks,
    // then reads every setup back and writes the mode.
    uint32_t createChannels();
    // Mode, then per card clock, timestamp, pulse generators, trigger,
    // memory and channels, from the engine into the setting objects.
    uint32_t readAllSetups();
    // Writes the mode, then every card's channel masks, and re-reads the
    // information that depends on them.
    uint32_t setupMode();
    uint32_t setupChannelMasks();
    // Writes every card's clock in setup order and re-reads what depends on it.
    uint32_t setupClock();
    // Merges a card's memory limits into the common limits record: the
    // first card gives limits and current values, later cards narrow the
    // limits (larger minimum and step, smaller maximum and field mask).
    static void mergeMemoryLimits(QVX_SettingMem& roLimits, const QVX_SettingMem& oCard,
                                  bool bFirstCard);

    // --- Hardware setup sequence ----------------------------------------
    // In-use card indexes, master-clock card first, then ascending; empty
    // when a card has no clock setting.
    QVector<uint32_t> deviceSetupOrder() const;
    // Writes the whole input (output) setup of every card.
    uint32_t setupInputHardware();
    uint32_t setupOutputHardware();
    // Analog input j on a path with the digital-bits feature gets, on it
    // and its linked channels, the number of enabled digital lines among
    // the card's lines 4j to 4j + 3 (part of the input sequence).
    static void vCountAttachedDigitalLines(QVX_Device& roDevice);
    // A single channel's setup, by its own card and channel index.
    uint32_t setupAIChannel(QVX_DevAIChannel* poChannel);
    uint32_t setupDIChannel(QVX_DevDIChannel* poChannel);
    uint32_t setupAOChannel(QVX_DevAOChannel* poChannel);
    uint32_t setupDOChannel(QVX_DevDOChannel* poChannel);
    // Pulse generators 0 to 3 of every in-use card.
    uint32_t setupPulseGenerators();
    uint32_t startPulseGenerators();
    uint32_t stopPulseGenerators();
    uint32_t triggerPulseGenerators();
    // Applies a loaded hardware setup to the cards in use (entries matched
    // to cards by name, type and kind), then writes the mode.
    uint32_t applySetupRecord(const SetupRecord& oRecord);
    // Performs the settings' direct driver access list (only while its
    // first control word is 0), enabled entries in list order; a read stores
    // its result in the entry. Runs nothing and answers kErrDeviceNotLocked
    // when an enabled entry names no card in use; else the first failing
    // access's code ends it. GUI thread.
    uint32_t applyDirectDriverAccess();
    // Demo cards only (0 without a call otherwise).
    uint32_t setDemoWaveform(QVX_Device* poDevice, int32_t lWaveform);
    uint32_t setCardIdIndicator(QVX_Device* poDevice, bool bOn);

    // --- State ----------------------------------------------------------
    QVXE_HANDLE poGetEngine() const { return poEngine; }
    bool bIsLocked() const { return bLocked; }
    uint32_t dwGetDeviceCount() const { return dwDeviceCount; }
    uint32_t dwGetLockMask(uint32_t dwWord) const
    {
        return dwWord < QVXE_DEVICE_MASK_WORDS ? adwLockMask[dwWord] : 0;
    }
    bool bIsTrigSourceSelected() const { return bTrigSourceSelected; }
    bool bIsAutoTrigger() const { return bAutoTrigger; }
    int32_t dwGetAutoTrigTimeoutMs() const { return dwAutoTrigTimeoutMs; }
    QVX_StatusThread* poGetStatusThread() const { return poStatusThread; }
    // The engine-call lock (see the class comment); the status thread holds
    // it for each poll.
    std::mutex* poGetEngineCallLock() { return &m_oEngineCallLock; }

Q_SIGNALS:
    // The status thread reported the end of a run.
    void sigHardwareReady();
    // Every status report of the status thread; the two arrays point into
    // its record and are valid only while the receivers run.
    void sigStatusChanged(int lStatus, qint64 llTransfBytes, uint32_t dwHWFillSize,
                          uint32_t dwSWFillSize, const uint32_t* adwHWFillSizes,
                          const uint32_t* adwSWFillSizes);
    void sigUpdateGuiElements(bool bUpdate);
    void sigErrorOccurred(uint32_t dwError, uint32_t dwModule);
    // The direct driver access list read a register value back.
    void sigAdvQVXControlSettingsChanged();
    void sigSetHardwareBusy(bool bBusy);
    void sigUpdateGuiState();
    void sigLoopNextCycle();
    // A loop's next run was started (its start command went to the cards).
    void sigNextRunStarted();
    void sigAddChToDisplays(QVector<QVX_Channel*>* pvoChannels);
    void sigUpdateFileToolBar();
    // Relayed from the status thread: start the channel input preview.
    void sigStartBarChartMode();
    // The output setup changed the use of a card's multi-purpose lines.
    void sigMultiPurposeChanged(uint32_t dwDevice, QVX_SettingObject* poSetting);

protected:
    // Delivers the status thread's blocking emissions between the thread's
    // vDeliverBegin and vDeliverEnd (see QVX_StatusThread).
    bool event(QEvent* poEvent) override;

private:
    uint32_t startEngine();
    uint32_t checkVersion();
    // Stops the engine and clears every copy of the handle.
    void vStopEngine();
    void vHandOutEngine(QVXE_HANDLE poHandle);
    // Stops the status polling, clears the thread's engine handle and
    // waits for a pass in progress to end.
    void vDetachStatusThread();
    // Reads the information of one card's channels (inputs only when
    // bInputsOnly).
    uint32_t dwReadChannelInfos(uint32_t dwDevice, bool bInputsOnly);
    // Channel masks, limits and channel information of one card (setupMode
    // and setupChannelMasks).
    uint32_t dwSetupCardMasks(uint32_t dwDevice, bool bAllChannels, QVX_SettingMem* poLimits);
    uint32_t dwSetupHardware(bool bInput);
    // Takes the settings' mode object and writes it to the cards.
    uint32_t dwWriteModeSetting();
    // Whether card n's timestamps are read or written: it has them and
    // either one card is in use or its bit is in word 0 of the trigger
    // master mask.
    bool bTimestampsInUse(const QVX_Device& oDevice) const;
    uint32_t dwSendCommand(uint32_t dwDevice, uint32_t dwCommand);
    // Writes every card's pulse generator enable mask (its settings' mask to
    // start, none to stop) and the command that takes it over.
    uint32_t dwWritePulseGenMasks(bool bStart);
    // Runs one hardware call (engine, reader or writer) under the
    // engine-call lock and returns its result.
    template <class Call>
    auto oLocked(Call&& fnCall)
    {
        std::lock_guard<std::mutex> oLock(m_oEngineCallLock);
        return fnCall();
    }
    // Reads one setting or channel back from its card: its limits
    // (fnInfo), then, when that succeeded, its values (fnSet), each call
    // under the engine-call lock; kErrNoSetting when poTarget is null.
    template <class Target, class Info, class Set>
    uint32_t dwReadBack(Target* poTarget, Info fnInfo, Set fnSet)
    {
        if (!poTarget)
            return kErrNoSetting;
        const uint32_t dwResult = oLocked([&]() { return fnInfo(*poTarget); });
        return dwResult != 0 ? dwResult : oLocked([&]() { return fnSet(*poTarget); });
    }
    // Walks the dwCount channels of one kind of a card: fnChannel(j) gives
    // channel j (nullptr when the card lists fewer: kErrNoChannel), fnCall(j,
    // channel) reads or writes it. The first failure ends the walk and is
    // returned; 0 when every call succeeded.
    template <class Get, class Call>
    static uint32_t dwEachChannel(uint32_t dwCount, Get fnChannel, Call fnCall)
    {
        for (uint32_t j = 0; j < dwCount; ++j)
        {
            auto* poChannel = fnChannel(j);
            if (!poChannel)
                return kErrNoChannel;
            const uint32_t dwResult = fnCall(j, *poChannel);
            if (dwResult != 0)
                return dwResult;
        }
        return 0;
    }

    QVXE_HANDLE poEngine = nullptr;
    bool bAutoTrigger = false;
    bool bAutoTrigTimerStarted = false;
    bool bSetupChanged = false;
    bool bLocked = false;
    bool bTrigSourceSelected = false;
    bool bMeasureTimes = false;
    uint32_t dwDeviceCount = 0;
    int32_t lHwStatus = 0;
    int32_t dwAutoTrigTimeoutMs = 0;
    uint32_t adwLockMask[QVXE_DEVICE_MASK_WORDS] = {};
    int64_t llRunCounter = 0;
    QTimer* poAutoTrigTimer = nullptr;
    QDateTime oStartTime;
    QDateTime oReadyTime;
    QDateTime oNextCycleTime;
    QVX_Settings* poSettings;
    QVX_JobHost* poJobControl;
    QVX_InterfaceRead* poReader;
    QVX_InterfaceWrite* poWriter;
    QVX_StatusThread* poStatusThread = nullptr;
    // Working setting objects of the card last handled (not owned).
    QVX_SettingMode* poModeSetting = nullptr;
    QVX_SettingChMask* poChMaskSetting = nullptr;
    QVX_SettingClk* poClkSetting = nullptr;
    QVX_SettingTrigger* poTrigSetting = nullptr;
    QVX_SettingTimestamp* poTimestampSetting = nullptr;
    QVX_SettingPulseGenerator* poPulseGenSetting = nullptr;
    QVX_SettingMem* poMemSetting = nullptr;
    QVX_SettingMem* poMemLimits = nullptr;
    ST_QVXE_CMDSET stCmd{};
    std::mutex m_oEngineCallLock;

    // ===== Runs and run status =========================================
    // Operations, slots and their helpers of the run side (start, stop,
    // status, next run of a loop, auto trigger, data files) are declared
    // below this line and defined in qvx_interfacecontrol_runs.cpp.
    // The constructor creates poAutoTrigTimer (single shot, stopped); the
    // connections of its timeout() and of the status thread's run signals
    // to the run slots belong in the constructor with those slots.
public:
    // Engine commands to the cards (ST_QVXE_CMDSET to device 0, which the
    // engine passes to every locked card): the engine's answer.
    uint32_t resetHardware();
    uint32_t resetTimestamps();
    uint32_t writeSetup();
    uint32_t forceTrigger();
    uint32_t enableTrigger(bool bEnable);
    // Starts an acquisition into poStorage (not owned): the enabled card
    // channels become its source channels, it is created or overwritten,
    // becomes the input file of the cards and the start command follows.
    // When the run does not fit the engine cache (0x30009) the settings
    // switch to the temporary file storage, which is tried once instead.
    // With bStartPolling the status thread follows the run.
    uint32_t startInput(QVX_File* poStorage, bool bStartPolling);
    // Starts a replay of the files assigned to the enabled outputs. The
    // status thread starts polling (when asked) even when the start
    // command fails; that failure is returned.
    uint32_t startOutput(bool bStartPolling);
    // Maps every enabled output to its assigned file channel and makes the
    // last source file the output file: 0x11000012 for an output without
    // an assigned file channel, 0x11000009 without any enabled output.
    uint32_t prepareOutputMapping();
    // Stop (bStop) or abort command; with bWait the 250 ms wait for the end
    // of the transfers is repeated while the engine answers 0x1000F, and
    // pending GUI events run between the waits (other slots may run then).
    uint32_t stopHardware(bool bStop, bool bWait, bool bEndPolling, bool bAbortJobWait);
    // Ends polling, stops the auto trigger and sends the stop command.
    uint32_t haltHardware();
    // The next run of a loop writes the setup again.
    void markSetupChanged();
    // Time from the last start to the last hardware ready: "1 h : 2 m : 5 s",
    // or below a second "0 h : 0 m : 0 s : 250 ms"; 0 for an unset time.
    QString runTimeText() const;
    static QString sRunTimeText(const QDateTime& oStart, const QDateTime& oReady);

    // Run values read by the acquisition control.
    int64_t llGetRunCounter() const { return llRunCounter; }
    const QDateTime& oGetStartTime() const { return oStartTime; }
    const QDateTime& oGetReadyTime() const { return oReadyTime; }
    const QDateTime& oGetNextCycleTime() const { return oNextCycleTime; }
    bool bGetMeasureTimes() const { return bMeasureTimes; }
    void vSetMeasureTimes(bool bOn) { bMeasureTimes = bOn; }
    // Auto trigger of the coming run: on/off and the interval in ms.
    void vSetAutoTrigger(bool bOn, int32_t lTimeoutMs)
    {
        bAutoTrigger = bOn;
        dwAutoTrigTimeoutMs = lTimeoutMs;
    }
    // Cleared by the acquisition control before every single run.
    void vSetAutoTrigTimerStarted(bool bStarted) { bAutoTrigTimerStarted = bStarted; }

    // --- Data files (defined in qvx_interfacecontrol_files.cpp) ---------
    // dwMode 1 read, 2 create, 6 create or overwrite; an open storage is
    // closed first (a failing close is returned, no open is tried). The
    // engine's answer; on success the storage holds the handle and is open.
    uint32_t openFile(QVX_File* poStorage, uint32_t dwMode);
    // Nothing (0) when the storage is not open; a failing close leaves it
    // open.
    uint32_t closeFile(QVX_File* poStorage);
    // Checks the storage of the coming acquisition and may replace it (the
    // temporary file when a FIFO run cannot stay in memory) or rename it
    // after the overwrite question: 0, or 0x1100000E when the user cancels
    // or the open project protects its data file. Shows dialogs.
    uint32_t prepareTargetFile(QVX_File*& rpoStorage);
    // Reads the file's channels into file channels (see
    // QVX_InterfaceRead::readFileChannels); with bImport the new channels
    // are offered to the displays when "AddImportedChToDisp" is on.
    uint32_t importFile(QVX_File* poStorage, bool bReplace, bool bAddNew, bool bImport,
                        std::vector<QVX_Channel*>* pvoReplaced, const QMap<QString, int32_t>* poNumberMap);
    // Writes names, descriptions and custom units of the storage's channels
    // into the file's channel records.
    uint32_t updateChannelInfos(QVX_File* poStorage);
    // Card calibration (by the card's device index): start and abort give
    // 0 or 0x22000006; the status gives running (state 2), the progress in
    // percent and the card's text, or 0x22000006 (outputs unchanged) for a
    // failed read or a failed calibration (state 4).
    uint32_t startCalibration(QVX_Device* poDevice);
    uint32_t abortCalibration(QVX_Device* poDevice);
    uint32_t readCalibrationStatus(QVX_Device* poDevice, bool& rbRunning, uint32_t& rdwProgress, QString& rsText);

public Q_SLOTS:
    // The status thread's reports, entered while it waits in a blocking
    // emission: they must not wait for the status thread.
    void slStartNextRun();
    // The status thread's offer of a loop's next run: started only when
    // the thread lets it go (QVX_StatusThread::bTakeNextRun), so that no
    // pass or job still reading the finished cycle's storage has it freed.
    void slNextRunOffered();
    void slHwStatusChanged(int lStatus, qint64 llTransfBytes, uint32_t dwHWFillSize, uint32_t dwSWFillSize,
                           const uint32_t* adwHWFillSizes, const uint32_t* adwSWFillSizes);
    void slAutoTrigTimeout();
    void slHardwareReady();
    // The setup changed: the status thread's loop counter starts again.
    void slHwSettingsChanged();

private:
    // Connects the auto-trigger timer and the status thread's run signals
    // to the run slots (unique connections: harmless when called again or
    // after the constructor made them). Called at every polling start and
    // before the auto-trigger timer is first armed.
    void vConnectRunSignals();
    void vStartRunPolling();
    uint32_t dwRunCommand(uint32_t dwCmd);
    // The start command; bNewRun for a start of its own (not a loop's next
    // cycle): the status thread then counts a new run (see slRunReady).
    uint32_t dwStartCommand(bool bNewRun);
    // The status thread's reports as connected: those of the run begun
    // last go on to slHwStatusChanged and slHardwareReady, those of an
    // earlier run are dropped.
    void slRunStatusChanged(int lStatus, qint64 llTransfBytes, uint32_t dwHWFillSize, uint32_t dwSWFillSize,
                            const uint32_t* adwHWFillSizes, const uint32_t* adwSWFillSizes);
    void slRunReady(quint64 qwRun);
    // Write-setup and the direct driver access list at a start, when the
    // debug flag is on and the list asks for it.
    uint32_t dwDirectAccessAtStart();
    void vCollectRunChannels(QVX_File* poStorage, bool bInvalidateData);
    // Opens the run storage (up to two attempts, see startInput); the
    // storage may be replaced by the temporary file storage.
    uint32_t dwOpenRunStorage(QVX_File*& rpoStorage, bool bInvalidateData);
    uint32_t dwPrepareNextInputRun();
    uint32_t dwPrepareNextOutputRun();
    void vFailNextRun(uint32_t dwCode);
    uint32_t dwCalibrationCommand(QVX_Device* poDevice, uint32_t dwCommand);
    bool bMultiTriggerMode() const;
    // ===== end of runs and run status ==================================
};
