// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_reportbaseitem.h"

#include "report/editor/qvx_reportgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

// Lower bound for the width and the height a drag can leave; mouseMoveEvent() applies it after the
// mouse has set the edges.
constexpr double kMinSize = 10;  // scene units

// Rounds to the nearest integer, halves away from zero, so negative coordinates left of or above
// the item's origin round the same way as positive ones.
int32_t lRound(double d) { return static_cast<int32_t>(std::lround(d)); }

// Handle ids run down the left side (1 to 3), then top and bottom middle (4, 5), then down the
// right side (6 to 8). The comparisons such as h <= 3 and h >= 6 below depend on this numbering.
bool bIsCorner(int32_t lHandle) { return lHandle == 1 || lHandle == 3 || lHandle == 6 || lHandle == 8; }

// Grid snapping as the editor of the scene's first view has it set: the
// spacing in scene units, or 0 when snapping is off or there is no editor.
double dGridOf(const QGraphicsScene* poScene)
{
    // An item can be handled before it is in a scene or while no view shows it; both cases count
    // as snapping off.
    if (!poScene || poScene->views().isEmpty())
        return 0;
    const QWidget* poEditor = poScene->views().first()->window();
    // The settings are found by object name and by a dynamic property of the view's window.
    // Renaming one of them there raises no error; the lookup fails and snapping is simply off.
    const auto* poSnap = poEditor->findChild<QCheckBox*>(QStringLiteral("poCheckBoxGridSnap"));
    const auto* poSpacing = poEditor->findChild<QDoubleSpinBox*>(QStringLiteral("poDoubleSpinBoxGrid"));
    const double dZoom = poEditor->property("dZoomFactor").toDouble();
    // A missing property reads as 0, so the zoom test covers it as well as a zoom of zero or less.
    if (!poSnap || !poSnap->isChecked() || !poSpacing || !(dZoom > 0))
        return 0;
    // The spacing follows the zoom: a value of 5 at zoom 2 gives 10 scene units.
    return poSpacing->value() * dZoom;
}

}  // namespace

QVX_ReportBaseItem::QVX_ReportBaseItem(const QPixmap& oPicture, int32_t lBorderWidth, const QRectF& oLimitRect)
    : QGraphicsRectItem(0, 0, oPicture.width(), oPicture.height()),
      oPixmap(oPicture),
      lBorderWidth(lBorderWidth),
      oHandleTemplate(QPoint(0, 0), QPoint(4, 4)),
      oLimitRect(oLimitRect)
{
    setFlag(ItemIsSelectable);
    setFlag(ItemIsMovable);
    // Without this flag Qt does not report position changes to itemChange().
    setFlag(ItemSendsGeometryChanges);
    // Hover events are off by default, and the handles and cursor shapes depend on them.
    setAcceptHoverEvents(true);
    vCreateHandles(0, 0, oPicture.width() - 1, oPicture.height() - 1);
}

// Takes inclusive corner coordinates, hence the -1 at the callers. The template's 4 unit span
// makes boxes of 5 by 5. A picture of 100 by 60 gives r = 99 and b = 59, so handle 8 covers (95,
// 55) to (99, 59) and the middle boxes start at x = 47 and y = 27.
void QVX_ReportBaseItem::vCreateHandles(int32_t l, int32_t t, int32_t r, int32_t b)
{
    const int32_t hw = oHandleTemplate.right() - oHandleTemplate.left();
    const int32_t hh = oHandleTemplate.bottom() - oHandleTemplate.top();
    const int32_t lMidTop = t + (b - (t + hh)) / 2;
    const int32_t lMidLeft = l + (r - (l + hw)) / 2;
    const auto oBox = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return QRect(QPoint(x0, y0), QPoint(x1, y1)); };
    oHandles = {
        {oBox(l, t, l + hw, t + hh), 1},
        {oBox(l, lMidTop, l + hw, lMidTop + hh), 2},
        {oBox(l, b - hh, l + hw, b), 3},
        {oBox(lMidLeft, t, lMidLeft + hw, t + hh), 4},
        {oBox(lMidLeft, b - hh, lMidLeft + hw, b), 5},
        {oBox(r - hw, t, r, t + hh), 6},
        {oBox(r - hw, lMidTop, r, lMidTop + hh), 7},
        {oBox(r - hw, b - hh, r, b), 8},
    };
}

Qt::CursorShape QVX_ReportBaseItem::eCursorShape(int32_t lId)
{
    // Indexed by handle id, so the order must match vCreateHandles(). Entry 0 is the move cursor
    // for a point on no handle; opposite corners share a diagonal.
    static const Qt::CursorShape aeShapes[] = {Qt::SizeAllCursor,   Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                               Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeVerCursor,
                                               Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor};
    return lId >= 0 && lId <= 8 ? aeShapes[lId] : Qt::ArrowCursor;
}

int32_t QVX_ReportBaseItem::lHandleAt(const QPointF& oPos) const
{
    const QPoint o(lRound(oPos.x()), lRound(oPos.y()));
    // The first hit wins, which matters when boxes overlap. On an item 10 units wide they span 0
    // to 4, 2 to 6 and 5 to 9, so along the top edge x = 3 gives corner 1, x = 5 the middle handle
    // 4 and x = 7 corner 6.
    for (const QVX_ReportItemHandle& ro : oHandles)
        if (ro.oRect.contains(o))
            return ro.lId;
    return 0;
}

void QVX_ReportBaseItem::paint(QPainter* poPainter, const QStyleOptionGraphicsItem* poOption, QWidget*)
{
    // The picture is never scaled: while the mouse resizes the item only
    // the frame and the handles follow, until the page is rebuilt.
    const QRectF oPicture(0, 0, oPixmap.width(), oPixmap.height());
    // An item dragged smaller than its picture crops it. Using the same rectangle as target and
    // source keeps the scale at 1; an empty source rectangle stands for the whole pixmap.
    const QRectF oExposed = QRectF(poOption->rect).intersected(oPicture);
    const bool bPart = oExposed.width() < oPicture.width() || oExposed.height() < oPicture.height();
    poPainter->drawPixmap(oExposed, oPixmap, bPart ? oExposed : QRectF());

    poPainter->save();
    poPainter->setBrush(Qt::NoBrush);
    // A marked element shows its red frame instead of its border.
    if (bCollision || bBoundaryViolation) {
        poPainter->setPen(QPen(Qt::red, 1, Qt::SolidLine));
        poPainter->drawRect(poOption->rect);
    } else if (lBorderWidth > 0) {
        // A border of 20 gives a pen of about 2.8 units; one of 5 would give 0.7 and is raised to
        // 1 so that it stays visible.
        poPainter->setPen(
            QPen(Qt::black, std::max(1.0, lBorderWidth / 600.0 * 85), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        poPainter->drawRect(poOption->rect);
    }
    poPainter->restore();

    if (bHovered) {
        poPainter->save();
        poPainter->setPen(Qt::NoPen);
        poPainter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
        for (const QVX_ReportItemHandle& ro : oHandles)
            poPainter->drawRect(ro.oRect);
        poPainter->restore();
    }
}

void QVX_ReportBaseItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    bHovered = true;
    // Lifts the item over neighbours at the default level 0, so that they do not cover its
    // handles.
    setZValue(1);
    update();
}

void QVX_ReportBaseItem::hoverMoveEvent(QGraphicsSceneHoverEvent* poEvent)
{
    const Qt::CursorShape eShape = eCursorShape(lHandleAt(poEvent->pos()));
    // Override cursors form a stack. Changing the top entry instead of pushing one for each move
    // lets the single restore in hoverLeaveEvent() undo it.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(eShape));
    else
        QApplication::setOverrideCursor(QCursor(eShape));
}

void QVX_ReportBaseItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    bHovered = false;
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    setZValue(0);
    update();
}

void QVX_ReportBaseItem::mousePressEvent(QGraphicsSceneMouseEvent* poEvent)
{
    lActiveHandle = lHandleAt(poEvent->pos());
    if (lActiveHandle != 0) {
        // Must come before the base class call: a movable item would travel with the mouse while
        // its handle is dragged. mouseReleaseEvent() turns the flag on again.
        setFlag(ItemIsMovable, false);
        // Fixed reference for the whole drag; the current rectangle changes with each mouse move.
        oPressRect = boundingRect();
    }
    QGraphicsRectItem::mousePressEvent(poEvent);
}

void QVX_ReportBaseItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* poEvent)
{
    lActiveHandle = 0;
    setFlag(ItemIsMovable, true);
    QGraphicsRectItem::mouseReleaseEvent(poEvent);
}

// Changes only the edges of R that belong to the active handle. R and p are in item coordinates,
// oScenePos in scene coordinates because the grid is laid out there; g is used only when bSnap is
// set.
void QVX_ReportBaseItem::vDragHandle(QRectF& R, const QPointF& p, const QPointF& oScenePos, bool bSnap, bool bShift,
                                     double g) const
{
    const QRectF& S = oPressRect;
    const QRectF& L = oLimitRect;
    const int32_t h = lActiveHandle;
    if (bIsCorner(h) && bShift) {
        // The corner keeps the ratio; the mouse coordinate that moved
        // further drives the change.
        const double k = R.width() / R.height();
        switch (h) {
            case 1:
                // With a pressed rectangle of 200 by 100 and k = 2, a mouse at (20, 5) moves the
                // left edge to 20 and the top to 100 - 180 / 2 = 10, which leaves 180 by 90.
                if (std::fabs(p.x()) >= std::fabs(p.y())) {
                    R.setLeft(p.x());
                    R.setTop(S.height() - (S.width() - p.x()) / k);
                } else {
                    R.setTop(p.y());
                    R.setLeft(S.width() - (S.height() - p.y()) * k);
                }
                break;
            case 3:
                if (std::fabs(p.x() - S.x()) >= std::fabs(p.y() - S.y())) {
                    R.setLeft(p.x());
                    R.setBottom((S.width() - p.x()) / k);
                } else {
                    R.setBottom(p.y());
                    R.setLeft(S.width() - p.y() * k);
                }
                break;
            case 6:
                if (std::fabs(p.x() - S.width()) >= std::fabs(p.y())) {
                    R.setRight(p.x());
                    R.setTop(S.height() - p.x() / k);
                } else {
                    R.setTop(p.y());
                    R.setRight((S.height() - p.y()) * k);
                }
                break;
            default:
                if (p.x() - S.width() >= p.y() - S.height()) {
                    R.setRight(p.x());
                    R.setBottom(p.x() / k);
                } else {
                    R.setBottom(p.y());
                    R.setRight(p.y() * k);
                }
                break;
        }
        return;
    }

    // Corners snap the mouse point to the grid of the area, edges one
    // coordinate of it.
    QPointF q = p;
    if (bSnap && bIsCorner(h)) {
        // Grid positions count from the area's corner, not from the scene's origin: with the area
        // at x = 30 and a spacing of 10 they lie at 30, 40, 50. The result is mapped back because
        // R is in item coordinates.
        q = mapFromScene(QPointF(L.x() + dSnapToGrid(oScenePos.x() - L.x(), g),
                                 L.y() + dSnapToGrid(oScenePos.y() - L.y(), g)));
    } else if (bSnap && (h == 2 || h == 7)) {
        q = mapFromScene(QPointF(dSnapToGrid(oScenePos.x() - L.x(), g) + L.x(), oScenePos.y()));
    } else if (bSnap && (h == 4 || h == 5)) {
        q = mapFromScene(QPointF(oScenePos.x(), dSnapToGrid(oScenePos.y() - L.y(), g) + L.y()));
    }
    // A corner passes two of these four tests, an edge one: handle 6 sets right and top, handle 2
    // only left. Each setter leaves the opposite edge in place.
    if (h <= 3)
        R.setLeft(q.x());
    if (h >= 6)
        R.setRight(q.x());
    if (h == 1 || h == 4 || h == 6)
        R.setTop(q.y());
    if (h == 3 || h == 5 || h == 8)
        R.setBottom(q.y());
}

void QVX_ReportBaseItem::mouseMoveEvent(QGraphicsSceneMouseEvent* poEvent)
{
    if (lActiveHandle == 0) {
        QGraphicsRectItem::mouseMoveEvent(poEvent);
        return;
    }
    const int32_t h = lActiveHandle;
    // Read on each move, so a changed spacing, zoom or snap setting takes effect during a drag.
    const double g = dGridOf(scene());
    const bool bSnap = g > 0;
    // Compares for equality, so Shift together with another modifier does not count as Shift.
    const bool bShift = poEvent->modifiers() == Qt::ShiftModifier;
    // Corners snap only without Shift; edges whenever snapping is on.
    const bool bSnapHere = bSnap && (!bIsCorner(h) || !bShift);

    QRectF R = boundingRect();
    vDragHandle(R, poEvent->pos(), poEvent->scenePos(), bSnapHere, bShift, g);

    // The rectangle in the scene, without the pen's half unit. Mapped by its
    // corner, not normalised: a handle dragged past the opposite edge gives
    // a negative size, which the minimum size below catches.
    const QPointF oCorner = mapToScene(R.topLeft());
    // An item 100 wide has a bounding rectangle from -0.5 to 100.5 with the default pen; adding
    // 0.5 and taking 1 off the size gives back 0 and 100. Without this the item would grow by one
    // unit with each move.
    QRectF Q(oCorner.x() + 0.5, oCorner.y() + 0.5, R.width() - 1, R.height() - 1);

    // The area's edges stop the item.
    const QRectF& L = oLimitRect;
    // The second coordinate of each test point lies on the area's own edge, so only the first can
    // fail. setLeft() and setTop() keep the opposite edge, so the item shrinks rather than shifts:
    // 25 to 125 in an area starting at 30 becomes 30 to 125.
    if (!L.contains(QPointF(Q.left(), L.top())))
        Q.setLeft(L.left());
    if (!L.contains(QPointF(L.left(), Q.top())))
        Q.setTop(L.top());
    if (!L.contains(QPointF(Q.right(), L.bottom())))
        Q.setWidth(L.right() - Q.x());
    if (!L.contains(QPointF(L.right(), Q.bottom())))
        Q.setHeight(L.bottom() - Q.y());

    // Never below 10 units: the dragged edge stops, the opposite one stays.
    const bool bSnapMin = bSnap && !bShift;
    // Also catches negative widths. A left edge dragged to 97 with the right one at 100 goes back
    // to 90 without snapping. Handles 4 and 5 have no branch because they do not change the width.
    if (Q.width() < kMinSize) {
        if (h >= 6)
            Q.setWidth(bSnapMin ? dSnapToGrid(Q.x() + kMinSize, g) - Q.x() : kMinSize);
        else if (h <= 3)
            Q.setLeft(bSnapMin ? dSnapToGrid(Q.right() - kMinSize, g) : Q.right() - kMinSize);
    }
    if (Q.height() < kMinSize) {
        if (h == 3 || h == 5 || h == 8)
            Q.setHeight(bSnapMin ? dSnapToGrid(Q.y() + kMinSize, g) - Q.y() : kMinSize);
        else if (h == 1 || h == 4 || h == 6)
            Q.setTop(bSnapMin ? dSnapToGrid(Q.bottom() - kMinSize, g) : Q.bottom() - kMinSize);
    }

    // The item's position stays; the rectangle moves within its coordinates, so dragging the left
    // edge out by 20 gives x = -20 while the picture stays at 0. The size is taken over
    // unconverted, which requires an item without scale or rotation.
    const QRectF oRect(mapFromScene(Q.topLeft()), Q.size());
    setRect(oRect);
    // Painting and hit testing both use these boxes, so they have to follow each change of the
    // rectangle.
    vCreateHandles(lRound(oRect.x()), lRound(oRect.y()), lRound(oRect.x() + oRect.width()) - 1,
                   lRound(oRect.y() + oRect.height()) - 1);
    QGraphicsRectItem::mouseMoveEvent(poEvent);
}
