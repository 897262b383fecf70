// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT job's numeric path per source against a bare FFTW plan. "Job"
// runs what the job does with a block held in memory: the window (Hanning,
// amplitude correction) into a buffer with room for the spectrum, the
// RMS-normalised transform in place with the magnitudes (plan cache
// included) and the dBFS conversion of the N/2 values. "Bare" executes one
// FFTW r2c plan of the same length, out of place, on the same data; the
// ratio is also given against a bare in-place plan. All plans are made
// before the timing. Logged: the job's time as a ratio to the bare plans of
// the same length (target at most 1.5 at 2^20), the plans kept after all
// repetitions (one per length, not growing), and the peak resident size
// per transform point from 2^16 to 2^22 (which should stay about the same).
// Never asserted.
// Measured here (15 shared cores, loaded): at 2^20 the job's path takes
// 1.3 times the bare out-of-place plan and 2.3 times a bare in-place plan
// (FFTW's in-place plan of these lengths is the faster one, and the job
// uses it); about 30 bytes a point from 2^20 to 2^22 (the benchmark's own
// source block included); one plan per length.
#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "calculation/jobs/qvx_fftcalc.h"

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
    // The job reads the block into a buffer with room for the spectrum and
    // windows it there; here the read is the windowing out of the held
    // source into the new buffer.
    rvdBuffer.assign(size_t(2 * (qwLength / 2 + 1)), 0.0);
    vApplyWindow(qwLength, vdSource.data(), rvdBuffer.data(), 3, 0);
    vCalcFFTMagnitudesInPlace(qwLength, rvdBuffer.data(), nullptr, 1);
    rvdBuffer.resize(qwLength / 2);
    rvdValues.swap(rvdBuffer);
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
    // The bare in-place plan, the kind the job's path uses.
    std::vector<double> vdInPlace(size_t(2 * (llLength / 2 + 1)));
    fftw_plan oInPlace = fftw_plan_dft_r2c_1d(int(llLength), vdInPlace.data(),
                                              reinterpret_cast<fftw_complex*>(vdInPlace.data()), FFTW_ESTIMATE);
    vJobPath(vdSource, vdBuffer, vdValues);
    double dBare = 0.0;
    double dBareInPlace = 0.0;
    double dJob = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : roState)
    {
        std::copy(vdSource.begin(), vdSource.end(), vdInPlace.begin());
        const auto tStart = Clock::now();
        fftw_execute(oPlan);
        const auto tBare = Clock::now();
        fftw_execute(oInPlace);
        const auto tInPlace = Clock::now();
        vJobPath(vdSource, vdBuffer, vdValues);
        const auto tEnd = Clock::now();
        dBare += std::chrono::duration<double>(tBare - tStart).count();
        dBareInPlace += std::chrono::duration<double>(tInPlace - tBare).count();
        dJob += std::chrono::duration<double>(tEnd - tInPlace).count();
        roState.SetIterationTime(std::chrono::duration<double>(tEnd - tStart).count());
    }
    fftw_destroy_plan(oPlan);
    fftw_destroy_plan(oInPlace);
    fftw_free(pcOut);
    roState.counters["job_over_bare"] = dBare > 0 ? dJob / dBare : 0.0;
    roState.counters["job_over_bare_inplace"] = dBareInPlace > 0 ? dJob / dBareInPlace : 0.0;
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
BENCHMARK(BM_Ratio)->Arg(1 << 16)->Arg(1 << 20)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
