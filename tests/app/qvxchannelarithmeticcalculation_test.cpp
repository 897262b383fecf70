// SPDX-License-Identifier: GPL-3.0-or-later
// "ADD [Signal 0] + [Signal 1]" of the demo digitizer's first two inputs,
// end to end: starts the program as Quvex6 starts (runQuvex6) on the demo
// digitizer, acquires once with Singleshot, selects both inputs in the
// "Input Channels" dock and picks "Analog Calculation" from its calculation
// menu, then answers the dialog as the user does, leaving the result's name
// to it. The result "ADD_" + both names must hold the sample-wise sum, be
// as long as the inputs and be announced to the displays. Exit code 0 when
// every check holds.
#include "calculation/qvx_calculationcontrol.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_job.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxoracle.h"

#include <QAction>
#include <QMenu>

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

QVX_DevAIChannel* poInput(int i)
{
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(i) : nullptr;
}

QString g_sResult;

void vFinish(QVX_MainWindow* poWindow)
{
    g_bChecked = true;
    QVX_FileAIChannel* poResult = poValidResult(g_sResult);
    const QVector<double> vdA = vdReadFileSamples(poInput(0)->poGetFileAIChannel());
    const QVector<double> vdB = vdReadFileSamples(poInput(1)->poGetFileAIChannel());
    const QVector<double> vdResult = poResult ? vdReadFileSamples(poResult) : QVector<double>();
    vCheck(!vdA.isEmpty() && vdA.size() == vdB.size() && vdResult.size() == vdA.size(),
           QString("result length %1 for %2 and %3 source samples").arg(vdResult.size()).arg(vdA.size()).arg(vdB.size()));
    // Compared in volts: the result has a range of its own, so its codes
    // are rescaled; one result code is the tolerance.
    auto fnVolts = [](QVX_FileChannel* po) {
        const double dPerCode = po->lGetRangeMax() / 1000.0 / std::max<uint32_t>(1, po->dwGetMaxRawValue(true));
        const double dOffset = po->lGetUserOffset() / 1e6;
        return std::make_pair(dPerCode, dOffset);
    };
    const auto oA = fnVolts(poInput(0)->poGetFileAIChannel());
    const auto oB = fnVolts(poInput(1)->poGetFileAIChannel());
    const auto oR = poResult ? fnVolts(poResult) : std::make_pair(0.0, 0.0);
    int iBad = -1;
    for (int i = 0; i < vdResult.size() && i < vdA.size() && i < vdB.size() && iBad < 0; ++i) {
        const double dSum = vdA[i] * oA.first + oA.second + vdB[i] * oB.first + oB.second;
        if (std::fabs(vdResult[i] * oR.first + oR.second - dSum) > oR.first * 1.01)
            iBad = i;
    }
    if (iBad >= 0)
        vCheck(false, QString("sample %1: %2 V, expected %3 V + %4 V")
                          .arg(iBad)
                          .arg(vdResult[iBad] * oR.first + oR.second)
                          .arg(vdA[iBad] * oA.first + oA.second)
                          .arg(vdB[iBad] * oB.first + oB.second));
    vCheck(poResult && oR.first > 0.0, "the result has no volt scale");
    // The demo sines are not zero: the sources were really read.
    vCheck(std::any_of(vdA.begin(), vdA.end(), [](double d) { return d != 0.0; }), "input 0 is all zero");
    vCheck(std::any_of(vdB.begin(), vdB.end(), [](double d) { return d != 0.0; }), "input 1 is all zero");
    vCheck(g_lsAnnounced.contains(g_sResult), "announced: " + g_lsAnnounced.join(", "));
    std::printf("%s: %d sums checked\n", qPrintable(g_sResult), int(vdResult.size()));
    poWindow->close();
}

QAction* poFindAction(QMenu* poMenu, const QString& sText)
{
    for (QAction* poAction : poMenu->actions()) {
        if (poAction->menu())
            if (QAction* poFound = poFindAction(poAction->menu(), sText))
                return poFound;
        if (poAction->text().remove('&') == sText)
            return poAction;
    }
    return nullptr;
}

void vRequest(QVX_MainWindow* poWindow)
{
    auto* poTree = poWindow->findChild<QVX_DlgChannelList*>("poChannelList");
    QVX_DevAIChannel* poA = poInput(0);
    QVX_DevAIChannel* poB = poInput(1);
    if (!poTree || !poA || !poB || !poA->poGetFileAIChannel() || !poB->poGetFileAIChannel() || !poTree->poFindRow(poA) ||
        !poTree->poFindRow(poB)) {
        g_lsFailures.append("no two acquired analog inputs in the dock to calculate with");
        poWindow->close();
        return;
    }
    QAction* poCalc = poTree->poMenuCalculation ? poFindAction(poTree->poMenuCalculation, "Analog Calculation") : nullptr;
    if (!poCalc || !poCalc->isEnabled()) {
        g_lsFailures.append("the dock's calculation menu offers no enabled \"Analog Calculation\"");
        poWindow->close();
        return;
    }
    g_sResult = "ADD_" + poA->poGetFileAIChannel()->sGetName() + "_" + poB->poGetFileAIChannel()->sGetName();
    qvxrow::vRecordAnnounced(poWindow, g_lsAnnounced);
    poTree->vDeselectAll();
    poTree->poFindRow(poA)->setSelected(true);
    poTree->poFindRow(poB)->setSelected(true);
    using A = QVX_DialogAnswerer;
    {
        A oAnswer("QVX_DlgCalcSignalCalculate",
                  A::actAll({A::actSetField("poComboBoxOperation", "ADD [Signal 0] + [Signal 1]"),
                             A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}));
        // What the menu does when the user picks the entry.
        poTree->slMenuCalculationTriggered(poCalc);
        vCheck(oAnswer.bAnswered(), "the calculation dialog: " + oAnswer.sGetFailure());
    }
    // The dialog's Start reaches the job only after the request has put the
    // dialog's values into it: no job thread may have read the old ones.
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        vCheck(!poJob->bIsRunning(), "a job ran before the dialog's values were taken into it");
    // The job marks its result valid, then hands it to the displays through
    // the event queue.
    vPoll(
        poWindow, [] { return poValidResult(g_sResult) != nullptr; },
        [poWindow] {
            vPoll(
                poWindow, [] { return g_lsAnnounced.contains(g_sResult); }, [poWindow] { vFinish(poWindow); },
                "the result was never announced to the displays");
        },
        "the result " + g_sResult + " was not computed within the bound");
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
    oRow.sPass = "the sum of two demo inputs, started from the dock";
    return qvxrow::lRun(oRow);
}
