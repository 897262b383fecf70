// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/cardsettings/qvx_settingmode.h"

#include "qvxe_krvm_regs.h"
#include "qvxe_structs.h"

namespace {

// Holds the chosen acquisition or replay mode together with what the cards offer, and answers
// questions about both. The information words (dwFlags, dwAvailModes, dwAvailCommands) decide
// which setup flags may change and what the capability queries return; the mode queries look only
// at dwMode. Masks are reached through bounds-checked helpers and keep their constructed size,
// which vGetSettings relies on when it copies the setup into the record.
constexpr uint32_t dwAmplifierA = 0x4;
constexpr uint32_t dwAmplifierB = 0x8;
constexpr uint32_t dw8BitMode = 0x10;

struct ModeName
{
    uint32_t dwMode;
    const char* pszName;
};

// A mode missing from this table has no name: sGetModeName returns an empty string for it. The
// order has no effect on the lookup, since each value stands here once.
const ModeName astModeNames[] = {
    {KRV_REC_STD_SINGLE, "KRV_REC_STD_SINGLE"},
    {KRV_REC_STD_MULTI, "KRV_REC_STD_MULTI"},
    {KRV_REC_STD_GATE, "KRV_REC_STD_GATE"},
    {KRV_REC_STD_ABA, "KRV_REC_STD_ABA"},
    {KRV_REC_FIFO_SINGLE, "KRV_REC_FIFO_SINGLE"},
    {KRV_REC_FIFO_MULTI, "KRV_REC_FIFO_MULTI"},
    {KRV_REC_FIFO_GATE, "KRV_REC_FIFO_GATE"},
    {KRV_REC_FIFO_ABA, "KRV_REC_FIFO_ABA"},
    {KRV_REP_STD_SINGLE, "KRV_REP_STD_SINGLE"},
    {KRV_REP_STD_MULTI, "KRV_REP_STD_MULTI"},
    {KRV_REP_STD_GATE, "KRV_REP_STD_GATE"},
    {KRV_REP_FIFO_SINGLE, "KRV_REP_FIFO_SINGLE"},
    {KRV_REP_FIFO_MULTI, "KRV_REP_FIFO_MULTI"},
    {KRV_REP_FIFO_GATE, "KRV_REP_FIFO_GATE"},
    {KRV_REP_STD_CONTINUOUS, "KRV_REP_STD_CONTINUOUS"},
    {KRV_REP_STD_SINGLERESTART, "KRV_REP_STD_SINGLERESTART"},
    {KRV_REC_STD_SEGSTATS, "KRV_REC_STD_SEGSTATS"},
    {KRV_REC_STD_AVERAGE, "KRV_REC_STD_AVERAGE"},
    {KRV_REC_STD_AVERAGE_16BIT, "KRV_REC_STD_AVERAGE_16BIT"},
    {KRV_REC_STD_BOXCAR, "KRV_REC_STD_BOXCAR"},
    {KRV_REC_FIFO_SEGSTATS, "KRV_REC_FIFO_SEGSTATS"},
    {KRV_REC_FIFO_AVERAGE, "KRV_REC_FIFO_AVERAGE"},
    {KRV_REC_FIFO_AVERAGE_16BIT, "KRV_REC_FIFO_AVERAGE_16BIT"},
    {KRV_REC_FIFO_BOXCAR, "KRV_REC_FIFO_BOXCAR"},
};

void vSetWord(QVector<uint32_t>& adw, uint32_t i, uint32_t w)
{
    if (i < static_cast<uint32_t>(adw.size()))
        adw[i] = w;
}

uint32_t dwWord(const QVector<uint32_t>& adw, uint32_t i)
{
    return i < static_cast<uint32_t>(adw.size()) ? adw.at(i) : 0;
}

void vSetFlag(uint32_t& dwWordRef, uint32_t dwBit, bool bOn)
{
    if (bOn)
        dwWordRef |= dwBit;
    else
        dwWordRef &= ~dwBit;
}

}  // namespace

// The masks get their full QVXE_DEVMASK_WORDS here; nothing in this class resizes them later.
QVX_SettingMode::QVX_SettingMode()
    : dwAvailModes(0), dwMinABADivider(0), dwMaxABADivider(0), dwABADividerStep(0), dwFlags(0),
      dwAvailCommands(0), dwModeInfo3(0), adwClkMasterMask(QVXE_DEVMASK_WORDS, 0),
      adwTrigMasterMask(QVXE_DEVMASK_WORDS, 0), dwMode(0), dwABADivider(0), dwClkMaster(0),
      dwSetupFlags(0), adwSetTrigMasterMask(QVXE_DEVMASK_WORDS, 0)
{
    vResetSetup();
}

// Touches the setup only. The mode information and dw8BitModeMask stay, so the object can be set
// up again without reading the card information anew.
void QVX_SettingMode::vResetSetup()
{
    dwMode = 0;
    dwABADivider = 0;
    dwClkMaster = 0;
    dwSetupFlags = 0;
    // fill without a size argument overwrites the words and keeps their number.
    adwSetTrigMasterMask.fill(0);
}

void QVX_SettingMode::vSetInfoClkMasterMask(uint32_t i, uint32_t w) { vSetWord(adwClkMasterMask, i, w); }
void QVX_SettingMode::vSetInfoTrigMasterMask(uint32_t i, uint32_t w) { vSetWord(adwTrigMasterMask, i, w); }
uint32_t QVX_SettingMode::dwGetClkMasterMask(uint32_t i) const { return dwWord(adwClkMasterMask, i); }
void QVX_SettingMode::vSetTrigMasterMask(uint32_t i, uint32_t w) { vSetWord(adwSetTrigMasterMask, i, w); }
uint32_t QVX_SettingMode::dwGetSetupTrigMasterMask(uint32_t i) const
{
    return dwWord(adwSetTrigMasterMask, i);
}

bool QVX_SettingMode::bIsModeFlag0() const { return dwFlags & QVXE_MODEFLAG_ORTRIGSYNC; }

bool QVX_SettingMode::bCanEnableDisableTrigger() const
{
    constexpr uint32_t dwBoth = QVXE_CMD_ENABLETRIG | QVXE_CMD_DISABLETRIG;
    // Comparing with dwBoth demands both bits; a plain test of the masked value would already be
    // true with one of them.
    return (dwAvailCommands & dwBoth) == dwBoth;
}

bool QVX_SettingMode::bIsAbaAvailable() const
{
    // One of the two modes is enough: a card that offers only KRV_REC_FIFO_ABA answers true.
    return dwAvailModes & (KRV_REC_STD_ABA | KRV_REC_FIFO_ABA);
}

void QVX_SettingMode::vSetAmplifier(bool bOn)
{
    // The offered flags pick the bit, not the setup flags. If a card offers both 0x4 and 0x8, only
    // 0x4 is changed and 0x8 in the setup stays as it was.
    if (dwFlags & dwAmplifierA)
        vSetFlag(dwSetupFlags, dwAmplifierA, bOn);
    else if (dwFlags & dwAmplifierB)
        vSetFlag(dwSetupFlags, dwAmplifierB, bOn);
}

void QVX_SettingMode::vSet8BitMode(bool bOn)
{
    if (dwFlags & dw8BitMode)
        vSetFlag(dwSetupFlags, dw8BitMode, bOn);
}

bool QVX_SettingMode::bIsFifoMode() const
{
    // The whole value is compared, so dwMode has to hold exactly one mode. 0 or a combination of
    // several mode bits counts as not FIFO.
    switch (dwMode) {
    case KRV_REC_FIFO_SINGLE:
    case KRV_REC_FIFO_MULTI:
    case KRV_REC_FIFO_GATE:
    case KRV_REC_FIFO_ABA:
    case KRV_REP_FIFO_SINGLE:
    case KRV_REP_FIFO_MULTI:
    case KRV_REP_FIFO_GATE:
    case KRV_REC_FIFO_SEGSTATS:
    case KRV_REC_FIFO_AVERAGE:
    case KRV_REC_FIFO_AVERAGE_16BIT:
    case KRV_REC_FIFO_BOXCAR:
    case KRV_REC_FIFO_SINGLE_MONITOR:  // streams, though the panels show no name for it
        return true;
    default:
        return false;
    }
}

bool QVX_SettingMode::bIsNotFifoMode() const { return !bIsFifoMode(); }

bool QVX_SettingMode::bIsSegmentedMode() const
{
    // This set and the one in bSharesSegmentPrePost overlap, but neither contains the other. The
    // gate modes and KRV_REP_STD_SINGLERESTART are segmented without sharing, and the boxcar modes
    // share without being listed here. A new mode has to be considered for each switch separately.
    switch (dwMode) {
    case KRV_REC_STD_MULTI:
    case KRV_REC_STD_GATE:
    case KRV_REC_STD_ABA:
    case KRV_REC_FIFO_MULTI:
    case KRV_REC_FIFO_GATE:
    case KRV_REC_FIFO_ABA:
    case KRV_REP_STD_MULTI:
    case KRV_REP_STD_GATE:
    case KRV_REP_FIFO_MULTI:
    case KRV_REP_FIFO_GATE:
    case KRV_REP_STD_SINGLERESTART:
    case KRV_REC_STD_AVERAGE:
    case KRV_REC_STD_AVERAGE_16BIT:
    case KRV_REC_FIFO_AVERAGE:
    case KRV_REC_FIFO_AVERAGE_16BIT:
        return true;
    default:
        return false;
    }
}

bool QVX_SettingMode::bSharesSegmentPrePost() const
{
    switch (dwMode) {
    case KRV_REC_STD_MULTI:
    case KRV_REC_STD_ABA:
    case KRV_REC_STD_AVERAGE:
    case KRV_REC_STD_AVERAGE_16BIT:
    case KRV_REC_STD_BOXCAR:
    case KRV_REC_FIFO_MULTI:
    case KRV_REC_FIFO_ABA:
    case KRV_REC_FIFO_AVERAGE:
    case KRV_REC_FIFO_AVERAGE_16BIT:
    case KRV_REC_FIFO_BOXCAR:
        return true;
    default:
        return false;
    }
}

void QVX_SettingMode::vGetSettings(ST_QVXE_MODESET& stSet) const
{
    stSet.dwMode = dwMode;
    stSet.dwABADivider = dwABADivider;
    stSet.dwClkMaster = dwClkMaster;
    // at() needs an existing index, which holds because the vector was built with the same
    // constant that bounds this loop.
    for (uint32_t i = 0; i < QVXE_DEVMASK_WORDS; ++i)
        stSet.adwTrigMasterMask[i] = adwSetTrigMasterMask.at(static_cast<int>(i));
    stSet.dwFlags = dwSetupFlags;
}

QString QVX_SettingMode::sGetModeName(uint32_t dwModeValue)
{
    // Only an exact match counts, so a bit set of several modes, such as dwAvailModes may hold,
    // gets no name.
    for (const ModeName& st : astModeNames)
        if (st.dwMode == dwModeValue)
            return QLatin1String(st.pszName);
    return QString();
}
