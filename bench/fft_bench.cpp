// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT job's numeric path per source against a bare FFTW plan. "Job"
// runs what the job does with the blocks the engine hands it (16-bit codes,
// 512 Ki samples a block): each block turned into volts and windowed
// (Hanning, amplitude correction) as it is read into a buffer with room for
// the spectrum, the padding zeroed, the RMS-normalised transform in place
// with the magnitudes (plan cache included), and the dBFS conversion of the
// N/2 values with their range. Reading the blocks from the engine and
// writing the result file are not part of it. "Bare" executes one FFTW r2c
// plan of the same length, in place (the job's kind) and out of place, on
// the same data. All plans are made before the timing. Logged: the job's
// time as a ratio to the bare plans of the same length, at the lengths the
// job transforms (powers of two), the plans kept after all repetitions
// (one per length, not growing), and the peak resident size per transform
// point from 2^16 to 2^22 (which should stay about the same). Never
// asserted. Figures: bench/README.md.
#include <benchmark/benchmark.h>

#include <fftw3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "calculation/jobs/qvx_fftcalc.h"

namespace {
// The codes of a block the engine hands over, a 16-bit card's.
std::vector<int16_t> vnSignal(int64_t llLength)
{
    std::vector<int16_t> vn(static_cast<size_t>(llLength));
    for (int64_t i = 0; i < llLength; ++i)
        vn[size_t(i)] = int16_t(std::lround(22000.0 * std::sin(0.001 * double(i)) + 37.0 * double(i % 13)));
    return vn;
}

// Their volts, the input of the bare plans.
std::vector<double> vdVolts(const std::vector<int16_t>& rvnCodes)
{
    std::vector<double> vd(rvnCodes.size());
    for (size_t i = 0; i < vd.size(); ++i)
        vd[i] = rvnCodes[i] / 32767.0;
    return vd;
}

double dPeakRssBytes()
{
    rusage oUsage{};
    getrusage(RUSAGE_SELF, &oUsage);
    return double(oUsage.ru_maxrss) * 1024.0;
}

constexpr uint64_t kEngineBlock = 512 * 1024;

// The job's path on one source: what it allocates and computes.
void vJobPath(const std::vector<int16_t>& rvnSource, FFTValues& rvdBuffer, FFTValues& rvdValues)
{
    const uint64_t qwLength = rvnSource.size();
    rvdBuffer.resize(size_t(2 * (qwLength / 2 + 1)));
    for (uint64_t qwPos = 0; qwPos < qwLength; qwPos += kEngineBlock)
    {
        const uint64_t qwTake = std::min(kEngineBlock, qwLength - qwPos);
        vWindowRawSamples(qwLength, qwPos, qwTake, rvnSource.data() + qwPos, 0.0, 1.0 / 32767.0,
                          rvdBuffer.data() + qwPos, 3, 0);
    }
    std::fill(rvdBuffer.begin() + int64_t(qwLength), rvdBuffer.end(), 0.0);
    vCalcFFTMagnitudesInPlace(qwLength, rvdBuffer.data(), nullptr, 1);
    rvdBuffer.resize(qwLength / 2);
    rvdValues.swap(rvdBuffer);
    const FFTValueRange oRange =
        oConvertFFTValues(rvdValues.size(), rvdValues.data(), kFFTUnitDBFS, 1e6, 1.0, qwLength, 0.0, -200.0);
    benchmark::DoNotOptimize(oRange.dMax);
}

void BM_Bare(benchmark::State& roState)
{
    const int64_t llLength = roState.range(0);
    std::vector<double> vdIn = vdVolts(vnSignal(llLength));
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
    const std::vector<int16_t> vnSource = vnSignal(llLength);
    FFTValues vdBuffer;
    FFTValues vdValues;
    // The plan of this length is made here, outside the timing.
    vJobPath(vnSource, vdBuffer, vdValues);
    const size_t nPlans = nFFTPlanCacheSize();
    for (auto _ : roState)
    {
        vJobPath(vnSource, vdBuffer, vdValues);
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
    const std::vector<int16_t> vnSource = vnSignal(llLength);
    const std::vector<double> vdSource = vdVolts(vnSource);
    std::vector<double> vdIn = vdSource;
    FFTValues vdBuffer;
    FFTValues vdValues;
    auto* pcOut = fftw_alloc_complex(size_t(llLength / 2 + 1));
    fftw_plan oPlan = fftw_plan_dft_r2c_1d(int(llLength), vdIn.data(), pcOut, FFTW_ESTIMATE);
    // The bare in-place plan, the kind the job's path uses.
    std::vector<double> vdInPlace(size_t(2 * (llLength / 2 + 1)));
    fftw_plan oInPlace = fftw_plan_dft_r2c_1d(int(llLength), vdInPlace.data(),
                                              reinterpret_cast<fftw_complex*>(vdInPlace.data()), FFTW_ESTIMATE);
    vJobPath(vnSource, vdBuffer, vdValues);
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
        vJobPath(vnSource, vdBuffer, vdValues);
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
// It holds the benchmark's own source block (2 bytes a point) as well.
void BM_PeakMemory(benchmark::State& roState)
{
    const int64_t llLength = roState.range(0);
    // The process before any transform: libraries and the benchmark.
    static const double s_dBaseline = dPeakRssBytes();
    for (auto _ : roState)
    {
        const std::vector<int16_t> vnSource = vnSignal(llLength);
        FFTValues vdBuffer;
        FFTValues vdValues;
        vJobPath(vnSource, vdBuffer, vdValues);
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
BENCHMARK(BM_Job)->Arg(1 << 16)->Arg(1 << 20)->Arg(1 << 23)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)
    ->Arg(1 << 16)
    ->Arg(1 << 19)
    ->Arg(1 << 20)
    ->Arg(1 << 23)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
