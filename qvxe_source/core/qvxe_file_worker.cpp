// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_worker.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_preview.h"
#include "qvxe_preview_set.h"
#include "qvxe_records.h"

namespace {

// Blocks pushed but not yet takeable (still being filled, or held by a
// reader) are looked for again after this, without a wake.
constexpr auto kRetryWait = std::chrono::milliseconds(5);
// An idle worker is woken by every posted state; this only bounds the wait.
constexpr auto kIdleWait = std::chrono::milliseconds(100);
// A refill asks again for a block the file has not made available yet, at
// most this many times, waiting kRefillRetryWait between the asks.
constexpr uint32_t kRefillRetries = 200;
constexpr auto kRefillRetryWait = std::chrono::milliseconds(5);
// The stop acknowledge is awaited this long before the join.
constexpr auto kStopAckWait = std::chrono::seconds(5);

}  // namespace

QVXEFileThreadVirt::QVXEFileThreadVirt(QVXEFileVirt* poFile, QVXEFileHost* poHost,
                                       QVXEFilePreviews* poPreviews)
    : m_poFile(poFile), m_poHost(poHost), m_poPreviews(poPreviews)
{
}

QVXEFileThreadVirt::~QVXEFileThreadVirt()
{
    vStop();
}

bool QVXEFileThreadVirt::bStart()
{
    std::lock_guard<std::mutex> oGuard(m_oMutex);
    if (m_oThread.joinable() || m_dwState == kEnded)
        return m_oThread.joinable();
    // m_bRunning is set before the run can begin, so that a stop posted
    // at once waits for its acknowledge.
    m_bRunning.store(true, std::memory_order_release);
    if (!m_oThread.bStart([this] { vRun(); }, "qvxe-fileworker", 2)) {
        m_bRunning.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void QVXEFileThreadVirt::vStop()
{
    dwSetState(kStop);
    if (m_oThread.joinable())
        m_oThread.join();
}

uint32_t QVXEFileThreadVirt::dwSetState(uint32_t dwState)
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    if (m_dwState == kEnded)
        return 0;
    if (m_dwState == kFailed)
        return m_dwResult;
    switch (dwState) {
    case kStop:
        m_dwState = kStop;
        m_bStopRequested.store(true, std::memory_order_release);
        m_oWakeCond.notify_all();
        if (m_bRunning.load(std::memory_order_acquire))
            m_oAckCond.wait_for(oLock, kStopAckWait, [this] { return m_dwState == kEnded; });
        else
            m_dwState = kEnded;  // never started: nothing to acknowledge
        return 0;
    case kTake:
        m_bWakePending = true;
        if (m_dwState == kIdle)
            m_dwState = kTake;
        break;
    case kFinish:
        m_bFinishPending = true;
        if (m_dwState == kIdle || m_dwState == kTake)
            m_dwState = kFinish;
        break;
    case kRefillData:
    case kRefillSlow:
        (dwState == kRefillData ? m_bRefillData : m_bRefillSlow) = true;
        if (m_dwState != kStop && m_dwState != kRefillData && m_dwState != kRefillSlow)
            m_dwState = dwState;
        break;
    default:
        if (m_dwState != kStop)
            m_dwState = dwState;
        break;
    }
    m_oWakeCond.notify_all();
    return 0;
}

bool QVXEFileThreadVirt::bIsState(uint32_t dwState) const
{
    std::lock_guard<std::mutex> oGuard(m_oMutex);
    return m_dwState == dwState;
}

uint32_t QVXEFileThreadVirt::dwGetState() const
{
    std::lock_guard<std::mutex> oGuard(m_oMutex);
    return m_dwState;
}

uint32_t QVXEFileThreadVirt::dwGetResult() const
{
    std::lock_guard<std::mutex> oGuard(m_oMutex);
    return m_dwResult;
}

bool QVXEFileThreadVirt::bWaitIdle(std::chrono::milliseconds oTimeout)
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    auto bIdle = [this] {
        return m_dwState == kFailed || m_dwState == kEnded || m_dwState == kStop ||
               (m_dwState == kIdle && !m_bFinishPending && !m_bWakePending);
    };
    const auto tEnd = std::chrono::steady_clock::now() + oTimeout;
    while (!bIdle()) {
        if (m_poFile->bIsAbortRequested() || !m_bRunning.load(std::memory_order_acquire))
            return false;
        if (m_oAckCond.wait_until(oLock, std::min(tEnd, std::chrono::steady_clock::now() + kIdleWait)) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= tEnd)
            return bIdle();
    }
    return true;
}

bool QVXEFileThreadVirt::bIsFinishing() const
{
    std::lock_guard<std::mutex> oGuard(m_oMutex);
    return m_bFinishPending && m_dwState != kFailed && m_dwState != kEnded &&
           m_bRunning.load(std::memory_order_acquire);
}

void QVXEFileThreadVirt::vWaitFinished(std::chrono::milliseconds oTimeout)
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    // The worker would wait for itself.
    if (std::this_thread::get_id() == m_oRunId)
        return;
    m_oAckCond.wait_for(oLock, oTimeout, [this] {
        return !m_bFinishPending || m_dwState == kFailed || m_dwState == kEnded ||
               !m_bRunning.load(std::memory_order_acquire) || m_poFile->bIsAbortRequested();
    });
}

uint32_t QVXEFileThreadVirt::dwNextStateLocked() const
{
    if (m_bRefillData)
        return kRefillData;
    if (m_bRefillSlow)
        return kRefillSlow;
    if (m_bFinishPending)
        return kFinish;
    if (m_bWakePending)
        return kTake;
    return kIdle;
}

uint64_t QVXEFileThreadVirt::qwInUseBytes()
{
    uint64_t qwBytes = 0;
    for (QVXECacheId eId : {QVXECacheId::Raw, QVXECacheId::Timestamp, QVXECacheId::Slow})
        qwBytes += m_poHost->poGetCache(eId)->qwGetInUseBytes();
    return qwBytes;
}

void QVXEFileThreadVirt::vFailLocked(std::unique_lock<std::mutex>& roLock, uint32_t dwError)
{
    m_dwState = kFailed;
    m_dwResult = dwError;
    roLock.unlock();
    if (bLog())
        vLogMessage(0, "QVXEFileThreadVirt - worker stopped with error %x\n", dwError);
    m_poFile->dwUpdateChannelLengths();
    m_poFile->vSetAcqStatus(dwError);
    // Pushes waiting for cache room look at the file's status again.
    m_poHost->vWakeCacheWaiters();
    roLock.lock();
    m_oAckCond.notify_all();
}

uint32_t QVXEFileThreadVirt::dwTakePass(QVXECache* poCache, uint64_t* pqwPositions, bool* pbFound)
{
    *pbFound = false;
    const uint32_t dwFile = static_cast<uint32_t>(m_poFile->lGetFileId());
    const uint32_t dwCards = std::min(m_poFile->dwGetNumCards(), QVXEFileVirt::kMaxCards);
    for (uint32_t c = 0; c < dwCards; ++c) {
        QVXEBlockRawBase* poBlock = poCache->poFindBlockByPosition(dwFile, c, pqwPositions[c]);
        if (!poBlock)
            continue;
        uint32_t dwErr;
        uint64_t qwSamples;
        {
            std::lock_guard<std::mutex> oGuard(poBlock->oMutex());
            dwErr = m_poFile->dwTakeRawBlock(poBlock);
            qwSamples = poBlock->qwGetSamples();
        }
        // The lock of the look-up goes last, after the block mutex: the
        // cache may destroy a block that nobody holds any more.
        poBlock->vUnlock();
        if (dwErr)
            return dwErr;
        pqwPositions[c] += qwSamples;
        *pbFound = true;
    }
    return *pbFound ? 0 : QVXE_ERR_BLOCK_NOT_FOUND;
}

void QVXEFileThreadVirt::vRun()
{
    QVXECache* poRaw = m_poHost->poGetCache(QVXECacheId::Raw);
    QVXECache* poStamps = m_poHost->poGetCache(QVXECacheId::Timestamp);
    QVXECache* poSlow = m_poHost->poGetCache(QVXECacheId::Slow);
    std::unique_lock<std::mutex> oLock(m_oMutex);
    m_oRunId = std::this_thread::get_id();
    for (;;) {
        const uint32_t dwState = m_dwState;
        if (dwState == kStop) {
            m_dwState = kEnded;
            m_oAckCond.notify_all();
            break;
        }
        if (dwState == kFailed)
            break;
        if (dwState == kRefillData || dwState == kRefillSlow) {
            const uint32_t dwKind = dwState == kRefillData ? 0 : 1;
            (dwKind == 0 ? m_bRefillData : m_bRefillSlow) = false;
            oLock.unlock();
            dwRefill(dwKind);
            oLock.lock();
            if (m_dwState == dwState)
                m_dwState = dwNextStateLocked();
            m_oAckCond.notify_all();
            continue;
        }
        if (dwState == kIdle) {
            if (m_bWakePending || m_bFinishPending) {
                m_dwState = dwNextStateLocked();
                continue;
            }
            m_oWakeCond.wait_for(oLock, kIdleWait);
            continue;
        }
        if (dwState != kTake && dwState != kFinish) {
            m_oWakeCond.wait_for(oLock, kIdleWait);
            continue;
        }

        // Finishing: once every card is done and the caches hold nothing
        // the file still has to take (or the file is aborted), the lengths
        // are final.
        const bool bAbort = m_poFile->bIsAbortRequested();
        if (dwState == kFinish && m_poHost->bAllCardsDone() && (qwInUseBytes() == 0 || bAbort)) {
            oLock.unlock();
            const uint32_t dwErr = m_poFile->dwUpdateChannelLengths();
            oLock.lock();
            if (dwErr) {
                vFailLocked(oLock, dwErr);
                break;
            }
            m_bFinishPending = false;
            if (m_dwState == kFinish)
                m_dwState = dwNextStateLocked();
            m_oAckCond.notify_all();
            continue;
        }

        // Take cycle.
        m_bWakePending = false;
        oLock.unlock();
        // Data, timestamps, slow data; the first error ends the cycle.
        QVXECache* const apoCaches[3] = {poRaw, poStamps, poSlow};
        uint64_t* const apqwPositions[3] = {m_aqwData, m_aqwStamps, m_aqwSlow};
        bool bFound = false;
        uint32_t dwErr = 0;
        for (int i = 0; i < 3 && !dwErr; ++i) {
            bool bPassFound = false;
            const uint32_t dwPass = dwTakePass(apoCaches[i], apqwPositions[i], &bPassFound);
            if (dwPass && dwPass != QVXE_ERR_BLOCK_NOT_FOUND)
                dwErr = dwPass;
            bFound = bFound || bPassFound;
        }
        m_poHost->vWakeCacheWaiters();
        const uint64_t qwInUse = bFound ? 1 : qwInUseBytes();
        oLock.lock();

        if (!dwErr && m_poFile->dwGetAcqStatus() != 0 &&
            m_poFile->dwGetAcqStatus() != QVXE_ERR_OVERRUN)
            dwErr = m_poFile->dwGetAcqStatus();
        if (dwErr) {
            vFailLocked(oLock, dwErr);
            break;
        }
        if (bFound)
            continue;  // more may be there already
        if (qwInUse == 0 || bAbort) {
            if (m_dwState == kTake && !m_bWakePending)
                m_dwState = kIdle;
            m_oAckCond.notify_all();
            if (m_dwState != kFinish)
                continue;
        }
        if (m_dwState == kFinish && m_poHost->bAllCardsDone()) {
            // The format may hold data back until it knows that no more
            // comes; it writes it now.
            oLock.unlock();
            dwErr = m_poFile->dwFlushFile();
            oLock.lock();
            if (dwErr) {
                vFailLocked(oLock, dwErr);
                break;
            }
        }
        // Blocks are still on their way (pushed but not yet valid, or held
        // by a reader): wait for a wake or look again shortly, never spin.
        if (!m_bWakePending && m_dwState != kStop)
            m_oWakeCond.wait_for(oLock, kRetryWait);
    }
    m_bRunning.store(false, std::memory_order_release);
    m_oAckCond.notify_all();
}

uint32_t QVXEFileThreadVirt::dwRefill(uint32_t dwKind)
{
    if (!m_poPreviews)
        return QVXE_ERR_ABORTED;
    ST_QVXE_FILEINFO oInfo;
    if (m_poFile->dwGetFileInfo(&oInfo) != 0)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    const uint32_t dwCards = std::min(m_poFile->dwGetNumCards(), QVXEFileVirt::kMaxCards);
    for (uint32_t c = 0; c < dwCards; ++c) {
        const uint64_t qwEnd = m_poFile->qwGetWritePosition(c, dwKind);
        if (qwEnd == 0)
            continue;
        ST_QVXE_BLOCKREQUEST oRequest;
        std::memset(&oRequest, 0, sizeof(oRequest));
        oRequest.dwType = dwKind == 0 ? QVXE_REQ_DATA : QVXE_REQ_SLOW;
        m_poPreviews->vGetCardAnalogMask(c, oRequest.adwAMask);
        uint64_t qwPos = 0;
        uint64_t qwLimit = 0;
        bool bFirst = true;
        while (qwPos < qwEnd) {
            if (m_bStopRequested.load(std::memory_order_acquire) || m_poFile->bIsAbortRequested())
                return QVXE_ERR_ABORTED;
            oRequest.dwPosH = dwHighWord(qwPos);
            oRequest.dwPosL = dwLowWord(qwPos);
            QVXEBlockRawBase* poBlock = nullptr;
            bool bDelete = false;
            uint32_t dwErr = 0;
            for (uint32_t dwTry = 0;; ++dwTry) {
                dwErr = m_poFile->dwLoadRawData(c, &oRequest, &poBlock, &bDelete);
                if (dwErr != QVXE_ERR_BLOCK_NOT_FOUND || dwTry >= kRefillRetries ||
                    m_bStopRequested.load(std::memory_order_acquire))
                    break;
                // The block may still be on its way; a stop ends the wait.
                std::unique_lock<std::mutex> oLock(m_oMutex);
                m_oWakeCond.wait_for(oLock, kRefillRetryWait,
                                     [this] { return m_bStopRequested.load(); });
            }
            if (dwErr || !poBlock) {
                if (bLog())
                    vLogMessage(0, "QVXEFileThreadVirt - preview refill of card %u stopped at %llu "
                                   "(%x)\n",
                                c, static_cast<unsigned long long>(qwPos), dwErr);
                return dwErr ? dwErr : QVXE_ERR_BLOCK_NOT_FOUND;
            }
            auto poWorker = m_poPreviews->poGetWorker(c, dwKind);
            if (!poWorker) {
                if (bDelete)
                    delete poBlock;
                else
                    poBlock->vUnlock();
                return QVXE_ERR_ABORTED;
            }
            const uint64_t qwStep = poBlock->qwGetSamples();
            if (bFirst) {
                poWorker->dwSetRawDataType(poBlock->dwGetType());
                // The queue may hold the refill's share of the machine's
                // memory (PreviewQueueSize percent).
                const int64_t llRam = std::min<int64_t>(llGetTotalRAM(), llGetMaxMemory());
                const uint64_t qwMap = std::max<uint64_t>(poBlock->dwGetMapSize(), 1);
                const uint64_t qwShare = static_cast<uint64_t>(std::max<int64_t>(llRam, 0)) / 100 *
                                         static_cast<uint64_t>(std::max<int32_t>(
                                             m_poHost->oGetPreviewSettings().lPreviewQueueSize, 1));
                qwLimit = std::max<uint64_t>(qwShare / qwMap, 1);
                bFirst = false;
            }
            poWorker->vWaitQueueAtMost(static_cast<size_t>(qwLimit), &m_bStopRequested);
            const uint64_t qwNext = poBlock->qwGetPosition() + qwStep;
            poWorker->bQueueBlock(poBlock, bDelete);
            if (qwStep == 0 || qwNext <= qwPos)
                break;  // a block that does not advance would repeat forever
            qwPos = qwNext;
        }
    }
    return 0;
}
