// SPDX-License-Identifier: GPL-3.0-or-later
// The program stays in hand while a setup with calculations loads. A first
// run of the program (runQuvex6, demo digitizer) acquires once, asks for
// "Signal Info" and an FFT (with its display) on the first input and writes
// the setup. Then, each time with that setup on the command line, while the
// start-up still loads it (its waits for the jobs let events through):
//  - the main window is closed: the close waits for the load, says so in
//    the status line, and the program ends by itself; the setup file is
//    left as it was (cmp);
//  - a sequence script of the same command line starts a Singleshot and
//    quits: the start is refused, said so in the script's window and the
//    status line, and the quit ends the program once the load is done;
//  - the remote control's Start Single and Start Loop (as the dispatch of a
//    connected controller's commands emits them) and "Start Sequence" are
//    refused with a word in the status line; the program acquires after
//    the load.
// On the demo generator the easy generator's Start, while a load waits in
// its failure box, is refused with a word in the status line and its button
// released (saved as testtmp/screenshots/quvex6_startrefused_<platform>.png
// and quvex6_generatorrefused_<platform>.png); after the load the same
// Start runs the card.
// A close while a calculation does not come out of its body says so in a
// critical box and the program ends.
// ctest-labels: threads
#include "automation/qvx_automation.h"
#include "automation/qvx_dlgautomation.h"
#include "automation/qvx_remotecontrol.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <chrono>
#include <functional>
#include <memory>

namespace {
using qvxrow::poFirstInput;
using qvxrow::vCheck;

QString g_sDir;
bool g_bDone = false;

QString sSetupPath()
{
    return g_sDir + "/calc.qvxcfg";
}

// --- what happens while the start-up loads the setup ---

// Runs once, the first time the start-up's load is seen letting events
// through.
std::function<void(QVX_MainWindow *)> g_fnDuringLoad;

void vWatchLoad()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer] {
        QVX_MainWindow *poWindow = qvxrow::poFindWindow();
        if (!poWindow || !poWindow->bIsLoadingSetup())
            return;
        poTimer->stop();
        poTimer->deleteLater();
        g_fnDuringLoad(poWindow);
    });
    poTimer->start(0);
}

bool g_bTimedOut = false;

void vOnApplication()
{
    if (!g_fnDuringLoad)
        return;
    QTimer::singleShot(0, &vWatchLoad);
    // A program that never ends is ended here, and the row fails.
    QTimer::singleShot(90000, qApp, [] {
        g_bTimedOut = true;
        QApplication::exit(2);
    });
}

QByteArray oReadAll(const QString &sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
}

// --- the rows ---

int lCloseDuringLoad()
{
    const QByteArray oBefore = oReadAll(sSetupPath());
    QFile::remove(g_sDir + "/before.qvxcfg");
    QFile::copy(sSetupPath(), g_sDir + "/before.qvxcfg");
    bool bClosed = false;
    g_fnDuringLoad = [&bClosed](QVX_MainWindow *poWindow) {
        // As the user's click on the window's close button.
        bClosed = true;
        poWindow->close();
        vCheck(poWindow->bIsLoadingSetup() || poWindow->bClosing,
               "the close during the load neither waited for it nor closed");
        if (poWindow->bIsLoadingSetup())
            vCheck(poWindow->statusBar()->currentMessage().contains("closes once it is loaded"),
                   "the held close said nothing in the status line: '" + poWindow->statusBar()->currentMessage()
                       + "'");
    };
    g_bTimedOut = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxduringsetupload_close";
    oRow.lsArgs = QStringList{"-sn100000", sSetupPath()};
    // The program ends by the deferred close; a window found at rest and
    // not closing stayed open.
    oRow.fnRun = [](QVX_MainWindow *poWindow) {
        if (poWindow->bClosing)
            return;
        vCheck(false, "the window stayed open after the close during the load");
        poWindow->close();
    };
    oRow.fnChecked = [&bClosed] { return bClosed && !g_bTimedOut; };
    oRow.sNotChecked = "the start-up's load was never seen letting events through, or the program did not end";
    oRow.sPass = "a close during the start-up's load ends the program and leaves the setup file as it was";
    int lResult = qvxrow::lRun(oRow);
    g_fnDuringLoad = nullptr;
    if (g_bTimedOut) {
        std::fprintf(stderr, "FAIL: the program did not end after the close during the load\n");
        lResult = 1;
    }
    // An outside comparison: not a byte of the stored setup changed.
    const int lCmp = QProcess::execute("cmp", {g_sDir + "/before.qvxcfg", sSetupPath()});
    if (lCmp != 0 || oReadAll(sSetupPath()) != oBefore) {
        std::fprintf(stderr, "FAIL: the setup file changed on the close during the load\n");
        lResult = 1;
    }
    return lResult;
}

QString sScriptLog(QVX_MainWindow *poWindow)
{
    auto *poText = poWindow->poGetDlgAutomation()->findChild<QTextEdit *>("poTextEdit");
    return poText ? poText->toPlainText() : QString();
}

// Nothing runs, and the status line tells why.
void vCheckRefused(QVX_MainWindow *poWindow, const QString &sWhat)
{
    vCheck(!poWindow->poGetControl()->bIsHardwareBusy(), sWhat + " started a run while the setup was being loaded");
    vCheck(poWindow->statusBar()->currentMessage().contains("setup is being loaded"),
           sWhat + ": the refused start said nothing in the status line: '" + poWindow->statusBar()->currentMessage()
               + "'");
}

int lScriptDuringLoad()
{
    // Started by the start-up before it loads the setup of the same command
    // line: the script's Singleshot and its quit reach the window while the
    // load waits.
    QFile oScript(g_sDir + "/start.qvxseq");
    if (!oScript.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    oScript.write("QVX_START_SINGLE\nQVX_APP_QUIT\n");
    oScript.close();
    bool bRefused = false;
    g_fnDuringLoad = [&bRefused](QVX_MainWindow *poWindow) {
        // The load is held here (as a long wait of its own would hold it)
        // until the script has ended: its end is reported after its quit.
        const bool bEnded = QTest::qWaitFor(
            [poWindow] {
                return sScriptLog(poWindow).contains("Quit") && !poWindow->poActSequenceStart->isChecked();
            },
            30000);
        vCheck(bEnded, "the script did not end during the load: '" + sScriptLog(poWindow) + "'");
        bRefused = sScriptLog(poWindow).contains("Start Single refused: a setup is being loaded");
        vCheck(bRefused, "the script's start was not refused during the load: '" + sScriptLog(poWindow) + "'");
        vCheck(poWindow->bIsLoadingSetup(), "the load ended before the script did");
        vCheckRefused(poWindow, "the script's Singleshot");
        vCheck(!poWindow->bClosing, "the script's quit closed the program under the load");
    };
    g_bTimedOut = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxduringsetupload_script";
    oRow.lsArgs = QStringList{"-sn100000", sSetupPath(), g_sDir + "/start.qvxseq"};
    // The script's quit, taken once the load is done, ends the program.
    oRow.fnRun = [](QVX_MainWindow *poWindow) {
        if (poWindow->bClosing)
            return;
        vCheck(false, "the script's quit was not carried out after the load");
        poWindow->close();
    };
    oRow.fnChecked = [&bRefused] { return bRefused && !g_bTimedOut; };
    oRow.sNotChecked = "the script's start during the load was not seen refused, or the program did not end";
    oRow.sPass = "a script's Singleshot during the start-up's load is refused and said so; its quit ends the program after";
    const int lResult = qvxrow::lRun(oRow);
    g_fnDuringLoad = nullptr;
    return lResult;
}

int lRemoteStartDuringLoad()
{
    QFile oScript(g_sDir + "/wait.qvxseq");
    if (!oScript.open(QIODevice::WriteOnly | QIODevice::Truncate) || oScript.write("QVX_WAIT_SEC 0\n") <= 0)
        return 1;
    oScript.close();
    bool bTried = false;
    g_fnDuringLoad = [&bTried](QVX_MainWindow *poWindow) {
        bTried = true;
        auto *poRemote = poWindow->findChild<QVX_RemoteControl *>();
        vCheck(poRemote, "the window has no remote control");
        if (!poRemote)
            return;
        poWindow->statusBar()->clearMessage();
        // As the dispatch of a connected controller's commands emits them.
        Q_EMIT poRemote->sigStartSingle();
        vCheckRefused(poWindow, "the remote Start Single");
        poWindow->statusBar()->clearMessage();
        Q_EMIT poRemote->sigStartLoop();
        vCheckRefused(poWindow, "the remote Start Loop");
        vCheck(!poWindow->poActLoop->isChecked(), "the remote Start Loop left Loop checked");
        // "Start Sequence" with a script loaded, as the remote command
        // (queued) and the menu reach it.
        vCheck(poWindow->bLoadSequenceScript(g_sDir + "/wait.qvxseq", false), "the script did not load");
        poWindow->statusBar()->clearMessage();
        poWindow->poActSequenceStart->setChecked(true);
        vCheck(!poWindow->poActSequenceStart->isChecked() && !poWindow->poGetAutomation()->bIsRunning(),
               "Start Sequence ran the script while the setup was being loaded");
        vCheckRefused(poWindow, "Start Sequence");
    };
    g_bTimedOut = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxduringsetupload_remote";
    oRow.lsArgs = QStringList{"-sn100000", sSetupPath()};
    // After the load the program is ready and acquires.
    oRow.fnRun = [](QVX_MainWindow *poWindow) {
        qvxrow::vSingleshot(poWindow, [poWindow] {
            g_bDone = true;
            poWindow->close();
        });
    };
    g_bDone = false;
    oRow.fnChecked = [&bTried] { return bTried && g_bDone && !g_bTimedOut; };
    oRow.sNotChecked = "the remote starts during the load were not tried, or the program did not acquire after";
    oRow.sPass = "remote starts and Start Sequence during the start-up's load are refused and said so; the program acquires after";
    const int lResult = qvxrow::lRun(oRow);
    g_fnDuringLoad = nullptr;
    return lResult;
}

// --- the easy generator's Start while a setup load reports its failure ---

void vGeneratorDuringLoad(QVX_MainWindow *poWindow)
{
    poWindow->slStartEasyGenerator();
    QVX_DlgSignalGenerator *poGenerator = QVX_DlgSignalGenerator::poGetExistingInstance();
    auto *poStart = poGenerator ? poGenerator->findChild<QPushButton *>("poButtonStartStop") : nullptr;
    vCheck(poStart && poStart->isEnabled(), "the easy generator offers no Start");
    if (!poStart) {
        poWindow->close();
        return;
    }
    // A setup that cannot be read: the load says so in a box, and the
    // generator's Start comes while that box waits (as the report of a
    // generation started just before the load would come).
    bool bTried = false;
    QVX_DialogAnswerer oAnswer("QMessageBox", [poWindow, poStart, &bTried](QWidget *poBox) {
        bTried = true;
        vCheck(poWindow->bIsLoadingSetup(), "the box came outside the load");
        poWindow->statusBar()->clearMessage();
        poStart->click();
        vCheck(!poStart->isChecked() && poStart->text() == "Start",
               "the easy generator's Start during the load left its button at '" + poStart->text() + "'");
        vCheckRefused(poWindow, "the easy generator's Start");
        // What the user sees of the refusal: the released button and the
        // status line.
        const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
        QDir().mkpath(sShots);
        const QString sPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
        poWindow->grab().save(sShots + "/quvex6_startrefused_" + sPlatform + ".png");
        poStart->window()->grab().save(sShots + "/quvex6_generatorrefused_" + sPlatform + ".png");
        auto *poFailed = qobject_cast<QMessageBox *>(poBox);
        if (!poFailed || !poFailed->button(QMessageBox::Ok))
            return false;
        poFailed->button(QMessageBox::Ok)->click();
        return true;
    });
    poWindow->vLoadSetupFile(g_sDir + "/missing.qvxcfg", false);
    vCheck(oAnswer.bAnswered() && bTried, "the load's box: " + oAnswer.sGetFailure());
    vCheck(!poWindow->bIsLoadingSetup(), "the load did not return");
    // Once the load is done the same Start runs the card.
    poStart->click();
    qvxrow::vPoll(
        poWindow, [poWindow] { return poWindow->poGetControl()->bIsHardwareBusy(); },
        [poWindow, poStart] {
            poStart->click();
            qvxrow::vPoll(
                poWindow, [poWindow] { return !poWindow->poGetControl()->bIsHardwareBusy(); },
                [poWindow] {
                    g_bDone = true;
                    poWindow->close();
                },
                "the easy generator's Stop did not stop the card");
        },
        "the easy generator's Start after the load did not run the card");
}

int lGeneratorDuringLoad()
{
    g_bDone = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxduringsetupload_generator";
    oRow.fnPrepare = [](const QString &sHome) { qvxrow::vWriteDemoCards(sHome, "[Demo Card # 01]\nType = 484897\n"); };
    oRow.fnRun = &vGeneratorDuringLoad;
    oRow.fnChecked = [] { return g_bDone; };
    oRow.sNotChecked = "the easy generator was not run after the load";
    oRow.sPass = "the easy generator's Start during a load is refused and said so; it runs the card after";
    return qvxrow::lRun(oRow);
}

// --- a close while a calculation does not come out of its body ---

QVX_TestCalcJob *g_poStuck = nullptr;
std::shared_ptr<QVX_DialogAnswerer> g_poCloseBox;
bool g_bCloseBoxAnswered = false;
QMessageBox::Icon g_eCloseBoxIcon = QMessageBox::NoIcon;
QString g_sCloseBoxText;

void vCloseWithStuckJob(QVX_MainWindow *poWindow)
{
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    g_poStuck = new QVX_TestCalcJob("stuck", QString(), QString(), poJobs->lNewJobId(), 1);
    // Longer than every wait of the close and of the program's end.
    g_poStuck->vHold(std::chrono::seconds(120));
    poJobs->vAddJob(g_poStuck);
    g_poStuck->vSetStartRequest(true);
    poJobs->vStartJobs();
    qvxrow::vPoll(
        poWindow, [] { return g_poStuck->bIsInside(); },
        [poWindow] {
            // Answered while the close goes on; read when the window goes.
            g_poCloseBox = std::make_shared<QVX_DialogAnswerer>(
                "QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 60000);
            QObject::connect(poWindow, &QObject::destroyed, [] {
                g_bCloseBoxAnswered = g_poCloseBox->bAnswered();
                g_eCloseBoxIcon = g_poCloseBox->eGetIcon();
                g_sCloseBoxText = g_poCloseBox->sGetText() + " " + g_poCloseBox->sGetFailure();
                g_poCloseBox.reset();
            });
            g_bDone = true;
            poWindow->close();
        },
        "the held calculation did not start");
}

int lCloseWithStuckJob()
{
    g_bDone = false;
    g_bTimedOut = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxduringsetupload_stuckjob";
    oRow.fnRun = &vCloseWithStuckJob;
    oRow.fnChecked = [] {
        return g_bDone && g_bCloseBoxAnswered && g_eCloseBoxIcon == QMessageBox::Critical
               && g_sCloseBoxText.contains("did not stop within");
    };
    oRow.sNotChecked = "the close with a calculation that does not stop did not say so in a critical box";
    oRow.sPass = "a close while a calculation does not stop says so and ends the program";
    const int lResult = qvxrow::lRun(oRow);
    // The ended program's job control kept the job its thread is still in.
    if (g_poStuck)
        g_poStuck->vRelease();
    if (lResult != 0)
        std::fprintf(stderr, "the close's box: '%s'\n", qPrintable(g_sCloseBoxText));
    return lResult;
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main()
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxduringsetupload";
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir);

    if (qvxcalcsetup::lMakeSetup(
            "qvxduringsetupload_make", sSetupPath(), [] { return qvxcalcsetup::poValidSpectrum() != nullptr; },
            "the spectrum of the first run did not come", g_bDone)
        != 0)
        return 1;

    int lResult = 0;
    lResult |= lCloseDuringLoad();
    lResult |= lScriptDuringLoad();
    lResult |= lRemoteStartDuringLoad();
    lResult |= lGeneratorDuringLoad();
    // Last: the job left behind lives on in this process until released.
    lResult |= lCloseWithStuckJob();
    return lResult;
}
