// SPDX-License-Identifier: GPL-3.0-or-later
// Files of the previous product generation (".qzb", ".qzs"): files made by
// the test's own generator from the published layout are read (analog of
// one and of several cards, digital, and damaged headers); the writer's
// output is compared byte for byte with a file the generator builds for
// the same channels; write -> read round trips compare every sample.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <regex>

#include "export_fixture.h"
#include "qvxe_filevirt.h"

using namespace qvxexport;

namespace {

// ---- the test's own writer of the layout ----

class QzbBuilder {
public:
    // Copies exactly ten bytes and no terminating zero, so the literal passed in must hold at
    // least ten characters; both signatures used below are padded with underscores to that length.
    QzbBuilder& Signature(const char* pszSig)
    {
        m_o.insert(m_o.end(), pszSig, pszSig + 10);
        return *this;
    }
    // Writes the lowest byte first by shifting, whatever the byte order of the host: 0x80000000
    // becomes 00 00 00 80. The other number and tag methods are built on it.
    QzbBuilder& U32(uint32_t dw)
    {
        for (int i = 0; i < 4; ++i)
            m_o.push_back(static_cast<uint8_t>(dw >> (8 * i)));
        return *this;
    }
    QzbBuilder& Value(uint32_t dwKey, uint32_t dwValue) { return U32(dwKey).U32(dwValue); }
    // Takes the bit pattern of the double through memcpy and writes its low half first, so a tag
    // of this kind is twelve bytes long: four of key and eight of value.
    QzbBuilder& Double(uint32_t dwKey, double d)
    {
        uint64_t qw;
        std::memcpy(&qw, &d, 8);
        return U32(dwKey).U32(static_cast<uint32_t>(qw)).U32(static_cast<uint32_t>(qw >> 32));
    }
    // The length field counts the terminating zero: "V" is stored with length 2 and takes 4 + 4 +
    // 2 = 10 bytes. Nothing is padded, so the tags that follow may start at odd offsets.
    QzbBuilder& Text(uint32_t dwKey, const std::string& s)
    {
        U32(dwKey).U32(static_cast<uint32_t>(s.size() + 1));
        m_o.insert(m_o.end(), s.begin(), s.end());
        m_o.push_back(0);
        return *this;
    }
    // The closing mark is a key without a value. Sample data starts at the very next byte, so this
    // has to be called after the last tag and before the frames.
    QzbBuilder& End() { return U32(0x80000000); }
    QzbBuilder& Bytes(const std::vector<uint8_t>& ro)
    {
        m_o.insert(m_o.end(), ro.begin(), ro.end());
        return *this;
    }
    // Interleaved 16-bit frames.
    QzbBuilder& Frames16(const std::vector<std::vector<int16_t>>& roChannels)
    {
        // The first channel sets the number of frames, so the list must not be empty and the other
        // channels must be at least as long. One sample of each channel makes up a frame.
        for (size_t i = 0; i < roChannels[0].size(); ++i)
            for (const auto& roCh : roChannels) {
                m_o.push_back(static_cast<uint8_t>(roCh[i]));
                // Going through uint16_t makes the shift an unsigned one, so negative samples
                // split cleanly: -2 is 0xFFFE and is stored as FE FF.
                m_o.push_back(static_cast<uint8_t>(static_cast<uint16_t>(roCh[i]) >> 8));
            }
        return *this;
    }
    // The stream is closed when it goes out of scope, so the file can be opened by the library as
    // soon as this returns.
    void Save(const std::string& rsPath) const
    {
        std::ofstream oOut(rsPath, std::ios::binary | std::ios::trunc);
        oOut.write(reinterpret_cast<const char*>(m_o.data()), static_cast<std::streamsize>(m_o.size()));
    }
    size_t Size() const { return m_o.size(); }
    // Open to the tests, which append single bytes to it or hand it on as the finished file.
    std::vector<uint8_t> m_o;
};

// Header of n analog channels; per channel the tags a writer of the
// previous generation put there.
struct ChannelTags {
    // An empty name leaves the name tag out of the header altogether, which is how the generated
    // names are tested.
    std::string strName;
    double dVoltsPerStep = 0.001;
    double dOffset = 0;
};

// Leaves the header open: the caller adds End() itself and can put more tags in before it, which
// the damaged files below rely on. dwTotal counts the samples of all channels together, not those
// of one channel.
QzbBuilder oAnalogHeader(const std::vector<ChannelTags>& roChannels, uint32_t dwDataType, uint32_t dwTotal,
                         double dTrigger, double dInterval, const std::string& rsSource, uint32_t dwSegment = 0)
{
    QzbBuilder o;
    const uint32_t n = static_cast<uint32_t>(roChannels.size());
    // A single channel has its own signature and no channel count. With several, the count follows
    // the signature directly, which moves everything after it by eight bytes.
    if (n == 1)
        o.Signature("QZBData___");
    else
        o.Signature("QZBStream_").Value(0x1000015, n);
    o.Value(0x1000006, dwTotal);
    for (uint32_t i = 0; i < n; ++i) {
        // The channel number sits in the key from bit 16 upwards, so channel 1 has its name under
        // 0x4000007 + 0x10000 = 0x4010007.
        const uint32_t c = i << 16;
        o.Value(0x1000008 + c, dwDataType)
            .Text(0x4000005 + c, rsSource)
            .Text(0x4000009 + c, "01.02.2003 04:05:06");
        if (!roChannels[i].strName.empty())
            o.Text(0x4000007 + c, roChannels[i].strName);
        o.Text(0x4000010 + c, "s")
            .Text(0x4000011 + c, "V")
            .Double(0x2000001 + c, dTrigger)
            .Double(0x2000002 + c, dInterval)
            .Double(0x2000003 + c, roChannels[i].dVoltsPerStep)
            .Double(0x2002000 + c, 0)
            .Double(0x2002001 + c, 0)
            .Double(0x2000004 + c, roChannels[i].dOffset)
            .Double(0x200000d + c, 0)
            .Value(0x100000c + c, dwSegment)
            .Double(0x2000012 + c, -999999)
            .Double(0x2000013 + c, -999999)
            .Value(0x1000016 + c, i);
    }
    return o;
}

// Both limits are included. The generator is passed by reference and moves on, so successive calls
// give different samples, while a fixed seed in the test keeps them the same from run to run.
std::vector<int16_t> oRandom16(std::mt19937& roGen, size_t n, int lMin = -32768, int lMax = 32767)
{
    std::uniform_int_distribution<int> oDist(lMin, lMax);
    std::vector<int16_t> o(n);
    for (int16_t& rn : o)
        rn = static_cast<int16_t>(oDist(roGen));
    return o;
}

class QzbTest : public ExportTest {
protected:
    // Hands the result code back instead of checking it, since some tests expect success and
    // others a certain error.
    uint32_t dwOpenRead(const std::string& rsName, QVXE_FILE_HANDLE* phFile)
    {
        return dwOpenDisk(QVXE_FILETYPE_QZB, wsTmp(rsName), 0, QVXE_OPENMODE_READ, phFile);
    }
    // The kind is 0 for analog channels and 1 for digital ones. A failing call is recorded as a
    // test failure but does not stop the test.
    ST_QVXE_CHINFO oRecord(QVXE_FILE_HANDLE hFile, uint32_t dwIdx, uint32_t dwKind)
    {
        ST_QVXE_CHINFO oRec;
        EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, hFile, dwIdx, dwKind, 0, &oRec), 0u);
        return oRec;
    }
    ST_QVXE_FILEINFO oInfo(QVXE_FILE_HANDLE hFile)
    {
        ST_QVXE_FILEINFO o;
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &o), 0u);
        return o;
    }
};

// ---- reading generator-made files ----

TEST_F(QzbTest, SingleChannelFileMapsItsHeader)
{
    std::mt19937 oGen(11);
    // 70000 samples span more than two blocks of 32768: two full ones make 65536, and the last
    // 4464 come from a third, partly filled one.
    const std::vector<int16_t> oValues = oRandom16(oGen, 70000);
    QzbBuilder o = oAnalogHeader({{"Sensor A", 0.0001, 0.25}}, 0x01000210, 70000, -0.0005, 1e-6, "XY.3110 SN4");
    o.End().Frames16({oValues}).Save(strTmp("one.qzb"));

    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("one.qzb", &hFile), 0u);
    const ST_QVXE_FILEINFO oFile = oInfo(hFile);
    EXPECT_EQ(oFile.NumAChannels, 1u);
    EXPECT_EQ(oFile.NumDChannels, 0u);
    EXPECT_EQ(oFile.BlockLen, 32768u);
    const ST_QVXE_CHINFO oRec = oRecord(hFile, 0, 0);
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"Sensor A");
    EXPECT_EQ(wstrGetWideText(oRec.SourceName, 16), L"XY.3110 SN4");
    EXPECT_EQ(wstrGetWideText(oRec.XUnit, 5), L"s");
    EXPECT_EQ(wstrGetWideText(oRec.YUnit, 5), L"V");
    EXPECT_EQ(oRec.LenL, 70000u);
    EXPECT_EQ(oRec.Resolution, 16u);
    EXPECT_EQ(oRec.Samplerate, 1000000u);
    // Another series than the one with 32000: 2^15 and 2^15 x volts per step.
    EXPECT_EQ(oRec.MaxADCValue, 32768u);
    // 32768 x 0.0001 = 3.2768. The whole-number ranges below are a thousand times that, 3276.8,
    // with the fraction dropped.
    EXPECT_NEAR(oRec.MaxRange, 3.2768, 1e-12);
    EXPECT_NEAR(oRec.MinRange, -3.2768, 1e-12);
    EXPECT_EQ(oRec.OrigMaxRange, 3276);
    EXPECT_EQ(oRec.OrigMinRange, -3276);
    // A trigger time of -0.0005 s at 1e-6 s per sample puts the trigger 500 samples into the
    // record, which leaves 70000 - 500 = 69500 after it.
    EXPECT_EQ(oRec.TrigPosL, 500u);
    EXPECT_EQ(oRec.PostL, 69500u);
    // The offset changes its sign and is scaled by a million: 0.25 in the file is reported as
    // -250000.
    EXPECT_EQ(oRec.UserOffset, -250000);
    EXPECT_EQ(oRec.SegmentL, 0u);
    EXPECT_EQ(oRec.Flags, 0u);

    const std::vector<int16_t> oRead = oReadAnalog(hFile, 0, 70000);
    EXPECT_EQ(lFirstDifference(oRead, oValues), -1);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(QzbTest, SixteenBitSeriesUses32000AndSegments)
{
    // The empty name drops the name tag, and the last argument gives segments of 50 samples out of
    // 100 in all.
    QzbBuilder o = oAnalogHeader({{"", 0.0001}}, 0x01000210, 100, 0, 1e-7, "AB.7161 SN9", 50);
    o.End().Frames16({std::vector<int16_t>(100, 7)}).Save(strTmp("series.qzb"));
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("series.qzb", &hFile), 0u);
    const ST_QVXE_CHINFO oRec = oRecord(hFile, 0, 0);
    EXPECT_EQ(oRec.MaxADCValue, 32000u);
    // The range still comes from 32768 x 0.0001, although the full-scale count reported for this
    // source is 32000.
    EXPECT_NEAR(oRec.MaxRange, 3.2768, 1e-12);
    EXPECT_EQ(oRec.Samplerate, 10000000u);
    // A segment length other than zero also sets the lowest flag bit; the file without segments
    // above has all flags clear.
    EXPECT_EQ(oRec.SegmentL, 50u);
    EXPECT_EQ(oRec.Flags & 1u, 1u);
    // Without a name tag: a generated name ending in "_" and the number.
    const std::wstring ws = wstrGetWideText(oRec.Name, 32);
    // substr throws if the name has fewer than two characters, so a missing name fails here too.
    EXPECT_EQ(ws.substr(ws.size() - 2), L"_0");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(QzbTest, TwentyChannelsAreTwoCardsOfSixteenAndFour)
{
    // Sample i of channel c holds c * 1000 + i % 1000, so a value read from
    // the wrong bytes of a frame shows.
    const uint32_t n = 20, L = 40000;
    std::vector<std::vector<int16_t>> oCh(n, std::vector<int16_t>(L));
    // The largest value is 19 x 1000 + 999 = 19999, which still fits int16_t, so no two channels
    // share a value.
    for (uint32_t c = 0; c < n; ++c)
        for (uint32_t i = 0; i < L; ++i)
            oCh[c][i] = static_cast<int16_t>(c * 1000 + i % 1000);
    std::vector<ChannelTags> oTags;
    for (uint32_t c = 0; c < n; ++c)
        oTags.push_back({"CH" + std::to_string(c), 0.001 * (c + 1)});
    // The total is 20 x 40000 = 800000, from which the reader has to arrive at 40000 samples per
    // channel. The step size differs for each channel, so mixed-up scaling tags would show in the
    // ranges.
    QzbBuilder o = oAnalogHeader(oTags, 0x20000210, n * L, 0, 1e-5, "XY.1");
    o.End().Frames16(oCh).Save(strTmp("twenty.qzs"));

    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("twenty.qzs", &hFile), 0u);
    EXPECT_EQ(oInfo(hFile).NumAChannels, n);
    for (uint32_t c = 0; c < n; ++c) {
        const ST_QVXE_CHINFO oRec = oRecord(hFile, c, 0);
        // Channels 0 to 15 belong to card 0 and 16 to 19 to card 1, although the file itself keeps
        // all twenty in one frame.
        EXPECT_EQ(oRec.CardIdx, c < 16 ? 0u : 1u) << c;
        EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"CH" + std::to_wstring(c));
        EXPECT_EQ(oRec.LenL, L);
        EXPECT_NEAR(oRec.MaxRange, 32768 * 0.001 * (c + 1), 1e-9);
    }
    // Both edges of the first card, then the start, an inner channel and the end of the second
    // one.
    for (uint32_t c : {0u, 15u, 16u, 17u, 19u})
        EXPECT_EQ(lFirstDifference(oReadAnalog(hFile, c, L), oCh[c]), -1) << "channel " << c;
    // Both cards in one request.
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(32768, {3, 18});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, hFile, &oReq, &oRes), 0u);
    // The arrays follow the order of the request, not the channel numbers: slot 0 is channel 3 and
    // slot 1 is channel 18. Sample 32773 leaves 773 when divided by 1000, so 3773 and 18773 are
    // expected.
    EXPECT_EQ(static_cast<const int16_t*>(oRes.apvAData[0])[5], 3 * 1000 + (32768 + 5) % 1000);
    EXPECT_EQ(static_cast<const int16_t*>(oRes.apvAData[1])[5], 18 * 1000 + (32768 + 5) % 1000);
    QVXFile_dwFreeBlock(m_hEngine, hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(QzbTest, EightBitChannelsTakeOneBytePerSample)
{
    std::mt19937 oGen(5);
    const uint32_t L = 3000;
    // Limiting the values to -128 to 127 lets them pass through a single byte without loss.
    // Negative ones check that the reader extends the sign: byte 0xFF has to come back as -1.
    const std::vector<int16_t> oA = oRandom16(oGen, L, -128, 127), oB = oRandom16(oGen, L, -128, 127);
    QzbBuilder o = oAnalogHeader({{"a"}, {"b"}}, 0x20000108, 2 * L, 0, 1e-6, "XY.1");
    o.End();
    for (uint32_t i = 0; i < L; ++i) {
        // The frames are put together by hand because Frames16 writes two bytes per sample; here a
        // frame of both channels is two bytes in all.
        o.m_o.push_back(static_cast<uint8_t>(oA[i]));
        o.m_o.push_back(static_cast<uint8_t>(oB[i]));
    }
    o.Save(strTmp("eight.qzs"));
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("eight.qzs", &hFile), 0u);
    EXPECT_EQ(lFirstDifference(oReadAnalog(hFile, 0, L), oA), -1);
    EXPECT_EQ(lFirstDifference(oReadAnalog(hFile, 1, L), oB), -1);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

struct DigitalCase {
    // In the cases below the lowest byte equals the number of lines and the next one the bytes per
    // frame: 0x02000210 goes with 16 lines in 2 bytes.
    uint32_t dwDataType;
    uint32_t dwLines;       // digital channels the file maps to
    uint32_t dwFrameBytes;
};

class QzbDigital : public QzbTest, public ::testing::WithParamInterface<DigitalCase> {};

TEST_P(QzbDigital, LinesReadFromTheirBits)
{
    const DigitalCase& roCase = GetParam();
    const uint32_t L = 40000;
    // Seeding with the data type gives each case data of its own that stays the same between runs.
    std::mt19937 oGen(roCase.dwDataType);
    // All bits are random, also those that belong to no line. With one line, bits 1 to 7 are noise
    // the reader has to ignore, and with four lines the upper half of the byte is.
    std::vector<uint8_t> oFrames(uint64_t(L) * roCase.dwFrameBytes);
    for (uint8_t& rb : oFrames)
        rb = static_cast<uint8_t>(oGen());
    QzbBuilder o;
    o.Signature("QZBData___").Value(0x1000006, L).Value(0x1000008, roCase.dwDataType);
    o.Text(0x4000007, "Port").Double(0x2000002, 1e-6).Text(0x4001000 + 1, "Line one").End().Bytes(oFrames);
    o.Save(strTmp("digital.qzb"));

    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("digital.qzb", &hFile), 0u);
    const ST_QVXE_FILEINFO oFile = oInfo(hFile);
    EXPECT_EQ(oFile.NumAChannels, 0u);
    // Stops the test on a mismatch, because the loops below ask for exactly this many lines.
    ASSERT_EQ(oFile.NumDChannels, roCase.dwLines);
    const ST_QVXE_CHINFO oRec = oRecord(hFile, 0, 1);
    EXPECT_EQ(oRec.LenL, L);
    EXPECT_EQ(oRec.Samplerate, 1000000u);
    EXPECT_EQ(oRec.MaxRange, 3300.0);
    EXPECT_EQ(oRec.OrigMaxRange, 3300000);
    // Lines of kind 0x02 are named by their own tags, those of kind 0x40
    // after the channel.
    if (roCase.dwLines > 1) {
        EXPECT_EQ(wstrGetWideText(oRecord(hFile, 1, 1).Name, 32),
                  (roCase.dwDataType >> 24) == 0x02 ? L"Line one" : L"Port_1");
    }
    for (uint32_t d = 0; d < roCase.dwLines; ++d) {
        std::vector<uint8_t> oExpected(L);
        for (uint32_t i = 0; i < L; ++i)
            oExpected[i] = (oFrames[uint64_t(i) * roCase.dwFrameBytes + d / 8] >> (d % 8)) & 1;
        EXPECT_EQ(lFirstDifference(oReadDigital(hFile, d, L), oExpected), -1) << "line " << d;
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

INSTANTIATE_TEST_SUITE_P(Qzb, QzbDigital,
                         ::testing::Values(DigitalCase{0x02000108, 8, 1},   // 8 lines, one byte
                                           DigitalCase{0x02000210, 16, 2},  // 16 lines, two bytes
                                           DigitalCase{0x02000101, 1, 1},   // one line in a byte
                                           DigitalCase{0x40000104, 4, 1}));

// ---- damaged and foreign files ----

struct BadCase {
    const char* pszName;
    uint32_t dwExpected;
    // A plain function pointer, so the lambdas in the list must not capture anything. The bytes
    // are built when the test runs, not when the case is registered.
    std::vector<uint8_t> (*pfnBytes)();
};

// GoogleTest uses this to print a case by its name in its messages instead of dumping the bytes of
// the structure.
std::ostream& operator<<(std::ostream& roOut, const BadCase& roCase)
{
    return roOut << roCase.pszName;
}

// An intact file of two channels with 100 samples each, 200 in total. Several cases start from it
// and spoil one thing, so the expected code can be put down to that change alone.
std::vector<uint8_t> oGoodTwoChannels()
{
    QzbBuilder o = oAnalogHeader({{"a"}, {"b"}}, 0x20000210, 200, 0, 1e-6, "XY.1");
    o.End().Frames16({std::vector<int16_t>(100, 1), std::vector<int16_t>(100, 2)});
    return o.m_o;
}

class QzbBadFile : public QzbTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(QzbBadFile, OpenFailsWithItsCode)
{
    const BadCase& roCase = GetParam();
    const std::vector<uint8_t> oBytes = roCase.pfnBytes();
    QzbBuilder o;
    o.Bytes(oBytes).Save(strTmp("bad.qzs"));
    // Starts with its own address, a value that is not null, so the last check shows that the
    // failed open really cleared the handle.
    QVXE_FILE_HANDLE hFile = &hFile;
    EXPECT_EQ(dwOpenRead("bad.qzs", &hFile), roCase.dwExpected);
    EXPECT_EQ(hFile, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Qzb, QzbBadFile,
    ::testing::Values(
        BadCase{"unknown signature", 0x3000B,
                [] {
                    std::vector<uint8_t> o = oGoodTwoChannels();
                    // The first three characters are common to both signatures; this is the first
                    // one in which they differ.
                    o[3] = 'X';
                    return o;
                }},
        BadCase{"shorter than a signature", 0x3000B, [] { return std::vector<uint8_t>{'Q', 'Z', 'B'}; }},
        BadCase{"no data", 0x30004,
                [] {
                    // The header is complete and properly closed, but its total is 0, so there are
                    // no samples to open.
                    QzbBuilder o = oAnalogHeader({{"a"}}, 0x01000210, 0, 0, 1e-6, "x");
                    return o.End().m_o;
                }},
        BadCase{"name of channel 5 of 2", 0x3000D,
                [] {
                    QzbBuilder o = oAnalogHeader({{"a"}, {"b"}}, 0x20000210, 200, 0, 1e-6, "x");
                    // The key becomes 0x4050007, channel 5, while the count tag allows only
                    // channels 0 and 1. The tags before it are all valid.
                    o.Text(0x4000007 + (5 << 16), "ghost").End();
                    return o.m_o;
                }},
        BadCase{"volts per step of channel 2 of 2", 0x3000D,
                [] {
                    QzbBuilder o = oAnalogHeader({{"a"}, {"b"}}, 0x20000210, 200, 0, 1e-6, "x");
                    // Channel numbers start at 0, so 2 is the first one outside a file of two
                    // channels; this checks the exact limit, for a double instead of a text.
                    o.Double(0x2000003 + (2 << 16), 1.0).End();
                    return o.m_o;
                }},
        BadCase{"text longer than 1023", 0x3000D,
                [] {
                    QzbBuilder o = oAnalogHeader({{"a"}}, 0x01000210, 10, 0, 1e-6, "x");
                    // 1023 characters plus the terminating zero give a stored length of 1024, just
                    // one above what is accepted.
                    o.Text(0x4000005, std::string(1023, 'y')).End();
                    return o.m_o;
                }},
        BadCase{"tag of kind 3", 0x3000D,
                [] {
                    QzbBuilder o = oAnalogHeader({{"a"}}, 0x01000210, 10, 0, 1e-6, "x");
                    // The keys used elsewhere have 1, 2 or 4 in the top byte, for whole numbers,
                    // doubles and texts. The length of a value of kind 3 is unknown, so the tag
                    // cannot be skipped either.
                    o.Value(0x03000001, 5).End();
                    return o.m_o;
                }},
        BadCase{"no sample count", 0x3000D,
                [] {
                    QzbBuilder o;
                    return o.Signature("QZBData___").Value(0x1000008, 0x01000210).End().m_o;
                }},
        BadCase{"stream without channel count", 0x3000D,
                [] {
                    QzbBuilder o;
                    return o.Signature("QZBStream_").Value(0x1000006, 10).End().m_o;
                }},
        BadCase{"zero channels", 0x3001C,
                [] {
                    QzbBuilder o;
                    return o.Signature("QZBStream_").Value(0x1000015, 0).Value(0x1000006, 10).End().m_o;
                }},
        BadCase{"16 million channels", 0x3001C,
                [] {
                    QzbBuilder o;
                    return o.Signature("QZBStream_").Value(0x1000015, 0xFFFFFF).Value(0x1000006, 10).End().m_o;
                }},
        BadCase{"header cut inside a text", 0x3000E,
                [] {
                    std::vector<uint8_t> o = oGoodTwoChannels();
                    // The signature and three number tags take 10 + 3 x 8 = 34 bytes and the key
                    // of the source text ends at 38, so the cut at 40 falls into the middle of its
                    // length field.
                    o.resize(40);
                    return o;
                }},
        BadCase{"text length beyond the file", 0x3000E,
                [] {
                    QzbBuilder o;
                    // The length of 900 is below the limit for texts, so it is the size of the
                    // file that gives it away: only four bytes follow.
                    o.Signature("QZBData___").Value(0x1000006, 10).U32(0x4000005).U32(900).U32(0);
                    return o.m_o;
                }},
        BadCase{"fewer frames than counted", 0x3000E,
                [] {
                    std::vector<uint8_t> o = oGoodTwoChannels();
                    // One byte less leaves 399 of the 400 bytes that 200 samples need, so the last
                    // frame is incomplete.
                    o.resize(o.size() - 1);
                    return o;
                }},
        BadCase{"analog resolution of 20 bits", 0x3000D, [] {
                    QzbBuilder o = oAnalogHeader({{"a"}}, 0x01000314, 10, 0, 1e-6, "x");
                    // Ten samples of three bytes are 30 bytes, so the data is complete and only
                    // the resolution is left as a reason to refuse the file.
                    return o.End().Bytes(std::vector<uint8_t>(30, 0)).m_o;
                }}));

// ---- the writer ----

// The file the writer must produce for analog channels, built from the
// layout by the generator; the date text is the writer's own.
std::vector<uint8_t> oExpectedAnalogFile(const std::vector<std::string>& roNames, uint32_t dwDataType,
                                         uint32_t dwTotal, double dTrigger, double dInterval,
                                         const std::string& rsSource, const std::string& rsDate,
                                         double dVoltsPerStep, double dFrequency,
                                         const std::vector<std::vector<int16_t>>& roFrames)
{
    // The number of names decides between the two signatures. The comparison is byte for byte, so
    // the order of the tags counts as much as their values, and a change to the writer's order has
    // to be made here too.
    QzbBuilder o;
    const uint32_t n = static_cast<uint32_t>(roNames.size());
    if (n == 1)
        o.Signature("QZBData___");
    else
        o.Signature("QZBStream_").Value(0x1000015, n);
    o.Value(0x1000006, dwTotal);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t c = i << 16;
        o.Value(0x1000008 + c, dwDataType)
            .Text(0x4000005 + c, rsSource)
            .Text(0x4000009 + c, rsDate)
            .Text(0x4000007 + c, roNames[i])
            .Text(0x4000010 + c, "s")
            .Text(0x4000011 + c, "V")
            .Double(0x2000001 + c, dTrigger)
            .Double(0x2000002 + c, dInterval)
            .Double(0x2000003 + c, dVoltsPerStep)
            .Double(0x2002000 + c, 0)
            .Double(0x2002001 + c, 0)
            .Double(0x2000004 + c, 0)
            .Double(0x200000d + c, dFrequency)
            .Value(0x100000c + c, 0)
            .Double(0x2000012 + c, -999999)
            .Double(0x2000013 + c, -999999)
            .Value(0x1000016 + c, i);
    }
    o.End();
    // Without samples the result is the header alone; Frames16 may not be called then, as it looks
    // at the first channel.
    if (!roFrames.empty())
        o.Frames16(roFrames);
    return o.m_o;
}

// The date text the writer put into its first date tag.
std::string strWrittenDate(const std::vector<uint8_t>& roFile)
{
    // Looks at each byte offset, since tags have no fixed alignment. Adding 8 to the index instead
    // of subtracting it from the size keeps the condition right for files shorter than that.
    for (size_t i = 0; i + 8 < roFile.size(); ++i) {
        uint32_t dwKey;
        std::memcpy(&dwKey, &roFile[i], 4);
        if (dwKey == 0x4000009) {
            uint32_t dwLen;
            std::memcpy(&dwLen, &roFile[i + 4], 4);
            // A length of 0 would wrap around in dwLen - 1 below, and one past the end would read
            // outside the buffer. The empty text returned instead does not match the date pattern.
            if (dwLen == 0 || i + 8 + dwLen > roFile.size())
                return {};
            return std::string(reinterpret_cast<const char*>(&roFile[i + 8]), dwLen - 1);
        }
    }
    return {};
}

TEST_F(QzbTest, TwoTwelveBitChannelsAreWrittenAsTheLayoutSays)
{
    // Two 12-bit channels of 1000 samples at 10 MHz with 100 pretrigger
    // samples.
    SourceData oSrc;
    std::mt19937 oGen(12);
    for (const wchar_t* pwsz : {L"Ch 0", L"Ch 1"}) {
        ST_QVXE_CHINFO oRec = oAnalogRecord(pwsz, 12, 1000, 10000000);
        // 100 samples at 10 MHz are 0.00001 s, which the file stores as a negative trigger time.
        oRec.TrigPosL = 100;
        oRec.MaxRange = 2.048;
        vSetWideText(oRec.SourceName, 16, L"QV.5520");
        oSrc.oA.push_back(oRec);
        oSrc.oAValues.push_back(oRandom16(oGen, 1000, -2048, 2047));
    }
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    ASSERT_EQ(dwExport(hSource, QVXE_FILETYPE_QZB, "example.qzs", 0), 0u);

    const std::vector<uint8_t> oFile = oFileBytes(strTmp("example.qzs"));
    const std::string strDate = strWrittenDate(oFile);
    EXPECT_TRUE(std::regex_match(strDate, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"))) << strDate;
    // The date is taken from the written file, as it cannot be known beforehand. The rest is
    // fixed: 2 x 1000 samples in total and 2.048 / 2048 = 0.001 volts per step, as 12 bits have
    // 2^11 steps on either side of zero.
    const std::vector<uint8_t> oExpected =
        oExpectedAnalogFile({"Ch 0", "Ch 1"}, 0x2000020C, 2000, -0.00001, 0.0000001, "QV.5520", strDate,
                            2.048 / 2048, 0, oSrc.oAValues);
    // Checked apart from the contents, so that missing or surplus bytes at the end are reported as
    // such.
    EXPECT_EQ(oFile.size(), oExpected.size());
    EXPECT_EQ(lFirstDifference(oFile, oExpected), -1);

    // And it reads back as it was.
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("example.qzs", &hFile), 0u);
    const ST_QVXE_CHINFO oRec = oRecord(hFile, 1, 0);
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"Ch 1");
    EXPECT_EQ(oRec.Samplerate, 10000000u);
    EXPECT_EQ(oRec.TrigPosL, 100u);
    EXPECT_EQ(oRec.Resolution, 12u);
    EXPECT_NEAR(oRec.MaxRange, 2.048, 1e-12);
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_EQ(lFirstDifference(oReadAnalog(hFile, c, 1000), oSrc.oAValues[c]), -1);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(QzbTest, FrequencyChannelGetsItsKindAndMarker)
{
    SourceData oSrc;
    ST_QVXE_CHINFO oRec = oAnalogRecord(L"Spectrum", 16, 64, 1000000);
    // The flag alone changes two things in the file: the data type starts with 0x04, and the tag
    // 0x200000d holds 32767, where the channels of the test before have 0.
    oRec.Flags = QVXE_CHFLAG_FREQUENCY;
    oSrc.oA.push_back(oRec);
    oSrc.oAValues.push_back(std::vector<int16_t>(64, 3));
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    ASSERT_EQ(dwExport(hSource, QVXE_FILETYPE_QZB, "freq.qzb", 0), 0u);
    const std::vector<uint8_t> oFile = oFileBytes(strTmp("freq.qzb"));
    // Without a source text the writer puts its default there.
    const std::vector<uint8_t> oExpected = oExpectedAnalogFile({"Spectrum"}, 0x04000210, 64, 0, 1e-6, "<unknown>",
                                                               strWrittenDate(oFile), 1.0 / 32768, 32767,
                                                               oSrc.oAValues);
    EXPECT_EQ(lFirstDifference(oFile, oExpected), -1);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

struct DigitalWriteCase {
    uint32_t dwLines;
    uint32_t dwDataType;
};

class QzbDigitalWrite : public QzbTest, public ::testing::WithParamInterface<DigitalWriteCase> {};

TEST_P(QzbDigitalWrite, DigitalLinesRoundTrip)
{
    const DigitalWriteCase& roCase = GetParam();
    const uint32_t L = 40000;
    SourceData oSrc;
    std::mt19937 oGen(roCase.dwLines);
    for (uint32_t d = 0; d < roCase.dwLines; ++d) {
        const std::wstring wsName = L"D" + std::to_wstring(d);
        oSrc.oD.push_back(oDigitalRecord(wsName.c_str(), L, 2000000));
        std::vector<uint8_t> oBits(L);
        for (uint8_t& rb : oBits)
            rb = static_cast<uint8_t>(oGen() & 1);
        oSrc.oDValues.push_back(oBits);
    }
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    ASSERT_EQ(dwExport(hSource, QVXE_FILETYPE_QZB, "lines.qzb", 0), 0u);

    const std::vector<uint8_t> oFile = oFileBytes(strTmp("lines.qzb"));
    ASSERT_GT(oFile.size(), 22u);
    EXPECT_EQ(std::string(oFile.begin(), oFile.begin() + 10), "QZBData___");
    uint32_t dwType;
    // The offset is 10 bytes of signature, 8 of the tag with the total and 4 of the key of the
    // data type tag.
    std::memcpy(&dwType, &oFile[22], 4);  // value of the data type tag
    EXPECT_EQ(dwType, roCase.dwDataType);

    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("lines.qzb", &hFile), 0u);
    // The data type tells 8 or 16 lines; the written ones come back first.
    const uint32_t dwMapped = roCase.dwLines > 8 ? 16 : 8;
    ASSERT_EQ(oInfo(hFile).NumDChannels, dwMapped);
    for (uint32_t d = 0; d < roCase.dwLines; ++d) {
        EXPECT_EQ(wstrGetWideText(oRecord(hFile, d, 1).Name, 32), L"D" + std::to_wstring(d));
        EXPECT_EQ(lFirstDifference(oReadDigital(hFile, d, L), oSrc.oDValues[d]), -1) << "line " << d;
    }
    // Lines the data type counts beyond the written ones read as zero.
    for (uint32_t d = roCase.dwLines; d < dwMapped; ++d)
        EXPECT_EQ(lFirstDifference(oReadDigital(hFile, d, L), std::vector<uint8_t>(L, 0)), -1) << "line " << d;
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

INSTANTIATE_TEST_SUITE_P(Qzb, QzbDigitalWrite,
                         ::testing::Values(DigitalWriteCase{9, 0x02000210},   // nine lines: two bytes
                                           DigitalWriteCase{3, 0x02000108},   // few lines still a byte
                                           DigitalWriteCase{8, 0x02000108},
                                           DigitalWriteCase{16, 0x02000210}));

TEST_F(QzbTest, AnalogRoundTripOverSeveralBlocks)
{
    // Two full blocks of 32768 and 4465 samples more. A frame of three channels is six bytes, so
    // its size is not a power of two either.
    const uint32_t L = 70001;
    SourceData oSrc;
    std::mt19937 oGen(2024);
    for (uint32_t c = 0; c < 3; ++c) {
        const std::wstring wsName = L"Input " + std::to_wstring(c);
        ST_QVXE_CHINFO oRec = oAnalogRecord(wsName.c_str(), 16, L, 250000);
        // Gives offsets of 0, -125000 and -250000, so that an offset read from the wrong channel
        // shows.
        oRec.UserOffset = -125000 * static_cast<int32_t>(c);
        oRec.MaxRange = 10.0;
        oSrc.oA.push_back(oRec);
        oSrc.oAValues.push_back(oRandom16(oGen, L));
    }
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    ASSERT_EQ(dwExport(hSource, QVXE_FILETYPE_QZB, "round.qzs", 0), 0u);
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenRead("round.qzs", &hFile), 0u);
    for (uint32_t c = 0; c < 3; ++c) {
        const ST_QVXE_CHINFO oRec = oRecord(hFile, c, 0);
        EXPECT_EQ(oRec.LenL, L);
        EXPECT_EQ(oRec.Samplerate, 250000u);
        EXPECT_NEAR(oRec.MaxRange, 10.0, 1e-12);
        EXPECT_EQ(oRec.UserOffset, -125000 * static_cast<int32_t>(c));
        EXPECT_EQ(lFirstDifference(oReadAnalog(hFile, c, L), oSrc.oAValues[c]), -1) << "channel " << c;
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(QzbTest, FailedWriteIsReported)
{
    SourceData oSrc;
    oSrc.oA.push_back(oAnalogRecord(L"a", 16, 10, 1000000));
    oSrc.oAValues.push_back(std::vector<int16_t>(10, 1));
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    QVXE_FILE_HANDLE hDest = nullptr;
    // On Linux /dev/full can be opened, but each write to it fails for lack of space. That is why
    // opening has to succeed here and the error has to come from the export.
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_QZB, L"/dev/full", 0, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                         &hDest),
              0u);
    EXPECT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr), 0x30012u);
    // The result is not checked, since the device may refuse what closing still has to write.
    QVXFile_dwCloseFile(m_hEngine, hDest);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

// ---- the writer's slots directly ----

class QzbWriter : public QzbTest {
protected:
    // An earlier file is removed first because the file is opened without the overwrite mode; that
    // there may be none to remove does not matter. The object belongs to the handle: it must not
    // be deleted, and the pointer is of no use after the file is closed.
    QVXEFileVirt* poCreate(const std::string& rsName, QVXE_FILE_HANDLE* phFile)
    {
        std::remove(strTmp(rsName).c_str());
        EXPECT_EQ(dwOpenDisk(QVXE_FILETYPE_QZB, wsTmp(rsName), 0, QVXE_OPENMODE_CREATE, phFile), 0u);
        return static_cast<QVXEFileVirt*>(*phFile);
    }
    static ST_QVXE_FILEINFO oFileRecord(uint32_t dwA, uint32_t dwD)
    {
        ST_QVXE_FILEINFO o;
        std::memset(&o, 0, sizeof(o));
        o.NumAChannels = dwA;
        o.NumDChannels = dwD;
        o.BlockLen = 4096;
        return o;
    }
};

TEST_F(QzbWriter, RefusesWhatTheFormatCannotHold)
{
    QVXE_FILE_HANDLE hFile = nullptr;
    QVXEFileVirt* poFile = poCreate("refuse.qzs", &hFile);
    ST_QVXE_FILEINFO oInfo = oFileRecord(2, 0);
    // The last argument is the number of cards. This is refused at once, whereas the counts and
    // lengths below are only refused when the channels are prepared.
    EXPECT_EQ(poFile->dwPrepareFile(true, &oInfo, 2), 0x3001Cu);  // two cards
    QVXFile_dwCloseFile(m_hEngine, hFile);

    struct Case {
        uint32_t dwA, dwD;
        bool bOtherLength;
        uint32_t dwExpected;
    };
    // In turn: 17 digital lines, one more than two bytes hold; two analog channels of unequal
    // length; and 17 analog channels. Each one expects a different code.
    for (const Case& roCase : {Case{0, 17, false, 0x3001C}, Case{2, 0, true, 0x3001D}, Case{17, 0, false, 0x3000F}}) {
        // Every case gets a new file, so the state left by a refused call cannot affect the next
        // one.
        poFile = poCreate("refuse.qzs", &hFile);
        oInfo = oFileRecord(roCase.dwA, roCase.dwD);
        ASSERT_EQ(poFile->dwPrepareFile(true, &oInfo, 1), 0u);
        std::vector<ST_QVXE_CHINFO> oA(roCase.dwA, oAnalogRecord(L"a", 16, 100, 1000));
        std::vector<ST_QVXE_CHINFO> oD(roCase.dwD, oDigitalRecord(L"d", 100, 1000));
        if (roCase.bOtherLength)
            oA[1].LenL = 99;
        EXPECT_EQ(poFile->dwPrepareChannels(0, roCase.dwA, oA.data(), roCase.dwD, oD.data()), roCase.dwExpected)
            << roCase.dwA << " analog, " << roCase.dwD << " digital";
        QVXFile_dwCloseFile(m_hEngine, hFile);
    }
}

TEST_F(QzbWriter, SamplesLandAtTheirFramesAndCountsTellTheTruth)
{
    // Two 16-bit channels declared with 2000 samples; only 1000 to 1499 are
    // written. The frames land at data start + 4 x 1000, and the header's
    // count follows what the file holds when it is closed.
    QVXE_FILE_HANDLE hFile = nullptr;
    QVXEFileVirt* poFile = poCreate("frames.qzs", &hFile);
    ST_QVXE_FILEINFO oInfo = oFileRecord(2, 0);
    ASSERT_EQ(poFile->dwPrepareFile(true, &oInfo, 1), 0u);
    std::vector<ST_QVXE_CHINFO> oA(2, oAnalogRecord(L"a", 16, 2000, 1000));
    ASSERT_EQ(poFile->dwPrepareChannels(0, 2, oA.data(), 0, nullptr), 0u);
    // Measured before any samples are written, so this is the size of the header and the offset of
    // frame 0. It relies on the header having reached the disk once the channels are prepared.
    const size_t nHeader = oFileBytes(strTmp("frames.qzs")).size();

    std::vector<int16_t> oX(500), oY(500);
    for (int i = 0; i < 500; ++i) {
        oX[i] = static_cast<int16_t>(i);
        // The second channel is the negative of the first, so swapped channels show in all frames
        // but the first.
        oY[i] = static_cast<int16_t>(-i);
    }
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(1000, {0, 1});
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof(oData));
    oData.lSampleType = QVXE_SAMPLES_INT16;
    oData.apvAData[0] = oX.data();
    oData.apvAData[1] = oY.data();
    ASSERT_EQ(QVXFile_dwWriteBlock(m_hEngine, hFile, &oReq, &oData, 500), 0u);
    // A write of one of the two channels would tear the frames apart.
    ST_QVXE_BLOCKREQUEST oOne = qvxdata::oRequest(0, {1});
    // Goes to the object directly, with channel 1 alone, and has to be refused before anything is
    // written; the size and contents checked below would show a stray write.
    EXPECT_EQ(poFile->dwWriteFile(&oOne, &oData, 10), 0x3000Fu);
    // Has to come before the file is examined, as the count in the header is only brought up to
    // date by closing.
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);

    const std::vector<uint8_t> oFile = oFileBytes(strTmp("frames.qzs"));
    // The 1000 frames before the first written one take up room in the file as well, so it holds
    // 1500 frames of 4 bytes and not just 500.
    ASSERT_EQ(oFile.size(), nHeader + 1500 * 4);
    for (int i = 0; i < 500; ++i) {
        int16_t nX, nY;
        std::memcpy(&nX, &oFile[nHeader + 4000 + 4 * i], 2);
        std::memcpy(&nY, &oFile[nHeader + 4000 + 4 * i + 2], 2);
        ASSERT_EQ(nX, i);
        ASSERT_EQ(nY, -i);
    }
    uint32_t dwCount;
    // The value of the total: after 10 bytes of signature, 8 of the channel count tag and 4 of its
    // own key.
    std::memcpy(&dwCount, &oFile[10 + 8 + 4], 4);
    EXPECT_EQ(dwCount, 3000u);  // 1500 frames of two channels

    ASSERT_EQ(dwOpenRead("frames.qzs", &hFile), 0u);
    EXPECT_EQ(oRecord(hFile, 0, 0).LenL, 1500u);
    const std::vector<int16_t> oRead = oReadAnalog(hFile, 1, 1500);
    ASSERT_EQ(oRead.size(), 1500u);
    // The last frame before the written range: the gap reads as zeros. The next check, at 1321,
    // lies 321 samples into the written part of the second channel.
    EXPECT_EQ(oRead[999], 0);
    EXPECT_EQ(oRead[1000 + 321], -321);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

}  // namespace
