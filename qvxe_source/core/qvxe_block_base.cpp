// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_block_base.h"

#include <chrono>

#include "qvxe_block_rawbase.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"

namespace {

// Serial numbers name blocks in read results; the first block gets 1000.
std::atomic<uint32_t> g_dwNextSerial{1000};

// Blocks outside any cache (DMA blocks, private conversion blocks) have no
// counter mutex of a cache; they share this one.
std::mutex g_oLooseCounterMutex;

int64_t llSteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

QVXEBlockBase::QVXEBlockBase(Kind eKind, QVXECache* poCache, uint32_t dwDataSize,
                             uint32_t dwBytesPerSample, int32_t lOwnerId)
    : m_poCache(poCache),
      m_lOwnerId(lOwnerId),
      m_eKind(eKind),
      m_dwSerial(g_dwNextSerial.fetch_add(1, std::memory_order_relaxed)),
      m_dwDataSize(dwDataSize),
      m_dwBytesPerSample(dwBytesPerSample),
      m_qwSamples(dwBytesPerSample ? dwDataSize / dwBytesPerSample : 0)
{
}

QVXEBlockBase::~QVXEBlockBase() = default;

void QVXEBlockBase::vReset()
{
    vSetValid(false);
}

std::mutex& QVXEBlockBase::oCounterMutex() const
{
    return m_poCache ? m_poCache->m_oCounterMutex : g_oLooseCounterMutex;
}

uint32_t QVXEBlockBase::dwGetLockCount() const
{
    std::lock_guard<std::mutex> oGuard(oCounterMutex());
    return m_dwLockCount;
}

void QVXEBlockBase::vLock()
{
    std::lock_guard<std::mutex> oGuard(oCounterMutex());
    ++m_dwLockCount;
    m_llAccessTime.store(llSteadyNowNs(), std::memory_order_relaxed);
    if (!m_bLocked.load(std::memory_order_relaxed)) {
        if (m_poCache) {
            m_poCache->m_qwLockedBytes += m_dwDataSize;
            m_poCache->vIdleLeave(this);
        }
        m_bLocked.store(true, std::memory_order_release);
    }
}

void QVXEBlockBase::vUnlock()
{
    std::lock_guard<std::mutex> oGuard(oCounterMutex());
    if (!m_bLocked.load(std::memory_order_relaxed))
        return;
    if (--m_dwLockCount == 0) {
        if (m_poCache) {
            m_poCache->m_qwLockedBytes -= m_dwDataSize;
            // The cache let this block go while it was held; it destroys it
            // at its next operation (not here: the caller may hold the block
            // mutex, and the list mutex must come first). Flagged while the
            // counter mutex still keeps the block alive.
            if (m_bDetachedFlag)
                m_poCache->m_bSweepPending.store(true, std::memory_order_release);
            // A listed block may be evicted from now on.
            m_poCache->vIdleEnter(this);
        }
        m_bLocked.store(false, std::memory_order_release);
    }
}

void QVXEBlockBase::vMarkInUse()
{
    std::lock_guard<std::mutex> oGuard(oCounterMutex());
    if (m_bInUse.load(std::memory_order_relaxed))
        return;
    if (m_poCache)
        m_poCache->m_qwInUseBytes += m_dwDataSize;
    m_bInUse.store(true, std::memory_order_release);
}

void QVXEBlockBase::vUnmarkInUse()
{
    std::lock_guard<std::mutex> oGuard(oCounterMutex());
    if (!m_bInUse.load(std::memory_order_relaxed))
        return;
    if (m_poCache)
        m_poCache->m_qwInUseBytes -= m_dwDataSize;
    m_bInUse.store(false, std::memory_order_release);
}

void QVXEBlockBase::vKeepForOwner()
{
    std::lock_guard<std::mutex> oGuard(oCounterMutex());
    m_bKeptForOwner = true;
}

QVXEBlockRawBase* QVXEBlockBase::poAsRaw()
{
    return m_eKind == Kind::Sort ? nullptr : static_cast<QVXEBlockRawBase*>(this);
}

QVXEBlockSort* QVXEBlockBase::poAsSort()
{
    return m_eKind == Kind::Sort ? static_cast<QVXEBlockSort*>(this) : nullptr;
}
