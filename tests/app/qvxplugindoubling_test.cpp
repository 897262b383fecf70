// SPDX-License-Identifier: GPL-3.0-or-later
// The x2 test plug-in end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer with the plug-in in its plug-in folder,
// acquires once with Singleshot, chooses "Filters" → "Gain x2" in "&New"
// and starts its dialog. Before its first block the plug-in asks whether to
// double the samples: the program's query dialog, titled with the plug-in's
// own name, is answered "Yes" here, and the answer goes back to the
// plug-in on the job's thread. Every result channel must then hold its card
// input doubled with saturation (numpy). The window is saved as
// quvex6_plugin_<platform>.png under the build tree's screenshots. Exit
// code 0 when every check holds.
#include "calculation/qvx_calcjob.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "qvx_mainwindow.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxtestplugins.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>

#include <cstdio>
#include <memory>

namespace {
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
constexpr int kPlugInType = 48;
QString g_sPlugIn;
// The answerers live while the program's event loop runs.
std::unique_ptr<QVX_DialogAnswerer> g_poSettingsAnswer;
std::unique_ptr<QVX_DialogAnswerer> g_poQueryAnswer;

// A channel's 16-bit samples as its file holds them.
QVector<int16_t> vnReadSamples(QVX_FileChannel* poChannel)
{
    int32_t lType = QVXE_SAMPLES_NONE;
    const QVector<double> vdValues = vdReadFileSamples(poChannel, &lType);
    if (lType != QVXE_SAMPLES_INT16)
        return {};
    QVector<int16_t> vnValues;
    vnValues.reserve(vdValues.size());
    for (double d : vdValues)
        vnValues << int16_t(d);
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

void vCheckResults(QVX_MainWindow* poWindow)
{
    g_bChecked = true;
    QVX_JobPlugIn* poJob = poPlugInJob();
    vCheck(g_poQueryAnswer->bAnswered(), "the plug-in's query: " + g_poQueryAnswer->sGetFailure());
    vCheck(g_poQueryAnswer->sGetTitle() == "Gain x2",
           "the query dialog is titled \"" + g_poQueryAnswer->sGetTitle() + "\"");
    // A message of each kind the plug-in sends without a title of its own
    // carries the plug-in's name as well.
    auto pfnCommand = reinterpret_cast<PlugInQueryAnswer (*)(int32_t, int32_t, const char*)>(
        pvTestPlugInExport(g_sPlugIn, "qvxTestCommand"));
    vCheck(pfnCommand != nullptr, "the plug-in has no command export");
    for (int32_t lKind = 1; pfnCommand && lKind <= 3; ++lKind) {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        pfnCommand(poJob->lGetJobId(), lKind, "A note of the plug-in");
        vCheck(oBox.bWaitAnswered(), QStringLiteral("message kind %1: ").arg(lKind) + oBox.sGetFailure());
        vCheck(oBox.sGetTitle() == "Gain x2",
               QStringLiteral("message kind %1 is titled \"%2\"").arg(lKind).arg(oBox.sGetTitle()));
    }
    vCheck(lsPlugInTrace().contains("answer yes"), "the plug-in did not get the answer \"Yes\"");
    const std::vector<QVX_Channel*>& vpoSources = poJob->vpoGetSources();
    const std::vector<QVX_FileChannel*> vpoResults = poJob->vpoGetResultChannels();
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
    qvxrow::vSaveAndClose(poWindow, "plugin");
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

void vRun(QVX_MainWindow* poWindow)
{
    // Their timers belong to the application.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        g_poSettingsAnswer.reset();
        g_poQueryAnswer.reset();
    });
    // The delayed start-up has scanned the plug-in folder once the plug-in
    // is offered.
    vPoll(
        poWindow, [] { return lsPlugInTrace().contains("getPlugInName"); },
        [poWindow] { qvxrow::vSingleshot(poWindow, [poWindow] { vStartPlugIn(poWindow); }); },
        "the plug-in folder was not scanned within the bound");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxplugindoubling";
    // The program's own plug-in folder, filled before it starts.
    oRow.fnPrepare = [](const QString& sHome) {
        const QString sPlugIns = sHome + "/QVX_ApplicationData/plugins";
        vCheck(bInstallTestPlugIn("gain4", sPlugIns), "the test plug-in could not be installed");
        g_sPlugIn = sPlugIns + "/gain4.qvxplugl64";
        vStartPlugInTrace(sHome + "/trace.txt");
    };
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the results were never checked";
    oRow.sPass = "the x2 plug-in asked, was answered and doubled the acquired inputs";
    return qvxrow::lRun(oRow);
}
