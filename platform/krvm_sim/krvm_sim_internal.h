// SPDX-License-Identifier: GPL-3.0-or-later
// Inside of the simulated driver library: the card descriptions, the test
// knobs and the demo card object. Nothing here is exported.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "krvm_sim.h"
#include "krvm_sim_signal.h"
#include "qvxe_krvm_regs.h"

namespace krvmsim {

constexpr uint64_t kNever = ~0ull;

using Clock = std::chrono::steady_clock;

// The last error of a handle (or of the last failed open).
struct ErrorInfo {
    uint32_t dwCode = 0;
    uint32_t dwRegister = 0;
    int32_t lValue = 0;
    std::string sText;
};

// Stores an error with the driver's text for the code plus the detail.
void vSetError(ErrorInfo& ro, uint32_t dwCode, uint32_t dwRegister, int64_t llValue,
               const std::string& sDetail);

// Settings read from the environment (see krvm_sim.h).
struct Knobs {
    uint32_t dwDriverBuild = 0;
    std::map<int, uint32_t> oOpenErrors;  // card index -> driver error
    std::vector<int> viMapped;
    std::vector<int> viPllUnlocked;
    std::vector<int> viCalNoInput;  // QVX_KRVM_SIM_CAL_NOINPUT
    bool bPacing = true;
    uint64_t qwFifoBytes = 0;  // 0: the card memory
    // Card index -> one data wait that fails (QVX_KRVM_SIM_WAIT_ERROR).
    struct WaitError {
        uint32_t dwCode = 0;
        uint32_t dwRegister = 0;
        uint32_t dwAfter = 0;  // data waits that succeed first
    };
    std::map<int, WaitError> oWaitErrors;
    bool bHoldAcrossProcesses = true;  // QVX_KRVM_SIM_LOCKS is not "process"
};
Knobs oReadKnobs();

// Holds on demo cards across processes (krvm_sim_hold.cpp).
enum class HoldResult { Taken, HeldElsewhere, NoHold };
// The folder of the hold files: "$XDG_RUNTIME_DIR/krvm_sim" (the run-time
// folder by its real path, when it is the user's own and only the user may
// write to it), else "/tmp/krvm_sim-<uid>"; empty when no folder of the
// user's own is there. A refused folder is said on standard error.
std::string sHoldFolder();
// Takes the hold of the file sName in sFolder without waiting: Taken (riFd
// keeps it until vReleaseHold; the file then names this process),
// HeldElsewhere (another process holds it; *psHolder gets what the file says
// of the holder, "<program>, process <pid>"), or NoHold (no folder or file:
// the card opens without a hold, as before).
HoldResult eTakeHold(const std::string& sFolder, const std::string& sName, int& riFd,
                     std::string* psHolder = nullptr);
void vReleaseHold(int iFd);

enum class Kind { AnalogIn, AnalogOut, DigitalIO, DigitalOut };

// One demo card as the setup file (or the default set) describes it.
struct CardSpec {
    int iIndex = 0;
    uint32_t dwType = 0;
    uint32_t dwSerial = 0;
    uint64_t qwMemBytes = 0;
    uint32_t dwFeatures = 0;
    uint32_t dwExtFeatures = 0;
    uint32_t dwLinkarType = 0;
    uint32_t dwSyncGroup = 0xFFFFFFFFu;  // 0xFFFFFFFF: no demo group
    Kind eKind = Kind::AnalogIn;
    uint32_t dwModules = 1;
    uint32_t dwChPerModule = 4;
    uint32_t dwBits = 16;  // analog resolution; 1 for digital cards
    uint32_t dwBytes = 2;  // bytes per sample; 1 for digital cards
    int64_t llMaxRate = 0;
    uint32_t dwChannelMux = 0;  // KRV_CHANNELMUXINFO
    bool bDigitalLines = false;  // lines offer the digital modes ("DigitalLines")

    uint32_t dwSeries() const { return (dwType >> 16) & 0xFF; }
    uint32_t dwFamily() const { return (dwType >> 8) & 0xFF; }
    uint32_t dwChannels() const { return dwModules * dwChPerModule; }
    bool bDigital() const { return eKind == Kind::DigitalIO || eKind == Kind::DigitalOut; }
    bool bWideTimestamps() const { return dwSeries() >= 7 && dwSeries() <= 10; }
    bool bSyncCarrier() const { return (dwFeatures & 0x60) != 0; }
    // The multi-purpose lines (X0, X1, ...) of the series.
    uint32_t dwXioLines() const;
    uint32_t dwFunction() const;
    uint32_t dwAvailModes() const;
};

// The demo cards of the setup file in $HOME, or the default set.
std::vector<CardSpec> voLoadCardSpecs();
// The card description a type code gives (channels, resolution, kind).
CardSpec oSpecFromType(uint32_t dwType, int iIndex);

// A buffer defined with krvm_dwDefTransfer_i64, used as a ring. The user's
// part starts at qwUserPos and is qwUserAvail bytes long (acquisition: data
// to read, replay: space to fill); the card's part follows it.
struct Ring {
    uint8_t* pbyBuf = nullptr;
    uint64_t qwLen = 0;
    uint32_t dwNotify = 0;
    uint32_t dwDirection = 0;
    bool bDefined = false;
    bool bDma = false;
    uint64_t qwUserPos = 0;
    uint64_t qwUserAvail = 0;

    uint64_t qwCardPos() const { return qwLen ? (qwUserPos + qwUserAvail) % qwLen : 0; }
    uint64_t qwCardLen() const { return qwLen - qwUserAvail; }
    void vReset();
};

// One opened demo card. Every public operation takes the card mutex; the
// waiting commands release it while they sleep, so a stop from another
// thread (engine thread versus transfer thread) ends a wait at once.
class Card {
public:
    Card(const CardSpec& roSpec, const Knobs& roKnobs);

    const CardSpec& roSpec() const { return m_oSpec; }

    // dwBits: 32 or 64, the width of the call (kept in the write log).
    uint32_t dwSet(uint32_t dwRegister, int64_t llValue, uint32_t dwBits = 64);
    // Copies the write log into pvBuffer (qwLen bytes, whole entries only).
    void vCopyWriteLog(void* pvBuffer, uint64_t qwLen);
    uint32_t dwGet(uint32_t dwRegister, int64_t& rllValue);
    uint32_t dwDefTransfer(uint32_t dwBufType, uint32_t dwDirection, uint32_t dwNotify, void* pvBuf,
                           uint64_t qwLen);
    uint32_t dwInvalidate(uint32_t dwBufType);
    uint32_t dwCalibrate(uint32_t dwAccess, uint32_t dwMode, bool (*pfnProgress)(const char*, double));
    ErrorInfo oTakeError(bool bClear);
    // Ends every wait for good (the handle is being closed).
    void vShutdown();

    // The command word of KRV_DRVCMD without its waits, at the given time
    // (shared by all cards a synchronisation module starts together).
    uint32_t dwCommandAt(uint32_t dwCmd, Clock::time_point tpNow);
    // The waits of a command word: they end when any of them is satisfied.
    uint32_t dwCommandWaits(uint32_t dwCmd);
    // Stores an error found outside the card and returns its code.
    uint32_t dwFail(uint32_t dwCode, uint32_t dwRegister, int64_t llValue, const std::string& sDetail);

private:
    uint32_t dwCommandNoWait(uint32_t dwCmd, Clock::time_point tpNow);
    enum class RunState { Idle, Armed, Running, Finished };

    // run engine (krvm_sim_run.cpp)
    uint32_t dwStart(Clock::time_point tpNow);
    void vStop(Clock::time_point tpNow);
    void vReset();
    void vAdvance(Clock::time_point tpNow);
    void vAdvanceRecording(Clock::time_point tpNow);
    void vAdvanceReplay(Clock::time_point tpNow);
    void vMoveData();
    void vMoveTimestamps();
    void vMoveAba();
    bool bActive() const { return m_eState == RunState::Armed || m_eState == RunState::Running; }
    uint32_t dwFrameBytesFromRegs() const;
    uint32_t dwStatus() const;
    uint32_t dwFillPromille() const;
    uint32_t dwWait(uint32_t dwWhat);
    bool bWaitDone(uint32_t dwWhat, uint32_t& rdwResult);
    Clock::time_point tpFramesReached(uint64_t qwFrames) const;
    Clock::time_point tpNextEvent(uint32_t dwWhat) const;
    uint32_t dwRelease(Ring& ro, uint64_t qwBytes, uint32_t dwRegister);
    uint64_t qwSegments() const;

    // trigger (krvm_sim_run.cpp). Frames of the signal count from the
    // run's start (m_qwElapsed); frames of the recording (the data stream)
    // from its first sample. kNever: no such trigger (yet).
    void vTakeTriggerSetup();
    void vTakeDigitalTriggerSetup();
    uint64_t qwFirstDigitalTrigger(uint64_t qwFrom) const;
    uint64_t qwTrigger(uint64_t qwSegment) const;
    uint64_t qwFirstCrossing(uint64_t qwFrom) const;
    bool bTriggered(uint64_t qwSegment) const;
    uint64_t qwStreamFrames(uint64_t qwElapsed) const;
    uint64_t qwElapsedFor(uint64_t qwStreamFrames) const;
    uint64_t qwSignalFrame(uint64_t qwStreamFrame) const;
    void vPruneTriggers();
    uint64_t qwXioWord(uint64_t qwSignalFrame) const;

    // registers (krvm_sim_card.cpp)
    bool bReadIdentity(uint32_t dwRegister, int64_t& rllValue) const;
    uint32_t dwCheckWrite(uint32_t dwRegister, int64_t llValue);
    int64_t llReg(uint32_t dwRegister) const;
    bool bRecordingMode(uint32_t dwMode) const;
    bool bFifoMode(uint32_t dwMode) const;
    bool bValidMask(uint64_t qwMask) const;
    uint32_t dwCheckStartSetup();
    uint32_t dwRefuse(uint32_t dwCode, uint32_t dwRegister, int64_t llValue, const std::string& s);
    // The ring of a buffer type (KRVM_BUF_...), null for an unknown one.
    Ring* poRing(uint32_t dwBufType);

    CardSpec m_oSpec;
    Knobs m_oKnobs;
    mutable std::mutex m_oMutex;
    std::condition_variable m_oWake;
    ErrorInfo m_oError;
    std::map<uint32_t, int64_t> m_oRegs;  // written values and defaults
    bool m_bShutdown = false;
    bool m_bLogWrites = false;               // KRVSIM_WRITELOG
    std::vector<KrvmSimWrite> m_voWriteLog;  // guarded by m_oMutex
    // The calibration values KRV_ADJ_SAVE stored and KRV_ADJ_LOAD brings back.
    std::map<uint32_t, int64_t> m_oEeprom;

    // run (guarded by m_oMutex)
    RunState m_eState = RunState::Idle;
    bool m_bRecording = true;
    bool m_bFifo = false;
    bool m_bSegmented = false;   // multi, gate and ABA modes: one stamp per segment
    bool m_bAbaMode = false;
    uint64_t m_qwMemFrames = 0;  // KRV_MEMSIZE of this run
    bool m_bStopped = false;     // ended by a stop command
    bool m_bOverrun = false;     // data overrun (acquisition) or underrun (replay)
    bool m_bOverrunTold = false;
    bool m_bTsOverrun = false;
    uint64_t m_qwStopEpoch = 0;  // counts stops, so a wait notices one
    Clock::time_point m_tpClock;
    double m_dRate = 1.0e6;
    uint32_t m_dwFrameBytes = 2;
    uint64_t m_qwTotalFrames = 0;  // kEndless for endless runs
    uint64_t m_qwSegment = 0;
    uint64_t m_qwPost = 0;
    uint64_t m_qwFifoCapacity = 0;
    uint64_t m_qwRecordedFrames = 0;
    uint64_t m_qwDataMoved = 0;  // bytes moved between card and buffer
    uint64_t m_qwOutputFrames = 0;
    uint64_t m_qwOutputBytes = 0;  // streaming replay: bytes output so far
    int m_iWaiters = 0;            // threads inside a waiting command
    int64_t m_llWaitErrorIn = -1;  // data waits before the knob's error (-1: none)
    uint64_t m_qwOnboard = 0;    // replay: bytes waiting on the card
    uint64_t m_qwReplayHash = 0;
    uint32_t m_dwTsMode = 0;
    uint32_t m_dwTsBytes = 8;
    uint64_t m_qwTsBase = 0;
    uint64_t m_qwTsGenerated = 0;  // stamps whose trigger was recorded
    uint64_t m_qwTsMoved = 0;    // stamps moved into the buffer
    uint64_t m_qwTsRunBase = 0;  // counter value at sample 0 of this run
    uint64_t m_qwAbaDivider = 0;
    uint64_t m_qwAbaMoved = 0;   // bytes
    bool m_bTsXio = false;       // stamps carry the XIO lines

    // trigger of the run (guarded by m_oMutex; the trigger list fills in as
    // it is asked for, also from the const readers)
    struct TriggerChannel {
        Tone oTone;
        uint32_t dwMode = 0;       // KRV_TM_POS, ... without the extra bits
        int64_t llThreshold = 0;   // the level in sample codes times 2^(b-1)
        int64_t llScale = 1;       // 2^(b-1): a sample code times this compares with the threshold
    };
    std::vector<TriggerChannel> m_voTrigChannels;  // empty: the trigger comes at once
    // A digital card's line trigger: a pattern the lines of the AND mask
    // must all show (bit b of a sample's counter word), or an edge or level
    // of a line of the OR mask. Off: the trigger comes at once.
    struct DigitalTrigger {
        bool bOn = false;
        bool bNever = false;       // the pattern asks one bit for both levels
        uint32_t dwPatternMask = 0;
        uint32_t dwPatternValue = 0;
        uint32_t dwRise = 0, dwFall = 0, dwHigh = 0, dwLow = 0;
    };
    DigitalTrigger m_oDigTrigger;
    bool m_bTrigEnabled = false;
    uint64_t m_qwTrigFrom = 0;     // signal frame from which the enabled trigger may fire
    uint64_t m_qwPre = 0;          // pretrigger frames of a segment
    uint64_t m_qwElapsed = 0;      // signal frames since the start
    mutable std::deque<uint64_t> m_dqTriggers;  // signal frame of the trigger of segment m_qwTrigBase + i
    mutable uint64_t m_qwTrigBase = 0;
    mutable bool m_bTrigNever = false;          // the signal never meets the trigger condition
    mutable uint64_t m_qwSegsFull = 0;          // segments recorded whole
    mutable uint64_t m_qwFirstTrigger = kNever;  // segment 0's, kept when the list moves on
    uint64_t m_qwForceSegment = kNever;      // the segment a force trigger fired at once
    uint64_t m_qwForceFrom = 0;                 // and the signal frame of the force
    std::chrono::system_clock::time_point m_tpTsReset;
    Pattern m_oPattern;
    Ring m_oData, m_oTs, m_oAba;
};

constexpr uint64_t kEndless = ~0ull;

}  // namespace krvmsim
