// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display's data path on a native storage group of 32
// digital lines (one 32-bit word per sample, line k = bit k of a counter):
// "Reduce" is one pass of the digital display thread over all 32 lines into
// 4000 columns, "Search" a forward edge search on line 31, which holds one
// level over every sample but the last few (it crosses the whole record),
// and "Redraw" a redraw of the kept rows on the digital screen at a fixed
// view (the first 10^6 samples of a record of 10^6 and of 4 x 10^8). Reduce and
// Search report "x_memcpy", their time as a multiple of a memcpy of the
// same words block by block (1.0 = as fast), and "rss_mb", the peak
// resident memory after the run (flat from 1 M to 100 M samples: the pass
// keeps 4000 columns, not the record). Redraw should not depend on the
// record length: "x_shortest" is its time over the 10^6 record's (aim at
// most 1.2), "pass_ms" the one pass into the view before it (it reads the
// view's samples only). "Relayout" lays the 32 rows out between new borders from
// the label column and reports it as a multiple of one repaint. "Jump" is
// the jump path a user takes with the whole record in view and cursor A at
// its start: the controller's search request (its search thread takes the
// engine from the settings), the result handled and cursor A placed on the
// change of line 31. Beside each jump, interleaved, the same search as a
// bare search thread (after the jump in one round, before it in the next)
// and a bare scan (each block read through the data access calls, line
// 31's bit compared word by word); "x_search" and
// "x_scan" are the jump's time as a multiple of theirs (target for
// "x_search": at most 1.1), "rss_growth_mb" the resident growth over the
// jumps (flat as the record grows: a search holds one block at a time).
// The engine runs in a stage of its own (HOME in benchtmp/digital, the
// settings know the engine), as the calculation benchmarks' stage.
// Arguments: samples per line (1 M and 100 M; "Jump" also 16 M).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/calcbenchsource.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/digital/qvx_digchdatasearchthread.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"
#include "displays/digital/qvx_digitaldisplaythread.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvxe_interface.h"
#include "qvxe_structs.h"

namespace {

constexpr int kLines = 32;
constexpr int32_t kColumns = 4000;
constexpr int64_t kWriteChunk = 1 << 20;
// The redraw's view: the first million samples of every record, so the
// rows show the same picture whatever the record's length.
constexpr int64_t kRedrawView = 1000000;

using Clock = std::chrono::steady_clock;

double dPeakRssMb()
{
    struct rusage o;
    getrusage(RUSAGE_SELF, &o);
    return o.ru_maxrss / 1024.0;
}

class PassThread : public QVX_DigitalDisplayThread
{
public:
    PassThread(QVX_DataRequestSettings* po, QVXE_HANDLE h)
        : QVX_DigitalDisplayThread(2000, kColumns, nullptr, po, 0, 0)
    {
        vSetEngine(h);
    }
    uint32_t dwPass() { return doWork(); }
    QVX_DisplaySettings& roArea() { return m_oCurrentArea; }
    std::vector<QVX_DisplayData*>& voData() { return m_voData; }
};

// One engine for the run; one storage group per record length.
struct Group
{
    std::unique_ptr<QVX_File> poFile;
    std::vector<std::unique_ptr<QVX_FileDIChannel>> voLines;
    std::unique_ptr<QVX_DataRequestSettings> poRequest;
    double dMemcpySeconds = 0.0;
    bool bReady = false;
};

struct Engine
{
    Engine() : oStage(QStringLiteral("digital"))
    {
        hEngine = oStage.hEngine;
        bReady = hEngine != nullptr;
    }
    ~Engine()
    {
        for (auto& o : moGroups) {
            if (!o.second.poFile)
                continue;
            QVX_DataAccessInterface oCloser(hEngine);
            oCloser.closeFile(o.second.poFile.get());
            QFile::remove(o.second.poFile->sGetPath());
        }
        moGroups.clear();
        if (oStage.poSettings)
            oStage.poSettings->vSetEngine(nullptr);
        if (hEngine)
            QVXEng_Stop(hEngine);
    }
    Group& roGroup(int64_t n);

    calcbench::Stage oStage;
    QVXE_HANDLE hEngine = nullptr;
    bool bReady = false;
    std::map<int64_t, Group> moGroups;
};

Engine& roEngine()
{
    static Engine o;
    return o;
}

Group& Engine::roGroup(int64_t n)
{
    Group& o = moGroups[n];
    if (o.poFile || !bReady)
        return o;
    static int s_lId = 1;
    // A closed native file: the display pass waits for complete data.
    o.poFile.reset(new QVX_File(s_lId++, oStage.sDir + QStringLiteral("/digital_bench_%1.qvxdat").arg(n),
                                QVX_File::kFormatNative));
    QVX_DataAccessInterface oAccess(hEngine);
    ST_QVXE_CHINFO stRecord;
    std::memset(&stRecord, 0, sizeof(stRecord));
    stRecord.Resolution = 1;
    stRecord.MaxADCValue = 1;
    stRecord.Samplerate = 1000000;
    for (int c = 0; c < kLines; ++c) {
        if (oAccess.writeChannelInfo(stRecord, 128, c, o.poFile.get()) != 0)
            return o;
        oAccess.selectDigitalChannel(c);
    }
    std::vector<uint32_t> vdwWords(static_cast<size_t>(kWriteChunk));
    for (int64_t p = 0; p < n; p += kWriteChunk) {
        const int64_t llLen = std::min(kWriteChunk, n - p);
        for (int64_t i = 0; i < llLen; ++i) {
            const int64_t s = p + i;
            // Line 31 changes once, a few samples before the end.
            vdwWords[size_t(i)] = (static_cast<uint32_t>(s) & 0x7FFFFFFFu) | (s >= n - 4 ? 0x80000000u : 0u);
        }
        ST_QVXE_BLOCKRESULT stBlock;
        std::memset(&stBlock, 0, sizeof(stBlock));
        stBlock.lSampleType = QVXE_SAMPLES_INT16;
        stBlock.apdwDData[0] = vdwWords.data();
        if (oAccess.writeBlock(&stBlock, o.poFile.get(), uint64_t(p), static_cast<int32_t>(llLen)) != 0)
            return o;
    }
    if (oAccess.closeFile(o.poFile.get()) != 0)
        return o;
    o.poRequest.reset(new QVX_DataRequestSettings);
    for (int c = 0; c < kLines; ++c) {
        auto* po = new QVX_FileDIChannel(c + 1);
        po->vSetLen(n);
        po->vSetPostTrigger(n);
        po->vSetSampleRate(1000000.0);
        po->vSetMaxRawValue(1);
        po->vSetIndexInFile(c);
        po->vSetFile(o.poFile.get());
        po->vSetDataValid(true, false);
        o.voLines.emplace_back(po);
        o.poRequest->lAddChannel(po, false, true);
        o.poRequest->vAppendChannelId(c + 1);
    }
    // The memcpy reference: every block of the 32 selected lines read once
    // (untimed, fills the cache), then copied word for word.
    std::vector<uint32_t> vdwCopy;
    double dSeconds = 0.0;
    for (uint64_t p = 0; p < uint64_t(n);) {
        if (oAccess.readDataBlock(o.poFile.get(), p) != 0 || oAccess.dwGetReadLength() == 0)
            return o;
        const uint64_t qwLen = std::min<uint64_t>(oAccess.dwGetReadLength(), uint64_t(n) - p);
        vdwCopy.resize(size_t(qwLen));
        const auto t0 = Clock::now();
        std::memcpy(vdwCopy.data(), oAccess.roGetResult().apdwDData[0], qwLen * sizeof(uint32_t));
        dSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(vdwCopy.data());
        oAccess.freeCurrentBlock(o.poFile.get(), false);
        p += qwLen;
    }
    o.dMemcpySeconds = dSeconds;
    o.bReady = dSeconds > 0.0;
    return o;
}

void BM_Reduce(benchmark::State& state)
{
    Group& o = roEngine().roGroup(state.range(0));
    if (!o.bReady) {
        state.SkipWithError("no storage group");
        return;
    }
    PassThread oThread(o.poRequest.get(), roEngine().hEngine);
    double dSeconds = 0.0;
    for (auto _ : state) {
        oThread.roArea().dXMin = 0;
        oThread.roArea().dXMax = double(state.range(0));
        oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
        const auto t0 = Clock::now();
        if (oThread.dwPass() != 0) {
            state.SkipWithError("pass failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["x_memcpy"] = dSeconds / state.iterations() / o.dMemcpySeconds;
    state.counters["rss_mb"] = dPeakRssMb();
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * kLines);
}

void BM_Search(benchmark::State& state)
{
    Group& o = roEngine().roGroup(state.range(0));
    if (!o.bReady) {
        state.SkipWithError("no storage group");
        return;
    }
    DigChSearchResultMap oResults;
    double dSeconds = 0.0;
    for (auto _ : state) {
        ST_DI_SEARCH_SET st;
        st.lSearchType = 4;
        st.lCount = 1;
        st.dStartTime_us = 0.0;
        QVX_DigChDataSearchThread oSearch(o.voLines.back().get(), &oResults, st);
        oSearch.vSetEngine(roEngine().hEngine);
        bool bFound = false;
        QObject::connect(&oSearch, &QVX_DigChDataSearchThread::sigSearchFinished, &oSearch,
                         [&bFound](int, int) { bFound = true; }, Qt::DirectConnection);
        const auto t0 = Clock::now();
        oSearch.start();
        oSearch.wait();
        dSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!bFound) {
            state.SkipWithError("the change was not found");
            return;
        }
    }
    state.counters["x_memcpy"] = dSeconds / state.iterations() / o.dMemcpySeconds;
    state.counters["rss_mb"] = dPeakRssMb();
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_Redraw(benchmark::State& state)
{
    Group& o = roEngine().roGroup(state.range(0));
    if (!o.bReady) {
        state.SkipWithError("no storage group");
        return;
    }
    PassThread oThread(o.poRequest.get(), roEngine().hEngine);
    oThread.roArea().dXMin = 0;
    oThread.roArea().dXMax = double(kRedrawView);
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    const auto tPass = Clock::now();
    if (oThread.dwPass() != 0) {
        state.SkipWithError("pass failed");
        return;
    }
    const double dPassMs = std::chrono::duration<double, std::milli>(Clock::now() - tPass).count();
    std::vector<QVX_DisplayData> voKept;
    for (QVX_DisplayData* po : oThread.voData())
        voKept.push_back(*po);
    QVX_DigitalDisplayScreen oScreen(o.poRequest.get(), nullptr);
    oScreen.resize(kColumns, 800);
    oScreen.show();
    QVX_DisplaySettings oArea = oThread.roArea();
    oScreen.setVisibleArea(oArea);
    double dSeconds = 0.0;
    for (auto _ : state) {
        const auto t1 = Clock::now();
        oScreen.setDisplayData(&voKept);
        dSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    const double d = dSeconds / double(state.iterations());
    static double s_dShortest = 0.0;
    if (state.range(0) == kRedrawView)
        s_dShortest = d;
    if (s_dShortest > 0.0)
        state.counters["x_shortest"] = d / s_dShortest;
    state.counters["pass_ms"] = dPassMs;
    state.counters["rss_mb"] = dPeakRssMb();
}

// A row relayout (new row borders from the label column, as after a label
// drag) against one repaint of the same kept rows: "x_repaint" is the
// relayout's time as a multiple of the repaint's.
void BM_Relayout(benchmark::State& state)
{
    Group& o = roEngine().roGroup(state.range(0));
    if (!o.bReady) {
        state.SkipWithError("no storage group");
        return;
    }
    PassThread oThread(o.poRequest.get(), roEngine().hEngine);
    oThread.roArea().dXMin = 0;
    oThread.roArea().dXMax = double(state.range(0));
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    if (oThread.dwPass() != 0) {
        state.SkipWithError("pass failed");
        return;
    }
    std::vector<QVX_DisplayData> voKept;
    for (QVX_DisplayData* po : oThread.voData())
        voKept.push_back(*po);
    QVX_DigitalDisplayScreen oScreen(o.poRequest.get(), nullptr);
    oScreen.resize(kColumns, 800);
    oScreen.show();
    oScreen.setVisibleArea(oThread.roArea());
    oScreen.setDisplayData(&voKept);
    const int lPlot = oScreen.lGetPlotHeight();
    std::vector<int> vlA, vlB;
    for (int r = 1; r < kLines; ++r) {
        vlA.push_back(r * lPlot / kLines);
        vlB.push_back(r * lPlot / kLines + ((r % 2) ? 2 : -2));
    }
    const int lRepaints = 20;
    const auto t0 = Clock::now();
    for (int i = 0; i < lRepaints; ++i)
        oScreen.setDisplayData(&voKept);
    const double dRepaint = std::chrono::duration<double>(Clock::now() - t0).count() / lRepaints;
    double dSeconds = 0.0;
    bool bFlip = false;
    for (auto _ : state) {
        const auto t1 = Clock::now();
        oScreen.setSplitLines((bFlip = !bFlip) ? vlA : vlB);
        oScreen.setVisibleRows(0, kLines - 1);
        dSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    state.counters["x_repaint"] = dRepaint > 0 ? dSeconds / state.iterations() / dRepaint : 0.0;
    state.counters["rows"] = kLines;
}

// The bare scan: line 31 alone selected (it then is bit 0 of each word, as
// the search reads it), its bit over the blocks from the first sample until
// it differs from the first sample's, each block read and freed through the
// data access calls as the search does. Returns the sample, -1 when none.
int64_t llScanForChange(QVX_File* poFile, int64_t n)
{
    QVX_DataAccessInterface oAccess(roEngine().hEngine);
    oAccess.selectDigitalChannel(kLines - 1);
    uint32_t dwFirst = 2;
    for (uint64_t p = 0; p < uint64_t(n);) {
        if (oAccess.readDataBlock(poFile, p) != 0 || oAccess.dwGetReadLength() == 0)
            return -1;
        const uint64_t qwLen = std::min<uint64_t>(oAccess.dwGetReadLength(), uint64_t(n) - p);
        const uint32_t* pdw = oAccess.roGetResult().apdwDData[0];
        if (dwFirst == 2)
            dwFirst = pdw[0] & 1u;
        for (uint64_t i = 0; i < qwLen; ++i) {
            if ((pdw[i] & 1u) != dwFirst) {
                oAccess.freeCurrentBlock(poFile, false);
                return int64_t(p + i);
            }
        }
        oAccess.freeCurrentBlock(poFile, false);
        p += qwLen;
    }
    return -1;
}

// The bare search thread on line 31 from the record's start (type 4, the
// next change of either kind, as the jump asks). True when it found one.
bool bBareSearch(QVX_FileDIChannel* poLine, DigChSearchResultMap* poResults)
{
    ST_DI_SEARCH_SET st;
    st.lSearchType = 4;
    st.lCount = 1;
    st.dStartTime_us = 0.0;
    QVX_DigChDataSearchThread oSearch(poLine, poResults, st);
    oSearch.vSetEngine(roEngine().hEngine);
    bool bFound = false;
    QObject::connect(&oSearch, &QVX_DigChDataSearchThread::sigSearchFinished, &oSearch,
                     [&bFound](int, int) { bFound = true; }, Qt::DirectConnection);
    oSearch.start();
    oSearch.wait();
    return bFound;
}

void BM_Jump(benchmark::State& state)
{
    const int64_t n = state.range(0);
    Group& o = roEngine().roGroup(n);
    calcbench::Stage& roStage = roEngine().oStage;
    if (!o.bReady || !roStage.poSettings) {
        state.SkipWithError("no storage group");
        return;
    }
    QVX_FileDIChannel* poLine = o.voLines.back().get();
    QVX_DigitalDisplayScreen oScreen(o.poRequest.get(), nullptr);
    oScreen.resize(kColumns, 800);
    oScreen.show();
    DigChSearchResultMap oResults;
    QVX_DigitalDisplayControl oControl(1, 2000, kColumns, roStage.poSettings, o.poRequest.get(), &oResults,
                                       roStage.poCalcData.get(), &oScreen, nullptr, nullptr);
    QCoreApplication::processEvents();
    // The whole record in view, cursor A active.
    const double dStart = QVX_DigChDataSearchThread::dSampleTime(poLine, 0);
    const double dEnd = QVX_DigChDataSearchThread::dSampleTime(poLine, n - 1);
    QVX_DisplaySettings* poArea = oControl.getCurrentZoomEntry();
    poArea->dXMin = dStart;
    poArea->dXMax = dEnd;
    oScreen.setVisibleArea(*poArea);
    oControl.slSetActiveCursorFromScreen(CURSOR_A);
    const double dExpected = QVX_DigChDataSearchThread::dSampleTime(poLine, n - 4);
    const double dPixel = (dEnd - dStart) / kColumns;
    DigChSearchResultMap oBareResults;
    // Wakes the waits below now and then, so that their bound is looked at
    // even when no event comes (the waits sleep, not spin: a spinning GUI
    // thread would slow the search it waits for).
    QTimer oWake;
    oWake.start(100);

    // One round: a jump, then the bare search, then the bare scan; false
    // (with the error) when one of them goes wrong. Every second round the
    // bare search goes first: a search right after another one over the
    // same blocks finds more of them in the engine's cache, and the pair's
    // order must not decide the ratio.
    int lRound = 0;
    auto bRound = [&](double& rdJump, double& rdSearch, double& rdScan) {
        const bool bBareFirst = (lRound++ % 2) == 1;
        double dBareFirst = 0.0;
        if (bBareFirst) {
            const auto tb = Clock::now();
            if (!bBareSearch(poLine, &oBareResults)) {
                state.SkipWithError("the bare search found no change");
                return false;
            }
            dBareFirst = std::chrono::duration<double>(Clock::now() - tb).count();
        }
        // Cursor A back at the start and the screen repainted, untimed: a
        // repaint is the redraw's cost (BM_Redraw), not the jump's.
        oScreen.setCursorValueX(CURSOR_A, dStart);
        QCoreApplication::processEvents();
        ST_DI_SEARCH_SET st;
        st.lSearchType = 4;
        st.lStartPoint = 2;
        st.lCount = 1;
        // The jump is over when cursor A stands on the change: the moment
        // the screen reports it, taken in the report itself, since the
        // event loop may run the repaint that follows (the redraw's cost)
        // before the wait below looks again.
        Clock::time_point tPlaced{};
        bool bReported = false;
        const QMetaObject::Connection oReport = QObject::connect(
            &oScreen,
            static_cast<void (QVX_DigitalDisplayScreen::*)(DISPLAY_CURSOR, double, qint64, bool*, bool,
                                                           const QString&)>(&QVX_DigitalDisplayScreen::sigSetCursor),
            [&](DISPLAY_CURSOR e, double dX, qint64, bool*, bool, const QString&) {
                if (!bReported && e == CURSOR_A && std::abs(dX - dExpected) <= 2 * dPixel) {
                    bReported = true;
                    tPlaced = Clock::now();
                }
            });
        const auto t0 = Clock::now();
        oControl.requestSearch(poLine, st);
        // Bounded: a search that never ends is reported, not waited for.
        auto bPlaced = [&] { return std::abs(oScreen.oGetCursorValuePos(CURSOR_A).x() - dExpected) <= 2 * dPixel; };
        QElapsedTimer oBound;
        oBound.start();
        while (!bPlaced() && oControl.bSearchRunning() && oBound.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(oReport);
        const auto t1 = bReported ? tPlaced : Clock::now();
        if (!bPlaced()) {
            state.SkipWithError("cursor A did not reach the change of line 31");
            return false;
        }
        while (oControl.bSearchRunning() && oBound.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (oControl.bSearchRunning()) {
            state.SkipWithError("the search thread did not end within 10 minutes");
            return false;
        }
        const auto t2 = Clock::now();
        if (!bBareFirst && !bBareSearch(poLine, &oBareResults)) {
            state.SkipWithError("the bare search found no change");
            return false;
        }
        const auto t3 = Clock::now();
        if (llScanForChange(o.poFile.get(), n) != n - 4) {
            state.SkipWithError("the bare scan found no change at n - 4");
            return false;
        }
        const auto t4 = Clock::now();
        rdJump = std::chrono::duration<double>(t1 - t0).count();
        rdSearch = bBareFirst ? dBareFirst : std::chrono::duration<double>(t3 - t2).count();
        rdScan = std::chrono::duration<double>(t4 - t3).count();
        return true;
    };
    // The first round is untimed: the engine's cache grows to its size over
    // the first searches of the record, not over the measured ones.
    double dJump = 0.0, dSearch = 0.0, dScan = 0.0;
    if (!bRound(dJump, dSearch, dScan))
        return;
    const double dRssBefore = calcbench::dRssMiB();
    dJump = dSearch = dScan = 0.0;
    for (auto _ : state) {
        double a = 0.0, b = 0.0, c = 0.0;
        if (!bRound(a, b, c))
            return;
        // The reported time is the jump's alone.
        state.SetIterationTime(a);
        dJump += a;
        dSearch += b;
        dScan += c;
    }
    state.counters["x_search"] = dSearch > 0 ? dJump / dSearch : 0.0;
    state.counters["x_scan"] = dScan > 0 ? dJump / dScan : 0.0;
    state.counters["rss_growth_mb"] = calcbench::dRssMiB() - dRssBefore;
    state.counters["rss_mb"] = calcbench::dRssMiB();
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

BENCHMARK(BM_Reduce)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Search)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Redraw)->Arg(kRedrawView)->Arg(400000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Relayout)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Jump)->Arg(1000000)->Arg(16000000)->Arg(100000000)->MinTime(3.0)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
