// SPDX-License-Identifier: GPL-3.0-or-later
// Register, value and error names for the log.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "qvxe_krvm_regs.h"
#include "qvxe_regnames.h"

namespace {

struct FormatCase {
    uint32_t dwRegister, dwHigh, dwLow;
    const char* pszText;
    bool bKnown;
};

class RegNamesFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RegNamesFormat, FormatsTheLine)
{
    const FormatCase& ro = GetParam();
    bool bKnown = !ro.bKnown;
    EXPECT_STREQ(sFormatRegValue64(ro.dwRegister, ro.dwHigh, ro.dwLow, &bKnown), ro.pszText);
    EXPECT_EQ(bKnown, ro.bKnown);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RegNamesFormat,
    ::testing::Values(
        FormatCase{KRV_DRVCMD, 0, 0x220000, "KRV_DRVCMD, DRVCMD_DATA_WAITDMA | DRVCMD_EXTRA_WAITDMA", true},
        FormatCase{KRV_DRVCMD, 0, 0, "KRV_DRVCMD, 0", true},
        FormatCase{KRV_DRVSTATUS, 0, 0x204, "KRV_DRVSTATUS, DRVSTAT_CARD_READY | DRVSTAT_DATA_END", true},
        FormatCase{12345, 0, 7, "12345, 7", false},
        FormatCase{12345, 1, 7, "12345, 0x100000007", false},
        FormatCase{KRV_CARDMODE, 0, 16, "KRV_CARDMODE, KRV_REC_FIFO_SINGLE", true},
        FormatCase{KRV_CARDMODE, 0, 3, "KRV_CARDMODE, Unknown: 3", true},
        FormatCase{KRV_AVAILCARDMODES, 0, 0x11, "KRV_AVAILCARDMODES, KRV_REC_STD_SINGLE | KRV_REC_FIFO_SINGLE", true},
        FormatCase{2030, 0, 5, "KRV_PCISERIALNR, 5 (0x00000005)", true},  // two names: the first wins
        FormatCase{KRV_ACDC0 + 100, 0, 1, "KRV_ACDC1, 1 (COUPLING_AC)", true},
        FormatCase{KRV_ACDC0, 0, 5, "KRV_ACDC0, 5 (COUPLING_AC)", true},  // fallback: the last entry
        FormatCase{KRV_ISMAPPEDCARD, 0, 2, "KRV_ISMAPPEDCARD, KRVM_REMOTE_MAPPED", true},
        FormatCase{KRVM_X0_MODE + 2, 0, 4, "KRVM_X2_MODE, KRVM_XMODE_DIGIN / KRVM_XMODE_DDS", true},
        FormatCase{KRV_TRIG_ORMASK, 0, 3, "KRV_TRIG_ORMASK, KRV_TMASK_SOFTWARE | KRV_TMASK_EXT0", true},
        FormatCase{KRV_SAMPLERATE, 0, 3000000000u, "KRV_SAMPLERATE, 3000000000 (0xb2d05e00)", true},
        FormatCase{KRV_MEMSIZE, 0, 0xFFFFFFFFu, "KRV_MEMSIZE, -1 (0xffffffff)", true},
        FormatCase{KRV_MEMSIZE, 0xFFFFFFFFu, 0xFFFFFFFEu, "KRV_MEMSIZE, -2 (0xfffffffffffffffe)", true},
        FormatCase{KRV_MEMSIZE, 1, 0, "KRV_MEMSIZE, 4294967296 (0x100000000)", true},
        FormatCase{60105, 0, 9, "KRV_FIFO_BUFADR5, 9", true},
        FormatCase{51007, 0, 3, "KRV_ADJ_OFFSET7, 3", true},
        FormatCase{52010, 0, 4, "KRV_ADJ_GAIN10, 4", true},
        FormatCase{53001, 0, 0xFFFFFFFBu, "KRV_ADJ_OFFS_CORRECT1, -5", true},
        FormatCase{55002, 0, 6, "KRV_ADJ_GAIN_CORRECT2, 6", true},
        FormatCase{340005, 0xC0000007u, (3u << 16) | 200,
                   "KRV_SEQMODE_STEPMEM5   , NextStep:   3 Segment:   200 Loop:  7 Trig:1 End:1", true},
        FormatCase{100000000, 0, 0, "DefTransfer", true},
        // Lines X3..X0 into the top four sample bits, as a series 10 card uses it.
        FormatCase{47250, 0, 0x398A4000u,
                   "KRV_DIGMODE0, 965361664 (0x398a4000) Bit15: KRVM_DIGMODE_X3 Bit14: KRVM_DIGMODE_X2"
                   " Bit13: KRVM_DIGMODE_X1 Bit12: KRVM_DIGMODE_X0 Bit11: ADC Bit10: ADC Bit9: ADC Bit8: ADC"
                   " Bit7: ADC Bit6: ADC Bit5: ADC Bit4: ADC Bit3: ADC Bit2: ADC Bit1: ADC Bit0: ADC",
                   true},
        // A selector code that names no line prints nothing for that bit.
        FormatCase{47251, 0, (9u << 27) | 0x801,
                   "KRV_DIGMODE1, 1207961601 (0x48000801) Bit14: ADC Bit13: ADC Bit12: ADC"
                   " Bit11: KRVM_DIGMODE_X15 Bit10: ADC Bit9: ADC Bit8: ADC Bit7: ADC Bit6: ADC Bit5: ADC"
                   " Bit4: ADC Bit3: ADC Bit2: ADC Bit1: ADC Bit0: KRVM_DIGMODE_X4",
                   true}));

TEST(RegNames, TablesHoldTheFixedNumbers)
{
    uint32_t n = 0;
    std::set<std::string> oNames;
    while (poRegisterEntry(n)->llValue != -1) {
        oNames.insert(poRegisterEntry(n)->pszText);
        ++n;
    }
    EXPECT_EQ(n, 1655u);
    EXPECT_EQ(poRegisterEntry(n)->pszText, nullptr);
    EXPECT_EQ(poRegisterEntry(100000)->llValue, -1) << "an index past the end gives the closing entry";
    EXPECT_EQ(oNames.size(), 1655u) << "every name once";
    EXPECT_EQ(std::string(poRegisterEntry(0)->pszText), "KRV_COMMAND");

    struct Fixed {
        const char* pszName;
        int64_t llNumber;
    } const ao[] = {{"KRV_COMMAND", 0},          {"KRV_STATUS", 10},
                    {"KRV_DRVCMD", 100},         {"KRV_DRVSTATUS", 110},
                    {"KRV_DATA_AVAIL_USER_LEN", 200}, {"KRV_DATA_AVAIL_CARD_LEN", 202},
                    {"KRV_TS_AVAIL_CARD_LEN", 222}, {"KRV_GETDRVVERSION", 1200},
                    {"KRV_PCITYP", 2000},        {"KRV_FNCTYPE", 2001},
                    {"KRV_PCISERIALNO", 2030},   {"KRV_DEMOWAVEFORM", 9600},
                    {"KRV_PLL_ISLOCKED", 20031}, {"KRV_TIMESTAMP_CMD", 47000},
                    {"KRV_ADJ_SAVE", 50010},     {"KRV_ISMAPPEDCARD", 200124},
                    {"KRV_GATE_LEN_ALIGNMENT", 200401}, {"KRV_FILLSIZEPROMILLE", 200910},
                    {"KRV_DATACONVERSION", 201400}, {"KRV_TIMEOUT", 295130},
                    {"KRV_XIO_PULSEGEN_COMMAND", 601501}, {"KRVM_X0_AVAILMODES", 600300},
                    {"KRV_TRIG_EXT3_AVAILMODESOR", 40515}, {"KRV_TRIG_EXT4_AVAILMODESAND", 40518},
                    {"KRV_MON_TC_MODULE_3", 500114}, {"KRV_AVAILMONITORS1", 510001}};
    for (const Fixed& ro : ao) {
        int64_t llFound = -1;
        for (uint32_t i = 0; poRegisterEntry(i)->pszText; ++i)
            if (std::strcmp(poRegisterEntry(i)->pszText, ro.pszName) == 0) {
                llFound = poRegisterEntry(i)->llValue;
                break;
            }
        EXPECT_EQ(llFound, ro.llNumber) << ro.pszName;
    }
    // Registers one index apart are one number apart where the card classes add an index.
    EXPECT_EQ(KRV_READRANGEMAX0 + 3, KRV_READRANGEMAX3);
    EXPECT_EQ(KRV_TRIG_EXT_AVAIL0_MIN + 5, KRV_TRIG_EXT_AVAIL1_MIN);
    EXPECT_EQ(KRV_AMP0 + 100 * 15, KRV_AMP15);
    EXPECT_EQ(KRV_PATH0 + 100 * 13, KRV_PATH13);
    EXPECT_EQ(KRV_XIO_PULSEGEN0_MODE + 300, KRV_XIO_PULSEGEN3_MODE);
    EXPECT_EQ(KRV_PXITRG0_MODE + 9, KRV_PXIDSTARC_MODE);
    EXPECT_EQ(KRV_TRIG_CH0_LEVEL1 + 15, KRV_TRIG_CH15_LEVEL1);

    uint32_t nErrors = 0;
    while (poDriverErrorEntry(nErrors)->llValue != -1)
        ++nErrors;
    EXPECT_EQ(nErrors, 83u);
}

TEST(RegNames, ValueTablesAreReadTheirWay)
{
    bool bBitSet = false, bFallback = true, bUnsigned = true;
    ASSERT_NE(poValueTable(KRV_AVAILCARDMODES, &bBitSet, &bFallback, &bUnsigned), nullptr);
    EXPECT_TRUE(bBitSet);
    EXPECT_FALSE(bFallback);
    EXPECT_FALSE(bUnsigned);
    ASSERT_NE(poValueTable(KRV_CARDMODE, &bBitSet, &bFallback, nullptr), nullptr);
    EXPECT_FALSE(bBitSet) << "the same table as a value list";
    ASSERT_NE(poValueTable(KRV_TRIG_EXT4_AVAILMODES, &bBitSet, nullptr, nullptr), nullptr);
    EXPECT_EQ(poValueTable(KRV_SAMPLERATE, nullptr, nullptr, &bUnsigned), nullptr);
    EXPECT_TRUE(bUnsigned);
}

TEST(RegNames, DriverErrorTexts)
{
    EXPECT_STREQ(sDescribeDriverError(0x80000020), "run aborted");
    EXPECT_STREQ(sDescribeDriverError(10), "card with that device name wasn't found");
    EXPECT_STREQ(sDescribeDriverError(999), "no description available for error code 0x3e7 (999)");
    EXPECT_STREQ(pszDriverErrorText(263), "timeout occurred while waiting for interrupt");
    EXPECT_STREQ(pszDriverErrorText(999), "internal hardware error detected, please check for update");
    bool bFound = true;
    EXPECT_STREQ(sFormatRegValueDouble(123456, &bFound, 1.5), "123456, 1.500000");
    EXPECT_FALSE(bFound);
    EXPECT_STREQ(sFormatRegValueDouble(KRV_SAMPLERATE, &bFound, 2.25), "KRV_SAMPLERATE, 2.250000000000");
    EXPECT_TRUE(bFound);
}

}  // namespace
