// SPDX-License-Identifier: GPL-3.0-or-later
// The histogram job over a native data file of one 16-bit channel (256 MiB
// and 1 GiB) against a plain counting loop over the same blocks (the same
// reads, one increment of a 65536-bin table of doubles per sample). The
// source is read once before timing, which keeps the engine's first sort
// of a block out of every timing. Logged: MB/s, the job's ratio to the
// plain loop of the same size (target at most 1.5), the resident growth
// during the job and the peak resident size. Never asserted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/jobs/qvx_jobcalchistogram.h"
#include "tests/support/qvx_testpaths.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

constexpr uint32_t kChannels = 1;

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("histogram"));
    return oStage;
}

SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.dwChannels = kChannels;
    oSpec.fnSample = calcbench::nSawtooth;
    oSpec.lWriteId = 900001;
    oSpec.lReadId = 900002;
    oSpec.lFirstChannelId = 5000;
    oSpec.sNamePattern = QStringLiteral("Bench %1");
    return calcbench::roSource(roStage(), oSpec, llMiB);
}

std::map<int64_t, double> g_mapCopySeconds;

QString sResultPath(const char* pszName, int64_t llMiB)
{
    return QString(QVX_BENCH_DIR) + QString("/histogram/%1_%2.qvxdat").arg(pszName).arg(llMiB);
}
void BM_PlainCount(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    std::vector<double> vdBins(65536);
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        std::fill(vdBins.begin(), vdBins.end(), 0.0);
        for (uint64_t p = 0; p < o.qwSamples; p += qwBlock)
        {
            oAccess.clearChannelSelection();
            oAccess.selectAnalogChannel(0);
            if (oAccess.readDataBlock(o.poFile.get(), p) != 0)
            {
                state.SkipWithError("read failed");
                return;
            }
            const uint64_t qwCount = std::min<uint64_t>(oAccess.dwGetReadLength(), o.qwSamples - p);
            const auto* pn = static_cast<const int16_t*>(oAccess.roGetResult().apvAData[0]);
            for (uint64_t i = 0; i < qwCount; ++i)
                vdBins[size_t(int32_t(pn[i]) + 32768)] += 1.0;
            oAccess.freeCurrentBlock(o.poFile.get(), false);
        }
        benchmark::DoNotOptimize(vdBins.data());
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    g_mapCopySeconds[state.range(0)] = dSeconds / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

void BM_Histogram(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_JobCalcHistogram oJob(QStringLiteral("Histogram"), roStage().poCalcData.get(), 1, 0);
    o.vpoChannels.front()->vSetResolution(16);
    oJob.vSetSettings(roStage().poSettings);
    oJob.vSetSourceChannels({o.vpoChannels.front().get()});
    oJob.vSetUseTmpFile(false);
    oJob.vSetDestFilePath(sResultPath("histogram", state.range(0)));
    oJob.vSetLoopMode(false);
    const double dRssBefore = dRssMiB();
    double dSeconds = 0.0;
    if (!calcbench::bTimeRuns(state, oJob, dSeconds))
        return;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
    const auto it = g_mapCopySeconds.find(state.range(0));
    if (it != g_mapCopySeconds.end() && it->second > 0.0)
        state.counters["ratio_to_plain"] = dSeconds / it->second;
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

BENCHMARK(BM_PlainCount)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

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
