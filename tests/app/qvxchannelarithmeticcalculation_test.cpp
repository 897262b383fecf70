// SPDX-License-Identifier: GPL-3.0-or-later
// "SUB [Signal 0] - [Signal 1]" of the demo digitizer's first input with
// itself, end to end: starts the program as Quvex6 starts (runQuvex6) on
// the demo digitizer, acquires once with Singleshot, asks the calculation
// control for an analog calculation of the input with itself and answers
// its dialog as the user does. The result channel "Calculate" must hold
// zeros only, as long as the input, and be announced to the displays.
// Exit code 0 when every check holds.
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_fileaichannel.h"
#include "calculation/qvx_job.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxoracle.h"

#include <QAction>

#include <algorithm>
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
// The job type of "Analog Calculation".
constexpr int kAnalogCalculationType = 25;

QVX_FileAIChannel* poValidResult(const QString& sName)
{
    QVX_Channel* poChannel = QVX_Settings::poGetInstance()->poGetChannelByName(sName);
    QVX_FileAIChannel* poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
    return poFile && poFile->bIsDataValid() ? poFile : nullptr;
}

void vFinish(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    g_bChecked = true;
    QVX_FileAIChannel* poResult = poValidResult("Calculate");
    const QVector<double> vdSource = vdReadFileSamples(poInput->poGetFileAIChannel());
    const QVector<double> vdResult = poResult ? vdReadFileSamples(poResult) : QVector<double>();
    vCheck(!vdSource.isEmpty() && vdResult.size() == vdSource.size(),
           QString("result length %1 for %2 source samples").arg(vdResult.size()).arg(vdSource.size()));
    vCheck(std::all_of(vdResult.begin(), vdResult.end(), [](double d) { return d == 0.0; }), "A - A is not zero");
    // A sine of the demo card is not zero: the source was really read.
    vCheck(std::any_of(vdSource.begin(), vdSource.end(), [](double d) { return d != 0.0; }), "the input is all zero");
    vCheck(g_lsAnnounced.contains("Calculate"), "announced: " + g_lsAnnounced.join(", "));
    std::printf("Calculate: %d zeros from %d source samples\n", int(vdResult.size()), int(vdSource.size()));
    poWindow->close();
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
    {
        A oAnswer("QVX_DlgCalcSignalCalculate",
                  A::actAll({A::actSetField("poComboOperation", "SUB [Signal 0] - [Signal 1]"),
                             A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}));
        poControl->slDoCalculation(kAnalogCalculationType, {poInput, poInput});
        vCheck(oAnswer.bAnswered(), "the calculation dialog: " + oAnswer.sGetFailure());
    }
    // The dialog's Start reaches the job only after the request has put the
    // dialog's values into it: no job thread may have read the old ones.
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        vCheck(!poJob->bIsRunning(), "a job ran before the dialog's values were taken into it");
    // The job marks its result valid, then hands it to the displays through
    // the event queue.
    vPoll(
        poWindow, [] { return poValidResult("Calculate") != nullptr; },
        [poWindow, poInput] {
            vPoll(
                poWindow, [] { return g_lsAnnounced.contains("Calculate"); },
                [poWindow, poInput] { vFinish(poWindow, poInput); }, "the result was never announced to the displays");
        },
        "the result was not computed within the bound");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vRequest(poWindow); });
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxchannelarithmeticcalculation";
    oRow.fnRun = &vAcquire;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the results were never checked";
    oRow.sPass = "the demo input minus itself is zero";
    return qvxrow::lRun(oRow);
}
