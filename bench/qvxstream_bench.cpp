// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a large native stream file at acquisition speed, in MB/s of file
// bytes: one card of four 16-bit channels pushes 4 MiB blocks through the
// data manager's hardware data path (copy into the raw data cache, the
// file worker, up to 8 asynchronous direct-I/O writes) until the file is
// finished (tables, final headers), next to
// `dd if=/dev/zero of=F bs=4M count=N oflag=direct` on the same disk. The
// counter "cores" is the process's CPU time over that wall time; "close_ms"
// is the close that follows (it syncs the file to the device, which dd
// does not). Size: 512 MiB, or QVX_BENCH_STREAM_MB (2048 for 2 GiB).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_interface.h"
#include "qvxe_records.h"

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

// One recording from start command to closed file.
void BM_StreamFromPushedBlocks(benchmark::State& roState)
{
    const std::string s = sPath("qvxstream_bench.qvxdat");
    const std::wstring ws(s.begin(), s.end());
    std::vector<uint8_t> oSource(kBlockBytes);
    for (uint32_t i = 0; i < kBlockBytes; ++i)
        oSource[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    for (auto _ : roState) {
        QVXE_HANDLE hEngine = QVXEng_Start(nullptr, 4, 0);
        CEngine* poEngine = CEngine::poFind(hEngine);
        if (!poEngine) {
            roState.SkipWithError("no engine");
            return;
        }
        poEngine->vSetState(QVXE_STATE_HW_INIT);
        QVXEData* poData = poEngine->poGetData();
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXE_FILE_HANDLE h = nullptr;
        if (QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_CREATE |
                                                                           QVXE_OPENMODE_OVERWRITE,
                               &h)) {
            roState.SkipWithError("cannot create the file");
            QVXEng_Stop(hEngine);
            return;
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
        if (poFile->dwPrepareFile(true, &oInfo, 1) ||
            poFile->dwPrepareChannels(0, kChannels, oRecs.data(), 0, nullptr) ||
            poData->dwSetHwFile(h, 1)) {
            roState.SkipWithError("cannot prepare the file");
            QVXEng_Stop(hEngine);
            return;
        }
        poData->vSetCardMap({{0, 0}});
        poData->vSetCardDone(0, false);

        const double dCpu0 = dCpuSeconds();
        const auto tStart = std::chrono::steady_clock::now();
        uint32_t dwErr = 0;
        for (uint64_t n = 0; n < qwBlocks() && !dwErr; ++n)
            dwErr = poData->dwPushRawData(oSource.data(), kType, 0, n * kBlockLen, kBlockBytes,
                                          kChannels * 2, nullptr, 0, nullptr);
        poData->vSetCardDone(0, true);
        while (!dwErr && !poFile->bIsComplete() &&
               poFile->poGetWorker()->dwGetState() != QVXEFileThreadVirt::kFailed)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto tDone = std::chrono::steady_clock::now();
        const double dSeconds = std::chrono::duration<double>(tDone - tStart).count();
        const double dCpu = dCpuSeconds() - dCpu0;
        const uint32_t dwClose = QVXFile_dwCloseFile(hEngine, h);
        const double dClose =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - tDone).count();
        QVXEng_Stop(hEngine);
        if (dwErr || dwClose) {
            roState.SkipWithError("the recording failed");
            return;
        }
        struct stat oStat;
        stat(s.c_str(), &oStat);
        vReport(roState, static_cast<uint64_t>(oStat.st_size), dSeconds, dCpu, dClose);
        std::remove(s.c_str());
    }
}
BENCHMARK(BM_StreamFromPushedBlocks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same number of bytes written by dd with direct I/O.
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
