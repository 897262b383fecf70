// SPDX-License-Identifier: GPL-3.0-or-later
// WAVE sets on disk, in MB/s of sample bytes, for one card of four 16-bit
// channels: blocks pushed as an acquisition does (through the raw data
// cache and the file's worker; in plain channel order, and in the card's
// own order, which the writer turns into WAVE's channel order), caller
// samples written as the converter and save-as do, and the set read back
// in sorted blocks. 256 MiB by default, QVX_BENCH_WAVE_MB for more.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fileset_bench.h"
#include "qvxe_file_wave.h"
#include "qvx_testpaths.h"

namespace {

using qvxsetbench::kBlockBytes;
using qvxsetbench::kBlockLen;
using qvxsetbench::kChannels;
using qvxsetbench::vFinish;

constexpr uint32_t kPlain = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (kChannels << QVXE_RAW_CHANNELS_SHIFT) |
                            QVXE_RAWCODE_A16;
constexpr uint32_t kCardOrder = QVXE_BLOCKKIND_DATA | QVXE_RAW_CARDORDER | (kChannels << QVXE_RAW_CHANNELS_SHIFT) |
                                QVXE_RAWCODE_A16;

uint64_t qwBytes()
{
    const char* psz = std::getenv("QVX_BENCH_WAVE_MB");
    const uint64_t qwMB = psz && std::atoll(psz) > 0 ? static_cast<uint64_t>(std::atoll(psz)) : 256;
    return qwMB * 1024 * 1024 / kBlockBytes * kBlockBytes;
}

std::string sPath()
{
    std::error_code oErr;
    std::filesystem::create_directories(QVX_BENCH_DIR, oErr);
    return std::string(QVX_BENCH_DIR) + "/wave_bench.wav";
}

// The engine with the benchmark's WAVE set.
class Engine : public qvxsetbench::SetEngine {
public:
    QVXE_FILE_HANDLE hOpen(uint32_t dwMode) { return hOpenSet(sPath(), QVXE_FILETYPE_WAVE, dwMode); }

    // One card of four channels of qwLen samples.
    QVXEFileWave* poPrepare(QVXE_FILE_HANDLE h, uint64_t qwLen) { return poPrepareSet<QVXEFileWave>(h, qwLen); }
};

// Pushed blocks, plain (arg 0) or in the card's order (arg 1).
void BM_WavePushed(benchmark::State& roState)
{
    Engine oEngine;
    std::vector<int16_t> oBlock(kBlockBytes / 2);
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
        for (uint64_t b = 0; b < qwTotal / kBlockBytes && !dwErr; ++b)
            dwErr = oEngine.m_poData->dwPushRawData(oBlock.data(), dwType, 0, b * kBlockLen, kBlockBytes,
                                                     kChannels * 2, nullptr, 0, nullptr);
        dwErr = oEngine.dwAwaitPushed(po, dwErr);
        const uint32_t dwClose = QVXFile_dwCloseFile(oEngine.m_hEngine, h);
        if (dwErr || dwClose) {
            roState.SkipWithError("write failed");
            break;
        }
    }
    vFinish(roState, qwTotal * roState.iterations());
}
BENCHMARK(BM_WavePushed)->ArgName("cardorder")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Caller samples (one array per channel), BlockLen samples a write.
void BM_WaveWriteSamples(benchmark::State& roState)
{
    Engine oEngine;
    std::vector<std::vector<int16_t>> oCh(kChannels, std::vector<int16_t>(kBlockLen));
    for (uint32_t c = 0; c < kChannels; ++c)
        for (uint32_t i = 0; i < kBlockLen; ++i)
            oCh[c][i] = static_cast<int16_t>(i * 7 + c);
    const uint64_t qwTotal = qwBytes();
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
    const QVXE_HANDLE hEngine = oEngine.m_hEngine;
    qvxsetbench::vReadEveryBlock(
        roState, hEngine, qwTotal, [&oEngine] { return oEngine.hOpen(QVXE_OPENMODE_READ); },
        [hEngine](QVXE_FILE_HANDLE h, const ST_QVXE_BLOCKREQUEST& roReq) {
            return qvxsetbench::dwReadSortedBlock(hEngine, h, roReq);
        });
    const std::string s = sPath();
    std::remove(s.c_str());
    std::remove((s.substr(0, s.rfind('.')) + "_wavheader.txt").c_str());
    vFinish(roState, qwTotal * roState.iterations());
}
BENCHMARK(BM_WaveRead)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
