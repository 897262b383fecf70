// SPDX-License-Identifier: GPL-3.0-or-later
// Pure binary sets on disk, in MB/s of sample bytes: writing one card of
// four 16-bit channels in linear order as an acquisition does it (blocks
// of 512 KiB handed to the set from a DMA ring with "BypassCache", and
// pushed through the raw data cache and the file's worker), reading the
// set back (the reader's raw blocks alone, and whole sorted blocks with
// and without read-ahead), next to `dd oflag=direct` / `dd iflag=direct`
// and `cp` (synced) of the same amount on the same disk. 2 GiB by default,
// QVX_BENCH_BINSET_MB for another size (256 for a quick look).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "qvxe_block_rawdma.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_file_bin.h"
#include "qvxe_interface.h"
#include "qvxe_os.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

constexpr uint32_t kChannels = 4;
constexpr uint32_t kBlockLen = 65536;
constexpr uint32_t kBlockBytes = kBlockLen * kChannels * 2;  // 512 KiB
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

std::wstring wsOf(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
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

class Engine {
public:
    // bReadAhead: "StartDataPrefetchThread" and "DataPrefetch" on.
    explicit Engine(bool bReadAhead = false)
    {
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        m_poEngine = CEngine::poFind(m_hEngine);
        if (m_poEngine) {
            m_poEngine->vSetState(QVXE_STATE_HW_INIT);
            m_poData = m_poEngine->poGetData();
            for (int32_t lId : {20013, 20023})
                if (QVXESetup* poSetup = m_poEngine->poGetSettings()->poFindSetup(lId))
                    poSetup->dwSetValue(bReadAhead);
        }
    }
    ~Engine() { QVXEng_Stop(m_hEngine); }

    QVXE_FILE_HANDLE hOpen(const std::string& strPath, uint32_t dwMode)
    {
        const std::wstring ws = wsOf(strPath);
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        oParam.adwFormat[2] = 2;
        QVXE_FILE_HANDLE h = nullptr;
        return QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_BINARY, &oParam, dwMode, &h) == 0 ? h : nullptr;
    }

    // One card of four channels, ready for blocks.
    QVXEFilePureBinary* poPrepare(QVXE_FILE_HANDLE h)
    {
        auto* po = dynamic_cast<QVXEFilePureBinary*>(static_cast<QVXEFileVirt*>(h));
        if (!po)
            return nullptr;
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.NumAChannels = kChannels;
        oInfo.BlockLen = kBlockLen;
        ST_QVXE_CHINFO aoRecs[kChannels];
        std::memset(aoRecs, 0, sizeof(aoRecs));
        for (ST_QVXE_CHINFO& roRec : aoRecs) {
            roRec.Resolution = 16;
            roRec.Samplerate = 10000000;
            roRec.MaxADCValue = 32767;
        }
        if (po->dwPrepareSetFiles(true, &oInfo, 1, nullptr) ||
            po->dwPrepareChannels(0, kChannels, aoRecs, 0, nullptr))
            return nullptr;
        return po;
    }

    QVXE_HANDLE m_hEngine = nullptr;
    CEngine* m_poEngine = nullptr;
    QVXEData* m_poData = nullptr;
};

void vFinish(benchmark::State& roState, uint64_t qwBytes)
{
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    roState.counters["MB"] = benchmark::Counter(static_cast<double>(qwBytes) / 1e6, benchmark::Counter::kIsRate);
}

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
        oEngine.m_poData->vSetCardDone(0, true);
        for (int i = 0; i < 60000 && !po->bIsComplete() && !dwErr; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!dwErr && !po->bIsComplete())
            dwErr = QVXE_ERR_TIMEOUT;
        oEngine.m_poData->vSetCardDone(0, false);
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
    for (auto _ : roState) {
        QVXE_FILE_HANDLE h = roEngine.hOpen(strPath, QVXE_OPENMODE_READ);
        if (!h) {
            roState.SkipWithError("no set to read (the write benchmarks make it)");
            break;
        }
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        oReq.adwAMask[0] = (1u << kChannels) - 1;
        ST_QVXE_FILEINFO oInfo;
        QVXFile_dwGetFileInfo(roEngine.m_hEngine, h, 0, &oInfo);
        uint32_t dwErr = 0;
        for (uint64_t p = 0; p < qwTotal / (kChannels * 2) && !dwErr; p += oInfo.BlockLen) {
            oReq.dwPosH = dwHighWord(p);
            oReq.dwPosL = dwLowWord(p);
            dwErr = fnBlock(h, oReq);
        }
        QVXFile_dwCloseFile(roEngine.m_hEngine, h);
        if (dwErr) {
            roState.SkipWithError("read failed");
            break;
        }
    }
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
    vReadSet(roState, oEngine, [hEngine](QVXE_FILE_HANDLE h, const ST_QVXE_BLOCKREQUEST& roReq) -> uint32_t {
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        const uint32_t dwErr = QVXFile_dwReadBlock(hEngine, h, &roReq, &oRes);
        if (!dwErr) {
            benchmark::DoNotOptimize(static_cast<int16_t*>(oRes.apvAData[0])[0]);
            QVXFile_dwFreeBlock(hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
        }
        return dwErr;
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
