// SPDX-License-Identifier: GPL-3.0-or-later
// VCD export: the written dump is parsed here (header, timescale,
// definitions, initial values, time lines and value changes), replayed
// sample by sample and compared with every sample of the source; the
// parser also checks that time only grows and that no line repeats a
// value that did not change.
#include <clocale>
#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "export_fixture.h"
#include "qvxe_file_vcd.h"

using namespace qvxexport;

namespace {

// ---- parser of the dump ----

struct VcdVar {
    std::string strKind;
    uint32_t dwSize = 0;
    std::string strId;
    std::string strName;
};

// Filled by oParse. On an error the parser returns at once, so the fields after the faulty line
// keep their defaults, and a test has to look at strError before it relies on the rest.
struct VcdDump {
    std::string strError;  // empty when the text follows the format
    std::string strDateLine, strComment;
    uint64_t qwTimescalePs = 0;
    std::vector<VcdVar> oVars;
    std::map<std::string, std::string> oInitial;
    // One "#time" line with the value lines that follow it, kept in file order. oParse stores only
    // steps that hold at least one change and whose time lies after that of the step before.
    struct Step {
        uint64_t qwTime;
        std::vector<std::pair<std::string, std::string>> oValues;  // id, value text
    };
    std::vector<Step> oSteps;

    const VcdVar* poVar(const std::string& rsName) const
    {
        for (const VcdVar& ro : oVars)
            if (ro.strName == rsName)
                return &ro;
        return nullptr;
    }
    // The value text of a variable at each sample (time = sample x ps).
    std::vector<std::string> oReplay(const std::string& rsId, uint64_t qwPs, uint64_t qwSamples) const
    {
        std::vector<std::string> o(qwSamples);
        // Until the first change of this variable its samples show the initial value. A variable
        // without one yields empty strings, which match no expected digit text.
        std::string strNow = oInitial.count(rsId) ? oInitial.at(rsId) : "";
        size_t s = 0;
        for (uint64_t i = 0; i < qwSamples; ++i) {
            // The step index never goes back, so one pass over the steps serves all samples; this
            // relies on the growing times that oParse enforces. The test is "<=" because a change
            // counts from its own time on: with 333333 ps per sample, a step at 999999 is first
            // seen by sample 3.
            while (s < oSteps.size() && oSteps[s].qwTime <= i * qwPs) {
                for (const auto& roChange : oSteps[s].oValues)
                    if (roChange.first == rsId)
                        strNow = roChange.second;
                ++s;
            }
            o[i] = strNow;
        }
        return o;
    }
};

// Splits "b0101 id", "r1.5 id", "1id" into value and identifier.
bool bValueLine(const std::string& rs, std::string* psValue, std::string* psId)
{
    if (rs.empty())
        return false;
    // The leading letter stays in the value, so "b0101 !" gives "b0101" and "!". Vectors and reals
    // need the space because their digits vary in number; a line without a space or with nothing
    // behind it is refused.
    if (rs[0] == 'b' || rs[0] == 'r') {
        const size_t n = rs.find(' ');
        if (n == std::string::npos || n + 1 >= rs.size())
            return false;
        *psValue = rs.substr(0, n);
        *psId = rs.substr(n + 1);
        return true;
    }
    // A single bit has no space before its identifier: "1%" gives "1" and "%". A lone digit is
    // refused because the identifier would be empty.
    if (rs[0] == '0' || rs[0] == '1') {
        *psValue = rs.substr(0, 1);
        *psId = rs.substr(1);
        return !psId->empty();
    }
    return false;
}

// Walks the lines with one index in the fixed order header, definitions, initial values, steps,
// and stops at the first deviation.
VcdDump oParse(const std::string& rsText)
{
    VcdDump o;
    std::vector<std::string> oLines;
    std::stringstream oIn(rsText);
    for (std::string s; std::getline(oIn, s);)
        oLines.push_back(s);
    // getline drops the line feed and returns an unterminated last line just like a complete one,
    // so a cut-off ending can only be seen in the raw text.
    if (!rsText.empty() && rsText.back() != '\n') {
        o.strError = "last line without line feed";
        return o;
    }
    size_t n = 0;
    // Moves on only when the line matches exactly. The callers chain it with ||, so the first
    // mismatch ends the parse and its message, with a line index counted from 0, isn't
    // overwritten.
    auto bLine = [&](const std::string& rsWant) {
        if (n < oLines.size() && oLines[n] == rsWant) {
            ++n;
            return true;
        }
        o.strError = "line " + std::to_string(n) + ": '" + (n < oLines.size() ? oLines[n] : "") +
                     "' instead of '" + rsWant + "'";
        return false;
    };
    // Date, version, comment, timescale, scope, upscope, enddefinitions and dumpvars make eight
    // lines even without a variable. The check also covers the two header lines below that are
    // read without a bounds test.
    if (oLines.size() < 8) {
        o.strError = "too short";
        return o;
    }
    o.strDateLine = oLines[n++];
    if (!bLine("$version Quvex 6 $end"))
        return o;
    const std::string& rsComment = oLines[n++];
    // "$comment " has 9 characters and " $end" has 5, so 14 is the shortest valid line and stands
    // for an empty comment. With 13, as in "$comment $end", both parts would share one space and
    // the length size - 14 taken below would wrap around.
    if (rsComment.rfind("$comment ", 0) != 0 || rsComment.size() < 14 ||
        rsComment.substr(rsComment.size() - 5) != " $end") {
        o.strError = "comment line";
        return o;
    }
    o.strComment = rsComment.substr(9, rsComment.size() - 14);
    if (!bLine("$timescale 1 ps $end") || !bLine("$scope module QVXExport $end"))
        return o;
    o.qwTimescalePs = 1;
    const std::regex oVarLine(R"(\$var (wire|integer|real) (\d+) (\S+) +(\S+) \$end)");
    std::smatch oM;
    // The loop ends at the first line that isn't a variable definition. A malformed definition is
    // therefore reported by the $upscope check that follows.
    while (n < oLines.size() && std::regex_match(oLines[n], oM, oVarLine)) {
        o.oVars.push_back(VcdVar{oM[1], static_cast<uint32_t>(std::stoul(oM[2])), oM[3], oM[4]});
        ++n;
    }
    if (!bLine("$upscope $end") || !bLine("$enddefinitions $end") || !bLine("$dumpvars"))
        return o;
    // Identifiers declared above; an initial value or a change for any other identifier is an
    // error.
    std::map<std::string, bool> oKnown;
    for (const VcdVar& roVar : o.oVars)
        oKnown[roVar.strId] = true;
    // The closing line is matched with its leading space, which is part of the expected text.
    while (n < oLines.size() && oLines[n] != " $end") {
        std::string strValue, strId;
        if (!bValueLine(oLines[n], &strValue, &strId) || !oKnown.count(strId)) {
            o.strError = "initial value line " + oLines[n];
            return o;
        }
        o.oInitial[strId] = strValue;
        ++n;
    }
    if (!bLine(" $end"))
        return o;
    // Seeding with the initial values means that a first change which merely restates the initial
    // text is rejected too. The comparison is by text, so 32 zero digits after an initial "b0"
    // count as a change.
    std::map<std::string, std::string> oNow = o.oInitial;
    bool bFirst = true;
    uint64_t qwLast = 0;
    while (n < oLines.size()) {
        const std::string& rs = oLines[n++];
        if (rs.empty() || rs[0] != '#') {
            o.strError = "expected a time line: " + rs;
            return o;
        }
        const uint64_t qwTime = std::stoull(rs.substr(1));
        // The first step is exempt because qwLast starts at 0 and a dump may already change at
        // "#0". After that, an equal time is refused as well as a smaller one, so changes of the
        // same moment must share one time line.
        if (!bFirst && qwTime <= qwLast) {
            o.strError = "time does not grow at " + rs;
            return o;
        }
        bFirst = false;
        qwLast = qwTime;
        VcdDump::Step oStep{qwTime, {}};
        std::string strValue, strId;
        // An empty line is no problem for the [0] access, since std::string yields a null
        // character there; bValueLine then refuses the line.
        while (n < oLines.size() && oLines[n][0] != '#') {
            if (!bValueLine(oLines[n], &strValue, &strId) || !oKnown.count(strId)) {
                o.strError = "value line " + oLines[n];
                return o;
            }
            if (oNow[strId] == strValue) {
                o.strError = "unchanged value written: " + oLines[n] + " at " + rs;
                return o;
            }
            oNow[strId] = strValue;
            oStep.oValues.emplace_back(strId, strValue);
            ++n;
        }
        // This also applies to the end of the dump: a closing time line with no values behind it
        // is an error.
        if (oStep.oValues.empty()) {
            o.strError = "time line without changes: " + rs;
            return o;
        }
        o.oSteps.push_back(oStep);
    }
    return o;
}

// Highest bit first, with leading zeros: 5 in 12 digits becomes "b000000000101". The decrement
// inside the condition lets the unsigned counter reach bit 0 without wrapping in the body.
std::string strBinary(uint64_t qwValue, uint32_t dwDigits)
{
    std::string s = "b";
    for (uint32_t b = dwDigits; b-- > 0;)
        s.push_back(((qwValue >> b) & 1) ? '1' : '0');
    return s;
}

// Binary values compare by number ("b0" and "b0000" are both 0).
uint64_t qwBinaryValue(const std::string& rs)
{
    // Starts at index 1 to skip the 'b'. An empty text gives 0.
    uint64_t qw = 0;
    for (size_t i = 1; i < rs.size(); ++i)
        qw = qw * 2 + (rs[i] == '1');
    return qw;
}

// Analog values that often repeat (a held value is no change).
std::vector<int16_t> oSteppy(std::mt19937& roGen, uint32_t dwLen, int lMin, int lMax)
{
    // A new value is drawn for about one sample in three and may by chance equal the old one.
    // Until the first draw the signal stays at 0.
    std::uniform_int_distribution<int> oValue(lMin, lMax);
    std::vector<int16_t> o(dwLen);
    int16_t n = 0;
    for (uint32_t i = 0; i < dwLen; ++i) {
        if (roGen() % 3 == 0)
            n = static_cast<int16_t>(oValue(roGen));
        o[i] = n;
    }
    return o;
}

// Flips the bit at about one sample in ten, so runs of equal samples are common. The elements are
// exactly 0 or 1, which lets callers shift them straight into a word.
std::vector<uint8_t> oRareBits(std::mt19937& roGen, uint32_t dwLen)
{
    std::vector<uint8_t> o(dwLen);
    uint8_t b = 0;
    for (uint32_t i = 0; i < dwLen; ++i) {
        if (roGen() % 10 == 0)
            b ^= 1;
        o[i] = b;
    }
    return o;
}

class VcdTest : public ExportTest {
protected:
    VcdDump oExportAndParse(QVXE_FILE_HANDLE hSource, uint32_t dwParam, const std::string& rsName)
    {
        // EXPECT is used because the fatal ASSERT macros need a function returning void. The test
        // goes on after a failure here, which is why the callers assert on strError again.
        EXPECT_EQ(dwExport(hSource, QVXE_FILETYPE_VCD, rsName, dwParam), 0u);
        const std::vector<uint8_t> oBytes = oFileBytes(strTmp(rsName));
        VcdDump o = oParse(std::string(oBytes.begin(), oBytes.end()));
        EXPECT_EQ(o.strError, "");
        return o;
    }
    // Every sample of every analog variable named Ch<index> and of every
    // digital bit variable equals the source.
    void vCompareAll(const VcdDump& roDump, const SourceData& roSrc, uint64_t qwPs, const std::string& rsWidth)
    {
        const uint64_t L = roSrc.oA.empty() ? roSrc.oD[0].LenL : roSrc.oA[0].LenL;
        // Runs on through both loops: analog variables come first, then the digital ones, each in
        // source order. The last check then proves that the dump declares no further variable.
        size_t v = 0;
        for (uint32_t c = 0; c < roSrc.oA.size(); ++c, ++v) {
            ASSERT_LT(v, roDump.oVars.size());
            const VcdVar& roVar = roDump.oVars[v];
            const uint32_t dwBits = roSrc.oA[c].Resolution;
            EXPECT_EQ(roVar.dwSize, dwBits);
            char acName[16];
            // The width goes into the format string: "2" builds "Ch%02u", which names channel 7
            // "Ch07".
            std::snprintf(acName, sizeof(acName), ("Ch%0" + rsWidth + "u").c_str(), c);
            EXPECT_EQ(roVar.strName, acName);
            const std::vector<std::string> oGot = roDump.oReplay(roVar.strId, qwPs, L);
            // The dump holds two's complement digits of the channel's own width, while the source
            // value is sign-extended by the cast. The mask cuts it to size: -20 at 12 bits becomes
            // 0xFEC, or 4076. A shift by 64 would be undefined, hence the separate case.
            const uint64_t qwMask = dwBits >= 64 ? ~0ull : (1ull << dwBits) - 1;
            for (uint64_t i = 0; i < L; ++i)
                ASSERT_EQ(qwBinaryValue(oGot[i]), static_cast<uint64_t>(roSrc.oAValues[c][i]) & qwMask)
                    << roVar.strName << " sample " << i;
        }
        for (uint32_t d = 0; d < roSrc.oD.size(); ++d, ++v) {
            ASSERT_LT(v, roDump.oVars.size());
            const VcdVar& roVar = roDump.oVars[v];
            EXPECT_EQ(roVar.strKind, "wire");
            EXPECT_EQ(roVar.dwSize, 1u);
            const std::vector<std::string> oGot = roDump.oReplay(roVar.strId, qwPs, L);
            for (uint64_t i = 0; i < L; ++i)
                ASSERT_EQ(oGot[i], roSrc.oDValues[d][i] ? "1" : "0") << roVar.strName << " sample " << i;
        }
        EXPECT_EQ(v, roDump.oVars.size());
    }
};

TEST_F(VcdTest, AnalogWiresAndDigitalBitsFollowTheSource)
{
    const uint32_t L = 40000;
    std::mt19937 oGen(42);
    SourceData oSrc;
    for (uint32_t c = 0; c < 4; ++c) {
        oSrc.oA.push_back(oAnalogRecord(L"a", 12, L, 1000000));
        oSrc.oAValues.push_back(oSteppy(oGen, L, -2048, 2047));
    }
    for (uint32_t d = 0; d < 3; ++d) {
        oSrc.oD.push_back(oDigitalRecord(L"d", L, 1000000, 1));
        oSrc.oDValues.push_back(oRareBits(oGen, L));
    }
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string strLocale = std::setlocale(LC_ALL, nullptr);
    const VcdDump oDump = oExportAndParse(hSource, 0x11, "mixed.vcd");
    ASSERT_EQ(oDump.strError, "");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), strLocale) << "the process's locale is left alone";
    EXPECT_TRUE(std::regex_match(oDump.strDateLine,
                                 std::regex(R"(\$date [A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4} \$end)")))
        << oDump.strDateLine;
    EXPECT_EQ(oDump.strComment, "");
    // Identifiers in declaration order from "!".
    ASSERT_EQ(oDump.oVars.size(), 7u);
    for (size_t v = 0; v < 7; ++v)
        EXPECT_EQ(oDump.oVars[v].strId, std::string(1, static_cast<char>('!' + v)));
    EXPECT_EQ(oDump.oInitial.at("!"), "b000000000000");
    // Four analog variables take "!" to "$", so "%" is the first digital one; its initial value is
    // a bare digit without the 'b'.
    EXPECT_EQ(oDump.oInitial.at("%"), "0");
    vCompareAll(oDump, oSrc, 1000000, "1");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(VcdTest, IntegersNamesAndTimescale)
{
    // 12 channels: Ch00 to Ch11; at 3 MHz a sample lasts 333333 ps; a
    // 12-bit 5 is b000000000101.
    const uint32_t L = 50;
    SourceData oSrc;
    for (uint32_t c = 0; c < 12; ++c) {
        oSrc.oA.push_back(oAnalogRecord(L"a", 12, L, 3000000));
        std::vector<int16_t> oValues(L);
        for (uint32_t i = 0; i < L; ++i)
            oValues[i] = static_cast<int16_t>((i / 3) * (c + 1) - 20);
        oSrc.oAValues.push_back(oValues);
    }
    // Channel 0 would hold -19 at samples 3 to 5. The 5 placed here forces a change at sample 3
    // and another one back at sample 4.
    oSrc.oAValues[0][3] = 5;
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    const VcdDump oDump = oExportAndParse(hSource, 0x12, "integer.vcd");
    ASSERT_EQ(oDump.strError, "");
    for (const VcdVar& roVar : oDump.oVars)
        EXPECT_EQ(roVar.strKind, "integer");
    bool bFound = false;
    // The time is the truncated sample period times the index, 3 x 333333 = 999999, and not the
    // 1000000 that the exact period would give.
    for (const auto& roStep : oDump.oSteps)
        if (roStep.qwTime == 999999)
            for (const auto& roChange : roStep.oValues)
                bFound |= roChange.first == "!" && roChange.second == "b000000000101";
    EXPECT_TRUE(bFound) << "sample 3 of Ch00 at 999999 ps";
    vCompareAll(oDump, oSrc, 333333, "2");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(VcdTest, ManyDigitalChannelsGoInGroups)
{
    // 100 lines on one card in bit mode: four 32-bit groups instead. No
    // source card holds that many lines, so the file is prepared and
    // written through its slots, as a save does.
    const uint32_t L = 3000;
    std::mt19937 oGen(100);
    std::vector<std::vector<uint8_t>> oBits;
    for (uint32_t d = 0; d < 100; ++d)
        oBits.push_back(oRareBits(oGen, L));
    // The file is opened below with the create flag but without the overwrite flag, so a leftover
    // from an earlier run is removed first.
    std::remove(strTmp("groups.vcd").c_str());
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_VCD, wsTmp("groups.vcd"), 0x11, QVXE_OPENMODE_CREATE, &hFile), 0u);
    QVXEFileVirt* poFile = static_cast<QVXEFileVirt*>(hFile);
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumDChannels = 100;
    oInfo.BlockLen = 1000;
    ASSERT_EQ(poFile->dwPrepareFile(true, &oInfo, 1), 0u);
    const std::vector<ST_QVXE_CHINFO> oRecs(100, oDigitalRecord(L"d", L, 1000000));
    ASSERT_EQ(poFile->dwPrepareChannels(0, 0, nullptr, 100, oRecs.data()), 0u);
    std::vector<std::vector<uint32_t>> oWords(4, std::vector<uint32_t>(1000));
    for (uint32_t p = 0; p < L; p += 1000) {
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {});
        ST_QVXE_BLOCKRESULT oData;
        std::memset(&oData, 0, sizeof(oData));
        for (uint32_t d = 0; d < 100; ++d)
            oReq.adwDMask[d / 32] |= 1u << (d % 32);
        for (uint32_t w = 0; w < 4; ++w) {
            // The bits are ORed in, so the words of the previous block must be cleared first. The
            // buffers live outside the loop and are reused for all three blocks.
            std::fill(oWords[w].begin(), oWords[w].end(), 0u);
            for (uint32_t b = 0; b < 32 && w * 32 + b < 100; ++b)
                for (uint32_t i = 0; i < 1000; ++i)
                    oWords[w][i] |= uint32_t(oBits[w * 32 + b][p + i]) << b;
            oData.apdwDData[w] = oWords[w].data();
        }
        ASSERT_EQ(poFile->dwWriteFile(&oReq, &oData, 1000), 0u);
    }
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);

    const std::vector<uint8_t> oBytes = oFileBytes(strTmp("groups.vcd"));
    const VcdDump oDump = oParse(std::string(oBytes.begin(), oBytes.end()));
    ASSERT_EQ(oDump.strError, "");
    ASSERT_EQ(oDump.oVars.size(), 4u);
    for (uint32_t g = 0; g < 4; ++g) {
        const VcdVar& roVar = oDump.oVars[g];
        // Numbered as wide as the 100 channels need.
        EXPECT_EQ(roVar.strName, "Group00" + std::to_string(g));
        EXPECT_EQ(roVar.dwSize, 32u);
        EXPECT_EQ(oDump.oInitial.at(roVar.strId), "b0");
        const std::vector<std::string> oGot = oDump.oReplay(roVar.strId, 1000000, L);
        for (uint32_t i = 0; i < L; ++i) {
            uint64_t qwWant = 0;
            for (uint32_t b = 0; b < 32 && g * 32 + b < 100; ++b)
                qwWant |= uint64_t(oBits[g * 32 + b][i]) << b;
            // Changes carry all 32 digits; the initial value is "b0".
            if (oGot[i] != "b0") {
                ASSERT_EQ(oGot[i], strBinary(qwWant, 32)) << "group " << g << " sample " << i;
            } else {
                ASSERT_EQ(qwWant, 0u) << "group " << g << " sample " << i;
            }
        }
    }
}

TEST_F(VcdTest, FrequencyChannelIsReal)
{
    SourceData oSrc;
    ST_QVXE_CHINFO oRec = oAnalogRecord(L"fft", 16, 4, 1000000);
    oRec.Flags = QVXE_CHFLAG_FREQUENCY;
    oSrc.oA.push_back(oRec);
    oSrc.oAValues.push_back({0, 3, 3, -2});
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    const VcdDump oDump = oExportAndParse(hSource, 0x11, "real.vcd");
    ASSERT_EQ(oDump.strError, "");
    ASSERT_EQ(oDump.oVars.size(), 1u);
    EXPECT_EQ(oDump.oVars[0].strKind, "real");
    EXPECT_EQ(oDump.oInitial.at("!"), "r0");
    // Four samples give two steps: the 0 equals the initial value, the second 3 repeats the first,
    // and only samples 1 and 3 bring something new.
    ASSERT_EQ(oDump.oSteps.size(), 2u);
    EXPECT_EQ(oDump.oSteps[0].qwTime, 1000000u);
    EXPECT_EQ(oDump.oSteps[0].oValues[0].second, "r3.0000000000000000");
    EXPECT_EQ(oDump.oSteps[1].qwTime, 3000000u);
    EXPECT_EQ(oDump.oSteps[1].oValues[0].second, "r-2.0000000000000000");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(VcdTest, CardsWrittenOneAfterAnotherStayInTimeOrder)
{
    // Two cards of two channels: the save writes each step card by card;
    // the dump still runs forward in time and holds every sample.
    const uint32_t L = 70000;
    std::mt19937 oGen(7);
    SourceData oSrc;
    for (uint32_t c = 0; c < 4; ++c) {
        // c / 2 puts channels 0 and 1 on card 0 and channels 2 and 3 on card 1.
        oSrc.oA.push_back(oAnalogRecord(L"a", 16, L, 1000000, c / 2));
        oSrc.oAValues.push_back(oSteppy(oGen, L, -32768, 32767));
    }
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    // If the cards' changes were written one card after the other, the second card would start
    // again at an earlier time and oParse would report that time does not grow.
    const VcdDump oDump = oExportAndParse(hSource, 0x11, "cards.vcd");
    ASSERT_EQ(oDump.strError, "");
    vCompareAll(oDump, oSrc, 1000000, "1");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(VcdTest, ReadingAndFailedWritesAreReported)
{
    // Opened for reading, the format answers 6.
    {
        // The temporary stream is closed at the end of this statement, so the file exists with its
        // content before it is opened below.
        std::ofstream(strTmp("exists.vcd")) << "x";
        // The handle starts with a non-null value, its own address, so that the null check
        // afterwards proves the failed open has reset it.
        QVXE_FILE_HANDLE hFile = &hFile;
        EXPECT_EQ(dwOpenDisk(QVXE_FILETYPE_VCD, wsTmp("exists.vcd"), 0x11, QVXE_OPENMODE_READ, &hFile), 6u);
        EXPECT_EQ(hFile, nullptr);
    }
    // A disk that takes nothing: the save fails with the disk-full code.
    SourceData oSrc;
    oSrc.oA.push_back(oAnalogRecord(L"a", 16, 10, 1000000));
    oSrc.oAValues.push_back(std::vector<int16_t>(10, 1));
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    QVXE_FILE_HANDLE hDest = nullptr;
    // On Linux /dev/full can be opened normally but fails writes with "no space left", so the open
    // must succeed and the error shows up in the save.
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_VCD, L"/dev/full", 0x11, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                         &hDest),
              0u);
    EXPECT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr), 0x30012u);
    QVXFile_dwCloseFile(m_hEngine, hDest);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

}  // namespace
