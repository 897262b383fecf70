// SPDX-License-Identifier: GPL-3.0-or-later
// Demultiplexing speed: raw card blocks into sorted per-channel arrays, in
// MB/s of raw data and as a share of memcpy, for the sort kernel alone and for whole block reads of
// a file (cache look-up, sort, result, free). Also the interpolated read and
// the cache's position look-up with many blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cache_host.h"
#include "qvxe_block_rawbase.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_filevirt.h"
#include "qvxe_rawlayout.h"
#include "qvxe_records.h"
#include "qvxe_sort.h"
#include "qvxe_sort_lines.h"

namespace {

constexpr uint32_t kLines = 0x8000;

class BenchHost : public qvxtest::CacheHost {
public:
    BenchHost() : CacheHost(512u << 20) {}
    int32_t lNextFileId() override { return m_lId++; }
    QVXEFileSettings oGetFileSettings() override { return m_oSettings; }
    QVXEFileSettings m_oSettings;

private:
    int32_t m_lId = 1;
};

std::vector<uint8_t> oRandomBytes(size_t n)
{
    std::mt19937 oRandom(42);
    std::vector<uint8_t> o(n);
    for (uint8_t& rb : o)
        rb = static_cast<uint8_t>(oRandom());
    return o;
}

double dThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// An array on a cache-line boundary, zeroed. Every buffer of the kernel
// rows is one, so that neither the sort nor memcpy gains or loses by where
// the heap happens to put a buffer (a copy between buffers 16 bytes apart
// modulo a page runs a fifth slower than between aligned ones).
template <typename T>
class AlignedArray {
public:
    explicit AlignedArray(size_t nCount)
    {
        void* pv = nullptr;
        if (posix_memalign(&pv, 64, nCount * sizeof(T)) != 0)
            std::abort();
        std::memset(pv, 0, nCount * sizeof(T));
        m_p = static_cast<T*>(pv);
    }
    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;
    ~AlignedArray() { std::free(m_p); }
    T* data() const { return m_p; }

private:
    T* m_p = nullptr;
};

void vFillRandom(uint8_t* pb, size_t n)
{
    std::mt19937 oRandom(42);
    for (size_t i = 0; i < n; ++i)
        pb[i] = static_cast<uint8_t>(oRandom());
}

// The best speed of each job, in bytes per second of CPU time, over rounds
// that take turns, so that every job sees the same load of a shared
// machine (a reference measured once, at another moment, moves the ratio
// by more than the kernels differ).
template <size_t K>
std::array<double, K> oBestRates(const std::array<std::function<void()>, K>& roJobs,
                                 const std::array<double, K>& roBytes)
{
    std::array<double, K> oBest{};
    for (int r = 0; r < 15; ++r)
        for (size_t k = 0; k < K; ++k) {
            const uint32_t dwRounds = std::max<uint32_t>(1, uint32_t((8u << 20) / roBytes[k]));
            const double d0 = dThreadSeconds();
            for (uint32_t i = 0; i < dwRounds; ++i) {
                roJobs[k]();
                benchmark::ClobberMemory();
            }
            const double dSec = dThreadSeconds() - d0;
            if (dSec > 0)
                oBest[k] = std::max(oBest[k], double(dwRounds) * roBytes[k] / dSec);
        }
    return oBest;
}

// The kernel alone: all channels of one block, type word from the argument.
// Both the sorting speed and the memcpy it is compared with count the raw
// block's bytes (the bytes read): "of_memcpy" is the sorting speed as a
// share of memcpy's on a block of that size, each the best of rounds that
// take turns (the target is at least 0.5 for every layout). Sorting writes
// 16-bit samples, so an 8-bit block writes twice the bytes it reads, which
// memcpy of the same block does not: where memcpy runs at the speed of the
// stores (a block in the first- or second-level cache), an 8-bit sort's
// "of_memcpy" cannot pass about 0.5 however little it computes.
// "of_memcpy_written" counts the bytes written instead, against memcpy of
// a block of that size.
void vKernel(benchmark::State& roState, uint32_t dwType, bool bBackToBack)
{
    const uint32_t n = dwRawChannels(dwType);
    QVXERawLayout oLayout;
    // Once for the sample size, once more for a block of kLines lines.
    uint32_t dwBytes = 0;
    if (dwDescribeRawLayout(dwType, kLines * n * 8, oLayout) == 0)
        dwBytes = kLines * n * oLayout.dwSampleBytes;
    if (!dwBytes || dwDescribeRawLayout(dwType, dwBytes, oLayout) != 0) {
        roState.SkipWithError("layout");
        return;
    }
    AlignedArray<uint8_t> oData(dwBytes);
    vFillRandom(oData.data(), dwBytes);
    // Separate arrays, or (bBackToBack) one array after the other with a
    // cache line between them, as a sorted block of 2 MiB or more holds
    // them; either cache-line aligned, as the sorted block allocates them.
    constexpr uint32_t kGap = 32;  // samples
    std::vector<std::unique_ptr<AlignedArray<int16_t>>> oOut;
    for (uint32_t c = 0; c < (bBackToBack ? 1 : n); ++c)
        oOut.push_back(std::make_unique<AlignedArray<int16_t>>(bBackToBack ? n * (kLines + kGap) : kLines));
    auto pnOut = [&](uint32_t c) { return bBackToBack ? oOut[0]->data() + c * (kLines + kGap) : oOut[c]->data(); };
    std::vector<QVXESortTarget> oTargets;
    for (uint32_t c = 0; c < n; ++c)
        oTargets.push_back(QVXESortTarget{c, pnOut(c)});
    const uint32_t dwWritten = kLines * n * 2;
    auto vSort = [&] {
        vSortAnalogLines(oLayout, oData.data(), 0, oLayout.qwLines, oTargets.data(), n, 0);
        benchmark::DoNotOptimize(oOut[0]->data());
    };
    for (auto _ : roState) {
        vSort();
        benchmark::ClobberMemory();
    }
    roState.SetBytesProcessed(int64_t(roState.iterations()) * dwBytes);
    // The shares of memcpy, from the best of alternating rounds.
    AlignedArray<uint8_t> oCopyIn(dwBytes), oCopyWritten(dwWritten), oCopyOut(dwWritten);
    vFillRandom(oCopyWritten.data(), dwWritten);
    const std::array<double, 3> oRates = oBestRates<3>(
        {vSort, [&] { std::memcpy(oCopyIn.data(), oData.data(), dwBytes); },
         [&] { std::memcpy(oCopyOut.data(), oCopyWritten.data(), dwWritten); }},
        {double(dwBytes), double(dwBytes), double(dwWritten)});
    if (oRates[1] > 0)
        roState.counters["of_memcpy"] = oRates[0] / oRates[1];
    if (oRates[2] > 0)
        roState.counters["of_memcpy_written"] = oRates[0] * dwWritten / dwBytes / oRates[2];
}

// Every 8-, 12- and 16-bit layout of 1 to 16 channels: plain, card order,
// split, alternating halves, digital bits inside the samples, offset binary;
// and three with the arrays back to back.
struct KernelRow {
    const char* pszName;
    uint32_t dwType;
    bool bBackToBack = false;
};
const KernelRow kKernelRows[] = {
    {"16bit_1ch", 0x10010114},
    {"16bit_2ch", 0x10010214},
    {"16bit_4ch_CardOrder", 0x10020414},
    {"16bit_4ch_Plain", 0x10010414},
    {"16bit_8ch_CardOrder", 0x10020814},
    {"16bit_16ch_CardOrder", 0x10021014},
    {"16bit_2ch_Split", 0x10200214},
    {"16bit_4ch_Split", 0x10200414},
    {"16bit_8ch_Split", 0x10200814},
    {"16bit_16ch_Split", 0x10201014},
    {"16bit_1ch_AltHalves", 0x10410114},
    {"16bit_4ch_OffsetBinary", 0x12020414},
    {"14bit_2ch_Dig3Bits1415", 0x14010213},
    {"12bit_1ch", 0x10010112},
    {"12bit_2ch_Split_DigitalBits", 0x10240212},
    {"12bit_4ch_DigitalBits", 0x10060412},
    {"12bit_8ch_DigitalBits", 0x10060812},
    {"12bit_16ch_CardOrder", 0x10021012},
    {"8bit_1ch", 0x10010111},
    {"8bit_2ch", 0x10010211},
    {"8bit_4ch", 0x10010411},
    {"8bit_4ch_CardOrder", 0x10020411},
    {"8bit_8ch_CardOrder", 0x10020811},
    {"8bit_16ch_CardOrder", 0x10021011},
    {"8bit_4ch_Split", 0x10200411},
    {"8bit_8ch_Split", 0x10200811},
    {"8bit_16ch_Split", 0x10201011},
    {"8bit_2ch_OffsetBinary", 0x12010211},
    {"8bit_1ch_AltHalves", 0x10410111},
    {"7bit_4ch_DigitalBits", 0x10060418},
    {"16bit_8ch_CardOrder_BackToBack", 0x10020814, true},
    {"16bit_16ch_CardOrder_BackToBack", 0x10021014, true},
    {"8bit_16ch_CardOrder_BackToBack", 0x10021011, true},
};

const bool s_bKernelRows = [] {
    for (const KernelRow& roRow : kKernelRows) {
        const uint32_t dwType = roRow.dwType;
        const bool bBackToBack = roRow.bBackToBack;
        benchmark::RegisterBenchmark((std::string("BM_SortKernel_") + roRow.pszName).c_str(),
                                     [dwType, bBackToBack](benchmark::State& s) { vKernel(s, dwType, bBackToBack); });
    }
    return true;
}();

// The 8-bit group kernels of each narrower vector width alone, as machines
// without AVX-512 run them (the rows above take the widest this machine
// has): one group of 1 to 16 positions of plain 8-bit samples, and the
// pairs of an alternating-halves block, with "of_memcpy" as above.
#if defined(__x86_64__) || defined(__i386__)
void vWidthKernel(benchmark::State& roState, bool bAvx2, uint32_t dwPositions)
{
    if (bAvx2 && !__builtin_cpu_supports("avx2")) {
        roState.SkipWithError("no AVX2");
        return;
    }
    const uint32_t n = dwPositions ? dwPositions : 1;
    const uint32_t dwBytes = kLines * n;
    AlignedArray<uint8_t> oData(dwBytes);
    vFillRandom(oData.data(), dwBytes);
    std::vector<std::unique_ptr<AlignedArray<int16_t>>> oOut;
    for (uint32_t p = 0; p < n; ++p)
        oOut.push_back(std::make_unique<AlignedArray<int16_t>>(kLines));
    QVXELineGroup oGroup{};
    oGroup.pbData = oData.data();
    oGroup.dwPositions = n;
    oGroup.b8Bit = true;
    oGroup.qwLines = kLines;
    oGroup.dwShift = 8;
    for (uint32_t p = 0; p < n; ++p)
        oGroup.apdDest[p] = oOut[p]->data();
    QVXEAltPairs oPairs{};
    oPairs.pbEven = oData.data() + kLines / 2;
    oPairs.pbOdd = oData.data();
    oPairs.b8Bit = true;
    oPairs.pdDest = oOut[0]->data();
    oPairs.qwPairs = kLines / 2;
    oPairs.dwShift = 8;
    auto vSort = [&] {
        if (dwPositions == 0)
            (bAvx2 ? vSortAltPairsAvx2 : vSortAltPairsSse2)(oPairs);
        else
            (bAvx2 ? vSortLineGroupAvx2 : vSortLineGroupSse2)(oGroup);
        benchmark::DoNotOptimize(oOut[0]->data());
    };
    for (auto _ : roState) {
        vSort();
        benchmark::ClobberMemory();
    }
    roState.SetBytesProcessed(int64_t(roState.iterations()) * dwBytes);
    AlignedArray<uint8_t> oCopyIn(dwBytes);
    const std::array<double, 2> oRates = oBestRates<2>(
        {vSort, [&] { std::memcpy(oCopyIn.data(), oData.data(), dwBytes); }}, {double(dwBytes), double(dwBytes)});
    if (oRates[1] > 0)
        roState.counters["of_memcpy"] = oRates[0] / oRates[1];
}

const bool s_bWidthRows = [] {
    for (const bool bAvx2 : {false, true})
        for (const uint32_t dwPositions : {1u, 2u, 4u, 8u, 16u, 0u}) {
            const std::string oName = std::string("BM_SortKernel_") + (bAvx2 ? "AVX2" : "SSE2") + "_8bit_" +
                                      (dwPositions ? std::to_string(dwPositions) + "ch" : std::string("1ch_AltHalves"));
            benchmark::RegisterBenchmark(oName.c_str(), [bAvx2, dwPositions](benchmark::State& s) {
                vWidthKernel(s, bAvx2, dwPositions);
            });
        }
    return true;
}();
#endif

// A 4-channel 16-bit file of card blocks in the raw cache, read block by
// block through the file object (each read sorts: the sorted block is
// dropped at its free).
void BM_ReadBlock_16bit_4ch(benchmark::State& roState)
{
    constexpr uint32_t kBlocks = 32;
    BenchHost oHost;
    QVXEFileVirt oFile(&oHost);
    ST_QVXE_FILEINFO oInfo{};
    oInfo.NumAChannels = 4;
    oInfo.BlockLen = kLines;
    oFile.dwPrepareFile(false, &oInfo, 1);
    std::vector<ST_QVXE_CHINFO> oRecs(4);
    for (ST_QVXE_CHINFO& roRec : oRecs) {
        std::memset(&roRec, 0, sizeof(roRec));
        roRec.Resolution = 16;
        roRec.LenL = kBlocks * kLines;
    }
    oFile.dwPrepareChannels(0, 4, oRecs.data(), 0, nullptr);
    const uint32_t dwBytes = kLines * 4 * 2;
    std::vector<uint8_t> oData = oRandomBytes(dwBytes);
    for (uint32_t b = 0; b < kBlocks; ++b) {
        QVXEBlockRawBase* poRaw = oHost.m_oRaw.poGetFreeBlock(dwBytes, 8, kLines, oFile.lGetFileId())->poAsRaw();
        poRaw->vSetHeader(0x10020414, static_cast<uint32_t>(oFile.lGetFileId()), 0, uint64_t(b) * kLines);
        std::memcpy(poRaw->pbData(), oData.data(), dwBytes);
        poRaw->vSetValid(true);
        poRaw->oMutex().unlock();
        poRaw->vUnlock();
    }
    ST_QVXE_BLOCKREQUEST oReq{};
    oReq.dwType = QVXE_REQ_DATA;
    oReq.adwAMask[0] = 0xF;
    uint32_t b = 0;
    for (auto _ : roState) {
        oReq.dwPosL = (b++ % kBlocks) * kLines;
        ST_QVXE_BLOCKRESULT oRes;
        if (oFile.dwReadBlock(&oReq, &oRes) != 0) {
            roState.SkipWithError("read");
            return;
        }
        benchmark::DoNotOptimize(oRes.apvAData[3]);
        oFile.dwFreeBlock(oRes.dwBlockId, 1);
    }
    roState.SetBytesProcessed(int64_t(roState.iterations()) * dwBytes);
}
BENCHMARK(BM_ReadBlock_16bit_4ch);

// Interpolated read of one 16-bit channel, factor 4, width 32 (output
// samples per second are items).
void BM_InterpolatedRead(benchmark::State& roState)
{
    BenchHost oHost;
    oHost.m_oSettings.dwInterpolationFactor = 4;
    oHost.m_oSettings.dwInterpolationWidth = 32;
    QVXEFileVirt oFile(&oHost);
    ST_QVXE_FILEINFO oInfo{};
    oInfo.NumAChannels = 1;
    oInfo.BlockLen = kLines;
    oFile.dwPrepareFile(false, &oInfo, 1);
    ST_QVXE_CHINFO oRec;
    std::memset(&oRec, 0, sizeof(oRec));
    oRec.Resolution = 16;
    oRec.LenL = 4 * kLines;
    oFile.dwPrepareChannels(0, 1, &oRec, 0, nullptr);
    std::vector<uint8_t> oData = oRandomBytes(kLines * 2);
    for (uint32_t b = 0; b < 4; ++b) {
        QVXEBlockRawBase* poRaw = oHost.m_oRaw.poGetFreeBlock(kLines * 2, 2, kLines, oFile.lGetFileId())->poAsRaw();
        poRaw->vSetHeader(0x10010114, static_cast<uint32_t>(oFile.lGetFileId()), 0, uint64_t(b) * kLines);
        std::memcpy(poRaw->pbData(), oData.data(), kLines * 2);
        poRaw->vSetValid(true);
        poRaw->oMutex().unlock();
        poRaw->vUnlock();
    }
    ST_QVXE_BLOCKREQUEST oReq{};
    oReq.dwType = QVXE_REQ_DATA | QVXE_REQ_INTERPOLATED;
    oReq.adwAMask[0] = 1;
    oReq.dwPosL = 4 * kLines;
    for (auto _ : roState) {
        ST_QVXE_BLOCKRESULT oRes;
        if (oFile.dwReadBlock(&oReq, &oRes) != 0) {
            roState.SkipWithError("read");
            return;
        }
        oFile.dwFreeBlock(oRes.dwBlockId, 1);
    }
    roState.SetItemsProcessed(int64_t(roState.iterations()) * 0x8000);
}
BENCHMARK(BM_InterpolatedRead);

// Position look-ups in a cache of many blocks of several files and cards.
void BM_CachePositionLookup(benchmark::State& roState)
{
    const uint32_t dwBlocks = static_cast<uint32_t>(roState.range(0));
    QVXECache oCache;
    oCache.dwSetup(uint64_t(dwBlocks) * 64 + 1, QVXECache::kElemRaw);
    for (uint32_t i = 0; i < dwBlocks; ++i) {
        QVXEBlockRawBase* poRaw = oCache.poGetFreeBlock(64, 2, 32, 1)->poAsRaw();
        poRaw->vSetHeader(0x10010114, 1 + i % 4, (i / 4) % 4, uint64_t(i / 16) * 32);
        poRaw->vSetValid(true);
        poRaw->oMutex().unlock();
        poRaw->vUnlock();
    }
    std::mt19937 oRandom(5);
    for (auto _ : roState) {
        uint32_t i = oRandom() % dwBlocks;
        QVXEBlockRawBase* poRaw = oCache.poFindBlockByPosition(1 + i % 4, (i / 4) % 4, uint64_t(i / 16) * 32 + 5);
        if (poRaw)
            poRaw->vUnlock();
        benchmark::DoNotOptimize(poRaw);
    }
}
BENCHMARK(BM_CachePositionLookup)->Arg(256)->Arg(4096)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
