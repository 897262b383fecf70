// SPDX-License-Identifier: GPL-3.0-or-later
// The report editor's page items on a real scene: the eight handles and the
// handle a press takes, the hover cursors and their one restore, the frames
// a marked or bordered element shows, the hatched paper, and resizing with
// the mouse (area edges, minimum size, Shift on corners, grid snapping).
#include "report/qvx_reportdisplayitem.h"
#include "report/qvx_reportimageitem.h"
#include "report/qvx_reportlineitem.h"
#include "report/qvx_reportpaperitem.h"
#include "report/qvx_reporttextitem.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The solid green lets frames() tell the picture itself apart from a red or black frame and from
// the white background.
QPixmap oPicture(int w, int h)
{
    QPixmap o(w, h);
    o.fill(Qt::green);
    return o;
}

// Hands the event straight to the item through the scene, so no view or real mouse is needed and a
// point outside the item still arrives. oPos is in item coordinates; the scene position is derived
// from it so that both agree.
void vHover(QGraphicsScene& oScene, QGraphicsItem* po, QEvent::Type eType, const QPointF& oPos = QPointF())
{
    QGraphicsSceneHoverEvent oEvent(eType);
    oEvent.setPos(oPos);
    oEvent.setScenePos(po->mapToScene(oPos));
    oScene.sendEvent(po, &oEvent);
}

// Delivers like vHover, with a left button drag spelled out as Qt reports it.
void vMouse(QGraphicsScene& oScene, QGraphicsItem* po, QEvent::Type eType, const QPointF& oPos,
            Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent oEvent(eType);
    oEvent.setPos(oPos);
    oEvent.setScenePos(po->mapToScene(oPos));
    // button() names the button that caused the event, so a move has none; buttons() is the state
    // afterwards, so a move still holds the left button and a release no longer does.
    oEvent.setButton(eType == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    oEvent.setButtons(eType == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    oEvent.setModifiers(eModifiers);
    oScene.sendEvent(po, &oEvent);
}

// The editor's grid widgets as the item finds them: in the window of the
// scene's first view.
struct EditorWindow
{
    // The child widgets belong to oWindow and go with it, while the view only refers to the scene.
    // The window is never shown; the view just has to be attached to the scene, and the object
    // names and the zoom property must stay as written for the lookup to work.
    explicit EditorWindow(QGraphicsScene* poScene, double dSpacing, double dZoom)
    {
        auto* poLayout = new QVBoxLayout(&oWindow);
        auto* poSnap = new QCheckBox(&oWindow);
        poSnap->setObjectName("poCheckBoxGridSnap");
        poSnap->setChecked(true);
        auto* poSpacing = new QDoubleSpinBox(&oWindow);
        poSpacing->setObjectName("poDoubleSpinBoxGrid");
        // The range comes before the value because a spin box clamps what it is given to its
        // current range.
        poSpacing->setRange(0.1, 99.99);
        poSpacing->setValue(dSpacing);
        poLayout->addWidget(poSnap);
        poLayout->addWidget(poSpacing);
        poLayout->addWidget(new QGraphicsView(poScene, &oWindow));
        oWindow.setProperty("dZoomFactor", dZoom);
    }
    QWidget oWindow;
};

}  // namespace

// Each test builds its own scene and items. The override cursor is the exception: it belongs to
// the whole application, so hoverCursors() has to end with none set.
class QVX_ReportItemsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typesAndFlags();
    void handles();
    void pressTakesTheLowestHandle_data();
    void pressTakesTheLowestHandle();
    void hoverCursors();
    void frames_data();
    void frames();
    void paperIsHatched();
    void resize_data();
    void resize();
};

// The type numbers count up from QGraphicsItem::UserType (65536) and must stay distinct for casts
// by type to work.
void QVX_ReportItemsTest::typesAndFlags()
{
    const QPixmap o = oPicture(20, 10);
    QCOMPARE(QVX_ReportTextItem(o, 0, QRectF()).type(), 65537);
    QCOMPARE(QVX_ReportDisplayItem(o, 0, QRectF()).type(), 65538);
    QCOMPARE(QVX_ReportImageItem(o, 0, QRectF()).type(), 65539);
    QCOMPARE(QVX_ReportLineItem(o, 0, QRectF()).type(), 65540);
    // The last argument must not shift or size the item: rect() still starts at (0, 0) with the
    // picture's size. The bounding rectangle adds half a unit of pen on each side, so 20 x 10
    // becomes 21 x 11 from (-0.5, -0.5).
    const QVX_ReportTextItem oItem(o, 3, QRectF(1, 2, 3, 4));
    QCOMPARE(oItem.rect(), QRectF(0, 0, 20, 10));
    QCOMPARE(oItem.boundingRect(), QRectF(-0.5, -0.5, 21, 11));
    QVERIFY(oItem.flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(oItem.flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(oItem.acceptHoverEvents());
}

// The ids run down the left column (1 to 3), then top and bottom middle (4, 5), then down the
// right column (6 to 8). QRect built from two points includes both, so 0 to 4 is a square of five
// pixels, and the far ones end on the last pixel, 99 and 49.
void QVX_ReportItemsTest::handles()
{
    const QVX_ReportTextItem oItem(oPicture(100, 50), 0, QRectF());
    const QVector<QRect> loExpected = {
        QRect(QPoint(0, 0), QPoint(4, 4)),     QRect(QPoint(0, 22), QPoint(4, 26)),
        QRect(QPoint(0, 45), QPoint(4, 49)),   QRect(QPoint(47, 0), QPoint(51, 4)),
        QRect(QPoint(47, 45), QPoint(51, 49)), QRect(QPoint(95, 0), QPoint(99, 4)),
        QRect(QPoint(95, 22), QPoint(99, 26)), QRect(QPoint(95, 45), QPoint(99, 49)),
    };
    QCOMPARE(oItem.oHandles.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // Ids start at 1 because 0 in lActiveHandle means that no handle is held.
        QCOMPARE(oItem.oHandles[i].lId, i + 1);
        QCOMPARE(oItem.oHandles[i].oRect, loExpected[i]);
    }
}

void QVX_ReportItemsTest::pressTakesTheLowestHandle_data()
{
    QTest::addColumn<QPointF>("oPos");
    QTest::addColumn<int>("lHandle");
    // An 8 x 8 item: every handle overlaps its neighbours.
    QTest::newRow("corner of 1, 2, 4") << QPointF(3, 3) << 1;
    // Row 5 lies just below the upper handles, which cover rows 0 to 4, so handle 1 no longer
    // competes.
    QTest::newRow("2 over 3, 5, 7") << QPointF(3, 5) << 2;
    // -0.4 rounds to column 0, the first one of handle 3; the next row's -0.6 rounds to -1 and
    // misses them all.
    QTest::newRow("rounded half away from zero") << QPointF(-0.4, 6.5) << 3;
    QTest::newRow("outside every handle") << QPointF(-0.6, 3) << 0;
}

void QVX_ReportItemsTest::pressTakesTheLowestHandle()
{
    QFETCH(QPointF, oPos);
    QFETCH(int, lHandle);
    QGraphicsScene oScene;
    auto* po = new QVX_ReportTextItem(oPicture(8, 8), 0, QRectF(-100, -100, 200, 200));
    oScene.addItem(po);
    vMouse(oScene, po, QEvent::GraphicsSceneMousePress, oPos);
    QCOMPARE(po->lActiveHandle, lHandle);
    // While a handle is held the item must not be movable, or the same drag would also shift it;
    // the release has to give the flag back.
    QCOMPARE(bool(po->flags() & QGraphicsItem::ItemIsMovable), lHandle == 0);
    if (lHandle != 0)
        QCOMPARE(po->oPressRect, po->boundingRect());
    vMouse(oScene, po, QEvent::GraphicsSceneMouseRelease, oPos);
    QCOMPARE(po->lActiveHandle, 0);
    QVERIFY(po->flags() & QGraphicsItem::ItemIsMovable);
}

void QVX_ReportItemsTest::hoverCursors()
{
    QGraphicsScene oScene;
    auto* poFirst = new QVX_ReportImageItem(oPicture(100, 50), 0, QRectF());
    auto* poSecond = new QVX_ReportLineItem(oPicture(100, 50), 0, QRectF());
    oScene.addItem(poFirst);
    oScene.addItem(poSecond);
    poSecond->setPos(200, 0);

    // Entering also raises the item to z 1, above neighbours left at 0, and leaving must lower it
    // again.
    vHover(oScene, poFirst, QEvent::GraphicsSceneHoverEnter);
    QVERIFY(poFirst->bHovered);
    QCOMPARE(poFirst->zValue(), 1.0);
    // The first eight points hit handles 1 to 8 in order, so opposite corners share a diagonal
    // cursor; the last point is in the middle, clear of every handle, and gets the move cursor.
    const struct
    {
        QPointF oPos;
        Qt::CursorShape eShape;
    } aRows[] = {
        {{2, 2}, Qt::SizeFDiagCursor},  {{1, 24}, Qt::SizeHorCursor},   {{2, 48}, Qt::SizeBDiagCursor},
        {{49, 1}, Qt::SizeVerCursor},   {{49, 47}, Qt::SizeVerCursor},  {{97, 2}, Qt::SizeBDiagCursor},
        {{98, 25}, Qt::SizeHorCursor},  {{99, 49}, Qt::SizeFDiagCursor}, {{50, 25}, Qt::SizeAllCursor},
    };
    for (const auto& ro : aRows) {
        vHover(oScene, poFirst, QEvent::GraphicsSceneHoverMove, ro.oPos);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), ro.eShape);
    }
    // The moves changed one override cursor in place: one restore clears it.
    vHover(oScene, poFirst, QEvent::GraphicsSceneHoverLeave);
    QVERIFY(!poFirst->bHovered);
    QCOMPARE(poFirst->zValue(), 0.0);
    QVERIFY(!QApplication::overrideCursor());

    // A second item of another class must be able to set and clear the cursor again after the
    // first one has let go of it.
    vHover(oScene, poSecond, QEvent::GraphicsSceneHoverEnter);
    vHover(oScene, poSecond, QEvent::GraphicsSceneHoverMove, QPointF(50, 2));
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    vHover(oScene, poSecond, QEvent::GraphicsSceneHoverLeave);
    QVERIFY(!QApplication::overrideCursor());

    // Ids outside the known range fall back to the arrow.
    QCOMPARE(QVX_ReportBaseItem::eCursorShape(9), Qt::ArrowCursor);
    QCOMPARE(QVX_ReportBaseItem::eCursorShape(-1), Qt::ArrowCursor);
}

void QVX_ReportItemsTest::frames_data()
{
    QTest::addColumn<bool>("bMarked");
    QTest::addColumn<bool>("bHovered");
    QTest::addColumn<int>("lBorder");
    QTest::addColumn<QColor>("oEdge");    // the item's left edge
    QTest::addColumn<QColor>("oInside");  // 30 units inside it
    QTest::newRow("plain, no border") << false << false << 0 << QColor(Qt::green) << QColor(Qt::green);
    QTest::newRow("thin border") << false << false << 3 << QColor(Qt::black) << QColor(Qt::green);
    // Even if centred on the edge, a pen 85 wide reaches 42.5 units inwards and so covers the
    // point at 30.
    QTest::newRow("border 600 is 85 wide") << false << false << 600 << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("marked without border") << true << false << 0 << QColor(Qt::red) << QColor(Qt::green);
    // Green at 30 units shows that the wide border is not drawn beneath the red frame.
    QTest::newRow("marked replaces the border") << true << false << 600 << QColor(Qt::red) << QColor(Qt::green);
    QTest::newRow("hovered shows handles") << false << true << 0 << QColor(Qt::red) << QColor(Qt::green);
}

void QVX_ReportItemsTest::frames()
{
    QFETCH(bool, bMarked);
    QFETCH(bool, bHovered);
    QFETCH(int, lBorder);
    QFETCH(QColor, oEdge);
    QFETCH(QColor, oInside);
    QGraphicsScene oScene(0, 0, 200, 100);
    oScene.setBackgroundBrush(Qt::white);
    auto* po = new QVX_ReportDisplayItem(oPicture(100, 50), lBorder, QRectF());
    oScene.addItem(po);
    // With the item here, image pixel (50, 27) is its point (0, 2), within handle 1, and pixel
    // (80, 50) is its point (30, 25), which no handle covers.
    po->setPos(50, 25);
    // The states are set directly, so this checks painting alone, without the events that normally
    // lead to them.
    po->bBoundaryViolation = bMarked;
    po->bHovered = bHovered;
    QImage oImage(200, 100, QImage::Format_RGB32);
    QPainter oPainter(&oImage);
    // Source and target are the same size, so one scene unit is one pixel and the probes need no
    // scaling.
    oScene.render(&oPainter, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
    oPainter.end();
    // Row 26 of the item: inside its upper handles when hovered.
    QCOMPARE(oImage.pixelColor(50, 25 + 2), oEdge);
    QCOMPARE(oImage.pixelColor(50 + 30, 25 + 25), oInside);
}

void QVX_ReportItemsTest::paperIsHatched()
{
    QGraphicsScene oScene(0, 0, 60, 60);
    auto* po = new QVX_ReportPaperItem(0, 0, 60, 60);
    po->setBrush(Qt::white);
    oScene.addItem(po);
    // Without a pen no black outline can be counted as hatching inside the area.
    auto* poArea = oScene.addRect(10, 10, 40, 40, QPen(Qt::NoPen), QBrush(Qt::white));
    poArea->setZValue(1);
    QImage oImage(60, 60, QImage::Format_RGB32);
    // Grey counts as neither black nor white, so a paper that painted nothing would leave both
    // margin counts at 0.
    oImage.fill(Qt::gray);
    QPainter oPainter(&oImage);
    oScene.render(&oPainter, QRectF(0, 0, 60, 60), QRectF(0, 0, 60, 60));
    oPainter.end();
    int lBlackMargin = 0, lWhiteMargin = 0, lBlackArea = 0;
    // The outermost pixels are skipped to keep an outline of the paper out of the counts. That
    // leaves 58 x 58 - 40 x 40 = 1764 margin pixels, far more than the two thresholds of 100 need.
    for (int y = 1; y < 59; ++y)
        for (int x = 1; x < 59; ++x) {
            const bool bBlack = oImage.pixelColor(x, y) == Qt::black;
            const bool bInArea = x >= 10 && x < 50 && y >= 10 && y < 50;
            if (bInArea)
                lBlackArea += bBlack;
            else if (bBlack)
                ++lBlackMargin;
            else
                lWhiteMargin += oImage.pixelColor(x, y) == Qt::white;
        }
    QVERIFY(lBlackMargin > 100);
    QVERIFY(lWhiteMargin > 100);
    QCOMPARE(lBlackArea, 0);
}

void QVX_ReportItemsTest::resize_data()
{
    QTest::addColumn<int>("lHandle");
    QTest::addColumn<QPointF>("oTo");  // item coordinates
    QTest::addColumn<int>("eModifiers");
    QTest::addColumn<double>("dGrid");  // mm at zoom 2; 0 no snapping
    QTest::addColumn<QRectF>("oRect");  // in the scene, without the pen
    // A 100 x 50 item at (50, 50) in an area (0, 0) to (300, 200).
    const int n = Qt::NoModifier;
    const int s = Qt::ShiftModifier;
    // The pointer sets the edge of the bounding rectangle, and the rectangle ends half a unit of
    // pen before it: 120.5 gives 120.
    QTest::newRow("bottom right") << 8 << QPointF(120.5, 70.5) << n << 0.0 << QRectF(50, 50, 120, 70);
    QTest::newRow("middle right keeps the height") << 7 << QPointF(150.5, 10) << n << 0.0 << QRectF(50, 50, 150, 50);
    // The dragged edge stops 10 units from the opposite one, which stays put. In the next row the
    // right edge remains at 150, so the left one stops at 140.
    QTest::newRow("middle right past the left edge") << 7 << QPointF(-30, 25) << n << 0.0 << QRectF(50, 50, 10, 50);
    QTest::newRow("middle left past the right edge") << 2 << QPointF(180, 25) << n << 0.0 << QRectF(140, 50, 10, 50);
    QTest::newRow("top middle below the bottom") << 4 << QPointF(50, 90) << n << 0.0 << QRectF(50, 90, 100, 10);
    // The area ends at (300, 200), so from (50, 50) at most 250 x 150 fits.
    QTest::newRow("stopped by the right and bottom") << 8 << QPointF(500, 500) << n << 0.0
                                                     << QRectF(50, 50, 250, 150);
    QTest::newRow("stopped by the left and top") << 1 << QPointF(-100, -100) << n << 0.0 << QRectF(0, 0, 150, 100);
    // 73 snaps to 70 in the item, 120 in the scene; less the half pen that is 119.5, a width of
    // 69.5. Shift changes nothing on an edge handle.
    QTest::newRow("edge snaps") << 7 << QPointF(73, 25) << n << 5.0 << QRectF(50, 50, 69.5, 50);
    QTest::newRow("edge snaps with Shift") << 7 << QPointF(73, 25) << s << 5.0 << QRectF(50, 50, 69.5, 50);
    QTest::newRow("corner snaps") << 8 << QPointF(73, 27) << n << 5.0 << QRectF(50, 50, 69.5, 29.5);
    // Shift keeps the press-time ratio k of the bounding rectangle (101 x 51)
    // and turns snapping off on corners.
    const double k = 101.0 / 51;
    // The width is 150, where snapping would have given 149.5. The bottom follows at 150.5 / k,
    // about 76, less the half pen.
    QTest::newRow("Shift corner, width drives") << 8 << QPointF(150.5, 30) << s << 5.0
                                                << QRectF(50, 50, 150, 150.5 / k - 0.5);
    // 60 * k is about 118.8, which puts the left edge at 32.7 with a width of 117.3; together they
    // make 150, the right edge this handle must leave alone.
    QTest::newRow("Shift bottom left, height drives") << 3 << QPointF(-20.5, 60) << s << 0.0
                                                      << QRectF(50 + 101 - 60 * k + 0.5, 50, 60 * k - 1.5, 59.5);
}

void QVX_ReportItemsTest::resize()
{
    QFETCH(int, lHandle);
    QFETCH(QPointF, oTo);
    QFETCH(int, eModifiers);
    QFETCH(double, dGrid);
    QFETCH(QRectF, oRect);
    QGraphicsScene oScene(0, 0, 400, 300);
    std::unique_ptr<EditorWindow> poEditor;
    if (dGrid > 0)
        poEditor = std::make_unique<EditorWindow>(&oScene, dGrid, 2.0);
    // The area is smaller than the scene, so the limits in the rows can only come from the area.
    auto* po = new QVX_ReportTextItem(oPicture(100, 50), 0, QRectF(0, 0, 300, 200));
    oScene.addItem(po);
    po->setPos(50, 50);
    const QRect oGrab = po->oHandles[lHandle - 1].oRect;
    // The press lands inside the handle, not on the edge: handle 8 is taken at (97, 47). The edge
    // must still go to the pointer itself, not move by the distance dragged.
    vMouse(oScene, po, QEvent::GraphicsSceneMousePress, oGrab.center());
    QCOMPARE(po->lActiveHandle, lHandle);
    vMouse(oScene, po, QEvent::GraphicsSceneMouseMove, oTo, Qt::KeyboardModifiers(eModifiers));
    QCOMPARE(po->pos(), QPointF(50, 50));  // a resize never moves the item
    // Dragging a left or top edge changes the origin of rect() instead of pos(), hence the
    // mapping. QRectF compares with a tolerance, which absorbs the rounding in the rows that use
    // k.
    QCOMPARE(po->mapRectToScene(po->rect()), oRect);
    // The handles follow the new rectangle.
    const QRectF r = po->rect();
    // A handle ends on the last pixel before the rounded edge: 120 gives 119, and 69.5 rounds to
    // 70 and gives 69.
    QCOMPARE(po->oHandles[7].oRect.bottomRight(),
             QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1));
}

// Pixmaps, widgets and the override cursor need the QApplication that this main creates.
QTEST_MAIN(QVX_ReportItemsTest)
#include "qvxreportitems_test.moc"
