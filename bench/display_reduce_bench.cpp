// SPDX-License-Identifier: GPL-3.0-or-later
// The display threads' min/max reduction: 4 channels x 100 M int16
// samples of one in-memory storage group reduced block by block into 4000
// pixel columns, each block scanned once for all channels. Reported in
// samples/s (items) and as a ratio to two plain passes over the same data:
// a memcpy of every block and a naive min/max scan of every channel
// (counters "x_memcpy" and "x_scan", 1.0 = as fast; both one thread, the
// reduction shares a long block in parts of whole points with the display
// threads' reduce helpers as those threads do, "helpers" of them; each
// pass also right after a memcpy pass, "x_memcpy_paired" the median of
// those pairs' ratios, which a moving load leaves comparable). The view benchmarks
// reduce 4000 visible samples inside the 100 M-sample channels and inside
// 10 k-sample channels: the cost follows the visible samples, not the
// record length. The double form runs on a smaller group (8 M samples per
// channel) to keep the memory use bounded. The spread row reduces 16
// channels of 1 M and 10 M samples and places every point in its
// channel's band through the spread thread's conversions; "x_analog" is
// its time over the same reduction with the analog conversion, "x_memcpy"
// as above. Its point memory is 16 × 4000 points whatever the length.
#include <benchmark/benchmark.h>

#include "displays/thread/qvx_minmaxreducer.h"
#include "displays/thread/qvx_reduceteam.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplaythread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

namespace {

constexpr int kChannels = 4;
constexpr int32_t kColumns = 4000;
constexpr int64_t kBlock = 512 * 1024;  // samples per channel and block
constexpr int64_t kLongRecord = 100000000;
constexpr int64_t kShortRecord = 10000;
constexpr int64_t kDoubleRecord = 8 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

template <class T> struct Group
{
    int64_t llSamples = 0;
    std::vector<std::vector<T>> voChannels;
};

// A sine with noise per channel, seeded, so that the extremes move around.
template <class T> Group<T> oMakeGroup(int64_t llSamples)
{
    Group<T> o;
    o.llSamples = llSamples;
    std::mt19937 oGen(1234);
    std::uniform_int_distribution<int> oNoise(-200, 200);
    o.voChannels.resize(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        auto& v = o.voChannels[c];
        v.resize(static_cast<size_t>(o.llSamples));
        for (int64_t i = 0; i < o.llSamples; ++i)
            v[i] = static_cast<T>(20000.0 * std::sin(i * 0.0001 * (c + 1)) + oNoise(oGen));
    }
    return o;
}

// Built once per record length and kept for the whole run.
template <class T> const Group<T>& oGroup(int64_t llSamples)
{
    static Group<T> s_oLong = oMakeGroup<T>(std::is_same<T, int16_t>::value ? kLongRecord : kDoubleRecord);
    static Group<T> s_oShort = oMakeGroup<T>(kShortRecord);
    return llSamples == kShortRecord ? s_oShort : s_oLong;
}

std::vector<QVX_MinMaxReducer::Point> oLayout(int64_t a, int64_t b)
{
    std::vector<QVX_MinMaxReducer::Point> vo(kColumns);
    for (int32_t x = 0; x < kColumns; ++x) {
        vo[x].llFirst = a + (int64_t(x) * (b - a)) / kColumns;
        vo[x].llLast = a + (int64_t(x + 1) * (b - a)) / kColumns;
    }
    return vo;
}

template <class T> int32_t lFormat()
{
    return std::is_same<T, int16_t>::value ? QVX_MinMaxReducer::FORMAT_INT16
                                           : QVX_MinMaxReducer::FORMAT_DOUBLE;
}

// One reduction pass over samples a ... b of every channel, block by block
// as the display thread reads them.
template <class T>
void vReduce(const Group<T>& oData, int64_t a, int64_t b,
             std::vector<std::vector<QVX_MinMaxReducer::Point>>& voPoints)
{
    QVX_MinMaxReducer aoReducer[kChannels];
    for (int c = 0; c < kChannels; ++c)
        aoReducer[c].vStart(voPoints[c].data(), kColumns, a);
    for (int64_t s = (a / kBlock) * kBlock; s <= b; s += kBlock) {
        const int64_t llEnd = std::min(s + kBlock, oData.llSamples);
        auto fnReduce = [&](int32_t c) {
            aoReducer[c].lReduceBlock(oData.voChannels[size_t(c)].data() + s, lFormat<T>(), s, llEnd);
        };
        // As the display thread: a long block in parts on the reduce
        // helpers, a short one's on this thread.
        if ((llEnd - s) * kChannels >= 256 * 1024) {
            QVX_ReduceTeam::BlockChannel aoShared[kChannels];
            for (int c = 0; c < kChannels; ++c)
                aoShared[c] = {&aoReducer[c], oData.voChannels[size_t(c)].data() + s, llEnd};
            QVX_ReduceTeam::vReduceBlock(aoShared, kChannels, lFormat<T>(), s);
        } else
            for (int32_t c = 0; c < kChannels; ++c)
                fnReduce(c);
    }
}

template <class T> void vMemcpyPass(const Group<T>& oData, std::vector<T>& vTarget)
{
    for (int64_t s = 0; s < oData.llSamples; s += kBlock) {
        const int64_t n = std::min(kBlock, oData.llSamples - s);
        for (int c = 0; c < kChannels; ++c) {
            std::memcpy(vTarget.data(), oData.voChannels[c].data() + s, size_t(n) * sizeof(T));
            benchmark::DoNotOptimize(vTarget.data());
        }
    }
    benchmark::ClobberMemory();
}

template <class T> void vScanPass(const Group<T>& oData)
{
    for (int c = 0; c < kChannels; ++c) {
        const T* p = oData.voChannels[c].data();
        T tMin = p[0], tMax = p[0];
        for (int64_t i = 1; i < oData.llSamples; ++i) {
            tMin = std::min(tMin, p[i]);
            tMax = std::max(tMax, p[i]);
        }
        benchmark::DoNotOptimize(tMin);
        benchmark::DoNotOptimize(tMax);
    }
}

// Best of five, in seconds: the baselines are measured in this process so
// that the ratios compare like with like on this machine.
template <class F> double dBestOf(F&& fPass)
{
    double dBest = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        fPass();
        dBest = std::min(dBest, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return dBest;
}

template <class T> void BM_ReduceWhole(benchmark::State& roState)
{
    const Group<T>& oData = oGroup<T>(kLongRecord);
    std::vector<T> vTarget(kBlock);
    const double dMemcpy = dBestOf([&] { vMemcpyPass(oData, vTarget); });
    const double dScan = dBestOf([&] { vScanPass(oData); });

    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels,
                                                                oLayout(0, oData.llSamples - 1));
    // Each pass right after a memcpy pass of the same blocks: on a shared
    // machine whose load moves from second to second the pairs' ratios
    // compare like with like ("x_memcpy_paired", the median pair).
    double dTotal = 0.0;
    std::vector<double> vdPairs;
    for (auto _ : roState) {
        const auto t0 = Clock::now();
        vMemcpyPass(oData, vTarget);
        const auto t1 = Clock::now();
        vReduce(oData, 0, oData.llSamples - 1, voPoints);
        const double dPass = std::chrono::duration<double>(Clock::now() - t1).count();
        roState.SetIterationTime(dPass);
        dTotal += dPass;
        vdPairs.push_back(dPass / std::chrono::duration<double>(t1 - t0).count());
        benchmark::DoNotOptimize(voPoints[0][kColumns - 1].dRawMax);
    }
    const double dPerPass = dTotal / double(roState.iterations());
    std::sort(vdPairs.begin(), vdPairs.end());
    roState.SetItemsProcessed(roState.iterations() * oData.llSamples * kChannels);
    roState.SetBytesProcessed(roState.iterations() * oData.llSamples * kChannels * int64_t(sizeof(T)));
    roState.counters["x_memcpy"] = dPerPass / dMemcpy;
    roState.counters["x_memcpy_paired"] = vdPairs.empty() ? 0.0 : vdPairs[vdPairs.size() / 2];
    roState.counters["x_scan"] = dPerPass / dScan;
    roState.counters["ms_per_pass"] = dPerPass * 1e3;
    roState.counters["helpers"] = QVX_ReduceTeam::lHelpers();
}

// 4000 visible samples in the middle of a record of range(0) samples: the
// same work on a 100 M-sample and on a 10 k-sample channel.
template <class T> void BM_ReduceView(benchmark::State& roState)
{
    const Group<T>& oData = oGroup<T>(roState.range(0));
    const int64_t a = oData.llSamples / 2 - 2000;
    const int64_t b = a + 4000 - 1;
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels, oLayout(a, b));
    for (auto _ : roState) {
        vReduce(oData, a, b, voPoints);
        benchmark::DoNotOptimize(voPoints[0][kColumns - 1].dRawMax);
    }
    roState.SetItemsProcessed(roState.iterations() * (b - a + 1) * kChannels);
}

constexpr int kSpreadChannels = 16;

// The two threads' conversions, reachable from here.
class SpreadConversions : public QVX_SpreadDisplayThread
{
public:
    explicit SpreadConversions(QVX_SpreadChannelScaleTable* po)
        : QVX_SpreadDisplayThread(po, 2000, kColumns, nullptr, nullptr, 0, 0)
    {
    }
    double dValue(QVX_FileChannel* po, double dRaw) { return rawToValue(1000, 32767, 0, po, dRaw); }
    int32_t lPixel(QVX_FileChannel* po, double v) { return valueToPixelY(1999, po, v); }
};

class AnalogConversions : public QVX_AnalogDisplayThread
{
public:
    AnalogConversions() : QVX_AnalogDisplayThread(2000, kColumns, nullptr, nullptr, 0, 0)
    {
        m_oCurrentArea.dYMin = -1000;
        m_oCurrentArea.dYMax = 1000;
    }
    double dValue(QVX_FileChannel* po, double dRaw) { return rawToValue(1000, 32767, 0, po, dRaw); }
    int32_t lPixel(QVX_FileChannel* po, double v) { return valueToPixelY(1999, po, v); }
};

struct SpreadGroup
{
    int64_t llSamples = 0;
    std::vector<std::vector<int16_t>> voChannels;
};

const SpreadGroup& oSpreadGroup(int64_t llSamples)
{
    static std::vector<std::unique_ptr<SpreadGroup>> s_vo;
    for (const auto& po : s_vo)
        if (po->llSamples == llSamples)
            return *po;
    // One group at a time keeps the memory bounded.
    s_vo.clear();
    auto po = std::make_unique<SpreadGroup>();
    po->llSamples = llSamples;
    std::mt19937 oGen(99);
    std::uniform_int_distribution<int> oNoise(-200, 200);
    po->voChannels.resize(kSpreadChannels);
    for (int c = 0; c < kSpreadChannels; ++c) {
        auto& v = po->voChannels[c];
        v.resize(static_cast<size_t>(llSamples));
        for (int64_t i = 0; i < llSamples; ++i)
            v[i] = static_cast<int16_t>(20000.0 * std::sin(i * 0.0001 * (c + 1)) + oNoise(oGen));
    }
    s_vo.push_back(std::move(po));
    return *s_vo.back();
}

// Reduction of all channels block by block, then every point's minimum
// and maximum to pixels with the thread's conversions.
template <class Conv>
int64_t llReduceAndPlace(const SpreadGroup& oData, Conv& roConv, std::vector<std::unique_ptr<QVX_FileAIChannel>>& vo,
                         std::vector<std::vector<QVX_MinMaxReducer::Point>>& voPoints)
{
    std::vector<QVX_MinMaxReducer> voReducer(kSpreadChannels);
    for (int c = 0; c < kSpreadChannels; ++c)
        voReducer[c].vStart(voPoints[c].data(), kColumns, 0);
    for (int64_t s = 0; s < oData.llSamples; s += kBlock) {
        const int64_t llEnd = std::min(s + kBlock, oData.llSamples);
        for (int c = 0; c < kSpreadChannels; ++c)
            voReducer[c].lReduceBlock(oData.voChannels[c].data() + s, QVX_MinMaxReducer::FORMAT_INT16, s, llEnd);
    }
    int64_t llSum = 0;
    for (int c = 0; c < kSpreadChannels; ++c)
        for (const QVX_MinMaxReducer::Point& p : voPoints[c])
            llSum += roConv.lPixel(vo[c].get(), roConv.dValue(vo[c].get(), p.dRawMin))
                     + roConv.lPixel(vo[c].get(), roConv.dValue(vo[c].get(), p.dRawMax));
    return llSum;
}

void BM_ReduceSpreadBands(benchmark::State& roState)
{
    const SpreadGroup& oData = oSpreadGroup(roState.range(0));
    QVX_SpreadChannelScaleTable oScales;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vo;
    for (int c = 0; c < kSpreadChannels; ++c) {
        vo.push_back(std::make_unique<QVX_FileAIChannel>(c + 1));
        oScales.bInsertDefault(c + 1, vo.back().get());
    }
    SpreadConversions oSpread(&oScales);
    AnalogConversions oAnalog;
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kSpreadChannels, oLayout(0, oData.llSamples - 1));
    std::vector<int16_t> vTarget(kBlock);
    const double dMemcpy = dBestOf([&] {
        for (int64_t s = 0; s < oData.llSamples; s += kBlock) {
            const int64_t n = std::min(kBlock, oData.llSamples - s);
            for (int c = 0; c < kSpreadChannels; ++c) {
                std::memcpy(vTarget.data(), oData.voChannels[c].data() + s, size_t(n) * sizeof(int16_t));
                benchmark::DoNotOptimize(vTarget.data());
            }
        }
        benchmark::ClobberMemory();
    });
    const double dAnalog = dBestOf([&] { benchmark::DoNotOptimize(llReduceAndPlace(oData, oAnalog, vo, voPoints)); });
    double dTotal = 0.0;
    for (auto _ : roState) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(llReduceAndPlace(oData, oSpread, vo, voPoints));
        const double dPass = std::chrono::duration<double>(Clock::now() - t0).count();
        roState.SetIterationTime(dPass);
        dTotal += dPass;
    }
    const double dPerPass = dTotal / double(roState.iterations());
    roState.SetItemsProcessed(roState.iterations() * oData.llSamples * kSpreadChannels);
    roState.counters["x_memcpy"] = dPerPass / dMemcpy;
    roState.counters["x_analog"] = dPerPass / dAnalog;
    roState.counters["point_kB"] =
        double(kSpreadChannels) * kColumns * sizeof(QVX_MinMaxReducer::Point) / 1024.0;
}

}  // namespace

BENCHMARK(BM_ReduceSpreadBands)->Arg(1000000)->Arg(10000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReduceWhole, int16_t)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReduceWhole, double)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReduceView, int16_t)->Arg(kLongRecord)->Arg(kShortRecord)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
