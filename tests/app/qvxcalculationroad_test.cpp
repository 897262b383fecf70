// SPDX-License-Identifier: GPL-3.0-or-later
// A value calculation from request to removal, end to end: starts the
// program as Quvex6 starts (runQuvex6) on the demo digitizer, acquires once
// with Singleshot, asks the calculation control for the average of the
// first input, answers the job's dialog as the user does (loop off, Start),
// waits for the job's value on the input's data and its row in the "Info"
// dock, then removes the job: the value, the row and the job go. A second
// row asks for the average in the loop before any acquisition: Singleshot,
// Loop and Stop stay as they were while the job waits for data. Exit code
// 0 when every check holds.
// ctest-labels: threads
#include "dialogs/panels/analogchannelinfoitems.h"
#include "settings/calcresultset.h"
#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QTimer>

namespace {
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
// The job type of "Average".
constexpr int32_t kAverageType = 5;
constexpr int32_t kFFTType = 27;

QVX_CalcJob* poJobOfType(int32_t lType)
{
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && poCalc->lGetJobType() == lType)
            return poCalc;
    return nullptr;
}

QVX_CalcJob* poAverageJob()
{
    return poJobOfType(kAverageType);
}

// The "Info" dock's row of the job's value under the input, or null.
QTreeWidgetItem* poInfoRow(QVX_MainWindow* poWindow, const QVX_Channel* poInput, int32_t lJobId)
{
    QVX_DlgInfo* poInfo = poWindow->findChild<QVX_DlgInfo*>();
    AnalogChannelInfoItems* poGroup =
        poInfo && poInfo->poInfoTree ? poInfo->poInfoTree->oAnalogChannelItems.value(poInput->lGetChID()) : nullptr;
    return poGroup ? poGroup->oValueItems.value(lJobId) : nullptr;
}

void vRemove(QVX_MainWindow* poWindow, QVX_CalcJob* poJob)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    const int32_t lJobId = poJob->lGetJobId();
    QVX_FileChannel* poData = poInput->poGetFileChannel();
    poWindow->findChild<QVX_CalculationControl*>()->vRemoveJob(poJob);
    vCheck(!poData->poGetCalcValueInfo(lJobId), "the removed job's value stayed on the input's data");
    vPoll(
        poWindow,
        [poWindow, poInput, lJobId] {
            return !QVX_JobControl::poGetInstance()->poGetJob(lJobId) && !poInfoRow(poWindow, poInput, lJobId);
        },
        [poWindow] {
            g_bChecked = true;
            poWindow->close();
        },
        "the removed job or its row in the Info dock stayed");
}

void vRequest(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poInput->poGetFileChannel() || !poControl) {
        g_lsFailures.append("no acquired analog input to calculate with");
        poWindow->close();
        return;
    }
    using A = QVX_DialogAnswerer;
    {
        A oAnswer("QVX_DlgCalcSingleValueDefault",
                  A::actAll({A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}));
        poControl->slDoCalculation(kAverageType, {poInput});
        vCheck(oAnswer.bAnswered(), "the average dialog: " + oAnswer.sGetFailure());
    }
    QVX_CalcJob* poJob = poAverageJob();
    if (!poJob) {
        g_lsFailures.append("the accepted request made no average job");
        poWindow->close();
        return;
    }
    vCheck(!poJob->bIsLoopMode(), "the job is in the loop although the user switched it off");
    vCheck(poJob->vpoGetSources() == std::vector<QVX_Channel*>{poInput}, "the job does not take the input");
    const int32_t lJobId = poJob->lGetJobId();
    // The value is read once the run has ended (the job writes it while it
    // runs); a job outside the loop ends its thread after one run.
    vPoll(
        poWindow,
        [poWindow, poJob, poInput, lJobId] {
            if (poJob->bIsRunning() || !poJob->bIsEverComplete())
                return false;
            const QVX_CalcValueInfo* poValue = poInput->poGetFileChannel()->poGetCalcValueInfo(lJobId);
            return poValue && !poValue->byGetPlaceholder() && poValue->poGetResults() &&
                   poInfoRow(poWindow, poInput, lJobId);
        },
        [poWindow, poJob, poInput, lJobId] {
            const QVX_CalcValueInfo* poValue = poInput->poGetFileChannel()->poGetCalcValueInfo(lJobId);
            vCheck(poValue->lGetJobId() == lJobId, "the value names another job");
            vCheck(poInfoRow(poWindow, poInput, lJobId)->text(0) == poValue->poGetResults()->sGetResultsText(),
                   "the Info dock's row does not show the job's result");
            vRemove(poWindow, poJob);
        },
        "the average's value did not reach the input's data and the Info dock");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vRequest(poWindow); });
}

bool g_bBeforeRunChecked = false;

// A job type asked for in the loop before any run, with its dialog.
struct LoopCase {
    int32_t lType;
    const char* pszDialog;
};
LoopCase g_oLoopCase;

// The enabled states of Singleshot, Loop and Stop.
QString sRunCommands(QVX_MainWindow* poWindow)
{
    return QString("Singleshot %1, Loop %2, Stop %3")
        .arg(poWindow->poActStartSingle->isEnabled())
        .arg(poWindow->poActLoop->isEnabled())
        .arg(poWindow->poActStopHardware->isEnabled());
}

void vLoopBeforeRun(QVX_MainWindow* poWindow)
{
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    QVX_DevAIChannel* poInput = poFirstInput();
    if (!poInput || !poControl) {
        g_lsFailures.append("no analog input to calculate with");
        poWindow->close();
        return;
    }
    const QString sBefore = sRunCommands(poWindow);
    using A = QVX_DialogAnswerer;
    {
        A oAnswer(g_oLoopCase.pszDialog,
                  A::actAll({A::actSetField("poCheckBoxLoop", true), A::actClickText("Start")}));
        poControl->slDoCalculation(g_oLoopCase.lType, {poInput});
        vCheck(oAnswer.bAnswered(), QString(g_oLoopCase.pszDialog) + ": " + oAnswer.sGetFailure());
    }
    QVX_CalcJob* poJob = poJobOfType(g_oLoopCase.lType);
    if (!poJob || !poJob->bIsLoopMode()) {
        g_lsFailures.append("the accepted request made no job in the loop");
        poWindow->close();
        return;
    }
    // Once the job has had its thread and waits for data, the commands are
    // read again.
    vPoll(
        poWindow, [poJob] { return poJob->bIsRunning() && !poJob->bGetStartRequest(); },
        [poWindow, sBefore] {
            // What the job's start posted to this thread (its ready state
            // and what that posts on in turn) has been delivered after two
            // round trips through the event queue.
            vCheck(qvxwait::bQueuedRoundTrip(poWindow, 2), "the event queue did not come round");
            const QString sAfter = sRunCommands(poWindow);
            vCheck(sAfter == sBefore, "the run commands changed from " + sBefore + " to " + sAfter);
            g_bBeforeRunChecked = true;
            poWindow->close();
        },
        "the job in the loop never got its thread");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxcalculationroad";
    oRow.fnRun = &vAcquire;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the calculation's road was not walked to its end";
    oRow.sPass = "an average asked for, shown in the Info dock and removed with its value";
    const int lRoad = qvxrow::lRun(oRow);

    // A value job, and a spectrum that brings its own display.
    int lBefore = 0;
    for (const LoopCase& o : {LoopCase{kAverageType, "QVX_DlgCalcSingleValueDefault"},
                              LoopCase{kFFTType, "QVX_DlgCalcFFT"}}) {
        g_oLoopCase = o;
        g_bBeforeRunChecked = false;
        qvxrow::Row oBefore;
        oBefore.sName = "qvxcalculationloopbeforerun";
        oBefore.fnRun = &vLoopBeforeRun;
        oBefore.fnChecked = [] { return g_bBeforeRunChecked; };
        oBefore.sNotChecked = "the run commands were not read after the job started";
        oBefore.sPass = QString("a calculation (type %1) in the loop before any run leaves the run commands as they were")
                            .arg(o.lType);
        lBefore |= qvxrow::lRun(oBefore);
    }
    return lRoad != 0 ? lRoad : lBefore;
}
