// SPDX-License-Identifier: GPL-3.0-or-later
// CHWBase: the setup-checking group. Every setup record is checked against
// the card's information structures before it is stored; a value must be
// one the card supports, within its limits and on its step. Also the
// default setup a card starts from.
//
// Range rule everywhere: min <= value <= max and, when the step is neither
// 0 nor -1, value modulo step is 0. For 64-bit values the step is taken on
// the low word. Runs on the engine's thread.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <vector>

#include "qvxe_errortext.h"
#include "qvxe_hwbase.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_log.h"
#include "qvxe_records.h"

namespace {

constexpr uint32_t dwErr(uint32_t dwStruct, uint32_t dwField, uint32_t dwKind)
{
    return dwSetupValueError(dwStruct, dwField, dwKind);
}
constexpr uint32_t NOT_ALLOWED = QVXE_SETUPKIND_NOT_ALLOWED;
constexpr uint32_t OUT_OF_RANGE = QVXE_SETUPKIND_OUT_OF_RANGE;

bool bStepOk(uint32_t dwStep)
{
    return dwStep != 0 && dwStep != 0xFFFFFFFFu;
}

bool bInRangeU(uint64_t qwValue, uint64_t qwMin, uint64_t qwMax, uint32_t dwStep)
{
    if (qwValue < qwMin || qwValue > qwMax)
        return false;
    return !bStepOk(dwStep) || (static_cast<uint32_t>(qwValue) % dwStep) == 0;
}

bool bInRangeS(int64_t llValue, int64_t llMin, int64_t llMax, int64_t llStep)
{
    if (llValue < llMin || llValue > llMax)
        return false;
    return llStep == 0 || llStep == -1 || (llValue % llStep) == 0;
}

bool bSingleBit(uint32_t dwWord)
{
    return dwWord != 0 && (dwWord & (dwWord - 1)) == 0;
}

template <typename T>
bool bDiffers(const T& stA, const T& stB)
{
    return memcmp(&stA, &stB, sizeof(T)) != 0;
}

bool bAnyWord(const uint32_t* padw, size_t nWords)
{
    for (size_t i = 0; i < nWords; ++i)
        if (padw[i] != 0)
            return true;
    return false;
}

bool bIsBoxcarMode(uint32_t dwMode)
{
    return dwMode == KRV_REC_STD_BOXCAR || dwMode == KRV_REC_FIFO_BOXCAR;
}

} // namespace

// ---- check and store ----

uint32_t CHWBase::dwModeSetup(const ST_QVXE_MODESET* pstSet, bool bStore)
{
    const ST_QVXE_MODEINFO& stInfo = m_stModeInfo;
    if (!bSingleBit(pstSet->dwMode) || (pstSet->dwMode & ~stInfo.dwAvailModes) != 0)
        return dwErr(QVXE_SETUPSTRUCT_MODE, 0, NOT_ALLOWED);
    if (pstSet->dwClkMaster != 0 && !bAnyWord(stInfo.adwClkMasterMask, QVXE_DEVMASK_WORDS))
        return dwErr(QVXE_SETUPSTRUCT_MODE, 2, NOT_ALLOWED);
    if (pstSet->adwTrigMasterMask[0] != 0 &&
        !bAnyWord(stInfo.adwTrigMasterMask, QVXE_DEVMASK_WORDS))
        return dwErr(QVXE_SETUPSTRUCT_MODE, 3, NOT_ALLOWED);
    // Flag 0x10 (8-bit data) is offered only for the modes in the mode
    // information's last word.
    if ((pstSet->dwFlags & 0x3 & ~stInfo.dwFlags) != 0 ||
        ((pstSet->dwFlags & 0x10) != 0 && (stInfo.dwModeInfo3 & pstSet->dwMode) == 0))
        return dwErr(QVXE_SETUPSTRUCT_MODE, 4, NOT_ALLOWED);

    if (bDiffers(*pstSet, m_stModeSet)) {
        m_abSetupChanged[QVXE_PART_MODE] = true;
        vMarkDataSetupChanged();
        if (pstSet->dwClkMaster != m_stModeSet.dwClkMaster)
            m_abSetupChanged[QVXE_PART_CLK] = true;
    }
    if (bStore)
        m_stModeSet = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwChMask(ST_QVXE_CHMASKSET* pstSet, bool bStore)
{
    const bool bInputs = (pstSet->adwAIMask[0] | pstSet->adwDIMask[0] | pstSet->adwDIMask[1]) != 0;
    const bool bOutputs = (pstSet->adwAOMask[0] | pstSet->adwDOMask[0] | pstSet->adwDOMask[1]) != 0;
    if (bInputs && bOutputs) {
        vLog(false, "CHWBase::dwChMask - input and outpust mixed\n");
        return dwErr(QVXE_SETUPSTRUCT_CHMASK, 0, 3);
    }
    // The base card enables exactly what was asked for.
    pstSet->adwSetAIMask[0] = pstSet->adwAIMask[0];
    pstSet->adwSetAOMask[0] = pstSet->adwAOMask[0];
    pstSet->adwSetDIMask[0] = pstSet->adwDIMask[0];
    pstSet->adwSetDIMask[1] = pstSet->adwDIMask[1];
    pstSet->adwSetDOMask[0] = pstSet->adwDOMask[0];
    pstSet->adwSetDOMask[1] = pstSet->adwDOMask[1];

    if (bDiffers(*pstSet, m_stChMaskSet)) {
        m_abSetupChanged[QVXE_PART_CHMASK] = true;
        vMarkDataSetupChanged();
        vMarkOutputSetupPending();
    }
    if (bStore) {
        m_stChMaskSet = *pstSet;
        m_bChannelsEnabled = bAnyChannelEnabled();
    }
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwClkSetup(const ST_QVXE_CLKSET* pstSet, bool bStore)
{
    const ST_QVXE_CLKINFO& stInfo = m_stClkInfo;
    const uint32_t dwMode = pstSet->dwClockMode;
    // A group member that is not the clock master runs on the master's clock.
    if (!(m_dwGroupId != 0 && !bIsClockMaster())) {
        if (!bSingleBit(dwMode) || (dwMode & ~stInfo.dwAvailClockModes) != 0)
            return dwErr(QVXE_SETUPSTRUCT_CLK, 0, NOT_ALLOWED);
    }
    const uint32_t dwFeatures = dwMode == KRV_CM_EXTERNAL1 ? stInfo.dwFlags2 : stInfo.dwFlags;
    if ((pstSet->dwFlags & 0x13 & ~dwFeatures) != 0)
        return dwErr(QVXE_SETUPSTRUCT_CLK, 1, NOT_ALLOWED);
    if (!bInRangeU(pstSet->qwSampleRate, stInfo.dwMinIntClock, stInfo.qwMaxIntClock, 0))
        return dwErr(QVXE_SETUPSTRUCT_CLK, 2, OUT_OF_RANGE);
    if ((stInfo.dwFlags & 0x80) != 0 &&
        !bInRangeS(pstSet->lThreshold, stInfo.alThresholdRange[0], stInfo.alThresholdRange[1],
                   stInfo.alThresholdRange[2]))
        return dwErr(QVXE_SETUPSTRUCT_CLK, 9, OUT_OF_RANGE);
    // The delay's maximum stands for "no delay" and is always accepted.
    if ((stInfo.dwFlags & 0x10100) != 0 && pstSet->lDelay != stInfo.alDelayRange[1] &&
        !bInRangeS(pstSet->lDelay, stInfo.alDelayRange[0], stInfo.alDelayRange[1],
                   stInfo.alDelayRange[2]))
        return dwErr(QVXE_SETUPSTRUCT_CLK, 10, OUT_OF_RANGE);
    if (dwMode == KRV_CM_EXTREFCLOCK &&
        !bInRangeU(pstSet->dwRefClock, stInfo.dwMinRefClock, stInfo.dwMaxRefClock, 0))
        return dwErr(QVXE_SETUPSTRUCT_CLK, 5, OUT_OF_RANGE);
    if (dwMode == KRV_CM_EXTERNAL &&
        !bInRangeU(pstSet->qwExternalClock, stInfo.dwMinExtClock, stInfo.qwMaxExtClock, 0))
        return dwErr(QVXE_SETUPSTRUCT_CLK, 4, OUT_OF_RANGE);
    if (dwMode == KRV_CM_EXTERNAL1 &&
        !bInRangeU(pstSet->qwExternalClock, stInfo.dwMinExtClock2, stInfo.qwMaxExtClock, 0))
        return dwErr(QVXE_SETUPSTRUCT_CLK, 4, OUT_OF_RANGE);
    if (dwMode == KRV_CM_EXTDIVIDER) {
        const uint32_t dwDivider = pstSet->dwDivider;
        // Divider 0 would divide by zero below; it is never a valid divider.
        if (dwDivider == 0)
            return dwErr(QVXE_SETUPSTRUCT_CLK, 6, OUT_OF_RANGE);
        if ((stInfo.dwFlags & QVXE_CLKFLAG_DIVCONT) != 0 && dwDivider != 1 &&
            !bInRangeU(dwDivider, stInfo.adwClockDividers[0], stInfo.adwClockDividers[1],
                       stInfo.adwClockDividers[2]))
            return dwErr(QVXE_SETUPSTRUCT_CLK, 6, OUT_OF_RANGE);
        if (!bInRangeU(pstSet->qwExternalClock / dwDivider, stInfo.dwMinExtClock,
                       stInfo.qwMaxExtClock, 0))
            return dwErr(QVXE_SETUPSTRUCT_CLK, 4, OUT_OF_RANGE);
    }

    if (bDiffers(*pstSet, m_stClkSet)) {
        m_abSetupChanged[QVXE_PART_CLK] = true;
        // Mode and edge decide which limits the card reports.
        if (dwMode != m_stClkSet.dwClockMode || pstSet->dwClockFlags2 != m_stClkSet.dwClockFlags2)
            m_abInfoValid[QVXE_INFO_CLK] = false;
    }
    if (bStore)
        m_stClkSet = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwMemSetup(const ST_QVXE_MEMSET* pstSet, bool bStore)
{
    if (!m_abInfoValid[QVXE_INFO_MEM]) {
        const uint32_t dwResult = dwUpdateMemInfo();
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
        m_abInfoValid[QVXE_INFO_MEM] = true;
    }
    const ST_QVXE_MEMINFO& stInfo = m_stMemInfo;
    const uint32_t dwSettable = stInfo.dwMemFlags;
    bool abWritten[QVXE_MEMW_COUNT] = {};
    bool bForceChanged = false;

    // In the boxcar modes post-trigger and pretrigger count averaged samples.
    auto fnStep = [&](uint32_t dwStep) {
        if (bIsBoxcarMode(m_stModeSet.dwMode) && pstSet->dwAverage != 0 &&
            dwStep >= pstSet->dwAverage)
            return dwStep / pstSet->dwAverage;
        return dwStep;
    };

    if (dwSettable & QVXE_MEMFLAG_MEM) {
        abWritten[QVXE_MEMW_MEM] = true;
        if (!bInRangeU(qwJoinHL(pstSet->dwMemH, pstSet->dwMemL), stInfo.dwMinMem,
                       qwJoinHL(stInfo.dwMaxMemH, stInfo.dwMaxMemL), stInfo.dwMemStepsize))
            return dwErr(QVXE_SETUPSTRUCT_MEM, 0, OUT_OF_RANGE);
    }
    if (dwSettable & QVXE_MEMFLAG_POST) {
        abWritten[QVXE_MEMW_POST] = true;
        if (!bInRangeU(qwJoinHL(pstSet->dwPostH, pstSet->dwPostL), stInfo.dwMinPost,
                       qwJoinHL(stInfo.dwMaxPostH, stInfo.dwMaxPostL),
                       fnStep(stInfo.dwPostStepsize)))
            return dwErr(QVXE_SETUPSTRUCT_MEM, 1, OUT_OF_RANGE);
    }
    if (dwSettable & QVXE_MEMFLAG_SEGMENT) {
        abWritten[QVXE_MEMW_SEGMENT] = true;
        if (!bInRangeU(qwJoinHL(pstSet->dwSegmentH, pstSet->dwSegmentL), stInfo.dwMinSegment,
                       qwJoinHL(stInfo.dwMaxSegmentH, stInfo.dwMaxSegmentL),
                       stInfo.dwSegmentStepsize))
            return dwErr(QVXE_SETUPSTRUCT_MEM, 2, OUT_OF_RANGE);
    }
    if (dwSettable & QVXE_MEMFLAG_PRETRIGGER) {
        abWritten[QVXE_MEMW_PRETRIGGER] = true;
        if (!bInRangeU(pstSet->dwPretrigger, stInfo.dwMinSegPre,
                       qwJoinHL(stInfo.dwMaxSegPreH, stInfo.dwMaxSegPreL),
                       fnStep(stInfo.dwSegPreStepsize)))
            return dwErr(QVXE_SETUPSTRUCT_MEM, 4, OUT_OF_RANGE);
    }
    if (dwSettable & QVXE_MEMFLAG_LOOPS) {
        abWritten[QVXE_MEMW_LOOPS] = true;
        // The loop count is always written again; 0 loops runs endlessly.
        bForceChanged = true;
        const uint64_t qwLoops = qwJoinHL(pstSet->dwLoopH, pstSet->dwLoopL);
        if (qwLoops != 0 &&
            !bInRangeU(qwLoops, stInfo.dwMinLoop, qwJoinHL(stInfo.dwMaxLoopH, stInfo.dwMaxLoopL),
                       stInfo.dwLoopStepsize))
            return dwErr(QVXE_SETUPSTRUCT_MEM, 3, OUT_OF_RANGE);
    }
    if (dwSettable & QVXE_MEMFLAG_AVERAGE) {
        abWritten[QVXE_MEMW_AVERAGE] = true;
        if (pstSet->dwAverage < stInfo.dwMinAverage || pstSet->dwAverage > stInfo.dwMaxAverage)
            return dwErr(QVXE_SETUPSTRUCT_MEM, 6, OUT_OF_RANGE);
        if (bStepOk(stInfo.dwAverageStep) && pstSet->dwAverage % stInfo.dwAverageStep != 0)
            return dwErr(QVXE_SETUPSTRUCT_MEM, 6, OUT_OF_RANGE);
    }

    for (uint32_t i = 0; i < QVXE_MEMW_COUNT; ++i)
        m_abMemWritten[i] = m_abMemWritten[i] || abWritten[i];
    if (bForceChanged || bDiffers(*pstSet, m_stMemSet)) {
        m_abSetupChanged[QVXE_PART_MEM] = true;
        vMarkDataSetupChanged();
    }
    if (bStore)
        m_stMemSet = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwTrigSetup(const ST_QVXE_TRIGSET* pstSet, bool bStore)
{
    const ST_QVXE_TRIGINFO& stInfo = m_stTrigInfo;
    if ((pstSet->dwTrigOR & ~stInfo.dwAvailTrigOR) != 0)
        return dwErr(QVXE_SETUPSTRUCT_TRIG, 0, NOT_ALLOWED);
    if ((pstSet->dwTrigAND & ~stInfo.dwAvailTrigAND) != 0)
        return dwErr(QVXE_SETUPSTRUCT_TRIG, 1, NOT_ALLOWED);
    for (uint32_t i = 0; i < 2; ++i)
        if ((pstSet->adwChTrigOR[i] & ~stInfo.adwAvailChTrigOR[i]) != 0)
            return dwErr(QVXE_SETUPSTRUCT_TRIG, 2, NOT_ALLOWED);
    for (uint32_t i = 0; i < 2; ++i)
        if ((pstSet->adwChTrigAND[i] & ~stInfo.adwAvailChTrigAND[i]) != 0)
            return dwErr(QVXE_SETUPSTRUCT_TRIG, 3, NOT_ALLOWED);
    for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
        const uint32_t dwModes = stInfo.adwAvailExtModesOR[i] | stInfo.adwAvailExtModesAND[i];
        if ((pstSet->adwExtTrigger[i] & ~dwModes) != 0)
            return dwErr(QVXE_SETUPSTRUCT_TRIG, 4, NOT_ALLOWED);
        if ((pstSet->adwFlags[i] & 0x43 & ~stInfo.adwInputFlags[i]) != 0)
            return dwErr(QVXE_SETUPSTRUCT_TRIG, 5, NOT_ALLOWED);
    }
    if (!bInRangeU(pstSet->qwTrigDelay, 0, stInfo.qwTrigDelayMax, stInfo.dwTrigDelayStep))
        return dwErr(QVXE_SETUPSTRUCT_TRIG, 7, OUT_OF_RANGE);
    if (!bInRangeU(pstSet->qwTrigHoldoff, 0, stInfo.qwTrigHoldoffMax, stInfo.dwTrigHoldoffStep))
        return dwErr(QVXE_SETUPSTRUCT_TRIG, 8, OUT_OF_RANGE);
    if (pstSet->qwPulseWidth != 0 &&
        !bInRangeU(pstSet->qwPulseWidth, stInfo.dwPulseWidthMin, stInfo.qwPulseWidthMax, 0))
        return dwErr(QVXE_SETUPSTRUCT_TRIG, 6, OUT_OF_RANGE);
    for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
        if ((stInfo.adwInputFlags[i] & 0x80) == 0 || stInfo.alLevelStep[i] == 0)
            continue;
        for (int32_t lLevel : pstSet->alExtLevel[i])
            if (!bInRangeS(lLevel, stInfo.alMinLevel[i], stInfo.alMaxLevel[i],
                           stInfo.alLevelStep[i]))
                return dwErr(QVXE_SETUPSTRUCT_TRIG, 9, OUT_OF_RANGE);
    }
    for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
        if ((stInfo.adwInputFlags[i] & 0x10000) != 0 &&
            !bInRangeS(pstSet->alThreshold[i], stInfo.alMinThreshold[i],
                       stInfo.alMaxThreshold[i], stInfo.alThresholdStep[i]))
            return dwErr(QVXE_SETUPSTRUCT_TRIG, 10, OUT_OF_RANGE);
    }
    for (uint32_t i = 0; i < QVXE_TRIG_PXIWORDS; ++i) {
        const uint32_t dwWord = pstSet->adwPXIFlags[i];
        if (dwWord != 0 && (!bSingleBit(dwWord) || (dwWord & ~stInfo.adwAvailPXIFlags[i]) != 0))
            return dwErr(QVXE_SETUPSTRUCT_TRIG, 11, NOT_ALLOWED);
    }

    if (bDiffers(*pstSet, m_stTrigSet)) {
        m_abSetupChanged[QVXE_PART_TRIG] = true;
        // Digital cards carry the channel trigger masks in their input setup.
        const uint32_t dwFunction = dwCardFunction(m_dwKind);
        const bool bDigital = dwFunction == QVXE_CARDFN_DIO || dwFunction == QVXE_CARDFN_DO ||
                              dwFunction == QVXE_CARDFN_DI;
        if (bDigital &&
            (memcmp(pstSet->adwChTrigOR, m_stTrigSet.adwChTrigOR, sizeof(pstSet->adwChTrigOR)) != 0 ||
             memcmp(pstSet->adwChTrigAND, m_stTrigSet.adwChTrigAND, sizeof(pstSet->adwChTrigAND)) != 0))
            m_abSetupChanged[QVXE_PART_DI] = true;
    }
    if (bStore)
        m_stTrigSet = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwTimestampSetup(const ST_QVXE_TIMESTAMPSET* pstSet, bool bStore)
{
    if ((pstSet->dwMode & ~m_stTimestampInfo.dwAvailModes) != 0)
        return dwErr(QVXE_SETUPSTRUCT_TIME, 0, NOT_ALLOWED);
    if (bDiffers(*pstSet, m_stTimestampSet))
        m_abSetupChanged[QVXE_PART_TIMESTAMP] = true;
    if (bStore)
        m_stTimestampSet = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwPulseGenSetup(uint32_t dwIndex, const ST_QVXE_PULSEGENSET* pstSet, bool bStore)
{
    const ST_QVXE_PULSEGENINFO& stInfo = m_stPulseGenInfo;
    if (!bInRangeU(pstSet->qwLen, stInfo.qwLenMin, stInfo.qwLenMax, stInfo.dwLenStep))
        return dwErr(QVXE_SETUPSTRUCT_PULSEGEN, 0, NOT_ALLOWED);
    if (!bInRangeU(pstSet->qwHigh, stInfo.qwHighMin, stInfo.qwHighMax, stInfo.dwHighStep))
        return dwErr(QVXE_SETUPSTRUCT_PULSEGEN, 1, NOT_ALLOWED);
    if (!bInRangeU(pstSet->qwDelay, stInfo.qwDelayMin, stInfo.qwDelayMax, stInfo.dwDelayStep))
        return dwErr(QVXE_SETUPSTRUCT_PULSEGEN, 2, NOT_ALLOWED);
    if (!bInRangeU(pstSet->qwLoops, stInfo.qwLoopsMin, stInfo.qwLoopsMax, stInfo.dwLoopsStep))
        return dwErr(QVXE_SETUPSTRUCT_PULSEGEN, 3, NOT_ALLOWED);
    if (bDiffers(*pstSet, m_astPulseGenSet[dwIndex]))
        m_abSetupChanged[QVXE_PART_PULSEGEN] = true;
    if (bStore)
        m_astPulseGenSet[dwIndex] = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwPulseGenMask(const ST_QVXE_PULSEGENMASK* pstSet, bool bStore)
{
    if (bDiffers(*pstSet, m_stPulseGenMask))
        m_abSetupChanged[QVXE_PART_PULSEGENMASK] = true;
    if (bStore)
        m_stPulseGenMask = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwAISetup(uint32_t dwIndex, const ST_QVXE_AISET* pstSet, bool bStore)
{
    const ST_QVXE_AIINFO& stInfo = m_stAIInfo;
    // The info's counts come from the driver; the arrays bound them too.
    if (pstSet->dwInputPath >= stInfo.dwInputPaths || pstSet->dwInputPath >= QVXE_AI_PATHS)
        return dwErr(QVXE_SETUPSTRUCT_AI, 0, NOT_ALLOWED);
    const ST_QVXE_AIPATHINFO& stPath = stInfo.astPath[pstSet->dwInputPath];
    const uint32_t dwRange = pstSet->dwIRange;
    if (dwRange >= stPath.dwIRangeCount || dwRange >= QVXE_AI_RANGES)
        return dwErr(QVXE_SETUPSTRUCT_AI, 1, NOT_ALLOWED);
    if (!bInRangeS(pstSet->lOffset, stPath.alOffsetMin[dwRange], stPath.alOffsetMax[dwRange],
                   stPath.alOffsetStep[dwRange]))
        return dwErr(QVXE_SETUPSTRUCT_AI, 2, OUT_OF_RANGE);
    if ((pstSet->dwFlags & 0x5 & ~stPath.dwFlags) != 0)
        return dwErr(QVXE_SETUPSTRUCT_AI, 3, NOT_ALLOWED);
    if ((stPath.dwFlags & 0x100000) != 0 &&
        !bInRangeU(pstSet->qwPulseWidth, stInfo.dwMinIndivPulseWidth, stInfo.qwMaxIndivPulseWidth, 0))
        return dwErr(QVXE_SETUPSTRUCT_AI, 4, OUT_OF_RANGE);
    const uint32_t dwModes = stInfo.dwAvailTrigModesOR | stInfo.dwAvailTrigModesAND;
    if (pstSet->dwChTrigger == 0 || (pstSet->dwChTrigger & ~dwModes) != 0)
        return dwErr(QVXE_SETUPSTRUCT_AI, 5, NOT_ALLOWED);
    const int64_t llHalf = stInfo.dwTrLevelCount / 2;
    for (int32_t lLevel : pstSet->alTrigLevel)
        if (lLevel < -llHalf || lLevel > llHalf)
            return dwErr(QVXE_SETUPSTRUCT_AI, 6, OUT_OF_RANGE);
    const int64_t llMax = stInfo.dwMaxADCValue;
    if (pstSet->wTDAThreshold < -llMax || pstSet->wTDAThreshold >= llMax)
        return dwErr(QVXE_SETUPSTRUCT_AI, 7, OUT_OF_RANGE);
    if (pstSet->wTDAReplace < -llMax || pstSet->wTDAReplace >= llMax)
        return dwErr(QVXE_SETUPSTRUCT_AI, 8, OUT_OF_RANGE);

    if (bDiffers(*pstSet, m_pastAISet[dwIndex]))
        m_abSetupChanged[QVXE_PART_AI] = true;
    if (bStore)
        m_pastAISet[dwIndex] = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwAOSetup(uint32_t dwIndex, const ST_QVXE_AOSET* pstSet, bool bStore)
{
    const ST_QVXE_AOINFO& stInfo = m_stAOInfo;
    const uint32_t dwFeatures = stInfo.dwAOFlags;
    if ((dwFeatures & QVXE_AOFLAG_FILTER) && pstSet->dwFilter >= stInfo.dwFilterCount)
        return dwErr(QVXE_SETUPSTRUCT_AO, 0, NOT_ALLOWED);
    if ((dwFeatures & QVXE_AOFLAG_AMPLITUDE) &&
        !bInRangeS(pstSet->lOutput, stInfo.lMinOutput, stInfo.lMaxOutput, stInfo.dwOutputStep))
        return dwErr(QVXE_SETUPSTRUCT_AO, 1, OUT_OF_RANGE);
    if ((dwFeatures & QVXE_AOFLAG_OFFSET) &&
        !bInRangeS(pstSet->lOffset, stInfo.lMinOffset, stInfo.lMaxOffset, stInfo.dwOffsetStep))
        return dwErr(QVXE_SETUPSTRUCT_AO, 2, OUT_OF_RANGE);
    if ((dwFeatures & QVXE_AOFLAG_STOPLEVEL) &&
        (pstSet->dwStopLevel & 0x1F & ~stInfo.dwAvailStopLevels) != 0)
        return dwErr(QVXE_SETUPSTRUCT_AO, 4, NOT_ALLOWED);
    if ((dwFeatures & QVXE_AOFLAG_ENABLEMODE) &&
        (pstSet->dwEnableMode & 0x7 & ~stInfo.dwAvailEnableModes) != 0)
        return dwErr(QVXE_SETUPSTRUCT_AO, 5, NOT_ALLOWED);

    if (bDiffers(*pstSet, m_pastAOSet[dwIndex]))
        m_abSetupChanged[QVXE_PART_AO] = true;
    if (bStore)
        m_pastAOSet[dwIndex] = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwDISetup(uint32_t dwIndex, const ST_QVXE_DISET* pstSet, bool bStore)
{
    const ST_QVXE_DIINFO& stInfo = m_stDIInfo;
    if (pstSet->dwIRange >= stInfo.dwIRangeCount || pstSet->dwIRange >= 5)
        return dwErr(QVXE_SETUPSTRUCT_DI, 0, NOT_ALLOWED);
    if ((pstSet->dwFlags & 0x1 & ~stInfo.dwFlags) != 0)
        return dwErr(QVXE_SETUPSTRUCT_DI, 1, NOT_ALLOWED);
    if ((stInfo.dwFlags & 0x100000) != 0 &&
        !bInRangeU(pstSet->qwPulseWidth, stInfo.dwMinIndivPulseWidth, stInfo.qwMaxIndivPulseWidth, 0))
        return dwErr(QVXE_SETUPSTRUCT_DI, 2, NOT_ALLOWED);
    if ((stInfo.dwFlags & 0x8) != 0 &&
        !bInRangeS(pstSet->lThreshold, stInfo.lMinThreshold, stInfo.lMaxThreshold,
                   stInfo.lThresholdStep))
        return dwErr(QVXE_SETUPSTRUCT_DI, 6, NOT_ALLOWED);
    if ((pstSet->dwChTrigger & ~stInfo.dwAvailTrigModes) != 0)
        return dwErr(QVXE_SETUPSTRUCT_DI, 3, NOT_ALLOWED);

    if (bDiffers(*pstSet, m_pastDISet[dwIndex]))
        m_abSetupChanged[QVXE_PART_DI] = true;
    if (bStore)
        m_pastDISet[dwIndex] = *pstSet;
    return QVXE_ERR_NONE;
}

uint32_t CHWBase::dwDOSetup(uint32_t dwIndex, const ST_QVXE_DOSET* pstSet, bool bStore)
{
    const ST_QVXE_DOINFO& stInfo = m_stDOInfo;
    if (!bInRangeS(pstSet->lOutputLow, stInfo.lMinOutputLow, stInfo.lMaxOutputLow,
                   stInfo.dwOutputStep))
        return dwErr(QVXE_SETUPSTRUCT_DO, 0, NOT_ALLOWED);
    if (!bInRangeS(pstSet->lOutputHigh, stInfo.lMinOutputHigh, stInfo.lMaxOutputHigh,
                   stInfo.dwOutputStep))
        return dwErr(QVXE_SETUPSTRUCT_DO, 1, NOT_ALLOWED);
    if ((pstSet->dwFlags & 0x4 & ~stInfo.dwDOFlags) != 0 ||
        (pstSet->dwStopLevel & 0x1F & ~stInfo.dwAvailStopLevels) != 0)
        return dwErr(QVXE_SETUPSTRUCT_DO, 2, NOT_ALLOWED);

    if (bDiffers(*pstSet, m_pastDOSet[dwIndex]))
        m_abSetupChanged[QVXE_PART_DO] = true;
    if (bStore)
        m_pastDOSet[dwIndex] = *pstSet;
    return QVXE_ERR_NONE;
}

// ---- default setup ----

void CHWBase::vSetDefaultSetup()
{
    for (bool& bValid : m_abInfoValid)
        bValid = false;

    // Mode.
    const uint32_t dwModes = m_stModeInfo.dwAvailModes;
    m_stModeSet = ST_QVXE_MODESET{};
    m_stModeSet.dwMode = (dwModes & 0x1) ? 0x1 : (dwModes & 0x100) ? 0x100 : 0x4000000;
    m_stModeSet.dwClkMaster = (m_dwGroupId != 0 && m_dwGroupBit < 32) ? (1u << m_dwGroupBit) : 0;

    // Channel mask: the first channel of the card's kind, requested and enabled.
    m_stChMaskSet = ST_QVXE_CHMASKSET{};
    switch (dwCardFunction(m_dwKind)) {
    case QVXE_CARDFN_AI:
        m_stChMaskSet.adwAIMask[0] = m_stChMaskSet.adwSetAIMask[0] = 1;
        break;
    case QVXE_CARDFN_AO:
        m_stChMaskSet.adwAOMask[0] = m_stChMaskSet.adwSetAOMask[0] = 1;
        break;
    case QVXE_CARDFN_DIO:
    case QVXE_CARDFN_DI:
        m_stChMaskSet.adwDIMask[0] = m_stChMaskSet.adwSetDIMask[0] = 0xFFFF;
        break;
    case QVXE_CARDFN_DO:
        m_stChMaskSet.adwDOMask[0] = m_stChMaskSet.adwSetDOMask[0] = 0xFFFF;
        break;
    default:
        break;
    }
    m_bChannelsEnabled = bAnyChannelEnabled();

    // Clock. The clock information names no default rate: the card starts
    // at its highest internal rate.
    const ST_QVXE_CLKINFO& stClk = m_stClkInfo;
    const uint32_t dwClkModes = stClk.dwAvailClockModes;
    const uint64_t qwRate = stClk.qwMaxIntClock;
    m_stClkSet = ST_QVXE_CLKSET{};
    m_stClkSet.dwClockMode = (dwClkModes & 0x1)    ? 0x1
                             : (dwClkModes & 0x2)  ? 0x2
                             : (dwClkModes & 0x40) ? 0x40
                                                   : 0x8;
    m_stClkSet.qwSampleRate = qwRate;
    m_stClkSet.qwSetSampleRate = qwRate;
    m_stClkSet.qwExternalClock =
        qwRate < 1000000 ? qwRate : (stClk.dwMinExtClock > 1000000 ? stClk.dwMinExtClock : 1000000);
    m_stClkSet.dwRefClock = 10000000;
    m_stClkSet.dwReadBack = static_cast<uint32_t>(qwRate);
    if (stClk.dwFlags & 0x80)
        m_stClkSet.lThreshold = 1500;
    if (stClk.dwFlags & 0x20200)
        m_stClkSet.dwClockFlags2 = 2;
    m_stClkSet.dwDivider = 1;

    // Memory. The default output buffer is the largest the card offers
    // (memory information words 21-22).
    m_stMemSet = ST_QVXE_MEMSET{};
    m_stMemSet.dwMemL = 16384;
    m_stMemSet.dwPostL = 8192;
    m_stMemSet.dwSegmentL = 4096;
    m_stMemSet.dwOutputBufH = m_stMemInfo.adwCardWord[1];
    m_stMemSet.dwOutputBufL = m_stMemInfo.adwCardWord[2];
    m_stMemSet.dwAverage = 2;
    if (m_stModeSet.dwMode == KRV_REP_STD_SINGLE)
        m_stMemSet.dwLoopL = 1;
    m_abMemWritten[QVXE_MEMW_MEM] = true;
    m_abMemWritten[QVXE_MEMW_POST] = true;
    m_abMemWritten[QVXE_MEMW_SEGMENT] = true;
    dwWriteMem();

    // Trigger: software trigger; sources that can trigger on mode 1 get it.
    const ST_QVXE_TRIGINFO& stTrig = m_stTrigInfo;
    m_stTrigSet = ST_QVXE_TRIGSET{};
    m_stTrigSet.dwTrigOR = 0x1;
    for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
        if (stTrig.adwAvailExtModesOR[i] & 0x1)
            m_stTrigSet.adwExtTrigger[i] = 0x1;
        if (stTrig.adwInputFlags[i] & 0x10000)
            m_stTrigSet.alThreshold[i] = 1500;
    }
    m_stTrigSet.qwPulseWidth = stTrig.dwPulseWidthMin;

    m_stTimestampSet = ST_QVXE_TIMESTAMPSET{};
    if (m_stTimestampInfo.dwAvailModes != 0)
        m_stTimestampSet.dwMode = 256;
    m_stTimestampSet.dwRefClock = 1;

    // Analog inputs: the range of path 0 whose upper limit is 1000 mV,
    // else its last range.
    const ST_QVXE_AIPATHINFO& stPath0 = m_stAIInfo.astPath[0];
    const uint32_t dwRanges = stPath0.dwIRangeCount < QVXE_AI_RANGES ? stPath0.dwIRangeCount
                                                                     : QVXE_AI_RANGES;
    uint32_t dwDefaultRange = dwRanges > 0 ? dwRanges - 1 : 0;
    for (uint32_t j = 0; j < dwRanges; ++j) {
        if (stPath0.alIRangeMax[j] == 1000) {
            dwDefaultRange = j;
            break;
        }
    }
    for (uint32_t i = 0; i < m_dwAISetCount; ++i) {
        ST_QVXE_AISET& st = m_pastAISet[i];
        st = ST_QVXE_AISET{};
        st.dwChTrigger = 1;
        st.dwIRange = dwDefaultRange;
        st.qwPulseWidth = m_stAIInfo.dwMinIndivPulseWidth;
        st.alTrigLevel[0] = 0;
        st.alTrigLevel[1] = -1;
    }
    for (uint32_t i = 0; i < m_dwAOSetCount; ++i) {
        ST_QVXE_AOSET& st = m_pastAOSet[i];
        st = ST_QVXE_AOSET{};
        st.lOutput = m_stAOInfo.lMaxOutput < 1000 ? m_stAOInfo.lMaxOutput : 1000;
        if (m_stAOInfo.dwAvailStopLevels & 0x10)
            st.dwStopLevel = 0x10;
    }
    for (uint32_t i = 0; i < m_dwDISetCount; ++i) {
        ST_QVXE_DISET& st = m_pastDISet[i];
        st = ST_QVXE_DISET{};
        st.qwPulseWidth = m_stDIInfo.dwMinIndivPulseWidth;
        st.lThreshold = (m_stDIInfo.dwFlags & 0x8) ? 1500 : m_stDIInfo.lMinThreshold;
    }
    for (uint32_t i = 0; i < m_dwDOSetCount; ++i) {
        ST_QVXE_DOSET& st = m_pastDOSet[i];
        st = ST_QVXE_DOSET{};
        st.lOutputLow = m_stDOInfo.lMinOutputLow;
        st.lOutputHigh = m_stDOInfo.lMinOutputHigh;
        st.dwStopLevel = 2;
    }
    // The card holds none of this yet.
    vSetAllChanged();
    vMarkDataSetupChanged();
}

// ---- channel descriptions for the hardware file ----

namespace {

// Card label by series: family name, model number, serial number.
void vFormatCardName(uint32_t dwType, uint32_t dwSerial, wchar_t* pwszOut, size_t nChars)
{
    static const wchar_t* const s_apwszFormats[] = {
        L"Zelma.%04x sn%05u", L"Zelmo.%04x sn%05u",     L"Zelmu.%04x sn%05u",
        L"Quon.%04x sn%05u",  L"Quon.%04x-Exp sn%05u",  L"Quor.%04x sn%05u",
        L"Quor.%04x-Exp sn%05u", L"Quaz.%04x-x8 sn%05u", L"Quix.%04x-x4 sn%05u",
        L"Quop.%04x-x4 sn%05u", L"Quev.%04x-x16 sn%05u",
    };
    pwszOut[0] = L'\0';
    const uint32_t dwSeries = (dwType >> 16) & 0xFFu;
    if (dwSeries < sizeof(s_apwszFormats) / sizeof(s_apwszFormats[0]))
        swprintf(pwszOut, nChars, s_apwszFormats[dwSeries], dwType & 0xFFFFu, dwSerial);
}

bool bIsAveragingOrBoxcar(uint32_t dwMode)
{
    return dwMode == 0x20000 || dwMode == 0x80000 || dwMode == 0x200000 || dwMode == 0x400000 ||
           dwMode == 0x800000 || dwMode == 0x1000000;
}

// Acquisition code of the channel records (low 16 bits of Flags) by card
// mode, with and without timestamps; 0 for modes without a code.
uint32_t dwAcquisitionCode(uint32_t dwMode, bool bTimestamps)
{
    switch (dwMode) {
    case 0x1:
    case 0x10:
        return bTimestamps ? 0x400 : 0;
    case 0x4:
    case 0x40:
        return bTimestamps ? 0x4 : 0x2;
    case 0x8:
    case 0x80:
        return bTimestamps ? 0x40 : 0x80;
    case 0x2000000:
        return bTimestamps ? 0x100 : 0x200;
    default:
        if (dwMode == 0x2 || dwMode == 0x20 || bIsAveragingOrBoxcar(dwMode))
            return bTimestamps ? 0x20 : 0x1;
        return 0;
    }
}

bool bModeHasTimestampCode(uint32_t dwMode)
{
    return dwMode == 0x1 || dwMode == 0x10 || dwMode == 0x2 || dwMode == 0x20 || dwMode == 0x4 ||
           dwMode == 0x40 || dwMode == 0x8 || dwMode == 0x80 || dwMode == 0x2000000 ||
           bIsAveragingOrBoxcar(dwMode);
}

} // namespace

uint32_t CHWBase::dwPrepareInputChannels(uint32_t dwMode)
{
    uint32_t dwAI = 0, dwDI = 0;
    bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dwAI, &dwDI, nullptr,
                       nullptr);
    if (m_poDataLink == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (dwAI == 0 && dwDI == 0)
        return m_poDataLink->dwPrepareHwChannels(dwMode, 0, nullptr, 0, nullptr);

    // The card holding the group's timestamps: the first member that is its
    // own clock master, else this card.
    CHWBase* poTsCard = this;
    if (m_dwGroupId != 0) {
        for (uint32_t i = 0; i < dwGetDeviceCount(); ++i) {
            CHWBase* poCard = poGetDevice(i);
            if (poCard != nullptr && poCard->m_dwGroupId == m_dwGroupId && poCard->bIsClockMaster()) {
                poTsCard = poCard;
                break;
            }
        }
    }
    const bool bTimestamps = poTsCard->m_stTimestampSet.dwMode != 0;
    const uint32_t dwCardMode = m_stModeSet.dwMode;

    // Flags word shared by every record of the card.
    uint32_t dwFlags = dwAcquisitionCode(dwCardMode, bTimestamps);
    if (bTimestamps) {
        const uint32_t dwTsMode = poTsCard->m_stTimestampSet.dwMode;
        const uint32_t dwSeries = (m_stHwInfo.dwType >> 16) & 0xFFu;
        const uint32_t dwFamily = (m_stHwInfo.dwType >> 8) & 0xFFu;
        if (dwTsMode & 0x1000)
            dwFlags |= (dwSeries == 10 || (dwSeries == 9 && dwFamily == 0x75)) ? 0x400000
                                                                               : 0x1000000;
        if (dwTsMode & 0x600)
            dwFlags |= 0x2000000;
        const bool bStartStampMode = dwCardMode == 0x8 || dwCardMode == 0x80 || dwCardMode == 0x2000000;
        if (bStartStampMode && (poTsCard->m_stTimestampInfo.dwAvailModes & 0x10000)) {
            if (!(poTsCard->m_stTimestampSet.dwMode & 0x10000)) {
                poTsCard->m_stTimestampSet.dwMode |= 0x10000;
                poTsCard->m_abSetupChanged[QVXE_PART_TIMESTAMP] = true;
            }
            dwFlags |= 0x4000000;
        } else if (!bStartStampMode && bModeHasTimestampCode(dwCardMode) &&
                   (poTsCard->m_stTimestampSet.dwMode & 0x10000)) {
            poTsCard->m_stTimestampSet.dwMode &= ~0x10000u;
            poTsCard->m_abSetupChanged[QVXE_PART_TIMESTAMP] = true;
        }
    }
    if (poTsCard == this)
        dwFlags |= 0x10000000;

    // Sample rate: the group's clock for members that are not its master.
    uint64_t qwRate = (m_dwGroupId == 0 || bIsClockMaster()) ? m_stClkSet.qwSampleRate
                                                             : m_stClkSet.qwSetSampleRate;
    uint32_t dwOversampling = m_stClkSet.dwReserved;
    if (bIsBoxcarMode(dwCardMode)) {
        if (m_stMemSet.dwAverage != 0)
            qwRate /= m_stMemSet.dwAverage;
        dwOversampling = 1;
    }
    if (dwOversampling == 0)  // readers take 1 as "none"
        dwOversampling = 1;
    if ((m_stClkSet.dwClockMode == KRV_CM_EXTERNAL || m_stClkSet.dwClockMode == KRV_CM_EXTERNAL1) &&
        m_stClkSet.dwClockFlags2 == 4)
        qwRate *= 2;

    const uint64_t qwMem = qwJoinHL(m_stMemSet.dwMemH, m_stMemSet.dwMemL);
    const uint64_t qwPost = qwJoinHL(m_stMemSet.dwPostH, m_stMemSet.dwPostL);
    const uint64_t qwSegment = qwJoinHL(m_stMemSet.dwSegmentH, m_stMemSet.dwSegmentL);
    const uint64_t qwLoops = qwJoinHL(m_stMemSet.dwLoopH, m_stMemSet.dwLoopL);
    uint64_t qwLen = qwMem;
    if (dwCardMode == 0x10 || dwCardMode == 0x20 || dwCardMode == 0x40 || dwCardMode == 0x80)
        qwLen = qwLoops * qwSegment;
    else if (dwCardMode == 0x1000000)
        qwLen = qwLoops * qwMem;
    uint64_t qwTrigPos;
    if (dwCardMode == 0x10)
        qwTrigPos = m_stMemSet.dwPretrigger;
    else if (dwCardMode == 0x2 || dwCardMode == 0x8 || dwCardMode == 0x20 || dwCardMode == 0x80 ||
             bIsAveragingOrBoxcar(dwCardMode))
        qwTrigPos = qwSegment > qwPost ? qwSegment - qwPost : 0;
    else
        qwTrigPos = qwMem > qwPost ? qwMem - qwPost : 0;

    const uint64_t qwTsRate = poTsCard->qwGetEffectiveSampleRate();
    const uint64_t qwNow = static_cast<uint64_t>(time(nullptr));

    ST_QVXE_CHINFO stCommon{};
    stCommon.CardIdx = dwMode;
    vSetWideText(stCommon.XUnit, 5, L"s");
    vSetWideText(stCommon.YUnit, 5, L"V");
    stCommon.Samplerate = qwRate;
    stCommon.OversamplingFactor = dwOversampling;
    vSet64(&stCommon.LenH, &stCommon.LenL, qwLen);
    vSet64(&stCommon.PostH, &stCommon.PostL, dwCardMode == 0x10 ? 0 : qwPost);
    vSet64(&stCommon.SegmentH, &stCommon.SegmentL, qwSegment);
    stCommon.Pretrigger = m_stMemSet.dwPretrigger;
    vSet64(&stCommon.TrigPosH, &stCommon.TrigPosL, qwTrigPos);
    vSet64(&stCommon.TrigDelayH, &stCommon.TrigDelayL, m_stTrigSet.qwTrigDelay);
    stCommon.ABADivider = m_stModeSet.dwABADivider;
    stCommon.Flags = dwFlags;
    stCommon.TSRefClock = poTsCard->m_stTimestampSet.dwRefClock;
    stCommon.TSSamplerate = qwTsRate;

    wchar_t awszCard[30];
    vFormatCardName(m_stHwInfo.dwType, m_stHwInfo.dwSerialNumber, awszCard, 30);

    auto fnFill = [&](ST_QVXE_CHINFO& stRec, const wchar_t* pwszFormat, uint32_t dwChannel) {
        stRec = stCommon;
        wchar_t awszChannel[32];
        swprintf(awszChannel, 32, pwszFormat, dwChannel);
        vSetWideText(stRec.Name, 32, awszChannel);
        wchar_t awszSource[64];
        swprintf(awszSource, 64, L"%ls %ls", awszCard, awszChannel);
        vSetWideText(stRec.SourceName, 16, awszSource);
        const uint64_t qwId = (static_cast<uint64_t>(static_cast<uint32_t>(rand() * qwNow)) << 32) |
                              static_cast<uint32_t>(rand() * qwNow);
        stRec.ID = qwId;
    };

    std::vector<ST_QVXE_CHINFO> vstAnalog;
    std::vector<ST_QVXE_CHINFO> vstDigital;
    vstAnalog.reserve(dwAI);
    vstDigital.reserve(dwDI);

    const uint32_t dwAIMask = m_stChMaskSet.adwSetAIMask[0];
    const wchar_t* pwszAIFormat = dwAI > 9 ? L"AI-Ch%02u" : L"AI-Ch%u";
    for (uint32_t dwCh = 0; dwCh < 32; ++dwCh) {
        if (!(dwAIMask & (1u << dwCh)))
            continue;
        ST_QVXE_CHINFO stRec;
        fnFill(stRec, pwszAIFormat, dwCh);
        if (dwCh < m_dwAISetCount) {
            const ST_QVXE_AISET& stSet = m_pastAISet[dwCh];
            stRec.UserOffset = stSet.lOffset;
            if (stSet.dwInputPath < QVXE_AI_PATHS && stSet.dwIRange < QVXE_AI_RANGES) {
                const ST_QVXE_AIPATHINFO& stPath = m_stAIInfo.astPath[stSet.dwInputPath];
                stRec.OrigMinRange = stPath.alIRangeMin[stSet.dwIRange];
                stRec.OrigMaxRange = stPath.alIRangeMax[stSet.dwIRange];
            }
        }
        stRec.MinRange = stRec.OrigMinRange / 1000.0;
        stRec.MaxRange = stRec.OrigMaxRange / 1000.0;
        stRec.Resolution = m_stAIInfo.dwIResolution;
        stRec.MaxADCValue = m_stAIInfo.dwMaxADCValue;
        vstAnalog.push_back(stRec);
    }

    const wchar_t* pwszDIFormat = dwDI > 9 ? L"DI-Ch%02u" : L"DI-Ch%u";
    const uint32_t dwGroup = m_stHwInfo.wDigSyncGroup != 0 ? m_stHwInfo.wDigSyncGroup : 1;
    for (uint32_t dwCh = 0; dwCh < 64; ++dwCh) {
        if (!(m_stChMaskSet.adwSetDIMask[dwCh / 32] & (1u << (dwCh % 32))))
            continue;
        ST_QVXE_CHINFO stRec;
        fnFill(stRec, pwszDIFormat, dwCh);
        const uint32_t dwSetIndex = dwCh / dwGroup;
        if (dwSetIndex < m_dwDISetCount && m_pastDISet[dwSetIndex].dwIRange < 5) {
            const uint32_t dwRange = m_pastDISet[dwSetIndex].dwIRange;
            stRec.OrigMinRange = m_stDIInfo.alIRangeMin[dwRange];
            stRec.OrigMaxRange = m_stDIInfo.alIRangeMax[dwRange];
        }
        stRec.MinRange = stRec.OrigMinRange / 1000.0;
        stRec.MaxRange = stRec.OrigMaxRange / 1000.0;
        stRec.Resolution = 1;
        vstDigital.push_back(stRec);
    }

    return m_poDataLink->dwPrepareHwChannels(
        dwMode, static_cast<uint32_t>(vstAnalog.size()), vstAnalog.empty() ? nullptr : vstAnalog.data(),
        static_cast<uint32_t>(vstDigital.size()), vstDigital.empty() ? nullptr : vstDigital.data());
}

uint32_t CHWBase::dwPrepareOutputChannels(uint32_t)
{
    // Output channel descriptions do not go to the hardware file.
    return QVXE_ERR_NONE;
}
