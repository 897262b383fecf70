// SPDX-License-Identifier: GPL-3.0-or-later
// The FIR job's filter (QVX_FIRHistory, as the job runs it: block by block
// of 65536 samples, the last N - 1 inputs carried over) against a bare
// direct-form convolution of the same taps over the same buffer (a linear
// buffer of the last N - 1 inputs and a chunk of 65536 as doubles, one dot
// product per output with four accumulators the compiler vectorises). 64 and 255 taps
// over 256 MiB and 1 GiB of 16-bit samples. Logged: MS/s, the job's ratio
// to the bare loop of the same size and taps (run just before it), the
// resident growth during the run and the peak resident size. The outputs
// are compared (the bare loop sums in another order, so at most one step
// apart where a sum lies on an integer).
// The live design of the FIR dialog at the job's largest order (65535):
// the record's low- and high-pass designs with their cut-off search and its
// band pass, each as "ratio" to a bare loop of the same kernel arithmetic
// and window (the windowed sinc of N + 1 values, normalised, once, run just
// before), with the search's result ("designed", 1 when it met the cut-off).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "calculation/jobs/qvx_fircoefficients.h"
#include "calculation/jobs/qvx_jobcalcfir.h"

namespace {

constexpr int64_t kBlock = 65536;

double dRssMiB()
{
    long lPages = 0, lResident = 0;
    if (FILE* pf = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pf);
    }
    return double(lResident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int64_t llPeakRssMiB()
{
    rusage stUsage;
    getrusage(RUSAGE_SELF, &stUsage);
    return stUsage.ru_maxrss / 1024;
}

// The input of a size, made once per size (seeded noise on a sine).
const std::vector<int16_t>& rvnInput(int64_t llMiB)
{
    static std::map<int64_t, std::vector<int16_t>> s_map;
    std::vector<int16_t>& rv = s_map[llMiB];
    if (rv.empty())
    {
        rv.resize(size_t(llMiB) * 1024 * 1024 / 2);
        std::mt19937 oGen(11);
        for (size_t i = 0; i < rv.size(); ++i)
            rv[i] = int16_t(20000.0 * std::sin(double(i) * 0.001) + double(oGen() % 4001) - 2000.0);
    }
    return rv;
}

std::vector<double> vdTaps(int iTaps)
{
    std::vector<double> vd(static_cast<size_t>(iTaps));
    for (int i = 0; i < iTaps; ++i)
        vd[size_t(i)] = (0.54 - 0.46 * std::cos(2.0 * M_PI * i / std::max(1, iTaps - 1))) / iTaps;
    return vd;
}

// Seconds of the bare loop per (size, taps), for the ratios.
std::map<std::pair<int64_t, int>, double>& rmapBare()
{
    static std::map<std::pair<int64_t, int>, double> s_map;
    return s_map;
}

std::vector<int16_t> g_vnBareOut;

void vBare(const std::vector<int16_t>& rvnIn, const std::vector<double>& vdC, std::vector<int16_t>& rvnOut)
{
    const int64_t n = int64_t(rvnIn.size());
    const int64_t m = int64_t(vdC.size());
    // Reversed taps: output k is the dot product of r with x[k .. k + m - 1].
    const std::vector<double> vdR(vdC.rbegin(), vdC.rend());
    // A linear buffer of the last m - 1 inputs and one chunk.
    std::vector<double> vdX(size_t(m - 1 + kBlock), 0.0);
    rvnOut.resize(size_t(n));
    for (int64_t p = 0; p < n; p += kBlock)
    {
        const int64_t c = std::min(kBlock, n - p);
        for (int64_t i = 0; i < c; ++i)
            vdX[size_t(m - 1 + i)] = rvnIn[size_t(p + i)];
        for (int64_t k = 0; k < c; ++k)
        {
            const double* px = vdX.data() + k;
            double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            int64_t i = 0;
            for (; i + 4 <= m; i += 4)
            {
                a0 += vdR[size_t(i)] * px[i];
                a1 += vdR[size_t(i + 1)] * px[i + 1];
                a2 += vdR[size_t(i + 2)] * px[i + 2];
                a3 += vdR[size_t(i + 3)] * px[i + 3];
            }
            for (; i < m; ++i)
                a0 += vdR[size_t(i)] * px[i];
            rvnOut[size_t(p + k)] = QVX_FIRHistory::wSaturate16((a0 + a1) + (a2 + a3));
        }
        std::copy(vdX.begin() + c, vdX.begin() + c + (m - 1), vdX.begin());
    }
}

void BM_BareConvolution(benchmark::State& roState)
{
    const int64_t llMiB = roState.range(0);
    const int iTaps = int(roState.range(1));
    const std::vector<int16_t>& rvnIn = rvnInput(llMiB);
    const std::vector<double> vdC = vdTaps(iTaps);
    double dSeconds = 0;
    const double dRss0 = dRssMiB();
    for (auto _ : roState)
    {
        const auto t0 = std::chrono::steady_clock::now();
        vBare(rvnIn, vdC, g_vnBareOut);
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(g_vnBareOut.data());
    }
    rmapBare()[{llMiB, iTaps}] = dSeconds;
    roState.counters["MS/s"] = double(rvnIn.size()) / dSeconds / 1e6;
    roState.counters["growth_MiB"] = dRssMiB() - dRss0;
    roState.counters["peak_MiB"] = double(llPeakRssMiB());
}

void BM_JobFilter(benchmark::State& roState)
{
    const int64_t llMiB = roState.range(0);
    const int iTaps = int(roState.range(1));
    const std::vector<int16_t>& rvnIn = rvnInput(llMiB);
    const std::vector<double> vdC = vdTaps(iTaps);
    std::vector<int16_t> vnOut(rvnIn.size());
    double dSeconds = 0, dGrowth = 0;
    for (auto _ : roState)
    {
        const double dRss0 = dRssMiB();
        const auto t0 = std::chrono::steady_clock::now();
        QVX_FIRHistory oFilter(vdC);
        for (int64_t p = 0; p < int64_t(rvnIn.size()); p += kBlock)
            oFilter.vFilter(rvnIn.data() + p, std::min<int64_t>(kBlock, int64_t(rvnIn.size()) - p),
                            vnOut.data() + p);
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        dGrowth = dRssMiB() - dRss0;
        benchmark::DoNotOptimize(vnOut.data());
    }
    roState.counters["MS/s"] = double(rvnIn.size()) / dSeconds / 1e6;
    roState.counters["growth_MiB"] = dGrowth;
    roState.counters["peak_MiB"] = double(llPeakRssMiB());
    const auto it = rmapBare().find({llMiB, iTaps});
    if (it != rmapBare().end())
        roState.counters["ratio"] = dSeconds / it->second;
    if (g_vnBareOut.size() == vnOut.size())
    {
        int64_t llApart = 0;
        for (size_t i = 0; i < vnOut.size(); ++i)
            if (std::abs(int(vnOut[i]) - int(g_vnBareOut[i])) > 1)
                ++llApart;
        roState.counters["outputs_apart"] = double(llApart);
    }
}

// Seconds of one bare windowed sinc per order.
std::map<int, double>& rmapBareKernel()
{
    static std::map<int, double> s_map;
    return s_map;
}

// The kernel's arithmetic without the record: sin(d) / d, the Hamming
// weight, the sum and the division, over N + 1 values.
void BM_BareKernel(benchmark::State& roState)
{
    const int lOrder = int(roState.range(0));
    const double dRatio = double(roState.range(1)) / 1000.0;
    std::vector<double> vd(size_t(lOrder) + 1);
    double dSeconds = 0.0;
    for (auto _ : roState) {
        const auto t0 = std::chrono::steady_clock::now();
        double dSum = 0.0;
        for (int j = 0; j <= lOrder; ++j) {
            const double k = 2.0 * j - lOrder;
            const double d = k * M_PI * dRatio;
            const double dW = 0.54 - 0.46 * std::cos(2.0 * M_PI * j / double(lOrder));
            vd[size_t(j)] = (k == 0.0 ? 1.0 : std::sin(d) / d) * dW;
            dSum += vd[size_t(j)];
        }
        for (double& rd : vd)
            rd /= dSum;
        benchmark::DoNotOptimize(vd.data());
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    rmapBareKernel()[lOrder] = dSeconds;
}

// 0 low pass, 1 high pass, 2 band pass (ratio to ratio + 0.1).
void BM_Design(benchmark::State& roState)
{
    const int lType = int(roState.range(0));
    const int lOrder = int(roState.range(1));
    const double dRatio = double(roState.range(2)) / 1000.0;
    QVX_FIRCoefficients oRecord;
    bool bDesigned = false;
    double dSeconds = 0.0;
    for (auto _ : roState) {
        const auto t0 = std::chrono::steady_clock::now();
        bDesigned = lType == 0   ? oRecord.bDesignLowPass(lOrder, 5, dRatio)
                    : lType == 1 ? oRecord.bDesignHighPass(lOrder, 5, dRatio)
                                 : oRecord.bDesignBandPass(lOrder, 5, dRatio, dRatio + 0.1);
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    roState.counters["designed"] = bDesigned ? 1.0 : 0.0;
    const auto it = rmapBareKernel().find(lOrder);
    if (it != rmapBareKernel().end() && it->second > 0.0)
        roState.counters["ratio"] = dSeconds / it->second;
}

}  // namespace

// Bare first, then the designs of the same order.
BENCHMARK(BM_BareKernel)->Args({65535, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Design)->Args({0, 65535, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Design)->Args({0, 65535, 5})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareKernel)->Args({65534, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Design)->Args({1, 65534, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareKernel)->Args({65535, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Design)->Args({2, 65535, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareKernel)->Args({10000, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Design)->Args({0, 10000, 100})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bare first, then the job's filter of the same size and taps.
BENCHMARK(BM_BareConvolution)->Args({256, 64})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JobFilter)->Args({256, 64})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareConvolution)->Args({256, 255})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JobFilter)->Args({256, 255})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareConvolution)->Args({1024, 64})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JobFilter)->Args({1024, 64})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareConvolution)->Args({1024, 255})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JobFilter)->Args({1024, 255})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
