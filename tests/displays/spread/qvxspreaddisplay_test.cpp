// SPDX-License-Identifier: GPL-3.0-or-later
// The spread display over the simulated demo digitizer's four inputs, one
// band each: the screen's zero-line drag, alignment, band cursor values,
// trigger levels per band, draw order and zero lines under the grid switch;
// the frame's title, keyboard commands, band scroll bar and dropped
// channels; the setup record's round trip, its rules by channel name, and
// records from damaged files; a FIFO run drawing the live inputs.
#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "displays/qvx_channellabel.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/qvx_displaydata.h"
#include "interface/qvx_interface.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "displays/spread/qvx_spreaddisplayscreen.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_krvm_regs.h"

namespace {
constexpr uint32_t kDemoDigitizer = 100000;

QVX_DisplaySettings oArea(int lYDiv)
{
    QVX_DisplaySettings a;
    a.dXMin = 0;
    a.dXMax = 1000;
    a.lXDiv = 10;
    a.dYMin = -1000;
    a.dYMax = 1000;
    a.lYDiv = lYDiv;
    return a;
}
}  // namespace

class QvxSpreadDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void frameTitleAndCommands();
    void bandScrollBar();
    void insertDroppedChannel_data();
    void insertDroppedChannel();
    void zeroLineDrag_data();
    void zeroLineDrag();
    void alignAndCursorValues();
    void trigLevelsPerBand_data();
    void trigLevelsPerBand();
    void drawOrderAndZeroLines();
    void zeroLinesBeforeData();
    void setupRoundTrip();
    void setupByChannelName();
    void setupFromDamagedRecord();
    void fifoRunShowsLivePoints();

private:
    // A shown spread display with the card's four inputs in four bands.
    QVX_SpreadDisplay* poOpen(int lNumber = 0, int lChannels = 4);
    std::vector<QVX_Channel*> vpoInputs(int n) const;
    QVX_SpreadChannelScale oScale(QVX_SpreadDisplay* po, int i) const;

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
    std::vector<QVX_SpreadDisplay*> m_vpoDisplays;
};

void QvxSpreadDisplayTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    qRegisterMetaType<DISPLAY_CURSOR>("DISPLAY_CURSOR");
    qRegisterMetaType<QPointF*>("QPointF*");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxspreaddisplay";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QvxSpreadDisplayTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    m_poSettings->vSetShowStartDlg(false);
    QCOMPARE(m_poControl->selectHardwareAtStart({kDemoDigitizer}, false), 0u);
    m_poSettings->poGetMemSetting(0)->vSetMemSize(4096);
}

void QvxSpreadDisplayTest::cleanup()
{
    // Displays first: their timers and threads point into the settings.
    for (QVX_SpreadDisplay* po : m_vpoDisplays)
        delete po;
    m_vpoDisplays.clear();
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    delete m_poControl;
    delete m_poInterface;
    m_poControl = nullptr;
    m_poInterface = nullptr;
    QVX_Settings::vDeleteInstance();
    m_poSettings = nullptr;
}

std::vector<QVX_Channel*> QvxSpreadDisplayTest::vpoInputs(int n) const
{
    std::vector<QVX_Channel*> vpo;
    QVX_Device* poCard = m_poSettings->poGetDevice(0);
    for (int i = 0; i < n && poCard->poGetAIChannel(uint32_t(i)); ++i)
        vpo.push_back(poCard->poGetAIChannel(uint32_t(i)));
    return vpo;
}

QVX_SpreadDisplay* QvxSpreadDisplayTest::poOpen(int lNumber, int lChannels)
{
    auto* po = new QVX_SpreadDisplay(lNumber, m_poSettings, nullptr);
    po->setAttribute(Qt::WA_DeleteOnClose, false);
    m_vpoDisplays.push_back(po);
    po->resize(900, 640);
    po->show();
    if (!QTest::qWaitForWindowExposed(po))
        return nullptr;
    std::vector<QVX_Channel*> vpo = vpoInputs(lChannels);
    po->slAddChannels(&vpo, false);
    po->poGetScreen()->setVisibleArea(oArea(8));
    // Each input in a band of its own, one below the other, once the panel
    // has laid its labels out: the labels fill the band splitter, which
    // fills the panel, and the table holds each label's rows.
    const int n = int(vpo.size());
    if (!QTest::qWaitFor([&] { return po->poGetBands()->lGetShownCount() == n; }, 5000))
        return nullptr;
    auto bAllBands = [&] {
        QVX_SpreadDisplayChannels* b = po->poGetBands();
        if (b->poGetOuterSplitter()->height() != b->height())
            return false;
        int lNextTop = 0;
        int lPrevBottom = -1;
        for (QVX_Channel* poCh : vpo) {
            const QVX_ChannelLabel* poLabel = b->poLabelOf(poCh->lGetChID());
            const QVX_SpreadChannelScale e = po->poGetChannelScales()->value(poCh->lGetChID());
            if (!poLabel || !poLabel->isVisible() || poLabel->height() <= 0 || poLabel->y() < lNextTop)
                return false;
            if (!e.bShown || e.lBandTop <= lPrevBottom || e.lBandBottom - e.lBandTop != poLabel->height() - 1)
                return false;
            lNextTop = poLabel->geometry().bottom() + 1;
            lPrevBottom = e.lBandBottom;
        }
        return lNextTop == b->poGetLabelSplitter()->height();
    };
    return QTest::qWaitFor(bAllBands, 5000) ? po : nullptr;
}

QVX_SpreadChannelScale QvxSpreadDisplayTest::oScale(QVX_SpreadDisplay* po, int i) const
{
    return po->poGetChannelScales()->value(vpoInputs(4)[size_t(i)]->lGetChID());
}

void QvxSpreadDisplayTest::frameTitleAndCommands()
{
    QVX_SpreadDisplay* po = poOpen(1, 1);
    QVERIFY(po);
    QCOMPARE(po->sGetTitle(), QStringLiteral("Spread Display(1)"));
    QCOMPARE(po->getDisplayType(), 4);
    QCOMPARE(po->sHelpDocument, QStringLiteral("spreaddisplay.html"));

    QVX_SpreadDisplayControl* c = po->poGetControl();
    po->processToolBarCommand(17);
    QCOMPARE(c->lZoomRectMode, 2);
    po->processToolBarCommand(17);
    QCOMPARE(c->lZoomRectMode, 0);
    po->processToolBarCommand(16);
    QCOMPARE(c->lZoomRectMode, 2);
    po->processToolBarCommand(16);

    QVX_DisplaySettings a = oArea(8);
    c->applyDisplaySettings(&a, false);
    const QVX_DisplaySettings oBefore = *c->getCurrentZoomEntry();
    for (int lCmd : {18, 112, 128, 224}) {
        po->processToolBarCommand(lCmd);
        QCOMPARE(c->lZoomRectMode, 0);
        QCOMPARE(*c->getCurrentZoomEntry(), oBefore);
    }
    // 160 zooms out the time axis only.
    po->processToolBarCommand(160);
    const QVX_DisplaySettings oAfter = *c->getCurrentZoomEntry();
    QVERIFY(oAfter.dXMax - oAfter.dXMin > oBefore.dXMax - oBefore.dXMin);
    QCOMPARE(oAfter.dYMin, oBefore.dYMin);
    QCOMPARE(oAfter.dYMax, oBefore.dYMax);
    QCOMPARE(oAfter.lYDiv, oBefore.lYDiv);
}

void QvxSpreadDisplayTest::bandScrollBar()
{
    QVX_SpreadDisplay* po = poOpen(0, 1);
    QVERIFY(po);
    QScrollBar* poBar = po->poGetBandScrollBar();
    QCOMPARE(poBar, po->poGetScrollBarY());
    po->slSetScrollBarY(true, 0, 8, 4, 1, 3);
    QVERIFY(poBar->isVisible());
    QCOMPARE(poBar->value(), 3);
    QCOMPARE(poBar->maximum(), 8);
    QCOMPARE(poBar->pageStep(), 4);
    QCOMPARE(po->poGetControl()->lGetFirstShownBand(), 3);

    // Scrolling goes one band per step, never past the ends.
    po->poGetControl()->scrollDown();
    QCOMPARE(poBar->value(), 4);
    poBar->setValue(8);
    po->poGetControl()->scrollDown();
    QCOMPARE(poBar->value(), 8);
    poBar->setValue(0);
    po->poGetControl()->scrollUp();
    QCOMPARE(poBar->value(), 0);

    po->poGetControl()->slScrollBarYChanged(5);
    po->slSetScrollBarY(false, 0, 0, 0, 0, 0);
    QVERIFY(!poBar->isVisible());
    QCOMPARE(poBar->maximum(), 0);
    QCOMPARE(poBar->value(), 0);
    // Hidden silently: the controller keeps its first band.
    QCOMPARE(po->poGetControl()->lGetFirstShownBand(), 5);

    // The X bar follows the controller; the band bar keeps its state.
    po->slSetScrollBarY(true, 0, 8, 4, 1, 2);
    QMetaObject::invokeMethod(po, "slHideScrollBars", Q_ARG(bool, false), Q_ARG(bool, true));
    QVERIFY(po->poGetScrollBarX()->isVisible());
    QVERIFY(poBar->isVisible());
    QCOMPARE(poBar->value(), 2);
}

void QvxSpreadDisplayTest::insertDroppedChannel_data()
{
    QTest::addColumn<int>("lDropped");   // input index, or -1 an unknown id
    QTest::addColumn<int>("lReference"); // input index, or -1 an unknown id
    QTest::addColumn<bool>("bAfter");
    QTest::addColumn<QList<int>>("vlOrder");  // input indexes in display order

    QTest::newRow("after B") << 3 << 1 << true << QList<int>{0, 1, 3, 2};
    QTest::newRow("before B") << 3 << 1 << false << QList<int>{0, 3, 1, 2};
    QTest::newRow("already shown") << 2 << 0 << true << QList<int>{0, 1, 2};
    QTest::newRow("unknown channel") << -1 << 1 << true << QList<int>{0, 1, 2};
    QTest::newRow("unknown reference") << 3 << -1 << true << QList<int>{0, 1, 2};
}

void QvxSpreadDisplayTest::insertDroppedChannel()
{
    QFETCH(int, lDropped);
    QFETCH(int, lReference);
    QFETCH(bool, bAfter);
    QFETCH(QList<int>, vlOrder);
    QVX_SpreadDisplay* po = poOpen(0, 3);
    QVERIFY(po);
    const std::vector<QVX_Channel*> vpo = vpoInputs(4);
    auto lId = [&](int i) { return i < 0 ? 987654 : vpo[size_t(i)]->lGetChID(); };
    QVX_ChannelLabel* poLabel = po->poGetBands()->poLabelOf(lId(lReference < 0 ? 1 : lReference));
    QVERIFY(poLabel);
    // The bands are laid out after they are shown: a label not laid out yet
    // has no lower half to drop on (on a loaded machine it can still be so).
    QTRY_VERIFY(poLabel->height() > 2);
    if (lReference < 0) {
        QMetaObject::invokeMethod(po, "slInsertChannel", Q_ARG(int, lId(lDropped)), Q_ARG(int, lId(-1)),
                                  Q_ARG(bool, bAfter));
    } else {
        // A drag from the channel list onto the lower (after) or upper half
        // of the band label.
        QByteArray ayId;
        QDataStream(&ayId, QIODevice::WriteOnly) << qint32(lId(lDropped));
        QMimeData oMime;
        oMime.setData(QStringLiteral("analogchannel"), ayId);
        const QPoint oAt(poLabel->width() / 2, bAfter ? poLabel->height() * 3 / 4 : poLabel->height() / 4);
        QDragEnterEvent oEnter(oAt, Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(poLabel, &oEnter);
        QDragMoveEvent oMove(oAt, Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(poLabel, &oMove);
        QDropEvent oDrop(oAt, Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(poLabel, &oDrop);
    }

    QVX_DataRequestSettings* r = po->getDataRequest();
    QStringList lsExpected;
    QList<int> vlIds;
    for (int i : vlOrder) {
        vlIds << lId(i);
        lsExpected << vpo[size_t(i)]->sGetName();
    }
    QList<int> vlGot;
    for (int i = 0; i < r->lGetNumChannelIds(); ++i)
        vlGot << r->lGetChannelIdAt(i);
    QCOMPARE(vlGot, vlIds);
    QTRY_COMPARE(po->poGetBands()->getAllChannelNames(), lsExpected);
}

void QvxSpreadDisplayTest::zeroLineDrag_data()
{
    QTest::addColumn<double>("dOffsetBefore");
    QTest::addColumn<int>("lReleaseDivs");  // release row: band centre − this × division height
    QTest::addColumn<int>("lYDiv");
    QTest::addColumn<double>("dOffsetAfter");

    QTest::newRow("onto the centre") << 1.0 << 0 << 8 << 0.0;
    QTest::newRow("one division up") << 0.0 << 1 << 8 << 1.0;
    QTest::newRow("two divisions down") << 0.0 << -2 << 8 << -2.0;
    // No division height: the line goes back onto the centre.
    QTest::newRow("no divisions") << 0.0 << 1 << 0 << 0.0;
}

void QvxSpreadDisplayTest::zeroLineDrag()
{
    QFETCH(double, dOffsetBefore);
    QFETCH(int, lReleaseDivs);
    QFETCH(int, lYDiv);
    QFETCH(double, dOffsetAfter);
    QVX_SpreadDisplay* po = poOpen();
    QVERIFY(po);
    QVX_SpreadDisplayScreen* s = po->poGetScreen();
    const int lId = vpoInputs(4)[1]->lGetChID();
    po->poGetChannelScales()->update(lId, [&](QVX_SpreadChannelScale& e) { e.dZeroLineOffset = dOffsetBefore; });
    s->setVisibleArea(oArea(8));
    const QVX_SpreadChannelScale e = oScale(po, 1);
    const int lCentre = s->lBandCentre(e);
    const int lDiv = s->lGetPlotHeight() / 8;
    const QPoint oGrip(s->lGetPlotLeft() + s->lGetPlotWidth() / 2, s->lZeroLineRow(e) + 2);
    QTest::mouseMove(s, oGrip);
    QTRY_COMPARE(s->poGetHoveredChannel(), vpoInputs(4)[1]);
    QCOMPARE(s->cursor().shape(), Qt::SizeVerCursor);
    s->setVisibleArea(oArea(lYDiv));
    QSignalSpy oChanged(s, &QVX_SpreadDisplayScreen::sigSpreadChSettingsChanged);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, oGrip);
    QVERIFY(s->bIsZeroLineDrag());
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(oGrip.x(), lCentre - lReleaseDivs * lDiv));
    QVERIFY(!s->bIsZeroLineDrag());
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(oChanged.at(0).at(0).toInt(), 0);
    QCOMPARE(oScale(po, 1).dZeroLineOffset, dOffsetAfter);
    // The other bands keep their lines.
    QCOMPARE(oScale(po, 0).dZeroLineOffset, 0.0);

    // Escape during a drag changes nothing.
    s->setVisibleArea(oArea(8));
    const QVX_SpreadChannelScale e2 = oScale(po, 1);
    const QPoint oGrip2(oGrip.x(), s->lZeroLineRow(e2));
    QTest::mouseMove(s, oGrip2);
    QTRY_VERIFY(s->poGetHoveredChannel());
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, oGrip2);
    QTest::keyClick(s, Qt::Key_Escape);
    QVERIFY(!s->bIsZeroLineDrag());
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(oGrip.x(), lCentre + 3 * lDiv));
    QCOMPARE(oScale(po, 1).dZeroLineOffset, e2.dZeroLineOffset);
}

void QvxSpreadDisplayTest::alignAndCursorValues()
{
    QVX_SpreadDisplay* po = poOpen();
    QVERIFY(po);
    QVX_SpreadDisplayScreen* s = po->poGetScreen();
    QVX_SpreadChannelScaleTable* t = po->poGetChannelScales();
    s->setVisibleArea(oArea(8));
    const int H = s->lGetPlotHeight();
    const int lDiv = H / 8;

    // Align: every zero line to the display's centre, a centred band to 0.
    const int lIdC = vpoInputs(4)[2]->lGetChID();
    t->update(lIdC, [&](QVX_SpreadChannelScale& e) {
        e.lBandTop = H / 2 - 40;
        e.lBandBottom = H / 2 + 40;
        e.dZeroLineOffset = 1.5;
    });
    QSignalSpy oChanged(s, &QVX_SpreadDisplayScreen::sigSpreadChSettingsChanged);
    s->slCtxMenuEqualizeZeroLines();
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(oScale(po, 2).dZeroLineOffset, 0.0);
    const QVX_SpreadChannelScale a = oScale(po, 0);
    QCOMPARE(a.dZeroLineOffset, double(s->lBandCentre(a) - H / 2) / lDiv);
    QVERIFY(std::abs(s->lZeroLineRow(a) - H / 2) <= 2);

    // Free cursors read the band under them, in the band's scale.
    const int lIdB = vpoInputs(4)[1]->lGetChID();
    t->update(lIdB, [](QVX_SpreadChannelScale& e) {
        e.dZeroLineOffset = 1;
        e.dValuePerDiv = 2;
        e.dValuePerDivMilli = 2000;
        e.sUnit = QStringLiteral("mA");
    });
    // Sixteen divisions: one division stays inside a band.
    s->setVisibleArea(oArea(16));
    const int lDiv16 = H / 16;
    const QVX_SpreadChannelScale b = oScale(po, 1);
    QSignalSpy oCursor(s, &QVX_SpreadDisplayScreen::sigSetSpreadCursor);
    struct Row
    {
        int lY;
        double dValue;
        QString sUnit;
    };
    const Row aRows[] = {
        {s->lBandCentre(b) - lDiv16, 0.0, "mA"},
        {s->lBandCentre(b), -2.0, "mA"},
        {s->lBandCentre(b) + lDiv16 / 2, (double(-(lDiv16 / 2)) / lDiv16 - 1) * 2, "mA"},
    };
    for (const Row& r : aRows) {
        s->moveCursor(CURSOR_A, QPoint(s->lGetPlotLeft() + 10, r.lY));
        QCOMPARE(s->oGetCursorValuePos(CURSOR_A).y(), r.dValue);
        QCOMPARE(oCursor.last().at(2).toString(), r.sUnit);
        QCOMPARE(s->lGetAreaMarkerTop(), b.lBandTop - 3);
    }
    QCOMPARE(s->lGetAreaMarkerBottom(), b.lBandBottom + 1);
    QCOMPARE(s->lGetMarkedCursor(), int(CURSOR_A));
    // Outside every band: 0 "V", the marker stays where it was.
    s->moveCursor(CURSOR_B, QPoint(s->lGetPlotLeft() + 10, -50));
    QCOMPARE(s->oGetCursorValuePos(CURSOR_B).y(), 0.0);
    QCOMPARE(oCursor.last().at(2).toString(), QStringLiteral("V"));
    QCOMPARE(s->lGetAreaMarkerTop(), b.lBandTop - 3);
    QCOMPARE(s->lGetMarkedCursor(), int(CURSOR_B));
    // Without Y divisions the free cursor reads 0.
    s->setVisibleArea(oArea(0));
    s->moveCursor(CURSOR_A, QPoint(s->lGetPlotLeft() + 10, s->lBandCentre(b) + 30));
    QCOMPARE(s->oGetCursorValuePos(CURSOR_A).y(), 0.0);

    // In a printed picture twice as high the free cursor's line moves into
    // the output band of the band under it.
    s->setVisibleArea(oArea(16));
    s->setShowCursors(true);
    const int lRow = s->lBandCentre(b) + 10;
    s->moveCursor(CURSOR_A, QPoint(s->lGetPlotLeft() + 10, lRow));
    const int lOldPlot = s->lGetPlotHeight();
    const QImage oPrint = s->renderOutput(s->width(), 2 * s->height(), 0x02).toImage();
    const double g = double(2 * s->height() - (s->lGetAxisFontSize() + 12)) / lOldPlot;
    const int lOutTop = int(b.lBandTop * g);
    const int lOutBottom = int(b.lBandBottom * g);
    const int lExpected =
        lOutTop + (lOutBottom - lOutTop) * (lRow - b.lBandTop + 3) / (b.lBandBottom - b.lBandTop + 4);
    auto lCursorPixels = [&](int y) {
        int n = 0;
        for (int x = 0; x < oPrint.width(); ++x)
            n += QColor(oPrint.pixel(x, y)) == s->oGetCursorColor(CURSOR_A) ? 1 : 0;
        return n;
    };
    QVERIFY2(lCursorPixels(lExpected) > oPrint.width() / 2, qPrintable(QString::number(lExpected)));
    QVERIFY(lCursorPixels(lRow) < oPrint.width() / 2);

    // The Y axis zone is no axis on a spread screen; the X zone still is.
    QVERIFY(!s->isOnAxis(QPoint(0, H / 2), 1));
    QVERIFY(!s->isOnAxis(QPoint(2, 10), 1));
    QVERIFY(s->isOnAxis(QPoint(100, H + 5), 0));
}

void QvxSpreadDisplayTest::trigLevelsPerBand_data()
{
    QTest::addColumn<uint32_t>("dwStyle");
    QTest::addColumn<double>("dLevel");  // level 0 asked for, mV
    QTest::addColumn<double>("dDivs");   // where the band's scale puts it: divisions above the zero line
    QTest::addColumn<int>("lClamp");     // +1 top, -1 bottom, 0 inside, 2 not drawn

    QTest::newRow("inside") << 1001u << 400.0 << 0.5 << 0;
    QTest::newRow("above the plot") << 1001u << 400.0 << 40.0 << 1;
    QTest::newRow("below the plot") << 1001u << -600.0 << 40.0 << -1;
    QTest::newRow("style 1000") << 1000u << 400.0 << 0.5 << 2;
}

void QvxSpreadDisplayTest::trigLevelsPerBand()
{
    QFETCH(uint32_t, dwStyle);
    QFETCH(double, dLevel);
    QFETCH(double, dDivs);
    QFETCH(int, lClamp);
    QVX_SpreadDisplay* po = poOpen();
    QVERIFY(po);
    QVX_SpreadDisplayScreen* s = po->poGetScreen();
    s->setVisibleArea(oArea(8));
    QVX_DevAIChannel* poCard = m_poSettings->poGetDevice(0)->poGetAIChannel(1);
    QVX_SettingTrigger* poTrig = m_poSettings->poGetTriggerSetting(0);
    poTrig->dwTrigStyle = dwStyle;
    if (poTrig->adwChTrigOR.isEmpty())
        poTrig->adwChTrigOR.append(0);
    poTrig->adwChTrigOR[0] |= 1u << 1;
    poCard->vSetTrigLevel1(-100000);
    poCard->vSetTrigLevel0(dLevel);
    // The card's level steps are coarse: the band's scale is chosen for the
    // level it took.
    const double dSet = poCard->dGetTrigLevel0();
    QVERIFY(dSet * dLevel > 0);
    const double dPerDivMilli = std::abs(dSet) / dDivs;
    po->poGetChannelScales()->update(poCard->lGetChID(), [&](QVX_SpreadChannelScale& e) {
        e.dValuePerDiv = dPerDivMilli / 1000;
        e.dValuePerDivMilli = dPerDivMilli;
    });

    (void)s->renderOutput(s->width(), s->height(), 0x40);
    const QMap<QVX_Channel*, int>& moRows = s->moGetTrigLevelRows(0);
    if (lClamp == 2) {
        QVERIFY(moRows.isEmpty());
        return;
    }
    QVERIFY(moRows.contains(poCard));
    QCOMPARE(s->lTrigLevelClamp(poCard, 0), lClamp);
    const QVX_SpreadChannelScale e = oScale(po, 1);
    if (lClamp == 1)
        QCOMPARE(moRows[poCard], 0);
    else if (lClamp == -1)
        QCOMPARE(moRows[poCard], s->lGetPlotHeight());
    else
        QCOMPARE(moRows[poCard], int(s->lZeroLineRow(e) - dSet * s->lDivisionPixels() / dPerDivMilli));
    // Only channels that take part in the trigger have levels.
    QVERIFY(!moRows.contains(m_poSettings->poGetDevice(0)->poGetAIChannel(0)));
}

void QvxSpreadDisplayTest::drawOrderAndZeroLines()
{
    QVX_SpreadDisplay* po = poOpen();
    QVERIFY(po);
    QVX_SpreadDisplayScreen* s = po->poGetScreen();
    const std::vector<QVX_Channel*> vpo = vpoInputs(4);
    // Flat traces half a division above each band's zero line, over the left
    // half of the grid.
    std::vector<QVX_DisplayData> voData;
    for (QVX_Channel* poCh : vpo) {
        QVX_DisplayData o(100, poCh->lGetChID());
        o.setSingleValues(true);
        o.setNrOfPoints(100);
        for (int i = 0; i < 100; ++i) {
            o.points()[size_t(i)].lX = s->lGetPlotLeft() + i * s->lGetPlotWidth() / 200;
            o.points()[size_t(i)].lY = s->lZeroLineRow(po->poGetChannelScales()->value(poCh->lGetChID())) -
                                       s->lGetPlotHeight() / 16;
        }
        voData.push_back(o);
    }
    s->setVisibleBandRange(0, 4);
    po->poGetBands()->selectChannel(vpo[1]);
    auto lCount = [&](const QImage& o, int lRow, const QColor& c, int lFrom, int lTo) {
        int n = 0;
        for (int x = lFrom; x < lTo; ++x)
            n += QColor(o.pixel(x, lRow)) == c ? 1 : 0;
        return n;
    };
    QVector<QImage> voPictures;
    for (bool bGrid : {true, false}) {
        po->slShowGrid(0, bGrid);
        s->setDisplayData(&voData);
        QCOMPARE(s->vlLastDrawOrder(),
                 (QVector<int>{vpo[0]->lGetChID(), vpo[2]->lGetChID(), vpo[3]->lGetChID(), vpo[1]->lGetChID()}));
        voPictures.append(s->oGetDataPicture().toImage());
    }
    const int lRight0 = s->lGetPlotLeft() + s->lGetPlotWidth() * 3 / 4;
    const int lRight1 = s->lGetPlotLeft() + s->lGetPlotWidth() - 2;
    for (size_t k = 0; k < vpo.size(); ++k) {
        const QVX_SpreadChannelScale e = po->poGetChannelScales()->value(vpo[k]->lGetChID());
        const QColor c = vpo[k]->oGetColor();
        const int lZero = s->lZeroLineRow(e);
        const int lTrace = lZero - s->lGetPlotHeight() / 16;
        // With the grid: a dotted line in the channel's colour on its zero row.
        QVERIFY2(lCount(voPictures[0], lZero, c, lRight0, lRight1) > 5, qPrintable(vpo[k]->sGetName()));
        QCOMPARE(lCount(voPictures[1], lZero, c, lRight0, lRight1), 0);
        // The traces are the same either way.
        const int lLeft = s->lGetPlotLeft() + 2;
        const int lMid = s->lGetPlotLeft() + s->lGetPlotWidth() / 2 - 4;
        QVERIFY(lCount(voPictures[0], lTrace, c, lLeft, lMid) > 20);
        QCOMPARE(lCount(voPictures[1], lTrace, c, lLeft, lMid), lCount(voPictures[0], lTrace, c, lLeft, lMid));
    }

    // The output picture with channel labels: each band's label in its
    // colour in a column left of the plot, beside its band.
    const int lColumn = po->poGetBands()->width();
    const QImage oOutput = s->renderOutput(s->width() + lColumn, s->height(), 0x10).toImage();
    QCOMPARE(oOutput.width(), s->width() + lColumn);
    for (QVX_Channel* poCh : vpo) {
        const QVX_SpreadChannelScale e = po->poGetChannelScales()->value(poCh->lGetChID());
        int lIn = 0;
        for (int y = std::max(0, e.lBandTop); y < std::min(oOutput.height(), e.lBandBottom); ++y)
            lIn += lCount(oOutput, y, poCh->oGetColor(), 0, lColumn);
        QVERIFY2(lIn > 10, qPrintable(poCh->sGetName()));
    }
    s->setDisplayData(nullptr);
}

// Before the first acquisition the picture holds the bands' zero lines
// only; they follow a dragged line and the label's offset steps although
// no pass brings data.
void QvxSpreadDisplayTest::zeroLinesBeforeData()
{
    QVX_SpreadDisplay* po = poOpen(0, 1);
    QVERIFY(po);
    QVX_SpreadDisplayScreen* s = po->poGetScreen();
    QVX_Channel* poCh = vpoInputs(1)[0];
    // The rows holding a dotted line in the channel's colour (the plot's
    // last column lies one past the widget).
    auto vlLineRows = [&] {
        const QImage o = s->grab().toImage();
        QList<int> vl;
        const int lEnd = std::min(o.width(), s->lGetPlotLeft() + s->lGetPlotWidth());
        for (int y = 0; y < o.height(); ++y) {
            int n = 0;
            for (int x = s->lGetPlotLeft(); x < lEnd; ++x)
                n += QColor(o.pixel(x, y)) == poCh->oGetColor() ? 1 : 0;
            if (n > s->lGetPlotWidth() / 4)
                vl.append(y);
        }
        return vl;
    };
    auto lRow = [&] { return s->lZeroLineRow(oScale(po, 0)); };
    QTRY_COMPARE(vlLineRows(), QList<int>{lRow()});
    // The line dragged two divisions up.
    const int lCentre = s->lBandCentre(oScale(po, 0));
    const QPoint oGrip(s->lGetPlotLeft() + s->lGetPlotWidth() / 2, lRow());
    QTest::mouseMove(s, oGrip);
    QTRY_VERIFY(s->poGetHoveredChannel());
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, oGrip);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(oGrip.x(), lCentre - 2 * (s->lGetPlotHeight() / 8)));
    QTest::mouseMove(s, QPoint(oGrip.x(), s->lGetPlotHeight() - 5));
    QCOMPARE(oScale(po, 0).dZeroLineOffset, 2.0);
    QTRY_COMPARE(vlLineRows(), QList<int>{lRow()});
    // One offset step down from the label, delayed like a burst of steps.
    const int lBefore = lRow();
    po->poGetBands()->slSetOffsetZeroLine(poCh->lGetChID(), -1);
    QVERIFY(lRow() > lBefore);
    QTRY_COMPARE(vlLineRows(), QList<int>{lRow()});
}

void QvxSpreadDisplayTest::setupRoundTrip()
{
    QVX_SpreadDisplay* poA = poOpen(0);
    QVERIFY(poA);
    QVX_SpreadDisplayChannels* poBands = poA->poGetBands();
    const std::vector<QVX_Channel*> vpo = vpoInputs(4);
    poBands->setChannelValuePerDiv(vpo[0]->lGetChID(), QStringLiteral("V"), false, 0.2);
    poBands->setChannelValuePerDiv(vpo[2]->lGetChID(), QStringLiteral("V"), false, 1);
    poA->poGetChannelScales()->update(vpo[3]->lGetChID(), [](QVX_SpreadChannelScale& e) { e.dZeroLineOffset = -1.5; });
    QSplitter* poSplit = poBands->poGetLabelSplitter();
    QList<int> vlSizes = poSplit->sizes();
    QVERIFY(vlSizes.size() >= 4);
    vlSizes[0] += 60;
    vlSizes[1] -= 60;
    poSplit->setSizes(vlSizes);
    poA->slShowGrid(0, false);
    const QVX_SpreadDisplaySetup o = poA->getDisplaySetup();
    QCOMPARE(o.oChNamesList.size(), 4);
    QCOMPARE(o.oSpreadChSettings.size(), 4);
    QCOMPARE(o.oSpreadChSettings.value(vpo[0]->sGetName()).dValuePerDiv, 0.2);
    QCOMPARE(o.oSpreadChSettings.value(vpo[3]->sGetName()).dOffsetMultiToDiv, -1.5);
    QVERIFY(!o.oChLabelSplitterState.isEmpty());
    QVERIFY(!o.bShowGrid);

    // A fresh display with the same channels, as the setup loader makes it.
    QVX_SpreadDisplay* poB = poOpen(1);
    QVERIFY(poB);
    poB->applyDisplaySetup(o, true);
    for (int i = 0; i < 4; ++i) {
        const QVX_SpreadChannelScale a = oScale(poA, i);
        const QVX_SpreadChannelScale b = oScale(poB, i);
        QCOMPARE(b.dValuePerDiv, a.dValuePerDiv);
        QCOMPARE(b.sUnit, a.sUnit);
        QCOMPARE(b.dZeroLineOffset, a.dZeroLineOffset);
    }
    QTRY_COMPARE(poB->poGetBands()->poGetLabelSplitter()->sizes(), poSplit->sizes());
    QVX_SpreadDisplaySetup o2 = poB->getDisplaySetup();
    QCOMPARE(o2.oSpreadChSettings.keys(), o.oSpreadChSettings.keys());
    for (const QString& sName : o.oSpreadChSettings.keys()) {
        QCOMPARE(o2.oSpreadChSettings[sName].dValuePerDiv, o.oSpreadChSettings[sName].dValuePerDiv);
        QCOMPARE(o2.oSpreadChSettings[sName].dOffsetMultiToDiv, o.oSpreadChSettings[sName].dOffsetMultiToDiv);
    }
    QCOMPARE(o2.oChLabelSplitterState, o.oChLabelSplitterState);
    QCOMPARE(o2.bShowGrid, false);
    QCOMPARE(o2.sTitle, o.sTitle);
}

void QvxSpreadDisplayTest::setupByChannelName()
{
    const std::vector<QVX_Channel*> vpo = vpoInputs(4);
    // Two inputs of one name: the record keeps one entry for it, and it
    // reaches the channel the settings' look-up by name returns.
    vpo[1]->vSetName(vpo[0]->sGetName());
    QVX_SpreadDisplay* poA = poOpen(0, 3);
    QVERIFY(poA);
    poA->poGetBands()->setChannelValuePerDiv(vpo[0]->lGetChID(), QStringLiteral("V"), false, 0.5);
    poA->poGetBands()->setChannelValuePerDiv(vpo[1]->lGetChID(), QStringLiteral("V"), false, 2);
    poA->poGetBands()->setChannelValuePerDiv(vpo[2]->lGetChID(), QStringLiteral("V"), false, 0.1);
    QVX_SpreadDisplaySetup o = poA->getDisplaySetup();
    QCOMPARE(o.oSpreadChSettings.size(), 2);
    const double dStored = o.oSpreadChSettings.value(vpo[0]->sGetName()).dValuePerDiv;
    QVERIFY(dStored == 0.5 || dStored == 2);
    QVX_Channel* poNamed = m_poSettings->poGetChannelByName(vpo[0]->sGetName());
    QVERIFY(poNamed == vpo[0] || poNamed == vpo[1]);
    QVX_Channel* poOther = poNamed == vpo[0] ? vpo[1] : vpo[0];

    // Applied to a display that shows only two of the three.
    QVX_SpreadDisplay* poB = poOpen(1, 2);
    QVERIFY(poB);
    poB->applyDisplaySetup(o, true);
    QVX_SpreadChannelScaleTable* t = poB->poGetChannelScales();
    QCOMPARE(t->value(poNamed->lGetChID()).dValuePerDiv, dStored);
    QCOMPARE(t->value(poOther->lGetChID()).dValuePerDiv, 5.0);
    // The third channel gets no entry from the record.
    QVERIFY(!t->contains(vpo[2]->lGetChID()));
}

void QvxSpreadDisplayTest::setupFromDamagedRecord()
{
    QVX_SpreadDisplay* po = poOpen();
    QVERIFY(po);
    const std::vector<QVX_Channel*> vpo = vpoInputs(4);
    QVX_SpreadDisplaySetup o = po->getDisplaySetup();
    const QVX_DisplaySettings oBefore = *po->poGetControl()->getCurrentZoomEntry();
    o.lZoomNumYTicks = 0;
    o.dZoomMinX = -5e6;
    o.bShowGrid = false;
    SpreadChannelSetup& e0 = o.oSpreadChSettings[vpo[0]->sGetName()];
    e0.dValuePerDiv = std::numeric_limits<double>::quiet_NaN();
    e0.dValuePerDiv_mV = 0;
    e0.dOffsetMultiToDiv = 0.5;
    SpreadChannelSetup& e1 = o.oSpreadChSettings[vpo[1]->sGetName()];
    e1.dValuePerDiv = 0.05;
    e1.dValuePerDiv_mV = 50;
    e1.lSpreadAreaTop = -100000;
    e1.lSpreadAreaBottom = 2000000000;
    e1.lDataCalcZeroLinePixPos = 99999;
    o.oSpreadChSettings.insert(QStringLiteral("no such channel"), e1);
    o.lNrOfChLabels = 2000000000;
    o.oChLabelSplitterState = QByteArray(40, '\xff');
    po->applyDisplaySetup(o, true);

    // 0 divisions: the area stays, the rest applies.
    QCOMPARE(*po->poGetControl()->getCurrentZoomEntry(), oBefore);
    QVERIFY(!po->poGetControl()->bShowGrid);
    QVX_SpreadChannelScaleTable* t = po->poGetChannelScales();
    const QVX_SpreadChannelScale s0 = t->value(vpo[0]->lGetChID());
    QCOMPARE(s0.dValuePerDiv, 5.0);
    QCOMPARE(s0.dValuePerDivMilli, 5000.0);
    QCOMPARE(s0.dZeroLineOffset, 0.5);
    const QVX_SpreadChannelScale s1 = t->value(vpo[1]->lGetChID());
    QCOMPARE(s1.dValuePerDiv, 0.05);
    QVERIFY(s1.lBandTop >= -1 && s1.lBandBottom <= std::max(po->poGetBands()->height(), 2000));
    QVERIFY(s1.lZeroLinePos <= 2000);
    QVERIFY(po->poGetBands()->poGetLabelSplitter()->count() <= 1280);
    QCOMPARE(t->size(), 4);
}

// A FIFO run of the card: the live pass draws the inputs while the run goes
// on, in the display the main window connects to the control's stream mode.
void QvxSpreadDisplayTest::fifoRunShowsLivePoints()
{
    // Paced at the set 1 MHz (the knob is read when the card opens, so the
    // cards start again): an unpaced stream writes as fast as the disk
    // takes it.
    cleanup();
    qputenv("QVX_KRVM_SIM_PACING", "1");
    init();
    qputenv("QVX_KRVM_SIM_PACING", "0");
    m_poSettings->m_bTriggerEnabled = true;
    m_poSettings->poGetMemSetting(0)->vSetMemSize(4096);
    QVX_SettingClk* poClock = m_poSettings->poGetClkSetting(0);
    poClock->bSetRateSelected = true;
    poClock->qwSampleRate = 1000000;
    poClock->dEffSampleRate = 1000000.0;
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    poMode->dwMode = KRV_REC_FIFO_SINGLE;
    if (!poMode->bIsFifoMode())
        QSKIP("the demo digitizer offers no FIFO mode here");
    QVX_SpreadDisplay* po = poOpen(0, 1);
    QVERIFY(po);
    po->setDataInterface(m_poSettings->poGetEngine());
    connect(m_poControl, &QVX_Control::sigDataReady, po, &QVX_BaseDisplay::slDataReady);
    connect(m_poControl, &QVX_Control::sigSetStreamMode, po, &QVX_SpreadDisplay::slSetStreamMode);
    const QColor oColour = m_poSettings->poGetDevice(0)->poGetAIChannel(0)->oGetColor();
    auto bIsTrace = [&](const QColor& c) {
        return std::abs(c.red() - oColour.red()) <= 10 && std::abs(c.green() - oColour.green()) <= 10 &&
               std::abs(c.blue() - oColour.blue()) <= 10;
    };
    // The rows the input's colour holds before the run (its trigger level
    // and zero line) are no trace.
    const QVX_SpreadDisplayScreen* s = po->poGetScreen();
    QSet<int> oLineRows;
    {
        const QImage o = po->poGetScreen()->grab().toImage();
        for (int y = s->lGetPlotTop(); y < s->lGetPlotTop() + s->lGetPlotHeight(); ++y)
            for (int x = s->lGetPlotLeft() + 1; x < s->lGetPlotLeft() + s->lGetPlotWidth() - 1; ++x)
                if (bIsTrace(o.pixelColor(x, y)))
                    oLineRows.insert(y);
    }
    auto lTraceColumns = [&] {
        const QImage o = po->poGetScreen()->grab().toImage();
        int lColumns = 0;
        for (int x = s->lGetPlotLeft() + 1; x < s->lGetPlotLeft() + s->lGetPlotWidth() - 1; ++x)
            for (int y = s->lGetPlotTop(); y < s->lGetPlotTop() + s->lGetPlotHeight(); ++y)
                if (!oLineRows.contains(y) && bIsTrace(o.pixelColor(x, y))) {
                    ++lColumns;
                    break;
                }
        return lColumns;
    };
    QCOMPARE(lTraceColumns(), 0);
    // No trigger source set: the run starts without one.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 2000);
    m_poControl->slStartSingle();
    QTRY_VERIFY_WITH_TIMEOUT(po->getDataRequest()->bIsDeviceChannelView(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(lTraceColumns() > 20, 15000);
    m_poControl->slStopHardware();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poControl->bIsHardwareBusy(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!po->getDataRequest()->bIsDeviceChannelView(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!po->poGetControl()->bBusy, 15000);
}

QTEST_MAIN(QvxSpreadDisplayTest)
#include "qvxspreaddisplay_test.moc"
