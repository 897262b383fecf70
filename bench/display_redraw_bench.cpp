// SPDX-License-Identifier: GPL-3.0-or-later
// Redraws of a whole analog display window (frame, controller, screen)
// showing 4 channels whose kept min/max points were reduced from 1 M and
// from 100 M samples per channel: a repaint of the window, a resize to a
// new width, an undo and a redo of a zoom, and a palette change. None may
// read the samples again (the stub worker counts every pass as a read, and
// a read inside the timed loop is an error), so the time follows the
// pixels, not the samples. "FirstPass" is the reduction of the same
// samples once, block by block, reported in samples/s; the samples are
// generated before its clock starts.
// "ZoomRectPass" sends the area of a zoom rectangle over 1/1000 of the
// view from the screen; its worker reduces only the visible samples, and the
// pass is reported as a share of the full pass ("ratio"). "ScrollBurst"
// sends ten scroll steps inside the commit delay and reports the passes
// per burst; "maxrss_MB" shows that the kept data do not grow with the file.
// "SpreadPaint" and "SpreadResize" do the repaint and the resize on a
// spread display window with 16 bands over the same samples; "x_analog" is
// the ratio of their time to an analog window's with the same 16 channels
// (measured beside them).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "displays/analog/qvx_analogdisplay.h"
#include "displays/analog/qvx_analogdisplaycontrol.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "displays/spread/qvx_spreaddisplayscreen.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplaythread.h"
#include "bench/displaybenchdata.h"
#include "displays/thread/qvx_minmaxreducer.h"
#include "qvxbenchapp.h"

namespace {

constexpr int kChannels = 4;
constexpr int kPoints = 4000;
constexpr int kGridWidth = 4000;
constexpr int kGridHeight = 2000;

// Stands in for the display's worker: each pass sends the prepared records
// and counts as one read of the channels' data.
class ReadCountingThread : public QVX_BaseDisplayThread
{
public:
    // lChannels records of ids 1 ... lChannels, one above the other on the
    // grid, or (bBands) band-relative (rows around 0) for a spread display.
    explicit ReadCountingThread(int lChannels = kChannels, bool bBands = false)
        : QVX_BaseDisplayThread(kGridHeight, kGridWidth, nullptr, nullptr, 0, 0), m_lChannels(lChannels),
          m_bBands(bBands)
    {
    }
    ~ReadCountingThread() override
    {
        quitThread();
        wait();
        for (QVX_DisplayData* po : m_voData)
            delete po;
        m_voData.clear();
    }
    std::atomic<int> lReads{0};

    void vSetRecords(const std::vector<QVX_MinMaxReducer::Point>& voPoints)
    {
        const bool bBands = m_bBands;
        for (int c = 0; c < m_lChannels; ++c) {
            auto* po = new QVX_DisplayData(kPoints, c + 1);
            const int lBand = bBands ? -kGridHeight / m_lChannels / 2 : c * kGridHeight / m_lChannels;
            const double dRowsPerRaw = kGridHeight / 65536.0 / m_lChannels;
            for (uint32_t i = 0; i < kPoints; ++i) {
                po->setPosXYMinMax(i, static_cast<int32_t>(i),
                                   lBand + static_cast<int32_t>((32768 - voPoints[i].dRawMin) * dRowsPerRaw),
                                   lBand + static_cast<int32_t>((32768 - voPoints[i].dRawMax) * dRowsPerRaw));
                po->setSampleRange(i, voPoints[i].llFirst, voPoints[i].llLast);
            }
            po->setSingleValues(false);
            // As a pass leaves them: no timestamp or comment in the range
            // (a record starts with a slot per point for them).
            po->setNrOfTSPoints(0);
            po->setNrOfComments(0);
            m_voData.push_back(po);
        }
    }

    // When set, each pass reduces the samples of the visible x range once
    // per channel (x in samples), as a real worker reads them.
    int64_t llReduceOf = 0;

protected:
    uint32_t doWork() override
    {
        stopWork();
        vTakeRequestedArea();
        ++lReads;
        if (llReduceOf > 0) {
            const double dShare = (m_oCurrentArea.dXMax - m_oCurrentArea.dXMin) / double(llReduceOf);
            const int64_t llVisible = std::max<int64_t>(kPoints, static_cast<int64_t>(llReduceOf * dShare));
            for (int c = 0; c < m_lChannels; ++c)
                benchmark::DoNotOptimize(voReduceNoisySine(llVisible, kPoints).data());
        }
        Q_EMIT sigSetDisplaySettings(m_oCurrentArea, DISP_SETTING_KEEP);
        Q_EMIT sigSetData(static_cast<int32_t>(m_voData.size()), &m_voData);
        return 0;
    }
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel*) override { return nullptr; }
    void resetObservedRange(QVX_FileChannel*) override {}
    void trackObservedRange(QVX_BaseSignalInfo*, double) override {}
    void collectChannels(std::vector<QVX_FileChannel*>&) override {}
    void collectStorageChannels(QVX_File*, std::vector<QVX_FileChannel*>&) override {}
    int32_t getNumChannels() override { return m_lChannels; }
    bool getFullAreaY(QVX_DisplaySettings&) override { return false; }

private:
    int m_lChannels = kChannels;
    bool m_bBands = false;
};

// The reduced points of a sample count, made once for both windows.
const std::vector<QVX_MinMaxReducer::Point>& voPointsOf(int64_t llSamples)
{
    static std::map<int64_t, std::vector<QVX_MinMaxReducer::Point>> s_oPoints;
    auto it = s_oPoints.find(llSamples);
    if (it == s_oPoints.end())
        it = s_oPoints.emplace(llSamples, voReduceNoisySine(llSamples, kPoints)).first;
    return it->second;
}

// Hands a display's controller the counting worker instead of its own
// (which never runs here) and shows the whole range, then its first half.
void vAttachWorker(QVX_BaseDisplayControl* c, QObject* poOwnThread, ReadCountingThread* poWorker, int64_t llSamples,
                   const std::function<void()>& fnSettle)
{
    QObject::disconnect(poOwnThread, nullptr, c, nullptr);
    c->poThread = poWorker;
    QObject::connect(poWorker, &QVX_BaseDisplayThread::sigSetData, c,
                     [c](int32_t n, std::vector<QVX_DisplayData*>* pv) {
                         QMetaObject::invokeMethod(c, "slSetData", Q_ARG(int, n),
                                                   Q_ARG(std::vector<QVX_DisplayData*>*, pv));
                     }, Qt::QueuedConnection);
    QObject::connect(poWorker, &QVX_BaseDisplayThread::sigThreadSuspends, c,
                     [c] { QMetaObject::invokeMethod(c, "slThreadSuspends"); }, Qt::QueuedConnection);
    for (double dEnd : {double(llSamples), llSamples / 2.0}) {
        QVX_DisplaySettings oArea;
        oArea.dXMin = 0;
        oArea.dXMax = dEnd;
        oArea.dYMin = -32768;
        oArea.dYMax = 32768;
        c->applyDisplaySettings(&oArea, false);
        c->startUpdate(DISP_SETTING_KEEP);
        fnSettle();
    }
}

// A display window whose controller talks to the counting worker instead
// of its own (which never runs here).
struct RedrawSetup
{
    // lChannels analog file channels of the window's own, holding data, so
    // that their records are drawn.
    explicit RedrawSetup(int64_t llSamples, int lChannels = kChannels)
        : poDisplay(new QVX_AnalogDisplay(0, nullptr, nullptr))
    {
        poDisplay->setAttribute(Qt::WA_DeleteOnClose, false);
        poDisplay->resize(2000, 1100);
        poDisplay->show();
        std::vector<QVX_Channel*> vpo;
        for (int c = 0; c < lChannels; ++c) {
            voChannels.emplace_back(new QVX_FileAIChannel(c + 1));
            voChannels.back()->vSetName(QStringLiteral("AI %1").arg(c));
            voChannels.back()->vSetColor(QColor::fromHsv(c * 360 / lChannels, 255, 255));
            voChannels.back()->vSetDataValid(true, false);
            vpo.push_back(voChannels.back().get());
        }
        poDisplay->slAddChannels(&vpo, false);
        QApplication::processEvents();
        poWorker.reset(new ReadCountingThread(lChannels));
        poWorker->vSetRecords(voPointsOf(llSamples));
        vAttachWorker(poDisplay->poGetControl(), poDisplay->poGetThread(), poWorker.get(), llSamples,
                      [this] { vSettle(); });
    }
    ~RedrawSetup()
    {
        if (poDisplay->poGetControl())
            poDisplay->poGetControl()->poThread = poDisplay->poThread;
        poDisplay.reset();
        poWorker.reset();
    }
    void vSettle()
    {
        QVX_BaseDisplayControl* c = poDisplay->poGetControl();
        while (c->bBusy || poWorker->bIsWorkRequested())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
    }

    std::vector<std::unique_ptr<QVX_FileAIChannel>> voChannels;
    std::unique_ptr<QVX_AnalogDisplay> poDisplay;
    std::unique_ptr<ReadCountingThread> poWorker;
};

std::map<int64_t, std::unique_ptr<RedrawSetup>> s_oSetups;

RedrawSetup& oSetup(int64_t llSamples)
{
    auto& po = s_oSetups[llSamples];
    if (!po)
        po.reset(new RedrawSetup(llSamples));
    return *po;
}

// The analog window beside the spread rows: as many channels as bands.
std::map<int64_t, std::unique_ptr<RedrawSetup>> s_oBandSetups;

void vReport(benchmark::State& oState, RedrawSetup& o, int lReadsBefore)
{
    o.vSettle();
    const int lReads = o.poWorker->lReads - lReadsBefore;
    if (lReads != 0)
        oState.SkipWithError("kept data were read again");
    oState.counters["reads"] = lReads;
}

void BM_Paint(benchmark::State& oState)
{
    RedrawSetup& o = oSetup(oState.range(0));
    const int lReads = o.poWorker->lReads;
    for (auto _ : oState)
        o.poDisplay->repaint();
    vReport(oState, o, lReads);
}
BENCHMARK(BM_Paint)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_ResizeToNewWidth(benchmark::State& oState)
{
    RedrawSetup& o = oSetup(oState.range(0));
    const int lReads = o.poWorker->lReads;
    bool bWide = false;
    for (auto _ : oState) {
        bWide = !bWide;
        o.poDisplay->resize(bWide ? 1800 : 2000, 1100);
        QApplication::processEvents();
        QMetaObject::invokeMethod(o.poDisplay->poGetControl(), "slTimeoutResize");
        o.poDisplay->repaint();
    }
    vReport(oState, o, lReads);
}
BENCHMARK(BM_ResizeToNewWidth)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_UndoRedoZoom(benchmark::State& oState)
{
    RedrawSetup& o = oSetup(oState.range(0));
    const int lReads = o.poWorker->lReads;
    for (auto _ : oState) {
        o.poDisplay->slUndoZoom(0);
        o.poDisplay->repaint();
        o.poDisplay->slRedoZoom(0);
        o.poDisplay->repaint();
    }
    vReport(oState, o, lReads);
}
BENCHMARK(BM_UndoRedoZoom)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_PaletteChange(benchmark::State& oState)
{
    RedrawSetup& o = oSetup(oState.range(0));
    const int lReads = o.poWorker->lReads;
    for (auto _ : oState) {
        o.poDisplay->processToolBarCommand(11);
        o.poDisplay->repaint();
    }
    vReport(oState, o, lReads);
}
BENCHMARK(BM_PaletteChange)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

double dMaxRssMB()
{
    struct rusage stUsage {};
    getrusage(RUSAGE_SELF, &stUsage);
    return stUsage.ru_maxrss / 1024.0;
}

// One pass of the full view and one of a zoom rectangle over 1/1000 of it.
void BM_ZoomRectPass(benchmark::State& oState)
{
    const int64_t llSamples = oState.range(0);
    RedrawSetup& o = oSetup(llSamples);
    QVX_BaseDisplayControl* c = o.poDisplay->poGetControl();
    QVX_BaseDisplayScreen* s = o.poDisplay->poGetScreen();
    o.poWorker->llReduceOf = llSamples;
    QVX_DisplaySettings oFull;
    oFull.dXMin = 0;
    oFull.dXMax = double(llSamples);
    oFull.dYMin = -32768;
    oFull.dYMax = 32768;
    QVX_DisplaySettings oZoom = oFull;
    oZoom.dXMin = llSamples * 0.4995;
    oZoom.dXMax = llSamples * 0.5005;
    double dFullMs = 0, dZoomMs = 0;
    int lReads = 0;
    for (auto _ : oState) {
        QElapsedTimer oClock;
        c->applyDisplaySettings(&oFull, false);
        oClock.start();
        c->startUpdate(DISP_SETTING_KEEP);
        o.vSettle();
        dFullMs += oClock.nsecsElapsed() / 1e6;
        const int lBefore = o.poWorker->lReads;
        oClock.restart();
        Q_EMIT s->sigSetDisplaySettings(oZoom);
        o.vSettle();
        dZoomMs += oClock.nsecsElapsed() / 1e6;
        lReads += o.poWorker->lReads - lBefore;
    }
    o.poWorker->llReduceOf = 0;
    oState.counters["ratio"] = dFullMs > 0 ? dZoomMs / dFullMs : 0;
    oState.counters["zoom_passes"] = double(lReads) / double(oState.iterations());
    oState.counters["maxrss_MB"] = dMaxRssMB();
}
BENCHMARK(BM_ZoomRectPass)->Arg(1000000)->Arg(100000000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Ten scroll steps inside the commit delay, then the commit.
void BM_ScrollBurst(benchmark::State& oState)
{
    RedrawSetup& o = oSetup(oState.range(0));
    QVX_BaseDisplayScreen* s = o.poDisplay->poGetScreen();
    int lReads = 0;
    for (auto _ : oState) {
        const int lBefore = o.poWorker->lReads;
        for (int i = 0; i < 10; ++i) {
            Q_EMIT s->sigScrollRight();
            QApplication::processEvents();
        }
        QElapsedTimer oWait;
        oWait.start();
        while (o.poWorker->lReads == lBefore && oWait.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        o.vSettle();
        lReads += o.poWorker->lReads - lBefore;
    }
    oState.counters["passes_per_burst"] = double(lReads) / double(oState.iterations());
    oState.counters["maxrss_MB"] = dMaxRssMB();
}
BENCHMARK(BM_ScrollBurst)->Arg(1000000)->Arg(100000000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The first pass over the same data: 4 channels reduced block by block.
void BM_FirstPass(benchmark::State& oState)
{
    const int64_t llSamples = oState.range(0);
    // The samples are made before the clock runs: the row times the
    // reduction, not the sine.
    const std::vector<int16_t> vnSamples = vnNoisySine(llSamples);
    for (auto _ : oState)
        for (int c = 0; c < kChannels; ++c)
            benchmark::DoNotOptimize(voReduceSamples(vnSamples, kPoints).data());
    oState.counters["samples/s"] = benchmark::Counter(double(llSamples) * kChannels * oState.iterations(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstPass)->Arg(1000000)->Arg(100000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A spread display window with 16 bands over card channels of its own,
// fed by the counting worker.
constexpr int kBands = 16;
struct SpreadSetup
{
    explicit SpreadSetup(int64_t llSamples) : poDisplay(new QVX_SpreadDisplay(0, nullptr, nullptr))
    {
        poDisplay->setAttribute(Qt::WA_DeleteOnClose, false);
        poDisplay->resize(2000, 1100);
        poDisplay->show();
        std::vector<QVX_Channel*> vpo;
        for (int c = 0; c < kBands; ++c) {
            voChannels.emplace_back(new QVX_DevAIChannel(c + 1));
            voChannels.back()->vSetName(QStringLiteral("AI %1").arg(c));
            voChannels.back()->vSetDefaultColor();
            vpo.push_back(voChannels.back().get());
        }
        poDisplay->slAddChannels(&vpo, false);
        while (poDisplay->poGetControl()->lGetShownBands() != kBands)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        poWorker.reset(new ReadCountingThread(kBands, true));
        poWorker->vSetRecords(voPointsOf(llSamples));
        vAttachWorker(poDisplay->poGetControl(), poDisplay->poGetThread(), poWorker.get(), llSamples,
                      [this] { vSettle(); });
    }
    ~SpreadSetup()
    {
        if (poDisplay->poGetControl())
            poDisplay->poGetControl()->poThread = poDisplay->poThread;
        poDisplay.reset();
        poWorker.reset();
    }
    void vSettle()
    {
        QVX_BaseDisplayControl* c = poDisplay->poGetControl();
        while (c->bBusy || poWorker->bIsWorkRequested())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
    }

    std::vector<std::unique_ptr<QVX_DevAIChannel>> voChannels;
    std::unique_ptr<QVX_SpreadDisplay> poDisplay;
    std::unique_ptr<ReadCountingThread> poWorker;
};

std::map<int64_t, std::unique_ptr<SpreadSetup>> s_oSpreadSetups;

SpreadSetup& oSpreadSetup(int64_t llSamples)
{
    auto& po = s_oSpreadSetups[llSamples];
    if (!po)
        po.reset(new SpreadSetup(llSamples));
    return *po;
}

// Mean milliseconds of fnStep over n runs.
double dMeanMs(int n, const std::function<void()>& fnStep)
{
    QElapsedTimer oClock;
    oClock.start();
    for (int i = 0; i < n; ++i)
        fnStep();
    return oClock.nsecsElapsed() / 1e6 / n;
}

void vSpreadRow(benchmark::State& oState, const std::function<void(QWidget*, bool)>& fnStep)
{
    auto& poAnalog = s_oBandSetups[oState.range(0)];
    if (!poAnalog)
        poAnalog.reset(new RedrawSetup(oState.range(0), kBands));
    RedrawSetup& a = *poAnalog;
    SpreadSetup& o = oSpreadSetup(oState.range(0));
    const int lReads = o.poWorker->lReads;
    bool bFlip = false;
    const double dAnalog = dMeanMs(10, [&] { fnStep(a.poDisplay.get(), bFlip = !bFlip); });
    QElapsedTimer oClock;
    int n = 0;
    oClock.start();
    for (auto _ : oState) {
        fnStep(o.poDisplay.get(), bFlip = !bFlip);
        ++n;
    }
    const double dSpread = oClock.nsecsElapsed() / 1e6 / std::max(1, n);
    o.vSettle();
    a.vSettle();
    const int lSpreadReads = o.poWorker->lReads - lReads;
    if (o.poDisplay->poGetScreen()->vlLastDrawOrder().size() != kBands)
        oState.SkipWithError("the spread window does not draw its 16 bands");
    else if (lSpreadReads != 0)
        oState.SkipWithError("kept data were read again");
    oState.counters["reads"] = lSpreadReads;
    oState.counters["x_analog"] = dAnalog > 0 ? dSpread / dAnalog : 0;
}

void BM_SpreadPaint(benchmark::State& oState)
{
    vSpreadRow(oState, [](QWidget* po, bool) { po->repaint(); });
}
BENCHMARK(BM_SpreadPaint)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_SpreadResize(benchmark::State& oState)
{
    vSpreadRow(oState, [](QWidget* po, bool bWide) {
        po->resize(bWide ? 1800 : 2000, 1100);
        QApplication::processEvents();
        if (auto* poSpread = qobject_cast<QVX_SpreadDisplay*>(po))
            QMetaObject::invokeMethod(poSpread->poGetControl(), "slTimeoutResize");
        else if (auto* poAnalog = qobject_cast<QVX_AnalogDisplay*>(po))
            QMetaObject::invokeMethod(poAnalog->poGetControl(), "slTimeoutResize");
        QApplication::processEvents();
        po->repaint();
    });
}
BENCHMARK(BM_SpreadResize)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv, [] {
        s_oSpreadSetups.clear();
        s_oBandSetups.clear();
        s_oSetups.clear();
    });
}
