// SPDX-License-Identifier: GPL-3.0-or-later
// A decimation, a moving average and a single integration of the demo
// digitizer's sine, end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer, acquires once with Singleshot, and
// picks "Decimation" (by 4), "Moving Average" (width 3) and the single
// integration from the window's "New" menu, answering each dialog as the
// user does; the acquired inputs are the sources. The jobs run on their
// threads; the first input's result channels must equal numpy's over the
// acquired samples, the calculation control must announce them to the
// displays, and the integration's value must stand in the input's value
// infos. The window is saved as quvex6_signaljobs_<platform>.png under the
// build tree. Exit code 0 when every check holds.
#include "settings/calcresultset.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxoracle.h"

#include <QAction>
#include <QMenu>

#include <cmath>
#include <cstdio>

namespace {
using qvxrow::poFindWindow;
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
// What the calculation control announced to the displays.
QStringList g_lsAnnounced;
// The "New" menu's entry of a job type, by its short name.
QAction* poNewEntry(QVX_MainWindow* poWindow, const QString& sShortName)
{
    for (QAction* poEntry : poWindow->poMenuNew->actions()) {
        const QList<QAction*> loInGroup = poEntry->menu() ? poEntry->menu()->actions() : QList<QAction*>{poEntry};
        for (QAction* poCalc : loInGroup)
            if (poCalc->data().toString() == sShortName)
                return poCalc;
    }
    return nullptr;
}

// Picks the entry and answers its dialog with the actions.
void vRunEntry(QVX_MainWindow* poWindow, const QString& sShortName, const QString& sDialog,
               QVX_DialogAnswerer::Action fnAnswer)
{
    QAction* poEntry = poNewEntry(poWindow, sShortName);
    if (!poEntry || !poEntry->isEnabled()) {
        g_lsFailures.append("no usable \"" + sShortName + "\" entry in the New menu");
        return;
    }
    QVX_DialogAnswerer oAnswer(sDialog, std::move(fnAnswer));
    poEntry->trigger();
    vCheck(oAnswer.bAnswered(), sShortName + ": " + oAnswer.sGetFailure());
}

// The single integration's value among the channel's value infos.
QString sIntegrationValue(QVX_FileChannel* poData)
{
    for (int i = 0; poData && i < poData->iGetNumCalcValueInfos(); ++i) {
        const QVX_CalcValueInfo* poInfo = poData->poGetCalcValueInfoAt(i);
        const CalcResultSet* poResults = poInfo ? poInfo->poGetResults() : nullptr;
        if (poInfo && !poInfo->byGetPlaceholder() && poResults && poResults->sGetName().contains("Integration"))
            return poResults->sGetName();
    }
    return QString();
}

QVX_FileAIChannel* poValidResult(const QString& sName)
{
    QVX_Channel* poChannel = QVX_Settings::poGetInstance()->poGetChannelByName(sName);
    QVX_FileAIChannel* poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
    return poFile && poFile->bIsDataValid() ? poFile : nullptr;
}

// The result against numpy over the whole acquired signal.
void vCheckResult(QVX_FileAIChannel* poSource, const QString& sName, const QString& sKind, int iParameter)
{
    QVX_FileAIChannel* poResult = poValidResult(sName);
    if (!poResult) {
        g_lsFailures.append("no valid result channel " + sName);
        return;
    }
    const QVector<double> vdSource = vdReadFileSamples(poSource);
    const QVector<double> vdResult = vdReadFileSamples(poResult);
    QVector<int16_t> vnRaw;
    for (double d : vdSource)
        vnRaw << int16_t(d);
    QVX_Oracle oOracle("signaljobs_app_" + sKind);
    vCheck(!vdSource.isEmpty() && oOracle.bWriteInt16("raw.i16", vnRaw) && oOracle.bWriteDoubles("values.f64", vdResult) &&
               oOracle.bRun("signal_jobs.py", {sKind, "0", QString::number(vdSource.size() - 1), QString::number(iParameter)}),
           sName + ": " + oOracle.sGetReport());
    std::printf("%s: %d values from %d source samples\n", qPrintable(sName), int(vdResult.size()), int(vdSource.size()));
    vCheck(g_lsAnnounced.contains(sName), "announced: " + g_lsAnnounced.join(", "));
}

void vFinish(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    g_bChecked = true;
    QVX_FileAIChannel* poSource = poInput->poGetFileAIChannel();
    vCheckResult(poSource, "Decimation__" + poInput->sGetName(), "decimate", 4);
    vCheckResult(poSource, "MOVAVG_" + poInput->sGetName(), "movavg", 3);
    const QString sValue = sIntegrationValue(poSource);
    std::printf("value info: %s\n", qPrintable(sValue));
    vCheck(!sValue.isEmpty(), "no integration value in the input's value infos");
    qvxrow::vSaveAndClose(poWindow, "signaljobs");
}

void vRequest(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poInput->poGetFileAIChannel() || !poControl) {
        g_lsFailures.append("no acquired analog input to calculate with");
        poWindow->close();
        return;
    }
    qvxrow::vRecordAnnounced(poWindow, g_lsAnnounced);
    using A = QVX_DialogAnswerer;
    // With open displays, a new segment average offers only those that
    // can show one of its channels: none for none.
    const std::vector<QVX_Channel*> vpoNone;
    const std::vector<QVX_Channel*> vpoInput = {poInput->poGetFileAIChannel()};
    vCheck(!voCalcDisplayEntries(31, &vpoInput).isEmpty() && voCalcDisplayEntries(31, &vpoNone).isEmpty(),
           "the display filter of a new job");
    vRunEntry(poWindow, "Decimation", "QVX_DlgCalcDecimation",
              A::actAll({A::actSetField("poSpinBoxDecimationFactor", 4), A::actSetField("poCheckBoxLoop", false),
                         A::actClickText("Start")}));
    vRunEntry(poWindow, "Moving Average", "QVX_DlgCalcMovingAverage",
              A::actAll({A::actSetField("poWindowWidthSpinBox", 3), A::actSetField("poCheckBoxLoop", false),
                         A::actClickText("Start")}));
    vRunEntry(poWindow, "Integration Single", "QVX_DlgCalcIntegrationSingle",
              A::actAll({A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}));
    const QString sDecimated = "Decimation__" + poInput->sGetName();
    const QString sAveraged = "MOVAVG_" + poInput->sGetName();
    vPoll(
        // The announcements to the displays come queued from the jobs'
        // threads and may follow the results' data by a moment.
        poWindow,
        [sDecimated, sAveraged, poInput] {
            return poValidResult(sDecimated) && poValidResult(sAveraged) && g_lsAnnounced.contains(sDecimated) &&
                   g_lsAnnounced.contains(sAveraged) && !sIntegrationValue(poInput->poGetFileAIChannel()).isEmpty();
        },
        [poWindow, poInput] { vFinish(poWindow, poInput); }, "the results were not computed within the bound");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vRequest(poWindow); });
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxsignaljobscalculation";
    oRow.fnRun = &vAcquire;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the results were never checked";
    oRow.sPass = "the decimation and moving average of the demo sine match numpy, its integral is shown";
    return qvxrow::lRun(oRow);
}
