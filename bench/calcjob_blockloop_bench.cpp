// SPDX-License-Identifier: GPL-3.0-or-later
// The value-job block loop against the bare read loop. A native data file
// of four 16-bit channels in one storage group (256 MiB and 1 GiB) is read
// block by block: "Bare" with readDataBlock/freeCurrentBlock over all four
// channels, "Job" by a value job whose per-block work only sums the
// samples, through the common run (ranges, block loop, progress). Both are
// preceded by one read of every block, which keeps the engine's first sort
// of a block out of either timing. Logged: MB/s, the job's ratio to the
// bare loop of the same size, and the peak resident size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/calcprocessdata.h"
#include "calculation/qvx_calcjob.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

constexpr uint32_t kChannels = 4;

struct SumData : CalcProcessData
{
    using CalcProcessData::CalcProcessData;
    int64_t llSum = 0;
};

class SumJob : public QVX_CalcJob
{
public:
    explicit SumJob(QVX_CalculationData* poData) : QVX_CalcJob(QStringLiteral("Sum"), poData, 1, 1, 1) {}
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override { m_vpoSources = vpoChannels; }
    QString sGetName() const override { return QStringLiteral("Sum"); }
    QString sGetShortName() const override { return QStringLiteral("sum"); }
    QString sGetGroupName() const override { return QString(); }
    bool bExecSettingsDialog(CalcGroupEntry* = nullptr) override { return false; }
    QVX_CalcJob* poCreateNew(int32_t) const override { return nullptr; }
    bool bPrepareStart() override { return bPrepareStartCommon(); }
    void vConnectSource(QVX_Channel*) override {}
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override
    {
        return new SumData(poChannel, lJobId);
    }
    uint32_t dwProcessSamples(CalcProcessData* poData) override
    {
        auto* poSum = static_cast<SumData*>(poData);
        int64_t llSum = 0;
        for (int32_t i = poSum->m_lFirstIndex; i <= poSum->m_lLastIndex; ++i)
            llSum += poSum->m_psSamples[i];
        poSum->llSum += llSum;
        m_llProcessedSamples += poSum->m_lLastIndex - poSum->m_lFirstIndex + 1;
        return 0;
    }
};

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("calcjob_blockloop"));
    return oStage;
}

SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.dwChannels = kChannels;
    oSpec.fnSample = calcbench::nSawtooth;
    oSpec.bMaxRawValue = false;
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
            // The same per-sample work as the job's, so the ratio is the
            // run's own cost.
            const uint64_t qwCount = std::min<uint64_t>(qwBlock, o.qwSamples - p);
            for (uint32_t c = 0; c < kChannels; ++c)
            {
                const auto* pn = static_cast<const int16_t*>(oAccess.roGetResult().apvAData[c]);
                int64_t llPart = 0;
                for (uint64_t i = 0; i < qwCount; ++i)
                    llPart += pn[i];
                llSum += llPart;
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

void BM_Job(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    SumJob oJob(roStage().poCalcData.get());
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
    // The run's own memory: what the resident size grew by (the engine's
    // cache of the file is already there from the warm-up read).
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

BENCHMARK(BM_Bare)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Job)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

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
