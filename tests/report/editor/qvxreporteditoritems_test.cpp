// SPDX-License-Identifier: GPL-3.0-or-later
// Elements of the report template editor worked with the mouse and the
// keys, as the user does it on a page view's viewport: drags with their
// snapping and area edges, clicks that commit, handle resizes, Escape, the
// context menu and the page chooser, Delete on the hovered element,
// double-clicks, placing new elements with the four tools, rebuilds that
// come while a menu, a chooser or a drag runs, and the collision and
// boundary check with its marks, labels and save warnings.
#include "report/editor/qvx_dlgreporteditor.h"
#include "report/editor/qvx_reportbaseitem.h"
#include "report/editor/qvx_reportcollisioncheck.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRubberBand>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// An area is either a page index counted from 0 or one of these two codes, so one number tells
// where an element belongs.
constexpr int32_t kH = QVX_ReportTemplateData::kHeader;
constexpr int32_t kF = QVX_ReportTemplateData::kFooter;
// The values the graphics items are looked up by; T(), I() and L() further down use the same
// numbers for texts, images and lines.
constexpr int kTextType = QGraphicsItem::UserType + 1;
constexpr int kLineType = QGraphicsItem::UserType + 4;

// Stops the program when the widget is missing, so callers use the result without a check. The
// name must be the object name set in the editor or dialog.
template <typename T>
T* po(QWidget* poParent, const char* pszName)
{
    T* p = poParent->findChild<T*>(QLatin1String(pszName));
    if (!p)
        qFatal("no widget %s", pszName);
    return p;
}

// Looked up afresh on each call: turning a page changes the current view and a rebuild replaces
// it, so a kept pointer would soon be out of date.
QGraphicsView* poView(QWidget* poEditor)
{
    return qobject_cast<QGraphicsView*>(po<QStackedWidget>(poEditor, "poStackPages")->currentWidget());
}

// Searches the current page's scene only. The pointer holds until the next rebuild of the areas;
// after one, the element has to be looked up again by its key.
QVX_ReportBaseItem* poItem(QWidget* poEditor, int lType, int lArea, int lIndex)
{
    return poFindItem(poView(poEditor)->scene()->items(), {lType, lArea, lIndex});
}

// Viewport pixel of a scene point.
QPoint oAt(QWidget* poEditor, const QPointF& oScene) { return poView(poEditor)->mapFromScene(oScene); }

// Sends the event straight to the viewport, so the handlers have finished when it returns.
// Positions are viewport pixels, and the view is fetched anew for every event, which lets a drag
// continue on a replaced view.
void vMouse(QWidget* poEditor, QEvent::Type e, const QPoint& o, Qt::MouseButtons eButtons)
{
    QWidget* poViewport = poView(poEditor)->viewport();
    // Qt reports no causing button for a move; whether it is a drag or a hover shows only in the
    // buttons held down.
    const Qt::MouseButton eButton = e == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent oEvent(e, o, poViewport->mapToGlobal(o), eButton, eButtons, Qt::NoModifier);
    QApplication::sendEvent(poViewport, &oEvent);
}

void vPress(QWidget* p, const QPoint& o) { vMouse(p, QEvent::MouseButtonPress, o, Qt::LeftButton); }
void vDrag(QWidget* p, const QPoint& o) { vMouse(p, QEvent::MouseMove, o, Qt::LeftButton); }
void vHover(QWidget* p, const QPoint& o) { vMouse(p, QEvent::MouseMove, o, Qt::NoButton); }
// The left button causes the release but is no longer held, hence no button in the state.
void vRelease(QWidget* p, const QPoint& o) { vMouse(p, QEvent::MouseButtonRelease, o, Qt::NoButton); }

// The menu opens inside this call, so an answerer for it, and for any dialog its entry opens, must
// be set up beforehand.
void vContextMenuAt(QWidget* poEditor, const QPoint& o)
{
    QWidget* poViewport = poView(poEditor)->viewport();
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, o, poViewport->mapToGlobal(o));
    QApplication::sendEvent(poViewport, &oEvent);
}

void vKey(QWidget* poEditor, Qt::Key eKey) { QTest::keyClick(poEditor, eKey); }

// Fires the editor's deferred rebuild of all areas for real (the grid
// switch starts its timer) and waits until the page views were replaced.
bool bRebuildNow(QWidget* poEditor)
{
    // The change of this pointer is the sign that the rebuild has happened.
    QGraphicsView* poOld = poView(poEditor);
    auto* poGrid = po<QCheckBox>(poEditor, "poCheckBoxGridShow");
    // Toggled and not switched on, so that a second call in the same test starts the timer again.
    // Each call therefore leaves the grid in the opposite state.
    poGrid->setChecked(!poGrid->isChecked());
    return QTest::qWaitFor([&] { return poView(poEditor) != poOld; }, 10000);
}

// Answers the context menu: records its entries, lets fnBefore run while
// it is open, then closes it and triggers the entry sChoose (none when
// empty), as the menu does once its popup is gone.
QVX_DialogAnswerer::Action actMenu(QStringList* plsSeen, const QString& sChoose,
                                   std::function<bool()> fnBefore = nullptr)
{
    // The list is captured as a pointer and filled later, so it must live at least as long as the
    // answerer.
    return [plsSeen, sChoose, fnBefore](QWidget* poWidget) {
        auto* poMenu = qobject_cast<QMenu*>(poWidget);
        if (!poMenu)
            return false;
        QAction* poChosen = nullptr;
        // The entries are recorded before fnBefore gets its turn, so the list is complete even
        // when that fails.
        for (QAction* p : poMenu->actions()) {
            *plsSeen << p->text();
            if (p->text() == sChoose)
                poChosen = p;
        }
        if (fnBefore && !fnBefore())
            return false;
        // Closed first, because the entry may open a dialog of its own, such as the page chooser,
        // and that must not run under an open popup.
        poMenu->close();
        if (poChosen)
            poChosen->trigger();
        // A wanted entry that is not in the menu counts as a failure; with nothing to choose,
        // closing the menu is enough.
        return sChoose.isEmpty() || poChosen;
    };
}

// A4 portrait, margins of 10 mm at 100 % (2 scene units a mm), a header
// of 15 mm and a footer of 10 mm, three pages.
QVX_ReportTemplateData oThreePages()
{
    QVX_ReportTemplateData o;
    o.vInsertPage(0);
    o.vInsertPage(1);
    o.vInsertPage(2);
    o.oHeader.dHeight = 15;
    o.oFooter.dHeight = 10;
    // Three decimals on purpose: a commit rounds the position to hundredths, 20.123 to 20.12 and
    // 30.456 to 30.46, so a test can tell a committed value from an untouched one.
    o.vAddText(0, QPointF(20.123, 30.456), QSizeF(40.123, 20), 0, "<p>A</p>");
    o.vAddText(0, QPointF(100, 100), QSizeF(30, 10), 0, "<p>B</p>");
    // Page index 1, which the user sees as page 2. The text letters let a test recognise an
    // element after its index has changed.
    o.vAddText(1, QPointF(10, 10), QSizeF(30, 10), 0, "<p>C</p>");
    o.vAddText(kH, QPointF(0, 0), QSizeF(50, 10), 0, "<p>H</p>");
    return o;
}

}  // namespace

class QVX_ReportEditorItemsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void findCollisions_data();
    void findCollisions();
    void dragAndCommit_data();
    void dragAndCommit();
    void escapeRestores();
    void contextMenuEntries();
    void moveToPage();
    void deleteAndDoubleClick();
    void rebuildsWhileBusy();
    void placing_data();
    void placing();
    void placingEndsTheTool();
    void checkMarksAndLabels();
    void removedPageNoLongerWarns();

private:
    // The caller owns the editor; raw pointers to it or its items must not be used beyond the
    // returned pointer's life.
    std::unique_ptr<QVX_DlgReportEditor> poEditor(const QVX_ReportTemplateData& o);

    QTemporaryDir m_oDir;
    // Gives every editor a file of its own, so one test's saving cannot alter another's fixture.
    int m_lFile = 0;
};

// QtTest calls this before every test function and again before every data row, so rows do not
// influence each other either.
void QVX_ReportEditorItemsTest::init()
{
    // Every editor starts at 100 %, the grid off: the state a closed one
    // left is not taken over.
    QVX_Settings::poGetInstance()->m_oReportEditorSettings = QVX_Settings::ReportEditorSettings();
}

std::unique_ptr<QVX_DlgReportEditor> QVX_ReportEditorItemsTest::poEditor(const QVX_ReportTemplateData& o)
{
    const QString sPath = m_oDir.filePath(QStringLiteral("t%1.xml").arg(++m_lFile));
    // The editor loads its template from a file, so the fixture goes through the writer and the
    // reader before a test sees it.
    if (!QVX_ReportTemplateGenerator().vWriteTemplate(o, sPath))
        qFatal("cannot write the fixture");
    auto p = std::make_unique<QVX_DlgReportEditor>(QList<QVX_BaseDisplay*>(), nullptr, sPath, nullptr);
    p->resize(900, 1000);
    p->show();
    // The tests turn scene points into viewport pixels right away, which needs a window that has
    // been shown and laid out.
    if (!QTest::qWaitForWindowExposed(p.get()))
        qFatal("the editor is not shown");
    return p;
}

// --- the check on the template alone ---

using Keys = QList<QVX_ReportElementKey>;
using Pairs = QList<QVX_ReportCollisionPair>;
// Needed to carry the type in a test data column. The macro has to stand at global scope, outside
// the unnamed namespaces.
Q_DECLARE_METATYPE(QVX_ReportTemplateData)

namespace {
// Short forms for the expected keys, kind by kind: T(0, 1) is the second text of the first page.
QVX_ReportElementKey T(int32_t a, int32_t i) { return {QGraphicsItem::UserType + 1, a, i}; }
QVX_ReportElementKey L(int32_t a, int32_t i) { return {QGraphicsItem::UserType + 4, a, i}; }
QVX_ReportElementKey I(int32_t a, int32_t i) { return {QGraphicsItem::UserType + 3, a, i}; }

// One page with a 15 mm header. The callback runs last, so a row can also override the header's
// height.
QVX_ReportTemplateData oPage(std::function<void(QVX_ReportTemplateData&)> fn)
{
    QVX_ReportTemplateData o;
    o.vInsertPage(0);
    o.oHeader.dHeight = 15;
    fn(o);
    return o;
}

// Turns keys into text so that a failed comparison shows them: T(0, 1) becomes "1/0/1", an image
// starts with 3 and a line with 4.
QString sKeys(const Keys& l)
{
    QStringList ls;
    for (const QVX_ReportElementKey& k : l)
        ls << QStringLiteral("%1/%2/%3").arg(k.lKind - QGraphicsItem::UserType).arg(k.lArea).arg(k.lIndex);
    return ls.join(' ');
}

// A pair reads "1/0/0+1/0/1". The order inside a pair and of the pairs counts, so the rows pin
// down the order of the check as well.
QString sPairs(const Pairs& l)
{
    QStringList ls;
    for (const QVX_ReportCollisionPair& o : l)
        ls << sKeys({o.first}) + "+" + sKeys({o.second});
    return ls.join(' ');
}
}  // namespace

void QVX_ReportEditorItemsTest::findCollisions_data()
{
    QTest::addColumn<QVX_ReportTemplateData>("oTemplate");
    QTest::addColumn<int>("lArea");
    QTest::addColumn<QString>("sPairs");
    QTest::addColumn<QString>("sViolations");
    const QSizeF s(20, 10);
    // The first text ends at x = 20 where the second begins; touching is not a collision.
    QTest::newRow("shared edge") << oPage([s](QVX_ReportTemplateData& o) {
        o.vAddText(0, QPointF(0, 0), s, 0, "a");
        o.vAddText(0, QPointF(20, 0), s, 0, "b");
    }) << 0 << "" << "";
    // The second text starts at 19.99, so the two share a strip of 0.01 mm, which must already
    // count.
    QTest::newRow("0.01 mm overlap") << oPage([s](QVX_ReportTemplateData& o) {
        o.vAddText(0, QPointF(0, 0), s, 0, "a");
        o.vAddText(0, QPointF(19.99, 0), s, 0, "b");
    }) << 0 << sPairs({{T(0, 0), T(0, 1)}}) << "";
    // As the report lays it out: to the area's right edge, one line high.
    QTest::newRow("automatic size as the report measures it") << oPage([s](QVX_ReportTemplateData& o) {
        o.vAddText(0, QPointF(0, 0), s, 0, "a");
        // This text reaches from x = 5 to the right edge and is one line high, so it meets the
        // first text and the line at y = 7, but not the one at y = 30.
        o.vAddText(0, QPointF(5, 5), QSizeF(0, 0), 0, "auto");
        // It starts beyond the page body and is therefore reported as outside, without colliding
        // with anything.
        o.vAddText(0, QPointF(500, 500), QSizeF(0, 0), 0, "auto far out");
        o.vAddLine(0, QLineF(150, 7, 180, 7), QPen(Qt::black, 1));
        o.vAddLine(0, QLineF(150, 30, 180, 30), QPen(Qt::black, 1));
    }) << 0 << sPairs({{T(0, 0), T(0, 1)}, {T(0, 1), L(0, 0)}}) << sKeys({T(0, 2)});
    // 600 x 300 pixels at 600 dots per inch: 25.4 x 12.7 mm, as printed.
    const QString sImage = m_oDir.filePath(QStringLiteral("600x300.png"));
    QImage oImage(600, 300, QImage::Format_RGB32);
    oImage.fill(Qt::gray);
    // The file must exist before the rows are checked, as the check takes a 0 x 0 image's size
    // from its pixels.
    QVERIFY(oImage.save(sImage, "PNG"));
    QTest::newRow("a 0 x 0 image covers its pixels") << oPage([sImage](QVX_ReportTemplateData& o) {
        o.vAddImage(0, QPointF(0, 0), QSizeF(0, 0), 0, sImage);
        // Starts at (25, 12), just inside the image's corner at (25.4, 12.7); the next text starts
        // at x = 25.5 and stays clear of it.
        o.vAddText(0, QPointF(25, 12), QSizeF(20, 10), 0, "under its corner");
        o.vAddText(0, QPointF(25.5, 0), QSizeF(20, 10), 0, "beside it");
        // With no file there is no size to measure: such an image is reported neither as a
        // collision nor as outside.
        o.vAddImage(0, QPointF(0, 100), QSizeF(0, 0), 0, "no such file.png");
    }) << 0 << sPairs({{T(0, 0), I(0, 0)}}) << "";
    QTest::newRow("line pen width reaches the text") << oPage([](QVX_ReportTemplateData& o) {
        // The line runs at y = 10 and the text starts at 11, so only the pen's width can bring
        // them together. The next row has the same geometry with the thinner pen.
        o.vAddText(0, QPointF(0, 11), QSizeF(50, 9), 0, "a");
        o.vAddLine(0, QLineF(0, 10, 50, 10), QPen(Qt::black, 2));
    }) << 0 << sPairs({{T(0, 0), L(0, 0)}}) << "";
    QTest::newRow("pen width 1 stops short") << oPage([](QVX_ReportTemplateData& o) {
        o.vAddText(0, QPointF(0, 11), QSizeF(50, 9), 0, "a");
        o.vAddLine(0, QLineF(0, 10, 50, 10), QPen(Qt::black, 1));
    }) << 0 << "" << "";
    // A4 with margins of 10: the page body is 190 x 277 without header.
    QTest::newRow("ends on the edge, 0.01 beyond") << oPage([](QVX_ReportTemplateData& o) {
        // With a body of 190 x 277 the first text ends exactly at 190 and passes. The other two
        // end at 190.01 and 277.01. Texts are listed before images, although the image was added
        // first.
        o.oHeader.dHeight = 0;
        o.vAddText(0, QPointF(170, 0), QSizeF(20, 10), 0, "edge");
        o.vAddImage(0, QPointF(0, 267.01), QSizeF(20, 10), 0, "x.png");
        o.vAddText(0, QPointF(170.01, 20), QSizeF(20, 10), 0, "beyond");
    }) << 0 << "" << sKeys({T(0, 1), I(0, 0)});
    QTest::newRow("one side 0 is outside") << oPage([](QVX_ReportTemplateData& o) {
        // Only a size of 0 x 0 stands for the picture's own size. A width of 0 with a height of 10
        // is no usable rectangle and is reported as a violation.
        o.vAddImage(0, QPointF(10, 10), QSizeF(0, 10), 0, "x.png");
    }) << 0 << "" << sKeys({I(0, 0)});
    QTest::newRow("order: texts, images, lines; header") << oPage([](QVX_ReportTemplateData& o) {
        // Added in the reverse of the expected order, so the result shows the order of the check
        // and not that of insertion. The image is 20 mm high in a header of 15 and is thus also
        // outside.
        o.vAddLine(kH, QLineF(0, 5, 100, 5), QPen(Qt::black, 1));
        o.vAddImage(kH, QPointF(50, 0), QSizeF(20, 20), 0, "x.png");
        o.vAddText(kH, QPointF(0, 0), QSizeF(60, 10), 0, "a");
    // Image and line overlap too, but both are named already.
    }) << kH << sPairs({{T(kH, 0), I(kH, 0)}, {T(kH, 0), L(kH, 0)}}) << sKeys({I(kH, 0)});
    QTest::newRow("switched-off header: every element outside") << oPage([](QVX_ReportTemplateData& o) {
        // The text fits the 15 mm header when it is added; setting the height to 0 afterwards
        // leaves it without an area.
        o.vAddText(kH, QPointF(0, 0), QSizeF(60, 10), 0, "a");
        o.oHeader.dHeight = 0;
    }) << kH << "" << sKeys({T(kH, 0)});
}

void QVX_ReportEditorItemsTest::findCollisions()
{
    QFETCH(QVX_ReportTemplateData, oTemplate);
    QFETCH(int, lArea);
    QFETCH(QString, sPairs);
    QFETCH(QString, sViolations);
    Keys lo;
    // The fetched variable hides the function of the same name, hence the leading "::". This call
    // also fills lo, so it has to come before the second comparison.
    QCOMPARE(::sPairs(oFindCollisions(oTemplate, lArea, lo)), sPairs);
    QCOMPARE(sKeys(lo), sViolations);
}

// --- the mouse on elements ---

using Gesture = std::function<void(QWidget* poEditor, QVX_ReportBaseItem* poItem)>;
// Lets a data row carry a whole mouse gesture, which runs later against the editor made for that
// row.
Q_DECLARE_METATYPE(Gesture)

void QVX_ReportEditorItemsTest::dragAndCommit_data()
{
    QTest::addColumn<double>("dLeftMargin");
    QTest::addColumn<bool>("bSnap");
    QTest::addColumn<Gesture>("fnGesture");
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<QRectF>("oAfter");  // x, y, width, height of text 0; NaN: only on the 5 mm grid

    // Gestures run after this function has returned, so they capture this helper by value and not
    // by reference.
    const auto fnCentre = [](QWidget* e, QVX_ReportBaseItem* p) { return oAt(e, p->sceneBoundingRect().center()); };
    // Even a plain click commits, which rounds the position to 20.12 and 30.46 while the width
    // keeps its 40.123.
    QTest::newRow("click without moving") << 10.0 << false << Gesture([fnCentre](QWidget* e, QVX_ReportBaseItem* p) {
        vPress(e, fnCentre(e, p));
        vRelease(e, fnCentre(e, p));
    }) << "Move text" << QRectF(20.12, 30.46, 40.123, 20);
    // The text's picture is 80 x 40 pixels: its rectangle, unchanged.
    QTest::newRow("click on a handle") << 10.0 << false << Gesture([](QWidget* e, QVX_ReportBaseItem* p) {
        // Three pixels inside the bottom-right corner of the 80 x 40 picture, where the resize
        // handle is. Committing takes the size from the picture: 80 / 2 = 40 mm in place of
        // 40.123.
        const QPoint o = oAt(e, p->mapToScene(QPointF(77, 37)));
        vPress(e, o);
        vRelease(e, o);
    }) << "Resize text" << QRectF(20.12, 30.46, 40, 20);
    QTest::newRow("dragged past the right edge") << 10.0 << false << Gesture([fnCentre](QWidget* e, QVX_ReportBaseItem* p) {
        // The grab point is fixed once; asking for the centre again would follow the element while
        // it moves.
        const QPoint o = fnCentre(e, p);
        vPress(e, o);
        vDrag(e, o + QPoint(200, 0));
        // 600 pixels are 300 mm, far past the edge. The element stops where its 40 mm picture
        // touches the 190 mm edge, so x becomes 150 and the stored width stays 40.123.
        vDrag(e, o + QPoint(600, 0));
        vRelease(e, o + QPoint(600, 0));
    }) << "Move text" << QRectF(150, 30.46, 40.123, 20);
    // The margin of 10.004 mm puts the area's edge between two hundredths:
    // rounded there, the position would be -0.004.
    QTest::newRow("dragged past the left edge") << 10.004 << false << Gesture([fnCentre](QWidget* e, QVX_ReportBaseItem* p) {
        const QPoint o = fnCentre(e, p);
        vPress(e, o);
        // 150 mm to the left, well beyond the area, so the result must be exactly 0 despite the
        // odd margin.
        vDrag(e, o - QPoint(300, 0));
        vRelease(e, o - QPoint(300, 0));
    }) << "Move text" << QRectF(0, 30.46, 40.123, 20);
    // A margin of 12 mm: the grid runs from the area's edge, not the
    // paper's, so the left edge lands on 12 + 5 k mm of the paper.
    QTest::newRow("snapped, grabbed 2 mm inside") << 12.0 << true << Gesture([](QWidget* e, QVX_ReportBaseItem* p) {
        // Grabbed 4 pixels, that is 2 mm, from the left edge. Snapping has to act on the element's
        // edge; if it acted on the mouse, the position would miss the grid by those 2 mm.
        const QPoint o = oAt(e, p->mapToScene(QPointF(4, 10)));
        vPress(e, o);
        vDrag(e, o + QPoint(13, 3));
        // 23 pixels are 11.5 mm, which would put the left edge near 31.6 mm without snapping; the
        // test accepts grid positions from 25 to 35.
        vDrag(e, o + QPoint(23, 7));
        vRelease(e, o + QPoint(23, 7));
    }) << "Move text" << QRectF(qQNaN(), qQNaN(), 40.123, 20);
}

void QVX_ReportEditorItemsTest::dragAndCommit()
{
    QFETCH(double, dLeftMargin);
    QFETCH(bool, bSnap);
    QFETCH(Gesture, fnGesture);
    QFETCH(QString, sCommand);
    QFETCH(QRectF, oAfter);
    QVX_ReportTemplateData oFixture = oThreePages();
    oFixture.dLeftMargin = dLeftMargin;
    const auto p = poEditor(oFixture);
    po<QCheckBox>(p.get(), "poCheckBoxGridSnap")->setChecked(bSnap);
    // The grid checks below divide by 5, so this default is confirmed first.
    QCOMPARE(po<QDoubleSpinBox>(p.get(), "poDoubleSpinBoxGrid")->value(), 5.0);
    // A copy taken before the gesture, as the editor's own template changes with it.
    const QVX_ReportTemplateData oBefore = p->oGetTemplate();

    fnGesture(p.get(), poItem(p.get(), kTextType, 0, 0));
    QUndoStack& ro = p->roGetUndoStack();
    // One gesture makes one undo step, however many moves it had.
    QCOMPARE(ro.count(), 1);
    QCOMPARE(ro.text(0), sCommand);
    const QVX_ReportTextData* poText = p->oGetTemplate().poGetTextConst(0, 0);
    // NaN never equals anything, so it can mark the snapped row but must be tested for with isnan.
    if (std::isnan(oAfter.x())) {
        QCOMPARE(std::fmod(poText->dX, 5.0), 0.0);
        QCOMPARE(std::fmod(poText->dY, 5.0), 0.0);
        QVERIFY2(poText->dX >= 25 && poText->dX <= 35, qPrintable(QString::number(poText->dX)));
    } else {
        QCOMPARE(poText->dX, oAfter.x());
        QCOMPARE(poText->dY, oAfter.y());
    }
    // Checked for every row: a position rounded just below zero would put the element outside its
    // area.
    QVERIFY(poText->dX >= 0);
    QCOMPARE(poText->dWidth, oAfter.width());
    QCOMPARE(poText->dHeight, oAfter.height());
    // Undo gives back the unrounded template.
    ro.undo();
    // The text is fetched again after the undo instead of reusing poText, which was taken for the
    // committed state.
    QCOMPARE(p->oGetTemplate().poGetTextConst(0, 0)->dX, oBefore.poGetTextConst(0, 0)->dX);
    QCOMPARE(p->oGetTemplate().poGetTextConst(0, 0)->dY, 30.456);
    QCOMPARE(p->oGetTemplate().poGetTextConst(0, 0)->dWidth, 40.123);
}

void QVX_ReportEditorItemsTest::escapeRestores()
{
    const auto p = poEditor(oThreePages());
    QWidget* e = p.get();
    // A drag: Escape puts the element back, the release pushes nothing.
    QVX_ReportBaseItem* poText = poItem(e, kTextType, 0, 0);
    const QPointF oStart = poText->pos();
    // The pixel is worked out before the drag starts, since the element's centre moves along with
    // the mouse.
    const QPoint o = oAt(e, poText->sceneBoundingRect().center());
    vPress(e, o);
    vDrag(e, o + QPoint(40, 30));
    // Makes sure the drag really moved the element; otherwise the check after Escape would prove
    // nothing.
    QVERIFY(poText->pos() != oStart);
    vKey(e, Qt::Key_Escape);
    QCOMPARE(poText->pos(), oStart);
    // The user still lets go of the button after Escape, so the release is sent too and must not
    // commit the cancelled drag.
    vRelease(e, o + QPoint(40, 30));
    QCOMPARE(p->roGetUndoStack().count(), 0);
    // Escape normally closes a dialog; during a drag it must be used up by the drag.
    QVERIFY(p->isVisible());

    // A resize by the bottom-right handle: the size comes back, and moves
    // before the release no longer resize.
    const QPoint h = oAt(e, poText->mapToScene(QPointF(77, 37)));
    vPress(e, h);
    vDrag(e, h + QPoint(30, 20));
    // The handle was pulled by 30 and 20 pixels, which takes 80 x 40 to about 110 x 60.
    QVERIFY(poText->rect().width() > 100 && poText->rect().height() > 50);
    vKey(e, Qt::Key_Escape);
    QCOMPARE(poText->rect(), QRectF(0, 0, 80, 40));
    QCOMPARE(poText->pos(), oStart);
    // The button still counts as held here, so only the cancelled state keeps this move from
    // resizing again.
    vDrag(e, h + QPoint(50, 40));
    QCOMPARE(poText->rect(), QRectF(0, 0, 80, 40));
    vRelease(e, h + QPoint(50, 40));
    QCOMPARE(p->roGetUndoStack().count(), 0);
    QVERIFY(p->isVisible());
}

// --- context menu, chooser, keys ---

void QVX_ReportEditorItemsTest::contextMenuEntries()
{
    const QStringList lsTwo{"Properties...", "Delete item"};
    const QStringList lsThree = lsTwo + QStringList{"Move to page..."};
    QVX_ReportTemplateData oOne = oThreePages();
    // Removed from the back: taking out page 1 first would shift page 2 down to its index.
    oOne.vRemovePage(2);
    oOne.vRemovePage(1);
    // "Move to page..." needs both an element on a page and a second page to go to; the header's
    // text and the single page each lack one of these.
    const struct
    {
        QVX_ReportTemplateData oTemplate;
        int lType, lArea, lIndex;
        QStringList lsEntries;
    } aRows[] = {
        {oThreePages(), kTextType, 0, 0, lsThree},
        {oThreePages(), kTextType, kH, 0, lsTwo},
        {oOne, kTextType, 0, 0, lsTwo},
    };
    for (const auto& r : aRows) {
        const auto p = poEditor(r.oTemplate);
        QStringList ls;
        // With no entry to choose, the answerer just records the menu and closes it, so the undo
        // stack must stay empty.
        QVX_DialogAnswerer oMenu("QMenu", actMenu(&ls, QString()));
        vContextMenuAt(p.get(), oAt(p.get(), poItem(p.get(), r.lType, r.lArea, r.lIndex)->sceneBoundingRect().center()));
        QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
        QCOMPARE(ls, r.lsEntries);
        QCOMPARE(p->roGetUndoStack().count(), 0);
    }

    // On the paper, the page area or a grid line no menu opens.
    const auto p = poEditor(oThreePages());
    // The grid lines come with the rebuild that replaces the page's view.
    QGraphicsView* poGridless = poView(p.get());
    po<QCheckBox>(p.get(), "poCheckBoxGridShow")->setChecked(true);
    // Without this wait the right-clicks could reach the old view, which has no grid lines to hit.
    QTRY_VERIFY(poView(p.get()) != poGridless);
    QStringList ls;
    QVX_DialogAnswerer oNone("QMenu", actMenu(&ls, QString()), 1000);
    // The margin, the page's area, one of its grid lines.
    for (const QPointF& o : {QPointF(4, 4), QPointF(2 * 152.5, 2 * 201.5), QPointF(2 * 15, 2 * 200)})
        vContextMenuAt(p.get(), oAt(p.get(), o));
    QVERIFY(!oNone.poGetDialog());
    QVERIFY(ls.isEmpty());
}

void QVX_ReportEditorItemsTest::moveToPage()
{
    const auto p = poEditor(oThreePages());
    QWidget* e = p.get();
    p->slNextPage();
    // The pixel serves both right-clicks, as the first round is cancelled and leaves the element
    // where it is.
    const QPoint o = oAt(e, poItem(e, kTextType, 1, 0)->sceneBoundingRect().center());
    QStringList lsPages;
    const auto fnPages = [&lsPages](QWidget* poDialog) {
        auto* poCombo = poDialog->findChild<QComboBox*>();
        for (int i = 0; poCombo && i < poCombo->count(); ++i)
            lsPages << poCombo->itemText(i);
        return poCombo != nullptr;
    };
    {
        QStringList ls;
        QVX_DialogAnswerer oMenu("QMenu", actMenu(&ls, "Move to page..."));
        // The chooser opens from the triggered menu entry, still inside vContextMenuAt(), so its
        // answerer has to be in place along with the menu's.
        QVX_DialogAnswerer oChooser("QInputDialog", [&fnPages](QWidget* d) {
            return fnPages(d) && QVX_DialogAnswerer::bClick(d, QDialogButtonBox::Cancel);
        });
        vContextMenuAt(e, o);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QCOMPARE(oChooser.sGetTitle(), QString("Move to page"));
        // The element's own page, 2, is not offered, and the pages are numbered from 1 as the user
        // sees them.
        QCOMPARE(lsPages, QStringList({"1", "3"}));
        QCOMPARE(p->roGetUndoStack().count(), 0);
    }
    QStringList ls;
    QVX_DialogAnswerer oMenu("QMenu", actMenu(&ls, "Move to page..."));
    QVX_DialogAnswerer oChooser("QInputDialog", [](QWidget* d) {
        // The entry "3" is page index 2, the one the text is looked for below.
        static_cast<QInputDialog*>(d)->setTextValue("3");
        return QVX_DialogAnswerer::bClick(d, QDialogButtonBox::Ok);
    });
    vContextMenuAt(e, o);
    QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    QCOMPARE(p->roGetUndoStack().count(), 1);
    QCOMPARE(p->roGetUndoStack().text(0), QString("Move text to other page"));
    QCOMPARE(p->oGetTemplate().dwGetNumTexts(1), 0u);
    QCOMPARE(p->oGetTemplate().dwGetNumTexts(2), 1u);
    QVERIFY(p->oGetTemplate().poGetTextConst(2, 0)->sText.contains(">C<"));
}

void QVX_ReportEditorItemsTest::deleteAndDoubleClick()
{
    const auto p = poEditor(oThreePages());
    QWidget* e = p.get();
    // B is selected, the mouse is over A: Delete removes A.
    poItem(e, kTextType, 0, 1)->setSelected(true);
    vHover(e, oAt(e, poItem(e, kTextType, 0, 0)->sceneBoundingRect().center()));
    // The hover state is what Delete goes by, so the key is sent only once it has arrived at the
    // element.
    QTRY_VERIFY(poItem(e, kTextType, 0, 0)->bHovered);
    vKey(e, Qt::Key_Delete);
    QCOMPARE(p->roGetUndoStack().count(), 1);
    QCOMPARE(p->roGetUndoStack().text(0), QString("Delete text"));
    QCOMPARE(p->oGetTemplate().dwGetNumTexts(0), 1u);
    // With A gone, B has moved up from index 1 to 0; its letter proves that the right text was
    // removed.
    QVERIFY(p->oGetTemplate().poGetTextConst(0, 0)->sText.contains(">B<"));
    // Over the bare paper Delete does nothing, and neither key closes.
    vHover(e, oAt(e, QPointF(2 * 150, 2 * 250)));
    // The mouse is now over an empty spot, while the template still holds B; nothing may be
    // deleted.
    vKey(e, Qt::Key_Delete);
    vKey(e, Qt::Key_Escape);
    QCOMPARE(p->roGetUndoStack().count(), 1);
    QVERIFY(p->isVisible());

    // A double-click opens the element's properties; on the paper nothing.
    {
        QVX_DialogAnswerer oItem("QVX_DlgReportItemEditor", QVX_DialogAnswerer::actReject());
        // Aimed at the header's text, so the double-click is shown to work outside the page body
        // too.
        QTest::mouseDClick(poView(e)->viewport(), Qt::LeftButton, Qt::NoModifier,
                           oAt(e, poItem(e, kTextType, kH, 0)->sceneBoundingRect().center()));
        QVERIFY2(oItem.bAnswered(), qPrintable(oItem.sGetFailure()));
        QCOMPARE(oItem.sGetTitle(), QString("Edit Text Item"));
    }
    QVX_DialogAnswerer oNone("QVX_DlgReportItemEditor", QVX_DialogAnswerer::actReject(), 1000);
    // The scene point (300, 500) is 150 mm and 250 mm on the paper, clear of all the fixture's
    // elements.
    QTest::mouseDClick(poView(e)->viewport(), Qt::LeftButton, Qt::NoModifier, oAt(e, QPointF(300, 500)));
    QVERIFY(!oNone.poGetDialog());
}

void QVX_ReportEditorItemsTest::rebuildsWhileBusy()
{
    const auto p = poEditor(oThreePages());
    QWidget* e = p.get();
    const auto fnRebuild = [e] { return bRebuildNow(e); };
    // The menu's element is gone with the rebuild: "Delete item" does
    // nothing.
    {
        QStringList ls;
        // The rebuild runs after the menu has opened but before its entry is triggered, just when
        // the element behind the menu has been replaced.
        QVX_DialogAnswerer oMenu("QMenu", actMenu(&ls, "Delete item", fnRebuild));
        vContextMenuAt(e, oAt(e, poItem(e, kTextType, 0, 0)->sceneBoundingRect().center()));
        QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
        QCOMPARE(p->roGetUndoStack().count(), 0);
        // A and B are both still there: the entry must not act on the replaced element, nor on
        // another one in its stead.
        QCOMPARE(p->oGetTemplate().dwGetNumTexts(0), 2u);
    }
    // A rebuild while the page chooser runs: the element is found again by
    // its key and moved.
    {
        QStringList ls;
        QVX_DialogAnswerer oMenu("QMenu", actMenu(&ls, "Move to page..."));
        QVX_DialogAnswerer oChooser("QInputDialog", [e](QWidget* d) {
            static_cast<QInputDialog*>(d)->setTextValue("2");
            // The page is chosen first and the rebuild comes next, so OK is pressed when the item
            // the menu was opened on no longer exists.
            return bRebuildNow(e) && QVX_DialogAnswerer::bClick(d, QDialogButtonBox::Ok);
        });
        vContextMenuAt(e, oAt(e, poItem(e, kTextType, 0, 1)->sceneBoundingRect().center()));
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QCOMPARE(p->roGetUndoStack().count(), 1);
        QCOMPARE(p->oGetTemplate().dwGetNumTexts(0), 1u);
        // C already has index 0 on that page, so the moved B is appended as index 1.
        QVERIFY(p->oGetTemplate().poGetTextConst(1, 1)->sText.contains(">B<"));
    }
    // A rebuild in the middle of a drag ends it: nothing is pushed.
    QTRY_VERIFY(poItem(e, kTextType, 0, 0));
    const QPoint o = oAt(e, poItem(e, kTextType, 0, 0)->sceneBoundingRect().center());
    vPress(e, o);
    vDrag(e, o + QPoint(20, 20));
    // The rebuild replaces the view while the button is down. The events after it go to the new
    // view, which never received the press.
    QVERIFY(bRebuildNow(e));
    vDrag(e, o + QPoint(40, 40));
    vRelease(e, o + QPoint(40, 40));
    // The one step is the move of B from the block above; the interrupted drag adds none.
    QCOMPARE(p->roGetUndoStack().count(), 1);
    // Still the unrounded value, so the broken-off drag has not committed a position either.
    QCOMPARE(p->oGetTemplate().poGetTextConst(0, 0)->dX, 20.123);
}

// --- placing new elements ---

struct Placement
{
    const char* pszTool;       // tool action
    bool bSnap;
    // Scales the mouse points in placing(). The rows all give 100, the zoom an editor opens with.
    int lZoom;                 // %
    int lPage;                 // current page
    QPointF oFrom;             // press, mm on the paper
    QPointF oTo;               // release, mm on the paper; the press point: no move
    bool bOneStep;             // a move of one pixel instead of oTo
    QString sLongText;         // typed into a text's source, or empty
};
// Like the other column types, a struct has to be declared to Qt's type system before a data row
// can hold it.
Q_DECLARE_METATYPE(Placement)

void QVX_ReportEditorItemsTest::placing_data()
{
    QTest::addColumn<Placement>("oPlace");
    QTest::addColumn<QStringList>("lsCommands");
    QTest::addColumn<int>("lArea");
    QTest::addColumn<QRectF>("oDialog");  // position and size the dialog showed, mm in the area
    // Left margin 10; top margin 10 plus the header's 15 give 25. Adding this to a point in the
    // body turns it into one on the paper.
    const QPointF a(10, 25);               // the page body's origin on the paper
    // A press and release on the same pixel still creates an element, offered with a size of 1 x 1
    // mm.
    QTest::newRow("text, no move") << Placement{"poActNewText", false, 100, 0, a + QPointF(50, 50), a + QPointF(50, 50), false, {}}
                                   << QStringList{"Add text"} << 0 << QRectF(50, 50, 1, 1);
    // As soon as the mouse moves at all the smallest box is 5 x 5 mm, even though one pixel is
    // just half a millimetre.
    QTest::newRow("text, one pixel") << Placement{"poActNewText", false, 100, 0, a + QPointF(50, 50), {}, true, {}}
                                     << QStringList{"Add text"} << 0 << QRectF(50, 50, 5, 5);
    // Both corners go to the nearest grid line: 13 to 15, 2 to 0, 20 stays and 31 to 30. That
    // makes a box at (0, 20) of 15 x 10.
    QTest::newRow("snapped 13 to 2 mm") << Placement{"poActNewText", true, 100, 0, a + QPointF(13, 20), a + QPointF(2, 31), false, {}}
                                        << QStringList{"Add text"} << 0 << QRectF(0, 20, 15, 10);
    // The same corners drawn from left to right must give the same box, so the direction of the
    // drag plays no part.
    QTest::newRow("snapped 2 to 13 mm") << Placement{"poActNewText", true, 100, 0, a + QPointF(2, 20), a + QPointF(13, 31), false, {}}
                                        << QStringList{"Add text"} << 0 << QRectF(0, 20, 15, 10);
    // In the header's own coordinates the press is at (30 - 10, 12 - 10). The size counts both end
    // pixels: 60 - 30 = 30 mm plus one pixel of 0.5 mm, and likewise 8.5.
    QTest::newRow("header on page 3") << Placement{"poActNewText", false, 100, 2, QPointF(30, 12), QPointF(60, 20), false, {}}
                                      << QStringList{"Add text"} << kH << QRectF(20, 2, 30.5, 8.5);
    QTest::newRow("image") << Placement{"poActNewImage", false, 100, 0, a + QPointF(10, 10), a + QPointF(30, 20), false, {}}
                           << QStringList{"Add image"} << 0 << QRectF(10, 10, 20.5, 10.5);
    // The dialog still shows the 5 x 5 box. Growing it happens after Save and makes a second undo
    // step, so the user can take back the growth alone.
    QTest::newRow("text too small, grown") << Placement{"poActNewText", false, 100, 0, a + QPointF(50, 50), {}, true,
                                                        "<p>far too long a text for a box of five by five millimetres</p>"}
                                           << QStringList{"Add text", "Resize text"} << 0 << QRectF(50, 50, 5, 5);
}

void QVX_ReportEditorItemsTest::placing()
{
    QFETCH(Placement, oPlace);
    QFETCH(QStringList, lsCommands);
    QFETCH(int, lArea);
    QFETCH(QRectF, oDialog);
    const auto p = poEditor(oThreePages());
    QWidget* e = p.get();
    po<QCheckBox>(e, "poCheckBoxGridSnap")->setChecked(oPlace.bSnap);
    for (int i = 0; i < oPlace.lPage; ++i)
        p->slNextPage();
    // Scene units per millimetre: 100 / 50 = 2.
    const double z = oPlace.lZoom / 50.0;
    // Texts and images are counted together, because the row's tool decides which of the two is
    // added.
    const uint32_t n = p->oGetTemplate().dwGetNumTexts(lArea) + p->oGetTemplate().dwGetNumImages(lArea);
    auto* poTool = p->findChild<QAction*>(oPlace.pszTool);
    QVERIFY(poTool->isEnabled() && poTool->isCheckable());
    poTool->trigger();
    QVERIFY(poTool->isChecked());

    QRectF oShown;
    // The values are read while the dialog is open, before anything is typed, so they are the ones
    // the drawn box produced.
    QVX_DialogAnswerer oItem("QVX_DlgReportItemEditor", [&oShown, &oPlace](QWidget* d) {
        oShown = QRectF(po<QDoubleSpinBox>(d, "poDoubleSpinBoxPositionX")->value(),
                        po<QDoubleSpinBox>(d, "poDoubleSpinBoxPositionY")->value(),
                        po<QDoubleSpinBox>(d, "poDoubleSpinBoxSizeWidth")->value(),
                        po<QDoubleSpinBox>(d, "poDoubleSpinBoxSizeHeight")->value());
        if (!oPlace.sLongText.isEmpty()) {
            // The source editor is on the second tab, which is brought to the front before the
            // text is set.
            po<QTabWidget>(d, "poTabWidget")->setCurrentIndex(1);
            po<QPlainTextEdit>(d, "poPlainTextEdit")->setPlainText(oPlace.sLongText);
        }
        auto* poPath = d->findChild<QLineEdit*>(QStringLiteral("poLineEditImagePath"));
        // The path field is filled only where the dialog shows it, that is for an image; otherwise
        // it may be absent or hidden.
        if (poPath && poPath->isVisible())
            QTest::keyClicks(poPath, QStringLiteral("picture.png"));
        return QVX_DialogAnswerer::bClick(d, QDialogButtonBox::Save);
    });
    // A small box may be too small even for an empty text: grown only
    // where the row asks for it.
    QVX_DialogAnswerer oFit("QMessageBox", QVX_DialogAnswerer::actClick(oPlace.sLongText.isEmpty() ? QMessageBox::No
                                                                                                 : QMessageBox::Yes));
    const QPoint o = oAt(e, oPlace.oFrom * z);
    vPress(e, o);
    const QPoint t = oPlace.bOneStep ? o + QPoint(1, 1) : oAt(e, oPlace.oTo * z);
    // A row without a move must send no move event at all, as even one would turn the click into a
    // drag.
    if (t != o)
        vDrag(e, t);
    vRelease(e, t);
    QVERIFY2(oItem.bAnswered(), qPrintable(oItem.sGetFailure()));
    // Required only for the long text. For the other rows the question may or may not appear, and
    // the answer No keeps their box.
    if (!oPlace.sLongText.isEmpty())
        QCOMPARE(oFit.sGetTitle(), QString("Text area too small"));
    QCOMPARE(oShown, oDialog);
    QCOMPARE(p->roGetUndoStack().count(), lsCommands.size());
    for (int i = 0; i < lsCommands.size(); ++i)
        QCOMPARE(p->roGetUndoStack().text(i), lsCommands.at(i));
    QCOMPARE(p->oGetTemplate().dwGetNumTexts(lArea) + p->oGetTemplate().dwGetNumImages(lArea), n + 1);
    // A tool serves for one element and then switches itself off; mode 0 means that none is
    // active.
    QVERIFY(!poTool->isChecked());
    QCOMPARE(p->lGetToolMode(), 0);
    // A header element is shown on every page.
    if (lArea == kH) {
        // The fixture's header already has H at index 0, so the new text is index 1. The wait
        // allows for areas that are rebuilt a little later.
        p->slPreviousPage();
        QTRY_VERIFY(poItem(e, kTextType, kH, 1));
    }
}

void QVX_ReportEditorItemsTest::placingEndsTheTool()
{
    const auto p = poEditor(oThreePages());
    QWidget* e = p.get();
    const auto fnTool = [e](const char* psz) {
        auto* po = e->findChild<QAction*>(psz);
        po->trigger();
        return po;
    };
    const QPointF a(10, 25);
    // Takes millimetres on the paper and z scene units per millimetre, so the same drag can be
    // drawn at different zooms.
    const auto fnDraw = [e](const QPointF& f, const QPointF& t, double z) {
        vPress(e, oAt(e, f * z));
        vDrag(e, oAt(e, t * z));
        vRelease(e, oAt(e, t * z));
    };
    // Lines: a mostly vertical drag is a vertical line, at 25 % (a pixel
    // is 2 mm) a horizontal one.
    for (const int lZoom : {100, 25}) {
        po<QSpinBox>(e, "poZoomSpinBox")->setValue(lZoom);
        // The zoom takes effect with a delay. A page 210 mm wide is 420 units at 100 % and 105 at
        // 25 %; drawing before that would hit other places.
        QTRY_COMPARE(poView(e)->sceneRect().width(), 210.0 * lZoom / 50);
        // From here to the end of the block this variable hides the helper po(), so calls such as
        // po<QSpinBox> have to come before it.
        QAction* po = fnTool("poActNewLine");
        QVX_DialogAnswerer oItem("QVX_DlgReportItemEditor", QVX_DialogAnswerer::actClick(QDialogButtonBox::Save));
        // The drag covers 2 x 60 mm: 4 x 120 pixels at 100 %, but only 1 x 30 at 25 %.
        fnDraw(a + QPointF(20, 20), a + QPointF(22, 80), lZoom / 50.0);
        QVERIFY2(oItem.bAnswered(), qPrintable(oItem.sGetFailure()));
        const int32_t n = static_cast<int32_t>(p->oGetTemplate().dwGetNumLines(0)) - 1;
        QCOMPARE(p->roGetUndoStack().text(p->roGetUndoStack().count() - 1), QString("Add line"));
        // Orientation 2 is the vertical line and 1 the horizontal one.
        QCOMPARE(p->oGetTemplate().poGetLineConst(0, n)->lOrientation, lZoom == 100 ? 2 : 1);
        QVERIFY(!po->isChecked());
    }
    po<QSpinBox>(e, "poZoomSpinBox")->setValue(100);
    QTRY_COMPARE(poView(e)->sceneRect().width(), 420.0);
    // The lines drawn above have already made undo steps; the refused and cancelled attempts below
    // must add none to this number.
    const int lSteps = p->roGetUndoStack().count();

    // A display in the header is refused with a message.
    {
        QAction* po = fnTool("poActNewDisplay");
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        // At a height of 12 to 20 mm the drag lies inside the header, which covers 10 to 25 mm of
        // the paper.
        fnDraw(QPointF(30, 12), QPointF(60, 20), 2);
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QString("Display in header or footer"));
        QCOMPARE(oBox.sGetText(), QString("Cannot create a display in header or footer area."));
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
        // Being refused ends the tool as well, so the next click does not try to place the display
        // again.
        QVERIFY(!po->isChecked());
        QCOMPARE(p->lGetToolMode(), 0);
    }
    // Cancel in the dialog.
    {
        QAction* po = fnTool("poActNewImage");
        QVX_DialogAnswerer oItem("QVX_DlgReportItemEditor", QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel));
        fnDraw(a + QPointF(20, 20), a + QPointF(50, 50), 2);
        QVERIFY2(oItem.bAnswered(), qPrintable(oItem.sGetFailure()));
        QVERIFY(!po->isChecked());
        QCOMPARE(p->lGetToolMode(), 0);
    }
    // Escape while the band is drawn: no dialog, the tool is cleared.
    {
        QAction* po = fnTool("poActNewText");
        QVX_DialogAnswerer oNone("QVX_DlgReportItemEditor", QVX_DialogAnswerer::actReject(), 1000);
        // The offset and the points are in millimetres; the factor 2 is for the 100 % zoom
        // restored above.
        vPress(e, oAt(e, (a + QPointF(20, 20)) * 2));
        vDrag(e, oAt(e, (a + QPointF(40, 40)) * 2));
        auto* poBand = poView(e)->findChild<QRubberBand*>();
        // Proves that the band was showing, so that its disappearance after Escape means
        // something.
        QVERIFY(poBand && poBand->isVisible());
        vKey(e, Qt::Key_Escape);
        QVERIFY(!poBand->isVisible());
        // The release arrives with the tool already cleared and must not open the dialog after
        // all.
        vRelease(e, oAt(e, (a + QPointF(40, 40)) * 2));
        QVERIFY(!oNone.poGetDialog());
        QVERIFY(!po->isChecked());
        QCOMPARE(p->lGetToolMode(), 0);
        QVERIFY(p->isVisible());
    }
    QCOMPARE(p->roGetUndoStack().count(), lSteps);
}

// --- the check in the editor ---

void QVX_ReportEditorItemsTest::checkMarksAndLabels()
{
    QVX_ReportTemplateData o = oThreePages();
    // Page 2 and the footer collide, the header's text leaves its area.
    o.vAddText(1, QPointF(30, 15), QSizeF(30, 10), 0, "<p>D</p>");
    o.vAddText(kF, QPointF(0, 0), QSizeF(30, 5), 0, "<p>F1</p>");
    // Covers 20 to 50 by 2 to 7 mm and so overlaps the first footer text, which ends at 30 and 5.
    // On page 2, D overlaps C between 30 and 40 by 15 and 20.
    o.vAddText(kF, QPointF(20, 2), QSizeF(30, 5), 0, "<p>F2</p>");
    // One millimetre more than the header's 15, enough for a boundary violation but no collision.
    o.poGetText(kH, 0)->dHeight = 16;
    const auto p = poEditor(o);
    QWidget* e = p.get();
    auto* poCollisions = po<QLabel>(e, "poLabelCollisions");
    auto* poBoundary = po<QLabel>(e, "poLabelBoundaryViolations");
    // Header and footer come before the pages, and the page is named by the user's number, so
    // index 1 reads "page 2".
    QCOMPARE(poCollisions->text(), QString("Collisions in footer\nCollisions on page 2"));
    QCOMPARE(poBoundary->text(), QString("Boundary violations in header"));
    // Both the text role and the window text role are checked, in different colour groups, so the
    // red does not depend on the widget's state.
    for (QLabel* po : {poCollisions, poBoundary}) {
        QCOMPARE(po->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(po->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::red));
    }
    // Header and footer are marked on the first page only.
    QVERIFY(poItem(e, kTextType, kF, 0)->bCollision && poItem(e, kTextType, kF, 1)->bCollision);
    QVERIFY(poItem(e, kTextType, kH, 0)->bBoundaryViolation);
    QVERIFY(!poItem(e, kTextType, 0, 0)->bCollision);
    p->slNextPage();
    QVERIFY(poItem(e, kTextType, 1, 0)->bCollision && poItem(e, kTextType, 1, 1)->bCollision);
    // The footer still collides and stays in the label, but its texts carry no mark on this page.
    QVERIFY(!poItem(e, kTextType, kF, 0)->bCollision);
    QVERIFY(!poItem(e, kTextType, kH, 0)->bBoundaryViolation);
    // Drawn with a red frame: its top-left pixel on the page.
    const QImage oShot = poView(e)->viewport()->grab().toImage();
    // A point on the item's left edge, 10 units below its top, where only the frame should be red.
    const QPoint oEdge = oAt(e, poItem(e, kTextType, 1, 1)->pos() + QPointF(0, 10));
    int lRed = 0;
    // One pixel to either side is allowed, as rounding to viewport pixels can shift the frame's
    // line.
    for (int dx = -1; dx <= 1; ++dx)
        lRed += QColor(oShot.pixel(oEdge + QPoint(dx, 0))) == QColor(Qt::red) ? 1 : 0;
    QVERIFY(lRed > 0);

    // Moving D away clears page 2; the footer stays listed.
    const QPoint oD = oAt(e, poItem(e, kTextType, 1, 1)->sceneBoundingRect().center());
    vPress(e, oD);
    // 200 pixels are 100 mm, which takes D from 15 to about 115 mm, far below C's end at 20.
    vDrag(e, oD + QPoint(0, 200));
    vRelease(e, oD + QPoint(0, 200));
    QCOMPARE(p->roGetUndoStack().count(), 1);
    // No waiting here: the label must be up to date as soon as the release has committed the move.
    QCOMPARE(poCollisions->text(), QString("Collisions in footer"));

    // None at all: the plain texts in the default palette.
    QVX_ReportTemplateData oClean = oThreePages();
    // A second editor beside the first one, with a template whose elements neither overlap nor
    // leave their areas.
    const auto q = poEditor(oClean);
    auto* poNone = po<QLabel>(q.get(), "poLabelCollisions");
    QCOMPARE(poNone->text(), QString("No collisions detected"));
    QCOMPARE(po<QLabel>(q.get(), "poLabelBoundaryViolations")->text(), QString("No boundary violations detected"));
    // Compared with a fresh default palette and not with black, so the check holds under any
    // desktop colours.
    QCOMPARE(poNone->palette().color(QPalette::WindowText), QPalette().color(QPalette::WindowText));
}

void QVX_ReportEditorItemsTest::removedPageNoLongerWarns()
{
    QVX_ReportTemplateData o = oThreePages();
    o.vAddText(2, QPointF(0, 0), QSizeF(30, 10), 0, "<p>E</p>");
    // Overlaps the text above between 10 and 30 by 5 and 10 mm, on the last page only.
    o.vAddText(2, QPointF(10, 5), QSizeF(30, 10), 0, "<p>F</p>");
    const auto p = poEditor(o);
    // The map is keyed by area, here page index 2. This confirms the warning before the page is
    // taken away.
    QCOMPARE(p->oCollisionMap.value(2), true);
    p->slNextPage();
    p->slNextPage();
    // Deletes the page now shown, which is the third after two steps forward.
    p->slDeletePage();
    QTRY_COMPARE(po<QLabel>(p.get(), "poLabelCollisions")->text(), QString("No collisions detected"));
    // contains() and not value(), since value() would also give false for an entry that is still
    // there but cleared.
    QVERIFY(!p->oCollisionMap.contains(2));
    // Saving asks nothing.
    QVX_DialogAnswerer oNone("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 1000);
    // A result of 1 stands for a finished save. Were a warning to come up, the answerer would say
    // No and the next check would find its dialog.
    QCOMPARE(p->lSaveTemplate(), 1);
    QVERIFY(!oNone.poGetDialog());
}

QTEST_MAIN(QVX_ReportEditorItemsTest)
#include "qvxreporteditoritems_test.moc"
