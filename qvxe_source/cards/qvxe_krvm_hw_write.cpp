// SPDX-License-Identifier: GPL-3.0-or-later
// CKrvmHardware: writing the stored setups to the card and the transfer
// sizes of a run. The base calls one write operation per changed setup part
// in its fixed order (QVXE_CMD_SETUP and the start sequence); each one puts
// its part into the driver's registers in the card's order. The individual
// writes are not checked (except the clock's, whose read-back values the
// engine uses at once): dwCmdSetup asks the driver for its stored error
// once the whole pass is done.
#include <cstring>
#include <initializer_list>

#include "qvxe_errortext.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

// Takes 64 bits so that signed and unsigned fields pass through one helper; the cast keeps the low
// 32 bits, so 0x80000000 reaches the driver as the same bit pattern. The result is dropped on
// purpose: a failure stays stored in the driver until dwCmdSetup asks for it at the end of the
// pass.
void vW32(krvm_drv_handle h, uint32_t dwRegister, int64_t llValue)
{
    krvm_dwSetParam_i32(h, dwRegister, static_cast<int32_t>(llValue));
}

// The 64-bit counterpart of vW32 for lengths, rates, loops and delays. Its result is dropped for
// the same reason, so a caller that needs the outcome at once must call the driver itself.
void vW64(krvm_drv_handle h, uint32_t dwRegister, int64_t llValue)
{
    krvm_dwSetParam_i64(h, dwRegister, llValue);
}

// The driver takes signed 64-bit values while the setups hold unsigned ones. Values up to 2^63 - 1
// keep their meaning; larger ones turn negative.
int64_t llU64(uint64_t qw)
{
    return static_cast<int64_t>(qw);
}

// Forgets the driver's stored error of the card: the error it stood for has
// been reported, or came from an earlier call that was allowed to fail.
void vForgetDriverError(krvm_drv_handle h)
{
    krvm_dwGetErrorInfo(h, nullptr, nullptr, nullptr);
}

// Falls back to bDefault when there are no settings, when the id is not found, or when the entry
// found is not a boolean one; the dynamic_cast covers the last two cases together.
bool bSettingBool(QVXESettings* poSettings, int32_t lId, bool bDefault)
{
    const auto* poSetup =
        poSettings ? dynamic_cast<const QVXESetupBool*>(poSettings->poFindSetup(lId)) : nullptr;
    if (poSetup == nullptr)
        return bDefault;
    ST_QVXE_SETUPINFO stInfo;
    // Zeroed first so that both text pointers are null if vGetInfo leaves them unset; delete[] on
    // null does nothing.
    memset(&stInfo, 0, sizeof(stInfo));
    poSetup->vGetInfo(&stInfo);
    // The key and description texts belong to the caller of vGetInfo and are freed here, since
    // only the value is wanted. Leaving this out would leak two strings on each settings lookup.
    delete[] stInfo.pszKey;
    delete[] stInfo.pszDescription;
    return stInfo.u.stBool.bValue != 0;
}

// Same fallback as bSettingBool: no settings, an unknown id or an entry of another type gives
// lDefault. The value is read directly, so there are no texts to free.
int32_t lSettingInt(QVXESettings* poSettings, int32_t lId, int32_t lDefault)
{
    const auto* poSetup =
        poSettings ? dynamic_cast<const QVXESetupInt*>(poSettings->poFindSetup(lId)) : nullptr;
    return poSetup ? poSetup->lGetValue() : lDefault;
}

// Compares for equality, not by bit test: a word with two mode bits set, such as 0x3, matches none
// of the lists below.
bool bInList(uint32_t dwMode, std::initializer_list<uint32_t> oModes)
{
    for (uint32_t dw : oModes)
        if (dw == dwMode)
            return true;
    return false;
}

// Together with bReplayMode this decides the transfer direction. The two lists share no mode, so
// the order in which they are asked does not matter.
bool bRecordingMode(uint32_t dwMode)
{
    return bInList(dwMode, {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x10000, 0x20000, 0x80000,
                            0x100000, 0x200000, 0x400000, 0x800000, 0x1000000, 0x2000000});
}

bool bReplayMode(uint32_t dwMode)
{
    return bInList(dwMode, {0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000});
}

// Cuts across recording and replay: 0x10 is a recording mode and 0x800 a replay mode, and both
// stream. A new streaming mode has to be added here and in the list of its direction, or its
// buffer is sized like that of a standard run.
bool bStreamingMode(uint32_t dwMode)
{
    return bInList(dwMode, {0x10, 0x20, 0x40, 0x80, 0x800, 0x1000, 0x2000, 0x100000, 0x200000,
                            0x400000, 0x1000000, 0x2000000});
}

// Used in two places that must agree: dwWriteMode writes the ABA divider for these modes, and
// vSetupTransferSizes opens the extra ABA stream for them.
bool bAbaMode(uint32_t dwMode)
{
    return dwMode == KRV_REC_STD_ABA || dwMode == KRV_REC_FIFO_ABA ||
           dwMode == KRV_REC_FIFO_SINGLE_MONITOR;
}

// Standard replay modes hand the card whole buffers: no notification.
bool bStandardReplayMode(uint32_t dwMode)
{
    return bInList(dwMode, {0x100, 0x200, 0x400, 0x4000, 0x8000});
}

// Sample codes of the data block type word by analog resolution.
uint32_t dwSampleCode(uint32_t dwBits)
{
    switch (dwBits) {
    case 7: return 24;
    case 8: return 17;
    case 12: return 18;
    case 13: return 25;
    case 14: return 19;
    case 15: return 23;
    case 16: return 20;
    case 32: return 22;
    default: return 0;
    }
}

}  // namespace

// ---- whole setup ----

uint32_t CKrvmHardware::dwCmdSetup(ST_QVXE_CMDSET* pstCmd)
{
    // The driver keeps the last error of any earlier call, also of one that
    // was allowed to fail or was reported already (an information read of a
    // register the card lacks, a refused check-time write, a direct register
    // access, a transfer-length error the transfer thread let pass). This
    // pass reports what its own writes caused, and only that.
    vForgetDriverError(m_hCard);
    // The base's return value is dropped here. What decides the result is the driver's stored
    // error, read right after the pass.
    CHWBase::dwCmdSetup(pstCmd);
    char szText[KRVM_ERRORTEXT_LEN] = {};
    if (krvm_dwGetErrorInfo(m_hCard, nullptr, nullptr, szText) == 0) {
        m_szErrorText[0] = '\0';
        return QVXE_ERR_NONE;
    }
    // The last byte is forced to zero so that the text is terminated even if the driver filled the
    // whole buffer.
    szText[KRVM_ERRORTEXT_LEN - 1] = '\0';
    dwSetDriverError(szText);
    // Clears the error once its text has been taken over, so that a later call does not report it
    // a second time.
    vForgetDriverError(m_hCard);
    vLog(false, "KrvmHardware::dwCmdSetup - driver error\n");
    return QVXE_ERR_DRIVER;
}

// Unlike the single setup parts, this command is checked at once and hands its driver error
// straight back to the caller.
uint32_t CKrvmHardware::dwCmdWriteSetup(ST_QVXE_CMDSET*)
{
    if (krvm_dwSetParam_i32(m_hCard, KRV_DRVCMD, DRVCMD_CARD_WRITESETUP) != 0)
        return dwTakeDriverError(m_hCard);
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwWriteChMask()
{
    // dwChMask takes a pointer it may write through, so it gets a copy and not the stored mask
    // itself.
    ST_QVXE_CHMASKSET st = m_stChMaskSet;
    return dwChMask(&st, false);
}

// ---- mode ----

uint32_t CKrvmHardware::dwWriteMode()
{
    // dwInfoFlags says what the card offers, dwFlags what the user asked for. A register is
    // written only when its feature is offered, and then also with 0, so that a feature switched
    // off in the setup is switched off on the card too.
    const uint32_t dwMode = m_stModeSet.dwMode;
    const uint32_t dwFlags = m_stModeSet.dwFlags;
    const uint32_t dwInfoFlags = m_stModeInfo.dwFlags;
    vW32(m_hCard, KRV_CARDMODE, dwMode);
    if (bAbaMode(dwMode))
        vW32(m_hCard, KRV_ABADIVIDER, m_stModeSet.dwABADivider);
    else if (dwMode == KRV_REP_STD_SINGLE)
        vW64(m_hCard, KRV_LOOPS, 1);
    // Bits 0x4 and 0x8 are the amplifier modes. The register only learns whether one of them is
    // on; which one matters in dwWriteAO, which scales gain and offset by it.
    if (dwInfoFlags & 0xC)
        vW32(m_hCard, KRV_AMP_MODE, (dwFlags & 0xC) ? 1 : 0);
    // The conversion code depends on the sample width: a 14-bit card with flag 0x10 set gets
    // KRVM_DC_14BIT_TO_8BIT, and 0 once the flag is cleared. Other widths have no code, and the
    // register is left alone. The 16 to 14 bit conversion is considered only where the 8-bit one
    // is not offered.
    if (dwInfoFlags & 0x10) {
        uint32_t dwCode = 0;
        switch (m_dwBitsPerSample) {
        case 12: dwCode = KRVM_DC_12BIT_TO_8BIT; break;
        case 14: dwCode = KRVM_DC_14BIT_TO_8BIT; break;
        case 16: dwCode = KRVM_DC_16BIT_TO_8BIT; break;
        default: break;
        }
        if (dwCode != 0)
            vW32(m_hCard, KRV_DATACONVERSION, (dwFlags & 0x10) ? dwCode : 0);
    } else if ((dwInfoFlags & 0x20) && m_dwBitsPerSample == 16) {
        vW32(m_hCard, KRV_DATACONVERSION, (dwFlags & 0x20) ? KRVM_DC_16BIT_TO_14BIT : 0);
    }
    return QVXE_ERR_NONE;
}

// ---- clock ----

uint32_t CKrvmHardware::dwWriteClk()
{
    // The stored request is copied and run through the base's clock setup first, and only a
    // request that passes is written to the card. The copy keeps the argument from being the same
    // object as the m_stClkSet that dwClkWrite works on.
    const ST_QVXE_CLKSET st = m_stClkSet;
    const uint32_t dwResult = CHWBase::dwClkSetup(&st, true);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    return dwClkWrite();
}

// Writes the clock setup, reads back what the card made of it and stores that in m_stClkSet, to
// which st is a reference. The small helpers share bFailed: after the first failed access the
// later ones are skipped and reads give 0, so the steps can run in sequence and be checked at a
// few points only.
uint32_t CKrvmHardware::dwClkWrite()
{
    ST_QVXE_CLKSET& st = m_stClkSet;
    const uint32_t dwMode = st.dwClockMode;
    bool bFailed = false;
    auto fnW32 = [&](uint32_t dwRegister, int64_t llValue) {
        if (!bFailed && krvm_dwSetParam_i32(m_hCard, dwRegister, static_cast<int32_t>(llValue)) != 0)
            bFailed = true;
    };
    auto fnW64 = [&](uint32_t dwRegister, int64_t llValue) {
        if (!bFailed && krvm_dwSetParam_i64(m_hCard, dwRegister, llValue) != 0)
            bFailed = true;
    };
    auto fnR32 = [&](uint32_t dwRegister) -> uint32_t {
        int32_t lValue = 0;
        if (!bFailed && krvm_dwGetParam_i32(m_hCard, dwRegister, &lValue) != 0)
            bFailed = true;
        return static_cast<uint32_t>(lValue);
    };
    auto fnR64 = [&](uint32_t dwRegister) -> uint64_t {
        int64_t llValue = 0;
        if (!bFailed && krvm_dwGetParam_i64(m_hCard, dwRegister, &llValue) != 0)
            bFailed = true;
        return static_cast<uint64_t>(llValue);
    };
    // The driver keeps its error, so that a setup pass that wrote the clock
    // reports it too (the pass ignores the results of the single parts).
    auto fnFail = [&]() { return dwTakeDriverError(m_hCard); };
    // The rate the card runs at goes into the setup and the card's record,
    // once every access so far went through.
    auto fnKeepRate = [&](uint64_t qwRate) {
        // Nothing is stored after a failure, because the rate may then be the 0 of a skipped read.
        // The setup and the card's record change together, so they cannot disagree.
        if (bFailed)
            return false;
        st.qwSetSampleRate = qwRate;
        m_qwSampleRate = qwRate;
        return true;
    };
    // A divider of 0 counts as 1, which keeps the divisions below from dividing by zero.
    const uint32_t dwDivider = st.dwDivider != 0 ? st.dwDivider : 1;

    // With no pending change nothing is written; only the rate is worked out again. External modes
    // compute it, so a clock of 100000000 with divider 4 gives 25000000, the modes with an
    // internal or reference clock ask the card, and other modes keep the stored rate.
    if (!m_abSetupChanged[QVXE_PART_CLK]) {
        uint64_t qwRate = st.qwSetSampleRate;
        switch (dwMode) {
        case KRV_CM_EXTERNAL:
        case KRV_CM_EXTERNAL1:
            qwRate = st.qwExternalClock;
            if (fnR32(KRV_SPECIALCLOCK) != 0)
                st.dwFlags |= 0x1000;
            break;
        case KRV_CM_EXTDIVIDER:
            qwRate = st.qwExternalClock / dwDivider;
            break;
        case KRV_CM_INTPLL: case KRV_CM_QUARTZ1: case KRV_CM_QUARTZ2: case KRV_CM_EXTREFCLOCK:
        case KRV_CM_PXIREFCLOCK:
            qwRate = fnR64(KRV_SAMPLERATE);
            break;
        default:
            break;
        }
        if (!fnKeepRate(qwRate))
            return fnFail();
        return QVXE_ERR_NONE;
    }

    // A card outside a sync group is its own master. In a group only the clock master writes the
    // clock mode; the other cards take their rate from the shared clock through their dividers.
    const bool bMaster = m_dwGroupId == 0 || bIsClockMaster();
    const uint32_t dwInfoFlags = m_stClkInfo.dwFlags;
    if (bMaster)
        fnW32(KRV_CLOCKMODE, dwMode);
    fnW32(KRV_CLOCK50OHM, st.dwFlags & QVXE_CLKFLAG_TERM);
    if (!(dwInfoFlags & 0x2000))
        fnW32(KRV_CLOCKOUT, (st.dwFlags & 0x12) ? 1 : 0);
    if (dwInfoFlags & 0x20)
        fnW32(KRV_SPECIALCLOCK, (st.dwFlags & 0x20) ? 1 : 0);

    uint64_t qwRate = st.qwSetSampleRate;
    switch (dwMode) {
    case KRV_CM_INTPLL: case KRV_CM_QUARTZ1: case KRV_CM_QUARTZ2: case KRV_CM_PXIREFCLOCK:
    case KRV_CM_SHDIRECT:
        // The rate is written first and then read back, because the card may settle on a different
        // rate than the one asked for. The read-back value is what goes into the setup.
        fnW64(KRV_SAMPLERATE, llU64(st.qwSampleRate));
        qwRate = fnR64(KRV_SAMPLERATE);
        if (dwInfoFlags & 0x10000)
            fnW32(KRV_CLOCK_DELAY, st.lDelay);
        if (dwInfoFlags & 0x20000)
            fnW32(KRV_CLOCK_EDGE, st.dwClockFlags2);
        break;
    case KRV_CM_EXTERNAL:
    case KRV_CM_EXTERNAL1: {
        // The second external input has its own feature word, so the tests below must use dwF and
        // not dwInfoFlags.
        const uint32_t dwF = dwMode == KRV_CM_EXTERNAL ? dwInfoFlags : m_stClkInfo.dwFlags2;
        // Takes back the clock output that may have been switched on above: unless the card's
        // feature word has bit 0x10 or 0x2000, the output is off while the clock comes from
        // outside. The order of the two writes matters, since the later one stands.
        if (bMaster && !(dwF & 0x2010))
            fnW32(KRV_CLOCKOUT, 0);
        // The limit itself belongs to the high range: only a clock below adwExtRanges[0] selects
        // EXRANGE_LOW.
        fnW32(KRV_EXTERNRANGE,
              st.qwExternalClock < m_stClkInfo.adwExtRanges[0] ? EXRANGE_LOW : EXRANGE_HIGH);
        // The master samples at the external clock itself. Another card of the group divides the
        // shared clock and records the requested rate as its own.
        if (bMaster) {
            qwRate = st.qwExternalClock;
        } else {
            fnW32(KRV_CLOCKDIV, st.dwDivider);
            qwRate = st.qwSampleRate;
        }
        if (dwF & 0x80)
            fnW32(KRV_CLOCK_THRESHOLD, st.lThreshold);
        if (dwF & 0x100)
            fnW32(KRV_CLOCK_DELAY, st.lDelay);
        if (dwF & 0x200)
            fnW32(KRV_CLOCK_EDGE, st.dwClockFlags2);
        // Below these rates the card samples with its special clocking.
        const uint32_t dwMod = dwModel();
        // The comparison is strict, so 800001 means up to and including 800000: model 0x4641 uses
        // special clocking at 800000 and not at 800001. A limit of 0 marks models without this
        // rule, whose register and flag stay untouched. Flag 0x1000 mirrors the choice in the
        // stored setup.
        const uint64_t qwLimit = (dwMod >= 0x4640 && dwMod <= 0x4642)   ? 800001
                                 : (dwMod >= 0x4650 && dwMod <= 0x4652) ? 2000001
                                                                        : 0;
        if (qwLimit != 0) {
            const bool bSpecial = qwRate < qwLimit;
            fnW32(KRV_SPECIALCLOCK, bSpecial ? 1 : 0);
            if (bSpecial)
                st.dwFlags |= 0x1000;
            else
                st.dwFlags &= ~0x1000u;
        }
        break;
    }
    case KRV_CM_EXTDIVIDER: {
        // One external clock feeds one card: a second card of the group
        // (cards in no group count as one group) cannot divide it as well.
        uint32_t dwTakingPart = 0;
        for (uint32_t i = 0; i < dwGetDeviceCount(); ++i) {
            CHWBase* poCard = poGetDevice(i);
            // Every output argument is null because only the return value is wanted: it tells
            // whether the card takes part with its channels.
            if (poCard != nullptr && poCard->dwGetSyncGroup() == m_dwGroupId &&
                poCard->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr))
                ++dwTakingPart;
        }
        if (dwTakingPart >= 2)
            return fnFail();
        if (!(dwInfoFlags & 0x2010))
            fnW32(KRV_CLOCKOUT, 0);
        fnW32(KRV_EXTERNRANGE, st.qwExternalClock / dwDivider < m_stClkInfo.adwExtRanges[0]
                                   ? EXRANGE_LOW
                                   : EXRANGE_HIGH);
        fnW32(KRV_CLOCKDIV, st.dwDivider);
        qwRate = st.qwExternalClock / dwDivider;
        if (dwInfoFlags & 0x80)
            fnW32(KRV_CLOCK_THRESHOLD, st.lThreshold);
        break;
    }
    case KRV_CM_EXTREFCLOCK:
        if (!(dwInfoFlags & 0x2010))
            fnW32(KRV_CLOCKOUT, 0);
        // The reference frequency goes out before the sample rate, and the rate is read back only
        // after both, so that the value kept belongs to the new reference.
        fnW32(KRV_REFERENCECLOCK, st.dwRefClock);
        fnW64(KRV_SAMPLERATE, llU64(st.qwSampleRate));
        qwRate = fnR64(KRV_SAMPLERATE);
        if (dwInfoFlags & 0x80)
            fnW32(KRV_CLOCK_THRESHOLD, st.lThreshold);
        // Two feature bits can offer the same register, 0x100 or 0x10000 for the delay and 0x200
        // or 0x20000 for the edge. Either one is enough.
        if (dwInfoFlags & 0x10100)
            fnW32(KRV_CLOCK_DELAY, st.lDelay);
        if (dwInfoFlags & 0x20200)
            fnW32(KRV_CLOCK_EDGE, st.dwClockFlags2);
        break;
    default:
        break;
    }
    // The rate is kept before the dependent values are read. If one of those reads fails, the
    // setup already holds the rate the card runs at, while the part still counts as changed.
    if (!fnKeepRate(qwRate))
        return fnFail();
    st.dwReserved = fnR32(KRV_OVERSAMPLINGFACTOR);
    // With an external clock the card's clock output is not asked; the rate itself, cut to 32
    // bits, stands in for it.
    if (dwMode == KRV_CM_EXTERNAL || dwMode == KRV_CM_EXTDIVIDER || dwMode == KRV_CM_EXTERNAL1)
        st.dwReadBack = static_cast<uint32_t>(qwRate);
    else
        st.dwReadBack = fnR32(KRV_CLOCKOUTFREQUENCY);
    // The cut-off frequency of the digital filter is read after the new rate has been written, so
    // that the information matches that rate.
    if (m_stAIInfo.astPath[0].dwFlags & KRVM_AI_DIGITALLOWPASS)
        m_stAIInfo.adwCardWord[2] = fnR32(KRV_FILTERFREQUENCY1);
    if (bFailed)
        return fnFail();

    // The memory and pulse generator information is marked invalid because it was worked out for
    // the old rate. The changed mark falls last, after every access went through, so a failed
    // write leaves the clock pending and the next pass tries it again.
    m_abInfoValid[QVXE_INFO_MEM] = false;
    m_abInfoValid[QVXE_INFO_PULSEGEN] = false;
    m_abSetupChanged[QVXE_PART_CLK] = false;
    return QVXE_ERR_NONE;
}

// ---- memory, trigger, timestamps ----

uint32_t CKrvmHardware::dwWriteMem()
{
    // Only values flagged in m_abMemWritten go to the card, so a register that does not apply to
    // the current mode is left alone. Lengths are stored as two 32-bit halves: high 1 and low 0
    // join to 4294967296.
    const ST_QVXE_MEMSET& st = m_stMemSet;
    const uint32_t dwMode = m_stModeSet.dwMode;
    if (m_abMemWritten[QVXE_MEMW_MEM])
        vW64(m_hCard, KRV_MEMSIZE, llU64(qwJoinHL(st.dwMemH, st.dwMemL)));
    if (m_abMemWritten[QVXE_MEMW_SEGMENT])
        vW64(m_hCard, KRV_SEGMENTSIZE, llU64(qwJoinHL(st.dwSegmentH, st.dwSegmentL)));
    if (m_abMemWritten[QVXE_MEMW_LOOPS])
        vW64(m_hCard, KRV_LOOPS, llU64(qwJoinHL(st.dwLoopH, st.dwLoopL)));
    if (m_abMemWritten[QVXE_MEMW_POST])
        vW64(m_hCard, KRV_POSTTRIGGER, llU64(qwJoinHL(st.dwPostH, st.dwPostL)));
    if (m_abMemWritten[QVXE_MEMW_PRETRIGGER])
        vW64(m_hCard, KRV_PRETRIGGER, st.dwPretrigger);
    if (m_abMemWritten[QVXE_MEMW_AVERAGE])
        vW32(m_hCard,
             (dwMode == KRV_REC_STD_BOXCAR || dwMode == KRV_REC_FIFO_BOXCAR) ? KRV_BOX_AVERAGES
                                                                             : KRV_AVERAGES,
             st.dwAverage);

    const uint32_t dwSer = dwSeries();
    const bool bOutput = m_dwFncType == KRVM_TYPE_AO || m_dwFncType == KRVM_TYPE_DO ||
                         m_dwFncType == KRVM_TYPE_DIO;
    // Only output-capable cards get an output buffer size: series 7 to 9, and series 3 and 4 from
    // version 9 on, counted in the low 16 bits of the version word. The setup command follows at
    // once so that the new size takes effect within this step.
    if (bOutput && (dwSer == 7 || dwSer == 8 || dwSer == 9 ||
                    ((dwSer == 3 || dwSer == 4) && (m_stHwInfo.adwVersion[0] & 0xFFFFu) > 8))) {
        vW64(m_hCard, KRV_DATA_OUTBUFSIZE, llU64(qwJoinHL(st.dwOutputBufH, st.dwOutputBufL)));
        vW32(m_hCard, KRV_DRVCMD, DRVCMD_CARD_WRITESETUP);
    }
    return QVXE_ERR_NONE;
}

// Works through the trigger setup in nine steps whose order matters where registers overlap: input
// modes of the multi-purpose lines are written in step 2 and output modes in step 5, so an output
// use asked for on the same line replaces the input mode. Feature words in stInfo guard most of
// the writes.
uint32_t CKrvmHardware::dwWriteTrig()
{
    ST_QVXE_TRIGSET& st = m_stTrigSet;
    const ST_QVXE_TRIGINFO& stInfo = m_stTrigInfo;
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    const uint32_t dwMod = dwModel();
    const uint32_t dwUsed = st.dwTrigOR | st.dwTrigAND;

    // 1. Sources. The one-channel models trigger on the card's channel 1.
    vW32(m_hCard, KRV_TRIG_ORMASK, st.dwTrigOR);
    vW32(m_hCard, KRV_TRIG_ANDMASK, st.dwTrigAND);
    const bool bShifted = dwMod == 0x4028 || dwMod == 0x4038;
    auto fnChannelWord = [bShifted](uint32_t dw, bool bFirst) {
        // Moves bit 0 to bit 1 on the shifted models: a mask of 1 goes out as 2. dwWriteAI shifts
        // its channel registers by the same one channel, and the two have to stay in step, or the
        // mask would name a channel without trigger settings.
        return (bShifted && bFirst && (dw & 1)) ? ((dw & ~1u) | 2u) : dw;
    };
    if (stInfo.adwAvailChTrigOR[0])
        vW32(m_hCard, KRV_TRIG_CH_ORMASK0, fnChannelWord(st.adwChTrigOR[0], true));
    if (stInfo.adwAvailChTrigOR[1])
        vW32(m_hCard, KRV_TRIG_CH_ORMASK1, st.adwChTrigOR[1]);
    if (stInfo.adwAvailChTrigAND[0])
        vW32(m_hCard, KRV_TRIG_CH_ANDMASK0, fnChannelWord(st.adwChTrigAND[0], true));
    if (stInfo.adwAvailChTrigAND[1])
        vW32(m_hCard, KRV_TRIG_CH_ANDMASK1, st.adwChTrigAND[1]);

    // 2. External inputs. Series 9 cards other than family 0x75 keep one
    // more setup word in front of EXT1 to EXT4.
    static constexpr uint32_t s_adwExtMode[5] = {KRV_TRIG_EXT0_MODE, KRV_TRIG_EXT1_MODE,
                                                 KRV_TRIG_EXT2_MODE, KRV_TRIG_EXT3_MODE,
                                                 KRV_TRIG_EXT4_MODE};
    const bool bExtraWord = dwSer == 9 && dwFam != 0x75;
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t dwBit = KRV_TMASK_EXT0 << k;
        if (!(stInfo.dwAvailTrigOR & dwBit))
            continue;
        // With the extra word, EXT1 reads setup word 2 and EXT4 word 5; without it the word number
        // equals the input number. EXT0 reads word 0 in both cases.
        const uint32_t dwWord = (k >= 1 && bExtraWord) ? k + 1 : k;
        vW32(m_hCard, s_adwExtMode[k], st.adwExtTrigger[dwWord]);
        if (k == 0) {
            vW64(m_hCard, KRV_TRIG_EXT0_PULSEWIDTH, llU64(st.qwPulseWidth));
            if (dwFam == 0x75 && (dwUsed & dwBit))
                vW32(m_hCard, KRVM_X0_MODE, KRVM_XMODE_TRIGIN);
            continue;
        }
        if (!(dwUsed & dwBit))
            continue;
        // The multi-purpose line that carries this input.
        int32_t lLine = -1;
        if (dwSer == 9 && k <= 3)
            lLine = static_cast<int32_t>(k);
        else if (dwSer == 10 || ((dwSer == 5 || dwSer == 6) && k <= 2))
            lLine = static_cast<int32_t>(k) - 1;
        if (lLine >= 0 && static_cast<uint32_t>(lLine) < m_dwMPLines)
            vW32(m_hCard, KRVM_X0_MODE + static_cast<uint32_t>(lLine), KRVM_XMODE_TRIGIN);
    }

    // 3. Terminations of the first two inputs.
    if (stInfo.adwInputFlags[0] & QVXE_TRFLAG_TREXTTERM)
        vW32(m_hCard, KRV_TRIGGER50OHM, st.adwFlags[0] & 0x1);
    if (stInfo.adwInputFlags[1] & QVXE_TRFLAG_TREXTTERM)
        vW32(m_hCard, KRV_TRIGGER110OHM1, st.adwFlags[1] & 0x1);

    // 4. A trigger output of its own (not on a multi-purpose line).
    const bool bLineZeroIsMP = m_dwMPLines != 0 && m_dwFirstMPLine == 0;
    if ((stInfo.adwInputFlags[0] & QVXE_TRFLAG_OUTPUT) && !bLineZeroIsMP) {
        // Bit 0x2 asks for the plain trigger output and bit 0x20000 for the continuous mark.
        // Either one turns the connector on; the next register then says which of the two it
        // carries.
        vW32(m_hCard, KRV_TRIGGEROUT, (st.adwFlags[0] & 0x20002) ? 1 : 0);
        if (stInfo.adwInputFlags[0] & 0x20000)
            vW32(m_hCard, KRV_CONTOUTMARK, (st.adwFlags[0] >> 17) & 1);
    }
    if (stInfo.adwInputFlags[0] & 0x10000)
        vW32(m_hCard, KRV_TRIG_THRESHOLD, st.alThreshold[0]);

    // 5. Multi-purpose lines: every output use both offered and asked for,
    // in the table's order (the last one wins on the card).
    struct OutputUse {
        uint32_t dwFlag;
        uint32_t dwMode;
    };
    static constexpr OutputUse s_astUses[] = {
        {0x2, KRVM_XMODE_TRIGOUT},          {0x400, KRVM_XMODE_OVROUT},
        {0x100, KRVM_XMODE_RUNSTATE},       {0x200, KRVM_XMODE_ARMSTATE},
        {0x800, KRVM_XMODE_DIRECTTRIGOUT},  {0x1000, KRVM_XMODE_DIRECTTRIGOUT_LR},
        {0x4000, KRVM_XMODE_REFCLKOUT},     {0x20000, KRVM_XMODE_CONTOUTMARK},
        {0x40000, KRVM_XMODE_SYSCLKOUT},    {0x100000, KRVM_XMODE_CLKOUT},
        {0x1000000, KRVM_XMODE_SYNCARMSTATE}, {0xC00000, KRVM_XMODE_ASYNCOUT},
        {0x80000, KRVM_XMODE_PULSEGEN},
    };
    const uint64_t qwSetDI = qwJoinHL(m_stChMaskSet.adwSetDIMask[1], m_stChMaskSet.adwSetDIMask[0]);
    uint32_t dwLevels = 0;
    uint32_t dwLastLineFlags = 0;
    for (uint32_t i = 0; i < m_dwMPLines; ++i) {
        const uint32_t dwLine = m_dwFirstMPLine + i;
        // The setup arrays hold QVXE_TRIG_INPUTS entries, so the loop stops before a line beyond
        // them would be read.
        if (dwLine >= QVXE_TRIG_INPUTS)
            break;
        const uint32_t dwOffered = stInfo.adwInputFlags[dwLine];
        const uint32_t w = st.adwFlags[dwLine];
        dwLastLineFlags = dwOffered;
        for (const OutputUse& stUse : s_astUses) {
            // A use counts only if the card offers it and the user asked for it. With 0x500 set
            // and offered, the line first gets the overrange output and then the run state, and
            // the run state stays.
            if (!(dwOffered & w & stUse.dwFlag))
                continue;
            vW32(m_hCard, KRVM_X0_MODE + i, stUse.dwMode);
            if (stUse.dwMode == KRVM_XMODE_ASYNCOUT && i < 32) {
                if (w & 0x400000)
                    dwLevels |= 1u << i;
                else
                    dwLevels &= ~(1u << i);
            }
        }
        if (!(dwOffered & QVXE_TRFLAG_TREXTTERM))
            continue;
        // A line that is an enabled digital input of a digitizer keeps the
        // termination with its digital channel's setup.
        bool bDigitalInput = false;
        if (m_dwFncType == KRVM_TYPE_AI) {
            for (uint32_t j = 0; j < m_stHwInfo.wDISync && j < 64; ++j) {
                if ((qwSetDI & (1ull << j)) && dwMapDIIndex(j) == i) {
                    bDigitalInput = true;
                    const uint32_t dwGroup = m_stHwInfo.wDigSyncGroup != 0 ? m_stHwInfo.wDigSyncGroup : 1;
                    const uint32_t dwSet = j / dwGroup;
                    // The termination bit is copied into the digital set that owns the channel;
                    // with groups of 4, channel 6 belongs to set 1. A group size of 0 counts as 1.
                    // For family 0x33, dwWriteDI writes this bit to the same termination register,
                    // so writing it here as well would give the register two sources.
                    if (dwSet < m_dwDISetCount)
                        m_pastDISet[dwSet].dwFlags = (m_pastDISet[dwSet].dwFlags & ~1u) | (w & 1u);
                }
            }
        }
        if (!bDigitalInput)
            vW32(m_hCard, KRV_X0_TERM + i, w & 0x1);
    }
    // The collected levels go out as one word after the loop, when the modes of the lines have
    // been written.
    if (m_dwMPLines != 0 && (dwLastLineFlags & 0xC00000))
        vW32(m_hCard, KRVM_XX_ASYNCIO, dwLevels);

    // 6. Delay, hold-off, coupling and levels of the first inputs.
    const uint32_t dwFlags0 = stInfo.adwInputFlags[0];
    if (dwFlags0 & QVXE_TRFLAG_TRIGDELAY)
        vW64(m_hCard, KRV_TRIG_DELAY, llU64(st.qwTrigDelay));
    if (dwFlags0 & 0x200000)
        vW64(m_hCard, KRV_TRIG_HOLDOFF, llU64(st.qwTrigHoldoff));
    if (dwFlags0 & 0x40)
        vW32(m_hCard, KRV_TRIG_EXT0_ACDC, (st.adwFlags[0] >> 6) & 1);
    // The levels need both the level feature and the input itself among the available sources; the
    // same holds for EXT1 below.
    if ((dwFlags0 & 0x80) && (stInfo.dwAvailTrigOR & KRV_TMASK_EXT0)) {
        vW32(m_hCard, KRV_TRIG_EXT0_LEVEL0, st.alExtLevel[0][0]);
        vW32(m_hCard, KRV_TRIG_EXT0_LEVEL1, st.alExtLevel[0][1]);
    }
    if ((stInfo.adwInputFlags[1] & 0x80) && (stInfo.dwAvailTrigOR & KRV_TMASK_EXT1)) {
        vW32(m_hCard, KRV_TRIG_EXT1_LEVEL0, st.alExtLevel[1][0]);
        vW32(m_hCard, KRV_TRIG_EXT1_LEVEL1, st.alExtLevel[1][1]);
    }

    // 7. Channel pulse width where the channels have none of their own.
    if (m_dwFncType == KRVM_TYPE_AI && (dwSer == 3 || dwSer == 4)) {
        for (uint32_t c = 0; c < m_dwAISetCount; ++c) {
            const uint32_t dwPath = m_pastAISet[c].dwInputPath < QVXE_AI_PATHS ? m_pastAISet[c].dwInputPath : 0;
            if (!(m_stAIInfo.astPath[dwPath].dwFlags & KRVM_AI_INDIVPULSEWIDTH))
                vW64(m_hCard, KRV_TRIG_CH0_PULSEWIDTH + c, llU64(st.qwPulseWidth));
        }
    } else if ((m_dwFncType == KRVM_TYPE_DI || m_dwFncType == KRVM_TYPE_DIO) &&
               !(m_stDIInfo.dwFlags & KRVM_DI_INDIVPULSEWIDTH)) {
        vW64(m_hCard, KRV_TRIG_CH0_PULSEWIDTH, llU64(st.qwPulseWidth));
    }

    // 8. XIO lines, from the setup words behind the trigger lines.
    if ((stInfo.dwAvailTrigOR & KRV_TMASK_XIO0) && m_dwTrigLines < QVXE_TRIG_INPUTS)
        vW32(m_hCard, KRV_TRIG_XIO0_MODE, st.adwExtTrigger[m_dwTrigLines]);
    if ((stInfo.dwAvailTrigOR & KRV_TMASK_XIO1) && m_dwTrigLines + 1 < QVXE_TRIG_INPUTS)
        vW32(m_hCard, KRV_TRIG_XIO1_MODE, st.adwExtTrigger[m_dwTrigLines + 1]);

    // 9. PXI trigger lines.
    if (dwSer == 8)
        for (uint32_t j = 0; j < QVXE_TRIG_PXIWORDS; ++j)
            vW32(m_hCard, KRV_PXITRG0_MODE + j, st.adwPXIFlags[j]);
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwWriteTimestamp()
{
    // The mode is sent with its reset bits still set; they are removed from the stored setup only
    // afterwards.
    vW32(m_hCard, KRV_TIMESTAMP_CMD, m_stTimestampSet.dwMode);
    // The resets act once: a later write must not reset the stamps again.
    m_stTimestampSet.dwMode &= ~(KRV_TS_RESET | KRV_TS_RESET_WAITREFCLK);
    return QVXE_ERR_NONE;
}

// ---- channels ----

uint32_t CKrvmHardware::dwWriteAI()
{
    const bool bShifted = dwModel() == 0x4028 || dwModel() == 0x4038;
    for (uint32_t c = 0; c < m_dwAISetCount; ++c) {
        const ST_QVXE_AISET& st = m_pastAISet[c];
        const uint32_t dwCh = bShifted ? c + 1 : c;
        const uint32_t b = 100 * dwCh;
        // Path and range index the information tables, so an index outside them falls back to
        // entry 0 and the lookup stays inside the arrays.
        const uint32_t dwPath = st.dwInputPath < QVXE_AI_PATHS ? st.dwInputPath : 0;
        const ST_QVXE_AIPATHINFO& stPath = m_stAIInfo.astPath[dwPath];
        const uint32_t pf = stPath.dwFlags;
        const uint32_t f = st.dwFlags;
        const uint32_t dwRange = st.dwIRange < QVXE_AI_RANGES ? st.dwIRange : 0;
        // The card takes half the span of the range: -1000 to 1000 gives 1000, and so does 0 to
        // 2000.
        const int32_t lAmp = (stPath.alIRangeMax[dwRange] - stPath.alIRangeMin[dwRange]) / 2;

        vW32(m_hCard, KRV_PATH0 + b, st.dwInputPath);
        vW32(m_hCard, KRV_AMP0 + b, lAmp);
        // Offsets are kept in microvolts: the card takes percent of the
        // range or millivolts.
        if (pf & KRVM_AI_OFFSPERCENT)
            vW32(m_hCard, KRV_OFFS0 + b, lAmp != 0 ? st.lOffset / 10 / lAmp : 0);
        else if (pf & KRVM_AI_OFFSMV)
            vW32(m_hCard, KRV_OFFS0 + b, st.lOffset / 1000);
        if (pf & KRVM_AI_TERM)
            vW32(m_hCard, KRV_50OHM0 + b, f & 0x1);
        // A selector between two kinds of input is written only when the path offers both; with a
        // single kind there is nothing to choose. The coupling below follows the same rule.
        if ((pf & KRVM_AI_SE) && (pf & KRVM_AI_DIFF))
            vW32(m_hCard, KRV_DIFF0 + b, (f >> 2) & 1);
        // Multiplexed differential inputs are chosen at the even channel of a pair, so odd
        // channels are skipped.
        if ((pf & KRVM_AI_SE) && (pf & KRVM_AI_DIFFMUX) && (c % 2) == 0)
            vW32(m_hCard, KRV_DIFF0 + b, (f >> 10) & 1);
        if ((pf & KRVM_AI_DCCOUPLING) && (pf & KRVM_AI_ACCOUPLING))
            vW32(m_hCard, KRV_ACDC0 + b, (f >> 7) & 1);
        if (pf & (KRVM_AI_LOWPASS | KRVM_AI_DIGITALLOWPASS))
            vW32(m_hCard, KRV_FILTER0 + b, (f & 0x20100) ? 1 : 0);
        // One filter serves the whole card here, so it is written once, with the first channel,
        // and to the base register without a channel offset.
        if ((pf & KRVM_AI_GLOBALLOWPASS) && c == 0)
            vW32(m_hCard, KRV_FILTER0, (f >> 11) & 1);
        if (pf & KRVM_AI_ACDC_OFFS_COMP)
            vW32(m_hCard, KRV_ACDC_OFFS_COMPENSATION0 + b, (f >> 9) & 1);
        if (pf & KRVM_AI_INDIVPULSEWIDTH)
            vW64(m_hCard, KRV_TRIG_CH0_PULSEWIDTH + dwCh, llU64(st.qwPulseWidth));

        vW32(m_hCard, KRV_TRIG_CH0_MODE + dwCh, st.dwChTrigger);
        vW32(m_hCard, KRV_TRIG_CH0_LEVEL0 + dwCh, st.alTrigLevel[0]);
        vW32(m_hCard, KRV_TRIG_CH0_LEVEL1 + dwCh, st.alTrigLevel[1]);

        if (pf & 0xC0000000u) {
            // Bit 0x40000000 wins if both averaging bits are set. Threshold and replacement value
            // are written only while an averaging mode is on.
            const uint32_t dwAvg = (f & 0x40000000u) ? 1 : (f & 0x80000000u) ? 2 : 0;
            vW32(m_hCard, KRV_AVRGMODE_CH0 + dwCh, dwAvg);
            if (dwAvg != 0) {
                vW32(m_hCard, KRV_TDA_THRESHOLD_CH0 + dwCh, st.wTDAThreshold);
                vW32(m_hCard, KRV_TDA_REPLACEMENT_CH0 + dwCh, st.wTDAReplace);
            }
        }
    }
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwWriteAO()
{
    const uint32_t f = m_stAOInfo.dwAOFlags;
    // The scaling depends on the mode flags, so a change of the amplifier mode changes the gain
    // and offset values that belong on the card even if the channel setup stays as it was.
    const uint32_t dwAmp = m_stModeSet.dwFlags & 0xC;
    // The amplifier modes multiply the card's output: the card takes the
    // value before the amplifier.
    auto fnScaled = [dwAmp](int32_t lValue) -> int32_t {
        if (dwAmp & 0x4)
            return static_cast<int32_t>(lValue / 3.3333333333333335);
        if (dwAmp & 0x8)
            return static_cast<int32_t>(lValue * 0.25);
        return lValue;
    };
    // A running output must not be disturbed.
    QVXEHwThreadBase* poThread = poGetThread();
    // No thread counts as not transferring. During a transfer the stop level, double output and
    // differential selection are held back, while filter, gain, offset and output enable still go
    // out.
    const bool bTransferring = poThread != nullptr && poThread->bIsState(QVXEHwThreadBase::TRANSFER);
    for (uint32_t c = 0; c < m_dwAOSetCount; ++c) {
        const ST_QVXE_AOSET& st = m_pastAOSet[c];
        const uint32_t b = 100 * c;
        if (f & KRVM_AO_PROGFILTER)
            vW32(m_hCard, KRV_FILTER0 + b, st.dwFilter);
        if (f & KRVM_AO_PROGGAIN)
            vW32(m_hCard, KRV_AMP0 + b, fnScaled(st.lOutput));
        if (f & KRVM_AO_PROGOFFSET)
            vW32(m_hCard, KRV_OFFS0 + b, fnScaled(st.lOffset));
        if (!bTransferring) {
            if (f & KRVM_AO_PROGSTOPLEVEL)
                vW32(m_hCard, KRV_CH0_STOPLEVEL + c, st.dwStopLevel);
            if (f & KRVM_AO_DOUBLEOUT)
                vW32(m_hCard, KRV_DOUBLEOUT0 + b, (st.dwFlags >> 7) & 1);
            if ((f & (KRVM_AO_SE | KRVM_AO_DIFF)) == (KRVM_AO_SE | KRVM_AO_DIFF))
                vW32(m_hCard, KRV_DIFF0 + b, (st.dwFlags >> 2) & 1);
        }
        if (f & KRVM_AO_ENABLEOUT) {
            uint32_t dwCode;
            // The setup holds one bit per enable mode, the card takes a running number: 2, 4 and 8
            // become 1, 2 and 3. Other values, including combinations, become 0.
            switch (st.dwEnableMode) {
            case 2: dwCode = 1; break;
            case 4: dwCode = 2; break;
            case 8: dwCode = 3; break;
            default: dwCode = 0; break;
            }
            vW32(m_hCard, KRV_ENABLEOUT0 + b, dwCode);
        }
    }
    return QVXE_ERR_NONE;
}

// Two separate cases: cards whose function is digital write full group settings and channel
// triggers, while digitizers of family 0x33 with digital inputs on the side only write the
// termination of the enabled ones.
uint32_t CKrvmHardware::dwWriteDI()
{
    const uint32_t dwFunction = dwCardFunction(m_dwKind);
    const uint32_t dwInfo = m_stDIInfo.dwFlags;
    if (dwFunction == QVXE_CARDFN_DIO || dwFunction == QVXE_CARDFN_DO ||
        dwFunction == QVXE_CARDFN_DI) {
        const uint32_t dwGrouping = m_stHwInfo.wDigSyncGroup;
        for (uint32_t g = 0; g < m_dwDISetCount; ++g) {
            const ST_QVXE_DISET& st = m_pastDISet[g];
            const uint32_t b = 100 * g;
            if (dwInfo & KRVM_DI_TERM)
                vW32(m_hCard, KRV_110OHM0 + b, st.dwFlags & 0x1);
            if (dwInfo & KRVM_DI_INDIVPULSEWIDTH)
                vW64(m_hCard, KRV_TRIG_CH0_PULSEWIDTH + g, llU64(st.qwPulseWidth));
            if (dwInfo & KRVM_DI_PROGTHRESHOLD)
                vW32(m_hCard, KRV_THRESHOLD0 + g, st.lThreshold);
            // Channel triggers: a pattern (AND) takes the level of its
            // pattern bit, an edge (OR) the group's mode.
            for (uint32_t j = 0; j < dwGrouping && j < 32; ++j) {
                // Channels count through the groups: with 16 per group, channel 3 of group 1 is k
                // = 19, in mask word 0. k = 35 would be bit 3 of word 1. The masks hold 64
                // channels, so the loop ends there.
                const uint32_t k = j + g * dwGrouping;
                if (k >= 64)
                    break;
                const uint32_t dwBit = 1u << (k % 32);
                // A channel in neither mask is written with mode 0, which clears a trigger left
                // from an earlier setup. The AND mask is asked first and wins if a channel is in
                // both.
                uint32_t dwMode = 0;
                // The low three bits of the group's trigger word are dropped, and the pattern bit
                // adds 8 for a one or 16 for a zero.
                if (m_stTrigSet.adwChTrigAND[k / 32] & dwBit)
                    dwMode = (st.dwChTrigger & ~0x7u) | (((st.dwTrigPattern >> j) & 1) ? 8u : 16u);
                else if (m_stTrigSet.adwChTrigOR[k / 32] & dwBit)
                    dwMode = st.dwChTrigger & ~0x06000018u;
                vW32(m_hCard, KRV_TRIG_CH0_MODE + k, dwMode);
            }
        }
    } else if (m_dwFncType == KRVM_TYPE_AI && dwFamily() == 0x33 && (dwInfo & KRVM_DI_TERM)) {
        const uint32_t dwGrouping = m_stHwInfo.wDigSyncGroup != 0 ? m_stHwInfo.wDigSyncGroup : 1;
        const uint64_t qwSetDI = qwJoinHL(m_stChMaskSet.adwSetDIMask[1], m_stChMaskSet.adwSetDIMask[0]);
        for (uint32_t j = 0; j < m_stHwInfo.wDISync && j < 64; ++j) {
            // Channels that are not enabled, and those whose group has no stored set, are skipped;
            // the second test keeps the index inside m_pastDISet.
            if (!(qwSetDI & (1ull << j)) || j / dwGrouping >= m_dwDISetCount)
                continue;
            vW32(m_hCard, KRV_X0_TERM + dwMapDIIndex(j), m_pastDISet[j / dwGrouping].dwFlags & 0x1);
        }
    }
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwWriteDO()
{
    const uint32_t dwInfo = m_stDOInfo.dwDOFlags;
    if (m_dwDOSetCount == 0)
        return QVXE_ERR_NONE;
    if (dwInfo & KRVM_DO_PROGSTOPLEVEL) {
        vW32(m_hCard, KRV_CH0_STOPLEVEL, m_pastDOSet[0].dwStopLevel);
        // The second stop level register is used only when a module runs with its full channel
        // count. dwGroup picks the set that supplies it: on family 0x70 with two modules that is
        // set 2, or set 1 if there are only two sets. A dwGroup of 0 means no second register.
        if (m_dwMaxModuleCh == m_stHwInfo.dwChPerModule) {
            const uint32_t dwFam = dwFamily();
            uint32_t dwGroup = 0;
            if ((dwFam == 0x70 || dwFam == 0x72) && m_stHwInfo.dwModules == 2)
                dwGroup = m_dwDOSetCount == 2 ? 1 : 2;
            else if (dwFam == 0x75)
                dwGroup = 1;
            if (dwGroup != 0 && dwGroup < m_dwDOSetCount)
                vW32(m_hCard, KRV_CH1_STOPLEVEL, m_pastDOSet[dwGroup].dwStopLevel);
        }
    }
    if (dwInfo & KRVM_DO_PROGOUTLEVELS) {
        for (uint32_t g = 0; g < m_dwDOSetCount; ++g) {
            vW32(m_hCard, KRV_LOWLEVEL0 + g, m_pastDOSet[g].lOutputLow);
            vW32(m_hCard, KRV_TRIGGERLEVEL0 + g, m_pastDOSet[g].lOutputHigh);
        }
    }
    return QVXE_ERR_NONE;
}

// ---- pulse generators ----

uint32_t CKrvmHardware::dwWritePulseGen()
{
    // Bit 0x8 of the extended features says the card has pulse generators. Without it the step
    // succeeds without touching the card; dwWritePulseGenMask does the same.
    if (!(m_stHwInfo.dwExtFeatures & 0x8))
        return QVXE_ERR_NONE;
    for (uint32_t g = 0; g < QVXE_PULSEGENS; ++g) {
        const ST_QVXE_PULSEGENSET& st = m_astPulseGenSet[g];
        // Each generator has its own block of registers 100 apart. The settings are written for
        // every generator, enabled or not; switching them on is left to dwWritePulseGenMask.
        const uint32_t b = 100 * g;
        vW64(m_hCard, KRV_XIO_PULSEGEN0_LEN + b, llU64(st.qwLen));
        vW64(m_hCard, KRV_XIO_PULSEGEN0_HIGH + b, llU64(st.qwHigh));
        vW64(m_hCard, KRV_XIO_PULSEGEN0_DELAY + b, llU64(st.qwDelay));
        vW64(m_hCard, KRV_XIO_PULSEGEN0_LOOPS + b, llU64(st.qwLoops));
        vW32(m_hCard, KRV_XIO_PULSEGEN0_MUX1_SRC + b, st.dwMux1);
        vW32(m_hCard, KRV_XIO_PULSEGEN0_MUX2_SRC + b, st.dwMux2);
        vW32(m_hCard, KRV_XIO_PULSEGEN0_CONFIG + b, st.dwTrigger);
        vW32(m_hCard, KRV_XIO_PULSEGEN0_MODE + b, st.dwPulseMode);
    }
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwWritePulseGenMask()
{
    if (!(m_stHwInfo.dwExtFeatures & 0x8))
        return QVXE_ERR_NONE;
    const uint32_t dwMask = m_stPulseGenMask.dwMask;
    // Generator i puts out on multi-purpose line i, so the lines are set to pulse output first and
    // the generators are enabled afterwards.
    for (uint32_t i = 0; i < QVXE_PULSEGENS && i < m_dwMPLines; ++i)
        if (dwMask & (1u << i))
            vW32(m_hCard, KRVM_X0_MODE + i, KRVM_XMODE_PULSEGEN);
    vW32(m_hCard, KRV_XIO_PULSEGEN_ENABLE, dwMask);
    return QVXE_ERR_NONE;
}

// ---- transfer sizes ----

void CKrvmHardware::vSetupTransferSizes()
{
    // Recomputes the sizes with the rate factor kept from before; the returned value is not needed
    // here.
    vSetupTransferSizes(m_dTransferFactor);
}

// Works out frame size, buffer length, notification size and block type word for the data stream,
// then decides on the timestamp and ABA streams. It relies on the stored mode, memory, channel and
// timestamp setups, and in one case on a card register, so it belongs after those have been set.
double CKrvmHardware::vSetupTransferSizes(double dRateFactor)
{
    // Without settings the sizes are chosen automatically. The two manual sizes are in KB, 65536
    // for the buffer and 64 for the notification; automatic sizing replaces both, except that a
    // standard run still takes the manual buffer size as its upper limit.
    const bool bAuto = bSettingBool(m_poSettings, 30001, true);
    const int32_t lSWBufKB = lSettingInt(m_poSettings, 30003, 65536);
    const int32_t lBlockKB = lSettingInt(m_poSettings, 30002, 64);
    m_bSizesReady = true;

    const uint32_t dwMode = m_stModeSet.dwMode;
    const uint32_t dwSer = dwSeries();
    const uint32_t dwFam = dwFamily();
    // A mode in neither list leaves the direction of the previous setup in place.
    if (bRecordingMode(dwMode))
        m_dwDirection = KRVM_DIR_CARDTOPC;
    else if (bReplayMode(dwMode))
        m_dwDirection = KRVM_DIR_PCTOCARD;
    const bool bStreaming = bStreamingMode(dwMode);

    // Frame (bits) and the data block type word.
    const uint32_t dwChannels = m_dwTotalCh;
    // The top digit marks the kind of stream: 1 for samples, 2 for timestamps, 3 for ABA data. The
    // channel count starts at bit 8, so four channels give 0x10000400.
    uint32_t dwType = 0x10000000u | (dwChannels << 8);
    uint64_t qwFrame = 0;
    if (bDigitalFunction()) {
        qwFrame = static_cast<uint64_t>(dwChannels) * m_dwBytesPerSample;
        // The size code is the power of two plus one: a frame of 16 bits gives 5, one of 64 bits
        // gives 7. A frame that is not such a power adds no code.
        for (uint32_t k = 0; k < 7; ++k)
            if (qwFrame == (1ull << k))
                dwType += k + 1;
    } else if (m_dwAnalogResolution != 0) {
        // Bits are rounded up to whole bytes: three channels of 14 bits make 42 bits, kept as 48.
        qwFrame = (static_cast<uint64_t>(dwChannels) * m_dwAnalogResolution + 7) / 8 * 8;
        dwType += dwSampleCode(m_dwAnalogResolution);
    } else {
        qwFrame = (static_cast<uint64_t>(dwChannels) * m_dwBitsPerSample + 7) / 8 * 8;
        dwType = 0x10000005u | (m_dwBitsPerSample << 8);
    }
    if (dwSer >= 5 && dwSer <= 10)
        dwType |= 0x10000;
    else if (dwSer == 3 || dwSer == 4)
        dwType |= (m_aqwModuleMask[0] == 0 || m_aqwModuleMask[1] == 0) ? 0x10000 : 0x20000;
    m_qwBytesPerFrame = (qwFrame + 7) / 8;

    // KB become bytes, so 64 gives 65536. A negative setting counts as 0, since the cast to
    // unsigned would otherwise turn it into a huge size.
    uint64_t qwNotify = static_cast<uint64_t>(lBlockKB > 0 ? lBlockKB : 0) * 1024;
    uint64_t qwBufLen = static_cast<uint64_t>(lSWBufKB > 0 ? lSWBufKB : 0) * 1024;

    if (bStreaming)
        dwType |= 0x100000;
    const uint64_t qwDIReq = qwJoinHL(m_stChMaskSet.adwDIMask[1], m_stChMaskSet.adwDIMask[0]);
    const uint64_t qwDOReq = qwJoinHL(m_stChMaskSet.adwDOMask[1], m_stChMaskSet.adwDOMask[0]);
    if (m_dwFncType == KRVM_TYPE_AI && qwDIReq != 0) {
        // How the digital inputs ride in the samples.
        if ((dwSer == 7 || dwSer == 8) && bFeature(0x40000)) {
            dwType |= 0x8040000;
        } else if (dwSer == 7 || dwSer == 8) {
            const bool bUpperOnly = m_stChMaskSet.adwDIMask[0] == 0;
            const uint32_t dwLineMode = dwReadReg(bUpperOnly ? KRVM_X1_MODE : KRVM_X0_MODE);
            if (dwLineMode == KRVM_XMODE_DIGIN2BIT)
                dwType |= 0x4000000;
            else if (dwLineMode == KRVM_XMODE_DIGIN)
                dwType |= 0x1000000;
        } else if (dwSer == 9 && !bWideDigital()) {
            dwType |= dwChannels > 3 ? 0x1000000 : dwChannels < 2 ? 0x40000 : 0x4000000;
        } else if (dwSer == 9) {
            if (qwFrame != 0)
                dwType |= 0x40000;
        } else {
            dwType |= dwFam == 0x32 ? 0x4040000 : 0x40000;
        }
    } else if (m_dwFncType == KRVM_TYPE_AO && qwDOReq != 0) {
        dwType |= 0x40000;
    }

    if (bAuto) {
        // A factor of zero or less counts as 1, which also keeps the cast to unsigned below away
        // from negative values.
        const double dFactor = dRateFactor > 0 ? dRateFactor : 1.0;
        if (bStreaming) {
            qwBufLen = 0x1000000;
            const uint64_t qwLoops = qwJoinHL(m_stMemSet.dwLoopH, m_stMemSet.dwLoopL);
            const uint64_t qwSegment = qwJoinHL(m_stMemSet.dwSegmentH, m_stMemSet.dwSegmentL);
            // A finite streaming replay that fits into one buffer gets just
            // that buffer. The product is tested factor by factor, so that
            // it cannot overflow.
            constexpr uint64_t kLimit = 0x8000008ull;
            const bool bReplay = dwMode == KRV_REP_FIFO_SINGLE || dwMode == KRV_REP_FIFO_MULTI ||
                                 dwMode == KRV_REP_FIFO_GATE;
            if (bReplay && qwLoops != 0 && qwSegment != 0 && qwFrame != 0 && qwSegment < kLimit &&
                qwLoops < kLimit / qwSegment && qwFrame < kLimit / (qwSegment * qwLoops)) {
                // A segment of 1000000 frames, 4 loops and 16 bits per frame make 64000000 bits,
                // so the buffer shrinks to 8000000 bytes. A loop count of 0 does not get here and
                // keeps the full buffer.
                const uint64_t qwBits = qwSegment * qwLoops * qwFrame;
                if (qwBits < kLimit)
                    qwBufLen = qwBits / 8;
            }
            // The frame size in bits serves as the scale: 16 bits give 65536 bytes at factor 1 and
            // 32768 at factor 0.5.
            qwNotify = static_cast<uint64_t>(static_cast<double>(qwFrame * 4096) * dFactor);
        } else {
            const uint64_t qwMemBytes = qwGetMemBytes();
            // A standard run moves no more than the card's memory holds, so a larger software
            // buffer is cut down to that.
            if (qwMemBytes < qwBufLen)
                qwBufLen = qwMemBytes;
            const uint64_t qwBase = qwMemBytes < qwFrame * 4096 ? qwMemBytes : qwFrame * 4096;
            qwNotify = static_cast<uint64_t>(static_cast<double>(qwBase) * dFactor);
            // The rate factor must not take a notification past the buffer
            // it notifies about: the driver refuses such a transfer.
            if (qwNotify > qwBufLen)
                qwNotify = qwBufLen;
            if (bStandardReplayMode(dwMode))
                qwNotify = qwBufLen;
        }
    }
    // The notification size is stored in 32 bits; without this cap the cast below would drop the
    // high bits and leave an arbitrary small value.
    if (qwNotify > 0xFFFFFFFFull)
        qwNotify = 0xFFFFFFFFull;

    // Notification granularity of the driver.
    if (bStandardReplayMode(dwMode)) {
        if (qwNotify >= 1 && qwNotify <= 4095)
            qwNotify = 0;
    } else if (qwNotify >= 4096) {
        // From 4096 on the size is rounded down to a multiple of 4096, so 10000 becomes 8192.
        // Smaller sizes are rounded up to a power of two of at least 16: 100 becomes 128 and 0
        // becomes 16.
        qwNotify -= qwNotify % 4096;
    } else {
        uint64_t qwPow = 16;
        while (qwPow < qwNotify)
            qwPow *= 2;
        qwNotify = qwPow;
    }
    m_dwDataNotify = static_cast<uint32_t>(qwNotify);
    m_qwDataBufLen = qwBufLen;
    m_dwDataBlockType = dwType;

    // Timestamps travel in their own stream in the standard and start-reset modes.
    const uint32_t dwTsMode = m_stTimestampSet.dwMode & 0xFF & ~(KRV_TS_RESET | KRV_TS_RESET_WAITREFCLK);
    if (dwTsMode == KRV_TSMODE_STANDARD || dwTsMode == KRV_TSMODE_STARTRESET) {
        m_bTSTransfer = true;
        m_dwTSNotify = 4096;
        m_dwTSBlockType = (dwSer >= 7 && dwSer <= 10) ? 0x20000008u : 0x20000007u;
    } else {
        m_bTSTransfer = false;
    }
    if (bAbaMode(dwMode)) {
        m_bABATransfer = true;
        m_dwABANotify = dwMode == KRV_REC_FIFO_SINGLE_MONITOR ? 0x4000 : 4096;
        // The ABA stream shares the layout word of the main data; only the top digit changes, so
        // 0x10110413 becomes 0x30110413. It is derived here, after the last change to dwType.
        m_dwABABlockType = (dwType & 0x0FFFFFFFu) | 0x30000000u;
    } else {
        m_bABATransfer = false;
    }
    // The data manager gives no rate value of its own here.
    return 0.0;
}
