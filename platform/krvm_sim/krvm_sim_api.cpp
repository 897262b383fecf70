// SPDX-License-Identifier: GPL-3.0-or-later
// The exported functions: device names and handles, the last error of a
// failed open, the synchronisation module, and the hand-over to the cards.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "krvm_sim.h"
#include "krvm_sim_internal.h"

namespace krvmsim {

namespace {

// The synchronisation module of a carrier card and its group: commands sent
// to it reach every enabled member card that is open.
struct SyncModule {
    std::mutex oMutex;  // guards everything below
    // Filled by hOpen before the handle is given out and not changed after that. The position in
    // this list is what the card index registers report, and it fixes the order in which commands
    // go out.
    std::vector<int> viMembers;  // card indices in connector order
    // Registers accepted by dwSyncSet, kept as written. One that was never written has no entry
    // and reads as 0.
    std::map<uint32_t, int64_t> oRegs;
    ErrorInfo oError;
};

// Handles are numbers, never pointers into the library, so a stale handle
// is recognised instead of being followed.
constexpr uintptr_t kCardHandleBase = 0x10000;
// The two bases lie 0x10000 apart and indices stay below kMaxIndex, so a number fits one range at
// most: card 3 is 0x10003, module 3 is 0x20003. Neither range contains 0, which leaves the null
// handle free for the global registers.
constexpr uintptr_t kSyncHandleBase = 0x20000;
// Bounds both the numbers accepted in device names and the handle ranges checked in poCard, poSync
// and vClose. It must stay below the distance between the two handle bases.
constexpr int kMaxIndex = 1000;

// Lock order: the library mutex, then a card's or module's own mutex. No
// call waits while holding the library mutex.
struct Library {
    std::mutex oMutex;
    // Reloaded only while no card and no module is open, so the indices of open devices keep
    // pointing at the specs they were opened with.
    std::vector<CardSpec> voSpecs;
    Knobs oKnobs;
    // Shared pointers, because a call in another thread may still be working on a card when vClose
    // takes it out of the map. The card then lives until that call lets go of it.
    std::map<int, std::shared_ptr<Card>> oCards;
    std::map<int, std::shared_ptr<SyncModule>> oSyncs;
    ErrorInfo oOpenError;
    int iFailedIndex = -1;  // card whose open failed last, for its identity
    // Holds against other processes (krvm_sim_hold.cpp): the folder, and
    // the descriptor of each open card's and module's hold.
    std::string sHoldFolder;
    // Holds an entry only for a card whose hold gave a descriptor; a card opened without one is
    // missing here.
    std::map<int, int> oCardHolds;
    std::map<int, int> oSyncHolds;
};

// The function-local static is built on first use, and the language makes that first use
// thread-safe.
Library& roLib()
{
    static Library o;
    return o;
}

// Accepts the prefix followed by at least one digit and nothing else: "/dev/krvm12" gives 12,
// while "/dev/krvm", "/dev/krvm1x" and "/dev/krvm1000" fail. riIndex is left alone on failure.
bool bParseIndex(const char* psz, const char* pszPrefix, int& riIndex)
{
    size_t n = std::strlen(pszPrefix);
    if (std::strncmp(psz, pszPrefix, n) != 0 || psz[n] == '\0')
        return false;
    long l = 0;
    for (const char* p = psz + n; *p; ++p) {
        // Testing the limit before the next digit is added keeps l at 9999 or less, so a long row
        // of digits cannot overflow it.
        if (*p < '0' || *p > '9' || l >= kMaxIndex)
            return false;
        l = l * 10 + (*p - '0');
    }
    if (l >= kMaxIndex)
        return false;
    riIndex = static_cast<int>(l);
    return true;
}

// The caller holds the library mutex. An iIndex of -1 means there is no card identity to report,
// so dwGlobalGet then answers 0 for type and serial number.
void vOpenFailed(Library& ro, uint32_t dwCode, int iIndex, const std::string& sDetail)
{
    vSetError(ro.oOpenError, dwCode, 0, 0, sDetail);
    ro.iFailedIndex = iIndex;
}

// The library mutex is held from the first check to the entry in the map, so two threads opening
// the same card cannot both succeed. Each refusal stores its error for the null handle; a
// successful open clears it.
krvm_drv_handle hOpen(const char* pszName)
{
    Library& ro = roLib();
    std::lock_guard<std::mutex> oLock(ro.oMutex);
    if (!pszName)
        pszName = "";
    // Each scan of the cards sees the setup file and knobs as they are now.
    if (ro.oCards.empty() && ro.oSyncs.empty()) {
        ro.voSpecs = voLoadCardSpecs();
        ro.oKnobs = oReadKnobs();
        ro.sHoldFolder = ro.oKnobs.bHoldAcrossProcesses ? sHoldFolder() : std::string();
    }
    int iIndex = 0;
    if (bParseIndex(pszName, "/dev/krvm", iIndex)) {
        if (iIndex >= static_cast<int>(ro.voSpecs.size())) {
            vOpenFailed(ro, KRVERR_CARDNOTFOUND, -1, pszName);
            return nullptr;
        }
        // The simulated refusal comes before the hold is taken, so it leaves no lock behind that
        // would block other processes.
        auto itKnob = ro.oKnobs.oOpenErrors.find(iIndex);
        if (itKnob != ro.oKnobs.oOpenErrors.end()) {
            vOpenFailed(ro, itKnob->second, iIndex, pszName);
            return nullptr;
        }
        // A card already open in this process is refused before the hold is tried, so this error
        // text names no holder.
        if (ro.oCards.count(iIndex)) {
            vOpenFailed(ro, KRVERR_CARDINUSE, iIndex, pszName);
            return nullptr;
        }
        // Another process holding the card: refused as a real driver
        // refuses a card in use, the card's identity on the null handle.
        int iHold = -1;
        std::string sHolder;
        // The name is built from the serial number, not the index, so processes with different
        // setup files still meet at the same lock. Serial 100000 gives "demo100000.lock".
        const std::string sHold = "demo" + std::to_string(ro.voSpecs[iIndex].dwSerial) + ".lock";
        // Only HeldElsewhere refuses the open. With any other result the card opens, and iHold
        // stays negative if there is no descriptor to keep.
        if (eTakeHold(ro.sHoldFolder, sHold, iHold, &sHolder) == HoldResult::HeldElsewhere) {
            vOpenFailed(ro, KRVERR_CARDINUSE, iIndex,
                        sHolder.empty() ? std::string(pszName) : std::string(pszName) + ", held by " + sHolder);
            return nullptr;
        }
        if (iHold >= 0)
            ro.oCardHolds[iIndex] = iHold;
        ro.oCards[iIndex] = std::make_shared<Card>(ro.voSpecs[iIndex], ro.oKnobs);
        ro.oOpenError = ErrorInfo();
        ro.iFailedIndex = -1;
        return reinterpret_cast<krvm_drv_handle>(kCardHandleBase + static_cast<uintptr_t>(iIndex));
    }
    if (bParseIndex(pszName, "sync", iIndex)) {
        // Module m belongs to the m-th card that carries one.
        int iCarrier = -1, iSeen = 0;
        // The counter moves only for carriers, because the && skips it for the other cards. With
        // carriers at cards 1 and 3, "sync1" compares 0 with 1 at card 1, then 1 with 1 at card 3,
        // and stops there.
        for (const CardSpec& roSpec : ro.voSpecs)
            if (roSpec.bSyncCarrier() && iSeen++ == iIndex) {
                iCarrier = roSpec.iIndex;
                break;
            }
        if (iCarrier < 0) {
            vOpenFailed(ro, KRVERR_CARDNOTFOUND, -1, pszName);
            return nullptr;
        }
        if (ro.oSyncs.count(iIndex)) {
            vOpenFailed(ro, KRVERR_CARDINUSE, -1, pszName);
            return nullptr;
        }
        int iHold = -1;
        std::string sHolder;
        const std::string sHold = "demo" + std::to_string(ro.voSpecs[iCarrier].dwSerial) + ".sync.lock";
        if (eTakeHold(ro.sHoldFolder, sHold, iHold, &sHolder) == HoldResult::HeldElsewhere) {
            vOpenFailed(ro, KRVERR_CARDINUSE, -1,
                        sHolder.empty() ? std::string(pszName) : std::string(pszName) + ", held by " + sHolder);
            return nullptr;
        }
        if (iHold >= 0)
            ro.oSyncHolds[iIndex] = iHold;
        auto po = std::make_shared<SyncModule>();
        const uint32_t dwGroup = ro.voSpecs[iCarrier].dwSyncGroup;
        for (const CardSpec& roSpec : ro.voSpecs) {
            // Group values 0 and 0xFFFFFFFF mean "no group"; without this test, all cards holding
            // such a value would be joined. The carrier is a member in any case, so a module has
            // at least one.
            bool bGroup = dwGroup != 0 && dwGroup != 0xFFFFFFFFu && roSpec.dwSyncGroup == dwGroup;
            if (roSpec.iIndex == iCarrier || bGroup)
                po->viMembers.push_back(roSpec.iIndex);
        }
        ro.oSyncs[iIndex] = po;
        ro.oOpenError = ErrorInfo();
        return reinterpret_cast<krvm_drv_handle>(kSyncHandleBase + static_cast<uintptr_t>(iIndex));
    }
    vOpenFailed(ro, KRVERR_CARDNOTFOUND, -1, pszName);
    return nullptr;
}

// Returns null for a number outside the card range and for a card that is not open. The returned
// pointer keeps the card alive after the library mutex is released, so callers can run long
// commands on it without blocking other devices.
std::shared_ptr<Card> poCard(krvm_drv_handle h)
{
    uintptr_t u = reinterpret_cast<uintptr_t>(h);
    if (u < kCardHandleBase || u >= kCardHandleBase + kMaxIndex)
        return nullptr;
    Library& ro = roLib();
    std::lock_guard<std::mutex> oLock(ro.oMutex);
    auto it = ro.oCards.find(static_cast<int>(u - kCardHandleBase));
    return it == ro.oCards.end() ? nullptr : it->second;
}

std::shared_ptr<SyncModule> poSync(krvm_drv_handle h)
{
    uintptr_t u = reinterpret_cast<uintptr_t>(h);
    if (u < kSyncHandleBase || u >= kSyncHandleBase + kMaxIndex)
        return nullptr;
    Library& ro = roLib();
    std::lock_guard<std::mutex> oLock(ro.oMutex);
    auto it = ro.oSyncs.find(static_cast<int>(u - kSyncHandleBase));
    return it == ro.oSyncs.end() ? nullptr : it->second;
}

// Removes the entry as it hands out the descriptor, so a hold is released once only. The caller
// holds the library mutex; -1 means there was no hold.
int iTakeOut(std::map<int, int>& ro, int iIndex)
{
    auto it = ro.find(iIndex);
    if (it == ro.end())
        return -1;
    const int i = it->second;
    ro.erase(it);
    return i;
}

// Works in three steps: take the device out of the maps, shut the card down, then release the
// hold. A null or unknown handle matches nothing and leaves iHold at -1.
void vClose(krvm_drv_handle h)
{
    Library& ro = roLib();
    // Declared outside the locked block, so that the shutdown, and the card's destruction if this
    // is the last reference, happen without the library mutex.
    std::shared_ptr<Card> poClosed;
    int iHold = -1;
    {
        std::lock_guard<std::mutex> oLock(ro.oMutex);
        uintptr_t u = reinterpret_cast<uintptr_t>(h);
        if (u >= kCardHandleBase && u < kCardHandleBase + kMaxIndex) {
            const int iIndex = static_cast<int>(u - kCardHandleBase);
            auto it = ro.oCards.find(iIndex);
            if (it != ro.oCards.end()) {
                poClosed = it->second;
                ro.oCards.erase(it);
            }
            iHold = iTakeOut(ro.oCardHolds, iIndex);
        } else if (u >= kSyncHandleBase && u < kSyncHandleBase + kMaxIndex) {
            const int iIndex = static_cast<int>(u - kSyncHandleBase);
            // Closing a module leaves its member cards open; they have handles of their own.
            ro.oSyncs.erase(iIndex);
            iHold = iTakeOut(ro.oSyncHolds, iIndex);
        }
    }
    // A transfer thread still waiting on the card gets "run aborted".
    if (poClosed)
        poClosed->vShutdown();
    // Another process may take the card once it is shut down here.
    vReleaseHold(iHold);
}

// The open member cards a command of the module reaches, in connector order.
std::vector<std::shared_ptr<Card>> voMembers(SyncModule& roSync, bool bEnabledOnly)
{
    std::vector<int> vi;
    int64_t llEnable = 0;
    {
        std::lock_guard<std::mutex> oLock(roSync.oMutex);
        // Copied, so that the module mutex is free again before the library mutex is taken.
        // Holding both here would reverse the lock order set out above Library.
        vi = roSync.viMembers;
        auto it = roSync.oRegs.find(KRV_SYNC_ENABLEMASK);
        llEnable = it == roSync.oRegs.end() ? 0 : it->second;
    }
    std::vector<std::shared_ptr<Card>> vo;
    Library& ro = roLib();
    std::lock_guard<std::mutex> oLock(ro.oMutex);
    // Mask bits number the open members in connector order.
    int iBit = 0;
    // A closed member uses no bit, but an open one that is masked out does. With members 0, 1 and
    // 3, card 1 closed and mask 2, bit 0 is card 0 and bit 1 is card 3, so only card 3 is reached.
    for (size_t i = 0; i < vi.size(); ++i) {
        auto it = ro.oCards.find(vi[i]);
        if (it == ro.oCards.end())
            continue;
        const bool bEnabled = !bEnabledOnly || llEnable == 0 || (llEnable & (int64_t(1) << iBit));
        ++iBit;
        if (bEnabled)
            vo.push_back(it->second);
    }
    return vo;
}

// A command runs in two passes, first handed to the members, then waited for. Any other register
// is stored in the module.
uint32_t dwSyncSet(SyncModule& roSync, uint32_t dwRegister, int64_t llValue)
{
    if (dwRegister == KRV_DRVCMD) {
        // All members start on the same clock tick.
        const uint32_t dwCmd = static_cast<uint32_t>(llValue);
        const Clock::time_point tpNow = Clock::now();
        auto vo = voMembers(roSync, true);
        // The first refusal ends the pass: members before it have taken the command, those after
        // it never see it, and no waiting takes place.
        for (auto& po : vo) {
            uint32_t dwResult = po->dwCommandAt(dwCmd, tpNow);
            if (dwResult != 0) {
                // Locked only to store the error, since voMembers takes this mutex itself and the
                // waits below must not hold it.
                std::lock_guard<std::mutex> oLock(roSync.oMutex);
                char sz[64];
                std::snprintf(sz, sizeof(sz), "card /dev/krvm%d", po->roSpec().iIndex);
                vSetError(roSync.oError, KRVERR_LASTERROR, dwRegister, llValue, sz);
                return KRVERR_LASTERROR;
            }
        }
        // Waiting starts only once each member has its command; waiting inside the first loop
        // would hold back the later cards. A failed wait is returned as it is and not stored as
        // the module's error.
        for (auto& po : vo) {
            uint32_t dwResult = po->dwCommandWaits(dwCmd);
            if (dwResult != 0)
                return dwResult;
        }
        return 0;
    }
    std::lock_guard<std::mutex> oLock(roSync.oMutex);
    // The mask may use one bit per member, open or not: with three members 0 to 7 pass, and 8 >> 3
    // leaves 1 and is refused. Negative values need their own test because they have no place in a
    // mask.
    if ((dwRegister == KRV_SYNC_ENABLEMASK || dwRegister == KRV_SYNC_CLKMASK) &&
        (llValue < 0 || (llValue >> roSync.viMembers.size()) != 0)) {
        char sz[96];
        std::snprintf(sz, sizeof(sz), "register %u, value %lld: no such connector", dwRegister,
                      static_cast<long long>(llValue));
        vSetError(roSync.oError, KRVERR_VALUE, dwRegister, llValue, sz);
        return KRVERR_VALUE;
    }
    roSync.oRegs[dwRegister] = llValue;
    return 0;
}

uint32_t dwSyncGet(SyncModule& roSync, uint32_t dwRegister, int64_t& rll)
{
    std::lock_guard<std::mutex> oLock(roSync.oMutex);
    const size_t n = roSync.viMembers.size();
    if (dwRegister == KRV_SYNC_READ_SYNCCOUNT)
        rll = static_cast<int64_t>(n);
    else if (dwRegister == KRV_SYNC_READ_NUMCONNECTORS)
        rll = 8;
    else if (dwRegister >= KRV_SYNC_READ_CARDIDX0 && dwRegister < KRV_SYNC_READ_CARDIDX0 + 16)
        rll = dwRegister - KRV_SYNC_READ_CARDIDX0 < n ? roSync.viMembers[dwRegister - KRV_SYNC_READ_CARDIDX0] : 0;
    else if (dwRegister >= KRV_SYNC_READ_CABLECON0 && dwRegister < KRV_SYNC_READ_CABLECON0 + 16)
        rll = dwRegister - KRV_SYNC_READ_CABLECON0;
    else {
        auto it = roSync.oRegs.find(dwRegister);
        rll = it == roSync.oRegs.end() ? 0 : it->second;
    }
    return 0;
}

// Global registers, answered with a null handle.
uint32_t dwGlobalGet(uint32_t dwRegister, int64_t& rll)
{
    Library& ro = roLib();
    std::lock_guard<std::mutex> oLock(ro.oMutex);
    rll = 0;
    if (dwRegister == KRV_GETDRVVERSION) {
        // The knobs are read afresh only while nothing is open, so the version cannot change under
        // an open device.
        if (ro.oCards.empty() && ro.oSyncs.empty())
            ro.oKnobs = oReadKnobs();
        // The build fills the low 16 bits: the default 24012 is 0x5DCC and gives 0x07025DCC.
        rll = (7 << 24) | (2 << 16) | ro.oKnobs.dwDriverBuild;
    } else if (ro.iFailedIndex >= 0 && ro.iFailedIndex < static_cast<int>(ro.voSpecs.size())) {
        // After a failed open the card's identity is still known.
        if (dwRegister == KRV_PCITYP)
            rll = ro.voSpecs[ro.iFailedIndex].dwType;
        else if (dwRegister == KRV_PCISERIALNO)
            rll = ro.voSpecs[ro.iFailedIndex].dwSerial;
    }
    return 0;
}

// Writes to the null handle are accepted and dropped. dwBits goes to the card only; a module makes
// no use of it.
uint32_t dwSet(krvm_drv_handle h, uint32_t dwRegister, int64_t llValue, uint32_t dwBits = 64)
{
    if (!h)
        return 0;
    if (auto po = poCard(h))
        return po->dwSet(dwRegister, llValue, dwBits);
    if (auto po = poSync(h))
        return dwSyncSet(*po, dwRegister, llValue);
    return KRVERR_HANDLE;
}

uint32_t dwGet(krvm_drv_handle h, uint32_t dwRegister, int64_t& rll)
{
    if (!h)
        return dwGlobalGet(dwRegister, rll);
    if (auto po = poCard(h))
        return po->dwGet(dwRegister, rll);
    if (auto po = poSync(h))
        return dwSyncGet(*po, dwRegister, rll);
    return KRVERR_HANDLE;
}

}  // namespace

}  // namespace krvmsim

using namespace krvmsim;

KRVSIM_EXPORT krvm_drv_handle krvm_hOpen(const char* pszDeviceName)
{
    return hOpen(pszDeviceName);
}

// The flags are ignored, so this behaves exactly like krvm_hOpen.
KRVSIM_EXPORT krvm_drv_handle krvm_hOpenInternal(const char* pszDeviceName, uint32_t)
{
    return hOpen(pszDeviceName);
}

KRVSIM_EXPORT void krvm_vClose(krvm_drv_handle hDevice)
{
    vClose(hDevice);
}

KRVSIM_EXPORT uint32_t krvm_dwSetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister, int32_t lValue)
{
    // The value is sign-extended, so -1 arrives as -1 and not as 4294967295. The 32 tells the card
    // which call was used.
    return dwSet(hDevice, dwRegister, lValue, 32);
}

KRVSIM_EXPORT uint32_t krvm_dwSetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister, int64_t llValue)
{
    return dwSet(hDevice, dwRegister, llValue);
}

KRVSIM_EXPORT uint32_t krvm_dwSetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister, double dValue)
{
    // NaN, infinities and values beyond the 64-bit range have no defined result in llround, so
    // they are replaced by 0 first. Other values round to the nearest integer, halves away from
    // zero.
    if (!std::isfinite(dValue) || std::fabs(dValue) > 9.0e18)
        dValue = 0;
    return dwSet(hDevice, dwRegister, std::llround(dValue));
}

KRVSIM_EXPORT uint32_t krvm_dwGetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister, int32_t* plValue)
{
    int64_t ll = 0;
    uint32_t dwResult = dwGet(hDevice, dwRegister, ll);
    if (dwResult != 0)
        return dwResult;
    // A 32-bit bit pattern (such as 0xFFFFFFFF) still fits the 32-bit call.
    if (ll > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()) ||
        ll < std::numeric_limits<int32_t>::min()) {
        // A card also stores the refusal as its error; for a module or the null handle there is
        // only the return code.
        if (auto po = poCard(hDevice))
            return po->dwFail(KRVERR_EXCEEDSINT32, dwRegister, ll, "use the 64-bit call");
        return KRVERR_EXCEEDSINT32;
    }
    // Going through uint32_t keeps the bit pattern: 4294967295 is delivered as -1, while
    // 4294967296 has already been refused above.
    if (plValue)
        *plValue = static_cast<int32_t>(static_cast<uint32_t>(ll));
    return 0;
}

KRVSIM_EXPORT uint32_t krvm_dwGetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister, int64_t* pllValue)
{
    int64_t ll = 0;
    uint32_t dwResult = dwGet(hDevice, dwRegister, ll);
    if (dwResult == 0 && pllValue)
        *pllValue = ll;
    return dwResult;
}

KRVSIM_EXPORT uint32_t krvm_dwGetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister, double* pdValue)
{
    int64_t ll = 0;
    uint32_t dwResult = dwGet(hDevice, dwRegister, ll);
    // A double holds whole numbers exactly only up to 2^53, so a full 64-bit value such as
    // KRVSIM_REPLAY_HASH needs krvm_dwGetParam_i64.
    if (dwResult == 0 && pdValue)
        *pdValue = static_cast<double>(ll);
    return dwResult;
}

KRVSIM_EXPORT uint32_t krvm_dwGetParam_ptr(krvm_drv_handle hDevice, uint32_t dwRegister, void* pvBuffer,
                                           uint64_t qwLen)
{
    if (!pvBuffer)
        return qwLen ? KRVERR_PARAMETER : 0;
    // Clearing the buffer first also ends the error text, since strncpy below never writes the
    // last byte. Registers not handled here therefore read as zeros with result 0.
    std::memset(pvBuffer, 0, qwLen);
    if (dwRegister == KRV_LASTERRORTEXT && qwLen > 0) {
        ErrorInfo o;
        // Passing false reads the error without clearing it.
        if (auto po = poCard(hDevice))
            o = po->oTakeError(false);
        std::strncpy(static_cast<char*>(pvBuffer), o.sText.c_str(), qwLen - 1);
    }
    if (dwRegister == KRVSIM_WRITELOG)
        if (auto po = poCard(hDevice))
            po->vCopyWriteLog(pvBuffer, qwLen);
    return 0;
}

KRVSIM_EXPORT uint32_t krvm_dwDefTransfer_i64(krvm_drv_handle hDevice, uint32_t dwBufType, uint32_t dwDirection,
                                              uint32_t dwNotifySize, void* pvBuffer, uint64_t,
                                              uint64_t qwLength)
{
    if (!hDevice)
        return 0;  // the log buffer of the null handle: nothing to keep
    if (auto po = poCard(hDevice))
        return po->dwDefTransfer(dwBufType, dwDirection, dwNotifySize, pvBuffer, qwLength);
    // A module has no data buffers, so a valid module handle gets a different code from an unknown
    // one.
    return poSync(hDevice) ? KRVERR_NOTSUPPORTED : KRVERR_HANDLE;
}

KRVSIM_EXPORT uint32_t krvm_dwInvalidateBuf(krvm_drv_handle hDevice, uint32_t dwBufType)
{
    if (auto po = poCard(hDevice))
        return po->dwInvalidate(dwBufType);
    // The null handle is accepted as in krvm_dwDefTransfer_i64; a module handle counts as invalid
    // here.
    return hDevice ? KRVERR_HANDLE : 0;
}

KRVSIM_EXPORT uint32_t krvm_dwGetErrorInfo_i32(krvm_drv_handle hDevice, uint32_t* pdwErrorReg,
                                               int32_t* plErrorValue, char* pszErrorText)
{
    // Calling with three nulls is the way to clear an error; asking for any part of it keeps it.
    const bool bClear = !pdwErrorReg && !plErrorValue && !pszErrorText;
    ErrorInfo o;
    if (!hDevice) {
        Library& ro = roLib();
        std::lock_guard<std::mutex> oLock(ro.oMutex);
        // The error is copied under the lock, and the caller's pointers are written after it is
        // released.
        o = ro.oOpenError;
        if (bClear)
            ro.oOpenError = ErrorInfo();
    } else if (auto po = poCard(hDevice)) {
        o = po->oTakeError(bClear);
    } else if (auto ps = poSync(hDevice)) {
        std::lock_guard<std::mutex> oLock(ps->oMutex);
        o = ps->oError;
        if (bClear)
            ps->oError = ErrorInfo();
    } else {
        // Built only for this answer and stored nowhere, as an unknown handle has no place to keep
        // an error.
        vSetError(o, KRVERR_HANDLE, 0, 0, "");
    }
    if (pdwErrorReg)
        *pdwErrorReg = o.dwRegister;
    if (plErrorValue)
        *plErrorValue = o.lValue;
    if (pszErrorText) {
        std::strncpy(pszErrorText, o.sText.c_str(), KRVM_ERRORTEXT_LEN - 1);
        // strncpy adds no terminator when the text fills the space, so it is set here: at index 10
        // for a text of 10 characters, at KRVM_ERRORTEXT_LEN - 1 for a long one. The caller's
        // buffer must have KRVM_ERRORTEXT_LEN bytes, as strncpy pads short texts with zeros.
        pszErrorText[std::min<size_t>(o.sText.size(), KRVM_ERRORTEXT_LEN - 1)] = '\0';
    }
    return o.dwCode;
}

KRVSIM_EXPORT uint32_t krvm_dwCalibration(krvm_drv_handle hDevice, uint32_t dwAccess, uint32_t dwMode, int32_t*,
                                          int32_t*, krvm_calib_callback pfnProgress)
{
    if (auto po = poCard(hDevice))
        return po->dwCalibrate(dwAccess, dwMode, pfnProgress);
    return KRVERR_HANDLE;
}

KRVSIM_EXPORT uint32_t krvm_dwGetContBuf_i64(krvm_drv_handle hDevice, uint32_t, void** ppvBuffer,
                                             uint64_t* pqwLength)
{
    // No continuous memory: the caller allocates its own buffer.
    if (ppvBuffer)
        *ppvBuffer = nullptr;
    if (pqwLength)
        *pqwLength = 0;
    // Both outputs are set before the handle is judged, so the caller finds null and 0 even on an
    // error. The null handle passes; a module handle does not.
    return (hDevice && !poCard(hDevice)) ? KRVERR_HANDLE : 0;
}

KRVSIM_EXPORT uint32_t krvm_dwReadConfig(krvm_drv_handle hDevice, uint32_t, uint32_t dwLength, void* pvData,
                                         uint32_t)
{
    if (!poCard(hDevice))
        return KRVERR_HANDLE;
    // Demo cards hold no configuration data: every area reads as zeros.
    if (pvData)
        std::memset(pvData, 0, dwLength);
    return 0;
}

KRVSIM_EXPORT krvm_drv_handle krvm_sim_hFindOpen(const char* pszDeviceName)
{
    int iIndex = 0;
    if (!pszDeviceName || !bParseIndex(pszDeviceName, "/dev/krvm", iIndex))
        return nullptr;
    Library& ro = roLib();
    std::lock_guard<std::mutex> oLock(ro.oMutex);
    // A miss leaves the stored open error and the failed card's identity untouched, so a test can
    // ask without disturbing what the engine reads.
    if (!ro.oCards.count(iIndex))
        return nullptr;
    return reinterpret_cast<krvm_drv_handle>(kCardHandleBase + static_cast<uintptr_t>(iIndex));
}

KRVSIM_EXPORT uint32_t krvm_dwWriteConfig(krvm_drv_handle hDevice, uint32_t, uint32_t, void*, uint32_t)
{
    // The data is accepted and dropped; krvm_dwReadConfig goes on returning zeros.
    return poCard(hDevice) ? 0 : KRVERR_HANDLE;
}
