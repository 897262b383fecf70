// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's data path: two analog channels of 2^24 samples
// generated through the signal-generator data thread (file creation,
// channel records, generation, file information, wake-up and suspension)
// and through a bare QVXFile_dwGenerateData on a file prepared the same
// way. The two should stay within about 10 % of each other: the thread adds
// only per-job bookkeeping to the engine's work.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "settings/qvx_settings.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "tests/support/qvx_testpaths.h"

namespace {

constexpr int64_t kSamples = int64_t{1} << 24;
constexpr uint32_t kDemoDigitizer = 100000;

QVX_Interface* g_poInterface = nullptr;
QVX_Control* g_poControl = nullptr;

void vPrepareChannel(QVX_FileAIChannel& roChannel, const QString& sName)
{
    roChannel.vSetName(sName);
    roChannel.vSetLen(kSamples);
    roChannel.vSetSampleRate(1e6);
    roChannel.vSetResolution(16);
}

const ST_QVXE_GENSINE g_stSine{64, 0.0, 8000, -8000, 0};
const ST_QVXE_GENSAWTOOTH g_stSaw{32, 0.0, 4000, -4000, 1, 0};

void BM_ThroughThread(benchmark::State& roState)
{
    QVX_FileAIChannel oA(0), oB(1);
    vPrepareChannel(oA, "BenchA");
    vPrepareChannel(oB, "BenchB");
    QVX_SignalGeneratorDataThread oThread;
    QEventLoop oLoop;
    QObject::connect(&oThread, &QVX_SignalGeneratorDataThread::sigThreadSuspends, &oLoop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    oThread.startWork();  // the first pass has no jobs
    oLoop.exec();
    for (auto _ : roState) {
        oThread.clearTexts();
        oThread.roGetJobChannels().append(QVector<QVX_Channel*>{&oA, &oB});
        oThread.vAddWaveforms({{QVXE_GEN_SINE, new ST_QVXE_GENSINE(g_stSine)},
                               {QVXE_GEN_SAWTOOTH, new ST_QVXE_GENSAWTOOTH(g_stSaw)}});
        oThread.startWork();
        oLoop.exec();
    }
    oThread.quitThread();
    oThread.wait();
    if (QVX_File* poFile = QVX_Settings::poGetInstance()->poFindFileStorage(QStringLiteral("easygenerator0")))
        g_poInterface->closeFile(poFile);
    roState.SetItemsProcessed(roState.iterations() * 2 * kSamples);
}
BENCHMARK(BM_ThroughThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareGenerate(benchmark::State& roState)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_FileAIChannel oA(0), oB(1);
    vPrepareChannel(oA, "BenchA");
    vPrepareChannel(oB, "BenchB");
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVX_File* poFile = poSettings->poGetFileStorage(QStringLiteral("benchgenerate"), 0);
    const uint32_t adwCodes[2] = {QVXE_GEN_SINE, QVXE_GEN_SAWTOOTH};
    const void* apvParams[2] = {&g_stSine, &g_stSaw};
    for (auto _ : roState) {
        oAccess.closeFile(poFile);
        poFile->poGetFormatSettings()->qwReserveBytes = static_cast<uint64_t>(2 * kSamples * 2);
        uint32_t dwResult = oAccess.createFile(poFile);
        poFile->poGetFormatSettings()->qwReserveBytes = 0;
        if (dwResult == 0)
            dwResult = oAccess.writeChannelInfo(oA.oGetChInfo(), oA.dwGetType(), 0, poFile);
        if (dwResult == 0)
            dwResult = oAccess.writeChannelInfo(oB.oGetChInfo(), oB.dwGetType(), 1, poFile);
        if (dwResult == 0)
            dwResult = QVXFile_dwGenerateData(poSettings->poGetEngine(), poFile->hGetHandle(), adwCodes, apvParams);
        if (dwResult != 0) {
            roState.SkipWithError("the engine refused the file");
            break;
        }
    }
    oAccess.closeFile(poFile);
    roState.SetItemsProcessed(roState.iterations() * 2 * kSamples);
}
BENCHMARK(BM_BareGenerate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const QString sHome = QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/siggen_home");
    QDir().mkpath(sHome + QStringLiteral("/.krvm_drv"));
    qputenv("HOME", sHome.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    QCoreApplication oApp(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sHome + QStringLiteral("/config"));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    g_poInterface = new QVX_Interface(poSettings);
    g_poControl = new QVX_Control(poSettings, g_poInterface);
    poSettings->vSetShowStartDlg(false);
    if (g_poControl->selectHardwareAtStart({kDemoDigitizer}, false) != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_poInterface->closeHardware();
    delete g_poControl;
    delete g_poInterface;
    QVX_Settings::vDeleteInstance();
    return 0;
}
