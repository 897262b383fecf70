// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle measurements and RMS noise over a native data file of one
// 16-bit channel holding a 1 kHz sine at 10 MS/s (64 MiB and 256 MiB),
// against the bare block loop (one pass: sum, minimum and maximum per
// block). Every block is read once before timing, which keeps the engine's
// first sort of a block out of each timing. Logged: MB/s per pass over the
// data, each job's time per pass as a ratio to one bare pass (RMS noise:
// both passes together), the resident growth during the job and the peak
// resident size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/jobs/qvx_jobcalccycled.h"
#include "calculation/jobs/qvx_jobcalccycleminimum.h"
#include "calculation/jobs/qvx_jobcalcnoise.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("cycle"));
    return oStage;
}

SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.dRate = 1e7;
    // 10000 samples per period; the chunk holds whole periods.
    oSpec.dwChunk = (1 << 20) / 10000 * 10000;
    oSpec.fnSample = [](uint32_t, uint32_t i) {
        return static_cast<int16_t>(std::lround(30000.0 * std::sin(2.0 * M_PI * double(i) / 10000.0)));
    };
    return calcbench::roSource(roStage(), oSpec, llMiB);
}

std::map<int64_t, double> g_mapBareSeconds;

void BM_Bare(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    oAccess.selectAnalogChannel(0);
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        int64_t llSum = 0;
        for (uint64_t p = 0; p < o.qwSamples; p += qwBlock)
        {
            if (oAccess.readDataBlock(o.poFile.get(), p) != 0)
            {
                state.SkipWithError("read failed");
                return;
            }
            const uint64_t qwCount = std::min<uint64_t>(qwBlock, o.qwSamples - p);
            const auto* pn = static_cast<const int16_t*>(oAccess.roGetResult().apvAData[0]);
            int64_t llPart = 0;
            int iMin = 32767;
            int iMax = -32768;
            for (uint64_t i = 0; i < qwCount; ++i)
            {
                const int x = pn[i];
                llPart += x;
                iMin = std::min(iMin, x);
                iMax = std::max(iMax, x);
            }
            llSum += llPart + iMin + iMax;
            oAccess.freeCurrentBlock(o.poFile.get(), false);
        }
        benchmark::DoNotOptimize(llSum);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    g_mapBareSeconds[state.range(0)] = dSeconds / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * 2));
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

// Runs the job over the file; the ratio is its time per pass (or, for
// RMS noise, its whole time) to one bare pass.
void vRunJob(benchmark::State& state, QVX_JobCalcSingleValue& roJob, bool bPerPass)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    roJob.vSetSettings(roStage().poSettings);
    roJob.vSetSourceChannels({o.vpoChannels.front().get()});
    const double dRssBefore = dRssMiB();
    double dSeconds = 0.0;
    if (!calcbench::bTimeRuns(state, roJob, dSeconds))
        return;
    const int64_t llPasses = roJob.lGetPasses();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * 2) * llPasses);
    const auto it = g_mapBareSeconds.find(state.range(0));
    if (it != g_mapBareSeconds.end() && it->second > 0.0)
        state.counters[bPerPass ? "pass_ratio_to_bare" : "ratio_to_one_bare_pass"] =
            dSeconds / (bPerPass ? double(llPasses) : 1.0) / it->second;
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

void BM_CycleSignalInfo(benchmark::State& state)
{
    QVX_JobCalcCycled oJob(QStringLiteral("Cycle Signal Info (Av)"), roStage().poCalcData.get(), 1, 0);
    vRunJob(state, oJob, true);
}

void BM_CycleMinimum(benchmark::State& state)
{
    QVX_JobCalcCycleMinimum oJob(QStringLiteral("Cycle Min"), roStage().poCalcData.get(), 2, 0);
    vRunJob(state, oJob, true);
}

void BM_RmsNoise(benchmark::State& state)
{
    QVX_JobCalcNoise oJob(QStringLiteral("RMS Noise"), roStage().poCalcData.get(), 3, 0);
    vRunJob(state, oJob, false);
}

BENCHMARK(BM_Bare)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleSignalInfo)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleMinimum)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RmsNoise)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    roStage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
