// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture of the end-to-end tests that drive the simulated demo cards
// through the flat call interface only, as a program would: a fresh home with
// its own driver setup file, an engine that scanned it, setups written the
// way a setup panel writes them, runs polled through the status until they
// end, and native files read back and compared with the demo signal of
// krvm_sim.h sample by sample.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../wait_until.h"
#include "krvm_demo_home.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"

namespace krvmflat {

// Read-only registers of the simulated card (krvm_sim.h).
constexpr uint32_t kSimReplayBytes = 990000;
constexpr uint32_t kSimReplayHash = 990001;
constexpr uint32_t kSimOutputFrames = 990002;
constexpr uint32_t kSimRecordedFrames = 990003;

// The demo signal of analog channel c of a 16-bit card at qwRate Hz in
// the range +-lRangeMv, one period.
inline std::vector<int16_t> vnDemoPeriod(uint32_t c, uint64_t qwRate = 1000000, int64_t lRangeMv = 1000)
{
    return krvmdemo::vnPeriod(c, qwRate, lRangeMv);
}

using krvmtest::qwFnv;

// What one channel of a recorded file must hold: the demo signal of the
// card's channel dwDemoChannel over qwLen samples from sample 0.
struct ExpectedChannel {
    uint32_t dwDemoChannel;
    uint64_t qwLen;
};

// Status bits that end a run (4096: the transfer ended on an error of
// another kind).
constexpr uint32_t kRunEndBits = QVXE_STATUS_FINISHED | QVXE_STATUS_DRIVERERROR | QVXE_STATUS_OVERRUN |
                                 QVXE_STATUS_DISKFULL | QVXE_STATUS_ABORTED | 4096;

class KrvmFlatFixture : public ::testing::Test {
protected:
    // A home of its own for the running test (krvmtest::sMakeDemoHome),
    // whose driver setup file lists pszCards; the simulator's knobs cleared
    // but for voKnobs (name, value) and pacing off; an engine started
    // and scanned, which must find dwDevices devices.
    void vStartEngine(const char* pszPrefix, const char* pszCards, uint32_t dwDevices,
                      const std::vector<std::pair<const char*, const char*>>& voKnobs = {})
    {
        m_sDir = krvmtest::sMakeDemoHome(pszPrefix);
        FILE* pFile = std::fopen((m_sDir + "/.krvm_drv/krvm_drv.conf").c_str(), "w");
        ASSERT_NE(pFile, nullptr);
        std::fputs(pszCards, pFile);
        std::fclose(pFile);
        setenv("QVX_KRVM_SIM_PACING", "0", 1);
        for (const auto& ro : voKnobs)
            setenv(ro.first, ro.second, 1);
        m_h = QVXEng_Start(nullptr, 4, 0);
        ASSERT_NE(m_h, nullptr);
        uint32_t dwCount = 0;
        ASSERT_EQ(QVXHW_InitHardware(m_h, &dwCount, nullptr), 0u);
        ASSERT_EQ(dwCount, dwDevices);
    }

    void TearDown() override
    {
        if (m_hFile)
            QVXFile_dwCloseFile(m_h, m_hFile);
        QVXEng_Stop(m_h);
        unsetenv("QVX_KRVM_SIM_PACING");
    }

    // Locks the scan devices of dwMask (word 0); the structure device index
    // then counts them from 0 in ascending order.
    uint32_t dwLockMask(uint32_t dwMask)
    {
        uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {};
        adwMask[0] = dwMask;
        return QVXHW_dwLockHardware(m_h, adwMask);
    }

    // Locks scan device dwDevice alone; it is then structure device 0.
    void vLock(uint32_t dwDevice)
    {
        ASSERT_EQ(dwLockMask(1u << dwDevice), 0u);
        m_dwLocked = dwDevice;
    }

    // A simulator register of scan device dwDevice (64-bit read).
    int64_t llSimRegister(uint32_t dwDevice, uint32_t dwRegister)
    {
        uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {};
        adwMask[0] = 1u << dwDevice;
        int64_t ll = -1;
        EXPECT_EQ(QVXHW_dwGetParam_i64(m_h, adwMask, dwRegister, &ll, nullptr), 0u) << "register " << dwRegister;
        return ll;
    }

    template <typename T>
    T oCurrent(uint32_t dwId, uint32_t dwDevice = 0)
    {
        T o{};
        EXPECT_EQ(QVXHW_GetCurrentSetup(m_h, dwDevice, dwId, 0, &o, sizeof(o)), 0u) << "structure " << dwId;
        return o;
    }

    template <typename T>
    uint32_t dwSetup(uint32_t dwId, T o, uint32_t dwDevice = 0)
    {
        return QVXHW_Setup(m_h, dwDevice, dwId, 0, &o, sizeof(o));
    }

    uint32_t dwCommand(uint32_t dwCmd)
    {
        ST_QVXE_CMDSET oCmd{dwCmd, 0};
        return QVXHW_Setup(m_h, 0, QVXE_SID_CMDSET, 0, &oCmd, sizeof(oCmd));
    }

    // Clock, mode, memory, channel and trigger setups of one device as a
    // setup panel writes them: each read back, changed and stored. (The mode
    // setup reaches every locked device.)
    void vSetup(uint32_t dwMode, uint64_t qwRate, uint32_t dwChannels, uint64_t qwMem, uint64_t qwSegment,
                uint64_t qwLoops, bool bOutput, uint32_t dwDevice = 0)
    {
        ST_QVXE_CLKSET oClock = oCurrent<ST_QVXE_CLKSET>(QVXE_SID_CLKSET, dwDevice);
        oClock.qwSampleRate = qwRate;
        ASSERT_EQ(dwSetup(QVXE_SID_CLKSET, oClock, dwDevice), 0u);
        ST_QVXE_MODESET oMode = oCurrent<ST_QVXE_MODESET>(QVXE_SID_MODESET, dwDevice);
        oMode.dwMode = dwMode;
        ASSERT_EQ(dwSetup(QVXE_SID_MODESET, oMode, dwDevice), 0u);
        ST_QVXE_MEMINFO oMemInfo{};
        ASSERT_EQ(QVXHW_GetInfo(m_h, dwDevice, QVXE_SID_MEMINFO, 0, &oMemInfo, sizeof(oMemInfo)), 0u);
        ST_QVXE_MEMSET oMem = oCurrent<ST_QVXE_MEMSET>(QVXE_SID_MEMSET, dwDevice);
        oMem.dwMemH = static_cast<uint32_t>(qwMem >> 32);
        oMem.dwMemL = static_cast<uint32_t>(qwMem);
        oMem.dwSegmentH = static_cast<uint32_t>(qwSegment >> 32);
        oMem.dwSegmentL = static_cast<uint32_t>(qwSegment);
        const uint64_t qwPost = (dwMode == KRV_REC_STD_SINGLE ? qwMem : qwSegment) / 2;
        oMem.dwPostH = static_cast<uint32_t>(qwPost >> 32);
        oMem.dwPostL = static_cast<uint32_t>(qwPost);
        oMem.dwLoopH = static_cast<uint32_t>(qwLoops >> 32);
        oMem.dwLoopL = static_cast<uint32_t>(qwLoops);
        oMem.dwPretrigger = oMemInfo.dwMinSegPre;
        ASSERT_EQ(dwSetup(QVXE_SID_MEMSET, oMem, dwDevice), 0u);
        ST_QVXE_CHMASKSET oMask{};
        (bOutput ? oMask.adwAOMask[0] : oMask.adwAIMask[0]) = (1u << dwChannels) - 1;
        ASSERT_EQ(dwSetup(QVXE_SID_CHMASKSET, oMask, dwDevice), 0u);
        // The software trigger of the default trigger setup.
        ST_QVXE_TRIGSET oTrig = oCurrent<ST_QVXE_TRIGSET>(QVXE_SID_TRIGSET, dwDevice);
        ASSERT_EQ(oTrig.dwTrigOR & 1u, 1u);
        ASSERT_EQ(dwSetup(QVXE_SID_TRIGSET, oTrig, dwDevice), 0u);
    }

    // Polls the status of dwDevice (QVXE_DEVICE_ALL: merged) until the run
    // has ended, bounded; the last status word.
    uint32_t dwPollEnd(uint32_t dwDevice = 0)
    {
        ST_QVXE_STATUS oStatus{};
        qvxWaitUntil(
            [&] {
                EXPECT_EQ(QVXHW_GetInfo(m_h, dwDevice, QVXE_SID_STATUS, 0, &oStatus, sizeof(oStatus)), 0u);
                return (oStatus.dwStatus & kRunEndBits) != 0;
            },
            std::chrono::seconds(60));
        return oStatus.dwStatus;
    }

    // Starts with the trigger enabled and polls the status until the run
    // has ended (bounded); the last status word.
    uint32_t dwRun(uint32_t dwDevice = 0)
    {
        const uint32_t dwStart = dwCommand(QVXE_CMD_START | QVXE_CMD_ENABLETRIG);
        EXPECT_EQ(dwStart, 0u);
        if (dwStart != 0)
            return 0;
        return dwPollEnd(dwDevice);
    }

    std::string sNativePath(const char* pszName) const { return m_sDir + "/" + pszName + ".qvxdat"; }

    void vOpenNative(const std::string& sPath)
    {
        std::remove(sPath.c_str());
        m_wsPath.assign(sPath.begin(), sPath.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = m_wsPath.c_str();
        ASSERT_EQ(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_NATIVE, &oParam,
                                     QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &m_hFile),
                  0u);
    }

    // Records into a new native file and closes it.
    void vRecordNative(const std::string& sPath)
    {
        vOpenNative(sPath);
        ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
        EXPECT_EQ(dwRun(), QVXE_STATUS_FINISHED);
        EXPECT_EQ(QVXFile_dwCloseFile(m_h, m_hFile), 0u);
        m_hFile = nullptr;
    }

    // Every analog channel of an open file against what it must hold: the
    // channel count, each channel's length and rate, and every sample. The
    // first mismatch as text, else empty.
    std::string sCheckChannels(QVXE_FILE_HANDLE hFile, const std::vector<ExpectedChannel>& voWant, uint64_t qwRate)
    {
        ST_QVXE_FILEINFO oInfo;
        if (QVXFile_dwGetFileInfo(m_h, hFile, 0, &oInfo) != 0 || oInfo.BlockLen == 0)
            return "no file information";
        if (oInfo.NumAChannels != voWant.size())
            return std::to_string(oInfo.NumAChannels) + " analog channels";
        for (uint32_t c = 0; c < voWant.size(); ++c) {
            const std::string sCh = "channel " + std::to_string(c);
            ST_QVXE_CHINFO oRec;
            if (QVXFile_dwGetChannelInfo(m_h, hFile, c, 0, 0, &oRec) != 0)
                return "no record of " + sCh;
            const uint64_t qwLen = uint64_t(oRec.LenH) << 32 | oRec.LenL;
            if (qwLen != voWant[c].qwLen || oRec.Samplerate != qwRate)
                return sCh + ": " + std::to_string(qwLen) + " samples at " + std::to_string(oRec.Samplerate) +
                       " Hz";
            const std::vector<int16_t> vnPeriod = vnDemoPeriod(voWant[c].dwDemoChannel, qwRate);
            for (uint64_t p = 0; p < qwLen; p += oInfo.BlockLen) {
                ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(p);
                oReq.adwAMask[c / 32] = 1u << (c % 32);
                ST_QVXE_BLOCKRESULT oRes;
                std::memset(&oRes, 0, sizeof(oRes));
                const uint32_t dwErr = QVXFile_dwReadBlock(m_h, hFile, &oReq, &oRes);
                if (dwErr != 0)
                    return sCh + " read at " + std::to_string(p) + ": " + std::to_string(dwErr);
                std::string sBad;
                const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[0]);
                const uint64_t qwEnd = std::min<uint64_t>(qwLen, p + oInfo.BlockLen);
                for (uint64_t n = p; n < qwEnd && sBad.empty(); ++n)
                    if (pn[n - p] != vnPeriod[n % vnPeriod.size()])
                        sBad = sCh + " sample " + std::to_string(n) + ": " + std::to_string(pn[n - p]) +
                               ", expected " + std::to_string(vnPeriod[n % vnPeriod.size()]);
                QVXFile_dwFreeBlock(m_h, hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
                if (!sBad.empty())
                    return sBad;
            }
        }
        return "";
    }

    // Opens the native file for reading as a program would and checks its
    // channels (sCheckChannels).
    std::string sReadBack(const std::string& sPath, const std::vector<ExpectedChannel>& voWant, uint64_t qwRate)
    {
        const std::wstring wsPath(sPath.begin(), sPath.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        QVXE_FILE_HANDLE hRead = nullptr;
        uint32_t dwErr = QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_READ, &hRead);
        if (dwErr != 0)
            return "open for reading: " + std::to_string(dwErr);
        std::string sBad = sCheckChannels(hRead, voWant, qwRate);
        dwErr = QVXFile_dwCloseFile(m_h, hRead);
        if (sBad.empty() && dwErr != 0)
            sBad = "close: " + std::to_string(dwErr);
        return sBad;
    }

    // One card's channels 0 to dwChannels - 1, qwLen samples each.
    std::string sReadBack(const std::string& sPath, uint32_t dwChannels, uint64_t qwLen, uint64_t qwRate)
    {
        std::vector<ExpectedChannel> vo;
        for (uint32_t c = 0; c < dwChannels; ++c)
            vo.push_back({c, qwLen});
        return sReadBack(sPath, vo, qwRate);
    }

    std::string m_sDir;
    std::wstring m_wsPath;
    QVXE_HANDLE m_h = nullptr;
    QVXE_FILE_HANDLE m_hFile = nullptr;
    uint32_t m_dwLocked = 0;
};

}  // namespace krvmflat
