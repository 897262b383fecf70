// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display screen on point lists built as the digital thread
// builds them: rows and levels in the picture, high-level shading up to the
// plot's right edge, bus text size and fit, bus texts against Python's
// format(), cursor snapping and dragging, axis clicks and small zoom
// rectangles; the cursor reports (sample number, level, bus text) on every
// way a cursor is placed, the report picture and the reduced menu.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QtTest>
#include <QToolButton>

#include "displays/dialogs/qvx_dlgdisplaycolors.h"

#include <memory>
#include <vector>

#include "settings/qvx_datarequestsettings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

namespace {

class TestScreen : public QVX_DigitalDisplayScreen
{
public:
    using QVX_DigitalDisplayScreen::isOnAxis;
    using QVX_DigitalDisplayScreen::moveCursor;
    using QVX_DigitalDisplayScreen::slCtxMenuSetupDisplayColors;
    using QVX_DigitalDisplayScreen::valueToPixelX;
    using QVX_DigitalDisplayScreen::QVX_DigitalDisplayScreen;
};

// A column-mode or sample-mode entry with points at the given x and levels.
QVX_DisplayData oEntry(int32_t lId, const std::vector<int>& vlX, const std::vector<int>& vlLevel, bool bSamples)
{
    QVX_DisplayData o(static_cast<uint32_t>(vlX.size()), lId);
    o.setChannelId(static_cast<uint32_t>(lId));
    o.setSingleValues(bSamples);
    for (uint32_t k = 0; k < vlX.size(); ++k) {
        o.setPosX(k, vlX[k]);
        o.setRefPosX(k, vlX[k]);
        o.setLevel(k, static_cast<int8_t>(vlLevel[k]));
        o.setValueX(k, vlX[k]);
        o.setSamplePos(k, k);
    }
    o.setNrOfPoints(static_cast<uint32_t>(vlX.size()));
    return o;
}

bool bIsBackground(const QImage& o, int x, int y, const QColor& oBackground)
{
    return o.pixelColor(x, y).rgb() == oBackground.rgb();
}

}  // namespace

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
    void cursorReports_data();
    void cursorReports();
    void cursorsFollowAViewChange();
    void reportPicture();
    void reducedMenuDuringAFifoRunWithoutData();
    void colourRows();

private:
    // Lines 1 (samples: low, high, low), 2 (columns: low, changing, high)
    // and the 2-line hex bus 50 (samples 1, 2, 3) at x 10, 20, 30; the
    // thread grid is ten times the pixel grid, as a 400-pixel plot of the
    // 4000-column grid.
    void vThreeRows();
    void vShow();

    std::unique_ptr<QVX_DataRequestSettings> m_poRequest;
    std::vector<std::unique_ptr<QVX_FileDIChannel>> m_voLines;
    std::unique_ptr<QVX_DigitalBus> m_poBus;
    std::unique_ptr<TestScreen> m_poScreen;
    std::vector<QVX_DisplayData> m_voData;
};

void QvxDigitalDisplayScreenTest::init()
{
    m_poRequest.reset(new QVX_DataRequestSettings);
    m_voLines.clear();
    for (int32_t lId : {1, 2}) {
        auto* po = new QVX_FileDIChannel(lId);
        po->vSetColor(lId == 1 ? QColor(Qt::green) : QColor(Qt::magenta));
        po->vSetDataValid(true, false);
        m_voLines.emplace_back(po);
        m_poRequest->lAddChannel(po, false, true);
        m_poRequest->vAppendChannelId(lId);
    }
    m_poBus.reset(new QVX_DigitalBus(50));
    m_poBus->vSetColor(QColor(Qt::yellow));
    m_poBus->m_voFileDIChannels = {m_voLines[0].get(), m_voLines[1].get()};
    m_poRequest->lAddChannel(m_poBus.get(), false, true);
    m_poRequest->vAppendChannelId(50);
    m_voData.clear();
}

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
    m_poScreen->resize(400, 330);
    m_poScreen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_poScreen.get()));
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = 400;
    m_poScreen->setVisibleArea(oArea);
    // Grid lines would cross the probed pixels.
    m_poScreen->setShowGrid(false);
}

void QvxDigitalDisplayScreenTest::vThreeRows()
{
    m_voData.push_back(oEntry(1, {10, 20, 30}, {0, 1, 0}, true));
    m_voData.push_back(oEntry(2, {10, 20, 30}, {0, 2, 1}, false));
    QVX_DisplayData oBus = oEntry(50, {10, 20, 30}, {0, 0, 0}, true);
    oBus.setIsBus(true);
    oBus.setBusWidth(2);
    oBus.setBusFormat(1);
    for (uint32_t k = 0; k < 3; ++k)
        oBus.setBusValue(k, k + 1);
    m_voData.push_back(oBus);
    for (QVX_DisplayData& o : m_voData)
        for (uint32_t k = 0; k < o.getNrOfPoints(); ++k)
            o.setRefPosX(k, o.getPosX(k) * 10);
}

void QvxDigitalDisplayScreenTest::busTextSize_data()
{
    QTest::addColumn<int>("lHigh");
    QTest::addColumn<int>("lLow");
    QTest::addColumn<int>("lSize");
    QTest::newRow("30 apart") << 100 << 130 << 15;
    QTest::newRow("50 apart") << 100 << 150 << 20;
    QTest::newRow("41 apart") << 0 << 41 << 20;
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
    const std::vector<Case> voCases = {{0, 1, 1},  {0, 8, 5},   {0, 13, 4097}, {1, 4, 10},   {1, 5, 31},
                                       {1, 8, 0},  {1, 32, 0xdeadbeefLL},      {2, 3, 7},    {2, 8, 255},
                                       {2, 10, 8}, {1, 64, 0x7fffffffffffffffLL}};
    QString sScript = QStringLiteral("import sys\n");
    for (const Case& c : voCases) {
        const char cKind = c.lFormat == 0 ? 'b' : c.lFormat == 1 ? 'x' : 'o';
        const int lDigits = c.lFormat == 0 ? c.lWidth : c.lFormat == 1 ? (c.lWidth + 3) / 4 : (c.lWidth + 2) / 3;
        const char* pszPrefix = c.lFormat == 0 ? "0b" : c.lFormat == 1 ? "0x" : "0o";
        sScript += QStringLiteral("print('%1' + format(%2, '0%3%4'))\n")
                       .arg(pszPrefix).arg(c.llValue).arg(lDigits).arg(cKind);
    }
    QProcess oPython;
    oPython.start(QStringLiteral("python3"), {QStringLiteral("-c"), sScript});
    if (!oPython.waitForStarted(10000))
        QSKIP("python3 is not available");
    QVERIFY(oPython.waitForFinished(30000));
    const QStringList lsExpected = QString::fromLatin1(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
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
        vlLevel.push_back(x < 100 ? 0 : x == 100 ? 2 : 1);
    }
    m_voData.push_back(oEntry(1, vlX, vlLevel, false));
    m_voData.push_back(oEntry(2, {0, 50, 100, 150, 200, 250, 300, 350, 420}, {0, 1, 1, 0, 0, 0, 1, 1, 1}, true));
    vShow();
    m_poScreen->setDrawHighLevelShade(true);
    m_poScreen->setDisplayData(&m_voData);
    const QVector<int> vlSplit = m_poScreen->vlGetSplitLines();
    QCOMPARE(vlSplit.size(), 3);
    const QImage oImage = m_poScreen->oGetDataPicture().toImage();
    const QColor oBack = oImage.pixelColor(200, vlSplit[0] + 3);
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
    QVERIFY(!bIsBackground(oImage, m_poScreen->lGetPlotWidth() - 3, lMid, oBack));
    // Without the shade the same place is background.
    m_poScreen->setDrawHighLevelShade(false);
    const QImage oPlain = m_poScreen->oGetDataPicture().toImage();
    QVERIFY(bIsBackground(oPlain, 330, lMid, oBack));
    QVERIFY(m_poScreen->poGetShadeAction()->isCheckable() && !m_poScreen->poGetShadeAction()->isChecked());
}

void QvxDigitalDisplayScreenTest::busTextOnlyWhereItFits()
{
    vShow();
    // The bus row (third of three) gets its high and low level from the
    // layout; the text size follows from them.
    m_voData.push_back(oEntry(1, {0}, {0}, false));
    m_voData.push_back(oEntry(2, {0}, {0}, false));
    m_poScreen->setDisplayData(&m_voData);
    const QVector<int> vlSplit = m_poScreen->vlGetSplitLines();
    const int lRow = vlSplit[2] - vlSplit[1];
    const int h = vlSplit[1] + lRow / 10, l = vlSplit[2] - lRow / 10;
    QFont oFont = m_poScreen->font();
    oFont.setPixelSize(QVX_DigitalDisplayScreen::lBusTextSize(h, l));
    const int lText = QFontMetrics(oFont).horizontalAdvance(QStringLiteral("0x5a"));
    // Run A (value 0x5a) is lText + 6 columns wide, run B (0x5a again after
    // 0x00 in between) lText + 5.
    const int a = lText + 6, b = lText + 5;
    std::vector<int> vlX, vlLevel;
    std::vector<qint64> vllValue;
    for (int x = 0; x < 10 + a + 20 + b + 10; ++x) {
        vlX.push_back(x);
        vlLevel.push_back(0);
        const bool bA = x >= 10 && x < 10 + a;
        const bool bB = x >= 30 + a && x < 30 + a + b;
        vllValue.push_back(bA || bB ? 0x5a : 0);
    }
    QVX_DisplayData oBus = oEntry(50, vlX, vlLevel, false);
    oBus.setIsBus(true);
    oBus.setBusWidth(8);
    oBus.setBusFormat(1);
    for (uint32_t k = 0; k < vllValue.size(); ++k)
        oBus.setBusValue(k, vllValue[k]);
    m_voData.push_back(oBus);
    m_poScreen->setDisplayData(&m_voData);
    const QImage oImage = m_poScreen->oGetDataPicture().toImage();
    const QColor oBack = oImage.pixelColor(200, vlSplit[0] + 3);
    auto lInk = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = h + 2; y < l - 1; ++y)
                n += !bIsBackground(oImage, x, y, oBack);
        return n;
    };
    QVERIFY(lInk(10 + 5, 10 + 5 + lText) > 0);
    QCOMPARE(lInk(30 + a + 2, 30 + a + b - 1), 0);
}

void QvxDigitalDisplayScreenTest::snapTieTakesTheEarlierPoint()
{
    m_voData.push_back(oEntry(1, {10, 20, 30}, {0, 1, 0}, true));
    vShow();
    m_poScreen->setDisplayData(&m_voData);
    m_poScreen->setShowCursors(true);
    m_poScreen->slLockCursor(0, 1, CURSOR_A);
    m_poScreen->moveCursor(CURSOR_A, QPoint(15, 40));
    QCOMPARE(m_poScreen->oGetCursorValuePos(CURSOR_A).x(), 10.0);
    QCOMPARE(m_poScreen->oGetCursorValuePos(CURSOR_A).y(), 0.0);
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
    QMouseEvent oMove(QEvent::MouseMove, QPointF(0, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_poScreen.get(), &oMove);
    QCOMPARE(m_poScreen->oGetCursorPixel(CURSOR_A).x(), 1);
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
    const int pA = m_poScreen->valueToPixelX(m_poScreen->oGetCursorValuePos(CURSOR_A).x());
    const int pB = m_poScreen->valueToPixelX(120.0);
    const QColor oA = m_poScreen->oGetCursorColor(CURSOR_A);
    const QColor oB = m_poScreen->oGetCursorColor(CURSOR_B);
    const int lMid0 = vlSplit[0] / 2, lMid1 = (vlSplit[0] + vlSplit[1]) / 2, lMid2 = (vlSplit[1] + vlSplit[2]) / 2;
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
        QCOMPARE(oAt(pA + 3, r.y), oA);
        QVERIFY(oAt(pA + 3, r.yEmpty) != oA);
    }
    QTest::mousePress(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(pA, lMid1));
    QMouseEvent oMove(QEvent::MouseMove, QPointF(pA - 40, lMid1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_poScreen.get(), &oMove);
    QTest::mouseRelease(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(pA - 40, lMid1));
    QCOMPARE(m_poScreen->lGetCursorEdgeMarker(CURSOR_A), 0);
}

void QvxDigitalDisplayScreenTest::axisClicks()
{
    vShow();
    const int lBelow = m_poScreen->lGetPlotHeight() + 5;
    QVERIFY(m_poScreen->isOnAxis(QPoint(100, lBelow), 0));
    QVERIFY(!m_poScreen->isOnAxis(QPoint(2, 50), 1));
    {
        // A right click at the left edge would be the Y scale elsewhere.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), QVX_DialogAnswerer::actReject(), 2000);
        QTest::mouseClick(m_poScreen.get(), Qt::RightButton, Qt::NoModifier, QPoint(3, 50));
        QVERIFY(!oAnswer.bAnswered());
    }
    {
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
    auto vDrag = [&](const QPoint& a, const QPoint& b) {
        QTest::mousePress(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, a);
        QMouseEvent oMove(QEvent::MouseMove, QPointF(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_poScreen.get(), &oMove);
        QTest::mouseRelease(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, b);
    };
    vDrag(QPoint(100, 50), QPoint(102, 52));
    QCOMPARE(oSpy.count(), 0);
    vDrag(QPoint(100, 50), QPoint(200, 52));
    QCOMPARE(oSpy.count(), 1);
}

namespace {

// The last digital report of one cursor.
struct CursorReport
{
    int lCount = 0;
    double dTime = 0;
    qint64 llSample = 0;
    int lLevel = -1;  // -1: no level sent
    bool bBus = false;
    QString sText;
};

void vCatchReports(QVX_DigitalDisplayScreen* poScreen, CursorReport* paoReport)
{
    QObject::connect(poScreen,
                     qOverload<DISPLAY_CURSOR, double, qint64, bool*, bool, const QString&>(
                         &QVX_DigitalDisplayScreen::sigSetCursor),
                     poScreen, [paoReport](DISPLAY_CURSOR e, double d, qint64 ll, bool* pb, bool b, const QString& s) {
                         CursorReport& r = paoReport[e & 1];
                         ++r.lCount;
                         r.dTime = d;
                         r.llSample = ll;
                         r.lLevel = pb ? int(*pb) : -1;
                         r.bBus = b;
                         r.sText = s;
                     });
}

}  // namespace

void QvxDigitalDisplayScreenTest::cursorReports_data()
{
    QTest::addColumn<int>("lLockId");
    QTest::addColumn<double>("dTime");
    QTest::addColumn<double>("dReported");
    QTest::addColumn<qint64>("llSample");
    QTest::addColumn<int>("lLevel");
    QTest::addColumn<bool>("bBus");
    QTest::addColumn<QString>("sText");
    QTest::newRow("free cursor: the time only") << 0 << 23.5 << 23.5 << qint64(-1) << -1 << false << QString();
    QTest::newRow("line, high point") << 1 << 21.0 << 20.0 << qint64(1) << 1 << false << QString();
    QTest::newRow("line, nearer low point") << 1 << 27.0 << 30.0 << qint64(2) << 0 << false << QString();
    QTest::newRow("line, tie takes the earlier") << 1 << 25.0 << 20.0 << qint64(1) << 1 << false << QString();
    QTest::newRow("changing column: no level") << 2 << 20.0 << 20.0 << qint64(1) << -1 << false << QString();
    QTest::newRow("column, stable high") << 2 << 31.0 << 30.0 << qint64(2) << 1 << false << QString();
    QTest::newRow("bus: value text, no level") << 50 << 19.0 << 20.0 << qint64(1) << -1 << true << QString("0x2");
    QTest::newRow("bus beyond its last point") << 50 << 300.0 << 30.0 << qint64(2) << -1 << true << QString("0x3");
}

// Placing a cursor by time, by the mouse and by unlocking: each sends the
// digital report, which carries what the info dock shows.
void QvxDigitalDisplayScreenTest::cursorReports()
{
    QFETCH(int, lLockId);
    QFETCH(double, dTime);
    QFETCH(double, dReported);
    QFETCH(qint64, llSample);
    QFETCH(int, lLevel);
    QFETCH(bool, bBus);
    QFETCH(QString, sText);
    vThreeRows();
    vShow();
    m_poScreen->setDisplayData(&m_voData);
    m_poScreen->setShowCursors(true);
    CursorReport aoReport[2];
    vCatchReports(m_poScreen.get(), aoReport);
    if (lLockId)
        m_poScreen->slLockCursor(0, lLockId, CURSOR_A);
    m_poScreen->setCursorToValue(CURSOR_A, dTime);
    auto vCheck = [&](const CursorReport& r) {
        QCOMPARE(r.dTime, dReported);
        QCOMPARE(r.llSample, llSample);
        QCOMPARE(r.lLevel, lLevel);
        QCOMPARE(r.bBus, bBus);
        QCOMPARE(r.sText, sText);
    };
    QVERIFY(aoReport[0].lCount > 0);
    vCheck(aoReport[0]);
    QCOMPARE(m_poScreen->bGetCursorOnBus(CURSOR_A), bBus);
    QCOMPARE(m_poScreen->sGetCursorBusText(CURSOR_A), sText);
    QCOMPARE(aoReport[1].lCount, 0);

    // The same place reached with the mouse reports the same.
    const int lPixel = m_poScreen->oGetCursorPixel(CURSOR_A).x();
    m_poScreen->setCursorToValue(CURSOR_A, 0.0);
    const int lBefore = aoReport[0].lCount;
    QTest::mousePress(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    QMouseEvent oMove(QEvent::MouseMove, QPointF(lPixel, 50), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_poScreen.get(), &oMove);
    QTest::mouseRelease(m_poScreen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(lPixel, 50));
    QVERIFY(aoReport[0].lCount > lBefore);
    if (lLockId) {
        vCheck(aoReport[0]);
        // Unlocked, the cursor keeps its time and reports no sample.
        m_poScreen->slUnlockCursor(0, lLockId, CURSOR_A);
        QCOMPARE(aoReport[0].dTime, dReported);
        QCOMPARE(aoReport[0].llSample, qint64(-1));
        QCOMPARE(aoReport[0].lLevel, -1);
        QVERIFY(!aoReport[0].bBus);
        QVERIFY(!m_poScreen->bGetCursorOnBus(CURSOR_A));
    }
}

// A zoom keeps a free cursor's time (its pixel moves) and a locked cursor on
// its point; both are reported again.
void QvxDigitalDisplayScreenTest::cursorsFollowAViewChange()
{
    vThreeRows();
    vShow();
    m_poScreen->setDisplayData(&m_voData);
    m_poScreen->setShowCursors(true);
    m_poScreen->slLockCursor(0, 1, CURSOR_A);
    m_poScreen->setCursorToValue(CURSOR_A, 20.0);
    m_poScreen->setCursorToValue(CURSOR_B, 100.0);
    CursorReport aoReport[2];
    vCatchReports(m_poScreen.get(), aoReport);
    QVX_DisplaySettings oArea = m_poScreen->oGetVisibleArea();
    oArea.dXMax = 200;
    m_poScreen->setVisibleArea(oArea);
    m_poScreen->updateCursorPositions();
    QCOMPARE(m_poScreen->oGetCursorValuePos(CURSOR_B).x(), 100.0);
    QCOMPARE(m_poScreen->oGetCursorPixel(CURSOR_B).x(), m_poScreen->width() / 2 + 1);
    QVERIFY(aoReport[0].lCount > 0);
    QCOMPARE(aoReport[0].dTime, 20.0);
    QCOMPARE(aoReport[0].llSample, qint64(1));
    QCOMPARE(aoReport[0].lLevel, 1);
}

// The report picture: rows stretched to the picture's height, black on
// white, the channel-name column left of the plot, and the cursor table.
void QvxDigitalDisplayScreenTest::reportPicture()
{
    vThreeRows();
    m_voLines[0]->vSetName(QStringLiteral("LINE ONE"));
    vShow();
    m_poScreen->setDisplayData(&m_voData);
    m_poScreen->setShowCursors(true);
    m_poScreen->slLockCursor(0, 1, CURSOR_A);
    m_poScreen->setCursorToValue(CURSOR_A, 21.0);
    m_poScreen->slLockCursor(0, 50, CURSOR_B);
    m_poScreen->setCursorToValue(CURSOR_B, 29.0);
    QCOMPARE(m_poScreen->lsCursorTable(),
             QStringList({"A 20.000 us 1", "B 30.000 us [0x3]", "Cursor B-A 10.000 us"}));
    const QVector<int> vlSplit = m_poScreen->vlGetSplitLines();
    const int lOldHeight = m_poScreen->lGetPlotHeight();
    const QColor oGreen(Qt::green);

    // Twice the widget's size: line 1's high level (x 20 .. 30 of the
    // 400-pixel area → picture columns 41 .. 61) lies on the doubled row.
    const int W = 800, H = 2 * m_poScreen->height();
    const QImage oColour = m_poScreen->renderToPixmap(W, H, 0).toImage();
    QCOMPARE(oColour.size(), QSize(W, H));
    const int lPlotH = H - (m_poScreen->lGetAxisFontSize() + 12);
    const int lRow0 = vlSplit[0] * lPlotH / lOldHeight;
    const int lHigh = (vlSplit[0] / 10) * lPlotH / lOldHeight;
    const int lLow = (vlSplit[0] - vlSplit[0] / 10) * lPlotH / lOldHeight;
    QCOMPARE(oColour.pixelColor(50, lHigh), oGreen);
    QCOMPARE(oColour.pixelColor(50, lLow), QColor(m_poScreen->getBackgroundColor(m_poScreen->lGetColorPaletteIndex())));
    QVERIFY(lLow < lRow0);
    // Nothing of the widget changed.
    QCOMPARE(m_poScreen->lGetPlotHeight(), lOldHeight);
    QCOMPARE(m_poScreen->vlGetSplitLines(), vlSplit);

    // Black on white with the name column: the plot moves right by the
    // column, the name is painted in black in its row.
    const QImage oPrint = m_poScreen->renderToPixmap(W, H, 0x20 | 0x10).toImage();
    QCOMPARE(oPrint.pixelColor(W - 3, lPlotH / 2), QColor(Qt::white));
    int lColumn = -1;
    for (int x = 60; x < W && lColumn < 0; ++x)
        if (oPrint.pixelColor(x, lHigh) == QColor(Qt::black) && oPrint.pixelColor(x - 1, lHigh) != QColor(Qt::black))
            lColumn = x - 41;
    QVERIFY2(lColumn > 20, "the high level of line 1 moved right by the name column");
    bool bName = false;
    for (int x = 0; x < lColumn && !bName; ++x)
        for (int y = 0; y < lRow0 && !bName; ++y)
            bName = oPrint.pixelColor(x, y) == QColor(Qt::black);
    QVERIFY2(bName, "the name of line 1 is in the column");
    for (int x = 0; x < W; x += 7)
        for (int y = 0; y < H; y += 7)
            QVERIFY2(oPrint.pixelColor(x, y) != oGreen, "no colour in a black and white picture");
}

// During a FIFO run without online data only the window arrangement and the
// frame's parts are offered.
void QvxDigitalDisplayScreenTest::reducedMenuDuringAFifoRunWithoutData()
{
    vShow();
    QVX_Settings& oSettings = *QVX_Settings::poGetInstance();
    m_poScreen->vSetSettings(&oSettings);
    const struct { bool bFifo; bool bOnline; bool bReduced; } aCases[] = {
        {false, false, false}, {true, true, false}, {true, false, true}, {false, true, false}};
    for (const auto& c : aCases) {
        oSettings.m_bFifoMode = c.bFifo;
        oSettings.m_bFifoOnlineDataEnabled = c.bOnline;
        QCOMPARE(m_poScreen->bReducedMenuActive(), c.bReduced);
    }
    QStringList ls;
    for (QAction* po : m_poScreen->poGetReducedMenu()->actions())
        ls << (po->isSeparator() ? QStringLiteral("-") : po->text());
    QCOMPARE(ls.mid(0, 5), QStringList({"Tile displays", "Tile displays horizontally", "Tile displays vertically",
                                        "Cascade displays", "-"}));
    QCOMPARE(ls.size(), 7);
    QCOMPARE(m_poScreen->poGetReducedMenu()->actions().at(5), m_poScreen->poGetShowChannelsAction());
    QCOMPARE(m_poScreen->poGetReducedMenu()->actions().at(6), m_poScreen->poGetShowProgressBarAction());
    // The full menu offers no sample draw modes (levels are drawn one way)
    // but the shading switch.
    QStringList lsFull;
    for (QAction* po : m_poScreen->poGetContextMenu()->actions())
        if (po->isVisible())
            lsFull << po->text();
    QVERIFY(!lsFull.contains(QStringLiteral("Sample draw mode")));
    QVERIFY(lsFull.contains(QStringLiteral("Mark high level")));
    QVERIFY(lsFull.contains(QStringLiteral("Setup display colors...")));
    m_poScreen->vSetSettings(nullptr);
    oSettings.m_bFifoMode = false;
    QVX_Settings::vDeleteInstance();
}

// The colour dialog offers only the roles this screen paints: background,
// grid, small grid, trigger line, cursors A and B, X-axis text, timestamp.
void QvxDigitalDisplayScreenTest::colourRows()
{
    vShow();
    QString sShown;
    QVX_DialogAnswerer oAnswer("QVX_DlgDisplayColors", [&sShown](QWidget* poDialog) {
        for (int i = 0; i < 11; ++i) {
            auto* po = poDialog->findChild<QToolButton*>(QVX_DlgDisplayColors::sButtonName(i));
            if (po && po->isVisibleTo(poDialog))
                sShown += QString::number(i) + " ";
        }
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    QSignalSpy oChanged(m_poScreen.get(), &QVX_BaseDisplayScreen::sigNotifySettingsChanged);
    m_poScreen->slCtxMenuSetupDisplayColors();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sShown, QStringLiteral("0 1 2 3 5 6 7 9 "));
    QCOMPARE(oChanged.count(), 1);
}

QTEST_MAIN(QvxDigitalDisplayScreenTest)
#include "qvxdigitaldisplayscreen_test.moc"
