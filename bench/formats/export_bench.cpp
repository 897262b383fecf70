// SPDX-License-Identifier: GPL-3.0-or-later
// MAT and VCD exports as a save writes them, in MB/s of source sample bytes
// (and, for VCD, of text written): an in-memory source of four random
// 16-bit channels saved into a MAT file, a VCD file and a pure binary set
// on disk (every output flushed to the disk by its close), the VCD and the
// set also into /dev/shm, next to a plain write of the same bytes (synced)
// and a memcpy of them. 256 MiB of
// samples by default, QVX_BENCH_EXPORT_MB for another size; a VCD of
// random samples is about twelve times its source.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fileset_bench.h"
#include "qvx_testpaths.h"

namespace {

using qvxsetbench::kChannels;
using qvxsetbench::vFinish;

constexpr uint32_t kPiece = 65536;  // samples per channel per write into the source

uint64_t qwSamples()
{
    const char* psz = std::getenv("QVX_BENCH_EXPORT_MB");
    const uint64_t qwMB = psz && std::atoll(psz) > 0 ? static_cast<uint64_t>(std::atoll(psz)) : 256;
    return qwMB * 1024 * 1024 / (kChannels * 2) / kPiece * kPiece;
}

std::string sPath(const char* pszName)
{
    return std::string(QVX_BENCH_DIR) + "/" + pszName;
}

// A memory file system, where a write is a copy into the page cache and a
// sync costs nothing: what the export itself takes, without the disk.
std::string sMemoryPath(const char* pszName)
{
    return std::string("/dev/shm/") + pszName;
}

// The engine with the in-memory source, made once for all benchmarks.
struct Source {
    qvxsetbench::SetEngine oEngine;
    QVXE_FILE_HANDLE h = nullptr;
    uint64_t qwLen = 0;

    Source()
    {
        qwLen = qwSamples();
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        if (!oEngine.m_poData ||
            QVXFile_dwOpenFile(oEngine.m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &h)) {
            h = nullptr;
            return;
        }
        for (uint32_t c = 0; c < kChannels; ++c) {
            ST_QVXE_CHINFO oRec;
            std::memset(&oRec, 0, sizeof(oRec));
            vSetWideText(oRec.Name, 32, (L"Ch " + std::to_wstring(c)).c_str());
            vSetWideText(oRec.XUnit, 5, L"s");
            vSetWideText(oRec.YUnit, 5, L"V");
            oRec.Resolution = 16;
            oRec.Samplerate = 10000000;
            oRec.MaxADCValue = 32767;
            oRec.OrigMaxRange = 1000;
            oRec.OrigMinRange = -1000;
            oRec.MaxRange = 1.0;
            oRec.MinRange = -1.0;
            oRec.LenH = oRec.PostH = dwHighWord(qwLen);
            oRec.LenL = oRec.PostL = dwLowWord(qwLen);
            if (QVXFile_dwSetChannelInfo(oEngine.m_hEngine, h, c, 0, &oRec)) {
                vDrop();
                return;
            }
        }
        std::mt19937 oGen(1);
        std::vector<std::vector<int16_t>> oCh(kChannels, std::vector<int16_t>(kPiece));
        for (uint64_t p = 0; p < qwLen; p += kPiece) {
            ST_QVXE_BLOCKREQUEST oReq;
            std::memset(&oReq, 0, sizeof(oReq));
            oReq.dwType = QVXE_REQ_DATA;
            oReq.dwPosH = dwHighWord(p);
            oReq.dwPosL = dwLowWord(p);
            oReq.adwAMask[0] = (1u << kChannels) - 1;
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            for (uint32_t c = 0; c < kChannels; ++c) {
                for (int16_t& rn : oCh[c])
                    rn = static_cast<int16_t>(oGen());
                oData.apvAData[c] = oCh[c].data();
            }
            if (QVXFile_dwWriteBlock(oEngine.m_hEngine, h, &oReq, &oData, kPiece)) {
                vDrop();
                return;
            }
        }
    }
    ~Source() { vDrop(); }
    void vDrop()
    {
        if (h)
            QVXFile_dwCloseFile(oEngine.m_hEngine, h);
        h = nullptr;
    }
    uint64_t qwBytes() const { return qwLen * kChannels * 2; }
};

Source& roSource()
{
    static Source oSource;
    return oSource;
}

uint64_t qwFileSize(const std::string& rs)
{
    struct stat oStat;
    return stat(rs.c_str(), &oStat) == 0 ? static_cast<uint64_t>(oStat.st_size) : 0;
}

// Save-as of the whole source into a new file of the type (range 0: pure
// binary, 1: MAT, 2: VCD; 3: VCD into memory, 4: pure binary into memory).
void BM_Export(benchmark::State& roState)
{
    Source& ro = roSource();
    if (!ro.h) {
        roState.SkipWithError("no source");
        return;
    }
    static const struct {
        uint32_t dwType;
        uint32_t dwParam;
        const char* pszName;
        const char* pszSide;  // the pure binary set's header file
    } aoKinds[] = {{QVXE_FILETYPE_BINARY, 0, "export_bench.bin", "export_bench_binheader.txt"},
                   {QVXE_FILETYPE_MAT, 0x211, "export_bench.mat", nullptr},
                   {QVXE_FILETYPE_VCD, 0x11, "export_bench.vcd", nullptr},
                   {QVXE_FILETYPE_VCD, 0x11, "export_bench.vcd", nullptr},
                   {QVXE_FILETYPE_BINARY, 0, "export_bench.bin", "export_bench_binheader.txt"}};
    const auto& roKind = aoKinds[roState.range(0)];
    const bool bMemory = roState.range(0) >= 3;
    const std::string strPath = bMemory ? sMemoryPath(roKind.pszName) : sPath(roKind.pszName);
    const std::wstring wsPath(strPath.begin(), strPath.end());
    uint64_t qwOut = 0;
    for (auto _ : roState) {
        std::remove(strPath.c_str());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        oParam.adwFormat[0] = roKind.dwParam;
        QVXE_FILE_HANDLE hDest = nullptr;
        uint32_t dwErr = QVXFile_dwOpenFile(ro.oEngine.m_hEngine, roKind.dwType, &oParam,
                                            QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest);
        if (!dwErr)
            dwErr = QVXFile_dwSaveAs(ro.oEngine.m_hEngine, ro.h, hDest, 0, nullptr);
        const uint32_t dwClose = hDest ? QVXFile_dwCloseFile(ro.oEngine.m_hEngine, hDest) : 0;
        if (dwErr || dwClose) {
            roState.SkipWithError("export failed");
            break;
        }
        qwOut += qwFileSize(strPath);
    }
    std::remove(strPath.c_str());
    if (roKind.pszSide)
        std::remove((bMemory ? sMemoryPath(roKind.pszSide) : sPath(roKind.pszSide)).c_str());
    vFinish(roState, ro.qwBytes() * roState.iterations());
    roState.counters["out_MB"] = benchmark::Counter(static_cast<double>(qwOut) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Export)->ArgName("bin_mat_vcd_memvcd_membin")->DenseRange(0, 4)->Iterations(2)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The limit: the source's bytes written to a file in 1 MiB pieces, synced.
void BM_WriteSameBytes(benchmark::State& roState)
{
    Source& ro = roSource();
    const std::string strPath = sPath("export_bench_write.raw");
    std::vector<char> oPiece(1 << 20, 'x');
    for (auto _ : roState) {
        const int lFd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool bOk = lFd >= 0;
        for (uint64_t q = 0; q < ro.qwBytes() && bOk; q += oPiece.size())
            bOk = write(lFd, oPiece.data(), oPiece.size()) == static_cast<ssize_t>(oPiece.size());
        bOk = bOk && fdatasync(lFd) == 0;
        if (lFd >= 0)
            close(lFd);
        if (!bOk) {
            roState.SkipWithError("write failed");
            break;
        }
    }
    std::remove(strPath.c_str());
    vFinish(roState, ro.qwBytes() * roState.iterations());
}
BENCHMARK(BM_WriteSameBytes)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory limit: the source's bytes copied once.
void BM_MemcpySameBytes(benchmark::State& roState)
{
    Source& ro = roSource();
    std::vector<char> oFrom(ro.qwBytes(), 1), oTo(ro.qwBytes(), 0);
    for (auto _ : roState) {
        std::memcpy(oTo.data(), oFrom.data(), oFrom.size());
        benchmark::DoNotOptimize(oTo.data());
        benchmark::ClobberMemory();
    }
    vFinish(roState, ro.qwBytes() * roState.iterations());
}
BENCHMARK(BM_MemcpySameBytes)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
