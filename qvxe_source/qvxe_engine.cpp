// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_engine.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <unordered_set>

#include "qvxe_errortext.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_log.h"
#include "qvxe_odlx_lib.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvxe_sid.h"

namespace {

// Lowest legacy driver build (low 16 bits of KRV_GETDRVVERSION) accepted.
constexpr int32_t kMinOdlxDriverBuild = 13000;

// Running engines. The instance counter follows the start and stop calls
// (a stop of a null handle counts down too); the set holds exactly the
// engines that may be used, so a stale or garbage handle is refused.
std::mutex g_oInstanceMutex;
int32_t g_lInstanceCount = 0;
std::unordered_set<const CEngine*>& roLiveEngines()
{
    static std::unordered_set<const CEngine*> oSet;
    return oSet;
}

// Shared by all engines of the process. The owner table has no lock: lock,
// unlock and register calls of every engine read and write single entries.
std::atomic<const CEngine*> g_apoOwner[QVXE_MAX_DEVICES];
std::atomic<bool> g_bIgnoreSync{false};
std::atomic<bool> g_bFIFOSpeedTest{false};
std::atomic<bool> g_bStopAtABAOverrun{false};
// Storage of the "LogPath" setting, used on the setting thread only; the log
// takes its own copy through the change callback.
char* g_pszLogPathSetting = nullptr;

bool bLogEngineErrors()
{
    return lGetDebugLevel() <= 3;
}

void vProgress(QVXE_PROGRESS_CALLBACK pfnProgress, const char* pszText)
{
    if (pfnProgress)
        pfnProgress(pszText);
}

bool bAnyMaskBitFrom(const uint32_t* pdwMask, uint32_t dwFirst)
{
    for (uint32_t n = dwFirst; n < QVXE_MAX_DEVICES; ++n)
        if (pdwMask[n / 32] & (1u << (n % 32)))
            return true;
    return false;
}

}  // namespace

// ---- process-wide bookkeeping ----

CEngine* CEngine::poStart(const char* pszLogPath, int32_t lDebugLevel)
{
    std::lock_guard<std::mutex> oLock(g_oInstanceMutex);
    g_lInstanceCount++;
    CEngine* poEngine = new (std::nothrow) CEngine(pszLogPath, lDebugLevel, g_lInstanceCount == 1);
    if (!poEngine) {
        g_lInstanceCount--;
        return nullptr;
    }
    roLiveEngines().insert(poEngine);
    return poEngine;
}

void CEngine::vStop(QVXE_HANDLE hEngine)
{
    CEngine* poEngine = nullptr;
    {
        std::lock_guard<std::mutex> oLock(g_oInstanceMutex);
        auto it = roLiveEngines().find(static_cast<const CEngine*>(hEngine));
        if (it != roLiveEngines().end()) {
            poEngine = static_cast<CEngine*>(hEngine);
            roLiveEngines().erase(it);
        }
    }
    // Deleted outside the mutex: the teardown may join card threads that
    // themselves ask whether an engine is running.
    delete poEngine;
    std::lock_guard<std::mutex> oLock(g_oInstanceMutex);
    if (g_lInstanceCount > 0)
        g_lInstanceCount--;
}

CEngine* CEngine::poFind(QVXE_HANDLE hEngine)
{
    if (!hEngine)
        return nullptr;
    std::lock_guard<std::mutex> oLock(g_oInstanceMutex);
    return roLiveEngines().count(static_cast<const CEngine*>(hEngine))
               ? static_cast<CEngine*>(hEngine)
               : nullptr;
}

int32_t CEngine::lGetInstanceCount()
{
    std::lock_guard<std::mutex> oLock(g_oInstanceMutex);
    return g_lInstanceCount;
}

const CEngine* CEngine::poGetDeviceOwner(uint32_t dwDevice)
{
    return dwDevice < QVXE_MAX_DEVICES ? g_apoOwner[dwDevice].load(std::memory_order_acquire)
                                       : nullptr;
}

bool CEngine::bGetIgnoreSync()
{
    return g_bIgnoreSync.load(std::memory_order_relaxed);
}

bool CEngine::bGetFIFOSpeedTest()
{
    return g_bFIFOSpeedTest.load(std::memory_order_relaxed);
}

bool CEngine::bGetStopAtABAOverrun()
{
    return g_bStopAtABAOverrun.load(std::memory_order_relaxed);
}

// ---- construction ----

CEngine::CEngine(const char* pszLogPath, int32_t lDebugLevel, bool bFirstEngine)
{
    m_poSettings = new QVXESettings();
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    if (bFirstEngine) {
        // The debug level is range-checked only when set later: an engine
        // started with level 7 keeps 7.
        m_poSettings->bAddSetup(new QVXESetupInt(10001, 0x20040000, "Debuglevel",
                                                 "Debuglevel for debugging output", lDebugLevel,
                                                 plGetDebugLevelStorage(), 0, 4, 1));
        m_poSettings->bAddSetup(new QVXESetupString(
            10002, 0x20040000, "LogPath", "Log path for engine debugging output",
            pszLogPath ? pszLogPath : "qvxe_debug.txt", &g_pszLogPathSetting, 0,
            [] { vSetLogPath(g_pszLogPathSetting); }));
        vSetLogPath(g_pszLogPathSetting);
        m_poSettings->bAddSetup(new QVXESetupBool(10003, 0x20040000, "IgnoreSync",
                                                  "Ignore Kel-Sync (use with single cards only!)",
                                                  g_bIgnoreSync.load(), &g_bIgnoreSync));
    }
}

CEngine::~CEngine()
{
    // Devices this engine held become free; a later engine may even get the
    // same address and must not inherit them.
    for (auto& oOwner : g_apoOwner) {
        const CEngine* poSelf = this;
        oOwner.compare_exchange_strong(poSelf, nullptr);
    }
    // The scan creates no card objects in this build, so the device table
    // holds none to delete. Only what this engine opened is closed: both
    // accesses count their users, and an engine that never loaded the
    // driver library must not unload it under another engine.
    if (m_bOdlxOpen)
        odlx_vCloseLibrary();
    if (m_bKrvmLoaded)
        krvm_vCloseLibrary();
    delete m_poSettings;
}

// ---- hardware scan ----

uint32_t CEngine::dwInitHardware(uint32_t* pdwDeviceCount, QVXE_PROGRESS_CALLBACK pfnProgress)
{
    if (lGetState() != QVXE_STATE_CREATED) {
        // A second scan would add every card again; the cards found stay.
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::dwInitHardware - hardware already initialised\n");
        if (pdwDeviceCount)
            *pdwDeviceCount = m_dwDeviceCount;
        return QVXE_ERR_NONE;
    }

    vProgress(pfnProgress, "Initialize ODLX library...");
    uint32_t dwResult = dwScanLegacyCards();
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;

    vProgress(pfnProgress, "Initialize KRVM library...");
    bool bSyncWarning = false;
    dwResult = dwScanKrvmCards(pfnProgress, &bSyncWarning);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;

    if (pdwDeviceCount)
        *pdwDeviceCount = m_dwDeviceCount;
    vSetState(QVXE_STATE_HW_INIT);
    vRegisterBufferSettings();
    return bSyncWarning ? QVXE_ERR_SYNC_WARNING : QVXE_ERR_NONE;
}

uint32_t CEngine::dwScanLegacyCards()
{
    if (odlx_wInitLibrary() != 0)
        return QVXE_ERR_NONE;
    m_bOdlxOpen = true;

    int hDevice = odlx_hGetHandle(0);
    if (hDevice >= 0) {
        int32_t lVersion = 0;
        odlx_wGetParam(hDevice, KRV_GETDRVVERSION, &lVersion);
        lVersion &= 0xFFFF;
        if (lVersion < kMinOdlxDriverBuild) {
            close(hDevice);
            odlx_vCloseLibrary();
            m_bOdlxOpen = false;
            if (lGetDebugLevel() < 4)
                vLogMessage(0, "CEngine::dwInitHardware - ODLX driver too old (%d < %d)\n",
                            lVersion, kMinOdlxDriverBuild);
            return QVXE_ERR_DRIVER_TOO_OLD;
        }
        // Legacy card objects are not part of this build: the device is not
        // taken into the table.
        close(hDevice);
    }

    // No legacy card in the table: the legacy access is not needed.
    if (m_dwDeviceCount == 0) {
        odlx_vCloseLibrary();
        m_bOdlxOpen = false;
    }
    return QVXE_ERR_NONE;
}

uint32_t CEngine::dwScanKrvmCards(QVXE_PROGRESS_CALLBACK, bool* pbSyncWarning)
{
    *pbSyncWarning = false;
    // Without the driver library there are no current-generation cards.
    if (krvm_wInitLibrary() != 0)
        return QVXE_ERR_NONE;
    m_bKrvmLoaded = true;

    int32_t lVersion = 0;
    krvm_dwGetParam_i32(nullptr, KRV_GETDRVVERSION, &lVersion);
    if (static_cast<uint32_t>(lVersion & 0xFFFF) < KRVM_MIN_DRIVER_BUILD) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::dwInitHardware - Krvm driver too old\n");
        return QVXE_ERR_DRIVER_TOO_OLD;
    }
    // Current-generation card objects are not part of this build: no local
    // or remote card is opened.
    return QVXE_ERR_NONE;
}

void CEngine::vRegisterBufferSettings()
{
    m_lSWBufferCeilingKB = 1048576;
    m_poSettings->bAddSetup(new QVXESetupBool(
        30001, 0x20000001, "BufferAutoSetup",
        "All buffer and block settings for data transfer are done automatically", true,
        &m_bBufferAutoSetup));
    m_poSettings->bAddSetup(new QVXESetupBool(30005, 0x80000001, "FIFOSpeedTest",
                                              "Read test data as quickly as possible from card",
                                              false, &g_bFIFOSpeedTest));
    m_poSettings->bAddSetup(new QVXESetupBool(30006, 0x80000001, "StopAtABAOverrun",
                                              "Stop acquisition after ABA overrun", false,
                                              &g_bStopAtABAOverrun));
    m_poSettings->bAddSetup(new QVXESetupInt(
        30004, 0x20100002, "BufferHWBuf_kB",
        "Size of the used hardware buffer (output only) in kBytes", 16384, &m_lHWBufferKB, 1,
        16384, 1, 30001));
    m_poSettings->bAddSetup(new QVXESetupInt(30003, 0x20100002, "BufferSWBuf_kB",
                                             "Size of used software buffer in kBytes", 65536,
                                             &m_lSWBufferKB, 64, m_lSWBufferCeilingKB, 1, 30001));
    m_poSettings->bAddSetup(new QVXESetupInt(30002, 0x20100002, "BufferBlockSize_kB",
                                             "Size of notify blocks in kBytes", 64,
                                             &m_lNotifyBlockKB, 4, 131072, 4, 30001));
}

// ---- locking ----

uint32_t CEngine::dwLockHw(const uint32_t* pdwMask)
{
    if (bAnyMaskBitFrom(pdwMask, m_dwDeviceCount)) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::dwLockHw - card not available\n");
        return QVXE_ERR_CARD_NOT_AVAILABLE;
    }
    if (m_dwDeviceCount == 0) {
        m_poMaster = nullptr;
        vSetState(QVXE_STATE_HW_INIT);
        return QVXE_ERR_NONE;
    }
    // Locking a card needs the card objects, which this build has none of.
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwUnlockHw(const uint32_t*)
{
    if (m_dwDeviceCount == 0) {
        vSetState(QVXE_STATE_HW_INIT);
        return QVXE_ERR_NONE;
    }
    return QVXE_ERR_NOT_IMPLEMENTED;
}

// ---- structure calls ----

uint32_t CEngine::dwCheckStruct(const char* pszOperation, uint32_t dwStructId, uint32_t dwSize,
                                uint32_t dwExpectedSize) const
{
    if (dwExpectedSize == 0) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::%s - unknown structure id %d\n", pszOperation,
                        static_cast<int>(dwStructId));
        return QVXE_ERR_UNKNOWN_STRUCT_ID;
    }
    if (dwSize != dwExpectedSize) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::%s - structure size does not match type\n", pszOperation);
        return QVXE_ERR_STRUCT_SIZE;
    }
    return QVXE_ERR_NONE;
}

uint32_t CEngine::dwSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t,
                          void* pBuffer, uint32_t dwSize)
{
    // The mode structure goes to every held device and has no device index.
    if (dwStructId == QVXE_SID_MODESET && dwSize == 52 && pBuffer)
        return m_dwDeviceCount == 0 ? QVXE_ERR_NONE : QVXE_ERR_NOT_IMPLEMENTED;

    if (dwDevice >= m_dwDeviceCount) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::dwSetup - device index %d not valid\n",
                        static_cast<int>(dwDevice));
        return QVXE_ERR_INVALID_DEVICE;
    }
    uint32_t dwResult = dwCheckStruct("dwSetup", dwStructId, pBuffer ? dwSize : 0,
                                      dwGetStructSize(dwStructId, QVXESidCall::Setup));
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwGetCurrentSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t,
                                    void* pBuffer, uint32_t dwSize)
{
    if (dwStructId == QVXE_SID_MODESET && dwSize == 52 && pBuffer) {
        std::memset(pBuffer, 0, dwSize);
        return m_dwDeviceCount == 0 ? QVXE_ERR_NONE : QVXE_ERR_NOT_IMPLEMENTED;
    }

    if (dwDevice >= m_dwDeviceCount) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::dwGetCurrentSetup - device index %d not valid\n",
                        static_cast<int>(dwDevice));
        return QVXE_ERR_INVALID_DEVICE;
    }
    uint32_t dwResult =
        dwCheckStruct("dwGetCurrentSetup", dwStructId, pBuffer ? dwSize : 0,
                      dwGetStructSize(dwStructId, QVXESidCall::GetCurrentSetup));
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwGetInfo(uint32_t dwDevice, uint32_t dwStructId, uint32_t, void* pBuffer,
                            uint32_t dwSize)
{
    if (dwStructId != QVXE_SID_MODEINFO && dwDevice != QVXE_DEVICE_ALL &&
        dwDevice >= m_dwDeviceCount) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::dwGetInfo - device index %d not valid\n",
                        static_cast<int>(dwDevice));
        return QVXE_ERR_INVALID_DEVICE;
    }
    uint32_t dwResult = dwCheckStruct("dwGetInfo", dwStructId, pBuffer ? dwSize : 0,
                                      dwGetStructSize(dwStructId, QVXESidCall::GetInfo));
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    std::memset(pBuffer, 0, dwSize);
    // Merged status and mode info over no cards stay zero.
    return m_dwDeviceCount == 0 ? QVXE_ERR_NONE : QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwSetDriverText(const char*)
{
    return m_dwDeviceCount == 0 ? QVXE_ERR_NONE : QVXE_ERR_NOT_IMPLEMENTED;
}

void CEngine::vGetDriverErrorText(char* pszBuffer, uint32_t dwSize) const
{
    // No card object keeps a driver error text in this build.
    if (pszBuffer && dwSize > 0)
        pszBuffer[0] = '\0';
}

// ---- register access ----
// Every device reaching these is held by this engine, which needs a card
// object; this build creates none.

uint32_t CEngine::dwSetParam_i32(uint32_t, uint32_t, uint32_t, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwSetParam_i64(uint32_t, uint32_t, int64_t, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwSetParam_d64(uint32_t, uint32_t, double, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwGetParam_i32(uint32_t, uint32_t, int32_t*, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwGetParam_i64(uint32_t, uint32_t, int64_t*, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t CEngine::dwGetParam_d64(uint32_t, uint32_t, double*, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

// ---- interface helpers ----

bool bCheckEngine(QVXE_HANDLE hEngine, int32_t lLowestState, uint32_t dwDevice,
                  CEngine** ppoEngine, uint32_t* pdwResult)
{
    CEngine* poEngine = CEngine::poFind(hEngine);
    *ppoEngine = poEngine;
    if (!poEngine) {
        if (bLogEngineErrors())
            vLogMessage(0, "bCheckEngine - engine handle not valid\n");
        *pdwResult = QVXE_ERR_INVALID_HANDLE;
        return false;
    }
    if (dwDevice >= QVXE_MAX_DEVICES) {
        if (bLogEngineErrors())
            vLogMessage(0, "bCheckEngine - device index not valid\n");
        *pdwResult = QVXE_ERR_INVALID_DEVICE;
        return false;
    }
    int32_t lState = poEngine->lGetState();
    if (lState >= lLowestState) {
        *pdwResult = QVXE_ERR_NONE;
        return true;
    }
    if (lState == QVXE_STATE_VERSION_CONFLICT)
        *pdwResult = QVXE_ERR_INTERFACE_VERSION;
    else if (lState == QVXE_STATE_CREATED)
        *pdwResult = QVXE_ERR_NOT_INITIALIZED;
    else
        *pdwResult = QVXE_ERR_DEVICE_NOT_LOCKED;
    return false;
}

void vLogCall(QVXE_HANDLE hEngine, uint64_t qwRepeatKey, uint32_t dwResult,
              const char* pszFormat, ...)
{
    if (dwResult == QVXE_ERR_NONE && lGetDebugLevel() > 0)
        return;
    char szCall[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szCall, sizeof(szCall), pszFormat, args);
    va_end(args);
    char szText[200];
    QVXEng_GetErrorText(hEngine, dwResult, szText, sizeof(szText));
    vLogMessage(qwRepeatKey, "%s -> %x (%s)\n", szCall, dwResult, szText);
}
