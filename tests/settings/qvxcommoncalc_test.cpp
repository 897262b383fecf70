// SPDX-License-Identifier: GPL-3.0-or-later
// The shared numeric helpers: time and sample ranges, duration and size
// texts, rounding (against Python's decimal module) and the window
// functions (against scipy).
#include <QtTest>

#include <random>

#include "settings/qvx_commoncalc.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "tests/guisupport/qvxoracle.h"

// Checks the shared numeric helpers in three ways: against literals, against rows from a _data
// slot, and against Python scripts. Qt Test runs a slot once for each row of the slot with the
// same name plus _data, and QFETCH reads the row back by column name. For the scripts, the inputs
// and the helper's results are first written as files of doubles, then the script runs and its
// report is shown on failure. The slots share no state.
class QvxCommonCalcTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samplesToUs();
    void sampleRange_data();
    void sampleRange();
    void timeText_data();
    void timeText();
    void byteSizeText_data();
    void byteSizeText();
    void roundingAgainstDecimal();
    void windowsAgainstScipy_data();
    void windowsAgainstScipy();
    void windowEdges();
};

void QvxCommonCalcTest::samplesToUs()
{
    // The trigger is at time 0; offsets shift the sample position.
    QCOMPARE(QVX_CommonCalc::dSamplesToUs(1500, 500, 0, 0, 1e6), 1000.0);
    // 0 - 500 + 100 + 50 is -350 samples; at 1 kHz each lasts 1000 us, hence -350000. Unequal
    // offsets would show one being dropped or counted twice.
    QCOMPARE(QVX_CommonCalc::dSamplesToUs(0, 500, 100, 50, 1e3), -350000.0);
    QCOMPARE(QVX_CommonCalc::dSamplesToUs(10, 0, 0, 0, 2.5e6), 4.0);
}

void QvxCommonCalcTest::sampleRange_data()
{
    QTest::addColumn<double>("dStart");
    QTest::addColumn<double>("dEnd");
    QTest::addColumn<bool>("bUsable");
    QTest::addColumn<qint64>("llFirst");
    QTest::addColumn<qint64>("llLast");
    QTest::newRow("inside") << 100.0 << 200.0 << true << qint64(100) << qint64(200);
    QTest::newRow("starts before the data") << -100.0 << 300.0 << true << qint64(0) << qint64(300);
    // An unusable range still writes both outputs, unclamped, because sampleRange() compares them
    // whatever the call returns.
    QTest::newRow("wholly after the data") << 2000.0 << 3000.0 << false << qint64(2000) << qint64(3000);
    QTest::newRow("end before start") << 300.0 << 100.0 << false << qint64(300) << qint64(100);
}

void QvxCommonCalcTest::sampleRange()
{
    QFETCH(double, dStart);
    QFETCH(double, dEnd);
    QFETCH(bool, bUsable);
    QFETCH(qint64, llFirst);
    QFETCH(qint64, llLast);
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetSampleRate(1e6);  // one sample per microsecond
    // Length and post trigger are equal, so nothing lies before the trigger and sample n sits at n
    // us: 200 us becomes sample 200.
    oChannel.vSetLen(1000);
    oChannel.vSetPostTrigger(1000);
    oChannel.vSetTrigPos(0);
    // No row expects 7, so an output the call leaves unwritten fails the comparison.
    int64_t llGotFirst = 7;
    int64_t llGotLast = 7;
    QCOMPARE(QVX_CommonCalc::bGetSampleRange(&oChannel, llGotFirst, llGotLast, dStart, dEnd), bUsable);
    QCOMPARE(qint64(llGotFirst), llFirst);
    QCOMPARE(qint64(llGotLast), llLast);
    QVERIFY(!QVX_CommonCalc::bGetSampleRange(nullptr, llGotFirst, llGotLast, dStart, dEnd));
}

void QvxCommonCalcTest::timeText_data()
{
    QTest::addColumn<double>("dSeconds");
    QTest::addColumn<QString>("sText");
    QTest::newRow("milliseconds truncated") << 0.0015 << "1 ms";
    QTest::newRow("microseconds") << 2.5e-5 << "25 us";
    QTest::newRow("picoseconds") << 3e-12 << "3 ps";
    QTest::newRow("zero stands alone") << 0.0 << "0";
    // 59.96 rounded to one decimal is 60.0, and the text stays in seconds rather than becoming 1
    // min 0 sec.
    QTest::newRow("rounds to 60 sec") << 59.96 << "60 sec";
    QTest::newRow("seconds") << 2.54 << "2.5 sec";
    QTest::newRow("minutes") << 125.0 << "2 min 5 sec";
    QTest::newRow("hours") << 3725.0 << "1 h 2 min 5 sec";
    QTest::newRow("hours, no minutes") << 3605.0 << "1 h 0 min 5 sec";
    QTest::newRow("infinite") << qInf() << "inf sec";
}

void QvxCommonCalcTest::timeText()
{
    QFETCH(double, dSeconds);
    QFETCH(QString, sText);
    QCOMPARE(QVX_CommonCalc::sTimeText(dSeconds), sText);
}

void QvxCommonCalcTest::byteSizeText_data()
{
    QTest::addColumn<qint64>("llKiB");
    QTest::addColumn<QString>("sText");
    QTest::newRow("KiB") << qint64(512) << "512 KiByte";
    // The input counts KiB: 1536 are 1.5 MiB, and the fraction is dropped, unlike in the GiB rows
    // below.
    QTest::newRow("MiB truncated") << qint64(1536) << "1 MiByte";
    QTest::newRow("GiB two decimals") << qint64(1572864) << "1.5 GiByte";
    QTest::newRow("GiB rounded") << qint64(1024 * 1024 + 1024 * 1024 / 3) << "1.33 GiByte";
    // The qint64 comes first so the product 2147483648 is formed in 64 bits; as int it would
    // overflow.
    QTest::newRow("TiB") << qint64(2) * 1024 * 1024 * 1024 << "2 TiByte";
    QTest::newRow("PiB is empty") << qint64(1024) * 1024 * 1024 * 1024 << "";
}

void QvxCommonCalcTest::byteSizeText()
{
    QFETCH(qint64, llKiB);
    QFETCH(QString, sText);
    QCOMPARE(QVX_CommonCalc::sByteSizeText(llKiB), sText);
}

// 200 seeded random values and a few exact halves, rounded to 0 to 5
// decimals, against decimal's ROUND_HALF_UP (halves away from zero).
void QvxCommonCalcTest::roundingAgainstDecimal()
{
    std::mt19937 oRandom(1217);
    std::uniform_real_distribution<double> oValues(-5000.0, 5000.0);
    // These are exact in binary and so true ties: 2.25 to one decimal gives 2.3, -0.375 to two
    // gives -0.38.
    QVector<double> vdValues{2.25, -2.25, 0.125, -0.375, 2.5, -2.5};
    QVector<double> vdDecimals{1, 1, 2, 2, 0, 0};
    for (int i = 0; i < 200; ++i)
    {
        vdValues << oValues(oRandom);
        // Entry i belongs to value i; the count is kept as a double because bWriteDoubles() is
        // given such a vector, and is cast back for the call.
        vdDecimals << double(oRandom() % 6);
    }
    QVector<double> vdRounded;
    for (int i = 0; i < vdValues.size(); ++i)
        vdRounded << QVX_CommonCalc::dRoundDecimals(int32_t(vdDecimals.at(i)), vdValues.at(i));
    QVX_Oracle oOracle(QStringLiteral("rounding"));
    QVERIFY(oOracle.bWriteDoubles("values.f64", vdValues));
    QVERIFY(oOracle.bWriteDoubles("decimals.f64", vdDecimals));
    QVERIFY(oOracle.bWriteDoubles("rounded.f64", vdRounded));
    QVERIFY2(oOracle.bRun("round_half_up.py"), qPrintable(oOracle.sGetReport()));
}

void QvxCommonCalcTest::windowsAgainstScipy_data()
{
    QTest::addColumn<int>("lWindow");
    // The position in this list is the window id passed to vWindow(), so the order must follow the
    // ids; windowEdges() relies on 1, 4 and 5.
    const char* apszNames[] = {"Rectangle", "Triangle", "Cosine", "Sine",
                               "Hanning", "Hamming", "Blackman", "Blackman-Harris"};
    for (int i = 0; i < 8; ++i)
        QTest::newRow(apszNames[i]) << i;
}

void QvxCommonCalcTest::windowsAgainstScipy()
{
    QFETCH(int, lWindow);
    QVX_Oracle oOracle(QStringLiteral("window%1").arg(lWindow));
    const QVector<double> vdSizes{1, 2, 4, 7, 64, 1000};
    for (const double dSize : vdSizes)
    {
        // vWindow() scales the range in place, so a range of ones comes back as the window itself.
        QVector<double> vdRange(int(dSize), 1.0);
        QVX_CommonCalc::vWindow(vdRange.data(), vdRange.data() + vdRange.size(), lWindow);
        QVERIFY(oOracle.bWriteDoubles(QStringLiteral("w%1.f64").arg(int(dSize)), vdRange));
    }
    QVERIFY(oOracle.bWriteDoubles("sizes.f64", vdSizes));
    QVERIFY2(oOracle.bRun("windows.py", {QString::number(lWindow)}), qPrintable(oOracle.sGetReport()));
}

void QvxCommonCalcTest::windowEdges()
{
    // The four-sample values, and a range that is not all ones.
    QVector<double> vdTriangle(4, 1.0), vdHanning(4, 1.0), vdHamming(4, 1.0);
    QVX_CommonCalc::vWindow(vdTriangle.begin(), vdTriangle.end(), 1);
    QVX_CommonCalc::vWindow(vdHanning.begin(), vdHanning.end(), 4);
    QVX_CommonCalc::vWindow(vdHamming.begin(), vdHamming.end(), 5);
    QCOMPARE(vdTriangle, QVector<double>({0.0, 0.5, 1.0, 0.5}));
    for (int i = 0; i < 4; ++i)
    {
        // Hanning divides by N, giving 0.5 - 0.5 cos(2 pi i / 4) = 0, 0.5, 1, 0.5, while Hamming
        // divides by N - 1, giving equal ends of 0.08. The cosines need a tolerance.
        QVERIFY(qAbs(vdHanning.at(i) - QVector<double>{0.0, 0.5, 1.0, 0.5}.at(i)) < 1e-15);
        QVERIFY(qAbs(vdHamming.at(i) - QVector<double>{0.08, 0.77, 0.77, 0.08}.at(i)) < 1e-15);
    }
    // Odd N: symmetric about N/2 and never above 1.
    QVector<double> vdOdd(7, 2.0);
    QVX_CommonCalc::vWindow(vdOdd.begin(), vdOdd.end(), 1);
    // Value 0 has no partner, as 7 - 0 lies past the end; 1 pairs with 6 and 3 with 4.
    for (int i = 1; i < 7; ++i)
    {
        QVERIFY(vdOdd.at(i) <= 2.0);
        QCOMPARE(vdOdd.at(i), vdOdd.at(7 - i));
    }
    // One value stays, whatever the window (Hamming would divide by zero);
    // an unknown id and an empty range change nothing.
    for (int lWindow = 0; lWindow < 8; ++lWindow)
    {
        double dOne = 3.5;
        QVX_CommonCalc::vWindow(&dOne, &dOne + 1, lWindow);
        QCOMPARE(dOne, 3.5);
        QVX_CommonCalc::vWindow(&dOne, &dOne, lWindow);
        QCOMPARE(dOne, 3.5);
    }
    QVector<double> vdKept{1.0, 2.0, 3.0};
    // 8 and -1 are the nearest ids outside 0 to 7.
    QVX_CommonCalc::vWindow(vdKept.begin(), vdKept.end(), 8);
    QVX_CommonCalc::vWindow(vdKept.begin(), vdKept.end(), -1);
    QCOMPARE(vdKept, QVector<double>({1.0, 2.0, 3.0}));
}

QTEST_GUILESS_MAIN(QvxCommonCalcTest)
#include "qvxcommoncalc_test.moc"
