// SPDX-License-Identifier: GPL-3.0-or-later
// Device channels, setup read-back and the hardware setup sequence of the
// engine control object, on the real engine with the three demo cards
// (digitizer, generator, digital I/O) locked together.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "settings/directdriveraccessentry.h"
#include "settings/directdriveraccesslist.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interfacecontrol.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "qvxe_krvm_regs.h"
#include "settings/setupfile/setuprecord.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Detected cards 0 (digitizer) and 2 (digital I/O) run together as inputs;
// in use they are cards 0 and 1. The generator (detected card 1) runs alone.
constexpr uint32_t kInputCards = 0x5;
constexpr uint32_t kOutputCards = 0x2;
constexpr uint32_t kDigitizer = 0;
constexpr uint32_t kDigital = 1;

// A card's memory limits as the merge sees them.
QVX_SettingMem oMemLimits(int64_t llMax, uint32_t dwStep, uint32_t dwMin, uint32_t dwFields)
{
    QVX_SettingMem oMem;
    oMem.llMaxMem = llMax;
    oMem.dwMemStepsize = dwStep;
    oMem.dwMinMem = dwMin;
    oMem.llMaxPost = llMax;
    oMem.dwPostStepsize = dwStep;
    oMem.dwMemFlags = dwFields;
    oMem.llMemSize = 4096;
    return oMem;
}

}  // namespace

class QVX_InterfaceControlSetupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mergeMemoryLimits_data();
    void mergeMemoryLimits();
    void setupOrder_data();
    void setupOrder();
    void channelsAndDefaultMasks();
    void writesReadBackLimits();
    void generatorChannels();
    void inputSetup();
    void autoTriggerFromFirstCardOnly();
    void singleChannels();
    void pulseGenerators();
    void directDriverAccess();
    void demoWaveformAndIdIndicator();
    void setupRecordTwoEntriesOneCard();
    void setupRecordAnyCardKeepsMasks();
    void setupRecordEntriesInOtherOrder();
    void matchingOnDemoCards_data();
    void matchingOnDemoCards();
    void storedTriggerStyle_data();
    void storedTriggerStyle();
    void attachedDigitalLines();

private:
    // Locks, takes into use and builds the channels of the cards of the
    // mask (bit = detected card).
    bool bOpen(uint32_t dwMask);
    // A stored card entry for in-use card n, with the engine's current
    // clock and channel-mask records of that card as its blocks.
    void vAddEntryOf(SetupRecord& roRecord, uint32_t n);

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    std::unique_ptr<QVX_InterfaceRead> m_poReader;
    std::unique_ptr<QVX_InterfaceWrite> m_poWriter;
    std::unique_ptr<QVX_InterfaceControl> m_poControl;
};

void QVX_InterfaceControlSetupTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterfacecontrolsetup";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    // The three kinds of demo card in one synchronisation group (the
    // digitizer carries the module), so that one engine can lock the input
    // cards together.
    QFile oFile(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oFile.write("\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
                "\n[Demo Card # 02]\nType = 485921\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n"
                "\n[Demo Card # 03]\nType = 488720\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n");
}

void QVX_InterfaceControlSetupTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poReader = std::make_unique<QVX_InterfaceRead>(m_poSettings);
    m_poWriter = std::make_unique<QVX_InterfaceWrite>(m_poSettings);
    m_poControl = std::make_unique<QVX_InterfaceControl>(m_poSettings, m_poReader.get(), m_poWriter.get());
    QCOMPARE(m_poControl->initHardware(), 0u);
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 3u);
}

bool QVX_InterfaceControlSetupTest::bOpen(uint32_t dwMask)
{
    for (uint32_t i = 0; i < m_poSettings->dwGetDetectedDeviceCount(); ++i)
        m_poSettings->poGetDetectedDevice(i)->m_bSelected = (dwMask >> i) & 1u;
    m_poSettings->vSetLockMask(0, dwMask);
    if (m_poControl->lockHardware(false) != 0)
        return false;
    m_poControl->addSelectedDevices();
    return m_poControl->createChannels() == 0;
}

void QVX_InterfaceControlSetupTest::cleanup()
{
    if (m_poControl)
        m_poControl->closeHardware();
    m_poControl.reset();
    m_poReader.reset();
    m_poWriter.reset();
    QVX_Settings::vDeleteInstance();
}

void QVX_InterfaceControlSetupTest::mergeMemoryLimits_data()
{
    QTest::addColumn<bool>("bLargeFirst");
    QTest::newRow("1 GS card first") << true;
    QTest::newRow("512 MS card first") << false;
}

void QVX_InterfaceControlSetupTest::mergeMemoryLimits()
{
    QFETCH(bool, bLargeFirst);
    const QVX_SettingMem oLarge = oMemLimits(int64_t(1) << 30, 32, 64, 0xFF);
    const QVX_SettingMem oSmall = oMemLimits(int64_t(512) << 20, 64, 32, 0x0F);
    QVX_SettingMem oLimits;
    QVX_InterfaceControl::mergeMemoryLimits(oLimits, bLargeFirst ? oLarge : oSmall, true);
    QCOMPARE(oLimits.llMemSize, int64_t(4096));
    QVX_InterfaceControl::mergeMemoryLimits(oLimits, bLargeFirst ? oSmall : oLarge, false);
    QCOMPARE(oLimits.llMaxMem, int64_t(512) << 20);
    QCOMPARE(oLimits.dwMemStepsize, 64u);
    QCOMPARE(oLimits.dwMinMem, 64u);
    QCOMPARE(oLimits.llMaxPost, int64_t(512) << 20);
    QCOMPARE(oLimits.dwMemFlags, 0x0Fu);
    // Later cards narrow limits only; the first card's values stay.
    QCOMPARE(oLimits.llMemSize, int64_t(4096));
}

void QVX_InterfaceControlSetupTest::setupOrder_data()
{
    QTest::addColumn<uint>("dwMaster");
    QTest::addColumn<QVector<uint32_t>>("vdwOrder");
    QTest::newRow("master on card 2") << 2u << QVector<uint32_t>{2, 0, 1};
    QTest::newRow("master on card 0") << 0u << QVector<uint32_t>{0, 1, 2};
    QTest::newRow("master on card 1") << 1u << QVector<uint32_t>{1, 0, 2};
}

void QVX_InterfaceControlSetupTest::setupOrder()
{
    QFETCH(uint, dwMaster);
    QFETCH(QVector<uint32_t>, vdwOrder);
    for (uint32_t i = 0; i < 3; ++i)
        m_poSettings->poGetDetectedDevice(i)->m_bSelected = true;
    m_poControl->addSelectedDevices();
    m_poSettings->vSetMasterClkDevice(dwMaster);
    QCOMPARE(m_poControl->deviceSetupOrder(), vdwOrder);
}

void QVX_InterfaceControlSetupTest::channelsAndDefaultMasks()
{
    QVERIFY(bOpen(kInputCards));
    const QVX_Device* poDigitizer = m_poSettings->poGetDevice(kDigitizer);
    QCOMPARE(int(poDigitizer->m_voAIChannels.size()), 4);
    const QVX_SettingChMask* poMask = m_poSettings->poGetChMaskSetting(kDigitizer);
    QCOMPARE(poMask->dwGetAIMask(0), 0xFu);
    QCOMPARE(poMask->dwGetDIMask(0), 0u);
    for (const QVX_DevDIChannel* poDI : poDigitizer->m_voDIChannels)
        QVERIFY(!poDI->bIsEnabled());
    // Every analog input has its linked copy, on the same card.
    for (const QVX_DevAIChannel* poAI : poDigitizer->m_voAIChannels)
    {
        QVERIFY(poAI->poGetLinkedCopy());
        QCOMPARE(poAI->poGetLinkedCopy()->poGetDevice(), poDigitizer);
        QVERIFY(poAI->bIsEnabled());
    }

    // The digital card is a pure digital input card: its lines are on.
    const QVX_Device* poDigital = m_poSettings->poGetDevice(kDigital);
    QCOMPARE(poDigital->dwGetKind(), 2u);
    QCOMPARE(int(poDigital->m_voDIChannels.size()), 16);
    QCOMPARE(m_poSettings->poGetChMaskSetting(kDigital)->dwGetDIMask(0), 0xFFFFu);
    QCOMPARE(m_poSettings->poGetChMaskSetting(kDigital)->dwGetDIMask(1), 0u);
    QCOMPARE(m_poSettings->poGetChMaskSetting(kDigital)->dwGetDOMask(0), 0u);
    for (const QVX_DevDIChannel* poDI : poDigital->m_voDIChannels)
        QVERIFY(poDI->bIsEnabled());

    // The channel list holds every card channel.
    int32_t lChannels = 0;
    for (const QVX_Device* poDevice : {poDigitizer, poDigital})
        lChannels += poDevice->m_wAIChannels + poDevice->m_wDIChannels + poDevice->m_wAOChannels +
                     poDevice->m_wDOChannels;
    lChannels += poDigitizer->m_wAIChannels;  // the linked copies
    QCOMPARE(m_poSettings->lGetChannelCount(), lChannels);
    QCOMPARE(m_poControl->readAllSetups(), 0u);
}

void QVX_InterfaceControlSetupTest::generatorChannels()
{
    QVERIFY(bOpen(kOutputCards));
    const QVX_Device* poGenerator = m_poSettings->poGetDevice(0);
    QCOMPARE(int(poGenerator->m_voAOChannels.size()), 2);
    QCOMPARE(m_poSettings->poGetChMaskSetting(0)->dwGetAOMask(0), 0x3u);
    QCOMPARE(m_poControl->setupOutputHardware(), 0u);
    QCOMPARE(m_poControl->setupAOChannel(poGenerator->poGetAOChannel(1)), 0u);
}

void QVX_InterfaceControlSetupTest::writesReadBackLimits()
{
    QVERIFY(bOpen(kInputCards));
    // The common limits record follows the cards.
    const QVX_SettingMem* poLimits = m_poSettings->poGetSettingMem();
    QVERIFY(poLimits->llMaxMem > 0);
    for (uint32_t i = 0; i < 2; ++i)
        QVERIFY(poLimits->llMaxMem <= m_poSettings->poGetMemSetting(i)->llMaxMem);

    // Fewer channels on the digitizer: the write and the re-read succeed
    // and the card reports what it took.
    QVX_SettingChMask* poMask = m_poSettings->poGetChMaskSetting(kDigitizer);
    poMask->vSetAIMask(0, 0x1);
    QCOMPARE(m_poControl->setupChannelMasks(), 0u);
    QCOMPARE(poMask->adwSetAIMask.value(0), 0x1u);
    QCOMPARE(m_poControl->setupMode(), 0u);
    m_poSettings->vSetMasterClkDevice(kDigital);
    QCOMPARE(m_poControl->setupClock(), 0u);
}

void QVX_InterfaceControlSetupTest::inputSetup()
{
    QVERIFY(bOpen(kInputCards));
    m_poSettings->vSetMasterClkDevice(kDigital);
    QCOMPARE(m_poControl->setupInputHardware(), 0u);
    // No card with a trigger source: the sequence says so.
    for (uint32_t i = 0; i < 2; ++i)
        m_poSettings->poGetTriggerSetting(i)->vClearChMasks();
    QCOMPARE(m_poControl->setupInputHardware(), 0u);
    QVERIFY(!m_poControl->bIsTrigSourceSelected());

    // A trigger source on the second card's first line is seen.
    m_poSettings->poGetTriggerSetting(kDigital)->vSetChOrMask(0, 0x1);
    QCOMPARE(m_poControl->setupInputHardware(), 0u);
    QVERIFY(m_poControl->bIsTrigSourceSelected());
}

void QVX_InterfaceControlSetupTest::autoTriggerFromFirstCardOnly()
{
    QVERIFY(bOpen(kInputCards));
    m_poSettings->vSetMasterClkDevice(kDigitizer);
    QVX_SettingTrigger* poSecond = m_poSettings->poGetTriggerSetting(kDigital);
    poSecond->bAutoTrigEnabled = true;
    poSecond->dwAutoTrigTimeout = 250;
    QCOMPARE(m_poControl->setupInputHardware(), 0u);
    QVERIFY(!m_poControl->bIsAutoTrigger());

    QVX_SettingTrigger* poFirst = m_poSettings->poGetTriggerSetting(kDigitizer);
    poFirst->bAutoTrigEnabled = true;
    poFirst->dwAutoTrigTimeout = 500;
    QCOMPARE(m_poControl->setupInputHardware(), 0u);
    QVERIFY(m_poControl->bIsAutoTrigger());
    QCOMPARE(m_poControl->dwGetAutoTrigTimeoutMs(), 500);
}

void QVX_InterfaceControlSetupTest::singleChannels()
{
    QVERIFY(bOpen(kInputCards));
    QCOMPARE(m_poControl->setupAIChannel(m_poSettings->poGetDevice(kDigitizer)->poGetAIChannel(1)), 0u);
    QCOMPARE(m_poControl->setupDIChannel(m_poSettings->poGetDevice(kDigital)->poGetDIChannel(3)), 0u);
    QCOMPARE(m_poControl->setupAIChannel(nullptr), QVX_InterfaceControl::kErrNoChannel);
    QCOMPARE(m_poControl->setupDOChannel(nullptr), QVX_InterfaceControl::kErrNoChannel);
}

void QVX_InterfaceControlSetupTest::pulseGenerators()
{
    QVERIFY(bOpen(kInputCards));
    // The demo cards have no pulse generators: the results are the
    // engine's; starting and stopping write the same records.
    m_poControl->setupPulseGenerators();
    const uint32_t dwStart = m_poControl->startPulseGenerators();
    QCOMPARE(m_poControl->stopPulseGenerators(), dwStart);
    m_poControl->triggerPulseGenerators();
}

void QVX_InterfaceControlSetupTest::directDriverAccess()
{
    QVERIFY(bOpen(kInputCards));
    DirectDriverAccessList* poList = m_poSettings->poGetDirectDriverAccessList();
    QSignalSpy oChanged(m_poControl.get(), &QVX_InterfaceControl::sigAdvQVXControlSettingsChanged);
    auto* poWrite = new DirectDriverAccessEntry();
    poWrite->vInit(0, kDigitizer, 1, QVX_InterfaceControl::kRegDemoWaveform, 0, KRVM_DEMOWAVEFORM_TRIANGLE,
                   false, true, QString());
    poList->vAddEntry(poWrite);

    poList->dwFirstWord = 1;
    QCOMPARE(m_poControl->applyDirectDriverAccess(), 0u);
    poList->dwFirstWord = 0;
    QCOMPARE(m_poControl->applyDirectDriverAccess(), 0u);
    QCOMPARE(oChanged.count(), 0);  // only writes: nothing read back

    auto* poRead = new DirectDriverAccessEntry();
    poRead->vInit(1, kDigitizer, 0, QVX_InterfaceControl::kRegDemoWaveform, 0, 0, false, true, QString());
    poList->vAddEntry(poRead);
    QCOMPARE(m_poControl->applyDirectDriverAccess(), 0u);
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(poRead->dwValue, int32_t(KRVM_DEMOWAVEFORM_TRIANGLE));

    // An enabled entry for a card not in use: nothing runs, not even the
    // entries before it; disabled, it is passed over.
    poList->vClear();
    poWrite = new DirectDriverAccessEntry();
    poWrite->vInit(0, kDigitizer, 1, QVX_InterfaceControl::kRegDemoWaveform, 0, KRVM_DEMOWAVEFORM_RECT, false,
                   true, QString());
    poList->vAddEntry(poWrite);
    auto* poStranger = new DirectDriverAccessEntry();
    poStranger->vInit(1, m_poSettings->dwGetDeviceCount(), 0, QVX_InterfaceControl::kRegDemoWaveform, 0, 0,
                      false, true, QString());
    poList->vAddEntry(poStranger);
    QCOMPARE(m_poControl->applyDirectDriverAccess(), QVX_InterfaceControl::kErrDeviceNotLocked);
    poStranger->bActive = false;
    poWrite->bActive = false;
    poRead = new DirectDriverAccessEntry();
    poRead->vInit(2, kDigitizer, 0, QVX_InterfaceControl::kRegDemoWaveform, 0, 0, false, true, QString());
    poList->vAddEntry(poRead);
    QCOMPARE(m_poControl->applyDirectDriverAccess(), 0u);
    QCOMPARE(poRead->dwValue, int32_t(KRVM_DEMOWAVEFORM_TRIANGLE));
    poList->vClear();
}

void QVX_InterfaceControlSetupTest::demoWaveformAndIdIndicator()
{
    QVERIFY(bOpen(kInputCards));
    QVX_Device* poDigitizer = m_poSettings->poGetDevice(kDigitizer);
    QCOMPARE(m_poControl->setDemoWaveform(poDigitizer, KRVM_DEMOWAVEFORM_RECT), 0u);
    QCOMPARE(poDigitizer->m_dwDemoWaveform, KRVM_DEMOWAVEFORM_RECT);
    // The card's register now gives the new waveform.
    DirectDriverAccessList* poList = m_poSettings->poGetDirectDriverAccessList();
    auto* poRead = new DirectDriverAccessEntry();
    poRead->vInit(0, kDigitizer, 0, QVX_InterfaceControl::kRegDemoWaveform, 0, 0, false, true, QString());
    poList->vAddEntry(poRead);
    QCOMPARE(m_poControl->applyDirectDriverAccess(), 0u);
    QCOMPARE(poRead->dwValue, int32_t(KRVM_DEMOWAVEFORM_RECT));
    poList->vClear();
    // A card that is not a demo card is left alone.
    poDigitizer->m_dwFlags &= ~QVXE_HWFLAG_DEMOCARD;
    QCOMPARE(m_poControl->setDemoWaveform(poDigitizer, KRVM_DEMOWAVEFORM_TRIANGLE), 0u);
    QCOMPARE(poDigitizer->m_dwDemoWaveform, KRVM_DEMOWAVEFORM_RECT);
    QCOMPARE(m_poControl->setDemoWaveform(nullptr, 4), 0u);

    QCOMPARE(m_poControl->setCardIdIndicator(m_poSettings->poGetDevice(kDigital), true), 0u);
    QCOMPARE(m_poControl->setCardIdIndicator(m_poSettings->poGetDevice(kDigital), false), 0u);
    QCOMPARE(m_poControl->setCardIdIndicator(nullptr, true), 0u);
}

void QVX_InterfaceControlSetupTest::vAddEntryOf(SetupRecord& roRecord, uint32_t n)
{
    const QVX_Device* poDevice = m_poSettings->poGetDevice(n);
    DeviceSetup oEntry;
    oEntry.sDeviceName = poDevice->sGetName();
    oEntry.dwBoardType = poDevice->m_dwType;
    oEntry.dwSN = poDevice->m_dwSerialNumber;
    oEntry.wAISync = poDevice->m_wAIChannels;
    oEntry.wAOSync = poDevice->m_wAOChannels;
    oEntry.wDISync = poDevice->m_wDIChannels;
    oEntry.wDOSync = poDevice->m_wDOChannels;
    roRecord.vAddDeviceSetup(oEntry);
    ST_QVXE_CLKSET stClk{};
    QCOMPARE(QVXHW_GetCurrentSetup(m_poControl->poGetEngine(), n, QVXE_SID_CLKSET, 0, &stClk, sizeof(stClk)), 0u);
    roRecord.vAddClkSetup(stClk);
    ST_QVXE_CHMASKSET stMask{};
    QCOMPARE(QVXHW_GetCurrentSetup(m_poControl->poGetEngine(), n, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask)),
             0u);
    roRecord.vAddChMaskSetup(stMask);
}

void QVX_InterfaceControlSetupTest::setupRecordTwoEntriesOneCard()
{
    QVERIFY(bOpen(0x1));
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    SetupRecord oRecord;
    vAddEntryOf(oRecord, 0);
    vAddEntryOf(oRecord, 0);
    oRecord.voClkSetups[0].qwSampleRate = 2000000;
    oRecord.voClkSetups[1].qwSampleRate = 3000000;
    // A mode the card offers other than the current one.
    oRecord.oModeSetup.dwMode = 0;
    for (uint32_t dwBit = 1; dwBit != 0; dwBit <<= 1)
    {
        if ((poMode->dwAvailModes & dwBit) && dwBit != poMode->dwMode)
        {
            oRecord.oModeSetup.dwMode = dwBit;
            break;
        }
    }
    QVERIFY(oRecord.oModeSetup.dwMode != 0);

    QCOMPARE(m_poControl->applySetupRecord(oRecord), 0u);
    // The first entry is applied; the second finds no card left.
    QCOMPARE(m_poSettings->poGetClkSetting(0)->qwSampleRate, quint64(2000000));
    // The one card received an entry: the mode is the record's.
    QCOMPARE(poMode->dwMode, oRecord.oModeSetup.dwMode);
}

void QVX_InterfaceControlSetupTest::setupRecordAnyCardKeepsMasks()
{
    QVERIFY(bOpen(kInputCards));
    const uint32_t dwMode = m_poSettings->poGetSettingMode()->dwMode;
    // A generator entry: neither input card has its name, type or kind, so
    // it matches any card only.
    SetupRecord oRecord;
    DeviceSetup oEntry;
    oEntry.sDeviceName = "Other SN1";
    oEntry.dwBoardType = 0x6621;
    oEntry.wAOSync = 2;
    oRecord.vAddDeviceSetup(oEntry);
    ST_QVXE_CHMASKSET stMask{};
    stMask.adwAIMask[0] = 0x1;
    oRecord.vAddChMaskSetup(stMask);
    oRecord.oModeSetup.dwMode = dwMode;

    QCOMPARE(m_poControl->applySetupRecord(oRecord), 0u);
    QCOMPARE(m_poSettings->poGetChMaskSetting(kDigitizer)->dwGetAIMask(0), 0xFu);
}

void QVX_InterfaceControlSetupTest::setupRecordEntriesInOtherOrder()
{
    QVERIFY(bOpen(kInputCards));
    // The digital card's entry first: its rate is above the digitizer's
    // largest and within its own. Each entry is checked against the card
    // it was matched to.
    SetupRecord oRecord;
    vAddEntryOf(oRecord, kDigital);
    vAddEntryOf(oRecord, kDigitizer);
    const uint64_t qwDigitizerMax = m_poSettings->poGetClkSetting(kDigitizer)->qwMaxIntClock;
    const uint64_t qwDigitalMax = m_poSettings->poGetClkSetting(kDigital)->qwMaxIntClock;
    QVERIFY(qwDigitalMax > qwDigitizerMax);
    oRecord.voClkSetups[0].qwSampleRate = qwDigitalMax;
    oRecord.voClkSetups[1].qwSampleRate = qwDigitizerMax;
    oRecord.voChMaskSetups[1].adwAIMask[0] = 0x3;
    oRecord.oModeSetup.dwMode = m_poSettings->poGetSettingMode()->dwMode;

    QCOMPARE(m_poControl->applySetupRecord(oRecord), 0u);
    QCOMPARE(m_poSettings->poGetClkSetting(kDigital)->qwSampleRate, qwDigitalMax);
    QCOMPARE(m_poSettings->poGetClkSetting(kDigitizer)->qwSampleRate, qwDigitizerMax);
    QCOMPARE(m_poSettings->poGetChMaskSetting(kDigitizer)->dwGetAIMask(0), 0x3u);
}

namespace {
// How a stored card is built from the present ones: 0 name of card 1 with
// a long user name, 1 type of card 1 under another name, 2 the
// digitizer's type with bits 4 to 7 changed, 3 an unknown analog input
// type, 4 an unknown generator type.
enum StoredKind { NAME, TYPE, RELATED, KIND, ANY };
}  // namespace

void QVX_InterfaceControlSetupTest::matchingOnDemoCards_data()
{
    QTest::addColumn<int>("lStored");
    QTest::addColumn<bool>("bBothTaken");
    QTest::addColumn<uint32_t>("dwLevel");
    QTest::addColumn<QVector<uint32_t>>("vdwCandidates");
    QTest::newRow("same name") << int(NAME) << false << 0u << QVector<uint32_t>{kDigital};
    QTest::newRow("same type") << int(TYPE) << false << 1u << QVector<uint32_t>{kDigital};
    QTest::newRow("related type") << int(RELATED) << false << 2u << QVector<uint32_t>{kDigitizer};
    QTest::newRow("same kind") << int(KIND) << false << 3u << QVector<uint32_t>{kDigitizer};
    QTest::newRow("any card") << int(ANY) << false << 4u << QVector<uint32_t>{kDigitizer, kDigital};
    QTest::newRow("every card taken") << int(TYPE) << true << 5u << QVector<uint32_t>{};
}

// Stored card → present demo card → level, through the stored entry's
// conversion; a user name restored at level 0 is cut to 64 characters.
void QVX_InterfaceControlSetupTest::matchingOnDemoCards()
{
    QFETCH(int, lStored);
    QFETCH(bool, bBothTaken);
    QFETCH(uint32_t, dwLevel);
    QFETCH(QVector<uint32_t>, vdwCandidates);
    QVERIFY(bOpen(kInputCards));
    const QVX_Device* poDigitizer = m_poSettings->poGetDevice(kDigitizer);
    const QVX_Device* poDigital = m_poSettings->poGetDevice(kDigital);
    DeviceSetup oStored;
    oStored.sDeviceName = QStringLiteral("Elsewhere SN1");
    switch (lStored) {
    case NAME:
        oStored = DeviceSetup::oFromEntry(poDigital->oGetSetupDeviceEntry());
        oStored.sCustomName = QString(100, QLatin1Char('n'));
        break;
    case TYPE:
        oStored.dwBoardType = poDigital->m_dwType & 0xFFFF;
        break;
    case RELATED:
        oStored.dwBoardType = (poDigitizer->m_dwType & 0xFFFF) ^ 0x30;
        oStored.wAOSync = 1;
        break;
    case KIND:
        oStored.dwBoardType = 0x1234;
        oStored.wAISync = 4;
        break;
    default:
        oStored.dwBoardType = 0x1234;
        oStored.wAOSync = 2;
    }
    const QVector<uint32_t> vdwTaken = bBothTaken ? QVector<uint32_t>{kDigitizer, kDigital} : QVector<uint32_t>{};
    QVector<uint32_t> vdwFound;
    uint32_t dwFound = 99;
    m_poSettings->dwMatchSetupDevice(oStored.oToEntry(), vdwTaken, vdwFound, dwFound);
    QCOMPARE(dwFound, dwLevel);
    if (dwLevel < 5)
        QCOMPARE(vdwFound, vdwCandidates);
    if (lStored == NAME)
        QCOMPARE(poDigital->m_sName, QString(64, QLatin1Char('n')));
}

void QVX_InterfaceControlSetupTest::storedTriggerStyle_data()
{
    QTest::addColumn<uint32_t>("dwStored");
    QTest::addColumn<bool>("bTaken");
    QTest::newRow("single source") << 1001u << true;
    QTest::newRow("missing block: 0") << 0u << false;
    QTest::newRow("unknown style") << 4711u << false;
}

// A stored trigger style the trigger page knows is taken; any other keeps
// the card's own. The kept masks and the automatic trigger come from the
// block either way.
void QVX_InterfaceControlSetupTest::storedTriggerStyle()
{
    QFETCH(uint32_t, dwStored);
    QFETCH(bool, bTaken);
    QVERIFY(bOpen(0x1));
    QVX_SettingTrigger* poTrigger = m_poSettings->poGetTriggerSetting(0);
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SELECT);
    SetupRecord oRecord;
    QCOMPARE(oRecord.dwGatherDevices(*m_poSettings), 0u);
    QCOMPARE(oRecord.voTrigSetups.size(), 1);
    TrigSetup& roStored = oRecord.voTrigSetups[0];
    roStored.dwTrigStyle = dwStored;
    roStored.dwSelectTrigOR = 0x1;
    roStored.adwSingleChTrigOR[0] = 0x2;
    roStored.dwAutoTrigTimeout = 250;
    roStored.bAutoTrigEnabled = true;

    QCOMPARE(m_poControl->applySetupRecord(oRecord), 0u);
    QCOMPARE(poTrigger->dwTrigStyle, bTaken ? dwStored : QVX_SettingTrigger::STYLE_SELECT);
    QCOMPARE(poTrigger->dwSelectTrigOR, 0x1u);
    QCOMPARE(poTrigger->adwSingleChTrigOR.value(0), 0x2u);
    QCOMPARE(poTrigger->dwAutoTrigTimeout, 250u);
    QVERIFY(poTrigger->bAutoTrigEnabled);
}

void QVX_InterfaceControlSetupTest::attachedDigitalLines()
{
    // A hand-built card (the demo digitizer has no digital lines): two
    // analog inputs, input 1 on a path with the digital-bits feature, and
    // eight lines of which 4 and 6 are on (and 1, which input 0 would see).
    QVX_Device oDevice;
    oDevice.m_wAIChannels = 2;
    oDevice.m_wDIChannels = 8;
    QVX_DevAIChannel oAI0(1);
    QVX_DevAIChannel oAI1(2);
    QVX_DevAIChannel oCopy(oAI1);
    oAI1.vSetLinkedCopy(&oCopy);
    oAI1.vSetPathFeatures(0, QVX_DevAIChannel::FEAT_DIGITALBITS);
    oDevice.m_voAIChannels = {&oAI0, &oAI1};
    std::vector<std::unique_ptr<QVX_DevDIChannel>> voLines;
    for (int l = 0; l < 8; ++l)
    {
        voLines.push_back(std::make_unique<QVX_DevDIChannel>(10 + l));
        voLines.back()->vSetEnabled(l == 1 || l == 4 || l == 6);
        oDevice.m_voDIChannels.append(voLines.back().get());
    }
    oAI0.vSetDigitalBits(7);
    QVX_InterfaceControl::vCountAttachedDigitalLines(oDevice);
    QCOMPARE(oAI1.dwGetDigitalBits(), 2u);
    QCOMPARE(oCopy.dwGetDigitalBits(), 2u);
    QCOMPARE(oAI0.dwGetDigitalBits(), 7u);  // no feature: untouched

    // Channel 0 counts lines 0 to 3.
    oAI0.vSetPathFeatures(0, QVX_DevAIChannel::FEAT_DIGITALBITS);
    QVX_InterfaceControl::vCountAttachedDigitalLines(oDevice);
    QCOMPARE(oAI0.dwGetDigitalBits(), 1u);
}

QTEST_MAIN(QVX_InterfaceControlSetupTest)
#include "qvxinterfacecontrolsetup_test.moc"
