// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_syncdispcontrol.h"

#include <algorithm>

#include "qvx_basedisplay.h"
#include "qvx_basedisplaycontrol.h"
#include "qvx_datarequestsettings.h"

// Keeps the list of registered displays and sorts them into sync groups, held by sync class and
// then by group id. Registering does not join a group; addToSyncGroup and syncAllDisplays do that,
// and removeFromSyncGroup undoes it. Membership is held twice, in the group's list and in the
// display's lSyncGroup, and both must change together. The first display in a group's list is its
// leader. The single instance is created on first use without a lock.
QVX_SyncDispControl* QVX_SyncDispControl::s_poInstance = nullptr;

QVX_SyncDispControl* QVX_SyncDispControl::poGetInstance()
{
    if (!s_poInstance)
        s_poInstance = new QVX_SyncDispControl();
    return s_poInstance;
}

void QVX_SyncDispControl::deleteInstance()
{
    delete s_poInstance;
    // Cleared so that the next poGetInstance builds a new, empty controller; pointers fetched
    // earlier are dead.
    s_poInstance = nullptr;
}

QVX_SyncDispControl::QVX_SyncDispControl() : QObject(nullptr) {}

QVX_SyncDispControl::~QVX_SyncDispControl() = default;

void QVX_SyncDispControl::registerDisplay(QVX_BaseDisplay* poDisplay)
{
    // The order counts: syncAllDisplays joins displays in this order, so the first one registered
    // in a class leads its group. Duplicates are not filtered, and each needs its own
    // deregistration.
    m_vpoRegistered.push_back(poDisplay);
}

void QVX_SyncDispControl::deregisterDisplay(QVX_BaseDisplay* poDisplay)
{
    const auto it = std::find(m_vpoRegistered.begin(), m_vpoRegistered.end(), poDisplay);
    if (it != m_vpoRegistered.end())
        m_vpoRegistered.erase(it);
    // Reads the display's type and group id, so the display must still be a valid object here.
    removeFromSyncGroup(poDisplay);
}

int QVX_SyncDispControl::getSyncClass(const QVX_BaseDisplay* poDisplay)
{
    if (!poDisplay)
        return 4;
    // Types 0, 1 and 4 share a class and can be in one group; 2, 3 and 5 each have their own.
    // Class 4 means no synchronising, and addToSyncGroup refuses it.
    switch (poDisplay->getDisplayType()) {
    case 0:
    case 1:
    case 4: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    default: return 4;
    }
}

QString QVX_SyncDispControl::getSyncClassName(const QVX_BaseDisplay* poDisplay)
{
    switch (getSyncClass(poDisplay)) {
    case 0: return QStringLiteral("AD");
    case 1: return QStringLiteral("FFT");
    case 2: return QStringLiteral("HIST");
    case 3: return QStringLiteral("XY");
    default: return QString();
    }
}

QList<int> QVX_SyncDispControl::getGroupIds(const QVX_BaseDisplay* poDisplay) const
{
    // QMap keys come sorted ascending.
    return m_oGroups.value(getSyncClass(poDisplay)).keys();
}

std::vector<QVX_BaseDisplay*>* QVX_SyncDispControl::getSyncGroup(int lClass, int lGroupId)
{
    const auto itClass = m_oGroups.find(lClass);
    if (itClass == m_oGroups.end())
        return nullptr;
    const auto itGroup = itClass->find(lGroupId);
    // Points into the map, so do not keep it across calls that may dissolve the group.
    return itGroup == itClass->end() ? nullptr : &itGroup->vpoDisplays;
}

bool QVX_SyncDispControl::hasSyncGroup(int lClass, int lGroupId) const
{
    const auto itClass = m_oGroups.constFind(lClass);
    return itClass != m_oGroups.constEnd() && itClass->contains(lGroupId);
}

// Returns true only when the group was dissolved, not whenever a display left it. From A, B, C,
// removing A makes B the leader and returns false; once B has gone too, removing C returns true.
bool QVX_SyncDispControl::removeFromSyncGroup(QVX_BaseDisplay* poDisplay)
{
    if (!poDisplay)
        return false;
    const auto itClass = m_oGroups.find(getSyncClass(poDisplay));
    if (itClass == m_oGroups.end())
        return false;
    const auto itGroup = itClass->find(poDisplay->lSyncGroup);
    if (itGroup == itClass->end())
        return false;
    std::vector<QVX_BaseDisplay*>& vpoMembers = itGroup->vpoDisplays;
    const auto it = std::find(vpoMembers.begin(), vpoMembers.end(), poDisplay);
    if (it != vpoMembers.end()) {
        // Worked out before the erase, which invalidates the iterator.
        const bool bWasLeader = it == vpoMembers.begin();
        vpoMembers.erase(it);
        poDisplay->lSyncGroup = -1;
        poDisplay->bSyncEnabled = true;
        if (poDisplay->poControl)
            poDisplay->poControl->bSynchronised = false;
        // The new first member leads the group.
        if (bWasLeader && !vpoMembers.empty() && vpoMembers.front()->poControl)
            vpoMembers.front()->poControl->bSyncLeader = true;
    }
    if (!vpoMembers.empty())
        return false;
    itClass->erase(itGroup);
    // Empty classes go as well, so the map holds no leftovers.
    if (itClass->isEmpty())
        m_oGroups.erase(itClass);
    return true;
}

void QVX_SyncDispControl::clearSync()
{
    // A copy: leaving a group never changes the register, but stay safe
    // against a display deregistered from a slot reached on the way.
    const std::vector<QVX_BaseDisplay*> vpoDisplays = m_vpoRegistered;
    for (QVX_BaseDisplay* poDisplay : vpoDisplays)
        removeFromSyncGroup(poDisplay);
}

bool QVX_SyncDispControl::hasGroupMembers() const
{
    for (const QMap<int, SyncGroup>& oClass : m_oGroups) {
        for (const SyncGroup& oGroup : oClass) {
            if (!oGroup.vpoDisplays.empty())
                return true;
        }
    }
    return false;
}

bool QVX_SyncDispControl::allDisplaysEmpty() const
{
    for (const QVX_BaseDisplay* poDisplay : m_vpoRegistered) {
        // A null entry or a display without a request counts as empty, and so does an empty
        // register.
        const QVX_DataRequestSettings* poRequest = poDisplay ? poDisplay->getDataRequest() : nullptr;
        if (poRequest && poRequest->lGetNumChannelIds() > 0)
            return false;
    }
    return true;
}

int QVX_SyncDispControl::addToSyncGroup(QVX_BaseDisplay* poDisplay, int lGroupId, bool bSyncX, bool bSyncY,
                                        bool bSyncCursors)
{
    const int lClass = getSyncClass(poDisplay);
    if (!poDisplay || lGroupId < 0 || lClass > 3)
        return -1;
    // Joining the same group again changes nothing, so place and leadership stay. The id alone is
    // not enough: the group must exist too.
    if (poDisplay->lSyncGroup == lGroupId && hasSyncGroup(lClass, lGroupId))
        return lGroupId;
    // Must precede both the new id, since the old group is found through lSyncGroup, and the
    // reference below, since leaving may erase the whole class.
    removeFromSyncGroup(poDisplay);
    QMap<int, SyncGroup>& oClass = m_oGroups[lClass];
    // Asked before operator[] inserts the group. Only the founder's switches count: a display
    // joining an X-only group with bSyncY set does not turn Y on.
    const bool bNew = !oClass.contains(lGroupId);
    SyncGroup& oGroup = oClass[lGroupId];
    if (bNew) {
        oGroup.bSyncX = bSyncX;
        oGroup.bSyncY = bSyncY;
        oGroup.bSyncCursors = bSyncCursors;
    }
    oGroup.vpoDisplays.push_back(poDisplay);
    if (poDisplay->poControl)
        poDisplay->poControl->bSyncLeader = oGroup.vpoDisplays.size() == 1;
    poDisplay->setSyncGroup(lGroupId);
    return lGroupId;
}

int QVX_SyncDispControl::nextFreeGroupId(const QVX_BaseDisplay* poDisplay) const
{
    const QMap<int, SyncGroup> oClass = m_oGroups.value(getSyncClass(poDisplay));
    // Finds the lowest gap: with groups 0, 1 and 3 the result is 2.
    int lId = 0;
    while (oClass.contains(lId))
        ++lId;
    return lId;
}

void QVX_SyncDispControl::syncAllDisplays(int lSyncX, int lSyncY, int lSyncCursors)
{
    // Old groups go first, because a surviving group 0 would keep its former switches.
    clearSync();
    const std::vector<QVX_BaseDisplay*> vpoDisplays = m_vpoRegistered;
    // Each class gets its own group 0: types 0 and 4 end up together, type 2 apart. Only the value
    // 1 switches an axis on; any other number counts as off.
    for (QVX_BaseDisplay* poDisplay : vpoDisplays)
        addToSyncGroup(poDisplay, 0, lSyncX == 1, lSyncY == 1, lSyncCursors == 1);
}
