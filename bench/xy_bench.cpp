// SPDX-License-Identifier: GPL-3.0-or-later
// The X-Y display's pass and redraw. Two 16-bit channels of a native data
// file (4 MiB: 1 M samples each; 382 MiB: 100 M; 1526 MiB: 4 x 10^8) are paired
// sample by sample and averaged onto the 4096-point grid by the real X-Y
// thread's pass (run on the bench thread), against a memcpy of every block
// of both channels (counter "x_memcpy", 1.0 = as fast; one scan of the
// data either way). "rss_growth_MiB" shows the memory staying flat from 1 M
// to 4 x 10^8 samples. "XYRedraw" repaints the kept 4096 points on a
// 1000 x 1000 screen at every length (every record draws the same 24
// circles: what costs there is the figure, never the samples behind it;
// "x_shortest" is the time over the 1 M record's, flat = 1, aim at most
// 1.2), "AnalogRedraw" a picture of the framework's 4000 min/max columns of
// one channel, the analog display's paint, as the reference of
// "x_analog". Logged only, never asserted.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "bench/calcbenchsource.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/xy/qvx_xydisplayscreen.h"
#include "displays/xy/qvx_xydisplaythread.h"

namespace {

using calcbench::dRssMiB;
using calcbench::SourceFile;

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("xy"));
    return oStage;
}

// A sine and a cosine with one period per written chunk, and as many
// chunks (laps) in every record: the 4096 points draw the same figure at
// 1 M samples as at 4 x 10^8, so the redraw rows compare like pictures at
// a fixed view. (With one lap per 2^24 samples the long record drew six
// times the line length of the short one's single lap: a larger picture,
// not a cost of the samples behind it.)
constexpr uint64_t kLaps = 24;

uint32_t dwChunkFor(int64_t llMiB)
{
    const uint64_t qwSamples = uint64_t(llMiB) * 1024 * 1024 / 4;
    return uint32_t(std::min<uint64_t>((qwSamples + kLaps - 1) / kLaps, 1u << 24));
}

SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.dwChannels = 2;
    oSpec.dwChunk = dwChunkFor(llMiB);
    oSpec.fnSample = [dPeriod = double(oSpec.dwChunk)](uint32_t c, uint32_t i) {
        const double a = 2.0 * 3.14159265358979 * i / dPeriod;
        return int16_t(c == 0 ? 30000.0 * std::sin(a) : 30000.0 * std::cos(a));
    };
    oSpec.lWriteId = 910001 + int32_t(llMiB);
    oSpec.lReadId = 920001 + int32_t(llMiB);
    oSpec.lFirstChannelId = 6000 + int32_t(llMiB) * 2;
    return calcbench::roSource(roStage(), oSpec, llMiB);
}

// The pass of the display's thread, called here without starting the
// thread: the bench thread is the worker.
class BenchThread : public QVX_XYDisplayThread
{
public:
    explicit BenchThread(QVX_DataRequestSettings* poRequest)
        : QVX_XYDisplayThread(4000, 4000, nullptr, poRequest, 0, 0)
    {
        vSetEngine(roStage().hEngine);
        setAverageLongData(true);
    }
    uint32_t dwPass() { return doWork(); }
    const std::vector<QVX_DisplayData*>& voData() const { return m_voData; }
};

std::map<int64_t, double> g_mapCopySeconds;
std::map<int64_t, std::vector<QVX_DisplayData>> g_mapKept;
double g_dAnalogSeconds = 0.0;
double g_dShortestRedrawSeconds = 0.0;

void BM_Memcpy(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady) {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    std::vector<int16_t> vn(qwBlock * 2);
    double dSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (uint64_t p = 0; p < o.qwSamples; p += qwBlock) {
            const uint64_t n = std::min<uint64_t>(qwBlock, o.qwSamples - p);
            for (int32_t c = 0; c < 2; ++c) {
                oAccess.clearChannelSelection();
                oAccess.selectAnalogChannel(c);
                if (oAccess.readDataBlock(o.poFile.get(), p) != 0) {
                    state.SkipWithError("read failed");
                    return;
                }
                std::memcpy(vn.data() + c * qwBlock, oAccess.roGetResult().apvAData[0], n * 2);
                oAccess.freeCurrentBlock(o.poFile.get(), false);
            }
        }
        benchmark::DoNotOptimize(vn.data());
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_mapCopySeconds[state.range(0)] = dSeconds / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples) * 2);
}

void BM_XYAverage(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady) {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataRequestSettings oRequest;
    for (auto& po : o.vpoChannels) {
        po->vSetRangeMax(1000);
        po->vSetRangeMin(-1000);
        oRequest.lAddChannel(po.get(), true, false);
    }
    BenchThread oThread(&oRequest);
    const double dRssBefore = dRssMiB();
    double dSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (oThread.dwPass() != 0) {
            state.SkipWithError("the pass failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples) * 2);
    const auto it = g_mapCopySeconds.find(state.range(0));
    if (it != g_mapCopySeconds.end() && it->second > 0.0)
        state.counters["x_memcpy"] = dSeconds / double(state.iterations()) / it->second;
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    state.counters["points"] = oThread.voData().empty() ? 0.0 : oThread.voData().front()->getNrOfPoints();
    std::vector<QVX_DisplayData>& vo = g_mapKept[state.range(0)];
    vo.clear();
    for (const QVX_DisplayData* po : oThread.voData())
        vo.push_back(*po);
}

double dPaint(QVX_XYDisplayScreen& oScreen, std::vector<QVX_DisplayData>& vo, benchmark::State& state)
{
    oScreen.slSetScale(QVX_XYDisplayThread::kGrid);
    oScreen.setDisplayData(&vo);
    double dSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QPixmap o = oScreen.renderOutput(1000, 1000, 0);
        benchmark::DoNotOptimize(o);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    oScreen.setDisplayData(nullptr);
    return dSeconds / double(state.iterations());
}

void BM_AnalogRedraw(benchmark::State& state)
{
    // The framework's min/max columns of one channel over the same picture.
    QVX_DataRequestSettings oRequest;
    QVX_XYDisplayScreen oScreen(4000, 4000, &oRequest, nullptr);
    oScreen.resize(1000, 1000);
    std::vector<QVX_DisplayData> vo(1, QVX_DisplayData(4000, 1));
    for (uint32_t i = 0; i < 4000; ++i) {
        vo[0].setRefPosX(i, int32_t(i));
        vo[0].setRefPosYMin(i, int32_t(2048 + 1500 * std::sin(i * 0.01)));
        vo[0].setRefPosYMax(i, int32_t(2048 + 1500 * std::sin(i * 0.01) + 40));
    }
    vo[0].setNrOfPoints(4000);
    g_dAnalogSeconds = dPaint(oScreen, vo, state);
}

void BM_XYRedraw(benchmark::State& state)
{
    auto it = g_mapKept.find(state.range(0));
    if (it == g_mapKept.end() || it->second.empty()) {
        state.SkipWithError("no kept points (run BM_XYAverage first)");
        return;
    }
    QVX_DataRequestSettings oRequest;
    SourceFile& o = roSource(state.range(0));
    for (auto& po : o.vpoChannels)
        oRequest.lAddChannel(po.get(), true, false);
    QVX_XYDisplayScreen oScreen(4000, 4000, &oRequest, nullptr);
    oScreen.resize(1000, 1000);
    const double d = dPaint(oScreen, it->second, state);
    if (state.range(0) == 4)
        g_dShortestRedrawSeconds = d;
    if (g_dShortestRedrawSeconds > 0.0)
        state.counters["x_shortest"] = d / g_dShortestRedrawSeconds;
    if (g_dAnalogSeconds > 0.0)
        state.counters["x_analog"] = d / g_dAnalogSeconds;
}

BENCHMARK(BM_Memcpy)->Arg(4)->Arg(382)->Arg(1526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XYAverage)->Arg(4)->Arg(382)->Arg(1526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalogRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XYRedraw)->Arg(4)->Arg(382)->Arg(1526)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    roStage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
