// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display screen on point lists built as the digital thread
// builds them: rows and levels in the picture, high-level shading up to the
// plot's right edge, bus text size and fit, bus texts against Python's
// format(), cursor snapping and dragging, axis clicks and small zoom
// rectangles.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

#include "qvx_datarequestsettings.h"
#include "qvxdialoganswerer.h"
#include "qvx_digitalbus.h"
#include "qvx_digitaldisplayscreen.h"
#include "qvx_displaydata.h"
#include "qvx_filedichannel.h"

namespace {

// Feeds hand-made point lists to a digital display screen and checks the pixels it draws, the
// cursor positions it reports and the signals it emits. Before each test, init() builds two lines
// and a bus over them; a test then fills m_voData, calls vShow() for a screen with a known size
// and range, and passes the list on. The screen writes the row bands back into those entries, and
// the tests read them to know where to probe. The subclass opens up inherited members that the
// tests call directly.
class TestScreen : public QVX_DigitalDisplayScreen
{
public:
    using QVX_DigitalDisplayScreen::isOnAxis;
    using QVX_DigitalDisplayScreen::moveCursor;
    using QVX_DigitalDisplayScreen::valueToPixelX;
    using QVX_DigitalDisplayScreen::QVX_DigitalDisplayScreen;
};

// A column-mode or sample-mode entry with points at the given x and levels.
QVX_DisplayData oEntry(int32_t lId, const std::vector<int>& vlX, const std::vector<int>& vlLevel, bool bSamples)
{
    // The constructor reserves room for the points; setNrOfPoints below states how many are in
    // use.
    QVX_DisplayData o(static_cast<uint32_t>(vlX.size()), lId);
    o.setChannelId(static_cast<uint32_t>(lId));
    o.setSingleValues(bSamples);
    // vlLevel needs at least as many elements as vlX, since it is indexed without a check.
    for (uint32_t k = 0; k < vlX.size(); ++k) {
        // Pixel position, reference position and value all get the same x, so a test can use one
        // number for both pixels and values.
        o.setPosX(k, vlX[k]);
        o.setRefPosX(k, vlX[k]);
        // 0 is low, 1 is high, and 2 marks a column in which the level changes.
        o.setLevel(k, static_cast<int8_t>(vlLevel[k]));
        o.setValueX(k, vlX[k]);
        o.setSamplePos(k, k);
    }
    o.setNrOfPoints(static_cast<uint32_t>(vlX.size()));
    return o;
}

// Compares the 8-bit colour exactly and leaves alpha out, so even a faintly shaded pixel counts as
// drawn.
bool bIsBackground(const QImage& o, int x, int y, const QColor& oBackground)
{
    return o.pixelColor(x, y).rgb() == oBackground.rgb();
}

}  // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so no screen,
// channel or point list carries over. vShow() is not a slot and is called by the tests themselves.
class QvxDigitalDisplayScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void busTextSize_data();
    void busTextSize();
    void busTextsMatchPythonFormat();
    void rowsLevelsAndShade();
    void busTextOnlyWhereItFits();
    void snapTieTakesTheEarlierPoint();
    void cursorDraggedToTheLeftEdgeStaysAtPixelOne();
    void boundCursorMarksItsRowAndEdge();
    void axisClicks();
    void smallZoomRectangleDoesNotZoom();

private:
    void vShow();

    std::unique_ptr<QVX_DataRequestSettings> m_poRequest;
    // Owns the lines; the request and the bus get plain pointers to them.
    std::vector<std::unique_ptr<QVX_FileDIChannel>> m_voLines;
    std::unique_ptr<QVX_DigitalBus> m_poBus;
    std::unique_ptr<TestScreen> m_poScreen;
    // Passed to the screen by address, so it has to stay in place while the screen uses it.
    std::vector<QVX_DisplayData> m_voData;
};

void QvxDigitalDisplayScreenTest::init()
{
    m_poRequest.reset(new QVX_DataRequestSettings);
    m_voLines.clear();
    for (int32_t lId : {1, 2}) {
        auto* po = new QVX_FileDIChannel(lId);
        // Different colours let a probed pixel tell the rows apart: green and magenta for the
        // lines, yellow for the bus.
        po->vSetColor(lId == 1 ? QColor(Qt::green) : QColor(Qt::magenta));
        po->vSetDataValid(true, false);
        m_voLines.emplace_back(po);
        m_poRequest->lAddChannel(po, false, true);
        // The ids are appended as 1, 2, 50, which is also the order of the rows from top to
        // bottom.
        m_poRequest->vAppendChannelId(lId);
    }
    m_poBus.reset(new QVX_DigitalBus(50));
    m_poBus->vSetColor(QColor(Qt::yellow));
    // The bus borrows the lines, so they must outlive it.
    m_poBus->m_voFileDIChannels = {m_voLines[0].get(), m_voLines[1].get()};
    m_poRequest->lAddChannel(m_poBus.get(), false, true);
    m_poRequest->vAppendChannelId(50);
    m_voData.clear();
}

// Users go before what they point to: the screen was given the request, and the bus holds plain
// pointers to the lines, which are therefore released last.
void QvxDigitalDisplayScreenTest::cleanup()
{
    m_poScreen.reset();
    m_poBus.reset();
    m_poRequest.reset();
    m_voLines.clear();
}

void QvxDigitalDisplayScreenTest::vShow()
{
    m_poScreen.reset(new TestScreen(m_poRequest.get(), nullptr));
    // Fixed size, because the tests probe absolute pixel positions.
    m_poScreen->resize(400, 330);
    m_poScreen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_poScreen.get()));
    // A range of 0 to 400 on a widget 400 pixels wide lets the tests use x values and pixels
    // alike.
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = 400;
    m_poScreen->setVisibleArea(oArea);
    // Grid lines would cross the probed pixels.
    m_poScreen->setShowGrid(false);
}

// The expected size is half the distance between the two levels, rounded down and capped at 20: 30
// gives 15 and 39 gives 19. y grows downwards, so the high level has the smaller number.
void QvxDigitalDisplayScreenTest::busTextSize_data()
{
    QTest::addColumn<int>("lHigh");
    QTest::addColumn<int>("lLow");
    QTest::addColumn<int>("lSize");
    QTest::newRow("30 apart") << 100 << 130 << 15;
    QTest::newRow("50 apart") << 100 << 150 << 20;
    // 41 / 2 rounds down to 20 without help from the cap.
    QTest::newRow("41 apart") << 0 << 41 << 20;
    // 42 / 2 would be 21, the first distance at which the cap takes effect.
    QTest::newRow("42 apart") << 0 << 42 << 20;
    QTest::newRow("39 apart") << 10 << 49 << 19;
}

void QvxDigitalDisplayScreenTest::busTextSize()
{
    QFETCH(int, lHigh);
    QFETCH(int, lLow);
    QFETCH(int, lSize);
    QCOMPARE(QVX_DigitalDisplayScreen::lBusTextSize(lHigh, lLow), lSize);
    // A text fits when it is at least 6 pixels narrower than its run.
    QVERIFY(QVX_DigitalDisplayScreen::bBusTextFits(lSize, lSize + 6));
    QVERIFY(!QVX_DigitalDisplayScreen::bBusTextFits(lSize, lSize + 5));
}

void QvxDigitalDisplayScreenTest::busTextsMatchPythonFormat()
{
    struct Case
    {
        int lFormat;
        int lWidth;
        qint64 llValue;
    };
    // The cases include widths that do not fill their last digit, a zero that must still be
    // padded, and the largest signed 64-bit value.
    const std::vector<Case> voCases = {{0, 1, 1},  {0, 8, 5},   {0, 13, 4097}, {1, 4, 10},   {1, 5, 31},
                                       {1, 8, 0},  {1, 32, 0xdeadbeefLL},      {2, 3, 7},    {2, 8, 255},
                                       {2, 10, 8}, {1, 64, 0x7fffffffffffffffLL}};
    QString sScript = QStringLiteral("import sys\n");
    for (const Case& c : voCases) {
        const char cKind = c.lFormat == 0 ? 'b' : c.lFormat == 1 ? 'x' : 'o';
        // The digit count follows from the bus width, rounded up: 5 bits need (5 + 3) / 4 = 2 hex
        // digits, so 31 becomes 0x1f; 8 bits need (8 + 2) / 3 = 3 octal digits, so 255 becomes
        // 0o377.
        const int lDigits = c.lFormat == 0 ? c.lWidth : c.lFormat == 1 ? (c.lWidth + 3) / 4 : (c.lWidth + 2) / 3;
        const char* pszPrefix = c.lFormat == 0 ? "0b" : c.lFormat == 1 ? "0x" : "0o";
        // For the case {0, 8, 5} this gives print('0b' + format(5, '08b')), whose output is
        // 0b00000101.
        sScript += QStringLiteral("print('%1' + format(%2, '0%3%4'))\n")
                       .arg(pszPrefix).arg(c.llValue).arg(lDigits).arg(cKind);
    }
    QProcess oPython;
    // One Python process prints the texts of all cases, one line each, in the order of the list.
    oPython.start(QStringLiteral("python3"), {QStringLiteral("-c"), sScript});
    if (!oPython.waitForStarted(10000))
        QSKIP("python3 is not available");
    QVERIFY(oPython.waitForFinished(30000));
    // The output ends with a newline; skipping empty parts drops the empty string after it, which
    // would spoil the count.
    const QStringList lsExpected = QString::fromLatin1(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // A script that stops early gives fewer lines, and this check keeps the loop below from
    // indexing past them.
    QCOMPARE(lsExpected.size(), int(voCases.size()));
    for (size_t i = 0; i < voCases.size(); ++i) {
        QVX_DisplayData o(1, 50);
        o.setNrOfPoints(1);
        o.setIsBus(true);
        o.setBusFormat(voCases[i].lFormat);
        o.setBusWidth(voCases[i].lWidth);
        o.setBusValue(0, voCases[i].llValue);
        QCOMPARE(o.getBusValueText(0), lsExpected[int(i)]);
    }
}

void QvxDigitalDisplayScreenTest::rowsLevelsAndShade()
{
    // Row 1: columns low up to 99, changing at 100, high after. Row 2:
    // single samples every 50 px, high from 300 on past the right edge.
    std::vector<int> vlX, vlLevel;
    for (int x = 0; x < 400; ++x) {
        vlX.push_back(x);
        // Level 2 at column 100 should be drawn as a bar over the full height of the band.
        vlLevel.push_back(x < 100 ? 0 : x == 100 ? 2 : 1);
    }
    m_voData.push_back(oEntry(1, vlX, vlLevel, false));
    // High from 50 to 150 and from 300 on. The last sample at 420 lies beyond the visible 400, so
    // the final run has to be drawn up to the edge.
    m_voData.push_back(oEntry(2, {0, 50, 100, 150, 200, 250, 300, 350, 420}, {0, 1, 1, 0, 0, 0, 1, 1, 1}, true));
    vShow();
    m_poScreen->setDrawHighLevelShade(true);
    m_poScreen->setDisplayData(&m_voData);
    const QVector<int> vlSplit = m_poScreen->vlGetSplitLines();
    // Three rows although two entries were passed: the bus keeps its row without data.
    QCOMPARE(vlSplit.size(), 3);
    const QImage oImage = m_poScreen->oGetDataPicture().toImage();
    // Takes the background from the picture itself, just under the first split line, where the
    // second row has a margin above its band.
    const QColor oBack = oImage.pixelColor(200, vlSplit[0] + 3);
    // The bands are set by setDisplayData. The references stay valid because the list does not
    // grow any more in this test.
    const QVX_DisplayData& r1 = m_voData[0];
    const QVX_DisplayData& r2 = m_voData[1];
    // Row 1: the low level left, the bar at 100, the high level right.
    QCOMPARE(oImage.pixelColor(50, r1.getBandY1()), QColor(Qt::green));
    QVERIFY(bIsBackground(oImage, 50, r1.getBandY0(), oBack));
    for (int y = r1.getBandY0(); y <= r1.getBandY1(); ++y)
        QCOMPARE(oImage.pixelColor(100, y), QColor(Qt::green));
    QCOMPARE(oImage.pixelColor(250, r1.getBandY0()), QColor(Qt::green));
    QVERIFY(bIsBackground(oImage, 250, r1.getBandY1(), oBack));
    // Row 2: shaded under the high runs, up to the plot's right edge.
    const int lMid = (r2.getBandY0() + r2.getBandY1()) / 2;
    QVERIFY(!bIsBackground(oImage, 75, lMid, oBack));
    QVERIFY(bIsBackground(oImage, 225, lMid, oBack));
    QVERIFY(!bIsBackground(oImage, 330, lMid, oBack));
    // The last visible sample is at 350, so shade this far right shows that the run continues
    // towards the point at 420.
    QVERIFY(!bIsBackground(oImage, m_poScreen->lGetPlotWidth() - 3, lMid, oBack));
    // Without the shade the same place is background.
    m_poScreen->setDrawHighLevelShade(false);
    const QImage oPlain = m_poScreen->oGetDataPicture().toImage();
    QVERIFY(bIsBackground(oPlain, 330, lMid, oBack));
    // The menu action has to follow a change made through the setter.
    QVERIFY(m_poScreen->poGetShadeAction()->isCheckable() && !m_poScreen->poGetShadeAction()->isChecked());
}

void QvxDigitalDisplayScreenTest::busTextOnlyWhereItFits()
{
    vShow();
    // The bus row (third of three) gets its high and low level from the
    // layout; the text size follows from them.
    m_voData.push_back(oEntry(1, {0}, {0}, false));
    m_voData.push_back(oEntry(2, {0}, {0}, false));
    // A first pass with the two lines alone, just to obtain the split lines needed for the
    // measurements below.
    m_poScreen->setDisplayData(&m_voData);
    const QVector<int> vlSplit = m_poScreen->vlGetSplitLines();
    const int lRow = vlSplit[2] - vlSplit[1];
    // The levels lie a tenth of the row height inside its borders. Text size and probe area depend
    // on these two, so they have to match the layout of the screen.
    const int h = vlSplit[1] + lRow / 10, l = vlSplit[2] - lRow / 10;
    // Measures with the screen's own font at the computed size, since the fit is decided to the
    // pixel.
    QFont oFont = m_poScreen->font();
    oFont.setPixelSize(QVX_DigitalDisplayScreen::lBusTextSize(h, l));
    const int lText = QFontMetrics(oFont).horizontalAdvance(QStringLiteral("0x5a"));
    // Run A (value 0x5a) is lText + 6 columns wide, run B (0x5a again after
    // 0x00 in between) lText + 5.
    const int a = lText + 6, b = lText + 5;
    std::vector<int> vlX, vlLevel;
    std::vector<qint64> vllValue;
    // Ten columns, run A, a gap of 20, run B, ten columns. With a text width of 30, A covers
    // columns 10 to 45 and B covers 66 to 100.
    for (int x = 0; x < 10 + a + 20 + b + 10; ++x) {
        vlX.push_back(x);
        vlLevel.push_back(0);
        const bool bA = x >= 10 && x < 10 + a;
        const bool bB = x >= 30 + a && x < 30 + a + b;
        // The gap holds 0, which keeps the two 0x5a runs from merging into one long run.
        vllValue.push_back(bA || bB ? 0x5a : 0);
    }
    QVX_DisplayData oBus = oEntry(50, vlX, vlLevel, false);
    oBus.setIsBus(true);
    oBus.setBusWidth(8);
    oBus.setBusFormat(1);
    for (uint32_t k = 0; k < vllValue.size(); ++k)
        oBus.setBusValue(k, vllValue[k]);
    m_voData.push_back(oBus);
    // Passed again because the list now has a third entry.
    m_poScreen->setDisplayData(&m_voData);
    const QImage oImage = m_poScreen->oGetDataPicture().toImage();
    const QColor oBack = oImage.pixelColor(200, vlSplit[0] + 3);
    // Counts drawn pixels in columns x0 up to but not including x1, staying clear of the level
    // lines at h and l so that they do not count as text.
    auto lInk = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = h + 2; y < l - 1; ++y)
                n += !bIsBackground(oImage, x, y, oBack);
        return n;
    };
    QVERIFY(lInk(10 + 5, 10 + 5 + lText) > 0);
    // Leaves out the columns at both ends of the run, where the change of value is drawn. What
    // remains must be empty, as a single text pixel would mean that the text was drawn.
    QCOMPARE(lInk(30 + a + 2, 30 + a + b - 1), 0);
}

void QvxDigitalDisplayScreenTest::snapTieTakesTheEarlierPoint()
{
    m_voData.push_back(oEntry(1, {10, 20, 30}, {0, 1, 0}, true));
    vShow();
    m_poScreen->setDisplayData(&m_voData);
    m_poScreen->setShowCursors(true);
    m_poScreen->slLockCursor(0, 1, CURSOR_A);
    // 15 is equally far from the points at 10 and 20, and the earlier one wins.
    m_poScreen->moveCursor(CURSOR_A, QPoint(15, 40));
    QCOMPARE(m_poScreen->oGetCursorValuePos(CURSOR_A).x(), 10.0);
    QCOMPARE(m_poScreen->oGetCursorValuePos(CURSOR_A).y(), 0.0);
    // 16 is 4 away from 20 and 6 away from 10, so the tie rule no longer applies.
    m_poScreen->moveCursor(CURSOR_A, QPoint(16, 40));
    QCOMPARE(m_poScreen->oGetCursorValuePos(CURSOR_A).x(), 20.0);
    // The level is the point's value.
    QCOMPARE(m_poScreen->oGetCursorValuePos(CURSOR_A).y(), 1.0);
}

void QvxDigitalDisplayScreenTest::cursorDraggedToTheLeftEdgeStaysAtPixelOne()
{
    vShow();
    m_poScreen->setShowCursors(true);
    QTest::mousePress(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    // A move names no button of its own; the held left button goes into the buttons argument,
    // which is what makes this a drag.
    QMouseEvent oMove(QEvent::MouseMove, QPointF(0, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_poScreen.get(), &oMove);
    QCOMPARE(m_poScreen->oGetCursorPixel(CURSOR_A).x(), 1);
    // A position outside the widget is limited in the same way as one on its edge.
    QMouseEvent oFar(QEvent::MouseMove, QPointF(-40, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_poScreen.get(), &oFar);
    QCOMPARE(m_poScreen->oGetCursorPixel(CURSOR_A).x(), 1);
    QTest::mouseRelease(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 50));
}

// A cursor locked to line 2 is drawn in that row only (a free one crosses
// every row); an edge marker points up for a rising, down for a falling
// edge at the row's middle; a drag with the mouse takes the marker away.
void QvxDigitalDisplayScreenTest::boundCursorMarksItsRowAndEdge()
{
    std::vector<int> vlX, vlLevel;
    for (int x = 0; x < 400; x += 10) {
        vlX.push_back(x);
        // Alternates every 100: low up to 90, high from 100 to 190, low from 200 to 290, high from
        // 300.
        vlLevel.push_back((x / 100) % 2);
    }
    m_voData.push_back(oEntry(1, vlX, vlLevel, true));
    m_voData.push_back(oEntry(2, vlX, vlLevel, true));
    vShow();
    m_poScreen->setDisplayData(&m_voData);
    m_poScreen->setShowCursors(true);
    m_poScreen->slLockCursor(0, 2, CURSOR_A);
    m_poScreen->setCursorValueX(CURSOR_A, 250.0);
    m_poScreen->setCursorValueX(CURSOR_B, 120.0);
    const QVector<int> vlSplit = m_poScreen->vlGetSplitLines();
    QCOMPARE(vlSplit.size(), 3);
    // Uses the value the cursor reports after snapping, not the one requested.
    const int pA = m_poScreen->valueToPixelX(m_poScreen->oGetCursorValuePos(CURSOR_A).x());
    const int pB = m_poScreen->valueToPixelX(120.0);
    const QColor oA = m_poScreen->oGetCursorColor(CURSOR_A);
    const QColor oB = m_poScreen->oGetCursorColor(CURSOR_B);
    const int lMid0 = vlSplit[0] / 2, lMid1 = (vlSplit[0] + vlSplit[1]) / 2, lMid2 = (vlSplit[1] + vlSplit[2]) / 2;
    // Grabs the widget afresh for each probe, so cursors are included and a changed edge marker is
    // seen.
    auto oAt = [this](int x, int y) { return m_poScreen->grab().toImage().pixelColor(x, y); };
    QCOMPARE(oAt(pA, lMid1 + 8), oA);
    QVERIFY(oAt(pA, lMid0) != oA);
    QVERIFY(oAt(pA, lMid2) != oA);
    for (int y : {lMid0, lMid1, lMid2})
        QCOMPARE(oAt(pB, y), oB);
    // Rising: the triangle stands on the middle; falling: it hangs above it.
    const struct { int lEdge; int y; int yEmpty; } aRows[] = {{1, lMid1 - 1, lMid1 - 5}, {2, lMid1 - 5, lMid1 - 1}};
    for (const auto& r : aRows) {
        m_poScreen->setCursorEdgeMarker(CURSOR_A, true, r.lEdge, 2);
        QCOMPARE(m_poScreen->lGetCursorEdgeMarker(CURSOR_A), r.lEdge);
        // Three pixels beside the cursor, so the line itself cannot be mistaken for the marker.
        QCOMPARE(oAt(pA + 3, r.y), oA);
        QVERIFY(oAt(pA + 3, r.yEmpty) != oA);
    }
    QTest::mousePress(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(pA, lMid1));
    QMouseEvent oMove(QEvent::MouseMove, QPointF(pA - 40, lMid1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_poScreen.get(), &oMove);
    QTest::mouseRelease(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(pA - 40, lMid1));
    // 0 means that there is no marker.
    QCOMPARE(m_poScreen->lGetCursorEdgeMarker(CURSOR_A), 0);
}

void QvxDigitalDisplayScreenTest::axisClicks()
{
    vShow();
    const int lBelow = m_poScreen->lGetPlotHeight() + 5;
    // The second argument selects the axis, 0 for X and 1 for Y. The digital screen has no Y axis
    // to hit, even at its left edge.
    QVERIFY(m_poScreen->isOnAxis(QPoint(100, lBelow), 0));
    QVERIFY(!m_poScreen->isOnAxis(QPoint(2, 50), 1));
    {
        // A right click at the left edge would be the Y scale elsewhere.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), QVX_DialogAnswerer::actReject(), 2000);
        QTest::mouseClick(m_poScreen.get(), Qt::RightButton, Qt::NoModifier, QPoint(3, 50));
        // Here the timeout is the expected outcome: the dialog must not appear.
        QVERIFY(!oAnswer.bAnswered());
    }
    {
        // Has to be in place before the click, because it closes the dialog that the click opens.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), QVX_DialogAnswerer::actReject());
        QTest::mousePress(m_poScreen.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, lBelow));
        QTest::mouseRelease(m_poScreen.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, lBelow));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
}

void QvxDigitalDisplayScreenTest::smallZoomRectangleDoesNotZoom()
{
    vShow();
    m_poScreen->setZoomRectMode(2);
    QSignalSpy oSpy(m_poScreen.get(), &QVX_BaseDisplayScreen::sigSetDisplaySettings);
    // Press, move with the button held, release: the move between is what spans the rectangle.
    auto vDrag = [&](const QPoint& a, const QPoint& b) {
        QTest::mousePress(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, a);
        QMouseEvent oMove(QEvent::MouseMove, QPointF(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_poScreen.get(), &oMove);
        QTest::mouseRelease(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, b);
    };
    vDrag(QPoint(100, 50), QPoint(102, 52));
    QCOMPARE(oSpy.count(), 0);
    // Still 2 pixels high but 100 wide, and this one zooms, so a small height alone does not block
    // it.
    vDrag(QPoint(100, 50), QPoint(200, 52));
    QCOMPARE(oSpy.count(), 1);
}

// Pixel probes and mouse events need the QApplication set up here.
QTEST_MAIN(QvxDigitalDisplayScreenTest)
#include "qvxdigitaldisplayscreen_test.moc"
