// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture of the tests of the sets with one data file per card (WAVE, pure
// binary): a running engine and a fresh folder per test under the test
// tree, opening sets of the format, random 16-bit channels and their
// interleaved bytes, and reading every sample of a set back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "data_fixture.h"
#include "qvxe_filevirt.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

namespace qvxfileset {

inline std::wstring wsOf(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

inline std::string strFile(const std::string& strPath)
{
    std::ifstream oIn(strPath, std::ios::binary);
    std::stringstream oSs;
    oSs << oIn.rdbuf();
    return oSs.str();
}

inline void vWriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strText;
}

inline std::vector<std::vector<int16_t>> oSamples(uint32_t dwChannels, uint64_t qwLen, uint32_t dwSeed,
                                                  int lMin = -32768, int lMax = 32767)
{
    std::mt19937 oRng(dwSeed);
    std::uniform_int_distribution<int> oDist(lMin, lMax);
    std::vector<std::vector<int16_t>> oOut(dwChannels, std::vector<int16_t>(qwLen));
    for (auto& roCh : oOut)
        for (int16_t& rn : roCh)
            rn = static_cast<int16_t>(oDist(oRng));
    return oOut;
}

// Samples [qwFrom, qwTo) of the 16-bit channels [nFirst, nFirst + nCount),
// interleaved in plain channel order.
inline std::string strInterleaved(const std::vector<std::vector<int16_t>>& roCh, size_t nFirst, size_t nCount,
                                  uint64_t qwFrom, uint64_t qwTo)
{
    std::string s;
    for (uint64_t i = qwFrom; i < qwTo; ++i)
        for (size_t c = nFirst; c < nFirst + nCount; ++c)
            s.append(reinterpret_cast<const char*>(&roCh[c][i]), 2);
    return s;
}

// The engine and a fresh folder "<tmp>/<folder>/<suite>_<test>" for sets
// of file type dwFileType.
class SetTest : public qvxdata::EngineTest {
protected:
    SetTest(uint32_t dwFileType, const char* pszFolder) : m_dwFileType(dwFileType), m_pszFolder(pszFolder) {}

    void SetUp() override
    {
        qvxdata::EngineTest::SetUp();
        const ::testing::TestInfo* poInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string strName = std::string(poInfo->test_suite_name()) + "_" + poInfo->name();
        std::replace(strName.begin(), strName.end(), '/', '_');
        m_strDir = std::string(QVX_TEST_TMPDIR) + "/" + m_pszFolder + "/" + strName;
        std::filesystem::remove_all(m_strDir);
        std::filesystem::create_directories(m_strDir);
    }

    std::string strPath(const std::string& strName) const { return m_strDir + "/" + strName; }

    // A data-side engine setting (the flat setter wants the cards locked).
    template <typename T>
    uint32_t dwSetting(int32_t lId, T value)
    {
        QVXESetup* poSetup = m_poEngine->poGetSettings()->poFindSetup(lId);
        return poSetup ? poSetup->dwSetValue(value) : QVXE_ERR_SET_NOT_FOUND;
    }

    uint32_t dwOpen(const std::string& strName, uint32_t dwMode, QVXE_FILE_HANDLE* phFile,
                    QVXE_IMPORT_CALLBACK pfnCallback = nullptr, uint32_t dwOptions = 0)
    {
        const std::wstring wsPath = wsOf(strPath(strName));
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        oParam.apvFormat[0] = reinterpret_cast<void*>(pfnCallback);
        oParam.adwFormat[2] = dwOptions;
        return QVXFile_dwOpenFile(m_hEngine, m_dwFileType, &oParam, dwMode, phFile);
    }

    QVXE_FILE_HANDLE hOpen(const std::string& strName, uint32_t dwMode, QVXE_IMPORT_CALLBACK pfn = nullptr,
                           uint32_t dwOptions = 0)
    {
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(dwOpen(strName, dwMode, &h, pfn, dwOptions), 0u);
        return h;
    }

    // Every sample of every analog channel of an open set against the
    // expected, after the channel lengths.
    void vExpectSamples(QVXE_FILE_HANDLE h, const std::vector<std::vector<int16_t>>& roCh)
    {
        const uint64_t qwLen = roCh[0].size();
        for (uint32_t c = 0; c < roCh.size(); ++c) {
            ST_QVXE_CHINFO oRec;
            ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
            ASSERT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), qwLen) << "channel " << c;
        }
        const uint32_t dwLen = dwBlockLen(h);
        ASSERT_GT(dwLen, 0u);
        for (uint64_t p = 0; p < qwLen; p += dwLen)
            ASSERT_EQ(strCompareBlock(h, roCh, p, qwLen), "");
    }

    // After pushed blocks: the worker finishes the set within a bounded
    // wait, with no acquisition failure.
    void vAwaitComplete(QVXE_FILE_HANDLE h)
    {
        QVXEFileVirt* po = static_cast<QVXEFileVirt*>(h);
        ASSERT_TRUE(qvxWaitUntil([&] { return po->bIsComplete(); }, std::chrono::seconds(30)));
        ASSERT_EQ(po->dwGetAcqStatus(), 0u);
    }

    std::string m_strDir;

private:
    uint32_t m_dwFileType;
    const char* m_pszFolder;
};

}  // namespace qvxfileset
