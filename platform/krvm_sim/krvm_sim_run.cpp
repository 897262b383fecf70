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

// The trigger sample of segment k: its start plus the pretrigger part.
uint64_t Card::qwTriggerFrame(uint64_t qwSegment) const
{
    uint64_t qwLen = m_bSegmented ? m_qwSegment : (m_bFifo ? m_qwSegment : m_qwMemFrames);
    uint64_t qwPre = qwLen > m_qwPost ? qwLen - m_qwPost : 0;
    return qwSegment * m_qwSegment + qwPre;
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

    const uint32_t dwTs = static_cast<uint32_t>(llReg(KRV_TIMESTAMP_CMD));
    m_dwTsMode = dwTs & (KRV_TSMODE_STANDARD | KRV_TSMODE_STARTRESET);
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
    return 0;
}

uint32_t Card::dwStart(Clock::time_point tpNow)
{
    if (m_eState == RunState::Armed || m_eState == RunState::Running)
        return dwRefuse(KRVERR_RUNNING, KRV_DRVCMD, DRVCMD_CARD_START, "already started");
    uint32_t dwResult = dwCheckStartSetup();
    if (dwResult != 0)
        return dwResult;
    m_eState = RunState::Armed;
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
        m_qwTsBase = m_qwTsRunBase + m_qwRecordedFrames;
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
    // The trigger comes at once once it is enabled: the run's clock starts.
    if ((dwCmd & (DRVCMD_CARD_ENABLETRIGGER | DRVCMD_CARD_FORCETRIGGER)) && m_eState == RunState::Armed) {
        m_eState = RunState::Running;
        m_tpClock = tpNow;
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
        uint64_t qwTarget = m_qwRecordedFrames;
        if (m_oKnobs.bPacing) {
            double dFrames = std::chrono::duration<double>(tpNow - m_tpClock).count() * m_dRate;
            qwTarget = dFrames <= 0 ? 0 : static_cast<uint64_t>(dFrames);
        } else if (!m_bFifo) {
            qwTarget = m_qwTotalFrames;
        } else if (m_oData.bDefined && m_oData.bDma) {
            // As fast as the reader gives space back, and no further.
            uint64_t qwBytes = m_qwDataMoved + m_oData.qwCardLen();
            qwTarget = (qwBytes + m_dwFrameBytes - 1) / m_dwFrameBytes;
        }
        qwTarget = std::min(qwTarget, m_qwTotalFrames);
        m_qwRecordedFrames = std::max(m_qwRecordedFrames, qwTarget);

        if (m_oKnobs.bPacing && m_bFifo) {
            vMoveData();  // what fits into the buffer does not count as overrun
            uint64_t qwOnboard = m_qwRecordedFrames * m_dwFrameBytes - m_qwDataMoved;
            if (qwOnboard > m_qwFifoCapacity) {
                m_bOverrun = true;
                m_qwRecordedFrames = (m_qwDataMoved + m_qwFifoCapacity) / m_dwFrameBytes;
                m_eState = RunState::Finished;
            }
        }
        if (m_qwTotalFrames != kEndless && m_qwRecordedFrames >= m_qwTotalFrames)
            m_eState = RunState::Finished;
        if (m_eState == RunState::Finished) {
            m_qwTsBase = m_qwTsRunBase + m_qwRecordedFrames;
            m_oWake.notify_all();
        }
    }
    vMoveData();
    vMoveTimestamps();
    vMoveAba();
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
        m_oPattern.vCopy(ro.pbyBuf + qwPos, m_qwDataMoved, qwPart);
        ro.qwUserAvail += qwPart;
        m_qwDataMoved += qwPart;
        qwMove -= qwPart;
    }
}

void Card::vMoveTimestamps()
{
    if (m_dwTsMode == 0)
        return;
    const uint64_t qwSegs = qwSegments();
    while (m_qwTsGenerated < qwSegs && m_qwRecordedFrames > qwTriggerFrame(m_qwTsGenerated))
        ++m_qwTsGenerated;
    Ring& ro = m_oTs;
    if (ro.bDefined && ro.bDma) {
        while (m_qwTsMoved < m_qwTsGenerated && ro.qwCardLen() >= m_dwTsBytes) {
            uint8_t aby[16] = {};
            uint64_t qwStamp = m_qwTsRunBase + qwTriggerFrame(m_qwTsMoved);
            std::memcpy(aby, &qwStamp, sizeof(qwStamp));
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
    const uint64_t qwAbaBytes = (m_qwRecordedFrames / m_qwAbaDivider) * m_dwFrameBytes;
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
        if (m_qwRecordedFrames >= qwTriggerFrame(0))
            dw |= DRVSTAT_CARD_PRETRIGGER;
        if (m_qwRecordedFrames > qwTriggerFrame(0))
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
                          m_qwAbaMoved == (m_qwRecordedFrames / m_qwAbaDivider) * m_dwFrameBytes;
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
    auto vAt = [&](uint64_t qwFrames) { tp = std::min(tp, tpFramesReached(std::min(qwFrames, qwTotal))); };
    if (dwWhat & (DRVCMD_CARD_WAITPREFULL | DRVCMD_CARD_WAITTRIGGER))
        vAt(qwTriggerFrame(0) + 1);
    if (dwWhat & DRVCMD_CARD_WAITREADY)
        vAt(qwTotal);
    const uint32_t dwFrame = std::max<uint32_t>(1, m_dwFrameBytes);
    if (dwWhat & DRVCMD_DATA_WAITDMA) {
        const Ring& ro = m_oData;
        uint64_t qwWant = std::max<uint64_t>(1, ro.dwNotify);
        uint64_t qwNeed = ro.qwUserAvail < qwWant ? qwWant - ro.qwUserAvail : 1;
        if (m_bRecording && ro.qwCardLen() > 0)
            vAt((m_qwDataMoved + qwNeed + dwFrame - 1) / dwFrame);
        else if (!m_bRecording)
            vAt(m_qwOutputFrames + (qwNeed + dwFrame - 1) / dwFrame);
    }
    if ((dwWhat & DRVCMD_EXTRA_WAITDMA) && m_dwTsMode != 0 && m_qwTsGenerated < qwSegments())
        vAt(qwTriggerFrame(m_qwTsGenerated) + 1);
    if ((dwWhat & DRVCMD_EXTRA_WAITDMA) && m_bAbaMode)
        vAt((m_qwRecordedFrames / m_qwAbaDivider + 1) * m_qwAbaDivider);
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
    if ((dwWhat & (DRVCMD_CARD_WAITPREFULL | DRVCMD_CARD_WAITTRIGGER)) &&
        (bFinished || (m_eState == RunState::Running && m_qwRecordedFrames > qwTriggerFrame(0))))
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
