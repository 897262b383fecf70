// SPDX-License-Identifier: GPL-3.0-or-later
// The ASCII format: number text without locales, the writer's exact text
// for every layout option, the column header block, side files and the
// clipboard, layout detection of hand-written and foreign files, the
// import callback and header file, and round trips through save-as that
// compare every sample (and the text of a second export).
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "file_fixture.h"
#include "qvxe_file_ascii.h"
#include "qvxe_importparam.h"
#include "qvxe_numtext.h"
#include "qvx_testpaths.h"

namespace {

using A = QVXEFileASCII;

// Each test builds its paths here, so they share one directory and the prefix ascii_. A test that
// runs beside others needs a strName of its own, or two processes write the same file.
std::string strTmp(const std::string& strName)
{
    return std::string(QVX_TEST_TMPDIR) + "/ascii_" + strName;
}

// Widens char by char without decoding, which is right for plain 7-bit paths. A path with UTF-8
// bytes would come out as different characters.
std::wstring wsOf(const std::string& str)
{
    return std::wstring(str.begin(), str.end());
}

// Binary mode keeps CR and CRLF as they are in the file, which the exact text comparisons depend
// on. A file that cannot be opened reads as an empty text, just like an empty file.
std::string strRead(const std::string& strPath)
{
    std::ifstream oIn(strPath, std::ios::binary);
    std::stringstream oText;
    oText << oIn.rdbuf();
    return oText.str();
}

// Replaces the old content and writes the line ends unchanged. The stream closes on return, so a
// reader opened afterwards sees the whole text.
void vWrite(const std::string& strPath, const std::string& strText)
{
    std::ofstream oOut(strPath, std::ios::binary | std::ios::trunc);
    oOut << strText;
}

bool bExists(const std::string& strPath)
{
    return std::ifstream(strPath).good();
}

// Right-aligns a cell in n characters: R("0.500") is ten blanks and five characters. A longer text
// comes back unchanged; the comparison in front of the subtraction keeps the unsigned difference
// from wrapping around.
std::string R(const std::string& str, size_t n = 15)
{
    return std::string(n > str.size() ? n - str.size() : 0, ' ') + str;
}

// The record points at rwsPath: keep it alive until the open.
ST_QVXE_OPENPARAM oParam(const std::wstring& rwsPath, uint32_t dwSetup, uint32_t dwPrecision,
                         QVXE_IMPORT_CALLBACK pfnCallback = nullptr)
{
    ST_QVXE_OPENPARAM o;
    std::memset(&o, 0, sizeof(o));
    // Only the pointer is stored. A temporary std::wstring as argument would leave it dangling as
    // soon as the statement of the call ends.
    o.pwszPath = rwsPath.c_str();
    o.adwFormat[0] = dwSetup;
    // The precision travels in a single byte, so it is cut to 0 to 255.
    o.abFormat[8] = static_cast<uint8_t>(dwPrecision);
    o.pvImportCallback = reinterpret_cast<void*>(pfnCallback);
    return o;
}

// Describes a 1000 Hz channel in volts with a symmetric range. The post-trigger length equals the
// whole length, so sample 0 lies at x = 0, as the expected x columns of the writer tests show.
ST_QVXE_CHINFO oRecord(uint32_t dwCard, uint64_t qwLen, const wchar_t* pwszName, double dMaxRange = 1.0,
                       uint32_t dwMaxADC = 32768, uint32_t dwResolution = 16)
{
    ST_QVXE_CHINFO o;
    std::memset(&o, 0, sizeof(o));
    o.CardIdx = dwCard;
    // The 64-bit length is split into two 32-bit words; qwJoinHL puts such a pair together again
    // in the tests that read a record back.
    o.LenH = dwHighWord(qwLen);
    o.LenL = dwLowWord(qwLen);
    o.PostH = dwHighWord(qwLen);
    o.PostL = dwLowWord(qwLen);
    o.Samplerate = 1000;
    o.Resolution = dwResolution;
    o.MaxADCValue = dwMaxADC;
    o.MaxRange = dMaxRange;
    o.MinRange = -dMaxRange;
    // Whole millivolts, cut toward zero: 1.0 gives 1000, but 0.0005 gives 0. Tests with tiny
    // ranges therefore differ from zero only in MaxRange and MinRange.
    o.OrigMaxRange = static_cast<int32_t>(dMaxRange * 1000);
    o.OrigMinRange = -o.OrigMaxRange;
    vSetWideText(o.Name, 32, pwszName);
    vSetWideText(o.XUnit, 5, L"s");
    vSetWideText(o.YUnit, 5, L"V");
    return o;
}

// The first line where two texts differ (empty when equal), so that a
// failure shows one line, not two files.
std::string strFirstDifference(const std::string& strA, const std::string& strB)
{
    // Reads both texts in step, line by line, and returns at the first mismatch; the loop has no
    // other end than the two returns.
    std::istringstream oA(strA), oB(strB);
    std::string strLineA, strLineB;
    for (int iLine = 1;; ++iLine) {
        const bool bA = static_cast<bool>(std::getline(oA, strLineA));
        const bool bB = static_cast<bool>(std::getline(oB, strLineB));
        // getline drops the line end, so "a\nb\n" and "a\nb" yield the same lines. Comparing the
        // sizes is what still tells them apart.
        if (!bA && !bB)
            return strA.size() == strB.size() ? "" : "texts differ in their last line end";
        // The flags are compared first because a stream that has run out may leave its old line in
        // the string, which could then look equal to the other one.
        if (bA != bB || strLineA != strLineB)
            return "line " + std::to_string(iLine) + ": \"" + (bA ? strLineA : "<end>") + "\" against \"" +
                   (bB ? strLineB : "<end>") + "\"";
    }
}

// One card per entry: its analog and digital records.
struct Card {
    std::vector<ST_QVXE_CHINFO> oA, oD;
};

// Brings an opened writer to the point where it takes data: dwPrepareFile once with the channel
// totals of all cards, then dwPrepareChannels for each card in rising order. The first error ends
// the sequence and is returned, so a caller can test for a refusal such as QVXE_ERR_CHANNEL_COUNT.
uint32_t dwPrepareWriter(A& roFile, const std::vector<Card>& roCards)
{
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    for (const Card& roCard : roCards) {
        // The file is told the sums over the cards, while dwPrepareChannels later gets the counts
        // of one card.
        oInfo.NumAChannels += static_cast<uint32_t>(roCard.oA.size());
        oInfo.NumDChannels += static_cast<uint32_t>(roCard.oD.size());
    }
    oInfo.BlockLen = 4096;
    uint32_t dwErr = roFile.dwPrepareFile(true, &oInfo, static_cast<uint32_t>(roCards.size()));
    for (uint32_t c = 0; c < roCards.size() && !dwErr; ++c)
        dwErr = roFile.dwPrepareChannels(c, static_cast<uint32_t>(roCards[c].oA.size()), roCards[c].oA.data(),
                                         static_cast<uint32_t>(roCards[c].oD.size()), roCards[c].oD.data());
    return dwErr;
}

// A write request of analog channels [a0, a0 + na) and digital [d0, d0 + nd).
ST_QVXE_BLOCKREQUEST oReq(uint64_t qwPos, uint32_t a0, uint32_t na, uint32_t d0 = 0, uint32_t nd = 0)
{
    // Channels are numbered across the whole file, and each mask word holds 32 of them. With d0 =
    // 0 and nd = 40, word 0 becomes all ones and word 1 becomes 0xFF. Zero counts leave the masks
    // empty.
    ST_QVXE_BLOCKREQUEST o;
    std::memset(&o, 0, sizeof(o));
    o.dwType = QVXE_REQ_DATA;
    o.dwPosH = dwHighWord(qwPos);
    o.dwPosL = dwLowWord(qwPos);
    for (uint32_t a = a0; a < a0 + na; ++a)
        o.adwAMask[a / 32] |= 1u << (a % 32);
    for (uint32_t d = d0; d < d0 + nd; ++d)
        o.adwDMask[d / 32] |= 1u << (d % 32);
    return o;
}

// The canonical two channels of the writer table: raw samples 16384 and
// -32768 (y 0.5, -1), -8192 and 3277 (y -0.25, 0.100006).
const std::vector<int16_t> kCh0 = {16384, -32768};
// Both vectors must keep the same length, since sample i of each lands on line i and the block is
// written with a fixed count of 2.
const std::vector<int16_t> kCh1 = {-8192, 3277};

// Writes the canonical block with the setup and returns the file's text.
std::string strWriteCanonical(uint32_t dwSetup, uint32_t dwPrecision, uint32_t* pdwErr = nullptr)
{
    // Test cases may run in parallel processes: one file per test.
    const ::testing::TestInfo* poInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized tests carry a slash in the suite name and in the test name. Left in, it would
    // point into a directory that does not exist, hence the replacement. The setup number in the
    // path keeps two calls from one test apart.
    std::string strName = std::string(poInfo->test_suite_name()) + "_" + poInfo->name();
    std::replace(strName.begin(), strName.end(), '/', '_');
    const std::string strPath = strTmp("table_" + strName + "_" + std::to_string(dwSetup) + ".txt");
    const std::wstring wsPath = wsOf(strPath);
    qvxtest::TestHost oHost;
    ST_QVXE_OPENPARAM oPar = oParam(wsPath, dwSetup, dwPrecision);
    uint32_t dwErr;
    {
        // The inner scope ends the writer's life before the text is read, so nothing can still sit
        // in a buffer of the object.
        A oFile(&oHost, &oPar, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
        dwErr = oFile.dwOpen();
        if (!dwErr)
            dwErr = dwPrepareWriter(oFile, {{{oRecord(0, 2, L"ch0"), oRecord(0, 2, L"ch1")}, {}}});
        if (!dwErr) {
            ST_QVXE_BLOCKREQUEST oR = oReq(0, 0, 2);
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            // The block result holds plain void pointers because reading and writing share the
            // record; the cast only removes const for the hand-over.
            oData.apvAData[0] = const_cast<int16_t*>(kCh0.data());
            oData.apvAData[1] = const_cast<int16_t*>(kCh1.data());
            dwErr = oFile.dwWriteBlock(&oR, &oData, 2, false);
        }
        // The file is closed after a failure too, but the earlier error wins over the result of
        // the close.
        const uint32_t dwClose = oFile.dwClose(false);
        if (!dwErr)
            dwErr = dwClose;
    }
    // A caller that passes pdwErr judges the error itself. Otherwise an error fails the test
    // without stopping it, and whatever reached the file is still returned for the comparison.
    if (pdwErr)
        *pdwErr = dwErr;
    else
        EXPECT_EQ(dwErr, 0u);
    return strRead(strPath);
}

// ---- number text ----

TEST(AsciiNumText, FixedAndScientificMatchCPrintf)
{
    // printf in the "C" locale is the oracle (this test never changes the
    // locale, which starts as "C").
    std::mt19937_64 oRng(20240611);
    // Multiplied by 10 to the power of -12 to 15, these numbers cover tiny fractions as well as
    // values with fifteen digits before the point.
    std::uniform_real_distribution<double> oUnit(-1.0, 1.0);
    std::uniform_int_distribution<int> oExp(-12, 15);
    // The reference buffer has to hold the longest fixed text below: 1e300 with 255 decimals takes
    // 301 digits, a point and 255 more, 557 characters in all.
    char acMine[qvxnum::kMaxNumberText + 1], acRef[1024];
    for (int i = 0; i < 20000; ++i) {
        const double d = oUnit(oRng) * std::pow(10.0, oExp(oRng));
        // Cycles through 0 to 18 decimals, so each count meets more than a thousand random values.
        const uint32_t p = static_cast<uint32_t>(i % 19);
        // The formatter returns a length, and the comparison builds its string from it, so the
        // check does not rely on a terminating zero.
        size_t n = qvxnum::nFormatFixed(acMine, d, p);
        std::snprintf(acRef, sizeof(acRef), "%.*f", static_cast<int>(p), d);
        ASSERT_EQ(std::string(acMine, n), acRef) << d << " with " << p << " decimals";
        n = qvxnum::nFormatScientific(acMine, d, p);
        std::snprintf(acRef, sizeof(acRef), "%.*e", static_cast<int>(p), d);
        ASSERT_EQ(std::string(acMine, n), acRef) << d;
    }
    // Halves (the rounding ties), negative zero and very many decimals.
    for (double d : {0.5, 1.5, 2.5, -0.5, 0.125, 2.675, -0.0, 1e300, 123456789.0})
        for (uint32_t p : {0u, 1u, 2u, 3u, 40u, 255u}) {
            // printf rounds the exact binary value, and the formatter has to agree. 0.125 with two
            // decimals is a true tie, whereas 2.675 is stored slightly below its decimal text and
            // gives 2.67. Negative zero must keep its sign.
            const size_t n = qvxnum::nFormatFixed(acMine, d, p);
            std::snprintf(acRef, sizeof(acRef), "%.*f", static_cast<int>(p), d);
            EXPECT_EQ(std::string(acMine, n), acRef) << d << " with " << p << " decimals";
        }
}

TEST(AsciiNumText, IntegersMatchCPrintf)
{
    char acMine[qvxnum::kMaxNumberText + 1], acRef[64];
    std::mt19937_64 oRng(7);
    // Pairs such as 9 and 10 or 99 and 100 sit on both sides of a new digit. The last ones reach
    // the 20 digits of the largest 64-bit value.
    std::vector<uint64_t> voValues = {0, 1, 9, 10, 99, 100, 101, 999, 1000, 65535, 4294967295ull,
                                      9999999999999999999ull, 10000000000000000000ull, ~uint64_t(0)};
    // Shifting by 0 to 63 bits spreads the random values over all magnitudes; without it nearly
    // all would have 19 or 20 digits. The modulo also keeps the shift below the width of the type,
    // where it is defined.
    for (int i = 0; i < 2000; ++i)
        voValues.push_back(oRng() >> (i % 64));
    for (uint64_t qw : voValues) {
        size_t n = qvxnum::nFormatUnsigned(acMine, qw);
        std::snprintf(acRef, sizeof(acRef), "%llu", static_cast<unsigned long long>(qw));
        ASSERT_EQ(std::string(acMine, n), acRef);
        // The first value reuses the bit pattern and may be negative, for example -1 for the
        // largest unsigned one. The second halves before it negates, so the number fits into
        // int64_t and the negation cannot overflow.
        for (int64_t ll : {static_cast<int64_t>(qw), -static_cast<int64_t>(qw >> 1)}) {
            n = qvxnum::nFormatSigned(acMine, ll, true);
            std::snprintf(acRef, sizeof(acRef), "%+lld", static_cast<long long>(ll));
            ASSERT_EQ(std::string(acMine, n), acRef);
            n = qvxnum::nFormatSigned(acMine, ll, false);
            std::snprintf(acRef, sizeof(acRef), "%lld", static_cast<long long>(ll));
            ASSERT_EQ(std::string(acMine, n), acRef);
        }
    }
    // The magnitude of INT64_MIN does not fit into int64_t, so a formatter that simply negated its
    // argument would overflow here.
    const size_t n = qvxnum::nFormatSigned(acMine, INT64_MIN, true);
    EXPECT_EQ(std::string(acMine, n), "-9223372036854775808");
}

// A point groups the thousands and a comma starts the decimals. 999.9996 with three decimals is
// the telling case: rounding carries into a fourth digit, so the grouping has to look at the
// rounded number, giving 1.000,000. Digits after the comma are not grouped, as 0,0010000000000
// shows.
TEST(AsciiNumText, GermanConventionsWithoutAnyLocale)
{
    char ac[qvxnum::kMaxNumberText];
    const struct {
        double d;
        uint32_t p;
        const char* psz;
    } kCases[] = {{1234.5, 2, "1.234,50"},      {-1234567.891, 3, "-1.234.567,891"}, {0.001, 13, "0,0010000000000"},
                  {999.9996, 3, "1.000,000"},   {-0.25, 3, "-0,250"},                {1234.0, 0, "1.234"},
                  {12.0, 1, "12,0"}};
    for (const auto& ro : kCases)
        EXPECT_EQ(std::string(ac, qvxnum::nFormatFixedGerman(ac, ro.d, ro.p)), ro.psz);
    double d = 0;
    // The way back ignores the grouping points and takes the comma as the decimal sign, so the
    // formatter's own text can be parsed again.
    ASSERT_TRUE(qvxnum::bParseGermanDouble("-1.234.567,891", &d));
    EXPECT_DOUBLE_EQ(d, -1234567.891);
    ASSERT_TRUE(qvxnum::bParseGermanDouble("0,5", &d));
    EXPECT_DOUBLE_EQ(d, 0.5);
}

TEST(AsciiNumText, ParsersTakeWholeFieldsOnly)
{
    double d = 0;
    int64_t ll = 0;
    uint64_t qw = 0;
    // One leading plus is accepted, which matters because the signed format writes it. The refused
    // texts below cover empty fields, a sign without digits or with a second sign, blanks on
    // either side, a decimal comma, and 1e999, which exceeds the range of a double.
    EXPECT_TRUE(qvxnum::bParseDouble("+0.25", &d));
    EXPECT_DOUBLE_EQ(d, 0.25);
    EXPECT_TRUE(qvxnum::bParseDouble("-2.5e-03", &d));
    EXPECT_DOUBLE_EQ(d, -0.0025);
    for (const char* psz : {"", "+", "1.2.3", " 1", "1 ", "0,5", "+-1", "1e999", "abc"})
        EXPECT_FALSE(qvxnum::bParseDouble(psz, &d)) << psz;
    EXPECT_TRUE(qvxnum::bParseSigned("+5", &ll));
    EXPECT_EQ(ll, 5);
    // The smallest value parses, and one beyond the largest is refused instead of being clamped or
    // wrapped.
    EXPECT_TRUE(qvxnum::bParseSigned("-9223372036854775808", &ll));
    EXPECT_FALSE(qvxnum::bParseSigned("9223372036854775808", &ll));
    EXPECT_TRUE(qvxnum::bParseUnsigned("ffffffffffffffff", 16, &qw));
    EXPECT_EQ(qw, ~uint64_t(0));
    // A minus sign is an error here, unlike with strtoull, which would wrap -1 to the largest
    // value. In the next line the digit 2 is refused because it does not exist in base 2.
    EXPECT_FALSE(qvxnum::bParseUnsigned("-1", 10, &qw));
    EXPECT_FALSE(qvxnum::bParseUnsigned("102", 2, &qw));
}

// ---- writer ----

struct WriterCase {
    // Becomes part of the generated test name, so it may hold only letters, digits and underscores
    // and must be unique within the table.
    const char* pszName;
    uint32_t dwSetup;
    uint32_t dwPrecision;
    // The complete file, line ends included.
    std::string strText;
};

class AsciiWriterTable : public ::testing::TestWithParam<WriterCase> {};

TEST_P(AsciiWriterTable, WritesExactText)
{
    EXPECT_EQ(strWriteCanonical(GetParam().dwSetup, GetParam().dwPrecision), GetParam().strText);
}

// Fills up a hex cell in the fixed layout: 13 blanks and the six characters of 0x4000 make 19,
// against the 15 characters that R gives a decimal cell.
const std::string B13(13, ' ');

// Each case writes raw 16384, -8192 and then -32768, 3277. Raw notations show the 16-bit pattern:
// -8192 is 0xe000 and 0o160000. Hex is padded to four digits (0x0ccd), binary and octal are not.
// The x cells keep 13 decimals whatever the precision, and sample 1 at 1000 Hz is 0.0010000000000.
// Without any value cells each sample still gives an empty line, and a line-end setting outside
// the known ones falls back to LF.
INSTANTIATE_TEST_SUITE_P(
    Options, AsciiWriterTable,
    ::testing::Values(
        WriterCase{"y_space_dot_lf", A::kValuesY | A::kColSpace | A::kFormatDot | A::kWrapLF, 3,
                   "0.500 -0.250\n-1.000 0.100\n"},
        WriterCase{"xy_tab_comma_cr", A::kValuesXY | A::kColTab | A::kFormatComma | A::kWrapCR, 2,
                   "0,0000000000000\t0,50\t-0,25\r0,0010000000000\t-1,00\t0,10\r"},
        WriterCase{"iy_semicolon_signed_crlf", A::kValuesIY | A::kColSemicolon | A::kFormatSigned | A::kWrapCRLF,
                   3, "0;+16384;-8192\r\n1;-32768;+3277\r\n"},
        WriterCase{"ixy_colon_hex_lf", A::kValuesIXY | A::kColColon | A::kFormatHex | A::kWrapLF, 3,
                   "0:0.0000000000000:0x4000:0xe000\n1:0.0010000000000:0x8000:0x0ccd\n"},
        WriterCase{"y_comma_scient", A::kValuesY | A::kColComma | A::kFormatScient | A::kWrapLF, 3,
                   "5.000e-01, -2.500e-01\n-1.000e+00, 1.000e-01\n"},
        WriterCase{"y_space_bin", A::kValuesY | A::kColSpace | A::kFormatBin | A::kWrapLF, 3,
                   "0b100000000000000 0b1110000000000000\n0b1000000000000000 0b110011001101\n"},
        WriterCase{"y_space_oct", A::kValuesY | A::kColSpace | A::kFormatOct | A::kWrapLF, 3,
                   "0o40000 0o160000\n0o100000 0o6315\n"},
        WriterCase{"iy_fixed_dot", A::kValuesIY | A::kColFixed | A::kFormatDot | A::kWrapLF, 3,
                   R("0") + " " + R("0.500") + R("-0.250") + "\n" + R("1") + " " + R("-1.000") + R("0.100") +
                       "\n"},
        WriterCase{"xy_fixed_hex_crlf", A::kValuesXY | A::kColFixed | A::kFormatHex | A::kWrapCRLF, 3,
                   "0.0000000000000 " + B13 + "0x4000" + B13 + "0xe000\r\n0.0010000000000 " + B13 + "0x8000" +
                       B13 + "0x0ccd\r\n"},
        // Cells wider than the fixed width keep a blank between them.
        WriterCase{"y_fixed_wide", A::kValuesY | A::kColFixed | A::kFormatDot | A::kWrapLF, 14,
                   "0.50000000000000 -0.25000000000000\n-1.00000000000000 0.10000610351562\n"},
        WriterCase{"values_0_no_cells", A::kColSpace | A::kFormatDot | A::kWrapLF, 3, "\n\n"},
        WriterCase{"other_wordwrap_is_lf", A::kValuesY | A::kColSpace | A::kFormatSigned | 0x8000000, 0,
                   "+16384 -8192\n-32768 +3277\n"}),
    [](const ::testing::TestParamInfo<WriterCase>& ro) { return std::string(ro.param.pszName); });

TEST(AsciiWriter, IndexXAndValuesLineAndGermanGrouping)
{
    // Sample 5 at x 0.001 s (5000 Hz) with y 0.5 and -0.25; then 1234.5 in
    // German conventions.
    const std::string strPath = strTmp("example.txt");
    const std::wstring wsPath = wsOf(strPath);
    qvxtest::TestHost oHost;
    for (int iCase = 0; iCase < 2; ++iCase) {
        // The cases share one path, so the second run also relies on the open replacing the first
        // file.
        const uint32_t dwSetup = iCase == 0 ? A::kValuesIXY | A::kColComma | A::kFormatDot | A::kWrapCRLF
                                            : A::kValuesY | A::kColSpace | A::kFormatComma | A::kWrapLF;
        ST_QVXE_OPENPARAM oPar = oParam(wsPath, dwSetup, iCase == 0 ? 3 : 2);
        {
            A oFile(&oHost, &oPar, 6);
            ASSERT_EQ(oFile.dwOpen(), 0u);
            // Raw 16384 is half of 32768, so a range of 2469 gives 16384 * 2469 / 32768 = 1234.5,
            // a number large enough to need a grouping point.
            ST_QVXE_CHINFO oA = oRecord(0, 10, L"a", iCase == 0 ? 1.0 : 2469.0);
            ST_QVXE_CHINFO oB = oRecord(0, 10, L"b");
            oA.Samplerate = oB.Samplerate = 5000;
            ASSERT_EQ(dwPrepareWriter(oFile, {{{oA, oB}, {}}}), 0u);
            const int16_t an0[] = {16384}, an1[] = {-8192};
            // The block starts at sample 5 although nothing was written before it. Index and x
            // follow the position of the request, not a count of lines: 5 / 5000 Hz = 0.001 s.
            ST_QVXE_BLOCKREQUEST oR = oReq(5, 0, 2);
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.apvAData[0] = const_cast<int16_t*>(an0);
            oData.apvAData[1] = const_cast<int16_t*>(an1);
            ASSERT_EQ(oFile.dwWriteBlock(&oR, &oData, 1, false), 0u);
            ASSERT_EQ(oFile.dwClose(false), 0u);
        }
        EXPECT_EQ(strRead(strPath), iCase == 0 ? "5, 0.0010000000000, 0.500, -0.250\r\n" : "1.234,50 -0,25\n");
    }
}

TEST(AsciiWriter, ColumnHeaderBlock)
{
    // The first column belongs to x: it is titled X and then repeats the x unit down the block,
    // while the last column names each row. Two empty lines separate the block from the samples.
    const std::string strText =
        strWriteCanonical(A::kValuesXY | A::kColComma | A::kFormatDot | A::kWrapLF | A::kHeader, 3);
    EXPECT_EQ(strText,
              "X, ch0, ch1, (Name)\n"
              "s, s, s, (XUnit)\n"
              "s, V, V, (YUnit)\n"
              "s, 1.000000, 1.000000, (MaxRange)\n"
              "s, -1.000000, -1.000000, (MinRange)\n"
              "s, 1000, 1000, (OrigMaxRange)\n"
              "s, -1000, -1000, (OrigMinRange)\n"
              "s, 1000, 1000, (SampleRate)\n"
              "s, 32768, 32768, (MaxADCValue)\n"
              "s, 2, 2, (Post)\n"
              "s, 0, 0, (TrigDelay)\n\n\n"
              "0.0000000000000, 0.500, -0.250\n"
              "0.0010000000000, -1.000, 0.100\n");
    const std::string strFixed =
        strWriteCanonical(A::kValuesIY | A::kColFixed | A::kFormatDot | A::kWrapLF | A::kHeader, 3);
    // Four cells of 15 characters and the line end make 61. Unlike the data lines of this layout,
    // the title line has no extra blank behind its first cell.
    EXPECT_EQ(strFixed.substr(0, 61), R("Index") + R("ch0") + R("ch1") + R("(Name)") + "\n");
}

// The range normally shows six decimals, and a range of 0 does so too. Half a millionth would
// hardly be visible that way, so the expected line then has nine: 0.000000500.
TEST(AsciiWriter, RangeLineDecimalsFollowTheFirstChannel)
{
    const std::string strPath = strTmp("range.txt");
    const std::wstring wsPath = wsOf(strPath);
    qvxtest::TestHost oHost;
    const struct {
        double dRange;
        const char* pszLine;
    } kCases[] = {{0.0000005, "0.000000500 (MaxRange)"}, {0.0005, "0.000500 (MaxRange)"},
                  {1.0, "1.000000 (MaxRange)"},      {0.0, "0.000000 (MaxRange)"}};
    for (const auto& ro : kCases) {
        // The setup names no line end, yet the search below expects LF.
        ST_QVXE_OPENPARAM oPar = oParam(wsPath, A::kValuesY | A::kColSpace | A::kFormatDot | A::kHeader, 3);
        {
            A oFile(&oHost, &oPar, 6);
            ASSERT_EQ(oFile.dwOpen(), 0u);
            ASSERT_EQ(dwPrepareWriter(oFile, {{{oRecord(0, 1, L"a", ro.dRange)}, {}}}), 0u);
            // No sample is written, so the header block has to come from the preparation or the
            // close alone.
            oFile.dwClose(false);
        }
        // The line ends on both sides of the pattern pin the whole line. Otherwise a longer number
        // that merely ends in the same digits would match.
        EXPECT_NE(strRead(strPath).find(std::string("\n") + ro.pszLine + "\n"), std::string::npos) << ro.dRange;
    }
}

TEST(AsciiWriter, RawNotationsBySampleType)
{
    // hex by the block's sample type; 8-bit channels keep their sample in
    // the lower byte (0x01FF is -1).
    const std::string strPath = strTmp("raw.txt");
    const std::wstring wsPath = wsOf(strPath);
    qvxtest::TestHost oHost;
    const struct {
        uint32_t dwFormat;
        int32_t lType;
        uint32_t dwResolution;
        const char* pszText;
    } kCases[] = {{A::kFormatHex, QVXE_SAMPLES_INT16, 16, "0xffff\n0x0005\n"},
                  {A::kFormatHex, QVXE_SAMPLES_INT32, 32, "0xffffffff\n0x00000005\n"},
                  {A::kFormatSigned, QVXE_SAMPLES_INT16, 8, "-1\n+5\n"},
                  {A::kFormatSigned, QVXE_SAMPLES_INT32, 32, "-1\n+5\n"}};
    for (const auto& ro : kCases) {
        ST_QVXE_OPENPARAM oPar = oParam(wsPath, A::kValuesY | A::kColSpace | ro.dwFormat, 3);
        {
            A oFile(&oHost, &oPar, 6);
            ASSERT_EQ(oFile.dwOpen(), 0u);
            ASSERT_EQ(dwPrepareWriter(oFile, {{{oRecord(0, 2, L"a", 1.0, 128, ro.dwResolution)}, {}}}), 0u);
            // As a 16-bit number 0x01FF is 511. The expected -1 appears only if the writer drops
            // the upper byte and extends the sign of the lower one.
            const int16_t an[] = {ro.dwResolution == 8 ? int16_t(0x01FF) : int16_t(-1), 5};
            const int32_t al[] = {-1, 5};
            ST_QVXE_BLOCKREQUEST oR = oReq(0, 0, 1);
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = ro.lType;
            // The writer sees an untyped pointer and must go by lSampleType. A mismatch between
            // the two would make it read the wrong width, so both come from the same case entry.
            oData.apvAData[0] = ro.lType == QVXE_SAMPLES_INT32 ? static_cast<void*>(const_cast<int32_t*>(al))
                                                               : static_cast<void*>(const_cast<int16_t*>(an));
            ASSERT_EQ(oFile.dwWriteBlock(&oR, &oData, 2, false), 0u);
            ASSERT_EQ(oFile.dwClose(false), 0u);
        }
        EXPECT_EQ(strRead(strPath), ro.pszText);
    }
}

TEST(AsciiWriter, CardsDigitalWordAndFailures)
{
    const std::string strPath = strTmp("cards.txt");
    const std::wstring wsPath = wsOf(strPath);
    qvxtest::TestHost oHost;
    ST_QVXE_OPENPARAM oPar = oParam(wsPath, A::kValuesY | A::kColSpace | A::kFormatSigned | A::kWrapLF, 0);
    {
        A oFile(&oHost, &oPar, 6);
        ASSERT_EQ(oFile.dwOpen(), 0u);
        // Card 0: one analog channel; card 1: one analog and 40 digital.
        Card oC0{{oRecord(0, 2, L"a")}, {}}, oC1{{oRecord(1, 2, L"b")}, {}};
        // Forty digital channels need two 32-bit words per sample, yet they end up in a single
        // column.
        for (uint32_t d = 0; d < 40; ++d)
            oC1.oD.push_back(oRecord(1, 2, L"d", 3.0, 1, 1));
        ASSERT_EQ(dwPrepareWriter(oFile, {oC0, oC1}), 0u);
        const int16_t an0[] = {1, 2}, an1[] = {-3, -4};
        uint32_t adwLo[] = {0, 0}, adwHi[] = {2, 0x80};  // channel 33 alone; then channel 39
        ST_QVXE_BLOCKRESULT oData;
        std::memset(&oData, 0, sizeof(oData));
        // A request that matches no card changes nothing.
        ST_QVXE_BLOCKREQUEST oR = oReq(0, 0, 2);
        oData.apvAData[0] = const_cast<int16_t*>(an0);
        oData.apvAData[1] = const_cast<int16_t*>(an1);
        // The request names the analog channels of both cards but none of the digital ones, so it
        // is not the share of either card. It returns success and has no effect on the file.
        EXPECT_EQ(oFile.dwWriteFile(&oR, &oData, 2), 0u);
        // The first card's share writes nothing yet.
        oR = oReq(0, 0, 1);
        // A line needs the values of every card, so the first share has to wait inside the writer
        // until the second card has delivered the same samples.
        EXPECT_EQ(oFile.dwWriteFile(&oR, &oData, 2), 0u);
        EXPECT_EQ(strRead(strPath), "");
        oR = oReq(0, 1, 1, 0, 40);
        // The data slots count the channels of the request, not those of the file: channel 1 is
        // the only analog one requested here and so goes into slot 0.
        oData.apvAData[0] = const_cast<int16_t*>(an1);
        oData.apdwDData[0] = adwLo;
        oData.apdwDData[1] = adwHi;
        EXPECT_EQ(oFile.dwWriteFile(&oR, &oData, 2), 0u);
        // Both cards stand at 2 once their shares have met and the two lines are complete.
        EXPECT_EQ(oFile.qwGetWritePosition(0, 0), 2u);
        EXPECT_EQ(oFile.qwGetWritePosition(1, 0), 2u);
        EXPECT_EQ(oFile.dwClose(false), 0u);
    }
    // The two digital words join to one number with the second word on top: 2 gives 2^33 =
    // 8589934592 and 0x80 gives 2^39 = 549755813888.
    EXPECT_EQ(strRead(strPath), "+1 -3 +8589934592\n+2 -4 +549755813888\n");

    // More than 16 analog channels on a card; a format outside its table.
    {
        A oFile(&oHost, &oPar, 6);
        ASSERT_EQ(oFile.dwOpen(), 0u);
        std::vector<ST_QVXE_CHINFO> oMany(17, oRecord(0, 2, L"x"));
        EXPECT_EQ(dwPrepareWriter(oFile, {{oMany, {}}}), QVXE_ERR_CHANNEL_COUNT);
    }
    // This format value passes the open and the preparation; the refusal comes only when samples
    // have to be turned into text.
    ST_QVXE_OPENPARAM oBad = oParam(wsPath, A::kValuesY | A::kColSpace | 0x80000, 0);
    {
        A oFile(&oHost, &oBad, 6);
        ASSERT_EQ(oFile.dwOpen(), 0u);
        ASSERT_EQ(dwPrepareWriter(oFile, {{{oRecord(0, 2, L"a")}, {}}}), 0u);
        const int16_t an[] = {1, 2};
        ST_QVXE_BLOCKREQUEST oR = oReq(0, 0, 1);
        ST_QVXE_BLOCKRESULT oData;
        std::memset(&oData, 0, sizeof(oData));
        oData.apvAData[0] = const_cast<int16_t*>(an);
        EXPECT_EQ(oFile.dwWriteFile(&oR, &oData, 2), QVXE_ERR_INVALID_REQUEST);
    }
    // Mode 2 does not overwrite an existing file.
    {
        A oFile(&oHost, &oPar, QVXE_OPENMODE_CREATE);
        EXPECT_EQ(oFile.dwOpen(), QVXE_ERR_FILE_EXISTS);
    }
}

// /dev/full opens like a normal file and then fails every write with "no space left", which lets
// the open succeed and the later steps fail.
TEST(AsciiWriter, FailedWritesAreReported)
{
    // A device that is always full: every write fails, and so does the
    // writer (never a silent success).
    if (!bExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::wstring wsPath = L"/dev/full";
    qvxtest::TestHost oHost;
    ST_QVXE_OPENPARAM oPar = oParam(wsPath, A::kValuesY | A::kColSpace | A::kFormatDot | A::kHeader, 3);
    A oFile(&oHost, &oPar, 6);
    ASSERT_EQ(oFile.dwOpen(), 0u);
    // The header option is what makes the preparation fail: it puts text into the file before any
    // sample arrives.
    EXPECT_EQ(dwPrepareWriter(oFile, {{{oRecord(0, 2, L"a")}, {}}}), QVXE_ERR_DISK_FULL);
    const int16_t an[] = {1, 2};
    ST_QVXE_BLOCKREQUEST oR = oReq(0, 0, 1);
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof(oData));
    oData.apvAData[0] = const_cast<int16_t*>(an);
    // A write after the failed preparation must report the error again and not return success.
    EXPECT_EQ(oFile.dwWriteFile(&oR, &oData, 2), QVXE_ERR_DISK_FULL);
}

TEST(AsciiWriter, SideFileNamesTimestampsAndClipboard)
{
    // The header file's name drops the last extension and always ends in .txt, while the stamp
    // file keeps the extension of the data file. A dot in a directory name does not count as the
    // start of an extension.
    EXPECT_EQ(A::wsHeaderFileName(L"/data/run.1.txt"), L"/data/run.1_asciiheader.txt");
    EXPECT_EQ(A::wsTimestampFileName(L"/data/run.1.txt"), L"/data/run.1_TS.txt");
    EXPECT_EQ(A::wsHeaderFileName(L"/data.d/run"), L"/data.d/run_asciiheader.txt");
    EXPECT_EQ(A::wsTimestampFileName(L"/data.d/run"), L"/data.d/run_TS");

    const std::string strPath = strTmp("stamps.dat");
    const std::wstring wsPath = wsOf(strPath);
    qvxtest::TestHost oHost;
    ST_QVXE_OPENPARAM oPar = oParam(wsPath, A::kValuesY | A::kColSpace | A::kFormatDot | A::kWrapCRLF, 3);
    {
        A oFile(&oHost, &oPar, 6);
        ASSERT_EQ(oFile.dwOpen(), 0u);
        ST_QVXE_TIMESTAMP aoStamps[3];
        std::memset(aoStamps, 0, sizeof(aoStamps));
        aoStamps[0].dwStampL = 100;
        // A high word of 1 with a low word of 0 is 2^32, printed as 4294967296. It shows that both
        // halves reach the text.
        aoStamps[1].dwStampH = 1;
        aoStamps[2].dwStampL = 7;
        EXPECT_EQ(oFile.dwWriteFileTS(0, 0, aoStamps, 2), 0u);
        // Continues at stamp 2, where the first call ended. The value 7 is smaller than its
        // predecessor; stamps are written as given, without sorting.
        EXPECT_EQ(oFile.dwWriteFileTS(0, 2, aoStamps + 2, 1), 0u);
        EXPECT_EQ(oFile.dwClose(false), 0u);
    }
    EXPECT_EQ(strRead(strTmp("stamps_TS.dat")), "100\r\n4294967296\r\n7\r\n");
    // Writing samples or stamps does not create a header file; that one belongs to the import.
    EXPECT_FALSE(bExists(strTmp("stamps_asciiheader.txt")));

    // The clipboard text is the file's text: header block with every
    // hand-over, nothing on disk.
    const std::string strFile =
        strWriteCanonical(A::kValuesXY | A::kColComma | A::kFormatDot | A::kWrapLF | A::kHeader, 3);
    // Length of the header block with the two empty lines behind it. The three line ends are the
    // end of the last row and those two lines.
    const size_t nHeader = strFile.find("\n\n\n") + 3;
    // Removes a file of that literal name from the working directory, so that the check at the end
    // can only find one made by this test.
    std::remove("<clipboard>");
    const std::wstring wsClip = L"<clipboard>";
    ST_QVXE_OPENPARAM oClip = oParam(wsClip, A::kValuesXY | A::kColComma | A::kFormatDot | A::kHeader, 3);
    A oFile(&oHost, &oClip, 6);
    ASSERT_EQ(oFile.dwOpen(), 0u);
    ASSERT_EQ(dwPrepareWriter(oFile, {{{oRecord(0, 2, L"ch0"), oRecord(0, 2, L"ch1")}, {}}}), 0u);
    ST_QVXE_BLOCKREQUEST oR = oReq(0, 0, 2);
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof(oData));
    oData.apvAData[0] = const_cast<int16_t*>(kCh0.data());
    oData.apvAData[1] = const_cast<int16_t*>(kCh1.data());
    ASSERT_EQ(oFile.dwWriteBlock(&oR, &oData, 2, false), 0u);
    ST_QVXE_FILEINFO oInfo;
    oFile.dwGetFileInfo(&oInfo);
    uint64_t qwSize = oInfo.DataSize;  // a packed field: copied, never bound
    EXPECT_EQ(qwSize, strFile.size());
    // The same block once more. Each hand-over is a complete text with its own header, so the size
    // doubles instead of growing by the two data lines.
    ASSERT_EQ(oFile.dwWriteBlock(&oR, &oData, 2, false), 0u);
    oFile.dwGetFileInfo(&oInfo);
    qwSize = oInfo.DataSize;
    EXPECT_EQ(qwSize, 2 * strFile.size());
    // If the search had found nothing, npos + 3 would wrap around to 2, and this check would catch
    // it.
    EXPECT_GT(nHeader, 3u);
    EXPECT_EQ(oFile.dwWriteFileTS(0, 0, nullptr, 0), 0u);
    EXPECT_EQ(oFile.dwClose(false), 0u);
    EXPECT_FALSE(bExists("<clipboard>"));
}

// ---- detection ----

struct DetectCase {
    const char* pszName;
    std::string strText;
    // Compared as a whole, so the bits for columns, format, line end, header and data kind all
    // have to match.
    uint32_t dwSetup;      // expected ASCIISetup
    uint32_t dwAnalog;     // NumAChannels (frequency channels count here too)
    uint32_t dwLineSkip;
    uint64_t qwLength;     // samples per channel
    // A text without a recognized x column is expected to give 1000000. With one, the rate follows
    // from the step of x: 0.001 s gives 1000. In the frequency case it is the 1000 of the header
    // block, although x rises by 1.0.
    uint64_t qwRate;       // sample rate
};

class AsciiDetectTable : public ::testing::TestWithParam<DetectCase> {};

TEST_P(AsciiDetectTable, DescribesTheText)
{
    const DetectCase& ro = GetParam();
    const std::string strPath = strTmp(std::string("detect_") + ro.pszName + ".txt");
    // An import writes a header file next to the text and a later import reads it. One left by an
    // earlier run would replace the detection that is under test. The last four characters cut off
    // are ".txt".
    std::remove((strPath.substr(0, strPath.size() - 4) + "_asciiheader.txt").c_str());
    vWrite(strPath, ro.strText);
    const std::wstring wsPath = wsOf(strPath);
    qvxtest::TestHost oHost;
    ST_QVXE_OPENPARAM oPar = oParam(wsPath, 0, 0);
    A oFile(&oHost, &oPar, QVXE_OPENMODE_READ);
    ASSERT_EQ(oFile.dwOpen(), 0u);
    EXPECT_EQ(oFile.dwGetASCIISetup(), ro.dwSetup) << std::hex << oFile.dwGetASCIISetup();
    // Time and frequency channels are counted in separate fields; the sum lets one table column
    // serve both.
    EXPECT_EQ(oFile.roGetImportParam().NumAChannels + oFile.roGetImportParam().NumFFTChannels, ro.dwAnalog);
    EXPECT_EQ(oFile.roGetImportParam().ASCIILineSkip, ro.dwLineSkip);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(oFile.dwGetChannelInfo(0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), ro.qwLength);
    EXPECT_EQ(oRec.Samplerate, ro.qwRate);
}

std::string strXRamp(int iLines)
{
    // Writer-style x values from -0.002 s at 1000 Hz.
    std::string str;
    char ac[64];
    for (int i = 0; i < iLines; ++i) {
        // The first two lines lie before zero, -0.002 and -0.001, so the detection has to accept
        // an x column that starts negative and passes through 0.
        std::snprintf(ac, sizeof(ac), "%.13f %.3f\n", (i - 2) / 1000.0, (i % 7) / 10.0);
        str += ac;
    }
    return str;
}

// Encodes 7-bit text as little-endian UTF-16 or UTF-32: each character is followed by one or three
// zero bytes. Characters beyond 7 bits would need real encoding.
std::string strWide(const std::string& str, int iBytes, bool bBom)
{
    std::string strOut;
    // The lengths are given explicitly because the four-byte mark contains zeros, at which a
    // string built from the bare literal would stop.
    if (bBom)
        strOut = iBytes == 2 ? std::string("\xFF\xFE", 2) : std::string("\xFF\xFE\0\0", 4);
    for (char c : str) {
        strOut += c;
        strOut.append(static_cast<size_t>(iBytes - 1), '\0');
    }
    return strOut;
}

constexpr uint32_t kLF = A::kWrapLF | A::kAnalogData;

// Some rows are less obvious. In decimal_comma_pairs the comma is both separator and decimal sign,
// and the blank behind the separator tells them apart. The skip of 3 in title_comments_blanks
// counts the empty line, the comment and the title. Several decimal texts expect no value bits at
// all, and their columns still count as channels. The frequency header claims 4 post-trigger
// samples, but the length is 3, the number of data lines.
INSTANTIATE_TEST_SUITE_P(
    Files, AsciiDetectTable,
    ::testing::Values(
        DetectCase{"x_and_two", "0.000 1.5 2.5\n0.001 1.6 2.6\n", A::kValuesXY | A::kColSpace | A::kFormatDot | kLF, 2,
                   0, 2, 1000},
        DetectCase{"index_x_one", "1 0.001 0.5\n2 0.002 0.6\n3 0.003 0.7\n",
                   A::kValuesIXY | A::kColSpace | A::kFormatDot | kLF, 1, 0, 3, 1000},
        DetectCase{"semicolon_crlf", "5;7;9\r\n6;8;10\r\n",
                   A::kValuesY | A::kColSemicolon | A::kFormatSigned | A::kWrapCRLF | A::kAnalogData, 3, 0, 2,
                   1000000},
        DetectCase{"numpy_default",
                   "# t v\n1.000000000000000000e+00 2.500000000000000000e-01\n"
                   "3.000000000000000000e+00 -1.000000000000000000e+00",
                   A::kValuesY | A::kColSpace | A::kFormatScient | kLF, 2, 1, 2, 1000000},
        DetectCase{"csv_no_blanks", "1.5,2.5\n3.5,4.5\n", A::kColComma | A::kFormatDot | kLF, 2, 0, 2, 1000000},
        DetectCase{"decimal_comma_pairs", "0,0000000000000, 0,500, -0,250\n0,0010000000000, -1,000, 0,100\n",
                   A::kValuesXY | A::kColComma | A::kFormatComma | kLF, 2, 0, 2, 1000},
        DetectCase{"title_comments_blanks", "\n# made by hand\ntime value\n0.0 1.0\n\n0.5 2.0\n\n\n",
                   A::kColSpace | A::kFormatDot | kLF, 2, 3, 2, 1000000},
        DetectCase{"pretrigger_ramp", strXRamp(1000), A::kValuesXY | A::kColSpace | A::kFormatDot | kLF, 1, 0, 1000,
                   1000},
        DetectCase{"utf16_bom", strWide("1 2\n3 4\n", 2, true), A::kValuesY | A::kColSpace | A::kFormatSigned | kLF,
                   2, 0, 2, 1000000},
        DetectCase{"utf32", strWide("1\t2\n3\t4\n", 4, false), A::kValuesY | A::kColTab | A::kFormatSigned | kLF, 2,
                   0, 2, 1000000},
        DetectCase{"tab_cr", "1.25\t-2.5\r2.25\t3.5\r", A::kColTab | A::kFormatDot | A::kWrapCR | A::kAnalogData, 2, 0,
                   2, 1000000},
        DetectCase{"frequency_header",
                   "X\tf0\t(Name)\nHz\tHz\t(XUnit)\nHz\tdBm\t(YUnit)\nHz\t1.000000\t(MaxRange)\n"
                   "Hz\t-180.000000\t(MinRange)\nHz\t1\t(OrigMaxRange)\nHz\t-180\t(OrigMinRange)\n"
                   "Hz\t1000\t(SampleRate)\nHz\t1\t(MaxADCValue)\nHz\t4\t(Post)\nHz\t0\t(TrigDelay)\n\n\n"
                   "0.0\t-20.5\n1.0\t-30.25\n2.0\t-40.0\n",
                   A::kValuesXY | A::kColTab | A::kFormatDot | A::kHeader | kLF, 1, 0, 3, 1000}),
    [](const ::testing::TestParamInfo<DetectCase>& ro) { return std::string(ro.param.pszName); });

// ---- reading through the engine ----

class AsciiEngine : public qvxdata::EngineTest {
protected:
    // Opens an ASCII file through the engine's C interface. Without pdwErr the open is expected to
    // succeed and an error fails the test; with it the caller checks the code. The handle starts
    // as nullptr, so a refused open that sets nothing returns nullptr.
    QVXE_FILE_HANDLE hOpen(const std::string& strPath, uint32_t dwMode, uint32_t dwSetup = 0, uint32_t dwPrecision = 0,
                           QVXE_IMPORT_CALLBACK pfn = nullptr, uint32_t* pdwErr = nullptr)
    {
        const std::wstring wsPath = wsOf(strPath);
        ST_QVXE_OPENPARAM oPar = oParam(wsPath, dwSetup, dwPrecision, pfn);
        QVXE_FILE_HANDLE h = nullptr;
        const uint32_t dwErr = QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_ASCII, &oPar, dwMode, &h);
        if (pdwErr)
            *pdwErr = dwErr;
        else
            EXPECT_EQ(dwErr, 0u) << strPath;
        return h;
    }

    // Every sample of one channel (kind 0 analog as integers, 1 digital as
    // bits), block by block from the end to the start (the reads then
    // cannot ride on a sequential position).
    std::vector<int64_t> oReadAll(QVXE_FILE_HANDLE h, uint32_t dwKind, uint32_t dwIdx, uint64_t qwLen,
                                  uint32_t* pdwErr = nullptr)
    {
        // Starts with zeros, so after an error the part that was not read stays 0 and the vector
        // still has qwLen entries.
        std::vector<int64_t> o(qwLen, 0);
        const uint32_t dwBlock = dwBlockLen(h);
        std::vector<uint64_t> oStarts;
        for (uint64_t p = 0; p < qwLen; p += dwBlock)
            oStarts.push_back(p);
        for (auto it = oStarts.rbegin(); it != oStarts.rend(); ++it) {
            // One channel per request, so its samples are always found in slot 0 of the result,
            // whatever its number in the file.
            ST_QVXE_BLOCKREQUEST oR = dwKind == 0 ? oReq(*it, dwIdx, 1) : oReq(*it, 0, 0, dwIdx, 1);
            ST_QVXE_BLOCKRESULT oRes;
            std::memset(&oRes, 0, sizeof(oRes));
            const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, h, &oR, &oRes);
            // Overwritten with each block, and the loop stops at the first error, so the caller
            // gets that error or the 0 of the last block.
            if (pdwErr)
                *pdwErr = dwErr;
            if (dwErr) {
                if (!pdwErr)
                    ADD_FAILURE() << "read at " << *it << ": 0x" << std::hex << dwErr;
                return o;
            }
            // The last block may be only partly filled; the second condition keeps both the read
            // and the store within the channel's length.
            for (uint64_t i = 0; i < dwBlock && *it + i < qwLen; ++i) {
                // A single requested digital channel arrives in bit 0 of the first word, even if
                // it is number 33. Floating-point samples are returned in thousandths, so -20.5
                // becomes -20500 and fits the integer vector.
                int64_t ll;
                if (dwKind == 1)
                    ll = (oRes.apdwDData[0][i] & 1);
                else if (oRes.lSampleType == QVXE_SAMPLES_INT32)
                    ll = static_cast<const int32_t*>(oRes.apvAData[0])[i];
                else if (oRes.lSampleType == QVXE_SAMPLES_DOUBLE)
                    ll = static_cast<int64_t>(static_cast<const double*>(oRes.apvAData[0])[i] * 1000);
                else
                    ll = static_cast<const int16_t*>(oRes.apvAData[0])[i];
                o[*it + i] = ll;
            }
            // The result points into a block that the engine holds, so it is given back only after
            // the samples have been copied.
            QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 1);
        }
        return o;
    }

    // An in-memory source: nA analog 16-bit channels (range 1 V, raw
    // maximum 32768) on card 0, nD digital channels on card 1, random
    // samples of a fixed seed.
    QVXE_FILE_HANDLE hSource(uint32_t nA, uint32_t nD, uint64_t qwLen, uint32_t dwSeed)
    {
        QVXE_FILE_HANDLE h = hOpenMemory();
        for (uint32_t a = 0; a < nA; ++a) {
            ST_QVXE_CHINFO o = oRecord(0, qwLen, (L"src" + std::to_wstring(a)).c_str());
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, a, 0, &o), 0u);
        }
        for (uint32_t d = 0; d < nD; ++d) {
            // Digital channels go on card 1 behind analog ones, but on card 0 when there are none,
            // so the card numbers have no gap.
            ST_QVXE_CHINFO o = oRecord(nA ? 1 : 0, qwLen, L"dig", 3.0, 1, 1);
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, d, 1, &o), 0u);
        }
        // The fixed seed makes each run use the same samples, so a failing index can be looked up
        // again.
        std::mt19937 oRng(dwSeed);
        std::uniform_int_distribution<int> oSample(-32768, 32767);
        m_oA.assign(nA, std::vector<int16_t>(qwLen));
        for (auto& ro : m_oA)
            for (auto& rn : ro)
                rn = static_cast<int16_t>(oSample(oRng));
        // Two words per sample cover up to 64 digital channels; nD must not exceed that.
        m_oD.assign(2, std::vector<uint32_t>(qwLen));
        for (uint64_t i = 0; i < qwLen; ++i) {
            // All 32 bits are random even if only three channels are in use. The surplus bits must
            // not leak into the file.
            m_oD[0][i] = static_cast<uint32_t>(oRng());
            m_oD[1][i] = static_cast<uint32_t>(oRng());
        }
        // Hands the data over in portions of 4096: 40000 samples make nine full ones and a last
        // one of 3136.
        for (uint64_t p = 0; p < qwLen; p += 4096) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(4096, qwLen - p));
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            if (nA) {
                ST_QVXE_BLOCKREQUEST oR = oReq(p, 0, nA);
                for (uint32_t a = 0; a < nA; ++a)
                    oData.apvAData[a] = &m_oA[a][p];
                EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, h, &oR, &oData, static_cast<int32_t>(n)), 0u);
            }
            if (nD) {
                // Clears the analog pointers of the request before, since this one asks for
                // digital channels only.
                std::memset(&oData, 0, sizeof(oData));
                ST_QVXE_BLOCKREQUEST oR = oReq(p, 0, 0, 0, nD);
                oData.apdwDData[0] = &m_oD[0][p];
                oData.apdwDData[1] = &m_oD[1][p];
                EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, h, &oR, &oData, static_cast<int32_t>(n)), 0u);
            }
        }
        return h;
    }

    // Save-as of hFrom into a new ASCII file with the setup; the file's text.
    std::string strExport(QVXE_FILE_HANDLE hFrom, const std::string& strPath, uint32_t dwSetup, uint32_t dwPrecision)
    {
        // Starts from no file at all, so the text returned cannot stem from an earlier run.
        std::remove(strPath.c_str());
        QVXE_FILE_HANDLE hTo = hOpen(strPath, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, dwSetup, dwPrecision);
        EXPECT_EQ(QVXFile_dwSaveAs(m_hEngine, hFrom, hTo, 0, nullptr), 0u);
        // The text is read only after the close, when it is complete. The source handle stays open
        // and belongs to the caller.
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hTo), 0u);
        return strRead(strPath);
    }

    // Indexed by channel, then sample. hSource fills it again on each call, so the reference
    // always belongs to the source opened last.
    std::vector<std::vector<int16_t>> m_oA;
    // Indexed by word, then sample; channel d is bit d % 32 of word d / 32.
    std::vector<std::vector<uint32_t>> m_oD;
};

struct RoundTrip {
    const char* pszName;
    uint32_t dwSetup;
    uint32_t dwPrecision;
    uint32_t nA, nD;
    uint64_t qwLen;
};

class AsciiRoundTrip : public AsciiEngine, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(AsciiRoundTrip, EverySampleComesBackAndTheTextRepeats)
{
    const RoundTrip& ro = GetParam();
    QVXE_FILE_HANDLE hSrc = hSource(ro.nA, ro.nD, ro.qwLen, 7);
    const std::string strFirst = strTmp(std::string("rt_") + ro.pszName + ".txt");
    const std::string strSecond = strTmp(std::string("rt_") + ro.pszName + "_again.txt");
    // Without this the import would take its description from the header file of an earlier run
    // instead of from the exported text.
    std::remove((strFirst.substr(0, strFirst.size() - 4) + "_asciiheader.txt").c_str());
    const std::string strText = strExport(hSrc, strFirst, ro.dwSetup, ro.dwPrecision);
    ASSERT_FALSE(strText.empty());

    QVXE_FILE_HANDLE hIn = hOpen(strFirst, QVXE_OPENMODE_READ);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hIn, 0, &oInfo), 0u);
    ASSERT_EQ(oInfo.NumAChannels, ro.nA);
    ASSERT_EQ(oInfo.NumDChannels, ro.nD);
    for (uint32_t a = 0; a < ro.nA; ++a) {
        // The raw integers must come back exactly, not just closely. At a range of 1 V one step is
        // 1/32768, about 0.0000305, so the six decimals of the voltage layouts still separate
        // neighbouring samples; four would not.
        const std::vector<int64_t> oGot = oReadAll(hIn, 0, a, ro.qwLen);
        for (uint64_t i = 0; i < ro.qwLen; ++i)
            ASSERT_EQ(oGot[i], m_oA[a][i]) << "analog channel " << a << " sample " << i;
    }
    for (uint32_t d = 0; d < ro.nD; ++d) {
        const std::vector<int64_t> oGot = oReadAll(hIn, 1, d, ro.qwLen);
        for (uint64_t i = 0; i < ro.qwLen; ++i)
            ASSERT_EQ(oGot[i], (m_oD[d / 32][i] >> (d % 32)) & 1) << "digital channel " << d << " sample " << i;
    }
    // Export, import, export: the same text.
    EXPECT_EQ(strFirstDifference(strExport(hIn, strSecond, ro.dwSetup, ro.dwPrecision), strText), "");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hIn), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSrc), 0u);
}

constexpr uint32_t kH = A::kHeader;

// The digits given to the voltage formats are a condition of the test, while the raw notations are
// exact and use 0. The length of 40000 takes one case across several blocks. The layout without a
// header block writes signed integers, which can be read back without knowing a range.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AsciiRoundTrip,
    ::testing::Values(
        RoundTrip{"xy_comma_dot_header", A::kValuesXY | A::kColComma | A::kFormatDot | A::kWrapLF | kH, 6, 3, 0, 40000},
        RoundTrip{"ixy_fixed_scient_crlf", A::kValuesIXY | A::kColFixed | A::kFormatScient | A::kWrapCRLF | kH, 6, 2,
                  0, 3000},
        RoundTrip{"iy_tab_comma_cr", A::kValuesIY | A::kColTab | A::kFormatComma | A::kWrapCR | kH, 6, 2, 0, 3000},
        RoundTrip{"comma_comma", A::kValuesXY | A::kColComma | A::kFormatComma | A::kWrapLF | kH, 6, 2, 0, 3000},
        RoundTrip{"y_semicolon_hex", A::kValuesY | A::kColSemicolon | A::kFormatHex | A::kWrapLF | kH, 0, 4, 0, 3000},
        RoundTrip{"y_colon_bin", A::kValuesY | A::kColColon | A::kFormatBin | A::kWrapLF | kH, 0, 2, 0, 3000},
        RoundTrip{"y_space_oct", A::kValuesY | A::kColSpace | A::kFormatOct | A::kWrapLF | kH, 0, 2, 0, 3000},
        RoundTrip{"signed_without_header", A::kValuesY | A::kColSpace | A::kFormatSigned | A::kWrapLF, 0, 3, 0, 3000},
        RoundTrip{"analog_and_digital", A::kValuesXY | A::kColTab | A::kFormatDot | A::kWrapLF | kH, 6, 2, 3, 3000},
        RoundTrip{"digital_40_bin", A::kValuesY | A::kColSpace | A::kFormatBin | A::kWrapLF | kH, 0, 0, 40, 2000},
        RoundTrip{"digital_40_signed", A::kValuesIY | A::kColSpace | A::kFormatSigned | A::kWrapLF | kH, 0, 0, 40,
                  2000}),
    [](const ::testing::TestParamInfo<RoundTrip>& ro) { return std::string(ro.param.pszName); });

TEST_F(AsciiEngine, ForeignTextExportsAgainAsItWas)
{
    // Values with three decimals and an x column, no header: the import
    // scans the value range, a second export gives the text back.
    std::string strText;
    char ac[80];
    for (int i = 0; i < 500; ++i) {
        // Rounds to whole thousandths first, so that three decimals hold the value completely. The
        // step through an integer also removes the sign of a tiny negative value, which would
        // otherwise print as -0.000.
        const int k0 = static_cast<int>(std::lround(1000 * std::sin(i / 30.0)));
        const int k1 = static_cast<int>(std::lround(500 * std::cos(i / 7.0)));
        std::snprintf(ac, sizeof(ac), "%.13f %.3f %.3f\n", i / 1000.0, k0 / 1000.0, k1 / 1000.0);
        strText += ac;
    }
    const std::string strPath = strTmp("foreign.txt");
    std::remove(strTmp("foreign_asciiheader.txt").c_str());
    vWrite(strPath, strText);
    QVXE_FILE_HANDLE hIn = hOpen(strPath, QVXE_OPENMODE_READ);
    EXPECT_EQ(strFirstDifference(
                  strExport(hIn, strTmp("foreign_again.txt"), A::kValuesXY | A::kColSpace | A::kFormatDot | A::kWrapLF, 3),
                  strText),
              "");
    QVXFile_dwCloseFile(m_hEngine, hIn);
}

TEST_F(AsciiEngine, BlankLinesTrailingEndsAndFullScale)
{
    // Blank lines and line ends at the end hold no sample, so the last
    // block stays readable; 1.0 at a range of 1 V is the largest sample,
    // not the most negative one; a callback's range is used unchanged (the
    // proposal holds the values: 2 V).
    const std::string strPath = strTmp("fullscale.txt");
    std::remove(strTmp("fullscale_asciiheader.txt").c_str());
    vWrite(strPath, "0.5\n\n1.0\n-1.0\n\n2.0\n\n\n");
    // Static because the lambda must not capture anything: only then does it convert to the plain
    // function pointer that the open takes.
    static int iCalls;
    // Reset here, since a static keeps its count if the test is repeated in the same process.
    iCalls = 0;
    auto pfnAccept = [](ST_QVXE_IMPORTPARAM* po) {
        ++iCalls;
        EXPECT_EQ(po->EntryMask, 0x1DDEFu);
        EXPECT_EQ(po->NumAChannels, 1u);
        EXPECT_EQ(po->Max, 2000);
        EXPECT_EQ(po->Min, -2000);
        // Halves the proposed range, so the 2.0 in the text now lies outside it.
        po->Max = 1000;
        po->Min = -1000;
        return true;
    };
    QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ, 0, 0, pfnAccept);
    EXPECT_EQ(iCalls, 1);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 4u);
    EXPECT_DOUBLE_EQ(oRec.MaxRange, 1.0);
    // Full scale is 32768 at 1 V. 0.5 gives 16384; 1.0 would give 32768, one more than 16 bits can
    // hold, and is clamped to 32767; -1.0 fits as -32768; 2.0 is clamped like 1.0.
    EXPECT_EQ(oReadAll(h, 0, 0, 4), (std::vector<int64_t>{16384, 32767, -32768, 32767}));
    QVXFile_dwCloseFile(m_hEngine, h);
}

TEST_F(AsciiEngine, RangeScanOfPlainValues)
{
    // Without a description the range comes from the values: 2 to 4 gives
    // the range 7 around an offset of 3; values below zero get a range
    // that still holds them (not a negative one).
    const struct {
        const char* pszText;
        double dRange;
        // In millionths of a volt: 3000000 is an offset of 3.
        int32_t lOffset;
        // The offset is added before scaling: (2 + 3) / 7 * 32768 = 23405.7, stored as 23406. The
        // 4 reaches (4 + 3) / 7 = 1 and is clamped to 32767. In the negative case -4 becomes
        // exactly -32768 and needs no clamp.
        std::vector<int64_t> oRaw;
    } kCases[] = {{"2.0\n3.0\n4.0\n", 7.0, 3000000, {23406, 28087, 32767}},
                  {"-2.0\n-3.0\n-4.0\n", 7.0, -3000000, {-23406, -28087, -32768}}};
    // Gives each case a file of its own, so the header file written by the first import cannot
    // describe the second.
    int iCase = 0;
    for (const auto& ro : kCases) {
        const std::string strPath = strTmp("scan" + std::to_string(iCase++) + ".txt");
        std::remove((strPath.substr(0, strPath.size() - 4) + "_asciiheader.txt").c_str());
        vWrite(strPath, ro.pszText);
        QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ);
        ST_QVXE_CHINFO oRec;
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
        EXPECT_DOUBLE_EQ(oRec.MaxRange, ro.dRange);
        EXPECT_DOUBLE_EQ(oRec.MinRange, -ro.dRange);
        EXPECT_EQ(oRec.UserOffset, ro.lOffset);
        EXPECT_EQ(oReadAll(h, 0, 0, 3), ro.oRaw);
        QVXFile_dwCloseFile(m_hEngine, h);
    }
}

TEST_F(AsciiEngine, MalformedTextGivesAClearError)
{
    const std::string strPath = strTmp("malformed.txt");
    std::remove(strTmp("malformed_asciiheader.txt").c_str());
    vWrite(strPath, "1 2\n3 4\n5 x\n7 8\n");
    QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ);
    uint32_t dwErr = 0;
    oReadAll(h, 0, 1, 4, &dwErr);
    EXPECT_EQ(dwErr, QVXE_ERR_DATA_FORMAT);
    QVXFile_dwCloseFile(m_hEngine, h);
    // A line with too few cells.
    vWrite(strPath, "1 2\n3\n");
    h = hOpen(strPath, QVXE_OPENMODE_READ);
    // Channel 1 is the one whose cell is missing in the second line.
    oReadAll(h, 0, 1, 2, &dwErr);
    EXPECT_EQ(dwErr, QVXE_ERR_DATA_FORMAT);
    QVXFile_dwCloseFile(m_hEngine, h);
    // An empty file opens, with nothing in it.
    vWrite(strTmp("empty.txt"), "");
    h = hOpen(strTmp("empty.txt"), QVXE_OPENMODE_READ);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumAChannels + oInfo.NumDChannels, 0u);
    QVXFile_dwCloseFile(m_hEngine, h);
    // A position beyond the end.
    h = hOpen(strPath, QVXE_OPENMODE_READ);
    // The file has two lines, so sample 5 does not exist. That is reported as a missing block and
    // not as a format error.
    ST_QVXE_BLOCKREQUEST oR = oReq(5, 0, 1);
    ST_QVXE_BLOCKRESULT oRes;
    std::memset(&oRes, 0, sizeof(oRes));
    EXPECT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oR, &oRes), QVXE_ERR_BLOCK_NOT_FOUND);
    QVXFile_dwCloseFile(m_hEngine, h);
}

TEST_F(AsciiEngine, DecliningCallbackLeavesTheHeaderFileAlone)
{
    const std::string strPath = strTmp("declined.txt");
    const std::string strHeader = strTmp("declined_asciiheader.txt");
    std::remove(strHeader.c_str());
    vWrite(strPath, "1 2\n3 4\n");
    auto pfnDecline = [](ST_QVXE_IMPORTPARAM* po) {
        po->NumAChannels = 77;  // written into the question, but declined
        return false;
    };
    uint32_t dwErr = 0;
    QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ, 0, 0, pfnDecline, &dwErr);
    EXPECT_EQ(dwErr, QVXE_ERR_OPEN_ABORTED);
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(bExists(strHeader));
    // With a header file present it stays byte for byte.
    const std::string strOld = "NumAChannels = 2\nASCIISetup = 16908802\n\n[AChannel0]\nName = left one\n";
    vWrite(strHeader, strOld);
    h = hOpen(strPath, QVXE_OPENMODE_READ, 0, 0, pfnDecline, &dwErr);
    EXPECT_EQ(dwErr, QVXE_ERR_OPEN_ABORTED);
    EXPECT_EQ(strRead(strHeader), strOld);
    // The question starts from the header file; the reader keeps its own
    // record when the callback declines.
    ST_QVXE_IMPORTPARAM oParam{};
    // Differs from the 77 that the callback writes, so the check below shows whether the refused
    // answer leaked into the caller's record.
    oParam.NumAChannels = 3;
    // The unary plus turns the lambda into a function pointer, which the cast to void* needs; a
    // lambda object itself cannot be cast that way.
    EXPECT_FALSE(bAskImportParams(reinterpret_cast<void*>(+pfnDecline), &oParam));
    EXPECT_EQ(oParam.NumAChannels, 3u);
    // A missing callback returns false as well, so the return value alone does not say that
    // someone declined.
    EXPECT_FALSE(bAskImportParams(nullptr, &oParam));
}

TEST_F(AsciiEngine, HeaderFileNamesAndRename)
{
    const std::string strPath = strTmp("names.txt");
    const std::string strHeader = strTmp("names_asciiheader.txt");
    std::remove(strHeader.c_str());
    vWrite(strPath, "1 2 3 4\n5 6 7 8\n");
    // First import: the header file is written with generated names.
    QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ);
    QVXFile_dwCloseFile(m_hEngine, h);
    const std::string strFirst = strRead(strHeader);
    EXPECT_EQ(strFirst.substr(0, 17), "NumAChannels = 4\n");
    EXPECT_NE(strFirst.find("\n[AChannel3]\nName = AI-Ch-3\n"), std::string::npos);

    // A long header file (far beyond 1023 bytes) with names holding blanks
    // is read whole and left as it is.
    std::string strOwn = "NumAChannels = 4\nASCIISetup = 16908801\n";
    // Forty lines of more than 40 characters, put in front of the names. A reader that stopped
    // after 1023 bytes would not reach the channel sections. The keys are unknown to the import
    // and must not disturb it.
    for (int i = 0; i < 40; ++i)
        strOwn += "Comment" + std::to_string(i) + " = " + std::string(30, 'c') + "\n";
    for (int i = 0; i < 3; ++i)
        strOwn += "\n[AChannel" + std::to_string(i) + "]\nName = my channel " + std::to_string(i) + "\n";
    vWrite(strHeader, strOwn);
    h = hOpen(strPath, QVXE_OPENMODE_READ);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 2, 0, 0, &oRec), 0u);
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"my channel 2");
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 3, 0, 0, &oRec), 0u);
    // Channel 3 has no section in the file, so it gets its generated name. That name is not added
    // to the file, as the next check shows.
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"AI-Ch-3");
    EXPECT_EQ(strRead(strHeader), strOwn);
    // A rename is kept in the header file.
    vSetWideText(oRec.Name, 32, L"renamed");
    // oRec still holds the record just read from channel 3, so the name is the only change handed
    // back. The header file is rewritten by this call already, before the close.
    EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 3, 0, &oRec), 0u);
    EXPECT_NE(strRead(strHeader).find("\n[AChannel3]\nName = renamed\n"), std::string::npos);
    QVXFile_dwCloseFile(m_hEngine, h);

    // Three names for two channels: two are taken.
    vWrite(strPath, "1 2\n3 4\n");
    // The section for AChannel2 has no column to belong to and is passed over without an error.
    vWrite(strHeader, "NumAChannels = 2\n\n[AChannel0]\nName = a\n\n[AChannel1]\nName = b\n\n[AChannel2]\nName = c\n");
    h = hOpen(strPath, QVXE_OPENMODE_READ);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumAChannels, 2u);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 1, 0, 0, &oRec), 0u);
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"b");
    QVXFile_dwCloseFile(m_hEngine, h);
}

TEST_F(AsciiEngine, TimestampFileReadsBack)
{
    const std::string strPath = strTmp("tsread.txt");
    std::remove(strTmp("tsread_asciiheader.txt").c_str());
    vWrite(strPath, "1\n2\n3\n");
    std::string strStamps;
    // A stride of 1000003 makes the later stamps pass 2^32, up to 4999014997, so a reader that
    // kept only 32 bits would be noticed.
    for (int i = 0; i < 5000; ++i)
        strStamps += std::to_string(uint64_t(i) * 1000003ull) + "\r\n";
    vWrite(strTmp("tsread_TS.txt"), strStamps);
    qvxtest::TestHost oHost;
    const std::wstring wsPath = wsOf(strPath);
    ST_QVXE_OPENPARAM oPar = oParam(wsPath, 0, 0);
    A oFile(&oHost, &oPar, QVXE_OPENMODE_READ);
    ASSERT_EQ(oFile.dwOpen(), 0u);
    QVXEBlockRawBase* poBlock = nullptr;
    // Starts as true, so the false expected below must have been set by the call. It tells the
    // caller to unlock the block and not to delete it.
    bool bDelete = true;
    ASSERT_EQ(oFile.dwReadFileTS(0, 4000, &poBlock, &bDelete), 0u);
    ASSERT_NE(poBlock, nullptr);
    EXPECT_FALSE(bDelete);
    EXPECT_EQ(poBlock->dwGetType(), QVXE_TSTYPE_8BYTE);
    EXPECT_EQ(poBlock->qwGetPosition(), 4000u);
    // From stamp 4000 on, 1000 of the 5000 are left, and the block reports just those.
    ASSERT_EQ(poBlock->qwGetSamples(), 1000u);
    const uint64_t* pqw = reinterpret_cast<const uint64_t*>(poBlock->pbData());
    EXPECT_EQ(pqw[0], 4000u * 1000003ull);
    EXPECT_EQ(pqw[999], 4999u * 1000003ull);
    // pqw points into the block, so the unlock has to come after the last value has been looked
    // at.
    poBlock->vUnlock();
    // Stamps are counted from 0, so 5000 is the first position behind the end.
    EXPECT_EQ(oFile.dwReadFileTS(0, 5000, &poBlock, &bDelete), QVXE_ERR_BLOCK_NOT_FOUND);

    // An imported file and its stamps are never written into.
    ST_QVXE_TIMESTAMP oStamp{};
    EXPECT_EQ(oFile.dwWriteFileTS(0, 0, &oStamp, 1), QVXE_ERR_WRITE_PROTECTED);
    const int16_t an[] = {5};
    ST_QVXE_BLOCKREQUEST oR = oReq(0, 0, 1);
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof(oData));
    oData.apvAData[0] = const_cast<int16_t*>(an);
    EXPECT_EQ(oFile.dwWriteFile(&oR, &oData, 1), QVXE_ERR_WRITE_PROTECTED);
    EXPECT_EQ(strRead(strPath), "1\n2\n3\n");
    EXPECT_EQ(strRead(strTmp("tsread_TS.txt")), strStamps);
}

TEST_F(AsciiEngine, CallbackAnswersShapeTheImport)
{
    // The answers decide the layout (a column to skip, one value column
    // fewer) and are kept in the header file for the next import.
    const std::string strPath = strTmp("answers.txt");
    const std::string strHeader = strTmp("answers_asciiheader.txt");
    std::remove(strHeader.c_str());
    vWrite(strPath, "9 0.5 0.25\n9 -0.5 -0.25\n");
    auto pfnAnswer = [](ST_QVXE_IMPORTPARAM* po) {
        // The old choice is masked out before the new one is set; a plain OR could leave the bits
        // of a detected x or index column in place.
        po->ASCIISetup = (po->ASCIISetup & ~A::kValuesMask) | A::kValuesY;
        po->ASCIIColumnSkip = 1;
        po->NumAChannels = 2;
        // 500 stands for 0.5 V. That makes 0.5 full scale, clamped to 32767, and 0.25 exactly
        // 16384, as checked below.
        po->Max = 500;
        po->Min = -500;
        return true;
    };
    QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ, 0, 0, pfnAnswer);
    EXPECT_EQ(oReadAll(h, 0, 0, 2), (std::vector<int64_t>{32767, -32768}));
    EXPECT_EQ(oReadAll(h, 0, 1, 2), (std::vector<int64_t>{16384, -16384}));
    QVXFile_dwCloseFile(m_hEngine, h);
    // The leading line end ties the match to the start of a line, so a longer key with the same
    // ending would not count.
    EXPECT_NE(strRead(strHeader).find("\nASCIIColumnSkip = 1\n"), std::string::npos);
    EXPECT_NE(strRead(strHeader).find("\nMax = 500\n"), std::string::npos);
}

TEST_F(AsciiEngine, CsvWithATitleLineAndATimeColumn)
{
    // What numpy's savetxt writes with header="time,a,b": a title line,
    // then 2000 rows of a time column at 10 kHz and two value columns in
    // scientific notation.
    constexpr int kRows = 2000;
    std::string strText = "time,a,b\n";
    std::vector<double> adA(kRows), adB(kRows);
    char ac[128];
    for (int i = 0; i < kRows; ++i) {
        const double t = i / 10000.0;
        adA[i] = 2.5 * std::sin(2 * M_PI * 50 * t);
        // The offset of 0.1 puts this channel between -0.15 and 0.35, so its range is not centred
        // on zero.
        adB[i] = 0.25 * std::cos(2 * M_PI * 100 * t) + 0.1;
        // Eighteen decimals in scientific notation give 19 significant digits, more than the 17
        // that identify a double, so the text loses nothing.
        std::snprintf(ac, sizeof(ac), "%.18e,%.18e,%.18e\n", t, adA[i], adB[i]);
        strText += ac;
    }
    const std::string strPath = strTmp("numpy_time.csv");
    std::remove(strTmp("numpy_time_asciiheader.txt").c_str());
    vWrite(strPath, strText);
    // The guesses the dialog starts from, taken as they are.
    static ST_QVXE_IMPORTPARAM s_oGuess;
    auto pfnAccept = [](ST_QVXE_IMPORTPARAM* po) {
        s_oGuess = *po;
        return true;
    };
    QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ, 0, 0, pfnAccept);
    EXPECT_EQ(s_oGuess.ASCIISetup & A::kValuesMask, A::kValuesXY);
    EXPECT_EQ(s_oGuess.NumAChannels, 2u);
    EXPECT_EQ(s_oGuess.ASCIILineSkip, 1u);
    EXPECT_EQ(qwJoinHL(s_oGuess.LenH, s_oGuess.LenL), uint64_t(kRows));
    EXPECT_EQ(s_oGuess.Samplerate, 10000u);
    // The sine reaches its peak of 2.5 V at row 50 of each 200-row period. The proposal is in
    // millivolts and may be rounded outward, hence a bound instead of an equal value.
    EXPECT_GE(s_oGuess.Max, 2500);
    EXPECT_LE(s_oGuess.Min, -2500);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    ASSERT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), uint64_t(kRows));
    EXPECT_EQ(oRec.Samplerate, 10000u);
    // Sample 0 sits at t = 0: no pre-trigger, no delay.
    EXPECT_EQ(qwJoinHL(oRec.TrigPosH, oRec.TrigPosL), 0u);
    EXPECT_EQ(qwJoinHL(oRec.TrigDelayH, oRec.TrigDelayL), 0u);
    // Every row in its place, the last one too, within one step.
    for (uint32_t c = 0; c < 2; ++c) {
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
        // Volts per raw step. It is taken for each channel separately because their ranges may
        // differ.
        const double dStep = oRec.MaxRange / oRec.MaxADCValue;
        const std::vector<int64_t> oRaw = oReadAll(h, 0, c, kRows);
        const std::vector<double>& rad = c == 0 ? adA : adB;
        // Turns a raw value back into volts: raw times step, minus the offset, which is stored in
        // millionths. The import adds the offset, so it has to be subtracted here.
        for (int i = 0; i < kRows; ++i)
            ASSERT_NEAR(oRaw[i] * dStep - oRec.UserOffset / 1e6, rad[i], dStep) << "channel " << c << " row " << i;
    }
    QVXFile_dwCloseFile(m_hEngine, h);
}

TEST_F(AsciiEngine, FrequencyAndWideTextRead)
{
    const std::string strPath = strTmp("spectrum.txt");
    vWrite(strPath, "X\tf0\t(Name)\nHz\tHz\t(XUnit)\nHz\tdBm\t(YUnit)\nHz\t1.000000\t(MaxRange)\n"
                    "Hz\t-180.000000\t(MinRange)\nHz\t1\t(OrigMaxRange)\nHz\t-180\t(OrigMinRange)\n"
                    "Hz\t1000\t(SampleRate)\nHz\t1\t(MaxADCValue)\nHz\t3\t(Post)\nHz\t0\t(TrigDelay)\n\n\n"
                    "0.0\t-20.5\n1.0\t-30.25\n2.0\t-40.0\n");
    QVXE_FILE_HANDLE h = hOpen(strPath, QVXE_OPENMODE_READ);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    // No callback or header file names the kind of data; the flag follows from the column header
    // block, whose x unit is Hz.
    EXPECT_TRUE(oRec.Flags & QVXE_CHFLAG_FREQUENCY);
    EXPECT_EQ(wstrGetWideText(oRec.XUnit, 5), L"Hz");
    EXPECT_EQ(wstrGetWideText(oRec.YUnit, 5), L"dBm");
    // These values are sums of powers of two, so multiplying by 1000 is exact and the cut to an
    // integer in oReadAll loses nothing.
    EXPECT_EQ(oReadAll(h, 0, 0, 3), (std::vector<int64_t>{-20500, -30250, -40000}));
    QVXFile_dwCloseFile(m_hEngine, h);

    const std::string strWidePath = strTmp("wide16.txt");
    std::remove(strTmp("wide16_asciiheader.txt").c_str());
    // The empty line in the middle must not count as a sample, and the last line has to count
    // although it has no line end.
    vWrite(strWidePath, strWide("1 2\n\n3 4\n-5 6", 2, true));
    h = hOpen(strWidePath, QVXE_OPENMODE_READ);
    // Whole numbers come back as raw samples, without being scaled to a range.
    EXPECT_EQ(oReadAll(h, 0, 0, 3), (std::vector<int64_t>{1, 3, -5}));
    EXPECT_EQ(oReadAll(h, 0, 1, 3), (std::vector<int64_t>{2, 4, 6}));
    QVXFile_dwCloseFile(m_hEngine, h);
}

}  // namespace
