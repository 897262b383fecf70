// SPDX-License-Identifier: GPL-3.0-or-later
// The settings object's device side: detected and in-use lists, the
// per-device setting objects, master clock, loop permission, lock masks and
// the matching of a setup file's device entries to the cards in use.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/setupfile/setupdeviceentry.h"
#include "qvxe_source/qvxe_krvm_regs.h"

namespace {

// A detected card of the given type code and serial number with AI, AO and
// DI channel counts.
QVX_Device* poCard(uint32_t dwTypeCode, uint32_t dwSerial, uint16_t wAI = 0, uint16_t wAO = 0, uint16_t wDI = 0)
{
    auto* po = new QVX_Device();
    po->vSetType(dwTypeCode);
    po->vSetSerialNumber(dwSerial);
    po->m_wAIChannels = wAI;
    po->m_wAOChannels = wAO;
    po->m_wDIChannels = wDI;
    return po;
}

}  // namespace

// Every test works on the one settings instance, and cleanup() deletes it after each test function
// and each data row. A row therefore starts with empty lists, and card indexes count from 0 again.
class QVX_SettingsDevicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void detectedAndInUseLists();
    void lookupsBeyondTheLists();
    void deviceQuestions();
    void masterClock();
    void loopModeAllowed_data();
    void loopModeAllowed();
    void lockMasks();
    void matchSetupDevice_data();
    void matchSetupDevice();
    void matchNeverOffersAssignedCards();

private:
    QVX_Settings* poFill(const QVector<QVX_Device*>& voCards);
    QTemporaryDir m_oHome;
};

void QVX_SettingsDevicesTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    // Has to happen before the first poGetInstance(): QSettings::setPath() does not reach
    // QSettings objects that exist already, and the user's own configuration must neither sway the
    // tests nor be changed by them.
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QVX_SettingsDevicesTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

// Appends to what is already in use and clears nothing. A second call in the same test goes on
// counting: after one card from a first call, the next card gets index 1.
QVX_Settings* QVX_SettingsDevicesTest::poFill(const QVector<QVX_Device*>& voCards)
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    for (QVX_Device* poDevice : voCards) {
        po->vAddDetectedDevice(poDevice);
        po->vAddDevice(poDevice);
    }
    return po;
}

void QVX_SettingsDevicesTest::detectedAndInUseLists()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_Device* poA = poCard(0x22, 100, 8);
    QVX_Device* poB = poCard(0x7005, 101, 0, 0, 16);
    QVX_Device* poC = poCard(0x22, 102, 8);
    po->vAddDetectedDevice(poA);
    po->vAddDetectedDevice(poB);
    po->vAddDetectedDevice(poC);
    QCOMPARE(po->dwGetDetectedDeviceCount(), 3u);
    // Cards are taken into use in another order than they were detected. m_wIndex follows the
    // order of the vAddDevice() calls, so the card detected third gets 0 and the second gets 1.
    po->vAddDevice(poC);
    po->vAddDevice(poB);
    QCOMPARE(po->dwGetDeviceCount(), 2u);
    QCOMPARE(poC->m_wIndex, uint16_t(0));
    QCOMPARE(poB->m_wIndex, uint16_t(1));
    QCOMPARE(po->poGetDevice(1), poB);
    // Six settings per device, distinct objects.
    for (uint32_t i = 0; i < 2; ++i) {
        QVERIFY(po->poGetTimestampSetting(i));
        QVERIFY(po->poGetChMaskSetting(i));
        QVERIFY(po->poGetClkSetting(i));
        QVERIFY(po->poGetMemSetting(i));
        QVERIFY(po->poGetTriggerSetting(i));
        QVERIFY(po->poGetPulseGenSetting(i));
    }
    QVERIFY(po->poGetClkSetting(0) != po->poGetClkSetting(1));
    QVERIFY(po->poGetClkSetting(0) != po->poGetSettingClk());

    // One card is only detected and the other is also in use, so clearing the selection has to
    // cover the detected list as well.
    poA->m_bSelected = poB->m_bSelected = true;
    po->vClearDeviceSelection();
    QVERIFY(!poA->m_bSelected && !poB->m_bSelected);

    // poA is in no list but this one, so the test does not touch it after this call.
    po->vDeleteDetectedDevices();
    QCOMPARE(po->dwGetDetectedDeviceCount(), 0u);
    QVERIFY(!po->poGetDetectedDevice(0));
}

void QVX_SettingsDevicesTest::lookupsBeyondTheLists()
{
    QVX_Settings* po = poFill({poCard(0x22, 7, 4)});
    QVERIFY(!po->poGetDevice(1));
    QVERIFY(!po->poGetDetectedDevice(1));
    QVERIFY(!po->poGetClkSetting(1));
    // The largest index would be -1 as a signed number and slip past a check that only compares it
    // with the count.
    QVERIFY(!po->poGetTriggerSetting(0xFFFFFFFFu));
    QVERIFY(!po->poGetLinkarInstrument(0));
    auto* poInstrument = new LinkarInstrument();
    po->vAddLinkarInstrument(poInstrument);
    QCOMPARE(po->poGetLinkarInstrument(0), poInstrument);
    QVERIFY(!po->poGetLinkarInstrument(1));

    const QString sName = po->poGetDevice(0)->sGetName();
    QCOMPARE(po->poGetDeviceByName(sName), po->poGetDevice(0));
    QVERIFY(!po->poGetDeviceByName(sName.toLower()));
    QVERIFY(!po->poGetDeviceByName(sName + " "));
}

void QVX_SettingsDevicesTest::deviceQuestions()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // No card in use counts as a single device. All-digital is false here, although an empty list
    // holds no card that is not digital.
    QVERIFY(po->bSingleDevice());
    QVERIFY(!po->bAllDevicesDigital());
    QVERIFY(!po->bAnyDeviceHasPulseGenerator());
    QVERIFY(!po->bAnyTimestampEnabled());

    QVX_Device* poDigital = poCard(0x7005, 1, 0, 0, 16);
    poFill({poDigital});
    QVERIFY(po->bSingleDevice());
    QVERIFY(po->bAllDevicesDigital());
    // 0x7 sets bits 0 to 2 and leaves bit 3 clear; 0x8 sets bit 3 alone. Only the second value
    // reports a pulse generator, so that bit decides.
    poDigital->m_dwExtFeatures = 0x7;
    QVERIFY(!po->bAnyDeviceHasPulseGenerator());
    poDigital->m_dwExtFeatures = 0x8;
    QVERIFY(po->bAnyDeviceHasPulseGenerator());

    poFill({poCard(0x22, 2, 8)});
    QVERIFY(!po->bSingleDevice());
    QVERIFY(!po->bAllDevicesDigital());
    // Index 1 is the card just added. The first card's modes stay as they were, so the question
    // has to look at more than index 0.
    po->poGetTimestampSetting(1)->dwAvailTSModes = 0x10;
    QVERIFY(po->bAnyTimestampEnabled());
}

void QVX_SettingsDevicesTest::masterClock()
{
    QVX_Settings* po = poFill({poCard(0x22, 1, 4), poCard(0x22, 2, 4), poCard(0x22, 3, 4)});
    po->vSetMasterClkDevice(1);
    QCOMPARE(po->poGetMasterClkSetting(), po->poGetClkSetting(1));
    // Moving the master role must also take bMaster from the former card, so that one clock
    // setting at most carries it.
    po->vSetMasterClkDevice(2);
    QVERIFY(!po->poGetClkSetting(1)->bMaster);
    QVERIFY(po->poGetClkSetting(2)->bMaster);
    // Index 3 lies behind the last of three cards. The number is kept as given, but there is no
    // clock setting to return and no card remains master.
    po->vSetMasterClkDevice(3);
    QCOMPARE(po->dwGetMasterClkDevice(), 3u);
    QVERIFY(!po->poGetMasterClkSetting());
    for (uint32_t i = 0; i < 3; ++i)
        QVERIFY(!po->poGetClkSetting(i)->bMaster);
}

// Each value is streamed with the exact type of its column, hence the u and LL suffixes and the
// uint() casts; Qt Test stops on a mismatch.
void QVX_SettingsDevicesTest::loopModeAllowed_data()
{
    QTest::addColumn<int>("iDevices");
    QTest::addColumn<uint>("uMode");
    QTest::addColumn<qlonglong>("llGlobalLoops");
    QTest::addColumn<qlonglong>("llDevice0Loops");
    QTest::addColumn<bool>("bAllowed");
    // No card in use: the global memory setting answers.
    QTest::newRow("none, continuous, global loops") << 0 << 0x4000u << 5LL << 0LL << true;
    QTest::newRow("none, restart, no global loops") << 0 << 0x8000u << 0LL << 0LL << false;
    QTest::newRow("one card: its own memory") << 1 << 0x4000u << 0LL << 3LL << true;
    QTest::newRow("one card without loops") << 1 << 0x4000u << 3LL << 0LL << false;
    QTest::newRow("two cards: global memory") << 2 << 0x8000u << 2LL << 0LL << true;
    QTest::newRow("standard single") << 1 << uint(KRV_REP_STD_SINGLE) << 0LL << 0LL << true;
    QTest::newRow("fifo single") << 1 << uint(KRV_REP_FIFO_SINGLE) << 0LL << 0LL << false;
}

void QVX_SettingsDevicesTest::loopModeAllowed()
{
    QFETCH(int, iDevices);
    QFETCH(uint, uMode);
    QFETCH(qlonglong, llGlobalLoops);
    QFETCH(qlonglong, llDevice0Loops);
    QFETCH(bool, bAllowed);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    for (int i = 0; i < iDevices; ++i)
        poFill({poCard(0x22, 10 + i, 4)});
    po->poGetSettingMode()->dwMode = uMode;
    po->poGetSettingMem()->llLoops = llGlobalLoops;
    if (iDevices > 0)
        po->poGetMemSetting(0)->llLoops = llDevice0Loops;
    QCOMPARE(po->bLoopModeAllowed(), bAllowed);
}

void QVX_SettingsDevicesTest::lockMasks()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // Each slot gets a bit of its own, so a write to the wrong slot would show: slot 8 holds 1 <<
    // 8, which is 0x100.
    for (uint32_t i = 0; i < 9; ++i)
        po->vSetLockMask(i, 1u << i);
    // Slot 9 is one past the end. The write is dropped without a trace and reading the slot gives
    // 0.
    po->vSetLockMask(9, 0xFFFF);
    QCOMPARE(po->dwGetLockMask(8), 0x100u);
    QCOMPARE(po->dwGetLockMask(9), 0u);
    po->vClearLockMasks();
    for (int i = 0; i < 9; ++i)
        QCOMPARE(po->dwGetLockMask(i), 0u);
}

void QVX_SettingsDevicesTest::matchSetupDevice_data()
{
    // Cards in use: 0 type 0x22 SN1 (8 AI), 1 type 0x22 SN2 (8 AI), 2 type
    // 0x6011 (4 AO), 3 type 0x7005 (16 DI).
    QTest::addColumn<QString>("sName");
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("iAI");
    QTest::addColumn<int>("iAO");
    QTest::addColumn<int>("iDI");
    QTest::addColumn<uint>("uQuality");
    QTest::addColumn<QVector<uint32_t>>("voExpected");
    QTest::newRow("exact card among same type") << "#card1" << 0x22 << 8 << 0 << 0 << 0u << QVector<uint32_t>{1};
    QTest::newRow("same type") << "other SN9" << 0x22 << 8 << 0 << 0 << 1u << QVector<uint32_t>{0, 1};
    // 0x6001 and 0x6011 differ in bit 4 alone, which costs one step of quality: 2 instead of 1.
    QTest::newRow("bits 4-7 differ") << "other SN9" << 0x6001 << 0 << 4 << 0 << 2u << QVector<uint32_t>{2};
    QTest::newRow("bits 16-31 ignored too") << "x" << 0x16011 << 0 << 0 << 0 << 2u << QVector<uint32_t>{2};
    // 0x7105 differs from 0x7005 in bit 8, too much for a type match. What is left is the kind,
    // and for that 4 digital inputs match a card with 16.
    QTest::newRow("same kind: digital input") << "x" << 0x7105 << 0 << 0 << 4 << 3u << QVector<uint32_t>{3};
    // The entry has analog inputs, outputs and digital inputs at once; the analog inputs decide,
    // so the output card and the digital card are not offered.
    QTest::newRow("same kind: digitizer") << "x" << 0x4410 << 2 << 1 << 1 << 3u << QVector<uint32_t>{0, 1};
    QTest::newRow("any card") << "x" << 0x5501 << 0 << 0 << 0 << 4u << QVector<uint32_t>{0, 1, 2, 3};
}

void QVX_SettingsDevicesTest::matchSetupDevice()
{
    QFETCH(QString, sName);
    QFETCH(int, lType);
    QFETCH(int, iAI);
    QFETCH(int, iAO);
    QFETCH(int, iDI);
    QFETCH(uint, uQuality);
    QFETCH(QVector<uint32_t>, voExpected);
    QVX_Settings* po =
        poFill({poCard(0x22, 1, 8), poCard(0x22, 2, 8), poCard(0x6011, 3, 0, 4), poCard(0x7005, 4, 0, 0, 16)});
    po->poGetDevice(0)->m_sName = "kept";
    if (sName == "#card1")
        sName = po->poGetDevice(1)->sGetName();
    SetupDeviceEntry oEntry;
    oEntry.sName = sName;
    oEntry.sUserName = "Rig A";
    oEntry.lType = lType;
    oEntry.wAIChannels = uint16_t(iAI);
    oEntry.wAOChannels = uint16_t(iAO);
    oEntry.wDIChannels = uint16_t(iDI);
    // Both outputs start with values no match gives. They have to be overwritten, not appended to
    // or left alone.
    QVector<uint32_t> voCandidates{99};
    uint32_t dwQuality = 77;
    QCOMPARE(po->dwMatchSetupDevice(oEntry, {}, voCandidates, dwQuality), uQuality);
    QCOMPARE(dwQuality, uQuality);
    QCOMPARE(voCandidates, voExpected);
    // Only an exact match hands the entry's user name to the card. Card 0 never matches exactly,
    // so its name must survive in every row.
    QCOMPARE(po->poGetDevice(1)->m_sName, QString(uQuality == 0 ? "Rig A" : ""));
    QCOMPARE(po->poGetDevice(0)->m_sName, QString("kept"));
}

void QVX_SettingsDevicesTest::matchNeverOffersAssignedCards()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    SetupDeviceEntry oEntry;
    oEntry.lType = 0x22;
    oEntry.wAIChannels = 8;
    QVector<uint32_t> voCandidates{5};
    uint32_t dwQuality = 0;
    // No card in use.
    QCOMPARE(po->dwMatchSetupDevice(oEntry, {}, voCandidates, dwQuality), 5u);
    QVERIFY(voCandidates.isEmpty());

    poFill({poCard(0x22, 1, 8), poCard(0x22, 2, 8)});
    oEntry.sName = po->poGetDevice(0)->sGetName();
    // The exact card is taken already: the same-type pass offers the other.
    QCOMPARE(po->dwMatchSetupDevice(oEntry, {0}, voCandidates, dwQuality), 1u);
    QCOMPARE(voCandidates, QVector<uint32_t>{1});
    QVERIFY(po->poGetDevice(0)->m_sName.isEmpty());
    // With both cards assigned nothing is left. The result is 5, and the candidate from the call
    // before must be gone.
    QCOMPARE(po->dwMatchSetupDevice(oEntry, {0, 1}, voCandidates, dwQuality), 5u);
    QVERIFY(voCandidates.isEmpty());
}

QTEST_GUILESS_MAIN(QVX_SettingsDevicesTest)
#include "qvxsettingsdevices_test.moc"
