// SPDX-License-Identifier: GPL-3.0-or-later
// The report editor's page items on a real scene: the eight handles and the
// handle a press takes, the hover cursors and their one restore, the frames
// a marked or bordered element shows, the hatched paper, and resizing with
// the mouse (area edges, minimum size, Shift on corners, grid snapping);
// a page built from a template: the order of its items, their geometry and
// pictures, placeholders for what cannot be drawn, and the text-fit check.
#include "displays/qvx_basedisplay.h"
#include "report/editor/qvx_reportdisplayitem.h"
#include "report/editor/qvx_reportpagebuilder.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "report/editor/qvx_reportimageitem.h"
#include "report/editor/qvx_reportlineitem.h"
#include "report/editor/qvx_reportpaperitem.h"
#include "report/editor/qvx_reporttextitem.h"
#include "tests/displays/qvxscratchdisplay.h"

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
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The solid green fill lets a pixel test tell the picture from red marks, black frames and a white
// background.
QPixmap oPicture(int w, int h)
{
    QPixmap o(w, h);
    o.fill(Qt::green);
    return o;
}

// The event goes straight to the item, without the scene's search for what lies under the mouse,
// so a position outside the item still reaches it. Enter and leave events use the default position
// (0, 0).
void vHover(QGraphicsScene& oScene, QGraphicsItem* po, QEvent::Type eType, const QPointF& oPos = QPointF())
{
    QGraphicsSceneHoverEvent oEvent(eType);
    oEvent.setPos(oPos);
    oEvent.setScenePos(po->mapToScene(oPos));
    oScene.sendEvent(po, &oEvent);
}

// oPos is in item coordinates. The scene position is worked out from where the item stands at the
// time of the call, so an item must be placed before it is pressed or dragged.
void vMouse(QGraphicsScene& oScene, QGraphicsItem* po, QEvent::Type eType, const QPointF& oPos,
            Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent oEvent(eType);
    oEvent.setPos(oPos);
    oEvent.setScenePos(po->mapToScene(oPos));
    // Qt reports a button only for the event that changes it. A move has no button of its own but
    // lists the left one as held; a release names the left button and lists none as held.
    oEvent.setButton(eType == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    oEvent.setButtons(eType == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    oEvent.setModifiers(eModifiers);
    oScene.sendEvent(po, &oEvent);
}

// The editor's grid widgets as the item finds them: in the window of the
// scene's first view.
struct EditorWindow
{
    // The object names and the property name are the link between this window and the item, so
    // they must match what the item looks up. oWindow is the parent of the widgets and deletes
    // them; the scene stays with the caller.
    explicit EditorWindow(QGraphicsScene* poScene, double dSpacing, double dZoom)
    {
        auto* poLayout = new QVBoxLayout(&oWindow);
        auto* poSnap = new QCheckBox(&oWindow);
        poSnap->setObjectName("poCheckBoxGridSnap");
        poSnap->setChecked(true);
        auto* poSpacing = new QDoubleSpinBox(&oWindow);
        poSpacing->setObjectName("poDoubleSpinBoxGrid");
        // The range is set before the value because a spin box clamps a new value to the range it
        // has at that moment.
        poSpacing->setRange(0.1, 99.99);
        poSpacing->setValue(dSpacing);
        poLayout->addWidget(poSnap);
        poLayout->addWidget(poSpacing);
        poLayout->addWidget(new QGraphicsView(poScene, &oWindow));
        // The zoom turns the spacing from mm into scene units: 5 mm at zoom 2 is a grid of 10
        // units.
        oWindow.setProperty("dZoomFactor", dZoom);
    }
    QWidget oWindow;
};

}  // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus
// "_data", running it once for each row. The two names must change together, and so must the
// column names and types that QFETCH reads.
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
    void buildOrder_data();
    void buildOrder();
    void buildGeometry();
    void placeholders();
    void textFit();
    void displayPicture();
};

void QVX_ReportItemsTest::typesAndFlags()
{
    const QPixmap o = oPicture(20, 10);
    // The four types are QGraphicsItem::UserType (65536) plus 1 to 4. sKinds() further down turns
    // that offset into a letter, so the numbers must stay in this order.
    QCOMPARE(QVX_ReportTextItem(o, 0, QRectF()).type(), 65537);
    QCOMPARE(QVX_ReportDisplayItem(o, 0, QRectF()).type(), 65538);
    QCOMPARE(QVX_ReportImageItem(o, 0, QRectF()).type(), 65539);
    QCOMPARE(QVX_ReportLineItem(o, 0, QRectF()).type(), 65540);
    // The limits given here are smaller than the picture on purpose: rect() comes from the
    // picture's 20 x 10 size. The bounding rectangle adds half a unit on each side, so it is 21 x
    // 11 and starts at -0.5.
    const QVX_ReportTextItem oItem(o, 3, QRectF(1, 2, 3, 4));
    QCOMPARE(oItem.rect(), QRectF(0, 0, 20, 10));
    QCOMPARE(oItem.boundingRect(), QRectF(-0.5, -0.5, 21, 11));
    QVERIFY(oItem.flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(oItem.flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(oItem.acceptHoverEvents());
}

void QVX_ReportItemsTest::handles()
{
    // The handles are 5 x 5 pixels and numbered by column: 1 to 3 down the left side, 4 and 5 at
    // the top and bottom middle, 6 to 8 down the right side. A QRect built from two points
    // includes both, so the last column of a 100 wide item is 99.
    const QVX_ReportTextItem oItem(oPicture(100, 50), 0, QRectF());
    const QVector<QRect> loExpected = {
        QRect(QPoint(0, 0), QPoint(4, 4)),     QRect(QPoint(0, 22), QPoint(4, 26)),
        QRect(QPoint(0, 45), QPoint(4, 49)),   QRect(QPoint(47, 0), QPoint(51, 4)),
        QRect(QPoint(47, 45), QPoint(51, 49)), QRect(QPoint(95, 0), QPoint(99, 4)),
        QRect(QPoint(95, 22), QPoint(99, 26)), QRect(QPoint(95, 45), QPoint(99, 49)),
    };
    QCOMPARE(oItem.oHandles.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // Ids start at 1 because 0 in lActiveHandle means that no handle is held. The id is
        // therefore the index plus one.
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
    // The point (3, 5) lies below handle 1, which covers rows 0 to 4. Of the handles that do cover
    // it, the lowest number wins.
    QTest::newRow("2 over 3, 5, 7") << QPointF(3, 5) << 2;
    // The position is rounded to whole pixels before the test: (-0.4, 6.5) becomes (0, 7), the
    // last row of handle 3.
    QTest::newRow("rounded half away from zero") << QPointF(-0.4, 6.5) << 3;
    // -0.6 rounds to -1, just left of the item. Cutting off the fraction would give 0 and take a
    // handle instead.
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
    // While a handle is held the item must not be movable, or Qt's own dragging would shift it
    // during the resize. The release below has to give the flag back.
    QCOMPARE(bool(po->flags() & QGraphicsItem::ItemIsMovable), lHandle == 0);
    if (lHandle != 0)
        QCOMPARE(po->oPressRect, po->boundingRect());
    vMouse(oScene, po, QEvent::GraphicsSceneMouseRelease, oPos);
    QCOMPARE(po->lActiveHandle, 0);
    QVERIFY(po->flags() & QGraphicsItem::ItemIsMovable);
}

// The override cursor belongs to the whole application and is a stack. If each hover move pushed a
// new one, a single restore on leaving would uncover an older cursor instead of clearing it. The
// second item shows that hovering starts afresh after the first was left.
void QVX_ReportItemsTest::hoverCursors()
{
    QGraphicsScene oScene;
    auto* poFirst = new QVX_ReportImageItem(oPicture(100, 50), 0, QRectF());
    auto* poSecond = new QVX_ReportLineItem(oPicture(100, 50), 0, QRectF());
    oScene.addItem(poFirst);
    oScene.addItem(poSecond);
    poSecond->setPos(200, 0);

    vHover(oScene, poFirst, QEvent::GraphicsSceneHoverEnter);
    QVERIFY(poFirst->bHovered);
    // A hovered item is raised to z value 1, above neighbours at 0, and goes back to 0 when the
    // mouse leaves.
    QCOMPARE(poFirst->zValue(), 1.0);
    const struct
    {
        // The first eight positions lie in handles 1 to 8 in that order; the ninth is in the
        // middle of the item, clear of them all, where the cursor offers a move. Opposite corners
        // share a diagonal: 1 with 8, 3 with 6.
        QPointF oPos;
        Qt::CursorShape eShape;
    } aRows[] = {
        {{2, 2}, Qt::SizeFDiagCursor},  {{1, 24}, Qt::SizeHorCursor},   {{2, 48}, Qt::SizeBDiagCursor},
        {{49, 1}, Qt::SizeVerCursor},   {{49, 47}, Qt::SizeVerCursor},  {{97, 2}, Qt::SizeBDiagCursor},
        {{98, 25}, Qt::SizeHorCursor},  {{99, 49}, Qt::SizeFDiagCursor}, {{50, 25}, Qt::SizeAllCursor},
    };
    for (const auto& ro : aRows) {
        vHover(oScene, poFirst, QEvent::GraphicsSceneHoverMove, ro.oPos);
        // With no override cursor Qt returns a null pointer, so this check must come before the
        // shape is read.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), ro.eShape);
    }
    // The moves changed one override cursor in place: one restore clears it.
    vHover(oScene, poFirst, QEvent::GraphicsSceneHoverLeave);
    QVERIFY(!poFirst->bHovered);
    QCOMPARE(poFirst->zValue(), 0.0);
    QVERIFY(!QApplication::overrideCursor());

    vHover(oScene, poSecond, QEvent::GraphicsSceneHoverEnter);
    vHover(oScene, poSecond, QEvent::GraphicsSceneHoverMove, QPointF(50, 2));
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    vHover(oScene, poSecond, QEvent::GraphicsSceneHoverLeave);
    QVERIFY(!QApplication::overrideCursor());

    // Ids past the last handle and negative ones fall back to the arrow.
    QCOMPARE(QVX_ReportBaseItem::eCursorShape(9), Qt::ArrowCursor);
    QCOMPARE(QVX_ReportBaseItem::eCursorShape(-1), Qt::ArrowCursor);
}

// Each row gives the colours expected at two sample points. The inner one tells a wide border from
// a thin one: a frame 85 wide reaches past 30 units even if half of it falls outside the edge.
void QVX_ReportItemsTest::frames_data()
{
    QTest::addColumn<bool>("bMarked");
    QTest::addColumn<bool>("bHovered");
    QTest::addColumn<int>("lBorder");
    QTest::addColumn<QColor>("oEdge");    // the item's left edge
    QTest::addColumn<QColor>("oInside");  // 30 units inside it
    QTest::newRow("plain, no border") << false << false << 0 << QColor(Qt::green) << QColor(Qt::green);
    QTest::newRow("thin border") << false << false << 3 << QColor(Qt::black) << QColor(Qt::green);
    QTest::newRow("border 600 is 85 wide") << false << false << 600 << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("marked without border") << true << false << 0 << QColor(Qt::red) << QColor(Qt::green);
    // Green inside shows that the wide border is left out and not merely painted over at the edge
    // by the mark.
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
    po->setPos(50, 25);
    // Both states are set directly, so the test covers the painting alone and needs no mouse
    // events or move past the limits.
    po->bBoundaryViolation = bMarked;
    po->bHovered = bHovered;
    QImage oImage(200, 100, QImage::Format_RGB32);
    QPainter oPainter(&oImage);
    // Source and target have the same size, so one scene unit is one pixel. The scene's white
    // background also fills the image, whose memory starts out undefined.
    oScene.render(&oPainter, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
    oPainter.end();
    // Row 26 of the item: inside its upper handles when hovered.
    QCOMPARE(oImage.pixelColor(50, 25 + 2), oEdge);
    // This is (30, 25) in the item: its middle row, away from the handles at the sides and in the
    // middle columns, so it shows the picture or a border wide enough to reach it.
    QCOMPARE(oImage.pixelColor(50 + 30, 25 + 25), oInside);
}

void QVX_ReportItemsTest::paperIsHatched()
{
    QGraphicsScene oScene(0, 0, 60, 60);
    auto* po = new QVX_ReportPaperItem(0, 0, 60, 60);
    po->setBrush(Qt::white);
    oScene.addItem(po);
    // The white area has no pen, so it fills exactly the pixels 10 to 49 both ways. Its z value of
    // 1 puts it above the paper and hides the hatching there.
    auto* poArea = oScene.addRect(10, 10, 40, 40, QPen(Qt::NoPen), QBrush(Qt::white));
    poArea->setZValue(1);
    QImage oImage(60, 60, QImage::Format_RGB32);
    // Grey counts as neither black nor white below, so a pixel that the paper leaves unpainted
    // cannot pass for part of the hatching.
    oImage.fill(Qt::gray);
    QPainter oPainter(&oImage);
    oScene.render(&oPainter, QRectF(0, 0, 60, 60), QRectF(0, 0, 60, 60));
    oPainter.end();
    int lBlackMargin = 0, lWhiteMargin = 0, lBlackArea = 0;
    // The outermost pixels are skipped so that an outline of the paper does not count. That leaves
    // 58 x 58 - 40 x 40 = 1764 margin pixels.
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
    // The limits are far below 1764, so the spacing of the hatching may change as long as both
    // lines and gaps remain.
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
    // The mouse sets the edge of the bounding rectangle, which lies half a unit outside rect().
    // Moving to 120.5 therefore gives a width of 120.
    QTest::newRow("bottom right") << 8 << QPointF(120.5, 70.5) << n << 0.0 << QRectF(50, 50, 120, 70);
    QTest::newRow("middle right keeps the height") << 7 << QPointF(150.5, 10) << n << 0.0 << QRectF(50, 50, 150, 50);
    // The left edge stays at 50 and the width stops at the minimum of 10; the rectangle never
    // turns over.
    QTest::newRow("middle right past the left edge") << 7 << QPointF(-30, 25) << n << 0.0 << QRectF(50, 50, 10, 50);
    // The right edge stays at 150 in the scene, so the minimum width of 10 puts the left edge at
    // 140.
    QTest::newRow("middle left past the right edge") << 2 << QPointF(180, 25) << n << 0.0 << QRectF(140, 50, 10, 50);
    QTest::newRow("top middle below the bottom") << 4 << QPointF(50, 90) << n << 0.0 << QRectF(50, 90, 100, 10);
    QTest::newRow("stopped by the right and bottom") << 8 << QPointF(500, 500) << n << 0.0
                                                     << QRectF(50, 50, 250, 150);
    // The right and bottom edges stay at 150 and 100 while the dragged corner stops at the area's
    // corner, which gives 150 x 100.
    QTest::newRow("stopped by the left and top") << 1 << QPointF(-100, -100) << n << 0.0 << QRectF(0, 0, 150, 100);
    // 73 in the item is 123 in the scene. The grid of 5 mm x 2 = 10 units pulls it to 120, so the
    // bounding edge is at 70 in the item and the rectangle's edge at 69.5.
    QTest::newRow("edge snaps") << 7 << QPointF(73, 25) << n << 5.0 << QRectF(50, 50, 69.5, 50);
    QTest::newRow("edge snaps with Shift") << 7 << QPointF(73, 25) << s << 5.0 << QRectF(50, 50, 69.5, 50);
    // Both directions snap on their own: 123 goes to 120 and 77 to 80, which gives 70 - 0.5 and 30
    // - 0.5.
    QTest::newRow("corner snaps") << 8 << QPointF(73, 27) << n << 5.0 << QRectF(50, 50, 69.5, 29.5);
    // Shift keeps the press-time ratio k of the bounding rectangle (101 x 51)
    // and turns snapping off on corners.
    const double k = 101.0 / 51;
    // k is about 1.98. The width of 150.5 asks for a bottom edge at 150.5 / 1.98, about 76, which
    // replaces the mouse's 30; half a unit less is the height of about 75.5. With snapping the
    // width would be 149.5 instead of 150.
    QTest::newRow("Shift corner, width drives") << 8 << QPointF(150.5, 30) << s << 5.0
                                                << QRectF(50, 50, 150, 150.5 / k - 0.5);
    // The height of 60 asks for a width of 60 x 1.98, about 118.8. The right edge stays at 150 in
    // the scene: the left one is near 32.7 and the width near 117.3.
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
    // It is declared after the scene so that it is destroyed first, and the view goes before the
    // scene it shows. Rows without a grid have no window at all, so the item must also manage
    // without a view.
    std::unique_ptr<EditorWindow> poEditor;
    if (dGrid > 0)
        poEditor = std::make_unique<EditorWindow>(&oScene, dGrid, 2.0);
    auto* po = new QVX_ReportTextItem(oPicture(100, 50), 0, QRectF(0, 0, 300, 200));
    oScene.addItem(po);
    po->setPos(50, 50);
    // Handle ids start at 1, the vector at 0. Pressing the centre of the handle takes the wanted
    // one because the handles of a 100 x 50 item do not overlap.
    const QRect oGrab = po->oHandles[lHandle - 1].oRect;
    vMouse(oScene, po, QEvent::GraphicsSceneMousePress, oGrab.center());
    QCOMPARE(po->lActiveHandle, lHandle);
    vMouse(oScene, po, QEvent::GraphicsSceneMouseMove, oTo, Qt::KeyboardModifiers(eModifiers));
    QCOMPARE(po->pos(), QPointF(50, 50));  // a resize never moves the item
    // Only rect() changes, so pulling the left or top edge outwards gives it a negative origin. In
    // the row stopped at the left and top it is (-50, -50, 150, 100) at position (50, 50).
    QCOMPARE(po->mapRectToScene(po->rect()), oRect);
    // The handles follow the new rectangle.
    const QRectF r = po->rect();
    // The last pixel of a handle is one less than the rounded edge: a right edge of 100 gives 99,
    // and 69.5 rounds to 70 and gives 69.
    QCOMPARE(po->oHandles[7].oRect.bottomRight(),
             QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1));
}

namespace {

// Header and footer have these fixed numbers where a page number would otherwise stand. An area of
// 0 in the calls below is the body of the first page.
constexpr int32_t kH = QVX_ReportTemplateData::kHeader;
constexpr int32_t kF = QVX_ReportTemplateData::kFooter;

// One letter per item: P paper, A area, g grid line, t d i l the element
// kinds.
QString sKinds(const QList<QGraphicsItem*>& lpo)
{
    // The paper is told by its class before the type is looked at, so one that reports the plain
    // rectangle type is still P. Other types are the offset from UserType: 65539 gives 3 and so
    // "i". Anything below the four kinds becomes "?", anything above them "l".
    QString s;
    for (const QGraphicsItem* po : lpo) {
        if (dynamic_cast<const QVX_ReportPaperItem*>(po))
            s += 'P';
        else if (po->type() == QGraphicsRectItem::Type)
            s += 'A';
        else if (po->type() == QGraphicsLineItem::Type)
            s += 'g';
        else
            s += QString("?tdil").at(std::max(0, std::min(4, po->type() - QGraphicsItem::UserType)));
    }
    return s;
}

// Owns what a build returns.
struct Build
{
    Build(const QVX_ReportTemplateData& o, int32_t lPage, const QVX_ReportPageView& oView)
        : lpo(QVX_ReportPageBuilder::oBuildPageItems(o, lPage, oView, &oScene))
    {
        // The scene takes ownership of the items and deletes them with itself. Items with equal z
        // values are stacked in the order in which they are added.
        for (QGraphicsItem* po : lpo)
            oScene.addItem(po);
    }
    // An element item carries three values: 0 marks it as an element, 1 is its area and 2 its
    // index among the elements of its kind in that area. The result is null when nothing matches.
    QGraphicsItem* poElement(int32_t lArea, int lType, int32_t i) const
    {
        for (QGraphicsItem* po : lpo)
            if (po->data(0).toBool() && po->data(1).toInt() == lArea && po->type() == lType &&
                po->data(2).toInt() == i)
                return po;
        return nullptr;
    }
    // The scene must stay declared before the list: members are set up in this order, and the
    // build that fills the list is already handed the scene.
    QGraphicsScene oScene;
    QList<QGraphicsItem*> lpo;
};

// Two pages; a header and a footer with elements of every kind they hold.
QVX_ReportTemplateData oSample(double dHeader, double dFooter)
{
    QVX_ReportTemplateData o;
    o.vInsertPage(0);
    o.vInsertPage(1);
    o.oHeader.dHeight = dHeader;
    o.oFooter.dHeight = dFooter;
    for (int32_t lArea : {kH, kF, 0}) {
        o.vAddText(lArea, QPointF(10, 2), QSizeF(50, 8), 0, "<p>a</p>");
        o.vAddImage(lArea, QPointF(1, 1), QSizeF(5, 5), 0, "/no/such.png");
        o.vAddLine(lArea, QLineF(0, 1, 30, 1), QPen(Qt::black, 1));
    }
    // The body gets its second text after the image and the line, and the display last. The built
    // order is still t t d i l, so items are grouped by kind and not by when they were added.
    o.vAddText(0, QPointF(0, 20), QSizeF(50, 8), 0, "<p>b</p>");
    o.vAddDisplay(0, QPointF(0, 40), QSizeF(80, 40), 0, "AnalogDisplay#1");
    return o;
}

}  // namespace

void QVX_ReportItemsTest::buildOrder_data()
{
    QTest::addColumn<double>("dHeader");
    QTest::addColumn<double>("dFooter");
    QTest::addColumn<bool>("bGrid");
    QTest::addColumn<QString>("sKinds");
    // Paper first, then header, footer and body, each as its area followed by its elements. An
    // area of height 0, as in the next row, gives neither an area rectangle nor elements, though
    // the template still holds them.
    QTest::newRow("header, footer, body") << 15.0 << 10.0 << false << "PAtilAtilAttdil";
    QTest::newRow("no header, no footer") << 0.0 << 0.0 << false << "PAttdil";
    QTest::newRow("footer only") << 0.0 << 10.0 << false << "PAtilAttdil";
    // Spacing 40 mm: the 190 x 257 mm body gets 6 rows and 4 columns; the
    // 15 mm header only its 4 columns.
    QTest::newRow("grid after each area") << 15.0 << 0.0 << true << "PAggggtilAggggggggggttdil";
}

void QVX_ReportItemsTest::buildOrder()
{
    QFETCH(double, dHeader);
    QFETCH(double, dFooter);
    QFETCH(bool, bGrid);
    QFETCH(QString, sKinds);
    QVX_ReportPageView oView;
    oView.bGridShow = bGrid;
    oView.dGridSize = 40;
    const Build o(oSample(dHeader, dFooter), 0, oView);
    // The leading colons are needed because the fetched column sKinds hides the function of the
    // same name.
    QCOMPARE(::sKinds(o.lpo), sKinds);
    // The A4 page of 210 x 297 mm at two units per mm, the zoom a page view has when none is set.
    QCOMPARE(o.oScene.sceneRect(), QRectF(0, 0, 420, 594));
    // Every element item knows its area, index and limits.
    const QGraphicsItem* po = o.poElement(0, QVX_ReportTextItem::Type, 1);
    QVERIFY(po);
    // The body starts below the 10 mm margin and the header. With a header of 15 and a footer of
    // 10 it starts at 25 mm, or 50 units, and is 2 x 252 = 504 units high; the text 20 mm further
    // down is at y = 90.
    const double dBodyTop = 10 + dHeader;
    QCOMPARE(static_cast<const QVX_ReportBaseItem*>(po)->oLimitRect,
             QRectF(20, 2 * dBodyTop, 380, 2 * (297 - 20 - dHeader - dFooter)));
    QCOMPARE(po->pos(), QPointF(20, 2 * (dBodyTop + 20)));
}

void QVX_ReportItemsTest::buildGeometry()
{
    QVX_ReportTemplateData oTemplate = oSample(15, 10);
    oTemplate.oHeader.bMirror = true;
    oTemplate.poGetLine(0, 0)->oPen.setWidth(15);
    // A size of 0 x 0 asks for an automatic one, here and for the image below. The sample body
    // already holds two texts and one image, so these get the indexes 2 and 1.
    oTemplate.vAddText(0, QPointF(5, 100), QSizeF(0, 0), 0, "<p>automatic</p>");
    QTemporaryDir oDir;
    const QString sImage = oDir.filePath("wide.png");
    QImage oWide(600, 300, QImage::Format_RGB32);
    oWide.fill(Qt::blue);
    QVERIFY(oWide.save(sImage));
    oTemplate.vAddImage(0, QPointF(0, 150), QSizeF(0, 0), 0, sImage);

    // One zoom enlarges and one shrinks, so a size that ignores the zoom, or rounds at the wrong
    // step, shows up. Positions are divided by the zoom to compare them in mm.
    for (double dZoom : {2.0, 0.5}) {
        QVX_ReportPageView oView;
        oView.dZoomFactor = dZoom;
        const Build oFirst(oTemplate, 0, oView);
        const Build oSecond(oTemplate, 1, oView);
        const QString sAt = QStringLiteral(" at zoom %1").arg(dZoom);
        // The mirrored header text: 190 - 10 - 50 = 130 mm on the second page.
        QCOMPARE(oFirst.poElement(kH, QVX_ReportTextItem::Type, 0)->pos().x() / dZoom, 10.0 + 10);
        QCOMPARE(oSecond.poElement(kH, QVX_ReportTextItem::Type, 0)->pos().x() / dZoom, 10.0 + 130);
        // The footer's flag is clear.
        QCOMPARE(oSecond.poElement(kF, QVX_ReportTextItem::Type, 0)->pos().x() / dZoom, 10.0 + 10);
        // An automatic text takes the room to the area's right edge, as the
        // report prints it: 190 - 5 mm.
        const auto* poAuto = static_cast<QVX_ReportBaseItem*>(oFirst.poElement(0, QVX_ReportTextItem::Type, 2));
        // 185 mm gives 370 units at zoom 2, and 92.5, rounded to 93, at zoom 0.5.
        QCOMPARE(poAuto->rect().width(), std::round(185 * dZoom));
        QVERIFY2(poAuto->rect().height() > 0, qPrintable(sAt));
        // 600 x 300 pixels at 600 per inch.
        const auto* poImage = static_cast<QVX_ReportBaseItem*>(oFirst.poElement(0, QVX_ReportImageItem::Type, 1));
        // One inch by half an inch: 50.8 x 25.4 units become 51 x 25 at zoom 2, and 12.7 x 6.35
        // become 13 x 6 at zoom 0.5.
        QCOMPARE(poImage->rect().size(), QSizeF(std::round(25.4 * dZoom), std::round(12.7 * dZoom)));
        // Blue proves that the file was drawn, since a placeholder is white inside.
        QCOMPARE(poImage->oPixmap.toImage().pixelColor(2, 2), QColor(Qt::blue));
        // Pen widths 1 and 15: one and two units thick at every zoom.
        const auto* poThick = static_cast<QVX_ReportBaseItem*>(oFirst.poElement(0, QVX_ReportLineItem::Type, 0));
        const auto* poThin = static_cast<QVX_ReportBaseItem*>(oFirst.poElement(kH, QVX_ReportLineItem::Type, 0));
        QCOMPARE(poThick->rect().size(), QSizeF(std::trunc(30 * dZoom), 2));
        QCOMPARE(poThin->rect().size(), QSizeF(std::trunc(30 * dZoom), 1));
        QCOMPARE(poThin->pos(), QPointF(10, 11) * dZoom);
    }

    // A grid wider and higher than the area draws no line in it.
    QVX_ReportPageView oView;
    oView.bGridShow = true;
    oView.dGridSize = 99.99;
    oTemplate.vSetPaper(oTemplate.lPaperSizeId, 0, false, 60, 60, 10, 10);
    // The temporary Build lives until the end of the statement, so its items still exist while
    // their kinds are read.
    QVERIFY(::sKinds(Build(oTemplate, 0, oView).lpo).startsWith("PAtilAtilAgg"));
}

void QVX_ReportItemsTest::placeholders()
{
    QVX_ReportTemplateData oTemplate = oSample(0, 0);
    const Build o(oTemplate, 0, QVX_ReportPageView());
    // No open display of that name, no such file: a white picture with a
    // frame, of the element's size.
    for (const auto& ro : {std::make_pair(int(QVX_ReportDisplayItem::Type), QSize(160, 80)),
                           std::make_pair(int(QVX_ReportImageItem::Type), QSize(10, 10))}) {
        const auto* po = static_cast<QVX_ReportBaseItem*>(o.poElement(0, ro.first, 0));
        const QImage oImage = po->oPixmap.toImage();
        QCOMPARE(oImage.size(), ro.second);
        // One sample is on the left frame and the next just below the top one: the frame is black
        // and one pixel thick, with white right behind it.
        QCOMPARE(oImage.pixelColor(0, ro.second.height() / 3), QColor(Qt::black));
        QCOMPARE(oImage.pixelColor(ro.second.width() / 2, 1), QColor(Qt::white));
    }
    // A file that is no picture is never decoded.
    QTemporaryDir oDir;
    const QString sFake = oDir.filePath("fake.png");
    QFile oFile(sFake);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is no picture, so the ending alone must not be enough
    // to accept the file. It is closed before the build so that the text has been written out.
    oFile.write("not a picture");
    oFile.close();
    oTemplate.poGetImage(0, 0)->sFilePath = sFake;
    const Build oFake(oTemplate, 0, QVX_ReportPageView());
    // The size is that of the placeholder: 5 x 5 mm at zoom 2.
    QCOMPARE(static_cast<QVX_ReportBaseItem*>(oFake.poElement(0, QVX_ReportImageItem::Type, 0))->oPixmap.size(),
             QSize(10, 10));
}

void QVX_ReportItemsTest::textFit()
{
    QVX_ReportTemplateData oTemplate;
    oTemplate.vInsertPage(0);
    oTemplate.vAddText(0, QPointF(0, 0), QSizeF(100, 40), 0, "<p>fits</p>");
    oTemplate.vAddText(0, QPointF(0, 0), QSizeF(5, 3), 0, "<p>far too long for a small box</p>");
    oTemplate.poGetText(0, 1)->lRotation = 90;
    const QVX_ReportPageView oView;
    // Large enough: no question.
    QCOMPARE(QVX_ReportPageBuilder::oCheckTextFit(oTemplate, 0, 0, oView, nullptr), QSizeF(-1, -1));
    {
        // The answerer is set up before the check because the message box waits inside that call.
        // The block ends its life before the next one is made. An answer of No gives the same (-1,
        // -1) as a text that fits: keep the size.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
        QCOMPARE(QVX_ReportPageBuilder::oCheckTextFit(oTemplate, 0, 1, oView, nullptr), QSizeF(-1, -1));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Text area too small"));
    }
    // Yes: the size the text needs. Turned by 90 degrees the element's width
    // and height are the layout's height and width.
    QSizeF aoNeeded[2];
    for (int32_t lRotation : {0, 90}) {
        QVX_ReportTextData& ro = *oTemplate.poGetText(0, 1);
        ro.lRotation = lRotation;
        // Both turns describe the same layout box, 3 wide and 5 high, so the two needed sizes can
        // be compared directly.
        ro.dWidth = lRotation ? 5 : 3;
        ro.dHeight = lRotation ? 3 : 5;
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        aoNeeded[lRotation / 90] = QVX_ReportPageBuilder::oCheckTextFit(oTemplate, 0, 1, oView, nullptr);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(aoNeeded[0].width() > 3 && aoNeeded[0].height() > 5);
    QCOMPARE(aoNeeded[1], aoNeeded[0].transposed());
    // The needed size fits.
    oTemplate.poGetText(0, 1)->dWidth = aoNeeded[1].width();
    // The loop ended with the text turned by 90 degrees, which is why the second size is stored.
    // No answerer is waiting here, so the check has to pass without a question.
    oTemplate.poGetText(0, 1)->dHeight = aoNeeded[1].height();
    QCOMPARE(QVX_ReportPageBuilder::oCheckTextFit(oTemplate, 0, 1, oView, nullptr), QSizeF(-1, -1));
}

namespace {

// The screen's eight print values: Y scale width, axis font size, palette,
// data, cursor, grid and comment line widths.
QVector<int> lScreenValues(const ScratchScreen& o)
{
    // displayPicture() compares the whole list and reads the palette at index 2, so the order here
    // must match the one written out there.
    return {o.lGetYScaleWidth(), o.lGetAxisFontSize(), o.lGetColorPaletteIndex(), o.lDataLineWidth(),
            o.lCursorLineWidth(), o.lGridLineWidth(), o.lCommentLineWidth()};
}

// A display that answers printContent with a red picture and notes how it
// was asked and what its screen held at that moment.
class PictureDisplay : public QVX_BaseDisplay
{
public:
    PictureDisplay() : QVX_BaseDisplay(3, QStringLiteral("Analog Display"), nullptr, nullptr, nullptr, Qt::WindowFlags())
    {
        // poScratch and the base class's poScreen point to the same screen. The test reads it
        // through the first, with its full type, while code that knows just the base class uses
        // the second.
        poScratch = new ScratchScreen(poDataRequest, this);
        poScreen = poScratch;
    }
    int getDisplayType() const override { return 0; }
    QPixmap printContent(int w, int h, uint dwFlags) override
    {
        oAsked = QSize(w, h);
        this->dwFlags = dwFlags;
        // The values are noted during the call because they are back to the old ones once the
        // build has finished.
        lDuring = lScreenValues(*poScratch);
        QPixmap o(w, h);
        o.fill(Qt::red);
        return o;
    }
    ScratchScreen* poScratch;
    QSize oAsked;
    uint dwFlags = 0;
    QVector<int> lDuring;
};

}  // namespace

void QVX_ReportItemsTest::displayPicture()
{
    PictureDisplay oDisplay;
    ScratchScreen& s = *oDisplay.poScratch;
    // The starting values differ from those the element asks for below, so both the change during
    // printing and the return afterwards can be seen.
    s.setYScaleWidth(80);
    s.setAxisFontSize(12);
    s.setDataLineWidth(3, false);
    s.setCursorLineWidth(3, false);
    s.setGridLineWidth(3, false);
    s.setCommentLineWidth(3, false);
    const QVector<int> lBefore = lScreenValues(s);
    // The name is the title without its blank, then # and the display's number. The template finds
    // the display by this text.
    QCOMPARE(oDisplay.sGetReportName(), QString("AnalogDisplay#3"));

    QVX_ReportTemplateData oTemplate;
    oTemplate.vInsertPage(0);
    oTemplate.vAddDisplay(0, QPointF(5, 5), QSizeF(100, 50), 0, oDisplay.sGetReportName());
    QVX_ReportDisplayData& ro = *oTemplate.poGetDisplay(0, 0);
    ro.bShowComments = false;
    ro.bBlackWhite = true;
    ro.bShowChannelUnits = true;
    // The four widths differ from each other and from the screen's 3, so a mixed-up pair would be
    // noticed.
    ro.lDataLineWidth = 2;
    ro.lCursorLineWidth = 4;
    ro.lGridLineWidth = 5;
    ro.lCommentLineWidth = 6;
    QVX_ReportPageView oView;
    oView.lpoDisplays = {&oDisplay};
    const Build o(oTemplate, 0, oView);

    const auto* po = static_cast<QVX_ReportBaseItem*>(o.poElement(0, QVX_ReportDisplayItem::Type, 0));
    QVERIFY(po);
    QCOMPARE(po->oPixmap.toImage().pixelColor(10, 10), QColor(Qt::red));
    // The picture the report prints: 100 x 50 mm at 600 dots per inch,
    // made smaller to the zoom's 200 x 100.
    QCOMPARE(oDisplay.oAsked, QSize(2362, 1181));
    // 100 x 50 mm is 2362 x 1181 dots at 600 per inch (100 / 25.4 x 600 = 2362.2), asked for at
    // full size and then scaled down to two units per mm.
    QCOMPARE(po->oPixmap.size(), QSize(200, 100));
    // Cursors, grid, black and white and units; no comments.
    QCOMPARE(oDisplay.dwFlags, 0x02u | 0x08u | 0x20u | 0x80u);
    // Drawn with the element's look and the report's scale and font ...
    QCOMPARE(oDisplay.lDuring, QVector<int>({40, 40, lBefore[2], 2, 4, 5, 6}));
    // ... and the screen on the desk is left as it was.
    QCOMPARE(lScreenValues(s), lBefore);
}

// This main creates the QApplication that widgets, pixmaps and override cursors need. The moc file
// is included here because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(QVX_ReportItemsTest)
#include "qvxreportitems_test.moc"
