// SPDX-License-Identifier: GPL-3.0-or-later
// Reading side of QVXEFileQVX: the choice between the native forms, the
// header and channel records, the segment layout, the block searches and
// the reads of data, slow data, timestamps, comments and stored previews,
// and the following files of a split recording.
#include "qvxe_file_qvx.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_ascii.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_file_writeall.h"
#include "qvxe_formathost.h"
#include "qvxe_interface.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_os.h"
#include "qvxe_preview.h"
#include "qvxe_preview_set.h"
#include "qvxe_raw_take.h"
#include "qvxe_records.h"

namespace {

// Adding 511 and clearing the low nine bits rounds up to a multiple of 512, and exact multiples
// stay as they are: 0 gives 0, 1 gives 512, 512 gives 512 and 513 gives 1024.
uint64_t qwRound512(uint64_t qw)
{
    return (qw + 511) & ~uint64_t(511);
}

// The copy through memcpy lets pb have any alignment. The bytes are taken in the byte order of the
// machine.
uint32_t dwRd32(const uint8_t* pb)
{
    uint32_t dw;
    std::memcpy(&dw, pb, 4);
    return dw;
}

// This must not become a pointer cast: dwReadHead uses it for the position at offset 20 of a block
// header, which is not a multiple of eight.
uint64_t qwRd64(const uint8_t* pb)
{
    uint64_t qw;
    std::memcpy(&qw, pb, 8);
    return qw;
}

// Bytes per sample of a data block's raw type; other types keep the last
// value (*pdwBps unchanged).
void vBytesPerSample(uint32_t dwType, uint32_t* pdwBps)
{
    // Codes 17 to 25 multiply a fixed size by the count n in bits 8 to 15, so code 18 with n = 4
    // gives 8 bytes. Codes 1 to 3 pack several samples into a byte and still report 1 here;
    // qwDataSamples treats them by their code.
    const uint32_t t = dwType & QVXE_RAW_CODE_MASK;
    const uint32_t n = (dwType >> 8) & 0xFF;
    switch (t) {
    case 1: case 2: case 3: case 4: *pdwBps = 1; break;
    case 5: *pdwBps = 2; break;
    case 6: *pdwBps = 4; break;
    case 7: *pdwBps = 8; break;
    case 17: case 24: *pdwBps = n; break;
    case 18: case 19: case 20: case 23: case 25: *pdwBps = 2 * n; break;
    case 21: *pdwBps = 8 * n; break;
    case 22: *pdwBps = 4 * n; break;
    default: break;
    }
}

// Samples of a data block of dwSize bytes.
uint64_t qwDataSamples(uint32_t dwType, uint32_t dwSize, uint32_t dwBps)
{
    // Codes 1, 2 and 3 hold 8, 4 and 2 samples per byte, so 512 bytes of code 2 are 2048 samples.
    // The size is widened before the multiplication because a large block times 8 would not fit 32
    // bits. For the other codes an incomplete sample at the end is dropped, and an unknown sample
    // size (0) gives no samples.
    switch (dwType & QVXE_RAW_CODE_MASK) {
    case 1: return uint64_t(dwSize) * 8;
    case 2: return uint64_t(dwSize) * 4;
    case 3: return uint64_t(dwSize) * 2;
    default: return dwBps ? dwSize / dwBps : 0;
    }
}

// Samples and bytes per sample of a slow-data block.
uint64_t qwABASamples(uint32_t dwType, uint32_t dwSize, uint32_t* pdwBps)
{
    const uint32_t t = dwType & QVXE_RAW_CODE_MASK;
    if (t >= 1 && t <= 3) {
        *pdwBps = 1;
        return qwDataSamples(dwType, dwSize, 1);
    }
    // In slow data, codes 4 to 7 carry their bytes per sample in bits 11 to 15 of the type instead
    // of implying it by the code. A zero there gives zero samples rather than a division by zero.
    if (t >= 4 && t <= 7) {
        *pdwBps = (dwType >> 11) & 0x1F;
        return *pdwBps ? dwSize / *pdwBps : 0;
    }
    if (t >= 17 && t <= 25) {
        *pdwBps = 0;
        // vBytesPerSample leaves its output alone for a code it does not know, so the value has to
        // be set to 0 first.
        vBytesPerSample(dwType, pdwBps);
        return *pdwBps ? dwSize / *pdwBps : 0;
    }
    *pdwBps = 0;
    return 0;
}

// The top four bits of a block type tell what the block holds. The searches below accept 1 and 4
// as data, 2 as timestamps, 3 as slow data and 5 as comments.
uint32_t dwKindOf(uint32_t dwType)
{
    return dwType >> 28;
}

// The card's bits of a mask must continue the file-wide numbering: card
// k's channels directly follow those of card k - 1. Returns the bit count,
// or -1 when the bits are not one run starting at dwFirst.
int64_t llRunFrom(const uint32_t* pdwMask, uint32_t dwWords, uint32_t dwFirst)
{
    // With dwFirst = 4, a mask with bits 4 to 7 returns 4, while bits 5 to 7 fail at once because
    // the first set bit is not 4. An empty mask returns 0 whatever dwFirst is, so a card may have
    // no channels of a kind.
    uint32_t dwCount = 0;
    bool bEnded = false;
    for (uint32_t b = 0; b < dwWords * 32; ++b) {
        const bool bSet = (pdwMask[b / 32] >> (b % 32)) & 1;
        if (!bSet) {
            if (dwCount)
                bEnded = true;
            continue;
        }
        if (bEnded || b != dwFirst + dwCount)
            return -1;
        ++dwCount;
    }
    return dwCount;
}

int32_t lHighestBit(const uint32_t* pdw, uint32_t dwWords)
{
    // Words are searched from the top down, and zero words are skipped because __builtin_clz is
    // undefined for 0. If word 1 is 5, clz gives 29 and the result is 32 + 31 - 29 = 34. An empty
    // mask gives -1.
    for (uint32_t i = dwWords; i-- > 0;)
        if (pdw[i])
            return static_cast<int32_t>(32 * i + 31 - static_cast<uint32_t>(__builtin_clz(pdw[i])));
    return -1;
}

std::wstring wsField(const char* pc, size_t nBytes, size_t nChars)
{
    // A text that fills its whole field has no terminating zero, so the length search is bounded
    // by the field size.
    const size_t nLen = strnlen(pc, nBytes);
    return QVXEFileASCII::wsFromMultibyte(std::string_view(pc, nLen), nChars - 1, nullptr);
}

}  // namespace

// A failed allocation does not throw here; it leaves a null pointer, so code that creates a Buffer
// has to test pb() before using it.
QVXEFileQVX::Buffer::Buffer(uint64_t qwLen) : m_qwLen(qwLen), m_pb(static_cast<uint8_t*>(pvAllocMem(qwLen))) {}

QVXEFileQVX::Buffer::~Buffer()
{
    // vFreeMem needs the length of the allocation as well as the pointer, which is why the length
    // is kept as a member.
    if (m_pb)
        vFreeMem(m_pb, m_qwLen);
}

// ---- creation and the choice between the forms ----

uint32_t QVXEFileQVX::dwCreateNative(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                                     QVXEFileVirt** ppoFile)
{
    *ppoFile = nullptr;
    // Every new native file is a stream file.
    if (dwMode & (QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE))
        return QVXEFileQVXStream::dwCreate(poData, poParam, dwMode, ppoFile);
    // The path is tested only on the reading branch; for new files the parameters go to the stream
    // class as they came.
    if (!poParam || !poParam->pwszPath)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    uint64_t qwFile = 0;
    uint32_t dwErr = dwFileOpen(poParam->pwszPath, QVXE_FOPEN_READ, &qwFile);
    if (dwErr)
        return dwErr;
    // The zero fill matters for short files: whatever the reads below do not reach is compared as
    // zero instead of stack contents.
    uint8_t abStart[QVXE_QVX_SNIFF_BYTES] = {};
    uint64_t qwHave = 0;
    // A read may deliver less than was asked for, so the loop goes on until the buffer is full or
    // an error, such as the end of the file, stops it.
    while (!dwErr && qwHave < sizeof(abStart)) {
        int64_t llRead = 0;
        dwErr = dwFileRead(qwFile, abStart + qwHave, sizeof(abStart) - qwHave, &llRead);
        if (!dwErr)
            qwHave += static_cast<uint64_t>(llRead);
    }
    // This handle serves only to look at the start. The block reader opens the file again by name
    // in dwOpen, so the handle is closed on success and on failure alike.
    dwFileClose(qwFile);
    // A file that ends inside the first 4096 bytes cannot be a stream file
    // (its header is longer); the block reader reports what is missing.
    if (dwErr == QVXE_ERR_END_OF_FILE && qwHave > 0)
        dwErr = 0;
    // An empty file still carries its end-of-file error here, because the reset above needs at
    // least one byte read.
    if (dwErr)
        return dwErr;
    // The first bytes alone decide the class. Either way the caller receives an object, and for a
    // block file that object has not opened or checked anything yet.
    if (bIsStreamFileStart(abStart))
        return QVXEFileQVXStream::dwCreate(poData, poParam, dwMode, ppoFile);
    *ppoFile = new QVXEFileQVX(poData, poParam, dwMode);
    return 0;
}

QVXEFileQVX::QVXEFileQVX(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode)
    : QVXEFileOnDisk(poData, dwOpenMode)
{
    if (poParam && poParam->pwszPath)
        m_wsFileName = poParam->pwszPath;
    if (poParam)
        m_dwFormatParam = poParam->adwFormat[1];
    m_bSimulated = poData && poData->bSimulatedHDWrite();
    // Entry 0 exists from construction on, so back(), index 0 and index m_dwCurrent are valid even
    // before a file is open.
    m_oSplits.emplace_back();
    m_oSplits[0].wsName = m_wsFileName;
    vSetPath(m_wsFileName);
}

QVXEFileQVX::~QVXEFileQVX()
{
    // The workers are stopped before the handles are closed and while the members of this class
    // still exist, because both are gone once this destructor has run.
    vStopThreads();
    vStopPrefetch();
    for (SplitEntry& roEntry : m_oSplits)
        if (roEntry.qwHandle) {
            dwFileClose(roEntry.qwHandle);
            roEntry.qwHandle = 0;
        }
}

// Opening for reading also reads the header and the channel records of the cards, so a successful
// return means the recording has passed the checks in dwPrepareFile and dwPrepareChannels.
uint32_t QVXEFileQVX::dwOpen()
{
    uint32_t dwErr = QVXEFileVirt::dwOpen();
    uint64_t qwFile = 0;
    if (!dwErr) {
        // Write access is requested even for reading, and a write-protected file is opened a
        // second time for reading only. That second attempt marks the object read-only, which
        // later makes dwSelectSplit open without write access and dwClose skip the flush.
        dwErr = dwFileOpen(m_wsFileName.c_str(),
                           QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_DIRECT, &qwFile);
        if (dwErr == QVXE_ERR_WRITE_PROTECTED && (dwGetOpenMode() & QVXE_OPENMODE_READ)) {
            dwErr = dwFileOpen(m_wsFileName.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_DIRECT, &qwFile);
            if (!dwErr)
                vSetReadOnly(true);
        }
    }
    if (!dwErr) {
        m_oSplits.back().qwHandle = qwFile;
        m_dwCurrent = dwLast();
        if (dwGetOpenMode() & QVXE_OPENMODE_READ) {
            dwErr = dwPrepareFile(false, nullptr, 0);
            // The number of cards is known only after dwPrepareFile has succeeded, and
            // dwPrepareChannels insists on the cards in the order 0, 1, 2, so this loop cannot be
            // rearranged.
            for (uint32_t c = 0; !dwErr && c < dwGetNumCards(); ++c)
                dwErr = dwPrepareChannels(c, 0, nullptr, 0, nullptr);
        }
    }
    if (dwErr) {
        // After a failure no handle stays open. Setting it to 0 marks it as closed, which keeps
        // the destructor from closing it again.
        for (SplitEntry& roEntry : m_oSplits)
            if (roEntry.qwHandle) {
                dwFileClose(roEntry.qwHandle);
                roEntry.qwHandle = 0;
            }
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
    }
    return dwErr;
}

uint32_t QVXEFileQVX::dwClose(bool bAbort)
{
    vStopPrefetch();
    uint32_t dwResult = QVXEFileOnDisk::dwClose(bAbort);
    // The mutex is taken only after the prefetch and the base class have finished. The block reads
    // lock it too, so holding it earlier would block a read that either of them waits for.
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    for (SplitEntry& roEntry : m_oSplits) {
        if (!roEntry.qwHandle)
            continue;
        uint32_t dwErr = bIsReadOnly() ? 0 : dwFileFlush(roEntry.qwHandle);
        dwFileClose(roEntry.qwHandle);
        roEntry.qwHandle = 0;
        // The first error is the one returned, but the loop goes on so that the remaining handles
        // are closed as well.
        if (!dwResult)
            dwResult = dwErr;
    }
    return dwResult;
}

// ---- file access ----

uint32_t QVXEFileQVX::dwSelectSplit(uint32_t dwSplit)
{
    // Callers must hold the file mutex, since this changes m_dwCurrent and the handles that other
    // reads use. Afterwards qwHandle() based reads and roLayout() are meant to refer to the chosen
    // file, so each read selects its file first.
    if (dwSplit >= m_oSplits.size())
        return QVXE_ERR_INVALID_REQUEST;
    if (m_oSplits[dwSplit].qwHandle) {
        m_dwCurrent = dwSplit;
        return 0;
    }
    // The current file is closed before the next is opened, so moving through a long split set
    // does not collect open handles.
    SplitEntry& roCur = m_oSplits[m_dwCurrent];
    if (roCur.qwHandle) {
        dwFileClose(roCur.qwHandle);
        roCur.qwHandle = 0;
    }
    const uint32_t dwFlags = bIsReadOnly() ? QVXE_FOPEN_READ | QVXE_FOPEN_DIRECT
                                           : QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_DIRECT;
    const uint32_t dwErr = dwFileOpen(m_oSplits[dwSplit].wsName.c_str(), dwFlags, &m_oSplits[dwSplit].qwHandle);
    // If the open fails, m_dwCurrent still names the entry closed above. A later call for that
    // entry finds its handle at 0 and opens it again by name.
    if (!dwErr)
        m_dwCurrent = dwSplit;
    return dwErr;
}

// The request is fulfilled completely or reported as an error; there is no partial success. On an
// error the start of the buffer may already be overwritten. A length of 0 only seeks.
uint32_t QVXEFileQVX::dwReadAt(uint64_t qwFile, uint64_t qwPos, void* pvBuf, uint64_t qwLen)
{
    uint32_t dwErr = dwFileSeek(qwFile, qwPos);
    uint8_t* pb = static_cast<uint8_t*>(pvBuf);
    while (!dwErr && qwLen > 0) {
        int64_t llRead = 0;
        dwErr = dwFileRead(qwFile, pb, qwLen, &llRead);
        if (!dwErr && llRead <= 0)
            dwErr = QVXE_ERR_END_OF_FILE;
        if (!dwErr) {
            // A short direct read ends at the end of the file.
            if (static_cast<uint64_t>(llRead) < qwLen && (llRead & 511))
                return QVXE_ERR_END_OF_FILE;
            pb += llRead;
            qwLen -= static_cast<uint64_t>(llRead);
        }
    }
    return dwErr;
}

uint32_t QVXEFileQVX::dwWriteAt(uint64_t qwPos, const void* pvBuf, uint64_t qwLen)
{
    // A simulated write reports success without touching the file, so callers need no branch of
    // their own.
    if (m_bSimulated)
        return 0;
    return dwFileWriteAllAt(qwHandle(), qwPos, pvBuf, qwLen);
}

// The header is read into one shared buffer, so the file mutex must be held and the fields are
// copied out before the next call overwrites them. The size check needs the segment layout, which
// has to be computed before any block is looked up.
uint32_t QVXEFileQVX::dwReadHead(uint64_t qwPos, BlockHead& roHead)
{
    const uint8_t* pb = m_oHeadBuf.pb();
    if (!pb)
        return QVXE_ERR_OUT_OF_MEMORY;
    const uint32_t dwErr = dwReadAt(qwHandle(), qwPos, m_oHeadBuf.pb(), kBlockHeader);
    if (dwErr)
        return dwErr;
    // The type is at offset 4, the data size at 8, the card at 16 and the position at 20. A type
    // of 0 passes the size check below whatever its size field says; the searches take it as a
    // header without a block.
    roHead.dwType = dwRd32(pb + 4);
    roHead.dwDataSize = dwRd32(pb + 8);
    roHead.dwCard = dwRd32(pb + 16);
    roHead.qwPosition = qwRd64(pb + 20);
    // No block is larger than a segment.
    if (roHead.dwType != 0 && uint64_t(roHead.dwDataSize) + kBlockHeader > roLayout().qwSegmentSize) {
        if (bLog())
            vLogMessage(0, "%s - block at %llu larger than a segment\n", "QVXEFileQVX",
                        static_cast<unsigned long long>(qwPos));
        return QVXE_ERR_FILE_GENERAL;
    }
    return 0;
}

// Block data is padded to 512 bytes on disk while the header gives the unpadded size. With
// dwDataSize = 1000 the next header follows 1024 bytes behind the end of this one.
uint64_t QVXEFileQVX::qwBehind(uint64_t qwPos, const BlockHead& roHead) const
{
    return qwPos + kBlockHeader + qwRound512(roHead.dwDataSize);
}

// The result is strictly behind qwPos, so a search that starts on a segment boundary still moves
// on. With base 100 and a segment size of 1000, positions 100 and 1099 both give 1100, and 1100
// gives 2100.
uint64_t QVXEFileQVX::qwNextSegment(uint64_t qwPos, uint64_t qwBase) const
{
    const uint64_t S = roLayout().qwSegmentSize;
    if (qwPos < qwBase)
        return qwBase;
    return qwBase + S * ((qwPos - qwBase) / S + 1);
}

// ---- header and records ----

uint32_t QVXEFileQVX::dwParseHeader(const uint8_t* pb, uint64_t qwFileSize, HeaderInfo& roOut)
{
    std::memset(&roOut.oInfo, 0, sizeof(roOut.oInfo));
    std::memset(roOut.adwAMask, 0, sizeof(roOut.adwAMask));
    // The digital masks are cleared because each layout copies only as many words as it has, while
    // the checks below look at 32 words per card.
    std::memset(roOut.adwDMask, 0, sizeof(roOut.adwDMask));
    // The word at offset 2568 is read before the file size is checked against the header size. The
    // caller must therefore pass a buffer of kHeaderSize bytes, zeroed where the file is shorter.
    const bool bVersion0 = dwRd32(pb + 2568) == 0;
    const uint32_t H = bVersion0 ? kHeaderSize0 : kHeaderSize;
    if (qwFileSize < H)
        return QVXE_ERR_END_OF_FILE;
    std::memcpy(roOut.adwAMask, pb, sizeof(roOut.adwAMask));
    // The two layouts differ in the digital mask words only.
    auto vTake = [&roOut](const auto* po) {
        for (uint32_t k = 0; k < kMaxCards; ++k)
            std::memcpy(roOut.adwDMask[k], po->adwDMask[k], sizeof(po->adwDMask[k]));
        const ST_QVXE_BLOCKFILECOUNTS& c = po->Counts;
        roOut.oInfo.NumAChannels = c.NumAChannels;
        roOut.oInfo.NumDChannels = c.NumDChannels;
        roOut.oInfo.FileVersion = c.FileVersion;
        roOut.oInfo.DataSize = c.DataSize;
        std::memcpy(roOut.oInfo.Reserved, c.Reserved, sizeof(c.Reserved));
        roOut.oInfo.StoreDate = c.StoreDate;
        roOut.oInfo.StoreTime = c.StoreTime;
        roOut.oInfo.FileFlags = c.FileFlags;
        roOut.dwNumCards = c.NumCards;
        roOut.dwReserved = c.dwReserved;
        roOut.oInfo.BlockLen = c.BlockLen;
    };
    if (bVersion0)
        vTake(reinterpret_cast<const ST_QVXE_BLOCKFILEHEADER0*>(pb));
    else
        vTake(reinterpret_cast<const ST_QVXE_BLOCKFILEHEADER*>(pb));
    if (roOut.oInfo.BlockLen == 0)
        roOut.oInfo.BlockLen = QVXE_QVX_DEFAULT_BLOCKLEN;
    // Blocks of every card, and the sorted blocks made from them, must stay
    // within the 32-bit sizes of the caches.
    if (roOut.oInfo.BlockLen > kMaxBlockLen)
        return QVXE_ERR_SEGMENT_SIZE;
    roOut.dwHeaderSize = H;
    // The record size follows from the file version and is independent of the header layout chosen
    // above.
    roOut.dwRecordSize = roOut.oInfo.FileVersion < QVXE_QVX_WIDE_RECORD_VERSION ? kRecordSize4 : kRecordSize;

    // Counts and masks: within their limits and telling the same story.
    const ST_QVXE_FILEINFO& roInfo = roOut.oInfo;
    // These limits come before anything that uses the counts as loop bounds or array indexes.
    // Later code relies on dwNumCards being between 1 and kMaxCards.
    if (roOut.dwNumCards < 1 || roOut.dwNumCards > kMaxCards || roInfo.NumAChannels > kMaxAnalog ||
        roInfo.NumDChannels > kMaxDigital)
        return QVXE_ERR_FILE_GENERAL;
    uint32_t dwA = 0, dwD = 0;
    // dwA and dwD carry the next expected bit from card to card. If card 0 uses analog bits 0 to
    // 3, card 1 must start at bit 4. Cards at or above dwNumCards must have empty masks.
    for (uint32_t k = 0; k < kMaxCards; ++k) {
        const int64_t llA = llRunFrom(roOut.adwAMask[k], 8, dwA);
        const int64_t llD = llRunFrom(roOut.adwDMask[k], 32, dwD);
        if (llA < 0 || llD < 0 || (k >= roOut.dwNumCards && (llA || llD)))
            return QVXE_ERR_FILE_GENERAL;
        dwA += static_cast<uint32_t>(llA);
        dwD += static_cast<uint32_t>(llD);
    }
    if (dwA != roInfo.NumAChannels || dwD != roInfo.NumDChannels)
        return QVXE_ERR_FILE_GENERAL;
    // The records must be in the file.
    if (qwFileSize < H + uint64_t(roOut.dwRecordSize) * (dwA + dwD))
        return QVXE_ERR_END_OF_FILE;
    return 0;
}

// Turns one record from disk into the form used in memory, whatever version wrote it. m_poFileInfo
// and m_dwRecordSize must be set before, since the first gives the version and the second selects
// the long or the short record.
void QVXEFileQVX::vRecordFromDisk(const uint8_t* pb, ST_QVXE_CHINFO& roRec) const
{
    // Clearing first leaves Description empty for the short record, which has no such field.
    std::memset(&roRec, 0, sizeof(roRec));
    const uint32_t v = m_poFileInfo->FileVersion;
    const bool bWide = m_dwRecordSize == kRecordSize;
    // Both records hold the same texts, in fields of their own sizes, and
    // the same numeric part; only the long one has a description.
    auto pnTexts = [&roRec](const auto* po) {
        vSetWideText(roRec.Name, 32, wsField(po->Name, sizeof(po->Name), 32).c_str());
        vSetWideText(roRec.SourceName, 16, wsField(po->SourceName, sizeof(po->SourceName), 16).c_str());
        vSetWideText(roRec.XUnit, 5, wsField(po->XUnit, sizeof(po->XUnit), 5).c_str());
        vSetWideText(roRec.YUnit, 5, wsField(po->YUnit, sizeof(po->YUnit), 5).c_str());
        return &po->Numbers;
    };
    const ST_QVXE_BLOCKCHANNELNUMBERS* pn;
    if (bWide) {
        const auto* po = reinterpret_cast<const ST_QVXE_BLOCKFILECHANNEL*>(pb);
        pn = pnTexts(po);
        vSetWideText(roRec.Description, 512, wsField(po->Description, sizeof(po->Description), 512).c_str());
    } else {
        pn = pnTexts(reinterpret_cast<const ST_QVXE_BLOCKFILECHANNEL4*>(pb));
    }
    roRec.CardIdx = pn->CardIdx;
    roRec.LenH = pn->LenH;
    roRec.LenL = pn->LenL;
    roRec.PostH = pn->PostH;
    roRec.PostL = pn->PostL;
    roRec.Samplerate = qwJoinHL(pn->SamplerateH, pn->SamplerateL);
    roRec.XStart = pn->XStart;
    roRec.XEnd = pn->XEnd;
    roRec.MinRange = pn->MinRange;
    roRec.MaxRange = pn->MaxRange;
    roRec.OrigMinRange = pn->OrigMinRange;
    roRec.OrigMaxRange = pn->OrigMaxRange;
    roRec.TrigPosH = pn->TrigPosH;
    roRec.TrigPosL = pn->TrigPosL;
    roRec.TrigDelayH = pn->TrigDelayH;
    roRec.TrigDelayL = pn->TrigDelayL;
    roRec.XOffset = pn->XOffset;
    roRec.Resolution = pn->Resolution;
    roRec.Flags = pn->Flags;
    roRec.SegmentH = pn->SegmentH;
    roRec.SegmentL = pn->SegmentL;
    roRec.FFTRefLevel = pn->FFTRefLevel;
    roRec.FFTPeakIdx = pn->FFTPeakIdx;
    roRec.FFTFactor = pn->FFTFactor;
    roRec.OffsetH = pn->OffsetH;
    roRec.OffsetL = pn->OffsetL;
    roRec.ABADivider = pn->ABADivider;
    roRec.Pretrigger = pn->Pretrigger;
    roRec.SlowABALenH = pn->SlowABALenH;
    roRec.SlowABALenL = pn->SlowABALenL;
    roRec.MaxADCValue = pn->MaxADCValue;
    roRec.UserOffset = pn->UserOffset;
    roRec.TSRefClock = pn->TSRefClock;
    roRec.OversamplingFactor = pn->OversamplingFactor;
    roRec.TSSamplerate = qwJoinHL(pn->TSSamplerateH, pn->TSSamplerateL);
    roRec.ID = pn->ID;

    // Older versions, in the order the fields were added.
    if (v <= 1)
        roRec.UserOffset = static_cast<int32_t>(static_cast<int64_t>(roRec.UserOffset) * 1000);
    // This has to come before the next step, which multiplies by the factor: for versions up to 2
    // the timestamp rate then equals the sample rate.
    if (v <= 2)
        roRec.OversamplingFactor = 1;
    // For these versions only the low half of the sample rate is used. A version 3 record with a
    // rate of 1000 and a factor of 4 gets a timestamp rate of 4000.
    if (v <= 3) {
        roRec.Samplerate = pn->SamplerateL;
        roRec.TSSamplerate = roRec.Samplerate * roRec.OversamplingFactor;
        roRec.ID = 0;
    }
    // Versions 4 and 5 have a timestamp rate of their own, so it is read instead of computed, but
    // again only from the low halves.
    if (v == 4 || v == 5) {
        roRec.Samplerate = pn->SamplerateL;
        roRec.TSSamplerate = pn->TSSamplerateL;
        roRec.ID = 0;
    }
    if (v == 6)
        roRec.ID = 0;
    // Without a stored maximum, the largest positive value of a signed sample is used: 8 bits give
    // 127 and 14 bits give 8191. The shift is done in 64 bits, and resolutions outside 1 to 32
    // leave the maximum at 0.
    if (roRec.MaxADCValue == 0 && roRec.Resolution >= 1 && roRec.Resolution <= 32)
        roRec.MaxADCValue = static_cast<uint32_t>((uint64_t(1) << (roRec.Resolution - 1)) - 1);
}

// The handle is a parameter because a following split file is read through a handle of its own
// before it belongs to m_oSplits. On an error roRec is left untouched.
uint32_t QVXEFileQVX::dwReadRecord(uint64_t qwFile, uint64_t qwPos, ST_QVXE_CHINFO& roRec)
{
    Buffer oBuf(m_dwRecordSize);
    if (!oBuf.pb())
        return QVXE_ERR_OUT_OF_MEMORY;
    const uint32_t dwErr = dwReadAt(qwFile, qwPos, oBuf.pb(), m_dwRecordSize);
    if (!dwErr)
        vRecordFromDisk(oBuf.pb(), roRec);
    return dwErr;
}

// In read mode the arguments are ignored and the file's own header supplies the values. Other
// modes go straight to the base class, and a second call while reading has no effect.
uint32_t QVXEFileQVX::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    if (!(dwGetOpenMode() & QVXE_OPENMODE_READ))
        return QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
    if (bIsPrepared() || m_dwCardsRead)
        return 0;
    uint32_t dwErr = 0;
    HeaderInfo oHead;
    {
        // The lock covers only the file access and the members set from it; it is released before
        // the base class is called.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        uint64_t qwSize = 0;
        dwErr = dwFileGetSize(qwHandle(), &qwSize);
        Buffer oBuf(kHeaderSize);
        if (!dwErr && !oBuf.pb())
            dwErr = QVXE_ERR_OUT_OF_MEMORY;
        if (!dwErr) {
            // dwParseHeader looks at the full header size, so the bytes a short file does not
            // deliver must be zero.
            std::memset(oBuf.pb(), 0, kHeaderSize);
            // A version-0 file may end before 4096 bytes.
            dwErr = dwReadAt(qwHandle(), 0, oBuf.pb(), std::min<uint64_t>(kHeaderSize, qwRound512(qwSize)));
            if (!dwErr && qwSize < kHeaderSize0)
                dwErr = QVXE_ERR_END_OF_FILE;
        }
        if (!dwErr)
            dwErr = dwParseHeader(oBuf.pb(), qwSize, oHead);
        if (!dwErr) {
            m_dwHeaderSize = oHead.dwHeaderSize;
            m_dwRecordSize = oHead.dwRecordSize;
            m_dwHeaderReserved = oHead.dwReserved;
            // The end of the channel area starts at the header's end and grows by one record for
            // each channel read in dwPrepareChannels. Once the cards are done it is the place
            // where the stored previews begin.
            m_qwChannelAreaEnd = m_dwHeaderSize;
            m_oSplits[m_dwCurrent].qwDataSize = oHead.oInfo.DataSize;
        }
    }
    if (!dwErr)
        dwErr = QVXEFileOnDisk::dwPrepareFile(false, &oHead.oInfo, oHead.dwNumCards);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
        return dwErr;
    }
    // The masks are kept because dwPrepareChannels takes its channel counts from them and
    // dwOpenNextSplitFile compares them with those of the next file.
    std::memcpy(m_aadwAMask, oHead.adwAMask, sizeof(m_aadwAMask));
    std::memcpy(m_aadwDMask, oHead.adwDMask, sizeof(m_aadwDMask));
    return 0;
}

uint32_t QVXEFileQVX::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                        uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    if (!(dwGetOpenMode() & QVXE_OPENMODE_READ))
        return QVXEFileOnDisk::dwPrepareChannels(dwCard, dwNumA, poA, dwNumD, poD);
    if (bIsPrepared())
        return 0;
    // Cards must come in ascending order without repeats, because m_dwCardsRead, the preview size
    // and the end of the channel area are all built up card by card.
    if (dwCard != m_dwCardsRead || dwCard >= dwGetNumCards())
        return QVXE_ERR_CHANNEL_COUNT;
    // The counts come from the header's masks (checked when it was read).
    uint32_t dwFirstA = 0, dwFirstD = 0;
    // Adds up the channels of the cards before this one: if cards 0 and 1 have 4 and 2 analog
    // channels, dwFirstA for card 2 is 6.
    for (uint32_t k = 0; k < dwCard; ++k) {
        dwFirstA += dwPopCount(m_aadwAMask[k], 8);
        dwFirstD += dwPopCount(m_aadwDMask[k], 32);
    }
    dwNumA = dwPopCount(m_aadwAMask[dwCard], 8);
    dwNumD = dwPopCount(m_aadwDMask[dwCard], 32);
    std::vector<ST_QVXE_CHINFO> oRecs(uint64_t(dwNumA) + dwNumD);
    uint32_t dwErr = 0;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        SplitEntry& roEntry = m_oSplits[m_dwCurrent];
        const uint64_t R = m_dwRecordSize;
        for (uint32_t i = 0; i < dwNumA + dwNumD && !dwErr; ++i) {
            // The file stores the analog records of all cards first and the digital ones behind
            // them. With 8 analog channels in total and 16 digital channels on card 0, the first
            // digital record of card 1 has index 8 + 16 = 24.
            const uint64_t qwIdx = i < dwNumA ? dwFirstA + i : m_poFileInfo->NumAChannels + dwFirstD + (i - dwNumA);
            dwErr = dwReadRecord(qwHandle(), m_dwHeaderSize + R * qwIdx, oRecs[i]);
            if (dwErr)
                break;
            // The card number follows from the masks and replaces the one stored in the record.
            oRecs[i].CardIdx = dwCard;
            // The offset is kept once per card although each record has one, so the last record
            // read for the card decides it. The block searches subtract it from the positions in
            // the block headers.
            roEntry.aqwFirstData[dwCard] = qwJoinHL(oRecs[i].OffsetH, oRecs[i].OffsetL);
            m_qwChannelAreaEnd += R;
        }
    }
    if (!dwErr)
        dwErr = QVXEFileOnDisk::dwPrepareChannels(dwCard, dwNumA, oRecs.data(), dwNumD,
                                                  oRecs.data() + dwNumA);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
        return dwErr;
    }
    // The card's first record, analog if it has any and digital otherwise, supplies the data and
    // slow data lengths for the whole card. A card without channels keeps its positions unset
    // here.
    if (!oRecs.empty()) {
        vSetWritePosition(dwCard, 0, qwJoinHL(oRecs[0].LenH, oRecs[0].LenL));
        vSetWritePosition(dwCard, 1, qwJoinHL(oRecs[0].SlowABALenH, oRecs[0].SlowABALenL));
    }
    // Only analog channels have a stored preview, so digital ones add nothing to the space in
    // front of the data.
    m_qwPreviewSize += uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwNumA;
    ++m_dwCardsRead;
    // The segment layout depends on the lengths and resolutions of every card, so it can be
    // computed only after the last card's records are in. The block check below in turn needs that
    // layout.
    if (m_dwCardsRead == dwGetNumCards()) {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwErr = dwComputeLayout(nullptr, m_oSplits[0].oLayout);
        uint64_t qwSize = 0;
        if (!dwErr)
            dwErr = dwFileGetSize(qwHandle(), &qwSize);
        // A file cut inside its preview area is not a whole file.
        if (!dwErr && qwSize < qwDataStart())
            dwErr = QVXE_ERR_END_OF_FILE;
        // Nor is one whose blocks do not hold the samples its records
        // claim: the block of each card's last sample must be there. The
        // later files of a split set are loaded afterwards.
        const bool bSplit = (m_poFileInfo->FileFlags & QVXE_FILEFLAG_SPLIT) != 0;
        for (uint32_t k = 0; !dwErr && !bSplit && k < dwGetNumCards(); ++k) {
            const uint64_t qwLen = qwGetWritePosition(k, 0);
            if (qwLen == 0)
                continue;
            uint64_t qwOffset = 0;
            BlockHead oHead;
            uint32_t dwBps = 0;
            // With 1000000 samples and a block length of 65536 the last sample is 999999, expected
            // in block 15. Any failure of the search, a read error included, is reported as the
            // end of the file.
            if (dwLocateBlock(k, (qwLen - 1) / m_poFileInfo->BlockLen, qwLen - 1, &qwOffset, oHead, &dwBps)) {
                if (bLog())
                    vLogMessage(0, "%s - card %u claims %llu samples the file does not hold\n", "dwPrepareChannels",
                                k, static_cast<unsigned long long>(qwLen));
                dwErr = QVXE_ERR_END_OF_FILE;
            }
        }
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
            return dwErr;
        }
        // Completion is set last, so a file that fails one of the checks above is not marked as
        // complete.
        vSetComplete(true);
    }
    return 0;
}

uint32_t QVXEFileQVX::dwComputeLayout(const uint64_t* pqwLengths, QVXESegmentLayout& roOut) const
{
    // A null pqwLengths takes the lengths from the first file's channel records.
    // dwOpenNextSplitFile passes the lengths of the new file instead, while channel counts and
    // resolutions still come from the first file.
    QVXESegmentCard aoCards[kMaxCards];
    const uint32_t dwCards = dwGetNumCards();
    for (uint32_t k = 0; k < dwCards; ++k) {
        const uint32_t dwNumA = dwGetCardChannelCount(k, 0);
        const uint32_t dwNumD = dwGetCardChannelCount(k, 1);
        aoCards[k].dwNumA = dwNumA;
        aoCards[k].dwNumD = dwNumD;
        const uint32_t dwFirstA = dwFirstChannelIdx(k, 0);
        const uint32_t dwFirstD = dwFirstChannelIdx(k, 1);
        // An analog channel is preferred because it also supplies the resolution. A card with
        // digital channels only gets its length and leaves dwResolution at its initial value.
        if (dwNumA && dwFirstA < m_oAChannels.size()) {
            const ST_QVXE_CHINFO& roRec = m_oAChannels[dwFirstA];
            aoCards[k].qwLength = qwJoinHL(roRec.LenH, roRec.LenL);
            aoCards[k].dwResolution = roRec.Resolution;
            // A resolution no raw type carries makes no block size.
            if (roRec.Resolution == 0 || roRec.Resolution > 64)
                return QVXE_ERR_SEGMENT_SIZE;
        } else if (dwNumD && dwFirstD < m_oDChannels.size()) {
            const ST_QVXE_CHINFO& roRec = m_oDChannels[dwFirstD];
            aoCards[k].qwLength = qwJoinHL(roRec.LenH, roRec.LenL);
        }
        if (pqwLengths)
            aoCards[k].qwLength = pqwLengths[k];
    }
    return dwCalcSegmentLayout(m_poFileInfo->BlockLen, aoCards, dwCards, roOut);
}

uint32_t QVXEFileQVX::dwCardOfChannel(uint32_t dwIdx, uint32_t dwKind) const
{
    // Each card owns the half-open range from its first channel index, so with 4 channels on card
    // 0 index 3 belongs to card 0 and index 4 to card 1. kMaxCards is returned for an index
    // outside every range and must be tested before it is used as an array index.
    for (uint32_t k = 0; k < dwGetNumCards(); ++k) {
        const uint32_t dwFirst = dwFirstChannelIdx(k, dwKind);
        const uint32_t dwCount = dwGetCardChannelCount(k, dwKind);
        if (dwCount && dwIdx >= dwFirst && dwIdx < dwFirst + dwCount)
            return k;
    }
    return kMaxCards;
}

uint32_t QVXEFileQVX::dwSplitOf(uint32_t dwCard, uint64_t qwValue, uint32_t dwKind) const
{
    uint32_t dwFound = dwLast();
    bool bAny = false;
    // The last entry that starts at or before the value wins. With files starting at 0, 1000 and
    // 2000, the value 1500 selects entry 1. If a file holds nothing for a card, the next one
    // starts at the same position and is preferred. A value before every start falls back to the
    // last file.
    for (uint32_t i = 0; i < m_oSplits.size(); ++i) {
        const SplitEntry& roEntry = m_oSplits[i];
        const uint64_t qwFirst = dwKind == 0   ? roEntry.aqwFirstData[dwCard]
                                 : dwKind == 1 ? roEntry.aqwFirstABA[dwCard]
                                               : roEntry.aqwFirstStamp[dwCard];
        if (qwFirst <= qwValue) {
            dwFound = i;
            bAny = true;
        }
    }
    return bAny ? dwFound : dwLast();
}

uint32_t QVXEFileQVX::dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo)
{
    uint32_t dwErr = QVXEFileOnDisk::dwGetChannelInfo(dwIdx, dwKind, poInfo);
    if (dwErr || !poInfo || dwKind > 1)
        return dwErr;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // With several files loaded, the record in memory describes only the first. The length is
    // therefore replaced by the running total and the offset by that of the first file.
    if (m_oSplits.size() > 1) {
        const uint32_t dwCard = dwCardOfChannel(dwIdx, dwKind);
        if (dwCard >= kMaxCards)
            return QVXE_ERR_INVALID_REQUEST;
        const uint64_t qwLen = qwGetWritePosition(dwCard, 0);
        poInfo->LenH = dwHighWord(qwLen);
        poInfo->LenL = dwLowWord(qwLen);
        const uint64_t qwOffset = m_oSplits[0].aqwFirstData[dwCard];
        poInfo->OffsetH = dwHighWord(qwOffset);
        poInfo->OffsetL = dwLowWord(qwOffset);
    }
    return 0;
}

// ---- block search and reads ----

uint32_t QVXEFileQVX::dwLocateBlock(uint32_t dwCard, uint64_t qwBlock, uint64_t qwWanted, uint64_t* pqwOffset,
                                    BlockHead& roHead, uint32_t* pdwBps)
{
    // Finds the data block that holds sample qwWanted. qwBlock only gives the place to start, and
    // the positions in the block headers decide. The caller must hold the file mutex and have
    // selected the right file.
    const uint64_t D = qwDataStart();
    const uint64_t S = roLayout().qwSegmentSize;
    const uint32_t dwCards = dwGetNumCards();
    // The first guess assumes that the cards filled their segments at the same pace. With two
    // cards of 4 blocks per segment, block 9 has 9 / 4 = 2 full segments of each card before it,
    // so the search starts 4 segments behind the data start. Cards without blocks are skipped,
    // which also avoids dividing by zero.
    uint64_t qwOff = D;
    for (uint32_t j = 0; j < dwCards; ++j)
        if (roLayout().adwBlocksPerSegment[j])
            qwOff += (qwBlock / roLayout().adwBlocksPerSegment[j]) * S;
    uint64_t qwSize = 0;
    uint32_t dwErr = dwFileGetSize(qwHandle(), &qwSize);
    if (dwErr)
        return dwErr;
    // Block headers count from the start of the whole recording including its offset, while
    // qwWanted counts from 0. This difference is the same in every file of a split set.
    const uint64_t qwFirst0 = m_oSplits[0].aqwFirstData[dwCard];
    const uint32_t N = roLayout().adwBlocksPerSegment[dwCard];
    bool bBackwards = false;
    bool bSeenCard = false;
    uint32_t dwWalked = 0;
    uint32_t dwBps = 0;
    // One segment back from the one holding *pqw; false below the data.
    auto bStepBack = [D, S](uint64_t* pqw) {
        const uint64_t qwSeg = (*pqw - D) / S;
        if (*pqw < D || qwSeg == 0)
            return false;
        *pqw = D + (qwSeg - 1) * S;
        return true;
    };
    // Every step visits a different header unless the search turns; a
    // damaged file must not keep it turning for ever.
    const uint64_t qwMaxSteps = 2 * (qwSize / kBlockHeader) + 16;
    for (uint64_t qwStep = 0; qwStep < qwMaxSteps; ++qwStep) {
        dwErr = dwReadHead(qwOff, roHead);
        // The guess can lie behind the end of the file when the cards have different lengths, so
        // the search goes back segment by segment until a header can be read. Once a block of this
        // card has been seen, the end of the file is returned as an error.
        if (dwErr == QVXE_ERR_END_OF_FILE && !bSeenCard) {
            if (!bStepBack(&qwOff))
                return QVXE_ERR_BLOCK_NOT_FOUND;
            bBackwards = true;
            dwWalked = 0;
            continue;
        }
        if (dwErr)
            return dwErr;
        const uint32_t dwKind = dwKindOf(roHead.dwType);
        if (roHead.dwType == 0) {
            // An empty header reached with fewer than N blocks counted ends the search. Its offset
            // is handed back together with the error.
            if (dwWalked != N) {
                *pqwOffset = qwOff;
                return QVXE_ERR_BLOCK_NOT_FOUND;
            }
            qwOff = qwNextSegment(qwOff, D);
            dwWalked = 0;
            continue;
        }
        if ((dwKind == 1 || dwKind == 4) && roHead.dwCard == dwCard) {
            bSeenCard = true;
            vBytesPerSample(roHead.dwType, &dwBps);
            // A block before the card's first sample contradicts the channel record. Without this
            // test the subtraction below would wrap to a huge position.
            if (roHead.qwPosition < qwFirst0)
                return QVXE_ERR_FILE_GENERAL;
            const uint64_t qwStart = roHead.qwPosition - qwFirst0;
            const uint64_t qwSamples = qwDataSamples(roHead.dwType, roHead.dwDataSize, dwBps);
            // Comparing the difference instead of a sum avoids an overflow. A block that starts at
            // 1000 with 500 samples matches 1000 to 1499, and 1500 belongs to the next one.
            if (qwWanted >= qwStart && qwWanted - qwStart < qwSamples) {
                *pqwOffset = qwOff;
                *pdwBps = dwBps;
                return 0;
            }
            // The wanted sample lies before this block, so the search turns back to the start of
            // the previous segment and walks that segment's blocks forward from there.
            if (qwWanted < qwStart) {
                if (!bStepBack(&qwOff))
                    return QVXE_ERR_BLOCK_NOT_FOUND;
                bBackwards = true;
                dwWalked = 0;
                continue;
            }
            // Within a segment the card's blocks are visited one after the other until N are
            // counted; only then does the search leave the segment.
            ++dwWalked;
            if (N > 1 && dwWalked < N) {
                qwOff = qwBehind(qwOff, roHead);
                continue;
            }
            // Behind the card's last block of this segment: a backward
            // search came from a later block, so the wanted one is missing.
            if (bBackwards)
                return QVXE_ERR_BLOCK_NOT_FOUND;
            qwOff = qwNextSegment(qwOff, D);
            dwWalked = 0;
            continue;
        }
        // A header of another card or kind causes the whole segment to be skipped, in whichever
        // direction the search is going.
        dwWalked = 0;
        if (bBackwards) {
            if (!bStepBack(&qwOff))
                return QVXE_ERR_BLOCK_NOT_FOUND;
        } else {
            qwOff = qwNextSegment(qwOff, D);
        }
    }
    return QVXE_ERR_BLOCK_NOT_FOUND;
}

uint32_t QVXEFileQVX::dwReadIntoRaw(QVXECache* poCache, uint64_t qwOffset, const BlockHead& roHead,
                                    uint32_t dwBps, uint64_t qwSamples, uint64_t qwFirst, uint32_t dwBlockLen,
                                    QVXEBlockRawBase** ppoBlock, bool* pbPrivate)
{
    *ppoBlock = nullptr;
    *pbPrivate = false;
    const uint32_t dwSize = roHead.dwDataSize;
    QVXERawTake oTake;
    // The raw block comes from the cache or is a private one, which bPrivate() reports below. A
    // sample size of 0 is replaced by 1 for the request.
    if (oTake.dwTake(poCache, dwSize, dwBps ? dwBps : 1, dwBlockLen, lGetFileId()))
        return QVXE_ERR_OUT_OF_MEMORY;
    uint32_t dwErr = 0;
    // The padded length is read, so the file must contain the padding of its last block too. A
    // block without data skips the read.
    if (dwSize)
        dwErr = dwReadAt(qwHandle(), qwOffset + kBlockHeader, oTake.poRaw()->pbData(), qwRound512(dwSize));
    // A block whose read failed is dropped before it is finished, and *ppoBlock stays null, so no
    // caller sees half-read data.
    if (dwErr) {
        oTake.vDrop();
        return dwErr;
    }
    oTake.vFinish(roHead.dwType, static_cast<uint32_t>(lGetFileId()), roHead.dwCard, qwFirst, dwSize, qwSamples);
    *ppoBlock = oTake.poRaw();
    *pbPrivate = oTake.bPrivate();
    return 0;
}

uint32_t QVXEFileQVX::dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                             QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                             bool, bool* pbDeleteAfterUse)
{
    if (const uint32_t dwErr = QVXERawTake::dwStartRead(poRequest, ppoBlock, pbDeleteAfterUse))
        return dwErr;
    if (!bIsPrepared() || dwCard >= dwGetNumCards())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    // Nothing is ever added to a block file: a card without samples has
    // none to wait for, and a position behind its samples is not there.
    const uint64_t s = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    if (s >= qwGetWritePosition(dwCard, 0))
        return QVXE_ERR_BLOCK_NOT_FOUND;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const uint64_t qwFirst0 = m_oSplits[0].aqwFirstData[dwCard];
    // The request counts samples from the start of the recording. Adding the first file's offset
    // puts it on the scale that the start positions of the files use.
    const uint32_t dwSplit = dwSplitOf(dwCard, s + qwFirst0, 0);
    uint32_t dwErr = dwSelectSplit(dwSplit);
    if (dwErr)
        return dwErr;
    if (lGetDebugLevel() == 0)
        vLogMessage(0, "%s - card %u, sample %lu\n", "dwReadRawBlockFromFile", dwCard,
                    static_cast<unsigned long>(s));
    // If the chosen file starts at 1000000 and sample 1200000 is wanted, with an offset of 0, the
    // position in the file is 200000, which is block 3 for a block length of 65536. std::min keeps
    // the subtraction from going below zero when the sample lies before the file's start.
    const uint64_t qwInFile = qwFirst0 + s - std::min(qwFirst0 + s, m_oSplits[dwSplit].aqwFirstData[dwCard]);
    const uint64_t qwBlock = qwInFile / m_poFileInfo->BlockLen;
    uint64_t qwOffset = 0;
    BlockHead oHead;
    uint32_t dwBps = 0;
    dwErr = dwLocateBlock(dwCard, qwBlock, s, &qwOffset, oHead, &dwBps);
    if (dwErr)
        return dwErr;
    uint64_t qwSamples = oHead.dwDataSize;
    if ((oHead.dwType & QVXE_RAW_CODE_MASK) != 4)
        qwSamples = qwDataSamples(oHead.dwType, oHead.dwDataSize, dwBps);
    bool bPrivate = false;
    // The block is labelled with its first sample relative to the recording's start, the same
    // scale as the request, and not with the raw position from its header.
    dwErr = dwReadIntoRaw(m_poRawCache, qwOffset, oHead, dwBps, qwSamples, oHead.qwPosition - qwFirst0,
                          m_poFileInfo->BlockLen, ppoBlock, &bPrivate);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - Read error\n", "dwReadRawBlockFromFile");
        return dwErr;
    }
    *pbDeleteAfterUse = bPrivate;
    if (pdwBytesPerSample)
        *pdwBytesPerSample = dwBps;
    return 0;
}

uint32_t QVXEFileQVX::dwScanBlock(uint32_t dwCard, uint64_t qwWanted, bool bStamps, uint64_t* pqwOffset,
                                  BlockHead& roHead, uint64_t* pqwFirst)
{
    // Finds a timestamp or slow data block by walking the headers forward. Such blocks have no
    // computable place, so each file keeps an index of the offsets seen so far and a later search
    // starts from there. The file mutex must be held and the file selected.
    const uint64_t D = qwDataStart();
    SplitEntry& roEntry = m_oSplits[m_dwCurrent];
    std::array<std::map<uint64_t, uint64_t>, kMaxCards>& roIndex = bStamps ? roEntry.aoTsIndex : roEntry.aoABAIndex;
    const uint32_t dwWantedKind = bStamps ? 2 : 3;
    uint64_t qwOff = D;
    {
        // upper_bound gives the first known block behind the wanted position, and stepping back
        // gives the nearest one at or before it. Entries with offset 0 are passed over, and
        // without a usable entry the walk starts at the data start.
        auto it = roIndex[dwCard].upper_bound(qwWanted);
        while (it != roIndex[dwCard].begin()) {
            --it;
            if (it->second) {
                qwOff = it->second;
                break;
            }
        }
    }
    const uint64_t qwBase = bStamps ? 0 : m_oSplits[0].aqwFirstABA[dwCard];
    // There is no step limit because the offset grows on each pass. The loop ends with a hit or
    // with a read error, which for a position that does not exist is the end of the file.
    for (;;) {
        const uint32_t dwErr = dwReadHead(qwOff, roHead);
        if (dwErr)
            return dwErr;
        if (roHead.dwType == 0 || dwKindOf(roHead.dwType) != dwWantedKind) {
            qwOff = qwNextSegment(qwOff, D);
            continue;
        }
        // Blocks of every card passed on the way are entered, so a scan for one card shortens
        // later scans for the others. The card number comes from the file and is checked before it
        // is used as an index.
        if (roHead.dwCard < kMaxCards)
            roIndex[roHead.dwCard][roHead.qwPosition] = qwOff;
        if (roHead.dwCard == dwCard && roHead.qwPosition >= qwBase) {
            const uint64_t qwFirst = roHead.qwPosition - qwBase;
            uint64_t qwHeld;
            if (bStamps) {
                // Stamps take 8 bytes with raw code 7 and 16 bytes otherwise, so 4096 bytes hold
                // 512 or 256 stamps.
                qwHeld = roHead.dwDataSize / ((roHead.dwType & QVXE_RAW_CODE_MASK) == 7 ? 8 : 16);
            } else {
                uint32_t dwBps = 0;
                qwHeld = qwABASamples(roHead.dwType, roHead.dwDataSize, &dwBps);
            }
            if (qwWanted >= qwFirst && qwWanted - qwFirst < qwHeld) {
                *pqwOffset = qwOff;
                *pqwFirst = qwFirst;
                return 0;
            }
        }
        qwOff = qwBehind(qwOff, roHead);
    }
}

uint32_t QVXEFileQVX::dwReadRawABABlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                                QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                                bool* pbDeleteAfterUse)
{
    if (const uint32_t dwErr = QVXERawTake::dwStartRead(poRequest, ppoBlock, pbDeleteAfterUse))
        return dwErr;
    if (!bIsPrepared() || dwCard >= dwGetNumCards())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    const uint64_t s = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    uint32_t dwErr = dwSelectSplit(dwSplitOf(dwCard, s + m_oSplits[0].aqwFirstABA[dwCard], 1));
    if (dwErr)
        return dwErr;
    uint64_t qwOffset = 0, qwFirst = 0;
    BlockHead oHead;
    dwErr = dwScanBlock(dwCard, s, false, &qwOffset, oHead, &qwFirst);
    // A scan without a hit runs to the end of the file, so at this point that error means the
    // position does not exist and is reported as such.
    if (dwErr == QVXE_ERR_END_OF_FILE)
        dwErr = QVXE_ERR_BLOCK_NOT_FOUND;
    uint32_t dwBps = 0;
    uint64_t qwSamples = 0;
    if (!dwErr) {
        qwSamples = qwABASamples(oHead.dwType, oHead.dwDataSize, &dwBps);
        bool bPrivate = false;
        dwErr = dwReadIntoRaw(m_poSlowCache, qwOffset, oHead, dwBps, qwSamples, qwFirst, 0, ppoBlock, &bPrivate);
        *pbDeleteAfterUse = bPrivate;
        if (dwErr && bLog())
            vLogMessage(0, "%s - Read error\n", "dwReadRawABABlockFromFile");
    }
    if (!dwErr && pdwBytesPerSample)
        *pdwBytesPerSample = dwBps;
    return dwErr;
}

uint32_t QVXEFileQVX::dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                                   bool* pbDeleteAfterUse)
{
    // The outputs are cleared before the arguments are checked, so they have defined values after
    // an early return as well.
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!ppoBlock || !pbDeleteAfterUse)
        return QVXE_ERR_INVALID_REQUEST;
    if (!bIsPrepared() || dwCard >= dwGetNumCards())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // Stamp numbers count from 0 in every file: the last one holds them.
    uint32_t dwErr = dwSelectSplit(dwLast());
    if (dwErr)
        return dwErr;
    uint64_t qwOffset = 0, qwFirst = 0;
    BlockHead oHead;
    dwErr = dwScanBlock(dwCard, dwStamp, true, &qwOffset, oHead, &qwFirst);
    if (!dwErr) {
        const uint32_t dwBytes = (oHead.dwType & QVXE_RAW_CODE_MASK) == 7 ? 8 : 16;
        bool bPrivate = false;
        // The block length passed to the cache is the number of stamps in this block, since these
        // blocks have no common length like the data blocks.
        dwErr = dwReadIntoRaw(m_poTsCache, qwOffset, oHead, dwBytes, oHead.dwDataSize / dwBytes, qwFirst,
                              oHead.dwDataSize / dwBytes, ppoBlock, &bPrivate);
        *pbDeleteAfterUse = bPrivate;
        if (dwErr && bLog())
            vLogMessage(0, "%s - Read error\n", "dwReadFileTS");
    }
    return dwErr;
}

// ---- comments ----

uint32_t QVXEFileQVX::dwFindCommentArea()
{
    // The place is searched once and kept. Offset 0 belongs to the file header, so 0 can mean that
    // it is not known yet.
    if (m_qwCommentStart)
        return 0;
    const uint64_t D = qwDataStart();
    const uint64_t S = roLayout().qwSegmentSize;
    const uint64_t qwEnd = m_oSplits[m_dwCurrent].qwDataSize;
    uint64_t qwSegments = qwEnd > D ? (qwEnd - D) / S : 0;
    uint64_t qwStart = D + qwSegments * S;
    // Comment segments stand at the end, so the walk goes backwards while a segment starts with a
    // block of kind 5. With 10 segments of which the last two hold comments, the area starts at D
    // + 8 * S. Without comments it starts where the data ends.
    while (qwSegments > 0) {
        BlockHead oHead;
        const uint64_t qwAt = D + (qwSegments - 1) * S;
        const uint32_t dwErr = dwReadHead(qwAt, oHead);
        if (dwErr)
            return dwErr;
        if (dwKindOf(oHead.dwType) != 5)
            break;
        qwStart = qwAt;
        --qwSegments;
    }
    m_qwCommentStart = qwStart;
    return 0;
}

uint32_t QVXEFileQVX::dwScanComments(uint32_t dwKey, uint32_t dwIndex, uint64_t* pqwOffset, BlockHead& roHead)
{
    uint32_t dwErr = dwSelectSplit(dwLast());
    if (!dwErr)
        dwErr = dwFindCommentArea();
    if (dwErr)
        return dwErr;
    uint64_t qwOff = m_qwCommentStart;
    uint32_t dwSeen = 0;
    // When the channel has no comment with this index, the loop runs until a header cannot be
    // read, and that error is returned to the caller.
    for (;;) {
        dwErr = dwReadHead(qwOff, roHead);
        if (dwErr)
            return dwErr;
        if (roHead.dwType == 0) {
            // The comment area starts on a segment boundary, so counting segments from there meets
            // the same boundaries as counting from the data start.
            qwOff = qwNextSegment(qwOff, m_qwCommentStart);
            continue;
        }
        // In comment blocks the card field holds the channel key. Deleted comments stay in the
        // file but are not counted: if the first of three is deleted, index 0 returns the second.
        if (dwKindOf(roHead.dwType) == 5 && roHead.dwCard == dwKey && !(roHead.dwType & kCommentDeletedBit)) {
            if (dwSeen == dwIndex)
                break;
            ++dwSeen;
        }
        qwOff = qwBehind(qwOff, roHead);
    }
    *pqwOffset = qwOff;
    return 0;
}

uint32_t QVXEFileQVX::dwLocateComment(uint32_t dwKey, uint32_t dwIndex, uint64_t* pqwPosition, bool* pbShared)
{
    if (!pqwPosition || !pbShared || !bIsPrepared())
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    uint64_t qwOff = 0;
    BlockHead oHead;
    const uint32_t dwErr = dwScanComments(dwKey, dwIndex, &qwOff, oHead);
    if (dwErr)
        return dwErr;
    *pqwPosition = oHead.qwPosition;
    // A comment written at a channel's place that has one replaces it.
    *pbShared = false;
    return 0;
}

uint32_t QVXEFileQVX::dwReadComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwIndex,
                                    QVXEBlockRawBase** ppoBlock)
{
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (!poRequest || !ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwA = dwPopCount(poRequest->adwAMask, 8);
    const uint32_t dwD = dwPopCount(poRequest->adwDMask, 32);
    // Exactly one channel may be selected across both masks, because the key below stands for a
    // single channel.
    if (dwA + dwD != 1 || !bIsPrepared())
        return QVXE_ERR_INVALID_REQUEST;
    // Analog channels use their own index and digital ones follow behind them. With 8 analog
    // channels, digital bit 3 gives key 11.
    const uint32_t dwKey = dwA ? static_cast<uint32_t>(lLowestBit(poRequest->adwAMask, 8))
                               : m_poFileInfo->NumAChannels + static_cast<uint32_t>(lLowestBit(poRequest->adwDMask, 32));
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    uint64_t qwOff = 0;
    BlockHead oComment;
    uint32_t dwErr = dwScanComments(dwKey, dwIndex, &qwOff, oComment);
    if (dwErr)
        return dwErr;
    // A comment is only handed out from its cache, never as a private block.
    QVXERawTake oTake;
    if (!oTake.bTakeCached(m_poCommentCache, kCommentData, 1, kCommentData, lGetFileId()))
        return QVXE_ERR_CACHE_FULL;
    // The full fixed size of a comment is read, whatever data size its header gives.
    dwErr = dwReadAt(qwHandle(), qwOff + kBlockHeader, oTake.poRaw()->pbData(), kCommentData);
    if (dwErr) {
        oTake.vDrop();
        return dwErr;
    }
    oTake.vFinish(oComment.dwType, static_cast<uint32_t>(lGetFileId()), dwKey, oComment.qwPosition, kCommentData,
                  kCommentData);
    *ppoBlock = oTake.poRaw();
    return 0;
}

// ---- stored preview ----

uint32_t QVXEFileQVX::dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest, ST_QVXE_BLOCKRESULT* poResult)
{
    if (!poRequest || !poResult)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwNumA = m_poFileInfo->NumAChannels;
    const uint32_t dwSelected = dwPopCount(poRequest->adwAMask, 8);
    // Testing the highest bit as well as the count rejects a mask that selects few channels but
    // names one the file does not have.
    if (dwSelected == 0 || dwSelected > dwNumA || lHighestBit(poRequest->adwAMask, 8) >= static_cast<int32_t>(dwNumA))
        return QVXE_ERR_INVALID_REQUEST;
    // Only a valid stored preview is handed out; without one the computed
    // preview answers (0x30006 while it is not there).
    const uint32_t dwFlags = dwGetFileFlags();
    if ((dwFlags & QVXE_FILEFLAG_SPLIT) || !(dwFlags & QVXE_FILEFLAG_PREVIEW) ||
        (poRequest->dwType & QVXE_REQ_KIND_MASK) != QVXE_REQ_DATA)
        return QVXEFileOnDisk::dwReadPreviewData(poRequest, poResult);
    // The stored arrays are the preview workers' arrays: one size frees both.
    static_assert(QVXE_QVX_PREVIEW_ARRAY_BYTES == kQvxePreviewArrayBytes);
    QVXEFilePreviews::ResultBuilder oResult;
    uint32_t dwErr = 0;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        // The last file of the set is selected before the channel area is read; since split
        // recordings went to the base class above, this is the only file.
        dwErr = dwSelectSplit(dwLast());
        Buffer oPair(QVXE_QVX_PREVIEW_BYTES);
        if (!dwErr && !oPair.pb())
            dwErr = QVXE_ERR_OUT_OF_MEMORY;
        // Channels are added in ascending order of their mask bits, so the results of a mask with
        // bits 1 and 3 come in the order 1, 3.
        for (uint32_t a = 0; a < dwNumA && !dwErr; ++a) {
            if (!bBit(poRequest->adwAMask, a))
                continue;
            const auto [pnMin, pnMax] = oResult.oAddChannel();
            if (!pnMin) {
                dwErr = QVXE_ERR_OUT_OF_MEMORY;
                break;
            }
            // A failing read leaves the pair zero.
            if (dwReadAt(qwHandle(), m_qwChannelAreaEnd + uint64_t(QVXE_QVX_PREVIEW_BYTES) * a, oPair.pb(),
                         QVXE_QVX_PREVIEW_BYTES) == 0) {
                std::memcpy(pnMin, oPair.pb(), QVXE_QVX_PREVIEW_ARRAY_BYTES);
                std::memcpy(pnMax, oPair.pb() + QVXE_QVX_PREVIEW_ARRAY_BYTES, QVXE_QVX_PREVIEW_ARRAY_BYTES);
            }
        }
    }
    if (dwErr)
        return dwErr;
    oResult.vHandOut(*poGetPreviews(), poResult);
    return 0;
}

// ---- split recordings ----

uint32_t QVXEFileQVX::dwOpenNextSplitFile()
{
    // Adds one more file to the recording. Everything is read and checked first, and the shared
    // totals change only at the end, so a failure leaves the recording as it was.
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (!bIsPrepared() || m_oSplits.size() > kMaxSplitFiles)
        return QVXE_ERR_SPLIT_FILES_EXCEEDED;
    // "name_xxxxx.ext": five characters behind the last "_" must be the
    // part number.
    const std::wstring& rwsFirst = m_oSplits[0].wsName;
    const size_t nSlash = rwsFirst.find_last_of(L'/');
    // Only the part behind the last slash counts, so a dot or an underscore in a directory name is
    // not taken for the extension or the part number.
    const size_t nBase = nSlash == std::wstring::npos ? 0 : nSlash + 1;
    const size_t nDot = rwsFirst.find_last_of(L'.');
    const size_t nEnd = nDot == std::wstring::npos || nDot < nBase ? rwsFirst.size() : nDot;
    const size_t nUnder = rwsFirst.find_last_of(L'_', nEnd ? nEnd - 1 : 0);
    // "rec_00001.ext" passes and "rec_abcde.ext" is refused. Names with another number of
    // characters behind the underscore are not tested here and go on to dwNextSplitFileName.
    if (nUnder != std::wstring::npos && nUnder >= nBase && nEnd - nUnder - 1 == 5) {
        for (size_t i = nUnder + 1; i < nEnd; ++i)
            if (rwsFirst[i] < L'0' || rwsFirst[i] > L'9')
                return QVXE_ERR_INVALID_CUT;
    }
    std::wstring wsNext;
    uint32_t dwErr = dwNextSplitFileName(rwsFirst, static_cast<uint32_t>(m_oSplits.size()), wsNext);
    if (dwErr)
        return dwErr;
    uint64_t qwFile = 0;
    // This handle is opened without the direct flag, so the header can be read into an ordinary
    // vector and with the exact file size. Reading only is accepted as a fallback just when the
    // first file is read-only too.
    dwErr = dwFileOpen(wsNext.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwFile);
    if (dwErr == QVXE_ERR_WRITE_PROTECTED && bIsReadOnly())
        dwErr = dwFileOpen(wsNext.c_str(), QVXE_FOPEN_READ, &qwFile);
    if (dwErr)
        return dwErr;
    // The file must continue this recording: the same layout of cards,
    // channels, records and blocks.
    uint64_t qwSize = 0;
    HeaderInfo oHead;
    std::vector<uint8_t> oBuf(kHeaderSize, 0);
    dwErr = dwFileGetSize(qwFile, &qwSize);
    if (!dwErr)
        dwErr = dwReadAt(qwFile, 0, oBuf.data(), std::min<uint64_t>(kHeaderSize, qwSize));
    if (!dwErr)
        dwErr = dwParseHeader(oBuf.data(), qwSize, oHead);
    if (!dwErr && (oHead.dwHeaderSize != m_dwHeaderSize || oHead.dwRecordSize != m_dwRecordSize ||
                   oHead.dwNumCards != dwGetNumCards() || oHead.oInfo.BlockLen != m_poFileInfo->BlockLen ||
                   std::memcmp(oHead.adwAMask, m_aadwAMask, sizeof(m_aadwAMask)) != 0 ||
                   std::memcmp(oHead.adwDMask, m_aadwDMask, sizeof(m_aadwDMask)) != 0))
        dwErr = QVXE_ERR_FILE_GENERAL;
    SplitEntry oEntry;
    oEntry.wsName = wsNext;
    oEntry.qwDataSize = oHead.oInfo.DataSize;
    uint64_t aqwLen[kMaxCards] = {}, aqwABA[kMaxCards] = {};
    for (uint32_t k = 0; k < dwGetNumCards() && !dwErr; ++k) {
        // The new file starts where the samples loaded so far end. With an offset of 0 and 1000000
        // samples loaded, it starts at 1000000. The totals must still be the old ones here, which
        // is why they are raised only further down.
        oEntry.aqwFirstData[k] = qwGetWritePosition(k, 0) + m_oSplits[0].aqwFirstData[k];
        oEntry.aqwFirstABA[k] = m_oSplits[0].aqwFirstABA[k] + qwGetWritePosition(k, 1);
        const uint32_t dwNumA = dwGetCardChannelCount(k, 0);
        // A card without analog channels takes its lengths from its first digital record, which
        // stands behind the analog records of all cards.
        const uint32_t dwIdx = dwNumA ? dwFirstChannelIdx(k, 0) : m_poFileInfo->NumAChannels + dwFirstChannelIdx(k, 1);
        if (!dwNumA && !dwGetCardChannelCount(k, 1))
            continue;
        ST_QVXE_CHINFO oRec;
        dwErr = dwReadRecord(qwFile, m_dwHeaderSize + uint64_t(m_dwRecordSize) * dwIdx, oRec);
        aqwLen[k] = qwJoinHL(oRec.LenH, oRec.LenL);
        aqwABA[k] = qwJoinHL(oRec.SlowABALenH, oRec.SlowABALenL);
    }
    // The file is closed on success and on failure. dwSelectSplit opens it again by name when a
    // read needs it.
    dwFileClose(qwFile);
    // Each file gets a layout from its own lengths, since a file with fewer samples can have
    // different segments from the first.
    if (!dwErr)
        dwErr = dwComputeLayout(aqwLen, oEntry.oLayout);
    if (dwErr)
        return dwErr;
    for (uint32_t k = 0; k < dwGetNumCards(); ++k) {
        vAddWritePosition(k, 0, aqwLen[k]);
        vAddWritePosition(k, 1, aqwABA[k]);
    }
    vAddDataSize(oHead.oInfo.DataSize);
    // The name reference taken from entry 0 must not be used after this call, because adding an
    // entry can move the vector's contents. From now on dwLast() refers to this file, and stamps
    // and comments are read from it.
    m_oSplits.push_back(std::move(oEntry));
    return 0;
}
