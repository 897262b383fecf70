// SPDX-License-Identifier: GPL-3.0-or-later
// Getting a display out: an analog display window over a native file of 4
// 16-bit channels of 10^8 samples each (QVX_BENCH_PRINT_MSAMPLES for
// another count, in millions), its first pass done by its own worker. Then,
// in turn with the window's own full redraw at the plot's size (refresh and
// repaint of the screen), the picture the
// print dialog takes ("Picture", printContent), that picture written as a
// PNG file ("Png") and the one-page PDF the dialog composes ("Pdf", title,
// picture, cursor lines, footer). "x_repaint" is each as a multiple of the
// repaint (the picture is the display's own drawing of the points it kept,
// so it stays near 1), "reads" the worker passes during the loop (0: the
// samples are not read again) and "rss_growth_MB" the resident growth over
// the loop (flat: nothing follows the file's size). "DialogOpen" times the
// print dialog from its construction until it is shown with its first
// preview drawn ("ms", the aim is within 100).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>

#include <cstdlib>
#include <memory>

#include "bench/calcbenchsource.h"
#include "dialogs/display/qvx_dlgprint.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "qvxbenchapp.h"

namespace {

constexpr uint32_t kChannels = 4;

int64_t llMegaSamples()
{
    const char *psz = std::getenv("QVX_BENCH_PRINT_MSAMPLES");
    const int64_t ll = psz ? std::atoll(psz) : 100;
    return ll > 0 ? ll : 100;
}

// The stage, the file and the window, made once.
struct PrintSetup
{
    calcbench::Stage oStage{QStringLiteral("print")};
    calcbench::SourceFile *poSource = nullptr;
    std::unique_ptr<QVX_AnalogDisplay> poDisplay;
    bool bReady = false;

    PrintSetup()
    {
        if (!oStage.hEngine)
            return;
        calcbench::SourceSpec oSpec;
        oSpec.dwChannels = kChannels;
        oSpec.dRate = 1e8;
        oSpec.fnSample = &calcbench::nSawtooth;
        oSpec.sNamePattern = QStringLiteral("AI %1");
        // 2 bytes per sample and channel; the file's size in MiB, rounded up.
        const int64_t llMiB = (llMegaSamples() * 1000000 * 2 * kChannels + (1 << 20) - 1) >> 20;
        poSource = &calcbench::roSource(oStage, oSpec, llMiB);
        if (!poSource->bReady)
            return;
        poDisplay = std::make_unique<QVX_AnalogDisplay>(0, oStage.poSettings, oStage.poCalcData.get());
        poDisplay->setAttribute(Qt::WA_DeleteOnClose, false);
        poDisplay->resize(1600, 1000);
        poDisplay->show();
        poDisplay->setDataInterface(oStage.hEngine);
        std::vector<QVX_Channel *> vpo = poSource->vpoSources();
        poDisplay->slAddChannels(&vpo, true);
        bReady = bSettle(600000);
        poDisplay->slSetCursorMode(poDisplay->lDisplayId, true);
    }
    ~PrintSetup()
    {
        if (poDisplay)
            poDisplay->vStopWorker();
        poDisplay.reset();
    }
    // Until the worker's pass has been drawn; false past the bound.
    bool bSettle(qint64 llBoundMs)
    {
        QElapsedTimer oClock;
        oClock.start();
        QVX_BaseDisplayControl *c = poDisplay->poControl;
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!c->bBusy && c->lCurCopy >= 0 && !c->vvoDataCopies[size_t(c->lCurCopy)].empty())
                return true;
        } while (oClock.elapsed() < llBoundMs);
        return false;
    }
};

PrintSetup &roSetup()
{
    static PrintSetup s_o;
    return s_o;
}

enum Output { PICTURE, PNG, PDF };

void BM_Output(benchmark::State &oState, Output eOutput)
{
    PrintSetup &o = roSetup();
    if (!o.bReady) {
        oState.SkipWithError("the display over the file did not come up");
        return;
    }
    QVX_BaseDisplayScreen *poScreen = o.poDisplay->poScreen;
    const QSize oSize = poScreen->size();
    const uint32_t dwOptions = QVX_DlgPrint::PRINT_OPTION_GRID | QVX_DlgPrint::PRINT_OPTION_CURSOR |
                               QVX_DlgPrint::PRINT_OPTION_CURSOR_VALUES;
    QVX_DlgPrint oDialog(o.poDisplay.get(), false, QVX_DlgPrint::PRINT_MODE_ALL);
    QPrinter oPrinter(QPrinter::ScreenResolution);
    if (eOutput == PDF) {
        oDialog.findChild<QRadioButton *>(QStringLiteral("poRadioButtonPDF"))->click();
        oDialog.findChild<QLineEdit *>(QStringLiteral("poLineEditFilePath"))->setText(o.oStage.sDir + "/page.pdf");
    }
    // Every pass of the worker ends in an update of the display.
    int lPasses = 0;
    const QMetaObject::Connection oCount =
        QObject::connect(o.poDisplay.get(), &QVX_BaseDisplay::sigDisplayUpdateDone, [&lPasses] { ++lPasses; });
    const double dRssBefore = calcbench::dRssMiB();
    double dOutput = 0, dRepaint = 0;
    for (auto _ : oState) {
        QElapsedTimer oClock;
        oClock.start();
        // A full redraw of the kept points on screen, not a copy of the
        // last one.
        poScreen->refresh();
        poScreen->repaint();
        dRepaint += oClock.nsecsElapsed();
        oClock.restart();
        switch (eOutput) {
        case PICTURE:
            benchmark::DoNotOptimize(o.poDisplay->printContent(oSize.width(), oSize.height(), dwOptions).cacheKey());
            break;
        case PNG: {
            QBuffer oBuffer;
            oBuffer.open(QIODevice::WriteOnly);
            o.poDisplay->printContent(oSize.width(), oSize.height(), dwOptions).toImage().save(&oBuffer, "PNG", 50);
            benchmark::DoNotOptimize(oBuffer.size());
            break;
        }
        case PDF:
            oDialog.slPrint(&oPrinter);
            break;
        }
        dOutput += oClock.nsecsElapsed();
    }
    QApplication::processEvents();
    QObject::disconnect(oCount);
    oState.counters["x_repaint"] = dRepaint > 0 ? dOutput / dRepaint : 0;
    oState.counters["reads"] = lPasses;
    oState.counters["rss_growth_MB"] = calcbench::dRssMiB() - dRssBefore;
    oState.counters["samples_per_ch"] = double(o.poSource->qwSamples);
}
BENCHMARK_CAPTURE(BM_Output, Picture, PICTURE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Output, Png, PNG)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Output, Pdf, PDF)->Unit(benchmark::kMillisecond);

void BM_DialogOpen(benchmark::State &oState)
{
    PrintSetup &o = roSetup();
    if (!o.bReady) {
        oState.SkipWithError("the display over the file did not come up");
        return;
    }
    double dMs = 0;
    for (auto _ : oState) {
        QElapsedTimer oClock;
        oClock.start();
        {
            QVX_DlgPrint oDialog(o.poDisplay.get(), false, QVX_DlgPrint::PRINT_MODE_ALL);
            oDialog.show();
            auto *poPreview = oDialog.findChild<QLabel *>(QStringLiteral("poLabelPreview"));
            // Shown, laid out, and the preview drawn at the label's size.
            while (poPreview->pixmap(Qt::ReturnByValue).size() != poPreview->size() ||
                   poPreview->pixmap(Qt::ReturnByValue).isNull())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            dMs += oClock.nsecsElapsed() / 1e6;
            oDialog.reject();
        }
        QApplication::processEvents();
    }
    oState.counters["ms"] = dMs / double(oState.iterations());
}
BENCHMARK(BM_DialogOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv);
}
