// SPDX-License-Identifier: GPL-3.0-or-later
// "Signal Info" over a native data file of four 16-bit channels in one
// storage group (256 MiB and 1 GiB), against the bare block loop that does
// the same statistics: minimum, maximum, sum and sum of squares per channel
// in one pass over each block. Both are preceded by one read of every
// block, which keeps the engine's first sort of a block out of either
// timing. Logged: MB/s, the job's ratio to the bare loop of the same size,
// the resident growth during the job and the peak resident size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/jobs/qvx_jobcalcsignalinfo.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

constexpr uint32_t kChannels = 4;

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("signalinfo"));
    return oStage;
}

SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.dwChannels = kChannels;
    oSpec.fnSample = calcbench::nSawtooth;
    return calcbench::roSource(roStage(), oSpec, llMiB);
}

std::map<int64_t, double> g_mapBareSeconds;
std::map<int64_t, double> g_mapMemcpySeconds;

// The same block reads, each channel's block then copied with memcpy
// instead of its statistics: the speed a pass over data in the cache can
// reach ("of_memcpy" of the job is this time over the job's).
void BM_Memcpy(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    for (uint32_t c = 0; c < kChannels; ++c)
        oAccess.selectAnalogChannel(static_cast<int32_t>(c));
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    std::vector<int16_t> vnTarget(qwBlock);
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        for (uint64_t p = 0; p < o.qwSamples; p += qwBlock)
        {
            if (oAccess.readDataBlock(o.poFile.get(), p) != 0)
            {
                state.SkipWithError("read failed");
                return;
            }
            const uint64_t qwCount = std::min<uint64_t>(qwBlock, o.qwSamples - p);
            for (uint32_t c = 0; c < kChannels; ++c)
            {
                std::memcpy(vnTarget.data(), oAccess.roGetResult().apvAData[c], qwCount * 2);
                benchmark::ClobberMemory();
            }
            oAccess.freeCurrentBlock(o.poFile.get(), false);
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    g_mapMemcpySeconds[state.range(0)] = dSeconds / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
}

void BM_Bare(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    for (uint32_t c = 0; c < kChannels; ++c)
        oAccess.selectAnalogChannel(static_cast<int32_t>(c));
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
            // The statistics the job gathers, in the plainest loop.
            const uint64_t qwCount = std::min<uint64_t>(qwBlock, o.qwSamples - p);
            for (uint32_t c = 0; c < kChannels; ++c)
            {
                const auto* pn = static_cast<const int16_t*>(oAccess.roGetResult().apvAData[c]);
                int64_t llPart = 0;
                int64_t llSquares = 0;
                int iMin = 32767;
                int iMax = -32768;
                for (uint64_t i = 0; i < qwCount; ++i)
                {
                    const int x = pn[i];
                    llPart += x;
                    llSquares += x * x;
                    iMin = std::min(iMin, x);
                    iMax = std::max(iMax, x);
                }
                llSum += llPart + llSquares + iMin + iMax;
            }
            oAccess.freeCurrentBlock(o.poFile.get(), false);
        }
        benchmark::DoNotOptimize(llSum);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    g_mapBareSeconds[state.range(0)] = dSeconds / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

void BM_SignalInfo(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_JobCalcSignalInfo oJob(QStringLiteral("Signal Info"), roStage().poCalcData.get(), 1, 0);
    oJob.vSetSettings(roStage().poSettings);
    oJob.vSetSourceChannels(o.vpoSources());
    const double dRssBefore = dRssMiB();
    double dSeconds = 0.0;
    if (!calcbench::bTimeRuns(state, oJob, dSeconds))
        return;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
    const auto it = g_mapBareSeconds.find(state.range(0));
    if (it != g_mapBareSeconds.end() && it->second > 0.0)
        state.counters["ratio_to_bare"] = dSeconds / it->second;
    const auto itCopy = g_mapMemcpySeconds.find(state.range(0));
    if (itCopy != g_mapMemcpySeconds.end() && dSeconds > 0.0)
        state.counters["of_memcpy"] = itCopy->second / dSeconds;
    // The run's own memory: what the resident size grew by (the engine's
    // cache of the file is already there from the warm-up read).
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

BENCHMARK(BM_Memcpy)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignalInfo)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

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
