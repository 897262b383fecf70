// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileQVXStream: positional transfers, the file and channel headers,
// the queue of asynchronous block writes, the block and comment tables,
// finishing a file (with the recovery when a write failed or the tables
// find no room) and the write slots (acquired blocks, written data,
// timestamps, comments).
#include <aio.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "qvxe_block_mem.h"
#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_file_qvxstream_util.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_qvx_layout.h"
#include "qvxe_raw_take.h"
#include "qvxe_records.h"

namespace {

using namespace qvxstream_util;

constexpr uint64_t kTableBuffer = 1u << 20;  // 65536 records

// Copies into a staging buffer, which only the disk's transfer reads: the
// bulk with streaming stores, which leave the processor's caches to the
// data it works on and do not read the buffer's old lines first. Ordered
// before the return, so that the transfer issued afterwards sees them.
void vCopyToStage(uint8_t* pbDest, const uint8_t* pbSrc, uint64_t qwLen)
{
#if defined(__SSE2__)
    const uint64_t qwHead = std::min<uint64_t>(qwLen, (16 - (reinterpret_cast<uintptr_t>(pbDest) & 15)) & 15);
    std::memcpy(pbDest, pbSrc, qwHead);
    uint64_t i = qwHead;
    if (qwLen - i >= 4096) {
        for (; i + 64 <= qwLen; i += 64) {
            const __m128i* pv = reinterpret_cast<const __m128i*>(pbSrc + i);
            __m128i* pd = reinterpret_cast<__m128i*>(pbDest + i);
            const __m128i v0 = _mm_loadu_si128(pv);
            const __m128i v1 = _mm_loadu_si128(pv + 1);
            const __m128i v2 = _mm_loadu_si128(pv + 2);
            const __m128i v3 = _mm_loadu_si128(pv + 3);
            _mm_stream_si128(pd, v0);
            _mm_stream_si128(pd + 1, v1);
            _mm_stream_si128(pd + 2, v2);
            _mm_stream_si128(pd + 3, v3);
        }
        _mm_sfence();
    }
    std::memcpy(pbDest + i, pbSrc + i, qwLen - i);
#else
    std::memcpy(pbDest, pbSrc, qwLen);
#endif
}

// The file can take no more bytes: a full disk or the file size limit.
bool bNoRoom(uint32_t dwErr)
{
    return dwErr == QVXE_ERR_DISK_FULL || dwErr == QVXE_ERR_END_OF_FILE;
}

// Multibyte form of a wide text field, cut at a whole character so that it
// fits nBytes (no terminator when it fills them). Characters the locale
// cannot express become '?'.
void vToMultibyte(char* pcOut, size_t nBytes, const wchar_t* pwcField, size_t nChars)
{
    const std::wstring wsText = wstrGetWideText(pwcField, nChars);
    std::mbstate_t oState{};
    size_t nUsed = 0;
    for (wchar_t wc : wsText) {
        char acChar[MB_LEN_MAX];
        size_t nLen = std::wcrtomb(acChar, wc, &oState);
        if (nLen == static_cast<size_t>(-1)) {
            oState = std::mbstate_t{};
            acChar[0] = '?';
            nLen = 1;
        }
        if (nUsed + nLen > nBytes)
            break;
        std::memcpy(pcOut + nUsed, acChar, nLen);
        nUsed += nLen;
    }
}

}  // namespace

uint32_t QVXEFileQVXStream::dwListOfType(uint32_t dwType)
{
    switch (dwRawKind(dwType)) {
    case QVXE_BLOCKKIND_TIMESTAMP: return kKindTimestamps;
    case QVXE_BLOCKKIND_ABA: return kKindABA;
    default: return kKindData;
    }
}

// ---- transfers ----

uint32_t QVXEFileQVXStream::dwWriteBlockAt(uint64_t qwHandle, const void* pvBuf, uint64_t qwLen,
                                           uint64_t qwOffset, uint64_t* pqwDone)
{
    aiocb oRequest;
    uint64_t qwDone = 0;
    uint32_t dwErr = 0;
    while (qwDone < qwLen) {
        dwErr = dwFileWriteAsync(qwHandle, static_cast<const uint8_t*>(pvBuf) + qwDone, qwLen - qwDone,
                                 qwOffset + qwDone, &oRequest);
        if (dwErr)
            break;
        int64_t llDone = 0;
        dwErr = dwFileWaitAsync(qwHandle, &oRequest, &llDone);
        if (dwErr)
            break;
        // A short transfer is continued: the next one tells why the device
        // stopped (full, size limit) or it goes on.
        if (llDone <= 0) {
            dwErr = QVXE_ERR_IO_SIZE;
            break;
        }
        qwDone += static_cast<uint64_t>(llDone);
    }
    if (pqwDone)
        *pqwDone = qwDone;
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwReadSync(uint64_t qwHandle, void* pvBuf, uint64_t qwLen, uint64_t qwOffset,
                                       uint64_t* pqwDone)
{
    aiocb oRequest;
    uint64_t qwDone = 0;
    uint32_t dwErr = 0;
    while (qwDone < qwLen) {
        dwErr = dwFileReadAsync(qwHandle, static_cast<uint8_t*>(pvBuf) + qwDone, qwLen - qwDone,
                                qwOffset + qwDone, &oRequest);
        if (dwErr)
            break;
        int64_t llDone = 0;
        dwErr = dwFileWaitAsync(qwHandle, &oRequest, &llDone);
        if (dwErr || llDone <= 0)
            break;
        qwDone += static_cast<uint64_t>(llDone);
    }
    if (pqwDone)
        *pqwDone = qwDone;
    if (!dwErr && qwDone == 0 && qwLen > 0)
        dwErr = QVXE_ERR_END_OF_FILE;
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwWriteAt(const void* pvBuf, uint64_t qwLen, uint64_t qwOffset,
                                      uint64_t* pqwDone)
{
    if (pqwDone)
        *pqwDone = 0;
    const uint64_t qwHandle = qwCurrentHandle();
    if (!qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    uint64_t qwDone = 0;
    uint32_t dwErr = 0;
    if (m_bAsyncWrites) {
        dwErr = dwWriteBlockAt(qwHandle, pvBuf, qwLen, qwOffset, &qwDone);
    } else {
        // Every transfer places the file position itself: readers and
        // headers move it in between.
        dwErr = dwFileSeek(qwHandle, qwOffset);
        while (!dwErr && qwDone < qwLen) {
            int64_t llDone = 0;
            dwErr = dwFileWrite(qwHandle, static_cast<const uint8_t*>(pvBuf) + qwDone, qwLen - qwDone,
                                &llDone);
            if (!dwErr && llDone <= 0)
                dwErr = QVXE_ERR_IO_SIZE;
            if (!dwErr)
                qwDone += static_cast<uint64_t>(llDone);
        }
    }
    if (qwDone)
        vNoteWritten(qwOffset + qwDone);
    if (pqwDone)
        *pqwDone = qwDone;
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwWriteZeros(uint64_t qwLen, uint64_t qwOffset)
{
    if (qwLen == 0)
        return 0;
    const uint64_t qwChunk = std::min<uint64_t>(qwLen, kTableBuffer);
    void* pvZero = pvAllocMem(qwChunk);
    if (!pvZero)
        return QVXE_ERR_OUT_OF_MEMORY;
    uint32_t dwErr = 0;
    for (uint64_t qwDone = 0; qwDone < qwLen && !dwErr; qwDone += qwChunk)
        dwErr = dwWriteAt(pvZero, std::min(qwChunk, qwLen - qwDone), qwOffset + qwDone);
    vFreeMem(pvZero, qwChunk);
    return dwErr;
}

// ---- headers ----

uint32_t QVXEFileQVXStream::dwWriteFileHeader()
{
    if (m_bSimulated)
        return 0;
    auto* poHeader = static_cast<ST_QVXE_STREAMHEADER*>(pvAllocMem(sizeof(ST_QVXE_STREAMHEADER)));
    if (!poHeader)
        return QVXE_ERR_OUT_OF_MEMORY;
    const uint32_t dwCards = std::min(dwGetNumCards(), kMaxCards);
    for (uint32_t c = 0; c < dwCards; ++c) {
        std::memcpy(poHeader->adwAMask[c], m_aadwAMask[c], sizeof(m_aadwAMask[c]));
        std::memcpy(poHeader->adwDMask[c], m_aadwDMask[c], sizeof(m_aadwDMask[c]));
        poHeader->aqwDataTable[c] = m_aaoLists[c][kKindData].qwTablePos;
        poHeader->aqwTimestampTable[c] = m_aaoLists[c][kKindTimestamps].qwTablePos;
        poHeader->aqwABATable[c] = m_aaoLists[c][kKindABA].qwTablePos;
    }
    std::memcpy(poHeader->Reserved, m_poFileInfo->Reserved, sizeof(poHeader->Reserved));
    poHeader->NumAChannels = m_poFileInfo->NumAChannels;
    poHeader->NumDChannels = m_poFileInfo->NumDChannels;
    poHeader->FileVersion = m_poFileInfo->FileVersion;
    // Tables ahead of the blocks end the file for its readers.
    poHeader->DataSize = m_qwAheadAt ? m_qwAheadEnd : uint64_t(m_poFileInfo->DataSize);
    poHeader->StoreDate = m_poFileInfo->StoreDate;
    poHeader->StoreTime = m_poFileInfo->StoreTime;
    poHeader->FileFlags = dwGetFileFlags() & ~QVXE_FILEFLAG_READONLY;
    if (m_dwCurrentSplit < m_oSplits.size() && m_oSplits[m_dwCurrentSplit].bRead) {
        // A file of a set that was read keeps its own stamp and flags.
        const SplitEntry& roEntry = m_oSplits[m_dwCurrentSplit];
        poHeader->StoreDate = roEntry.dwDate;
        poHeader->StoreTime = roEntry.dwTime;
        poHeader->FileFlags = roEntry.dwFlags;
    }
    poHeader->NumCards = dwCards;
    poHeader->dwReserved = 0;
    poHeader->BlockLen = m_poFileInfo->BlockLen;
    uint32_t n = 0;
    for (const auto& roPair : m_oCommentTablePos) {
        if (n == QVXE_QVXS_MAX_COMMENT_TABLES)
            break;
        poHeader->aoCommentTables[n].dwKey = roPair.first;
        poHeader->aoCommentTables[n].qwOffset = roPair.second;
        ++n;
    }
    poHeader->dwNumCommentTables = n;
    const uint32_t dwErr = dwWriteAt(poHeader, sizeof(*poHeader), 0);
    vFreeMem(poHeader, sizeof(*poHeader));
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwWriteChannelHeader(uint64_t qwOffset, const ST_QVXE_CHINFO& roRec)
{
    if (m_bSimulated)
        return 0;
    auto* poOut = static_cast<ST_QVXE_STREAMCHANNEL*>(pvAllocMem(sizeof(ST_QVXE_STREAMCHANNEL)));
    if (!poOut)
        return QVXE_ERR_OUT_OF_MEMORY;
    vToMultibyte(poOut->Name, sizeof(poOut->Name), roRec.Name, 32);
    vToMultibyte(poOut->SourceName, sizeof(poOut->SourceName), roRec.SourceName, 16);
    vToMultibyte(poOut->XUnit, sizeof(poOut->XUnit), roRec.XUnit, 5);
    vToMultibyte(poOut->YUnit, sizeof(poOut->YUnit), roRec.YUnit, 5);
    vToMultibyte(poOut->Description, sizeof(poOut->Description), roRec.Description, 512);
    poOut->CardIdx = roRec.CardIdx;
    poOut->LenH = roRec.LenH;
    poOut->LenL = roRec.LenL;
    poOut->PostH = roRec.PostH;
    poOut->PostL = roRec.PostL;
    poOut->Samplerate = roRec.Samplerate;
    poOut->XStart = roRec.XStart;
    poOut->XEnd = roRec.XEnd;
    poOut->MinRange = roRec.MinRange;
    poOut->MaxRange = roRec.MaxRange;
    poOut->OrigMinRange = roRec.OrigMinRange;
    poOut->OrigMaxRange = roRec.OrigMaxRange;
    poOut->TrigPosH = roRec.TrigPosH;
    poOut->TrigPosL = roRec.TrigPosL;
    poOut->TrigDelayH = roRec.TrigDelayH;
    poOut->TrigDelayL = roRec.TrigDelayL;
    poOut->XOffset = roRec.XOffset;
    poOut->Resolution = roRec.Resolution;
    poOut->Flags = roRec.Flags;
    poOut->SegmentH = roRec.SegmentH;
    poOut->SegmentL = roRec.SegmentL;
    poOut->FFTRefLevel = roRec.FFTRefLevel;
    poOut->FFTPeakIdx = roRec.FFTPeakIdx;
    poOut->FFTFactor = roRec.FFTFactor;
    poOut->OffsetH = roRec.OffsetH;
    poOut->OffsetL = roRec.OffsetL;
    poOut->ABADivider = roRec.ABADivider;
    poOut->Pretrigger = roRec.Pretrigger;
    poOut->SlowABALenH = roRec.SlowABALenH;
    poOut->SlowABALenL = roRec.SlowABALenL;
    poOut->MaxADCValue = roRec.MaxADCValue;
    poOut->UserOffset = roRec.UserOffset;
    poOut->TSRefClock = roRec.TSRefClock;
    poOut->OversamplingFactor = roRec.OversamplingFactor;
    poOut->TSSamplerate = roRec.TSSamplerate;
    poOut->ID = roRec.ID;
    poOut->GateLengthAlignment = roRec.GateLengthAlignment;
    const uint32_t dwErr = dwWriteAt(poOut, sizeof(*poOut), qwOffset);
    vFreeMem(poOut, sizeof(*poOut));
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwWriteChannelHeaderOf(uint32_t dwKind, uint32_t dwIdx)
{
    const std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
    if (dwIdx >= roList.size())
        return QVXE_ERR_INVALID_REQUEST;
    const uint64_t qwPlace = dwKind == 0 ? dwIdx : uint64_t(m_poFileInfo->NumAChannels) + dwIdx;
    ST_QVXE_CHINFO oRec = roList[dwIdx];
    // The records of a set that was read are those of its first file.
    if (!bCreating() && m_oSplits.size() > 1)
        vRecordForSplit(m_dwCurrentSplit, oRec);
    return dwWriteChannelHeader(QVXE_QVXS_HEADER_SIZE + qwPlace * QVXE_QVXS_CHANNEL_SIZE, oRec);
}

uint32_t QVXEFileQVXStream::dwWriteAllChannelHeaders()
{
    for (uint32_t a = 0; a < m_oAChannels.size(); ++a)
        if (const uint32_t dwErr = dwWriteChannelHeaderOf(0, a))
            return dwErr;
    for (uint32_t d = 0; d < m_oDChannels.size(); ++d)
        if (const uint32_t dwErr = dwWriteChannelHeaderOf(1, d))
            return dwErr;
    return 0;
}

// ---- the queue ----

void QVXEFileQVXStream::vReleaseWrittenBlock(QVXEBlockRawBase* poBlock)
{
    poBlock->vUnmarkInUse();
    poBlock->vUnlock();
}

void QVXEFileQVXStream::vRecordFailure(uint32_t dwError, uint64_t qwOffset)
{
    if (!m_dwWriteError) {
        m_dwWriteError = dwError;
        m_qwCutOffset = qwOffset;
        if (bLog())
            vLogMessage(0, "%s - write error 0x%x at offset %llu, file ends there\n",
                        "QVXEFileQVXStream", dwError, static_cast<unsigned long long>(qwOffset));
    } else if (qwOffset < m_qwCutOffset) {
        m_qwCutOffset = qwOffset;
    }
}

void QVXEFileQVXStream::vAccountWritten()
{
    // Every byte below the frontier is on disk: nothing in flight starts
    // below it, and nothing below it waits in the staging buffer.
    uint64_t qwFrontier = m_lStage >= 0 ? m_qwStageFrom : m_qwStreamEnd;
    for (uint32_t s = 0; s < kMaxQueues; ++s)
        if (m_abActive[s] && m_aoSlots[s].qwOffset < qwFrontier)
            qwFrontier = m_aoSlots[s].qwOffset;
    while (!m_oPendingBlocks.empty() && m_oPendingBlocks.front().qwEnd <= qwFrontier) {
        const Pending& roFront = m_oPendingBlocks.front();
        // Blocks from the first failed write on are given up, not counted.
        if (!(m_dwWriteError && roFront.qwStart >= m_qwCutOffset)) {
            if (roFront.dwList == kKindData)
                vAddWritePosition(roFront.dwCard, 0, roFront.qwSamples);
            else if (roFront.dwList == kKindABA)
                vAddWritePosition(roFront.dwCard, 1, roFront.qwSamples);
        }
        m_qwSamplesInFlight -= std::min(m_qwSamplesInFlight, roFront.qwSamples);
        m_oPendingBlocks.pop_front();
    }
}

uint64_t QVXEFileQVXStream::qwQueuedSamples(uint32_t dwCard, uint32_t dwList) const
{
    uint64_t qwSamples = 0;
    for (const Pending& roPending : m_oPendingBlocks)
        if (roPending.dwCard == dwCard && roPending.dwList == dwList)
            qwSamples += roPending.qwSamples;
    return qwSamples;
}

void QVXEFileQVXStream::vEndRequest(Slot& roSlot, uint32_t dwError, uint64_t qwDone)
{
    if (qwDone)
        vNoteWritten(roSlot.qwOffset + qwDone);
    if (dwError) {
        // The file ends at the first block with bytes the failed transfer
        // did not write.
        const uint64_t qwFailed = roSlot.qwOffset + qwDone;
        uint64_t qwBlock = qwFailed;
        for (const Pending& roPending : m_oPendingBlocks) {
            if (roPending.qwEnd > qwFailed) {
                qwBlock = roPending.qwStart;
                break;
            }
        }
        vRecordFailure(dwError, qwBlock);
    }
    if (roSlot.lStage >= 0 && --m_adwStageRefs[roSlot.lStage] == 0)
        m_oFreeStage.push_back(roSlot.lStage);
    roSlot = Slot();
}

uint32_t QVXEFileQVXStream::dwIssue(const Slot& roSlot)
{
    if (!m_bAsyncWrites) {
        Slot oSlot = roSlot;
        uint64_t qwDone = 0;
        const uint32_t dwErr = dwWriteAt(oSlot.pbData, oSlot.qwLength, oSlot.qwOffset, &qwDone);
        vEndRequest(oSlot, dwErr, qwDone);
        return dwErr;
    }
    if (m_dwPending >= std::min(m_dwQueueCount.load(std::memory_order_relaxed), kMaxQueues)) {
        // The slot of the next completed write takes this transfer; after a
        // failure nothing more is written.
        const uint32_t dwErr = dwWaitOneLocked();
        if (dwErr || m_dwWriteError) {
            Slot oSlot = roSlot;
            vEndRequest(oSlot, 0, 0);
            return dwErr ? dwErr : m_dwWriteError;
        }
    }
    uint32_t dwErr = m_poQueue ? 0 : dwWriteQueueOpen(kMaxQueues, &m_poQueue);
    if (dwErr) {
        Slot oSlot = roSlot;
        vEndRequest(oSlot, dwErr, 0);
        return dwErr;
    }
    uint32_t s = 0;
    while (s < kMaxQueues && m_abActive[s])
        ++s;
    Slot& roNew = m_aoSlots[s];
    roNew = roSlot;
    vReserveAhead(roNew.qwOffset + roNew.qwLength);
    dwErr = dwWriteQueueSubmit(m_poQueue, qwCurrentHandle(), roNew.pbData, roNew.qwLength, roNew.qwOffset, s);
    if (dwErr) {
        vEndRequest(roNew, dwErr, 0);
        return dwErr;
    }
    m_abActive[s] = true;
    ++m_dwPending;
    return 0;
}

uint32_t QVXEFileQVXStream::dwWaitOneLocked()
{
    if (m_dwPending == 0)
        return 0;
    uint64_t qwTag = kMaxQueues;
    int64_t llDone = 0;
    uint32_t dwErr = dwWriteQueueWait(m_poQueue, &qwTag, &llDone);
    if (qwTag >= kMaxQueues || !m_abActive[qwTag]) {
        // The wait itself failed, so which request ended is not known. The
        // queue's close waits for every write still running; every slot
        // then ends as failed, and nothing more goes into the file.
        const uint32_t dwWaitErr = dwErr ? dwErr : QVXE_ERR_FILE_GENERAL;
        if (bLog())
            vLogMessage(0, "%s - waiting for asynchronous writes failed (0x%x)\n", "dwFlushFile", dwWaitErr);
        vWriteQueueClose(m_poQueue);
        m_poQueue = nullptr;
        for (uint32_t s = 0; s < kMaxQueues; ++s) {
            if (m_abActive[s]) {
                m_abActive[s] = false;
                vEndRequest(m_aoSlots[s], dwWaitErr, 0);
            }
        }
        m_dwPending = 0;
        vAccountWritten();
        return dwWaitErr;
    }
    const uint32_t s = static_cast<uint32_t>(qwTag);
    m_abActive[s] = false;
    --m_dwPending;
    Slot& roSlot = m_aoSlots[s];
    uint64_t qwDone = dwErr ? 0 : static_cast<uint64_t>(std::max<int64_t>(llDone, 0));
    if (!dwErr && qwDone < roSlot.qwLength) {
        // A short completion: the rest goes on its own so that the device
        // says why it stopped.
        uint64_t qwMore = 0;
        dwErr = dwWriteBlockAt(qwCurrentHandle(), roSlot.pbData + qwDone, roSlot.qwLength - qwDone,
                               roSlot.qwOffset + qwDone, &qwMore);
        qwDone += qwMore;
    }
    vEndRequest(roSlot, dwErr, qwDone);
    vAccountWritten();
    return dwErr;
}

// ---- space ----

void QVXEFileQVXStream::vNoteWritten(uint64_t qwEnd)
{
    if (m_dwCurrentSplit < m_oSplits.size()) {
        SplitEntry& roEntry = m_oSplits[m_dwCurrentSplit];
        roEntry.qwWrittenEnd = std::max(roEntry.qwWrittenEnd, qwEnd);
    }
}

void QVXEFileQVXStream::vReserveAhead(uint64_t qwEnd)
{
    if (m_bNoReserve || !bCreating() || m_dwCurrentSplit >= m_oSplits.size())
        return;
    SplitEntry& roEntry = m_oSplits[m_dwCurrentSplit];
    if (qwEnd <= roEntry.qwReservedEnd)
        return;
    const uint64_t qwFrom = std::max(roEntry.qwReservedEnd, roEntry.qwWrittenEnd);
    const uint64_t qwTo = qwReserveAheadEnd(qwEnd);
    const uint32_t dwErr = dwFileReserve(roEntry.qwHandle, qwFrom, qwTo - qwFrom);
    // A failed reservation may still have grown the file: it is cut back
    // all the same.
    roEntry.qwReservedEnd = qwTo;
    if (dwErr) {
        m_bNoReserve = true;
        if (bLog())
            vLogMessage(0, "%s - no space reserved ahead (0x%x), writing without\n", "vReserveAhead", dwErr);
    }
}

uint32_t QVXEFileQVXStream::dwTrimReserve(SplitEntry& roEntry)
{
    if (!roEntry.qwHandle || (roEntry.qwReservedEnd == 0 && roEntry.qwAheadEnd == 0))
        return 0;
    // Tables ahead of the blocks that the header names stay.
    const bool bAheadLive =
        m_qwAheadAt && m_dwCurrentSplit < m_oSplits.size() && &roEntry == &m_oSplits[m_dwCurrentSplit];
    const uint64_t qwKeep = bAheadLive ? std::max(roEntry.qwWrittenEnd, m_qwAheadEnd) : roEntry.qwWrittenEnd;
    const uint32_t dwErr = dwFileTruncate(roEntry.qwHandle, qwKeep);
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwTrimReserve", dwErr);
    roEntry.qwReservedEnd = 0;
    if (!bAheadLive)
        roEntry.qwAheadEnd = 0;
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwIssueStage(uint64_t qwTo)
{
    // The current buffer goes out up to qwTo; a start inside a file system
    // block (the first buffer behind the layout or behind a flush) goes as
    // a transfer of its own, so that the bulk stays aligned.
    const int32_t lStage = m_lStage;
    uint8_t* pbBuf = m_pbStage + kStageBytes * static_cast<uint32_t>(lStage);
    m_lStage = -1;
    uint64_t qwFrom = m_qwStageFrom;
    m_qwStageFrom = qwTo;
    ++m_adwStageRefs[lStage];  // held while the parts are issued
    uint32_t dwErr = 0;
    while (!dwErr && qwFrom < qwTo) {
        const uint64_t qwEnd =
            qwFrom % kFsBlock ? std::min(qwTo, (qwFrom / kFsBlock + 1) * kFsBlock) : qwTo;
        Slot oSlot;
        oSlot.lStage = lStage;
        oSlot.pbData = pbBuf + (qwFrom - m_qwStageBase);
        oSlot.qwOffset = qwFrom;
        oSlot.qwLength = qwEnd - qwFrom;
        ++m_adwStageRefs[lStage];
        dwErr = dwIssue(oSlot);
        qwFrom = qwEnd;
    }
    if (--m_adwStageRefs[lStage] == 0)
        m_oFreeStage.push_back(lStage);
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwAppendToStream(const uint8_t* pbData, uint64_t qwLen)
{
    // The staging memory is taken when a file gets its first block.
    if (!m_pbStage) {
        // In huge pages: pinning a buffer for each direct transfer and the
        // copy into it then walk one page per buffer instead of 512.
        m_pbStage = static_cast<uint8_t*>(pvMapBlockMemory(kStageBuffers * kStageBytes, true));
        if (!m_pbStage)
            return QVXE_ERR_OUT_OF_MEMORY;
    }
    while (qwLen > 0) {
        if (m_lStage < 0) {
            // At most kMaxQueues buffers are in flight: one is always free.
            m_lStage = m_oFreeStage.back();
            m_oFreeStage.pop_back();
            m_qwStageBase = m_qwStreamEnd / kFsBlock * kFsBlock;
            m_qwStageFrom = m_qwStreamEnd;
        }
        const uint64_t qwUsed = m_qwStreamEnd - m_qwStageBase;
        const uint64_t n = std::min(qwLen, kStageBytes - qwUsed);
        vCopyToStage(m_pbStage + kStageBytes * static_cast<uint32_t>(m_lStage) + qwUsed, pbData, n);
        pbData += n;
        qwLen -= n;
        m_qwStreamEnd += n;
        if (qwUsed + n == kStageBytes) {
            const uint32_t dwErr = dwIssueStage(m_qwStreamEnd);
            if (dwErr)
                return dwErr;
        }
    }
    return 0;
}

uint32_t QVXEFileQVXStream::dwFlushTail()
{
    if (m_lStage < 0)
        return 0;
    // After a failure the rest lies behind the end of the file.
    if (m_dwWriteError || m_qwStreamEnd == m_qwStageFrom) {
        if (m_adwStageRefs[m_lStage] == 0)
            m_oFreeStage.push_back(m_lStage);
        m_lStage = -1;
        m_qwStageFrom = m_qwStreamEnd;
        return m_dwWriteError;
    }
    return dwIssueStage(m_qwStreamEnd);
}

uint32_t QVXEFileQVXStream::dwFlushLocked()
{
    uint32_t dwFirst = dwFlushTail();
    while (m_dwPending > 0) {
        const uint32_t dwErr = dwWaitOneLocked();
        if (dwErr && !dwFirst)
            dwFirst = dwErr;
    }
    vAccountWritten();
    return dwFirst ? dwFirst : m_dwWriteError;
}

uint32_t QVXEFileQVXStream::dwQueueBlockWrite(QVXEBlockRawBase* poBlock)
{
    // After a failed write nothing more goes into the file: its data would
    // lie behind a gap the tables cannot describe.
    if (m_dwWriteError) {
        vReleaseWrittenBlock(poBlock);
        return m_dwWriteError;
    }
    const uint32_t dwCard = poBlock->dwGetCardIdx();
    if (dwCard >= dwGetNumCards()) {
        vReleaseWrittenBlock(poBlock);
        if (bLog())
            vLogMessage(0, "%s - block of card %u, file has %u cards\n", "dwQueueBlockWrite", dwCard,
                        dwGetNumCards());
        return QVXE_ERR_INVALID_REQUEST;
    }
    if (m_qwAheadAt && uint64_t(m_poFileInfo->DataSize) + poBlock->dwGetMapSize() > m_qwAheadAt) {
        // The block would overwrite the tables the header names: they
        // move further ahead first.
        const uint32_t dwErr =
            dwStoreTablesAheadLocked(uint64_t(m_poFileInfo->DataSize) + poBlock->dwGetMapSize());
        if (dwErr) {
            vReleaseWrittenBlock(poBlock);
            return dwErr;
        }
        m_poFileInfo->DataSize = qwAppendPosition();
    }
    const uint64_t qwOffset = m_poFileInfo->DataSize;
    if (!m_bSimulated && m_qwStreamEnd != qwOffset) {
        // The end of the file moved (tables, comments): the stream goes on
        // there once what it holds is written.
        const uint32_t dwErr = dwFlushLocked();
        if (dwErr) {
            vReleaseWrittenBlock(poBlock);
            return dwErr;
        }
        m_qwStreamEnd = qwOffset;
    }
    const uint32_t dwSize = poBlock->dwGetMapSize();
    const uint64_t qwSamples = poBlock->qwGetSamples();
    const uint32_t dwList = dwListOfType(poBlock->dwGetType());
    CardList& roList = m_aaoLists[dwCard][dwList];
    roList.oBlocks.push_back(
        BlockEntry{poBlock->qwGetPosition(), qwOffset, m_dwCurrentSplit, dwSize, qwSamples});
    if (roList.qwSamplesPerBlock == 0)
        roList.qwSamplesPerBlock = qwSamples;
    m_poFileInfo->DataSize = qwOffset + dwSize;
    m_bDirty = true;
    m_bTablesAtEnd = false;
    if (m_bSimulated) {
        // Counted as written at once.
        if (dwList == kKindData)
            vAddWritePosition(dwCard, 0, qwSamples);
        else if (dwList == kKindABA)
            vAddWritePosition(dwCard, 1, qwSamples);
        vReleaseWrittenBlock(poBlock);
        return 0;
    }
    m_oPendingBlocks.push_back(Pending{qwOffset, qwOffset + dwSize, dwCard, dwList, qwSamples});
    m_qwSamplesInFlight += qwSamples;
    const uint32_t dwErr =
        dwAppendToStream(reinterpret_cast<const uint8_t*>(poBlock->poHeader()), dwSize);
    // The bytes are in the staging buffers or on their way: the block goes
    // back to its cache, where readers still find it.
    vReleaseWrittenBlock(poBlock);
    if (dwErr && !m_dwWriteError)
        vRecordFailure(dwErr, qwOffset);
    vAccountWritten();
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwFlushFile()
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return dwFlushLocked();
}

// ---- recovery ----

void QVXEFileQVXStream::vRecountPositions()
{
    // The counts of a file that was read come from its channel headers; its
    // lists only ever lose comments written here.
    if (!bCreating())
        return;
    for (uint32_t c = 0; c < std::min(dwGetNumCards(), kMaxCards); ++c) {
        uint64_t aqw[3] = {0, 0, 0};
        for (uint32_t k = 0; k < 3; ++k)
            for (const BlockEntry& roEntry : m_aaoLists[c][k].oBlocks)
                aqw[k] += roEntry.qwSamples;
        vSetWritePosition(c, 0, aqw[kKindData]);
        vSetWritePosition(c, 1, aqw[kKindABA]);
    }
}

void QVXEFileQVXStream::vApplyCut()
{
    // Everything from the first failed write on is given up; what lies
    // below it was written completely.
    auto vCut = [this](std::vector<BlockEntry>& roBlocks) -> uint64_t {
        uint64_t n = 0;
        while (!roBlocks.empty() && roBlocks.back().dwSplit == m_dwCurrentSplit &&
               roBlocks.back().qwOffset >= m_qwCutOffset) {
            roBlocks.pop_back();
            ++n;
        }
        return n;
    };
    for (auto& raoKinds : m_aaoLists)
        for (CardList& roList : raoKinds)
            vCut(roList.oBlocks);
    for (auto& roPair : m_oComments)
        roPair.second.qwCount -= std::min(roPair.second.qwCount, vCut(roPair.second.oBlocks));
    if (m_poFileInfo->DataSize > m_qwCutOffset)
        m_poFileInfo->DataSize = m_qwCutOffset;
    if (m_qwTablesAt >= m_qwCutOffset)
        m_bTablesAtEnd = false;
    vRecountPositions();
}

bool QVXEFileQVXStream::bDropNewestBlock(uint64_t* pqwOffset, uint64_t* pqwBytes)
{
    // The block lying highest in the current file, of any kind: tables
    // written at its offset must not cover anything that stays.
    std::vector<BlockEntry>* poBest = nullptr;
    CommentList* poBestComments = nullptr;
    auto vConsider = [&](std::vector<BlockEntry>& roBlocks, CommentList* poComments) {
        // Blocks of a file that was read (no size known) were not written
        // here and are never given up.
        if (roBlocks.empty() || roBlocks.back().dwSplit != m_dwCurrentSplit || roBlocks.back().dwMapSize == 0)
            return;
        if (!poBest || roBlocks.back().qwOffset > poBest->back().qwOffset) {
            poBest = &roBlocks;
            poBestComments = poComments;
        }
    };
    for (uint32_t c = 0; c < std::min(dwGetNumCards(), kMaxCards); ++c)
        for (CardList& roList : m_aaoLists[c])
            vConsider(roList.oBlocks, nullptr);
    for (auto& roPair : m_oComments)
        vConsider(roPair.second.oBlocks, &roPair.second);
    if (!poBest)
        return false;
    *pqwOffset = poBest->back().qwOffset;
    *pqwBytes = poBest->back().dwMapSize;
    poBest->pop_back();
    if (poBestComments && poBestComments->qwCount)
        --poBestComments->qwCount;
    return true;
}

uint64_t QVXEFileQVXStream::qwAppendPosition() const
{
    // Over the old tables only when nothing was written behind them.
    const uint64_t qwEnd = m_poFileInfo->DataSize;  // a packed field: read by value
    return m_bTablesAtEnd && m_qwTablesAt ? m_qwTablesAt : qwEnd;
}

uint64_t QVXEFileQVXStream::qwTablesBytes() const
{
    auto qwInFile = [this](const std::vector<BlockEntry>& roBlocks) {
        uint64_t n = 0;
        for (auto it = roBlocks.rbegin(); it != roBlocks.rend() && it->dwSplit == m_dwCurrentSplit; ++it)
            ++n;
        return n;
    };
    uint64_t qwBytes = 0;
    for (uint32_t c = 0; c < std::min(dwGetNumCards(), kMaxCards); ++c)
        for (const CardList& roList : m_aaoLists[c])
            qwBytes += qwRoundSector((qwInFile(roList.oBlocks) + 1) * sizeof(ST_QVXE_STREAMTABLERECORD));
    for (const auto& roPair : m_oComments) {
        const uint64_t n = qwInFile(roPair.second.oBlocks);
        if (n)
            qwBytes += qwRoundSector((n + 2) * sizeof(ST_QVXE_STREAMTABLERECORD));
    }
    return qwBytes;
}

// ---- tables ----

uint32_t QVXEFileQVXStream::dwWriteTables(uint64_t qwOffset)
{
    // The buffer holds the largest table (at most kTableBuffer, a page
    // multiple): the tables are written behind every block of a file, and
    // a buffer of the largest size taken and cleared each time cost more
    // than the tables' own writes.
    constexpr uint64_t kPage = 4096;
    const uint64_t qwBuffer =
        std::min<uint64_t>(kTableBuffer, std::max<uint64_t>(kPage, (qwTablesBytes() + kPage - 1) / kPage * kPage));
    const auto nRecords = static_cast<uint32_t>(qwBuffer / sizeof(ST_QVXE_STREAMTABLERECORD));
    // The header written behind these tables points at them.
    m_qwAheadAt = 0;
    m_qwAheadEnd = 0;
    auto* poBuf = static_cast<ST_QVXE_STREAMTABLERECORD*>(pvAllocMem(qwBuffer));
    if (!poBuf)
        return QVXE_ERR_OUT_OF_MEMORY;
    uint64_t qwWritten = 0;
    uint32_t nUsed = 0;
    uint32_t dwErr = 0;
    // Writes the records collected so far (whole sectors) and empties the buffer.
    auto dwPut = [&]() -> uint32_t {
        const uint64_t qwBytes = qwRoundSector(uint64_t(nUsed) * sizeof(ST_QVXE_STREAMTABLERECORD));
        if (qwBytes == 0)
            return 0;
        const uint32_t dwPutErr = dwWriteAt(poBuf, qwBytes, qwOffset + qwWritten);
        std::memset(poBuf, 0, qwBytes);
        qwWritten += qwBytes;
        nUsed = 0;
        return dwPutErr;
    };
    auto dwAdd = [&](uint64_t qwFirst, uint64_t qwSecond) -> uint32_t {
        poBuf[nUsed].qwPosition = qwFirst;
        poBuf[nUsed].qwOffset = qwSecond;
        return ++nUsed == nRecords ? dwPut() : 0;
    };
    // A table lists the blocks of this file: the last ones of its list.
    auto nFirstInFile = [this](const std::vector<BlockEntry>& roBlocks) {
        size_t n = roBlocks.size();
        while (n > 0 && roBlocks[n - 1].dwSplit == m_dwCurrentSplit)
            --n;
        return n;
    };
    const uint32_t dwCards = std::min(dwGetNumCards(), kMaxCards);
    for (uint32_t k = 0; k < 3 && !dwErr; ++k) {
        for (uint32_t c = 0; c < dwCards && !dwErr; ++c) {
            CardList& roList = m_aaoLists[c][k];
            roList.qwTablePos = qwOffset + qwWritten;
            for (size_t i = nFirstInFile(roList.oBlocks); i < roList.oBlocks.size() && !dwErr; ++i)
                dwErr = dwAdd(roList.oBlocks[i].qwPosition, roList.oBlocks[i].qwOffset);
            if (!dwErr)
                dwErr = dwAdd(0, 0);
            if (!dwErr)
                dwErr = dwPut();
        }
    }
    m_oCommentTablePos.clear();
    for (auto it = m_oComments.begin(); it != m_oComments.end() && !dwErr; ++it) {
        const std::vector<BlockEntry>& roBlocks = it->second.oBlocks;
        const size_t nFirst = nFirstInFile(roBlocks);
        if (nFirst == roBlocks.size())
            continue;
        m_oCommentTablePos[it->first] = qwOffset + qwWritten;
        dwErr = dwAdd(it->first, roBlocks.size() - nFirst);
        for (size_t i = nFirst; i < roBlocks.size() && !dwErr; ++i)
            dwErr = dwAdd(roBlocks[i].qwPosition, roBlocks[i].qwOffset);
        if (!dwErr)
            dwErr = dwAdd(0, 0);
        if (!dwErr)
            dwErr = dwPut();
    }
    vFreeMem(poBuf, qwBuffer);
    if (dwErr)
        return dwErr;
    m_poFileInfo->DataSize = qwOffset + qwWritten;
    m_qwTablesAt = qwOffset;
    m_bTablesAtEnd = true;
    return dwWriteFileHeader();
}

uint32_t QVXEFileQVXStream::dwStoreTablesLocked(bool* pbWritten)
{
    if (pbWritten)
        *pbWritten = false;
    // Every request ends first; a failure among them cuts the file there.
    const uint32_t dwFirst = dwFlushLocked();
    if (m_dwWriteError)
        vApplyCut();
    uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr)
        return dwFirst ? dwFirst : dwErr;
    dwErr = dwWriteTables(qwAppendPosition());
    uint32_t dwRoom = 0;
    while (bNoRoom(dwErr)) {
        // No room behind the blocks: the newest blocks make room until the
        // tables fit where the first of them began.
        if (!dwRoom)
            dwRoom = dwErr;
        uint64_t qwFreed = 0, qwLowest = 0, qwBytes = 0, qwAt = 0;
        bool bDropped = false;
        while (qwFreed < qwTablesBytes() && bDropNewestBlock(&qwAt, &qwBytes)) {
            qwFreed += qwBytes;
            qwLowest = qwAt;
            bDropped = true;
        }
        if (!bDropped)
            break;
        if (bLog())
            vLogMessage(0, "%s - no room for the tables, blocks from offset %llu given up\n",
                        "dwUpdateChannelLengths", static_cast<unsigned long long>(qwLowest));
        m_poFileInfo->DataSize = qwLowest;
        m_bTablesAtEnd = false;
        vRecountPositions();
        dwErr = dwWriteTables(qwLowest);
    }
    if (dwErr)
        return dwFirst ? dwFirst : dwErr;
    if (pbWritten)
        *pbWritten = true;
    // Data was given up: the file takes nothing more, and every later
    // flush, finish and close reports why.
    if (dwRoom)
        vRecordFailure(dwRoom, m_qwTablesAt);
    return dwFirst ? dwFirst : dwRoom;
}

uint32_t QVXEFileQVXStream::dwStoreTablesAheadLocked(uint64_t qwBeyond)
{
    // The tables name only blocks whose writes have ended.
    const uint32_t dwFirst = dwFlushLocked();
    if (dwFirst || m_dwWriteError || m_bSimulated)
        return dwStoreTablesLocked();
    uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr)
        return dwErr;
    const uint64_t qwEnd = qwAppendPosition();
    const uint64_t qwAt = (std::max(qwEnd, qwBeyond) + kTablesAhead + kFsBlock - 1) / kFsBlock * kFsBlock;
    SplitEntry& roEntry = m_oSplits[m_dwCurrentSplit];
    // The gap is not data: a finished file ends behind its last tables
    // written where the blocks end, and is cut back there.
    const uint64_t qwWrittenEnd = roEntry.qwWrittenEnd;
    dwErr = dwWriteTables(qwAt);
    roEntry.qwWrittenEnd = qwWrittenEnd;
    if (dwErr) {
        m_poFileInfo->DataSize = qwEnd;
        m_bTablesAtEnd = false;
        return dwStoreTablesLocked();
    }
    m_qwAheadAt = qwAt;
    m_qwAheadEnd = m_poFileInfo->DataSize;
    roEntry.qwAheadEnd = std::max(roEntry.qwAheadEnd, m_qwAheadEnd);
    m_poFileInfo->DataSize = qwEnd;
    m_bTablesAtEnd = false;
    m_tAhead = std::chrono::steady_clock::now();
    return 0;
}

bool QVXEFileQVXStream::bTablesMayWait() const
{
    return m_qwAheadAt != 0 && !m_bSimulated &&
           std::chrono::steady_clock::now() - m_tAhead < std::chrono::milliseconds(kTablesEveryMs);
}

uint32_t QVXEFileQVXStream::dwFinishLocked(bool bEnds)
{
    if (!m_bLayoutDone)
        return dwFlushLocked();
    bool bWritten = false;
    const uint32_t dwStored = dwStoreTablesLocked(&bWritten);
    // The lengths follow what the tables hold.
    QVXEFileVirt::dwUpdateChannelLengths();
    if (!bWritten)
        return dwStored ? dwStored : QVXE_ERR_FILE_GENERAL;
    const uint32_t dwHeaders = dwWriteAllChannelHeaders();
    m_bDirty = false;
    // Complete is read without the file's lock (a card's run takes it for
    // its recording being stored, the progress for 100 %, a record's
    // reader for final lengths): a split never shows it between parts.
    if (bEnds)
        vSetComplete(true);
    // A finished file may stay open a long while (a calculation's result
    // waits for its next run): on disk it is no larger than what it holds,
    // so that a copy taken meanwhile is the file itself. The next block
    // reserves anew.
    if (m_dwCurrentSplit < m_oSplits.size())
        dwTrimReserve(m_oSplits[m_dwCurrentSplit]);
    return dwStored ? dwStored : dwHeaders;
}

uint32_t QVXEFileQVXStream::dwUpdateChannelLengths()
{
    if (!bCreating())
        return QVXEFileVirt::dwUpdateChannelLengths();
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return dwFinishLocked();
}

// ---- acquired blocks ----

uint32_t QVXEFileQVXStream::dwTakeRawBlock(QVXEBlockRawBase* poBlock)
{
    if (!poBlock)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (!bCreating() || !m_bLayoutDone) {
        vReleaseWrittenBlock(poBlock);
        return bCreating() ? QVXE_ERR_INVALID_REQUEST : QVXE_ERR_WRITE_PROTECTED;
    }
    const uint32_t dwCard = poBlock->dwGetCardIdx();
    const double dMB = m_poData->dGetSplitSizeMB();
    const double dSamples = m_poData->dGetSplitSizeSamples();
    bool bSplit = false;
    if (dMB == 0 && dSamples != 0 && dwCard < kMaxCards) {
        const uint64_t qwStart =
            dwCard < m_oSplits.back().oStarts.size() ? m_oSplits.back().oStarts[dwCard][0] : 0;
        const double n = static_cast<double>(qwGetWritePosition(dwCard, 0)) +
                         static_cast<double>(poBlock->qwGetSamples()) +
                         static_cast<double>(m_qwSamplesInFlight) - static_cast<double>(qwStart);
        bSplit = dSamples < n;
    } else if (dMB != 0) {
        bSplit = static_cast<double>(m_poFileInfo->DataSize) > dMB * 1048576.0;
    }
    // A file without blocks is never split off: a limit below its layout
    // would otherwise open file after file.
    if (bSplit && m_poFileInfo->DataSize > m_qwLayoutPos + m_qwPreviewSize) {
        const uint32_t dwErr = dwSplitFileLocked();
        if (dwErr) {
            vReleaseWrittenBlock(poBlock);
            return dwErr;
        }
    }
    QVXEFileVirt::dwTakeRawBlock(poBlock);
    const uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr) {
        vReleaseWrittenBlock(poBlock);
        return dwErr;
    }
    return dwQueueBlockWrite(poBlock);
}

// ---- written data ----

uint32_t QVXEFileQVXStream::dwWriteCardBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                                             const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples)
{
    const uint32_t dwA = dwPopCount(m_aadwAMask[dwCard], 8);
    const uint32_t dwD = dwPopCount(m_aadwDMask[dwCard], 32);
    uint32_t dwType = 0;
    switch (m_dwFormatParam & QVXE_SORTING_MASK) {
    case QVXE_SORTING_SPLIT: dwType = QVXE_RAW_SPLIT; break;
    case QVXE_SORTING_LINEAR: dwType = QVXE_RAW_PLAIN; break;
    case QVXE_SORTING_ALTERNATING: dwType = QVXE_RAW_CARDORDER; break;
    default: break;
    }
    if (dwA && dwD) {
        if (m_dwFormatParam & 0x100)
            dwType |= QVXE_RAW_DIGINANALOG;
        if (m_dwFormatParam & 0x200)
            dwType |= QVXE_RAW_DIG3;
    }
    // The arrays of the data follow the whole request, so the whole request
    // goes in: the engine picks the card's part itself.
    uint32_t dwLine = 0, dwTotal = 0;
    uint32_t dwErr = dwCalcRawDataType(dwCard, &roRequest, &roData, dwSamples, &dwType, &dwLine, &dwTotal);
    if (dwErr)
        return dwErr;
    const bool bSlow = (roRequest.dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_SLOW;
    QVXECache* poCache = bSlow ? m_poSlowCache : m_poRawCache;
    QVXERawTake oTake;
    if (oTake.dwTake(poCache, dwTotal, dwLine, m_poFileInfo->BlockLen, lGetFileId())) {
        if (bLog())
            vLogMessage(0, "%s - out of memory when allocating new block\n", "dwWriteFile");
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    QVXEBlockRawBase* poRaw = oTake.poRaw();
    const bool bPrivate = oTake.bPrivate();
    // A private block is held like a cache's one until it is written.
    if (bPrivate) {
        poRaw->oMutex().lock();
        poRaw->vLock();
    }
    dwErr = dwReMuxDataBlock(dwCard, &roRequest, &roData, dwSamples, poRaw->pbData(), dwType, dwTotal);
    if (dwErr) {
        if (bPrivate)
            poRaw->oMutex().unlock();
        oTake.vDrop();
        return dwErr;
    }
    poRaw->vSetHeader(dwType, static_cast<uint32_t>(lGetFileId()), dwCard, qwPos(roRequest));
    poRaw->vSetSamples(dwSamples);
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    // The queue gives back the lock it is handed when the block is written;
    // this one keeps the block until then.
    poRaw->vLock();
    // The queue copies the block; the tables that follow wait for its write.
    dwErr = dwQueueBlockWrite(poRaw);
    if (bPrivate) {
        delete poRaw;
    } else {
        if (!dwErr)
            vNoteFreshRaw(dwCard, poRaw);
        poRaw->vUnlock();
    }
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest,
                                        const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples)
{
    if (!poRequest || !poData)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (!bCreating())
        return QVXE_ERR_WRITE_PROTECTED;
    if (m_dwWriteError)
        return m_dwWriteError;
    if (!m_bLayoutDone)
        return QVXE_ERR_INVALID_REQUEST;
    if (dwSamples == 0)
        return 0;
    vRebuildMasks();
    const bool bSlow = (poRequest->dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_SLOW;
    const uint32_t dwCards = std::min(dwGetNumCards(), kMaxCards);
    bool abCard[kMaxCards] = {};
    // Checked before anything is written: the stream form holds each card's
    // samples as one run of whole-card blocks.
    for (uint32_t c = 0; c < dwCards; ++c) {
        uint32_t dwA = 0, dwD = 0, dwCardA = 0, dwCardD = 0;
        // Over the card's words only: most are empty, and each count is a
        // library call without the processor's own instruction.
        for (uint32_t w = 0; w < 8; ++w) {
            if (!m_aadwAMask[c][w])
                continue;
            dwA += static_cast<uint32_t>(__builtin_popcount(poRequest->adwAMask[w] & m_aadwAMask[c][w]));
            dwCardA += static_cast<uint32_t>(__builtin_popcount(m_aadwAMask[c][w]));
        }
        for (uint32_t w = 0; w < 32; ++w) {
            if (!m_aadwDMask[c][w])
                continue;
            dwD += static_cast<uint32_t>(__builtin_popcount(poRequest->adwDMask[w] & m_aadwDMask[c][w]));
            dwCardD += static_cast<uint32_t>(__builtin_popcount(m_aadwDMask[c][w]));
        }
        if (dwA == 0 && dwD == 0)
            continue;
        if (dwA != dwCardA || dwD != dwCardD) {
            if (bLog())
                vLogMessage(0, "%s - a block must hold every channel of its card\n", "dwWriteFile");
            return QVXE_ERR_INVALID_REQUEST;
        }
        // Blocks of a copy may still be on their way to the disk.
        const uint64_t qwEnd =
            qwGetWritePosition(c, bSlow ? 1 : 0) + qwQueuedSamples(c, bSlow ? kKindABA : kKindData);
        if (qwPos(*poRequest) != qwEnd) {
            if (bLog())
                vLogMessage(0, "%s - samples must continue at the end of the card's data\n",
                            "dwWriteFile");
            return QVXE_ERR_INVALID_REQUEST;
        }
        abCard[c] = true;
    }
    uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr)
        return dwErr;
    m_poFileInfo->DataSize = qwAppendPosition();
    for (uint32_t c = 0; c < dwCards && !dwErr; ++c)
        if (abCard[c])
            dwErr = dwWriteCardBlock(c, *poRequest, *poData, dwSamples);
    // A copy's blocks stream out without the tables behind each one: those
    // would wait for every write in flight and grow with the file. The
    // copy's end (dwRewriteFileHeader) writes them where they would stand.
    if (!dwErr && bIsCutCopying())
        return 0;
    // Between a saved file's table updates its blocks stream out with
    // several writes in flight, ahead of tables that name only blocks on
    // disk (a file cut off meanwhile opens with those); a file written to
    // its length gets them where the blocks end. Also after a failure:
    // the old tables may be overwritten already.
    // With the blocks still on their way counted: the tables' flush
    // accounts them, and then the file is complete.
    bool bAtLength = true;
    for (uint32_t c = 0; c < dwGetNumCards() && bAtLength; ++c)
        bAtLength = c < kMaxCards &&
                    qwGetWritePosition(c, 0) + qwQueuedSamples(c, kKindData) == qwGetCardLength(c);
    if (!dwErr && !bAtLength && bTablesMayWait())
        return 0;
    const uint32_t dwTables =
        !dwErr && !bAtLength && !m_bSimulated ? dwStoreTablesAheadLocked(0) : dwStoreTablesLocked();
    // Written to its length (a calculation's result, which stays open for
    // its next run), the file on disk ends where its tables end.
    if (!dwErr && !dwTables && bAllCardsAtLength() && m_dwCurrentSplit < m_oSplits.size())
        dwTrimReserve(m_oSplits[m_dwCurrentSplit]);
    return dwErr ? dwErr : dwTables;
}

uint32_t QVXEFileQVXStream::dwWriteFileTS(uint32_t dwCard, uint32_t dwFirst,
                                          const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount)
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (!bCreating())
        return QVXE_ERR_WRITE_PROTECTED;
    if (m_dwWriteError)
        return m_dwWriteError;
    if (!m_bLayoutDone || dwCard >= dwGetNumCards() || (dwCount && !poStamps))
        return QVXE_ERR_INVALID_REQUEST;
    if (dwCount == 0)
        return 0;
    uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr)
        return dwErr;
    uint32_t dwType = 0, dwBytes = 0, dwTotal = 0;
    dwGetTimestampFormat(dwCard, dwCount, &dwType, &dwBytes, &dwTotal);
    // A file written outside a run may be the first user of the cache.
    if (!m_poTsCache->bIsConfigured())
        m_poTsCache->dwSetup(m_poData->qwGetRawCacheSetting(1), QVXECache::kElemRaw);
    QVXERawTake oTake;
    if (!oTake.bTakeCached(m_poTsCache, dwTotal, dwBytes, dwCount, lGetFileId()))
        return QVXE_ERR_CACHE_FULL;
    QVXEBlockRawBase* poRaw = oTake.poRaw();
    m_poFileInfo->DataSize = qwAppendPosition();
    vPackTimestamps(poStamps, dwCount, reinterpret_cast<uint64_t*>(poRaw->pbData()), dwType);
    poRaw->vSetHeader(dwType, static_cast<uint32_t>(lGetFileId()), dwCard, dwFirst);
    poRaw->vSetSamples(dwCount);
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    poRaw->vLock();
    dwErr = dwQueueBlockWrite(poRaw);
    poRaw->vUnlock();
    const uint32_t dwTables = dwStoreTablesLocked();
    return dwErr ? dwErr : dwTables;
}

// The file lock of a comment update of a file opened for reading, given
// back when the update ends.
struct QVXEFileQVXStream::CommentUpdate {
    uint64_t qwLocked = 0;
    ~CommentUpdate()
    {
        if (qwLocked)
            dwFileLock(qwLocked, false);
    }
};

uint32_t QVXEFileQVXStream::dwWriteComment(QVXEBlockRawBase* poBlock)
{
    if (!poBlock)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // A comment that is not in the file must not be found in the cache.
    auto dwRefuse = [&](uint32_t dwErr) {
        m_poCommentCache->vRemoveBlock(poBlock);
        poBlock->vUnmarkInUse();
        return dwErr;
    };
    // A file opened for reading takes comments in its last file, behind its
    // tables: those stay intact until the new ones are written behind the
    // comment and the header points there. A file without tables (never
    // finished) has no place for them.
    if (bIsReadOnly())
        return dwRefuse(QVXE_ERR_WRITE_PROTECTED);
    if (!bCreating() && m_qwTablesAt == 0)
        return dwRefuse(QVXE_ERR_NOT_SUPPORTED);
    if (m_dwWriteError)
        return dwRefuse(m_dwWriteError);
    CommentUpdate oUpdate;
    if (const uint32_t dwBegin = dwBeginCommentUpdate(oUpdate))
        return dwRefuse(dwBegin);
    const uint32_t dwKey = poBlock->dwGetCardIdx();
    const uint32_t dwNumA = m_poFileInfo->NumAChannels;
    if (!m_bLayoutDone || dwKey >= uint64_t(dwNumA) + m_poFileInfo->NumDChannels)
        return dwRefuse(QVXE_ERR_INVALID_REQUEST);
    if (lGetDebugLevel() == 0)
        vLogMessage(0, "Writing comment block for card %u, start sample %lu\n", dwKey,
                    static_cast<unsigned long>(poBlock->qwGetPosition()));
    // The file header lists at most 49 comment tables.
    uint32_t dwKeys = 0;
    bool bKnown = false;
    for (const auto& roPair : m_oComments) {
        const bool bHere = !roPair.second.oBlocks.empty() &&
                           roPair.second.oBlocks.back().dwSplit == m_dwCurrentSplit;
        dwKeys += bHere ? 1 : 0;
        bKnown = bKnown || (bHere && roPair.first == dwKey);
    }
    if (!bKnown && dwKeys >= QVXE_QVXS_MAX_COMMENT_TABLES) {
        if (bLog())
            vLogMessage(0, "%s - comments of at most %u channels fit into a file\n", "dwWriteComment",
                        QVXE_QVXS_MAX_COMMENT_TABLES);
        return dwRefuse(QVXE_ERR_NOT_SUPPORTED);
    }
    // Everything before the comment is on disk before it goes behind it.
    uint32_t dwErr = dwFlushLocked();
    if (dwErr)
        return dwRefuse(dwErr);
    const uint64_t qwAt = bCreating() ? qwAppendPosition() : uint64_t(m_poFileInfo->DataSize);
    const uint32_t dwSize = poBlock->dwGetMapSize();
    if (!m_bSimulated) {
        dwErr = dwWriteAt(poBlock->poHeader(), dwSize, qwAt);
        if (dwErr) {
            vRecordFailure(dwErr, qwAt);
            dwStoreTablesLocked();
            return dwRefuse(dwErr);
        }
    }
    CommentList& roList = m_oComments[dwKey];
    roList.oBlocks.push_back(BlockEntry{poBlock->qwGetPosition(), qwAt, m_dwCurrentSplit, dwSize, 1});
    ++roList.qwCount;
    // A file that was read ends, for its readers, behind the new comment.
    SplitEntry& roSplit = m_oSplits[m_dwCurrentSplit];
    if (roSplit.bRead)
        roSplit.qwDataEnd = std::max(roSplit.qwDataEnd, qwAt + dwSize);
    m_poFileInfo->DataSize = qwAt + dwSize;
    m_bDirty = true;
    m_bTablesAtEnd = false;
    dwErr = dwStoreTablesLocked();
    if (dwErr)
        return dwRefuse(dwErr);
    ST_QVXE_CHINFO* poRec = dwKey < dwNumA ? (dwKey < m_oAChannels.size() ? &m_oAChannels[dwKey] : nullptr)
                            : (dwKey - dwNumA < m_oDChannels.size() ? &m_oDChannels[dwKey - dwNumA]
                                                                    : nullptr);
    if (poRec && !(poRec->Flags & QVXE_CHFLAG_COMMENTS)) {
        poRec->Flags |= QVXE_CHFLAG_COMMENTS;
        dwErr = dwKey < dwNumA ? dwWriteChannelHeaderOf(0, dwKey) : dwWriteChannelHeaderOf(1, dwKey - dwNumA);
    }
    // The caller gives back its lock on the block.
    poBlock->vUnmarkInUse();
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwBeginCommentUpdate(CommentUpdate& roUpdate)
{
    // Comments go to the last file of a set.
    uint32_t dwErr = dwSelectSplitFile(static_cast<uint32_t>(m_oSplits.size() - 1));
    if (dwErr || bCreating())
        return dwErr;
    // Another handle on the file (a second open, another program) appends
    // behind the same end: one at a time, each behind what the other wrote.
    const uint64_t qwHandle = m_oSplits[m_dwCurrentSplit].qwHandle;
    dwErr = dwFileLock(qwHandle, true);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - the file is being changed elsewhere (0x%x)\n", "dwWriteComment", dwErr);
        return dwErr;
    }
    roUpdate.qwLocked = qwHandle;
    return dwCatchUpLocked();
}

uint32_t QVXEFileQVXStream::dwDeleteComment(const ST_QVXE_BLOCKREQUEST* poRequest)
{
    if (!poRequest)
        return QVXE_ERR_INVALID_REQUEST;
    // The channel key as the file base checked it: the lowest analog
    // channel named, else the lowest digital one behind the analog ones.
    const int32_t lAnalog = lLowestBit(poRequest->adwAMask, 8);
    const int32_t lDigital = lLowestBit(poRequest->adwDMask, 32);
    if (lAnalog < 0 && lDigital < 0)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwKey = lAnalog >= 0 ? static_cast<uint32_t>(lAnalog)
                                        : m_poFileInfo->NumAChannels + static_cast<uint32_t>(lDigital);
    const uint64_t qwAt = qwPos(*poRequest);
    uint32_t dwErr = 0;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (!bCreating() && m_qwTablesAt == 0)
        return QVXE_ERR_NOT_SUPPORTED;
    if (m_dwWriteError)
        return m_dwWriteError;
    CommentUpdate oUpdate;
    dwErr = dwBeginCommentUpdate(oUpdate);
    if (dwErr)
        return dwErr;
    const auto it = m_oComments.find(dwKey);
    if (it == m_oComments.end())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    // Only entries of this file can leave its tables; a place written
    // twice has two, and the comment there is gone only with both.
    std::vector<BlockEntry>& roBlocks = it->second.oBlocks;
    const size_t nBefore = roBlocks.size();
    roBlocks.erase(std::remove_if(roBlocks.begin(), roBlocks.end(),
                                  [&](const BlockEntry& ro) {
                                      return ro.qwPosition == qwAt && ro.dwSplit == m_dwCurrentSplit;
                                  }),
                   roBlocks.end());
    if (roBlocks.size() == nBefore)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    it->second.qwCount = roBlocks.size();
    if (roBlocks.empty())
        m_oComments.erase(it);
    if (lGetDebugLevel() == 0)
        vLogMessage(0, "Deleting comment block for card %u, start sample %lu\n", dwKey,
                    static_cast<unsigned long>(qwAt));
    // The old tables stay intact until the header points at the new ones.
    if (!bCreating())
        m_bTablesAtEnd = false;
    m_bDirty = true;
    return dwStoreTablesLocked();
}
