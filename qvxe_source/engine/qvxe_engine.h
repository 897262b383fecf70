// SPDX-License-Identifier: GPL-3.0-or-later
// CEngine: the object behind an engine handle. Owns the settings registry,
// the data manager and one card object per device found by the hardware
// scan; the call interface sends every hardware call here. Also holds the
// process-wide engine bookkeeping the call interface relies on: the set of
// running engines, the instance counter and the device owner table.
//
// Threads: an engine's methods run on the thread that calls the interface
// (the caller serialises calls on one engine); engines of one process may
// run on different threads. The state is atomic because status and monitor
// threads read it. The device owner table has its own mutex, a leaf lock:
// it is held only around reading or check-and-set of entries, never while
// a card or the driver is called, so card code may read the table freely.
// The instance mutex and the owner mutex are never held together.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "qvxe_interface.h"

class CHWBase;
class QVXECardFactory;
class QVXEData;
class QVXESettings;

inline constexpr int32_t QVXE_STATE_VERSION_CONFLICT = 1;
inline constexpr int32_t QVXE_STATE_CREATED = 10;
inline constexpr int32_t QVXE_STATE_HW_INIT = 11;
inline constexpr int32_t QVXE_STATE_LOCKED = 12;

class CEngine {
public:
    // Creates and registers a running engine: counts it, builds it and adds
    // it to the set of running engines, all under the instance mutex, so two
    // threads starting at once cannot both (or neither) be the first engine.
    // Null when memory is exhausted.
    static CEngine* poStart(const char* pszLogPath, int32_t lDebugLevel);
    // Deletes the engine when hEngine is a running one; counts one engine
    // less unless the count is already 0 (also for a null or dead handle).
    static void vStop(QVXE_HANDLE hEngine);
    // The running engine behind the handle, null for null, garbage or
    // stopped handles.
    static CEngine* poFind(QVXE_HANDLE hEngine);
    // Number of started, not yet stopped engines.
    static int32_t lGetInstanceCount();

    // Process-wide values shared by every engine.
    static const CEngine* poGetDeviceOwner(uint32_t dwDevice);  // 0-287; null none
    static bool bGetIgnoreSync();        // setting 10003
    static bool bGetFIFOSpeedTest();     // setting 30005
    static bool bGetStopAtABAOverrun();  // setting 30006

    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    int32_t lGetState() const { return m_lState.load(std::memory_order_acquire); }
    void vSetState(int32_t lState) { m_lState.store(lState, std::memory_order_release); }
    uint32_t dwGetDeviceCount() const { return m_dwDeviceCount; }
    QVXESettings* poGetSettings() const { return m_poSettings; }
    // The data manager (created with the engine, deleted by its destructor
    // after the cards).
    QVXEData* poGetData() const { return m_poData; }

    // Hardware scan (state 10 to 11): legacy cards, then the local and LAN
    // instrument cards of the driver library, their synchronisation groups.
    // Goes through the card factory installed at the time (qvxe_card_factory.h).
    // The progress callback (may be null) receives each step's text.
    // Registers the transfer buffer settings. 8 driver too old, 5 Kel-Sync
    // module without cards (both leave the engine as before the scan),
    // 0x1000 a Kel-Sync module failed (the scan is complete).
    uint32_t dwInitHardware(uint32_t* pdwDeviceCount, QVXE_PROGRESS_CALLBACK pfnProgress);
    // Lock and unlock over a 9-word device mask. Lock: every masked device
    // is taken for this engine and every other one it held is released;
    // 0x10002 mask beyond the devices, 0x10004 a device held by another
    // engine (or a placeholder of a card another engine has open), 0x10005
    // devices that cannot work together, 5 sync re-initialisation failed.
    // Unlock: 0x10004 when a masked device is not held by this engine.
    uint32_t dwLockHw(const uint32_t* pdwMask);
    uint32_t dwUnlockHw(const uint32_t* pdwMask);
    // Structure calls: check device index, id and size, then pass the
    // structure to the selected card. The device index counts the devices
    // this engine holds (0 = the lowest one), except for QVXE_SID_HWINFO and
    // QVXE_SID_LINKARINFO, which address the device table. Command records
    // go to the master card (0x10003 while there is none).
    uint32_t dwSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwStructIndex,
                     void* pBuffer, uint32_t dwSize);
    uint32_t dwGetCurrentSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwStructIndex,
                               void* pBuffer, uint32_t dwSize);
    uint32_t dwGetInfo(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwStructIndex,
                       void* pBuffer, uint32_t dwSize);
    uint32_t dwSetDriverText(const char* pszText);
    // Run by QVXFile_dwSetHwFile after the data manager took the file as
    // input (or output) hardware file: numbers the cards that take part,
    // writes their setups, hands the card map to the data manager and, for
    // input, prepares the file's records and block length. 0x1000E when no
    // locked card has an enabled channel.
    uint32_t dwPrepareInputFile();
    uint32_t dwPrepareOutputFile();
    // The first stored driver error text of a card this engine holds (any
    // card in state 11); empty when none. Cut to dwSize - 1 characters.
    void vGetDriverErrorText(char* pszBuffer, uint32_t dwSize) const;

    // The card object of a table entry (0 to count - 1); null for a
    // placeholder or beyond the table. The engine keeps ownership.
    CHWBase* poGetCard(uint32_t dwDevice) const;
    // The card that receives the command records; null when none is set.
    CHWBase* poGetMaster() const { return m_poMaster; }
    // True when this engine holds the device.
    bool bOwnsDevice(uint32_t dwDevice) const;

    // One driver register of one device (0-287) that this engine holds.
    uint32_t dwSetParam_i32(uint32_t dwDevice, uint32_t dwRegister, uint32_t dwValue,
                            uint32_t* pdwRawResult);
    uint32_t dwSetParam_i64(uint32_t dwDevice, uint32_t dwRegister, int64_t llValue,
                            uint32_t* pdwRawResult);
    uint32_t dwSetParam_d64(uint32_t dwDevice, uint32_t dwRegister, double dValue,
                            uint32_t* pdwRawResult);
    uint32_t dwGetParam_i32(uint32_t dwDevice, uint32_t dwRegister, int32_t* plValue,
                            uint32_t* pdwRawResult);
    uint32_t dwGetParam_i64(uint32_t dwDevice, uint32_t dwRegister, int64_t* pllValue,
                            uint32_t* pdwRawResult);
    uint32_t dwGetParam_d64(uint32_t dwDevice, uint32_t dwRegister, double* pdValue,
                            uint32_t* pdwRawResult);

    // Transfer buffer settings (kB), read by the card classes.
    bool bGetBufferAutoSetup() const { return m_bBufferAutoSetup.load(std::memory_order_relaxed); }
    int32_t lGetHWBufferKB() const { return m_lHWBufferKB.load(std::memory_order_relaxed); }
    int32_t lGetSWBufferKB() const { return m_lSWBufferKB.load(std::memory_order_relaxed); }
    int32_t lGetNotifyBlockKB() const { return m_lNotifyBlockKB.load(std::memory_order_relaxed); }

private:
    // bFirstEngine: the first engine of the process registers the settings
    // "Debuglevel", "LogPath" and "IgnoreSync".
    CEngine(const char* pszLogPath, int32_t lDebugLevel, bool bFirstEngine);

    // Scan steps; each adds to the device table.
    bool bAppendCard(CHWBase* poCard);
    bool bTableFull() const { return m_dwDeviceCount >= QVXE_MAX_DEVICES; }
    uint32_t dwScanLegacyCards(uint32_t* pdwNextGroup);
    void vScanLocalCards(QVXE_PROGRESS_CALLBACK pfnProgress, bool bTwoEngines);
    void vScanRemoteCards(QVXE_PROGRESS_CALLBACK pfnProgress, bool bTwoEngines);
    // Groups as lists of table entries, in group order.
    typedef std::vector<std::vector<uint32_t>> SyncGroups;
    uint32_t dwFormSyncGroups(uint32_t dwNextGroup, SyncGroups* pvGroups, bool* pbSyncWarning);
    void vFinishScan(const SyncGroups& vGroups);
    // Undoes a failed scan: cards deleted, accesses closed, table empty.
    void vReleaseScan();

    // Owned-device helpers. vSnapshotOwners copies the whole owner table
    // under one lock. bSelectOwned maps an owned-device index to its table
    // entry (false when this engine holds no card at that place).
    static void vSnapshotOwners(const CEngine** papoOwners);
    bool bSelectOwned(uint32_t dwOwnedIndex, uint32_t* pdwDevice) const;
    // State 12 while this engine holds a device, else 11.
    void vUpdateLockState();

    uint32_t dwCheckStruct(const char* pszOperation, uint32_t dwStructId, uint32_t dwSize,
                           uint32_t dwExpectedSize) const;
    uint32_t dwCheckDeviceIndex(const char* pszOperation, uint32_t dwDevice) const;
    uint32_t dwSetupModeAll(uint32_t dwStructIndex, const ST_QVXE_MODESET* pstMode);
    uint32_t dwGetModeAll(uint32_t dwStructIndex, ST_QVXE_MODESET* pstMode);
    uint32_t dwMergeStatus(uint32_t dwStructIndex, ST_QVXE_STATUS* pstStatus);
    uint32_t dwMergeModeInfo(uint32_t dwStructIndex, ST_QVXE_MODEINFO* pstInfo);
    void vRegisterBufferSettings();

    std::atomic<int32_t> m_lState{QVXE_STATE_CREATED};
    uint32_t m_dwDeviceCount = 0;
    CHWBase* m_apoDevices[QVXE_MAX_DEVICES] = {};
    CHWBase* m_poMaster = nullptr;  // not owned; one of m_apoDevices
    uint32_t m_dwMasterIndex = 0;   // its table entry while m_poMaster is set
    QVXESettings* m_poSettings = nullptr;
    QVXEData* m_poData = nullptr;
    // Driver accesses this engine opened and must close again, through the
    // factory that opened them.
    QVXECardFactory* m_poFactory = nullptr;
    bool m_bOdlxOpen = false;
    bool m_bKrvmLoaded = false;
    // Scan bookkeeping: the first current-generation table entry and the
    // device-file number of the first local card that got an entry.
    uint32_t m_dwFirstCurrentIndex = 0;
    uint32_t m_dwFirstLocalNumber = 0;

    int32_t m_lSWBufferCeilingKB = 0;
    std::atomic<bool> m_bBufferAutoSetup{false};
    std::atomic<int32_t> m_lHWBufferKB{0};
    std::atomic<int32_t> m_lSWBufferKB{0};
    std::atomic<int32_t> m_lNotifyBlockKB{0};
};

// State test of every interface call but start, stop and error text: the
// handle must be a running engine (else 1), the device index at most 287
// (else 4; calls without a device pass 0), and the engine state at least
// lLowestState (else 2 in state 1, 3 in state 10, 0x10003 in state 11).
// Gives the engine and the result code; true when the test passed.
bool bCheckEngine(QVXE_HANDLE hEngine, int32_t lLowestState, uint32_t dwDevice,
                  CEngine** ppoEngine, uint32_t* pdwResult);

// Call log line of an interface call: the printf-style call text followed by
// " -> <result in hex> (<result text>)". Written for every failure, and for
// successes only at debug level 0. qwRepeatKey as for vLogMessage.
void vLogCall(QVXE_HANDLE hEngine, uint64_t qwRepeatKey, uint32_t dwResult,
              const char* pszFormat, ...) __attribute__((format(printf, 4, 5)));
