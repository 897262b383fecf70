// SPDX-License-Identifier: GPL-3.0-or-later
// File-channel arithmetic as the display threads use it per point: sample
// index to time on an interpolated analog channel (the display factor comes
// from the settings on every call), and the segment of a sample in a gated
// recording with 10 and 100000 segments. The "allocs" counter counts heap
// allocations inside the timed loops; it must stay 0.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QSettings>

#include <atomic>
#include <cstdlib>
#include <new>

#include "settings/devices/qvx_fileaichannel.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Constant-initialized, so it already counts correctly when static initializers such as the
// BENCHMARK registrations allocate before main.
std::atomic<long> g_lAllocs{0};

constexpr int64_t kSamples = 10000000;

// Runs before the first benchmark. The home directory and QSettings path are set before
// poGetInstance because setPath does not affect QSettings objects that already exist.
void vPrepareSettings()
{
    const QString sHome = QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/filechannel_home");
    QDir().mkpath(sHome);
    qputenv("HOME", sHome.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sHome + QStringLiteral("/config"));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vClearInternalSettings();
    poSettings->vAddInternalSetting(new QVX_InternalSettingInt(17, 4));
    poSettings->vAddInternalSetting(new QVX_InternalSettingInt(21, 16));
}

void BM_SampleTimes(benchmark::State& roState)
{
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetSampleRate(1000000.0);
    oChannel.vSetLen(kSamples);
    oChannel.vSetPostTrigger(kSamples / 2);
    oChannel.vSetTrigPos(kSamples / 2);
    // Read after the channel is set up, so only allocations from here on count; the difference is
    // a total over all iterations.
    const long lBefore = g_lAllocs.load();
    for (auto _ : roState) {
        double dSum = 0.0;
        for (int64_t i = 0; i < kSamples; ++i)
            dSum += oChannel.dGetSampleTime(i);
        // Uses the sum, so the compiler cannot drop the loop.
        benchmark::DoNotOptimize(dSum);
    }
    // From C++17 on the right side is evaluated first, so the map entry that counters[] creates is
    // not counted.
    roState.counters["allocs"] = static_cast<double>(g_lAllocs.load() - lBefore);
    roState.SetItemsProcessed(roState.iterations() * kSamples);
}
BENCHMARK(BM_SampleTimes)->Unit(benchmark::kMillisecond);

void BM_SegmentOfSample(benchmark::State& roState)
{
    const int64_t qwSegments = roState.range(0);
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetFlags(4);
    oChannel.vSetSampleRate(1000000.0);
    for (int64_t i = 0; i < qwSegments; ++i)
        oChannel.vAddSegmentInfo(i * 1000, 900, 0, 0, i * 1000.0);
    // One step of 1000 samples for each segment added above.
    const int64_t qwSpan = qwSegments * 1000;
    const long lBefore = g_lAllocs.load();
    int64_t qwSample = 0;
    for (auto _ : roState) {
        // 7919 shares no factor with either span, so every sample index comes up before one
        // repeats. With 10 segments the span is 10000 and the samples run 7919, 5838, 3757,
        // changing the segment on each call.
        qwSample = (qwSample + 7919) % qwSpan;
        benchmark::DoNotOptimize(oChannel.dwGetSegmentOfSample(qwSample));
    }
    roState.counters["allocs"] = static_cast<double>(g_lAllocs.load() - lBefore);
}
BENCHMARK(BM_SegmentOfSample)->Arg(10)->Arg(100000);

}  // namespace

// Replaces the global operator new for the whole program; the default new[] and nothrow forms end
// here too, while direct malloc calls do not.
void* operator new(std::size_t uSize)
{
    // Relaxed order is enough: only the count matters, and no other data is published through it.
    g_lAllocs.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so a zero size asks for
    // one byte.
    if (void* pv = std::malloc(uSize ? uSize : 1))
        return pv;
    throw std::bad_alloc();
}

// Has to be replaced together with operator new, since the memory comes from malloc.
void operator delete(void* pv) noexcept
{
    std::free(pv);
}

// The sized form, which compilers may call when the type is known; free needs no size.
void operator delete(void* pv, std::size_t) noexcept
{
    std::free(pv);
}

int main(int argc, char** argv)
{
    vPrepareSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Comes after the runs, when the channels local to each benchmark are gone.
    QVX_Settings::vDeleteInstance();
    return 0;
}
