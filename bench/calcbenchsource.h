// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation benchmarks share: the resident-size readings, the
// stage (an engine started in a HOME folder of its own under
// QVX_BENCH_DIR, the settings, the calculation data) and the source file
// (a native data file of 16-bit channels in one storage group, written
// once through the data-access calls, reopened, its file channels made
// and every block read once, which keeps the engine's first sort of a
// block out of every timing).
#pragma once

#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationdata.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "qvxe_interface.h"
#include "qvxe_structs.h"
#include "tests/support/qvx_testpaths.h"

namespace calcbench {

// Peak resident size, in KiB.
inline int64_t llPeakRssKiB()
{
    rusage stUsage;
    getrusage(RUSAGE_SELF, &stUsage);
    return stUsage.ru_maxrss;
}

// The kernel's peak resident size (VmHWM) starts again from the current one.
inline void vResetPeakRss()
{
    if (FILE* pf = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", pf);
        std::fclose(pf);
    }
}

// Peak resident size since the last vResetPeakRss, in MiB.
inline double dPeakRssMiB()
{
    double dKiB = 0;
    if (FILE* pf = std::fopen("/proc/self/status", "r"))
    {
        char sz[256];
        while (std::fgets(sz, sizeof sz, pf))
            if (std::sscanf(sz, "VmHWM: %lf kB", &dKiB) == 1)
                break;
        std::fclose(pf);
    }
    return dKiB / 1024.0;
}

// Resident size now, in MiB.
inline double dRssMiB()
{
    long lPages = 0, lResident = 0;
    if (FILE* pf = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pf);
    }
    return double(lResident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The engine, started once with HOME = QVX_BENCH_DIR/<folder>, the
// settings that know it and the calculation data.
struct Stage
{
    QString sDir;
    QVXE_HANDLE hEngine = nullptr;
    QVX_Settings* poSettings = nullptr;
    std::unique_ptr<QVX_CalculationData> poCalcData;

    explicit Stage(const QString& sFolder) : sDir(QString(QVX_BENCH_DIR) + "/" + sFolder)
    {
        QDir().mkpath(sDir + "/.krvm_drv");
        qputenv("HOME", sDir.toLocal8Bit());
        const QByteArray abLog = (sDir + "/engine_log.txt").toLocal8Bit();
        hEngine = QVXEng_Start(abLog.constData(), 0, 0);
        uint32_t dwDevices = 0;
        if (!hEngine || QVXHW_InitHardware(hEngine, &dwDevices, nullptr) != 0)
            hEngine = nullptr;
        poSettings = QVX_Settings::poGetInstance();
        poSettings->vSetEngine(hEngine);
        poCalcData = std::make_unique<QVX_CalculationData>(poSettings, nullptr);
    }
};

// What differs between the benchmarks' source files.
struct SourceSpec
{
    uint32_t dwChannels = 1;
    // Samples per second, in the channel records and the file channels.
    double dRate = 1e6;
    // Samples per written block; every block holds the same chunk.
    uint32_t dwChunk = 1 << 20;
    // Sample i of the chunk of channel c.
    std::function<int16_t(uint32_t dwChannel, uint32_t dwIndex)> fnSample;
    // The ids of the written and of the reopened file.
    int32_t lWriteId = 1;
    int32_t lReadId = 2;
    // The id of the first file channel (the others follow).
    int32_t lFirstChannelId = 0;
    // The channel's name, "%1" its number; empty: no name is set.
    QString sNamePattern;
    // Whether the file channels get 32767 as their maximum raw value.
    bool bMaxRawValue = true;
};

// The sample chunk most of the benchmarks write: a sawtooth of step
// 7 + 2c over 60001 values.
inline int16_t nSawtooth(uint32_t dwChannel, uint32_t dwIndex)
{
    return static_cast<int16_t>((dwIndex * (7 + 2 * dwChannel)) % 60001 - 30000);
}

// One file per size: QVX_BENCH_DIR/<folder>/source_<MiB>.qvxdat of llMiB
// MiB, written once and read once before timing. bReady tells that all of
// it went well.
struct SourceFile
{
    std::unique_ptr<QVX_File> poFile;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> vpoChannels;
    uint64_t qwSamples = 0;
    bool bReady = false;

    SourceFile(const Stage& roStage, const SourceSpec& roSpec, int64_t llMiB)
    {
        if (!roStage.hEngine)
            return;
        const uint32_t dwChannels = roSpec.dwChannels;
        qwSamples = uint64_t(llMiB) * 1024 * 1024 / (2 * dwChannels);
        const QString sPath = roStage.sDir + QString("/source_%1.qvxdat").arg(llMiB);
        {
            QVX_DataAccessInterface oWriter(roStage.hEngine);
            QVX_File oTarget(roSpec.lWriteId, sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            stRecord.Resolution = 16;
            stRecord.MaxADCValue = 32767;
            stRecord.Samplerate = uint32_t(roSpec.dRate);
            for (uint32_t c = 0; c < dwChannels; ++c)
                if (oWriter.writeChannelInfo(stRecord, 64, static_cast<int32_t>(c), &oTarget) != 0)
                    return;
            std::vector<std::vector<int16_t>> vData(dwChannels, std::vector<int16_t>(roSpec.dwChunk));
            for (uint32_t c = 0; c < dwChannels; ++c)
            {
                oWriter.selectAnalogChannel(static_cast<int32_t>(c));
                for (uint32_t i = 0; i < roSpec.dwChunk; ++i)
                    vData[c][i] = roSpec.fnSample(c, i);
            }
            for (uint64_t p = 0; p < qwSamples; p += roSpec.dwChunk)
            {
                ST_QVXE_BLOCKRESULT stBlock;
                std::memset(&stBlock, 0, sizeof(stBlock));
                stBlock.lSampleType = QVXE_SAMPLES_INT16;
                for (uint32_t c = 0; c < dwChannels; ++c)
                    stBlock.apvAData[c] = vData[c].data();
                const auto lCount = static_cast<int32_t>(std::min<uint64_t>(roSpec.dwChunk, qwSamples - p));
                if (oWriter.writeBlock(&stBlock, &oTarget, p, lCount) != 0)
                    return;
            }
            if (oWriter.closeFile(&oTarget) != 0)
                return;
        }
        poFile = std::make_unique<QVX_File>(roSpec.lReadId, sPath, QVX_File::kFormatNative);
        QVX_DataAccessInterface oReader(roStage.hEngine);
        if (oReader.openFileForReading(poFile.get()) != 0)
            return;
        ST_QVXE_FILEINFO stInfo;
        if (QVXFile_dwGetFileInfo(roStage.hEngine, poFile->hGetHandle(), 0, &stInfo) != 0)
            return;
        poFile->vSetFileInfo(stInfo);
        const uint64_t qwBlock = poFile->dwGetMaxBlockSize();
        if (qwBlock == 0)
            return;
        for (uint32_t c = 0; c < dwChannels; ++c)
        {
            oReader.selectAnalogChannel(static_cast<int32_t>(c));
            auto poChannel = std::make_unique<QVX_FileAIChannel>(roSpec.lFirstChannelId + static_cast<int32_t>(c));
            if (!roSpec.sNamePattern.isEmpty())
                poChannel->vSetName(roSpec.sNamePattern.arg(c));
            poChannel->vSetFile(poFile.get());
            poChannel->vSetIndexInFile(static_cast<int32_t>(c));
            poChannel->vSetSampleRate(roSpec.dRate);
            poChannel->vSetLen(static_cast<int64_t>(qwSamples));
            poChannel->vSetPostTrigger(static_cast<int64_t>(qwSamples));
            poChannel->vSetTrigPos(0);
            if (roSpec.bMaxRawValue)
                poChannel->vSetMaxRawValue(32767);
            poChannel->vSetDataValid(true, false);
            vpoChannels.push_back(std::move(poChannel));
        }
        bReady = true;
        for (uint64_t p = 0; bReady && p < qwSamples; p += qwBlock)
        {
            bReady = oReader.readDataBlock(poFile.get(), p) == 0;
            oReader.freeCurrentBlock(poFile.get(), false);
        }
    }

    // The file channels as the jobs' sources.
    std::vector<QVX_Channel*> vpoSources() const
    {
        std::vector<QVX_Channel*> vpo;
        for (const auto& poChannel : vpoChannels)
            vpo.push_back(poChannel.get());
        return vpo;
    }
};

// The source file of the size for the stage, made on first use.
inline SourceFile& roSource(const Stage& roStage, const SourceSpec& roSpec, int64_t llMiB)
{
    static std::map<std::pair<const Stage*, int64_t>, std::unique_ptr<SourceFile>> s_mapFiles;
    std::unique_ptr<SourceFile>& rpoFile = s_mapFiles[{&roStage, llMiB}];
    if (!rpoFile)
        rpoFile = std::make_unique<SourceFile>(roStage, roSpec, llMiB);
    return *rpoFile;
}

// Runs the job once per iteration of the state, recalculated every time,
// timing dwExecute alone; rdSeconds becomes the mean time of a run. False
// after SkipWithError("run failed").
inline bool bTimeRuns(benchmark::State& state, QVX_CalcJob& roJob, double& rdSeconds)
{
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        roJob.vSetRecalculate(true);
        const auto tStart = std::chrono::steady_clock::now();
        if (roJob.dwExecute() != 0)
        {
            state.SkipWithError("run failed");
            return false;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    rdSeconds = dSeconds / double(state.iterations());
    return true;
}

}  // namespace calcbench
