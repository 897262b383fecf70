// SPDX-License-Identifier: GPL-3.0-or-later
// The pictogram base: the black background and grid, the drawing area, the
// level and pulse-width conversions with their zero-span and far-out cases, and
// what a resize does and does not convert again.
#include <QImage>
#include <QtTest>

#include <cmath>
#include <limits>

#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "dialogs/trigger/qvx_infodisplay.h"
#include "dialogs/trigger/qvx_triggerinfodisplay.h"
#include "tests/guisupport/qvxtriggertestsupport.h"

namespace {

// Opens the protected state to the checks; adds nothing.
class InfoProbe : public QVX_InfoDisplay
{
public:
    using QVX_InfoDisplay::oDrawArea;
};

// Re-exports the base's drawing area and converted pixel values, so the conversions can be checked
// as numbers instead of being read back from a picture.
class TriggerProbe : public QVX_TriggerInfoDisplay
{
public:
    using QVX_TriggerInfoDisplay::lPulsewidthPx;
    using QVX_TriggerInfoDisplay::lTrigLvl0Y;
    using QVX_TriggerInfoDisplay::lTrigLvl1Y;
    using QVX_TriggerInfoDisplay::oDrawArea;
};

// Same access for the comparator display, which is used where the modes must also draw with the
// converted values.
class AnalogProbe : public QVX_AnalogCompTrigInfoDisplay
{
public:
    using QVX_AnalogCompTrigInfoDisplay::lPulsewidthPx;
    using QVX_AnalogCompTrigInfoDisplay::lTrigLvl0Y;
    using QVX_AnalogCompTrigInfoDisplay::lTrigLvl1Y;
};

const QRgb kGrid = QColor(Qt::darkGreen).rgb();
const QRgb kBlack = QColor(Qt::black).rgb();

// Adds one for each exact match of the 32-bit colour, so a one-pixel vertical line crossing row y
// counts once and a shade in between does not count.
int lCountInRow(const QImage &oImage, int y, QRgb dwColor)
{
    int n = 0;
    for (int x = 0; x < oImage.width(); ++x)
        n += oImage.pixel(x, y) == dwColor;
    return n;
}

int lCountInColumn(const QImage &oImage, int x, QRgb dwColor)
{
    int n = 0;
    for (int y = 0; y < oImage.height(); ++y)
        n += oImage.pixel(x, y) == dwColor;
    return n;
}

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row.
class QVX_TriggerInfoDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawAreaFollowsSizeAndBorder();
    void grid_data();
    void grid();
    void conversions_data();
    void conversions();
    void farLevelsStayInsideTheIntRange();
    void resizeKeepsPixelValuesOfTheBase();
    void modesWithoutDrawingShowTheGridOnly();
};

void QVX_TriggerInfoDisplayTest::drawAreaFollowsSizeAndBorder()
{
    InfoProbe oDisplay;
    // The area stays null until the first resize gives it a size.
    QVERIFY(oDisplay.oDrawArea.isNull());
    vResizeShown(oDisplay, 221, 201);
    // QRect built from two points includes both corners: 221 - 1 - 10 = 210 on the right and 201 -
    // 1 - 10 = 190 at the bottom.
    QCOMPARE(oDisplay.oDrawArea, QRect(QPoint(10, 10), QPoint(210, 190)));
    oDisplay.slSetBorder(20);
    // No resize happens in between, so the border slot itself has to recompute the area.
    QCOMPARE(oDisplay.oDrawArea, QRect(QPoint(20, 20), QPoint(200, 180)));
}

void QVX_TriggerInfoDisplayTest::grid_data()
{
    QTest::addColumn<bool>("bHLines");
    QTest::addColumn<bool>("bVLines");
    QTest::addColumn<int>("lTicks");
    QTest::addColumn<int>("lColumns"); // grid pixels in a row between horizontal lines
    QTest::addColumn<int>("lRows");    // grid pixels in a column between vertical lines

    // Ten ticks give eleven lines because both ends count: x = 10, 30, ... 210.
    QTest::newRow("default 10 x 10") << true << true << 10 << 11 << 11;
    QTest::newRow("vertical only: plus top and bottom edge") << false << true << 10 << 11 << 2;
    QTest::newRow("horizontal only: plus left and right edge") << true << false << 10 << 2 << 11;
    QTest::newRow("no ticks: bottom and left line") << true << true << 0 << 1 << 1;
    QTest::newRow("neither direction") << false << false << 10 << 0 << 0;
}

void QVX_TriggerInfoDisplayTest::grid()
{
    QFETCH(bool, bHLines);
    QFETCH(bool, bVLines);
    QFETCH(int, lTicks);
    QFETCH(int, lColumns);
    QFETCH(int, lRows);

    QVX_InfoDisplay oDisplay;
    vResizeShown(oDisplay, 221, 201); // area (10, 10)-(210, 190): lines every 20 and 18 pixels
    oDisplay.slShowHLines(bHLines);
    oDisplay.slShowVLines(bVLines);
    oDisplay.slSetTicks(lTicks);
    const QImage oImage = oDisplay.grab().toImage();

    // Row 15 lies between the lines at 10 and 28, column 15 between those at 10 and 30. Sampling
    // on a line itself would count its whole length instead of the lines crossing it.
    QCOMPARE(lCountInRow(oImage, 15, kGrid), lColumns);
    QCOMPARE(lCountInColumn(oImage, 15, kGrid), lRows);
    // The border is the black background, not the window colour.
    QCOMPARE(oImage.pixel(3, 3), kBlack);
    // This point is beyond the right and bottom edges (210, 190), so together with the one before
    // it both opposite corners of the border are covered.
    QCOMPARE(oImage.pixel(215, 195), kBlack);
}

void QVX_TriggerInfoDisplayTest::conversions_data()
{
    QTest::addColumn<int>("lBorder");
    QTest::addColumn<double>("dMin");
    QTest::addColumn<double>("dMax");
    QTest::addColumn<double>("dLevel");
    QTest::addColumn<double>("dPwMin");
    QTest::addColumn<double>("dPwMax");
    QTest::addColumn<int>("lPulsewidth");
    QTest::addColumn<int>("lY");
    QTest::addColumn<int>("lP");

    // A 200 x 200 widget: border 10 gives T = 10, B = 189, cx = 100, R = 189;
    // border 20 gives T = 20, B = 179, cx = 100, R = 179.
    QTest::newRow("top of default range on T") << 10 << -511.0 << 511.0 << 511.0 << 2.0 << 65535.0 << 0 << 10 << 0;
    QTest::newRow("bottom of default range on B") << 10 << -511.0 << 511.0 << -511.0 << 2.0 << 65535.0 << 0 << 189 << 0;
    // The middle is 20 + 159 / 2 = 99.5, and the fraction is dropped.
    QTest::newRow("level 0 between 20 and 179") << 20 << -511.0 << 511.0 << 0.0 << 2.0 << 65535.0 << 0 << 99 << 0;
    // Level 0 sits on the middle whatever the range, so the level is not shifted by the minimum:
    // 10 + 89.5 - 1000 * 179 / 1000 = -79.5, truncated towards zero to -79. Nothing clips it to
    // the area.
    QTest::newRow("range 0..1000: half a height above T")
        << 10 << 0.0 << 1000.0 << 1000.0 << 2.0 << 65535.0 << 0 << -79 << 0;
    // 65533 is the span 65535 - 2, not the maximum. The minimum is not subtracted from the width,
    // otherwise the result would fall just short of 89.
    QTest::newRow("full pulse-width span is R - cx")
        << 10 << -511.0 << 511.0 << 0.0 << 2.0 << 65535.0 << 65533 << 99 << 89;
    // (179 - 100) * 50 / 100 = 39.5, cut to 39.
    QTest::newRow("half the span, truncated") << 20 << -511.0 << 511.0 << 0.0 << 0.0 << 100.0 << 50 << 99 << 39;
    // A zero span cannot be divided by, so the row comes from the area's height: 10 + 180 / 2 =
    // 100, one below the 99 that level 0 gets in a normal range.
    QTest::newRow("zero level span: centre row") << 10 << 5.0 << 5.0 << 3.0 << 2.0 << 65535.0 << 10 << 100 << 0;
    QTest::newRow("zero pulse-width span: no window") << 10 << -511.0 << 511.0 << 0.0 << 7.0 << 7.0 << 100 << 99 << 0;
}

void QVX_TriggerInfoDisplayTest::conversions()
{
    QFETCH(int, lBorder);
    QFETCH(double, dMin);
    QFETCH(double, dMax);
    QFETCH(double, dLevel);
    QFETCH(double, dPwMin);
    QFETCH(double, dPwMax);
    QFETCH(int, lPulsewidth);
    QFETCH(int, lY);
    QFETCH(int, lP);

    TriggerProbe oDisplay;
    vResizeShown(oDisplay, 200, 200);
    oDisplay.slSetBorder(lBorder);
    oDisplay.dTrigLvlMin = dMin;
    oDisplay.dTrigLvlMax = dMax;
    oDisplay.dPulsewidthMin = dPwMin;
    oDisplay.dPulsewidthMax = dPwMax;
    // The limits are plain members whose assignment converts nothing, so the setters must come
    // after them. Both levels get the same value to show that they share one conversion.
    oDisplay.slSetTrigLvl0(dLevel);
    oDisplay.slSetTrigLvl1(dLevel);
    oDisplay.slSetPulsewidth(lPulsewidth);
    QCOMPARE(oDisplay.lTrigLvl0Y, lY);
    QCOMPARE(oDisplay.lTrigLvl1Y, lY);
    QCOMPARE(oDisplay.lPulsewidthPx, lP);
}

void QVX_TriggerInfoDisplayTest::farLevelsStayInsideTheIntRange()
{
    // Levels and widths far outside the range land far outside the area, in the
    // right direction, and the routines draw them without overflow.
    AnalogProbe oPlain;
    AnalogProbe *poDisplay = &oPlain;
    vResizeShown(oPlain, 300, 220);
    const double dInf = std::numeric_limits<double>::infinity();
    oPlain.slSetTrigLvl0(1e300);
    oPlain.slSetTrigLvl1(-dInf);
    oPlain.slSetPulsewidth(std::numeric_limits<int>::max());
    QVERIFY(poDisplay->lTrigLvl0Y < -1000);
    QVERIFY(poDisplay->lTrigLvl1Y > 1000);
    QVERIFY(poDisplay->lPulsewidthPx > 1000);
    // Staying within half the int range leaves the drawing code room to add or subtract
    // coordinates without overflow. Casting an out-of-range double to int would be undefined, so
    // the limit has to apply before the cast.
    QVERIFY(poDisplay->lTrigLvl0Y > std::numeric_limits<int>::min() / 2);
    QVERIFY(poDisplay->lTrigLvl1Y < std::numeric_limits<int>::max() / 2);
    QVERIFY(poDisplay->lPulsewidthPx < std::numeric_limits<int>::max() / 2);
    // NaN compares false with every limit, so a plain range comparison would not catch it. No
    // pixel value is expected for it; the loop only requires that each mode finishes drawing, with
    // level 1 and the pulse width still far out.
    oPlain.slSetTrigLvl0(std::nan(""));
    for (int lMode : {0x1, 0x20, 0x1000001, 0x4000001, 0x2000020, 0x4000040, 0x2000800, 0x4001000, 0x200, 0x80,
                      0x100, 0x20000001, 0x21000002}) {
        oPlain.slSetTriggerMode(lMode);
        QVERIFY(!oPlain.grab().isNull());
    }
}

void QVX_TriggerInfoDisplayTest::resizeKeepsPixelValuesOfTheBase()
{
    TriggerProbe oDisplay;
    vResizeShown(oDisplay, 200, 200);
    oDisplay.slSetTrigLvl0(200.0);
    oDisplay.slSetTrigLvl1(-100.0);
    oDisplay.slSetPulsewidth(30000);
    // These values would change if converted again: with the default range, level 200 is at row 64
    // now but would be at 94 in the 300-pixel-high widget. The base keeps them until a setter
    // runs; the comparator display converts its levels again on resize, and the TTL display its
    // pulse width too.
    const int lY0 = oDisplay.lTrigLvl0Y, lY1 = oDisplay.lTrigLvl1Y, lP = oDisplay.lPulsewidthPx;
    vResizeShown(oDisplay, 400, 300);
    QCOMPARE(oDisplay.oDrawArea, QRect(QPoint(10, 10), QPoint(389, 289)));
    QCOMPARE(oDisplay.lTrigLvl0Y, lY0);
    QCOMPARE(oDisplay.lTrigLvl1Y, lY1);
    QCOMPARE(oDisplay.lPulsewidthPx, lP);
}

void QVX_TriggerInfoDisplayTest::modesWithoutDrawingShowTheGridOnly()
{
    QVX_AnalogCompTrigInfoDisplay oDisplay;
    vResizeShown(oDisplay, 300, 220);
    oDisplay.vSetRangeTexts(500, -500);
    oDisplay.slSetTrigLvl0(100);
    oDisplay.slSetTrigLvl1(-100);
    oDisplay.slSetTriggerMode(0);
    // Taken after the texts and levels are set, so a later difference can only come from the mode.
    const QImage oGridOnly = oDisplay.grab().toImage();
    // 0x3 and 0x10000001 contain bits that draw on their own, and -1 has all bits set: a mode must
    // match as a whole value, not bit by bit.
    for (int lMode : {0x10000001, 0x10000002, 0x3, 0x400, -1}) {
        oDisplay.slSetTriggerMode(lMode);
        QCOMPARE(oDisplay.grab().toImage(), oGridOnly);
    }
    // Counter-check: without it, the comparisons above would also pass if no mode drew anything.
    oDisplay.slSetTriggerMode(0x1);
    QVERIFY(oDisplay.grab().toImage() != oGridOnly);
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the definition.
QTEST_MAIN(QVX_TriggerInfoDisplayTest)
#include "qvxtriggerinfodisplay_test.moc"
