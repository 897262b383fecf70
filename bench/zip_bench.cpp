// SPDX-License-Identifier: GPL-3.0-or-later
// The project archive writer and reader against zlib alone over the same
// tree: raw deflate (or inflate) plus CRC-32 of the same bytes in 256 KiB
// chunks, written to the same disk and synced as the writer's archive is;
// the stored copy also against `cp` (and `sync` of the copies).
// ZIP_BENCH_MB sets the tree's size (256 MiB by default: half text-like,
// half random files of 8 MiB); "peak_rss_mb" should not grow with it.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <cstdlib>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include "project/archive/qvx_unzip.h"
#include "project/archive/qvx_zip.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Times passes over one generated file tree, with the project's Zip and UnZip classes in two
// benchmarks and plain zlib or a shell copy in the other three. Each benchmark first calls
// iPrepareTree(), outside its timed loop, and hands the returned byte count to vFinish(), so that
// rates refer to uncompressed bytes in both directions. The tree stays on disk between runs and is
// rebuilt only when its marker file for the wanted size is missing. Outputs go beside the tree in
// sBenchDir(), under a different name for each benchmark.
constexpr int kChunk = 262144;
constexpr int kFileMiB = 8;

QString sBenchDir()
{
    return QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/zip");
}

QString sTree()
{
    return sBenchDir() + QStringLiteral("/tree");
}

double dPeakRssMb()
{
    struct rusage oUsage;
    getrusage(RUSAGE_SELF, &oUsage);
    // Linux reports ru_maxrss in KiB. It is the peak of the process so far and never falls, so a
    // benchmark that runs later shows at least the peak of those before it.
    return double(oUsage.ru_maxrss) / 1024.0;
}

// Makes the tree once per size; returns its size in bytes.
int64_t iPrepareTree()
{
    const char* pMb = std::getenv("ZIP_BENCH_MB");
    const int iMiB = pMb ? std::atoi(pMb) : 256;
    // Whole files only, and at least one of each sort: 256 gives 32 files, 20 gives 2 files (16
    // MiB).
    const int iFiles = qMax(2, iMiB / kFileMiB);
    // The name carries the file count, so another size misses the marker and rebuilds the tree.
    // The leading dot makes it a hidden file on Unix, which the QDir::Files filter in oTreeFiles()
    // leaves out.
    const QString sMarker = sTree() + QStringLiteral("/.size_%1").arg(iFiles);
    if (!QFile::exists(sMarker)) {
        QDir(sTree()).removeRecursively();
        QDir().mkpath(sTree() + QStringLiteral("/text"));
        QDir().mkpath(sTree() + QStringLiteral("/random"));
        // The fixed seed makes every rebuild of the same size produce the same bytes, which keeps
        // runs comparable.
        QRandomGenerator oRandom(42);
        for (int i = 0; i < iFiles; ++i) {
            const bool bText = i % 2 == 0;
            QFile oFile(sTree() + (bText ? QStringLiteral("/text/t%1.csv") : QStringLiteral("/random/r%1.bin")).arg(i));
            oFile.open(QIODevice::WriteOnly);
            QByteArray oChunk;
            // Four chunks of 256 KiB make 1 MiB, so 32 rounds fill one 8 MiB file.
            for (int j = 0; j < kFileMiB * 4; ++j) {
                oChunk.clear();
                if (bText) {
                    while (oChunk.size() < kChunk)
                        oChunk += QByteArray::number(oRandom.bounded(100000) * 0.001, 'f', 3) + ";mV\n";
                    // The last line usually runs past the chunk; cutting it keeps the file size
                    // exact, though a number may be split there.
                    oChunk.truncate(kChunk);
                } else {
                    oChunk.resize(kChunk);
                    // fillRange() counts 32-bit words, not bytes: 262144 / 4 = 65536 words fill
                    // the chunk.
                    oRandom.fillRange(reinterpret_cast<quint32*>(oChunk.data()), kChunk / 4);
                }
                oFile.write(oChunk);
            }
        }
        // Made last, so a run interrupted while writing leaves no marker and the next one starts
        // the tree again.
        QFile(sMarker).open(QIODevice::WriteOnly);
    }
    // Computed from the file count rather than the requested size, as that was rounded to whole
    // files.
    return int64_t(iFiles) * kFileMiB * 1024 * 1024;
}

QStringList oTreeFiles()
{
    QStringList oFiles;
    QDirIterator it(sTree(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        oFiles << it.next();
    // QDirIterator promises no order; sorting gives the zlib benchmarks the same sequence in each
    // run.
    oFiles.sort();
    return oFiles;
}

void vFinish(benchmark::State& roState, int64_t iBytes)
{
    roState.SetBytesProcessed(roState.iterations() * iBytes);
    roState.counters["peak_rss_mb"] = dPeakRssMb();
}

void BM_Zip(benchmark::State& roState)
{
    const int64_t iBytes = iPrepareTree();
    const QString sArchive = sBenchDir() + QStringLiteral("/a.qvxprz");
    for (auto _ : roState) {
        Zip oZip;
        // The calls are chained by ||, so the first non-zero result stops the rest. The benchmark
        // argument is the compression level.
        if (oZip.create(sArchive, true) != 0 || oZip.addFolder(sTree(), int(roState.range(0))) != 0
            || oZip.close() != 0)
            roState.SkipWithError("zip failed");
    }
    vFinish(roState, iBytes);
}

// zlib alone: the same files in the same chunks, deflated (or only
// CRC-checked at level 0) and written into one file.
void BM_ZlibDeflate(benchmark::State& roState)
{
    const int64_t iBytes = iPrepareTree();
    const int iLevel = int(roState.range(0));
    std::vector<unsigned char> oIn(kChunk), oOut(kChunk);
    const QStringList oFiles = oTreeFiles();
    for (auto _ : roState) {
        QFile oTarget(sBenchDir() + QStringLiteral("/zlib.out"));
        oTarget.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const QString& sFile : oFiles) {
            QFile oSource(sFile);
            oSource.open(QIODevice::ReadOnly);
            z_stream oStream = {};
            // Negative window bits select raw deflate without zlib header and checksum, which is
            // why the CRC-32 is kept separately. Level 0 bypasses zlib's deflate entirely, so the
            // stream is neither set up nor ended.
            if (iLevel != 0)
                deflateInit2(&oStream, iLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            uLong uiCrc = crc32(0L, Z_NULL, 0);
            for (;;) {
                const qint64 iGot = oSource.read(reinterpret_cast<char*>(oIn.data()), kChunk);
                // Only a read error leaves here. A read of 0 bytes is the end of the file, and
                // with deflate it must still pass through the loop once to finish the stream.
                if (iGot < 0)
                    break;
                uiCrc = crc32(uiCrc, oIn.data(), uInt(iGot));
                if (iLevel == 0) {
                    if (iGot == 0)
                        break;
                    oTarget.write(reinterpret_cast<const char*>(oIn.data()), iGot);
                    continue;
                }
                oStream.next_in = oIn.data();
                oStream.avail_in = uInt(iGot);
                // A completely filled output buffer may mean that deflate holds more, so it is
                // called again until space is left over. With 62144 bytes left, 200000 bytes are
                // written and the loop ends.
                do {
                    oStream.next_out = oOut.data();
                    oStream.avail_out = kChunk;
                    deflate(&oStream, iGot == 0 ? Z_FINISH : Z_NO_FLUSH);
                    oTarget.write(reinterpret_cast<const char*>(oOut.data()), kChunk - oStream.avail_out);
                } while (oStream.avail_out == 0);
                if (iGot == 0)
                    break;
            }
            if (iLevel != 0)
                deflateEnd(&oStream);
            // Uses the checksum, so that the compiler cannot drop its computation from the
            // measured work.
            benchmark::DoNotOptimize(uiCrc);
        }
        // The archive writer syncs its file before it renames it into place.
        oTarget.flush();
        // fsync() sees only what reached the descriptor, so QFile's own buffer has to be flushed
        // before it.
        fsync(oTarget.handle());
    }
    vFinish(roState, iBytes);
}

void BM_CpStore(benchmark::State& roState)
{
    const int64_t iBytes = iPrepareTree();
    const QByteArray oCommand = "rm -rf '" + QFile::encodeName(sBenchDir()) + "/cp' && cp -r '"
                                + QFile::encodeName(sTree()) + "' '" + QFile::encodeName(sBenchDir()) + "/cp' && sync '"
                                + QFile::encodeName(sBenchDir()) + "'/cp/*/*";
    for (auto _ : roState) {
        if (std::system(oCommand.constData()) != 0)
            roState.SkipWithError("cp failed");
    }
    vFinish(roState, iBytes);
}

void BM_Unzip(benchmark::State& roState)
{
    const int64_t iBytes = iPrepareTree();
    const QString sArchive = sBenchDir() + QStringLiteral("/u.qvxprz");
    {
        // The archive is built once, untimed, and the scope destroys the writer before the first
        // extraction.
        Zip oZip;
        oZip.create(sArchive, true);
        oZip.addFolder(sTree(), 5);
        oZip.close();
    }
    const QString sOut = sBenchDir() + QStringLiteral("/unzipped");
    for (auto _ : roState) {
        // Clearing the previous output is kept out of the timing, and each extraction starts
        // without the files of the last one.
        roState.PauseTiming();
        QDir(sOut).removeRecursively();
        roState.ResumeTiming();
        UnZip oUnzip;
        if (oUnzip.open(sArchive) != 0 || oUnzip.extractTo(sOut) != 0)
            roState.SkipWithError("unzip failed");
    }
    vFinish(roState, iBytes);
}

// zlib alone: the deflated streams of the tree inflated chunk by chunk with
// their CRC-32 and written to one file per source.
void BM_ZlibInflate(benchmark::State& roState)
{
    const int64_t iBytes = iPrepareTree();
    const QStringList oFiles = oTreeFiles();
    std::vector<unsigned char> oIn(kChunk), oOut(kChunk);
    // Holds the UTF-8 paths of the packed files, not their contents, so the compressed data is
    // read from disk inside the timed loop.
    std::vector<QByteArray> oStreams;
    for (const QString& sFile : oFiles) {
        QFile oSource(sFile);
        oSource.open(QIODevice::ReadOnly);
        const QByteArray oData = oSource.readAll();
        // compressBound() gives the worst-case size, so one deflate() call with Z_FINISH can take
        // the whole file. total_out then tells how much of the buffer to keep.
        QByteArray oPacked(int(compressBound(uLong(oData.size()))), Qt::Uninitialized);
        z_stream oStream = {};
        // Level 5 matches the archive that BM_Unzip reads.
        deflateInit2(&oStream, 5, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        oStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(oData.constData()));
        oStream.avail_in = uInt(oData.size());
        oStream.next_out = reinterpret_cast<Bytef*>(oPacked.data());
        oStream.avail_out = uInt(oPacked.size());
        deflate(&oStream, Z_FINISH);
        oPacked.truncate(int(oStream.total_out));
        deflateEnd(&oStream);
        // The size before the append serves as the running number: the first file is packed0, and
        // inflated0 is later made from it.
        QFile oPackedFile(sBenchDir() + QStringLiteral("/packed%1").arg(oStreams.size()));
        oPackedFile.open(QIODevice::WriteOnly);
        oPackedFile.write(oPacked);
        oStreams.push_back(oPackedFile.fileName().toUtf8());
    }
    for (auto _ : roState) {
        for (size_t i = 0; i < oStreams.size(); ++i) {
            QFile oSource(QString::fromUtf8(oStreams[i]));
            oSource.open(QIODevice::ReadOnly);
            QFile oTarget(sBenchDir() + QStringLiteral("/inflated%1").arg(i));
            oTarget.open(QIODevice::WriteOnly | QIODevice::Truncate);
            z_stream oStream = {};
            inflateInit2(&oStream, -MAX_WBITS);
            uLong uiCrc = crc32(0L, Z_NULL, 0);
            int iZ = Z_OK;
            // Ends when inflate reports the end of the stream, or when the source has no more
            // bytes or cannot be read.
            while (iZ != Z_STREAM_END) {
                const qint64 iGot = oSource.read(reinterpret_cast<char*>(oIn.data()), kChunk);
                if (iGot <= 0)
                    break;
                oStream.next_in = oIn.data();
                oStream.avail_in = uInt(iGot);
                // One input chunk can expand to many output buffers, so inflate repeats while it
                // fills the buffer. The extra test for Z_STREAM_END matters when the stream ends
                // just as the buffer is full: 8 MiB is exactly 32 buffers.
                do {
                    oStream.next_out = oOut.data();
                    oStream.avail_out = kChunk;
                    iZ = inflate(&oStream, Z_NO_FLUSH);
                    const uInt uiMade = kChunk - oStream.avail_out;
                    uiCrc = crc32(uiCrc, oOut.data(), uiMade);
                    oTarget.write(reinterpret_cast<const char*>(oOut.data()), uiMade);
                } while (oStream.avail_out == 0 && iZ != Z_STREAM_END);
            }
            inflateEnd(&oStream);
            benchmark::DoNotOptimize(uiCrc);
        }
    }
    vFinish(roState, iBytes);
}

} // namespace

// The arguments are the levels: 5 compresses, 0 stores. Wall-clock time is used because waiting
// for the disk does not count as CPU time.
BENCHMARK(BM_Zip)->Arg(5)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate)->Arg(5)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// The copy runs in child processes, whose CPU time would not appear in this process's own.
BENCHMARK(BM_CpStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
