// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/cardsettings/qvx_settingtrigger.h"

#include "qvxe_krvm_regs.h"
#include "qvxe_structs.h"

namespace {

// Source capability bits (adwSrcInfo) and the mode bits (adwSrcOutModes)
// they allow share their values.
constexpr uint32_t SRC_TERM = QVXE_TRFLAG_TREXTTERM;
constexpr uint32_t SRC_TRIGOUT = QVXE_TRFLAG_OUTPUT;
constexpr uint32_t SRC_BIT5 = 0x20;
constexpr uint32_t SRC_COUPLING = 0x40;
constexpr uint32_t SRC_LEVELS = 0x80;
constexpr uint32_t SRC_RUNSTATE = 0x100;
constexpr uint32_t SRC_ARMSTATE = 0x200;
constexpr uint32_t SRC_OVERRANGE = 0x400;
constexpr uint32_t SRC_DIRECTTRIG = 0x800;
constexpr uint32_t SRC_DIRECTTRIGLR = 0x1000;
constexpr uint32_t SRC_BIT13 = 0x2000;
constexpr uint32_t SRC_REFCLOCK = 0x4000;
constexpr uint32_t SRC_EXTLINE = 0x8000;
constexpr uint32_t SRC_THRESHOLD = 0x10000;
constexpr uint32_t SRC_OUTPUTMARKER = 0x20000;
constexpr uint32_t SRC_SYSTEMCLOCK = 0x40000;
constexpr uint32_t SRC_BIT19 = 0x80000;
constexpr uint32_t SRC_CLOCK = 0x100000;
constexpr uint32_t SRC_BIT21 = 0x200000;
constexpr uint32_t SRC_STATICHIGH = 0x400000;
constexpr uint32_t SRC_STATICLOW = 0x800000;
constexpr uint32_t SRC_SYNCARMSTATE = 0x1000000;
constexpr uint32_t SRC_BIT25 = 0x2000000;
constexpr uint32_t SRC_BIT28 = 0x10000000;
constexpr uint32_t SRC_BIT29 = 0x20000000;
constexpr uint32_t SRC_XIO = 0x40000000;
// Covers bits 0 to 27. SRC_BIT28, SRC_BIT29 and SRC_XIO lie above it, so a source that reports
// only those answers false from bSrcHasOutModes.
constexpr uint32_t SRC_OUTMODES_MASK = 0x0FFFFFFF;

// Routing entry bits.
constexpr uint32_t ROUTE_RUNSTATE = 0x4;
// The routing entries have their own bit layout: run state is 0x4 here but 0x100 in the source
// words. ROUTE_ and SRC_ constants must not be mixed.
constexpr uint32_t ROUTE_ARMSTATE = 0x8;
constexpr uint32_t ROUTE_TRIGGER = 0x10;
constexpr uint32_t ROUTE_REFCLOCK = 0x20;
constexpr uint32_t ROUTE_OUTPUTMARKER = 0x40;

// One table row: a text and the bits it stands for. A row may carry several bits, as the rearm and
// pulse width modes do, so a test for it has to compare all of them.
struct NamedBits
{
    uint32_t dwBits;
    const char* pszName;
};

// The trigger tables' mode names in the order the tables list them.
const NamedBits astExtModes[] = {
    {KRV_TM_POS, "Pos"},
    {KRV_TM_NEG, "Neg"},
    {KRV_TM_BOTH, "Both"},
    {KRV_TM_HIGH, "High Level"},
    {KRV_TM_LOW, "Low Level"},
    {KRV_TM_WINENTER, "Enter Window"},
    {KRV_TM_WINLEAVE, "Leave Window"},
    {KRV_TM_INWIN, "Inside Window"},
    {KRV_TM_OUTSIDE, "Outside Window"},
    {KRV_TM_REARM | KRV_TM_POS, "Rearm Pos"},
    {KRV_TM_REARM | KRV_TM_NEG, "Rearm Neg"},
    {KRV_TM_PW_GREATER | KRV_TM_POS, "PW Long High"},
    {KRV_TM_PW_GREATER | KRV_TM_NEG, "PW Long Low"},
    {KRV_TM_PW_SMALLER | KRV_TM_POS, "PW Short High"},
    {KRV_TM_PW_SMALLER | KRV_TM_NEG, "PW Short Low"},
    {KRV_TM_PULSESTRETCH | KRV_TM_POS, "Pulse Stretch Pos"},
    {KRV_TM_PULSESTRETCH | KRV_TM_NEG, "Pulse Stretch Neg"},
};

// The position in this array is the value kept in dwPatternMode. bIsNotShortPattern compares with
// 2, so the order has to stay as it is.
const char* const apszPatternModes[] = {"Pattern Trigger", "Long Pattern Trigger",
                                        "Short Pattern Trigger"};

// Output functions in the order in which oGetMultiPurposeModeTexts lists them, each filtered by
// the source's capability bit. vSetAllSrcOutModes holds the same thirteen bits in a list of its
// own; a function added only here would be offered but not cleared by that method.
const NamedBits astMultiPurposeModes[] = {
    {SRC_TRIGOUT, "Trigger"},
    {SRC_RUNSTATE, "Runstate"},
    {SRC_ARMSTATE, "Armstate"},
    {SRC_SYNCARMSTATE, "Sync Armstate"},
    {SRC_DIRECTTRIG, "Direct Trig"},
    {SRC_DIRECTTRIGLR, "Direct Trig LR"},
    {SRC_OVERRANGE, "Overrange"},
    {SRC_REFCLOCK, "Reference Clock"},
    {SRC_OUTPUTMARKER, "Output Marker"},
    {SRC_SYSTEMCLOCK, "System Clock"},
    {SRC_CLOCK, "Clock"},
    {SRC_STATICHIGH, "Static High"},
    {SRC_STATICLOW, "Static Low"},
};

// The counterpart for routing entries. The bits are tested against adwRoutingInfo, not against the
// source capabilities.
const NamedBits astRoutingModes[] = {
    {ROUTE_TRIGGER, "Trigger"},
    {ROUTE_RUNSTATE, "Runstate"},
    {ROUTE_ARMSTATE, "Armstate"},
    {ROUTE_REFCLOCK, "Reference Clock"},
    {ROUTE_OUTPUTMARKER, "Output Marker"},
};

// The index is compared as unsigned before it is narrowed to int, so a value like 0xFFFFFFFF is
// rejected and cannot turn into -1. The same helper serves the unsigned words and the signed
// levels.
template <typename T>
T tEntry(const QVector<T>& a, uint32_t i)
{
    return i < static_cast<uint32_t>(a.size()) ? a.at(static_cast<int>(i)) : T(0);
}

// Writing through operator[] first detaches a QVector whose data is shared. The style code depends
// on this: after a plain assignment such as adwSelectChTrigOR = adwChTrigOR, changing the live
// mask leaves the saved one alone.
template <typename T>
void vSetEntry(QVector<T>& a, uint32_t i, T v)
{
    if (i < static_cast<uint32_t>(a.size()))
        a[static_cast<int>(i)] = v;
}

// Channel 37 lands in word 1 as bit 5 (0x20). The channel masks have two words, so channel 64 and
// above change nothing.
void vSetChBit(QVector<uint32_t>& adw, uint32_t n, bool bOn)
{
    const uint32_t k = n / 32;
    if (k >= static_cast<uint32_t>(adw.size()))
        return;
    if (bOn)
        adw[static_cast<int>(k)] |= 1u << (n % 32);
    else
        adw[static_cast<int>(k)] &= ~(1u << (n % 32));
}

bool bChBit(const QVector<uint32_t>& adw, uint32_t n)
{
    // A channel beyond the mask reads as word 0 and so as not set.
    return tEntry(adw, n / 32) & (1u << (n % 32));
}

}  // namespace

// The masks exist three times. dwTrigOR, dwTrigAND, adwChTrigOR and adwChTrigAND are the live set
// that vGetSettings writes; the Select and Single members keep the choice of those two styles
// while it is not live. All arrays get their final size here, which the unchecked at() calls in
// vGetSettings rely on. The style starts as STYLE_SOFTWARE with empty masks; KRV_TMASK_SOFTWARE
// enters dwTrigOR only through vSetTrigStyle.
QVX_SettingTrigger::QVX_SettingTrigger(bool bDigitalCard)
    : dwAvailOrMask(0), dwAvailAndMask(0), dwPulseWidthMin(0), qwPulseWidthMax(0),
      qwTrigDelayMax(0), dwTrigDelayStep(0), qwTrigHoldoffMax(0), qwTrigHoldoffStep(0),
      adwSrcInfo(SOURCES, 0), adwSrcModes(SOURCES, 0), adwSrcModesOr(SOURCES, 0),
      adwSrcModesAnd(SOURCES, 0), adwChAvailOr(2, 0), adwChAvailAnd(2, 0),
      adwRoutingInfo(ROUTINGS, 0), dwTrigOR(0), dwTrigAND(0), qwPulseWidth(0), qwTrigDelay(0),
      qwTrigHoldoff(0), qwPatternEnableMask(0), qwEdgeEnableMask(0), adwSrcOutModes(SOURCES, 0),
      adwChTrigOR(2, 0), adwChTrigAND(2, 0), adwExtMode(SOURCES, KRV_TM_POS),
      alTrigLevel0(SOURCES, 0), alTrigLevel1(SOURCES, 0), alLevelMax(SOURCES, 0),
      alLevelMin(SOURCES, 0), alLevelStep(SOURCES, 0), adwExtValue(SOURCES, 0),
      alThresholdMin(SOURCES, 0), alThresholdMax(SOURCES, 0), alThresholdStep(SOURCES, 0),
      adwSrcTermination(SOURCES, 0), adwRouting(ROUTINGS, 0), bOrEnabled(true),
      bAndEnabled(true), bAutoTrigEnabled(false), dwTrigStyle(STYLE_SOFTWARE),
      dwSelectTrigOR(0), dwSelectTrigAND(0), dwSingleTrigOR(0), dwSingleTrigAND(0),
      dwAutoTrigTimeout(10), dwPatternMode(0), adwSelectChTrigOR(2, 0),
      adwSelectChTrigAND(2, 0), adwSingleChTrigOR(2, 0), adwSingleChTrigAND(2, 0)
{
    (void)bDigitalCard;
    // The maps translate between table text and mode value in both directions: value() finds the
    // bits for a text, key() finds the text for the bits.
    for (const NamedBits& st : astExtModes)
        oExtModeNames.insert(QLatin1String(st.pszName), st.dwBits);
    // The bound 3 is the number of texts in apszPatternModes, and m becomes the mode value.
    for (uint32_t m = 0; m < 3; ++m)
        oPatternModeNames.insert(QLatin1String(apszPatternModes[m]), m);
}

// ---- plain accessors ----

void QVX_SettingTrigger::vSetChAvailOrMask(uint32_t k, uint32_t w) { vSetEntry(adwChAvailOr, k, w); }
void QVX_SettingTrigger::vSetChAvailAndMask(uint32_t k, uint32_t w) { vSetEntry(adwChAvailAnd, k, w); }
uint32_t QVX_SettingTrigger::dwGetChAvailAndMask(uint32_t k) const { return tEntry(adwChAvailAnd, k); }
void QVX_SettingTrigger::vSetSrcOutModes(uint32_t i, uint32_t w) { vSetEntry(adwSrcOutModes, i, w); }
void QVX_SettingTrigger::vSetChOrMask(uint32_t k, uint32_t w) { vSetEntry(adwChTrigOR, k, w); }
void QVX_SettingTrigger::vSetChAndMask(uint32_t k, uint32_t w) { vSetEntry(adwChTrigAND, k, w); }
uint32_t QVX_SettingTrigger::dwGetChOrMask(uint32_t k) const { return tEntry(adwChTrigOR, k); }
uint32_t QVX_SettingTrigger::dwGetChAndMask(uint32_t k) const { return tEntry(adwChTrigAND, k); }
void QVX_SettingTrigger::vSetExtMode(uint32_t i, uint32_t v) { vSetEntry(adwExtMode, i, v); }
uint32_t QVX_SettingTrigger::dwGetExtMode(uint32_t i) const { return tEntry(adwExtMode, i); }
void QVX_SettingTrigger::vSetExtLevel0(uint32_t i, int32_t v) { vSetEntry(alTrigLevel0, i, v); }
void QVX_SettingTrigger::vSetExtLevel1(uint32_t i, int32_t v) { vSetEntry(alTrigLevel1, i, v); }
int32_t QVX_SettingTrigger::lGetExtLevel0(uint32_t i) const { return tEntry(alTrigLevel0, i); }
int32_t QVX_SettingTrigger::lGetExtLevel1(uint32_t i) const { return tEntry(alTrigLevel1, i); }
void QVX_SettingTrigger::vSetExtValue(uint32_t i, uint32_t v) { vSetEntry(adwExtValue, i, v); }
uint32_t QVX_SettingTrigger::dwGetExtValue(uint32_t i) const { return tEntry(adwExtValue, i); }
void QVX_SettingTrigger::vSetRouting(uint32_t r, uint32_t w) { vSetEntry(adwRouting, r, w); }

// These four change the live channel masks only. The saved copies follow when vSetTrigStyle,
// vSetOrEnabled or vSetAndEnabled stores the live set.
void QVX_SettingTrigger::vAddChToOrMask(uint32_t n) { vSetChBit(adwChTrigOR, n, true); }
void QVX_SettingTrigger::vAddChToAndMask(uint32_t n) { vSetChBit(adwChTrigAND, n, true); }
void QVX_SettingTrigger::vRemoveChFromOrMask(uint32_t n) { vSetChBit(adwChTrigOR, n, false); }
void QVX_SettingTrigger::vRemoveChFromAndMask(uint32_t n) { vSetChBit(adwChTrigAND, n, false); }

// The remainder keeps the shift below the 64 bits of the mask, where a larger shift would be
// undefined. Unlike the channel masks, a number above 63 wraps here: 70 addresses bit 6. The
// constant is 64 bits wide so that bits 32 to 63 can be reached.
void QVX_SettingTrigger::vSetPatternEnableBit(uint32_t n) { qwPatternEnableMask |= 1ull << (n % 64); }
void QVX_SettingTrigger::vClearPatternEnableBit(uint32_t n) { qwPatternEnableMask &= ~(1ull << (n % 64)); }
void QVX_SettingTrigger::vSetEdgeEnableBit(uint32_t n) { qwEdgeEnableMask |= 1ull << (n % 64); }
void QVX_SettingTrigger::vClearEdgeEnableBit(uint32_t n) { qwEdgeEnableMask &= ~(1ull << (n % 64)); }
// Takes a whole mask rather than a bit number: 0xF clears the lowest four bits in one call.
void QVX_SettingTrigger::vClearPatternEnableBits(uint64_t qwMask) { qwPatternEnableMask &= ~qwMask; }
void QVX_SettingTrigger::vClearEdgeEnableBits(uint64_t qwMask) { qwEdgeEnableMask &= ~qwMask; }
void QVX_SettingTrigger::vSetLevelBit(uint32_t n) { qwPatternLevelMask |= 1ull << (n % 64); }
void QVX_SettingTrigger::vClearLevelBit(uint32_t n) { qwPatternLevelMask &= ~(1ull << (n % 64)); }

// Clears the source masks as well as the channel masks, but only the live ones. The saved Select
// and Single copies survive and come back when their style is entered.
void QVX_SettingTrigger::vClearChMasks()
{
    dwTrigOR = 0;
    dwTrigAND = 0;
    adwChTrigOR.fill(0);
    adwChTrigAND.fill(0);
}

// ---- trigger styles ----

void QVX_SettingTrigger::vSetTrigStyle(uint32_t dwStyle)
{
    // Keep the masks of the style being left.
    if (dwTrigStyle == STYLE_SINGLE) {
        // The old style is stored before the new one is loaded, because both use the same live
        // members. Entering the single style again while it is active therefore stores and reloads
        // the same masks and changes nothing.
        dwSingleTrigOR = dwTrigOR;
        dwSingleTrigAND = dwTrigAND;
        adwSingleChTrigOR = adwChTrigOR;
        adwSingleChTrigAND = adwChTrigAND;
    } else if (dwTrigStyle == STYLE_SELECT) {
        // While the OR side is switched off its live masks are zero and the saved copy holds the
        // real choice. Storing without this test would replace that choice with zeros.
        if (bOrEnabled) {
            dwSelectTrigOR = dwTrigOR;
            adwSelectChTrigOR = adwChTrigOR;
        }
        // The same rule for the AND side, tested by itself because either side can be off alone.
        if (bAndEnabled) {
            dwSelectTrigAND = dwTrigAND;
            adwSelectChTrigAND = adwChTrigAND;
        }
    }
    // Bring back the masks of the new style.
    if (dwStyle == STYLE_SINGLE) {
        // Each style has its own saved set, so a source picked in the single style does not show
        // up in the select style or the other way round.
        dwTrigOR = dwSingleTrigOR;
        dwTrigAND = dwSingleTrigAND;
        adwChTrigOR = adwSingleChTrigOR;
        adwChTrigAND = adwSingleChTrigAND;
    } else if (dwStyle == STYLE_SELECT) {
        dwTrigOR = dwSelectTrigOR;
        dwTrigAND = dwSelectTrigAND;
        adwChTrigOR = adwSelectChTrigOR;
        adwChTrigAND = adwSelectChTrigAND;
    } else if (dwStyle == STYLE_SOFTWARE) {
        dwTrigOR = KRV_TMASK_SOFTWARE;
    }
    // Set last, since the storing step above has to see the style that is being left.
    dwTrigStyle = dwStyle;
}

// Moves the OR masks between the live set and the saved Select copy, so that switching off empties
// what vGetSettings writes without losing the choice. It expects a real change of state: every
// call copies in one direction, so a repeated call with false would store the zeros, and a
// repeated call with true would replace live changes with the saved copy.
void QVX_SettingTrigger::vSetOrEnabled(bool bOn)
{
    bOrEnabled = bOn;
    if (bOn) {
        dwTrigOR = dwSelectTrigOR;
        adwChTrigOR = adwSelectChTrigOR;
    } else {
        // The copy has to come before the clearing, for the source mask here and for the channel
        // mask below.
        dwSelectTrigOR = dwTrigOR;
        dwTrigOR = 0;
        adwSelectChTrigOR = adwChTrigOR;
        adwChTrigOR.fill(0);
    }
}

// Works like vSetOrEnabled, on the AND masks. The two switches do not affect each other.
void QVX_SettingTrigger::vSetAndEnabled(bool bOn)
{
    bAndEnabled = bOn;
    if (bOn) {
        dwTrigAND = dwSelectTrigAND;
        adwChTrigAND = adwSelectChTrigAND;
    } else {
        // Saved first and cleared afterwards, or the choice would be lost.
        dwSelectTrigAND = dwTrigAND;
        dwTrigAND = 0;
        adwSelectChTrigAND = adwChTrigAND;
        adwChTrigAND.fill(0);
    }
}

// Answers for the select style whatever style is active. With several bits in dwBits, one match is
// enough.
bool QVX_SettingTrigger::bIsInOrMask(uint32_t dwBits) const
{
    // Only in this state do the live masks hold the select style's current choice.
    if (dwTrigStyle == STYLE_SELECT && bOrEnabled)
        return dwBits & dwTrigOR;
    // In the other states the live mask holds something else, such as KRV_TMASK_SOFTWARE in the
    // software style or zeros while the OR side is off, so the saved copy is read.
    if (dwTrigStyle == STYLE_SELECT || dwTrigStyle == STYLE_SOFTWARE || dwTrigStyle == STYLE_SINGLE)
        return dwBits & dwSelectTrigOR;
    return false;
}

bool QVX_SettingTrigger::bIsInAndMask(uint32_t dwBits) const
{
    // The choice between live and saved masks follows bAndEnabled here, independently of the OR
    // side.
    if (dwTrigStyle == STYLE_SELECT && bAndEnabled)
        return dwBits & dwTrigAND;
    if (dwTrigStyle == STYLE_SELECT || dwTrigStyle == STYLE_SOFTWARE || dwTrigStyle == STYLE_SINGLE)
        return dwBits & dwSelectTrigAND;
    return false;
}

bool QVX_SettingTrigger::bIsChInOrMask(uint32_t n) const
{
    // Same rule as bIsInOrMask, applied to a channel number. With the OR side switched off, a
    // chosen channel still reports true from the saved mask.
    if (dwTrigStyle == STYLE_SELECT && bOrEnabled)
        return bChBit(adwChTrigOR, n);
    if (dwTrigStyle == STYLE_SELECT || dwTrigStyle == STYLE_SOFTWARE || dwTrigStyle == STYLE_SINGLE)
        return bChBit(adwSelectChTrigOR, n);
    return false;
}

bool QVX_SettingTrigger::bIsChInAndMask(uint32_t n) const
{
    // The AND side again decides by its own switch which mask is current.
    if (dwTrigStyle == STYLE_SELECT && bAndEnabled)
        return bChBit(adwChTrigAND, n);
    if (dwTrigStyle == STYLE_SELECT || dwTrigStyle == STYLE_SOFTWARE || dwTrigStyle == STYLE_SINGLE)
        return bChBit(adwSelectChTrigAND, n);
    return false;
}

// Answers for the single style: the live mask while that style is active, otherwise its saved
// copy. Only the OR mask is looked at, while bIsChTriggerSource accepts a channel found in either
// mask.
bool QVX_SettingTrigger::bIsSourceSelected(uint32_t dwBits) const
{
    return dwBits & (dwTrigStyle == STYLE_SINGLE ? dwTrigOR : dwSingleTrigOR);
}

bool QVX_SettingTrigger::bIsChTriggerSource(uint32_t n) const
{
    // A channel counts as the source in either mask, so the caller does not learn which of the two
    // holds it.
    if (dwTrigStyle == STYLE_SINGLE)
        return bChBit(adwChTrigOR, n) || bChBit(adwChTrigAND, n);
    return bChBit(adwSingleChTrigOR, n) || bChBit(adwSingleChTrigAND, n);
}

// ---- source capabilities and mode bits ----

bool QVX_SettingTrigger::bSrcInfo(uint32_t i, uint32_t dwBit) const { return tEntry(adwSrcInfo, i) & dwBit; }
// Reads the chosen bits, whereas bSrcInfo reads what the source can do. Both share bit values, so
// picking the wrong one still compiles and answers a different question.
bool QVX_SettingTrigger::bSrcMode(uint32_t i, uint32_t dwBit) const { return tEntry(adwSrcOutModes, i) & dwBit; }

// Changes one bit and leaves the others of the source alone. It does not consult adwSrcInfo, so a
// caller that wants only supported functions has to ask the matching capability method first.
void QVX_SettingTrigger::vSetSrcModeBit(uint32_t i, uint32_t dwBit, bool bOn)
{
    // This check has to come before the write, because operator[] on a QVector needs a valid
    // index.
    if (i >= SOURCES)
        return;
    if (bOn)
        adwSrcOutModes[static_cast<int>(i)] |= dwBit;
    else
        adwSrcOutModes[static_cast<int>(i)] &= ~dwBit;
}

// From here on each query tests one capability bit of source i. A source index beyond the array
// reads as 0, so every one of them answers false for it.
bool QVX_SettingTrigger::bSrcInfoBit0(uint32_t i) const { return bSrcInfo(i, SRC_TERM); }
bool QVX_SettingTrigger::bSrcCanTrigOut(uint32_t i) const { return bSrcInfo(i, SRC_TRIGOUT); }
bool QVX_SettingTrigger::bSrcInfoBit5(uint32_t i) const { return bSrcInfo(i, SRC_BIT5); }
bool QVX_SettingTrigger::bSrcInfoBit6(uint32_t i) const { return bSrcInfo(i, SRC_COUPLING); }
bool QVX_SettingTrigger::bSrcInfoBit7(uint32_t i) const { return bSrcInfo(i, SRC_LEVELS); }
bool QVX_SettingTrigger::bSrcCanRunstate(uint32_t i) const { return bSrcInfo(i, SRC_RUNSTATE); }
bool QVX_SettingTrigger::bSrcCanArmstate(uint32_t i) const { return bSrcInfo(i, SRC_ARMSTATE); }
bool QVX_SettingTrigger::bSrcCanOverrange(uint32_t i) const { return bSrcInfo(i, SRC_OVERRANGE); }
bool QVX_SettingTrigger::bSrcCanDirectTrig(uint32_t i) const { return bSrcInfo(i, SRC_DIRECTTRIG); }
bool QVX_SettingTrigger::bSrcCanDirectTrigLR(uint32_t i) const { return bSrcInfo(i, SRC_DIRECTTRIGLR); }
bool QVX_SettingTrigger::bSrcInfoBit13(uint32_t i) const { return bSrcInfo(i, SRC_BIT13); }
bool QVX_SettingTrigger::bSrcCanRefClock(uint32_t i) const { return bSrcInfo(i, SRC_REFCLOCK); }
bool QVX_SettingTrigger::bSrcIsExtLine(uint32_t i) const { return bSrcInfo(i, SRC_EXTLINE); }
bool QVX_SettingTrigger::bSrcInfoBit16(uint32_t i) const { return bSrcInfo(i, SRC_THRESHOLD); }
bool QVX_SettingTrigger::bSrcCanOutputMarker(uint32_t i) const { return bSrcInfo(i, SRC_OUTPUTMARKER); }
bool QVX_SettingTrigger::bSrcCanSystemClock(uint32_t i) const { return bSrcInfo(i, SRC_SYSTEMCLOCK); }
bool QVX_SettingTrigger::bSrcInfoBit19(uint32_t i) const { return bSrcInfo(i, SRC_BIT19); }
bool QVX_SettingTrigger::bSrcCanClockOut(uint32_t i) const { return bSrcInfo(i, SRC_CLOCK); }
bool QVX_SettingTrigger::bSrcInfoBit21(uint32_t i) const { return bSrcInfo(i, SRC_BIT21); }
bool QVX_SettingTrigger::bSrcCanStaticHigh(uint32_t i) const { return bSrcInfo(i, SRC_STATICHIGH); }
bool QVX_SettingTrigger::bSrcCanStaticLow(uint32_t i) const { return bSrcInfo(i, SRC_STATICLOW); }
bool QVX_SettingTrigger::bSrcCanSyncArmstate(uint32_t i) const { return bSrcInfo(i, SRC_SYNCARMSTATE); }
bool QVX_SettingTrigger::bSrcInfoBit25(uint32_t i) const { return bSrcInfo(i, SRC_BIT25); }
bool QVX_SettingTrigger::bSrcInfoBit28(uint32_t i) const { return bSrcInfo(i, SRC_BIT28); }
bool QVX_SettingTrigger::bSrcInfoBit29(uint32_t i) const { return bSrcInfo(i, SRC_BIT29); }
bool QVX_SettingTrigger::bSrcIsXio(uint32_t i) const { return bSrcInfo(i, SRC_XIO); }
// True as soon as one bit of the mask is set, unlike the single-bit queries above.
bool QVX_SettingTrigger::bSrcHasOutModes(uint32_t i) const { return bSrcInfo(i, SRC_OUTMODES_MASK); }

// The setters below each switch one bit and do not exclude one another: turning run state on
// leaves an earlier trigger output bit set. To end with exactly one output function, clear them
// with vSetAllSrcOutModes(i, false) first and then set the wanted one.
void QVX_SettingTrigger::vSetSrcMode0(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_TERM, bOn); }
void QVX_SettingTrigger::vSetSrcTrigOut(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_TRIGOUT, bOn); }
void QVX_SettingTrigger::vSetSrcMode6(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_COUPLING, bOn); }
void QVX_SettingTrigger::vSetSrcRunstate(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_RUNSTATE, bOn); }
void QVX_SettingTrigger::vSetSrcArmstate(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_ARMSTATE, bOn); }
void QVX_SettingTrigger::vSetSrcOverrange(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_OVERRANGE, bOn); }
void QVX_SettingTrigger::vSetSrcDirectTrig(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_DIRECTTRIG, bOn); }
void QVX_SettingTrigger::vSetSrcDirectTrigLR(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_DIRECTTRIGLR, bOn); }
void QVX_SettingTrigger::vSetSrcRefClock(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_REFCLOCK, bOn); }
void QVX_SettingTrigger::vSetSrcOutputMarker(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_OUTPUTMARKER, bOn); }
void QVX_SettingTrigger::vSetSrcSystemClock(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_SYSTEMCLOCK, bOn); }
void QVX_SettingTrigger::vSetSrcClock(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_CLOCK, bOn); }
void QVX_SettingTrigger::vSetSrcStaticHigh(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_STATICHIGH, bOn); }
void QVX_SettingTrigger::vSetSrcStaticLow(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_STATICLOW, bOn); }
void QVX_SettingTrigger::vSetSrcSyncArmstate(uint32_t i, bool bOn) { vSetSrcModeBit(i, SRC_SYNCARMSTATE, bOn); }

// These read back the chosen bits that the setters above write, not the capabilities.
bool QVX_SettingTrigger::bIsSrcMode0(uint32_t i) const { return bSrcMode(i, SRC_TERM); }
bool QVX_SettingTrigger::bIsSrcMode6(uint32_t i) const { return bSrcMode(i, SRC_COUPLING); }
bool QVX_SettingTrigger::bIsSrcTrigOut(uint32_t i) const { return bSrcMode(i, SRC_TRIGOUT); }
bool QVX_SettingTrigger::bIsSrcRunstate(uint32_t i) const { return bSrcMode(i, SRC_RUNSTATE); }
bool QVX_SettingTrigger::bIsSrcArmstate(uint32_t i) const { return bSrcMode(i, SRC_ARMSTATE); }
bool QVX_SettingTrigger::bIsSrcOverrange(uint32_t i) const { return bSrcMode(i, SRC_OVERRANGE); }
bool QVX_SettingTrigger::bIsSrcDirectTrig(uint32_t i) const { return bSrcMode(i, SRC_DIRECTTRIG); }
bool QVX_SettingTrigger::bIsSrcDirectTrigLR(uint32_t i) const { return bSrcMode(i, SRC_DIRECTTRIGLR); }
bool QVX_SettingTrigger::bIsSrcRefClock(uint32_t i) const { return bSrcMode(i, SRC_REFCLOCK); }
bool QVX_SettingTrigger::bIsSrcOutputMarker(uint32_t i) const { return bSrcMode(i, SRC_OUTPUTMARKER); }
bool QVX_SettingTrigger::bIsSrcSystemClock(uint32_t i) const { return bSrcMode(i, SRC_SYSTEMCLOCK); }
bool QVX_SettingTrigger::bIsSrcClock(uint32_t i) const { return bSrcMode(i, SRC_CLOCK); }
bool QVX_SettingTrigger::bIsSrcStaticHigh(uint32_t i) const { return bSrcMode(i, SRC_STATICHIGH); }
bool QVX_SettingTrigger::bIsSrcStaticLow(uint32_t i) const { return bSrcMode(i, SRC_STATICLOW); }
bool QVX_SettingTrigger::bIsSrcSyncArmstate(uint32_t i) const { return bSrcMode(i, SRC_SYNCARMSTATE); }

// Switches the thirteen output functions together. SRC_TERM and SRC_COUPLING are not in the list,
// so termination and coupling of the source keep their setting.
void QVX_SettingTrigger::vSetAllSrcOutModes(uint32_t i, bool bOn)
{
    static const uint32_t adwBits[] = {SRC_TRIGOUT,      SRC_RUNSTATE,    SRC_ARMSTATE,
                                       SRC_SYNCARMSTATE, SRC_OVERRANGE,   SRC_DIRECTTRIG,
                                       SRC_DIRECTTRIGLR, SRC_REFCLOCK,    SRC_OUTPUTMARKER,
                                       SRC_SYSTEMCLOCK,  SRC_CLOCK,       SRC_STATICHIGH,
                                       SRC_STATICLOW};
    for (uint32_t dwBit : adwBits)
        vSetSrcModeBit(i, dwBit, bOn);
}

// ---- routing entries ----

bool QVX_SettingTrigger::bRouting(uint32_t r, uint32_t dwBit) const { return tEntry(adwRouting, r) & dwBit; }
// The capability side of a routing entry, while bRouting above reads the chosen side.
bool QVX_SettingTrigger::bRoutingInfo(uint32_t r, uint32_t dwBit) const { return tEntry(adwRoutingInfo, r) & dwBit; }

// Routing counterpart of vSetSrcModeBit, again without a check against the capabilities in
// adwRoutingInfo.
void QVX_SettingTrigger::vSetRoutingBit(uint32_t r, uint32_t dwBit, bool bOn)
{
    if (r >= ROUTINGS)
        return;
    if (bOn)
        adwRouting[static_cast<int>(r)] |= dwBit;
    else
        adwRouting[static_cast<int>(r)] &= ~dwBit;
}

void QVX_SettingTrigger::vSetRoutingArmstate(uint32_t r, bool bOn) { vSetRoutingBit(r, ROUTE_ARMSTATE, bOn); }
void QVX_SettingTrigger::vSetRoutingRunstate(uint32_t r, bool bOn) { vSetRoutingBit(r, ROUTE_RUNSTATE, bOn); }
// Writes the trigger bit, the one that bIsRoutingTrigger reads back.
void QVX_SettingTrigger::vSetRoutingFlag(uint32_t r, bool bOn) { vSetRoutingBit(r, ROUTE_TRIGGER, bOn); }
void QVX_SettingTrigger::vSetRoutingRefClock(uint32_t r, bool bOn) { vSetRoutingBit(r, ROUTE_REFCLOCK, bOn); }
void QVX_SettingTrigger::vSetRoutingOutputMarker(uint32_t r, bool bOn) { vSetRoutingBit(r, ROUTE_OUTPUTMARKER, bOn); }
bool QVX_SettingTrigger::bIsRoutingArmstate(uint32_t r) const { return bRouting(r, ROUTE_ARMSTATE); }
bool QVX_SettingTrigger::bIsRoutingRunstate(uint32_t r) const { return bRouting(r, ROUTE_RUNSTATE); }
bool QVX_SettingTrigger::bIsRoutingTrigger(uint32_t r) const { return bRouting(r, ROUTE_TRIGGER); }
bool QVX_SettingTrigger::bIsRoutingRefClock(uint32_t r) const { return bRouting(r, ROUTE_REFCLOCK); }
bool QVX_SettingTrigger::bIsRoutingOutputMarker(uint32_t r) const { return bRouting(r, ROUTE_OUTPUTMARKER); }
bool QVX_SettingTrigger::bRoutingCanTrigger(uint32_t r) const { return bRoutingInfo(r, ROUTE_TRIGGER); }
bool QVX_SettingTrigger::bRoutingCanRunstate(uint32_t r) const { return bRoutingInfo(r, ROUTE_RUNSTATE); }
bool QVX_SettingTrigger::bRoutingCanArmstate(uint32_t r) const { return bRoutingInfo(r, ROUTE_ARMSTATE); }
bool QVX_SettingTrigger::bRoutingCanRefClock(uint32_t r) const { return bRoutingInfo(r, ROUTE_REFCLOCK); }
bool QVX_SettingTrigger::bRoutingCanOutputMarker(uint32_t r) const { return bRoutingInfo(r, ROUTE_OUTPUTMARKER); }

// ---- modes ----

bool QVX_SettingTrigger::bIsExtModePulseWidth(uint32_t i) const
{
    if (i >= SOURCES)
        return false;
    // The complete mode word is compared, so exactly one width bit together with one edge bit
    // matches. The pulse stretch and rearm modes fall to the default although they also carry an
    // edge bit.
    switch (adwExtMode.at(static_cast<int>(i))) {
    case KRV_TM_PW_SMALLER | KRV_TM_POS:
    case KRV_TM_PW_SMALLER | KRV_TM_NEG:
    case KRV_TM_PW_GREATER | KRV_TM_POS:
    case KRV_TM_PW_GREATER | KRV_TM_NEG:
        return true;
    default:
        return false;
    }
}

bool QVX_SettingTrigger::bIsPatternModeSet() const { return dwPatternMode != 0; }
// 2 is the position of the short pattern text in apszPatternModes. Mode 0 and the long pattern
// both answer true.
bool QVX_SettingTrigger::bIsNotShortPattern() const { return dwPatternMode != 2; }

// ---- texts ----

QStringList QVX_SettingTrigger::oGetExtModeTexts(uint32_t i) const
{
    QStringList lsTexts;
    if (i >= SOURCES)
        return lsTexts;
    // With KRV_TM_POS and KRV_TM_REARM offered but KRV_TM_NEG missing, the list holds "Pos" and
    // "Rearm Pos" but not "Rearm Neg". The texts follow the table order, not the sorted order of
    // the name map.
    const uint32_t dwModes = adwSrcModes.at(static_cast<int>(i));
    // A combined mode is offered only when all of its bits are.
    for (const NamedBits& st : astExtModes)
        if ((dwModes & st.dwBits) == st.dwBits)
            lsTexts << QLatin1String(st.pszName);
    return lsTexts;
}

QStringList QVX_SettingTrigger::oGetPatternModeTexts() const
{
    return {QLatin1String(apszPatternModes[0]), QLatin1String(apszPatternModes[1]),
            QLatin1String(apszPatternModes[2])};
}

QString QVX_SettingTrigger::sGetExtModeText(uint32_t i) const
{
    // A source out of range gives a single space, while a mode that has no name gives an empty
    // string.
    if (i >= SOURCES)
        return QStringLiteral(" ");
    // Text order: the map is sorted by name.
    return oExtModeNames.key(adwExtMode.at(static_cast<int>(i)));
}

QString QVX_SettingTrigger::sGetPatternModeText() const
{
    // key() returns an empty string when dwPatternMode is above 2.
    return oPatternModeNames.key(dwPatternMode);
}

void QVX_SettingTrigger::vSetExtModeByText(uint32_t i, const QString& sText)
{
    if (i >= SOURCES)
        return;
    // An unknown text is added to the map with mode 0 and so sets the source to 0. Since the entry
    // stays, sGetExtModeText can then answer mode 0 with such a text; among several it takes the
    // first by name.
    if (!oExtModeNames.contains(sText))
        oExtModeNames.insert(sText, 0);
    adwExtMode[static_cast<int>(i)] = oExtModeNames.value(sText);
}

void QVX_SettingTrigger::vSetPatternModeByText(const QString& sText)
{
    // Here an unknown text is not remembered: it selects mode 0, which is "Pattern Trigger".
    dwPatternMode = oPatternModeNames.value(sText, 0);
}

QString QVX_SettingTrigger::sOhmText(uint32_t i) const
{
    // The character is the Greek capital omega, so a stored termination of 50 reads "50 Ω".
    return QString::number(tEntry(adwSrcTermination, i)) + QLatin1Char(' ') + QChar(0x03A9);
}

QStringList QVX_SettingTrigger::oGetSrcTermTexts(uint32_t i) const
{
    if (i >= SOURCES)
        return QStringList();
    // Without the termination capability there is nothing to choose, and the list holds a single
    // placeholder entry.
    if (!bSrcInfoBit0(i))
        return {QStringLiteral(" --- ")};
    // These two texts are the same ones sGetSrcTermText returns, so the current setting can be
    // found in the list by text.
    return {sOhmText(i), QStringLiteral("Hi-Z")};
}

QString QVX_SettingTrigger::sGetSrcTermText(uint32_t i) const
{
    // A set bit means the input is terminated with the value in adwSrcTermination; a cleared bit
    // means high impedance.
    return bIsSrcMode0(i) ? sOhmText(i) : QStringLiteral("Hi-Z");
}

QString QVX_SettingTrigger::sGetSrcCouplingText(uint32_t i) const
{
    return bIsSrcMode6(i) ? QStringLiteral("AC") : QStringLiteral("DC");
}

QStringList QVX_SettingTrigger::oGetMultiPurposeModeTexts(uint32_t i) const
{
    QStringList lsTexts;
    if (i >= SOURCES)
        return lsTexts;
    // This entry comes first for every valid source, even one without any output function. It
    // stands for no function bit being set.
    lsTexts << QStringLiteral("Disabled");
    for (const NamedBits& st : astMultiPurposeModes)
        if (bSrcInfo(i, st.dwBits))
            lsTexts << QLatin1String(st.pszName);
    return lsTexts;
}

QStringList QVX_SettingTrigger::oGetRoutingModeTexts(uint32_t r) const
{
    QStringList lsTexts;
    if (r >= ROUTINGS)
        return lsTexts;
    // A valid routing entry likewise has at least this line; only an index out of range gives an
    // empty list.
    lsTexts << QStringLiteral("Disabled");
    for (const NamedBits& st : astRoutingModes)
        if (bRoutingInfo(r, st.dwBits))
            lsTexts << QLatin1String(st.pszName);
    return lsTexts;
}

// ---- setup record ----

void QVX_SettingTrigger::vGetSettings(ST_QVXE_TRIGSET& stSet) const
{
    // Only the live masks go into the record. A side that is switched off is therefore written as
    // zero, and the saved Select and Single choices stay in this object.
    stSet.dwTrigOR = dwTrigOR;
    stSet.dwTrigAND = dwTrigAND;
    for (int k = 0; k < 2; ++k) {
        // Two words cover 64 channels, matching the size the constructor gives these vectors.
        stSet.adwChTrigOR[k] = adwChTrigOR.at(k);
        stSet.adwChTrigAND[k] = adwChTrigAND.at(k);
    }
    for (int i = 0; i < static_cast<int>(SOURCES); ++i) {
        // Names differ between object and record: the external mode goes to adwExtTrigger, the
        // chosen output bits to adwFlags.
        stSet.adwExtTrigger[i] = adwExtMode.at(i);
        stSet.adwFlags[i] = adwSrcOutModes.at(i);
        stSet.alExtLevel[i][0] = alTrigLevel0.at(i);
        stSet.alExtLevel[i][1] = alTrigLevel1.at(i);
        // The value is kept unsigned but the record field is signed; the bits are carried over, so
        // 0xFFFFFFFF arrives as -1.
        stSet.alThreshold[i] = static_cast<int32_t>(adwExtValue.at(i));
    }
    // Pattern, edge and level masks, the pattern mode and the automatic trigger settings are not
    // written by this method.
    stSet.qwPulseWidth = qwPulseWidth;
    stSet.qwTrigDelay = qwTrigDelay;
    stSet.qwTrigHoldoff = qwTrigHoldoff;
    for (int r = 0; r < static_cast<int>(ROUTINGS); ++r)
        stSet.adwPXIFlags[r] = adwRouting.at(r);
}
