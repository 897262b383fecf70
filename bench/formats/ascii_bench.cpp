// SPDX-License-Identifier: GPL-3.0-or-later
// ASCII export and import speed: 4 channels of 16-bit samples written as
// x and value columns with 3 decimals (the converter's default layout),
// and read back block by block. Reports bytes of text per second.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cache_host.h"
#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_file_ascii.h"
#include "qvxe_numtext.h"
#include "qvxe_os.h"
#include "qvxe_records.h"
#include "qvx_testpaths.h"

namespace {

// Stands in for the engine: file ids count up from 1 and settings are default-constructed. A new
// host is made for each export and each import pass, so ids start at 1 again each time.
class BenchHost : public qvxtest::CacheHost {
public:
    BenchHost() : CacheHost(512u << 20) {}
    int32_t lNextFileId() override { return m_lId++; }
    QVXEFileSettings oGetFileSettings() override { return QVXEFileSettings(); }

private:
    int32_t m_lId = 1;
};

constexpr uint32_t kChannels = 4;
// Also the length of each source vector, so one write can take at most this many samples per
// channel.
constexpr uint32_t kBlock = 32768;

std::wstring wsPath()
{
    mkdir(QVX_BENCH_DIR, 0777);
    const std::string str = std::string(QVX_BENCH_DIR) + "/ascii_bench.txt";
    return std::wstring(str.begin(), str.end());
}

// Writes qwSamples samples per channel; returns the bytes of text.
uint64_t qwExport(uint64_t qwSamples)
{
    // Filled by the first call and kept, so later exports spend no time on random numbers. The
    // fixed seed repeats the same samples from run to run.
    static std::vector<std::vector<int16_t>> s_oData;
    if (s_oData.empty()) {
        std::mt19937 oRng(5);
        std::uniform_int_distribution<int> oSample(-32768, 32767);
        s_oData.assign(kChannels, std::vector<int16_t>(kBlock));
        for (auto& ro : s_oData)
            for (auto& rn : ro)
                rn = static_cast<int16_t>(oSample(oRng));
    }
    // Declared before the file object, which holds a pointer to it, and so destroyed after it.
    BenchHost oHost;
    const std::wstring ws = wsPath();
    ST_QVXE_OPENPARAM oPar;
    std::memset(&oPar, 0, sizeof(oPar));
    oPar.pwszPath = ws.c_str();
    oPar.adwFormat[0] = 0x01010202;
    oPar.abFormat[8] = 3;
    QVXEFileASCII oFile(&oHost, &oPar, 6);
    if (oFile.dwOpen())
        return 0;
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumAChannels = kChannels;
    oInfo.BlockLen = kBlock;
    oFile.dwPrepareFile(true, &oInfo, 1);
    std::vector<ST_QVXE_CHINFO> oRecs(kChannels);
    for (ST_QVXE_CHINFO& ro : oRecs) {
        std::memset(&ro, 0, sizeof(ro));
        ro.LenH = dwHighWord(qwSamples);
        ro.LenL = dwLowWord(qwSamples);
        ro.Samplerate = 1000000;
        ro.Resolution = 16;
        ro.MaxADCValue = 32768;
        ro.MaxRange = 10.0;
    }
    oFile.dwPrepareChannels(0, kChannels, oRecs.data(), 0, nullptr);
    ST_QVXE_BLOCKREQUEST oReq;
    std::memset(&oReq, 0, sizeof(oReq));
    oReq.dwType = QVXE_REQ_DATA;
    // One bit per channel from bit 0: four channels give 0xF.
    oReq.adwAMask[0] = (1u << kChannels) - 1;
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof(oData));
    // The pointers stay the same for the whole export, so every block writes the same samples and
    // only the position moves on.
    for (uint32_t c = 0; c < kChannels; ++c)
        oData.apvAData[c] = s_oData[c].data();
    // 2097152 samples make 64 full blocks. A length that is no multiple is cut short at the end:
    // 40000 samples give 32768, then 7232.
    for (uint64_t p = 0; p < qwSamples; p += kBlock) {
        oReq.dwPosH = dwHighWord(p);
        oReq.dwPosL = dwLowWord(p);
        // The format's writer alone (no cache copies).
        if (oFile.dwWriteFile(&oReq, &oData, static_cast<uint32_t>(std::min<uint64_t>(kBlock, qwSamples - p))))
            return 0;
    }
    // Asked after the last write and before the close, while the file is still open.
    ST_QVXE_FILEINFO oDone;
    oFile.dwGetFileInfo(&oDone);
    oFile.dwClose(false);
    return oDone.DataSize;
}

void BM_AsciiExportXY(benchmark::State& roState)
{
    const uint64_t qwSamples = static_cast<uint64_t>(roState.range(0));
    uint64_t qwBytes = 0;
    for (auto _ : roState)
        qwBytes += qwExport(qwSamples);
    // The library expects the total over all iterations, hence the sum.
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
}
// Wall-clock time, so waiting for the disk counts as well as CPU work.
BENCHMARK(BM_AsciiExportXY)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AsciiImportXY(benchmark::State& roState)
{
    const uint64_t qwSamples = static_cast<uint64_t>(roState.range(0));
    // Runs before the loop, so making the input file is not timed.
    const uint64_t qwText = qwExport(qwSamples);
    const std::string strHeader = std::string(QVX_BENCH_DIR) + "/ascii_bench_asciiheader.txt";
    uint64_t qwBytes = 0;
    for (auto _ : roState) {
        // Each pass starts without this side file; if there is none, remove just fails and the
        // result is ignored.
        std::remove(strHeader.c_str());
        BenchHost oHost;
        const std::wstring ws = wsPath();
        ST_QVXE_OPENPARAM oPar;
        std::memset(&oPar, 0, sizeof(oPar));
        oPar.pwszPath = ws.c_str();
        QVXEFileASCII oFile(&oHost, &oPar, 1);
        if (oFile.dwOpen()) {
            roState.SkipWithError("open failed");
            return;
        }
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        oReq.adwAMask[0] = (1u << kChannels) - 1;
        for (uint64_t p = 0; p < qwSamples; p += 0x8000) {
            oReq.dwPosH = dwHighWord(p);
            oReq.dwPosL = dwLowWord(p);
            QVXEBlockRawBase* poBlock = nullptr;
            // Filled in by the read and handed on with the block to the release, which must follow
            // each successful read.
            bool bDelete = false;
            if (oFile.dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete)) {
                roState.SkipWithError("read failed");
                return;
            }
            QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
        }
        // Credited only once every block has been read; an error leaves the function earlier.
        qwBytes += qwText;
    }
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
}
BENCHMARK(BM_AsciiImportXY)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FormatFixed3(benchmark::State& roState)
{
    char ac[qvxnum::kMaxNumberText];
    // The value changes each pass, so the digits differ. It turns positive after about 80300 steps
    // (9.87654 / 0.000123).
    double d = -9.87654;
    size_t n = 0;
    for (auto _ : roState) {
        n += qvxnum::nFormatFixed(ac, d, 3);
        d += 0.000123;
        // Makes the compiler treat the buffer as used, so the formatting is not optimised away.
        benchmark::DoNotOptimize(ac);
    }
    roState.SetItemsProcessed(roState.iterations());
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_FormatFixed3);

}  // namespace
// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
