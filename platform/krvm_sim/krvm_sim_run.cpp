// SPDX-License-Identifier: GPL-3.0-or-later
// A demo card's run: the driver commands, the time model that records or
// outputs samples at the sample rate (or as fast as the buffer allows with
// pacing off), the moves between the card and the defined buffers, and the
// waiting commands. Everything is computed lazily from the clock whenever
// the card is asked, so no thread runs inside the library.
#include <algorithm>
#include <cstring>

#include "krvm_sim_internal.h"

namespace krvmsim {

namespace {

constexpr uint32_t kWaitBits = DRVCMD_CARD_WAITPREFULL | DRVCMD_CARD_WAITTRIGGER | DRVCMD_CARD_WAITREADY |
                               DRVCMD_DATA_WAITDMA | DRVCMD_EXTRA_WAITDMA;
// Stamps the card keeps while the stamp buffer is full, before it overruns.
constexpr uint64_t kStampFifo = 4096;

uint64_t qwFnv(uint64_t qwHash, const uint8_t* pby, uint64_t qwLen)
{
    for (uint64_t i = 0; i < qwLen; ++i) {
        qwHash ^= pby[i];
        qwHash *= 0x100000001B3ull;
    }
    return qwHash;
}

// Writes qwLen bytes from pbySrc into the ring at qwPos, wrapping at its end.
void vRingWrite(Ring& ro, uint64_t qwPos, const uint8_t* pbySrc, uint64_t qwLen)
{
    uint64_t qwFirst = std::min(qwLen, ro.qwLen - qwPos);
    std::memcpy(ro.pbyBuf + qwPos, pbySrc, qwFirst);
    if (qwLen > qwFirst)
        std::memcpy(ro.pbyBuf, pbySrc + qwFirst, qwLen - qwFirst);
}

}  // namespace

uint64_t Card::qwSegments() const
{
    if (!m_bSegmented)
        return 1;
    if (m_qwSegment == 0)
        return 0;
    return m_qwTotalFrames == kEndless ? kEndless : m_qwTotalFrames / m_qwSegment;
}

// A digital card's line trigger (pattern and line edges), off when the
// trigger comes at once (a software or external source among them, a mode
// the simulation does not model).
void Card::vTakeDigitalTriggerSetup()
{
    m_oDigTrigger = DigitalTrigger();
    if (llReg(KRV_TRIG_ORMASK) != 0 || llReg(KRV_TRIG_ANDMASK) != 0)
        return;
    const uint64_t qwChOr = static_cast<uint64_t>(static_cast<uint32_t>(llReg(KRV_TRIG_CH_ORMASK0))) |
                            static_cast<uint64_t>(static_cast<uint32_t>(llReg(KRV_TRIG_CH_ORMASK1))) << 32;
    const uint64_t qwChAnd = static_cast<uint64_t>(static_cast<uint32_t>(llReg(KRV_TRIG_CH_ANDMASK0))) |
                             static_cast<uint64_t>(static_cast<uint32_t>(llReg(KRV_TRIG_CH_ANDMASK1))) << 32;
    if (qwChOr == 0 && qwChAnd == 0)
        return;
    DigitalTrigger o;
    for (uint32_t c = 0; c < m_oSpec.dwChannels() && c < 64; ++c) {
        const uint64_t qwLine = 1ull << c;
        if (!((qwChOr | qwChAnd) & qwLine))
            continue;
        const uint32_t dwBit = 1u << (c % 16);
        const uint32_t dwMode = static_cast<uint32_t>(llReg(KRV_TRIG_CH0_MODE + c)) & ~KRV_TM_EXTRAMASK;
        if (qwChAnd & qwLine) {
            if (dwMode != KRV_TM_HIGH && dwMode != KRV_TM_LOW)
                return;
            const uint32_t dwWant = dwMode == KRV_TM_HIGH ? dwBit : 0u;
            // Two lines of one counter bit asked for opposite levels.
            if ((o.dwPatternMask & dwBit) && (o.dwPatternValue & dwBit) != dwWant)
                o.bNever = true;
            o.dwPatternMask |= dwBit;
            o.dwPatternValue = (o.dwPatternValue & ~dwBit) | dwWant;
            continue;
        }
        switch (dwMode) {
        case KRV_TM_POS: o.dwRise |= dwBit; break;
        case KRV_TM_NEG: o.dwFall |= dwBit; break;
        case KRV_TM_BOTH: o.dwRise |= dwBit; o.dwFall |= dwBit; break;
        case KRV_TM_HIGH: o.dwHigh |= dwBit; break;
        case KRV_TM_LOW: o.dwLow |= dwBit; break;
        default: return;
        }
    }
    o.bOn = true;
    m_oDigTrigger = o;
}

// The first sample at or after qwFrom where the digital lines meet the
// trigger: its counter word repeats every 65536 samples, so a longer search
// finds nothing more (kNever).
uint64_t Card::qwFirstDigitalTrigger(uint64_t qwFrom) const
{
    const DigitalTrigger& o = m_oDigTrigger;
    const uint64_t qwStart = std::max<uint64_t>(qwFrom, 1);
    for (uint64_t n = qwStart; n < qwStart + 65536 + 1; ++n) {
        const uint32_t dwNow = static_cast<uint32_t>(n & 0xFFFFu);
        const uint32_t dwBefore = static_cast<uint32_t>((n - 1) & 0xFFFFu);
        const bool bPattern = o.dwPatternMask != 0 && !o.bNever && (dwNow & o.dwPatternMask) == o.dwPatternValue;
        const bool bLine = (o.dwRise & dwNow & ~dwBefore) || (o.dwFall & ~dwNow & dwBefore) || (o.dwHigh & dwNow) ||
                           (o.dwLow & ~dwNow);
        if (bPattern || bLine)
            return n;
    }
    m_bTrigNever = true;
    return kNever;
}

// The channel trigger of the setup, or none when the trigger comes at once
// (software and external sources, which no demo signal drives, modes the
// simulation does not model, replay); a digital card's is its line trigger.
void Card::vTakeTriggerSetup()
{
    m_voTrigChannels.clear();
    m_oDigTrigger = DigitalTrigger();
    const CardSpec& s = m_oSpec;
    if (!m_bRecording)
        return;
    if (s.bDigital()) {
        vTakeDigitalTriggerSetup();
        return;
    }
    const uint32_t dwOr = static_cast<uint32_t>(llReg(KRV_TRIG_ORMASK));
    const uint64_t qwChOr = static_cast<uint64_t>(static_cast<uint32_t>(llReg(KRV_TRIG_CH_ORMASK0))) |
                            static_cast<uint64_t>(static_cast<uint32_t>(llReg(KRV_TRIG_CH_ORMASK1))) << 32;
    if (dwOr != 0 || qwChOr == 0)
        return;
    const uint32_t dwWaveform = static_cast<uint32_t>(llReg(KRV_DEMOWAVEFORM));
    const uint64_t qwRate = static_cast<uint64_t>(std::max<int64_t>(1, llReg(KRV_SAMPLERATE)));
    const int64_t llFull = (int64_t(1) << (s.dwBits - 1)) - 1;
    for (uint32_t c = 0; c < s.dwChannels() && c < 64; ++c) {
        if (!(qwChOr & (1ull << c)))
            continue;
        const uint32_t dwMode = static_cast<uint32_t>(llReg(KRV_TRIG_CH0_MODE + c)) & ~KRV_TM_EXTRAMASK;
        if (dwMode != KRV_TM_POS && dwMode != KRV_TM_NEG && dwMode != KRV_TM_BOTH && dwMode != KRV_TM_HIGH &&
            dwMode != KRV_TM_LOW) {
            m_voTrigChannels.clear();
            return;
        }
        TriggerChannel o{Tone(dwWaveform, static_cast<int>(c), s.dwBits, qwRate, llReg(KRV_AMP0 + 100 * c))};
        o.dwMode = dwMode;
        // A level step is 2R / 2^b, a sample code R / M: code * 2^(b-1)
        // and level * M compare the two in the same unit, exactly.
        o.llScale = llFull + 1;
        o.llThreshold = llReg(KRV_TRIG_CH0_LEVEL0 + c) * llFull;
        m_voTrigChannels.push_back(o);
    }
}

// The first signal frame at or after qwFrom where a trigger channel meets
// its condition (kNever: none ever does; the signal repeats, so a whole
// period without one says so).
uint64_t Card::qwFirstCrossing(uint64_t qwFrom) const
{
    if (m_bTrigNever && (m_oDigTrigger.bOn || !m_voTrigChannels.empty()))
        return kNever;
    if (m_oDigTrigger.bOn)
        return qwFirstDigitalTrigger(qwFrom);
    if (m_voTrigChannels.empty())
        return qwFrom;
    uint64_t qwFirst = kNever;
    for (const TriggerChannel& ro : m_voTrigChannels) {
        const int64_t llT = ro.llThreshold;
        const int64_t llHigh = int64_t(ro.oTone.lHighCode()) * ro.llScale;
        const int64_t llLow = int64_t(ro.oTone.lLowCode()) * ro.llScale;
        const bool bCanRise = llLow < llT && llHigh >= llT;
        const bool bCanFall = llHigh > llT && llLow <= llT;
        bool bPossible = false;
        switch (ro.dwMode) {
        case KRV_TM_POS: bPossible = bCanRise; break;
        case KRV_TM_NEG: bPossible = bCanFall; break;
        case KRV_TM_BOTH: bPossible = bCanRise || bCanFall; break;
        case KRV_TM_HIGH: bPossible = llHigh >= llT; break;
        case KRV_TM_LOW: bPossible = llLow <= llT; break;
        default: break;
        }
        if (!bPossible)
            continue;
        // An edge needs the sample before it.
        const uint64_t qwStart = std::max<uint64_t>(qwFrom, 1);
        const uint64_t qwEnd = std::min(qwFirst, qwStart + ro.oTone.qwPeriod() + 1);
        int64_t llPrev = int64_t(ro.oTone.lSample(qwStart - 1)) * ro.llScale;
        for (uint64_t n = qwStart; n < qwEnd; ++n) {
            const int64_t llCur = int64_t(ro.oTone.lSample(n)) * ro.llScale;
            const bool bRise = llPrev < llT && llCur >= llT;
            const bool bFall = llPrev > llT && llCur <= llT;
            bool bMet = false;
            switch (ro.dwMode) {
            case KRV_TM_POS: bMet = bRise; break;
            case KRV_TM_NEG: bMet = bFall; break;
            case KRV_TM_BOTH: bMet = bRise || bFall; break;
            case KRV_TM_HIGH: bMet = llCur >= llT; break;
            case KRV_TM_LOW: bMet = llCur <= llT; break;
            default: break;
            }
            if (bMet) {
                qwFirst = n;
                break;
            }
            llPrev = llCur;
        }
    }
    if (qwFirst == kNever)
        m_bTrigNever = true;
    return qwFirst;
}

// The signal frame of segment k's trigger: the first one after the
// pretrigger is filled and the trigger enabled, then each after the
// previous segment's end plus the next pretrigger.
uint64_t Card::qwTrigger(uint64_t qwSegment) const
{
    if (!m_bTrigEnabled || qwSegment >= qwSegments())
        return kNever;
    if (qwSegment == 0 && m_qwTrigBase > 0)
        return m_qwFirstTrigger;
    if (qwSegment < m_qwTrigBase)
        return kNever;  // no reader asks behind the list
    while (m_qwTrigBase + m_dqTriggers.size() <= qwSegment) {
        const uint64_t k = m_qwTrigBase + m_dqTriggers.size();
        uint64_t qwFrom;
        if (k == 0) {
            qwFrom = std::max(m_qwPre, m_qwTrigFrom);
        } else {
            const uint64_t qwPrev = m_dqTriggers.back();
            if (qwPrev == kNever)
                return kNever;
            qwFrom = qwPrev + m_qwSegment;
        }
        const uint64_t qwAt = k == m_qwForceSegment ? std::max(qwFrom, m_qwForceFrom) : qwFirstCrossing(qwFrom);
        m_dqTriggers.push_back(qwAt);
        if (k == 0)
            m_qwFirstTrigger = qwAt;
        if (qwAt == kNever)
            return kNever;
    }
    return m_dqTriggers[qwSegment - m_qwTrigBase];
}

bool Card::bTriggered(uint64_t qwSegment) const
{
    const uint64_t qwAt = qwTrigger(qwSegment);
    return qwAt != kNever && m_qwElapsed > qwAt;
}

// Frames of the recording the card has taken when qwElapsed frames of the
// signal have passed: each segment holds the pretrigger frames before its
// trigger and the rest after it. Only for the current time (it counts the
// whole segments on).
uint64_t Card::qwStreamFrames(uint64_t qwElapsed) const
{
    if (!m_bSegmented) {
        const uint64_t qwAt = qwTrigger(0);
        if (qwAt == kNever)
            return 0;
        const uint64_t qwStart = qwAt - m_qwPre;
        return qwElapsed > qwStart ? std::min(m_qwTotalFrames, qwElapsed - qwStart) : 0;
    }
    if (m_qwSegment == 0)
        return 0;
    const uint64_t qwSegs = qwSegments();
    while (m_qwSegsFull < qwSegs) {
        const uint64_t qwAt = qwTrigger(m_qwSegsFull);
        if (qwAt == kNever || qwElapsed < qwAt - m_qwPre + m_qwSegment)
            break;
        ++m_qwSegsFull;
    }
    uint64_t qwPart = 0;
    if (m_qwSegsFull < qwSegs) {
        const uint64_t qwAt = qwTrigger(m_qwSegsFull);
        if (qwAt != kNever && qwElapsed > qwAt - m_qwPre)
            qwPart = qwElapsed - (qwAt - m_qwPre);
    }
    return std::min(m_qwTotalFrames, m_qwSegsFull * m_qwSegment + qwPart);
}

// The signal frames after which the recording holds qwStreamFrames frames.
uint64_t Card::qwElapsedFor(uint64_t qwFrames) const
{
    if (qwFrames == 0)
        return 0;
    if (qwFrames == kEndless)
        return kNever;
    if (!m_bSegmented) {
        const uint64_t qwAt = qwTrigger(0);
        return qwAt == kNever ? kNever : qwAt - m_qwPre + qwFrames;
    }
    if (m_qwSegment == 0)
        return kNever;
    const uint64_t k = (qwFrames - 1) / m_qwSegment;
    const uint64_t qwAt = qwTrigger(k);
    return qwAt == kNever ? kNever : qwAt - m_qwPre + (qwFrames - k * m_qwSegment);
}

// The signal frame that frame n of the recording holds.
uint64_t Card::qwSignalFrame(uint64_t qwFrame) const
{
    if (!m_bSegmented)
        return qwTrigger(0) - m_qwPre + qwFrame;
    const uint64_t k = qwFrame / m_qwSegment;
    return qwTrigger(k) - m_qwPre + qwFrame % m_qwSegment;
}

// Drops the triggers no reader asks for again; the last one stays, the
// next one follows from it.
void Card::vPruneTriggers()
{
    if (!m_bSegmented || m_qwSegment == 0 || m_dwFrameBytes == 0)
        return;
    uint64_t qwKeep = std::min(m_qwSegsFull, m_qwDataMoved / m_dwFrameBytes / m_qwSegment);
    if (m_dwTsMode != 0)
        qwKeep = std::min(qwKeep, m_qwTsMoved);
    while (m_qwTrigBase < qwKeep && m_dqTriggers.size() > 1) {
        m_dqTriggers.pop_front();
        ++m_qwTrigBase;
    }
}

// The states of the multi-purpose lines at signal frame n: a line set as
// an output holds its set level, any other carries bit x of n (as the
// lines of the demo digital cards do).
uint64_t Card::qwXioWord(uint64_t qwFrame) const
{
    uint64_t qwWord = 0;
    const uint64_t qwOut = static_cast<uint64_t>(llReg(KRVM_XX_ASYNCIO));
    for (uint32_t x = 0; x < m_oSpec.dwXioLines(); ++x) {
        const bool bOutput = (static_cast<uint32_t>(llReg(KRVM_X0_MODE + x)) & KRVM_XMODE_ASYNCOUT) != 0;
        if ((bOutput ? qwOut >> x : qwFrame >> (x % 16)) & 1)
            qwWord |= 1ull << x;
    }
    return qwWord;
}

// Checks the stored setup for a start and takes over its run parameters.
uint32_t Card::dwCheckStartSetup()
{
    const CardSpec& s = m_oSpec;
    const uint32_t dwMode = static_cast<uint32_t>(llReg(KRV_CARDMODE));
    m_bRecording = bRecordingMode(dwMode);
    m_bFifo = bFifoMode(dwMode);
    m_bAbaMode = (dwMode & (KRV_REC_STD_ABA | KRV_REC_FIFO_ABA)) != 0;
    m_bSegmented = (dwMode & (KRV_REC_STD_MULTI | KRV_REC_STD_GATE | KRV_REC_STD_ABA | KRV_REC_FIFO_MULTI |
                              KRV_REC_FIFO_GATE | KRV_REC_FIFO_ABA)) != 0;
    const uint64_t qwMask = static_cast<uint64_t>(llReg(KRV_CHENABLE));
    const int iChannels = __builtin_popcountll(qwMask);
    m_dwFrameBytes = s.bDigital() ? static_cast<uint32_t>(iChannels + 7) / 8
                                  : static_cast<uint32_t>(iChannels) * s.dwBytes;
    m_qwMemFrames = static_cast<uint64_t>(llReg(KRV_MEMSIZE));
    m_qwSegment = static_cast<uint64_t>(llReg(KRV_SEGMENTSIZE));
    m_qwPost = static_cast<uint64_t>(llReg(KRV_POSTTRIGGER));
    const uint64_t qwLoops = static_cast<uint64_t>(llReg(KRV_LOOPS));
    m_dRate = static_cast<double>(std::max<int64_t>(1, llReg(KRV_SAMPLERATE)));
    m_qwFifoCapacity = m_oKnobs.qwFifoBytes ? m_oKnobs.qwFifoBytes : s.qwMemBytes;

    if (iChannels == 0 || !bValidMask(qwMask))
        return dwRefuse(KRVERR_SETUP, KRV_CHENABLE, static_cast<int64_t>(qwMask), "no channels enabled");
    const bool bStd = !m_bFifo;
    if (bStd && m_qwMemFrames * m_dwFrameBytes > s.qwMemBytes)
        return dwRefuse(KRVERR_SETUP, KRV_MEMSIZE, static_cast<int64_t>(m_qwMemFrames),
                        "memory size exceeds the card memory for these channels");

    if (m_bRecording) {
        if (m_bSegmented) {
            if (m_qwSegment == 0)
                return dwRefuse(KRVERR_SETUP, KRV_SEGMENTSIZE, 0, "segment size 0");
            if (bStd && m_qwMemFrames % m_qwSegment != 0)
                return dwRefuse(KRVERR_SEGMENTINMEM, KRV_SEGMENTSIZE, static_cast<int64_t>(m_qwSegment), "");
            if (m_qwPost > m_qwSegment)
                return dwRefuse(KRVERR_POSTEXCEEDSEGMENT, KRV_POSTTRIGGER, static_cast<int64_t>(m_qwPost), "");
        } else if (bStd && m_qwPost > m_qwMemFrames) {
            return dwRefuse(KRVERR_POSTEXCEEDSEGMENT, KRV_POSTTRIGGER, static_cast<int64_t>(m_qwPost), "");
        }
        if (bStd)
            m_qwTotalFrames = m_qwMemFrames;
        else
            m_qwTotalFrames = (qwLoops && m_qwSegment) ? qwLoops * m_qwSegment : kEndless;
    } else if (bStd) {
        if (dwMode == KRV_REP_STD_CONTINUOUS)
            m_qwTotalFrames = kEndless;
        else if (dwMode == KRV_REP_STD_SINGLERESTART)
            m_qwTotalFrames = m_qwMemFrames * std::max<uint64_t>(1, qwLoops);
        else
            m_qwTotalFrames = m_qwMemFrames;
    } else {
        m_qwTotalFrames = (qwLoops && m_qwSegment) ? qwLoops * m_qwSegment : kEndless;
    }

    const uint64_t qwLen = m_bSegmented || m_bFifo ? m_qwSegment : m_qwMemFrames;
    m_qwPre = qwLen > m_qwPost ? qwLen - m_qwPost : 0;

    const uint32_t dwTs = static_cast<uint32_t>(llReg(KRV_TIMESTAMP_CMD));
    m_dwTsMode = dwTs & (KRV_TSMODE_STANDARD | KRV_TSMODE_STARTRESET);
    m_bTsXio = (dwTs & KRV_TSXIOACQ_ENABLE) != 0;
    m_dwTsBytes = s.bWideTimestamps() ? 16 : 8;
    m_qwAbaDivider = static_cast<uint64_t>(std::max<int64_t>(1, llReg(KRV_ABADIVIDER)));
    if (m_bRecording) {
        // The signal as the card's clock and front ends see it.
        std::vector<int64_t> vlRangeMv;
        if (!s.bDigital())
            for (uint32_t c = 0; c < s.dwChannels(); ++c)
                vlRangeMv.push_back(llReg(KRV_AMP0 + 100 * c));
        m_oPattern.vBuild(qwMask, s.dwBits, s.dwBytes, static_cast<uint32_t>(llReg(KRV_DEMOWAVEFORM)),
                          static_cast<uint64_t>(std::max<int64_t>(1, llReg(KRV_SAMPLERATE))), vlRangeMv);
    }
    vTakeTriggerSetup();
    return 0;
}

uint32_t Card::dwStart(Clock::time_point tpNow)
{
    if (m_eState == RunState::Armed || m_eState == RunState::Running)
        return dwRefuse(KRVERR_RUNNING, KRV_DRVCMD, DRVCMD_CARD_START, "already started");
    uint32_t dwResult = dwCheckStartSetup();
    if (dwResult != 0)
        return dwResult;
    // A recording samples from the start on, into the pretrigger, while its
    // trigger waits to be enabled; a replay's clock starts with the trigger.
    m_eState = m_bRecording ? RunState::Running : RunState::Armed;
    m_bTrigEnabled = false;
    m_qwTrigFrom = 0;
    m_qwElapsed = 0;
    m_dqTriggers.clear();
    m_qwTrigBase = 0;
    m_bTrigNever = false;
    m_qwSegsFull = 0;
    m_qwFirstTrigger = kNever;
    m_qwForceSegment = kNever;
    m_qwForceFrom = 0;
    m_bStopped = m_bOverrun = m_bOverrunTold = m_bTsOverrun = false;
    m_qwRecordedFrames = 0;
    m_qwOutputFrames = 0;
    m_qwOutputBytes = 0;
    m_qwTsGenerated = m_qwTsMoved = 0;
    m_qwAbaMoved = 0;
    m_qwTsRunBase = (m_dwTsMode & KRV_TSMODE_STARTRESET) ? 0 : m_qwTsBase;
    if (m_bRecording)
        m_qwDataMoved = 0;  // a replay keeps what it loaded before the start
    m_tpClock = tpNow;
    return 0;
}

void Card::vStop(Clock::time_point tpNow)
{
    vAdvance(tpNow);
    if (m_eState == RunState::Armed || m_eState == RunState::Running) {
        m_eState = RunState::Finished;
        m_bStopped = true;
        m_qwTsBase = m_qwTsRunBase + m_qwElapsed;
    }
    ++m_qwStopEpoch;
    m_oWake.notify_all();
}

uint32_t Card::dwCommandNoWait(uint32_t dwCmd, Clock::time_point tpNow)
{
    if (dwCmd & DRVCMD_CARD_RESET) {
        vStop(tpNow);
        vReset();
    }
    if ((dwCmd & DRVCMD_CARD_WRITESETUP) && (m_eState == RunState::Armed || m_eState == RunState::Running))
        return dwRefuse(KRVERR_RUNNING, KRV_DRVCMD, dwCmd, "setup write while running");
    if (dwCmd & DRVCMD_CARD_START) {
        uint32_t dwResult = dwStart(tpNow);
        if (dwResult != 0)
            return dwResult;
    }
    if ((dwCmd & (DRVCMD_CARD_ENABLETRIGGER | DRVCMD_CARD_FORCETRIGGER)) && m_eState == RunState::Armed) {
        // A replay starts its output with the trigger.
        m_eState = RunState::Running;
        m_tpClock = tpNow;
    } else if ((dwCmd & (DRVCMD_CARD_ENABLETRIGGER | DRVCMD_CARD_FORCETRIGGER)) && m_bRecording &&
               m_eState == RunState::Running) {
        // A recording's trigger fires from now on, once the pretrigger is
        // filled: at once for the sources no demo signal drives, else where
        // the channel's signal meets the condition.
        if (!m_bTrigEnabled) {
            m_bTrigEnabled = true;
            m_qwTrigFrom = m_qwElapsed;
        }
        if (dwCmd & DRVCMD_CARD_FORCETRIGGER) {
            // The next trigger that has not fired comes now.
            uint64_t k = m_qwTsGenerated;
            if (k < qwSegments() && (k > m_qwTrigBase || m_qwTrigBase == 0)) {
                while (m_qwTrigBase + m_dqTriggers.size() > k)
                    m_dqTriggers.pop_back();
                m_qwForceSegment = k;
                m_qwForceFrom = m_qwElapsed;
            }
        }
    }
    if (dwCmd & DRVCMD_CARD_STOP)
        vStop(tpNow);
    if ((dwCmd & DRVCMD_CARD_INVALIDATEDATA) && m_oData.bDefined) {
        m_oData.vReset();
        if (m_oData.dwDirection == KRVM_DIR_PCTOCARD) {
            m_qwDataMoved = 0;
            m_qwOnboard = 0;
            m_qwReplayHash = 0xCBF29CE484222325ull;
        }
    }
    if (dwCmd & DRVCMD_DATA_STARTDMA) {
        if (!m_oData.bDefined)
            return dwRefuse(KRVERR_SEQUENCE, KRV_DRVCMD, dwCmd, "no data buffer defined");
        const bool bCardToPc = m_oData.dwDirection == KRVM_DIR_CARDTOPC;
        if (bCardToPc != bRecordingMode(static_cast<uint32_t>(llReg(KRV_CARDMODE))))
            return dwRefuse(KRVERR_DIRMISMATCH, KRV_DRVCMD, dwCmd, "");
        m_oData.bDma = true;
    }
    if (dwCmd & DRVCMD_EXTRA_STARTDMA) {
        if (!m_oTs.bDefined && !m_oAba.bDefined)
            return dwRefuse(KRVERR_SEQUENCE, KRV_DRVCMD, dwCmd, "no timestamp or ABA buffer defined");
        m_oTs.bDma = m_oTs.bDefined;
        m_oAba.bDma = m_oAba.bDefined;
    }
    if (dwCmd & DRVCMD_DATA_STOPDMA)
        m_oData.bDma = false;
    if (dwCmd & DRVCMD_EXTRA_STOPDMA)
        m_oTs.bDma = m_oAba.bDma = false;
    vAdvance(tpNow);
    m_oWake.notify_all();
    return 0;
}

uint32_t Card::dwCommandWaits(uint32_t dwCmd)
{
    if ((dwCmd & kWaitBits) == 0)
        return 0;
    // Data and extra waits together end when either is satisfied: a run
    // whose timestamps are all delivered must still get its data promptly.
    return dwWait(dwCmd & kWaitBits);
}

void Card::vAdvance(Clock::time_point tpNow)
{
    // Between runs the defined data buffer tells which way data goes: a
    // replay loads the card before its start.
    bool bRecording = m_bRecording;
    if (!bActive() && m_oData.bDefined)
        bRecording = m_oData.dwDirection == KRVM_DIR_CARDTOPC;
    if (bRecording)
        vAdvanceRecording(tpNow);
    else
        vAdvanceReplay(tpNow);
}

uint32_t Card::dwFrameBytesFromRegs() const
{
    const int iChannels = __builtin_popcountll(static_cast<uint64_t>(llReg(KRV_CHENABLE)));
    return m_oSpec.bDigital() ? static_cast<uint32_t>(iChannels + 7) / 8
                              : static_cast<uint32_t>(iChannels) * m_oSpec.dwBytes;
}

void Card::vAdvanceRecording(Clock::time_point tpNow)
{
    if (m_eState == RunState::Running) {
        if (m_oKnobs.bPacing) {
            double dFrames = std::chrono::duration<double>(tpNow - m_tpClock).count() * m_dRate;
            m_qwElapsed = std::max<uint64_t>(m_qwElapsed, dFrames <= 0 ? 0 : static_cast<uint64_t>(dFrames));
        } else {
            // As fast as the reader gives space back, and no further: the
            // pretrigger fills at once, the trigger still waits to be met.
            uint64_t qwTarget = m_qwRecordedFrames;
            if (!m_bFifo) {
                qwTarget = m_qwTotalFrames;
            } else if (m_oData.bDefined && m_oData.bDma) {
                uint64_t qwBytes = m_qwDataMoved + m_oData.qwCardLen();
                qwTarget = std::min(m_qwTotalFrames, (qwBytes + m_dwFrameBytes - 1) / m_dwFrameBytes);
            }
            m_qwElapsed = std::max({m_qwElapsed, m_qwPre, m_bTrigEnabled ? m_qwTrigFrom : 0});
            const uint64_t qwNeed = qwElapsedFor(qwTarget);
            if (qwNeed != kNever)
                m_qwElapsed = std::max(m_qwElapsed, qwNeed);
        }
        const uint64_t qwSegs = qwSegments();
        while (m_qwTsGenerated < qwSegs && bTriggered(m_qwTsGenerated))
            ++m_qwTsGenerated;
        m_qwRecordedFrames = std::max(m_qwRecordedFrames, qwStreamFrames(m_qwElapsed));

        if (m_oKnobs.bPacing && m_bFifo) {
            vMoveData();  // what fits into the buffer does not count as overrun
            uint64_t qwOnboard = m_qwRecordedFrames * m_dwFrameBytes - m_qwDataMoved;
            if (qwOnboard > m_qwFifoCapacity) {
                m_bOverrun = true;
                m_qwRecordedFrames = (m_qwDataMoved + m_qwFifoCapacity) / m_dwFrameBytes;
                m_eState = RunState::Finished;
            }
        }
        if (m_qwTotalFrames != kEndless && m_qwRecordedFrames >= m_qwTotalFrames) {
            // The card stops sampling with the last frame of the recording.
            m_qwElapsed = std::min(m_qwElapsed, qwElapsedFor(m_qwTotalFrames));
            m_eState = RunState::Finished;
        }
        if (m_eState == RunState::Finished) {
            m_qwTsBase = m_qwTsRunBase + m_qwElapsed;
            m_oWake.notify_all();
        }
    }
    vMoveData();
    vMoveTimestamps();
    vMoveAba();
    vPruneTriggers();
}

void Card::vMoveData()
{
    Ring& ro = m_oData;
    if (!ro.bDefined || !ro.bDma || ro.dwDirection != KRVM_DIR_CARDTOPC)
        return;
    uint64_t qwRecorded = m_qwRecordedFrames * m_dwFrameBytes;
    uint64_t qwMove = std::min(qwRecorded - m_qwDataMoved, ro.qwCardLen());
    while (qwMove > 0) {
        uint64_t qwPos = ro.qwCardPos();
        uint64_t qwPart = std::min(qwMove, ro.qwLen - qwPos);
        // A segment's frames follow each other in the signal; the next
        // segment starts at its own trigger.
        const uint64_t qwFrame = m_qwDataMoved / m_dwFrameBytes;
        const uint64_t qwWithin = m_qwDataMoved % m_dwFrameBytes;
        if (m_bSegmented)
            qwPart = std::min(qwPart, ((qwFrame / m_qwSegment + 1) * m_qwSegment - qwFrame) * m_dwFrameBytes -
                                          qwWithin);
        m_oPattern.vCopy(ro.pbyBuf + qwPos, qwSignalFrame(qwFrame) * m_dwFrameBytes + qwWithin, qwPart);
        ro.qwUserAvail += qwPart;
        m_qwDataMoved += qwPart;
        qwMove -= qwPart;
    }
}

void Card::vMoveTimestamps()
{
    if (m_dwTsMode == 0)
        return;
    Ring& ro = m_oTs;
    if (ro.bDefined && ro.bDma) {
        while (m_qwTsMoved < m_qwTsGenerated && ro.qwCardLen() >= m_dwTsBytes) {
            uint8_t aby[16] = {};
            const uint64_t qwAt = qwTrigger(m_qwTsMoved);
            uint64_t qwStamp = m_qwTsRunBase + qwAt;
            uint64_t qwExtra = 0;
            if (m_bTsXio) {
                // Where the card puts its lines: 16-byte stamps of series
                // 10 (and family 0x75 of series 9) from bit 12 of the second
                // word, of the others from bit 13, the lines beyond from bit
                // 32; 8-byte stamps in the top byte of the counter.
                const uint64_t qwXio = qwXioWord(qwAt);
                const bool bFromBit12 = m_oSpec.dwSeries() == 10 ||
                                        (m_oSpec.dwSeries() == 9 && m_oSpec.dwFamily() == 0x75);
                if (m_dwTsBytes == 16 && bFromBit12)
                    qwExtra = (qwXio & 0xF) << 12 | ((qwXio >> 4) & 0xFFFF) << 32;
                else if (m_dwTsBytes == 16)
                    qwExtra = (qwXio & 0x7) << 13 | ((qwXio >> 3) & 0xFFFF) << 32;
                else
                    qwStamp = (qwStamp & 0x00FFFFFFFFFFFFFFull) | (qwXio & 0xFF) << 56;
            }
            std::memcpy(aby, &qwStamp, sizeof(qwStamp));
            std::memcpy(aby + 8, &qwExtra, sizeof(qwExtra));
            vRingWrite(ro, ro.qwCardPos(), aby, m_dwTsBytes);
            ro.qwUserAvail += m_dwTsBytes;
            ++m_qwTsMoved;
        }
    }
    if (m_oKnobs.bPacing && m_qwTsGenerated - m_qwTsMoved > kStampFifo)
        m_bTsOverrun = true;
}

void Card::vMoveAba()
{
    Ring& ro = m_oAba;
    if (!m_bAbaMode || !ro.bDefined || !ro.bDma)
        return;
    // One slow frame every divider samples: the frame of that sample.
    const uint64_t qwAbaBytes = (m_qwElapsed / m_qwAbaDivider) * m_dwFrameBytes;
    uint64_t qwMove = std::min(qwAbaBytes - m_qwAbaMoved, ro.qwCardLen());
    std::vector<uint8_t> vbyFrame(m_dwFrameBytes);
    while (qwMove > 0) {
        uint64_t qwFrame = m_qwAbaMoved / m_dwFrameBytes;
        uint64_t qwWithin = m_qwAbaMoved % m_dwFrameBytes;
        uint64_t qwPart = std::min<uint64_t>(qwMove, m_dwFrameBytes - qwWithin);
        m_oPattern.vCopy(vbyFrame.data(), qwFrame * m_qwAbaDivider * m_dwFrameBytes + qwWithin, qwPart);
        vRingWrite(ro, ro.qwCardPos(), vbyFrame.data(), qwPart);
        ro.qwUserAvail += qwPart;
        m_qwAbaMoved += qwPart;
        qwMove -= qwPart;
    }
}

void Card::vAdvanceReplay(Clock::time_point tpNow)
{
    Ring& ro = m_oData;
    const bool bDma = ro.bDefined && ro.bDma && ro.dwDirection == KRVM_DIR_PCTOCARD;
    // Before the start the setup registers tell how much the card takes.
    const bool bRun = bActive();
    const bool bFifo = bRun ? m_bFifo : bFifoMode(static_cast<uint32_t>(llReg(KRV_CARDMODE)));
    const uint64_t qwFrame = bRun ? m_dwFrameBytes : dwFrameBytesFromRegs();
    const uint64_t qwMem = bRun ? m_qwMemFrames : static_cast<uint64_t>(llReg(KRV_MEMSIZE));
    const uint64_t qwCapacity = bFifo ? (m_oKnobs.qwFifoBytes ? m_oKnobs.qwFifoBytes : m_oSpec.qwMemBytes)
                                      : qwMem * qwFrame;
    // Moves filled buffer data onto the card as far as the card has room.
    auto qwLoad = [&]() -> uint64_t {
        if (!bDma)
            return 0;
        uint64_t qwMove = std::min(ro.qwCardLen(), qwCapacity > m_qwOnboard ? qwCapacity - m_qwOnboard : 0);
        const uint64_t qwMoved = qwMove;
        while (qwMove > 0) {
            uint64_t qwPos = ro.qwCardPos();
            uint64_t qwPart = std::min(qwMove, ro.qwLen - qwPos);
            m_qwReplayHash = qwFnv(m_qwReplayHash, ro.pbyBuf + qwPos, qwPart);
            ro.qwUserAvail += qwPart;
            m_qwOnboard += qwPart;
            m_qwDataMoved += qwPart;
            qwMove -= qwPart;
        }
        return qwMoved;
    };
    qwLoad();
    if (m_eState != RunState::Running || qwFrame == 0)
        return;

    uint64_t qwTarget;
    if (m_oKnobs.bPacing) {
        double dFrames = std::chrono::duration<double>(tpNow - m_tpClock).count() * m_dRate;
        qwTarget = dFrames <= 0 ? 0 : static_cast<uint64_t>(dFrames);
    } else {
        qwTarget = bFifo ? m_qwOutputFrames + (m_qwOnboard + ro.qwCardLen()) / qwFrame : m_qwTotalFrames;
    }
    qwTarget = std::min(qwTarget, m_qwTotalFrames);
    if (!bFifo) {
        // Standard replays output the card memory, which stays loaded.
        m_qwOutputFrames = std::max(m_qwOutputFrames, qwTarget);
    } else if (qwTarget > m_qwOutputFrames) {
        // The on-board FIFO drains at the output rate and refills from the
        // buffer; when both are empty before the end, the output underruns.
        uint64_t qwNeed = qwTarget * qwFrame - m_qwOutputBytes;
        while (qwNeed > 0) {
            uint64_t qwTake = std::min(qwNeed, m_qwOnboard);
            m_qwOnboard -= qwTake;
            m_qwOutputBytes += qwTake;
            qwNeed -= qwTake;
            if (qwNeed > 0 && qwLoad() == 0) {
                m_bOverrun = true;
                m_eState = RunState::Finished;
                break;
            }
        }
        m_qwOutputFrames = m_qwOutputBytes / qwFrame;
        qwLoad();
    }
    if (m_qwTotalFrames != kEndless && m_qwOutputFrames >= m_qwTotalFrames)
        m_eState = RunState::Finished;
    if (m_eState == RunState::Finished)
        m_oWake.notify_all();
}

uint32_t Card::dwRelease(Ring& ro, uint64_t qwBytes, uint32_t dwRegister)
{
    if (!ro.bDefined)
        return dwRefuse(KRVERR_SEQUENCE, dwRegister, static_cast<int64_t>(qwBytes), "no buffer defined");
    if (qwBytes > ro.qwUserAvail)
        return dwRefuse(KRVERR_VALUE, dwRegister, static_cast<int64_t>(qwBytes),
                        "more than the available length");
    ro.qwUserPos = (ro.qwUserPos + qwBytes) % ro.qwLen;
    ro.qwUserAvail -= qwBytes;
    vAdvance(Clock::now());
    m_oWake.notify_all();
    return 0;
}

uint32_t Card::dwStatus() const
{
    uint32_t dw = 0;
    const bool bStarted = m_eState == RunState::Running || m_eState == RunState::Finished;
    if (m_eState == RunState::Idle || m_eState == RunState::Finished)
        dw |= DRVSTAT_CARD_READY;
    if (bStarted && m_bRecording) {
        // The pretrigger fills from the start, whether the trigger is
        // enabled or not; then the card waits for its trigger.
        if (m_qwElapsed >= m_qwPre)
            dw |= DRVSTAT_CARD_PRETRIGGER;
        if (m_qwTsGenerated > 0)
            dw |= DRVSTAT_CARD_TRIGGER;
    } else if (bStarted) {
        dw |= DRVSTAT_CARD_PRETRIGGER | DRVSTAT_CARD_TRIGGER;
    }
    const Ring& ro = m_oData;
    if (ro.bDefined && ro.bDma && ro.qwUserAvail >= std::max<uint64_t>(1, ro.dwNotify))
        dw |= DRVSTAT_DATA_BLOCKREADY;
    const bool bFinished = m_eState == RunState::Finished;
    if (bFinished && (!m_bRecording || m_qwDataMoved == m_qwRecordedFrames * m_dwFrameBytes))
        dw |= DRVSTAT_DATA_END;
    if (m_bOverrun)
        dw |= DRVSTAT_DATA_OVERRUN;
    if ((m_oTs.bDma && m_oTs.qwUserAvail >= std::max<uint64_t>(1, m_oTs.dwNotify)) ||
        (m_oAba.bDma && m_oAba.qwUserAvail >= std::max<uint64_t>(1, m_oAba.dwNotify)))
        dw |= DRVSTAT_EXTRA_BLOCKREADY;
    const bool bTsDone = m_dwTsMode == 0 || !m_oTs.bDma || m_qwTsMoved == m_qwTsGenerated;
    const bool bAbaDone = !m_bAbaMode || !m_oAba.bDma ||
                          m_qwAbaMoved == (m_qwElapsed / m_qwAbaDivider) * m_dwFrameBytes;
    if (bFinished && bTsDone && bAbaDone)
        dw |= DRVSTAT_EXTRA_END;
    if (m_bTsOverrun)
        dw |= DRVSTAT_EXTRA_OVERRUN;
    return dw;
}

uint32_t Card::dwFillPromille() const
{
    uint64_t qwCapacity = m_bFifo ? m_qwFifoCapacity : m_qwTotalFrames * m_dwFrameBytes;
    if (qwCapacity == 0 || qwCapacity == kEndless)
        return 0;
    uint64_t qwOnboard = m_bRecording ? m_qwRecordedFrames * m_dwFrameBytes - m_qwDataMoved : m_qwOnboard;
    // Rounded up: a fill level of 0 tells the reader that nothing is left on
    // the card, so a few bytes still on board must not read as 0.
    return static_cast<uint32_t>(std::min<uint64_t>(1000, (qwOnboard * 1000 + qwCapacity - 1) / qwCapacity));
}

Clock::time_point Card::tpFramesReached(uint64_t qwFrames) const
{
    if (!m_oKnobs.bPacing || m_eState != RunState::Running || qwFrames == kEndless)
        return Clock::time_point::max();
    auto oDelta = std::chrono::duration<double>(static_cast<double>(qwFrames) / m_dRate);
    return m_tpClock + std::chrono::duration_cast<Clock::duration>(oDelta) + std::chrono::microseconds(1);
}

// The earliest time at which one of the awaited conditions can come true by
// the clock alone; other changes (buffer space given back, stop) notify.
Clock::time_point Card::tpNextEvent(uint32_t dwWhat) const
{
    Clock::time_point tp = Clock::time_point::max();
    const uint64_t qwTotal = m_qwTotalFrames;
    const uint32_t dwFrame = std::max<uint32_t>(1, m_dwFrameBytes);
    if (!m_bRecording) {
        auto vAt = [&](uint64_t qwFrames) { tp = std::min(tp, tpFramesReached(std::min(qwFrames, qwTotal))); };
        if (dwWhat & DRVCMD_CARD_WAITREADY)
            vAt(qwTotal);
        if (dwWhat & DRVCMD_DATA_WAITDMA) {
            const Ring& ro = m_oData;
            uint64_t qwWant = std::max<uint64_t>(1, ro.dwNotify);
            uint64_t qwNeed = ro.qwUserAvail < qwWant ? qwWant - ro.qwUserAvail : 1;
            vAt(m_qwOutputFrames + (qwNeed + dwFrame - 1) / dwFrame);
        }
        return tp;
    }
    // Recording: times of signal frames (kNever: not by the clock).
    auto vAt = [&](uint64_t qwElapsed) {
        if (qwElapsed != kNever)
            tp = std::min(tp, tpFramesReached(qwElapsed));
    };
    const uint64_t qwLast = qwElapsedFor(qwTotal);
    auto vAtStream = [&](uint64_t qwFrames) { vAt(std::min(qwElapsedFor(std::min(qwFrames, qwTotal)), qwLast)); };
    if (dwWhat & DRVCMD_CARD_WAITPREFULL)
        vAt(m_qwPre);
    if ((dwWhat & DRVCMD_CARD_WAITTRIGGER) && m_qwTsGenerated == 0) {
        const uint64_t qwAt = qwTrigger(0);
        vAt(qwAt == kNever ? kNever : qwAt + 1);
    }
    if (dwWhat & DRVCMD_CARD_WAITREADY)
        vAt(qwLast);
    if (dwWhat & DRVCMD_DATA_WAITDMA) {
        const Ring& ro = m_oData;
        uint64_t qwWant = std::max<uint64_t>(1, ro.dwNotify);
        uint64_t qwNeed = ro.qwUserAvail < qwWant ? qwWant - ro.qwUserAvail : 1;
        if (ro.qwCardLen() > 0)
            vAtStream((m_qwDataMoved + qwNeed + dwFrame - 1) / dwFrame);
    }
    if ((dwWhat & DRVCMD_EXTRA_WAITDMA) && m_dwTsMode != 0 && m_qwTsGenerated < qwSegments()) {
        const uint64_t qwAt = qwTrigger(m_qwTsGenerated);
        vAt(qwAt == kNever ? kNever : qwAt + 1);
    }
    if ((dwWhat & DRVCMD_EXTRA_WAITDMA) && m_bAbaMode)
        vAt((m_qwElapsed / m_qwAbaDivider + 1) * m_qwAbaDivider);
    return tp;
}

// True when the wait is over, with its result.
bool Card::bWaitDone(uint32_t dwWhat, uint32_t& rdwResult)
{
    rdwResult = 0;
    if ((dwWhat & (DRVCMD_DATA_WAITDMA | DRVCMD_CARD_WAITREADY)) && m_bOverrun && !m_bOverrunTold) {
        m_bOverrunTold = true;
        rdwResult = dwRefuse(KRVERR_FIFOHWOVERRUN, KRV_DRVCMD, dwWhat, m_bRecording ? "overrun" : "underrun");
        return true;
    }
    const bool bFinished = m_eState == RunState::Finished;
    const bool bRunning = m_eState == RunState::Running;
    if ((dwWhat & DRVCMD_CARD_WAITPREFULL) &&
        (bFinished || (bRunning && (!m_bRecording || m_qwElapsed >= m_qwPre))))
        return true;
    if ((dwWhat & DRVCMD_CARD_WAITTRIGGER) && (bFinished || (bRunning && (!m_bRecording || m_qwTsGenerated > 0))))
        return true;
    if ((dwWhat & DRVCMD_CARD_WAITREADY) && (bFinished || m_eState == RunState::Idle))
        return true;
    if (dwWhat & DRVCMD_DATA_WAITDMA) {
        const Ring& ro = m_oData;
        if (ro.bDefined && ro.bDma) {
            uint64_t qwWant = std::max<uint64_t>(1, ro.dwNotify);
            bool bEnd = m_bRecording ? (bFinished && m_qwDataMoved == m_qwRecordedFrames * m_dwFrameBytes)
                                     : (bFinished || ro.qwUserAvail == ro.qwLen);
            if (ro.qwUserAvail >= qwWant || bEnd)
                return true;
        }
    }
    if (dwWhat & DRVCMD_EXTRA_WAITDMA) {
        for (const Ring* po : {&m_oTs, &m_oAba}) {
            if (po->bDefined && po->bDma &&
                (po->qwUserAvail >= std::max<uint64_t>(1, po->dwNotify) || bFinished))
                return true;
        }
    }
    return false;
}

uint32_t Card::dwWait(uint32_t dwWhat)
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    const Clock::time_point tpStart = Clock::now();
    vAdvance(tpStart);

    // A wait that nothing could end is a programming sequence error.
    const bool bData = (dwWhat & DRVCMD_DATA_WAITDMA) && m_oData.bDefined && m_oData.bDma;
    const bool bExtra = (dwWhat & DRVCMD_EXTRA_WAITDMA) &&
                        ((m_oTs.bDefined && m_oTs.bDma) || (m_oAba.bDefined && m_oAba.bDma));
    const bool bCard = (dwWhat & (DRVCMD_CARD_WAITPREFULL | DRVCMD_CARD_WAITTRIGGER | DRVCMD_CARD_WAITREADY)) != 0;
    if (!bData && !bExtra && !bCard)
        return dwRefuse(KRVERR_SEQUENCE, KRV_DRVCMD, dwWhat, "wait without a running transfer");
    if (bCard && !bData && !bExtra && m_eState == RunState::Idle && !(dwWhat & DRVCMD_CARD_WAITREADY))
        return dwRefuse(KRVERR_SEQUENCE, KRV_DRVCMD, dwWhat, "card not started");

    // The test knob's error, once, on the data wait it names.
    if (bData && m_llWaitErrorIn >= 0 && m_llWaitErrorIn-- == 0) {
        const Knobs::WaitError& ro = m_oKnobs.oWaitErrors.at(m_oSpec.iIndex);
        vSetError(m_oError, ro.dwCode, ro.dwRegister, 0, "simulated by QVX_KRVM_SIM_WAIT_ERROR");
        return ro.dwCode;
    }

    const int64_t llTimeout = llReg(KRV_TIMEOUT);
    const Clock::time_point tpDeadline = llTimeout > 0 ? tpStart + std::chrono::milliseconds(llTimeout)
                                                       : Clock::time_point::max();
    const uint64_t qwEpoch = m_qwStopEpoch;
    const bool bWasRunning = m_eState == RunState::Armed || m_eState == RunState::Running;
    struct Waiting {
        int& ri;
        explicit Waiting(int& r) : ri(r) { ++ri; }
        ~Waiting() { --ri; }
    } oWaiting(m_iWaiters);
    for (;;) {
        if (m_bShutdown)
            return KRVERR_ABORT;
        uint32_t dwResult = 0;
        const bool bStoppedNow = m_qwStopEpoch != qwEpoch && bWasRunning && m_bStopped;
        // A ready reached by a stop from another thread is an aborted run.
        if (bStoppedNow && (dwWhat & DRVCMD_CARD_WAITREADY) && !bData && !bExtra)
            return KRVERR_ABORT;
        if (bWaitDone(dwWhat, dwResult))
            return dwResult;
        if (bStoppedNow)
            return KRVERR_ABORT;
        Clock::time_point tpNow = Clock::now();
        if (tpNow >= tpDeadline)
            return KRVERR_TIMEOUT;
        // Without a known event the wait still wakes now and then.
        Clock::time_point tpWake = std::min({tpDeadline, tpNextEvent(dwWhat), tpNow + std::chrono::seconds(1)});
        m_oWake.wait_until(oLock, tpWake);
        vAdvance(Clock::now());
    }
}

}  // namespace krvmsim
