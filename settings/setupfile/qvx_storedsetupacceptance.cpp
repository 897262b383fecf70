// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/qvx_storedsetupacceptance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/setupfile/aichannelsetup.h"
#include "settings/qvx_settings.h"
#include "qvxe_krvm_regs.h"

namespace {

// No bit of the value outside the mask.
bool bMaskOk(uint32_t dwValue, uint32_t dwMask)
{
    return (dwValue & ~dwMask) == 0;
}

// At least one bit shared with the mask.
bool bOverlapOk(uint32_t dwValue, uint32_t dwMask)
{
    // A value of 0 shares no bit and always fails, whereas bMaskOk always passes it.
    return (dwValue & dwMask) != 0;
}

// A zero step lets only the value 0 pass (and never divides by it).
bool bStepOk(int64_t llValue, int64_t llStep)
{
    if (llStep == 0)
        return llValue == 0;
    // The remainder is signed, so negative values work: with step 50, -100 leaves 0 and passes,
    // while -110 leaves -10 and fails.
    return llValue % llStep == 0;
}

// Unsigned twin of bStepOk for full 64-bit values, which could turn negative in the signed one.
bool bStepOkU(uint64_t qwValue, uint64_t qwStep)
{
    if (qwStep == 0)
        return qwValue == 0;
    return qwValue % qwStep == 0;
}

uint64_t qwJoin(uint32_t dwHigh, uint32_t dwLow)
{
    // The high word is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    // Words 1 and 0 give 4294967296.
    return (static_cast<uint64_t>(dwHigh) << 32) | dwLow;
}

// Keeps only those of the listed bits that the capability word has; bits
// outside the list are taken as they are.
uint32_t dwFilterBits(uint32_t dwValue, uint32_t dwCapabilities, uint32_t dwChecked)
{
    // With value 7, capabilities 1 and checked bits 3, the bit to drop is 2 and the result is 5:
    // bit 4 is not checked and stays.
    return dwValue & ~(dwChecked & ~dwCapabilities);
}

// One memory quantity: non-zero step, minimum <= value <= maximum (signed
// 64-bit) and a multiple of the step.
bool bMemOk(int64_t llValue, uint32_t dwMin, uint32_t dwMaxH, uint32_t dwMaxL, uint32_t dwStep)
{
    if (dwStep == 0)
        return false;
    // A maximum with its top bit set turns negative here and admits nothing, because the minimum
    // is never below 0.
    const int64_t llMax = static_cast<int64_t>(qwJoin(dwMaxH, dwMaxL));
    return static_cast<int64_t>(dwMin) <= llValue && llValue <= llMax &&
           llValue % static_cast<int64_t>(dwStep) == 0;
}

// Takes both halves of a 64-bit quantity or neither, so the current value never mixes a stored
// high word with an old low word.
void vTakeMem(uint32_t dwStoredH, uint32_t dwStoredL, uint32_t& rdwCurH, uint32_t& rdwCurL,
              uint32_t dwMin, uint32_t dwMaxH, uint32_t dwMaxL, uint32_t dwStep)
{
    if (bMemOk(static_cast<int64_t>(qwJoin(dwStoredH, dwStoredL)), dwMin, dwMaxH, dwMaxL, dwStep)) {
        rdwCurH = dwStoredH;
        rdwCurL = dwStoredL;
    }
}

// A level recomputed from mV, taken when it is a finite int32 not above M.
bool bRecomputedLevel(double dValue, uint32_t dwMaxLevel, int32_t& rlLevel)
{
    // Infinity and NaN are refused before rounding; a NaN would pass the range tests below, as
    // each comparison with it is false.
    if (!std::isfinite(dValue))
        return false;
    const double dRounded = std::round(dValue);  // halves away from zero
    // The range is tested on the double because casting one that does not fit int32 is undefined.
    // With a maximum of 198, a value of 198.5 rounds to 199 and is refused.
    if (dRounded > static_cast<double>(dwMaxLevel) ||
        dRounded > static_cast<double>(std::numeric_limits<int32_t>::max()) ||
        dRounded < static_cast<double>(std::numeric_limits<int32_t>::min()))
        return false;
    rlLevel = static_cast<int32_t>(dRounded);
    return true;
}

}  // namespace

void vApplyStoredModeSet(const ST_QVXE_MODESET& stStored, const ST_QVXE_MODEINFO& stInfo,
                         ST_QVXE_MODESET& stCurrent)
{
    // One shared bit is enough, and the stored mode is then taken whole. A stored mode of 0 is
    // never taken.
    if (bOverlapOk(stStored.dwMode, stInfo.dwAvailModes))
        stCurrent.dwMode = stStored.dwMode;
    // Info words 1 to 3 are the divider's minimum, maximum and step.
    const uint32_t dwStep = stInfo.dwModeInfo2;
    // The zero test must stay in front, as it keeps the remainder from dividing by 0.
    if (dwStep != 0 && stInfo.dwModeInfo1 <= stStored.dwABADivider &&
        stStored.dwABADivider <= stInfo.dwMaxABADivider && stStored.dwABADivider % dwStep == 0)
        stCurrent.dwABADivider = stStored.dwABADivider;
    stCurrent.dwClkMaster = stStored.dwClkMaster;
    // The flags are replaced, not merged with the current ones; only the two listed bits depend on
    // the card.
    stCurrent.dwFlags =
        dwFilterBits(stStored.dwFlags, stInfo.dwFlags,
                     QVXE_MODEFLAG_ORTRIGSYNC | QVXE_MODEFLAG_ANDTRIGSYNC);
}

// The clock fields are judged one by one, so a refused sample rate does not hold back the divider
// or the reference clock. The capability flags decide whether divider, threshold, delay and second
// flag word are looked at.
void vApplyStoredClkSet(const ST_QVXE_CLKSET& stStored, const ST_QVXE_CLKINFO& stInfo,
                        ST_QVXE_CLKSET& stCurrent)
{
    const uint32_t dwFlags = stInfo.dwFlags;
    if (bOverlapOk(stStored.dwClockMode, stInfo.dwAvailClockModes))
        stCurrent.dwClockMode = stStored.dwClockMode;
    stCurrent.dwFlags = dwFilterBits(stStored.dwFlags, dwFlags,
                                     QVXE_CLKFLAG_TERM | QVXE_CLKFLAG_OUTPUTINT);
    // The test looks at the sample rate alone, and the set rate goes with it, so the two stay a
    // pair from one setup.
    if (stInfo.dwMinIntClock <= stStored.qwSampleRate &&
        stStored.qwSampleRate <= stInfo.qwMaxIntClock) {
        stCurrent.qwSampleRate = stStored.qwSampleRate;
        stCurrent.qwSetSampleRate = stStored.qwSetSampleRate;
    }

    // These two hold what is compared, not what is stored. In divider mode the limits apply to the
    // divided clock: 100000000 with divider 4 is tested as 25000000, yet the undivided value is
    // copied. A divider of 0 is tested as clock 0 instead of being divided by. The stored mode
    // picks the case, even if it was refused above.
    uint64_t qwExt = stStored.qwExternalClock;
    uint64_t qwExtMin = stInfo.dwMinExtClock;
    if (stStored.dwClockMode == KRV_CM_EXTDIVIDER)
        qwExt = stStored.dwDivider == 0 ? 0 : qwExt / stStored.dwDivider;
    else if (stStored.dwClockMode == KRV_CM_EXTERNAL1)
        qwExtMin = stInfo.dwMinExtClock2;
    if (qwExtMin <= qwExt && qwExt <= stInfo.qwMaxExtClock)
        stCurrent.qwExternalClock = stStored.qwExternalClock;

    if (stInfo.dwMinRefClock <= stStored.dwRefClock && stStored.dwRefClock <= stInfo.dwMaxRefClock)
        stCurrent.dwRefClock = stStored.dwRefClock;

    const uint32_t* pdwDiv = stInfo.adwClockDividers;
    if (dwFlags & QVXE_CLKFLAG_DIVLIST) {
        // In list mode the divider must equal one of 20 entries; the end pointer means not found.
        if (std::find(pdwDiv, pdwDiv + 20, stStored.dwDivider) != pdwDiv + 20)
            stCurrent.dwDivider = stStored.dwDivider;
    }
    // Here the same array is read as minimum, maximum and step. Divider 1 passes regardless of
    // them: with 4, 100 and 2, the values 1 and 6 are taken and 7 is not.
    if ((dwFlags & QVXE_CLKFLAG_DIVCONT) && pdwDiv[2] != 0) {
        const uint32_t dw = stStored.dwDivider;
        if (dw == 1 || (pdwDiv[0] <= dw && dw <= pdwDiv[1] && dw % pdwDiv[2] == 0))
            stCurrent.dwDivider = dw;
    }

    const int32_t* plThr = stInfo.alThresholdRange;
    // The step is checked for 0 first, so a card without a step keeps its current threshold even
    // when the stored one is 0.
    if ((dwFlags & 0x80) && plThr[2] != 0 && plThr[0] <= stStored.lThreshold &&
        stStored.lThreshold <= plThr[1] && bStepOk(stStored.lThreshold, plThr[2]))
        stCurrent.lThreshold = stStored.lThreshold;
    const int32_t* plDelay = stInfo.alDelayRange;
    // Either of the two flag bits opens the delay, but the step must also be positive.
    if ((dwFlags & (0x100 | 0x800)) && plDelay[2] > 0 && plDelay[0] <= stStored.lDelay &&
        stStored.lDelay <= plDelay[1] && bStepOk(stStored.lDelay, plDelay[2]))
        stCurrent.lDelay = stStored.lDelay;
    if ((dwFlags & (0x200 | 0x20000)) && bOverlapOk(stStored.dwClockFlags2, stInfo.dwClockFlags2Mask))
        stCurrent.dwClockFlags2 = stStored.dwClockFlags2;
}

void vApplyStoredMemSet(const ST_QVXE_MEMSET& stStored, const ST_QVXE_MEMINFO& stInfo,
                        ST_QVXE_MEMSET& stCurrent)
{
    // Each of the four quantities has its own limits and is taken or kept by itself, so the result
    // can combine stored and current values. Nothing here compares one with another.
    vTakeMem(stStored.dwMemH, stStored.dwMemL, stCurrent.dwMemH, stCurrent.dwMemL, stInfo.dwMinMem,
             stInfo.dwMaxMemH, stInfo.dwMaxMemL, stInfo.dwMemStepsize);
    vTakeMem(stStored.dwPostH, stStored.dwPostL, stCurrent.dwPostH, stCurrent.dwPostL,
             stInfo.dwMinPost, stInfo.dwMaxPostH, stInfo.dwMaxPostL, stInfo.dwPostStepsize);
    vTakeMem(stStored.dwSegmentH, stStored.dwSegmentL, stCurrent.dwSegmentH, stCurrent.dwSegmentL,
             stInfo.dwMinSegment, stInfo.dwMaxSegmentH, stInfo.dwMaxSegmentL,
             stInfo.dwSegmentStepsize);
    vTakeMem(stStored.dwLoopH, stStored.dwLoopL, stCurrent.dwLoopH, stCurrent.dwLoopL,
             stInfo.dwMinLoop, stInfo.dwMaxLoopH, stInfo.dwMaxLoopL, stInfo.dwLoopStepsize);
    // The pretrigger is a single 32-bit word, so it goes to the test directly, without joining
    // halves.
    if (bMemOk(stStored.dwPretrigger, stInfo.dwMinSegPre, stInfo.dwMaxSegPreH, stInfo.dwMaxSegPreL,
               stInfo.dwSegPreStepsize))
        stCurrent.dwPretrigger = stStored.dwPretrigger;
    // The output buffer is never taken.
    // The card allows averaging when it names a step for it; the settable
    // bits of dwMemFlags say nothing about a stored count.
    if (stInfo.dwAverageStep != 0) {
        // Minimum and maximum both 0 stand for no limits and admit any count; otherwise the count
        // must lie between them, ends included.
        const bool bNoLimits = stInfo.dwMinAverage == 0 && stInfo.dwMaxAverage == 0;
        if (bNoLimits || (stInfo.dwMinAverage <= stStored.dwAverage &&
                          stStored.dwAverage <= stInfo.dwMaxAverage))
            stCurrent.dwAverage = stStored.dwAverage;
    }
}

void vApplyStoredTrigSet(const ST_QVXE_TRIGSET& stStored, const ST_QVXE_TRIGINFO& stInfo,
                         ST_QVXE_TRIGSET& stCurrent)
{
    // No stored bit may lie outside the available ones. An empty mask passes, so a stored setup
    // can switch all these sources off.
    if (bMaskOk(stStored.dwTrigOR, stInfo.dwAvailTrigOR))
        stCurrent.dwTrigOR = stStored.dwTrigOR;
    if (bMaskOk(stStored.dwTrigAND, stInfo.dwAvailTrigAND))
        stCurrent.dwTrigAND = stStored.dwTrigAND;
    for (int i = 0; i < 2; ++i) {
        if (bMaskOk(stStored.adwChTrigOR[i], stInfo.adwAvailChTrigOR[i]))
            stCurrent.adwChTrigOR[i] = stStored.adwChTrigOR[i];
        if (bMaskOk(stStored.adwChTrigAND[i], stInfo.adwAvailChTrigAND[i]))
            stCurrent.adwChTrigAND[i] = stStored.adwChTrigAND[i];
    }

    constexpr uint32_t dwCheckedModeBits = 0x1 | 0x2 | 0x40 | 0x100 | 0x200 | 0x1000000 | 0x400 |
                                           0x800 | 0x1000 | 0x4000 | 0x20000 | 0x40000 | 0x100000 |
                                           0x400000 | 0x800000;
    for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
        const uint32_t dwExt = stStored.adwExtTrigger[i];
        // One of the two mode words must cover the stored value alone: 3 is refused when OR offers
        // 1 and AND offers 2.
        if (bMaskOk(dwExt, stInfo.adwAvailExtModesOR[i]) ||
            bMaskOk(dwExt, stInfo.adwAvailExtModesAND[i]))
            stCurrent.adwExtTrigger[i] = dwExt;
        stCurrent.adwFlags[i] =
            dwFilterBits(stStored.adwFlags[i], stInfo.adwInputFlags[i], dwCheckedModeBits);

        const int32_t lStep = stInfo.alLevelStep[i];
        // Without a positive step both levels of this input stay. Otherwise each is judged alone,
        // so one may change while the other stays.
        if (lStep > 0) {
            for (int k = 0; k < 2; ++k) {
                const int32_t l = stStored.alExtLevel[i][k];
                if (stInfo.alMinLevel[i] <= l && l <= stInfo.alMaxLevel[i] && l % lStep == 0)
                    stCurrent.alExtLevel[i][k] = l;
            }
        }
        const int32_t lThrStep = stInfo.alThresholdStep[i];
        const int32_t lThr = stStored.alThreshold[i];
        if (lThrStep > 0 && stInfo.alMinThreshold[i] <= lThr && lThr <= stInfo.alMaxThreshold[i] &&
            lThr % lThrStep == 0)
            stCurrent.alThreshold[i] = lThr;
    }

    if (stInfo.dwPulseWidthMin <= stStored.qwPulseWidth &&
        stStored.qwPulseWidth <= stInfo.qwPulseWidthMax)
        stCurrent.qwPulseWidth = stStored.qwPulseWidth;
    // The delay is unsigned and needs no lower limit. A step of 0 keeps the current delay, even
    // against a stored 0; the holdoff below follows the same rule.
    if (stInfo.dwTrigDelayStep != 0 && stStored.qwTrigDelay <= stInfo.qwTrigDelayMax &&
        bStepOkU(stStored.qwTrigDelay, stInfo.dwTrigDelayStep))
        stCurrent.qwTrigDelay = stStored.qwTrigDelay;
    if (stInfo.dwTrigHoldoffStep != 0 && stStored.qwTrigHoldoff <= stInfo.qwTrigHoldoffMax &&
        bStepOkU(stStored.qwTrigHoldoff, stInfo.dwTrigHoldoffStep))
        stCurrent.qwTrigHoldoff = stStored.qwTrigHoldoff;

    // Unavailable bits are cut off here instead of refusing the word: stored 6 with 3 available
    // gives 2, and the current flags are always replaced.
    for (uint32_t r = 0; r < QVXE_TRIG_PXIWORDS; ++r)
        stCurrent.adwPXIFlags[r] = stStored.adwPXIFlags[r] & stInfo.adwAvailPXIFlags[r];
}

void vApplyStoredTimestampSet(const ST_QVXE_TIMESTAMPSET& stStored,
                              const ST_QVXE_TIMESTAMPINFO& stInfo, ST_QVXE_TIMESTAMPSET& stCurrent)
{
    if (bOverlapOk(stStored.dwMode, stInfo.dwAvailModes))
        stCurrent.dwMode = stStored.dwMode;
    // These two are copied untested, even when the mode above was refused.
    stCurrent.dwRefClock = stStored.dwRefClock;
    stCurrent.dwCounter = stStored.dwCounter;
}

void vApplyStoredPulseGenSet(const ST_QVXE_PULSEGENSET& stStored,
                             const ST_QVXE_PULSEGENINFO& stInfo, ST_QVXE_PULSEGENSET& stCurrent)
{
    // The comparison is signed: a stored value with its top bit set counts as negative, and a
    // maximum of all ones counts as -1.
    auto bIn = [](uint64_t qwValue, uint64_t qwMin, uint64_t qwMax) {
        const int64_t ll = static_cast<int64_t>(qwValue);
        return static_cast<int64_t>(qwMin) <= ll && ll <= static_cast<int64_t>(qwMax);
    };
    if (bIn(stStored.qwLen, stInfo.qwLenMin, stInfo.qwLenMax))
        stCurrent.qwLen = stStored.qwLen;
    if (bIn(stStored.qwHigh, stInfo.qwHighMin, stInfo.qwHighMax))
        stCurrent.qwHigh = stStored.qwHigh;
    if (bIn(stStored.qwDelay, stInfo.qwDelayMin, stInfo.qwDelayMax))
        stCurrent.qwDelay = stStored.qwDelay;
    if (bIn(stStored.qwLoops, stInfo.qwLoopsMin, stInfo.qwLoopsMax))
        stCurrent.qwLoops = stStored.qwLoops;
    // Trigger, multiplexer and mode words have no test here and are always taken.
    stCurrent.dwTrigger = stStored.dwTrigger;
    stCurrent.dwMux1 = stStored.dwMux1;
    stCurrent.dwMux2 = stStored.dwMux2;
    stCurrent.dwPulseMode = stStored.dwPulseMode;
}

// The order matters: the path selects the range table, the accepted range selects the offset
// limits, and the level recomputation at the end reads path, range and offset as they then stand
// in the current setup.
void vApplyStoredAISet(const AIChannelSetup& oStored, const ST_QVXE_AIINFO& stInfo,
                       ST_QVXE_AISET& stCurrent, uint32_t dwSetupFileVersion)
{
    const ST_QVXE_AISET& stStored = oStored.oSetup;
    // A card or a file may report more paths or ranges than the arrays hold.
    const uint32_t dwPaths = std::min(stInfo.dwInputPaths, QVXE_AI_PATHS);
    // A refused path skips the whole block, so range, offset and flags keep their current values
    // as well.
    if (stStored.dwInputPath < dwPaths) {
        const ST_QVXE_AIPATHINFO& stPath = stInfo.astPath[stStored.dwInputPath];
        const uint32_t dwRanges = std::min(stPath.dwIRangeCount, QVXE_AI_RANGES);
        stCurrent.dwInputPath = stStored.dwInputPath;
        if (stStored.dwIRange < dwRanges)
            stCurrent.dwIRange = stStored.dwIRange;
        // The current range may stem from another path with more ranges, so it is tested again
        // before it indexes this path's arrays. The offset is judged by the range now in force,
        // not the stored one.
        if (stCurrent.dwIRange < dwRanges) {
            const uint32_t r = stCurrent.dwIRange;
            const int32_t lStep = stPath.alOffsetStep[r];
            if (lStep > 0 && stPath.alOffsetMin[r] <= stStored.lOffset &&
                stStored.lOffset <= stPath.alOffsetMax[r] && stStored.lOffset % lStep == 0)
                stCurrent.lOffset = stStored.lOffset;
        }
        constexpr uint32_t dwChecked = 0x1 | 0x2 | 0x4 | 0x20 | 0x40 | 0x80 | 0x100 | 0x400 |
                                       0x1000 | 0x2000 | 0x4000 | 0x20000 | 0x100000 |
                                       0x40000000 | 0x80000000;
        stCurrent.dwFlags = dwFilterBits(stStored.dwFlags, stPath.dwFlags, dwChecked);
    }

    if (stInfo.dwMinIndivPulseWidth <= stStored.qwPulseWidth &&
        stStored.qwPulseWidth <= stInfo.qwMaxIndivPulseWidth)
        stCurrent.qwPulseWidth = stStored.qwPulseWidth;
    if (bMaskOk(stStored.dwChTrigger, stInfo.dwAvailTrigModesOR))
        stCurrent.dwChTrigger = stStored.dwChTrigger;
    // Either mask is enough: a value refused by the OR modes is still taken when the AND modes
    // cover it.
    if (bMaskOk(stStored.dwChTrigger, stInfo.dwAvailTrigModesAND))
        stCurrent.dwChTrigger = stStored.dwChTrigger;

    // The limit is an unsigned 16-bit word: 0x8000 admits every value of
    // the signed 16-bit fields below it.
    const int32_t lLimit = static_cast<int32_t>(stInfo.dwMaxADCValue & 0xFFFF);
    // The lower end is included and the upper is not: a limit of 8192 admits -8192 to 8191.
    if (-lLimit <= stStored.wTDAThreshold && stStored.wTDAThreshold < lLimit)
        stCurrent.wTDAThreshold = stStored.wTDAThreshold;
    if (-lLimit <= stStored.wTDAReplace && stStored.wTDAReplace < lLimit)
        stCurrent.wTDAReplace = stStored.wTDAReplace;

    // Levels have no lower bound, only the upper one.
    const uint32_t dwM = stInfo.dwTrLevelCount;
    for (int k = 0; k < 2; ++k) {
        // Both sides are widened to 64 bits; compared directly with the unsigned count, a level of
        // -1 would become 4294967295 and be refused.
        if (static_cast<int64_t>(stStored.alTrigLevel[k]) <= static_cast<int64_t>(dwM))
            stCurrent.alTrigLevel[k] = stStored.alTrigLevel[k];
    }

    // A different level count gives a raw level another voltage, so the levels copied above are
    // replaced by ones computed from mV. This must follow the offset and range steps. The current
    // path is used, as the stored one may have been refused.
    if (dwSetupFileVersion > 1005 && dwM != oStored.dwTrigLvlCount &&
        stCurrent.dwInputPath < dwPaths) {
        const ST_QVXE_AIPATHINFO& stPath = stInfo.astPath[stCurrent.dwInputPath];
        const uint32_t r = stCurrent.dwIRange;
        if (r < std::min(stPath.dwIRangeCount, QVXE_AI_RANGES)) {
            // The ends are converted before subtracting, so a wide range cannot overflow the
            // integer type.
            const double dSpan =
                static_cast<double>(stPath.alIRangeMax[r]) - static_cast<double>(stPath.alIRangeMin[r]);
            // One level's height. A range of -1000 to 1000 with count 198 gives 2000 / 200 = 10;
            // an offset of 50000 becomes 50, and a stored level of 200 mV yields (50 + 200) / 10 =
            // 25.
            const double d = dSpan / (static_cast<double>(dwM) + 2.0);
            if (d != 0.0) {
                const double dOffset = stCurrent.lOffset / 1000.0;
                const double adMv[2] = {oStored.dTrigLvl0, oStored.dTrigLvl1};
                for (int k = 0; k < 2; ++k) {
                    int32_t lLevel = 0;
                    // A result that is refused leaves the raw level as decided above.
                    if (bRecomputedLevel((dOffset + adMv[k]) / d, dwM, lLevel))
                        stCurrent.alTrigLevel[k] = lLevel;
                }
            }
        }
    }
}

void vApplyStoredAISet(const AIChannelSetup& oStored, const ST_QVXE_AIINFO& stInfo,
                       ST_QVXE_AISET& stCurrent)
{
    // The version is read from the settings at each call; the four-argument form depends on its
    // parameters alone.
    vApplyStoredAISet(oStored, stInfo, stCurrent,
                      QVX_Settings::poGetInstance()->dwGetSetupFileVersion());
}

void vApplyStoredDISet(const ST_QVXE_DISET& stStored, const ST_QVXE_DIINFO& stInfo,
                       ST_QVXE_DISET& stCurrent)
{
    // The index must be below the count, so a count of 0 keeps the current range.
    if (stStored.dwIRange < stInfo.dwIRangeCount)
        stCurrent.dwIRange = stStored.dwIRange;
    stCurrent.dwFlags = dwFilterBits(stStored.dwFlags, stInfo.dwFlags, 0x1 | 0x2 | 0x4 | 0x8);
    if (stInfo.dwMinIndivPulseWidth <= stStored.qwPulseWidth &&
        stStored.qwPulseWidth <= stInfo.qwMaxIndivPulseWidth)
        stCurrent.qwPulseWidth = stStored.qwPulseWidth;
    if (bMaskOk(stStored.dwChTrigger, stInfo.dwAvailTrigModes))
        stCurrent.dwChTrigger = stStored.dwChTrigger;
    stCurrent.dwTrigEnEdge = stStored.dwTrigEnEdge;
    // The threshold has limits but no step, so any value between them is taken.
    if (stInfo.lMinThreshold <= stStored.lThreshold && stStored.lThreshold <= stInfo.lMaxThreshold)
        stCurrent.lThreshold = stStored.lThreshold;
    // The trigger pattern is never taken.
}

void vApplyStoredAOSet(const ST_QVXE_AOSET& stStored, const ST_QVXE_AOINFO& stInfo,
                       ST_QVXE_AOSET& stCurrent)
{
    if (stStored.dwFilter < stInfo.dwFilterCount)
        stCurrent.dwFilter = stStored.dwFilter;
    // An output step of 0 lets only output 0 through, while the offset below is not taken at all
    // when its step is 0.
    if (stInfo.lMinOutput <= stStored.lOutput && stStored.lOutput <= stInfo.lMaxOutput &&
        bStepOk(stStored.lOutput, stInfo.dwOutputStep))
        stCurrent.lOutput = stStored.lOutput;
    if (stInfo.dwOffsetStep > 0 && stInfo.lMinOffset <= stStored.lOffset &&
        stStored.lOffset <= stInfo.lMaxOffset && bStepOk(stStored.lOffset, stInfo.dwOffsetStep))
        stCurrent.lOffset = stStored.lOffset;
    stCurrent.dwFlags = dwFilterBits(stStored.dwFlags, stInfo.dwAOFlags, 0x2 | 0x4);
    // A stop level of 0 always passes the mask, as does an enable mode of 0.
    if (bMaskOk(stStored.dwStopLevel, stInfo.dwAvailStopLevels))
        stCurrent.dwStopLevel = stStored.dwStopLevel;
    if (bMaskOk(stStored.dwEnableMode, stInfo.dwAvailEnableModes))
        stCurrent.dwEnableMode = stStored.dwEnableMode;
}

void vApplyStoredDOSet(const ST_QVXE_DOSET& stStored, const ST_QVXE_DOINFO& stInfo,
                       ST_QVXE_DOSET& stCurrent)
{
    // Low and high level have separate limits but share one step, and each is taken or kept
    // independently.
    if (stInfo.lMinOutputLow <= stStored.lOutputLow && stStored.lOutputLow <= stInfo.lMaxOutputLow &&
        bStepOk(stStored.lOutputLow, stInfo.dwOutputStep))
        stCurrent.lOutputLow = stStored.lOutputLow;
    if (stInfo.lMinOutputHigh <= stStored.lOutputHigh &&
        stStored.lOutputHigh <= stInfo.lMaxOutputHigh &&
        bStepOk(stStored.lOutputHigh, stInfo.dwOutputStep))
        stCurrent.lOutputHigh = stStored.lOutputHigh;
    stCurrent.dwFlags = dwFilterBits(stStored.dwFlags, stInfo.dwDOFlags, 0x2 | 0x4);
    if (bMaskOk(stStored.dwStopLevel, stInfo.dwAvailStopLevels))
        stCurrent.dwStopLevel = stStored.dwStopLevel;
}
