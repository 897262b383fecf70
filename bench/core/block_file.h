// SPDX-License-Identifier: GPL-3.0-or-later
// The small disk format of the disk file benchmarks: one card of four
// 16-bit channels stored as raw blocks (header and data) back to back;
// block i starts at i * kStride and holds samples from i * kBlockLen on.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_ondisk.h"
#include "qvxe_os.h"
#include "qvxe_records.h"
#include "qvxe_structs.h"
#include "qvx_testpaths.h"

namespace qvxbench {

constexpr uint32_t kChannels = 4;
constexpr uint32_t kBlockLen = 0x8000;
constexpr uint32_t kDataBytes = kBlockLen * kChannels * 2;
constexpr uint32_t kStride = QVXE_RAWBLOCK_HEADER_SIZE + kDataBytes;  // a multiple of 512
constexpr uint32_t kType = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (kChannels << QVXE_RAW_CHANNELS_SHIFT) |
                           QVXE_RAWCODE_A16;

// A file of the benchmark folder.
inline std::string sBenchPath(const char* pszName)
{
    return std::string(QVX_BENCH_DIR) + "/" + pszName;
}

inline std::wstring wsBenchPath(const char* pszName)
{
    const std::string s = sBenchPath(pszName);
    return std::wstring(s.begin(), s.end());
}

// The blocks of a file of the megabytes the environment variable pszVar
// gives (qwDefaultMB without a positive number there).
inline uint64_t qwBlocksFor(const char* pszVar, uint64_t qwDefaultMB)
{
    const char* psz = std::getenv(pszVar);
    const uint64_t qwMB = psz && std::atoll(psz) > 0 ? static_cast<uint64_t>(std::atoll(psz)) : qwDefaultMB;
    return qwMB * 1024 * 1024 / kStride;
}

// Writes qwBlocks blocks of this format to wsPath (in the benchmark
// folder) with direct I/O, so that no read of it starts from the page
// cache; false when a step fails.
inline bool bWriteBlockFile(const std::wstring& wsPath, uint64_t qwBlocks)
{
    mkdir(QVX_BENCH_DIR, 0777);
    uint64_t qwFd = 0;
    if (dwFileOpen(wsPath.c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE | QVXE_FOPEN_DIRECT, &qwFd))
        return false;
    void* pv = pvAllocMem(kStride);
    bool bOk = pv != nullptr;
    for (uint64_t b = 0; bOk && b < qwBlocks; ++b) {
        ST_QVXE_RAWBLOCKHEADER* poHeader = static_cast<ST_QVXE_RAWBLOCKHEADER*>(pv);
        poHeader->dwHeaderSize = QVXE_RAWBLOCK_HEADER_SIZE;
        poHeader->dwType = kType;
        poHeader->dwDataSize = kDataBytes;
        poHeader->qwPosition = b * kBlockLen;
        int16_t* pn = reinterpret_cast<int16_t*>(static_cast<uint8_t*>(pv) + QVXE_RAWBLOCK_HEADER_SIZE);
        for (uint32_t i = 0; i < kBlockLen * kChannels; ++i)
            pn[i] = static_cast<int16_t>(b * 7 + i);
        int64_t llDone = 0;
        bOk = dwFileWrite(qwFd, pv, kStride, &llDone) == 0 && llDone == kStride;
    }
    vFreeMem(pv, kStride);
    return dwFileClose(qwFd) == 0 && bOk;
}

// A file reader's raw block read: block qwBlock of the open file qwFd read
// into a free block of poCache (dwPerChannel as the cache's shape) under
// roFileMutex, and handed out valid and unlocked.
inline uint32_t dwReadBlockOfFile(QVXECache* poCache, std::mutex& roFileMutex, uint64_t qwFd, uint64_t qwBlock,
                                  uint32_t dwPerChannel, int32_t lFileId, QVXEBlockRawBase** ppoBlock)
{
    QVXEBlockBase* poBlock = poCache->poGetFreeBlock(kDataBytes, 2 * kChannels, dwPerChannel, lFileId);
    if (!poBlock)
        return QVXE_ERR_CACHE_FULL;
    QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
    int64_t llRead = 0;
    uint32_t dwErr;
    {
        std::lock_guard<std::mutex> oGuard(roFileMutex);
        dwErr = dwFileSeek(qwFd, qwBlock * kStride);
        if (!dwErr)
            dwErr = dwFileRead(qwFd, poRaw->poHeader(), kStride, &llRead);
    }
    if (!dwErr && llRead != kStride)
        dwErr = QVXE_ERR_END_OF_FILE;
    if (dwErr) {
        poRaw->oMutex().unlock();
        poCache->vUnlockBlock(poRaw, 1, true);
        return dwErr;
    }
    poRaw->poHeader()->dwDataSize = kDataBytes;
    poRaw->poHeader()->dwMapSize = kStride;
    poRaw->vSetHeader(kType, static_cast<uint32_t>(lFileId), 0, qwBlock * kBlockLen);
    poRaw->vSetSamples(kBlockLen);
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    *ppoBlock = poRaw;
    return 0;
}

// Reader of a file of this format: opened with dwOpenFlags, each of its
// four channel records with the given sample rate and largest value, its
// blocks taken from the raw cache in the shape dwPerChannel.
class BlockFileReader : public QVXEFileOnDisk {
public:
    BlockFileReader(QVXEFileHost* poHost, std::wstring wsPath, uint64_t qwBlocks, uint32_t dwOpenFlags,
                    uint32_t dwPerChannel, uint64_t qwSamplerate = 0, uint32_t dwMaxADCValue = 0)
        : QVXEFileOnDisk(poHost, 1),
          m_wsPath(std::move(wsPath)),
          m_qwBlocks(qwBlocks),
          m_dwOpenFlags(dwOpenFlags),
          m_dwPerChannel(dwPerChannel),
          m_qwSamplerate(qwSamplerate),
          m_dwMaxADCValue(dwMaxADCValue)
    {
    }
    ~BlockFileReader() override
    {
        vStopThreads();
        vStopPrefetch();
        if (m_qwFd)
            dwFileClose(m_qwFd);
    }
    uint32_t dwOpen() override
    {
        uint32_t dwErr = dwFileOpen(m_wsPath.c_str(), m_dwOpenFlags, &m_qwFd);
        if (dwErr)
            return dwErr;
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.NumAChannels = kChannels;
        oInfo.BlockLen = kBlockLen;
        if ((dwErr = dwPrepareFile(false, &oInfo, 1)) != 0)
            return dwErr;
        ST_QVXE_CHINFO aoRec[kChannels];
        std::memset(aoRec, 0, sizeof(aoRec));
        for (ST_QVXE_CHINFO& roRec : aoRec) {
            roRec.Resolution = 16;
            roRec.Samplerate = m_qwSamplerate;
            roRec.MaxADCValue = m_dwMaxADCValue;
            roRec.LenH = dwHighWord(m_qwBlocks * kBlockLen);
            roRec.LenL = dwLowWord(m_qwBlocks * kBlockLen);
        }
        vSetWritePosition(0, 0, m_qwBlocks * kBlockLen);
        return dwPrepareChannels(0, kChannels, aoRec, 0, nullptr);
    }
    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t*, bool, bool* pbDeleteAfterUse) override
    {
        *ppoBlock = nullptr;
        *pbDeleteAfterUse = false;
        const uint64_t qwBlock = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL) / kBlockLen;
        if (dwCard != 0 || qwBlock >= m_qwBlocks)
            return QVXE_ERR_BLOCK_NOT_FOUND;
        return dwReadBlockOfFile(m_poRawCache, oFileMutex(), m_qwFd, qwBlock, m_dwPerChannel, lGetFileId(),
                                 ppoBlock);
    }

private:
    std::wstring m_wsPath;
    uint64_t m_qwBlocks;
    uint32_t m_dwOpenFlags;
    uint32_t m_dwPerChannel;
    uint64_t m_qwSamplerate;
    uint32_t m_dwMaxADCValue;
    uint64_t m_qwFd = 0;
};

}  // namespace qvxbench
