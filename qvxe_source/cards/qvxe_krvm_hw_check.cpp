// SPDX-License-Identifier: GPL-3.0-or-later
// CKrvmHardware: setup checking, channel mask and multi-purpose lines. The
// base checks the records against the information structures; this unit
// adds what depends on the card: which information a change makes stale,
// which channels the card can really run together, how digital channels
// ride in the top bits of analog samples (or come out of them on a
// generator), and which mode each multi-purpose line X0, X1, ... gets.
// Only the channel mask, the clock and a replay mode reach the card at
// once; everything else waits for the setup writing.
#include <cstddef>
#include <cstring>

#include "qvxe_errortext.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"

namespace {

uint32_t dwCount(uint64_t qw)
{
    return static_cast<uint32_t>(__builtin_popcountll(qw));
}

bool bIsAveragingMode(uint32_t dwMode)
{
    return dwMode == KRV_REC_STD_AVERAGE || dwMode == KRV_REC_STD_AVERAGE_16BIT ||
           dwMode == KRV_REC_FIFO_AVERAGE || dwMode == KRV_REC_FIFO_AVERAGE_16BIT ||
           dwMode == KRV_REC_STD_BOXCAR || dwMode == KRV_REC_FIFO_BOXCAR;
}

bool bIsReplayMode(uint32_t dwMode)
{
    switch (dwMode) {
    case KRV_REP_STD_SINGLE: case KRV_REP_STD_MULTI: case KRV_REP_STD_GATE:
    case KRV_REP_FIFO_SINGLE: case KRV_REP_FIFO_MULTI: case KRV_REP_FIFO_GATE:
    case KRV_REP_STD_CONTINUOUS: case KRV_REP_STD_SINGLERESTART: case KRV_REP_STD_SEQUENCE:
        return true;
    default:
        return false;
    }
}

// Bits of a trigger-setup line word that keep the line for an output of
// the trigger setup (series 5 and 6 have no asynchronous outputs).
constexpr uint32_t kOutputWord = 0x1C65F02;
constexpr uint32_t kOutputWordS56 = 0x1065F02;
// What every line mode change clears in the line word: all output uses.
constexpr uint32_t kClearOutputs = 0xFE21A0FD;

// Sample bit b (12 to 15) of an analog output as a digital line source.
constexpr uint32_t dwOutBit(uint32_t dwBit)
{
    return KRVM_XMODE_DIGOUTSRC_BIT15 << (15 - dwBit);
}
constexpr uint32_t dwOutSource(uint32_t dwChannel)
{
    return dwChannel < 8 ? (KRVM_XMODE_DIGOUTSRC_CH0 << dwChannel) : 0;
}

// Channel numbers of a mask, lowest first.
uint32_t dwChannels(uint64_t qwMask, uint32_t* padwOut, uint32_t dwMax)
{
    uint32_t n = 0;
    for (uint32_t c = 0; c < 64 && n < dwMax; ++c)
        if (qwMask & (1ull << c))
            padwOut[n++] = c;
    return n;
}

uint64_t qwOnes(uint32_t dwBits)
{
    return dwBits >= 64 ? ~0ull : ((1ull << dwBits) - 1);
}

} // namespace

// ---- entry and default setup ----

uint32_t CKrvmHardware::dwSetup(uint32_t dwStructId, uint32_t dwIndex, void* pvRecord)
{
    // A running card must not get a new setup under it. Calibration
    // commands and analog output levels may change while an output runs.
    if (dwStructId != QVXE_SID_CALIBRATIONCMDSET && dwStructId != QVXE_SID_AOSET) {
        if (QVXEHwThreadBase* poThread = poGetThread())
            poThread->bStopAndWait(0);
    }
    return CHWBase::dwSetup(dwStructId, dwIndex, pvRecord);
}

void CKrvmHardware::vSetDefaultSetup()
{
    CHWBase::vSetDefaultSetup();
    vComputeChannelSummary();

    // The slow ABA clock runs at about 100 kHz: the largest divider of the
    // card's grid that keeps it at or above that.
    if (m_stModeInfo.dwAvailModes & (KRV_REC_STD_ABA | KRV_REC_FIFO_ABA)) {
        const uint64_t qwTarget = qwGetEffectiveSampleRate() / 100000;
        const uint64_t qwMin = m_stModeInfo.dwModeInfo1;
        const uint64_t qwStep = m_stModeInfo.dwModeInfo2 != 0 ? m_stModeInfo.dwModeInfo2 : 1;
        const uint64_t qwMax = m_stModeInfo.dwMaxABADivider;
        const uint64_t qwLimit = (qwMax != 0 && qwMax < qwTarget) ? qwMax : qwTarget;
        const uint64_t qwDivider =
            qwLimit > qwMin ? qwMin + (qwLimit - qwMin) / qwStep * qwStep : qwMin;
        m_stModeSet.dwABADivider = static_cast<uint32_t>(qwDivider);
    }
    if (dwFamily() == 0x59 && (m_stModeInfo.dwFlags & 0x20) && m_adwCustomMod[0] == 1)
        m_stModeSet.dwFlags |= 0x20;
    if (m_stClkSet.qwExternalClock > m_qwMaxExtClock)
        m_stClkSet.qwExternalClock = m_qwMaxExtClock;

    const uint32_t dwSer = dwSeries();
    if (dwSer == 7 || dwSer == 8) {
        m_stTrigSet.alExtLevel[0][0] = 1500;
        m_stTrigSet.alExtLevel[1][0] = 1500;
    } else if (dwSer == 5 || dwSer == 6 || dwSer == 9 || dwSer == 10) {
        m_stTrigSet.alExtLevel[0][0] = 1500;
    }
    if (m_stAOInfo.dwAOFlags & KRVM_AO_ENABLEOUT)
        for (uint32_t i = 0; i < m_dwAOSetCount; ++i)
            m_pastAOSet[i].dwEnableMode = 2;
    if (dwSer == 8)
        memset(m_stTrigSet.adwPXIFlags, 0, sizeof(m_stTrigSet.adwPXIFlags));

    for (ST_QVXE_PULSEGENSET& st : m_astPulseGenSet) {
        st = ST_QVXE_PULSEGENSET{};
        st.qwLen = 2;
        st.qwHigh = 1;
        st.dwMux1 = KRVM_PULSEGEN_MUX1_SRC_UNUSED;
        st.dwMux2 = KRVM_PULSEGEN_MUX2_SRC_SOFTWARE;
        st.dwTrigger = 0;  // the configuration word
        st.dwPulseMode = KRVM_PULSEGEN_MODE_SINGLESHOT;
    }
    m_stPulseGenMask.dwMask = 0;
}

// ---- mode, memory, clock ----

uint32_t CKrvmHardware::dwModeSetup(const ST_QVXE_MODESET* pstSet, bool bStore)
{
    // The mode the card already has: nothing of it needs to reach the card again.
    const bool bDiffers = memcmp(pstSet, &m_stModeSet, sizeof(m_stModeSet)) != 0;
    const bool bOnCard = !bDiffers && !m_abSetupChanged[QVXE_PART_MODE];
    if (bDiffers) {
        // The limits of these depend on the mode.
        m_abInfoValid[QVXE_INFO_AI] = false;
        m_abInfoValid[QVXE_INFO_TRIG] = false;
        m_abInfoValid[QVXE_INFO_MEM] = false;
        if (m_stModeInfo.dwFlags & 0xC)
            m_abInfoValid[QVXE_INFO_AO] = false;
    }
    const bool bWasAveraging = bIsAveragingMode(m_stModeSet.dwMode);
    const uint32_t dwOldFlags = m_stModeSet.dwFlags;

    const uint32_t dwResult = CHWBase::dwModeSetup(pstSet, bStore);
    if (dwResult != QVXE_ERR_NONE || !bStore)
        return dwResult;

    const uint32_t dwFam = dwFamily();
    if (!bOnCard && (dwFam == 0x70 || dwFam == 0x72 || dwFam == 0x60 || dwFam == 0x61))
        m_abSetupChanged[QVXE_PART_TRIG] = true;
    const uint32_t dwMode = m_stModeSet.dwMode;
    // The driver sizes its output buffers by the mode: a replay mode goes
    // to the card before the output setup is prepared.
    if (!bOnCard && bIsReplayMode(dwMode))
        krvm_dwSetParam_i32(m_hCard, KRV_CARDMODE, static_cast<int32_t>(dwMode));

    const uint32_t dwFlags = m_stModeSet.dwFlags;
    if (dwFlags & 0x10)
        m_dwAnalogResolution = 8;
    else if (dwFlags & 0x20)
        m_dwAnalogResolution = 14;
    else if (dwOldFlags & 0x30)
        m_dwAnalogResolution = m_dwBitsPerSample;

    if (m_stModeInfo.dwAvailModes & 0x8A0000) {
        if (dwMode == KRV_REC_STD_AVERAGE || dwMode == KRV_REC_FIFO_AVERAGE ||
            dwMode == KRV_REC_STD_BOXCAR || dwMode == KRV_REC_FIFO_BOXCAR)
            m_dwAnalogResolution = 32;
        else if (dwMode == KRV_REC_STD_AVERAGE_16BIT || dwMode == KRV_REC_FIFO_AVERAGE_16BIT)
            m_dwAnalogResolution = 16;
        else if (bWasAveraging)
            m_dwAnalogResolution = m_dwBitsPerSample;
    }

    // The memory limits follow the mode; a stored value the new mode does
    // not allow stays as it is (the check then fails at the next change).
    // A new card mode makes the driver take the memory values again.
    ST_QVXE_MEMSET stMem = m_stMemSet;
    dwMemSetup(&stMem, true);
    if (!bOnCard)
        m_abSetupChanged[QVXE_PART_MEM] = true;
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwMemSetup(const ST_QVXE_MEMSET* pstSet, bool bStore)
{
    // Averaged samples grow with the count: the largest sample value changes.
    if (pstSet->dwAverage != m_stMemSet.dwAverage)
        m_abInfoValid[QVXE_INFO_AI] = false;
    return CHWBase::dwMemSetup(pstSet, bStore);
}

uint32_t CKrvmHardware::dwClkSetup(const ST_QVXE_CLKSET* pstSet, bool)
{
    // The clock goes to the card at once: the rate the card really runs at
    // is read back and the other limits depend on it.
    const uint32_t dwResult = CHWBase::dwClkSetup(pstSet, true);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    return dwClkWrite();
}

uint32_t CKrvmHardware::dwPrepareInputChannels(uint32_t dwMode)
{
    const uint32_t dwClock = m_stClkSet.dwClockMode;
    // In a group the master's clock decides; the records take the rate the
    // card reports.
    if (m_dwGroupId != 0 && dwClock != KRV_CM_EXTERNAL1 && dwClock != KRV_CM_EXTERNAL &&
        dwClock != KRV_CM_EXTDIVIDER) {
        int64_t llRate = 0;
        if (krvm_dwGetParam_i64(m_hCard, KRV_SAMPLERATE, &llRate) != 0)
            return dwTakeDriverError(m_hCard);
        m_stClkSet.qwSampleRate = static_cast<uint64_t>(llRate);
    }
    return CHWBase::dwPrepareInputChannels(dwMode);
}

// ---- trigger and pulse generators ----

uint32_t CKrvmHardware::dwTrigSetup(const ST_QVXE_TRIGSET* pstSet, bool bStore)
{
    const uint32_t dwResult = CHWBase::dwTrigSetup(pstSet, bStore);
    const uint32_t dwSer = dwSeries();
    if (dwResult != QVXE_ERR_NONE || !bStore || dwSer < 5 || dwSer > 10)
        return dwResult;

    for (uint32_t i = 0; i < m_dwMPLines; ++i) {
        const uint32_t dwLine = m_dwFirstMPLine + i;
        if (dwLine >= QVXE_TRIG_INPUTS)
            break;
        const uint32_t dwBit = dwLine < 31 ? (2u << dwLine) : 0;
        const uint32_t w = m_stTrigSet.adwFlags[dwLine];
        if ((m_stTrigSet.dwTrigOR | m_stTrigSet.dwTrigAND) & dwBit) {
            vSetLineMode(i, KRVM_XMODE_TRIGIN);
            continue;
        }
        // The first output use the line word names.
        bool bOutput = false;
        for (const LineUse& stUse : s_astOutputUses) {
            if (w & stUse.dwFlag) {
                vSetLineMode(i, stUse.dwMode);
                bOutput = true;
                break;
            }
        }
        if (bOutput)
            continue;
        if (w & (0x400000 | 0x800000)) {
            vSetLineMode(i, KRVM_XMODE_ASYNCOUT, (w & 0x400000) != 0);
            continue;
        }
        // No use of the trigger setup: the line keeps only the uses of the
        // channel mask and the asynchronous input.
        const uint32_t dwCurrent = dwReadReg(KRVM_X0_MODE + i);
        const uint32_t dwKept = dwCurrent & (0x8Du | 0xFFFF0000u);
        vSetLineMode(i, dwKept);
        if (dwKept != dwCurrent)
            krvm_dwSetParam_i32(m_hCard, KRVM_X0_MODE + i, static_cast<int32_t>(dwKept));
    }
    return dwResult;
}

uint32_t CKrvmHardware::dwPulseGenMask(const ST_QVXE_PULSEGENMASK* pstSet, bool bStore)
{
    const uint32_t dwResult = CHWBase::dwPulseGenMask(pstSet, bStore);
    if (dwResult != QVXE_ERR_NONE || !bStore)
        return dwResult;
    for (uint32_t i = 0; i < QVXE_PULSEGENS; ++i)
        if (m_stPulseGenMask.dwMask & (1u << i))
            vSetLineMode(i, KRVM_XMODE_PULSEGEN);
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::vSetLineMode(uint32_t dwLine, uint32_t dwMode, bool bLevel)
{
    const uint32_t dwIndex = m_dwFirstMPLine + dwLine;
    if (dwIndex >= QVXE_TRIG_INPUTS)
        return dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 0, QVXE_SETUPKIND_NOT_ALLOWED);
    ST_QVXE_TRIGSET stBefore = m_stTrigSet;
    uint32_t& w = m_stTrigSet.adwFlags[dwIndex];
    const uint32_t dwBit = dwIndex < 31 ? (2u << dwIndex) : 0;
    const bool bAnalogOrOut = m_dwFncType == KRVM_TYPE_AI || m_dwFncType == KRVM_TYPE_AO ||
                              m_dwFncType == KRVM_TYPE_DO;

    // A line that takes another use can no longer carry digital channels.
    auto fnDropDigital = [&]() {
        if (bAnalogOrOut && (m_stTrigInfo.adwInputFlags[dwIndex] & 0x2000000)) {
            m_stChMaskSet.adwDIMask[0] = m_stChMaskSet.adwDIMask[1] = 0;
            m_stChMaskSet.adwSetDIMask[0] = m_stChMaskSet.adwSetDIMask[1] = 0;
            m_stChMaskSet.adwDOMask[0] = m_stChMaskSet.adwDOMask[1] = 0;
            m_stChMaskSet.adwSetDOMask[0] = m_stChMaskSet.adwSetDOMask[1] = 0;
        }
    };
    auto fnLeaveMasks = [&]() {
        m_stTrigSet.dwTrigOR &= ~dwBit;
        m_stTrigSet.dwTrigAND &= ~dwBit;
    };

    switch (dwMode) {
    case KRVM_XMODE_TRIGIN:
        fnDropDigital();
        w &= kClearOutputs;
        break;
    case KRVM_XMODE_DISABLE: {
        fnLeaveMasks();
        w &= kClearOutputs;
        if (!bAnalogOrOut || m_stHwInfo.wDISync == 0)
            break;
        const uint32_t dwDI = m_stHwInfo.wDISync;
        const uint32_t dwSer = dwSeries();
        bool bCarried;
        if (dwSer == 9 && bWideDigital())
            bCarried = dwLine >= 4 && dwLine < 4 + dwDI;
        else if (dwSer == 7 && bFeature(0x40000))
            bCarried = dwLine >= 3 && dwLine < 3 + dwDI;
        else if (dwSer == 9)
            bCarried = dwLine >= 1 && dwLine <= dwDI;
        else
            bCarried = dwLine < dwDI;
        if (bCarried) {
            m_stChMaskSet.adwDIMask[0] = m_stChMaskSet.adwDIMask[1] = 0;
            m_stChMaskSet.adwSetDIMask[0] = m_stChMaskSet.adwSetDIMask[1] = 0;
        }
        break;
    }
    case KRVM_XMODE_DIGIN:
    case KRVM_XMODE_OPTDIGIN2BIT:
    case KRVM_XMODE_OPTDIGIN4BIT:
        fnLeaveMasks();
        w &= kClearOutputs;
        break;
    case KRVM_XMODE_ASYNCIN:
    case KRVM_XMODE_DIGOUT:
        break;
    case KRVM_XMODE_PULSEGEN:
        fnDropDigital();
        w &= 0xFE29A0FD;
        fnLeaveMasks();
        break;
    case KRVM_XMODE_ASYNCOUT:
        fnDropDigital();
        fnLeaveMasks();
        w &= kClearOutputs;
        w |= bLevel ? 0x400000 : 0x800000;
        break;
    default: {
        const LineUse* pstUse = nullptr;
        for (const LineUse& stUse : s_astOutputUses)
            if (stUse.dwMode == dwMode)
                pstUse = &stUse;
        if (pstUse == nullptr)
            return dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 0, QVXE_SETUPKIND_NOT_ALLOWED);
        fnDropDigital();
        fnLeaveMasks();
        w &= kClearOutputs;
        w |= pstUse->dwFlag;
        break;
    }
    }
    // The card holds the trigger setup of before: it must be written again.
    if (memcmp(&stBefore, &m_stTrigSet, sizeof(stBefore)) != 0)
        m_abSetupChanged[QVXE_PART_TRIG] = true;
    return QVXE_ERR_NONE;
}

// ---- channel mask ----

uint64_t CKrvmHardware::qwRoundDigitalMask(uint64_t qwMask) const
{
    const uint32_t dwMod = dwModel();
    if (dwMod == 0x7005 || dwMod == 0x7210 || dwMod == 0x7211 || dwMod == 0x7220 ||
        dwMod == 0x7221) {
        if (qwMask == 2)
            qwMask = 3;
        else if (qwMask >= 4 && qwMask <= 14)
            qwMask = 15;
        else if (qwMask >= 16 && qwMask <= 254)
            qwMask = 255;
        // Bytes 0 and 2 alone: the card runs them as two full bytes.
        if ((dwMod == 0x7211 || dwMod == 0x7221) && (qwMask & 0xFF) && (qwMask & 0xFF0000) &&
            !(qwMask & 0xFF00) && !(qwMask & 0xFF000000ull))
            qwMask = 0xFF00FF;
        return qwMask;
    }
    if (qwMask == 0)
        return 0;
    // Family 0x75 runs 16-bit groups, the others bytes.
    const bool bWords = dwFamily() == 0x75;
    const uint64_t qwGroup = bWords ? 0xFFFF : 0xFF;
    if (qwMask < qwGroup)
        return qwGroup;
    uint64_t qwResult = 0;
    for (uint32_t dwShift = 0; dwShift < 64; dwShift += bWords ? 16 : 8)
        if ((qwMask >> dwShift) & qwGroup)
            qwResult |= qwGroup << dwShift;
    return qwResult;
}

uint32_t CKrvmHardware::dwChMask(ST_QVXE_CHMASKSET* pstSet, bool)
{
    const bool bInputs = (pstSet->adwAIMask[0] | pstSet->adwDIMask[0] | pstSet->adwDIMask[1]) != 0;
    const bool bOutputs = (pstSet->adwAOMask[0] | pstSet->adwDOMask[0] | pstSet->adwDOMask[1]) != 0;
    if (bInputs && bOutputs) {
        vLog(false, "CHWBase::dwChMask - input and outpust mixed\n");
        return dwSetupValueError(QVXE_SETUPSTRUCT_CHMASK, 0, 3);
    }

    // The enabled half of a record is the card's answer, so only the
    // requested half tells whether anything new was asked for.
    const size_t nRequested = offsetof(ST_QVXE_CHMASKSET, adwSetAIMask);
    if (memcmp(pstSet, &m_stChMaskSet, nRequested) == 0 && !m_abSetupChanged[QVXE_PART_CHMASK]) {
        memcpy(pstSet, &m_stChMaskSet, sizeof(m_stChMaskSet));
        return QVXE_ERR_NONE;
    }
    m_abInfoValid[QVXE_INFO_CLK] = false;
    m_abInfoValid[QVXE_INFO_MEM] = false;

    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    const uint32_t dwMod = dwModel();
    const bool bOneChannelModel = dwMod == 0x4028 || dwMod == 0x4038;
    const uint64_t qwDIReq = qwJoinHL(pstSet->adwDIMask[1], pstSet->adwDIMask[0]);
    const uint64_t qwDOReq = qwJoinHL(pstSet->adwDOMask[1], pstSet->adwDOMask[0]);
    const uint32_t dwWidth = m_dwDigitalWidth;

    // The channels the card is asked to run.
    uint64_t qwM = 0;
    switch (m_dwFncType) {
    case KRVM_TYPE_AI:
        qwM = pstSet->adwAIMask[0];
        if (bOneChannelModel)
            qwM = qwM != 0 ? 2 : 0;
        if (bFeature(0x4) && qwDIReq != 0) {
            // The analog channels that carry the requested digital bits.
            const uint32_t dwAI = m_stHwInfo.wAISync;
            if (((dwSer == 3 || dwSer == 4) && dwFam == 0x49) || (dwSer == 9 && dwFam == 0x59)) {
                for (uint32_t c = 0; c < dwAI && c < 16; ++c)
                    if ((qwDIReq >> (4 * c)) & 0xF)
                        qwM |= 1ull << c;
            } else if ((dwSer >= 3 && dwSer <= 4) || dwSer == 7 || dwSer == 8 || dwSer == 9) {
                for (uint32_t c = 0; c < dwAI && dwWidth != 0 && c * dwWidth < 64; ++c)
                    if ((qwDIReq >> (c * dwWidth)) & qwOnes(dwWidth))
                        qwM |= 1ull << c;
            }
        }
        break;
    case KRVM_TYPE_AO:
        qwM = pstSet->adwAOMask[0];
        if (bFeature(0x4) && qwDOReq != 0 && (dwSer == 3 || dwSer == 4)) {
            for (uint32_t c = 0; c < m_stHwInfo.wAOSync && dwWidth != 0 && c * dwWidth < 64; ++c)
                if ((qwDOReq >> (c * dwWidth)) & qwOnes(dwWidth))
                    qwM |= 1ull << c;
        }
        break;
    case KRVM_TYPE_DI:
        qwM = qwRoundDigitalMask(qwDIReq);
        break;
    case KRVM_TYPE_DO:
        qwM = qwRoundDigitalMask(qwDOReq);
        break;
    case KRVM_TYPE_DIO:
        qwM = qwRoundDigitalMask(qwDIReq != 0 ? qwDIReq : qwDOReq);
        break;
    default:
        break;
    }

    // Per module, rounded up to a channel count the card can run.
    const uint32_t dwPer = m_stHwInfo.dwChPerModule;
    const uint32_t dwModuleSize = (dwPer == 0 || dwPer >= 64) ? 64 : dwPer;
    const uint64_t qwModuleMask = qwOnes(dwModuleSize);
    const bool bTwoModules = m_stHwInfo.dwModules == 2 && dwModuleSize < 64;
    uint64_t aqwModule[2] = {qwM & qwModuleMask,
                             bTwoModules ? (qwM >> dwModuleSize) & qwModuleMask : 0};
    const uint32_t n = dwCount(aqwModule[0]) > dwCount(aqwModule[1]) ? dwCount(aqwModule[0])
                                                                      : dwCount(aqwModule[1]);
    uint32_t dwTarget = n == 3 ? 4 : (n >= 5 && n <= 7) ? 8 : (n >= 9 && n <= 15) ? 16 : n > 16 ? 32 : n;
    if (dwTarget > dwModuleSize)
        dwTarget = dwModuleSize;
    const bool bDiffMux = m_dwFncType == KRVM_TYPE_AI &&
                          (m_stAIInfo.astPath[0].dwFlags & KRVM_AI_DIFFMUX) != 0;
    for (uint32_t m = 0; m < 2; ++m) {
        uint64_t& qwMod = aqwModule[m];
        if (qwMod == 0)
            continue;
        for (uint32_t j = 0; j < dwModuleSize && dwCount(qwMod) < dwTarget; ++j) {
            if (qwMod & (1ull << j))
                continue;
            // The odd partner of a differential pair carries no channel of
            // its own, unless the card runs the whole module anyway.
            if (bDiffMux && (j & 1) && dwTarget != dwModuleSize) {
                const uint32_t dwPartner = m * dwModuleSize + j - 1;
                if (dwPartner < m_dwAISetCount && (m_pastAISet[dwPartner].dwFlags & 0x400))
                    continue;
            }
            qwMod |= 1ull << j;
        }
    }
    const uint64_t qwCombined = aqwModule[0] | (bTwoModules ? aqwModule[1] << dwModuleSize : 0);

    if (qwCombined != 0 &&
        krvm_dwSetParam_i64(m_hCard, KRV_CHENABLE, static_cast<int64_t>(qwCombined)) != 0) {
        // The driver keeps the error: inside a setup pass (dwWriteChMask)
        // the pass reports it; otherwise the next pass forgets it first.
        dwTakeDriverError(m_hCard);
        vLog(false, "dwChMask - driver error: %s\n", m_szErrorText);
        return dwSetupValueError(QVXE_SETUPSTRUCT_CHMASK, 0, QVXE_SETUPKIND_NOT_ALLOWED);
    }

    vFillEnabledMasks(pstSet, qwCombined);
    if (memcmp(pstSet, &m_stChMaskSet, sizeof(m_stChMaskSet)) != 0) {
        vMarkDataSetupChanged();
        vMarkOutputSetupPending();
    }
    m_stChMaskSet = *pstSet;
    m_bChannelsEnabled = bAnyChannelEnabled();

    const uint64_t qwSetDI = qwJoinHL(m_stChMaskSet.adwSetDIMask[1], m_stChMaskSet.adwSetDIMask[0]);
    const uint64_t qwSetDO = qwJoinHL(m_stChMaskSet.adwSetDOMask[1], m_stChMaskSet.adwSetDOMask[0]);
    if (m_dwFncType == KRVM_TYPE_AI && qwSetDI != 0)
        vSetDigitalInputLines();
    else if (m_dwFncType == KRVM_TYPE_AO && qwSetDO != 0)
        vSetDigitalOutputLines();
    else if (m_dwFncType == KRVM_TYPE_AI || m_dwFncType == KRVM_TYPE_AO)
        vLeaveDigitalLines();

    vComputeChannelSummary();
    m_abSetupChanged[QVXE_PART_CHMASK] = false;
    return QVXE_ERR_NONE;
}

void CKrvmHardware::vFillEnabledMasks(ST_QVXE_CHMASKSET* pstSet, uint64_t qwCombined) const
{
    memset(pstSet->adwSetAIMask, 0, sizeof(pstSet->adwSetAIMask));
    memset(pstSet->adwSetAOMask, 0, sizeof(pstSet->adwSetAOMask));
    memset(pstSet->adwSetDIMask, 0, sizeof(pstSet->adwSetDIMask));
    memset(pstSet->adwSetDOMask, 0, sizeof(pstSet->adwSetDOMask));
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    const uint32_t dwMod = dwModel();
    const uint64_t qwDIReq = qwJoinHL(pstSet->adwDIMask[1], pstSet->adwDIMask[0]);
    const uint64_t qwDOReq = qwJoinHL(pstSet->adwDOMask[1], pstSet->adwDOMask[0]);
    const uint32_t dwWidth = m_dwDigitalWidth;

    // Series 9 wide digital option: each enabled channel carries a group of
    // lines whose width follows the channel count.
    auto fnWideGroups = [&](uint64_t qwChannels, uint32_t dwLines) -> uint64_t {
        const uint32_t n = dwCount(qwChannels);
        uint32_t w;
        if (bFeature(0x8000))
            w = n > 7 ? 1 : n == 4 ? 2 : 4;
        else
            w = n > 7 ? 2 : n >= 4 ? 4 : n >= 2 ? 8 : 16;
        uint64_t qw = 0;
        for (uint32_t k = 0; k < n && (k + 1) * w <= 64; ++k)
            qw |= qwOnes(w) << (k * w);
        return qw & qwOnes(dwLines);
    };
    // Every enabled channel c carries the bits c x width to c x width + width - 1.
    auto fnWidthGroups = [&](uint64_t qwChannels) -> uint64_t {
        uint64_t qw = 0;
        for (uint32_t c = 0; c < 64 && dwWidth != 0 && (c + 1) * dwWidth <= 64; ++c)
            if (qwChannels & (1ull << c))
                qw |= qwOnes(dwWidth) << (c * dwWidth);
        return qw;
    };

    uint64_t qwSetDI = 0;
    uint64_t qwSetDO = 0;
    switch (m_dwFncType) {
    case KRVM_TYPE_AI: {
        const uint64_t qwAI = (dwMod == 0x4028 || dwMod == 0x4038) ? (qwCombined != 0 ? 1 : 0)
                                                                    : qwCombined;
        pstSet->adwSetAIMask[0] = static_cast<uint32_t>(qwAI);
        if (!bFeature(0x4) || qwDIReq == 0)
            break;
        const uint32_t n = dwCount(qwAI);
        if (dwSer == 5 || dwSer == 6) {
            qwSetDI = 3;
        } else if (dwSer == 10) {
            qwSetDI = 15;
        } else if ((dwSer == 7 || dwSer == 8) && dwFam == 0x44) {
            if (!bFeature(0x40000))
                qwSetDI = 7;
            else if (n == 2 || n == 4)
                qwSetDI = 255;
        } else if (dwSer == 9 && bWideDigital()) {
            qwSetDI = fnWideGroups(qwAI, m_stHwInfo.wDISync);
        } else if (dwSer == 9) {
            qwSetDI = qwOnes(m_stHwInfo.wDISync);
        } else if (dwSer == 7 || dwSer == 8) {
            for (uint32_t c = 0; c < 32; ++c)
                if (qwAI & (1ull << c))
                    qwSetDI |= 1ull << (c % 3);
        } else if ((dwSer == 3 || dwSer == 4) && dwFam == 0x49) {
            // One nibble of digital mode per channel: 4, 2 or no lines.
            for (uint32_t c = 0; c < 16; ++c) {
                if (!(qwAI & (1ull << c)))
                    continue;
                const uint64_t qwNibble = (qwDIReq >> (4 * c)) & 0xF;
                qwSetDI |= (qwNibble > 3 ? 0xFull : qwNibble != 0 ? 0x3ull : 0) << (4 * c);
            }
        } else {
            qwSetDI = fnWidthGroups(qwAI);
        }
        break;
    }
    case KRVM_TYPE_AO: {
        pstSet->adwSetAOMask[0] = static_cast<uint32_t>(qwCombined);
        if (!bFeature(0x4) || qwDOReq == 0)
            break;
        if (dwSer == 9 && bWideDigital()) {
            qwSetDO = fnWideGroups(qwCombined, m_stHwInfo.wDOSync);
        } else if (dwSer == 9) {
            qwSetDO = 15;
        } else if (dwSer == 7 || dwSer == 8) {
            qwSetDO = 7;
        } else if (dwSer == 10) {
            if (qwCombined == 1 || qwCombined == 2) {
                qwSetDO = qwDOReq & 0xF;
            } else if (qwCombined == 3) {
                // Two outputs carry one or two lines as bit 15 each, or all
                // four lines as bits 14 and 15.
                const uint32_t dwRequested = dwCount(qwDOReq & 0xF);
                qwSetDO = (dwRequested == 1 || dwRequested == 2) ? (qwDOReq & 0xF) : 15;
            }
        } else if (dwSer == 3 || dwSer == 4) {
            qwSetDO = fnWidthGroups(qwCombined);
        }
        break;
    }
    case KRVM_TYPE_DI:
        qwSetDI = qwCombined;
        break;
    case KRVM_TYPE_DO:
        qwSetDO = qwCombined;
        break;
    case KRVM_TYPE_DIO:
        if (qwDIReq != 0)
            qwSetDI = qwCombined;
        else
            qwSetDO = qwCombined;
        break;
    default:
        break;
    }
    pstSet->adwSetDIMask[0] = dwLowWord(qwSetDI);
    pstSet->adwSetDIMask[1] = dwHighWord(qwSetDI);
    pstSet->adwSetDOMask[0] = dwLowWord(qwSetDO);
    pstSet->adwSetDOMask[1] = dwHighWord(qwSetDO);
}

// ---- digital lines of analog cards ----

bool CKrvmHardware::bLineInTriggerUse(uint32_t dwLine) const
{
    const uint32_t dwIndex = m_dwFirstMPLine + dwLine;
    if (dwIndex >= QVXE_TRIG_INPUTS)
        return true;
    const uint32_t dwSer = dwSeries();
    const uint32_t dwOutputs = (dwSer == 5 || dwSer == 6) ? kOutputWordS56 : kOutputWord;
    const uint32_t dwBit = dwIndex < 31 ? (2u << dwIndex) : 0;
    return (m_stTrigSet.adwFlags[dwIndex] & dwOutputs) != 0 ||
           ((m_stTrigSet.dwTrigOR | m_stTrigSet.dwTrigAND) & dwBit) != 0;
}

void CKrvmHardware::vSetDigitalLine(uint32_t dwLine, uint32_t dwMode)
{
    // The channel mask never takes a line from an output of the trigger setup.
    if (dwLine >= m_dwMPLines || bLineInTriggerUse(dwLine))
        return;
    krvm_dwSetParam_i32(m_hCard, KRVM_X0_MODE + dwLine, static_cast<int32_t>(dwMode));
    vSetLineMode(dwLine, dwMode & 0xFFFFFu);
}

void CKrvmHardware::vSetDigitalInputLines()
{
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    const uint64_t qwAI = m_stChMaskSet.adwSetAIMask[0];
    uint32_t adwCh[32];
    const uint32_t n = dwChannels(qwAI, adwCh, 32);
    const uint32_t dwBits = m_dwBitsPerSample;
    uint32_t dwR = m_dwAnalogResolution;
    auto fnLines = [&](uint32_t dwFirst, uint32_t dwCountLines, uint32_t dwMode) {
        for (uint32_t i = dwFirst; i < dwFirst + dwCountLines && i < m_dwMPLines; ++i)
            vSetDigitalLine(i, dwMode);
    };
    // Line selectors of the channels, in the order of the enabled channels.
    auto fnSelectors = [&](const uint32_t* padwWords, uint32_t dwWords) {
        for (uint32_t k = 0; k < n && k < dwWords; ++k)
            if (padwWords[k] != 0 && adwCh[k] < 8)
                krvm_dwSetParam_i32(m_hCard, KRV_DIGMODE0 + adwCh[k], static_cast<int32_t>(padwWords[k]));
    };
    auto fnLess = [&](uint32_t dwLess) { return dwBits > dwLess ? dwBits - dwLess : 0; };

    if (dwSer == 5 || dwSer == 6) {
        fnLines(0, m_stHwInfo.wDISync, KRVM_XMODE_DIGIN);
    } else if ((dwSer == 7 || dwSer == 8) && dwFam == 0x44 && bFeature(0x40000)) {
        const uint32_t dwMode = n == 4 ? KRVM_XMODE_OPTDIGIN2BIT : n == 2 ? KRVM_XMODE_OPTDIGIN4BIT : 0;
        fnLines(3, m_dwMPLines > 3 ? m_dwMPLines - 3 : 0, dwMode);
        if (n == 4)
            dwR = fnLess(2);
        else if (n == 2)
            dwR = fnLess(4);
    } else if ((dwSer == 7 || dwSer == 8) && dwFam == 0x44) {
        const bool bTwoBit = qwAI == 0x3;
        fnLines(0, m_stHwInfo.wDISync, bTwoBit ? KRVM_XMODE_DIGIN2BIT : KRVM_XMODE_DIGIN);
        dwR = bTwoBit ? fnLess(2) : fnLess(1);
    } else if (dwSer == 7 || dwSer == 8) {
        fnLines(0, m_stHwInfo.wDISync, KRVM_XMODE_DIGIN);
        dwR = fnLess(1);
    } else if (dwSer == 10) {
        fnLines(0, m_dwMPLines, KRVM_XMODE_DIGIN);
        for (uint32_t k = 0; k < n; ++k)
            if (adwCh[k] < 8)
                krvm_dwSetParam_i32(m_hCard, KRV_DIGMODE0 + adwCh[k], 0x398A4000);
    } else if (dwSer == 9 && !bWideDigital()) {
        fnLines(1, m_stHwInfo.wDISync, KRVM_XMODE_DIGIN);
        if (n == 1) {
            const uint32_t adw[] = {0x398A0000};
            fnSelectors(adw, 1);
            dwR = 13;
        } else if (n >= 2) {
            // The lines spread over the channels in turns of three.
            const uint32_t adwTwo[3] = {0x29800000, 0x39400000, 0};
            const uint32_t adwMore[3] = {0x28000000, 0x30000000, 0x38000000};
            const uint32_t* padw = n <= 3 ? adwTwo : adwMore;
            for (uint32_t k = 0; k < n; ++k)
                if (padw[k % 3] != 0 && adwCh[k] < 8)
                    krvm_dwSetParam_i32(m_hCard, KRV_DIGMODE0 + adwCh[k],
                                        static_cast<int32_t>(padw[k % 3]));
            dwR = n <= 3 ? 14 : 15;
        }
    } else if (dwSer == 9 && bFeature(0x8000)) {
        fnLines(4, 8, KRVM_XMODE_DIGIN);
        if (n == 0) {
            krvm_dwSetParam_i32(m_hCard, KRV_DIGMODE0, static_cast<int32_t>(0x9CA30000u));
        } else if (n > 7) {
            uint32_t adw[8] = {0x80000000u};
            for (uint32_t i = 0; i < 7; ++i)
                adw[1 + i] = 0x88000000u + i * 0x8000000u;
            fnSelectors(adw, 8);
        } else if (n == 4) {
            const uint32_t adw[4] = {0x8C000000u, 0x9C800000u, 0xAD000000u, 0xBD800000u};
            fnSelectors(adw, 4);
        } else {
            const uint32_t adw[2] = {0x9CA30000u, 0xBDAB4000u};
            fnSelectors(adw, n == 1 ? 1 : 2);
        }
        dwR = fnLess(n > 7 ? 1 : n == 4 ? 2 : 4);
    } else if (dwSer == 9) {
        fnLines(4, 16, KRVM_XMODE_DIGIN);
        if (n > 7) {
            uint32_t adw[8] = {0x8C000000u};
            for (uint32_t i = 0; i < 7; ++i)
                adw[1 + i] = 0x9C800000u + i * 0x10800000u;
            fnSelectors(adw, 8);
        } else if (n >= 4) {
            const uint32_t adw[4] = {0x9CA30000u, 0xBDAB4000u, 0xDEB38000u, 0xFFBBC000u};
            fnSelectors(adw, 4);
        } else if (n >= 2) {
            const uint32_t adw[2] = {0xBDAB4000u, 0xFFBBCF00u};
            fnSelectors(adw, 2);
        } else if (n == 1) {
            const uint32_t adw[1] = {0xFFBBCFFFu};
            fnSelectors(adw, 1);
        }
        dwR = fnLess(n > 7 ? 2 : n >= 4 ? 4 : n >= 2 ? 8 : 16);
    } else if ((dwSer == 3 || dwSer == 4) && dwFam == 0x49) {
        const uint64_t qwDI = qwJoinHL(m_stChMaskSet.adwSetDIMask[1], m_stChMaskSet.adwSetDIMask[0]);
        uint32_t dwLargest = 0;
        for (uint32_t k = 0; k < n; ++k) {
            const uint64_t qwNibble = (qwDI >> (4 * adwCh[k])) & 0xF;
            const uint32_t dwCode = qwNibble == 0xF ? 2 : qwNibble == 0x3 ? 1 : 0;
            krvm_dwSetParam_i32(m_hCard, KRV_DIGITALMODE0 + adwCh[k], static_cast<int32_t>(dwCode));
            if (dwCode > dwLargest)
                dwLargest = dwCode;
        }
        dwR = fnLess(dwLargest == 2 ? 4 : dwLargest == 1 ? 2 : 0);
    } else if (dwSer == 3 || dwSer == 4) {
        krvm_dwSetParam_i64(m_hCard, KRV_READDIGITAL, 1);
    }
    // With 8-bit data or a data conversion the sample keeps its width.
    if (!(m_stModeSet.dwFlags & 0x30))
        m_dwAnalogResolution = dwR;
}

void CKrvmHardware::vSetDigitalOutputLines()
{
    const uint32_t dwSer = dwSeries();
    const uint64_t qwAO = m_stChMaskSet.adwSetAOMask[0];
    const uint64_t qwDO = qwJoinHL(m_stChMaskSet.adwSetDOMask[1], m_stChMaskSet.adwSetDOMask[0]);
    uint32_t adwCh[32];
    const uint32_t n = dwChannels(qwAO, adwCh, 32);
    uint32_t dwR = m_dwAnalogResolution;
    auto fnLine = [&](uint32_t dwLine, uint32_t dwChannel, uint32_t dwBit) {
        vSetDigitalLine(dwLine, KRVM_XMODE_DIGOUT | dwOutSource(dwChannel) | dwOutBit(dwBit));
    };

    if ((dwSer == 7 || dwSer == 8) && !bFeature(0x40000)) {
        if (n == 4) {
            for (uint32_t i = 0; i < 3; ++i)
                fnLine(i, i, 15);
            dwR = 15;
        } else if (n == 2) {
            fnLine(0, adwCh[0], 14);
            fnLine(1, adwCh[0], 15);
            fnLine(2, adwCh[1], 15);
            dwR = 14;
        } else if (n == 1) {
            for (uint32_t i = 0; i < 3; ++i)
                fnLine(i, adwCh[0], 13 + i);
            dwR = 13;
        }
    } else if (dwSer == 9 && !bWideDigital()) {
        if (n > 3) {
            for (uint32_t i = 0; i < 4; ++i)
                fnLine(i, i, 15);
            dwR = 15;
        } else if (n == 2) {
            for (uint32_t k = 0; k < 2; ++k) {
                fnLine(2 * k, adwCh[k], 14);
                fnLine(2 * k + 1, adwCh[k], 15);
            }
            dwR = 14;
        } else if (n == 1) {
            for (uint32_t i = 0; i < 4; ++i)
                fnLine(i, adwCh[0], 12 + i);
            dwR = 12;
        }
    } else if (dwSer == 9) {
        if (n > 7) {
            for (uint32_t k = 0; k < 8; ++k) {
                fnLine(4 + 2 * k, adwCh[k], 14);
                fnLine(5 + 2 * k, adwCh[k], 15);
            }
            dwR = 14;
        } else if (n >= 4) {
            for (uint32_t k = 0; k < 4; ++k)
                for (uint32_t j = 0; j < 4; ++j)
                    fnLine(4 + 4 * k + j, adwCh[k], 12 + j);
            dwR = 12;
        } else if (n >= 2) {
            // Eight lines per channel: the driver spreads them over the
            // sample's low bits.
            for (uint32_t k = 0; k < 2; ++k)
                for (uint32_t j = 0; j < 8; ++j)
                    vSetDigitalLine(4 + 8 * k + j, 0x700008u | dwOutSource(adwCh[k]));
            dwR = 8;
        } else if (n == 1) {
            for (uint32_t j = 0; j < 16; ++j)
                vSetDigitalLine(4 + j, 0xF00008u | dwOutSource(adwCh[0]));
            dwR = 0;
        }
    } else if (dwSer == 10) {
        uint32_t adwLines[4];
        const uint32_t m = dwChannels(qwDO & 0xF, adwLines, 4);
        if (n == 2) {
            if (m <= 2) {
                for (uint32_t k = 0; k < m; ++k)
                    fnLine(adwLines[k], adwCh[k], 15);
                dwR = 15;
            } else {
                for (uint32_t k = 0; k < m; ++k)
                    fnLine(adwLines[k], adwCh[k % 2], k < 2 ? 15 : 14);
                dwR = 14;
            }
        } else if (n == 1) {
            for (uint32_t k = 0; k < m; ++k)
                fnLine(adwLines[k], adwCh[0], 15 - k);
            dwR = 16 - m;
        }
    } else if (dwSer == 3 || dwSer == 4) {
        krvm_dwSetParam_i32(m_hCard, KRV_PATTERNENABLE, 1);
    }
    if (!(m_stModeSet.dwFlags & 0x30))
        m_dwAnalogResolution = dwR;
}

void CKrvmHardware::vLeaveDigitalLines()
{
    const uint32_t dwSer = dwSeries();
    const uint32_t dwDigital = (dwSer == 7 || dwSer == 8) ? 0x60084u : KRVM_XMODE_DIGIN;
    for (uint32_t i = 0; i < m_dwMPLines; ++i) {
        if (bLineInTriggerUse(i))
            continue;
        const uint32_t dwCurrent = dwReadReg(KRVM_X0_MODE + i);
        if (dwCurrent & dwDigital)
            krvm_dwSetParam_i32(m_hCard, KRVM_X0_MODE + i,
                                static_cast<int32_t>(dwCurrent & ~dwDigital));
    }
    if (dwSer == 9 || dwSer == 10) {
        const uint32_t dwChannelsOfCard =
            m_dwFncType == KRVM_TYPE_AI ? m_stHwInfo.wAISync : m_stHwInfo.wAOSync;
        for (uint32_t c = 0; c < dwChannelsOfCard && c < 8; ++c)
            krvm_dwSetParam_i32(m_hCard, KRV_DIGMODE0 + c, 0);
    }
    if ((dwSer == 3 || dwSer == 4) && m_dwFncType == KRVM_TYPE_AO && bFeature(0x4))
        krvm_dwSetParam_i32(m_hCard, KRV_PATTERNENABLE, 0);
    if (!bIsAveragingMode(m_stModeSet.dwMode) && !(m_stModeSet.dwFlags & 0x30))
        m_dwAnalogResolution = m_dwBitsPerSample;
}
