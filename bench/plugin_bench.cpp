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

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "qvx_calculationdata.h"
#include "qvx_dataaccessinterface.h"
#include "qvx_file.h"
#include "qvx_fileaichannel.h"
#include "qvx_jobcontrol.h"
#include "qvx_jobplugin.h"
#include "qvx_pluginmanager.h"
#include "qvx_settings.h"
#include "qvxe_interface.h"
#include "qvxe_structs.h"
#include "qvx_testpaths.h"

namespace {

constexpr uint32_t kWriteChunk = 1 << 20;

int64_t llPeakRssKiB()
{
    rusage stUsage;
    getrusage(RUSAGE_SELF, &stUsage);
    return stUsage.ru_maxrss;
}

double dRssMiB()
{
    long lPages = 0, lResident = 0;
    if (FILE* pf = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pf);
    }
    return double(lResident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int16_t nDouble(int16_t n)
{
    const int32_t l = 2 * int32_t(n);
    return static_cast<int16_t>(l > 32767 ? 32767 : l < -32768 ? -32768 : l);
}

struct Stage
{
    QString sDir;
    QVXE_HANDLE hEngine = nullptr;
    QVX_Settings* poSettings = nullptr;
    std::unique_ptr<QVX_CalculationData> poCalcData;
    QString sPlugIn;

    Stage()
    {
        sDir = QString(QVX_BENCH_DIR) + "/plugin";
        QDir().mkpath(sDir + "/.krvm_drv");
        QDir().mkpath(sDir + "/plugins");
        qputenv("HOME", sDir.toLocal8Bit());
        const QByteArray abLog = (sDir + "/engine_log.txt").toLocal8Bit();
        hEngine = QVXEng_Start(abLog.constData(), 0, 0);
        uint32_t dwDevices = 0;
        if (!hEngine || QVXHW_InitHardware(hEngine, &dwDevices, nullptr) != 0)
            hEngine = nullptr;
        poSettings = QVX_Settings::poGetInstance();
        poSettings->vSetEngine(hEngine);
        poSettings->vSetCalcDir(sDir + "/");
        poSettings->vSetPlugInsDir(sDir + "/plugins/");
        poCalcData = std::make_unique<QVX_CalculationData>(poSettings, nullptr);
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

struct SourceFile
{
    std::unique_ptr<QVX_File> poFile;
    std::unique_ptr<QVX_FileAIChannel> poChannel;
    uint64_t qwSamples = 0;
    bool bReady = false;

    explicit SourceFile(int64_t llMiB)
    {
        Stage& o = roStage();
        if (!o.hEngine)
            return;
        qwSamples = uint64_t(llMiB) * 1024 * 1024 / 2;
        const QString sPath = o.sDir + QString("/source_%1.qvxdat").arg(llMiB);
        {
            QVX_DataAccessInterface oWriter(o.hEngine);
            QVX_File oTarget(1, sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            stRecord.Resolution = 16;
            stRecord.MaxADCValue = 32767;
            stRecord.Samplerate = 1000000;
            if (oWriter.writeChannelInfo(stRecord, 64, 0, &oTarget) != 0)
                return;
            std::vector<int16_t> vnData(kWriteChunk);
            for (uint32_t i = 0; i < kWriteChunk; ++i)
                vnData[i] = static_cast<int16_t>((i * 7u) % 60001u - 30000);
            oWriter.selectAnalogChannel(0);
            for (uint64_t p = 0; p < qwSamples; p += kWriteChunk)
            {
                ST_QVXE_BLOCKRESULT stBlock;
                std::memset(&stBlock, 0, sizeof(stBlock));
                stBlock.lSampleType = QVXE_SAMPLES_INT16;
                stBlock.apvAData[0] = vnData.data();
                if (oWriter.writeBlock(&stBlock, &oTarget, p, static_cast<int32_t>(kWriteChunk)) != 0)
                    return;
            }
            if (oWriter.closeFile(&oTarget) != 0)
                return;
        }
        poFile = std::make_unique<QVX_File>(2, sPath, QVX_File::kFormatNative);
        QVX_DataAccessInterface oReader(o.hEngine);
        if (oReader.openFileForReading(poFile.get()) != 0)
            return;
        ST_QVXE_FILEINFO stInfo;
        if (QVXFile_dwGetFileInfo(o.hEngine, poFile->hGetHandle(), 0, &stInfo) != 0)
            return;
        poFile->vSetFileInfo(stInfo);
        const uint64_t qwBlock = poFile->dwGetMaxBlockSize();
        if (qwBlock == 0)
            return;
        poChannel = std::make_unique<QVX_FileAIChannel>(0);
        poChannel->vSetName(QStringLiteral("AI 0"));
        poChannel->vSetFile(poFile.get());
        poChannel->vSetIndexInFile(0);
        poChannel->vSetSampleRate(1e6);
        poChannel->vSetLen(static_cast<int64_t>(qwSamples));
        poChannel->vSetPostTrigger(static_cast<int64_t>(qwSamples));
        poChannel->vSetTrigPos(0);
        poChannel->vSetDataValid(true, false);
        oReader.selectAnalogChannel(0);
        bReady = true;
        for (uint64_t p = 0; bReady && p < qwSamples; p += qwBlock)
        {
            bReady = oReader.readDataBlock(poFile.get(), p) == 0;
            oReader.freeCurrentBlock(poFile.get(), false);
        }
    }
};

SourceFile& roSource(int64_t llMiB)
{
    static std::map<int64_t, std::unique_ptr<SourceFile>> s_mapFiles;
    std::unique_ptr<SourceFile>& rpoFile = s_mapFiles[llMiB];
    if (!rpoFile)
        rpoFile = std::make_unique<SourceFile>(llMiB);
    return *rpoFile;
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
    const QVXE_HANDLE hEngine = roStage().hEngine;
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
        QVX_File oTarget(3, roStage().sDir + QString("/host_%1.qvxdat").arg(lRound++), QVX_File::kFormatNative);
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
        poPlugIn->vSetSettings(roS.poSettings);
        poPlugIn->vSetCalculationData(roS.poCalcData.get());
        poPlugIn->vSetLoopMode(false);
        poPlugIn->vSetSourceChannels({o.poChannel.get()});
        poPlugIn->vSetUseTmpFile(false);
        poPlugIn->vSetDestFilePath(roS.sDir + QString("/plugin_%1.qvxdat").arg(lRound++));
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
        for (const QString& sName : QDir(roS.sDir).entryList({QStringLiteral("plugin_*")}, QDir::Files))
        {
            llResultBytes += QFileInfo(roS.sDir + "/" + sName).size();
            QFile::remove(roS.sDir + "/" + sName);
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
