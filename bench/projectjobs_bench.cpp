// SPDX-License-Identifier: GPL-3.0-or-later
// The project's background jobs on their job thread (started and awaited
// through the job control, as the progress dialog does) beside what they
// wrap: the copy job of one data file against `cp` and `sync` of the same
// file, and the zip job of a project holding that file against the archive
// writer alone on the same items and level. Data files of 64 MiB and
// 1 GiB (16-bit samples of a noisy sine); "peak_rss_mb" is the resident
// peak of the run itself (the kernel's high-water mark is reset first) and
// should be the same at both sizes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "calculation/qvx_jobcontrol.h"
#include "project/qvx_projectjobs.h"
#include "tests/support/qvx_testpaths.h"
#include "project/archive/qvx_zip.h"

namespace {

QString sBenchDir()
{
    return QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/projectjobs");
}

QString sProject(int64_t llMiB)
{
    return sBenchDir() + QStringLiteral("/P%1").arg(llMiB);
}

// Resets the kernel's resident high-water mark of this process.
void vResetPeak()
{
    std::ofstream oFile("/proc/self/clear_refs");
    oFile << "5";
}

double dPeakRssMb()
{
    std::ifstream oFile("/proc/self/status");
    std::string sLine;
    while (std::getline(oFile, sLine)) {
        if (sLine.rfind("VmHWM:", 0) == 0)
            return std::atof(sLine.c_str() + 6) / 1024.0;
    }
    return 0.0;
}

// The project folder P<size>: a project file, a setup and the data file,
// made once per size.
QString sPrepare(int64_t llMiB)
{
    const QString sFolder = sProject(llMiB);
    const QString sData = sFolder + QStringLiteral("/data/p.qvxdat");
    if (QFileInfo(sData).size() == llMiB * 1024 * 1024)
        return sData;
    QDir(sFolder).removeRecursively();
    QDir().mkpath(sFolder + QStringLiteral("/data"));
    QDir().mkpath(sFolder + QStringLiteral("/setups"));
    QFile oProject(sFolder + QStringLiteral("/p.qvxprj"));
    oProject.open(QIODevice::WriteOnly);
    oProject.write(QByteArray("[General]\nProjectFileVersion=5015\n").repeated(20));
    QFile oSetup(sFolder + QStringLiteral("/setups/p.qvxcfg"));
    oSetup.open(QIODevice::WriteOnly);
    oSetup.write(QByteArray("SampleRate=1000000\nChannels=4\n").repeated(200));
    QFile oFile(sData);
    oFile.open(QIODevice::WriteOnly);
    std::vector<int16_t> vnBlock(1 << 20);
    uint32_t uiNoise = 12345;
    int64_t llSample = 0;
    for (int64_t llBlock = 0; llBlock < llMiB / 2; ++llBlock) {
        for (int16_t& rn : vnBlock) {
            uiNoise = uiNoise * 1664525u + 1013904223u;
            rn = int16_t(20000.0 * std::sin(double(llSample++) * 0.001) + double(int(uiNoise >> 24) - 128));
        }
        oFile.write(reinterpret_cast<const char*>(vnBlock.data()), qint64(vnBlock.size() * sizeof(int16_t)));
    }
    return sData;
}

// Runs the job on its job thread and waits, serving events, until its
// thread has ended; then the job control deletes it. The result code.
int32_t lRunJob(QVX_ProjectJobs* poJob)
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    poJob->vSetStartRequest(true);
    poControl->vAddJob(poJob);
    poControl->vStartJobs();
    while (poJob->lGetProgress() < 100 || poJob->bIsRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    const int32_t lResult = poJob->lGetResult();
    poControl->bDeleteJob(poJob->lGetJobId());
    return lResult;
}

void vFinish(benchmark::State& roState, int64_t llMiB)
{
    roState.SetBytesProcessed(roState.iterations() * llMiB * 1024 * 1024);
    roState.counters["peak_rss_mb"] = dPeakRssMb();
}

void BM_CopyJob(benchmark::State& roState)
{
    const QString sData = sPrepare(roState.range(0));
    const QString sTarget = sBenchDir() + QStringLiteral("/copy.qvxdat");
    vResetPeak();
    for (auto _ : roState) {
        auto* poJob = new QVX_ProjectJobs(nullptr);
        poJob->vAddCopy(sData, sTarget);
        if (lRunJob(poJob) != 0)
            roState.SkipWithError("copy job failed");
    }
    vFinish(roState, roState.range(0));
}

// The same bytes with `cp` and `sync` of the copy (the job syncs its copy
// before it renames it over the destination).
void BM_CpSync(benchmark::State& roState)
{
    const QString sData = sPrepare(roState.range(0));
    const QByteArray oTarget = QFile::encodeName(sBenchDir() + QStringLiteral("/cp.qvxdat"));
    const QByteArray oCommand =
        "cp '" + QFile::encodeName(sData) + "' '" + oTarget + "' && sync '" + oTarget + "'";
    vResetPeak();
    for (auto _ : roState) {
        if (std::system(oCommand.constData()) != 0)
            roState.SkipWithError("cp failed");
    }
    vFinish(roState, roState.range(0));
}

void BM_ZipJob(benchmark::State& roState)
{
    sPrepare(roState.range(0));
    const QString sArchive = sBenchDir() + QStringLiteral("/job.qvxprz");
    vResetPeak();
    for (auto _ : roState) {
        auto* poJob = new QVX_ProjectJobs(nullptr);
        poJob->vSetZip(sArchive, sProject(roState.range(0)), true, 0);
        if (lRunJob(poJob) != 0)
            roState.SkipWithError("zip job failed");
    }
    vFinish(roState, roState.range(0));
}

// The writer alone: the same three items at the level of choice 0.
void BM_ZipAlone(benchmark::State& roState)
{
    sPrepare(roState.range(0));
    const QString sFolder = sProject(roState.range(0));
    const QString sArchive = sBenchDir() + QStringLiteral("/alone.qvxprz");
    vResetPeak();
    for (auto _ : roState) {
        Zip oZip;
        if (oZip.create(sArchive, true) != 0 || oZip.addFile(sFolder + QStringLiteral("/p.qvxprj"), 12) != 0
            || oZip.addFolder(sFolder + QStringLiteral("/setups"), 12) != 0
            || oZip.addFolder(sFolder + QStringLiteral("/data"), 12) != 0 || oZip.close() != 0)
            roState.SkipWithError("zip failed");
    }
    vFinish(roState, roState.range(0));
}

}  // namespace

BENCHMARK(BM_CopyJob)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpSync)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipJob)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZipAlone)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    QDir().mkpath(sBenchDir());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QVX_JobControl::vDeleteInstance();
    return 0;
}
