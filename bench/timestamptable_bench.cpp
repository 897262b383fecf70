// SPDX-License-Identifier: GPL-3.0-or-later
// The timestamp table's rebuild over one data storage of 100000 segments
// (the group's difference statistics walk every trigger time) against a bare
// loop that reads the same segment records and keeps the same minimum,
// maximum and sum. "ratio_to_bare" is the rebuild's time over the loop's;
// "rss_growth_kib" the resident growth over all rebuilds, which must not grow
// with the segment count (the model keeps nothing per row).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

#include <sys/resource.h>

#include <algorithm>
#include <cfloat>

#include "dialogs/panels/timestamptreemodel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

namespace {

long lPeakRssKiB()
{
    struct rusage stUsage {};
    getrusage(RUSAGE_SELF, &stUsage);
    return stUsage.ru_maxrss;
}

void BM_TimestampRebuild(benchmark::State& roState)
{
    const uint32_t dwSegments = static_cast<uint32_t>(roState.range(0));
    QVX_File oFile(1, QStringLiteral("/bench/segments.qvxdat"), 1);
    oFile.vSetOpen(true);
    auto* poChannel = new QVX_FileAIChannel(0);
    poChannel->vSetSourceText(QStringLiteral("Quaz.4440-x8 SN1 Ch0"));
    poChannel->vSetSampleRate(1000000.0);
    poChannel->vSetSegmentSize(1000);
    poChannel->vSetFlags(32);
    for (uint32_t i = 0; i < dwSegments; ++i)
        poChannel->vAddSegmentInfo(1000 * int64_t(i), 1000, 0, 0x100, 1500.0 * i);
    poChannel->vSetLen(1000 * int64_t(dwSegments));
    poChannel->vSetFile(&oFile);
    oFile.voGetChannels().append(poChannel);

    TimestampTreeModel oModel;
    oModel.vSetFiles({&oFile});
    const long lBefore = lPeakRssKiB();
    double dModelNs = 0.0;
    double dBareNs = 0.0;
    QElapsedTimer oClock;
    for (auto _ : roState) {
        oClock.start();
        oModel.vSetFiles({&oFile});
        dModelNs += double(oClock.nsecsElapsed());
        benchmark::DoNotOptimize(oModel.rowCount(oModel.index(0, 0)));

        oClock.start();
        double dSum = 0.0, dMin = DBL_MAX, dMax = -DBL_MAX;
        double dPrev = poChannel->dGetSegmentTrigTime(0);
        const uint32_t n = poChannel->dwGetNumSegments();
        for (uint32_t i = 1; i < n; ++i) {
            const double dNow = poChannel->dGetSegmentTrigTime(i);
            const double d = dNow - dPrev;
            dPrev = dNow;
            dSum += d;
            dMin = std::min(dMin, d);
            dMax = std::max(dMax, d);
        }
        benchmark::DoNotOptimize(dSum + dMin + dMax);
        dBareNs += double(oClock.nsecsElapsed());
    }
    roState.counters["ratio_to_bare"] = dBareNs > 0.0 ? dModelNs / dBareNs : 0.0;
    roState.counters["rebuild_us"] = dModelNs / 1000.0 / double(roState.iterations());
    roState.counters["rss_growth_kib"] = double(lPeakRssKiB() - lBefore);
    oFile.voGetChannels().clear();
    delete poChannel;
}
BENCHMARK(BM_TimestampRebuild)->Arg(1000)->Arg(100000);

}  // namespace

int main(int argc, char** argv)
{
    const QString sHome = QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/timestamptable_home");
    QDir().mkpath(sHome);
    qputenv("HOME", sHome.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sHome + QStringLiteral("/config"));
    QCoreApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QVX_Settings::vDeleteInstance();
    return 0;
}
