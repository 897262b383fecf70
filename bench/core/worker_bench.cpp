// SPDX-License-Identifier: GPL-3.0-or-later
// Pushes synthetic card blocks (two 16-bit channels, plain layout) through
// the data manager and the file worker into an in-memory file, then reads
// them back as sorted blocks. Reports the push rate of one producer thread
// and the read-back rate in GB/s, and the page faults per pushed block: in
// the steady state the cache recycles its blocks, so a push maps nothing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_interface.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

constexpr uint32_t kType = QVXE_BLOCKKIND_DATA | (2u << 8) | QVXE_RAWCODE_A16 | QVXE_RAW_PLAIN;
constexpr uint32_t kLineBytes = 4;
constexpr int32_t kCacheMB = 256;
// Blocks pushed between two read-back rounds.
constexpr uint32_t kBlocksPerRound = 8;

long lMinorFaults()
{
    rusage oUsage;
    getrusage(RUSAGE_SELF, &oUsage);
    return oUsage.ru_minflt;
}

class Rig {
public:
    explicit Rig(uint32_t dwBlockBytes) : m_oData(dwBlockBytes)
    {
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        CEngine* poEngine = CEngine::poFind(m_hEngine);
        poEngine->vSetState(QVXE_STATE_HW_INIT);
        m_poData = poEngine->poGetData();
        poEngine->poGetSettings()->poFindSetup(20003)->dwSetValue(kCacheMB);
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        // Blocks handed on may be evicted: the cache recycles them.
        oParam.aqwFormat[0] = QVXE_MEMFILE_OPT_EVICTABLE;
        QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &m_hFile);
        // Channels of open length: no preview work in the way.
        for (uint32_t c = 0; c < 2; ++c) {
            ST_QVXE_CHINFO oRec;
            std::memset(&oRec, 0, sizeof(oRec));
            oRec.Resolution = 16;
            oRec.MaxADCValue = 32767;
            QVXFile_dwSetChannelInfo(m_hEngine, m_hFile, c, 0, &oRec);
        }
        ST_QVXE_FILEINFO oInfo;
        QVXFile_dwGetFileInfo(m_hEngine, m_hFile, 0, &oInfo);
        m_dwBlockLen = oInfo.BlockLen;
        m_poData->dwSetHwFile(m_hFile, 1);
        m_poData->vSetCardMap({{0, 0}});
        m_poData->vSetCardDone(0, false);
        int16_t* pn = reinterpret_cast<int16_t*>(m_oData.data());
        for (size_t i = 0; i < m_oData.size() / 2; ++i)
            pn[i] = static_cast<int16_t>(i * 31);
    }
    ~Rig()
    {
        m_poData->vSetCardDone(0, true);
        QVXFile_dwCloseFile(m_hEngine, m_hFile);
        QVXEng_Stop(m_hEngine);
    }

    uint64_t qwLines() const { return m_oData.size() / kLineBytes; }

    // One block at the next position; a push that finds the cache full of
    // blocks the worker has not handed on yet is retried.
    void vPush(uint64_t* pqwRetries)
    {
        for (;;) {
            uint32_t dwErr = m_poData->dwPushRawData(m_oData.data(), kType, 0, m_qwPos,
                                                     static_cast<uint32_t>(m_oData.size()), kLineBytes,
                                                     nullptr, 0, nullptr);
            if (dwErr == 0)
                break;
            m_poData->vClearAcqError();
            ++*pqwRetries;
            std::this_thread::yield();
        }
        m_qwPos += qwLines();
    }

    // Until the worker has taken everything pushed.
    void vWaitTaken()
    {
        uint32_t adwPos[QVXE_FILESTATUS_MAXWORDS];
        for (;;) {
            QVXFile_dwReadFileStatus(m_hEngine, m_hFile, QVXE_FILESTATUS_POSITIONS, adwPos);
            if (qwJoinHL(adwPos[0], adwPos[1]) >= m_qwPos)
                return;
            std::this_thread::yield();
        }
    }

    // Reads [qwFrom, m_qwPos) back in sorted blocks; returns the bytes.
    uint64_t qwReadBack(uint64_t qwFrom)
    {
        uint64_t qwBytes = 0;
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        oReq.adwAMask[0] = 3;
        for (uint64_t p = qwFrom; p + m_dwBlockLen <= m_qwPos; p += m_dwBlockLen) {
            oReq.dwPosH = dwHighWord(p);
            oReq.dwPosL = dwLowWord(p);
            ST_QVXE_BLOCKRESULT oRes;
            if (QVXFile_dwReadBlock(m_hEngine, m_hFile, &oReq, &oRes) != 0)
                continue;
            benchmark::DoNotOptimize(static_cast<int16_t*>(oRes.apvAData[1])[m_dwBlockLen - 1]);
            QVXFile_dwFreeBlock(m_hEngine, m_hFile, static_cast<int32_t>(oRes.dwBlockId), 1);
            qwBytes += uint64_t(m_dwBlockLen) * kLineBytes;
        }
        return qwBytes;
    }

    uint64_t m_qwPos = 0;

private:
    std::vector<uint8_t> m_oData;
    QVXE_HANDLE m_hEngine = nullptr;
    QVXE_FILE_HANDLE m_hFile = nullptr;
    QVXEData* m_poData = nullptr;
    uint32_t m_dwBlockLen = 0;
};

void BM_PushThroughWorkerAndReadBack(benchmark::State& roState)
{
    const uint32_t dwBlockBytes = static_cast<uint32_t>(roState.range(0));
    Rig oRig(dwBlockBytes);
    uint64_t qwRetries = 0;
    // Fill the cache once so that every measured push recycles a block.
    const uint32_t dwWarm = static_cast<uint32_t>((uint64_t(kCacheMB) << 20) / dwBlockBytes) + 16;
    for (uint32_t i = 0; i < dwWarm; ++i)
        oRig.vPush(&qwRetries);
    oRig.vWaitTaken();
    qwRetries = 0;

    double dPushSeconds = 0, dReadSeconds = 0;
    uint64_t qwPushed = 0, qwRead = 0, qwBlocks = 0;
    const long lFaultsBefore = lMinorFaults();
    for (auto _ : roState) {
        const uint64_t qwFrom = oRig.m_qwPos;
        auto t0 = std::chrono::steady_clock::now();
        for (uint32_t i = 0; i < kBlocksPerRound; ++i)
            oRig.vPush(&qwRetries);
        auto t1 = std::chrono::steady_clock::now();
        oRig.vWaitTaken();
        auto t2 = std::chrono::steady_clock::now();
        qwRead += oRig.qwReadBack(qwFrom);
        auto t3 = std::chrono::steady_clock::now();
        dPushSeconds += std::chrono::duration<double>(t1 - t0).count();
        dReadSeconds += std::chrono::duration<double>(t3 - t2).count();
        qwPushed += uint64_t(kBlocksPerRound) * dwBlockBytes;
        qwBlocks += kBlocksPerRound;
    }
    const long lFaults = lMinorFaults() - lFaultsBefore;
    roState.counters["push_GBps"] = dPushSeconds > 0 ? qwPushed / dPushSeconds / 1e9 : 0;
    roState.counters["read_GBps"] = dReadSeconds > 0 ? qwRead / dReadSeconds / 1e9 : 0;
    roState.counters["faults_per_block"] = qwBlocks ? double(lFaults) / double(qwBlocks) : 0;
    roState.counters["full_cache_retries"] = static_cast<double>(qwRetries);
    roState.SetBytesProcessed(static_cast<int64_t>(qwPushed + qwRead));
}

}  // namespace

BENCHMARK(BM_PushThroughWorkerAndReadBack)
    ->Arg(256 << 10)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
