// SPDX-License-Identifier: GPL-3.0-or-later
// The display screen: state and defaults, setters, value/pixel mapping,
// the cached layers, palettes and the output picture.
#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/qvx_displaycolorpalettes.h"
#include "tests/displays/qvxscratchdisplay.h"

namespace {

// A screen of a fixed size over two channels, shown and exposed.
struct Fixture
{
    // The request must exist before the screen, which takes its address. Members are initialised
    // in the order of their declaration, not of this list, so oRequest has to stay declared above
    // oScreen.
    explicit Fixture(int w = 600, int h = 300)
        : oA(1, QColor(Qt::yellow)), oB(2, QColor(Qt::cyan)), oScreen(&oRequest)
    {
        oRequest.lAddChannel(&oA, true, true);
        oRequest.lAddChannel(&oB, true, true);
        oScreen.resize(w, h);
        oScreen.show();
        // Blocks until the window system has exposed the window or the wait times out, so the
        // tests start from a laid-out screen whose plot size can be read.
        bExposed = QTest::qWaitForWindowExposed(&oScreen);
    }
    // QWidget::grab() renders the widget at once, so pixel checks and paint counters can be read
    // right afterwards without waiting for a paint event.
    QImage oGrab() { return oScreen.grab().toImage(); }
    bool bExposed = false;

    QVX_DataRequestSettings oRequest;
    ScratchChannel oA;
    ScratchChannel oB;
    ScratchScreen oScreen;
    // The screen is given a pointer to this vector, not a copy, and scaleToScreen() writes screen
    // positions back into its records. The vector must therefore stay alive and in place while the
    // screen uses it.
    std::vector<QVX_DisplayData> voData;
};

// Fields not set here keep the defaults of QVX_DisplaySettings. lYDiv is a parameter because one
// test needs an area with zero y divisions.
QVX_DisplaySettings oArea(double x0, double x1, double y0, double y1, int lYDiv = 8)
{
    QVX_DisplaySettings o;
    o.dXMin = x0;
    o.dXMax = x1;
    o.dYMin = y0;
    o.dYMax = y1;
    o.lYDiv = lYDiv;
    return o;
}

}  // namespace

// Each test slot builds its own screen, so the slots share nothing but the settings store, which
// init() empties before every slot and every data row.
class QvxBaseDisplayScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Applies only to QSettings objects created later, so it has to run before the first one.
        // Where native settings are plain files, it keeps the tests away from the real user's
        // configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
        // The default constructor of QSettings finds its store through these two names; init() and
        // the tests rely on that.
        QCoreApplication::setOrganizationName(QStringLiteral("QvxScreenTest"));
        QCoreApplication::setApplicationName(QStringLiteral("QvxScreenTest"));
    }
    // Without this the values written by defaultsFromUserSettings() would still be there for later
    // tests, and newScreenDefaults() would depend on the order of execution.
    void init() { QSettings().clear(); }

    void newScreenDefaults()
    {
        // init() has just emptied the settings, so what is checked below are the built-in values
        // and not stored ones.
        QVX_DataRequestSettings oRequest;
        ScratchScreen s(&oRequest);
        QVERIFY(s.bIsGridShown());
        QVERIFY(s.bShowTrigLine());
        QVERIFY(s.bShowSegmentBorders());
        QVERIFY(!s.bShowTrigLevels());
        QVERIFY(!s.bShowTimestamps());
        QVERIFY(!s.bIsCursorMode());
        QVERIFY(!s.bIsHistoryMode());
        QVERIFY(s.bShowBookmarks());
        QVERIFY(s.bShowComments());
        // The actions are checked next to the getters because a menu entry's check state is kept
        // separately and has to agree with the screen's state from the start.
        QVERIFY(s.poGetShowChannelsAction()->isChecked());
        QVERIFY(s.poGetShowProgressBarAction()->isChecked());
        QVERIFY(s.poGetCommandAction(SCREEN_CMD_SHOW_GRID)->isChecked());
        QVERIFY(!s.poGetCommandAction(SCREEN_CMD_SHOW_CURSORS)->isChecked());
        QVERIFY(!s.poGetCommandAction(SCREEN_CMD_HISTORY_MODE)->isChecked());
        QCOMPARE(s.lCommentFontSize(), 12);
        QCOMPARE(s.lDataLineWidth(), 1);
        QCOMPARE(s.lGridLineWidth(), 1);
        QVERIFY(!s.bDim());
        QCOMPARE(s.lGetColorPaletteIndex(), 0);
        QCOMPARE(s.oBackgroundColor(), QColor(Qt::black));
        // Never shown, no data: nothing breaks.
        s.refresh();
        s.setDisplayData(nullptr);
    }

    void defaultsFromUserSettings()
    {
        {
            // The values must be stored before the screen is constructed, because the test calls
            // no setter before it reads them back. The extra scope ends the QSettings object
            // first.
            QSettings o;
            o.setValue(QStringLiteral("DefaultCommentFontSize"), 18);
            // The four line widths 3, 2, 4 and 5 all differ, so a key that was read into the wrong
            // width would make a comparison fail.
            o.setValue(QStringLiteral("DefaultDataLineWidth"), 3);
            o.setValue(QStringLiteral("DefaultGridLineWidth"), 2);
            o.setValue(QStringLiteral("DefaultCommentLineWidth"), 4);
            o.setValue(QStringLiteral("DefaultCursorLineWidth"), 5);
            o.setValue(QStringLiteral("DefaultDimBackgroundChannels"), true);
            o.setValue(QStringLiteral("DefaultChannelCommentPaintMode"), 2);
            o.setValue(QStringLiteral("DefaultDisplayCommentPaintMode"), 3);
        }
        QVX_DataRequestSettings oRequest;
        ScratchScreen s(&oRequest);
        QCOMPARE(s.lCommentFontSize(), 18);
        QCOMPARE(s.lDataLineWidth(), 3);
        QCOMPARE(s.lGridLineWidth(), 2);
        QCOMPARE(s.lCommentLineWidth(), 4);
        QCOMPARE(s.lCursorLineWidth(), 5);
        QVERIFY(s.bDim());
        QCOMPARE(s.lChannelCommentStyle(), 2);
        QCOMPARE(s.lDisplayCommentStyle(), 3);
        // The comment box limits follow the comment font size.
        s.setCommentFontSize(9);
        // The limit grows in proportion to the font size: 9 gives 150 and 12 gives 200, both 50/3
        // times the size.
        QCOMPARE(s.lCommentBoxMaxWidth(), 150);
        s.setCommentFontSize(12);
        QCOMPARE(s.lCommentBoxMaxWidth(), 200);
    }

    void zoomRectMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("checked");  // bit 0 area, 1 X, 2 Y
        // For modes 1 to 3 the expected bit is 1 << (mode - 1), so mode 3 gives 4. Mode 0 expects
        // no action to be checked.
        QTest::newRow("area") << 1 << 1;
        QTest::newRow("x") << 2 << 2;
        QTest::newRow("y") << 3 << 4;
        QTest::newRow("off") << 0 << 0;
    }
    void zoomRectMode()
    {
        QFETCH(int, mode);
        QFETCH(int, checked);
        QVX_DataRequestSettings oRequest;
        ScratchScreen s(&oRequest);
        // The signal is overloaded, so qOverload has to name the variant with the command and the
        // bool.
        QSignalSpy oSpy(&s, qOverload<SCREEN_CTXMENU_COMMAND, bool>(&QVX_BaseDisplayScreen::sigCtxMenuCommand));
        // Scaling is switched on first so that the check below has something to prove: choosing a
        // zoom rectangle mode must end it, and so must mode 0.
        s.setScaleXMode(true);
        s.setZoomRectMode(3 - (mode % 3));  // start from another mode
        s.setZoomRectMode(mode);
        QCOMPARE(s.lGetZoomRectMode(), mode);
        QVERIFY(!s.bIsScaleXMode() && !s.bIsScaleYMode());
        // Each action is compared with its own bit, which also catches an action of the previous
        // mode that stayed checked.
        QCOMPARE(s.poGetCommandAction(SCREEN_CMD_ZOOM_RECT)->isChecked(), (checked & 1) != 0);
        QCOMPARE(s.poGetCommandAction(SCREEN_CMD_ZOOM_RECT_X)->isChecked(), (checked & 2) != 0);
        QCOMPARE(s.poGetCommandAction(SCREEN_CMD_ZOOM_RECT_Y)->isChecked(), (checked & 4) != 0);
        if (mode == 0)
            QCOMPARE(s.cursor().shape(), Qt::ArrowCursor);
        else
            QCOMPARE(s.cursor().shape(), Qt::BitmapCursor);
        // Check states never talk to the controller.
        QCOMPARE(oSpy.count(), 0);
        // An unknown mode changes nothing.
        s.setZoomRectMode(7);
        QCOMPARE(s.lGetZoomRectMode(), mode);
    }

    void scaleModesExcludeEachOther()
    {
        QVX_DataRequestSettings oRequest;
        ScratchScreen s(&oRequest);
        // Three modes are switched on in turn without switching one off. Only the last may
        // survive, so the zoom rectangle and the Y scaling must both be gone after
        // setScaleXMode(true).
        s.setZoomRectMode(1);
        s.setScaleYMode(true);
        s.setScaleXMode(true);
        QVERIFY(s.bIsScaleXMode());
        QVERIFY(!s.bIsScaleYMode());
        QCOMPARE(s.lGetZoomRectMode(), 0);
        QCOMPARE(s.cursor().shape(), Qt::SizeHorCursor);
        s.setScaleXMode(false);
        // Leaving the mode must restore the normal cursor too, otherwise the screen would look as
        // if it were still scaling.
        QCOMPARE(s.cursor().shape(), Qt::ArrowCursor);
    }

    void lockCursorLeavesZoomModes()
    {
        Fixture f;
        QSignalSpy oSpy(&f.oScreen, qOverload<SCREEN_CTXMENU_COMMAND, bool>(&QVX_BaseDisplayScreen::sigCtxMenuCommand));
        // Locking a cursor is expected to send the controller three commands, each with false.
        f.oScreen.slLockCursor(0, 7, CURSOR_A);
        QCOMPARE(oSpy.count(), 3);
        for (int i = 0; i < 3; ++i) {
            // The commands are compared by number, 10, 11 and 12 in this order. Renumbering the
            // enumeration or changing the order of the signals breaks this check.
            QCOMPARE(oSpy[i][0].value<SCREEN_CTXMENU_COMMAND>(), static_cast<SCREEN_CTXMENU_COMMAND>(10 + i));
            QCOMPARE(oSpy[i][1].toBool(), false);
        }
    }

    void valuePixelMapping_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // This is the upper left corner of the visible area set below, so it must land exactly on
        // the plot's left and top edge.
        QTest::newRow("left-top") << -5000.0 << 4000.0;
        QTest::newRow("centre") << 0.0 << 0.0;
        QTest::newRow("inside") << 1234.5 << -2500.0;
        QTest::newRow("far beyond") << 1e18 << -1e18;
    }
    void valuePixelMapping()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        Fixture f(801, 300);
        ScratchScreen& s = f.oScreen;
        s.setVisibleArea(oArea(-5000, 5000, -4000, 4000));
        // The area is 10000 units wide, so this is the width of one pixel column in value units,
        // used for the expected position and as the tolerance on the way back.
        const double dPerPx = 10000.0 / s.lGetPlotWidth();
        const QPoint oPx = s.valueToPixel(x, y);
        const int lX = s.valueToPixelX(x);
        // The exact formulas further down would convert a number far outside the range of int for
        // these values, so this row checks only the side on which the point ends up and returns.
        if (std::fabs(x) > 1e9) {
            // Far beyond the area: clipped, never wrapped around.
            QVERIFY(oPx.x() > s.lGetPlotLeft() + s.lGetPlotWidth());
            QVERIFY(oPx.y() > s.lGetPlotHeight());
            QVERIFY(lX > 0);
            return;
        }
        // valueToPixelX() truncates while valueToPixel() rounds by adding 0.5, so the two may
        // differ by one column for the same x. An offset of 3.6 pixels gives 3 here and 4 in the
        // next check.
        QCOMPARE(lX, s.lGetPlotLeft() + static_cast<int>((x + 5000.0) / dPerPx));
        QCOMPARE(oPx.x(), s.lGetPlotLeft() + static_cast<int>((x + 5000.0) / dPerPx + 0.5));
        // Rows count downwards while values count upwards, hence 4000 - y: the top value 4000
        // gives offset 0, and y = 0 gives half the plot height.
        QCOMPARE(oPx.y(), s.lGetPlotTop() +
                              static_cast<int>((4000.0 - y) / (8000.0 / s.lGetPlotHeight()) + 0.5));
        // And back: the pixel's value lies within one pixel of x.
        QVERIFY(std::fabs(s.pixelToValueX(lX) - x) <= dPerPx);
        // The pairs of checks pin the exact edge of each axis zone. Axis 0 begins with the first
        // row below the plot, axis 1 reaches 9 pixels to the right of the plot's left edge, and a
        // number other than these two, here 2, matches nothing.
        QVERIFY(s.isOnAxis(QPoint(10, s.lGetPlotTop() + s.lGetPlotHeight()), 0));
        QVERIFY(!s.isOnAxis(QPoint(10, s.lGetPlotTop() + s.lGetPlotHeight() - 1), 0));
        QVERIFY(s.isOnAxis(QPoint(s.lGetPlotLeft() + 9, 20), 1));
        QVERIFY(!s.isOnAxis(QPoint(s.lGetPlotLeft() + 10, 20), 1));
        QVERIFY(!s.isOnAxis(QPoint(0, 0), 2));
    }

    void backgroundIsCachedAcrossEqualAreas()
    {
        Fixture f;
        ScratchScreen& s = f.oScreen;
        const QVX_DisplaySettings o = oArea(0, 1000, -100, 100);
        s.setVisibleArea(o);
        // Showing and resizing may already have rendered the background, so only differences to
        // this count are compared.
        const int lRenders = s.lGetBackgroundRenderCount();
        // Neither a new area nor new data may move the cursors, so this spy has to stay empty
        // through the whole test.
        QSignalSpy oCursor(&s, qOverload<DISPLAY_CURSOR, QPointF*, QPointF*>(&QVX_BaseDisplayScreen::sigSetCursor));
        QVX_DisplaySettings oSame = o;
        oSame.lXDiv = 3;  // x divisions are not part of the comparison
        s.setVisibleArea(oSame);
        QCOMPARE(s.lGetBackgroundRenderCount(), lRenders);
        // New data redraw the data picture on the cached background.
        f.voData = {scratch::oPixelRecord(1, {QPoint(10, 50), QPoint(200, 60)}), QVX_DisplayData(0, 2)};
        s.setDisplayData(&f.voData);
        QCOMPARE(s.lGetBackgroundRenderCount(), lRenders);
        s.setVisibleArea(oArea(0, 2000, -100, 100));
        // Doubling the x range is a real change and must cost exactly one new rendering, not one
        // for each setter or layer involved.
        QCOMPARE(s.lGetBackgroundRenderCount(), lRenders + 1);
        QCOMPARE(oCursor.count(), 0);
    }

    void clearScreenShowsTheBackground()
    {
        Fixture f;
        ScratchScreen& s = f.oScreen;
        s.setVisibleArea(oArea(0, 1000, -100, 100));
        // A flat curve on row 100 from column 10 to 500 makes column 250 a certain hit, while the
        // second channel gets a record without points.
        f.voData = {scratch::oPixelRecord(1, {QPoint(10, 100), QPoint(500, 100)}), QVX_DisplayData(0, 2)};
        s.setDisplayData(&f.voData);
        // Shows that the curve was really there. Without this the check after clearing could pass
        // on a screen that had never drawn anything.
        QVERIFY(scratch::bNear(f.oGrab().pixelColor(250, 100), Qt::yellow));
        s.clearScreen();
        const QImage oImage = f.oGrab();
        QVERIFY(!scratch::bNear(oImage.pixelColor(250, 100), Qt::yellow));
        // QImage compares images of different formats as unequal, so the background is converted
        // to the format of the grab before the whole pictures are compared.
        QCOMPARE(oImage, s.oGetBackgroundPicture().toImage().convertToFormat(oImage.format()));
        // The data picture comes back only with new points.
        s.refresh();
        // A refresh alone has nothing to draw from after clearing, so the data picture has to stay
        // invalid.
        QVERIFY(!s.bIsDataPictureValid());
    }

    void segmentBordersMarkOnlyTheirColumns()
    {
        Fixture f;
        ScratchScreen& s = f.oScreen;
        s.setVisibleArea(oArea(0, 1000, -100, 100));
        QVX_DisplayData o =
            scratch::oPixelRecord(1, {QPoint(10, 100), QPoint(200, 100), QPoint(400, 100), QPoint(500, 100)});
        // Point 1 at column 200 ends the first segment and point 2 at column 400 starts the next,
        // so these two columns must get borders and the gap between them none.
        o.setSegmentEnd(1, true);
        o.setSegmentStart(2, true);
        f.voData = {o, QVX_DisplayData(0, 2)};
        s.setShowSegmentBorders(false);
        s.setDisplayData(&f.voData);
        // Both grabs show the same area and data, so grid and background cancel out in the
        // comparison and any difference comes from the borders.
        const QImage oWithout = f.oGrab();
        s.setShowSegmentBorders(true);
        // The data are set again so that the data picture is rendered with the changed setting
        // before the second grab.
        s.setDisplayData(&f.voData);
        const QImage oWith = f.oGrab();
        // Above the curve: the two border columns change, nothing between.
        QVERIFY(oWith.pixelColor(200, 30) != oWithout.pixelColor(200, 30));
        QVERIFY(oWith.pixelColor(400, 30) != oWithout.pixelColor(400, 30));
        QCOMPARE(oWith.pixelColor(300, 30), oWithout.pixelColor(300, 30));
        // Column 10 holds the first point of the record, which carries no segment flag and
        // therefore gets no border.
        QCOMPARE(oWith.pixelColor(10, 30), oWithout.pixelColor(10, 30));
    }

    void historyModeAccumulates()
    {
        Fixture f;
        ScratchScreen& s = f.oScreen;
        s.setVisibleArea(oArea(0, 1000, -100, 100));
        s.setHistoryMode(true);
        // The two curves are flat on rows 80 and 120, so column 250 tells for each of them
        // separately whether it is still in the picture.
        std::vector<QVX_DisplayData> vo1 = {scratch::oPixelRecord(1, {QPoint(10, 80), QPoint(500, 80)}), QVX_DisplayData(0, 2)};
        std::vector<QVX_DisplayData> vo2 = {scratch::oPixelRecord(1, {QPoint(10, 120), QPoint(500, 120)}), QVX_DisplayData(0, 2)};
        s.setDisplayData(&vo1);
        s.setDisplayData(&vo2);
        QImage o = f.oGrab();
        QVERIFY(scratch::bNear(o.pixelColor(250, 80), Qt::yellow));
        QVERIFY(scratch::bNear(o.pixelColor(250, 120), Qt::yellow));
        // A refresh drops the accumulated curves at the next data rendering.
        s.refresh();
        // The same second record is set again: row 120 must come back while row 80, drawn only
        // from vo1, must be gone.
        s.setDisplayData(&vo2);
        o = f.oGrab();
        QVERIFY(!scratch::bNear(o.pixelColor(250, 80), Qt::yellow));
        QVERIFY(scratch::bNear(o.pixelColor(250, 120), Qt::yellow));

        // A restored history picture survives refreshes within 250 ms ...
        QPixmap oStored(s.oGetDataPicture());
        // Red occurs in neither curve nor background, and the probe at (300, 30) lies away from
        // rows 80 and 120, so red there can come only from the stored picture. The copy is taken
        // from the data picture to get a matching size.
        oStored.fill(Qt::red);
        s.setBackgroundPicture(oStored);
        s.setBackgroundPicture(QPixmap());  // a null picture is ignored
        s.refresh();
        QVERIFY(scratch::bNear(f.oGrab().pixelColor(300, 30), Qt::red));
        // ... and is dropped by the first data rendering after the timer ran.
        QTRY_VERIFY_WITH_TIMEOUT(s.bHistoryResetAllowed(), 10000);
        // The order matters: the wait above runs the event loop until the timer has fired, the
        // refresh then asks for the reset, and the data rendering carries it out.
        s.refresh();
        s.setDisplayData(&vo2);
        QVERIFY(!scratch::bNear(f.oGrab().pixelColor(300, 30), Qt::red));
    }

    void liveViewPaintsNoOverlays()
    {
        Fixture f;
        ScratchScreen& s = f.oScreen;
        s.setVisibleArea(oArea(0, 1000, -100, 100));
        // Cursors are off on a new screen, so they have to be switched on or the count checked
        // below would stay 0 in the normal view as well.
        s.setShowCursors(true);
        f.voData = {scratch::oPixelRecord(1, {QPoint(10, 50), QPoint(200, 60)}), QVX_DisplayData(0, 2)};
        s.setDisplayData(&f.voData);
        // The grab is made only for its painting, which raises the counters of the scratch screen.
        f.oGrab();
        QVERIFY(s.lTrigLines > 0 && s.lCursors > 0 && s.lBookmarks > 0);
        QCOMPARE(s.lStreamTexts, 0);

        f.oRequest.vSetDeviceChannelView(true);
        // The counters add up over all paintings, so those of the normal view are cleared before
        // the live view is painted. lStreamTexts was just found to be 0 and needs no reset.
        s.lTrigLines = s.lCursors = s.lBookmarks = s.lXTexts = 0;
        s.refresh();
        s.setDisplayData(&f.voData);
        f.oGrab();
        QCOMPARE(s.lTrigLines + s.lCursors + s.lBookmarks, 0);
        QCOMPARE(s.lXTexts, 0);
        QCOMPARE(s.lStreamTexts, 1);
    }

    void streamTimeOffset()
    {
        QVX_DataRequestSettings oRequest;
        ScratchScreen s(&oRequest);
        s.setVisibleArea(oArea(0, 10000, -100, 100));
        // The expected offset is counter times interval times p, 3 * 10 * 2 = 60. Without the
        // truncation of p it would be 75, so the check also pins the rounding.
        s.setStreamUpdateInterval(10);
        s.slSetStreamSamplerate(1000000);
        s.setStreamUpdateCounter(3);
        // p = 10000 / 4000 / 1e6 * 1e6 = 2.5, truncated to 2.
        QCOMPARE(s.dGetStreamTimeOffset(), 60.0);
        // A new area restarts the count.
        s.setVisibleArea(oArea(0, 20000, -100, 100));
        QCOMPARE(s.dGetStreamTimeOffset(), 0.0);
    }

    void palettes()
    {
        const QVX_DisplayColorPalettes oDefault;
        QCOMPARE(oDefault.lPaletteCount, 2);
        QCOMPARE(oDefault.loBackground.value(0), QColor(Qt::black));
        QCOMPARE(oDefault.loBackground.value(1), QColor(Qt::white));
        QCOMPARE(oDefault.loSmallGrid.value(0), QColor(10, 60, 10));
        QVX_DisplayColorPalettes oThree;
        oThree.resizePalettes(3);
        // Resizing extends the colour lists but leaves lPaletteCount at 2. The added entries are
        // default-constructed colours, which are invalid until somebody sets them.
        QCOMPARE(oThree.lPaletteCount, 2);
        for (const QVector<QColor>* po : {&oThree.loBackground, &oThree.loGrid, &oThree.loCommentText}) {
            QCOMPARE(po->size(), 3);
            QVERIFY(!po->at(2).isValid());
        }

        Fixture f;
        ScratchScreen& s = f.oScreen;
        QSignalSpy oBackground(&s, &QVX_BaseDisplayScreen::sigDisplayBackground);
        QSignalSpy oTrig(&s, &QVX_BaseDisplayScreen::sigTrigLineColorChanged);
        QSignalSpy oCursor(&s, &QVX_BaseDisplayScreen::sigCursorColorChanged);
        // With false as the second argument the background signal is held back, but trigger line
        // and cursor colours are still reported, the latter twice.
        s.selectColorPalette(1, false);
        QCOMPARE(s.lGetColorPaletteIndex(), 1);
        QCOMPARE(s.oBackgroundColor(), QColor(Qt::white));
        QCOMPARE(oBackground.count(), 0);
        QCOMPARE(oTrig.count(), 1);
        QCOMPARE(oCursor.count(), 2);
        s.nextColorPalette();  // wraps to the first palette
        QCOMPARE(s.lGetColorPaletteIndex(), 0);
        QCOMPARE(oBackground.count(), 1);
        QCOMPARE(oBackground[0][0].value<QColor>(), QColor(Qt::black));
        s.selectColorPalette(2, true);  // outside the set: ignored
        QCOMPARE(s.lGetColorPaletteIndex(), 0);
        // In contrast to selectColorPalette(), which ignores an index outside the set,
        // applyColorPalette() falls back to palette 0.
        s.applyColorPalette(9, false);  // outside the set: the first palette
        QCOMPARE(s.lGetColorPaletteIndex(), 0);
        QCOMPARE(s.oBackgroundColor(), QColor(Qt::black));

        s.setPaletteCount(3);
        s.setBackgroundColor(2, Qt::blue);
        QCOMPARE(s.getBackgroundColor(2), QColor(Qt::blue));
        QVERIFY(!s.getGridColor(2).isValid());
        // Reading a palette index that does not exist gives an invalid colour, just like a colour
        // of a new palette that has not been set yet.
        QVERIFY(!s.getGridColor(7).isValid());
        const QColor oGridBefore = s.getGridColor(0);
        s.selectColorPalette(2, true);
        QCOMPARE(s.oBackgroundColor(), QColor(Qt::blue));
        // An invalid colour of a new palette is taken as it is; the picture shows the fill.
        QVERIFY(scratch::bNear(f.oGrab().pixelColor(300, 20), Qt::blue));
        // Palette 2 is in use when it is removed, so the screen must fall back to the first one.
        // The colours of the palettes that remain must not change.
        s.setPaletteCount(2);
        QCOMPARE(s.lGetColorPaletteIndex(), 0);
        QCOMPARE(s.getGridColor(0), oGridBefore);
    }

    void scaleToScreen()
    {
        Fixture f;
        ScratchScreen& s = f.oScreen;
        QVX_DisplayData o(2, 1);
        o.setSingleValues(true);
        // Reference positions are independent of the output size. The results below fit a
        // reference grid of 4000 by 2000, so scaling to that size leaves them unchanged apart from
        // the plot's left offset in x.
        o.setRefPosX(0, 4000);
        o.setRefPosY(0, 1000);
        o.setRefPosX(1, 2000);
        o.setRefPosY(1, 2000);
        f.voData = {o, QVX_DisplayData(0, 2)};
        s.setDisplayData(&f.voData);
        s.scaleToScreen(4000, 2000);
        QCOMPARE(f.voData[0].getScrPosX(0), s.lGetPlotLeft() + 4000);
        QCOMPARE(f.voData[0].getScrPosY(0), 1000);
        s.scaleToScreen(2000, 1000);
        // The second call has to start from the reference positions again. Halving the earlier
        // screen position would halve the plot offset too, whereas here 4000 becomes 2000 plus the
        // full offset.
        QCOMPARE(f.voData[0].getScrPosX(0), s.lGetPlotLeft() + 2000);
        QCOMPARE(f.voData[0].getScrPosX(1), s.lGetPlotLeft() + 1000);
        QCOMPARE(f.voData[0].getScrPosY(1), 1000);
    }

    void degenerateAreasPaintNothing_data()
    {
        QTest::addColumn<QVX_DisplaySettings>("area");
        // Each row makes one quantity zero by which a mapping or a grid spacing would be divided:
        // the x range, the y range or the number of y divisions.
        QTest::newRow("x empty") << oArea(100, 100, -10, 10);
        QTest::newRow("y empty") << oArea(0, 100, 5, 5);
        QTest::newRow("no y divisions") << oArea(0, 100, -10, 10, 0);
    }
    void degenerateAreasPaintNothing()
    {
        QFETCH(QVX_DisplaySettings, area);
        Fixture f;
        ScratchScreen& s = f.oScreen;
        s.setVisibleArea(area);
        f.voData = {scratch::oPixelRecord(1, {QPoint(10, 50), QPoint(200, 60)}), QVX_DisplayData(0, 2)};
        s.setDisplayData(&f.voData);
        const QImage oImage = f.oGrab();
        // The line from (10, 50) to (200, 60) passes column 100 at about row 54.7, so a curve
        // drawn in spite of the area would show up here. The second probe covers a place away from
        // the curve.
        QCOMPARE(oImage.pixelColor(100, 55), QColor(Qt::black));
        QCOMPARE(oImage.pixelColor(300, 100), QColor(Qt::black));
        QVERIFY(!s.renderOutput(400, 200, 0x28).isNull());
    }

    void renderOutputLeavesTheScreenAlone()
    {
        Fixture f;
        ScratchScreen& s = f.oScreen;
        s.setVisibleArea(oArea(0, 1000, -100, 100));
        s.setShowGrid(false);
        const int lWidth = s.lGetPlotWidth();
        const int lHeight = s.lGetPlotHeight();
        // Label texts and positions belong to a certain plot size. The second label is remembered
        // because a position left over from the much larger output would differ here.
        const QString sX = s.voGetXLabels().value(1).sGetDisplayText();
        const int lXPos = s.voGetXLabels().value(1).lLabelPosX;
        const int lYCount = s.vvoGetYLabels().value(0).size();
        QSignalSpy oResized(&s, &QVX_BaseDisplayScreen::sigScreenResized);
        const QPixmap o = s.renderOutput(4000, 2000, 0x08);
        QCOMPARE(o.size(), QSize(4000, 2000));
        QCOMPARE(s.lGetPlotWidth(), lWidth);
        QCOMPARE(s.lGetPlotHeight(), lHeight);
        QVERIFY(!s.bIsGridShown());
        QCOMPARE(s.voGetXLabels().value(1).sGetDisplayText(), sX);
        QCOMPARE(s.voGetXLabels().value(1).lLabelPosX, lXPos);
        QCOMPARE(s.vvoGetYLabels().value(0).size(), lYCount);
        // Listeners must not be told of the temporary output size, or they would react to a resize
        // that the screen itself never had.
        QCOMPARE(oResized.count(), 0);
        // An output without any width gives a null pixmap.
        QVERIFY(s.renderOutput(0, 100, 0).isNull());
    }

private:
    // Removes the directory when the test object is destroyed, that is after the last slot, so the
    // settings path stays valid for all tests.
    QTemporaryDir m_oDir;
};

QTEST_MAIN(QvxBaseDisplayScreenTest)
#include "qvxbasedisplayscreen_test.moc"
