// SPDX-License-Identifier: GPL-3.0-or-later
// An FFT / PSD of the demo digitizer's sine, end to end: starts the program
// as Quvex6 starts (runQuvex6) on the demo digitizer, acquires once with
// Singleshot, asks the calculation control for an FFT of the first input
// (the channel list's calculation menu is not there yet), answers the FFT
// dialog with the rectangular window and dBFS and starts it. The job runs
// on its thread; its amplitude channel must hold the sine's level at its
// bin, and the calculation control must announce it to the displays. Then
// "All Dynamic parameters" of that spectrum, answered in its dialog, must
// publish its values into the spectrum's value info. The window is saved
// as quvex6_fft_<platform>.png under the build tree. Exit code 0 when every
// check holds.
#include "settings/calcresultset.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "interface/qvx_control.h"
#include "settings/devices/channelunitscaling.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/qvx_displaydata.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/fft/qvx_fftdisplaycontrol.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalcfft.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxconversiondrop.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/krvm_demo_signal.h"

#include <QAction>
#include <QLineEdit>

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
// The job type of "FFT / PSD".
constexpr int kFFTType = 27;
// The job type of "All Dynamic parameters".
constexpr int kDynamicParametersType = 38;

void vRequestDynamicParameters(QVX_MainWindow* poWindow, QVX_FileAIChannel* poSpectrum);
void vCheckFFTDisplay(QVX_MainWindow* poWindow, QVX_FileAIChannel* poSpectrum, int64_t llBin);

// A spectrum's values: the job stores them as doubles.
QVector<double> vdReadValues(QVX_FileAIChannel* poChannel)
{
    int32_t lType = QVXE_SAMPLES_NONE;
    const QVector<double> vdValues = vdReadFileSamples(poChannel, &lType);
    return lType == QVXE_SAMPLES_DOUBLE ? vdValues : QVector<double>();
}

// The running job's settings opened again: "Ok", no sources, the result
// channel's name; Ok without a change leaves the job running untouched.
void vReopenRunningJob(QVX_FileAIChannel* poResult)
{
    QVX_JobCalcFFT* poJob = nullptr;
    if (QVX_JobControl* poJobs = QVX_JobControl::poGetInstance())
        for (QVX_Job* poCandidate : poJobs->voGetJobs())
            if (auto* poFFT = qobject_cast<QVX_JobCalcFFT*>(poCandidate))
                poJob = poFFT;
    if (!poJob) {
        g_lsFailures.append("no FFT job to open again");
        return;
    }
    const int32_t lWindow = poJob->lGetWindowType();
    QString sSeen;
    QVX_DialogAnswerer oAnswer("QVX_DlgCalcFFT", [&sSeen](QWidget* poDialog) {
        auto* poSources = poDialog->findChild<QWidget*>("poGroupSource");
        auto* poName = poDialog->findChild<QLineEdit*>("poLineEditName");
        sSeen = QString("sources %1, name %2").arg(poSources && poSources->isVisible()).arg(poName ? poName->text() : "-");
        return QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    const bool bChanged = poJob->bExecSettingsDialog(nullptr);
    vCheck(oAnswer.bAnswered(), "the reopened FFT dialog: " + oAnswer.sGetFailure());
    vCheck(sSeen == "sources 0, name " + poResult->sGetName(), "the reopened dialog shows " + sSeen);
    vCheck(!bChanged && poJob->bIsRunning() && poJob->lGetWindowType() == lWindow,
           "Ok without a change touched the running job");
}

void vCheckSpectrum(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    g_bChecked = true;
    QVX_FileAIChannel* poSource = poInput->poGetFileAIChannel();
    QVX_FileAIChannel* poResult = nullptr;
    for (QVX_FileAIChannel* poChannel : QVX_Settings::poGetInstance()->oGetFFTChannels())
        if (poChannel->bIsDataValid())
            poResult = poChannel;
    if (!poResult || !poSource) {
        g_lsFailures.append("no valid FFT result channel");
        poWindow->close();
        return;
    }
    // The demo sine of channel 0 (its frequency and its amplitude in codes
    // of the input's range): a transform of N samples at the rate fs has it
    // on bin N * f / fs, at the amplitude's share of full scale.
    const int64_t llValues = poResult->qwGetLen(false);
    const int64_t llBin =
        std::llround(2.0 * double(llValues) * krvmdemo::dFrequency(0) / poSource->dGetSampleRate(false));
    const int iBits = poSource->wGetResolution();
    const double dAmplitude =
        krvmdemo::dAmplitudeMv(0) / poSource->lGetRangeMax() * double((int64_t(1) << (iBits - 1)) - 1);
    const double dExpected = 20.0 * std::log10(dAmplitude / double(poSource->dwGetMaxRawValue(false)));
    const QVector<double> vdValues = vdReadValues(poResult);
    vCheck(vdValues.size() == llValues && llBin > 0, QString("the result holds %1 values").arg(vdValues.size()));
    if (!vdValues.isEmpty() && llBin < vdValues.size()) {
        const double dAtBin = vdValues[int(llBin)];
        std::printf("bin %lld of %lld: %.4f dBFS (expected %.4f)\n", static_cast<long long>(llBin),
                    static_cast<long long>(llValues), dAtBin, dExpected);
        vCheck(std::fabs(dAtBin - dExpected) < 0.01, QString("the sine's bin reads %1 dBFS, not %2").arg(dAtBin).arg(dExpected));
        vCheck(poResult->lGetJobWord() == int(llBin), QString("the peak index is %1").arg(poResult->lGetJobWord()));
        vCheck(poResult->sGetYUnit() == "dBFS", "the result's unit is " + poResult->sGetYUnit());
    }
    // The calculation control handed the amplitude channel on to the
    // displays.
    vCheck(g_lsAnnounced.contains(poResult->sGetName()), "announced: " + g_lsAnnounced.join(", "));
    vCheck(poResult->lGetXAxisType() == QVX_FileChannel::kXAxisFrequency, "the result's x axis is no frequency axis");
    vReopenRunningJob(poResult);
    vCheckFFTDisplay(poWindow, poResult, llBin);
}

// The logarithmic column of v on an axis of w columns from c0 to c1 (custom
// units), written out from the decade rule: equal whole-pixel decades, the
// first partial decade its share, an axis from 0 starting as if at 1.
int lReferenceLogColumn(int w, double v, double c0, double c1)
{
    int d = 1;
    double e = 1.0;
    if (c0 > 0.0) {
        const int i0 = static_cast<int>(std::log10(c0));
        d = i0 + 1;
        e = 1.0 - (std::log10(c0) - i0);
    }
    const int n = static_cast<int>(std::ceil(std::log10(c1))) - 1;
    const double T = (n - d) + e + (std::log10(c1) - n);
    const int P = static_cast<int>(w / T);
    const int F = static_cast<int>(P * e);
    const int k = static_cast<int>(std::log10(v));
    const double m = std::log10(v / std::pow(10.0, k));
    return static_cast<int>(std::lround(P * m + (k - d) * P + F));
}

// The spectrum opened an FFT display of its own; switched to a logarithmic
// axis from its menu entry, its peak column is where the decade rule puts
// the sine's bin.
void vCheckFFTDisplay(QVX_MainWindow* poWindow, QVX_FileAIChannel* poSpectrum, int64_t llBin)
{
    auto* poDisplay = qobject_cast<QVX_FFTDisplay*>(QVX_DisplayControl::poGetInstance()->getFFTDisplay(0));
    if (!poDisplay) {
        g_lsFailures.append("the spectrum opened no FFT display");
        vRequestDynamicParameters(poWindow, poSpectrum);
        return;
    }
    vCheck(poDisplay->sGetTitle() == "FFT Display(0)", "the FFT display is called " + poDisplay->sGetTitle());
    vCheck(poDisplay->getDataRequest() && poDisplay->getDataRequest()->bContainsChannelId(poSpectrum->lGetChID()),
           "the FFT display does not show the spectrum");
    // A time signal dropped on the display asks for the job "FFT" only with
    // "DisplayChannelConversion" on, and is never shown.
    vCheckConversionDrops(poDisplay, "QVX_DlgCalcFFT", kFFTType, "FFT");
    poDisplay->poGetScreen()->poGetLogAction()->trigger();
    vCheck(poDisplay->poGetControl()->bGetLogXAxis(), "the menu entry left the x axis linear");
    const int lId = poSpectrum->lGetChID();
    auto fnRecord = [poDisplay, lId]() -> const QVX_DisplayData* {
        QVX_FFTDisplayControl* c = poDisplay->poGetControl();
        if (c->bBusy || c->lCurCopy < 0 || c->lCurCopy >= int(c->vvoDataCopies.size()))
            return nullptr;
        for (const QVX_DisplayData& o : c->vvoDataCopies[size_t(c->lCurCopy)])
            if (int(o.getChannelId()) == lId && o.getNrOfPoints() > 0)
                return &o;
        return nullptr;
    };
    vPoll(
        poWindow, [fnRecord] { return fnRecord() != nullptr; },
        [poWindow, poDisplay, poSpectrum, llBin, fnRecord] {
            const QVX_DisplayData* po = fnRecord();
            const QVX_DisplaySettings& a = poDisplay->poGetThread()->roGetCurrentArea();
            const int w = poDisplay->poGetThread()->lGetPlotWidth();
            const ChannelUnitScaling* s = poSpectrum->poGetUnitScaling();
            const double dBin = s->dToCustomUnitX(double(llBin) * poSpectrum->dGetSamplePeriod(true));
            const int lExpected = lReferenceLogColumn(w, dBin, std::max(0.0, s->dToCustomUnitX(a.dXMin)),
                                                      s->dToCustomUnitX(a.dXMax));
            double dPeak = -1e300;
            for (uint32_t i = 0; i < po->getNrOfPoints(); ++i)
                dPeak = std::max(dPeak, po->getValueMax(i));
            QList<int> llColumns;
            bool bBinInPeak = true;
            for (uint32_t i = 0; i < po->getNrOfPoints(); ++i)
                if (po->getValueMax(i) == dPeak) {
                    llColumns << po->getRefPosX(i);
                    bBinInPeak = bBinInPeak && po->getFirstSample(i) <= llBin && llBin <= po->getLastSample(i);
                }
            std::printf("log axis: %d columns, bin %lld at %.1f Hz, peak columns %s, expected %d\n", w,
                        static_cast<long long>(llBin), dBin,
                        qPrintable([&] { QStringList l; for (int c : llColumns) l << QString::number(c); return l.join(","); }()),
                        lExpected);
            vCheck(llColumns.contains(lExpected) && bBinInPeak,
                   QString("the peak is not at column %1 of the log axis").arg(lExpected));
            // A bin covers every column that rounds to it; where bins are
            // wider than a column the mapped column lies in their middle.
            vCheck(!llColumns.isEmpty() && std::abs(llColumns.first() + llColumns.last() - 2 * lExpected) <= 2 &&
                       llColumns.last() - llColumns.first() + 1 == llColumns.size(),
                   "the peak's columns are not centred on the mapped column");
            // No column shows the bin at 0 Hz, which a log axis cannot place.
            bool bDC = false;
            for (uint32_t i = 0; i < po->getNrOfPoints(); ++i)
                bDC = bDC || po->getFirstSample(i) == 0;
            vCheck(!bDC, "the 0 Hz bin got a column on the log axis");
            vRequestDynamicParameters(poWindow, poSpectrum);
        },
        "the FFT display drew no spectrum on its log axis within the bound");
}

// The SNR child of the spectrum's dynamic-parameter results; null while
// there is none.
const CalcResultEntry* poDynamicValue(QVX_FileAIChannel* poSpectrum, const char* pszChild)
{
    for (int i = 0; i < poSpectrum->iGetNumCalcValueInfos(); ++i) {
        const QVX_CalcValueInfo* poInfo = poSpectrum->poGetCalcValueInfoAt(i);
        const CalcResultSet* poSet = poInfo ? poInfo->poGetResults() : nullptr;
        const CalcResultSet* poChild = poSet ? poSet->poGetChild(QLatin1String(pszChild)) : nullptr;
        if (poChild && !poChild->loEntries.isEmpty())
            return &poChild->loEntries.front();
    }
    return nullptr;
}

void vRequestDynamicParameters(QVX_MainWindow* poWindow, QVX_FileAIChannel* poSpectrum)
{
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcDynamicParameters",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        poWindow->findChild<QVX_CalculationControl*>()->slDoCalculation(kDynamicParametersType, {poSpectrum});
        vCheck(oAnswer.bAnswered(), "the dynamic-parameter dialog: " + oAnswer.sGetFailure());
    }
    vPoll(
        poWindow, [poSpectrum] { return poDynamicValue(poSpectrum, "ENOB (SNR):\t") != nullptr; },
        [poWindow, poSpectrum] {
            // The demo card's sine is a clean digital one: no harmonic
            // above the noise, a fundamental at the FFT's peak.
            const CalcResultEntry* poSNR = poDynamicValue(poSpectrum, "SNR:\t");
            const CalcResultEntry* poFundamental = poDynamicValue(poSpectrum, "Fundamental\t");
            const double dSNR = poSNR ? poSNR->oValue.toDouble() : NAN;
            std::printf("dynamic parameters: SNR %.2f dB, fundamental %.2f %%\n", dSNR,
                        poFundamental ? poFundamental->oValue.toDouble() : NAN);
            vCheck(std::isfinite(dSNR) && dSNR > 60.0, QString("the SNR reads %1 dB").arg(dSNR));
            vCheck(poFundamental && poFundamental->sUnitText == " %", "no fundamental entry");
            qvxrow::vSaveAndClose(poWindow, "fft");
        },
        "the dynamic parameters were not published within the bound");
}

void vRequestFFT(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    if (!poInput || !poInput->poGetFileAIChannel() || !poWindow->findChild<QVX_CalculationControl*>()) {
        g_lsFailures.append("no acquired analog input to calculate with");
        poWindow->close();
        return;
    }
    qvxrow::vRecordAnnounced(poWindow, g_lsAnnounced);
    {
        QVX_DialogAnswerer oAnswer(
            "QVX_DlgCalcFFT",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poComboBoxWindow", "Rectangle"),
                                        QVX_DialogAnswerer::actSetField("poComboBoxYScale", "dBFS"),
                                        QVX_DialogAnswerer::actClickText("Start")}));
        // Kept in the loop (the default): its thread waits, so the job is
        // still running when its settings are opened again.
        poWindow->findChild<QVX_CalculationControl*>()->slDoCalculation(kFFTType, {poInput});
        vCheck(oAnswer.bAnswered(), "the FFT dialog: " + oAnswer.sGetFailure());
    }
    vPoll(
        poWindow,
        [] {
            // The announcement to the displays comes queued from the job's
            // thread and may follow the result's data by a moment.
            for (QVX_FileAIChannel* poChannel : QVX_Settings::poGetInstance()->oGetFFTChannels())
                if (poChannel->bIsDataValid() && g_lsAnnounced.contains(poChannel->sGetName()))
                    return true;
            return false;
        },
        [poWindow, poInput] { vCheckSpectrum(poWindow, poInput); }, "the FFT was not computed within the bound");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vRequestFFT(poWindow); });
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxfftcalculation";
    oRow.fnRun = &vAcquire;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the spectrum was never checked";
    oRow.sPass = "an FFT of the demo sine reads its level at its bin";
    return qvxrow::lRun(oRow);
}
