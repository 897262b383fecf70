// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/basechannelinfoitems.h"

#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_channel.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_iconcache.h"
#include "dialogs/panels/qvx_treeinfoitem.h"

#include <QBrush>
#include <QIcon>

#include <algorithm>

// Turns the calculation values of one channel into tree rows and matches records to rows by job
// id. bSetCalcValueInfo stores a record, then rewrites its row or asks for a build;
// vAddChannelRows or vAddMiscRows makes the rows from the records still held. Expanded and check
// states live in the rows until the store methods copy them out, so these have to run before a
// build replaces the rows.
BaseChannelInfoItems::BaseChannelInfoItems(QVX_Channel *poChannelIn, int lKindIn)
    : poChannel(poChannelIn), lKind(lKindIn)
{
}

BaseChannelInfoItems::~BaseChannelInfoItems() = default;

void BaseChannelInfoItems::vAddChannelRows(QTreeWidgetItem *poParent, bool bSelectMode)
{
    // Only the pointers are forgotten here; the old rows belong to the tree widget and are not
    // deleted through this map.
    oValueItems.clear();
    const QString sName = poChannel ? poChannel->sGetName() : QString();
    poChannelItem = new QVX_TreeInfoItem(poParent, 0, sName, QIcon(), bSelectMode, !bHidden);
    // Select mode leaves the row visible even when bHidden is set, as a hidden channel could not
    // be ticked again otherwise.
    if (bSelectMode) {
        poChannelItem->setExpanded(true);
    } else {
        poChannelItem->setExpanded(bExpanded);
        poChannelItem->setHidden(bHidden);
        if (poChannel)
            poChannelItem->setBackground(0, QBrush(poChannel->oGetColor()));
    }
    vAddValueRows(poChannelItem, bSelectMode, true);
    bRebuildNeeded = false;
}

void BaseChannelInfoItems::vAddMiscRows(QTreeWidgetItem *poParent, bool bSelectMode)
{
    // poChannelItem is left alone here; while it is null, the store methods skip the channel flags
    // and handle the value rows only.
    oValueItems.clear();
    vAddValueRows(poParent, bSelectMode, false);
    bRebuildNeeded = false;
}

void BaseChannelInfoItems::vAddValueRows(QTreeWidgetItem *poParent, bool bSelectMode, bool bWithIcons)
{
    for (auto it = oValueInfos.cbegin(); it != oValueInfos.cend(); ++it) {
        QVX_CalcValueInfo *poInfo = it.value();
        // This test comes before any read of poInfo; a job whose record is no longer held simply
        // gets no row.
        if (!bIsHeld(it.key(), poInfo))
            continue;
        CalcResultSet *poSet = poInfo->poGetResults();
        if (bSelectMode) {
            // Without a result set there is no flag to take the tick, so select mode leaves the
            // job out, while normal mode shows it as not valid.
            if (!poSet)
                continue;
            auto *poRow = new QVX_TreeInfoItem(poParent, 0, poSet->sGetResultsText(), QIcon(), true,
                                               !(poSet->dwViewFlags & CalcResultSet::kViewHidden));
            poRow->setExpanded(true);
            oValueItems.insert(it.key(), poRow);
            continue;
        }
        const QIcon oIcon = bWithIcons ? oAreaIcon(poInfo->dwGetCalcArea()) : QIcon();
        if (!poSet) {
            auto *poRow = new QVX_TreeInfoItem(poParent, 1, poInfo->sGetJobName() + tr(" : Not valid"), oIcon,
                                               false, false);
            poRow->setExpanded(true);
            poRow->lJobID = it.key();
            oValueItems.insert(it.key(), poRow);
            continue;
        }
        auto *poRow = new QVX_TreeInfoItem(poParent, 1, poSet->sGetResultsText(), oIcon, false, false);
        oValueItems.insert(it.key(), poRow);
        // The last reported percentage goes under Qt::UserRole, where vSetJobProgress looks up
        // what a row already shows.
        if (oProgress.contains(it.key()))
            poRow->setData(0, Qt::UserRole, oProgress.value(it.key()));
        poRow->setExpanded(poSet->dwViewFlags & CalcResultSet::kViewExpanded);
        poRow->setHidden(poSet->dwViewFlags & CalcResultSet::kViewHidden);
        poRow->setForeground(0, QBrush(poInfo->byGetPlaceholder() ? Qt::lightGray : Qt::black));
        poRow->lJobID = it.key();
        vSetValueToolTip(poRow, poInfo);
        vSetRowPosition(poRow, poSet);
        if (poSet->iGetNumChildren() > 0)
            vAddChildRows(poRow, poSet);
    }
}

// Kind 1 picks the digital cursor and channel pictures, other kinds the analog ones; an area
// without a case gets an empty icon.
QIcon BaseChannelInfoItems::oAreaIcon(uint32_t dwArea) const
{
    switch (dwArea) {
    case QVX_CalcValueInfo::QVX_AREA_VIEW:
        return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/cutoff.png"));
    case QVX_CalcValueInfo::QVX_AREA_CURSOR:
        return QVX_IconCache::oIcon(lKind == 1 ? QStringLiteral(":/resources/images/cursdigitalboth.png")
                                               : QStringLiteral(":/resources/images/cursanalogboth.png"));
    case QVX_CalcValueInfo::QVX_AREA_COMPLETE:
        return QVX_IconCache::oIcon(lKind == 1 ? QStringLiteral(":/resources/images/channeldigital.png")
                                               : QStringLiteral(":/resources/images/channelanalog.png"));
    default:
        return QIcon();
    }
}

void BaseChannelInfoItems::vSetRowPosition(QVX_TreeInfoItem *poRow, const CalcResultSet *poSet)
{
    // The row keeps its old numbers when there is no entry, so bHasPosition has to be checked
    // before dPosX or dPosX2 is used.
    if (!poSet || poSet->loEntries.isEmpty()) {
        poRow->bHasPosition = false;
        return;
    }
    const CalcResultEntry &roFirst = poSet->loEntries.first();
    poRow->dPosX = roFirst.dPosX1;
    poRow->dPosX2 = roFirst.dPosX2;
    // Only dPosX1 decides whether the row has a position; dPosX2 is copied whatever it holds.
    poRow->bHasPosition = roFirst.dPosX1 != CalcResultEntry::kNoPosition;
}

// A complete signal gets no start and end lines, and an area without a case leaves the row's tool
// tip as it was.
void BaseChannelInfoItems::vSetValueToolTip(QVX_TreeInfoItem *poRow, QVX_CalcValueInfo *poInfo)
{
    QString sFirst;
    switch (poInfo->dwGetCalcArea()) {
    case QVX_CalcValueInfo::QVX_AREA_COMPLETE:
        poRow->setToolTip(0, tr("[Complete Signal]"));
        return;
    case QVX_CalcValueInfo::QVX_AREA_VIEW:
        sFirst = tr("[Current view]");
        break;
    case QVX_CalcValueInfo::QVX_AREA_CURSOR:
        sFirst = tr("[Cursor]");
        break;
    default:
        return;
    }
    poRow->setToolTip(0, sFirst + QLatin1String("\nStartPos = ") + poInfo->sGetStartPos() +
                             QLatin1String("\nEndPos   = ") + poInfo->sGetEndPos());
}

// Recurses through all levels of child sets: two children with three children each give eight
// rows. These rows get no job id; only the value row above them carries it.
void BaseChannelInfoItems::vAddChildRows(QTreeWidgetItem *poRow, CalcResultSet *poSet)
{
    for (int i = 0; i < poSet->iGetNumChildren(); ++i) {
        CalcResultSet *poChild = poSet->poGetChildAt(i);
        auto *poChildRow = new QVX_TreeInfoItem(poRow, 1, poChild->sGetResultsText(), QIcon(), false, false);
        vSetRowPosition(poChildRow, poChild);
        poChildRow->setExpanded(poChild->dwViewFlags & CalcResultSet::kViewExpanded);
        if (poChild->iGetNumChildren() > 0)
            vAddChildRows(poChildRow, poChild);
    }
}

bool BaseChannelInfoItems::bSetCalcValueInfo(QVX_CalcValueInfo *poInfo)
{
    const int lJobID = poInfo->lGetJobId();
    QVX_TreeInfoItem *poRow = oValueItems.value(lJobID, nullptr);
    // Whatever the placeholder states, the pointer kept is the one the
    // channel holds now: an earlier record of the job may already be gone.
    oValueInfos.insert(lJobID, poInfo);
    if (!poRow) {
        // The record is already stored at this point, so the build that follows finds it and makes
        // the row.
        bRebuildNeeded = true;
        bHasValues = true;
        return true;
    }
    CalcResultSet *poSet = poInfo->poGetResults();
    if (!poSet)
        return false;
    poRow->setText(0, poSet->sGetResultsText());
    vSetValueToolTip(poRow, poInfo);
    poRow->setForeground(0, QBrush(poInfo->byGetPlaceholder() ? Qt::lightGray : Qt::black));
    vSetRowPosition(poRow, poSet);
    // The method still returns false when the structure has changed, so a caller has to look at
    // bRebuildNeeded as well as at the result.
    bRebuildNeeded = !bUpdateChildRows(poRow, poSet);
    bHasValues = true;
    return false;
}

bool BaseChannelInfoItems::bUpdateChildRows(QTreeWidgetItem *poRow, CalcResultSet *poSet)
{
    // Counts are compared before any text is touched at this level: three rows against two child
    // sets return false at once.
    if (poRow->childCount() != poSet->iGetNumChildren())
        return false;
    for (int i = 0; i < poSet->iGetNumChildren(); ++i) {
        CalcResultSet *poChild = poSet->poGetChildAt(i);
        QTreeWidgetItem *poChildRow = poRow->child(i);
        // Every level is compared, also where the set has no children any
        // more: rows left over from an earlier structure need a build.
        if (!bUpdateChildRows(poChildRow, poChild))
            return false;
        // A row's text is written only after everything below it has matched, yet earlier siblings
        // may already be rewritten when a later one fails. The build then replaces them all.
        poChildRow->setText(0, poChild->sGetResultsText());
        if (auto *poInfoRow = dynamic_cast<QVX_TreeInfoItem *>(poChildRow))
            vSetRowPosition(poInfoRow, poChild);
    }
    return true;
}

void BaseChannelInfoItems::vSetJobProgress(int lJobID, uint32_t dwJobProgress)
{
    QVX_TreeInfoItem *poRow = oValueItems.value(lJobID, nullptr);
    if (!poRow)
        return;
    // The value is limited before it is narrowed to int, so a report of 250 is stored as 100.
    oProgress.insert(lJobID, int(std::min<uint32_t>(dwJobProgress, 100)));
    if (dwJobProgress >= 100) {
        poRow->setBackground(0, QBrush());
        for (int i = 0; i < poRow->childCount(); ++i)
            poRow->child(i)->setBackground(0, QBrush());
        poRow->setData(0, Qt::UserRole, 100);
        return;
    }
    const int lProgress = int(dwJobProgress);
    const QVariant oShown = poRow->data(0, Qt::UserRole);
    // A repeated percentage ends here and saves drawing the bars again. The isValid test matters
    // for a first report of 0: a row without data would also convert to 0 and the report would be
    // taken for a repeat.
    if (oShown.isValid() && oShown.toInt() == lProgress)
        return;
    auto *poTree = qobject_cast<QVX_DlgInfoTree *>(poRow->treeWidget());
    vDrawRowProgress(poTree, poRow, lProgress, true);
    poRow->setData(0, Qt::UserRole, lProgress);
    QVX_CalcValueInfo *poInfo = oValueInfos.value(lJobID, nullptr);
    // The results are read only from a record that is still held; without one, just the main row
    // gets its bar.
    CalcResultSet *poSet = bIsHeld(lJobID, poInfo) ? poInfo->poGetResults() : nullptr;
    for (int i = 0; i < poRow->childCount(); ++i) {
        if (!poSet || i >= poSet->iGetNumChildren())
            break;
        QTreeWidgetItem *poChildRow = poRow->child(i);
        // The child shows its bare name while the job runs, and bUpdateChildRows puts the results
        // text back with the next value. The text is set before the bar is drawn because the bar
        // starts where the text ends.
        poChildRow->setText(0, poSet->poGetChildAt(i)->sGetName());
        vDrawRowProgress(poTree, poChildRow, lProgress, false);
    }
}

void BaseChannelInfoItems::vSetCalcItemNotValid(int lJobID)
{
    QVX_TreeInfoItem *poRow = oValueItems.value(lJobID, nullptr);
    if (!poRow)
        return;
    poRow->setText(0, tr("Not Valid"));
    poRow->setForeground(0, QBrush(Qt::gray));
    // takeChildren hands the rows over to the caller, so they have to be deleted here. A later
    // value with child sets then fails the count check in bUpdateChildRows and asks for a build.
    qDeleteAll(poRow->takeChildren());
}

// Compares the stored pointer with the channel's present record of the job, so a record that was
// replaced under the same id counts as not held.
bool BaseChannelInfoItems::bIsHeld(int lJobID, const QVX_CalcValueInfo *poInfo) const
{
    if (!poInfo)
        return false;
    QVX_FileChannel *poOwner = poChannel ? poChannel->poGetFileChannel() : nullptr;
    if (!poOwner)
        return true;
    return poOwner->poGetCalcValueInfo(lJobID) == poInfo;
}

// The job id cannot be taken from poInfo without reading a record that may be gone, so the
// channel's records are searched for the address instead.
bool BaseChannelInfoItems::bIsHeld(const QVX_CalcValueInfo *poInfo) const
{
    if (!poInfo)
        return false;
    QVX_FileChannel *poOwner = poChannel ? poChannel->poGetFileChannel() : nullptr;
    if (!poOwner)
        return true;
    for (int n = 0; n < poOwner->iGetNumCalcValueInfos(); ++n)
        if (poOwner->poGetCalcValueInfoAt(n) == poInfo)
            return true;
    return false;
}

void BaseChannelInfoItems::vDropReleasedValues()
{
    // The loop runs over a copy of the keys because vRemoveValue takes entries out of oValueInfos
    // on the way.
    const QList<int> liJobs = oValueInfos.keys();
    for (const int lJobID : liJobs)
        if (!bIsHeld(lJobID, oValueInfos.value(lJobID)))
            vRemoveValue(lJobID);
}

bool BaseChannelInfoItems::bShowsPlaceholder(int lJobID) const
{
    // The text colour is what marks a placeholder row. A "Not Valid" row is drawn in the darker
    // Qt::gray and gives false, as does a row whose foreground was never set, which has no brush
    // style.
    const QVX_TreeInfoItem *poRow = oValueItems.value(lJobID, nullptr);
    return poRow && poRow->foreground(0).style() != Qt::NoBrush &&
           poRow->foreground(0).color() == QColor(Qt::lightGray);
}

void BaseChannelInfoItems::vStoreExpandedStates()
{
    if (poChannelItem)
        bExpanded = poChannelItem->isExpanded();
    for (auto it = oValueItems.cbegin(); it != oValueItems.cend(); ++it) {
        QVX_CalcValueInfo *poInfo = oValueInfos.value(it.key());
        // bIsHeld comes first because it also rejects null, so poGetResults is called on held
        // records only.
        if (!bIsHeld(it.key(), poInfo) || !poInfo->poGetResults() || !it.value())
            continue;
        if (it.value()->isExpanded())
            poInfo->poGetResults()->dwViewFlags |= CalcResultSet::kViewExpanded;
        else
            poInfo->poGetResults()->dwViewFlags &= ~CalcResultSet::kViewExpanded;
    }
}

// Meant to follow a select build: a row without a check box reads as unchecked and would be stored
// as hidden.
void BaseChannelInfoItems::vStoreCheckStates()
{
    if (poChannelItem)
        bHidden = poChannelItem->checkState(0) == Qt::Unchecked;
    for (auto it = oValueItems.cbegin(); it != oValueItems.cend(); ++it) {
        QVX_CalcValueInfo *poInfo = oValueInfos.value(it.key());
        if (!bIsHeld(it.key(), poInfo) || !poInfo->poGetResults() || !it.value())
            continue;
        if (it.value()->checkState(0) == Qt::Checked)
            poInfo->poGetResults()->dwViewFlags &= ~CalcResultSet::kViewHidden;
        else
            poInfo->poGetResults()->dwViewFlags |= CalcResultSet::kViewHidden;
    }
}

void BaseChannelInfoItems::vRemoveValue(int lJobID)
{
    // The record itself stays its channel's: the channel deletes it once
    // the tree has let go of it.
    if (!oValueInfos.contains(lJobID))
        return;
    oValueInfos.remove(lJobID);
    oValueItems.remove(lJobID);
    oProgress.remove(lJobID);
    // With the last value gone the channel row pointer goes too, so the store methods cannot reach
    // a row the tree may have deleted. bExpanded and bHidden keep their values for the next build.
    if (oValueInfos.isEmpty()) {
        bHasValues = false;
        oValueItems.clear();
        poChannelItem = nullptr;
    }
}
