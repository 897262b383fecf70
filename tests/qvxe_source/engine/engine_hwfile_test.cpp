// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing the hardware file through the flat interface, as a GUI does it:
// scan the simulated demo cards, lock the digitizer, enable channels, open
// an in-memory target and make it the input hardware file. The file must
// then describe exactly the enabled channels of the locked card.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_lib.h"
#include "qvx_testpaths.h"

namespace {

class EngineHwFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sHome = std::string(QVX_TEST_TMPDIR) + "/engine_hwfile_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::mkdir(m_sHome.c_str(), 0700);
        setenv("HOME", m_sHome.c_str(), 1);
        unsetenv("QVX_KRVM_LIBRARY");
        unsetenv("QVX_KRVM_SIM_OPEN_ERROR");
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        ASSERT_NE(m_hEngine, nullptr);
        uint32_t dwDevices = 0;
        ASSERT_EQ(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
        ASSERT_GE(dwDevices, 1u);
    }

    void TearDown() override { QVXEng_Stop(m_hEngine); }

    // Locks device 0 (the default digitizer) alone.
    void vLockDigitizer()
    {
        uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1};
        ASSERT_EQ(QVXHW_dwLockHardware(m_hEngine, adwMask), 0u);
    }

    QVXE_FILE_HANDLE hOpenMemoryFile()
    {
        ST_QVXE_OPENPARAM stParam{};
        stParam.qwReserveBytes = 16u << 20;
        QVXE_FILE_HANDLE hFile = nullptr;
        EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, 0, &stParam, 2, &hFile), 0u);
        return hFile;
    }

    std::string m_sHome;
    QVXE_HANDLE m_hEngine = nullptr;
};

TEST_F(EngineHwFile, InputFileTakesTheEnabledChannelsOfTheLockedCard)
{
    vLockDigitizer();
    ST_QVXE_CHMASKSET stMask{};
    stMask.adwAIMask[0] = 0x3;
    ASSERT_EQ(QVXHW_Setup(m_hEngine, 0, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask)), 0u);

    QVXE_FILE_HANDLE hFile = hOpenMemoryFile();
    ASSERT_NE(hFile, nullptr);
    ASSERT_EQ(QVXFile_dwSetHwFile(m_hEngine, hFile, 1), 0u);

    ST_QVXE_FILEINFO stInfo{};
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &stInfo), 0u);
    EXPECT_EQ(stInfo.NumAChannels, 2u);
    EXPECT_EQ(stInfo.NumDChannels, 0u);
    EXPECT_GT(stInfo.BlockLen, 0u);

    // The records carry the card's channel names in enabled-mask order.
    for (uint32_t dwCh = 0; dwCh < 2; ++dwCh) {
        ST_QVXE_CHINFO stCh{};
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, hFile, dwCh, 0, 0, &stCh), 0u) << dwCh;
        EXPECT_EQ(std::wstring(stCh.Name), L"AI-Ch" + std::to_wstring(dwCh)) << dwCh;
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// A pure binary set as the input hardware file of two cards: card 0's data
// file is the path given, card 1's is named after its serial number.
TEST_F(EngineHwFile, BinarySetNamesCardFilesBySerialNumber)
{
    // Two digitizers of one synchronisation group, the first carrying the module.
    QVXEng_Stop(m_hEngine);
    ::mkdir((m_sHome + "/.krvm_drv").c_str(), 0700);
    std::ofstream(m_sHome + "/.krvm_drv/krvm_drv.conf")
        << "\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
           "\n[Demo Card # 02]\nType = 476224\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n";
    m_hEngine = QVXEng_Start(nullptr, 4, 0);
    ASSERT_NE(m_hEngine, nullptr);
    uint32_t dwDevices = 0;
    ASSERT_EQ(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
    ASSERT_GE(dwDevices, 2u);
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {0x3};
    ASSERT_EQ(QVXHW_dwLockHardware(m_hEngine, adwMask), 0u);
    for (uint32_t dwDevice = 0; dwDevice < 2; ++dwDevice) {
        ST_QVXE_CHMASKSET stMask{};
        stMask.adwAIMask[0] = 0x3;
        ASSERT_EQ(QVXHW_Setup(m_hEngine, dwDevice, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask)), 0u);
    }
    ST_QVXE_HWINFO stHw{};
    ASSERT_EQ(QVXHW_GetInfo(m_hEngine, 1, QVXE_SID_HWINFO, 0, &stHw, sizeof(stHw)), 0u);

    const std::string sData = m_sHome + "/rec.bin";
    const std::wstring wsData(sData.begin(), sData.end());
    ST_QVXE_OPENPARAM stParam{};
    stParam.pwszPath = wsData.c_str();
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_BINARY, &stParam, 6, &hFile), 0u);
    ASSERT_EQ(QVXFile_dwSetHwFile(m_hEngine, hFile, 1), 0u);
    struct stat stFile {};
    EXPECT_EQ(::stat(sData.c_str(), &stFile), 0);
    const std::string sCard1 = m_sHome + "/rec_sn" + std::to_string(stHw.dwSerialNumber) + ".bin";
    EXPECT_EQ(::stat(sCard1.c_str(), &stFile), 0) << sCard1;
    EXPECT_NE(::stat((m_sHome + "/rec_card1.bin").c_str(), &stFile), 0);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
    for (const std::string& sName : {sData, sCard1, m_sHome + "/rec_binheader.txt",
                                     sCard1.substr(0, sCard1.size() - 4) + "_binheader.txt"})
        std::remove(sName.c_str());
}

TEST_F(EngineHwFile, NeedsALockedEngineAndAnOpenFile)
{
    QVXE_FILE_HANDLE hFile = hOpenMemoryFile();
    ASSERT_NE(hFile, nullptr);
    // Hardware initialised but nothing locked.
    EXPECT_EQ(QVXFile_dwSetHwFile(m_hEngine, hFile, 1), QVXE_ERR_DEVICE_NOT_LOCKED);
    vLockDigitizer();
    int iNotAFile = 0;
    EXPECT_EQ(QVXFile_dwSetHwFile(m_hEngine, &iNotAFile, 1), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

}  // namespace
