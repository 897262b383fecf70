// SPDX-License-Identifier: GPL-3.0-or-later
// Report and calculation dialogs on the demo cards' engine. "EditorOpen"
// times the report template editor from its construction until it is shown
// and exposed, with one analog display open ("ms_to_shown", aim within
// 100). "PageRebuild" builds the editor's page of a template holding one
// element of an analog display over a native file of one 16-bit channel of
// 10^6 and 10^8 samples, in turn with that display's own print picture of
// the element's size alone; "ratio" is the page over the picture (aim at
// most 1.2), "rss_growth_MB" the resident growth over the loop (flat).
// "TextItemOpen", "SignalCalculateOpen" and "PlugInOpen" time the text
// item dialog, the signal arithmetic dialog and the plug-in dialog of the
// x2 test plug-in (gain4, built beside this program in testplugins/) to
// shown and exposed ("ms_to_shown", aim within 100). "CalcDialogOpen"
// times the conversion to digital (0) and to analog (1), histogram (2),
// dynamic parameters (3) and concatenation (4) dialogs over the channels
// of the demo cards and a file of four channels, construction to shown
// and exposed ("ms_to_shown", aim within 100). Logged only.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "dialogs/calculation/qvx_dlgcalcplugin.h"
#include "dialogs/calculation/qvx_dlgcalcconvertanalogtodigital.h"
#include "dialogs/calculation/qvx_dlgcalcconvertdigitaltoanalog.h"
#include "dialogs/calculation/qvx_dlgcalcdynamicparameters.h"
#include "dialogs/calculation/qvx_dlgcalchistogram.h"
#include "dialogs/calculation/qvx_dlgcalcsignalcalculate.h"
#include "dialogs/calculation/qvx_dlgconcatenatesignals.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "report/editor/qvx_dlgreporteditor.h"
#include "report/editor/qvx_dlgreportitemeditor.h"
#include "report/editor/qvx_reportpagebuilder.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "qvxbenchapp.h"

namespace {

calcbench::Stage& roStage()
{
    // Built on the first call, so a run filtered to benchmarks that never ask for the stage does
    // not bring it up. As a static it lives until after main has returned; the displays hold its
    // settings and calculation data, which is why they are closed earlier, in main.
    static calcbench::Stage s_o{QStringLiteral("reportdialogs")};
    return s_o;
}

// An analog display window over one channel of llSamples samples, its
// first pass drawn.
struct DisplayOver
{
    // Not owned. It stays null when the stage has no engine, so read it only once bReady is true.
    calcbench::SourceFile* poSource = nullptr;
    std::unique_ptr<QVX_AnalogDisplay> poDisplay;
    // Set only when the first pass has been seen; each early return and the timeout leave it
    // false. The benchmarks test it before they touch poDisplay, which may still be null then.
    bool bReady = false;

    explicit DisplayOver(int64_t llSamples)
    {
        calcbench::Stage& roS = roStage();
        if (!roS.hEngine)
            return;
        calcbench::SourceSpec oSpec;
        oSpec.dwChannels = 1;
        oSpec.dRate = 1e6;
        oSpec.fnSample = &calcbench::nSawtooth;
        oSpec.sNamePattern = QStringLiteral("AI %1");
        // A sample takes two bytes, and the size is passed in whole MiB, rounded up: 1000000
        // samples are 2000000 bytes and give 2, 100000000 samples give 191. The shift without the
        // added (1 << 20) - 1 would round down and ask for less than llSamples.
        poSource = &calcbench::roSource(roS, oSpec, (llSamples * 2 + (1 << 20) - 1) >> 20);
        if (!poSource->bReady)
            return;
        poDisplay = std::make_unique<QVX_AnalogDisplay>(0, roS.poSettings, roS.poCalcData.get());
        // The unique_ptr owns the window. With delete-on-close left on, closing it would delete it
        // a second time behind that pointer.
        poDisplay->setAttribute(Qt::WA_DeleteOnClose, false);
        poDisplay->resize(1200, 800);
        poDisplay->show();
        poDisplay->setDataInterface(roS.hEngine);
        std::vector<QVX_Channel*> vpo = poSource->vpoSources();
        poDisplay->slAddChannels(&vpo, true);
        QElapsedTimer oClock;
        oClock.start();
        QVX_BaseDisplayControl* c = poDisplay->poControl;
        // The drawing needs the event loop, so events are processed here until the control is idle
        // and its current data copy holds something. The order of the tests matters: a negative
        // lCurCopy must be ruled out before it is cast to size_t and used as an index. After
        // 600000 ms, ten minutes, the loop gives up and bReady stays false.
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!c->bBusy && c->lCurCopy >= 0 && !c->vvoDataCopies[size_t(c->lCurCopy)].empty()) {
                bReady = true;
                break;
            }
        } while (oClock.elapsed() < 600000);
    }
    ~DisplayOver()
    {
        // The worker is stopped while the display is still whole, since the members are destroyed
        // only after this body. The pointer is null if the constructor returned before making the
        // window.
        if (poDisplay)
            poDisplay->vStopWorker();
    }
};

// Closed in main, before the application goes.
std::map<int64_t, std::unique_ptr<DisplayOver>>& roDisplays()
{
    static std::map<int64_t, std::unique_ptr<DisplayOver>> s_map;
    return s_map;
}

DisplayOver& roDisplay(int64_t llSamples)
{
    // A missing key inserts a null pointer, which the next lines fill through the same reference.
    // A display that failed to come up is kept as well, so later benchmarks of that size skip at
    // once instead of waiting again. BM_EditorOpen and the smaller BM_PageRebuild row share the
    // entry for 1000000 samples.
    std::unique_ptr<DisplayOver>& ro = roDisplays()[llSamples];
    if (!ro)
        ro = std::make_unique<DisplayOver>(llSamples);
    return *ro;
}

// Shows the dialog and processes events until its window is exposed; the
// milliseconds since t0.
double dMsToShown(QWidget* poDialog, const QElapsedTimer& roClock)
{
    // The clock belongs to the caller, who starts it before constructing the dialog, so the result
    // covers construction, any setters and the showing. There is no window handle until show() has
    // created the native window, hence the null test before isExposed().
    poDialog->show();
    while (!poDialog->windowHandle() || !poDialog->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return roClock.nsecsElapsed() / 1e6;
}

void BM_EditorOpen(benchmark::State& roState)
{
    DisplayOver& ro = roDisplay(1000000);
    if (!ro.bReady) {
        roState.SkipWithError("the display over the file did not come up");
        return;
    }
    const QList<QVX_BaseDisplay*> lpoDisplays{ro.poDisplay.get()};
    double dMs = 0;
    for (auto _ : roState) {
        QElapsedTimer oClock;
        oClock.start();
        {
            // The inner block ends the editor's life before the events left over from it are
            // processed, so they do not run into the next iteration's time. The counter's time was
            // already taken inside dMsToShown; closing and destruction count only in the
            // benchmark's own time column.
            QVX_DlgReportEditor oEditor(lpoDisplays, nullptr, QString(), nullptr);
            dMs += dMsToShown(&oEditor, oClock);
            oEditor.reject();
        }
        QApplication::processEvents();
    }
    roState.counters["ms_to_shown"] = dMs / double(roState.iterations());
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PageRebuild(benchmark::State& roState)
{
    DisplayOver& ro = roDisplay(roState.range(0));
    if (!ro.bReady) {
        roState.SkipWithError("the display over the file did not come up");
        return;
    }
    QVX_ReportTemplateData oTemplate;
    const QSizeF oSize(170, 100);
    oTemplate.vInsertPage(0);
    oTemplate.vAddDisplay(0, QPointF(0, 0), oSize, 0, ro.poDisplay->sGetReportName());
    QVX_ReportPageView oView;
    oView.lpoDisplays = {ro.poDisplay.get()};
    const QVX_ReportDisplayData& roElement = *oTemplate.poGetDisplayConst(0, 0);
    // The bare picture must draw the same parts as the page element, or the ratio would compare
    // two different drawings. Each option of the element sets one bit: comments and grid alone,
    // for example, give 0x01 | 0x08 = 0x09.
    const uint dwFlags = (roElement.bShowComments ? 0x01u : 0) | (roElement.bShowCursors ? 0x02u : 0) |
                         (roElement.bShowCursorValues ? 0x04u : 0) | (roElement.bShowGrid ? 0x08u : 0) |
                         (roElement.bShowChannelNames ? 0x10u : 0) | (roElement.bBlackWhite ? 0x20u : 0) |
                         (roElement.bShowTriggerLevels ? 0x40u : 0) | (roElement.bShowChannelUnits ? 0x80u : 0);
    // Adding 0.5 before the cast rounds a positive size to the nearest pixel. At a zoom of 1.25,
    // the element's 170 by 100 becomes 213 by 125.
    const int w = int(oSize.width() * oView.dZoomFactor + 0.5);
    const int h = int(oSize.height() * oView.dZoomFactor + 0.5);
    // Taken once the display is up, so the memory of its data and first pass does not count as
    // growth.
    const double dRssBefore = calcbench::dRssMiB();
    // The same page without the element: paper, header and footer.
    QVX_ReportTemplateData oBare;
    oBare.vInsertPage(0);
    double dPage = 0, dPicture = 0, dBare = 0;
    // Each iteration times the bare page, the picture and the full page one after the other, so a
    // slow spell of the machine touches all three sums and disturbs the ratio less.
    for (auto _ : roState) {
        {
            QElapsedTimer oClock;
            oClock.start();
            QGraphicsScene oScene;
            // addItem hands each item to the scene, which deletes it when it is destroyed. The
            // clock is read before that, so clearing up is not part of the page's time; the full
            // page below is handled the same way.
            for (QGraphicsItem* po : QVX_ReportPageBuilder::oBuildPageItems(oBare, 0, oView, &oScene))
                oScene.addItem(po);
            dBare += oClock.nsecsElapsed();
        }
        QElapsedTimer oClock;
        oClock.start();
        // Using the cache key keeps the picture's result in use. The picture itself is a temporary
        // that is gone at the end of this statement, so releasing it is part of the measured time.
        benchmark::DoNotOptimize(ro.poDisplay->printContent(w, h, dwFlags).cacheKey());
        dPicture += oClock.nsecsElapsed();
        oClock.restart();
        QGraphicsScene oScene;
        const QList<QGraphicsItem*> lpo = QVX_ReportPageBuilder::oBuildPageItems(oTemplate, 0, oView, &oScene);
        for (QGraphicsItem* po : lpo)
            oScene.addItem(po);
        dPage += oClock.nsecsElapsed();
    }
    // The full page includes paper, header and footer, so the ratio carries their cost too;
    // ms_page_without_display shows how much that is. A page of 12 ms over a picture of 10 ms
    // gives 1.2.
    roState.counters["ratio"] = dPicture > 0 ? dPage / dPicture : 0;
    roState.counters["ms_page"] = dPage / 1e6 / double(roState.iterations());
    roState.counters["ms_picture"] = dPicture / 1e6 / double(roState.iterations());
    roState.counters["ms_page_without_display"] = dBare / 1e6 / double(roState.iterations());
    roState.counters["rss_growth_MB"] = calcbench::dRssMiB() - dRssBefore;
    // The file's own count, not the benchmark's argument, because the requested size was rounded
    // up to whole MiB.
    roState.counters["samples"] = double(ro.poSource->qwSamples);
}
// No fixed iteration count: the library may call the function several times with growing counts.
// The sums are locals and start at zero in each call, while roDisplay keeps the display, so the
// file is not loaded again.
BENCHMARK(BM_PageRebuild)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_TextItemOpen(benchmark::State& roState)
{
    double dMs = 0;
    for (auto _ : roState) {
        QElapsedTimer oClock;
        oClock.start();
        {
            // Needs neither the engine nor a display, so there is no precondition to test before
            // the loop.
            QVX_DlgReportItemEditor oDialog(0, nullptr);
            dMs += dMsToShown(&oDialog, oClock);
            oDialog.reject();
        }
        QApplication::processEvents();
    }
    roState.counters["ms_to_shown"] = dMs / double(roState.iterations());
}
BENCHMARK(BM_TextItemOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SignalCalculateOpen(benchmark::State& roState)
{
    // The dialog is given no channels here, yet the call matters: when this benchmark runs alone,
    // it is what brings the stage up.
    if (!roStage().hEngine) {
        roState.SkipWithError("no engine");
        return;
    }
    double dMs = 0;
    for (auto _ : roState) {
        QElapsedTimer oClock;
        oClock.start();
        {
            QVX_DlgCalcSignalCalculate oDialog(128, QStringLiteral("Calculation"));
            dMs += dMsToShown(&oDialog, oClock);
            oDialog.reject();
        }
        QApplication::processEvents();
    }
    roState.counters["ms_to_shown"] = dMs / double(roState.iterations());
}
BENCHMARK(BM_SignalCalculateOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CalcDialogOpen(benchmark::State& roState)
{
    calcbench::Stage& roS = roStage();
    if (!roS.hEngine) {
        roState.SkipWithError("no engine");
        return;
    }
    calcbench::SourceSpec oSpec;
    oSpec.dwChannels = 4;
    oSpec.dRate = 1e6;
    oSpec.fnSample = &calcbench::nSawtooth;
    oSpec.sNamePattern = QStringLiteral("Dlg %1");
    calcbench::SourceFile& roSource = calcbench::roSource(roS, oSpec, 1);
    // The lists are gathered once, before the loop, so collecting channels is not timed. The
    // file's four channels join only the analog list; the digital one holds the cards' channels
    // alone.
    std::vector<QVX_Channel*> vpoAnalog = roS.poSettings->oGetAnalogChannels(true);
    for (QVX_Channel* po : roSource.vpoSources())
        vpoAnalog.push_back(po);
    std::vector<QVX_Channel*> vpoDigital = roS.poSettings->oGetDigitalChannels(true);
    const int64_t llKind = roState.range(0);
    double dMs = 0;
    for (auto _ : roState) {
        // The dialogs get the addresses of these variables. They are made anew in each iteration,
        // so nothing one dialog stores carries over to the next, and are declared before poDialog,
        // so they outlive it. The clock starts after them, which keeps copying the channel list
        // out of the result.
        std::vector<QVX_Channel*> vpoSelected;
        std::vector<QVX_Channel*> vpoOrder = vpoAnalog;
        // dwA serves two kinds: the number of harmonics for kind 3 and the repetitions for kind 4.
        // dwB is the bin size of kind 3 only.
        uint32_t dwA = 6, dwB = 20;
        bool bFlag = false;
        int32_t lMax = 1000, lMin = -1000;
        QString sPath = QStringLiteral("QVX_PRJ_CALC_DIR/bench.qvxdat");
        QElapsedTimer oClock;
        oClock.start();
        std::unique_ptr<QDialog> poDialog;
        // Each branch keeps a pointer of the dialog's own type for its setters and then passes
        // ownership to poDialog. The last else takes whatever is not 0 to 3, so a new kind needs
        // its own branch before it as well as a wider DenseRange.
        if (llKind == 0) {
            auto* po = new QVX_DlgCalcConvertAnalogToDigital(QStringLiteral("Convert to digital"));
            po->vSetChannelLists(vpoAnalog, &vpoSelected, true);
            po->vSetAddToDisplays(&bFlag);
            po->vSetBusToDisplay(&bFlag);
            po->vSetDestPath(&sPath);
            poDialog.reset(po);
        } else if (llKind == 1) {
            auto* po = new QVX_DlgCalcConvertDigitalToAnalog(QStringLiteral("Convert to analog"));
            po->vSetChannelLists(vpoDigital, &vpoSelected, true);
            po->vSetRange(&lMax, &lMin);
            po->vSetSingleBit(&bFlag);
            po->vSetDestPath(&sPath);
            poDialog.reset(po);
        } else if (llKind == 2) {
            auto* po = new QVX_DlgCalcHistogram(QStringLiteral("Histogram"));
            po->vSetChannelLists(vpoAnalog, &vpoSelected, true);
            po->vSetDestPath(&sPath);
            poDialog.reset(po);
        } else if (llKind == 3) {
            auto* po = new QVX_DlgCalcDynamicParameters(QStringLiteral("Dynamic parameters"));
            po->vSetChannelLists(vpoAnalog, &vpoSelected, true);
            po->vSetNumHarmonics(&dwA);
            po->vSetBinSize(&dwB);
            poDialog.reset(po);
        } else {
            auto* po = new QVX_DlgConcatenateSignals(QStringLiteral("Concatenate signals"));
            po->vSetChannelOrder(&vpoOrder);
            po->vSetChannelLists(vpoAnalog, &vpoSelected, true);
            po->vSetRepetitions(&dwA);
            po->vSetDestPath(&sPath);
            poDialog.reset(po);
        }
        dMs += dMsToShown(poDialog.get(), oClock);
        poDialog->reject();
        // Destroyed before the events are processed, so that the next iteration starts without the
        // old dialog or its pending events.
        poDialog.reset();
        QApplication::processEvents();
    }
    roState.counters["ms_to_shown"] = dMs / double(roState.iterations());
}
BENCHMARK(BM_CalcDialogOpen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlugInOpen(benchmark::State& roState)
{
    calcbench::Stage& roS = roStage();
    const QString sDir = roS.sDir + "/plugins";
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(sDir);
    roS.poSettings->vSetPlugInsDir(sDir + "/");
    const QString sTarget = sDir + "/gain4.qvxplugl64";
    // QFile::copy refuses to overwrite, so a copy left by an earlier run would make it fail.
    QFile::remove(sTarget);
    QVX_PlugInManager* poManager = QVX_PlugInManager::poGetInstance();
    // The plug-in is selected only after the copy succeeded, which the canonical path depends on:
    // it is empty for a file that does not exist. A result of 0 means selected.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + "/testplugins/gain4.qvxplugl64", sTarget) ||
        poManager->dwSelectPlugIn(QFileInfo(sTarget).canonicalFilePath()) != 0) {
        roState.SkipWithError("no test plug-in (build qvx_test_plugins)");
        return;
    }
    QVX_JobPlugIn oJob(QStringLiteral("PlugIn"), roS.poCalcData.get(), -1, 0);
    oJob.vSetSettings(roS.poSettings);
    PlugInProperties oProperties = {};
    // The properties are read only if the initialisation returned 0. The job stays alive for the
    // whole function because its id is used for the custom settings below.
    if (oJob.dwInitialize() != 0 || oJob.dwReadProperties(&oProperties) != 0) {
        roState.SkipWithError("the test plug-in did not start");
        return;
    }
    // Room for the largest number of settings, since the plug-in fills the array through a bare
    // pointer. Entries it leaves alone stay zero, and lCount tells the dialog how many to use.
    std::vector<PlugInCustomSetting> voSettings(QVX_PLUGIN_MAX_CUSTOM_SETTINGS);
    std::memset(voSettings.data(), 0, voSettings.size() * sizeof(PlugInCustomSetting));
    const int32_t lCount = poManager->poGetCurrentPlugIn()->lGetCustomSettings(oJob.lGetJobId(), voSettings.data());
    std::vector<QVX_Channel*> vpoOffered = roS.poSettings->oGetAnalogChannels(true);
    double dMs = 0;
    for (auto _ : roState) {
        // Declared outside the dialog's block because the dialog keeps to this address; the vector
        // must not go first.
        std::vector<QVX_Channel*> vpoChosen;
        QElapsedTimer oClock;
        oClock.start();
        {
            QVX_DlgCalcPlugIn oDialog(QStringLiteral("PlugIn"), oProperties, voSettings.data(), lCount);
            oDialog.vSetChannelLists(vpoOffered, &vpoChosen, false);
            dMs += dMsToShown(&oDialog, oClock);
            oDialog.reject();
        }
        QApplication::processEvents();
    }
    roState.counters["ms_to_shown"] = dMs / double(roState.iterations());
    roState.counters["settings"] = lCount;
}
BENCHMARK(BM_PlugInOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv, [] {
        // Each display stops its worker and is destroyed here. Left to static destruction, they
        // would go after main, without an application and possibly after the stage they point
        // into. An empty map, when no benchmark opened a display, is fine.
        roDisplays().clear();
        QVX_PlugInManager::vDeleteInstance();
    });
}
