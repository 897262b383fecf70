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
#include <QDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "qvx_jobcalccycled.h"
#include "qvx_jobcalccycleminimum.h"
#include "qvx_jobcalcnoise.h"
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
constexpr double kRate = 1e7;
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
        const QString sHome = QString(QVX_BENCH_DIR) + "/cycle";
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
    std::unique_ptr<QVX_FileAIChannel> poChannel;
    uint64_t qwSamples = 0;
    bool bReady = false;

    explicit SourceFile(int64_t llMiB)
    {
        Stage& o = roStage();
        if (!o.hEngine)
            return;
        qwSamples = uint64_t(llMiB) * 1024 * 1024 / 2;
        const QString sPath = QString(QVX_BENCH_DIR) + QString("/cycle/source_%1.qvxdat").arg(llMiB);
        {
            QVX_DataAccessInterface oWriter(o.hEngine);
            QVX_File oTarget(1, sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            stRecord.Resolution = 16;
            stRecord.MaxADCValue = 32767;
            stRecord.Samplerate = uint32_t(kRate);
            if (oWriter.writeChannelInfo(stRecord, 64, 0, &oTarget) != 0)
                return;
            // 10000 samples per period; the chunk holds whole periods.
            std::vector<int16_t> vData(kWriteChunk / 10000 * 10000);
            for (size_t i = 0; i < vData.size(); ++i)
                vData[i] = static_cast<int16_t>(std::lround(30000.0 * std::sin(2.0 * M_PI * double(i) / 10000.0)));
            oWriter.selectAnalogChannel(0);
            for (uint64_t p = 0; p < qwSamples; p += vData.size())
            {
                ST_QVXE_BLOCKRESULT stBlock;
                std::memset(&stBlock, 0, sizeof(stBlock));
                stBlock.lSampleType = QVXE_SAMPLES_INT16;
                stBlock.apvAData[0] = vData.data();
                const auto lCount = static_cast<int32_t>(std::min<uint64_t>(vData.size(), qwSamples - p));
                if (oWriter.writeBlock(&stBlock, &oTarget, p, lCount) != 0)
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
        oReader.selectAnalogChannel(0);
        poChannel = std::make_unique<QVX_FileAIChannel>(0);
        poChannel->vSetFile(poFile.get());
        poChannel->vSetIndexInFile(0);
        poChannel->vSetSampleRate(kRate);
        poChannel->vSetLen(static_cast<int64_t>(qwSamples));
        poChannel->vSetPostTrigger(static_cast<int64_t>(qwSamples));
        poChannel->vSetTrigPos(0);
        poChannel->vSetMaxRawValue(32767);
        poChannel->vSetDataValid(true, false);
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
    roJob.vSetSourceChannels({o.poChannel.get()});
    double dSeconds = 0.0;
    const double dRssBefore = dRssMiB();
    for (auto _ : state)
    {
        roJob.vSetRecalculate(true);
        const auto tStart = std::chrono::steady_clock::now();
        if (roJob.dwExecute() != 0)
        {
            state.SkipWithError("run failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    dSeconds /= double(state.iterations());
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
