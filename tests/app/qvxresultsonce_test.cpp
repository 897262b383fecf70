// SPDX-License-Identifier: GPL-3.0-or-later
// Every calculation result exists once, whatever road brings its job back.
// A first run of the program (its own start-up, the demo digitizer) makes a
// project "calcbench" with one recording, an FFT and a histogram of AI-Ch0,
// saved with its data, and a setup with Signal Info and an FFT. Then:
//  - the project is opened from the command line and the setup is loaded
//    into it;
//  - a copy of the project whose data file was deleted is opened through
//    File -> Open;
// and in each, before and after the next Singleshot, every result channel
// of the channel list must be held by a live calculation, no result may
// stand twice under a numbered name ("FFT_AI-Ch0_01"), and the project's
// "data/calc" folder may hold no empty file.
// ctest-labels: threads
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {
using A = QVX_DialogAnswerer;
constexpr int32_t kFFTType = 27;
constexpr int32_t kHistogramType = 28;
constexpr int kBoundMs = 30000;

QString g_sDir;
QString sSetup() { return g_sDir + "/calc.qvxcfg"; }
QString sProject() { return g_sDir + "/calcbench/calcbench.qvxprj"; }
QString sBare() { return g_sDir + "/bare/calcbench/calcbench.qvxprj"; }

bool bAtRestWithData(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* po = qvxrow::poFirstInput();
    return po && po->poGetFileAIChannel() && po->poGetFileAIChannel()->bIsDataValid() && qvxrow::bAtRest(poWindow);
}

void vSingleshot(QVX_MainWindow* poWindow)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QVERIFY(qvxwait::bUntil([poWindow] { return poWindow->poActStartSingle->isEnabled(); }, kBoundMs));
    poWindow->poActStartSingle->trigger();
    QVERIFY2(qvxwait::bUntil([poWindow] { return bAtRestWithData(poWindow); }, kBoundMs),
             "the Singleshot did not end at rest");
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow, 2));
}

// The result channels of the channel list: each made by a job is held by
// that live job (a result the project kept from a calculation that did not
// come back stands alone), none stands twice, none is a numbered copy of
// another ("FFT_AI-Ch0_01" beside "FFT_AI-Ch0").
void vCheckResultsOnce(const QString& sWhen)
{
    const QVector<QVX_Job*> voJobs = QVX_JobControl::poGetInstance()->voGetJobs();
    QStringList lsResults;
    for (QVX_Channel* poChannel : QVX_Settings::poGetInstance()->oGetChannels())
        if (QVX_FileChannel* poFile = poChannel->poGetFileChannel(); poFile == poChannel && poFile->bIsResult())
            lsResults << poFile->sGetName();
    std::printf("%s: results %s\n", qPrintable(sWhen), qPrintable(lsResults.join(", ")));
    for (QVX_Channel* poChannel : QVX_Settings::poGetInstance()->oGetChannels()) {
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        if (poFile != poChannel || !poFile->bIsResult() || !poFile->poGetProducingJob())
            continue;
        QVX_CalcJob* poJob = poFile->poGetProducingJob();
        const std::vector<QVX_FileChannel*> vpoOwn =
            voJobs.contains(poJob) ? poJob->vpoGetResultChannels() : std::vector<QVX_FileChannel*>();
        QVERIFY2(std::find(vpoOwn.begin(), vpoOwn.end(), poFile) != vpoOwn.end(),
                 qPrintable(sWhen + ": no calculation holds " + poFile->sGetName()));
    }
    const QRegularExpression oNumbered("^(.*)_0\\d$");
    for (const QString& sName : lsResults) {
        QVERIFY2(lsResults.count(sName) == 1, qPrintable(sWhen + ": " + sName + " twice: " + lsResults.join(", ")));
        const QRegularExpressionMatch oMatch = oNumbered.match(sName);
        QVERIFY2(!oMatch.hasMatch() || !lsResults.contains(oMatch.captured(1)),
                 qPrintable(sWhen + ": a numbered copy among the results: " + lsResults.join(", ")));
    }
}

// The empty files of the open project's "data/calc" folder.
QStringList lsEmptyCalcFiles(QVX_MainWindow* poWindow)
{
    QStringList ls;
    const QString sFolder = QFileInfo(poWindow->poGetProject()->oGetData().sFilePath).absolutePath() + "/data/calc";
    for (QDirIterator it(sFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo oFile(it.next());
        if (oFile.size() == 0)
            ls << oFile.fileName();
    }
    return ls;
}

class QVX_ResultsOnceTest : public QObject
{
    Q_OBJECT

public:
    bool m_bLoadSetup = false;
    bool m_bOpenFromMenu = false;
    QString m_sProject;

private Q_SLOTS:
    void resultsOnce();
};

void QVX_ResultsOnceTest::resultsOnce()
{
    QVX_MainWindow* poWindow = qvxrow::poFindWindow();
    QVERIFY(poWindow);
    // The box that names the missing data file is answered as it comes.
    QStringList lsBoxes;
    auto* poBoxes = new QTimer(poWindow);
    connect(poBoxes, &QTimer::timeout, this, [&lsBoxes] {
        if (auto* poBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            lsBoxes << poBox->text();
            poBox->done(QMessageBox::Ok);
        }
    });
    poBoxes->start(50);
    if (m_bOpenFromMenu) {
        A oChoose("QFileDialog", A::actSelectFile(m_sProject));
        poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
    }
    QVERIFY2(qvxwait::bUntil(
                 [poWindow, this] {
                     return QFileInfo(poWindow->poGetProject()->oGetData().sFilePath) == QFileInfo(m_sProject) &&
                            qvxcalcsetup::poJobOfType(kFFTType) && qvxrow::bAtRest(poWindow);
                 },
                 kBoundMs),
             "the project did not open with its calculations");
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow, 2));
    vCheckResultsOnce("opened");
    if (QTest::currentTestFailed())
        return;
    if (m_bLoadSetup) {
        // The project was opened with its data: its spectrum is shown, and
        // the loaded FFT takes it over with those values.
        QVERIFY2(qvxcalcsetup::poValidSpectrum() != nullptr, "the reopened project has no spectrum");
        poWindow->vLoadSetupFile(sSetup(), true);
        QVERIFY2(qvxwait::bUntil([poWindow] { return qvxrow::bAtRest(poWindow); }, kBoundMs),
                 "the loaded setup left the card busy");
        QVERIFY(qvxwait::bQueuedRoundTrip(poWindow, 2));
        QVERIFY2(qvxcalcsetup::poValidSpectrum() != nullptr,
                 "the loaded FFT dropped the spectrum the project reopened");
        vCheckResultsOnce("setup loaded");
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(lsEmptyCalcFiles(poWindow).isEmpty(), qPrintable("empty files: " + lsEmptyCalcFiles(poWindow).join(", ")));
    vSingleshot(poWindow);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(qvxwait::bUntil([] { return qvxcalcsetup::poValidSpectrum() != nullptr; }, kBoundMs),
             "the Singleshot gave the FFT no values");
    vCheckResultsOnce("after the Singleshot");
    QVERIFY2(lsEmptyCalcFiles(poWindow).isEmpty(), qPrintable("empty files: " + lsEmptyCalcFiles(poWindow).join(", ")));
    std::printf("boxes: %s\n", qPrintable(lsBoxes.join(" | ")));
}

// The first run: the project with its recording and two calculations.
int lMakeProject()
{
    bool bSaved = false;
    qvxrow::Row oRow;
    oRow.sName = "qvxresultsonce_project";
    oRow.fnRun = [&bSaved](QVX_MainWindow* poWindow) {
        {
            const QString sFailure = qvxrow::sNewProject(poWindow, "calcbench", g_sDir, 3000);
            qvxrow::vCheck(sFailure.isEmpty(), "the project settings: " + sFailure);
        }
        qvxrow::vSingleshot(poWindow, [poWindow, &bSaved] {
            qvxcalcsetup::vAsk(poWindow, kFFTType, "QVX_DlgCalcFFT");
            qvxcalcsetup::vAsk(poWindow, kHistogramType, "QVX_DlgCalcHistogram");
            qvxrow::vPoll(
                poWindow,
                [poWindow] {
                    QVX_CalcJob* poHistogram = qvxcalcsetup::poJobOfType(kHistogramType);
                    return qvxcalcsetup::poValidSpectrum() && poHistogram && !poHistogram->vpoGetResultChannels().empty() &&
                           poHistogram->vpoGetResultChannels().front()->bIsDataValid() && qvxrow::bAtRest(poWindow);
                },
                [poWindow, &bSaved] {
                    poWindow->poActFileProjectSave->trigger();
                    bSaved = QFileInfo(sProject()).isFile();
                    poWindow->close();
                },
                "the FFT and the histogram of the first run did not come");
        });
    };
    oRow.fnChecked = [&bSaved] { return bSaved; };
    oRow.sNotChecked = "the project was not saved";
    oRow.sPass = "a project with a recording, an FFT and a histogram saved";
    return qvxrow::lRun(oRow);
}

bool bCopyFolder(const QString& sFrom, const QString& sTo)
{
    QDir().mkpath(sTo);
    for (const QFileInfo& oEntry : QDir(sFrom).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString sTarget = sTo + "/" + oEntry.fileName();
        if (oEntry.isDir() ? !bCopyFolder(oEntry.filePath(), sTarget) : !QFile::copy(oEntry.filePath(), sTarget))
            return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxresultsonce";
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir);
    bool bSetup = false;
    if (qvxcalcsetup::lMakeSetup(
            "qvxresultsonce_setup", sSetup(), [] { return qvxcalcsetup::poValidSpectrum() != nullptr; },
            "the first run's spectrum did not come", bSetup) != 0 ||
        lMakeProject() != 0)
        return 1;
    // The copy without its recording.
    if (!bCopyFolder(g_sDir + "/calcbench", g_sDir + "/bare/calcbench") ||
        !QFile::remove(g_sDir + "/bare/calcbench/data/calcbench.qvxdat")) {
        std::fprintf(stderr, "FAIL: the project could not be copied without its data\n");
        return 1;
    }

    int lResult = 0;
    for (const bool bBare : {false, true}) {
        QVX_ResultsOnceTest oTests;
        oTests.m_bLoadSetup = !bBare;
        // File -> Open: the box that names the missing data file comes
        // once the window is up.
        oTests.m_bOpenFromMenu = bBare;
        oTests.m_sProject = bBare ? sBare() : sProject();
        qvxrow::Row oRow;
        oRow.sName = bBare ? "qvxresultsonce_bare" : "qvxresultsonce_setup_into_project";
        if (!bBare)
            oRow.lsArgs = QStringList{"-sn100000", oTests.m_sProject};
        oRow.sPass = bBare ? "the project opened without its data holds each result once and no empty file"
                           : "a setup loaded into the open project leaves each result once";
        lResult |= qvxrow::lRunTests(&oTests, argc, argv, oRow);
    }
    return lResult;
}

#include "qvxresultsonce_test.moc"
