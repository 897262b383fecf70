// SPDX-License-Identifier: GPL-3.0-or-later
// Generating a report: QVX_ReportGenerator writes a PDF of 1 or 10 pages,
// each with one analog display element (180 x 120 mm at 600 dpi) over a
// native file of 10^6 or of 10^8 samples and a table of the properties of
// 64 channels, beside the bare road: the same printContent pictures and the
// same QTextDocument layouts painted straight into a QPrinter PDF. "ratio"
// is the generator's time over the bare road's (the aim is at most 1.3);
// "peak_over_start_MB" the peak resident size during the runs over the
// resident size before them, which stays flat from 10^6 to 10^8 samples and
// from 1 to 10 pages because each picture is freed once drawn
// ("peak_rss_MB" the peak itself). Logged, never asserted.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "bench/calcbenchsource.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "report/generator/qvx_reportgenerator.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "qvxbenchapp.h"

namespace {

constexpr double kDisplayWidthMm = 180;
constexpr double kDisplayHeightMm = 120;

// The option bits of a display element as the template inserts it:
// comments, cursors, grid.
constexpr uint32_t kElementOptions = 0x01 | 0x02 | 0x08;

calcbench::Stage& roStage()
{
    static calcbench::Stage s_o(QStringLiteral("report"));
    return s_o;
}

// The opened PDF goes nowhere: no viewer starts during a benchmark.
class UrlSink : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void slOpen(const QUrl&) {}
};

// An analog display over a file of llMegaSamples million samples, its first
// pass drawn.
struct DisplayOverFile
{
    calcbench::SourceFile* poSource = nullptr;
    std::unique_ptr<QVX_AnalogDisplay> poDisplay;
    bool bReady = false;

    explicit DisplayOverFile(int64_t llMegaSamples)
    {
        calcbench::Stage& oStage = roStage();
        if (!oStage.hEngine)
            return;
        calcbench::SourceSpec oSpec;
        oSpec.dwChannels = 1;
        oSpec.dRate = 1e8;
        oSpec.fnSample = &calcbench::nSawtooth;
        oSpec.lWriteId = 930001 + int32_t(llMegaSamples);
        oSpec.lReadId = 940001 + int32_t(llMegaSamples);
        oSpec.lFirstChannelId = 7000 + int32_t(llMegaSamples);
        const int64_t llMiB = (llMegaSamples * 1000000 * 2 + (1 << 20) - 1) >> 20;
        poSource = &calcbench::roSource(oStage, oSpec, llMiB);
        if (!poSource->bReady)
            return;
        poDisplay = std::make_unique<QVX_AnalogDisplay>(int(llMegaSamples), oStage.poSettings,
                                                        oStage.poCalcData.get());
        poDisplay->setAttribute(Qt::WA_DeleteOnClose, false);
        poDisplay->resize(1600, 1000);
        poDisplay->show();
        poDisplay->setDataInterface(oStage.hEngine);
        std::vector<QVX_Channel*> vpo = poSource->vpoSources();
        poDisplay->slAddChannels(&vpo, true);
        QElapsedTimer oClock;
        oClock.start();
        QVX_BaseDisplayControl* c = poDisplay->poControl;
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!c->bBusy && c->lCurCopy >= 0 && !c->vvoDataCopies[size_t(c->lCurCopy)].empty()) {
                bReady = true;
                break;
            }
        } while (oClock.elapsed() < 600000);
    }
    ~DisplayOverFile()
    {
        if (poDisplay)
            poDisplay->vStopWorker();
    }
};

DisplayOverFile& roDisplay(int64_t llMegaSamples)
{
    static std::map<int64_t, std::unique_ptr<DisplayOverFile>> s_map;
    std::unique_ptr<DisplayOverFile>& rpo = s_map[llMegaSamples];
    if (!rpo)
        rpo = std::make_unique<DisplayOverFile>(llMegaSamples);
    return *rpo;
}

// Literal texts: a table of the kind a channel table expands to, without
// variables, so that no question can stop the run.
QString sPropertyTable()
{
    QString s = QStringLiteral("<table border=\"1\" width=\"100%\" style=\"font-size:6pt\"><thead><tr><th/>"
                               "<th>Range</th><th>Termination</th><th>Filter</th><th>Offset</th></tr></thead><tbody>");
    for (int i = 0; i < 64; ++i)
        s += QStringLiteral("<tr><td>AI-Ch%1</td><td>\u00b1 1.00 V</td><td>1 M\u03a9</td><td>off</td><td>0 mV</td></tr>")
                 .arg(i);
    return s + QStringLiteral("</tbody></table>");
}

void BM_Report(benchmark::State& oState)
{
    const int64_t llMegaSamples = oState.range(0);
    const int lPages = int(oState.range(1));
    DisplayOverFile& o = roDisplay(llMegaSamples);
    if (!o.bReady) {
        oState.SkipWithError("the display over the file did not come up");
        return;
    }
    const QString sTable = sPropertyTable();
    QVX_ReportTemplateData oTemplate;
    oTemplate.vSetPaper(0, 0, false, 15, 15, 15, 15);
    for (int p = 0; p < lPages; ++p) {
        oTemplate.vInsertPage(p);
        oTemplate.vAddDisplay(p, QPointF(0, 0), QSizeF(kDisplayWidthMm, kDisplayHeightMm), 0,
                              o.poDisplay->sGetReportName());
        oTemplate.vAddText(p, QPointF(0, kDisplayHeightMm + 5), QSizeF(180, 140), 0, sTable);
    }
    const QString sReport = roStage().sDir + QStringLiteral("/report.pdf");
    const QString sBare = roStage().sDir + QStringLiteral("/bare.pdf");
    UrlSink oSink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &oSink, "slOpen");
    const QList<QVX_BaseDisplay*> lpoDisplays{o.poDisplay.get()};
    QVX_BaseDisplayScreen* poScreen = o.poDisplay->poScreen;
    double dReport = 0, dBare = 0, dSettings = 0;
    // The peak from here on: what the runs need beyond the file's setup.
    calcbench::vResetPeakRss();
    const double dRssBefore = calcbench::dRssMiB();
    for (auto _ : oState) {
        QElapsedTimer oClock;
        oClock.start();
        {
            QVX_ReportGenerator oGenerator(lpoDisplays, nullptr, nullptr);
            oGenerator.vGenerateReport(oTemplate, sReport);
        }
        dReport += oClock.nsecsElapsed();

        // The bare road draws the same pictures: the screen takes the
        // element's print settings outside the timing.
        const int lYScale = poScreen->lGetYScaleWidth();
        const int lFont = poScreen->lGetAxisFontSize();
        oClock.restart();
        poScreen->setYScaleWidth(40);
        poScreen->setAxisFontSize(40);
        dSettings += oClock.nsecsElapsed();
        oClock.restart();
        {
            QPrinter oPrinter(QPrinter::ScreenResolution);
            oPrinter.setOutputFormat(QPrinter::PdfFormat);
            oPrinter.setResolution(600);
            oPrinter.setOutputFileName(sBare);
            oPrinter.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            oPrinter.setFontEmbeddingEnabled(true);
            QPainter oPainter(&oPrinter);
            // Laid out at a quarter of the printer's resolution and drawn
            // four times enlarged, as the generator does.
            QImage oLayoutDevice(1, 1, QImage::Format_ARGB32);
            oLayoutDevice.setDotsPerMeterX(qRound(150 / 0.0254));
            oLayoutDevice.setDotsPerMeterY(qRound(150 / 0.0254));
            const int lW = qRound(kDisplayWidthMm / 25.4 * 600);
            const int lH = qRound(kDisplayHeightMm / 25.4 * 600);
            for (int p = 0; p < lPages; ++p) {
                oPainter.drawPixmap(QRect(0, 0, lW, lH), o.poDisplay->printContent(lW, lH, kElementOptions));
                QTextDocument oDocument;
                oDocument.documentLayout()->setPaintDevice(&oLayoutDevice);
                oDocument.setDefaultFont(oPainter.font());
                oDocument.setHtml(QStringLiteral("<html><body>") + sTable + QStringLiteral("</body></html>"));
                oDocument.setPageSize(QSizeF(180 / 25.4 * 150, 140 / 25.4 * 150));
                oPainter.save();
                oPainter.translate(0, qRound((kDisplayHeightMm + 5) / 25.4 * 600));
                oPainter.scale(4, 4);
                oDocument.documentLayout()->draw(&oPainter, QAbstractTextDocumentLayout::PaintContext());
                oPainter.restore();
                if (p + 1 < lPages)
                    oPrinter.newPage();
            }
        }
        dBare += oClock.nsecsElapsed();
        oClock.restart();
        poScreen->setAxisFontSize(lFont);
        poScreen->setYScaleWidth(lYScale);
        dSettings += oClock.nsecsElapsed();
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    oState.counters["ratio"] = dBare > 0 ? dReport / dBare : 0;
    // What the four setter calls around one element cost on their own (the
    // screen redraws itself for the Y-scale width and the axis font).
    oState.counters["settings_ms"] = dSettings / 1e6 / double(oState.iterations());
    oState.counters["peak_rss_MB"] = calcbench::dPeakRssMiB();
    oState.counters["peak_over_start_MB"] = calcbench::dPeakRssMiB() - dRssBefore;
    oState.counters["samples"] = double(o.poSource->qwSamples);
}
// In this order, so that the peak resident size after each shows whether
// more samples or more pages raise it.
BENCHMARK(BM_Report)->Args({1, 1})->Args({1, 10})->Args({100, 1})->Args({100, 10})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv);
}

#include "report_bench.moc"
