// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/thread/qvx_rawrangerecord.h"

#include "settings/qvx_tsanannotate.h"

#include <limits>

// Holds one smallest/largest pair per channel in a map behind a single lock. vReset stores an
// inverted pair, which vObserve closes around the values it is given and bGet recognises as empty.
void QVX_RawRangeRecord::vReset(const QVX_FileChannel* poChannel)
{
    QVX_MutexLocker oLock(&m_oMutex);
    m_oRange[poChannel] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
}

void QVX_RawRangeRecord::vObserve(const QVX_FileChannel* poChannel, double dRaw)
{
    QVX_MutexLocker oLock(&m_oMutex);
    auto it = m_oRange.find(poChannel);
    if (it == m_oRange.end())
        it = m_oRange.emplace(poChannel, std::make_pair(dRaw, dRaw)).first;
    if (dRaw < it->second.first)
        it->second.first = dRaw;
    // Tested separately, not as an else: after a reset a first value of 2.5 must replace both
    // bounds, giving {2.5, 2.5}.
    if (dRaw > it->second.second)
        it->second.second = dRaw;
}

bool QVX_RawRangeRecord::bGet(const QVX_FileChannel* poChannel, double& rdMin, double& rdMax) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    auto it = m_oRange.find(poChannel);
    if (it == m_oRange.end() || it->second.second < it->second.first)
        return false;
    rdMin = it->second.first;
    rdMax = it->second.second;
    return true;
}
