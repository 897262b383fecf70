// SPDX-License-Identifier: GPL-3.0-or-later
// The x2 test plug-in end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer with the plug-in in its plug-in folder,
// acquires once with Singleshot, chooses "Filters" → "Gain x2" in "&New"
// and starts its dialog. Before its first block the plug-in asks whether to
// double the samples: the program's query dialog, titled with the plug-in
// job's name, is answered "Yes" here, and the answer goes back to the
// plug-in on the job's thread. Every result channel must then hold its card
// input doubled with saturation (numpy). The window is saved as
// quvex6_plugin_<platform>.png under the build tree's screenshots. Exit
// code 0 when every check holds.
#include "qvx_calcjob.h"
#include "qvx_control.h"
#include "qvx_dataaccessinterface.h"
#include "qvx_devaichannel.h"
#include "qvx_device.h"
#include "qvx_fileaichannel.h"
#include "qvx_jobcontrol.h"
#include "qvx_jobplugin.h"
#include "qvx_mainwindow.h"
#include "qvx_project.h"
#include "qvx_runquvex6.h"
#include "qvx_settings.h"
#include "qvx_testpaths.h"
#include "qvxdialoganswerer.h"
#include "qvxoracle.h"
#include "qvxtestplugins.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
QStringList g_lsFailures;
bool g_bChecked = false;
constexpr qint64 kBoundMs = 60000;
constexpr int kPlugInType = 48;
QString g_sPlugIn;
// The answerers live while the program's event loop runs.
std::unique_ptr<QVX_DialogAnswerer> g_poSettingsAnswer;
std::unique_ptr<QVX_DialogAnswerer> g_poQueryAnswer;

void vCheck(bool bOk, const QString& sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QVX_MainWindow* poFindWindow()
{
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (auto* poWindow = qobject_cast<QVX_MainWindow*>(poWidget))
            return poWindow;
    return nullptr;
}

// Polls fnDone every 20 ms; then runs fnNext, or after the bound records
// sWhat and closes the window.
void vPoll(QVX_MainWindow* poWindow, std::function<bool()> fnDone, std::function<void()> fnNext, const QString& sWhat)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto* poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [=]() {
        if (fnDone()) {
            poTimer->stop();
            poTimer->deleteLater();
            fnNext();
        } else if (poClock->elapsed() > kBoundMs) {
            poTimer->stop();
            poTimer->deleteLater();
            g_lsFailures.append(sWhat);
            poWindow->close();
        }
    });
    poTimer->start(20);
}

// A channel's 16-bit samples as its file holds them.
QVector<int16_t> vnReadSamples(QVX_FileChannel* poChannel)
{
    QVector<int16_t> vnValues;
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vnValues.size() < llLen) {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vnValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vnValues.size());
        if (!pv || llTake <= 0 || roBlock.lSampleType != QVXE_SAMPLES_INT16)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
            vnValues << static_cast<const int16_t*>(pv)[i];
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vnValues;
}

QVX_JobPlugIn* poPlugInJob()
{
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_JobPlugIn*>(poJob); poCalc && poCalc->lGetJobType() == kPlugInType)
            return poCalc;
    return nullptr;
}

bool bResultsValid()
{
    QVX_JobPlugIn* poJob = poPlugInJob();
    // The job's thread stays for the loop: the run is over when the
    // plug-in reported its completion.
    if (!poJob || poJob->vpoGetResultChannels().empty() || !poJob->bIsRunComplete())
        return false;
    for (QVX_FileChannel* poResult : poJob->vpoGetResultChannels())
        if (!poResult->bIsDataValid())
            return false;
    return true;
}

void vShootAndClose(QVX_MainWindow* poWindow)
{
    QTimer::singleShot(300, poWindow, [poWindow]() {
        const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
        QDir().mkpath(sDir);
        const QString sFile = sDir + "/quvex6_plugin_" + qEnvironmentVariable("QT_QPA_PLATFORM") + ".png";
        vCheck(poWindow->grab().save(sFile), "the window could not be saved");
        std::printf("window: %s\n", qPrintable(sFile));
        poWindow->close();
    });
}

void vCheckResults(QVX_MainWindow* poWindow)
{
    g_bChecked = true;
    QVX_JobPlugIn* poJob = poPlugInJob();
    vCheck(g_poQueryAnswer->bAnswered(), "the plug-in's query: " + g_poQueryAnswer->sGetFailure());
    vCheck(g_poQueryAnswer->sGetTitle() == poJob->sGetName(),
           "the query dialog is titled \"" + g_poQueryAnswer->sGetTitle() + "\"");
    vCheck(lsPlugInTrace().contains("answer yes"), "the plug-in did not get the answer \"Yes\"");
    const std::vector<QVX_Channel*>& vpoSources = poJob->vpoGetSources();
    const std::vector<QVX_FileChannel*>& vpoResults = poJob->vpoGetResultChannels();
    vCheck(vpoResults.size() == vpoSources.size(), "one result per source expected");
    for (size_t k = 0; k < vpoResults.size() && k < vpoSources.size(); ++k) {
        QVX_FileChannel* poSource = vpoSources[k]->poGetFileChannel();
        if (!poSource) {
            g_lsFailures.append(vpoSources[k]->sGetName() + " holds no data");
            continue;
        }
        const QVector<int16_t> vnSource = vnReadSamples(poSource);
        const QVector<int16_t> vnResult = vnReadSamples(vpoResults[k]);
        vCheck(!vnSource.isEmpty(), poSource->sGetName() + " could not be read");
        QVX_Oracle oOracle(QStringLiteral("plugindoubling_%1").arg(k));
        vCheck(oOracle.bWriteInt16("source.i16", vnSource) && oOracle.bWriteInt16("result.i16", vnResult) &&
                   oOracle.bRun("gain_x2.py"),
               vpoResults[k]->sGetName() + ": " + oOracle.sGetReport());
        std::printf("%s: %d samples of %s doubled\n", qPrintable(vpoResults[k]->sGetName()), int(vnResult.size()),
                    qPrintable(vpoSources[k]->sGetName()));
    }
    vShootAndClose(poWindow);
}

// "&New" → "Filters" → "Gain x2", as the user opens it.
QAction* poPlugInAction(QVX_MainWindow* poWindow)
{
    Q_EMIT poWindow->poMenuNew->aboutToShow();
    for (QAction* poEntry : poWindow->poMenuNew->actions())
        if (poEntry->menu() && poEntry->menu()->title() == "Filters")
            for (QAction* poPlugIn : poEntry->menu()->actions())
                if (poPlugIn->text() == "Gain x2")
                    return poPlugIn;
    return nullptr;
}

void vStartPlugIn(QVX_MainWindow* poWindow)
{
    QAction* poAction = poPlugInAction(poWindow);
    if (!poAction || !poAction->isEnabled()) {
        g_lsFailures.append("\"Gain x2\" is not offered in \"&New\"");
        poWindow->close();
        return;
    }
    // The settings dialog: the plug-in is told to ask before its first
    // block, then the dialog is started as it comes.
    g_poSettingsAnswer = std::make_unique<QVX_DialogAnswerer>("QVX_DlgCalcPlugIn", [](QWidget* poDialog) {
        auto pfnQuery = reinterpret_cast<void (*)(bool)>(pvTestPlugInExport(g_sPlugIn, "qvxTestSetQuery"));
        if (!pfnQuery)
            return false;
        pfnQuery(true);
        return QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)(poDialog);
    });
    g_poQueryAnswer = std::make_unique<QVX_DialogAnswerer>("QVX_DlgPlugIn", QVX_DialogAnswerer::actClickText("Yes"));
    poAction->trigger();
    vCheck(g_poSettingsAnswer->bAnswered(), "the plug-in's dialog: " + g_poSettingsAnswer->sGetFailure());
    vPoll(poWindow, &bResultsValid, [poWindow] { vCheckResults(poWindow); },
          "the plug-in's results did not become valid within the bound");
}

// Singleshot as the user starts it; fnNext once the input holds new data.
void vAcquire(QVX_MainWindow* poWindow, std::function<void()> fnNext)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    vPoll(
        poWindow,
        [poWindow] {
            QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
            QVX_DevAIChannel* poInput = poCard ? poCard->poGetAIChannel(0) : nullptr;
            return !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                   !poWindow->poActStartSingle->isChecked() && poInput && poInput->poGetFileAIChannel() &&
                   poInput->poGetFileAIChannel()->bIsDataValid();
        },
        [poWindow, fnNext] { QTimer::singleShot(300, poWindow, fnNext); },
        "the acquisition did not end within the bound");
}

void vStartWatching()
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto* poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock]() {
        QVX_MainWindow* poWindow = poFindWindow();
        // The delayed start-up has scanned the plug-in folder once the
        // plug-in is offered.
        const bool bReady = poWindow && poWindow->windowHandle() && poWindow->windowHandle()->isExposed() &&
                            poWindow->poGetProject() && poWindow->poGetProject()->bIsOpen() &&
                            poWindow->poActStartSingle->isEnabled() && lsPlugInTrace().contains("getPlugInName");
        if (bReady) {
            poTimer->stop();
            QTimer::singleShot(300, poWindow, [poWindow] { vAcquire(poWindow, [poWindow] { vStartPlugIn(poWindow); }); });
        } else if (poClock->elapsed() > kBoundMs) {
            poTimer->stop();
            g_lsFailures.append("the main window did not come up within the bound");
            if (poWindow)
                poWindow->close();
            else
                QApplication::exit(1);
        }
    });
    poTimer->start(20);
}

void vOnApplication()
{
    QTimer::singleShot(0, &vStartWatching);
    // Their timers belong to the application.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        g_poSettingsAnswer.reset();
        g_poQueryAnswer.reset();
    });
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int argc, char* argv[])
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxplugindoubling_" + qEnvironmentVariable("QT_QPA_PLATFORM");
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir + "/.krvm_drv");
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");
    {
        QSettings oStore("Halvaro GmbH", "Quvex6");
        oStore.setValue("ShowStartDlg", 0);
        oStore.setValue("ShowProjectWelcomeDlg", 0);
    }
    // The program's own plug-in folder, filled before it starts.
    const QString sPlugIns = sDir + "/QVX_ApplicationData/plugins";
    if (!bInstallTestPlugIn("gain4", sPlugIns)) {
        std::fprintf(stderr, "FAIL: the test plug-in could not be installed\n");
        return 1;
    }
    g_sPlugIn = sPlugIns + "/gain4.qvxplugl64";
    vStartPlugInTrace(sDir + "/trace.txt");
    char szProgram[] = "Quvex6";
    char szSerial[] = "-sn100000";
    char* apszArgs[] = {szProgram, szSerial, nullptr};
    const int lResult = runQuvex6(2, apszArgs);
    if (lResult != 0)
        g_lsFailures.append(QString("the program ended with %1").arg(lResult));
    if (!g_bChecked && g_lsFailures.isEmpty())
        g_lsFailures.append("the results were never checked");
    for (const QString& sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the x2 plug-in asked, was answered and doubled the acquired inputs\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
