// SPDX-License-Identifier: GPL-3.0-or-later
// Block reads of a 4-channel in-memory file of 2^24 int16 samples per
// channel, the data path of every display: "Interface" reads the whole file
// block by block through QVX_DataAccessInterface (readDataBlock and
// freeCurrentBlock), "Bare" with the same request through the flat calls
// QVXFile_dwReadBlock and QVXFile_dwFreeBlock. The interface hands out the
// engine's block arrays, so both touch the same bytes; the two rates should
// stay within a few per cent of each other.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "qvxe_interface.h"
#include "qvxe_structs.h"

namespace {

constexpr uint32_t kChannels = 4;
constexpr uint64_t kSamples = uint64_t(1) << 24;
constexpr uint32_t kWriteChunk = 1 << 20;

struct Fixture
{
    Fixture()
    {
        // A home of its own: the simulated driver library brings its demo
        // cards instead of reading the machine's setup.
        qputenv("HOME", oHome.path().toLocal8Bit());
        QDir().mkpath(oHome.path() + "/.krvm_drv");
        const QByteArray abLog = (oHome.path() + "/engine_log.txt").toLocal8Bit();
        hEngine = QVXEng_Start(abLog.constData(), 0, 0);
        uint32_t dwDevices = 0;
        if (!hEngine || QVXHW_InitHardware(hEngine, &dwDevices, nullptr) != 0)
            return;
        poAccess.reset(new QVX_DataAccessInterface(hEngine));
        poFile.reset(new QVX_File(1, "dataaccess_bench", QVX_File::kFormatMemory));
        ST_QVXE_CHINFO stRecord;
        std::memset(&stRecord, 0, sizeof(stRecord));
        stRecord.Resolution = 16;
        stRecord.MaxADCValue = 32767;
        stRecord.Samplerate = 1000000;
        for (uint32_t c = 0; c < kChannels; ++c)
            if (poAccess->writeChannelInfo(stRecord, 64, static_cast<int32_t>(c), poFile.get()) != 0)
                return;
        std::vector<std::vector<int16_t>> vData(kChannels, std::vector<int16_t>(kWriteChunk));
        for (uint32_t c = 0; c < kChannels; ++c) {
            poAccess->selectAnalogChannel(static_cast<int32_t>(c));
            for (uint32_t i = 0; i < kWriteChunk; ++i)
                vData[c][i] = static_cast<int16_t>((i * (7 + 2 * c)) % 60001 - 30000);
        }
        for (uint64_t p = 0; p < kSamples; p += kWriteChunk) {
            ST_QVXE_BLOCKRESULT stBlock;
            std::memset(&stBlock, 0, sizeof(stBlock));
            stBlock.lSampleType = QVXE_SAMPLES_INT16;
            for (uint32_t c = 0; c < kChannels; ++c)
                stBlock.apvAData[c] = vData[c].data();
            if (poAccess->writeBlock(&stBlock, poFile.get(), p, static_cast<int32_t>(kWriteChunk)) != 0)
                return;
        }
        ST_QVXE_FILEINFO stInfo;
        if (QVXFile_dwGetFileInfo(hEngine, poFile->hGetHandle(), 0, &stInfo) != 0)
            return;
        poFile->vSetFileInfo(stInfo);
        bReady = poFile->dwGetMaxBlockSize() > 0;
        // One pass before any timing: the first read of every block sorts
        // it into the cache, which would land on whichever path runs first.
        for (uint64_t p = 0; bReady && p < kSamples; p += poFile->dwGetMaxBlockSize()) {
            bReady = poAccess->readDataBlock(poFile.get(), p) == 0;
            poAccess->freeCurrentBlock(poFile.get(), false);
        }
    }
    ~Fixture()
    {
        if (poAccess && poFile)
            poAccess->closeFile(poFile.get());
        poAccess.reset();
        if (hEngine)
            QVXEng_Stop(hEngine);
    }

    QTemporaryDir oHome;
    QVXE_HANDLE hEngine = nullptr;
    std::unique_ptr<QVX_DataAccessInterface> poAccess;
    std::unique_ptr<QVX_File> poFile;
    bool bReady = false;
};

Fixture& roFixture()
{
    static Fixture oFixture;
    return oFixture;
}

// Touches one sample per channel and block so that nothing is optimised
// away; the arrays are the engine's either way.
int64_t llTouch(const ST_QVXE_BLOCKRESULT& stResult)
{
    int64_t ll = 0;
    for (uint32_t c = 0; c < kChannels; ++c)
        if (stResult.apvAData[c])
            ll += static_cast<const int16_t*>(stResult.apvAData[c])[0];
    return ll;
}

void BM_Interface(benchmark::State& state)
{
    Fixture& o = roFixture();
    if (!o.bReady) {
        state.SkipWithError("no in-memory file");
        return;
    }
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    for (auto _ : state) {
        int64_t llSum = 0;
        for (uint64_t p = 0; p < kSamples; p += qwBlock) {
            if (o.poAccess->readDataBlock(o.poFile.get(), p) != 0) {
                state.SkipWithError("read failed");
                return;
            }
            llSum += llTouch(o.poAccess->roGetResult());
            o.poAccess->freeCurrentBlock(o.poFile.get(), false);
        }
        benchmark::DoNotOptimize(llSum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSamples * kChannels * 2));
}

void BM_Bare(benchmark::State& state)
{
    Fixture& o = roFixture();
    if (!o.bReady) {
        state.SkipWithError("no in-memory file");
        return;
    }
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    ST_QVXE_BLOCKREQUEST stRequest = o.poAccess->roGetRequest();
    ST_QVXE_BLOCKRESULT stResult;
    for (auto _ : state) {
        int64_t llSum = 0;
        for (uint64_t p = 0; p < kSamples; p += qwBlock) {
            stRequest.dwPosH = static_cast<uint32_t>(p >> 32);
            stRequest.dwPosL = static_cast<uint32_t>(p);
            std::memset(&stResult, 0, sizeof(stResult));
            if (QVXFile_dwReadBlock(o.hEngine, o.poFile->hGetHandle(), &stRequest, &stResult) != 0) {
                state.SkipWithError("read failed");
                return;
            }
            llSum += llTouch(stResult);
            QVXFile_dwFreeBlock(o.hEngine, o.poFile->hGetHandle(), static_cast<int32_t>(stResult.dwBlockId), 0);
        }
        benchmark::DoNotOptimize(llSum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSamples * kChannels * 2));
}

BENCHMARK(BM_Interface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The file is written (and read once) before either benchmark starts.
    roFixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
