// SPDX-License-Identifier: GPL-3.0-or-later
// The histogram display's own rules: bar geometry and outline colours as a
// pixel table, the cursor drawing with its value box, the Y-scale bands,
// the thread's best-fit range and channel choice, the Y zoom that never
// goes below 0, the channels and drops it takes, the tab mode's three
// roads, the setup record, the axis dialogs and the colour rows.
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <QToolButton>

#include "displays/dialogs/qvx_dlgdisplaycolors.h"

#include "calculation/histogramdisplayinfo.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/qvx_displaydata.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"
#include "displays/histogram/qvx_histogramdisplayscreen.h"
#include "displays/histogram/qvx_histogramdisplaythread.h"
#include "displays/histogram/qvx_histogramsignalinfo.h"
#include "displays/dialogs/qvx_dlgzoomto.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/displays/qvxscratchdisplay.h"

namespace {
// A count channel: nBins bins, one per x unit.
class CountChannel : public ScratchChannel
{
public:
    CountChannel(int32_t lId, int64_t nBins, const QColor& oColor = QColor(0, 200, 0)) : ScratchChannel(lId, oColor)
    {
        vSetXAxisType(2);
        vSetSampleRate(1e6);
        vSetLen(nBins);
        vSetDataValid(true, false);
    }
};

class OpenScreen : public QVX_HistogramDisplayScreen
{
public:
    using QVX_HistogramDisplayScreen::QVX_HistogramDisplayScreen;
    using QVX_HistogramDisplayScreen::drawCursors;
    using QVX_HistogramDisplayScreen::slCtxMenuSetupDisplayColors;
    int lLeft() const { return m_lPlotLeft; }
    int lWidth() const { return m_lPlotWidth; }
    int lHeight() const { return m_lPlotHeight; }
    // A cursor as a lock onto the first shown record leaves it.
    void vPlaceCursor(int k, double x, double y, bool bLocked, const QColor& oColor)
    {
        m_astCursor[k].oValuePos = QPointF(x, y);
        m_astCursor[k].bLocked = bLocked;
        m_astCursor[k].lDataIndex = 0;
        m_astCursor[k].oColor = oColor;
    }
};

class OpenThread : public QVX_HistogramDisplayThread
{
public:
    using QVX_HistogramDisplayThread::QVX_HistogramDisplayThread;
    using QVX_HistogramDisplayThread::collectChannels;
    using QVX_HistogramDisplayThread::getFullAreaY;
    using QVX_HistogramDisplayThread::trackObservedRange;
    using QVX_HistogramDisplayThread::resetObservedRange;
};

QVX_DisplaySettings oArea(double x0, double x1, double y0, double y1)
{
    QVX_DisplaySettings o;
    o.dXMin = x0;
    o.dXMax = x1;
    o.lXDiv = 10;
    o.dYMin = y0;
    o.dYMax = y1;
    o.lYDiv = 5;
    return o;
}

// The bin value as x, as the histogram job's channels have it.
void vTimeIdentity(ChannelUnitScaling& o)
{
    o.bTimeUnitValid = true;
    o.dTimeMaxBase = 1.0;
    o.dTimeMinBase = -1.0;
    o.dTimeMaxCustom = 1.0;
    o.dTimeMinCustom = -1.0;
}

// One probe of the picture: column and row relative to the plot's left
// edge, and what it must show: 'c' the channel's colour, 'k' black, 'b' the
// background.
struct Probe
{
    int x;
    int y;
    char cKind;
};
}  // namespace
Q_DECLARE_METATYPE(QVector<QPoint>)
Q_DECLARE_METATYPE(QVector<Probe>)

class QvxHistogramDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bars_data();
    void bars();
    void cursorDrawing_data();
    void cursorDrawing();
    void yScaleBands();
    void threadRangeAndChannels();
    void zoomY_data();
    void zoomY();
    void channelsAndDrops();
    void tabModeRoads();
    void setupRecord();
    void axisDialogs();
    void colourRows();
    void calculationReports();
};

// Points at plot-relative columns; rows are absolute (0 = the top of the
// visible Y range). The plot is 200 rows high.
void QvxHistogramDisplayTest::bars_data()
{
    QTest::addColumn<double>("dYMin");
    QTest::addColumn<double>("dYMax");
    QTest::addColumn<QVector<QPoint>>("voPoints");
    QTest::addColumn<int>("lZero");
    QTest::addColumn<QVector<Probe>>("voProbes");
    // Y -50 ... 150 over 200 rows: 0 on row 150.
    QTest::newRow("10 px apart black, 2 px apart own colour")
        << -50.0 << 150.0 << QVector<QPoint>{{100, 50}, {110, 80}, {112, 60}, {180, 90}} << 150
        << QVector<Probe>{{105, 70, 'k'},  {105, 149, 'k'}, {103, 50, 'k'}, {107, 80, 'k'}, {102, 70, 'c'},
                          {108, 100, 'c'}, {111, 70, 'c'},  {111, 61, 'c'}, {111, 60, 'c'}, {108, 70, 'b'},
                          {98, 70, 'b'},   {102, 155, 'b'}, {146, 100, 'k'}, {120, 100, 'c'}};
    // A bin of 0 in an area containing 0: one row on the zero line.
    QTest::newRow("quantity 0 is one row on the zero line")
        << -50.0 << 150.0 << QVector<QPoint>{{140, 150}, {150, 150}, {160, 150}} << 150
        << QVector<Probe>{{147, 150, 'k'}, {152, 150, 'k'}, {147, 149, 'b'}, {147, 151, 'b'}, {152, 149, 'b'}};
    // Y 10 ... 100: 0 lies below the plot, bars stand on the bottom edge.
    QTest::newRow("zero below the plot: bars from the bottom")
        << 10.0 << 100.0 << QVector<QPoint>{{100, 120}, {110, 150}} << 200
        << QVector<Probe>{{102, 199, 'c'}, {102, 130, 'c'}, {102, 110, 'b'}, {105, 199, 'k'}, {108, 160, 'c'}};
    // Far beyond the grid: clipped to the plot, the rest still drawn.
    QTest::newRow("counts beyond the grid are clipped")
        << -50.0 << 150.0 << QVector<QPoint>{{100, -2000000000}, {110, 80}, {2000000000, 100}} << 150
        << QVector<Probe>{{102, 0, 'c'}, {102, 100, 'c'}, {105, 20, 'k'}, {200, 120, 'c'}, {200, 70, 'b'}};
}

void QvxHistogramDisplayTest::bars()
{
    QFETCH(double, dYMin);
    QFETCH(double, dYMax);
    QFETCH(QVector<QPoint>, voPoints);
    QFETCH(int, lZero);
    QFETCH(QVector<Probe>, voProbes);
    CountChannel oChannel(1, 1000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.setShowGrid(false);
    oScreen.setYScaleHidden(true);
    // 201 rows: the plot is 200 rows high when the X band is taken off.
    oScreen.resize(400, 300);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    QTRY_VERIFY(oScreen.lHeight() > 0);
    oScreen.resize(400, 300 - (oScreen.lHeight() - 200));
    QTRY_COMPARE(oScreen.lHeight(), 200);
    oScreen.setVisibleArea(oArea(0.0, 1000.0, dYMin, dYMax));
    QCOMPARE(oScreen.lZeroRow(), lZero);
    const int L = oScreen.lLeft();
    QVector<QPoint> voAbs;
    for (const QPoint& o : voPoints)
        voAbs << QPoint(o.x() > 1000000 ? o.x() : L + o.x(), o.y());
    std::vector<QVX_DisplayData> voData{scratch::oPixelRecord(1, voAbs)};
    oScreen.setDisplayData(&voData);
    oScreen.setTabMode(true);
    const QImage oImage = oScreen.grab().toImage();
    const QColor oBackground = oImage.pixelColor(L + 300, 5);
    for (const Probe& p : voProbes) {
        const QColor c = oImage.pixelColor(L + p.x, p.y);
        const QColor e = p.cKind == 'c' ? oChannel.oGetColor() : p.cKind == 'k' ? QColor(Qt::black) : oBackground;
        QVERIFY2(scratch::bNear(c, e, 2), qPrintable(QString("pixel %1,%2 is %3, not %4 ('%5')")
                                                         .arg(p.x).arg(p.y).arg(c.name(), e.name()).arg(p.cKind)));
    }
    // Off again: the framework's curve, far fewer pixels than the bars.
    auto fnCount = [&oChannel](const QImage& o) {
        int n = 0;
        for (int y = 0; y < o.height(); ++y)
            for (int x = 0; x < o.width(); ++x)
                n += scratch::bNear(o.pixelColor(x, y), oChannel.oGetColor(), 2);
        return n;
    };
    oScreen.setTabMode(false);
    const int lBars = fnCount(oImage);
    // (A row of zero quantities is all outline: nothing filled to compare.)
    if (lBars > 200)
        QVERIFY(fnCount(oScreen.grab().toImage()) < lBars / 2);
    oScreen.setDisplayData(nullptr);
}

void QvxHistogramDisplayTest::cursorDrawing_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("bLocked");
    QTest::addColumn<bool>("bVertical");
    QTest::addColumn<bool>("bBox");
    QTest::newRow("inside, locked: both lines and the box") << 250.0 << true << true << true;
    QTest::newRow("inside, free: lines, no box") << 250.0 << false << true << false;
    QTest::newRow("outside the X range: horizontal line only") << 1500.0 << true << false << false;
}

void QvxHistogramDisplayTest::cursorDrawing()
{
    QFETCH(double, x);
    QFETCH(bool, bLocked);
    QFETCH(bool, bVertical);
    QFETCH(bool, bBox);
    CountChannel oChannel(1, 1000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(400, 300);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    QTRY_VERIFY(oScreen.lHeight() > 0);
    oScreen.setVisibleArea(oArea(0.0, 1000.0, 0.0, 100.0));
    std::vector<QVX_DisplayData> voData{scratch::oPixelRecord(1, {QPoint(oScreen.lLeft() + 10, 10)})};
    oScreen.setDisplayData(&voData);
    const QColor oCursor(255, 0, 255);
    oScreen.vPlaceCursor(0, x, 50.0, bLocked, oCursor);
    oScreen.vPlaceCursor(1, -1e9, -1e9, false, oCursor);
    QImage oImage(oScreen.size(), QImage::Format_RGB32);
    oImage.fill(Qt::white);
    {
        QPainter oPainter(&oImage);
        oScreen.drawCursors(&oPainter);
    }
    const int t = 1 + oScreen.lHeight() - int(50.0 / (100.0 / oScreen.lHeight()));
    const int X = oScreen.lLeft() + int(x / (1000.0 / oScreen.lWidth()));
    QCOMPARE(oImage.pixelColor(oScreen.lLeft() + 5, t), oCursor);
    bool bColumn = false;
    if (X < oImage.width())
        bColumn = oImage.pixelColor(X, oScreen.lHeight() / 4) == oCursor;
    QCOMPARE(bColumn, bVertical);
    int lGrey = 0;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < oImage.width(); ++c)
            lGrey += scratch::bNear(oImage.pixelColor(c, r), QColor(Qt::lightGray), 10);
    QCOMPARE(lGrey > 0, bBox);
    oScreen.setDisplayData(nullptr);
}

// Three Y scales (three units) in a 90-pixel band: index 2 at the far left,
// 0 next to the plot.
void QvxHistogramDisplayTest::yScaleBands()
{
    CountChannel a(1, 100), b(2, 100), c(3, 100);
    const char* apszUnits[] = {"u1", "u2", "u3"};
    CountChannel* apo[] = {&a, &b, &c};
    QVX_DataRequestSettings oRequest;
    for (int i = 0; i < 3; ++i) {
        apo[i]->oScaling = ChannelUnitScaling(QString::fromLatin1(apszUnits[i]), 10.0 * (i + 1), -10.0, 10.0, -10.0);
        apo[i]->oScaling.bUnitValid = true;
        vTimeIdentity(apo[i]->oScaling);
        oRequest.lAddChannel(apo[i], true, false);
    }
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.setAxisFontSize(13);
    oScreen.resize(600, 300);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(0.0, 100.0, 0.0, 100.0));
    QTRY_COMPARE(oScreen.lLeft(), 91);
    for (int x = 0; x < 90; ++x)
        QVERIFY2(oScreen.yScaleIndexAt(x) == 2 - x / 30, qPrintable(QString("x %1").arg(x)));
    // One unit only: no band, always scale 0.
    CountChannel oAlone(4, 100);
    oAlone.oScaling.bUnitValid = true;
    vTimeIdentity(oAlone.oScaling);
    QVX_DataRequestSettings oOne;
    oOne.lAddChannel(&oAlone, true, false);
    OpenScreen oPlain(2000, 4000, &oOne);
    oPlain.resize(600, 300);
    oPlain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oPlain));
    QCOMPARE(oPlain.yScaleIndexAt(0), 0);
    QCOMPARE(oPlain.yScaleIndexAt(50), 0);
}

void QvxHistogramDisplayTest::threadRangeAndChannels()
{
    CountChannel oValid(1, 100);
    QVX_FileAIChannel oEmpty(2);
    oEmpty.vSetXAxisType(2);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oValid, true, false);
    oRequest.lAddChannel(&oEmpty, true, false);
    OpenThread oThread(2000, 4000, nullptr, &oRequest, 1, 0);
    // Before any sample: -1000 ... 1000.
    QVX_DisplaySettings a;
    QVERIFY(oThread.getFullAreaY(a));
    QCOMPARE(a.dYMin, -1000.0);
    QCOMPARE(a.dYMax, 1000.0);
    // The counts seen, converted to values and rounded up to the grid.
    oValid.vSetRangeMax(65536);
    oValid.vSetMaxRawValue(65536);
    oThread.resetObservedRange(&oValid);
    QVX_HistogramSignalInfo oInfo(&oValid);
    for (double d : {3.0, 37.0, 0.0, 12.0})
        oThread.trackObservedRange(&oInfo, d);
    QVERIFY(oThread.getFullAreaY(a));
    QCOMPARE(a.dYMin, 0.0);
    QVERIFY(a.dYMax >= 37.0 && a.dYMax <= 50.0);
    // Counts all high up: the range starts at the smallest one met, not at
    // a fixed start value below it.
    oThread.resetObservedRange(&oValid);
    for (double d : {40000.0, 41000.0})
        oThread.trackObservedRange(&oInfo, d);
    QVERIFY(oThread.getFullAreaY(a));
    QVERIFY2(a.dYMin > 32000.0 && a.dYMin <= 40000.0, qPrintable(QString::number(a.dYMin)));
    // A channel with neither valid nor expected data is not read.
    std::vector<QVX_FileChannel*> vpo;
    oThread.collectChannels(vpo);
    QCOMPARE(vpo, (std::vector<QVX_FileChannel*>{&oValid}));
    oEmpty.vSetDataExpected(true);
    oThread.collectChannels(vpo);
    QCOMPARE(vpo.size(), size_t(2));
    QVX_DataRequestSettings oNone;
    OpenThread oIdle(2000, 4000, nullptr, &oNone, 1, 0);
    QVERIFY(!oIdle.getFullAreaY(a));
}

void QvxHistogramDisplayTest::zoomY_data()
{
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("y1");
    QTest::addColumn<bool>("bIn");
    QTest::addColumn<bool>("bChanged");
    QTest::addColumn<double>("dExpMin");
    QTest::addColumn<double>("dUnroundedMax");
    // Out from 0 ... 100 is -50 ... 150: clamped to 0 ... 150, then rounded.
    QTest::newRow("out from 0..100") << 0.0 << 100.0 << false << true << 0.0 << 150.0;
    QTest::newRow("in from 0..100") << 0.0 << 100.0 << true << true << 25.0 << 75.0;
    QTest::newRow("out from 20..40") << 20.0 << 40.0 << false << true << 10.0 << 50.0;
    // Wholly below 0: nothing is left after the clamp, the area stays.
    QTest::newRow("out from -100..-50") << -100.0 << -50.0 << false << false << -100.0 << -50.0;
}

void QvxHistogramDisplayTest::zoomY()
{
    QFETCH(double, y0);
    QFETCH(double, y1);
    QFETCH(bool, bIn);
    QFETCH(bool, bChanged);
    QFETCH(double, dExpMin);
    QFETCH(double, dUnroundedMax);
    QVX_DisplaySettings oExpected = oArea(0.0, 100.0, dExpMin, dUnroundedMax);
    if (bChanged)
        oExpected.roundAreaY();
    // Through the display's zoom slot and its history.
    QVX_HistogramDisplay oDisplay(0, nullptr, nullptr);
    QVX_HistogramDisplayControl* c = oDisplay.poGetControl();
    QVX_DisplaySettings a = oArea(0.0, 100.0, y0, y1);
    c->applyDisplaySettings(&a, false);
    const int lBefore = c->lZoomCur;
    bIn ? c->slZoomInY() : c->slZoomOutY();
    const QVX_DisplaySettings* po = c->getCurrentZoomEntry();
    QCOMPARE(po->dYMin, oExpected.dYMin);
    QCOMPARE(po->dYMax, oExpected.dYMax);
    QVERIFY(po->dYMin >= 0.0 || !bChanged);
    QCOMPARE(c->lZoomCur != lBefore, bChanged);
}

void QvxHistogramDisplayTest::channelsAndDrops()
{
    QVX_HistogramDisplay oDisplay(0, nullptr, nullptr);
    QCOMPARE(oDisplay.getDisplayType(), 3);
    QCOMPARE(oDisplay.sHelpDocument, QStringLiteral("histogramdisplay.html"));
    QCOMPARE(oDisplay.getConvertActionText(), QStringLiteral("Histogram"));
    oDisplay.joinSyncGroup(3);
    QVERIFY(oDisplay.windowTitle().endsWith(QStringLiteral(" - SyncGroup [HIST-3]")));
    CountChannel oCounts(1, 100);
    QVX_FileAIChannel oSpectrum(2), oTime(3);
    oSpectrum.vSetXAxisType(1);
    oTime.vSetXAxisType(0);
    QVX_DigitalBus oBus(4);
    QVERIFY(oDisplay.acceptsChannel(&oCounts));
    QVERIFY(!oDisplay.acceptsChannel(&oSpectrum));
    QVERIFY(!oDisplay.acceptsChannel(&oTime));
    QVERIFY(oDisplay.acceptsChannel(&oBus));
    QVERIFY(oDisplay.canShowChannel(&oCounts));
    QVERIFY(!oDisplay.canShowChannel(&oSpectrum));
    QVERIFY(!oDisplay.canShowChannel(&oBus));
    const struct
    {
        const char* pszFormat;
        bool bShown;
        bool bConverted;
    } aoFormats[] = {{"histogramchannel", true, false},
                     {"mixedchannel", true, true},
                     {"analogchannel", false, true},
                     {"fftchannel", false, false}};
    for (const auto& r : aoFormats) {
        QMimeData oMime;
        oMime.setData(QString::fromLatin1(r.pszFormat), QByteArray(4, '\0'));
        QVERIFY2(oDisplay.acceptsAnalogMime(&oMime) == r.bShown, r.pszFormat);
        QVERIFY2(oDisplay.acceptsDigitalMime(&oMime) == r.bConverted, r.pszFormat);
    }
}

void QvxHistogramDisplayTest::tabModeRoads()
{
    QVX_HistogramDisplay oDisplay(2, nullptr, nullptr);
    QVX_HistogramDisplayControl* c = oDisplay.poGetControl();
    QSignalSpy oToolBar(&oDisplay, &QVX_HistogramDisplay::sigUpdateHistToolBar);
    QVERIFY(c->bAvailTabMode);
    QVERIFY(!c->bTabMode);
    // Another display's id changes nothing.
    oDisplay.slSetTabMode(1, true);
    QVERIFY(!c->bTabMode);
    QVERIFY(oToolBar.isEmpty());
    // The current value again is no change and announces nothing.
    oDisplay.slSetTabMode(2, false);
    QVERIFY(oToolBar.isEmpty());
    oDisplay.slSetTabMode(2, true);
    QVERIFY(c->bTabMode);
    QVERIFY(oDisplay.poGetScreen()->bGetTabMode());
    QVERIFY(oDisplay.poGetScreen()->poGetTabModeAction()->isChecked());
    QCOMPARE(oToolBar.size(), 1);
    // Tool-bar command 15 toggles it.
    oDisplay.processToolBarCommand(15);
    QVERIFY(!c->bTabMode);
    QVERIFY(!oDisplay.poGetScreen()->poGetTabModeAction()->isChecked());
    // The context-menu entry (command 20) sets it to its checked state.
    QAction* poEntry = oDisplay.poGetScreen()->poGetTabModeAction();
    QVERIFY(poEntry->isVisible());
    QCOMPARE(poEntry->text(), QStringLiteral("Tab mode"));
    oToolBar.clear();
    poEntry->trigger();
    QVERIFY(c->bTabMode);
    QVERIFY(oDisplay.poGetScreen()->bGetTabMode());
    QVERIFY(!oToolBar.isEmpty());
}

void QvxHistogramDisplayTest::setupRecord()
{
    CountChannel oChannel(1, 1000);
    QVX_HistogramDisplay oSource(0, nullptr, nullptr);
    oSource.getDataRequest()->lAddChannel(&oChannel, true, false);
    QVX_DisplaySettings a = oArea(5.0, 500.0, 0.0, 200.0);
    oSource.poGetControl()->applyDisplaySettings(&a, false);
    oSource.poGetControl()->setTabMode(true);
    oSource.slSetZoomScaleMode(0, true);
    QVX_HistogramDisplaySetup o = oSource.getDisplaySetup();
    QVERIFY(o.bTabMode);
    QVERIFY(o.bZoomScaleMode);
    QCOMPARE(o.dZoomMinX, 5.0);
    QCOMPARE(o.dZoomMaxY, 200.0);
    // The fields this display does not keep stay as a cleared record has them.
    QVX_HistogramDisplaySetup oCleared;
    oCleared.vClear();
    QCOMPARE(o.oChannelComments, oCleared.oChannelComments);
    QCOMPARE(o.bShowTrigLine, oCleared.bShowTrigLine);

    // 0 divisions: the area stays, the rest applies.
    QVX_HistogramDisplay oTarget(1, nullptr, nullptr);
    oTarget.getDataRequest()->lAddChannel(&oChannel, true, false);
    QVX_DisplaySettings b = oArea(20.0, 80.0, 0.0, 50.0);
    oTarget.poGetControl()->applyDisplaySettings(&b, false);
    QVX_HistogramDisplaySetup oZero = o;
    oZero.lZoomNumYTicks = 0;
    oZero.bShowGrid = false;
    oTarget.applyDisplaySetup(oZero, false);
    QCOMPARE(oTarget.poGetControl()->getCurrentZoomEntry()->dXMin, 20.0);
    QCOMPARE(oTarget.poGetControl()->getCurrentZoomEntry()->dYMax, 50.0);
    QVERIFY(!oTarget.poGetControl()->bShowGrid);
    QVERIFY(oTarget.poGetControl()->bTabMode);
    // The zoom-scale mode comes back too.
    QVERIFY(oTarget.poGetControl()->bZoomScaleMode);
    // The whole record: the area as well, and it reads back unchanged.
    oTarget.applyDisplaySetup(o, false);
    const QVX_HistogramDisplaySetup oBack = oTarget.getDisplaySetup();
    QCOMPARE(oBack.dZoomMinX, 5.0);
    QCOMPARE(oBack.dZoomMaxX, 500.0);
    QCOMPARE(oBack.dZoomMaxY, 200.0);
    QVERIFY(oBack.bTabMode);
    QCOMPARE(oBack.oZoomBookmarks, o.oZoomBookmarks);
    QCOMPARE(oBack.oDisplayComments, o.oDisplayComments);
}

// A click on an axis opens "Set visible area" in the first channel's
// custom units (x and y twice the display's), and the entered range comes
// back in the display's units, rounded.
void QvxHistogramDisplayTest::axisDialogs()
{
    CountChannel oChannel(1, 1000);
    oChannel.oScaling = ChannelUnitScaling(QStringLiteral("hits"), 1.0, -1.0, 2.0, -2.0);
    vTimeIdentity(oChannel.oScaling);
    oChannel.oScaling.dTimeMaxCustom = 2.0;
    oChannel.oScaling.dTimeMinCustom = -2.0;
    oChannel.oScaling.sTimeUnit = QStringLiteral("code");
    oChannel.oScaling.bUnitValid = true;
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    OpenScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(500, 300);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(0.0, 100.0, 0.0, 50.0));
    QTRY_VERIFY(oScreen.lHeight() > 0);
    qRegisterMetaType<QVX_DisplaySettings>("QVX_DisplaySettings");
    QSignalSpy oSet(&oScreen, &QVX_BaseDisplayScreen::sigSetDisplaySettings);
    const struct
    {
        DIRECTION eDir;
        const char* pszTitle;
        QString sShownMin, sShownMax;
        const char* pszMin;
        const char* pszMax;
        double dMin, dMax;
    } aoRows[] = {{DIRECTION_X, "Set visible area", "0", "200", "40", "120", 20.0, 60.0},
                  {DIRECTION_Y, "Set visible area", "0", "100", "0", "40", 0.0, 20.0}};
    for (const auto& r : aoRows) {
        QString sTitle, sMin, sMax;
        QVX_DialogAnswerer oAnswer("QVX_DlgZoomTo", [&](QWidget* poDialog) {
            sTitle = poDialog->windowTitle();
            auto* poZoom = qobject_cast<QVX_DlgZoomTo*>(poDialog);
            if (!poZoom)
                return false;
            sMin = QString::number(poZoom->dGetMin());
            sMax = QString::number(poZoom->dGetMax());
            return QVX_DialogAnswerer::bTypeField(poDialog, "poSpinBoxMin", r.pszMin) &&
                   QVX_DialogAnswerer::bTypeField(poDialog, "poSpinBoxMax", r.pszMax) &&
                   QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
        });
        oSet.clear();
        oScreen.slAxisClicked(r.eDir, 0);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(sTitle, QString::fromLatin1(r.pszTitle));
        QCOMPARE(sMin, r.sShownMin);
        QCOMPARE(sMax, r.sShownMax);
        QCOMPARE(oSet.size(), 1);
        const QVX_DisplaySettings o = oSet.first().at(0).value<QVX_DisplaySettings>();
        QVX_DisplaySettings e = oArea(0.0, 100.0, 0.0, 50.0);
        if (r.eDir == DIRECTION_X) {
            e.dXMin = r.dMin;
            e.dXMax = r.dMax;
            e.roundAreaX();
            QCOMPARE(o.dXMin, e.dXMin);
            QCOMPARE(o.dXMax, e.dXMax);
            QCOMPARE(o.dYMax, 50.0);
        } else {
            e.dYMin = r.dMin;
            e.dYMax = r.dMax;
            e.roundAreaYInUnit(oChannel.oScaling);
            QCOMPARE(o.dYMin, e.dYMin);
            QCOMPARE(o.dYMax, e.dYMax);
            QCOMPARE(o.dXMax, 100.0);
        }
    }
}

// The colour dialog offers the seven colours this display uses: background,
// grid, small grid, cursors A and B, the two axis texts.
void QvxHistogramDisplayTest::colourRows()
{
    QVX_DataRequestSettings oRequest;
    OpenScreen oScreen(2000, 4000, &oRequest);
    QString sEnabled;
    QVX_DialogAnswerer oAnswer("QVX_DlgDisplayColors", [&sEnabled](QWidget* poDialog) {
        for (int i = 0; i < 11; ++i) {
            auto* po = poDialog->findChild<QToolButton*>(QVX_DlgDisplayColors::sButtonName(i));
            if (po && po->isVisibleTo(poDialog))
                sEnabled += QString::number(i) + " ";
        }
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
    });
    QSignalSpy oChanged(&oScreen, &QVX_BaseDisplayScreen::sigNotifySettingsChanged);
    oScreen.slCtxMenuSetupDisplayColors();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sEnabled, QStringLiteral("0 1 2 5 6 7 8 "));
    QVERIFY(oChanged.isEmpty());
}

// The visible range and the cursors reach the calculation data, the
// cursors in the first channel's custom units (twice the display's here).
void QvxHistogramDisplayTest::calculationReports()
{
    QVX_CalculationData oCalc(nullptr);
    oCalc.vAddHistogramDisplayInfo(0);
    CountChannel oChannel(1, 1000);
    oChannel.oScaling = ChannelUnitScaling(QStringLiteral("hits"), 1.0, -1.0, 2.0, -2.0);
    oChannel.oScaling.bUnitValid = true;
    vTimeIdentity(oChannel.oScaling);
    oChannel.oScaling.dTimeMaxCustom = 2.0;
    oChannel.oScaling.dTimeMinCustom = -2.0;
    oChannel.oScaling.sTimeUnit = QStringLiteral("code");
    QVX_HistogramDisplay oDisplay(0, nullptr, &oCalc);
    oDisplay.getDataRequest()->lAddChannel(&oChannel, true, false);
    oDisplay.resize(600, 400);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    QVX_DisplaySettings a = oArea(100.0, 300.0, 0.0, 50.0);
    oDisplay.poGetControl()->applyDisplaySettings(&a, false);
    int64_t llFirst = 0, llLast = 0;
    double dStart = 0.0, dEnd = 0.0;
    oCalc.bGetCurrentViewArea(&oChannel, llFirst, llLast, dStart, dEnd, 0, 3);
    QCOMPARE(dStart, 100.0);
    QCOMPARE(dEnd, 300.0);
    QVX_HistogramDisplayScreen* s = oDisplay.poGetScreen();
    QTRY_VERIFY(s->oGetVisibleArea().dXMin == 100.0);
    s->setShowCursors(true);
    s->setCursorValue(CURSOR_A, 200.0, 20.0);
    const QPointF oPos = s->oGetCursorValuePos(CURSOR_A);
    QVERIFY(std::fabs(oPos.x() - 200.0) < 2.0 && std::fabs(oPos.y() - 20.0) < 1.0);
    const HistogramDisplayInfo* poInfo = oCalc.poGetHistogramDisplayInfo(0);
    QVERIFY(poInfo);
    QCOMPARE(poInfo->aoCursor[CURSOR_A].oX.dBaseValue, 2.0 * oPos.x());
    QCOMPARE(poInfo->aoCursor[CURSOR_A].oX.sBaseUnitText, QStringLiteral("code"));
    QCOMPARE(poInfo->aoCursor[CURSOR_A].oCustomY.dBaseValue, 2.0 * oPos.y());
    QCOMPARE(poInfo->aoCursor[CURSOR_A].oCustomY.sBaseUnitText, QStringLiteral("hits"));
    QCOMPARE(oCalc.lGetLastHistogramCursorDisplay(), 0);
    // The read-out of the cursor in the same units.
    QVX_UnitValue oX, oY;
    s->getCursorValues(CURSOR_A, oX, oY);
    QCOMPARE(oX.dBaseValue, 2.0 * oPos.x());
    QCOMPARE(oY.dBaseValue, 2.0 * oPos.y());
}

QTEST_MAIN(QvxHistogramDisplayTest)
#include "qvxhistogramdisplay_test.moc"
