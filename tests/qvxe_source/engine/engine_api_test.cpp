// SPDX-License-Identifier: GPL-3.0-or-later
// Engine call interface without any card: start and stop banners, the
// handle and state tests, the version conflict, the hardware scan with no
// driver, calls that need locked devices, the call log lines and the
// engine's own settings steering the log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "qvxe_interface.h"
#include "qvx_testpaths.h"

namespace {

// The progress callback receives nothing but the text, so it has no way to reach the fixture and
// collects into this global. SetUp empties it, otherwise the texts of an earlier test would be
// compared too.
std::vector<std::string> g_vsProgress;

void vCollectProgress(const char* pszText)
{
    g_vsProgress.emplace_back(pszText);
}

// Gives each test its own folder, log file and list of started engines. Tests start engines
// through hStart, so that TearDown also stops them when a failed assertion ends the test early.
class EngineApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* poInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_sDir = std::string(QVX_TEST_TMPDIR) + "/engine_api_" + poInfo->name();
        // The result is ignored because the folder may be there from an earlier run. Only the last
        // path level is created, so QVX_TEST_TMPDIR must exist already.
        mkdir(m_sDir.c_str(), 0755);
        // The scan may read the driver setup file below HOME. The build
        // folder may hold the simulated driver library: keep it out, these
        // tests are about the engine without any driver.
        setenv("HOME", m_sDir.c_str(), 1);
        setenv("QVX_KRVM_LIBRARY", "none", 1);
        m_sLog = m_sDir + "/qvxe_debug.txt";
        // Several tests check the exact number of lines or an empty log, so lines left by an
        // earlier run have to go before the first engine starts.
        std::remove(m_sLog.c_str());
        g_vsProgress.clear();
    }
    void TearDown() override
    {
        // Every engine goes, so the next test's first engine registers the
        // log settings again.
        for (QVXE_HANDLE h : m_vhEngines)
            QVXEng_Stop(h);
    }

    // A null pszLog selects the test's own log. A failed start is not entered in the list, and the
    // caller gets the null handle to check.
    QVXE_HANDLE hStart(int32_t lLevel, const char* pszLog = nullptr)
    {
        QVXE_HANDLE h = QVXEng_Start(pszLog ? pszLog : m_sLog.c_str(), lLevel, 0);
        if (h)
            m_vhEngines.push_back(h);
        return h;
    }
    // Stops an engine in the middle of a test and takes it off the list, so that TearDown does not
    // stop the same handle a second time.
    void vStop(QVXE_HANDLE h)
    {
        QVXEng_Stop(h);
        for (auto it = m_vhEngines.begin(); it != m_vhEngines.end(); ++it)
            if (*it == h) {
                m_vhEngines.erase(it);
                break;
            }
    }
    // Brings an engine to the state after a scan that found no devices. The count starts at 99 so
    // that a 0 proves the call wrote it. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    QVXE_HANDLE hStartInitialised(int32_t lLevel)
    {
        QVXE_HANDLE h = hStart(lLevel);
        uint32_t dwCount = 99;
        EXPECT_EQ(QVXHW_InitHardware(h, &dwCount, nullptr), 0u);
        EXPECT_EQ(dwCount, 0u);
        return h;
    }

    // The log's messages without their time stamps; repeat lines and blank
    // lines stay as they are.
    std::vector<std::string> vsLogLines(const std::string& sPath) const
    {
        // A missing file reads as an empty list, so "no log file" and "empty log file" look the
        // same to the callers.
        std::ifstream oFile(sPath);
        std::vector<std::string> vs;
        std::string sLine;
        // The stamp is at least five digits, a point and three digits: "00012.345 ms: * Debug
        // Level: 3" becomes "* Debug Level: 3". The anchor keeps similar text later in a line
        // untouched.
        const std::regex oStamp(R"(^\d{5,}\.\d{3} ms: )");
        while (std::getline(oFile, sLine))
            vs.push_back(std::regex_replace(sLine, oStamp, ""));
        return vs;
    }
    std::vector<std::string> vsLogLines() const { return vsLogLines(m_sLog); }
    // Compares whole lines and reads the file afresh on each call, so it sees what was written up
    // to now. A match anywhere counts, also one left by an earlier call in the same test.
    bool bLogHas(const std::string& sLine) const
    {
        for (const std::string& s : vsLogLines())
            if (s == sLine)
                return true;
        return false;
    }
    // A call line with the buffer address replaced by ADDR.
    bool bLogHasCall(const std::string& sPattern) const
    {
        // The closing bracket and arrow tie the match to the last two arguments, address and size.
        // "(0, QVXE_SID_HWINFO, 0, 7ffd12, 340) -> 1" becomes "(0, QVXE_SID_HWINFO, 0, ADDR, 340)
        // -> 1"; the earlier 0 is not taken for the address because no closing bracket follows the
        // number after it.
        const std::regex oAddr(R"(, [0-9a-f]+, (\d+)\) ->)");
        for (const std::string& s : vsLogLines())
            if (std::regex_replace(s, oAddr, ", ADDR, $1) ->") == sPattern)
                return true;
        return false;
    }

    std::string m_sDir;
    std::string m_sLog;
    // Engines started and not yet stopped by the test.
    std::vector<QVXE_HANDLE> m_vhEngines;
};

const uint32_t kEmptyMask[QVXE_DEVICE_MASK_WORDS] = {};
// Only the first word is given, so the other words are zero. The call log shows this mask as 1 and
// the empty one as 0.
const uint32_t kDevice0Mask[QVXE_DEVICE_MASK_WORDS] = {1};

TEST_F(EngineApiTest, StartAndStopBanners)
{
    QVXE_HANDLE h = hStart(3);
    ASSERT_NE(h, nullptr);
    vStop(h);

    std::vector<std::string> vs = vsLogLines();
    // Five start lines, the stop line and two blank lines. This must be an ASSERT, as the checks
    // below index up to vs[7].
    ASSERT_EQ(vs.size(), 8u);
    EXPECT_EQ(vs[0], "********** QVX Engine started **********");
    // The time differs on each run, so only its form is checked. "[ \d]\d" also takes a one-digit
    // day padded with a space.
    EXPECT_TRUE(std::regex_match(vs[1], std::regex(R"(\* \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4})")))
        << vs[1];
    EXPECT_EQ(vs[2], "* Engine V 1.9 Build 0");
    EXPECT_EQ(vs[3], "* Interface V 8");
    EXPECT_EQ(vs[4], "* Debug Level: 3");
    EXPECT_EQ(vs[5], "********** QVX Engine stopped **********");
    EXPECT_EQ(vs[6], "");
    EXPECT_EQ(vs[7], "");
}

TEST_F(EngineApiTest, LevelFourWritesNoBanner)
{
    vStop(hStart(4));
    EXPECT_TRUE(vsLogLines().empty());
}

TEST_F(EngineApiTest, NullGarbageAndStoppedHandlesAnswerInvalidHandle)
{
    QVXE_HANDLE hLive = hStart(3);
    // No engine is started after this stop, so the old address cannot turn up again as a valid
    // handle during the loop.
    QVXE_HANDLE hStopped = hStart(3);
    vStop(hStopped);
    int iGarbage = 0;

    struct Case {
        const char* pszName;
        QVXE_HANDLE h;
    };
    const Case aCases[] = {{"null", nullptr}, {"garbage", &iGarbage}, {"stopped", hStopped}};
    for (const Case& o : aCases) {
        SCOPED_TRACE(o.pszName);
        // Each case begins with no log, otherwise the lines of the "null" round would satisfy the
        // checks of the next two. This relies on the engine opening the log by its path again;
        // lines written to a file held open would be lost with the deleted name.
        std::remove(m_sLog.c_str());
        uint32_t dwVersion = 0, dwCount = 0;
        uint8_t abBuffer[340] = {};
        int32_t alValues[1] = {};
        ST_QVXE_SETUPINFO stInfo{};
        EXPECT_EQ(QVXEng_CheckVersion(o.h, &dwVersion, 8), 1u);
        EXPECT_EQ(dwVersion, 0u);
        EXPECT_EQ(QVXHW_InitHardware(o.h, &dwCount, vCollectProgress), 1u);
        EXPECT_EQ(QVXHW_dwLockHardware(o.h, kDevice0Mask), 1u);
        EXPECT_EQ(QVXHW_dwUnlockHardware(o.h, kDevice0Mask), 1u);
        // The handle is judged before the device: with a valid handle and an empty device table
        // the same arguments answer 4, not 1.
        EXPECT_EQ(QVXHW_GetInfo(o.h, 0, QVXE_SID_HWINFO, 0, abBuffer, 340), 1u);
        EXPECT_EQ(QVXHW_Setup(o.h, 0, QVXE_SID_CLKSET, 0, abBuffer, 64), 1u);
        EXPECT_EQ(QVXHW_GetCurrentSetup(o.h, 0, QVXE_SID_CLKSET, 0, abBuffer, 64), 1u);
        EXPECT_EQ(QVXHW_dwSetParam_i32(o.h, kDevice0Mask, 1, 2, nullptr), 1u);
        EXPECT_EQ(QVXHW_dwGetParam_i32(o.h, kDevice0Mask, 1, alValues, nullptr), 1u);
        EXPECT_EQ(QVXHW_dwSetDriverText(o.h, "title"), 1u);
        EXPECT_EQ(QVXSet_dwGetSetup(o.h, 10001, &stInfo), 1u);
        EXPECT_EQ(QVXSet_dwSetValue(o.h, 10001, int32_t{0}), 1u);
        EXPECT_EQ(QVXSet_dwSetValue(o.h, 10002, "x.txt"), 1u);
        // The handle is refused before the scan begins, so no progress text may have arrived.
        EXPECT_TRUE(g_vsProgress.empty());

        char szText[200];
        EXPECT_STREQ(QVXEng_GetErrorText(o.h, 0x1000A, szText, sizeof(szText)), "");
        QVXEng_Stop(o.h);  // refused quietly apart from the banner

        EXPECT_TRUE(bLogHas("bCheckEngine - engine handle not valid"));
        // The log shows the engine's version in hex although the caller's word stayed 0.
        // 0x01090000 prints without its leading zero, and its parts 01, 09 and 0000 match the
        // banner's "V 1.9 Build 0".
        EXPECT_TRUE(bLogHas("QVXEng_CheckVersion(1090000 8) -> 1 (the engine handle is not valid)"));
        EXPECT_TRUE(bLogHas("QVXHW_InitHardware (0) -> 1 (the engine handle is not valid)"));
        EXPECT_TRUE(bLogHas("QVXHW_dwLockHardware (1) -> 1 (the engine handle is not valid)"));
        EXPECT_TRUE(bLogHasCall(
            "QVXHW_GetInfo (0, QVXE_SID_HWINFO, 0, ADDR, 340) -> 1 (the engine handle is not valid)"));
        EXPECT_TRUE(bLogHas("QVXSet_dwGetSetup -> 1 (the engine handle is not valid)"));
        EXPECT_TRUE(bLogHas("QVXSet_dwSetValue (10002, x.txt) -> 1 (the engine handle is not valid)"));
    }
    // The live engine is untouched by all of this.
    uint32_t dwVersion = 0;
    EXPECT_EQ(QVXEng_CheckVersion(hLive, &dwVersion, 8), 0u);
    EXPECT_EQ(dwVersion, QVXE_ENGINE_VERSION);
}

// The first conflict still hands the engine's version to the caller. After it the engine keeps
// answering 2, even to the matching interface version 8, to the scan and to a settings query.
TEST_F(EngineApiTest, VersionConflictIsFinal)
{
    QVXE_HANDLE h = hStart(3);
    uint32_t dwVersion = 0;
    EXPECT_EQ(QVXEng_CheckVersion(h, &dwVersion, 7), 2u);
    EXPECT_EQ(dwVersion, 0x01090000u);
    EXPECT_TRUE(bLogHas("CEngine::bCheckVersion - version conflict"));
    EXPECT_TRUE(bLogHas("QVXEng_CheckVersion(1090000 7) -> 2 (the interface version doesn't match)"));

    dwVersion = 0;
    EXPECT_EQ(QVXEng_CheckVersion(h, &dwVersion, 8), 2u);
    EXPECT_EQ(dwVersion, 0u);  // the test fails before the word is written
    uint32_t dwCount = 0;
    EXPECT_EQ(QVXHW_InitHardware(h, &dwCount, nullptr), 2u);
    ST_QVXE_SETUPINFO stInfo{};
    EXPECT_EQ(QVXSet_dwGetSetup(h, 10001, &stInfo), 2u);
}

TEST_F(EngineApiTest, ScanWithoutDriverEndsInitialisedWithNoDevices)
{
    QVXE_HANDLE h = hStart(3);
    // Before the scan the hardware calls answer "not initialised".
    EXPECT_EQ(QVXHW_dwLockHardware(h, kEmptyMask), 3u);
    EXPECT_TRUE(bLogHas(
        "QVXHW_dwLockHardware (0) -> 3 (the hardware must be initialized prior to this call)"));

    uint32_t dwCount = 99;
    EXPECT_EQ(QVXHW_InitHardware(h, &dwCount, vCollectProgress), 0u);
    EXPECT_EQ(dwCount, 0u);
    EXPECT_EQ(g_vsProgress,
              (std::vector<std::string>{"Initialize ODLX library...", "Initialize KRVM library..."}));
    // Level 3 writes failed calls but not successful ones, so the scan must leave no call line.
    EXPECT_FALSE(bLogHas("QVXHW_InitHardware (0) -> 0 (no error)"));  // success at level 3

    // State 11: an empty lock is accepted and leaves the engine there.
    EXPECT_EQ(QVXHW_dwLockHardware(h, kEmptyMask), 0u);
    EXPECT_EQ(QVXHW_dwSetDriverText(h, "Quvex6"), 0u);

    // The six transfer buffer settings exist with their limits.
    struct BufferSetting {
        uint32_t dwId;
        const char* pszKey;
        uint32_t dwFlags;
        int32_t lDefault, lMin, lMax, lStep;
    };
    const BufferSetting aInts[] = {
        {30004, "BufferHWBuf_kB", 0x20100002, 16384, 1, 16384, 1},
        {30003, "BufferSWBuf_kB", 0x20100002, 65536, 64, 1048576, 1},
        {30002, "BufferBlockSize_kB", 0x20100002, 64, 4, 131072, 4},
    };
    for (const BufferSetting& o : aInts) {
        SCOPED_TRACE(o.pszKey);
        ST_QVXE_SETUPINFO stInfo{};
        // An ASSERT, because after a failed query pszKey would still be null from the
        // initialisation and the comparisons below would mean nothing.
        ASSERT_EQ(QVXSet_dwGetSetup(h, o.dwId, &stInfo), 0u);
        EXPECT_STREQ(stInfo.pszKey, o.pszKey);
        EXPECT_EQ(stInfo.dwFlags, o.dwFlags);
        EXPECT_EQ(stInfo.lDependsOnId, 30001);
        EXPECT_EQ(stInfo.u.stInt.lDefault, o.lDefault);
        EXPECT_EQ(stInfo.u.stInt.lMin, o.lMin);
        EXPECT_EQ(stInfo.u.stInt.lMax, o.lMax);
        EXPECT_EQ(stInfo.u.stInt.lStep, o.lStep);
        // Key and description are handed over with each query and belong to the caller, who must
        // release them with delete[].
        delete[] stInfo.pszKey;
        delete[] stInfo.pszDescription;
    }
    const std::pair<uint32_t, bool> aBools[] = {{30001, true}, {30005, false}, {30006, false}};
    for (const auto& o : aBools) {
        ST_QVXE_SETUPINFO stInfo{};
        ASSERT_EQ(QVXSet_dwGetSetup(h, o.first, &stInfo), 0u) << o.first;
        // This reads the current value, not the default as for the whole numbers above. Nothing in
        // this test has changed it.
        EXPECT_EQ(stInfo.u.stBool.bValue, o.second ? 1 : 0) << o.first;
        delete[] stInfo.pszKey;
        delete[] stInfo.pszDescription;
    }
}

TEST_F(EngineApiTest, CallsNeedingLockedDevicesAnswerNotLocked)
{
    QVXE_HANDLE h = hStartInitialised(3);
    uint8_t abBuffer[512] = {};
    int32_t alValues[2] = {};

    // Index 0 has no device behind it here, yet the answer is "not locked": the lock test comes
    // before the look into the device table.
    EXPECT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CLKSET, 0, abBuffer, 64), 0x10003u);
    EXPECT_TRUE(bLogHasCall("QVXHW_Setup (0, QVXE_SID_CLKSET, 0, ADDR, 64) -> 10003 "
                            "(access to device not allowed as device isn't locked)"));
    EXPECT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_TRIGSET, 0, abBuffer, 512), 0x10003u);
    EXPECT_TRUE(bLogHasCall("QVXHW_GetCurrentSetup (0, QVXE_SID_TRIGSET, 0, ADDR, 512) -> 10003 "
                            "(access to device not allowed as device isn't locked)"));
    // Index 0xFFFF gets past the index test that stops 288 below, so the call fails only for want
    // of a lock.
    EXPECT_EQ(QVXHW_GetInfo(h, 0xFFFF, QVXE_SID_STATUS, 0, abBuffer, 156), 0x10003u);
    EXPECT_EQ(QVXHW_dwUnlockHardware(h, kDevice0Mask), 0x10003u);
    EXPECT_TRUE(bLogHas("QVXHW_dwUnlockHardware (1) -> 10003 "
                        "(access to device not allowed as device isn't locked)"));
    EXPECT_EQ(QVXHW_dwSetParam_i32(h, kDevice0Mask, 9600, 1, nullptr), 0x10003u);
    EXPECT_EQ(QVXHW_dwGetParam_i32(h, kEmptyMask, 9600, alValues, nullptr), 0x10003u);

    // Settings: the log settings may change now, the others need a lock.
    EXPECT_EQ(QVXSet_dwSetValue(h, 20011, int32_t{5}), 0x10003u);
    EXPECT_TRUE(bLogHas(
        "QVXSet_dwSetValue (20011, 5) -> 10003 (access to device not allowed as device isn't locked)"));
    EXPECT_EQ(QVXSet_dwSetValue(h, 30003, int32_t{128}), 0x10003u);
    EXPECT_EQ(QVXSet_dwSetValue(h, 20013, true), 0u);  // accepted; no such entry yet
    EXPECT_FALSE(bLogHas("QVXSet_dwSetValue (20013, true) -> 0 (no error)"));

    // Masks and indices beyond the (empty) device table.
    EXPECT_EQ(QVXHW_dwLockHardware(h, kDevice0Mask), 0x10002u);
    EXPECT_TRUE(bLogHas("CEngine::dwLockHw - card not available"));
    EXPECT_TRUE(bLogHas("QVXHW_dwLockHardware (1) -> 10002 (card is not available)"));
    EXPECT_EQ(QVXHW_GetInfo(h, 0, QVXE_SID_HWINFO, 0, abBuffer, 340), 4u);
    EXPECT_TRUE(bLogHas("CEngine::dwGetInfo - device index 0 not valid"));
    // Two separate tests lead to the same answer 4. Index 0 passes bCheckEngine and fails in
    // CEngine::dwGetInfo for lack of a device, while 288 is already refused in bCheckEngine, as
    // the two log lines show.
    EXPECT_EQ(QVXHW_GetInfo(h, 288, QVXE_SID_HWINFO, 0, abBuffer, 340), 4u);
    EXPECT_TRUE(bLogHas("bCheckEngine - device index not valid"));
    EXPECT_TRUE(bLogHasCall("QVXHW_GetInfo (288, QVXE_SID_HWINFO, 0, ADDR, 340) -> 4 "
                            "(the device index doesn't point to a valid device)"));
    // Both the index and the structure id are wrong. The index decides the answer, and the log
    // names the unknown id QVXE_SID_UNKNOWN.
    EXPECT_EQ(QVXHW_Setup(h, 288, 0x7777, 0, abBuffer, 8), 4u);
    EXPECT_TRUE(bLogHasCall("QVXHW_Setup (288, QVXE_SID_UNKNOWN, 0, ADDR, 8) -> 4 "
                            "(the device index doesn't point to a valid device)"));
}

TEST_F(EngineApiTest, PolledCallIsWrittenOnceWithRepeatCount)
{
    QVXE_HANDLE h = hStartInitialised(0);
    uint8_t abStatus[156] = {};
    // The buffer has to be the same in each round, as its address is part of the log line and only
    // equal lines are counted as repeats.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(QVXHW_GetInfo(h, 0xFFFF, QVXE_SID_STATUS, 0, abStatus, 156), 0x10003u);
    // Level 0 also writes successful calls.
    EXPECT_EQ(QVXSet_dwSetValue(h, 10001, int32_t{0}), 0u);

    std::vector<std::string> vs = vsLogLines();
    ASSERT_GE(vs.size(), 3u);
    const std::regex oStatus(
        R"(QVXHW_GetInfo \(65535, QVXE_SID_STATUS, 0, [0-9a-f]+, 156\) -> 10003 \(access to device not allowed as device isn't locked\))");
    // Counted from the end, because the start banner and the lines of the scan come first. 0xFFFF
    // appears in decimal as 65535.
    EXPECT_TRUE(std::regex_match(vs[vs.size() - 3], oStatus)) << vs[vs.size() - 3];
    EXPECT_EQ(vs[vs.size() - 2], "              ... repeated 2 times");
    EXPECT_EQ(vs[vs.size() - 1], "QVXSet_dwSetValue (10001, 0) -> 0 (no error)");
}

TEST_F(EngineApiTest, EngineSettingsSteerTheLog)
{
    QVXE_HANDLE h = hStartInitialised(3);
    EXPECT_EQ(QVXSet_dwSetValue(h, 10001, int32_t{5}), 0x40003u);
    EXPECT_TRUE(bLogHas("QVXSet_dwSetValue (10001, 5) -> 40003 (value out of range)"));
    // The setting holds a whole number, so the bool and double overloads are refused for their
    // type (40002), whereas 5 above had the right type but lay out of range (40003).
    EXPECT_EQ(QVXSet_dwSetValue(h, 10001, true), 0x40002u);
    EXPECT_TRUE(bLogHas("QVXSet_dwSetValue (10001, true) -> 40002 (function not supported)"));
    EXPECT_EQ(QVXSet_dwSetValue(h, 10001, 2.5), 0x40002u);
    EXPECT_TRUE(bLogHas("QVXSet_dwSetValue (10001, 2.500) -> 40002 (function not supported)"));

    // A new log path takes effect with the next line and is not emptied.
    std::string sNewLog = m_sDir + "/moved.txt";
    {
        // The inner block closes the stream, so "kept" is on disk before the engine writes to the
        // file. Opening it this way also drops what an earlier run left there.
        std::ofstream oOld(sNewLog);
        oOld << "kept\n";
    }
    EXPECT_EQ(QVXSet_dwSetValue(h, 10002, sNewLog.c_str()), 0u);
    // A call that is bound to fail, since a successful one would leave no line at level 3 to show
    // where the log now goes.
    EXPECT_EQ(QVXHW_dwLockHardware(h, kDevice0Mask), 0x10002u);
    std::vector<std::string> vsMoved = vsLogLines(sNewLog);
    ASSERT_FALSE(vsMoved.empty());
    EXPECT_EQ(vsMoved.front(), "kept");
    EXPECT_EQ(vsMoved.back(), "QVXHW_dwLockHardware (1) -> 10002 (card is not available)");

    // The info record shows the setting's own texts, not copies.
    ST_QVXE_SETUPINFO stFirst{}, stSecond{};
    ASSERT_EQ(QVXSet_dwGetSetup(h, 10002, &stFirst), 0u);
    ASSERT_EQ(QVXSet_dwGetSetup(h, 10002, &stSecond), 0u);
    EXPECT_STREQ(stFirst.pszKey, "LogPath");
    EXPECT_STREQ(stFirst.u.stString.pszValue, sNewLog.c_str());
    // EXPECT_EQ on char pointers compares addresses: both queries must return the very same text.
    // That is why the loop below releases only key and description and leaves value and default to
    // the engine.
    EXPECT_EQ(stFirst.u.stString.pszValue, stSecond.u.stString.pszValue);
    EXPECT_EQ(stFirst.u.stString.pszDefault, stSecond.u.stString.pszDefault);
    // Changing the path leaves the default alone; it is the path the engine was started with.
    EXPECT_STREQ(stFirst.u.stString.pszDefault, m_sLog.c_str());
    for (ST_QVXE_SETUPINFO* p : {&stFirst, &stSecond}) {
        delete[] p->pszKey;
        delete[] p->pszDescription;
    }
    // An unknown id is no call failure: nothing is logged.
    ST_QVXE_SETUPINFO stNone{};
    // Comparing the line count before and after shows that the refused query wrote nothing,
    // although it answers 0x40005.
    size_t nLines = vsLogLines(sNewLog).size();
    EXPECT_EQ(QVXSet_dwGetSetup(h, 99999, &stNone), 0x40005u);
    EXPECT_EQ(vsLogLines(sNewLog).size(), nLines);

    // At level 4 only failed calls are written, not the engine's own lines.
    EXPECT_EQ(QVXSet_dwSetValue(h, 10001, int32_t{4}), 0u);
    // The handle is tested before the count pointer is used, so null for all arguments is accepted
    // here and answers 1.
    EXPECT_EQ(QVXHW_InitHardware(nullptr, nullptr, nullptr), 1u);
    std::vector<std::string> vsTail = vsLogLines(sNewLog);
    EXPECT_EQ(vsTail.back(), "QVXHW_InitHardware (0) -> 1 (the engine handle is not valid)");
    // At level 3 the engine's own line would stand directly before the call line; at level 4 it
    // must be absent.
    EXPECT_NE(vsTail[vsTail.size() - 2], "bCheckEngine - engine handle not valid");
}

TEST_F(EngineApiTest, LogSettingsOutliveTheFirstEngine)
{
    QVXE_HANDLE hFirst = hStartInitialised(3);
    std::string sOtherLog = m_sDir + "/second.txt";
    // Must be started while hFirst is alive. Level 0 and the path second.txt are passed on
    // purpose, to show below that neither has any effect.
    QVXE_HANDLE hSecond = hStart(0, sOtherLog.c_str());  // path and level are not taken
    uint32_t dwCount = 0;
    ASSERT_EQ(QVXHW_InitHardware(hSecond, &dwCount, nullptr), 0u);

    // Only the first engine holds the log settings.
    ST_QVXE_SETUPINFO stInfo{};
    EXPECT_EQ(QVXSet_dwGetSetup(hSecond, 10001, &stInfo), 0x40005u);
    EXPECT_EQ(QVXSet_dwSetValue(hSecond, 10001, int32_t{0}), 0u);  // no entry: nothing changes

    // Stopped only now, after the queries above, so that the next call shows what is left of the
    // log settings once their owner is gone.
    vStop(hFirst);
    // The second engine keeps logging into the first engine's file.
    EXPECT_EQ(QVXHW_dwLockHardware(hSecond, kDevice0Mask), 0x10002u);
    EXPECT_EQ(vsLogLines().back(), "QVXHW_dwLockHardware (1) -> 10002 (card is not available)");
    struct stat st;
    // A non-zero result means the file does not exist, so the second engine never wrote to the
    // path it was given.
    EXPECT_NE(stat(sOtherLog.c_str(), &st), 0);
}

}  // namespace
