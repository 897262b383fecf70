// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in job against the host's own loop. A native data file of one
// 16-bit channel (256 MiB and 1 GiB) is doubled with saturation into a
// result file: "Host" reads it block by block, doubles the samples and
// writes them into the result file through the data-access calls; "PlugIn"
// runs a plug-in job with the x2 test plug-in (gain4, built beside this
// program in testplugins/), whose blocks go through processDataBlocks and
// come back through the write callback. Both follow one untimed read of
// every block. Logged: MB/s, the plug-in job's ratio to the host loop of
// the same size (aim: at most 1.5, the boundary's records and callbacks
// only), the size of the result file, the growth of the resident size
// during the plug-in run and the peak resident size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "tests/support/qvx_testpaths.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

int16_t nDouble(int16_t n)
{
    const int32_t l = 2 * int32_t(n);
    return static_cast<int16_t>(l > 32767 ? 32767 : l < -32768 ? -32768 : l);
}

// The common stage in QVX_BENCH_DIR/plugin, with the calculation and
// plug-in folders there and the test plug-in copied into the latter.
struct Stage
{
    calcbench::Stage oBase{QStringLiteral("plugin")};
    QString sPlugIn;

    Stage()
    {
        const QString& sDir = oBase.sDir;
        QDir().mkpath(sDir + "/plugins");
        oBase.poSettings->vSetCalcDir(sDir + "/");
        oBase.poSettings->vSetPlugInsDir(sDir + "/plugins/");
        const QString sBuilt = QCoreApplication::applicationDirPath() + "/testplugins/gain4.qvxplugl64";
        const QString sTarget = sDir + "/plugins/gain4.qvxplugl64";
        QFile::remove(sTarget);
        if (QFile::copy(sBuilt, sTarget))
            sPlugIn = QFileInfo(sTarget).canonicalFilePath();
    }
};

Stage& roStage()
{
    static Stage oStage;
    return oStage;
}

SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.fnSample = calcbench::nSawtooth;
    oSpec.sNamePattern = QStringLiteral("AI %1");
    oSpec.bMaxRawValue = false;
    return calcbench::roSource(roStage().oBase, oSpec, llMiB);
}

std::map<int64_t, double> g_mapHostSeconds;

void BM_Host(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    const QVXE_HANDLE hEngine = roStage().oBase.hEngine;
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    std::vector<int16_t> vnResult(qwBlock);
    double dSeconds = 0.0;
    int lRound = 0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        QVX_DataAccessInterface oReader(hEngine);
        oReader.selectAnalogChannel(0);
        QVX_DataAccessInterface oWriter(hEngine);
        QVX_File oTarget(3, roStage().oBase.sDir + QString("/host_%1.qvxdat").arg(lRound++), QVX_File::kFormatNative);
        ST_QVXE_CHINFO stRecord;
        std::memset(&stRecord, 0, sizeof(stRecord));
        stRecord.Resolution = 16;
        stRecord.MaxADCValue = 32767;
        stRecord.Samplerate = 1000000;
        if (oWriter.writeChannelInfo(stRecord, 64, 0, &oTarget) != 0)
        {
            state.SkipWithError("result file failed");
            return;
        }
        oWriter.selectAnalogChannel(0);
        for (uint64_t p = 0; p < o.qwSamples; p += qwBlock)
        {
            if (oReader.readDataBlock(o.poFile.get(), p) != 0)
            {
                state.SkipWithError("read failed");
                return;
            }
            const uint64_t qwCount = std::min<uint64_t>(qwBlock, o.qwSamples - p);
            const auto* pn = static_cast<const int16_t*>(oReader.roGetResult().apvAData[0]);
            for (uint64_t i = 0; i < qwCount; ++i)
                vnResult[i] = nDouble(pn[i]);
            oReader.freeCurrentBlock(o.poFile.get(), false);
            ST_QVXE_BLOCKRESULT stBlock;
            std::memset(&stBlock, 0, sizeof(stBlock));
            stBlock.lSampleType = QVXE_SAMPLES_INT16;
            stBlock.apvAData[0] = vnResult.data();
            if (oWriter.writeBlock(&stBlock, &oTarget, p, static_cast<int32_t>(qwCount)) != 0)
            {
                state.SkipWithError("write failed");
                return;
            }
        }
        oWriter.closeFile(&oTarget);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        state.counters["result_file_MiB"] = double(QFileInfo(oTarget.sGetPath()).size()) / (1024.0 * 1024.0);
        QFile::remove(oTarget.sGetPath());
    }
    g_mapHostSeconds[state.range(0)] = dSeconds / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * 2));
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

void BM_PlugIn(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    Stage& roS = roStage();
    if (!o.bReady || roS.sPlugIn.isEmpty())
    {
        state.SkipWithError(o.bReady ? "no test plug-in (build qvx_test_plugins)" : "no source file");
        return;
    }
    QVX_PlugInManager* poManager = QVX_PlugInManager::poGetInstance();
    if (poManager->dwSelectPlugIn(roS.sPlugIn) != 0)
    {
        state.SkipWithError("the test plug-in did not load");
        return;
    }
    double dSeconds = 0.0;
    double dGrowth = 0.0;
    int lRound = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        QVX_JobPlugIn oPrototype(QStringLiteral("PlugIn"), nullptr, -1, 0);
        std::unique_ptr<QVX_CalcJob> poJob(oPrototype.poCreateNew(QVX_JobControl::poGetInstance()->lNewJobId()));
        auto* poPlugIn = static_cast<QVX_JobPlugIn*>(poJob.get());
        poPlugIn->vSetSettings(roS.oBase.poSettings);
        poPlugIn->vSetCalculationData(roS.oBase.poCalcData.get());
        poPlugIn->vSetLoopMode(false);
        poPlugIn->vSetSourceChannels({o.vpoChannels.front().get()});
        poPlugIn->vSetUseTmpFile(false);
        poPlugIn->vSetDestFilePath(roS.oBase.sDir + QString("/plugin_%1.qvxdat").arg(lRound++));
        if (poPlugIn->dwInitialize() != 0 || poPlugIn->dwReadProperties() != 0)
        {
            state.SkipWithError("no plug-in instance");
            return;
        }
        poPlugIn->vSetResultNames({QStringLiteral("x2")});
        poPlugIn->vSetRecalculate(true);
        const double dRssBefore = dRssMiB();
        state.ResumeTiming();
        const auto tStart = std::chrono::steady_clock::now();
        if (poPlugIn->dwExecute() != 0 || !poPlugIn->bIsRunComplete())
        {
            state.SkipWithError("run failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        state.PauseTiming();
        dGrowth = std::max(dGrowth, dRssMiB() - dRssBefore);
        poJob.reset();
        qint64 llResultBytes = 0;
        for (const QString& sName : QDir(roS.oBase.sDir).entryList({QStringLiteral("plugin_*")}, QDir::Files))
        {
            llResultBytes += QFileInfo(roS.oBase.sDir + "/" + sName).size();
            QFile::remove(roS.oBase.sDir + "/" + sName);
        }
        state.counters["result_file_MiB"] = double(llResultBytes) / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
    dSeconds /= double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * 2));
    const auto it = g_mapHostSeconds.find(state.range(0));
    if (it != g_mapHostSeconds.end() && it->second > 0.0)
        state.counters["ratio_to_host"] = dSeconds / it->second;
    state.counters["rss_growth_MiB"] = dGrowth;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

BENCHMARK(BM_Host)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlugIn)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    roStage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QVX_PlugInManager::vDeleteInstance();
    return 0;
}
