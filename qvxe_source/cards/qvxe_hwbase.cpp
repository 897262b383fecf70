// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_hwbase.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "qvxe_errortext.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_log.h"
#include "qvxe_setup_rules.h"

// Holds the state and control flow common to the cards: stored setup records, cached information
// records, group membership, calibration progress and the command engine. Setups come in through
// dwSetup and are remembered per part as changed; a command record goes through dwCommand and
// vRunCommand, and its setup step writes the changed parts with dwCmdSetup. Information goes out
// through dwGetInfo, which fills most records on first use and then serves the cached copy. Group
// work walks a device table that vSetDeviceTable must have supplied. The two static atomics are
// shared by all cards, because the calibration callback receives no card pointer.
std::atomic<CHWBase*> CHWBase::s_poCalibrationCard{nullptr};
std::atomic<bool> CHWBase::s_bCalibrationAbort{false};

namespace {

// Counts the set bits of a channel mask, one bit per channel: 0x0B gives 3. It relies on the GCC
// and Clang builtin.
uint32_t dwBitCount(uint32_t dwWord)
{
    return static_cast<uint32_t>(__builtin_popcount(dwWord));
}

// Bytes one analog sample takes at a resolution (bits); 0 when unknown.
uint32_t dwAnalogWidth(uint32_t dwBits)
{
    // Resolutions are grouped by the container a sample travels in, not by their exact bit count,
    // so 12 and 16 bits both take 2 bytes. A value not listed, such as 9, gives 0 and then adds
    // nothing to a frame size.
    switch (dwBits) {
    case 7:
    case 8:
        return 1;
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return 2;
    case 18:
    case 27:
    case 32:
        return 4;
    default:
        return 0;
    }
}

// Bytes that dwCount digital channels add to a sample frame: 1, 2, 4 or 8
// channels travel as whole channels (counted as one byte each), larger
// counts as packed bits.
uint32_t dwDigitalBytes(uint32_t dwCount, bool* pbAsChannels)
{
    // Eight channels give 8 bytes and set the flag, while 16 channels give 16 / 8 = 2 bytes of
    // packed bits.
    if (dwCount == 1 || dwCount == 2 || dwCount == 4 || dwCount == 8) {
        // The flag is only ever set here, never cleared, so the caller must preset it to false.
        // That lets one flag collect the answer of two calls.
        if (pbAsChannels != nullptr)
            *pbAsChannels = true;
        return dwCount;
    }
    return dwCount / 8;
}

} // namespace

// Marks every setup part as changed, so the first dwCmdSetup writes the complete setup and not
// just what was altered since construction.
CHWBase::CHWBase(int32_t lDeviceIndex, QVXESettings* poSettings, QVXEHwDataSink* poData)
    : m_lDeviceIndex(lDeviceIndex), m_poSettings(poSettings), m_poData(poData)
{
    vSetAllChanged();
}

// Ends the transfer thread before any member it could still use goes away, then detaches this card
// from the calibration callback.
CHWBase::~CHWBase()
{
    if (m_poThread) {
        // The body must have ended before the thread object (whose subclass
        // part goes first in its destructor) is destroyed: exit, join, delete.
        m_poThread->vRequestExit();
        // Joining a std::thread that is not joinable throws, and destroying one that still is
        // terminates the program, so both branches test first.
        if (m_oThread.joinable())
            m_oThread.join();
        m_poThread.reset();
    } else if (m_oThread.joinable()) {
        m_oThread.join();
    }
    vClearCalibration();
}

// Formats one line and passes it to the log. Lower debug levels print more: normal lines appear up
// to level 3, verbose ones only below level 2. Text beyond 511 characters is cut off.
void CHWBase::vLog(bool bVerbose, const char* pszFormat, ...)
{
    const int32_t lLevel = lGetDebugLevel();
    if (lLevel > 3 || (bVerbose && lLevel >= 2))
        return;
    char szLine[512];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    // The finished line goes in as an argument and not as the format, so a percent sign in it is
    // not interpreted a second time.
    vLogMessage(0, "%s", szLine);
}

// Takes ownership of poThread as soon as it is not null, and deletes it again when the start
// fails. The caller must not delete or use the pointer after a false result.
bool CHWBase::bStartThread(QVXEHwThreadBase* poThread)
{
    if (poThread == nullptr)
        return false;
    m_poThread.reset(poThread);
    // Room for 15 characters and the terminator. The prefix takes 9, which leaves 6 for the device
    // index; snprintf cuts anything longer.
    char szName[16];
    snprintf(szName, sizeof(szName), "qvxe-card%d", m_lDeviceIndex);
    if (!m_poThread->bRunOn(m_oThread, this, szName)) {
        vLog(false, "CHWBase::bStartThread - transfer thread could not be started\n");
        m_poThread.reset();
        return false;
    }
    return true;
}

// Replaces the four channel arrays, so earlier per-channel settings are lost. The trailing
// parentheses value-initialise the elements, and a count of 0 stores a null pointer. dwSetup and
// dwGetCurrentSetup test both pointer and count, so the counts must be changed together with the
// arrays.
void CHWBase::vCreateChannelArrays(uint32_t dwAI, uint32_t dwAO, uint32_t dwDI, uint32_t dwDO)
{
    m_pastAISet.reset(dwAI ? new ST_QVXE_AISET[dwAI]() : nullptr);
    m_pastAOSet.reset(dwAO ? new ST_QVXE_AOSET[dwAO]() : nullptr);
    m_pastDISet.reset(dwDI ? new ST_QVXE_DISET[dwDI]() : nullptr);
    m_pastDOSet.reset(dwDO ? new ST_QVXE_DOSET[dwDO]() : nullptr);
    m_dwAISetCount = dwAI;
    m_dwAOSetCount = dwAO;
    m_dwDISetCount = dwDI;
    m_dwDOSetCount = dwDO;
}

// Stores the text, cut to the buffer size and empty for null, and returns the driver error code so
// that a caller can store and return in one statement.
uint32_t CHWBase::dwSetDriverError(const char* pszText)
{
    snprintf(m_szErrorText, sizeof(m_szErrorText), "%s", pszText != nullptr ? pszText : "");
    return QVXE_ERR_DRIVER;
}

// Minimum and maximum are equal for each level, so there is exactly one low and one high value.
// The step of 3300 is the whole distance between them.
void CHWBase::vSetFixedDOLevels(ST_QVXE_DOINFO& st)
{
    st.lMinOutputLow = 0;
    st.lMaxOutputLow = 0;
    st.lMinOutputHigh = 3300;
    st.lMaxOutputHigh = 3300;
    st.dwOutputStep = 3300;
}

// The low range sits 100 below the high range at both ends: -2000 against -1900 and 9900 against
// 10000. A step of 1 allows each whole value in between.
void CHWBase::vSetAdjustableDOLevels(ST_QVXE_DOINFO& st)
{
    st.lMinOutputLow = -2000;
    st.lMaxOutputLow = 9900;
    st.lMinOutputHigh = -1900;
    st.lMaxOutputHigh = 10000;
    st.dwOutputStep = 1;
}

// Clears the whole record first, so no flag or counter of an earlier run survives next to the
// ready status.
void CHWBase::vResetStatus()
{
    m_stStatus = ST_QVXE_STATUS{};
    m_stStatus.dwStatus = QVXE_STATUS_READY;
}

// Forces a full write: dwCmdSetup skips parts whose flag is false. It is used after steps such as
// reset, open and synchronisation start, when the card can no longer be assumed to hold the stored
// setup.
void CHWBase::vSetAllChanged()
{
    for (bool& bChanged : m_abSetupChanged)
        bChanged = true;
}

// Looks at the enabled masks, not the requested ones, and does not care whether the card is open;
// bGetChannelSummary adds that condition. Digital channels span two mask words, analog channels
// one.
bool CHWBase::bAnyChannelEnabled() const
{
    const ST_QVXE_CHMASKSET& st = m_stChMaskSet;
    return (st.adwSetAIMask[0] | st.adwSetAOMask[0] | st.adwSetDIMask[0] | st.adwSetDIMask[1] |
            st.adwSetDOMask[0] | st.adwSetDOMask[1]) != 0;
}

// Keeps the caller's pointer without copying the table, so the array must outlive its use here. A
// null table forces the count to 0, which keeps poGetDevice and the group loops from reading
// through it.
void CHWBase::vSetDeviceTable(uint32_t dwCount, CHWBase* const* ppoDevices)
{
    m_dwDeviceCount = ppoDevices != nullptr ? dwCount : 0;
    m_ppoDevices = ppoDevices;
}

// Gives null for an index past the table. An entry inside the table may be null as well, so
// callers have to test the result in either case.
CHWBase* CHWBase::poGetDevice(uint32_t dwIndex) const
{
    return dwIndex < m_dwDeviceCount ? m_ppoDevices[dwIndex] : nullptr;
}

// The card's bit in the clock master mask decides: group bit 3 tests mask 0x8. The range test
// comes first because shifting a 32-bit value by 32 or more is undefined.
bool CHWBase::bIsClockMaster() const
{
    return m_dwGroupBit < 32 && (m_stModeSet.dwClkMaster & (1u << m_dwGroupBit)) != 0;
}

// Without a data link there is nobody to notify, and the call does nothing.
void CHWBase::vMarkDataSetupChanged()
{
    if (m_poDataLink != nullptr)
        m_poDataLink->vMarkSetupChanged();
}

void CHWBase::vMarkOutputSetupPending()
{
    if (m_poDataLink != nullptr)
        m_poDataLink->vMarkOutputSetupPending();
}

// ---- information ----

uint32_t CHWBase::dwGetInfo(uint32_t dwStructId, uint32_t dwIndex, void* pvOut)
{
    // No buffer size is passed in, so pvOut must have room for the full record that belongs to
    // dwStructId.
    if (pvOut == nullptr)
        return QVXE_ERR_STRUCT_SIZE;

    // Lazily read information: update once, keep until made stale.
    auto fnLazy = [this, pvOut](uint32_t dwFlag, uint32_t (CHWBase::*pfnUpdate)(),
                                const void* pvInfo, size_t nSize) -> uint32_t {
        // The valid flag is set only after a successful update. A failed one returns its error,
        // leaves pvOut untouched and is tried again at the next request.
        if (!m_abInfoValid[dwFlag]) {
            const uint32_t dwResult = (this->*pfnUpdate)();
            if (dwResult != QVXE_ERR_NONE)
                return dwResult;
            m_abInfoValid[dwFlag] = true;
        }
        memcpy(pvOut, pvInfo, nSize);
        return QVXE_ERR_NONE;
    };

    // Hardware and link information are copied as they stand, status and calibration are refreshed
    // at each call, and the rest goes through the lazy path.
    switch (dwStructId) {
    case QVXE_SID_HWINFO:
        memcpy(pvOut, &m_stHwInfo, sizeof(m_stHwInfo));
        return QVXE_ERR_NONE;
    case QVXE_SID_STATUS:
        vUpdateStatus();
        memcpy(pvOut, &m_stStatus, sizeof(m_stStatus));
        return QVXE_ERR_NONE;
    case QVXE_SID_MODEINFO:
        return fnLazy(QVXE_INFO_MODE, &CHWBase::dwUpdateModeInfo, &m_stModeInfo,
                      sizeof(m_stModeInfo));
    case QVXE_SID_CLKINFO:
        return fnLazy(QVXE_INFO_CLK, &CHWBase::dwUpdateClkInfo, &m_stClkInfo, sizeof(m_stClkInfo));
    case QVXE_SID_TRIGINFO:
        return fnLazy(QVXE_INFO_TRIG, &CHWBase::dwUpdateTrigInfo, &m_stTrigInfo,
                      sizeof(m_stTrigInfo));
    case QVXE_SID_TIMESTAMPINFO:
        return fnLazy(QVXE_INFO_TIMESTAMP, &CHWBase::dwUpdateTimestampInfo, &m_stTimestampInfo,
                      sizeof(m_stTimestampInfo));
    case QVXE_SID_PULSEGENINFO:
        return fnLazy(QVXE_INFO_PULSEGEN, &CHWBase::dwUpdatePulseGenInfo, &m_stPulseGenInfo,
                      sizeof(m_stPulseGenInfo));
    case QVXE_SID_MEMINFO:
        return fnLazy(QVXE_INFO_MEM, &CHWBase::dwUpdateMemInfo, &m_stMemInfo, sizeof(m_stMemInfo));
    case QVXE_SID_AIINFO:
        // A card with no channels of this kind reports the record as unavailable before any update
        // is attempted. The output and digital records below follow the same rule.
        if (m_stHwInfo.wAISync == 0)
            return QVXE_ERR_STRUCT_NOT_AVAILABLE;
        return fnLazy(QVXE_INFO_AI, &CHWBase::dwUpdateAIInfo, &m_stAIInfo, sizeof(m_stAIInfo));
    case QVXE_SID_AOINFO:
        if (m_stHwInfo.wAOSync == 0)
            return QVXE_ERR_STRUCT_NOT_AVAILABLE;
        return fnLazy(QVXE_INFO_AO, &CHWBase::dwUpdateAOInfo, &m_stAOInfo, sizeof(m_stAOInfo));
    case QVXE_SID_DIINFO: {
        if (m_stHwInfo.wDISync == 0)
            return QVXE_ERR_STRUCT_NOT_AVAILABLE;
        // The base update does nothing and succeeds, so calling it equals
        // just setting the valid flag.
        const uint32_t dwResult =
            fnLazy(QVXE_INFO_DI, &CHWBase::dwUpdateDIInfo, &m_stDIInfo, sizeof(m_stDIInfo));
        if (dwResult == QVXE_ERR_NONE) {
            ST_QVXE_DIINFO* pstOut = static_cast<ST_QVXE_DIINFO*>(pvOut);
            // The mapped word depends on the index of this call, so it is written into the
            // caller's copy only. Putting it into the cached record would hand one channel's
            // mapping to a request for another.
            pstOut->adwCardWord[1] = dwMapDIIndex(dwIndex);  // the channel map word
        }
        return dwResult;
    }
    case QVXE_SID_DOINFO:
        if (m_stHwInfo.wDOSync == 0)
            return QVXE_ERR_STRUCT_NOT_AVAILABLE;
        return fnLazy(QVXE_INFO_DO, &CHWBase::dwUpdateDOInfo, &m_stDOInfo, sizeof(m_stDOInfo));
    case QVXE_SID_CALIBRATIONINFO: {
        // The driver's progress call-back writes the same record from the
        // card's thread, and two readers may poll at once.
        std::lock_guard<std::mutex> oLock(m_oCalMutex);
        vUpdateCalibrationInfo();
        memcpy(pvOut, &m_stCalInfo, sizeof(m_stCalInfo));
        return QVXE_ERR_NONE;
    }
    case QVXE_SID_LINKARINFO:
        memcpy(pvOut, &m_stLinkarInfo, sizeof(m_stLinkarInfo));
        return QVXE_ERR_NONE;
    default:
        vLog(false, "CHWBase::dwGetInfo - unknown structure\n");
        return QVXE_ERR_UNKNOWN_STRUCT_ID;
    }
}

// Runs the update directly, whatever the valid flags say, and neither sets those flags nor returns
// data. The refreshed record is picked up by a later dwGetInfo.
uint32_t CHWBase::dwUpdateInfo(uint32_t dwStructId)
{
    switch (dwStructId) {
    case QVXE_SID_HWINFO: return dwUpdateHwInfo();
    case QVXE_SID_MODEINFO: return dwUpdateModeInfo();
    case QVXE_SID_AIINFO: return dwUpdateAIInfo();
    case QVXE_SID_AOINFO: return dwUpdateAOInfo();
    case QVXE_SID_DIINFO: return dwUpdateDIInfo();
    case QVXE_SID_DOINFO: return dwUpdateDOInfo();
    case QVXE_SID_TRIGINFO: return dwUpdateTrigInfo();
    case QVXE_SID_CLKINFO: return dwUpdateClkInfo();
    case QVXE_SID_MEMINFO: return dwUpdateMemInfo();
    default: return QVXE_ERR_UNKNOWN_STRUCT_ID;
    }
}

// Copies the group membership into the hardware record. dwGetInfo hands that record out without
// updating it, so this has to run again after the group id, companion or bit changes, or readers
// see the old membership.
uint32_t CHWBase::dwUpdateHwInfo()
{
    m_stHwInfo.dwSyncGroup = m_dwGroupId;
    m_stHwInfo.dwSyncSystem = m_dwGroupCompanion;
    m_stHwInfo.adwReserved[0] = m_dwGroupBit;
    return QVXE_ERR_NONE;
}

// Refreshes the record that dwGetInfo returns for the link information, since that path copies it
// without an update of its own.
uint32_t CHWBase::dwUpdateInstrumentInfo()
{
    vUpdateLinkarInfo();
    return QVXE_ERR_NONE;
}

// Stores the resource name and marks the card as remote. A null or empty name changes nothing. The
// address is extracted only if the name has that part; otherwise the name and the remote flag
// still stand.
void CHWBase::vSetDeviceName(const char* pszName)
{
    if (pszName == nullptr || pszName[0] == '\0')
        return;
    snprintf(m_szDeviceName, sizeof(m_szDeviceName), "%s", pszName);
    m_stHwInfo.dwFlags |= QVXE_HWFLAG_REMOTE;

    // "TCPIP[]::a.b.c.d::inst0": the address sits between the first two "::".
    const char* pszStart = strstr(pszName, "::");
    if (pszStart == nullptr)
        return;
    // Steps over the two colons, so the search for the next pair cannot find the same one again.
    // When no second pair follows, the address runs to the end of the name.
    pszStart += 2;
    const char* pszEnd = strstr(pszStart, "::");
    const size_t nLen = pszEnd != nullptr ? static_cast<size_t>(pszEnd - pszStart) : strlen(pszStart);
    char szAddr[64];
    // The length is limited to 63 to fit the buffer with its terminator, and the precision is
    // needed because the address is not terminated inside the name.
    snprintf(szAddr, sizeof(szAddr), "%.*s", static_cast<int>(nLen < 63 ? nLen : 63), pszStart);
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Each %*c skips one separator character. Only four parsed numbers count, so a host name
    // leaves the stored address as it was. The parts 1, 2, 3 and 4 are packed with the first on
    // top, giving 0x01020304.
    if (sscanf(szAddr, "%u%*c%u%*c%u%*c%u", &a, &b, &c, &d) == 4)
        m_stHwInfo.adwReserved[1] = ((a & 0xFFu) << 24) | ((b & 0xFFu) << 16) |
                                    ((c & 0xFFu) << 8) | (d & 0xFFu);
}

// ---- stored setups ----

uint32_t CHWBase::dwGetCurrentSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvOut)
{
    if (pvOut == nullptr)
        return QVXE_ERR_STRUCT_SIZE;
    // One generic lambda serves the differently typed channel arrays: the element size comes from
    // the array type. An index past the count, or an array that was not created, gives an index
    // error and leaves pvOut alone.
    auto fnElement = [pvOut, dwIndex](const auto* pastArray, uint32_t dwCount) -> uint32_t {
        if (dwIndex >= dwCount || pastArray == nullptr)
            return QVXE_ERR_STRUCT_INDEX;
        memcpy(pvOut, &pastArray[dwIndex], sizeof(pastArray[0]));
        return QVXE_ERR_NONE;
    };
    // dwIndex matters only for the per-channel and per-generator records; the single records
    // ignore it.
    switch (dwStructId) {
    case QVXE_SID_MODESET: memcpy(pvOut, &m_stModeSet, sizeof(m_stModeSet)); return 0;
    case QVXE_SID_CHMASKSET: memcpy(pvOut, &m_stChMaskSet, sizeof(m_stChMaskSet)); return 0;
    case QVXE_SID_CLKSET: memcpy(pvOut, &m_stClkSet, sizeof(m_stClkSet)); return 0;
    case QVXE_SID_TRIGSET: memcpy(pvOut, &m_stTrigSet, sizeof(m_stTrigSet)); return 0;
    case QVXE_SID_TIMESTAMPSET:
        memcpy(pvOut, &m_stTimestampSet, sizeof(m_stTimestampSet));
        return 0;
    case QVXE_SID_MEMSET: memcpy(pvOut, &m_stMemSet, sizeof(m_stMemSet)); return 0;
    case QVXE_SID_PULSEGENMASK:
        memcpy(pvOut, &m_stPulseGenMask, sizeof(m_stPulseGenMask));
        return 0;
    case QVXE_SID_PULSEGENSET: return fnElement(m_astPulseGenSet, QVXE_PULSEGENS);
    case QVXE_SID_AISET: return fnElement(m_pastAISet.get(), m_dwAISetCount);
    case QVXE_SID_AOSET: return fnElement(m_pastAOSet.get(), m_dwAOSetCount);
    case QVXE_SID_DISET: return fnElement(m_pastDISet.get(), m_dwDISetCount);
    case QVXE_SID_DOSET: return fnElement(m_pastDOSet.get(), m_dwDOSetCount);
    default: return QVXE_ERR_UNKNOWN_STRUCT_ID;
    }
}

// Routes a record to its handler by structure id. The pointer is cast without a type check, so
// dwStructId must match what pvRecord points to. The record is not const because the command
// handlers clear the bits they have carried out.
uint32_t CHWBase::dwSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvRecord)
{
    if (pvRecord == nullptr)
        return QVXE_ERR_STRUCT_SIZE;
    // The index is tested here, before the handler is called with it. With a channel kind the card
    // lacks, the array is null and each index is refused.
    auto fnInBounds = [dwIndex](const void* pvArray, uint32_t dwCount) {
        return pvArray != nullptr && dwIndex < dwCount;
    };
    switch (dwStructId) {
    case QVXE_SID_MODESET:
        return dwModeSetup(static_cast<const ST_QVXE_MODESET*>(pvRecord), true);
    case QVXE_SID_CMDSET:
        return dwCommand(static_cast<ST_QVXE_CMDSET*>(pvRecord));
    case QVXE_SID_CALIBRATIONCMDSET:
        return dwCalibrationCommand(static_cast<ST_QVXE_CALIBRATIONCMDSET*>(pvRecord));
    case QVXE_SID_CHMASKSET:
        return dwChMask(static_cast<ST_QVXE_CHMASKSET*>(pvRecord), true);
    case QVXE_SID_CLKSET:
        return dwClkSetup(static_cast<const ST_QVXE_CLKSET*>(pvRecord), true);
    case QVXE_SID_TRIGSET:
        return dwTrigSetup(static_cast<const ST_QVXE_TRIGSET*>(pvRecord), true);
    case QVXE_SID_TIMESTAMPSET:
        return dwTimestampSetup(static_cast<const ST_QVXE_TIMESTAMPSET*>(pvRecord), true);
    case QVXE_SID_PULSEGENSET:
        if (dwIndex >= QVXE_PULSEGENS)
            return QVXE_ERR_STRUCT_INDEX;
        return dwPulseGenSetup(dwIndex, static_cast<const ST_QVXE_PULSEGENSET*>(pvRecord), true);
    case QVXE_SID_PULSEGENMASK:
        return dwPulseGenMask(static_cast<const ST_QVXE_PULSEGENMASK*>(pvRecord), true);
    case QVXE_SID_MEMSET:
        return dwMemSetup(static_cast<const ST_QVXE_MEMSET*>(pvRecord), true);
    case QVXE_SID_AISET:
        if (!fnInBounds(m_pastAISet.get(), m_dwAISetCount))
            return QVXE_ERR_STRUCT_INDEX;
        return dwAISetup(dwIndex, static_cast<const ST_QVXE_AISET*>(pvRecord), true);
    case QVXE_SID_AOSET:
        if (!fnInBounds(m_pastAOSet.get(), m_dwAOSetCount))
            return QVXE_ERR_STRUCT_INDEX;
        return dwAOSetup(dwIndex, static_cast<const ST_QVXE_AOSET*>(pvRecord), true);
    case QVXE_SID_DISET:
        if (!fnInBounds(m_pastDISet.get(), m_dwDISetCount))
            return QVXE_ERR_STRUCT_INDEX;
        return dwDISetup(dwIndex, static_cast<const ST_QVXE_DISET*>(pvRecord), true);
    case QVXE_SID_DOSET:
        if (!fnInBounds(m_pastDOSet.get(), m_dwDOSetCount))
            return QVXE_ERR_STRUCT_INDEX;
        return dwDOSetup(dwIndex, static_cast<const ST_QVXE_DOSET*>(pvRecord), true);
    default:
        return QVXE_ERR_UNKNOWN_STRUCT_ID;
    }
}

// ---- channel summary and sample frames ----

bool CHWBase::bGetChannelSummary(bool* pbClkMaster, bool* pbTrigMaster, bool* pbHasAI,
                                 bool* pbHasDI, bool* pbHasAO, bool* pbHasDO, uint32_t* pdwAI,
                                 uint32_t* pdwDI, uint32_t* pdwAO, uint32_t* pdwDO)
{
    // Counts come from the enabled masks. With 0xFFFF in the first digital word and 0x1 in the
    // second, the count is 17.
    const ST_QVXE_CHMASKSET& st = m_stChMaskSet;
    const uint32_t dwAI = dwBitCount(st.adwSetAIMask[0]);
    const uint32_t dwAO = dwBitCount(st.adwSetAOMask[0]);
    const uint32_t dwDI = dwBitCount(st.adwSetDIMask[0]) + dwBitCount(st.adwSetDIMask[1]);
    const uint32_t dwDO = dwBitCount(st.adwSetDOMask[0]) + dwBitCount(st.adwSetDOMask[1]);
    if (pbClkMaster != nullptr) *pbClkMaster = bIsClockMaster();
    if (pbTrigMaster != nullptr) *pbTrigMaster = m_stModeSet.adwTrigMasterMask[0] != 0;
    if (pbHasAI != nullptr) *pbHasAI = dwAI != 0;
    if (pbHasDI != nullptr) *pbHasDI = dwDI != 0;
    if (pbHasAO != nullptr) *pbHasAO = dwAO != 0;
    if (pbHasDO != nullptr) *pbHasDO = dwDO != 0;
    if (pdwAI != nullptr) *pdwAI = dwAI;
    if (pdwDI != nullptr) *pdwDI = dwDI;
    if (pdwAO != nullptr) *pdwAO = dwAO;
    if (pdwDO != nullptr) *pdwDO = dwDO;
    // The outputs are already filled at this point, so a closed card still reports its stored
    // channel counts. Only the return value says whether the card takes part: open, and with at
    // least one channel enabled.
    if (!m_bCardOpen)
        return false;
    if (dwAI != 0 || dwAO != 0)
        return true;
    return dwDI != 0 || dwDO != 0;
}

// Narrows the summary's answer to cards that are also marked as locked here. The output values are
// the same as from bGetChannelSummary, whatever the result.
bool CHWBase::bGetChannelUse(bool* pbClkMaster, bool* pbTrigMaster, bool* pbHasAI, bool* pbHasDI,
                             bool* pbHasAO, bool* pbHasDO, uint32_t* pdwAI, uint32_t* pdwDI,
                             uint32_t* pdwAO, uint32_t* pdwDO)
{
    const bool bActive = bGetChannelSummary(pbClkMaster, pbTrigMaster, pbHasAI, pbHasDI, pbHasAO,
                                            pbHasDO, pdwAI, pdwDI, pdwAO, pdwDO);
    return m_bLockedHere && bActive;
}

// Adds up the bytes that one sample of all enabled channels takes. Four analog inputs at 12 bits
// give 4 * 2 = 8 bytes; with 16 digital inputs in addition, 2 more make 10.
uint32_t CHWBase::dwBytesPerSampleFrame(bool* pbDigitalAsChannels)
{
    if (pbDigitalAsChannels != nullptr)
        *pbDigitalAsChannels = false;
    uint32_t dwAI = 0, dwDI = 0, dwAO = 0, dwDO = 0;
    bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dwAI, &dwDI, &dwAO,
                       &dwDO);
    // An unset input resolution means 16 bits.
    const uint32_t dwInBits = m_dwAnalogResolution == 0 ? 16 : m_dwAnalogResolution;
    uint32_t dwBytes = dwAI * dwAnalogWidth(dwInBits);
    // Digital channels count if they are the only channels of their direction or if the card sends
    // them next to the analog ones. Otherwise they add nothing to the frame. The output side below
    // applies the same test.
    if (dwAI == 0 || m_bDigitalInAddition)
        dwBytes += dwDigitalBytes(dwDI, pbDigitalAsChannels);
    // The output info holds no resolution word of its own: an output card's
    // resolution is its bits per sample, kept in the same field.
    dwBytes += dwAO * dwAnalogWidth(m_dwAnalogResolution);
    if (dwAO == 0 || m_bDigitalInAddition)
        dwBytes += dwDigitalBytes(dwDO, pbDigitalAsChannels);
    return dwBytes;
}

// ---- group ----

bool CHWBase::bIsGroupLeader()
{
    if (m_dwGroupId == 0 || m_bGroupMaster)
        return true;
    uint32_t dwMembers = 0;
    for (uint32_t i = 0; i < m_dwDeviceCount; ++i) {
        const CHWBase* poCard = m_ppoDevices[i];
        if (poCard != nullptr && poCard->m_dwGroupId == m_dwGroupId && poCard->m_bCardOpen)
            ++dwMembers;
    }
    return dwMembers == 1;
}

bool CHWBase::bReadsGroupInfo()
{
    return m_dwGroupId == 0 || bIsGroupLeader();
}

bool CHWBase::bIsFIFOMode()
{
    // Compares the whole mode word, so it matches only when exactly one of these modes is set; a
    // combination of two of them gives false.
    switch (m_stModeSet.dwMode) {
    case 16: case 32: case 64: case 128: case 2048: case 4096: case 8192:
    case 0x100000: case 0x200000: case 0x400000: case 0x1000000: case 0x2000000:
        return true;
    default:
        return false;
    }
}

void CHWBase::vSetGroupDefaultMode()
{
    // The group's open members in list order; a card in no group (or not
    // yet given the device table) is a group of its own.
    std::vector<CHWBase*> vpoMembers;
    bool bSelfListed = false;
    if (m_dwGroupId != 0) {
        for (uint32_t i = 0; i < m_dwDeviceCount; ++i) {
            CHWBase* poCard = m_ppoDevices[i];
            if (poCard != nullptr && poCard->m_dwGroupId == m_dwGroupId && poCard->m_bCardOpen) {
                vpoMembers.push_back(poCard);
                bSelfListed = bSelfListed || poCard == this;
            }
        }
    }
    // Adds this card when the table did not contain it, and the flag keeps it from being set up
    // twice. If no card is open the list stays empty and nothing is changed.
    if (!bSelfListed && m_bCardOpen)
        vpoMembers.push_back(this);

    // Starts with all bits set, so that the AND leaves only modes that each member offers. Members
    // with 0x101 and 0x100 have 0x100 in common; where 0x1 is shared as well, it takes precedence.
    uint32_t dwCommon = 0xFFFFFFFFu;
    for (const CHWBase* poCard : vpoMembers)
        dwCommon &= poCard->m_stModeInfo.dwAvailModes;
    const uint32_t dwMode =
        vpoMembers.empty() ? 0 : (dwCommon & 0x1) ? 0x1 : (dwCommon & 0x100) ? 0x100 : 0;

    for (CHWBase* poCard : vpoMembers) {
        // Works on a copy of the member's own mode record, so its other fields keep their values
        // and only the mode is changed.
        ST_QVXE_MODESET stMode = poCard->m_stModeSet;
        stMode.dwMode = dwMode;
        poCard->dwModeSetup(&stMode, true);
        if (dwCardFunction(poCard->m_dwKind) == QVXE_CARDFN_DIO) {
            ST_QVXE_CHMASKSET stMask{};
            // Requested and enabled half alike.
            if (dwMode == 1) {
                stMask.adwDIMask[0] = 0xFFFF;
                stMask.adwSetDIMask[0] = 0xFFFF;
            } else {
                stMask.adwDOMask[0] = 0xFFFF;
                stMask.adwSetDOMask[0] = 0xFFFF;
            }
            poCard->dwChMask(&stMask, true);
        }
    }
}

void CHWBase::vSetupSyncGroup()
{
    vSetGroupDefaultMode();
}

// ---- calibration ----

uint32_t CHWBase::dwCalibrationCommand(ST_QVXE_CALIBRATIONCMDSET* pstCmd)
{
    if (pstCmd == nullptr)
        return QVXE_ERR_STRUCT_SIZE;
    // Each bit is cleared once it has been carried out. A failed run returns at once with its bit
    // still set, and an abort request in the same record is then not reached.
    if (pstCmd->dwCommand & QVXE_CALCMD_RUN) {
        const uint32_t dwResult = dwCalibrate(pstCmd->dwType, pstCmd->qwParam1, pstCmd->qwParam2);
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
        pstCmd->dwCommand &= ~QVXE_CALCMD_RUN;
    }
    if (pstCmd->dwCommand & QVXE_CALCMD_ABORT) {
        s_bCalibrationAbort.store(true);
        pstCmd->dwCommand &= ~QVXE_CALCMD_ABORT;
    }
    // Whatever is left over is a command bit not handled here, and is reported as not allowed.
    if (pstCmd->dwCommand != 0)
        return dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 0, QVXE_SETUPKIND_NOT_ALLOWED);
    return QVXE_ERR_NONE;
}

// Prepares a run: frees the old message and clears the progress record under the lock, then makes
// this card the target of the progress callback.
uint32_t CHWBase::dwCalibrate(uint32_t, uint64_t, uint64_t)
{
    {
        std::lock_guard<std::mutex> oLock(m_oCalMutex);
        delete[] m_pszCalMessage;
        m_pszCalMessage = nullptr;
        m_stCalInfo = ST_QVXE_CALIBRATIONINFO{};
    }
    // The flag is shared by all cards and stays set after an abort, so it must be cleared here or
    // the new run would be told to stop at its first progress call.
    s_bCalibrationAbort.store(false);
    s_poCalibrationCard.store(this);
    vSetAllChanged();
    return QVXE_ERR_NONE;
}

// Static, so it finds its card through the shared pointer. It records the progress under that
// card's lock and returns the abort flag, also when no card is registered or the message is null.
bool CHWBase::bCalibrationProgress(const char* pszMessage, double dProgress)
{
    CHWBase* poCard = s_poCalibrationCard.load();
    if (poCard != nullptr) {
        std::lock_guard<std::mutex> oLock(poCard->m_oCalMutex);
        poCard->m_stCalInfo.dCalProgress = dProgress;
        if (pszMessage != nullptr) {
            const size_t nLen = strlen(pszMessage);
            // The text is copied because the caller's string need not outlive the call. The new
            // buffer is obtained before the old one is freed, so when memory runs out the previous
            // message stays valid.
            char* pszCopy = new (std::nothrow) char[nLen + 1];
            if (pszCopy != nullptr) {
                memcpy(pszCopy, pszMessage, nLen + 1);
                delete[] poCard->m_pszCalMessage;
                poCard->m_pszCalMessage = pszCopy;
                poCard->m_stCalInfo.pszCalMessage = pszCopy;
            }
        }
    }
    return s_bCalibrationAbort.load();
}

void CHWBase::vClearCalibration()
{
    // A failed compare-exchange overwrites its expected value, which is why a local copy of this
    // is passed. If another card has registered in the meantime, its registration stays.
    CHWBase* poSelf = this;
    // A destroyed card must not stay the target of the driver's callback.
    s_poCalibrationCard.compare_exchange_strong(poSelf, nullptr);
    std::lock_guard<std::mutex> oLock(m_oCalMutex);
    delete[] m_pszCalMessage;
    m_pszCalMessage = nullptr;
    // The record points to the buffer just freed, so its pointer has to be cleared with it.
    m_stCalInfo.pszCalMessage = nullptr;
}

// ---- harmless defaults ----

void CHWBase::vUpdateLinkarInfo() {}
void CHWBase::vUpdateStatus() {}
void CHWBase::vUpdateCalibrationInfo() {}
// From here on come default bodies. Locking answers with the general not-implemented code, while
// the command defaults below use the hardware variant.
uint32_t CHWBase::dwLockCard(uint32_t) { return QVXE_ERR_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwUnlockCard() { return QVXE_ERR_NOT_IMPLEMENTED; }
bool CHWBase::bInitSync(uint32_t) { return false; }
bool CHWBase::bReinitSync() { return false; }
bool CHWBase::bReleaseSync() { return false; }
uint32_t CHWBase::dwReadSyncOrder(uint32_t*) { return 0; }
void CHWBase::vSetupTransferSizes() {}
uint32_t CHWBase::dwCmdReset(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdStart(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdStop(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdAbort(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdForceTrigger(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdEnableTrigger(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdDisableTrigger(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdResetTimestamp(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
// With this default, dwWriteOwnSetup ends in the hardware not-implemented error unless the card's
// thread is transferring, since the second write is skipped then.
uint32_t CHWBase::dwCmdWriteSetup(ST_QVXE_CMDSET*) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdWriteSetupSync(uint32_t) { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdCardReset() { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
uint32_t CHWBase::dwCmdForcePulseGen() { return QVXE_ERR_HW_NOT_IMPLEMENTED; }
void CHWBase::vClearDriverError() {}
uint32_t CHWBase::dwOpenCard(bool) { return QVXE_ERR_NONE; }
// Success without reading anything lets the lazy path in dwGetInfo mark the record valid and
// return it as currently stored.
uint32_t CHWBase::dwUpdateModeInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateAIInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateAOInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateDIInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateDOInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateTrigInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateClkInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateMemInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdateTimestampInfo() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwUpdatePulseGenInfo() { return QVXE_ERR_NONE; }
// The write defaults do nothing and succeed, so a setup part with no write of its own passes
// through dwCmdSetup, which clears its changed flag.
uint32_t CHWBase::dwWriteChMask() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteMode() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteClk() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteMem() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteTrig() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteTimestamp() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteAI() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteAO() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteDI() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWriteDO() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWritePulseGen() { return QVXE_ERR_NONE; }
uint32_t CHWBase::dwWritePulseGenMask() { return QVXE_ERR_NONE; }
// Channel numbers map to themselves unless this is replaced; dwGetInfo places the result in the
// digital input record.
uint32_t CHWBase::dwMapDIIndex(uint32_t dwIndex) { return dwIndex; }
void CHWBase::vDisableSync() {}
// The card's place among the cards that feed the input hardware file; its
// channel records go to that file under this ordinal.
uint32_t CHWBase::dwSetFileIndex(uint32_t dwOrdinal)
{
    // Stored before the channels are prepared, so the member already holds the new ordinal during
    // that call.
    m_dwFileIndex = dwOrdinal;
    return dwPrepareInputChannels(dwOrdinal);
}
uint32_t CHWBase::dwSetOutputIndex(uint32_t dwOrdinal) { m_dwOutputIndex = dwOrdinal; return 0; }
uint32_t CHWBase::dwSetDriverText(const char*) { return QVXE_ERR_NONE; }

// ---- commands ----

uint32_t CHWBase::dwCommand(ST_QVXE_CMDSET* pstCmd)
{
    if (pstCmd == nullptr)
        return QVXE_ERR_STRUCT_SIZE;
    const uint32_t dwCheck = dwCheckCommandWord(pstCmd->dwCmd, m_stModeInfo.dwAvailCommands);
    if (dwCheck != QVXE_ERR_NONE)
        return dwCheck;
    return vRunCommand(pstCmd);
}

uint32_t CHWBase::vRunCommand(ST_QVXE_CMDSET* pstCmd)
{
    if (pstCmd == nullptr)
        return QVXE_ERR_NONE;
    // Group members get the record as it came in, before any bit is cleared.
    const ST_QVXE_CMDSET stReceived = *pstCmd;
    QVXEHwThreadBase* poThread = m_poThread.get();

    // The callback runs one step for the bits it is handed. Bits without a case count as
    // successful.
    return dwRunCommandSteps(&pstCmd->dwCmd, [&](uint32_t dwBits) -> uint32_t {
        uint32_t dwResult = QVXE_ERR_NONE;
        switch (dwBits) {
        case QVXE_CMD_RESET:
            // Status and changed flags are reset even if the reset failed, because the card's
            // actual state is then unknown to the stored setup. The result is kept and returned
            // afterwards.
            dwResult = dwRunReset(pstCmd, stReceived);
            vResetStatus();
            vSetAllChanged();
            return dwResult;
        case QVXE_CMD_CLOSECARD:
            return dwOpenCard(false);
        case QVXE_CMD_OPENCARD:
            dwResult = dwOpenCard(true);
            vResetStatus();
            vSetAllChanged();
            return dwResult;
        case QVXE_CMD_SYNCRELEASE:
            bReleaseSync();
            return QVXE_ERR_NONE;
        case QVXE_CMD_SYNCINIT:
            bReinitSync();
            vResetStatus();
            vSetAllChanged();
            return QVXE_ERR_NONE;
        case QVXE_CMD_START:
            // Cleared before the start and not after it, so that status set while starting is not
            // wiped.
            vResetStatus();
            return dwCmdStart(pstCmd);
        case QVXE_CMD_STOP:
        case QVXE_CMD_ABORT:
        case QVXE_CMD_STOP | QVXE_CMD_ABORT:
            // Stop comes first for both bits, and the abort call follows only if the stop
            // succeeded.
            dwResult = dwCmdStop(pstCmd);
            if (dwResult == QVXE_ERR_NONE && (dwBits & QVXE_CMD_ABORT))
                dwResult = dwCmdAbort(pstCmd);
            else if (poThread != nullptr)  // a card may have no thread
                poThread->vRequestState(QVXEHwThreadBase::STOP);
            vResetStatus();
            return dwResult;
        case QVXE_CMD_FORCETRIGGER:
            return dwCmdForceTrigger(pstCmd);
        case QVXE_CMD_ENABLETRIG:
            return dwCmdEnableTrigger(pstCmd);
        case QVXE_CMD_DISABLETRIG:
            return dwCmdDisableTrigger(pstCmd);
        case QVXE_CMD_SETUP:
            return dwRunSetup(pstCmd);
        case QVXE_CMD_RESETTIMESTAMP:
            return dwCmdResetTimestamp(pstCmd);
        case QVXE_CMD_WAITREADY:
            return dwWaitForTransfers(pstCmd);
        case QVXE_CMD_CARDRESET:
            return dwCmdCardReset();
        case QVXE_CMD_FORCEPULSEGEN:
            return dwCmdForcePulseGen();
        default:
            return QVXE_ERR_NONE;
        }
    });
}

// Writes one card's setup in two stages: the changed parts first, then the setup as a whole. It
// touches no other card, which lets dwRunSetup use it for each group member in turn.
uint32_t CHWBase::dwWriteOwnSetup(ST_QVXE_CMDSET* pstCmd)
{
    uint32_t dwResult = dwCmdSetup(pstCmd);
    // While the thread transfers only the changed parts are written. A
    // failed setup write is the step's result: the second write must not
    // turn it into success.
    QVXEHwThreadBase* poThread = m_poThread.get();
    if (dwResult == QVXE_ERR_NONE && (poThread == nullptr || !poThread->bIsState(QVXEHwThreadBase::TRANSFER)))
        dwResult = dwCmdWriteSetup(pstCmd);
    return dwResult;
}

uint32_t CHWBase::dwRunSetup(ST_QVXE_CMDSET* pstCmd)
{
    // The engine sends every command to one card. In a group the other
    // cards that take part get their setups written as well, after this
    // one as at a start: a setup changed on them would otherwise wait for
    // the next start.
    const uint32_t dwResult = dwWriteOwnSetup(pstCmd);
    uint32_t dwMemberResult = QVXE_ERR_NONE;
    if (m_dwGroupId != 0)
        for (uint32_t i = 0; i < m_dwDeviceCount; ++i) {
            CHWBase* poCard = m_ppoDevices[i];
            // Leaves out empty entries, this card, cards of other groups and members that are
            // closed or have no channel enabled.
            if (poCard == nullptr || poCard == this || poCard->m_dwGroupId != m_dwGroupId ||
                !poCard->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr))
                continue;
            // Each member works on its own copy, so changes it makes to the record reach neither
            // this card nor the next member.
            ST_QVXE_CMDSET stCopy = *pstCmd;
            const uint32_t dwMember = poCard->dwWriteOwnSetup(&stCopy);
            if (dwMember != QVXE_ERR_NONE) {
                vLog(false, "CHWBase::vRunCommand - group member %d setup failed: %x\n", poCard->m_lDeviceIndex,
                     dwMember);
                // Only the first member error is kept, but the loop goes on, so one failing card
                // does not keep the others from getting their setups.
                if (dwMemberResult == QVXE_ERR_NONE)
                    dwMemberResult = dwMember;
            }
        }
    // This card's own error takes precedence; a member's error is returned only when the own write
    // succeeded.
    return dwResult != QVXE_ERR_NONE ? dwResult : dwMemberResult;
}

// Chooses between a real reset and a return to the default setup, depending on the card's role in
// its group and its generation.
uint32_t CHWBase::dwRunReset(ST_QVXE_CMDSET* pstCmd, const ST_QVXE_CMDSET& stReceived)
{
    if (m_bGroupMaster && m_dwGroupId != 0) {
        // Every other active member runs the whole record itself (reset,
        // start, ...) before the master resets and so releases the group.
        uint32_t dwMemberResult = QVXE_ERR_NONE;
        for (uint32_t i = 0; i < m_dwDeviceCount; ++i) {
            CHWBase* poCard = m_ppoDevices[i];
            if (poCard == nullptr || poCard == this || poCard->m_dwGroupId != m_dwGroupId)
                continue;
            if (!poCard->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr))
                continue;
            ST_QVXE_CMDSET stCopy = stReceived;
            // Goes through dwCommand, so the record is checked against the member's own command
            // list. The copy is taken from the record as received, because the bits in pstCmd may
            // already be partly cleared.
            const uint32_t dwResult = poCard->dwCommand(&stCopy);
            if (dwResult != QVXE_ERR_NONE) {
                vLog(false, "CHWBase::vRunCommand - group member %d failed: %x\n",
                     poCard->m_lDeviceIndex, dwResult);
                if (dwMemberResult == QVXE_ERR_NONE)
                    dwMemberResult = dwResult;
            }
        }
        const uint32_t dwResult = dwCmdReset(pstCmd);
        // A member that failed is reported even when the master's reset
        // worked: the group would otherwise run without it.
        return dwResult != QVXE_ERR_NONE ? dwResult : dwMemberResult;
    }

    // Reached by cards that are not master of a group. A generation with no case here is not reset
    // at all, and the step still reports success.
    switch (dwCardGeneration(m_dwKind)) {
    case QVXE_CARDGEN_LEGACY:
        return dwCmdReset(pstCmd);
    case QVXE_CARDGEN_CURRENT: {
        // With no group there is no synchronisation to protect, so the card is reset directly.
        if (m_dwGroupId == 0)
            return dwCmdReset(pstCmd);
        uint32_t dwActive = 0;
        for (uint32_t i = 0; i < m_dwDeviceCount; ++i) {
            CHWBase* poCard = m_ppoDevices[i];
            if (poCard != nullptr &&
                poCard->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr))
                ++dwActive;
        }
        if (dwActive == 1)
            return dwCmdReset(pstCmd);
        // Resetting one card of a running group would break the group's
        // synchronisation: restore the default setup instead.
        vSetDefaultSetup();
        return QVXE_ERR_NONE;
    }
    default:
        return QVXE_ERR_NONE;
    }
}

// Walks a fixed table of parts and calls the write of each part marked as changed. The table order
// is the write order, beginning with the channel mask, so a new part has to be inserted at the
// place where it should be written.
uint32_t CHWBase::dwCmdSetup(ST_QVXE_CMDSET*)
{
    struct Step {
        uint32_t dwPart;
        uint32_t (CHWBase::*pfnWrite)();
    };
    static constexpr Step s_astSteps[] = {
        {QVXE_PART_CHMASK, &CHWBase::dwWriteChMask},
        {QVXE_PART_CLK, &CHWBase::dwWriteClk},
        {QVXE_PART_MODE, &CHWBase::dwWriteMode},
        {QVXE_PART_AI, &CHWBase::dwWriteAI},
        {QVXE_PART_AO, &CHWBase::dwWriteAO},
        {QVXE_PART_DI, &CHWBase::dwWriteDI},
        {QVXE_PART_DO, &CHWBase::dwWriteDO},
        {QVXE_PART_TRIG, &CHWBase::dwWriteTrig},
        {QVXE_PART_MEM, &CHWBase::dwWriteMem},
        {QVXE_PART_TIMESTAMP, &CHWBase::dwWriteTimestamp},
        {QVXE_PART_PULSEGEN, &CHWBase::dwWritePulseGen},
        {QVXE_PART_PULSEGENMASK, &CHWBase::dwWritePulseGenMask},
    };
    for (const Step& stStep : s_astSteps) {
        if (m_abSetupChanged[stStep.dwPart])
            (this->*stStep.pfnWrite)();
    }
    // Cleared in one go after the walk, so a second call without new changes writes nothing.
    for (bool& bChanged : m_abSetupChanged)
        bChanged = false;
    return QVXE_ERR_NONE;
}

// Goes through the whole device table, not just this card's group, and asks the thread of each
// active card to stop. The cards are handled one after another and each is given the full timeout,
// so the total wait can exceed the requested time.
uint32_t CHWBase::dwWaitForTransfers(const ST_QVXE_CMDSET* pstCmd)
{
    const uint32_t dwTimeoutMs = pstCmd != nullptr ? pstCmd->dwTimeout_ms : 0;
    for (uint32_t i = 0; i < m_dwDeviceCount; ++i) {
        CHWBase* poCard = m_ppoDevices[i];
        if (poCard == nullptr ||
            !poCard->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr))
            continue;
        // A card without a transfer thread has nothing to wait for.
        QVXEHwThreadBase* poThread = poCard->m_poThread.get();
        if (poThread == nullptr)
            continue;
        // Running out of time is an error only if the caller set a timeout. With 0 the call does
        // not insist on completion and reports success.
        if (!poThread->bStopAndWait(dwTimeoutMs))
            return dwTimeoutMs != 0 ? QVXE_ERR_WAIT_NOT_FINISHED : QVXE_ERR_NONE;
        const uint32_t dwLast = poThread->dwGetLastResult();
        // Results from 1 to 0xFFFF are reported as a driver error; 0 and larger values are passed
        // over and the next card follows.
        if (dwLast >= 1 && dwLast <= 0xFFFF)
            return QVXE_ERR_DRIVER;
    }
    return QVXE_ERR_NONE;
}
