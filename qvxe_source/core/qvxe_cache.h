// SPDX-License-Identifier: GPL-3.0-or-later
// QVXECache: keeps the data blocks of one kind within a byte budget. It
// creates blocks on demand, finds them again by key, request, serial
// number, position or index, counts who holds them, reserves room for
// owners that must not be starved, and makes room by evicting the least
// recently used unlocked blocks, recycling one of identical shape (whatever
// its owner) when it can. The cache owns every block in its list.
//
// Blocks that leave the list unheld (removed, let go, or read once, see
// vMarkReadOnce) wait on a free list for a new block of their size class
// (element type, data size, bytes per sample, samples per channel) instead
// of being destroyed, so that a stream of blocks of one shape reuses memory
// already mapped. Listed and free blocks together stay within the capacity;
// free blocks are destroyed first when room is needed, and the free list
// keeps at most kFreeListBytes (or one block, whatever its size).
//
// The first fill of a raw cache with large blocks (an acquisition's) maps
// fresh memory for every block, and committing it costs more than the copy
// into it. While the cache has room for two more such blocks, a helper
// thread of the cache makes the next one ahead and puts it on the free
// list, so that the pushing thread takes memory already committed (not
// while a block of that shape waits there already: blocks read once come
// back as fast as a one-pass copy takes them). A
// request that finds no room while that block is being made waits for it
// rather than evicting or failing: the block ahead never takes room a
// request needs.
//
// Threads: any thread may call any operation, also while it holds a block
// mutex. Lock order: a block mutex, then the list mutex, then the counter
// mutex (see qvxe_block_base.h); under the list mutex a block mutex is only
// ever tried (a block still being left is not evicted yet), and a new
// block's mutex, which nobody else can reach, is taken without waiting.
//
// A block is never destroyed while someone holds a lock on it. The removal
// operations take blocks out of the list at once (no lookup finds them any
// more, except by serial number so that their holders can still free them)
// and destroy them when their last lock is given back.
//
// Eviction takes the least recently locked unlocked block (of equal times
// the first in list order) from an order that locks and unlocks keep up to
// date, so that a full cache finds its victim without looking at every
// block. Look-ups by position and by read request go through indexes, so
// their cost does not grow with the number of blocks either. Blocks enter
// the indexes when they have been made valid; their header (file id, card
// index, position), sample count and key must not change while they are
// valid.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qvxe_structs.h"

class QVXEBlockBase;
class QVXEBlockRawBase;
class QVXEBlockSort;

class QVXECache {
public:
    // Element types: what poGetFreeBlock builds.
    static constexpr uint32_t kElemRaw = 0;   // QVXEBlockRaw
    static constexpr uint32_t kElemSort = 1;  // QVXEBlockSort
    // What the free list keeps at most (a larger single block still waits).
    static constexpr uint64_t kFreeListBytes = 64ull << 20;
    // Raw blocks from this size on are made ahead during the first fill.
    static constexpr uint32_t kFillAheadBytes = 2u << 20;

    QVXECache();
    // Destroys every block (as vClear).
    ~QVXECache();
    QVXECache(const QVXECache&) = delete;
    QVXECache& operator=(const QVXECache&) = delete;

    // ---- configuration and reservations ----

    // Sets capacity (bytes) and element type and marks the cache configured.
    // Blocks already listed stay as they are, locks included: an in-memory
    // file's blocks are its only copy. A smaller capacity is reached by
    // evicting unlocked blocks as new ones are asked for. Returns 0.
    uint32_t dwSetup(uint64_t qwCapacity, uint32_t dwElementType);
    bool bIsConfigured() const { return m_bConfigured.load(std::memory_order_acquire); }
    // Called when a cache size setting changes: set up again before next use.
    void vClearConfigured() { m_bConfigured.store(false, std::memory_order_release); }

    // Reserves qwBytes for uOwner; succeeds when capacity - locked bytes -
    // all reservations leaves at least that much (0 bytes always succeed).
    bool bReserve(uint32_t dwOwner, uint64_t qwBytes);
    // Takes qwBytes out of the owner's reservation, never below 0.
    void vConsumeReserved(uint32_t dwOwner, uint64_t qwBytes);
    // Drops the owner's reservation.
    void vReleaseReserved(uint32_t dwOwner);
    int64_t llGetReserved(uint32_t dwOwner) const;

    // ---- blocks ----

    // A new or recycled block of the cache's element type, locked once and
    // with its block mutex held by the calling thread (release it when the
    // block is filled), or null when there is no room that eviction can make
    // (logged). dwSamplesPerChannel matters for sort blocks only.
    QVXEBlockBase* poGetFreeBlock(uint32_t dwDataSize, uint32_t dwBytesPerSample,
                                  uint32_t dwSamplesPerChannel, int32_t lOwnerId);

    // Look-ups of valid listed blocks. The block returned carries one more
    // lock for the caller; *pbWasLocked (when given) tells whether it was
    // locked before.
    QVXEBlockBase* poFindBlockByKey(const void* pvKey, bool* pbWasLocked = nullptr);
    QVXEBlockSort* poFindSortBlock(int32_t lOwnerId, const ST_QVXE_BLOCKREQUEST& roRequest,
                                   bool* pbWasLocked = nullptr);
    // Also finds blocks already removed but still held, so that their
    // holders can free them.
    QVXEBlockBase* poFindBlockBySerial(uint32_t dwSerial, bool* pbWasLocked = nullptr);
    // The raw block of file id and card whose samples [position, position +
    // samples) contain qwSample; of several, the first in list order.
    QVXEBlockRawBase* poFindBlockByPosition(uint32_t dwFileId, uint32_t dwCardIdx,
                                            uint64_t qwSample, bool* pbWasLocked = nullptr);
    // The n-th (from 0, list order) raw block of file id and card.
    QVXEBlockRawBase* poFindBlockByIndex(uint32_t dwFileId, uint32_t dwCardIdx, uint32_t dwN,
                                         bool* pbWasLocked = nullptr);

    // Valid sort blocks of the owner, of the request's kind and not
    // interpolated, whose samples [key position, + samples per channel)
    // overlap [request position, + qwSamples) and whose channel masks share
    // a bit with the request's. Each comes locked once: the caller updates
    // it under its mutex and unlocks it.
    std::vector<QVXEBlockSort*> oGetOverlappingSortBlocks(int32_t lOwnerId,
                                                          const ST_QVXE_BLOCKREQUEST& roRequest,
                                                          uint64_t qwSamples);

    // Gives back dwCount locks of a block the caller holds. With
    // bRemoveWhenFree, or a block marked read once, and no lock left, the
    // block leaves the list for the free list.
    void vUnlockBlock(QVXEBlockBase* poBlock, uint32_t dwCount, bool bRemoveWhenFree);
    // Marks a block its maker's reader will not ask for again (a one-pass
    // copy): when its last lock goes back through vUnlockBlock it leaves
    // the list for the free list at once instead of filling the cache,
    // unless a look-up by key, request, position or index (another reader)
    // found it meanwhile; then it stays cached like any other. Call before
    // the block is made valid, holding one of its locks.
    void vMarkReadOnce(QVXEBlockBase* poBlock);

    // ---- removal ----

    // Every valid block of the owner leaves the list; the owner's own hold
    // (vKeepForOwner) is given back; blocks nobody else holds are destroyed
    // at once, the others when their last lock goes.
    void vRemoveOwnerBlocks(int32_t lOwnerId);
    // Every valid sort block whose key word 0 has the top four bits dwKind
    // (for example 0x10000000, interpolated data) leaves the list; destroyed
    // as above.
    void vRemoveSortBlocksOfKind(uint32_t dwKind);
    // The block leaves the list when it is in it; destroyed as above.
    void vRemoveBlock(QVXEBlockBase* poBlock);
    // Destroys every block, held or not, and forgets all reservations. Only
    // when nobody uses the cache any more (the data manager's destruction).
    void vClear();
    // Every valid block of the owner, listed or already removed, loses all
    // its locks (the owner is gone; nobody can free them any more).
    void vUnlockOwnerBlocks(int32_t lOwnerId);
    // Whether a block of the owner is still held after it was removed (a
    // reader of a closed file has not given it back yet).
    bool bHoldsOwnerBlocks(int32_t lOwnerId) const;
    // Gives back dwHolds locks of the owner's block with that serial number,
    // listed or removed (as vUnlockBlock with bRemoveWhenFree); false, and
    // nothing changed, when the owner has no such block.
    bool bUnlockOwnerBlock(int32_t lOwnerId, uint32_t dwSerial, uint32_t dwHolds, bool bRemoveWhenFree);
    // Every valid block of the owner is unmarked as in use.
    void vUnmarkOwnerBlocks(int32_t lOwnerId);

    // Writes the cache table to the engine log in one piece, whatever the
    // debug level: capacity, used and locked bytes, then one row per listed
    // block that holds data (serial, owner, empty/lock count/valid marks,
    // access time in ms, in-use mark, and for raw blocks type, data bytes,
    // card and position, for sorted blocks size and samples per channel).
    void vDumpCache() const;

    // ---- totals ----
    uint64_t qwGetCapacity() const { return m_qwCapacity.load(std::memory_order_acquire); }
    uint32_t dwGetElementType() const { return m_dwElementType.load(std::memory_order_acquire); }
    uint64_t qwGetUsedBytes() const;
    uint64_t qwGetLockedBytes() const;
    uint64_t qwGetInUseBytes() const;
    uint64_t qwGetReservedTotal() const;
    uint32_t dwGetBlockCount() const;
    // Blocks waiting on the free list and their data bytes (not in the used
    // bytes, but within the capacity with them).
    uint32_t dwGetFreeCount() const;
    uint64_t qwGetFreeBytes() const;

private:
    friend class QVXEBlockBase;

    struct PosBucket {
        std::map<std::pair<uint64_t, uint64_t>, QVXEBlockRawBase*> oByStart;  // (start, seq)
        uint64_t qwMaxSamples = 0;
    };
    // Valid sort blocks of one owner by key position, so that a write finds
    // the blocks it overlaps without walking the whole list.
    struct SortBucket {
        std::map<std::pair<uint64_t, uint64_t>, QVXEBlockSort*> oByStart;  // (start, seq)
        uint64_t qwMaxSamples = 0;
    };

    void vPrepareLocked();
    QVXEBlockBase* poMakeBlockUnlocked(std::unique_lock<std::mutex>& roList, uint32_t dwElementType,
                                       uint32_t dwDataSize, uint32_t dwBytesPerSample,
                                       uint32_t dwSamplesPerChannel, int32_t lOwnerId);
    void vSweepLocked();
    void vIndexPendingLocked();
    void vIndexLocked(QVXEBlockBase* poBlock);
    void vAppendLocked(QVXEBlockBase* poBlock);
    void vUnlinkLocked(QVXEBlockBase* poBlock);
    void vUnindexSortOwnerLocked(QVXEBlockBase* poBlock);
    void vDestroyLocked(QVXEBlockBase* poBlock);
    void vLetGoLocked(QVXEBlockBase* poBlock, bool bDropAllLocks);
    void vRecycleLocked(QVXEBlockBase* poBlock);
    // The free list's index of a block of that class, the most recently
    // freed first; -1 when none waits there.
    std::ptrdiff_t lFindFreeLocked(uint32_t dwElementType, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                                   uint32_t dwSamplesPerChannel) const;
    QVXEBlockBase* poTakeFreeLocked(uint32_t dwElementType, uint32_t dwDataSize,
                                    uint32_t dwBytesPerSample, uint32_t dwSamplesPerChannel);
    void vRenewLocked(QVXEBlockBase* poBlock, int32_t lOwnerId);
    // Clears a block's in-use, kept, detached and read-once marks, taking
    // its bytes off the in-use count (under the counter mutex).
    void vClearUseMarks(QVXEBlockBase* poBlock);
    // Gives back every lock of the block and ends the owner's hold; true
    // when it held a lock. Counter mutex held.
    bool bDropAllLocksCounted(QVXEBlockBase* poBlock);
    // The idle order (counter mutex held). vIdleEnter puts a listed block
    // without a lock in its place, walking from poFrom towards older blocks
    // (from the newest when null; every block newer than poFrom must be
    // newer than poBlock), and does nothing for a block not listed or
    // already in; vIdleLeave takes a block out when it is in.
    void vIdleEnter(QVXEBlockBase* poBlock, QVXEBlockBase* poFrom = nullptr);
    void vIdleLeave(QVXEBlockBase* poBlock);
    // Whether poA was locked last before poB (of equal times, listed first).
    static bool bIdleBefore(const QVXEBlockBase* poA, const QVXEBlockBase* poB);
    static uint64_t qwSortKeyHash(int32_t lOwnerId, const ST_QVXE_BLOCKREQUEST& roRequest);
    static uint64_t qwBucketKey(uint32_t dwFileId, uint32_t dwCardIdx)
    {
        return (static_cast<uint64_t>(dwFileId) << 32) | dwCardIdx;
    }
    // bReader: a look-up of a reader (by key, request, position or index),
    // which keeps a block marked read once in the cache.
    void vLockFound(QVXEBlockBase* poBlock, bool* pbWasLocked, bool bReader = true);
    // Asks the helper for a raw block of this shape ahead when the cache
    // has room for two more (starting the helper at its first use).
    void vWantFillLocked(uint32_t dwDataSize, uint32_t dwBytesPerSample, int32_t lOwnerId);
    // Room for the block ahead and one more request of its size.
    bool bFillFitsLocked(uint32_t dwDataSize) const;
    // A raw block of that shape waits on the free list.
    bool bFreeRawLocked(uint32_t dwDataSize, uint32_t dwBytesPerSample) const;
    void vFillRun();

    // After every block mutex and file lock; nothing outside the cache is
    // called while it is held but the log.
    mutable std::mutex m_oListMutex;
    // Innermost: lock counts, byte totals and the idle order only.
    mutable std::mutex m_oCounterMutex;

    std::atomic<uint64_t> m_qwCapacity{0};
    uint64_t m_qwUsedBytes = 0;      // list mutex
    uint64_t m_qwLockedBytes = 0;    // counter mutex
    uint64_t m_qwInUseBytes = 0;     // counter mutex
    uint64_t m_qwReservedTotal = 0;  // counter mutex
    std::map<uint32_t, uint64_t> m_oReservations;  // counter mutex
    // Listed blocks without a lock, least recently locked first: the
    // eviction order (counter mutex; linked through the blocks).
    QVXEBlockBase* m_poIdleOldest = nullptr;
    QVXEBlockBase* m_poIdleNewest = nullptr;
    std::atomic<uint32_t> m_dwElementType{kElemRaw};
    std::atomic<bool> m_bConfigured{false};

    // Everything below: list mutex.
    std::list<QVXEBlockBase*> m_oList;
    uint32_t m_dwBlockCount = 0;
    uint64_t m_qwNextSeq = 0;
    std::vector<QVXEBlockBase*> m_oPending;   // listed, not yet valid when last looked at
    std::vector<QVXEBlockBase*> m_oDetached;  // removed while held
    std::vector<QVXEBlockBase*> m_oFree;      // unheld, waiting to be reused
    uint64_t m_qwFreeBytes = 0;
    std::atomic<bool> m_bSweepPending{false};
    std::unordered_map<uint32_t, QVXEBlockBase*> m_oBySerial;  // listed and detached
    std::unordered_map<uint64_t, PosBucket> m_oByPosition;
    std::unordered_multimap<uint64_t, QVXEBlockSort*> m_oBySortKey;
    std::unordered_map<int32_t, SortBucket> m_oSortByOwner;

    // The helper that makes raw blocks ahead (list mutex for the fields).
    struct FillShape {
        uint32_t dwDataSize = 0;
        uint32_t dwBytesPerSample = 0;
        int32_t lOwnerId = 0;
    };
    std::thread m_oFiller;
    std::condition_variable m_oFillWanted;  // wakes the helper
    std::condition_variable m_oFillDone;    // a block made ahead is ready (or given up)
    FillShape m_oFillShape;
    bool m_bFillWanted = false;
    bool m_bFilling = false;
    bool m_bFillStop = false;
};
