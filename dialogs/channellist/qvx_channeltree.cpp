// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_channeltree.h"

#include "dialogs/channellist/qvx_treechannelitem.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

bool QVX_ChannelTree::bIsShown(const QTreeWidgetItem *poItem)
{
    if (poItem->isHidden())
        return false;
    for (const QTreeWidgetItem *po = poItem->parent(); po; po = po->parent())
        if (!po->isExpanded() || po->isHidden())
            return false;
    return true;
}

bool QVX_ChannelTree::bDragRan() const
{
    return false;
}

bool QVX_ChannelTree::bKeepsKey(int lKey) const
{
    return lKey == Qt::Key_Shift || lKey == Qt::Key_Control;
}

QVX_TreeChannelItem *QVX_ChannelTree::poRowAt(const QPoint &roViewportPos) const
{
    return dynamic_cast<QVX_TreeChannelItem *>(itemAt(roViewportPos));
}

bool QVX_ChannelTree::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched == header() && poEvent->type() == QEvent::ContextMenu) {
        const auto *poMenuEvent = static_cast<QContextMenuEvent *>(poEvent);
        QMenu oMenu(this);
        vFillShowMenu(&oMenu);
        oMenu.exec(poMenuEvent->globalPos());
        return true;
    }
    return QTreeWidget::eventFilter(poWatched, poEvent);
}

void QVX_ChannelTree::mousePressEvent(QMouseEvent *poEvent)
{
    QVX_TreeChannelItem *poItem = poRowAt(poEvent->pos());
    // The event's modifiers are the state at the click, also when Shift or
    // Control went down while another widget had the focus.
    bShiftHeld = poEvent->modifiers() & Qt::ShiftModifier;
    bControlHeld = poEvent->modifiers() & Qt::ControlModifier;
    switch (poEvent->button()) {
    case Qt::LeftButton:
        vLeftPress(poEvent, poItem);
        break;
    case Qt::RightButton:
        vRightPress(poItem);
        break;
    case Qt::MiddleButton:
        vMiddlePress(poItem);
        break;
    default:
        break;
    }
    // Sets the current cell (its column matters to the menus) and opens or
    // closes branches; the trees' own rules did the selecting.
    QTreeWidget::mousePressEvent(poEvent);
}

void QVX_ChannelTree::mouseReleaseEvent(QMouseEvent *poEvent)
{
    if (poEvent->button() == Qt::LeftButton) {
        const bool bModified = poEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (!bDragRan() && !bModified) {
            clearSelection();
            if (poPressedItem)
                poPressedItem->setSelected(true);
        }
        vLeftReleased();
    }
    QTreeWidget::mouseReleaseEvent(poEvent);
}

void QVX_ChannelTree::mouseDoubleClickEvent(QMouseEvent *poEvent)
{
    // The view's own double click (expand / collapse) does not run: a
    // double click opens the row's setup.
    if (poEvent->button() != Qt::LeftButton)
        return;
    if (const QVX_TreeChannelItem *poItem = poRowAt(poEvent->pos()))
        vOpenSetup(poItem);
}

void QVX_ChannelTree::keyPressEvent(QKeyEvent *poEvent)
{
    switch (poEvent->key()) {
    case Qt::Key_Shift:
        bShiftHeld = true;
        break;
    case Qt::Key_Control:
        bControlHeld = true;
        break;
    case Qt::Key_Delete:
        vDeleteKey();
        // Handled here: the main window must not act on it as well.
        poEvent->accept();
        return;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(poEvent);
    if (poEvent->isAccepted())
        return;
    // The main window runs its shortcuts on the key; it goes no further up,
    // so it is not handled twice.
    if (!bKeepsKey(poEvent->key()))
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->accept();
}

void QVX_ChannelTree::keyReleaseEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_Shift)
        bShiftHeld = false;
    else if (poEvent->key() == Qt::Key_Control)
        bControlHeld = false;
    QTreeWidget::keyReleaseEvent(poEvent);
}

void QVX_ChannelTree::contextMenuEvent(QContextMenuEvent *poEvent)
{
    QTreeWidgetItem *poAt = nullptr;
    QPoint oGlobal = poEvent->globalPos();
    if (poEvent->reason() == QContextMenuEvent::Keyboard) {
        // The menu key: the current row's menu, below that row.
        poAt = currentItem();
        if (poAt)
            oGlobal = viewport()->mapToGlobal(visualItemRect(poAt).center());
    } else {
        poAt = itemAt(poEvent->pos());
    }
    if (QMenu *poMenu = poPrepareContextMenu(dynamic_cast<QVX_TreeChannelItem *>(poAt)))
        poMenu->exec(oGlobal);
}
