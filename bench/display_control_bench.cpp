// SPDX-License-Identifier: GPL-3.0-or-later
// The display controller's answers from kept data: undo, redo and a
// rescale to a new widget size, with two zoom entries whose copies hold 4
// channels of 4000 min/max points each, reduced from 100 M samples per
// channel. None of them may start a pass: the stub thread counts every
// pass as a data read, and a read inside the timed loop is an error. What
// remains is scaling 16000 kept points and painting them, so the cost
// follows points and pixels, never the samples behind them. The spread
// rows place 16 channels of 4000 kept points into their bands (a zero-line
// drag or a new value per division) and report the time as a ratio to the
// plain rescale of the same 16 records ("x_analog").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "bench/displaybenchdata.h"
#include "displays/thread/qvx_minmaxreducer.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "tests/displays/qvxscratchdisplay.h"
#include "qvxbenchapp.h"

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
        Q_EMIT sigSetDisplaySettings(m_oCurrentArea, DISP_SETTING_KEEP);
        Q_EMIT sigSetData(static_cast<int32_t>(m_voData.size()), &m_voData);
        return 0;
    }
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel*) override { return nullptr; }
    void resetObservedRange(QVX_FileChannel*) override {}
    void trackObservedRange(QVX_BaseSignalInfo*, double) override {}
    void collectChannels(std::vector<QVX_FileChannel*>&) override {}
    void collectStorageChannels(QVX_File*, std::vector<QVX_FileChannel*>&) override {}
    int32_t getNumChannels() override { return kChannels; }
    bool getFullAreaY(QVX_DisplaySettings&) override { return false; }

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

constexpr int kSpreadChannels = 16;

// A controller whose kept copy is given directly: there is no thread, so
// nothing can be read.
class KeptCopyControl : public QVX_BaseDisplayControl
{
public:
    KeptCopyControl() : QVX_BaseDisplayControl(0, kGridHeight, kGridWidth, nullptr, nullptr, nullptr, nullptr) {}
    void collectFileChannels(std::vector<QVX_FileChannel*>*) override {}
    using QVX_BaseDisplayControl::lCurCopy;
    using QVX_BaseDisplayControl::vvoDataCopies;
};

class SpreadBenchControl : public QVX_SpreadDisplayControl
{
public:
    SpreadBenchControl(QVX_SpreadChannelScaleTable* poScales, QVX_DataRequestSettings* poRequest)
        : QVX_SpreadDisplayControl(poScales, 0, kGridHeight, kGridWidth, nullptr, poRequest, nullptr, nullptr,
                                   nullptr, nullptr)
    {
    }
    using QVX_BaseDisplayControl::lCurCopy;
    using QVX_BaseDisplayControl::vvoDataCopies;
};

// 16 band-relative min/max records of 4000 points on a 2000 × 4000 grid,
// in a spread and a plain controller over the same plot rectangle.
struct SpreadSetup
{
    SpreadSetup()
    {
        const std::vector<QVX_MinMaxReducer::Point> voPoints = voReduceNoisySine(kSamples / 10, kPoints);
        std::vector<QVX_DisplayData> voCopy;
        for (int c = 0; c < kSpreadChannels; ++c) {
            QVX_DisplayData o(kPoints, c + 1);
            for (uint32_t i = 0; i < kPoints; ++i)
                o.setPosXYMinMax(i, static_cast<int32_t>(i), static_cast<int32_t>(-voPoints[i].dRawMin / 256),
                                 static_cast<int32_t>(-voPoints[i].dRawMax / 256));
            o.setSingleValues(false);
            voCopy.push_back(o);
            oRequest.vAppendChannelId(c + 1);
            QVX_SpreadChannelScale s;
            s.lZeroLinePos = (2 * c + 1) * kGridHeight / (2 * kSpreadChannels);
            oScales.insert(c + 1, s);
        }
        poSpread.reset(new SpreadBenchControl(&oScales, &oRequest));
        for (QVX_BaseDisplayControl* po : {static_cast<QVX_BaseDisplayControl*>(poSpread.get()),
                                           static_cast<QVX_BaseDisplayControl*>(&oPlain)}) {
            po->lScreenStartPosX = 60;
            po->lScreenStartPosY = 10;
            po->lScreenWidth = 1800;
            po->lScreenHeight = 900;
        }
        poSpread->vvoDataCopies[size_t(poSpread->lCurCopy)] = voCopy;
        oPlain.vvoDataCopies[size_t(oPlain.lCurCopy)] = voCopy;
    }
    QVX_DataRequestSettings oRequest;
    QVX_SpreadChannelScaleTable oScales;
    KeptCopyControl oPlain;
    std::unique_ptr<SpreadBenchControl> poSpread;
};

template <class F> double dBestOfSpread(F&& fPass)
{
    double dBest = 1e30;
    for (int i = 0; i < 20; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fPass();
        dBest = std::min(dBest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return dBest;
}

// A zero line dragged: the band moves, the kept points follow.
void BM_SpreadZeroLineDrag(benchmark::State& oState)
{
    SpreadSetup o;
    const double dPlain = dBestOfSpread([&] { o.oPlain.slScaleData(); });
    int k = 0;
    double dTotal = 0;
    for (auto _ : oState) {
        o.oScales.update(1 + k % kSpreadChannels,
                         [k](QVX_SpreadChannelScale& s) { s.lZeroLinePos = 100 + (k * 37) % 1800; });
        const auto t0 = std::chrono::steady_clock::now();
        o.poSpread->slScaleData();
        dTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++k;
    }
    oState.counters["x_analog"] = dTotal / double(oState.iterations()) / dPlain;
    oState.counters["reads"] = 0;
    oState.counters["points"] = benchmark::Counter(double(kSpreadChannels * kPoints) * oState.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpreadZeroLineDrag)->Unit(benchmark::kMicrosecond);

// A new value per division written to the table, then the kept points
// placed again (the new pass it asks for comes later and is not timed).
void BM_SpreadValuePerDiv(benchmark::State& oState)
{
    SpreadSetup o;
    const double dPlain = dBestOfSpread([&] { o.oPlain.slScaleData(); });
    int k = 0;
    double dTotal = 0;
    for (auto _ : oState) {
        const auto t0 = std::chrono::steady_clock::now();
        o.oScales.update(1 + k % kSpreadChannels, [k](QVX_SpreadChannelScale& s) { s.setValuePerDiv(k % 2 ? 2 : 5); });
        o.poSpread->slScaleData();
        dTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++k;
    }
    oState.counters["x_analog"] = dTotal / double(oState.iterations()) / dPlain;
    oState.counters["reads"] = 0;
}
BENCHMARK(BM_SpreadValuePerDiv)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv, [] {
        s_poSetup.reset();
    });
}
