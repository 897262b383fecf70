// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/spread/qvx_spreadchannelscaletable.h"

#include "settings/qvx_tsanannotate.h"

// Guards a hash of channel scales with one mutex, which each method takes first and holds until it
// returns. Readers copy data out; writers replace an entry or change it in place through a
// callback. No method calls another one of the table, and none may while it holds the lock,
// because QMutex is not recursive by default and would hang.
bool QVX_SpreadChannelScaleTable::contains(int lChId) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_oScales.contains(lChId);
}

QVX_SpreadChannelScale QVX_SpreadChannelScaleTable::value(int lChId) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_oScales.value(lChId);
}

bool QVX_SpreadChannelScaleTable::bLookup(int lChId, QVX_SpreadChannelScale& ro) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    const auto it = m_oScales.constFind(lChId);
    if (it == m_oScales.constEnd())
        return false;
    ro = it.value();
    return true;
}

bool QVX_SpreadChannelScaleTable::bLookupConversion(int lChId, double& rdPerDiv, double& rdOffset) const
{
    QVX_MutexLocker oLock(&m_oMutex);
    const auto it = m_oScales.constFind(lChId);
    if (it == m_oScales.constEnd())
        return false;
    rdPerDiv = it.value().dValuePerDivMilli;
    rdOffset = it.value().dZeroLineOffset;
    return true;
}

void QVX_SpreadChannelScaleTable::insert(int lChId, const QVX_SpreadChannelScale& o)
{
    QVX_MutexLocker oLock(&m_oMutex);
    // Replaces an existing entry whole, its channel pointer and layout included.
    m_oScales.insert(lChId, o);
}

bool QVX_SpreadChannelScaleTable::bInsertDefault(int lChId, QVX_Channel* poChannel)
{
    QVX_MutexLocker oLock(&m_oMutex);
    // Test and insert share one lock; separate contains() and insert() calls would leave a gap in
    // which another thread's entry could be overwritten.
    if (m_oScales.contains(lChId))
        return false;
    QVX_SpreadChannelScale o;
    o.poChannel = poChannel;
    m_oScales.insert(lChId, o);
    return true;
}

void QVX_SpreadChannelScaleTable::update(int lChId, const std::function<void(QVX_SpreadChannelScale&)>& fn)
{
    QVX_MutexLocker oLock(&m_oMutex);
    // An entry created here by operator[] has a null poChannel, unlike one from bInsertDefault.
    fn(m_oScales[lChId]);
}

bool QVX_SpreadChannelScaleTable::bUpdateExisting(int lChId,
                                                  const std::function<void(QVX_SpreadChannelScale&)>& fn)
{
    QVX_MutexLocker oLock(&m_oMutex);
    const auto it = m_oScales.find(lChId);
    if (it == m_oScales.end())
        return false;
    fn(it.value());
    return true;
}

void QVX_SpreadChannelScaleTable::resetLayouts()
{
    QVX_MutexLocker oLock(&m_oMutex);
    for (auto it = m_oScales.begin(); it != m_oScales.end(); ++it)
        it.value().resetLayout();
}

QList<int> QVX_SpreadChannelScaleTable::keys() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    // QHash gives the ids in no particular order.
    return m_oScales.keys();
}

int QVX_SpreadChannelScaleTable::size() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    return m_oScales.size();
}

QHash<int, QVX_SpreadChannelScale> QVX_SpreadChannelScaleTable::snapshot() const
{
    QVX_MutexLocker oLock(&m_oMutex);
    // The copy shares its data until the next write detaches it, so the lock is held only briefly.
    return m_oScales;
}
