// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEData, hardware side: the input and output hardware files, the card
// map and card-done bits, the push of card data into cache blocks with its
// cache-full wait, and the storage of the replay output mapping.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "qvxe_block_rawdma.h"
#include "qvxe_cache.h"
#include "qvxe_data.h"
#include "qvxe_errortext.h"
#include "qvxe_file_bin.h"
#include "qvxe_log.h"

namespace {

// A push into a full cache waits in steps of this.
constexpr auto kCacheWaitStep = std::chrono::milliseconds(20);

}  // namespace

// ---- hardware files ----

uint32_t QVXEData::dwSetHwFile(QVXE_FILE_HANDLE hFile, uint32_t dwDirection)
{
    std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
    QVXEFileVirt* poFile = nullptr;
    for (const OpenFile& roEntry : m_oFiles)
        if (static_cast<void*>(roEntry.poFile) == hFile)
            poFile = roEntry.poFile;
    if (!poFile) {
        if (bLog())
            vLogMessage(0, "%s - file not found in list\n", "dwSetHwFile");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    if (dwDirection & 1) {
        // Only a format that writes the card's DMA memory itself can take
        // bypassed blocks (the pure binary writer).
        if (bBypassCache() && !dynamic_cast<QVXEFilePureBinary*>(poFile)) {
            if (bLog())
                vLogMessage(0, "%s - BypassCache not supported in QVX format\n", "dwSetHwFile");
            return QVXE_ERR_NOT_SUPPORTED;
        }
        m_poInputHwFile = poFile;
        return 0;
    }
    if (dwDirection & 2) {
        if (m_poOutputHwFile != poFile)
            m_bOutputSetupPending.store(true, std::memory_order_release);
        m_poOutputHwFile = poFile;
        return 0;
    }
    if (bLog())
        vLogMessage(0, "%s - must specifiy data direction for file\n", "dwSetHwFile");
    return QVXE_ERR_NOT_SUPPORTED;
}

QVXEFileVirt* QVXEData::poGetInputHwFile()
{
    std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
    return m_poInputHwFile;
}

QVXEFileVirt* QVXEData::poGetOutputHwFile()
{
    std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
    return m_poOutputHwFile;
}

bool QVXEData::bTakeOutputSetupPending()
{
    return m_bOutputSetupPending.exchange(false, std::memory_order_acq_rel);
}

void QVXEData::vSetAcqError(uint32_t dwError)
{
    uint32_t dwNone = 0;
    m_dwAcqError.compare_exchange_strong(dwNone, dwError, std::memory_order_acq_rel);
}

// ---- cards of a run ----

void QVXEData::vSetCardMap(const std::map<uint32_t, uint32_t>& roMap)
{
    std::lock_guard<std::mutex> oGuard(m_oCardMutex);
    m_oCardMap = roMap;
}

uint32_t QVXEData::dwCardOrdinalLocked(uint32_t dwDevice)
{
    // A card the engine did not map takes ordinal 0.
    return m_oCardMap.emplace(dwDevice, 0).first->second;
}

uint32_t QVXEData::dwGetCardOrdinal(uint32_t dwDevice)
{
    std::lock_guard<std::mutex> oGuard(m_oCardMutex);
    return dwCardOrdinalLocked(dwDevice);
}

void QVXEData::vSetCardDone(uint32_t dwDevice, bool bDone)
{
    uint32_t dwOrdinal;
    {
        std::lock_guard<std::mutex> oGuard(m_oCardMutex);
        // The bit of the card's ordinal, whatever order the cards report in:
        // ordinals not heard of yet count as not done.
        dwOrdinal = dwCardOrdinalLocked(dwDevice);
        if (dwOrdinal >= m_oCardDone.size())
            m_oCardDone.resize(size_t(dwOrdinal) + 1, false);
        bool bLast = bDone;
        for (size_t i = 0; i < m_oCardDone.size() && bLast; ++i)
            bLast = i == dwOrdinal || m_oCardDone[i];
        if (!bLast) {
            m_oCardDone[dwOrdinal] = bDone;
            return;
        }
    }
    // The last card's bit is set only once the worker was told to finish:
    // whoever sees every card done (the status of a recording) also sees
    // the worker finishing, until it has written everything or failed.
    {
        std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
        for (const OpenFile& roEntry : m_oFiles)
            if (roEntry.poFile == m_poInputHwFile)
                roEntry.poFile->poGetWorker()->dwSetState(QVXEFileThreadVirt::kFinish);
    }
    std::lock_guard<std::mutex> oGuard(m_oCardMutex);
    if (dwOrdinal < m_oCardDone.size())
        m_oCardDone[dwOrdinal] = true;
}

bool QVXEData::bAllCardsDone()
{
    std::lock_guard<std::mutex> oGuard(m_oCardMutex);
    return std::all_of(m_oCardDone.begin(), m_oCardDone.end(), [](bool b) { return b; });
}

// ---- push ----

void QVXEData::vWakeCacheWaiters()
{
    QVXECache* poRaw = poGetCache(QVXECacheId::Raw);
    std::lock_guard<std::mutex> oGuard(m_oCacheWaitMutex);
    if (m_wCacheWaiters == 0)
        return;
    // Room for the waiting pushes once the locked bytes fall below 90 %.
    if (poRaw->qwGetLockedBytes() < poRaw->qwGetCapacity() / 10 * 9)
        m_oCacheWaitCond.notify_all();
}

uint32_t QVXEData::dwPushRawData(const void* pvData, uint32_t dwType, uint32_t dwDevice,
                                 uint64_t qwPosition, uint32_t dwBytes, uint32_t dwBytesPerSample,
                                 const void* pvSecond, uint32_t dwSecondBytes,
                                 QVXEDmaBufferOwner* poCard)
{
    if (lGetDebugLevel() == 0)
        vLogMessage(0, "Data::PushRaw (%p, %x, %u, %u, %u, %p, %u)\n", pvData, dwType, dwDevice,
                    static_cast<uint32_t>(qwPosition), dwBytes, pvSecond, dwSecondBytes);
    // The file stays while the push runs: a close of the input hardware
    // file waits for the pushes that entered it (vWaitForUses).
    QVXEFileVirt* poFile = nullptr;
    {
        std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
        for (const OpenFile& roEntry : m_oFiles)
            if (roEntry.poFile == m_poInputHwFile)
                poFile = roEntry.poFile;
        if (!poFile)
            return QVXE_ERR_INVALID_FILE_HANDLE;
        ++m_oUses[poFile];
    }
    struct Leave {
        QVXEData* poData;
        QVXEFileVirt* poFile;
        ~Leave() { poData->vRelease(poFile); }
    } oLeave{this, poFile};
    const uint64_t qwSize = uint64_t(dwBytes) + (pvSecond ? dwSecondBytes : 0);
    if (qwSize == 0 || !pvData)
        return 0;  // nothing to store; an empty block would never be taken
    if (qwSize > 0xFFFFFFFFull)
        return QVXE_ERR_DATA_TOO_LARGE;
    const uint32_t dwSize = static_cast<uint32_t>(qwSize);
    const uint32_t dwOrdinal = dwGetCardOrdinal(dwDevice);
    const uint32_t dwFileId = static_cast<uint32_t>(poFile->lGetFileId());

    auto qwSamplesOf = [&](uint32_t dwDataSize) -> uint64_t {
        switch (dwRawCode(dwType)) {
        case QVXE_RAWCODE_DIG1: return uint64_t(dwDataSize) * 8;
        case QVXE_RAWCODE_DIG2: return uint64_t(dwDataSize) * 4;
        case QVXE_RAWCODE_DIG4: return uint64_t(dwDataSize) * 2;
        case QVXE_RAWCODE_DIG8: return dwDataSize;
        default: return dwBytesPerSample ? dwDataSize / dwBytesPerSample : 0;
        }
    };

    if (bBypassCache() && dwRawKind(dwType) == QVXE_BLOCKKIND_DATA) {
        QVXEBlockRawDMA* poDma = nullptr;
        try {
            poDma = new QVXEBlockRawDMA(poCard, dwBytes, dwBytesPerSample, static_cast<int32_t>(dwFileId));
        } catch (const std::exception&) {
            if (bLog())
                vLogMessage(0, "%s - could not allocate data area for block\n", "dwPushRawData");
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        std::lock_guard<std::mutex> oGuard(poDma->oMutex());
        poDma->vSetData(static_cast<uint8_t*>(const_cast<void*>(pvData)));
        poDma->vSetHeader(dwType, dwFileId, dwOrdinal, qwPosition);
        poDma->vSetSamples(qwSamplesOf(dwBytes));
        poDma->vSetValid(true);
        // The file owns the block from here on; it destroys it only after
        // this call has returned (the block mutex is released here).
        return poFile->dwTakeRawBlock(poDma);
    }

    QVXECacheId eCache = QVXECacheId::Raw;
    if (dwRawKind(dwType) == QVXE_BLOCKKIND_TIMESTAMP)
        eCache = QVXECacheId::Timestamp;
    else if (dwRawKind(dwType) == QVXE_BLOCKKIND_ABA)
        eCache = QVXECacheId::Slow;
    QVXECache* poCache = poGetCache(eCache);
    // A cache whose size setting changed (or that no run set up yet) is set
    // up from its setting before it takes blocks.
    if (!poCache->bIsConfigured())
        poCache->dwSetup(qwGetRawCacheSetting(eCache == QVXECacheId::Raw         ? 0
                                              : eCache == QVXECacheId::Timestamp ? 1
                                                                                 : 2),
                         QVXECache::kElemRaw);
    const bool bFailAtOnce = poFile->bFailsOnFullCache();
    // No eviction can ever make room for a part larger than the cache.
    if (dwSize > poCache->qwGetCapacity()) {
        if (bLog())
            vLogMessage(0, "%s - cache too small for data blocks\n", "dwPushRawData");
        return QVXE_ERR_CACHE_TOO_SMALL;
    }

    QVXEBlockBase* poBlock = nullptr;
    // When this wait first saw the run's stop (none yet: the epoch).
    std::chrono::steady_clock::time_point tDrainSince{};
    for (;;) {
        // Raw caches take no samples per channel (that sizes sort blocks).
        poBlock = poCache->poGetFreeBlock(dwSize, dwBytesPerSample, 0, static_cast<int32_t>(dwFileId));
        if (poBlock)
            break;
        if (bFailAtOnce) {
            vSetAcqError(QVXE_ERR_CACHE_FULL);
            if (bLog())
                vLogMessage(0, "%s - no free cache block\n", "dwPushRawData");
            return QVXE_ERR_CACHE_FULL;
        }
        const uint32_t dwStatus = poFile->dwGetAcqStatus();
        if (dwStatus != 0 && dwStatus != QVXE_ERR_OVERRUN) {
            if (bLog())
                vLogMessage(0, "%s - file error\n", "dwPushRawData");
            return dwStatus;
        }
        if (poFile->bIsAbortRequested() || m_bPushStop.load(std::memory_order_acquire)) {
            if (bLog())
                vLogMessage(0, "%s - run stopped while waiting for cache\n", "dwPushRawData");
            return QVXE_ERR_ABORTED;
        }
        if (poGetInputHwFile() != poFile) {
            if (bLog())
                vLogMessage(0, "%s - file closed while waiting for cache\n", "dwPushRawData");
            return QVXE_ERR_INVALID_FILE_HANDLE;
        }
        // The file's worker takes the blocks and so frees the room: once it
        // has ended, none comes.
        if (!poFile->poGetWorker()->bIsRunning()) {
            if (bLog())
                vLogMessage(0, "%s - file worker ended while waiting for cache\n", "dwPushRawData");
            return QVXE_ERR_ABORTED;
        }
        if (m_bPushDrain.load(std::memory_order_acquire)) {
            const auto tNow = std::chrono::steady_clock::now();
            if (tDrainSince == std::chrono::steady_clock::time_point{})
                tDrainSince = tNow;
            else if (tNow - tDrainSince >= kStopDrainWait) {
                if (bLog())
                    vLogMessage(0, "%s - run stopped, no room came for the rest of the data\n", "dwPushRawData");
                return QVXE_ERR_ABORTED;
            }
        }
        std::unique_lock<std::mutex> oLock(m_oCacheWaitMutex);
        ++m_wCacheWaiters;
        m_oCacheWaitCond.wait_for(oLock, kCacheWaitStep);
        --m_wCacheWaiters;
    }
    QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
    const uint32_t dwStatus = poFile->dwGetAcqStatus();
    if (!poRaw || !poRaw->pbData() || (dwStatus != 0 && dwStatus != QVXE_ERR_OVERRUN)) {
        // The unlock below destroys the block: look at it before.
        const bool bMapped = poRaw && poRaw->pbData();
        poBlock->oMutex().unlock();
        poCache->vUnlockBlock(poBlock, 1, true);
        if (bMapped) {
            if (bLog())
                vLogMessage(0, "%s - file error\n", "dwPushRawData");
            return dwStatus;
        }
        if (bLog())
            vLogMessage(0, "%s - could not allocate data area for block\n", "dwPushRawData");
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    poRaw->vSetHeader(dwType, dwFileId, dwOrdinal, qwPosition);
    poRaw->vSetSamples(qwSamplesOf(dwSize));
    std::memcpy(poRaw->pbData(), pvData, dwBytes);
    if (pvSecond && dwSecondBytes)
        std::memcpy(poRaw->pbData() + dwBytes, pvSecond, dwSecondBytes);
    poRaw->vSetValid(true);
    poRaw->vMarkInUse();
    poRaw->oMutex().unlock();
    // The block keeps the cache's lock; the worker gives it back once the
    // file has taken the block.
    poFile->vWakeWorker();
    // A worker that failed keeps its error; the push reports it.
    return poFile->poGetWorker()->dwGetResult();
}

void QVXEData::vStopPushWaits()
{
    m_bPushStop.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> oGuard(m_oCacheWaitMutex);
    m_oCacheWaitCond.notify_all();
}

void QVXEData::vDrainPushWaits()
{
    m_bPushDrain.store(true, std::memory_order_release);
}

void QVXEData::vRelease(QVXEFileVirt* poFile)
{
    std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
    auto it = m_oUses.find(poFile);
    if (it != m_oUses.end() && --it->second == 0) {
        m_oUses.erase(it);
        m_oUseDoneCond.notify_all();
    }
}

void QVXEData::vWaitForUses(QVXEFileVirt* poFile)
{
    // The file is no longer the input hardware file: waiting pushes see that
    // at their next step (woken here) and leave.
    {
        std::lock_guard<std::mutex> oGuard(m_oCacheWaitMutex);
        m_oCacheWaitCond.notify_all();
    }
    // No time limit: destroying the file under a running call would be the
    // fault. A long wait is only noted in the log.
    std::unique_lock<std::mutex> oLock(m_oFileListMutex);
    bool bLogged = false;
    while (m_oUses.count(poFile) != 0) {
        if (m_oUseDoneCond.wait_for(oLock, std::chrono::seconds(5)) == std::cv_status::timeout &&
            !bLogged && bLog()) {
            vLogMessage(0, "%s - waiting for calls and card data still using %p\n", "dwCloseFile",
                        static_cast<void*>(poFile));
            bLogged = true;
        }
    }
}

// ---- output mapping ----

void QVXEData::vResetOutputMapping()
{
    std::lock_guard<std::mutex> oGuard(m_oOutputMutex);
    m_oOutputMapping.clear();
}

uint32_t QVXEData::dwSetOutputCard(uint32_t dwCard, int32_t lValue)
{
    std::lock_guard<std::mutex> oGuard(m_oOutputMutex);
    for (OutputCard& roCard : m_oOutputMapping) {
        if (roCard.dwCard == dwCard) {
            roCard.lValue = lValue;
            return 0;
        }
    }
    m_oOutputMapping.push_back(OutputCard{dwCard, lValue, {}});
    return 0;
}

uint32_t QVXEData::dwAddOutputMapping(uint32_t dwCard, QVXE_FILE_HANDLE hFile, int32_t lOutputChannel,
                                      int32_t lSourceChannel, int32_t lFlag)
{
    std::lock_guard<std::mutex> oGuard(m_oOutputMutex);
    for (OutputCard& roCard : m_oOutputMapping) {
        if (roCard.dwCard != dwCard)
            continue;
        roCard.oFiles[reinterpret_cast<uintptr_t>(hFile)].push_back(
            OutputTriple{lOutputChannel, lSourceChannel, lFlag});
        return 0;
    }
    return QVXE_ERR_SET_NOT_FOUND;
}

std::vector<QVXEData::OutputCard> QVXEData::oGetOutputMapping()
{
    std::lock_guard<std::mutex> oGuard(m_oOutputMutex);
    return m_oOutputMapping;
}

uint32_t QVXEData::dwPrepareHwChannels(uint32_t dwCard, uint32_t dwAnalog, ST_QVXE_CHINFO* pastAnalog,
                                       uint32_t dwDigital, ST_QVXE_CHINFO* pastDigital)
{
    QVXEFileVirt* poFile = poGetInputHwFile();
    if (poFile == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    return poFile->dwPrepareChannels(dwCard, dwAnalog, pastAnalog, dwDigital, pastDigital);
}
