// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_mempool.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

// Keeps given-back memory mappings for reuse, holding one set in two views: a list in order of
// giving, from which the oldest are dropped, and a map by length and alignment, from which
// requests are served. pvTake and vForget take an entry out of both and lower the byte total;
// bGive adds to both. Evicted mappings are gathered in a local vector under the mutex and unmapped
// after it is released.
QVXEMemPool& QVXEMemPool::roGet()
{
    // Never destroyed: blocks of static objects may be given back during
    // the process's exit, after a pool object would be gone.
    static QVXEMemPool* s_poPool = new QVXEMemPool;
    return *s_poPool;
}

void* QVXEMemPool::pvTake(size_t nLen, bool bHugeAligned)
{
    void* pv = nullptr;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        auto it = m_mapKept.find(Key(nLen, bHugeAligned));
        if (it == m_mapKept.end() || it->second.empty())
            return nullptr;
        // The newest: the likeliest to be still in the processor's caches.
        const Order::iterator itKept = it->second.back();
        it->second.pop_back();
        if (it->second.empty())
            m_mapKept.erase(it);
        pv = itKept->pv;
        m_oOrder.erase(itKept);
        m_qwKept -= nLen;
    }
    // Outside the lock: the mapping has left both containers, so no other thread can get it from
    // the pool.
    std::memset(pv, 0, nLen);
    return pv;
}

bool QVXEMemPool::bGive(void* pv, size_t nLen, bool bHugeAligned)
{
    if (!pv || nLen == 0)
        return false;
    const Key oKey(nLen, bHugeAligned);
    std::vector<Kept> voOut;
    bool bKept = false;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // May evict entries and still answer false, so voOut is unmapped below in either case.
        if (bMakeRoom(nLen, &oKey, voOut)) {
            m_oOrder.push_back(Kept{pv, oKey});
            m_mapKept[oKey].push_back(std::prev(m_oOrder.end()));
            m_qwKept += nLen;
            bKept = true;
        }
    }
    vUnmap(voOut);
    return bKept;
}

bool QVXEMemPool::bMakeRoom(uint64_t qwBytes, const Key* poSpare, std::vector<Kept>& rvoOut)
{
    if (qwBytes > m_qwLimit)
        return false;
    auto it = m_oOrder.begin();
    while (m_qwKept + qwBytes > m_qwLimit && it != m_oOrder.end()) {
        // Mappings of the given key are passed over, so a pool full of one length refuses another
        // of it instead of swapping equals.
        if (poSpare && it->oKey == *poSpare) {
            ++it;
            continue;
        }
        rvoOut.push_back(*it);
        // Fetched first, as vForget erases the node that it points to.
        const auto itNext = std::next(it);
        vForget(it);
        it = itNext;
    }
    return m_qwKept + qwBytes <= m_qwLimit;
}

void QVXEMemPool::vForget(Order::iterator it)
{
    auto itClass = m_mapKept.find(it->oKey);
    if (itClass != m_mapKept.end()) {
        std::vector<Order::iterator>& rv = itClass->second;
        rv.erase(std::find(rv.begin(), rv.end(), it));
        if (rv.empty())
            m_mapKept.erase(itClass);
    }
    m_qwKept -= it->oKey.first;
    m_oOrder.erase(it);
}

void QVXEMemPool::vTrim(uint64_t qwKeep)
{
    std::vector<Kept> voOut;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        while (m_qwKept > qwKeep && !m_oOrder.empty()) {
            voOut.push_back(m_oOrder.front());
            vForget(m_oOrder.begin());
        }
    }
    vUnmap(voOut);
}

void QVXEMemPool::vSetLimit(uint64_t qwLimit)
{
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // Set before the trim, so a bGive between the two already works to the new limit.
        m_qwLimit = qwLimit;
    }
    vTrim(qwLimit);
}

void QVXEMemPool::vSetCacheCapacity(const void* poCache, uint64_t qwCapacity)
{
    uint64_t qwLimit = kDefaultLimit;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        if (qwCapacity)
            m_mapCapacities[poCache] = qwCapacity;
        else
            m_mapCapacities.erase(poCache);
        uint64_t qwTotal = 0;
        for (const auto& ro : m_mapCapacities)
            qwTotal += ro.second;
        // Two caches of 256 MiB give 512 / 4 = 128 MiB; one alone gives 64 MiB, which is also the
        // floor.
        qwLimit = std::max(kDefaultLimit, qwTotal / kCapacityShare);
    }
    // After the block, since vSetLimit locks the same non-recursive mutex.
    vSetLimit(qwLimit);
}

uint64_t QVXEMemPool::qwGetLimit() const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_qwLimit;
}

uint64_t QVXEMemPool::qwGetKeptBytes() const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_qwKept;
}

void QVXEMemPool::vUnmap(const std::vector<Kept>& rvo)
{
    for (const Kept& ro : rvo)
        munmap(ro.pv, ro.oKey.first);
}
