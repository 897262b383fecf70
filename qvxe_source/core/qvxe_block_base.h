// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEBlockBase: the engine's unit of sample data in memory. Every block but
// a DMA block and a private conversion block belongs to one QVXECache, which
// creates, finds, locks and evicts it.
//
// Two kinds of holding a block:
// - its lock count: every lookup and every new block counts one lock; the
//   holder gives it back with vUnlock. A locked block is never evicted and
//   never destroyed.
// - its block mutex: held by whoever fills or rewrites the block's contents
//   (a new block comes back from the cache with it held). Take and release
//   it on the same thread.
// Lock order (the engine's whole order: ../README.md): a block mutex comes
// before its cache's list mutex, which comes before the counter mutex. The
// cache never waits for a block mutex while it holds its list mutex (it
// only tries one), so whoever holds a block mutex may call the caches.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>

class QVXECache;
class QVXEBlockRawBase;
class QVXEBlockSort;

class QVXEBlockBase {
public:
    // Kind tag behind the down-cast accessors.
    enum class Kind : uint8_t { Raw, RawDMA, Sort };

    virtual ~QVXEBlockBase();
    QVXEBlockBase(const QVXEBlockBase&) = delete;
    QVXEBlockBase& operator=(const QVXEBlockBase&) = delete;

    // Marks the block as not holding valid data (sort blocks also free their
    // channel arrays). Only the cache calls it, when it recycles a block.
    virtual void vReset();

    // One more lock; refreshes the access time. Any thread.
    void vLock();
    // One lock less; nothing when not locked. Any thread. A block its cache
    // has already let go of (see QVXECache removal) is destroyed by the
    // cache once its last lock is gone: do not touch it after this call
    // unless you still hold another lock.
    void vUnlock();
    // Counts the data size into (out of) the cache's in-use total once.
    void vMarkInUse();
    void vUnmarkInUse();
    // The owning file keeps one lock on this block for as long as the file
    // is open (in-memory data has no other copy). The caller must hold that
    // lock; the cache gives it back when it removes the owner's blocks.
    void vKeepForOwner();

    std::mutex& oMutex() { return m_oMutex; }

    // Down-casts without run-time type information; null when not that kind.
    QVXEBlockRawBase* poAsRaw();
    QVXEBlockSort* poAsSort();
    Kind eGetKind() const { return m_eKind; }

    QVXECache* poGetCache() const { return m_poCache; }
    int32_t lGetOwnerId() const { return m_lOwnerId; }
    bool bIsLocked() const { return m_bLocked.load(std::memory_order_acquire); }
    bool bIsValid() const { return m_bValid.load(std::memory_order_acquire); }
    // Set by the filler once the contents are complete (lookups then find
    // it). Header, key and sample count must not change while valid.
    void vSetValid(bool bValid) { m_bValid.store(bValid, std::memory_order_release); }
    bool bIsInUse() const { return m_bInUse.load(std::memory_order_acquire); }
    int64_t llGetAccessTime() const { return m_llAccessTime.load(std::memory_order_relaxed); }
    uint32_t dwGetLockCount() const;
    uint32_t dwGetSerial() const { return m_dwSerial; }
    uint32_t dwGetDataSize() const { return m_dwDataSize; }
    uint32_t dwGetBytesPerSample() const { return m_dwBytesPerSample; }
    const void* pvGetKey() const { return m_pvKey; }
    uint32_t dwGetKeyLen() const { return m_dwKeyLen; }
    // Samples per channel the block holds.
    uint64_t qwGetSamples() const { return m_qwSamples; }
    void vSetSamples(uint64_t qwSamples) { m_qwSamples = qwSamples; }

protected:
    QVXEBlockBase(Kind eKind, QVXECache* poCache, uint32_t dwDataSize,
                  uint32_t dwBytesPerSample, int32_t lOwnerId);

    void vSetKey(const void* pvKey, uint32_t dwLen)
    {
        m_pvKey = pvKey;
        m_dwKeyLen = dwLen;
    }

private:
    friend class QVXECache;

    std::mutex& oCounterMutex() const;

    QVXECache* m_poCache;
    // The contents' mutex: after a preview worker's array mutex and (for a
    // raw block) after the mutex of the sorted block it is sorted into;
    // before a disk file's file mutex and every cache mutex.
    std::mutex m_oMutex;
    int32_t m_lOwnerId;
    Kind m_eKind;
    std::atomic<bool> m_bLocked{false};
    std::atomic<bool> m_bValid{false};
    std::atomic<bool> m_bInUse{false};
    std::atomic<int64_t> m_llAccessTime{0};
    uint32_t m_dwLockCount = 0;  // guarded by the counter mutex
    uint32_t m_dwSerial;
    uint32_t m_dwDataSize;
    uint32_t m_dwBytesPerSample;
    const void* m_pvKey = nullptr;
    uint32_t m_dwKeyLen = 0;
    uint64_t m_qwSamples;

    // Bookkeeping of the owning cache, guarded by its list mutex.
    bool m_bKeptForOwner = false;  // guarded by the counter mutex
    bool m_bDetachedFlag = false;  // guarded by the counter mutex
    // Made for a reader that will not ask for it again: recycled when its
    // last lock goes, unless another look-up found it meanwhile.
    bool m_bReadOnce = false;  // guarded by the counter mutex
    enum class Place : uint8_t { None, Listed, Detached, Free } m_ePlace = Place::None;
    bool m_bIndexed = false;
    // The cache's idle order (listed blocks without a lock, least recently
    // locked first), guarded by the counter mutex: a lock or an unlock moves
    // a block out of it or into it without the list mutex. m_bIdleListed
    // mirrors Place::Listed for that side.
    bool m_bIdleListed = false;
    bool m_bIdle = false;
    QVXEBlockBase* m_poIdleOlder = nullptr;
    QVXEBlockBase* m_poIdleNewer = nullptr;
    std::list<QVXEBlockBase*>::iterator m_itList;
    // List order; also read under the counter mutex by the idle order, and
    // set only while the block is outside it.
    uint64_t m_qwSeq = 0;
    uint64_t m_qwIdxBucket = 0;
    uint64_t m_qwIdxStart = 0;
    uint64_t m_qwIdxHash = 0;
};
