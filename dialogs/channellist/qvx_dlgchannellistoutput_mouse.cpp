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

// Shown on screen: not hidden and every parent expanded.
bool bIsShown(const QTreeWidgetItem *poItem)
{
    if (poItem->isHidden())
        return false;
    for (const QTreeWidgetItem *po = poItem->parent(); po; po = po->parent())
        if (!po->isExpanded() || po->isHidden())
            return false;
    return true;
}

}  // namespace

QVX_TreeChannelItem *QVX_DlgChannelListOutput::poRowAt(const QPoint &roViewportPos) const
{
    return poRowOf(itemAt(roViewportPos));
}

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

void QVX_DlgChannelListOutput::mousePressEvent(QMouseEvent *poEvent)
{
    Item *poItem = poRowAt(poEvent->pos());
    // The event's modifiers are the state at the click, also when Shift or
    // Control went down while another widget had the focus.
    bShiftHeld = poEvent->modifiers() & Qt::ShiftModifier;
    bControlHeld = poEvent->modifiers() & Qt::ControlModifier;
    switch (poEvent->button()) {
    case Qt::LeftButton:
        vLeftPress(poEvent, poItem);
        break;
    case Qt::RightButton:
        if (!bModifierSelection)
            clearSelection();
        if (poItem)
            poItem->setSelected(true);
        break;
    case Qt::MiddleButton:
        vMiddlePress(poItem);
        break;
    default:
        break;
    }
    // Sets the current cell (its column matters to the menus) and opens or
    // closes branches; it selects nothing in this view.
    QTreeWidget::mousePressEvent(poEvent);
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

void QVX_DlgChannelListOutput::mouseReleaseEvent(QMouseEvent *poEvent)
{
    if (poEvent->button() == Qt::LeftButton) {
        if (!(poEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            clearSelection();
            if (poPressedItem)
                poPressedItem->setSelected(true);
        }
        bDragAllowed = false;
    }
    QTreeWidget::mouseReleaseEvent(poEvent);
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

void QVX_DlgChannelListOutput::keyPressEvent(QKeyEvent *poEvent)
{
    switch (poEvent->key()) {
    case Qt::Key_Shift:
        bShiftHeld = true;
        break;
    case Qt::Key_Control:
        bControlHeld = true;
        break;
    case Qt::Key_Delete:
        slRemoveAssignedChannel();
        poEvent->accept();
        return;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(poEvent);
    if (poEvent->isAccepted())
        return;
    switch (poEvent->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
        break;
    default:
        // The main window runs its shortcuts on it; the key goes no further
        // up, so it is not handled twice.
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
        break;
    }
    poEvent->accept();
}

void QVX_DlgChannelListOutput::keyReleaseEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_Shift)
        bShiftHeld = false;
    else if (poEvent->key() == Qt::Key_Control)
        bControlHeld = false;
    QTreeWidget::keyReleaseEvent(poEvent);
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
