// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>

#include <pthread.h>

#include "qvxe_block_raw.h"
#include "qvxe_block_sort.h"
#include "qvxe_log.h"
#include "qvxe_mempool.h"

namespace {

// Whether a block can stand in for a new one of the element type and size:
// the sort blocks' samples per channel size their arrays.
bool bSameClass(const QVXEBlockBase* poBlock, uint32_t dwElementType, uint32_t dwDataSize,
                uint32_t dwBytesPerSample, uint32_t dwSamplesPerChannel)
{
    // Sizes must match exactly: a larger block is not taken for a smaller request, because
    // capacity and free-list accounting use the block's own data size.
    if (poBlock->dwGetDataSize() != dwDataSize || poBlock->dwGetBytesPerSample() != dwBytesPerSample)
        return false;
    if (dwElementType == QVXECache::kElemRaw)
        return poBlock->eGetKind() == QVXEBlockBase::Kind::Raw;
    // Two sort blocks of equal byte size can still differ in samples per channel, and then their
    // channel arrays have different lengths, so this value must match as well.
    return poBlock->eGetKind() == QVXEBlockBase::Kind::Sort &&
           static_cast<const QVXEBlockSort*>(poBlock)->dwGetSamplesPerChannel() == dwSamplesPerChannel;
}


// Whether two requests share a channel. One common bit in either mask is enough: analog words 0x3
// and 0x6 meet in bit 1, while 0x3 and 0x4 do not meet. Requests with empty masks meet nothing.
bool bMasksMeet(const ST_QVXE_BLOCKREQUEST& roA, const ST_QVXE_BLOCKREQUEST& roB)
{
    for (int i = 0; i < 8; ++i)
        if (roA.adwAMask[i] & roB.adwAMask[i])
            return true;
    for (int i = 0; i < 32; ++i)
        if (roA.adwDMask[i] & roB.adwDMask[i])
            return true;
    return false;
}

// Joins the two halves of the start position: high 1 and low 5 give 4294967301. The high half is
// widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t qwRequestPos(const ST_QVXE_BLOCKREQUEST& roRequest)
{
    return (static_cast<uint64_t>(roRequest.dwPosH) << 32) | roRequest.dwPosL;
}

}  // namespace

QVXECache::QVXECache() = default;

// Ends the filler thread before anything is freed, because that thread works on the lists and on
// the memory pool. Callers must have given back their blocks by now: vClear deletes blocks
// whatever their lock count.
QVXECache::~QVXECache()
{
    {
        // The flag changes under the mutex the filler waits with; otherwise the filler could test
        // it, miss the notification and sleep on while join waits for it.
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        m_bFillStop = true;
    }
    m_oFillWanted.notify_all();
    // Not joinable when no fill was ever wanted, since vWantFillLocked starts the thread on first
    // need.
    if (m_oFiller.joinable())
        m_oFiller.join();
    vClear();
    QVXEMemPool::roGet().vSetCacheCapacity(this, 0);
}

// ---- configuration and reservations ----

// The memory pool keeps at least as much as one cache's free list.
static_assert(QVXEMemPool::kDefaultLimit == QVXECache::kFreeListBytes, "pool and free list bounds differ");

// Sets capacity and element type; the result is always 0. Nothing is evicted here: a cache that
// now exceeds its capacity shrinks when later poGetFreeBlock calls find no room and release blocks
// until the new one fits.
uint32_t QVXECache::dwSetup(uint64_t qwCapacity, uint32_t dwElementType)
{
    bool bShrunk = false;
    {
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        bShrunk = qwCapacity < m_qwCapacity.load(std::memory_order_acquire);
        m_qwCapacity.store(qwCapacity, std::memory_order_release);
        m_dwElementType.store(dwElementType, std::memory_order_release);
        m_bConfigured.store(true, std::memory_order_release);
    }
    // The pool's share follows the capacity; a smaller cache is asked for
    // to give memory back to the system.
    QVXEMemPool::roGet().vSetCacheCapacity(this, qwCapacity);
    if (bShrunk)
        QVXEMemPool::roGet().vTrim(0);
    return 0;
}

// Sets aside room for an owner's future blocks. A repeated call replaces the owner's amount
// instead of adding to it: with 100 reserved, a granted call for 40 leaves 40. A request for 0
// bytes succeeds and leaves an existing reservation as it is.
bool QVXECache::bReserve(uint32_t dwOwner, uint64_t qwBytes)
{
    if (qwBytes == 0)
        return true;
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    uint64_t qwCapacity = m_qwCapacity.load(std::memory_order_acquire);
    // Locked blocks cannot be evicted and reserved room is promised, so only the rest of the
    // capacity can be given away. Unlocked blocks do not count, as they can be evicted when the
    // room is needed.
    uint64_t qwTaken = m_qwLockedBytes + m_qwReservedTotal;
    // Subtracting only after the first comparison keeps the unsigned arithmetic from wrapping,
    // which adding a huge qwBytes to qwTaken could do.
    if (qwTaken > qwCapacity || qwCapacity - qwTaken < qwBytes)
        return false;
    uint64_t& rqwEntry = m_oReservations[dwOwner];
    m_qwReservedTotal = m_qwReservedTotal - rqwEntry + qwBytes;
    rqwEntry = qwBytes;
    return true;
}

// Turns reserved room into used room when poGetFreeBlock hands out a block; without it the same
// bytes would count as reserved and as used. An owner without a reservation is ignored.
void QVXECache::vConsumeReserved(uint32_t dwOwner, uint64_t qwBytes)
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    auto it = m_oReservations.find(dwOwner);
    if (it == m_oReservations.end())
        return;
    // Limited to what is left, so neither the entry nor the total goes below zero: taking 30 from
    // a remainder of 20 takes 20. The entry stays at 0 until vReleaseReserved erases it.
    uint64_t qwTake = std::min(qwBytes, it->second);
    it->second -= qwTake;
    m_qwReservedTotal -= qwTake;
}

void QVXECache::vReleaseReserved(uint32_t dwOwner)
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    auto it = m_oReservations.find(dwOwner);
    if (it == m_oReservations.end())
        return;
    m_qwReservedTotal -= it->second;
    m_oReservations.erase(it);
}

int64_t QVXECache::llGetReserved(uint32_t dwOwner) const
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    auto it = m_oReservations.find(dwOwner);
    return it == m_oReservations.end() ? 0 : static_cast<int64_t>(it->second);
}

// ---- list bookkeeping (list mutex held) ----

void QVXECache::vPrepareLocked()
{
    // The sweep comes first so that room held by blocks let go earlier is settled; then blocks
    // that became valid since the last call enter the indexes. Look-ups run this before they
    // consult an index, or they would miss freshly filled blocks.
    vSweepLocked();
    vIndexPendingLocked();
}

// Recycles detached blocks that nobody holds any more. The flag makes the usual call cheap:
// without a pending sweep the detached list is not walked.
void QVXECache::vSweepLocked()
{
    // Cleared before the walk, so a request raised while the walk runs is kept for the next one.
    if (!m_bSweepPending.exchange(false, std::memory_order_acq_rel))
        return;
    bool bBusy = false;
    for (size_t i = 0; i < m_oDetached.size();) {
        QVXEBlockBase* poBlock = m_oDetached[i];
        if (poBlock->dwGetLockCount() != 0) {
            ++i;
            continue;
        }
        // Its last holder may still be leaving the block's critical section.
        if (!poBlock->m_oMutex.try_lock()) {
            bBusy = true;
            ++i;
            continue;
        }
        // The mutex was only taken to prove that nobody is inside it. It must be free again before
        // recycling, which may delete the block and its mutex.
        poBlock->m_oMutex.unlock();
        // Filling the gap with the last element avoids shifting. The index does not advance,
        // because the element moved here has not been looked at yet.
        m_oDetached[i] = m_oDetached.back();
        m_oDetached.pop_back();
        poBlock->m_ePlace = QVXEBlockBase::Place::None;
        vRecycleLocked(poBlock);
    }
    // No further unlock needs to follow for a block that was only being left, so the sweep asks
    // for its own repetition.
    if (bBusy)
        m_bSweepPending.store(true, std::memory_order_release);
}

// A block is listed before its filler has written the header or request, so it cannot be indexed
// at that point. It waits in m_oPending until it is valid and its key can be read.
void QVXECache::vIndexPendingLocked()
{
    for (size_t i = 0; i < m_oPending.size();) {
        QVXEBlockBase* poBlock = m_oPending[i];
        if (!poBlock->bIsValid()) {
            ++i;
            continue;
        }
        m_oPending[i] = m_oPending.back();
        m_oPending.pop_back();
        vIndexLocked(poBlock);
    }
}

// The hash only narrows the search: different requests can share a value, so poFindSortBlock still
// compares owner and request bytes.
uint64_t QVXECache::qwSortKeyHash(int32_t lOwnerId, const ST_QVXE_BLOCKREQUEST& roRequest)
{
    // FNV-1a over the owner and the request bytes.
    uint64_t qwHash = 0xcbf29ce484222325ull;
    auto vMix = [&qwHash](const uint8_t* pb, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            qwHash ^= pb[i];
            qwHash *= 0x100000001b3ull;
        }
    };
    vMix(reinterpret_cast<const uint8_t*>(&lOwnerId), sizeof(lOwnerId));
    vMix(reinterpret_cast<const uint8_t*>(&roRequest), sizeof(roRequest));
    return qwHash;
}

// Enters a valid block into the indexes of its kind. The hash, bucket and start used are stored in
// the block, so that vUnlinkLocked finds the same entries again without depending on the key as it
// reads then.
void QVXECache::vIndexLocked(QVXEBlockBase* poBlock)
{
    poBlock->m_bIndexed = true;
    if (QVXEBlockSort* poSort = poBlock->poAsSort()) {
        poBlock->m_qwIdxHash = qwSortKeyHash(poSort->lGetOwnerId(), poSort->roRequest());
        m_oBySortKey.emplace(poBlock->m_qwIdxHash, poSort);
        poBlock->m_qwIdxStart = qwRequestPos(poSort->roRequest());
        SortBucket& roOwner = m_oSortByOwner[poSort->lGetOwnerId()];
        // Blocks may share a start position; the sequence number makes the map key unique and
        // keeps list order among them.
        roOwner.oByStart.emplace(std::make_pair(poBlock->m_qwIdxStart, poBlock->m_qwSeq), poSort);
        roOwner.qwMaxSamples = std::max<uint64_t>(roOwner.qwMaxSamples, poSort->dwGetSamplesPerChannel());
        return;
    }
    QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
    poBlock->m_qwIdxBucket = qwBucketKey(poRaw->dwGetFileId(), poRaw->dwGetCardIdx());
    poBlock->m_qwIdxStart = poRaw->qwGetPosition();
    PosBucket& roBucket = m_oByPosition[poBlock->m_qwIdxBucket];
    roBucket.oByStart.emplace(std::make_pair(poBlock->m_qwIdxStart, poBlock->m_qwSeq), poRaw);
    // The longest block seen in this bucket tells poFindBlockByPosition how far back to search. It
    // is not lowered when a block leaves, which can lengthen a search but not lose a hit; it
    // starts afresh once the bucket has emptied and been erased.
    roBucket.qwMaxSamples = std::max(roBucket.qwMaxSamples, poRaw->qwGetSamples());
}

// Puts a block that is in no list at the end of the cache's list and counts its bytes as used. The
// sequence number grows with each append, so comparing two numbers compares list positions.
void QVXECache::vAppendLocked(QVXEBlockBase* poBlock)
{
    poBlock->m_qwSeq = m_qwNextSeq++;
    poBlock->m_itList = m_oList.insert(m_oList.end(), poBlock);
    poBlock->m_ePlace = QVXEBlockBase::Place::Listed;
    poBlock->m_bIndexed = false;
    m_oPending.push_back(poBlock);
    m_oBySerial[poBlock->dwGetSerial()] = poBlock;
    ++m_dwBlockCount;
    m_qwUsedBytes += poBlock->dwGetDataSize();
    // The counter mutex is taken inside the list mutex, the order used wherever both are held; the
    // reverse order could deadlock.
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    poBlock->m_bIdleListed = true;
    if (poBlock->m_dwLockCount == 0)
        vIdleEnter(poBlock);
}

// Takes a block out of the list or detached list it is in, along with its index entries and idle
// place. The serial-number entry stays, because a detached block must still be found when its
// holder gives it back by number.
void QVXECache::vUnlinkLocked(QVXEBlockBase* poBlock)
{
    if (poBlock->m_ePlace == QVXEBlockBase::Place::Listed) {
        {
            // The mark goes first, so that an unlock running at the same time cannot put the block
            // back into the idle order after it has left.
            std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
            poBlock->m_bIdleListed = false;
            vIdleLeave(poBlock);
        }
        m_oList.erase(poBlock->m_itList);
        --m_dwBlockCount;
        m_qwUsedBytes -= poBlock->dwGetDataSize();
        if (poBlock->m_bIndexed) {
            if (poBlock->eGetKind() == QVXEBlockBase::Kind::Sort) {
                auto oRange = m_oBySortKey.equal_range(poBlock->m_qwIdxHash);
                for (auto it = oRange.first; it != oRange.second; ++it) {
                    // Several blocks can lie under one hash, so the entry is recognised by its
                    // pointer.
                    if (it->second == poBlock) {
                        m_oBySortKey.erase(it);
                        break;
                    }
                }
                vUnindexSortOwnerLocked(poBlock);
            } else {
                auto itBucket = m_oByPosition.find(poBlock->m_qwIdxBucket);
                if (itBucket != m_oByPosition.end()) {
                    // Uses the start stored at indexing, not the current header, to hit the entry
                    // that was made.
                    itBucket->second.oByStart.erase(
                        std::make_pair(poBlock->m_qwIdxStart, poBlock->m_qwSeq));
                    if (itBucket->second.oByStart.empty())
                        m_oByPosition.erase(itBucket);
                }
            }
        } else {
            // A block that is not indexed was never valid at an index run and still waits in the
            // pending list; left there, it would be a dangling pointer once destroyed.
            auto it = std::find(m_oPending.begin(), m_oPending.end(), poBlock);
            if (it != m_oPending.end()) {
                *it = m_oPending.back();
                m_oPending.pop_back();
            }
        }
    } else if (poBlock->m_ePlace == QVXEBlockBase::Place::Detached) {
        auto it = std::find(m_oDetached.begin(), m_oDetached.end(), poBlock);
        if (it != m_oDetached.end()) {
            *it = m_oDetached.back();
            m_oDetached.pop_back();
        }
    }
    poBlock->m_ePlace = QVXEBlockBase::Place::None;
    poBlock->m_bIndexed = false;
}

// Deletes a block and takes its bytes out of the in-use and locked totals. The caller must have
// removed it from its list first: this method clears only the serial entry, the counters and the
// idle order.
void QVXECache::vDestroyLocked(QVXEBlockBase* poBlock)
{
    m_oBySerial.erase(poBlock->dwGetSerial());
    {
        std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
        if (poBlock->m_bInUse.load(std::memory_order_relaxed))
            m_qwInUseBytes -= poBlock->dwGetDataSize();
        if (poBlock->m_bLocked.load(std::memory_order_relaxed))
            m_qwLockedBytes -= poBlock->dwGetDataSize();
        poBlock->m_bInUse.store(false, std::memory_order_relaxed);
        poBlock->m_bLocked.store(false, std::memory_order_relaxed);
        // Unlinked already; never left behind in the idle order.
        poBlock->m_bIdleListed = false;
        vIdleLeave(poBlock);
    }
    delete poBlock;
}

// Drops all locks of a block at once; the counter mutex must be held. Returns true only when there
// were locks, so that vUnlockOwnerBlocks enters just the newly unlocked blocks into the idle
// order.
bool QVXECache::bDropAllLocksCounted(QVXEBlockBase* poBlock)
{
    poBlock->m_bKeptForOwner = false;
    if (poBlock->m_dwLockCount == 0)
        return false;
    poBlock->m_dwLockCount = 0;
    // A block counts once in the locked bytes however many locks it has, so dropping three locks
    // subtracts its size once.
    m_qwLockedBytes -= poBlock->dwGetDataSize();
    poBlock->m_bLocked.store(false, std::memory_order_release);
    return true;
}

// The eviction order: older access time first, and for equal times the block listed earlier. The
// sequence number makes the order strict, so no two listed blocks are equal in it.
bool QVXECache::bIdleBefore(const QVXEBlockBase* poA, const QVXEBlockBase* poB)
{
    const int64_t llA = poA->llGetAccessTime(), llB = poB->llGetAccessTime();
    return llA < llB || (llA == llB && poA->m_qwSeq < poB->m_qwSeq);
}

// Links an unlocked block into the idle order at its place. With idle times 10, 20 and 40, a block
// of time 30 starts at 40, steps back once and goes in between 20 and 40. A poFrom must lie no
// older than the block's place, since the walk only goes towards older blocks.
void QVXECache::vIdleEnter(QVXEBlockBase* poBlock, QVXEBlockBase* poFrom)
{
    if (!poBlock->m_bIdleListed || poBlock->m_bIdle)
        return;
    // Most blocks are let go soon after they were locked, so their place
    // lies a few steps from the newest end.
    QVXEBlockBase* poOlder = poFrom ? poFrom : m_poIdleNewest;
    while (poOlder && bIdleBefore(poBlock, poOlder))
        poOlder = poOlder->m_poIdleOlder;
    // With no older block the new one becomes the oldest, and its newer neighbour is the former
    // oldest. This also covers an empty order, where both ends are null.
    QVXEBlockBase* poNewer = poOlder ? poOlder->m_poIdleNewer : m_poIdleOldest;
    poBlock->m_poIdleOlder = poOlder;
    poBlock->m_poIdleNewer = poNewer;
    (poOlder ? poOlder->m_poIdleNewer : m_poIdleOldest) = poBlock;
    (poNewer ? poNewer->m_poIdleOlder : m_poIdleNewest) = poBlock;
    poBlock->m_bIdle = true;
}

// Does nothing for a block that is not in the idle order, so callers need not check first.
void QVXECache::vIdleLeave(QVXEBlockBase* poBlock)
{
    if (!poBlock->m_bIdle)
        return;
    QVXEBlockBase* poOlder = poBlock->m_poIdleOlder;
    QVXEBlockBase* poNewer = poBlock->m_poIdleNewer;
    (poOlder ? poOlder->m_poIdleNewer : m_poIdleOldest) = poNewer;
    (poNewer ? poNewer->m_poIdleOlder : m_poIdleNewest) = poOlder;
    poBlock->m_poIdleOlder = nullptr;
    poBlock->m_poIdleNewer = nullptr;
    poBlock->m_bIdle = false;
}

// Removes a listed block from the cache's view. If nobody holds it, it is recycled at once;
// otherwise it goes to the detached list, where look-ups by key or position no longer reach it but
// its holder can still use it and give it back.
void QVXECache::vLetGoLocked(QVXEBlockBase* poBlock, bool bDropAllLocks)
{
    vUnlinkLocked(poBlock);
    bool bFree;
    {
        std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
        // The owner's own hold ends with the owner's blocks.
        if (poBlock->m_bKeptForOwner && poBlock->m_dwLockCount > 0) {
            poBlock->m_bKeptForOwner = false;
            // The locked bytes shrink only when the last lock goes; with another holder left, the
            // block stays locked and is detached below.
            if (--poBlock->m_dwLockCount == 0) {
                m_qwLockedBytes -= poBlock->dwGetDataSize();
                poBlock->m_bLocked.store(false, std::memory_order_release);
            }
        }
        if (bDropAllLocks && poBlock->m_dwLockCount > 0) {
            poBlock->m_dwLockCount = 0;
            m_qwLockedBytes -= poBlock->dwGetDataSize();
            poBlock->m_bLocked.store(false, std::memory_order_release);
        }
        bFree = poBlock->m_dwLockCount == 0;
        poBlock->m_bDetachedFlag = !bFree;
    }
    // A lock count of zero does not yet prove that the last holder has left the block's mutex, and
    // deleting a mutex somebody is in is undefined. The attempt does not wait, as the list mutex
    // is held.
    if (bFree && poBlock->m_oMutex.try_lock()) {
        poBlock->m_oMutex.unlock();
        vRecycleLocked(poBlock);
        return;
    }
    // Still held (or just being left): destroyed by a later sweep.
    {
        std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
        poBlock->m_bDetachedFlag = true;
    }
    poBlock->m_ePlace = QVXEBlockBase::Place::Detached;
    m_oDetached.push_back(poBlock);
    // With the lock count already zero no later unlock is due for this block, so the sweep is
    // requested here.
    if (bFree)
        m_bSweepPending.store(true, std::memory_order_release);
}

void QVXECache::vRecycleLocked(QVXEBlockBase* poBlock)
{
    // Only blocks this cache made, unheld and out of every list and index.
    const QVXEBlockBase::Kind eKind = poBlock->eGetKind();
    const uint64_t qwSize = poBlock->dwGetDataSize();
    // A block is kept only while used, free and its own bytes fit the capacity together. The free
    // list's byte bound does not apply to the first block, so even one larger than kFreeListBytes
    // can be reused.
    const bool bKeep = poBlock->m_poCache == this && eKind != QVXEBlockBase::Kind::RawDMA &&
                       m_qwUsedBytes + m_qwFreeBytes + qwSize <= qwGetCapacity() &&
                       (m_oFree.empty() || m_qwFreeBytes + qwSize <= kFreeListBytes);
    if (!bKeep) {
        vDestroyLocked(poBlock);
        return;
    }
    // No look-up reaches it any more, not even by serial number.
    m_oBySerial.erase(poBlock->dwGetSerial());
    // The old content must not pass for valid data when the memory is handed out again.
    poBlock->vSetValid(false);
    vClearUseMarks(poBlock);
    poBlock->m_ePlace = QVXEBlockBase::Place::Free;
    // New entries go to the end, so the list runs from the block freed longest ago to the latest.
    // lFindFreeLocked and the clearing of free blocks in poGetFreeBlock depend on this order.
    m_oFree.push_back(poBlock);
    m_qwFreeBytes += qwSize;
}

std::ptrdiff_t QVXECache::lFindFreeLocked(uint32_t dwElementType, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                                          uint32_t dwSamplesPerChannel) const
{
    // The most recently freed first: its memory is the likeliest still in
    // the processor's caches.
    for (size_t i = m_oFree.size(); i-- > 0;)
        if (bSameClass(m_oFree[i], dwElementType, dwDataSize, dwBytesPerSample, dwSamplesPerChannel))
            return static_cast<std::ptrdiff_t>(i);
    // The index type is signed so that -1 can mean none, which an empty free list gives as well.
    return -1;
}

QVXEBlockBase* QVXECache::poTakeFreeLocked(uint32_t dwElementType, uint32_t dwDataSize,
                                           uint32_t dwBytesPerSample, uint32_t dwSamplesPerChannel)
{
    const std::ptrdiff_t i = lFindFreeLocked(dwElementType, dwDataSize, dwBytesPerSample, dwSamplesPerChannel);
    if (i < 0)
        return nullptr;
    QVXEBlockBase* poBlock = m_oFree[static_cast<size_t>(i)];
    // An order-keeping erase, not a swap with the last element, because position in the free list
    // stands for age.
    m_oFree.erase(m_oFree.begin() + i);
    m_qwFreeBytes -= poBlock->dwGetDataSize();
    poBlock->m_ePlace = QVXEBlockBase::Place::None;
    // Recycling removed the serial entry; without it the new holder could not give the block back
    // by number.
    m_oBySerial[poBlock->dwGetSerial()] = poBlock;
    return poBlock;
}

// Prepares a block for a new owner. It must be unlinked before this: the owner index is searched
// by the block's owner id, so changing the id earlier would leave the old entry behind.
void QVXECache::vRenewLocked(QVXEBlockBase* poBlock, int32_t lOwnerId)
{
    poBlock->vReset();
    vClearUseMarks(poBlock);
    // Nobody else reaches a block outside the list.
    poBlock->m_lOwnerId = lOwnerId;
}

void QVXECache::vClearUseMarks(QVXEBlockBase* poBlock)
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    if (poBlock->m_bInUse.load(std::memory_order_relaxed))
        m_qwInUseBytes -= poBlock->dwGetDataSize();
    poBlock->m_bInUse.store(false, std::memory_order_relaxed);
    poBlock->m_bKeptForOwner = false;
    poBlock->m_bDetachedFlag = false;
    poBlock->m_bReadOnce = false;
}

// Locks a block that a look-up found. The caller holds the list mutex, so the block cannot be
// evicted between being found and being locked.
void QVXECache::vLockFound(QVXEBlockBase* poBlock, bool* pbWasLocked, bool bReader)
{
    // Read before this call's own lock, which would otherwise make the answer true every time.
    if (pbWasLocked)
        *pbWasLocked = poBlock->bIsLocked();
    poBlock->vLock();
    if (bReader) {
        std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
        // A further reader shows that the block is wanted more than once. Clearing the mark keeps
        // vUnlockBlock from letting it go at the last unlock.
        poBlock->m_bReadOnce = false;
    }
}

// Marks a block that need not stay cached: vUnlockBlock lets it go once no lock is left, unless a
// reading look-up finds it first and clears the mark.
void QVXECache::vMarkReadOnce(QVXEBlockBase* poBlock)
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    poBlock->m_bReadOnce = true;
}

// ---- blocks ----

QVXEBlockBase* QVXECache::poMakeBlockUnlocked(std::unique_lock<std::mutex>& roList,
                                              uint32_t dwElementType, uint32_t dwDataSize,
                                              uint32_t dwBytesPerSample,
                                              uint32_t dwSamplesPerChannel, int32_t lOwnerId)
{
    // Mapping and committing a new block's memory takes far longer than
    // the bookkeeping: other threads may use the list meanwhile, while the
    // new block's room stays counted as used.
    m_qwUsedBytes += dwDataSize;
    // From here until the mutex is taken again the lists may change, so callers must not keep
    // iterators, indexes or room calculations across this call.
    roList.unlock();
    QVXEBlockBase* poBlock = nullptr;
    try {
        if (dwElementType == kElemRaw)
            poBlock = new QVXEBlockRaw(this, dwDataSize, dwBytesPerSample, lOwnerId);
        else
            poBlock = new QVXEBlockSort(this, dwDataSize, dwBytesPerSample, dwSamplesPerChannel,
                                        lOwnerId);
    } catch (const std::exception&) {
        // Failed memory is reported as null; the room counted for the block is given back below in
        // this case too.
        poBlock = nullptr;
    }
    roList.lock();
    // The mutex is held again, and a caller that lists or recycles the block counts it anew before
    // releasing it, so no other thread sees the room as free in between.
    m_qwUsedBytes -= dwDataSize;
    return poBlock;
}

// Hands out a block of the given shape, trying the cheapest source first: the free list, a block
// being made ahead, the memory of an evicted block, then a new one. The block returned is listed
// but not valid, has one lock, and its mutex is held by the calling thread, which fills it. Null
// means that no room or no memory was found, or that the element type is unknown.
QVXEBlockBase* QVXECache::poGetFreeBlock(uint32_t dwDataSize, uint32_t dwBytesPerSample,
                                         uint32_t dwSamplesPerChannel, int32_t lOwnerId)
{
    std::unique_lock<std::mutex> oList(m_oListMutex);
    vPrepareLocked();

    uint64_t qwOthers;
    {
        std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
        auto it = m_oReservations.find(static_cast<uint32_t>(lOwnerId));
        uint64_t qwOwn = it == m_oReservations.end() ? 0 : it->second;
        // Only other owners' reservations stand in the way; an owner may use up its own. With 50
        // reserved in total and 20 of it by this owner, 30 must stay free.
        qwOthers = m_qwReservedTotal - qwOwn;
    }
    const uint64_t qwCapacity = m_qwCapacity.load(std::memory_order_acquire);
    const uint32_t dwElementType = m_dwElementType.load(std::memory_order_acquire);
    auto bRoom = [&]() {
        // With a capacity of 100, used 60, free 10 and 20 reserved by others, a block of 10 just
        // fits and one of 11 does not. Used and free bytes are read anew on each call, so the
        // loops below see the effect of every release.
        return m_qwUsedBytes + m_qwFreeBytes + dwDataSize + qwOthers <= qwCapacity;
    };

    // A free block of the size class takes no more room than it has.
    QVXEBlockBase* poBlock = nullptr;
    if (dwElementType == kElemRaw || dwElementType == kElemSort) {
        poBlock = poTakeFreeLocked(dwElementType, dwDataSize, dwBytesPerSample, dwSamplesPerChannel);
        if (poBlock)
            vRenewLocked(poBlock, lOwnerId);
    }
    // A block of the class being made ahead is as good as free: wait for
    // it rather than take room from others.
    while (!poBlock && !bRoom() && m_bFilling && dwElementType == kElemRaw) {
        // The wait releases the list mutex, so another thread may take the finished block first.
        // The loop therefore tries the free list again and checks room and filler anew.
        m_oFillDone.wait(oList);
        poBlock = poTakeFreeLocked(dwElementType, dwDataSize, dwBytesPerSample, dwSamplesPerChannel);
        if (poBlock)
            vRenewLocked(poBlock, lOwnerId);
    }
    const bool bFirstFill = poBlock != nullptr;
    // Free blocks of other classes go before anything listed is evicted;
    // the oldest first.
    size_t nFreeGone = 0;
    // vDestroyLocked does not touch m_oFree, so the count of destroyed blocks serves as the index.
    // The stale pointers are erased together afterwards, while the list mutex is still held.
    while (!poBlock && !bRoom() && nFreeGone < m_oFree.size()) {
        QVXEBlockBase* poGone = m_oFree[nFreeGone++];
        m_qwFreeBytes -= poGone->dwGetDataSize();
        poGone->m_ePlace = QVXEBlockBase::Place::None;
        vDestroyLocked(poGone);
    }
    m_oFree.erase(m_oFree.begin(), m_oFree.begin() + static_cast<std::ptrdiff_t>(nFreeGone));

    QVXEBlockBase* poCandidate = nullptr;
    bool bIdentical = false;
    bool bMade = false;
    // Evicts until the new block fits, holding back one victim as poCandidate. A victim of the
    // wanted shape replaces a candidate of another shape; further victims are destroyed. This
    // saves a mapping when one of several evicted blocks fits.
    if (!poBlock && !bRoom()) {
        // Unlocked blocks whose last holder is still leaving their critical
        // section: the list mutex never waits for a block mutex.
        std::vector<QVXEBlockBase*> oBusy;
        for (;;) {
            // Least recently used unlocked block; of equal times the first
            // in list order. Blocks only ever leave the idle order under the
            // list mutex (a lock comes from a look-up, or from a holder whose
            // block is not idle), so the one chosen stays until unlinked;
            // blocks let go meanwhile join it at their place.
            QVXEBlockBase* poVictim;
            {
                std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
                poVictim = m_poIdleOldest;
                // Blocks found busy in this call are passed over, or the search would pick the
                // same one forever.
                while (poVictim && std::find(oBusy.begin(), oBusy.end(), poVictim) != oBusy.end())
                    poVictim = poVictim->m_poIdleNewer;
            }
            if (!poVictim) {
                // The candidate is in no list by now, so it would leak if it were not destroyed
                // here. Blocks evicted on the way stay gone even though the request fails.
                if (poCandidate)
                    vDestroyLocked(poCandidate);
                oList.unlock();
                if (lGetDebugLevel() <= 3)
                    vLogMessage(0, "QVXECache::poGetFreeBlock - no block to release found\n");
                return nullptr;
            }
            if (!poVictim->m_oMutex.try_lock()) {
                // It stays in the list and in the idle order, so a later request can still evict
                // it.
                oBusy.push_back(poVictim);
                continue;
            }
            vUnlinkLocked(poVictim);
            // The owner does not matter: a renewed block takes the new one.
            // Two owners sharing the cache (a copy's reader and writer)
            // would otherwise unmap and map a block nearly every time.
            bool bVictimIdentical =
                bSameClass(poVictim, dwElementType, dwDataSize, dwBytesPerSample, dwSamplesPerChannel);
            if (!poCandidate) {
                poCandidate = poVictim;
                bIdentical = bVictimIdentical;
                poVictim->m_oMutex.unlock();
            } else if (bIdentical || !bVictimIdentical) {
                // The mutex is part of the block, and destroying it while held is undefined, so
                // each branch unlocks it before the block can be deleted.
                poVictim->m_oMutex.unlock();
                vDestroyLocked(poVictim);
            } else {
                vDestroyLocked(poCandidate);
                poCandidate = poVictim;
                bIdentical = true;
                poVictim->m_oMutex.unlock();
            }
            if (bRoom())
                break;
        }
    }

    if (poCandidate) {
        if (bIdentical) {
            // Same shape: reuse the memory instead of unmapping and mapping.
            vRenewLocked(poCandidate, lOwnerId);
            poBlock = poCandidate;
        } else {
            // Its memory goes before the new block is mapped, so both do not exist at the same
            // time.
            vDestroyLocked(poCandidate);
        }
    }
    if (!poBlock) {
        // Checked only here because a block taken from the free list or reused has proved its type
        // already.
        if (dwElementType != kElemRaw && dwElementType != kElemSort) {
            oList.unlock();
            if (lGetDebugLevel() <= 3)
                vLogMessage(0, "QVXECache::poGetFreeBlock - unknown element type\n");
            return nullptr;
        }
        poBlock = poMakeBlockUnlocked(oList, dwElementType, dwDataSize, dwBytesPerSample,
                                      dwSamplesPerChannel, lOwnerId);
        if (!poBlock) {
            // The message is written after the list mutex is released, so logging does not hold up
            // other threads.
            oList.unlock();
            if (lGetDebugLevel() <= 3)
                vLogMessage(0, "QVXECache::poGetFreeBlock - allocation of new block failed\n");
            return nullptr;
        }
        bMade = true;
    }

    // Nobody else can reach a block that is neither listed nor valid, so
    // its mutex is free: taken without waiting, it gets no place in the
    // lock order after the list mutex (and after whatever the caller holds).
    if (!poBlock->m_oMutex.try_lock())
        poBlock->m_oMutex.lock();
    // Locked before it is listed: it never enters the idle order on its way.
    poBlock->vLock();
    // Listed while its mutex is held and its content is not valid: most look-ups skip it until the
    // filler declares it valid, and its lock keeps it from being evicted.
    vAppendLocked(poBlock);
    vConsumeReserved(static_cast<uint32_t>(lOwnerId), dwDataSize);
    // Still filling up (nothing evicted for this one): make the next ahead.
    if ((bMade || bFirstFill) && dwElementType == kElemRaw && dwDataSize >= kFillAheadBytes)
        vWantFillLocked(dwDataSize, dwBytesPerSample, lOwnerId);
    return poBlock;
}

bool QVXECache::bFreeRawLocked(uint32_t dwDataSize, uint32_t dwBytesPerSample) const
{
    // A raw block has no samples per channel, and bSameClass ignores the 0 passed for it.
    return lFindFreeLocked(kElemRaw, dwDataSize, dwBytesPerSample, 0) >= 0;
}

// Whether making a block ahead would leave the cache with room to spare. All reservations count
// here, since the block belongs to no request yet.
bool QVXECache::bFillFitsLocked(uint32_t dwDataSize) const
{
    uint64_t qwReserved;
    {
        std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
        qwReserved = m_qwReservedTotal;
    }
    // Asks for room for two blocks. With a capacity of 100, used 60, reserved 10 and a size of 16,
    // the need is 102, so nothing is made although one block would fit.
    const uint64_t qwNeed = m_qwUsedBytes + m_qwFreeBytes + qwReserved + 2ull * dwDataSize;
    // Repeats the free-list bound of vRecycleLocked; a block beyond it would be made and then
    // destroyed at once.
    return qwNeed <= qwGetCapacity() && (m_oFree.empty() || m_qwFreeBytes + dwDataSize <= kFreeListBytes);
}

// Asks the filler thread for one more raw block. At most one wish or one fill is open at a time,
// and further calls return without effect.
void QVXECache::vWantFillLocked(uint32_t dwDataSize, uint32_t dwBytesPerSample, int32_t lOwnerId)
{
    if (m_bFilling || m_bFillWanted || m_bFillStop || !bFillFitsLocked(dwDataSize))
        return;
    // Blocks read once come back to the free list as fast as they are
    // taken: a one-pass copy then cycles through the few it has instead of
    // committing fresh memory up to the capacity.
    if (bFreeRawLocked(dwDataSize, dwBytesPerSample))
        return;
    if (!m_oFiller.joinable()) {
        try {
            // The new thread first needs the list mutex, which the caller holds, so it cannot look
            // at the wish before it is complete.
            m_oFiller = std::thread(&QVXECache::vFillRun, this);
        } catch (const std::system_error&) {
            return;  // no helper to be had: blocks are made on demand
        }
        pthread_setname_np(m_oFiller.native_handle(), "qvxe-cachefill");
    }
    m_oFillShape = FillShape{dwDataSize, dwBytesPerSample, lOwnerId};
    m_bFillWanted = true;
    m_oFillWanted.notify_one();
}

// Body of the filler thread: waits for a wish, makes one raw block outside the list mutex and puts
// it on the free list, where poGetFreeBlock takes it without mapping memory itself.
void QVXECache::vFillRun()
{
    std::unique_lock<std::mutex> oList(m_oListMutex);
    for (;;) {
        m_oFillWanted.wait(oList, [this] { return m_bFillStop || m_bFillWanted; });
        if (m_bFillStop)
            break;
        m_bFillWanted = false;
        // Copied because the mutex is released while the block is made, and a later wish may
        // overwrite m_oFillShape.
        const FillShape oShape = m_oFillShape;
        // Requests since the wish may have taken the room, or given a
        // block of the shape back.
        if (!bFillFitsLocked(oShape.dwDataSize) || bFreeRawLocked(oShape.dwDataSize, oShape.dwBytesPerSample))
            continue;
        // Set before the mutex is released in the next call: poGetFreeBlock decides by it whether
        // waiting is worthwhile, and vClear waits for it to drop.
        m_bFilling = true;
        // Counted as used while it is made, like any new block.
        QVXEBlockBase* poBlock =
            poMakeBlockUnlocked(oList, kElemRaw, oShape.dwDataSize, oShape.dwBytesPerSample, 0, oShape.lOwnerId);
        m_bFilling = false;
        if (poBlock) {
            // Onto the free list as a recycled block would go (within the
            // capacity and the free list's bound), else destroyed.
            if (!m_bFillStop && m_dwElementType.load(std::memory_order_acquire) == kElemRaw)
                vRecycleLocked(poBlock);
            else
                vDestroyLocked(poBlock);
        }
        // Sent after a failed attempt as well; a waiter then finds m_bFilling false and goes on to
        // make or evict a block itself.
        m_oFillDone.notify_all();
    }
}

QVXEBlockBase* QVXECache::poFindBlockByKey(const void* pvKey, bool* pbWasLocked)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    // A linear search that returns the earliest listed match. pvKey must hold at least as many
    // bytes as the longest key in this cache, because each comparison uses the block's key length.
    for (QVXEBlockBase* poBlock : m_oList) {
        if (!poBlock->bIsValid() || poBlock->dwGetKeyLen() == 0)
            continue;
        if (std::memcmp(poBlock->pvGetKey(), pvKey, poBlock->dwGetKeyLen()) == 0) {
            vLockFound(poBlock, pbWasLocked);
            return poBlock;
        }
    }
    return nullptr;
}

QVXEBlockSort* QVXECache::poFindSortBlock(int32_t lOwnerId, const ST_QVXE_BLOCKREQUEST& roRequest,
                                          bool* pbWasLocked)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    QVXEBlockSort* poBest = nullptr;
    auto oRange = m_oBySortKey.equal_range(qwSortKeyHash(lOwnerId, roRequest));
    for (auto it = oRange.first; it != oRange.second; ++it) {
        QVXEBlockSort* poSort = it->second;
        if (!poSort->bIsValid() || poSort->lGetOwnerId() != lOwnerId)
            continue;
        if (std::memcmp(&poSort->roRequest(), &roRequest, sizeof(roRequest)) != 0)
            continue;
        // The order of equal hashes in the map says nothing about age, so the lowest sequence
        // number picks the block that was listed first.
        if (!poBest || poSort->m_qwSeq < poBest->m_qwSeq)
            poBest = poSort;
    }
    if (poBest)
        vLockFound(poBest, pbWasLocked);
    return poBest;
}

QVXEBlockBase* QVXECache::poFindBlockBySerial(uint32_t dwSerial, bool* pbWasLocked)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    // Serial entries cover listed and detached blocks, so a holder can still give back a block
    // that has left the list. Free blocks have no entry.
    auto it = m_oBySerial.find(dwSerial);
    if (it == m_oBySerial.end())
        return nullptr;
    QVXEBlockBase* poBlock = it->second;
    // A listed block that is still being filled is not handed out. For a detached block validity
    // does not matter, since the call serves to give it back.
    if (poBlock->m_ePlace == QVXEBlockBase::Place::Listed && !poBlock->bIsValid())
        return nullptr;
    // Its holder giving it back, not a reader.
    vLockFound(poBlock, pbWasLocked, false);
    return poBlock;
}

// Finds the raw block that contains a sample. With blocks of 1000 samples at 0, 1000 and 2000,
// sample 1500 starts the walk just before 2000; the block at 1000 holds it, and at 0 the distance
// of 1500 reaches the longest length and ends the walk.
QVXEBlockRawBase* QVXECache::poFindBlockByPosition(uint32_t dwFileId, uint32_t dwCardIdx,
                                                   uint64_t qwSample, bool* pbWasLocked)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    auto itBucket = m_oByPosition.find(qwBucketKey(dwFileId, dwCardIdx));
    if (itBucket == m_oByPosition.end())
        return nullptr;
    const PosBucket& roBucket = itBucket->second;
    QVXEBlockRawBase* poBest = nullptr;
    uint64_t qwBestSeq = std::numeric_limits<uint64_t>::max();
    // Blocks starting after the sample cannot hold it; walk back from the
    // last start at or before it as far as the longest block could reach.
    auto it = roBucket.oByStart.upper_bound(
        std::make_pair(qwSample, std::numeric_limits<uint64_t>::max()));
    while (it != roBucket.oByStart.begin()) {
        --it;
        uint64_t qwStart = it->first.first;
        // The difference cannot wrap: the upper bound leaves only starts at or before the sample.
        if (qwSample - qwStart >= roBucket.qwMaxSamples)
            break;
        QVXEBlockRawBase* poRaw = it->second;
        // The walk goes on after a hit, because blocks may overlap; the one listed first wins.
        if (poRaw->bIsValid() && qwSample - qwStart < poRaw->qwGetSamples() &&
            it->first.second < qwBestSeq) {
            poBest = poRaw;
            qwBestSeq = it->first.second;
        }
    }
    if (poBest)
        vLockFound(poBest, pbWasLocked);
    return poBest;
}

// Returns the match number dwN, counted from 0 in list order, not in order of position. Blocks not
// yet valid are not counted, so the same number can mean another block after a fill or an
// eviction.
QVXEBlockRawBase* QVXECache::poFindBlockByIndex(uint32_t dwFileId, uint32_t dwCardIdx,
                                                uint32_t dwN, bool* pbWasLocked)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    for (QVXEBlockBase* poBlock : m_oList) {
        QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
        if (!poRaw || !poRaw->bIsValid() || poRaw->dwGetFileId() != dwFileId ||
            poRaw->dwGetCardIdx() != dwCardIdx)
            continue;
        if (dwN-- == 0) {
            vLockFound(poRaw, pbWasLocked);
            return poRaw;
        }
    }
    return nullptr;
}

// Called only for indexed sort blocks. The owner id must still be the one used at indexing, as it
// selects the map to search.
void QVXECache::vUnindexSortOwnerLocked(QVXEBlockBase* poBlock)
{
    QVXEBlockSort* poSort = poBlock->poAsSort();
    auto itOwner = m_oSortByOwner.find(poSort->lGetOwnerId());
    if (itOwner == m_oSortByOwner.end())
        return;
    itOwner->second.oByStart.erase(std::make_pair(poBlock->m_qwIdxStart, poBlock->m_qwSeq));
    if (itOwner->second.oByStart.empty())
        m_oSortByOwner.erase(itOwner);
}

// Collects cached sort blocks that share samples, kind and at least one channel with the request.
// Each block returned carries one lock of its own, which the caller must give back.
std::vector<QVXEBlockSort*> QVXECache::oGetOverlappingSortBlocks(
    int32_t lOwnerId, const ST_QVXE_BLOCKREQUEST& roRequest, uint64_t qwSamples)
{
    std::vector<QVXEBlockSort*> oFound;
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    const uint64_t qwStart = qwRequestPos(roRequest);
    auto itOwner = m_oSortByOwner.find(lOwnerId);
    if (itOwner == m_oSortByOwner.end())
        return oFound;
    // Only blocks starting at most the longest block's length before the
    // range can reach into it.
    const SortBucket& roOwner = itOwner->second;
    // For a start of 1000 and a longest block of 200 the walk begins at 800; a start below the
    // longest length begins at 0 instead of wrapping.
    const uint64_t qwFrom = qwStart > roOwner.qwMaxSamples ? qwStart - roOwner.qwMaxSamples : 0;
    for (auto it = roOwner.oByStart.lower_bound(std::make_pair(qwFrom, uint64_t(0)));
         it != roOwner.oByStart.end() && it->first.first < qwStart + qwSamples; ++it) {
        QVXEBlockSort* poSort = it->second;
        if (!poSort->bIsValid())
            continue;
        const ST_QVXE_BLOCKREQUEST& roKey = poSort->roRequest();
        // Interpolated blocks are left out, and the kind must be the same.
        if ((roKey.dwType & QVXE_REQ_INTERPOLATED) ||
            (roKey.dwType & QVXE_REQ_KIND_MASK) != (roRequest.dwType & QVXE_REQ_KIND_MASK))
            continue;
        uint64_t qwKeyStart = qwRequestPos(roKey);
        // Ranges are half open: a block of 200 samples at 800 ends before 1000 and does not meet a
        // request starting there, while one at 900 does.
        if (qwKeyStart >= qwStart + qwSamples ||
            qwStart >= qwKeyStart + poSort->dwGetSamplesPerChannel())
            continue;
        if (!bMasksMeet(roKey, roRequest))
            continue;
        poSort->vLock();
        oFound.push_back(poSort);
    }
    return oFound;
}

// Gives back dwCount locks. The list mutex spans the unlocks and the decision after them, so no
// other thread can find or evict the block in between. The block may be gone on return, so the
// caller must not use the pointer again unless it has another lock.
void QVXECache::vUnlockBlock(QVXEBlockBase* poBlock, uint32_t dwCount, bool bRemoveWhenFree)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    for (uint32_t i = 0; i < dwCount; ++i)
        poBlock->vUnlock();
    bool bFree, bReadOnce;
    {
        std::lock_guard<std::mutex> oCounters(m_oCounterMutex);
        bFree = poBlock->m_dwLockCount == 0;
        bReadOnce = poBlock->m_bReadOnce;
    }
    // A detached block is not let go a second time; the sweep below recycles it once its last lock
    // is gone.
    if ((bRemoveWhenFree || bReadOnce) && poBlock->m_ePlace == QVXEBlockBase::Place::Listed && bFree)
        vLetGoLocked(poBlock, false);
    vSweepLocked();
}

// ---- removal ----

void QVXECache::vRemoveOwnerBlocks(int32_t lOwnerId)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    // Collected first, because vLetGoLocked erases from m_oList and would invalidate the running
    // iterator. Blocks still being filled are not valid and stay listed.
    std::vector<QVXEBlockBase*> oGone;
    for (QVXEBlockBase* poBlock : m_oList)
        if (poBlock->bIsValid() && poBlock->lGetOwnerId() == lOwnerId)
            oGone.push_back(poBlock);
    for (QVXEBlockBase* poBlock : oGone)
        vLetGoLocked(poBlock, false);
}

void QVXECache::vRemoveSortBlocksOfKind(uint32_t dwKind)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    std::vector<QVXEBlockBase*> oGone;
    for (QVXEBlockBase* poBlock : m_oList) {
        QVXEBlockSort* poSort = poBlock->poAsSort();
        // Only the bits of the kind mask are compared, so other bits in either type word make no
        // difference.
        if (poSort && poSort->bIsValid() &&
            (poSort->roRequest().dwType & QVXE_BLOCKKIND_MASK) == (dwKind & QVXE_BLOCKKIND_MASK))
            oGone.push_back(poBlock);
    }
    for (QVXEBlockBase* poBlock : oGone)
        vLetGoLocked(poBlock, false);
}

void QVXECache::vRemoveBlock(QVXEBlockBase* poBlock)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    // A block already detached is left to the sweep; letting it go again would enter it twice.
    if (poBlock->m_ePlace == QVXEBlockBase::Place::Listed)
        vLetGoLocked(poBlock, false);
}

// Empties the cache completely, reservations included. Every block is deleted whatever its lock
// count, so no caller may still hold one.
void QVXECache::vClear()
{
    std::unique_lock<std::mutex> oGuard(m_oListMutex);
    // A block being made ahead lands on the free list first.
    m_oFillDone.wait(oGuard, [this] { return !m_bFilling; });
    m_bFillWanted = false;
    // The pointers are gathered before the lists and indexes are cleared, so the blocks can be
    // deleted when nothing in the cache refers to them.
    std::vector<QVXEBlockBase*> oAll(m_oList.begin(), m_oList.end());
    oAll.insert(oAll.end(), m_oDetached.begin(), m_oDetached.end());
    oAll.insert(oAll.end(), m_oFree.begin(), m_oFree.end());
    m_oList.clear();
    m_oDetached.clear();
    m_oFree.clear();
    m_qwFreeBytes = 0;
    m_oPending.clear();
    m_oBySerial.clear();
    m_oByPosition.clear();
    m_oBySortKey.clear();
    m_oSortByOwner.clear();
    m_dwBlockCount = 0;
    m_qwUsedBytes = 0;
    for (QVXEBlockBase* poBlock : oAll)
        delete poBlock;
    std::lock_guard<std::mutex> oCounters(m_oCounterMutex);
    m_poIdleOldest = nullptr;
    m_poIdleNewest = nullptr;
    m_qwLockedBytes = 0;
    m_qwInUseBytes = 0;
    m_qwReservedTotal = 0;
    m_oReservations.clear();
    // The pool's lock is taken last and alone; the cache's memory goes back
    // to the system with it.
    QVXEMemPool::roGet().vTrim(0);
}

// Drops all locks on an owner's blocks, however many there are. Listed blocks stay cached and
// become evictable; detached ones have no further use and are swept.
void QVXECache::vUnlockOwnerBlocks(int32_t lOwnerId)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    vPrepareLocked();
    bool bDetached = false;
    {
        std::lock_guard<std::mutex> oCounters(m_oCounterMutex);
        std::vector<QVXEBlockBase*> oLetGo;
        for (QVXEBlockBase* poBlock : m_oList)
            if (poBlock->bIsValid() && poBlock->lGetOwnerId() == lOwnerId &&
                bDropAllLocksCounted(poBlock))
                oLetGo.push_back(poBlock);
        // Newest first, each from the place of the one before: one walk
        // along the idle order for all of a closing file's blocks.
        std::sort(oLetGo.begin(), oLetGo.end(),
                  [](const QVXEBlockBase* poA, const QVXEBlockBase* poB) { return bIdleBefore(poB, poA); });
        QVXEBlockBase* poFrom = nullptr;
        // Sorted newest first, each block belongs at or before the place of the one just entered,
        // which is what vIdleEnter requires of poFrom.
        for (QVXEBlockBase* poBlock : oLetGo) {
            vIdleEnter(poBlock, poFrom);
            poFrom = poBlock;
        }
        for (QVXEBlockBase* poBlock : m_oDetached) {
            if (poBlock->lGetOwnerId() == lOwnerId) {
                bDropAllLocksCounted(poBlock);
                bDetached = true;
            }
        }
    }
    // The sweep runs after the counter mutex is released, because recycling takes that mutex
    // itself and a std::mutex must not be locked twice by one thread.
    if (bDetached) {
        m_bSweepPending.store(true, std::memory_order_release);
        vSweepLocked();
    }
}

bool QVXECache::bHoldsOwnerBlocks(int32_t lOwnerId) const
{
    // Looks at detached blocks only, so it tells whether blocks that were let go are still held;
    // locked blocks in the list do not count.
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    for (const QVXEBlockBase* poBlock : m_oDetached)
        if (poBlock->lGetOwnerId() == lOwnerId && poBlock->dwGetLockCount() != 0)
            return true;
    return false;
}

// Gives back a holder's locks by serial number. False means that no such block was found or that
// it belongs to another owner, and then the lock count is as before the call.
bool QVXECache::bUnlockOwnerBlock(int32_t lOwnerId, uint32_t dwSerial, uint32_t dwHolds, bool bRemoveWhenFree)
{
    QVXEBlockBase* poBlock = poFindBlockBySerial(dwSerial);
    if (!poBlock)
        return false;
    if (poBlock->lGetOwnerId() != lOwnerId) {
        // Only the lock added by the look-up is returned; the other owner's locks stay untouched.
        vUnlockBlock(poBlock, 1, false);
        return false;
    }
    // The look-up's lock and the holder's.
    vUnlockBlock(poBlock, 1 + dwHolds, bRemoveWhenFree);
    return true;
}

void QVXECache::vUnmarkOwnerBlocks(int32_t lOwnerId)
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    for (QVXEBlockBase* poBlock : m_oList)
        if (poBlock->bIsValid() && poBlock->lGetOwnerId() == lOwnerId)
            poBlock->vUnmarkInUse();
    // Detached blocks can still carry the mark and count in the in-use bytes, so they are
    // included.
    for (QVXEBlockBase* poBlock : m_oDetached)
        if (poBlock->lGetOwnerId() == lOwnerId)
            poBlock->vUnmarkInUse();
}

// ---- totals ----

uint64_t QVXECache::qwGetUsedBytes() const
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    // Covers listed blocks and those being made; free and detached blocks are not part of it.
    return m_qwUsedBytes;
}

uint64_t QVXECache::qwGetLockedBytes() const
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    // Includes detached blocks that are still held, so this value can exceed the used bytes.
    return m_qwLockedBytes;
}

uint64_t QVXECache::qwGetInUseBytes() const
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    return m_qwInUseBytes;
}

uint64_t QVXECache::qwGetReservedTotal() const
{
    std::lock_guard<std::mutex> oGuard(m_oCounterMutex);
    return m_qwReservedTotal;
}

uint32_t QVXECache::dwGetBlockCount() const
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    return m_dwBlockCount;
}

uint32_t QVXECache::dwGetFreeCount() const
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    return static_cast<uint32_t>(m_oFree.size());
}

uint64_t QVXECache::qwGetFreeBytes() const
{
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    return m_qwFreeBytes;
}

// ---- diagnostics ----

void QVXECache::vDumpCache() const
{
    const std::string sRule(70, '-');
    std::string sText = sRule + "\n";
    char acLine[160];
    const uint32_t dwType = dwGetElementType();
    const auto vAdd = [&sText, &acLine](int nLen) {
        // snprintf returns the length the full text would have had. Limiting it to 159 appends
        // only what acLine holds when a line was cut; a negative result adds just the line break.
        if (nLen > 0)
            sText.append(acLine, std::min<size_t>(static_cast<size_t>(nLen), sizeof acLine - 1));
        sText += '\n';
    };
    {
        // Holds the list mutex so that the blocks cannot be deleted during the walk;
        // qwGetLockedBytes takes the counter mutex inside it, in the usual order.
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        vAdd(std::snprintf(acLine, sizeof acLine, "Raw Data Cache   Size:%lld   Current:%lld   Locked:%lld",
                           static_cast<long long>(qwGetCapacity()), static_cast<long long>(m_qwUsedBytes),
                           static_cast<long long>(qwGetLockedBytes())));
        if (dwType == kElemRaw)
            vAdd(std::snprintf(acLine, sizeof acLine, "  %4s %5s E L V %10s %6s %8s %6s %3s %8s", "Id", "Owner",
                               "Last", "Count", "Type", "Len", "Card", "Pos"));
        else if (dwType == kElemSort)
            vAdd(std::snprintf(acLine, sizeof acLine, "  %4s %5s E L V %10s %6s %8s %6s", "Id", "Owner", "Last",
                               "Count", "Size", "Len"));
        else
            vAdd(std::snprintf(acLine, sizeof acLine, "  unknown cache type"));
        for (const QVXEBlockBase* poBlock : m_oList) {
            const uint32_t dwLocks = poBlock->dwGetLockCount();
            const bool bValid = poBlock->bIsValid();
            // A block that is neither valid nor being filled holds nothing.
            const bool bEmpty = !bValid && dwLocks == 0;
            if (bEmpty || dwType > kElemSort)
                continue;
            // Blocks keep an in-use mark rather than a use count.
            const int nCount = poBlock->bIsInUse() ? 1 : 0;
            // Whole units only: an access time of 2500000 prints as 2.
            const long long llLastMs = poBlock->llGetAccessTime() / 1000000;
            QVXEBlockBase* poAny = const_cast<QVXEBlockBase*>(poBlock);
            if (const QVXEBlockRawBase* poRaw = dwType == kElemRaw ? poAny->poAsRaw() : nullptr) {
                vAdd(std::snprintf(acLine, sizeof acLine, "  %4u %5d %d %u %d %10lld %6d %08x %6u %3u %8llu",
                                   poBlock->dwGetSerial(), poBlock->lGetOwnerId(), bEmpty ? 1 : 0, dwLocks,
                                   bValid ? 1 : 0, llLastMs, nCount, poRaw->dwGetType(),
                                   poRaw->poHeader()->dwDataSize, poRaw->dwGetCardIdx(),
                                   static_cast<unsigned long long>(poRaw->qwGetPosition())));
            } else if (const QVXEBlockSort* poSort = dwType == kElemSort ? poAny->poAsSort() : nullptr) {
                vAdd(std::snprintf(acLine, sizeof acLine, "  %4u %5d %d %u %d %10lld %6d %08x %6u",
                                   poBlock->dwGetSerial(), poBlock->lGetOwnerId(), bEmpty ? 1 : 0, dwLocks,
                                   bValid ? 1 : 0, llLastMs, nCount, poBlock->dwGetDataSize(),
                                   poSort->dwGetSamplesPerChannel()));
            }
        }
    }
    sText += sRule + "\n";
    // The text is complete and the list mutex released before it is logged, so slow output does
    // not block the cache.
    vLogText(sText);
}
