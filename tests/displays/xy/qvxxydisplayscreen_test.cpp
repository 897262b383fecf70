// SPDX-License-Identifier: GPL-3.0-or-later
// The X-Y display's screen and frame without data files: the square plot
// on several widget sizes and the grid points mapped into it, the Y scales
// of channels with and without custom units, tick labels made distinct,
// a cursor above the visible Y range, the three draw modes with a segment
// cut at the plot's bottom, and the frame's title, tool-bar
// commands, channel removal and moves (with the pass requests they cause),
// drops and a setup record without an area.
// ctest-labels: threads
#include <QtTest>
#include <QToolButton>

#include "displays/dialogs/qvx_dlgdisplaycolors.h"

#include <algorithm>
#include <cmath>

#include <QMimeData>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

#include "tests/calculation/qvxjobfixture.h"
#include "settings/devices/channelunitscaling.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/xy/qvx_xydisplay.h"
#include "displays/xy/qvx_xydisplaychannels.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "displays/xy/qvx_xydisplayscreen.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

// Exposes the screen's drawing steps to the pixel rows.
class PaintableScreen : public QVX_XYDisplayScreen
{
public:
    explicit PaintableScreen(QVX_DataRequestSettings* poRequest) : QVX_XYDisplayScreen(4000, 4000, poRequest, nullptr)
    {
    }
    using QVX_XYDisplayScreen::drawCursors;
    using QVX_XYDisplayScreen::drawGridAndTicks;
    using QVX_XYDisplayScreen::setupScales;
    using QVX_XYDisplayScreen::slCtxMenuSetupDisplayColors;
    using QVX_XYDisplayScreen::drawComments;

    // The context menu and the axis dialogs are recorded, not opened.
    int lMenus = 0;
    QPoint oMenuAt;
    int lAxisClicks = 0;

protected:
    void showContextMenu(const QPoint& oGlobalPos) override
    {
        ++lMenus;
        oMenuAt = oGlobalPos;
    }
    void slAxisClicked(DIRECTION, int, QPoint) override { ++lAxisClicks; }
};

// An image of the screen's size to draw single layers into.
QImage oLayer(const QWidget& o)
{
    QImage oImage(o.size(), QImage::Format_RGB32);
    oImage.fill(Qt::black);
    return oImage;
}

QVX_DisplaySettings oArea(double dXMin, double dXMax, int lXDiv, double dYMin, double dYMax, int lYDiv)
{
    QVX_DisplaySettings a;
    a.dXMin = dXMin;
    a.dXMax = dXMax;
    a.lXDiv = lXDiv;
    a.dYMin = dYMin;
    a.dYMax = dYMax;
    a.lYDiv = lYDiv;
    return a;
}

}  // namespace

class QvxXYDisplayScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void squareGeometry_data();
    void squareGeometry();
    void yScalesOfUnits();
    void ticksMadeDistinct();
    void emptyScreenXAxisInVolts();
    void cursorAboveYRange();
    void colourDialog();
    void frameTitleAndCommands();
    void removalAndMoves();
    void dropsAndRecord();
    void labelStrip();
    void xLabelThinning_data();
    void xLabelThinning();
    void commentsOverPlotRegion();
    void mouseRelease();
    void lockedCursor();
    void barsOfUnaveragedPoints();
    void drawModes_data();
    void drawModes();

private:
    QVX_JobFixture m_oStage;
    // Channels of the rows that need no data file.
    std::vector<std::unique_ptr<QVX_FileAIChannel>> m_vpoChannels;
    QVX_FileAIChannel* poChannel(int lId, const QString& sName = QString());
};

void QvxXYDisplayScreenTest::cleanup()
{
    for (QWidget* po : QApplication::topLevelWidgets())
        po->close();
    m_vpoChannels.clear();
    m_oStage.vStop();
}

QVX_FileAIChannel* QvxXYDisplayScreenTest::poChannel(int lId, const QString& sName)
{
    m_vpoChannels.push_back(std::make_unique<QVX_FileAIChannel>(lId));
    QVX_FileAIChannel* po = m_vpoChannels.back().get();
    po->vSetName(sName.isEmpty() ? QStringLiteral("AI %1").arg(lId) : sName);
    po->vSetRangeMax(1000);
    po->vSetRangeMin(-1000);
    return po;
}

void QvxXYDisplayScreenTest::squareGeometry_data()
{
    QTest::addColumn<int>("iWidth");
    QTest::addColumn<int>("iHeight");
    QTest::addColumn<int>("iSize");
    QTest::addColumn<int>("iLeft");
    QTest::addColumn<int>("iRight");
    QTest::addColumn<int>("iTop");
    QTest::addColumn<int>("iBottom");
    // Plot left 1, axis font 8: W = width - 1, H = height - 20; rows below
    // the plot top.
    QTest::newRow("600 x 400") << 600 << 400 << 380 << 110 << 490 << 0 << 380;
    QTest::newRow("400 x 600: width bounds") << 400 << 600 << 399 << 1 << 399 << 91 << 489;
    QTest::newRow("1000 x 300") << 1000 << 300 << 280 << 360 << 640 << 0 << 280;
}

void QvxXYDisplayScreenTest::squareGeometry()
{
    QFETCH(int, iWidth);
    QFETCH(int, iHeight);
    QFETCH(int, iSize);
    QFETCH(int, iLeft);
    QFETCH(int, iRight);
    QFETCH(int, iTop);
    QFETCH(int, iBottom);
    PaintableScreen oScreen(nullptr);
    oScreen.setAxisFontSize(8);
    oScreen.resize(iWidth, iHeight);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.updateSquareGeometry();
    const int T = oScreen.lGetPlotTop();
    QCOMPARE(oScreen.lGetSquareSize(), iSize);
    QCOMPARE(oScreen.lGetSquareLeft(), iLeft);
    QCOMPARE(oScreen.lGetSquareRight(), iRight);
    QCOMPARE(oScreen.lGetSquareTop(), T + iTop);
    QCOMPARE(oScreen.lGetSquareBottom(), T + iBottom);

    // Grid points of the thread land in the square: the centre of the grid
    // on its centre column, the grid's end on its right and bottom edges.
    std::vector<QVX_DisplayData> vo(1, QVX_DisplayData(2, 1));
    vo[0].setSingleValues(true);
    vo[0].setNrOfPoints(2);
    vo[0].setRefPosX(0, 2048);
    vo[0].setRefPosY(0, 2048);
    vo[0].setRefPosX(1, 4096);
    vo[0].setRefPosY(1, 4096);
    oScreen.slSetScale(4096);
    oScreen.setDisplayData(&vo);
    oScreen.scaleToScreen(iWidth - 1, iHeight - 20);
    QCOMPARE(vo[0].getScrPosX(0), iLeft + iSize / 2);
    QCOMPARE(vo[0].getScrPosY(0), T + iTop + iSize / 2);
    QCOMPARE(vo[0].getScrPosX(1), iLeft + iSize);
    QCOMPARE(vo[0].getScrPosY(1), T + iTop + iSize);
    oScreen.setDisplayData(nullptr);
}

void QvxXYDisplayScreenTest::yScalesOfUnits()
{
    // X, then two Y channels with different custom units and one without.
    QVX_DataRequestSettings oRequest;
    QVX_FileAIChannel* apo[4] = {poChannel(1), poChannel(2), poChannel(3), poChannel(4)};
    const char* apszUnit[2] = {"bar", "K"};
    for (int i = 0; i < 2; ++i) {
        ChannelUnitScaling* po = apo[i + 1]->poGetUnitScaling();
        *po = ChannelUnitScaling(QString::fromLatin1(apszUnit[i]), 1000, -1000, 10 * (i + 1), -10 * (i + 1));
        po->bUnitValid = true;
    }
    for (QVX_FileAIChannel* po : apo)
        oRequest.lAddChannel(po, false, false);
    PaintableScreen oScreen(&oRequest);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(-1, 1, 10, -1000, 1000, 8));
    oScreen.setupScales();
    QCOMPARE(oScreen.vpoGetYScalings().size(), 2);
    QVERIFY(oScreen.bIsBaseScaleShown());
    QCOMPARE(oScreen.lGetNumExtraYScales(), 2);
    QCOMPARE(oScreen.lGetPlotLeft(), 1 + 25 * 3);
    QImage oImage(600, 400, QImage::Format_RGB32);
    oImage.fill(Qt::black);
    QPainter oPainter(&oImage);
    oScreen.drawGridAndTicks(&oPainter);
    oPainter.end();
    const QVector<QVector<QVX_UnitValue>>& vv = oScreen.vvoGetYLabels();
    QCOMPARE(vv.size(), 3);
    QCOMPARE(vv[0].size(), 9);
    QVERIFY2(vv[0].last().sGetDisplayText().contains("V"), qPrintable(vv[0].last().sGetDisplayText()));
    QVERIFY2(vv[1].last().sGetDisplayText().endsWith("bar"), qPrintable(vv[1].last().sGetDisplayText()));
    QVERIFY2(vv[2].last().sGetDisplayText().endsWith("K"), qPrintable(vv[2].last().sGetDisplayText()));
    // The two extra axis lines in the scales' colours.
    const int y = oScreen.lGetPlotTop() + 10;
    QCOMPARE(oImage.pixelColor(oScreen.lGetPlotLeft() - 25, y), QColor(Qt::yellow));
    QCOMPARE(oImage.pixelColor(oScreen.lGetPlotLeft() - 50, y), QColor(Qt::red));

    // Without custom units: no extra scale, labels inside the plot.
    for (int i = 1; i < 3; ++i)
        apo[i]->poGetUnitScaling()->bUnitValid = false;
    oScreen.setupScales();
    QCOMPARE(oScreen.lGetNumExtraYScales(), 0);
    QCOMPARE(oScreen.lGetPlotLeft(), 1);
}

void QvxXYDisplayScreenTest::ticksMadeDistinct()
{
    PaintableScreen oScreen(nullptr);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    // 2.0000, 2.0002 and 2.0004 V read "2" at precision 3.
    oScreen.setVisibleArea(oArea(2.0, 2.0004, 2, -1000, 1000, 8));
    oScreen.setupScales();
    QImage oImage(600, 400, QImage::Format_RGB32);
    QPainter oPainter(&oImage);
    oScreen.drawGridAndTicks(&oPainter);
    oPainter.end();
    QStringList ls;
    for (const QVX_UnitValue& o : oScreen.voGetXLabels())
        ls << o.sGetDisplayText();
    const int n = ls.size();
    QVERIFY(n >= 3);
    ls.removeDuplicates();
    QVERIFY2(ls.size() == n, qPrintable(ls.join(" | ")));
}

// Before any channel the x axis reads a few volts, as its y axis does,
// not thousands of them.
void QvxXYDisplayScreenTest::emptyScreenXAxisInVolts()
{
    PaintableScreen oScreen(nullptr);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setupScales();
    QImage oImage(600, 400, QImage::Format_RGB32);
    QPainter oPainter(&oImage);
    oScreen.drawGridAndTicks(&oPainter);
    oPainter.end();
    QStringList ls;
    for (const QVX_UnitValue& o : oScreen.voGetXLabels())
        ls << o.sGetDisplayText();
    QVERIFY(ls.size() >= 3);
    const QString sAll = ls.join(" | ");
    QVERIFY2(!sAll.contains("kV"), qPrintable(sAll));
    QVERIFY2(sAll.contains(" V"), qPrintable(sAll));
}

void QvxXYDisplayScreenTest::cursorAboveYRange()
{
    PaintableScreen oScreen(nullptr);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(-1, 1, 10, -1000, 1000, 8));
    oScreen.setupScales();
    const QColor oA = oScreen.oGetCursorColor(CURSOR_A);
    auto fnDraw = [&](double dX, double dY) {
        oScreen.setCursorValue(CURSOR_A, dX, dY);
        oScreen.setCursorValue(CURSOR_B, 5.0, 5000.0);
        QImage o(600, 400, QImage::Format_RGB32);
        o.fill(Qt::black);
        QPainter p(&o);
        oScreen.drawCursors(&p);
        return o;
    };
    auto fnCount = [&](const QImage& o, bool bRow, int lAt) {
        int n = 0;
        for (int i = 0; i < (bRow ? o.width() : o.height()); ++i)
            n += (bRow ? o.pixelColor(i, lAt) : o.pixelColor(lAt, i)) == oA;
        return n;
    };
    // Inside: a crosshair through the point.
    const QImage oIn = fnDraw(0.0, 0.0);
    const int lCol = oScreen.lGetSquareLeft() + oScreen.lGetSquareSize() / 2;
    const int lRow = oScreen.lGetSquareTop() + oScreen.lGetSquareSize() / 2;
    QVERIFY(fnCount(oIn, true, lRow) > 500);
    QVERIFY(fnCount(oIn, false, lCol) > 300);
    QCOMPARE(oScreen.oGetCursorValuePos(CURSOR_A), QPointF(0.0, 0.0));
    // Above Y max: only the vertical line and its triangle.
    const QImage oAbove = fnDraw(0.0, 1500.0);
    QVERIFY(fnCount(oAbove, false, lCol) > 300);
    int lRows = 0;
    for (int y = 0; y < oAbove.height(); ++y)
        lRows += fnCount(oAbove, true, y) > 20;
    QCOMPARE(lRows, 0);
}

// Nine colour rows (no trigger line, no timestamps); "apply to all" is
// announced before the chosen palette reaches the screen.
void QvxXYDisplayScreenTest::colourDialog()
{
    PaintableScreen oScreen(nullptr);
    QString sEnabled;
    QVX_DialogAnswerer oAnswer("QVX_DlgDisplayColors", [&sEnabled](QWidget* poDialog) {
        for (int i = 0; i < 11; ++i) {
            auto* po = poDialog->findChild<QToolButton*>(QVX_DlgDisplayColors::sButtonName(i));
            if (po && po->isVisibleTo(poDialog))
                sEnabled += QString::number(i) + " ";
        }
        if (auto* po = poDialog->findChild<QCheckBox*>(QStringLiteral("poCheckBoxAll")))
            po->setChecked(true);
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    QStringList lsOrder;
    connect(&oScreen, &QVX_BaseDisplayScreen::sigDistrColorSettings, [&] { lsOrder << "distribute"; });
    connect(&oScreen, &QVX_BaseDisplayScreen::sigDisplayBackground, [&] { lsOrder << "palette"; });
    oScreen.slCtxMenuSetupDisplayColors();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sEnabled, QStringLiteral("0 1 2 4 5 6 7 8 10 "));
    QCOMPARE(lsOrder.value(0), QStringLiteral("distribute"));
    QVERIFY(lsOrder.contains("palette"));
}

void QvxXYDisplayScreenTest::frameTitleAndCommands()
{
    QVX_XYDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.joinSyncGroup(3);
    QVERIFY(oDisplay.sGetTitle().startsWith(QStringLiteral("X-Y Display")));
    QCOMPARE(oDisplay.windowTitle(), oDisplay.sGetTitle() + QStringLiteral(" - SyncGroup [XY-3]"));
    QVX_XYDisplayControl* c = oDisplay.poGetControl();
    QVX_DisplaySettings oStart = oArea(-2, 2, 10, -500, 500, 8);
    c->applyDisplaySettings(&oStart, false);
    const QVX_DisplaySettings oBefore = *c->getCurrentZoomEntry();
    for (int l : {48, 64, 80, 144, 208})
        oDisplay.processToolBarCommand(l);
    QVERIFY(*c->getCurrentZoomEntry() == oBefore);
    const bool bGrid = c->bShowGrid;
    oDisplay.processToolBarCommand(2);
    QCOMPARE(c->bShowGrid, !bGrid);
}

void QvxXYDisplayScreenTest::removalAndMoves()
{
    struct Row
    {
        const char* pszName;
        QVector<int> vlRemove;
        bool bPass;
        QVector<int> vlLeft;
    };
    const Row aoRows[] = {
        {"a Y channel: redraw only", {101}, false, {100, 102}},
        {"the X channel: a pass with the first Y as X", {100}, true, {101, 102}},
        {"every channel: nothing left to pass", {100, 101, 102}, false, {}},
    };
    QVERIFY(m_oStage.bStart(QStringLiteral("xydisplayframe")));
    QVERIFY(m_oStage.bMakeFile(3, 100, [](uint32_t c, uint32_t i) { return int16_t(c * 100 + i); }));
    std::vector<QVX_Channel*> vo{m_oStage.poGetChannel(0), m_oStage.poGetChannel(1), m_oStage.poGetChannel(2)};
    for (const Row& r : aoRows) {
        QVX_XYDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
        oDisplay.slAddChannels(&vo);
        // The pass the additions started is over: a pass request now is
        // the removal's own (it starts at once on an idle display).
        QTRY_VERIFY(!oDisplay.poGetControl()->bBusy);
        QSignalSpy oBusy(oDisplay.poGetControl(), &QVX_BaseDisplayControl::sigSetBusy);
        std::vector<QVX_Channel*> voGone;
        for (int l : r.vlRemove)
            voGone.push_back(vo[size_t(l - 100)]);
        oDisplay.slRemoveChannelsInternal(&voGone);
        QVector<int> vlLeft;
        for (int i = 0; i < oDisplay.getDataRequest()->lGetNumChannelIds(); ++i)
            vlLeft << oDisplay.getDataRequest()->lGetChannelIdAt(i);
        QVERIFY2(vlLeft == r.vlLeft, qPrintable(QString(r.pszName) + ": " +
                                                 QStringList([&] { QStringList l; for (int i : vlLeft) l << QString::number(i); return l; }()).join(",")));
        bool bPass = false;
        for (const QList<QVariant>& l : oBusy)
            bPass = bPass || l.value(0).toBool();
        QVERIFY2(bPass == r.bPass, r.pszName);
        oDisplay.vStopWorker();
    }

    // Moves onto the first label only: 102 becomes X; afterwards 100 onto
    // the second label (101) changes nothing.
    QVX_XYDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    oDisplay.resize(600, 400);
    oDisplay.slAddChannels(&vo);
    auto* poPanel = static_cast<QVX_XYDisplayChannels*>(oDisplay.findChild<QVX_XYDisplayChannels*>());
    QVERIFY(poPanel);
    QSignalSpy oUpdate(poPanel, &QVX_XYDisplayChannels::sigUpdateData);
    poPanel->slMoveChannel(101, 101, false);
    poPanel->slMoveChannel(100, 101, false);
    poPanel->slMoveChannel(100, 555, false);
    QCOMPARE(oUpdate.count(), 0);
    poPanel->slMoveChannel(102, 100, false);
    QCOMPARE(oUpdate.count(), 1);
    QCOMPARE(poPanel->vpoGetLabels()[0]->lGetChannelId(), 102);
    QCOMPARE(poPanel->vpoGetLabels()[2]->lGetChannelId(), 100);
    QCOMPARE(oDisplay.getDataRequest()->lGetChannelIdAt(0), 102);
    QCOMPARE(oDisplay.getDataRequest()->poGetAIChannel(0, true)->lGetChID(), 102);
    poPanel->slMoveChannel(100, 101, false);
    QCOMPARE(oUpdate.count(), 1);
    QCOMPARE(poPanel->vpoGetLabels()[0]->lGetChannelId(), 102);
    oDisplay.vStopWorker();
}

void QvxXYDisplayScreenTest::dropsAndRecord()
{
    QVX_XYDisplay oDisplay(0, nullptr, nullptr);
    for (const char* psz : {"analogchannel", "mixedchannel"}) {
        QMimeData o;
        o.setData(QString::fromLatin1(psz), QByteArray("1"));
        QVERIFY(oDisplay.acceptsAnalogMime(&o));
    }
    QMimeData oDigital;
    oDigital.setData(QStringLiteral("digitalchannel"), QByteArray("1"));
    QVERIFY(!oDisplay.acceptsAnalogMime(&oDigital));
    QVERIFY(!oDisplay.acceptsDigitalMime(&oDigital));
    QVX_FileAIChannel* poTime = poChannel(2);
    QVX_FileAIChannel* poSpectrum = poChannel(3);
    poSpectrum->vSetXAxisType(1);
    QVERIFY(oDisplay.acceptsChannel(poTime));
    QVERIFY(!oDisplay.acceptsChannel(poSpectrum));

    // A record without divisions restores the switches, not the area.
    QVX_XYDisplayControl* c = oDisplay.poGetControl();
    QVX_DisplaySettings oStart = oArea(-2, 2, 10, -500, 500, 8);
    c->applyDisplaySettings(&oStart, false);
    QVX_XYDisplaySetup o = oDisplay.getDisplaySetup();
    QCOMPARE(o.dZoomMinX, -2.0);
    QCOMPARE(o.lZoomNumYTicks, 8);
    o.lZoomNumXTicks = 0;
    o.dZoomMinX = -7;
    o.bShowGrid = !c->bShowGrid;
    const bool bGrid = o.bShowGrid;
    oDisplay.applyDisplaySetup(o, false);
    QCOMPARE(c->getCurrentZoomEntry()->dXMin, -2.0);
    QCOMPARE(c->bShowGrid, bGrid);
    // With divisions the area comes back.
    o.lZoomNumXTicks = 4;
    oDisplay.applyDisplaySetup(o, false);
    QCOMPARE(c->getCurrentZoomEntry()->dXMin, -7.0);
    oDisplay.vStopWorker();
}

// Names above 12 characters: every label 100 pixels, the X label followed
// by the separator, and a strip of at most three rows.
void QvxXYDisplayScreenTest::labelStrip()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("xydisplaylabels")));
    QVERIFY(m_oStage.bMakeFile(16, 10, [](uint32_t c, uint32_t i) { return int16_t(c + i); }));
    std::vector<QVX_Channel*> vo;
    for (int i = 0; i < 16; ++i) {
        m_oStage.poGetChannel(i)->vSetName(QStringLiteral("Pressure sensor %1").arg(i));
        vo.push_back(m_oStage.poGetChannel(i));
    }
    QVX_XYDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    oDisplay.resize(420, 400);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    oDisplay.slAddChannels(&vo);
    auto* poPanel = oDisplay.findChild<QVX_XYDisplayChannels*>();
    QVERIFY(poPanel);
    poPanel->slLayoutChNameLabels();
    QVERIFY(poPanel->height() <= 75);
    int lShown = 0;
    for (QVX_ChannelLabel* po : poPanel->vpoGetLabels()) {
        if (po->isHidden())
            continue;
        ++lShown;
        QCOMPARE(po->width(), 100);
    }
    QVERIFY2(lShown > 1 && lShown < 16, qPrintable(QString::number(lShown)));
    QVERIFY(poPanel->poGetSeparator()->isVisible());
    const QVX_ChannelLabel* poX = poPanel->vpoGetLabels()[0];
    QCOMPARE(poPanel->poGetSeparator()->x(), poX->x() + poX->width());
    // Y labels of later rows start right of the separator.
    for (QVX_ChannelLabel* po : poPanel->vpoGetLabels())
        if (!po->isHidden() && po != poX)
            QVERIFY(po->x() >= poPanel->poGetSeparator()->x() + poPanel->poGetSeparator()->width());
    oDisplay.vStopWorker();
}

// Tick labels thinned about the middle one so that texts keep 15 pixels
// apart; negative volts are labelled like any other X value, and the last
// drawn text ends inside the widget.
void QvxXYDisplayScreenTest::xLabelThinning_data()
{
    QTest::addColumn<int>("iWidth");
    QTest::addColumn<double>("dXMin");
    QTest::addColumn<double>("dXMax");
    QTest::addColumn<int>("iDiv");
    QTest::addColumn<bool>("bThinned");
    QTest::newRow("wide, symmetric") << 900 << -2.0 << 2.0 << 4 << false;
    QTest::newRow("narrow, symmetric") << 260 << -10.0 << 10.0 << 20 << true;
    QTest::newRow("narrow, all negative") << 260 << -30.0 << -10.0 << 20 << true;
    QTest::newRow("last text at the right edge") << 300 << -1.0 << 1.0 << 10 << true;
}

void QvxXYDisplayScreenTest::xLabelThinning()
{
    QFETCH(int, iWidth);
    QFETCH(double, dXMin);
    QFETCH(double, dXMax);
    QFETCH(int, iDiv);
    QFETCH(bool, bThinned);
    PaintableScreen oScreen(nullptr);
    oScreen.setAxisFontSize(8);
    oScreen.resize(iWidth, iWidth);  // the ticks lie on the square
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(dXMin, dXMax, iDiv, -1000, 1000, 4));
    oScreen.renderBackground();
    const QVector<QVX_UnitValue>& vo = oScreen.voGetXLabels();
    QVERIFY2(vo.size() >= 4, qPrintable(QString::number(vo.size())));
    const QVector<int> vl = oScreen.vlDrawnXLabels();
    QVERIFY(!vl.isEmpty());
    QCOMPARE(vl.first(), vo.size() / 2);
    // Thinned: a label inside the widget is left out.
    int lInside = 0;
    for (const QVX_UnitValue& o : vo)
        lInside += o.lLabelPosX > 0;
    QCOMPARE(vl.size() < lInside, bThinned);
    QFont oFont = oScreen.font();
    oFont.setPointSize(8);
    const QFontMetrics oMetrics(oFont);
    QVector<int> vlSorted = vl;
    std::sort(vlSorted.begin(), vlSorted.end());
    bool bNegative = false;
    for (int k = 0; k < vlSorted.size(); ++k) {
        const QVX_UnitValue& o = vo[vlSorted[k]];
        QVERIFY(o.lLabelPosX > 0);
        bNegative = bNegative || o.dBaseValue < 0.0;
        if (k > 0) {
            const QVX_UnitValue& p = vo[vlSorted[k - 1]];
            QVERIFY2(p.lLabelPosX + oMetrics.horizontalAdvance(p.sGetDisplayText()) < o.lLabelPosX,
                     qPrintable(p.sGetDisplayText() + QLatin1Char('|') + o.sGetDisplayText()));
        }
    }
    QVERIFY(bNegative);
    // Drawn, each text lies whole inside the widget.
    const QVector<QPair<int, QRect>>& voBoxes = oScreen.voGetXLabelBoxes();
    QVERIFY(!voBoxes.isEmpty());
    for (const auto& o : voBoxes)
        QVERIFY2(oScreen.rect().contains(o.second), qPrintable(vo[o.first].sGetDisplayText()));
}

// Display comments at values are drawn with the plot region's mapping, the
// one their placement and their arrow drag use: a comment stays where it
// was put, not shifted into the square.
void QvxXYDisplayScreenTest::commentsOverPlotRegion()
{
    PaintableScreen oScreen(nullptr);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(-1, 1, 10, -1000, 1000, 8));
    oScreen.renderBackground();
    const int L = oScreen.lGetPlotLeft(), T = oScreen.lGetPlotTop();
    const int W = oScreen.lGetPlotWidth(), H = oScreen.lGetPlotHeight();
    QVX_BaseDisplayScreen::DisplayComment c;
    c.sText = QStringLiteral("at values");
    c.bLockedToX = true;
    c.dXValue = 0.5;
    c.dYValue = 500.0;
    oScreen.appendDisplayComment(c);
    c.dXValue = 1.5;  // outside the area: not drawn
    c.sText = QStringLiteral("outside");
    oScreen.appendDisplayComment(c);
    QVX_BaseDisplayScreen::DisplayComment f;
    f.sText = QStringLiteral("first free");
    oScreen.appendDisplayComment(f);
    f.sText = QStringLiteral("second free");
    oScreen.appendDisplayComment(f);
    QImage oImage = oLayer(oScreen);
    {
        QPainter p(&oImage);
        oScreen.drawComments(&p, false);
    }
    const QVector<QVX_BaseDisplayScreen::DisplayComment>& vc = oScreen.voGetDisplayComments();
    const int x = L + static_cast<int>(W * 0.75), y = T + static_cast<int>(H * 0.25);
    QCOMPARE(vc[0].oMarkerRect, QRect(QPoint(x - 2, y - 2), QPoint(x + 1, y + 1)));
    QVERIFY(!vc[0].oTextRect.isNull());
    QVERIFY(vc[1].oTextRect.isNull() && vc[1].oMarkerRect.isNull());
    // Free comments stack from the top, 5 pixels apart.
    QCOMPARE(vc[2].lYPixel, 0);
    QCOMPARE(vc[3].lYPixel, vc[2].oTextRect.bottom() + 5);
    QCOMPARE(vc[3].lXPixel, 5);
}

// The release finishes what the press began: the arrow tip in
// comment-arrow mode, the cursor drag, the context menu; never a zoom
// rectangle or an axis dialog.
void QvxXYDisplayScreenTest::mouseRelease()
{
    PaintableScreen oScreen(nullptr);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(-1, 1, 10, -1000, 1000, 8));
    std::vector<QVX_DisplayData> vo;
    oScreen.setDisplayData(&vo);
    oScreen.renderBackground();
    QSignalSpy oNewPos(&oScreen, &QVX_BaseDisplayScreen::sigNewCursorPos);
    QSignalSpy oArea2(&oScreen, &QVX_BaseDisplayScreen::sigSetDisplaySettings);

    // Right click inside the plot: the menu at the release point.
    const QPoint oIn(300, 150);
    QTest::mousePress(&oScreen, Qt::RightButton, Qt::NoModifier, oIn);
    QTest::mouseRelease(&oScreen, Qt::RightButton, Qt::NoModifier, oIn);
    QCOMPARE(oScreen.lMenus, 1);
    QCOMPARE(oScreen.oMenuAt, oScreen.mapToGlobal(oIn));
    // Right click on the X axis band: no menu, no axis dialog.
    const QPoint oAxis(300, oScreen.lGetPlotHeight() + 6);
    QTest::mousePress(&oScreen, Qt::RightButton, Qt::NoModifier, oAxis);
    QTest::mouseRelease(&oScreen, Qt::RightButton, Qt::NoModifier, oAxis);
    QCOMPARE(oScreen.lMenus, 1);
    QCOMPARE(oScreen.lAxisClicks, 0);

    // A zoom rectangle switched on from outside changes no area.
    oScreen.setZoomRectMode(1);
    QTest::mousePress(&oScreen, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    QMouseEvent oDrag(QEvent::MouseMove, QPointF(350, 250), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&oScreen, &oDrag);
    QTest::mouseRelease(&oScreen, Qt::LeftButton, Qt::NoModifier, QPoint(350, 250));
    QCOMPARE(oArea2.count(), 0);
    QVERIFY(!oScreen.bIsRubberBandShown());
    oScreen.setZoomRectMode(0);

    // A cursor drag ends with the new position announced.
    oScreen.setShowCursors(true);
    QTest::mousePress(&oScreen, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    QMouseEvent oMove(QEvent::MouseMove, QPointF(260, 160), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&oScreen, &oMove);
    QTest::mouseRelease(&oScreen, Qt::LeftButton, Qt::NoModifier, QPoint(260, 160));
    QCOMPARE(oNewPos.count(), 1);
    QCOMPARE(oScreen.oGetCursorPixel(CURSOR_A), QPoint(260, 160));

    // Comment-arrow mode: the drag of a comment's arrow tip stores the tip
    // where it was released (and it is drawn there); nothing else happens.
    QVX_BaseDisplayScreen::DisplayComment c;
    c.sText = QStringLiteral("tip");
    c.bLockedToX = true;
    c.dXValue = -0.5;
    c.dYValue = -500.0;
    oScreen.appendDisplayComment(c);
    QImage oImage = oLayer(oScreen);
    {
        QPainter p(&oImage);
        oScreen.drawComments(&p, false);
    }
    const QPoint oTip = oScreen.voGetDisplayComments()[0].oMarkerRect.center();
    const QPoint oTo(420, 90);
    QTest::mousePress(&oScreen, Qt::LeftButton, Qt::NoModifier, oTip);
    QCOMPARE(oScreen.lGetHitKind(), 3);
    QMouseEvent oArrow(QEvent::MouseMove, QPointF(oTo), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&oScreen, &oArrow);
    QTest::mouseRelease(&oScreen, Qt::LeftButton, Qt::NoModifier, oTo);
    QCOMPARE(oScreen.lGetHitKind(), 0);
    QCOMPARE(oNewPos.count(), 1);
    QCOMPARE(oScreen.lMenus, 1);
    QVERIFY(oScreen.voGetDisplayComments()[0].bMarkerMoved);
    {
        QPainter p(&oImage);
        oScreen.drawComments(&p, false);
    }
    const QRect oMark = oScreen.voGetDisplayComments()[0].oMarkerRect;
    QVERIFY2(std::abs(oMark.center().x() - oTo.x()) <= 1 && std::abs(oMark.center().y() - oTo.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(oMark.center().x()).arg(oMark.center().y())));
    oScreen.setDisplayData(nullptr);
}

// A cursor locked to a Y channel goes to the curve's point nearest to it
// on screen (not the nearest column) and names that point's sample.
void QvxXYDisplayScreenTest::lockedCursor()
{
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poChannel(1), true, false);
    oRequest.lAddChannel(poChannel(2), true, false);
    PaintableScreen oScreen(&oRequest);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(-1, 1, 10, -1000, 1000, 8));
    oScreen.renderBackground();
    std::vector<QVX_DisplayData> vo(1, QVX_DisplayData(3, 2));
    QVX_DisplayData& d = vo[0];
    d.setSingleValues(true);
    d.setNrOfPoints(3);
    const int aX[3] = {300, 305, 400}, aY[3] = {100, 300, 290};
    for (uint32_t i = 0; i < 3; ++i) {
        d.setPosX(i, aX[i]);
        d.setPosY(i, aY[i]);
        d.setSamplePos(i, 10 * (i + 1));
        d.setRawValue(i, 111.0 * (i + 1));
    }
    oScreen.setDisplayData(&vo);
    oScreen.setShowCursors(true);
    oScreen.moveCursor(CURSOR_A, QPoint(302, 290));
    const QImage oFree = [&] {
        QImage o = oLayer(oScreen);
        QPainter p(&o);
        oScreen.drawCursors(&p);
        return o;
    }();
    oScreen.slLockCursor(0, 2, CURSOR_A);
    QCOMPARE(oScreen.oGetCursorPixel(CURSOR_A), QPoint(305, 300));
    QCOMPARE(oScreen.oGetCursorRawPos(CURSOR_A), QPointF(20.0, 222.0));
    // The value is that of the point's pixel in the square.
    const QPointF v = oScreen.oGetCursorValuePos(CURSOR_A);
    const int s = oScreen.lGetSquareSize();
    QVERIFY(std::fabs(v.x() - (-1.0 + 2.0 * (305 - oScreen.lGetSquareLeft()) / s)) < 1e-9);
    QVERIFY(std::fabs(v.y() - (1000.0 - 2000.0 * (300 - oScreen.lGetSquareTop()) / s)) < 1e-9);
    // The sample text: light grey right of the cursor line, near the top;
    // an unlocked cursor has none.
    QImage oLocked = oLayer(oScreen);
    {
        QPainter p(&oLocked);
        oScreen.drawCursors(&p);
    }
    auto fnGrey = [](const QImage& o, int x0) {
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = x0; x < x0 + 80 && x < o.width(); ++x)
                n += o.pixelColor(x, y) == QColor(Qt::lightGray);
        return n;
    };
    const int lCol = oScreen.lGetSquareLeft() +
                     static_cast<int>((v.x() + 1.0) / (2.0 / s));
    QVERIFY(fnGrey(oLocked, lCol + 2) > 10);
    QCOMPARE(fnGrey(oFree, 290), 0);
    oScreen.setDisplayData(nullptr);
}

// Points standing for several samples without averaging are drawn as bars
// from their minimum to their maximum row, mapped into the square.
void QvxXYDisplayScreenTest::barsOfUnaveragedPoints()
{
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poChannel(1), true, false);
    QVX_FileAIChannel* poY = poChannel(2);
    poY->vSetColor(QColor(Qt::magenta));
    poY->vSetDataValid(true, false);
    oRequest.lAddChannel(poY, true, false);
    PaintableScreen oScreen(&oRequest);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(-1, 1, 10, -1000, 1000, 8));
    oScreen.slSetScale(4096);
    std::vector<QVX_DisplayData> vo(1, QVX_DisplayData(1, 2));
    vo[0].setSingleValues(false);
    vo[0].setNrOfPoints(1);
    vo[0].setRefPosX(0, 2048);
    vo[0].setRefPosYMin(0, 3072);
    vo[0].setRefPosYMax(0, 1024);
    oScreen.setDisplayData(&vo);
    oScreen.scaleToScreen(599, 380);
    const int s = oScreen.lGetSquareSize();
    QCOMPARE(vo[0].getScrPosX(0), oScreen.lGetSquareLeft() + s / 2);
    QCOMPARE(vo[0].getScrPosYMin(0), oScreen.lGetSquareTop() + (s * 3) / 4);
    QCOMPARE(vo[0].getScrPosYMax(0), oScreen.lGetSquareTop() + s / 4);
    // The picture has the bar in the channel's colour, nothing beside it.
    const QImage o = oScreen.renderOutput(600, 400, 0).toImage();
    const int x = oScreen.lGetSquareLeft() + s / 2;
    int lIn = 0, lBeside = 0;
    for (int y = 0; y < o.height(); ++y) {
        lIn += QColor(o.pixel(x, y)) == QColor(Qt::magenta);
        lBeside += QColor(o.pixel(x + 20, y)) == QColor(Qt::magenta);
    }
    QVERIFY2(std::abs(lIn - s / 2) <= 2, qPrintable(QString::number(lIn)));
    QCOMPARE(lBeside, 0);
    oScreen.setDisplayData(nullptr);
}

void QvxXYDisplayScreenTest::drawModes_data()
{
    QTest::addColumn<int>("iMode");
    QTest::addColumn<bool>("bLine");
    QTest::addColumn<bool>("bMark");
    QTest::newRow("0: polyline") << 0 << true << false;
    QTest::newRow("1: crosses") << 1 << false << false;
    QTest::newRow("2: polyline with marks") << 2 << true << true;
}

// Three points of a curve plus one below the square: the segments (or only
// the points) by draw mode, and the segment to the far point cut at the
// plot's bottom, so the axis labels below stay clear.
void QvxXYDisplayScreenTest::drawModes()
{
    QFETCH(int, iMode);
    QFETCH(bool, bLine);
    QFETCH(bool, bMark);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poChannel(1), true, false);
    QVX_FileAIChannel* poY = poChannel(2);
    poY->vSetColor(QColor(Qt::magenta));
    poY->vSetDataValid(true, false);
    oRequest.lAddChannel(poY, true, false);
    PaintableScreen oScreen(&oRequest);
    oScreen.setAxisFontSize(8);
    oScreen.resize(600, 400);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    oScreen.setVisibleArea(oArea(-1, 1, 10, -1000, 1000, 8));
    oScreen.slSetScale(4096);
    oScreen.setDrawMode(iMode);
    std::vector<QVX_DisplayData> vo(1, QVX_DisplayData(4, 2));
    vo[0].setSingleValues(true);
    vo[0].setNrOfPoints(4);
    const int aX[4] = {1024, 3072, 3072, 3072}, aY[4] = {1024, 1024, 3072, 8192};
    for (uint32_t i = 0; i < 4; ++i) {
        vo[0].setRefPosX(i, aX[i]);
        vo[0].setRefPosY(i, aY[i]);
    }
    oScreen.setDisplayData(&vo);
    oScreen.scaleToScreen(599, 380);
    const QImage o = oScreen.renderOutput(600, 400, 0).toImage();
    auto bMagenta = [&](int x, int y) { return QColor(o.pixel(x, y)) == QColor(Qt::magenta); };
    const int x0 = vo[0].getScrPosX(0), x1 = vo[0].getScrPosX(1), y0 = vo[0].getScrPosY(0);
    QVERIFY(bMagenta(x0, y0));
    QCOMPARE(bMagenta((x0 + x1) / 2, y0), bLine);
    // Beside a corner, off both segments: only a mark covers it.
    QCOMPARE(bMagenta(x1 - 1, y0 - 2), bMark);
    // The far point's segment reaches the plot's bottom, not below it.
    const int lBottom = oScreen.lGetPlotHeight();
    QCOMPARE(bMagenta(x1, lBottom - 2), bLine);
    for (int y = lBottom + 2; y < o.height(); ++y)
        QVERIFY2(!bMagenta(x1, y), qPrintable(QString("row %1").arg(y)));
    oScreen.setDisplayData(nullptr);
}

QTEST_MAIN(QvxXYDisplayScreenTest)
#include "qvxxydisplayscreen_test.moc"
