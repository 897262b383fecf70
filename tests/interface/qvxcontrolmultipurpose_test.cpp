// SPDX-License-Identifier: GPL-3.0-or-later
// Conflicts of the multi-purpose lines on setting fixtures: one table per
// kind of changed setting. The fixture card has two external trigger lines
// in slots 0 and 1 before its two multi-purpose lines in slots 2 and 3, so
// a mask rule that counts slots instead of lines removes the wrong sources.
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "interface/qvx_control.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interface.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "tests/interface/qvxcontroltestaccess.h"
#include "tests/support/qvx_testpaths.h"

namespace {
// Capability bits of a trigger source slot.
constexpr uint32_t kExtLine = 0x8000;
constexpr uint32_t kXio = 0x40000000;
constexpr uint32_t kMultiPurpose = 0x20000000;
constexpr uint32_t kDigitalLine = 0x2000000;
constexpr uint32_t kClockOut = 0x100000;
// Mode bits.
constexpr uint32_t kModeTrigOut = 0x2;
constexpr uint32_t kModeRunState = 0x100;
constexpr uint32_t kModeClock = 0x100000;
// Mask bits: external lines 0 and 1, multi-purpose lines 0 and 1.
constexpr uint32_t kExt0 = 0x2;
constexpr uint32_t kExt1 = 0x4;
constexpr uint32_t kXio0 = 0x100;
constexpr uint32_t kXio1 = 0x200;

// Emissions, as bits.
constexpr int kSigTrig = 1;
// Each signal has its own bit, so a row can state the expected set as one number, for example 1 |
// 2 | 8 = 11 for trigger, clock and pulse generator.
constexpr int kSigClock = 2;
constexpr int kSigChMask = 4;
constexpr int kSigPulse = 8;
}  // namespace

// Each test function is a one-line call of vRun() with the type of the changed setting; Qt Test
// pairs it with the _data function of the same name. The tables share their columns, so one body
// can check all four.
class QVX_ControlMultiPurposeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void channelMaskChanged_data();
    void channelMaskChanged() { vRun(QVX_SettingObject::TYPE_CHMASK); }
    void clockChanged_data();
    void clockChanged() { vRun(QVX_SettingObject::TYPE_CLOCK); }
    void triggerChanged_data();
    void triggerChanged() { vRun(QVX_SettingObject::TYPE_TRIGGER); }
    void pulseGenChanged_data();
    void pulseGenChanged() { vRun(QVX_SettingObject::TYPE_PULSEGENERATOR); }

private:
    // Adds the columns for all four tables. Rows are filled by position, so a new or moved column
    // means changing each row and the QFETCH list in vRun().
    static void vColumns();
    void vRun(uint32_t dwType);

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlMultiPurposeTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolmultipurpose";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
}

void QVX_ControlMultiPurposeTest::init()
{
    // No hardware is selected here. The card is a fixture that vRun() adds to the settings, which
    // is why cleanup() has no engine to close.
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
}

void QVX_ControlMultiPurposeTest::cleanup()
{
    delete m_poControl;
    delete m_poInterface;
    QVX_Settings::vDeleteInstance();
}

void QVX_ControlMultiPurposeTest::vColumns()
{
    QTest::addColumn<bool>("bLines");        // the card has the two multi-purpose lines
    QTest::addColumn<uint>("dwCardType");
    QTest::addColumn<uint>("dwOr");          // trigger OR mask before
    QTest::addColumn<uint>("dwModes2");      // modes of slot 2 (line 0, can output the clock)
    QTest::addColumn<uint>("dwModes3");      // modes of slot 3 (line 1)
    QTest::addColumn<bool>("bClkOut");       // clock output of the card (and master) before
    QTest::addColumn<uint>("dwExpOr");
    QTest::addColumn<uint>("dwExpModes2");
    QTest::addColumn<uint>("dwExpModes3");
    QTest::addColumn<bool>("bExpClkOut");
    QTest::addColumn<uint>("dwExpDigital");  // requested DI and DO word 0 after (0xFF before)
    QTest::addColumn<bool>("bExpPulse1");    // pulse generator 1 enabled after (on before)
    QTest::addColumn<int>("lExpSignals");
}

void QVX_ControlMultiPurposeTest::channelMaskChanged_data()
{
    vColumns();
    // 0x2 | 0x4 | 0x100 | 0x200 = 0x306; removing the two multi-purpose lines must leave 0x6.
    const uint32_t dwAll = kExt0 | kExt1 | kXio0 | kXio1;
    // Slot 2 loses its trigger output but keeps the clock mode bit, although the clock output
    // itself is switched off. The channel mask is the setting that changed, so it keeps 0xFF and
    // its signal is missing from the expected set.
    QTest::newRow("lines leave the trigger, external lines stay")
        << true << 0u << dwAll << (kModeTrigOut | kModeClock) << kModeRunState << true << (kExt0 | kExt1)
        << kModeClock << 0u << false << 0xFFu << false << (kSigTrig | kSigClock | kSigPulse);
    // The requested DO word is 0xFF and still nothing is taken away: on this card type the request
    // alone does not occupy the lines. The three signals are emitted even so.
    QTest::newRow("shared outputs: only enabled DO channels count")
        << true << 0x40u << dwAll << kModeTrigOut << kModeRunState << true << dwAll << kModeTrigOut
        << kModeRunState << true << 0xFFu << true << (kSigTrig | kSigClock | kSigPulse);
    QTest::newRow("card without lines emits its three signals")
        << false << 0u << dwAll << kModeTrigOut << 0u << true << dwAll << kModeTrigOut << 0u << true << 0xFFu
        << true << (kSigTrig | kSigClock | kSigPulse);
}

void QVX_ControlMultiPurposeTest::clockChanged_data()
{
    vColumns();
    QTest::newRow("clock output on takes line 0 and the digital channels")
        << true << 0u << kXio0 << kModeTrigOut << kModeRunState << true << kXio0 << kModeClock << kModeRunState
        << true << 0u << true << (kSigTrig | kSigChMask | kSigPulse);
    // Without the trigger output bit vRun() switches the clock output off. Just the clock bit
    // leaves slot 2; the run state bit beside it has to survive.
    QTest::newRow("clock output off frees the line")
        << true << 0u << 0u << (kModeClock | kModeRunState) << 0u << false << 0u << kModeRunState << 0u << false
        << 0xFFu << true << (kSigTrig | kSigChMask | kSigPulse);
    QTest::newRow("card without lines: nothing")
        << false << 0u << 0u << kModeTrigOut << 0u << true << 0u << kModeTrigOut << 0u << true << 0xFFu << true
        << 0;
}

void QVX_ControlMultiPurposeTest::triggerChanged_data()
{
    vColumns();
    // The changed trigger setting wins: its mode bit stays, while the clock output and the digital
    // channels give way. Pulse generator 1 belongs to the other line and stays on.
    QTest::newRow("trigger output on the clock line ends the clock output")
        << true << 0u << 0u << kModeTrigOut << 0u << true << 0u << kModeTrigOut << 0u << false << 0u << true
        << (kSigClock | kSigChMask | kSigPulse);
    QTest::newRow("line 1 as trigger input switches its pulse generator off")
        << true << 0u << kXio1 << kModeClock << 0u << false << kXio1 << kModeClock << 0u << true << 0u << false
        << (kSigClock | kSigChMask | kSigPulse);
    QTest::newRow("free lines keep the clock output of the mode bit")
        << true << 0u << 0u << kModeClock << 0u << false << 0u << kModeClock << 0u << true << 0xFFu << true
        << kSigClock;
    // 0xFF without the two lowest bits is 0xFC. The DI word keeps 0xFF, which vRun() handles as a
    // special case.
    QTest::newRow("shared outputs: the line's DO bits go, the DI mask stays")
        << true << 0x40u << 0u << 0u << 0u << false << 0u << 0u << 0u << false << 0xFCu << true << int(kSigClock);
    QTest::newRow("digital card: nothing")
        << true << 0x7000u << kXio0 << kModeTrigOut << 0u << true << kXio0 << kModeTrigOut << 0u << true << 0xFFu
        << true << 0;
}

void QVX_ControlMultiPurposeTest::pulseGenChanged_data()
{
    vColumns();
    QTest::newRow("every line loses its other output functions")
        << true << 0u << kXio0 << (kModeTrigOut | kModeClock | 0x1) << kModeRunState << true << kXio0 << 0x1u
        << 0u << false << 0u << true << (kSigTrig | kSigChMask | kSigClock);
    // The digital words are cleared here although no signal tells about it, so the state and the
    // signals have to be checked separately.
    QTest::newRow("card without lines: masks cleared, nothing emitted")
        << false << 0u << 0u << kModeTrigOut << 0u << true << 0u << kModeTrigOut << 0u << true << 0u << true << 0;
}

void QVX_ControlMultiPurposeTest::vRun(uint32_t dwType)
{
    QFETCH(bool, bLines);
    QFETCH(uint, dwCardType);
    QFETCH(uint, dwOr);
    QFETCH(uint, dwModes2);
    QFETCH(uint, dwModes3);
    QFETCH(bool, bClkOut);
    QFETCH(uint, dwExpOr);
    QFETCH(uint, dwExpModes2);
    QFETCH(uint, dwExpModes3);
    QFETCH(bool, bExpClkOut);
    QFETCH(uint, dwExpDigital);
    QFETCH(bool, bExpPulse1);
    QFETCH(int, lExpSignals);

    QVX_Device* poCard = poAddTestCard(m_poSettings, 4, 0, 0, 0);
    poCard->m_dwType = dwCardType;
    // The card is made its own clock master, so the card's clock setting and the master's are one
    // object, as checked below, and one vSetClkOut() sets up both.
    m_poSettings->vSetMasterClkDevice(0);
    QVX_SettingTrigger* poTrig = m_poSettings->poGetTriggerSetting(0);
    QVX_SettingClk* poClk = m_poSettings->poGetClkSetting(0);
    QVX_SettingChMask* poMask = m_poSettings->poGetChMaskSetting(0);
    QVX_SettingPulseGenerator* poPulse = m_poSettings->poGetPulseGenSetting(0);
    QVERIFY(poTrig && poClk && poMask && poPulse);
    QCOMPARE(m_poSettings->poGetMasterClkSetting(), poClk);

    poTrig->adwSrcInfo[0] = kExtLine;
    poTrig->adwSrcInfo[1] = kExtLine;
    // For a card without lines slots 2 and 3 get no capability bits here, but their modes are
    // still filled in below, so the rows can show that those are left alone.
    if (bLines) {
        poTrig->adwSrcInfo[2] = kXio | kMultiPurpose | kDigitalLine | kClockOut;
        poTrig->adwSrcInfo[3] = kXio | kMultiPurpose | kDigitalLine;
    }
    poTrig->dwTrigOR = dwOr;
    poTrig->adwSrcOutModes[2] = dwModes2;
    poTrig->adwSrcOutModes[3] = dwModes3;
    poClk->vSetClkOut(bClkOut);
    poMask->adwDIMask[0] = 0xFF;
    poMask->adwDOMask[0] = 0xFF;
    poPulse->aoGenerator[0].bEnabled = true;
    poPulse->aoGenerator[1].bEnabled = true;

    // The spies are attached after the fixture is filled, so they record what the call under test
    // emits.
    QSignalSpy oTrig(m_poControl, &QVX_Control::sigTrigObjUpdated);
    QSignalSpy oClock(m_poControl, &QVX_Control::sigClockObjUpdated);
    QSignalSpy oChMask(m_poControl, &QVX_Control::sigChMaskObjUpdated);
    QSignalSpy oPulse(m_poControl, &QVX_Control::sigPulseGenObjUpdated);

    // The clock change is announced after the panel switched the output.
    if (dwType == QVX_SettingObject::TYPE_CLOCK)
        poClk->vSetClkOut(dwModes2 & kModeTrigOut);
    // The channel mask is the default, so TYPE_CHMASK needs no branch of its own.
    QVX_SettingObject* poChanged = poMask;
    if (dwType == QVX_SettingObject::TYPE_CLOCK)
        poChanged = poClk;
    else if (dwType == QVX_SettingObject::TYPE_TRIGGER)
        poChanged = poTrig;
    else if (dwType == QVX_SettingObject::TYPE_PULSEGENERATOR)
        poChanged = poPulse;
    // The slot is called directly and the checks follow without an event loop, so its changes and
    // signals have to be complete on return.
    m_poControl->slMultiPurposeChanged(0, poChanged);

    QCOMPARE(poTrig->dwTrigOR, dwExpOr);
    QCOMPARE(poTrig->adwSrcOutModes[2], dwExpModes2);
    QCOMPARE(poTrig->adwSrcOutModes[3], dwExpModes3);
    QCOMPARE(poClk->bIsClkOut(), bExpClkOut);
    QCOMPARE(poMask->adwDOMask[0], dwExpDigital);
    // Only the shared-output rule touches the DO mask alone.
    QCOMPARE(poMask->adwDIMask[0], dwExpDigital == 0xFCu ? 0xFFu : dwExpDigital);
    QCOMPARE(poPulse->aoGenerator[1].bEnabled, bExpPulse1);
    const int lSignals = (oTrig.count() ? kSigTrig : 0) | (oClock.count() ? kSigClock : 0) |
                         (oChMask.count() ? kSigChMask : 0) | (oPulse.count() ? kSigPulse : 0);
    QCOMPARE(lSignals, lExpSignals);
    // A signal may come once at most, however many lines were changed, and its first argument must
    // be false. The argument is read only if there was an emission, as an empty spy has no entry
    // 0.
    for (QSignalSpy* poSpy : {&oTrig, &oClock, &oChMask, &oPulse}) {
        QVERIFY(poSpy->count() <= 1);
        if (poSpy->count())
            QCOMPARE(poSpy->at(0).at(0).toBool(), false);
    }
}

QTEST_MAIN(QVX_ControlMultiPurposeTest)
#include "qvxcontrolmultipurpose_test.moc"
