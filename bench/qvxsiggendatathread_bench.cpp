// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's data path: two analog channels of 2^24 samples
// generated through the signal-generator data thread (file creation,
// channel records, generation, file information, wake-up and suspension)
// and through a bare QVXFile_dwGenerateData on a file prepared the same
// way. The two should stay within about 10 % of each other: the thread adds
// only per-job bookkeeping to the engine's work.
// BM_EasyGenerator runs the easy generator's Start path for its two default
// pages on the demo generator (the rate and memory search against the card's
// clock, the channels and records, the thread's pass) at the base
// frequencies that give the largest memory size its search reaches and a
// quarter of it; "ratio_to_bare" is its time over a bare generation of the
// same records into a file prepared the same way (target at most 1.1),
// "rss_over_data_mib" the resident size after the pass less the generated
// data the engine holds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "tests/support/qvx_testpaths.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int64_t kSamples = int64_t{1} << 24;
constexpr uint32_t kDemoGenerator = 100001;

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

int64_t llResidentKiB()
{
    long lPages = 0, lResident = 0;
    if (FILE* pf = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pf);
    }
    return static_cast<int64_t>(lResident) * sysconf(_SC_PAGESIZE) / 1024;
}

// The bare engine generation of the thread's records into a file prepared
// as the thread prepares it; false when the engine refused.
bool bBareGeneration(const std::vector<QVX_Channel*>& vpoChannels, const QVector<uint32_t>& vdwCodes,
                     const QVector<const void*>& vpvRecords, uint64_t qwBytes)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVX_File* poFile = poSettings->poGetFileStorage(QStringLiteral("benchgenerate"), 0);
    oAccess.closeFile(poFile);
    poFile->poGetFormatSettings()->qwReserveBytes = qwBytes;
    uint32_t dwResult = oAccess.createFile(poFile);
    poFile->poGetFormatSettings()->qwReserveBytes = 0;
    if (dwResult != 0) {
        // As the thread does when the engine's memory cannot hold the job.
        poFile = poSettings->poGetFileStorage(QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/benchgenerate.qvxdat"),
                                              1);
        oAccess.closeFile(poFile);
        dwResult = oAccess.createFile(poFile);
    }
    for (size_t j = 0; dwResult == 0 && j < vpoChannels.size(); ++j) {
        QVX_FileChannel* po = vpoChannels[j]->poGetFileChannel();
        dwResult = oAccess.writeChannelInfo(po->oGetChInfo(), po->dwGetType(), static_cast<int32_t>(j), poFile);
    }
    if (dwResult == 0)
        dwResult = QVXFile_dwGenerateData(poSettings->poGetEngine(), poFile->hGetHandle(), vdwCodes.constData(),
                                          vpvRecords.constData());
    oAccess.closeFile(poFile);
    return dwResult == 0;
}

// Argument: the base frequency in Hz.
void BM_EasyGenerator(benchmark::State& roState)
{
    using Clock = std::chrono::steady_clock;
    QVX_DlgSignalGenerator* poDlg = QVX_DlgSignalGenerator::poGetInstance();
    poDlg->findChild<QVX_ClockComboSpinBox*>(QStringLiteral("poClkComboSpinBoxBase"))
        ->slSetClockValue(static_cast<double>(roState.range(0)));
    QVX_SignalGeneratorDataThread* poThread = poDlg->poGetDataThread();
    QVX_SettingMem* poMem = QVX_Settings::poGetInstance()->poGetMemSetting(0);
    QEventLoop oLoop;
    QObject::connect(poThread, &QVX_SignalGeneratorDataThread::sigThreadSuspends, &oLoop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    double dFull = 0.0, dBare = 0.0, dRssAfterPass = 0.0;
    int64_t llMem = 0;
    for (auto _ : roState) {
        const auto tStart = Clock::now();
        poThread->clearTexts();
        if (!poDlg->bGenerateData()) {
            roState.SkipWithError("the easy generator refused the base frequency");
            break;
        }
        llMem = poMem->llMemSize;
        // The records as the engine gets them, kept for the bare run.
        const QVector<uint32_t> vdwCodes = poThread->vdwGetJobCodes(0);
        const QVector<void*> vpvRecords = poThread->vpvGetJobRecords(0);
        const ST_QVXE_GENSINE stSine = *static_cast<const ST_QVXE_GENSINE*>(vpvRecords.at(0));
        const ST_QVXE_GENRECT stRect = *static_cast<const ST_QVXE_GENRECT*>(vpvRecords.at(1));
        const auto tCopied = Clock::now();
        poThread->startWork();
        oLoop.exec();
        const auto tGenerated = Clock::now();
        // The generated file goes first, so that the bare run finds the
        // engine's memory as the thread found it.
        const int64_t llHeldKiB = llResidentKiB();
        if (QVX_File* poDone = QVX_Settings::poGetInstance()->poFindFileStorage(QStringLiteral("easygenerator0")))
            g_poInterface->closeFile(poDone);
        dRssAfterPass = static_cast<double>(llHeldKiB) / 1024.0;
        if (!bBareGeneration(poDlg->voGetGeneratedChannels(), vdwCodes, {&stSine, &stRect},
                             static_cast<uint64_t>(llMem) * 2 * 2)) {
            roState.SkipWithError("the engine refused the bare generation");
            break;
        }
        const auto tBare = Clock::now();
        const double dThis = std::chrono::duration<double>((tCopied - tStart) + (tGenerated - tCopied)).count();
        dFull += dThis;
        dBare += std::chrono::duration<double>(tBare - tGenerated).count();
        roState.SetIterationTime(dThis);
    }
    poThread->clearTexts();
    const double dDataMiB = static_cast<double>(llMem) * 2 * 2 / (1024.0 * 1024.0);
    roState.counters["memsize"] = static_cast<double>(llMem);
    roState.counters["ratio_to_bare"] = dBare > 0.0 ? dFull / dBare : 0.0;
    roState.counters["data_mib"] = dDataMiB;
    roState.counters["rss_over_data_mib"] = dRssAfterPass - dDataMiB;
    roState.SetItemsProcessed(roState.iterations() * 2 * llMem);
}
// The memory sizes the search gives depend on the rates the card takes: on
// the demo generator 1500 Hz gives the largest seen (21333248 samples) and
// 3000 Hz a quarter of it.
BENCHMARK(BM_EasyGenerator)->Arg(3000)->Arg(1500)->Unit(benchmark::kMillisecond)->UseManualTime();

// The easy generator from its first opening to shown on the demo generator:
// construction (pages, the thread object), show and the first exposure, as
// the main window's menu entry opens it. Target at most 100 ms.
void BM_EasyGeneratorOpen(benchmark::State& roState)
{
    using Clock = std::chrono::steady_clock;
    delete static_cast<QObject*>(QVX_DlgSignalGenerator::poGetExistingInstance());
    for (auto _ : roState) {
        const auto tStart = Clock::now();
        QVX_DlgSignalGenerator* poDlg = QVX_DlgSignalGenerator::poGetInstance();
        poDlg->show();
        while (!poDlg->windowHandle() || !poDlg->windowHandle()->isExposed())
            QCoreApplication::processEvents();
        roState.SetIterationTime(std::chrono::duration<double>(Clock::now() - tStart).count());
        delete static_cast<QObject*>(poDlg);
    }
}
BENCHMARK(BM_EasyGeneratorOpen)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    const QString sHome = QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/siggen_home");
    QDir().mkpath(sHome + QStringLiteral("/.krvm_drv"));
    qputenv("HOME", sHome.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sHome + QStringLiteral("/config"));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_JobControl::vRegisterAsJobHost();
    g_poInterface = new QVX_Interface(poSettings);
    g_poControl = new QVX_Control(poSettings, g_poInterface);
    poSettings->vSetShowStartDlg(false);
    if (g_poControl->selectHardwareAtStart({kDemoGenerator}, false) != 0)
        return 1;
    // The easy generator writes its settings to the card as the main window
    // wires it: direct calls, the clock read back when they return.
    QVX_DlgSignalGenerator* poGenerator = QVX_DlgSignalGenerator::poGetInstance();
    QObject::connect(poGenerator, &QVX_DlgSignalGenerator::sigHWSettingsChanged, g_poControl,
                     &QVX_Control::slSetupChMasks);
    QObject::connect(poGenerator, &QVX_DlgSignalGenerator::sigHWSettingsChanged, g_poControl,
                     &QVX_Control::slSetupClock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete static_cast<QObject*>(QVX_DlgSignalGenerator::poGetExistingInstance());
    for (const QString& sName : {QStringLiteral("easygenerator0"), QStringLiteral("benchgenerate")})
        if (QVX_File* poFile = poSettings->poFindFileStorage(sName))
            g_poInterface->closeFile(poFile);
    g_poInterface->closeHardware();
    delete g_poControl;
    delete g_poInterface;
    QVX_Settings::vDeleteInstance();
    return 0;
}
