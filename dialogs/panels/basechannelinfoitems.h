// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QMap>
#include <QObject>

#include <cstdint>

class CalcResultSet;
class QTreeWidgetItem;
class QVX_CalcValueInfo;
class QVX_Channel;
class QVX_DlgInfoTree;
class QVX_TreeInfoItem;

// The rows of one channel in the info tree (or of the Misc group): the
// channel row and one row per calculation value computed on the channel.
// The tree owns the object in its channel map (no Qt parent) and keeps it
// for the life of the channel; the rows belong to the tree widget.
//
// The value infos belong to the file channel that holds them, never to
// this object: it keeps the latest pointer per job and lets it go when the
// channel drops the record. Since the channel may drop one on a job thread
// while the removal report is still queued, a stored pointer is read only
// while the channel still holds it (bIsHeld). GUI thread only.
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

    // Takes a job's value; true when the job had no row yet (the tree then
    // builds). A later value of a shown job rewrites the row's texts in
    // place and asks for a build only when its result structure changed.
    bool bSetCalcValueInfo(QVX_CalcValueInfo *poInfo);
    // The texts of the row's child rows from the set's child sets; false
    // when the rows no longer match the sets' structure.
    bool bUpdateChildRows(QTreeWidgetItem *poRow, CalcResultSet *poSet);
    // "[Complete Signal]", "[Current view]" or "[Cursor]" with the start
    // and end lines.
    void vSetValueToolTip(QVX_TreeInfoItem *poRow, QVX_CalcValueInfo *poInfo);
    void vAddChildRows(QTreeWidgetItem *poRow, CalcResultSet *poSet);
    // A progress bar behind the job's row and its child rows; at 100 the
    // bars go.
    void vSetJobProgress(int lJobID, uint32_t dwJobProgress);
    // "Not Valid" in grey, without child rows, until the next value or
    // build.
    void vSetCalcItemNotValid(int lJobID);

    // The channel still holds this record under the job id (a group of a
    // card channel without recorded data cannot tell and answers yes).
    bool bIsHeld(int lJobID, const QVX_CalcValueInfo *poInfo) const;
    // The same by the pointer alone, for a report that may have outlived
    // its record: the pointer is compared, never read.
    bool bIsHeld(const QVX_CalcValueInfo *poInfo) const;
    // Lets go of every stored value its channel no longer holds.
    void vDropReleasedValues();
    // The row shows a placeholder value (drawn light grey).
    bool bShowsPlaceholder(int lJobID) const;

    QVX_Channel *poChannel;
    QMap<int, QVX_CalcValueInfo *> oValueInfos;
    QMap<int, QVX_TreeInfoItem *> oValueItems;
    // The last progress each job reported: a build that makes a job's row
    // anew (its value came after its progress) gives the row that progress.
    QMap<int, int> oProgress;
    bool bRebuildNeeded = true;
    bool bHasValues = false;
    bool bExpanded = true;
    bool bHidden = false;
    // 0 analog channel, 1 digital channel, 2 Misc.
    int lKind;
    QVX_TreeInfoItem *poChannelItem = nullptr;

private:
    void vAddValueRows(QTreeWidgetItem *poParent, bool bSelectMode, bool bWithIcons);
    QIcon oAreaIcon(uint32_t dwArea) const;
    // Copies the first result entry's positions into the row.
    static void vSetRowPosition(QVX_TreeInfoItem *poRow, const CalcResultSet *poSet);
};

// Draws a progress bar of lProgress percent from the row's text to the
// right edge of column 0, under the row's own text and icon, as the row's
// background; bMainRow rows leave room for their 16 x 16 icon.
void vDrawRowProgress(QVX_DlgInfoTree *poTree, QTreeWidgetItem *poRow, int lProgress, bool bMainRow);
