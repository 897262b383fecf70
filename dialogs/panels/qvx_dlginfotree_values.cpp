// SPDX-License-Identifier: GPL-3.0-or-later
// The info tree's calculation values (arrival, removal, progress and lost
// validity of the value rows) and the plug-ins' information rows.
#include "dialogs/panels/qvx_dlginfotree.h"

#include "dialogs/panels/analogchannelinfoitems.h"
#include "dialogs/panels/basechannelinfoitems.h"
#include "dialogs/panels/digitalchannelinfoitems.h"
#include "dialogs/panels/miscinfoitems.h"
#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_filechannel.h"
#include "dialogs/panels/qvx_treeinfoitem.h"

#include <QBrush>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

constexpr int klBoldWeight = 75;

// The first plug-in row anywhere in the tree with exactly this text. Only
// plug-in rows qualify: lines hung under a channel or display row would be
// taken away with that row's own children at the next report.
QTreeWidgetItem *poFindPlugInRow(QTreeWidget *poTree, const QString &sText)
{
    const QList<QTreeWidgetItem *> loFound =
        poTree->findItems(sText, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive, 0);
    for (QTreeWidgetItem *po : loFound)
        if (po->data(0, QVX_DlgInfoTree::klRolePlugIn).toBool())
            return po;
    return nullptr;
}

QTreeWidgetItem *poNewPlugInRow(QTreeWidgetItem *poParent, const QString &sText, int lPlugInID)
{
    auto *poRow = new QTreeWidgetItem(poParent);
    poRow->setText(0, sText);
    poRow->setData(0, QVX_DlgInfoTree::klRolePlugIn, true);
    poRow->setData(0, QVX_DlgInfoTree::klRolePlugInId, lPlugInID);
    return poRow;
}

bool bIsBelow(const QTreeWidgetItem *poItem, const QTreeWidgetItem *poRow)
{
    for (const QTreeWidgetItem *po = poItem ? poItem->parent() : nullptr; po; po = po->parent())
        if (po == poRow)
            return true;
    return false;
}

}  // namespace

QModelIndex QVX_DlgInfoTree::oGetIndex(QTreeWidgetItem *poItem) const
{
    return indexFromItem(poItem, 0);
}

void QVX_DlgInfoTree::vForgetRowsBelow(QTreeWidgetItem *poRow)
{
    oSelectedItems.erase(std::remove_if(oSelectedItems.begin(), oSelectedItems.end(),
                                        [poRow](QTreeWidgetItem *po) { return bIsBelow(po, poRow); }),
                         oSelectedItems.end());
    if (bIsBelow(poContextItem, poRow))
        poContextItem = nullptr;
}

void QVX_DlgInfoTree::vDropReleasedValues()
{
    for (BaseChannelInfoItems *po : loChannelItems())
        po->vDropReleasedValues();
}

void QVX_DlgInfoTree::slSetCalcValueInfo(int32_t lChID, QVX_CalcValueInfo *poInfo)
{
    if (!poInfo)
        return;
    BaseChannelInfoItems *poGroup = oAnalogChannelItems.value(lChID, nullptr);
    if (!poGroup)
        poGroup = oDigitalChannelItems.value(lChID, nullptr);
    if (!poGroup && poMiscItems && poMiscItems->poChannel && poMiscItems->poChannel->lGetChID() == lChID)
        poGroup = poMiscItems;
    // A report that arrives after its channel dropped the record is not
    // read: the record is gone.
    if (!poGroup || !poGroup->bIsHeld(poInfo))
        return;
    const int lJobID = poInfo->lGetJobId();
    const bool bReplacesPlaceholder = poGroup->bShowsPlaceholder(lJobID);
    const bool bFirstValue = poGroup->bSetCalcValueInfo(poInfo);
    if (poGroup->bRebuildNeeded) {
        // A placeholder's row has no states worth keeping; storing them
        // would fold the first real value.
        if (!bReplacesPlaceholder)
            slStoreItemExpandedStates();
        vBuildTree(bSelectMode, false);
    }
    if (bFirstValue) {
        scrollToBottom();
        lScrollBarPos = poScrollBar->value();
    }
}

void QVX_DlgInfoTree::slRemoveCalcValueInfo(QVX_Channel *poChannel, QVX_CalcValueInfo *poInfo)
{
    // The report may come after the channel deleted the record (or itself):
    // both pointers are only compared. Misc is asked too, so that no group
    // keeps a record its channel dropped.
    if (!poInfo)
        return;
    for (BaseChannelInfoItems *poGroup : loChannelItems()) {
        if (poChannel && poGroup->poChannel != poChannel)
            continue;
        for (auto it = poGroup->oValueInfos.cbegin(); it != poGroup->oValueInfos.cend(); ++it) {
            if (it.value() == poInfo) {
                poGroup->vRemoveValue(it.key());
                break;
            }
        }
    }
}

void QVX_DlgInfoTree::vSetJobProgress(int lJobID, uint32_t dwJobProgress)
{
    for (BaseChannelInfoItems *po : loChannelItems())
        po->vSetJobProgress(lJobID, dwJobProgress);
}

void QVX_DlgInfoTree::vSetCalcItemNotValid(int lJobID)
{
    for (BaseChannelInfoItems *po : loChannelItems()) {
        if (QVX_TreeInfoItem *poRow = po->oValueItems.value(lJobID, nullptr))
            vForgetRowsBelow(poRow);
        po->vSetCalcItemNotValid(lJobID);
    }
}

void QVX_DlgInfoTree::vAddPlugInInfo(int lPlugInID, const QStringList &oStrList, const QIcon &oPlugInIcon)
{
    if (oStrList.size() < 3)
        return;
    const QString &sGroup = oStrList.at(0);
    const QString &sPlugIn = oStrList.at(1);
    PlugInInfo &roInfo = oPlugInInfos[sGroup][sPlugIn];
    roInfo.lPlugInID = lPlugInID;
    roInfo.sText = sPlugIn;
    roInfo.oLines = oStrList.mid(2);
    // Select mode lists only what it can hide; the next normal build shows
    // the block from the map.
    if (bSelectMode)
        return;

    QTreeWidgetItem *poGroupRow = nullptr;
    QTreeWidgetItem *poPlugInRow = poFindPlugInRow(this, sPlugIn);
    if (!poPlugInRow) {
        poGroupRow = poFindPlugInRow(this, sGroup);
        if (!poGroupRow) {
            poGroupRow = poNewPlugInRow(nullptr, sGroup, lPlugInID);
            QFont oFont = poGroupRow->font(0);
            oFont.setWeight(klBoldWeight);
            poGroupRow->setFont(0, oFont);
            addTopLevelItem(poGroupRow);
        }
        poPlugInRow = poNewPlugInRow(poGroupRow, sPlugIn, lPlugInID);
        poPlugInRow->setIcon(0, oPlugInIcon);
        poPlugInRow->setForeground(0, QBrush(Qt::blue));
    } else {
        vForgetRowsBelow(poPlugInRow);
        qDeleteAll(poPlugInRow->takeChildren());
    }
    for (const QString &sLine : roInfo.oLines)
        poNewPlugInRow(poPlugInRow, sLine, lPlugInID);
    if (poGroupRow)
        poGroupRow->setExpanded(true);
    poPlugInRow->setExpanded(true);
}

void vDrawRowProgress(QVX_DlgInfoTree *poTree, QTreeWidgetItem *poRow, int lProgress, bool bMainRow)
{
    if (!poTree || !poRow)
        return;
    // One set of options and one pixmap for the whole program: progress
    // comes often. They live until the process ends: pictures, icons and
    // fonts must not be destroyed after the application object, which
    // static objects would be.
    struct Painting
    {
        QStyleOptionViewItem oItemOption;
        QStyleOptionProgressBar oBarOption;
        QPixmap oPixmap;
    };
    static Painting *s_poPainting = nullptr;
    if (!s_poPainting) {
        s_poPainting = new Painting;
        s_poPainting->oItemOption.initFrom(poTree);
        s_poPainting->oBarOption.initFrom(poTree);
        s_poPainting->oBarOption.minimum = 0;
        s_poPainting->oBarOption.maximum = 100;
        s_poPainting->oBarOption.textAlignment = Qt::AlignLeft;
        s_poPainting->oBarOption.textVisible = true;
        s_poPainting->oBarOption.state |= QStyle::State_Horizontal;
    }
    QStyleOptionViewItem &roItem = s_poPainting->oItemOption;
    QStyleOptionProgressBar &roBar = s_poPainting->oBarOption;
    QPixmap *poPixmap = &s_poPainting->oPixmap;
    const QRect oRowRect = poTree->visualItemRect(poRow);
    roItem.index = poTree->oGetIndex(poRow);
    roItem.text = poRow->text(0);
    roItem.icon = poRow->icon(0);
    roItem.font = poRow->font(0);
    roItem.decorationSize = bMainRow ? QSize(16, 16) : QSize();
    roItem.features = QStyleOptionViewItem::HasDisplay;
    if (bMainRow && !roItem.icon.isNull())
        roItem.features |= QStyleOptionViewItem::HasDecoration;
    roItem.rect = oRowRect;
    roBar.progress = lProgress;
    roBar.text = poRow->text(0);
    if (oRowRect.isEmpty())
        return;
    // The style paints a row's background brush from the row's own top
    // left corner: the pixmap spans the row from there to the right edge of
    // column 0 (at least the column's width), one row high.
    const int lRight = poTree->columnViewportPosition(0) + poTree->columnWidth(0);
    const QSize oSize(std::max(1, std::max(poTree->columnWidth(0), lRight - oRowRect.left())), oRowRect.height());
    if (poPixmap->size() != oSize)
        *poPixmap = QPixmap(oSize);
    const QPalette::ColorGroup eGroup = poTree->isEnabled()
                                            ? (poTree->isActiveWindow() ? QPalette::Active : QPalette::Inactive)
                                            : QPalette::Disabled;
    poPixmap->fill(poTree->palette().color(eGroup, QPalette::Base));
    QStyle *poStyle = poTree->style();
    const QRect oText = poStyle->subElementRect(QStyle::SE_ItemViewItemText, &roItem, poTree);
    const int lBarLeft = std::max(0, oText.left() - oRowRect.left());
    roBar.rect = QRect(lBarLeft, 0, std::max(0, lRight - oRowRect.left() - lBarLeft), oRowRect.height());
    {
        QPainter oPainter(poPixmap);
        poStyle->drawControl(QStyle::CE_ProgressBarContents, &roBar, &oPainter, poTree);
    }
    poRow->setBackground(0, QBrush(*poPixmap));
    poTree->viewport()->update(oRowRect);
}

void QVX_DlgInfoTree::vDeleteAllCalcItems()
{
    QVector<QVX_FileChannel *> vpoChannels;
    auto vTake = [&vpoChannels](BaseChannelInfoItems *poGroup) {
        if (poGroup && poGroup->poChannel)
            if (QVX_FileChannel *poFile = poGroup->poChannel->poGetFileChannel())
                vpoChannels << poFile;
    };
    for (AnalogChannelInfoItems *poGroup : qAsConst(oAnalogChannelItems))
        vTake(poGroup);
    for (DigitalChannelInfoItems *poGroup : qAsConst(oDigitalChannelItems))
        vTake(poGroup);
    vTake(poMiscItems);
    QVector<int> vlJobs;
    for (QVX_FileChannel *poFile : qAsConst(vpoChannels)) {
        while (poFile->iGetNumCalcValueInfos() > 0) {
            const QVX_CalcValueInfo *poInfo = poFile->poGetCalcValueInfoAt(0);
            if (!poInfo)
                break;
            const int lJobId = poInfo->lGetJobId();
            if (poFile->dwRemoveCalcValueInfo(lJobId) != 0)
                break;
            if (!vlJobs.contains(lJobId))
                vlJobs << lJobId;
        }
    }
    // The jobs go with their values (the reset and a setup load have marked
    // them for removal already; those are left to end as marked).
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    for (const int lJobId : qAsConst(vlJobs)) {
        QVX_Job *poJob = poJobs->poGetJob(lJobId);
        if (qobject_cast<QVX_CalcJob *>(poJob) && !poJob->bGetRemoveRequest())
            poJobs->bDeleteJob(lJobId);
    }
    // No row may show a value that is gone.
    slStoreItemExpandedStates();
    vBuildTree(bSelectMode, true);
}
