// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion, concatenation and reference-copy jobs over a native data
// file of one 16-bit channel (256 MiB and 1 GiB), each beside the bare road
// it should stay close to:
// - "Convert to digital" against a plain bit-extraction loop (the same
//   block reads, each sample sign-extended into a 32-bit word and written
//   as the same 16 lines of a digital result file);
// - "Convert to analog" (the 16 lines back, combined) and "Concatenate
//   analog signals" (the channel once) against a bare copy of the channel
//   (block reads, 16-bit block writes of the result file's block length);
// - "Copy as Reference" against the engine's save-as of the same channel.
// Logged: "ratio" to the bare road of the same size, the resident growth
// during the run, how much of it the engine's block caches account for and
// the peak resident size. Every full block a job or a bare road writes is
// also kept as a sorted block, so the sort cache (an eighth of the RAM)
// fills with the result: 4 bytes per sample for the 16 lines, 2 for an
// analog result. A job's result stays open, so the bare roads read their
// growth before they close theirs. The source is read once before timing. Scratch files go to build/benchtmp/conversion: about 2 GB
// at 256 MiB and 8 GB at 1 GiB (the engine keeps the file a rewrite
// replaces); --benchmark_filter=/256 keeps to the small file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "bench/calcbenchsource.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobconcatanalogsignals.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "calculation/jobs/qvx_jobcopysignal.h"
#include "qvxe_cache.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

std::map<int64_t, double> g_mapBitLoop, g_mapCopy, g_mapSaveAs;

calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("conversion"));
    return oStage;
}

SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.fnSample = calcbench::nSawtooth;
    oSpec.lWriteId = 910001;
    oSpec.lReadId = 910002;
    oSpec.lFirstChannelId = 6000;
    oSpec.sNamePattern = QStringLiteral("Conv %1");
    return calcbench::roSource(roStage(), oSpec, llMiB);
}

QString sPath(const char* pszName, int64_t llMiB)
{
    return roStage().sDir + QString("/%1_%2.qvxdat").arg(pszName).arg(llMiB);
}

// The bytes the engine's sort and raw caches hold (listed and free blocks),
// in MiB.
double dCacheMiB()
{
    CEngine* poEngine = CEngine::poFind(roStage().hEngine);
    QVXEData* poData = poEngine ? poEngine->poGetData() : nullptr;
    if (!poData)
        return 0.0;
    uint64_t qwBytes = 0;
    for (QVXECacheId eId : {QVXECacheId::Sort, QVXECacheId::Raw})
    {
        const QVXECache* poCache = poData->poGetCache(eId);
        qwBytes += poCache->qwGetUsedBytes() + poCache->qwGetFreeBytes();
    }
    return double(qwBytes) / (1024.0 * 1024.0);
}

// What a run starts from.
struct Memory
{
    double dRss = dRssMiB();
    double dCache = dCacheMiB();
};

// "cache_growth_MiB": the growth of the block caches; "rss_beyond_cache_MiB":
// the rest of the resident growth (free heap memory the C library keeps
// after blocks went, besides anything the run holds on its own).
void vCounters(benchmark::State& state, double dSeconds, const std::map<int64_t, double>& rmapBare,
               const Memory& roBefore, uint64_t qwBytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(qwBytes));
    const auto it = rmapBare.find(state.range(0));
    if (it != rmapBare.end() && it->second > 0.0)
        state.counters["ratio"] = dSeconds / it->second;
    const double dRssGrowth = dRssMiB() - roBefore.dRss;
    const double dCacheGrowth = dCacheMiB() - roBefore.dCache;
    state.counters["rss_growth_MiB"] = dRssGrowth;
    state.counters["cache_growth_MiB"] = dCacheGrowth;
    state.counters["rss_beyond_cache_MiB"] = dRssGrowth - dCacheGrowth;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

// Reads the channel block by block; fnTake gets each block's samples.
template <typename Take>
bool bReadAll(QVX_DataAccessInterface& roAccess, SourceFile& o, Take fnTake)
{
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    for (uint64_t p = 0; p < o.qwSamples; p += qwBlock)
    {
        roAccess.clearChannelSelection();
        roAccess.selectAnalogChannel(0);
        if (roAccess.readDataBlock(o.poFile.get(), p) != 0)
            return false;
        const uint64_t qwCount = std::min<uint64_t>(roAccess.dwGetReadLength(), o.qwSamples - p);
        const bool bOk = fnTake(static_cast<const int16_t*>(roAccess.roGetResult().apvAData[0]), qwCount);
        roAccess.freeCurrentBlock(o.poFile.get(), false);
        if (!bOk)
            return false;
    }
    return true;
}

// The bare roads: bDigital writes the words of 16 lines, else 16-bit samples.
void vBare(benchmark::State& state, bool bDigital, std::map<int64_t, double>& rmapOut)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    QVX_File oResult(910003 + (bDigital ? 1 : 0), sPath(bDigital ? "bitloop" : "copy", state.range(0)),
                     QVX_File::kFormatNative);
    const Memory oBefore;
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        oAccess.closeFile(&oResult);
        bool bOk = oAccess.createFile(&oResult) == 0;
        if (bDigital)
        {
            QVX_FileDIChannel oLine(0);
            oLine.vSetResolution(1);
            oLine.vSetSampleRate(1e6);
            oLine.vSetLen(int64_t(o.qwSamples));
            for (int32_t i = 0; i < 16 && bOk; ++i)
                bOk = oAccess.writeChannelInfo(oLine.oGetChInfo(), 128, i, &oResult) == 0;
        }
        else
            bOk = bOk && oAccess.writeChannelInfo(o.vpoChannels.front()->oGetChInfo(), 64, 0, &oResult) == 0;
        if (!bOk)
        {
            state.SkipWithError("no result file");
            return;
        }
        const uint64_t W = oResult.dwGetMaxBlockSize() ? oResult.dwGetMaxBlockSize() : 65536;
        std::vector<int16_t> vn(bDigital ? 0 : W);
        std::vector<uint32_t> vdw(bDigital ? W : 0);
        uint64_t qwFill = 0, qwWritten = 0;
        auto fnFlush = [&]() {
            ST_QVXE_BLOCKRESULT stBlock;
            std::memset(&stBlock, 0, sizeof(stBlock));
            oAccess.clearChannelSelection();
            if (bDigital)
            {
                for (int32_t i = 0; i < 16; ++i)
                    oAccess.selectDigitalChannel(i);
                stBlock.apdwDData[0] = vdw.data();
            }
            else
            {
                oAccess.selectAnalogChannel(0);
                stBlock.lSampleType = QVXE_SAMPLES_INT16;
                stBlock.apvAData[0] = vn.data();
            }
            const bool bWritten = oAccess.writeBlock(&stBlock, &oResult, qwWritten, int32_t(qwFill)) == 0;
            qwWritten += qwFill;
            qwFill = 0;
            return bWritten;
        };
        bOk = bReadAll(oAccess, o, [&](const int16_t* pn, uint64_t qwCount) {
            for (uint64_t i = 0; i < qwCount; ++i)
            {
                if (bDigital)
                    vdw[qwFill] = uint32_t(int32_t(pn[i]));
                else
                    vn[qwFill] = pn[i];
                if (++qwFill == W && !fnFlush())
                    return false;
            }
            return true;
        });
        if (!bOk || (qwFill > 0 && !fnFlush()))
        {
            state.SkipWithError("copy failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    rmapOut[state.range(0)] = dSeconds / double(state.iterations());
    // Read while the result is open, as a job's stays.
    vCounters(state, rmapOut[state.range(0)], {}, oBefore, o.qwSamples * 2);
    oAccess.closeFile(&oResult);
}

void BM_BitLoop(benchmark::State& state)
{
    vBare(state, true, g_mapBitLoop);
}

void BM_Copy(benchmark::State& state)
{
    vBare(state, false, g_mapCopy);
}

template <typename Job>
void vPrepare(Job& roJob, const std::vector<QVX_Channel*>& vpoSources, const QString& sDest)
{
    roJob.vSetSettings(roStage().poSettings);
    roJob.vSetSourceChannels(vpoSources);
    roJob.vSetUseTmpFile(false);
    roJob.vSetDestFilePath(sDest);
    roJob.vSetLoopMode(false);
}

// The A->D job of the size, run once (its bus is the D->A source).
QVX_JobConvertAnalogToDigital* poToDigital(int64_t llMiB)
{
    static std::map<int64_t, std::unique_ptr<QVX_JobConvertAnalogToDigital>> s_map;
    std::unique_ptr<QVX_JobConvertAnalogToDigital>& rpo = s_map[llMiB];
    if (!rpo)
    {
        rpo = std::make_unique<QVX_JobConvertAnalogToDigital>(QStringLiteral("Convert to digital"),
                                                              roStage().poCalcData.get(), 10, 0);
        SourceFile& o = roSource(llMiB);
        // 16 lines: the bit loop's.
        if (o.bReady)
            o.vpoChannels.front()->vSetResolution(16);
        vPrepare(*rpo, o.vpoSources(), roStage().sDir + QString("/todigital_%1_").arg(llMiB));
    }
    return rpo.get();
}

void BM_ToDigital(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    QVX_JobConvertAnalogToDigital* poJob = poToDigital(state.range(0));
    const Memory oBefore;
    double dSeconds = 0.0;
    if (!o.bReady || !calcbench::bTimeRuns(state, *poJob, dSeconds))
        return;
    vCounters(state, dSeconds, g_mapBitLoop, oBefore, o.qwSamples * 2);
}

void BM_ToAnalog(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    QVX_JobConvertAnalogToDigital* poDigital = poToDigital(state.range(0));
    QVX_DigitalBus* poBus = o.bReady ? poDigital->poGetBus(o.vpoChannels.front()->lGetChID()) : nullptr;
    if (!poBus || poBus->m_voFileDIChannels.size() != 16 || !poBus->m_voFileDIChannels.front()->bIsDataValid())
    {
        state.SkipWithError("run BM_ToDigital of the size first");
        return;
    }
    QVX_JobConvertDigitalToAnalog oJob(QStringLiteral("Convert to analog"), roStage().poCalcData.get(), 11, 0);
    vPrepare(oJob, {poBus}, sPath("toanalog", state.range(0)));
    const Memory oBefore;
    double dSeconds = 0.0;
    if (!calcbench::bTimeRuns(state, oJob, dSeconds))
        return;
    vCounters(state, dSeconds, g_mapCopy, oBefore, o.qwSamples * 2);
}

void BM_Concat(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_JobConcatAnalogSignals oJob(QStringLiteral("Concatenate analog signals"), roStage().poCalcData.get(), 12, 0);
    vPrepare(oJob, o.vpoSources(), sPath("concat", state.range(0)));
    const Memory oBefore;
    double dSeconds = 0.0;
    if (!calcbench::bTimeRuns(state, oJob, dSeconds))
        return;
    vCounters(state, dSeconds, g_mapCopy, oBefore, o.qwSamples * 2);
}

void BM_SaveAs(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    QVX_File oResult(910006, sPath("saveas", state.range(0)), QVX_File::kFormatNative);
    uint32_t adwMask[40] = {1u};
    const Memory oBefore;
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        if (oAccess.openFile(&oResult, 6) != 0 ||
            QVXFile_dwSaveAs(roStage().hEngine, o.poFile->hGetHandle(), oResult.hGetHandle(), 1, adwMask) != 0 ||
            oAccess.closeFile(&oResult) != 0)
        {
            state.SkipWithError("save-as failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    g_mapSaveAs[state.range(0)] = dSeconds / double(state.iterations());
    vCounters(state, g_mapSaveAs[state.range(0)], {}, oBefore, o.qwSamples * 2);
    QFile::remove(oResult.sGetPath());
}

void BM_CopyAsReference(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_JobCopySignal oJob(QStringLiteral("Copy as Reference"), roStage().poCalcData.get(), 13, 0);
    oJob.vSetSettings(roStage().poSettings);
    oJob.vSetSourceChannels(o.vpoSources());
    const Memory oBefore;
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const QString sMade = oJob.sGetReferenceFolder() + QStringLiteral("copy_tmp_%1.qvxdat")
                                                               .arg(QVX_JobCopySignal::dwPeekFileCounter());
        oJob.vSetRecalculate(true);
        const auto tStart = std::chrono::steady_clock::now();
        if (oJob.dwCalculateSignal() != 0)
        {
            state.SkipWithError("run failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        QFile::remove(sMade);
    }
    vCounters(state, dSeconds / double(state.iterations()), g_mapSaveAs, oBefore, o.qwSamples * 2);
}

BENCHMARK(BM_BitLoop)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToDigital)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToAnalog)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Concat)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAsReference)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    roStage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
