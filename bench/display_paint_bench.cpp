// SPDX-License-Identifier: GPL-3.0-or-later
// Painting of the display screen: 4 channels of 4000 min/max points each
// drawn into a 2000 × 1000 picture. "DataPicture" rebuilds the data picture
// on the cached background (what every data update costs), "CachedBlit" is
// a repaint with both pictures cached, "Background" the grid and texts. The
// records are reduced from 1 M and 100 M samples per channel: the paint
// cost follows points and pixels, never the samples behind them.
// "OverlayRepaint" adds comments, timestamps and bookmarks to an update.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "bench/displaybenchdata.h"
#include "displays/thread/qvx_minmaxreducer.h"
#include "tests/displays/qvxscratchdisplay.h"
#include "qvxbenchapp.h"

namespace {

constexpr int kChannels = 4;
constexpr int kPoints = 4000;
constexpr int kWidth = 2000;
constexpr int kHeight = 1000;

struct PaintSetup
{
    explicit PaintSetup(int64_t llSamples) : poScreen(new ScratchScreen(&oRequest))
    {
        for (int c = 0; c < kChannels; ++c) {
            voChannels.emplace_back(new ScratchChannel(c + 1, QColor::fromHsv(c * 80, 255, 255)));
            oRequest.lAddChannel(voChannels.back().get(), true, true);
        }
        poScreen->resize(kWidth, kHeight);
        poScreen->show();
        QApplication::processEvents();
        QVX_DisplaySettings oArea;
        oArea.dXMin = 0;
        oArea.dXMax = static_cast<double>(llSamples);
        oArea.dYMin = -32768;
        oArea.dYMax = 32768;
        poScreen->setVisibleArea(oArea);

        const std::vector<QVX_MinMaxReducer::Point> voPoints = voReduceNoisySine(llSamples, kPoints);
        const double dRowsPerRaw = poScreen->lGetPlotHeight() / 65536.0 / kChannels;
        for (int c = 0; c < kChannels; ++c) {
            QVX_DisplayData o(kPoints, c + 1);
            const int lBand = poScreen->lGetPlotTop() + c * poScreen->lGetPlotHeight() / kChannels;
            for (uint32_t i = 0; i < kPoints; ++i) {
                const int x = poScreen->lGetPlotLeft() +
                              static_cast<int>(int64_t(i) * poScreen->lGetPlotWidth() / kPoints);
                o.setPosXYMinMax(i, x, lBand + static_cast<int>((32768 - voPoints[i].dRawMin) * dRowsPerRaw),
                                 lBand + static_cast<int>((32768 - voPoints[i].dRawMax) * dRowsPerRaw));
            }
            voData.push_back(o);
        }
        poScreen->setDisplayData(&voData);
    }

    QVX_DataRequestSettings oRequest;
    std::vector<std::unique_ptr<ScratchChannel>> voChannels;
    std::unique_ptr<ScratchScreen> poScreen;
    std::vector<QVX_DisplayData> voData;
};

// One set-up per sample count, kept for all runs and released before the
// application object goes.
std::map<int64_t, std::unique_ptr<PaintSetup>> s_oSetups;

PaintSetup& oSetup(int64_t llSamples)
{
    auto& po = s_oSetups[llSamples];
    if (!po)
        po.reset(new PaintSetup(llSamples));
    return *po;
}

void BM_DataPicture(benchmark::State& oState)
{
    PaintSetup& o = oSetup(oState.range(0));
    const int lRenders = o.poScreen->lGetBackgroundRenderCount();
    for (auto _ : oState) {
        o.poScreen->setDisplayData(&o.voData);
        benchmark::DoNotOptimize(o.poScreen->oGetDataPicture().cacheKey());
    }
    if (o.poScreen->lGetBackgroundRenderCount() != lRenders)
        oState.SkipWithError("the background was rendered again");
    oState.counters["points"] = benchmark::Counter(
        double(kChannels * kPoints) * oState.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DataPicture)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

// The same update without points: the background copy and the Y texts.
void BM_DataPictureNoPoints(benchmark::State& oState)
{
    PaintSetup& o = oSetup(oState.range(0));
    std::vector<QVX_DisplayData> voEmpty;
    for (int c = 0; c < kChannels; ++c)
        voEmpty.emplace_back(0, c + 1);
    for (auto _ : oState)
        o.poScreen->setDisplayData(&voEmpty);
    o.poScreen->setDisplayData(&o.voData);
}
BENCHMARK(BM_DataPictureNoPoints)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CachedBlit(benchmark::State& oState)
{
    PaintSetup& o = oSetup(oState.range(0));
    for (auto _ : oState)
        o.poScreen->repaint();
}
BENCHMARK(BM_CachedBlit)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_Background(benchmark::State& oState)
{
    PaintSetup& o = oSetup(oState.range(0));
    for (auto _ : oState)
        o.poScreen->renderBackground();
}
BENCHMARK(BM_Background)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The screen with its real bookmark and trigger-line drawing.
class OverlayScreen : public ScratchScreen
{
public:
    using ScratchScreen::ScratchScreen;
    void drawTrigLine(QPainter* p) override { QVX_BaseDisplayScreen::drawTrigLine(p); }
    void drawZoomBookmarks(QPainter* p) override { QVX_BaseDisplayScreen::drawZoomBookmarks(p); }
};

// A data update with its repaint, once with 64 channel comments, 1000
// timestamps and 20 bookmarks over the 4 × 4000 points and once without
// them; "overlay_ratio" is the first time over the second.
void BM_OverlayRepaint(benchmark::State& oState)
{
    const PaintSetup& oBase = oSetup(1000000);
    QVX_DataRequestSettings oRequest;
    std::vector<std::unique_ptr<ScratchChannel>> voChannels;
    for (int c = 0; c < kChannels; ++c) {
        voChannels.emplace_back(new ScratchChannel(c + 1, QColor::fromHsv(c * 80, 255, 255)));
        oRequest.lAddChannel(voChannels.back().get(), true, true);
    }
    OverlayScreen oScreen(&oRequest);
    oScreen.resize(kWidth, kHeight);
    oScreen.show();
    QApplication::processEvents();
    const QVX_DisplaySettings& a = oBase.poScreen->oGetVisibleArea();
    oScreen.setVisibleArea(a);
    std::vector<QVX_DisplayData> voData = oBase.voData;
    const double dRange = a.dXMax - a.dXMin;
    for (int c = 0; c < kChannels; ++c) {
        QVX_DisplayData& o = voData[static_cast<size_t>(c)];
        // A record starts with as many timestamp slots as points: only the
        // first channel's 1000 below are valid.
        o.setNrOfTSPoints(0);
        o.setNrOfComments(16);
        for (uint32_t k = 0; k < 16; ++k) {
            const int64_t llPos = static_cast<int64_t>(k * 60000 + c * 13000 + 5000);
            voChannels[static_cast<size_t>(c)]->vAddComment(llPos, QStringLiteral("comment %1 of channel %2").arg(k).arg(c + 1));
            o.setCommentX(k, oScreen.valueToPixelX(static_cast<double>(llPos)));
            o.setCommentText(k, QStringLiteral("comment %1 of channel %2").arg(k).arg(c + 1));
        }
    }
    QVX_DisplayData& oFirst = voData[0];
    oFirst.resizeTSPoints(1000);
    oFirst.setNrOfTSPoints(1000);
    for (uint32_t j = 0; j < 1000; ++j) {
        const double t = a.dXMin + dRange * (j + 0.5) / 1000.0;
        oFirst.setTSValueX(j, t);
        oFirst.setTSPosX(j, oScreen.valueToPixelX(t));
    }
    for (int b = 0; b < 20; ++b) {
        QVX_DisplaySettings o = a;
        o.dXMin = a.dXMin + dRange * b / 25.0;
        o.dXMax = o.dXMin + dRange / 30.0;
        o.dYMin = a.dYMin / 2;
        o.dYMax = a.dYMax / 2;
        oScreen.addZoomBookmark(QStringLiteral("mark %1").arg(b), o);
    }
    auto vShow = [&](bool bOn) {
        oScreen.setShowTimestamps(bOn);
        oScreen.setShowComments(bOn);
        oScreen.setShowZoomBookmarks(bOn);
    };
    QElapsedTimer oClock;
    qint64 llWith = 0;
    qint64 llWithout = 0;
    for (auto _ : oState) {
        vShow(false);
        oClock.start();
        oScreen.setDisplayData(&voData);
        oScreen.repaint();
        llWithout += oClock.nsecsElapsed();
        vShow(true);
        oClock.start();
        oScreen.setDisplayData(&voData);
        oScreen.repaint();
        llWith += oClock.nsecsElapsed();
    }
    oState.counters["overlay_ratio"] = llWithout > 0 ? double(llWith) / double(llWithout) : 0.0;
}
BENCHMARK(BM_OverlayRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv, [] {
        s_oSetups.clear();
    });
}
