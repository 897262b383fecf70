// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse and key handling of the output channel tree: its own selection
// rules for plain, Shift and Control clicks (none by left clicks while a run
// is active), the right press, Delete, the relay of unused keys to the main
// window, and the selected outputs the commands work on.
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdochannel.h"

namespace {

using Item = QVX_TreeChannelItem;

Item *poRowOf(QTreeWidgetItem *poItem) { return dynamic_cast<Item *>(poItem); }

}  // namespace

bool QVX_DlgChannelListOutput::bIsEditable() const
{
    // Tree, dock page, dock window, main window. The main window is asked by
    // its run property, so that this list needs none of its declarations.
    const QWidget *poWindow = this;
    for (int i = 0; i < 3 && poWindow; ++i)
        poWindow = poWindow->parentWidget();
    if (!poWindow || !poWindow->inherits("QVX_MainWindow"))
        return true;
    return !poWindow->property("runActive").toBool();
}

void QVX_DlgChannelListOutput::vClearSelection()
{
    clearSelection();
}

void QVX_DlgChannelListOutput::vRightPress(QVX_TreeChannelItem *poItem)
{
    if (!bModifierSelection)
        clearSelection();
    if (poItem)
        poItem->setSelected(true);
}

void QVX_DlgChannelListOutput::vLeftPress(QMouseEvent *, Item *poItem)
{
    poPrevPressedItem = poPressedItem;
    poPressedItem = poItem;
    const bool bEditable = bIsEditable();
    bDragAllowed = bEditable;
    if (!bEditable || !poItem || poItem->isSelected()) {
        if (bControlHeld && poItem)
            poItem->setSelected(false);
    } else if (bShiftHeld) {
        clearSelection();
        vSelectRange(poPrevPressedItem, poItem);
    } else if (bControlHeld) {
        poItem->setSelected(true);
    } else {
        clearSelection();
        poItem->setSelected(true);
    }
    bModifierSelection = bShiftHeld || bControlHeld;
}

void QVX_DlgChannelListOutput::vSelectRange(QTreeWidgetItem *poFrom, QTreeWidgetItem *poTo)
{
    // Tree order, both ends included, whichever comes first; without an
    // anchor the range runs from the clicked row to the end of the tree.
    bool bInside = false;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem *poRow = *it;
        const bool bEnd = poRow == poFrom || poRow == poTo;
        const bool bFirst = !bInside && bEnd;
        if (bFirst)
            bInside = true;
        if (bInside && bIsShown(poRow))
            poRow->setSelected(true);
        if (bEnd && poFrom && (!bFirst || poFrom == poTo))
            break;
    }
}

void QVX_DlgChannelListOutput::vLeftReleased()
{
    bDragAllowed = false;
}

void QVX_DlgChannelListOutput::mouseMoveEvent(QMouseEvent *poEvent)
{
    if (bDragAllowed && (poEvent->buttons() & Qt::LeftButton)) {
        // The first move after the press starts the drag.
        bDragAllowed = false;
        vStartDragOut(poEvent->modifiers());
        return;
    }
    // Hover only: the view neither extends a selection nor drags items.
    if (!(poEvent->buttons() & Qt::LeftButton))
        QTreeWidget::mouseMoveEvent(poEvent);
}

void QVX_DlgChannelListOutput::vDeleteKey()
{
    slRemoveAssignedChannel();
}

uint32_t QVX_DlgChannelListOutput::dwCollectSelectedAOChannels()
{
    vpoSelAOChannels.clear();
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it) {
        Item *poRow = poRowOf(*it);
        if (!poRow)
            continue;
        if (poRow->lType == TREEITEM_AO_GROUP) {
            // The root stands for every output below it.
            for (QTreeWidgetItemIterator below(poRow); *below; ++below) {
                Item *poBelow = poRowOf(*below);
                if (poBelow && poBelow->lType == TREEITEM_AO_CHANNEL && !poBelow->isHidden() && poBelow->poChannel)
                    if (QVX_DevAOChannel *po = poBelow->poChannel->poToDevAOChannel())
                        vpoSelAOChannels.push_back(po);
            }
            break;
        }
        if (poRow->lType == TREEITEM_AO_CARD) {
            for (int i = 0; i < poRow->childCount(); ++i) {
                Item *poChild = poRowOf(poRow->child(i));
                if (poChild && poChild->poChannel)
                    if (QVX_DevAOChannel *po = poChild->poChannel->poToDevAOChannel())
                        vpoSelAOChannels.push_back(po);
            }
        } else if (poRow->lType == TREEITEM_AO_CHANNEL && poRow->poChannel &&
                   !(poRow->parent() && poRow->parent()->isSelected())) {
            if (QVX_DevAOChannel *po = poRow->poChannel->poToDevAOChannel())
                vpoSelAOChannels.push_back(po);
        }
    }
    return static_cast<uint32_t>(vpoSelAOChannels.size());
}

uint32_t QVX_DlgChannelListOutput::dwCollectSelectedDOChannels()
{
    vpoSelDOChannels.clear();
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it) {
        Item *poRow = poRowOf(*it);
        if (!poRow)
            continue;
        if (poRow->lType == TREEITEM_DO_GROUP) {
            for (QTreeWidgetItemIterator below(poRow); *below; ++below) {
                Item *poBelow = poRowOf(*below);
                if (poBelow && poBelow->lType == TREEITEM_DO_CHANNEL && !poBelow->isHidden() && poBelow->poChannel)
                    if (QVX_DevDOChannel *po = poBelow->poChannel->poToDevDOChannel())
                        vpoSelDOChannels.push_back(po);
            }
            break;
        }
        if (poRow->lType == TREEITEM_DO_CARD) {
            for (int i = 0; i < poRow->childCount(); ++i) {
                Item *poChild = poRowOf(poRow->child(i));
                if (poChild && poChild->poChannel)
                    if (QVX_DevDOChannel *po = poChild->poChannel->poToDevDOChannel())
                        vpoSelDOChannels.push_back(po);
            }
        } else if (poRow->lType == TREEITEM_DO_CHANNEL && poRow->poChannel &&
                   !(poRow->parent() && poRow->parent()->isSelected())) {
            if (QVX_DevDOChannel *po = poRow->poChannel->poToDevDOChannel())
                vpoSelDOChannels.push_back(po);
        }
    }
    return static_cast<uint32_t>(vpoSelDOChannels.size());
}
