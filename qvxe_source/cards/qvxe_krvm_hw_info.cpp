// SPDX-License-Identifier: GPL-3.0-or-later
// CKrvmHardware: information updates and derived values. Setup changes make
// parts of the information stale; these operations read the driver again or
// compute the limits from the enabled channels, the clock and the mode:
// maximum sample rates, memory, segment and pretrigger limits, the analog
// input resolution, the status and calibration reports, and the rates and
// sizes the engine and the transfer thread use.
#include <cstring>

#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_filevirt.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"

namespace {

// Covers the averaging modes, their 16 bit variants and boxcar, each as STD and FIFO.
// dwUpdateAIInfo uses it to decide whether the largest sample value grows with the number of
// averages.
bool bIsAveragingMode(uint32_t dwMode)
{
    return dwMode == KRV_REC_STD_AVERAGE || dwMode == KRV_REC_STD_AVERAGE_16BIT ||
           dwMode == KRV_REC_FIFO_AVERAGE || dwMode == KRV_REC_FIFO_AVERAGE_16BIT ||
           dwMode == KRV_REC_STD_BOXCAR || dwMode == KRV_REC_FIFO_BOXCAR;
}

// a - b, not below 0.
uint64_t qwSub(uint64_t qwA, uint64_t qwB)
{
    // The operands are unsigned, so a plain 3 - 4 would wrap to almost 2^64 and end up as an
    // enormous limit.
    return qwA > qwB ? qwA - qwB : 0;
}

}  // namespace

// ---- clock ----

uint32_t CKrvmHardware::dwUpdateClkInfo()
{
    // Starts from the absolute limits of the card and lets one channel multiplexing rule lower
    // them: qwR for the internal clock, qwE for the external one. The absolute limits are only
    // read, so repeated calls do not lower the result step by step. The channel masks and the
    // clock setup must be current before the call.
    ST_QVXE_CLKINFO& st = m_stClkInfo;
    const uint64_t qwA = st.qwAbsMaxClock;
    const uint64_t qwX = m_qwMaxExtClock;
    const uint32_t dwM = m_dwMaxModuleCh;
    const uint32_t dwType = m_stHwInfo.dwType & 0xFFFFFFu;
    const uint32_t dwMod = dwModel();
    const uint32_t dwClockMode = m_stClkSet.dwClockMode;
    // Divisor of the rate rules below. Digital channels count in groups of 16, so 32 of them give
    // 2, while 8 would give 0 and are raised to 1 to keep the divisions valid.
    uint32_t dwD = m_bDigitalCh ? dwM / 16 : dwM;
    if (dwD < 1)
        dwD = 1;
    const bool bModule1Unused = m_aqwModuleMask[1] == 0;
    uint64_t qwR = qwA;
    uint64_t qwE = qwX;

    // A multiplexing value outside 0 to 7 leaves both limits at their absolute maximum.
    switch (m_dwChMuxInfo) {
    case 0:
        // These two models lose half of both rates only when all channels of a module are in use.
        if ((dwMod == 0x7011 || dwMod == 0x7021) && dwM == m_stHwInfo.dwChPerModule) {
            qwR /= 2;
            qwE /= 2;
        }
        // Both clock edges sample, so the external clock may only run at half.
        if (dwMod == 0x7725 && (dwClockMode == KRV_CM_EXTERNAL1 || dwClockMode == KRV_CM_EXTERNAL) &&
            m_stClkSet.dwClockFlags2 == 4)
            qwE /= 2;
        // A quartz can only lower the internal limit, never raise it; the external limit does not
        // depend on it.
        if (dwClockMode == KRV_CM_QUARTZ1 && qwR > st.dwQuartz1)
            qwR = st.dwQuartz1;
        if (dwClockMode == KRV_CM_QUARTZ2 && qwR > st.dwQuartz2)
            qwR = st.dwQuartz2;
        break;
    case 1:
        // The masks 0x3 and 0xC are the channel pairs 0/1 and 2/3, which run at a fixed 1.25 GHz.
        // Another pair, such as 0x5, goes on to the division by dwD further down.
        if ((dwType == 0x72234 || dwType == 0x82234) &&
            (m_aqwModuleMask[0] == 0x3 || m_aqwModuleMask[0] == 0xC)) {
            qwR = qwE = 1250000000ull;
        } else if (dwType == 0x54142 || dwType == 0x64142) {
            // For these types the external limit follows the internal one instead of qwX: the full
            // rate for one channel, a fixed 250 MHz for two, and an equal share of qwA beyond
            // that.
            if (dwD < 2) {
                qwR = qwE = qwA;
            } else if (dwD == 2) {
                qwR = qwE = 250000000ull;
            } else {
                qwR = qwA / dwD;
                qwE = qwR;
            }
        } else {
            // Channels share the rate equally: a 500 MHz maximum with four channels leaves 125
            // MHz.
            qwR = qwA / dwD;
            qwE = qwX / dwD;
        }
        break;
    case 2:
        qwE = qwX;
        // Even with a divisor of 1 the full rate needs channel 0 of a module. A mask above 1 means
        // a higher channel is enabled, so mask 0x2 gets half the rate where mask 0x1 gets all of
        // it.
        qwR = (dwD < 2 && (m_aqwModuleMask[0] > 1 || m_aqwModuleMask[1] > 1)) ? qwA / 2 : qwA / dwD;
        break;
    case 3:
        // Full rate is left to channel 0 of module 0 running alone. Any other selection gets half
        // of it, or 105 MHz on the two listed types; the external limit is not reduced.
        if (m_aqwModuleMask[0] == 1 && bModule1Unused)
            qwR = qwA;
        else
            qwR = (dwType == 0x33025 || dwType == 0x43025) ? 105000000ull : qwA / 2;
        qwE = qwX;
        break;
    case 4:
        if (m_aqwModuleMask[0] == 1 && bModule1Unused) {
            qwR = qwA;
            qwE = qwX;
        } else if (dwType == 0x33026 || dwType == 0x43026) {
            // One channel on each module keeps 105 MHz; every other selection that reaches this
            // point gets 52.5 MHz.
            qwR = (m_aqwModuleMask[0] == 1 && m_aqwModuleMask[1] == 1) ? 105000000ull : 52500000ull;
            qwE = qwX / dwD;
        } else {
            // The internal rate loses a further factor of two against the external one: with dwD
            // of 2 it falls to a quarter of qwA, while the external limit falls to half of qwX.
            qwR = qwA / dwD / 2;
            qwE = qwX / dwD;
        }
        break;
    case 5:
        // Only the use of both modules at once costs rate; the number of channels within a module
        // does not matter here.
        qwR = (m_aqwModuleMask[0] != 0 && m_aqwModuleMask[1] != 0) ? qwA / 2 : qwA;
        qwE = qwX;
        break;
    case 6:
        // Up to three channels run at full rate. Four give 2/4, half the rate, and eight give 2/8,
        // a quarter.
        if (dwD >= 4) {
            qwR = 2 * qwA / dwD;
            qwE = 2 * qwX / dwD;
        }
        break;
    case 7:
        // This rule looks at the total number of channels, not at those of one module. A type
        // without a rule is logged and keeps the absolute limits.
        if (m_dwTotalCh >= 5) {
            if (dwType == 0x95968 || dwType == 0x96568)
                qwR = qwE = 80000000ull;
            else
                vLog(false, "CKrvmHardware::dwUpdateClkInfo - no rate rule for %u channels of type %x\n",
                     m_dwTotalCh, dwType);
        }
        break;
    default:
        break;
    }
    st.qwMaxIntClock = qwR;
    st.qwMaxExtClock = qwE;

    const uint32_t dwSer = dwSeries();
    if (dwSer == 3 || dwSer == 4) {
        // With 8 bit samples two channels share one slot: four channels get 50 MHz / 2 = 25 MHz,
        // where wider samples get 12.5 MHz. The test for dwD below 2 also keeps dwD / 2 from
        // becoming zero.
        if (m_dwBitsPerSample == 8)
            st.adwExtRanges[0] = dwD < 2 ? 50000000u : 50000000u / (dwD / 2);
        else
            st.adwExtRanges[0] = 50000000u / dwD;
    } else {
        memset(st.adwExtRanges, 0, sizeof(st.adwExtRanges));
    }
    const uint32_t dwFam = dwFamily();
    // A grouped card is marked KIND_KELSYNC by dwUpdateHwInfo, so once that has run these families
    // no longer gain the flag here.
    if ((dwFam == 0x22 || dwFam == 0x44) && !(m_dwKind & KIND_KELSYNC))
        st.dwFlags |= 0x20;
    // The group master of family 0x77 hands its clock to the group.
    if (dwFam == 0x77 && m_dwGroupId != 0 && m_bGroupMaster && !QVXEHwFlags::bGetIgnoreSync())
        st.dwAvailClockModes &= ~(KRV_CM_EXTERNAL1 | KRV_CM_EXTERNAL);
    // In a group of remote cards only the leader may offer its internal clock as an output.
    if ((m_stHwInfo.dwFlags & QVXE_HWFLAG_REMOTE) && !bIsGroupLeader())
        st.dwFlags &= ~QVXE_CLKFLAG_OUTPUTINT;
    return QVXE_ERR_NONE;
}

// ---- memory ----

uint32_t CKrvmHardware::dwUpdateMemInfo()
{
    // Works through eight numbered steps whose order matters: step 5 copies the minimum and step
    // size found in step 2, and the replay case after it overwrites the general loop and segment
    // values. The mode, the enabled channels and the sample rate all enter the result, so a change
    // to any of them makes it stale.
    ST_QVXE_MEMINFO& st = m_stMemInfo;
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    const uint32_t dwMode = m_stModeSet.dwMode;
    const bool b8Bit = (m_stModeSet.dwFlags & 0x10) != 0;
    const uint64_t qwT = m_dwTotalCh;
    // qwB divides in many places below, so an unknown sample size of 0 counts as one byte. Mode
    // flag 0x10 forces one byte whatever the card's own sample size is.
    const uint64_t qwB = b8Bit ? 1 : (m_dwBytesPerSample != 0 ? m_dwBytesPerSample : 1);
    uint64_t qwU = 1;
    // Factor for digital cards with few channels per module: one channel gives 8, four give 2, any
    // other count 1. It stretches the default posttrigger limit and the alignment of series 3 and
    // 4.
    if (bDigitalFunction()) {
        switch (m_dwMaxModuleCh) {
        case 1: qwU = 8; break;
        case 2: qwU = 4; break;
        case 4: qwU = 2; break;
        default: qwU = 1; break;
        }
    }
    const uint64_t qwF = dwFrameBits();
    // Card memory counted in the units of the memory length, the same relation qwGetMemBytes uses
    // in reverse. For example, 1 GiB with 32 frame bits gives 8 * 2^30 / 32 = 268435456. Without
    // frame bits the sample size is used instead.
    const uint64_t qwS = qwF != 0 ? 8 * m_qwMemBytes / qwF : m_qwMemBytes / qwB;
    const bool bInputFunction = m_dwFncType == KRVM_TYPE_AI || m_dwFncType == KRVM_TYPE_DI ||
                                m_dwFncType == KRVM_TYPE_DIO;
    const bool bOutputFunction = m_dwFncType == KRVM_TYPE_AO || m_dwFncType == KRVM_TYPE_DO ||
                                 m_dwFncType == KRVM_TYPE_DIO;
    const bool bKnownSeries = dwSer >= 3 && dwSer <= 10;
    if (!bKnownSeries && bInputFunction)
        vLog(false, "CKrvmHardware::dwUpdateMemInfo - unknown card series %u\n", dwSer);

    // 1. Maximum posttrigger.
    uint64_t qwMaxPost;
    // In the segmented modes the posttrigger must fit into memory, less a reserve given in bytes.
    // Series 7 with qwS of 2^30, two channels and 2 byte samples gives 2^30 / 4 - 16 = 268435440.
    // qwSub turns a memory smaller than the reserve into 0.
    switch (dwMode) {
    case KRV_REC_STD_MULTI:
    case KRV_REC_STD_ABA:
    case KRV_REC_STD_SEGSTATS:
    case KRV_REC_STD_AVERAGE:
    case KRV_REC_STD_AVERAGE_16BIT:
    case KRV_REC_STD_BOXCAR:
        if (dwSer == 9)
            qwMaxPost = qwT != 0 ? qwSub(qwS / qwT, 32 / qwB) : qwSub(qwS, 32 / qwB);
        else if (dwSer == 7 || dwSer == 8)
            qwMaxPost = qwT != 0 ? qwSub(qwS / (2 * qwT), 32 / qwB) : qwSub(qwS, 32 / qwB);
        else if (dwSer == 10)
            qwMaxPost = qwT != 0 ? qwSub(qwS / (2 * qwT), 64 / qwB) : qwSub(qwS, 64 / qwB);
        else
            qwMaxPost = qwSub(qwS, 4);
        break;
    case KRV_REC_STD_GATE:
        qwMaxPost = qwSub(qwS, 4);
        break;
    default:
        // Not bound to the memory size: 8589934588 samples, or eight times as many for a single
        // digital channel. Both exceed 32 bits, which is why the value is stored as a high and a
        // low word.
        qwMaxPost = qwU * 0x1FFFFFFFCull;
        break;
    }
    vSet64(&st.dwMaxPostH, &st.dwMaxPostL, qwMaxPost);

    // 2. Memory size.
    st.dwMinMem = dwReadReg(KRV_AVAILMEMSIZE_MIN);
    st.dwMemStepsize = dwReadReg(KRV_AVAILMEMSIZE_STEP);
    // This has to happen before step 5 copies both values, so that the segment limits double along
    // with the memory limits.
    if (b8Bit) {
        st.dwMinMem *= 2;
        st.dwMemStepsize *= 2;
    }
    uint64_t qwMaxMem = qwReadReg64(KRV_AVAILMEMSIZE_MAX);
    // These three modes take the computed memory size instead of the register; their FIFO
    // counterparts keep the register value.
    if (dwMode == KRV_REC_STD_AVERAGE || dwMode == KRV_REC_STD_AVERAGE_16BIT ||
        dwMode == KRV_REC_STD_BOXCAR)
        qwMaxMem = qwS;
    vSet64(&st.dwMaxMemH, &st.dwMaxMemL, qwMaxMem);

    // 3. Trigger alignment of posttrigger and pretrigger.
    uint32_t dwAlign = 0;
    // The alignment is a fixed number of bytes turned into samples: 32 bytes at 2 bytes per sample
    // give 16. Family 0x75 uses 8 samples whatever the sample size. Series 3 and 4 also depend on
    // dwClockDivisor, so the clock information and the sample rate must be up to date.
    if (dwSer == 7 || dwSer == 8)
        dwAlign = static_cast<uint32_t>(32 / qwB);
    else if (dwSer == 10)
        dwAlign = static_cast<uint32_t>(64 / qwB);
    else if (dwSer == 5 || dwSer == 6 || dwSer == 9)
        dwAlign = dwFam == 0x75 ? 8 : static_cast<uint32_t>(16 / qwB);
    else if (dwSer == 3 || dwSer == 4)
        dwAlign = static_cast<uint32_t>(4 * qwU * dwClockDivisor());
    // Zero means that no rule matched the series; the minimum and step values stored before then
    // stay in place.
    if (dwAlign != 0) {
        st.dwMinPost = st.dwPostStepsize = dwAlign;
        st.dwMinSegPre = st.dwSegPreStepsize = dwAlign;
    }

    // 4. Loops.
    st.dwMinLoop = dwReadReg(KRV_AVAILLOOPS_MIN);
    vSet64(&st.dwMaxLoopH, &st.dwMaxLoopL, qwReadReg64(KRV_AVAILLOOPS_MAX));
    st.dwLoopStepsize = dwReadReg(KRV_AVAILLOOPS_STEP);

    // 5. Segment size.
    st.dwMinSegment = st.dwMinMem;
    // Starting values for all modes; the averaging modes and the multi replay replace them below.
    st.dwSegmentStepsize = st.dwMemStepsize;
    uint64_t qwMaxSegment = qwMaxMem;
    // The averaging modes read their segment limits from registers of their
    // own; the maximum is shared by the enabled channels.
    auto qwAverageSegments = [&](uint32_t dwMinReg, uint32_t dwStepReg, uint32_t dwMaxReg) {
        // Besides returning the maximum, this stores the minimum and the step size directly. A
        // channel total of 0 counts as 1 to avoid a division by zero. A register value of 131072
        // with four channels gives 32768.
        st.dwMinSegment = dwReadReg(dwMinReg);
        st.dwSegmentStepsize = dwReadReg(dwStepReg);
        return static_cast<uint64_t>(dwReadReg(dwMaxReg) / (qwT != 0 ? qwT : 1));
    };
    switch (dwMode) {
    case KRV_REC_STD_MULTI:
    case KRV_REC_STD_ABA:
    case KRV_REC_STD_SEGSTATS:
        qwMaxSegment = (dwSer == 7 || dwSer == 8) ? qwS / 2 : qwS;
        break;
    case KRV_REC_STD_BOXCAR:
        qwMaxSegment = qwS;
        break;
    case KRV_REC_FIFO_MULTI:
    case KRV_REC_FIFO_ABA:
        // FIFO segments on series 7 to 9 may reach 2^33 samples whatever the memory holds; other
        // series stay bound to the memory maximum.
        qwMaxSegment = (dwSer >= 7 && dwSer <= 9) ? 0x200000000ull : qwMaxMem;
        break;
    case KRV_REC_STD_AVERAGE:
    case KRV_REC_FIFO_AVERAGE:
        qwMaxSegment = qwAverageSegments(KRV_AVAILAVRGSEGSIZE_MIN, KRV_AVAILAVRGSEGSIZE_STEP,
                                         KRV_AVAILAVRGSEGSIZE_MAX);
        break;
    case KRV_REC_STD_AVERAGE_16BIT:
    case KRV_REC_FIFO_AVERAGE_16BIT:
        qwMaxSegment = qwAverageSegments(KRV_AVAILAVRG16BITSEGSIZE_MIN,
                                         KRV_AVAILAVRG16BITSEGSIZE_STEP,
                                         KRV_AVAILAVRG16BITSEGSIZE_MAX);
        break;
    default:
        break;
    }
    vSet64(&st.dwMaxSegmentH, &st.dwMaxSegmentL, qwMaxSegment);
    // Multi replay of series 7 to 10: one loop, segments as large as the memory.
    if (dwSer >= 7 && dwSer <= 10 && dwMode == KRV_REP_STD_MULTI) {
        // Must follow the general loop and segment values, as it replaces them. The copied words
        // are those of step 2, so doubled 8 bit limits carry over.
        st.dwMinLoop = 0;
        vSet64(&st.dwMaxLoopH, &st.dwMaxLoopL, 1);
        st.dwMinSegment = st.dwMinMem;
        st.dwSegmentStepsize = st.dwMemStepsize;
        st.dwMaxSegmentH = st.dwMaxMemH;
        st.dwMaxSegmentL = st.dwMaxMemL;
    }

    // 6. Maximum pretrigger (input cards only).
    uint64_t qwMaxPre = 0;
    if (bInputFunction) {
        // Where the frame size is known, a fixed bit budget is divided by it: 32 bits give 16384
        // on series 9 and 10, and 4096 on series 5 and 6. On series 3 and 4 a 128 bit frame gives
        // 1024 - 4 = 1020 and a 64 bit frame gives 2044. Without a frame size a constant is used.
        if (dwSer == 7 || dwSer == 8)
            qwMaxPre = 8192;
        else if (dwSer == 9 || dwSer == 10)
            qwMaxPre = qwF != 0 ? 0x80000 / qwF : 0x10000;
        else if (dwSer == 5 || dwSer == 6)
            qwMaxPre = qwF != 0 ? 0x20000 / qwF : 0x4000;
        else if (dwSer == 3 || dwSer == 4)
            qwMaxPre = qwF == 0 ? 16352 : (qwF >= 128 ? qwSub(0x20000 / qwF, 4) : 0x1FF00 / qwF);
    }
    // The largest budget is 0x80000, so the maximum always fits the low word.
    st.dwMaxSegPreH = 0;
    st.dwMaxSegPreL = static_cast<uint32_t>(qwMaxPre);

    // 7. Output buffer: up to the card memory (words 20 to 23: minimum,
    // maximum high and low, step).
    st.adwCardWord[0] = 0;
    st.adwCardWord[3] = 1;
    // Series 3 and 4 offer the output buffer only when the low half of their first version word is
    // above 8. Without the buffer the minimum stays 0 and the step 1, but the maximum is filled in
    // either way.
    if (bOutputFunction &&
        (dwSer >= 5 || ((dwSer == 3 || dwSer == 4) && (m_stHwInfo.adwVersion[0] & 0xFFFFu) > 8))) {
        st.adwCardWord[0] = 1024;
        st.adwCardWord[3] = 2;
    }
    st.adwCardWord[1] = dwHighWord(m_qwMemBytes);
    st.adwCardWord[2] = dwLowWord(m_qwMemBytes);

    // 8. The memory values the mode uses (QVXE_MEMFLAG_ bits) and the
    // averaging limits.
    uint32_t dwMemFlags = 0;
    // The first entry also serves as the marker: as long as it is 0, the mode has no averaging
    // registers to read.
    uint32_t adwAverageRegs[3] = {0, 0, 0};
    // The values are sums of flag bits. The averaging modes use those of the matching multi mode
    // plus 32: 7 + 32 = 39 for STD and 14 + 32 = 46 for FIFO.
    switch (dwMode) {
    case KRV_REC_STD_SINGLE: dwMemFlags = 3; break;
    case KRV_REC_STD_MULTI:
    case KRV_REC_STD_ABA:
    case KRV_REC_STD_SEGSTATS: dwMemFlags = 7; break;
    case KRV_REC_STD_GATE: dwMemFlags = 19; break;
    case KRV_REC_FIFO_SINGLE: dwMemFlags = 28; break;
    case KRV_REC_FIFO_MULTI:
    case KRV_REC_FIFO_ABA:
    case KRV_REC_FIFO_SEGSTATS: dwMemFlags = 14; break;
    case KRV_REC_FIFO_GATE: dwMemFlags = 26; break;
    case KRV_REP_STD_SINGLE: dwMemFlags = 1; break;
    case KRV_REP_STD_MULTI: dwMemFlags = 13; break;
    case KRV_REP_STD_GATE:
    case KRV_REP_STD_CONTINUOUS:
    case KRV_REP_STD_SINGLERESTART: dwMemFlags = 9; break;
    case KRV_REP_FIFO_SINGLE:
    case KRV_REP_FIFO_MULTI: dwMemFlags = 12; break;
    case KRV_REP_FIFO_GATE: dwMemFlags = 8; break;
    case KRV_REP_STD_DDS: dwMemFlags = 0; break;
    case KRV_REC_STD_AVERAGE:
        dwMemFlags = 39;
        adwAverageRegs[0] = KRV_AVAILAVERAGES_MIN;
        adwAverageRegs[1] = KRV_AVAILAVERAGES_MAX;
        adwAverageRegs[2] = KRV_AVAILAVERAGES_STEP;
        break;
    case KRV_REC_FIFO_AVERAGE:
        dwMemFlags = 46;
        adwAverageRegs[0] = KRV_AVAILAVERAGES_MIN;
        adwAverageRegs[1] = KRV_AVAILAVERAGES_MAX;
        adwAverageRegs[2] = KRV_AVAILAVERAGES_STEP;
        break;
    case KRV_REC_STD_AVERAGE_16BIT:
    case KRV_REC_FIFO_AVERAGE_16BIT:
        dwMemFlags = dwMode == KRV_REC_STD_AVERAGE_16BIT ? 39 : 46;
        adwAverageRegs[0] = KRV_AVAILAVERAGES16BIT_MIN;
        adwAverageRegs[1] = KRV_AVAILAVERAGES16BIT_MAX;
        adwAverageRegs[2] = KRV_AVAILAVERAGES16BIT_STEP;
        break;
    case KRV_REC_STD_BOXCAR:
    case KRV_REC_FIFO_BOXCAR:
    case KRV_REC_FIFO_SINGLE_MONITOR:
        // The monitor mode shares the boxcar registers but keeps the flags of FIFO single, 28,
        // without the bit 32.
        dwMemFlags = dwMode == KRV_REC_STD_BOXCAR ? 39 : (dwMode == KRV_REC_FIFO_BOXCAR ? 46 : 28);
        adwAverageRegs[0] = KRV_AVAILBOXCARAVERAGES_MIN;
        adwAverageRegs[1] = KRV_AVAILBOXCARAVERAGES_MAX;
        adwAverageRegs[2] = KRV_AVAILBOXCARAVERAGES_STEPFACTOR;
        break;
    default:
        // No limits for a mode this card class does not know; nothing settable.
        vLog(false, "CKrvmHardware::dwUpdateMemInfo - unknown card mode %x\n", dwMode);
        break;
    }
    st.dwMemFlags = dwMemFlags;
    if (adwAverageRegs[0] != 0) {
        st.dwMinAverage = dwReadReg(adwAverageRegs[0]);
        st.dwMaxAverage = dwReadReg(adwAverageRegs[1]);
        st.dwAverageStep = dwReadReg(adwAverageRegs[2]);
    } else {
        // Outside the averaging modes only the step is reset; the minimum and maximum keep their
        // earlier values, and dwMemFlags does not contain the bit 32.
        st.dwAverageStep = 1;
    }
    return QVXE_ERR_NONE;
}

// ---- other information ----

uint32_t CKrvmHardware::dwUpdateHwInfo()
{
    // Group membership is applied before the base class does its own update. A card in a group
    // cannot use the external divider clock mode.
    if (m_dwGroupId != 0) {
        m_dwKind |= KIND_KELSYNC;
        m_stClkInfo.dwAvailClockModes &= ~KRV_CM_EXTDIVIDER;
    }
    return CHWBase::dwUpdateHwInfo();
}

// Fills the masks that name the clock master and the trigger master of a synchronised group. A
// card outside any group leaves both untouched.
uint32_t CKrvmHardware::dwUpdateModeInfo()
{
    if (m_dwGroupId == 0)
        return QVXE_ERR_NONE;
    ST_QVXE_MODEINFO& st = m_stModeInfo;
    // Series 5 to 10 run on the group master's clock; series 3 and 4 each on its own.
    uint32_t dwBit = m_dwGroupBit;
    const uint32_t dwSer = dwSeries();
    if (dwSer >= 5 && dwSer <= 10) {
        // Looks for the carrier card of the same group and takes its position. If none is found,
        // the card's own bit stays in use, as for series 3 and 4.
        for (uint32_t i = 0; i < dwGetDeviceCount(); ++i) {
            const CHWBase* poCard = poGetDevice(i);
            if (poCard != nullptr && poCard->dwGetSyncGroup() == m_dwGroupId && poCard->bIsCarrier()) {
                dwBit = poCard->dwGetSyncPosition();
                break;
            }
        }
    }
    // Only one word of each mask is written below, so the others have to be cleared or a former
    // master would remain set.
    memset(st.adwClkMasterMask, 0, sizeof(st.adwClkMasterMask));
    memset(st.adwTrigMasterMask, 0, sizeof(st.adwTrigMasterMask));
    // Position 37 becomes bit 5 of word 1. A position beyond the mask sets no bit, which leaves
    // the group without a clock master in the mask.
    if (dwBit < 32 * QVXE_DEVMASK_WORDS)
        st.adwClkMasterMask[dwBit / 32] = 1u << (dwBit % 32);
    // The trigger master is always position 0, whichever card supplies the clock.
    st.adwTrigMasterMask[0] = 1;
    return QVXE_ERR_NONE;
}

// Serves analog input cards only; any other function type is refused before anything changes. The
// result depends on the mode, the channel settings and the number of averages, so it has to be
// refreshed after each of them changes.
uint32_t CKrvmHardware::dwUpdateAIInfo()
{
    if (m_dwFncType != KRVM_TYPE_AI)
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    ST_QVXE_AIINFO& st = m_stAIInfo;
    const uint32_t dwMode = m_stModeSet.dwMode;
    st.dwAvailTrigModesOR = dwReadReg(KRV_TRIG_CH_AVAILMODESOR);
    st.dwAvailTrigModesAND = dwReadReg(KRV_TRIG_CH_AVAILMODESAND);
    // Gate modes trigger on levels only.
    if (dwMode == KRV_REC_STD_GATE || dwMode == KRV_REC_FIFO_GATE) {
        // Because the masks were just read from the registers, the removed bits come back by
        // themselves once the card leaves the gate modes.
        st.dwAvailTrigModesOR &= ~0x2001804u;
        st.dwAvailTrigModesAND &= ~0x2001804u;
    }
    const uint32_t dwR = m_dwAnalogResolution == 0 ? 16 : m_dwAnalogResolution;
    // Half the code range: 16 bits give 32768, 14 bits give 8192. The 64 bit constant keeps the
    // shift valid up to 32 bits; a resolution above that gives 0.
    const uint32_t dwFullScale = dwR >= 1 && dwR <= 32 ? static_cast<uint32_t>(1ull << (dwR - 1)) : 0;
    if (dwFamily() == 0x49) {
        // With digital mode values of 3 and above, resolution and maximum keep what they had.
        if (dwReadReg(KRV_DIGITALMODE0) < 3) {
            st.dwIResolution = dwR;
            st.dwMaxADCValue = dwFullScale;
        }
        // The count is tested first, since without channel settings there is no first entry to
        // read; the flag is then set.
        if (m_dwAISetCount > 0 && (m_pastAISet[0].dwFlags & 0x400))
            st.astPath[0].dwFlags &= ~0x20000000u;
        else
            st.astPath[0].dwFlags |= 0x20000000u;
    }
    const uint32_t dwSer = dwSeries();
    if (dwSer >= 7 && dwSer <= 10) {
        // With a card maximum of 8192 and 4 averages the largest value is 32768. Outside the
        // averaging modes it follows from the resolution alone.
        st.dwIResolution = dwR;
        // Averaged samples grow with the number of averages.
        st.dwMaxADCValue = bIsAveragingMode(dwMode) ? m_stMemSet.dwAverage * m_dwMaxADCValue
                                                    : dwFullScale;
    }
    return QVXE_ERR_NONE;
}

// Publishes the output and offset ranges. Cards without a programmable offset get their stored
// offset limits written back unchanged.
uint32_t CKrvmHardware::dwUpdateAOInfo()
{
    ST_QVXE_AOINFO& st = m_stAOInfo;
    int32_t lGainMin = lReadReg(KRV_READAOGAINMIN);
    int32_t lGainMax = lReadReg(KRV_READAOGAINMAX);
    const bool bOffset = (st.dwAOFlags & KRVM_AO_PROGOFFSET) != 0;
    int32_t lOffsMin = bOffset ? lReadReg(KRV_READAOOFFSETMIN) : st.lMinOffset;
    int32_t lOffsMax = bOffset ? lReadReg(KRV_READAOOFFSETMAX) : st.lMaxOffset;
    // The amplifier modes scale the output range.
    const uint32_t dwAmp = m_stModeSet.dwFlags & 0xC;
    if (dwAmp != 0) {
        // Flag 0x4 wins if both amplifier flags are set. A maximum of 3000 becomes 3000 * 3.3333 +
        // 0.5, cut to 10000; with the other flag it is 12000.
        const double dFactor = (dwAmp & 0x4) ? 3.3333 : 4.0;
        lGainMin = static_cast<int32_t>(lGainMin * dFactor + 0.5);
        lGainMax = static_cast<int32_t>(lGainMax * dFactor + 0.5);
        // Only offsets freshly read from the registers are scaled. The stored limits of a fixed
        // offset would otherwise grow by the factor on every call.
        if (bOffset) {
            lOffsMax = static_cast<int32_t>(lOffsMax * dFactor + 0.5);
            // The cast cuts towards zero, so a negative minimum needs -0.5 to round properly:
            // -1000 becomes -3333.8 and then -3333.
            lOffsMin = static_cast<int32_t>(lOffsMin * dFactor - 0.5);
        }
    }
    st.lMinOutput = lGainMin;
    st.lMaxOutput = lGainMax;
    st.lMinOffset = lOffsMin;
    st.lMaxOffset = lOffsMax;
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwUpdateDOInfo()
{
    static const char s_szMessage[] = "%s - function not available for that card type\n";
    // Cards of series 4 pass whatever their function type is.
    if (m_dwFncType != KRVM_TYPE_DO && m_dwFncType != KRVM_TYPE_DIO && dwSeries() != 4) {
        vLog(false, s_szMessage, "dwUpdateDOInfo");
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    }
    ST_QVXE_DOINFO& st = m_stDOInfo;
    st.dwDOFlags = dwReadReg(KRV_READDOFEATURES);
    st.dwAvailStopLevels = dwReadReg(KRV_AVAILSTOPLEVEL) & ~KRVM_STOPLVL_CUSTOM;
    // The family selects who fills in the output levels. For an unlisted family the call fails,
    // although the feature flags and stop levels above have already been refreshed.
    switch (dwFamily()) {
    case 0x60: case 0x63: case 0x65: case 0x66: case 0x70: case 0x75: case 0x96:
        vSetFixedDOLevels(st);
        break;
    case 0x72:
        vSetAdjustableDOLevels(st);
        break;
    default:
        vLog(false, s_szMessage, "dwUpdateDOInfo");
        return QVXE_ERR_STRUCT_NOT_AVAILABLE;
    }
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwUpdateTrigInfo()
{
    ST_QVXE_TRIGINFO& st = m_stTrigInfo;
    const uint32_t dwMode = m_stModeSet.dwMode;
    const uint32_t dwSer = dwSeries();
    // Read again on each call, so a trigger source removed for one mode returns with the next.
    st.dwAvailTrigOR = dwReadReg(KRV_TRIG_AVAILORMASK);

    // Where the software trigger cannot start the card.
    bool bNoSoftware = false;
    // Gate and averaging modes never accept the software trigger. The segmented and boxcar modes
    // accept it on series 8 to 10, and on series 7 only from version 7 on, counting the low half
    // of the first version word. All other modes keep what the register offers.
    switch (dwMode) {
    case KRV_REC_STD_GATE: case KRV_REC_FIFO_GATE:
    case KRV_REC_STD_AVERAGE: case KRV_REC_STD_AVERAGE_16BIT:
    case KRV_REC_FIFO_AVERAGE: case KRV_REC_FIFO_AVERAGE_16BIT:
        bNoSoftware = true;
        break;
    case KRV_REC_STD_MULTI: case KRV_REC_STD_ABA: case KRV_REC_FIFO_MULTI: case KRV_REC_FIFO_ABA:
    case KRV_REP_STD_MULTI: case KRV_REP_STD_GATE: case KRV_REP_FIFO_MULTI: case KRV_REP_FIFO_GATE:
    case KRV_REC_STD_SEGSTATS: case KRV_REC_FIFO_SEGSTATS:
    case KRV_REC_STD_BOXCAR: case KRV_REC_FIFO_BOXCAR:
        bNoSoftware = !(dwSer == 8 || dwSer == 9 || dwSer == 10 ||
                        (dwSer == 7 && (m_stHwInfo.adwVersion[0] & 0xFFFFu) > 6));
        break;
    default:
        break;
    }
    if (bNoSoftware)
        st.dwAvailTrigOR &= ~KRV_TMASK_SOFTWARE;

    const bool bGate = dwMode == KRV_REC_STD_GATE || dwMode == KRV_REC_FIFO_GATE;
    uint32_t i = 0;
    for (uint32_t dwBit = KRV_TMASK_EXT0; dwBit <= KRV_TMASK_EXT3 && i < 5; dwBit <<= 1) {
        if (!(st.dwAvailTrigOR & dwBit))
            continue;
        static constexpr uint32_t s_aadwPairs[4][2] = {
            {KRV_TRIG_EXT0_AVAILMODESOR, KRV_TRIG_EXT0_AVAILMODESAND},
            {KRV_TRIG_EXT1_AVAILMODESOR, KRV_TRIG_EXT1_AVAILMODESAND},
            {KRV_TRIG_EXT2_AVAILMODESOR, KRV_TRIG_EXT2_AVAILMODESAND},
            {KRV_TRIG_EXT3_AVAILMODESOR, KRV_TRIG_EXT3_AVAILMODESAND},
        };
        st.adwAvailExtModesOR[i] = dwReadReg(s_aadwPairs[i][0]);
        st.adwAvailExtModesAND[i] = dwReadReg(s_aadwPairs[i][1]);
        // The gate modes lose fewer bits here than on the channel triggers: the two bits 0x1800
        // that dwUpdateAIInfo also removes stay available.
        if (bGate) {
            st.adwAvailExtModesOR[i] &= ~0x2000004u;
            st.adwAvailExtModesAND[i] &= ~0x2000004u;
        }
        ++i;
    }
    vReadXIOTrigInfo();
    // Relies on the PXI trigger registers having consecutive numbers, starting at the first one.
    if (dwSer == 8)
        for (uint32_t j = 0; j < QVXE_TRIG_PXIWORDS; ++j)
            st.adwAvailPXIFlags[j] = dwReadReg(KRV_PXITRG0_AVAILMODES + j);
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwUpdateTimestampInfo()
{
    // Without this feature the available modes keep their earlier value.
    if (bFeature(0x8))
        m_stTimestampInfo.dwAvailModes = dwReadReg(KRV_TIMESTAMP_AVAILMODES);
    m_stTimestampInfo.dwMaxStamps = 0;
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwUpdatePulseGenInfo()
{
    if (m_stHwInfo.dwExtFeatures & 0x8) {
        ST_QVXE_PULSEGENINFO& st = m_stPulseGenInfo;
        st.qwClock = dwReadReg(KRV_XIO_PULSEGEN_CLOCK);
        st.qwLenMin = qwReadReg64(KRV_XIO_PULSEGEN_AVAILLEN_MIN);
        st.qwLenMax = qwReadReg64(KRV_XIO_PULSEGEN_AVAILLEN_MAX);
        st.dwLenStep = dwReadReg(KRV_XIO_PULSEGEN_AVAILLEN_STEP);
        st.qwHighMin = qwReadReg64(KRV_XIO_PULSEGEN_AVAILHIGH_MIN);
        st.qwHighMax = qwReadReg64(KRV_XIO_PULSEGEN_AVAILHIGH_MAX);
        st.dwHighStep = dwReadReg(KRV_XIO_PULSEGEN_AVAILHIGH_STEP);
        st.qwDelayMin = qwReadReg64(KRV_XIO_PULSEGEN_AVAILDELAY_MIN);
        st.qwDelayMax = qwReadReg64(KRV_XIO_PULSEGEN_AVAILDELAY_MAX);
        st.dwDelayStep = dwReadReg(KRV_XIO_PULSEGEN_AVAILDELAY_STEP);
        st.qwLoopsMin = qwReadReg64(KRV_XIO_PULSEGEN_AVAILLOOPS_MIN);
        st.qwLoopsMax = qwReadReg64(KRV_XIO_PULSEGEN_AVAILLOOPS_MAX);
        st.dwLoopsStep = dwReadReg(KRV_XIO_PULSEGEN_AVAILLOOPS_STEP);
    }
    // The information counts as valid even without a pulse generator; the structure then simply
    // keeps its contents.
    m_abInfoValid[QVXE_INFO_PULSEGEN] = true;
    return QVXE_ERR_NONE;
}

void CKrvmHardware::vUpdateLinkarInfo()
{
    ST_QVXE_LINKARINFO& st = m_stLinkarInfo;
    // Starting from an empty structure drops the serial numbers of cards that have since left the
    // group.
    st = ST_QVXE_LINKARINFO{};
    st.dwLinkarType = dwReadReg(KRV_LINKAR_TYPE);
    st.dwLinkarType2 = st.dwLinkarType;
    st.dwLinkarSerialNo = dwReadReg(KRV_LINKAR_SERIALNO);
    st.dwLinkarHwVersion = dwReadReg(KRV_LINKAR_HWVERSION);
    st.dwLinkarSwVersion = dwReadReg(KRV_LINKAR_SWVERSION);
    st.dwLinkarProductionDate = dwReadReg(KRV_LINKAR_PRODUCTIONDATE);
    st.dwLinkarCustom = dwReadReg(KRV_LINKAR_CUSTOM);
    st.adwCardSerialNo[0] = m_stHwInfo.dwSerialNumber;
    // Slot 0 always holds the card's own serial number; only the group master goes on to list the
    // other members.
    if (m_dwGroupId == 0 || !m_bGroupMaster)
        return;
    const uint32_t dwSlots = sizeof(st.adwCardSerialNo) / sizeof(st.adwCardSerialNo[0]);
    uint32_t dwNext = 1;
    // The search also ends when the serial number array is full, so members beyond its size are
    // neither listed nor refreshed.
    for (uint32_t i = 0; i < dwGetDeviceCount() && dwNext < dwSlots; ++i) {
        CHWBase* poCard = poGetDevice(i);
        if (poCard == nullptr || poCard == this || poCard->dwGetSyncGroup() != m_dwGroupId)
            continue;
        st.adwCardSerialNo[dwNext++] = poCard->stGetHwInfo().dwSerialNumber;
        // The instrument's members read their clock limits again, as the
        // group now runs on the instrument's clock.
        if (!(poCard->stGetHwInfo().dwFlags & QVXE_HWFLAG_LOCKED))
            poCard->dwUpdateInfo(QVXE_SID_CLKINFO);
    }
}

// Translates the work status of the thread into a state number: 2 running, 4 failed, 3 succeeded,
// 1 when there is no thread or none of these applies.
void CKrvmHardware::vUpdateCalibrationInfo()
{
    QVXEHwThreadBase* poThread = poGetThread();
    ST_QVXE_CALIBRATIONINFO& st = m_stCalInfo;
    // Once the thread reports an end the driver no longer calls back, so
    // the progress can be written here.
    if (poThread != nullptr && poThread->bIsWorkStatus(QVXEHwThreadBase::WORK_RUNNING)) {
        // The progress is left alone here, because the driver's callback may still be writing it.
        st.dwCalState = 2;
    } else if (poThread != nullptr && poThread->bIsWorkStatus(QVXEHwThreadBase::WORK_FAILED)) {
        st.dwCalState = 4;
        st.dCalProgress = 100.0;
    } else if (poThread != nullptr && poThread->bIsWorkStatus(QVXEHwThreadBase::WORK_SUCCEEDED)) {
        st.dwCalState = 3;
        st.dCalProgress = 100.0;
    } else {
        st.dwCalState = 1;
    }
}

// Combines the thread state, the driver's status register and the state of the hardware file. A
// thread error comes first, then a failed file once the run has ended, then a card that is still
// busy, and last the thread state.
void CKrvmHardware::vUpdateStatus()
{
    QVXEHwThreadBase* poThread = poGetThread();
    // A missing thread counts as idle, so the ERROR branch below can use the thread pointer
    // without a test.
    const int32_t lState = poThread != nullptr ? poThread->lGetState() : QVXEHwThreadBase::IDLE;
    const bool bRecording = m_dwDirection == KRVM_DIR_CARDTOPC;

    // The hardware file of the run, as far as the status needs it.
    QVXEFileVirt* poFile = m_poData != nullptr ? m_poData->poGetInputHwFile() : nullptr;
    const bool bFile = poFile != nullptr;
    // The transfer threads store an overrun as the file's acquisition status.
    const bool bFileOverrun = bFile && poFile->dwGetAcqStatus() == QVXE_ERR_OVERRUN;
    // Finished once every card is done and the file's worker has written
    // and finalised what they delivered.
    const bool bFileFinished =
        bFile && m_poData->bAllCardsDone() && !poFile->poGetWorker()->bIsFinishing();
    // A file that failed behind the card (its worker could not write, or the
    // cache had no room) did not get everything the card delivered: the run
    // ended on that failure, however the card itself ended.
    // (The worker stores its error as the file's status only once it has
    // cut the file; its own result tells at once.)
    uint32_t dwFileError = bFile && bRecording ? poFile->dwGetAcqStatus() : 0;
    if (bFile && bRecording && dwFileError == 0)
        dwFileError = poFile->poGetWorker()->dwGetResult();
    // An overrun is left out because the STOPPED and STOP cases report it themselves through
    // bFileOverrun.
    const bool bFileFailed = dwFileError != 0 && dwFileError != QVXE_ERR_OVERRUN;
    auto dwFailureStatus = [](uint32_t dwError) -> uint32_t {
        switch (dwError) {
        // A file that may not grow (its file system's or the process's
        // size limit) is as full as a full disk.
        case QVXE_ERR_DISK_FULL:
        case QVXE_ERR_END_OF_FILE: return QVXE_STATUS_DISKFULL;
        // No room in the cache for a recording into memory: data was lost.
        case QVXE_ERR_CACHE_FULL:
        case QVXE_ERR_OVERRUN: return QVXE_STATUS_OVERRUN;
        case QVXE_ERR_DRIVER: return QVXE_STATUS_DRIVERERROR;
        default: return QVXE_STATUS_ENGINEERROR;
        }
    };

    // Starts with the previous status, since some paths below decide nothing and have to leave it
    // as it was.
    uint32_t dwStatus = m_stStatus.dwStatus;
    if (lState == QVXEHwThreadBase::ERROR) {
        dwStatus = dwFailureStatus(poThread->dwGetLastResult());
    } else if (bFileFailed && bFileFinished &&
               (lState == QVXEHwThreadBase::FINISHED || lState == QVXEHwThreadBase::STOPPED)) {
        dwStatus = dwFailureStatus(dwFileError);
    } else {
        const uint32_t dwDrv = dwReadReg(KRV_DRVSTATUS);
        if (!(dwDrv & DRVSTAT_CARD_READY)) {
            // The order settles which bit counts when several are set: an overrun hides the
            // trigger, and the trigger hides the pretrigger bit. With none of them set the
            // pretrigger is still being filled.
            if (dwDrv & (DRVSTAT_DATA_OVERRUN | DRVSTAT_EXTRA_OVERRUN))
                dwStatus = QVXE_STATUS_OVERRUN;
            else if (dwDrv & DRVSTAT_CARD_TRIGGER)
                dwStatus = bRecording ? QVXE_STATUS_ACQUIRING : QVXE_STATUS_REPLAYING;
            else if (dwDrv & DRVSTAT_CARD_PRETRIGGER)
                dwStatus = QVXE_STATUS_WAITTRIGGER;
            else
                dwStatus = QVXE_STATUS_PRETRIGGER;
        } else {
            switch (lState) {
            // While the file's worker is still busy the earlier status remains, so nobody sees
            // FINISHED before the data is complete.
            case QVXEHwThreadBase::FINISHED:
                // A recording is finished once its file has everything.
                if (!(bRecording && bFile && !bFileFinished))
                    dwStatus = QVXE_STATUS_FINISHED;
                break;
            case QVXEHwThreadBase::STOPPED:
                // A stopped replay, or a recording without a file, is reported as aborted. A
                // recording into a file still counts as finished once everything delivered has
                // been written, and as transferring until then.
                if (!bRecording || !bFile)
                    dwStatus = QVXE_STATUS_ABORTED;
                else if (bFileOverrun)
                    dwStatus = QVXE_STATUS_OVERRUN;
                else
                    dwStatus = bFileFinished ? QVXE_STATUS_FINISHED : QVXE_STATUS_TRANSFERRING;
                break;
            case QVXEHwThreadBase::STOP:
                // Stopping is still under way here; a replay keeps its previous status.
                if (bRecording)
                    dwStatus = (!bFile || bFileOverrun) ? QVXE_STATUS_OVERRUN
                                                        : QVXE_STATUS_TRANSFERRING;
                break;
            case QVXEHwThreadBase::PREPARE:
            case QVXEHwThreadBase::PREPARED:
            case QVXEHwThreadBase::RUN:
                // The card reads as ready although a run is being set up or has just begun, so the
                // thread state decides here.
                dwStatus = QVXE_STATUS_PRETRIGGER;
                break;
            case QVXEHwThreadBase::TRANSFER:
                dwStatus = QVXE_STATUS_TRANSFERRING;
                break;
            default:
                dwStatus = QVXE_STATUS_READY;
                break;
            }
        }
    }
    m_stStatus.dwStatus = dwStatus;
    // Without a thread the transfer counters keep the values of the last run.
    if (poThread != nullptr) {
        vSet64(&m_stStatus.dwBytesH, &m_stStatus.dwBytesL, poThread->qwGetSamplesTransferred());
        m_stStatus.dwFill1 = poThread->dwGetDriverFill();
        m_stStatus.dwFill2 = poThread->dwGetBufferFill();
    }
}

// ---- derived values ----

uint64_t CKrvmHardware::qwGetDataRate()
{
    // The card's own rate takes precedence; the one from the clock setup stands in while it is
    // still 0.
    const uint64_t qwRate = m_qwSampleRate != 0 ? m_qwSampleRate : m_stClkSet.qwSampleRate;
    const uint64_t qwBytes = qwRate * m_dwBytesPerSample * m_dwTotalCh;
    // Digital channels are one bit wide, hence the division: 32 channels at 50 MHz with one byte
    // per sample give 1600 / 8 = 200 MB/s.
    return bDigitalFunction() ? qwBytes / 8 : qwBytes;
}

uint64_t CKrvmHardware::qwGetEffectiveSampleRate()
{
    const uint64_t qwRate = m_qwSampleRate != 0 ? m_qwSampleRate : m_stClkSet.qwSampleRate;
    const uint32_t dwSer = dwSeries();
    if (dwSer >= 7 && dwSer <= 10)
        return qwRate;
    // The oversampling factor is read back by the clock writing; before
    // that none applies.
    const uint64_t qwOversampling = m_stClkSet.dwReserved != 0 ? m_stClkSet.dwReserved : 1;
    // Multiplying before dividing avoids losing a remainder: 10 MHz with an oversampling factor of
    // 4 and a divisor of 1 gives 40 MHz.
    return qwRate * qwOversampling / dwClockDivisor();
}

uint32_t CKrvmHardware::dwClockDivisor() const
{
    // Multiplexed cards halve the rate of each channel at the top rates.
    const uint64_t qwRate = m_qwSampleRate != 0 ? m_qwSampleRate : m_stClkSet.qwSampleRate;
    const uint64_t qwAbsMax = m_stClkInfo.qwAbsMaxClock;
    // With a 500 MHz maximum, multiplexing value 2 halves from just above 250 MHz, so 250 gives 1
    // and 300 gives 2. Values 3 and 4 halve only at exactly the maximum.
    if ((m_dwChMuxInfo == 2 && qwAbsMax / 2 < qwRate) ||
        ((m_dwChMuxInfo == 3 || m_dwChMuxInfo == 4) && qwRate == qwAbsMax))
        return 2;
    return 1;
}

uint64_t CKrvmHardware::qwGetMemBytes()
{
    const uint64_t qwLength = qwJoinHL(m_stMemSet.dwMemH, m_stMemSet.dwMemL);
    // Frames need not fill whole bytes, so the division comes last: 1000 frames of 12 bits take
    // 1500 bytes.
    return dwFrameBits() * qwLength / 8;
}

bool CKrvmHardware::bHasWideTimestamps() const
{
    // Bits 16 to 23 of the type hold the series: type 0x72234 gives 7 and therefore wide
    // timestamps.
    const uint32_t dwSer = (m_stHwInfo.dwType >> 16) & 0xFFu;
    return dwSer >= 7 && dwSer <= 10;
}

// Turns a digital input index into the one that fits the card's series and model. An unknown
// series maps every index to 0.
uint32_t CKrvmHardware::dwMapDIIndex(uint32_t dwIndex)
{
    const uint32_t dwMod = dwModel();
    switch (dwSeries()) {
    case 3:
    case 4:
        // The first four stay in place and the rest skip four positions: 3 stays 3, 4 becomes 8.
        if (dwMod == 0x3025 || dwMod == 0x3027 || dwMod == 0x3015)
            return dwIndex < 4 ? dwIndex : dwIndex + 4;
        if (dwMod == 0x6031)
            return dwIndex <= 1 ? dwIndex : dwIndex + 2;
        // Each group of four is followed by a gap of four: 3 stays 3, 5 becomes 9 and 8 becomes
        // 16.
        if (dwMod == 0x4960 || dwMod == 0x4961)
            return dwIndex + (dwIndex & ~3u);
        return dwIndex;
    case 5:
    case 6:
    case 10:
        return dwIndex;
    case 9:
        return dwIndex + (bWideDigital() ? 4 : 1);
    case 7:
    case 8: {
        // This feature takes precedence over all rules by family and model below.
        if (bFeature(0x40000))
            return dwIndex + 3;
        const uint32_t dwFam = dwFamily();
        const bool bTwoInputs = (dwFam == 0x22 || dwFam == 0x23) && m_stHwInfo.wAISync == 2;
        // Without two synchronous inputs the models 0x2220 and 0x2320 give 2 for every index; the
        // others keep the index as it is.
        if (!bTwoInputs)
            return (dwMod == 0x2220 || dwMod == 0x2320) ? 2 : dwIndex;
        const uint32_t dwLow = dwMod & 0xFFu;
        // Decides the order of the first two inputs. Model 0x2223 maps 0 and 1 to 0 and 2, while
        // model 0x2221 maps them to 2 and 0.
        const bool bStraight = (dwLow & 0xF0u) == 0x10u || dwLow == 0x23u;
        if (dwIndex == 0)
            return bStraight ? 0 : 2;
        if (dwIndex == 1)
            return bStraight ? 2 : 0;
        // From the third input on the order no longer matters: index 2 becomes 6 with wide digital
        // inputs and 3 otherwise.
        return dwIndex + (bWideDigital() ? 4 : 1);
    }
    default:
        return 0;
    }
}
