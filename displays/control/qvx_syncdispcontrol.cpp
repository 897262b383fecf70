// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/control/qvx_syncdispcontrol.h"

#include <algorithm>

#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaysettings.h"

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
    s_poInstance = nullptr;
}

QVX_SyncDispControl::QVX_SyncDispControl() : QObject(nullptr)
{
    QVX_DisplayPresence::vRegister(this);
}

QVX_SyncDispControl::~QVX_SyncDispControl()
{
    QVX_DisplayPresence::vUnregister(this);
}

bool QVX_SyncDispControl::bDisplaysShowChannels() const
{
    return !allDisplaysEmpty();
}

void QVX_SyncDispControl::registerDisplay(QVX_BaseDisplay* poDisplay)
{
    m_vpoRegistered.push_back(poDisplay);
}

void QVX_SyncDispControl::deregisterDisplay(QVX_BaseDisplay* poDisplay)
{
    const auto it = std::find(m_vpoRegistered.begin(), m_vpoRegistered.end(), poDisplay);
    if (it != m_vpoRegistered.end())
        m_vpoRegistered.erase(it);
    removeFromSyncGroup(poDisplay);
}

int QVX_SyncDispControl::getSyncClass(const QVX_BaseDisplay* poDisplay)
{
    if (!poDisplay)
        return 4;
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
    return itGroup == itClass->end() ? nullptr : &itGroup->vpoDisplays;
}

bool QVX_SyncDispControl::hasSyncGroup(int lClass, int lGroupId) const
{
    const auto itClass = m_oGroups.constFind(lClass);
    return itClass != m_oGroups.constEnd() && itClass->contains(lGroupId);
}

void QVX_SyncDispControl::vConnect(QVX_BaseDisplay* poDisplay)
{
    connect(poDisplay, &QVX_BaseDisplay::sigSyncDisplaySettings, this,
            &QVX_SyncDispControl::slDistributeDispSettings, Qt::UniqueConnection);
    connect(poDisplay, &QVX_BaseDisplay::sigSyncCursorPosition, this, &QVX_SyncDispControl::slDistributeCursor,
            Qt::UniqueConnection);
    connect(poDisplay, &QVX_BaseDisplay::sigSyncToGroup, this, &QVX_SyncDispControl::slSyncToGroup,
            Qt::UniqueConnection);
}

void QVX_SyncDispControl::vDisconnect(QVX_BaseDisplay* poDisplay)
{
    disconnect(poDisplay, &QVX_BaseDisplay::sigSyncDisplaySettings, this,
               &QVX_SyncDispControl::slDistributeDispSettings);
    disconnect(poDisplay, &QVX_BaseDisplay::sigSyncCursorPosition, this, &QVX_SyncDispControl::slDistributeCursor);
    disconnect(poDisplay, &QVX_BaseDisplay::sigSyncToGroup, this, &QVX_SyncDispControl::slSyncToGroup);
}

SyncGroup* QVX_SyncDispControl::poGroupOf(QVX_BaseDisplay* poDisplay)
{
    if (!poDisplay)
        return nullptr;
    const auto itClass = m_oGroups.find(getSyncClass(poDisplay));
    if (itClass == m_oGroups.end())
        return nullptr;
    const auto itGroup = itClass->find(poDisplay->lSyncGroup);
    return itGroup == itClass->end() ? nullptr : &*itGroup;
}

const SyncGroup* QVX_SyncDispControl::poGetGroup(int lClass, int lGroupId) const
{
    const auto itClass = m_oGroups.constFind(lClass);
    if (itClass == m_oGroups.constEnd())
        return nullptr;
    const auto itGroup = itClass->constFind(lGroupId);
    return itGroup == itClass->constEnd() ? nullptr : &*itGroup;
}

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
        const bool bWasLeader = it == vpoMembers.begin();
        vDisconnect(poDisplay);
        poDisplay->clearSyncGroup();
        vpoMembers.erase(it);
        if (!vpoMembers.empty()) {
            // The new first member leads the group.
            if (bWasLeader && vpoMembers.front()->poControl)
                vpoMembers.front()->poControl->bSyncLeader = true;
            return false;
        }
    } else if (!vpoMembers.empty()) {
        return false;
    }
    itClass->erase(itGroup);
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
        const QVX_DataRequestSettings* poRequest = poDisplay ? poDisplay->getDataRequest() : nullptr;
        if (poRequest && poRequest->lGetNumChannelIds() > 0)
            return false;
    }
    return true;
}

int QVX_SyncDispControl::createSyncGroup(QVX_BaseDisplay* poDisplay, bool bSyncX, bool bSyncY, bool bSyncCursors,
                                         int lGroupId)
{
    return createSyncGroup(std::vector<QVX_BaseDisplay*>{poDisplay}, bSyncX, bSyncY, bSyncCursors, lGroupId);
}

int QVX_SyncDispControl::createSyncGroup(const std::vector<QVX_BaseDisplay*>& vpoDisplays, bool bSyncX,
                                         bool bSyncY, bool bSyncCursors, int lGroupId)
{
    if (vpoDisplays.empty() || !vpoDisplays.front())
        return -1;
    const int lClass = getSyncClass(vpoDisplays.front());
    if (lClass > 3)
        return -1;
    const QMap<int, SyncGroup>& oClass = m_oGroups[lClass];
    int lId = lGroupId;
    if (lId < 0 || oClass.contains(lId)) {
        lId = 0;
        while (oClass.contains(lId))
            ++lId;
    }
    SyncGroup oGroup;
    oGroup.bSyncX = bSyncX;
    oGroup.bSyncY = bSyncY;
    oGroup.bSyncCursors = bSyncCursors;
    for (QVX_BaseDisplay* poDisplay : vpoDisplays) {
        // Displays of another class, or already listed, stay out.
        if (!poDisplay || getSyncClass(poDisplay) != lClass ||
            std::find(oGroup.vpoDisplays.begin(), oGroup.vpoDisplays.end(), poDisplay) != oGroup.vpoDisplays.end())
            continue;
        // A display is a member of one group at a time.
        removeFromSyncGroup(poDisplay);
        vConnect(poDisplay);
        poDisplay->setSyncGroup(lId);
        if (poDisplay->poControl)
            poDisplay->poControl->bSyncLeader = oGroup.vpoDisplays.empty();
        oGroup.vpoDisplays.push_back(poDisplay);
    }
    m_oGroups[lClass][lId] = oGroup;
    return lId;
}

void QVX_SyncDispControl::addToSyncGroup(int lGroupId, QVX_BaseDisplay* poDisplay)
{
    const int lClass = getSyncClass(poDisplay);
    if (!hasSyncGroup(lClass, lGroupId))
        return;
    if (poDisplay->lSyncGroup == lGroupId) {
        const std::vector<QVX_BaseDisplay*>& vpo = m_oGroups[lClass][lGroupId].vpoDisplays;
        if (std::find(vpo.begin(), vpo.end(), poDisplay) != vpo.end())
            return;
    }
    // Leaving the old group may remove it, but never the target group.
    if (poDisplay->lSyncGroup >= 0)
        removeFromSyncGroup(poDisplay);
    if (!hasSyncGroup(lClass, lGroupId))
        return;
    SyncGroup& oGroup = m_oGroups[lClass][lGroupId];
    vConnect(poDisplay);
    poDisplay->setSyncGroup(lGroupId);
    oGroup.vpoDisplays.push_back(poDisplay);
    if (poDisplay->poControl)
        poDisplay->poControl->bSyncLeader = oGroup.vpoDisplays.size() == 1;
}

int QVX_SyncDispControl::nextFreeGroupId(const QVX_BaseDisplay* poDisplay) const
{
    const QMap<int, SyncGroup> oClass = m_oGroups.value(getSyncClass(poDisplay));
    int lId = 0;
    while (oClass.contains(lId))
        ++lId;
    return lId;
}

void QVX_SyncDispControl::syncAllDisplays(bool bSyncX, bool bSyncY, bool bSyncCursors)
{
    clearSync();
    const std::vector<QVX_BaseDisplay*> vpoDisplays = m_vpoRegistered;
    for (QVX_BaseDisplay* poDisplay : vpoDisplays) {
        if (getSyncClass(poDisplay) > 3)
            continue;
        const QList<int> llIds = getGroupIds(poDisplay);
        if (llIds.isEmpty())
            createSyncGroup(poDisplay, bSyncX, bSyncY, bSyncCursors, -1);
        else
            addToSyncGroup(llIds.first(), poDisplay);
    }
}

QList<SyncGroupSetting> QVX_SyncDispControl::getGroupSettings() const
{
    QList<SyncGroupSetting> lo;
    for (int lClass = 0; lClass < 4; ++lClass) {
        const auto itClass = m_oGroups.constFind(lClass);
        if (itClass == m_oGroups.constEnd())
            continue;
        for (auto it = itClass->constBegin(); it != itClass->constEnd(); ++it)
            lo.append(SyncGroupSetting{lClass, it.key(), it->bSyncX, it->bSyncY, it->bSyncCursors});
    }
    return lo;
}

void QVX_SyncDispControl::applyGroupSettings(const QList<SyncGroupSetting>& loSettings)
{
    for (const SyncGroupSetting& o : loSettings) {
        // Ids come from a file: a hostile id must not make a huge map.
        if (o.lSyncClass < 0 || o.lSyncClass > 3 || o.lGroupId < 0 || o.lGroupId > kMaxGroupId)
            continue;
        SyncGroup& oGroup = m_oGroups[o.lSyncClass][o.lGroupId];
        oGroup.bSyncX = o.bSyncX;
        oGroup.bSyncY = o.bSyncY;
        oGroup.bSyncCursors = o.bSyncCursors;
    }
}

// --- distribution ---

void QVX_SyncDispControl::slDistributeDispSettings(QVX_BaseDisplay* poDisplay, QVX_DisplaySettings* poArea)
{
    SyncGroup* poGroup = poGroupOf(poDisplay);
    if (!poGroup || !poArea)
        return;
    QVX_DisplaySettings oArea = *poArea;
    oArea.bXSet = poGroup->bSyncX;
    oArea.bYSet = poGroup->bSyncY;
    const std::vector<QVX_BaseDisplay*> vpoMembers = poGroup->vpoDisplays;
    for (QVX_BaseDisplay* poMember : vpoMembers)
        if (poMember != poDisplay && poMember->bSyncEnabled)
            poMember->applyDisplaySettings(oArea);
}

void QVX_SyncDispControl::vPlaceCursor(QVX_BaseDisplay* poMember, DISPLAY_CURSOR eCursor, double dX, double dY,
                                       bool bXOnly)
{
    QVX_BaseDisplayControl* c = poMember->poControl;
    if (c && c->bBusy) {
        QVX_BaseDisplayControl::DisplayCursorState& r = eCursor == CURSOR_B ? c->oCursorB : c->oCursorA;
        r.bPending = true;
        r.dPendingX = dX;
        c->bRescalePending = true;
        return;
    }
    if (!poMember->poScreen)
        return;
    if (bXOnly)
        poMember->poScreen->setCursorValueX(eCursor, dX);
    else
        poMember->poScreen->setCursorValue(eCursor, dX, dY);
}

void QVX_SyncDispControl::slDistributeCursor(QVX_BaseDisplay* poDisplay, DISPLAY_CURSOR eCursor, QPointF* poCursor)
{
    SyncGroup* poGroup = poGroupOf(poDisplay);
    if (!poGroup || !poGroup->bSyncCursors || !poCursor)
        return;
    const QPointF oPos = *poCursor;
    const bool bXOnly = poDisplay->getDisplayType() == 1;
    const std::vector<QVX_BaseDisplay*> vpoMembers = poGroup->vpoDisplays;
    for (QVX_BaseDisplay* poMember : vpoMembers) {
        if (poMember == poDisplay || !poMember->bSyncEnabled)
            continue;
        // The placed cursor must not come back here from the member.
        disconnect(poMember, &QVX_BaseDisplay::sigSyncCursorPosition, this, &QVX_SyncDispControl::slDistributeCursor);
        vPlaceCursor(poMember, eCursor, oPos.x(), oPos.y(), bXOnly);
        connect(poMember, &QVX_BaseDisplay::sigSyncCursorPosition, this, &QVX_SyncDispControl::slDistributeCursor,
                Qt::UniqueConnection);
    }
}

void QVX_SyncDispControl::slSyncToGroup(QVX_BaseDisplay* poDisplay)
{
    SyncGroup* poGroup = poGroupOf(poDisplay);
    if (!poGroup)
        return;
    QVX_BaseDisplay* poModel = nullptr;
    for (QVX_BaseDisplay* po : poGroup->vpoDisplays) {
        if (po != poDisplay && po->bSyncEnabled) {
            poModel = po;
            break;
        }
    }
    if (!poModel)
        return;
    disconnect(poDisplay, &QVX_BaseDisplay::sigSyncCursorPosition, this, &QVX_SyncDispControl::slDistributeCursor);
    if (poModel->poScreen) {
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B}) {
            const QPointF o = poModel->poScreen->oGetCursorValuePos(e);
            vPlaceCursor(poDisplay, e, o.x(), o.y(), false);
        }
    }
    connect(poDisplay, &QVX_BaseDisplay::sigSyncCursorPosition, this, &QVX_SyncDispControl::slDistributeCursor,
            Qt::UniqueConnection);
    if (QVX_DisplaySettings* poArea = poModel->getCurrentDisplaySettings()) {
        QVX_DisplaySettings oArea = *poArea;
        if (poDisplay->getDisplayType() == 1)
            oArea.bYSet = false;
        poDisplay->applyDisplaySettings(oArea);
    }
}
