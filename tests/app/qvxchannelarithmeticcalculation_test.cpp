// SPDX-License-Identifier: GPL-3.0-or-later
// "SUB [Signal 0] - [Signal 1]" of the demo digitizer's first input with
// itself, end to end: starts the program as Quvex6 starts (runQuvex6) on
// the demo digitizer, acquires once with Singleshot, asks the calculation
// control for an analog calculation of the input with itself and answers
// its dialog as the user does. The result channel "Calculate" must hold
// zeros only, as long as the input, and be announced to the displays.
// Exit code 0 when every check holds.
#include "qvx_calculationcontrol.h"
#include "qvx_control.h"
#include "qvx_dataaccessinterface.h"
#include "qvx_devaichannel.h"
#include "qvx_device.h"
#include "qvx_fileaichannel.h"
#include "qvx_job.h"
#include "qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_project.h"
#include "qvx_runquvex6.h"
#include "qvx_settings.h"
#include "qvxdialoganswerer.h"
#include "qvxprogramrow.h"
#include "qvxoracle.h"
#include "qvx_testpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {
using qvxrow::poFindWindow;
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
// What the calculation control announced to the displays.
QStringList g_lsAnnounced;
// The job type of "Analog Calculation".
constexpr int kAnalogCalculationType = 25;

// The values of a channel in any sample format.
QVector<double> vdReadValues(QVX_FileChannel* poChannel)
{
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vdValues.size() < llLen) {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (!pv || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i) {
            if (roBlock.lSampleType == QVXE_SAMPLES_INT16)
                vdValues << static_cast<const int16_t*>(pv)[i];
            else if (roBlock.lSampleType == QVXE_SAMPLES_INT32)
                vdValues << static_cast<const int32_t*>(pv)[i];
            else
                vdValues << static_cast<const double*>(pv)[i];
        }
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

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
    const QVector<double> vdSource = vdReadValues(poInput->poGetFileAIChannel());
    const QVector<double> vdResult = poResult ? vdReadValues(poResult) : QVector<double>();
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
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVX_DevAIChannel* poInput = poCard ? poCard->poGetAIChannel(0) : nullptr;
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poInput->poGetFileAIChannel() || !poControl) {
        g_lsFailures.append("no acquired analog input to calculate with");
        poWindow->close();
        return;
    }
    QObject::connect(poControl, &QVX_CalculationControl::sigAddChToDisplays, poWindow,
                     [](std::vector<QVX_Channel*>* pvpoChannels) {
                         for (QVX_Channel* poChannel : *pvpoChannels)
                             g_lsAnnounced << poChannel->sGetName();
                     });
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
    vPoll(
        poWindow, [] { return poValidResult("Calculate") != nullptr; },
        [poWindow, poInput] { vFinish(poWindow, poInput); }, "the result was not computed within the bound");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    // The demo card triggers once the trigger is enabled, as the user does.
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
        [poWindow] { QTimer::singleShot(300, poWindow, [poWindow] { vRequest(poWindow); }); },
        "the acquisition did not end within the bound");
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
