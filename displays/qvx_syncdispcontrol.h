// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <vector>

class QVX_BaseDisplay;

// One sync group: which axes and cursors its members share, and the
// members in joining order (the first is the leader). Not owned.
struct SyncGroup
{
    bool bSyncX = true;
    bool bSyncY = true;
    bool bSyncCursors = true;
    std::vector<QVX_BaseDisplay*> vpoDisplays;
};

// The process-wide register of the displays that can be synchronised and
// of their sync groups per sync class (0 analog, digital and spread "AD",
// 1 FFT "FFT", 2 histogram "HIST", 3 X-Y "XY", 4 none ""). The main window
// registers every display it creates and deregisters it when it closes;
// the acquisition control asks allDisplaysEmpty before a FIFO start.
// Created without parent on first use, deleted by the main window's
// destructor. GUI thread only; no lock.
class QVX_SyncDispControl : public QObject
{
    Q_OBJECT

public:
    static QVX_SyncDispControl* poGetInstance();
    // Deletes the object; the next poGetInstance builds an empty one.
    static void deleteInstance();

    ~QVX_SyncDispControl() override;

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
    // Puts the display into group lGroupId of its class (created with the
    // three options when new), leaving its former group first. Returns the
    // group id; -1 for a null display or a negative id.
    int addToSyncGroup(QVX_BaseDisplay* poDisplay, int lGroupId, bool bSyncX = true, bool bSyncY = true,
                       bool bSyncCursors = true);
    // The smallest group id not used in the display's class.
    int nextFreeGroupId(const QVX_BaseDisplay* poDisplay) const;
    // Clears every group, then puts every registered display into the
    // first group of its sync class with the given options (1 on).
    void syncAllDisplays(int lSyncX, int lSyncY, int lSyncCursors);

private:
    QVX_SyncDispControl();

    static QVX_SyncDispControl* s_poInstance;
    std::vector<QVX_BaseDisplay*> m_vpoRegistered;
    QMap<int, QMap<int, SyncGroup>> m_oGroups;
};
