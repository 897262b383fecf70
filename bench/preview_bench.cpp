// SPDX-License-Identifier: GPL-3.0-or-later
// The preview strip's overview of 4 channels from the engine's preview data:
// one computation of the preview widget (worker pass onto the 8192 × 500
// grid, the controller's copy and scaling, the strip's picture) and a
// repaint, for channels of 1 M and of 100 M samples. The engine's preview
// block holds 8192 minimum/maximum pairs per channel whatever the length,
// so the two should stay within about 10 %: the cost follows the points,
// never the samples. "ArraysMemcpy" reads the same preview block and copies
// its arrays, the floor of any use of them. The engine's own computation of
// the preview data is not measured here (it runs once, before the timing).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstring>
#include <memory>
#include <vector>

#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/qvx_displaysettings.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "displays/preview/qvx_previewdisplayscreen.h"
#include "tests/support/qvx_testpaths.h"
#include "qvxe_interface.h"
#include "qvxe_structs.h"

namespace {

constexpr int kChannels = 4;
constexpr uint32_t kStoredSamples = 1 << 20;

// One native file of 4 channels with its preview data computed, shared by
// every benchmark of the run.
struct PreviewFile
{
    PreviewFile()
    {
        const QString sDir = QString(QVX_TEST_TMPDIR) + "/../benchtmp/preview";
        QDir(sDir).removeRecursively();
        QDir().mkpath(sDir + "/.krvm_drv");
        qputenv("HOME", sDir.toLocal8Bit());
        const QByteArray abLog = (sDir + "/engine_log.txt").toLocal8Bit();
        hEngine = QVXEng_Start(abLog.constData(), 0, 0);
        uint32_t dwDevices = 0;
        QVXHW_InitHardware(hEngine, &dwDevices, nullptr);
        poFile = std::make_unique<QVX_File>(1, sDir + "/preview.qvxdat", QVX_File::kFormatNative);
        QVX_DataAccessInterface oAccess(hEngine);
        ST_QVXE_CHINFO oRecord;
        std::memset(&oRecord, 0, sizeof(oRecord));
        oRecord.Resolution = 16;
        oRecord.MaxADCValue = 32767;
        oRecord.Samplerate = 1000000;
        for (int c = 0; c < kChannels; ++c)
            oAccess.writeChannelInfo(oRecord, 64, c, poFile.get());
        std::vector<std::vector<int16_t>> vData(kChannels, std::vector<int16_t>(kStoredSamples));
        for (int c = 0; c < kChannels; ++c)
            for (uint32_t i = 0; i < kStoredSamples; ++i)
                vData[c][i] = static_cast<int16_t>((i * (7 + 2 * c) + 977 * c) % 60001 - 30000);
        for (int c = 0; c < kChannels; ++c)
            oAccess.selectAnalogChannel(c);
        constexpr uint32_t kChunk = 65536;
        for (uint32_t p = 0; p < kStoredSamples; p += kChunk) {
            ST_QVXE_BLOCKRESULT oBlock;
            std::memset(&oBlock, 0, sizeof(oBlock));
            oBlock.lSampleType = QVXE_SAMPLES_INT16;
            for (int c = 0; c < kChannels; ++c)
                oBlock.apvAData[c] = vData[c].data() + p;
            oAccess.writeBlock(&oBlock, poFile.get(), p, static_cast<int32_t>(kChunk));
        }
        oAccess.closeFile(poFile.get());
        QVX_DataAccessInterface oReader(hEngine);
        oReader.openFileForReading(poFile.get());
        bool bHas = false;
        oReader.hasPreviewData(poFile.get(), false, &bHas);
        if (!bHas)
            oReader.startPreviewCalculation(poFile.get(), false);
        uint32_t dwProgress = 0;
        for (int i = 0; i < 60000 && dwProgress <= 99999; ++i) {
            if (oReader.readFileStatus(poFile.get(), &dwProgress, true, false) != 0)
                break;
            if (dwProgress <= 99999)
                QThread::msleep(1);
        }
        bReady = dwProgress > 99999;
        poFile->vSetPreviewState(false, QVX_File::kPreviewAvailable);
    }

    QVXE_HANDLE hEngine = nullptr;
    std::unique_ptr<QVX_File> poFile;
    bool bReady = false;
};

PreviewFile &roFile()
{
    static PreviewFile s_oFile;
    return s_oFile;
}

void BM_PreviewOverview(benchmark::State &roState)
{
    PreviewFile &ro = roFile();
    if (!ro.bReady) {
        roState.SkipWithError("the engine computed no preview data");
        return;
    }
    const int64_t llLength = roState.range(0);
    std::vector<std::unique_ptr<QVX_FileAIChannel>> voChannels;
    QVX_DataRequestSettings oRequest;
    for (int c = 0; c < kChannels; ++c) {
        voChannels.emplace_back(new QVX_FileAIChannel(c + 1));
        QVX_FileAIChannel *po = voChannels.back().get();
        po->vSetFile(ro.poFile.get());
        po->vSetIndexInFile(c);
        po->vSetLen(llLength);
        po->vSetPostTrigger(llLength);
        po->vSetSampleRate(1e6);
        po->vSetRangeMin(-1000);
        po->vSetRangeMax(1000);
        po->vSetMaxRawValue(32767);
        po->vSetColor(QColor::fromHsv(c * 80, 255, 255));
        po->vSetDataValid(true, false);
        oRequest.lAddChannel(po, false, false);
    }
    QVX_DisplaySettings oVisible;
    oVisible.dXMin = 0.0;
    oVisible.dXMax = llLength / 4.0;
    QVX_PreviewDisplay oPreview(nullptr);
    oPreview.setEngineHandle(ro.hEngine);
    oPreview.resize(1600, 150);
    oPreview.show();
    QApplication::processEvents();
    oPreview.slSetVisible(true);
    oPreview.setSourceDisplay(&oRequest, &oVisible);
    auto bWait = [&oPreview] {
        QElapsedTimer o;
        o.start();
        while (o.elapsed() < 60000) {
            QApplication::processEvents();
            if (!oPreview.bIsDataThreadBusy() && oPreview.poGetScreen()->bIsDataShown())
                return true;
        }
        return false;
    };
    if (!bWait()) {
        roState.SkipWithError("the preview was not drawn");
        return;
    }
    for (auto _ : roState) {
        oPreview.poGetControl()->startPreview();
        if (!bWait()) {
            roState.SkipWithError("the preview was not drawn");
            break;
        }
        oPreview.poGetScreen()->repaint();
    }
    oPreview.detachSource();
    roState.counters["points_per_channel"] = oPreview.poGetControl()->roGetShownData().empty()
                                                 ? 0
                                                 : oPreview.poGetControl()->roGetShownData().front().getNrOfPoints();
}
BENCHMARK(BM_PreviewOverview)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_PreviewArraysMemcpy(benchmark::State &roState)
{
    PreviewFile &ro = roFile();
    if (!ro.bReady) {
        roState.SkipWithError("the engine computed no preview data");
        return;
    }
    QVX_DataAccessInterface oReader(ro.hEngine);
    for (int c = 0; c < kChannels; ++c)
        oReader.selectAnalogChannel(c);
    std::vector<int16_t> vCopy(2 * kChannels * QVXE_PREVIEW_POINTS);
    for (auto _ : roState) {
        if (oReader.readDataBlock(ro.poFile.get(), 0, true) != 0) {
            roState.SkipWithError("the preview block could not be read");
            break;
        }
        const ST_QVXE_BLOCKRESULT &roResult = oReader.roGetResult();
        for (int c = 0; c < kChannels; ++c) {
            std::memcpy(vCopy.data() + 2 * c * QVXE_PREVIEW_POINTS, roResult.apvAData[c],
                        QVXE_PREVIEW_POINTS * sizeof(int16_t));
            std::memcpy(vCopy.data() + (2 * c + 1) * QVXE_PREVIEW_POINTS, roResult.apvAData2[c],
                        QVXE_PREVIEW_POINTS * sizeof(int16_t));
        }
        benchmark::DoNotOptimize(vCopy.data());
        oReader.freePreviewBlock(ro.poFile.get(), roResult.dwBlockId);
    }
}
BENCHMARK(BM_PreviewArraysMemcpy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (roFile().hEngine)
        QVXEng_Stop(roFile().hEngine);
    return 0;
}
