// SPDX-License-Identifier: GPL-3.0-or-later
// MAT and VCD exports byte for byte: small sources (several channels of
// both kinds, two cards, lengths that end inside a block, a segmented
// recording with timestamps) and two cards long enough for many blocks,
// exported with the options that change the written bytes, each output
// compared by size and 64-bit FNV-1a sum with the output the export wrote
// when these sums were taken. A change of any byte fails here, whatever
// the other export tests accept. The VCD date line (the clock of the run)
// is left out of the sum, its form checked.
#include <random>
#include <regex>

#include "export_fixture.h"

using namespace qvxexport;

namespace {

uint64_t qwFnv1a(const uint8_t* pb, size_t n)
{
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ pb[i]) * 1099511628211ull;
    return h;
}

enum class Fixture { Mixed, TwoCards, LongTwoCards, Frequency, Segments };

// Channels of both kinds; 12-bit and 16-bit analog values that often hold
// (so the dump has samples without changes) and that go negative.
SourceData oMixed(uint32_t dwLen, uint32_t dwSeed)
{
    SourceData o;
    std::mt19937 oGen(dwSeed);
    const struct {
        const wchar_t* pwszName;
        uint32_t dwBits;
        int lMin, lMax;
    } aoAnalog[] = {{L"Ch 1", 16, -32768, 32767}, {L"volt-B", 12, -2048, 2047}, {L"c", 16, -3, 3}};
    for (const auto& ro : aoAnalog) {
        o.oA.push_back(oAnalogRecord(ro.pwszName, ro.dwBits, dwLen, 1000000));
        o.oA.back().MaxADCValue = (1u << (ro.dwBits - 1)) - 1;
        std::uniform_int_distribution<int> oDist(ro.lMin, ro.lMax);
        std::vector<int16_t> oValues(dwLen);
        int16_t n = 0;
        for (int16_t& rn : oValues) {
            if (oGen() % 3 == 0)
                n = static_cast<int16_t>(oDist(oGen));
            rn = n;
        }
        o.oAValues.push_back(oValues);
    }
    for (const wchar_t* pwsz : {L"Trig-in", L"gate", L"d3"}) {
        o.oD.push_back(oDigitalRecord(pwsz, dwLen, 1000000, 1));
        std::vector<uint8_t> oBits(dwLen);
        uint8_t b = 0;
        for (uint8_t& rb : oBits) {
            if (oGen() % 7 == 0)
                b ^= 1;
            rb = b;
        }
        o.oDValues.push_back(oBits);
    }
    return o;
}

// Two analog cards at 3 MHz (a sample of 333333 ps).
SourceData oTwoCards(uint32_t dwLen)
{
    SourceData o;
    std::mt19937 oGen(5);
    std::uniform_int_distribution<int> oDist(-500, 500);
    for (uint32_t c = 0; c < 4; ++c) {
        o.oA.push_back(oAnalogRecord(L"a", 16, dwLen, 3000000, c / 2));
        std::vector<int16_t> oValues(dwLen);
        for (uint32_t i = 0; i < dwLen; ++i)
            oValues[i] = static_cast<int16_t>(i % (c + 2) == 0 ? oDist(oGen) : (i ? oValues[i - 1] : 0));
        o.oAValues.push_back(oValues);
    }
    return o;
}

SourceData oFrequency()
{
    SourceData o;
    for (uint32_t c = 0; c < 2; ++c) {
        ST_QVXE_CHINFO oRec = oAnalogRecord(L"fft", 16, 300, 1000000);
        oRec.Flags = QVXE_CHFLAG_FREQUENCY;
        o.oA.push_back(oRec);
        std::vector<int16_t> oValues(300);
        for (uint32_t i = 0; i < 300; ++i)
            oValues[i] = static_cast<int16_t>((i / (c + 2)) * 37 % 2001 - 1000);
        o.oAValues.push_back(oValues);
    }
    return o;
}

struct GoldenCase {
    const char* pszName;
    uint32_t dwType;
    uint32_t dwParam;
    Fixture eFixture;
    uint64_t qwSize;
    uint64_t qwSum;
};

void PrintTo(const GoldenCase& ro, std::ostream* po)
{
    *po << ro.pszName;
}

class ExportGolden : public ExportTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
    QVXE_FILE_HANDLE hSource(Fixture e)
    {
        switch (e) {
        case Fixture::Mixed: return hMakeSource(oMixed(70001, 3), 9999);
        case Fixture::TwoCards: return hMakeSource(oTwoCards(66667), 20000);
        // Long enough that every variable's values pass through the
        // export's write buffers several times.
        case Fixture::LongTwoCards: return hMakeSource(oTwoCards(1200001), 20000);
        case Fixture::Frequency: return hMakeSource(oFrequency());
        case Fixture::Segments: break;
        }
        // Three segments of 1500 samples, stamps of a 1 MHz clock.
        SourceData oSrc;
        ST_QVXE_CHINFO oRec = oAnalogRecord(L"seg", 16, 4500, 2000000);
        oRec.Flags = 32 | QVXE_CHFLAG_TS_CARD;
        oRec.SegmentL = 1500;
        oRec.TSSamplerate = 1000000;
        oRec.Pretrigger = 16;
        oRec.TrigPosL = 16;
        oSrc.oA.push_back(oRec);
        std::vector<int16_t> oValues(4500);
        for (uint32_t i = 0; i < 4500; ++i)
            oValues[i] = static_cast<int16_t>(i * 7 - 9000);
        oSrc.oAValues.push_back(oValues);
        QVXE_FILE_HANDLE h = hMakeSource(oSrc);
        ST_QVXE_TIMESTAMP aoStamps[3];
        std::memset(aoStamps, 0, sizeof(aoStamps));
        const uint64_t aqwCounter[3] = {20, 7001, 0x100000123ull};
        for (int k = 0; k < 3; ++k) {
            aoStamps[k].dwStampH = dwHighWord(aqwCounter[k]);
            aoStamps[k].dwStampL = dwLowWord(aqwCounter[k]);
        }
        QVXECache* poStampCache = m_poData->poGetCache(QVXECacheId::Timestamp);
        if (!poStampCache->bIsConfigured())
            poStampCache->dwSetup(4u << 20, QVXECache::kElemRaw);
        EXPECT_EQ(QVXFile_dwWriteTimeStamps(m_hEngine, h, 0, 0, aoStamps, 3), 0u);
        return h;
    }
};

TEST_P(ExportGolden, OutputIsByteIdentical)
{
    const GoldenCase& roCase = GetParam();
    QVXE_FILE_HANDLE h = hSource(roCase.eFixture);
    const std::string strName = std::string(roCase.pszName) + (roCase.dwType == QVXE_FILETYPE_MAT ? ".mat" : ".vcd");
    ASSERT_EQ(dwExport(h, roCase.dwType, strName, roCase.dwParam), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    const std::vector<uint8_t> oBytes = oFileBytes(strTmp(strName));
    size_t nFrom = 0;
    if (roCase.dwType == QVXE_FILETYPE_VCD) {
        const auto it = std::find(oBytes.begin(), oBytes.end(), uint8_t('\n'));
        ASSERT_NE(it, oBytes.end());
        nFrom = static_cast<size_t>(it - oBytes.begin()) + 1;
        const std::string strDate(oBytes.begin(), it);
        EXPECT_TRUE(std::regex_match(strDate, std::regex(R"(\$date \w{3} \w{3} \d\d \d\d:\d\d:\d\d \d{4} \$end)")))
            << strDate;
    }
    const uint64_t qwSize = oBytes.size() - nFrom;
    const uint64_t qwSum = qwFnv1a(oBytes.data() + nFrom, qwSize);
    EXPECT_EQ(qwSize, roCase.qwSize);
    EXPECT_EQ(qwSum, roCase.qwSum) << std::hex << "0x" << qwSum;
    if (qwSize == roCase.qwSize && qwSum == roCase.qwSum)
        std::remove(strTmp(strName).c_str());
}

constexpr uint32_t kMat = QVXE_FILETYPE_MAT, kVcd = QVXE_FILETYPE_VCD;

INSTANTIATE_TEST_SUITE_P(
    Exports, ExportGolden,
    ::testing::Values(
        // MAT: raw values; converted in mV, V and the channel's own unit;
        // time vectors in every unit; timestamps as counts and as times.
        GoldenCase{"mat_raw", kMat, 0x211, Fixture::Mixed, 630560, 0xc5dce985d289d9a6ull},
        GoldenCase{"mat_mv_us", kMat, 0x216, Fixture::Mixed, 6721024, 0xc9737d8c0e42daf0ull},
        GoldenCase{"mat_v_ns", kMat, 0x126, Fixture::Mixed, 6721024, 0x571f3555fdc0f507ull},
        GoldenCase{"mat_own_s", kMat, 0x846, Fixture::TwoCards, 4267328, 0x9fe861e75384708cull},
        GoldenCase{"mat_raw_ms", kMat, 0x405, Fixture::TwoCards, 2667328, 0x71a87820d0cb01dbull},
        GoldenCase{"mat_own_s_long", kMat, 0x846, Fixture::LongTwoCards, 76800704, 0xd2e9cb365db5dfccull},
        GoldenCase{"mat_raw_long", kMat, 0x211, Fixture::LongTwoCards, 9600416, 0xed7ad35ed9629f2dull},
        GoldenCase{"mat_stamps", kMat, 0x1205, Fixture::Segments, 45352, 0x1861170561473152ull},
        GoldenCase{"mat_stamps_us", kMat, 0x2226, Fixture::Segments, 72352, 0xc7a706211e107629ull},
        // VCD: wires and bits; integers and groups; analog or digital
        // left out; cards gathered; real values.
        GoldenCase{"vcd_wire_bit", kVcd, 0x11, Fixture::Mixed, 2045901, 0xe867c14cbdcaf1ceull},
        GoldenCase{"vcd_int_group", kVcd, 0x22, Fixture::Mixed, 2137002, 0x7b42e3614ee42563ull},
        GoldenCase{"vcd_digital_only", kVcd, 0x10, Fixture::Mixed, 420411, 0x837cc35b4528380dull},
        GoldenCase{"vcd_analog_only", kVcd, 0x01, Fixture::Mixed, 1851420, 0x43573351fc2a4767ull},
        GoldenCase{"vcd_cards", kVcd, 0x11, Fixture::TwoCards, 2320747, 0x738daf9cacaa2793ull},
        GoldenCase{"vcd_real", kVcd, 0x11, Fixture::Frequency, 8425, 0xc2fd70d2d956153bull}),
    [](const ::testing::TestParamInfo<GoldenCase>& ro) { return std::string(ro.param.pszName); });

}  // namespace
