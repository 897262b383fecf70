// SPDX-License-Identifier: GPL-3.0-or-later
// Signal generation through the call interface: every shape is written into
// an in-memory file and read back; selected samples are checked against
// values worked out by hand from the waveform's definition (not from the
// generator), plus the refusals of parameters that describe no waveform.
#include <cmath>

#include "data_fixture.h"
#include "file_fixture.h"
#include "qvxe_siggen.h"

using namespace qvxdata;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Params {
    ST_QVXE_GENSINE oSine{};
    ST_QVXE_GENRECT oRect{};
    ST_QVXE_GENTRIANGLE oTri{};
    ST_QVXE_GENSAWTOOTH oSaw{};
    ST_QVXE_GENBITPATTERN oBits{};
    int16_t nLevel = 0;

    const void* pvFor(uint32_t dwCode) const
    {
        switch (dwCode) {
        case QVXE_GEN_SINE:
        case QVXE_GEN_SINC: return &oSine;
        case QVXE_GEN_RECTANGLE: return &oRect;
        case QVXE_GEN_TRIANGLE: return &oTri;
        case QVXE_GEN_SAWTOOTH: return &oSaw;
        case QVXE_GEN_BITPATTERN: return &oBits;
        default: return &nLevel;
        }
    }
};

ST_QVXE_GENSINE oSine(uint32_t dwPeriods, double dPhase, int16_t nHigh, int16_t nLow, bool bInvert = false)
{
    ST_QVXE_GENSINE o{};
    o.dwPeriods = dwPeriods;
    o.dPhase = dPhase;
    o.nHigh = nHigh;
    o.nLow = nLow;
    o.bInvert = bInvert;
    return o;
}

ST_QVXE_GENRECT oRect(uint32_t dwPeriods, uint32_t dwShare, int16_t nHigh, int16_t nLow, uint16_t wEdge)
{
    ST_QVXE_GENRECT o{};
    o.dwPeriods = dwPeriods;
    o.dwHighShare = dwShare;
    o.nHigh = nHigh;
    o.nLow = nLow;
    o.wEdgeSamples = wEdge;
    return o;
}

ST_QVXE_GENTRIANGLE oTri(uint32_t dwPeriods, uint32_t dwRisingShare, int16_t nHigh, int16_t nLow)
{
    ST_QVXE_GENTRIANGLE o{};
    o.dwPeriods = dwPeriods;
    o.dwRisingShare = dwRisingShare;
    o.nHigh = nHigh;
    o.nLow = nLow;
    return o;
}

ST_QVXE_GENSAWTOOTH oSaw(uint32_t dwPeriods, int16_t nHigh, int16_t nLow, bool bRising)
{
    ST_QVXE_GENSAWTOOTH o{};
    o.dwPeriods = dwPeriods;
    o.nHigh = nHigh;
    o.nLow = nLow;
    o.bRising = bRising;
    return o;
}

struct Sample {
    uint64_t qwIndex;
    int16_t nValue;
};

struct ShapeCase {
    const char* pszName;
    uint32_t dwCode;
    Params oParams;
    uint64_t qwLength;
    std::vector<Sample> oExpected;
};

std::ostream& operator<<(std::ostream& roOut, const ShapeCase& roCase)
{
    return roOut << roCase.pszName;
}

std::vector<ShapeCase> oShapeCases()
{
    std::vector<ShapeCase> o;
    {
        // One period of +-1000 over 1000 samples, inverted: starts at 0 and
        // goes negative first; a quarter period in it is at -1000.
        ShapeCase c{"SineInvertedStartsAtZeroGoingNegative", QVXE_GEN_SINE, {}, 1000, {}};
        c.oParams.oSine = oSine(1, 0, 1000, -1000, true);
        c.oExpected = std::vector<Sample>{{0, 0}, {1, -6}, {250, -1000}, {500, 0}, {750, 1000}};
        o.push_back(c);
    }
    {
        // Phase pi/2 starts at the top; 500 periods in 1000 samples is the
        // most a channel of this length takes.
        ShapeCase c{"SineAtMostHalfTheLengthInPeriods", QVXE_GEN_SINE, {}, 1000, {}};
        c.oParams.oSine = oSine(500, kPi / 2, 300, 100);
        c.oExpected = std::vector<Sample>{{0, 300}, {1, 100}, {2, 300}, {999, 100}};
        o.push_back(c);
    }
    {
        // Period 250: 125 samples high, then 125 low.
        ShapeCase c{"RectangleHalfHighHalfLow", QVXE_GEN_RECTANGLE, {}, 1000, {}};
        c.oParams.oRect = oRect(4, 50, 700, -700, 0);
        c.oExpected = std::vector<Sample>{{0, 700}, {124, 700}, {125, -700}, {249, -700}, {250, 700}};
        o.push_back(c);
    }
    {
        // Edges of 4 samples between 0 and 1000 climb in steps of
        // 1000 / 5 = 200 and never leave the two levels.
        ShapeCase c{"RectangleEdgesStepBetweenTheLevels", QVXE_GEN_RECTANGLE, {}, 1000, {}};
        c.oParams.oRect = oRect(4, 50, 1000, 0, 4);
        c.oExpected = std::vector<Sample>{{120, 1000}, {121, 800}, {122, 600}, {123, 400}, {124, 200}, {125, 0},
                       {245, 0},    {246, 200}, {247, 400}, {248, 600}, {249, 800}, {250, 1000}};
        o.push_back(c);
    }
    {
        ShapeCase c{"TriangleRisesThenFalls", QVXE_GEN_TRIANGLE, {}, 1000, {}};
        c.oParams.oTri = oTri(1, 50, 1000, 0);
        c.oExpected = std::vector<Sample>{{0, 0}, {250, 500}, {500, 1000}, {750, 500}, {999, 2}};
        o.push_back(c);
    }
    {
        ShapeCase c{"SawtoothRising", QVXE_GEN_SAWTOOTH, {}, 1000, {}};
        c.oParams.oSaw = oSaw(2, 1000, 0, true);
        c.oExpected = std::vector<Sample>{{0, 0}, {1, 2}, {499, 998}, {500, 0}, {999, 998}};
        o.push_back(c);
    }
    {
        ShapeCase c{"SawtoothFalling", QVXE_GEN_SAWTOOTH, {}, 1000, {}};
        c.oParams.oSaw = oSaw(2, 1000, 0, false);
        c.oExpected = std::vector<Sample>{{0, 1000}, {1, 998}, {499, 2}, {500, 1000}};
        o.push_back(c);
    }
    {
        // The peak sits in the middle of the channel: x = 0 gives the high level.
        ShapeCase c{"SincPeaksInTheMiddle", QVXE_GEN_SINC, {}, 1000, {}};
        c.oParams.oSine = oSine(10, 0, 1000, -1000);
        // x = (k - 500) * 2 pi * 10 / 1000; at k = 525, x = pi / 2.
        c.oExpected = std::vector<Sample>{{500, 1000}, {525, static_cast<int16_t>(std::trunc(1000 * 2 / kPi))}, {550, 0}};
        o.push_back(c);
    }
    {
        ShapeCase c{"LevelEverywhere", QVXE_GEN_LEVEL, {}, 1000, {}};
        c.oParams.nLevel = -1234;
        c.oExpected = std::vector<Sample>{{0, -1234}, {999, -1234}};
        o.push_back(c);
    }
    {
        // Ones at bits 0, 2, 4, 6, moved on by one bit per sample.
        ShapeCase c{"BitPatternShifts", QVXE_GEN_BITPATTERN, {}, 1000, {}};
        c.oParams.oBits.wWidth = 8;
        c.oParams.oBits.wStep = 2;
        c.oExpected = std::vector<Sample>{{0, 0x55}, {1, 0xAA}, {2, 0x55}};
        o.push_back(c);
    }
    {
        // Longer than one block: the last block holds only the rest, and the
        // waveform runs on across the block border (period 1000).
        ShapeCase c{"SawtoothAcrossBlocksWithShortLastBlock", QVXE_GEN_SAWTOOTH, {}, 0x8000 + 100, {}};
        c.oParams.oSaw = oSaw(1, 32000, 0, true);  // one period over the whole channel
        const double T = 0x8000 + 100;
        auto nAt = [&](uint64_t k) { return static_cast<int16_t>(std::trunc(k * 32000.0 / T)); };
        c.oExpected = std::vector<Sample>{{0x7FFF, nAt(0x7FFF)}, {0x8000, nAt(0x8000)}, {0x8000 + 99, nAt(0x8000 + 99)}};
        o.push_back(c);
    }
    return o;
}

class SigGenTest : public EngineTest {
protected:
    // An in-memory file of one card with dwAnalog analog channels of
    // qwLength samples (and dwDigital digital channels on the same card).
    QVXE_FILE_HANDLE hFile(uint32_t dwAnalog, uint64_t qwLength, uint32_t dwDigital = 0,
                           uint32_t dwResolution = 16)
    {
        QVXE_FILE_HANDLE h = hOpenMemory();
        for (uint32_t a = 0; a < dwAnalog; ++a) {
            ST_QVXE_CHINFO oRec = oChannel(0, qwLength, dwResolution);
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, a, 0, &oRec), 0u);
        }
        for (uint32_t d = 0; d < dwDigital; ++d) {
            ST_QVXE_CHINFO oRec = oChannel(0, qwLength, 1);
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, d, 1, &oRec), 0u);
        }
        return h;
    }

    // Sample qwIndex of analog channel dwChannel (or digital bit dwChannel
    // when bDigital).
    int32_t lSample(QVXE_FILE_HANDLE h, uint32_t dwChannel, uint64_t qwIndex, bool bDigital = false)
    {
        const uint32_t dwLen = dwBlockLen(h);
        ST_QVXE_BLOCKREQUEST oReq = oRequest(qwIndex / dwLen * dwLen, {});
        if (bDigital)
            oReq.adwDMask[dwChannel / 32] |= 1u << (dwChannel % 32);
        else
            oReq.adwAMask[dwChannel / 32] |= 1u << (dwChannel % 32);
        ST_QVXE_BLOCKRESULT oRes;
        const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes);
        EXPECT_EQ(dwErr, 0u) << "read at " << qwIndex;
        if (dwErr)
            return INT32_MIN;
        const uint64_t i = qwIndex % dwLen;
        const int32_t l = bDigital ? static_cast<int32_t>(oRes.apdwDData[0][i] & 1)
                                   : static_cast<const int16_t*>(oRes.apvAData[0])[i];
        QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
        return l;
    }
};

class Shapes : public SigGenTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, SamplesFollowTheWaveform)
{
    const ShapeCase& roCase = GetParam();
    QVXE_FILE_HANDLE h = hFile(1, roCase.qwLength);
    const uint32_t adwCodes[1] = {roCase.dwCode};
    const void* apvParams[1] = {roCase.oParams.pvFor(roCase.dwCode)};
    ASSERT_EQ(QVXFile_dwGenerateData(m_hEngine, h, adwCodes, apvParams), 0u);
    for (const Sample& roSample : roCase.oExpected)
        EXPECT_EQ(lSample(h, 0, roSample.qwIndex), roSample.nValue) << "sample " << roSample.qwIndex;
    uint32_t adwPos[QVXE_FILESTATUS_MAXWORDS] = {};
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, h, QVXE_FILESTATUS_POSITIONS, adwPos), 0u);
    EXPECT_EQ(qwJoinHL(adwPos[0], adwPos[1]), roCase.qwLength) << "the whole channel, not more";
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

INSTANTIATE_TEST_SUITE_P(SigGen, Shapes, ::testing::ValuesIn(oShapeCases()),
                         [](const ::testing::TestParamInfo<ShapeCase>& roInfo) {
                             return std::string(roInfo.param.pszName);
                         });

// Parameters that describe no waveform are refused before anything is
// written, never divided by.
struct RefusedCase {
    const char* pszName;
    uint32_t dwCode;
    Params oParams;
};

std::vector<RefusedCase> oRefusedCases()
{
    std::vector<RefusedCase> o;
    RefusedCase c{"SineOf501PeriodsIn1000Samples", QVXE_GEN_SINE, {}};
    c.oParams.oSine = oSine(501, 0, 100, -100);
    o.push_back(c);
    c = RefusedCase{"SineOfNoPeriods", QVXE_GEN_SINE, {}};
    c.oParams.oSine = oSine(0, 0, 100, -100);
    o.push_back(c);
    c = RefusedCase{"RectangleOfNoPeriods", QVXE_GEN_RECTANGLE, {}};
    c.oParams.oRect = oRect(0, 50, 100, 0, 0);
    o.push_back(c);
    c = RefusedCase{"TriangleRisingShare0", QVXE_GEN_TRIANGLE, {}};
    c.oParams.oTri = oTri(1, 0, 0, 0);
    o.push_back(c);
    c = RefusedCase{"TriangleRisingShare100", QVXE_GEN_TRIANGLE, {}};
    c.oParams.oTri = oTri(1, 100, 0, 0);
    o.push_back(c);
    c = RefusedCase{"BitPatternStep0", QVXE_GEN_BITPATTERN, {}};
    c.oParams.oBits.wWidth = 8;
    c.oParams.oBits.wStep = 0;
    o.push_back(c);
    return o;
}

class Refused : public SigGenTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, SignalSetupInvalidAndNothingWritten)
{
    QVXE_FILE_HANDLE h = hFile(1, 1000);
    const uint32_t adwCodes[1] = {GetParam().dwCode};
    const void* apvParams[1] = {GetParam().oParams.pvFor(GetParam().dwCode)};
    EXPECT_EQ(QVXFile_dwGenerateData(m_hEngine, h, adwCodes, apvParams), QVXE_ERR_SIGNAL_SETUP);
    uint32_t adwPos[QVXE_FILESTATUS_MAXWORDS] = {};
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, h, QVXE_FILESTATUS_POSITIONS, adwPos), 0u);
    EXPECT_EQ(qwJoinHL(adwPos[0], adwPos[1]), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

INSTANTIATE_TEST_SUITE_P(SigGen, Refused, ::testing::ValuesIn(oRefusedCases()),
                         [](const ::testing::TestParamInfo<RefusedCase>& roInfo) {
                             return std::string(roInfo.param.pszName);
                         });

TEST_F(SigGenTest, DigitalCardRectangleAndLevel)
{
    // A card of two digital channels only: channel 0 a rectangle of period
    // 100 with 30 % high, channel 1 a constant level.
    QVXE_FILE_HANDLE h = hFile(0, 1000, 2);
    Params oRect, oLevel;
    oRect.oRect = ::oRect(10, 30, 1, 0, 0);
    oLevel.nLevel = 5;
    const uint32_t adwCodes[2] = {QVXE_GEN_RECTANGLE, QVXE_GEN_LEVEL};
    const void* apvParams[2] = {&oRect.oRect, &oLevel.nLevel};
    ASSERT_EQ(QVXFile_dwGenerateData(m_hEngine, h, adwCodes, apvParams), 0u);
    for (uint64_t k : {0, 29, 30, 99, 100, 129, 130, 999})
        EXPECT_EQ(lSample(h, 0, k, true), k % 100 < 30 ? 1 : 0) << "sample " << k;
    EXPECT_EQ(lSample(h, 1, 0, true), 1);
    EXPECT_EQ(lSample(h, 1, 999, true), 1);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

TEST_F(SigGenTest, MarkerBitsRideInTheSpareBitsOfAnalogSamples)
{
    // A 12-bit channel leaves 4 spare bits: digital channel i runs a square
    // wave of period M * 2^i, M = 1000 / 10 periods = 100 for a sine.
    QVXE_FILE_HANDLE h = hFile(1, 1000, 4, 12);
    Params oParams;
    oParams.oSine = oSine(10, 0, 2000, -2000);
    const uint32_t adwCodes[1] = {QVXE_GEN_SINE};
    const void* apvParams[1] = {&oParams.oSine};
    ASSERT_EQ(QVXFile_dwGenerateData(m_hEngine, h, adwCodes, apvParams), 0u);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint64_t qwPeriod = 100ull << i;
        for (uint64_t k : {uint64_t(0), qwPeriod / 2 - 1, qwPeriod / 2, qwPeriod - 1, uint64_t(999)})
            EXPECT_EQ(lSample(h, i, k, true), k % qwPeriod < qwPeriod / 2 ? 1 : 0)
                << "bit " << i << " sample " << k;
    }
    // The analog values stay those of the sine: a quarter period in, the top.
    EXPECT_EQ(lSample(h, 0, 25), 2000);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

TEST_F(SigGenTest, TooManyPeriodsIsLoggedAndUnknownHandlesRefused)
{
    qvxtest::LogCapture oLog("siggen");
    QVXE_FILE_HANDLE h = hFile(1, 1000);
    Params oParams;
    oParams.oSine = oSine(501, 0, 100, -100);
    const uint32_t adwCodes[1] = {QVXE_GEN_SINE};
    const void* apvParams[1] = {&oParams.oSine};
    EXPECT_EQ(QVXFile_dwGenerateData(m_hEngine, h, adwCodes, apvParams), QVXE_ERR_SIGNAL_SETUP);
    EXPECT_TRUE(oLog.bHas("dwGenerateData - number of periods too high for channel length"));
    EXPECT_EQ(QVXFile_dwGenerateData(m_hEngine, reinterpret_cast<QVXE_FILE_HANDLE>(&oParams), adwCodes,
                                     apvParams),
              QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

}  // namespace
