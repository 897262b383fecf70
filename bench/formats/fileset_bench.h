// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks of the sets with one data file per card (WAVE, pure
// binary) share: one card of four 16-bit channels in blocks of 64 Ki
// samples, an engine for files, the set prepared for blocks, the wait for
// pushed blocks, reading every block back, and the MB/s counter.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace qvxsetbench {

constexpr uint32_t kChannels = 4;
constexpr uint32_t kBlockLen = 65536;
constexpr uint32_t kBlockBytes = kBlockLen * kChannels * 2;  // 512 KiB

// A started engine in the hardware state (no cards needed for files).
class SetEngine {
public:
    SetEngine()
    {
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        m_poEngine = CEngine::poFind(m_hEngine);
        if (m_poEngine) {
            m_poEngine->vSetState(QVXE_STATE_HW_INIT);
            m_poData = m_poEngine->poGetData();
        }
    }
    ~SetEngine() { QVXEng_Stop(m_hEngine); }
    SetEngine(const SetEngine&) = delete;
    SetEngine& operator=(const SetEngine&) = delete;

    // The set at strPath of file type dwType (option word dwOptions); null
    // when it cannot be opened.
    QVXE_FILE_HANDLE hOpenSet(const std::string& strPath, uint32_t dwType, uint32_t dwMode, uint32_t dwOptions = 0)
    {
        const std::wstring ws(strPath.begin(), strPath.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        oParam.adwFormat[2] = dwOptions;
        QVXE_FILE_HANDLE h = nullptr;
        return QVXFile_dwOpenFile(m_hEngine, dwType, &oParam, dwMode, &h) == 0 ? h : nullptr;
    }

    // The open set as format T, prepared for one card of four channels of
    // qwLen samples (0: the length is not known yet); null on failure.
    template <typename T>
    T* poPrepareSet(QVXE_FILE_HANDLE h, uint64_t qwLen)
    {
        auto* po = dynamic_cast<T*>(static_cast<QVXEFileVirt*>(h));
        if (!po)
            return nullptr;
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.NumAChannels = kChannels;
        oInfo.BlockLen = kBlockLen;
        ST_QVXE_CHINFO aoRecs[kChannels];
        std::memset(aoRecs, 0, sizeof(aoRecs));
        for (ST_QVXE_CHINFO& roRec : aoRecs) {
            roRec.Resolution = 16;
            roRec.Samplerate = 10000000;
            roRec.MaxADCValue = 32767;
            roRec.LenH = dwHighWord(qwLen);
            roRec.LenL = dwLowWord(qwLen);
        }
        if (po->dwPrepareSetFiles(true, &oInfo, 1, nullptr) ||
            po->dwPrepareChannels(0, kChannels, aoRecs, 0, nullptr))
            return nullptr;
        return po;
    }

    // After card 0's blocks were pushed (dwErr the first push failure):
    // the card is marked done, the set's worker gets up to a minute to
    // finish the set, and the card is unmarked again. The push failure,
    // else QVXE_ERR_TIMEOUT when the set did not finish.
    uint32_t dwAwaitPushed(QVXEFileVirt* po, uint32_t dwErr)
    {
        m_poData->vSetCardDone(0, true);
        for (int i = 0; i < 60000 && !po->bIsComplete() && !dwErr; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!dwErr && !po->bIsComplete())
            dwErr = QVXE_ERR_TIMEOUT;
        m_poData->vSetCardDone(0, false);
        return dwErr;
    }

    QVXE_HANDLE m_hEngine = nullptr;
    CEngine* m_poEngine = nullptr;
    QVXEData* m_poData = nullptr;
};

inline void vFinish(benchmark::State& roState, uint64_t qwBytes)
{
    roState.SetBytesProcessed(static_cast<int64_t>(qwBytes));
    roState.counters["MB"] = benchmark::Counter(static_cast<double>(qwBytes) / 1e6, benchmark::Counter::kIsRate);
}

// For each iteration: opens the set (fnOpen returns the handle or null),
// hands every block position of its qwTotal sample bytes to fnBlock (file,
// request; returns a result code) and closes it again.
template <typename FnOpen, typename FnBlock>
void vReadEveryBlock(benchmark::State& roState, QVXE_HANDLE hEngine, uint64_t qwTotal, FnOpen fnOpen,
                     FnBlock fnBlock)
{
    for (auto _ : roState) {
        QVXE_FILE_HANDLE h = fnOpen();
        if (!h) {
            roState.SkipWithError("no set to read (the write benchmarks make it)");
            break;
        }
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        oReq.adwAMask[0] = (1u << kChannels) - 1;
        ST_QVXE_FILEINFO oInfo;
        QVXFile_dwGetFileInfo(hEngine, h, 0, &oInfo);
        uint32_t dwErr = 0;
        for (uint64_t p = 0; p < qwTotal / (kChannels * 2) && !dwErr; p += oInfo.BlockLen) {
            oReq.dwPosH = dwHighWord(p);
            oReq.dwPosL = dwLowWord(p);
            dwErr = fnBlock(h, oReq);
        }
        QVXFile_dwCloseFile(hEngine, h);
        if (dwErr) {
            roState.SkipWithError("read failed");
            break;
        }
    }
}

// One sorted block read through the flat interface and given back.
inline uint32_t dwReadSortedBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE h, const ST_QVXE_BLOCKREQUEST& roReq)
{
    ST_QVXE_BLOCKRESULT oRes;
    std::memset(&oRes, 0, sizeof(oRes));
    const uint32_t dwErr = QVXFile_dwReadBlock(hEngine, h, &roReq, &oRes);
    if (!dwErr) {
        benchmark::DoNotOptimize(static_cast<int16_t*>(oRes.apvAData[0])[0]);
        QVXFile_dwFreeBlock(hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
    }
    return dwErr;
}

}  // namespace qvxsetbench
