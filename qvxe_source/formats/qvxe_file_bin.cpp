// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFilePureBinary: construction, opening, closing, deleting and every
// writing operation (preparation, pushed blocks and their write queues,
// splits, headers, caller samples, timestamps and slow data). Reading is
// in qvxe_file_bin_read.cpp.
#include "qvxe_file_bin.h"
#include "qvxe_rawlayout.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "qvxe_block_mem.h"
#include "qvxe_block_raw.h"
#include "qvxe_errortext.h"
#include "qvxe_fileset_header.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

constexpr uint32_t kFlagReadMark = 0x40;  // ignored by the OS layer
constexpr uint32_t kFlagAsync = 0x200;    // ignored by the OS layer: writes go asynchronously
constexpr uint64_t kSector = 512;
constexpr uint64_t kPage = 4096;

bool bDirectOk(const void* pv, uint64_t qwLen, uint64_t qwOffset)
{
    return qwLen > 0 && qwLen % kSector == 0 && qwOffset % kSector == 0 &&
           reinterpret_cast<uintptr_t>(pv) % kSector == 0;
}

}  // namespace

uint32_t QVXEFilePureBinary::dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                                      QVXEFileVirt** ppoFile)
{
    *ppoFile = nullptr;
    poData->vConfigureRawCache();
    *ppoFile = new QVXEFilePureBinary(poData, poParam, dwMode);
    return 0;
}

QVXEFilePureBinary::QVXEFilePureBinary(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam,
                                       uint32_t dwOpenMode)
    : QVXEFileSet(poData, poParam, dwOpenMode)
{
}

QVXEFilePureBinary::~QVXEFilePureBinary()
{
    vStopThreads();
    {
        // No write may go on into memory that is about to be freed.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwFlushLocked();
    }
    vCloseSetHandles();
    vWriteQueueClose(m_poQueue);
    for (Queue& roQueue : m_aoQueues) {
        vWriteQueueClose(roQueue.poNative);
        for (Request& roReq : roQueue.aoReq)
            vUnmapBlockMemory(roReq.pbBounce, roReq.qwBounceCap, true);
    }
    for (CallerSlot& roSlot : m_aoCaller)
        vUnmapBlockMemory(roSlot.pbData, roSlot.qwCap, true);
}

const uint8_t* QVXEFilePureBinary::pbWriteSource(Request& roReq, const uint8_t* pbData, uint64_t qwLen)
{
    // A cache block's samples lie 512 bytes into its mapping, behind the
    // block header; direct writes from there run several times slower than
    // from a page boundary on common disks, so they go through a copy.
    if (reinterpret_cast<uintptr_t>(pbData) % kPage == 0)
        return pbData;
    if (roReq.qwBounceCap < qwLen) {
        vUnmapBlockMemory(roReq.pbBounce, roReq.qwBounceCap, true);
        roReq.qwBounceCap = (qwLen + kPage - 1) / kPage * kPage;
        roReq.pbBounce = static_cast<uint8_t*>(pvMapBlockMemory(roReq.qwBounceCap, true));
        if (!roReq.pbBounce) {
            roReq.qwBounceCap = 0;
            return pbData;  // slower, but written all the same
        }
    }
    std::memcpy(roReq.pbBounce, pbData, qwLen);
    return roReq.pbBounce;
}

std::wstring QVXEFilePureBinary::sGetHeaderFileName(const std::wstring& rwsData)
{
    return wsHeaderFileName(rwsData, L"_binheader.txt");
}

// ---- open, close, delete ----

uint32_t QVXEFilePureBinary::dwOpen()
{
    uint32_t dwFlags = QVXE_FOPEN_DIRECT;
    if (bReading())
        dwFlags |= QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | kFlagReadMark;
    else if (bOverwrite())
        dwFlags |= QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE;
    else if (bWriting())
        dwFlags |= QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_NEW;
    if (bWriting() && !bSyncIOOnly())
        dwFlags |= kFlagAsync;
    const uint32_t dwErr = dwOpenSet(dwFlags);
    if (dwErr)
        return dwErr;
    for (Queue& roQueue : m_aoQueues) {
        roQueue.dwHead = 0;
        roQueue.dwCount = 0;
        roQueue.qwPendingSamples = 0;
        roQueue.dwFailure = 0;
    }
    vResetCallerState();
    return 0;
}

uint32_t QVXEFilePureBinary::dwDeleteFiles()
{
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwFlushLocked();
    }
    vDeleteSetFiles(L"_binheader.txt");
    return 0;
}

// ---- preparation for writing ----

uint32_t QVXEFilePureBinary::dwOpenFlagsForWriting()
{
    uint32_t dwFlags = QVXE_FOPEN_DIRECT | QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_NEW;
    if (bOverwrite())
        dwFlags |= QVXE_FOPEN_CREATE;
    if (bUsesAsyncIO())
        dwFlags |= kFlagAsync;
    return dwFlags;
}

uint32_t QVXEFilePureBinary::dwPrepareWriting(uint32_t dwNumCards, const uint32_t* padwSerials)
{
    m_qwDataBytes.store(0, std::memory_order_relaxed);
    for (Queue& roQueue : m_aoQueues) {
        roQueue.dwHead = 0;
        roQueue.dwCount = 0;
        roQueue.dwFailure = 0;
    }
    vResetCallerState();
    return dwOpenCardFiles(dwNumCards, padwSerials, dwOpenFlagsForWriting());
}

uint32_t QVXEFilePureBinary::dwPrepareChannelsWriting(uint32_t dwCard, uint32_t dwNumA,
                                                      const ST_QVXE_CHINFO* poA, uint32_t dwNumD,
                                                      const ST_QVXE_CHINFO* poD)
{
    if (dwCard >= m_oRawFormats.size() && dwCard < kMaxCards)
        m_oRawFormats.resize(dwCard + 1, 0);
    uint32_t dwErr = dwPrepareCardChannels(dwCard, dwNumA, poA, dwNumD, poD, true);
    if (dwErr)
        return dwErr;
    vWriteFirstHeader(dwCard);
    if (dwNumA == 0 && dwNumD == 0)
        return 0;
    if (bUsesAsyncIO()) {
        dwErr = dwCheckQueueCount(dwNumA, poA, dwNumD);
        if (dwErr)
            return dwErr;
    }
    return dwPrepareSideFiles(dwCard, dwNumA, dwNumD);
}

uint32_t QVXEFilePureBinary::dwCheckQueueCount(uint32_t dwNumA, const ST_QVXE_CHINFO* poA, uint32_t dwNumD)
{
    // Every queued block stays locked in the raw data cache until its write
    // ends: all of them must fit at once.
    const uint64_t L = m_poFileInfo->BlockLen;
    uint64_t qwBlock = 0;
    if (dwNumA > 0)
        qwBlock = uint64_t(dwNumA) * ((uint64_t(poA[0].Resolution) + 7) / 8) * L;
    else if (dwNumD >= 8)
        qwBlock = uint64_t(dwNumD / 8) * L;
    else if (dwNumD > 0)
        qwBlock = L / (8 / dwNumD);
    if (qwBlock == 0)
        return 0;
    const uint64_t G = m_poData->qwGetRawCacheSetting(0) / qwBlock;
    if (m_dwQueueCount < G)
        return 0;
    if (G <= 1) {
        if (bLog())
            vLogMessage(0, "%s - number of queues for async IO is zero\n", "dwPrepareChannels");
        return QVXE_ERR_AIO_QUEUES;
    }
    m_dwQueueCount = static_cast<uint32_t>(G - 1);
    if (lGetDebugLevel() <= 2)
        vLogMessage(0, "%s - reduced number of queues to %u\n", "dwPrepareChannels", m_dwQueueCount);
    return 0;
}

uint32_t QVXEFilePureBinary::dwPrepareSideFiles(uint32_t dwCard, uint32_t a, uint32_t b)
{
    // The side files have no header: they are only opened.
    bool bNewSlow = false;
    return dwOpenSideFiles(dwCard, a, b,
                           QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | (bOverwrite() ? QVXE_FOPEN_CREATE : QVXE_FOPEN_NEW),
                           &bNewSlow);
}

// ---- header ----

uint32_t QVXEFilePureBinary::dwWriteHeaderFile(uint32_t dwCard)
{
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (dwCard >= m_oCards.size())
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t a = dwGetCardChannelCount(dwCard, 0);
    const uint32_t d = dwGetCardChannelCount(dwCard, 1);
    const std::vector<uint32_t> oSections = oCardChannels(dwCard, a ? 0 : 1);
    const std::vector<ST_QVXE_CHINFO>& roList = a ? m_oAChannels : m_oDChannels;
    ST_QVXE_CHINFO oCommon;
    std::memset(&oCommon, 0, sizeof(oCommon));
    if (const ST_QVXE_CHINFO* poFirst = poCardFirstRecord(dwCard))
        oCommon = *poFirst;
    // The preview thread may mark the record while the header is written:
    // the header takes one consistent copy.
    ST_QVXE_FILEINFO oInfoCopy;
    {
        std::lock_guard<std::mutex> oGuard(oRecordMutex());
        oInfoCopy = *m_poFileInfo;
    }
    const ST_QVXE_FILEINFO& roInfo = oInfoCopy;

    QVXEHeaderWriter oOut;
    oOut.dwOpen(sGetHeaderFileName(m_oCards[dwCard].wsName));
    oOut.vLine("FileType = %d\n", 16);
    oOut.vLine("HeaderFileVersion = %d\n", 2);
    oOut.vLine("%s = %u\n", "NumAChannels", a);
    oOut.vLine("%s = %u\n", "NumDChannels", d);
    oOut.vLine("FileFlags = %u\n", roInfo.FileFlags);
    oOut.vLine("DataEncoding = %u\n", m_dwDataEncoding);
    oOut.vLine("ChannelSorting = %u\n", m_dwChannelSorting);
    // The card's order (0 2 1 3 for four channels) is what ChannelSorting 0
    // means for more than two analog channels, while the sections below
    // list the channels in their own order: the comment spells out the
    // order of the samples in a frame for whoever reads the data by hand.
    // Readers skip lines that start with '#'.
    const uint32_t dwRaw = dwCard < m_oRawFormats.size() ? m_oRawFormats[dwCard] : 0;
    if (a > 0 && !(dwRaw & QVXE_RAW_SPLIT)) {
        std::string sOrder;
        for (uint32_t p = 0; p < a; ++p)
            sOrder += " Ch" + std::to_string((dwRaw & QVXE_RAW_CARDORDER) ? dwCardOrderWrite(a, p) : p);
        oOut.vLine("# Each sample frame of the data file holds the analog channels in this order:%s\n",
                   sOrder.c_str());
    }
    oOut.vLine("TSSize = %u\n", m_dwTsSize);
    oOut.vLine("RawDataFormat = %u\n\n", dwCard < m_oRawFormats.size() ? m_oRawFormats[dwCard] : 0);
    oOut.vLine("StoreDate = %u\n", roInfo.StoreDate);
    oOut.vLine("StoreTime = %u\n", roInfo.StoreTime);
    for (uint32_t n = 0; n < oSections.size(); ++n)
        vWriteChannelSection(oOut, n, roList[oSections[n]]);
    const ST_QVXE_CHINFO& c = oCommon;
    const std::pair<const char*, uint32_t> aoFirst[] = {
        {"LenH", c.LenH},         {"LenL", c.LenL},         {"PostH", c.PostH},
        {"PostL", c.PostL},       {"SegmentH", c.SegmentH}, {"SegmentL", c.SegmentL},
        {"Resolution", c.Resolution}};
    for (const auto& roItem : aoFirst)
        oOut.vLine("%s = %u\n", roItem.first, roItem.second);
    oOut.vLine("%s = %llu\n", "Samplerate", static_cast<unsigned long long>(c.Samplerate));
    const std::pair<const char*, uint32_t> aoSecond[] = {
        {"TrigPosH", c.TrigPosH},       {"TrigPosL", c.TrigPosL},
        {"TrigDelayH", c.TrigDelayH},   {"TrigDelayL", c.TrigDelayL},
        {"OffsetH", c.OffsetH},         {"OffsetL", c.OffsetL},
        {"Flags", c.Flags},             {"ABADivider", c.ABADivider},
        {"SlowABALenH", c.SlowABALenH}, {"SlowABALenL", c.SlowABALenL},
        {"MaxADCValue", c.MaxADCValue}, {"TSRefClock", c.TSRefClock},
        {"OversamplingFactor", c.OversamplingFactor}};
    for (const auto& roItem : aoSecond)
        oOut.vLine("%s = %u\n", roItem.first, roItem.second);
    oOut.vLine("%s = %llu\n", "TSSamplerate", static_cast<unsigned long long>(c.TSSamplerate));
    oOut.vLine("%s = %u\n", "Pretrigger", c.Pretrigger);
    oOut.vLine("%s = %u\n", "GateLengthAlignment", c.GateLengthAlignment);
    return oOut.dwClose();
}

// ---- records ----

uint32_t QVXEFilePureBinary::dwGetFileInfo(ST_QVXE_FILEINFO* poInfo)
{
    const uint32_t dwErr = QVXEFileOnDisk::dwGetFileInfo(poInfo);
    if (dwErr)
        return dwErr;
    if (!bWriting()) {
        // The record's own count sizes the channels while the set is read
        // (and holds the data files' bytes once more after that): a set
        // opened for reading has written nothing.
        poInfo->DataSize = 0;
        return 0;
    }
    // The bytes of the current parts and, once split, of the earlier ones:
    // all sample bytes written. Counted apart, since the writer's own
    // counters change on the worker while the caller asks.
    poInfo->DataSize = m_qwDataBytes.load(std::memory_order_relaxed);
    return 0;
}

// ---- pushed blocks ----

bool QVXEFilePureBinary::bSplitDue(uint32_t dwCard, const QVXEBlockRawBase* poBlock) const
{
    const CardState& roCard = m_oCards[dwCard];
    const Queue& roQueue = m_aoQueues[dwCard];
    // An empty part takes the block whatever its size: splitting it would
    // leave a part without samples in front of every block.
    if (roCard.qwPartBytes == 0 && roQueue.qwPendingSamples == 0)
        return false;
    const double dMB = m_poData->dGetSplitSizeMB();
    if (dMB != 0)
        return static_cast<double>(roCard.qwPartBytes + poBlock->dwGetDataSize()) > dMB * 1048576.0;
    const double dSamples = m_poData->dGetSplitSizeSamples();
    if (dSamples == 0)
        return false;
    const QVXEFilePart& roRow = m_oDataParts[roCard.dwWriteRow];
    const uint64_t qwStart = dwCard < roRow.dwGetCards() ? roRow.qwFirstSample(dwCard) : 0;
    const uint64_t qwSum = roQueue.qwPendingSamples + qwGetWritePosition(dwCard, 0) + poBlock->qwGetSamples();
    return dSamples < static_cast<double>(qwSum > qwStart ? qwSum - qwStart : 0);
}

uint32_t QVXEFilePureBinary::dwTakeDataBlock(QVXEBlockRawBase* poBlock)
{
    const uint32_t k = poBlock->dwGetCardIdx();
    uint32_t dwErr = 0;
    if (k >= m_oCards.size() || k >= kMaxCards || m_oDataParts.empty())
        dwErr = QVXE_ERR_INVALID_REQUEST;
    else if (bIsReadOnly() || !bWriting())
        dwErr = QVXE_ERR_WRITE_PROTECTED;
    if (dwErr) {
        vReleaseCurrent(poBlock);
        if (dwErr != dwGetAcqStatus())
            vSetAcqStatus(dwErr);
        return dwErr;
    }
    if (const uint32_t dwFailure = m_aoQueues[k].dwFailure) {
        vReleaseCurrent(poBlock);
        return dwFailure;
    }
    // The file's previews see every sample block (the feed leaves out
    // split recordings and DMA blocks itself).
    if (poBlock->bOwnsMemory())
        QVXEFileOnDisk::dwTakeRawBlock(poBlock);
    if (bSplitDue(k, poBlock)) {
        dwErr = dwStartNextPart(k);
        if (dwErr) {
            vReleaseCurrent(poBlock);
            return dwErr;
        }
    }
    if (m_oRawFormats[k] == 0)
        m_oRawFormats[k] = poBlock->dwGetType();
    CardState& roCard = m_oCards[k];
    const uint32_t dwRow = roCard.dwWriteRow;
    dwOpenPartFile(dwRow, k);
    const uint64_t qwHandle = m_oDataParts[dwRow].qwHandle(k);
    // Only the samples go into the stream: never the block's fill up to
    // the next sector, which would sit between samples of the stream.
    const uint64_t qwLen = poBlock->dwGetDataSize();
    const uint64_t qwOffset = roCard.qwPartBytes;
    if (bUsesAsyncIO() && bDirectOk(poBlock->pbData(), qwLen, qwOffset)) {
        dwErr = dwQueueBlock(k, poBlock, qwHandle, qwOffset);
    } else {
        // In file order: the queued writes of the card end first.
        dwErr = dwDrainCard(k);
        if (!dwErr && !bSimulatedWrite() && qwLen > 0) {
            dwErr = dwWriteSync(k, dwRow, poBlock->pbData(), qwLen, qwOffset);
            if (dwErr && !m_aoQueues[k].dwFailure)
                m_aoQueues[k].dwFailure = dwErr;
        }
        if (!dwErr) {
            vNoteFileEnd(k, qwHandle, qwOffset + qwLen);
            vAddWritePosition(k, 0, poBlock->qwGetSamples());
            roCard.qwPartBytes += qwLen;
            m_qwDataBytes.fetch_add(qwLen, std::memory_order_relaxed);
        }
        vReleaseCurrent(poBlock);
    }
    if (dwErr && dwErr != dwGetAcqStatus())
        vSetAcqStatus(dwErr);
    return dwErr;
}

uint32_t QVXEFilePureBinary::dwQueueBlock(uint32_t dwCard, QVXEBlockRawBase* poBlock, uint64_t qwHandle,
                                          uint64_t qwOffset)
{
    Queue& roQueue = m_aoQueues[dwCard];
    if (roQueue.dwCount >= std::max<uint32_t>(m_dwQueueCount, 1)) {
        const uint32_t dwErr = dwFinishOldest(dwCard);
        if (dwErr) {
            // The block goes back after every older one of the card.
            dwDrainCard(dwCard);
            vReleaseCurrent(poBlock);
            return dwErr;
        }
    }
    const uint32_t dwSlot = (roQueue.dwHead + roQueue.dwCount) % kMaxQueues;
    Request& roReq = roQueue.aoReq[dwSlot];
    const uint64_t qwLen = poBlock->dwGetDataSize();
    roReq.bSubmitted = !bSimulatedWrite();
    roReq.bDone = false;
    if (roReq.bSubmitted) {
        const uint8_t* pbSource = pbWriteSource(roReq, poBlock->pbData(), qwLen);
        uint32_t dwErr = roQueue.poNative ? 0 : dwWriteQueueOpen(kMaxQueues, &roQueue.poNative);
        if (!dwErr)
            dwErr = dwWriteQueueSubmit(roQueue.poNative, qwHandle, pbSource, qwLen, qwOffset, dwSlot);
        if (dwErr) {
            if (!roQueue.dwFailure)
                roQueue.dwFailure = dwErr;
            dwDrainCard(dwCard);
            vReleaseCurrent(poBlock);
            return dwErr;
        }
    }
    vNoteFileEnd(dwCard, qwHandle, qwOffset + qwLen);
    roReq.poBlock = poBlock;
    roReq.qwSamples = poBlock->qwGetSamples();
    roReq.qwBytes = qwLen;
    ++roQueue.dwCount;
    roQueue.qwPendingSamples += roReq.qwSamples;
    m_oCards[dwCard].qwPartBytes += qwLen;
    m_qwDataBytes.fetch_add(qwLen, std::memory_order_relaxed);
    return 0;
}

uint32_t QVXEFilePureBinary::dwFinishOldest(uint32_t dwCard)
{
    Queue& roQueue = m_aoQueues[dwCard];
    if (roQueue.dwCount == 0)
        return 0;
    // Always the oldest: DMA memory goes back to the card in ring order,
    // and the stored samples grow without holes.
    Request& roReq = roQueue.aoReq[roQueue.dwHead];
    uint32_t dwErr = 0;
    if (roReq.bSubmitted) {
        // Completions of younger requests that come first are kept with
        // their requests.
        while (!roReq.bDone) {
            uint64_t qwTag = kMaxQueues;
            int64_t llDone = 0;
            const uint32_t dwWait = dwWriteQueueWait(roQueue.poNative, &qwTag, &llDone);
            if (qwTag < kMaxQueues) {
                Request& roEnded = roQueue.aoReq[qwTag];
                roEnded.bDone = true;
                roEnded.dwResult = dwWait;
                roEnded.llDone = llDone;
                continue;
            }
            // The wait itself failed: closing the queue waits for what the
            // kernel still holds, and every write in flight counts as failed.
            if (bLog())
                vLogMessage(0, "%s - waiting for the writes of card %u failed (0x%x)\n", "dwFlushFile", dwCard,
                            dwWait);
            vWriteQueueClose(roQueue.poNative);
            roQueue.poNative = nullptr;
            for (uint32_t i = 0; i < roQueue.dwCount; ++i) {
                Request& roOpen = roQueue.aoReq[(roQueue.dwHead + i) % kMaxQueues];
                if (roOpen.bSubmitted && !roOpen.bDone) {
                    roOpen.bDone = true;
                    roOpen.dwResult = dwWait ? dwWait : QVXE_ERR_FILE_GENERAL;
                }
            }
        }
        dwErr = roReq.dwResult;
        if (!dwErr && static_cast<uint64_t>(roReq.llDone) != roReq.qwBytes)
            dwErr = QVXE_ERR_DISK_FULL;  // a short write
    }
    // Samples behind a failed write would stand at the wrong place in the
    // stream: the card's count ends at its last write before the failure.
    if (dwErr && !roQueue.dwFailure)
        roQueue.dwFailure = dwErr;
    if (!roQueue.dwFailure)
        vAddWritePosition(dwCard, 0, roReq.qwSamples);
    roQueue.qwPendingSamples -= std::min(roQueue.qwPendingSamples, roReq.qwSamples);
    if (roReq.poBlock)
        vReleaseTakenBlock(roReq.poBlock);
    roReq.poBlock = nullptr;
    roQueue.dwHead = (roQueue.dwHead + 1) % kMaxQueues;
    --roQueue.dwCount;
    return dwErr;
}

uint32_t QVXEFilePureBinary::dwDrainCard(uint32_t dwCard)
{
    uint32_t dwFirst = 0;
    while (m_aoQueues[dwCard].dwCount > 0) {
        const uint32_t dwErr = dwFinishOldest(dwCard);
        if (!dwFirst)
            dwFirst = dwErr;
    }
    return dwFirst;
}

void QVXEFilePureBinary::vReleaseCurrent(QVXEBlockRawBase* poBlock)
{
    // The card's transfer thread holds a DMA block's mutex until the
    // intake returns: the block goes at the next intake or flush.
    if (poBlock && !poBlock->bOwnsMemory())
        m_oDeferredDma.push_back(poBlock);
    else
        vReleaseTakenBlock(poBlock);
}

void QVXEFilePureBinary::vReleaseDeferred()
{
    for (QVXEBlockRawBase* poBlock : m_oDeferredDma)
        vReleaseTakenBlock(poBlock);
    m_oDeferredDma.clear();
}

uint32_t QVXEFilePureBinary::dwFlushLocked()
{
    // Deferred blocks are older than any queued one.
    vReleaseDeferred();
    uint32_t dwFirst = 0;
    for (uint32_t k = 0; k < kMaxCards; ++k) {
        const uint32_t dwErr = dwDrainCard(k);
        if (!dwFirst)
            dwFirst = dwErr;
    }
    const uint32_t dwCaller = dwDrainCaller();
    if (!dwFirst)
        dwFirst = dwCaller;
    // Written out: every file is back at the size of its bytes.
    for (uint32_t k = 0; k < kMaxCards; ++k) {
        const uint32_t dwErr = dwTrimCard(k);
        if (!dwFirst)
            dwFirst = dwErr;
    }
    return dwFirst;
}

uint32_t QVXEFilePureBinary::dwFlushFile()
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return dwFlushLocked();
}

uint32_t QVXEFilePureBinary::dwWriteSync(uint32_t dwCard, uint32_t dwRow, const uint8_t* pbData, uint64_t qwLen,
                                         uint64_t qwOffset)
{
    const QVXEFilePart& roRow = m_oDataParts[dwRow];
    if (bDirectOk(pbData, qwLen, qwOffset)) {
        // The card's queue is empty here: its first request's area is free.
        const uint8_t* pbSource = pbWriteSource(m_aoQueues[dwCard].aoReq[0], pbData, qwLen);
        return dwWriteAt(roRow.qwHandle(dwCard), pbSource, qwLen, qwOffset);
    }
    // Direct I/O takes whole sectors only: this piece goes through a plain
    // handle of the same file (written back before any direct read of it).
    uint64_t qwPlain = 0;
    uint32_t dwErr =
        dwFileOpen(roRow.wsName(dwCard).c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwPlain);
    if (dwErr)
        return dwErr;
    dwErr = dwWriteAt(qwPlain, pbData, qwLen, qwOffset);
    dwFileClose(qwPlain);
    return dwErr;
}

// ---- splits and lengths ----

uint32_t QVXEFilePureBinary::dwStartNextPart(uint32_t dwCard)
{
    m_poFileInfo->FileFlags |= QVXE_FILEFLAG_SPLIT;
    dwUpdateLengthsLocked();
    vSetComplete(false);
    CardState& roCard = m_oCards[dwCard];
    roCard.qwEarlierBytes += roCard.qwPartBytes;

    uint32_t n;
    if (m_oDataParts.back().bIsOpen(dwCard)) {
        const uint32_t dwLast = static_cast<uint32_t>(m_oDataParts.size() - 1);
        dwOpenPartFile(dwLast, dwCard);
        if (const uint32_t dwErr = m_oDataParts[dwLast].dwFlushClose(dwCard))
            return dwErr;
        if (m_oDataParts.size() > kMaxSplitFiles)
            return QVXE_ERR_SPLIT_FILES_EXCEEDED;
        m_oDataParts.emplace_back();
        m_oDataParts.back().vResize(static_cast<uint32_t>(m_oCards.size()));
        n = static_cast<uint32_t>(m_oDataParts.size() - 1);
    } else {
        // Another card has opened that row already.
        n = dwJoinStartedRow(dwCard);
    }

    uint64_t qwFirst = 0;
    const uint32_t dwErr = dwOpenNextPartFile(dwCard, n, dwOpenFlagsForWriting(), &qwFirst);
    if (dwErr)
        return dwErr;
    roCard.qwPartBytes = 0;
    m_aoQueues[dwCard].qwPendingSamples = 0;
    m_poFileInfo->DataSize = 0;

    return dwPrepareNewPart(dwCard, qwFirst);
}

uint32_t QVXEFilePureBinary::dwUpdateLengthsLocked()
{
    uint32_t dwFirst = dwFlushLocked();
    const uint32_t dwErr = QVXEFileOnDisk::dwUpdateChannelLengths();
    if (dwErr)
        return dwFirst ? dwFirst : dwErr;
    if (bWriting())
        for (uint32_t k = 0; k < m_oCards.size(); ++k) {
            const uint32_t dwHeader = dwWriteHeaderFile(k);
            if (!dwFirst)
                dwFirst = dwHeader;
        }
    if (!dwFirst)
        vSetComplete(true);
    return dwFirst;
}

uint32_t QVXEFilePureBinary::dwOpenPartFile(uint32_t dwRow, uint32_t dwCard)
{
    if (dwRow >= m_oDataParts.size() || dwCard >= m_oDataParts[dwRow].dwGetCards() ||
        dwCard >= m_oCards.size())
        return QVXE_ERR_INVALID_REQUEST;
    if (m_oDataParts[dwRow].qwHandle(dwCard))
        return 0;
    uint32_t dwFlags = QVXE_FOPEN_DIRECT | QVXE_FOPEN_READ | kFlagReadMark;
    if (!bIsReadOnly())
        dwFlags |= QVXE_FOPEN_WRITE;
    return dwSwitchPartFile(dwRow, dwCard, dwFlags);
}

// ---- caller samples ----

uint32_t QVXEFilePureBinary::dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                                         uint32_t dwSamples)
{
    if (bIsReadOnly() || !bWriting())
        return QVXE_ERR_WRITE_PROTECTED;
    if (!poRequest || !poData)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t k = dwFindFirstCard(poRequest);
    if (k >= dwGetNumCards() || k >= m_oCards.size())
        return QVXE_ERR_INVALID_REQUEST;
    if (dwSamples == 0)
        return 0;
    uint32_t dwType = dwArrangementFlags(k, 0);
    uint32_t dwLine = 0, dwTotal = 0;
    uint32_t dwErr = dwCalcRawDataType(k, poRequest, poData, dwSamples, &dwType, &dwLine, &dwTotal);
    if (dwErr)
        return dwErr;
    if (m_oRawFormats[k] == 0)
        m_oRawFormats[k] = dwType;
    const uint64_t qwAlloc = (uint64_t(dwTotal) + kSector - 1) / kSector * kSector;
    const uint32_t dwKind = poRequest->dwType & QVXE_REQ_KIND_MASK;
    // Callers come one at a time; the block goes into an area no write
    // still reads from. Only the sector padding behind the block is
    // cleared: the multiplexing clears a fresh block itself unless it
    // writes every byte.
    std::lock_guard<std::mutex> oMuxGuard(m_oMuxMutex);
    CallerSlot* poSlot = nullptr;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        if (dwKind == QVXE_REQ_DATA && m_dwCallerFailure)
            return m_dwCallerFailure;
        poSlot = poFreeCallerSlot(qwAlloc, &dwErr);
        if (!poSlot && m_dwCallerFailure)
            vSettleCallerFailure();
    }
    if (!poSlot)
        return dwErr;
    uint8_t* pbBuf = poSlot->pbData;
    std::memset(pbBuf + dwTotal, 0, qwAlloc - dwTotal);
    dwErr = dwReMuxDataBlock(k, poRequest, poData, dwSamples, pbBuf, dwType, dwTotal);
    if (dwErr)
        return dwErr;
    const uint64_t qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    if (dwKind == QVXE_REQ_DATA) {
        {
            std::lock_guard<std::mutex> oGuard(oFileMutex());
            uint32_t dwRow = 0;
            dwErr = dwFindPart(k, qwPos, &dwRow);
            // The place within the part the position falls into.
            uint64_t qwOffset = 0;
            if (!dwErr)
                qwOffset = qwSampleOffset(dwType, qwPos - std::min(qwPos, m_oDataParts[dwRow].qwFirstSample(k)),
                                          dwLine);
            if (!dwErr)
                dwErr = dwDrainCard(k);
            if (!dwErr && !bSimulatedWrite()) {
                poSlot->dwCard = k;
                poSlot->qwHandle = m_oDataParts[dwRow].qwHandle(k);
                poSlot->qwLen = dwTotal;
                poSlot->qwOffset = qwOffset;
                dwErr = dwSubmitCaller(*poSlot, dwRow);
            }
            if (!dwErr)
                vNoteCallerBytes(k, dwRow, qwOffset + dwTotal);
            else if (m_dwCallerFailure)
                vSettleCallerFailure();
        }
        if (dwErr)
            return dwErr;
        if (qwGetWritePosition(k, 0) < qwPos + dwSamples)
            vSetWritePosition(k, 0, qwPos + dwSamples);
        return dwFinishCallerSamples(k);
    }
    if (dwKind == QVXE_REQ_SLOW) {
        return dwWriteCallerSlow(k, pbBuf, dwTotal, dwLine, dwType, qwPos, dwSamples);
    }
    return QVXE_ERR_INVALID_REQUEST;
}

// ---- timestamps and slow data ----

uint32_t QVXEFilePureBinary::dwWriteRawABABlock(QVXEBlockRawBase* poBlock)
{
    const uint32_t k = poBlock->dwGetCardIdx();
    uint32_t dwErr = 0;
    if (!bSimulatedWrite()) {
        const uint64_t qwHandle =
            !m_oSlowParts.empty() && m_oSlowParts[0].bHasHandle(k) ? m_oSlowParts[0].qwHandle(k) : 0;
        dwErr = dwWriteAt(qwHandle, poBlock->pbData(), poBlock->poHeader()->dwDataSize,
                          uint64_t(poBlock->dwGetBytesPerSample()) * poBlock->qwGetPosition());
    }
    if (!dwErr) {
        vAddWritePosition(k, 1, poBlock->qwGetSamples());
        if (k < m_oCards.size())
            m_oCards[k].qwSlowBytes += poBlock->poHeader()->dwDataSize;
    }
    if (poBlock->poGetCache())
        vReleaseTakenBlock(poBlock);
    return dwErr;
}
