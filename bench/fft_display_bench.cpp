// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT display's reduction: 4 spectrum channels of 2^20 ... 2^24 bins
// (doubles) onto 2000 pixel columns, with the column layout the FFT
// display thread uses (linear, or logarithmic from its own column mapping,
// bins at 0 Hz left out) and the framework's min/max reducer, block by
// block as the thread reads them (1 M bins per block, the same block
// buffer every time, so the input is never held whole). Reported as the
// ratio to a memcpy of the same bins ("x_memcpy", one scan) and to a bare
// min/max pass over them ("x_minmax"), and "rss_mb", the peak resident
// memory, which stays flat as the bin count grows (the pass keeps 2000
// points per channel). "ThreadPass" is the same reduction by the real FFT
// display thread over a result file of those bins, engine reads included,
// against a read and memcpy of every block. "Redraw" times a repaint of
// the kept points on the FFT screen at each bin count: it does not depend
// on the bin count.
// Arguments: log2 of the bin count, and 1 for the logarithmic axis.
//
// The histogram rows: "HistogramReduce" is the histogram display's pass
// (the framework's linear min/max columns) over 4 count channels of 2^12
// ... 2^20 bins, as the ratio to a memcpy of the same bins. "HistogramBars"
// redraws 4 channels of 2^12 ... 2^16 single-count points as bars (tab
// mode) and reports "x_fft", the ratio to the FFT screen's redraw of as
// many points as lines, and "us_per_kpoint", which stays flat as the bin
// count grows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "displays/thread/qvx_minmaxreducer.h"
#include "bench/calcbenchsource.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "displays/histogram/qvx_histogramdisplayscreen.h"

namespace {

constexpr int kChannels = 4;
constexpr int32_t kColumns = 2000;
constexpr int64_t kBlock = 1 << 20;

using Clock = std::chrono::steady_clock;

double dPeakRssMb()
{
    struct rusage o;
    getrusage(RUSAGE_SELF, &o);
    return o.ru_maxrss / 1024.0;
}

// One block of a spectrum per channel: a noise floor near -120 dB and a
// peak; reused as every block of the record.
const std::vector<std::vector<double>>& voBlock()
{
    static std::vector<std::vector<double>> vo = [] {
        std::vector<std::vector<double>> v(kChannels, std::vector<double>(kBlock));
        std::mt19937 oRandom(11);
        std::uniform_real_distribution<double> oNoise(-130.0, -110.0);
        for (int c = 0; c < kChannels; ++c) {
            for (double& d : v[c])
                d = oNoise(oRandom);
            v[c][size_t(1000 + 7000 * c)] = -2.0;
        }
        return v;
    }();
    return vo;
}

// The column ranges of a record of llBins bins (bin width 1 Hz, bin i at
// i Hz), as the FFT display thread lays them out: column x from
// columnStart(x) to columnStart(x + 1), rounded to bins.
std::vector<QVX_MinMaxReducer::Point> voLayout(int64_t llBins, bool bLog)
{
    std::vector<QVX_MinMaxReducer::Point> vo;
    vo.reserve(kColumns);
    const double dXMax = double(llBins - 1);
    auto dStart = [&](int32_t x) {
        return bLog ? QVX_FFTDisplayThread::dLogColumnValue(nullptr, kColumns, 0.0, dXMax, x - 0.5)
                    : dXMax * x / kColumns;
    };
    for (int32_t x = 0; x < kColumns; ++x) {
        int64_t d = std::max<int64_t>(std::llround(dStart(x)), bLog ? 1 : 0);
        int64_t e = std::min<int64_t>(std::llround(dStart(x + 1)), llBins - 1);
        if (e < d)
            e = d;
        if (d > llBins - 1)
            continue;
        QVX_MinMaxReducer::Point o;
        o.llFirst = d;
        o.llLast = e;
        vo.push_back(o);
    }
    return vo;
}

// One reduction of all channels; returns the points kept.
int64_t llReduce(int64_t llBins, const std::vector<QVX_MinMaxReducer::Point>& voTemplate,
                 std::vector<std::vector<QVX_MinMaxReducer::Point>>& voPoints)
{
    QVX_MinMaxReducer aoReducer[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        voPoints[c] = voTemplate;
        aoReducer[c].vStart(voPoints[c].data(), int32_t(voPoints[c].size()), voTemplate.front().llFirst);
    }
    const auto& vo = voBlock();
    const int64_t llStart = voTemplate.front().llFirst - voTemplate.front().llFirst % kBlock;
    for (int64_t s = llStart; s < llBins; s += kBlock) {
        const int64_t llEnd = std::min(s + kBlock, llBins);
        bool bDone = true;
        for (int c = 0; c < kChannels; ++c) {
            aoReducer[c].lReduceBlock(vo[c].data(), QVX_MinMaxReducer::FORMAT_DOUBLE, s, llEnd);
            bDone = bDone && aoReducer[c].bIsDone();
        }
        if (bDone)
            break;
    }
    int64_t n = 0;
    for (int c = 0; c < kChannels; ++c)
        n += aoReducer[c].lGetPointCounter();
    return n;
}

double dMemcpySeconds(int64_t llBins)
{
    static std::vector<double> vdScratch(kBlock);
    const auto& vo = voBlock();
    const auto t0 = Clock::now();
    for (int64_t s = 0; s < llBins; s += kBlock)
        for (int c = 0; c < kChannels; ++c)
            std::memcpy(vdScratch.data(), vo[c].data(), size_t(std::min(kBlock, llBins - s)) * sizeof(double));
    benchmark::DoNotOptimize(vdScratch.data());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double dMinMaxSeconds(int64_t llBins)
{
    const auto& vo = voBlock();
    double dMin = 1e300, dMax = -1e300;
    const auto t0 = Clock::now();
    for (int64_t s = 0; s < llBins; s += kBlock)
        for (int c = 0; c < kChannels; ++c) {
            const double* p = vo[c].data();
            const int64_t n = std::min(kBlock, llBins - s);
            for (int64_t i = 0; i < n; ++i) {
                dMin = std::min(dMin, p[i]);
                dMax = std::max(dMax, p[i]);
            }
        }
    benchmark::DoNotOptimize(dMin);
    benchmark::DoNotOptimize(dMax);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Reduce(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    const bool bLog = state.range(1) != 0;
    const auto voTemplate = voLayout(llBins, bLog);
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels);
    double dReduce = 0.0;
    int64_t llKept = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        llKept = llReduce(llBins, voTemplate, voPoints);
        dReduce += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(voPoints.data());
    }
    const double dPerPass = dReduce / double(state.iterations());
    state.counters["x_memcpy"] = dPerPass / dMemcpySeconds(llBins);
    state.counters["x_minmax"] = dPerPass / dMinMaxSeconds(llBins);
    state.counters["points"] = double(llKept);
    state.counters["rss_mb"] = dPeakRssMb();
    state.SetItemsProcessed(state.iterations() * llBins * kChannels);
}
BENCHMARK(BM_Reduce)->ArgsProduct({{20, 22, 24}, {0, 1}})->Unit(benchmark::kMillisecond);

// A spectrum channel of llBins bins with a custom x unit in Hz.
class BenchChannel : public QVX_FileAIChannel
{
public:
    BenchChannel(int32_t lId, int64_t llBins) : QVX_FileAIChannel(lId)
    {
        vSetXAxisType(1);
        vSetSampleRate(1e6);
        vSetLen(llBins);
        vSetDataValid(true, false);
        oScaling.dTimeMaxBase = 1.0;
        oScaling.dTimeMaxCustom = 1.0;
        oScaling.sTimeUnit = QStringLiteral("Hz");
        oScaling.bTimeUnitValid = true;
    }
    ChannelUnitScaling* poGetUnitScaling() override { return &oScaling; }
    ChannelUnitScaling oScaling;
};

// The real thread's pass over a native result file of 4 spectrum channels
// (double bins, 1 Hz each, bin i at i Hz), read block by block through the
// data-access calls as the display reads them, beside a read and memcpy of
// every block of the same bins ("x_memcpy"); "rss_mb" as above (the
// engine's cache of the file's blocks included) and "rss_growth_mb", the
// growth over the timed passes (flat: a pass keeps 2000 points a channel).
class PassThread : public QVX_FFTDisplayThread
{
public:
    PassThread(QVX_DataRequestSettings* po, QVXE_HANDLE h)
        : QVX_FFTDisplayThread(2000, kColumns, nullptr, po, 0, 0)
    {
        vSetEngine(h);
    }
    uint32_t dwPass() { return doWork(); }
    QVX_DisplaySettings& roArea() { return m_oCurrentArea; }
    const std::vector<QVX_DisplayData*>& voData() const { return m_voData; }
};

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("fftdisplay"));
    return oStage;
}

// One result file per bin count, written once; its channels and the read
// and memcpy reference time.
struct ResultFile
{
    std::unique_ptr<QVX_File> poFile;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoChannels;
    double dCopySeconds = 0.0;
    bool bReady = false;
};

// The files go when the program ends (the stage, made first, outlives them).
struct ResultFiles
{
    std::map<int64_t, ResultFile> mo;
    ~ResultFiles()
    {
        for (auto& r : mo) {
            if (!r.second.poFile)
                continue;
            QVX_DataAccessInterface oCloser(roStage().hEngine);
            oCloser.closeFile(r.second.poFile.get());
            QFile::remove(r.second.poFile->sGetPath());
        }
    }
};

ResultFile& roResultFile(int64_t llBins)
{
    roStage();
    static ResultFiles s_oFiles;
    ResultFile& o = s_oFiles.mo[llBins];
    if (o.poFile || !roStage().hEngine)
        return o;
    const QVXE_HANDLE h = roStage().hEngine;
    const QString sPath = roStage().sDir + QStringLiteral("/spectra_%1.qvxdat").arg(llBins);
    static int32_t s_lId = 930001;
    {
        QVX_DataAccessInterface oWriter(h);
        QVX_File oTarget(s_lId++, sPath, QVX_File::kFormatNative);
        for (int c = 0; c < kChannels; ++c) {
            QVX_FileAIChannel oInfo(c + 1);
            oInfo.vSetResolution(64);
            oInfo.vSetSampleRate(1e6);
            oInfo.vSetMaxRawValue(1);
            if (oWriter.writeChannelInfo(oInfo.oGetChInfo(), oInfo.dwGetType(), c, &oTarget) != 0)
                return o;
            oWriter.selectAnalogChannel(c);
        }
        const auto& vo = voBlock();
        for (int64_t p = 0; p < llBins; p += kBlock) {
            ST_QVXE_BLOCKRESULT stBlock;
            std::memset(&stBlock, 0, sizeof(stBlock));
            stBlock.lSampleType = QVXE_SAMPLES_DOUBLE;
            for (int c = 0; c < kChannels; ++c)
                stBlock.apvAData[c] = const_cast<double*>(vo[size_t(c)].data());
            if (oWriter.writeBlock(&stBlock, &oTarget, uint64_t(p), int32_t(std::min(kBlock, llBins - p))) != 0)
                return o;
        }
        if (oWriter.closeFile(&oTarget) != 0)
            return o;
    }
    o.poFile = std::make_unique<QVX_File>(s_lId++, sPath, QVX_File::kFormatNative);
    QVX_DataAccessInterface oReader(h);
    ST_QVXE_FILEINFO stInfo;
    if (oReader.openFileForReading(o.poFile.get()) != 0 ||
        QVXFile_dwGetFileInfo(h, o.poFile->hGetHandle(), 0, &stInfo) != 0)
        return o;
    o.poFile->vSetFileInfo(stInfo);
    for (int c = 0; c < kChannels; ++c) {
        auto po = std::make_unique<BenchChannel>(c + 1, llBins);
        po->vSetFile(o.poFile.get());
        po->vSetIndexInFile(c);
        po->vSetPostTrigger(llBins);
        po->vSetTrigPos(0);
        po->vSetMaxRawValue(1);
        po->vSetRangeMax(1);
        po->vSetRangeMin(-1);
        o.vpoChannels.push_back(std::move(po));
    }
    // Every block read once untimed (the engine's first sort), then the
    // timed reference: each channel's block read and copied.
    std::vector<double> vdCopy;
    for (int lRound = 0; lRound < 2; ++lRound) {
        const auto t0 = Clock::now();
        for (uint64_t p = 0; p < uint64_t(llBins);) {
            uint64_t qwLen = 0;
            for (int c = 0; c < kChannels; ++c) {
                oReader.clearChannelSelection();
                oReader.selectAnalogChannel(c);
                if (oReader.readDataBlock(o.poFile.get(), p) != 0 || oReader.dwGetReadLength() == 0)
                    return o;
                qwLen = std::min<uint64_t>(oReader.dwGetReadLength(), uint64_t(llBins) - p);
                vdCopy.resize(size_t(qwLen));
                std::memcpy(vdCopy.data(), oReader.roGetResult().apvAData[0], qwLen * sizeof(double));
                benchmark::DoNotOptimize(vdCopy.data());
                oReader.freeCurrentBlock(o.poFile.get(), false);
            }
            p += qwLen;
        }
        o.dCopySeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    o.bReady = o.dCopySeconds > 0.0;
    return o;
}

void BM_ThreadPass(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    ResultFile& o = roResultFile(llBins);
    if (!o.bReady) {
        state.SkipWithError("no result file");
        return;
    }
    QVX_DataRequestSettings oRequest;
    for (auto& po : o.vpoChannels)
        oRequest.lAddChannel(po.get(), true, false);
    PassThread oThread(&oRequest, roStage().hEngine);
    oThread.vSetLogXAxis(state.range(1) != 0);
    auto bPass = [&] {
        oThread.roArea().dXMin = 0.0;
        oThread.roArea().dXMax = double(llBins - 1);
        oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
        return oThread.dwPass() == 0;
    };
    // One untimed pass: the reference was timed with the blocks sorted.
    if (!bPass()) {
        state.SkipWithError("the pass failed");
        return;
    }
    const double dRssBefore = calcbench::dRssMiB();
    double dSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!bPass()) {
            state.SkipWithError("the pass failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["rss_growth_mb"] = calcbench::dRssMiB() - dRssBefore;
    double dPoints = 0.0;
    for (const QVX_DisplayData* po : oThread.voData())
        dPoints += po->getNrOfPoints();
    state.counters["x_memcpy"] = dSeconds / double(state.iterations()) / o.dCopySeconds;
    state.counters["points"] = dPoints;
    state.counters["rss_mb"] = dPeakRssMb();
    state.SetItemsProcessed(state.iterations() * llBins * kChannels);
}

BENCHMARK(BM_ThreadPass)->ArgsProduct({{20, 24}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Redraw(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    std::vector<std::unique_ptr<BenchChannel>> vpo;
    QVX_DataRequestSettings oRequest;
    for (int c = 0; c < kChannels; ++c) {
        vpo.push_back(std::make_unique<BenchChannel>(c + 1, llBins));
        oRequest.lAddChannel(vpo.back().get(), true, false);
    }
    QVX_FFTDisplayScreen oScreen(2000, 4000, &oRequest);
    oScreen.resize(kColumns + 100, 600);
    oScreen.show();
    QApplication::processEvents();
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = double(llBins - 1);
    oArea.dYMin = -140;
    oArea.dYMax = 0;
    oScreen.setVisibleArea(oArea);
    oScreen.setLogXAxis(true);
    const auto voTemplate = voLayout(llBins, true);
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels);
    llReduce(llBins, voTemplate, voPoints);
    std::vector<QVX_DisplayData> voData(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        QVX_DisplayData& o = voData[size_t(c)];
        o.setChannelId(uint32_t(c + 1));
        const auto& vp = voPoints[size_t(c)];
        for (uint32_t i = 0; i < vp.size(); ++i) {
            o.setPosX(i, int32_t(i));
            o.setRefPosX(i, int32_t(i));
            o.setPosYMin(i, int32_t(-vp[i].dRawMin * 4));
            o.setPosYMax(i, int32_t(-vp[i].dRawMax * 4));
            o.setRefPosYMin(i, int32_t(-vp[i].dRawMin * 4));
            o.setRefPosYMax(i, int32_t(-vp[i].dRawMax * 4));
            o.setValueMin(i, vp[i].dRawMin);
            o.setValueMax(i, vp[i].dRawMax);
        }
        o.setNrOfPoints(uint32_t(vp.size()));
    }
    for (auto _ : state) {
        oScreen.setDisplayData(&voData);
        oScreen.repaint();
    }
    state.counters["rss_mb"] = dPeakRssMb();
}
BENCHMARK(BM_Redraw)->Arg(20)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_HistogramReduce(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    const auto voTemplate = voLayout(llBins, false);
    std::vector<std::vector<QVX_MinMaxReducer::Point>> voPoints(kChannels);
    double dReduce = 0.0;
    int64_t llKept = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        llKept = llReduce(llBins, voTemplate, voPoints);
        dReduce += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(voPoints.data());
    }
    const double dPerPass = dReduce / double(state.iterations());
    // Small counts: many memcpys so the clock resolves them.
    const int lRepeat = int(std::max<int64_t>(1, (int64_t(1) << 22) / llBins));
    double dCopy = 0.0;
    for (int r = 0; r < lRepeat; ++r)
        dCopy += dMemcpySeconds(llBins);
    state.counters["x_memcpy"] = dPerPass / (dCopy / lRepeat);
    state.counters["points"] = double(llKept);
    state.counters["rss_mb"] = dPeakRssMb();
    state.SetItemsProcessed(state.iterations() * llBins * kChannels);
}
BENCHMARK(BM_HistogramReduce)->Arg(12)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond);

// A count channel of llBins bins.
class CountChannel : public QVX_FileAIChannel
{
public:
    CountChannel(int32_t lId, int64_t llBins) : QVX_FileAIChannel(lId)
    {
        vSetXAxisType(2);
        vSetSampleRate(1e6);
        vSetLen(llBins);
        vSetDataValid(true, false);
    }
};

// n single-value points per channel spread over the plot: the arcsine
// shape of a sine's counts, rows 20 ... 560 of a 600-row plot.
std::vector<QVX_DisplayData> voCountPoints(int64_t n, int lLeft, int lWidth)
{
    std::vector<QVX_DisplayData> vo;
    vo.reserve(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        vo.emplace_back(uint32_t(n), int32_t(c + 1));
        QVX_DisplayData& o = vo.back();
        for (uint32_t i = 0; i < uint32_t(n); ++i) {
            const double u = (i + 0.5) / double(n) * 1.98 - 0.99;
            const int y = 560 - int(540.0 * 0.14 / std::sqrt(1.0 - u * u)) + 20 * c;
            const int x = lLeft + int(int64_t(i) * lWidth / n);
            o.setPosXY(i, x, std::max(0, y));
            o.setRefPosX(i, x);
            o.setRefPosY(i, std::max(0, y));
            o.setValue(i, 0.0);
        }
        o.setNrOfPoints(uint32_t(n));
        o.setSingleValues(true);
    }
    return vo;
}

void BM_HistogramBars(benchmark::State& state)
{
    const int64_t llBins = int64_t(1) << state.range(0);
    std::vector<std::unique_ptr<CountChannel>> vpo;
    QVX_DataRequestSettings oRequest;
    for (int c = 0; c < kChannels; ++c) {
        vpo.push_back(std::make_unique<CountChannel>(c + 1, llBins));
        oRequest.lAddChannel(vpo.back().get(), true, false);
    }
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = double(llBins - 1);
    oArea.dYMin = 0;
    oArea.dYMax = 100;
    QVX_HistogramDisplayScreen oBars(2000, 4000, &oRequest);
    QVX_FFTDisplayScreen oLines(2000, 4000, &oRequest);
    for (QVX_BaseDisplayScreen* po : {static_cast<QVX_BaseDisplayScreen*>(&oBars), static_cast<QVX_BaseDisplayScreen*>(&oLines)}) {
        po->resize(kColumns + 100, 640);
        po->show();
        po->setVisibleArea(oArea);
    }
    QApplication::processEvents();
    oBars.setTabMode(true);
    std::vector<QVX_DisplayData> voData = voCountPoints(llBins, 40, kColumns);
    double dBars = 0.0, dLines = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        oBars.setDisplayData(&voData);
        oBars.repaint();
        dBars += std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        oLines.setDisplayData(&voData);
        oLines.repaint();
        dLines += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    oBars.setDisplayData(nullptr);
    oLines.setDisplayData(nullptr);
    state.counters["x_fft"] = dBars / dLines;
    state.counters["us_per_kpoint"] = dBars / double(state.iterations()) * 1e6 / (double(llBins * kChannels) / 1000.0);
    state.counters["rss_mb"] = dPeakRssMb();
}
BENCHMARK(BM_HistogramBars)->Arg(12)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
