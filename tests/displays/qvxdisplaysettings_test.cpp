// SPDX-License-Identifier: GPL-3.0-or-later
// Visible area: 1/2/5 rounding, zoom, grid lines, persisted form and ticks.
#include "displays/qvx_displaysettings.h"
#include "displays/qvx_logaxispixel.h"

#include <QDataStream>
#include <QtTest>

#include <cmath>

namespace {

// A custom unit as a channel's unit scaling gives it: u = factor × mV / 1000.
struct LinearUnit
{
    // Units per 1000 mV. It must not be 0, because dFromCustomUnit divides by it, and a negative
    // factor makes the unit fall while the millivolts rise.
    double dFactor;
    // Takes millivolts: with a factor of 3, 1000 mV give 3 units.
    double dToCustomUnit(double v) const { return v / 1000.0 * dFactor; }
    // Exact inverse of dToCustomUnit, so that a limit rounded in the unit comes back in
    // millivolts: with a factor of 3, 3 units give 1000 mV.
    double dFromCustomUnit(double v) const { return v * 1000.0 / dFactor; }
};

}  // namespace

// Each test builds its own QVX_DisplaySettings, so the tests share no state and can run in any
// order. Where a slot has a partner ending in _data, QtTest runs the partner first and then the
// slot once per row. The type in QFETCH must be the type the column was added with, otherwise the
// test aborts.
class QvxDisplaySettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsRoundToThemselves();
    void roundRange_data();
    void roundRange();
    void roundInUnit_data();
    void roundInUnit();
    void keepSpan_data();
    void keepSpan();
    void zoomAndShift_data();
    void zoomAndShift();
    void equalityIgnoresXDivisionsAndFlags();
    void streamRoundTrip();
    void gridLines_data();
    void gridLines();
    void ticksXExact_data();
    void ticksXExact();
    void ticksXNearestColumn_data();
    void ticksXNearestColumn();
    void ticksXMinor();
    void ticksScaledLinear();
    void logPixel_data();
    void logPixel();
    void ticksLog_data();
    void ticksLog();
};

void QvxDisplaySettingsTest::defaultsRoundToThemselves()
{
    QVX_DisplaySettings oArea;
    const QVX_DisplaySettings oDefault;
    // 3 is the right count for neither axis, so the 10 and 8 checked below can only come from the
    // rounding.
    oArea.lXDiv = 3;
    oArea.lYDiv = 3;
    oArea.roundAreaX();
    oArea.roundAreaY();
    QCOMPARE(oArea.dXMin, -5000.0);
    QCOMPARE(oArea.dXMax, 5000.0);
    QCOMPARE(oArea.lXDiv, 10);
    QCOMPARE(oArea.dYMin, -4000.0);
    QCOMPARE(oArea.dYMax, 4000.0);
    QCOMPARE(oArea.lYDiv, 8);
    // The flags are read from an area that was never rounded, so they are the constructor's
    // values.
    QVERIFY(oDefault.bXSet && oDefault.bYSet && !oDefault.bRestarted);
}

// Each row gives a range, the limits it is rounded out to and the number of steps between them.
// The rows cover raw steps between two candidates, raw steps exactly on a candidate, and empty
// ranges.
void QvxDisplaySettingsTest::roundRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("expMin");
    QTest::addColumn<double>("expMax");
    QTest::addColumn<int>("expDiv");
    // Raw step = range / 6; the step is the largest of 5p, 2p, p strictly
    // below it (p the power of ten at or below the raw step).
    QTest::newRow("-5000..5000 step 1000") << -5000.0 << 5000.0 << -5000.0 << 5000.0 << 10;
    // 1500 / 6 = 250 and p is 100: 500 is too large, 200 fits. The upper limit goes out to the
    // next multiple, 1600, which makes 8 divisions.
    QTest::newRow("0..1500 step 200") << 0.0 << 1500.0 << 0.0 << 1600.0 << 8;
    // 40000 / 6 = 6666.7 and p is 1000, so 5p = 5000 is already below the raw step.
    QTest::newRow("0..40000 step 5000") << 0.0 << 40000.0 << 0.0 << 40000.0 << 8;
    // 1000 / 6 = 166.7, so 200 is too large and p itself, 100, is the step.
    QTest::newRow("0..1000 step 100") << 0.0 << 1000.0 << 0.0 << 1000.0 << 10;
    // The raw step is exactly 2. Since 2p has to be strictly below it, the step falls to 1 and
    // there are 12 divisions instead of 6.
    QTest::newRow("-1..11 raw 2 not above 2") << -1.0 << 11.0 << -1.0 << 11.0 << 12;
    // The same edge for 5p: 500 is not below 500, so the step is 200 and 3000 / 200 = 15
    // divisions.
    QTest::newRow("0..3000 raw 500 not above 500") << 0.0 << 3000.0 << 0.0 << 3000.0 << 15;
    // An empty range is first widened by 3 on both sides: 2 ... 8 has a raw step of 1, hence 6
    // divisions of 1.
    QTest::newRow("empty 5..5") << 5.0 << 5.0 << 2.0 << 8.0 << 6;
    // Widened to -2.7 ... 3.3 and then rounded out to whole steps of 1, which gives -3 ... 4 and 7
    // divisions.
    QTest::newRow("empty 0.3") << 0.3 << 0.3 << -3.0 << 4.0 << 7;
    // 450 / 6 = 75 gives a step of 50; both limits move outwards, the negative one down to -150
    // and the positive one up to 350.
    QTest::newRow("-130..320 step 50") << -130.0 << 320.0 << -150.0 << 350.0 << 10;
    // The raw step equals p. Neither 500 nor 200 lies below it, and p is taken although it is not
    // strictly below either. The limits go out to -200 and 500.
    QTest::newRow("-130..470 raw 100 step 100") << -130.0 << 470.0 << -200.0 << 500.0 << 7;
}

// roundRange is static and works in place: min and max are both input and result, and only the
// count is a pure output.
void QvxDisplaySettingsTest::roundRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, expMin);
    QFETCH(double, expMax);
    QFETCH(int, expDiv);
    int32_t lDiv = 0;
    QVX_DisplaySettings::roundRange(min, max, lDiv);
    QCOMPARE(min, expMin);
    QCOMPARE(max, expMax);
    QCOMPARE(lDiv, expDiv);
    // The step never exceeds a sixth of the range and the limits only move outwards, so fewer than
    // 6 divisions cannot come out.
    QVERIFY(lDiv >= 6);
}

// The limits are in millivolts on both sides of the call; only the step is chosen in the custom
// unit. For the falling unit, -1000 ... 1000 mV is 1 ... -1 units: the span of 2 has a raw step of
// 0.33, so a step of 0.2 and 10 divisions.
void QvxDisplaySettingsTest::roundInUnit_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("expMin");
    QTest::addColumn<double>("expMax");
    QTest::addColumn<int>("expDiv");
    // ±1000 mV is ±3 units: step 1 unit, 6 divisions (in mV it would be 10).
    QTest::newRow("3 units per volt") << 3.0 << -1000.0 << 1000.0 << -1000.0 << 1000.0 << 6;
    // 0..1100 mV is 0..2.2 units: step 0.2 gives 11 divisions and stays.
    QTest::newRow("2 units per volt") << 2.0 << 0.0 << 1100.0 << 0.0 << 1100.0 << 11;
    // A falling conversion still gives an upright range.
    QTest::newRow("falling unit") << -1.0 << -1000.0 << 1000.0 << -1000.0 << 1000.0 << 10;
}

// Rounds the y range through a LinearUnit. For 2 units per volt, 1100 mV become 2.2 units, the
// step is 0.2, and the limits are converted back to 0 and 1100 mV.
void QvxDisplaySettingsTest::roundInUnit()
{
    QFETCH(double, factor);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, expMin);
    QFETCH(double, expMax);
    QFETCH(int, expDiv);
    QVX_DisplaySettings oArea;
    oArea.dYMin = min;
    oArea.dYMax = max;
    LinearUnit oUnit{factor};
    oArea.roundAreaYInUnit(oUnit);
    // An absolute tolerance, because the way through the unit and back can leave a tiny rest.
    // QCOMPARE compares doubles relatively, which does not work for the rows that expect 0.
    QVERIFY2(std::fabs(oArea.dYMin - expMin) < 1e-9, qPrintable(QString::number(oArea.dYMin)));
    QVERIFY2(std::fabs(oArea.dYMax - expMax) < 1e-9, qPrintable(QString::number(oArea.dYMax)));
    QCOMPARE(oArea.lYDiv, expDiv);
    // Only y was rounded; x must still have its default limit.
    QCOMPARE(oArea.dXMin, -5000.0);
}

// Rows for rounding that moves a range without changing its length. Only the start is put on a
// multiple of the step; the end follows at the old distance and may lie between two steps.
void QvxDisplaySettingsTest::keepSpan_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("expMin");
    QTest::addColumn<double>("expMax");
    QTest::addColumn<int>("expDiv");
    // Span 1000: step 100; the start goes down to the step, the span stays.
    QTest::newRow("span 1000 from 130") << 130.0 << 1130.0 << 100.0 << 1100.0 << 10;
    // Down means towards minus infinity, not towards zero: -130 goes to -200, and the end to -200
    // + 1000 = 800.
    QTest::newRow("span 1000 from -130") << -130.0 << 870.0 << -200.0 << 800.0 << 10;
    // Span 1500 (step 200) from 150: 0..1500, ceil(7.5) - 0 = 8 divisions.
    QTest::newRow("span 1500 from 150") << 150.0 << 1650.0 << 0.0 << 1500.0 << 8;
    // An empty range stays empty here: both limits end at 2, which is 5 - 3, and the count is
    // still 1 rather than 0.
    QTest::newRow("empty at 5") << 5.0 << 5.0 << 2.0 << 2.0 << 1;
}

// Compares limits and count after the rounding. The count takes in a last division that is only
// partly visible, as in the row with 1500 and a step of 200.
void QvxDisplaySettingsTest::keepSpan()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, expMin);
    QFETCH(double, expMax);
    QFETCH(int, expDiv);
    QVX_DisplaySettings oArea;
    oArea.dYMin = min;
    oArea.dYMax = max;
    oArea.roundAreaYKeepSpan();
    QCOMPARE(oArea.dYMin, expMin);
    QCOMPARE(oArea.dYMax, expMax);
    QCOMPARE(oArea.lYDiv, expDiv);
}

// Starts from the default area, x -5000 ... 5000 and y -4000 ... 4000. Zooming keeps the centre
// and divides or multiplies the distance to it by the factor.
void QvxDisplaySettingsTest::zoomAndShift_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("arg");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    // A factor of 0 leaves the area as it is, so no division by zero reaches the limits.
    QTest::newRow("in by 0") << "in" << 0.0 << -5000.0 << 5000.0 << -4000.0 << 4000.0;
    QTest::newRow("in by 2") << "in" << 2.0 << -2500.0 << 2500.0 << -2000.0 << 2000.0;
    QTest::newRow("in by 4") << "in" << 4.0 << -1250.0 << 1250.0 << -1000.0 << 1000.0;
    QTest::newRow("out by 2") << "out" << 2.0 << -10000.0 << 10000.0 << -8000.0 << 8000.0;
    // Without this rule a factor of 0 would shrink the area to a single point.
    QTest::newRow("out by 0 ignored") << "out" << 0.0 << -5000.0 << 5000.0 << -4000.0 << 4000.0;
    QTest::newRow("in x only") << "inX" << 2.0 << -2500.0 << 2500.0 << -4000.0 << 4000.0;
    // Only y grows, 4000 × 3 = 12000; x keeps its default limits.
    QTest::newRow("out y only") << "outY" << 3.0 << -5000.0 << 5000.0 << -12000.0 << 12000.0;
    // One division is 1000 in both axes of the default area.
    QTest::newRow("shift +1/-1") << "shift" << 1.0 << -4000.0 << 6000.0 << -5000.0 << 3000.0;
}

void QvxDisplaySettingsTest::zoomAndShift()
{
    QFETCH(QString, op);
    QFETCH(double, arg);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QVX_DisplaySettings oArea;
    // A name not tested here ends in the last branch, the shift. That one takes the argument for x
    // and its negative for y, so 1 moves x up by 1000 and y down by 1000.
    if (op == "in")
        oArea.zoomIn(arg);
    else if (op == "out")
        oArea.zoomOut(arg);
    else if (op == "inX")
        oArea.zoomInX(arg);
    else if (op == "outY")
        oArea.zoomOutY(arg);
    else
        oArea.shiftByDivisions(int32_t(arg), -int32_t(arg));
    // All four limits are compared in every row, so an operation for one axis also has to leave
    // the other alone.
    QCOMPARE(oArea.dXMin, xMin);
    QCOMPARE(oArea.dXMax, xMax);
    QCOMPARE(oArea.dYMin, yMin);
    QCOMPARE(oArea.dYMax, yMax);
}

// Two areas count as equal when the limits and the y division count agree. Code that compares
// areas to find changes therefore does not notice a changed x division count or flag.
void QvxDisplaySettingsTest::equalityIgnoresXDivisionsAndFlags()
{
    QVX_DisplaySettings oA;
    QVX_DisplaySettings oB;
    // Three differences at once that the comparison has to pass over.
    oB.lXDiv = 3;
    oB.bXSet = false;
    oB.bRestarted = true;
    QVERIFY(oA == oB);
    oB.lYDiv = 9;
    QVERIFY(oA != oB);
    // The copy removes the earlier differences, so the x limit set next is the only one left.
    oB = oA;
    oB.dXMax = 5000.5;
    // Uses == where the check above uses !=, so both operators are seen reporting a difference.
    QVERIFY(!(oA == oB));
}

// Fixes the byte layout as well as the round trip, because areas written earlier must stay
// readable: a changed order or width of the fields fails on the bytes even if writing and reading
// still match each other.
void QvxDisplaySettingsTest::streamRoundTrip()
{
    QVX_DisplaySettings oSource;
    oSource.dXMin = -1.25;
    oSource.dXMax = 1e9;
    oSource.lXDiv = 13;
    oSource.dYMin = -0.5;
    oSource.dYMax = 7.75;
    // A negative count makes no sense as a number of divisions, but the stream carries it
    // unchanged; it does not check values.
    oSource.lYDiv = -2;
    // Differs from the default in the target, so the check for true at the end would fail if the
    // flag were streamed.
    oSource.bXSet = false;

    QByteArray aBytes;
    {
        QDataStream oOut(&aBytes, QIODevice::WriteOnly);
        oOut << oSource;
    }
    // Two doubles, an int32, two doubles, an int32; no flags.
    QCOMPARE(aBytes.size(), 40);
    // Qt's default stream is big-endian: x min -1.25 is 0xBFF4000000000000.
    QCOMPARE(aBytes.left(8).toHex(), QByteArray("bff4000000000000"));
    // Bytes 16 to 19 follow the two x limits of 8 bytes each and hold the x division count, 13 =
    // 0x0d.
    QCOMPARE(aBytes.mid(16, 4).toHex(), QByteArray("0000000d"));

    QVX_DisplaySettings oTarget;
    // Both flags are set against their defaults, so a read that reset them would show.
    oTarget.bYSet = false;
    oTarget.bRestarted = true;
    QDataStream oIn(aBytes);
    oIn >> oTarget;
    // Ok means that the 40 bytes were enough for every field read.
    QCOMPARE(oIn.status(), QDataStream::Ok);
    QCOMPARE(oTarget.dXMin, -1.25);
    QCOMPARE(oTarget.dXMax, 1e9);
    QCOMPARE(oTarget.lXDiv, 13);
    QCOMPARE(oTarget.dYMin, -0.5);
    QCOMPARE(oTarget.dYMax, 7.75);
    QCOMPARE(oTarget.lYDiv, -2);
    QVERIFY(oTarget.bXSet);        // the target's flags stay
    QVERIFY(!oTarget.bYSet);
    QVERIFY(oTarget.bRestarted);
}

// Columns are the axis, the number of lines, whether a fraction behind the last line counts, the
// value, and the expected line index, with -1 for none.
void QvxDisplaySettingsTest::gridLines_data()
{
    QTest::addColumn<bool>("xAxis");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fraction");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("line");
    // y: 8 lines over -4000..4000, line i at 4000 - 1000 i.
    QTest::newRow("y 2600 nearer 3000") << false << 8 << false << 2600.0 << 1;
    QTest::newRow("y 2400 nearer 2000") << false << 8 << false << 2400.0 << 2;
    // 1.5 is halfway and goes to the higher index, which on the y axis is the lower line.
    QTest::newRow("y 2500 tie to lower line") << false << 8 << false << 2500.0 << 2;
    QTest::newRow("y 3900 top line") << false << 8 << false << 3900.0 << 0;
    QTest::newRow("y -3900 fraction") << false << 8 << true << -3900.0 << 7;
    QTest::newRow("y -3900 no fraction") << false << 8 << false << -3900.0 << -1;
    // With one division the only line is 0, and a value in the middle still gets it through the
    // flag.
    QTest::newRow("y one division") << false << 1 << true << 0.0 << 0;
    // A count of 0 gives -1 even with the flag set, and no division by the count may fail.
    QTest::newRow("y no divisions") << false << 0 << true << 0.0 << -1;
    // x: 10 lines over -5000..5000, line i at -5000 + 1000 i.
    QTest::newRow("x -3600 nearer -4000") << true << 10 << false << -3600.0 << 1;
    QTest::newRow("x -3500 tie") << true << 10 << false << -3500.0 << 2;
    QTest::newRow("x 4600 fraction") << true << 10 << true << 4600.0 << 9;
    QTest::newRow("x 4600 no fraction") << true << 10 << false << 4600.0 << -1;
}

// Indices count from the top for y and from the left for x, in both cases over the default area.
void QvxDisplaySettingsTest::gridLines()
{
    QFETCH(bool, xAxis);
    QFETCH(int, count);
    QFETCH(bool, fraction);
    QFETCH(double, value);
    QFETCH(int, line);
    const QVX_DisplaySettings oArea;
    QCOMPARE(xAxis ? oArea.getGridLineX(count, fraction, value)
                   : oArea.getGridLineY(count, fraction, value),
             line);
}

void QvxDisplaySettingsTest::ticksXExact_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("extend");
    QTest::addColumn<int>("count");
    // Where every tick falls on a column the pixel is the linear map.
    QTest::newRow("-5000..5000 on 4000") << -5000.0 << 5000.0 << 4000 << false << 10;
    // Extending adds the tick on the right edge itself, at 5000, and so one more than without.
    QTest::newRow("-5000..5000 extended") << -5000.0 << 5000.0 << 4000 << true << 11;
    QTest::newRow("0..1000 on 100") << 0.0 << 1000.0 << 100 << false << 10;
    QTest::newRow("0..1000 on 100 extended") << 0.0 << 1000.0 << 100 << true << 11;
    // The first multiple of 100 inside the range is 200 and the last is 1000: 9 ticks, none of
    // them on the left edge.
    QTest::newRow("150..1050 step 100") << 150.0 << 1050.0 << 900 << false << 9;
}

// Checks every tick against the linear map from value to pixel, with one entry in the values for
// each major position.
void QvxDisplaySettingsTest::ticksXExact()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, width);
    QFETCH(bool, extend);
    QFETCH(int, count);
    QVX_DisplaySettings oArea;
    oArea.dXMin = min;
    oArea.dXMax = max;
    QVector<int32_t> loMajor, loMinor;
    QVector<double> loValues;
    // Not 0, so a position that leaves out the left offset is noticed.
    const int32_t lLeft = 37;
    QCOMPARE(oArea.getTicksX(lLeft, width, loMajor, loMinor, loValues, extend), count);
    // Checked before the loop because QCOMPARE leaves the function on a failure; the loop can then
    // index both lists up to count.
    QCOMPARE(loMajor.size(), count);
    QCOMPARE(loValues.size(), count);
    for (int k = 0; k < count; ++k) {
        // Example from the last row: 200 in 150 ... 1050 on 900 pixels is 37 + 50 = 87.
        const int32_t lExpected = lLeft + int32_t(std::lround((loValues[k] - min) / (max - min) * width));
        QVERIFY2(loMajor[k] == lExpected,
                 qPrintable(QString("tick %1 (%2): %3, expected %4").arg(k).arg(loValues[k])
                                .arg(loMajor[k]).arg(lExpected)));
        if (k > 0)
            QVERIFY(loValues[k] > loValues[k - 1]);
    }
    QVERIFY(loValues.first() >= min);
}

// Widths so small that most ticks fall between two columns, down to one column and none.
void QvxDisplaySettingsTest::ticksXNearestColumn_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("extend");
    QTest::newRow("7 columns") << 7 << false;
    QTest::newRow("7 columns extended") << 7 << true;
    QTest::newRow("13 columns") << 13 << false;
    QTest::newRow("one column") << 1 << false;
    // Without columns nothing is placed, but the division count is still set; it is checked for
    // this row as well.
    QTest::newRow("no column") << 0 << true;
}

// Computes the expected positions with a plain search and compares the whole list. Neighbouring
// ticks may share a column, so repeated positions are part of the result.
void QvxDisplaySettingsTest::ticksXNearestColumn()
{
    QFETCH(int, width);
    QFETCH(bool, extend);
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0.0;
    oArea.dXMax = 990.0;  // step 100: ticks 0 ... 900
    QVector<int32_t> loMajor, loMinor;
    QVector<double> loValues;
    const int32_t lResult = oArea.getTicksX(0, width, loMajor, loMinor, loValues, extend);

    // Brute force: every tick against every scanned column.
    const int lColumns = extend ? width + 1 : width - 1;
    QVector<int32_t> loExpected;
    for (int k = 0; k < 10 && width > 0; ++k) {
        const double dTick = k * 100.0;
        // A tick on the left limit takes pixel 0 without a search, so it is there even for a width
        // of one column, where no other column is searched.
        if (dTick <= 0.0) {
            loExpected.append(0);
            continue;
        }
        int lFound = -1;
        for (int c = 1; c < lColumns; ++c) {
            // First column whose value reaches the tick; the tick lies between it and the column
            // before.
            if (c * 990.0 / width >= dTick) {
                lFound = c;
                break;
            }
        }
        // Ticks rise, so once one has no column the later ones have none either. With 7 columns,
        // not extended, column 5 stands for 707, so the ticks end at 700.
        if (lFound < 0)
            break;
        const double dAt = lFound * 990.0 / width;
        const double dBefore = (lFound - 1) * 990.0 / width;
        // The nearer column wins and a tie goes to the right one. With 7 columns a column is 141.4
        // wide: 100 is 41.4 from column 1, and 200 is 58.6 from column 1 but 82.9 from column 2,
        // so both land on 1.
        loExpected.append(std::fabs(dTick - dAt) <= std::fabs(dTick - dBefore) ? lFound : lFound - 1);
    }
    QCOMPARE(loMajor, loExpected);
    QCOMPARE(lResult, int32_t(loExpected.size()));
    // The division count follows from the range and the extension, not from how many ticks found a
    // column.
    QCOMPARE(oArea.lXDiv, extend ? 11 : 10);
}

void QvxDisplaySettingsTest::ticksXMinor()
{
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0.0;
    oArea.dXMax = 1000.0;
    QVector<int32_t> loMajor, loMinor;
    QVector<double> loValues;
    QCOMPARE(oArea.getTicksX(10, 100, loMajor, loMinor, loValues, false), 10);
    QCOMPARE(loMajor.first(), 10);
    // The last tick is 900, at 10 + 90; the one at 1000 would need the extension.
    QCOMPARE(loMajor.last(), 100);
    // Five minor steps of 2 px per 10 px interval; after the last major the
    // first interval's spacing goes on; before the first one nothing lies
    // right of the left pixel.
    QVector<int32_t> loSorted = loMinor;
    // The comparison is about which positions exist, not about the order they are added in.
    std::sort(loSorted.begin(), loSorted.end());
    QVector<int32_t> loExpected;
    // Ten major ticks with five minors each, the first of them on the major itself; the last runs
    // from 100 to 108.
    for (int p = 10; p <= 108; p += 2)
        loExpected.append(p);
    QCOMPARE(loSorted, loExpected);

    // A tick that is not the first lies left of its first pixel: extrapolated
    // minors before it appear only right of the left pixel.
    oArea.dXMin = 50.0;
    // The first tick is now 100, 50 above the start and so at pixel 5. Going back in steps of 2
    // gives 3 and 1; -1 would lie left of the axis.
    oArea.dXMax = 1050.0;
    QCOMPARE(oArea.getTicksX(0, 100, loMajor, loMinor, loValues, false), 10);
    QCOMPARE(loMajor.first(), 5);
    QVERIFY(loMinor.contains(1) && loMinor.contains(3) && !loMinor.contains(-1));

    // One major tick: no minors.
    oArea.dXMin = 0.0;
    oArea.dXMax = 1000.0;
    // With two columns, not extended, only the tick at 0 is placed. Minors divide the distance
    // between two majors, so one major gives none.
    QCOMPARE(oArea.getTicksX(0, 2, loMajor, loMinor, loValues, false), 1);
    QVERIFY(loMinor.isEmpty());
}

void QvxDisplaySettingsTest::ticksScaledLinear()
{
    // A 0 ... 1000 x range shown as the span 0 ... 500 on 100 pixels: ticks
    // every 50 of the span (raw step 83.3), one per 10 pixels.
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0.0;
    oArea.dXMax = 1000.0;
    QVector<int32_t> loMajor, loMinor;
    QVector<double> loValues;
    const int32_t lCount = oArea.getTicksScaled(20, 100, false, loMajor, loMinor, loValues, 0.0, 500.0);
    QCOMPARE(lCount, 10);  // the tick at 500 would need column 100, past N - 2
    QCOMPARE(oArea.lXDiv, 10);
    for (int k = 0; k < lCount; ++k) {
        QCOMPARE(loValues[k], 50.0 * k);
        // 50 k of 500 on 100 pixels is 10 k, counted from the left pixel 20.
        QCOMPARE(loMajor[k], 20 + 10 * k);
    }
    // The last major is at 110; the minors go on behind it up to 118.
    QVERIFY(loMinor.contains(20) && loMinor.contains(22) && loMinor.contains(118));

    // A falling span scales by 0: the x range is widened, nothing is placed.
    oArea.dXMin = 0.0;
    oArea.dXMax = 1000.0;
    QCOMPARE(oArea.getTicksScaled(0, 100, false, loMajor, loMinor, loValues, 10.0, 5.0), 0);
    // The lists still held the ticks of the call before, so this also shows that the call clears
    // them.
    QVERIFY(loMajor.isEmpty());
    // Both limits moved out by 3, the same amount by which roundRange widens an empty range.
    QCOMPARE(oArea.dXMin, -3.0);
    QCOMPARE(oArea.dXMax, 1003.0);
    // Fewer than two pixels: nothing placed.
    oArea.dXMin = 0.0;
    // Set again because the call before changed the range.
    oArea.dXMax = 1000.0;
    QCOMPARE(oArea.getTicksScaled(0, 1, false, loMajor, loMinor, loValues, 0.0, 500.0), 0);
}

void QvxDisplaySettingsTest::logPixel_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("pixel");
    // Whole decades 1 ... 1000 on 300 pixels: 100 px per decade, so the
    // pixel is 100 × log10(v).
    QTest::newRow("1") << 300 << 1.0 << 1.0 << 1000.0 << 0;
    // 100 × 0.301 = 30.1, so pixel 30.
    QTest::newRow("2") << 300 << 2.0 << 1.0 << 1000.0 << 30;
    QTest::newRow("10") << 300 << 10.0 << 1.0 << 1000.0 << 100;
    // 269.9 comes out as 270, not cut off to 269.
    QTest::newRow("500") << 300 << 500.0 << 1.0 << 1000.0 << 270;
    // The end of the range maps to the pixel count itself, so results run from 0 to 300 inclusive.
    QTest::newRow("1000") << 300 << 1000.0 << 1.0 << 1000.0 << 300;
    // A start of 0 counts as a start at 1.
    QTest::newRow("start 0") << 300 << 100.0 << 0.0 << 1000.0 << 200;
    // Partial first decade 20 ... 1000 (1.699 decades, width 176 px):
    // 100 lies int(176 × 0.699) = 123 px in.
    QTest::newRow("partial 100") << 300 << 100.0 << 20.0 << 1000.0 << 123;
    // The start of a range lies at pixel 0 also when it is not a power of ten.
    QTest::newRow("partial 20") << 300 << 20.0 << 20.0 << 1000.0 << 0;
    // 0 has no logarithm; it gives the axis start instead of an infinite position.
    QTest::newRow("value 0") << 300 << 0.0 << 1.0 << 1000.0 << 0;
}

void QvxDisplaySettingsTest::logPixel()
{
    QFETCH(int, pixels);
    QFETCH(double, value);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(int, pixel);
    QCOMPARE(lGetLogAxisPixel(pixels, value, start, end), pixel);
}

void QvxDisplaySettingsTest::ticksLog_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QVector<double>>("values");
    QTest::newRow("empty 0..0") << 0.0 << 0.0 << 300 << QVector<double>();
    // A range whose end lies below its start gets no ticks, like an empty one.
    QTest::newRow("falling") << 100.0 << 10.0 << 300 << QVector<double>();
    // The majors are the powers of ten strictly inside; neither 1 nor 1000 is listed.
    QTest::newRow("three decades") << 1.0 << 1000.0 << 300 << QVector<double>{10.0, 100.0};
    // A start of 0 counts as 1 here too, so the ticks are those of the row above.
    QTest::newRow("from 0") << 0.0 << 1000.0 << 300 << QVector<double>{10.0, 100.0};
    // Without a full decade the majors are the multiples of 100, and the list goes one step past
    // the end, to 600.
    QTest::newRow("less than a decade") << 100.0 << 500.0 << 200
                                        << QVector<double>{100.0, 200.0, 300.0, 400.0, 500.0, 600.0};
}

// Runs the tick placement in its logarithmic mode and checks it against lGetLogAxisPixel, so ticks
// and data drawn through that function line up.
void QvxDisplaySettingsTest::ticksLog()
{
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(int, pixels);
    QFETCH(QVector<double>, values);
    QVX_DisplaySettings oArea;
    QVector<int32_t> loMajor, loMinor;
    QVector<double> loValues;
    const int32_t lLeft = 55;  // logarithmic ticks ignore it: counted from the axis start
    QCOMPARE(oArea.getTicksScaled(lLeft, pixels, true, loMajor, loMinor, loValues, start, end),
             int32_t(values.size()));
    QCOMPARE(loValues.size(), values.size());
    for (int k = 0; k < values.size(); ++k) {
        // The tolerance scales with the value, which is above 0 in every row.
        QVERIFY(std::fabs(loValues[k] - values[k]) < 1e-9 * values[k]);
        // Every major tick lies where the logarithmic mapping puts its value.
        QCOMPARE(loMajor[k], lGetLogAxisPixel(pixels, loValues[k], start, end));
    }
    if (values.isEmpty())
        QVERIFY(loMinor.isEmpty());
    else
        QVERIFY(loMinor.size() >= 8 * values.size());
    if (start == 1.0) {
        // The first decade's minors 2 ... 9 at 100 × log10(k).
        const QVector<int32_t> loFirst = {30, 47, 60, 69, 77, 84, 90, 95};
        // Minors drop the fraction: 3 lies at 47.7 and gives 47, 5 lies at 69.9 and gives 69.
        QCOMPARE(loMinor.mid(0, 8), loFirst);
    }
}

// Creates no application object. The tests here only compute; one that needs a widget, a pixmap or
// an event loop would need QTEST_MAIN instead.
QTEST_APPLESS_MAIN(QvxDisplaySettingsTest)
#include "qvxdisplaysettings_test.moc"
