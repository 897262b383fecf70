// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;
class QVX_Device;
class QVX_Settings;

/// The pick of what this instance locks: one card, one sync group or one
/// LAN instrument, and inside a group or instrument which of its cards.
/// Lists every detected card with the reason it cannot be used, turns each
/// pick into the settings' nine lock masks, the cards' selected flags and
/// the settings' selected-device list, and says so by sigLockDevices; the
/// owner locks the pick and hands the result to vShowLockError.
///
/// The entries point at the detected devices of the settings: when those
/// are detected again the owner empties the tree first (vClear) and fills
/// it anew. GUI thread only.
class QVX_DlgSelectDevToLock : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgSelectDevToLock(QWidget *poParent = nullptr);

    /// Adds entries for the detected cards (nothing is removed) and collects
    /// the pick; with no card in use the first usable card and its parents
    /// are ticked first. Emits nothing.
    void vFillTree();
    /// Removes every entry; the pick is then empty.
    void vClear();
    /// Unticks every entry: nothing is picked (emits nothing).
    void vClearPick();
    /// Shows the lock result of the last pick: 0x10005 names the Kel-Sync
    /// carriers of the ticked group or instrument, any other code clears
    /// that mark.
    void vShowLockError(uint32_t dwLockError);
    /// True when every card of the last pick is a demo card (also for none).
    bool bGetDemoCards() const { return m_bDemoCards; }

Q_SIGNALS:
    /// The settings describe a new pick now; the wait cursor is set and the
    /// owner removes it once it has locked the pick.
    void sigLockDevices(bool bDemoCards);

public Q_SLOTS:
    void slItemClicked(QTreeWidgetItem *poItem, int lColumn);

private:
    void vConnectTree();
    void vDisconnectTree();
    void vCollectSelection();
    void vApplySelection(const QVector<QVX_Device *> &voDevices);
    static QVX_Device *poDeviceOf(const QTreeWidgetItem *poItem);

    QVX_Settings *m_poSettings = nullptr;
    bool m_bDemoCards = false;
    QTreeWidget *poTreeDev = nullptr;
};
