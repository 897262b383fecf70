// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileQVXStream: construction, the set of files, opening, preparing a
// new file, channel records, previews, splitting and closing. The block
// writes, requests, tables and finishing are in qvxe_file_qvxstream_write.cpp.
#include "qvxe_file_qvxstream.h"
#include "qvxe_file_qvxstream_util.h"

#include <aio.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "qvxe_block_mem.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_formathost.h"
#include "qvxe_interface.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_preview_set.h"
#include "qvxe_qvx_layout.h"
#include "qvxe_records.h"

namespace {

using namespace qvxstream_util;

// A close waits this long for the worker to write what was pushed.
constexpr auto kCloseWait = std::chrono::seconds(10);

// 0 when the file at the path is a stream file; 0x3000E when it is empty
// or shorter than the word, 0x3000B for any other file, or the OS layer's
// code of the open or read.
uint32_t dwPeekFormWord(const wchar_t* pwszPath)
{
    uint64_t qwHandle = 0;
    uint32_t dwErr = dwFileOpen(pwszPath, QVXE_FOPEN_READ, &qwHandle);
    if (dwErr)
        return dwErr;
    uint8_t ab[QVXE_QVX_SNIFF_OFFSET + 4];
    uint64_t qwDone = 0;
    while (!dwErr && qwDone < sizeof(ab)) {
        int64_t llRead = 0;
        dwErr = dwFileRead(qwHandle, ab + qwDone, sizeof(ab) - qwDone, &llRead);
        if (!dwErr)
            qwDone += static_cast<uint64_t>(llRead);
    }
    dwFileClose(qwHandle);
    if (dwErr)
        return dwErr;
    uint32_t dwWord;
    std::memcpy(&dwWord, ab + QVXE_QVX_SNIFF_OFFSET, sizeof(dwWord));
    return dwWord > 999999 ? 0 : QVXE_ERR_UNKNOWN_FILE_TYPE;
}

}  // namespace

// ---- construction ----

uint32_t QVXEFileQVXStream::dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam,
                                     uint32_t dwMode, QVXEFileVirt** ppoFile)
{
    *ppoFile = nullptr;
    if (!(dwMode & (QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE))) {
        if (!poParam || !poParam->pwszPath)
            return QVXE_ERR_INVALID_FILE_HANDLE;
        // The word at byte 3592 tells the forms apart: the stream form keeps
        // its FileVersion (1000002) there, the block form a zero of its
        // reserved area.
        const uint32_t dwErr = dwPeekFormWord(poParam->pwszPath);
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "QVXEFileQVXStream::dwCreate", dwErr);
            return dwErr;
        }
    }
    // The queue count is bounded by the raw data cache when the channels
    // are prepared, so the cache has its size from then on.
    poData->vConfigureRawCache();
    *ppoFile = new QVXEFileQVXStream(poData, poParam, dwMode);
    return 0;
}

QVXEFileQVXStream::QVXEFileQVXStream(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam,
                                     uint32_t dwOpenMode)
    : QVXEFileOnDisk(poData, dwOpenMode),
      m_poData(poData)
{
    if (poParam && poParam->pwszPath)
        m_wsFileName = poParam->pwszPath;
    if (poParam)
        m_dwFormatParam = poParam->adwFormat[1];
    m_oSplits.emplace_back();
    m_oSplits[0].wsName = m_wsFileName;
    m_dwDirectFlag = QVXE_FOPEN_DIRECT;
    vSetPreviewFeed(true);
}

QVXEFileQVXStream::~QVXEFileQVXStream()
{
    // The worker, the previews and the read-ahead call into this object:
    // they end before any of its members go.
    vStopThreads();
    vStopPrefetch();
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // A file never closed still gets its tables: its blocks stay readable.
    if (bCreating() && !m_bFilesClosed && m_bLayoutDone && (m_bDirty || m_dwPending))
        dwFinishLocked();
    dwCloseAllFiles();
}

// ---- files of the set ----

uint64_t QVXEFileQVXStream::qwCurrentHandle() const
{
    return m_dwCurrentSplit < m_oSplits.size() ? m_oSplits[m_dwCurrentSplit].qwHandle : 0;
}

uint32_t QVXEFileQVXStream::dwOpenForWrite(uint32_t dwSplit)
{
    SplitEntry& roEntry = m_oSplits[dwSplit];
    const uint32_t dwFlags = QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_DIRECT |
                             ((dwGetOpenMode() & QVXE_OPENMODE_OVERWRITE) ? QVXE_FOPEN_CREATE
                                                                          : QVXE_FOPEN_NEW);
    uint64_t qwHandle = 0;
    const uint32_t dwErr = dwFileOpen(roEntry.wsName.c_str(), dwFlags, &qwHandle);
    if (dwErr)
        return dwErr;
    roEntry.qwHandle = qwHandle;
    m_dwCurrentSplit = dwSplit;
    return 0;
}

uint32_t QVXEFileQVXStream::dwSelectSplitFile(uint32_t dwSplit)
{
    if (m_bFilesClosed || dwSplit >= m_oSplits.size())
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (m_oSplits[dwSplit].qwHandle)
        return 0;
    // The requests in flight write into the current file: they end before
    // its descriptor goes. A failed comment write of a file opened for
    // reading does not keep its other files from being read.
    uint32_t dwErr = dwFlushLocked();
    if (dwErr && bCreating())
        return dwErr;
    if (m_dwCurrentSplit < m_oSplits.size() && m_oSplits[m_dwCurrentSplit].qwHandle) {
        dwTrimReserve(m_oSplits[m_dwCurrentSplit]);
        dwFileClose(m_oSplits[m_dwCurrentSplit].qwHandle);
        m_oSplits[m_dwCurrentSplit].qwHandle = 0;
    }
    const uint32_t dwFlags = bIsReadOnly() ? QVXE_FOPEN_READ | m_dwDirectFlag
                                           : QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | m_dwDirectFlag;
    uint64_t qwHandle = 0;
    dwErr = dwFileOpen(m_oSplits[dwSplit].wsName.c_str(), dwFlags, &qwHandle);
    if (dwErr)
        return dwErr;
    m_oSplits[dwSplit].qwHandle = qwHandle;
    m_dwCurrentSplit = dwSplit;
    return 0;
}

uint32_t QVXEFileQVXStream::dwCloseAllFiles()
{
    // What the previews stored after the finish is written here: its
    // failure is the close's.
    uint32_t dwFirst = dwFlushLocked();
    // Nothing is in flight any more (the queue's close makes sure of it):
    // the staging memory goes.
    vWriteQueueClose(m_poQueue);
    m_poQueue = nullptr;
    vUnmapBlockMemory(m_pbStage, kStageBuffers * kStageBytes, true);
    m_pbStage = nullptr;
    for (SplitEntry& roEntry : m_oSplits) {
        if (!roEntry.qwHandle)
            continue;
        // A device that cannot take the data at the sync is a failed write.
        uint32_t dwErr = dwTrimReserve(roEntry);
        const uint32_t dwSync = bCreating() || m_bDirty ? dwFileFlush(roEntry.qwHandle) : 0;
        if (!dwErr)
            dwErr = dwSync;
        const uint32_t dwClose = dwFileClose(roEntry.qwHandle);
        if (!dwErr && (bCreating() || m_bDirty))
            dwErr = dwClose;
        if (dwErr && !dwFirst)
            dwFirst = dwErr;
        roEntry.qwHandle = 0;
    }
    return dwFirst;
}

uint32_t QVXEFileQVXStream::dwGetSplitCount()
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return static_cast<uint32_t>(m_oSplits.size());
}

std::wstring QVXEFileQVXStream::wsGetSplitName(uint32_t dwSplit)
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return dwSplit < m_oSplits.size() ? m_oSplits[dwSplit].wsName : std::wstring();
}

// ---- open ----

uint32_t QVXEFileQVXStream::dwOpen()
{
    uint32_t dwErr = QVXEFileVirt::dwOpen();
    if (dwErr)
        return dwErr;
    if (!bCreating())
        return dwOpenForRead();
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // One decision per file: a request counted as written while simulated
    // must also be collected as simulated.
    m_bSimulated = m_poData->bSimulatedHDWrite();
    m_bAsyncWrites = !m_poData->bSynchronousIOOnly();
    m_oSplits.assign(1, SplitEntry());
    m_oSplits[0].wsName = m_wsFileName;
    dwErr = dwOpenForWrite(0);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
        return dwErr;
    }
    vSetPath(m_wsFileName);
    vSetReadOnly(false);
    vSetAsyncIO(m_bAsyncWrites);
    m_bFilesClosed = false;
    m_dwPending = 0;
    m_qwSamplesInFlight = 0;
    m_oPendingBlocks.clear();
    m_bNoReserve = false;
    for (uint32_t s = 0; s < kMaxQueues; ++s) {
        m_abActive[s] = false;
        m_aoSlots[s] = Slot();
    }
    m_oFreeStage.clear();
    for (int32_t i = kStageBuffers - 1; i >= 0; --i) {
        m_oFreeStage.push_back(i);
        m_adwStageRefs[i] = 0;
    }
    m_lStage = -1;
    m_qwStreamEnd = 0;
    return 0;
}

// ---- preparation ----

void QVXEFileQVXStream::vRebuildMasks()
{
    std::memset(m_aadwAMask, 0, sizeof(m_aadwAMask));
    std::memset(m_aadwDMask, 0, sizeof(m_aadwDMask));
    // The file base keeps the masks; each channel is looked up on its own.
    ST_QVXE_BLOCKREQUEST oProbe;
    std::memset(&oProbe, 0, sizeof(oProbe));
    const uint32_t dwA = std::min<uint32_t>(m_poFileInfo->NumAChannels, kMaxAnalog);
    const uint32_t dwD = std::min<uint32_t>(m_poFileInfo->NumDChannels, kMaxDigital);
    for (uint32_t a = 0; a < dwA; ++a) {
        oProbe.adwAMask[a / 32] = 1u << (a % 32);
        const uint32_t c = dwFindFirstCard(&oProbe);
        oProbe.adwAMask[a / 32] = 0;
        if (c < kMaxCards)
            m_aadwAMask[c][a / 32] |= 1u << (a % 32);
    }
    for (uint32_t d = 0; d < dwD; ++d) {
        oProbe.adwDMask[d / 32] = 1u << (d % 32);
        const uint32_t c = dwFindFirstCard(&oProbe);
        oProbe.adwDMask[d / 32] = 0;
        if (c < kMaxCards)
            m_aadwDMask[c][d / 32] |= 1u << (d % 32);
    }
}

uint32_t QVXEFileQVXStream::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo,
                                          uint32_t dwNumCards)
{
    if (!bCreating())
        return QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const uint32_t dwErr = dwPrepareFileCreate(bStamp, poInfo, dwNumCards);
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwPrepareFileCreate(bool bStamp, const ST_QVXE_FILEINFO* poInfo,
                                                uint32_t dwNumCards)
{
    if (!m_bPreparingSplit) {
        // A prepared file keeps its layout; blocks may already follow it.
        if (bIsPrepared())
            return 0;
        if (!poInfo)
            return QVXE_ERR_INVALID_REQUEST;
        if (!qwCurrentHandle())
            return QVXE_ERR_INVALID_FILE_HANDLE;
        const uint32_t dwErr = QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
        if (dwErr)
            return dwErr;
        m_oSplits.back().oStarts.resize(dwGetNumCards(), {0, 0, 0});
    }
    m_poFileInfo->FileVersion = QVXE_QVXS_FILEVERSION;
    vRebuildMasks();
    m_qwLayoutPos = 0;
    m_qwPreviewSize = 0;
    m_bLayoutDone = false;
    const uint32_t dwErr = dwWriteFileHeader();
    if (dwErr)
        return dwErr;
    // Counted also when simulated: the preview area and the tables still go
    // to their places.
    m_qwLayoutPos += kFileHeaderSize;
    m_bHeaderWritten = true;
    return 0;
}

uint32_t QVXEFileQVXStream::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                              uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    if (!bCreating())
        return QVXEFileVirt::dwPrepareChannels(dwCard, dwNumA, poA, dwNumD, poD);
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        if (bIsPrepared())
            return 0;
        uint32_t dwErr = QVXEFileVirt::dwPrepareChannels(dwCard, dwNumA, poA, dwNumD, poD);
        if (!dwErr)
            dwErr = m_bHeaderWritten ? dwPrepareChannelsCreate(dwCard, dwNumA, dwNumD)
                                     : QVXE_ERR_INVALID_FILE_HANDLE;
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
            return dwErr;
        }
    }
    // The file base has started the card's preview when its length is known.
    return 0;
}

uint32_t QVXEFileQVXStream::dwPrepareChannelsCreate(uint32_t dwCard, uint32_t dwNumA, uint32_t dwNumD)
{
    vRebuildMasks();
    if (dwCard >= kMaxCards)
        return QVXE_ERR_CHANNEL_COUNT;
    const uint32_t dwFileA = m_poFileInfo->NumAChannels;
    for (uint32_t a = 0; a < std::min<uint32_t>(dwFileA, kMaxAnalog); ++a) {
        if (!bBit(m_aadwAMask[dwCard], a))
            continue;
        const uint32_t dwErr = dwWriteChannelHeaderOf(0, a);
        if (dwErr)
            return dwErr;
        m_qwLayoutPos += kChannelHeaderSize;
    }
    for (uint32_t d = 0; d < std::min<uint32_t>(m_poFileInfo->NumDChannels, kMaxDigital); ++d) {
        if (!bBit(m_aadwDMask[dwCard], d))
            continue;
        const uint32_t dwErr = dwWriteChannelHeaderOf(1, d);
        if (dwErr)
            return dwErr;
        m_qwLayoutPos += kChannelHeaderSize;
    }
    uint32_t dwErr = dwCheckQueueCount(dwCard, dwNumA, dwNumD);
    if (dwErr)
        return dwErr;
    m_qwPreviewSize += uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwNumA;
    if (dwCard + 1 != dwGetNumCards())
        return 0;
    // The last card: the layout of the stream form follows from the
    // channel counts alone (it is what every reader computes), also when a
    // card brought fewer channels than the file record announced.
    m_qwLayoutPos = qwStreamPreviewStart(m_poFileInfo->NumAChannels, m_poFileInfo->NumDChannels);
    m_qwPreviewSize = uint64_t(QVXE_QVX_PREVIEW_BYTES) * m_poFileInfo->NumAChannels;
    dwErr = dwWriteZeros(m_qwPreviewSize, m_qwLayoutPos);
    if (dwErr)
        return dwErr;
    m_poFileInfo->DataSize = m_qwLayoutPos + m_qwPreviewSize;
    m_bLayoutDone = true;
    return dwWriteFileHeader();
}

uint32_t QVXEFileQVXStream::dwCheckQueueCount(uint32_t dwCard, uint32_t dwNumA, uint32_t dwNumD)
{
    if (!m_bAsyncWrites)
        return 0;
    const uint64_t L = m_poFileInfo->BlockLen;
    uint64_t e = 0;
    if (dwNumA) {
        const uint32_t dwFirst = dwFirstChannelIdx(dwCard, 0);
        const uint32_t r = dwFirst < m_oAChannels.size() ? m_oAChannels[dwFirst].Resolution : 16;
        e = L * dwNumA * ((uint64_t(r) + 7) / 8);
    } else if (dwNumD >= 8) {
        e = L * (dwNumD / 8);
    } else if (dwNumD) {
        e = L / (8 / dwNumD);
    }
    // A card without channels sends no data blocks to bound the queue by.
    if (e == 0)
        return 0;
    QVXECache* poRaw = m_poRawCache;
    const uint64_t qwCapacity =
        poRaw->bIsConfigured() ? poRaw->qwGetCapacity() : m_poData->qwGetRawCacheSetting(0);
    const uint64_t g = qwCapacity / e;
    const uint32_t dwNow = m_dwQueueCount.load(std::memory_order_relaxed);
    if (g > dwNow)
        return 0;
    // The blocks in flight must never fill the cache: the card needs one
    // more for its next push. A cache that cannot hold one block of the
    // card in flight cannot feed the asynchronous writes at all.
    const uint32_t dwNew = g ? static_cast<uint32_t>(g - 1) : 0;
    if (dwNew == 0) {
        if (bLog())
            vLogMessage(0, "%s - number of queues for async IO is zero\n", "dwPrepareChannels");
        return QVXE_ERR_AIO_QUEUES;
    }
    m_dwQueueCount.store(dwNew, std::memory_order_release);
    if (lGetDebugLevel() <= 2)
        vLogMessage(0, "%s - reduced number of queues to %u\n", "dwPrepareChannels", dwNew);
    return 0;
}

void QVXEFileQVXStream::vForgetTables()
{
    for (auto& raoKinds : m_aaoLists)
        for (CardList& roList : raoKinds)
            roList.qwTablePos = 0;
    m_oCommentTablePos.clear();
    m_qwTablesAt = 0;
    m_bTablesAtEnd = false;
}

uint32_t QVXEFileQVXStream::dwRelayoutLocked()
{
    if (!m_bHeaderWritten)
        return 0;
    // Only a file without blocks gets here: every region moves to where the
    // new channel counts put it.
    vRebuildMasks();
    vForgetTables();
    m_qwLayoutPos = qwStreamPreviewStart(m_poFileInfo->NumAChannels, m_poFileInfo->NumDChannels);
    m_qwPreviewSize = uint64_t(QVXE_QVX_PREVIEW_BYTES) * m_poFileInfo->NumAChannels;
    m_poFileInfo->DataSize = m_qwLayoutPos + m_qwPreviewSize;
    for (SplitEntry& roEntry : m_oSplits)
        roEntry.oStarts.resize(dwGetNumCards(), {0, 0, 0});
    uint32_t dwErr = dwWriteAllChannelHeaders();
    if (!dwErr)
        dwErr = dwWriteZeros(m_qwPreviewSize, m_qwLayoutPos);
    if (!dwErr)
        dwErr = dwWriteFileHeader();
    m_bLayoutDone = dwErr == 0;
    return dwErr;
}

void QVXEFileQVXStream::vSetCardCount(uint32_t dwCards)
{
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        const size_t nCards = std::min<uint32_t>(dwCards, kMaxCards);
        for (SplitEntry& roEntry : m_oSplits)
            if (roEntry.oStarts.size() < nCards)
                roEntry.oStarts.resize(nCards, {0, 0, 0});
    }
    QVXEFileVirt::vSetCardCount(dwCards);
}

// ---- records ----

uint32_t QVXEFileQVXStream::dwGetFileInfo(ST_QVXE_FILEINFO* poInfo)
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const uint32_t dwErr = QVXEFileVirt::dwGetFileInfo(poInfo);
    if (!dwErr && m_oSplits.size() > 1)
        poInfo->DataSize = m_qwFinishedBefore + m_poFileInfo->DataSize;
    return dwErr;
}

bool QVXEFileQVXStream::bHasStoredBlocks() const
{
    for (const auto& raoKinds : m_aaoLists)
        for (const CardList& roList : raoKinds)
            if (!roList.oBlocks.empty())
                return true;
    for (const auto& roPair : m_oComments)
        if (!roPair.second.oBlocks.empty())
            return true;
    return false;
}

uint32_t QVXEFileQVXStream::dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo)
{
    if (!bCreating()) {
        // The headers of a file that was read lie in front of its data.
        const uint32_t dwHave = dwKind == 0 ? m_poFileInfo->NumAChannels : m_poFileInfo->NumDChannels;
        if (dwKind <= 1 && dwIdx >= dwHave) {
            if (bLog())
                vLogMessage(0, "%s - tried to add a channel to a file that contains data\n", "dwSetChannelInfo");
            return QVXE_ERR_FILE_HAS_DATA;
        }
        return QVXEFileVirt::dwSetChannelInfo(dwIdx, dwKind, poInfo);
    }
    if (!poInfo)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwAnalogBefore = m_poFileInfo->NumAChannels;
    const bool bFirst = m_poFileInfo->NumAChannels == 0 && m_poFileInfo->NumDChannels == 0;
    const uint32_t dwCount = dwKind == 0 ? m_poFileInfo->NumAChannels : m_poFileInfo->NumDChannels;
    const bool bAdds = dwKind <= 1 && (bFirst || dwIdx >= dwCount);
    if (bAdds) {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        if (bHasStoredBlocks()) {
            if (bLog())
                vLogMessage(0, "%s - tried to add a channel to a file that contains data\n",
                            "dwSetChannelInfo");
            return QVXE_ERR_FILE_HAS_DATA;
        }
    }
    // The first channel prepares the file through slots 2 and 3, which
    // take the file mutex themselves.
    uint32_t dwErr = QVXEFileVirt::dwSetChannelInfo(dwIdx, dwKind, poInfo);
    if (dwErr || dwKind > 1)
        return dwErr;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        if (bAdds && !bFirst) {
            dwErr = dwRelayoutLocked();
        } else if (!bAdds && m_bHeaderWritten && !m_oSplits.empty()) {
            std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
            const uint32_t dwCard = roList[dwIdx].CardIdx;
            const uint32_t dwLast = static_cast<uint32_t>(m_oSplits.size() - 1);
            for (uint32_t s = 0; s <= dwLast && !dwErr; ++s) {
                dwErr = dwSelectSplitFile(s);
                if (dwErr)
                    break;
                if (dwLast > 0 && dwCard < m_oSplits[s].oStarts.size()) {
                    const uint64_t qwStart = m_oSplits[s].oStarts[dwCard][0];
                    const uint64_t qwEnd = s < dwLast ? m_oSplits[s + 1].oStarts[dwCard][0]
                                                      : qwGetWritePosition(dwCard, 0);
                    ST_QVXE_CHINFO& roRec = roList[dwIdx];
                    roRec.LenH = dwHighWord(qwEnd - qwStart);
                    roRec.LenL = dwLowWord(qwEnd - qwStart);
                    roRec.OffsetH = dwHighWord(qwStart);
                    roRec.OffsetL = dwLowWord(qwStart);
                }
                dwErr = dwWriteChannelHeaderOf(dwKind, dwIdx);
            }
            // Transfers go on in the last file of the set.
            if (!dwErr)
                dwErr = dwSelectSplitFile(dwLast);
        }
    }
    if (dwErr)
        return dwErr;
    // A new analog channel of a card with a known length gets its preview.
    if (dwKind == 0 && !bFirst && m_poFileInfo->NumAChannels > dwAnalogBefore &&
        oSettings().bStartPreviewThread) {
        const uint32_t dwCard = poInfo->CardIdx;
        vStartPreviewThread(dwCard, qwGetCardLength(dwCard), poInfo->MaxADCValue,
                            dwGetCardChannelCount(dwCard, 0));
    }
    return 0;
}

void QVXEFileQVXStream::vSetFileOptions(uint32_t dwOptions)
{
    m_dwFormatParam = dwOptions;
}

uint32_t QVXEFileQVXStream::dwGetFileOptions()
{
    return m_dwFormatParam;
}

uint32_t QVXEFileQVXStream::dwRewriteFileHeader()
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (!bCreating() || !m_bHeaderWritten)
        return 0;
    // Blocks a copy wrote without their tables get them now (the tables
    // rewrite the header too).
    if (m_bLayoutDone && !m_bTablesAtEnd && m_bDirty)
        return dwStoreTablesLocked();
    const uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    return dwErr ? dwErr : dwWriteFileHeader();
}

// ---- previews ----

uint32_t QVXEFileQVXStream::dwPreviewDone(uint32_t dwCard, uint32_t dwKind, int16_t** ppnMin,
                                          int16_t** ppnMax)
{
    if (dwCard >= kMaxCards || dwKind > 1)
        return QVXE_ERR_INVALID_REQUEST;
    if (m_bAsyncWrites) {
        // The preview goes in once the file is finished. A file that will not
        // finish (abort, failure, close, split) is not waited for.
        while (!bIsComplete()) {
            const uint32_t dwStatus = dwGetAcqStatus();
            if (bIsAbortRequested() || m_bClosingFile.load(std::memory_order_acquire) ||
                (dwStatus != 0 && dwStatus != QVXE_ERR_OVERRUN) || !bPreviewFeedOn())
                break;
            vSleepMs(20);
        }
    }
    bool bStored = false;
    uint32_t dwErr = 0;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        const uint32_t dwFlags = dwGetFileFlags();
        if (bCreating() && bPreviewFeedOn() && !(dwFlags & QVXE_FILEFLAG_SPLIT) && dwKind == 0 &&
            ppnMin && ppnMax && m_bLayoutDone && !m_bFilesClosed) {
            dwErr = dwStorePreviewLocked(dwCard, ppnMin, ppnMax);
            if (dwErr && (dwFlags & QVXE_FILEFLAG_PREVIEW))
                dwWriteFileHeader();
            bStored = dwErr == 0;
        }
    }
    // The card's preview is done also when it could not be stored: the
    // close waits for every card.
    QVXEFileVirt::dwPreviewDone(dwCard, dwKind, ppnMin, ppnMax);
    if (!bStored)
        return dwErr;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const bool bFlag = (dwGetFileFlags() & QVXE_FILEFLAG_PREVIEW) != 0;
    return bFlag && !m_bFilesClosed ? dwWriteFileHeader() : 0;
}

uint32_t QVXEFileQVXStream::dwStorePreviewLocked(uint32_t dwCard, int16_t** ppnMin, int16_t** ppnMax)
{
    // Without the data on disk the area keeps its zeros.
    if (m_bSimulated)
        return 0;
    uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr)
        return dwErr;
    // The cards' analog channels follow one another in the preview area.
    uint32_t dwBefore = 0;
    for (uint32_t c = 0; c < dwCard; ++c)
        dwBefore += dwGetCardChannelCount(c, 0);
    const uint32_t dwChannels = dwGetCardChannelCount(dwCard, 0);
    const uint64_t qwBytes = uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwChannels;
    if (qwBytes == 0)
        return 0;
    uint8_t* pbBuf = static_cast<uint8_t*>(pvAllocMem(qwBytes));
    if (!pbBuf)
        return QVXE_ERR_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < dwChannels; ++i) {
        uint8_t* pb = pbBuf + uint64_t(QVXE_QVX_PREVIEW_BYTES) * i;
        if (ppnMin[i])
            std::memcpy(pb, ppnMin[i], QVXE_QVX_PREVIEW_ARRAY_BYTES);
        if (ppnMax[i])
            std::memcpy(pb + QVXE_QVX_PREVIEW_ARRAY_BYTES, ppnMax[i], QVXE_QVX_PREVIEW_ARRAY_BYTES);
    }
    dwErr = dwWriteAt(pbBuf, qwBytes, m_qwLayoutPos + uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwBefore);
    vFreeMem(pbBuf, qwBytes);
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwWritePreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                               const ST_QVXE_BLOCKRESULT* poPreview)
{
    uint32_t dwSelected = 0;
    if (const uint32_t dwBad = QVXEFilePreviews::dwCheckPreviewWrite(poRequest, poPreview,
                                                                      m_poFileInfo->NumAChannels, &dwSelected))
        return dwBad;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (!bCreating())
        return QVXE_ERR_WRITE_PROTECTED;
    if (!m_bLayoutDone || dwSelected == 0 || m_bSimulated)
        return 0;
    uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr)
        return dwErr;
    const uint64_t qwBytes = uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwSelected;
    uint8_t* pbBuf = static_cast<uint8_t*>(pvAllocMem(qwBytes));
    if (!pbBuf)
        return QVXE_ERR_OUT_OF_MEMORY;
    for (uint32_t k = 0; k < dwSelected; ++k) {
        uint8_t* pb = pbBuf + uint64_t(QVXE_QVX_PREVIEW_BYTES) * k;
        std::memcpy(pb, poPreview->apvAData[k], QVXE_QVX_PREVIEW_ARRAY_BYTES);
        std::memcpy(pb + QVXE_QVX_PREVIEW_ARRAY_BYTES, poPreview->apvAData2[k],
                    QVXE_QVX_PREVIEW_ARRAY_BYTES);
    }
    dwErr = dwWriteAt(pbBuf, qwBytes, m_qwLayoutPos);
    vFreeMem(pbBuf, qwBytes);
    if (dwErr)
        return dwErr;
    if (dwGetFileFlags() & QVXE_FILEFLAG_PREVIEW)
        return 0;
    vOrFileFlags(QVXE_FILEFLAG_PREVIEW);
    return dwWriteFileHeader();
}

// ---- split ----

uint32_t QVXEFileQVXStream::dwSplitFile(double, double)
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return dwSplitFileLocked();
}

uint32_t QVXEFileQVXStream::dwSplitFileLocked()
{
    vOrFileFlags(QVXE_FILEFLAG_SPLIT);
    uint32_t dwErr = dwFinishLocked(false);
    if (dwErr)
        return dwErr;
    vSetComplete(false);
    vSetPreviewFeed(false);
    m_qwSamplesInFlight = 0;
    SplitEntry& roDone = m_oSplits[m_dwCurrentSplit];
    if (roDone.qwHandle) {
        dwErr = dwTrimReserve(roDone);
        const uint32_t dwSync = dwFileFlush(roDone.qwHandle);
        if (!dwErr)
            dwErr = dwSync;
        dwFileClose(roDone.qwHandle);
        roDone.qwHandle = 0;
        if (dwErr)
            return dwErr;
    }
    if (m_oSplits.size() > kMaxSplitFiles) {
        if (bLog())
            vLogMessage(0, "%s - number of split files exceeded maximum\n", "dwSplitFile");
        return QVXE_ERR_SPLIT_FILES_EXCEEDED;
    }
    SplitEntry oNew;
    const uint32_t dwCards = dwGetNumCards();
    oNew.oStarts.resize(dwCards);
    for (uint32_t c = 0; c < dwCards; ++c)
        oNew.oStarts[c] = {qwGetWritePosition(c, 0), qwGetWritePosition(c, 1), 0};
    dwErr = dwSplitFileName(m_oSplits[0].wsName, static_cast<uint32_t>(m_oSplits.size()), oNew.wsName);
    if (dwErr)
        return dwErr;
    m_oSplits.push_back(oNew);
    const uint32_t dwNew = static_cast<uint32_t>(m_oSplits.size() - 1);
    dwErr = dwOpenForWrite(dwNew);
    if (dwErr) {
        // The set stays what was finished; the last file takes the tables
        // again if the recording is finished once more.
        m_oSplits.pop_back();
        m_dwCurrentSplit = dwNew - 1;
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwSplitFile", dwErr);
        return dwErr;
    }
    m_qwFinishedBefore += m_poFileInfo->DataSize;
    m_wsFileName = oNew.wsName;
    vSetPath(m_wsFileName);

    // The new file starts with its own layout and empty tables.
    vForgetTables();
    m_bHeaderWritten = false;
    m_poFileInfo->DataSize = 0;
    vStampFileInfo(*m_poFileInfo);
    m_bPreparingSplit = true;
    dwErr = dwPrepareFileCreate(false, m_poFileInfo, dwCards);
    for (uint32_t c = 0; c < dwCards && !dwErr; ++c) {
        const uint64_t qwStart = m_oSplits[dwNew].oStarts[c][0];
        vSetStartPosition(c, 0, qwStart);
        vSetStartPosition(c, 1, m_oSplits[dwNew].oStarts[c][1]);
        for (uint32_t a = 0; a < m_oAChannels.size(); ++a) {
            if (bBit(m_aadwAMask[c], a)) {
                m_oAChannels[a].OffsetH = dwHighWord(qwStart);
                m_oAChannels[a].OffsetL = dwLowWord(qwStart);
            }
        }
        for (uint32_t d = 0; d < m_oDChannels.size(); ++d) {
            if (bBit(m_aadwDMask[c], d)) {
                m_oDChannels[d].OffsetH = dwHighWord(qwStart);
                m_oDChannels[d].OffsetL = dwLowWord(qwStart);
            }
        }
        dwErr = dwPrepareChannelsCreate(c, dwGetCardChannelCount(c, 0), dwGetCardChannelCount(c, 1));
    }
    m_bPreparingSplit = false;
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwSplitFile", dwErr);
    return dwErr;
}

// ---- close and delete ----

uint32_t QVXEFileQVXStream::dwClose(bool bAbort)
{
    m_bClosingFile.store(true, std::memory_order_release);
    if (!bAbort) {
        if (!poGetWorker()->bWaitIdle(std::chrono::duration_cast<std::chrono::milliseconds>(kCloseWait)) &&
            !bIsAbortRequested() && poGetWorker()->bIsRunning() && bLog())
            vLogMessage(0, "QVXEFileQVXStream::dwClose - worker still busy, file closed as it is\n");
        poGetPreviews()->vSettleForClose();
    }
    uint32_t dwFinish = 0;
    if (bCreating()) {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        // Blocks written since the last finish (an acquisition that never
        // ended, writes outside one) get their tables and lengths now.
        if (!m_bFilesClosed && m_bLayoutDone && (m_bDirty || m_dwPending))
            dwFinish = dwFinishLocked();
        else
            dwFinish = dwFlushLocked();
    }
    // The base waits for finished previews, which store themselves here.
    const uint32_t dwErr = QVXEFileVirt::dwClose(bAbort);
    uint32_t dwSync;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwSync = dwCloseAllFiles();
        m_bFilesClosed = true;
    }
    if (dwErr)
        return dwErr;
    return dwFinish ? dwFinish : dwSync;
}

uint32_t QVXEFileQVXStream::dwDeleteFiles()
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    dwCloseAllFiles();
    uint32_t dwFirst = 0;
    for (const SplitEntry& roEntry : m_oSplits) {
        if (roEntry.wsName.empty())
            continue;
        const uint32_t dwErr = dwFileDelete(roEntry.wsName.c_str());
        if (dwErr && !dwFirst)
            dwFirst = dwErr;
    }
    m_oSplits.clear();
    m_dwCurrentSplit = 0;
    m_bFilesClosed = true;
    m_bDirty = false;
    m_bLayoutDone = false;
    return dwFirst;
}
