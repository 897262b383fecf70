// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_drvconf.h"
#include "qvxe_drvlog.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include "qvx_testpaths.h"

namespace fs = std::filesystem;

namespace {

const char* const HEADER = "krvm driver setup file - no manual modifications allowed!\n";

std::string strReadFile(const std::string& strPath)
{
    std::ifstream oIn(strPath, std::ios::binary);
    std::ostringstream oText;
    oText << oIn.rdbuf();
    return oText.str();
}

// Every test runs on its own HOME below the test scratch folder, and in it:
// the driver's debug log is written to the working folder, and the tests of
// this program run in parallel (one limits the file size while it writes).
// The original HOME and folder come back afterwards.
class DrvSetupFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* pszHome = getenv("HOME");
        m_bHadHome = pszHome != nullptr;
        if (m_bHadHome)
            m_strOldHome = pszHome;
        m_oHome = fs::path(QVX_TEST_TMPDIR) / "drvconf" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_oHome);
        fs::create_directories(m_oHome);
        setenv("HOME", m_oHome.c_str(), 1);
        m_strFile = m_oHome.string() + "/.krvm_drv//krvm_drv.conf";
        m_oOldDir = fs::current_path();
        fs::current_path(m_oHome);
    }

    void TearDown() override
    {
        fs::current_path(m_oOldDir);
        if (m_bHadHome)
            setenv("HOME", m_strOldHome.c_str(), 1);
        else
            unsetenv("HOME");
    }

    // Writes a file of the given sections behind a valid header.
    void vWriteFile(const std::string& strBody)
    {
        fs::create_directories(m_oHome / ".krvm_drv");
        std::ofstream(m_strFile, std::ios::binary) << HEADER << "# owner: test\n" << strBody;
    }

    std::string strBody()
    {
        const std::string strText = strReadFile(m_strFile);
        const std::string strPrefix = std::string(HEADER) + "# owner: test\n";
        EXPECT_EQ(strText.compare(0, strPrefix.size(), strPrefix), 0) << strText;
        return strText.substr(std::min(strText.size(), strPrefix.size()));
    }

    fs::path m_oHome;
    fs::path m_oOldDir;
    std::string m_strFile;
    std::string m_strOldHome;
    bool m_bHadHome = false;
};

TEST_F(DrvSetupFile, PathsFollowHome)
{
    std::string strFolder, strFile;
    ASSERT_TRUE(bGetDrvSetupPaths(&strFolder, &strFile));
    EXPECT_EQ(strFolder, m_oHome.string() + "/.krvm_drv/");
    EXPECT_EQ(strFile, m_strFile);

    unsetenv("HOME");
    ASSERT_TRUE(bGetDrvSetupPaths(&strFolder, &strFile));
    EXPECT_EQ(strFolder, "/root/.krvm_drv/");
    EXPECT_EQ(strFile, "/root/.krvm_drv//krvm_drv.conf");

    // A HOME too long for the driver is refused, never cut to another folder.
    setenv("HOME", (m_oHome.string() + "/" + std::string(300, 'h')).c_str(), 1);
    strFolder = "unchanged";
    EXPECT_FALSE(bGetDrvSetupPaths(&strFolder, nullptr));
    EXPECT_EQ(strFolder, "unchanged");
    EXPECT_FALSE(bCheckSetupSection("Card1", true));
    uint32_t dwValue = 5;
    EXPECT_FALSE(bReadSetupValueInt("Card1", "Type", &dwValue, 7, true));
    EXPECT_EQ(dwValue, 0u);
}

TEST_F(DrvSetupFile, NewFileStartsWithHeaderThenSectionAfterEmptyLine)
{
    EXPECT_FALSE(bCheckSetupSection("Demo Card # 01", false));
    const std::string strFirst = strReadFile(m_strFile);
    ASSERT_EQ(strFirst.compare(0, strlen(HEADER), HEADER), 0) << strFirst;
    const std::string strOwner = strFirst.substr(strlen(HEADER));
    EXPECT_TRUE(std::regex_match(strOwner, std::regex("# owner: [^\n]+\n"))) << strOwner;
    struct stat oStat;
    ASSERT_EQ(stat((m_oHome / ".krvm_drv").c_str(), &oStat), 0);
    EXPECT_EQ(oStat.st_mode & 0777, 0700u);

    EXPECT_TRUE(bCheckSetupSection("Demo Card # 01", true));
    EXPECT_TRUE(bCheckSetupSection("Demo Card # 01", false));
    EXPECT_EQ(strReadFile(m_strFile), strFirst + "\n[Demo Card # 01]\n");

    // Keys of a new section, and a new section never made by a key access.
    EXPECT_TRUE(bWriteSetupValueInt("Demo Card # 01", "Type", 0x3310, true));
    EXPECT_TRUE(bWriteSetupValueInt("Demo Card # 01", "Memory", 512, true));
    EXPECT_FALSE(bWriteSetupValueInt("Demo Card # 02", "Type", 1, true));
    EXPECT_EQ(strReadFile(m_strFile),
              strFirst + "\n[Demo Card # 01]\nType = 13072\nMemory = 512\n");
}

// Card1 must never answer for Card10: that would read, overwrite or delete
// another card's section of a file the driver shares. Likewise for keys.
TEST_F(DrvSetupFile, SectionsAndKeysMatchExactly)
{
    const std::string strCard10 = "\n[Card10]\nTypeX = 5\nType = 10\n";
    vWriteFile(strCard10 + "\n[Card1]\nType = 1\n");

    uint32_t dwValue = 0;
    EXPECT_TRUE(bReadSetupValueInt("Card1", "Type", &dwValue, 0, false));
    EXPECT_EQ(dwValue, 1u);
    EXPECT_TRUE(bReadSetupValueInt("Card10", "Type", &dwValue, 0, false));
    EXPECT_EQ(dwValue, 10u);
    EXPECT_FALSE(bReadSetupValueInt("Card1", "Typ", &dwValue, 0, false));
    EXPECT_FALSE(bCheckSetupSection("Card", false));

    EXPECT_TRUE(bWriteSetupValueInt("Card1", "Type", 2, false));
    EXPECT_EQ(strBody(), strCard10 + "\n[Card1]\nType = 2\n");

    EXPECT_TRUE(bDeleteSetupSection("Card1"));
    EXPECT_EQ(strBody(), strCard10);
    EXPECT_FALSE(bCheckSetupSection("Card1", false));
    EXPECT_FALSE(bDeleteSetupSection("Card1"));
    EXPECT_TRUE(bCheckSetupSection("Card10", false));
}

TEST_F(DrvSetupFile, AddedKeyGoesDirectlyBeforeNextSection)
{
    vWriteFile("\n[A]\nx = 1\n\n[B]\ny = 2\n");
    char szResult[20] = "old";
    EXPECT_TRUE(bReadSetupValueString("A", "z", szResult, sizeof(szResult), "seven", true));
    EXPECT_STREQ(szResult, "seven");
    EXPECT_EQ(strBody(), "\n[A]\nx = 1\n\nz = seven\n[B]\ny = 2\n");
    uint32_t dwValue = 0;
    EXPECT_TRUE(bReadSetupValueInt("B", "y", &dwValue, 0, false));
    EXPECT_EQ(dwValue, 2u);

    // In the last section of a file whose last line lacks its line end.
    vWriteFile("\n[A]\nx = 1");
    EXPECT_TRUE(bWriteSetupValueInt("A", "w", 3, true));
    EXPECT_EQ(strBody(), "\n[A]\nx = 1\nw = 3\n");
}

TEST_F(DrvSetupFile, OverwriteShorterValueLeavesNoStrayCharacters)
{
    vWriteFile("\n[A]\nv = 1000\n\n[B]\nw = 1\n");
    EXPECT_TRUE(bWriteSetupValueInt("A", "v", 9, false));
    EXPECT_EQ(strBody(), "\n[A]\nv = 9\n\n[B]\nw = 1\n");
    EXPECT_TRUE(bWriteSetupValueInt("B", "w", 1000, false));
    EXPECT_TRUE(bWriteSetupValueInt("B", "w", 9, false));
    EXPECT_EQ(strBody(), "\n[A]\nv = 9\n\n[B]\nw = 9\n");
}

TEST_F(DrvSetupFile, DeleteKeepsFollowingSectionsAndEndsWithLineEnd)
{
    const std::string strA = "\n[A]\na = 1\n";
    const std::string strC = "\n[C]\nc = 3\n";
    vWriteFile(strA + "\n[B]\nb = 2\n" + strC);
    EXPECT_TRUE(bDeleteSetupSection("B"));
    EXPECT_EQ(strBody(), strA + strC);

    EXPECT_TRUE(bDeleteSetupSection("C"));
    EXPECT_EQ(strBody(), "\n[A]\na = 1\n");

    // Adding and removing a section again leaves the file as it was.
    EXPECT_TRUE(bCheckSetupSection("T", true));
    EXPECT_TRUE(bWriteSetupValueInt("T", "QVXTemp", 1, true));
    EXPECT_TRUE(bDeleteSetupSection("T"));
    EXPECT_EQ(strBody(), "\n[A]\na = 1\n");

    EXPECT_TRUE(bDeleteSetupSection("A"));
    EXPECT_EQ(strBody(), "");
}

TEST_F(DrvSetupFile, MissingKeysAndSections)
{
    vWriteFile("\n[A]\na = 1\n");
    uint32_t dwValue = 77;
    EXPECT_FALSE(bReadSetupValueInt("A", "b", &dwValue, 5, false));
    EXPECT_EQ(dwValue, 0u) << "a missing key reads 0, not the default";
    char szResult[8] = "keep";
    EXPECT_FALSE(bReadSetupValueString("A", "b", szResult, sizeof(szResult), "x", false));
    EXPECT_STREQ(szResult, "keep");
    EXPECT_EQ(strBody(), "\n[A]\na = 1\n");

    EXPECT_TRUE(bReadSetupValueInt("A", "b", &dwValue, 5, true));
    EXPECT_EQ(dwValue, 5u);
    EXPECT_EQ(strBody(), "\n[A]\na = 1\nb = 5\n");

    // Nothing is created in a missing section, not even with create.
    EXPECT_FALSE(bReadSetupValueInt("Z", "b", &dwValue, 5, true));
    EXPECT_FALSE(bCheckSetupSection("Z", false));
}

TEST_F(DrvSetupFile, IntegersKeepTheir32BitPattern)
{
    vWriteFile("\n[A]\nneg = -1\n");
    uint32_t dwValue = 0;
    EXPECT_TRUE(bReadSetupValueInt("A", "neg", &dwValue, 0, false));
    EXPECT_EQ(dwValue, 0xFFFFFFFFu);
    EXPECT_TRUE(bWriteSetupValueInt("A", "grp", 0xFFFFFFFFu, true));
    EXPECT_EQ(strBody(), "\n[A]\nneg = -1\ngrp = 4294967295\n");
    EXPECT_TRUE(bReadSetupValueInt("A", "grp", &dwValue, 0, false));
    EXPECT_EQ(dwValue, 0xFFFFFFFFu);
}

// Lines and rests of the file of any length: the rest behind an edited line
// moves whole, a long value reaches the caller cut but terminated, and a
// "[" deep inside a long line never starts a section.
TEST_F(DrvSetupFile, LongLinesAndLongRestsMoveWhole)
{
    std::string strRest;
    for (int i = 0; i < 60; ++i)
        strRest += "\n[Remote Card # " + std::to_string(i) + "]\nIP = 192.168.1." +
                   std::to_string(i) + "\nNote = " + std::string(80, 'n') + "\n";
    ASSERT_GT(strRest.size(), 4096u);
    const std::string strLong = std::string(120, 'x') + "[B]";
    vWriteFile("\n[A]\nv = 1\nlong = " + strLong + "\n" + strRest);

    EXPECT_TRUE(bWriteSetupValueInt("A", "v", 123456, false));
    EXPECT_EQ(strBody(), "\n[A]\nv = 123456\nlong = " + strLong + "\n" + strRest);

    char szResult[100];
    memset(szResult, 'X', sizeof(szResult));
    EXPECT_TRUE(bReadSetupValueString("A", "long", szResult, sizeof(szResult), "", false));
    EXPECT_EQ(std::string(szResult), strLong.substr(0, 99));
    EXPECT_FALSE(bCheckSetupSection("B", false));

    EXPECT_TRUE(bDeleteSetupSection("A"));
    EXPECT_EQ(strBody(), strRest);
}

TEST_F(DrvSetupFile, LineBreaksInNamesOrValuesAreRefused)
{
    vWriteFile("\n[A]\na = 1\n");
    EXPECT_FALSE(bReadSetupValueString("A", "b", nullptr, 0, "1\n[Injected]", true));
    EXPECT_FALSE(bCheckSetupSection("X]\n[Y", true));
    EXPECT_FALSE(bAccessSetupValue("A", "a\nb", "1", nullptr, 0, true, true));
    EXPECT_EQ(strBody(), "\n[A]\na = 1\n");
}

TEST_F(DrvSetupFile, FailedWriteKeepsTheOldFile)
{
    vWriteFile("\n[A]\na = 1\n\n[B]\nb = 2\n");
    const std::string strBefore = strReadFile(m_strFile);

    // A file size limit makes the write of the new text fail, also for root.
    struct rlimit oOld;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oOld), 0);
    void (*pfOldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit oLimit = oOld;
    oLimit.rlim_cur = strBefore.size() + 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oLimit), 0);
    const bool bWritten =
        bAccessSetupValue("A", "a", std::string(200, 'v').c_str(), nullptr, 0, false, true);
    setrlimit(RLIMIT_FSIZE, &oOld);
    signal(SIGXFSZ, pfOldHandler);

    EXPECT_FALSE(bWritten);
    EXPECT_EQ(strReadFile(m_strFile), strBefore);
    for (const auto& oEntry : fs::directory_iterator(m_oHome / ".krvm_drv"))
        EXPECT_EQ(oEntry.path().filename(), "krvm_drv.conf") << "temporary file left behind";
}

TEST_F(DrvSetupFile, InaccessibleFileFailsEveryCallAndIsLogged)
{
    // HOME is a plain file, so the folder can never be made (also for root).
    const fs::path oFileHome = m_oHome / "plainfile";
    std::ofstream(oFileHome) << "x";
    setenv("HOME", oFileHome.c_str(), 1);

    uint32_t dwValue = 9;
    EXPECT_FALSE(bCheckSetupSection("A", true));
    EXPECT_FALSE(bReadSetupValueInt("A", "a", &dwValue, 3, true));
    EXPECT_EQ(dwValue, 0u);
    EXPECT_FALSE(bWriteSetupValueInt("A", "a", 1, true));
    EXPECT_FALSE(bDeleteSetupSection("A"));

    const std::string strLog = strReadFile("krvmdrv_debug.txt");
    const std::string strLine =
        "Setup file " + oFileHome.string() + "/.krvm_drv//krvm_drv.conf is not accessible";
    EXPECT_NE(strLog.find(strLine), std::string::npos) << strLog;
}

TEST(DrvDebugLog, LineFormat)
{
    // A folder of its own: the log is written to the working folder.
    const fs::path oOldDir = fs::current_path();
    const fs::path oDir = fs::path(QVX_TEST_TMPDIR) / "drvconf" / "DrvDebugLog";
    fs::remove_all(oDir);
    fs::create_directories(oDir);
    fs::current_path(oDir);
    vDrvDebugLog("drvlog marker %d\n", 42);
    vDrvDebugLog("%s", "drvlog second marker\n");
    const std::string strLog = strReadFile("krvmdrv_debug.txt");
    const std::regex oLine("(^|\n)[0-9]{5}\\.[0-9]{3} s: drvlog marker 42\n");
    EXPECT_TRUE(std::regex_search(strLog, oLine)) << strLog;
    const std::regex oSecond("(^|\n)[0-9]{5}\\.[0-9]{3} s: drvlog second marker\n");
    EXPECT_TRUE(std::regex_search(strLog, oSecond)) << strLog;
    fs::current_path(oOldDir);
}

} // namespace
