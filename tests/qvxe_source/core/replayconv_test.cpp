// SPDX-License-Identifier: GPL-3.0-or-later
// Replay conversion: the table of source formats against card formats
// (hand-through, shifts between resolutions, digital merges, digital bits
// in analog samples, refusals), then the data manager's pull through the
// output mapping from an in-memory file: position inside a block, the end
// of the source with and without wrap-around, a card without mapping.
#include <memory>

#include "../wait_until.h"
#include "data_fixture.h"
#include "qvxe_block_raw.h"
#include "qvxe_replayconv.h"

using namespace qvxdata;

namespace {

// A private raw block of lines of 16-bit samples (or bytes, or words of
// other widths), one line after the other.
template <typename T>
std::unique_ptr<QVXEBlockRaw> poBlock(uint32_t dwType, const std::vector<T>& roValues, uint32_t dwLineBytes)
{
    // Length and line count both come from the values: {1, 2, 3, 4} as 16-bit samples with 4-byte
    // lines make 8 bytes and 2 lines. The division cuts off, so the values must fill whole lines.
    const uint32_t dwBytes = static_cast<uint32_t>(roValues.size() * sizeof(T));
    std::unique_ptr<QVXEBlockRaw> po(new QVXEBlockRaw(nullptr, dwBytes, dwLineBytes, 1));
    std::memcpy(po->pbData(), roValues.data(), dwBytes);
    po->vSetHeader(dwType, 1, 0, 0);
    // Samples are counted in lines here, not in single values, whatever the number of channels in
    // a line.
    po->vSetSamples(dwBytes / dwLineBytes);
    po->vSetValid(true);
    return po;
}

constexpr uint32_t kData = QVXE_BLOCKKIND_DATA;

// Builds the type word by OR: block kind and layout, the channel count from bit 8 on, and the
// sample code in the low bits. Two channels add 0x200. The parts must not overlap, since nothing
// here masks them.
uint32_t dwAnalogType(uint32_t dwChannels, uint32_t dwCode, uint32_t dwLayout = QVXE_RAW_PLAIN)
{
    return kData | dwLayout | (dwChannels << 8) | dwCode;
}

// Describes one source of a conversion. A triple is {output channel, source channel, 1 for digital
// or 0 for analog}, so {0, 3, 1} feeds output 0 from digital channel 3. The offset counts source
// lines to skip. The block is only borrowed and must outlive the conversion.
QVXEReplaySource oSource(QVXEBlockRaw* poRaw, std::vector<QVXEReplayTriple> oTriples, uint32_t dwOffset = 0)
{
    QVXEReplaySource o;
    o.poBlock = poRaw;
    o.oTriples = std::move(oTriples);
    o.dwOffset = dwOffset;
    return o;
}

// Describes what the card asks for. The position 7 and card ordinal 2 are fixed, nonzero marks
// that the Shifts test looks for in the converted block. The full scale stays 0 unless a test
// needs it, which is the case for 32-bit samples.
QVXEReplayRequest oCard(uint32_t dwResolution, uint32_t dwFlags, uint32_t dwCount, uint32_t dwMaxADC = 0)
{
    QVXEReplayRequest o;
    o.dwResolution = dwResolution;
    o.dwCardFlags = dwFlags;
    o.dwSampleCount = dwCount;
    o.dwMaxADCValue = dwMaxADC;
    o.qwPosition = 7;
    o.dwCardOrdinal = 2;
    return o;
}

// Runs a conversion; the output block (when new) is kept for the checks.
struct Converted {
    // After a run, poOut is either one of the source blocks or a new one, or null on refusal. Only
    // a new block is also held in poOwned, so tests read through poOut in each case.
    uint32_t dwResult = 0;
    uint32_t dwMode = 0;
    QVXEBlockRawBase* poOut = nullptr;
    std::unique_ptr<QVXEBlockRawBase> poOwned;
    // Copies the two bytes out rather than casting the pointer, which keeps the read valid for any
    // alignment and type of the buffer. The index counts 16-bit samples across channels, not
    // lines.
    int16_t n16(size_t i) const
    {
        int16_t n;
        std::memcpy(&n, poOut->pbData() + 2 * i, 2);
        return n;
    }
};

// Runs the conversion and settles who frees the result. Tests compare poOut with their source
// block to tell a hand-through from a real conversion.
Converted oConvert(const std::vector<QVXEReplaySource>& roSources, const QVXEReplayRequest& roCard)
{
    Converted o;
    // Preset to a value no test expects, so that a mode of 0 in the result proves the conversion
    // wrote it.
    o.dwMode = 0xDEAD;
    o.dwResult = dwConvertReplayBlock(roSources, roCard, &o.poOut, &o.dwMode);
    bool bSource = false;
    for (const QVXEReplaySource& roSrc : roSources)
        bSource |= roSrc.poBlock == o.poOut;
    // A handed-through block still belongs to the test's own unique_ptr. Taking it here as well
    // would free it twice.
    if (o.poOut && !bSource)
        o.poOwned.reset(o.poOut);
    // The unique_ptr moves with the result while the block itself stays in place, so the raw poOut
    // remains valid for the caller.
    return o;
}

// ---- the conversion table ----

TEST(ReplayConversion, SourceInTheCardsFormatIsHandedThrough)
{
    // The request covers the whole block: two lines of two channels, each output taking the source
    // channel of the same number at 16 bits. With nothing to change, the same pointer must come
    // back.
    auto poSrc = poBlock<int16_t>(dwAnalogType(2, QVXE_RAWCODE_A16), {1, 2, 3, 4}, 4);
    Converted o = oConvert({oSource(poSrc.get(), {{0, 0, 0}, {1, 1, 0}})}, oCard(16, 0, 2));
    ASSERT_EQ(o.dwResult, 0u);
    EXPECT_EQ(o.poOut, poSrc.get());
    EXPECT_EQ(o.dwMode, 0u);
}

TEST(ReplayConversion, FourteenBitSourceToACardWithTheDigitalModeGoesThroughWithTheMode)
{
    // The samples stay at 14 bits although the card states 16. The returned mode is what tells the
    // caller so, hence no shift and no new block.
    auto poSrc = poBlock<int16_t>(dwAnalogType(2, QVXE_RAWCODE_A14), {100, -100}, 4);
    Converted o = oConvert({oSource(poSrc.get(), {{0, 0, 0}, {1, 1, 0}})}, oCard(16, QVXE_OUTMODE_16_14, 1));
    ASSERT_EQ(o.dwResult, 0u);
    EXPECT_EQ(o.poOut, poSrc.get());
    EXPECT_EQ(o.dwMode, QVXE_OUTMODE_16_14);
}

// One row of the resolution table. The input is always held in 16-bit words, whatever its code,
// while the expected output may use one or two bytes per sample.
struct ShiftCase {
    const char* pszName;
    uint32_t dwSourceCode;
    uint32_t dwCardResolution;
    std::vector<int16_t> oIn;       // one channel
    uint32_t dwOutBytes;            // per sample
    uint32_t dwOutCode;
    std::vector<int32_t> oOut;
};

// GoogleTest prints a parameter through this operator. Without it a failing case would show up as
// raw bytes instead of its name.
std::ostream& operator<<(std::ostream& roOut, const ShiftCase& roCase)
{
    return roOut << roCase.pszName;
}

class Shifts : public ::testing::TestWithParam<ShiftCase> {};

// Converts one channel and checks the new block's header as well as its samples, because a
// converted block must carry the request's position and card ordinal instead of those of its
// source.
TEST_P(Shifts, SamplesChangeResolution)
{
    const ShiftCase& c = GetParam();
    auto poSrc = poBlock<int16_t>(dwAnalogType(1, c.dwSourceCode), c.oIn, 2);
    Converted o = oConvert({oSource(poSrc.get(), {{0, 0, 0}})},
                           oCard(c.dwCardResolution, 0, static_cast<uint32_t>(c.oIn.size())));
    ASSERT_EQ(o.dwResult, 0u);
    // Each row changes the resolution, so a hand-through would be wrong. This stops the test
    // before the header checks run on the source block.
    ASSERT_NE(o.poOut, poSrc.get());
    EXPECT_EQ(dwRawCode(o.poOut->dwGetType()), c.dwOutCode);
    EXPECT_TRUE(o.poOut->dwGetType() & 0x100000) << "marked as converted";
    EXPECT_EQ(o.poOut->qwGetPosition(), 7u);
    EXPECT_EQ(o.poOut->dwGetCardIdx(), 2u);
    EXPECT_EQ(o.poOut->dwGetFileId(), 0xFFFFFFFFu);
    // The size follows the output width: four 16-bit samples going to an 8-bit card leave 4 bytes,
    // not 8. It is asserted because the loop below reads that far.
    ASSERT_EQ(o.poOut->dwGetDataSize(), c.oOut.size() * c.dwOutBytes);
    EXPECT_EQ(o.poOut->qwGetSamples(), c.oOut.size());
    for (size_t i = 0; i < c.oOut.size(); ++i) {
        // One-byte samples are read as signed, so that a stored 0xFF compares as -1 and not as
        // 255.
        const int32_t lHave = c.dwOutBytes == 1 ? static_cast<int8_t>(o.poOut->pbData()[i]) : o.n16(i);
        EXPECT_EQ(lHave, c.oOut[i]) << "sample " << i;
    }
}

// Going up multiplies and going down drops the low bits. From 12 to 16 bits the factor is 16, so
// 2047 becomes 32752. From 16 to 8 bits the divisor is 256, so 32767 becomes 127 and -256 becomes
// -1. The extremes are in the rows to show that the sign survives and nothing wraps.
INSTANTIATE_TEST_SUITE_P(
    ReplayConversion, Shifts,
    ::testing::Values(
        ShiftCase{"TwelveBitsUpToSixteen", QVXE_RAWCODE_A12, 16, {1, -1, 2047, -2048}, 2, QVXE_RAWCODE_A16,
                  {16, -16, 32752, -32768}},
        ShiftCase{"SixteenBitsDownToEight", QVXE_RAWCODE_A16, 8, {256, -256, 32767, -32768}, 1, QVXE_RAWCODE_A8,
                  {1, -1, 127, -128}},
        ShiftCase{"SixteenBitsDownToFourteenWithoutMode", QVXE_RAWCODE_A16, 14, {4, -4, 32767}, 2,
                  QVXE_RAWCODE_A14, {1, -1, 8191}},
        // A card that states no resolution takes 16-bit samples.
        ShiftCase{"NoResolutionGivesSixteenBits", QVXE_RAWCODE_A12, 0, {3}, 2, QVXE_RAWCODE_A16, {48}}),
    [](const ::testing::TestParamInfo<ShiftCase>& roInfo) { return std::string(roInfo.param.pszName); });

// The request's full scale maps to 32768: 500 of 1000 gives 500 * 32768 / 1000 = 16384, and -1000
// gives -32768, the lowest 16-bit value.
TEST(ReplayConversion, ThirtyTwoBitSamplesScaleByTheirFullScale)
{
    auto poSrc = poBlock<int32_t>(dwAnalogType(1, QVXE_RAWCODE_INT32), {500, -1000, 250}, 4);
    Converted o = oConvert({oSource(poSrc.get(), {{0, 0, 0}})}, oCard(16, 0, 3, 1000));
    ASSERT_EQ(o.dwResult, 0u);
    EXPECT_EQ(o.n16(0), 16384);
    EXPECT_EQ(o.n16(1), -32768);
    EXPECT_EQ(o.n16(2), 8192);
    // Without a full scale there is nothing to scale by: refused, not divided.
    Converted oNone = oConvert({oSource(poSrc.get(), {{0, 0, 0}})}, oCard(16, 0, 3, 0));
    EXPECT_EQ(oNone.dwResult, QVXE_ERR_OUTPUT_CONVERSION);
    // A refusal also leaves no block behind, so a caller has nothing to free.
    EXPECT_EQ(oNone.poOut, nullptr);
}

// Each case breaks one rule and keeps the rest of the request ordinary, so the error can be traced
// to that rule.
TEST(ReplayConversion, ImpossibleCombinationsAreRefused)
{
    // Three outputs have no line order.
    auto po12 = poBlock<int16_t>(dwAnalogType(3, QVXE_RAWCODE_A12), {1, 2, 3}, 6);
    EXPECT_EQ(oConvert({oSource(po12.get(), {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}})}, oCard(16, 0, 1)).dwResult,
              QVXE_ERR_OUTPUT_CONVERSION);
    // A card resolution without a sample code.
    auto po16 = poBlock<int16_t>(dwAnalogType(1, QVXE_RAWCODE_A16), {1}, 2);
    EXPECT_EQ(oConvert({oSource(po16.get(), {{0, 0, 0}})}, oCard(11, 0, 1)).dwResult, QVXE_ERR_OUTPUT_CONVERSION);
    // Doubles carry no resolution to convert from.
    auto poD = poBlock<double>(QVXE_BLOCKKIND_DOUBLE | QVXE_RAW_PLAIN | (1 << 8) | QVXE_RAWCODE_DOUBLE, {1.0}, 8);
    EXPECT_EQ(oConvert({oSource(poD.get(), {{0, 0, 0}})}, oCard(16, 0, 1)).dwResult, QVXE_ERR_OUTPUT_CONVERSION);
    // Five digital outputs have no sample code.
    auto poDig = poBlock<uint8_t>(kData | QVXE_RAW_PLAIN | (8 << 8) | QVXE_RAWCODE_DIG8, {0xFF}, 1);
    EXPECT_EQ(oConvert({oSource(poDig.get(), {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}})},
                       oCard(16, 0, 1))
                  .dwResult,
              QVXE_ERR_OUTPUT_CONVERSION);
    // An empty source list is answered with the same error, not with an empty block.
    EXPECT_EQ(oConvert({}, oCard(16, 0, 1)).dwResult, QVXE_ERR_OUTPUT_CONVERSION);
}

// Each source supplies eight outputs, and together they fill one 16-bit word per line.
TEST(ReplayConversion, TwoDigitalSourcesMergeIntoOneSixteenChannelOutput)
{
    auto poA = poBlock<uint8_t>(kData | QVXE_RAW_PLAIN | (8 << 8) | QVXE_RAWCODE_DIG8, {0x01, 0x80, 0xFF}, 1);
    auto poB = poBlock<uint8_t>(kData | QVXE_RAW_PLAIN | (8 << 8) | QVXE_RAWCODE_DIG8, {0x02, 0x00, 0x0F}, 1);
    std::vector<QVXEReplayTriple> oTa, oTb;
    // Bit b of the first source goes to output b and bit b of the second to output 8 + b. The
    // second source therefore lands in the high byte.
    for (int32_t b = 0; b < 8; ++b) {
        oTa.push_back({b, b, 1});
        oTb.push_back({8 + b, b, 1});
    }
    Converted o = oConvert({oSource(poA.get(), oTa), oSource(poB.get(), oTb)}, oCard(16, 0, 3));
    ASSERT_EQ(o.dwResult, 0u);
    EXPECT_EQ(dwRawCode(o.poOut->dwGetType()), QVXE_RAWCODE_DIG16);
    // Three lines of two bytes each, although each source has only one byte per line.
    ASSERT_EQ(o.poOut->dwGetDataSize(), 6u);
    // First line: 0x02 in the high byte and 0x01 in the low byte. The third line combines 0x0F and
    // 0xFF to 0x0FFF in the same way.
    EXPECT_EQ(static_cast<uint16_t>(o.n16(0)), 0x0201);
    EXPECT_EQ(static_cast<uint16_t>(o.n16(1)), 0x0080);
    EXPECT_EQ(static_cast<uint16_t>(o.n16(2)), 0x0FFF);
}

TEST(ReplayConversion, OneDigitalChannelPacksEightLinesAByteFromTheOffset)
{
    // Channel 3 of an 8-channel source, from line 2 on.
    std::vector<uint8_t> oLines = {0, 0, 8, 0, 8, 8, 0, 0, 0, 8, 0, 0};
    // Channel 3 is bit 3 of each line, hence the value 8 for a set line. The 12 lines less the
    // offset of 2 leave exactly the 10 samples asked for.
    auto poSrc = poBlock<uint8_t>(kData | QVXE_RAW_PLAIN | (8 << 8) | QVXE_RAWCODE_DIG8, oLines, 1);
    Converted o = oConvert({oSource(poSrc.get(), {{0, 3, 1}}, 2)}, oCard(16, 0, 10));
    ASSERT_EQ(o.dwResult, 0u);
    EXPECT_EQ(dwRawCode(o.poOut->dwGetType()), QVXE_RAWCODE_DIG1);
    // Ten samples of one bit each need two bytes. The second byte is only partly used.
    ASSERT_EQ(o.poOut->dwGetDataSize(), 2u);
    // Lines 2..11: 1 0 1 1 0 0 0 1 0 0, sample i in bit i.
    EXPECT_EQ(o.poOut->pbData()[0], 0x8D);
    EXPECT_EQ(o.poOut->pbData()[1], 0x00);
}

TEST(ReplayConversion, FourOutputsStandInCardOrderAndFollowTheirTriples)
{
    // 12-bit source, outputs swapped: output n takes source channel 3 - n.
    auto poSrc = poBlock<int16_t>(dwAnalogType(4, QVXE_RAWCODE_A12), {10, 20, 30, 40}, 8);
    // Only the output is reordered. The plain source holds its channels in straight order, so
    // source channel 2 is the third value, 30, and becomes 30 * 16 = 480 at the place of output 1.
    Converted o = oConvert({oSource(poSrc.get(), {{0, 3, 0}, {1, 2, 0}, {2, 1, 0}, {3, 0, 0}})}, oCard(16, 0, 1));
    ASSERT_EQ(o.dwResult, 0u);
    // Output channel c stands at position 0, 2, 1, 3; values shifted by 4.
    EXPECT_EQ(o.n16(0), 640);  // output 0 = source 3
    EXPECT_EQ(o.n16(2), 480);  // output 1 = source 2
    EXPECT_EQ(o.n16(1), 320);  // output 2 = source 1
    EXPECT_EQ(o.n16(3), 160);  // output 3 = source 0
}

// Source and card both use 12 bits, so the analog values stay unshifted and bits 12 and up of each
// 16-bit sample are free for digital channels.
TEST(ReplayConversion, DigitalChannelsRideAboveTheCardsResolution)
{
    // Two 12-bit analog outputs and three digital ones: two bits per analog
    // sample, the third digital channel in bit 13 of the second sample.
    auto poAnalog = poBlock<int16_t>(dwAnalogType(2, QVXE_RAWCODE_A12), {5, 6, 7, 8}, 4);
    // The first line, 0x7, sets all three digital channels, and the second, 0x2, sets only channel
    // 1. Comparing the two lines shows which bit belongs to which channel.
    auto poDigital = poBlock<uint8_t>(kData | QVXE_RAW_PLAIN | (8 << 8) | QVXE_RAWCODE_DIG8, {0x7, 0x2}, 1);
    Converted o = oConvert({oSource(poAnalog.get(), {{0, 0, 0}, {1, 1, 0}}),
                            oSource(poDigital.get(), {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}})},
                           oCard(12, 0, 2));
    ASSERT_EQ(o.dwResult, 0u);
    EXPECT_EQ(dwRawCode(o.poOut->dwGetType()), QVXE_RAWCODE_A12);
    EXPECT_EQ(o.n16(0), 5 | (1 << 12) | (1 << 13));
    // Digital channel 2 is alone in this sample and sits in bit 13, with bit 12 left 0. The two
    // channels of the sample before it use bits 12 and 13.
    EXPECT_EQ(o.n16(1), 6 | (1 << 13));
    EXPECT_EQ(o.n16(2), 7 | (1 << 13));
    // Channel 2 is clear in the second line, so the analog value 8 stands without any added bit.
    EXPECT_EQ(o.n16(3), 8);
}

// ---- the pull ----

class ReplayPull : public EngineTest {
protected:
    // Pulls name a card by this device number, and the card map translates it to ordinal 0.
    // Keeping the two different shows up any mix-up between them.
    static constexpr uint32_t kDevice = 5;

    // An in-memory file of one 16-bit channel, sample i = i - 5000, mapped
    // to output channel 0 of card ordinal 0.
    QVXE_FILE_HANDLE hMappedSource(uint64_t qwLen)
    {
        // Opens the file, fills it, and connects it to the card. The caller closes the handle.
        // Subtracting 5000 makes the early samples negative, which tests the sign in conversions,
        // and values past 32767 wrap: sample 37768 is stored as -32768.
        QVXE_FILE_HANDLE h = hOpenMemory();
        vAddChannels(h, 1, qwLen);
        std::vector<std::vector<int16_t>> oCh(1, std::vector<int16_t>(qwLen));
        for (uint64_t i = 0; i < qwLen; ++i)
            oCh[0][i] = static_cast<int16_t>(int64_t(i) - 5000);
        // EXPECT is used here because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a handle.
        EXPECT_EQ(dwWrite(h, oCh, 0, qwLen, dwBlockLen(h)), 0u);
        m_poData->vSetCardMap({{kDevice, 0}});
        EXPECT_EQ(m_poData->dwSetOutputCard(0, 0), 0u);
        EXPECT_EQ(m_poData->dwAddOutputMapping(0, h, 0, 0, 0), 0u);
        return h;
    }

    // Returns the channel's length as its high and low 32-bit halves, in that order, ready for
    // qwJoinHL.
    std::pair<uint32_t, uint32_t> oGetLen(QVXE_FILE_HANDLE h, uint32_t dwIdx)
    {
        ST_QVXE_CHINFO oRec;
        EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, dwIdx, 0, 0, &oRec), 0u);
        return {oRec.LenH, oRec.LenL};
    }

    // The byte count and position work both ways: the wanted bytes go in and the bytes still
    // missing come out, while the position moves on. The vector's size is not passed along, so it
    // must be large enough for the bytes asked for.
    uint32_t dwPull(uint32_t dwResolution, uint32_t* pdwBytes, uint64_t* pqwPos, std::vector<int16_t>& roOut)
    {
        uint64_t qwSamples = 0;
        uint32_t dwMode = 0;
        return m_poData->dwPullRawData(kDevice, dwResolution, pdwBytes, pqwPos, &qwSamples, roOut.data(), 0,
                                       &dwMode);
    }
};

TEST_F(ReplayPull, PullStartingInsideABlockDeliversFromThePosition)
{
    QVXE_FILE_HANDLE h = hMappedSource(100000);
    std::vector<int16_t> oOut(40000, 0);
    // Exactly the 40000 two-byte samples of the buffer. A count of 0 afterwards means that all of
    // them were delivered.
    uint32_t dwBytes = 80000;
    uint64_t qwPos = 100;
    ASSERT_EQ(dwPull(16, &dwBytes, &qwPos, oOut), 0u);
    EXPECT_EQ(dwBytes, 0u);
    EXPECT_EQ(qwPos, 40100u);
    // Indexes 32667 and 32668 are source positions 32767 and 32768, so the check covers both sides
    // of that step as well as the two ends of the buffer. The last value, 40099 - 5000 = 35099,
    // wraps to -30437 in 16 bits.
    for (uint64_t i : {uint64_t(0), uint64_t(32667), uint64_t(32668), uint64_t(39999)})
        EXPECT_EQ(oOut[i], static_cast<int16_t>(int64_t(100 + i) - 5000)) << "sample " << i;
    QVXFile_dwCloseFile(m_hEngine, h);
}

// The 300 one-byte samples run from position 700 to 999, the last sample of the source, so the
// request just fits without reaching past the end.
TEST_F(ReplayPull, ConvertedPullShiftsEverySample)
{
    QVXE_FILE_HANDLE h = hMappedSource(1000);
    std::vector<int16_t> oOut(500, 0);
    uint32_t dwBytes = 300;  // 300 one-byte samples of an 8-bit card
    uint64_t qwPos = 700;
    ASSERT_EQ(dwPull(8, &dwBytes, &qwPos, oOut), 0u);
    // The buffer is typed for 16-bit samples but now holds one signed byte per sample, so it is
    // read again as bytes.
    const int8_t* pc = reinterpret_cast<const int8_t*>(oOut.data());
    // The shift rounds toward minus infinity: sample 0 is -4300, and -4300 / 256 = -16.8 gives
    // -17, not -16.
    for (uint64_t i : {0, 1, 299})
        EXPECT_EQ(pc[i], static_cast<int8_t>((int64_t(700 + i) - 5000) >> 8)) << "sample " << i;
    QVXFile_dwCloseFile(m_hEngine, h);
}

TEST_F(ReplayPull, EndOfTheSourceWithAndWithoutWrapAround)
{
    QVXE_FILE_HANDLE h = hMappedSource(1000);
    std::vector<int16_t> oOut(1000, 0);
    // Setting 20010 switches the wrap-around. Off, a pull of 200 samples from position 900 cannot
    // be met, as only 100 are left, and must end in an error.
    ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 20010, false), 0u);
    uint32_t dwBytes = 400;
    uint64_t qwPos = 900;
    const uint32_t dwErr = dwPull(16, &dwBytes, &qwPos, oOut);
    EXPECT_TRUE(dwErr == QVXE_ERR_BLOCK_NOT_FOUND || dwErr == QVXE_ERR_END_OF_FILE) << dwErr;
    ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 20010, true), 0u);
    // Both values are set again because the pull before may have changed them in place.
    dwBytes = 400;
    qwPos = 900;
    ASSERT_EQ(dwPull(16, &dwBytes, &qwPos, oOut), 0u);
    // A wrapping pull does not fill the buffer across the end. It delivers the 100 samples that
    // are left, reports 400 - 200 = 200 bytes missing and moves the position to 0, so the caller
    // has to pull again for the rest.
    EXPECT_EQ(dwBytes, 200u) << "what the end left missing";
    EXPECT_EQ(qwPos, 0u) << "the next pull starts over";
    EXPECT_EQ(oOut[99], static_cast<int16_t>(999 - 5000));
    QVXFile_dwCloseFile(m_hEngine, h);
}

TEST_F(ReplayPull, CardWithoutMappingLeavesTheBufferAlone)
{
    QVXE_FILE_HANDLE h = hMappedSource(1000);
    // Replaces the card map so that device 6 is known, but as ordinal 1, for which no output was
    // mapped.
    m_poData->vSetCardMap({{kDevice, 0}, {6, 1}});
    // The fill value 77 makes any write to the buffer visible after the refused pull.
    std::vector<int16_t> oOut(10, 77);
    uint32_t dwBytes = 20;
    uint64_t qwPos = 0, qwSamples = 0;
    EXPECT_EQ(m_poData->dwPullRawData(6, 16, &dwBytes, &qwPos, &qwSamples, oOut.data(), 0, nullptr),
              QVXE_ERR_NO_OUTPUT_MAPPING);
    for (int16_t n : oOut)
        EXPECT_EQ(n, 77);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// ---- the push side ----

TEST_F(ReplayPull, PrepareRaisesToWholeBlocksAndRefusesPartsLargerThanTheCache)
{
    uint32_t dwNotify = 1000;
    // No file has been set for the hardware yet, so there is no block length to work with.
    EXPECT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 2, false, false), QVXE_ERR_INVALID_FILE_HANDLE);
    QVXE_FILE_HANDLE h = hOpenMemory();
    vAddChannels(h, 1, 100000);
    ASSERT_EQ(m_poData->dwSetHwFile(h, 1), 0u);
    ASSERT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 2, false, true), 0u);
    // The notify size is in bytes: 1000 is raised to one full block of two-byte samples.
    EXPECT_EQ(dwNotify, 2u * dwBlockLen(h));
    dwNotify = 1000;
    ASSERT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 2, true, false), 0u);
    EXPECT_EQ(dwNotify, 1000u) << "packed digital data is not raised";
    // One block more than the cache setting, so the request cannot fit however it is rounded.
    dwNotify = static_cast<uint32_t>(m_poData->qwGetRawCacheSetting(0) + 2u * dwBlockLen(h));
    EXPECT_EQ(m_poData->dwPrepareDAQ(&dwNotify, 2, false, true), QVXE_ERR_CACHE_TOO_SMALL);
    QVXFile_dwCloseFile(m_hEngine, h);
}


// Each card feeds its own channel of one shared file. The file may complete only when both have
// delivered and both are marked done.
TEST_F(ReplayPull, TwoCardsPushAndTheSecondCardDoneFinishesTheFile)
{
    const uint32_t dwLen = 4096;
    QVXE_FILE_HANDLE h = hOpenMemory();
    for (uint32_t c = 0; c < 2; ++c) {
        ST_QVXE_CHINFO oRec = oChannel(c, dwLen);
        ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, c, 0, &oRec), 0u);
    }
    ASSERT_EQ(m_poData->dwSetHwFile(h, 1), 0u);
    m_poData->vSetCardMap({{10, 0}, {11, 1}});
    // Both cards are marked as not done before any data arrives, so that the later all-done check
    // depends on the two calls below.
    m_poData->vSetCardDone(10, false);
    m_poData->vSetCardDone(11, false);
    const uint32_t dwType = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (1u << 8) | QVXE_RAWCODE_A16;
    for (uint32_t c = 0; c < 2; ++c) {
        std::vector<int16_t> oSamples(dwLen);
        for (uint32_t i = 0; i < dwLen; ++i)
            oSamples[i] = static_cast<int16_t>(i * (c + 1));
        // The whole channel goes in as a single push of 8192 bytes. Card 1 sends doubled values,
        // so swapped cards would show in the read-back.
        ASSERT_EQ(m_poData->dwPushRawData(oSamples.data(), dwType, 10 + c, 0, dwLen * 2, 2, nullptr, 0, nullptr), 0u);
    }
    QVXEFileVirt* poFile = m_poData->poGetFileByHandle(h);
    m_poData->vSetCardDone(10, true);
    EXPECT_FALSE(m_poData->bAllCardsDone());
    m_poData->vSetCardDone(11, true);
    EXPECT_TRUE(m_poData->bAllCardsDone());
    // Completion is waited for, not checked at once, since it need not be reached when the last
    // card is marked done.
    ASSERT_TRUE(qvxWaitUntil([&] { return poFile->bIsComplete(); }, std::chrono::seconds(30)));
    for (uint32_t c = 0; c < 2; ++c) {
        std::vector<std::vector<int16_t>> oWant(1, std::vector<int16_t>(dwLen));
        for (uint32_t i = 0; i < dwLen; ++i)
            oWant[0][i] = static_cast<int16_t>(i * (c + 1));
        ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {c});
        ST_QVXE_BLOCKRESULT oRes;
        ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes), 0u);
        // The last sample of each channel is 4095 for the first card and 8190 for the second, so
        // it proves both the order of the cards and that the data reached the end.
        EXPECT_EQ(static_cast<const int16_t*>(oRes.apvAData[0])[dwLen - 1], oWant[0][dwLen - 1]) << "card " << c;
        // Each block read is given back before the next one is requested and before the file is
        // closed.
        QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
        EXPECT_EQ(qwJoinHL(oGetLen(h, c).first, oGetLen(h, c).second), dwLen);
    }
    QVXFile_dwCloseFile(m_hEngine, h);
}

}  // namespace
