// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsRectItem>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QVector>

#include <cstdint>

// One resize handle of an element item: its rectangle in item coordinates
// (corners inclusive) and its id, 1 to 8.
struct QVX_ReportItemHandle
{
    QRect oRect;
    int32_t lId = 0;
};

// The picture of one template element (text, display, image or line) on a
// page of the report editor. The item never changes the template: a resize
// with the mouse changes only its rectangle on screen; the editor turns the
// rectangle into an undo command on release, and the page is rebuilt from
// the template, so an item lives only until the next rebuild of its page.
//
// Scene units are screen pixels. The item keeps the default pen (black,
// width 1), so its bounding rectangle is its rectangle grown by half a unit.
// The page builder sets the item data: key 0 true (an element item), key 1
// the area index (page 0 or more, -2 header, -1 footer), key 2 the element's
// index in the list of its kind. The kind is type().
//
// Resizing snaps to the editor's grid when the window of the scene's first
// view has a checked "poCheckBoxGridSnap"; the spacing in mm is its
// "poDoubleSpinBoxGrid" and the scale its property "dZoomFactor" (scene
// units per mm). GUI thread only.
class QVX_ReportBaseItem : public QGraphicsRectItem
{
public:
    // oLimitRect: the rectangle of the item's area in scene coordinates;
    // resizing keeps the item inside it. lBorderWidth as the template stores
    // it (0 no border).
    QVX_ReportBaseItem(const QPixmap& oPicture, int32_t lBorderWidth, const QRectF& oLimitRect);

    void paint(QPainter* poPainter, const QStyleOptionGraphicsItem* poOption, QWidget* poWidget) override;

    // Replaces the eight handles by those of the rectangle with the given
    // inclusive integer corners (item coordinates).
    void vCreateHandles(int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom);

    // The cursor shown over handle lId (0: the body of the item); an id
    // outside 0 to 8 gives the arrow.
    static Qt::CursorShape eCursorShape(int32_t lId);

    QPixmap oPixmap;                // the element's picture at scene scale
    bool bHovered = false;          // the mouse is over the item: handles are drawn
    bool bCollision = false;        // overlaps another element of its area
    bool bBoundaryViolation = false;  // lies partly outside its area
    int32_t lBorderWidth = 0;
    int32_t lActiveHandle = 0;      // handle grabbed at the last press, 0 none
    QRectF oPressRect;              // bounding rectangle when a resize started
    QRect oHandleTemplate;          // one handle: 5 x 5 scene units
    QVector<QVX_ReportItemHandle> oHandles;
    QRectF oLimitRect;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* poEvent) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* poEvent) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* poEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* poEvent) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* poEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* poEvent) override;

private:
    // The first handle, in creation order, holding the point rounded to
    // integers (half away from zero); 0 for none.
    int32_t lHandleAt(const QPointF& oPos) const;
    // Changes the bounding rectangle oRect by the active handle for the
    // mouse at oPos (item coordinates) and oScenePos.
    void vDragHandle(QRectF& oRect, const QPointF& oPos, const QPointF& oScenePos, bool bSnap, bool bShift,
                     double dGrid) const;
};
