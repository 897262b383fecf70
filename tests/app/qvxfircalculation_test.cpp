// SPDX-License-Identifier: GPL-3.0-or-later
// A FIR low pass of the demo digitizer's sine and the export and
// conversion jobs, end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer, acquires once with Singleshot, asks
// the calculation control for a FIR filter of the first input (low pass,
// order 64, cut-off at a twentieth of the rate) answering its dialog as the
// user does, and waits for the result's data and its announcement to the
// displays. The result must equal scipy's lfilter of the job's taps over
// the acquired samples (truncated), its taps be the dialog's design (-3 dB
// at the cut-off, by scipy's freqz), keep the sine's amplitude and be
// shifted by the filter delay. Then the input is exported through the
// control's starters to WAVE (read back with Python's wave and scipy) and
// to a native file, which is converted to ASCII (read back with csv).
// The window is saved as quvex6_fir_<platform>.png under the build tree.
// Exit code 0 when every check holds.
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/jobs/qvx_convertfilejob.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "calculation/jobs/qvx_jobcalcfir.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxoracle.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

#include <QAction>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
using qvxrow::poFindWindow;
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
// What the calculation control announced to the displays.
QStringList g_lsAnnounced;
// The job type of "FIR Filter".
constexpr int kFIRType = 29;
constexpr int kOrder = 64;
QString g_sDir;

QVX_FileAIChannel* poValidResult(const QString& sName)
{
    QVX_Channel* poChannel = QVX_Settings::poGetInstance()->poGetChannelByName(sName);
    QVX_FileAIChannel* poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
    return poFile && poFile->bIsDataValid() ? poFile : nullptr;
}

QVector<double> vdOf(const std::vector<double>& vd)
{
    return QVector<double>(vd.begin(), vd.end());
}

QVX_JobCalcFIR* poFindFIR()
{
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poFIR = qobject_cast<QVX_JobCalcFIR*>(poJob))
            return poFIR;
    return nullptr;
}

void vCheckFIR(QVX_FileAIChannel* poSource, const QString& sName)
{
    QVX_FileAIChannel* poResult = poValidResult(sName);
    QVX_JobCalcFIR* poJob = poFindFIR();
    if (!poResult || !poJob) {
        g_lsFailures.append("no valid result channel " + sName);
        return;
    }
    const QVector<double> vdSource = vdReadFileSamples(poSource);
    const QVector<double> vdResult = vdReadFileSamples(poResult);
    const std::vector<double> vdTaps = poJob->roCoefficients().vdGetInUse();
    vCheck(int(vdTaps.size()) == kOrder + 1, QString("%1 taps").arg(vdTaps.size()));
    QVX_Oracle oOracle("fir_app");
    vCheck(!vdSource.isEmpty() && oOracle.bWriteDoubles("x.f64", vdSource) &&
               oOracle.bWriteDoubles("taps.f64", vdOf(vdTaps)) && oOracle.bWriteDoubles("values.f64", vdResult) &&
               oOracle.bRun("fir_filter.py", {"check", "int16"}),
           sName + ": " + oOracle.sGetReport());
    // The dialog's design: -3 dB at the cut-off asked for.
    QVX_Oracle oDesign("fir_app_design");
    vCheck(oDesign.bWriteDoubles("taps.f64", vdOf(vdTaps)) && oDesign.bRun("fir_filter.py", {"response", "low", "0.05"}),
           "the design: " + oDesign.sGetReport());
    // The sine passes: its amplitude stays (past the filter's start-up).
    double dSourcePeak = 0.0, dResultPeak = 0.0;
    for (int i = kOrder; i < vdSource.size(); ++i) {
        dSourcePeak = std::max(dSourcePeak, std::fabs(vdSource[i]));
        dResultPeak = std::max(dResultPeak, std::fabs(vdResult[i]));
    }
    vCheck(std::fabs(dResultPeak - dSourcePeak) <= 0.002 * dSourcePeak,
           QString("peak %1 of the result, %2 of the source").arg(dResultPeak).arg(dSourcePeak));
    const double dDelay = kOrder / (2.0 * poSource->dGetSampleRate(false));
    vCheck(std::fabs(poResult->dGetTimeShift() - dDelay) < 1e-15,
           QString("time shift %1, expected %2").arg(poResult->dGetTimeShift()).arg(dDelay));
    std::printf("%s: %d values from %d source samples, peak %g (source %g)\n", qPrintable(sName),
                int(vdResult.size()), int(vdSource.size()), dResultPeak, dSourcePeak);
    vCheck(g_lsAnnounced.contains(sName), "announced: " + g_lsAnnounced.join(", "));
}

// Waits for the file job's end, then runs fnNext.
template <typename Job>
void vAwaitJob(QVX_MainWindow* poWindow, Job* poJob, const QString& sWhat, std::function<void()> fnNext)
{
    auto pbDone = std::make_shared<bool>(false);
    auto pdwError = std::make_shared<uint32_t>(0);
    QObject::connect(poJob, &QVX_Job::sigJobDone, poWindow, [pbDone](int) { *pbDone = true; });
    QObject::connect(poJob, &QVX_Job::sigErrorOccurred, poWindow,
                     [pdwError](unsigned int dw, unsigned int) { *pdwError = dw; });
    QVX_JobControl::poGetInstance()->vStartJobs();
    vPoll(
        poWindow, [pbDone] { return *pbDone; },
        [=] {
            vCheck(*pdwError == 0 && poJob->bIsSucceeded(), QString("%1 failed: 0x%2").arg(sWhat).arg(*pdwError, 0, 16));
            fnNext();
        },
        sWhat + " did not end within the bound");
}

void vExportAndConvert(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    QVX_FileAIChannel* poSource = poInput->poGetFileAIChannel();
    const QVector<double> vdSource = vdReadFileSamples(poSource);
    auto* pvoChannels = new std::vector<QVX_Channel*>{poInput};
    QObject::connect(poWindow, &QObject::destroyed, [pvoChannels] { delete pvoChannels; });
    const int64_t llSamples = vdSource.size();
    const QString sWave = g_sDir + "/exported.wav";
    const QString sNative = g_sDir + "/exported.qvxdat";
    const QString sText = g_sDir + "/converted.txt";
    QVX_Control* poControl = poWindow->poGetControl();
    QVX_ExportJob* poWaveJob = nullptr;
    const uint32_t dwWave = poControl->startWaveExportJob(sWave, pvoChannels, 0, llSamples, false, &poWaveJob, 0);
    vCheck(dwWave == 0, QString("WAVE export refused: 0x%1").arg(dwWave, 0, 16));
    if (dwWave != 0) {
        qvxrow::vSaveAndClose(poWindow, "fir");
        return;
    }
    // The range of the input: volts per code for the text check.
    const double dVoltsPerCode = poSource->lGetRangeMax() / 1000.0 / poSource->dwGetMaxRawValue(false);
    vAwaitJob(poWindow, poWaveJob, "the WAVE export", [=] {
        QVX_Oracle oWave("fir_app_wave");
        vCheck(oWave.bWriteDoubles("ch0.f64", vdSource) && oWave.bRun("export_readback.py", {"wav", sWave}),
               "WAVE: " + oWave.sGetReport());
        QVX_ExportJob* poNativeJob = nullptr;
        const uint32_t dwNative =
            poControl->startExportJob(sNative, pvoChannels, 0, llSamples, false, &poNativeJob, 0);
        vCheck(dwNative == 0, QString("native export refused: 0x%1").arg(dwNative, 0, 16));
        if (dwNative != 0) {
            qvxrow::vSaveAndClose(poWindow, "fir");
            return;
        }
        vAwaitJob(poWindow, poNativeJob, "the native export", [=] {
            QVX_ConvertFileJob* poConvertJob = nullptr;
            const uint32_t dwConvert = poControl->startConvertFileJob(sNative, sText, &poConvertJob);
            vCheck(dwConvert == 0, QString("conversion refused: 0x%1").arg(dwConvert, 0, 16));
            if (dwConvert != 0) {
                qvxrow::vSaveAndClose(poWindow, "fir");
                return;
            }
            vAwaitJob(poWindow, poConvertJob, "the conversion", [=] {
                QVX_Oracle oText("fir_app_text");
                vCheck(oText.bWriteDoubles("ch0.f64", vdSource) &&
                           oText.bRun("export_readback.py",
                                      {"txt", sText, QString::number(dVoltsPerCode, 'g', 17)}),
                       "ASCII: " + oText.sGetReport());
                qvxrow::vSaveAndClose(poWindow, "fir");
            });
        });
    });
}

void vFinish(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    g_bChecked = true;
    vCheckFIR(poInput->poGetFileAIChannel(), "FIR_LP_" + poInput->sGetName());
    vExportAndConvert(poWindow, poInput);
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
    const double dRate = poInput->poGetFileAIChannel()->dGetSampleRate(true);
    using A = QVX_DialogAnswerer;
    {
        A oAnswer("QVX_DlgCalcFIR",
                  A::actAll({A::actSetField("poComboBoxType", "Low pass"), A::actSetField("poSpinBoxOrder", kOrder),
                             [dRate](QWidget* poDialog) {
                                 // The cut-off in Hz of the acquired input.
                                 auto* poCutOff = poDialog->findChild<QVX_ClockComboSpinBox*>("poClkComboCutOffFreq");
                                 if (!poCutOff || poCutOff->isHidden())
                                     return false;
                                 poCutOff->slSetClockValue(dRate / 20.0);
                                 return true;
                             },
                             A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}));
        poControl->slDoCalculation(kFIRType, {poInput});
        vCheck(oAnswer.bAnswered(), "the FIR dialog: " + oAnswer.sGetFailure());
    }
    const QString sFiltered = "FIR_LP_" + poInput->sGetName();
    vPoll(
        // The announcement to the displays comes queued from the job's
        // thread and may follow the result's data by a moment.
        poWindow, [sFiltered] { return poValidResult(sFiltered) && g_lsAnnounced.contains(sFiltered); },
        [poWindow, poInput] { vFinish(poWindow, poInput); }, "the result was not computed within the bound");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vRequest(poWindow); });
}
}  // namespace

int main()
{
    g_sDir = qvxrow::sHome("qvxfircalculation");
    qvxrow::Row oRow;
    oRow.sName = "qvxfircalculation";
    oRow.fnRun = &vAcquire;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the results were never checked";
    oRow.sPass = "the FIR low pass of the demo sine matches scipy; its export and conversion read back";
    return qvxrow::lRun(oRow);
}
