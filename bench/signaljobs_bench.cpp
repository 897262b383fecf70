// SPDX-License-Identifier: GPL-3.0-or-later
// The integration, decimation (factor 4) and moving average (W = 3 and
// W = 999) jobs over a native data file of one 16-bit channel (256 MiB and
// 1 GiB), each against a bare copy over the same file: the same block
// reads and result-file writes (16-bit blocks of the result file's block
// length into a data file on disk), no arithmetic. The source is read once
// before timing, which keeps the engine's first sort of a block out of
// every timing. Logged: MB/s, each job's ratio to the bare copy of the same
// size, the resident growth during the job and the peak resident size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "calcbenchsource.h"
#include "qvx_jobcalcdecimation.h"
#include "qvx_jobintegration.h"
#include "qvx_jobmovingaverage.h"
#include "qvx_testpaths.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

constexpr uint32_t kChannels = 1;

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("signaljobs"));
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
    return QString(QVX_BENCH_DIR) + QString("/signaljobs/%1_%2.qvxdat").arg(pszName).arg(llMiB);
}

void BM_Copy(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    QVX_File oResult(900003, sResultPath("copy", state.range(0)), QVX_File::kFormatNative);
    ST_QVXE_CHINFO stRecord = o.vpoChannels.front()->oGetChInfo();
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    std::vector<int16_t> vnOut;
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        oAccess.closeFile(&oResult);
        if (oAccess.createFile(&oResult) != 0 || oAccess.writeChannelInfo(stRecord, 64, 0, &oResult) != 0)
        {
            state.SkipWithError("no result file");
            return;
        }
        const uint64_t qwOutBlock = oResult.dwGetMaxBlockSize() ? oResult.dwGetMaxBlockSize() : 65536;
        vnOut.resize(qwOutBlock);
        uint64_t qwFill = 0;
        uint64_t qwWritten = 0;
        auto fnFlush = [&]() {
            ST_QVXE_BLOCKRESULT stBlock;
            std::memset(&stBlock, 0, sizeof(stBlock));
            stBlock.lSampleType = QVXE_SAMPLES_INT16;
            stBlock.apvAData[0] = vnOut.data();
            oAccess.clearChannelSelection();
            oAccess.selectAnalogChannel(0);
            const bool bOk = oAccess.writeBlock(&stBlock, &oResult, qwWritten, int32_t(qwFill)) == 0;
            qwWritten += qwFill;
            qwFill = 0;
            return bOk;
        };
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
            for (uint64_t i = 0; i < qwCount;)
            {
                const uint64_t qwTake = std::min(qwCount - i, qwOutBlock - qwFill);
                std::memcpy(vnOut.data() + qwFill, pn + i, qwTake * 2);
                qwFill += qwTake;
                i += qwTake;
                if (qwFill == qwOutBlock && !fnFlush())
                {
                    state.SkipWithError("write failed");
                    return;
                }
            }
            oAccess.freeCurrentBlock(o.poFile.get(), false);
        }
        if (qwFill > 0 && !fnFlush())
        {
            state.SkipWithError("write failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    oAccess.closeFile(&oResult);
    g_mapCopySeconds[state.range(0)] = dSeconds / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

template <typename Job>
void vRunJob(benchmark::State& state, Job& roJob, const char* pszName)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    roJob.vSetSettings(roStage().poSettings);
    roJob.vSetSourceChannels({o.vpoChannels.front().get()});
    roJob.vSetUseTmpFile(false);
    roJob.vSetDestFilePath(sResultPath(pszName, state.range(0)));
    roJob.vSetLoopMode(false);
    const double dRssBefore = dRssMiB();
    double dSeconds = 0.0;
    if (!calcbench::bTimeRuns(state, roJob, dSeconds))
        return;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
    const auto it = g_mapCopySeconds.find(state.range(0));
    if (it != g_mapCopySeconds.end() && it->second > 0.0)
        state.counters["ratio_to_copy"] = dSeconds / it->second;
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

void BM_Integration(benchmark::State& state)
{
    QVX_JobIntegration oJob(QStringLiteral("Integration"), roStage().poCalcData.get(), 1, 0);
    vRunJob(state, oJob, "integration");
}

void BM_Decimation(benchmark::State& state)
{
    QVX_JobCalcDecimation oJob(QStringLiteral("Decimation"), roStage().poCalcData.get(), 2, 0);
    oJob.vSetDecimationFactor(4);
    vRunJob(state, oJob, "decimation");
}

void BM_MovingAverage3(benchmark::State& state)
{
    QVX_JobMovingAverage oJob(QStringLiteral("Moving Average"), roStage().poCalcData.get(), 3, 0);
    oJob.vSetWindowWidth(3);
    vRunJob(state, oJob, "movavg3");
}

void BM_MovingAverage999(benchmark::State& state)
{
    QVX_JobMovingAverage oJob(QStringLiteral("Moving Average"), roStage().poCalcData.get(), 4, 0);
    oJob.vSetWindowWidth(999);
    vRunJob(state, oJob, "movavg999");
}

BENCHMARK(BM_Copy)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Integration)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decimation)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingAverage3)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingAverage999)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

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
