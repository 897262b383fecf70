// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_block_mem.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "qvxe_mempool.h"
#include "qvxe_os.h"

namespace {

size_t nPageRound(uint64_t qwLen)
{
    const size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return static_cast<size_t>((qwLen + nPage - 1) / nPage * nPage);
}

}  // namespace

void* pvMapBlockMemory(uint64_t qwLen, bool bPopulate)
{
    if (qwLen == 0 || qwLen > SIZE_MAX - kHugeBytes)
        return nullptr;
    if (qwLen < kHugeBytes) {
        if (bPopulate)
            return pvAllocMem(qwLen);
        void* pv = mmap(nullptr, static_cast<size_t>(qwLen), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pv == MAP_FAILED ? nullptr : pv;
    }
    // Over-map by one huge page and give back what lies outside the
    // aligned range, so that the mapping can be unmapped by its length.
    const size_t nLen = nPageRound(qwLen);
    if (bPopulate)
        if (void* pvKept = QVXEMemPool::roGet().pvTake(nLen, true))
            return pvKept;
    const size_t nMap = nLen + static_cast<size_t>(kHugeBytes);
    void* pvRaw = mmap(nullptr, nMap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pvRaw == MAP_FAILED)
        return bPopulate ? pvAllocMem(qwLen) : nullptr;
    const uintptr_t uStart = reinterpret_cast<uintptr_t>(pvRaw);
    const uintptr_t uAligned = (uStart + kHugeBytes - 1) & ~static_cast<uintptr_t>(kHugeBytes - 1);
    if (uAligned > uStart)
        munmap(pvRaw, uAligned - uStart);
    const uintptr_t uEnd = uStart + nMap;
    if (uEnd > uAligned + nLen)
        munmap(reinterpret_cast<void*>(uAligned + nLen), uEnd - (uAligned + nLen));
    void* pv = reinterpret_cast<void*>(uAligned);
    // Advice only: without transparent huge pages the mapping stays usable.
    madvise(pv, nLen, MADV_HUGEPAGE);
    if (bPopulate) {
#ifdef MADV_POPULATE_WRITE
        if (madvise(pv, nLen, MADV_POPULATE_WRITE) != 0)
#endif
            std::memset(pv, 0, nLen);
    }
    return pv;
}

void vUnmapBlockMemory(void* pvMem, uint64_t qwLen, bool bPopulated)
{
    if (!pvMem || qwLen == 0)
        return;
    if (bPopulated && qwLen < kHugeBytes) {
        vFreeMem(pvMem, qwLen);
        return;
    }
    const size_t nLen = nPageRound(qwLen);
    // Only committed memory is kept: a fill with zeros would commit all of
    // a mapping meant to be touched only in part. A huge mapping that fell
    // back to plain memory is kept by its alignment, as it is.
    const bool bAligned = (reinterpret_cast<uintptr_t>(pvMem) & (kHugeBytes - 1)) == 0;
    if (bPopulated && QVXEMemPool::roGet().bGive(pvMem, nLen, bAligned))
        return;
    munmap(pvMem, nLen);
}
