// SPDX-License-Identifier: GPL-3.0-or-later
// Raw block layouts: the raw data type words the writer derives, a round
// trip through every layout a card can deliver (write, then read across two
// raw blocks), and decoding of hand-built card blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "qvxe_mux.h"
#include "qvxe_rawlayout.h"
#include "qvxe_sort.h"
#include "qvxe_sort_lines.h"

#include "file_fixture.h"

using namespace qvxtest;

namespace {

struct LayoutCase {
    const char* pszName;
    uint32_t dwResolution;  // of the analog channels
    uint32_t dwAnalog;
    uint32_t dwDigital;
    uint32_t dwOption;      // file option word (layout)
    int32_t lSampleType;    // of the written data
    uint32_t dwExpectType;  // raw data type word, 0 when the write must fail
    uint32_t dwValueBits;   // analog bits that survive the round trip
};

std::ostream& operator<<(std::ostream& roOut, const LayoutCase& roCase)
{
    return roOut << roCase.pszName;
}

// Hand-derived type words: kind 0x10000000, layout and digital bits,
// channels << 8, sample code.
const LayoutCase kLayouts[] = {
    {"A8x1", 8, 1, 0, 0, 0, 0x10010111, 8},
    {"A8x2", 8, 2, 0, 0, 0, 0x10010211, 8},
    {"A8x4_auto_plain", 8, 4, 0, 0, 0, 0x10010411, 8},
    {"A8x4_split", 8, 4, 0, 1, 0, 0x10200411, 8},
    {"A8x4_cardorder", 8, 4, 0, 3, 0, 0x10020411, 8},
    {"A12x1", 12, 1, 0, 0, 0, 0x10010112, 12},
    {"A12x3", 12, 3, 0, 0, 0, 0x10010312, 12},
    {"A12x4", 12, 4, 0, 0, 0, 0x10020412, 12},
    {"A12x4_plain", 12, 4, 0, 2, 0, 0x10010412, 12},
    {"A12x4_split", 12, 4, 0, 1, 0, 0x10200412, 12},
    {"A12x8", 12, 8, 0, 0, 0, 0x10020812, 12},
    {"A12x16", 12, 16, 0, 0, 0, 0x10021012, 12},
    {"A12x4_D16", 12, 4, 16, 0, 0, 0x10060412, 12},
    {"A12x4_D3", 12, 4, 3, 0, 0, 0x11020412, 12},
    {"A12x2_D8", 12, 2, 8, 0, 0, 0x10050212, 12},
    {"A14x4", 14, 4, 0, 0, 0, 0x10020413, 14},
    {"A14x2_D3", 14, 2, 3, 0, 0, 0x14010213, 14},
    {"A14x4_D3", 14, 4, 3, 0, 0, 0x11020413, 14},
    {"A14x4_D8", 14, 4, 8, 0, 0, 0x10060413, 14},
    {"A14x1_D2", 14, 1, 2, 0, 0, 0x10050113, 14},
    {"A14x8_split", 14, 8, 0, 1, 0, 0x10200813, 14},
    {"A16x1", 16, 1, 0, 0, 0, 0x10010114, 16},
    {"A16x2", 16, 2, 0, 0, 0, 0x10010214, 16},
    {"A16x4", 16, 4, 0, 0, 0, 0x10020414, 16},
    {"A16x8", 16, 8, 0, 0, 0, 0x10020814, 16},
    {"A16x16", 16, 16, 0, 0, 0, 0x10021014, 16},
    {"A16x2_split", 16, 2, 0, 1, 0, 0x10200214, 16},
    {"A16x16_split", 16, 16, 0, 1, 0, 0x10201014, 16},
    {"A16x4_D4", 16, 4, 4, 0, 0, 0x10060417, 15},
    {"A16x2_D3", 16, 2, 3, 0, 0, 0x14010217, 14},
    {"A16x4_D8", 16, 4, 8, 0, 0, 0x10060413, 14},
    {"A16x1_D4", 16, 1, 4, 0, 0, 0x10050112, 12},
    {"A16x2_D6", 16, 2, 6, 0, 0, 0x10050219, 13},
    {"A7x2_D2", 7, 2, 2, 0, 0, 0x10050218, 7},
    {"A13x2_D6", 13, 2, 6, 0, 0, 0x10050219, 13},
    {"A15x3_D3", 15, 3, 3, 0, 0, 0x11010317, 15},
    {"D1", 0, 0, 1, 0, 0, 0x10010101, 0},
    {"D2", 0, 0, 2, 0, 0, 0x10010202, 0},
    {"D3", 0, 0, 3, 0, 0, 0x10010303, 0},
    {"D4", 0, 0, 4, 0, 0, 0x10010403, 0},
    {"D5", 0, 0, 5, 0, 0, 0x10010504, 0},
    {"D8", 0, 0, 8, 0, 0, 0x10010804, 0},
    {"D9", 0, 0, 9, 0, 0, 0x10010905, 0},
    {"D16", 0, 0, 16, 0, 0, 0x10011005, 0},
    {"D17", 0, 0, 17, 0, 0, 0x10021106, 0},
    {"D32", 0, 0, 32, 0, 0, 0x10022006, 0},
    {"D40", 0, 0, 40, 0, 0, 0x10022807, 0},
    {"D64", 0, 0, 64, 0, 0, 0x10024007, 0},
    {"Int32x3", 16, 3, 0, 0, 2, 0x10010316, 32},
    {"Doublex2", 16, 2, 0, 0, 1, 0x40010215, 64},
    // Combinations whose digital channels the samples cannot hold.
    {"A16x4_D3_refused", 16, 4, 3, 0, 0, 0, 16},
    {"A8x1_D1_refused", 8, 1, 1, 0, 0, 0, 8},
    {"A14x1_D3_refused", 14, 1, 3, 0, 0, 0, 14},
};

class LayoutRoundTrip : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutRoundTrip, WritesTypeAndReadsBackEverySample)
{
    const LayoutCase& c = GetParam();
    // An odd block length leaves partly used bytes in packed digital blocks.
    const uint32_t L = 1001;
    TestHost oHost;
    MemFile oFile(&oHost, c.dwOption);
    ASSERT_EQ(dwPrepare(oFile, {{c.dwAnalog, c.dwResolution, c.dwDigital}}, L, 2 * L), 0u);

    std::mt19937 oRandom(1234 + c.dwAnalog * 31 + c.dwDigital);
    const uint32_t dwBits = c.dwValueBits ? c.dwValueBits : 1;
    const int64_t llMin = dwBits >= 32 ? -2000000000 : -(int64_t(1) << (dwBits - 1));
    const int64_t llMax = dwBits >= 32 ? 2000000000 : (int64_t(1) << (dwBits - 1)) - 1;
    std::uniform_int_distribution<int64_t> oValue(llMin, llMax);
    const uint32_t N = 2 * L;
    std::vector<std::vector<int16_t>> o16(c.dwAnalog, std::vector<int16_t>(N));
    std::vector<std::vector<int32_t>> o32(c.dwAnalog, std::vector<int32_t>(N));
    std::vector<std::vector<double>> oDbl(c.dwAnalog, std::vector<double>(N));
    for (uint32_t a = 0; a < c.dwAnalog; ++a)
        for (uint32_t s = 0; s < N; ++s) {
            int64_t v = oValue(oRandom);
            o16[a][s] = static_cast<int16_t>(v);
            o32[a][s] = static_cast<int32_t>(v);
            oDbl[a][s] = static_cast<double>(v) + 0.25;
        }
    const uint32_t dwWords = (c.dwDigital + 31) / 32;
    std::vector<std::vector<uint32_t>> oDig(dwWords, std::vector<uint32_t>(N));
    for (auto& roWord : oDig)
        for (uint32_t& rdw : roWord)
            rdw = static_cast<uint32_t>(oRandom());
    if (c.dwDigital % 32)
        for (uint32_t& rdw : oDig.back())
            rdw &= (1u << (c.dwDigital % 32)) - 1;

    // Two writes of one block each.
    const std::vector<uint32_t> oAll = oRange(0, c.dwAnalog), oAllD = oRange(0, c.dwDigital);
    for (uint32_t b = 0; b < 2; ++b) {
        ST_QVXE_BLOCKREQUEST oReq = oRequest(b * L, oAll, oAllD);
        ST_QVXE_BLOCKRESULT oData{};
        oData.lSampleType = c.lSampleType;
        for (uint32_t a = 0; a < c.dwAnalog; ++a)
            oData.apvAData[a] = c.lSampleType == 2   ? static_cast<void*>(o32[a].data() + b * L)
                                : c.lSampleType == 1 ? static_cast<void*>(oDbl[a].data() + b * L)
                                                     : static_cast<void*>(o16[a].data() + b * L);
        for (uint32_t w = 0; w < dwWords; ++w)
            oData.apdwDData[w] = oDig[w].data() + b * L;
        uint32_t dwErr = oFile.dwWriteBlock(&oReq, &oData, L, false);
        if (c.dwExpectType == 0) {
            EXPECT_EQ(dwErr, QVXE_ERR_INVALID_REQUEST);
            return;
        }
        ASSERT_EQ(dwErr, 0u);
    }
    uint32_t dwType = 0;
    ASSERT_EQ(oFile.dwGetFirstRawDataType(&dwType), 0u);
    EXPECT_EQ(dwType, c.dwExpectType) << std::hex << dwType;

    // A read from the middle of the first block into the second one.
    auto vCheck = [&](const std::vector<uint32_t>& roA, const std::vector<uint32_t>& roD) {
        const uint32_t P = L / 2;
        ST_QVXE_BLOCKREQUEST oReq = oRequest(P, roA, roD);
        ST_QVXE_BLOCKRESULT oRes;
        ASSERT_EQ(oFile.dwReadBlock(&oReq, &oRes), 0u);
        for (size_t i = 0; i < roA.size(); ++i) {
            const uint32_t a = roA[i];
            ASSERT_NE(oRes.apvAData[i], nullptr);
            for (uint32_t s = 0; s < L; ++s) {
                if (c.lSampleType == 2) {
                    ASSERT_EQ(static_cast<int32_t*>(oRes.apvAData[i])[s], o32[a][P + s])
                        << "channel " << a << " sample " << s;
                } else if (c.lSampleType == 1) {
                    ASSERT_EQ(static_cast<double*>(oRes.apvAData[i])[s], oDbl[a][P + s])
                        << "channel " << a << " sample " << s;
                } else {
                    ASSERT_EQ(static_cast<int16_t*>(oRes.apvAData[i])[s], o16[a][P + s])
                        << "channel " << a << " sample " << s;
                }
            }
        }
        for (size_t i = 0; i < roD.size(); ++i) {
            const uint32_t d = roD[i];
            for (uint32_t s = 0; s < L; ++s)
                ASSERT_EQ(bDigitalBit(oRes, static_cast<uint32_t>(i), s),
                          ((oDig[d / 32][P + s] >> (d % 32)) & 1) != 0)
                    << "digital " << d << " sample " << s;
        }
        EXPECT_EQ(oFile.dwFreeBlock(oRes.dwBlockId, 0), 0u);
    };
    vCheck(oAll, oAllD);
    // Some channels only: the last analog one and every second digital one.
    std::vector<uint32_t> oSomeA, oSomeD;
    if (c.dwAnalog)
        oSomeA.push_back(c.dwAnalog - 1);
    for (uint32_t d = 1; d < c.dwDigital; d += 2)
        oSomeD.push_back(d);
    if (!oSomeA.empty() || !oSomeD.empty())
        vCheck(oSomeA, oSomeD);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutRoundTrip, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& roInfo) {
                             return std::string(roInfo.param.pszName);
                         });

// ---- decoding of card blocks built by hand ----

class CardBlock : public ::testing::Test {
protected:
    TestHost m_oHost;
    MemFile m_oFile{&m_oHost};

    void vPrepare(const std::vector<CardSpec>& roCards, uint32_t dwLen)
    {
        ASSERT_EQ(dwPrepare(m_oFile, roCards, dwLen, dwLen), 0u);
    }
    void vPut(uint32_t dwCard, uint32_t dwType, const std::vector<uint8_t>& roData, uint64_t qwSamples,
              uint64_t qwPos = 0)
    {
        vPutRawBlock(m_oHost.m_oRaw, m_oFile.lGetFileId(), dwCard, qwPos, dwType, roData, qwSamples);
    }
    ST_QVXE_BLOCKRESULT oRead(const std::vector<uint32_t>& roA, const std::vector<uint32_t>& roD,
                              uint64_t qwPos = 0)
    {
        ST_QVXE_BLOCKREQUEST oReq = oRequest(qwPos, roA, roD);
        ST_QVXE_BLOCKRESULT oRes;
        EXPECT_EQ(m_oFile.dwReadBlock(&oReq, &oRes), 0u);
        return oRes;
    }
    static int16_t nAt(const ST_QVXE_BLOCKRESULT& roRes, uint32_t i, uint32_t s)
    {
        return static_cast<int16_t*>(roRes.apvAData[i])[s];
    }
};

TEST_F(CardBlock, TwelveBitSamplesCarryDigitalBitsOnTop)
{
    vPrepare({{4, 12, 16}}, 2);
    // Channel 1's word 0x5FFF: value -1, digital bits 0101 (channels 4-7).
    std::vector<uint16_t> oWords = {0x0001, 0x5FFF, 0x1002, 0xF7FF, 0x0000, 0x0000, 0x0000, 0x0000};
    vPut(0, 0x10050412, oBytesOf(oWords), 2);
    ST_QVXE_BLOCKRESULT oRes = oRead({0, 1, 2, 3}, oRange(0, 16));
    EXPECT_EQ(nAt(oRes, 0, 0), 1);
    EXPECT_EQ(nAt(oRes, 1, 0), -1);
    EXPECT_EQ(nAt(oRes, 2, 0), 2);
    EXPECT_EQ(nAt(oRes, 3, 0), 2047);
    EXPECT_EQ(oRes.apdwDData[0][0], 0xF150u);  // groups: ch0 0, ch1 5, ch2 1, ch3 F
    // The same digital bits when only digital channels are asked for.
    ST_QVXE_BLOCKRESULT oDig = oRead({}, oRange(4, 4));
    EXPECT_EQ(oDig.apdwDData[0][0], 0x5u);
    EXPECT_EQ(oDig.lSampleType, QVXE_SAMPLES_INT16);
}

TEST_F(CardBlock, OffsetBinaryConvertsToSignedValues)
{
    vPrepare({{1, 12, 0}, {1, 16, 0}, {1, 8, 0}}, 3);
    vPut(0, 0x12010112, oBytesOf(std::vector<uint16_t>{0x0FFF, 0x0000, 0x0800}), 3);
    vPut(1, 0x12010114, oBytesOf(std::vector<uint16_t>{0xFFFF, 0x0000, 0x8000}), 3);
    vPut(2, 0x12010111, std::vector<uint8_t>{0xFF, 0x00, 0x80}, 3);
    ST_QVXE_BLOCKRESULT oRes = oRead({0, 1, 2}, {});
    const int16_t aExpect[3][3] = {{2047, -2048, 0}, {32767, -32768, 0}, {127, -128, 0}};
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t s = 0; s < 3; ++s)
            EXPECT_EQ(nAt(oRes, c, s), aExpect[c][s]) << "card " << c << " sample " << s;
}

TEST_F(CardBlock, CardOrderPlacesChannelsBackInTheirOrder)
{
    vPrepare({{8, 16, 0}}, 2);
    // Card order of 8 channels writes 0 4 1 5 2 6 3 7; value = 100 * channel + line.
    std::vector<int16_t> oWords;
    const uint32_t aWriteOrder[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    for (int16_t line = 0; line < 2; ++line)
        for (uint32_t p = 0; p < 8; ++p)
            oWords.push_back(static_cast<int16_t>(100 * aWriteOrder[p] + line));
    vPut(0, 0x10020814, oBytesOf(oWords), 2);
    ST_QVXE_BLOCKRESULT oRes = oRead({3, 5}, {});
    EXPECT_EQ(nAt(oRes, 0, 0), 300);
    EXPECT_EQ(nAt(oRes, 1, 0), 500);
    EXPECT_EQ(nAt(oRes, 1, 1), 501);
}

TEST_F(CardBlock, SplitAndAlternatingHalves)
{
    vPrepare({{4, 16, 0}, {1, 16, 0}}, 3);
    // Split: channels 0-1 line by line, then channels 2-3 line by line.
    vPut(0, 0x10200414, oBytesOf(std::vector<int16_t>{0, 10, 1, 11, 2, 12, 20, 30, 21, 31, 22, 32}), 3);
    // Alternating halves of 4 samples: odd samples first, then even ones.
    vPut(1, 0x10410114, oBytesOf(std::vector<int16_t>{51, 53, 50, 52}), 4);
    ST_QVXE_BLOCKRESULT oRes = oRead({0, 1, 2, 3, 4}, {}, 1);
    const int16_t aExpect[5][2] = {{1, 2}, {11, 12}, {21, 22}, {31, 32}, {51, 52}};
    for (uint32_t c = 0; c < 5; ++c)
        for (uint32_t s = 0; s < 2; ++s)
            EXPECT_EQ(nAt(oRes, c, s), aExpect[c][s]) << "channel " << c << " sample " << s;
    // The request ran past the split block's end: the rest reads as 0.
    EXPECT_EQ(nAt(oRes, 0, 2), 0);
}

TEST_F(CardBlock, DigitalOnlyWordOrderAndPackedBits)
{
    vPrepare({{0, 0, 64}, {0, 0, 1}}, 9);
    // 64 channels: 16-bit words for bits 0-15, 32-47, 16-31, 48-63.
    std::vector<uint16_t> oWords = {0x0001, 0x0004, 0x0002, 0x8000};
    oWords.resize(4 * 9, 0);
    vPut(0, 0x10024007, oBytesOf(oWords), 9);
    // 1 channel, 8 samples per byte, sample i in bit i.
    vPut(1, 0x10010101, std::vector<uint8_t>{0x05, 0x01}, 9);
    ST_QVXE_BLOCKRESULT oRes = oRead({}, oRange(0, 65));
    EXPECT_EQ(oRes.apdwDData[0][0], 0x00020001u);  // bits 0 and 17
    EXPECT_EQ(oRes.apdwDData[1][0], 0x80000004u);  // bits 34 and 63
    EXPECT_TRUE(bDigitalBit(oRes, 64, 0));
    EXPECT_FALSE(bDigitalBit(oRes, 64, 1));
    EXPECT_TRUE(bDigitalBit(oRes, 64, 2));
    EXPECT_TRUE(bDigitalBit(oRes, 64, 8));
}

TEST_F(CardBlock, ThreeDigitalChannelsOverBits14And15)
{
    vPrepare({{2, 14, 3}, {4, 14, 3}}, 1);
    // Two channels: ch0 15=D0 14=D1, ch1 15=D2 14=D0. D = 1,0,1.
    vPut(0, 0x14010213, oBytesOf(std::vector<uint16_t>{0x8005, 0xC000 | 0x3FFF}), 1);
    // Four channels: ch1 15=D1 14=D2. D = 0,1,1.
    vPut(1, 0x14010413, oBytesOf(std::vector<uint16_t>{0x4000, 0xC000, 0x8000, 0x4000}), 1);
    ST_QVXE_BLOCKRESULT oRes = oRead({0, 1}, oRange(0, 6));
    EXPECT_EQ(nAt(oRes, 0, 0), 5);
    EXPECT_EQ(nAt(oRes, 1, 0), -1);
    EXPECT_EQ(oRes.apdwDData[0][0], 0x5u | (0x6u << 3));
}

TEST_F(CardBlock, PermutedDigitalBitsOfFourteenBitCards)
{
    vPrepare({{4, 14, 8}}, 1);
    // Gathered word 0b00000001 (ch0 bit 14); 14-bit permutation swaps pairs.
    vPut(0, 0x18060413, oBytesOf(std::vector<uint16_t>{0x4000, 0, 0, 0}), 1);
    ST_QVXE_BLOCKRESULT oRes = oRead({}, oRange(0, 8));
    EXPECT_EQ(oRes.apdwDData[0][0], 0x2u);
}

TEST_F(CardBlock, DigitalChannelsOfLaterCardsKeepTheirPlace)
{
    // Card 0 has 8 digital channels nobody asks for; card 1's channel 9 is
    // the only one requested and lands in bit 0.
    vPrepare({{0, 0, 8}, {0, 0, 8}}, 1);
    vPut(0, 0x10010804, std::vector<uint8_t>{0xFF}, 1);
    vPut(1, 0x10010804, std::vector<uint8_t>{0x02}, 1);
    ST_QVXE_BLOCKRESULT oRes = oRead({}, {9});
    EXPECT_EQ(oRes.apdwDData[0][0], 1u);
}

TEST_F(CardBlock, AnalogRequestOfDigitalBlockIsRefused)
{
    vPrepare({{1, 16, 0}}, 4);
    vPut(0, 0x10010804, std::vector<uint8_t>{1, 2, 3, 4}, 4);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0}, {});
    ST_QVXE_BLOCKRESULT oRes;
    EXPECT_EQ(m_oFile.dwReadBlock(&oReq, &oRes), QVXE_ERR_INVALID_CUT);
}

// ---- the whole-line kernels against the layout rules ----

struct KernelCase {
    const char* pszName;
    uint32_t dwType;  // 16-bit or 8-bit samples, no digital bits
    uint32_t dwChannels;
};

std::ostream& operator<<(std::ostream& roOut, const KernelCase& roCase)
{
    return roOut << roCase.pszName;
}

class LineKernels : public ::testing::TestWithParam<KernelCase> {};

// Writing every channel at once (one pass over the lines) places sample s
// of channel c where the layout rules put it: line position p of a card
// order block holds dwCardOrderWrite(n, p), the second half of a split
// block starts after all lines of the first. Sorting back with the
// targets in reverse order returns every sample; a later write of one
// channel keeps the others.
TEST_P(LineKernels, EveryChannelLandsInItsPlaceAndSortsBack)
{
    const KernelCase& c = GetParam();
    const uint32_t n = c.dwChannels;
    const uint64_t L = 37;
    const bool b8 = (c.dwType & QVXE_RAW_CODE_MASK) == QVXE_RAWCODE_A8;
    const uint32_t dwBytes = b8 ? 1 : 2;
    QVXERawLayout oLayout;
    ASSERT_EQ(dwDescribeRawLayout(c.dwType, L * n * dwBytes, oLayout), 0u);
    std::vector<std::vector<int16_t>> oIn(n, std::vector<int16_t>(L));
    for (uint32_t ch = 0; ch < n; ++ch)
        for (uint64_t s = 0; s < L; ++s)
            oIn[ch][s] = static_cast<int16_t>((b8 ? 1 : 300) * (ch + 1) - int(s) * (b8 ? 1 : 7));
    QVXEMuxSource oSource;
    for (uint32_t ch = 0; ch < n; ++ch)
        oSource.apvAnalog[ch] = oIn[ch].data();
    EXPECT_TRUE(bMuxFillsLines(oLayout, oSource));
    std::vector<uint8_t> oBlock(L * n * dwBytes, 0xAA);
    ASSERT_EQ(dwMuxLines(oLayout, oBlock.data(), 0, L, oSource), 0u);

    const bool bSplit = (c.dwType & QVXE_RAW_SPLIT) != 0;
    const bool bCardOrder = (c.dwType & QVXE_RAW_CARDORDER) != 0;
    auto nAt = [&](uint64_t qwIdx) {
        return b8 ? int16_t(int8_t(oBlock[qwIdx]))
                  : int16_t(oBlock[2 * qwIdx] | (oBlock[2 * qwIdx + 1] << 8));
    };
    for (uint64_t s = 0; s < L; ++s)
        for (uint32_t p = 0; p < n; ++p) {
            uint64_t qwIdx = s * n + p;
            uint32_t ch = bCardOrder ? dwCardOrderWrite(n, p) : p;
            if (bSplit) {
                const uint32_t h = n / 2;
                qwIdx = p < h ? s * h + p : L * h + s * h + (p - h);
            }
            ASSERT_EQ(nAt(qwIdx), b8 ? int16_t(int8_t(oIn[ch][s])) : oIn[ch][s])
                << "line " << s << " position " << p;
        }

    std::vector<std::vector<int16_t>> oOut(n, std::vector<int16_t>(L + 3, 0));
    std::vector<QVXESortTarget> oTargets;
    for (uint32_t ch = n; ch-- > 0;)
        oTargets.push_back({ch, oOut[ch].data()});
    vSortAnalogLines(oLayout, oBlock.data(), 0, L, oTargets.data(), n, 3);
    for (uint32_t ch = 0; ch < n; ++ch)
        for (uint64_t s = 0; s < L; ++s)
            ASSERT_EQ(oOut[ch][3 + s], b8 ? int16_t(int8_t(oIn[ch][s])) : oIn[ch][s])
                << "channel " << ch << " sample " << s;

    // Channel 1 alone, lines 5 to 9, from source sample 2 on.
    std::vector<int16_t> oNew(L, -5);
    QVXEMuxSource oOne;
    oOne.apvAnalog[1] = oNew.data();
    oOne.qwSourceOffset = 2;
    EXPECT_FALSE(bMuxFillsLines(oLayout, oOne));
    ASSERT_EQ(dwMuxLines(oLayout, oBlock.data(), 5, 5, oOne), 0u);
    std::vector<int16_t> oAgain(L);
    QVXESortTarget aoOne[2] = {{1, oAgain.data()}, {0, oOut[0].data()}};
    vSortAnalogLines(oLayout, oBlock.data(), 0, L, aoOne, 2, 0);
    for (uint64_t s = 0; s < L; ++s) {
        ASSERT_EQ(oAgain[s], s >= 5 && s < 10 ? -5 : (b8 ? int16_t(int8_t(oIn[1][s])) : oIn[1][s]))
            << "sample " << s;
        ASSERT_EQ(oOut[0][s], b8 ? int16_t(int8_t(oIn[0][s])) : oIn[0][s]) << "sample " << s;
    }
}

const KernelCase kKernels[] = {
    {"A16x4_plain", 0x10010414, 4},     {"A16x4_cardorder", 0x10020414, 4},
    {"A16x8_cardorder", 0x10020814, 8}, {"A16x16_cardorder", 0x10021014, 16},
    {"A16x2_plain", 0x10010214, 2},     {"A16x3_plain", 0x10010314, 3},
    {"A16x4_split", 0x10200414, 4},     {"A8x4_cardorder", 0x10020411, 4},
    {"A8x2_plain", 0x10010211, 2},
};

INSTANTIATE_TEST_SUITE_P(Layouts, LineKernels, ::testing::ValuesIn(kKernels),
                         [](const ::testing::TestParamInfo<KernelCase>& roInfo) {
                             return std::string(roInfo.param.pszName);
                         });

// ---- the fast kernels against a plain loop over the layout rules ----

struct EqualityCase {
    const char* pszName;
    uint32_t dwType;
};

std::ostream& operator<<(std::ostream& roOut, const EqualityCase& roCase)
{
    return roOut << roCase.pszName;
}

class KernelEquality : public ::testing::TestWithParam<EqualityCase> {};

// Sample s of card channel c the slow way: its word where the layout puts
// it, then the value bits sign-extended and offset binary undone.
int64_t llPlainSample(const QVXERawLayout& roLayout, const std::vector<uint8_t>& roBlock, uint32_t c,
                      uint64_t s)
{
    const uint64_t qwIdx = roLayout.bAltHalves ? qwAltIndex(roLayout, s)
                                               : roLayout.aqwBase[c] + s * roLayout.qwStride;
    const uint32_t dwBytes = roLayout.dwSampleBytes;
    uint64_t qwRaw = 0;
    for (uint32_t b = 0; b < dwBytes; ++b)
        qwRaw |= uint64_t(roBlock[qwIdx * dwBytes + b]) << (8 * b);
    if (roLayout.dwCode == QVXE_RAWCODE_DOUBLE) {
        double d;
        std::memcpy(&d, &qwRaw, 8);
        return static_cast<int64_t>(d);
    }
    const bool bDecode = roLayout.bDigInAnalog || roLayout.bDig3Bits1415 || roLayout.bOffsetBinary;
    const uint32_t dwBits = bDecode ? roLayout.dwValueBits : roLayout.dwSampleBits;
    // Offset binary: the code 0 is the most negative value.
    if (roLayout.bOffsetBinary)
        return int64_t(qwRaw & ((uint64_t(1) << dwBits) - 1)) - (int64_t(1) << (dwBits - 1));
    return lSignExtend(static_cast<uint32_t>(qwRaw), dwBits);
}

// Random blocks of every layout, sorted from an odd first line into
// destinations at an offset (vector tails and a run over more than one
// internal chunk), once with every channel in shuffled order and once with
// every other channel: each sample equals the plain loop's, and nothing
// outside the requested range is written.
TEST_P(KernelEquality, FastKernelsMatchThePlainLoop)
{
    const EqualityCase& c = GetParam();
    const uint32_t n = dwRawChannels(c.dwType);
    const uint64_t L = 2501;
    QVXERawLayout oProbe;
    ASSERT_EQ(dwDescribeRawLayout(c.dwType, 64 * n, oProbe), 0u);
    const uint32_t dwBytes = oProbe.dwSampleBytes;
    std::vector<uint8_t> oBlock(L * n * dwBytes);
    std::mt19937 oRandom(c.dwType);
    for (uint8_t& rb : oBlock)
        rb = static_cast<uint8_t>(oRandom());
    if (oProbe.dwCode == QVXE_RAWCODE_DOUBLE)
        for (uint64_t i = 0; i < L * n; ++i) {
            double d = static_cast<double>(static_cast<int32_t>(oRandom()) / 4);
            std::memcpy(oBlock.data() + 8 * i, &d, 8);
        }
    QVXERawLayout oLayout;
    ASSERT_EQ(dwDescribeRawLayout(c.dwType, oBlock.size(), oLayout), 0u);
    ASSERT_EQ(oLayout.qwLines, L);

    const uint64_t qwFirst = 3, qwCount = L - 7, qwOffset = 5;
    for (const bool bAll : {true, false}) {
        std::vector<uint32_t> oChannels;
        for (uint32_t ch = 0; ch < n; ++ch)
            if (bAll || ch % 2 == 1 || n == 1)
                oChannels.push_back(ch);
        std::shuffle(oChannels.begin(), oChannels.end(), oRandom);
        // Wide enough for doubles; filled with a marker.
        std::vector<std::vector<int64_t>> oOut(n, std::vector<int64_t>(L + 16, 0x5A5A5A5A5A5A5A5A));
        std::vector<QVXESortTarget> oTargets;
        for (uint32_t ch : oChannels)
            oTargets.push_back({ch, oOut[ch].data()});
        vSortAnalogLines(oLayout, oBlock.data(), qwFirst, qwCount, oTargets.data(),
                         static_cast<uint32_t>(oTargets.size()), qwOffset);
        for (uint32_t ch : oChannels) {
            const uint8_t* pb = reinterpret_cast<const uint8_t*>(oOut[ch].data());
            auto llGot = [&](uint64_t i) -> int64_t {
                switch (oLayout.dwCode) {
                case QVXE_RAWCODE_DOUBLE: {
                    double d;
                    std::memcpy(&d, pb + 8 * i, 8);
                    return static_cast<int64_t>(d);
                }
                case QVXE_RAWCODE_INT32: {
                    int32_t l;
                    std::memcpy(&l, pb + 4 * i, 4);
                    return l;
                }
                default: {
                    int16_t w;
                    std::memcpy(&w, pb + 2 * i, 2);
                    return w;
                }
                }
            };
            const uint32_t dwDestBytes = oLayout.dwCode == QVXE_RAWCODE_DOUBLE  ? 8
                                         : oLayout.dwCode == QVXE_RAWCODE_INT32 ? 4
                                                                                : 2;
            for (uint64_t i = 0; i < qwCount; ++i)
                ASSERT_EQ(llGot(qwOffset + i), llPlainSample(oLayout, oBlock, ch, qwFirst + i))
                    << (bAll ? "all" : "some") << " channels, channel " << ch << " sample " << i;
            for (uint64_t i : {uint64_t(0), qwOffset - 1, qwOffset + qwCount, uint64_t(L + 15)}) {
                for (uint32_t b = 0; b < dwDestBytes; ++b)
                    ASSERT_EQ(pb[dwDestBytes * i + b], 0x5A) << "channel " << ch << " index " << i;
            }
        }
    }
}

const EqualityCase kEquality[] = {
    {"A16x1", 0x10010114},
    {"A16x2", 0x10010214},
    {"A16x3", 0x10010314},
    {"A16x4_plain", 0x10010414},
    {"A16x4_cardorder", 0x10020414},
    {"A16x8_cardorder", 0x10020814},
    {"A16x16_cardorder", 0x10021014},
    {"A16x2_split", 0x10200214},
    {"A16x4_split", 0x10200414},
    {"A16x8_split", 0x10200814},
    {"A16x16_split", 0x10201014},
    {"A16x6_split", 0x10200614},
    {"A16x1_althalves", 0x10410114},
    {"A16x4_offsetbinary", 0x12020414},
    {"A12x1", 0x10010112},
    {"A12x4_D16", 0x10060412},
    {"A12x8_D32_offsetbinary", 0x12060812},
    {"A12x16_cardorder", 0x10021012},
    {"A12x4_D3", 0x11020412},
    {"A12x2_split_D8", 0x10240212},
    {"A14x2_D3_bits1415", 0x14010213},
    {"A14x4_D8_permuted", 0x18060413},
    {"A14x1_althalves_D2", 0x10450113},
    {"A15x4_D4", 0x10060417},
    {"A13x2_D6", 0x10050219},
    {"A8x1", 0x10010111},
    {"A8x2", 0x10010211},
    {"A8x4_plain", 0x10010411},
    {"A8x4_cardorder", 0x10020411},
    {"A8x8_cardorder", 0x10020811},
    {"A8x16_cardorder", 0x10021011},
    {"A8x4_split", 0x10200411},
    {"A8x1_althalves", 0x10410111},
    {"A8x1_althalves_offsetbinary", 0x12410111},
    {"A7x1_althalves_D1", 0x10450118},
    {"A8x1_offsetbinary", 0x12010111},
    {"A7x8_D8", 0x10060818},
    {"A8x16_offsetbinary", 0x12021011},
    {"A7x16_D16", 0x10061018},
    {"A8x8_split", 0x10200811},
    {"A8x16_split", 0x10201011},
    {"A14x16_offsetbinary", 0x12021013},
    {"A8x2_offsetbinary", 0x12010211},
    {"A7x2_D2", 0x10050218},
    {"A7x4_offsetbinary_D4", 0x12060418},
    {"Int32x4", 0x10010416},
    {"Int32x2_offsetbinary", 0x12010216},
    {"Doublex2", 0x40010215},
};

INSTANTIATE_TEST_SUITE_P(Layouts, KernelEquality, ::testing::ValuesIn(kEquality),
                         [](const ::testing::TestParamInfo<EqualityCase>& roInfo) {
                             return std::string(roInfo.param.pszName);
                         });

// The per-sample operations the kernels take apart: the plain copy, value
// bits below digital bits, offset binary, and both.
struct DecodeCase {
    bool b8;
    uint32_t dwShift;
    uint16_t wXor;
};
const DecodeCase kDecodes[] = {
    {false, 0, 0}, {false, 4, 0xF800}, {false, 0, 0x8000}, {false, 2, 0},
    {true, 8, 0},  {true, 9, 0},       {true, 8, 0xFF80},  {true, 9, 0xFFC0},  {true, 10, 0xFFE0},
    {true, 10, 0},
};

// Each vector width the processor may run gives the sample-by-sample
// result, whichever of them the machine running this test picks; with the
// destinations where the heap puts them, and in one array 4 KiB apart (all
// in one cache set: sorted in passes over a few lines at a time, several of
// those and a tail) or 4 KiB and a cache line apart (each in a set of its
// own: one pass).
TEST(LineGroupKernels, EveryVectorWidthMatchesTheSampleBySampleForm)
{
    std::mt19937 oRandom(77);
    // Samples between the destinations in one array; 0: arrays of their own.
    for (const uint64_t qwApart : {uint64_t(0), uint64_t(2048), uint64_t(2048 + 32)})
        for (const DecodeCase& roCase : kDecodes)
            for (const uint32_t n : {1u, 2u, 4u, 8u, 16u}) {
                const bool bOneArray = qwApart != 0;
                const uint64_t L = bOneArray ? 589 : 203;  // vector steps and a tail
                const bool b8 = roCase.b8;
                const uint32_t dwShift = roCase.dwShift;
                std::vector<uint8_t> oData(L * n * (b8 ? 1 : 2));
                for (uint8_t& rb : oData)
                    rb = static_cast<uint8_t>(oRandom());
                std::vector<std::vector<int16_t>> oWant(n, std::vector<int16_t>(L));
                QVXELineGroup oGroup{};
                oGroup.pbData = oData.data();
                oGroup.dwPositions = n;
                oGroup.b8Bit = b8;
                oGroup.qwLines = L;
                oGroup.dwShift = dwShift;
                oGroup.wXor = roCase.wXor;
                for (uint32_t p = 0; p < n; ++p)
                    oGroup.apdDest[p] = oWant[p].data();
                vSortLineGroupPortable(oGroup);
#if defined(__x86_64__) || defined(__i386__)
                for (auto pfn : {vSortLineGroupSse2, vSortLineGroupAvx2, vSortLineGroupAvx512}) {
                    if ((pfn == vSortLineGroupAvx2 && !__builtin_cpu_supports("avx2")) ||
                        (pfn == vSortLineGroupAvx512 && !bHaveAvx512Permutes()))
                        continue;
                    std::vector<int16_t> oOne(n * qwApart, 0x5A5A);
                    std::vector<std::vector<int16_t>> oGot(n, std::vector<int16_t>(L, 0x5A5A));
                    for (uint32_t p = 0; p < n; ++p)
                        oGroup.apdDest[p] = bOneArray ? oOne.data() + p * qwApart : oGot[p].data();
                    pfn(oGroup);
                    for (uint32_t p = 0; p < n; ++p) {
                        if (bOneArray) {
                            std::copy_n(oOne.begin() + p * qwApart, L, oGot[p].begin());
                            ASSERT_EQ(oOne[p * qwApart + L], 0x5A5A) << "past the end of position " << p;
                        }
                        ASSERT_EQ(oGot[p], oWant[p]) << (b8 ? "8" : "16") << "-bit, " << n << " positions, shift "
                                                     << dwShift << ", xor " << roCase.wXor << ", position " << p
                                                     << ", " << qwApart << " samples apart"
                                                     << (pfn == vSortLineGroupAvx512 ? ", AVX-512"
                                                         : pfn == vSortLineGroupAvx2  ? ", AVX2"
                                                                                      : ", SSE2");
                    }
                }
#endif
            }
}

// The same for the pairs of an alternating-halves block.
TEST(LineGroupKernels, AlternatingHalvesMatchTheSampleBySampleForm)
{
    std::mt19937 oRandom(78);
    const uint64_t qwPairs = 101;  // vector steps and a tail
    for (const DecodeCase& roCase : kDecodes) {
        const uint32_t dwBytes = roCase.b8 ? 1 : 2;
        std::vector<uint8_t> oEven(qwPairs * dwBytes), oOdd(qwPairs * dwBytes);
        for (uint8_t& rb : oEven)
            rb = static_cast<uint8_t>(oRandom());
        for (uint8_t& rb : oOdd)
            rb = static_cast<uint8_t>(oRandom());
        std::vector<int16_t> oWant(2 * qwPairs + 1, 0x5A5A);
        QVXEAltPairs oPairs{};
        oPairs.pbEven = oEven.data();
        oPairs.pbOdd = oOdd.data();
        oPairs.b8Bit = roCase.b8;
        oPairs.qwPairs = qwPairs;
        oPairs.dwShift = roCase.dwShift;
        oPairs.wXor = roCase.wXor;
        oPairs.pdDest = oWant.data();
        vSortAltPairsPortable(oPairs);
        EXPECT_EQ(oWant[2 * qwPairs], 0x5A5A);
#if defined(__x86_64__) || defined(__i386__)
        for (auto pfn : {vSortAltPairsSse2, vSortAltPairsAvx2, vSortAltPairsAvx512}) {
            if ((pfn == vSortAltPairsAvx2 && !__builtin_cpu_supports("avx2")) ||
                (pfn == vSortAltPairsAvx512 && !bHaveAvx512Permutes()))
                continue;
            std::vector<int16_t> oGot(2 * qwPairs + 1, 0x5A5A);
            oPairs.pdDest = oGot.data();
            pfn(oPairs);
            ASSERT_EQ(oGot, oWant) << (roCase.b8 ? "8" : "16") << "-bit, shift " << roCase.dwShift << ", xor "
                                   << roCase.wXor
                                   << (pfn == vSortAltPairsAvx512 ? ", AVX-512" : pfn == vSortAltPairsAvx2 ? ", AVX2" : ", SSE2");
        }
#endif
    }
}

}  // namespace
