// SPDX-License-Identifier: GPL-3.0-or-later
// The channel input preview's costs per update. Worker: one update of 32
// inputs from 4096-sample blocks (minimum, maximum and mean of every
// block), reported as the ratio to a plain min/max/sum scan of the same
// blocks ("x_scan", 1.0 = as fast; the target is 1.5 or less, one scan per
// block). Model and bars: one repaint of all bar cells for 8, 32 and 128
// rows, reported per row ("ns_per_row", which stays flat when the cost is
// proportional to the rows). Memory: the resident size after 10 000 record
// lists taken by the model, less before ("rss_growth_kB", flat = about 0).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "displays/barchart/barchartdelegate.h"
#include "displays/barchart/barchartmodel.h"
#include "displays/barchart/qvx_barchartdisplaythread.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "qvxe_structs.h"
#include "qvxbenchapp.h"

namespace {

constexpr int kChannels = 32;
constexpr int64_t kBlock = 4096;
constexpr int kBlocks = 64;
using Clock = std::chrono::steady_clock;

std::vector<std::vector<int16_t>> voMakeBlocks()
{
    std::mt19937 oGen(99);
    std::uniform_int_distribution<int> oNoise(-300, 300);
    std::vector<std::vector<int16_t>> vo(size_t(kChannels) * kBlocks, std::vector<int16_t>(kBlock));
    for (size_t b = 0; b < vo.size(); ++b)
        for (int64_t i = 0; i < kBlock; ++i)
            vo[b][size_t(i)] = static_cast<int16_t>(20000.0 * std::sin((b * kBlock + i) * 0.001) + oNoise(oGen));
    return vo;
}

void BM_WorkerUpdate(benchmark::State& oState)
{
    static const auto vo = voMakeBlocks();
    QVX_BarChartDisplayThread::ChannelPlan oPlan;
    oPlan.lRangeMax = 1000;
    oPlan.dwMaxRaw = 32768;
    double dWorker = 0, dScan = 0;
    size_t b = 0;
    for (auto _ : oState) {
        const size_t lFirst = (b++ % kBlocks) * kChannels;
        auto t0 = Clock::now();
        for (int c = 0; c < kChannels; ++c)
            benchmark::DoNotOptimize(QVX_BarChartDisplayThread::stComputeRecord(vo[lFirst + c].data(), kBlock, oPlan));
        auto t1 = Clock::now();
        for (int c = 0; c < kChannels; ++c) {
            const int16_t* p = vo[lFirst + c].data();
            int16_t nMin = p[0], nMax = p[0];
            int64_t llSum = 0;
            for (int64_t i = 0; i < kBlock; ++i) {
                nMin = std::min(nMin, p[i]);
                nMax = std::max(nMax, p[i]);
                llSum += p[i];
            }
            benchmark::DoNotOptimize(nMin);
            benchmark::DoNotOptimize(nMax);
            benchmark::DoNotOptimize(llSum);
        }
        auto t2 = Clock::now();
        dWorker += std::chrono::duration<double>(t1 - t0).count();
        dScan += std::chrono::duration<double>(t2 - t1).count();
    }
    oState.counters["x_scan"] = dScan > 0 ? dWorker / dScan : 0;
    oState.SetItemsProcessed(int64_t(oState.iterations()) * kChannels * kBlock);
}
BENCHMARK(BM_WorkerUpdate);

struct Rows
{
    std::vector<std::unique_ptr<QVX_Device>> vpoCards;
    std::vector<std::unique_ptr<QVX_DevAIChannel>> vpoInputs;
    std::unique_ptr<BarChartModel> poModel;
    QVector<ST_DATA> vstRecords;
};

std::unique_ptr<Rows> poMakeRows(int lRows)
{
    auto po = std::make_unique<Rows>();
    po->poModel = std::make_unique<BarChartModel>(nullptr);
    for (int r = 0; r < lRows; ++r) {
        if (r % 8 == 0)
            po->vpoCards.push_back(std::make_unique<QVX_Device>());
        auto poInput = std::make_unique<QVX_DevAIChannel>(r + 1);
        ST_QVXE_AIINFO stInfo;
        std::memset(&stInfo, 0, sizeof stInfo);
        stInfo.dwInputPaths = 1;
        stInfo.astPath[0].dwIRangeCount = 1;
        stInfo.astPath[0].alIRangeMin[0] = -1000;
        stInfo.astPath[0].alIRangeMax[0] = 1000;
        poInput->vSetInfo(stInfo);
        poInput->vSetDevice(po->vpoCards.back().get());
        poInput->vSetChannelIndex(r % 8);
        po->vpoCards.back()->m_voAIChannels.append(poInput.get());
        po->poModel->addChannel(poInput.get());
        ST_DATA st;
        st.lChId = r + 1;
        st.dMin = -300 - r;
        st.dMax = 400 + r;
        st.dUpperLimit = 1000;
        st.dLowerLimit = -1000;
        po->vstRecords.append(st);
        po->vpoInputs.push_back(std::move(poInput));
    }
    return po;
}

void BM_RepaintRows(benchmark::State& oState)
{
    const int lRows = static_cast<int>(oState.range(0));
    auto po = poMakeRows(lRows);
    BarChartDelegate oDelegate;
    QImage oImage(400, 15 * lRows, QImage::Format_RGB32);
    double dSeconds = 0;
    for (auto _ : oState) {
        const auto t0 = Clock::now();
        po->poModel->slSetData(po->vstRecords);
        QPainter oPainter(&oImage);
        for (int p = 0; p < lRows; ++p) {
            QStyleOptionViewItem oOption;
            oOption.rect = QRect(0, 15 * p, 400, 15);
            oDelegate.paint(&oPainter, oOption, po->poModel->oChannelIndex(p, 1));
        }
        oPainter.end();
        dSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    oState.counters["ns_per_row"] = dSeconds * 1e9 / (double(lRows) * double(oState.iterations()));
}
BENCHMARK(BM_RepaintRows)->Arg(8)->Arg(32)->Arg(128);

long lResidentKB()
{
    long lPages = 0, lResident = 0;
    if (FILE* p = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(p, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(p);
    }
    return lResident * 4;
}

void BM_MemoryFlat(benchmark::State& oState)
{
    auto po = poMakeRows(kChannels);
    po->poModel->slSetData(po->vstRecords);
    const long lBefore = lResidentKB();
    for (auto _ : oState)
        for (int i = 0; i < 10000; ++i)
            po->poModel->slSetData(QVector<ST_DATA>(po->vstRecords));
    oState.counters["rss_growth_kB"] = double(lResidentKB() - lBefore);
}
BENCHMARK(BM_MemoryFlat)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return lRunWidgetBenchmarks(argc, argv);
}
