// SPDX-License-Identifier: GPL-3.0-or-later
// The five caches a file object asks its host for, routed by cache id, for
// the test and benchmark hosts. No test framework in here: the benchmarks
// include it as well.
#pragma once

#include <cstdint>

#include "qvxe_cache.h"
#include "qvxe_filevirt.h"

namespace qvxtest {

class CacheHost : public QVXEFileHost {
public:
    // Sort and raw caches of qwLargeBytes each; 4 MiB for timestamps and
    // slow data, 1 MiB for comments.
    explicit CacheHost(uint64_t qwLargeBytes)
    {
        m_oSort.dwSetup(qwLargeBytes, QVXECache::kElemSort);
        m_oRaw.dwSetup(qwLargeBytes, QVXECache::kElemRaw);
        m_oTs.dwSetup(4u << 20, QVXECache::kElemRaw);
        m_oSlow.dwSetup(4u << 20, QVXECache::kElemRaw);
        m_oComment.dwSetup(1u << 20, QVXECache::kElemRaw);
    }
    QVXECache* poGetCache(QVXECacheId eId) override
    {
        switch (eId) {
        case QVXECacheId::Sort: return &m_oSort;
        case QVXECacheId::Raw: return &m_oRaw;
        case QVXECacheId::Timestamp: return &m_oTs;
        case QVXECacheId::Slow: return &m_oSlow;
        default: return &m_oComment;
        }
    }

    QVXECache m_oSort, m_oRaw, m_oTs, m_oSlow, m_oComment;
};

}  // namespace qvxtest
