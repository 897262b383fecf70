// SPDX-License-Identifier: GPL-3.0-or-later
// The export as the main window's export commands run it, against the
// engine's writer alone on the same source: four 16-bit channels of a
// native file (256 MiB and 512 MiB of samples, written once by the
// engine's generator) exported over their whole length to pure binary,
// WAVE and MAT. BM_WriterAlone opens the target with the option word the
// export starter puts into its record and runs QVXFile_dwSaveCut;
// BM_DialogExport opens the export dialog over the four channels, chooses
// the option, presses OK (the dialog stores the word in the settings),
// then starts the format's export starter with the stored word and runs
// the job on its job thread to its end. Logged, never asserted: MB/s of
// sample bytes, "ratio" (the dialog's export over the writer alone run
// just before it, same format and size) and "rss_growth_MiB" (the resident
// peak during the run over the size before it; flat as the size doubles).
// BM_DialogOpen times the dialog over four demo channels from its
// construction to shown and exposed ("ms_to_shown", aim within 100 ms).
// Scratch files go to build/benchtmp/exportdialog; `--benchmark_filter=MiB:256`
// keeps to the small source.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QWindow>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "calculation/jobs/qvx_exportjob.h"
#include "calculation/qvx_calculationdata.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "dialogs/storage/qvx_exportformatstack.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "interface/qvx_interface.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

namespace {

constexpr uint32_t kChannels = 4;

QString sDir()
{
    return QString(QVX_BENCH_DIR) + "/exportdialog";
}

double dRssMiB()
{
    long lPages = 0, lResident = 0;
    if (FILE* pf = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pf);
    }
    return double(lResident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The resident peak while it lives, sampled every 5 ms on a thread of its own.
class RssWatch
{
public:
    RssWatch() : m_dStart(dRssMiB()), m_dPeak(m_dStart)
    {
        m_oThread = std::thread([this] {
            while (!m_bStop.load()) {
                const double d = dRssMiB();
                double dPeak = m_dPeak.load();
                while (d > dPeak && !m_dPeak.compare_exchange_weak(dPeak, d)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    double dGrowth()
    {
        m_bStop = true;
        if (m_oThread.joinable())
            m_oThread.join();
        return m_dPeak.load() - m_dStart;
    }
    ~RssWatch() { dGrowth(); }

private:
    double m_dStart;
    std::atomic<double> m_dPeak;
    std::atomic<bool> m_bStop{false};
    std::thread m_oThread;
};

// The demo digitizer's engine with the settings, the engine interface and
// the acquisition control whose starters the export commands call.
struct Stage {
    QVX_Settings* poSettings = nullptr;
    QVX_Interface* poInterface = nullptr;
    QVX_Control* poControl = nullptr;
    std::unique_ptr<QVX_CalculationData> poCalcData;
    bool bReady = false;

    Stage()
    {
        QDir().mkpath(sDir() + "/.krvm_drv");
        qputenv("HOME", sDir().toLocal8Bit());
        qputenv("QVX_KRVM_SIM_PACING", "0");
        poSettings = QVX_Settings::poGetInstance();
        QVX_JobControl::vRegisterAsJobHost();
        poInterface = new QVX_Interface(poSettings);
        poControl = new QVX_Control(poSettings, poInterface);
        poSettings->vSetShowStartDlg(false);
        bReady = poControl->selectHardwareAtStart({100000}, false) == 0;
        poCalcData = std::make_unique<QVX_CalculationData>(poSettings);
    }
};

Stage& roStage()
{
    static Stage s_oStage;
    return s_oStage;
}

// One native file of llMiB MiB of four sine channels, open for reading,
// with a file channel over each.
struct Source {
    std::unique_ptr<QVX_File> poFile;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoChannels;
    int64_t llSamples = 0;
    bool bReady = false;

    explicit Source(int64_t llMiB)
    {
        QVXE_HANDLE hEngine = roStage().poSettings->poGetEngine();
        llSamples = llMiB * 1024 * 1024 / (2 * kChannels);
        const QString sPath = sDir() + QString("/source_%1.qvxdat").arg(llMiB);
        QVX_DataAccessInterface oAccess(hEngine);
        {
            QVX_File oWriter(0, sPath, QVX_File::kFormatNative);
            if (oAccess.openFile(&oWriter, 6) != 0)
                return;
            std::vector<uint32_t> vdwCodes(kChannels, QVXE_GEN_SINE);
            std::vector<ST_QVXE_GENSINE> vst;
            for (uint32_t c = 0; c < kChannels; ++c) {
                QVX_FileAIChannel oChannel(0);
                oChannel.vSetName(QStringLiteral("Ch%1").arg(c));
                oChannel.vSetLen(llSamples);
                oChannel.vSetPostTrigger(llSamples);
                oChannel.vSetSampleRate(1e6);
                oChannel.vSetResolution(16);
                oChannel.vSetMaxRawValue(32767);
                oChannel.vSetRangeMin(-1000);
                oChannel.vSetRangeMax(1000);
                if (oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), int32_t(c), &oWriter) != 0)
                    return;
                vst.push_back({1000 + c, 0.0, 20000, -20000, 0});
            }
            std::vector<const void*> vpv;
            for (const ST_QVXE_GENSINE& r : vst)
                vpv.push_back(&r);
            if (QVXFile_dwGenerateData(hEngine, oWriter.hGetHandle(), vdwCodes.data(), vpv.data()) != 0 ||
                oAccess.closeFile(&oWriter) != 0)
                return;
        }
        poFile = std::make_unique<QVX_File>(0, sPath, QVX_File::kFormatNative);
        if (oAccess.openFileForReading(poFile.get()) != 0)
            return;
        for (uint32_t c = 0; c < kChannels; ++c) {
            auto po = std::make_unique<QVX_FileAIChannel>(int32_t(300 + c));
            po->vSetName(QStringLiteral("Ch%1").arg(c));
            po->vSetFile(poFile.get());
            po->vSetIndexInFile(int32_t(c));
            po->vSetLen(llSamples);
            po->vSetPostTrigger(llSamples);
            po->vSetSampleRate(1e6);
            po->vSetResolution(16);
            po->vSetDataValid(true, false);
            vpoChannels.push_back(std::move(po));
        }
        bReady = true;
    }
    std::vector<QVX_Channel*> voChannels() const
    {
        std::vector<QVX_Channel*> vo;
        for (const auto& rpo : vpoChannels)
            vo.push_back(rpo.get());
        return vo;
    }
};

Source& roSource(int64_t llMiB)
{
    static std::map<int64_t, std::unique_ptr<Source>> s_oSources;
    auto& rpo = s_oSources[llMiB];
    if (!rpo)
        rpo = std::make_unique<Source>(llMiB);
    return *rpo;
}

// The formats, their option as the dialog offers it and the word it stores
// for that option; the record's word the starter fills.
struct Format {
    int32_t lFormat;
    const char* pszCombo;
    const char* pszChoice;
    int lWord;
};
const Format kFormats[] = {{QVX_File::kFormatBinary, "poBinaryDataOrgComboBox", "Linear", 2},
                           {QVX_File::kFormatWave, "poWaveDataOrgComboBox", "Linear", 2},
                           {QVX_File::kFormatMat, "poComboBoxMatlabDataFormat", "RAW", 0}};
constexpr uint32_t kLinear = QVXE_SORTING_LINEAR;
constexpr uint32_t kMatRaw = QVXE_MAT_Y_RAW | QVXE_MAT_UNIT_MILLIVOLT;

QString sTarget(const Format& ro)
{
    return sDir() + "/target" + QVX_Settings::sGetFormatExtension(ro.lFormat);
}

void vRemoveTargets()
{
    for (const QString& s : QDir(sDir()).entryList({"target*"}, QDir::Files))
        QFile::remove(sDir() + "/" + s);
}

std::map<std::pair<int, int64_t>, double>& roWriterSeconds()
{
    static std::map<std::pair<int, int64_t>, double> s_o;
    return s_o;
}

void vFinish(benchmark::State& roState, int64_t llMiB, double dSeconds, double dGrowth)
{
    roState.counters["MB/s"] = double(llMiB) * 1.048576 / dSeconds;
    roState.counters["rss_growth_MiB"] = dGrowth;
}

void BM_WriterAlone(benchmark::State& roState)
{
    const Format& roFormat = kFormats[roState.range(0)];
    const int64_t llMiB = roState.range(1);
    Source& roSrc = roSource(llMiB);
    if (!roStage().bReady || !roSrc.bReady) {
        roState.SkipWithError("no source");
        return;
    }
    QVXE_HANDLE hEngine = roStage().poSettings->poGetEngine();
    double dSeconds = 0, dGrowth = 0;
    for (auto _ : roState) {
        vRemoveTargets();
        QVX_File oTarget(0, sTarget(roFormat), roFormat.lFormat);
        if (ST_QVXE_OPENPARAM* poBlock = oTarget.poGetFormatSettings())
            poBlock->adwFormat[roFormat.lWord] = roFormat.lFormat == QVX_File::kFormatMat ? kMatRaw : kLinear;
        QVX_DataAccessInterface oAccess(hEngine);
        const std::vector<QVX_Channel*> vo = roSrc.voChannels();
        QVX_ExportJob oRequest(1, 2, roSrc.poFile.get(), nullptr, vo, 0, roSrc.llSamples, false);
        uint32_t adw[QVX_ExportJob::kRequestWords];
        oRequest.vBuildRequest(adw);
        RssWatch oWatch;
        const auto t0 = std::chrono::steady_clock::now();
        uint32_t dwErr = oAccess.openFile(&oTarget, 6);
        if (!dwErr)
            dwErr = QVXFile_dwSaveCut(hEngine, roSrc.poFile->hGetHandle(), oTarget.hGetHandle(), adw);
        const uint32_t dwClose = oAccess.closeFile(&oTarget);
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        dGrowth = oWatch.dGrowth();
        if (dwErr || dwClose) {
            roState.SkipWithError("the writer failed");
            return;
        }
    }
    vRemoveTargets();
    roWriterSeconds()[{int(roState.range(0)), llMiB}] = dSeconds;
    vFinish(roState, llMiB, dSeconds, dGrowth);
}

void BM_DialogExport(benchmark::State& roState)
{
    const Format& roFormat = kFormats[roState.range(0)];
    const int64_t llMiB = roState.range(1);
    Source& roSrc = roSource(llMiB);
    if (!roStage().bReady || !roSrc.bReady) {
        roState.SkipWithError("no source");
        return;
    }
    QVX_Settings* poSettings = roStage().poSettings;
    QVX_Control* poControl = roStage().poControl;
    double dSeconds = 0, dGrowth = 0;
    for (auto _ : roState) {
        vRemoveTargets();
        QString sPath = sTarget(roFormat);
        std::vector<QVX_Channel*> voChannels = roSrc.voChannels();
        QList<QVX_BaseDisplay*> loDisplays;
        {
            QVX_DlgExportChannel oDialog(roFormat.lFormat, &sPath, &voChannels, &loDisplays,
                                         roStage().poCalcData.get());
            oDialog.show();
            auto* poCombo = oDialog.findChild<QComboBox*>(roFormat.pszCombo);
            poCombo->setCurrentIndex(poCombo->findText(roFormat.pszChoice));
            oDialog.poLengthComboBox->setCurrentIndex(oDialog.poLengthComboBox->findText("Complete signal"));
            oDialog.poButtonBox->button(QDialogButtonBox::Ok)->click();
            if (oDialog.result() != QDialog::Accepted || oDialog.llGetLength() != roSrc.llSamples) {
                roState.SkipWithError("the dialog did not accept the whole signal");
                return;
            }
        }
        const QVX_Settings::ExportSettings& ro = poSettings->m_oExport;
        RssWatch oWatch;
        const auto t0 = std::chrono::steady_clock::now();
        QVX_ExportJob* poJob = nullptr;
        uint32_t dwErr = 1;
        if (roFormat.lFormat == QVX_File::kFormatBinary)
            dwErr = poControl->startPureBinaryExportJob(sPath, &voChannels, 0, roSrc.llSamples, false, &poJob,
                                                        ro.dwBinaryFormat);
        else if (roFormat.lFormat == QVX_File::kFormatWave)
            dwErr = poControl->startWaveExportJob(sPath, &voChannels, 0, roSrc.llSamples, false, &poJob,
                                                  ro.dwWaveFormat);
        else
            dwErr = poControl->startMatlabExportJob(sPath, &voChannels, 0, roSrc.llSamples, false, &poJob,
                                                    ro.dwMatlabSetMask);
        if (dwErr || !poJob) {
            roState.SkipWithError("the export was refused");
            return;
        }
        QVX_JobControl::poGetInstance()->vStartJobs();
        // The GUI thread idles as under the progress dialog, which polls.
        while (!poJob->bIsExportDone() || poJob->bIsRunning()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        dGrowth = oWatch.dGrowth();
        const bool bOk = poJob->bIsSucceeded();
        QVX_JobControl::poGetInstance()->bDeleteJob(poJob->lGetJobId());
        if (!bOk) {
            roState.SkipWithError("the export failed");
            return;
        }
    }
    vRemoveTargets();
    vFinish(roState, llMiB, dSeconds, dGrowth);
    const double dWriter = roWriterSeconds()[{int(roState.range(0)), llMiB}];
    if (dWriter > 0)
        roState.counters["ratio"] = dSeconds / dWriter;
}

void BM_DialogOpen(benchmark::State& roState)
{
    Source& roSrc = roSource(256);
    if (!roStage().bReady || !roSrc.bReady) {
        roState.SkipWithError("no source");
        return;
    }
    double dTotal = 0;
    for (auto _ : roState) {
        QString sPath = sDir() + "/target.txt";
        std::vector<QVX_Channel*> voChannels = roSrc.voChannels();
        QList<QVX_BaseDisplay*> loDisplays;
        const auto t0 = std::chrono::steady_clock::now();
        QVX_DlgExportChannel oDialog(QVX_File::kFormatAscii, &sPath, &voChannels, &loDisplays,
                                     roStage().poCalcData.get());
        oDialog.show();
        while (!oDialog.windowHandle() || !oDialog.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        dTotal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    roState.counters["ms_to_shown"] = dTotal / double(roState.iterations());
}

}  // namespace

// The writer alone first, then the dialog's export of the same format and
// size; the first write of a size pays for the file system's fresh blocks.
BENCHMARK(BM_WriterAlone)->ArgNames({"bin_wav_mat", "MiB"})->Args({0, 256})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogExport)->ArgNames({"bin_wav_mat", "MiB"})->Args({0, 256})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterAlone)->ArgNames({"bin_wav_mat", "MiB"})->Args({1, 256})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogExport)->ArgNames({"bin_wav_mat", "MiB"})->Args({1, 256})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterAlone)->ArgNames({"bin_wav_mat", "MiB"})->Args({2, 256})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogExport)->ArgNames({"bin_wav_mat", "MiB"})->Args({2, 256})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterAlone)->ArgNames({"bin_wav_mat", "MiB"})->Args({0, 512})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogExport)->ArgNames({"bin_wav_mat", "MiB"})->Args({0, 512})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterAlone)->ArgNames({"bin_wav_mat", "MiB"})->Args({2, 512})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogExport)->ArgNames({"bin_wav_mat", "MiB"})->Args({2, 512})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogOpen)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QVX_JobControl::poGetInstance()->vDeleteAllJobs();
    roStage().poInterface->closeHardware();
    return 0;
}
