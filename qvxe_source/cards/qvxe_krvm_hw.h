// SPDX-License-Identifier: GPL-3.0-or-later
// CKrvmHardware: the card object of every current-generation card (local or
// inside a LAN instrument) that the driver library opened. The constructor
// reads the card's identity and capabilities into the engine's information
// structures, stores the default setup and starts the transfer thread; the
// information is read again when a setup change made it stale.
//
// The class is spread over units by job:
//   qvxe_krvm_hw.cpp        construction, card information, handles
//   qvxe_krvm_hw_info.cpp   information updates, status, derived values
//   qvxe_krvm_hw_check.cpp  setup checking, channel mask, multi-purpose lines
//   qvxe_krvm_hw_write.cpp  writing setups to the card, transfer sizes
//   qvxe_krvm_hw_run.cpp    run commands, start sequence, Kel-Sync, registers
//
// Threads: every operation runs on the engine's calling thread, except
// dwStopCard and bStartTransfersFirst (called by the card's transfer thread),
// bHasWideTimestamps (any thread; reads the card type only) and
// dwReleaseCardData (whichever thread frees a block that wraps the card's
// transfer memory). The transfer thread reads the transfer parameters while
// it runs; the engine changes them only while the thread is idle.
//
// Ownership: the card handle handed to the constructor belongs to the object
// (closed by dwOpenCard(false) or the destructor), and so does the Kel-Sync
// handle it opens.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "qvxe_block_rawdma.h"
#include "qvxe_hwbase.h"
#include "qvxe_krvm_regs.h"

class QVXEHwThreadBase;

class CKrvmHardware : public CHWBase, public QVXEDmaBufferOwner {
public:
    // Card kind bits of this class (bits 8-15 of the kind word).
    static constexpr uint32_t KIND_KELSYNC = 0x400;      // carries (or shares) a Kel-Sync module
    static constexpr uint32_t KIND_SYNCNOMODULE = 0x800; // joins a group without a module
    // Hardware information flags of this class beside the QVXE_HWFLAG_ ones.
    static constexpr uint32_t HWFLAG_SYNCRELEASED = 0x20;  // set by bReleaseSync, cleared by bInitSync
    static constexpr uint32_t HWFLAG_FAMILY63 = 0x40;

    // Called by the engine right after krvm_hOpen of "/dev/krvm<index>" (or
    // of a LAN instrument's address) succeeded for a card that is not a
    // mapped remote card. Reads the card in a fixed order (unsupported
    // registers leave 0), fills every information structure, creates the
    // per-channel setup arrays, stores the default setup, starts the
    // transfer thread and registers the driver-register settings 40001 and
    // 40002 in poSettings (may be null). Never fails.
    CKrvmHardware(int32_t lDeviceIndex, krvm_drv_handle hCard, QVXESettings* poSettings,
                  QVXEHwDataSink* poData);
    // Closes an open Kel-Sync handle, the card handle, then the base part
    // (transfer thread exit and join, per-channel arrays).
    ~CKrvmHardware() override;

    // ---- information updates (qvxe_krvm_hw_info.cpp) ----
    // Each returns 0, or 0x10007 for a structure the card does not have.
    uint32_t dwUpdateHwInfo() override;
    uint32_t dwUpdateModeInfo() override;
    uint32_t dwUpdateAIInfo() override;
    uint32_t dwUpdateAOInfo() override;
    uint32_t dwUpdateDOInfo() override;
    uint32_t dwUpdateTrigInfo() override;
    // Maximum internal and external rates from the enabled channels, the
    // multiplexing code and the clock mode.
    uint32_t dwUpdateClkInfo() override;
    // Memory, posttrigger, segment, loop, pretrigger, output buffer and
    // averaging limits for the stored mode and channel mask.
    uint32_t dwUpdateMemInfo() override;
    uint32_t dwUpdateTimestampInfo() override;
    uint32_t dwUpdatePulseGenInfo() override;
    void vUpdateLinkarInfo() override;
    // Status word from the transfer thread and KRV_DRVSTATUS, then the
    // thread's counters.
    void vUpdateStatus() override;
    void vUpdateCalibrationInfo() override;

    // Bytes per second of the current setup.
    uint64_t qwGetDataRate() override;
    // Sample rate of the channel records in Hz.
    uint64_t qwGetEffectiveSampleRate() override;
    // Position of digital input dwIndex in the card's digital input lines.
    uint32_t dwMapDIIndex(uint32_t dwIndex) override;
    // Bytes the memory setup fills: frame bits x memory length / 8.
    uint64_t qwGetMemBytes();
    // Series 7 to 10: 16-byte timestamps. Any thread.
    bool bHasWideTimestamps() const;

    // ---- setup checking (qvxe_krvm_hw_check.cpp) ----
    // Stops the transfer thread first (except for calibration commands and
    // analog output setups), then the base.
    uint32_t dwSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvRecord) override;
    void vSetDefaultSetup() override;
    uint32_t dwModeSetup(const ST_QVXE_MODESET* pstSet, bool bStore) override;
    // Writes the enable mask and the line modes to the card at once; the
    // record is stored whatever bStore says.
    uint32_t dwChMask(ST_QVXE_CHMASKSET* pstSet, bool bStore) override;
    uint32_t dwClkSetup(const ST_QVXE_CLKSET* pstSet, bool bStore) override;
    uint32_t dwMemSetup(const ST_QVXE_MEMSET* pstSet, bool bStore) override;
    uint32_t dwTrigSetup(const ST_QVXE_TRIGSET* pstSet, bool bStore) override;
    uint32_t dwPulseGenMask(const ST_QVXE_PULSEGENMASK* pstSet, bool bStore) override;
    uint32_t dwPrepareInputChannels(uint32_t dwMode) override;
    // Bookkeeping of multi-purpose line dwLine (0 = X0) for a driver line
    // mode (KRVM_XMODE_...); bLevel: the level of an asynchronous output.
    // 0, or 0x20001 for a mode the line cannot take.
    uint32_t vSetLineMode(uint32_t dwLine, uint32_t dwMode, bool bLevel = false);

    // ---- writing setups (qvxe_krvm_hw_write.cpp) ----
    // The base write, then the driver's stored error: 0 or 0x1000A.
    uint32_t dwCmdSetup(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdWriteSetup(ST_QVXE_CMDSET* pstCmd) override;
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
    uint32_t dwWritePulseGen() override;
    uint32_t dwWritePulseGenMask() override;
    // Writes the stored clock setup to the card (also used by dwClkSetup):
    // 0 or 0x1000A with the driver's text.
    uint32_t dwClkWrite();
    // Buffer sizes and block type words of the transfer thread before a run,
    // with the base's transfer factor; the double form takes the factor
    // given and returns the data manager's rate value used (0 when none).
    void vSetupTransferSizes() override;
    double vSetupTransferSizes(double dRateFactor);

    // ---- run commands, Kel-Sync, register access (qvxe_krvm_hw_run.cpp) ----
    uint32_t dwCmdReset(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdCardReset() override;
    uint32_t dwCmdStart(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdStop(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdAbort(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdForceTrigger(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdEnableTrigger(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdDisableTrigger(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdResetTimestamp(ST_QVXE_CMDSET* pstCmd) override;
    uint32_t dwCmdWriteSetupSync(uint32_t dwFlags) override;
    uint32_t dwCmdForcePulseGen() override;
    void vClearDriverError() override;
    uint32_t dwCalibrate(uint32_t dwMode, uint64_t qwFirst, uint64_t qwSecond) override;

    uint32_t dwSetParam_i32(uint32_t dwRegister, int32_t lValue, uint32_t* pdwRawResult) override;
    uint32_t dwSetParam_i64(uint32_t dwRegister, int64_t llValue, uint32_t* pdwRawResult) override;
    uint32_t dwSetParam_d64(uint32_t dwRegister, double dValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_i32(uint32_t dwRegister, int32_t* plValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_i64(uint32_t dwRegister, int64_t* pllValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_d64(uint32_t dwRegister, double* pdValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_ptr(uint32_t dwRegister, void* pvBuffer, uint64_t qwLength,
                            uint32_t* pdwRawResult) override;
    uint32_t dwReadConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                          uint32_t dwFlags) override;
    uint32_t dwWriteConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                           uint32_t dwFlags) override;
    uint32_t dwDefTransfer(uint32_t dwBufType, uint32_t dwDirection, uint32_t dwNotifySize,
                           void* pvBuffer, uint64_t qwBoardOffset, uint64_t qwLength) override;

    // Opens (true) or closes (false) the card's driver handles: 0 or 1.
    uint32_t dwOpenCard(bool bOpen) override;
    uint32_t dwLockCard(uint32_t dwLockedTogether) override;
    uint32_t dwUnlockCard() override;
    bool bInitSync(uint32_t dwModule) override;
    bool bReinitSync() override;
    bool bReleaseSync() override;
    uint32_t dwReadSyncOrder(uint32_t* padwCards) override;
    uint32_t dwSyncTimestampStart() override;

    // Stops the card (and, in a group, the group once): dwCommand is the
    // driver command word (0x40 or 0x40040). Called by the transfer thread.
    uint32_t dwStopCard(uint32_t dwCommand);
    // Whether the transfer threads start before the card. Transfer thread.
    bool bStartTransfersFirst();
    // Gives qwBytes of the card's transfer buffer back to the driver; called
    // by whichever thread frees a block that wraps that buffer.
    uint32_t dwReleaseCardData(uint64_t qwBytes);
    uint32_t dwReturnDMABytes(uint64_t qwBytes) override { return dwReleaseCardData(qwBytes); }

    // ---- attributes ----
    krvm_drv_handle hGetCardHandle() const { return m_hCard; }
    // The handle that receives run commands: the Kel-Sync handle while one
    // is open, else the card handle.
    krvm_drv_handle hGetCommandHandle() const { return m_hCommand; }
    // KRV_FNCTYPE: 1 analog input, 2 analog output, 4 digital input,
    // 8 digital output, 16 digital input/output.
    uint32_t dwGetFunction() const { return m_dwFncType; }
    uint32_t dwGetBitsPerSample() const { return m_dwBitsPerSample; }
    uint32_t dwGetMultiPurposeLines() const { return m_dwMPLines; }
    uint32_t dwGetFirstLineIndex() const { return m_dwFirstMPLine; }
    uint32_t dwGetTriggerLines() const { return m_dwTrigLines; }
    // Custom-modification numbers (0 to 2).
    uint32_t dwGetCustomMod(uint32_t dwIndex) const { return dwIndex < 3 ? m_adwCustomMod[dwIndex] : 0; }

protected:
    // Register reads whose result is ignored: 0 when the card gives nothing.
    uint32_t dwReadReg(uint32_t dwRegister) const;
    int32_t lReadReg(uint32_t dwRegister) const { return static_cast<int32_t>(dwReadReg(dwRegister)); }
    uint64_t qwReadReg64(uint32_t dwRegister) const;
    // Fetches the driver's error text of hDevice into the card's error text
    // buffer; returns 0x1000A.
    uint32_t dwTakeDriverError(krvm_drv_handle hDevice);
    // Recomputes the enabled-channel summary from the enabled masks of the
    // stored channel mask.
    void vComputeChannelSummary();
    // Bits of one sample frame over the enabled channels (0 when none).
    uint32_t dwFrameBits() const;
    // Divisor between the sample rate and the rate one channel gets (1 or 2;
    // series 3 to 6 with channel multiplexing).
    uint32_t dwClockDivisor() const;
    bool bFeature(uint32_t dwBits) const { return (m_dwFeatures & dwBits) != 0; }
    bool bDigitalFunction() const { return m_dwFncType == 4 || m_dwFncType == 8 || m_dwFncType == 16; }
    bool bSyncCarrier() const { return (m_dwFeatures & 0x60) != 0; }
    // Series 9 cards with the wide digital option (feature bits 0xC0000).
    bool bWideDigital() const { return (m_dwFeatures & 0xC0000) != 0; }

    // ---- fields, in the card's order ----
    krvm_drv_handle m_hCard = nullptr;

    // Raw card values.
    uint32_t m_dwFncType = 0;        // KRV_FNCTYPE
    uint64_t m_qwMemBytes = 0;       // KRV_PCIMEMSIZE
    uint64_t m_qwMaxExtClock = 0;    // KRV_ZELMAINST_MAXEXTCLOCK, Hz
    uint32_t m_dwDigitalWidth = 0;   // bits one digital channel group takes in a sample
    uint32_t m_dwMaxADCValue = 0;
    uint32_t m_dwChMuxInfo = 0;      // KRV_CHANNELMUXINFO

    // Beside the base's enabled-channel summary (vComputeChannelSummary).
    bool m_bDigitalCh = false;       // the counts are digital lines

    uint32_t m_dwMPLines = 0;        // multi-purpose lines X0, X1, ...
    uint32_t m_dwFirstMPLine = 0;    // index of X0 in the trigger information's line table
    uint32_t m_dwTrigLines = 0;      // external trigger inputs plus multi-purpose lines

    // Transfer parameters of the transfer thread (vSetupTransferSizes),
    // beside the base's block types and timestamp buffer.
    uint32_t m_dwDirection = KRVM_DIR_CARDTOPC;
    bool m_bSizesReady = false;
    uint32_t m_dwDataNotify = 0x10000;
    uint64_t m_qwDataBufLen = 0x1000000;
    uint32_t m_dwTSNotify = 4096;
    bool m_bABATransfer = false;
    uint32_t m_dwABANotify = 4096;
    uint64_t m_qwABABufLen = 0x100000;
    uint64_t m_qwBytesPerFrame = 0;
    uint32_t m_dwABABlockType = 0;

    // Kel-Sync.
    krvm_drv_handle m_hSync = nullptr;
    krvm_drv_handle m_hCommand = nullptr;
    int32_t m_lSyncIndex = -1;
    uint32_t m_adwSyncCardMap[QVXE_SYNC_MAX_CARDS] = {};  // card index -> connector bit

    uint32_t m_adwCustomMod[3] = {};

    // Rate the card runs at, set by the clock writing; 0 until then (the
    // derived values then use the clock setup's rate).
    uint64_t m_qwSampleRate = 0;

    // Kel-Sync handles opened so far in the process (engine thread only).
    static uint32_t s_dwSyncHandles;
    // Lets one card of a group stop the group (dwStopCard). Taken alone.
    static std::mutex s_oStopMutex;
    static std::atomic<bool> s_bStopping;

private:
    friend class QVXEHwThreadKrvm;

    // Driver line mode -> line flag of the trigger setup and information,
    // for the outputs a multi-purpose line can carry; the asynchronous
    // output, with a flag for each level, stands apart.
    struct LineUse {
        uint32_t dwMode;
        uint32_t dwFlag;
    };
    static constexpr LineUse s_astOutputUses[] = {
        {KRVM_XMODE_TRIGOUT, 0x2},
        {KRVM_XMODE_RUNSTATE, 0x100},
        {KRVM_XMODE_ARMSTATE, 0x200},
        {KRVM_XMODE_SYNCARMSTATE, 0x1000000},
        {KRVM_XMODE_OVROUT, 0x400},
        {KRVM_XMODE_DIRECTTRIGOUT, 0x800},
        {KRVM_XMODE_DIRECTTRIGOUT_LR, 0x1000},
        {KRVM_XMODE_REFCLKOUT, 0x4000},
        {KRVM_XMODE_CONTOUTMARK, 0x20000},
        {KRVM_XMODE_SYSCLKOUT, 0x40000},
        {KRVM_XMODE_CLKOUT, 0x100000},
    };

    // Channel mask steps (qvxe_krvm_hw_check.cpp).
    // A digital card's mask rounded to the line groups the model runs.
    uint64_t qwRoundDigitalMask(uint64_t qwMask) const;
    // Fills the enabled half of the record from the mask written to the card.
    void vFillEnabledMasks(ST_QVXE_CHMASKSET* pstSet, uint64_t qwCombined) const;
    // Multi-purpose line dwLine is a trigger input or has an output of the
    // trigger setup: the channel mask leaves it alone.
    bool bLineInTriggerUse(uint32_t dwLine) const;
    void vSetDigitalLine(uint32_t dwLine, uint32_t dwMode);
    // Line modes and analog resolution for digital lines carried in analog
    // input samples, driven from analog output samples, or neither.
    void vSetDigitalInputLines();
    void vSetDigitalOutputLines();
    void vLeaveDigitalLines();

    // Construction steps (qvxe_krvm_hw.cpp).
    void vReadIdentity();
    void vReadLayout();
    void vReadChannelCounts();
    void vReadModeInfo();
    void vReadAIInfo();
    void vReadAOInfo();
    void vReadDIInfo();
    void vReadTrigInfo();
    void vReadClkInfo();
    void vReadMemInfo();
    void vRegisterDriverSettings();
    // OR/AND mode availability of the XIO lines behind the trigger lines.
    void vReadXIOTrigInfo();
};

// Creates the transfer thread object of a card (null while the class does
// not exist in this build; the card then runs without one). The caller owns
// the result.
QVXEHwThreadBase* poNewKrvmThread(CKrvmHardware* poCard);
