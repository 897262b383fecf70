// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated driver library through its raw C calls, as the card classes
// use them: opened from the build folder with dlopen, like the engine does.
#include <dlfcn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../qvxe_source/wait_until.h"
#include "qvxe_krvm_regs.h"
#include "krvm_demo_signal.h"
#include "qvx_testpaths.h"

namespace {

// Test registers of the simulated library (platform/krvm_sim/krvm_sim.h).
constexpr uint32_t KRVSIM_REPLAY_BYTES = 990000;
constexpr uint32_t KRVSIM_REPLAY_HASH = 990001;
constexpr uint32_t KRVSIM_OUTPUT_FRAMES = 990002;
constexpr uint32_t KRVSIM_RECORDED_FRAMES = 990003;
constexpr uint32_t KRVSIM_WAITERS = 990004;

struct Driver {
    void* hLib = nullptr;
    PFN_krvm_hOpen hOpen = nullptr;
    PFN_krvm_vClose vClose = nullptr;
    PFN_krvm_dwSetParam_i32 dwSet32 = nullptr;
    PFN_krvm_dwSetParam_i64 dwSet64 = nullptr;
    PFN_krvm_dwGetParam_i32 dwGet32 = nullptr;
    PFN_krvm_dwGetParam_i64 dwGet64 = nullptr;
    PFN_krvm_dwDefTransfer_i64 dwDefTransfer = nullptr;
    PFN_krvm_dwGetErrorInfo_i32 dwGetErrorInfo = nullptr;
    PFN_krvm_dwCalibration dwCalibration = nullptr;
};

Driver g_oDrv;

const char* const g_apszNames[] = {
    "krvm_hOpen",           "krvm_hOpenInternal",     "krvm_vClose",         "krvm_dwSetParam_i32",
    "krvm_dwSetParam_i64",  "krvm_dwSetParam_d64",    "krvm_dwGetParam_i32", "krvm_dwGetParam_i64",
    "krvm_dwGetParam_d64",  "krvm_dwGetParam_ptr",    "krvm_dwDefTransfer_i64", "krvm_dwInvalidateBuf",
    "krvm_dwGetErrorInfo_i32", "krvm_dwCalibration",  "krvm_dwGetContBuf_i64", "krvm_dwReadConfig",
    "krvm_dwWriteConfig"};

// Expected demo signal, written from the documented formula: 16-bit
// samples in the default range of +-1000 mV at llRate Hz.
int32_t lExpectedAnalog(uint32_t dwWave, int c, uint64_t n, int64_t llRate)
{
    return krvmdemo::lSample(n, static_cast<uint32_t>(c), static_cast<uint64_t>(llRate), 1000, 16, dwWave);
}

void vMakeDir(const std::string& s)
{
    ::mkdir(s.c_str(), 0700);
}

class KrvmSim : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string sLib = std::string(QVX_BIN_DIR) + "/libkrvm_linux.so";
        g_oDrv.hLib = dlopen(sLib.c_str(), RTLD_NOW);
        ASSERT_NE(g_oDrv.hLib, nullptr) << dlerror();
        auto pfn = [](const char* psz) { return dlsym(g_oDrv.hLib, psz); };
        g_oDrv.hOpen = reinterpret_cast<PFN_krvm_hOpen>(pfn("krvm_hOpen"));
        g_oDrv.vClose = reinterpret_cast<PFN_krvm_vClose>(pfn("krvm_vClose"));
        g_oDrv.dwSet32 = reinterpret_cast<PFN_krvm_dwSetParam_i32>(pfn("krvm_dwSetParam_i32"));
        g_oDrv.dwSet64 = reinterpret_cast<PFN_krvm_dwSetParam_i64>(pfn("krvm_dwSetParam_i64"));
        g_oDrv.dwGet32 = reinterpret_cast<PFN_krvm_dwGetParam_i32>(pfn("krvm_dwGetParam_i32"));
        g_oDrv.dwGet64 = reinterpret_cast<PFN_krvm_dwGetParam_i64>(pfn("krvm_dwGetParam_i64"));
        g_oDrv.dwDefTransfer = reinterpret_cast<PFN_krvm_dwDefTransfer_i64>(pfn("krvm_dwDefTransfer_i64"));
        g_oDrv.dwGetErrorInfo = reinterpret_cast<PFN_krvm_dwGetErrorInfo_i32>(pfn("krvm_dwGetErrorInfo_i32"));
        g_oDrv.dwCalibration = reinterpret_cast<PFN_krvm_dwCalibration>(pfn("krvm_dwCalibration"));
    }

    void SetUp() override
    {
        ASSERT_NE(g_oDrv.hLib, nullptr);
        for (const char* psz : {"QVX_KRVM_SIM_DRIVER_BUILD", "QVX_KRVM_SIM_OPEN_ERROR", "QVX_KRVM_SIM_MAPPED",
                                "QVX_KRVM_SIM_PLL_UNLOCKED", "QVX_KRVM_SIM_PACING", "QVX_KRVM_SIM_FIFO_KB",
                                "QVX_KRVM_SIM_CAL_NOINPUT"})
            unsetenv(psz);
        // The setup file is read from HOME: an empty scratch home gives the default cards.
        m_sHome = std::string(QVX_TEST_TMPDIR) + "/krvm_sim_home_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        vMakeDir(m_sHome);
        std::remove((m_sHome + "/.krvm_drv/krvm_drv.conf").c_str());
        setenv("HOME", m_sHome.c_str(), 1);
    }

    void TearDown() override
    {
        // Knobs and the setup file are read again once no device is open.
        for (krvm_drv_handle h : m_vhOpen)
            g_oDrv.vClose(h);
    }

    krvm_drv_handle hOpen(int iIndex)
    {
        krvm_drv_handle h = g_oDrv.hOpen(("/dev/krvm" + std::to_string(iIndex)).c_str());
        if (h)
            m_vhOpen.push_back(h);
        return h;
    }

    static void vSet(krvm_drv_handle h, uint32_t dwReg, int64_t llValue)
    {
        ASSERT_EQ(g_oDrv.dwSet64(h, dwReg, llValue), 0u) << "register " << dwReg << " = " << llValue;
    }

    // The three registers every run below sets first.
    static void vSetRun(krvm_drv_handle h, uint32_t dwMode, uint64_t qwChannels, int64_t llRate)
    {
        vSet(h, KRV_CARDMODE, dwMode);
        vSet(h, KRV_CHENABLE, static_cast<int64_t>(qwChannels));
        vSet(h, KRV_SAMPLERATE, llRate);
    }

    // Waits for the end of a started run: up to 40 waits while they time
    // out. The last wait's result (0: the card is ready).
    static uint32_t dwWaitReady(krvm_drv_handle h)
    {
        uint32_t dwReady = KRVERR_TIMEOUT;
        for (int i = 0; i < 40 && dwReady == KRVERR_TIMEOUT; ++i)
            dwReady = g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITREADY);
        return dwReady;
    }

    static int64_t llGet(krvm_drv_handle h, uint32_t dwReg)
    {
        int64_t ll = -12345;
        EXPECT_EQ(g_oDrv.dwGet64(h, dwReg, &ll), 0u) << "register " << dwReg;
        return ll;
    }

    static uint32_t dwError(krvm_drv_handle h, uint32_t* pdwReg = nullptr, int32_t* plValue = nullptr,
                            std::string* psText = nullptr)
    {
        uint32_t dwReg = 0;
        int32_t lValue = 0;
        char szText[KRVM_ERRORTEXT_LEN] = {};
        uint32_t dwCode = g_oDrv.dwGetErrorInfo(h, &dwReg, &lValue, szText);
        if (pdwReg)
            *pdwReg = dwReg;
        if (plValue)
            *plValue = lValue;
        if (psText)
            *psText = szText;
        return dwCode;
    }

    static void vClearError(krvm_drv_handle h)
    {
        g_oDrv.dwGetErrorInfo(h, nullptr, nullptr, nullptr);
    }

    void vWriteSetupFile(const std::string& sText)
    {
        vMakeDir(m_sHome + "/.krvm_drv");
        std::ofstream(m_sHome + "/.krvm_drv/krvm_drv.conf") << sText;
    }

    // Checks nBytes of acquired frames starting at byte offset qwStream of
    // the run against the demo signal of the enabled channels.
    static void vCheckAnalog(const uint8_t* pby, uint64_t qwStream, uint64_t nBytes, const std::vector<int>& viCh,
                             uint32_t dwWave, int64_t llRate, uint64_t& rqwBad)
    {
        const uint64_t qwFrame = 2 * viCh.size();
        for (uint64_t i = 0; i < nBytes; i += 2) {
            uint64_t qwOff = qwStream + i;
            uint64_t n = qwOff / qwFrame;
            int c = viCh[(qwOff % qwFrame) / 2];
            int16_t s = static_cast<int16_t>(pby[i] | (pby[i + 1] << 8));
            int32_t lWant = lExpectedAnalog(dwWave, c, n, llRate);
            if (s != lWant && rqwBad++ < 5)
                ADD_FAILURE() << "sample " << n << " channel " << c << ": " << s << " instead of " << lWant;
        }
    }

    // Reads a whole acquisition out of the ring as the transfer thread does:
    // wait, take whole notify blocks (two parts when they wrap), give back.
    static uint64_t qwDrain(krvm_drv_handle h, const std::vector<uint8_t>& vbyRing, uint32_t dwNotify,
                            uint64_t qwTotal, const std::vector<int>& viCh, uint32_t dwWave, int64_t llRate)
    {
        uint64_t qwRead = 0, qwBad = 0;
        for (int iPass = 0; iPass < 100000 && qwRead < qwTotal; ++iPass) {
            uint32_t dwWait = g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_WAITDMA);
            EXPECT_TRUE(dwWait == 0 || dwWait == KRVERR_TIMEOUT) << dwWait;
            uint64_t qwAvail = llGet(h, KRV_DATA_AVAIL_USER_LEN);
            uint64_t qwPos = llGet(h, KRV_DATA_AVAIL_USER_POS);
            bool bEnd = llGet(h, KRV_DRVSTATUS) & DRVSTAT_DATA_END;
            uint64_t qwTake = bEnd ? qwAvail : qwAvail - qwAvail % dwNotify;
            uint64_t qwFirst = std::min<uint64_t>(qwTake, vbyRing.size() - qwPos);
            vCheckAnalog(vbyRing.data() + qwPos, qwRead, qwFirst, viCh, dwWave, llRate, qwBad);
            vCheckAnalog(vbyRing.data(), qwRead + qwFirst, qwTake - qwFirst, viCh, dwWave, llRate, qwBad);
            qwRead += qwTake;
            if (qwTake) {
                EXPECT_EQ(g_oDrv.dwSet64(h, KRV_DATA_AVAIL_CARD_LEN, qwTake), 0u);
            }
        }
        EXPECT_EQ(qwBad, 0u);
        return qwRead;
    }

    std::string m_sHome;
    std::vector<krvm_drv_handle> m_vhOpen;
};

TEST_F(KrvmSim, ExportsTheSeventeenFunctions)
{
    for (const char* psz : g_apszNames)
        EXPECT_NE(dlsym(g_oDrv.hLib, psz), nullptr) << psz;
}

// The registers the card classes read at construction answer without error.
TEST_F(KrvmSim, DefaultCardsReportTheirIdentity)
{
    int32_t lVersion = 0;
    ASSERT_EQ(g_oDrv.dwGet32(nullptr, KRV_GETDRVVERSION, &lVersion), 0u);
    EXPECT_GE(static_cast<uint32_t>(lVersion) & 0xFFFF, KRVM_MIN_DRIVER_BUILD);

    struct Expected {
        uint32_t dwType, dwFunction, dwChannels, dwBits;
    } const aoWant[] = {{0x074440, KRVM_TYPE_AI, 4, 16}, {0x076621, KRVM_TYPE_AO, 2, 16},
                        {0x077510, KRVM_TYPE_DIO, 16, 1}};
    const uint32_t adwRead[] = {
        KRV_PCIFEATURES, KRV_PCIEXTFEATURES, KRV_CHANNELMUXINFO, KRV_GETKERNELVERSION, KRV_PCIVERSION,
        KRV_PCIMODULEVERSION, KRV_PCIEXTVERSION, KRV_PCIDATE, KRVM_FW_POWER, KRVM_FW_CTRL_GOLDEN,
        KRVM_FW_CTRL_ACTIVE, KRVM_CUSTOMMOD, KRV_AVAILCARDMODES, KRV_READAIPATHCOUNT, KRV_READAIFEATURES,
        KRV_READIRCOUNT, KRV_READRANGEMIN0, KRV_READRANGEMAX0, KRV_READNUMFILTERS, KRV_ZELMAINST_MAXADCVALUE,
        KRV_TRIG_CH_AVAILMODESOR, KRV_TRIG_CH_AVAILMODESAND, KRV_READTRGLVLCOUNT, KRV_AVAILDATACONVERSION,
        KRV_READAOFEATURES, KRV_AVAILSTOPLEVEL, KRV_READDIFEATURES, KRV_READDOFEATURES, KRV_READCHGROUPING,
        KRV_TRIG_AVAILORMASK, KRV_TRIG_AVAILANDMASK, KRV_TRIG_EXT0_READFEATURES, KRV_TRIG_EXT0_AVAILMODESOR,
        KRVM_X0_AVAILMODES, KRV_X0_READFEATURES, KRV_CLOCK_READFEATURES, KRV_AVAILCLOCKMODES,
        KRV_ZELMAINST_MINADCLOCK, KRV_ZELMAINST_MINEXTCLOCK, KRV_ZELMAINST_QUARZ, KRV_AVAILMEMSIZE_MIN,
        KRV_AVAILMEMSIZE_STEP, KRV_TIMESTAMP_AVAILMODES, KRV_ISMAPPEDCARD, KRV_DRVSTATUS, 123456};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        krvm_drv_handle h = hOpen(i);
        ASSERT_NE(h, nullptr);
        int32_t l = 0;
        ASSERT_EQ(g_oDrv.dwGet32(h, KRV_PCITYP, &l), 0u);
        EXPECT_EQ(static_cast<uint32_t>(l), aoWant[i].dwType);
        ASSERT_EQ(g_oDrv.dwGet32(h, KRV_PCISERIALNO, &l), 0u);
        EXPECT_EQ(l, 100000 + i);
        ASSERT_EQ(g_oDrv.dwGet32(h, KRV_FNCTYPE, &l), 0u);
        EXPECT_EQ(static_cast<uint32_t>(l), aoWant[i].dwFunction);
        int32_t lModules = 0, lPer = 0;
        g_oDrv.dwGet32(h, KRV_ZELMAINST_MODULES, &lModules);
        g_oDrv.dwGet32(h, KRV_ZELMAINST_CHPERMODULE, &lPer);
        EXPECT_EQ(static_cast<uint32_t>(lModules * lPer), aoWant[i].dwChannels);
        g_oDrv.dwGet32(h, KRV_ZELMAINST_BITSPERSAMPLE, &l);
        EXPECT_EQ(static_cast<uint32_t>(l), aoWant[i].dwBits);
        EXPECT_GT(llGet(h, KRV_PCIMEMSIZE), 0);
        EXPECT_GT(llGet(h, KRV_ZELMAINST_MAXADCLOCK), 0);
        EXPECT_EQ(llGet(h, KRV_PLL_ISLOCKED), 1);  // series 7
        for (uint32_t dwReg : adwRead)
            EXPECT_EQ(g_oDrv.dwGet32(h, dwReg, &l), 0u) << "register " << dwReg;
        EXPECT_EQ(llGet(h, 123456), 0);
        EXPECT_EQ(dwError(h), 0u) << "identity reads must leave no error";
    }
    EXPECT_EQ(hOpen(3), nullptr);
    std::string sText;
    EXPECT_EQ(dwError(nullptr, nullptr, nullptr, &sText), KRVERR_CARDNOTFOUND);
    EXPECT_NE(sText.find("card with that device name wasn't found"), std::string::npos) << sText;
    EXPECT_EQ(g_oDrv.hOpen("/dev/krvm0"), nullptr) << "a card opens once";
    EXPECT_EQ(dwError(nullptr), KRVERR_CARDINUSE);
    EXPECT_EQ(g_oDrv.hOpen("/dev/krvm1x"), nullptr);
    EXPECT_EQ(g_oDrv.hOpen("sync0"), nullptr) << "no default card carries a sync module";
}

// Real refusals store an error with register, value and text; the refused
// value is not taken over.
TEST_F(KrvmSim, RefusalsStoreTheErrorAndKeepTheOldValue)
{
    krvm_drv_handle hAi = hOpen(0), hAo = hOpen(1);
    ASSERT_TRUE(hAi && hAo);
    struct Case {
        krvm_drv_handle h;
        uint32_t dwReg;
        int64_t llValue;
        uint32_t dwCode;
    } const ao[] = {
        {hAi, KRV_CHENABLE, 0x7, KRVERR_VALUE},           // 3 channels cannot run together
        {hAi, KRV_CHENABLE, 0x10, KRVERR_VALUE},          // beyond the 4 channels
        {hAi, KRV_SAMPLERATE, 1000000000, KRVERR_VALUE},  // above the maximum
        {hAi, KRV_CARDMODE, KRV_REP_STD_SINGLE, KRVERR_VALUE},
        {hAi, KRV_MEMSIZE, 40, KRVERR_VALUE},             // not on the 16-sample grid
        {hAi, KRV_DEMOWAVEFORM, 3, KRVERR_VALUE},
        {hAi, KRV_AMP0, 300, KRVERR_VALUE},               // no such input range
        {hAo, KRV_TIMESTAMP_CMD, KRV_TSMODE_STANDARD, KRVERR_FEATURE},
        {hAo, KRV_PCITYP, 1, KRVERR_READONLY},
    };
    for (const Case& ro : ao) {
        SCOPED_TRACE(ro.dwReg);
        int64_t llBefore = llGet(ro.h, ro.dwReg);
        EXPECT_EQ(g_oDrv.dwSet64(ro.h, ro.dwReg, ro.llValue), ro.dwCode);
        uint32_t dwReg = 0;
        int32_t lValue = 0;
        std::string sText;
        EXPECT_EQ(dwError(ro.h, &dwReg, &lValue, &sText), ro.dwCode);
        EXPECT_EQ(dwReg, ro.dwReg);
        EXPECT_EQ(lValue, static_cast<int32_t>(ro.llValue));
        EXPECT_FALSE(sText.empty());
        EXPECT_EQ(dwError(ro.h), ro.dwCode) << "reading keeps the error";
        vClearError(ro.h);
        EXPECT_EQ(dwError(ro.h), 0u) << "three nulls clear it";
        EXPECT_EQ(llGet(ro.h, ro.dwReg), llBefore);
    }
    // Commands in a wrong state.
    EXPECT_EQ(g_oDrv.dwSet32(hAi, KRV_DRVCMD, DRVCMD_DATA_WAITDMA), KRVERR_SEQUENCE);
    EXPECT_EQ(g_oDrv.dwSet32(hAi, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), KRVERR_SEQUENCE);
    std::vector<uint8_t> vby(4096);
    ASSERT_EQ(g_oDrv.dwDefTransfer(hAi, KRVM_BUF_DATA, KRVM_DIR_PCTOCARD, 0, vby.data(), 0, vby.size()), 0u);
    EXPECT_EQ(g_oDrv.dwSet32(hAi, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), KRVERR_DIRMISMATCH);
    vSet(hAi, KRV_SAMPLERATE, 1000);
    vSet(hAi, KRV_MEMSIZE, 1 << 20);
    ASSERT_EQ(g_oDrv.dwSet32(hAi, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    EXPECT_EQ(g_oDrv.dwSet32(hAi, KRV_DRVCMD, DRVCMD_CARD_START), KRVERR_RUNNING);
    EXPECT_EQ(g_oDrv.dwSet64(hAi, KRV_MEMSIZE, 4096), KRVERR_RUNNING);
    EXPECT_EQ(g_oDrv.dwSet32(hAi, KRV_DRVCMD, DRVCMD_CARD_STOP), 0u);
    EXPECT_EQ(g_oDrv.dwSet64(hAi, KRV_MEMSIZE, 4096), 0u);
}

// A standard acquisition: the card records its memory, then DMA reads it
// through a ring smaller than the data, so blocks wrap.
TEST_F(KrvmSim, StandardAcquisitionDeliversTheDemoSignal)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    const uint64_t qwMem = 16384;
    vSetRun(h, KRV_REC_STD_SINGLE, 0x3, 20000000);
    vSet(h, KRV_MEMSIZE, qwMem);
    vSet(h, KRV_POSTTRIGGER, 8192);
    vSet(h, KRV_TIMEOUT, 250);
    std::vector<uint8_t> vbyRing(26002);  // not a multiple of the notify size or the frame
    const uint32_t dwNotify = 4096;
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, dwNotify, vbyRing.data(), 0, vbyRing.size()),
              0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    ASSERT_EQ(dwWaitReady(h), 0u);
    EXPECT_TRUE(llGet(h, KRV_DRVSTATUS) & DRVSTAT_CARD_READY);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_INVALIDATEDATA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), 0u);
    EXPECT_EQ(qwDrain(h, vbyRing, dwNotify, qwMem * 4, {0, 1}, 1, 20000000), qwMem * 4);
    uint64_t qwStatus = llGet(h, KRV_DRVSTATUS);
    EXPECT_TRUE(qwStatus & DRVSTAT_DATA_END);
    EXPECT_FALSE(qwStatus & DRVSTAT_DATA_OVERRUN);
    EXPECT_EQ(llGet(h, KRV_DATA_AVAIL_USER_LEN), 0);
    EXPECT_EQ(dwError(h), 0u);
}

// Streaming: DMA runs before the start, the reader keeps up, every
// waveform arrives exactly, and the run ends after segment size x loops.
class KrvmSimFifo : public KrvmSim, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(KrvmSimFifo, FifoAcquisitionDeliversEveryWaveform)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    const uint32_t dwWave = GetParam();
    vSetRun(h, KRV_REC_FIFO_SINGLE, 0xF, 40000000);
    vSet(h, KRV_SEGMENTSIZE, 4096);
    vSet(h, KRV_LOOPS, 9);
    vSet(h, KRV_TIMEOUT, 250);
    vSet(h, KRV_DEMOWAVEFORM, dwWave);
    std::vector<uint8_t> vbyRing(50002);
    const uint32_t dwNotify = 8192;
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, dwNotify, vbyRing.data(), 0, vbyRing.size()),
              0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_INVALIDATEDATA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    const uint64_t qwTotal = 4096ull * 9 * 8;
    EXPECT_EQ(qwDrain(h, vbyRing, dwNotify, qwTotal, {0, 1, 2, 3}, dwWave, 40000000), qwTotal);
    uint64_t qwStatus = llGet(h, KRV_DRVSTATUS);
    EXPECT_TRUE(qwStatus & DRVSTAT_CARD_READY);
    EXPECT_TRUE(qwStatus & DRVSTAT_DATA_END);
    EXPECT_EQ(llGet(h, KRV_FILLSIZEPROMILLE), 0);
    EXPECT_EQ(dwError(h), 0u);
}

INSTANTIATE_TEST_SUITE_P(Waveforms, KrvmSimFifo,
                         ::testing::Values(KRVM_DEMOWAVEFORM_SINE, KRVM_DEMOWAVEFORM_RECT,
                                           KRVM_DEMOWAVEFORM_TRIANGLE));

// Multi mode with timestamps: one 16-byte stamp per segment at its trigger
// sample, counted from the start, and the extra end once all are out.
TEST_F(KrvmSim, MultiModeStampsEverySegment)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    vSetRun(h, KRV_REC_STD_MULTI, 0x1, 10000000);
    vSet(h, KRV_MEMSIZE, 8192);
    vSet(h, KRV_SEGMENTSIZE, 1024);
    vSet(h, KRV_POSTTRIGGER, 768);
    vSet(h, KRV_TIMEOUT, 250);
    vSet(h, KRV_TIMESTAMP_CMD, KRV_TSMODE_STARTRESET | KRV_TSCNT_INTERNAL);
    std::vector<uint8_t> vbyData(16384), vbyTs(4096);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, 4096, vbyData.data(), 0, vbyData.size()), 0u);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_TIMESTAMP, KRVM_DIR_CARDTOPC, 64, vbyTs.data(), 0, vbyTs.size()), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_EXTRA_STARTDMA | DRVCMD_DATA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    ASSERT_EQ(dwWaitReady(h), 0u);
    ASSERT_EQ(llGet(h, KRV_TS_AVAIL_USER_LEN), 8 * 16);
    EXPECT_EQ(llGet(h, KRV_TS_AVAIL_USER_POS), 0);
    for (uint64_t k = 0; k < 8; ++k) {
        uint64_t qwStamp = 0, qwExtra = 1;
        std::memcpy(&qwStamp, &vbyTs[16 * k], 8);
        std::memcpy(&qwExtra, &vbyTs[16 * k + 8], 8);
        EXPECT_EQ(qwStamp, k * 1024 + 256) << k;
        EXPECT_EQ(qwExtra, 0u);
    }
    vSet(h, KRV_TS_AVAIL_CARD_LEN, 8 * 16);
    EXPECT_EQ(qwDrain(h, vbyData, 4096, 16384, {0}, 1, 10000000), 16384u);
    EXPECT_TRUE(llGet(h, KRV_DRVSTATUS) & DRVSTAT_EXTRA_END);
}

// The level register for a level in mV of a 16-bit card in the range
// +-llRangeMv: steps of 2R / 2^16.
int64_t llLevelCode(double dLevelMv, int64_t llRangeMv)
{
    return std::llround(dLevelMv * 32768.0 / static_cast<double>(llRangeMv));
}

// Whether a 16-bit sample pair meets the channel condition of the level
// register llLevel, compared in volts (a code is R / 32767, a level step
// R / 32768).
bool bMeets(uint32_t dwMode, int32_t lPrev, int32_t lCur, int64_t llLevel)
{
    const int64_t llT = llLevel * 32767, llP = int64_t(lPrev) * 32768, llC = int64_t(lCur) * 32768;
    const bool bRise = llP < llT && llC >= llT, bFall = llP > llT && llC <= llT;
    switch (dwMode) {
    case KRV_TM_POS: return bRise;
    case KRV_TM_NEG: return bFall;
    case KRV_TM_BOTH: return bRise || bFall;
    case KRV_TM_HIGH: return llC >= llT;
    case KRV_TM_LOW: return llC <= llT;
    default: return false;
    }
}

// The first sample n >= qwFrom of input c's signal that meets the condition,
// from the documented signal; ~0 when none within a few periods.
uint64_t qwExpectedTrigger(uint32_t c, uint64_t qwRate, int64_t llRangeMv, uint32_t dwMode, int64_t llLevel,
                           uint64_t qwFrom)
{
    const uint64_t qwStart = std::max<uint64_t>(qwFrom, 1);
    for (uint64_t n = qwStart; n < qwStart + 4 * krvmdemo::qwPeriod(c, qwRate) + 2; ++n)
        if (bMeets(dwMode, krvmdemo::lSample(n - 1, c, qwRate, llRangeMv), krvmdemo::lSample(n, c, qwRate, llRangeMv),
                   llLevel))
            return n;
    return ~0ull;
}

// The input's samples of a finished standard run with one enabled channel,
// moved by DMA into vby, the data buffer defined before the start, which
// holds them all.
std::vector<int16_t> vnReadAll(krvm_drv_handle h, std::vector<uint8_t>& vby)
{
    EXPECT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), 0u);
    int64_t llAvail = 0;
    for (int i = 0; i < 40 && static_cast<uint64_t>(llAvail) < vby.size(); ++i) {
        g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_WAITDMA);
        g_oDrv.dwGet64(h, KRV_DATA_AVAIL_USER_LEN, &llAvail);
    }
    EXPECT_EQ(static_cast<uint64_t>(llAvail), vby.size());
    std::vector<int16_t> vn(vby.size() / 2);
    std::memcpy(vn.data(), vby.data(), vn.size() * 2);
    return vn;
}

// Defines vby as the data buffer of card h.
void vDefineData(krvm_drv_handle h, std::vector<uint8_t>& vby)
{
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, 4096, vby.data(), 0, vby.size()), 0u);
}

struct ChannelTriggerCase {
    const char* pszName;
    uint32_t dwChannel;
    int64_t llRangeMv;
    uint32_t dwMode;
    double dLevelMv;
    bool bFires;
};

class KrvmSimChannelTrigger : public KrvmSim, public ::testing::WithParamInterface<ChannelTriggerCase> {};

// A channel trigger fires as on a bench: the recording's sample at the
// trigger position (after the pretrigger) is the first one after the
// pretrigger where the input's signal meets the level in the set direction,
// and every sample is the signal there, clipped at the ends of the range's
// codes. A level the signal never reaches leaves the card waiting for its
// trigger.
TEST_P(KrvmSimChannelTrigger, FiresWhereTheSignalMeetsTheLevel)
{
    const ChannelTriggerCase& o = GetParam();
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    const uint64_t qwMem = 16384, qwPost = 8192, qwPre = qwMem - qwPost, qwRate = 20000000;
    const uint32_t c = o.dwChannel;
    vSetRun(h, KRV_REC_STD_SINGLE, 1ull << c, qwRate);
    vSet(h, KRV_MEMSIZE, qwMem);
    vSet(h, KRV_POSTTRIGGER, qwPost);
    vSet(h, KRV_TIMEOUT, 100);
    vSet(h, KRV_AMP0 + 100 * c, o.llRangeMv);
    vSet(h, KRV_TRIG_ORMASK, 0);
    vSet(h, KRV_TRIG_CH_ORMASK0, 1ll << c);
    vSet(h, KRV_TRIG_CH0_MODE + c, o.dwMode);
    const int64_t llLevel = llLevelCode(o.dLevelMv, o.llRangeMv);
    vSet(h, KRV_TRIG_CH0_LEVEL0 + c, llLevel);
    std::vector<uint8_t> vbyData(qwMem * 2);
    vDefineData(h, vbyData);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    if (!o.bFires) {
        EXPECT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITTRIGGER), KRVERR_TIMEOUT);
        const int64_t llStatus = llGet(h, KRV_DRVSTATUS);
        EXPECT_TRUE(llStatus & DRVSTAT_CARD_PRETRIGGER) << "the pretrigger is full";
        EXPECT_FALSE(llStatus & (DRVSTAT_CARD_TRIGGER | DRVSTAT_CARD_READY)) << "still waiting for the trigger";
        EXPECT_EQ(llGet(h, KRVSIM_RECORDED_FRAMES), 0);
        g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_STOP);
        return;
    }
    ASSERT_EQ(dwWaitReady(h), 0u);
    const uint64_t qwTrigger = qwExpectedTrigger(c, qwRate, o.llRangeMv, o.dwMode, llLevel, qwPre);
    ASSERT_NE(qwTrigger, ~0ull) << "the case's level is met by the signal";
    const std::vector<int16_t> vn = vnReadAll(h, vbyData);
    ASSERT_EQ(vn.size(), qwMem);
    EXPECT_TRUE(bMeets(o.dwMode, vn[qwPre - 1], vn[qwPre], llLevel))
        << "samples " << vn[qwPre - 1] << ", " << vn[qwPre] << " at the trigger position, level " << llLevel;
    uint64_t qwBad = 0;
    for (uint64_t i = 0; i < qwMem; ++i) {
        const int32_t lWant = krvmdemo::lSample(qwTrigger - qwPre + i, c, qwRate, o.llRangeMv);
        if (vn[i] != lWant && qwBad++ < 5)
            ADD_FAILURE() << "sample " << i << ": " << vn[i] << " instead of " << lWant;
    }
    EXPECT_EQ(qwBad, 0u);
    if (krvmdemo::dAmplitudeMv(c) > static_cast<double>(o.llRangeMv)) {
        EXPECT_EQ(*std::max_element(vn.begin(), vn.end()), 32767) << "clipped at the top code";
        EXPECT_EQ(*std::min_element(vn.begin(), vn.end()), -32768) << "clipped at the bottom code";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, KrvmSimChannelTrigger,
    ::testing::Values(ChannelTriggerCase{"Rising500mV", 0, 1000, KRV_TM_POS, 500.0, true},
                      ChannelTriggerCase{"Falling500mV", 0, 1000, KRV_TM_NEG, 500.0, true},
                      ChannelTriggerCase{"RisingMinus300mVOnInput1", 1, 1000, KRV_TM_POS, -300.0, true},
                      ChannelTriggerCase{"BothEdgesOnInput2", 2, 500, KRV_TM_BOTH, 250.0, true},
                      ChannelTriggerCase{"HighOnInput3", 3, 1000, KRV_TM_HIGH, 400.0, true},
                      ChannelTriggerCase{"ClippedInRange200mV", 0, 200, KRV_TM_POS, 150.0, true},
                      ChannelTriggerCase{"AboveTheAmplitude", 0, 1000, KRV_TM_POS, 900.0, false},
                      ChannelTriggerCase{"BelowTheAmplitudeOnInput2", 2, 1000, KRV_TM_NEG, -650.0, false}),
    [](const ::testing::TestParamInfo<ChannelTriggerCase>& o) { return std::string(o.param.pszName); });

struct DigitalTriggerCase {
    const char* pszName;
    uint32_t dwPatternLines;  // KRV_TRIG_CH_ANDMASK0
    uint32_t dwHighLines;     // of those, the lines asked high (the others low)
    uint32_t dwEdgeLines;     // KRV_TRIG_CH_ORMASK0
    uint32_t dwEdgeMode;      // their KRV_TRIG_CH0_MODE
    int64_t llSources;        // KRV_TRIG_ORMASK
};

class KrvmSimDigitalTrigger : public KrvmSim, public ::testing::WithParamInterface<DigitalTriggerCase> {};

// The digital card's lines carry the sample counter (line c bit c of n):
// a pattern trigger fires at the first sample after the pretrigger whose
// lines show the pattern, a line's edge at its first such edge, a software
// source at once. The recording's frame at the trigger position is the
// trigger sample's word.
TEST_P(KrvmSimDigitalTrigger, FiresWhereTheLinesMeetTheTrigger)
{
    const DigitalTriggerCase& o = GetParam();
    krvm_drv_handle h = hOpen(2);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(llGet(h, KRV_FNCTYPE) & (KRVM_TYPE_DI | KRVM_TYPE_DIO), llGet(h, KRV_FNCTYPE)) << "a digital card";
    const uint64_t qwMem = 16384, qwPost = 8192, qwPre = qwMem - qwPost;
    vSetRun(h, KRV_REC_STD_SINGLE, 0xFFFF, 10000000);
    vSet(h, KRV_MEMSIZE, qwMem);
    vSet(h, KRV_POSTTRIGGER, qwPost);
    vSet(h, KRV_TIMEOUT, 100);
    vSet(h, KRV_TRIG_ORMASK, o.llSources);
    vSet(h, KRV_TRIG_ANDMASK, 0);
    vSet(h, KRV_TRIG_CH_ANDMASK0, o.dwPatternLines);
    vSet(h, KRV_TRIG_CH_ORMASK0, o.dwEdgeLines);
    for (uint32_t c = 0; c < 16; ++c) {
        if (o.dwPatternLines & (1u << c))
            vSet(h, KRV_TRIG_CH0_MODE + c, (o.dwHighLines & (1u << c)) ? KRV_TM_HIGH : KRV_TM_LOW);
        else if (o.dwEdgeLines & (1u << c))
            vSet(h, KRV_TRIG_CH0_MODE + c, o.dwEdgeMode);
    }
    // The trigger sample as the lines' words say.
    uint64_t qwTrigger = qwPre;
    if (o.llSources == 0) {
        auto bMeets = [&o](uint64_t n) {
            const uint32_t w = n & 0xFFFFu, v = (n - 1) & 0xFFFFu;
            const bool bPattern = o.dwPatternLines && (w & o.dwPatternLines) == (o.dwHighLines & o.dwPatternLines);
            const bool bRise = (o.dwEdgeMode & KRV_TM_POS) || (o.dwEdgeMode & KRV_TM_BOTH);
            const bool bFall = (o.dwEdgeMode & KRV_TM_NEG) || (o.dwEdgeMode & KRV_TM_BOTH);
            const bool bEdge = (bRise && (o.dwEdgeLines & w & ~v)) || (bFall && (o.dwEdgeLines & ~w & v));
            return bPattern || bEdge;
        };
        while (!bMeets(qwTrigger))
            ++qwTrigger;
    }
    std::vector<uint8_t> vbyData(qwMem * 2);
    vDefineData(h, vbyData);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    ASSERT_EQ(dwWaitReady(h), 0u);
    const std::vector<int16_t> vn = vnReadAll(h, vbyData);
    ASSERT_EQ(vn.size(), qwMem);
    EXPECT_EQ(uint16_t(vn[qwPre]), uint16_t(qwTrigger & 0xFFFF)) << "the word at the trigger position";
    uint64_t qwBad = 0;
    for (uint64_t i = 0; i < qwMem; ++i) {
        const uint16_t wWant = uint16_t((qwTrigger - qwPre + i) & 0xFFFF);
        if (uint16_t(vn[i]) != wWant && qwBad++ < 5)
            ADD_FAILURE() << "frame " << i << ": " << uint16_t(vn[i]) << " instead of " << wWant;
    }
    EXPECT_EQ(qwBad, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, KrvmSimDigitalTrigger,
    ::testing::Values(DigitalTriggerCase{"PatternLines0And1High", 0x3, 0x3, 0, 0, 0},
                      DigitalTriggerCase{"PatternLine0HighLine1Low", 0x3, 0x1, 0, 0, 0},
                      DigitalTriggerCase{"PatternLine14HighLine3Low", 0x4008, 0x4000, 0, 0, 0},
                      DigitalTriggerCase{"RisingEdgeOfLine2", 0, 0, 0x4, KRV_TM_POS, 0},
                      DigitalTriggerCase{"FallingEdgeOfLine5", 0, 0, 0x20, KRV_TM_NEG, 0},
                      DigitalTriggerCase{"SoftwareSourceFiresAtOnce", 0x3, 0x3, 0, 0, KRV_TMASK_SOFTWARE}),
    [](const ::testing::TestParamInfo<DigitalTriggerCase>& o) { return std::string(o.param.pszName); });

// With the trigger not enabled the card still samples: it fills its
// pretrigger and waits for the trigger, which comes once it is enabled; the
// stamp names the trigger sample, and the recording is the signal around it.
TEST_F(KrvmSim, TriggerEnabledLaterFiresAfterTheFilledPretrigger)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    const uint64_t qwMem = 4096, qwPost = 1024, qwPre = qwMem - qwPost, qwRate = 1000000;
    vSetRun(h, KRV_REC_STD_SINGLE, 0x1, qwRate);
    vSet(h, KRV_MEMSIZE, qwMem);
    vSet(h, KRV_POSTTRIGGER, qwPost);
    vSet(h, KRV_TIMEOUT, 50);
    vSet(h, KRV_TIMESTAMP_CMD, KRV_TSMODE_STARTRESET | KRV_TSCNT_INTERNAL);
    std::vector<uint8_t> vbyTs(4096);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_TIMESTAMP, KRVM_DIR_CARDTOPC, 16, vbyTs.data(), 0, vbyTs.size()), 0u);
    std::vector<uint8_t> vbyData(qwMem * 2);
    vDefineData(h, vbyData);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_EXTRA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_DISABLETRIGGER), 0u);
    uint32_t dwPre = KRVERR_TIMEOUT;
    for (int i = 0; i < 40 && dwPre == KRVERR_TIMEOUT; ++i)
        dwPre = g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITPREFULL);
    ASSERT_EQ(dwPre, 0u);
    EXPECT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITTRIGGER), KRVERR_TIMEOUT);
    int64_t llStatus = llGet(h, KRV_DRVSTATUS);
    EXPECT_TRUE(llStatus & DRVSTAT_CARD_PRETRIGGER) << "pretrigger full: the engine shows the wait for the trigger";
    EXPECT_FALSE(llStatus & (DRVSTAT_CARD_TRIGGER | DRVSTAT_CARD_READY));

    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_ENABLETRIGGER), 0u);
    ASSERT_EQ(dwWaitReady(h), 0u);
    ASSERT_EQ(llGet(h, KRV_TS_AVAIL_USER_LEN), 16);
    uint64_t qwStamp = 0;
    std::memcpy(&qwStamp, vbyTs.data(), 8);
    EXPECT_GT(qwStamp, qwPre) << "the trigger came after the wait, not at the filled pretrigger";
    const std::vector<int16_t> vn = vnReadAll(h, vbyData);
    uint64_t qwBad = 0;
    for (uint64_t i = 0; i < vn.size(); ++i) {
        const int32_t lWant = krvmdemo::lSample(qwStamp - qwPre + i, 0, qwRate);
        if (vn[i] != lWant && qwBad++ < 5)
            ADD_FAILURE() << "sample " << i << ": " << vn[i] << " instead of " << lWant;
    }
    EXPECT_EQ(qwBad, 0u);
}

// Multi mode on input 0's rising edge through 500 mV: every segment's
// trigger sample is the next crossing after the previous segment and the
// next pretrigger, its stamp names it, and with XIO acquisition the stamp
// carries the three lines (bit x of the trigger sample as the demo lines'
// state, from bit 13 of the second word on this series).
TEST_F(KrvmSim, MultiModeChannelTriggerStampsEachCrossingWithItsXioLines)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(llGet(h, KRV_TIMESTAMP_AVAILMODES) & KRV_TSXIOACQ_ENABLE);
    const uint64_t qwMem = 8192, qwSeg = 1024, qwPost = 768, qwPre = qwSeg - qwPost, qwRate = 10000000;
    vSetRun(h, KRV_REC_STD_MULTI, 0x1, qwRate);
    vSet(h, KRV_MEMSIZE, qwMem);
    vSet(h, KRV_SEGMENTSIZE, qwSeg);
    vSet(h, KRV_POSTTRIGGER, qwPost);
    vSet(h, KRV_TIMEOUT, 250);
    vSet(h, KRV_TRIG_ORMASK, 0);
    vSet(h, KRV_TRIG_CH_ORMASK0, 1);
    vSet(h, KRV_TRIG_CH0_MODE, KRV_TM_POS);
    const int64_t llLevel = llLevelCode(500.0, 1000);
    vSet(h, KRV_TRIG_CH0_LEVEL0, llLevel);
    vSet(h, KRV_TIMESTAMP_CMD, KRV_TSMODE_STARTRESET | KRV_TSCNT_INTERNAL | KRV_TSXIOACQ_ENABLE);
    std::vector<uint8_t> vbyData(qwMem * 2), vbyTs(4096);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, 4096, vbyData.data(), 0, vbyData.size()), 0u);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_TIMESTAMP, KRVM_DIR_CARDTOPC, 64, vbyTs.data(), 0, vbyTs.size()), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_EXTRA_STARTDMA | DRVCMD_DATA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    ASSERT_EQ(dwWaitReady(h), 0u);
    const uint64_t qwSegs = qwMem / qwSeg;
    ASSERT_EQ(llGet(h, KRV_TS_AVAIL_USER_LEN), static_cast<int64_t>(qwSegs * 16));
    ASSERT_EQ(llGet(h, KRV_DATA_AVAIL_USER_LEN), static_cast<int64_t>(vbyData.size()));
    uint64_t qwFrom = qwPre, qwBad = 0;
    for (uint64_t k = 0; k < qwSegs; ++k) {
        const uint64_t qwWant = qwExpectedTrigger(0, qwRate, 1000, KRV_TM_POS, llLevel, qwFrom);
        uint64_t qwStamp = 0, qwExtra = 0;
        std::memcpy(&qwStamp, &vbyTs[16 * k], 8);
        std::memcpy(&qwExtra, &vbyTs[16 * k + 8], 8);
        EXPECT_EQ(qwStamp, qwWant) << "segment " << k;
        const uint64_t qwXio = ((qwExtra >> 13) & 0x7) | ((qwExtra >> 32) & 0xFFFF) << 3;
        EXPECT_EQ(qwXio, qwWant & 0x7) << "segment " << k << " extra word 0x" << std::hex << qwExtra;
        for (uint64_t j = 0; j < qwSeg; ++j) {
            const size_t i = 2 * (k * qwSeg + j);
            const int16_t n = static_cast<int16_t>(vbyData[i] | (vbyData[i + 1] << 8));
            const int32_t lWant = krvmdemo::lSample(qwWant - qwPre + j, 0, qwRate);
            if (n != lWant && qwBad++ < 5)
                ADD_FAILURE() << "segment " << k << " sample " << j << ": " << n << " instead of " << lWant;
        }
        qwFrom = qwWant + qwSeg;
    }
    EXPECT_EQ(qwBad, 0u);
}

// A reader that falls behind a paced streaming acquisition overruns the
// on-board FIFO; the wait reports it once and the error is stored.
TEST_F(KrvmSim, FifoOverrunWhenTheReaderFallsBehind)
{
    setenv("QVX_KRVM_SIM_FIFO_KB", "64", 1);
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    vSetRun(h, KRV_REC_FIFO_SINGLE, 0xF, 80000000);
    vSet(h, KRV_TIMEOUT, 250);
    std::vector<uint8_t> vbyRing(65536);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, 4096, vbyRing.data(), 0, vbyRing.size()), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    uint32_t dwWait = 0;
    qvxWaitUntil(
        [&] {
            dwWait = g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_WAITDMA);
            return dwWait == KRVERR_FIFOHWOVERRUN;
        },
        std::chrono::seconds(20));
    ASSERT_EQ(dwWait, KRVERR_FIFOHWOVERRUN);
    EXPECT_EQ(dwError(h), KRVERR_FIFOHWOVERRUN);
    EXPECT_TRUE(llGet(h, KRV_DRVSTATUS) & DRVSTAT_DATA_OVERRUN);
    EXPECT_EQ(llGet(h, KRV_DATA_AVAIL_USER_LEN), 65536) << "the buffer itself stays full and readable";
}

// The fill level reads 0 exactly when nothing is left on the card: a few
// bytes behind a full buffer are no empty card (a reader takes a ready card
// with fill level 0 for the end of the data).
TEST_F(KrvmSim, FillLevelIsZeroOnlyWhenNothingIsLeftOnTheCard)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    vSetRun(h, KRV_REC_FIFO_SINGLE, 0xF, 80000000);
    vSet(h, KRV_TIMEOUT, 250);
    std::vector<uint8_t> vbyRing(65536);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, 4096, vbyRing.data(), 0, vbyRing.size()), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    for (int i = 0; i < 2000 && llGet(h, KRV_DATA_AVAIL_USER_LEN) < 65536; ++i)
        g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_WAITDMA);
    ASSERT_EQ(llGet(h, KRV_DATA_AVAIL_USER_LEN), 65536);
    // Stopped behind the full buffer: what it recorded since stays on board.
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_STOP), 0u);
    const uint64_t qwRecorded = static_cast<uint64_t>(llGet(h, KRVSIM_RECORDED_FRAMES)) * 8;
    ASSERT_GT(qwRecorded, 65536u);
    uint64_t qwReleased = 0;
    for (uint64_t i = 0; i <= qwRecorded / 4096 + 1; ++i) {
        const uint64_t qwOnBoard = qwRecorded - qwReleased - static_cast<uint64_t>(llGet(h, KRV_DATA_AVAIL_USER_LEN));
        EXPECT_EQ(llGet(h, KRV_FILLSIZEPROMILLE) == 0, qwOnBoard == 0) << qwOnBoard << " bytes on board";
        if (qwOnBoard == 0)
            break;
        vSet(h, KRV_DATA_AVAIL_CARD_LEN, 4096);
        qwReleased += 4096;
    }
    EXPECT_EQ(llGet(h, KRV_FILLSIZEPROMILLE), 0);
}

// Without pacing an endless stream fills the buffer as fast as space is
// given back, and never overruns however slowly it is read.
TEST_F(KrvmSim, WithoutPacingTheStreamFollowsTheReader)
{
    setenv("QVX_KRVM_SIM_PACING", "0", 1);
    setenv("QVX_KRVM_SIM_FIFO_KB", "16", 1);
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    vSetRun(h, KRV_REC_FIFO_SINGLE, 0x3, 1000);  // a paced run would take 64 s
    std::vector<uint8_t> vbyRing(65536);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, 4096, vbyRing.data(), 0, vbyRing.size()), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    uint64_t qwRead = 0, qwBad = 0;
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_WAITDMA), 0u);
        ASSERT_EQ(llGet(h, KRV_DATA_AVAIL_USER_LEN), 65536);
        uint64_t qwPos = llGet(h, KRV_DATA_AVAIL_USER_POS);
        vCheckAnalog(vbyRing.data() + qwPos, qwRead, 4096, {0, 1}, 1, 1000, qwBad);
        vSet(h, KRV_DATA_AVAIL_CARD_LEN, 4096);
        qwRead += 4096;
    }
    EXPECT_EQ(qwBad, 0u);
    EXPECT_FALSE(llGet(h, KRV_DRVSTATUS) & DRVSTAT_DATA_OVERRUN);
}

uint64_t qwFnv(const std::vector<uint8_t>& vby)
{
    uint64_t qw = 0xCBF29CE484222325ull;
    for (uint8_t by : vby)
        qw = (qw ^ by) * 0x100000001B3ull;
    return qw;
}

// A standard replay takes the prefilled buffer onto the card, outputs its
// memory size at the sample rate and reports ready; the card took exactly
// the bytes the caller wrote.
TEST_F(KrvmSim, StandardReplayConsumesAndCountsTheData)
{
    krvm_drv_handle h = hOpen(1);
    ASSERT_NE(h, nullptr);
    const uint64_t qwMem = 8192;
    vSetRun(h, KRV_REP_STD_SINGLE, 0x3, 10000000);
    vSet(h, KRV_MEMSIZE, qwMem);
    vSet(h, KRV_TIMEOUT, 250);
    std::vector<uint8_t> vby(qwMem * 4);
    for (size_t i = 0; i < vby.size(); ++i)
        vby[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_INVALIDATEDATA), 0u);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_PCTOCARD, 0, vby.data(), 0, vby.size()), 0u);
    vSet(h, KRV_DATA_AVAIL_CARD_LEN, vby.size());
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA | DRVCMD_DATA_WAITDMA), 0u);
    EXPECT_EQ(llGet(h, KRV_DATA_AVAIL_USER_LEN), static_cast<int64_t>(vby.size())) << "all data on the card";
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    ASSERT_EQ(dwWaitReady(h), 0u);
    EXPECT_EQ(llGet(h, KRVSIM_REPLAY_BYTES), static_cast<int64_t>(vby.size()));
    EXPECT_EQ(static_cast<uint64_t>(llGet(h, KRVSIM_REPLAY_HASH)), qwFnv(vby));
    EXPECT_EQ(llGet(h, KRVSIM_OUTPUT_FRAMES), static_cast<int64_t>(qwMem));
    EXPECT_FALSE(llGet(h, KRV_DRVSTATUS) & DRVSTAT_DATA_OVERRUN);
}

// A streaming replay whose supply stops before the end of the run
// underruns; the wait reports it and the status shows it.
TEST_F(KrvmSim, FifoReplayUnderrunsWhenTheSupplyStops)
{
    setenv("QVX_KRVM_SIM_FIFO_KB", "16", 1);
    krvm_drv_handle h = hOpen(1);
    ASSERT_NE(h, nullptr);
    vSetRun(h, KRV_REP_FIFO_SINGLE, 0x1, 50000000);
    vSet(h, KRV_TIMEOUT, 250);
    std::vector<uint8_t> vby(65536, 0x5A);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_PCTOCARD, 4096, vby.data(), 0, vby.size()), 0u);
    vSet(h, KRV_DATA_AVAIL_CARD_LEN, vby.size());
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_DATA_STARTDMA | DRVCMD_DATA_WAITDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    uint32_t dwWait = 0;
    qvxWaitUntil(
        [&] {
            dwWait = g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITREADY);
            return dwWait == KRVERR_FIFOHWOVERRUN;
        },
        std::chrono::seconds(20));
    EXPECT_EQ(dwWait, KRVERR_FIFOHWOVERRUN);
    EXPECT_TRUE(llGet(h, KRV_DRVSTATUS) & DRVSTAT_DATA_OVERRUN);
    EXPECT_EQ(llGet(h, KRVSIM_OUTPUT_FRAMES), 65536 / 2);
    EXPECT_EQ(static_cast<uint64_t>(llGet(h, KRVSIM_REPLAY_HASH)), qwFnv(vby));
}

// A wait ends with "run aborted" when another thread stops the card, and
// with a time-out after KRV_TIMEOUT otherwise.
TEST_F(KrvmSim, WaitsEndOnStopOrTimeout)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    vSet(h, KRV_SAMPLERATE, 1000);
    vSet(h, KRV_MEMSIZE, 1 << 20);  // paced: about 17 minutes
    vSet(h, KRV_TIMEOUT, 20);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    EXPECT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITREADY), KRVERR_TIMEOUT);
    EXPECT_EQ(dwError(h), 0u) << "a time-out is no refusal";

    vSet(h, KRV_TIMEOUT, 0);  // no time-out: only the stop ends the wait
    std::atomic<uint32_t> dwResult{0xFFFFFFFF};
    std::thread oWaiter([&] { dwResult = g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITREADY); });
    EXPECT_TRUE(qvxWaitUntil([&] { return llGet(h, KRVSIM_WAITERS) != 0; }, std::chrono::seconds(20)));
    g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_STOP);
    oWaiter.join();
    EXPECT_EQ(dwResult, KRVERR_ABORT);
    EXPECT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_WAITREADY), 0u) << "a stopped card is ready";
}

TEST_F(KrvmSim, CalibrationReportsProgressAndCanBeStopped)
{
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    static std::vector<double> s_vd;
    static int s_iStopAt;
    s_vd.clear();
    s_iStopAt = -1;
    auto pfn = [](const char*, double d) {
        s_vd.push_back(d);
        return static_cast<int>(s_vd.size()) == s_iStopAt;
    };
    EXPECT_EQ(g_oDrv.dwCalibration(h, KRVM_CALIB_ACCESS, 1, nullptr, nullptr, pfn), 0u);
    ASSERT_GE(s_vd.size(), 2u);
    EXPECT_EQ(s_vd.front(), 0.0);
    EXPECT_EQ(s_vd.back(), 100.0);
    EXPECT_TRUE(std::is_sorted(s_vd.begin(), s_vd.end()));
    s_vd.clear();
    s_iStopAt = 3;
    EXPECT_EQ(g_oDrv.dwCalibration(h, KRVM_CALIB_ACCESS, 1, nullptr, nullptr, pfn), KRVERR_ABORT);
    EXPECT_EQ(s_vd.size(), 3u);
    EXPECT_EQ(g_oDrv.dwCalibration(h, 0x1234, 1, nullptr, nullptr, pfn), KRVERR_ACCESS);
    EXPECT_EQ(dwError(h), KRVERR_ACCESS);
}

// The analog cards offer their automatic calibration, an input card also
// one that wants its inputs free when the knob says so; the calibration
// registers keep what KRV_ADJ_SAVE stored until KRV_ADJ_LOAD brings it back.
TEST_F(KrvmSim, CalibrationFeaturesAndEeprom)
{
    setenv("QVX_KRVM_SIM_CAL_NOINPUT", "0", 1);
    krvm_drv_handle hIn = hOpen(0), hOut = hOpen(1), hDig = hOpen(2);
    unsetenv("QVX_KRVM_SIM_CAL_NOINPUT");
    ASSERT_TRUE(hIn && hOut && hDig);
    const int64_t llAuto = KRVM_AI_AUTOCALOFFS | KRVM_AI_AUTOCALGAIN | KRVM_AI_AUTOCALOFFSNOIN;
    EXPECT_EQ(llGet(hIn, KRV_READAIFEATURES) & llAuto, llAuto);
    EXPECT_EQ(llGet(hOut, KRV_READAOFEATURES) & (KRVM_AO_AUTOCALOFFS | KRVM_AO_AUTOCALGAIN), KRVM_AO_AUTOCALOFFS);
    EXPECT_EQ(llGet(hDig, KRV_READAIFEATURES), 0);

    ASSERT_EQ(g_oDrv.dwSet64(hIn, 51000, 0x1234), 0u);
    ASSERT_EQ(g_oDrv.dwSet64(hIn, 58999, -77), 0u);
    ASSERT_EQ(g_oDrv.dwSet64(hIn, KRV_ADJ_SAVE, 0), 0u);
    ASSERT_EQ(g_oDrv.dwSet64(hIn, 51000, 1), 0u);
    ASSERT_EQ(g_oDrv.dwSet64(hIn, 52000, 2), 0u);
    ASSERT_EQ(g_oDrv.dwSet64(hIn, 59000, 3), 0u);  // no calibration register
    EXPECT_EQ(llGet(hIn, 51000), 1);
    ASSERT_EQ(g_oDrv.dwSet64(hIn, KRV_ADJ_LOAD, 0), 0u);
    EXPECT_EQ(llGet(hIn, 51000), 0x1234);
    EXPECT_EQ(llGet(hIn, 58999), -77);
    EXPECT_EQ(llGet(hIn, 52000), 0) << "never stored";
    EXPECT_EQ(llGet(hIn, 59000), 3);
    EXPECT_EQ(llGet(hOut, 51000), 0) << "every card has its own";
}

TEST_F(KrvmSim, KnobsSimulateBusyMappedUnlockedAndOldDriver)
{
    setenv("QVX_KRVM_SIM_OPEN_ERROR", "1:11,2:48", 1);
    setenv("QVX_KRVM_SIM_MAPPED", "0", 1);
    setenv("QVX_KRVM_SIM_PLL_UNLOCKED", "0", 1);
    setenv("QVX_KRVM_SIM_DRIVER_BUILD", "20000", 1);
    krvm_drv_handle h0 = hOpen(0);
    ASSERT_NE(h0, nullptr);
    EXPECT_EQ(llGet(h0, KRV_ISMAPPEDCARD), KRVM_REMOTE_MAPPED);
    EXPECT_EQ(llGet(h0, KRV_PLL_ISLOCKED), 0);
    EXPECT_EQ(llGet(nullptr, KRV_GETDRVVERSION) & 0xFFFF, 20000);
    EXPECT_EQ(hOpen(1), nullptr);
    std::string sText;
    EXPECT_EQ(dwError(nullptr, nullptr, nullptr, &sText), KRVERR_CARDINUSE);
    EXPECT_NE(sText.find("/dev/krvm1"), std::string::npos) << sText;
    // The locked card's identity is still readable through the null handle.
    EXPECT_EQ(llGet(nullptr, KRV_PCITYP), 0x076621);
    EXPECT_EQ(llGet(nullptr, KRV_PCISERIALNO), 100001);
    EXPECT_EQ(hOpen(2), nullptr);
    EXPECT_EQ(dwError(nullptr), 48u);
}

// The holds across processes, with the suite's knob that keeps them inside
// each process off and a run-time folder of the test's own.
class KrvmSimHolds : public KrvmSim {
protected:
    void SetUp() override
    {
        KrvmSim::SetUp();
        const char* psz = std::getenv("QVX_KRVM_SIM_LOCKS");
        m_bKnob = psz != nullptr;
        m_sKnob = psz ? psz : "";
        psz = std::getenv("XDG_RUNTIME_DIR");
        m_bRuntime = psz != nullptr;
        m_sRuntime = psz ? psz : "";
        unsetenv("QVX_KRVM_SIM_LOCKS");
    }
    void TearDown() override
    {
        KrvmSim::TearDown();
        if (m_bKnob)
            setenv("QVX_KRVM_SIM_LOCKS", m_sKnob.c_str(), 1);
        if (m_bRuntime)
            setenv("XDG_RUNTIME_DIR", m_sRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // A folder of the test's own, mode m.
    std::string sFolder(const std::string& sName, mode_t m)
    {
        const std::string s = m_sHome + "/" + sName;
        vMakeDir(s);
        ::chmod(s.c_str(), m);
        return s;
    }
    // Whether another open of sPath is refused its lock: someone holds it.
    static bool bHeld(const std::string& sPath)
    {
        const int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool bRefused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return bRefused;
    }
    static std::string sRead(const std::string& sPath)
    {
        std::ifstream o(sPath);
        return std::string(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
    }

private:
    bool m_bKnob = false, m_bRuntime = false;
    std::string m_sKnob, m_sRuntime;
};

// A run-time folder named through a link keeps the holds in the folder it
// leads to, which names the holder.
TEST_F(KrvmSimHolds, RunTimeFolderThroughALinkKeepsTheHolds)
{
    const std::string sRun = sFolder("run", 0700);
    const std::string sLink = m_sHome + "/runlink";
    std::remove(sLink.c_str());
    ASSERT_EQ(::symlink(sRun.c_str(), sLink.c_str()), 0);
    setenv("XDG_RUNTIME_DIR", sLink.c_str(), 1);
    ASSERT_NE(hOpen(0), nullptr);
    const std::string sHold = sRun + "/krvm_sim/demo100000.lock";
    EXPECT_TRUE(bHeld(sHold)) << sHold;
    EXPECT_NE(sRead(sHold).find("process " + std::to_string(::getpid())), std::string::npos) << sRead(sHold);
}

// A run-time folder others may write to is refused, and said; the holds go
// to the user's own folder in /tmp.
TEST_F(KrvmSimHolds, RefusedRunTimeFolderIsSaidAndTheHoldsStayTheUsers)
{
    const std::string sRun = sFolder("openrun", 0777);
    setenv("XDG_RUNTIME_DIR", sRun.c_str(), 1);
    ::testing::internal::CaptureStderr();
    krvm_drv_handle h = hOpen(0);
    const std::string sSaid = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(sSaid.find("run-time folder " + sRun + " is refused"), std::string::npos) << sSaid;
    EXPECT_NE(sSaid.find("others may write to it"), std::string::npos) << sSaid;
    EXPECT_FALSE(sRead(sRun + "/krvm_sim/demo100000.lock").size()) << "a hold in the refused folder";
    const std::string sOwn = "/tmp/krvm_sim-" + std::to_string(::geteuid());
    struct stat st{};
    ASSERT_EQ(::lstat(sOwn.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) << std::oct << st.st_mode;
    // That folder is the user's, shared by the user's programs without a
    // run-time folder of their own: one of them may hold the card there.
    if (h) {
        EXPECT_TRUE(bHeld(sOwn + "/demo100000.lock"));
    } else {
        EXPECT_EQ(dwError(nullptr), KRVERR_CARDINUSE);
    }
}

// A card another process holds is refused with its holder named.
TEST_F(KrvmSimHolds, CardHeldElsewhereNamesItsHolder)
{
    setenv("XDG_RUNTIME_DIR", sFolder("run", 0700).c_str(), 1);
    int aiReady[2], aiEnd[2];
    ASSERT_EQ(::pipe(aiReady), 0);
    ASSERT_EQ(::pipe(aiEnd), 0);
    const pid_t lChild = ::fork();
    ASSERT_GE(lChild, 0);
    if (lChild == 0) {
        // The copy of the library holds no card yet: this open takes the hold.
        ::close(aiReady[0]);
        ::close(aiEnd[1]);
        const char c = g_oDrv.hOpen("/dev/krvm0") ? '1' : '0';
        (void)!::write(aiReady[1], &c, 1);
        while (::read(aiEnd[0], const_cast<char*>(&c), 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(aiReady[1]);
    ::close(aiEnd[0]);
    char c = 0;
    ASSERT_EQ(::read(aiReady[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    EXPECT_EQ(hOpen(0), nullptr);
    std::string sText;
    EXPECT_EQ(dwError(nullptr, nullptr, nullptr, &sText), KRVERR_CARDINUSE);
    EXPECT_NE(sText.find("(/dev/krvm0, held by "), std::string::npos) << sText;
    EXPECT_NE(sText.find(", process " + std::to_string(lChild) + ")"), std::string::npos) << sText;
    ::close(aiEnd[1]);
    ::close(aiReady[0]);
    ::waitpid(lChild, nullptr, 0);
}

TEST_F(KrvmSim, SetupFileSectionsDefineTheDemoCards)
{
    vWriteSetupFile(
        "krvm driver setup file - no manual modifications allowed!\n# owner\n"
        "\n[Remote Card # 01]\nIP = 10.0.0.1\n"
        "\n[Demo Card # 02]\nType = 610392\nMemory = 64\nFeatures = 9\nExtFeatures = 0\nQVXTemp = 1\n"
        "DemoSyncGroup = 4294967295\n"
        "\n[Demo Card # 01]\nType = 357408\nMemory = 128\nFeatures = 1\n");
    // 357408 = 0x57420 (Quor.7420, digital), 610392 = 0x95058 (Quop.5058, 8-bit digitizer)
    krvm_drv_handle h0 = hOpen(0), h1 = hOpen(1);
    ASSERT_TRUE(h0 && h1);
    EXPECT_EQ(hOpen(2), nullptr);
    EXPECT_EQ(llGet(h0, KRV_PCITYP), 0x57420);
    EXPECT_EQ(llGet(h0, KRV_PCIMEMSIZE), 128ll << 20);
    EXPECT_EQ(llGet(h0, KRV_FNCTYPE), KRVM_TYPE_DIO);
    EXPECT_EQ(llGet(h1, KRV_PCITYP), 0x95058);
    EXPECT_EQ(llGet(h1, KRV_ZELMAINST_BITSPERSAMPLE), 8);
    EXPECT_EQ(llGet(h1, KRV_ZELMAINST_BYTESPERSAMPLE), 1);
    EXPECT_EQ(llGet(h1, KRV_PCIFEATURES), 9);
    EXPECT_EQ(llGet(h1, KRV_PCISERIALNO), 100001);
    EXPECT_EQ(llGet(h1, KRV_AVAILCARDMODES) & KRV_REC_STD_GATE, 0) << "features without the gate bit";
}

// ABA mode: besides the fast data, one slow frame every divider samples,
// the frame of that sample.
TEST_F(KrvmSim, AbaModeDeliversEveryDividerthFrame)
{
    vWriteSetupFile("\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 137\n");  // 0x89
    krvm_drv_handle h = hOpen(0);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(llGet(h, KRV_AVAILCARDMODES) & KRV_REC_STD_ABA);
    vSetRun(h, KRV_REC_STD_ABA, 0x3, 10000000);
    vSet(h, KRV_MEMSIZE, 4096);
    vSet(h, KRV_SEGMENTSIZE, 1024);
    vSet(h, KRV_POSTTRIGGER, 512);
    vSet(h, KRV_ABADIVIDER, 64);
    vSet(h, KRV_TIMEOUT, 250);
    std::vector<uint8_t> vbyData(16384), vbyAba(4096);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_DATA, KRVM_DIR_CARDTOPC, 4096, vbyData.data(), 0, vbyData.size()), 0u);
    ASSERT_EQ(g_oDrv.dwDefTransfer(h, KRVM_BUF_ABA, KRVM_DIR_CARDTOPC, 16, vbyAba.data(), 0, vbyAba.size()), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_EXTRA_STARTDMA | DRVCMD_DATA_STARTDMA), 0u);
    ASSERT_EQ(g_oDrv.dwSet32(h, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    EXPECT_EQ(qwDrain(h, vbyData, 4096, 16384, {0, 1}, 1, 10000000), 16384u);
    ASSERT_EQ(llGet(h, KRV_ABA_AVAIL_USER_LEN), 4096 / 64 * 4);
    uint64_t qwBad = 0;
    for (uint64_t j = 0; j < 4096 / 64; ++j) {
        std::vector<uint8_t> vbyFrame(vbyAba.begin() + 4 * j, vbyAba.begin() + 4 * j + 4);
        vCheckAnalog(vbyFrame.data(), 4 * 64 * j, 4, {0, 1}, 1, 10000000, qwBad);
    }
    EXPECT_EQ(qwBad, 0u);
    vSet(h, KRV_ABA_AVAIL_CARD_LEN, 4096 / 64 * 4);
    EXPECT_TRUE(llGet(h, KRV_DRVSTATUS) & DRVSTAT_EXTRA_END);
}

// A carrier card (feature 0x20) and the demo cards of its group: the module
// lists them in connector order and passes commands to the enabled ones.
TEST_F(KrvmSim, SyncModuleStartsAndStopsItsGroup)
{
    vWriteSetupFile(
        "\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
        "\n[Demo Card # 02]\nType = 476224\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n"
        "\n[Demo Card # 03]\nType = 476224\nMemory = 64\nFeatures = 9\n");
    krvm_drv_handle h0 = hOpen(0), h1 = hOpen(1), h2 = hOpen(2);
    ASSERT_TRUE(h0 && h1 && h2);
    krvm_drv_handle hSync = g_oDrv.hOpen("sync0");
    ASSERT_NE(hSync, nullptr);
    m_vhOpen.push_back(hSync);
    EXPECT_EQ(g_oDrv.hOpen("sync1"), nullptr) << "only card 0 carries a module";
    EXPECT_EQ(llGet(hSync, KRV_SYNC_READ_SYNCCOUNT), 2);
    EXPECT_EQ(llGet(hSync, KRV_SYNC_READ_CARDIDX0), 0);
    EXPECT_EQ(llGet(hSync, KRV_SYNC_READ_CARDIDX0 + 1), 1);
    EXPECT_EQ(g_oDrv.dwSet64(hSync, KRV_SYNC_ENABLEMASK, 4), KRVERR_VALUE);
    vClearError(hSync);
    vSet(hSync, KRV_SYNC_ENABLEMASK, 3);
    for (krvm_drv_handle h : {h0, h1, h2}) {
        vSet(h, KRV_SAMPLERATE, 1000);
        vSet(h, KRV_MEMSIZE, 1 << 16);
    }
    ASSERT_EQ(g_oDrv.dwSet32(hSync, KRV_DRVCMD, DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER), 0u);
    EXPECT_FALSE(llGet(h0, KRV_DRVSTATUS) & DRVSTAT_CARD_READY);
    EXPECT_FALSE(llGet(h1, KRV_DRVSTATUS) & DRVSTAT_CARD_READY);
    EXPECT_TRUE(llGet(h2, KRV_DRVSTATUS) & DRVSTAT_CARD_READY) << "not in the group";
    // A member that refuses makes the module report it; the member keeps the cause.
    EXPECT_EQ(g_oDrv.dwSet32(hSync, KRV_DRVCMD, DRVCMD_CARD_START), KRVERR_LASTERROR);
    EXPECT_EQ(dwError(h0), KRVERR_RUNNING);
    ASSERT_EQ(g_oDrv.dwSet32(hSync, KRV_DRVCMD, DRVCMD_CARD_STOP), 0u);
    EXPECT_TRUE(llGet(h0, KRV_DRVSTATUS) & DRVSTAT_CARD_READY);
    EXPECT_TRUE(llGet(h1, KRV_DRVSTATUS) & DRVSTAT_CARD_READY);
}

}  // namespace
