// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_engine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

#include "qvxe_card_factory.h"
#include "qvxe_data.h"
#include "qvxe_drvconf.h"
#include "qvxe_errortext.h"
#include "qvxe_hwbase.h"
#include "qvxe_log.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvxe_setup_rules.h"
#include "qvxe_sid.h"

namespace {

// Lowest legacy driver build (low 16 bits of KRV_GETDRVVERSION) accepted.
constexpr int32_t kMinOdlxDriverBuild = 13000;
constexpr uint32_t kLocalCards = 32;
constexpr uint32_t kRemoteCards = 32;
// Synchronisation capability of the kind word (bits 8-15).
constexpr uint32_t kSyncCapMask = 0xFF00;
constexpr uint32_t kSyncLegacy = 0x300;
constexpr uint32_t kSyncKelSync = 0x400;
constexpr uint32_t kSyncModuleless = 0x800;
// Feature bit of a card whose LAN instrument information is read.
constexpr uint32_t kFeatureLinkar = 0x8000;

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

// Device owner table, shared by all engines of the process. Lock, unlock
// and register calls of several engines may run on different threads; the
// mutex makes "nobody else holds it, so it is mine now" one step.
std::mutex g_oOwnerMutex;
const CEngine* g_apoOwner[QVXE_MAX_DEVICES] = {};  // guarded by g_oOwnerMutex

// Storage of the "LogPath" setting, used on the setting thread only; the log
// takes its own copy through the change callback.
char* g_pszLogPathSetting = nullptr;

bool bLogEngineErrors()
{
    return lGetDebugLevel() <= 3;
}

void vProgress(QVXE_PROGRESS_CALLBACK pfnProgress, const std::string& sText)
{
    if (pfnProgress)
        pfnProgress(sText.c_str());
}

bool bMasked(const uint32_t* pdwMask, uint32_t dwDevice)
{
    return (pdwMask[dwDevice / 32] >> (dwDevice % 32)) & 1u;
}

bool bAnyMaskBitFrom(const uint32_t* pdwMask, uint32_t dwFirst)
{
    for (uint32_t n = dwFirst; n < QVXE_MAX_DEVICES; ++n)
        if (bMasked(pdwMask, n))
            return true;
    return false;
}

// Clock master word of a card at a sync position (module connector).
uint32_t dwPositionBit(uint32_t dwPosition)
{
    return dwPosition < 32 ? 1u << dwPosition : 0;
}

// The four dotted numbers of an IPv4 text as one word; 0 when it is none.
uint32_t dwAddressWord(const char* pszIP)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(pszIP, "%u.%u.%u.%u", &a, &b, &c, &d) != 4)
        return 0;
    return ((a & 0xFF) << 24) | ((b & 0xFF) << 16) | ((c & 0xFF) << 8) | (d & 0xFF);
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
    if (dwDevice >= QVXE_MAX_DEVICES)
        return nullptr;
    std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
    return g_apoOwner[dwDevice];
}

void CEngine::vSnapshotOwners(const CEngine** papoOwners)
{
    std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
    std::copy(std::begin(g_apoOwner), std::end(g_apoOwner), papoOwners);
}

bool CEngine::bGetIgnoreSync()
{
    return QVXEHwFlags::bGetIgnoreSync();
}

bool CEngine::bGetFIFOSpeedTest()
{
    return QVXEHwFlags::bGetFIFOSpeedTest();
}

bool CEngine::bGetStopAtABAOverrun()
{
    return QVXEHwFlags::bGetStopAtABAOverrun();
}

// ---- construction ----

CEngine::CEngine(const char* pszLogPath, int32_t lDebugLevel, bool bFirstEngine)
{
    m_poSettings = new QVXESettings();
    // The data manager registers its settings in the new registry.
    m_poData = new QVXEData(m_poSettings);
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
                                                  QVXEHwFlags::s_bIgnoreSync.load(), &QVXEHwFlags::s_bIgnoreSync));
    }
}

CEngine::~CEngine()
{
    // Devices this engine held become free; a later engine may even get the
    // same address and must not inherit them.
    {
        std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
        for (const CEngine*& rpoOwner : g_apoOwner)
            if (rpoOwner == this)
                rpoOwner = nullptr;
    }
    vReleaseScan();
    // Cards are gone: no transfer thread pushes into a file any more.
    delete m_poData;
    m_poData = nullptr;
    delete m_poSettings;
}

CHWBase* CEngine::poGetCard(uint32_t dwDevice) const
{
    return dwDevice < m_dwDeviceCount ? m_apoDevices[dwDevice] : nullptr;
}

bool CEngine::bOwnsDevice(uint32_t dwDevice) const
{
    return poGetDeviceOwner(dwDevice) == this;
}

// ---- hardware scan ----

bool CEngine::bAppendCard(CHWBase* poCard)
{
    if (!poCard)
        return false;
    if (bTableFull()) {
        delete poCard;
        return false;
    }
    // Cards report setup changes and their channel records to this
    // engine's data manager.
    poCard->vSetDataLink(m_poData);
    m_apoDevices[m_dwDeviceCount++] = poCard;
    return true;
}

void CEngine::vReleaseScan()
{
    // Cards first: they close their driver handles before the accesses go.
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        delete m_apoDevices[n];
        m_apoDevices[n] = nullptr;
    }
    m_dwDeviceCount = 0;
    m_poMaster = nullptr;
    // Only what this engine opened is closed: both accesses count their
    // users, and an engine that never loaded the driver library must not
    // unload it under another engine.
    if (m_bOdlxOpen)
        m_poFactory->vCloseLegacyAccess();
    if (m_bKrvmLoaded)
        m_poFactory->vCloseDriverLibrary();
    m_bOdlxOpen = false;
    m_bKrvmLoaded = false;
}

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
    m_poFactory = poGetCardFactory();

    vProgress(pfnProgress, "Initialize ODLX library...");
    uint32_t dwNextGroup = 1;
    uint32_t dwResult = dwScanLegacyCards(&dwNextGroup);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;

    vProgress(pfnProgress, "Initialize KRVM library...");
    m_dwFirstCurrentIndex = m_dwDeviceCount;
    m_dwFirstLocalNumber = 0;
    SyncGroups vGroups;
    bool bSyncWarning = false;
    if (m_poFactory->bOpenDriverLibrary()) {
        m_bKrvmLoaded = true;
        int32_t lVersion = 0;
        m_poFactory->dwGetDriverParam(nullptr, KRV_GETDRVVERSION, &lVersion);
        if (static_cast<uint32_t>(lVersion & 0xFFFF) < KRVM_MIN_DRIVER_BUILD) {
            if (bLogEngineErrors())
                vLogMessage(0, "CEngine::dwInitHardware - Krvm driver too old\n");
            vReleaseScan();
            return QVXE_ERR_DRIVER_TOO_OLD;
        }
        // A card another engine of the process has open answers "in use";
        // with exactly two engines it keeps its place as an empty entry so
        // that both engines number the devices alike.
        const bool bTwoEngines = lGetInstanceCount() == 2;
        vScanLocalCards(pfnProgress, bTwoEngines);
        vScanRemoteCards(pfnProgress, bTwoEngines);
        dwResult = dwFormSyncGroups(dwNextGroup, &vGroups, &bSyncWarning);
        if (dwResult != QVXE_ERR_NONE) {
            vReleaseScan();
            return dwResult;
        }
    }
    vFinishScan(vGroups);

    if (pdwDeviceCount)
        *pdwDeviceCount = m_dwDeviceCount;
    vSetState(QVXE_STATE_HW_INIT);
    vRegisterBufferSettings();
    return bSyncWarning ? QVXE_ERR_SYNC_WARNING : QVXE_ERR_NONE;
}

uint32_t CEngine::dwScanLegacyCards(uint32_t* pdwNextGroup)
{
    *pdwNextGroup = 1;
    if (!m_poFactory->bOpenLegacyAccess())
        return QVXE_ERR_NONE;
    m_bOdlxOpen = true;

    for (uint32_t n = 0; n < QVXE_MAX_DEVICES && !bTableFull(); ++n) {
        int hDevice = m_poFactory->hOpenLegacyDevice(n);
        if (hDevice < 0)
            break;
        if (n == 0) {
            int32_t lVersion = 0;
            m_poFactory->wGetLegacyParam(hDevice, KRV_GETDRVVERSION, &lVersion);
            lVersion &= 0xFFFF;
            if (lVersion < kMinOdlxDriverBuild) {
                m_poFactory->vCloseLegacyDevice(hDevice);
                vReleaseScan();
                if (lGetDebugLevel() < 4)
                    vLogMessage(0, "CEngine::dwInitHardware - ODLX driver too old (%d < %d)\n",
                                lVersion, kMinOdlxDriverBuild);
                return QVXE_ERR_DRIVER_TOO_OLD;
            }
        }
        bAppendCard(m_poFactory->poNewLegacyCard(static_cast<int32_t>(n), hDevice, m_poSettings,
                                                 m_poData));
    }

    // Legacy synchronisation: one group of every card that can take part;
    // the first is the carrier unless a later series-6 card takes over.
    CHWBase* poFirst = nullptr;
    uint32_t dwPosition = 0;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (!poCard || !(poCard->dwGetKind() & kSyncLegacy))
            continue;
        if (!poFirst) {
            poFirst = poCard;
            poCard->vSetCarrier(true);
        } else if (poCard->dwGetSeries() == 6) {
            poCard->vSetCarrier(true);
            poFirst->vSetCarrier(false);
        }
        poCard->vSetSyncGroup(1);
        poCard->vSetSyncPosition(dwPosition++);
    }
    if (poFirst)
        *pdwNextGroup = 2;

    if (m_dwDeviceCount == 0) {
        m_poFactory->vCloseLegacyAccess();
        m_bOdlxOpen = false;
    }
    return QVXE_ERR_NONE;
}

void CEngine::vScanLocalCards(QVXE_PROGRESS_CALLBACK pfnProgress, bool bTwoEngines)
{
    bool bFirstLocal = true;
    for (uint32_t k = 0; k < kLocalCards && !bTableFull(); ++k) {
        const std::string sName = "/dev/krvm" + std::to_string(k);
        vProgress(pfnProgress, "Opening " + sName + "...");
        const uint32_t dwCountBefore = m_dwDeviceCount;
        krvm_drv_handle hDevice = m_poFactory->hOpenDevice(sName.c_str());
        if (hDevice) {
            int32_t lMapped = 0;
            m_poFactory->dwGetDriverParam(hDevice, KRV_ISMAPPEDCARD, &lMapped);
            if (static_cast<uint32_t>(lMapped) == KRVM_REMOTE_MAPPED) {
                // The same card is found again through its remote section.
                if (lGetDebugLevel() <= 1)
                    vLogMessage(0, "CEngine::dwInitHardware - ignored mapped remote device\n");
                m_poFactory->vCloseDevice(hDevice);
                continue;
            }
            bAppendCard(m_poFactory->poNewKrvmCard(static_cast<int32_t>(k), hDevice,
                                                   m_poSettings, m_poData));
        } else {
            char szText[KRVM_ERRORTEXT_LEN];
            const uint32_t dwError = m_poFactory->dwGetOpenError(szText);
            if (bTwoEngines && dwError == KRVERR_CARDINUSE)
                m_apoDevices[m_dwDeviceCount++] = nullptr;
            else if (dwError != KRVERR_CARDNOTFOUND)
                bAppendCard(m_poFactory->poNewLockedKrvmCard(szText, static_cast<int32_t>(k),
                                                             m_poSettings, m_poData));
        }
        if (bFirstLocal && m_dwDeviceCount > dwCountBefore) {
            m_dwFirstLocalNumber = k;
            bFirstLocal = false;
        }
    }
}

void CEngine::vScanRemoteCards(QVXE_PROGRESS_CALLBACK pfnProgress, bool bTwoEngines)
{
    std::vector<uint32_t> vdwTimedOut;
    for (uint32_t r = 1; r <= kRemoteCards && !bTableFull(); ++r) {
        char szSection[32];
        std::snprintf(szSection, sizeof(szSection), "Remote Card # %02u", r);
        if (!bCheckSetupSection(szSection, false))
            continue;
        char szIP[17] = "";
        bReadSetupValueString(szSection, "IP", szIP, sizeof(szIP), "", false);
        const uint32_t dwAddress = dwAddressWord(szIP);
        // An instrument that timed out once in this scan would only time
        // out again for each of its cards.
        if (std::find(vdwTimedOut.begin(), vdwTimedOut.end(), dwAddress) != vdwTimedOut.end())
            continue;
        uint32_t dwInst = 0;
        bReadSetupValueInt(szSection, "Inst", &dwInst, 0, false);
        const std::string sAddress =
            std::string("TCPIP[]::") + szIP + "::inst" + std::to_string(dwInst);
        vProgress(pfnProgress, "Opening " + sAddress + "...");

        const int32_t lDevice = static_cast<int32_t>(r - 1);
        krvm_drv_handle hDevice = m_poFactory->hOpenDevice(sAddress.c_str());
        CHWBase* poCard = nullptr;
        if (hDevice) {
            poCard = m_poFactory->poNewKrvmCard(lDevice, hDevice, m_poSettings, m_poData);
        } else {
            char szText[KRVM_ERRORTEXT_LEN];
            const uint32_t dwError = m_poFactory->dwGetOpenError(szText);
            if (bTwoEngines && dwError == KRVERR_CARDINUSE) {
                if (!bTableFull())
                    m_apoDevices[m_dwDeviceCount++] = nullptr;
                continue;
            }
            if (!bTwoEngines && dwError == KRVERR_NETTIMEOUT) {
                vdwTimedOut.push_back(dwAddress);
                vProgress(pfnProgress, "Opening " + sAddress + "... Timeout");
            }
            if (dwError != KRVERR_CARDNOTFOUND)
                poCard = m_poFactory->poNewLockedKrvmCard(szText, lDevice, m_poSettings, m_poData);
        }
        if (poCard)
            poCard->vSetRemoteAddress(sAddress.c_str());
        bAppendCard(poCard);
    }
}

uint32_t CEngine::dwFormSyncGroups(uint32_t dwNextGroup, SyncGroups* pvGroups,
                                   bool* pbSyncWarning)
{
    uint32_t dwModule = 0;
    std::vector<uint32_t> vdwModuleless;
    for (uint32_t n = m_dwFirstCurrentIndex; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (!poCard)
            continue;
        const uint32_t dwKind = poCard->dwGetKind();
        if (dwKind & kSyncKelSync) {
            poCard->vSetCarrier(true);
            if (!poCard->bInitSync(dwModule++)) {
                // The card works alone; the scan reports the warning.
                poCard->vSetCarrier(false);
                poCard->vDisableSync();
                *pbSyncWarning = true;
                continue;
            }
            uint32_t adwCards[QVXE_SYNC_MAX_CARDS] = {};
            uint32_t dwConnected = poCard->dwGetSyncCards(adwCards);
            if (dwConnected == 0) {
                if (bLogEngineErrors())
                    vLogMessage(0, "CEngine::dwInitHardware - Quon synchronisation init failed\n");
                return QVXE_ERR_SYNC_INIT;
            }
            dwConnected = std::min(dwConnected, QVXE_SYNC_MAX_CARDS);
            // Module connectors count local device files; a LAN instrument
            // numbers its cards from its first one.
            const bool bRemote = poCard->stGetHwInfo().dwFlags & QVXE_HWFLAG_REMOTE;
            const int64_t llBase = static_cast<int64_t>(m_dwFirstCurrentIndex) -
                                   (bRemote ? 0 : static_cast<int64_t>(m_dwFirstLocalNumber));
            std::vector<uint32_t> vdwGroup;
            for (uint32_t p = 0; p < dwConnected; ++p) {
                // The module reports what is plugged in; a number naming no
                // card of this scan is passed over.
                const int64_t llEntry = llBase + adwCards[p];
                if (llEntry < static_cast<int64_t>(m_dwFirstCurrentIndex) ||
                    llEntry >= static_cast<int64_t>(m_dwDeviceCount))
                    continue;
                CHWBase* poMember = m_apoDevices[llEntry];
                if (!poMember)
                    continue;
                poMember->vSetSyncGroup(dwNextGroup);
                poMember->vSetSyncPosition(p);
                vdwGroup.push_back(static_cast<uint32_t>(llEntry));
            }
            pvGroups->push_back(vdwGroup);
            dwNextGroup++;
        } else if (dwKind & kSyncModuleless) {
            vdwModuleless.push_back(n);
        }
    }
    if (!vdwModuleless.empty()) {
        for (uint32_t p = 0; p < vdwModuleless.size(); ++p) {
            CHWBase* poCard = m_apoDevices[vdwModuleless[p]];
            poCard->vSetCarrier(p == 0);
            poCard->vSetSyncGroup(dwNextGroup);
            poCard->vSetSyncPosition(p);
        }
        pvGroups->push_back(vdwModuleless);
    }
    return QVXE_ERR_NONE;
}

void CEngine::vFinishScan(const SyncGroups& vGroups)
{
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n)
        if (m_apoDevices[n])
            m_apoDevices[n]->dwUpdateInfo(QVXE_SID_HWINFO);
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n)
        if (m_apoDevices[n])
            m_apoDevices[n]->vSetDeviceTable(m_dwDeviceCount, m_apoDevices);

    // Each group starts with its carrier as clock and trigger master.
    for (const std::vector<uint32_t>& vdwGroup : vGroups) {
        for (uint32_t dwEntry : vdwGroup) {
            CHWBase* poCard = m_apoDevices[dwEntry];
            poCard->dwUpdateInfo(QVXE_SID_MODEINFO);
            ST_QVXE_MODESET stMode{};
            poCard->dwGetCurrentSetup(QVXE_SID_MODESET, 0, &stMode);
            const bool bCarrier = poCard->bIsCarrier();
            stMode.dwClkMaster = bCarrier ? dwPositionBit(poCard->dwGetSyncPosition()) : 0;
            stMode.adwTrigMasterMask[0] = bCarrier ? 1 : 0;
            poCard->dwSetup(QVXE_SID_MODESET, 0, &stMode);
        }
    }

    for (uint32_t n = m_dwFirstCurrentIndex; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (poCard && (poCard->stGetHwInfo().dwFeatures & kFeatureLinkar) &&
            poCard->bReadsGroupInfo())
            poCard->dwUpdateInstrumentInfo();
    }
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
                                              false, &QVXEHwFlags::s_bFIFOSpeedTest));
    m_poSettings->bAddSetup(new QVXESetupBool(30006, 0x80000001, "StopAtABAOverrun",
                                              "Stop acquisition after ABA overrun", false,
                                              &QVXEHwFlags::s_bStopAtABAOverrun));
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

void CEngine::vUpdateLockState()
{
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    bool bHolds = std::find(std::begin(apoOwners), std::end(apoOwners), this) != std::end(apoOwners);
    vSetState(bHolds ? QVXE_STATE_LOCKED : QVXE_STATE_HW_INIT);
}

uint32_t CEngine::dwLockHw(const uint32_t* pdwMask)
{
    const uint32_t dwCount = m_dwDeviceCount;
    if (bAnyMaskBitFrom(pdwMask, dwCount)) {
        if (bLogEngineErrors())
            vLogMessage(0, "CEngine::dwLockHw - card not available\n");
        return QVXE_ERR_CARD_NOT_AVAILABLE;
    }

    // A device of another engine is refused however many engines run. A
    // placeholder stands for a card another engine of the process has open.
    uint32_t dwMasked = 0;
    for (uint32_t n = 0; n < dwCount; ++n) {
        if (!bMasked(pdwMask, n))
            continue;
        dwMasked++;
        const CEngine* poOwner = poGetDeviceOwner(n);
        if (!m_apoDevices[n] || (poOwner && poOwner != this)) {
            if (bLogEngineErrors())
                vLogMessage(0, "CEngine::dwLockHw - card already locked\n");
            return QVXE_ERR_DEVICE_LOCKED_ELSEWHERE;
        }
    }

    // Group rules. The master is only chosen here and taken over once the
    // rules hold, so a refused mask leaves the devices held so far, and
    // their master, as they were.
    CHWBase* poMaster = nullptr;
    uint32_t dwMasterIndex = 0;
    CHWBase* poFirst = nullptr;
    uint32_t dwCapability = 0, dwGroup = 0;
    for (uint32_t n = 0; n < dwCount; ++n) {
        if (!bMasked(pdwMask, n))
            continue;
        CHWBase* poCard = m_apoDevices[n];
        const uint32_t dwCardCapability = poCard->dwGetKind() & kSyncCapMask;
        if (!poFirst) {
            poFirst = poCard;
            dwCapability = dwCardCapability;
            dwGroup = poCard->dwGetSyncGroup();
            if (dwMasked == 1) {
                poMaster = poCard;
                dwMasterIndex = n;
            }
        } else if (dwCardCapability == 0) {
            if (bLogEngineErrors())
                vLogMessage(0, "CEngine::dwLockHw - sync not available for group of hardware\n");
            return QVXE_ERR_DEVICE_GROUP;
        } else if (dwCardCapability != dwCapability || poCard->dwGetSyncGroup() != dwGroup) {
            if (bLogEngineErrors())
                vLogMessage(0, "CEngine::dwLockHw - sync type of hardware does not match\n");
            return QVXE_ERR_DEVICE_GROUP;
        }
        if (poCard->bIsCarrier()) {
            poMaster = poCard;
            dwMasterIndex = n;
        }
    }
    if (dwMasked > 1 && !poMaster)
        return QVXE_ERR_DEVICE_GROUP;

    m_poMaster = poMaster;
    m_dwMasterIndex = dwMasterIndex;
    uint32_t dwResult = QVXE_ERR_NONE;
    for (uint32_t n = 0; n < dwCount && dwResult == QVXE_ERR_NONE; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (bMasked(pdwMask, n)) {
            const CEngine* poBefore = nullptr;
            {
                // Check and take in one step: another engine's thread may
                // have locked the device since the test above.
                std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
                poBefore = g_apoOwner[n];
                if (poBefore && poBefore != this)
                    dwResult = QVXE_ERR_DEVICE_LOCKED_ELSEWHERE;
                else
                    g_apoOwner[n] = this;
            }
            if (dwResult != QVXE_ERR_NONE) {
                if (bLogEngineErrors())
                    vLogMessage(0, "CEngine::dwLockHw - card already locked\n");
            } else if ((dwResult = poCard->dwLockCard(dwMasked)) != QVXE_ERR_NONE) {
                // A card that refused stays as it was, and so does its entry.
                std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
                g_apoOwner[n] = poBefore;
            }
            continue;
        }
        const CEngine* poOwner = poGetDeviceOwner(n);
        if (poOwner && poOwner != this)
            continue;
        // The card is released before its entry: no other engine can take
        // the device while this engine's card still holds it.
        if (poCard)
            dwResult = poCard->dwUnlockCard();
        if (poOwner == this) {
            std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
            g_apoOwner[n] = nullptr;
        }
    }

    for (uint32_t n = 0; n < dwCount && dwResult == QVXE_ERR_NONE; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (!bMasked(pdwMask, n) || !poCard->bIsCarrier())
            continue;
        if (bGetIgnoreSync()) {
            poCard->vDisableSync();
        } else if (!poCard->bReInitSync()) {
            if (bLogEngineErrors())
                vLogMessage(0, "%s - Quon synchronisation init failed\n", "CEngine::dwLockHw");
            dwResult = QVXE_ERR_SYNC_INIT;
            break;
        }
        poCard->vSetupSyncGroup();
    }
    // What was taken before a failure stays taken; the state follows it.
    vUpdateLockState();
    return dwResult;
}

uint32_t CEngine::dwUnlockHw(const uint32_t* pdwMask)
{
    if (m_dwDeviceCount == 0) {
        vSetState(QVXE_STATE_HW_INIT);
        return QVXE_ERR_NONE;
    }
    {
        std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
        for (uint32_t n = 0; n < QVXE_MAX_DEVICES; ++n) {
            if (bMasked(pdwMask, n) && g_apoOwner[n] != this) {
                if (bLogEngineErrors())
                    vLogMessage(0, "CEngine::dwUnlockHw - card not locked\n");
                return QVXE_ERR_DEVICE_LOCKED_ELSEWHERE;
            }
        }
    }
    uint32_t dwResult = QVXE_ERR_NONE;
    for (uint32_t n = 0; n < m_dwDeviceCount && dwResult == QVXE_ERR_NONE; ++n) {
        if (!bMasked(pdwMask, n))
            continue;
        if (m_poMaster && m_dwMasterIndex == n)
            m_poMaster = nullptr;
        // Card first, entry second, as in the lock.
        if (m_apoDevices[n])
            dwResult = m_apoDevices[n]->dwUnlockCard();
        std::lock_guard<std::mutex> oLock(g_oOwnerMutex);
        g_apoOwner[n] = nullptr;
    }
    vUpdateLockState();
    return dwResult;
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

uint32_t CEngine::dwCheckDeviceIndex(const char* pszOperation, uint32_t dwDevice) const
{
    if (dwDevice < m_dwDeviceCount)
        return QVXE_ERR_NONE;
    if (bLogEngineErrors())
        vLogMessage(0, "CEngine::%s - device index %d not valid\n", pszOperation,
                    static_cast<int>(dwDevice));
    return QVXE_ERR_INVALID_DEVICE;
}

bool CEngine::bSelectOwned(uint32_t dwOwnedIndex, uint32_t* pdwDevice) const
{
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    uint32_t dwPlace = 0;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        if (apoOwners[n] != this || !m_apoDevices[n])
            continue;
        if (dwPlace++ == dwOwnedIndex) {
            *pdwDevice = n;
            return true;
        }
    }
    return false;
}

uint32_t CEngine::dwSetupModeAll(uint32_t dwStructIndex, const ST_QVXE_MODESET* pstMode)
{
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    uint32_t dwOwned = 0;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n)
        if (apoOwners[n] == this && m_apoDevices[n])
            dwOwned++;

    uint32_t dwPlace = 0;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (apoOwners[n] != this || !poCard)
            continue;
        // Towards a card the trigger master mask is one bit: its own.
        ST_QVXE_MODESET stCopy = *pstMode;
        std::memset(stCopy.adwTrigMasterMask, 0, sizeof(stCopy.adwTrigMasterMask));
        stCopy.adwTrigMasterMask[0] = bMasked(pstMode->adwTrigMasterMask, dwPlace) ? 1 : 0;
        if (dwOwned == 1) {
            // A card working alone: a carrier leads its group's clock and
            // trigger; any other card follows the clock of its group.
            const uint32_t dwBit = dwPositionBit(poCard->dwGetSyncPosition());
            if (poCard->bIsCarrier()) {
                stCopy.dwClkMaster = dwBit;
                stCopy.adwTrigMasterMask[0] = 1;
            } else {
                stCopy.dwClkMaster = poCard->dwGetSyncGroup() ? dwBit : 0;
                stCopy.adwTrigMasterMask[0] = 0;
            }
        }
        const uint32_t dwResult = poCard->dwSetup(QVXE_SID_MODESET, dwStructIndex, &stCopy);
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
        dwPlace++;
    }

    // Cards nobody holds must not keep channels from an earlier lock: they
    // would otherwise take part in the next run of the group.
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (!apoOwners[n] && poCard && poCard->bChannelsEnabled()) {
            ST_QVXE_CHMASKSET stNone{};
            poCard->dwSetup(QVXE_SID_CHMASKSET, 0, &stNone);
        }
    }
    return QVXE_ERR_NONE;
}

uint32_t CEngine::dwGetModeAll(uint32_t dwStructIndex, ST_QVXE_MODESET* pstMode)
{
    std::memset(pstMode, 0, sizeof(*pstMode));
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    uint32_t dwPlace = 0;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (apoOwners[n] != this || !poCard)
            continue;
        ST_QVXE_MODESET stCard{};
        const uint32_t dwResult = poCard->dwGetCurrentSetup(QVXE_SID_MODESET, dwStructIndex, &stCard);
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
        pstMode->dwMode = stCard.dwMode;
        pstMode->dwABADivider = stCard.dwABADivider;
        pstMode->dwFlags = stCard.dwFlags;
        if (stCard.dwClkMaster)
            pstMode->dwClkMaster = stCard.dwClkMaster;
        if (stCard.adwTrigMasterMask[0])
            pstMode->adwTrigMasterMask[dwPlace / 32] |= 1u << (dwPlace % 32);
        dwPlace++;
    }
    return QVXE_ERR_NONE;
}

uint32_t CEngine::dwMergeStatus(uint32_t dwStructIndex, ST_QVXE_STATUS* pstStatus)
{
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    std::vector<ST_QVXE_STATUS> vstCards;
    uint32_t dwResult = QVXE_ERR_NONE;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (apoOwners[n] != this || !poCard ||
            !poCard->bGetChannelUse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr))
            continue;
        ST_QVXE_STATUS stCard{};
        dwResult = poCard->dwGetInfo(QVXE_SID_STATUS, dwStructIndex, &stCard);
        vstCards.push_back(stCard);
    }
    vMergeStatus(vstCards.data(), vstCards.size(), pstStatus);
    return dwResult;
}

uint32_t CEngine::dwMergeModeInfo(uint32_t dwStructIndex, ST_QVXE_MODEINFO* pstInfo)
{
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    bool bFirst = true;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (apoOwners[n] != this || !poCard)
            continue;
        ST_QVXE_MODEINFO stCard{};
        const uint32_t dwResult = poCard->dwGetInfo(QVXE_SID_MODEINFO, dwStructIndex, &stCard);
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
        if (bFirst) {
            pstInfo->dwAvailModes = stCard.dwAvailModes;
            pstInfo->dwMaxABADivider = stCard.dwMaxABADivider;
            pstInfo->dwAvailCommands = stCard.dwAvailCommands;
            bFirst = false;
        } else {
            pstInfo->dwAvailModes &= stCard.dwAvailModes;
            pstInfo->dwAvailCommands &= stCard.dwAvailCommands;
            if (stCard.dwMaxABADivider &&
                (!pstInfo->dwMaxABADivider || stCard.dwMaxABADivider < pstInfo->dwMaxABADivider))
                pstInfo->dwMaxABADivider = stCard.dwMaxABADivider;
        }
        pstInfo->dwModeInfo1 = std::max(pstInfo->dwModeInfo1, stCard.dwModeInfo1);
        pstInfo->dwModeInfo2 = std::max(pstInfo->dwModeInfo2, stCard.dwModeInfo2);
        pstInfo->dwFlags |= stCard.dwFlags;
        pstInfo->dwModeInfo3 = stCard.dwModeInfo3;

        // Clock masters by place in their group: the cards of the group
        // before this one, in table order.
        uint32_t dwPlace = 0;
        const uint32_t dwGroup = poCard->dwGetSyncGroup();
        if (dwGroup != 0)
            for (uint32_t m = 0; m < n; ++m)
                if (m_apoDevices[m] && m_apoDevices[m]->dwGetSyncGroup() == dwGroup)
                    dwPlace++;
        if (dwPlace < 32 && ((stCard.adwClkMasterMask[0] >> dwPlace) & 1u))
            pstInfo->adwClkMasterMask[0] |= 1u << dwPlace;
        if (stCard.adwTrigMasterMask[0])
            pstInfo->adwTrigMasterMask[n / 32] |= 1u << (n % 32);
    }
    return QVXE_ERR_NONE;
}

uint32_t CEngine::dwSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwStructIndex,
                          void* pBuffer, uint32_t dwSize)
{
    // The mode structure goes to every held device and has no device index.
    if (dwStructId == QVXE_SID_MODESET && dwSize == sizeof(ST_QVXE_MODESET) && pBuffer)
        return dwSetupModeAll(dwStructIndex, static_cast<const ST_QVXE_MODESET*>(pBuffer));

    uint32_t dwResult = dwCheckDeviceIndex("dwSetup", dwDevice);
    if (dwResult == QVXE_ERR_NONE)
        dwResult = dwCheckStruct("dwSetup", dwStructId, pBuffer ? dwSize : 0,
                                 dwGetStructSize(dwStructId, QVXESidCall::Setup));
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    uint32_t dwCard = 0;
    if (!bSelectOwned(dwDevice, &dwCard)) {
        if (bLogEngineErrors())
            vLogMessage(0, "%s - card not found for given index\n", "dwSetup");
        return QVXE_ERR_CARD_NOT_AVAILABLE;
    }

    if (dwStructId == QVXE_SID_CMDSET) {
        // After the master was unlocked while other devices stay held there
        // is no card to run the command: refuse it as not locked.
        if (!m_poMaster || !bOwnsDevice(m_dwMasterIndex))
            return QVXE_ERR_DEVICE_NOT_LOCKED;
        // An abort or reset drops the run's data: card pushes waiting for
        // cache room must not hold their transfer threads. A stop drains
        // the cards into the file, but their waits for room get a bound.
        const uint32_t dwCmd = static_cast<const ST_QVXE_CMDSET*>(pBuffer)->dwCmd;
        if (m_poData && (dwCmd & (QVXE_CMD_ABORT | QVXE_CMD_RESET)))
            m_poData->vStopPushWaits();
        else if (m_poData && (dwCmd & QVXE_CMD_STOP))
            m_poData->vDrainPushWaits();
        dwResult = m_poMaster->dwCommand(static_cast<ST_QVXE_CMDSET*>(pBuffer));
        if (dwResult != QVXE_ERR_NONE)
            for (uint32_t n = 0; n < m_dwDeviceCount; ++n)
                if (m_apoDevices[n])
                    m_apoDevices[n]->vClearDriverError();
        return dwResult;
    }
    return m_apoDevices[dwCard]->dwSetup(dwStructId, dwStructIndex, pBuffer);
}

uint32_t CEngine::dwGetCurrentSetup(uint32_t dwDevice, uint32_t dwStructId,
                                    uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize)
{
    if (dwStructId == QVXE_SID_MODESET && dwSize == sizeof(ST_QVXE_MODESET) && pBuffer)
        return dwGetModeAll(dwStructIndex, static_cast<ST_QVXE_MODESET*>(pBuffer));

    uint32_t dwResult = dwCheckDeviceIndex("dwGetCurrentSetup", dwDevice);
    if (dwResult == QVXE_ERR_NONE)
        dwResult = dwCheckStruct("dwGetCurrentSetup", dwStructId, pBuffer ? dwSize : 0,
                                 dwGetStructSize(dwStructId, QVXESidCall::GetCurrentSetup));
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    uint32_t dwCard = 0;
    if (!bSelectOwned(dwDevice, &dwCard)) {
        if (bLogEngineErrors())
            vLogMessage(0, "%s - card not found for given index\n", "dwGetCurrentSetup");
        return QVXE_ERR_CARD_NOT_AVAILABLE;
    }
    return m_apoDevices[dwCard]->dwGetCurrentSetup(dwStructId, dwStructIndex, pBuffer);
}

uint32_t CEngine::dwGetInfo(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwStructIndex,
                            void* pBuffer, uint32_t dwSize)
{
    const bool bMergedStatus = dwStructId == QVXE_SID_STATUS && dwDevice == QVXE_DEVICE_ALL;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (dwStructId != QVXE_SID_MODEINFO && !bMergedStatus)
        dwResult = dwCheckDeviceIndex("dwGetInfo", dwDevice);
    if (dwResult == QVXE_ERR_NONE)
        dwResult = dwCheckStruct("dwGetInfo", dwStructId, pBuffer ? dwSize : 0,
                                 dwGetStructSize(dwStructId, QVXESidCall::GetInfo));
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    std::memset(pBuffer, 0, dwSize);

    if (dwStructId == QVXE_SID_HWINFO || dwStructId == QVXE_SID_LINKARINFO) {
        CHWBase* poCard = m_apoDevices[dwDevice];
        if (!poCard)
            return QVXE_ERR_DEVICE_LOCKED_ELSEWHERE;
        dwResult = poCard->dwGetInfo(dwStructId, dwStructIndex, pBuffer);
        if (dwStructId == QVXE_SID_HWINFO && poGetDeviceOwner(dwDevice))
            static_cast<ST_QVXE_HWINFO*>(pBuffer)->dwFlags |= QVXE_HWFLAG_LOCKED;
        return dwResult;
    }
    if (bMergedStatus)
        return dwMergeStatus(dwStructIndex, static_cast<ST_QVXE_STATUS*>(pBuffer));
    if (dwStructId == QVXE_SID_MODEINFO)
        return dwMergeModeInfo(dwStructIndex, static_cast<ST_QVXE_MODEINFO*>(pBuffer));

    // Only a card this engine holds answers: an empty entry or another
    // engine's device is never read.
    uint32_t dwCard = 0;
    if (!bSelectOwned(dwDevice, &dwCard)) {
        if (bLogEngineErrors())
            vLogMessage(0, "%s - card not found for given index\n", "dwGetInfo");
        return QVXE_ERR_CARD_NOT_AVAILABLE;
    }
    return m_apoDevices[dwCard]->dwGetInfo(dwStructId, dwStructIndex, pBuffer);
}

uint32_t CEngine::dwSetDriverText(const char* pszText)
{
    if (!pszText)
        pszText = "";
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n)
        if (apoOwners[n] == this && m_apoDevices[n])
            return m_apoDevices[n]->dwSetDriverText(pszText);

    // Nothing held: each kind of card gets the text once, through its first card.
    std::vector<CHWBase*> vpoKinds;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        if (poCard && std::none_of(vpoKinds.begin(), vpoKinds.end(), [poCard](CHWBase* po) {
                return po->dwGetKind() == poCard->dwGetKind();
            }))
            vpoKinds.push_back(poCard);
    }
    std::stable_sort(vpoKinds.begin(), vpoKinds.end(), [](CHWBase* poA, CHWBase* poB) {
        return poA->dwGetKind() < poB->dwGetKind();
    });
    for (CHWBase* poCard : vpoKinds)
        poCard->dwSetDriverText(pszText);
    return QVXE_ERR_NONE;
}

void CEngine::vGetDriverErrorText(char* pszBuffer, uint32_t dwSize) const
{
    if (!pszBuffer || dwSize == 0)
        return;
    pszBuffer[0] = '\0';
    const CEngine* apoOwners[QVXE_MAX_DEVICES];
    vSnapshotOwners(apoOwners);
    const bool bAnyCard = lGetState() == QVXE_STATE_HW_INIT;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        const CHWBase* poCard = m_apoDevices[n];
        if (!poCard || (!bAnyCard && apoOwners[n] != this))
            continue;
        const char* pszText = poCard->pszGetDriverErrorText();
        if (pszText && pszText[0]) {
            std::snprintf(pszBuffer, dwSize, "%s", pszText);
            return;
        }
    }
}

// ---- register access ----
// The call interface lets only devices this engine holds through; a table
// entry without a card is refused all the same.

uint32_t CEngine::dwSetParam_i32(uint32_t dwDevice, uint32_t dwRegister, uint32_t dwValue,
                                 uint32_t* pdwRawResult)
{
    CHWBase* poCard = poGetCard(dwDevice);
    return poCard ? poCard->dwSetParam_i32(dwRegister, static_cast<int32_t>(dwValue), pdwRawResult)
                  : QVXE_ERR_CARD_NOT_AVAILABLE;
}

uint32_t CEngine::dwSetParam_i64(uint32_t dwDevice, uint32_t dwRegister, int64_t llValue,
                                 uint32_t* pdwRawResult)
{
    CHWBase* poCard = poGetCard(dwDevice);
    return poCard ? poCard->dwSetParam_i64(dwRegister, llValue, pdwRawResult)
                  : QVXE_ERR_CARD_NOT_AVAILABLE;
}

uint32_t CEngine::dwSetParam_d64(uint32_t dwDevice, uint32_t dwRegister, double dValue,
                                 uint32_t* pdwRawResult)
{
    CHWBase* poCard = poGetCard(dwDevice);
    return poCard ? poCard->dwSetParam_d64(dwRegister, dValue, pdwRawResult)
                  : QVXE_ERR_CARD_NOT_AVAILABLE;
}

uint32_t CEngine::dwGetParam_i32(uint32_t dwDevice, uint32_t dwRegister, int32_t* plValue,
                                 uint32_t* pdwRawResult)
{
    CHWBase* poCard = poGetCard(dwDevice);
    return poCard ? poCard->dwGetParam_i32(dwRegister, plValue, pdwRawResult)
                  : QVXE_ERR_CARD_NOT_AVAILABLE;
}

uint32_t CEngine::dwGetParam_i64(uint32_t dwDevice, uint32_t dwRegister, int64_t* pllValue,
                                 uint32_t* pdwRawResult)
{
    CHWBase* poCard = poGetCard(dwDevice);
    return poCard ? poCard->dwGetParam_i64(dwRegister, pllValue, pdwRawResult)
                  : QVXE_ERR_CARD_NOT_AVAILABLE;
}

uint32_t CEngine::dwGetParam_d64(uint32_t dwDevice, uint32_t dwRegister, double* pdValue,
                                 uint32_t* pdwRawResult)
{
    CHWBase* poCard = poGetCard(dwDevice);
    return poCard ? poCard->dwGetParam_d64(dwRegister, pdValue, pdwRawResult)
                  : QVXE_ERR_CARD_NOT_AVAILABLE;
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
