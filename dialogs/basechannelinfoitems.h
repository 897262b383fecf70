// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>

class QTreeWidgetItem;
class QVX_CalcValueInfo;
class QVX_Channel;
class QVX_TreeInfoItem;

// The rows of one channel in the info tree (or of the Misc group): the
// channel row and one row per calculation value computed on the channel.
// The tree owns the object in its channel map (no Qt parent) and keeps it
// for the life of the channel; the rows belong to the tree widget. The
// value infos belong to the channel. GUI thread only.
class BaseChannelInfoItems : public QObject
{
    Q_OBJECT

public:
    BaseChannelInfoItems(QVX_Channel *poChannelIn, int lKindIn);
    ~BaseChannelInfoItems() override;

    // The channel row under a channel group's header, and the value rows
    // below it; in select mode with check boxes (ticked when shown).
    void vAddChannelRows(QTreeWidgetItem *poParent, bool bSelectMode);
    // The Misc group has no channel row: its value rows go straight under
    // the "Misc" header.
    void vAddMiscRows(QTreeWidgetItem *poParent, bool bSelectMode);
    // Copy the rows' expanded and check states into the flags (the channel
    // row's into bExpanded and bHidden, the value rows' into their result
    // sets' flags).
    void vStoreExpandedStates();
    void vStoreCheckStates();
    // Drops the value of a job; the group empties when it was the last.
    void vRemoveValue(int lJobID);

    QVX_Channel *poChannel;
    QMap<int, QVX_CalcValueInfo *> oValueInfos;
    QMap<int, QVX_TreeInfoItem *> oValueItems;
    bool bRebuildNeeded = true;
    bool bHasValues = false;
    bool bExpanded = true;
    bool bHidden = false;
    // 0 analog channel, 1 digital channel, 2 Misc.
    int lKind;
    QVX_TreeInfoItem *poChannelItem = nullptr;
};
