// SPDX-License-Identifier: GPL-3.0-or-later
// The maintenance calls of the engine interface that no program of the
// system uses itself: deleting an open file with its data on disk, giving
// back every block a reader still holds (with the cache table in the log),
// checking a setting value without storing it, resetting a setting to its
// default, and the driver configuration's value-removal placeholder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "qvxe_block_base.h"
#include "qvxe_cache.h"
#include "qvxe_drvconf.h"
#include "qvxe_log.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

using namespace qvxdata;

namespace {

std::string sTmp(const std::string& sName)
{
    return std::string(QVX_TEST_TMPDIR) + "/extras_" + sName;
}

std::string sReadFile(const std::string& sPath)
{
    std::ifstream oIn(sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
}

bool bExists(const std::string& sPath)
{
    return access(sPath.c_str(), F_OK) == 0;
}

size_t nCount(const std::string& sText, const std::string& sWhat)
{
    size_t n = 0;
    for (size_t p = sText.find(sWhat); p != std::string::npos; p = sText.find(sWhat, p + 1))
        ++n;
    return n;
}

// An engine whose log goes to a file of this test, in a chosen state (no
// cards are needed for files and settings).
class ExtrasTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const ::testing::TestInfo* po = ::testing::UnitTest::GetInstance()->current_test_info();
        m_sLog = sTmp(std::string(po->name()) + "_log.txt");
        std::remove(m_sLog.c_str());
        vResetLogForTest();
        vSetLogPath(m_sLog.c_str());
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        vSetLogPath(nullptr);
    }

    std::string sLog() const { return sReadFile(m_sLog); }

    // A memory file of two 16-bit channels with known samples (kept in
    // m_voSamples).
    QVXE_FILE_HANDLE hFilledMemory(uint64_t qwLen)
    {
        QVXE_FILE_HANDLE h = hOpenMemory();
        vAddChannels(h, 2, qwLen);
        m_voSamples.assign(2, std::vector<int16_t>(qwLen));
        for (uint64_t i = 0; i < qwLen; ++i) {
            m_voSamples[0][i] = static_cast<int16_t>(i * 7);
            m_voSamples[1][i] = static_cast<int16_t>(-static_cast<int64_t>(i));
        }
        EXPECT_EQ(dwWrite(h, m_voSamples, 0, qwLen, 4096), 0u);
        return h;
    }

    // Every sample of a memory file made by hFilledMemory; "" when equal.
    std::string sCompareAll(QVXE_FILE_HANDLE h)
    {
        const uint64_t qwLen = m_voSamples[0].size();
        const uint32_t dwLen = dwBlockLen(h);
        for (uint64_t p = 0; dwLen && p < qwLen; p += dwLen) {
            const std::string s = strCompareBlock(h, m_voSamples, p, qwLen);
            if (!s.empty())
                return s;
        }
        return "";
    }

    uint32_t dwOpenDisk(uint32_t dwType, const std::string& sPath, uint32_t dwMode, QVXE_FILE_HANDLE* ph)
    {
        const std::wstring ws(sPath.begin(), sPath.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof oParam);
        oParam.pwszPath = ws.c_str();
        return QVXFile_dwOpenFile(m_hEngine, dwType, &oParam, dwMode, ph);
    }

    ST_QVXE_SETUPINFO oSetup(uint32_t dwId)
    {
        ST_QVXE_SETUPINFO o;
        std::memset(&o, 0, sizeof o);
        EXPECT_EQ(QVXSet_dwGetSetup(m_hEngine, dwId, &o), 0u);
        delete[] o.pszKey;
        delete[] o.pszDescription;
        return o;
    }

    std::string m_sLog;
    std::vector<std::vector<int16_t>> m_voSamples;
};

// ---- deleting a file ----

struct SDeleteRow {
    const char* pszName;
    uint32_t dwType;
    const char* pszExt;
    const char* pszSideFile;  // written beside the data file, or null
};

TEST_F(ExtrasTest, DeleteRemovesAFileBeingWrittenWithItsSideFiles)
{
    const SDeleteRow aoRows[] = {
        {"binary", QVXE_FILETYPE_BINARY, "bin", "_binheader.txt"},
        {"ascii", QVXE_FILETYPE_ASCII, "txt", nullptr},
        {"vcd", QVXE_FILETYPE_VCD, "vcd", nullptr},
        {"wave", QVXE_FILETYPE_WAVE, "wav", "_wavheader.txt"},
        {"matlab", QVXE_FILETYPE_MAT, "mat", nullptr},
    };
    for (const SDeleteRow& o : aoRows) {
        SCOPED_TRACE(o.pszName);
        const std::string sData = sTmp(std::string("delete.") + o.pszExt);
        const std::string sSide = o.pszSideFile ? sTmp(std::string("delete") + o.pszSideFile) : "";
        QVXE_FILE_HANDLE hSource = hFilledMemory(20000);
        QVXE_FILE_HANDLE hDest = nullptr;
        ASSERT_EQ(dwOpenDisk(o.dwType, sData, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest), 0u);
        ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr), 0u);
        ASSERT_TRUE(bExists(sData));
        if (o.pszSideFile) {
            ASSERT_TRUE(bExists(sSide));
        }

        EXPECT_EQ(QVXFile_dwDeleteFile(m_hEngine, hDest), 0u);
        EXPECT_FALSE(bExists(sData));
        if (o.pszSideFile) {
            EXPECT_FALSE(bExists(sSide));
        }
        // The handle is gone for every later call.
        EXPECT_EQ(QVXFile_dwDeleteFile(m_hEngine, hDest), QVXE_ERR_INVALID_FILE_HANDLE);
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hDest), QVXE_ERR_INVALID_FILE_HANDLE);
        EXPECT_EQ(QVXFile_dwFreeAllBlocks(m_hEngine, hDest), QVXE_ERR_FILE_NOT_FOUND);
        // The source is untouched by it.
        EXPECT_EQ(sCompareAll(hSource), "");
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
    }
}

TEST_F(ExtrasTest, DeleteOfAMemoryFileEndsItsHandle)
{
    QVXE_FILE_HANDLE h = hFilledMemory(1000);
    EXPECT_EQ(QVXFile_dwDeleteFile(m_hEngine, h), 0u);
    ST_QVXE_FILEINFO oInfo;
    EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), QVXE_ERR_INVALID_FILE_HANDLE);
    int nGarbage = 0;
    EXPECT_EQ(QVXFile_dwDeleteFile(m_hEngine, &nGarbage), QVXE_ERR_INVALID_FILE_HANDLE);
}

// Deleting needs no hardware (the converter removes a failed output with
// it); giving back blocks does.
TEST_F(ExtrasTest, DeleteNeedsOnlyAStartedEngine)
{
    const std::string sData = sTmp("state.txt");
    std::remove(sData.c_str());
    m_poEngine->vSetState(QVXE_STATE_CREATED);
    QVXE_FILE_HANDLE h = nullptr;
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_ASCII, sData, QVXE_OPENMODE_CREATE, &h), 0u);
    EXPECT_EQ(QVXFile_dwFreeAllBlocks(m_hEngine, h), 3u);
    EXPECT_TRUE(bExists(sData));
    EXPECT_EQ(QVXFile_dwDeleteFile(m_hEngine, h), 0u);
    EXPECT_FALSE(bExists(sData));

    // A file the engine only read is the user's: its handle ends, the file
    // stays.
    std::ofstream(sData) << "1 2\n3 4\n";
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_ASCII, sData, QVXE_OPENMODE_READ, &h), 0u);
    EXPECT_NE(QVXFile_dwDeleteFile(m_hEngine, h), 0u);
    EXPECT_TRUE(bExists(sData));
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), QVXE_ERR_INVALID_FILE_HANDLE);
    m_poEngine->vSetState(QVXE_STATE_HW_INIT);
}

// ---- giving back all blocks ----

TEST_F(ExtrasTest, FreeAllBlocksGivesBackWhatAReaderKept)
{
    QVXE_FILE_HANDLE h = hFilledMemory(300000);
    const uint32_t dwLen = dwBlockLen(h);
    ASSERT_GT(dwLen, 0u);
    QVXECache* poSort = m_poData->poGetCache(QVXECacheId::Sort);
    // Three blocks read and never freed.
    for (uint64_t p = 0; p < 3ull * dwLen; p += dwLen) {
        ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {0, 1});
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof oRes);
        ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes), 0u);
    }
    ASSERT_GT(poSort->qwGetLockedBytes(), 0u);
    const uint32_t dwBlocks = poSort->dwGetBlockCount();

    EXPECT_EQ(QVXFile_dwFreeAllBlocks(m_hEngine, h), 0u);
    EXPECT_EQ(poSort->qwGetLockedBytes(), 0u);
    EXPECT_EQ(poSort->dwGetBlockCount(), dwBlocks) << "the blocks stay cached";
    // The data itself (the memory file's raw blocks) is still all there.
    EXPECT_EQ(sCompareAll(h), "");

    // Two tables, before (blocks locked once) and after (no lock left),
    // whatever the debug level.
    const std::string sText = sLog();
    const std::string sRule = std::string(70, '-') + "\n";
    EXPECT_EQ(nCount(sText, sRule), 4u) << sText;
    EXPECT_EQ(nCount(sText, "Raw Data Cache   Size:"), 2u) << sText;
    EXPECT_EQ(nCount(sText, "    Id Owner E L V       Last  Count     Size    Len\n"), 2u) << sText;
    const size_t nSecond = sText.find("Raw Data Cache", sText.find("Raw Data Cache") + 1);
    ASSERT_NE(nSecond, std::string::npos);
    EXPECT_GE(nCount(sText.substr(0, nSecond), " 0 1 1 "), 3u) << sText;
    EXPECT_EQ(nCount(sText.substr(nSecond), " 0 1 1 "), 0u) << sText;
    EXPECT_GE(nCount(sText.substr(nSecond), " 0 0 1 "), 3u) << sText;

    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

TEST_F(ExtrasTest, FreeAllBlocksOfAnUnknownHandleIsFileNotFound)
{
    int nGarbage = 0;
    EXPECT_EQ(QVXFile_dwFreeAllBlocks(m_hEngine, &nGarbage), QVXE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(QVXFile_dwFreeAllBlocks(m_hEngine, nullptr), QVXE_ERR_FILE_NOT_FOUND);
}

TEST(CacheDump, RawBlocksAndAnUnknownType)
{
    const std::string sLogPath = sTmp("rawdump_log.txt");
    std::remove(sLogPath.c_str());
    vResetLogForTest();
    vSetLogPath(sLogPath.c_str());
    QVXECache oCache;
    oCache.dwSetup(1 << 20, QVXECache::kElemRaw);
    QVXEBlockBase* poBlock = oCache.poGetFreeBlock(4096, 2, 0, 7);
    ASSERT_NE(poBlock, nullptr);
    poBlock->oMutex().unlock();
    oCache.vDumpCache();
    oCache.dwSetup(1 << 20, 5);
    oCache.vDumpCache();
    vSetLogPath(nullptr);
    const std::string sText = sReadFile(sLogPath);
    EXPECT_NE(sText.find("    Id Owner E L V       Last  Count     Type    Len Card      Pos\n"), std::string::npos)
        << sText;
    // The block being filled (locked once, not valid yet) has its row.
    EXPECT_NE(sText.find("     7 0 1 0 "), std::string::npos) << sText;
    EXPECT_NE(sText.find("\n  unknown cache type\n"), std::string::npos) << sText;
    oCache.vUnlockBlock(poBlock, 1, true);
}

// ---- settings ----

// A whole-number setting of the engine with a step, registered by the
// test: 8 by default, 4 to 64 in steps of 4, settable once a device is
// held; every stored change is counted.
class SettingsTest : public ExtrasTest {
protected:
    static constexpr uint32_t kStepId = 39001;

    void SetUp() override
    {
        ExtrasTest::SetUp();
        ASSERT_TRUE(m_poEngine->poGetSettings()->bAddSetup(
            new QVXESetupInt(kStepId, 0x20000002, "TestStep", "A setting with a step", 8, &m_lStep, 4,
                             64, 4, 0, [this] { ++m_nChanges; })));
    }

    std::atomic<int32_t> m_lStep{0};
    int m_nChanges = 0;
};

struct SCheckRow {
    uint32_t dwId;
    int32_t lValue;
    int32_t lState;
    uint32_t dwExpected;
};

TEST_F(SettingsTest, CheckValueTestsWithoutStoring)
{
    const SCheckRow aoRows[] = {
        {10001, 5, QVXE_STATE_HW_INIT, QVXE_ERR_SET_OUT_OF_RANGE},  // "Debuglevel" 0..4
        {10001, -1, QVXE_STATE_HW_INIT, QVXE_ERR_SET_OUT_OF_RANGE},
        {10001, 0, QVXE_STATE_HW_INIT, 0},
        {10003, 1, QVXE_STATE_HW_INIT, QVXE_ERR_SET_NOT_SUPPORTED},  // a truth value
        {kStepId, 6, QVXE_STATE_HW_INIT, QVXE_ERR_DEVICE_NOT_LOCKED},
        {kStepId, 6, QVXE_STATE_LOCKED, QVXE_ERR_SET_STEP},
        {kStepId, 68, QVXE_STATE_LOCKED, QVXE_ERR_SET_OUT_OF_RANGE},
        {kStepId, 0, QVXE_STATE_LOCKED, QVXE_ERR_SET_OUT_OF_RANGE},
        {kStepId, 12, QVXE_STATE_LOCKED, 0},
        {12345, 1, QVXE_STATE_LOCKED, QVXE_ERR_SET_NOT_FOUND},
        {10001, 1, QVXE_STATE_CREATED, QVXE_ERR_NOT_INITIALIZED},
    };
    for (const SCheckRow& o : aoRows) {
        SCOPED_TRACE(std::to_string(o.dwId) + " = " + std::to_string(o.lValue));
        m_poEngine->vSetState(o.lState);
        EXPECT_EQ(QVXSet_dwCheckValue(m_hEngine, o.dwId, o.lValue), o.dwExpected);
    }
    m_poEngine->vSetState(QVXE_STATE_LOCKED);
    EXPECT_EQ(oSetup(10001).u.stInt.lValue, 4) << "the level the engine started with";
    EXPECT_EQ(m_lStep.load(), 8);
    EXPECT_EQ(m_nChanges, 0);
    // Refusals are logged with the engine's text; a pass at level 4 is not.
    const std::string sText = sLog();
    EXPECT_NE(sText.find("QVXSet_dwCheckValue (10001, 5) -> 40003 ("), std::string::npos) << sText;
    EXPECT_NE(sText.find("QVXSet_dwCheckValue (39001, 6) -> 40004 ("), std::string::npos) << sText;
    EXPECT_EQ(sText.find("QVXSet_dwCheckValue (10001, 0)"), std::string::npos) << sText;
}

TEST_F(SettingsTest, SetDefaultRestoresTheDefaultThroughTheSetter)
{
    // "PreviewQueueSize" (30 by default) may change from the hardware state.
    ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 20017, int32_t(55)), 0u);
    EXPECT_EQ(QVXSet_dwSetDefault(m_hEngine, 20017), 0u);
    EXPECT_EQ(oSetup(20017).u.stInt.lValue, 30);
    ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 20016, false), 0u);
    EXPECT_EQ(QVXSet_dwSetDefault(m_hEngine, 20016), 0u);
    EXPECT_EQ(oSetup(20016).u.stBool.bValue, 1);

    // The change handling of the setting runs.
    EXPECT_EQ(QVXSet_dwSetDefault(m_hEngine, kStepId), QVXE_ERR_DEVICE_NOT_LOCKED);
    m_poEngine->vSetState(QVXE_STATE_LOCKED);
    ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, kStepId, int32_t(20)), 0u);
    EXPECT_EQ(QVXSet_dwSetDefault(m_hEngine, kStepId), 0u);
    EXPECT_EQ(m_lStep.load(), 8);
    EXPECT_EQ(m_nChanges, 2);

    EXPECT_EQ(QVXSet_dwSetDefault(m_hEngine, 12345), 0u) << "an unknown id is not an error";
    m_poEngine->vSetState(QVXE_STATE_CREATED);
    EXPECT_EQ(QVXSet_dwSetDefault(m_hEngine, 20017), QVXE_ERR_NOT_INITIALIZED);
}

// ---- driver configuration placeholder ----

TEST(DriverConfig, RegDeleteValueOnlyLogs)
{
    // The driver debug log lies in the working directory (the test folder).
    const std::string sLog = "krvmdrv_debug.txt";
    const size_t nBefore = nCount(sReadFile(sLog), "RegDeleteValue not implemented yet\n");
    EXPECT_EQ(RegDeleteValue(nullptr, "Anything"), 0u);
    EXPECT_EQ(nCount(sReadFile(sLog), "RegDeleteValue not implemented yet\n"), nBefore + 1);
}

}  // namespace
