// SPDX-License-Identifier: GPL-3.0-or-later
// Custom-unit conversions of a channel and their comparison.
#include <QtTest>

#include <cmath>
#include <limits>

#include "settings/devices/channelunitscaling.h"

namespace {

// Takes the unit last, so calls that don't care about it can leave it out, while the constructor
// wants it first. The time axis points, the time unit and the flags are not set here; tests that
// need them assign the fields afterwards.
ChannelUnitScaling oPoints(double dMaxBase, double dMinBase, double dMaxCustom, double dMinCustom,
                           const QString& sUnit = "u")
{
    ChannelUnitScaling o(sUnit, dMaxBase, dMinBase, dMaxCustom, dMinCustom);
    return o;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus _data supplies the
// rows for it, so such a pair must be renamed together.
class QVX_UnitScalingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversions_data();
    void conversions();
    void span();
    void timeAxis();
    void equality_data();
    void equality();
};

// Two points, maximum and minimum, define the line from base to custom values. dCustom is the
// expected result for dBase, and conversions() also runs it backwards, so a row needs a slope
// other than zero.
void QVX_UnitScalingTest::conversions_data()
{
    QTest::addColumn<double>("dMaxBase");
    QTest::addColumn<double>("dMinBase");
    QTest::addColumn<double>("dMaxCustom");
    QTest::addColumn<double>("dMinCustom");
    QTest::addColumn<QString>("sTimeUnit");
    QTest::addColumn<bool>("bTimeValid");
    QTest::addColumn<double>("dBase");
    QTest::addColumn<double>("dCustom");
    QTest::newRow("default identity") << 1000.0 << -1000.0 << 1000.0 << -1000.0 << "" << false << 500.0 << 500.0;
    QTest::newRow("default identity at -1000") << 1000.0 << -1000.0 << 1000.0 << -1000.0 << "" << false << -1000.0
                                               << -1000.0;
    // The slope is (10 - -10) / (1000 - -1000) = 0.01 and the offset 0, so 500 becomes 5.
    QTest::newRow("hundredth") << 1000.0 << -1000.0 << 10.0 << -10.0 << "" << false << 500.0 << 5.0;
    // The slope is 1000 / 1000 = 1 and base 0 lies at custom 1000, so 10 becomes 1010. The next
    // three rows reuse these points, which makes a dropped offset visible.
    QTest::newRow("offset line") << 1000.0 << 0.0 << 2000.0 << 1000.0 << "" << false << 10.0 << 1010.0;
    QTest::newRow("Hz: scale without offset") << 1000.0 << 0.0 << 2000.0 << 1000.0 << "Hz" << true << 10.0 << 10.0;
    QTest::newRow("hz is not Hz") << 1000.0 << 0.0 << 2000.0 << 1000.0 << "hz" << true << 10.0 << 1010.0;
    // The offset goes only when the unit is exactly Hz and the time conversion is on; either
    // condition alone leaves 1010.
    QTest::newRow("Hz while time conversion off") << 1000.0 << 0.0 << 2000.0 << 1000.0 << "Hz" << false << 10.0
                                                  << 1010.0;
    // With custom values that fall as the base rises, the slope is (-4 - 4) / 2000 = -0.004, so
    // 250 becomes -1.
    QTest::newRow("falling line") << 1000.0 << -1000.0 << -4.0 << 4.0 << "" << false << 250.0 << -1.0;
}

void QVX_UnitScalingTest::conversions()
{
    QFETCH(double, dMaxBase);
    QFETCH(double, dMinBase);
    QFETCH(double, dMaxCustom);
    QFETCH(double, dMinCustom);
    QFETCH(QString, sTimeUnit);
    QFETCH(bool, bTimeValid);
    QFETCH(double, dBase);
    QFETCH(double, dCustom);
    ChannelUnitScaling o = oPoints(dMaxBase, dMinBase, dMaxCustom, dMinCustom);
    o.sTimeUnit = sTimeUnit;
    o.bTimeUnitValid = bTimeValid;
    QCOMPARE(o.dToCustomUnit(dBase), dCustom);
    // The way back must undo the scale and the offset in the same case as the way there, including
    // the Hz row. QCOMPARE allows doubles a small relative error.
    QCOMPARE(o.dFromCustomUnit(dCustom), dBase);
    // A copy converts alike and keeps both leading flags.
    o.bUserDefined = true;
    // Both flags now hold the opposite of their defaults, which span() checks, so an assignment
    // that skipped one would be noticed.
    o.bAutoUnitPrefix = false;
    ChannelUnitScaling oCopy;
    oCopy = o;
    QCOMPARE(oCopy.dToCustomUnit(dBase), dCustom);
    QVERIFY(oCopy.bUserDefined);
    QVERIFY(!oCopy.bAutoUnitPrefix);
}

void QVX_UnitScalingTest::span()
{
    const ChannelUnitScaling oDefault;
    QVERIFY(!oDefault.bUserDefined && oDefault.bAutoUnitPrefix && !oDefault.bUnitValid);
    QCOMPARE(oDefault.sUnit, QString("custom"));
    QCOMPARE(oDefault.dFromCustomUnitSpan(200), 200.0);
    QCOMPARE(oDefault.dFromCustomUnitSpan(0), 0.0);
    // A negative or NaN span gives 0 rather than a converted number.
    QCOMPARE(oDefault.dFromCustomUnitSpan(-3), 0.0);
    QCOMPARE(oDefault.dFromCustomUnitSpan(std::numeric_limits<double>::quiet_NaN()), 0.0);
    // The offset of a line drops out of a span.
    const ChannelUnitScaling oOffset = oPoints(1000, 0, 2000, 1000);
    // Converted as a position, 10 would give (10 - 1000) / 1 = -990; as a span only the slope of 1
    // counts.
    QCOMPARE(oOffset.dFromCustomUnitSpan(10), 10.0);
    QCOMPARE(oPoints(1000, -1000, 10, -10).dFromCustomUnitSpan(5), 500.0);
}

// The x axis has four points of its own, apart from those of the values. Here the scale is 1 /
// 1000, so 2500 becomes 2.5.
void QVX_UnitScalingTest::timeAxis()
{
    ChannelUnitScaling o;
    o.dTimeMaxBase = 1000;  // µs
    o.dTimeMinBase = 0;
    o.dTimeMaxCustom = 1;   // ms
    o.dTimeMinCustom = 0;
    QCOMPARE(o.dToCustomUnitX(2500), 2.5);
    QCOMPARE(o.dFromCustomUnitX(2.5), 2500.0);
    // No offset even when the points carry one.
    o.dTimeMinBase = 100;
    o.dTimeMaxBase = 1100;
    // The base points are still 1000 apart, so the scale is unchanged. A line through them would
    // put 0 at (0 - 100) / 1000 = -0.1.
    QCOMPARE(o.dToCustomUnitX(0), 0.0);
}

// Points are listed as maximum base, minimum base, maximum custom, minimum custom. The first
// operand keeps unit u in every row, so unit and prefix differences come from the second.
void QVX_UnitScalingTest::equality_data()
{
    QTest::addColumn<bool>("bValidA");
    QTest::addColumn<bool>("bValidB");
    QTest::addColumn<QString>("sUnitB");
    QTest::addColumn<bool>("bPrefixB");
    QTest::addColumn<QList<double>>("ldPointsA");
    QTest::addColumn<QList<double>>("ldPointsB");
    QTest::addColumn<bool>("bEqual");
    const QList<double> ld100{1000, -1000, 100, -100};
    // With both conversions off the points don't count, however different they are.
    QTest::newRow("both off, other points") << false << false << "u" << true << ld100 << QList<double>{1, 2, 3, 4}
                                            << true;
    QTest::newRow("off against on") << false << true << "u" << true << ld100 << ld100 << false;
    QTest::newRow("on against off") << true << false << "u" << true << ld100 << ld100 << false;
    // 1000 / 100 and 500 / 50 are both 10: what counts is the ratio, not the points themselves.
    QTest::newRow("proportional points") << true << true << "u" << true << ld100
                                         << QList<double>{500, -500, 50, -50} << true;
    QTest::newRow("other unit") << true << true << "v" << true << ld100 << ld100 << false;
    QTest::newRow("other prefix flag") << true << true << "u" << false << ld100 << ld100 << false;
    QTest::newRow("other slope") << true << true << "u" << true << ld100 << QList<double>{1000, -1000, 10, -10}
                                 << false;
    // Zero custom values give NaN ratios; equal points still compare equal.
    QTest::newRow("zero custom values, same points")
        << true << true << "u" << true << QList<double>{1000, 0, 10, 0} << QList<double>{1000, 0, 10, 0} << true;
    QTest::newRow("same bases, other custom values")
        << true << true << "u" << true << QList<double>{1000, 0, 10, 0} << QList<double>{1000, 0, 20, 0} << false;
}

void QVX_UnitScalingTest::equality()
{
    QFETCH(bool, bValidA);
    QFETCH(bool, bValidB);
    QFETCH(QString, sUnitB);
    QFETCH(bool, bPrefixB);
    QFETCH(QList<double>, ldPointsA);
    QFETCH(QList<double>, ldPointsB);
    QFETCH(bool, bEqual);
    ChannelUnitScaling a = oPoints(ldPointsA[0], ldPointsA[1], ldPointsA[2], ldPointsA[3]);
    ChannelUnitScaling b = oPoints(ldPointsB[0], ldPointsB[1], ldPointsB[2], ldPointsB[3], sUnitB);
    a.bUnitValid = bValidA;
    b.bUnitValid = bValidB;
    b.bAutoUnitPrefix = bPrefixB;
    // Neither the time conversion nor the user flag takes part.
    b.bUserDefined = true;
    b.dTimeMaxBase = 7;
    b.sTimeUnit = "s";
    QCOMPARE(a == b, bEqual);
    // Checked apart from ==, so the two operators can't drift apart unnoticed.
    QCOMPARE(a != b, !bEqual);
}

QTEST_GUILESS_MAIN(QVX_UnitScalingTest)
#include "qvxunitscaling_test.moc"
