// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_errortext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Formats into a buffer prefilled with 'X' so that any write past the given
// size shows up; returns the text and checks the bytes beyond it.
std::string sFormat(uint32_t dwCode, uint32_t dwSize, const char* pszDriver = nullptr)
{
    char acBuf[300];
    std::memset(acBuf, 'X', sizeof(acBuf));
    char* pszRet = pszFormatErrorText(dwCode, pszDriver, acBuf, dwSize);
    EXPECT_EQ(pszRet, acBuf);
    for (size_t i = dwSize; i < sizeof(acBuf); ++i) {
        if (acBuf[i] != 'X') {
            ADD_FAILURE() << "code 0x" << std::hex << dwCode << ": byte " << std::dec << i
                          << " written beyond size " << dwSize;
            break;
        }
    }
    if (dwSize == 0)
        return std::string();
    const void* pvEnd = std::memchr(acBuf, '\0', dwSize);
    EXPECT_NE(pvEnd, nullptr) << "text not terminated within size " << dwSize;
    return pvEnd != nullptr ? std::string(acBuf) : std::string();
}

struct SCase {
    uint32_t dwCode;
    const char* pszText;
};

class ErrorTextTable : public ::testing::TestWithParam<SCase> {};

TEST_P(ErrorTextTable, FullText)
{
    const SCase& oCase = GetParam();
    EXPECT_EQ(sFormat(oCase.dwCode, 256), oCase.pszText) << "code 0x" << std::hex << oCase.dwCode;
}

const SCase s_aoCases[] = {
    // engine and interface state
    {0, "no error"},
    {1, "the engine handle is not valid"},
    {2, "the interface version doesn't match"},
    {3, "the hardware must be initialized prior to this call"},
    {4, "the device index doesn't point to a valid device"},
    {5, "initialisation of the synchronisation failed"},
    {6, "a called function has not ben implemented yet"},
    {7, "error code 7. No description available"},
    {8, "the installed hardware driver is to old to handle this Quvex6 version, please update the "
        "driver"},
    {9, "error code 9. No description available"},
    // synchronisation warning, hardware and locking
    {0x1000, "initialisation of the synchronisation failed. Check if sync cables are properly "
             "connected."},
    {0x10001, "the size of the structure is not matching"},
    {0x10003, "access to device not allowed as device isn't locked"},
    {0x10005, "selected device group doesn't match together"},
    {0x10007, "the structure isn't available at this hardware"},
    {0x10009, "the function is not yet implemented"},
    {0x1000B, "sync setup (enable, clock, trigger) did not match"},
    {0x1000C, "card where kelsync is mounted is not enabled."},
    {0x1000E, "no channels enabled"},
    {0x1000F, "error code 1000f. No description available"},
    {0x10010, "kelsync not available or not opened"},
    {0x10011, "error code 10011. No description available"},
    // composed setup-value codes
    {0x20001, "ModeSetup: value for Mode is not allowed"},
    {0x20302, "ModeSetup: value for TrigMaster is out of range"},
    {0x21003, "ChMaskSetup: mode for Mask is not available"},
    {0x21B01, "ChMaskSetup: value for  is not allowed"},
    {0x22A02, "ClkSetup: value for Delay is out of range"},
    {0x22B01, "ClkSetup: value for  is not allowed"},
    {0x22301, "ClkSetup: value for  is not allowed"},
    {0x23102, "MemSetup: value for Post is out of range"},
    {0x23602, "MemSetup: value for Average is out of range"},
    {0x24203, "TrigSetup: mode for ChTrigOR is not available"},
    {0x24B01, "TrigSetup: value for PXIFlags is not allowed"},
    {0x25001, "TimeSetup: value for Mode is not allowed"},
    {0x26803, "AISetup: mode for TDAReplace is not available"},
    {0x27302, "AOSetup: value for StopLevel is out of range"},
    {0x28501, "DISetup: value for TrigEnEdge is not allowed"},
    {0x29202, "DOSetup: value for Flags is out of range"},
    // field numbers past the name table keep the structure's name
    {0x24F02, "TrigSetup: value for  is out of range"},
    // composed codes without text: unnamed structure or unknown kind
    {0x2A001, "error code 2a001. No description available"},
    {0x2F101, "error code 2f101. No description available"},
    {0x20000, "error code 20000. No description available"},
    {0x24204, "error code 24204. No description available"},
    {0x241FF, "error code 241ff. No description available"},
    // files, cache and host system
    {0x30001, "file not found"},
    {0x30003, "file or medium is write protected or file is opened for read only and write "
              "attempted"},
    {0x30008, "out of memory error"},
    {0x30009, "cache is full/empty"},
    {0x3000C, "block not found in cache/file"},
    {0x30010, "tried to add a channel to an existing file that contains data"},
    {0x30011, "error code 30011. No description available"},
    {0x30014, "error code 30014. No description available"},
    {0x30015, "an overrun occured during acquisition"},
    {0x30017, "file operation not supported"},
    {0x3001A, "character conversion failed"},
    {0x30022, "unexpected number of bytes written/read"},
    {0x30025, "creating _conv output file failed"},
    {0x30029, "the data size exceeds the supported size"},
    {0x3002A, "error code 3002a. No description available"},
    // engine settings
    {0x40001, "ValueId is not known"},
    {0x40002, "function not supported"},
    {0x40003, "value out of range"},
    {0x40004, "stepsize not matching"},
    {0x40005, "no (further) setting found"},
    {0x40006, "error code 40006. No description available"},
    // far outside every range
    {0x11000001, "error code 11000001. No description available"},
    {0xFFFFFFFF, "error code ffffffff. No description available"},
};

INSTANTIATE_TEST_SUITE_P(Codes, ErrorTextTable, ::testing::ValuesIn(s_aoCases));

TEST(ErrorText, ComposedCodeMatchesItsParts)
{
    EXPECT_EQ(dwSetupValueError(QVXE_SETUPSTRUCT_TRIG, 2, QVXE_SETUPKIND_MODE_NOT_AVAILABLE),
              0x24203u);
    EXPECT_EQ(dwSetupValueError(QVXE_SETUPSTRUCT_PULSEGEN, 3, QVXE_SETUPKIND_NOT_ALLOWED),
              0x2A301u);
    // Out-of-range parts are masked and never carry into a neighbour.
    EXPECT_EQ(dwSetupValueError(0x12, 0x13, 0x102), 0x22302u);
}

TEST(ErrorText, CutToBufferSize)
{
    EXPECT_EQ(sFormat(0, 10), "no error");
    EXPECT_EQ(sFormat(0, 9), "no error");
    EXPECT_EQ(sFormat(0, 8), "no erro");
    EXPECT_EQ(sFormat(0x30003, 10), "file or m");
    EXPECT_EQ(sFormat(0x30003, 1), "");
    EXPECT_EQ(sFormat(0x24203, 12), "TrigSetup: ");
    EXPECT_EQ(sFormat(0x2A001, 14), "error code 2a");
    // Size 0 writes nothing at all; sFormat checks no byte changed.
    EXPECT_EQ(sFormat(0x30003, 0), "");
}

TEST(ErrorText, NullBufferIsSafe)
{
    EXPECT_EQ(pszFormatErrorText(0x30003, nullptr, nullptr, 100), nullptr);
    EXPECT_EQ(pszFormatErrorText(0x1000A, "driver text", nullptr, 100), nullptr);
}

TEST(ErrorText, DriverTextCodes)
{
    EXPECT_EQ(sFormat(0x1000A, 256, "PLL unlocked"), "PLL unlocked");
    EXPECT_EQ(sFormat(0x1000D, 256, "network data transfer failed"),
              "network data transfer failed");
    EXPECT_EQ(sFormat(0x1000A, 256, nullptr), "");
    EXPECT_EQ(sFormat(0x1000D, 256, nullptr), "");
    EXPECT_EQ(sFormat(0x1000A, 256, ""), "");
    EXPECT_EQ(sFormat(0x1000A, 4, "PLL unlocked"), "PLL");
    // A driver text is copied, never interpreted as a format.
    EXPECT_EQ(sFormat(0x1000A, 256, "bad value %s %n %x"), "bad value %s %n %x");
    // Other codes ignore the driver text.
    EXPECT_EQ(sFormat(0, 256, "PLL unlocked"), "no error");
    EXPECT_EQ(sFormat(0x1000F, 256, "PLL unlocked"), "error code 1000f. No description available");
}

}  // namespace
