// SPDX-License-Identifier: GPL-3.0-or-later
// CODLXHardware: a card of the legacy generation, reached through its
// device file (qvxe_odlx_lib.h) instead of the driver library. The
// constructor reads the card's identity and capabilities into the engine's
// information structures; setups are checked by CHWBase and turned into
// legacy register writes here; a start brings the card's whole
// synchronisation group through setup, transfer preparation, the legacy
// synchronisation commands and the start write. Its transfer thread
// (QVXEHwThreadODLX) moves the data.
//
//   qvxe_odlx_hw.cpp        construction, information updates, status
//   qvxe_odlx_hw_setup.cpp  setup checks and writes, transfer sizes
//   qvxe_odlx_hw_run.cpp    run commands and the group stop
//
// Threads: the engine's calling thread runs every operation. The transfer
// thread reads the transfer parameters (set by vSetupTransferSizes before
// it is asked to prepare), writes the run state (atomic) and calls
// dwStopGroup on overruns. The card and its thread share the device handle.
//
// Ownership: the card owns its device handle (closed by the destructor once
// the transfer thread has ended). The data port is not owned.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "qvxe_hwbase.h"

class QVXEHwThreadODLX;
class QVXEOdlxEnginePort;

// What a legacy card and its transfer thread need of the data manager and
// its hardware file. Without a port the card behaves as if no hardware file
// were bound: pushes and pulls give 0x3000A, nothing is marked.
// Called on the transfer thread (data path) and the engine's thread (start,
// status); implementations lock what they share.
class QVXEOdlxDataPort {
public:
    // One filled part of a transfer buffer: dwType the raw block type word,
    // qwPosition the running sample (or timestamp) count of that stream,
    // dwBytes its length. 0 or an engine result code.
    virtual uint32_t dwPushRawData(const void* pvData, uint32_t dwType, int32_t lDevice,
                                   uint64_t qwPosition, uint32_t dwBytes,
                                   uint32_t dwBytesPerSample) = 0;
    // The next replay data converted to the card's format: *pdwBytes wanted
    // in, still missing out; *pqwPosition and *pqwSamples advance by what was
    // delivered. 0, 0x3000C when no further block exists, or another code.
    virtual uint32_t dwPullRawData(int32_t lDevice, uint32_t dwResolution, uint32_t* pdwBytes,
                                   uint64_t* pqwPosition, uint64_t* pqwSamples, void* pvDest) = 0;
    // Sets or clears the card's done bit of the run.
    virtual void vSetCardDone(int32_t lDevice, bool bDone) = 0;
    // Prepares the hardware file for the card's acquisition (notify size in
    // bytes, may be rounded up; bytes per sample frame; digital channels as
    // whole channels; configure the caches). 0 or an engine result code.
    virtual uint32_t dwPrepareDAQ(uint32_t* pdwNotifySize, uint32_t dwBytesPerFrame,
                                  bool bDigitalAsChannels, bool bConfigure) = 0;
    // Stores the acquisition's first error in the hardware file (ignored
    // once one is stored).
    virtual void vSetHwFileError(uint32_t dwError) = 0;
    // A stopped recording: the hardware file ends where the data ends.
    virtual void vEndHwFileEarly() = 0;
    // A start failed: the file's channels take the lengths they really got.
    virtual uint32_t dwUpdateChannelLengths() = 0;
    // Start date (year << 16 | month << 8 | day) and time (hour << 16 |
    // minute << 8 | second) of the hardware file.
    virtual void vSetHwFileStartTime(uint32_t dwDate, uint32_t dwTime) = 0;
    // True when there is no hardware file, or when it is complete and
    // its worker has finished it without a failure: a recording ends as
    // finished only on this.
    virtual bool bHwFileComplete() = 0;
    // The error that made the hardware file of a recording fail behind the
    // card (its worker could not write it, or the cache had no room), once
    // the file has taken all it will take; 0 while it is still taking data,
    // after an overrun (the card's own status) and without a failure.
    virtual uint32_t dwHwFileFailure() = 0;

protected:
    ~QVXEOdlxDataPort() = default;
};

class CODLXHardware final : public CHWBase {
public:
    // Reads the card behind hDevice (owned from now on), fills the
    // information and the default setup and starts the transfer thread.
    // Register read failures are not looked at. With a data manager the
    // card's data port is the engine's (qvxe_odlx_dataport.h).
    CODLXHardware(int32_t lDeviceIndex, int hDevice, QVXESettings* poSettings, QVXEHwDataSink* poData);
    ~CODLXHardware() override;

    // The data manager side of the card (null: none). Set before a run;
    // replaces the engine's port (a test's fake data manager).
    void vSetDataPort(QVXEOdlxDataPort* poPort) { m_poDataPort = poPort; }
    QVXEOdlxDataPort* poGetDataPort() const { return m_poDataPort; }

    // Channel layout values.
    static constexpr uint32_t LAYOUT_AI = 0;
    static constexpr uint32_t LAYOUT_AO = 1;
    static constexpr uint32_t LAYOUT_DI = 2;
    static constexpr uint32_t LAYOUT_DO = 3;
    static constexpr uint32_t LAYOUT_DIO = 4;
    static constexpr uint32_t LAYOUT_NONE = 0xFFFFFFFFu;  // no channels (trigger card, unknown family)
    uint32_t dwGetChannelLayout() const { return m_dwChannelLayout; }
    // Last KRV_STATUS value read (10 running, 20 ready or stopped, 0 prepared).
    int32_t lGetRunState() const { return m_lRunState.load(std::memory_order_relaxed); }

    // ---- CHWBase ----
    uint32_t dwSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvRecord) override;
    void vUpdateStatus() override;
    void vUpdateCalibrationInfo() override;
    uint32_t dwLockCard(uint32_t dwLockedTogether) override;
    uint32_t dwUnlockCard() override;
    bool bInitSync(uint32_t dwModule) override;
    bool bReinitSync() override;
    void vSetupTransferSizes() override;

    uint32_t dwCmdReset(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdSetup(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdStart(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdStop(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdAbort(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdForceTrigger(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdEnableTrigger(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdResetTimestamp(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdWriteSetup(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdWriteSetupSync(uint32_t dwFlags) override;
    uint32_t dwCalibrate(uint32_t dwMode, uint64_t qwFirst, uint64_t qwSecond) override;

    uint32_t dwDefTransfer(uint32_t dwBufType, uint32_t dwDirection, uint32_t dwNotifySize,
                           void* pvBuffer, uint64_t qwBoardOffset, uint64_t qwLength) override;
    uint32_t dwReadConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                          uint32_t dwFlags) override;
    uint32_t dwWriteConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                           uint32_t dwFlags) override;
    uint64_t qwGetDataRate() override;
    uint64_t qwGetEffectiveSampleRate() override;

    uint32_t dwUpdateModeInfo() override;
    uint32_t dwUpdateAIInfo() override;
    uint32_t dwUpdateAOInfo() override;
    uint32_t dwUpdateDIInfo() override;
    uint32_t dwUpdateDOInfo() override;
    uint32_t dwUpdateTrigInfo() override;
    uint32_t dwUpdateClkInfo() override;
    uint32_t dwUpdateMemInfo() override;
    uint32_t dwUpdateTimestampInfo() override;

    void vSetDefaultSetup() override;
    uint32_t dwModeSetup(const ST_QVXE_MODESET* pstSet, bool bStore) override;
    uint32_t dwChMask(ST_QVXE_CHMASKSET* pstSet, bool bStore) override;
    uint32_t dwClkSetup(const ST_QVXE_CLKSET* pstSet, bool bStore) override;
    uint32_t dwDISetup(uint32_t dwIndex, const ST_QVXE_DISET* pstSet, bool bStore) override;
    uint32_t dwWriteChMask() override;
    uint32_t dwWriteMode() override;
    uint32_t dwWriteClk() override;
    uint32_t dwWriteMem() override;
    uint32_t dwWriteTrig() override;
    uint32_t dwWriteTimestamp() override;
    uint32_t dwWriteAI() override;
    uint32_t dwWriteAO() override;
    uint32_t dwWriteDI() override;
    uint32_t dwWriteDO() override;

    // Driver register pass-through; a failure stores the driver's text and
    // gives 0x1000A. The wider kinds are not supported (6).
    uint32_t dwSetParam_i32(uint32_t dwRegister, int32_t lValue, uint32_t* pdwRawResult) override;
    uint32_t dwSetParam_i64(uint32_t dwRegister, int64_t llValue, uint32_t* pdwRawResult) override;
    uint32_t dwSetParam_d64(uint32_t dwRegister, double dValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_i32(uint32_t dwRegister, int32_t* plValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_i64(uint32_t dwRegister, int64_t* pllValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_d64(uint32_t dwRegister, double* pdValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_ptr(uint32_t dwRegister, void* pvBuffer, uint64_t qwLength,
                            uint32_t* pdwRawResult) override;
    uint32_t dwMapDIIndex(uint32_t dwIndex) override;
    uint32_t dwSyncTimestampStart() override;

    // Stops every card of the group (the transfer thread calls it on an
    // overrun): 0, or 0x1000A at the first failing stop write.
    uint32_t dwStopGroup();

private:
    friend class QVXEHwThreadODLX;

    // A member of this card's group and whether it takes part in the run.
    struct Member {
        CODLXHardware* poCard;
        bool bTakesPart;
        bool bClkMaster;
        bool bTrigMaster;
    };
    // The open legacy cards of this card's group in table order (this card
    // alone when it has no group).
    std::vector<Member> vGetGroup();

    // Card kind function of the PXI trigger card.
    static constexpr uint32_t kKindPXITrigger = 6;
    // A mask of the dwCount lowest bits (all 64 from 64 on).
    static uint64_t qwLowBits(uint32_t dwCount) { return dwCount >= 64 ? ~0ull : (1ull << dwCount) - 1; }

    uint32_t dwKindFunction() const { return dwCardFunction(m_dwKind); }
    bool bIsPXI() const { return dwSeries() == 2; }
    bool bIsDigitalLayout() const
    {
        return m_dwChannelLayout >= LAYOUT_DI && m_dwChannelLayout <= LAYOUT_DIO;
    }

    int16_t wSet(uint32_t dwRegister, int32_t lValue);
    int16_t wGet(uint32_t dwRegister, int32_t* plValue);
    // Reads a register whose failure is not looked at (0 then).
    int32_t lRead(uint32_t dwRegister);
    // Fetches the driver's stored error into the error text; 0x1000A.
    uint32_t dwDriverError();

    void vReadIdentity();
    void vApplyFamily();
    void vFillTriggerBasics();
    // Channel trigger masks of the trigger information: the analog inputs
    // (at most 32) in the OR mask, or the digital inputs in both masks.
    void vSetChannelTriggers(ST_QVXE_TRIGINFO& st, bool bAnalog) const;
    void vFillClockBasics();
    uint32_t dwStatusWord();
    void vCountChannels();
    uint32_t dwApplyChannelMask(ST_QVXE_CHMASKSET* pstSet);
    uint64_t qwWantedMask(const ST_QVXE_CHMASKSET& stSet) const;
    uint64_t qwRoundDigitalMask(uint64_t qwMask);
    uint32_t dwDigitalEnableCode(uint64_t qwModule0, uint64_t qwModule1, uint64_t qwJoined);
    void vRebuildAppliedMasks(ST_QVXE_CHMASKSET* pstSet, uint64_t qwJoined);
    void vWriteDigitalUse(const ST_QVXE_CHMASKSET& stSet);
    uint32_t dwWriteClockSetup();
    void vWriteDigitalTrigger();
    uint32_t dwCheckStartable();
    uint32_t dwStartSync(const std::vector<Member>& vTaking, bool bFifo);
    // RUN for the members' transfer threads (the trigger card has none running).
    uint32_t dwStartThreads(const std::vector<Member>& vMembers, uint32_t dwWhich);
    uint32_t dwStartStandard(const std::vector<Member>& vTaking, bool bSync);

    // ---- own members, in the card's order ----
    int m_hDevice = -1;
    uint32_t m_dwChannelLayout = LAYOUT_NONE;
    uint32_t m_dwClockKind = 0;
    uint32_t m_dwMinADClock = 0;
    uint32_t m_dwMaxADClock = 0;
    uint32_t m_dwMaxSampleRate = 0;
    uint32_t m_dwMinExtClock = 0;
    uint32_t m_dwMaxExtClock = 0;
    uint32_t m_dwLastChMaskWord = 0;
    bool m_bWordPacking16 = false;
    uint64_t m_qwMemSize = 0;
    uint32_t m_dwModulesInUse = 0;
    uint32_t m_dwBitsPerGroup = 0;
    bool m_bBytePacking = false;
    uint32_t m_dwRecording = 0;
    bool m_bTransferInUse = false;
    uint32_t m_dwBlockLength = 0;
    uint32_t m_dwDataBufferLength = 0;
    uint32_t m_dwTsEntries = 4096;
    uint64_t m_qwBitsPerFrame = 0;
    uint32_t m_dwFifoBuffers = 16;
    uint32_t m_dwFifoBufferTotal = 0;
    bool m_bFifo = false;
    // A card that never ran is ready (20), not preparing.
    std::atomic<int32_t> m_lRunState{20};
    bool m_bHalfRate = false;

    QVXEHwThreadODLX* m_poOdlxThread = nullptr;  // owned by the base
    std::unique_ptr<QVXEOdlxEnginePort> m_poEnginePort;  // over the card's data manager
    QVXEOdlxDataPort* m_poDataPort = nullptr;  // the engine's port or a test's; not owned
};
