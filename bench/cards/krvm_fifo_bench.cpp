// SPDX-License-Identifier: GPL-3.0-or-later
// Sustained streaming acquisition of the demo digitizer (4 channels x 16
// bit) with pacing off, through the real card class and transfer thread:
//
// - into an in-memory engine file: every notify block is pushed into a
//   cache block and taken by the file's worker. One iteration is one run of
//   8 GiB; the bytes/s figure is what reached the file (target: 2 GB/s and
//   more). The file lets the cache drop blocks it has taken, so the run is
//   not limited by the cache size; the raw cache gets 256 MiB, room for the
//   worker to fall behind a burst without the file failing. Until the cache
//   is full each push maps a fresh block, which costs more than the copy;
//   the long run measures the steady state after that. Runs with and
//   without the file's preview calculation (on by default in the engine).
// - into a native stream file on disk (direct I/O), from the start command
//   until the file is finished, next to `dd if=/dev/zero bs=8M oflag=direct`
//   of the same size on the same disk (run before each recording, so that
//   the pairs interleave; target: 85 % of it). The
//   counter "pct_of_dd" compares the two ("pct_of_dd_with_close" counts the
//   close, which syncs the file, into the run), "lost" counts the samples the
//   card recorded that the file does not hold (must be 0), "close_ms" is
//   the close that follows. Size: 2048 MiB, or QVX_BENCH_STREAM_MB.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "krvm_test_card.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

namespace {

using krvmtest::Geometry;
using krvmtest::KrvmTestCard;

// Raw cache of the runs in MiB: 256, or QVX_BENCH_RAW_CACHE_MB. Every run
// fills it with newly mapped blocks before it recycles any, and committing
// fresh memory costs far more than copying into it: a smaller cache shows
// how much of a run's time that first fill takes.
int32_t lRawCacheMb()
{
    const char* psz = std::getenv("QVX_BENCH_RAW_CACHE_MB");
    return psz && std::atoi(psz) > 0 ? std::atoi(psz) : 256;
}

// The engine with demo card 0 as a streaming digitizer of four channels
// at 80 MS/s, pacing off; the raw cache gets 256 MiB (the in-memory file
// fails at once on a full cache: room for the worker to fall behind by a
// few hundred blocks; taken blocks are recycled).
class FifoBench {
public:
    // Null, or why the bench cannot run.
    const char* pszStart(uint64_t qwFrames, uint32_t dwNotify, bool bPreview)
    {
        ::mkdir(QVX_BENCH_DIR, 0755);
        const std::string sHome = std::string(QVX_BENCH_DIR) + "/krvm_fifo_home";
        ::mkdir(sHome.c_str(), 0700);
        setenv("HOME", sHome.c_str(), 1);
        setenv("QVX_KRVM_SIM_PACING", "0", 1);
        while (krvm_bLibraryLoaded())
            krvm_vCloseLibrary();
        if (krvm_wInitLibrary() != 0)
            return "libkrvm_linux.so not found";
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        CEngine* poEngine = CEngine::poFind(m_hEngine);
        poEngine->vSetState(QVXE_STATE_HW_INIT);
        m_poData = poEngine->poGetData();
        QVXESettings* poSettings = poEngine->poGetSettings();
        if (QVXESetup* poSetup = poSettings->poFindSetup(20003))
            poSetup->dwSetValue(static_cast<int32_t>(lRawCacheMb()));
        for (int32_t lId : {20016, 20020})  // CalculatePreviewData, StartPreviewThread
            if (QVXESetup* poSetup = poSettings->poFindSetup(lId))
                poSetup->dwSetValue(bPreview);
        krvm_drv_handle h = krvm_hOpen("/dev/krvm0");
        if (!h)
            return "demo card 0 did not open";
        m_poCard = new KrvmTestCard(0, h, poSettings, m_poData);
        m_qwFrames = qwFrames;
        Geometry oGeo = Geometry::oFifo(0xF, 1ull << 20, qwFrames >> 20, dwNotify, 16u << 20);
        oGeo.llRate = 80000000;
        return m_poCard->dwApply(oGeo) != 0 ? "setup refused" : nullptr;
    }

    ~FifoBench()
    {
        delete m_poCard;
        if (m_hEngine)
            QVXEng_Stop(m_hEngine);
        krvm_vCloseLibrary();
    }

    // One run into the file: its four channel records, the start, a bounded
    // wait until the file is complete. Null, or why the run failed (the
    // file is then closed).
    const char* pszRun(QVXE_FILE_HANDLE hFile)
    {
        for (uint32_t c = 0; c < 4; ++c) {
            ST_QVXE_CHINFO oRec;
            std::memset(&oRec, 0, sizeof(oRec));
            oRec.Resolution = 16;
            oRec.MaxADCValue = 32767;
            oRec.Samplerate = 80000000;
            oRec.LenH = dwHighWord(m_qwFrames);
            oRec.LenL = dwLowWord(m_qwFrames);
            QVXFile_dwSetChannelInfo(m_hEngine, hFile, c, 0, &oRec);
        }
        m_poData->dwSetHwFile(hFile, 1);
        m_poData->vSetCardMap({{0, 0}});
        ST_QVXE_CMDSET oCmd{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
        if (m_poCard->dwCommand(&oCmd) != 0) {
            QVXFile_dwCloseFile(m_hEngine, hFile);
            return "start refused";
        }
        // Bounded: a run that does not end is reported, not waited for.
        QVXEHwThreadBase* poThread = m_poCard->poGetThread();
        for (int i = 0; i < 600000 && !QVXEHwThreadBase::bIsIdleState(poThread->lGetState()); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int i = 0; i < 600000 && !m_poData->poGetInputHwFile()->bIsComplete(); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (poThread->lGetState() != QVXEHwThreadBase::FINISHED || poThread->dwGetLastResult() != 0) {
            std::snprintf(m_szWhy, sizeof(m_szWhy), "the run did not finish (state %d, result 0x%x)",
                          static_cast<int>(poThread->lGetState()), poThread->dwGetLastResult());
            QVXFile_dwCloseFile(m_hEngine, hFile);
            return m_szWhy;
        }
        return nullptr;
    }

    QVXE_HANDLE hEngine() const { return m_hEngine; }
    uint64_t qwRecorded() const { return m_poCard->poGetThread()->qwGetSamplesTransferred(); }

private:
    QVXE_HANDLE m_hEngine = nullptr;
    QVXEData* m_poData = nullptr;
    KrvmTestCard* m_poCard = nullptr;
    uint64_t m_qwFrames = 0;
    char m_szWhy[96] = {};
};

// Arguments: notify size in KiB (the ring is 16 MiB, the streaming size the
// card class chooses); 1 with the file's preview calculation, 0 without.
void BM_KrvmFifoIntoMemoryFile(benchmark::State& state)
{
    FifoBench oBench;
    constexpr uint64_t kFrames = 1024ull << 20;  // 8 GiB of 8-byte frames
    if (const char* psz =
            oBench.pszStart(kFrames, static_cast<uint32_t>(state.range(0)) * 1024, state.range(1) != 0)) {
        state.SkipWithError(psz);
        return;
    }
    uint64_t qwBytes = 0;
    for (auto _ : state) {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.aqwFormat[0] = QVXE_MEMFILE_OPT_EVICTABLE;
        QVXE_FILE_HANDLE hFile = nullptr;
        QVXFile_dwOpenFile(oBench.hEngine(), QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &hFile);
        if (const char* psz = oBench.pszRun(hFile)) {
            state.SkipWithError(psz);
            break;
        }
        qwBytes += oBench.qwRecorded() * 8;
        QVXFile_dwCloseFile(oBench.hEngine(), hFile);
    }
    state.SetBytesProcessed(static_cast<int64_t>(qwBytes));
}

BENCHMARK(BM_KrvmFifoIntoMemoryFile)
    ->Args({1024, 0})
    ->Args({4096, 0})
    ->Args({4096, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// ---- into a native stream file on disk ----

uint64_t qwStreamBytes()
{
    const char* psz = std::getenv("QVX_BENCH_STREAM_MB");
    const uint64_t qwMb = psz && std::atoll(psz) > 0 ? static_cast<uint64_t>(std::atoll(psz)) : 2048;
    return qwMb << 20;
}

// Bytes per second of dd writing qwBytes with direct I/O in 8 MiB transfers
// into the bench folder; 0 when dd failed.
double dDdRate(uint64_t qwBytes)
{
    ::mkdir(QVX_BENCH_DIR, 0755);
    const std::string sFile = std::string(QVX_BENCH_DIR) + "/krvm_fifo_bench.dd";
    const std::string sCommand = "dd if=/dev/zero of='" + sFile + "' bs=8M count=" +
                                 std::to_string(qwBytes >> 23) + " oflag=direct status=none";
    const auto tStart = std::chrono::steady_clock::now();
    const int iResult = std::system(sCommand.c_str());
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    std::remove(sFile.c_str());
    return iResult == 0 && dSeconds > 0 ? static_cast<double>(qwBytes >> 23 << 23) / dSeconds : 0;
}

void BM_KrvmDdDirect(benchmark::State& state)
{
    for (auto _ : state) {
        const double dRate = dDdRate(qwStreamBytes());
        if (dRate <= 0) {
            state.SkipWithError("dd failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(qwStreamBytes()) / dRate);
    }
    state.SetBytesProcessed(static_cast<int64_t>(qwStreamBytes()) * state.iterations());
}

// Argument: notify size in KiB.
void BM_KrvmFifoIntoNativeFile(benchmark::State& state)
{
    const uint64_t qwFrames = qwStreamBytes() / 8 >> 20 << 20;
    FifoBench oBench;
    if (const char* psz = oBench.pszStart(qwFrames, static_cast<uint32_t>(state.range(0)) * 1024, true)) {
        state.SkipWithError(psz);
        return;
    }
    const std::string sPath = std::string(QVX_BENCH_DIR) + "/krvm_fifo_bench.qvxdat";
    const std::wstring wsPath(sPath.begin(), sPath.end());
    uint64_t qwBytes = 0, qwLost = 0;
    double dSeconds = 0, dClose = 0, dDdSum = 0;
    for (auto _ : state) {
        dDdSum += dDdRate(qwStreamBytes());
        std::remove(sPath.c_str());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        QVXE_FILE_HANDLE hFile = nullptr;
        if (QVXFile_dwOpenFile(oBench.hEngine(), QVXE_FILETYPE_NATIVE, &oParam,
                               QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hFile) != 0) {
            state.SkipWithError("the file did not open");
            break;
        }
        const auto tStart = std::chrono::steady_clock::now();
        if (const char* psz = oBench.pszRun(hFile)) {
            state.SkipWithError(psz);
            break;
        }
        const double dRun = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        ST_QVXE_CHINFO oRec;
        const bool bRecord = QVXFile_dwGetChannelInfo(oBench.hEngine(), hFile, 0, 0, 0, &oRec) == 0;
        const auto tClose = std::chrono::steady_clock::now();
        const uint32_t dwClose = QVXFile_dwCloseFile(oBench.hEngine(), hFile);
        dClose += std::chrono::duration<double>(std::chrono::steady_clock::now() - tClose).count();
        if (!bRecord || dwClose != 0) {
            state.SkipWithError("the file did not close cleanly");
            break;
        }
        // Lost: what the card recorded, or the run asked for, and the file lacks.
        const uint64_t qwStored = qwJoinHL(oRec.LenH, oRec.LenL);
        qwLost += qwFrames > qwStored ? qwFrames - qwStored : 0;
        qwLost += oBench.qwRecorded() > qwStored ? oBench.qwRecorded() - qwStored : 0;
        qwBytes += qwStored * 8;
        dSeconds += dRun;
        state.SetIterationTime(dRun);
    }
    std::remove(sPath.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    if (dSeconds > 0) {
        const double dRate = static_cast<double>(qwBytes) / dSeconds;
        const double dDd = dDdSum / static_cast<double>(state.iterations());
        state.counters["MB_per_s"] = benchmark::Counter(dRate / 1e6);
        state.counters["dd_MB_per_s"] = benchmark::Counter(dDd / 1e6);
        state.counters["pct_of_dd"] = benchmark::Counter(dDd > 0 ? 100.0 * dRate / dDd : 0);
        state.counters["pct_of_dd_with_close"] =
            benchmark::Counter(dDd > 0 ? 100.0 * static_cast<double>(qwBytes) / (dSeconds + dClose) / dDd : 0);
        state.counters["lost"] = benchmark::Counter(static_cast<double>(qwLost));
        state.counters["close_ms"] =
            benchmark::Counter(dClose * 1e3 / static_cast<double>(state.iterations()));
    }
}

BENCHMARK(BM_KrvmDdDirect)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_KrvmFifoIntoNativeFile)->Arg(4096)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
