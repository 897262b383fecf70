// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileVirt: the cut copy (slot 24). The destination, prepared by the
// data manager's save-cut, pulls the selected channels of the source over
// the cut's range: sample data block by block, the finished preview where
// there is one, the timestamps, the slow (ABA) data and the comments. Runs
// on the caller's thread; the abort flag is looked at before every block,
// every timestamp read and every channel of the comment step. The source's
// sorted blocks are read once each: they go back to the cache's free list as
// the copy frees them (a display reading them too keeps them cached), so a
// copy of any length needs no more memory than a few blocks.
//
// Channel numbering: the selected source channels of each kind become the
// destination's channels 0, 1, ... in ascending source order, so a
// destination card's lowest channel is its first index into the read
// result's arrays.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_os.h"
#include "qvxe_preview.h"
#include "qvxe_preview_set.h"
#include "qvxe_records.h"

namespace {

constexpr uint32_t kCutFlagData = 0x1;
constexpr uint32_t kCutFlagSlow = 0x2;
constexpr uint32_t kCutTagMask = 0xF0000000;
constexpr uint32_t kInterpolatedStep = 0x8000;
constexpr uint32_t kStampsPerRead = 128;
constexpr uint32_t kCommentsPerRead = 4;
constexpr uint32_t kPreviewComplete = 100000;
// The preview wait gives up when the source's preview makes no progress
// for this long (its worker may have been stopped).
constexpr auto kPreviewStall = std::chrono::seconds(10);

void vSetLowBits(uint32_t* pdw, uint32_t dwCount)
{
    for (uint32_t n = 0; n < dwCount; ++n)
        pdw[n / 32] |= 1u << (n % 32);
}

void vSetPos(ST_QVXE_BLOCKREQUEST& roRequest, uint64_t qwPos)
{
    roRequest.dwPosH = dwHighWord(qwPos);
    roRequest.dwPosL = dwLowWord(qwPos);
}

bool bIsStampMode(uint32_t dwFlags)
{
    const uint32_t dwMode = dwFlags & QVXE_CHFLAG_MODE_MASK;
    return dwMode == 4 || dwMode == 32 || dwMode == 64 || dwMode == 1024;
}

// The end of the source is the normal end of a copy to the end.
bool bSucceeded(uint32_t dwResult)
{
    return dwResult == 0 || dwResult == QVXE_ERR_BLOCK_NOT_FOUND;
}

// The source blocks of one step of a copy.
struct CutStep {
    uint64_t qwAt = 0;
    uint32_t dwErr = 0;
    bool bHaveA = false, bHaveD = false;
    ST_QVXE_BLOCKRESULT oResA, oResD;
};

// Reads the steps of a copy ahead on one thread of its own, a few steps in
// front of the writing, so that the source's disk and the destination work
// side by side. One thread for the whole copy: a thread per step would
// wait for the scheduler once per block on a busy machine. The reading
// stops at the first failed step; the copy then reads that step itself,
// so that the failure is the one of the step, as without reading ahead.
class CutReadAhead {
public:
    using ReadFn = std::function<void(uint64_t, CutStep&)>;
    using ReleaseFn = std::function<void(CutStep&)>;

    CutReadAhead(ReadFn fnRead, ReleaseFn fnRelease, uint64_t qwStep, uint64_t qwEnd)
        : m_fnRead(std::move(fnRead)), m_fnRelease(std::move(fnRelease)), m_qwStep(qwStep), m_qwEnd(qwEnd)
    {
    }
    ~CutReadAhead() { vStop(); }
    CutReadAhead(const CutReadAhead&) = delete;
    CutReadAhead& operator=(const CutReadAhead&) = delete;

    bool bRunning() const { return m_oThread.joinable(); }

    // Starts reading at qwFrom and every step after it. Without a thread
    // (none to be had) nothing is read ahead.
    void vStart(uint64_t qwFrom)
    {
        vStop();
        m_bStop = false;
        m_bEnded = false;
        m_qwNext = qwFrom;
        try {
            m_oThread = std::thread(&CutReadAhead::vRun, this);
        } catch (const std::system_error&) {
            m_bEnded = true;
        }
    }

    // The step at qwAt, read ahead without failure, into roStep: true. A
    // failed step is released and gives false; so does a step at another
    // place, which also ends the reading (it is started again).
    bool bTake(uint64_t qwAt, CutStep& roStep)
    {
        if (!bRunning())
            return false;
        std::unique_lock<std::mutex> oLock(m_oMutex);
        m_oChanged.wait(oLock, [this] { return !m_oSteps.empty() || m_bEnded; });
        if (m_oSteps.empty() || m_oSteps.front().qwAt != qwAt) {
            oLock.unlock();
            vStop();
            return false;
        }
        CutStep oStep = m_oSteps.front();
        m_oSteps.pop_front();
        oLock.unlock();
        m_oChanged.notify_all();
        if (oStep.dwErr) {
            m_fnRelease(oStep);
            vStop();
            return false;
        }
        roStep = oStep;
        return true;
    }

    // Ends the reading; the blocks read ahead go back.
    void vStop()
    {
        if (m_oThread.joinable()) {
            {
                std::lock_guard<std::mutex> oGuard(m_oMutex);
                m_bStop = true;
            }
            m_oChanged.notify_all();
            m_oThread.join();
        }
        for (CutStep& roStep : m_oSteps)
            m_fnRelease(roStep);
        m_oSteps.clear();
    }

private:
    static constexpr size_t kDepth = 3;

    void vRun()
    {
        for (;;) {
            uint64_t qwAt;
            {
                std::unique_lock<std::mutex> oLock(m_oMutex);
                m_oChanged.wait(oLock, [this] { return m_bStop || m_oSteps.size() < kDepth; });
                if (m_bStop || m_qwNext >= m_qwEnd)
                    break;
                qwAt = m_qwNext;
            }
            CutStep oStep;
            m_fnRead(qwAt, oStep);
            std::unique_lock<std::mutex> oLock(m_oMutex);
            if (m_bStop) {
                oLock.unlock();
                m_fnRelease(oStep);
                break;
            }
            const bool bFailed = oStep.dwErr != 0;
            m_oSteps.push_back(oStep);
            m_qwNext = qwAt + m_qwStep;
            oLock.unlock();
            m_oChanged.notify_all();
            if (bFailed || m_qwNext < qwAt)
                break;
        }
        {
            std::lock_guard<std::mutex> oGuard(m_oMutex);
            m_bEnded = true;
        }
        m_oChanged.notify_all();
    }

    ReadFn m_fnRead;
    ReleaseFn m_fnRelease;
    const uint64_t m_qwStep;
    const uint64_t m_qwEnd;
    std::mutex m_oMutex;
    std::condition_variable m_oChanged;
    std::deque<CutStep> m_oSteps;
    uint64_t m_qwNext = 0;
    bool m_bStop = false;
    bool m_bEnded = false;
    std::thread m_oThread;
};

}  // namespace

struct QVXEFileVirt::CutRun {
    QVXEFileVirt* poSource = nullptr;
    ST_QVXE_FILEINFO oSourceInfo;
    uint32_t adwAMask[8] = {};
    uint32_t adwDMask[32] = {};
    uint64_t qwStart = 0;
    uint64_t qwEnd = 0;  // exclusive; all bits set: to the end of the source
    bool bToEnd = false;
    uint32_t dwFlags = 0;
    uint32_t dwA = 0;    // selected analog channels
    uint32_t dwD = 0;    // selected digital channels
};

uint32_t QVXEFileVirt::dwFreePreviewBlock(uint32_t dwBlockId)
{
    return poGetPreviews()->dwFreePreviewBlock(dwBlockId);
}

uint32_t QVXEFileVirt::dwWriteCut(QVXEFileVirt* poSource, const uint32_t* pdwCut)
{
    if (!poSource || !pdwCut || poSource == this)
        return QVXE_ERR_INVALID_REQUEST;
    CutRun oRun;
    oRun.poSource = poSource;
    struct CopyingMark {
        bool& rb;
        explicit CopyingMark(bool& rbFlag) : rb(rbFlag) { rb = true; }
        ~CopyingMark() { rb = false; }
    } oCopying(m_bCutCopying);
    uint32_t dwResult = poSource->dwGetFileInfo(&oRun.oSourceInfo);
    if (dwResult)
        return dwResult;
    std::memcpy(oRun.adwAMask, pdwCut, sizeof(oRun.adwAMask));
    std::memcpy(oRun.adwDMask, pdwCut + 8, sizeof(oRun.adwDMask));
    oRun.qwStart = qwJoinHL(pdwCut[40], pdwCut[41]);
    const uint64_t qwLength = qwJoinHL(pdwCut[42], pdwCut[43]);
    oRun.bToEnd = qwLength == ~uint64_t(0);
    oRun.qwEnd = oRun.bToEnd || qwLength > ~uint64_t(0) - oRun.qwStart ? ~uint64_t(0)
                                                                          : oRun.qwStart + qwLength;
    oRun.dwFlags = pdwCut[44];
    oRun.dwA = dwPopCount(oRun.adwAMask, 8);
    oRun.dwD = dwPopCount(oRun.adwDMask, 32);

    if (oRun.dwFlags & kCutFlagData) {
        if (oRun.dwA == 0 && oRun.dwD == 0) {
            if (bLog())
                vLogMessage(0, "%s - no channel selected\n", "dwWriteCut");
            return QVXE_ERR_INVALID_REQUEST;
        }
        ST_QVXE_CHINFO oFirst;
        dwResult = poSource->dwGetChannelInfo(0, oRun.dwA > 0 ? 0 : 1, &oFirst);
        if (dwResult)
            return dwResult;
        dwResult = dwCutPreview(oRun, oFirst);
        if (dwResult)
            return dwResult;
        dwResult = dwCutBlocks(oRun, false);
    }

    // Whatever the flags. A failed sample-data copy keeps its failure: the
    // stamps' result may only take the place of a success.
    if (!bIsAbortRequested()) {
        const uint32_t dwStamps = dwCutTimestamps(oRun);
        if (bSucceeded(dwResult))
            dwResult = dwStamps;
    }

    // The end of the source data ends a copy to the end normally, so the
    // slow data of a whole-file cut is copied too.
    if ((oRun.dwFlags & kCutFlagSlow) && bSucceeded(dwResult) && !bIsAbortRequested()) {
        const uint32_t dwSlow = dwCutBlocks(oRun, true);
        if (dwSlow)
            dwResult = dwSlow;
    }

    if (!bIsAbortRequested())
        vCutComments(oRun);

    // Also after an abort, so that the destination's header is consistent.
    // A writer that cannot complete its header fails the copy.
    const uint32_t dwHeader = dwRewriteFileHeader();
    if (dwHeader && dwHeader != QVXE_ERR_NOT_IMPLEMENTED && bSucceeded(dwResult))
        dwResult = dwHeader;
    // A writer that counts blocks only once they are on the disk may have
    // reached the cards' lengths only now.
    if (dwGetNumCards() > 0 && bAllCardsAtLength())
        vSetComplete(true);

    if (bIsAbortRequested()) {
        m_bAbort.store(false, std::memory_order_release);
        return QVXE_ERR_ABORTED;
    }
    return dwResult;
}

uint32_t QVXEFileVirt::dwCutPreview(CutRun& roRun, const ST_QVXE_CHINFO& roFirst)
{
    const uint64_t F = std::max<uint32_t>(1, oSettings().dwInterpolationFactor);
    const uint64_t qwLength = roRun.qwEnd - roRun.qwStart;
    if (!bPreviewFeedOn() || roRun.dwA == 0 ||
        !(roRun.bToEnd || qwLength == qwJoinHL(roFirst.LenH, roFirst.LenL) * F) ||
        !(roRun.oSourceInfo.FileFlags & QVXE_FILEFLAG_PREVIEW))
        return 0;

    // The source's preview may still be in the making. The progress is
    // written only when the source has a preview worker; without one there
    // is nothing to wait for and nothing to copy.
    QVXEFileVirt* poSource = roRun.poSource;
    uint32_t dwProgress = ~0u;
    poSource->dwGetPreviewProgress(&dwProgress, 0);
    if (dwProgress == ~0u)
        return 0;
    uint32_t dwSeen = dwProgress;
    auto tStall = std::chrono::steady_clock::now() + kPreviewStall;
    while (dwProgress < kPreviewComplete) {
        if (bIsAbortRequested())
            return 0;
        if (std::chrono::steady_clock::now() >= tStall) {
            if (bLog())
                vLogMessage(0, "%s - source preview does not finish, not copied\n", "dwWriteCut");
            return 0;
        }
        vYield();
        vSleepMs(1);
        poSource->dwGetPreviewProgress(&dwProgress, 0);
        if (dwProgress != dwSeen) {
            dwSeen = dwProgress;
            tStall = std::chrono::steady_clock::now() + kPreviewStall;
        }
    }

    ST_QVXE_BLOCKREQUEST oRead;
    std::memset(&oRead, 0, sizeof(oRead));
    oRead.dwType = (roRun.dwFlags & kCutTagMask) | QVXE_REQ_DATA;
    std::memcpy(oRead.adwAMask, roRun.adwAMask, sizeof(oRead.adwAMask));
    ST_QVXE_BLOCKREQUEST oWrite;
    std::memset(&oWrite, 0, sizeof(oWrite));
    oWrite.dwType = QVXE_REQ_DATA;
    vSetLowBits(oWrite.adwAMask, roRun.dwA);
    vSetLowBits(oWrite.adwDMask, roRun.dwD);

    ST_QVXE_BLOCKRESULT oPreview;
    std::memset(&oPreview, 0, sizeof(oPreview));
    uint32_t dwErr = poSource->dwReadPreviewData(&oRead, &oPreview);
    if (dwErr)
        return dwErr;
    dwErr = dwWritePreviewData(&oWrite, &oPreview);
    if (dwErr == 0) {
        // The destination's previews are the source's: its data preview
        // workers are not fed by the copy, so they count as finished.
        QVXEFilePreviews* poPreviews = poGetPreviews();
        {
            std::lock_guard<std::mutex> oGuard(m_oDoneMutex);
            m_awDoneMask[0] = 0;
            for (uint32_t k = 0; k < dwGetNumCards(); ++k)
                if (poPreviews->poGetWorker(k, 0))
                    m_awDoneMask[0] |= static_cast<uint16_t>(1u << k);
        }
        m_oDoneCond.notify_all();
    }
    // The preview result goes back whether or not the write took it.
    const uint32_t dwFree = poSource->dwFreePreviewBlock(oPreview.dwBlockId);
    return dwErr ? dwErr : dwFree;
}

uint32_t QVXEFileVirt::dwCutBlocks(CutRun& roRun, bool bSlow)
{
    QVXEFileVirt* poSource = roRun.poSource;
    const uint32_t i = roRun.dwA;
    const uint32_t j = roRun.dwD;
    if (i == 0 && j == 0)
        return 0;
    const bool bInterpolated = !bSlow && (roRun.dwFlags & QVXE_REQ_INTERPOLATED);

    ST_QVXE_BLOCKREQUEST oReadA, oReadD, oWrite;
    std::memset(&oReadA, 0, sizeof(oReadA));
    std::memset(&oReadD, 0, sizeof(oReadD));
    std::memset(&oWrite, 0, sizeof(oWrite));
    oReadA.dwType = bSlow ? QVXE_REQ_SLOW : (roRun.dwFlags & kCutTagMask) | QVXE_REQ_DATA;
    std::memcpy(oReadA.adwAMask, roRun.adwAMask, sizeof(oReadA.adwAMask));
    oReadD.dwType = QVXE_REQ_DATA;
    std::memcpy(oReadD.adwDMask, roRun.adwDMask, sizeof(oReadD.adwDMask));
    oWrite.dwType = bSlow ? QVXE_REQ_SLOW : QVXE_REQ_DATA;

    // Never more per write than a read hands out: the analog read gives
    // 0x8000 samples when interpolated, else the source's BlockLen, and
    // so does the digital read.
    const uint32_t dwSourceLen = roRun.oSourceInfo.BlockLen;
    uint32_t dwStep = (roRun.dwFlags & QVXE_REQ_INTERPOLATED) ? kInterpolatedStep : m_poFileInfo->BlockLen;
    if (i > 0)
        dwStep = std::min(dwStep, bInterpolated ? kInterpolatedStep : dwSourceLen);
    if (j > 0)
        dwStep = std::min(dwStep, dwSourceLen);
    if (dwStep == 0)
        return QVXE_ERR_INVALID_REQUEST;

    // What each destination card still takes, counted by the copy itself so
    // that a format's own bookkeeping of positions cannot make it overrun.
    const uint32_t dwCards = dwGetNumCards();
    std::vector<uint64_t> oLeft(dwCards, 0);
    uint64_t qwEnd = roRun.qwEnd;
    if (bSlow) {
        // To the end of the source's slow data: the furthest card when the
        // cards correspond one to one, else the shortest.
        const uint32_t dwSourceCards = poSource->dwGetNumCards();
        uint64_t qwLargest = 0, qwSmallest = ~uint64_t(0);
        for (uint32_t c = 0; c < dwSourceCards; ++c) {
            const uint64_t qw = poSource->qwGetWritePosition(c, 1);
            qwLargest = std::max(qwLargest, qw);
            qwSmallest = std::min(qwSmallest, qw);
        }
        qwEnd = dwSourceCards == 0 ? 0 : dwCards == dwSourceCards ? qwLargest : qwSmallest;
        for (uint32_t k = 0; k < dwCards && k < dwSourceCards; ++k) {
            const uint64_t qwHave = poSource->qwGetWritePosition(k, 1);
            const uint64_t qwDone = roRun.qwStart + qwGetWritePosition(k, 1);
            oLeft[k] = qwHave > qwDone ? qwHave - qwDone : 0;
        }
    } else {
        for (uint32_t k = 0; k < dwCards; ++k) {
            const uint64_t qwLen = qwGetCardLength(k);
            const uint64_t qwDone = qwGetWritePosition(k, 0);
            oLeft[k] = qwLen > qwDone ? qwLen - qwDone : 0;
        }
    }

    // Digital channels of a card that do not start on a word boundary of
    // the read result are shifted into words of their own: the written
    // arrays hold the request's channels from bit 0 on.
    std::vector<std::vector<uint32_t>> oShifted(dwCards);

    // The steps after this one are read ahead while this one is written;
    // only for a source that no longer changes, where reading earlier
    // cannot give other samples.
    auto vRead = [poSource, i, j, oReadA, oReadD](uint64_t qwAt, CutStep& roStep) mutable {
        roStep.qwAt = qwAt;
        vSetPos(oReadA, qwAt);
        vSetPos(oReadD, qwAt);
        std::memset(&roStep.oResA, 0, sizeof(roStep.oResA));
        std::memset(&roStep.oResD, 0, sizeof(roStep.oResD));
        roStep.bHaveA = roStep.bHaveD = false;
        roStep.dwErr = 0;
        if (i > 0) {
            roStep.dwErr = poSource->dwReadBlock(&oReadA, &roStep.oResA, true);
            roStep.bHaveA = roStep.dwErr == 0;
        }
        if (!roStep.dwErr && j > 0) {
            roStep.dwErr = poSource->dwReadBlock(&oReadD, &roStep.oResD, true);
            roStep.bHaveD = roStep.dwErr == 0;
        }
    };
    auto vRelease = [poSource](CutStep& roStep) {
        if (roStep.bHaveA)
            poSource->dwFreeBlock(roStep.oResA.dwBlockId, 0);
        if (roStep.bHaveD)
            poSource->dwFreeBlock(roStep.oResD.dwBlockId, 0);
        roStep.bHaveA = roStep.bHaveD = false;
    };
    const bool bReadAhead = poSource->bIsComplete() && !poSource->bIsInMemory();
    CutReadAhead oAhead(vRead, vRelease, dwStep, qwEnd);

    uint64_t qwWritePos = 0;
    uint64_t P = roRun.qwStart;
    while (P < qwEnd) {
        if (bIsAbortRequested())
            return 0;
        // A step read ahead that failed is read again now: the failure is
        // then the one of this step, as without reading ahead.
        CutStep oStep;
        if (!oAhead.bTake(P, oStep))
            vRead(P, oStep);
        if (bReadAhead && oStep.dwErr == 0 && !oAhead.bRunning() && dwStep < qwEnd - P)
            oAhead.vStart(P + dwStep);
        ST_QVXE_BLOCKRESULT& oResA = oStep.oResA;
        ST_QVXE_BLOCKRESULT& oResD = oStep.oResD;
        const bool bHaveA = oStep.bHaveA, bHaveD = oStep.bHaveD;
        uint32_t dwErr = oStep.dwErr;

        uint64_t T = 0;
        if (!dwErr) {
            vSetPos(oWrite, qwWritePos);
            for (uint32_t k = 0; k < dwCards; ++k) {
                const uint64_t n = std::min<uint64_t>(dwStep, oLeft[k]);
                if (n == 0)
                    continue;
                const Card& roCard = m_aoCards[k];
                const uint32_t nA = dwPopCount(roCard.adwAMask, 8);
                const uint32_t nD = dwPopCount(roCard.adwDMask, 32);
                ST_QVXE_BLOCKRESULT oData;
                std::memset(&oData, 0, sizeof(oData));
                oData.lSampleType = bHaveA ? oResA.lSampleType : QVXE_SAMPLES_INT16;
                std::memcpy(oWrite.adwAMask, roCard.adwAMask, sizeof(oWrite.adwAMask));
                std::memcpy(oWrite.adwDMask, roCard.adwDMask, sizeof(oWrite.adwDMask));
                if (nA > 0) {
                    const uint32_t dwFirst = static_cast<uint32_t>(lLowestBit(roCard.adwAMask, 8));
                    for (uint32_t c = 0; c < nA && dwFirst + c < 256; ++c)
                        oData.apvAData[c] = oResA.apvAData[dwFirst + c];
                }
                if (nD > 0) {
                    const uint32_t dwFirst = static_cast<uint32_t>(lLowestBit(roCard.adwDMask, 32));
                    const uint32_t dwWords = (nD + 31) / 32;
                    if (dwFirst % 32 == 0) {
                        for (uint32_t w = 0; w < dwWords && dwFirst / 32 + w < 32; ++w)
                            oData.apdwDData[w] = oResD.apdwDData[dwFirst / 32 + w];
                    } else {
                        std::vector<uint32_t>& roWords = oShifted[k];
                        roWords.assign(size_t(dwWords) * n, 0);
                        for (uint32_t b = 0; b < nD; ++b) {
                            const uint32_t dwSrc = dwFirst + b;
                            const uint32_t* pdwSrc = dwSrc / 32 < 32 ? oResD.apdwDData[dwSrc / 32] : nullptr;
                            if (!pdwSrc)
                                continue;
                            uint32_t* pdwDst = roWords.data() + size_t(b / 32) * n;
                            for (uint64_t s = 0; s < n; ++s)
                                pdwDst[s] |= ((pdwSrc[s] >> (dwSrc % 32)) & 1u) << (b % 32);
                        }
                        for (uint32_t w = 0; w < dwWords; ++w)
                            oData.apdwDData[w] = roWords.data() + size_t(w) * n;
                    }
                }
                const uint32_t dwWrite =
                    dwWriteBlock(&oWrite, &oData, static_cast<uint32_t>(n), false);
                if (dwWrite) {
                    if (!dwErr)
                        dwErr = dwWrite;
                } else {
                    oLeft[k] -= n;
                }
                T = std::max(T, n);
            }
        }

        // The read blocks go back on every path, a failed write included.
        if (bHaveA) {
            const uint32_t dwFree = poSource->dwFreeBlock(oResA.dwBlockId, 0);
            if (!dwErr)
                dwErr = dwFree;
        }
        if (bHaveD) {
            const uint32_t dwFree = poSource->dwFreeBlock(oResD.dwBlockId, 0);
            if (!dwErr)
                dwErr = dwFree;
        }
        if (dwErr)
            return dwErr;
        if (T == 0)
            return 0;
        qwWritePos += T;
        P += T;
    }
    return 0;
}

uint32_t QVXEFileVirt::dwCutTimestamps(CutRun& roRun)
{
    QVXEFileVirt* poSource = roRun.poSource;
    const uint32_t A = roRun.oSourceInfo.NumAChannels;
    const uint32_t D = roRun.oSourceInfo.NumDChannels;
    const uint32_t dwSourceCards = poSource->dwGetNumCards();
    const uint32_t dwLastCard = dwGetNumCards() ? dwGetNumCards() - 1 : 0;

    auto bCardSelected = [&](uint32_t dwCard, uint32_t dwKind) {
        if (dwCard >= dwSourceCards)
            return false;
        const Card& roCard = poSource->m_aoCards[dwCard];
        if (dwKind == 0) {
            for (int w = 0; w < 8; ++w)
                if (roCard.adwAMask[w] & roRun.adwAMask[w])
                    return true;
        } else {
            for (int w = 0; w < 32; ++w)
                if (roCard.adwDMask[w] & roRun.adwDMask[w])
                    return true;
        }
        return false;
    };

    // Where the stamps come from: the card marked as holding the file's
    // stamps (first among the analog, then the digital records), else the
    // first selected card whose channels were recorded in a stamp mode.
    ST_QVXE_CHINFO oRecord{};
    bool bFound = false;
    uint32_t dwStampCard = 0;
    for (uint32_t dwKind = 0; dwKind < 2 && !bFound; ++dwKind) {
        const uint32_t n = dwKind == 0 ? A : D;
        for (uint32_t c = 0; c < n; ++c) {
            ST_QVXE_CHINFO oRec;
            if (poSource->dwGetChannelInfo(c, dwKind, &oRec))
                break;
            if (!bIsStampMode(oRec.Flags) || !(oRec.Flags & QVXE_CHFLAG_TS_CARD))
                continue;
            if (bCardSelected(oRec.CardIdx, dwKind)) {
                oRecord = oRec;
                bFound = true;
                dwStampCard = dwLastCard;
            }
            break;
        }
    }
    for (uint32_t c = 0; c < dwSourceCards && !bFound; ++c) {
        uint32_t dwKind;
        if (bCardSelected(c, 0))
            dwKind = 0;
        else if (bCardSelected(c, 1))
            dwKind = 1;
        else
            continue;
        ST_QVXE_CHINFO oRec;
        if (poSource->dwGetChannelInfo(poSource->dwFirstChannelIdx(c, dwKind), dwKind, &oRec) == 0 &&
            bIsStampMode(oRec.Flags)) {
            oRecord = oRec;
            bFound = true;
            dwStampCard = 0;
        }
    }
    if (!bFound)
        return 0;

    ST_QVXE_BLOCKREQUEST oRequest;
    std::memset(&oRequest, 0, sizeof(oRequest));
    oRequest.dwType = (roRun.dwFlags & kCutTagMask) | QVXE_REQ_DATA;
    std::memcpy(oRequest.adwAMask, roRun.adwAMask, sizeof(oRequest.adwAMask));

    const uint32_t dwMode = oRecord.Flags & QVXE_CHFLAG_MODE_MASK;
    const uint64_t qwGateExtra = uint64_t(oRecord.Pretrigger) + qwJoinHL(oRecord.PostH, oRecord.PostL);
    const uint64_t S = roRun.qwStart;
    const uint64_t E = roRun.qwEnd;
    std::vector<ST_QVXE_TIMESTAMP> oIn(kStampsPerRead), oOut;
    oOut.reserve(kStampsPerRead);
    uint64_t s = 0;
    uint32_t a = 0, w = 0;
    bool bFirst = true;
    uint32_t dwRead = 0;
    for (;;) {
        if (bIsAbortRequested())
            return 0;
        uint32_t n = 0;
        dwRead = poSource->dwReadTimeStamps(&oRequest, a, kStampsPerRead, oIn.data(), &n);
        if (n == 0)
            return bFirst || dwRead == QVXE_ERR_BLOCK_NOT_FOUND ? 0 : dwRead;
        oOut.clear();
        uint32_t k = 0;
        if (bFirst && (oRecord.Flags & QVXE_CHFLAG_TS_STARTSTAMP)) {
            // The start stamp belongs to no segment and is always kept.
            oOut.push_back(oIn[0]);
            k = 1;
        }
        bool bPastEnd = false;
        const uint32_t dwPer = dwMode == 4 ? 2 : 1;
        // A gate's pair never straddles two reads: the walk stops before a
        // pair whose second record is not in this read, and the next read
        // starts at that pair.
        while (k + dwPer <= n) {
            if (s >= E) {
                bPastEnd = true;
                break;
            }
            if (s >= S)
                for (uint32_t r = 0; r < dwPer; ++r)
                    oOut.push_back(oIn[k + r]);
            const uint64_t qwLen = qwJoinHL(oIn[k].dwLenH, oIn[k].dwLenL);
            s += dwMode == 4 ? qwGateExtra + qwLen : qwLen;
            k += dwPer;
        }
        if (!oOut.empty()) {
            // A copy without its stamps is still a copy: the write's result
            // does not change the outcome.
            dwWriteTimeStamps(dwStampCard, w, oOut.data(), static_cast<uint32_t>(oOut.size()));
            w += static_cast<uint32_t>(oOut.size());
        }
        bFirst = false;
        if (bPastEnd || dwRead != 0 || n < kStampsPerRead || k == 0)
            break;
        a += k;
    }
    return dwRead == QVXE_ERR_BLOCK_NOT_FOUND ? 0 : dwRead;
}

void QVXEFileVirt::vCutComments(CutRun& roRun)
{
    QVXEFileVirt* poSource = roRun.poSource;
    const uint32_t adwCount[2] = {roRun.oSourceInfo.NumAChannels, roRun.oSourceInfo.NumDChannels};
    const uint32_t* apdwMask[2] = {roRun.adwAMask, roRun.adwDMask};
    const uint32_t adwLimit[2] = {kMaxAnalog, kMaxDigital};
    for (uint32_t dwKind = 0; dwKind < 2; ++dwKind) {
        uint32_t dwDest = 0;
        for (uint32_t c = 0; c < adwCount[dwKind] && c < adwLimit[dwKind]; ++c) {
            if (bIsAbortRequested())
                return;
            if (!bBit(apdwMask[dwKind], c))
                continue;
            const uint32_t dwTarget = dwDest++;
            ST_QVXE_CHINFO oRec;
            if (poSource->dwGetChannelInfo(c, dwKind, &oRec) || !(oRec.Flags & QVXE_CHFLAG_COMMENTS))
                continue;
            ST_QVXE_BLOCKREQUEST oFrom, oTo;
            std::memset(&oFrom, 0, sizeof(oFrom));
            std::memset(&oTo, 0, sizeof(oTo));
            oFrom.dwType = QVXE_REQ_DATA;
            oTo.dwType = QVXE_REQ_DATA;
            uint32_t* pdwFrom = dwKind == 0 ? oFrom.adwAMask : oFrom.adwDMask;
            uint32_t* pdwTo = dwKind == 0 ? oTo.adwAMask : oTo.adwDMask;
            pdwFrom[c / 32] |= 1u << (c % 32);
            pdwTo[dwTarget / 32] |= 1u << (dwTarget % 32);
            ST_QVXE_COMMENT aoComments[kCommentsPerRead];
            for (uint32_t dwFirst = 0;; dwFirst += kCommentsPerRead) {
                uint32_t n = 0;
                poSource->dwReadChannelComment(&oFrom, dwFirst, kCommentsPerRead, aoComments, &n);
                for (uint32_t m = 0; m < n; ++m) {
                    // Destination positions count from the cut's start; a
                    // comment outside the cut has no place there.
                    const uint64_t qwAt = qwJoinHL(aoComments[m].dwPosH, aoComments[m].dwPosL);
                    if (qwAt < roRun.qwStart || qwAt >= roRun.qwEnd)
                        continue;
                    vSetPos(oTo, qwAt - roRun.qwStart);
                    aoComments[m].awText[255] = 0;
                    dwWriteChannelComment(&oTo, aoComments[m].awText);
                }
                if (n < kCommentsPerRead)
                    break;
            }
        }
    }
}
