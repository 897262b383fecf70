// SPDX-License-Identifier: GPL-3.0-or-later
// A histogram of the demo digitizer's sine, end to end: starts the program
// as Quvex6 starts (runQuvex6) on the demo digitizer, acquires once with
// Singleshot, asks the calculation control for the job "Histogram" on the
// first input and starts it from its dialog. The count channel must hold
// the number of times each raw code occurs in the source (counted here by
// brute force from the raw samples, the bincount of the codes), and it
// must open "Histogram Display(0)" on its own; a time signal dropped on it
// asks for the job "Histogram" while the channel conversion is on. The
// display's columns must carry the counts' extremes; zoomed to 100 bins
// around the sine's crest and switched to tab mode from the histogram tool
// bar, every bin is one point with its count and the picture shows a bar
// of that height. The
// window is saved as quvex6_histogram_<platform>.png under the build tree.
// Exit code 0 when every check holds.
#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/calcresultset.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "calculation/jobs/qvx_jobcalchistogram.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"
#include "displays/histogram/qvx_histogramdisplayscreen.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxconversiondrop.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QAction>
#include <QImage>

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
// The job type of "Histogram".
constexpr int kHistogramType = 28;

// The bincount of the codes: bin c + B/2 counts code c; codes outside the
// B bins are not counted.
QVector<double> vdBincount(const QVector<double>& vdCodes, int64_t llFirst, int64_t llLast, int lBins)
{
    QVector<double> vd(lBins, 0.0);
    for (int64_t i = std::max<int64_t>(0, llFirst); i <= llLast && i < vdCodes.size(); ++i) {
        const int64_t b = int64_t(vdCodes[int(i)]) + lBins / 2;
        if (b >= 0 && b < lBins)
            vd[int(b)] += 1.0;
    }
    return vd;
}

// The display's current record of the channel; null while it is busy.
const QVX_DisplayData* poRecord(QVX_HistogramDisplay* poDisplay, int lChId)
{
    QVX_HistogramDisplayControl* c = poDisplay->poGetControl();
    if (c->bBusy || c->lCurCopy < 0 || c->lCurCopy >= int(c->vvoDataCopies.size()))
        return nullptr;
    for (const QVX_DisplayData& o : c->vvoDataCopies[size_t(c->lCurCopy)])
        if (int(o.getChannelId()) == lChId && o.getNrOfPoints() > 0)
            return &o;
    return nullptr;
}

// Zoomed to 100 bins around the crest and in tab mode: one point per bin
// with its count, and a bar of that height in the picture.
void vCheckBars(QVX_MainWindow* poWindow, QVX_HistogramDisplay* poDisplay, QVX_FileAIChannel* poCounts,
                QVector<double> vdExpected, double dCrestX)
{
    const int lId = poCounts->lGetChID();
    QVX_DisplaySettings oArea = *poDisplay->poGetControl()->getCurrentZoomEntry();
    oArea.dXMin = dCrestX - 50.0;
    oArea.dXMax = dCrestX + 50.0;
    poDisplay->applyDisplaySettings(oArea);
    // The main window's tab-mode button, as the user presses it.
    poWindow->poActHistDispTabMode->trigger();
    vCheck(poDisplay->poGetControl()->bTabMode, "the tab-mode button left the display in curve mode");
    vPoll(
        poWindow,
        [poDisplay, lId] {
            const QVX_DisplayData* po = poRecord(poDisplay, lId);
            return po && po->hasSingleValues();
        },
        [poWindow, poDisplay, lId, vdExpected] {
            const QVX_DisplayData* po = poRecord(poDisplay, lId);
            QVX_HistogramDisplayScreen* s = poDisplay->poGetScreen();
            const QVX_DisplaySettings oView = s->oGetVisibleArea();
            const QImage oImage = s->grab().toImage();
            int lBars = 0, lWrong = 0, lPictureWrong = 0, lMeasured = 0;
            QString sFirst;
            const QColor oChannelColor = QVX_Settings::poGetInstance()->poGetChannelById(lId)->oGetColor();
            for (uint32_t i = 0; i < po->getNrOfPoints(); ++i) {
                // The pass reads on past the right edge; those points lie
                // outside the plot.
                const int64_t b = po->getSamplePos(i);
                const double dX = po->getValueX(i);
                if (b < 0 || b >= vdExpected.size() || dX < oView.dXMin || dX > oView.dXMax)
                    continue;
                ++lBars;
                if (po->getValue(i) != vdExpected[int(b)]) {
                    ++lWrong;
                    if (sFirst.isEmpty())
                        sFirst = QString("bin %1 shows %2, counted %3").arg(b).arg(po->getValue(i)).arg(vdExpected[int(b)]);
                }
                // The bar's top: the first row of the channel's colour in
                // the point's column, just under its outline.
                const QPoint oTop = s->valueToPixel(po->getValueX(i), vdExpected[int(b)]);
                const int x = s->valueToPixelX(po->getValueX(i));
                // The Y labels are written inside the plot's left edge.
                if (vdExpected[int(b)] <= 0.0 || x < s->valueToPixelX(oView.dXMin) + 70 || x >= oImage.width())
                    continue;
                ++lMeasured;
                int lRow = -1;
                for (int y = 0; y < oImage.height() && lRow < 0; ++y)
                    if (oImage.pixelColor(x, y) == oChannelColor)
                        lRow = y;
                if (lRow < oTop.y() - 2 || lRow > oTop.y() + 3) {
                    ++lPictureWrong;
                    if (sFirst.isEmpty())
                        sFirst = QString("bin %1 (%2) at column %3: bar top at row %4, expected near %5")
                                     .arg(b).arg(vdExpected[int(b)]).arg(x).arg(lRow).arg(oTop.y());
                    oImage.save(QString(QVX_TEST_TMPDIR) + "/histogram_bars.png");
                }
            }
            std::printf("tab mode: %d bars, %d wrong counts, %d of %d bar heights wrong\n", lBars, lWrong,
                        lPictureWrong, lMeasured);
            vCheck(lMeasured >= 10, QString("only %1 bars measured in the picture").arg(lMeasured));
            vCheck(lBars >= 90 && lBars <= 110, QString("%1 bars for 100 bins").arg(lBars));
            vCheck(lWrong == 0 && lPictureWrong == 0, "bars: " + sFirst);
            qvxrow::vSaveAndClose(poWindow, "histogram");
        },
        "the histogram display drew no bars within the bound");
}

// The count channel opened a histogram display of its own; every column
// carries the smallest and largest count of its bins.
void vCheckDisplay(QVX_MainWindow* poWindow, QVX_FileAIChannel* poCounts, QVector<double> vdExpected)
{
    auto* poDisplay = qobject_cast<QVX_HistogramDisplay*>(QVX_DisplayControl::poGetInstance()->getHistogramDisplay(0));
    if (!poDisplay) {
        g_lsFailures.append("the counts opened no histogram display");
        poWindow->close();
        return;
    }
    vCheck(poDisplay->sGetTitle() == "Histogram Display(0)", "the histogram display is called " + poDisplay->sGetTitle());
    vCheck(poDisplay->getDataRequest() && poDisplay->getDataRequest()->bContainsChannelId(poCounts->lGetChID()),
           "the histogram display does not show the counts");
    const int lId = poCounts->lGetChID();
    // Room for a bar per bin: the window large, the display maximised.
    poWindow->resize(1400, 900);
    if (QWidget* poSub = poDisplay->parentWidget())
        poSub->showMaximized();
    vPoll(
        poWindow, [poDisplay, lId] { return poRecord(poDisplay, lId) != nullptr; },
        [poWindow, poDisplay, poCounts, lId, vdExpected] {
            const QVX_DisplayData* po = poRecord(poDisplay, lId);
            int lWrong = 0;
            QString sFirst;
            double dPeak = -1.0, dCrestX = 0.0;
            for (uint32_t i = 0; i < po->getNrOfPoints(); ++i) {
                const int64_t a = po->hasSingleValues() ? po->getSamplePos(i) : po->getFirstSample(i);
                const int64_t b = po->hasSingleValues() ? po->getSamplePos(i) : po->getLastSample(i);
                if (a < 0 || b >= vdExpected.size() || a > b)
                    continue;
                const auto it = std::minmax_element(vdExpected.begin() + int(a), vdExpected.begin() + int(b) + 1);
                const double dMax = po->hasSingleValues() ? po->getValue(i) : po->getValueMax(i);
                const double dMin = po->hasSingleValues() ? po->getValue(i) : po->getValueMin(i);
                if (dMax != *it.second || dMin != *it.first) {
                    ++lWrong;
                    if (sFirst.isEmpty())
                        sFirst = QString("bins %1..%2 show %3..%4, counted %5..%6")
                                     .arg(a).arg(b).arg(dMin).arg(dMax).arg(*it.first).arg(*it.second);
                }
                if (dMax > dPeak) {
                    dPeak = dMax;
                    dCrestX = po->getValueX(i);
                }
            }
            const QVX_DisplaySettings* poArea = poDisplay->poGetControl()->getCurrentZoomEntry();
            std::printf("full view: %u points, %d wrong, tallest %g at x %g, area y %g..%g\n", po->getNrOfPoints(),
                        lWrong, dPeak, dCrestX, poArea->dYMin, poArea->dYMax);
            vCheck(lWrong == 0, "columns: " + sFirst);
            // The best fit holds every count, from 0.
            vCheck(poArea->dYMin <= 0.0 && poArea->dYMax >= dPeak, "the first area does not hold the counts");
            // A time signal dropped on the display asks for the job
            // "Histogram" only with "DisplayChannelConversion" on, and is
            // never shown.
            vCheckConversionDrops(poDisplay, "QVX_DlgCalcHistogram", kHistogramType, "histogram");
            vCheckBars(poWindow, poDisplay, poCounts, vdExpected, dCrestX);
        },
        "the histogram display drew no counts within the bound");
}

void vCheckCounts(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    g_bChecked = true;
    QVX_FileAIChannel* poSource = poInput->poGetFileAIChannel();
    QVX_FileAIChannel* poCounts = nullptr;
    for (QVX_FileAIChannel* poChannel : QVX_Settings::poGetInstance()->oGetHistogramChannels())
        if (poChannel->bIsDataValid())
            poCounts = poChannel;
    if (!poCounts || !poSource) {
        g_lsFailures.append("no valid histogram result channel");
        poWindow->close();
        return;
    }
    const QVector<double> vdCounts = vdReadFileSamples(poCounts);
    const QVector<double> vdCodes = vdReadFileSamples(poSource);
    const int lBins = 1 << poSource->wGetResolution();
    int32_t lJobId = -1;
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (qobject_cast<QVX_JobCalcHistogram*>(poJob))
            lJobId = poJob->lGetJobId();
    vCheck(lJobId >= 0 && poSource->bIsJobRangeValid(lJobId), "no histogram job with an area on the source");
    const int64_t llFirst = poSource->llGetJobStartSample(lJobId);
    const int64_t llLast = poSource->llGetJobEndSample(lJobId);
    std::printf("source: %d codes, %d bits, area %lld..%lld; counts: %d bins\n", vdCodes.size(),
                int(poSource->wGetResolution()), static_cast<long long>(llFirst), static_cast<long long>(llLast),
                vdCounts.size());
    const QVector<double> vdExpected = vdBincount(vdCodes, llFirst, llLast, lBins);
    vCheck(vdCounts.size() == lBins, QString("the result holds %1 bins, not %2").arg(vdCounts.size()).arg(lBins));
    vCheck(vdCounts == vdExpected, "the counts differ from the bincount of the codes");
    double dTotal = 0.0;
    for (double d : vdExpected)
        dTotal += d;
    vCheck(dTotal == double(llLast - llFirst + 1), QString("%1 codes counted of %2").arg(dTotal).arg(double(llLast - llFirst + 1)));
    vCheck(poCounts->lGetXAxisType() == 2, "the result is no histogram channel");
    vCheckDisplay(poWindow, poCounts, vdExpected);
}

void vRequestHistogram(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    if (!poInput || !poInput->poGetFileAIChannel() || !poWindow->findChild<QVX_CalculationControl*>()) {
        g_lsFailures.append("no acquired analog input to calculate with");
        poWindow->close();
        return;
    }
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcHistogram", QVX_DialogAnswerer::actClickText("Start"));
        poWindow->findChild<QVX_CalculationControl*>()->slDoCalculation(kHistogramType, {poInput});
        vCheck(oAnswer.bAnswered(), "the histogram dialog: " + oAnswer.sGetFailure());
    }
    vPoll(
        poWindow,
        [] {
            for (QVX_FileAIChannel* poChannel : QVX_Settings::poGetInstance()->oGetHistogramChannels())
                if (poChannel->bIsDataValid() && QVX_DisplayControl::poGetInstance()->getHistogramDisplay(0))
                    return true;
            return false;
        },
        [poWindow, poInput] { vCheckCounts(poWindow, poInput); }, "the histogram was not computed within the bound");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vRequestHistogram(poWindow); });
}
}  // namespace

bool g_bNewChecked = false;

QVX_FileAIChannel* poValidOf(const std::vector<QVX_FileAIChannel*>& rvpo)
{
    for (QVX_FileAIChannel* po : rvpo)
        if (po->bIsDataValid())
            return po;
    return nullptr;
}

// The first entry named "SNR:\t" in the set or any of its children.
const CalcResultEntry* poSNRIn(const CalcResultSet* poSet)
{
    if (!poSet)
        return nullptr;
    for (const CalcResultEntry& ro : poSet->loEntries)
        if (ro.sName == QLatin1String("SNR:\t"))
            return &ro;
    for (int i = 0; i < poSet->iGetNumChildren(); ++i)
        if (const CalcResultEntry* po = poSNRIn(poSet->poGetChildAt(i)))
            return po;
    return nullptr;
}

// The SNR entry of the spectrum's results; null while there is none.
const CalcResultEntry* poSNRValue(QVX_FileAIChannel* poSpectrum)
{
    for (int i = 0; poSpectrum && i < poSpectrum->iGetNumCalcValueInfos(); ++i) {
        const QVX_CalcValueInfo* poInfo = poSpectrum->poGetCalcValueInfoAt(i);
        if (const CalcResultEntry* po = poSNRIn(poInfo ? poInfo->poGetResults() : nullptr))
            return po;
    }
    return nullptr;
}

// Picks the "New" menu's entry and answers its dialog (sDialog) by ticking
// only poSource, the loop off, then Start; false when that failed.
bool bNewFromMenu(QVX_MainWindow* poWindow, const QString& sEntry, const QString& sDialog, QVX_Channel* poSource)
{
    QAction* poEntry = qvxrow::poNewCalcEntry(poWindow, sEntry);
    vCheck(poEntry && poEntry->isEnabled(), "the New menu offers no enabled \"" + sEntry + "\"");
    if (!poEntry || !poEntry->isEnabled())
        return false;
    using A = QVX_DialogAnswerer;
    std::vector<QVX_Channel*> vpoKeep{poSource};
    A oAnswer(sDialog, [vpoKeep](QWidget* poDialog) {
        return qvxrow::bTickOnly(poDialog, vpoKeep) && A::actSetField("poCheckBoxLoop", false)(poDialog) &&
               A::actClickText("Start")(poDialog);
    });
    poEntry->trigger();
    vCheck(oAnswer.bAnswered(), "the " + sEntry + " dialog from New: " + oAnswer.sGetFailure());
    return oAnswer.bAnswered();
}

void vSNRFromMenu(QVX_MainWindow* poWindow, QVX_FileAIChannel* poSpectrum)
{
    // The spectrum chosen in the "Input Channels" dock first, as the user
    // does: the time signals the menu takes otherwise have no spectrum.
    auto* poTree = poWindow->findChild<QVX_DlgChannelList*>(QStringLiteral("poChannelList"));
    QVX_TreeChannelItem* poRow = poTree ? poTree->poFindRow(poSpectrum) : nullptr;
    vCheck(poRow != nullptr, "the spectrum has no row in the \"Input Channels\" dock");
    if (!poRow) {
        poWindow->close();
        return;
    }
    poTree->clearSelection();
    poRow->setSelected(true);
    if (!bNewFromMenu(poWindow, QStringLiteral("SNR"), QStringLiteral("QVX_DlgCalcDynamicParameters"), poSpectrum)) {
        poWindow->close();
        return;
    }
    vPoll(
        poWindow, [poSpectrum] { return poSNRValue(poSpectrum) != nullptr; },
        [poWindow, poSpectrum] {
            g_bNewChecked = true;
            const double dSNR = poSNRValue(poSpectrum)->oValue.toDouble();
            std::printf("SNR of %s: %.2f dB\n", qPrintable(poSpectrum->sGetName()), dSNR);
            // The demo card's sine is a clean digital one.
            vCheck(std::isfinite(dSNR) && dSNR > 60.0, QString("the SNR reads %1 dB").arg(dSNR));
            poWindow->close();
        },
        "no SNR of the spectrum within the bound");
}

void vFromNewMenu(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] {
        QVX_FileAIChannel* poInput = poFirstInput() ? poFirstInput()->poGetFileAIChannel() : nullptr;
        if (!poInput ||
            !bNewFromMenu(poWindow, QStringLiteral("Histogram"), QStringLiteral("QVX_DlgCalcHistogram"), poInput)) {
            poWindow->close();
            return;
        }
        vPoll(
            poWindow, [] { return poValidOf(QVX_Settings::poGetInstance()->oGetHistogramChannels()) != nullptr; },
            [poWindow, poInput] {
                QVX_FileAIChannel* poCounts = poValidOf(QVX_Settings::poGetInstance()->oGetHistogramChannels());
                vCheck(poCounts->lGetXAxisType() == 2,
                       QString("the histogram result has x axis kind %1").arg(poCounts->lGetXAxisType()));
                if (!bNewFromMenu(poWindow, QStringLiteral("FFT"), QStringLiteral("QVX_DlgCalcFFT"), poInput)) {
                    poWindow->close();
                    return;
                }
                vPoll(
                    poWindow, [] { return poValidOf(QVX_Settings::poGetInstance()->oGetFFTChannels()) != nullptr; },
                    [poWindow] {
                        vSNRFromMenu(poWindow, poValidOf(QVX_Settings::poGetInstance()->oGetFFTChannels()));
                    },
                    "no spectrum within the bound");
            },
            "no histogram result within the bound");
    });
}

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxhistogramcalculation";
    oRow.fnRun = &vAcquire;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the counts were never checked";
    oRow.sPass = "the histogram of the demo sine is counted and drawn bin by bin";
    const int lCounted = qvxrow::lRun(oRow);

    qvxrow::Row oNew;
    oNew.sName = "qvxhistogramfromnew";
    oNew.fnRun = &vFromNewMenu;
    oNew.fnChecked = [] { return g_bNewChecked; };
    oNew.sNotChecked = "the calculations from the New menu were never checked";
    oNew.sPass = "\"Histogram\", \"FFT\" and \"SNR\" from the New menu give a histogram result and the sine's SNR";
    const int lNew = qvxrow::lRun(oNew);
    return lCounted != 0 ? lCounted : lNew;
}
