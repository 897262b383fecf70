// SPDX-License-Identifier: GPL-3.0-or-later
// The export and conversion jobs against the bare engine calls they wrap:
// an export of all four 16-bit channels of a native file over its whole
// length into a native target (QVX_ExportJob::dwExecute against
// QVXFile_dwSaveCut of the same cut) and a conversion of the same file
// into a native target (QVX_ConvertFileJob::dwExecute against
// QVXFile_dwSaveAs with the same selection). The source is 256 MiB
// (QVX_BENCH_FILEJOBS_MB, e.g. 1024, changes it) and is written once by
// the engine's generator; each target is removed after its run. Logged:
// MB/s of sample bytes, each job's ratio to the bare call run just before
// it and the peak resident size.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "calculation/jobs/qvx_convertfilejob.h"
#include "interface/qvx_dataaccessinterface.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"
#include "tests/support/qvx_testpaths.h"

namespace {

constexpr uint32_t kChannels = 4;

int64_t llMiB()
{
    const char* psz = std::getenv("QVX_BENCH_FILEJOBS_MB");
    return psz ? std::atoll(psz) : 256;
}

int64_t llSamples()
{
    return llMiB() * 1024 * 1024 / (2 * kChannels);
}

QString sDir()
{
    return QString(QVX_BENCH_DIR) + "/filejobs";
}

// The engine with the simulated driver's built-in demo cards (a home of
// its own, so no setup of the machine is read): file calls need the
// hardware state.
QVXE_HANDLE hEngine()
{
    static QVXE_HANDLE s_h = [] {
        QDir().mkpath(sDir() + "/.krvm_drv");
        qputenv("HOME", sDir().toLocal8Bit());
        QVXE_HANDLE h = QVXEng_Start(nullptr, 4, 0);
        uint32_t dwDevices = 0;
        if (h && QVXHW_InitHardware(h, &dwDevices, nullptr) != 0)
            std::fprintf(stderr, "no hardware state\n");
        return h;
    }();
    return s_h;
}

QString sSourcePath()
{
    return sDir() + "/source.qvxdat";
}

bool bMakeSource()
{
    static int iMade = 0;
    if (iMade)
        return iMade > 0;
    iMade = -1;
    QDir().mkpath(sDir());
    QVX_DataAccessInterface oAccess(hEngine());
    QVX_File oWriter(0, sSourcePath(), 1);
    if (oAccess.openFile(&oWriter, 6) != 0)
        return false;
    std::vector<uint32_t> vdwCodes(kChannels, QVXE_GEN_SINE);
    std::vector<ST_QVXE_GENSINE> vst;
    for (uint32_t c = 0; c < kChannels; ++c)
    {
        QVX_FileAIChannel oChannel(0);
        oChannel.vSetName(QStringLiteral("AI%1").arg(c));
        oChannel.vSetLen(llSamples());
        oChannel.vSetPostTrigger(llSamples());
        oChannel.vSetSampleRate(1e6);
        oChannel.vSetResolution(16);
        oChannel.vSetMaxRawValue(32767);
        if (oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), int32_t(c), &oWriter) != 0)
            return false;
        vst.push_back({1000 + c, 0.0, 20000, -20000, 0});
    }
    std::vector<const void*> vpv;
    for (const ST_QVXE_GENSINE& r : vst)
        vpv.push_back(&r);
    if (QVXFile_dwGenerateData(hEngine(), oWriter.hGetHandle(), vdwCodes.data(), vpv.data()) != 0 ||
        oAccess.closeFile(&oWriter) != 0)
        return false;
    iMade = 1;
    return true;
}

double& rdBare(int i)
{
    static double s_ad[2] = {0, 0};
    return s_ad[i];
}

void vFinish(benchmark::State& roState, double dSeconds)
{
    roState.counters["MB/s"] = double(llMiB()) * 1.048576 / dSeconds;
    rusage st{};
    getrusage(RUSAGE_SELF, &st);
    roState.counters["peak_MiB"] = double(st.ru_maxrss) / 1024.0;
}

// Opens the source and a new target record; the target is removed at the end.
struct Files
{
    QVX_DataAccessInterface oAccess{hEngine()};
    std::unique_ptr<QVX_File> poSource = std::make_unique<QVX_File>(0, sSourcePath(), 1);
    std::unique_ptr<QVX_File> poTarget = std::make_unique<QVX_File>(0, sDir() + "/target.qvxdat", 1);
    bool bOpen()
    {
        return oAccess.openFile(poSource.get(), 1) == 0 && oAccess.openFile(poTarget.get(), 6) == 0;
    }
    ~Files()
    {
        if (poSource)
            oAccess.closeFile(poSource.get());
        if (poTarget)
            oAccess.closeFile(poTarget.get());
        QFile::remove(sDir() + "/target.qvxdat");
    }
};

void BM_BareSaveCut(benchmark::State& roState)
{
    if (!bMakeSource())
    {
        roState.SkipWithError("no source");
        return;
    }
    double dSeconds = 0;
    for (auto _ : roState)
    {
        Files oFiles;
        if (!oFiles.bOpen())
        {
            roState.SkipWithError("cannot open");
            return;
        }
        uint32_t adw[QVX_ExportJob::kRequestWords] = {};
        adw[0] = (1u << kChannels) - 1;
        adw[42] = uint32_t(uint64_t(llSamples()) >> 32);
        adw[43] = uint32_t(llSamples());
        adw[44] = QVX_ExportJob::kFlagNormalData;
        const auto t0 = std::chrono::steady_clock::now();
        uint32_t dwErr = QVXFile_dwSaveCut(hEngine(), oFiles.poSource->hGetHandle(), oFiles.poTarget->hGetHandle(), adw);
        const uint32_t dwClose = oFiles.oAccess.closeFile(oFiles.poTarget.get());
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dwErr || dwClose)
            roState.SkipWithError("cut failed");
    }
    rdBare(0) = dSeconds;
    vFinish(roState, dSeconds);
}

void BM_ExportJob(benchmark::State& roState)
{
    if (!bMakeSource())
    {
        roState.SkipWithError("no source");
        return;
    }
    double dSeconds = 0;
    for (auto _ : roState)
    {
        Files oFiles;
        if (!oFiles.bOpen())
        {
            roState.SkipWithError("cannot open");
            return;
        }
        std::vector<std::unique_ptr<QVX_FileAIChannel>> vpo;
        std::vector<QVX_Channel*> vpoChannels;
        for (uint32_t c = 0; c < kChannels; ++c)
        {
            vpo.push_back(std::make_unique<QVX_FileAIChannel>(int32_t(c + 1)));
            vpo.back()->vSetFile(oFiles.poSource.get());
            vpo.back()->vSetIndexInFile(int32_t(c));
            vpoChannels.push_back(vpo.back().get());
        }
        QVX_ExportJob oJob(1, 2, oFiles.poSource.get(), oFiles.poTarget.release(), vpoChannels, 0, llSamples(),
                           false);
        oJob.vSetEngine(hEngine());
        const auto t0 = std::chrono::steady_clock::now();
        const uint32_t dwErr = oJob.dwExecute();
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dwErr)
            roState.SkipWithError("export failed");
    }
    vFinish(roState, dSeconds);
    if (rdBare(0) > 0)
        roState.counters["ratio"] = dSeconds / rdBare(0);
}

void BM_BareSaveAs(benchmark::State& roState)
{
    if (!bMakeSource())
    {
        roState.SkipWithError("no source");
        return;
    }
    double dSeconds = 0;
    for (auto _ : roState)
    {
        Files oFiles;
        if (!oFiles.bOpen())
        {
            roState.SkipWithError("cannot open");
            return;
        }
        uint32_t adw[QVX_ConvertFileJob::kSelectionWords];
        QVX_ConvertFileJob::vBuildSelection(kChannels, 0, adw);
        const auto t0 = std::chrono::steady_clock::now();
        const uint32_t dwErr =
            QVXFile_dwSaveAs(hEngine(), oFiles.poSource->hGetHandle(), oFiles.poTarget->hGetHandle(), 1, adw);
        const uint32_t dwClose = oFiles.oAccess.closeFile(oFiles.poTarget.get());
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dwErr || dwClose)
            roState.SkipWithError("save-as failed");
    }
    rdBare(1) = dSeconds;
    vFinish(roState, dSeconds);
}

void BM_ConvertJob(benchmark::State& roState)
{
    if (!bMakeSource())
    {
        roState.SkipWithError("no source");
        return;
    }
    double dSeconds = 0;
    for (auto _ : roState)
    {
        Files oFiles;
        if (!oFiles.bOpen())
        {
            roState.SkipWithError("cannot open");
            return;
        }
        QVX_ConvertFileJob oJob(1, 2, oFiles.poSource.release(), oFiles.poTarget.release());
        oJob.vSetEngine(hEngine());
        const auto t0 = std::chrono::steady_clock::now();
        const uint32_t dwErr = oJob.dwExecute();
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dwErr)
            roState.SkipWithError("conversion failed");
    }
    vFinish(roState, dSeconds);
    if (rdBare(1) > 0)
        roState.counters["ratio"] = dSeconds / rdBare(1);
}

}  // namespace

// Twice in turn: the first write of a size pays for the file system's
// fresh blocks; the ratios of the second round compare like with like.
BENCHMARK(BM_BareSaveCut)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportJob)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSaveAs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertJob)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSaveCut)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportJob)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSaveAs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertJob)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
