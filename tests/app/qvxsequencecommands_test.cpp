// SPDX-License-Identifier: GPL-3.0-or-later
// Sequence scripts in the real main window on the demo digitizer: the
// window's answers to the instructions (load, export, quit and an unknown
// id), two exports within one second, the menu's load with a bad script,
// "Start Sequence" and its end, a project's script asking first, and the
// catalogue's sequence rows. The whole road, a script named on the command
// line of the program itself, is qvxsequenceroad_test.
#include "automation/qvx_automation.h"
#include "automation/qvx_dlgautomation.h"
#include "automation/qvx_remotecontrol.h"
#include "automation/qvx_seqinstr.h"
#include "automation/qvx_sequencecontrol.h"
#include "interface/qvx_control.h"
#include "qvx_actioncatalogue.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"
#include "settings/usersettings/shortcuttable.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "widgets/toolbars/qvx_action.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QtTest>

#include <memory>

class QvxSequenceCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void catalogueRows();
    void loadAndExportAnswered();
    void exportsWithinOneSecond();
    void otherIdsIgnored();
    void menuLoadShowsError();
    void startAndFinish();
    void remoteAndKeyStart();
    void projectScriptAsks();
    void quitEndsWindow();

private:
    bool bWriteScript(const QString &sName, const QByteArray &oText);
    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

bool QvxSequenceCommandsTest::bWriteScript(const QString &sName, const QByteArray &oText)
{
    QFile oFile(m_sDir + "/" + sName);
    return oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(oText) == oText.size();
}

void QvxSequenceCommandsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsequencecommands";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    const QString sFailure = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
}

void QvxSequenceCommandsTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

// The sequence actions are built, not pending, and connected: the menu's
// load opens its file dialog.
void QvxSequenceCommandsTest::catalogueRows()
{
    for (const auto &roRow : QVX_ActionCatalogue::voGetMainRows()) {
        // The script, report and settings commands are all built now.
        const QString sPending = QLatin1String(roRow.pszPending ? roRow.pszPending : "");
        QVERIFY2(sPending != "sequences" && sPending != "output" && sPending != "settings", roRow.pszMember);
        const QString sMember = QLatin1String(roRow.pszMember);
        if (sMember != "poActLoadSequenceScript" && sMember != "poActSequenceStart")
            continue;
        QVERIFY2(!roRow.pszPending, roRow.pszMember);
        QVERIFY2(roRow.pfnConnect, roRow.pszMember);
        QAction *poAction = QVX_ActionCatalogue::poGetAction(m_poWindow.get(), roRow);
        // Enabled; "Start Sequence" is shown (and so enabled) once a script is loaded.
        QVERIFY2(poAction && (poAction->isEnabled() || !poAction->isVisible()), roRow.pszMember);
    }
    QVX_DialogAnswerer oAnswer("QFileDialog", [](QWidget *poDialog) {
        auto *poFiles = qobject_cast<QFileDialog *>(poDialog);
        if (!poFiles || poFiles->windowTitle() != "Choose sequence script"
            || !poFiles->nameFilters().contains("Sequence Script (*.qvxseq)"))
            return false;
        poFiles->reject();
        return true;
    });
    m_poWindow->poActLoadSequenceScript->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
}

// A load (setup or project, also a missing one) and an export are always
// answered; the export of the acquired inputs writes a date-stamped file.
void QvxSequenceCommandsTest::loadAndExportAnswered()
{
    // Data to export: one Singleshot on the demo digitizer.
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poGetControl()->bIsHardwareBusy()
                                 && QVX_Settings::poGetInstance()->lGetGUIState() == 2, 20000);
    QSignalSpy oAnswers(m_poWindow.get(), &QVX_MainWindow::sigAutomationMessage);
    const QString sSetup = m_sDir + "/answered.qvxcfg";
    m_poWindow->vWriteSetupFile(sSetup, false);
    QVERIFY(QFile::exists(sSetup));
    SeqInstrLoadFile oLoadSetup(m_poWindow.get(), {5, 0, sSetup});
    m_poWindow->slAutomationMessage(5, &oLoadSetup);
    QCOMPARE(oAnswers.count(), 1);
    QCOMPARE(oAnswers.at(0).at(0).value<QVX_SequenceInstruction *>(), &oLoadSetup);
    QTRY_VERIFY(oLoadSetup.bIsDone());

    {
        // A missing project shows the project's error box and still answers.
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        SeqInstrLoadFile oLoadProject(m_poWindow.get(), {5, 1, m_sDir + "/none/none.qvxprj"});
        m_poWindow->slAutomationMessage(5, &oLoadProject);
        QCOMPARE(oAnswers.count(), 2);
        QVERIFY(oLoadProject.bIsDone());
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    }

    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poGetControl()->bIsHardwareBusy()
                                 && QVX_Settings::poGetInstance()->lGetGUIState() == 2, 20000);
    QDir(m_sDir + "/export").removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/export"));
    SeqInstrExportData oExport(m_poWindow.get(), {6, 4u, m_sDir + "/export/out.txt"});
    m_poWindow->slAutomationMessage(6, &oExport);
    QCOMPARE(oAnswers.count(), 3);
    QVERIFY(oExport.bIsDone());
    const QStringList lsFiles = QDir(m_sDir + "/export").entryList({"out_*.txt"}, QDir::Files);
    QCOMPARE(lsFiles.size(), 1);
    QVERIFY2(QRegularExpression("^out_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_0\\.txt$").match(lsFiles.at(0)).hasMatch(),
             qPrintable(lsFiles.at(0)));
    QVERIFY(QFileInfo(m_sDir + "/export/" + lsFiles.at(0)).size() > 0);
}

// Two exports of the same target within one second differ only in their
// counter. (The clock is the settings' own; both names come from one
// second when the second export follows within it, which the loop makes
// sure of by retrying across a second boundary.)
void QvxSequenceCommandsTest::exportsWithinOneSecond()
{
    const QString sFolder = m_sDir + "/twice";
    for (int lTry = 0; lTry < 3; ++lTry) {
        QDir(sFolder).removeRecursively();
        QVERIFY(QDir().mkpath(sFolder));
        SeqInstrExportData oFirst(m_poWindow.get(), {6, 4u, sFolder + "/run.txt"});
        SeqInstrExportData oSecond(m_poWindow.get(), {6, 4u, sFolder + "/run.txt"});
        m_poWindow->slAutomationMessage(6, &oFirst);
        m_poWindow->slAutomationMessage(6, &oSecond);
        QVERIFY(oFirst.bIsDone() && oSecond.bIsDone());
        QStringList lsFiles = QDir(sFolder).entryList({"run_*.txt"}, QDir::Files, QDir::Name);
        if (lsFiles.size() == 2 && lsFiles.at(0).left(lsFiles.at(0).size() - 6) == lsFiles.at(1).left(lsFiles.at(1).size() - 6)) {
            QVERIFY2(lsFiles.at(0).endsWith("_0.txt") && lsFiles.at(1).endsWith("_1.txt"), qPrintable(lsFiles.join(' ')));
            return;
        }
        QCOMPARE(lsFiles.size(), 2);  // two seconds apart: try again
    }
    QFAIL("no two exports fell into one second");
}

// Other ids, and an id without its instruction, are ignored and get no
// answer. (An export before any data is answered too: the road's script
// starts with one.)
void QvxSequenceCommandsTest::otherIdsIgnored()
{
    QSignalSpy oAnswers(m_poWindow.get(), &QVX_MainWindow::sigAutomationMessage);
    SeqInstrLoadFile oLoad(m_poWindow.get(), {5, 0, m_sDir + "/x.qvxcfg"});
    m_poWindow->slAutomationMessage(7, &oLoad);
    m_poWindow->slAutomationMessage(3, &oLoad);
    m_poWindow->slAutomationMessage(5, nullptr);
    QCOMPARE(oAnswers.count(), 0);
    QVERIFY(m_poWindow->isVisible());
}

// A bad script from the menu: the one box names the reason; the script
// loaded before and "Start Sequence" stay.
void QvxSequenceCommandsTest::menuLoadShowsError()
{
    QVERIFY(bWriteScript("good.qvxseq", "QVX_WAIT_SEC 0\n"));
    QVERIFY(bWriteScript("bad.qvxseq", "QVX_WAIT_SEC 0\nQVX_EXPORT_DATA ascii x.txt\n"));
    QVERIFY(m_poWindow->bLoadSequenceScript(m_sDir + "/good.qvxseq", false));
    QVERIFY(m_poWindow->poActSequenceStart->isVisible());
    QVX_DialogAnswerer oFile("QFileDialog", QVX_DialogAnswerer::actSelectFile(m_sDir + "/bad.qvxseq"));
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poWindow->poActLoadSequenceScript->trigger();
    QVERIFY2(oFile.bAnswered(), qPrintable(oFile.sGetFailure()));
    QTRY_VERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QStringLiteral("Error in sequence script"));
    QCOMPARE(oBox.sGetText(), "Loading the sequence script " + m_sDir + "/bad.qvxseq failed:\nUnknown file format: ascii");
    QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    QCOMPARE(m_poWindow->poGetAutomation()->sGetScriptPath(), QFileInfo(m_sDir + "/good.qvxseq").absoluteFilePath());
    QVERIFY(m_poWindow->poActSequenceStart->isVisible());
}

// "Start Sequence" runs the script with the automation window shown and
// the start actions off; its end brings them back, unchecks the action and
// hides the window.
void QvxSequenceCommandsTest::startAndFinish()
{
    QVERIFY(bWriteScript("run.qvxseq", "QVX_START_SINGLE\nQVX_WAIT_JOBS_DONE\nQVX_WAIT_SEC 1\n"));
    QVERIFY(m_poWindow->bLoadSequenceScript(m_sDir + "/run.qvxseq", false));
    QVX_DlgAutomation *poDlg = m_poWindow->poGetDlgAutomation();
    QSignalSpy oFinished(m_poWindow->poGetAutomation(), &QVX_Automation::sigSequenceFinished);
    m_poWindow->poActSequenceStart->setChecked(true);
    QVERIFY(poDlg->isVisible());
    QVERIFY(!m_poWindow->poActStartSingle->isEnabled());
    QVERIFY(!m_poWindow->poActLoop->isEnabled());
    QVERIFY(QVX_Settings::poGetInstance()->m_bSequenceRunning);
    auto *poText = poDlg->findChild<QTextEdit *>("poTextEdit");
    QTRY_VERIFY_WITH_TIMEOUT(poText->toPlainText().contains(": Start Single ..."), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(oFinished.count(), 1, 30000);
    QVERIFY(!poDlg->isVisible());
    QVERIFY(!m_poWindow->poActSequenceStart->isChecked());
    QVERIFY(m_poWindow->poActStartSingle->isEnabled());
    QVERIFY(m_poWindow->poActLoop->isEnabled());
    QVERIFY(!QVX_Settings::poGetInstance()->m_bSequenceRunning);
    QTRY_VERIFY(!m_poWindow->poGetAutomation()->bIsRunning());
}

// The remote command "start_sequence" (once the remote control let it
// through) and the "Hardware Script" key start the loaded script as the
// action does, checking it; without a script the key does nothing.
void QvxSequenceCommandsTest::remoteAndKeyStart()
{
    QVERIFY(bWriteScript("short.qvxseq", "QVX_WAIT_SEC 1\n"));
    QVERIFY(m_poWindow->bLoadSequenceScript(m_sDir + "/short.qvxseq", false));
    QSignalSpy oFinished(m_poWindow->poGetAutomation(), &QVX_Automation::sigSequenceFinished);
    auto *poRemote = m_poWindow->findChild<QVX_RemoteControl *>();
    QVERIFY(poRemote);
    Q_EMIT poRemote->sigSequenceStart();
    QTRY_VERIFY(m_poWindow->poActSequenceStart->isChecked());
    QVERIFY(m_poWindow->poGetDlgAutomation()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(oFinished.count(), 1, 10000);
    QVERIFY(!m_poWindow->poActSequenceStart->isChecked());
    QTRY_VERIFY(!m_poWindow->poGetAutomation()->bIsRunning());

    m_poWindow->poGetShortcutTable()->bindKey({Qt::Key_K, 0, "K"}, 0x1001);
    QTest::keyClick(m_poWindow.get(), Qt::Key_K);
    QVERIFY(m_poWindow->poActSequenceStart->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(oFinished.count(), 2, 10000);
    QTRY_VERIFY(!m_poWindow->poGetAutomation()->bIsRunning());
}

// A setup's script inside the open project asks before it runs; No keeps
// it loaded and unstarted.
void QvxSequenceCommandsTest::projectScriptAsks()
{
    QVERIFY(bWriteScript("asks.qvxseq", "QVX_CALL_PROGRAM /bin/true -x\n"));
    QVERIFY(m_poWindow->bLoadSequenceScript(m_sDir + "/asks.qvxseq", false, true));
    QSignalSpy oFinished(m_poWindow->poGetAutomation(), &QVX_Automation::sigSequenceFinished);
    {
        QVX_DialogAnswerer oNo("QVX_SequenceRunQuestion", QVX_DialogAnswerer::actClick(QMessageBox::No));
        m_poWindow->poActSequenceStart->setChecked(true);
        QVERIFY2(oNo.bAnswered(), qPrintable(oNo.sGetFailure()));
        QVERIFY(oNo.sGetText().contains("Program: /bin/true -x"));
    }
    QVERIFY(!m_poWindow->poActSequenceStart->isChecked());
    QVERIFY(!m_poWindow->poGetAutomation()->bIsRunning());
    QVERIFY(!m_poWindow->poGetDlgAutomation()->isVisible());
#if defined(QVX_TSAN_ACTIVE)
    // The script's program starts through a fork of this many-threaded
    // process; the thread checker's run-time can be left holding its own
    // allocator lock in the forked child, which then never reaches its exec
    // and keeps the test's output open until the run's time-out.
    QSKIP("the program start under the thread checker (its run-time's lock in the forked child)");
#endif
    {
        QVX_DialogAnswerer oYes("QVX_SequenceRunQuestion", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        m_poWindow->poActSequenceStart->setChecked(true);
        QVERIFY2(oYes.bAnswered(), qPrintable(oYes.sGetFailure()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(oFinished.count(), 1, 10000);
}

// The script's quit closes the window without any exit question while the
// script goes on into a long wait; deleting the window then ends the
// script's thread (the time is logged).
void QvxSequenceCommandsTest::quitEndsWindow()
{
    QVERIFY(bWriteScript("quit.qvxseq", "QVX_APP_QUIT\nQVX_WAIT_SEC 100\nQVX_START_SINGLE\n"));
    QVERIFY(m_poWindow->bLoadSequenceScript(m_sDir + "/quit.qvxseq", true));
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->isVisible(), 20000);
    QVERIFY(m_poWindow->poGetAutomation()->bIsRunning());
    QElapsedTimer oClock;
    oClock.start();
    m_poWindow.reset();
    qInfo() << "deleting the window took" << oClock.elapsed() << "ms";
}

QTEST_MAIN(QvxSequenceCommandsTest)
#include "qvxsequencecommands_test.moc"
