// SPDX-License-Identifier: GPL-3.0-or-later
// The current-generation card object against the simulated driver library:
// what the constructor reads into the information structures for the
// default demo cards and for demo cards of other series, how the clock and
// memory information follow the channel mask and the mode, the driver-register
// settings, and the locked card. The expected values come from the demo
// cards as krvm_sim.h documents them and from the card rules, not from the
// code under test. HOME points at a scratch folder, so no real driver setup
// file is read.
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
#include "qvxe_krvm_locked.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// One "[Demo Card # NN]" section of the driver setup file.
struct DemoCard {
    uint32_t dwType;
    uint32_t dwMemoryMB = 0;    // 0: the simulator's default
    uint32_t dwFeatures = 0xB;  // multi, gate, timestamps
    uint32_t dwChannelMux = 0;
    uint64_t qwMaxRate = 0;     // 0: the simulator's default
    uint32_t dwModules = 0;     // 0: the simulator's split
    uint32_t dwLinkarType = 0;
};

class KrvmHw : public krvmtest::DemoCardFixture<CKrvmHardware> {
protected:
    KrvmHw() : DemoCardFixture("krvm_hw_") {}

    // Replaces the default demo cards by these (read at the next open while
    // no card is open).
    void vWriteDemoCards(const std::vector<DemoCard>& voCards)
    {
        FILE* pFile = std::fopen(sConfPath().c_str(), "w");
        ASSERT_NE(pFile, nullptr);
        for (size_t i = 0; i < voCards.size(); ++i) {
            const DemoCard& o = voCards[i];
            std::fprintf(pFile, "[Demo Card # %02zu]\nType = %u\nFeatures = %u\n", i + 1, o.dwType,
                         o.dwFeatures);
            if (o.dwMemoryMB)
                std::fprintf(pFile, "Memory = %u\n", o.dwMemoryMB);
            if (o.dwChannelMux)
                std::fprintf(pFile, "ChannelMux = %u\n", o.dwChannelMux);
            if (o.qwMaxRate)
                std::fprintf(pFile, "MaxRate = %llu\n", static_cast<unsigned long long>(o.qwMaxRate));
            if (o.dwModules)
                std::fprintf(pFile, "Modules = %u\n", o.dwModules);
            if (o.dwLinkarType)
                std::fprintf(pFile, "LinkarType = %u\n", o.dwLinkarType);
        }
        std::fclose(pFile);
    }

    // Starts an engine that logs into the scratch home and scans the demo
    // cards, which must number dwExpected (a fatal failure otherwise).
    void vStartAndScan(QVXE_HANDLE* ph, uint32_t dwExpected)
    {
        const std::string sLog = m_sHome + "/qvxe_debug.txt";
        *ph = QVXEng_Start(sLog.c_str(), 4, 0);
        ASSERT_NE(*ph, nullptr);
        uint32_t dwCount = 0;
        ASSERT_EQ(QVXHW_InitHardware(*ph, &dwCount, nullptr), 0u);
        ASSERT_EQ(dwCount, dwExpected);
    }

    // Opens demo card k and builds its card object (owned by the fixture).
    CKrvmHardware* poOpen(uint32_t k)
    {
        const std::string sName = "/dev/krvm" + std::to_string(k);
        krvm_drv_handle h = krvm_hOpen(sName.c_str());
        EXPECT_NE(h, nullptr) << sName;
        if (h == nullptr)
            return nullptr;
        m_vpoCards.emplace_back(new CKrvmHardware(static_cast<int32_t>(k), h, &m_oSettings, nullptr));
        return m_vpoCards.back().get();
    }

    // The only demo card of a setup file of one section.
    CKrvmHardware* poOpenDemo(const DemoCard& o)
    {
        vWriteDemoCards({o});
        return poOpen(0);
    }

    template <typename T>
    static T stInfo(CKrvmHardware* po, uint32_t dwId, uint32_t dwIndex = 0)
    {
        T st{};
        EXPECT_EQ(po->dwGetInfo(dwId, dwIndex, &st), 0u) << std::hex << dwId;
        return st;
    }

    static void vSetMask(CKrvmHardware* po, uint32_t dwAIMask)
    {
        ST_QVXE_CHMASKSET st{};
        st.adwAIMask[0] = dwAIMask;
        ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &st), 0u);
    }

    static void vSetMode(CKrvmHardware* po, uint32_t dwMode)
    {
        ST_QVXE_MODESET st{};
        ASSERT_EQ(po->dwGetCurrentSetup(QVXE_SID_MODESET, 0, &st), 0u);
        st.dwMode = dwMode;
        ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &st), 0u);
    }
};

// ---- the default demo cards ----

// The hardware information of each default demo card as the engine lists
// it after its hardware scan, and the card kind word from KRV_FNCTYPE.
TEST_F(KrvmHw, DefaultDemoCardsThroughTheEngine)
{
    QVXE_HANDLE h = nullptr;
    ASSERT_NO_FATAL_FAILURE(vStartAndScan(&h, 3));

    struct Expected {
        uint32_t dwType, dwSerial, dwFlags, dwAI, dwAO, dwDI, dwDO, dwGroup, dwKind, dwMemoryMB;
    };
    // Timestamps (0x4) on the cards with feature bit 0x8; all are demo cards (0x10).
    const Expected aExpected[] = {
        {0x074440, 100000, 0x14, 4, 0, 0, 0, 0, 0x10002, 512},
        {0x076621, 100001, 0x10, 0, 2, 0, 0, 0, 0x20002, 512},
        {0x077510, 100002, 0x14, 0, 0, 16, 16, 16, 0x30002, 256},
    };
    CEngine* poEngine = CEngine::poFind(h);
    ASSERT_NE(poEngine, nullptr);
    for (uint32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE("card " + std::to_string(n));
        ST_QVXE_HWINFO st{};
        ASSERT_EQ(QVXHW_GetInfo(h, n, QVXE_SID_HWINFO, 0, &st, sizeof(st)), 0u);
        const Expected& e = aExpected[n];
        EXPECT_EQ(st.dwType, e.dwType);
        EXPECT_EQ(st.dwSerialNumber, e.dwSerial);
        EXPECT_EQ(st.dwFlags, e.dwFlags);
        EXPECT_EQ(st.wAISync, e.dwAI);
        EXPECT_EQ(st.wAOSync, e.dwAO);
        EXPECT_EQ(st.wDISync, e.dwDI);
        EXPECT_EQ(st.wDOSync, e.dwDO);
        EXPECT_EQ(st.wDigSyncGroup, e.dwGroup);
        EXPECT_EQ(st.dwMemoryMB, e.dwMemoryMB);
        EXPECT_EQ(st.dwLibVersion & 0xFFFFu, 24012u);
        EXPECT_STREQ(st.szErrorText, "");
        ASSERT_NE(poEngine->poGetCard(n), nullptr);
        EXPECT_EQ(poEngine->poGetCard(n)->dwGetKind(), e.dwKind);
    }
    QVXEng_Stop(h);
}

// A card inside a LAN instrument reports the instrument through the engine
// after the scan, with its own serial number as the first card.
TEST_F(KrvmHw, LanInstrumentInformationThroughTheEngine)
{
    DemoCard oCard{0x074440, 0, 0x8000 | 0xB};
    oCard.dwLinkarType = 0x4711;
    vWriteDemoCards({oCard});
    QVXE_HANDLE h = nullptr;
    ASSERT_NO_FATAL_FAILURE(vStartAndScan(&h, 1));
    ST_QVXE_LINKARINFO st{};
    ASSERT_EQ(QVXHW_GetInfo(h, 0, QVXE_SID_LINKARINFO, 0, &st, sizeof(st)), 0u);
    EXPECT_EQ(st.dwLinkarType, 0x4711u);
    EXPECT_EQ(st.dwLinkarSerialNo, 40000u);  // the simulator's instrument numbers
    EXPECT_EQ(st.dwLinkarHwVersion, 3u);
    EXPECT_EQ(st.dwLinkarSwVersion, 70u);
    EXPECT_EQ(st.dwLinkarProductionDate, (2024u << 16) | 3u);
    EXPECT_EQ(st.adwCardSerialNo[0], 100000u);
    EXPECT_EQ(st.adwCardSerialNo[1], 0u);
    QVXEng_Stop(h);
}

// The digitizer: 4 channels of 16 bits on one module, series 7 family 0x44,
// 512 MiB, 80 MS/s, the simulator's six input ranges and two external
// trigger inputs.
TEST_F(KrvmHw, DigitizerInformation)
{
    CKrvmHardware* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->wGetBytesPerTimestamp(), 16u);
    EXPECT_EQ(po->dwGetMultiPurposeLines(), 3u);
    EXPECT_EQ(po->dwGetFirstLineIndex(), 2u);
    EXPECT_EQ(po->dwGetTriggerLines(), 5u);
    const ST_QVXE_HWINFO& stHw = po->stGetHwInfo();
    EXPECT_EQ(stHw.dwModules, 1u);
    EXPECT_EQ(stHw.dwChPerModule, 4u);
    EXPECT_EQ(stHw.adwVersion[0], 0x00010012u);  // PCI version
    EXPECT_EQ(stHw.adwVersion[7], 3u);           // power firmware
    EXPECT_EQ(stHw.adwVersion[9], 21u);          // active control firmware

    const auto stMode = stInfo<ST_QVXE_MODEINFO>(po, QVXE_SID_MODEINFO);
    EXPECT_EQ(stMode.dwAvailModes, 0x77u);         // single, multi, gate; standard and FIFO
    EXPECT_EQ(stMode.dwAvailCommands, 0x703FFu);   // timestamps reset, card open and close
    EXPECT_EQ(stMode.dwFlags, 0x3u);
    EXPECT_EQ(stMode.dwModeInfo1, 16u);
    EXPECT_EQ(stMode.dwMaxABADivider, 65536u);

    const auto stAI = stInfo<ST_QVXE_AIINFO>(po, QVXE_SID_AIINFO);
    EXPECT_EQ(stAI.dwInputPaths, 1u);
    EXPECT_EQ(stAI.dwIResolution, 16u);
    EXPECT_EQ(stAI.dwMaxADCValue, 32768u);  // 2^(R-1) on series 7
    EXPECT_EQ(stAI.dwTrLevelCount, 65534u);  // levels of one code: 2 * (2^(R-1) - 1)
    const ST_QVXE_AIPATHINFO& stPath = stAI.astPath[0];
    ASSERT_EQ(stPath.dwIRangeCount, 6u);
    const int32_t alRanges[] = {200, 500, 1000, 2000, 5000, 10000};
    for (uint32_t j = 0; j < 6; ++j) {
        EXPECT_EQ(stPath.alIRangeMin[j], -alRanges[j]);
        EXPECT_EQ(stPath.alIRangeMax[j], alRanges[j]);
        // Offsets of +-100 % of the range, in steps of 1 % (microvolts).
        EXPECT_EQ(stPath.alOffsetMin[j], -100 * alRanges[j] * 10);
        EXPECT_EQ(stPath.alOffsetMax[j], 100 * alRanges[j] * 10);
        EXPECT_EQ(stPath.alOffsetStep[j], alRanges[j] * 10);
    }
    EXPECT_EQ(stPath.dwFlags & KRVM_AI_OFFSPERCENT, KRVM_AI_OFFSPERCENT);

    const auto stTrig = stInfo<ST_QVXE_TRIGINFO>(po, QVXE_SID_TRIGINFO);
    EXPECT_EQ(stTrig.dwAvailTrigOR, KRV_TMASK_SOFTWARE | KRV_TMASK_EXT0 | KRV_TMASK_EXT1);
    EXPECT_EQ(stTrig.adwAvailChTrigOR[0], 0xFu);
    EXPECT_EQ(stTrig.adwAvailChTrigAND[0], 0xFu);
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        // Termination with high impedance, programmable level, plain trigger input.
        EXPECT_EQ(stTrig.adwInputFlags[i], 0x10008099u);
        EXPECT_EQ(stTrig.alMinLevel[i], -10000);
        EXPECT_EQ(stTrig.alMaxLevel[i], 10000);
        EXPECT_EQ(stTrig.alLevelStep[i], 1);
        EXPECT_EQ(stTrig.adwCardWord[i], 50u);  // ohms
        EXPECT_NE(stTrig.adwAvailExtModesOR[i], 0u);
    }
    // X0 to X2 follow from index 2: trigger input and the outputs the lines offer.
    for (uint32_t i = 2; i < 5; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        const uint32_t dwFlags = stTrig.adwInputFlags[i];
        EXPECT_EQ(dwFlags & 0x20008018u, 0x20008018u);
        EXPECT_EQ(dwFlags & 0x2u, 0x2u);            // trigger output
        EXPECT_EQ(dwFlags & 0xC00000u, 0xC00000u);  // asynchronous output
        EXPECT_EQ(dwFlags & 0x2000000u, 0u);        // no digital mode offered
        EXPECT_NE(stTrig.adwAvailExtModesOR[i], 0u);
    }
    EXPECT_EQ(stTrig.adwInputFlags[5], 0u);
    EXPECT_EQ(stTrig.dwPulseWidthMin, 1u);
    EXPECT_EQ(stTrig.qwPulseWidthMax, 65535u);
    EXPECT_EQ(stTrig.qwTrigDelayMax, 8589934560ull);
    EXPECT_EQ(stTrig.dwTrigDelayStep, 32u);

    const auto stClk = stInfo<ST_QVXE_CLKINFO>(po, QVXE_SID_CLKINFO);
    EXPECT_EQ(stClk.dwAvailClockModes, KRV_CM_INTPLL | KRV_CM_EXTERNAL | KRV_CM_EXTREFCLOCK);
    // Termination, internal clock output, 0x10 and 0x20 of series 7 family
    // 0x44, no divider (0x40).
    EXPECT_EQ(stClk.dwFlags, 0x73u);
    EXPECT_EQ(stClk.dwMinIntClock, 1000u);
    EXPECT_EQ(stClk.qwAbsMaxClock, 80000000u);
    EXPECT_EQ(stClk.qwMaxIntClock, 80000000u);
    EXPECT_EQ(stClk.qwMaxExtClock, 80000000u);
    EXPECT_EQ(stClk.dwMinExtClock, 1000000u);
    EXPECT_EQ(stClk.adwClockDividers[0], 2u);
    EXPECT_EQ(stClk.adwClockDividers[1], 0x80000000u);
    EXPECT_EQ(stClk.adwClockDividers[2], 2u);
    EXPECT_EQ(stClk.adwCardWord[0], 50u);

    // Standard single mode, one 16-bit channel: S = 8 * 512 MiB / 16.
    const auto stMem = stInfo<ST_QVXE_MEMINFO>(po, QVXE_SID_MEMINFO);
    EXPECT_EQ(stMem.dwMemFlags, QVXE_MEMFLAG_MEM | QVXE_MEMFLAG_POST);
    EXPECT_EQ(qwJoinHL(stMem.dwMaxPostH, stMem.dwMaxPostL), 0x1FFFFFFFCull);
    EXPECT_EQ(stMem.dwMinMem, 32u);
    EXPECT_EQ(stMem.dwMemStepsize, 16u);
    EXPECT_EQ(qwJoinHL(stMem.dwMaxMemH, stMem.dwMaxMemL), 256 * kMiB);
    EXPECT_EQ(stMem.dwMinPost, 16u);  // 32 bytes of 16-bit samples
    EXPECT_EQ(stMem.dwPostStepsize, 16u);
    EXPECT_EQ(stMem.dwSegPreStepsize, 16u);
    EXPECT_EQ(stMem.dwMaxSegPreL, 8192u);
    EXPECT_EQ(qwJoinHL(stMem.dwMaxLoopH, stMem.dwMaxLoopL), 0xFFFFFFFFull);
    EXPECT_EQ(qwJoinHL(stMem.adwCardWord[1], stMem.adwCardWord[2]), 512 * kMiB);

    const auto stTs = stInfo<ST_QVXE_TIMESTAMPINFO>(po, QVXE_SID_TIMESTAMPINFO);
    EXPECT_EQ(stTs.dwAvailModes & (KRV_TSMODE_STANDARD | KRV_TSMODE_STARTRESET),
              KRV_TSMODE_STANDARD | KRV_TSMODE_STARTRESET);
    const auto stPulse = stInfo<ST_QVXE_PULSEGENINFO>(po, QVXE_SID_PULSEGENINFO);
    EXPECT_EQ(stPulse.qwLenMax, 0u);  // no pulse generators
    const auto stCal = stInfo<ST_QVXE_CALIBRATIONINFO>(po, QVXE_SID_CALIBRATIONINFO);
    EXPECT_EQ(stCal.dwCalState, 1u);  // no calibration run
    const auto stLinkar = stInfo<ST_QVXE_LINKARINFO>(po, QVXE_SID_LINKARINFO);
    EXPECT_EQ(stLinkar.dwLinkarType, 0u);  // not inside a LAN instrument

    // Kinds the card lacks.
    uint8_t abBuffer[512] = {};
    EXPECT_EQ(po->dwGetInfo(QVXE_SID_AOINFO, 0, abBuffer), QVXE_ERR_STRUCT_NOT_AVAILABLE);
    EXPECT_EQ(po->dwGetInfo(QVXE_SID_DIINFO, 0, abBuffer), QVXE_ERR_STRUCT_NOT_AVAILABLE);
    EXPECT_EQ(po->dwGetInfo(QVXE_SID_DOINFO, 0, abBuffer), QVXE_ERR_STRUCT_NOT_AVAILABLE);
    EXPECT_EQ(po->dwUpdateInfo(QVXE_SID_DOINFO), QVXE_ERR_STRUCT_NOT_AVAILABLE);

    // An idle card is ready; its default setup fills 16384 samples of 2 bytes
    // at the highest rate.
    const auto stStatus = stInfo<ST_QVXE_STATUS>(po, QVXE_SID_STATUS);
    EXPECT_EQ(stStatus.dwStatus, QVXE_STATUS_READY);
    EXPECT_EQ(po->qwGetMemBytes(), 32768u);
    EXPECT_EQ(po->qwGetEffectiveSampleRate(), 80000000u);
    EXPECT_EQ(po->qwGetDataRate(), 160000000u);
}

// The generator: 2 outputs of 16 bits with programmable gain, offset and
// stop level, and the automatic offset calibration.
TEST_F(KrvmHw, GeneratorInformation)
{
    (void)poOpen(0);
    CKrvmHardware* po = poOpen(1);
    ASSERT_NE(po, nullptr);
    const auto stAO = stInfo<ST_QVXE_AOINFO>(po, QVXE_SID_AOINFO);
    EXPECT_EQ(stAO.dwAOFlags,
              KRVM_AO_SE | KRVM_AO_PROGOFFSET | KRVM_AO_PROGGAIN | KRVM_AO_PROGSTOPLEVEL | KRVM_AO_AUTOCALOFFS);
    EXPECT_EQ(stAO.lMinOutput, 80);
    EXPECT_EQ(stAO.lMaxOutput, 2500);
    EXPECT_EQ(stAO.dwOutputStep, 1u);
    EXPECT_EQ(stAO.lMinOffset, -2500);
    EXPECT_EQ(stAO.lMaxOffset, 2500);
    EXPECT_EQ(stAO.dwOffsetStep, 1u);
    EXPECT_EQ(stAO.dwAvailStopLevels, 0x1Fu);
    EXPECT_EQ(stAO.dwCardWord2, 16u);  // DAC resolution

    const auto stMode = stInfo<ST_QVXE_MODEINFO>(po, QVXE_SID_MODEINFO);
    EXPECT_EQ(stMode.dwAvailCommands, 0x603FFu);
    // Standard replay is the default mode of a card without mode 1.
    ST_QVXE_MODESET stSet{};
    ASSERT_EQ(po->dwGetCurrentSetup(QVXE_SID_MODESET, 0, &stSet), 0u);
    EXPECT_EQ(stSet.dwMode, KRV_REP_STD_SINGLE);
    const auto stMem = stInfo<ST_QVXE_MEMINFO>(po, QVXE_SID_MEMINFO);
    EXPECT_EQ(stMem.dwMemFlags, QVXE_MEMFLAG_MEM);
    EXPECT_EQ(stMem.dwMaxSegPreL, 0u);  // no pretrigger on outputs
    EXPECT_EQ(stMem.adwCardWord[0], 1024u);  // output buffer minimum and step
    EXPECT_EQ(stMem.adwCardWord[3], 2u);

    uint8_t abBuffer[512] = {};
    EXPECT_EQ(po->dwGetInfo(QVXE_SID_AIINFO, 0, abBuffer), QVXE_ERR_STRUCT_NOT_AVAILABLE);
    EXPECT_EQ(po->dwUpdateInfo(QVXE_SID_AIINFO), QVXE_ERR_STRUCT_NOT_AVAILABLE);
}

// The digital I/O card: 16 lines in and out in one group, family 0x75.
TEST_F(KrvmHw, DigitalCardInformation)
{
    CKrvmHardware* po = nullptr;
    for (uint32_t k = 0; k < 3; ++k)
        po = poOpen(k);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->dwGetFunction(), static_cast<uint32_t>(KRVM_TYPE_DIO));
    const auto stDI = stInfo<ST_QVXE_DIINFO>(po, QVXE_SID_DIINFO, 5);
    EXPECT_EQ(stDI.dwIRangeCount, 1u);
    EXPECT_EQ(stDI.alIRangeMax[0], 3000);
    EXPECT_EQ(stDI.dwFlags, KRVM_DI_SE | KRVM_DI_PROGTHRESHOLD);
    EXPECT_EQ(stDI.lMinThreshold, 200);
    EXPECT_EQ(stDI.lMaxThreshold, 2500);
    EXPECT_EQ(stDI.lThresholdStep, 10);
    EXPECT_EQ(stDI.dwAvailTrigModes, KRV_TM_HIGH | KRV_TM_LOW | KRV_TM_POS | KRV_TM_NEG | 0x400u);
    EXPECT_EQ(stDI.adwCardWord[0], 110u);  // ohms
    EXPECT_EQ(stDI.adwCardWord[1], 5u);    // line 5 is connector line 5

    const auto stDO = stInfo<ST_QVXE_DOINFO>(po, QVXE_SID_DOINFO);
    EXPECT_EQ(stDO.lMinOutputLow, 0);
    EXPECT_EQ(stDO.lMaxOutputLow, 0);
    EXPECT_EQ(stDO.lMinOutputHigh, 3300);
    EXPECT_EQ(stDO.lMaxOutputHigh, 3300);
    EXPECT_EQ(stDO.dwOutputStep, 3300u);
    EXPECT_EQ(stDO.dwDOFlags, KRVM_DO_SE | KRVM_DO_PROGSTOPLEVEL);
    EXPECT_EQ(stDO.dwAvailStopLevels, 0xFu);

    const auto stTrig = stInfo<ST_QVXE_TRIGINFO>(po, QVXE_SID_TRIGINFO);
    EXPECT_EQ(stTrig.adwAvailChTrigOR[0], 0xFFFFu);
    EXPECT_EQ(stTrig.adwAvailChTrigAND[0], 0xFFFFu);

    // The default setup reads all 16 lines: 16 bits per frame of 256 MiB.
    const auto stMem = stInfo<ST_QVXE_MEMINFO>(po, QVXE_SID_MEMINFO);
    EXPECT_EQ(qwJoinHL(stMem.dwMaxPostH, stMem.dwMaxPostL), 0x1FFFFFFFCull);
    EXPECT_EQ(po->qwGetMemBytes(), 16384u * 2);
}

// ---- demo cards of other series ----

// Series 9 digitizers with the digital input option: 8 or 16 inputs, 12 or
// 20 multi-purpose lines, the digital input numbering.
TEST_F(KrvmHw, SeriesNineDigitalOptions)
{
    struct Case {
        uint32_t dwFeatures;
        uint32_t dwDI, dwLines, dwMap0, dwMap3;
    };
    const Case aCases[] = {
        {0xC8000 | 0x4 | 0x8, 8, 12, 4, 7},
        {0xC0000 | 0x4 | 0x8, 16, 20, 4, 7},
        {0x4 | 0x8, 0, 4, 1, 4},  // the demo lines offer no digital input mode
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.dwFeatures);
        m_vpoCards.clear();
        CKrvmHardware* po = poOpenDemo({0x095910, 0, c.dwFeatures});
        ASSERT_NE(po, nullptr);
        EXPECT_EQ(po->stGetHwInfo().wAISync, 1u);
        EXPECT_EQ(po->stGetHwInfo().wDISync, c.dwDI);
        EXPECT_EQ(po->dwGetMultiPurposeLines(), c.dwLines);
        EXPECT_EQ(po->dwGetFirstLineIndex(), 1u);
        EXPECT_EQ(po->wGetBytesPerTimestamp(), 16u);
        EXPECT_EQ(po->dwMapDIIndex(0), c.dwMap0);
        EXPECT_EQ(po->dwMapDIIndex(3), c.dwMap3);
        // Series 9 marks the first path, digital option or not.
        const auto stAI = stInfo<ST_QVXE_AIINFO>(po, QVXE_SID_AIINFO);
        EXPECT_EQ(stAI.astPath[0].dwFlags & 0x20000000u, 0x20000000u);
        const auto stClk = stInfo<ST_QVXE_CLKINFO>(po, QVXE_SID_CLKINFO);
        EXPECT_EQ(stClk.dwFlags & 0x4000u, 0x4000u);  // fixed divider 1
        EXPECT_EQ(stClk.adwClockDividers[0], 1u);
        if (c.dwDI != 0) {
            const auto stDI = stInfo<ST_QVXE_DIINFO>(po, QVXE_SID_DIINFO, 2);
            EXPECT_EQ(stDI.alIRangeMax[0], 3000);
            EXPECT_EQ(stDI.adwCardWord[1], 6u);  // input 2 sits on line 6
        }
    }
}

// A series 10 family 0x33 card doubles each divider ladder start until the
// maximum AD clock lies below it times 2 000 000.
TEST_F(KrvmHw, SeriesTenDividerLadder)
{
    CKrvmHardware* po = poOpenDemo({0x0A3310, 0, 0xB, 0, 5000000000ull});
    ASSERT_NE(po, nullptr);
    const auto stClk = stInfo<ST_QVXE_CLKINFO>(po, QVXE_SID_CLKINFO);
    EXPECT_EQ(stClk.qwAbsMaxClock, 5000000000ull);
    EXPECT_EQ(stClk.dwFlags & 0x8000u, 0x8000u);
    const uint32_t adwExpected[] = {2, 0x8000, 2, 3, 3200, 5000, 4000, 0};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(stClk.adwClockDividers[i], adwExpected[i]) << "divider word " << i;
}

// The card kind word follows the card function: a digital output card.
TEST_F(KrvmHw, DigitalOutputCardKind)
{
    CKrvmHardware* po = poOpenDemo({0x077210});
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->dwGetKind(), 0x40002u);
    EXPECT_EQ(po->stGetHwInfo().wDOSync, 16u);
    EXPECT_EQ(po->stGetHwInfo().wDISync, 0u);
    EXPECT_EQ(po->stGetHwInfo().wDigSyncGroup, 16u);
}

// A card of a series this class has no rules for still builds and answers
// its information.
TEST_F(KrvmHw, UnknownSeriesStillAnswers)
{
    CKrvmHardware* po = poOpenDemo({0x024440});
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->stGetHwInfo().wAISync, 4u);
    EXPECT_EQ(po->wGetBytesPerTimestamp(), 8u);
    const auto stMem = stInfo<ST_QVXE_MEMINFO>(po, QVXE_SID_MEMINFO);
    EXPECT_EQ(stMem.dwMaxSegPreL, 0u);
    EXPECT_EQ(po->dwMapDIIndex(2), 0u);
}

// ---- information following the setup ----

// The maximum internal and external rates per channel multiplexing code,
// read through the engine's information call after each channel mask.
TEST_F(KrvmHw, ClockInfoFollowsMultiplexerCodeAndMask)
{
    struct Case {
        const char* pszName;
        DemoCard oCard;
        uint32_t dwMask;
        uint64_t qwRate, qwExt;
    };
    const uint64_t A = 80000000;  // the simulator's default rate
    const Case aCases[] = {
        // Code 0: the card's maximum.
        {"code 0", {0x074440}, 0xF, A, A},
        // Code 1: two special types reach 1.25 GS/s on channel pairs; else A / d.
        {"code 1 pair", {0x072234, 0, 0xB, 1}, 0x3, 1250000000, 1250000000},
        {"code 1 upper pair", {0x072234, 0, 0xB, 1}, 0xC, 1250000000, 1250000000},
        {"code 1 one", {0x072234, 0, 0xB, 1}, 0x1, A, A},
        {"code 1 four", {0x072234, 0, 0xB, 1}, 0xF, A / 4, A / 4},
        // Code 2: a channel other than the first halves the rate.
        {"code 2 first", {0x074440, 0, 0xB, 2}, 0x1, A, A},
        {"code 2 second", {0x074440, 0, 0xB, 2}, 0x2, A / 2, A},
        {"code 2 two", {0x074440, 0, 0xB, 2}, 0x3, A / 2, A},
        // Code 3: only channel 0 alone runs at the full rate.
        {"code 3 first", {0x074440, 0, 0xB, 3}, 0x1, A, A},
        {"code 3 two", {0x074440, 0, 0xB, 3}, 0x3, A / 2, A},
        // Code 4: A / d / 2 for more than channel 0.
        {"code 4 first", {0x074440, 0, 0xB, 4}, 0x1, A, A},
        {"code 4 two", {0x074440, 0, 0xB, 4}, 0x3, A / 4, A / 2},
        // Code 5: halved when both modules have channels.
        {"code 5 one module", {0x074480, 0, 0xB, 5}, 0x3, A, A},
        {"code 5 both modules", {0x074480, 0, 0xB, 5}, 0x11, A / 2, A},
        // Code 6: 2A / d from 4 channels in the larger module on.
        {"code 6 two", {0x074480, 0, 0xB, 6, 500000000, 1}, 0x3, 500000000, 500000000},
        {"code 6 eight", {0x074480, 0, 0xB, 6, 500000000, 1}, 0xFF, 125000000, 125000000},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_vpoCards.clear();
        CKrvmHardware* po = poOpenDemo(c.oCard);
        ASSERT_NE(po, nullptr);
        vSetMask(po, c.dwMask);
        const auto stClk = stInfo<ST_QVXE_CLKINFO>(po, QVXE_SID_CLKINFO);
        EXPECT_EQ(stClk.qwMaxIntClock, c.qwRate);
        EXPECT_EQ(stClk.qwMaxExtClock, c.qwExt);
    }
}

// Memory limits per series and mode: maximum posttrigger, memory and segment
// size, trigger alignment and maximum pretrigger.
TEST_F(KrvmHw, MemoryInfoFollowsModeAndSeries)
{
    struct Case {
        const char* pszName;
        uint32_t dwType;
        uint32_t dwMode;
        uint64_t qwMaxPost, qwMaxMem, qwMaxSegment;
        uint32_t dwAlign, dwMaxPre, dwFlags;
    };
    // Two enabled 16-bit channels of 1 GiB: S = 8 * 2^30 / 32 = 2^28 samples;
    // the card reports 2^29 samples of memory.
    const uint64_t S = 1ull << 28, M = 1ull << 29;
    const Case aCases[] = {
        {"series 7 multi", 0x074420, KRV_REC_STD_MULTI, S / 4 - 16, M, S / 2, 16, 8192, 7},
        {"series 7 single", 0x074420, KRV_REC_STD_SINGLE, 0x1FFFFFFFC, M, M, 16, 8192, 3},
        {"series 7 gate", 0x074420, KRV_REC_STD_GATE, S - 4, M, M, 16, 8192, 19},
        {"series 7 FIFO multi", 0x074420, KRV_REC_FIFO_MULTI, 0x1FFFFFFFC, M, 0x200000000, 16, 8192, 14},
        {"series 9 multi", 0x094420, KRV_REC_STD_MULTI, S / 2 - 16, M, S, 8, 0x80000 / 32, 7},
        {"series 10 multi", 0x0A4420, KRV_REC_STD_MULTI, S / 4 - 32, M, S, 32, 0x80000 / 32, 7},
        {"series 5 multi", 0x054420, KRV_REC_STD_MULTI, S - 4, M, S, 8, 0x20000 / 32, 7},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_vpoCards.clear();
        CKrvmHardware* po = poOpenDemo({c.dwType, 1024});
        ASSERT_NE(po, nullptr);
        vSetMask(po, 0x3);
        vSetMode(po, c.dwMode);
        const auto stMem = stInfo<ST_QVXE_MEMINFO>(po, QVXE_SID_MEMINFO);
        EXPECT_EQ(qwJoinHL(stMem.dwMaxPostH, stMem.dwMaxPostL), c.qwMaxPost);
        EXPECT_EQ(qwJoinHL(stMem.dwMaxMemH, stMem.dwMaxMemL), c.qwMaxMem);
        EXPECT_EQ(qwJoinHL(stMem.dwMaxSegmentH, stMem.dwMaxSegmentL), c.qwMaxSegment);
        EXPECT_EQ(stMem.dwMinPost, c.dwAlign);
        EXPECT_EQ(stMem.dwPostStepsize, c.dwAlign);
        EXPECT_EQ(stMem.dwSegPreStepsize, c.dwAlign);
        EXPECT_EQ(stMem.dwMaxSegPreL, c.dwMaxPre);
        EXPECT_EQ(stMem.dwMemFlags, c.dwFlags);
        EXPECT_EQ(po->qwGetMemBytes(), 16384u * 4);
    }
}

// Gate modes trigger on levels only and not by software; the multi mode of
// a series 7 card of PCI version 18 keeps the software trigger.
TEST_F(KrvmHw, TriggerInfoFollowsMode)
{
    CKrvmHardware* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    struct Case {
        uint32_t dwMode;
        bool bSoftware, bEdges;
    };
    const Case aCases[] = {
        {KRV_REC_STD_GATE, false, false},
        {KRV_REC_STD_MULTI, true, true},
        {KRV_REC_FIFO_GATE, false, false},
        {KRV_REC_STD_SINGLE, true, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.dwMode);
        vSetMode(po, c.dwMode);
        const auto stTrig = stInfo<ST_QVXE_TRIGINFO>(po, QVXE_SID_TRIGINFO);
        EXPECT_EQ((stTrig.dwAvailTrigOR & KRV_TMASK_SOFTWARE) != 0, c.bSoftware);
        EXPECT_EQ(stTrig.dwAvailTrigOR & KRV_TMASK_EXT0, KRV_TMASK_EXT0);
        EXPECT_EQ((stTrig.adwAvailExtModesOR[0] & KRV_TM_BOTH) != 0, c.bEdges);
        EXPECT_NE(stTrig.adwAvailExtModesOR[0] & KRV_TM_HIGH, 0u);
        const auto stAI = stInfo<ST_QVXE_AIINFO>(po, QVXE_SID_AIINFO);
        EXPECT_EQ((stAI.dwAvailTrigModesOR & (KRV_TM_BOTH | KRV_TM_SPIKE)) != 0, c.bEdges);
        EXPECT_NE(stAI.dwAvailTrigModesOR & KRV_TM_HIGH, 0u);
    }
}

// ---- engine settings ----

// Two cards register the driver-register settings 40001 and 40002 once; the
// first applies to family 0x44 cards of series 7 and 8.
TEST_F(KrvmHw, DriverRegisterSettingsRegisteredOnce)
{
    const size_t nBefore = m_oSettings.nGetCount();
    ASSERT_NE(poOpen(0), nullptr);
    ASSERT_NE(poOpen(1), nullptr);
    EXPECT_EQ(m_oSettings.nGetCount(), nBefore + 2);
    auto* poIcp = dynamic_cast<QVXESetupDrvReg*>(m_oSettings.poFindSetup(40001));
    auto* poFilter = dynamic_cast<QVXESetupDrvReg*>(m_oSettings.poFindSetup(40002));
    ASSERT_NE(poIcp, nullptr);
    ASSERT_NE(poFilter, nullptr);
    EXPECT_STREQ(poIcp->pszGetKey(), "KRV_PLL0_ICP");
    EXPECT_EQ(poIcp->dwGetRegister(), KRV_PLL0_ICP);
    EXPECT_EQ(poIcp->dwGetFlags(), 0x40000002u);
    EXPECT_EQ(poIcp->lGetValue(), 0);
    EXPECT_EQ(poIcp->dwCheckRange(7), 0u);
    EXPECT_NE(poIcp->dwCheckRange(8), 0u);
    EXPECT_TRUE(poIcp->bAppliesTo(0x074440));
    EXPECT_TRUE(poIcp->bAppliesTo(0x084410));
    EXPECT_FALSE(poIcp->bAppliesTo(0x076621));
    EXPECT_STREQ(poFilter->pszGetKey(), "KRV_DIGITALBWFILTER");
    EXPECT_EQ(poFilter->dwGetRegister(), KRV_DIGITALBWFILTER);
    EXPECT_EQ(poFilter->lGetValue(), 1);
    EXPECT_TRUE(poFilter->bAppliesTo(0x095911));
    EXPECT_FALSE(poFilter->bAppliesTo(0x095920));
}

// ---- the locked card ----

// A card another program holds: the driver's text and identity are kept,
// it reports itself locked and every register call is accepted without
// effect.
TEST_F(KrvmHw, LockedCardKeepsTextAndIgnoresRegisters)
{
    setenv("QVX_KRVM_SIM_OPEN_ERROR", "1", 1);
    krvm_drv_handle h0 = krvm_hOpen("/dev/krvm0");
    ASSERT_NE(h0, nullptr);
    EXPECT_EQ(krvm_hOpen("/dev/krvm1"), nullptr);
    char szText[KRVM_ERRORTEXT_LEN] = {};
    ASSERT_EQ(krvm_dwGetErrorInfo(nullptr, nullptr, nullptr, szText), KRVERR_CARDINUSE);
    ASSERT_NE(szText[0], '\0');

    CLockedKrvmHardware oCard(szText, 1, &m_oSettings, nullptr);
    krvm_vClose(h0);
    ST_QVXE_HWINFO st{};
    ASSERT_EQ(oCard.dwGetInfo(QVXE_SID_HWINFO, 0, &st), 0u);
    EXPECT_EQ(st.dwType, 0x076621u);
    EXPECT_EQ(st.dwSerialNumber, 100001u);
    EXPECT_EQ(st.dwFlags, QVXE_HWFLAG_LOCKED | QVXE_HWFLAG_DEMOCARD);
    EXPECT_STREQ(st.szErrorText, szText);
    EXPECT_EQ(st.wAOSync, 0u);

    EXPECT_EQ(oCard.dwLockCard(1), QVXE_ERR_DEVICE_LOCKED_ELSEWHERE);
    EXPECT_EQ(oCard.dwUnlockCard(), 0u);
    int32_t l = 77;
    int64_t ll = 78;
    double d = 79.5;
    uint32_t dwRaw = 80;
    EXPECT_EQ(oCard.dwGetParam_i32(KRV_PCITYP, &l, &dwRaw), 0u);
    EXPECT_EQ(oCard.dwGetParam_i64(KRV_PCIMEMSIZE, &ll, &dwRaw), 0u);
    EXPECT_EQ(oCard.dwGetParam_d64(KRV_PCITYP, &d, &dwRaw), 0u);
    EXPECT_EQ(oCard.dwSetParam_i32(KRV_DRVCMD, 4, &dwRaw), 0u);
    EXPECT_EQ(l, 77);
    EXPECT_EQ(ll, 78);
    EXPECT_EQ(d, 79.5);
    EXPECT_EQ(dwRaw, 80u);
    EXPECT_EQ(oCard.qwGetDataRate(), 0u);
    EXPECT_EQ(oCard.dwSyncTimestampStart(), 0u);
    // Its other information stays empty.
    ST_QVXE_CLKINFO stClk{};
    stClk.dwFlags = 0xFFFF;
    EXPECT_EQ(oCard.dwGetInfo(QVXE_SID_CLKINFO, 0, &stClk), 0u);
    EXPECT_EQ(stClk.dwFlags, 0u);
    EXPECT_EQ(stClk.qwMaxIntClock, 0u);
}

// The engine's scan lists the held card as a locked card, and locking it
// fails with "device is already locked by another program".
TEST_F(KrvmHw, LockedCardThroughTheEngine)
{
    setenv("QVX_KRVM_SIM_OPEN_ERROR", "0", 1);
    QVXE_HANDLE h = nullptr;
    ASSERT_NO_FATAL_FAILURE(vStartAndScan(&h, 3));
    ST_QVXE_HWINFO st{};
    ASSERT_EQ(QVXHW_GetInfo(h, 0, QVXE_SID_HWINFO, 0, &st, sizeof(st)), 0u);
    EXPECT_EQ(st.dwType, 0x074440u);
    EXPECT_EQ(st.dwSerialNumber, 100000u);
    EXPECT_EQ(st.dwFlags, 0x11u);
    EXPECT_EQ(st.wAISync, 0u);
    EXPECT_NE(std::strstr(st.szErrorText, "already in use"), nullptr) << st.szErrorText;
    ASSERT_EQ(QVXHW_GetInfo(h, 1, QVXE_SID_HWINFO, 0, &st, sizeof(st)), 0u);
    EXPECT_EQ(st.dwFlags & QVXE_HWFLAG_LOCKED, 0u);
    EXPECT_STREQ(st.szErrorText, "");

    uint32_t adwMask[QVXE_DEVMASK_WORDS] = {0x1};
    EXPECT_EQ(QVXHW_dwLockHardware(h, adwMask), QVXE_ERR_DEVICE_LOCKED_ELSEWHERE);
    QVXEng_Stop(h);
}

}  // namespace
