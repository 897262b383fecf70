// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT display's reduction: 4 spectrum channels of 2^20 ... 2^24 bins
// (doubles) onto 2000 pixel columns, with the column layout the FFT
// display thread uses (linear, or logarithmic from its own column mapping,
// bins at 0 Hz left out) and the framework's min/max reducer, block by
// block as the thread reads them (1 M bins per block, the same block
// buffer every time, so the input is never held whole). Reported as the
// ratio to a memcpy of the same bins ("x_memcpy", one scan) and to a bare
// min/max pass over them ("x_minmax"), and "rss_mb", the peak resident
// memory, which stays flat as the bin count grows (the pass keeps 2000
// points per channel). "Redraw" times a repaint of the kept points on the
// FFT screen at each bin count: it does not depend on the bin count.
// Arguments: log2 of the bin count, and 1 for the logarithmic axis.
//
// The histogram rows: "HistogramReduce" is the histogram display's pass
// (the framework's linear min/max columns) over 4 count channels of 2^12
// ... 2^20 bins, as the ratio to a memcpy of the same bins. "HistogramBars"
// redraws 4 channels of 2^12 ... 2^16 single-count points as bars (tab
// mode) and reports "x_fft", the ratio to the FFT screen's redraw of as
// many points as lines, and "us_per_kpoint", which stays flat as the bin
// count grows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "../displays/qvx_minmaxreducer.h"
#include "channelunitscaling.h"
#include "qvx_datarequestsettings.h"
#include "qvx_displaydata.h"
#include "qvx_fileaichannel.h"
#include "qvx_fftdisplayscreen.h"
#include "qvx_fftdisplaythread.h"
#include "qvx_histogramdisplayscreen.h"

namespace {

constexpr int kChannels = 4;
constexpr int32_t kColumns = 2000;
constexpr int64_t kBlock = 1 << 20;

using Clock = std::chrono::steady_clock;

double dPeakRssMb()
{
    struct rusage o;
    getrusage(RUSAGE_SELF, &o);
    return o.ru_maxrss / 1024.0;
}

// One block of a spectrum per channel: a noise floor near -120 dB and a
// peak; reused as every block of the record.
const std::vector<std::vector<double>>& voBlock()
{
    static std::vector<std::vector<double>> vo = [] {
        std::vector<std::vector<double>> v(kChannels, std::vector<double>(kBlock));
        std::mt19937 oRandom(11);
        std::uniform_real_distribution<double> oNoise(-130.0, -110.0);
        for (int c = 0; c < kChannels; ++c) {
            for (double& d : v[c])
                d = oNoise(oRandom);
            v[c][size_t(1000 + 7000 * c)] = -2.0;
        }
        return v;
    }();
    return vo;
}

// The column ranges of a record of llBins bins (bin width 1 Hz, bin i at
// i Hz), as the FFT display thread lays them out: column x from
// columnStart(x) to columnStart(x + 1), rounded to bins.
std::vector<QVX_MinMaxReducer::Point> voLayout(int64_t llBins, bool bLog)
{
    std::vector<QVX_MinMaxReducer::Point> vo;
    vo.reserve(kColumns);
    const double dXMax = double(llBins - 1);
    auto dStart = [&](int32_t x) {
        return bLog ? QVX_FFTDisplayThread::dLogColumnValue(nullptr, kColumns, 0.0, dXMax, x - 0.5)
                    : dXMax * x / kColumns;
    };
    for (int32_t x = 0; x < kColumns; ++x) {
        int64_t d = std::max<int64_t>(std::llround(dStart(x)), bLog ? 1 : 0);
        int64_t e = std::min<int64_t>(std::llround(dStart(x + 1)), llBins - 1);
        if (e < d)
            e = d;
        if (d > llBins - 1)
            continue;
        QVX_MinMaxReducer::Point o;
        o.llFirst = d;
        o.llLast = e;
        vo.push_back(o);
    }
    return vo;
}

// One reduction of all channels; returns the points kept.
int64_t llReduce(int64_t llBins, const std::vector<QVX_MinMaxReducer::Point>& voTemplate,
                 std::vector<std::vector<QVX_MinMaxReducer::Point>>& voPoints)
{
    QVX_MinMaxReducer aoReducer[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        voPoints[c] = voTemplate;
        aoReducer[c].vStart(voPoints[c].data(), int32_t(voPoints[c].size()), voTemplate.front().llFirst);
    }
    const auto& vo = voBlock();
    const int64_t llStart = voTemplate.front().llFirst - voTemplate.front().llFirst % kBlock;
    for (int64_t s = llStart; s < llBins; s += kBlock) {
        const int64_t llEnd = std::min(s + kBlock, llBins);
        bool bDone = true;
        for (int c = 0; c < kChannels; ++c) {
            aoReducer[c].lReduceBlock(vo[c].data(), QVX_MinMaxReducer::FORMAT_DOUBLE, s, llEnd);
            bDone = bDone && aoReducer[c].bIsDone();
        }
        if (bDone)
            break;
    }
    int64_t n = 0;
    for (int c = 0; c < kChannels; ++c)
        n += aoReducer[c].lGetPointCounter();
    return n;
}

double dMemcpySeconds(int64_t llBins)
{
    static std::vector<double> vdScratch(kBlock);
    const auto& vo = voBlock();
    const auto t0 = Clock::now();
    for (int64_t s = 0; s < llBins; s += kBlock)
        for (int c = 0; c < kChannels; ++c)
            std::memcpy(vdScratch.data(), vo[c].data(), size_t(std::min(kBlock, llBins - s)) * sizeof(double));
    benchmark::DoNotOptimize(vdScratch.data());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double dMinMaxSeconds(int64_t llBins)
{
    const auto& vo = voBlock();
    double dMin = 1e300, dMax = -1e300;
    const auto t0 = Clock::now();
    for (int64_t s = 0; s < llBins; s += kBlock)
        for (int c = 0; c < kChannels; ++c) {
            const double* p = vo[c].data();
            const int64_t n = std::min(kBlock, llBins - s);
            for (int64_t i = 0; i < n; ++i) {
                dMin = std::min(dMin, p[i]);
                dMax = std::max(dMax, p[i]);
            }
        }
    benchmark::DoNotOptimize(dMin);
    benchmark::DoNotOptimize(dMax);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Reduce(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    const bool bLog = state.range(1) != 0;
    const auto voTemplate = voLayout(llBins, bLog);
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels);
    double dReduce = 0.0;
    int64_t llKept = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        llKept = llReduce(llBins, voTemplate, voPoints);
        dReduce += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(voPoints.data());
    }
    const double dPerPass = dReduce / double(state.iterations());
    state.counters["x_memcpy"] = dPerPass / dMemcpySeconds(llBins);
    state.counters["x_minmax"] = dPerPass / dMinMaxSeconds(llBins);
    state.counters["points"] = double(llKept);
    state.counters["rss_mb"] = dPeakRssMb();
    state.SetItemsProcessed(state.iterations() * llBins * kChannels);
}
BENCHMARK(BM_Reduce)->ArgsProduct({{20, 22, 24}, {0, 1}})->Unit(benchmark::kMillisecond);

// A spectrum channel of llBins bins with a custom x unit in Hz.
class BenchChannel : public QVX_FileAIChannel
{
public:
    BenchChannel(int32_t lId, int64_t llBins) : QVX_FileAIChannel(lId)
    {
        vSetXAxisType(1);
        vSetSampleRate(1e6);
        vSetLen(llBins);
        vSetDataValid(true, false);
        oScaling.dTimeMaxBase = 1.0;
        oScaling.dTimeMaxCustom = 1.0;
        oScaling.sTimeUnit = QStringLiteral("Hz");
        oScaling.bTimeUnitValid = true;
    }
    ChannelUnitScaling* poGetUnitScaling() override { return &oScaling; }
    ChannelUnitScaling oScaling;
};

void BM_Redraw(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    std::vector<std::unique_ptr<BenchChannel>> vpo;
    QVX_DataRequestSettings oRequest;
    for (int c = 0; c < kChannels; ++c) {
        vpo.push_back(std::make_unique<BenchChannel>(c + 1, llBins));
        oRequest.lAddChannel(vpo.back().get(), true, false);
    }
    QVX_FFTDisplayScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(kColumns + 100, 600);
    oScreen.show();
    QApplication::processEvents();
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = double(llBins - 1);
    oArea.dYMin = -140;
    oArea.dYMax = 0;
    oScreen.setVisibleArea(oArea);
    oScreen.setLogXAxis(true);
    const auto voTemplate = voLayout(llBins, true);
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels);
    llReduce(llBins, voTemplate, voPoints);
    std::vector<QVX_DisplayData> voData(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        QVX_DisplayData& o = voData[size_t(c)];
        o.setChannelId(uint32_t(c + 1));
        const auto& vp = voPoints[size_t(c)];
        for (uint32_t i = 0; i < vp.size(); ++i) {
            o.setPosX(i, int32_t(i));
            o.setRefPosX(i, int32_t(i));
            o.setPosYMin(i, int32_t(-vp[i].dRawMin * 4));
            o.setPosYMax(i, int32_t(-vp[i].dRawMax * 4));
            o.setRefPosYMin(i, int32_t(-vp[i].dRawMin * 4));
            o.setRefPosYMax(i, int32_t(-vp[i].dRawMax * 4));
            o.setValueMin(i, vp[i].dRawMin);
            o.setValueMax(i, vp[i].dRawMax);
        }
        o.setNrOfPoints(uint32_t(vp.size()));
    }
    for (auto _ : state) {
        oScreen.setDisplayData(&voData);
        oScreen.repaint();
    }
    state.counters["rss_mb"] = dPeakRssMb();
}
BENCHMARK(BM_Redraw)->Arg(20)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_HistogramReduce(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    const auto voTemplate = voLayout(llBins, false);
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels);
    double dReduce = 0.0;
    int64_t llKept = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        llKept = llReduce(llBins, voTemplate, voPoints);
        dReduce += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(voPoints.data());
    }
    const double dPerPass = dReduce / double(state.iterations());
    // Small counts: many memcpys so the clock resolves them.
    const int lRepeat = int(std::max<int64_t>(1, (int64_t(1) << 22) / llBins));
    double dCopy = 0.0;
    for (int r = 0; r < lRepeat; ++r)
        dCopy += dMemcpySeconds(llBins);
    state.counters["x_memcpy"] = dPerPass / (dCopy / lRepeat);
    state.counters["points"] = double(llKept);
    state.counters["rss_mb"] = dPeakRssMb();
    state.SetItemsProcessed(state.iterations() * llBins * kChannels);
}
BENCHMARK(BM_HistogramReduce)->Arg(12)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond);

// A count channel of llBins bins.
class CountChannel : public QVX_FileAIChannel
{
public:
    CountChannel(int32_t lId, int64_t llBins) : QVX_FileAIChannel(lId)
    {
        vSetXAxisType(2);
        vSetSampleRate(1e6);
        vSetLen(llBins);
        vSetDataValid(true, false);
    }
};

// n single-value points per channel spread over the plot: the arcsine
// shape of a sine's counts, rows 20 ... 560 of a 600-row plot.
std::vector<QVX_DisplayData> voCountPoints(int64_t n, int lLeft, int lWidth)
{
    std::vector<QVX_DisplayData> vo;
    vo.reserve(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        vo.emplace_back(uint32_t(n), int32_t(c + 1));
        QVX_DisplayData& o = vo.back();
        for (uint32_t i = 0; i < uint32_t(n); ++i) {
            const double u = (i + 0.5) / double(n) * 1.98 - 0.99;
            const int y = 560 - int(540.0 * 0.14 / std::sqrt(1.0 - u * u)) + 20 * c;
            const int x = lLeft + int(int64_t(i) * lWidth / n);
            o.setPosXY(i, x, std::max(0, y));
            o.setRefPosX(i, x);
            o.setRefPosY(i, std::max(0, y));
            o.setValue(i, 0.0);
        }
        o.setNrOfPoints(uint32_t(n));
        o.setSingleValues(true);
    }
    return vo;
}

void BM_HistogramBars(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    std::vector<std::unique_ptr<CountChannel>> vpo;
    QVX_DataRequestSettings oRequest;
    for (int c = 0; c < kChannels; ++c) {
        vpo.push_back(std::make_unique<CountChannel>(c + 1, llBins));
        oRequest.lAddChannel(vpo.back().get(), true, false);
    }
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = double(llBins - 1);
    oArea.dYMin = 0;
    oArea.dYMax = 100;
    QVX_HistogramDisplayScreen oBars(2000, 4000, &oRequest);
    QVX_FFTDisplayScreen oLines(2000, 4000, &oRequest);
    for (QVX_BaseDisplayScreen* po : {static_cast<QVX_BaseDisplayScreen*>(&oBars), static_cast<QVX_BaseDisplayScreen*>(&oLines)}) {
        po->resize(kColumns + 100, 640);
        po->show();
        po->setVisibleArea(oArea);
    }
    QApplication::processEvents();
    oBars.setTabMode(true);
    std::vector<QVX_DisplayData> voData = voCountPoints(llBins, 40, kColumns);
    double dBars = 0.0, dLines = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        oBars.setDisplayData(&voData);
        oBars.repaint();
        dBars += std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        oLines.setDisplayData(&voData);
        oLines.repaint();
        dLines += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    oBars.setDisplayData(nullptr);
    oLines.setDisplayData(nullptr);
    state.counters["x_fft"] = dBars / dLines;
    state.counters["us_per_kpoint"] = dBars / double(state.iterations()) * 1e6 / (double(llBins * kChannels) / 1000.0);
    state.counters["rss_mb"] = dPeakRssMb();
}
BENCHMARK(BM_HistogramBars)->Arg(12)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
