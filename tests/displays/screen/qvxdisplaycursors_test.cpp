// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's two cursors over a small record list: snapping onto a
// locked channel, cursor track mode, keyboard steps over repeated x values,
// the reports to the controller and the sample readouts.
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

// Lets a QVariant hold a QPointF pointer, so a signal spy can record such an argument and
// reports() can read it back with value<QPointF*>().
Q_DECLARE_METATYPE(QPointF*)

namespace {

// Channel whose unit scaling is a public member. The screen gets its address, so a test can change
// the scaling after the channel was added to the request.
class UnitChannel : public QVX_FileAIChannel
{
public:
    explicit UnitChannel(int32_t lId) : QVX_FileAIChannel(lId) {}
    ChannelUnitScaling* poGetUnitScaling() override { return &oScaling; }
    ChannelUnitScaling oScaling;
};

// Opens up protected parts of the screen for the tests and fills in its hooks with the least they
// need.
class CursorScreen : public QVX_BaseDisplayScreen
{
public:
    explicit CursorScreen(QVX_DataRequestSettings* poRequest) : QVX_BaseDisplayScreen(2000, 4000, poRequest) {}
    using QVX_BaseDisplayScreen::lSampleTextX;
    using QVX_BaseDisplayScreen::sCursorSampleText;
    // Writes the stored value only: no snapping takes place and the cursor's pixel is left as it
    // is, so the two need not match afterwards.
    void vSetValue(DISPLAY_CURSOR e, const QPointF& o) { m_astCursor[e].oValuePos = o; }
    void vSetRaw(DISPLAY_CURSOR e, const QPointF& o) { m_astCursor[e].oRawPos = o; }

protected:
    // Does nothing, so this hook cannot replace a scaling that a test has set.
    void ensureDefaultUnitScaling() override {}
    void getDrawChannels(QVector<QVX_Channel*>&) override {}
    bool hasSampleDrawModes() override { return true; }
};

// One channel (id 1) whose record has points at the given thread-group
// pixels; point i has x value dX[i], value 10 * i (or that maximum),
// sample position 100 + i and raw value -1 - i.
struct Fixture
{
    // Both lists must be equally long, since vdX is indexed by the positions of vlPx. Pixels and x
    // values are independent: pixel 110 may carry x value 2 although the visible area is 0 to
    // 1000. A snapped cursor therefore shows the point's own values, not a converted pixel.
    Fixture(const QVector<int>& vlPx, const QVector<double>& vdX, bool bSingle = true) : oChannel(1)
    {
        oRequest.lAddChannel(&oChannel, false, false);
        oRequest.vAppendChannelId(1);
        poScreen.reset(new CursorScreen(&oRequest));
        poScreen->resize(600, 300);
        poScreen->show();
        QVX_DisplaySettings oArea;
        oArea.dXMin = 0;
        oArea.dXMax = 1000;
        poScreen->setVisibleArea(oArea);
        QVX_DisplayData o(static_cast<uint32_t>(vlPx.size()), 1);
        for (int i = 0; i < vlPx.size(); ++i) {
            const uint32_t u = static_cast<uint32_t>(i);
            o.setPosXY(u, vlPx[i], 100);
            o.setValueX(u, vdX[i]);
            o.setValue(u, 10.0 * i);
            o.setValueMax(u, 10.0 * i);
            o.setSamplePos(u, 100 + i);
            o.setRawValue(u, -1.0 - i);
        }
        o.setSingleValues(bSingle);
        // The record is copied into voData and the screen gets the address of that vector, so
        // later edits must go to voData[0], as in step().
        voData.push_back(o);
        poScreen->setDisplayData(&voData);
    }
    QVX_DataRequestSettings oRequest;
    UnitChannel oChannel;
    // Declared after the request and the channel, so the screen is destroyed before both of them.
    std::unique_ptr<CursorScreen> poScreen;
    std::vector<QVX_DisplayData> voData;
};

}  // namespace

class QvxDisplayCursorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snap_data();
    void snap();
    void trackMode();
    void step_data();
    void step();
    void reports_data();
    void reports();
    void sampleText_data();
    void sampleText();
    void sampleTextSide();
};

// lPoint is the index of the expected point. The points lie 10 pixels apart, so 115 is 5 pixels
// from both neighbours, while 116 is 6 from point 1 and 4 from point 2.
void QvxDisplayCursorsTest::snap_data()
{
    QTest::addColumn<int>("lPx");
    QTest::addColumn<int>("lPoint");
    QTest::newRow("on a point") << 110 << 1;
    QTest::newRow("half way: the left point") << 115 << 1;
    QTest::newRow("nearer the right point") << 116 << 2;
    QTest::newRow("nearer the left point") << 104 << 0;
    QTest::newRow("before the first") << 20 << 0;
    QTest::newRow("beyond the last") << 500 << 3;
}

void QvxDisplayCursorsTest::snap()
{
    QFETCH(int, lPx);
    QFETCH(int, lPoint);
    Fixture f({100, 110, 120, 130}, {1, 2, 3, 4});
    // The lock comes first because the move after it is the one that has to snap.
    f.poScreen->slLockCursor(0, 1, CURSOR_A);
    f.poScreen->moveCursor(CURSOR_A, QPoint(lPx, 50));
    // For pixel 116 the point is 2: the value is (3, 20) and the raw position (102, -3), that is
    // sample position and raw value. The pointer's row 50 plays no part, as the points lie in row
    // 100.
    QCOMPARE(f.poScreen->oGetCursorValuePos(CURSOR_A), QPointF(1.0 + lPoint, 10.0 * lPoint));
    QCOMPARE(f.poScreen->oGetCursorRawPos(CURSOR_A), QPointF(100.0 + lPoint, -1.0 - lPoint));
}

void QvxDisplayCursorsTest::trackMode()
{
    Fixture f({100, 110, 120, 130, 140}, {100, 200, 300, 400, 500});
    CursorScreen& s = *f.poScreen;
    s.slLockCursor(0, 1, CURSOR_A);
    s.moveCursor(CURSOR_A, QPoint(100, 50));
    // Only B's value is set here, not its pixel. That is why the checks below compare pixel
    // differences between two moves instead of absolute pixels.
    s.vSetValue(CURSOR_B, QPointF(150, 7));
    s.slSetCursorTrackMode(true);
    // A has snapped to point 0 with the value (100, 0), so the distance to keep is (50, 7).
    const QPointF oTrack = QPointF(150, 7) - s.oGetCursorValuePos(CURSOR_A);
    s.moveCursor(CURSOR_A, QPoint(120, 50));
    const QPoint oB1 = s.oGetCursorPixel(CURSOR_B);
    s.moveCursor(CURSOR_A, QPoint(130, 50));
    // B moves with A by the same pixels, and keeps its value distance
    // from A's snapped position.
    QCOMPARE(s.oGetCursorPixel(CURSOR_B).x() - oB1.x(), 10);
    // A stays in row 50 during both moves, so B's row may not change, although A's snapped value
    // rises from 20 to 30.
    QCOMPARE(s.oGetCursorPixel(CURSOR_B).y(), oB1.y());
    QCOMPARE(s.oGetCursorValuePos(CURSOR_A), QPointF(400, 30));
    QCOMPARE(s.oGetCursorValuePos(CURSOR_B), s.oGetCursorValuePos(CURSOR_A) + oTrack);
    QCOMPARE(s.oGetCursorValuePos(CURSOR_B), QPointF(450, 37));
}

// lDirection is 1 for a step to the right and 0 for one to the left.
void QvxDisplayCursorsTest::step_data()
{
    QTest::addColumn<QVector<double>>("vdX");
    QTest::addColumn<int>("lStart");
    QTest::addColumn<int>("lDirection");
    QTest::addColumn<int>("lEndPx");
    QTest::addColumn<double>("dEndX");
    // Min/max points at pixels 100 ... 105 whose x values repeat.
    const QVector<double> vdRepeat{5, 5, 5, 7, 7, 9};
    // Pixels 101 and 102 still have x value 5, so a single step runs on to 103, where it becomes
    // 7.
    QTest::newRow("right over repeats") << vdRepeat << 100 << 1 << 103 << 7.0;
    // Pixel 103 has the same 7 as the start, so the step ends at 102, the first point with 5, and
    // not at 100.
    QTest::newRow("left over repeats") << vdRepeat << 104 << 0 << 102 << 5.0;
    QTest::newRow("right, next distinct at once") << vdRepeat << 104 << 1 << 105 << 9.0;
    // Flat data: gives up after 1024 steps.
    QTest::newRow("flat data") << QVector<double>{5, 5, 5, 5, 5, 5} << 100 << 1 << 1124 << 5.0;
}

void QvxDisplayCursorsTest::step()
{
    QFETCH(QVector<double>, vdX);
    QFETCH(int, lStart);
    QFETCH(int, lDirection);
    QFETCH(int, lEndPx);
    QFETCH(double, dEndX);
    // The minimum values remain 10 * i and differ at every pixel, yet the steps run over them: a
    // changed minimum alone does not end a step.
    Fixture f({100, 101, 102, 103, 104, 105}, vdX, false);
    // Every maximum equal: only x can change.
    for (uint32_t i = 0; i < 6; ++i)
        f.voData[0].setValueMax(i, 1.0);
    CursorScreen& s = *f.poScreen;
    // Spying starts before the lock, so the count of 1 at the end covers lock, move and step
    // together.
    QSignalSpy oActivate(&s, &QVX_BaseDisplayScreen::sigActivateCursor);
    s.slLockCursor(0, 1, CURSOR_A);
    s.moveCursor(CURSOR_A, QPoint(lStart, 50));
    s.stepCursor(CURSOR_A, lDirection);
    // In the flat row the cursor ends at pixel 1124, although the widget is 600 wide: the pixel is
    // not limited to the plot, while the x value remains that of the record, 5.
    QCOMPARE(s.oGetCursorPixel(CURSOR_A).x(), lEndPx);
    QCOMPARE(s.oGetCursorValuePos(CURSOR_A).x(), dEndX);
    QVERIFY(s.bIsCursorMode());
    QCOMPARE(oActivate.count(), 1);
}

// The last two columns are the expected counts of the two sigSetCursor overloads. A locked cursor
// inside the area sends one of them, depending on the unit. The value 5000 lies outside the
// fixture's 0 to 1000 and sends neither.
void QvxDisplayCursorsTest::reports_data()
{
    QTest::addColumn<bool>("bLocked");
    QTest::addColumn<bool>("bUnit");
    QTest::addColumn<double>("dX");
    QTest::addColumn<int>("lThreeArg");
    QTest::addColumn<int>("lSixArg");
    QTest::newRow("locked, plain channel") << true << false << 500.0 << 1 << 0;
    QTest::newRow("locked, custom unit") << true << true << 500.0 << 0 << 1;
    QTest::newRow("locked, outside the area") << true << true << 5000.0 << 0 << 0;
    QTest::newRow("free cursor") << false << false << 500.0 << 0 << 0;
}

void QvxDisplayCursorsTest::reports()
{
    QFETCH(bool, bLocked);
    QFETCH(bool, bUnit);
    QFETCH(double, dX);
    QFETCH(int, lThreeArg);
    QFETCH(int, lSixArg);
    Fixture f({100, 110, 120}, {400, 500, 600});
    CursorScreen& s = *f.poScreen;
    f.oChannel.oScaling = ChannelUnitScaling(QStringLiteral("bar"), 1000, -1000, 10, -10);
    // Set after the assignment, which replaces the whole object including this flag.
    f.oChannel.oScaling.bUnitValid = bUnit;
    if (bLocked)
        s.slLockCursor(0, 1, CURSOR_A);
    // Written after the lock and without a move, so the value is not snapped to a point and can
    // lie outside the area.
    s.vSetValue(CURSOR_A, QPointF(dX, 20));
    // Must come before the spies, which look up the argument types of their signal when they are
    // constructed.
    qRegisterMetaType<QPointF*>("QPointF*");
    QSignalSpy oThree(&s, qOverload<DISPLAY_CURSOR, QPointF*, QPointF*>(&QVX_BaseDisplayScreen::sigSetCursor));
    QSignalSpy oSix(&s, qOverload<DISPLAY_CURSOR, QPointF*, QPointF*, QString, QPointF*, QString>(
                            &QVX_BaseDisplayScreen::sigSetCursor));
    s.updateCursorPositions();
    QCOMPARE(oThree.count(), lThreeArg);
    QCOMPARE(oSix.count(), lSixArg);
    if (lSixArg) {
        QCOMPARE(oSix.first().at(3).toString(), QString("bar"));
        // 20 mV is 0.2 bar on the 1000 mV = 10 bar line.
        QCOMPARE(oSix.first().at(4).value<QPointF*>()->y(), 0.2);
        QString sX, sY;
        s.getCursorTexts(CURSOR_A, sX, sY, false);
        QVERIFY2(sY.contains("bar"), qPrintable(sY));
    }
}

// The hex part is the raw value cut to the sample width: -1 gives 0xffff with 16 bits, -2 gives
// 0xfffffffe with 32 bits, and 300 is 256 + 44, hence 0x12c.
void QvxDisplayCursorsTest::sampleText_data()
{
    QTest::addColumn<bool>("bRaw");
    QTest::addColumn<int>("lResolution");
    QTest::addColumn<double>("dRaw");
    QTest::addColumn<QString>("sText");
    QTest::newRow("no raw display") << false << 16 << -1.0 << "Nr: 7";
    QTest::newRow("16-bit, negative raw") << true << 16 << -1.0 << "Nr: 7  RAW: -1/0xffff";
    QTest::newRow("16-bit, positive raw") << true << 16 << 300.0 << "Nr: 7  RAW: 300/0x12c";
    QTest::newRow("32-bit samples") << true << 32 << -2.0 << "Nr: 7  RAW: -2/0xfffffffe";
}

void QvxDisplayCursorsTest::sampleText()
{
    QFETCH(bool, bRaw);
    QFETCH(int, lResolution);
    QFETCH(double, dRaw);
    QFETCH(QString, sText);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The settings object is shared by the whole process, so the old flag is kept and put back.
    const bool bSaved = poSettings->m_bDrawRawDataInfo;
    poSettings->m_bDrawRawDataInfo = bRaw;
    Fixture f({100}, {500});
    f.oChannel.vSetResolution(static_cast<uint16_t>(lResolution));
    f.poScreen->slLockCursor(0, 1, CURSOR_A);
    // Replaces whatever the lock may have stored: x is the number printed after "Nr:", y the raw
    // value.
    f.poScreen->vSetRaw(CURSOR_A, QPointF(7, dRaw));
    const QString s = f.poScreen->sCursorSampleText(CURSOR_A);
    // Restored before the comparison, because a failing QCOMPARE returns from the function at
    // once.
    poSettings->m_bDrawRawDataInfo = bSaved;
    QCOMPARE(s, sText);
}

void QvxDisplayCursorsTest::sampleTextSide()
{
    Fixture f({100}, {500});
    CursorScreen& s = *f.poScreen;
    const int w = s.lGetPlotWidth();
    QVERIFY(w > 100);
    // Right of the line there is room for the 80 pixels of text, so it starts 2 pixels after the
    // line. At w - 60 there is not: the text starts at w - 145 and ends at w - 65, 5 pixels before
    // the line.
    QCOMPARE(s.lSampleTextX(50, 80), 52);
    // Near the right edge the text goes left of the line.
    QCOMPARE(s.lSampleTextX(w - 60, 80), w - 60 - 80 - 5);
    // Drawing a locked cursor there stays inside the widget.
    s.slLockCursor(0, 1, CURSOR_A);
    s.setShowCursors(true);
    s.vSetValue(CURSOR_A, QPointF(995, 0));
    QImage oImage(s.size(), QImage::Format_ARGB32);
    s.render(&oImage);
    // The vertical line in cursor A's colour (red in the first palette).
    const int px = s.valueToPixelX(995);
    int lRed = 0;
    // Counts over the plot's rows only. More than half of them must be red, so gaps in the line or
    // something drawn across it do not fail the test.
    for (int y = s.lGetPlotTop(); y < s.lGetPlotTop() + s.lGetPlotHeight(); ++y)
        if (oImage.pixelColor(px, y) == QColor(Qt::red))
            ++lRed;
    QVERIFY2(lRed > s.lGetPlotHeight() / 2, qPrintable(QString::number(lRed)));
}

// The test class with its Q_OBJECT is defined in a .cpp file, so the moc output has to be included
// below it.
QTEST_MAIN(QvxDisplayCursorsTest)
#include "qvxdisplaycursors_test.moc"
