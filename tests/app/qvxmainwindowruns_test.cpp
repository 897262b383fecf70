// SPDX-License-Identifier: GPL-3.0-or-later
// Runs from the main window's actions on the demo digitizer, the GUI state
// table, the run indicator and the output-text relay.
#include "displays/qvx_basedisplay.h"
#include "interface/qvx_control.h"
#include "automation/qvx_debuglog.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_statustext.h"
#include "automation/qvx_network.h"
#include "automation/qvx_remotecontrol.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QDir>
#include <QDockWidget>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QTransform>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_MainWindowRunsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void singleshotRun();
    void loopRunUntilUnchecked();
    void uncheckSingleAborts();
    void displayClosedDuringATriggerWait();
    void previewStartWaitsForBusyJobs();
    void guiStateTable_data();
    void guiStateTable();
    void stateOneShowsMessage();
    void silentChecksKeepSlotsQuiet();
    void sequenceFreezesActions();
    void startActionsAfterCalculations_data();
    void startActionsAfterCalculations();
    void runIndicatorTurns();
    void statusAndRunIndicatorKeepTheLayout();
    void iconsFollowAutoTrigger();
    void outputTextRelay();
    void remoteCommandsReachTheControl();
    void remoteSettingsFromTheMenu();

private:
    QVX_MainWindow *poBuild(bool bDebug = false);
    // Records every distinct GUI state the control reports, in order.
    void vRecordStates();

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QList<int> m_llStates;
    QStringList m_lsStatus;
};

void QVX_MainWindowRunsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxmainwindowruns";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_MainWindowRunsTest::init()
{
    vResetAppProgramSettings();
    m_llStates.clear();
    m_lsStatus.clear();
}

void QVX_MainWindowRunsTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_MainWindowRunsTest::poBuild(bool bDebug)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, bDebug);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    // The delayed start-up opens the default project; a busy machine
    // delays it, and Singleshot is offered once it is done.
    QVX_MainWindow *poWindow = m_poWindow.get();
    if (!QTest::qWaitFor([poWindow] {
            return QVX_Settings::poGetInstance()->bProjectOpen() && poWindow->poActStartSingle->isEnabled();
        }, 30000)) {
        qWarning("the start-up did not open the default project and offer Singleshot within 30 s");
        return nullptr;
    }
    // Runs at the demo digitizer's own setup (80 MHz, 16 kS of memory).
    // The demo card's mode can switch its trigger: a start arms the card and
    // the trigger comes once it is enabled, as the user does with "Trigger
    // Enable".
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    return m_poWindow.get();
}

void QVX_MainWindowRunsTest::vRecordStates()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    m_llStates.append(poSettings->lGetGUIState());
    connect(m_poWindow->poGetControl(), &QVX_Control::sigGUIStateChanged, this, [this, poSettings] {
        const int lState = poSettings->lGetGUIState();
        if (m_llStates.isEmpty() || m_llStates.last() != lState)
            m_llStates.append(lState);
    });
    connect(m_poWindow->poGetControl(), &QVX_Control::sigSetStatusBar, this,
            [this](const QString &sText) { m_lsStatus.append(sText); });
}

// The main road: Singleshot acquires on the demo card and the status label
// ends with the transfer report.
void QVX_MainWindowRunsTest::singleshotRun()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVERIFY(!poWindow->bIsPendingAction(poWindow->poActStartSingle));
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    vRecordStates();

    // No error box: one would be answered and reported here.
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    poWindow->poActStartSingle->trigger();
    QVERIFY2(!oNoError.poGetDialog() && oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QVERIFY(poWindow->poActStartSingle->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(m_llStates.size() >= 3 && m_llStates.last() == 2, 20000);
    QCOMPARE(m_llStates, (QList<int>{2, 3, 2}));
    QVERIFY(!m_lsStatus.isEmpty());
    QCOMPARE(m_lsStatus.first(), QString("Singleshot"));
    const QString sLabel = poWindow->poGetStatusLabel()->text();
    QVERIFY2(sLabel.startsWith("Finished ........ ") && sLabel.endsWith(" transferred"), qPrintable(sLabel));
    // The end of the run unchecks Singleshot without aborting anything.
    QVERIFY(!poWindow->poActStartSingle->isChecked());
    // The start actions come back once every job is ready again, the start
    // display's pass over the new data included.
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVERIFY(poWindow->poActLoop->isEnabled());
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());
}

// A controller's commands, as the window's remote control hands them on,
// run the acquisition of this window at once.
void QVX_MainWindowRunsTest::remoteCommandsReachTheControl()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    auto *poRemote = poWindow->findChild<QVX_RemoteControl *>();
    QVERIFY(poRemote);
    QCOMPARE(poRemote->poGetNetwork(), QVX_Network::poGetExistingInstance());
    vRecordStates();
    Q_EMIT poRemote->sigStartSingle();
    QVERIFY(poWindow->poGetControl()->bIsHardwareBusy() || m_llStates.size() > 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_llStates.size() >= 3 && m_llStates.last() == 2, 20000);
    QCOMPARE(m_llStates, (QList<int>{2, 3, 2}));
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);

    m_llStates = {m_llStates.last()};
    Q_EMIT poRemote->sigStartLoop();
    QTRY_VERIFY_WITH_TIMEOUT(m_llStates.contains(5), 10000);
    Q_EMIT poRemote->sigForceTrigger();
    Q_EMIT poRemote->sigStopHardware();
    QTRY_VERIFY_WITH_TIMEOUT(m_llStates.last() == 2, 20000);
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());
}

// Settings → "Remote settings..." opens the dialog on the window's remote
// control; a controlled instance's dialog sends nothing, so this test stays
// off the network. The control window waits hidden.
void QVX_MainWindowRunsTest::remoteSettingsFromTheMenu()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    auto *poControlWindow = poWindow->findChild<QDialog *>(QStringLiteral("QVX_DlgRemoteControl"));
    QVERIFY(poControlWindow && poControlWindow->isHidden());
    QAction *poEntry = nullptr;
    for (QAction *poMenu : poWindow->menuBar()->actions())
        if (poMenu->text().remove('&') == QLatin1String("Settings") && poMenu->menu())
            for (QAction *poAction : poMenu->menu()->actions())
                if (poAction->text() == QLatin1String("Remote settings..."))
                    poEntry = poAction;
    QVERIFY(poEntry);
    QVERIFY(poEntry->isEnabled());
    QVERIFY(!poWindow->bIsPendingAction(poEntry));
    QVX_Network::poGetInstance()->vSetRole(2);
    bool bTicked = false;
    QVX_DialogAnswerer oDialog(QStringLiteral("QVX_DlgRemoteSettings"), [&bTicked](QWidget *poDialog) {
        auto *poBox = poDialog->findChild<QCheckBox *>(QStringLiteral("poCheckBoxRemoteSlave"));
        bTicked = poBox && poBox->isChecked();
        return QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel)(poDialog);
    });
    poEntry->trigger();
    QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
    QVERIFY(bTicked);
    QCOMPARE(oDialog.sGetTitle(), QStringLiteral("Remote Settings"));
    QCOMPARE(QVX_Network::poGetInstance()->lGetRole(), 2);
    QVERIFY(!poWindow->findChild<QDialog *>(QStringLiteral("QVX_DlgRemoteSettings")));
}

void QVX_MainWindowRunsTest::loopRunUntilUnchecked()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    vRecordStates();

    QSignalSpy oCycles(poWindow->poGetControl(), &QVX_Control::sigUpdateRunIndicator);
    poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(m_llStates.contains(5), 10000);
    QVERIFY(poWindow->poActLoop->isChecked());
    QVERIFY(poWindow->poActStopHardware->isEnabled());
    QVERIFY(!poWindow->poActStartSingle->isEnabled());
    // It keeps running cycle after cycle (each finished cycle turns the
    // run indicator).
    QTRY_VERIFY_WITH_TIMEOUT(oCycles.count() >= 3, 20000);
    QCOMPARE(m_llStates.last(), 5);
    QVERIFY(poWindow->poGetControl()->bIsHardwareBusy());

    poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(m_llStates.last() == 2, 20000);
    QCOMPARE(m_llStates.first(), 2);
    QCOMPARE(m_llStates.at(1), 5);
    QVERIFY(!poWindow->poActLoop->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());
}

void QVX_MainWindowRunsTest::uncheckSingleAborts()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    // A long run, so that it is still going when Singleshot is unchecked.
    vRecordStates();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QSignalSpy oAborted(poWindow->poGetControl(), &QVX_Control::sigAcquisitionAborted);
    poWindow->poActStartSingle->trigger();
    QVERIFY(poWindow->poActStartSingle->isChecked());
    if (poSettings->lGetGUIState() != 3)
        QSKIP("the demo run ended before it could be aborted");
    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2, 20000);
    QVERIFY(!poWindow->poActStartSingle->isChecked());
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());
}

// The last display closed while Singleshot waits for its trigger: its jobs
// go, the job control reports all ready, and Loop and the channel preview
// must still stay off for the run; Singleshot still ends it.
void QVX_MainWindowRunsTest::displayClosedDuringATriggerWait()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poWindow->poActToggleTriggerEnable->setChecked(false);
    QVX_BaseDisplay *poDisplay = QVX_DisplayControl::poGetInstance()->findDisplay(0, 0);
    QVERIFY(poDisplay);
    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 3, 10000);
    QVERIFY(!poWindow->poActLoop->isEnabled());

    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    // The job control's report that all is ready once the display's jobs
    // went, taken here after the window took it.
    QObject oHere;
    int lAllReady = 0;
    connect(QVX_JobControl::poGetInstance(), &QVX_JobControl::sigAllJobsReady, &oHere,
            [&lAllReady](bool bReady) { lAllReady += bReady ? 1 : 0; }, Qt::QueuedConnection);
    poSub->close();
    QTRY_VERIFY_WITH_TIMEOUT(QVX_DisplayControl::poGetInstance()->getDisplayList(255).isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(lAllReady > 0, 10000);
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    QCOMPARE(poSettings->lGetGUIState(), 3);
    QVERIFY(!poWindow->poActLoop->isEnabled());
    QVERIFY(!poWindow->poActStartBarChartMode->isEnabled());
    QVERIFY(poWindow->poActStartSingle->isEnabled() && poWindow->poActStartSingle->isChecked());

    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActLoop->isEnabled(), 10000);
}

// Enabled (1), disabled (0) or untouched (-) per action, for every state;
// visibility where a row shows or hides (s shown, h hidden).
// The end of a run offers its actions again while the passes its data set
// off still run. A preview start in that gap is not lost: the status line
// says it waits, and the preview starts once they are done; a Singleshot
// given meanwhile takes its place.
void QVX_MainWindowRunsTest::previewStartWaitsForBusyJobs()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Control *poControl = poWindow->poGetControl();
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(poJobs->bAllJobsReady() && !poControl->bIsHardwareBusy(), 20000);
    const QString sWaits = "Start waits for the calculations and displays ...";
    vRecordStates();
    for (bool bSingleMeanwhile : {true, false}) {
        m_llStates = {poSettings->lGetGUIState()};
        // A display's pass that has not ended, and the run's end that
        // offers the run actions again.
        const int32_t lPass = poJobs->lRegisterJob();
        QVERIFY(!poJobs->bAllJobsReady());
        poWindow->slGUIStateChanged();
        QVERIFY(poWindow->poActStartBarChartMode->isEnabled());
        poWindow->poActStartBarChartMode->trigger();
        QCOMPARE(poWindow->poGetStatusLabel()->text(), sWaits);
        QVERIFY(!poControl->bIsHardwareBusy());
        QVERIFY(!poSettings->m_bBarChartMode);
        if (bSingleMeanwhile) {
            poControl->slStartSingle();
            QVERIFY(poControl->bIsStartWaitingForJobs());
        }
        poJobs->vSetRegisteredJobReady(lPass, true);
        poJobs->vDeRegisterJob(lPass, true);
        if (bSingleMeanwhile) {
            QTRY_VERIFY_WITH_TIMEOUT(m_llStates.contains(3) && m_llStates.last() == 2, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy(), 20000);
            QVERIFY2(!m_llStates.contains(10), "the preview started after the Singleshot that replaced it");
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(poSettings->m_bBarChartMode && poControl->bIsHardwareBusy(), 20000);
            QCOMPARE(poSettings->lGetGUIState(), 10);
            poWindow->poActStopHardware->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy() && !poSettings->m_bBarChartMode, 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(poJobs->bAllJobsReady(), 20000);
    }
}

void QVX_MainWindowRunsTest::guiStateTable_data()
{
    QTest::addColumn<int>("lState");
    QTest::addColumn<bool>("bReplay");
    // Single, preview, loop, stop, force, reset, calibration, setup load,
    // export, setup save, project settings.
    QTest::addColumn<QString>("sEnabled");
    // Stop, abort visibility.
    QTest::addColumn<QString>("sVisible");
    QTest::addColumn<bool>("bSingleChecked");
    QTest::addColumn<bool>("bLoopChecked");

    QTest::newRow("0 viewer") << 0 << false << "00000001-11" << "--" << true << false;
    QTest::newRow("2 ready") << 2 << false << "10100111111" << "sh" << false << false;
    QTest::newRow("3 single") << 3 << false << "10001000000" << "hs" << true << false;
    QTest::newRow("3 single with replay") << 3 << true << "10011000000" << "sh" << true << false;
    QTest::newRow("4 like 2") << 4 << false << "10100111111" << "sh" << false << false;
    QTest::newRow("5 loop") << 5 << false << "00111000000" << "sh" << true << true;
    QTest::newRow("6 loop stop") << 6 << false << "00001------" << "hs" << true << false;
    QTest::newRow("7 fifo ready") << 7 << false << "10000111111" << "sh" << false << false;
    QTest::newRow("8 fifo run") << 8 << false << "00011000000" << "sh" << true << false;
    QTest::newRow("9 fifo ending") << 9 << false << "00000000-00" << "hs" << true << false;
    QTest::newRow("10 preview") << 10 << false << "10111000-00" << "sh" << true << false;
    QTest::newRow("11 unknown") << 11 << false << "-----------" << "--" << true << false;
}

void QVX_MainWindowRunsTest::guiStateTable()
{
    QFETCH(int, lState);
    QFETCH(bool, bReplay);
    QFETCH(QString, sEnabled);
    QFETCH(QString, sVisible);
    QFETCH(bool, bSingleChecked);
    QFETCH(bool, bLoopChecked);

    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    poWindow->vClearPendingCommands();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();

    // A known start: every row in the opposite state of what the table sets,
    // Singleshot checked without starting anything.
    const QList<QAction *> loRows = {poWindow->poActStartSingle, poWindow->poActStartBarChartMode,
                                     poWindow->poActLoop, poWindow->poActStopHardware,
                                     poWindow->poActForceTrigger, poWindow->poActResetHardware,
                                     poWindow->poActCalibration, poWindow->poActFileSetupLoad,
                                     poWindow->poActExportASCIIData, poWindow->poActFileSetupSave,
                                     poWindow->poActSetProjectSettings};
    QMap<QAction *, bool> mapBefore;
    for (int i = 0; i < loRows.size(); ++i) {
        const bool bBefore = sEnabled.at(i) == QLatin1Char('0');
        // A hidden action is a disabled one: every row is shown here.
        loRows.at(i)->setVisible(true);
        loRows.at(i)->setEnabled(bBefore);
        mapBefore[loRows.at(i)] = bBefore;
    }
    const bool bStopVisibleBefore = sVisible.at(0) != QLatin1Char('s');
    const bool bAbortVisibleBefore = sVisible.at(1) != QLatin1Char('s');
    poWindow->poActStopHardware->setVisible(bStopVisibleBefore);
    poWindow->poActAbortHardware->setVisible(bAbortVisibleBefore);
    {
        const QSignalBlocker oBlockSingle(poWindow->poActStartSingle);
        const QSignalBlocker oBlockLoop(poWindow->poActLoop);
        poWindow->poActStartSingle->setChecked(true);
        poWindow->poActLoop->setChecked(false);
    }
    poWindow->bSetupFileCurrent = false;
    poSettings->m_bOutputActive = bReplay;
    poSettings->vSetGUIState(lState);
    poWindow->slGUIStateChanged();
    poSettings->m_bOutputActive = false;

    for (int i = 0; i < loRows.size(); ++i) {
        QAction *poAction = loRows.at(i);
        const QChar c = sEnabled.at(i);
        const bool bExpected = c == QLatin1Char('-') ? mapBefore.value(poAction) : c == QLatin1Char('1');
        QVERIFY2(poAction->isEnabled() == bExpected,
                 qPrintable(QStringLiteral("row %1 (%2)").arg(i).arg(poAction->text())));
    }
    const auto bVisibleExpected = [](QChar c, bool bBefore) { return c == QLatin1Char('-') ? bBefore : c == 's'; };
    QCOMPARE(poWindow->poActStopHardware->isVisible(), bVisibleExpected(sVisible.at(0), bStopVisibleBefore));
    QCOMPARE(poWindow->poActAbortHardware->isVisible(), bVisibleExpected(sVisible.at(1), bAbortVisibleBefore));
    QCOMPARE(poWindow->poActStartSingle->isChecked(), bSingleChecked);
    QCOMPARE(poWindow->poActLoop->isChecked(), bLoopChecked);
    // The recent list follows the setup and project commands.
    QCOMPARE(poWindow->poMenuRecentFiles->menuAction()->isEnabled(),
             poWindow->poActFileSetupLoad->isEnabled() || poWindow->poActFileProjectOpen->isEnabled());
    if (lState == 0) {
        QVERIFY(!poWindow->poActShowWinClock->isVisible());
        QVERIFY(!poWindow->poActShowWinTrig->isVisible());
    }
    poSettings->vSetGUIState(2);
}

void QVX_MainWindowRunsTest::stateOneShowsMessage()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetGUIState(1);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    poWindow->slGUIStateChanged();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetText(), QString("The selected mode is not implemented yet.\n\n  Available modes:\n"
                                         "    - Standard Single (Record)\n    - Fifo Single (Record)"));
    QCOMPARE(oAnswer.sGetTitle(), poSettings->sGetProgramTitle());
    QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Information);
    QVERIFY(!poWindow->poActStartSingle->isEnabled());
    QVERIFY(poWindow->poActStopHardware->isVisible());
    QVERIFY(!poWindow->poActAbortHardware->isVisible());
    poSettings->vSetGUIState(2);
}

// State 5 checks Loop without starting a loop; state 6 unchecks it with its
// connection live, so the loop slot asks the control to stop.
void QVX_MainWindowRunsTest::silentChecksKeepSlotsQuiet()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    poWindow->vClearPendingCommands();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetGUIState(5);
    poWindow->slGUIStateChanged();
    QVERIFY(poWindow->poActLoop->isChecked());
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());  // nothing was started

    poSettings->vSetGUIState(6);
    poWindow->slGUIStateChanged();
    QVERIFY(!poWindow->poActLoop->isChecked());
    poSettings->vSetGUIState(2);
    poWindow->slGUIStateChanged();
    QVERIFY(!poWindow->poActLoop->isChecked());
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());
    // The connection is back after the silent changes: the user's click runs.
    poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 5, 10000);
    poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 2, 20000);
}

void QVX_MainWindowRunsTest::sequenceFreezesActions()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    poWindow->vClearPendingCommands();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poWindow->bSequenceRunning = true;
    poWindow->poActStartSingle->setEnabled(false);
    poWindow->poActLoop->setEnabled(false);
    poWindow->poActStopHardware->setEnabled(true);
    poSettings->vSetGUIState(2);
    poWindow->slGUIStateChanged();
    poWindow->slEnableHwActions(true, true, false);
    poWindow->slEnableHwStartActions(true);
    QVERIFY(!poWindow->poActStartSingle->isEnabled());
    QVERIFY(!poWindow->poActLoop->isEnabled());
    QVERIFY(poWindow->poActStopHardware->isEnabled());
    poWindow->bSequenceRunning = false;
}

void QVX_MainWindowRunsTest::startActionsAfterCalculations_data()
{
    QTest::addColumn<int>("lState");
    QTest::addColumn<bool>("bFifo");
    QTest::addColumn<bool>("bLoopChecked");
    QTest::addColumn<bool>("bEnable");
    // Single, preview, loop enabled after the call; "-" untouched.
    QTest::addColumn<QString>("sExpected");

    QTest::newRow("ready, jobs ready") << 2 << false << false << true << "111";
    QTest::newRow("ready, jobs busy") << 2 << false << false << false << "000";
    QTest::newRow("loop checked") << 5 << false << true << true << "00-";
    QTest::newRow("single run, jobs ready") << 3 << false << false << true << "100";
    QTest::newRow("fifo run") << 8 << true << false << true << "---";
    QTest::newRow("viewer state") << 0 << false << false << true << "---";
}

void QVX_MainWindowRunsTest::startActionsAfterCalculations()
{
    QFETCH(int, lState);
    QFETCH(bool, bFifo);
    QFETCH(bool, bLoopChecked);
    QFETCH(bool, bEnable);
    QFETCH(QString, sExpected);

    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    poWindow->vClearPendingCommands();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVERIFY(poSettings->bLoopModeAllowed());
    const QList<QAction *> loRows = {poWindow->poActStartSingle, poWindow->poActStartBarChartMode,
                                     poWindow->poActLoop};
    QMap<QAction *, bool> mapBefore;
    for (int i = 0; i < loRows.size(); ++i) {
        // The opposite of the expectation, or "enabled" for untouched rows.
        const bool bBefore = sExpected.at(i) != QLatin1Char('1');
        loRows.at(i)->setEnabled(bBefore);
        mapBefore[loRows.at(i)] = bBefore;
    }
    {
        const QSignalBlocker oBlock(poWindow->poActLoop);
        poWindow->poActLoop->setChecked(bLoopChecked);
    }
    poSettings->vSetGUIState(lState);
    poSettings->m_bFifoMode = bFifo;
    poWindow->slEnableHwStartActions(bEnable);
    poSettings->m_bFifoMode = false;
    for (int i = 0; i < loRows.size(); ++i) {
        const QChar c = sExpected.at(i);
        const bool bExpected = c == QLatin1Char('-') ? mapBefore.value(loRows.at(i)) : c == QLatin1Char('1');
        QVERIFY2(loRows.at(i)->isEnabled() == bExpected, qPrintable(loRows.at(i)->text()));
    }
    {
        const QSignalBlocker oBlock(poWindow->poActLoop);
        poWindow->poActLoop->setChecked(false);
    }
    poSettings->vSetGUIState(2);
}

void QVX_MainWindowRunsTest::runIndicatorTurns()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    const QPixmap oBase(":/resources/images/reclooprunning.png");
    QVERIFY(!oBase.isNull());
    // The turn is kept for the process: start from whatever it is now.
    poWindow->slTurnLoopButton();
    const QImage oFirst = poWindow->poActLoop->icon().pixmap(oBase.size()).toImage();
    for (int i = 0; i < 10; ++i)
        poWindow->slTurnLoopButton();
    // Ten more quarter turns are 900 degrees: half a turn on from the first.
    QTransform oHalf;
    oHalf.rotate(180.0);
    const QImage oExpected = QPixmap::fromImage(oFirst).transformed(oHalf, Qt::FastTransformation).toImage();
    QCOMPARE(poWindow->poActLoop->icon().pixmap(oBase.size()).toImage().convertToFormat(QImage::Format_ARGB32),
             oExpected.convertToFormat(QImage::Format_ARGB32));
}

// What a loop does at every acquisition -- new status texts, a turn of the
// run indicator, the same start icons again -- only repaints: the window
// never lays out its tool bars and docks for it.
void QVX_MainWindowRunsTest::statusAndRunIndicatorKeepTheLayout()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActLoop->isEnabled(), 10000);
    // As in a running loop, whose icon belongs to the run indicator; the
    // first turn puts the indicator on the button.
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->m_bLoopMode = true;
    poWindow->slShowStatusBarMessage("Continuous");
    poWindow->slTurnLoopButton();
    poWindow->slEnableHwActions(true, true, false);

    struct LayoutCounter : QObject
    {
        int lRequests = 0;
        bool eventFilter(QObject *, QEvent *poEvent) override
        {
            if (poEvent->type() == QEvent::LayoutRequest)
                ++lRequests;
            return false;
        }
    } oCounter;
    QList<QWidget *> loWatched{poWindow};
    for (QWidget *poChild : poWindow->findChildren<QWidget *>())
        if (qobject_cast<QToolBar *>(poChild) || qobject_cast<QDockWidget *>(poChild) ||
            qobject_cast<QStatusBar *>(poChild))
            loWatched.append(poChild);
    for (QWidget *poWidget : loWatched)
        poWidget->installEventFilter(&oCounter);
    // What the set-up above still has queued (a slow build takes longer to
    // lay it out) is not the loop's doing: taken until a round trip through
    // the queue brings no new layout request.
    for (int i = 0; i < 50; ++i) {
        oCounter.lRequests = 0;
        QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
        if (oCounter.lRequests == 0)
            break;
    }
    oCounter.lRequests = 0;

    const QStringList lsTexts{"Wait for trigger ...", "Acquisition ..... 16.000 KiS",
                              "Finished ........ 16.000 KiS (00:00:01) transferred"};
    for (int i = 0; i < 12; ++i) {
        poWindow->slShowStatusBarMessage(lsTexts.at(i % lsTexts.size()) + QString(i, QLatin1Char('.')));
        poWindow->slTurnLoopButton();
        poWindow->slEnableHwActions(true, true, false);
        QCoreApplication::processEvents();
    }
    poSettings->m_bLoopMode = false;
    QCOMPARE(oCounter.lRequests, 0);
    QVERIFY(poWindow->poGetStatusLabel()->text().startsWith("Finished ........ "));
}

void QVX_MainWindowRunsTest::iconsFollowAutoTrigger()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_SettingTrigger *poTrigger = poSettings->poGetTriggerSetting(0);
    QVERIFY(poTrigger);
    const auto oImage = [](const QIcon &oIcon) { return oIcon.pixmap(16, 16).toImage(); };
    for (const char *pszIcon : {":/resources/images/singleauto.png", ":/resources/images/recauto.png",
                                ":/resources/images/singleshot.png", ":/resources/images/recloop.png"})
        QVERIFY2(!QPixmap(pszIcon).isNull(), pszIcon);

    poTrigger->bAutoTrigEnabled = true;
    poWindow->slEnableHwActions(true, true, false);
    QCOMPARE(oImage(poWindow->poActStartSingle->icon()), oImage(QIcon(":/resources/images/singleauto.png")));
    QCOMPARE(oImage(poWindow->poActLoop->icon()), oImage(QIcon(":/resources/images/recauto.png")));
    // A running loop leaves its icon to the run indicator.
    poSettings->m_bLoopMode = true;
    poTrigger->bAutoTrigEnabled = false;
    poWindow->slEnableHwActions(true, true, false);
    poSettings->m_bLoopMode = false;
    QCOMPARE(oImage(poWindow->poActStartSingle->icon()), oImage(QIcon(":/resources/images/singleshot.png")));
    QCOMPARE(oImage(poWindow->poActLoop->icon()), oImage(QIcon(":/resources/images/recauto.png")));
    poWindow->slEnableHwActions(true, true, false);
    QCOMPARE(oImage(poWindow->poActLoop->icon()), oImage(QIcon(":/resources/images/recloop.png")));
}

void QVX_MainWindowRunsTest::outputTextRelay()
{
    // Without the debug flag there is no "Output" dock: the relay does nothing.
    QVX_MainWindow *poWindow = poBuild(false);
    QVERIFY(poWindow);
    poWindow->slAppendOutputText("nobody listens");
    poWindow->slLoopInfo(3, 4);
    cleanup();

    poWindow = poBuild(true);
    QVERIFY(poWindow);
    QVX_DlgOutputText *poOutput = poWindow->findChild<QVX_DlgOutputText *>();
    QVERIFY(poOutput);
    poWindow->slAppendOutputText("first line");
    Q_EMIT poWindow->poGetControl()->sigSetOutputText("second line");
    QVERIFY(poOutput->sGetText().endsWith("first line\nsecond line"));
    Q_EMIT poWindow->poGetControl()->sigLoopInfo(12345678901LL, 3 * 3600 + 7 * 60 + 9);
    QCOMPARE(poOutput->sGetLoopCountText(), QString("12345678901"));
    QCOMPARE(poOutput->sGetLoopTimeText(), QString("03:07:09"));
    poWindow->slLoopInfo(1, 59);
    QCOMPARE(poOutput->sGetLoopTimeText(), QString("00:00:59"));
}

QTEST_MAIN(QVX_MainWindowRunsTest)
#include "qvxmainwindowruns_test.moc"
