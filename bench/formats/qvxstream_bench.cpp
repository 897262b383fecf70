// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a large native stream file at acquisition speed, in MB/s of file
// bytes: one card of four 16-bit channels pushes 4 MiB blocks through the
// data manager's hardware data path (copy into the raw data cache, the
// file worker, up to 8 asynchronous direct-I/O writes) until the file is
// finished (tables, final headers). Each recording follows a run of
// `dd if=/dev/zero of=F bs=8M count=N oflag=direct` of the same bytes on the
// same disk ("pct_of_dd" compares the two; with --benchmark_repetitions the
// pairs interleave, so a noisy disk shows in both). The counter "cores" is
// the process's CPU time over that wall time; "close_ms" is the close that
// follows (it syncs the file to the device, which dd does not). Then such a
// file is read back (sorted blocks and raw blocks). Size: 512 MiB, or
// QVX_BENCH_STREAM_MB (2048 for 2 GiB).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "qvxe_block_raw.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_interface.h"
#include "qvxe_records.h"
#include "qvx_testpaths.h"

namespace {

constexpr uint32_t kChannels = 4;
constexpr uint32_t kBlockLen = 512 * 1024;              // samples per channel
constexpr uint32_t kBlockBytes = kBlockLen * kChannels * 2;  // 4 MiB
constexpr uint32_t kType = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (kChannels << QVXE_RAW_CHANNELS_SHIFT) |
                           QVXE_RAWCODE_A16;

uint64_t qwMegabytes()
{
    const char* psz = std::getenv("QVX_BENCH_STREAM_MB");
    return psz && std::atoll(psz) > 0 ? static_cast<uint64_t>(std::atoll(psz)) : 512;
}

uint64_t qwBlocks()
{
    return qwMegabytes() * 1024 * 1024 / kBlockBytes;
}

std::string sPath(const char* pszName)
{
    mkdir(QVX_BENCH_DIR, 0777);
    return std::string(QVX_BENCH_DIR) + "/" + pszName;
}

double dCpuSeconds()
{
    rusage oUsage{};
    getrusage(RUSAGE_SELF, &oUsage);
    return static_cast<double>(oUsage.ru_utime.tv_sec + oUsage.ru_stime.tv_sec) +
           static_cast<double>(oUsage.ru_utime.tv_usec + oUsage.ru_stime.tv_usec) / 1e6;
}

void vReport(benchmark::State& roState, uint64_t qwBytes, double dSeconds, double dCpu,
             double dCloseSeconds = -1)
{
    if (dCloseSeconds >= 0)
        roState.counters["close_ms"] = benchmark::Counter(dCloseSeconds * 1e3);
    roState.SetIterationTime(dSeconds);
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    roState.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(qwBytes) / 1e6 / dSeconds);
    roState.counters["cores"] = benchmark::Counter(dCpu / dSeconds);
}

// An engine in the state file calls need (no cards); null when none starts.
QVXE_HANDLE hStartEngine(QVXEData** ppoData)
{
    QVXE_HANDLE hEngine = QVXEng_Start(nullptr, 4, 0);
    CEngine* poEngine = CEngine::poFind(hEngine);
    if (!poEngine) {
        QVXEng_Stop(hEngine);
        return nullptr;
    }
    poEngine->vSetState(QVXE_STATE_HW_INIT);
    if (ppoData)
        *ppoData = poEngine->poGetData();
    return hEngine;
}

// One recording into the file at s, from the first push to the finished
// file, then its close. Empty text, or what failed.
struct Recording {
    double dSeconds = 0, dCpu = 0, dClose = 0;
};

std::string sRecord(const std::string& s, Recording& roOut)
{
    const std::wstring ws(s.begin(), s.end());
    std::vector<uint8_t> oSource(kBlockBytes);
    for (uint32_t i = 0; i < kBlockBytes; ++i)
        oSource[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    QVXEData* poData = nullptr;
    QVXE_HANDLE hEngine = hStartEngine(&poData);
    if (!hEngine)
        return "no engine";
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.pwszPath = ws.c_str();
    QVXE_FILE_HANDLE h = nullptr;
    if (QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                           &h)) {
        QVXEng_Stop(hEngine);
        return "cannot create the file";
    }
    auto* poFile = dynamic_cast<QVXEFileQVXStream*>(static_cast<QVXEFileVirt*>(h));
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumAChannels = kChannels;
    oInfo.BlockLen = kBlockLen;
    std::vector<ST_QVXE_CHINFO> oRecs(kChannels);
    for (ST_QVXE_CHINFO& roRec : oRecs) {
        std::memset(&roRec, 0, sizeof(roRec));
        roRec.Resolution = 16;
        roRec.MaxADCValue = 32767;
    }
    // Length 0, as a recording of open end: no preview runs beside it.
    if (poFile->dwPrepareFile(true, &oInfo, 1) || poFile->dwPrepareChannels(0, kChannels, oRecs.data(), 0, nullptr) ||
        poData->dwSetHwFile(h, 1)) {
        QVXEng_Stop(hEngine);
        return "cannot prepare the file";
    }
    poData->vSetCardMap({{0, 0}});
    poData->vSetCardDone(0, false);

    const double dCpu0 = dCpuSeconds();
    const auto tStart = std::chrono::steady_clock::now();
    uint32_t dwErr = 0;
    for (uint64_t n = 0; n < qwBlocks() && !dwErr; ++n)
        dwErr = poData->dwPushRawData(oSource.data(), kType, 0, n * kBlockLen, kBlockBytes, kChannels * 2, nullptr,
                                      0, nullptr);
    poData->vSetCardDone(0, true);
    while (!dwErr && !poFile->bIsComplete() &&
           poFile->poGetWorker()->dwGetState() != QVXEFileThreadVirt::kFailed)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto tDone = std::chrono::steady_clock::now();
    roOut.dSeconds = std::chrono::duration<double>(tDone - tStart).count();
    roOut.dCpu = dCpuSeconds() - dCpu0;
    const uint32_t dwClose = QVXFile_dwCloseFile(hEngine, h);
    roOut.dClose = std::chrono::duration<double>(std::chrono::steady_clock::now() - tDone).count();
    QVXEng_Stop(hEngine);
    return dwErr || dwClose ? "the recording failed" : "";
}

// Bytes per second of dd writing the bench's size with direct I/O in
// 8 MiB transfers next to the file; 0 when dd failed.
double dDdRate()
{
    const std::string s = sPath("qvxstream_bench.dd");
    const uint64_t qwBytes = qwBlocks() * kBlockBytes;
    const std::string sCommand = "dd if=/dev/zero of='" + s + "' bs=8M count=" + std::to_string(qwBytes >> 23) +
                                 " oflag=direct status=none";
    const auto tStart = std::chrono::steady_clock::now();
    const int iResult = std::system(sCommand.c_str());
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    std::remove(s.c_str());
    return iResult == 0 && dSeconds > 0 ? static_cast<double>(qwBytes >> 23 << 23) / dSeconds : 0;
}

// One recording from start command to closed file, after a dd of the same size.
void BM_StreamFromPushedBlocks(benchmark::State& roState)
{
    const std::string s = sPath("qvxstream_bench.qvxdat");
    for (auto _ : roState) {
        const double dDd = dDdRate();
        Recording oRun;
        const std::string sErr = sRecord(s, oRun);
        if (!sErr.empty()) {
            roState.SkipWithError(sErr.c_str());
            return;
        }
        struct stat oStat;
        stat(s.c_str(), &oStat);
        vReport(roState, static_cast<uint64_t>(oStat.st_size), oRun.dSeconds, oRun.dCpu, oRun.dClose);
        roState.counters["dd_MB_per_s"] = benchmark::Counter(dDd / 1e6);
        roState.counters["pct_of_dd"] =
            benchmark::Counter(dDd > 0 ? 100.0 * static_cast<double>(oStat.st_size) / oRun.dSeconds / dDd : 0);
        std::remove(s.c_str());
    }
}
BENCHMARK(BM_StreamFromPushedBlocks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// Reading such a file back: opened for reading through the flat interface,
// every sample of the four channels in sorted blocks (arg 0), or every raw
// block as stored (arg 1), in MB/s of file bytes. The page cache is not
// dropped: the file was written with direct I/O and is read with it.
void BM_StreamReadBack(benchmark::State& roState)
{
    const std::string s = sPath("qvxstream_read_bench.qvxdat");
    Recording oRun;
    const std::string sErr = sRecord(s, oRun);
    if (!sErr.empty()) {
        roState.SkipWithError(sErr.c_str());
        return;
    }
    struct stat oStat;
    stat(s.c_str(), &oStat);
    const bool bRaw = roState.range(0) == 1;
    const std::wstring ws(s.begin(), s.end());
    for (auto _ : roState) {
        QVXE_HANDLE hEngine = hStartEngine(nullptr);
        if (!hEngine) {
            roState.SkipWithError("no engine");
            break;
        }
        const double dCpu0 = dCpuSeconds();
        const auto tStart = std::chrono::steady_clock::now();
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXE_FILE_HANDLE h = nullptr;
        uint32_t dwErr = QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_READ, &h);
        auto* poFile = dwErr ? nullptr : dynamic_cast<QVXEFileQVXStream*>(static_cast<QVXEFileVirt*>(h));
        uint64_t qwSum = 0;
        for (uint64_t n = 0; poFile && !dwErr && n < qwBlocks(); ++n) {
            ST_QVXE_BLOCKREQUEST oReq;
            std::memset(&oReq, 0, sizeof(oReq));
            oReq.dwType = QVXE_REQ_DATA;
            oReq.dwPosH = dwHighWord(n * kBlockLen);
            oReq.dwPosL = dwLowWord(n * kBlockLen);
            oReq.adwAMask[0] = (1u << kChannels) - 1;
            if (bRaw) {
                QVXEBlockRawBase* poBlock = nullptr;
                bool bDelete = false;
                dwErr = poFile->dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete);
                if (!dwErr) {
                    qwSum += poBlock->pbData()[n % kBlockBytes];
                    QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
                }
            } else {
                ST_QVXE_BLOCKRESULT oRes;
                std::memset(&oRes, 0, sizeof(oRes));
                dwErr = QVXFile_dwReadBlock(hEngine, h, &oReq, &oRes);
                if (!dwErr) {
                    qwSum += static_cast<const uint16_t*>(oRes.apvAData[kChannels - 1])[n % kBlockLen];
                    QVXFile_dwFreeBlock(hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 1);
                }
            }
        }
        const double dSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        const double dCpu = dCpuSeconds() - dCpu0;
        if (h)
            QVXFile_dwCloseFile(hEngine, h);
        QVXEng_Stop(hEngine);
        benchmark::DoNotOptimize(qwSum);
        if (dwErr || !poFile) {
            roState.SkipWithError("reading the file back failed");
            break;
        }
        vReport(roState, static_cast<uint64_t>(oStat.st_size), dSeconds, dCpu);
    }
    std::remove(s.c_str());
}
BENCHMARK(BM_StreamReadBack)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same number of bytes written by dd with direct I/O (4 MiB transfers).
void BM_DdDirect(benchmark::State& roState)
{
    const std::string s = sPath("qvxstream_bench.dd");
    const std::string sCommand = "dd if=/dev/zero of='" + s + "' bs=4M count=" +
                                 std::to_string(qwBlocks()) + " oflag=direct status=none";
    for (auto _ : roState) {
        const auto tStart = std::chrono::steady_clock::now();
        if (std::system(sCommand.c_str()) != 0) {
            roState.SkipWithError("dd failed");
            return;
        }
        const double dSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        // dd is the only child of this program.
        rusage oChildren{};
        getrusage(RUSAGE_CHILDREN, &oChildren);
        const double dCpu = static_cast<double>(oChildren.ru_utime.tv_sec + oChildren.ru_stime.tv_sec) +
                            static_cast<double>(oChildren.ru_utime.tv_usec + oChildren.ru_stime.tv_usec) / 1e6;
        vReport(roState, qwBlocks() * kBlockBytes, dSeconds, dCpu);
        std::remove(s.c_str());
    }
}
BENCHMARK(BM_DdDirect)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
