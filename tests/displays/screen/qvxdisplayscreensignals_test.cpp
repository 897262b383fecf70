// SPDX-License-Identifier: GPL-3.0-or-later
// The signal curves of the display screen, checked on the painted widget:
// the draw modes, min/max columns, clipping, markers, dimming, output mode.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/displays/qvxscratchdisplay.h"

namespace {

const QColor kA(Qt::yellow);
const QColor kB(Qt::cyan);

struct Fixture
{
    Fixture()
        : oA(1, kA), oB(2, kB), poScreen(new ScratchScreen(&oRequest))
    {
        oRequest.lAddChannel(&oA, true, true);
        oRequest.lAddChannel(&oB, true, true);
        poScreen->resize(400, 300);
        poScreen->show();
        bExposed = QTest::qWaitForWindowExposed(poScreen.get());
        QVX_DisplaySettings o;
        o.dXMin = 0;
        o.dXMax = 1000;
        o.dYMin = -100;
        o.dYMax = 100;
        poScreen->setVisibleArea(o);
    }
    // Paints record a for channel A (and b for B) and grabs the widget.
    QImage oPaint(const QVX_DisplayData& a, const QVX_DisplayData& b = QVX_DisplayData(0, 2))
    {
        voData = {a, b};
        poScreen->setDisplayData(&voData);
        return poScreen->grab().toImage();
    }
    bool bHas(const QImage& o, int x, int y, const QColor& c = kA, int lTol = 1)
    {
        return scratch::bColumnHas(o, x, y, c, lTol);
    }
    int lRowsOfColour(const QImage& o, int x, const QColor& c)
    {
        int n = 0;
        for (int y = 0; y < o.height(); ++y)
            n += scratch::bNear(o.pixelColor(x, y), c) ? 1 : 0;
        return n;
    }

    QVX_DataRequestSettings oRequest;
    ScratchChannel oA;
    ScratchChannel oB;
    std::unique_ptr<ScratchScreen> poScreen;
    std::vector<QVX_DisplayData> voData;
    bool bExposed = false;
};

QVX_DisplayData oMinMax(int32_t lChId, const QVector<QVector<int>>& vvl)
{
    QVX_DisplayData o(static_cast<uint32_t>(vvl.size()), lChId);
    for (int i = 0; i < vvl.size(); ++i)
        o.setPosXYMinMax(static_cast<uint32_t>(i), vvl[i][0], vvl[i][1], vvl[i][2]);
    return o;
}

}  // namespace

class QvxDisplayScreenSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("QvxScreenSignalsTest"));
    }
    void init() { QSettings().clear(); }

    // Points (110,100) (210,100) (310,200), clear of the Y texts; probes: P1
    // (160,100) on the first line or step, P2 (260,150) on the sloped line, P3
    // (360,200) on the last step, P4 (310,150) on the second riser, P5
    // (110,101) inside a marker or a plus.
    void drawModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("probes");
        QTest::newRow("line") << 0 << "11000";
        QTest::newRow("points") << 1 << "00001";
        QTest::newRow("points + line") << 2 << "11001";
        QTest::newRow("step") << 3 << "10110";
        QTest::newRow("points + step") << 4 << "10111";
        QTest::newRow("unknown is line") << 9 << "11000";
    }
    void drawModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, probes);
        Fixture f;
        f.poScreen->setDrawMode(mode);
        const QImage o =
            f.oPaint(scratch::oPixelRecord(1, {QPoint(110, 100), QPoint(210, 100), QPoint(310, 200)}));
        const QPoint aoProbe[5] = {QPoint(160, 100), QPoint(260, 150), QPoint(360, 200),
                                   QPoint(310, 150), QPoint(110, 101)};
        for (int i = 0; i < 5; ++i) {
            const bool bWant = probes.at(i) == QLatin1Char('1');
            const int lTol = i == 4 ? 0 : 1;
            QVERIFY2(f.bHas(o, aoProbe[i].x(), aoProbe[i].y(), kA, lTol) == bWant,
                     qPrintable(QStringLiteral("probe P%1").arg(i + 1)));
        }
        // Min/max points are columns whatever the mode.
        const QImage oCol = f.oPaint(oMinMax(1, {{100, 150, 50}}));
        QVERIFY(f.bHas(oCol, 100, 60, kA, 0));
        QVERIFY(f.bHas(oCol, 100, 140, kA, 0));
    }

    void pointShapes_data()
    {
        QTest::addColumn<bool>("interpolated");
        QTest::newRow("measured") << false;
        QTest::newRow("interpolated") << true;
    }
    void pointShapes()
    {
        QFETCH(bool, interpolated);
        Fixture f;
        f.poScreen->setDrawMode(1);
        QVX_DisplayData oRec = scratch::oPixelRecord(1, {QPoint(300, 60), QPoint(300, 100)});
        oRec.setInterpolated(0, interpolated);
        QImage o = f.oPaint(oRec);
        // A plus for a measured sample, a diagonal cross for an interpolated one.
        QCOMPARE(f.bHas(o, 301, 60, kA, 0), !interpolated);
        QCOMPARE(f.bHas(o, 301, 61, kA, 0), interpolated);
        QVERIFY(f.bHas(o, 300, 60, kA, 0));
        // With markers: a circle fills the corner pixels a diamond leaves out.
        f.poScreen->setDrawMode(2);
        o = f.oPaint(oRec);
        QCOMPARE(f.bHas(o, 298, 59, kA, 0), !interpolated);
        QCOMPARE(f.bHas(o, 299, 58, kA, 0), !interpolated);
        QVERIFY(f.bHas(o, 298, 60, kA, 0));
        QVERIFY(f.bHas(o, 300, 58, kA, 0));
    }

    void segmentEndLeavesAGap()
    {
        Fixture f;
        QVX_DisplayData oRec = scratch::oPixelRecord(
            1, {QPoint(50, 100), QPoint(100, 100), QPoint(150, 100), QPoint(200, 100)});
        oRec.setSegmentEnd(1, true);
        const QImage o = f.oPaint(oRec);
        QVERIFY(f.bHas(o, 75, 100));
        QVERIFY(!f.bHas(o, 125, 100));
        QVERIFY(f.bHas(o, 175, 100));
    }

    void linesAreClippedToThePlot()
    {
        Fixture f;
        const int lTop = f.poScreen->lGetPlotTop();
        // From above into the plot: the line starts on the plot top.
        QImage o = f.oPaint(scratch::oPixelRecord(1, {QPoint(50, -100), QPoint(150, 100)}));
        QVERIFY(f.bHas(o, 100, lTop, kA, 0));
        for (int x = 40; x < 160; ++x)
            QVERIFY(!scratch::bNear(o.pixelColor(x, 0), kA));
        // To a point far beyond the int-safe range of the painter: the line
        // keeps its direction.
        o = f.oPaint(scratch::oPixelRecord(1, {QPoint(20, 100), QPoint(2000000000, 100)}));
        for (int x : {21, 200, 398})
            QVERIFY(f.bHas(o, x, 100, kA, 0));
        o = f.oPaint(scratch::oPixelRecord(1, {QPoint(20, 20), QPoint(-2000000000, 2000000000)}));
        QVERIFY(f.bHas(o, 19, 21, kA, 1));
        QVERIFY(!f.bHas(o, 200, 100, kA, 3));
    }

    void lineEnteringFromTheYScaleBand()
    {
        // A custom unit on channel B adds a Y scale band left of the plot;
        // lines are then cut at the plot's left edge.
        Fixture f;
        f.oB.oScaling = ChannelUnitScaling(QStringLiteral("A"), 1000, -1000, 10, -10);
        f.oB.oScaling.bUnitValid = true;
        f.oA.vSetColor(Qt::magenta);
        f.poScreen->refresh();
        const int lLeft = f.poScreen->lGetPlotLeft();
        QCOMPARE(f.poScreen->lGetNumExtraYScales(), 1);
        QImage o = f.oPaint(scratch::oPixelRecord(1, {QPoint(lLeft - 40, 100), QPoint(lLeft + 40, 140)}));
        QVERIFY(f.bHas(o, lLeft, 120, Qt::magenta, 1));
        QVERIFY(f.bHas(o, lLeft + 20, 130, Qt::magenta, 1));
        for (int x = lLeft - 40; x < lLeft - 1; ++x)
            QVERIFY(!f.bHas(o, x, 100 + (x - lLeft + 40) / 2, Qt::magenta, 2));
        // Both ends in the band: nothing.
        o = f.oPaint(scratch::oPixelRecord(1, {QPoint(lLeft - 40, 100), QPoint(lLeft - 5, 100)}));
        QVERIFY(!f.bHas(o, lLeft - 20, 100, Qt::magenta, 2));
    }

    void minMaxColumnsAtTheBottomEdge()
    {
        Fixture f;
        const int e = f.poScreen->lGetPlotTop() + f.poScreen->lGetPlotHeight();
        // A minimum below the plot is cut at the bottom edge; a maximum below it draws nothing.
        const QImage o = f.oPaint(oMinMax(1, {{100, 100000, 200}, {120, e + 40, e + 5}}));
        QVERIFY(f.bHas(o, 100, e, kA, 0));
        QVERIFY(!f.bHas(o, 100, e + 2, kA, 0));
        QVERIFY(!f.bHas(o, 120, e + 10, kA, 4));
        QVERIFY(!f.bHas(o, 120, e, kA, 0));
    }

    // The thread's grid has several columns per screen pixel: whatever the
    // painter makes of them, each pixel column shows exactly the rows of
    // its columns, gaps between two of them at the same x included.
    void manyColumnsPerPixel()
    {
        Fixture f;
        const int e = f.poScreen->lGetPlotTop() + f.poScreen->lGetPlotHeight();
        // {x, min, max}: overlapping and touching runs, a gap at x 201,
        // columns that come back to an earlier x, one cut at the bottom.
        const QVector<QVector<int>> vvl = {
            {200, 120, 100}, {200, 110, 90},  {200, 91, 80},   {200, 150, 121},
            {201, 60, 50},   {201, 90, 70},   {201, 55, 52},   {202, 130, 130},
            {203, 140, 120}, {202, 131, 129}, {200, 30, 20},   {204, e + 30, 170},
            {204, 165, 160}, {205, 100, 60},  {205, 100, 100}, {205, 200, 101}};
        const QImage o = f.oPaint(oMinMax(1, vvl));
        for (int x = 200; x <= 205; ++x) {
            for (int y = 0; y <= e; ++y) {
                bool bWant = false;
                for (const QVector<int>& vl : vvl)
                    bWant = bWant || (vl[0] == x && y >= vl[2] && y <= std::min(vl[1], e));
                QVERIFY2(scratch::bNear(o.pixelColor(x, y), kA, 0) == bWant,
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
        }
        // A semi-transparent colour: where two columns overlap the colour
        // is laid twice, denser than where one column lies.
        f.oA.vSetColor(QColor(255, 255, 0, 100));
        const QColor oOnce = f.oPaint(oMinMax(1, {{300, 140, 110}})).pixelColor(300, 115);
        const QImage oTwice = f.oPaint(oMinMax(1, {{300, 120, 100}, {300, 140, 110}}));
        QVERIFY(oTwice.pixelColor(300, 115) != oOnce);
        QCOMPARE(oTwice.pixelColor(300, 135), f.oPaint(oMinMax(1, {{300, 140, 110}})).pixelColor(300, 135));
    }

    void flatColumnOfAThickPen()
    {
        Fixture f;
        QImage o = f.oPaint(oMinMax(1, {{100, 100, 100}}));
        QCOMPARE(f.lRowsOfColour(o, 100, kA), 1);
        f.poScreen->setDataLineWidth(3, false);
        o = f.oPaint(oMinMax(1, {{100, 100, 100}}));
        // The column is stretched one row up, so the thick pen shows a dash
        // over rows 99 and 100 and no more.
        QVERIFY(f.lRowsOfColour(o, 100, kA) <= 3);
        QVERIFY(f.bHas(o, 100, 100, kA, 0));
        QVERIFY(f.bHas(o, 100, 99, kA, 0));
    }

    void dimmingOfBackgroundChannels()
    {
        QSettings().setValue(QStringLiteral("DefaultDimBackgroundChannels"), true);
        Fixture f;
        const QVX_DisplayData oA = scratch::oPixelRecord(1, {QPoint(20, 80), QPoint(380, 80)});
        const QVX_DisplayData oB = scratch::oPixelRecord(2, {QPoint(20, 160), QPoint(380, 160)});
        // Without a selection every curve has its full colour.
        QImage o = f.oPaint(oA, oB);
        QVERIFY(scratch::bNear(o.pixelColor(200, 80), kA, 0));
        QVERIFY(scratch::bNear(o.pixelColor(200, 160), kB, 0));
        f.oRequest.vToggleReferenceChannel(2);
        o = f.oPaint(oA, oB);
        QVERIFY(scratch::bNear(o.pixelColor(200, 80), kA.darker(400), 1));
        QVERIFY(scratch::bNear(o.pixelColor(200, 160), kB, 0));

        // In output mode every curve is black, the dimmed one included.
        f.voData = {scratch::oSingleRecord(*f.poScreen, 1, 50, [](double) { return 50.0; }),
                    scratch::oSingleRecord(*f.poScreen, 2, 50, [](double) { return -50.0; })};
        f.poScreen->setDisplayData(&f.voData);
        const QImage oOut = f.poScreen->renderOutput(800, 400, 0x20).toImage();
        const int lPlotHeight = 400 - (f.poScreen->lGetAxisFontSize() + 12);
        for (double dValue : {50.0, -50.0}) {
            const int y = static_cast<int>((100.0 - dValue) / 200.0 * 2000.0) * lPlotHeight / 2000;
            QVERIFY(scratch::bColumnHas(oOut, 400, y, Qt::black, 1));
        }
    }

private:
    QTemporaryDir m_oDir;
};

QTEST_MAIN(QvxDisplayScreenSignalsTest)
#include "qvxdisplayscreensignals_test.moc"
