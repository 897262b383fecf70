// SPDX-License-Identifier: GPL-3.0-or-later
// A preview worker fed raw blocks directly: the one-pass route for plain
// 16-bit lines against the sorting route, the same extremes as the sorted
// lines for every sample width stored in 16-bit words, and the skip to the
// newest blocks when the queue outgrows its bound.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "qvxe_preview.h"
#include "qvxe_rawlayout.h"
#include "qvxe_sort.h"

using namespace qvxtest;

namespace {

// 8 blocks of 8192 lines over the 8192 points: 8 lines per point, each
// block covers 1024 points.
constexpr uint32_t kLines = 8192;
constexpr uint32_t kBlocks = 8;
constexpr uint64_t kLength = uint64_t(kLines) * kBlocks;
constexpr uint32_t kLinesPerPoint = kLength / kQvxePreviewPoints;

// Channel c at line i: a ramp, falling on odd channels, apart per channel.
int16_t nValue(uint32_t c, uint64_t i)
{
    const int32_t l = static_cast<int32_t>(i / 4) - 8000;
    return static_cast<int16_t>((c % 2 ? -l : l) + 3 * static_cast<int32_t>(c));
}

std::unique_ptr<QVXEBlockRaw> poBlock(uint32_t dwType, uint32_t dwChannels, uint32_t b, bool bOffsetBinary)
{
    auto po = std::make_unique<QVXEBlockRaw>(nullptr, kLines * dwChannels * 2, 2, 1);
    auto* pn = reinterpret_cast<uint16_t*>(po->pbData());
    for (uint32_t i = 0; i < kLines; ++i)
        for (uint32_t c = 0; c < dwChannels; ++c)
            pn[i * dwChannels + c] = static_cast<uint16_t>(nValue(c, uint64_t(b) * kLines + i)) ^
                                     (bOffsetBinary ? 0x8000 : 0);
    po->vSetHeader(dwType, 1, 0, uint64_t(b) * kLines);
    po->vSetSamples(kLines);
    po->vSetValid(true);
    return po;
}

// The expected point p of channel c when every sample reached it.
void vExpectPoint(const std::vector<int16_t>& roMin, const std::vector<int16_t>& roMax, uint32_t c,
                  uint32_t p, uint32_t dwFrom)
{
    const int16_t nFirst = nValue(c, uint64_t(dwFrom) * kLinesPerPoint);
    const int16_t nLast = nValue(c, uint64_t(dwFrom) * kLinesPerPoint + kLinesPerPoint - 1);
    ASSERT_EQ(roMin[p], std::min(nFirst, nLast)) << "channel " << c << " point " << p;
    ASSERT_EQ(roMax[p], std::max(nFirst, nLast)) << "channel " << c << " point " << p;
}

struct Case {
    uint32_t dwChannels;
    bool bOffsetBinary;
    uint32_t dwDropAboveBlocks;  // 0: no bound
};

class PreviewWorker : public ::testing::TestWithParam<Case> {};

// All blocks are queued before the worker starts. Without a bound every
// point holds its samples' extremes. With a bound of two blocks, blocks 1
// to 6 are given back at once (the first sets the type and stays, the
// newest stays): their points take the last point of block 0, and the
// preview still completes.
TEST_P(PreviewWorker, TakesEveryQueuedBlockOrSkipsToTheNewest)
{
    const Case o = GetParam();
    TestHost oHost;
    MemFile oFile(&oHost);
    const uint32_t dwType = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (o.dwChannels << QVXE_RAW_CHANNELS_SHIFT) |
                            QVXE_RAWCODE_A16 | (o.bOffsetBinary ? QVXE_RAW_OFFSETBINARY : 0);
    QVXEFileThreadPreviewData oWorker(&oFile, 0, 0, 32767, kLength);
    std::vector<std::unique_ptr<QVXEBlockRaw>> oBlocks;
    const uint64_t qwBound = uint64_t(o.dwDropAboveBlocks) * kLines * o.dwChannels * 2;
    for (uint32_t b = 0; b < kBlocks; ++b) {
        oBlocks.push_back(poBlock(dwType, o.dwChannels, b, o.bOffsetBinary));
        oBlocks.back()->vLock();
        ASSERT_TRUE(oWorker.bQueueBlock(oBlocks.back().get(), false, nullptr, 0, b == 0, qwBound));
    }
    const bool bSkips = o.dwDropAboveBlocks != 0;
    for (uint32_t b = 0; b < kBlocks; ++b) {
        const bool bDropped = bSkips && b > 0 && b + 1 < kBlocks;
        EXPECT_EQ(oBlocks[b]->bIsLocked(), !bDropped) << "block " << b;
    }
    ASSERT_TRUE(oWorker.bStart());
    oWorker.vWaitIdle();
    ASSERT_TRUE(oWorker.bIsDone());
    EXPECT_EQ(oWorker.qwGetConsumed(), kLength);
    EXPECT_EQ(oWorker.qwGetSkippedLines(), bSkips ? uint64_t(kBlocks - 2) * kLines : 0u);
    for (uint32_t b = 0; b < kBlocks; ++b)
        EXPECT_FALSE(oBlocks[b]->bIsLocked()) << "block " << b << " still held";

    const uint32_t dwPerBlock = kQvxePreviewPoints / kBlocks;
    for (uint32_t c = 0; c < o.dwChannels; ++c) {
        std::vector<int16_t> oMin(kQvxePreviewPoints), oMax(kQvxePreviewPoints);
        ASSERT_TRUE(oWorker.bCopyArrays(c, oMin.data(), oMax.data()));
        for (uint32_t p = 0; p < kQvxePreviewPoints; ++p) {
            const bool bSkipped = bSkips && p >= dwPerBlock && p < kQvxePreviewPoints - dwPerBlock;
            ASSERT_NO_FATAL_FAILURE(vExpectPoint(oMin, oMax, c, p, bSkipped ? dwPerBlock - 1 : p));
        }
    }
    oWorker.vStop();
}

// 1, 2, 4 and 8 channels take the one-pass route (offset binary too); 3
// channels the sorting one.
INSTANTIATE_TEST_SUITE_P(Preview, PreviewWorker,
                         ::testing::Values(Case{1, false, 0}, Case{2, false, 0}, Case{4, false, 0},
                                           Case{8, false, 0}, Case{4, true, 0}, Case{3, false, 0},
                                           Case{4, false, 2}, Case{3, false, 2}),
                         [](const ::testing::TestParamInfo<Case>& ro) {
                             return std::to_string(ro.param.dwChannels) + "ch" +
                                    (ro.param.bOffsetBinary ? "Offset" : "") +
                                    (ro.param.dwDropAboveBlocks ? "Bounded" : "");
                         });

// ---- decoding of words: the worker against the sorted lines ----

struct WordCase {
    const char* pszName;
    uint32_t dwCode;
    uint32_t dwFlags;      // layout and decoding bits of the type word
    uint32_t dwChannels;
    uint32_t dwLines;      // per block
    uint32_t dwBlocks;
    bool bReversedMap;     // block channel j -> preview channel n - 1 - j
};

class PreviewWords : public ::testing::TestWithParam<WordCase> {};

// Blocks of random words (every bit set at random, so sign, digital and
// offset bits all vary) queued to a worker; the expected arrays are the
// engine's sorted lines of the same blocks taken point by point. A width,
// sign extension or offset-binary fault in the worker's own reading of the
// words moves extremes.
TEST_P(PreviewWords, ExtremesAreThoseOfTheSortedLines)
{
    const WordCase o = GetParam();
    const uint32_t n = o.dwChannels;
    const uint64_t qwLength = uint64_t(o.dwLines) * o.dwBlocks;
    const uint32_t dwType = QVXE_BLOCKKIND_DATA | (n << QVXE_RAW_CHANNELS_SHIFT) | o.dwCode | o.dwFlags;
    const uint32_t dwBytes = o.dwLines * n * 2;
    QVXERawLayout oLayout;
    ASSERT_EQ(dwDescribeRawLayout(dwType, dwBytes, oLayout), 0u);
    ASSERT_EQ(oLayout.qwLines, o.dwLines);

    std::vector<uint32_t> oMap(n);
    for (uint32_t j = 0; j < n; ++j)
        oMap[j] = o.bReversedMap ? n - 1 - j : j;

    TestHost oHost;
    MemFile oFile(&oHost);
    QVXEFileThreadPreviewData oWorker(&oFile, 0, 0, 32767, qwLength);
    ASSERT_EQ(oWorker.dwSetChannelCount(n), 0u);

    QVXEPreviewDistribution oDist;
    oDist.vSetLength(qwLength);
    std::vector<std::vector<int16_t>> oRefMin(n, std::vector<int16_t>(kQvxePreviewPoints, 32767));
    std::vector<std::vector<int16_t>> oRefMax(n, std::vector<int16_t>(kQvxePreviewPoints, -32768));
    std::vector<int16_t*> oRefMinP, oRefMaxP;
    for (uint32_t c = 0; c < n; ++c) {
        oRefMinP.push_back(oRefMin[c].data());
        oRefMaxP.push_back(oRefMax[c].data());
    }

    std::mt19937 oRandom(0x5eed + o.dwCode + o.dwFlags + n);
    std::vector<std::unique_ptr<QVXEBlockRaw>> oBlocks;
    for (uint32_t b = 0; b < o.dwBlocks; ++b) {
        auto po = std::make_unique<QVXEBlockRaw>(nullptr, dwBytes, 2, 1);
        auto* pw = reinterpret_cast<uint16_t*>(po->pbData());
        for (uint32_t i = 0; i < o.dwLines * n; ++i)
            pw[i] = static_cast<uint16_t>(oRandom());
        po->vSetHeader(dwType, 1, 0, uint64_t(b) * o.dwLines);
        po->vSetSamples(o.dwLines);
        po->vSetValid(true);

        std::vector<std::vector<int16_t>> oLines(n, std::vector<int16_t>(o.dwLines));
        std::vector<QVXESortTarget> oTargets;
        for (uint32_t j = 0; j < n; ++j)
            oTargets.push_back(QVXESortTarget{j, oLines[oMap[j]].data()});
        vSortAnalogLines(oLayout, po->pbData(), 0, o.dwLines, oTargets.data(), n, 0);
        std::vector<const int16_t*> oIn;
        for (uint32_t c = 0; c < n; ++c)
            oIn.push_back(oLines[c].data());
        oDist.qwTake(oIn.data(), oIn.data(), n, o.dwLines, oRefMinP.data(), oRefMaxP.data(), 0);

        po->vLock();
        ASSERT_TRUE(oWorker.bQueueBlock(po.get(), false, oMap.data(), n));
        oBlocks.push_back(std::move(po));
    }
    ASSERT_TRUE(oDist.bIsComplete());
    ASSERT_TRUE(oWorker.bStart());
    oWorker.vWaitIdle();
    ASSERT_TRUE(oWorker.bIsDone());
    for (uint32_t c = 0; c < n; ++c) {
        std::vector<int16_t> oMin(kQvxePreviewPoints), oMax(kQvxePreviewPoints);
        ASSERT_TRUE(oWorker.bCopyArrays(c, oMin.data(), oMax.data()));
        EXPECT_EQ(oMin, oRefMin[c]) << "minima of channel " << c;
        EXPECT_EQ(oMax, oRefMax[c]) << "maxima of channel " << c;
    }
    oWorker.vStop();
}

constexpr uint32_t kPlain = QVXE_RAW_PLAIN;
constexpr uint32_t kOffset = QVXE_RAW_OFFSETBINARY;
constexpr uint32_t kDig = QVXE_RAW_DIGINANALOG;

// 8 blocks of 8192 lines (8 lines per point), and one block of 3000 lines
// (each line spans two or three points). Card order, a mapped block and
// the split layout (which the worker sorts) as well.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewWords,
    ::testing::Values(
        WordCase{"A12", QVXE_RAWCODE_A12, kPlain, 1, 8192, 8, false},
        WordCase{"A12Offset", QVXE_RAWCODE_A12, kPlain | kOffset, 1, 8192, 8, false},
        WordCase{"A12Dig", QVXE_RAWCODE_A12, kPlain | kDig, 2, 8192, 8, false},
        WordCase{"A12DigPermutedOffset", QVXE_RAWCODE_A12, kPlain | kDig | QVXE_RAW_DIGPERMUTED | kOffset, 1,
                 8192, 8, false},
        WordCase{"A13Offset", QVXE_RAWCODE_A13, kPlain | kOffset, 2, 8192, 8, false},
        WordCase{"A14Dig3", QVXE_RAWCODE_A14, kPlain | QVXE_RAW_DIG3, 4, 8192, 8, false},
        WordCase{"A14Offset", QVXE_RAWCODE_A14, kPlain | kOffset, 8, 8192, 8, false},
        WordCase{"A15Dig", QVXE_RAWCODE_A15, kPlain | kDig, 1, 8192, 8, false},
        WordCase{"A16Bits1415", QVXE_RAWCODE_A16, kPlain | QVXE_RAW_DIG3_BIT1415, 2, 8192, 8, false},
        WordCase{"A16Offset", QVXE_RAWCODE_A16, kPlain | kOffset, 1, 8192, 8, false},
        WordCase{"A12CardOrder", QVXE_RAWCODE_A12, QVXE_RAW_CARDORDER | kOffset, 4, 8192, 8, false},
        WordCase{"A14CardOrderMapped", QVXE_RAWCODE_A14, QVXE_RAW_CARDORDER | kDig, 8, 8192, 8, true},
        WordCase{"A12Split", QVXE_RAWCODE_A12, QVXE_RAW_SPLIT | kOffset, 4, 8192, 8, false},
        WordCase{"A12ShortOffset", QVXE_RAWCODE_A12, kPlain | kOffset, 2, 3000, 1, false},
        WordCase{"A14ShortDig", QVXE_RAWCODE_A14, kPlain | kDig, 1, 3000, 1, false}),
    [](const ::testing::TestParamInfo<WordCase>& ro) { return std::string(ro.param.pszName); });

}  // namespace
