// SPDX-License-Identifier: GPL-3.0-or-later
// WAVE sets on disk, in MB/s of sample bytes, for one card of four 16-bit
// channels: blocks pushed as an acquisition does (through the raw data
// cache and the file's worker; in plain channel order, and in the card's
// own order, which the writer turns into WAVE's channel order), caller
// samples written as the converter and save-as do, and the set read back
// in sorted blocks. 256 MiB by default, QVX_BENCH_WAVE_MB for more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_file_wave.h"
#include "qvxe_interface.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

constexpr uint32_t kChannels = 4;
constexpr uint32_t kBlockLen = 65536;
// Two bytes a sample, so 65536 * 4 * 2 = 524288 bytes hold one block of all four channels.
constexpr uint32_t kBlockBytes = kBlockLen * kChannels * 2;  // 512 KiB
// Both type words describe four 16-bit channels and differ only in the order flag, so the two
// pushed runs compare nothing but the sample order.
constexpr uint32_t kPlain = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (kChannels << QVXE_RAW_CHANNELS_SHIFT) |
                            QVXE_RAWCODE_A16;
constexpr uint32_t kCardOrder = QVXE_BLOCKKIND_DATA | QVXE_RAW_CARDORDER | (kChannels << QVXE_RAW_CHANNELS_SHIFT) |
                                QVXE_RAWCODE_A16;

uint64_t qwBytes()
{
    const char* psz = std::getenv("QVX_BENCH_WAVE_MB");
    // Unset, not a number, zero or negative all fall back to 256, as atoll gives 0 for text it
    // cannot read.
    const uint64_t qwMB = psz && std::atoll(psz) > 0 ? static_cast<uint64_t>(std::atoll(psz)) : 256;
    // Whole blocks only, so that the block loops end exactly on the total: 256 MiB is 512 blocks
    // of 512 KiB.
    return qwMB * 1024 * 1024 / kBlockBytes * kBlockBytes;
}

std::string sPath()
{
    std::error_code oErr;
    // With the error_code overload a failure does not throw, and a directory that already exists
    // is no error.
    std::filesystem::create_directories(QVX_BENCH_DIR, oErr);
    return std::string(QVX_BENCH_DIR) + "/wave_bench.wav";
}

// Holds one running engine for the length of a benchmark function. The constructor leaves m_poData
// null when the engine cannot be found, which the write benchmarks test before they open a file.
// m_poEngine and m_poData are borrowed from the engine and must not be used after QVXEng_Stop.
class Engine {
public:
    Engine()
    {
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        m_poEngine = CEngine::poFind(m_hEngine);
        if (m_poEngine) {
            m_poEngine->vSetState(QVXE_STATE_HW_INIT);
            m_poData = m_poEngine->poGetData();
        }
    }
    ~Engine() { QVXEng_Stop(m_hEngine); }

    QVXE_FILE_HANDLE hOpen(uint32_t dwMode)
    {
        const std::string s = sPath();
        // Widens byte by byte, which fits a plain ASCII path. The string has to outlive the open
        // call because oParam only points into it.
        const std::wstring ws(s.begin(), s.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXE_FILE_HANDLE h = nullptr;
        // Any error code becomes a null handle, so callers have one thing to test.
        return QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_WAVE, &oParam, dwMode, &h) == 0 ? h : nullptr;
    }

    // One card of four channels of qwLen samples.
    QVXEFileWave* poPrepare(QVXE_FILE_HANDLE h, uint64_t qwLen)
    {
        // The handle is an untyped view of the file object; the dynamic_cast turns a file of
        // another type into null.
        auto* po = dynamic_cast<QVXEFileWave*>(static_cast<QVXEFileVirt*>(h));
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
            // The 64-bit length travels as two 32-bit words. Pushed runs pass 0 here, while the
            // caller-sample run passes its full length.
            roRec.LenH = dwHighWord(qwLen);
            roRec.LenL = dwLowWord(qwLen);
        }
        // The set comes first and the channels second; the || skips the channels when the set is
        // refused.
        if (po->dwPrepareSetFiles(true, &oInfo, 1, nullptr) ||
            po->dwPrepareChannels(0, kChannels, aoRecs, 0, nullptr))
            return nullptr;
        return po;
    }

    QVXE_HANDLE m_hEngine = nullptr;
    CEngine* m_poEngine = nullptr;
    QVXEData* m_poData = nullptr;
};

// Takes the bytes of all iterations together, since the rate counter divides by the whole measured
// time. MB means 10^6 bytes here, so the default 256 MiB counts as about 268.4 MB.
void vFinish(benchmark::State& roState, uint64_t qwBytes)
{
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    roState.counters["MB"] = benchmark::Counter(static_cast<double>(qwBytes) / 1e6, benchmark::Counter::kIsRate);
}

// Pushed blocks, plain (arg 0) or in the card's order (arg 1).
void BM_WavePushed(benchmark::State& roState)
{
    Engine oEngine;
    std::vector<int16_t> oBlock(kBlockBytes / 2);
    // A ramp that wraps at 16 bits: index 4681 gives 32767, index 4682 gives -32762. It is filled
    // once, outside the timed loop, and pushed again for every block.
    for (size_t i = 0; i < oBlock.size(); ++i)
        oBlock[i] = static_cast<int16_t>(i * 7);
    const uint64_t qwTotal = qwBytes();
    const uint32_t dwType = roState.range(0) ? kCardOrder : kPlain;
    for (auto _ : roState) {
        QVXE_FILE_HANDLE h = oEngine.m_poData ? oEngine.hOpen(QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE) : nullptr;
        QVXEFileWave* po = h ? oEngine.poPrepare(h, 0) : nullptr;
        if (!po || oEngine.m_poData->dwSetHwFile(h, 1)) {
            roState.SkipWithError("cannot create the set");
            break;
        }
        oEngine.m_poData->vSetCardMap({{0, 0}});
        uint32_t dwErr = 0;
        // The position counts samples per channel, not bytes: block 3 starts at 196608. The first
        // error ends the loop.
        for (uint64_t b = 0; b < qwTotal / kBlockBytes && !dwErr; ++b)
            dwErr = oEngine.m_poData->dwPushRawData(oBlock.data(), dwType, 0, b * kBlockLen, kBlockBytes,
                                                     kChannels * 2, nullptr, 0, nullptr);
        oEngine.m_poData->vSetCardDone(0, true);
        // The file's worker may still be writing after the last push, so the wait belongs to the
        // measured time. It gives up after 60000 sleeps of at least 1 ms, a minute or more.
        for (int i = 0; i < 60000 && !po->bIsComplete() && !dwErr; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!dwErr && !po->bIsComplete())
            dwErr = QVXE_ERR_TIMEOUT;
        // The engine outlives the iteration, so the done mark is taken back before the next set.
        oEngine.m_poData->vSetCardDone(0, false);
        // Closed before the errors are judged, so a failed push does not leave the file open.
        const uint32_t dwClose = QVXFile_dwCloseFile(oEngine.m_hEngine, h);
        if (dwErr || dwClose) {
            roState.SkipWithError("write failed");
            break;
        }
    }
    vFinish(roState, qwTotal * roState.iterations());
}
// Wall-clock time, because the writing happens on another thread whose work the bench thread's CPU
// time would miss.
BENCHMARK(BM_WavePushed)->ArgName("cardorder")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Caller samples (one array per channel), BlockLen samples a write.
void BM_WaveWriteSamples(benchmark::State& roState)
{
    Engine oEngine;
    std::vector<std::vector<int16_t>> oCh(kChannels, std::vector<int16_t>(kBlockLen));
    // Adding the channel number makes the channels differ: their first samples are 0, 1, 2 and 3.
    for (uint32_t c = 0; c < kChannels; ++c)
        for (uint32_t i = 0; i < kBlockLen; ++i)
            oCh[c][i] = static_cast<int16_t>(i * 7 + c);
    const uint64_t qwTotal = qwBytes();
    // Samples per channel: 256 MiB / 8 = 33554432, which is 512 full writes with no short one at
    // the end.
    const uint64_t qwLen = qwTotal / (kChannels * 2);
    for (auto _ : roState) {
        QVXE_FILE_HANDLE h = oEngine.m_poData ? oEngine.hOpen(QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE) : nullptr;
        if (!h || !oEngine.poPrepare(h, qwLen)) {
            roState.SkipWithError("cannot create the set");
            break;
        }
        uint32_t dwErr = 0;
        for (uint64_t p = 0; p < qwLen && !dwErr; p += kBlockLen) {
            ST_QVXE_BLOCKREQUEST oReq;
            std::memset(&oReq, 0, sizeof(oReq));
            oReq.dwType = QVXE_REQ_DATA;
            oReq.dwPosH = dwHighWord(p);
            oReq.dwPosL = dwLowWord(p);
            // One bit per channel, so four channels give 0xF.
            oReq.adwAMask[0] = (1u << kChannels) - 1;
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            for (uint32_t c = 0; c < kChannels; ++c)
                oData.apvAData[c] = oCh[c].data();
            dwErr = QVXFile_dwWriteBlock(oEngine.m_hEngine, h, &oReq, &oData, kBlockLen);
        }
        const uint32_t dwClose = QVXFile_dwCloseFile(oEngine.m_hEngine, h);
        if (dwErr || dwClose) {
            roState.SkipWithError("write failed");
            break;
        }
    }
    vFinish(roState, qwTotal * roState.iterations());
}
BENCHMARK(BM_WaveWriteSamples)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The set read back: every channel, block by block.
void BM_WaveRead(benchmark::State& roState)
{
    Engine oEngine;
    const uint64_t qwTotal = qwBytes();
    for (auto _ : roState) {
        QVXE_FILE_HANDLE h = oEngine.hOpen(QVXE_OPENMODE_READ);
        if (!h) {
            roState.SkipWithError("no set to read (the write benchmarks make it)");
            break;
        }
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        oReq.adwAMask[0] = (1u << kChannels) - 1;
        ST_QVXE_FILEINFO oInfo;
        QVXFile_dwGetFileInfo(oEngine.m_hEngine, h, 0, &oInfo);
        uint32_t dwErr = 0;
        // Steps by the block length the file reports, not by kBlockLen. The end comes from
        // QVX_BENCH_WAVE_MB, so the set must have been written with the same setting.
        for (uint64_t p = 0; p < qwTotal / (kChannels * 2) && !dwErr; p += oInfo.BlockLen) {
            oReq.dwPosH = dwHighWord(p);
            oReq.dwPosL = dwLowWord(p);
            ST_QVXE_BLOCKRESULT oRes;
            std::memset(&oRes, 0, sizeof(oRes));
            dwErr = QVXFile_dwReadBlock(oEngine.m_hEngine, h, &oReq, &oRes);
            if (!dwErr) {
                // Touches one sample per block, so the figure is the cost of delivering blocks,
                // not of walking through their samples.
                benchmark::DoNotOptimize(static_cast<int16_t*>(oRes.apvAData[0])[0]);
                // Each block read is handed back by its id before the next request; a failed read
                // has none to return.
                QVXFile_dwFreeBlock(oEngine.m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
            }
        }
        QVXFile_dwCloseFile(oEngine.m_hEngine, h);
        if (dwErr) {
            roState.SkipWithError("read failed");
            break;
        }
    }
    const std::string s = sPath();
    // Removed only after the loop, as every iteration opens the same set. The text file beside it
    // is wave_bench_wavheader.txt.
    std::remove(s.c_str());
    std::remove((s.substr(0, s.rfind('.')) + "_wavheader.txt").c_str());
    vFinish(roState, qwTotal * roState.iterations());
}
BENCHMARK(BM_WaveRead)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Benchmarks run in the order registered above, so the read finds the set that BM_WaveWriteSamples
// wrote last. Keep the read after the writes.
BENCHMARK_MAIN();
