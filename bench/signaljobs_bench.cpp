// SPDX-License-Identifier: GPL-3.0-or-later
// The integration, decimation (factor 4), moving average (W = 3 and
// W = 999), multi-average (groups of 4 segments) and signal averaging jobs
// over a native data file of one 16-bit channel (256 MiB and 1 GiB), each
// against a bare copy over the same file: the same block reads and
// result-file writes (16-bit blocks of the result file's block length into
// a data file on disk), no arithmetic. The channel arithmetic jobs (ADD of
// two 16-bit channels, XOR of two digital lines) run against a bare copy of
// both of their sources. The newer rows also run at 16 and 64 MiB per
// channel, for a disk without room for the large files. The source is read
// once before timing, which keeps the engine's first sort of a block out of
// every timing. Logged: MB/s, each job's ratio to the bare copy of the same
// size, the resident growth during the job and the peak resident size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>
#include <sys/resource.h>

#include "bench/calcbenchsource.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobanalogcalculation.h"
#include "calculation/jobs/qvx_jobaveragemulti.h"
#include "calculation/jobs/qvx_jobaveragesignal.h"
#include "calculation/jobs/qvx_jobcalcdecimation.h"
#include "calculation/jobs/qvx_jobdigitalcalculation.h"
#include "calculation/jobs/qvx_jobintegration.h"
#include "calculation/jobs/qvx_jobmovingaverage.h"
#include "tests/support/qvx_testpaths.h"

namespace {

using calcbench::dRssMiB;
using calcbench::llPeakRssKiB;
using calcbench::SourceFile;

// Scales the source spec and the byte counts of BM_Copy and dRunJob. The pair benchmarks spell out
// their two channels as a literal 2, and BM_Copy selects channel 0 alone, so raising this constant
// would not by itself make the file measure more channels.
constexpr uint32_t kChannels = 1;

// Built on the first call, which main makes before any benchmark starts, so the set-up cost lands
// in no timing.
calcbench::Stage& roStage()
{
    static calcbench::Stage oStage(QStringLiteral("signaljobs"));
    return oStage;
}

// The write, read and first channel ids differ from those of roSourcePair (900011, 900012, 5100)
// and DigitalPair (900021, 900022, 5200), so the three kinds of source can exist side by side.
// Sources of one kind but different size use the same numbers.
SourceFile& roSource(int64_t llMiB)
{
    calcbench::SourceSpec oSpec;
    oSpec.dwChannels = kChannels;
    oSpec.fnSample = calcbench::nSawtooth;
    oSpec.lWriteId = 900001;
    oSpec.lReadId = 900002;
    oSpec.lFirstChannelId = 5000;
    oSpec.sNamePattern = QStringLiteral("Bench %1");
    return calcbench::roSource(roStage(), oSpec, llMiB);
}

// Two 16-bit channels of llMiB each: one file of twice the size.
SourceFile& roSourcePair(int64_t llMiB)
{
    // The benchmark argument stays the size per channel while the file is twice that: 16 asks for
    // a 32 MiB file, yet results are filed under the key 16, where BM_CopyPair and BM_AnalogAdd
    // meet.
    calcbench::SourceSpec oSpec;
    oSpec.dwChannels = 2;
    oSpec.fnSample = calcbench::nSawtooth;
    oSpec.lWriteId = 900011;
    oSpec.lReadId = 900012;
    oSpec.lFirstChannelId = 5100;
    oSpec.sNamePattern = QStringLiteral("Pair %1");
    return calcbench::roSource(roStage(), oSpec, 2 * llMiB);
}

// Two digital lines of as many samples as a 16-bit channel of llMiB, one
// 32-bit word per sample in the file, written once and read once.
struct DigitalPair
{
    // Declared before vpoLines on purpose: members are destroyed in reverse order, so the lines,
    // which were given this raw pointer through vSetFile, go before the file does.
    std::unique_ptr<QVX_File> poFile;
    std::vector<std::unique_ptr<QVX_FileDIChannel>> vpoLines;
    // Samples per line, not the total of both lines.
    uint64_t qwSamples = 0;
    // Turns true only once the file is written, reopened and its channels are set up, and falls
    // back to false if the warm-up read fails. Callers must test it first, because after an early
    // return poFile may be null and vpoLines empty.
    bool bReady = false;

    // Writes the file through one QVX_File, reopens the same path through a second one, attaches
    // two channel objects to it and reads every block once. Failures are reported by returning
    // with bReady false rather than by an exception.
    explicit DigitalPair(int64_t llMiB)
    {
        const QVXE_HANDLE hEngine = roStage().hEngine;
        if (!hEngine)
            return;
        // Two bytes per sample, as in a 16-bit channel: 16 MiB gives 16 * 1024 * 1024 / 2 =
        // 8388608 samples. At one 32-bit word per sample the data then takes 32 MiB, the same as
        // two analog channels of 16 MiB.
        qwSamples = uint64_t(llMiB) * 1024 * 1024 / 2;
        const QString sPath = roStage().sDir + QString("/digital_%1.qvxdat").arg(llMiB);
        constexpr uint32_t kChunk = 1 << 20;
        {
            // The inner scope ends the life of the writer and its QVX_File before the path is
            // opened again for reading under another id.
            QVX_DataAccessInterface oWriter(hEngine);
            QVX_File oTarget(900021, sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO stRecord;
            std::memset(&stRecord, 0, sizeof(stRecord));
            stRecord.Resolution = 1;
            stRecord.MaxADCValue = 1;
            stRecord.Samplerate = 1000000;
            for (int32_t c = 0; c < 2; ++c)
                if (oWriter.writeChannelInfo(stRecord, 128, c, &oTarget) != 0)
                    return;
            oWriter.clearChannelSelection();
            oWriter.selectDigitalChannel(0);
            oWriter.selectDigitalChannel(1);
            // Line 0 toggles every 3 samples, line 1 every 7.
            std::vector<uint32_t> vdwWords(kChunk);
            // Bit c of a word is line c. Word 3 is 1 (3/3 odd, 3/7 = 0), word 7 is 2 (7/3 = 2 is
            // even, 7/7 odd) and word 9 is 3. The same buffer is written for each chunk, so the
            // pattern starts over at every multiple of kChunk.
            for (uint32_t i = 0; i < kChunk; ++i)
                vdwWords[i] = ((i / 3) & 1u) | (((i / 7) & 1u) << 1);
            for (uint64_t p = 0; p < qwSamples; p += kChunk)
            {
                ST_QVXE_BLOCKRESULT stBlock;
                std::memset(&stBlock, 0, sizeof(stBlock));
                stBlock.lSampleType = QVXE_SAMPLES_INT16;
                stBlock.apdwDData[0] = vdwWords.data();
                // Shortens the last chunk when the length is no multiple of kChunk: 16 MiB fills 8
                // whole chunks, while 1 MiB would be a single write of 524288 samples.
                const auto lCount = static_cast<int32_t>(std::min<uint64_t>(kChunk, qwSamples - p));
                if (oWriter.writeBlock(&stBlock, &oTarget, p, lCount) != 0)
                    return;
            }
            // Closing is checked like the writes, so a file that could not be finished is not
            // opened for reading below.
            if (oWriter.closeFile(&oTarget) != 0)
                return;
        }
        poFile = std::make_unique<QVX_File>(900022, sPath, QVX_File::kFormatNative);
        QVX_DataAccessInterface oReader(hEngine);
        if (oReader.openFileForReading(poFile.get()) != 0)
            return;
        ST_QVXE_FILEINFO stInfo;
        if (QVXFile_dwGetFileInfo(hEngine, poFile->hGetHandle(), 0, &stInfo) != 0)
            return;
        poFile->vSetFileInfo(stInfo);
        const uint64_t qwBlock = poFile->dwGetMaxBlockSize();
        // A block length of 0 would keep p from advancing in the warm-up loop here and in
        // dCopyBoth, and both would run forever.
        if (qwBlock == 0)
            return;
        for (int32_t c = 0; c < 2; ++c)
        {
            auto poLine = std::make_unique<QVX_FileDIChannel>(5200 + c);
            poLine->vSetName(QStringLiteral("Line %1").arg(c));
            poLine->vSetFile(poFile.get());
            poLine->vSetIndexInFile(c);
            // Rate and length repeat what was written above (Samplerate 1000000, qwSamples per
            // line), so the channel objects agree with the file.
            poLine->vSetSampleRate(1e6);
            poLine->vSetLen(int64_t(qwSamples));
            poLine->vSetPostTrigger(int64_t(qwSamples));
            poLine->vSetDataValid(true, false);
            vpoLines.push_back(std::move(poLine));
        }
        oReader.clearChannelSelection();
        oReader.selectDigitalChannel(0);
        oReader.selectDigitalChannel(1);
        // Set before the loop because the loop condition tests it too: the first failed read
        // clears it, which both ends the warm-up and marks the pair as unusable.
        bReady = true;
        for (uint64_t p = 0; bReady && p < qwSamples; p += qwBlock)
        {
            bReady = oReader.readDataBlock(poFile.get(), p) == 0;
            oReader.freeCurrentBlock(poFile.get(), false);
        }
    }
};

// Keeps one pair per size, so the copy and the XOR benchmark of that size share a file that is
// written once. A pair whose construction failed is kept as well: later calls get it with bReady
// false and skip instead of trying again.
DigitalPair& roDigitalPair(int64_t llMiB)
{
    // Created after the stage, since main calls roStage() first, and therefore destroyed before it
    // at exit; the pairs use the stage's engine handle.
    static std::map<int64_t, std::unique_ptr<DigitalPair>> s_mapPairs;
    std::unique_ptr<DigitalPair>& rpo = s_mapPairs[llMiB];
    if (!rpo)
        rpo = std::make_unique<DigitalPair>(llMiB);
    return *rpo;
}

// Seconds per run of the copy benchmarks, keyed by the benchmark argument in MiB. The job
// benchmarks look up their own argument here, so a copy has to run before the jobs measured
// against it. When the library calls a benchmark function several times to settle the iteration
// count, the last call's value stays.
std::map<int64_t, double> g_mapCopySeconds;
std::map<int64_t, double> g_mapCopyPairSeconds;
std::map<int64_t, double> g_mapCopyDigitalSeconds;

// The process's processor time, in user space and in the kernel (every
// thread: the engine's writer and workers with the job's own).
struct CpuTimes
{
    double dUser = 0.0;
    double dSys = 0.0;
};

// RUSAGE_SELF leaves out child processes, so the Python run started by dNumpySeconds does not show
// up here. Seconds and microseconds are joined into one number: 2 s and 500000 us give 2.5.
CpuTimes oCpuNow()
{
    rusage oUse{};
    getrusage(RUSAGE_SELF, &oUse);
    auto dSeconds = [](const timeval& ro) { return double(ro.tv_sec) + double(ro.tv_usec) * 1e-6; };
    return CpuTimes{dSeconds(oUse.ru_utime), dSeconds(oUse.ru_stime)};
}

// "cpu_s": processor seconds per run; "sys_share": the kernel's part of them.
void vCpuCounters(benchmark::State& state, const CpuTimes& roBefore)
{
    // Works on differences to roBefore, which must be taken just before the timed loop. With user
    // time going from 1.0 to 4.0, system time from 0.5 to 1.5 and 2 iterations, cpu_s is (3 + 1) /
    // 2 = 2 and sys_share is 1 / 4 = 0.25.
    const CpuTimes oAfter = oCpuNow();
    const double dUser = oAfter.dUser - roBefore.dUser;
    const double dSys = oAfter.dSys - roBefore.dSys;
    // Either case would divide by zero below; the counters are then left out rather than shown as
    // 0.
    if (state.iterations() == 0 || dUser + dSys <= 0.0)
        return;
    state.counters["cpu_s"] = (dUser + dSys) / double(state.iterations());
    state.counters["sys_share"] = dSys / (dUser + dSys);
}

// For "copy" and 256 the path ends in signaljobs/copy_256.qvxdat. A separate name per benchmark
// and size keeps one result from overwriting another; the function only builds the string and
// creates no folder.
QString sResultPath(const char* pszName, int64_t llMiB)
{
    return QString(QVX_BENCH_DIR) + QString("/signaljobs/%1_%2.qvxdat").arg(pszName).arg(llMiB);
}

// The same data path in numpy (Debian's python3-numpy, /usr/bin/python3):
// the samples in memory (as the job's are in the engine's cache), the
// result computed and written to a file beside the job's. "copy" copies
// the samples, "cumsum" is the moving average as a difference of a cumulative
// sum, "decimate" every W-th sample, "direct" the sum of the W shifted slices (W = 3 only: it costs W
// passes). The division truncates toward zero, as the job's does. Returns
// numpy's processor seconds (the timed part only), 0 when it cannot run.
constexpr const char* kNumpyScript = R"(
import sys, time, numpy as np
mode, w, n, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
x = (np.arange(n, dtype=np.int64) % 65536 - 32768).astype(np.int16)
t = time.process_time()
if mode == 'copy':
    y = x.copy()
elif mode == 'decimate':
    y = x[::w].copy()
else:
    h = w // 2
    p = np.concatenate((np.repeat(x[:1], h), x, np.repeat(x[-1:], h)))
    if mode == 'cumsum':
        c = np.zeros(p.size + 1, np.int64)
        np.cumsum(p, dtype=np.int64, out=c[1:])
        s = c[w:] - c[:-w]
    else:
        s = p[:n].astype(np.int64)
        for k in range(1, w):
            s += p[k:k + n]
    y = np.trunc(s / w).astype(np.int16)
y.tofile(out)
print(time.process_time() - t)
)";

// Runs the script at most once per mode, width and length, because a benchmark function can be
// called several times and the Python run is slow. The key for decimation at 256 MiB is
// "decimate/4/134217728". A failed run is remembered as 0, so it is not repeated either.
double dNumpySeconds(const char* pszMode, int32_t lWidth, uint64_t qwSamples)
{
    static std::map<QString, double> s_mapSeconds;
    const QString sKey = QString("%1/%2/%3").arg(pszMode).arg(lWidth).arg(qwSamples);
    const auto it = s_mapSeconds.find(sKey);
    if (it != s_mapSeconds.end())
        return it->second;
    const QString sOut = QString(QVX_BENCH_DIR) + QStringLiteral("/signaljobs/numpy.out");
    QProcess oPython;
    oPython.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromLatin1(kNumpyScript), QString::fromLatin1(pszMode),
                   QString::number(lWidth), QString::number(qwSamples), sOut});
    double dSeconds = 0.0;
    if (oPython.waitForFinished(600000) && oPython.exitCode() == 0)
        dSeconds = QString::fromLatin1(oPython.readAllStandardOutput()).trimmed().toDouble();
    // The modes share one output name, so the file is removed after each run, failed ones
    // included.
    QFile::remove(sOut);
    s_mapSeconds[sKey] = dSeconds;
    return dSeconds;
}

// "x_numpy...": the run's wall time over numpy's processor time for the
// same path; "cpu_x_numpy...": the run's processor time (every thread) over
// numpy's. The aim at 256 MiB is at most 2.
void vNumpyCounters(benchmark::State& state, const char* pszMode, int32_t lWidth, uint64_t qwSamples,
                    double dSeconds, const char* pszSuffix = "")
{
    // Needs cpu_s in the counters already, so vCpuCounters has to come first; without it just the
    // wall-time ratio is written. For a run of 0.6 s wall and 0.8 s processor time against 0.4 s
    // in numpy, x_numpy is 1.5 and cpu_x_numpy is 2.
    const double dNumpy = dNumpySeconds(pszMode, lWidth, qwSamples);
    if (dNumpy <= 0.0 || dSeconds <= 0.0)
        return;
    state.counters[std::string("numpy_s") + pszSuffix] = dNumpy;
    state.counters[std::string("x_numpy") + pszSuffix] = dSeconds / dNumpy;
    const auto it = state.counters.find("cpu_s");
    if (it != state.counters.end())
        state.counters[std::string("cpu_x_numpy") + pszSuffix] = it->second.value / dNumpy;
}

// Reads the source block by block and repacks the samples into blocks of the result file's own
// length, which need not match the source's. One access object does the reading and the writing,
// so the channel selection is set again before each read and each write.
void BM_Copy(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    QVX_File oResult(900003, sResultPath("copy", state.range(0)), QVX_File::kFormatNative);
    ST_QVXE_CHINFO stRecord = o.vpoChannels.front()->oGetChInfo();
    const uint64_t qwBlock = o.poFile->dwGetMaxBlockSize();
    std::vector<int16_t> vnOut;
    double dSeconds = 0.0;
    const double dRssBefore = dRssMiB();
    const CpuTimes oCpuBefore = oCpuNow();
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        // The same path is created anew in each iteration, so the result of the previous one is
        // closed first.
        oAccess.closeFile(&oResult);
        if (oAccess.createFile(&oResult) != 0 || oAccess.writeChannelInfo(stRecord, 64, 0, &oResult) != 0)
        {
            state.SkipWithError("no result file");
            return;
        }
        // Asked for after the file and its channel exist. The fallback matters: with a length of
        // 0, qwTake below would stay 0 and the inner loop would not end.
        const uint64_t qwOutBlock = oResult.dwGetMaxBlockSize() ? oResult.dwGetMaxBlockSize() : 65536;
        vnOut.resize(qwOutBlock);
        // qwFill counts the samples waiting in vnOut; qwWritten counts those already handed to the
        // file and is also the position of the next write.
        uint64_t qwFill = 0;
        uint64_t qwWritten = 0;
        // Writes the first qwFill samples of vnOut and empties the buffer. Both counters move on
        // even when the write fails, so a caller must stop on false rather than call it again.
        auto fnFlush = [&]() {
            ST_QVXE_BLOCKRESULT stBlock;
            std::memset(&stBlock, 0, sizeof(stBlock));
            stBlock.lSampleType = QVXE_SAMPLES_INT16;
            stBlock.apvAData[0] = vnOut.data();
            oAccess.clearChannelSelection();
            oAccess.selectAnalogChannel(0);
            const bool bOk = oAccess.writeBlock(&stBlock, &oResult, qwWritten, int32_t(qwFill)) == 0;
            qwWritten += qwFill;
            qwFill = 0;
            return bOk;
        };
        for (uint64_t p = 0; p < o.qwSamples; p += qwBlock)
        {
            oAccess.clearChannelSelection();
            oAccess.selectAnalogChannel(0);
            if (oAccess.readDataBlock(o.poFile.get(), p) != 0)
            {
                state.SkipWithError("read failed");
                return;
            }
            // The last block can reach past the end of the record, so the count is capped by the
            // samples that remain.
            const uint64_t qwCount = std::min<uint64_t>(oAccess.dwGetReadLength(), o.qwSamples - p);
            const auto* pn = static_cast<const int16_t*>(oAccess.roGetResult().apvAData[0]);
            for (uint64_t i = 0; i < qwCount;)
            {
                // Takes what fits. With source blocks of 100 samples and result blocks of 64, the
                // first block gives 64 (flushed) and 36 (kept); the next one gives 28 to fill up
                // the buffer before anything else.
                const uint64_t qwTake = std::min(qwCount - i, qwOutBlock - qwFill);
                std::memcpy(vnOut.data() + qwFill, pn + i, qwTake * 2);
                qwFill += qwTake;
                i += qwTake;
                // Flushing as soon as the buffer is full keeps qwFill below qwOutBlock at the top
                // of the loop, so qwTake is at least 1 and the loop advances.
                if (qwFill == qwOutBlock && !fnFlush())
                {
                    state.SkipWithError("write failed");
                    return;
                }
            }
            // Released only after the whole block is copied: pn points into it, also across the
            // flushes in between.
            oAccess.freeCurrentBlock(o.poFile.get(), false);
        }
        // Writes the partly filled last block; a record that ended exactly on a block boundary
        // leaves nothing, and no empty block is written.
        if (qwFill > 0 && !fnFlush())
        {
            state.SkipWithError("write failed");
            return;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    // Comes before vNumpyCounters, which reads the cpu_s set here, and before the Python run, so
    // waiting for that process is not part of the measurement.
    vCpuCounters(state, oCpuBefore);
    // The copy's own resident growth (the source's blocks are cached before).
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    oAccess.closeFile(&oResult);
    // Reached only when all iterations succeeded, so an error leaves no entry from that call for
    // the ratios.
    g_mapCopySeconds[state.range(0)] = dSeconds / double(state.iterations());
    vNumpyCounters(state, "copy", 0, o.qwSamples, g_mapCopySeconds[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(o.qwSamples * kChannels * 2));
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
}

// A bare copy of both channels of a pair: one read of both per block and
// one write of both into a two-channel result file, 16-bit values for
// analog channels and 32-bit words for digital lines.
double dCopyBoth(benchmark::State& state, QVX_File* poSource, const std::vector<ST_QVXE_CHINFO>& vstRecords,
                 uint32_t dwType, uint64_t qwSamples, const char* pszName)
{
    // The type decides the layout: with 128 both lines travel in one buffer of 32-bit words,
    // otherwise each channel has its own 16-bit buffer. vstRecords must hold two entries, and the
    // caller must have checked that the source is ready.
    const bool bDigital = dwType == 128;
    QVX_DataAccessInterface oAccess(roStage().hEngine);
    QVX_File oResult(900031, sResultPath(pszName, state.range(0)), QVX_File::kFormatNative);
    const uint64_t qwBlock = poSource->dwGetMaxBlockSize();
    auto fnSelect = [&]() {
        oAccess.clearChannelSelection();
        for (int32_t c = 0; c < 2; ++c)
            bDigital ? oAccess.selectDigitalChannel(c) : oAccess.selectAnalogChannel(c);
    };
    // Empty for digital sources, so the resize loop below then does nothing; vdwOut is the one
    // left at size 0 for analog sources.
    std::vector<std::vector<int16_t>> vvnOut(bDigital ? 0 : 2);
    std::vector<uint32_t> vdwOut;
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        oAccess.closeFile(&oResult);
        bool bOk = oAccess.createFile(&oResult) == 0;
        // Stops at the first failure, and does not start at all if the file could not be created.
        for (int32_t c = 0; bOk && c < 2; ++c)
            bOk = oAccess.writeChannelInfo(vstRecords[size_t(c)], dwType, c, &oResult) == 0;
        if (!bOk)
        {
            state.SkipWithError("no result file");
            return 0.0;
        }
        const uint64_t qwOutBlock = oResult.dwGetMaxBlockSize() ? oResult.dwGetMaxBlockSize() : 65536;
        for (auto& vn : vvnOut)
            vn.resize(qwOutBlock);
        vdwOut.resize(bDigital ? qwOutBlock : 0);
        uint64_t qwFill = 0;
        uint64_t qwWritten = 0;
        auto fnFlush = [&]() {
            ST_QVXE_BLOCKRESULT stBlock;
            std::memset(&stBlock, 0, sizeof(stBlock));
            stBlock.lSampleType = QVXE_SAMPLES_INT16;
            if (bDigital)
                stBlock.apdwDData[0] = vdwOut.data();
            else
                for (size_t c = 0; c < 2; ++c)
                    stBlock.apvAData[c] = vvnOut[c].data();
            fnSelect();
            const bool bWritten = oAccess.writeBlock(&stBlock, &oResult, qwWritten, int32_t(qwFill)) == 0;
            qwWritten += qwFill;
            qwFill = 0;
            return bWritten;
        };
        for (uint64_t p = 0; p < qwSamples; p += qwBlock)
        {
            fnSelect();
            if (oAccess.readDataBlock(poSource, p) != 0)
            {
                state.SkipWithError("read failed");
                return 0.0;
            }
            const uint64_t qwCount = std::min<uint64_t>(oAccess.dwGetReadLength(), qwSamples - p);
            const ST_QVXE_BLOCKRESULT& roRead = oAccess.roGetResult();
            for (uint64_t i = 0; i < qwCount;)
            {
                // One fill level serves both channels, because they come from the same read and
                // advance by the same count.
                const uint64_t qwTake = std::min(qwCount - i, qwOutBlock - qwFill);
                if (bDigital)
                    std::memcpy(vdwOut.data() + qwFill, roRead.apdwDData[0] + i, qwTake * 4);
                else
                    for (size_t c = 0; c < 2; ++c)
                        std::memcpy(vvnOut[c].data() + qwFill, static_cast<const int16_t*>(roRead.apvAData[c]) + i,
                                    qwTake * 2);
                qwFill += qwTake;
                i += qwTake;
                if (qwFill == qwOutBlock && !fnFlush())
                {
                    state.SkipWithError("write failed");
                    return 0.0;
                }
            }
            oAccess.freeCurrentBlock(poSource, false);
        }
        if (qwFill > 0 && !fnFlush())
        {
            state.SkipWithError("write failed");
            return 0.0;
        }
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    oAccess.closeFile(&oResult);
    // Fits both layouts: two 16-bit values or one 32-bit word are 4 bytes per sample position.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(qwSamples * 2 * 2));
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
    // Seconds per run. The error paths return 0.0, which the callers store in their map; dRunJobOn
    // treats 0 as no reference and leaves the ratio out.
    return dSeconds / double(state.iterations());
}

void BM_CopyPair(benchmark::State& state)
{
    SourceFile& o = roSourcePair(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    g_mapCopyPairSeconds[state.range(0)] =
        dCopyBoth(state, o.poFile.get(), {o.vpoChannels[0]->oGetChInfo(), o.vpoChannels[1]->oGetChInfo()}, 64,
                  o.qwSamples, "copypair");
}

void BM_CopyDigitalPair(benchmark::State& state)
{
    DigitalPair& o = roDigitalPair(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    g_mapCopyDigitalSeconds[state.range(0)] =
        dCopyBoth(state, o.poFile.get(), {o.vpoLines[0]->oGetChInfo(), o.vpoLines[1]->oGetChInfo()}, 128,
                  o.qwSamples, "copydigital");
}

// Times the job over the sources; the ratio is to the copy time of the same
// size in rmapCopy.
template <typename Job>
double dRunJobOn(benchmark::State& state, Job& roJob, const std::vector<QVX_Channel*>& vpoSources, uint64_t qwBytes,
                 const std::map<int64_t, double>& rmapCopy, const char* pszName)
{
    roJob.vSetSettings(roStage().poSettings);
    roJob.vSetSourceChannels(vpoSources);
    // Sends the result to the named path set on the next line, a file on disk like the bare
    // copy's.
    roJob.vSetUseTmpFile(false);
    roJob.vSetDestFilePath(sResultPath(pszName, state.range(0)));
    roJob.vSetLoopMode(false);
    const double dRssBefore = dRssMiB();
    const CpuTimes oCpuBefore = oCpuNow();
    double dSeconds = 0.0;
    if (!calcbench::bTimeRuns(state, roJob, dSeconds))
        return 0.0;
    vCpuCounters(state, oCpuBefore);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(qwBytes));
    // Looked up without inserting. The entry is missing when a filter on the command line left out
    // the copy of this size; the job is still measured, just without ratio_to_copy.
    const auto it = rmapCopy.find(state.range(0));
    if (it != rmapCopy.end() && it->second > 0.0)
        state.counters["ratio_to_copy"] = dSeconds / it->second;
    state.counters["rss_growth_MiB"] = dRssMiB() - dRssBefore;
    state.counters["peak_rss_MiB"] = double(llPeakRssKiB()) / 1024.0;
    return dSeconds;
}

// For jobs with no numpy counterpart, which have no use for the time returned.
template <typename Job>
void vRunJobOn(benchmark::State& state, Job& roJob, const std::vector<QVX_Channel*>& vpoSources, uint64_t qwBytes,
               const std::map<int64_t, double>& rmapCopy, const char* pszName)
{
    dRunJobOn(state, roJob, vpoSources, qwBytes, rmapCopy, pszName);
}

// The variant for jobs on the single-channel source. The byte count is that of the source even
// when a job writes less, so MB/s means input consumed.
template <typename Job>
double dRunJob(benchmark::State& state, Job& roJob, const char* pszName)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return 0.0;
    }
    return dRunJobOn(state, roJob, {o.vpoChannels.front().get()}, o.qwSamples * kChannels * 2, g_mapCopySeconds,
                     pszName);
}

template <typename Job>
void vRunJob(benchmark::State& state, Job& roJob, const char* pszName)
{
    dRunJob(state, roJob, pszName);
}

void BM_Integration(benchmark::State& state)
{
    QVX_JobIntegration oJob(QStringLiteral("Integration"), roStage().poCalcData.get(), 1, 0);
    vRunJob(state, oJob, "integration");
}

void BM_Decimation(benchmark::State& state)
{
    QVX_JobCalcDecimation oJob(QStringLiteral("Decimation"), roStage().poCalcData.get(), 2, 0);
    oJob.vSetDecimationFactor(4);
    const double dSeconds = dRunJob(state, oJob, "decimation");
    // The numpy path keeps samples 0, 4, 8 and so on: 134217728 samples at 256 MiB become
    // 33554432.
    vNumpyCounters(state, "decimate", 4, roSource(state.range(0)).qwSamples, dSeconds);
}

void BM_MovingAverage3(benchmark::State& state)
{
    QVX_JobMovingAverage oJob(QStringLiteral("Moving Average"), roStage().poCalcData.get(), 3, 0);
    oJob.vSetWindowWidth(3);
    const double dSeconds = dRunJob(state, oJob, "movavg3");
    const uint64_t qwSamples = roSource(state.range(0)).qwSamples;
    // Numpy pads one copy of the edge sample at each end for W = 3. The source of the script
    // starts -32768, -32767, so its first window sums to -98303, and a third of that truncates to
    // -32767.
    vNumpyCounters(state, "cumsum", 3, qwSamples, dSeconds);
    // The suffix gives this second comparison its own counters, such as x_numpy_direct; without it
    // the cumsum values would be overwritten.
    vNumpyCounters(state, "direct", 3, qwSamples, dSeconds, "_direct");
}

void BM_MovingAverage999(benchmark::State& state)
{
    QVX_JobMovingAverage oJob(QStringLiteral("Moving Average"), roStage().poCalcData.get(), 4, 0);
    oJob.vSetWindowWidth(999);
    const double dSeconds = dRunJob(state, oJob, "movavg999");
    // The cumulative sum costs the same for any width, which makes it the fitting partner here:
    // the direct form would need 999 passes.
    vNumpyCounters(state, "cumsum", 999, roSource(state.range(0)).qwSamples, dSeconds);
}

void BM_AnalogAdd(benchmark::State& state)
{
    SourceFile& o = roSourcePair(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_JobAnalogCalculation oJob(QStringLiteral("Analog Calculation"), roStage().poCalcData.get(), 5, 0);
    oJob.vSetOperation(QVX_JobCalculation::kAdd);
    // The byte count matches dCopyBoth's for the same argument, so the MB/s of both can be
    // compared directly: 8388608 * 2 * 2 bytes, or 32 MiB, at argument 16.
    vRunJobOn(state, oJob, o.vpoSources(), o.qwSamples * 2 * 2, g_mapCopyPairSeconds, "add");
}

void BM_DigitalXor(benchmark::State& state)
{
    DigitalPair& o = roDigitalPair(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    QVX_JobDigitalCalculation oJob(QStringLiteral("Digital Calculation"), roStage().poCalcData.get(), 6, 0);
    oJob.vSetOperation(QVX_JobCalculation::kXor);
    // Both lines come from the same words of one file: a word of 1 or 2 gives a 1 in the result, a
    // word of 0 or 3 gives a 0.
    vRunJobOn(state, oJob, {o.vpoLines[0].get(), o.vpoLines[1].get()}, o.qwSamples * 2 * 2, g_mapCopyDigitalSeconds,
              "xor");
}

// Groups of 4 segments of 4096 samples, mean of each group (16-bit out).
void BM_AverageMulti(benchmark::State& state)
{
    SourceFile& o = roSource(state.range(0));
    if (!o.bReady)
    {
        state.SkipWithError("no source file");
        return;
    }
    // This channel is shared with the other single-channel benchmarks, so its flags and segment
    // size are saved here and put back at the end. vRunJob reports errors through state and
    // returns normally, so the restore is reached then too.
    QVX_FileAIChannel* poSource = o.vpoChannels.front().get();
    const uint32_t dwFlags = poSource->dwGetFlags();
    const int64_t llSegment = poSource->qwGetSegmentSize(false);
    // Replaces just the bits under kModeMask and keeps the other flags. At 16 MiB the 8388608
    // samples make 2048 segments of 4096, hence 512 groups of 4.
    poSource->vSetFlags((dwFlags & ~QVX_FileChannel::kModeMask) | 1u);
    poSource->vSetSegmentSize(4096);
    {
        // The braces end the job's life before the channel it was given gets its old settings
        // back.
        QVX_JobAverageMulti oJob(QStringLiteral("Average Multi"), roStage().poCalcData.get(), 7, 0);
        oJob.vSetSegmentsToAverage(4);
        oJob.vSetDivideSum(true);
        vRunJob(state, oJob, "averagemulti");
    }
    poSource->vSetFlags(dwFlags);
    poSource->vSetSegmentSize(llSegment);
}

// Every run adds the record into the 64-bit sums and writes the running
// average (update 1): one read and one write per run, as the copy. The
// sums take 8 bytes per sample: they grow with the record by design.
void BM_AverageSignal(benchmark::State& state)
{
    {
        // Scoped so that the job is gone before the channels are removed below. At 16 MiB the sums
        // alone take 8388608 * 8 bytes, or 64 MiB, which rss_growth_MiB should be read against.
        QVX_JobAverageSignal oJob(QStringLiteral("Average Signal"), roStage().poCalcData.get(), 8, 0);
        oJob.vSetAverageCount(10);
        oJob.vSetAverageUpdate(1);
        vRunJob(state, oJob, "averagesignal");
    }
    // Takes the QVX_AvFileAIChannel objects out of the shared settings, so that they do not pile
    // up over repeated calls. Counting down keeps the indexes still to be visited valid when a
    // removal shortens the list.
    if (QVX_Settings* poSettings = roStage().poSettings)
        for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
        {
            QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
            if (QVX_AvFileAIChannel* poAv = poChannel ? poChannel->poGetAvFileAIChannel() : nullptr)
                poSettings->vRemoveFileChannel(poAv);
        }
}

// Benchmarks run in the order they are registered, so each copy stands before the jobs that divide
// by its time. That is why BM_Copy is registered a second time, for 16 and 64, ahead of the
// averaging jobs, and why each pair copy precedes its arithmetic job.
BENCHMARK(BM_Copy)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Integration)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decimation)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingAverage3)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingAverage999)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageMulti)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageSignal)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPair)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalogAdd)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDigitalPair)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigitalXor)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication oApp(argc, argv);
    // Takes the library's own options out of argc and argv, a filter for example.
    benchmark::Initialize(&argc, argv);
    // Called for its side effect: the stage is built now, with the application object already in
    // place, and not inside the first benchmark.
    roStage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
