// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_MDIAREA_H
#define QVX_MDIAREA_H

#include <QList>
#include <QMdiArea>
#include <QPoint>

class QRubberBand;

// The main window's display area. Besides the toolkit's multiple-document area it
// tiles the sub-windows in a grid (automatic or rows x columns), in horizontal or
// vertical strips, cascades them, re-applies the last arrangement on every resize
// until the user moves or resizes a window, snaps a dragged window to the left or
// right half or the whole area, shows the windows as closable tabs, and leaves
// arrow and page keys to the main window. Geometry is in pixels of the area.
class QVX_MdiArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit QVX_MdiArea(QWidget *poParent = nullptr);

    // Adds the display window (a QVX_BaseDisplay) as a sub-window with the flags and
    // icon; the area then watches the sub-window for snapping and for manual layout
    // changes.
    QMdiSubWindow *addDisplaySubWindow(QWidget *poDisplay, const QIcon &oIcon,
                                       Qt::WindowFlags oFlags = Qt::WindowFlags());
    // Activates the sub-window at lIndex in creation order; a negative index or one
    // not below the number of sub-windows does nothing (an index from a setup file).
    void vActivateSubWindow(int lIndex);
    // The display types of the display sub-windows in creation order. When the active
    // sub-window holds a display, its position in the creation-ordered sub-window list
    // is written to rlActiveIndex; otherwise rlActiveIndex is left alone.
    QList<int> oGetDisplayTypes(int &rlActiveIndex) const;
    // Grid of lRows x lColumns cells over the area; windows are placed in creation
    // order, row by row; empty cells are absorbed by windows two rows high.
    void tileRowsColumns(const QList<QMdiSubWindow *> &loSubWindows, int lRows, int lColumns);

    // The area shows its sub-windows as tabs (read by the main window's close slots).
    bool bTabMode = false;
    // Arrangement re-applied on resize: 0 none, 1 grid, 2 horizontal strips,
    // 3 vertical strips, 4 cascade.
    int lTileMode = 0;

public Q_SLOTS:
    void slTileSubWindows();
    void slHorizontalTile();
    void slVerticalTile();
    void slCascadeSubWindows();
    // Asks for rows and columns in a modal dialog, then tiles with them.
    void slCustomTile();
    void slSetTabMode(bool bState);

Q_SIGNALS:
    // The close button of tab lIndex was pressed; the area does not close the tab.
    void sigTabClosed(int lIndex);

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;

private:
    void vFilterMove(QMdiSubWindow *poSubWindow, const QMoveEvent *poEvent);
    void vFilterRelease();

    QMdiSubWindow *poSnapSubWindow = nullptr;
    QRubberBand *poRubberBand = nullptr;
    // Position of the dragged window before the drag; (0, 0) means none is recorded.
    QPoint oDragStartPos;
};

#endif
