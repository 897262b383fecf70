// SPDX-License-Identifier: GPL-3.0-or-later
// Min/max reduction per pixel column, fed block by block, against a
// brute-force scan of each point's samples and against a ramp whose
// extremes are known without looking at the data; the shared reduction of
// a block in parts on the reduce helpers against the one-thread reduction.
#include "displays/thread/qvx_minmaxreducer.h"
#include "displays/thread/qvx_reduceteam.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Point = QVX_MinMaxReducer::Point;

// The column layout a display thread makes: lColumns points over the
// visible samples a ... b, neighbours sharing their boundary sample.
std::vector<Point> oLayout(int64_t a, int64_t b, int32_t lColumns)
{
    std::vector<Point> vo(static_cast<size_t>(lColumns));
    for (int32_t x = 0; x < lColumns; ++x) {
        vo[x].llFirst = a + (int64_t(x) * (b - a)) / lColumns;
        vo[x].llLast = a + (int64_t(x + 1) * (b - a)) / lColumns;
    }
    return vo;
}

template <class T> std::vector<T> oSignal(int64_t n, bool bRamp, uint32_t dwSeed)
{
    std::vector<T> v(static_cast<size_t>(n));
    std::mt19937 oGen(dwSeed);
    for (int64_t i = 0; i < n; ++i) {
        if (bRamp)
            v[i] = static_cast<T>(i % 30000 - 15000);
        else if (std::is_same<T, double>::value)
            v[i] = static_cast<T>(std::uniform_real_distribution<double>(-1e6, 1e6)(oGen));
        else
            v[i] = static_cast<T>(std::uniform_int_distribution<int64_t>(
                std::numeric_limits<T>::min(), std::numeric_limits<T>::max())(oGen));
    }
    return v;
}

// Feeds the blocks that cover a ... b (the first one starting at a rounded
// down to the block length) and returns the first point whose extremes
// differ from the oracle, -1 when all agree.
template <class T>
int32_t lReduceAndCheck(int64_t n, int64_t a, int64_t b, int32_t lColumns, int64_t llBlock,
                        bool bRamp, QString& sWhy)
{
    const std::vector<T> v = oSignal<T>(n, bRamp, 4711u);
    std::vector<Point> vo = oLayout(a, b, lColumns);
    const int32_t lFormat = std::is_same<T, int16_t>::value ? QVX_MinMaxReducer::FORMAT_INT16
                            : std::is_same<T, double>::value ? QVX_MinMaxReducer::FORMAT_DOUBLE
                                                             : QVX_MinMaxReducer::FORMAT_INT32;
    QVX_MinMaxReducer oReducer;
    oReducer.vStart(vo.data(), lColumns, a);
    int32_t lCompleted = 0;
    for (int64_t s = (a / llBlock) * llBlock; s <= b && !oReducer.bIsDone(); s += llBlock) {
        const int64_t llEnd = std::min(s + llBlock, n);
        const int32_t lDone = oReducer.lReduceBlock(v.data() + s, lFormat, s, llEnd);
        if (lDone < 0) {
            sWhy = QStringLiteral("format refused");
            return 0;
        }
        lCompleted += lDone;
        if (lCompleted != oReducer.lGetPointCounter()) {
            sWhy = QStringLiteral("completion count %1 != counter %2").arg(lCompleted).arg(oReducer.lGetPointCounter());
            return lCompleted;
        }
    }
    if (!oReducer.bIsDone() || oReducer.bIsCarrying()) {
        sWhy = QStringLiteral("stopped at point %1 of %2").arg(oReducer.lGetPointCounter()).arg(lColumns);
        return oReducer.lGetPointCounter();
    }
    for (int32_t m = 0; m < lColumns; ++m) {
        double dMin, dMax;
        if (bRamp) {
            // The ramp rises by one per sample and wraps every 30000 samples.
            const int64_t llFirst = vo[m].llFirst, llLast = vo[m].llLast;
            const bool bWraps = llFirst / 30000 != llLast / 30000;
            dMin = bWraps ? -15000.0 : double(llFirst % 30000 - 15000);
            dMax = bWraps ? 14999.0 : double(llLast % 30000 - 15000);
        } else {
            dMin = dMax = double(v[vo[m].llFirst]);
            for (int64_t i = vo[m].llFirst; i <= vo[m].llLast; ++i) {
                dMin = std::min(dMin, double(v[i]));
                dMax = std::max(dMax, double(v[i]));
            }
        }
        if (vo[m].dRawMin != dMin || vo[m].dRawMax != dMax) {
            sWhy = QStringLiteral("point %1 [%2;%3]: min %4 max %5, expected %6 %7")
                       .arg(m).arg(vo[m].llFirst).arg(vo[m].llLast).arg(vo[m].dRawMin)
                       .arg(vo[m].dRawMax).arg(dMin).arg(dMax);
            return m;
        }
    }
    return -1;
}

// Reduces three channels of one signal, shifted against each other, with
// the blocks in parts on the reduce helpers and again one block after
// another on this thread; true when every point of every channel is the
// same to the bit (a NaN compared as its bits), else the first difference
// in sWhy.
template <class T>
bool bSharedMatchesSequential(const std::vector<T>& v, const std::vector<Point>& voLayout, int64_t a,
                              int64_t llBlock, QString& sWhy)
{
    constexpr int kChannels = 3;
    const int64_t n = static_cast<int64_t>(v.size()) - 2;  // room for the shifts
    const int32_t lFormat = std::is_same<T, int16_t>::value ? QVX_MinMaxReducer::FORMAT_INT16
                            : std::is_same<T, double>::value ? QVX_MinMaxReducer::FORMAT_DOUBLE
                                                             : QVX_MinMaxReducer::FORMAT_INT32;
    const int32_t lColumns = static_cast<int32_t>(voLayout.size());
    std::vector<std::vector<Point>> voShared(kChannels, voLayout), voAlone(kChannels, voLayout);
    QVX_MinMaxReducer aoShared[kChannels], aoAlone[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        aoShared[c].vStart(voShared[size_t(c)].data(), lColumns, a);
        aoAlone[c].vStart(voAlone[size_t(c)].data(), lColumns, a);
    }
    for (int64_t s = (a / llBlock) * llBlock; s < n; s += llBlock) {
        const int64_t llEnd = std::min(s + llBlock, n);
        QVX_ReduceTeam::BlockChannel aoBlock[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            // The last channel is shorter: its block ends early.
            const int64_t llChannelEnd = c == kChannels - 1 ? std::min(llEnd, n - llBlock / 3) : llEnd;
            aoBlock[c] = {&aoShared[c], v.data() + c + s, llChannelEnd};
            aoAlone[c].lReduceBlock(v.data() + c + s, lFormat, s, llChannelEnd);
        }
        QVX_ReduceTeam::vReduceBlock(aoBlock, kChannels, lFormat, s);
        for (int c = 0; c < kChannels; ++c) {
            if (aoShared[c].lGetPointCounter() != aoAlone[c].lGetPointCounter() ||
                aoShared[c].llGetReadPos() != aoAlone[c].llGetReadPos() ||
                aoShared[c].bIsCarrying() != aoAlone[c].bIsCarrying()) {
                sWhy = QStringLiteral("channel %1 after the block at %2: counter %3 / %4, read position %5 / %6")
                           .arg(c).arg(s).arg(aoShared[c].lGetPointCounter()).arg(aoAlone[c].lGetPointCounter())
                           .arg(aoShared[c].llGetReadPos()).arg(aoAlone[c].llGetReadPos());
                return false;
            }
        }
    }
    for (int c = 0; c < kChannels; ++c) {
        for (int32_t m = 0; m < lColumns; ++m) {
            const Point& roS = voShared[size_t(c)][size_t(m)];
            const Point& roA = voAlone[size_t(c)][size_t(m)];
            if (std::memcmp(&roS.dRawMin, &roA.dRawMin, sizeof(double)) != 0 ||
                std::memcmp(&roS.dRawMax, &roA.dRawMax, sizeof(double)) != 0) {
                sWhy = QStringLiteral("channel %1 point %2: %3 %4 shared, %5 %6 alone")
                           .arg(c).arg(m).arg(roS.dRawMin).arg(roS.dRawMax).arg(roA.dRawMin).arg(roA.dRawMax);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

class QvxMinMaxReducerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reduceMatchesOracle_data();
    void reduceMatchesOracle();
    void pointsWaitForTheirBlock();
    void unknownFormatAndNoData();
    void pointOutsideContractStaysInBlock();
    void sharedBlocksMatchOneThread_data();
    void sharedBlocksMatchOneThread();
};

void QvxMinMaxReducerTest::reduceMatchesOracle_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<qlonglong>("samples");
    QTest::addColumn<qlonglong>("first");
    QTest::addColumn<qlonglong>("last");
    QTest::addColumn<int>("columns");
    QTest::addColumn<qlonglong>("block");
    QTest::addColumn<bool>("ramp");
    QTest::newRow("100k int16 on 4000, block 4096")
        << 0 << 100000LL << 0LL << 99999LL << 4000 << 4096LL << false;
    // Point 1 starts at sample 99, the last sample of block 0.
    QTest::newRow("point starts at a block's last sample")
        << 0 << 1000LL << 0LL << 999LL << 10 << 100LL << false;
    QTest::newRow("points span many blocks") << 0 << 1000LL << 0LL << 999LL << 3 << 64LL << false;
    QTest::newRow("one-sample blocks") << 0 << 500LL << 0LL << 499LL << 37 << 1LL << false;
    QTest::newRow("one block for all") << 0 << 100000LL << 0LL << 99999LL << 4000 << 100000LL << false;
    QTest::newRow("more columns than samples") << 0 << 100LL << 0LL << 99LL << 4000 << 16LL << false;
    QTest::newRow("zoomed view inside the record")
        << 0 << 200000LL << 123457LL << 150001LL << 4000 << 8192LL << false;
    QTest::newRow("odd block, unaligned view") << 0 << 50000LL << 333LL << 49000LL << 977 << 1013LL << false;
    QTest::newRow("int32 full range") << 2 << 100000LL << 0LL << 99999LL << 4000 << 4096LL << false;
    QTest::newRow("double") << 1 << 100000LL << 17LL << 99998LL << 4000 << 3000LL << false;
    QTest::newRow("int16 ramp, known extremes")
        << 0 << 1000000LL << 0LL << 999999LL << 4000 << 65536LL << true;
    QTest::newRow("double ramp, known extremes")
        << 1 << 200000LL << 5LL << 199990LL << 4000 << 7777LL << true;
}

void QvxMinMaxReducerTest::reduceMatchesOracle()
{
    QFETCH(int, format);
    QFETCH(qlonglong, samples);
    QFETCH(qlonglong, first);
    QFETCH(qlonglong, last);
    QFETCH(int, columns);
    QFETCH(qlonglong, block);
    QFETCH(bool, ramp);
    QString sWhy;
    int32_t lBad;
    if (format == 0)
        lBad = lReduceAndCheck<int16_t>(samples, first, last, columns, block, ramp, sWhy);
    else if (format == 1)
        lBad = lReduceAndCheck<double>(samples, first, last, columns, block, ramp, sWhy);
    else
        lBad = lReduceAndCheck<int32_t>(samples, first, last, columns, block, ramp, sWhy);
    QVERIFY2(lBad < 0, qPrintable(sWhy));
}

void QvxMinMaxReducerTest::pointsWaitForTheirBlock()
{
    // Two points after a gap: the first block holds none of their samples.
    std::vector<int16_t> v(300);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(i);
    std::vector<Point> vo(2);
    vo[0].llFirst = 150;
    vo[0].llLast = 210;
    vo[1].llFirst = 210;
    vo[1].llLast = 299;
    QVX_MinMaxReducer oReducer;
    oReducer.vStart(vo.data(), 2, 150);
    QCOMPARE(oReducer.lReduceBlock(v.data(), 0, 0, 100), 0);
    QCOMPARE(oReducer.llGetReadPos(), qint64(150));
    QVERIFY(!oReducer.bIsCarrying());
    QCOMPARE(oReducer.lReduceBlock(v.data() + 100, 0, 100, 200), 0);
    QVERIFY(oReducer.bIsCarrying());
    QCOMPARE(oReducer.llGetReadPos(), qint64(200));
    QCOMPARE(oReducer.lReduceBlock(v.data() + 200, 0, 200, 300), 2);
    QVERIFY(oReducer.bIsDone());
    QCOMPARE(vo[0].dRawMin, 150.0);
    QCOMPARE(vo[0].dRawMax, 210.0);
    QCOMPARE(vo[1].dRawMin, 210.0);
    QCOMPARE(vo[1].dRawMax, 299.0);
}

void QvxMinMaxReducerTest::unknownFormatAndNoData()
{
    std::vector<int16_t> v(10, 5);
    std::vector<Point> vo(1);
    vo[0].llLast = 9;
    QVX_MinMaxReducer oReducer;
    oReducer.vStart(vo.data(), 1, 0);
    QCOMPARE(oReducer.lReduceBlock(v.data(), 3, 0, 10), -1);
    QCOMPARE(oReducer.lReduceBlock(nullptr, 0, 0, 10), 0);
    QCOMPARE(oReducer.lReduceBlock(v.data(), 0, 0, 0), 0);
    QCOMPARE(oReducer.lGetPointCounter(), 0);
    QCOMPARE(oReducer.lReduceBlock(v.data(), 0, 0, 10), 1);
    QCOMPARE(vo[0].dRawMax, 5.0);
}

void QvxMinMaxReducerTest::pointOutsideContractStaysInBlock()
{
    // A falling range (point 1 ends before point 0) and a reversed one must
    // not read outside the block; they take the nearest sample read.
    std::vector<int32_t> v = {7, 1, 9, 4, 3, 8};
    std::vector<Point> vo(3);
    vo[0] = Point{2, 4, 0, 0};
    vo[1] = Point{1, 1, 0, 0};
    vo[2] = Point{5, 3, 0, 0};
    QVX_MinMaxReducer oReducer;
    oReducer.vStart(vo.data(), 3, 0);
    QCOMPARE(oReducer.lReduceBlock(v.data(), 2, 0, 6), 3);
    QCOMPARE(vo[0].dRawMin, 3.0);
    QCOMPARE(vo[0].dRawMax, 9.0);
    QCOMPARE(vo[1].dRawMin, 3.0);  // sample 4, where the read position stood
    QCOMPARE(vo[2].dRawMax, 8.0);  // taken as the single sample 5
}

void QvxMinMaxReducerTest::sharedBlocksMatchOneThread_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<qlonglong>("samples");
    QTest::addColumn<qlonglong>("first");
    QTest::addColumn<qlonglong>("last");
    QTest::addColumn<int>("columns");
    QTest::addColumn<qlonglong>("block");
    QTest::addColumn<int>("layout");  // 0 as the display lays out, 1 a falling range, 2 overlapping neighbours
    // The display thread's full re-reduction: 4000 columns over long
    // blocks, many parts per block, points across every block end.
    QTest::newRow("int16, 4000 columns, 512 Ki blocks") << 0 << 3000000LL << 0LL << 2999999LL << 4000 << 524288LL << 0;
    QTest::newRow("int16, zoomed, unaligned") << 0 << 2000000LL << 77777LL << 1900001LL << 3999 << 300007LL << 0;
    QTest::newRow("int16, more columns than part samples") << 0 << 400000LL << 0LL << 399999LL << 200000 << 131072LL << 0;
    QTest::newRow("int32") << 2 << 1500000LL << 3LL << 1499990LL << 4000 << 262144LL << 0;
    QTest::newRow("double with NaNs") << 1 << 1500000LL << 0LL << 1499999LL << 1000 << 262144LL << 0;
    QTest::newRow("falling range inside a block") << 0 << 1000000LL << 0LL << 999999LL << 4000 << 524288LL << 1;
    QTest::newRow("points spanning blocks") << 0 << 1000000LL << 0LL << 999999LL << 7 << 65536LL << 0;
    QTest::newRow("overlapping neighbours") << 0 << 1000000LL << 0LL << 999999LL << 4000 << 524288LL << 2;
}

void QvxMinMaxReducerTest::sharedBlocksMatchOneThread()
{
    QFETCH(int, format);
    QFETCH(qlonglong, samples);
    QFETCH(qlonglong, first);
    QFETCH(qlonglong, last);
    QFETCH(int, columns);
    QFETCH(qlonglong, block);
    QFETCH(int, layout);
    std::vector<Point> vo = oLayout(first, last, columns);
    if (layout == 1) {
        // Outside the contract: one point's range falls behind its
        // neighbour's; the one-thread reduction still defines the result.
        vo[1234].llLast = vo[1234].llFirst - 50;
        vo[1235].llFirst -= 400;
    } else if (layout == 2) {
        // Still rising, but each point starts before its neighbour's last
        // sample: it reads from there on, as one thread reads it.
        for (size_t m = 1; m < vo.size(); ++m)
            vo[m].llFirst -= 3;
    }
    QString sWhy;
    bool bSame;
    if (format == 1) {
        std::vector<double> v = oSignal<double>(samples + 2, false, 99u);
        for (size_t i = 1000; i < v.size(); i += 77777)
            v[i] = std::nan("");
        bSame = bSharedMatchesSequential(v, vo, first, block, sWhy);
    } else if (format == 2) {
        bSame = bSharedMatchesSequential(oSignal<int32_t>(samples + 2, false, 99u), vo, first, block, sWhy);
    } else {
        bSame = bSharedMatchesSequential(oSignal<int16_t>(samples + 2, false, 99u), vo, first, block, sWhy);
    }
    QVERIFY2(bSame, qPrintable(sWhy));
}

QTEST_APPLESS_MAIN(QvxMinMaxReducerTest)
#include "qvxminmaxreducer_test.moc"
