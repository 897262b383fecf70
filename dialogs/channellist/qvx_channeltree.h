// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_CHANNELTREE_H
#define QVX_CHANNELTREE_H

#include <QTreeWidget>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QVX_TreeChannelItem;

// What the input and the output channel tree share as widgets: Shift and
// Control as their click rules see them, a press sorted by button, a plain
// left click that leaves the pressed row alone selected, a left double
// click that opens the row's setup instead of expanding it, the keys
// (Delete is the tree's own; a key the tree does not use goes to the main
// window, sigRelayKeyEvent, and no further), the header's "Show" menu
// (the header's event filter is the tree) and the context menu of the row
// under the cursor or, from the menu key, of the current row. What the
// rows are and what a press does to them is the tree's. GUI thread only.
class QVX_ChannelTree : public QTreeWidget
{
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

    // Shown on screen: not hidden and every parent expanded.
    static bool bIsShown(const QTreeWidgetItem *poItem);

    // The modifiers of the last press, and the keys pressed and let go since.
    bool bShiftHeld = false;
    bool bControlHeld = false;
    // The row of the last press (null on the empty area); forgotten when
    // its row is deleted.
    QVX_TreeChannelItem *poPressedItem = nullptr;

Q_SIGNALS:
    void sigRelayKeyEvent(int lKey, Qt::KeyboardModifiers oModifiers);

protected:
    // The header's "Show" column chooser.
    virtual void vFillShowMenu(QMenu *poMenu) const = 0;
    // The context menu of a row (null: none), built for the selection now.
    virtual QMenu *poPrepareContextMenu(QVX_TreeChannelItem *poItem) = 0;
    // A press of the left, right or middle button on poItem (null: the
    // empty area), after the modifiers were taken.
    virtual void vLeftPress(QMouseEvent *poEvent, QVX_TreeChannelItem *poItem) = 0;
    virtual void vRightPress(QVX_TreeChannelItem *poItem) = 0;
    virtual void vMiddlePress(QVX_TreeChannelItem *poItem) = 0;
    // A drag ran since the left press: its release selects nothing. None
    // unless the tree says so.
    virtual bool bDragRan() const;
    // The left button let go, after the selection of a plain click.
    virtual void vLeftReleased() = 0;
    // A left double click on a row.
    virtual void vOpenSetup(const QVX_TreeChannelItem *poItem) = 0;
    // The Delete key.
    virtual void vDeleteKey() = 0;
    // A key the tree does not use that still does not go to the main
    // window: Shift and Control, whose state the click rules keep.
    virtual bool bKeepsKey(int lKey) const;

    QVX_TreeChannelItem *poRowAt(const QPoint &roViewportPos) const;

    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    void mousePressEvent(QMouseEvent *poEvent) override;
    void mouseReleaseEvent(QMouseEvent *poEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    void keyReleaseEvent(QKeyEvent *poEvent) override;
    void contextMenuEvent(QContextMenuEvent *poEvent) override;
};

#endif
