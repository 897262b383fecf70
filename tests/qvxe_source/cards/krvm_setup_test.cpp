// SPDX-License-Identifier: GPL-3.0-or-later
// Setup checking and setup writing of the current-generation card object
// against the simulated driver library: what the checks accept and refuse,
// how channel masks round to what the card runs, which registers a setup
// pass writes in which order and with which values (from the simulated
// library's write log), that an unchanged setup is not written again, that
// a stale driver error of an earlier call does not fail a later pass while a
// refusal inside a pass is reported, and the transfer sizes of a run. The
// expected values come from the demo cards (krvm_sim.h) and the card's
// register rules, not from the code under test. HOME points at a scratch
// folder, so no real driver setup file is read.
//
// Lock and start belong to the run commands; the card objects are built and
// driven directly here, as the engine does after locking.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krvm_demo_home.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"
#include "qvxe_regnames.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

// The simulated library's write log (krvm_sim.h: KRVSIM_WRITELOG and
// KrvmSimWrite; that header cannot be included beside qvxe_krvm_lib.h).
constexpr uint32_t kWriteLog = 990005;
struct SimWrite {
    uint32_t dwRegister;
    uint32_t dwBits;
    uint32_t dwResult;
    uint32_t dwPad;
    int64_t llValue;
};
static_assert(sizeof(SimWrite) == 24, "KrvmSimWrite layout");

// One expected register write: register, value, call width.
struct W {
    uint32_t dwRegister;
    int64_t llValue;
    uint32_t dwBits = 32;
};

// Probe of the values the card hands its transfer thread and of the
// analog resolution, which have no interface of their own.
class KrvmProbe : public CKrvmHardware {
public:
    using CKrvmHardware::CKrvmHardware;
    uint32_t dwResolution() const { return m_dwAnalogResolution; }
    uint32_t dwDirection() const { return m_dwDirection; }
    bool bSizesReady() const { return m_bSizesReady; }
    uint32_t dwDataNotify() const { return m_dwDataNotify; }
    uint64_t qwDataBufLen() const { return m_qwDataBufLen; }
    uint32_t dwDataType() const { return m_dwDataBlockType; }
    bool bTimestamps() const { return m_bTSTransfer; }
    uint32_t dwTsType() const { return m_dwTSBlockType; }
    bool bAba() const { return m_bABATransfer; }
    uint32_t dwAbaNotify() const { return m_dwABANotify; }
    uint32_t dwAbaType() const { return m_dwABABlockType; }
};

struct DemoCard {
    uint32_t dwType;
    uint32_t dwFeatures;
    uint32_t dwModules = 0;  // 0: the simulator's split
    bool bDigitalLines = false;
    uint32_t dwExtFeatures = 0;
};

class KrvmSetup : public krvmtest::DemoCardFixture<KrvmProbe> {
protected:
    KrvmSetup() : DemoCardFixture("krvm_setup_") {}

    // Replaces the demo cards by this one (read at the next open while no
    // card is open).
    void vWriteDemoCard(const DemoCard& o)
    {
        FILE* pFile = std::fopen(sConfPath().c_str(), "w");
        ASSERT_NE(pFile, nullptr);
        std::fprintf(pFile, "[Demo Card # 01]\nType = %u\nFeatures = %u\nExtFeatures = %u\n",
                     o.dwType, o.dwFeatures, o.dwExtFeatures);
        if (o.dwModules)
            std::fprintf(pFile, "Modules = %u\n", o.dwModules);
        if (o.bDigitalLines)
            std::fprintf(pFile, "DigitalLines = 1\n");
        std::fclose(pFile);
    }

    // Opens that card as a card object owned by the fixture.
    KrvmProbe* poOpenDemo(const DemoCard& o)
    {
        m_vpoCards.clear();
        vWriteDemoCard(o);
        krvm_drv_handle h = krvm_hOpen("/dev/krvm0");
        EXPECT_NE(h, nullptr);
        if (h == nullptr)
            return nullptr;
        m_vpoCards.emplace_back(new KrvmProbe(0, h, &m_oSettings, nullptr));
        // As the engine does before it hands a card any setup.
        EXPECT_EQ(m_vpoCards.back()->dwLockCard(0), 0u);
        return m_vpoCards.back().get();
    }

    static void vStartLog(CHWBase* po)
    {
        krvm_dwSetParam_i64(static_cast<CKrvmHardware*>(po)->hGetCardHandle(), kWriteLog, 1);
    }

    static std::vector<SimWrite> voLog(CHWBase* po)
    {
        krvm_drv_handle h = static_cast<CKrvmHardware*>(po)->hGetCardHandle();
        int64_t llCount = 0;
        krvm_dwGetParam_i64(h, kWriteLog, &llCount);
        std::vector<SimWrite> vo(static_cast<size_t>(llCount));
        if (!vo.empty())
            krvm_dwGetParam_ptr(h, kWriteLog, vo.data(), vo.size() * sizeof(SimWrite));
        return vo;
    }

    // The log must be exactly the expected writes, in order, all accepted.
    static void vExpectWrites(const std::vector<SimWrite>& voGot, const std::vector<W>& voWant)
    {
        const size_t n = std::min(voGot.size(), voWant.size());
        for (size_t i = 0; i < n; ++i) {
            const SimWrite& g = voGot[i];
            const W& w = voWant[i];
            if (g.dwRegister != w.dwRegister || g.llValue != w.llValue || g.dwBits != w.dwBits ||
                g.dwResult != 0) {
                ADD_FAILURE() << "write " << i << ": got "
                              << sFormatRegValue(g.dwRegister, static_cast<int32_t>(g.llValue))
                              << " (" << g.dwBits << " bit, result " << g.dwResult << "), want "
                              << sFormatRegValue(w.dwRegister, static_cast<int32_t>(w.llValue))
                              << " (" << w.dwBits << " bit)";
                return;
            }
        }
        EXPECT_EQ(voGot.size(), voWant.size()) << "number of writes";
        if (voGot.size() > voWant.size())
            ADD_FAILURE() << "first extra write: "
                          << sFormatRegValue(voGot[n].dwRegister,
                                             static_cast<int32_t>(voGot[n].llValue));
        else if (voWant.size() > voGot.size())
            ADD_FAILURE() << "first missing write: "
                          << sFormatRegValue(voWant[n].dwRegister,
                                             static_cast<int32_t>(voWant[n].llValue));
    }

    // The last value the log shows for a register; -999 when not written.
    static int64_t llLastWrite(const std::vector<SimWrite>& vo, uint32_t dwRegister)
    {
        int64_t ll = -999;
        for (const SimWrite& o : vo)
            if (o.dwRegister == dwRegister)
                ll = o.llValue;
        return ll;
    }

    template <typename T>
    static T stCurrent(CHWBase* po, uint32_t dwId, uint32_t dwIndex = 0)
    {
        T st{};
        EXPECT_EQ(po->dwGetCurrentSetup(dwId, dwIndex, &st), 0u) << std::hex << dwId;
        return st;
    }

    static uint32_t dwSetupCommand(CHWBase* po)
    {
        ST_QVXE_CMDSET stCmd{QVXE_CMD_SETUP, 0};
        return po->dwCommand(&stCmd);
    }

    static ST_QVXE_CHMASKSET stMask(uint32_t dwAI, uint32_t dwAO, uint64_t qwDI, uint64_t qwDO)
    {
        ST_QVXE_CHMASKSET st{};
        st.adwAIMask[0] = dwAI;
        st.adwAOMask[0] = dwAO;
        st.adwDIMask[0] = dwLowWord(qwDI);
        st.adwDIMask[1] = dwHighWord(qwDI);
        st.adwDOMask[0] = dwLowWord(qwDO);
        st.adwDOMask[1] = dwHighWord(qwDO);
        return st;
    }
};

// ---- checks ----

// The channel mask runs what the card can: counts per module round up to
// 1, 2, 4, 8, ...; digital masks fill the model's line groups. The record
// comes back with the enabled channels, and exactly that mask goes to the
// card's enable register at once.
TEST_F(KrvmSetup, ChannelMaskRoundsToWhatTheCardRuns)
{
    struct Case {
        const char* pszName;
        DemoCard oCard;
        uint32_t dwAI;
        uint64_t qwDI;
        uint64_t qwEnabled;  // analog or digital, by the card
    };
    const Case aCases[] = {
        {"three of four run four", {0x074440, 0xB}, 0x7, 0, 0xF},
        {"two stay two", {0x074440, 0xB}, 0x5, 0, 0x5},
        {"one stays one", {0x074440, 0xB}, 0x4, 0, 0x4},
        {"five of eight run eight", {0x074480, 0xB, 1}, 0x1F, 0, 0xFF},
        {"two modules: the smaller module follows", {0x074480, 0xB, 2}, 0x13, 0, 0x33},
        {"two modules: five run both fully", {0x074480, 0xB, 2}, 0x1F, 0, 0xFF},
        {"family 0x75: two lines run the word", {0x077510, 0xB}, 0, 0x3, 0xFFFF},
        {"family 0x70: a byte group", {0x077010, 0xB}, 0, 0x100, 0xFF00},
        {"family 0x70: both bytes", {0x077010, 0xB}, 0, 0x101, 0xFFFF},
        {"model 0x7005: two lines", {0x077005, 0xB}, 0, 0x2, 0x3},
        {"model 0x7005: four lines", {0x077005, 0xB}, 0, 0x5, 0xF},
        {"model 0x7005: a byte", {0x077005, 0xB}, 0, 0x20, 0xFF},
        {"model 0x7005: one line", {0x077005, 0xB}, 0, 0x1, 0x1},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        KrvmProbe* po = poOpenDemo(c.oCard);
        ASSERT_NE(po, nullptr);
        vStartLog(po);
        ST_QVXE_CHMASKSET st = stMask(c.dwAI, 0, c.qwDI, 0);
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
        const bool bDigital = c.dwAI == 0;
        const uint64_t qwGot =
            bDigital ? qwJoinHL(st.adwSetDIMask[1], st.adwSetDIMask[0]) : st.adwSetAIMask[0];
        EXPECT_EQ(qwGot, c.qwEnabled) << std::hex;
        // The requested half stays as asked.
        EXPECT_EQ(st.adwAIMask[0], c.dwAI);
        EXPECT_EQ(llLastWrite(voLog(po), KRV_CHENABLE), static_cast<int64_t>(c.qwEnabled));
        const auto stStored = stCurrent<ST_QVXE_CHMASKSET>(po, QVXE_SID_CHMASKSET);
        EXPECT_EQ(stStored.adwSetAIMask[0], st.adwSetAIMask[0]);
        EXPECT_EQ(stStored.adwSetDIMask[0], st.adwSetDIMask[0]);
    }
}

// Records the card refuses, with the engine's 0x2GFK codes; a refused record
// changes nothing that is stored.
TEST_F(KrvmSetup, RefusedRecordsKeepTheStoredSetup)
{
    KrvmProbe* po = poOpenDemo({0x074440, 0xB});
    ASSERT_NE(po, nullptr);
    const auto stMode0 = stCurrent<ST_QVXE_MODESET>(po, QVXE_SID_MODESET);
    const auto stClk0 = stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET);
    const auto stMask0 = stCurrent<ST_QVXE_CHMASKSET>(po, QVXE_SID_CHMASKSET);

    // Inputs and outputs together.
    ST_QVXE_CHMASKSET stMixed = stMask(0x1, 0x1, 0, 0);
    EXPECT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &stMixed), 0x21003u);
    // A mode the card lacks (a replay mode on a digitizer).
    ST_QVXE_MODESET stMode = stMode0;
    stMode.dwMode = KRV_REP_STD_SINGLE;
    EXPECT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0x20001u);
    // 8-bit data the card does not offer for the mode.
    stMode = stMode0;
    stMode.dwFlags = 0x10;
    EXPECT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0x20401u);
    // A clock mode the card lacks, and a rate beyond the maximum.
    ST_QVXE_CLKSET stClk = stClk0;
    stClk.dwClockMode = KRV_CM_QUARTZ1;
    EXPECT_EQ(po->dwSetup(QVXE_SID_CLKSET, 0, &stClk), 0x22001u);
    stClk = stClk0;
    stClk.qwSampleRate = 80000001;
    EXPECT_EQ(po->dwSetup(QVXE_SID_CLKSET, 0, &stClk), 0x22202u);
    // Memory off the card's step.
    auto stMem = stCurrent<ST_QVXE_MEMSET>(po, QVXE_SID_MEMSET);
    stMem.dwMemL = 4100;
    EXPECT_EQ(po->dwSetup(QVXE_SID_MEMSET, 0, &stMem), 0x23002u);
    // A trigger source the card lacks.
    auto stTrig = stCurrent<ST_QVXE_TRIGSET>(po, QVXE_SID_TRIGSET);
    stTrig.dwTrigOR = KRV_TMASK_EXT2;
    EXPECT_EQ(po->dwSetup(QVXE_SID_TRIGSET, 0, &stTrig), 0x24001u);

    const auto stMode1 = stCurrent<ST_QVXE_MODESET>(po, QVXE_SID_MODESET);
    const auto stClk1 = stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET);
    const auto stMask1 = stCurrent<ST_QVXE_CHMASKSET>(po, QVXE_SID_CHMASKSET);
    EXPECT_EQ(memcmp(&stMode0, &stMode1, sizeof(stMode0)), 0);
    EXPECT_EQ(memcmp(&stClk0, &stClk1, sizeof(stClk0)), 0);
    EXPECT_EQ(memcmp(&stMask0, &stMask1, sizeof(stMask0)), 0);
}

// A mask the card itself refuses (lines 8 and 9 of a small digital model,
// which runs only whole bytes above its first four lines) gives 0x21001 with
// the driver's text and keeps the stored mask. The refusal is not the error
// of the next setup pass.
TEST_F(KrvmSetup, DriverRefusalOfTheMaskIsReportedOnce)
{
    KrvmProbe* po = poOpenDemo({0x077005, 0xB});
    ASSERT_NE(po, nullptr);
    const auto stBefore = stCurrent<ST_QVXE_CHMASKSET>(po, QVXE_SID_CHMASKSET);
    ST_QVXE_CHMASKSET st = stMask(0, 0, 0x300, 0);
    EXPECT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0x21001u);
    EXPECT_NE(std::string(po->pszGetDriverErrorText()).find("channel mask"), std::string::npos)
        << po->pszGetDriverErrorText();
    const auto stAfter = stCurrent<ST_QVXE_CHMASKSET>(po, QVXE_SID_CHMASKSET);
    EXPECT_EQ(memcmp(&stBefore, &stAfter, sizeof(stBefore)), 0);

    st = stMask(0, 0, 0xF, 0);
    EXPECT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
    EXPECT_EQ(dwSetupCommand(po), 0u);
    EXPECT_STREQ(po->pszGetDriverErrorText(), "");
}

// ---- setup writing ----

// A digitizer's whole setup: the channel mask and the clock reach the card
// at once; the setup pass writes mode, analog inputs, trigger, memory and
// timestamps in that order with the card's register values, then the
// driver's setup command.
TEST_F(KrvmSetup, SetupPassWritesInTheCardsOrder)
{
    KrvmProbe* po = poOpenDemo({0x074440, 0xB});
    ASSERT_NE(po, nullptr);
    vStartLog(po);

    ST_QVXE_CHMASKSET stMaskSet = stMask(0x3, 0, 0, 0);
    ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &stMaskSet), 0u);
    auto stClk = stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET);
    stClk.qwSampleRate = 10000000;
    ASSERT_EQ(po->dwSetup(QVXE_SID_CLKSET, 0, &stClk), 0u);
    auto stMem = stCurrent<ST_QVXE_MEMSET>(po, QVXE_SID_MEMSET);
    stMem.dwMemL = 4096;
    stMem.dwPostL = 2048;
    ASSERT_EQ(po->dwSetup(QVXE_SID_MEMSET, 0, &stMem), 0u);
    auto stTrig = stCurrent<ST_QVXE_TRIGSET>(po, QVXE_SID_TRIGSET);
    stTrig.dwTrigOR = KRV_TMASK_EXT0;
    stTrig.adwExtTrigger[0] = KRV_TM_POS;
    stTrig.alExtLevel[0][0] = 1000;
    ASSERT_EQ(po->dwSetup(QVXE_SID_TRIGSET, 0, &stTrig), 0u);
    // Channel 1: the +-2000 mV range (index 3), +10 % offset, terminated.
    auto stAI = stCurrent<ST_QVXE_AISET>(po, QVXE_SID_AISET, 1);
    stAI.dwIRange = 3;
    stAI.lOffset = 200000;  // microvolts: 10 % of 2000 mV
    stAI.dwFlags = KRVM_AI_TERM;
    ASSERT_EQ(po->dwSetup(QVXE_SID_AISET, 1, &stAI), 0u);
    EXPECT_EQ(dwSetupCommand(po), 0u);

    std::vector<W> vo = {
        {KRV_CHENABLE, 0x3, 64},
        {KRV_CLOCKMODE, KRV_CM_INTPLL}, {KRV_CLOCK50OHM, 0}, {KRV_CLOCKOUT, 0},
        {KRV_SPECIALCLOCK, 0}, {KRV_SAMPLERATE, 10000000, 64},
        {KRV_CARDMODE, KRV_REC_STD_SINGLE},
    };
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t b = 100 * c;
        const bool bOne = c == 1;
        vo.push_back({KRV_PATH0 + b, 0});
        vo.push_back({KRV_AMP0 + b, bOne ? 2000 : 1000});  // default: the 1000 mV range
        vo.push_back({KRV_OFFS0 + b, bOne ? 10 : 0});
        vo.push_back({KRV_50OHM0 + b, bOne ? 1 : 0});
        vo.push_back({KRV_TRIG_CH0_MODE + c, 1});
        vo.push_back({KRV_TRIG_CH0_LEVEL0 + c, 0});
        vo.push_back({KRV_TRIG_CH0_LEVEL1 + c, -1});
    }
    const std::vector<W> voRest = {
        {KRV_TRIG_ORMASK, KRV_TMASK_EXT0}, {KRV_TRIG_ANDMASK, 0},
        {KRV_TRIG_CH_ORMASK0, 0}, {KRV_TRIG_CH_ANDMASK0, 0},
        {KRV_TRIG_EXT0_MODE, KRV_TM_POS}, {KRV_TRIG_EXT0_PULSEWIDTH, 1, 64},
        {KRV_TRIG_EXT1_MODE, KRV_TM_POS},
        {KRV_TRIGGER50OHM, 0}, {KRV_TRIGGER110OHM1, 0},
        {KRVM_XX_ASYNCIO, 0},
        {KRV_TRIG_DELAY, 0, 64},
        {KRV_TRIG_EXT0_LEVEL0, 1000}, {KRV_TRIG_EXT0_LEVEL1, 0},
        {KRV_TRIG_EXT1_LEVEL0, 1500}, {KRV_TRIG_EXT1_LEVEL1, 0},
        {KRV_MEMSIZE, 4096, 64}, {KRV_SEGMENTSIZE, 4096, 64}, {KRV_POSTTRIGGER, 2048, 64},
        {KRV_TIMESTAMP_CMD, KRV_TSCNT_INTERNAL},
        {KRV_DRVCMD, DRVCMD_CARD_WRITESETUP},
    };
    vo.insert(vo.end(), voRest.begin(), voRest.end());
    vExpectWrites(voLog(po), vo);

    // The rate the card runs at comes back in the clock setup.
    EXPECT_EQ(stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET).qwSetSampleRate, 10000000u);
}

// The same setup written again touches no setup register: only the
// driver's setup command of the pass reaches the card. A fresh channel mask
// record (enabled half empty) asking for the same channels is the same too.
TEST_F(KrvmSetup, UnchangedSetupIsNotWrittenAgain)
{
    KrvmProbe* po = poOpenDemo({0x074440, 0xB});
    ASSERT_NE(po, nullptr);
    ST_QVXE_CHMASKSET stMaskSet = stMask(0x3, 0, 0, 0);
    ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &stMaskSet), 0u);
    auto stClk = stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET);
    stClk.qwSampleRate = 20000000;
    ASSERT_EQ(po->dwSetup(QVXE_SID_CLKSET, 0, &stClk), 0u);
    ASSERT_EQ(dwSetupCommand(po), 0u);

    vStartLog(po);
    auto stMode = stCurrent<ST_QVXE_MODESET>(po, QVXE_SID_MODESET);
    ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0u);
    stMaskSet = stMask(0x3, 0, 0, 0);
    ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &stMaskSet), 0u);
    EXPECT_EQ(stMaskSet.adwSetAIMask[0], 0x3u);  // the answer is still filled in
    stClk = stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET);
    ASSERT_EQ(po->dwSetup(QVXE_SID_CLKSET, 0, &stClk), 0u);
    auto stMem = stCurrent<ST_QVXE_MEMSET>(po, QVXE_SID_MEMSET);
    ASSERT_EQ(po->dwSetup(QVXE_SID_MEMSET, 0, &stMem), 0u);
    auto stTrig = stCurrent<ST_QVXE_TRIGSET>(po, QVXE_SID_TRIGSET);
    ASSERT_EQ(po->dwSetup(QVXE_SID_TRIGSET, 0, &stTrig), 0u);
    for (uint32_t c = 0; c < 4; ++c) {
        auto stAI = stCurrent<ST_QVXE_AISET>(po, QVXE_SID_AISET, c);
        ASSERT_EQ(po->dwSetup(QVXE_SID_AISET, c, &stAI), 0u);
    }
    auto stTs = stCurrent<ST_QVXE_TIMESTAMPSET>(po, QVXE_SID_TIMESTAMPSET);
    ASSERT_EQ(po->dwSetup(QVXE_SID_TIMESTAMPSET, 0, &stTs), 0u);
    ASSERT_EQ(dwSetupCommand(po), 0u);
    vExpectWrites(voLog(po), {{KRV_DRVCMD, DRVCMD_CARD_WRITESETUP}});

    // One changed value writes its part again, and only that part.
    vStartLog(po);
    stMem.dwPostL = 4096;
    ASSERT_EQ(po->dwSetup(QVXE_SID_MEMSET, 0, &stMem), 0u);
    ASSERT_EQ(dwSetupCommand(po), 0u);
    vExpectWrites(voLog(po), {{KRV_MEMSIZE, 16384, 64},
                              {KRV_SEGMENTSIZE, 4096, 64},
                              {KRV_POSTTRIGGER, 4096, 64},
                              {KRV_DRVCMD, DRVCMD_CARD_WRITESETUP}});
}

// A driver error left by an earlier call (here a refused direct register
// write) is not the error of the next setup pass; a refusal inside a pass is
// reported with the driver's text.
TEST_F(KrvmSetup, OnlyTheErrorsOfThePassFailIt)
{
    KrvmProbe* po = poOpenDemo({0x074440, 0xB});
    ASSERT_NE(po, nullptr);
    krvm_drv_handle h = po->hGetCardHandle();
    EXPECT_NE(krvm_dwSetParam_i32(h, KRV_CARDMODE, 0x3), 0u);
    EXPECT_EQ(dwSetupCommand(po), 0u);
    EXPECT_STREQ(po->pszGetDriverErrorText(), "");

    // The card runs: its mode cannot change, and the pass says so.
    ASSERT_EQ(krvm_dwSetParam_i32(h, KRV_DRVCMD, DRVCMD_CARD_START), 0u);
    auto stMode = stCurrent<ST_QVXE_MODESET>(po, QVXE_SID_MODESET);
    stMode.dwMode = KRV_REC_FIFO_SINGLE;
    ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0u);
    EXPECT_EQ(dwSetupCommand(po), QVXE_ERR_DRIVER);
    EXPECT_NE(std::string(po->pszGetDriverErrorText()).find("running"), std::string::npos)
        << po->pszGetDriverErrorText();
    ASSERT_EQ(krvm_dwSetParam_i32(h, KRV_DRVCMD, DRVCMD_CARD_STOP), 0u);

    // Reported once: the next pass has nothing of it.
    stMode.dwMode = KRV_REC_STD_SINGLE;
    ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0u);
    EXPECT_EQ(dwSetupCommand(po), 0u);
}

// External clock below the card's first external range (series 3 cards
// have one) selects the low range; above it the high range.
TEST_F(KrvmSetup, ExternalClockSelectsTheRange)
{
    struct Case {
        uint64_t qwExternal;
        int64_t llRange;
    };
    const Case aCases[] = {{10000000, EXRANGE_LOW}, {60000000, EXRANGE_HIGH}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.qwExternal);
        KrvmProbe* po = poOpenDemo({0x034410, 0xB});
        ASSERT_NE(po, nullptr);
        vStartLog(po);
        auto stClk = stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET);
        stClk.dwClockMode = KRV_CM_EXTERNAL;
        stClk.qwExternalClock = c.qwExternal;
        ASSERT_EQ(po->dwSetup(QVXE_SID_CLKSET, 0, &stClk), 0u);
        const auto vo = voLog(po);
        EXPECT_EQ(llLastWrite(vo, KRV_CLOCKMODE), KRV_CM_EXTERNAL);
        EXPECT_EQ(llLastWrite(vo, KRV_EXTERNRANGE), c.llRange);
        // The card runs at the external clock.
        EXPECT_EQ(stCurrent<ST_QVXE_CLKSET>(po, QVXE_SID_CLKSET).qwSetSampleRate, c.qwExternal);
    }
}

// A generator in amplifier mode 0x8 (four times the output) gets a quarter
// of amplitude and offset; the amplifier mode register is set; the replay
// mode reaches the card at once.
TEST_F(KrvmSetup, AmplifierModeScalesTheOutput)
{
    KrvmProbe* po = poOpenDemo({0x076021, 0x40000203});
    ASSERT_NE(po, nullptr);
    vStartLog(po);
    auto stMode = stCurrent<ST_QVXE_MODESET>(po, QVXE_SID_MODESET);
    stMode.dwMode = KRV_REP_STD_SINGLE;
    stMode.dwFlags = 0x8;
    ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0u);
    EXPECT_EQ(llLastWrite(voLog(po), KRV_CARDMODE), KRV_REP_STD_SINGLE);

    ST_QVXE_AOINFO stInfo{};
    ASSERT_EQ(po->dwGetInfo(QVXE_SID_AOINFO, 0, &stInfo), 0u);
    ASSERT_EQ(stInfo.lMaxOutput, 10000);  // 2500 mV before the amplifier
    auto stAO = stCurrent<ST_QVXE_AOSET>(po, QVXE_SID_AOSET, 0);
    stAO.lOutput = 10000;
    stAO.lOffset = 1000;
    ASSERT_EQ(po->dwSetup(QVXE_SID_AOSET, 0, &stAO), 0u);
    EXPECT_EQ(dwSetupCommand(po), 0u);
    const auto vo = voLog(po);
    EXPECT_EQ(llLastWrite(vo, KRV_AMP0), 2500);
    EXPECT_EQ(llLastWrite(vo, KRV_OFFS0), 250);
    EXPECT_EQ(llLastWrite(vo, KRV_AMP_MODE), 1);
    EXPECT_EQ(llLastWrite(vo, KRV_LOOPS), 1);  // single replay: one loop
}

// Digital lines on the multi-purpose lines of series 7 analog cards: a
// generator with one output drives X0 to X2 from its sample bits 13 to 15
// (13 bits left for the signal); a digitizer with channels 0 and 1 reads
// them as 2-bit digital inputs (14 bits left). Without digital channels the
// resolution returns to the card's bits.
TEST_F(KrvmSetup, DigitalLinesOfAnalogCards)
{
    {
        SCOPED_TRACE("generator");
        KrvmProbe* po = poOpenDemo({0x076621, 0x3 | 0x4, 0, true});
        ASSERT_NE(po, nullptr);
        vStartLog(po);
        ST_QVXE_CHMASKSET st = stMask(0, 0x1, 0, 0x7);
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
        EXPECT_EQ(st.adwSetAOMask[0], 0x1u);
        EXPECT_EQ(st.adwSetDOMask[0], 0x7u);
        const uint32_t dwOut = KRVM_XMODE_DIGOUT | KRVM_XMODE_DIGOUTSRC_CH0;
        vExpectWrites(voLog(po), {{KRV_CHENABLE, 0x1, 64},
                                  {KRVM_X0_MODE, dwOut | KRVM_XMODE_DIGOUTSRC_BIT13},
                                  {KRVM_X0_MODE + 1, dwOut | KRVM_XMODE_DIGOUTSRC_BIT14},
                                  {KRVM_X0_MODE + 2, dwOut | KRVM_XMODE_DIGOUTSRC_BIT15}});
        EXPECT_EQ(po->dwResolution(), 13u);
        st = stMask(0, 0x1, 0, 0);
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
        EXPECT_EQ(po->dwResolution(), 16u);
    }
    {
        SCOPED_TRACE("digitizer");
        KrvmProbe* po = poOpenDemo({0x074440, 0xB | 0x4, 0, true});
        ASSERT_NE(po, nullptr);
        vStartLog(po);
        ST_QVXE_CHMASKSET st = stMask(0x3, 0, 0x1, 0);
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
        EXPECT_EQ(st.adwSetAIMask[0], 0x3u);
        EXPECT_EQ(st.adwSetDIMask[0], 0x7u);
        vExpectWrites(voLog(po), {{KRV_CHENABLE, 0x3, 64},
                                  {KRVM_X0_MODE, KRVM_XMODE_DIGIN2BIT},
                                  {KRVM_X0_MODE + 1, KRVM_XMODE_DIGIN2BIT},
                                  {KRVM_X0_MODE + 2, KRVM_XMODE_DIGIN2BIT}});
        EXPECT_EQ(po->dwResolution(), 14u);
        // Digital bits on channels 1 and 2 need those channels: three
        // channels round to four, each with one line.
        st = stMask(0x1, 0, 0x6, 0);
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
        EXPECT_EQ(st.adwSetAIMask[0], 0xFu);
        EXPECT_EQ(po->dwResolution(), 15u);
        st = stMask(0x1, 0, 0, 0);
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
        EXPECT_EQ(po->dwResolution(), 16u);
        // The lines leave their digital modes.
        const auto vo = voLog(po);
        EXPECT_EQ(llLastWrite(vo, KRVM_X0_MODE), 0);
        EXPECT_EQ(llLastWrite(vo, KRVM_X0_MODE + 2), 0);
    }
}

// A trigger setup that puts line X1 into the OR mask makes it a trigger
// input: its trigger output leaves the stored setup, and the pass writes the
// input mode instead of the output.
TEST_F(KrvmSetup, TriggerSourceLineLeavesItsOutput)
{
    // Series 9 family 0x75: X0 and X1 are the trigger lines 0 and 1.
    KrvmProbe* po = poOpenDemo({0x097510, 0xB});
    ASSERT_NE(po, nullptr);
    ASSERT_EQ(po->dwGetFirstLineIndex(), 0u);
    auto stTrig = stCurrent<ST_QVXE_TRIGSET>(po, QVXE_SID_TRIGSET);
    stTrig.adwFlags[1] = 0x2;  // trigger output on X1
    ASSERT_EQ(po->dwSetup(QVXE_SID_TRIGSET, 0, &stTrig), 0u);
    vStartLog(po);
    ASSERT_EQ(dwSetupCommand(po), 0u);
    EXPECT_EQ(llLastWrite(voLog(po), KRVM_X0_MODE + 1), KRVM_XMODE_TRIGOUT);

    stTrig.dwTrigOR = KRV_TMASK_SOFTWARE | KRV_TMASK_EXT1;
    ASSERT_EQ(po->dwSetup(QVXE_SID_TRIGSET, 0, &stTrig), 0u);
    EXPECT_EQ(stCurrent<ST_QVXE_TRIGSET>(po, QVXE_SID_TRIGSET).adwFlags[1], 0u);
    vStartLog(po);
    ASSERT_EQ(dwSetupCommand(po), 0u);
    const auto vo = voLog(po);
    EXPECT_EQ(llLastWrite(vo, KRV_TRIG_ORMASK), KRV_TMASK_SOFTWARE | KRV_TMASK_EXT1);
    EXPECT_EQ(llLastWrite(vo, KRVM_X0_MODE + 1), KRVM_XMODE_TRIGIN);
}

// Pulse generators: the four setups and the enable mask reach their
// registers, and an enabled generator takes its line.
TEST_F(KrvmSetup, PulseGeneratorsAndTheirLines)
{
    KrvmProbe* po = poOpenDemo({0x074440, 0xB, 0, false, 0x8});
    ASSERT_NE(po, nullptr);
    ST_QVXE_PULSEGENINFO stInfo{};
    ASSERT_EQ(po->dwGetInfo(QVXE_SID_PULSEGENINFO, 0, &stInfo), 0u);
    auto stGen = stCurrent<ST_QVXE_PULSEGENSET>(po, QVXE_SID_PULSEGENSET, 2);
    EXPECT_EQ(stGen.qwLen, 2u);  // the card's defaults
    EXPECT_EQ(stGen.dwPulseMode, KRVM_PULSEGEN_MODE_SINGLESHOT);
    ST_QVXE_PULSEGENMASK stMaskSet{0x2};
    ASSERT_EQ(po->dwSetup(QVXE_SID_PULSEGENMASK, 0, &stMaskSet), 0u);
    vStartLog(po);
    ASSERT_EQ(dwSetupCommand(po), 0u);
    const auto vo = voLog(po);
    EXPECT_EQ(llLastWrite(vo, KRV_XIO_PULSEGEN0_LEN + 200), 2);
    EXPECT_EQ(llLastWrite(vo, KRV_XIO_PULSEGEN0_MUX2_SRC + 300), KRVM_PULSEGEN_MUX2_SRC_SOFTWARE);
    EXPECT_EQ(llLastWrite(vo, KRV_XIO_PULSEGEN0_MODE + 100), KRVM_PULSEGEN_MODE_SINGLESHOT);
    EXPECT_EQ(llLastWrite(vo, KRVM_X0_MODE + 1), KRVM_XMODE_PULSEGEN);
    EXPECT_EQ(llLastWrite(vo, KRV_XIO_PULSEGEN_ENABLE), 0x2);
}

// The same through the flat interface, as a program drives it: init, lock,
// setups, QVXE_CMD_SETUP. The parts reach the card in the card's order; a
// refused direct register access does not fail the next pass; the same
// setups sent again write nothing but the driver's setup command.
TEST_F(KrvmSetup, SetupThroughTheFlatInterface)
{
    vWriteDemoCard({0x074440, 0xB});
    const std::string sLog = m_sHome + "/qvxe_debug.txt";
    QVXE_HANDLE h = QVXEng_Start(sLog.c_str(), 4, 0);
    ASSERT_NE(h, nullptr);
    uint32_t dwCount = 0;
    ASSERT_EQ(QVXHW_InitHardware(h, &dwCount, nullptr), 0u);
    ASSERT_EQ(dwCount, 1u);
    const uint32_t adwMask[QVXE_DEVMASK_WORDS] = {0x1};
    ASSERT_EQ(QVXHW_dwLockHardware(h, adwMask), 0u);
    // The write log is read from the card object the engine holds.
    auto* poCard = dynamic_cast<CKrvmHardware*>(CEngine::poFind(h)->poGetCard(0));
    ASSERT_NE(poCard, nullptr);
    vStartLog(poCard);

    ST_QVXE_CHMASKSET stMaskSet = stMask(0x7, 0, 0, 0);
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CHMASKSET, 0, &stMaskSet, sizeof(stMaskSet)), 0u);
    EXPECT_EQ(stMaskSet.adwSetAIMask[0], 0xFu);
    ST_QVXE_CLKSET stClk{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_CLKSET, 0, &stClk, sizeof(stClk)), 0u);
    stClk.qwSampleRate = 5000000;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CLKSET, 0, &stClk, sizeof(stClk)), 0u);
    // A direct register access the card refuses.
    uint32_t dwRaw = 0;
    EXPECT_NE(QVXHW_dwSetParam_i32(h, adwMask, KRV_CARDMODE, 0x3, &dwRaw), 0u);
    EXPECT_NE(dwRaw, 0u);
    ST_QVXE_CMDSET stCmd{QVXE_CMD_SETUP, 0};
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)), 0u);

    // Where each part first reaches the card.
    const auto vo = voLog(poCard);
    auto fnFirst = [&vo](uint32_t dwRegister, int64_t llValue) -> size_t {
        for (size_t i = 0; i < vo.size(); ++i)
            if (vo[i].dwRegister == dwRegister && vo[i].llValue == llValue && vo[i].dwResult == 0)
                return i;
        ADD_FAILURE() << "not written: " << sFormatRegValue(dwRegister, static_cast<int32_t>(llValue));
        return vo.size();
    };
    const size_t anOrder[] = {
        fnFirst(KRV_CHENABLE, 0xF),          fnFirst(KRV_SAMPLERATE, 5000000),
        fnFirst(KRV_CARDMODE, KRV_REC_STD_SINGLE), fnFirst(KRV_AMP0, 1000),
        fnFirst(KRV_TRIG_ORMASK, KRV_TMASK_SOFTWARE), fnFirst(KRV_TRIG_DELAY, 0),
        fnFirst(KRV_MEMSIZE, 16384),         fnFirst(KRV_TIMESTAMP_CMD, KRV_TSCNT_INTERNAL),
        fnFirst(KRV_DRVCMD, DRVCMD_CARD_WRITESETUP),
    };
    for (size_t i = 1; i < sizeof(anOrder) / sizeof(anOrder[0]); ++i)
        EXPECT_LT(anOrder[i - 1], anOrder[i]) << "part " << i << " out of order";

    // Everything sent again as it is stored.
    vStartLog(poCard);
    ST_QVXE_MODESET stMode{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode)), 0u);
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode)), 0u);
    stMaskSet = stMask(0x7, 0, 0, 0);
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CHMASKSET, 0, &stMaskSet, sizeof(stMaskSet)), 0u);
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_CLKSET, 0, &stClk, sizeof(stClk)), 0u);
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CLKSET, 0, &stClk, sizeof(stClk)), 0u);
    ST_QVXE_TRIGSET stTrig{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_TRIGSET, 0, &stTrig, sizeof(stTrig)), 0u);
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_TRIGSET, 0, &stTrig, sizeof(stTrig)), 0u);
    ST_QVXE_MEMSET stMem{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MEMSET, 0, &stMem, sizeof(stMem)), 0u);
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MEMSET, 0, &stMem, sizeof(stMem)), 0u);
    stCmd = ST_QVXE_CMDSET{QVXE_CMD_SETUP, 0};
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)), 0u);
    vExpectWrites(voLog(poCard), {{KRV_DRVCMD, DRVCMD_CARD_WRITESETUP}});
    QVXEng_Stop(h);
}

// ---- transfer sizes ----

// Notify sizes, buffer lengths and block type words of a run.
TEST_F(KrvmSetup, TransferSizesOfARun)
{
    struct Case {
        const char* pszName;
        DemoCard oCard;
        uint32_t dwMode;
        uint32_t dwAI, dwAO;
        uint32_t dwMem, dwSegment, dwLoops;
        double dFactor;
        uint32_t dwNotify;
        uint64_t qwBufLen;
        uint32_t dwType;
        uint32_t dwDirection;
    };
    const uint32_t T = 0x10010000;  // data block, series 5 to 10
    const Case aCases[] = {
        // Two 16-bit channels of 16384 samples: 64 KiB, the whole memory.
        {"standard", {0x074440, 0xB}, KRV_REC_STD_SINGLE, 0x3, 0, 16384, 0, 0, 1.0,
         65536, 65536, T | 2 << 8 | 20, KRVM_DIR_CARDTOPC},
        // 3000 and 10000 bytes round to the driver's steps.
        {"small notify", {0x074440, 0xB}, KRV_REC_STD_SINGLE, 0x1, 0, 16384, 0, 0,
         3000.0 / 32768, 4096, 32768, T | 1 << 8 | 20, KRVM_DIR_CARDTOPC},
        {"notify of 10000", {0x074440, 0xB}, KRV_REC_STD_SINGLE, 0x1, 0, 16384, 0, 0,
         10000.0 / 32768, 8192, 32768, T | 1 << 8 | 20, KRVM_DIR_CARDTOPC},
        // A fast clock's rate factor never takes the notify size past the
        // buffer (the whole memory): the driver refuses that.
        {"fast clock", {0x074440, 0xB}, KRV_REC_STD_SINGLE, 0x3, 0, 16384, 0, 0, 64.0,
         65536, 65536, T | 2 << 8 | 20, KRVM_DIR_CARDTOPC},
        // Standard gate replay of 4000 bytes: no notification at all.
        {"standard replay", {0x076621, 0x3}, KRV_REP_STD_GATE, 0, 0x1, 2000, 0, 0, 1.0, 0,
         4000, T | 1 << 8 | 20, KRVM_DIR_PCTOCARD},
        // Streaming replay of 1024 samples twice: a buffer of exactly that.
        {"streaming replay", {0x076621, 0x3}, KRV_REP_FIFO_SINGLE, 0, 0x1, 0, 1024, 2, 1.0,
         65536, 4096, T | 0x100000 | 1 << 8 | 20, KRVM_DIR_PCTOCARD},
        // Streaming recording: a 16 MiB buffer.
        {"streaming", {0x074440, 0xB}, KRV_REC_FIFO_SINGLE, 0x1, 0, 0, 4096, 0, 1.0, 65536,
         0x1000000, T | 0x100000 | 1 << 8 | 20, KRVM_DIR_CARDTOPC},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        KrvmProbe* po = poOpenDemo(c.oCard);
        ASSERT_NE(po, nullptr);
        auto stMode = stCurrent<ST_QVXE_MODESET>(po, QVXE_SID_MODESET);
        stMode.dwMode = c.dwMode;
        ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0u);
        ST_QVXE_CHMASKSET stMaskSet = stMask(c.dwAI, c.dwAO, 0, 0);
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &stMaskSet), 0u);
        auto stMem = stCurrent<ST_QVXE_MEMSET>(po, QVXE_SID_MEMSET);
        if (c.dwMem)
            stMem.dwMemL = c.dwMem;
        if (c.dwSegment)
            stMem.dwSegmentL = c.dwSegment;
        stMem.dwLoopL = c.dwLoops;
        stMem.dwPostL = 16;
        stMem.dwPretrigger = 16;
        ASSERT_EQ(po->dwSetup(QVXE_SID_MEMSET, 0, &stMem), 0u);
        EXPECT_EQ(po->vSetupTransferSizes(c.dFactor), 0.0);
        EXPECT_TRUE(po->bSizesReady());
        EXPECT_EQ(po->dwDataNotify(), c.dwNotify);
        EXPECT_EQ(po->qwDataBufLen(), c.qwBufLen);
        EXPECT_EQ(po->dwDataType(), c.dwType) << std::hex << po->dwDataType();
        EXPECT_EQ(po->dwDirection(), c.dwDirection);
    }
}

// Timestamps and ABA data get their own streams; digital cards type their
// frames by width; without automatic sizing the engine settings decide.
TEST_F(KrvmSetup, TransferStreamsAndSettings)
{
    KrvmProbe* po = poOpenDemo({0x074440, 0xB | 0x80});
    ASSERT_NE(po, nullptr);
    auto stMode = stCurrent<ST_QVXE_MODESET>(po, QVXE_SID_MODESET);
    stMode.dwMode = KRV_REC_STD_ABA;
    ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &stMode), 0u);
    ST_QVXE_TIMESTAMPSET stTs{KRV_TSMODE_STANDARD | KRV_TSCNT_INTERNAL, 1, 0};
    ASSERT_EQ(po->dwSetup(QVXE_SID_TIMESTAMPSET, 0, &stTs), 0u);
    po->vSetupTransferSizes(1.0);
    EXPECT_TRUE(po->bTimestamps());
    EXPECT_EQ(po->dwTsType(), 0x20000008u);
    EXPECT_TRUE(po->bAba());
    EXPECT_EQ(po->dwAbaNotify(), 4096u);
    EXPECT_EQ(po->dwAbaType(), (po->dwDataType() & 0x0FFFFFFFu) | 0x30000000u);

    KrvmProbe* poDigital = poOpenDemo({0x077510, 0xB});
    ASSERT_NE(poDigital, nullptr);
    poDigital->vSetupTransferSizes(1.0);
    EXPECT_FALSE(poDigital->bAba());
    EXPECT_EQ(poDigital->dwDataType(), 0x10010000u | 16u << 8 | 5u);  // 16 lines, 16-bit frames

    // The registry entries keep pointers to their values: these outlive it.
    static std::atomic<bool> bAuto{false};
    static std::atomic<int32_t> lSWBuf{0}, lBlock{0};
    m_oSettings.bAddSetup(
        new QVXESetupBool(30001, 0x20000001, "BufferAutoSetup", "auto", false, &bAuto));
    m_oSettings.bAddSetup(new QVXESetupInt(30003, 0x20100002, "BufferSWBuf_kB", "buffer", 1024,
                                           &lSWBuf, 64, 1048576, 1));
    m_oSettings.bAddSetup(new QVXESetupInt(30002, 0x20100002, "BufferBlockSize_kB", "block", 12,
                                           &lBlock, 4, 131072, 4));
    KrvmProbe* poManual = poOpenDemo({0x074440, 0xB});
    ASSERT_NE(poManual, nullptr);
    poManual->vSetupTransferSizes(1.0);
    EXPECT_EQ(poManual->dwDataNotify(), 12288u);
    EXPECT_EQ(poManual->qwDataBufLen(), 1024u * 1024);
}

}  // namespace
