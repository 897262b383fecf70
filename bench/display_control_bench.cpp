// SPDX-License-Identifier: GPL-3.0-or-later
// The display controller's answers from kept data: undo, redo and a
// rescale to a new widget size, with two zoom entries whose copies hold 4
// channels of 4000 min/max points each, reduced from 100 M samples per
// channel. None of them may start a pass: the stub thread counts every
// pass as a data read, and a read inside the timed loop is an error. What
// remains is scaling 16000 kept points and painting them, so the cost
// follows points and pixels, never the samples behind them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "qvx_basedisplaycontrol.h"
#include "qvx_basedisplaythread.h"
#include "displaybenchdata.h"
#include "qvx_minmaxreducer.h"
#include "qvxscratchdisplay.h"

namespace {

constexpr int kChannels = 4;
constexpr int kPoints = 4000;
constexpr int kGridWidth = 4000;
constexpr int kGridHeight = 2000;
constexpr int64_t kSamples = 100000000;

// A display thread whose passes send the prepared records; each pass is
// one read of the channels' data.
class ReadCountingThread : public QVX_BaseDisplayThread
{
public:
    ReadCountingThread() : QVX_BaseDisplayThread(kGridHeight, kGridWidth, nullptr, nullptr, 0, 0) {}
    ~ReadCountingThread() override
    {
        quitThread();
        wait();
    }
    std::atomic<int> lReads{0};

protected:
    uint32_t doWork() override
    {
        stopWork();
        vTakeRequestedArea();
        ++lReads;
        Q_EMIT sigSetDisplaySettings(&m_oCurrentArea, DISP_SETTING_KEEP);
        Q_EMIT sigSetData(static_cast<int32_t>(m_voData.size()), &m_voData);
        return 0;
    }
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel*) override { return nullptr; }
    void resetValueRange(QVX_FileChannel*) override {}
    void observeRawValue(QVX_BaseSignalInfo*, double) override {}
    void collectChannels(std::vector<QVX_FileChannel*>&) override {}
    void collectStorageChannels(QVX_File*, std::vector<QVX_FileChannel*>&) override {}
    int32_t getNrOfChannels() override { return kChannels; }
    bool fitValueRange(QVX_DisplaySettings&) override { return false; }

public:
    void vSetRecords(const std::vector<QVX_MinMaxReducer::Point>& voPoints)
    {
        for (int c = 0; c < kChannels; ++c) {
            auto* po = new QVX_DisplayData(kPoints, c + 1);
            const int lBand = c * kGridHeight / kChannels;
            const double dRowsPerRaw = kGridHeight / 65536.0 / kChannels;
            for (uint32_t i = 0; i < kPoints; ++i) {
                po->setPosXYMinMax(i, static_cast<int32_t>(i),
                                   lBand + static_cast<int32_t>((32768 - voPoints[i].dRawMin) * dRowsPerRaw),
                                   lBand + static_cast<int32_t>((32768 - voPoints[i].dRawMax) * dRowsPerRaw));
                po->setSampleRange(i, voPoints[i].llFirst, voPoints[i].llLast);
            }
            po->setSingleValues(false);
            m_voData.push_back(po);
        }
    }
};

class BenchControl : public QVX_BaseDisplayControl
{
public:
    BenchControl(ReadCountingThread* poWorker, QVX_BaseDisplayScreen* poPlot)
        : QVX_BaseDisplayControl(0, kGridHeight, kGridWidth, nullptr, nullptr, nullptr, nullptr)
    {
        poThread = poWorker;
        poScreen = poPlot;
        connectScreenAndThread();
    }
    void collectFileChannels(std::vector<QVX_FileChannel*>*) override {}
    void vZoomTo(const QVX_DisplaySettings& o) { slSetDisplaySettings(o); }
    void vResizeDone() { slTimeoutResize(); }
};

struct ControlSetup
{
    ControlSetup() : poScreen(new ScratchScreen(&oRequest)), poThread(new ReadCountingThread())
    {
        for (int c = 0; c < kChannels; ++c) {
            voChannels.emplace_back(new ScratchChannel(c + 1, QColor::fromHsv(c * 80, 255, 255)));
            oRequest.lAddChannel(voChannels.back().get(), true, true);
        }
        poScreen->resize(2000, 1000);
        poScreen->show();
        QApplication::processEvents();
        poThread->vSetRecords(voReduceNoisySine(kSamples, kPoints));
        poControl.reset(new BenchControl(poThread.get(), poScreen.get()));
        // The plot rectangle as the screen announced it before the
        // controller listened.
        poControl->lScreenStartPosX = poScreen->lGetPlotLeft();
        poControl->lScreenStartPosY = poScreen->lGetPlotTop();
        poControl->lScreenWidth = poScreen->lGetPlotWidth();
        poControl->lScreenHeight = poScreen->lGetPlotHeight();
        // Two zoom entries, each with its copy.
        for (double dEnd : {double(kSamples), kSamples / 2.0}) {
            QVX_DisplaySettings oArea;
            oArea.dXMin = 0;
            oArea.dXMax = dEnd;
            oArea.dYMin = -32768;
            oArea.dYMax = 32768;
            poControl->vZoomTo(oArea);
            vSettle();
        }
    }
    ~ControlSetup()
    {
        poControl.reset();
        poThread.reset();
    }
    void vSettle()
    {
        while (poControl->bBusy || poThread->bIsWorkRequested())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
    }

    QVX_DataRequestSettings oRequest;
    std::vector<std::unique_ptr<ScratchChannel>> voChannels;
    std::unique_ptr<ScratchScreen> poScreen;
    std::unique_ptr<ReadCountingThread> poThread;
    std::unique_ptr<BenchControl> poControl;
};

std::unique_ptr<ControlSetup> s_poSetup;

ControlSetup& oSetup()
{
    if (!s_poSetup)
        s_poSetup.reset(new ControlSetup());
    return *s_poSetup;
}

void vReport(benchmark::State& oState, ControlSetup& o, int lReadsBefore)
{
    o.vSettle();
    const int lReads = o.poThread->lReads - lReadsBefore;
    if (lReads != 0)
        oState.SkipWithError("kept data were read again");
    oState.counters["reads"] = lReads;
    oState.counters["points"] =
        benchmark::Counter(double(kChannels * kPoints) * oState.iterations(), benchmark::Counter::kIsRate);
}

void BM_Undo(benchmark::State& oState)
{
    ControlSetup& o = oSetup();
    const int lReads = o.poThread->lReads;
    for (auto _ : oState) {
        o.poControl->slZoomRectOut();
        oState.PauseTiming();
        o.poControl->slZoomRectIn();
        oState.ResumeTiming();
    }
    vReport(oState, o, lReads);
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

void BM_Redo(benchmark::State& oState)
{
    ControlSetup& o = oSetup();
    const int lReads = o.poThread->lReads;
    for (auto _ : oState) {
        oState.PauseTiming();
        o.poControl->slZoomRectOut();
        oState.ResumeTiming();
        o.poControl->slZoomRectIn();
    }
    vReport(oState, o, lReads);
}
BENCHMARK(BM_Redo)->Unit(benchmark::kMillisecond);

// A new widget size: the screen's resize (background) and the debounced
// rescale of the kept copy.
void BM_RescaleToNewSize(benchmark::State& oState)
{
    ControlSetup& o = oSetup();
    const int lReads = o.poThread->lReads;
    bool bWide = false;
    for (auto _ : oState) {
        bWide = !bWide;
        o.poScreen->resize(bWide ? 1900 : 2000, bWide ? 950 : 1000);
        o.poControl->vResizeDone();
    }
    o.poControl->poTimerResize->stop();
    vReport(oState, o, lReads);
}
BENCHMARK(BM_RescaleToNewSize)->Unit(benchmark::kMillisecond);

// The controller's part alone: kept grid points to the plot rectangle and
// the screen's new data picture.
void BM_ScaleData(benchmark::State& oState)
{
    ControlSetup& o = oSetup();
    const int lReads = o.poThread->lReads;
    for (auto _ : oState)
        o.poControl->slScaleData();
    vReport(oState, o, lReads);
}
BENCHMARK(BM_ScaleData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_poSetup.reset();
    return 0;
}
