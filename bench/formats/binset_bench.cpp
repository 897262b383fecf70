// SPDX-License-Identifier: GPL-3.0-or-later
// Pure binary sets on disk, in MB/s of sample bytes: writing one card of
// four 16-bit channels in linear order as an acquisition does it (blocks
// of 512 KiB handed to the set from a DMA ring with "BypassCache", and
// pushed through the raw data cache and the file's worker), reading the
// set back (the reader's raw blocks alone, and whole sorted blocks with
// and without read-ahead), next to `dd oflag=direct` / `dd iflag=direct`
// and `cp` (synced) of the same amount on the same disk. 2 GiB by default,
// QVX_BENCH_BINSET_MB for another size (256 for a quick look).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fileset_bench.h"
#include "qvxe_block_rawdma.h"
#include "qvxe_file_bin.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

namespace {

using qvxsetbench::kBlockBytes;
using qvxsetbench::kBlockLen;
using qvxsetbench::kChannels;
using qvxsetbench::vFinish;

constexpr uint32_t kRingBlocks = 64;                           // a 32 MiB DMA ring
constexpr uint32_t kType = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (kChannels << QVXE_RAW_CHANNELS_SHIFT) |
                           QVXE_RAWCODE_A16;

uint64_t qwBytes()
{
    const char* psz = std::getenv("QVX_BENCH_BINSET_MB");
    const uint64_t qwMB = psz && std::atoll(psz) > 0 ? static_cast<uint64_t>(std::atoll(psz)) : 2048;
    return qwMB * 1024 * 1024 / kBlockBytes * kBlockBytes;
}

std::string sPath(const char* pszName)
{
    return std::string(QVX_BENCH_DIR) + "/" + pszName;
}

void vRemoveSet(const std::string& strData)
{
    std::remove(strData.c_str());
    std::remove((strData.substr(0, strData.rfind('.')) + "_binheader.txt").c_str());
}

// Gives the ring's bytes back; the benchmark only counts them.
class Ring : public QVXEDmaBufferOwner {
public:
    uint32_t dwReturnDMABytes(uint64_t qwBytes) override
    {
        m_qwReturned += qwBytes;
        return 0;
    }
    uint64_t m_qwReturned = 0;
};

class Engine : public qvxsetbench::SetEngine {
public:
    // bReadAhead: "StartDataPrefetchThread" and "DataPrefetch" on.
    explicit Engine(bool bReadAhead = false)
    {
        if (m_poEngine)
            for (int32_t lId : {20013, 20023})
                if (QVXESetup* poSetup = m_poEngine->poGetSettings()->poFindSetup(lId))
                    poSetup->dwSetValue(bReadAhead);
    }

    QVXE_FILE_HANDLE hOpen(const std::string& strPath, uint32_t dwMode)
    {
        return hOpenSet(strPath, QVXE_FILETYPE_BINARY, dwMode, 2);
    }

    // One card of four channels, ready for blocks.
    QVXEFilePureBinary* poPrepare(QVXE_FILE_HANDLE h) { return poPrepareSet<QVXEFilePureBinary>(h, 0); }
};

uint8_t* pbFilledRing()
{
    auto* pb = static_cast<uint8_t*>(pvAllocMem(uint64_t(kRingBlocks) * kBlockBytes));
    if (pb)
        for (uint64_t i = 0; i < uint64_t(kRingBlocks) * kBlockBytes / 2; ++i)
            reinterpret_cast<int16_t*>(pb)[i] = static_cast<int16_t>(i * 7);
    return pb;
}

// The cache-bypass acquisition: no copy, every block written from the ring.
void BM_WriteFromDmaRing(benchmark::State& roState)
{
    Engine oEngine;
    uint8_t* pbRing = pbFilledRing();
    const std::string strPath = sPath("binset_bench.bin");
    const uint64_t qwTotal = qwBytes();
    if (!oEngine.m_poData || !pbRing) {
        roState.SkipWithError("no engine or no ring memory");
        return;
    }
    for (auto _ : roState) {
        QVXE_FILE_HANDLE h = oEngine.hOpen(strPath, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
        QVXEFilePureBinary* po = h ? oEngine.poPrepare(h) : nullptr;
        if (!po) {
            roState.SkipWithError("cannot create the set");
            break;
        }
        Ring oRing;
        uint32_t dwErr = 0;
        for (uint64_t b = 0; b < qwTotal / kBlockBytes && !dwErr; ++b) {
            auto* poDma = new QVXEBlockRawDMA(&oRing, kBlockBytes, kChannels * 2, po->lGetFileId());
            poDma->vSetData(pbRing + (b % kRingBlocks) * kBlockBytes);
            poDma->vSetHeader(kType, static_cast<uint32_t>(po->lGetFileId()), 0, b * kBlockLen);
            poDma->vSetSamples(kBlockLen);
            poDma->vSetValid(true);
            dwErr = po->dwTakeRawBlock(poDma);
        }
        if (!dwErr)
            dwErr = po->dwUpdateChannelLengths();
        if (!dwErr)
            dwErr = QVXFile_dwCloseFile(oEngine.m_hEngine, h);
        if (dwErr) {
            roState.SkipWithError("write failed");
            break;
        }
    }
    vFreeMem(pbRing, uint64_t(kRingBlocks) * kBlockBytes);
    vFinish(roState, qwTotal * roState.iterations());
}
BENCHMARK(BM_WriteFromDmaRing)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pushed blocks: copied into the raw data cache, taken by the file's worker;
// with "SimulatedHDWrite" (arg 1) the same path without the disk.
void BM_WritePushedThroughCache(benchmark::State& roState)
{
    Engine oEngine;
    if (roState.range(0) && oEngine.m_poEngine)
        if (QVXESetup* poSetup = oEngine.m_poEngine->poGetSettings()->poFindSetup(20008))
            poSetup->dwSetValue(true);
    uint8_t* pbRing = pbFilledRing();
    const std::string strPath = sPath("binset_bench.bin");
    const uint64_t qwTotal = qwBytes();
    if (!oEngine.m_poData || !pbRing) {
        roState.SkipWithError("no engine or no ring memory");
        return;
    }
    for (auto _ : roState) {
        QVXE_FILE_HANDLE h = oEngine.hOpen(strPath, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
        QVXEFilePureBinary* po = h ? oEngine.poPrepare(h) : nullptr;
        if (!po || oEngine.m_poData->dwSetHwFile(h, 1)) {
            roState.SkipWithError("cannot create the set");
            break;
        }
        oEngine.m_poData->vSetCardMap({{0, 0}});
        uint32_t dwErr = 0;
        for (uint64_t b = 0; b < qwTotal / kBlockBytes && !dwErr; ++b)
            dwErr = oEngine.m_poData->dwPushRawData(pbRing + (b % kRingBlocks) * kBlockBytes, kType, 0,
                                                     b * kBlockLen, kBlockBytes, kChannels * 2, nullptr, 0,
                                                     nullptr);
        dwErr = oEngine.dwAwaitPushed(po, dwErr);
        const uint32_t dwClose = QVXFile_dwCloseFile(oEngine.m_hEngine, h);
        if (dwErr || dwClose) {
            roState.SkipWithError("write failed");
            break;
        }
    }
    vFreeMem(pbRing, uint64_t(kRingBlocks) * kBlockBytes);
    vFinish(roState, qwTotal * roState.iterations());
}
BENCHMARK(BM_WritePushedThroughCache)->ArgName("simulated")->Arg(1)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opens the set, hands every block position of its card to fnBlock
// (engine, file, request; returns a result code) and closes it again, for
// each iteration.
template <typename FnBlock>
void vReadSet(benchmark::State& roState, Engine& roEngine, FnBlock fnBlock)
{
    const std::string strPath = sPath("binset_bench.bin");
    const uint64_t qwTotal = qwBytes();
    qvxsetbench::vReadEveryBlock(
        roState, roEngine.m_hEngine, qwTotal, [&] { return roEngine.hOpen(strPath, QVXE_OPENMODE_READ); }, fnBlock);
    vFinish(roState, qwTotal * roState.iterations());
}

// The reader alone: every raw block of the card as the file base asks for
// it (slot 41), straight from the data file.
void BM_ReadRawBlocks(benchmark::State& roState)
{
    Engine oEngine;
    vReadSet(roState, oEngine, [](QVXE_FILE_HANDLE h, const ST_QVXE_BLOCKREQUEST& roReq) -> uint32_t {
        auto* po = dynamic_cast<QVXEFilePureBinary*>(static_cast<QVXEFileVirt*>(h));
        if (!po)
            return QVXE_ERR_INVALID_FILE_HANDLE;
        QVXEBlockRawBase* poBlock = nullptr;
        uint32_t dwBytesPerSample = 0;
        bool bDelete = false;
        const uint32_t dwErr = po->dwReadRawBlockFromFile(0, &roReq, &poBlock, &dwBytesPerSample, false, &bDelete);
        if (!dwErr) {
            benchmark::DoNotOptimize(poBlock->pbData()[0]);
            po->vReleaseRawBlock(poBlock, bDelete);
        }
        return dwErr;
    });
}
BENCHMARK(BM_ReadRawBlocks)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the set back: every channel, block by block (sorting=linear),
// without (arg 0) and with (arg 1) the disk base's read-ahead.
void BM_ReadSortedBlocks(benchmark::State& roState)
{
    Engine oEngine(roState.range(0) != 0);
    const QVXE_HANDLE hEngine = oEngine.m_hEngine;
    vReadSet(roState, oEngine, [hEngine](QVXE_FILE_HANDLE h, const ST_QVXE_BLOCKREQUEST& roReq) {
        return qvxsetbench::dwReadSortedBlock(hEngine, h, roReq);
    });
}
BENCHMARK(BM_ReadSortedBlocks)->ArgName("readahead")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// References on the same disk: dd with direct I/O, and cp of the set's
// data file with its data synced.
void BM_DdDirect(benchmark::State& roState)
{
    const uint64_t qwTotal = qwBytes();
    const std::string strOut = sPath("binset_bench.dd");
    const std::string strCommand = "dd if=/dev/zero of='" + strOut + "' bs=4M count=" +
                                   std::to_string(qwTotal / (4 << 20)) + " oflag=direct status=none";
    for (auto _ : roState)
        if (std::system(strCommand.c_str()) != 0) {
            roState.SkipWithError("dd failed");
            break;
        }
    std::remove(strOut.c_str());
    vFinish(roState, qwTotal / (4 << 20) * (4 << 20) * roState.iterations());
}
BENCHMARK(BM_DdDirect)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the set's data file with dd and direct I/O: what the disk gives.
void BM_DdReadDirect(benchmark::State& roState)
{
    const uint64_t qwTotal = qwBytes();
    const std::string strCommand = "dd if='" + sPath("binset_bench.bin") + "' of=/dev/null bs=4M count=" +
                                   std::to_string(qwTotal / (4 << 20)) + " iflag=direct status=none";
    for (auto _ : roState)
        if (std::system(strCommand.c_str()) != 0) {
            roState.SkipWithError("dd failed (the write benchmarks make the set)");
            break;
        }
    vFinish(roState, qwTotal / (4 << 20) * (4 << 20) * roState.iterations());
}
BENCHMARK(BM_DdReadDirect)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyWithCp(benchmark::State& roState)
{
    const uint64_t qwTotal = qwBytes();
    const std::string strPath = sPath("binset_bench.bin");
    const std::string strCopy = sPath("binset_bench.copy");
    const std::string strCommand = "cp '" + strPath + "' '" + strCopy + "' && sync '" + strCopy + "'";
    for (auto _ : roState) {
        if (std::system(strCommand.c_str()) != 0) {
            roState.SkipWithError("cp failed (the write benchmarks make the set)");
            break;
        }
        roState.PauseTiming();
        std::remove(strCopy.c_str());
        roState.ResumeTiming();
    }
    std::remove(strCopy.c_str());
    vRemoveSet(strPath);
    vFinish(roState, qwTotal * roState.iterations());
}
BENCHMARK(BM_CopyWithCp)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
