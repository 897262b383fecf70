// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The "Preview" dock after acquisitions of the demo digitizer, through the
// program's own start-up (its project open, as the user finds it):
// - a Singleshot: the strip shows every input the active display shows;
// - an "Average Signal" of the four inputs (the display then shows the
//   averages beside the inputs) and a Singleshot: the averages' working
//   files have no preview and are not asked about, and the strip still
//   shows the acquired inputs;
// - in a fresh session, a Loop the user stops as its first cycle's data
//   come in (the cycle's end reported, its display passes under way): once
//   the run has ended the strip shows that cycle's inputs.
// Exit code 0 when every check holds.
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "displays/preview/qvx_previewdisplayscreen.h"
#include "displays/qvx_displaydata.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "interface/qvx_control.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QAction>
#include <QMessageBox>

#include <set>

namespace {
using qvxrow::vCheck;
bool g_bChecked = false;
constexpr qint64 kBoundMs = 120000;
// The job type of "Average Signal".
constexpr int kAverageSignalType = 36;
QVX_DialogAnswerer *g_poQuestion = nullptr;

// The ids of the channels the strip draws, once its pass has ended.
std::set<uint32_t> sShownIds(QVX_PreviewDisplay *poPreview)
{
    std::set<uint32_t> s;
    if (poPreview->bIsDataThreadBusy() || !poPreview->poGetScreen()->bIsDataShown())
        return s;
    for (const QVX_DisplayData &ro : poPreview->poGetControl()->roGetShownData())
        if (ro.getNrOfPoints() > 0)
            s.insert(ro.getChannelId());
    return s;
}

// The first card's analog inputs.
std::vector<QVX_Channel *> vpoInputs()
{
    std::vector<QVX_Channel *> vpo;
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    for (int i = 0; poCard && i < 4; ++i)
        if (QVX_DevAIChannel *po = poCard->poGetAIChannel(i))
            vpo.push_back(po);
    return vpo;
}

// Whether the strip draws every input of the first card.
bool bShowsInputs(QVX_PreviewDisplay *poPreview)
{
    const std::set<uint32_t> sShown = sShownIds(poPreview);
    const std::vector<QVX_Channel *> vpo = vpoInputs();
    if (vpo.empty())
        return false;
    for (QVX_Channel *po : vpo) {
        QVX_FileAIChannel *poFile = po->poGetFileAIChannel();
        if (!poFile || sShown.count(static_cast<uint32_t>(poFile->lGetChID())) != 1)
            return false;
    }
    return true;
}

void vAfterAverage(QVX_MainWindow *poWindow)
{
    QVX_PreviewDisplay *poPreview = poWindow->poPreviewDisplay;
    qvxrow::vPoll(
        poWindow, [poPreview] { return bShowsInputs(poPreview); },
        [poWindow] {
            vCheck(!g_poQuestion->bAnswered(), "the preview asked about the average's own file");
            g_bChecked = true;
            qvxrow::vSaveAndClose(poWindow, "previewacquired");
        },
        "after the averaged Singleshot the strip does not show the acquired input");
}

void vAverage(QVX_MainWindow *poWindow)
{
    const std::vector<QVX_Channel *> vpo = vpoInputs();
    auto *poControl = poWindow->findChild<QVX_CalculationControl *>();
    if (vpo.empty() || !poControl) {
        vCheck(false, "no analog input to average");
        poWindow->close();
        return;
    }
    using A = QVX_DialogAnswerer;
    {
        A oAnswer("QVX_DlgAverageSignal",
                  A::actAll({A::actSetField("poSpinBoxCount", 10), A::actSetField("poSpinBoxUpdate", 0),
                             A::actClickText("Start")}));
        poControl->slDoCalculation(kAverageSignalType, vpo);
        vCheck(oAnswer.bAnswered(), "the average signal dialog: " + oAnswer.sGetFailure());
    }
    // A question that opens is recorded and answered No, so that no box
    // stays open over the window.
    g_poQuestion = new QVX_DialogAnswerer(QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"),
                                          QVX_DialogAnswerer::actClick(QMessageBox::No), int(kBoundMs));
    g_poQuestion->setParent(poWindow);
    qvxrow::vPoll(
        poWindow, [] { return QVX_JobControl::poGetInstance() && QVX_JobControl::poGetInstance()->bAllJobsReady(); },
        [poWindow] {
            qvxrow::vSingleshot(poWindow, [poWindow] {
                QVX_Channel *poAv =
                    QVX_Settings::poGetInstance()->poGetChannelByName("AV_" + qvxrow::poFirstInput()->sGetName());
                vCheck(poAv && poAv->poGetAvFileAIChannel() && poAv->poGetAvFileAIChannel()->bIsDataValid(),
                       "no average was written");
                vAfterAverage(poWindow);
            });
        },
        "the new job never became ready");
}

void vRun(QVX_MainWindow *poWindow)
{
    QVX_PreviewDisplay *poPreview = poWindow->poPreviewDisplay;
    qvxrow::vSingleshot(poWindow, [poWindow, poPreview] {
        qvxrow::vPoll(
            poWindow, [poPreview] { return bShowsInputs(poPreview); }, [poWindow] { vAverage(poWindow); },
            "after a Singleshot in the open project the strip does not show the acquired input");
    });
}
// Loop, and Stop from the first cycle's data-ready report.
void vLoopStopped(QVX_MainWindow *poWindow)
{
    QVX_PreviewDisplay *poPreview = poWindow->poPreviewDisplay;
    QVX_Control *poControl = poWindow->poGetControl();
    auto *pbStopped = new bool(false);
    QObject::connect(poControl, &QVX_Control::sigDataReady, poWindow, [poWindow, pbStopped] {
        if (*pbStopped || !poWindow->poActLoop->isChecked())
            return;
        *pbStopped = true;
        poWindow->poActStopHardware->trigger();
    });
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActLoop->trigger();
    qvxrow::vPoll(
        poWindow,
        [poWindow, poControl, pbStopped] {
            return *pbStopped && !poControl->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                   qvxrow::bAtRest(poWindow);
        },
        [poWindow, poPreview, pbStopped] {
            delete pbStopped;
            qvxrow::vPoll(
                poWindow, [poPreview] { return bShowsInputs(poPreview); },
                [poWindow] {
                    g_bChecked = true;
                    poWindow->close();
                },
                "after a Loop stopped in its first cycle the strip does not show the acquired inputs");
        },
        "the Loop stopped in its first cycle did not come to rest");
}
}  // namespace

int main()
{
    {
        qvxrow::Row oRow;
        oRow.sName = "qvxpreviewacquired_loop";
        oRow.llBoundMs = kBoundMs;
        oRow.fnRun = &vLoopStopped;
        oRow.fnChecked = [] { return g_bChecked; };
        oRow.sNotChecked = "the preview after the stopped Loop was never checked";
        oRow.sPass = "the preview shows the inputs of a Loop stopped in its first cycle";
        if (qvxrow::lRun(oRow) != 0)
            return 1;
        g_bChecked = false;
    }
    qvxrow::Row oRow;
    oRow.sName = "qvxpreviewacquired";
    oRow.llBoundMs = kBoundMs;
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the preview was never checked";
    oRow.sPass = "the preview shows the acquired inputs after a Singleshot and beside an average";
    return qvxrow::lRun(oRow);
}
