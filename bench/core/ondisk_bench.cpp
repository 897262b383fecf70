// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a large disk file through the disk file base, in MB/s of file
// bytes: sorted block reads (what displays, exports and conversions do) and
// raw block loads, each without and with read-ahead, next to `cp` of the
// same file on the same disk (with its data synced). The file (1 GiB, or
// QVX_BENCH_ONDISK_MB) is written once with direct I/O, so no read starts
// from the page cache; it is one card of four 16-bit channels stored as raw
// blocks back to back, in a small format of this benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cache_host.h"
#include "block_file.h"
#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_ondisk.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

using namespace qvxbench;

uint64_t qwBlocks()
{
    return qwBlocksFor("QVX_BENCH_ONDISK_MB", 1024);
}

std::string sPath()
{
    return sBenchPath("ondisk_bench.raw");
}

std::wstring wsPath()
{
    return wsBenchPath("ondisk_bench.raw");
}

class BenchHost : public qvxtest::CacheHost {
public:
    explicit BenchHost(bool bAhead) : CacheHost(256u << 20)
    {
        m_oSettings.bStartDataPrefetchThread = bAhead;
        m_oSettings.bDataPrefetch = bAhead;
    }
    int32_t lNextFileId() override { return m_lId++; }
    QVXEFileSettings oGetFileSettings() override { return m_oSettings; }
    QVXEFileSettings m_oSettings;
    int32_t m_lId = 1;
};

// Reader of the benchmark file, with direct I/O.
class BenchFile : public BlockFileReader {
public:
    BenchFile(QVXEFileHost* poHost, uint64_t qwBlocks)
        : BlockFileReader(poHost, wsPath(), qwBlocks, QVXE_FOPEN_READ | QVXE_FOPEN_DIRECT, kBlockLen)
    {
    }
};

// Writes the file once per process, with direct I/O.
bool bMakeFile()
{
    static const bool bMade = bWriteBlockFile(wsPath(), qwBlocks());
    return bMade;
}

void vFinish(benchmark::State& roState, uint64_t qwBytes)
{
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    roState.counters["MB"] = benchmark::Counter(static_cast<double>(qwBytes) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// Every block of the file, once per iteration, through fnBlock (the file and
// the block's request), which sets the error and returns false on a failed
// block; the run stops there.
template <typename Fn>
void vReadEveryBlock(benchmark::State& roState, Fn fnBlock)
{
    const bool bAhead = roState.range(0) != 0;
    if (!bMakeFile()) {
        roState.SkipWithError("cannot write the benchmark file");
        return;
    }
    BenchHost oHost(bAhead);
    uint64_t qwBytes = 0;
    for (auto _ : roState) {
        BenchFile oFile(&oHost, qwBlocks());
        if (oFile.dwOpen()) {
            roState.SkipWithError("cannot open the benchmark file");
            return;
        }
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        oReq.adwAMask[0] = (1u << kChannels) - 1;
        for (uint64_t b = 0; b < qwBlocks(); ++b) {
            oReq.dwPosH = dwHighWord(b * kBlockLen);
            oReq.dwPosL = dwLowWord(b * kBlockLen);
            if (!fnBlock(oFile, oReq))
                return;
        }
        qwBytes += qwBlocks() * kStride;
    }
    vFinish(roState, qwBytes);
}

void BM_SortedRead(benchmark::State& roState)
{
    vReadEveryBlock(roState, [&roState](BenchFile& roFile, const ST_QVXE_BLOCKREQUEST& roReq) {
        ST_QVXE_BLOCKRESULT oRes;
        if (roFile.dwReadBlock(&roReq, &oRes)) {
            roState.SkipWithError("block read failed");
            return false;
        }
        benchmark::DoNotOptimize(static_cast<int16_t*>(oRes.apvAData[3])[kBlockLen - 1]);
        roFile.dwFreeBlock(oRes.dwBlockId, 1);
        return true;
    });
}
BENCHMARK(BM_SortedRead)->ArgName("ahead")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawLoad(benchmark::State& roState)
{
    vReadEveryBlock(roState, [&roState](BenchFile& roFile, const ST_QVXE_BLOCKREQUEST& roReq) {
        QVXEBlockRawBase* poRaw = nullptr;
        bool bDelete = false;
        if (roFile.dwLoadRawData(0, &roReq, &poRaw, &bDelete)) {
            roState.SkipWithError("raw load failed");
            return false;
        }
        QVXEFileOnDisk::vReleaseRawBlock(poRaw, bDelete);
        return true;
    });
}
BENCHMARK(BM_RawLoad)->ArgName("ahead")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through cp, its copy synced to the disk before the clock stops.
void BM_CopyWithCp(benchmark::State& roState)
{
    if (!bMakeFile()) {
        roState.SkipWithError("cannot write the benchmark file");
        return;
    }
    const std::string sCopy = sPath() + ".cp";
    const std::string sCommand = "cp '" + sPath() + "' '" + sCopy + "' && sync '" + sCopy + "'";
    uint64_t qwBytes = 0;
    for (auto _ : roState) {
        if (std::system(sCommand.c_str()) != 0) {
            roState.SkipWithError("cp failed");
            return;
        }
        roState.PauseTiming();
        std::remove(sCopy.c_str());
        roState.ResumeTiming();
        qwBytes += qwBlocks() * kStride;
    }
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    roState.counters["MB"] = benchmark::Counter(static_cast<double>(qwBytes) / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyWithCp)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
