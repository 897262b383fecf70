// SPDX-License-Identifier: GPL-3.0-or-later
// Save-as of a large disk file into another disk file through the data
// manager (every block read, sorted, handed to the destination's writer,
// written and synced), next to `cp` of the same bytes on the same disk with
// its copy synced, and the process's peak resident memory (peak_MiB). Both
// read the source through the page cache and start with it not cached, and
// both print MB/s of file bytes; the save-as should stay within 1.2 times
// the time of cp. BM_SaveAs/0 runs with the default
// settings, BM_SaveAs/1 with the source's read-ahead on. The source
// (256 MiB, or QVX_BENCH_SAVEAS_MB, e.g. 1024) is one card of four 16-bit
// channels stored as raw blocks back to back, written once with direct
// I/O; the destination writes the same layout, a small format of this
// benchmark that hands its writes to the disk as it goes (as the kernel's
// writeback does for cp) instead of leaving them all to the final sync.
// BM_SaveAsNative is the save-as a user does: a native file saved as a
// native file through the flat calls, with the engine's own readers and
// writers on both sides.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "block_file.h"
#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_file_ondisk.h"
#include "qvxe_interface.h"
#include "qvxe_os.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

using namespace qvxbench;

uint64_t qwBlocks()
{
    return qwBlocksFor("QVX_BENCH_SAVEAS_MB", 256);
}

// The source, read through the page cache, as cp does: the kernel reads
// ahead.
class SourceFile : public BlockFileReader {
public:
    SourceFile(QVXEFileHost* poHost, uint64_t qwBlocks)
        : BlockFileReader(poHost, wsBenchPath("saveas_bench.src"), qwBlocks, QVXE_FOPEN_READ, 0, 10000000, 32767)
    {
    }
    // Complete, as every reader of an existing file marks itself: a copy
    // then reads its next block while it writes the last one.
    uint32_t dwOpen() override
    {
        const uint32_t dwErr = BlockFileReader::dwOpen();
        if (!dwErr)
            vSetComplete(true);
        return dwErr;
    }
};

// The destination: each write of a card becomes one raw block (header and
// data multiplexed by the file base), appended; synced at the close.
class DestFile : public QVXEFileOnDisk {
public:
    explicit DestFile(QVXEFileHost* poHost) : QVXEFileOnDisk(poHost, 6) {}
    ~DestFile() override
    {
        vStopThreads();
        vStopPrefetch();
        if (m_qwFd)
            dwFileClose(m_qwFd);
    }
    uint32_t dwOpen() override
    {
        vSetPath(wsBenchPath("saveas_bench.dst"));
        return dwFileOpen(wsBenchPath("saveas_bench.dst").c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &m_qwFd);
    }
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override
    {
        uint32_t dwType = 0, dwLine = 0, dwTotal = 0;
        uint32_t dwErr = dwCalcRawDataType(0, poRequest, poData, dwSamples, &dwType, &dwLine, &dwTotal);
        if (dwErr)
            return dwErr;
        m_oBuffer.resize(QVXE_RAWBLOCK_HEADER_SIZE + size_t(dwTotal));
        if ((dwErr = dwReMuxDataBlock(0, poRequest, poData, dwSamples, m_oBuffer.data() + QVXE_RAWBLOCK_HEADER_SIZE,
                                      dwType, dwTotal)) != 0)
            return dwErr;
        ST_QVXE_RAWBLOCKHEADER oHeader{};
        oHeader.dwHeaderSize = QVXE_RAWBLOCK_HEADER_SIZE;
        oHeader.dwType = dwType;
        oHeader.dwDataSize = dwTotal;
        oHeader.qwPosition = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
        std::memcpy(m_oBuffer.data(), &oHeader, sizeof(oHeader));
        int64_t llDone = 0;
        if ((dwErr = dwFileWrite(m_qwFd, m_oBuffer.data(), m_oBuffer.size(), &llDone)) != 0)
            return dwErr;
        if (llDone != static_cast<int64_t>(m_oBuffer.size()))
            return QVXE_ERR_IO_SIZE;
        // Hand every 8 MiB written to the disk at once rather than leaving
        // it all to the sync at the close (a writer of large files should).
        m_qwWritten += m_oBuffer.size();
        if (m_qwWritten - m_qwStarted >= kWriteBehind) {
            sync_file_range(static_cast<int>(m_qwFd), static_cast<off64_t>(m_qwStarted),
                            static_cast<off64_t>(m_qwWritten - m_qwStarted), SYNC_FILE_RANGE_WRITE);
            m_qwStarted = m_qwWritten;
        }
        vAddWritePosition(0, 0, dwSamples);
        return 0;
    }
    uint32_t dwClose(bool bAbort) override
    {
        uint32_t dwErr = QVXEFileVirt::dwClose(bAbort);
        if (m_qwFd) {
            const uint32_t dwFlush = dwFileFlush(m_qwFd);
            dwErr = dwErr ? dwErr : dwFlush;
            dwFileClose(m_qwFd);
            m_qwFd = 0;
        }
        return dwErr;
    }

private:
    static constexpr uint64_t kWriteBehind = 8 << 20;
    uint64_t m_qwFd = 0;
    uint64_t m_qwWritten = 0;
    uint64_t m_qwStarted = 0;
    std::vector<uint8_t> m_oBuffer;
};

// Writes the source once per process, with direct I/O.
bool bMakeSource()
{
    static const bool bMade = bWriteBlockFile(wsBenchPath("saveas_bench.src"), qwBlocks());
    return bMade;
}

void vDropFromPageCache(const std::string& sFile)
{
    const int lFd = open(sFile.c_str(), O_RDONLY);
    if (lFd < 0)
        return;
    posix_fadvise(lFd, 0, 0, POSIX_FADV_DONTNEED);
    close(lFd);
}

void vRate(benchmark::State& roState, uint64_t qwBytes)
{
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    roState.counters["MB"] = benchmark::Counter(static_cast<double>(qwBytes) / 1e6, benchmark::Counter::kIsRate);
}

void BM_SaveAs(benchmark::State& roState)
{
    if (!bMakeSource()) {
        roState.SkipWithError("cannot write the source file");
        return;
    }
    QVXE_HANDLE hEngine = QVXEng_Start(nullptr, 4, 0);
    CEngine* poEngine = CEngine::poFind(hEngine);
    QVXEData* poData = poEngine ? poEngine->poGetData() : nullptr;
    if (!poData) {
        roState.SkipWithError("no engine");
        return;
    }
    // Argument 1: the source reads the next block ahead ("DataPrefetch",
    // "StartDataPrefetchThread"), so the disk reads overlap the copying.
    const bool bAhead = roState.range(0) != 0;
    // Set on the engine's own entries: the flat setter takes these only
    // once a card is initialized, which this benchmark never does.
    for (const int32_t lId : {20013, 20023}) {
        QVXESetup* poSetup = poEngine->poGetSettings()->poFindSetup(lId);
        if (!poSetup || poSetup->dwSetValue(bAhead) != 0) {
            roState.SkipWithError("cannot set the read-ahead");
            QVXEng_Stop(hEngine);
            return;
        }
    }
    uint64_t qwBytes = 0;
    for (auto _ : roState) {
        roState.PauseTiming();
        vDropFromPageCache(sBenchPath("saveas_bench.src"));
        roState.ResumeTiming();
        SourceFile oSource(poData, qwBlocks());
        DestFile oDest(poData);
        if (oSource.dwOpen() || oDest.dwOpen()) {
            roState.SkipWithError("cannot open the files");
            break;
        }
        if (const uint32_t dwErr = poData->dwSaveAsFiles(&oSource, &oDest, nullptr)) {
            roState.SkipWithError(("save-as failed with " + std::to_string(dwErr)).c_str());
            break;
        }
        if (oDest.dwClose(false)) {
            roState.SkipWithError("finishing the destination failed");
            break;
        }
        oSource.dwClose(false);
        roState.PauseTiming();
        std::remove(sBenchPath("saveas_bench.dst").c_str());
        roState.ResumeTiming();
        qwBytes += qwBlocks() * kStride;
    }
    vRate(roState, qwBytes);
    // The process's resident high-water mark so far: the copy must not
    // grow with the file (the source was written with direct I/O).
    struct rusage oUsage;
    if (getrusage(RUSAGE_SELF, &oUsage) == 0)
        roState.counters["peak_MiB"] = static_cast<double>(oUsage.ru_maxrss) / 1024.0;
    QVXEng_Stop(hEngine);
}
BENCHMARK(BM_SaveAs)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a user's save-as does: a native file opened for reading saved as a
// new native file, both through the engine's flat calls, so both sides take
// the engine's own paths (the stream reader and the stream writer with its
// direct I/O). The native source is made once from the block source above by
// such a save-as; its bytes were written with direct I/O, so it starts cold.
bool bMakeNativeSource(QVXE_HANDLE hEngine, QVXEData* poData)
{
    static int iMade = 0;  // 0 not tried, 1 made, -1 failed
    if (iMade)
        return iMade > 0;
    iMade = -1;
    if (!bMakeSource())
        return false;
    std::remove(sBenchPath("saveas_native.src.qvxdat").c_str());
    const std::wstring wsPath = wsBenchPath("saveas_native.src.qvxdat");
    ST_QVXE_OPENPARAM oParam{};
    oParam.pwszPath = wsPath.c_str();
    QVXE_FILE_HANDLE hDest = nullptr;
    uint32_t dwErr = QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &oParam,
                                        QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest);
    QVXEFileVirt* poDest = dwErr ? nullptr : poData->poGetFileByHandle(hDest);
    SourceFile oSource(poData, qwBlocks());
    if (poDest && !(dwErr = oSource.dwOpen()))
        dwErr = poData->dwSaveAsFiles(&oSource, poDest, nullptr);
    if (hDest) {
        const uint32_t dwClose = QVXFile_dwCloseFile(hEngine, hDest);
        dwErr = dwErr ? dwErr : dwClose;
    }
    const bool bOk = poDest && dwErr == 0;
    if (!bOk)
        std::fprintf(stderr, "native source: 0x%x\n", dwErr);
    oSource.dwClose(false);
    iMade = bOk ? 1 : -1;
    return bOk;
}

void BM_SaveAsNative(benchmark::State& roState)
{
    QVXE_HANDLE hEngine = QVXEng_Start(nullptr, 4, 0);
    CEngine* poEngine = CEngine::poFind(hEngine);
    QVXEData* poData = poEngine ? poEngine->poGetData() : nullptr;
    if (!poData || !bMakeNativeSource(hEngine, poData)) {
        roState.SkipWithError("no engine or no native source");
        if (hEngine)
            QVXEng_Stop(hEngine);
        return;
    }
    const std::wstring wsSource = wsBenchPath("saveas_native.src.qvxdat");
    const std::wstring wsDest = wsBenchPath("saveas_native.dst.qvxdat");
    uint64_t qwBytes = 0;
    double dCopySeconds = 0, dCloseSeconds = 0;
    for (auto _ : roState) {
        roState.PauseTiming();
        vDropFromPageCache(sBenchPath("saveas_native.src.qvxdat"));
        roState.ResumeTiming();
        ST_QVXE_OPENPARAM oSourceParam{};
        oSourceParam.pwszPath = wsSource.c_str();
        ST_QVXE_OPENPARAM oDestParam{};
        oDestParam.pwszPath = wsDest.c_str();
        QVXE_FILE_HANDLE hSource = nullptr, hDest = nullptr;
        if (QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &oSourceParam, QVXE_OPENMODE_READ, &hSource) ||
            QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &oDestParam,
                               QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest)) {
            roState.SkipWithError("cannot open the native files");
            break;
        }
        const auto tCopy = std::chrono::steady_clock::now();
        const uint32_t dwErr = QVXFile_dwSaveAs(hEngine, hSource, hDest, 0, nullptr);
        const auto tClose = std::chrono::steady_clock::now();
        const uint32_t dwClose = QVXFile_dwCloseFile(hEngine, hDest);
        dCopySeconds += std::chrono::duration<double>(tClose - tCopy).count();
        dCloseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tClose).count();
        QVXFile_dwCloseFile(hEngine, hSource);
        if (dwErr || dwClose) {
            roState.SkipWithError(("native save-as failed with " + std::to_string(dwErr ? dwErr : dwClose)).c_str());
            break;
        }
        roState.PauseTiming();
        std::remove(sBenchPath("saveas_native.dst.qvxdat").c_str());
        roState.ResumeTiming();
        qwBytes += qwBlocks() * kStride;
    }
    vRate(roState, qwBytes);
    // Where the time goes: the copy itself and the destination's close
    // (its tables, headers and sync), per iteration.
    const double dRuns = static_cast<double>(std::max<int64_t>(1, roState.iterations()));
    roState.counters["copy_ms"] = dCopySeconds * 1e3 / dRuns;
    roState.counters["close_ms"] = dCloseSeconds * 1e3 / dRuns;
    struct rusage oUsage;
    if (getrusage(RUSAGE_SELF, &oUsage) == 0)
        roState.counters["peak_MiB"] = static_cast<double>(oUsage.ru_maxrss) / 1024.0;
    QVXEng_Stop(hEngine);
}
BENCHMARK(BM_SaveAsNative)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through cp, its copy synced to the disk before the clock stops.
void BM_CopyWithCp(benchmark::State& roState)
{
    if (!bMakeSource()) {
        roState.SkipWithError("cannot write the source file");
        return;
    }
    const std::string sCopy = sBenchPath("saveas_bench.cp");
    const std::string sCommand = "cp '" + sBenchPath("saveas_bench.src") + "' '" + sCopy + "' && sync '" + sCopy + "'";
    uint64_t qwBytes = 0;
    for (auto _ : roState) {
        // Both start from the disk: the source is dropped from the page
        // cache before every copy, as before every save-as.
        roState.PauseTiming();
        vDropFromPageCache(sBenchPath("saveas_bench.src"));
        roState.ResumeTiming();
        if (std::system(sCommand.c_str()) != 0) {
            roState.SkipWithError("cp failed");
            return;
        }
        roState.PauseTiming();
        std::remove(sCopy.c_str());
        roState.ResumeTiming();
        qwBytes += qwBlocks() * kStride;
    }
    vRate(roState, qwBytes);
}
BENCHMARK(BM_CopyWithCp)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
