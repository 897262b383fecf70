// SPDX-License-Identifier: GPL-3.0-or-later
// An unattended measurement the way a user starts it: "Quvex6 -sn100000
// t.qvxseq" through the program's own start-up (runQuvex6) on the demo
// digitizer. The script exports before any data (nothing is written, the
// script goes on), loads a setup, takes two Singleshots in a loop waiting
// for each, exports ASCII, WAVE and pure binary, calls a program, waits a
// second and quits: the program ends by itself with 0, one date-stamped
// ASCII file holds the acquired numbers (read by Python), the WAVE export
// opens in Python's wave module, no exported file is empty and the
// program's marker exists. A
// first run of the program writes the setup (trigger enabled) the script
// loads.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

#include "automation/qvx_dlgautomation.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/support/qvx_testpaths.h"

namespace {

QStringList g_lsFailures;
int g_lPass = 0;
QString g_sDir;
bool g_bTimedOut = false;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QVX_MainWindow *poFindWindow()
{
    for (QWidget *poWidget : QApplication::topLevelWidgets())
        if (auto *po = qobject_cast<QVX_MainWindow *>(poWidget))
            return po;
    return nullptr;
}

// The first run: once Singleshot is ready, "Trigger Enable" on and the
// setup written; then the window closes.
void vWriteSetupWhenReady()
{
    auto *poTimer = new QTimer(qApp);
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto pbTriggered = std::make_shared<bool>(false);
    QObject::connect(poTimer, &QTimer::timeout, qApp, [=]() {
        QVX_MainWindow *poWindow = poFindWindow();
        if (poClock->elapsed() > 30000) {
            poTimer->stop();
            g_lsFailures.append("the first run's window was not ready within 30 s");
            if (poWindow)
                poWindow->close();
            else
                QApplication::exit(1);
            return;
        }
        if (!poWindow || !poWindow->isVisible() || !poWindow->poActStartSingle->isEnabled())
            return;
        if (!*pbTriggered) {
            poWindow->poActToggleTriggerEnable->setChecked(true);
            *pbTriggered = true;
            return;
        }
        if (!QVX_Settings::poGetInstance()->m_bTriggerEnabled)
            return;
        poTimer->stop();
        poWindow->vWriteSetupFile(g_sDir + "/a.qvxcfg", false);
        poWindow->close();
    });
    poTimer->start(20);
}

void vOnApplication()
{
    if (g_lPass == 1) {
        QTimer::singleShot(0, &vWriteSetupWhenReady);
    } else if (g_lPass == 2) {
        // The script quits the program; a hang is ended here.
        QTimer::singleShot(60000, qApp, []() {
            g_bTimedOut = true;
            // What the script had done, and what held it.
            if (QVX_MainWindow *poWindow = poFindWindow())
                if (auto *poText = poWindow->poGetDlgAutomation()->findChild<QTextEdit *>("poTextEdit"))
                    g_lsFailures.append("the automation window read: " + poText->toPlainText());
            if (QWidget *poModal = QApplication::activeModalWidget())
                g_lsFailures.append(QString("a modal %1 \"%2\" was open").arg(poModal->metaObject()->className(), poModal->windowTitle()));
            QApplication::exit(2);
        });
    }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsequenceroad";
    if (!bPrepareAppTestHome(g_sDir)) {
        std::fprintf(stderr, "FAIL: cannot prepare %s\n", qPrintable(g_sDir));
        return 1;
    }
    vResetAppProgramSettings();
    g_lPass = 1;
    vCheck(lRunQuvex6({"-sn100000"}) == 0, "the first run did not end with 0");
    vDeleteAppSingletons();
    vCheck(QFile::exists(g_sDir + "/a.qvxcfg"), "the first run wrote no setup");

    const QString sMarker = g_sDir + "/marker";
    QFile oScript(g_sDir + "/t.qvxseq");
    vCheck(oScript.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the script");
    oScript.write(("# measure twice, export, tell a program, quit\n"
                   "QVX_EXPORT_DATA ASCII " + g_sDir + "/early.txt\n"
                   "QVX_LOAD_CONFIG " + g_sDir + "/a.qvxcfg\n"
                   "QVX_LOOP_START 2\n"
                   "  QVX_START_SINGLE\n"
                   "  QVX_WAIT_JOBS_DONE\n"
                   "QVX_LOOP_END\n"
                   "QVX_EXPORT_DATA ASCII " + g_sDir + "/out.txt\n"
                   "QVX_EXPORT_DATA WAV " + g_sDir + "/out.wav\n"
                   "QVX_EXPORT_DATA BIN " + g_sDir + "/out.bin\n"
                   "QVX_CALL_PROGRAM /bin/touch " + sMarker + "\n"
                   "QVX_WAIT_SEC 1\n"
                   "QVX_APP_QUIT\n").toUtf8());
    oScript.close();

    g_lPass = 2;
    const int lResult = lRunQuvex6({"-sn100000", g_sDir + "/t.qvxseq"});
    vCheck(!g_bTimedOut, "the script did not quit the program within 60 s");
    vCheck(lResult == 0, QString("the program ended with %1").arg(lResult));
    vDeleteAppSingletons();

    const QStringList lsEarly = QDir(g_sDir).entryList({"early*"}, QDir::Files);
    vCheck(lsEarly.isEmpty(), "the export before any data wrote " + lsEarly.join(' '));
    const QStringList lsOut = QDir(g_sDir).entryList({"out_*_0.txt"}, QDir::Files);
    vCheck(lsOut.size() == 1, "date-stamped exports: " + lsOut.join(' '));
    if (lsOut.size() == 1) {
        // An outside reader: the data lines of the ASCII export are numbers,
        // and its header names the channels and their units.
        QProcess oPython;
        oPython.start("/usr/bin/python3",
                      {"-c",
                       "import sys\n"
                       "rows = [l.split() for l in open(sys.argv[1]) if l.strip() and l.lstrip()[0] in '-+.0123456789']\n"
                       "vals = [float(v.replace(',', '.')) for r in rows for v in r]\n"
                       "assert len(rows) > 100, len(rows)\n"
                       "lines = open(sys.argv[1]).read().splitlines()\n"
                       "names = [l.split() for l in lines if l.endswith('(Name)')]\n"
                       "units = [l.split() for l in lines if l.endswith('(YUnit)')]\n"
                       "assert names and 'AI-Ch0' in names[0], lines[:3]\n"
                       "assert units and 'V' in units[0], lines[:3]\n"
                       "print(len(rows), len(vals))\n",
                       g_sDir + "/" + lsOut.at(0)});
        vCheck(oPython.waitForFinished(30000) && oPython.exitCode() == 0,
               "the export does not read as numbers: " + QString::fromUtf8(oPython.readAllStandardError()));
    }
    // The WAVE and pure binary exports: no file of theirs is empty (a
    // Singleshot takes no timestamps, so there is no timestamp file), and
    // every WAVE file opens in Python's wave module.
    const QStringList lsSets = QDir(g_sDir).entryList({"out_*"}, QDir::Files, QDir::Name);
    QStringList lsWave;
    for (const QString &sName : lsSets) {
        vCheck(QFileInfo(g_sDir + "/" + sName).size() > 0, "an empty export file: " + sName);
        if (sName.endsWith(".wav"))
            lsWave.append(g_sDir + "/" + sName);
    }
    vCheck(lsWave.size() == 1 && lsSets.filter(QRegularExpression("_0\\.bin$")).size() == 1,
           "the WAVE and pure binary exports: " + lsSets.join(' '));
    if (!lsWave.isEmpty()) {
        QProcess oPython;
        oPython.start("/usr/bin/python3", QStringList{"-c",
                                                      "import sys, wave\n"
                                                      "for f in sys.argv[1:]:\n"
                                                      "    w = wave.open(f, 'rb')\n"
                                                      "    assert w.getnframes() > 100, (f, w.getnframes())\n"}
                                              + lsWave);
        vCheck(oPython.waitForFinished(30000) && oPython.exitCode() == 0,
               "a WAVE export does not open: " + QString::fromUtf8(oPython.readAllStandardError()));
    }
    vCheck(QFile::exists(sMarker), "the called program left no marker");

    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the script named on the command line measured, exported, called and quit\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
