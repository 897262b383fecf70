// SPDX-License-Identifier: GPL-3.0-or-later
// A setup that brings calculations back leaves the card ready, whatever
// road loads it. A first run of the program (runQuvex6, demo digitizer)
// acquires once, asks for "Signal Info" and an FFT (with its display) on
// the first input through their dialogs and writes the setup; the record
// length is then set to 8 KiS in the file's text. Then:
//  - the program started with the setup on its command line, and a program
//    that loads it while it runs (the load of the menu, a drop and the
//    recent list): Singleshot and Loop are enabled again, a Singleshot
//    acquires 8192 samples and both calculations take the new data;
//  - Singleshot clicked while the setup of the command line is still being
//    loaded at start-up (its wait for the jobs lets the click through) is
//    refused with a word in the status line and leaves nothing running;
//    after the start-up the program is ready, acquires and closes;
//  - "Quvex6 -sn100000 t.qvxseq" with QVX_LOAD_CONFIG, QVX_START_SINGLE,
//    QVX_WAIT_JOBS_DONE, QVX_EXPORT_DATA ASCII and QVX_APP_QUIT ends by
//    itself with 0 within a minute, and Python counts 8192 rows of numbers
//    in the export.
// ctest-labels: threads
#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

namespace {
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
constexpr int64_t kRecordLength = 8192;

QString g_sDir;
bool g_bDone = false;

QString sSetupPath()
{
    return g_sDir + "/calc.qvxcfg";
}

using qvxcalcsetup::kFFTType;
using qvxcalcsetup::kSignalInfoType;
using qvxcalcsetup::poJobOfType;
using qvxcalcsetup::poValidSpectrum;

// The Signal Info value on the first input's data, not a placeholder.
bool bSignalInfoShown()
{
    QVX_CalcJob *poInfo = poJobOfType(kSignalInfoType);
    QVX_DevAIChannel *poInput = poFirstInput();
    QVX_FileChannel *poData = poInput ? poInput->poGetFileChannel() : nullptr;
    const QVX_CalcValueInfo *poValue = poInfo && poData ? poData->poGetCalcValueInfo(poInfo->lGetJobId()) : nullptr;
    return poValue && !poValue->byGetPlaceholder() && poValue->poGetResults();
}

QString sRunCommands(QVX_MainWindow *poWindow)
{
    return QString("Singleshot %1, Loop %2").arg(poWindow->poActStartSingle->isEnabled()).arg(poWindow->poActLoop->isEnabled());
}

// The setup's record length set to kRecordLength in its text, as the
// Input Mode page would have stored it.
bool bShortenRecord()
{
    QFile oFile(sSetupPath());
    if (!oFile.open(QIODevice::ReadOnly))
        return false;
    QString sText = QString::fromUtf8(oFile.readAll());
    oFile.close();
    const int lBefore = sText.size();
    for (const auto &o : {std::pair<QString, QString>{"MemL=16384", "MemL=8192"}, {"PostL=8192", "PostL=4096"},
                          {"Pretrigger=8192", "Pretrigger=4096"}, {"MemStdSingle=16384", "MemStdSingle=8192"},
                          {"PreStdSingle=8192", "PreStdSingle=4096"}}) {
        if (!sText.contains("\n" + o.first + "\n"))
            return false;
        sText.replace("\n" + o.first + "\n", "\n" + o.second + "\n");
    }
    if (!oFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    oFile.write(sText.toUtf8());
    return sText.size() < lBefore;
}

// --- the loaded setup: ready, and a Singleshot feeds both calculations ---

void vCheckReadyAndAcquire(QVX_MainWindow *poWindow)
{
    vCheck(poJobOfType(kSignalInfoType) && poJobOfType(kFFTType), "the setup did not bring both calculations back");
    vPoll(
        poWindow,
        [poWindow] { return poWindow->poActStartSingle->isEnabled() && poWindow->poActLoop->isEnabled(); },
        [poWindow] {
            qvxrow::vSingleshot(poWindow, [poWindow] {
                QVX_DevAIChannel *poInput = poFirstInput();
                QVX_FileChannel *poData = poInput ? poInput->poGetFileChannel() : nullptr;
                vCheck(poData && poData->qwGetLen(true) == kRecordLength,
                       QString("the run acquired %1 samples, not the setup's %2")
                           .arg(poData ? qlonglong(poData->qwGetLen(true)) : -1)
                           .arg(kRecordLength));
                vPoll(
                    poWindow, [] { return poValidSpectrum() && bSignalInfoShown(); },
                    [poWindow] {
                        g_bDone = true;
                        poWindow->close();
                    },
                    "the loaded calculations did not take the new data");
            });
        },
        "the run commands stayed disabled after the load: " + sRunCommands(poWindow));
}

void vLoadWhileRunning(QVX_MainWindow *poWindow)
{
    poWindow->vLoadSetupFile(sSetupPath(), true);
    vCheck(poWindow->windowTitle().contains("[calc]"), "the title does not name the loaded setup: " + poWindow->windowTitle());
    vCheckReadyAndAcquire(poWindow);
}

// --- a click on Singleshot while the start-up still loads the setup ---

bool g_bClickDuringLoad = false;
bool g_bClicked = false;

void vClickWhenLoading()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer] {
        QVX_MainWindow *poWindow = qvxrow::poFindWindow();
        if (!poWindow || !poWindow->bIsLoadingSetup() || !poWindow->poActStartSingle->isEnabled())
            return;
        poTimer->stop();
        poTimer->deleteLater();
        g_bClicked = true;
        // As a user's click on the button that looks enabled (the trigger
        // left as it is: switching it is a change of the setup, which would
        // mark the loaded one changed depending on whether the load has set
        // it yet; a start that is not refused shows as a busy card anyway).
        poWindow->poActStartSingle->trigger();
        vCheck(!poWindow->poGetControl()->bIsHardwareBusy() && !poWindow->poActStartSingle->isChecked(),
               "a Singleshot started while the setup was being loaded");
        vCheck(poWindow->statusBar()->currentMessage().contains("setup is being loaded"),
               "the refused start said nothing in the status line: '" + poWindow->statusBar()->currentMessage() + "'");
    });
    poTimer->start(0);
}

void vAfterLoadClick(QVX_MainWindow *poWindow)
{
    vCheck(g_bClicked, "the start-up's load was never seen waiting with Singleshot enabled");
    vCheck(poWindow->windowTitle().contains("[calc]"), "the title does not name the loaded setup: " + poWindow->windowTitle());
    vCheckReadyAndAcquire(poWindow);
}

// --- the script ---

bool g_bScriptPass = false;
bool g_bTimedOut = false;

void vOnApplication()
{
    if (g_bClickDuringLoad)
        QTimer::singleShot(0, &vClickWhenLoading);
    if (!g_bScriptPass)
        return;
    // The script quits the program; a hang is ended here.
    QTimer::singleShot(60000, qApp, [] {
        g_bTimedOut = true;
        QApplication::exit(2);
    });
}

int lRunScript()
{
    QFile oScript(g_sDir + "/t.qvxseq");
    if (!oScript.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    oScript.write(("QVX_LOAD_CONFIG " + sSetupPath() + "\n"
                   "QVX_START_SINGLE\n"
                   "QVX_WAIT_JOBS_DONE\n"
                   "QVX_EXPORT_DATA ASCII " + g_sDir + "/out.txt\n"
                   "QVX_APP_QUIT\n").toUtf8());
    oScript.close();
    for (const QString &sOld : QDir(g_sDir).entryList({"out_*"}, QDir::Files))
        QFile::remove(g_sDir + "/" + sOld);

    QStringList lsFailures;
    const QString sHome = g_sDir + "/scripthome";
    if (!bPrepareAppTestHome(sHome))
        lsFailures << "cannot prepare " + sHome;
    vResetAppProgramSettings();
    g_bScriptPass = true;
    const int lResult = lsFailures.isEmpty() ? lRunQuvex6({"-sn100000", g_sDir + "/t.qvxseq"}) : -1;
    g_bScriptPass = false;
    vDeleteAppSingletons();
    if (g_bTimedOut)
        lsFailures << "the script did not quit the program within 60 s";
    else if (lResult != 0)
        lsFailures << QString("the program ended with %1").arg(lResult);
    const QStringList lsOut = QDir(g_sDir).entryList({"out_*_0.txt"}, QDir::Files);
    if (lsOut.size() != 1) {
        lsFailures << "date-stamped exports: " + lsOut.join(' ');
    } else {
        // An outside reader counts the rows of numbers: one per sample.
        QProcess oPython;
        oPython.start("/usr/bin/python3",
                      {"-c",
                       "import sys\n"
                       "rows = [l.split() for l in open(sys.argv[1]) if l.strip() and l.lstrip()[0] in '-+.0123456789']\n"
                       "[float(v) for r in rows for v in r]\n"
                       "assert len(rows) == int(sys.argv[2]), (len(rows), sys.argv[2])\n",
                       g_sDir + "/" + lsOut.at(0), QString::number(kRecordLength)});
        if (!oPython.waitForFinished(30000) || oPython.exitCode() != 0)
            lsFailures << "the export does not hold the setup's record: " + QString::fromUtf8(oPython.readAllStandardError());
    }
    for (const QString &s : qAsConst(lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(s));
    if (lsFailures.isEmpty())
        std::printf("PASS: a script loaded the setup with calculations, measured, exported %lld samples and quit\n",
                    static_cast<long long>(kRecordLength));
    return lsFailures.isEmpty() ? 0 : 1;
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main()
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsetupready";
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir);

    if (qvxcalcsetup::lMakeSetup(
            "qvxsetupready_make", sSetupPath(), [] { return poValidSpectrum() && bSignalInfoShown(); },
            "the spectrum and the signal info of the first run did not come", g_bDone)
        != 0)
        return 1;
    if (!bShortenRecord()) {
        std::fprintf(stderr, "FAIL: the setup's record length could not be set\n");
        return 1;
    }

    int lResult = 0;
    g_bDone = false;
    qvxrow::Row oCommandLine;
    oCommandLine.sName = "qvxsetupready_commandline";
    oCommandLine.lsArgs = QStringList{"-sn100000", sSetupPath()};
    oCommandLine.fnRun = &vCheckReadyAndAcquire;
    oCommandLine.fnChecked = [] { return g_bDone; };
    oCommandLine.sNotChecked = "the setup named on the command line was not checked";
    oCommandLine.sPass = "the setup named on the command line leaves Singleshot ready and feeds its calculations";
    lResult |= qvxrow::lRun(oCommandLine);

    g_bDone = false;
    qvxrow::Row oRunning;
    oRunning.sName = "qvxsetupready_running";
    oRunning.fnRun = &vLoadWhileRunning;
    oRunning.fnChecked = [] { return g_bDone; };
    oRunning.sNotChecked = "the setup loaded while the program runs was not checked";
    oRunning.sPass = "a setup loaded while the program runs leaves Singleshot ready and feeds its calculations";
    lResult |= qvxrow::lRun(oRunning);

    g_bDone = false;
    g_bClickDuringLoad = true;
    qvxrow::Row oClick;
    oClick.sName = "qvxsetupready_clickduringload";
    oClick.lsArgs = QStringList{"-sn100000", sSetupPath()};
    oClick.fnRun = &vAfterLoadClick;
    oClick.fnChecked = [] { return g_bDone; };
    oClick.sNotChecked = "the program after a click during the start-up's load was not checked";
    oClick.sPass = "Singleshot clicked while the start-up loads the setup is refused; the program is ready after";
    lResult |= qvxrow::lRun(oClick);
    g_bClickDuringLoad = false;

    lResult |= lRunScript();
    return lResult;
}
