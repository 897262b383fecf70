// SPDX-License-Identifier: GPL-3.0-or-later
// CHWBase: the abstract base of every card object of the engine. The engine
// keeps one object per detected card and talks to it only through this
// class: information structures out, setup structures in (checked and
// stored, written to the card only by QVXE_CMD_SETUP or a start), command
// words, status. Everything that touches a driver is virtual; the base
// bodies are harmless defaults, so a card class overrides what it has.
//
// Threads: every operation runs on the engine's calling thread, which
// serialises calls (the object holds no lock of its own). The card's
// transfer thread (QVXEHwThreadBase) reads the setup and group fields while
// it runs; the engine does not change the setup of a running card. The
// calibration progress callback runs on the transfer thread and touches only
// the calibration information, under its own mutex.
//
// Ownership: the engine owns the card objects. A card owns its per-channel
// setup arrays, its transfer thread object and the system thread running it;
// the device table handed in by vSetDeviceTable, the settings registry and
// the data manager belong to the engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "qvxe_structs.h"

class QVXEDmaBufferOwner;
class QVXEFileVirt;
class QVXESettings;
class QVXEHwThreadBase;

// What a card needs of the data manager while it checks setups and prepares
// the hardware file. The data manager implements it; a card without a link
// (no data manager yet, tests) skips the marks and has no hardware file.
// Called on the engine's thread.
class QVXEHwDataLink {
public:
    // Mode, channel mask or memory setup changed: the hardware file must be
    // prepared again before the next run.
    virtual void vMarkSetupChanged() = 0;
    // The channel masks changed: the output setup must be handed to the
    // cards again (dwSetOutputIndex) before the next replay.
    virtual void vMarkOutputSetupPending() = 0;
    // Hands the channel records of one input card to the hardware file.
    // The records stay owned by the caller. 0x3000A when no hardware file
    // is bound, else the file's result.
    virtual uint32_t dwPrepareHwChannels(uint32_t dwMode, uint32_t dwAnalog,
                                         ST_QVXE_CHINFO* pastAnalog, uint32_t dwDigital,
                                         ST_QVXE_CHINFO* pastDigital) = 0;

protected:
    ~QVXEHwDataLink() = default;
};

// What a card's transfer path needs of the data manager during a run: the
// hardware files, the pushes and pulls of raw data, the card-done bits and
// the acquisition error. The data manager (QVXEData) implements it; the
// members keep the data manager's own names and contracts (qvxe_data.h).
// A card built without one (tests) has no hardware file.
// Threads: the transfer threads call it while the engine's thread does too;
// the implementation locks what they share.
class QVXEHwDataSink {
public:
    // The hardware files (null none), valid while the run lasts.
    virtual QVXEFileVirt* poGetInputHwFile() = 0;
    virtual QVXEFileVirt* poGetOutputHwFile() = 0;
    virtual void vSetCardDone(uint32_t dwDevice, bool bDone) = 0;
    virtual bool bAllCardsDone() = 0;
    virtual bool bBypassCache() const = 0;
    virtual void vClearAcqError() = 0;
    virtual uint32_t dwPushRawData(const void* pvData, uint32_t dwType, uint32_t dwDevice,
                                   uint64_t qwPosition, uint32_t dwBytes, uint32_t dwBytesPerSample,
                                   const void* pvSecond, uint32_t dwSecondBytes,
                                   QVXEDmaBufferOwner* poCard) = 0;
    virtual uint32_t dwPrepareDAQ(uint32_t* pdwNotifySize, uint32_t dwBytesPerLine,
                                  bool bPackedDigital, bool bConfigure) = 0;
    virtual uint32_t dwPullRawData(uint32_t dwDevice, uint32_t dwResolution, uint32_t* pdwBytes,
                                   uint64_t* pqwPosition, uint64_t* pqwSamples, void* pvDest,
                                   uint32_t dwCardFlags, uint32_t* pdwOutMode) = 0;

protected:
    ~QVXEHwDataSink() = default;
};

// The process-wide engine settings the card classes read while they run:
// 10003 "IgnoreSync", 30005 the FIFO speed test, 30006 stop at an ABA
// overrun. The engine registers them as its settings (the only writer,
// CEngine); cards only read. Any thread.
class QVXEHwFlags {
public:
    static bool bGetIgnoreSync() { return s_bIgnoreSync.load(std::memory_order_relaxed); }
    static bool bGetFIFOSpeedTest() { return s_bFIFOSpeedTest.load(std::memory_order_relaxed); }
    static bool bGetStopAtABAOverrun() { return s_bStopAtABAOverrun.load(std::memory_order_relaxed); }

private:
    friend class CEngine;
    static inline std::atomic<bool> s_bIgnoreSync{false};
    static inline std::atomic<bool> s_bFIFOSpeedTest{false};
    static inline std::atomic<bool> s_bStopAtABAOverrun{false};
};

// Card kind word: bits 16-23 the card function, bits 0-7 the generation,
// bits 8-15 flags of the card classes (0x300 legacy synchronisation, 0x400
// carries a Kel-Sync module, 0x800 joins a group without a module).
inline constexpr uint32_t QVXE_CARDFN_AI = 1;
inline constexpr uint32_t QVXE_CARDFN_AO = 2;
inline constexpr uint32_t QVXE_CARDFN_DIO = 3;
inline constexpr uint32_t QVXE_CARDFN_DO = 4;
inline constexpr uint32_t QVXE_CARDFN_DI = 5;
inline constexpr uint32_t QVXE_CARDGEN_LEGACY = 1;
inline constexpr uint32_t QVXE_CARDGEN_CURRENT = 2;
constexpr uint32_t dwCardFunction(uint32_t dwKind) { return (dwKind >> 16) & 0xFFu; }
constexpr uint32_t dwCardGeneration(uint32_t dwKind) { return dwKind & 0xFFu; }

// Indices of the information-valid flags.
enum EQVXEInfo : uint32_t {
    QVXE_INFO_MODE = 0,
    QVXE_INFO_AI,
    QVXE_INFO_AO,
    QVXE_INFO_DI,
    QVXE_INFO_DO,
    QVXE_INFO_TRIG,
    QVXE_INFO_CLK,
    QVXE_INFO_MEM,
    QVXE_INFO_TIMESTAMP,
    QVXE_INFO_PULSEGEN,
    QVXE_INFO_COUNT = 12,  // two spare
};

// Indices of the setup-changed flags, in the card's order.
enum EQVXESetupPart : uint32_t {
    QVXE_PART_MODE = 0,
    QVXE_PART_AI,
    QVXE_PART_AO,
    QVXE_PART_DI,
    QVXE_PART_DO,
    QVXE_PART_CHMASK,
    QVXE_PART_TRIG,
    QVXE_PART_CLK,
    QVXE_PART_MEM,
    QVXE_PART_TIMESTAMP,
    QVXE_PART_SPARE,
    QVXE_PART_PULSEGEN,
    QVXE_PART_PULSEGENMASK,
    QVXE_PART_COUNT,
};

// Indices of the memory-written flags (the memory values a record asked to change).
enum EQVXEMemField : uint32_t {
    QVXE_MEMW_MEM = 0,
    QVXE_MEMW_POST,
    QVXE_MEMW_SEGMENT,
    QVXE_MEMW_LOOPS,
    QVXE_MEMW_PRETRIGGER,
    QVXE_MEMW_AVERAGE,
    QVXE_MEMW_COUNT,
};

// Cards a Kel-Sync module can connect (size of dwGetSyncCards' out array).
inline constexpr uint32_t QVXE_SYNC_MAX_CARDS = 16;
// Size of a card's driver error text buffer, NUL included.
inline constexpr uint32_t QVXE_CARD_ERRORTEXT_LEN = 200;

class CHWBase {
public:
    // Stores the three, sets the card-open flag and all thirteen changed
    // flags, clears every structure, array and group field, and a transfer
    // factor of 1.0. The card class then fills the information, creates the
    // per-channel arrays, calls vSetDefaultSetup and starts its thread.
    CHWBase(int32_t lDeviceIndex, QVXESettings* poSettings, QVXEHwDataSink* poData);
    // Asks an existing transfer thread to exit, joins it and destroys it;
    // frees the per-channel arrays.
    virtual ~CHWBase();
    CHWBase(const CHWBase&) = delete;
    CHWBase& operator=(const CHWBase&) = delete;

    // ---- structures and commands (called by the engine) ----

    // Copies the information structure of dwStructId into pvOut (which the
    // engine sized for the id). Information is read from the card lazily,
    // once, until a setup change makes it stale. 0x10006 unknown id,
    // 0x10007 a channel kind the card lacks, else the update's result.
    virtual uint32_t dwGetInfo(uint32_t dwStructId, uint32_t dwIndex, void* pvOut);
    // Checks and stores one setup structure (command records run at once).
    // The channel-mask record is written back with the channels really
    // enabled. 0x10006, 0x10008 (index), or a 0x2xxxx setup code.
    virtual uint32_t dwSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvRecord);
    // Copies a stored setup structure. 0x10006, 0x10008.
    virtual uint32_t dwGetCurrentSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvOut);
    // Checks the command word against the mode information's
    // dwAvailCommands (0x20001 for any bit outside it or for word 0, and
    // nothing runs), then vRunCommand.
    virtual uint32_t dwCommand(ST_QVXE_CMDSET* pstCmd);
    // Runs and aborts a calibration: flag QVXE_CALCMD_RUN dwCalibrate,
    // QVXE_CALCMD_ABORT the process-wide abort request; 0x20001 for other flags.
    virtual uint32_t dwCalibrationCommand(ST_QVXE_CALIBRATIONCMDSET* pstCmd);
    // Reads one information structure from the card again: ids HWINFO,
    // MODEINFO, AIINFO, AOINFO, DIINFO, DOINFO, TRIGINFO, CLKINFO, MEMINFO;
    // 0x10006 for any other id.
    virtual uint32_t dwUpdateInfo(uint32_t dwStructId);
    virtual void vUpdateLinkarInfo();
    virtual void vUpdateStatus();
    virtual void vUpdateCalibrationInfo();

    // ---- locking and synchronisation (base: 6, false, 0) ----

    // Takes the card for this engine (dwLockedTogether: devices locked in
    // one mask); a card class sets the locked-here flag.
    virtual uint32_t dwLockCard(uint32_t dwLockedTogether);
    virtual uint32_t dwUnlockCard();
    // Opens Kel-Sync module dwModule on the carrier card.
    virtual bool bInitSync(uint32_t dwModule);
    virtual bool bReinitSync();
    virtual bool bReleaseSync();
    // Numbers of the cards connected to the carrier's module in connector
    // order (padwCards holds QVXE_SYNC_MAX_CARDS entries); returns the count.
    virtual uint32_t dwReadSyncOrder(uint32_t* padwCards);

    // Counts the enabled channels of the stored channel mask (every out may
    // be null). Clock master: this card's group bit in the mode setup's
    // dwClkMaster; trigger master: word 0 of its trigger master mask. False
    // when the card is not open, else whether any channel is enabled.
    virtual bool bGetChannelSummary(bool* pbClkMaster, bool* pbTrigMaster, bool* pbHasAI,
                                    bool* pbHasDI, bool* pbHasAO, bool* pbHasDO, uint32_t* pdwAI,
                                    uint32_t* pdwDI, uint32_t* pdwAO, uint32_t* pdwDO);
    // Builds the channel records of the enabled inputs and hands them to
    // the hardware file (through the data link).
    virtual uint32_t dwPrepareInputChannels(uint32_t dwMode);
    // Counts the enabled outputs; hands nothing to the hardware file. 0.
    virtual uint32_t dwPrepareOutputChannels(uint32_t dwMode);
    virtual void vSetupTransferSizes();

    // ---- command steps (base: 0x10009 unless noted) ----
    virtual uint32_t dwCmdReset(ST_QVXE_CMDSET* pstCmd);
    // Writes every changed part (dwWrite..., results ignored), clears all
    // changed flags, returns 0.
    virtual uint32_t dwCmdSetup(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdStart(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdStop(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdAbort(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdForceTrigger(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdEnableTrigger(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdDisableTrigger(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdResetTimestamp(ST_QVXE_CMDSET* pstCmd);
    virtual uint32_t dwCmdWriteSetup(ST_QVXE_CMDSET* pstCmd);
    // Writes the setup of the group's cards before a run (the engine passes 0).
    virtual uint32_t dwCmdWriteSetupSync(uint32_t dwFlags);
    virtual uint32_t dwCmdCardReset();
    virtual uint32_t dwCmdForcePulseGen();
    // Reads and so clears the driver's error state of the card (base: nothing).
    virtual void vClearDriverError();

    // Calibration start (base: clears the calibration information and the
    // abort request, makes this card the calibration card, marks all
    // changed; 0). The two arguments go to the driver unchanged.
    virtual uint32_t dwCalibrate(uint32_t dwMode, uint64_t qwFirst, uint64_t qwSecond);

    // ---- driver access (no base body) ----
    virtual uint32_t dwDefTransfer(uint32_t dwBufType, uint32_t dwDirection,
                                   uint32_t dwNotifySize, void* pvBuffer,
                                   uint64_t qwBoardOffset, uint64_t qwLength) = 0;
    virtual uint32_t dwReadConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                                  uint32_t dwFlags) = 0;
    virtual uint32_t dwWriteConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                                   uint32_t dwFlags) = 0;
    // Bytes per second of the current setup.
    virtual uint64_t qwGetDataRate() = 0;
    // Sample rate written into the channel records (Hz).
    virtual uint64_t qwGetEffectiveSampleRate() = 0;
    virtual uint32_t dwOpenCard(bool bOpen);

    // ---- information updates (base: 0) ----
    // Base: copies the group id, its companion word and the group bit into
    // the hardware information.
    virtual uint32_t dwUpdateHwInfo();
    virtual uint32_t dwUpdateModeInfo();
    virtual uint32_t dwUpdateAIInfo();
    virtual uint32_t dwUpdateAOInfo();
    virtual uint32_t dwUpdateDIInfo();
    virtual uint32_t dwUpdateDOInfo();
    virtual uint32_t dwUpdateTrigInfo();
    virtual uint32_t dwUpdateClkInfo();
    virtual uint32_t dwUpdateMemInfo();
    virtual uint32_t dwUpdateTimestampInfo();
    virtual uint32_t dwUpdatePulseGenInfo();

    // ---- default setup and check-and-store (qvxe_hw_setupcheck.cpp) ----
    // Each check returns 0 or the 0x2xxxx code of its first failing value;
    // a failure stores and marks nothing. On success the part is marked
    // changed when the record differs from the stored one, and the record
    // is stored when bStore is set. Element indices are in bounds (dwSetup
    // checks them).
    virtual void vSetDefaultSetup();
    virtual uint32_t dwModeSetup(const ST_QVXE_MODESET* pstSet, bool bStore);
    // Fills the record's enabled masks (base: as requested) before storing.
    virtual uint32_t dwChMask(ST_QVXE_CHMASKSET* pstSet, bool bStore);
    virtual uint32_t dwClkSetup(const ST_QVXE_CLKSET* pstSet, bool bStore);
    virtual uint32_t dwMemSetup(const ST_QVXE_MEMSET* pstSet, bool bStore);
    virtual uint32_t dwTrigSetup(const ST_QVXE_TRIGSET* pstSet, bool bStore);
    virtual uint32_t dwTimestampSetup(const ST_QVXE_TIMESTAMPSET* pstSet, bool bStore);
    virtual uint32_t dwPulseGenSetup(uint32_t dwIndex, const ST_QVXE_PULSEGENSET* pstSet,
                                     bool bStore);
    virtual uint32_t dwPulseGenMask(const ST_QVXE_PULSEGENMASK* pstSet, bool bStore);
    virtual uint32_t dwAISetup(uint32_t dwIndex, const ST_QVXE_AISET* pstSet, bool bStore);
    virtual uint32_t dwAOSetup(uint32_t dwIndex, const ST_QVXE_AOSET* pstSet, bool bStore);
    virtual uint32_t dwDISetup(uint32_t dwIndex, const ST_QVXE_DISET* pstSet, bool bStore);
    virtual uint32_t dwDOSetup(uint32_t dwIndex, const ST_QVXE_DOSET* pstSet, bool bStore);

    // ---- writing setup parts to the card (base: nothing, 0) ----
    virtual uint32_t dwWriteChMask();
    virtual uint32_t dwWriteMode();
    virtual uint32_t dwWriteClk();
    virtual uint32_t dwWriteMem();
    virtual uint32_t dwWriteTrig();
    virtual uint32_t dwWriteTimestamp();
    virtual uint32_t dwWriteAI();
    virtual uint32_t dwWriteAO();
    virtual uint32_t dwWriteDI();
    virtual uint32_t dwWriteDO();
    virtual uint32_t dwWritePulseGen();
    virtual uint32_t dwWritePulseGenMask();

    // ---- direct driver register access ----
    // A driver failure stores the driver's text in the card and returns
    // 0x1000A; pdwRawResult (may be null) receives the driver's own code.
    virtual uint32_t dwSetParam_i32(uint32_t dwRegister, int32_t lValue,
                                    uint32_t* pdwRawResult) = 0;
    virtual uint32_t dwSetParam_i64(uint32_t dwRegister, int64_t llValue,
                                    uint32_t* pdwRawResult) = 0;
    virtual uint32_t dwSetParam_d64(uint32_t dwRegister, double dValue,
                                    uint32_t* pdwRawResult) = 0;
    virtual uint32_t dwGetParam_i32(uint32_t dwRegister, int32_t* plValue,
                                    uint32_t* pdwRawResult) = 0;
    virtual uint32_t dwGetParam_i64(uint32_t dwRegister, int64_t* pllValue,
                                    uint32_t* pdwRawResult) = 0;
    virtual uint32_t dwGetParam_d64(uint32_t dwRegister, double* pdValue,
                                    uint32_t* pdwRawResult) = 0;
    virtual uint32_t dwGetParam_ptr(uint32_t dwRegister, void* pvBuffer, uint64_t qwLength,
                                    uint32_t* pdwRawResult) = 0;
    // Digital input index as the card numbers it (base: unchanged).
    virtual uint32_t dwMapDIIndex(uint32_t dwIndex);
    virtual uint32_t dwSyncTimestampStart() = 0;

    // ---- further engine services (base defaults) ----

    // True when the card has no sync group, else whether this card is the
    // member of its group that reads the shared LAN instrument information
    // (base: the group leader).
    virtual bool bReadsGroupInfo();
    // Switches the carrier's synchronisation off (base: nothing).
    virtual void vDisableSync();
    // Run on the carrier of a locked group once its synchronisation is
    // ready: gives the group's members a common mode (vSetGroupDefaultMode).
    virtual void vSetupSyncGroup();
    // The card's place among the cards feeding the hardware file (input) or
    // fed from it (output). Base: stored, 0.
    virtual uint32_t dwSetFileIndex(uint32_t dwOrdinal);
    virtual uint32_t dwSetOutputIndex(uint32_t dwOrdinal);
    // Hands the program title to the driver (base: 0).
    virtual uint32_t dwSetDriverText(const char* pszText);

    // ---- non-virtual operations ----

    // The dispatcher: carries out the command bits in the fixed order
    // reset, close, open, sync release, sync init, start, stop/abort, force
    // trigger, enable trigger, disable trigger, setup, reset timestamps,
    // wait for transfers, card reset, force pulse generators. Each bit is
    // cleared in *pstCmd once its step ran; the first failing step ends the
    // run with its result (the record then shows what was not done). Bits
    // outside the table are ignored. 0 when every set bit ran.
    uint32_t vRunCommand(ST_QVXE_CMDSET* pstCmd);
    // Asks the transfer thread of every active card of the device table to
    // stop and waits for each with the record's time-out (null record: no
    // limit). 0x1000F while one is still busy after a given time-out,
    // 0x1000A when a thread ended with a driver-range error (1-0xFFFF).
    uint32_t dwWaitForTransfers(const ST_QVXE_CMDSET* pstCmd);
    // Stores one common mode (1, else 0x100, else 0) in every open member
    // of the group; digital I/O members also get a channel mask.
    void vSetGroupDefaultMode();
    // Bytes of one sample frame over the enabled channels. Sets
    // *pbDigitalAsChannels (may be null) when digital channels travel as
    // whole 1/2/4/8-bit channels.
    uint32_t dwBytesPerSampleFrame(bool* pbDigitalAsChannels);
    bool bIsGroupLeader();
    // The stored card mode is a streaming recording or replay mode.
    bool bIsFIFOMode();
    // Driver progress callback of a calibration (runs on the transfer
    // thread): stores the progress (percent) and a copy of the message into
    // the calibration card; returns true to ask the driver to stop.
    static bool bCalibrationProgress(const char* pszMessage, double dProgress);

    // Names of the engine's side for the same operations.
    // LAN instrument: stores the address (e.g. "TCPIP[]::192.168.1.10::inst0"),
    // sets QVXE_HWFLAG_REMOTE and the IPv4 word. An empty name does nothing.
    void vSetDeviceName(const char* pszName);
    void vSetRemoteAddress(const char* pszAddress) { vSetDeviceName(pszAddress); }
    bool bReInitSync() { return bReinitSync(); }
    uint32_t dwGetSyncCards(uint32_t* padwCards) { return dwReadSyncOrder(padwCards); }
    // Reads the LAN instrument information into the stored ST_QVXE_LINKARINFO. 0.
    uint32_t dwUpdateInstrumentInfo();
    // bGetChannelSummary for a card locked by an engine: false when the card
    // is not locked here.
    bool bGetChannelUse(bool* pbClkMaster, bool* pbTrigMaster, bool* pbHasAI, bool* pbHasDI,
                        bool* pbHasAO, bool* pbHasDO, uint32_t* pdwAI, uint32_t* pdwDI,
                        uint32_t* pdwAO, uint32_t* pdwDO);
    int64_t llGetDataRate() { return static_cast<int64_t>(qwGetDataRate()); }

    // ---- attributes the engine reads and sets ----
    int32_t lGetDeviceIndex() const { return m_lDeviceIndex; }
    uint32_t dwGetKind() const { return m_dwKind; }
    // Series of the card type word (bits 16-23 of the hardware info's dwType).
    uint32_t dwGetSeries() const { return (m_stHwInfo.dwType >> 16) & 0xFFu; }
    const ST_QVXE_HWINFO& stGetHwInfo() const { return m_stHwInfo; }
    const ST_QVXE_MODESET& stGetModeSet() const { return m_stModeSet; }
    // The driver's last error text; empty when none.
    const char* pszGetDriverErrorText() const { return m_szErrorText; }
    bool bIsCardOpen() const { return m_bCardOpen; }
    bool bIsLockedHere() const { return m_bLockedHere; }
    // The channel-mask setup enabled at least one channel.
    bool bChannelsEnabled() const { return m_bChannelsEnabled; }
    const char* pszGetDeviceName() const { return m_szDeviceName; }

    // Group data, set by the engine after construction. Group 0 = none;
    // the position is the card's bit within the group (module connector).
    uint32_t dwGetSyncGroup() const { return m_dwGroupId; }
    uint32_t dwGetSyncSystem() const { return m_dwGroupCompanion; }
    uint32_t dwGetSyncPosition() const { return m_dwGroupBit; }
    bool bIsCarrier() const { return m_bGroupMaster; }
    void vSetSyncGroup(uint32_t dwGroup) { m_dwGroupId = dwGroup; }
    void vSetSyncSystem(uint32_t dwCompanion) { m_dwGroupCompanion = dwCompanion; }
    void vSetSyncPosition(uint32_t dwPosition) { m_dwGroupBit = dwPosition; }
    void vSetCarrier(bool bCarrier) { m_bGroupMaster = bCarrier; }
    // Every card object of the engine (entries may be null); the table
    // stays owned by the engine and must outlive the card's use of it.
    void vSetDeviceTable(uint32_t dwCount, CHWBase* const* ppoDevices);

    // Block-length factor the engine's input preparation gives the master card.
    double dGetTransferFactor() const { return m_dTransferFactor; }
    void vSetTransferFactor(double dFactor) { m_dTransferFactor = dFactor; }

    // Marks and channel records go through this link; null: none.
    void vSetDataLink(QVXEHwDataLink* poLink) { m_poDataLink = poLink; }
    QVXEHwDataSink* poGetData() const { return m_poData; }
    QVXESettings* poGetSettings() const { return m_poSettings; }

    // The transfer thread object, null when the card has none.
    QVXEHwThreadBase* poGetThread() const { return m_poThread.get(); }
    uint16_t wGetBytesPerTimestamp() const { return m_wBytesPerTimestamp; }

protected:
    // Parts of the card type word of the hardware information: bits 16-23
    // the series, bits 8-15 the family, bits 0-15 the model number.
    uint32_t dwSeries() const { return (m_stHwInfo.dwType >> 16) & 0xFFu; }
    uint32_t dwFamily() const { return (m_stHwInfo.dwType >> 8) & 0xFFu; }
    uint32_t dwModel() const { return m_stHwInfo.dwType & 0xFFFFu; }

    // Takes ownership of poThread and starts the system thread running its
    // body with this card. False (thread object dropped) when the system
    // thread cannot be created.
    bool bStartThread(QVXEHwThreadBase* poThread);
    // Creates the four per-channel setup arrays, zeroed.
    void vCreateChannelArrays(uint32_t dwAI, uint32_t dwAO, uint32_t dwDI, uint32_t dwDO);
    // Stores a driver error text (cut to the buffer) and returns 0x1000A.
    uint32_t dwSetDriverError(const char* pszText);
    // The output levels (mV) and level step of digital outputs of both
    // generations: fixed 3.3 V outputs, or the adjustable ones of family
    // 0x72. The flags and stop levels stay as they are.
    static void vSetFixedDOLevels(ST_QVXE_DOINFO& st);
    static void vSetAdjustableDOLevels(ST_QVXE_DOINFO& st);
    // Status reset: the status cleared, its first word 1.
    void vResetStatus();
    void vSetAllChanged();
    bool bAnyChannelEnabled() const;
    // Writes a log line while "Debuglevel" is 3 or lower (bVerbose: below 2).
    static void vLog(bool bVerbose, const char* pszFormat, ...)
        __attribute__((format(printf, 2, 3)));

    // Iterates the device table (null entries skipped).
    uint32_t dwGetDeviceCount() const { return m_dwDeviceCount; }
    CHWBase* poGetDevice(uint32_t dwIndex) const;
    // This card's group bit is set in the stored clock master mask.
    bool bIsClockMaster() const;

    // Marks through the data link (nothing without one).
    void vMarkDataSetupChanged();
    void vMarkOutputSetupPending();

    // ---- fields, in the card's order ----
    uint32_t m_dwKind = 0;
    ST_QVXE_HWINFO m_stHwInfo{};
    ST_QVXE_MODEINFO m_stModeInfo{};
    ST_QVXE_AIINFO m_stAIInfo{};
    ST_QVXE_AOINFO m_stAOInfo{};
    ST_QVXE_DIINFO m_stDIInfo{};
    ST_QVXE_DOINFO m_stDOInfo{};
    ST_QVXE_TRIGINFO m_stTrigInfo{};
    ST_QVXE_CLKINFO m_stClkInfo{};
    ST_QVXE_MEMINFO m_stMemInfo{};
    ST_QVXE_TIMESTAMPINFO m_stTimestampInfo{};
    ST_QVXE_STATUS m_stStatus{};
    ST_QVXE_CALIBRATIONINFO m_stCalInfo{};
    ST_QVXE_LINKARINFO m_stLinkarInfo{};
    ST_QVXE_PULSEGENINFO m_stPulseGenInfo{};

    int32_t m_lDeviceIndex = 0;
    bool m_bCardOpen = true;
    char m_szDeviceName[256] = {};

    ST_QVXE_MODESET m_stModeSet{};
    ST_QVXE_CHMASKSET m_stChMaskSet{};
    ST_QVXE_CLKSET m_stClkSet{};
    ST_QVXE_MEMSET m_stMemSet{};
    ST_QVXE_TRIGSET m_stTrigSet{};
    ST_QVXE_TIMESTAMPSET m_stTimestampSet{};
    ST_QVXE_PULSEGENSET m_astPulseGenSet[QVXE_PULSEGENS]{};
    ST_QVXE_PULSEGENMASK m_stPulseGenMask{};

    std::unique_ptr<ST_QVXE_AISET[]> m_pastAISet;
    std::unique_ptr<ST_QVXE_AOSET[]> m_pastAOSet;
    std::unique_ptr<ST_QVXE_DISET[]> m_pastDISet;
    std::unique_ptr<ST_QVXE_DOSET[]> m_pastDOSet;
    uint32_t m_dwAISetCount = 0;
    uint32_t m_dwAOSetCount = 0;
    uint32_t m_dwDISetCount = 0;
    uint32_t m_dwDOSetCount = 0;

    bool m_abInfoValid[QVXE_INFO_COUNT] = {};
    bool m_abSetupChanged[QVXE_PART_COUNT] = {};
    bool m_abMemWritten[QVXE_MEMW_COUNT] = {};

    double m_dTransferFactor = 1.0;
    uint32_t m_dwAnalogResolution = 0;    // bits; 0 means 16
    // Read by the card class from the card when it is built.
    uint32_t m_dwFeatures = 0;            // KRV_PCIFEATURES
    uint32_t m_dwBitsPerSample = 0;       // KRV_ZELMAINST_BITSPERSAMPLE
    uint32_t m_dwBytesPerSample = 0;      // KRV_ZELMAINST_BYTESPERSAMPLE
    uint16_t m_wBytesPerTimestamp = 8;    // 8 or 16
    char m_szErrorText[QVXE_CARD_ERRORTEXT_LEN] = {};
    bool m_bDigitalInAddition = false;    // digital channels travel beside analog samples

    bool m_bLockedHere = false;           // set and cleared by the card class's lock
    bool m_bChannelsEnabled = false;
    uint32_t m_dwFileIndex = 0;
    uint32_t m_dwOutputIndex = 0;

    // Enabled-channel summary of the stored channel mask, kept by the card
    // class: the enabled channels of each module (bit i = the module's
    // channel i), their sum and the larger module's count.
    uint64_t m_aqwModuleMask[2] = {};
    uint32_t m_dwTotalCh = 0;
    uint32_t m_dwMaxModuleCh = 0;

    // What the card's transfer thread hands to the data manager, set by the
    // card class's vSetupTransferSizes before a run and read by the thread
    // while it runs: the raw block type words of the sample and timestamp
    // blocks, whether timestamps travel, and the bytes of their buffer.
    uint32_t m_dwDataBlockType = 0;
    uint32_t m_dwTSBlockType = 0;
    bool m_bTSTransfer = false;
    uint64_t m_qwTSBufLen = 0x100000;

    QVXESettings* m_poSettings = nullptr;  // not owned
    QVXEHwDataSink* m_poData = nullptr;    // the data manager; not owned
    QVXEHwDataLink* m_poDataLink = nullptr;  // not owned

    uint32_t m_dwGroupId = 0;
    uint32_t m_dwGroupCompanion = 0;
    uint32_t m_dwGroupBit = 0;
    bool m_bGroupMaster = false;

private:
    // Step 1 of the dispatcher: reset this card (and, on a group master, the
    // active members with the whole record first).
    uint32_t dwRunReset(ST_QVXE_CMDSET* pstCmd, const ST_QVXE_CMDSET& stReceived);
    // QVXE_CMD_SETUP: this card's setup, then that of the group's other
    // cards that take part; the first failure is the result.
    uint32_t dwRunSetup(ST_QVXE_CMDSET* pstCmd);
    uint32_t dwWriteOwnSetup(ST_QVXE_CMDSET* pstCmd);
    // Frees the calibration message and forgets this card as calibration card.
    void vClearCalibration();

    uint32_t m_dwDeviceCount = 0;
    CHWBase* const* m_ppoDevices = nullptr;  // not owned

    std::unique_ptr<QVXEHwThreadBase> m_poThread;
    std::thread m_oThread;

    // Guards m_stCalInfo and its message against the driver's progress
    // callback on the transfer thread. The status read holds it while it asks
    // the thread for the work outcome (the thread's own mutex, taken after it);
    // nothing takes it while holding the thread's mutex.
    std::mutex m_oCalMutex;
    char* m_pszCalMessage = nullptr;  // owned copy, exposed through m_stCalInfo

    static std::atomic<CHWBase*> s_poCalibrationCard;
    static std::atomic<bool> s_bCalibrationAbort;
};
