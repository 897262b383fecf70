// SPDX-License-Identifier: GPL-3.0-or-later
// Both passes of "All Dynamic parameters" over a spectrum of 2^16 to 2^22
// bins held in memory (blocks of 65536 values, as the base hands them
// over; six harmonics, B = 20, dB values, the peak not stored so pass 1
// searches it) against one bare pass over the same blocks (the sum of the
// converted amplitudes squared). Logged: the ratio to the bare pass
// (target at most 3 at 2^20) and the resident growth per run, which should
// not grow with the length (window sums by bin index, no copy of the
// spectrum). Never asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bench/calcbenchsource.h"
#include "calculation/jobs/calcprocessdatadynparam.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"

namespace {
constexpr int64_t kBlock = 65536;
std::map<int64_t, double> g_mapBareSeconds;

using calcbench::dRssMiB;

const std::vector<double>& rvdSpectrum(int64_t llLength)
{
    static std::map<int64_t, std::vector<double>> s_map;
    std::vector<double>& rvd = s_map[llLength];
    if (rvd.empty())
    {
        rvd.resize(size_t(llLength));
        for (int64_t i = 0; i < llLength; ++i)
            rvd[size_t(i)] = -120.0 + 10.0 * std::sin(0.37 * double(i));
        rvd[size_t(llLength / 64 + 1)] = -1.0;
        rvd[size_t(2 * (llLength / 64 + 1))] = -61.0;
    }
    return rvd;
}

void BM_BarePass(benchmark::State& state)
{
    const std::vector<double>& rvd = rvdSpectrum(state.range(0));
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        double dSum = 0.0;
        for (int64_t s = 0; s < int64_t(rvd.size()); s += kBlock)
        {
            const int64_t n = std::min<int64_t>(kBlock, int64_t(rvd.size()) - s);
            for (int64_t i = 0; i < n; ++i)
            {
                const double a = std::pow(10.0, rvd[size_t(s + i)] / 20.0);
                dSum += a * a;
            }
        }
        benchmark::DoNotOptimize(dSum);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    g_mapBareSeconds[state.range(0)] = dSeconds / double(state.iterations());
}

void BM_DynamicParameters(benchmark::State& state)
{
    const int64_t llLength = state.range(0);
    const std::vector<double>& rvd = rvdSpectrum(llLength);
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetLen(llLength);
    oChannel.vSetMinValue(-200.0);
    oChannel.vSetJobValue1(1.0);
    oChannel.vSetJobRange(3, 0, llLength - 1, 0.0, 0.0, true);
    QVX_JobCalcDynamicParameters oJob(QStringLiteral("All Dynamic parameters"), nullptr, 3, 0);
    double dSeconds = 0.0;
    double dGrowth = 0.0;
    for (auto _ : state)
    {
        oChannel.vSetJobWord(0);
        const double dBefore = dRssMiB();
        const auto tStart = std::chrono::steady_clock::now();
        std::unique_ptr<CalcProcessData> poRecord(oJob.poCreateProcessData(&oChannel, 3));
        for (int32_t lPass = 1; lPass <= 2; ++lPass)
        {
            for (int64_t s = 0; s < llLength; s += kBlock)
            {
                poRecord->m_pdSamples = rvd.data() + s;
                poRecord->m_llBlockStart = s;
                poRecord->m_lFirstIndex = 0;
                poRecord->m_lLastIndex = int32_t(std::min<int64_t>(kBlock, llLength - s) - 1);
                poRecord->m_lPass = lPass;
                oJob.dwProcessSamples(poRecord.get());
            }
            oJob.dwEndOfPass(lPass, poRecord.get());
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        dGrowth = std::max(dGrowth, dRssMiB() - dBefore);
        benchmark::DoNotOptimize(static_cast<CalcProcessDataDynParam*>(poRecord.get())->dSNR);
    }
    dSeconds /= double(state.iterations());
    const auto it = g_mapBareSeconds.find(llLength);
    if (it != g_mapBareSeconds.end() && it->second > 0.0)
        state.counters["ratio_to_bare"] = dSeconds / it->second;
    state.counters["rss_growth_MiB"] = dGrowth;
}

BENCHMARK(BM_BarePass)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicParameters)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
