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
#include <QDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "qvx_jobcalchistogram.h"
#include "qvx_calculationdata.h"
#include "qvx_dataaccessinterface.h"
#include "qvx_file.h"
#include "qvx_fileaichannel.h"
#include "qvx_settings.h"
#include "qvxe_interface.h"
#include "qvxe_structs.h"
#include "qvx_testpaths.h"

namespace {

constexpr uint32_t kChannels = 1;
constexpr uint32_t kWriteChunk = 1 << 20;

int64_t llPeakRssKiB()
{
    rusage stUsage;
    getrusage(RUSAGE_SELF, &stUsage);
    return stUsage.ru_maxrss;
}

// Resident size now, in MiB.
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

struct Stage
{
    QVXE_HANDLE hEngine = nullptr;
    QVX_Settings* poSettings = nullptr;
    std::unique_ptr<QVX_CalculationData> poCalcData;

    Stage()
    {
        const QString sHome = QString(QVX_BENCH_DIR) + "/histogram";
        QDir().mkpath(sHome + "/.krvm_drv");
        qputenv("HOME", sHome.toLocal8Bit());
        const QByteArray abLog = (sHome + "/engine_log.txt").toLocal8Bit();
        hEngine = QVXEng_Start(abLog.constData(), 0, 0);
        uint32_t dwDevices = 0;
        if (!hEngine || QVXHW_InitHardware(hEngine, &dwDevices, nullptr) != 0)
            hEngine = nullptr;
        poSettings = QVX_Settings::poGetInstance();
        poSettings->vSetEngine(hEngine);
        poCalcData = std::make_unique<QVX_CalculationData>(poSettings, nullptr);
    }
};

Stage& roStage()
{
    static Stage oStage;
    return oStage;
}

// One file per size, written once and read once before timing.
struct SourceFile
{
    std::unique_ptr<QVX_File> poFile;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoChannels;
    uint64_t qwSamples = 0;
    bool bReady = false;

    explicit SourceFile(int64_t llMiB)
    {
        Stage& o = roStage();
        if (!o.hEngine)
            return;
        qwSamples = uint64_t(llMiB) * 1024 * 1024 / (2 * kChannels);
        const QString sPath = QString(QVX_BENCH_DIR) + QString("/histogram/source_%1.qvxdat").arg(llMiB);
        {
            QVX_DataAccessInterface oWriter(o.hEngine);
            QVX_File oTarget(900001, sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            stRecord.Resolution = 16;
            stRecord.MaxADCValue = 32767;
            stRecord.Samplerate = 1000000;
            for (uint32_t c = 0; c < kChannels; ++c)
                if (oWriter.writeChannelInfo(stRecord, 64, static_cast<int32_t>(c), &oTarget) != 0)
                    return;
            std::vector<std::vector<int16_t>> vData(kChannels, std::vector<int16_t>(kWriteChunk));
            for (uint32_t c = 0; c < kChannels; ++c)
            {
                oWriter.selectAnalogChannel(static_cast<int32_t>(c));
                for (uint32_t i = 0; i < kWriteChunk; ++i)
                    vData[c][i] = static_cast<int16_t>((i * (7 + 2 * c)) % 60001 - 30000);
            }
            for (uint64_t p = 0; p < qwSamples; p += kWriteChunk)
            {
                ST_QVXE_BLOCKRESULT stBlock;
                std::memset(&stBlock, 0, sizeof(stBlock));
                stBlock.lSampleType = QVXE_SAMPLES_INT16;
                for (uint32_t c = 0; c < kChannels; ++c)
                    stBlock.apvAData[c] = vData[c].data();
                if (oWriter.writeBlock(&stBlock, &oTarget, p, static_cast<int32_t>(kWriteChunk)) != 0)
                    return;
            }
            if (oWriter.closeFile(&oTarget) != 0)
                return;
        }
        poFile = std::make_unique<QVX_File>(900002, sPath, QVX_File::kFormatNative);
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
        for (uint32_t c = 0; c < kChannels; ++c)
        {
            oReader.selectAnalogChannel(static_cast<int32_t>(c));
            auto poChannel = std::make_unique<QVX_FileAIChannel>(static_cast<int32_t>(5000 + c));
            poChannel->vSetName(QStringLiteral("Bench %1").arg(c));
            poChannel->vSetFile(poFile.get());
            poChannel->vSetIndexInFile(static_cast<int32_t>(c));
            poChannel->vSetSampleRate(1e6);
            poChannel->vSetLen(static_cast<int64_t>(qwSamples));
            poChannel->vSetPostTrigger(static_cast<int64_t>(qwSamples));
            poChannel->vSetTrigPos(0);
            poChannel->vSetMaxRawValue(32767);
            poChannel->vSetDataValid(true, false);
            vpoChannels.push_back(std::move(poChannel));
        }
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
    double dSeconds = 0.0;
    const double dRssBefore = dRssMiB();
    for (auto _ : state)
    {
        oJob.vSetRecalculate(true);
        const auto tStart = std::chrono::steady_clock::now();
        if (oJob.dwExecute() != 0)
        {
            state.SkipWithError("run failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    dSeconds /= double(state.iterations());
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
