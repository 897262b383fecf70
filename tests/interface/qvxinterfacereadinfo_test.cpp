// SPDX-License-Identifier: GPL-3.0-or-later
// Card information and stored setups on the demo cards: every information
// record read through the reader into the setting and channel objects is
// compared with the record the engine hands out directly, and stored setup
// records are applied as stored and merged with the card's limits.
#include <QDir>
#include <QtTest>

#include <memory>
#include <type_traits>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interfaceread.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "qvxe_krvm_regs.h"
#include "settings/setupfile/setuprecord.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// One engine holding one demo card, locked; stopped with the object.
class DemoEngine
{
public:
    explicit DemoEngine(uint32_t dwCard)
    {
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        uint32_t dwDevices = 0;
        m_bReady = m_hEngine && QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr) == 0 && dwCard < dwDevices;
        uint32_t adwMask[QVXE_DEVMASK_WORDS] = {};
        adwMask[0] = 1u << dwCard;
        m_bReady = m_bReady && QVXHW_dwLockHardware(m_hEngine, adwMask) == 0;
    }
    ~DemoEngine()
    {
        if (m_hEngine)
            QVXEng_Stop(m_hEngine);
    }
    DemoEngine(const DemoEngine&) = delete;
    DemoEngine& operator=(const DemoEngine&) = delete;

    bool bReady() const { return m_bReady; }
    QVXE_HANDLE hEngine() const { return m_hEngine; }
    template <typename T>
    uint32_t dwInfo(uint32_t dwId, uint32_t dwIndex, T& st) const
    {
        st = T{};
        return QVXHW_GetInfo(m_hEngine, 0, dwId, dwIndex, &st, sizeof(st));
    }

private:
    QVXE_HANDLE m_hEngine = nullptr;
    bool m_bReady = false;
};

// Creates channel 0 of a kind, drops it and answers the reader's result.
template <typename TChannel>
uint32_t dwCreateFirst(QVX_InterfaceRead& roReader)
{
    TChannel* po = nullptr;
    uint32_t dwResult = 0;
    if constexpr (std::is_same<TChannel, QVX_DevAIChannel>::value) {
        dwResult = roReader.dwCreateAIChannel(0, 0, po);
        delete po->poGetLinkedCopy();
    } else if constexpr (std::is_same<TChannel, QVX_DevAOChannel>::value) {
        dwResult = roReader.dwCreateAOChannel(0, 0, po);
    } else if constexpr (std::is_same<TChannel, QVX_DevDIChannel>::value) {
        dwResult = roReader.dwCreateDIChannel(0, 0, po);
    } else {
        dwResult = roReader.dwCreateDOChannel(0, 0, po);
    }
    delete po;
    return dwResult;
}

}  // namespace

class QVX_InterfaceReadInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void cardInformation_data();
    void cardInformation();
    void storedMemorySetup();
    void storedAnalogInputSetup();

private:
    QString m_sDir;
};

void QVX_InterfaceReadInfoTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterfacereadinfo";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // A home of its own: the simulated driver library's built-in demo cards.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QVX_InterfaceReadInfoTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_InterfaceReadInfoTest::cardInformation_data()
{
    QTest::addColumn<uint32_t>("dwCard");
    QTest::newRow("digitizer") << 0u;
    QTest::newRow("generator") << 1u;
    QTest::newRow("digital I/O") << 2u;
}

void QVX_InterfaceReadInfoTest::cardInformation()
{
    QFETCH(uint32_t, dwCard);
    DemoEngine oEngine(dwCard);
    QVERIFY(oEngine.bReady());
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), oEngine.hEngine());

    QVX_Device* poDevice = nullptr;
    QCOMPARE(oReader.dwReadHwInfo(dwCard, poDevice), 0u);
    std::unique_ptr<QVX_Device> oDeviceOwner(poDevice);

    ST_QVXE_MODEINFO stMode;
    QCOMPARE(oEngine.dwInfo(QVXE_SID_MODEINFO, 0, stMode), 0u);
    QVX_SettingMode oMode;
    QCOMPARE(oReader.dwReadModeInfo(0, 0, oMode), 0u);
    QCOMPARE(oMode.dwAvailModes, stMode.dwAvailModes);
    QCOMPARE(oMode.dwAvailCommands, stMode.dwAvailCommands);
    QCOMPARE(oMode.dwMaxABADivider, stMode.dwMaxABADivider);

    ST_QVXE_CLKINFO stClk;
    QCOMPARE(oEngine.dwInfo(QVXE_SID_CLKINFO, 0, stClk), 0u);
    QVX_SettingClk oClk;
    QCOMPARE(oReader.dwReadClkInfo(0, 0, oClk), 0u);
    QVector<uint32_t> adwDividers;
    for (uint32_t dw : stClk.adwClockDividers) {
        if (dw == 0)
            break;
        adwDividers.append(dw);
    }
    QCOMPARE(oClk.adwClockDividers, adwDividers);
    QCOMPARE(oClk.qwAbsMaxClock, stClk.qwAbsMaxClock);
    QCOMPARE(oClk.dwAvailClockModes, stClk.dwAvailClockModes);
    QCOMPARE(oClk.adwClkFlags.value(0), stClk.dwFlags);
    // Read twice: the lists are replaced, not extended.
    QCOMPARE(oReader.dwReadClkInfo(0, 0, oClk), 0u);
    QCOMPARE(oClk.adwClockDividers, adwDividers);

    ST_QVXE_MEMINFO stMem;
    QCOMPARE(oEngine.dwInfo(QVXE_SID_MEMINFO, 0, stMem), 0u);
    QVX_SettingMem oMem;
    QCOMPARE(oReader.dwReadMemInfo(0, 0, oMem), 0u);
    QCOMPARE(oMem.llMaxMem,
             static_cast<int64_t>(QVX_InterfaceIO::qwFromHL(stMem.dwMaxMemH, stMem.dwMaxMemL)));
    QCOMPARE(oMem.dwMinMem, stMem.dwMinMem);
    QCOMPARE(oMem.dwMemStepsize, stMem.dwMemStepsize);
    QCOMPARE(oMem.dwMemFlags, stMem.dwMemFlags);
    QVERIFY(oMem.llMemSize <= oMem.llMaxMem);

    ST_QVXE_TRIGINFO stTrig;
    QCOMPARE(oEngine.dwInfo(QVXE_SID_TRIGINFO, 0, stTrig), 0u);
    QVX_SettingTrigger oTrig(dwCard == 2);
    QCOMPARE(oReader.dwReadTrigInfo(0, 0, oTrig), 0u);
    QCOMPARE(oTrig.dwAvailOrMask, stTrig.dwAvailTrigOR);
    QCOMPARE(oTrig.qwTrigDelayMax, stTrig.qwTrigDelayMax);
    for (int i = 0; i < static_cast<int>(QVXE_TRIG_INPUTS); ++i) {
        QCOMPARE(oTrig.adwSrcInfo.value(i), stTrig.adwInputFlags[i]);
        QCOMPARE(oTrig.adwSrcModes.value(i), stTrig.adwAvailExtModesOR[i] | stTrig.adwAvailExtModesAND[i]);
        QCOMPARE(oTrig.alLevelMax.value(i), stTrig.alMaxLevel[i]);
    }

    ST_QVXE_TIMESTAMPINFO stTs;
    const uint32_t dwTsResult = oEngine.dwInfo(QVXE_SID_TIMESTAMPINFO, 0, stTs);
    QVX_SettingTimestamp oTs;
    QCOMPARE(oReader.dwReadTimestampInfo(0, 0, oTs), dwTsResult);
    if (dwTsResult == 0)
        QCOMPARE(oTs.dwAvailTSModes, stTs.dwAvailModes);

    ST_QVXE_PULSEGENINFO stPulse;
    const uint32_t dwPulseResult = oEngine.dwInfo(QVXE_SID_PULSEGENINFO, 0, stPulse);
    QVX_SettingPulseGenerator oPulse;
    QCOMPARE(oReader.dwReadPulseGenInfo(0, 0, oPulse), dwPulseResult);
    if (dwPulseResult == 0) {
        QCOMPARE(oPulse.qwClock, stPulse.qwClock);
        QCOMPARE(oPulse.qwLenMax, stPulse.qwLenMax);
    }

    // Channels of every kind the card has; a kind it lacks is refused, the
    // channel handed out all the same.
    const uint32_t dwAI = poDevice->m_wAIChannels;
    ST_QVXE_AIINFO stAI;
    for (uint32_t c = 0; c < dwAI; ++c) {
        QCOMPARE(oEngine.dwInfo(QVXE_SID_AIINFO, c, stAI), 0u);
        QVX_DevAIChannel* po = nullptr;
        QCOMPARE(oReader.dwCreateAIChannel(0, c, po), 0u);
        std::unique_ptr<QVX_DevAIChannel> oOwner(po);
        std::unique_ptr<QVX_DevAIChannel> oCopy(po->poGetLinkedCopy());
        QVERIFY(oCopy && oCopy->bIsLinkedCopy());
        QCOMPARE(oReader.dwReadAIInfo(0, c, *po), 0u);
        QCOMPARE(po->dwGetPathCount(), stAI.dwInputPaths);
        for (uint32_t p = 0; p < stAI.dwInputPaths; ++p) {
            QCOMPARE(po->dwGetRangeCount(p), stAI.astPath[p].dwIRangeCount);
            QCOMPARE(oCopy->dwGetRangeCount(p), stAI.astPath[p].dwIRangeCount);
            const int32_t lLast = static_cast<int32_t>(stAI.astPath[p].dwIRangeCount) - 1;
            QCOMPARE(po->lGetRangeMax(p, lLast), stAI.astPath[p].alIRangeMax[lLast]);
            QCOMPARE(po->bIsDiffMuxAvailable(p),
                     c % 2 == 0 && (stAI.astPath[p].dwFlags & KRVM_AI_DIFFMUX) != 0);
        }
        QCOMPARE(po->dwGetMaxADCValue(), stAI.dwMaxADCValue);
        QCOMPARE(po->lGetChannelIndex(), static_cast<int32_t>(c));
    }
    QCOMPARE(dwCreateFirst<QVX_DevAIChannel>(oReader), dwAI > 0 ? 0u : 0x10007u);
    QCOMPARE(dwCreateFirst<QVX_DevAOChannel>(oReader), poDevice->m_wAOChannels > 0 ? 0u : 0x10007u);
    QCOMPARE(dwCreateFirst<QVX_DevDIChannel>(oReader), poDevice->m_wDIChannels > 0 ? 0u : 0x10007u);
    QCOMPARE(dwCreateFirst<QVX_DevDOChannel>(oReader), poDevice->m_wDOChannels > 0 ? 0u : 0x10007u);

    if (poDevice->m_wDIChannels > 0) {
        ST_QVXE_DIINFO stDI;
        QCOMPARE(oEngine.dwInfo(QVXE_SID_DIINFO, 3, stDI), 0u);
        QVX_DevDIChannel oLine(1);
        QCOMPARE(oReader.dwReadDIInfo(0, 3, oLine), 0u);
        QCOMPARE(oLine.dwGetRangeCount(), std::min(stDI.dwIRangeCount, 5u));
        QCOMPARE(oLine.lGetChannelIndex(), 3);
    }
}

void QVX_InterfaceReadInfoTest::storedMemorySetup()
{
    DemoEngine oEngine(0);
    QVERIFY(oEngine.bReady());
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), oEngine.hEngine());
    ST_QVXE_MEMINFO stInfo;
    QCOMPARE(oEngine.dwInfo(QVXE_SID_MEMINFO, 0, stInfo), 0u);
    QVERIFY(stInfo.dwMemStepsize > 1);
    ST_QVXE_MEMSET stEngine{};
    QCOMPARE(QVXHW_GetCurrentSetup(oEngine.hEngine(), 0, QVXE_SID_MEMSET, 0, &stEngine, sizeof(stEngine)),
             0u);

    QVX_SettingMem oMem;
    QCOMPARE(oReader.dwReadMemInfo(0, 0, oMem), 0u);
    // A stored memory size off the card's step and a valid post-trigger.
    const uint64_t qwPost =
        QVX_InterfaceIO::qwFromHL(stEngine.dwPostH, stEngine.dwPostL) + stInfo.dwPostStepsize;
    ST_QVXE_MEMSET stStored = stEngine;
    const uint64_t qwMem =
        QVX_InterfaceIO::qwFromHL(stEngine.dwMemH, stEngine.dwMemL) + 2 * stInfo.dwMemStepsize + 1;
    QVX_InterfaceIO::vToHL(qwMem, stStored.dwMemH, stStored.dwMemL);
    QVX_InterfaceIO::vToHL(qwPost, stStored.dwPostH, stStored.dwPostL);
    SetupRecord oRecord;
    oRecord.vAddMemSetup(stStored);

    QCOMPARE(oReader.dwReadMemSet(0, 0, oMem, &oRecord, true), 0u);
    QCOMPARE(uint64_t(oMem.llMemSize), QVX_InterfaceIO::qwFromHL(stEngine.dwMemH, stEngine.dwMemL));
    QCOMPARE(uint64_t(oMem.llPostTrigger), qwPost);
    QCOMPARE(oMem.llDerivedPre, oMem.llMemSize - oMem.llPostTrigger);

    // Copied as stored: the memory setting's own clamps still apply, and the
    // value lies inside them.
    QCOMPARE(oReader.dwReadMemSet(0, 0, oMem, &oRecord, false), 0u);
    QCOMPARE(uint64_t(oMem.llMemSize), qwMem);
}

void QVX_InterfaceReadInfoTest::storedAnalogInputSetup()
{
    DemoEngine oEngine(0);
    QVERIFY(oEngine.bReady());
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), oEngine.hEngine());
    QVX_DevAIChannel* poChannel = nullptr;
    QCOMPARE(oReader.dwCreateAIChannel(0, 1, poChannel), 0u);
    std::unique_ptr<QVX_DevAIChannel> oOwner(poChannel);
    std::unique_ptr<QVX_DevAIChannel> oCopy(poChannel->poGetLinkedCopy());
    QVERIFY(poChannel->dwGetRangeCount(0) > 1);
    QCOMPARE(oReader.dwReadAISet(0, 1, *poChannel), 0u);
    const int32_t lEngineRange = poChannel->lGetRangeIndex();

    // A stored range index beyond the path's ranges keeps the engine's
    // range; name, colour and the enabled state come from the record.
    AIChannelSetup oStored;
    oStored.bEnabled = true;
    oStored.sName = "Stored";
    oStored.oColor = QColor(Qt::red);
    oStored.oSetup.dwIRange = 99;
    SetupRecord oRecord;
    oRecord.vAddAIChannelSetup(0, AIChannelSetup());
    oRecord.vAddAIChannelSetup(0, oStored);
    QCOMPARE(oReader.dwReadAISet(0, 1, *poChannel, &oRecord, true), 0u);
    QCOMPARE(poChannel->lGetRangeIndex(), lEngineRange);
    QCOMPARE(poChannel->sGetName(), QStringLiteral("Stored"));
    QVERIFY(poChannel->bIsEnabled());

    // Copied as stored: a range the path has is taken on both objects.
    const int32_t lOther = lEngineRange == 0 ? 1 : 0;
    oRecord.voAIChannelSetups[0][1].oSetup.dwIRange = static_cast<uint32_t>(lOther);
    oRecord.voAIChannelSetups[0][1].oSetup.lOffset = 0;
    QCOMPARE(oReader.dwReadAISet(0, 1, *poChannel, &oRecord, false), 0u);
    QCOMPARE(poChannel->lGetRangeIndex(), lOther);
    QCOMPARE(oCopy->lGetRangeIndex(), lOther);

    // Channel 2 has no entry: switched off, nothing else touched.
    QVX_DevAIChannel oOther(5);
    oOther.vSetOffset(42);
    QCOMPARE(oReader.dwReadAISet(0, 2, oOther, &oRecord, true), 0u);
    QVERIFY(!oOther.bIsEnabled());
    QCOMPARE(oOther.lGetOffsetMember(), 42);
}

QTEST_GUILESS_MAIN(QVX_InterfaceReadInfoTest)
#include "qvxinterfacereadinfo_test.moc"
