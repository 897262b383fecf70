// SPDX-License-Identifier: GPL-3.0-or-later
// A decimation and a moving average of the demo digitizer's sine, end to
// end: starts the program as Quvex6 starts (runQuvex6) on the demo
// digitizer, acquires once with Singleshot, asks the calculation control
// for a decimation by 4 and then a moving average over 7 samples of the
// first input (the channel list's calculation menu is not there yet),
// answering each dialog as the user does. The jobs run on their threads;
// their result channels must equal numpy's over the acquired samples, and
// the calculation control must announce them to the displays. The window
// is saved as quvex6_signaljobs_<platform>.png under the build tree. Exit
// code 0 when every check holds.
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxoracle.h"

#include <QAction>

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
// The job types of "Decimation" and "Moving Average".
constexpr int kDecimationType = 52;
constexpr int kMovingAverageType = 47;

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
    vCheckResult(poSource, "MOVAVG_" + poInput->sGetName(), "movavg", 7);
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
    {
        A oAnswer("QVX_DlgCalcDecimation", A::actAll({A::actSetField("poSpinDecimationFactor", 4),
                                                      A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}));
        poControl->slDoCalculation(kDecimationType, {poInput});
        vCheck(oAnswer.bAnswered(), "the decimation dialog: " + oAnswer.sGetFailure());
    }
    {
        A oAnswer("QVX_DlgCalcMovingAverage", A::actAll({A::actSetField("poSpinWindowWidth", 7),
                                                         A::actSetField("poCheckBoxLoop", false),
                                                         A::actClickText("Start")}));
        poControl->slDoCalculation(kMovingAverageType, {poInput});
        vCheck(oAnswer.bAnswered(), "the moving average dialog: " + oAnswer.sGetFailure());
    }
    const QString sDecimated = "Decimation__" + poInput->sGetName();
    const QString sAveraged = "MOVAVG_" + poInput->sGetName();
    vPoll(
        // The announcements to the displays come queued from the jobs'
        // threads and may follow the results' data by a moment.
        poWindow,
        [sDecimated, sAveraged] {
            return poValidResult(sDecimated) && poValidResult(sAveraged) && g_lsAnnounced.contains(sDecimated) &&
                   g_lsAnnounced.contains(sAveraged);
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
    oRow.sPass = "the decimation and moving average of the demo sine match numpy";
    return qvxrow::lRun(oRow);
}
