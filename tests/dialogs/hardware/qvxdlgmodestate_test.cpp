// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition mode page's state as setup files keep it: what reading it
// takes from every page, a round trip into a fresh page per page family, the
// per-card view and locks on restore, clamping of stored values, and the
// trigger position kept for the next segment change.
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "settings/setupfile/modeinputsetup.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "widgets/choosers/splitbutton.h"

namespace {

using Fix = QVX_SetupPageFixture;

// Puts one memory setting into a known start state. The limits and step sizes are written before
// the vSet calls, so anything those calls check against is already in place. Sizes sit on the step
// of 16 and stay far below the upper limit of 1 << 20, which leaves the tests room to raise them.
void vOpenLimits(QVX_SettingMem &o)
{
    o.dwMinMem = o.dwMinSegment = o.dwMinPost = 16;
    o.dwMinSegPre = o.dwMinDerivedPre = 0;
    o.dwMemStepsize = o.dwSegmentStepsize = o.dwPostStepsize = o.dwSegPreStepsize = o.dwDerivedPreStepsize = 16;
    o.llMaxMem = o.llMaxSegment = o.llMaxPost = o.llMaxPretrigger = o.llMaxDerivedPre = 1 << 20;
    o.llMaxLoops = 1000;
    o.dwMinAverage = 1;
    o.llMaxAverage = 256;
    o.dwMemFlags = 0x3F;
    o.vSetMemSize(16384);
    o.vSetSegmentSize(4096);
    o.vSetPostTrigger(8192);
    o.vSetPretrigger(1024);
    // Set beside the segment pretrigger of 1024, which is a separate value. For Single this one
    // counts: 8192 before and 8192 after the trigger fill the memory of 16384.
    o.llDerivedPre = 8192;
}

// Every field by name, so a mismatch names the field.
QList<QPair<QString, qint64>> loFields(const ModeDialogState &o)
{
    // Casting each member to qint64 gives flags, counts and sizes one type, and the fixed order
    // lets two results be compared entry by entry. A field added to the state but not here would
    // go unchecked by the round trip.
    return {
        {"IndivSetting", qint64(o.IndivSetting)},
        {"LockPreStdSingle", qint64(o.LockPreStdSingle)},
        {"LockPostStdSingle", qint64(o.LockPostStdSingle)},
        {"LockPreStdMulti", qint64(o.LockPreStdMulti)},
        {"LockPostStdMulti", qint64(o.LockPostStdMulti)},
        {"LockPreFIFOMulti", qint64(o.LockPreFIFOMulti)},
        {"LockPostFIFOMulti", qint64(o.LockPostFIFOMulti)},
        {"SampleTimeState", qint64(o.SampleTimeState)},
        {"MemStdSingle", qint64(o.MemStdSingle)},
        {"PreStdSingle", qint64(o.PreStdSingle)},
        {"SampleTimeStateMulti", qint64(o.SampleTimeStateMulti)},
        {"SegmentStdMulti", qint64(o.SegmentStdMulti)},
        {"PreStdMulti", qint64(o.PreStdMulti)},
        {"NumSegmentsStdMulti", qint64(o.NumSegmentsStdMulti)},
        {"ABADividerStdMulti", qint64(o.ABADividerStdMulti)},
        {"SampleTimeStateGate", qint64(o.SampleTimeStateGate)},
        {"MemStdGate", qint64(o.MemStdGate)},
        {"PreStdGate", qint64(o.PreStdGate)},
        {"PostStdGate", qint64(o.PostStdGate)},
        {"SampleTimeStateStdAvg", qint64(o.SampleTimeStateStdAvg)},
        {"LockPreStdAvg", qint64(o.LockPreStdAvg)},
        {"LockPostStdAvg", qint64(o.LockPostStdAvg)},
        {"SegmentStdAvg", qint64(o.SegmentStdAvg)},
        {"PreStdAvg", qint64(o.PreStdAvg)},
        {"NumSegmentsStdAvg", qint64(o.NumSegmentsStdAvg)},
        {"NumAveragesStdAvg", qint64(o.NumAveragesStdAvg)},
        {"SampleTimeStateStdBoxcar", qint64(o.SampleTimeStateStdBoxcar)},
        {"LockPreStdBoxcar", qint64(o.LockPreStdBoxcar)},
        {"LockPostStdBoxcar", qint64(o.LockPostStdBoxcar)},
        {"SegmentStdBoxcar", qint64(o.SegmentStdBoxcar)},
        {"PreStdBoxcar", qint64(o.PreStdBoxcar)},
        {"NumSegmentsStdBoxcar", qint64(o.NumSegmentsStdBoxcar)},
        {"NumAveragesStdBoxcar", qint64(o.NumAveragesStdBoxcar)},
        {"SampleTimeStateFIFO", qint64(o.SampleTimeStateFIFO)},
        {"MemFIFOSingle", qint64(o.MemFIFOSingle)},
        {"PreFIFOSingle", qint64(o.PreFIFOSingle)},
        {"SampleTimeStateFIFOMonitor", qint64(o.SampleTimeStateFIFOMonitor)},
        {"MemFIFOSingleMonitor", qint64(o.MemFIFOSingleMonitor)},
        {"PreFIFOSingleMonitor", qint64(o.PreFIFOSingleMonitor)},
        {"SampleTimeStateFIFOMulti", qint64(o.SampleTimeStateFIFOMulti)},
        {"SegmentFIFOMulti", qint64(o.SegmentFIFOMulti)},
        {"PreFIFOMulti", qint64(o.PreFIFOMulti)},
        {"NumSegmentsFIFOMulti", qint64(o.NumSegmentsFIFOMulti)},
        {"ABADividerFIFOMulti", qint64(o.ABADividerFIFOMulti)},
        {"SampleTimeStateFIFOGate", qint64(o.SampleTimeStateFIFOGate)},
        {"NumGatesFIFOGate", qint64(o.NumGatesFIFOGate)},
        {"PreFIFOGate", qint64(o.PreFIFOGate)},
        {"PostFIFOGate", qint64(o.PostFIFOGate)},
        {"LockPreFIFOAvg", qint64(o.LockPreFIFOAvg)},
        {"LockPostFIFOAvg", qint64(o.LockPostFIFOAvg)},
        {"SegmentFIFOAvg", qint64(o.SegmentFIFOAvg)},
        {"PreFIFOAvg", qint64(o.PreFIFOAvg)},
        {"NumSegmentsFIFOAvg", qint64(o.NumSegmentsFIFOAvg)},
        {"NumAveragesFIFOAvg", qint64(o.NumAveragesFIFOAvg)},
        {"SampleTimeStateFIFOAvg", qint64(o.SampleTimeStateFIFOAvg)},
        {"LockPreFIFOBoxcar", qint64(o.LockPreFIFOBoxcar)},
        {"LockPostFIFOBoxcar", qint64(o.LockPostFIFOBoxcar)},
        {"SegmentFIFOBoxcar", qint64(o.SegmentFIFOBoxcar)},
        {"PreFIFOBoxcar", qint64(o.PreFIFOBoxcar)},
        {"NumSegmentsFIFOBoxcar", qint64(o.NumSegmentsFIFOBoxcar)},
        {"NumAveragesFIFOBoxcar", qint64(o.NumAveragesFIFOBoxcar)},
        {"SampleTimeStateFIFOBoxcar", qint64(o.SampleTimeStateFIFOBoxcar)}
};
}

// The modes are single bits, so the sum of the modes offered is their OR. The modes passed to
// poPage() in this test, such as 0x8 or 0x800000, are each one bit of this mask.
constexpr uint32_t kAllModes = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x20000 | 0x200000 | 0x800000 |
                               0x1000000 | 0x2000000;

}  // namespace

// Each test slot builds its own fixture and page through poPage(), so no card values carry over
// from one data row to the next. The fixture owns the settings, the page works on them, and the
// tests compare what the page reports with what the card holds.
class QVX_DlgModeStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void perCardViewAndLocks();
    void restoreRunsNoValueSlotAndClamps();
    void fifoAbaRatioFollowsRestore();

private:
    // The result belongs to m_poPage and is valid until the next poPage(), poFreshPage() or
    // cleanup(). A caller that asks for another page must take the new pointer and look up its
    // widgets again.
    QVX_DlgModeSettings *poPage(uint32_t dwMode, int lCards = 1);
    // A fresh page on the same cards, loaded as the program loads it.
    QVX_DlgModeSettings *poFreshPage();
    // "name=value": a memory box takes the count, a spin box the value, a
    // lock is clicked, a sample/time switch changes to the state.
    void vDo(const QString &sStep);

    // Declared before the page, so that the page, destroyed in reverse order, goes before the
    // settings it was built on.
    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgModeSettings> m_poPage;
};

// Qt Test calls this after each test function and after each data row. The page goes first because
// it was built on the fixture's settings.
void QVX_DlgModeStateTest::cleanup()
{
    m_poPage.reset();
    m_poFix.reset();
}

QVX_DlgModeSettings *QVX_DlgModeStateTest::poPage(uint32_t dwMode, int lCards)
{
    m_poFix = std::make_unique<Fix>();
    QVX_Settings *poSettings = m_poFix->poSettings();
    // The card is added first in each pass, since the clock, input and memory calls then address
    // it by its index i.
    for (int i = 0; i < lCards; ++i) {
        m_poFix->poAddCard();
        m_poFix->poPllClock(static_cast<uint32_t>(i));
        m_poFix->vEnableInput(static_cast<uint32_t>(i));
        vOpenLimits(*poSettings->poGetMemSetting(static_cast<uint32_t>(i)));
    }
    // The setting without a card index is an object of its own and gets the same limits as the
    // cards, so the page meets the same ranges in either place.
    vOpenLimits(*poSettings->poGetSettingMem());
    QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    poMode->dwAvailModes = kAllModes;
    poMode->dwMode = dwMode;
    // The divider starts at 4 within 2 to 64, so the 8 that the "aba" row enters is a legal value
    // and differs from the start.
    poMode->dwMinABADivider = 2;
    poMode->dwMaxABADivider = 64;
    poMode->dwABADivider = 4;
    poSettings->m_bAskForTimestampAct = false;
    poSettings->m_bSetTimestampAct = false;
    return poFreshPage();
}

// Replaces only the page. The fixture and its cards stay, so pointers to card settings remain
// valid and the cards keep their values, while the widgets start anew.
QVX_DlgModeSettings *QVX_DlgModeStateTest::poFreshPage()
{
    // Without this reset the assignment below would construct the new page while the old one still
    // existed, and two pages would work on the same settings for a moment.
    m_poPage.reset();
    m_poPage = std::make_unique<QVX_DlgModeSettings>(m_poFix->poSettings());
    m_poPage->slUpdate(true);
    return m_poPage.get();
}

// Finds the widget by its object name and lets its type decide what the value does. A step without
// "=", as the locks use, has no second part and yields the value 0, which a click ignores. A
// failed check leaves only this helper; the calling test goes on with its next step.
void QVX_DlgModeStateTest::vDo(const QString &sStep)
{
    const QStringList ls = sStep.split('=');
    QWidget *po = m_poPage->findChild<QWidget *>(ls.at(0));
    QVERIFY2(po, qPrintable(ls.at(0)));
    const qint64 llValue = ls.value(1).toLongLong();
    // The first matching cast wins, so a widget that fits two of these types is handled by the
    // earlier branch. Keep the more special types ahead of the general ones.
    if (auto *poBox = qobject_cast<QVX_MemComboSpinBox *>(po)) {
        poBox->slSetSampleValue(llValue);
    } else if (auto *poSpin = qobject_cast<QDoubleSpinBox *>(po)) {
        poSpin->setValue(static_cast<double>(llValue));
    } else if (auto *poInt = qobject_cast<QSpinBox *>(po)) {
        poInt->setValue(static_cast<int>(llValue));
    } else if (auto *poSwitch = qobject_cast<SplitButton *>(po)) {
        poSwitch->slSetState(static_cast<int>(llValue));
        // Emitted by hand once the state is set, so the slots connected to the signal run with the
        // new state already in the switch.
        Q_EMIT poSwitch->sigStateChanged(static_cast<int>(llValue));
    } else if (auto *poLock = qobject_cast<QToolButton *>(po)) {
        poLock->click();
    }
}

// Each row names a mode bit and the steps to run on its page. The steps run in the order listed,
// which matters where a lock stands between two values.
void QVX_DlgModeStateTest::roundTrip_data()
{
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<QStringList>("lsSteps");
    // The pretrigger is set to 2048 and locked before the memory changes to 8192, so the memory
    // change happens under the lock.
    QTest::newRow("single, pre locked") << 0x1u
                                        << QStringList{"poComboSpinBoxPre=2048", "poToolButtonPreFixed",
                                                       "poComboSpinBoxMem=8192"};
    // Here the lock comes before the memory grows, and the switch comes last, so the state is read
    // while the page displays times.
    QTest::newRow("single, post locked, time") << 0x1u
                                               << QStringList{"poToolButtonPostFixed", "poComboSpinBoxMem=32768",
                                                              "poButtonSampleToTime=1"};
    QTest::newRow("aba") << 0x8u
                         << QStringList{"poComboSpinBoxSegmentMulti=8192", "poComboSpinBoxPreMulti=1024",
                                        "poSpinBoxLoopMulti=3", "poSpinBoxDivABA=8", "poToolButtonPostFixedMulti"};
    // Gate enters its pretrigger and posttrigger separately: 512 + 1024 need not add up to the
    // memory of 8192, so all three must survive on their own.
    QTest::newRow("gate") << 0x4u
                          << QStringList{"poComboSpinBoxMemGate=8192", "poComboSpinBoxPreGate=512",
                                         "poComboSpinBoxPostGate=1024", "poButtonSampleToTimeGate=1"};
    QTest::newRow("average") << 0x20000u
                             << QStringList{"poComboSpinBoxSegmentAverage=2048", "poSpinBoxLoopAverage=2",
                                            "poSpinBoxNumAverages=16", "poToolButtonPreFixedAverage"};
    QTest::newRow("boxcar") << 0x800000u
                            << QStringList{"poComboSpinBoxSegmentBoxcar=4096", "poSpinBoxNumAveragesBoxcar=4",
                                           "poToolButtonPostFixedBoxcar"};
    QTest::newRow("fifo multi") << 0x20u
                                << QStringList{"poComboSpinBoxSegmentMultiFIFO=2048",
                                               "poComboSpinBoxPreMultiFIFO=512", "poSpinBoxLoopMultiFIFO=5",
                                               "poToolButtonPreFixedMultiFIFO", "poButtonSampleToTimeMultiFIFO=1"};
    QTest::newRow("fifo gate") << 0x40u
                               << QStringList{"poSpinBoxLoopGateFIFO=7", "poComboSpinBoxPreGateFIFO=256",
                                              "poComboSpinBoxPostGateFIFO=2048"};
    QTest::newRow("fifo single") << 0x10u << QStringList{"poComboSpinBoxMemFIFO=65536", "poComboSpinBoxPreFIFO=64"};
}

// Runs the steps on a first page, keeps its state and a copy of the card, then applies that state
// to a second page. Both the state read back and the card must match, which shows that the restore
// fills the widgets and also reaches the settings.
void QVX_DlgModeStateTest::roundTrip()
{
    QFETCH(uint, dwMode);
    QFETCH(QStringList, lsSteps);
    QVX_DlgModeSettings *po = poPage(dwMode);
    for (const QString &s : lsSteps)
        vDo(s);
    QVX_SettingMem *poCard = m_poFix->poSettings()->poGetMemSetting(0);
    // A copy by value: poCard points at the live setting, which the later restore writes to, so
    // comparing through the pointer alone would compare the card with itself.
    const QVX_SettingMem oCard = *poCard;
    const ModeDialogState oState = po->oGetDialogState();
    // Reading changes nothing.
    QCOMPARE(loFields(po->oGetDialogState()), loFields(oState));
    QCOMPARE(poCard->llMemSize, oCard.llMemSize);

    po = poFreshPage();
    po->vSetDialogState(oState);
    QCOMPARE(loFields(po->oGetDialogState()), loFields(oState));
    // The mode was applied: the card holds what the first page left.
    QCOMPARE(poCard->llMemSize, oCard.llMemSize);
    QCOMPARE(poCard->llSegmentSize, oCard.llSegmentSize);
    QCOMPARE(poCard->llPostTrigger, oCard.llPostTrigger);
    // Applying Single puts its pretrigger into the segment pretrigger too.
    QCOMPARE(qint64(poCard->dwPretrigger), dwMode == 0x1 ? oState.PreStdSingle : qint64(oCard.dwPretrigger));
    QCOMPARE(poCard->llLoops, oCard.llLoops);
}

// One state object is carried through all steps and changed a field at a time, so each check
// depends on the field changed just before it.
void QVX_DlgModeStateTest::perCardViewAndLocks()
{
    // One card: the per-card view stays off.
    QVX_DlgModeSettings *po = poPage(0x1);
    ModeDialogState oState = po->oGetDialogState();
    oState.IndivSetting = true;
    po->vSetDialogState(oState);
    QVERIFY(!Fix::poChild<QPushButton>(po, "poButtonIndivSettings")->isChecked());

    // Two cards: on, with the table.
    po = poPage(0x1, 2);
    // The state still has IndivSetting set from the page with one card. Only the number of cards
    // differs now, and that decides whether the view comes on.
    po->vSetDialogState(oState);
    QVERIFY(Fix::poChild<QPushButton>(po, "poButtonIndivSettings")->isChecked());
    QCOMPARE(Fix::poChild<QTableWidget>(po, "poTableMode")->rowCount(), 2);
    QVERIFY(po->oGetDialogState().IndivSetting);

    // Neither lock stored: the checked lock stays.
    Fix::poChild<QToolButton>(po, "poToolButtonPreFixed")->click();
    // Single has three lock buttons but only two lock fields, so both false cannot tell a memory
    // lock from no lock. The restore then leaves the buttons alone instead of releasing the
    // pretrigger lock.
    oState.LockPreStdSingle = oState.LockPostStdSingle = false;
    po->vSetDialogState(oState);
    QVERIFY(Fix::poChild<QToolButton>(po, "poToolButtonPreFixed")->isChecked());
    QVERIFY(!Fix::poChild<QToolButton>(po, "poToolButtonMemFixed")->isChecked());
    // A stored post lock replaces it.
    oState.LockPostStdSingle = true;
    // Only the post flag is true now. The locks exclude each other, so checking this one must also
    // release the pretrigger lock clicked earlier.
    po->vSetDialogState(oState);
    QVERIFY(Fix::poChild<QToolButton>(po, "poToolButtonPostFixed")->isChecked());
    QVERIFY(!Fix::poChild<QToolButton>(po, "poToolButtonPreFixed")->isChecked());
}

void QVX_DlgModeStateTest::restoreRunsNoValueSlotAndClamps()
{
    QVX_DlgModeSettings *po = poPage(0x1);
    ModeDialogState oState = po->oGetDialogState();
    oState.MemStdSingle = 8192;
    oState.PreStdSingle = 2048;
    // The cast comes before the shift because 1 << 40 does not fit an int. The result lies far
    // above the limit of 1 << 20 from vOpenLimits().
    oState.SegmentStdMulti = int64_t(1) << 40;  // beyond every card
    // The spies are created after poPage() has loaded the page, so they count only what the
    // restore emits.
    QSignalSpy oMem(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    QSignalSpy oMode(po, &QVX_DlgModeSettings::sigModeSettingsChanged);
    po->vSetDialogState(oState);
    QCOMPARE(oMem.count(), 0);
    QCOMPARE(oMode.count(), 0);
    const QVX_SettingMem *poCard = m_poFix->poSettings()->poGetMemSetting(0);
    QCOMPARE(poCard->llMemSize, 8192LL);
    // The state has no posttrigger field for Single; it follows from the other two as 8192 - 2048
    // = 6144, and card and box must agree on it.
    QCOMPARE(poCard->llPostTrigger, 6144LL);
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPost")->llGetValue(), 6144LL);
    // This box belongs to the Multi page while the mode is Single, so stored values are clamped on
    // pages that are not in use too.
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMulti")->llGetValue(),
             qint64(poCard->llMaxSegment));
    // After the restore the boxes' slots run again.
    Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxMem")->slSetSampleValue(16384);
    // The count was 0 after the restore, so exactly 1 shows that the signals are no longer held
    // back and that one change reports once.
    QCOMPARE(oMem.count(), 1);
}

void QVX_DlgModeStateTest::fifoAbaRatioFollowsRestore()
{
    QVX_DlgModeSettings *po = poPage(0x80);
    ModeDialogState oState = po->oGetDialogState();
    oState.SegmentFIFOMulti = 4096;
    oState.PreFIFOMulti = 1024;
    // With neither lock stored, a later segment change has to move pretrigger and posttrigger
    // together.
    oState.LockPreFIFOMulti = oState.LockPostFIFOMulti = false;
    po->vSetDialogState(oState);
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPostMultiFIFO")->llGetValue(), 3072LL);
    Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMultiFIFO")->slSetSampleValue(8192);
    // The restored pretrigger was 1024 of 4096, a quarter of the segment. Doubling the segment to
    // 8192 keeps that quarter: 8192 / 4 = 2048.
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPreMultiFIFO")->llGetValue(), 2048LL);
    // Checked on the card as well, because a box could show the new pretrigger without having
    // passed it on.
    QCOMPARE(m_poFix->poSettings()->poGetMemSetting(0)->dwPretrigger, 2048u);
}

// Supplies a main() with a QApplication, which widgets need. The .moc include below brings in the
// meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(QVX_DlgModeStateTest)
#include "qvxdlgmodestate_test.moc"
