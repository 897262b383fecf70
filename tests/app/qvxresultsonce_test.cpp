// SPDX-License-Identifier: GPL-3.0-or-later
// Every calculation result exists once, whatever road brings its job back.
// A first run of the program (its own start-up, the demo digitizer) makes a
// project "calcbench" with one recording, an FFT, an average and a
// histogram of AI-Ch0, saved with its data, and a setup with Signal Info
// and an FFT. Then:
//  - the project is opened from the command line and the setup is loaded
//    into it;
//  - a copy of the project is opened from the command line, the clock, the
//    memory and AI-Ch0's range are changed, Singleshot runs, and the
//    project's own setup file is loaded through File -> "Open Project /
//    Setup..." (No to saving the project);
//  - a copy of the project whose data file was deleted is opened through
//    File -> Open;
// and in each, before and after the next Singleshot, every result channel
// of the channel list must be held by a live calculation, no result may
// stand twice under a numbered name ("FFT_AI-Ch0_01"), the project's
// folder may hold no empty file, hidden ones included, and no display may
// open that the project (its histogram's display was closed before the
// save) or the loaded setup did not have.
// ctest-labels: threads
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {
using A = QVX_DialogAnswerer;
constexpr int32_t kFFTType = 27;
constexpr int32_t kHistogramType = 28;
constexpr int32_t kAverageSignalType = 36;
constexpr int kBoundMs = 30000;

QString g_sDir;
// The display windows the project was saved with.
QString g_sStoredDisplays;
QString sSetup() { return g_sDir + "/calc.qvxcfg"; }
QString sProject() { return g_sDir + "/calcbench/calcbench.qvxprj"; }
QString sOwn() { return g_sDir + "/own/calcbench/calcbench.qvxprj"; }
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

// The open display windows, counted by type.
QString sDisplays()
{
    QStringList ls;
    const char* const apszTypes[] = {"analog", "digital", "FFT", "histogram", "spread", "X-Y"};
    for (uint32_t dwType = 0; dwType < 6; ++dwType)
        ls << QStringLiteral("%1 %2").arg(apszTypes[dwType]).arg(QVX_DisplayControl::poGetInstance()->getNrOfDisplays(dwType));
    return ls.join(", ");
}

// The result channels of the channel list, by name.
QStringList lsResults()
{
    QStringList ls;
    for (QVX_Channel* poChannel : QVX_Settings::poGetInstance()->oGetChannels())
        if (QVX_FileChannel* poFile = poChannel->poGetFileChannel(); poFile == poChannel && poFile->bIsResult())
            ls << poFile->sGetName();
    return ls;
}

// The result channels of the channel list: each made by a job is held by
// that live job (a result the project kept from a calculation that did not
// come back stands alone), none stands twice, none is a numbered copy of
// another ("FFT_AI-Ch0_01" beside "FFT_AI-Ch0").
void vCheckResultsOnce(const QString& sWhen)
{
    const QVector<QVX_Job*> voJobs = QVX_JobControl::poGetInstance()->voGetJobs();
    const QStringList lsNames = lsResults();
    std::printf("%s: results %s\n", qPrintable(sWhen), qPrintable(lsNames.join(", ")));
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
    for (const QString& sName : lsNames) {
        QVERIFY2(lsNames.count(sName) == 1, qPrintable(sWhen + ": " + sName + " twice: " + lsNames.join(", ")));
        const QRegularExpressionMatch oMatch = oNumbered.match(sName);
        QVERIFY2(!oMatch.hasMatch() || !lsNames.contains(oMatch.captured(1)),
                 qPrintable(sWhen + ": a numbered copy among the results: " + lsNames.join(", ")));
    }
}

// The empty files of the open project's folder, hidden ones (a replaced
// file's journal copy) included.
QStringList lsEmptyCalcFiles(QVX_MainWindow* poWindow)
{
    QStringList ls;
    const QString sFolder = QFileInfo(poWindow->poGetProject()->oGetData().sFilePath).absolutePath();
    for (QDirIterator it(sFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo oFile(it.next());
        if (oFile.size() == 0)
            ls << QDir(sFolder).relativeFilePath(oFile.filePath());
    }
    return ls;
}


class QVX_ResultsOnceTest : public QObject
{
    Q_OBJECT

public:
    bool m_bLoadSetup = false;
    bool m_bLoadOwnSetup = false;
    bool m_bOpenFromMenu = false;
    QString m_sProject;

private Q_SLOTS:
    void resultsOnce();

private:
    // The clock at 40 MHz, the memory at 32 KiS and AI-Ch0 at +-500 mV, set
    // in the docks as the user does.
    void vChangeCardSetup(QVX_MainWindow* poWindow);
};

void QVX_ResultsOnceTest::vChangeCardSetup(QVX_MainWindow* poWindow)
{
    auto* poClock = poWindow->findChild<QVX_ClockComboSpinBox*>(QStringLiteral("poClkComboSpinBoxIntern"));
    QVERIFY(poClock);
    poClock->slSetClockValue(40e6);
    auto* poMemory = poWindow->findChild<QVX_MemComboSpinBox*>(QStringLiteral("poComboSpinBoxMem"));
    QVERIFY(poMemory);
    poMemory->slSetSampleValue(32 * 1024);
    auto* poTree = poWindow->findChild<QVX_DlgChannelList*>(QStringLiteral("poChannelList"));
    QVX_DevAIChannel* poInput = qvxrow::poFirstInput();
    QVERIFY(poTree && poInput && poTree->oRangeActions.contains(500));
    poTree->vDeselectAll();
    poTree->poFindRow(poInput)->setSelected(true);
    QCOMPARE(poTree->dwGatherSelAIChannels(), 1u);
    poTree->slSetAIContextSelection(poTree->oRangeActions.value(500));
    QCOMPARE(poInput->lGetCurrentRangeMax(), 500);
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow, 2));
}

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
    // No calculation that came back with the project opens a display the
    // project did not have (its histogram's display was closed).
    QCOMPARE(sDisplays(), g_sStoredDisplays);
    QString sExpectedDisplays = g_sStoredDisplays;
    if (m_bLoadOwnSetup) {
        const QStringList lsOpened = lsResults();
        vChangeCardSetup(poWindow);
        if (QTest::currentTestFailed())
            return;
        vSingleshot(poWindow);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sDisplays(), g_sStoredDisplays);
        // The question about the changed project is answered here, not by
        // the catch-all for the missing data file.
        poBoxes->stop();
        {
            A oSave("QMessageBox", A::actClick(QMessageBox::No));
            A oChoose("QFileDialog", A::actSelectFile(QFileInfo(m_sProject).absolutePath() + "/setups/calcbench.qvxcfg"));
            poWindow->poActFileProjectOpen->trigger();
            QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
            QCOMPARE(oSave.sGetText(), QString("Save current project ?"));
            QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
        }
        QVERIFY2(qvxwait::bUntil([poWindow] { return qvxrow::bAtRest(poWindow); }, kBoundMs),
                 "the loaded setup left the card busy");
        QVERIFY(qvxwait::bQueuedRoundTrip(poWindow, 2));
        vCheckResultsOnce("own setup loaded");
        if (QTest::currentTestFailed())
            return;
        QStringList lsLoaded = lsResults();
        lsLoaded.sort();
        QStringList lsBefore = lsOpened;
        lsBefore.sort();
        QCOMPARE(lsLoaded, lsBefore);
        QCOMPARE(sDisplays(), g_sStoredDisplays);
    }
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
        // From now on the displays are the loaded setup's.
        sExpectedDisplays = sDisplays();
    }
    QVERIFY2(lsEmptyCalcFiles(poWindow).isEmpty(), qPrintable("empty files: " + lsEmptyCalcFiles(poWindow).join(", ")));
    vSingleshot(poWindow);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(qvxwait::bUntil([] { return qvxcalcsetup::poValidSpectrum() != nullptr; }, kBoundMs),
             "the Singleshot gave the FFT no values");
    vCheckResultsOnce("after the Singleshot");
    QCOMPARE(sDisplays(), sExpectedDisplays);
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
            // The FFT and the histogram write their results into files of
            // the project's calculation folder.
            for (const auto& [lType, pszDialog] : {std::make_pair(kFFTType, "QVX_DlgCalcFFT"),
                                                   std::make_pair(kHistogramType, "QVX_DlgCalcHistogram")}) {
                A oAnswer(pszDialog, A::actAll({A::actSetField("poRadioButtonFile", true), A::actClickText("Start")}));
                poWindow->findChild<QVX_CalculationControl*>()->slDoCalculation(lType, {qvxrow::poFirstInput()});
                qvxrow::vCheck(oAnswer.bAnswered(), QString(pszDialog) + ": " + oAnswer.sGetFailure());
            }
            {
                // An average of one acquisition: complete, and so stored
                // with the project, after this run.
                A oAnswer("QVX_DlgAverageSignal", A::actAll({A::actSetField("poSpinBoxCount", 1),
                                                             A::actClickText("Start")}));
                poWindow->findChild<QVX_CalculationControl*>()->slDoCalculation(kAverageSignalType,
                                                                                {qvxrow::poFirstInput()});
                qvxrow::vCheck(oAnswer.bAnswered(), "QVX_DlgAverageSignal: " + oAnswer.sGetFailure());
            }
            qvxrow::vPoll(
                poWindow,
                [poWindow] {
                    auto bValid = [](int32_t lType) {
                        QVX_CalcJob* poJob = qvxcalcsetup::poJobOfType(lType);
                        return poJob && !poJob->vpoGetResultChannels().empty() &&
                               poJob->vpoGetResultChannels().front()->bIsDataValid();
                    };
                    return qvxcalcsetup::poValidSpectrum() && bValid(kHistogramType) && bValid(kAverageSignalType) &&
                           QVX_DisplayControl::poGetInstance()->getHistogramDisplay(0) && qvxrow::bAtRest(poWindow);
                },
                [poWindow, &bSaved] {
                    // The user closes the histogram's display: the project
                    // is saved without it.
                    QVX_BaseDisplay* poHistogram = QVX_DisplayControl::poGetInstance()->getHistogramDisplay(0);
                    if (auto* poSub = qobject_cast<QMdiSubWindow*>(poHistogram->parentWidget()))
                        poSub->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    g_sStoredDisplays = sDisplays();
                    qvxrow::vCheck(!QVX_DisplayControl::poGetInstance()->getHistogramDisplay(0),
                                   "the histogram's display did not close: " + g_sStoredDisplays);
                    poWindow->poActFileProjectSave->trigger();
                    bSaved = QFileInfo(sProject()).isFile();
                    poWindow->close();
                },
                "the FFT, the histogram and the average of the first run did not come");
        });
    };
    oRow.fnChecked = [&bSaved] { return bSaved; };
    oRow.sNotChecked = "the project was not saved";
    oRow.sPass = "a project with a recording, an FFT, an average and a histogram saved";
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
    // A copy the own setup is loaded into, and one without its recording.
    if (!bCopyFolder(g_sDir + "/calcbench", g_sDir + "/own/calcbench") ||
        !bCopyFolder(g_sDir + "/calcbench", g_sDir + "/bare/calcbench") ||
        !QFile::remove(g_sDir + "/bare/calcbench/data/calcbench.qvxdat")) {
        std::fprintf(stderr, "FAIL: the project could not be copied without its data\n");
        return 1;
    }

    enum { kSetupIntoProject, kOwnSetup, kBare };
    int lResult = 0;
    for (const int lCase : {kSetupIntoProject, kOwnSetup, kBare}) {
        QVX_ResultsOnceTest oTests;
        oTests.m_bLoadSetup = lCase == kSetupIntoProject;
        oTests.m_bLoadOwnSetup = lCase == kOwnSetup;
        // File -> Open: the box that names the missing data file comes
        // once the window is up.
        oTests.m_bOpenFromMenu = lCase == kBare;
        oTests.m_sProject = lCase == kBare ? sBare() : lCase == kOwnSetup ? sOwn() : sProject();
        qvxrow::Row oRow;
        oRow.sName = lCase == kBare        ? "qvxresultsonce_bare"
                     : lCase == kOwnSetup ? "qvxresultsonce_own_setup"
                                          : "qvxresultsonce_setup_into_project";
        if (lCase != kBare)
            oRow.lsArgs = QStringList{"-sn100000", oTests.m_sProject};
        oRow.sPass = lCase == kBare ? "the project opened without its data holds each result once and no empty file"
                     : lCase == kOwnSetup
                         ? "the project's own setup loaded into it after a changed Singleshot leaves each result once"
                         : "a setup loaded into the open project leaves each result once";
        lResult |= qvxrow::lRunTests(&oTests, argc, argv, oRow);
    }
    return lResult;
}

#include "qvxresultsonce_test.moc"
