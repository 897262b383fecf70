// SPDX-License-Identifier: GPL-3.0-or-later
// Run rules of the acquisition control without a running card: the start
// refusals, stop and abort in each run state, and the run-state rules of
// the setup slots. The engine is not started: the rules tested here decide
// before any command would reach it, or regardless of its result.
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "settings/devices/qvx_avfileaichannel.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "tests/interface/qvxcontroltestaccess.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

// Checks the control's run rules by planting a run state instead of starting a run. Each test
// writes the busy, acquisition, replay or closing flags through QVX_ControlTestAccess::vSet, sets
// the matching modes in the settings, calls one or more slots, and then compares the emitted
// signals and the state left behind. Signal spies have to exist before the slot call, since they
// record from their construction on. Settings, interface and control are rebuilt around every test
// and data row, while the job control instance is not, so a test that registers a job must take it
// out again.
class QVX_ControlRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once, and init and cleanup around every test function and every
    // data row. A slot named like a test plus _data supplies its rows, so the two names must
    // change together.
    void initTestCase();
    void init();
    void cleanup();
    void startRefusals_data();
    void startRefusals();
    void averagingBecomesLimitedLoop();
    void abortAndStop_data();
    void abortAndStop();
    void abortInPreviewLeavesPreviewFirst();
    void triggerEnableWhileIdleOnlyStores();
    void loopStatisticsAtReady();
    void setupRules_data();
    void setupRules();
    void shortcutCommands();

private:
    QString m_sDir;
    // Obtained from the singleton and released through vDeleteInstance(), never with delete. The
    // interface and the control below belong to the test and are deleted in cleanup.
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlRunTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolrun";
    // Clears what an earlier run left behind. HOME is redirected here, before init creates the
    // first settings object, so the tests do not depend on the user's own home directory.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
}

void QVX_ControlRunTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
}

// Runs after a failed check as well, because QCOMPARE and QVERIFY just return from the test
// function. Deletion goes in reverse order of construction: the control was given the interface,
// and both were given the settings.
void QVX_ControlRunTest::cleanup()
{
    delete m_poControl;
    delete m_poInterface;
    m_poControl = nullptr;
    m_poInterface = nullptr;
    QVX_Settings::vDeleteInstance();
}

// A dwError of 0 does not mean that the start succeeds: those rows are refused too, but without
// sigShowErrorMessage. A missing card and a card without an enabled channel share one error code.
void QVX_ControlRunTest::startRefusals_data()
{
    QTest::addColumn<int>("lCards");
    QTest::addColumn<bool>("bInput");
    QTest::addColumn<bool>("bOutput");
    QTest::addColumn<bool>("bNoValidTrigger");
    QTest::addColumn<bool>("bJobsBusy");
    QTest::addColumn<uint>("dwError");
    QTest::newRow("no card") << 0 << false << false << false << false << 0x11000013u;
    QTest::newRow("no channel enabled") << 1 << false << false << false << false << 0x11000013u;
    QTest::newRow("both sides") << 1 << true << true << false << false << 0x11000015u;
    QTest::newRow("no valid trigger") << 1 << true << false << true << false << 0u;
    QTest::newRow("jobs busy") << 1 << true << false << false << true << 0u;
}

void QVX_ControlRunTest::startRefusals()
{
    QFETCH(int, lCards);
    QFETCH(bool, bInput);
    QFETCH(bool, bOutput);
    QFETCH(bool, bNoValidTrigger);
    QFETCH(bool, bJobsBusy);
    QFETCH(uint, dwError);
    if (lCards) {
        // Two analog inputs and two analog outputs, nothing digital. With bInput and bOutput both
        // false the card exists but has no enabled channel, which is the second row; with both
        // true it is the mixed case of the third.
        poAddTestCard(m_poSettings, 2, 2, 0, 0);
        QVX_SettingChMask* poMask = m_poSettings->poGetChMaskSetting(0);
        if (bInput)
            poMask->vEnableAIChannel(0);
        if (bOutput)
            poMask->vEnableAOChannel(1);
    }
    m_poSettings->m_bNoValidTriggerMode = bNoValidTrigger;
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    // A registered job is enough to make the job control count as busy; no job object has to run.
    // The -1 marks rows without one and is tested again before deregistering.
    const int32_t lJob = bJobsBusy ? poJobs->lRegisterJob() : -1;
    m_poSettings->vSetGUIState(2);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QSignalSpy oGuiState(m_poControl, &QVX_Control::sigGUIStateChanged);

    // The answerer must be armed before slStartSingle(), because the message box opens inside that
    // call and the test gets control back after it is closed. Rows that expect no box create none.
    std::unique_ptr<QVX_DialogAnswerer> poAnswer;
    if (bNoValidTrigger)
        poAnswer.reset(new QVX_DialogAnswerer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok)));
    m_poControl->slStartSingle();
    // Deregister before the first check: a failing check leaves the function at once, and the job
    // would then stay in the shared job control and make later starts look busy.
    if (lJob >= 0)
        poJobs->vDeRegisterJob(lJob, true);

    if (poAnswer) {
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
        // If the answerer no longer has the dialog, the expected title is compared with itself,
        // and the proof that a box appeared rests on bAnswered() above.
        QCOMPARE(poAnswer->poGetDialog() ? poAnswer->poGetDialog()->windowTitle() : QString("No Valid Trigger"),
                 QString("No Valid Trigger"));
    }
    // A report re-applies the channel masks, which fail in turn without an
    // engine: the refusal is the first message.
    QCOMPARE(oErrors.isEmpty(), dwError == 0);
    // Argument 1 of the signal is the message text. The expected text comes from the control's own
    // errorText(), so the check follows the error code and not a fixed wording.
    if (dwError)
        QCOMPARE(oErrors.first().at(1).toString(), m_poControl->errorText(dwError, 0x22000006));
    // A refused start leaves no trace: the GUI state is still the 2 set before the call, and the
    // zero signal count also rules out a short change to another state and back.
    QVERIFY(!m_poControl->bIsHardwareBusy());
    QCOMPARE(m_poSettings->lGetGUIState(), 2);
    QVERIFY(!lsTexts(oBar).contains("Singleshot"));
    QCOMPARE(oGuiState.count(), 0);
}

// One file channel averaging over 10 acquisitions turns a single start into run kind 2 with a run
// count of 10. Both values are set before the channel check refuses the start, so they can be read
// although nothing runs.
void QVX_ControlRunTest::averagingBecomesLimitedLoop()
{
    poAddTestCard(m_poSettings, 2, 0, 0, 0);
    auto* poAveraged = new QVX_AvFileAIChannel(m_poSettings->lGetNextFileChannelId());
    poAveraged->vSetName("averaged");
    poAveraged->vSetNumAverages(10);
    m_poSettings->vAddFileChannel(poAveraged);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    m_poControl->slStartSingle();
    QCOMPARE(m_poControl->lGetRunKind(), 2);
    QCOMPARE(qlonglong(m_poSettings->m_llRunCount), 10LL);
    // The loop start itself then refuses: no channel is enabled.
    QVERIFY(!oErrors.isEmpty());
    QCOMPARE(oErrors.first().at(1).toString(), m_poControl->errorText(0x11000013, 0x22000006));
}

// The first five columns describe the run before the call, the rest the outcome. The test presets
// GUI state 3, so an lGuiState of 3 means untouched. An abort during a run ends it at once with
// state 2, while a stop keeps the control busy and emits sigAcquisitionAborted once.
void QVX_ControlRunTest::abortAndStop_data()
{
    QTest::addColumn<bool>("bStop");
    QTest::addColumn<bool>("bBusy");
    QTest::addColumn<bool>("bLoop");
    QTest::addColumn<bool>("bInput");
    QTest::addColumn<bool>("bOutput");
    QTest::addColumn<QStringList>("lsBar");
    QTest::addColumn<int>("lGuiState");
    QTest::addColumn<bool>("bBusyAfter");
    QTest::addColumn<int>("lAborted");
    QTest::newRow("abort idle") << false << false << false << true << false << QStringList{} << 3 << false << 0;
    QTest::newRow("abort acquisition") << false << true << false << true << false
                                       << QStringList{"Acquisition Aborted"} << 2 << false << 0;
    QTest::newRow("abort replay") << false << true << false << false << true << QStringList{"Replay Aborted"} << 2
                                  << false << 0;
    // A stop of a continuous run sends nothing: the cycle ends by itself.
    QTest::newRow("stop loop") << true << true << true << true << false << QStringList{"Stopped"} << 6 << true << 1;
    QTest::newRow("stop single acquisition") << true << true << false << true << false << QStringList{"Stopped"} << 3
                                             << true << 1;
}

void QVX_ControlRunTest::abortAndStop()
{
    QFETCH(bool, bStop);
    QFETCH(bool, bBusy);
    QFETCH(bool, bLoop);
    QFETCH(bool, bInput);
    QFETCH(bool, bOutput);
    QFETCH(QStringList, lsBar);
    QFETCH(int, lGuiState);
    QFETCH(bool, bBusyAfter);
    QFETCH(int, lAborted);
    QVX_ControlTestAccess::RunState oState;
    oState.bBusy = bBusy;
    oState.bAcquisition = bInput;
    oState.bReplay = bOutput;
    // Preset in every row, so that the checks can tell a call that drops the pending restart from
    // one that leaves it alone.
    oState.bRestartPending = true;
    // Closing: a failing stop command is reported without re-applying masks.
    oState.bClosing = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    m_poSettings->m_bLoopMode = bLoop;
    m_poSettings->m_bInputActive = bInput;
    m_poSettings->m_bOutputActive = bOutput;
    // Any nonzero count would do: it makes the reset to 0 by a stop visible.
    m_poSettings->m_llRunCount = 4;
    m_poSettings->vSetGUIState(3);
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QSignalSpy oAborted(m_poControl, &QVX_Control::sigAcquisitionAborted);
    QSignalSpy oData(m_poControl, &QVX_Control::sigDataReady);

    if (bStop)
        m_poControl->slStopHardware();
    else
        m_poControl->slAbortHardware();

    QCOMPARE(lsTexts(oBar), lsBar);
    QCOMPARE(m_poSettings->lGetGUIState(), lGuiState);
    QCOMPARE(m_poControl->bIsHardwareBusy(), bBusyAfter);
    QCOMPARE(oAborted.count(), lAborted);
    QVERIFY(!m_poSettings->m_bLoopMode);
    // Aborting while idle is a no-op, so even the pending restart survives. Every other row must
    // have cancelled it, otherwise a run the user ended would start again.
    if (!bStop && !bBusy) {
        QCOMPARE(oData.count(), 0);
        QVERIFY(m_poControl->bIsRestartPending());
    } else {
        QVERIFY(!m_poControl->bIsRestartPending());
    }
    if (bStop)
        QCOMPARE(qlonglong(m_poSettings->m_llRunCount), 0LL);
}

// With the bar chart mode on, a stop acts like an abort: the control is no longer busy afterwards,
// unlike in the stop rows above. The preview must be switched off before the GUI state changes.
void QVX_ControlRunTest::abortInPreviewLeavesPreviewFirst()
{
    QVX_ControlTestAccess::RunState oState;
    oState.bBusy = true;
    oState.bClosing = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    m_poSettings->m_bBarChartMode = true;
    // Both signals write into one list because two separate spies could not show which came first.
    // The connections are direct within one thread, so the list is complete when the slot returns.
    QStringList lsOrder;
    connect(m_poControl, &QVX_Control::sigSetBarChartMode, this,
            [&lsOrder](bool bOn) { lsOrder << QString("preview %1").arg(bOn); });
    connect(m_poControl, &QVX_Control::sigGUIStateChanged, this, [&lsOrder] { lsOrder << "state"; });
    m_poControl->slStopHardware();
    QVERIFY(lsOrder.size() >= 2);
    QCOMPARE(lsOrder.first(), QString("preview 0"));
    QVERIFY(!m_poControl->bIsHardwareBusy());
}

void QVX_ControlRunTest::triggerEnableWhileIdleOnlyStores()
{
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    // Off first, then on: whatever the default is, at least one of the two calls has to change the
    // stored value.
    m_poControl->slToggleTriggerEnable(false);
    QVERIFY(!m_poSettings->m_bTriggerEnabled);
    m_poControl->slToggleTriggerEnable(true);
    QVERIFY(m_poSettings->m_bTriggerEnabled);
    // No command went to the (not started) engine, so nothing failed.
    QCOMPARE(oErrors.count(), 0);
}

// The control must evaluate the loop mode before clearing it: the statistics appear just because
// it was set, yet it is off when the slot returns.
void QVX_ControlRunTest::loopStatisticsAtReady()
{
    m_poSettings->m_bDebugMode = true;
    m_poSettings->m_bLoopMode = true;
    QVX_ControlTestAccess::RunState oState;
    oState.bBusy = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    QSignalSpy oOutput(m_poControl, &QVX_Control::sigSetOutputText);
    QSignalSpy oLoopInfo(m_poControl, &QVX_Control::sigShowLoopInfo);
    QSignalSpy oPreview(m_poControl, &QVX_Control::sigUpdatePreview);
    m_poControl->slSetHardwareReady();
    QVERIFY(!m_poControl->bIsHardwareBusy());
    QCOMPARE(m_poSettings->lGetGUIState(), 2);
    QVERIFY(!m_poSettings->m_bLoopMode);
    QCOMPARE(oPreview.count(), 1);
    QCOMPARE(oOutput.count(), 1);
    const QStringList lsLines = oOutput.first().at(0).toString().split('\n');
    // split() keeps empty parts, so a trailing line break would give 4 entries and fail here.
    QCOMPARE(lsLines.size(), 3);
    QCOMPARE(lsLines.at(0), QString("=> Loop Count   = 0"));
    QVERIFY(lsLines.at(1).startsWith("=> Elapsed Time = "));
    // No cycle has run, so the loop count is 0, and the average must still come out as a
    // well-formed time.
    QVERIFY(QRegularExpression("^=> Average time per acquisition = \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$")
                .match(lsLines.at(2))
                .hasMatch());
    QCOMPARE(oLoopInfo.count(), 1);
    QCOMPARE(oLoopInfo.first().at(0).toBool(), false);
}

// The test presets GUI state 5, so 5 in the last column means untouched. The mode change is the
// one row that ends a busy run. Changed masks never emit sigHwSettingsChanged here, whereas
// changed memory in a loop does, without a refresh.
void QVX_ControlRunTest::setupRules_data()
{
    QTest::addColumn<int>("lSlot");  // 0 masks, 1 clock, 2 trigger, 3 mode, 4 memory
    QTest::addColumn<bool>("bBusy");
    QTest::addColumn<bool>("bLoop");
    QTest::addColumn<int>("lRefreshes");
    QTest::addColumn<int>("lHwChanged");
    QTest::addColumn<bool>("bBusyAfter");
    QTest::addColumn<bool>("bRestartPending");
    QTest::addColumn<int>("lGuiState");
    QTest::newRow("masks in a loop: only marked") << 0 << true << true << 0 << 0 << true << false << 5;
    QTest::newRow("masks in a single run: refresh") << 0 << true << false << 1 << 0 << true << false << 5;
    QTest::newRow("clock in a single acquisition") << 1 << true << false << 1 << 1 << true << false << 5;
    QTest::newRow("trigger in a single run") << 2 << true << false << 0 << 1 << true << false << 5;
    QTest::newRow("trigger idle") << 2 << false << false << 0 << 1 << false << false << 2;
    QTest::newRow("mode in a loop: abort") << 3 << true << true << 1 << 1 << false << false << 2;
    QTest::newRow("memory in a loop: marked") << 4 << true << true << 0 << 1 << true << false << 5;
}

void QVX_ControlRunTest::setupRules()
{
    QFETCH(int, lSlot);
    QFETCH(bool, bBusy);
    QFETCH(bool, bLoop);
    QFETCH(int, lRefreshes);
    QFETCH(int, lHwChanged);
    QFETCH(bool, bBusyAfter);
    QFETCH(bool, bRestartPending);
    QFETCH(int, lGuiState);
    poAddTestCard(m_poSettings, 2, 0, 0, 0);
    QVX_ControlTestAccess::RunState oState;
    oState.bBusy = bBusy;
    oState.bAcquisition = true;
    oState.bClosing = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    m_poSettings->m_bLoopMode = bLoop;
    m_poSettings->m_bInputActive = true;
    m_poSettings->vSetGUIState(5);
    QSignalSpy oRefresh(m_poControl, &QVX_Control::sigNotifySettingsChanged);
    QSignalSpy oHw(m_poControl, &QVX_Control::sigHwSettingsChanged);
    switch (lSlot) {
    case 0:
        m_poControl->slSetupChMasks();
        break;
    case 1:
        m_poControl->slSetupClock();
        break;
    case 2:
        m_poControl->slSetupTrigger();
        break;
    case 3:
        m_poControl->slSetupMode();
        break;
    // Slot 4, the memory, is handled here, and so would be any number without a case. A new slot
    // number in the data needs its own case, or its row would test slSetupMem().
    default:
        m_poControl->slSetupMem();
        break;
    }
    QCOMPARE(oRefresh.count(), lRefreshes);
    QCOMPARE(oHw.count(), lHwChanged);
    QCOMPARE(m_poControl->bIsHardwareBusy(), bBusyAfter);
    QCOMPARE(m_poControl->bIsRestartPending(), bRestartPending);
    QCOMPARE(m_poSettings->lGetGUIState(), lGuiState);
}

void QVX_ControlRunTest::shortcutCommands()
{
    QVX_ControlTestAccess::RunState oState;
    oState.bBusy = true;
    oState.bClosing = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    m_poSettings->m_bLoopMode = true;
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    // The reset is refused during a run: nothing reaches the engine.
    m_poControl->executeShortcutCommand(0x7000);
    QCOMPARE(oErrors.count(), 0);
    // The empty status bar checked next covers this code and the reset before it. The stop has to
    // come last, since it changes the run state; it gives the same text and GUI state 6 as the
    // "stop loop" row of abortAndStop.
    m_poControl->executeShortcutCommand(0x1234);
    QCOMPARE(oBar.count(), 0);
    m_poControl->executeShortcutCommand(0x2000);
    QCOMPARE(lsTexts(oBar), QStringList{"Stopped"});
    QCOMPARE(m_poSettings->lGetGUIState(), 6);
}

// The moc file is included after the class because a class with Q_OBJECT defined in a .cpp file
// needs its generated code in the same translation unit.
QTEST_MAIN(QVX_ControlRunTest)
#include "qvxcontrolrun_test.moc"
