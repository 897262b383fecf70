// SPDX-License-Identifier: GPL-3.0-or-later
// Engine object over scripted cards: the hardware scan (local, remote and
// legacy cards, synchronisation groups), locking of device masks by one and
// by two engines, the dispatch of structure calls and register access to
// the right cards, the merged status and mode info, and the call log of a
// polled status. The driver answers and the card objects come from a test
// card factory; every card writes what the engine asked of it into one
// journal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qvxe_card_factory.h"
#include "qvxe_errortext.h"
#include "qvxe_hwbase.h"
#include "qvxe_interface.h"
#include "qvx_testpaths.h"

namespace {

// ---- journal ----

std::mutex g_oJournalMutex;
// Entries from all cards and all engines of a test land here in the order of the calls. The
// two-thread test writes it from both threads at once, so reads and writes go through
// g_oJournalMutex. SetUp empties it, and tests clear it again just before the step they measure.
std::vector<std::string> g_vsJournal;

void vNote(const std::string& s)
{
    std::lock_guard<std::mutex> oLock(g_oJournalMutex);
    g_vsJournal.push_back(s);
}

std::string sHex(uint32_t dw)
{
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%x", dw);
    return sz;
}

// Journal entries that start with one of the prefixes, in order.
std::vector<std::string> vsJournal(const std::vector<std::string>& vsPrefixes)
{
    // The result is a copy made under the lock, so a caller can compare it while engines go on
    // writing.
    std::lock_guard<std::mutex> oLock(g_oJournalMutex);
    std::vector<std::string> vs;
    // The outer loop runs over the journal, so the result keeps the order of the calls and not
    // that of the prefixes. Matching is by text alone: "L" takes the entries of all local cards,
    // and "L1 setup" would also take "L1 setupsyncgroup". Entries such as "close /dev/krvm0" start
    // with the operation and stay out of both.
    for (const std::string& s : g_vsJournal)
        for (const std::string& sPrefix : vsPrefixes)
            if (s.compare(0, sPrefix.size(), sPrefix) == 0) {
                vs.push_back(s);
                // One match is enough. Without the break an entry that fits two prefixes would be
                // listed twice and exact comparisons would fail.
                break;
            }
    return vs;
}

void vClearJournal()
{
    std::lock_guard<std::mutex> oLock(g_oJournalMutex);
    g_vsJournal.clear();
}

// ---- scripted card ----

struct CardScript {
    // The script is copied into the card when the factory makes it. Before the scan a test sets it
    // through mDevices or voLegacy; afterwards it has to change m_o of the card itself, found with
    // poCard, because a change in mDevices no longer reaches an existing card.
    uint32_t dwKind = 0;
    uint32_t dwSeries = 0;
    uint32_t dwFeatures = 0;
    bool bInitSync = true;
    // Card numbers by module connector: the index in this vector is the connector and the value is
    // what dwReadSyncOrder reports for it. Empty means that the module connects no card.
    std::vector<uint32_t> vdwSyncCards;
    bool bReinitSync = true;
    // Any value but 0 makes dwLockCard refuse with this result.
    uint32_t dwLockResult = 0;
    uint32_t dwCommandResult = 0;
    // Raw driver code for register access. A value other than 0 turns each register call of the
    // card into QVXE_ERR_DRIVER, with this code handed out through pdwRaw.
    uint32_t dwParamResult = 0;
    uint32_t dwStatus = QVXE_STATUS_FINISHED;
    uint32_t dwStatusResult = 0;
    uint64_t qwBytes = 0;
    uint32_t dwFill = 0;
    ST_QVXE_MODEINFO stModeInfo{};
    std::string sErrorText;
};

class FakeWorld;

// Card object that answers from its CardScript and notes the requests in the journal as "<label>
// <operation>". The engine owns it and deletes it, while tests keep plain pointers to it through
// FakeWorld. State such as m_bLockedHere, m_bChannelsEnabled and m_stModeSet is inherited from
// CHWBase, so the overrides here have to keep it up to date for the engine.
class FakeCard : public CHWBase {
public:
    // hDevice is null for cards without an open driver device, and plHolders is null for cards
    // that are not counted in mHolders. Both pointers are kept, not copied, so the world and its
    // counters have to outlive the card.
    FakeCard(FakeWorld* poWorld, krvm_drv_handle hDevice, std::string sLabel, int32_t lDevice,
             const CardScript& oScript, QVXESettings* poSettings, std::atomic<int>* plHolders)
        : CHWBase(lDevice, poSettings, nullptr),
          m_o(oScript),
          m_sLabel(std::move(sLabel)),
          m_poWorld(poWorld),
          m_hDevice(hDevice),
          m_plHolders(plHolders)
    {
        m_dwKind = oScript.dwKind;
        // The series sits above the low 16 bits of the type: series 6 gives 0x60000.
        m_stHwInfo.dwType = oScript.dwSeries << 16;
        // Device 3 gets serial number 100003. Legacy, local and remote cards count their devices
        // separately, so two cards of one table can share a serial number.
        m_stHwInfo.dwSerialNumber = 100000 + static_cast<uint32_t>(lDevice);
        m_stHwInfo.dwFeatures = oScript.dwFeatures;
        std::snprintf(m_szErrorText, sizeof(m_szErrorText), "%s", oScript.sErrorText.c_str());
    }
    // Defined below FakeWorld, because it calls into that class, which is only declared at this
    // point.
    ~FakeCard() override;

    // Puts the flag and the text into the hardware info itself, so they come back with
    // QVXE_SID_HWINFO. dwLockCard leaves this flag alone: a locked flag that shows up after a
    // normal lock was added outside this class.
    void vMakeLocked(const char* pszText)
    {
        m_stHwInfo.dwFlags |= QVXE_HWFLAG_LOCKED;
        std::snprintf(m_stHwInfo.szErrorText, sizeof(m_stHwInfo.szErrorText), "%s", pszText);
    }

    void vNoteOp(const std::string& sOp) { vNote(m_sLabel + " " + sOp); }

    uint32_t dwGetInfo(uint32_t dwId, uint32_t dwIndex, void* pvOut) override
    {
        // Hardware info, status and mode info are answered without a journal entry. Helpers such
        // as vdwHeld can therefore poll between vClearJournal and a check without disturbing the
        // expected list. Other ids are noted and leave pvOut as it was.
        switch (dwId) {
        case QVXE_SID_HWINFO:
            std::memcpy(pvOut, &m_stHwInfo, sizeof(m_stHwInfo));
            return 0;
        case QVXE_SID_STATUS: {
            ST_QVXE_STATUS st{};
            st.dwStatus = m_o.dwStatus;
            // The byte count is split into two 32-bit halves: 0x100000000 becomes high 1 and low
            // 0.
            st.dwBytesH = static_cast<uint32_t>(m_o.qwBytes >> 32);
            st.dwBytesL = static_cast<uint32_t>(m_o.qwBytes);
            st.dwFill1 = m_o.dwFill;
            std::memcpy(pvOut, &st, sizeof(st));
            // The record is filled before the result is returned, so a scripted error still
            // delivers data. The merged status test needs both from the same call.
            return m_o.dwStatusResult;
        }
        case QVXE_SID_MODEINFO:
            std::memcpy(pvOut, &m_o.stModeInfo, sizeof(m_o.stModeInfo));
            return 0;
        default:
            vNoteOp("info " + sHex(dwId) + "/" + std::to_string(dwIndex));
            return 0;
        }
    }
    uint32_t dwSetup(uint32_t dwId, uint32_t dwIndex, void* pvRecord) override
    {
        std::string sOp = "setup " + sHex(dwId) + "/" + std::to_string(dwIndex);
        // The mode record is kept so that dwGetCurrentSetup can hand it back, and its values go
        // into the entry. Tests can thus see how the engine changed the record for each card.
        if (dwId == QVXE_SID_MODESET) {
            m_stModeSet = *static_cast<const ST_QVXE_MODESET*>(pvRecord);
            sOp += " mode=" + sHex(m_stModeSet.dwMode) + " clk=" + sHex(m_stModeSet.dwClkMaster) +
                   " trig=" + sHex(m_stModeSet.adwTrigMasterMask[0]);
            // Trigger words above the first are noted only when they are not zero. A bit that
            // strays into a higher word then shows up as extra text and breaks the comparison.
            for (uint32_t n = 1; n < QVXE_DEVMASK_WORDS; ++n)
                if (m_stModeSet.adwTrigMasterMask[n])
                    sOp += " trigword" + std::to_string(n);
        } else if (dwId == QVXE_SID_CHMASKSET) {
            // The requested channel mask is written back into the caller's record as the mask that
            // was set. Channels count as enabled when word 0 is not zero, which decides whether
            // the card takes part in the merged status and whether the engine clears its mask
            // after releasing it.
            auto* pst = static_cast<ST_QVXE_CHMASKSET*>(pvRecord);
            pst->adwSetAIMask[0] = pst->adwAIMask[0];
            m_stChMaskSet = *pst;
            m_bChannelsEnabled = pst->adwAIMask[0] != 0;
            sOp += " ai=" + sHex(pst->adwAIMask[0]);
        }
        vNoteOp(sOp);
        return 0;
    }
    uint32_t dwGetCurrentSetup(uint32_t dwId, uint32_t dwIndex, void* pvOut) override
    {
        // Returns the record of the last mode setup without a journal entry. Other ids are noted
        // and leave pvOut unchanged.
        if (dwId == QVXE_SID_MODESET) {
            std::memcpy(pvOut, &m_stModeSet, sizeof(m_stModeSet));
            return 0;
        }
        vNoteOp("current " + sHex(dwId) + "/" + std::to_string(dwIndex));
        return 0;
    }
    uint32_t dwCommand(ST_QVXE_CMDSET* pstCmd) override
    {
        vNoteOp("command " + sHex(pstCmd->dwCmd));
        return m_o.dwCommandResult;
    }
    uint32_t dwUpdateInfo(uint32_t dwId) override
    {
        vNoteOp("update " + sHex(dwId));
        return 0;
    }
    void vUpdateLinkarInfo() override { vNoteOp("linkar"); }
    uint32_t dwLockCard(uint32_t dwTogether) override
    {
        // Noted before the scripted refusal, so a refused attempt also appears in the journal.
        // dwTogether is the number of cards that the engine locks in the same call.
        vNoteOp("lock " + std::to_string(dwTogether));
        if (m_o.dwLockResult)
            return m_o.dwLockResult;
        // The holder count goes up only on the change from free to held. The engine locks a card
        // again when a new mask still contains it, and counting that twice would look like two
        // holders.
        if (!m_bLockedHere && m_plHolders)
            ++*m_plHolders;
        m_bLockedHere = true;
        return 0;
    }
    uint32_t dwUnlockCard() override
    {
        vNoteOp("unlock");
        // The counterpart of the count in dwLockCard: unlocking a card that is not held leaves the
        // counter alone, so it cannot fall below zero.
        if (m_bLockedHere && m_plHolders)
            --*m_plHolders;
        m_bLockedHere = false;
        return 0;
    }
    bool bInitSync(uint32_t dwModule) override
    {
        vNoteOp("initsync " + std::to_string(dwModule));
        return m_o.bInitSync;
    }
    bool bReinitSync() override
    {
        vNoteOp("reinitsync");
        return m_o.bReinitSync;
    }
    uint32_t dwReadSyncOrder(uint32_t* padwCards) override
    {
        // Writes one number per connector and returns how many there are. The caller's array has
        // to be large enough; the longest list in these tests has four entries.
        for (size_t n = 0; n < m_o.vdwSyncCards.size(); ++n)
            padwCards[n] = m_o.vdwSyncCards[n];
        return static_cast<uint32_t>(m_o.vdwSyncCards.size());
    }
    void vDisableSync() override { vNoteOp("disablesync"); }
    void vSetupSyncGroup() override { vNoteOp("setupsyncgroup"); }
    void vClearDriverError() override { vNoteOp("clearerror"); }
    uint32_t dwSetDriverText(const char* pszText) override
    {
        vNoteOp(std::string("text ") + pszText);
        return 0;
    }

    // The transfer and configuration calls answer "not implemented" and the rates answer 0. No
    // test here depends on them, but CHWBase wants them overridden.
    uint32_t dwDefTransfer(uint32_t, uint32_t, uint32_t, void*, uint64_t, uint64_t) override
    {
        return QVXE_ERR_HW_NOT_IMPLEMENTED;
    }
    uint32_t dwReadConfig(uint32_t, uint32_t, void*, uint32_t) override
    {
        return QVXE_ERR_HW_NOT_IMPLEMENTED;
    }
    uint32_t dwWriteConfig(uint32_t, uint32_t, void*, uint32_t) override
    {
        return QVXE_ERR_HW_NOT_IMPLEMENTED;
    }
    uint64_t qwGetDataRate() override { return 0; }
    uint64_t qwGetEffectiveSampleRate() override { return 0; }
    uint32_t dwSyncTimestampStart() override { return 0; }

    uint32_t dwSetParam_i32(uint32_t dwRegister, int32_t lValue, uint32_t* pdwRaw) override
    {
        vNoteOp("set " + std::to_string(dwRegister) + "=" + std::to_string(lValue));
        return dwParamResult(pdwRaw);
    }
    uint32_t dwSetParam_i64(uint32_t dwRegister, int64_t llValue, uint32_t* pdwRaw) override
    {
        vNoteOp("set64 " + std::to_string(dwRegister) + "=" + std::to_string(llValue));
        return dwParamResult(pdwRaw);
    }
    uint32_t dwSetParam_d64(uint32_t dwRegister, double, uint32_t* pdwRaw) override
    {
        vNoteOp("setd " + std::to_string(dwRegister));
        return dwParamResult(pdwRaw);
    }
    // The value names its source: device index times 1000 plus the register, so device 2 and
    // register 300 give 2300. A value that lands in the wrong slot of the caller's array can be
    // recognised by its number. It is written even if the script reports an error.
    uint32_t dwGetParam_i32(uint32_t dwRegister, int32_t* plValue, uint32_t* pdwRaw) override
    {
        *plValue = lGetDeviceIndex() * 1000 + static_cast<int32_t>(dwRegister);
        return dwParamResult(pdwRaw);
    }
    uint32_t dwGetParam_i64(uint32_t dwRegister, int64_t* pllValue, uint32_t* pdwRaw) override
    {
        *pllValue = lGetDeviceIndex() * 1000 + dwRegister;
        return dwParamResult(pdwRaw);
    }
    uint32_t dwGetParam_d64(uint32_t, double* pdValue, uint32_t* pdwRaw) override
    {
        *pdValue = lGetDeviceIndex();
        return dwParamResult(pdwRaw);
    }
    uint32_t dwGetParam_ptr(uint32_t, void*, uint64_t, uint32_t* pdwRaw) override
    {
        return dwParamResult(pdwRaw);
    }

    CardScript m_o;
    const std::string m_sLabel;

private:
    // Common end of the register calls. The raw code is stored when the caller gave a pointer,
    // also when it is 0, while the return value carries just the engine's general driver error.
    uint32_t dwParamResult(uint32_t* pdwRaw)
    {
        if (pdwRaw)
            *pdwRaw = m_o.dwParamResult;
        return m_o.dwParamResult ? QVXE_ERR_DRIVER : 0;
    }

    FakeWorld* m_poWorld;
    krvm_drv_handle m_hDevice;
    std::atomic<int>* m_plHolders;
};

// ---- scripted driver and card factory ----

struct DeviceScript {
    // Tests fill this struct by position, as in {48, "card is locked", false, {}}, so the order of
    // the fields matters. A name that has no entry in mDevices at all answers like a device that
    // does not exist, with error 10.
    uint32_t dwOpenError = 0;  // 0: the device opens
    std::string sErrorText;
    bool bMapped = false;
    CardScript oCard;
};

// Stands in for the driver library, the legacy driver and the creation of cards. A device name
// leads to a handle in hOpenDevice, the handle leads back to the name in the card factory calls,
// and the name selects the CardScript and the journal label. Engines delete cards that call back
// into this object, so all engines have to be stopped before it goes away.
class FakeWorld : public QVXECardFactory {
public:
    bool bLibrary = true;
    int32_t lBuild = 24012;
    int32_t lLegacyBuild = 13100;
    std::vector<CardScript> voLegacy;
    std::map<std::string, DeviceScript> mDevices;
    // A device open in one engine answers "in use" (11) to the other.
    bool bExclusive = false;

    // Every name that was asked for, including the ones that failed. This is how a test can show
    // that a name was not even tried.
    std::vector<std::string> vsOpenAttempts;
    // Names and not handles: when two engines have the same device open, the first close already
    // removes the name. With bExclusive set, this set decides whether a further open is refused.
    std::set<std::string> sOpen;
    // The two user counts rise with a successful open and fall with a close. Back at 0 means that
    // the engine released as often as it acquired.
    int lLibraryUsers = 0;
    int lLegacyUsers = 0;
    std::vector<FakeCard*> vpoCards;  // every card made, in order; owned by the engines
    // Cards with the same label share one counter even when they belong to different engines,
    // which makes a double hold visible as 2. Cards keep the address of their counter; std::map
    // does not move its elements when others are added.
    std::map<std::string, std::atomic<int>> mHolders;  // cards locked per device name

    // With two engines the same label occurs twice, and the first engine's card comes first.
    // nOccurrence is counted down only when the label matches, so 1 selects the second such card.
    // The pointers stay in vpoCards after an engine has deleted its cards, so look up cards only
    // of engines that still run.
    FakeCard* poCard(const std::string& sLabel, size_t nOccurrence = 0) const
    {
        for (FakeCard* po : vpoCards)
            if (po->m_sLabel == sLabel && nOccurrence-- == 0)
                return po;
        return nullptr;
    }

    bool bOpenLegacyAccess() override
    {
        ++lLegacyUsers;
        return true;
    }
    void vCloseLegacyAccess() override { --lLegacyUsers; }
    int hOpenLegacyDevice(uint32_t n) override
    {
        // Two legacy cards give handles 100 and 101, and index 2 gives -1 because there is no such
        // card.
        return n < voLegacy.size() ? static_cast<int>(100 + n) : -1;
    }
    void vCloseLegacyDevice(int h) override { vNote("close legacy " + std::to_string(h)); }
    int16_t wGetLegacyParam(int, uint32_t dwRegister, int32_t* plValue) override
    {
        // The build number occupies the low 16 bits and has to stay below 65536, or it would run
        // into the part above.
        if (dwRegister == KRV_GETDRVVERSION)
            *plValue = 0x70000 | lLegacyBuild;
        return 0;
    }

    bool bOpenDriverLibrary() override
    {
        // A library that does not load is not counted as used, so the engine must not close it
        // either.
        if (!bLibrary)
            return false;
        ++lLibraryUsers;
        return true;
    }
    void vCloseDriverLibrary() override { --lLibraryUsers; }
    krvm_drv_handle hOpenDevice(const char* pszName) override
    {
        // The checks run in a fixed order: unknown name (10), scripted error, device in use (11).
        // The error is kept for dwGetOpenError, which the engine asks after a null handle.
        vsOpenAttempts.push_back(pszName);
        auto it = mDevices.find(pszName);
        if (it == mDevices.end())
            return hFail(10, "card with that device name wasn't found");
        if (it->second.dwOpenError)
            return hFail(it->second.dwOpenError, it->second.sErrorText);
        if (bExclusive && sOpen.count(pszName))
            return hFail(11, "card is already in use by another application");
        // The handle is the position in m_vsHandles plus one, so the first device gets 1 and no
        // open device gets the null handle. Entries are not removed, which keeps sHandleName valid
        // for a handle that is already closed.
        sOpen.insert(pszName);
        m_vsHandles.push_back(pszName);
        return reinterpret_cast<krvm_drv_handle>(m_vsHandles.size());
    }
    void vCloseDevice(krvm_drv_handle h) override
    {
        const std::string& sName = sHandleName(h);
        sOpen.erase(sName);
        vNote("close " + sName);
    }
    uint32_t dwGetDriverParam(krvm_drv_handle h, uint32_t dwRegister, int32_t* plValue) override
    {
        // A null handle asks the driver itself for its version, an open handle asks the device.
        // Other registers leave plValue untouched and still report success.
        if (!h && dwRegister == KRV_GETDRVVERSION)
            *plValue = 0x10000 | lBuild;
        else if (h && dwRegister == KRV_ISMAPPEDCARD)
            *plValue = mDevices[sHandleName(h)].bMapped ? 2 : 0;
        return 0;
    }
    uint32_t dwGetOpenError(char* pszText) override
    {
        // Gives the last failure; a later successful open does not reset it. It is meaningful
        // right after hOpenDevice returned null.
        std::snprintf(pszText, KRVM_ERRORTEXT_LEN, "%s", m_sLastText.c_str());
        return m_dwLastError;
    }

    CHWBase* poNewKrvmCard(int32_t lDevice, krvm_drv_handle h, QVXESettings* poSettings,
                           QVXEData*) override
    {
        // The label comes from the device name and not from the position in the table. "/dev/krvm"
        // has nine characters, so "/dev/krvm12" becomes "L12". Other names are remote and get "R"
        // with the device index, which starts again at 0 for remote cards.
        const std::string sName = sHandleName(h);
        const bool bLocal = sName.compare(0, 9, "/dev/krvm") == 0;
        const std::string sLabel =
            bLocal ? "L" + sName.substr(9) : "R" + std::to_string(lDevice);
        return poAdd(new FakeCard(this, h, sLabel, lDevice, mDevices[sName].oCard, poSettings,
                                  &mHolders[sLabel]));
    }
    CHWBase* poNewLockedKrvmCard(const char* pszText, int32_t lDevice, QVXESettings* poSettings,
                                 QVXEData*) override
    {
        // A card that could not be opened has no handle and no holder counter, so its destructor
        // closes nothing and its locks are not counted.
        auto* po = new FakeCard(this, nullptr, "X" + std::to_string(lDevice), lDevice,
                                CardScript(), poSettings, nullptr);
        po->vMakeLocked(pszText);
        return poAdd(po);
    }
    CHWBase* poNewLegacyCard(int32_t lDevice, int, QVXESettings* poSettings, QVXEData*) override
    {
        return poAdd(new FakeCard(this, nullptr, "O" + std::to_string(lDevice), lDevice,
                                  voLegacy[static_cast<size_t>(lDevice)], poSettings, nullptr));
    }

private:
    krvm_drv_handle hFail(uint32_t dwError, const std::string& sText)
    {
        m_dwLastError = dwError;
        m_sLastText = sText;
        return nullptr;
    }
    const std::string& sHandleName(krvm_drv_handle h) const
    {
        // Handle 1 is element 0. at() throws for a null or unknown handle instead of reading past
        // the vector.
        return m_vsHandles.at(reinterpret_cast<size_t>(h) - 1);
    }
    FakeCard* poAdd(FakeCard* po)
    {
        vpoCards.push_back(po);
        return po;
    }

    std::vector<std::string> m_vsHandles;
    uint32_t m_dwLastError = 0;
    std::string m_sLastText;
};

FakeCard::~FakeCard()
{
    // Deleting the card is what closes its device. Cards made without a handle, the legacy and the
    // locked ones, have nothing to close here.
    if (m_hDevice)
        m_poWorld->vCloseDevice(m_hDevice);
}

// ---- fixture ----

typedef std::array<uint32_t, QVXE_DEVICE_MASK_WORDS> Mask;

// Bit n % 32 of word n / 32 stands for table position n: position 7 is 0x80 in word 0, position 35
// is 0x8 in word 1. Positions have to fit into QVXE_DEVICE_MASK_WORDS words, as there is no range
// check.
Mask oMask(std::initializer_list<uint32_t> ldwDevices)
{
    Mask a{};
    for (uint32_t n : ldwDevices)
        a[n / 32] |= 1u << (n % 32);
    return a;
}

// Global because the progress callback is a plain function that receives nothing but the text.
std::vector<std::string> g_vsProgress;

void vCollectProgress(const char* pszText)
{
    g_vsProgress.emplace_back(pszText);
}

class EngineHwTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* poInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string sName = std::string(poInfo->name());
        // Names of parameterised tests contain a slash, which would ask for a directory below one
        // that does not exist. "ResultAndState/DriverTooOld" becomes
        // "engine_hw_ResultAndState_DriverTooOld".
        for (char& c : sName)
            if (c == '/')
                c = '_';
        m_sDir = std::string(QVX_TEST_TMPDIR) + "/engine_hw_" + sName;
        mkdir(m_sDir.c_str(), 0755);
        // The driver setup file is looked up below HOME, so each test gets a directory of its own.
        // A setup file or a log left by an earlier run is removed, since it would add remote cards
        // or satisfy bLogHas.
        setenv("HOME", m_sDir.c_str(), 1);
        std::remove((m_sDir + "/.krvm_drv/krvm_drv.conf").c_str());
        m_sLog = m_sDir + "/qvxe_debug.txt";
        std::remove(m_sLog.c_str());
        g_vsProgress.clear();
        vClearJournal();
        // Has to be in place before the first engine starts, so that the scan asks the scripted
        // world and not the real driver.
        vSetCardFactory(&m_oWorld);
    }
    void TearDown() override
    {
        // The engines go first: their cards close their devices through m_oWorld, and that object
        // is destroyed only with the fixture. The factory pointer is reset last.
        for (QVXE_HANDLE h : m_vhEngines)
            QVXEng_Stop(h);
        vSetCardFactory(nullptr);
    }

    // Eight local cards for the lock and dispatch tests: 0 and 1 carry a
    // Kel-Sync module each (groups 1 and 2), 2, 3, 5 and 7 form a group
    // without a module (group 3, carrier 2), 4 and 6 cannot synchronise.
    void vEightCards()
    {
        // The group without a module counts its places over its own cards: card 2 has place 0,
        // card 3 place 1, card 5 place 2 and card 7 place 3. The clock masks expected in later
        // tests are built from these places.
        for (uint32_t k = 0; k < 8; ++k) {
            CardScript o;
            if (k < 2) {
                o.dwKind = 0x400;
                o.vdwSyncCards = {k};
            } else if (k != 4 && k != 6) {
                o.dwKind = 0x800;
            }
            m_oWorld.mDevices["/dev/krvm" + std::to_string(k)].oCard = o;
        }
    }
    // Call it before the scan, which reads the file. Each call replaces the whole file, and the
    // stream writes it out when the method returns.
    void vWriteDriverSetup(const std::string& sSections)
    {
        mkdir((m_sDir + "/.krvm_drv").c_str(), 0700);
        std::ofstream oFile(m_sDir + "/.krvm_drv/krvm_drv.conf");
        oFile << "krvm driver setup file - no manual modifications allowed!\n# test\n" << sSections;
    }

    // Every handle goes into m_vhEngines, so TearDown stops the engine even when an assertion
    // ended the test early.
    QVXE_HANDLE hStart(int32_t lLevel = 3)
    {
        QVXE_HANDLE h = QVXEng_Start(m_sLog.c_str(), lLevel, 0);
        m_vhEngines.push_back(h);
        return h;
    }
    QVXE_HANDLE hStartScanned(int32_t lLevel = 3, uint32_t dwExpected = 0)
    {
        QVXE_HANDLE h = hStart(lLevel);
        uint32_t dwCount = 0;
        // dwExpected allows for scans that succeed with a warning, such as 0x1000. ASSERT macros
        // return without a value and cannot be used in a function that returns a handle, so a
        // failure here does not stop the test.
        EXPECT_EQ(QVXHW_InitHardware(h, &dwCount, vCollectProgress), dwExpected);
        return h;
    }
    void vStop(QVXE_HANDLE h)
    {
        QVXEng_Stop(h);
        // Taken off the list so that TearDown does not stop the same engine twice. The handle has
        // to be on the list, because erase must not be given the end iterator.
        m_vhEngines.erase(std::find(m_vhEngines.begin(), m_vhEngines.end(), h));
    }

    // The list holds table positions. An empty list gives an empty mask, which the scan tests use
    // as a probe for the state: 0 after a scan, 3 before one.
    static uint32_t dwLock(QVXE_HANDLE h, std::initializer_list<uint32_t> ldw)
    {
        Mask a = oMask(ldw);
        return QVXHW_dwLockHardware(h, a.data());
    }
    static uint32_t dwUnlock(QVXE_HANDLE h, std::initializer_list<uint32_t> ldw)
    {
        Mask a = oMask(ldw);
        return QVXHW_dwUnlockHardware(h, a.data());
    }
    static ST_QVXE_HWINFO stHwInfo(QVXE_HANDLE h, uint32_t dwDevice, uint32_t* pdwResult = nullptr)
    {
        // Zeroed before the call, so a caller that ignores the result reads defined values also
        // after a failure.
        ST_QVXE_HWINFO st{};
        uint32_t dw = QVXHW_GetInfo(h, dwDevice, QVXE_SID_HWINFO, 0, &st, sizeof(st));
        if (pdwResult)
            *pdwResult = dw;
        return st;
    }
    // Devices of the table that some engine holds.
    static std::vector<uint32_t> vdwHeld(QVXE_HANDLE h, uint32_t dwCount)
    {
        // For hardware info the device index is the position in the table, unlike the other
        // structures, where it counts the held cards. The locked flag also covers cards held by
        // another engine.
        std::vector<uint32_t> v;
        for (uint32_t n = 0; n < dwCount; ++n)
            if (stHwInfo(h, n).dwFlags & QVXE_HWFLAG_LOCKED)
                v.push_back(n);
        return v;
    }
    static bool bStateLocked(QVXE_HANDLE h)
    {
        // Index 0xFFFF asks for the merged status, which answers 0x10003 as long as the engine
        // holds no card. Any other result counts as locked.
        ST_QVXE_STATUS st{};
        return QVXHW_GetInfo(h, 0xFFFF, QVXE_SID_STATUS, 0, &st, sizeof(st)) != 0x10003u;
    }

    std::vector<std::string> vsLogLines() const
    {
        std::ifstream oFile(m_sLog);
        std::vector<std::string> vs;
        std::string sLine;
        // Removes the time stamp, so "00012.345 ms: text" becomes "text" and lines compare
        // exactly. A line without a stamp stays as it is, and a log that does not exist gives an
        // empty list.
        const std::regex oStamp(R"(^\d{5,}\.\d{3} ms: )");
        while (std::getline(oFile, sLine))
            vs.push_back(std::regex_replace(sLine, oStamp, ""));
        return vs;
    }
    // The whole line has to match, not a part of it. The search covers the complete log, so a hit
    // says that the line was written at some time, not that the last call wrote it.
    bool bLogHas(const std::string& sLine) const
    {
        for (const std::string& s : vsLogLines())
            if (s == sLine)
                return true;
        return false;
    }

    FakeWorld m_oWorld;
    std::string m_sDir;
    std::string m_sLog;
    std::vector<QVXE_HANDLE> m_vhEngines;
};

// ---- scan ----

TEST_F(EngineHwTest, ScanTakesLocalAndRemoteCardsAsTheDriverAnswers)
{
    m_oWorld.mDevices["/dev/krvm0"] = {};
    m_oWorld.mDevices["/dev/krvm2"] = {48, "card is locked", false, {}};
    m_oWorld.mDevices["/dev/krvm3"].bMapped = true;
    m_oWorld.mDevices["/dev/krvm4"] = {};
    m_oWorld.mDevices["TCPIP[]::10.0.0.5::inst0"] = {};
    m_oWorld.mDevices["TCPIP[]::10.0.0.9::inst0"] = {67, "network function timeout", false, {}};
    // Section 03 names the instrument that times out; section 04 is
    // "Remote Card # 4" without its zero and no section of the scan.
    vWriteDriverSetup(
        "\n[Remote Card # 01]\nIP = 10.0.0.5\nInst = 0\n"
        "\n[Remote Card # 02]\nIP = 10.0.0.9\nInst = 0\n"
        "\n[Remote Card # 03]\nIP = 10.0.0.9\nInst = 1\n"
        "\n[Remote Card # 4]\nIP = 10.0.0.4\nInst = 0\n"
        "\n[Remote Card # 05]\nIP = 10.0.0.7\nInst = 2\n");

    QVXE_HANDLE h = hStart(0);
    uint32_t dwCount = 0;
    ASSERT_EQ(QVXHW_InitHardware(h, &dwCount, vCollectProgress), 0u);
    ASSERT_EQ(dwCount, 5u);

    std::vector<std::string> vsExpected = {"Initialize ODLX library...",
                                           "Initialize KRVM library..."};
    // All 32 local names are tried. The gap at krvm1 does not end the search.
    for (int k = 0; k < 32; ++k)
        vsExpected.push_back("Opening /dev/krvm" + std::to_string(k) + "...");
    vsExpected.insert(vsExpected.end(), {"Opening TCPIP[]::10.0.0.5::inst0...",
                                         "Opening TCPIP[]::10.0.0.9::inst0...",
                                         "Opening TCPIP[]::10.0.0.9::inst0... Timeout",
                                         "Opening TCPIP[]::10.0.0.7::inst2..."});
    EXPECT_EQ(g_vsProgress, vsExpected);
    EXPECT_EQ(std::count(m_oWorld.vsOpenAttempts.begin(), m_oWorld.vsOpenAttempts.end(),
                         "TCPIP[]::10.0.0.9::inst1"),
              0);

    // Table: L0, the locked card of krvm2, L4, the remote card, the remote
    // card that timed out. The mapped card was closed again.
    struct Entry {
        const char* pszLabel;
        int32_t lDevice;
        uint32_t dwFlags;
        const char* pszText;
    };
    const Entry aEntries[] = {
        {"L0", 0, 0, ""},
        {"X2", 2, QVXE_HWFLAG_LOCKED, "card is locked"},
        {"L4", 4, 0, ""},
        {"R0", 0, QVXE_HWFLAG_REMOTE, ""},
        {"X1", 1, QVXE_HWFLAG_LOCKED | QVXE_HWFLAG_REMOTE, "network function timeout"},
    };
    for (uint32_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        // The mapped device was closed before a card was made for it, so the order of creation
        // equals the order of the table and n can index both.
        FakeCard* po = m_oWorld.vpoCards.at(n);
        EXPECT_EQ(po->m_sLabel, aEntries[n].pszLabel);
        EXPECT_EQ(po->lGetDeviceIndex(), aEntries[n].lDevice);
        ST_QVXE_HWINFO st = stHwInfo(h, n);
        EXPECT_EQ(st.dwFlags, aEntries[n].dwFlags);
        EXPECT_STREQ(st.szErrorText, aEntries[n].pszText);
    }
    EXPECT_STREQ(m_oWorld.vpoCards[3]->pszGetDeviceName(), "TCPIP[]::10.0.0.5::inst0");
    EXPECT_STREQ(m_oWorld.vpoCards[4]->pszGetDeviceName(), "TCPIP[]::10.0.0.9::inst0");
    // krvm3 did open during the scan; it is absent here because the engine closed it again after
    // finding it mapped.
    EXPECT_EQ(m_oWorld.sOpen, (std::set<std::string>{"/dev/krvm0", "/dev/krvm4",
                                                     "TCPIP[]::10.0.0.5::inst0"}));
    EXPECT_TRUE(bLogHas("CEngine::dwInitHardware - ignored mapped remote device"));
    // Every card refreshed its hardware info.
    EXPECT_EQ(vsJournal({"L0 update", "L4 update", "R0 update"}),
              (std::vector<std::string>{"L0 update 0", "L4 update 0", "R0 update 0"}));
    // A locked card answers register calls without effect.
    ASSERT_EQ(dwLock(h, {1}), 0u);
    int32_t alValues[1] = {-1};
    // Bit 1 is the table position of X2, the card for /dev/krvm2, and not device number 1.
    Mask aOne = oMask({1});
    EXPECT_EQ(QVXHW_dwGetParam_i32(h, aOne.data(), 9600, alValues, nullptr), 0u);

    // Stopping deletes the cards, which close their devices, and the
    // driver library loses this engine as user.
    vStop(h);
    EXPECT_TRUE(m_oWorld.sOpen.empty());
    EXPECT_EQ(m_oWorld.lLibraryUsers, 0);
    EXPECT_EQ(m_oWorld.lLegacyUsers, 0);
}

struct ScanCase {
    const char* pszName;
    // Changes the world before the engine starts. A plain function pointer is enough because the
    // lambdas capture nothing.
    void (*pfnScript)(FakeWorld&);
    uint32_t dwResult;
    uint32_t dwCount;  // only when the scan succeeds
    const char* pszLogLine;
};

// Three kinds of outcome: 0, the warning 0x1000 with the cards still in the table, and a real
// failure with nothing kept. A module that opens but reports no connected card is a failure (5),
// while a module that does not open is just the warning.
const ScanCase kScanCases[] = {
    {"NoDriverLibrary", [](FakeWorld& o) { o.bLibrary = false; }, 0, 0, nullptr},
    {"DriverTooOld",
     [](FakeWorld& o) {
         o.lBuild = 23835;
         o.mDevices["/dev/krvm0"] = {};
     },
     8, 0, "CEngine::dwInitHardware - Krvm driver too old"},
    {"LegacyDriverTooOld",
     [](FakeWorld& o) {
         // One legacy card has to exist here along with the old build. 12999 lies one below the
         // minimum named in the log line.
         o.voLegacy.resize(1);
         o.lLegacyBuild = 12999;
     },
     8, 0, "CEngine::dwInitHardware - ODLX driver too old (12999 < 13000)"},
    {"KelSyncWithoutCards",
     [](FakeWorld& o) { o.mDevices["/dev/krvm0"].oCard.dwKind = 0x400; }, 5, 0,
     "CEngine::dwInitHardware - Quon synchronisation init failed"},
    {"KelSyncFailsToOpen",
     [](FakeWorld& o) {
         o.mDevices["/dev/krvm0"].oCard.dwKind = 0x400;
         o.mDevices["/dev/krvm0"].oCard.bInitSync = false;
         o.mDevices["/dev/krvm1"] = {};
     },
     0x1000, 2, nullptr},
    {"OpenErrorNotFoundAddsNothing",
     [](FakeWorld& o) {
         o.mDevices["/dev/krvm0"] = {10, "not found", false, {}};
         o.mDevices["/dev/krvm1"] = {};
     },
     0, 1, nullptr},
    {"InUseWithOneEngineIsALockedCard",
     [](FakeWorld& o) { o.mDevices["/dev/krvm0"] = {11, "in use", false, {}}; }, 0, 1, nullptr},
};

class EngineHwScanTest : public EngineHwTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(EngineHwScanTest, ResultAndState)
{
    const ScanCase& o = GetParam();
    o.pfnScript(m_oWorld);
    QVXE_HANDLE h = hStart(3);
    // A value that no case expects, so a failed scan can be shown to leave the caller's count
    // untouched.
    uint32_t dwCount = 77;
    EXPECT_EQ(QVXHW_InitHardware(h, &dwCount, nullptr), o.dwResult);
    if (o.pszLogLine) {
        EXPECT_TRUE(bLogHas(o.pszLogLine)) << o.pszLogLine;
    }
    if (o.dwResult == 0 || o.dwResult == 0x1000) {
        EXPECT_EQ(dwCount, o.dwCount);
        EXPECT_EQ(dwLock(h, {}), 0u);  // state 11
    } else {
        // A failed scan leaves the engine as it was: state 10, no card, no
        // library held, and the scan may run again.
        EXPECT_EQ(dwCount, 77u);
        EXPECT_EQ(dwLock(h, {}), 3u);
        EXPECT_EQ(m_oWorld.lLibraryUsers, 0);
        EXPECT_EQ(m_oWorld.lLegacyUsers, 0);
        EXPECT_TRUE(m_oWorld.sOpen.empty());
        // The second run has to give the same result, which shows that the first failure left
        // nothing behind that would block or change a new scan.
        EXPECT_EQ(QVXHW_InitHardware(h, &dwCount, nullptr), o.dwResult);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineHwScanTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& oInfo) { return std::string(oInfo.param.pszName); });

TEST_F(EngineHwTest, ScanFormsSynchronisationGroups)
{
    // Two legacy cards that synchronise: the later series-6 card leads.
    m_oWorld.voLegacy.resize(2);
    m_oWorld.voLegacy[0].dwKind = 0x300;
    m_oWorld.voLegacy[1].dwKind = 0x100;
    m_oWorld.voLegacy[1].dwSeries = 6;
    // krvm0 is missing, so module connector p names /dev/krvm(p): the
    // module on krvm1 connects krvm3 and itself, then two connectors naming
    // no card of the scan (krvm0 and krvm9).
    CardScript oCarrier;
    oCarrier.dwKind = 0x400;
    // The index in the list is the place in the group: krvm3 on connector 0 gets place 0, and the
    // carrier krvm1 on connector 1 gets place 1. Its clock mask is therefore 1 << 1 = 2, while the
    // carrier of group 3 has place 0 and clock mask 1.
    oCarrier.vdwSyncCards = {3, 1, 0, 9};
    oCarrier.dwFeatures = 0x8000;
    m_oWorld.mDevices["/dev/krvm1"].oCard = oCarrier;
    m_oWorld.mDevices["/dev/krvm2"].oCard.dwKind = 0x800;
    // The member can carry a module too but has none: its own module fails
    // to open, which the scan reports as a warning.
    m_oWorld.mDevices["/dev/krvm3"].oCard.dwKind = 0x400;
    m_oWorld.mDevices["/dev/krvm3"].oCard.bInitSync = false;
    m_oWorld.mDevices["/dev/krvm4"].oCard.dwKind = 0x800;

    // The warning comes from krvm3, whose own module does not open. It joins the group of krvm1
    // all the same.
    QVXE_HANDLE h = hStartScanned(3, 0x1000);
    ASSERT_EQ(m_oWorld.vpoCards.size(), 6u);

    struct Expected {
        const char* pszLabel;
        uint32_t dwGroup, dwPosition;
        bool bCarrier;
    };
    const Expected aExpected[] = {
        {"O0", 1, 0, false}, {"O1", 1, 1, true}, {"L1", 2, 1, true},
        {"L2", 3, 0, true},  {"L3", 2, 0, false}, {"L4", 3, 1, false},
    };
    for (const Expected& o : aExpected) {
        SCOPED_TRACE(o.pszLabel);
        // Looked up by label, so this loop checks the grouping without depending on the order of
        // the table.
        FakeCard* po = m_oWorld.poCard(o.pszLabel);
        ASSERT_NE(po, nullptr);
        EXPECT_EQ(po->dwGetSyncGroup(), o.dwGroup);
        EXPECT_EQ(po->dwGetSyncPosition(), o.dwPosition);
        EXPECT_EQ(po->bIsCarrier(), o.bCarrier);
    }
    // Each current-generation group starts with its carrier as clock and
    // trigger master; the carrier with the instrument feature reads it.
    EXPECT_EQ(vsJournal({"L1 setup", "L2 setup", "L3 setup", "L4 setup", "L1 initsync",
                         "L1 linkar"}),
              (std::vector<std::string>{"L1 initsync 0", "L3 setup 3/0 mode=0 clk=0 trig=0",
                                        "L1 setup 3/0 mode=0 clk=2 trig=1",
                                        "L2 setup 3/0 mode=0 clk=1 trig=1",
                                        "L4 setup 3/0 mode=0 clk=0 trig=0", "L1 linkar"}));
    // The group's cards lock together and the carrier becomes master.
    ASSERT_EQ(dwLock(h, {2, 4}), 0u);
    // In this table positions 2 and 4 are L1 and L3, behind the two legacy cards and with L2
    // between them. The command carries index 0, yet it goes to the master.
    ST_QVXE_CMDSET stCmd{QVXE_CMD_START, 0};
    EXPECT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)), 0u);
    EXPECT_EQ(vsJournal({"L1 command", "L3 command"}),
              (std::vector<std::string>{"L1 command 1"}));
}

// ---- lock ----

struct LockCase {
    const char* pszName;
    std::vector<uint32_t> vdwMask;
    uint32_t dwResult;
    // Cards held after the call. The count of this list is also the number that each card has to
    // receive as dwTogether.
    std::vector<uint32_t> vdwHeld;
    const char* pszLogLine;
    const char* pszMasterLabel;  // receives the command, null: none
};

// Every case starts from a free table of eight cards. Cards 3 and 5 belong together but lack their
// carrier, card 2, so they are refused like cards of different groups. Position 8 is the first one
// behind the table and gives 0x10002 instead.
const LockCase kLockCases[] = {
    {"SingleCard", {4}, 0, {4}, nullptr, "L4"},
    {"TwoCardsWithoutSync", {4, 6}, 0x10005, {}, "CEngine::dwLockHw - sync not available for group of hardware", nullptr},
    {"PlainCardAfterGroupCard", {2, 4}, 0x10005, {}, "CEngine::dwLockHw - sync not available for group of hardware", nullptr},
    {"DifferentSyncKinds", {0, 2}, 0x10005, {}, "CEngine::dwLockHw - sync type of hardware does not match", nullptr},
    {"DifferentGroups", {0, 1}, 0x10005, {}, "CEngine::dwLockHw - sync type of hardware does not match", nullptr},
    {"GroupWithoutCarrier", {3, 5}, 0x10005, {}, nullptr, nullptr},
    {"GroupWithCarrier", {2, 3, 7}, 0, {2, 3, 7}, nullptr, "L2"},
    {"BeyondTheTable", {8}, 0x10002, {}, "CEngine::dwLockHw - card not available", nullptr},
    {"KelSyncCarrierAlone", {0}, 0, {0}, nullptr, "L0"},
};

class EngineHwLockTest : public EngineHwTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(EngineHwLockTest, ResultOwnershipAndMaster)
{
    const LockCase& o = GetParam();
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    vClearJournal();

    Mask aMask{};
    for (uint32_t n : o.vdwMask)
        aMask[n / 32] |= 1u << (n % 32);
    // The mask is built by hand since oMask takes only an initializer list.
    EXPECT_EQ(QVXHW_dwLockHardware(h, aMask.data()), o.dwResult);
    if (o.pszLogLine) {
        EXPECT_TRUE(bLogHas(o.pszLogLine)) << o.pszLogLine;
    }
    EXPECT_EQ(vdwHeld(h, 8), o.vdwHeld);
    EXPECT_EQ(bStateLocked(h), !o.vdwHeld.empty());

    // Each held card must have been locked exactly once, with the size of the whole set: {2, 3, 7}
    // gives three entries ending in "lock 3". For a refused mask the list is empty, so the engine
    // has to check the complete mask before it touches the first card.
    std::vector<std::string> vsLocks;
    for (uint32_t n : o.vdwHeld)
        vsLocks.push_back("L" + std::to_string(n) + " lock " + std::to_string(o.vdwHeld.size()));
    EXPECT_EQ(vsJournal({"L0 lock", "L1 lock", "L2 lock", "L3 lock", "L4 lock", "L5 lock",
                         "L6 lock", "L7 lock"}),
              vsLocks);
    if (o.pszMasterLabel) {
        // The master is not visible from outside, so a command is sent with index 0 and the
        // journal shows which card got it.
        ST_QVXE_CMDSET stCmd{QVXE_CMD_STOP, 0};
        EXPECT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)), 0u);
        std::vector<std::string> vsCommands = vsJournal({"L0 command", "L1 command", "L2 command",
                                                         "L3 command", "L4 command", "L7 command"});
        EXPECT_EQ(vsCommands, (std::vector<std::string>{std::string(o.pszMasterLabel) + " command 2"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineHwLockTest, ::testing::ValuesIn(kLockCases),
                         [](const auto& oInfo) { return std::string(oInfo.param.pszName); });

TEST_F(EngineHwTest, LockSequencesKeepWhatTheyShould)
{
    vEightCards();
    QVXE_HANDLE h = hStartScanned();

    // A narrower lock releases the rest.
    ASSERT_EQ(dwLock(h, {2, 3, 7}), 0u);
    vClearJournal();
    ASSERT_EQ(dwLock(h, {2}), 0u);
    EXPECT_EQ(vdwHeld(h, 8), (std::vector<uint32_t>{2}));
    EXPECT_EQ(vsJournal({"L3 unlock", "L7 unlock"}),
              (std::vector<std::string>{"L3 unlock", "L7 unlock"}));

    // A refused mask changes nothing, master included.
    ASSERT_EQ(dwLock(h, {2, 3, 7}), 0u);
    // The earlier set {2, 3, 7} stays complete although the refused mask contains none of its
    // cards. The check therefore comes before any card is released.
    EXPECT_EQ(dwLock(h, {4, 6}), 0x10005u);
    EXPECT_EQ(vdwHeld(h, 8), (std::vector<uint32_t>{2, 3, 7}));
    vClearJournal();
    ST_QVXE_CMDSET stCmd{QVXE_CMD_START, 0};
    EXPECT_EQ(QVXHW_Setup(h, 2, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)), 0u);
    EXPECT_EQ(vsJournal({"L"}), (std::vector<std::string>{"L2 command 1"}));

    // Unlocking the master leaves no card for commands: refused, not run.
    EXPECT_EQ(dwUnlock(h, {4}), 0x10004u);
    EXPECT_TRUE(bLogHas("CEngine::dwUnlockHw - card not locked"));
    ASSERT_EQ(dwUnlock(h, {2}), 0u);
    vClearJournal();
    // Cards 3 and 7 are still held at this point, so the refusal comes from the absent master and
    // not from an empty set.
    EXPECT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)), 0x10003u);
    EXPECT_TRUE(vsJournal({"L"}).empty());
    ASSERT_EQ(dwUnlock(h, {3, 7}), 0u);
    EXPECT_FALSE(bStateLocked(h));

    // A card that refuses its lock stays free; the cards before it stay held.
    m_oWorld.poCard("L3")->m_o.dwLockResult = 0x1000A;
    // The cards are locked in ascending order. Card 2 is held already when card 3 refuses, and
    // card 7 is not kept. The caller gets the card's own result and has to reckon with a partial
    // lock.
    EXPECT_EQ(dwLock(h, {2, 3, 7}), 0x1000Au);
    EXPECT_EQ(vdwHeld(h, 8), (std::vector<uint32_t>{2}));
    EXPECT_TRUE(bStateLocked(h));

    // A carrier whose module does not come up again: 5, the card stays held.
    ASSERT_EQ(dwUnlock(h, {2}), 0u);
    m_oWorld.poCard("L1")->m_o.bReinitSync = false;
    EXPECT_EQ(dwLock(h, {1}), 5u);
    EXPECT_TRUE(bLogHas("CEngine::dwLockHw - Quon synchronisation init failed"));
    EXPECT_EQ(vdwHeld(h, 8), (std::vector<uint32_t>{1}));
    // With "IgnoreSync" the module is switched off instead.
    ASSERT_EQ(QVXSet_dwSetValue(h, 10003, true), 0u);
    vClearJournal();
    EXPECT_EQ(dwLock(h, {1}), 0u);
    // The card is locked again although it is still held from the failed call. The list holds no
    // "reinitsync", so the setting skips the attempt to bring up the module instead of ignoring
    // its failure.
    EXPECT_EQ(vsJournal({"L1"}), (std::vector<std::string>{"L1 lock 1", "L1 disablesync",
                                                           "L1 setupsyncgroup"}));
    ASSERT_EQ(QVXSet_dwSetValue(h, 10003, false), 0u);
}

// ---- two engines ----

TEST_F(EngineHwTest, SecondEngineHoldsPlaceholdersForCardsInUse)
{
    m_oWorld.bExclusive = true;
    m_oWorld.mDevices["/dev/krvm0"] = {};
    m_oWorld.mDevices["/dev/krvm1"] = {};
    hStartScanned();
    // krvm1 is given back by the first engine's card before the second scans.
    m_oWorld.sOpen.erase("/dev/krvm1");
    QVXE_HANDLE hSecond = hStart();
    uint32_t dwCount = 0;
    ASSERT_EQ(QVXHW_InitHardware(hSecond, &dwCount, nullptr), 0u);
    // The device in use still takes a place in the second table. Without it krvm1 would move to
    // position 0 and a mask would mean different cards in the two engines.
    ASSERT_EQ(dwCount, 2u);  // the same numbering as the first engine

    uint32_t dwResult = 0;
    stHwInfo(hSecond, 0, &dwResult);
    EXPECT_EQ(dwResult, 0x10004u);
    EXPECT_EQ(dwLock(hSecond, {0}), 0x10004u);
    EXPECT_TRUE(bLogHas("CEngine::dwLockHw - card already locked"));
    EXPECT_EQ(dwLock(hSecond, {1}), 0u);
    // A placeholder is skipped by everything that walks the table.
    EXPECT_EQ(QVXHW_dwSetDriverText(hSecond, "Quvex6"), 0u);
    ST_QVXE_MODESET stMode{};
    EXPECT_EQ(QVXHW_Setup(hSecond, 0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode)), 0u);
    ST_QVXE_MODEINFO stInfo{};
    EXPECT_EQ(QVXHW_GetInfo(hSecond, 0, QVXE_SID_MODEINFO, 0, &stInfo, sizeof(stInfo)), 0u);
}

// Here both engines have both devices open, because bExclusive stays false. Nothing but the
// engines' shared record of holders keeps them apart, in contrast to the placeholder case.
TEST_F(EngineHwTest, DeviceOfAnotherEngineIsRefusedAlsoWithTwoEngines)
{
    m_oWorld.mDevices["/dev/krvm0"] = {};
    m_oWorld.mDevices["/dev/krvm1"] = {};
    QVXE_HANDLE hFirst = hStartScanned();
    QVXE_HANDLE hSecond = hStartScanned();

    ASSERT_EQ(dwLock(hFirst, {0}), 0u);
    EXPECT_EQ(dwLock(hSecond, {0}), 0x10004u);
    EXPECT_EQ(stHwInfo(hSecond, 0).dwFlags & QVXE_HWFLAG_LOCKED, QVXE_HWFLAG_LOCKED);
    ASSERT_EQ(dwLock(hSecond, {1}), 0u);
    // Each engine reaches only its own device.
    Mask aZero = oMask({0}), aOne = oMask({1});
    // A card held by the other engine gives 0x10004. A card that nobody holds gives 0x10003, as
    // the register test shows.
    EXPECT_EQ(QVXHW_dwSetParam_i32(hFirst, aOne.data(), 9600, 1, nullptr), 0x10004u);
    EXPECT_EQ(QVXHW_dwSetParam_i32(hSecond, aZero.data(), 9600, 1, nullptr), 0x10004u);
    EXPECT_EQ(dwUnlock(hFirst, {1}), 0x10004u);
    // The first engine's lock {0} leaves the second engine's device alone.
    vClearJournal();
    ASSERT_EQ(dwLock(hFirst, {0}), 0u);
    // Device 1 is in the list because the flag covers every holder; it still belongs to the second
    // engine. That no "L1 unlock" was noted shows that releasing the rest of the table is limited
    // to the engine's own cards.
    EXPECT_EQ(vdwHeld(hFirst, 2), (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(vsJournal({"L1 unlock"}).empty());

    // Once the first engine is gone its device is free.
    vStop(hFirst);
    EXPECT_EQ(dwLock(hSecond, {0, 1}), 0x10005u);  // two cards without sync
    EXPECT_EQ(dwLock(hSecond, {0}), 0u);
}

// Two threads fight for one device with an engine each. The cards of both engines are labelled L0
// and so share one holder counter, which a double hold would raise to 2. The threads record what
// they see in atomics, and the checks follow after both have ended.
TEST_F(EngineHwTest, TwoEnginesCompetingNeverHoldOneDeviceTogether)
{
    m_oWorld.mDevices["/dev/krvm0"] = {};
    QVXE_HANDLE ahEngines[2] = {hStartScanned(), hStartScanned()};
    std::atomic<int>& rlHolders = m_oWorld.mHolders["L0"];
    std::atomic<bool> bOverlap{false};
    std::atomic<int> alWins[2] = {{0}, {0}};

    auto vCompete = [&](int i) {
        const Mask aMask = oMask({0});
        for (int n = 0; n < 2000; ++n) {
            if (QVXHW_dwLockHardware(ahEngines[i], aMask.data()) != 0)
                continue;
            alWins[i]++;
            // Read while this thread believes that it holds the device. Another value than 1 means
            // that both engines got in, which would also happen if an engine gave up its claim
            // before its card was unlocked.
            if (rlHolders.load() != 1)
                bOverlap = true;
            QVXHW_dwUnlockHardware(ahEngines[i], aMask.data());
        }
    };
    std::thread oFirst(vCompete, 0), oSecond(vCompete, 1);
    oFirst.join();
    oSecond.join();
    EXPECT_FALSE(bOverlap.load());
    EXPECT_EQ(rlHolders.load(), 0);
    // Guards against a run in which every lock was refused and the check for overlap was never
    // reached.
    EXPECT_GT(alWins[0].load() + alWins[1].load(), 0);
}

// ---- structure dispatch ----

struct DispatchCase {
    const char* pszName;
    int iCall;  // 0 setup, 1 current setup, 2 info
    // dwDevice counts the held cards and not the table. With 2, 5 and 7 held, index 1 means card
    // 5.
    uint32_t dwDevice, dwId, dwIndex, dwSize;
    uint32_t dwResult;
    const char* pszJournal;  // expected card entry, null: none
    const char* pszLogLine;
};

// Index 3 lies within the table but behind the three held cards and gives 0x10002; index 8 lies
// behind the table and gives 4. One calibration id has two record sizes, 24 bytes for setup and 8
// for the current setup, and each call refuses the other's size. The journal shows ids in
// hexadecimal, the log in decimal: 0x777 is 1911.
const DispatchCase kDispatchCases[] = {
    {"SetupFirstHeld", 0, 0, QVXE_SID_CLKSET, 0, 64, 0, "L2 setup 2000009/0", nullptr},
    {"SetupCountsHeldDevices", 0, 1, QVXE_SID_AISET, 3, 40, 0, "L5 setup 5000011/3", nullptr},
    {"SetupThirdHeld", 0, 2, QVXE_SID_TRIGSET, 0, 512, 0, "L7 setup 300000b/0", nullptr},
    {"SetupNoHeldDeviceThere", 0, 3, QVXE_SID_CLKSET, 0, 64, 0x10002, nullptr, "dwSetup - card not found for given index"},
    {"SetupBeyondTable", 0, 8, QVXE_SID_CLKSET, 0, 64, 4, nullptr, "CEngine::dwSetup - device index 8 not valid"},
    {"SetupUnknownId", 0, 0, 0x777, 0, 8, 0x10006, nullptr, "CEngine::dwSetup - unknown structure id 1911"},
    {"SetupWrongSize", 0, 0, QVXE_SID_CLKSET, 0, 60, 0x10001, nullptr, "CEngine::dwSetup - structure size does not match type"},
    {"SetupInfoId", 0, 0, QVXE_SID_CLKINFO, 0, 200, 0x10006, nullptr, nullptr},
    {"SetupCalibration24", 0, 1, QVXE_SID_CALIBRATIONCMDSET, 0, 24, 0, "L5 setup 5/0", nullptr},
    {"SetupCalibration8", 0, 1, QVXE_SID_CALIBRATIONCMDSET, 0, 8, 0x10001, nullptr, nullptr},
    {"CommandGoesToMaster", 0, 2, QVXE_SID_CMDSET, 0, 8, 0, "L2 command 21", nullptr},
    {"CurrentCalibration8", 1, 2, QVXE_SID_CALIBRATIONCMDSET, 0, 8, 0, "L7 current 5/0", nullptr},
    {"CurrentCalibration24", 1, 2, QVXE_SID_CALIBRATIONCMDSET, 0, 24, 0x10001, nullptr, nullptr},
    {"CurrentCountsHeldDevices", 1, 1, QVXE_SID_MEMSET, 0, 48, 0, "L5 current 400000f/0", nullptr},
    {"CurrentInfoIdRefused", 1, 0, QVXE_SID_STATUS, 0, 156, 0x10006, nullptr, "CEngine::dwGetCurrentSetup - unknown structure id 1"},
    {"CurrentNoHeldDeviceThere", 1, 3, QVXE_SID_CLKSET, 0, 64, 0x10002, nullptr, "dwGetCurrentSetup - card not found for given index"},
    {"InfoCountsHeldDevices", 2, 1, QVXE_SID_CLKINFO, 0, 200, 0, "L5 info 2000008/0", nullptr},
    {"InfoNoHeldDeviceThere", 2, 3, QVXE_SID_AIINFO, 0, 480, 0x10002, nullptr, "dwGetInfo - card not found for given index"},
    {"InfoWrongSize", 2, 0, QVXE_SID_CLKINFO, 0, 100, 0x10001, nullptr, "CEngine::dwGetInfo - structure size does not match type"},
    {"InfoBeyondTable", 2, 8, QVXE_SID_CLKINFO, 0, 200, 4, nullptr, "CEngine::dwGetInfo - device index 8 not valid"},
};

class EngineHwDispatchTest : public EngineHwTest,
                             public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(EngineHwDispatchTest, ReachesTheSelectedCard)
{
    const DispatchCase& o = GetParam();
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    ASSERT_EQ(dwLock(h, {2, 5, 7}), 0u);
    vClearJournal();

    // Larger than any size in the table and aligned for the structures that the card reads through
    // casts. The size given to the engine is the one of the case, not that of the buffer.
    alignas(8) uint8_t abBuffer[1024] = {};
    if (o.dwId == QVXE_SID_CMDSET)
        reinterpret_cast<ST_QVXE_CMDSET*>(abBuffer)->dwCmd = QVXE_CMD_START | QVXE_CMD_ENABLETRIG;
    uint32_t dwResult = 0;
    switch (o.iCall) {
    case 0:
        dwResult = QVXHW_Setup(h, o.dwDevice, o.dwId, o.dwIndex, abBuffer, o.dwSize);
        break;
    case 1:
        dwResult = QVXHW_GetCurrentSetup(h, o.dwDevice, o.dwId, o.dwIndex, abBuffer, o.dwSize);
        break;
    default:
        dwResult = QVXHW_GetInfo(h, o.dwDevice, o.dwId, o.dwIndex, abBuffer, o.dwSize);
        break;
    }
    EXPECT_EQ(dwResult, o.dwResult);
    // All entries of local cards are compared, so a call that reaches a second card fails the case
    // too.
    std::vector<std::string> vsCalls = vsJournal({"L"});
    // The message with vsCalls.front() is evaluated only when the expectation fails, that is when
    // the list has an element.
    if (o.pszJournal)
        EXPECT_EQ(vsCalls, (std::vector<std::string>{o.pszJournal}));
    else
        EXPECT_TRUE(vsCalls.empty()) << vsCalls.front();
    if (o.pszLogLine) {
        EXPECT_TRUE(bLogHas(o.pszLogLine)) << o.pszLogLine;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineHwDispatchTest, ::testing::ValuesIn(kDispatchCases),
                         [](const auto& oInfo) { return std::string(oInfo.param.pszName); });

TEST_F(EngineHwTest, ModeSetupReachesEveryHeldCardWithItsOwnTriggerBit)
{
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    // Card 4 gets channels while held, then is left out of the next lock.
    ASSERT_EQ(dwLock(h, {4}), 0u);
    ST_QVXE_CHMASKSET stMask{};
    stMask.adwAIMask[0] = 0x3;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask)), 0u);
    EXPECT_EQ(stMask.adwSetAIMask[0], 0x3u);  // written back by the card
    // The new mask leaves card 4 out, so it is released with its channels still enabled. The next
    // mode setup switches them off, seen as the last entry with ai=0.
    ASSERT_EQ(dwLock(h, {2, 5, 7}), 0u);

    vClearJournal();
    ST_QVXE_MODESET stMode{};
    stMode.dwMode = 0x1;
    stMode.dwClkMaster = 0x4;
    // The caller's bit counts held cards, so 0x2 means card 5. The engine turns it into bit 0 of
    // that card's own record and clears it for the others: L5 gets trig=1, L2 and L7 get 0. The
    // clock value goes to all three unchanged.
    stMode.adwTrigMasterMask[0] = 0x2;  // the second held card
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode)), 0u);
    EXPECT_EQ(vsJournal({"L"}),
              (std::vector<std::string>{"L2 setup 3/0 mode=1 clk=4 trig=0",
                                        "L5 setup 3/0 mode=1 clk=4 trig=1",
                                        "L7 setup 3/0 mode=1 clk=4 trig=0",
                                        "L4 setup 1000006/0 ai=0"}));
    ST_QVXE_MODESET stBack{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MODESET, 0, &stBack, sizeof(stBack)), 0u);
    EXPECT_EQ(stBack.dwMode, 0x1u);
    EXPECT_EQ(stBack.dwClkMaster, 0x4u);
    // Read back, the bit stands again for the second held card, although card 5 itself stored 0x1.
    EXPECT_EQ(stBack.adwTrigMasterMask[0], 0x2u);

    // A card held alone: a carrier leads clock and trigger, a group member
    // follows its group's clock, a card without group has neither.
    struct Alone {
        uint32_t dwDevice;
        const char* pszJournal;
    };
    // stMode still asks for clock 4 and trigger 2, but for one card the engine uses its own
    // values. Card 2 at place 0 gets clock 1 << 0 = 1, card 7 at place 3 gets 1 << 3 = 8, and card
    // 6 without a group gets 0.
    const Alone aAlone[] = {{2, "L2 setup 3/0 mode=1 clk=1 trig=1"},
                            {7, "L7 setup 3/0 mode=1 clk=8 trig=0"},
                            {6, "L6 setup 3/0 mode=1 clk=0 trig=0"}};
    for (const Alone& o : aAlone) {
        SCOPED_TRACE(o.dwDevice);
        ASSERT_EQ(dwLock(h, {o.dwDevice}), 0u);
        vClearJournal();
        ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode)), 0u);
        EXPECT_EQ(vsJournal({"L"}), (std::vector<std::string>{o.pszJournal}));
    }
}

TEST_F(EngineHwTest, FailedCommandClearsTheDriverErrorOfEveryCard)
{
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    ASSERT_EQ(dwLock(h, {2, 3}), 0u);
    m_oWorld.poCard("L2")->m_o.dwCommandResult = 0x1000A;
    vClearJournal();
    ST_QVXE_CMDSET stCmd{QVXE_CMD_START, 0};
    EXPECT_EQ(QVXHW_Setup(h, 1, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)), 0x1000Au);
    // The command is tried once, on the master. After that all eight cards of the table are
    // cleared in order, held or not.
    std::vector<std::string> vsExpected = {"L2 command 1"};
    for (int k = 0; k < 8; ++k)
        vsExpected.push_back("L" + std::to_string(k) + " clearerror");
    EXPECT_EQ(vsJournal({"L"}), vsExpected);
}

// ---- merged status and mode info ----

struct StatusCase {
    // The scripted status of the first and second card taking part, and the merged value that is
    // expected.
    uint32_t dwFirst, dwSecond, dwMerged;
};

TEST_F(EngineHwTest, MergedStatusOfTheCardsTakingPart)
{
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    ASSERT_EQ(dwLock(h, {2, 3, 5}), 0u);
    // Cards 2 and 5 take part (channels enabled); card 3 does not.
    ST_QVXE_CHMASKSET stMask{};
    stMask.adwAIMask[0] = 1;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask)), 0u);
    // Index 2 is the third held card, card 5. Card 3 has index 1 and gets no channels.
    ASSERT_EQ(QVXHW_Setup(h, 2, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask)), 0u);
    FakeCard* poFirst = m_oWorld.poCard("L2");
    FakeCard* poSecond = m_oWorld.poCard("L5");
    m_oWorld.poCard("L3")->m_o.dwStatus = QVXE_STATUS_OVERRUN;  // would win if it counted

    // The merged value follows a ranking of the states and not their size or the order of the
    // cards: 8 with 128 gives the smaller first value, 128 with 512 the larger second one.
    const StatusCase aCases[] = {{8, 128, 8}, {128, 512, 512}, {1024, 64, 64}, {1, 4, 1}};
    for (const StatusCase& o : aCases) {
        SCOPED_TRACE(std::to_string(o.dwFirst) + "+" + std::to_string(o.dwSecond));
        poFirst->m_o.dwStatus = o.dwFirst;
        poSecond->m_o.dwStatus = o.dwSecond;
        ST_QVXE_STATUS st{};
        ASSERT_EQ(QVXHW_GetInfo(h, 0xFFFF, QVXE_SID_STATUS, 0, &st, sizeof(st)), 0u);
        EXPECT_EQ(st.dwStatus, o.dwMerged);
    }
    // The two halves have to be treated as one number. Picking the larger high and the larger low
    // half separately would give 1 and 0xFFFFFFFF instead of 1 and 0.
    poFirst->m_o.qwBytes = 0x100000000ull;
    poFirst->m_o.dwFill = 7;
    poSecond->m_o.qwBytes = 0xFFFFFFFFull;
    poSecond->m_o.dwFill = 9;
    poSecond->m_o.dwStatusResult = 0x1000A;  // the last card's result is the call's
    ST_QVXE_STATUS st{};
    EXPECT_EQ(QVXHW_GetInfo(h, 0xFFFF, QVXE_SID_STATUS, 0, &st, sizeof(st)), 0x1000Au);
    EXPECT_EQ(st.dwBytesH, 1u);
    EXPECT_EQ(st.dwBytesL, 0u);
    EXPECT_EQ(st.dwFill1, 9u);
    // The list has one slot for each card taking part, without a gap for card 3: slot 0 is card 2
    // with 7, slot 1 is card 5 with 9, and the rest is 0.
    EXPECT_EQ(st.adwFill1[0], 7u);
    EXPECT_EQ(st.adwFill1[1], 9u);
    EXPECT_EQ(st.adwFill1[2], 0u);

    // One card's own status goes by the held-device index.
    poSecond->m_o.dwStatusResult = 0;
    ASSERT_EQ(QVXHW_GetInfo(h, 2, QVXE_SID_STATUS, 0, &st, sizeof(st)), 0u);
    EXPECT_EQ(st.dwStatus, poSecond->m_o.dwStatus);
}

TEST_F(EngineHwTest, MergedModeInfoOfTheHeldCards)
{
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    // The order in the list has no effect, since it only sets bits in the mask.
    ASSERT_EQ(dwLock(h, {3, 2, 7}), 0u);
    struct CardInfo {
        const char* pszLabel;
        uint32_t dwModes, dwAba, dwFlags, dwCommands, dwInfo1, dwInfo3, dwClk, dwTrig;
    };
    // Places in group 3: card 2 is 0, card 3 is 1, card 7 is 3 (card 5
    // counts although it is not held).
    const CardInfo aCards[] = {
        {"L2", 0x3, 0, 0x1, 0xFF, 5, 11, 0x1, 1},
        {"L3", 0x6, 40, 0x2, 0x0F, 9, 12, 0x0, 0},
        {"L7", 0x7, 20, 0x0, 0x3F, 2, 13, 0x8, 1},
    };
    for (const CardInfo& o : aCards) {
        ST_QVXE_MODEINFO& st = m_oWorld.poCard(o.pszLabel)->m_o.stModeInfo;
        st.dwAvailModes = o.dwModes;
        st.dwMaxABADivider = o.dwAba;
        st.dwFlags = o.dwFlags;
        st.dwAvailCommands = o.dwCommands;
        st.dwModeInfo1 = o.dwInfo1;
        st.dwModeInfo3 = o.dwInfo3;
        st.adwClkMasterMask[0] = o.dwClk;
        st.adwTrigMasterMask[0] = o.dwTrig;
    }
    ST_QVXE_MODEINFO st{};
    ASSERT_EQ(QVXHW_GetInfo(h, 5, QVXE_SID_MODEINFO, 0, &st, sizeof(st)), 0u);  // index ignored
    // Only what every card can do remains: 0x3 & 0x6 & 0x7 = 0x2. The commands are merged the same
    // way, 0xFF & 0x0F & 0x3F = 0x0F, while the flags are collected, 0x1 | 0x2 = 0x3.
    EXPECT_EQ(st.dwAvailModes, 0x2u);
    // The smallest value that is not zero. The 0 of card 2 does not count as a limit, so 20 is
    // taken from 0, 40 and 20.
    EXPECT_EQ(st.dwMaxABADivider, 20u);
    EXPECT_EQ(st.dwFlags, 0x3u);
    EXPECT_EQ(st.dwAvailCommands, 0x0Fu);
    EXPECT_EQ(st.dwModeInfo1, 9u);
    EXPECT_EQ(st.dwModeInfo3, 13u);
    // Clock masks are already in group places and are simply combined, 0x1 | 0x8.
    EXPECT_EQ(st.adwClkMasterMask[0], 0x9u);
    // Each card reports the trigger as its own bit 0, and the engine moves it to the card's
    // position in the table, 2 and 7. Counting held cards, as the mode setup does, would give bits
    // 0 and 2.
    EXPECT_EQ(st.adwTrigMasterMask[0], (1u << 2) | (1u << 7));
}

// ---- register access and driver text ----

TEST_F(EngineHwTest, RegisterAccessWalksTheMaskInOrder)
{
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    ASSERT_EQ(dwLock(h, {2, 5, 7}), 0u);

    Mask aTwoSeven = oMask({2, 7});
    int32_t alValues[3] = {-1, -1, -1};
    // One value for each set bit, packed from the start of the array in ascending order: slot 1
    // belongs to device 7. The third slot has to keep its -1.
    ASSERT_EQ(QVXHW_dwGetParam_i32(h, aTwoSeven.data(), 300, alValues, nullptr), 0u);
    EXPECT_EQ(alValues[0], 2300);
    EXPECT_EQ(alValues[1], 7300);
    EXPECT_EQ(alValues[2], -1);

    m_oWorld.poCard("L5")->m_o.dwParamResult = 257;
    vClearJournal();
    Mask aAll = oMask({2, 5, 7});
    uint32_t dwRaw = 0;
    // The walk ends at the first card that fails, so card 7 is not written and card 2 keeps the
    // new value. The raw code is that of the failing card.
    EXPECT_EQ(QVXHW_dwSetParam_i32(h, aAll.data(), 300, 5, &dwRaw), 0x1000Au);
    EXPECT_EQ(dwRaw, 257u);
    EXPECT_EQ(vsJournal({"L"}), (std::vector<std::string>{"L2 set 300=5", "L5 set 300=5"}));

    Mask aFree = oMask({2, 4});
    vClearJournal();
    // The mask is not checked beforehand: card 2 is already written when the free card 4 ends the
    // call. A caller cannot take an error to mean that nothing was changed.
    EXPECT_EQ(QVXHW_dwSetParam_i64(h, aFree.data(), 300, 5, nullptr), 0x10003u);
    EXPECT_EQ(vsJournal({"L"}), (std::vector<std::string>{"L2 set64 300=5"}));
}

TEST_F(EngineHwTest, DriverTextGoesToTheHeldCardOrOncePerKind)
{
    vEightCards();
    QVXE_HANDLE h = hStartScanned();
    vClearJournal();
    ASSERT_EQ(QVXHW_dwSetDriverText(h, "Quvex6"), 0u);
    // Kinds in ascending order: 0 (card 4), 0x400 (card 0), 0x800 (card 2).
    EXPECT_EQ(vsJournal({"L"}), (std::vector<std::string>{"L4 text Quvex6", "L0 text Quvex6",
                                                           "L2 text Quvex6"}));
    // With a card held the text goes to that card alone, not to one card of each kind.
    ASSERT_EQ(dwLock(h, {5}), 0u);
    vClearJournal();
    ASSERT_EQ(QVXHW_dwSetDriverText(h, "Quvex6"), 0u);
    EXPECT_EQ(vsJournal({"L"}), (std::vector<std::string>{"L5 text Quvex6"}));
}

TEST_F(EngineHwTest, DriverErrorTextComesFromAHeldCard)
{
    m_oWorld.mDevices["/dev/krvm0"].oCard.sErrorText = "first card fault";
    m_oWorld.mDevices["/dev/krvm1"].oCard.sErrorText = "second card fault";
    QVXE_HANDLE h = hStartScanned();
    char szText[200];
    // In state 11 any card's text serves.
    EXPECT_STREQ(QVXEng_GetErrorText(h, 0x1000A, szText, sizeof(szText)), "first card fault");
    // Both cards carry a text, so the answer shows whether the engine picks the held card or still
    // the first one of the table.
    ASSERT_EQ(dwLock(h, {1}), 0u);
    EXPECT_STREQ(QVXEng_GetErrorText(h, 0x1000A, szText, sizeof(szText)), "second card fault");
}

// ---- call log ----

TEST_F(EngineHwTest, PolledStatusIsLoggedOnceWithItsRepeatCount)
{
    m_oWorld.mDevices["/dev/krvm0"] = {};
    QVXE_HANDLE h = hStartScanned(0);
    ASSERT_EQ(dwLock(h, {0}), 0u);
    ST_QVXE_STATUS st{};
    // Drops the lines of start, scan and lock, so the comparison starts with the first poll. It
    // relies on the engine creating the file again with its next line.
    std::remove(m_sLog.c_str());
    // Five equal calls give one line and a count of 4: the first call is written out and only the
    // repeats are counted.
    for (int n = 0; n < 5; ++n)
        ASSERT_EQ(QVXHW_GetInfo(h, 0xFFFF, QVXE_SID_STATUS, 0, &st, sizeof(st)), 0u);
    // Another device index is another call, and so is another result.
    ASSERT_EQ(QVXHW_GetInfo(h, 0, QVXE_SID_STATUS, 0, &st, sizeof(st)), 0u);
    // The arguments stay the same, but the result changes, so the next call starts a new line and
    // the earlier single call gets no count.
    m_oWorld.poCard("L0")->m_o.dwStatusResult = 0x1000A;
    for (int n = 0; n < 3; ++n)
        QVXHW_GetInfo(h, 0, QVXE_SID_STATUS, 0, &st, sizeof(st));
    // A different call ends the row of equal ones. The pending count of 2 is written before this
    // call's own line.
    ASSERT_EQ(dwLock(h, {0}), 0u);

    std::vector<std::string> vs = vsLogLines();
    // The buffer address differs between runs. The pattern is tied to the size 156 behind it, so
    // the other numbers in the line stay and are compared.
    const std::regex oAddress(R"(, [0-9a-f]+, 156\))");
    for (std::string& s : vs)
        s = std::regex_replace(s, oAddress, ", ADDR, 156)");
    EXPECT_EQ(vs, (std::vector<std::string>{
                      "QVXHW_GetInfo (65535, QVXE_SID_STATUS, 0, ADDR, 156) -> 0 (no error)",
                      "              ... repeated 4 times",
                      "QVXHW_GetInfo (0, QVXE_SID_STATUS, 0, ADDR, 156) -> 0 (no error)",
                      "QVXHW_GetInfo (0, QVXE_SID_STATUS, 0, ADDR, 156) -> 1000a ()",
                      "              ... repeated 2 times",
                      "QVXHW_dwLockHardware (1) -> 0 (no error)"}));
}

}  // namespace
