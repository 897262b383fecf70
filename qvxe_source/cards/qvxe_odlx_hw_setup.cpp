// SPDX-License-Identifier: GPL-3.0-or-later
// CODLXHardware: setup checks the legacy card adds, the register writes
// each stored setup becomes, the rounding of channel masks to what the
// hardware can enable, and the transfer parameters of a run. Runs on the
// engine's thread.
#include <algorithm>
#include <cstring>

#include "qvxe_errortext.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_odlx_hw.h"
#include "qvxe_odlx_lib.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

uint32_t dwBits(uint64_t qwMask)
{
    return static_cast<uint32_t>(__builtin_popcountll(qwMask));
}

// Word 0 is the low half: the words 0x5 and 0x1 give 0x100000005. vSplit is the inverse.
uint64_t qwJoin(const uint32_t* padwWords)
{
    return (static_cast<uint64_t>(padwWords[1]) << 32) | padwWords[0];
}

void vSplit(uint64_t qwMask, uint32_t* padwWords)
{
    padwWords[0] = static_cast<uint32_t>(qwMask);
    padwWords[1] = static_cast<uint32_t>(qwMask >> 32);
}

// The modes for which dwWriteMem sends a memory size and post trigger value. The FIFO modes get a
// buffer count there instead.
bool bIsStandardMode(uint32_t dwMode)
{
    switch (dwMode) {
    case 1: case 2: case 4: case 256: case 512: case 1024: case 16384:
        return true;
    default:
        return false;
    }
}

// The current value of an engine setting; false when it is not registered.
bool bReadSetting(QVXESettings* poSettings, int32_t lId, ST_QVXE_SETUPINFO* pstInfo)
{
    // Missing settings are treated like a setting that is not registered, so the readers below
    // fall back to their defaults.
    QVXESetup* poSetup = poSettings != nullptr ? poSettings->poFindSetup(lId) : nullptr;
    if (poSetup == nullptr)
        return false;
    *pstInfo = ST_QVXE_SETUPINFO{};
    poSetup->vGetInfo(pstInfo);
    // Both strings are released here because the readers below need the value only. The pointers
    // are cleared so that the struct handed back holds no freed memory.
    delete[] pstInfo->pszKey;
    delete[] pstInfo->pszDescription;
    pstInfo->pszKey = nullptr;
    pstInfo->pszDescription = nullptr;
    return true;
}

bool bSettingBool(QVXESettings* poSettings, int32_t lId, bool bDefault)
{
    // The value is read as a bool without a look at the setting's type, so the id must belong to a
    // bool setting. The int and double readers have the same condition.
    ST_QVXE_SETUPINFO st;
    return bReadSetting(poSettings, lId, &st) ? st.u.stBool.bValue != 0 : bDefault;
}

int32_t lSettingInt(QVXESettings* poSettings, int32_t lId, int32_t lDefault)
{
    ST_QVXE_SETUPINFO st;
    return bReadSetting(poSettings, lId, &st) ? st.u.stInt.lValue : lDefault;
}

double dSettingDouble(QVXESettings* poSettings, int32_t lId, double dDefault)
{
    ST_QVXE_SETUPINFO st;
    return bReadSetting(poSettings, lId, &st) ? st.u.stDouble.dValue : dDefault;
}

// Enabled channels the hardware can run per module.
uint32_t dwSupportedCount(uint32_t dwCount)
{
    // Rounds up to 1, 2, 4, 8, 16 or 32 channels: 3 becomes 4, 5 becomes 8 and 17 becomes 32. Zero
    // stays zero.
    if (dwCount == 3)
        return 4;
    if (dwCount >= 5 && dwCount <= 7)
        return 8;
    if (dwCount >= 9 && dwCount <= 15)
        return 16;
    if (dwCount > 16)
        return 32;
    return dwCount;
}

// Enables the lowest disabled channels of a non-empty module until it has
// dwCount of its dwWidth channels.
uint64_t qwFillModule(uint64_t qwModule, uint32_t dwCount, uint32_t dwWidth)
{
    // An empty module stays empty and is not filled up. Otherwise bits are added from the bottom:
    // 0x5 with a count of 4 becomes 0x7 and then 0xF. The loop ends at the module's width even if
    // the count is not reached.
    if (qwModule == 0)
        return 0;
    for (uint32_t i = 0; i < dwWidth && i < 64 && dwBits(qwModule) < dwCount; ++i)
        qwModule |= 1ull << i;
    return qwModule;
}

int32_t lChannelTriggerMode(uint32_t dwMode)
{
    struct Map { uint32_t dwEngine; uint32_t dwLegacy; };
    static constexpr Map s_astMap[] = {
        {0x1, TM_CHXPOS},           {0x2, TM_CHXNEG},           {0x4, TM_CHXBOTH},
        {0x20, TM_CHXWINENTER},     {0x40, TM_CHXWINLEAVE},     {0x2000001, TM_CHXPOS_SP},
        {0x2000002, TM_CHXNEG_SP},  {0x2000020, TM_CHXWINENTER_SP}, {0x2000040, TM_CHXWINLEAVE_SP},
        {0x2000800, TM_CHXPOS_SS},  {0x2001000, TM_CHXNEG_SS},  {0x4000001, TM_CHXPOS_LP},
        {0x4000002, TM_CHXNEG_LP},  {0x4000020, TM_CHXWINENTER_LP}, {0x4000040, TM_CHXWINLEAVE_LP},
        {0x4000800, TM_CHXPOS_GS},  {0x4001000, TM_CHXNEG_GS},
    };
    // The whole word must match a table entry. A combination the table does not list, such as 0x3,
    // switches the channel trigger off.
    for (const Map& st : s_astMap)
        if (st.dwEngine == dwMode)
            return static_cast<int32_t>(st.dwLegacy);
    return static_cast<int32_t>(TM_CHXOFF);
}

// External trigger mode; -1 when the legacy card has no such mode.
int32_t lExternalTriggerMode(uint32_t dwMode)
{
    switch (dwMode) {
    case 0x1: return static_cast<int32_t>(TM_TTLPOS);
    case 0x2: return static_cast<int32_t>(TM_TTLNEG);
    case 0x4: return static_cast<int32_t>(TM_TTLBOTH);
    case 0x2000001: return static_cast<int32_t>(TM_TTLHIGH_SP);
    case 0x2000002: return static_cast<int32_t>(TM_TTLLOW_SP);
    case 0x4000001: return static_cast<int32_t>(TM_TTLHIGH_LP);
    case 0x4000002: return static_cast<int32_t>(TM_TTLLOW_LP);
    default: return -1;
    }
}

// The register writes of one setup part: each is made through fnWrite
// (the driver's result, 0 or a negative code), and the last refusal is the
// part's result (0 when every write went through).
template <class Write>
class PartWrites
{
public:
    explicit PartWrites(Write fnWrite) : m_fnWrite(fnWrite) {}

    // A refused register does not stop the writes that follow, so one unsupported option does not
    // keep the rest of the part from the card.
    void operator()(uint32_t dwRegister, int32_t lValue)
    {
        const int16_t w = m_fnWrite(dwRegister, lValue);
        if (w != 0)
            m_wLast = w;
    }

    // The 16-bit code is sign-extended before it becomes unsigned, so -1 is returned as 0xFFFFFFFF
    // and not as 0xFFFF.
    uint32_t dwResult() const { return static_cast<uint32_t>(static_cast<int32_t>(m_wLast)); }

private:
    Write m_fnWrite;
    int16_t m_wLast = 0;
};

}  // namespace

// ---- setup application ----

uint32_t CODLXHardware::dwCmdSetup(ST_QVXE_CMDSET* pstCmd)
{
    // The return value of the base class is not used: the verdict comes from the driver's error
    // information below, which also covers writes whose result a part ignores, such as those of
    // vWriteDigitalTrigger.
    CHWBase::dwCmdSetup(pstCmd);
    // The writes keep going after a refused register; the driver keeps the
    // first refusal, which is asked for once here.
    char szText[QVXE_CARD_ERRORTEXT_LEN];
    if (odlx_wGetErrorInfo(m_hDevice, nullptr, nullptr, szText, sizeof(szText)) == 0)
        return QVXE_ERR_NONE;
    std::memcpy(m_szErrorText, szText, sizeof(m_szErrorText));
    vLog(false, "%s - driver error: %s\n", "dwCmdSetup", m_szErrorText);
    return QVXE_ERR_DRIVER;
}

void CODLXHardware::vSetDefaultSetup()
{
    CHWBase::vSetDefaultSetup();
    // The base class has just replaced the masks, so the channel counts derived from them must be
    // worked out again.
    vCountChannels();
    if (m_stClkSet.qwExternalClock > m_dwMaxExtClock)
        m_stClkSet.qwExternalClock = m_dwMaxExtClock;
    if (bIsPXI()) {
        // A trigger card runs from 10 MHz. The value is set after the limit above, so
        // m_dwMaxExtClock does not cut it.
        if (dwKindFunction() == kKindPXITrigger)
            m_stClkSet.qwExternalClock = 10000000;
        std::fill(std::begin(m_stTrigSet.adwPXIFlags), std::end(m_stTrigSet.adwPXIFlags), 0u);
    }
}

uint32_t CODLXHardware::dwModeSetup(const ST_QVXE_MODESET* pstSet, bool bStore)
{
    // A trigger card keeps just the mode number. The checks of the base class are passed over, and
    // only the memory information is marked as out of date.
    if (dwKindFunction() == kKindPXITrigger) {
        if (bStore)
            m_stModeSet.dwMode = pstSet->dwMode;
        m_abInfoValid[QVXE_INFO_MEM] = false;
        return QVXE_ERR_NONE;
    }
    // Compared before the base class runs, while m_stModeSet still holds the old mode. Afterwards
    // a stored change could no longer be seen.
    if (std::memcmp(pstSet, &m_stModeSet, sizeof(m_stModeSet)) != 0) {
        // The mode decides trigger sources, clock limits and memory fields.
        m_abInfoValid[QVXE_INFO_TRIG] = false;
        m_abInfoValid[QVXE_INFO_CLK] = false;
        m_abInfoValid[QVXE_INFO_MEM] = false;
        // The same flag lets dwWriteMode switch the output amplifier, so on these cards the output
        // information depends on the mode too.
        if (m_stModeInfo.dwFlags & 0x4)
            m_abInfoValid[QVXE_INFO_AO] = false;
    }
    return CHWBase::dwModeSetup(pstSet, bStore);
}

uint32_t CODLXHardware::dwDISetup(uint32_t dwIndex, const ST_QVXE_DISET* pstSet, bool bStore)
{
    // Taken before the base call, which may store the new set over the old one.
    const bool bTriggerDiffers = pstSet->dwChTrigger != m_pastDISet[dwIndex].dwChTrigger;
    const uint32_t dwResult = CHWBase::dwDISetup(dwIndex, pstSet, bStore);
    // The group's trigger flags are written with the trigger setup.
    if (dwResult == QVXE_ERR_NONE && bStore && bTriggerDiffers)
        m_abSetupChanged[QVXE_PART_TRIG] = true;
    return dwResult;
}

uint32_t CODLXHardware::dwClkSetup(const ST_QVXE_CLKSET* pstSet, bool bStore)
{
    const uint32_t dwResult = CHWBase::dwClkSetup(pstSet, bStore);
    // A check without storing ends here and must not reach the card.
    if (dwResult != QVXE_ERR_NONE || !bStore)
        return dwResult;
    return dwWriteClockSetup();
}

uint32_t CODLXHardware::dwWriteClk()
{
    return dwWriteClockSetup();
}

// ---- channel masks ----

void CODLXHardware::vCountChannels()
{
    const ST_QVXE_CHMASKSET& st = m_stChMaskSet;
    uint64_t qwMask = 0;
    switch (m_dwChannelLayout) {
    case LAYOUT_AI: qwMask = st.adwSetAIMask[0]; break;
    case LAYOUT_AO: qwMask = st.adwSetAOMask[0]; break;
    case LAYOUT_DI: qwMask = qwJoin(st.adwSetDIMask); break;
    case LAYOUT_DO: qwMask = qwJoin(st.adwSetDOMask); break;
    case LAYOUT_DIO: {
        // One direction runs at a time, and the one with the larger sum of its mask words is
        // counted; equal sums go to the inputs. The sums are 64 bits wide so that no carry is
        // lost.
        const uint64_t qwInSum = static_cast<uint64_t>(st.adwSetDIMask[0]) + st.adwSetDIMask[1];
        const uint64_t qwOutSum = static_cast<uint64_t>(st.adwSetDOMask[0]) + st.adwSetDOMask[1];
        qwMask = qwInSum < qwOutSum ? qwJoin(st.adwSetDOMask) : qwJoin(st.adwSetDIMask);
        break;
    }
    default: break;
    }
    m_bWordPacking16 = bIsDigitalLayout();
    const uint32_t p = m_stHwInfo.dwChPerModule;
    m_aqwModuleMask[0] = qwMask & qwLowBits(p);
    // Shifting a 64-bit value by 64 is undefined in C++, so a module width of 64 is caught and
    // gives an empty second module. With p = 8 the mask 0x0F0F splits into 4 and 4 channels: two
    // modules in use, 8 channels in total and 4 in the fullest module.
    m_aqwModuleMask[1] = (p < 64 ? qwMask >> p : 0) & qwLowBits(p);
    const uint32_t dwCount0 = dwBits(m_aqwModuleMask[0]);
    const uint32_t dwCount1 = dwBits(m_aqwModuleMask[1]);
    m_dwModulesInUse = (dwCount0 != 0 && dwCount1 != 0) ? 2 : (dwCount0 != 0 || dwCount1 != 0) ? 1 : 0;
    m_dwTotalCh = dwCount0 + dwCount1;
    m_dwMaxModuleCh = std::max(dwCount0, dwCount1);
}

uint32_t CODLXHardware::dwChMask(ST_QVXE_CHMASKSET* pstSet, bool bStore)
{
    if (dwKindFunction() == kKindPXITrigger)
        return QVXE_ERR_NONE;
    // Only the requested half counts: the applied half is the card's answer.
    const bool bSame = std::memcmp(pstSet, &m_stChMaskSet, 6 * sizeof(uint32_t)) == 0 &&
                       !m_abSetupChanged[QVXE_PART_CHMASK];
    // Asked with bStore false, so the base class only checks. The set can be stored only after the
    // card has accepted the mask, which dwApplyChannelMask does.
    const uint32_t dwResult = CHWBase::dwChMask(pstSet, false);
    if (dwResult != QVXE_ERR_NONE || !bStore)
        return dwResult;
    if (bSame) {
        *pstSet = m_stChMaskSet;
        return QVXE_ERR_NONE;
    }
    return dwApplyChannelMask(pstSet);
}

uint32_t CODLXHardware::dwWriteChMask()
{
    if (dwKindFunction() == kKindPXITrigger)
        return QVXE_ERR_NONE;
    // Works on a copy because dwApplyChannelMask rewrites the applied half of the set it is given.
    ST_QVXE_CHMASKSET stSet = m_stChMaskSet;
    return dwApplyChannelMask(&stSet);
}

// Turns the requested masks into one mask for the card's layout, before any rounding to what the
// hardware can enable.
uint64_t CODLXHardware::qwWantedMask(const ST_QVXE_CHMASKSET& stSet) const
{
    const uint32_t g = dwFamily() == 0x49 ? 4 : m_dwBitsPerGroup;
    // Analog channels carry the digital lines of their group.
    auto fnWithGroups = [&](uint64_t qwAnalog, uint64_t qwDigital, uint32_t dwChannels) {
        if (qwDigital == 0 || g == 0)
            return qwAnalog;
        for (uint32_t k = 0; k < dwChannels && k < 32 && k * g < 64; ++k)
            if ((qwDigital >> (k * g)) & qwLowBits(g))
                qwAnalog |= 1ull << k;
        return qwAnalog;
    };
    // Without this feature bit the digital lines of an analog card do not add channels.
    const bool bOption = (m_dwFeatures & 0x2) != 0;
    switch (m_dwChannelLayout) {
    case LAYOUT_AI:
        return bOption ? fnWithGroups(stSet.adwAIMask[0], qwJoin(stSet.adwDIMask), m_stHwInfo.wAISync)
                       : stSet.adwAIMask[0];
    case LAYOUT_AO:
        return bOption ? fnWithGroups(stSet.adwAOMask[0], stSet.adwDOMask[0], m_stHwInfo.wAOSync)
                       : stSet.adwAOMask[0];
    case LAYOUT_DI: return qwJoin(stSet.adwDIMask);
    case LAYOUT_DO: return qwJoin(stSet.adwDOMask);
    // Inputs go first: the output mask counts only when no input line is asked for.
    case LAYOUT_DIO:
        return qwJoin(stSet.adwDIMask) != 0 ? qwJoin(stSet.adwDIMask) : qwJoin(stSet.adwDOMask);
    default: return 0;
    }
}

// Besides returning the rounded mask this decides m_bBytePacking anew on each call, so it must run
// again whenever the mask changes.
uint64_t CODLXHardware::qwRoundDigitalMask(uint64_t qwMask)
{
    auto fnWholeGroups = [](uint64_t qwIn) {
        uint64_t qwOut = 0;
        // A group of 16 lines is enabled as a whole when any of its lines is wanted: 0x10001
        // touches the first two groups and becomes 0xFFFFFFFF.
        for (uint32_t i = 0; i < 64; i += 16)
            if ((qwIn >> i) & 0xFFFFu)
                qwOut |= 0xFFFFull << i;
        return qwOut;
    };
    m_bBytePacking = false;
    const uint32_t dwModelNo = dwModel();
    const bool bByteModel = dwModelNo == 28677 || dwModelNo == 29200 || dwModelNo == 29201 ||
                            dwModelNo == 29216 || dwModelNo == 29217;
    if (bByteModel && qwMask <= 254) {
        // Up to eight lines travel packed into bytes.
        m_bBytePacking = true;
        if (qwMask == 2)
            return 3;
        if (qwMask >= 4 && qwMask <= 14)
            return 15;
        if (qwMask >= 16)
            return 255;
        return qwMask;
    }
    // These two models can also run lines of the first and third byte together. Both bytes are
    // then enabled whole, and the lines between them stay off.
    if ((dwModelNo == 29201 || dwModelNo == 29217) && (qwMask & 0xFF) && (qwMask & 0xFF0000)) {
        m_bBytePacking = true;
        return 0xFF00FF;
    }
    return fnWholeGroups(qwMask);
}

// The driver takes a code for certain full modules and not a line mask: two modules of 32 lines
// give 15, two of 16 lines give 5. In bit mode the number of lines goes to KRV_BITMODE as a side
// effect: 0xF in the first module writes 4 and returns 0x10000. Call it only when the returned
// code is about to be written.
uint32_t CODLXHardware::dwDigitalEnableCode(uint64_t qwModule0, uint64_t qwModule1,
                                            uint64_t qwJoined)
{
    constexpr uint64_t F32 = 0xFFFFFFFFull;
    constexpr uint64_t F16 = 0xFFFFull;
    const auto fnBitMode = [&]() -> uint32_t {
        wSet(KRV_BITMODE, static_cast<int32_t>(dwBits(qwModule0)));
        return 0x10000;
    };
    const uint32_t dwJoined = static_cast<uint32_t>(qwJoined);
    if (qwModule1 == F32) {
        if (qwModule0 == F32) return 15;
        if (qwModule0 == F16) return 1;
        return qwModule0 <= 255 ? fnBitMode() : dwJoined;
    }
    if (qwModule1 == F16) {
        if (qwModule0 == F16) return 5;
        if (qwModule0 == F32) return 3;
        return qwModule0 <= 255 ? fnBitMode() : dwJoined;
    }
    if (qwModule0 == F32) return 3;
    if (qwModule0 == F16) return 1;
    return qwModule0 <= 255 ? fnBitMode() : dwJoined;
}

uint32_t CODLXHardware::dwApplyChannelMask(ST_QVXE_CHMASKSET* pstSet)
{
    // These three are worked out from the enabled channels, so they are marked as out of date
    // before the mask is touched.
    m_abInfoValid[QVXE_INFO_TRIG] = false;
    m_abInfoValid[QVXE_INFO_CLK] = false;
    m_abInfoValid[QVXE_INFO_MEM] = false;

    const bool bDigital = bIsDigitalLayout();
    uint64_t qwMask = qwWantedMask(*pstSet);
    if (bDigital)
        qwMask = qwRoundDigitalMask(qwMask);
    else
        m_bBytePacking = false;

    const uint32_t p = m_stHwInfo.dwChPerModule;
    uint64_t qwModule0 = qwMask & qwLowBits(p);
    uint64_t qwModule1 = (p < 64 ? qwMask >> p : 0) & qwLowBits(p);
    // Both modules must run the same number of channels, so the fuller one decides. With p = 8 the
    // mask 0x0107 has 3 and 1 channels; 3 rounds up to 4, and the joined mask becomes 0x0F0F.
    const uint32_t dwCount =
        dwSupportedCount(std::max(dwBits(qwModule0), dwBits(qwModule1)));
    qwModule0 = qwFillModule(qwModule0, dwCount, p);
    qwModule1 = qwFillModule(qwModule1, dwCount, p);
    const uint64_t qwJoined = qwModule0 | (p < 64 ? qwModule1 << p : 0);

    uint32_t dwCode = static_cast<uint32_t>(qwJoined);
    bool bWrite = true;
    if (bDigital)
        dwCode = dwDigitalEnableCode(qwModule0, qwModule1, qwJoined);
    else
        bWrite = qwJoined != 0;
    // A refusal returns before anything is stored, so m_stChMaskSet still describes the last set
    // the card accepted.
    if (bWrite && wSet(KRV_CHENABLE, static_cast<int32_t>(dwCode)) != 0) {
        dwDriverError();
        vLog(false, "dwChMask - driver error: %s\n", m_szErrorText);
        return dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 0, QVXE_SETUPKIND_NOT_ALLOWED);
    }

    vRebuildAppliedMasks(pstSet, qwJoined);
    // Stored before the calls below, because vCountChannels reads m_stChMaskSet and not the
    // argument.
    m_stChMaskSet = *pstSet;
    m_bChannelsEnabled = bAnyChannelEnabled();
    vWriteDigitalUse(*pstSet);
    vCountChannels();
    m_abSetupChanged[QVXE_PART_CHMASK] = false;
    m_dwLastChMaskWord = pstSet->adwSetAIMask[0];
    return QVXE_ERR_NONE;
}

// Fills the applied half of the set, which tells the caller what was really enabled; the requested
// half is left as it came. Everything is cleared first, so fields that do not belong to the layout
// read as zero.
void CODLXHardware::vRebuildAppliedMasks(ST_QVXE_CHMASKSET* pstSet, uint64_t qwJoined)
{
    pstSet->adwSetAIMask[0] = 0;
    pstSet->adwSetAOMask[0] = 0;
    std::fill(std::begin(pstSet->adwSetDIMask), std::end(pstSet->adwSetDIMask), 0u);
    std::fill(std::begin(pstSet->adwSetDOMask), std::end(pstSet->adwSetDOMask), 0u);

    // What the card enabled: its own answer, the computed mask when it gives none.
    auto fnReadBack = [&]() -> uint32_t {
        int32_t lEnabled = 0;
        return wGet(KRV_CHENABLE, &lEnabled) == 0 ? static_cast<uint32_t>(lEnabled)
                                                  : static_cast<uint32_t>(qwJoined);
    };
    const uint32_t g = m_dwBitsPerGroup;
    switch (m_dwChannelLayout) {
    case LAYOUT_DI:
        vSplit(qwJoined, pstSet->adwSetDIMask);
        break;
    case LAYOUT_DO:
        // The set half lists channels; the driver's enable code is not a mask.
        vSplit(qwJoined, pstSet->adwSetDOMask);
        break;
    case LAYOUT_DIO:
        vSplit(qwJoined, qwJoin(pstSet->adwDIMask) != 0 ? pstSet->adwSetDIMask : pstSet->adwSetDOMask);
        break;
    case LAYOUT_AO: {
        pstSet->adwSetAOMask[0] = fnReadBack();
        if (pstSet->adwDOMask[0] != 0 && g != 0) {
            uint64_t qwOut = 0;
            // Each enabled output channel brings all lines of its group: with g = 4, channel 1
            // gives 0xF0.
            for (uint32_t k = 0; k < 32 && k * g < 64; ++k)
                if (pstSet->adwSetAOMask[0] & (1u << k))
                    qwOut |= qwLowBits(g) << (k * g);
            vSplit(qwOut, pstSet->adwSetDOMask);
        }
        break;
    }
    case LAYOUT_AI: {
        pstSet->adwSetAIMask[0] = fnReadBack();
        const uint64_t qwAsked = qwJoin(pstSet->adwDIMask);
        if (qwAsked != 0 && (g != 0 || dwFamily() == 0x49)) {
            uint64_t qwIn = 0;
            for (uint32_t k = 0; k < 32; ++k) {
                if (!(pstSet->adwSetAIMask[0] & (1u << k)))
                    continue;
                if (dwFamily() == 0x49) {
                    if (k * 4 >= 64)
                        break;
                    // Lines come in pairs: bits 2-3 need the whole nibble.
                    const uint64_t qwNibble = (qwAsked >> (k * 4)) & 0xF;
                    const uint64_t qwGot = (qwNibble & 0xC) ? 0xF : (qwNibble & 0x3) ? 0x3 : 0;
                    qwIn |= qwGot << (k * 4);
                } else if (k * g < 64) {
                    // The other families give the whole group of an enabled channel, including
                    // lines nobody asked for.
                    qwIn |= qwLowBits(g) << (k * g);
                }
            }
            vSplit(qwIn, pstSet->adwSetDIMask);
        }
        break;
    }
    default:
        break;
    }
}

void CODLXHardware::vWriteDigitalUse(const ST_QVXE_CHMASKSET& stSet)
{
    // Only analog cards with digital lines beside their channels have these registers to set.
    if (m_dwBitsPerGroup == 0 || (m_dwChannelLayout != LAYOUT_AI && m_dwChannelLayout != LAYOUT_AO))
        return;
    bool bHasDI = false;
    bool bHasDO = false;
    bGetChannelSummary(nullptr, nullptr, nullptr, &bHasDI, nullptr, &bHasDO, nullptr, nullptr,
                       nullptr, nullptr);
    if (m_dwChannelLayout == LAYOUT_AO) {
        wSet(KRV_PATTERNENABLE, bHasDO ? 1 : 0);
        return;
    }
    if (dwFamily() != 0x49) {
        wSet(KRV_READDIGITAL, bHasDI ? 1 : 0);
        return;
    }
    const uint64_t qwLines = qwJoin(stSet.adwSetDIMask);
    for (uint32_t k = 0; k < 16; ++k) {
        if (!(stSet.adwSetAIMask[0] & (1u << k)))
            continue;
        const uint64_t qwNibble = (qwLines >> (k * 4)) & 0xF;
        // Follows the nibbles vRebuildAppliedMasks produced: 0xF selects mode 2, 0x3 mode 1, and 0
        // takes no digital lines into the samples of channel k.
        wSet(KRV_DIGITALMODE0 + k, qwNibble == 0xF ? 2 : qwNibble == 0x3 ? 1 : 0);
    }
    // The lines take sample bits: resolution and largest value change.
    m_abInfoValid[QVXE_INFO_AI] = false;
}

// ---- clock ----

uint32_t CODLXHardware::dwWriteClockSetup()
{
    ST_QVXE_CLKSET& st = m_stClkSet;
    // Nothing to write: only the current rate is fetched, so that qwSetSampleRate follows the
    // card.
    if (!m_abSetupChanged[QVXE_PART_CLK]) {
        int32_t lRate = 0;
        const int16_t wResult = wGet(KRV_SAMPLERATE, &lRate);
        if (wResult != 0)
            return dwDriverError();
        st.qwSetSampleRate = static_cast<uint32_t>(lRate);
        return QVXE_ERR_NONE;
    }
    const uint32_t dwMode = st.dwClockMode;
    const bool bExternal = dwMode == KRV_CM_EXTERNAL || dwMode == KRV_CM_EXTDIVIDER;
    int16_t wLast = wSet(KRV_CLOCK50OHM, static_cast<int32_t>(st.dwFlags & 0x1));
    // The termination result is kept on its own, because a refusal here ends the setup of an
    // internal clock but not that of an external one.
    const bool bTermOk = wLast == 0;
    bool bChainOk = bTermOk;
    uint64_t qwRate = st.qwSampleRate;

    // One write after the other, stopping at the first refusal.
    auto fnChain = [&](uint32_t dwRegister, int32_t lValue) {
        if (!bChainOk)
            return;
        wLast = wSet(dwRegister, lValue);
        bChainOk = wLast == 0;
    };

    // With an internal clock and a refused termination the whole block is passed over. qwRate then
    // keeps the requested rate, and the refusal is reported below.
    if (bTermOk || bExternal) {
        if (bTermOk) {
            fnChain(KRV_CLOCKOUT, static_cast<int32_t>((st.dwFlags >> 1) & 0x1));
            switch (dwMode) {
            case KRV_CM_INTPLL:
            case KRV_CM_QUARTZ1:
                fnChain(KRV_EXTERNALCLOCK, 0);
                fnChain(KRV_CLOCKDIV, 1);
                fnChain(KRV_REFERENCECLOCK, 0);
                fnChain(KRV_PLL_ENABLE, dwMode == KRV_CM_INTPLL ? 1 : 0);
                break;
            case KRV_CM_EXTREFCLOCK:
                // Overrides the clock output written from the flags above: the output stays off
                // while an external reference is used.
                fnChain(KRV_CLOCKOUT, 0);
                fnChain(KRV_EXTERNALCLOCK, 0);
                fnChain(KRV_CLOCKDIV, 1);
                fnChain(KRV_PLL_ENABLE, 1);
                fnChain(KRV_REFERENCECLOCK, static_cast<int32_t>(st.dwRefClock));
                break;
            case KRV_CM_PXIREFCLOCK:
                fnChain(KRV_EXTERNALCLOCK, 0);
                fnChain(KRV_CLOCKDIV, 1);
                fnChain(KRV_PLL_ENABLE, 1);
                // The PXI reference is selected by -1, where an external reference passes its
                // frequency in the same register.
                fnChain(KRV_REFERENCECLOCK, -1);
                break;
            default:
                break;
            }
            if (!bExternal) {
                // The rate is written after the clock source is chosen and then read back, because
                // the card may settle on another rate than the one asked for.
                fnChain(KRV_SAMPLERATE, static_cast<int32_t>(st.qwSampleRate));
                if (bChainOk) {
                    int32_t lRate = 0;
                    wLast = wGet(KRV_SAMPLERATE, &lRate);
                    bChainOk = wLast == 0;
                    qwRate = static_cast<uint32_t>(lRate);
                }
            }
        }
        if (bExternal) {
            // A card without clock termination still takes the external clock.
            const bool bFirstStepsOk = bTermOk && bChainOk;
            bChainOk = true;
            if (bFirstStepsOk) {
                fnChain(KRV_REFERENCECLOCK, 0);
                fnChain(KRV_CLOCKOUT, 0);
                fnChain(KRV_EXTERNALCLOCK, 1);
            }
            const uint64_t qwExternal = st.qwExternalClock;
            // Picks the first range whose limit lies above the external clock: entry 0 writes 2,
            // entry 1 writes 4 and entry 2 writes 8. When no limit is above it, the register is
            // not written.
            for (uint32_t i = 0; i < 5; ++i) {
                if (m_stClkInfo.adwExtRanges[i] > qwExternal) {
                    fnChain(KRV_EXTERNRANGE, static_cast<int32_t>(2u << i));
                    break;
                }
            }
            if (dwMode == KRV_CM_EXTDIVIDER) {
                fnChain(KRV_CLOCKDIV, static_cast<int32_t>(st.dwDivider));
                // An external clock of 100 MHz with divider 4 gives 25 MHz. Divider 0 is caught
                // and recorded as rate 0.
                qwRate = st.dwDivider != 0 ? qwExternal / st.dwDivider : 0;
            } else {
                fnChain(KRV_CLOCKDIV, 1);
                qwRate = qwExternal;
            }
        }
    }

    int16_t wSpecial = 0;
    // Some models need a special clock setting for slow external clocks. The limit itself counts
    // as slow: 800000 writes 1 and 800001 writes 0 on the first group of models.
    if (bChainOk && dwMode == KRV_CM_EXTERNAL) {
        const uint32_t dwModelNo = dwModel();
        if (dwModelNo >= 17984 && dwModelNo <= 17986)
            wSpecial = wSet(KRV_SPECIALCLOCK, qwRate <= 800000 ? 1 : 0);
        else if (dwModelNo >= 18000 && dwModelNo <= 18002)
            wSpecial = wSet(KRV_SPECIALCLOCK, qwRate <= 2000000 ? 1 : 0);
    }

    // The refusal's text first: later reads must not hide it.
    const uint32_t dwResult =
        bChainOk ? static_cast<uint32_t>(static_cast<int32_t>(wSpecial)) : dwDriverError();
    st.dwReserved = 1;
    st.qwSetSampleRate = qwRate;
    // With an external clock the computed rate is reported; otherwise the card is asked for the
    // frequency at its clock output.
    if (bExternal) {
        st.dwReadBack = static_cast<uint32_t>(qwRate);
    } else {
        int32_t lOut = 0;
        wGet(KRV_CLOCKOUTFREQUENCY, &lOut);
        st.dwReadBack = static_cast<uint32_t>(lOut);
    }
    m_abSetupChanged[QVXE_PART_CLK] = false;
    return dwResult;
}

// ---- the other parts ----

uint32_t CODLXHardware::dwWriteMode()
{
    if (dwKindFunction() == kKindPXITrigger)
        return QVXE_ERR_NONE;
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });
    // KRV_MULTI and KRV_GATE are written for every mode with at most one of them set, so a change
    // of mode clears what the previous one left behind. Modes 256 and 16384 differ in whether the
    // output is a single shot or starts on each trigger setting.
    switch (m_stModeSet.dwMode) {
    case 2: case 32: case 512: case 4096:
        fnSet(KRV_MULTI, 1);
        fnSet(KRV_GATE, 0);
        break;
    case 4: case 64: case 1024: case 8192:
        fnSet(KRV_MULTI, 0);
        fnSet(KRV_GATE, 1);
        break;
    case 256:
        fnSet(KRV_SINGLESHOT, 1);
        fnSet(KRV_OUTONTRIGGER, 0);
        fnSet(KRV_MULTI, 0);
        fnSet(KRV_GATE, 0);
        break;
    case 16384:
        fnSet(KRV_SINGLESHOT, 0);
        fnSet(KRV_OUTONTRIGGER, 1);
        fnSet(KRV_MULTI, 0);
        fnSet(KRV_GATE, 0);
        break;
    default:
        fnSet(KRV_MULTI, 0);
        fnSet(KRV_GATE, 0);
        break;
    }
    if (m_stModeInfo.dwFlags & 0x4)
        fnSet(KRV_AMP_MODE, static_cast<int32_t>((m_stModeSet.dwFlags >> 2) & 0x1));
    return fnSet.dwResult();
}

uint32_t CODLXHardware::dwWriteMem()
{
    if (dwKindFunction() == kKindPXITrigger)
        return QVXE_ERR_NONE;
    const ST_QVXE_MEMSET& st = m_stMemSet;
    const uint32_t dwMode = m_stModeSet.dwMode;
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });
    const bool bStandard = bIsStandardMode(dwMode);
    const bool bFifo = dwMode == 16 || dwMode == 32 || dwMode == 64 || dwMode == 2048 ||
                       dwMode == 4096 || dwMode == 8192;
    if (bStandard) {
        // Only the fields flagged in m_abMemWritten go to the card; the others are left as they
        // are there.
        if (m_abMemWritten[QVXE_MEMW_MEM])
            fnSet(KRV_MEMSIZE, static_cast<int32_t>(st.dwMemL));
        if (m_abMemWritten[QVXE_MEMW_POST])
            fnSet(KRV_POSTTRIGGER, static_cast<int32_t>(st.dwPostL));
    } else if (bFifo && m_abMemWritten[QVXE_MEMW_LOOPS]) {
        // The run length is expressed in buffers of 32768 samples per channel. With 2 bytes per
        // sample and 2 channels the divisor is 131072, so 65536 frames times 4 loops at 4 bytes
        // per frame make 8 buffers. With no channels enabled the divisor is 0, and 0 is written
        // instead of dividing.
        const uint64_t qwDivisor =
            static_cast<uint64_t>(m_dwBytesPerSample) * m_dwTotalCh * 32768u;
        const uint64_t qwBuffers =
            qwDivisor != 0 ? qwJoinHL(st.dwSegmentH, st.dwSegmentL) * qwJoinHL(st.dwLoopH, st.dwLoopL) *
                                 dwBytesPerSampleFrame(nullptr) / qwDivisor
                           : 0;
        fnSet(KRV_FIFO_BUFMAXCNT, static_cast<int32_t>(qwBuffers));
    }
    // The segment length shares its register with the post trigger value and is written after it,
    // so it is the value that stays when both are flagged.
    if ((bStandard || bFifo) && m_abMemWritten[QVXE_MEMW_SEGMENT])
        fnSet(KRV_POSTTRIGGER, static_cast<int32_t>(st.dwSegmentL));
    return fnSet.dwResult();
}

uint32_t CODLXHardware::dwWriteTrig()
{
    const ST_QVXE_TRIGSET& st = m_stTrigSet;
    const ST_QVXE_TRIGINFO& stInfo = m_stTrigInfo;
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });

    if (stInfo.adwAvailChTrigOR[0] != 0) {
        if (st.adwChTrigOR[0] != 0)
            fnSet(KRV_TRIGGERMODE, static_cast<int32_t>(TM_CHOR));
        // Every channel is written, also those outside the mask, so a channel taken out of the
        // mask does not go on triggering with its old mode.
        for (uint32_t i = 0; i < m_dwAISetCount && i < 32; ++i) {
            const bool bInMask = (st.adwChTrigOR[0] >> i) & 0x1;
            fnSet(KRV_TRIGGERMODE0 + i,
                  bInMask ? lChannelTriggerMode(m_pastAISet[i].dwChTrigger)
                          : static_cast<int32_t>(TM_CHXOFF));
        }
        if (bIsDigitalLayout())
            vWriteDigitalTrigger();
    }

    // The sources share KRV_TRIGGERMODE and the later write replaces the earlier one, so the order
    // of these blocks decides which source stays when several are set.
    if ((stInfo.dwAvailTrigOR & 0x2) && (st.dwTrigOR & 0x2)) {
        // A mode the card lacks comes back as -1 and is not written, which leaves the register as
        // the step before set it.
        const int32_t lMode = lExternalTriggerMode(st.adwExtTrigger[0]);
        if (lMode >= 0)
            fnSet(KRV_TRIGGERMODE, lMode);
    }
    if ((stInfo.dwAvailTrigOR & 0x1) && (st.dwTrigOR & 0x1))
        fnSet(KRV_TRIGGERMODE, 0);

    if (stInfo.adwInputFlags[0] & 0x1)
        fnSet(KRV_TRIGGER50OHM, static_cast<int32_t>(st.adwFlags[0] & 0x1));
    if (stInfo.adwInputFlags[0] & 0x2)
        fnSet(KRV_TRIGGEROUT, static_cast<int32_t>((st.adwFlags[0] >> 1) & 0x1));

    if (bIsPXI() && dwModel() != 36880) {
        // Collects the lines the card listens to, one bit each: 0x100000 and 0x800000 together
        // give 0x9, and the star line adds 0x100.
        int32_t lLines = 0;
        for (uint32_t i = 0; i < 8; ++i)
            if (st.dwTrigOR & (0x100000u << i))
                lLines |= 1 << i;
        if (st.dwTrigOR & KRV_TMASK_PXISTAR)
            lLines |= 0x100;
        fnSet(KRV_PXITRGIN, lLines);
        bool bAssigned = false;
        // Lines count from 1. If more than one word holds 16, the last write stays; if none does,
        // 0 is written below so that a line driven earlier is released.
        for (uint32_t i = 1; i <= QVXE_TRIG_PXIWORDS; ++i) {
            if (st.adwPXIFlags[i - 1] == 16) {
                fnSet(KRV_PXITRGOUT, static_cast<int32_t>(i));
                bAssigned = true;
            }
        }
        if (!bAssigned)
            fnSet(KRV_PXITRGOUT, 0);
    }

    const uint32_t dwKind = dwKindFunction();
    if (dwKind == 1 || dwKind == 3 || dwKind == 5)
        fnSet(KRV_PULSEWIDTH, static_cast<int32_t>(st.qwPulseWidth));
    return fnSet.dwResult();
}

// Builds one pattern, one mask and one mode out of two digital setups. The registers are written
// directly, so a refusal does not show in the result of dwWriteTrig and comes up only through the
// driver's error text in dwCmdSetup.
void CODLXHardware::vWriteDigitalTrigger()
{
    const ST_QVXE_TRIGSET& st = m_stTrigSet;
    // Pair k: setups 2k and 2k+1, channel OR mask word k (16 lines each).
    for (uint32_t k = 0; k < 2 && 2 * k < m_dwDISetCount; ++k) {
        int32_t lMode = 10;
        uint32_t dwPattern = 0;
        uint32_t dwMask = 0;
        ST_QVXE_DISET stSecond{};
        for (uint32_t j = 0; j < 2; ++j) {
            const uint32_t dwSetup = 2 * k + j;
            // With an odd number of setups the second half of the pair is missing; an empty set
            // stands in for it, so nothing is read past the end of the array.
            const ST_QVXE_DISET stSet = dwSetup < m_dwDISetCount ? m_pastDISet[dwSetup] : ST_QVXE_DISET{};
            if (j == 1)
                stSecond = stSet;
            const int32_t lWidth = (stSet.dwChTrigger >> 26) & 0x1;
            const bool bShort = (stSet.dwChTrigger & 0x2000000) != 0;
            for (uint32_t ch = 0; ch < 16; ++ch) {
                const uint32_t dwBit = 1u << (16 * j + ch);
                // A line outside the OR mask sets its bit in both words. An edge line sets it in
                // the mask only, and a level line only in the pattern, and there only when its
                // pattern bit is set.
                if (!(st.adwChTrigOR[k] & dwBit)) {
                    dwPattern |= dwBit;
                    dwMask |= dwBit;
                } else if (stSet.dwTrigEnEdge & (1u << ch)) {
                    dwMask |= dwBit;
                    // An edge line replaces whatever mode was found before, while a level line
                    // below changes only the starting value 10. One edge line therefore decides
                    // the mode of the pair, wherever it stands. Bit 26 of the setup adds 1 to the
                    // mode when bit 25 is not set.
                    lMode = bShort ? static_cast<int32_t>(TM_PATTERNANDEDGE_SP)
                                   : static_cast<int32_t>(TM_PATTERNANDEDGE) + lWidth;
                } else {
                    if (stSet.dwTrigPattern & (1u << ch))
                        dwPattern |= dwBit;
                    if (lMode == 10)
                        lMode = bShort ? static_cast<int32_t>(TM_PATTERN_SP)
                                       : static_cast<int32_t>(TM_PATTERN) + lWidth;
                }
            }
        }
        wSet(KRV_TRIGGERMODE0 + k, lMode);
        wSet(KRV_TRIGGERMASK0 + k, static_cast<int32_t>(dwMask));
        wSet(KRV_TRIGGERPATTERN0 + k, static_cast<int32_t>(dwPattern));
        const uint32_t dwEdge = stSecond.dwChTrigger;
        wSet(KRV_TRIGGEREDGE0 + k, (dwEdge & 0x1) ? 10000 : (dwEdge & 0x2) ? 10010
                                                      : (dwEdge & 0x4)   ? 10020
                                                                         : 10030);
        wSet(KRV_PULSEWIDTH0 + k, static_cast<int32_t>(st.qwPulseWidth));
    }
}

uint32_t CODLXHardware::dwWriteTimestamp()
{
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });
    auto fnCmd = [&](int32_t lValue) { fnSet(KRV_TIMESTAMP_CMD, lValue); };
    // Tests run on this copy, because the reset bit is removed from the stored mode while the
    // remaining bits are still to be handled.
    const uint32_t dwMode = m_stTimestampSet.dwMode;
    if (dwMode == 0)
        fnCmd(10);
    if (dwMode & 0x1) {
        fnCmd(0);
        // A reset is a one-off request.
        m_stTimestampSet.dwMode &= ~0x1u;
    }
    if (dwMode & 0x2) {
        fnCmd(12);
        if (dwMode & 0x4) {
            fnCmd(11);
            fnCmd(0);
        }
    } else if (dwMode & 0x4) {
        fnCmd(11);
        fnCmd(0);
    }
    if (dwMode & 0x200) {
        fnCmd(13);
        fnSet(KRV_TIMESTAMP_RESETMODE, 10);
    }
    if (dwMode & 0x400) {
        fnCmd(13);
        fnSet(KRV_TIMESTAMP_RESETMODE, 20);
    }
    return fnSet.dwResult();
}

uint32_t CODLXHardware::dwWriteAI()
{
    const ST_QVXE_AIPATHINFO& stPath = m_stAIInfo.astPath[0];
    const uint32_t dwFeat = stPath.dwFlags;
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });
    for (uint32_t i = 0; i < m_dwAISetCount; ++i) {
        const ST_QVXE_AISET& st = m_pastAISet[i];
        // Amplifier, offset, termination and filter registers lie 100 apart per channel, the
        // trigger levels below only 1 apart: channel 2 uses KRV_AMP0 + 200 but KRV_TRIGGERLEVEL0 +
        // 2.
        const uint32_t dwChannel = 100 * i;
        // An index past the range tables falls back to range 0, so the tables are never read
        // beyond their end.
        const uint32_t r = st.dwIRange < QVXE_AI_RANGES ? st.dwIRange : 0;
        // The card takes half the span of the range: -1000 to 1000 gives 1000.
        const int32_t lAmp = (stPath.alIRangeMax[r] - stPath.alIRangeMin[r]) / 2;
        fnSet(KRV_AMP0 + dwChannel, lAmp);
        // Cards with flag 0x8 take the offset as a percentage of the amplitude, the others
        // directly. An offset of 500000 at amplitude 1000 gives 500000 / 10 / 1000 = 50 in the
        // first case and 500000 / 1000 = 500 in the second. A zero amplitude writes 0 and avoids
        // the division.
        if (dwFeat & 0x8)
            fnSet(KRV_OFFS0 + dwChannel, lAmp != 0 ? st.lOffset / 10 / lAmp : 0);
        else if (dwFeat & 0x10)
            fnSet(KRV_OFFS0 + dwChannel, st.lOffset / 1000);
        if (dwFeat & 0x1)
            fnSet(KRV_50OHM0 + dwChannel, static_cast<int32_t>(st.dwFlags & 0x1));
        if ((dwFeat & 0x6) == 0x6) {
            fnSet(KRV_DIFF0 + dwChannel, static_cast<int32_t>((st.dwFlags >> 2) & 0x1));
            if ((dwFeat & 0x400) && i % 2 == 0)
                fnSet(KRV_DIFF0 + dwChannel, static_cast<int32_t>((st.dwFlags >> 10) & 0x1));
        }
        if (dwFeat & 0x100)
            fnSet(KRV_FILTER0 + dwChannel, static_cast<int32_t>((st.dwFlags >> 8) & 0x1));
        fnSet(KRV_TRIGGERLEVEL0 + i, st.alTrigLevel[0]);
        fnSet(KRV_LOWLEVEL0 + i, st.alTrigLevel[1]);
        // Channel trigger modes go to the card with the trigger setup, after this.
        if (st.dwChTrigger != 0)
            m_abSetupChanged[QVXE_PART_TRIG] = true;
    }
    return fnSet.dwResult();
}

uint32_t CODLXHardware::dwWriteAO()
{
    const uint32_t dwFeat = m_stAOInfo.dwAOFlags;
    const bool bAmplifier = (m_stModeSet.dwFlags & 0x4) != 0;
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });
    // The amplifier multiplies by 10/3: the card is given the value before it.
    auto fnScaled = [bAmplifier](int32_t lValue) {
        // With the amplifier on, a wanted output of 10000 is sent as 3000. The cast cuts off
        // fractions towards zero.
        return bAmplifier ? static_cast<int32_t>(lValue / 3.3333333333333335) : lValue;
    };
    for (uint32_t i = 0; i < m_dwAOSetCount; ++i) {
        const ST_QVXE_AOSET& st = m_pastAOSet[i];
        const uint32_t dwChannel = 100 * i;
        // Each register is written only when the card's feature word names it, so that an option
        // the card lacks does not turn up as a refusal of the whole part.
        if (dwFeat & 0x8)
            fnSet(KRV_FILTER0 + dwChannel, static_cast<int32_t>(st.dwFilter));
        if (dwFeat & 0x20)
            fnSet(KRV_AMP0 + dwChannel, fnScaled(st.lOutput));
        if (dwFeat & 0x10)
            fnSet(KRV_OFFS0 + dwChannel, fnScaled(st.lOffset));
        if (dwFeat & 0x40)
            fnSet(KRV_STOPLEVEL0 + i, static_cast<int32_t>(st.dwStopLevel));
        if (dwFeat & 0x80)
            fnSet(KRV_DOUBLEOUT0 + dwChannel, static_cast<int32_t>((st.dwFlags >> 7) & 0x1));
        if ((dwFeat & 0x6) == 0x6)
            fnSet(KRV_DIFF0 + dwChannel, static_cast<int32_t>((st.dwFlags >> 2) & 0x1));
    }
    return fnSet.dwResult();
}

uint32_t CODLXHardware::dwWriteDI()
{
    // Only this family has its directions set here: both halves become inputs, and the replay
    // switches a former output mode may have left on are cleared.
    if (dwFamily() != 0x70)
        return QVXE_ERR_NONE;
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });
    fnSet(KRV_INOUT0, 0);
    fnSet(KRV_INOUT1, 0);
    fnSet(KRV_SINGLESHOT, 0);
    fnSet(KRV_OUTONTRIGGER, 0);
    if (m_stDIInfo.dwFlags & 0x1)
        for (uint32_t i = 0; i < m_dwDISetCount; ++i)
            fnSet(KRV_110OHM0 + 100 * i, static_cast<int32_t>(m_pastDISet[i].dwFlags & 0x1));
    return fnSet.dwResult();
}

uint32_t CODLXHardware::dwWriteDO()
{
    // Cards without this flag have no hold option, and nothing is written for them.
    if (!(m_stDOInfo.dwDOFlags & 0x8))
        return QVXE_ERR_NONE;
    PartWrites fnSet([this](uint32_t dwRegister, int32_t lValue) { return wSet(dwRegister, lValue); });
    for (uint32_t i = 0; i < m_dwDOSetCount; ++i)
        fnSet(KRV_HOLDLASTSAMPLE, static_cast<int32_t>((m_pastDOSet[i].dwStopLevel >> 3) & 0x1));
    return fnSet.dwResult();
}

// ---- transfer sizes ----

void CODLXHardware::vSetupTransferSizes()
{
    const uint32_t dwMode = m_stModeSet.dwMode;
    // Decides direction and FIFO use. A mode outside the lists leaves both as they were.
    switch (dwMode) {
    case 1: case 2: case 4: case 8:
        m_dwRecording = 1;
        m_bFifo = false;
        break;
    case 16: case 32: case 64: case 128:
        m_dwRecording = 1;
        m_bFifo = true;
        break;
    case 256: case 512: case 1024: case 16384: case 32768:
        m_dwRecording = 0;
        m_bFifo = false;
        break;
    case 2048: case 4096: case 8192:
        m_dwRecording = 0;
        m_bFifo = true;
        break;
    default:
        break;
    }
    m_bTransferInUse = true;

    const bool bAnalog = m_dwChannelLayout == LAYOUT_AI || m_dwChannelLayout == LAYOUT_AO;
    const uint64_t qwFrameUnits = static_cast<uint64_t>(m_dwBytesPerSample) * m_dwTotalCh;
    // Analog samples are counted in bytes and turned into bits: 2 bytes times 2 channels make 32
    // bits. For digital layouts the product is already the number of bits.
    m_qwBitsPerFrame = bAnalog ? qwFrameUnits * 8 : qwFrameUnits;

    // Analog formats follow the resolution of a sample, digital ones the width of a whole frame:
    // 16 bits analog give 20, a digital frame of 16 bits gives 5. A width that is not listed
    // leaves 0.
    uint32_t dwFormat = 0;
    if (bAnalog) {
        switch (m_dwBitsPerSample) {
        case 14: dwFormat = 19; break;
        case 8: dwFormat = 17; break;
        case 12: dwFormat = 18; break;
        case 7: dwFormat = 24; break;
        case 15: dwFormat = 23; break;
        case 16: dwFormat = 20; break;
        default: break;
        }
    } else {
        switch (m_qwBitsPerFrame) {
        case 1: dwFormat = 1; break;
        case 2: dwFormat = 2; break;
        case 4: dwFormat = 3; break;
        case 8: dwFormat = 4; break;
        case 16: dwFormat = 5; break;
        case 32: dwFormat = 6; break;
        case 64: dwFormat = 7; break;
        default: break;
        }
    }
    // The format sits in the low byte and the channel count starts at bit 8: four channels with
    // format 20 add 0x414 to the block kind. The flags below use bits 16 and up.
    m_dwDataBlockType = QVXE_BLOCKKIND_DATA | (m_dwTotalCh << 8) | dwFormat;
    const uint32_t dwModelNo = dwModel();
    const bool bHalfRateModel =
        dwModelNo == 12309 || dwModelNo == 12310 || dwModelNo == 12325 || dwModelNo == 12326;
    m_bHalfRate = false;
    // Tested before the module count because it takes the place of the module flags. It applies
    // only when channel 0 runs alone and exactly at the highest rate.
    if (bHalfRateModel && m_stChMaskSet.adwSetAIMask[0] == 1 &&
        m_stClkSet.qwSetSampleRate == m_dwMaxSampleRate) {
        m_dwDataBlockType |= 0x400000;
        m_bHalfRate = true;
    } else if (m_dwModulesInUse <= 1) {
        m_dwDataBlockType |= 0x10000;
    } else if (dwMode == 16 || dwMode == 32 || dwMode == 64) {
        m_dwDataBlockType |= 0x20000;
    } else {
        m_dwDataBlockType |= 0x200000;
    }
    if (m_bFifo)
        m_dwDataBlockType |= 0x100000;
    const ST_QVXE_CHMASKSET& stMask = m_stChMaskSet;
    const bool bDigitalBeside =
        (m_dwChannelLayout == LAYOUT_AI && (stMask.adwDIMask[0] | stMask.adwDIMask[1]) != 0) ||
        (m_dwChannelLayout == LAYOUT_AO && (stMask.adwDOMask[0] | stMask.adwDOMask[1]) != 0);
    if (bDigitalBeside)
        m_dwDataBlockType |= 0x40000;

    // Settings 30002 and 30003 count in units of 1024 bytes: the default 64 gives blocks of 65536
    // bytes. Negative values count as 0. With bAuto the block length is worked out below and the
    // setting is not used.
    const bool bAuto = bSettingBool(m_poSettings, 30001, true);
    const double dSplit = dSettingDouble(m_poSettings, 20011, 0.0);
    const double dScale = m_dTransferFactor;
    uint64_t qwBlock = static_cast<uint64_t>(std::max(lSettingInt(m_poSettings, 30002, 64), 0)) * 1024;
    uint64_t qwData = static_cast<uint64_t>(std::max(lSettingInt(m_poSettings, 30003, 65536), 0)) * 1024;
    const uint64_t qwBpf = m_qwBitsPerFrame;
    if (!m_bFifo) {
        // A standard run moves no more than the card memory holds: 32 bits per frame and 1048576
        // frames make 4194304 bytes, and the buffer is cut to that.
        const uint64_t qwMemBytes = qwBpf * qwJoinHL(m_stMemSet.dwMemH, m_stMemSet.dwMemL) / 8;
        qwData = std::min(qwData, qwMemBytes);
        // At 32 bits per frame the block is 131072 bytes times the transfer factor, or 16384 bytes
        // when a split is set. Small memories limit it before the factor is applied.
        if (bAuto) {
            if (dSplit == 0.0)
                qwBlock = static_cast<uint64_t>(
                    static_cast<double>(std::min(qwMemBytes, qwBpf * 4096)) * dScale);
            else
                qwBlock = std::min(qwMemBytes, qwBpf * 512);
        }
    } else if (bAuto) {
        qwBlock = dSplit != 0.0 ? qwBpf * 512
                                : static_cast<uint64_t>(static_cast<double>(qwBpf * 4096) * dScale);
        // Faster streams get more buffers: 10 MHz with 2 channels of 2 bytes is 40000000, which
        // lies below 50000000 and gives 16.
        const uint64_t qwRate = m_stClkSet.qwSetSampleRate * m_dwTotalCh * m_dwBytesPerSample;
        m_dwFifoBuffers = qwRate < 100000      ? 4
                          : qwRate < 5000000   ? 8
                          : qwRate < 50000000  ? 16
                          : qwRate < 100000000 ? 32
                          : qwRate < 200000000 ? 64
                          : qwRate < 300000000 ? 128
                                               : 255;
    }
    // Whole pages, at least one; the data calls take at most 2^31-1 bytes.
    qwBlock = std::min<uint64_t>(qwBlock, 0x7FFFF000u) / 4096 * 4096;
    // 70000 bytes are cut to 17 pages, which is 69632. Anything below one page became 0 above and
    // is raised to 4096, so the division for the FIFO total cannot meet a zero block length.
    m_dwBlockLength = static_cast<uint32_t>(std::max<uint64_t>(qwBlock, 4096));
    m_dwDataBufferLength = static_cast<uint32_t>(std::min<uint64_t>(qwData, 0x7FFFF000u));
    if (m_bFifo) {
        // Counted in the buffers the driver really gets.
        const uint64_t qwBytes = qwJoinHL(m_stMemSet.dwSegmentH, m_stMemSet.dwSegmentL) *
                                 qwJoinHL(m_stMemSet.dwLoopH, m_stMemSet.dwLoopL) * qwBpf / 8;
        // Rounded up so that a partly filled last buffer counts: 1000000 bytes in blocks of 131072
        // need 8 buffers.
        m_dwFifoBufferTotal =
            static_cast<uint32_t>((qwBytes + m_dwBlockLength - 1) / m_dwBlockLength);
    }

    // Only the low byte is looked at, so the reset mode bits 0x200 and 0x400 do not matter here:
    // 0x202 is handled as 2.
    switch (m_stTimestampSet.dwMode & 0xFF) {
    case 2: case 4:
        m_bTSTransfer = true;
        m_dwTsEntries = 4096;
        m_dwTSBlockType = 0x20000007;
        break;
    case 0:
        m_bTSTransfer = false;
        break;
    default:
        break;
    }
}
