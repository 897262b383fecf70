// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEMemPool: the committed, page-aligned mappings that pvAllocMem and the
// block memory hand out, kept for reuse after they are given back instead
// of being unmapped. A stream of blocks (a file job reads, writes, sorts
// and previews thousands of them) then takes memory already committed,
// where a fresh mapping each time spent most of the job's time in the
// kernel's page faults, zeroing and unmapping.
//
// Mappings are kept by length (a multiple of the page size) and by whether
// they are aligned to 2 MiB pages; a mapping taken again is zero-filled by
// the pool, as a fresh one would be. What is kept stays within a byte limit
// (the oldest kept mapping of another length is unmapped first to make room;
// a mapping larger than the limit is never kept). The limit is a share of
// the block caches' capacities, so that the blocks a cache lets go of and
// makes again (a result file's, a job's) are kept; a cache that shrinks or
// is cleared gives the memory back to the system.
//
// Threads: any thread; one mutex, never held during a system call or the
// zero fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class QVXEMemPool {
public:
    // What the pool keeps at least room for: as much as a block cache
    // keeps on its own free list.
    static constexpr uint64_t kDefaultLimit = 64ull << 20;
    // Of the block caches' capacities together, the share the pool may keep
    // beyond kDefaultLimit (one in kCapacityShare).
    static constexpr uint64_t kCapacityShare = 4;

    // The process's pool.
    static QVXEMemPool& roGet();

    // A kept mapping of nLen bytes (a page multiple) of that alignment,
    // zero-filled, or null when none is kept.
    void* pvTake(size_t nLen, bool bHugeAligned);
    // Keeps a mapping of nLen bytes (a page multiple) that is no longer
    // used; false when it is not kept (the caller unmaps it).
    bool bGive(void* pv, size_t nLen, bool bHugeAligned);
    // Unmaps kept mappings until at most qwKeep bytes are kept.
    void vTrim(uint64_t qwKeep);
    // Sets the limit and trims to it.
    void vSetLimit(uint64_t qwLimit);
    // A block cache's capacity (0 when it is gone): the limit follows the
    // caches' capacities together, and a cache that shrinks gives back
    // what no longer fits.
    void vSetCacheCapacity(const void* poCache, uint64_t qwCapacity);
    uint64_t qwGetLimit() const;
    uint64_t qwGetKeptBytes() const;

private:
    using Key = std::pair<size_t, bool>;
    struct Kept {
        void* pv;
        Key oKey;
    };
    using Order = std::list<Kept>;
    // Takes the oldest kept mappings out (never one of *poSpare's key)
    // until qwBytes more fit under the limit, into rvoOut to be unmapped
    // after the mutex is let go; false when they cannot be made to fit.
    bool bMakeRoom(uint64_t qwBytes, const Key* poSpare, std::vector<Kept>& rvoOut);
    void vForget(Order::iterator it);
    static void vUnmap(const std::vector<Kept>& rvo);

    mutable std::mutex m_oMutex;
    Order m_oOrder;                                  // oldest first
    std::map<Key, std::vector<Order::iterator>> m_mapKept;  // newest last
    uint64_t m_qwKept = 0;
    uint64_t m_qwLimit = kDefaultLimit;
    std::map<const void*, uint64_t> m_mapCapacities;
};
