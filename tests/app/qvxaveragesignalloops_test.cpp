// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// "Average Signal" over 16 acquisitions of the demo digitizer, end to end:
// starts the program as Quvex6 starts (runQuvex6), asks the calculation
// control for an average of the first input with a count of 16 (before any
// acquisition, so the result channel is made ahead of time) and answers its
// dialog as the user does. A Singleshot then runs 16 acquisitions, because
// an averaged channel of count 16 exists. Every record the calculations are
// told of is read as it arrives; the written average must be numpy's mean
// of those 16 records (raw sums and volts), and it must be announced to the
// displays. The demo card's signal carries no noise (every record of a run
// is the same sine), so the noise cut cannot be seen here: the oracle
// reports the records' noise, and the mean is what is checked. The window
// is saved as quvex6_averagesignal_<platform>.png under the build tree.
// A second Singleshot follows the first and must again run all 16
// acquisitions and write their mean: the analog display then shows the
// average of the first, which must not hold the second's runs back while
// its new average is being collected. A third Singleshot is stopped once
// its 4th acquisition is averaged; the one after it must start the average
// whole and write the mean of its own 16 records (all 16 in the written
// average, not one record written at its start).
// The result lives in the job's own working file, which the user never
// opened: no question whether to compute its preview data may come (one
// that does is answered No, so that the window closes over no open box).
// Exit code 0 when every check holds.
#include "settings/devices/qvx_avfileaichannel.h"
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxoracle.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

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
// The input's records as the calculations were told of them, in millivolts
// and raw.
QVector<QVector<double>> g_vvdRecordsMv;
QVector<QVector<double>> g_vvdRecordsRaw;
constexpr qint64 kBoundMs = 120000;
constexpr int kLoops = 16;
// The job type of "Average Signal".
constexpr int kAverageSignalType = 36;
const QLatin1String kPreviewQuestion("No preview data available");
// Answers (and so records) a preview question that opens during the run.
QVX_DialogAnswerer* g_poPreviewAnswer = nullptr;
// The Singleshot that is stopped is stopped once the average holds this
// many records, as the user clicks Stop having seen the 4th acquisition.
constexpr uint32_t kStopAfter = 4;

// The preview question of the run: one the watcher answered, or one open now.
QString sPreviewQuestionSeen()
{
    if (g_poPreviewAnswer && g_poPreviewAnswer->sGetTitle() == kPreviewQuestion)
        return g_poPreviewAnswer->sGetText();
    for (QWidget* po : QApplication::topLevelWidgets())
        if (po->isVisible() && po->windowTitle() == kPreviewQuestion)
            return po->windowTitle();
    return QString();
}

// Raw values in millivolts through the channel's own range, maximum raw
// value and offset, as the displays show them.
QVector<double> vdToMillivolts(const QVX_FileAIChannel* poChannel, const QVector<double>& vdRaw)
{
    QVector<double> vdMv;
    const double dScale = double(poChannel->lGetRangeMax()) / double(poChannel->dwGetMaxRawValue(false));
    for (double d : vdRaw)
        vdMv << d * dScale + poChannel->lGetUserOffset() / 1000.0;
    return vdMv;
}

QVX_AvFileAIChannel* poValidResult(const QString& sName)
{
    QVX_Channel* poChannel = QVX_Settings::poGetInstance()->poGetChannelByName(sName);
    QVX_AvFileAIChannel* poAv = poChannel ? poChannel->poGetAvFileAIChannel() : nullptr;
    return poAv && poAv->bIsDataValid() ? poAv : nullptr;
}

QVector<double> vdJoined(const QVector<QVector<double>>& vvd)
{
    QVector<double> vd;
    for (const QVector<double>& v : vvd)
        vd += v;
    return vd;
}

void vAcquire(QVX_MainWindow* poWindow, const QString& sResult, int iShot);
void vAcquireStopped(QVX_MainWindow* poWindow, const QString& sResult);

// Checks one Singleshot's average; the first is followed by a second,
// which must again run all 16 acquisitions and average them anew, and the
// second by a stopped one and the Singleshot after it.
void vFinish(QVX_MainWindow* poWindow, const QString& sResult, int iShot)
{
    QVX_AvFileAIChannel* poResult = poValidResult(sResult);
    vCheck(g_vvdRecordsRaw.size() == kLoops, QString("Singleshot %1: %2 records acquired, not %3")
                                                 .arg(iShot)
                                                 .arg(g_vvdRecordsRaw.size())
                                                 .arg(kLoops));
    vCheck(poResult && poResult->dwGetAveragesDone() == uint32_t(kLoops),
           QString("Singleshot %1: the average holds %2 records").arg(iShot).arg(poResult ? poResult->dwGetAveragesDone() : 0));
    vCheck(poResult && poResult->dwGetAveragesWritten() == uint32_t(kLoops),
           QString("Singleshot %1: the written average is one of %2 records")
               .arg(iShot)
               .arg(poResult ? poResult->dwGetAveragesWritten() : 0));
    const QVector<double> vdRaw = poResult ? vdReadFileSamples(poResult) : QVector<double>();
    vCheck(!vdRaw.isEmpty() && !g_vvdRecordsRaw.isEmpty() && vdRaw.size() == g_vvdRecordsRaw.front().size(),
           QString("average of %1 samples").arg(vdRaw.size()));
    if (poResult && !vdRaw.isEmpty() && g_vvdRecordsRaw.size() == kLoops) {
        // The raw sums, exactly, and the volts as the displays show them.
        QVX_Oracle oRaw("average_signal_loops_raw");
        vCheck(oRaw.bWriteDoubles("records.f64", vdJoined(g_vvdRecordsRaw)) && oRaw.bWriteDoubles("values.f64", vdRaw) &&
                   oRaw.bRun("average_signal.py", {"time", QString::number(kLoops), "1"}),
               "raw sums: " + oRaw.sGetReport());
        QVX_Oracle oVolts("average_signal_loops_mv");
        vCheck(oVolts.bWriteDoubles("records.f64", vdJoined(g_vvdRecordsMv)) &&
                   oVolts.bWriteDoubles("values.f64", vdToMillivolts(poResult, vdRaw)) &&
                   oVolts.bRun("average_signal.py", {"loops"}),
               "millivolts: " + oVolts.sGetReport());
        std::printf("%s\n", qPrintable(oVolts.sGetReport()));
    }
    vCheck(g_lsAnnounced.contains(sResult), "announced: " + g_lsAnnounced.join(", "));
    const QString sAsked = sPreviewQuestionSeen();
    vCheck(sAsked.isEmpty(), "asked about the result's preview data: " + sAsked);
    if (iShot == 1) {
        g_vvdRecordsRaw.clear();
        g_vvdRecordsMv.clear();
        vAcquire(poWindow, sResult, 2);
        return;
    }
    if (iShot == 2) {
        vAcquireStopped(poWindow, sResult);
        return;
    }
    g_bChecked = true;
    qvxrow::vSaveAndClose(poWindow, "averagesignal");
}

void vRun(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poControl) {
        g_lsFailures.append("no analog input to average");
        poWindow->close();
        return;
    }
    qvxrow::vRecordAnnounced(poWindow, g_lsAnnounced);
    // The calculations are told of every record on the GUI thread before
    // the next acquisition may start: read it there.
    QObject::connect(poWindow->poGetControl(), &QVX_Control::sigUpdateCalculations, poWindow, [] {
        QVX_DevAIChannel* po = poFirstInput();
        QVX_FileAIChannel* poFile = po ? po->poGetFileAIChannel() : nullptr;
        if (!poFile || !poFile->bIsDataValid())
            return;
        const QVector<double> vdRaw = vdReadFileSamples(poFile);
        g_vvdRecordsRaw << vdRaw;
        g_vvdRecordsMv << vdToMillivolts(poFile, vdRaw);
    });
    using A = QVX_DialogAnswerer;
    {
        A oAnswer("QVX_DlgAverageSignal",
                  A::actAll({A::actSetField("poSpinBoxCount", kLoops), A::actSetField("poSpinBoxUpdate", 0),
                             A::actClickText("Start")}));
        poControl->slDoCalculation(kAverageSignalType, {poInput});
        vCheck(oAnswer.bAnswered(), "the average signal dialog: " + oAnswer.sGetFailure());
    }
    const QString sResult = "AV_" + poInput->sGetName();
    vCheck(QVX_Settings::poGetInstance()->dwGetMaxAveragingCount() == uint32_t(kLoops),
           QString("largest averaging count %1").arg(QVX_Settings::poGetInstance()->dwGetMaxAveragingCount()));
    // A start waits for the calculations that are still busy: the new job
    // first runs once on the input without data.
    vPoll(
        poWindow, [] { return QVX_JobControl::poGetInstance() && QVX_JobControl::poGetInstance()->bAllJobsReady(); },
        [poWindow, sResult] { vAcquire(poWindow, sResult, 1); }, "the new job never became ready");
}

void vAcquire(QVX_MainWindow* poWindow, const QString& sResult, int iShot)
{
    // The demo card triggers once the trigger is enabled, as the user does.
    if (!g_poPreviewAnswer) {
        g_poPreviewAnswer = new QVX_DialogAnswerer(QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"),
                                                   QVX_DialogAnswerer::actClick(QMessageBox::No), int(kBoundMs));
        g_poPreviewAnswer->setParent(qApp);
    }
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    vPoll(
        // The announcement comes queued from the job's thread and may follow
        // the result's data by a moment.
        poWindow,
        [poWindow, sResult] {
            return !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                   g_vvdRecordsRaw.size() >= kLoops && poValidResult(sResult) && g_lsAnnounced.contains(sResult) &&
                   QVX_JobControl::poGetInstance()->bAllJobsReady();
        },
        [poWindow, sResult, iShot] {
            // What the run's end posted (the preview's pass over the new
            // result among it) is delivered first.
            vCheck(qvxwait::bQueuedRoundTrip(poWindow, 2), "the event queue did not come round");
            vFinish(poWindow, sResult, iShot);
        },
        iShot == 1   ? "the average was not written within the bound"
        : iShot == 2 ? "the second Singleshot's average was not written within the bound"
                     : "the Singleshot after the stopped one wrote no average within the bound");
}

// A Singleshot stopped once its 4th acquisition is averaged (the run's own
// end leaves no mark behind); the next Singleshot must start the average
// whole and write the mean of its own 16 records at the 16th.
void vAcquireStopped(QVX_MainWindow* poWindow, const QString& sResult)
{
    auto fnAveraged = [sResult]() -> uint32_t {
        QVX_Channel* poChannel = QVX_Settings::poGetInstance()->poGetChannelByName(sResult);
        QVX_AvFileAIChannel* poAv = poChannel ? poChannel->poGetAvFileAIChannel() : nullptr;
        return poAv ? poAv->dwGetAveragesDone() : 0;
    };
    g_vvdRecordsRaw.clear();
    g_vvdRecordsMv.clear();
    poWindow->poActStartSingle->trigger();
    vPoll(
        poWindow, [fnAveraged] { return fnAveraged() >= kStopAfter; },
        [poWindow, sResult, fnAveraged] {
            vCheck(poWindow->poActStopHardware->isEnabled(), "Stop is not offered during the Singleshot");
            poWindow->poActStopHardware->trigger();
            vPoll(
                poWindow, [poWindow] { return qvxrow::bAtRest(poWindow); },
                [poWindow, sResult, fnAveraged] {
                    std::printf("stopped after %d acquisitions, %u averaged\n", int(g_vvdRecordsRaw.size()),
                                fnAveraged());
                    g_vvdRecordsRaw.clear();
                    g_vvdRecordsMv.clear();
                    vAcquire(poWindow, sResult, 3);
                },
                "the stopped Singleshot did not come to rest");
        },
        "the Singleshot to stop did not average 4 acquisitions");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxaveragesignalloops";
    oRow.llBoundMs = kBoundMs;
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the results were never checked";
    oRow.sPass = "the average of 16 demo loops is numpy's mean of the 16 records";
    return qvxrow::lRun(oRow);
}
