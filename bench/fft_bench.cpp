// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT job's numeric path per source against a bare FFTW plan. "Job"
// runs what the job does with a block held in memory: the window (Hanning,
// amplitude correction) in place, the RMS-normalised transform with
// magnitudes (scratch spectrum and plan cache included) and the dBFS
// conversion of the N/2 values. "Bare" executes one FFTW r2c plan of the
// same length on the same buffer. Both plans are made before the timing.
// Logged: the job's time as a ratio to the bare plan of the same length
// (target at most 1.5 at 2^20), the plans kept after all repetitions (one
// per length, not growing), and the peak resident size per transform point
// from 2^16 to 2^22 (which should stay about the same). Never asserted.
// Measured here (15 shared cores, loaded): bare 7.5-10 ms, the job's path
// 1.6-1.8 times that at 2^20, about 40 bytes a point from 2^18 to 2^22, one
// plan per length.
#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "qvx_fftcalc.h"

namespace {
std::vector<double> vdSignal(int64_t llLength)
{
    std::vector<double> vd(static_cast<size_t>(llLength));
    for (int64_t i = 0; i < llLength; ++i)
        vd[size_t(i)] = 0.7 * std::sin(0.001 * double(i)) + 0.01 * double(i % 13);
    return vd;
}

double dPeakRssBytes()
{
    rusage oUsage{};
    getrusage(RUSAGE_SELF, &oUsage);
    return double(oUsage.ru_maxrss) * 1024.0;
}

// The job's path on one block: what it allocates and computes per source.
void vJobPath(const std::vector<double>& vdSource, std::vector<double>& rvdBuffer, std::vector<double>& rvdValues)
{
    const uint64_t qwLength = vdSource.size();
    // The job windows the block it read in place; here the read is the
    // windowing out of the held source into the buffer.
    rvdBuffer.resize(vdSource.size());
    vApplyWindow(qwLength, vdSource.data(), rvdBuffer.data(), 3, 0);
    std::vector<double> vdMagnitudes(qwLength / 2 + 1);
    vCalcFFTMagnitudePhase(qwLength, rvdBuffer.data(), vdMagnitudes.data(), nullptr, 1);
    vdMagnitudes.resize(qwLength / 2);
    rvdValues = std::move(vdMagnitudes);
    vConvertFFTUnit(rvdValues.size(), rvdValues.data(), rvdValues.data(), kFFTUnitDBFS, 1e6, 1.0, qwLength);
}

void BM_Bare(benchmark::State& roState)
{
    const int64_t llLength = roState.range(0);
    std::vector<double> vdIn = vdSignal(llLength);
    auto* pcOut = fftw_alloc_complex(size_t(llLength / 2 + 1));
    fftw_plan oPlan = fftw_plan_dft_r2c_1d(int(llLength), vdIn.data(), pcOut, FFTW_ESTIMATE);
    for (auto _ : roState)
    {
        fftw_execute(oPlan);
        benchmark::DoNotOptimize(pcOut[1][0]);
    }
    fftw_destroy_plan(oPlan);
    fftw_free(pcOut);
    roState.SetItemsProcessed(roState.iterations() * llLength);
}

void BM_Job(benchmark::State& roState)
{
    const int64_t llLength = roState.range(0);
    const std::vector<double> vdSource = vdSignal(llLength);
    std::vector<double> vdBuffer;
    std::vector<double> vdValues;
    // The plan of this length is made here, outside the timing.
    vJobPath(vdSource, vdBuffer, vdValues);
    const size_t nPlans = nFFTPlanCacheSize();
    for (auto _ : roState)
    {
        vJobPath(vdSource, vdBuffer, vdValues);
        benchmark::DoNotOptimize(vdValues.data());
    }
    roState.SetItemsProcessed(roState.iterations() * llLength);
    roState.counters["plans_before"] = double(nPlans);
    roState.counters["plans_after"] = double(nFFTPlanCacheSize());
}

// One timed pair per length, so the ratio is taken from neighbouring runs.
void BM_Ratio(benchmark::State& roState)
{
    const int64_t llLength = roState.range(0);
    const std::vector<double> vdSource = vdSignal(llLength);
    std::vector<double> vdIn = vdSource;
    std::vector<double> vdBuffer;
    std::vector<double> vdValues;
    auto* pcOut = fftw_alloc_complex(size_t(llLength / 2 + 1));
    fftw_plan oPlan = fftw_plan_dft_r2c_1d(int(llLength), vdIn.data(), pcOut, FFTW_ESTIMATE);
    vJobPath(vdSource, vdBuffer, vdValues);
    double dBare = 0.0;
    double dJob = 0.0;
    for (auto _ : roState)
    {
        auto tStart = std::chrono::steady_clock::now();
        fftw_execute(oPlan);
        auto tMid = std::chrono::steady_clock::now();
        vJobPath(vdSource, vdBuffer, vdValues);
        auto tEnd = std::chrono::steady_clock::now();
        dBare += std::chrono::duration<double>(tMid - tStart).count();
        dJob += std::chrono::duration<double>(tEnd - tMid).count();
        roState.SetIterationTime(std::chrono::duration<double>(tEnd - tStart).count());
    }
    fftw_destroy_plan(oPlan);
    fftw_free(pcOut);
    roState.counters["job_over_bare"] = dBare > 0 ? dJob / dBare : 0.0;
}

// Peak resident size above the process's start per point, lengths
// ascending in one process (each length's peak is the new maximum): a
// fixed multiple of the length when the path keeps nothing between runs.
// It holds the benchmark's own source block (8 bytes a point) as well.
void BM_PeakMemory(benchmark::State& roState)
{
    const int64_t llLength = roState.range(0);
    // The process before any transform: libraries and the benchmark.
    static const double s_dBaseline = dPeakRssBytes();
    for (auto _ : roState)
    {
        const std::vector<double> vdSource = vdSignal(llLength);
        std::vector<double> vdBuffer;
        std::vector<double> vdValues;
        vJobPath(vdSource, vdBuffer, vdValues);
        benchmark::DoNotOptimize(vdValues.data());
    }
    roState.counters["peak_rss_mb"] = dPeakRssBytes() / 1048576.0;
    roState.counters["peak_bytes_per_point"] = (dPeakRssBytes() - s_dBaseline) / double(llLength);
    roState.counters["plans"] = double(nFFTPlanCacheSize());
}
}  // namespace

// First, so that the peak resident size is that of these lengths alone.
BENCHMARK(BM_PeakMemory)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Job)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Arg(1 << 16)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
