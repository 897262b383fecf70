// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>

#include <vector>

#include "displays/qvx_displayenums.h"
#include "interface/qvx_controlpeers.h"

class QVX_BaseDisplay;
class QVX_DisplaySettings;

// One sync group: which axes and cursors its members share, and the
// members in joining order (the first is the leader). Not owned.
struct SyncGroup
{
    bool bSyncX = true;
    bool bSyncY = true;
    bool bSyncCursors = true;
    std::vector<QVX_BaseDisplay*> vpoDisplays;
};

// The group part of a setup file: one group of one class with its flags.
struct SyncGroupSetting
{
    int lSyncClass = 0;
    int lGroupId = 0;
    bool bSyncX = true;
    bool bSyncY = true;
    bool bSyncCursors = true;
};

// The process-wide register of the displays that can be synchronised and
// of their sync groups per sync class (0 analog, digital and spread "AD",
// 1 FFT "FFT", 2 histogram "HIST", 3 X-Y "XY", 4 none ""). The main window
// registers every display it creates and deregisters it when it closes;
// the acquisition control asks it (as its QVX_DisplayPresence, registered
// while the object lives) before a FIFO start.
// Created without parent on first use, deleted by the main window's
// destructor. GUI thread only; no lock.
class QVX_SyncDispControl : public QObject, public QVX_DisplayPresence
{
    Q_OBJECT

public:
    static QVX_SyncDispControl* poGetInstance();
    // Deletes the object; the next poGetInstance builds an empty one.
    static void deleteInstance();

    ~QVX_SyncDispControl() override;

    // Some registered display shows channels: !allDisplaysEmpty().
    bool bDisplaysShowChannels() const override;

    // Appends to the register (a display registered twice is listed twice).
    void registerDisplay(QVX_BaseDisplay* poDisplay);
    // Removes the first matching entry, then takes the display out of its
    // group.
    void deregisterDisplay(QVX_BaseDisplay* poDisplay);
    const std::vector<QVX_BaseDisplay*>& vpoGetRegistered() const { return m_vpoRegistered; }

    // 0 ... 4 as above; a null display is class 4.
    static int getSyncClass(const QVX_BaseDisplay* poDisplay);
    static QString getSyncClassName(const QVX_BaseDisplay* poDisplay);
    // Group ids of the display's class, ascending.
    QList<int> getGroupIds(const QVX_BaseDisplay* poDisplay) const;
    // The group's members, null when the class or the group does not exist
    // (nothing is created).
    std::vector<QVX_BaseDisplay*>* getSyncGroup(int lClass, int lGroupId);
    bool hasSyncGroup(int lClass, int lGroupId) const;
    // Takes the display out of its group (its group number becomes -1 and
    // it follows again); true when the group was removed because it became
    // or was empty.
    bool removeFromSyncGroup(QVX_BaseDisplay* poDisplay);
    // removeFromSyncGroup for every registered display.
    void clearSync();
    // True as soon as one group of any class has a member.
    bool hasGroupMembers() const;
    // True when no registered display's request holds a channel in its
    // display order list.
    bool allDisplaysEmpty() const;
    // Makes a new group of the first display's class with the given
    // flags: id lGroupId when it is 0 or more and free, else the smallest
    // free id. The displays join in list order, the first leads. Returns the
    // id; -1 without a display of a sync class.
    int createSyncGroup(QVX_BaseDisplay* poDisplay, bool bSyncX, bool bSyncY, bool bSyncCursors,
                        int lGroupId = -1);
    int createSyncGroup(const std::vector<QVX_BaseDisplay*>& vpoDisplays, bool bSyncX, bool bSyncY,
                        bool bSyncCursors, int lGroupId = -1);
    // Joins an existing group of the display's class; nothing without one.
    void addToSyncGroup(int lGroupId, QVX_BaseDisplay* poDisplay);
    // The smallest group id not used in the display's class.
    int nextFreeGroupId(const QVX_BaseDisplay* poDisplay) const;
    // Clears every group, then puts every registered display into the
    // smallest existing group of its sync class, or a new one with the
    // given flags.
    void syncAllDisplays(bool bSyncX, bool bSyncY, bool bSyncCursors);
    // The flags of every group, class 0 to 3, ids ascending.
    QList<SyncGroupSetting> getGroupSettings() const;
    // Gives each listed group its flags, creating it without members when
    // absent. Entries of an unknown class, or with an id below 0 or not
    // below the number of displays a class can have, are skipped.
    void applyGroupSettings(const QList<SyncGroupSetting>& loSettings);
    // The flags of a group; null when it does not exist.
    const SyncGroup* poGetGroup(int lClass, int lGroupId) const;

    // Ids above this are refused from files: no class has more displays.
    static constexpr int kMaxGroupId = 1024;

private Q_SLOTS:
    void slDistributeDispSettings(QVX_BaseDisplay* poDisplay, QVX_DisplaySettings* poDisplaySettings);
    void slDistributeCursor(QVX_BaseDisplay* poDisplay, DISPLAY_CURSOR eCursor, QPointF* poCursor);
    void slSyncToGroup(QVX_BaseDisplay* poDisplay);

private:
    QVX_SyncDispControl();
    void vConnect(QVX_BaseDisplay* poDisplay);
    void vDisconnect(QVX_BaseDisplay* poDisplay);
    SyncGroup* poGroupOf(QVX_BaseDisplay* poDisplay);
    // Places a member's cursor, or keeps it pending while a pass runs.
    void vPlaceCursor(QVX_BaseDisplay* poMember, DISPLAY_CURSOR eCursor, double dX, double dY, bool bXOnly);

    static QVX_SyncDispControl* s_poInstance;
    std::vector<QVX_BaseDisplay*> m_vpoRegistered;
    QMap<int, QMap<int, SyncGroup>> m_oGroups;
};
