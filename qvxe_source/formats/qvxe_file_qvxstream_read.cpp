// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileQVXStream: reading. Opening an existing stream file (headers,
// channel headers, block and comment tables), the following files of a
// split set, and the reads of raw data, slow data, timestamp and comment
// blocks and of the stored preview. The same reads serve a file this
// object is writing: its block lists are kept as it writes.
//
// Everything taken from a file is checked before use: counts against
// their limits, table and block offsets against the file's regions and
// DataSize, block headers against the list entry they were found by.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_file_qvxstream_util.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_preview.h"
#include "qvxe_preview_set.h"
#include "qvxe_qvx_layout.h"
#include "qvxe_raw_take.h"
#include "qvxe_records.h"

namespace {

using namespace qvxstream_util;

// The reader steps through a table in chunks of this size and carries no part of a record over, so
// the size must stay a multiple of both kRecordBytes and the 512-byte sector.
constexpr uint64_t kTableChunk = 1u << 20;
constexpr uint32_t kRecordBytes = sizeof(ST_QVXE_STREAMTABLERECORD);
// Largest comment text accepted. dwReadComment refuses a bigger block before copying, so its
// buffer and the cache block can both have exactly this size.
constexpr uint32_t kCommentBytes = 1024;

bool bSector(uint64_t qw)
{
    // Tests the low nine bits: 1536 passes, 1537 does not. Zero passes as well, so callers that
    // use 0 for "no table" or "end of list" have to sort it out themselves.
    return (qw & 511) == 0;
}

// Bytes per sample line of a raw data or slow-data block from the type
// word's code (low byte) and channel count (second byte); 0 for codes
// this engine cannot sort.
uint32_t dwBytesPerSample(uint32_t dwType)
{
    // Example: type 0x0212 has code 18 and two channels, which gives 4 bytes per line. A channel
    // count of zero gives 0 for the multiplexed codes, and callers then treat the block like one
    // of an unknown code.
    const uint32_t g = dwType & 0xFF;
    const uint32_t k = (dwType >> 8) & 0xFF;
    switch (g) {
    // Packed codes report one byte although a byte holds several lines. The 1 only marks them as
    // usable; their real sample count comes from qwDataSamples.
    case 1: case 2: case 3: case 4: return 1;
    case 5: return 2;
    case 6: return 4;
    case 7: return 8;
    case 17: case 24: return k;
    case 18: case 19: case 20: case 23: case 25: return 2 * k;
    case 21: return 8 * k;
    case 22: return 4 * k;
    default: return 0;
    }
}

// Samples of a data block of dwSize bytes: packed digital codes hold
// several lines per byte.
uint64_t qwDataSamples(uint32_t dwType, uint32_t dwSize, uint32_t dwBytes)
{
    // Example for 512 bytes: code 1 gives 4096 samples, code 3 gives 1024, and a code with 4 bytes
    // per line gives 128.
    switch (dwType & 0xFF) {
    // Widened before multiplying, because a 32-bit product would wrap from 512 MiB of data on.
    case 1: return uint64_t(dwSize) * 8;
    case 2: return uint64_t(dwSize) * 4;
    case 3: return uint64_t(dwSize) * 2;
    case 4: return dwSize;
    // A trailing part of a line is not counted: 1000 bytes at 12 per line are 83 samples. The test
    // on dwBytes keeps unknown codes from dividing by zero.
    default: return dwBytes ? dwSize / dwBytes : 0;
    }
}

// Multibyte text field of a channel header into a wide field of nChars
// (terminated; cut at the first byte sequence that does not convert).
void vFromMultibyte(wchar_t* pwcOut, size_t nChars, const char* pcField, size_t nBytes)
{
    // Clearing the whole field supplies the terminator, since the loop stops one character short
    // of nChars.
    std::memset(pwcOut, 0, nChars * sizeof(wchar_t));
    std::mbstate_t oState{};
    size_t nOut = 0, nAt = 0;
    while (nAt < nBytes && nOut + 1 < nChars) {
        wchar_t wc;
        // Converts by the character encoding of the current C locale, so the same bytes can give
        // different text, or end earlier, under another locale.
        const size_t nLen = std::mbrtowc(&wc, pcField + nAt, nBytes - nAt, &oState);
        // 0 is the terminating null, -1 an invalid sequence and -2 one cut off by the end of the
        // field. What was converted before stays in the output.
        if (nLen == 0 || nLen == static_cast<size_t>(-1) || nLen == static_cast<size_t>(-2))
            break;
        pwcOut[nOut++] = wc;
        nAt += nLen;
    }
}

// Page-aligned zero-filled buffer for direct reads, freed with its scope.
class AlignedBuffer {
public:
    // The length is kept beside the pointer because vFreeMem needs it again. An allocation failure
    // shows only through operator bool, so callers test the buffer before using pb().
    explicit AlignedBuffer(uint64_t qwLen) : m_qwLen(qwLen), m_pv(pvAllocMem(qwLen)) {}
    ~AlignedBuffer() { vFreeMem(m_pv, m_qwLen); }
    // Copying is ruled out because two objects would free the same memory.
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    uint8_t* pb() const { return static_cast<uint8_t*>(m_pv); }
    explicit operator bool() const { return m_pv != nullptr; }

private:
    uint64_t m_qwLen;
    void* m_pv;
};

}  // namespace

// ---- a header as read ----

struct QVXEFileQVXStream::ReadHeader {
    // Has no initialiser: it holds meaningful values only after dwReadFileHeader has copied the
    // sector into it.
    ST_QVXE_STREAMHEADER oRaw;
    // Real size of the file on disk. It must be set before dwCheckHeader runs, which measures
    // DataSize and the header area against it.
    uint64_t qwFileSize = 0;
    uint64_t qwDataStart = 0;  // behind the preview area
    // Every table of the file in the order of the format (data, timestamp
    // and slow-data tables of each card, then the comment tables), with the
    // offset at which the next one begins (DataSize for the last).
    struct Table {
        // Kinds 0 to 2 also serve as the second index of the block lists in dwReadTables, so their
        // numbering has to match the order of those lists.
        uint32_t dwKind;  // 0 data, 1 timestamps, 2 slow data, 3 comments
        uint32_t dwCard;  // card, or channel key of a comment table
        // A table occupies qwStart up to, but not including, qwEnd. The two are equal when the
        // next table begins at the same place, and the table is then read as empty.
        uint64_t qwStart, qwEnd;
    };
    std::vector<Table> oTables;
};

// Validates the raw header against itself and the file size, then builds oTables from it. The
// later reads rely on the limits established here and do not repeat them, so no table may be read
// from a header that did not return 0.
uint32_t QVXEFileQVXStream::dwCheckHeader(ReadHeader& roHeader)
{
    const ST_QVXE_STREAMHEADER& h = roHeader.oRaw;
    // Checked ahead of everything else, so that a file of another kind is reported as unknown and
    // not as one with bad channel counts.
    if (h.FileVersion <= 999999)
        return QVXE_ERR_UNKNOWN_FILE_TYPE;
    const uint32_t A = h.NumAChannels, D = h.NumDChannels, N = h.NumCards;
    // The card limit has to hold before the loops below index the per-card masks and table offsets
    // with it.
    if (N < 1 || N > QVXEFileVirt::kMaxCards || A > QVXEFileVirt::kMaxAnalog ||
        D > QVXEFileVirt::kMaxDigital)
        return QVXE_ERR_CHANNEL_COUNT;
    // The cards own consecutive runs of channels in card order: the
    // channel headers of a card follow one another.
    uint32_t dwNextA = 0, dwNextD = 0;
    // Example: card 0 with bits 0 and 1 and card 1 with bits 2 and 3 pass. A card 0 with bits 0
    // and 2 fails at bit 1. As exactly as many bits are tested as the mask holds, no further bit
    // can be set elsewhere. The comparison with A or D comes first and bounds the bit index.
    for (uint32_t c = 0; c < N; ++c) {
        const uint32_t a = dwPopCount(h.adwAMask[c], 8), d = dwPopCount(h.adwDMask[c], 32);
        for (uint32_t i = 0; i < a; ++i)
            if (dwNextA + i >= A || !bBit(h.adwAMask[c], dwNextA + i))
                return QVXE_ERR_CHANNEL_COUNT;
        for (uint32_t i = 0; i < d; ++i)
            if (dwNextD + i >= D || !bBit(h.adwDMask[c], dwNextD + i))
                return QVXE_ERR_CHANNEL_COUNT;
        dwNextA += a;
        dwNextD += d;
    }
    // The block length later becomes the per-channel size of the cache blocks in dwLoadBlock, so
    // zero is refused here.
    if (h.BlockLen == 0)
        return QVXE_ERR_FILE_GENERAL;
    roHeader.qwDataStart = qwStreamDataStart(A, D);
    const uint64_t qwDataSize = h.DataSize;
    // A file shorter than its headers, or than the used size it claims, counts as cut off. It gets
    // the end-of-file error, unlike the contradictions in the header that follow.
    if (roHeader.qwFileSize < roHeader.qwDataStart || qwDataSize > roHeader.qwFileSize)
        return QVXE_ERR_END_OF_FILE;
    // The used part has to include at least all headers and the preview area, since blocks and
    // tables come behind them.
    if (qwDataSize < roHeader.qwDataStart)
        return QVXE_ERR_FILE_GENERAL;
    // Bounds the loop over aoCommentTables below, which would otherwise run beyond the array in
    // the header.
    if (h.dwNumCommentTables > QVXE_QVXS_MAX_COMMENT_TABLES)
        return QVXE_ERR_FILE_GENERAL;

    roHeader.oTables.clear();
    // Appends one table if its offset is plausible. True also covers a table that is absent, so
    // the callers see false only for a damaged header.
    auto bAdd = [&](uint32_t dwKind, uint32_t dwCard, uint64_t qwAt) {
        // 0: the table was never written (a file that was not finished).
        if (qwAt == 0)
            return true;
        if (qwAt < roHeader.qwDataStart || qwAt >= qwDataSize || !bSector(qwAt))
            return false;
        // Tables must come in non-descending order of offset. That makes the first entry the
        // lowest one, which dwReadBlockTable uses as the end of the block area. Equal offsets are
        // accepted.
        if (!roHeader.oTables.empty() && qwAt < roHeader.oTables.back().qwStart)
            return false;
        // DataSize is a provisional end. It stays for the last table only; the loop at the end of
        // the method sets the others.
        roHeader.oTables.push_back({dwKind, dwCard, qwAt, qwDataSize});
        return true;
    };
    bool bGood = true;
    for (uint32_t c = 0; c < N && bGood; ++c) {
        const uint64_t qwAt = h.aqwDataTable[c];
        bGood = bAdd(0, c, qwAt);
    }
    for (uint32_t c = 0; c < N && bGood; ++c) {
        const uint64_t qwAt = h.aqwTimestampTable[c];
        bGood = bAdd(1, c, qwAt);
    }
    for (uint32_t c = 0; c < N && bGood; ++c) {
        const uint64_t qwAt = h.aqwABATable[c];
        bGood = bAdd(2, c, qwAt);
    }
    // Signed and wider than the key, so that -1 lets key 0 pass as the first one. Requiring each
    // key to exceed the last also excludes duplicates.
    int64_t llLastKey = -1;
    for (uint32_t i = 0; i < h.dwNumCommentTables && bGood; ++i) {
        const uint32_t dwKey = h.aoCommentTables[i].dwKey;
        const uint64_t qwAt = h.aoCommentTables[i].qwOffset;
        // Unlike a block table, a listed comment table may not have offset 0. bAdd stands last in
        // the condition, so a bad key adds no table.
        bGood = int64_t(dwKey) > llLastKey && uint64_t(dwKey) < uint64_t(A) + D && qwAt != 0 &&
                bAdd(3, dwKey, qwAt);
        llLastKey = dwKey;
    }
    if (!bGood)
        return QVXE_ERR_FILE_GENERAL;
    // Example: starts 8192, 8192 and 9216 get the ends 8192, 9216 and DataSize, which leaves the
    // first table empty. Writing i + 1 < size() keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < roHeader.oTables.size(); ++i)
        roHeader.oTables[i].qwEnd = roHeader.oTables[i + 1].qwStart;
    return 0;
}

// ---- transfers ----

uint32_t QVXEFileQVXStream::dwReadAt(uint64_t qwHandle, void* pvBuf, uint64_t qwLen, uint64_t qwOffset)
{
    // Files of a set can be closed while their entries remain, so the handle is tested before each
    // transfer.
    if (!qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // This path delivers what it could read and a byte count. Less than asked for is turned into
    // an error, because callers take 0 to mean a completely filled buffer.
    if (bUsesAsyncIO()) {
        uint64_t qwDone = 0;
        const uint32_t dwErr = dwReadSync(qwHandle, pvBuf, qwLen, qwOffset, &qwDone);
        return dwErr ? dwErr : (qwDone < qwLen ? QVXE_ERR_END_OF_FILE : 0);
    }
    // Every read places the position itself; writers set theirs again.
    uint32_t dwErr = dwFileSeek(qwHandle, qwOffset);
    uint64_t qwDone = 0;
    // A read may deliver less than asked. If 4096 bytes are wanted and 1024 arrive, the next pass
    // asks for 3072 behind them, and the file position has already moved on by itself.
    while (!dwErr && qwDone < qwLen) {
        int64_t llRead = 0;
        dwErr = dwFileRead(qwHandle, static_cast<uint8_t*>(pvBuf) + qwDone, qwLen - qwDone, &llRead);
        if (!dwErr)
            qwDone += static_cast<uint64_t>(llRead);
    }
    return dwErr;
}

// The only way a header enters the object's reads: size, raw bytes and check in one go. roOut is
// usable only if 0 is returned.
uint32_t QVXEFileQVXStream::dwReadFileHeader(uint64_t qwHandle, ReadHeader& roOut)
{
    AlignedBuffer oBuf(kFileHeaderSize);
    if (!oBuf)
        return QVXE_ERR_OUT_OF_MEMORY;
    // The size is needed first, as dwCheckHeader compares the header's claims with it.
    uint32_t dwErr = dwFileGetSize(qwHandle, &roOut.qwFileSize);
    if (!dwErr)
        dwErr = dwReadAt(qwHandle, oBuf.pb(), kFileHeaderSize, 0);
    if (dwErr)
        return dwErr;
    std::memcpy(&roOut.oRaw, oBuf.pb(), sizeof(roOut.oRaw));
    return dwCheckHeader(roOut);
}

// Turns one stored channel header into the record used in memory. Text is converted to wide
// characters; the numbers are taken over as they are, including 64-bit values split into high and
// low words, which callers join with qwJoinHL.
uint32_t QVXEFileQVXStream::dwReadChannelHeader(uint64_t qwHandle, uint64_t qwOffset, ST_QVXE_CHINFO* poRec)
{
    AlignedBuffer oBuf(kChannelHeaderSize);
    if (!oBuf)
        return QVXE_ERR_OUT_OF_MEMORY;
    const uint32_t dwErr = dwReadAt(qwHandle, oBuf.pb(), kChannelHeaderSize, qwOffset);
    if (dwErr)
        return dwErr;
    // Copied out of the sector buffer instead of being accessed through a cast pointer, which
    // avoids any question of alignment or aliasing.
    ST_QVXE_STREAMCHANNEL oIn;
    std::memcpy(&oIn, oBuf.pb(), sizeof(oIn));
    // Fields that the stored header does not supply read as zero afterwards.
    std::memset(poRec, 0, sizeof(*poRec));
    // The sizes count the terminator, so a name keeps at most 31 characters and a unit at most
    // four.
    vFromMultibyte(poRec->Name, 32, oIn.Name, sizeof(oIn.Name));
    vFromMultibyte(poRec->SourceName, 16, oIn.SourceName, sizeof(oIn.SourceName));
    vFromMultibyte(poRec->XUnit, 5, oIn.XUnit, sizeof(oIn.XUnit));
    vFromMultibyte(poRec->YUnit, 5, oIn.YUnit, sizeof(oIn.YUnit));
    vFromMultibyte(poRec->Description, 512, oIn.Description, sizeof(oIn.Description));
    poRec->CardIdx = oIn.CardIdx;
    poRec->LenH = oIn.LenH;
    poRec->LenL = oIn.LenL;
    poRec->PostH = oIn.PostH;
    poRec->PostL = oIn.PostL;
    poRec->Samplerate = oIn.Samplerate;
    poRec->XStart = oIn.XStart;
    poRec->XEnd = oIn.XEnd;
    poRec->MinRange = oIn.MinRange;
    poRec->MaxRange = oIn.MaxRange;
    poRec->OrigMinRange = oIn.OrigMinRange;
    poRec->OrigMaxRange = oIn.OrigMaxRange;
    poRec->TrigPosH = oIn.TrigPosH;
    poRec->TrigPosL = oIn.TrigPosL;
    poRec->TrigDelayH = oIn.TrigDelayH;
    poRec->TrigDelayL = oIn.TrigDelayL;
    poRec->XOffset = oIn.XOffset;
    poRec->Resolution = oIn.Resolution;
    poRec->Flags = oIn.Flags;
    poRec->SegmentH = oIn.SegmentH;
    poRec->SegmentL = oIn.SegmentL;
    poRec->FFTRefLevel = oIn.FFTRefLevel;
    poRec->FFTPeakIdx = oIn.FFTPeakIdx;
    poRec->FFTFactor = oIn.FFTFactor;
    poRec->OffsetH = oIn.OffsetH;
    poRec->OffsetL = oIn.OffsetL;
    poRec->ABADivider = oIn.ABADivider;
    poRec->Pretrigger = oIn.Pretrigger;
    poRec->SlowABALenH = oIn.SlowABALenH;
    poRec->SlowABALenL = oIn.SlowABALenL;
    poRec->MaxADCValue = oIn.MaxADCValue;
    poRec->UserOffset = oIn.UserOffset;
    poRec->TSRefClock = oIn.TSRefClock;
    poRec->OversamplingFactor = oIn.OversamplingFactor;
    poRec->TSSamplerate = oIn.TSSamplerate;
    poRec->ID = oIn.ID;
    poRec->GateLengthAlignment = oIn.GateLengthAlignment;
    return 0;
}

// Reads all tables of one file into the caller's lists, tagging each entry with dwSplit. After an
// error the lists may be partly filled; callers therefore pass local ones and move them into the
// object only on success.
uint32_t QVXEFileQVXStream::dwReadTables(
    uint64_t qwHandle, uint32_t dwSplit, const ReadHeader& roHeader,
    std::array<std::array<std::vector<BlockEntry>, 3>, kMaxCards>& roLists,
    std::map<uint32_t, std::vector<BlockEntry>>& roComments)
{
    // One buffer serves all tables in turn, since each table's records are copied out before the
    // next is read.
    AlignedBuffer oBuf(kTableChunk);
    if (!oBuf)
        return QVXE_ERR_OUT_OF_MEMORY;
    // The header lists the block tables first, the comment tables last.
    for (size_t n = 0; n < roHeader.oTables.size(); ++n) {
        const ReadHeader::Table& roTable = roHeader.oTables[n];
        if (roTable.dwKind == 3)
            continue;
        // The kind selects the list directly. Comment tables were skipped above because their
        // dwCard is a channel key and would be a wrong index here.
        const uint32_t dwErr =
            dwReadBlockTable(qwHandle, dwSplit, roHeader, n, oBuf.pb(), roLists[roTable.dwCard][roTable.dwKind]);
        if (dwErr)
            return dwErr;
    }
    return dwReadCommentTables(qwHandle, dwSplit, roHeader, oBuf.pb(), roComments);
}

// Kept apart from dwReadTables so that dwCatchUpLocked can read the comment tables alone while the
// lists of data blocks stay as they are.
uint32_t QVXEFileQVXStream::dwReadCommentTables(uint64_t qwHandle, uint32_t dwSplit, const ReadHeader& roHeader,
                                                uint8_t* pbBuf,
                                                std::map<uint32_t, std::vector<BlockEntry>>& roComments)
{
    for (size_t n = 0; n < roHeader.oTables.size(); ++n) {
        const ReadHeader::Table& roTable = roHeader.oTables[n];
        if (roTable.dwKind != 3)
            continue;
        // The subscript creates the key's list even if its table turns out to be empty, so a key
        // in the map does not prove that there is a comment.
        const uint32_t dwErr = dwReadBlockTable(qwHandle, dwSplit, roHeader, n, pbBuf, roComments[roTable.dwCard]);
        if (dwErr)
            return dwErr;
    }
    return 0;
}

// Appends the entries of one table to roOut, up to the first record with offset 0 or the end of
// the table's range, whichever comes first.
uint32_t QVXEFileQVXStream::dwReadBlockTable(uint64_t qwHandle, uint32_t dwSplit, const ReadHeader& roHeader,
                                             size_t nTable, uint8_t* pbBuf, std::vector<BlockEntry>& roOut)
{
    const ReadHeader::Table& roTable = roHeader.oTables[nTable];
    const uint64_t qwDataStart = roHeader.qwDataStart;
    // dwCheckHeader put the tables in ascending order, so the first one marks where the block area
    // ends. The list cannot be empty, as nTable is an index into it.
    const uint64_t qwBlocksEnd = roHeader.oTables.front().qwStart;
    bool bFirst = true;
    for (uint64_t qwAt = roTable.qwStart; qwAt < roTable.qwEnd;) {
        const uint64_t qwLen = std::min(kTableChunk, roTable.qwEnd - qwAt);
        // The transfer covers whole sectors and can therefore reach past the table's end. Only the
        // first qwLen bytes of it are evaluated below.
        const uint32_t dwErr = dwReadAt(qwHandle, pbBuf, qwRoundSector(qwLen), qwAt);
        if (dwErr)
            return dwErr;
        // A remainder shorter than a record at the end of the range is ignored.
        for (uint64_t r = 0; r + kRecordBytes <= qwLen; r += kRecordBytes) {
            ST_QVXE_STREAMTABLERECORD oRec;
            std::memcpy(&oRec, pbBuf + r, sizeof(oRec));
            if (roTable.dwKind == 3 && bFirst) {
                // (channel key, count): must name this table's channel.
                bFirst = false;
                // In this first record the offset field holds the count, so it must not go through
                // the end and range tests below. The count itself is not used: the list runs to
                // its end record.
                if (oRec.qwPosition != roTable.dwCard)
                    return QVXE_ERR_FILE_GENERAL;
                continue;
            }
            bFirst = false;
            if (oRec.qwOffset == 0)
                return 0;
            // A block lies in the data area, ahead of the tables, behind
            // its own 512-byte header.
            if (oRec.qwOffset < qwDataStart || !bSector(oRec.qwOffset) ||
                oRec.qwOffset + QVXE_RAWBLOCK_HEADER_SIZE > qwBlocksEnd)
                return QVXE_ERR_FILE_GENERAL;
            // The split number is stored with each entry because offsets are only unique within
            // one file; dwSelectSplitFile uses it to pick the file.
            roOut.push_back(BlockEntry{oRec.qwPosition, oRec.qwOffset, dwSplit, 0, 0});
        }
        qwAt += qwLen;
    }
    return 0;
}

// Makes the table offsets of this header the ones the object works with. It only stores them; the
// block lists are filled separately by its callers.
void QVXEFileQVXStream::vTakeTablePositions(const ReadHeader& roHeader)
{
    // The tables of the last file of the set are the ones a comment
    // written now replaces.
    for (uint32_t c = 0; c < kMaxCards; ++c) {
        // Cards the file does not have get 0, so that no offset of an earlier header survives in
        // their lists.
        const bool bCard = c < roHeader.oRaw.NumCards;
        m_aaoLists[c][kKindData].qwTablePos = bCard ? roHeader.oRaw.aqwDataTable[c] : 0;
        m_aaoLists[c][kKindTimestamps].qwTablePos = bCard ? roHeader.oRaw.aqwTimestampTable[c] : 0;
        m_aaoLists[c][kKindABA].qwTablePos = bCard ? roHeader.oRaw.aqwABATable[c] : 0;
    }
    // Emptied first, because a key that this header no longer lists would keep its old offset.
    m_oCommentTablePos.clear();
    for (uint32_t i = 0; i < roHeader.oRaw.dwNumCommentTables; ++i)
        m_oCommentTablePos[roHeader.oRaw.aoCommentTables[i].dwKey] = roHeader.oRaw.aoCommentTables[i].qwOffset;
    // The lowest table offset, or 0 without tables. dwCatchUpLocked compares it with a freshly
    // read header to notice changes.
    m_qwTablesAt = roHeader.oTables.empty() ? 0 : roHeader.oTables.front().qwStart;
    m_bTablesAtEnd = m_qwTablesAt != 0;
}

// Brings the comment lists up to date with the file on disk. It takes no lock, so the caller must
// hold the file mutex, which guards the lists and handles it uses. Data, timestamp and slow-data
// lists are left alone.
uint32_t QVXEFileQVXStream::dwCatchUpLocked()
{
    const uint64_t qwHandle = m_oSplits[m_dwCurrentSplit].qwHandle;
    ReadHeader oHeader;
    uint32_t dwErr = dwReadFileHeader(qwHandle, oHeader);
    if (dwErr)
        return dwErr;
    // Every table update moves the tables behind the file's end: tables
    // where this object put or found them are the ones it knows.
    const uint64_t qwTables = oHeader.oTables.empty() ? 0 : oHeader.oTables.front().qwStart;
    // Both values have to match before the reading is skipped. After a change, both are stored
    // further down, so the next call returns here again.
    if (qwTables == m_qwTablesAt && uint64_t(oHeader.oRaw.DataSize) == uint64_t(m_poFileInfo->DataSize))
        return 0;
    // Collected apart from m_oComments, so that a failed read leaves the known comments untouched.
    std::map<uint32_t, std::vector<BlockEntry>> oComments;
    {
        AlignedBuffer oBuf(kTableChunk);
        if (!oBuf)
            return QVXE_ERR_OUT_OF_MEMORY;
        dwErr = dwReadCommentTables(qwHandle, m_dwCurrentSplit, oHeader, oBuf.pb(), oComments);
    }
    if (dwErr)
        return dwErr;
    if (bLog())
        vLogMessage(0, "%s - the file was changed through another handle, its comment tables are read again\n",
                    "dwWriteComment");
    // Only entries of the current file are exchanged. With blocks of files 0, 0, 1 and 1 and file
    // 1 current, the first two stay and the newly read ones of file 1 go behind them.
    for (auto it = m_oComments.begin(); it != m_oComments.end();) {
        std::vector<BlockEntry>& roBlocks = it->second.oBlocks;
        roBlocks.erase(std::remove_if(roBlocks.begin(), roBlocks.end(),
                                      [this](const BlockEntry& ro) { return ro.dwSplit == m_dwCurrentSplit; }),
                       roBlocks.end());
        const auto itNew = oComments.find(it->first);
        if (itNew != oComments.end())
            roBlocks.insert(roBlocks.end(), itNew->second.begin(), itNew->second.end());
        it->second.qwCount = roBlocks.size();
        // A list left without blocks is removed. erase returns the next element, as the old
        // iterator is no longer valid after it.
        it = roBlocks.empty() ? m_oComments.erase(it) : std::next(it);
    }
    // The first loop visited only keys already known. This one adds the channels that received
    // their first comment through the other handle.
    for (auto& roPair : oComments) {
        if (m_oComments.count(roPair.first) || roPair.second.empty())
            continue;
        CommentList& roList = m_oComments[roPair.first];
        roList.oBlocks = std::move(roPair.second);
        roList.qwCount = roList.oBlocks.size();
    }
    vTakeTablePositions(oHeader);
    m_poFileInfo->DataSize = oHeader.oRaw.DataSize;
    SplitEntry& roSplit = m_oSplits[m_dwCurrentSplit];
    // The header record is packed: take its size by value, never by reference.
    const uint64_t qwDataSize = oHeader.oRaw.DataSize;
    // dwReadBlockHeader refuses blocks that reach past this end, so it has to grow with the file
    // or the new comments could not be read. It is never lowered.
    if (roSplit.bRead)
        roSplit.qwDataEnd = std::max(roSplit.qwDataEnd, qwDataSize);
    return 0;
}

// ---- open ----

uint32_t QVXEFileQVXStream::dwOpenForRead()
{
    uint64_t qwHandle = 0;
    bool bReadOnly = false;
    {
        // The lock ends with this block, before dwPrepareRead is called. That method takes the
        // same mutex, and locking a std::mutex twice in one thread is not allowed.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        m_bSimulated = false;
        m_bAsyncWrites = false;
        // A file opened for reading goes through the page cache: the kernel
        // reads ahead of a sequential reader several requests deep, where a
        // direct read would wait for the disk block by block, and a file
        // still cached from its recording or an earlier read comes from
        // memory. The files this object writes keep direct I/O, so that an
        // acquisition's data stays off the page cache.
        m_dwDirectFlag = 0;
        const wchar_t* pwszName = m_wsFileName.c_str();
        uint32_t dwErr = dwFileOpen(pwszName, QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwHandle);
        // Only these two errors lead to a second attempt without write access; any other, such as
        // a missing file, is returned at once.
        if (dwErr == QVXE_ERR_WRITE_PROTECTED || dwErr == QVXE_ERR_FILE_IN_USE) {
            bReadOnly = true;
            dwErr = dwFileOpen(pwszName, QVXE_FOPEN_READ | m_dwDirectFlag, &qwHandle);
        }
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
            return dwErr;
        }
        // Replaces whatever set was loaded before by a single entry. Its starts, end and flags are
        // filled in by dwPrepareRead.
        m_oSplits.assign(1, SplitEntry());
        m_oSplits[0].qwHandle = qwHandle;
        m_oSplits[0].wsName = m_wsFileName;
        m_dwCurrentSplit = 0;
        m_bFilesClosed = false;
        m_dwPending = 0;
        vSetPath(m_wsFileName);
        vSetReadOnly(bReadOnly);
        vSetAsyncIO(false);
    }
    const uint32_t dwErr = dwPrepareRead();
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
    return dwErr;
}

// Builds the object's state from the opened file in stages: header and tables into local
// variables, then the base classes and channel records, then the members under the lock, and last
// a test of the sample counts. Only when all that succeeds is the file marked complete.
uint32_t QVXEFileQVXStream::dwPrepareRead()
{
    ReadHeader oHeader;
    std::array<std::array<std::vector<BlockEntry>, 3>, kMaxCards> aaoLists;
    std::map<uint32_t, std::vector<BlockEntry>> oComments;
    uint32_t dwErr;
    {
        // Held for the reads only and released before the base classes are called, then taken
        // again for the stages that touch the handle or the lists.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        const uint64_t qwHandle = m_oSplits[0].qwHandle;
        dwErr = dwReadFileHeader(qwHandle, oHeader);
        if (!dwErr)
            dwErr = dwReadTables(qwHandle, 0, oHeader, aaoLists, oComments);
    }
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
        return dwErr;
    }
    const ST_QVXE_STREAMHEADER& h = oHeader.oRaw;
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    std::memcpy(oInfo.Reserved, h.Reserved, sizeof(oInfo.Reserved));
    oInfo.NumAChannels = h.NumAChannels;
    oInfo.NumDChannels = h.NumDChannels;
    oInfo.FileVersion = h.FileVersion;
    oInfo.DataSize = h.DataSize;
    oInfo.StoreDate = h.StoreDate;
    oInfo.StoreTime = h.StoreTime;
    // Whether the file can be written was decided in dwOpenForRead by how it could be opened, so
    // the stored flag is dropped.
    oInfo.FileFlags = h.FileFlags & ~QVXE_FILEFLAG_READONLY;
    oInfo.BlockLen = h.BlockLen;
    dwErr = QVXEFileOnDisk::dwPrepareFile(false, &oInfo, h.NumCards);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
        return dwErr;
    }

    // The channel headers, card by card; the file base takes them.
    uint64_t aqwData[kMaxCards] = {}, aqwSlow[kMaxCards] = {};
    // Three starts for each card: index 0 for data, 1 for slow data, 2 stays zero. This differs
    // from the numbering of the block kinds, so dwFindBlock translates between them.
    std::vector<std::array<uint64_t, 3>> oStarts(h.NumCards, {0, 0, 0});
    // Count the channels of the cards already handled. dwCheckHeader has ensured that the channels
    // of the cards follow one another, so these are the card's first channel numbers.
    uint32_t dwFirstA = 0, dwFirstD = 0;
    for (uint32_t c = 0; c < h.NumCards && !dwErr; ++c) {
        const uint32_t a = dwPopCount(h.adwAMask[c], 8), d = dwPopCount(h.adwDMask[c], 32);
        std::vector<ST_QVXE_CHINFO> oA(a), oD(d);
        {
            std::lock_guard<std::mutex> oGuard(oFileMutex());
            const uint64_t qwHandle = m_oSplits[0].qwHandle;
            // Headers lie one after another behind the file header, analog channels first.
            for (uint32_t i = 0; i < a && !dwErr; ++i)
                dwErr = dwReadChannelHeader(qwHandle, kFileHeaderSize + uint64_t(kChannelHeaderSize) * (dwFirstA + i),
                                            &oA[i]);
            // The digital headers follow all analog ones. With 4 analog channels and 8 digital
            // ones on earlier cards, this card's first digital header is number 12, counted from
            // 0.
            for (uint32_t i = 0; i < d && !dwErr; ++i)
                dwErr = dwReadChannelHeader(
                    qwHandle, kFileHeaderSize + uint64_t(kChannelHeaderSize) * (h.NumAChannels + dwFirstD + i),
                    &oD[i]);
        }
        if (dwErr)
            break;
        // The card's numbers follow the first of its records.
        const ST_QVXE_CHINFO* poFirst = a ? &oA[0] : (d ? &oD[0] : nullptr);
        if (poFirst) {
            oStarts[c][0] = qwJoinHL(poFirst->OffsetH, poFirst->OffsetL);
            aqwData[c] = qwJoinHL(poFirst->LenH, poFirst->LenL);
            aqwSlow[c] = qwJoinHL(poFirst->SlowABALenH, poFirst->SlowABALenL);
        }
        dwErr = QVXEFileVirt::dwPrepareChannels(c, a, oA.data(), d, oD.data());
        dwFirstA += a;
        dwFirstD += d;
    }
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
        return dwErr;
    }

    // Stays locked to the end of the method, so no reader sees lists, starts and lengths that do
    // not belong together.
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    SplitEntry& roFirst = m_oSplits[0];
    roFirst.oStarts = oStarts;
    roFirst.bRead = true;
    roFirst.qwDataEnd = h.DataSize;
    roFirst.dwDate = h.StoreDate;
    roFirst.dwTime = h.StoreTime;
    // These are the flags as stored in the file. bStoredPreview consults them here because the
    // flags in memory can change later.
    roFirst.dwFlags = h.FileFlags & ~QVXE_FILEFLAG_READONLY;
    for (uint32_t c = 0; c < kMaxCards; ++c) {
        for (uint32_t k = 0; k < 3; ++k) {
            m_aaoLists[c][k].oBlocks = std::move(aaoLists[c][k]);
            m_aaoLists[c][k].qwSamplesPerBlock = 0;
        }
    }
    m_oComments.clear();
    for (auto& roPair : oComments) {
        CommentList& roList = m_oComments[roPair.first];
        // The size has to be taken before the move, which leaves the source vector without
        // dependable contents.
        roList.qwCount = roPair.second.size();
        roList.oBlocks = std::move(roPair.second);
    }
    vTakeTablePositions(oHeader);
    for (uint32_t c = 0; c < h.NumCards; ++c) {
        // The write position of a card stands for its number of samples. Read requests are
        // measured against it, and the next file of a set continues from it.
        vSetWritePosition(c, 0, aqwData[c]);
        vSetWritePosition(c, 1, aqwSlow[c]);
    }
    vRebuildMasks();
    // Where the stored previews begin. dwReadPreviewData adds the channel and array offsets to it.
    m_qwLayoutPos = qwStreamPreviewStart(h.NumAChannels, h.NumDChannels);
    m_qwPreviewSize = uint64_t(QVXE_QVX_PREVIEW_BYTES) * h.NumAChannels;
    m_qwFinishedBefore = 0;
    m_bHeaderWritten = true;
    m_bLayoutDone = true;
    m_bDirty = false;
    m_dwWriteError = 0;
    // A count the file's blocks do not hold is a damaged file: serving it
    // would hand out samples that are not there. The block of each card's
    // last sample must be in the file and hold it.
    for (uint32_t c = 0; c < h.NumCards; ++c) {
        if (aqwData[c] == 0)
            continue;
        Found oFound;
        ST_QVXE_RAWBLOCKHEADER oBlock;
        // Example: 10000 samples make 9999 the last position. If its block starts at 8192 and
        // holds 3616 bytes of 2-byte samples, that is 1808 samples, and 9999 - 8192 = 1807 just
        // fits.
        const uint64_t p = aqwData[c] - 1;
        // This lookup works on the starts and lists stored above and so cannot move ahead of them.
        // The order within the condition matters too: oBlock is filled only by a successful header
        // read, and the comparison with qwBase keeps the later subtraction from wrapping.
        bool bHeld = dwFindBlock(c, kKindData, p, oFound) == 0 && dwReadBlockHeader(oFound, &oBlock) == 0 &&
                     oBlock.qwPosition >= oFound.qwBase;
        if (bHeld) {
            const uint32_t dwBytes = dwBytesPerSample(oBlock.dwType);
            const uint64_t qwStart = oBlock.qwPosition - oFound.qwBase;
            bHeld = dwBytes != 0 && p >= qwStart &&
                    p - qwStart < qwDataSamples(oBlock.dwType, oBlock.dwDataSize, dwBytes);
        }
        if (!bHeld) {
            if (bLog())
                vLogMessage(0, "%s - card %u claims %llu samples the file does not hold\n", "dwPrepareFile", c,
                            static_cast<unsigned long long>(aqwData[c]));
            return QVXE_ERR_END_OF_FILE;
        }
    }
    // Every card's preview is what the file holds; nothing more comes.
    {
        // Taken while the file mutex is held. Code that needs both has to use the same order, or
        // two threads could block each other.
        std::lock_guard<std::mutex> oDone(m_oDoneMutex);
        // One bit per card: three cards give 7.
        m_awDoneMask[0] = static_cast<uint16_t>((1u << h.NumCards) - 1);
    }
    vSetComplete(true);
    return 0;
}

// ---- split sets ----

uint32_t QVXEFileQVXStream::dwOpenNextSplitFile()
{
    // Refused while this object is writing, as its own list of split files is then extended by the
    // writer.
    if (bCreating())
        return QVXE_ERR_NOT_IMPLEMENTED;
    // Covers the whole method, because the new file's number, its starts and the appended lists
    // all depend on the set staying as it is.
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (m_bFilesClosed || m_oSplits.empty())
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // The opened file is part s of its set when five digits follow the
    // last "_" of its name; the next is part s + the files loaded so far.
    const std::wstring& rws = m_oSplits[0].wsName;
    const size_t nSlash = rws.find_last_of(L'/');
    const size_t nName = nSlash == std::wstring::npos ? 0 : nSlash + 1;
    size_t nExt = rws.find_last_of(L'.');
    // A dot found in a directory name is no extension. The name then ends at the end of the
    // string.
    if (nExt == std::wstring::npos || nExt < nName)
        nExt = rws.size();
    // The comparison with nName also protects nExt - 1, which would wrap for an empty name.
    const size_t nUnder = nExt > nName ? rws.rfind(L'_', nExt - 1) : std::wstring::npos;
    uint64_t s = 0;
    size_t nBase = nExt;
    // Exactly five characters are required. "rec_last" has four and counts as a plain name without
    // a part number, while "rec_final" has five and is refused in the loop for not being digits.
    if (nUnder != std::wstring::npos && nUnder >= nName && nExt - nUnder - 1 == 5) {
        for (size_t i = nUnder + 1; i < nExt; ++i) {
            if (rws[i] < L'0' || rws[i] > L'9') {
                if (bLog())
                    vLogMessage(0, "%s - no part number in the file name\n", "dwOpenNextSplitFile");
                return QVXE_ERR_INVALID_CUT;
            }
            s = s * 10 + static_cast<uint64_t>(rws[i] - L'0');
        }
        nBase = nUnder;
    }
    // With "rec_00003" opened and nothing added yet, the next part is 4; after one more file it is
    // 5. A name without a number counts as part 0, so its successor ends in "_00001".
    const uint64_t qwPart = s + m_oSplits.size();
    if (qwPart > kMaxSplitFiles)
        return QVXE_ERR_SPLIT_FILES_EXCEEDED;
    wchar_t awcPart[16];
    std::swprintf(awcPart, 16, L"_%05u", static_cast<uint32_t>(qwPart));
    // The part number goes between base name and extension. A number the opened name already had
    // is left out by nBase and thus replaced.
    const std::wstring wsNext = rws.substr(0, nBase) + awcPart + rws.substr(nExt);

    uint64_t qwHandle = 0;
    uint32_t dwErr = dwFileOpen(wsNext.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwHandle);
    if (dwErr == QVXE_ERR_WRITE_PROTECTED || dwErr == QVXE_ERR_FILE_IN_USE)
        dwErr = dwFileOpen(wsNext.c_str(), QVXE_FOPEN_READ, &qwHandle);
    // A missing next file ends here with the open error and leaves the object as it was, so a
    // caller can go on loading until the call fails.
    if (dwErr)
        return dwErr;
    // The index the new entry will get. The block entries read below already carry it, so nothing
    // may be added to m_oSplits before the push_back.
    const uint32_t dwSplit = static_cast<uint32_t>(m_oSplits.size());
    const uint32_t dwCards = dwGetNumCards();
    ReadHeader oHeader;
    std::array<std::array<std::vector<BlockEntry>, 3>, kMaxCards> aaoLists;
    std::map<uint32_t, std::vector<BlockEntry>> oComments;
    SplitEntry oEntry;
    oEntry.wsName = wsNext;
    oEntry.oStarts.resize(dwCards, {0, 0, 0});
    uint64_t aqwData[kMaxCards] = {}, aqwSlow[kMaxCards] = {};
    dwErr = dwReadFileHeader(qwHandle, oHeader);
    // Bound even if the header could not be read, so each use below first checks dwErr.
    const ST_QVXE_STREAMHEADER& h = oHeader.oRaw;
    // A file of the same recording: the same cards and channels.
    if (!dwErr && (h.NumCards != dwCards || h.NumAChannels != m_poFileInfo->NumAChannels ||
                   h.NumDChannels != m_poFileInfo->NumDChannels || h.BlockLen != m_poFileInfo->BlockLen))
        dwErr = QVXE_ERR_FILE_GENERAL;
    // Equal totals do not suffice: the same channels must sit on the same cards, because the new
    // blocks are appended to the lists card by card.
    for (uint32_t c = 0; c < dwCards && !dwErr; ++c)
        if (std::memcmp(h.adwAMask[c], m_aadwAMask[c], sizeof(m_aadwAMask[c])) != 0 ||
            std::memcmp(h.adwDMask[c], m_aadwDMask[c], sizeof(m_aadwDMask[c])) != 0)
            dwErr = QVXE_ERR_FILE_GENERAL;
    const SplitEntry& roFirst = m_oSplits[0];
    for (uint32_t c = 0; c < dwCards && !dwErr; ++c) {
        const uint64_t qwData = qwGetWritePosition(c, 0), qwSlow = qwGetWritePosition(c, 1);
        // The first file's start plus all samples loaded so far. If the set began at 0 and holds
        // 1000000 samples of the card, the new file must start at 1000000.
        oEntry.oStarts[c] = {roFirst.oStarts[c][0] + qwData, roFirst.oStarts[c][1] + qwSlow, 0};
        const uint32_t dwA = dwFirstChannelIdx(c, 0), dwD = dwFirstChannelIdx(c, 1);
        // Picks the header of the card's first channel, analog if there is one, as dwPrepareRead
        // does. A card without channels has no lengths to add.
        uint64_t qwPlace;
        if (dwA < m_poFileInfo->NumAChannels)
            qwPlace = dwA;
        else if (dwD < m_poFileInfo->NumDChannels)
            qwPlace = uint64_t(m_poFileInfo->NumAChannels) + dwD;
        else
            continue;
        ST_QVXE_CHINFO oRec;
        dwErr = dwReadChannelHeader(qwHandle, kFileHeaderSize + qwPlace * kChannelHeaderSize, &oRec);
        // It continues the card where the files before it ended.
        if (!dwErr && qwJoinHL(oRec.OffsetH, oRec.OffsetL) != oEntry.oStarts[c][0])
            dwErr = QVXE_ERR_FILE_GENERAL;
        aqwData[c] = qwJoinHL(oRec.LenH, oRec.LenL);
        aqwSlow[c] = qwJoinHL(oRec.SlowABALenH, oRec.SlowABALenL);
    }
    if (!dwErr)
        dwErr = dwReadTables(qwHandle, dwSplit, oHeader, aaoLists, oComments);
    // Reopened by dwSelectSplitFile when a block in it is read.
    dwFileClose(qwHandle);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwOpenNextSplitFile", dwErr);
        return dwErr;
    }
    oEntry.bRead = true;
    oEntry.qwDataEnd = h.DataSize;
    oEntry.dwDate = h.StoreDate;
    oEntry.dwTime = h.StoreTime;
    oEntry.dwFlags = h.FileFlags & ~QVXE_FILEFLAG_READONLY;
    // Adding an element can relocate the vector. The references rws and roFirst may be invalid
    // from here on and must not be used any more.
    m_oSplits.push_back(oEntry);
    for (uint32_t c = 0; c < dwCards; ++c) {
        for (uint32_t k = 0; k < 3; ++k) {
            std::vector<BlockEntry>& roTo = m_aaoLists[c][k].oBlocks;
            // dwFindBlock needs its lists in ascending order of position. Appending suits that,
            // since the new file begins where the earlier ones ended.
            roTo.insert(roTo.end(), aaoLists[c][k].begin(), aaoLists[c][k].end());
        }
        // Must come after the starts were computed from the old positions above. From now on
        // requests may reach into the new file.
        vAddWritePosition(c, 0, aqwData[c]);
        vAddWritePosition(c, 1, aqwSlow[c]);
    }
    for (auto& roPair : oComments) {
        CommentList& roList = m_oComments[roPair.first];
        roList.oBlocks.insert(roList.oBlocks.end(), roPair.second.begin(), roPair.second.end());
        roList.qwCount += roPair.second.size();
    }
    vTakeTablePositions(oHeader);
    // DataSize is the current (last) file's; the files before it count in
    // the set's total.
    {
        std::lock_guard<std::mutex> oRecord(oRecordMutex());
        // The previous file's size is added to the total before the field is overwritten with that
        // of the new one.
        m_qwFinishedBefore += m_poFileInfo->DataSize;
        m_poFileInfo->DataSize = h.DataSize;
    }
    return 0;
}

// ---- finding and reading blocks ----

uint32_t QVXEFileQVXStream::dwFindBlock(uint32_t dwCard, uint32_t dwKind, uint64_t qwPosition,
                                        Found& roOut) const
{
    // Besides bad cards this covers an object without a loaded file, whose starts could not be
    // indexed.
    if (dwCard >= kMaxCards || dwCard >= dwGetNumCards() || m_oSplits.empty() ||
        dwCard >= m_oSplits[0].oStarts.size())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    // Timestamps are numbered over the whole recording; samples from the
    // first sample of the file that was opened.
    roOut.qwBase = dwKind == kKindTimestamps ? 0 : m_oSplits[0].oStarts[dwCard][dwKind == kKindData ? 0 : 1];
    const std::vector<BlockEntry>& roBlocks = m_aaoLists[dwCard][dwKind].oBlocks;
    // Keeps the sum below from wrapping, which would turn a huge position into a small one that
    // exists.
    if (qwPosition > ~uint64_t(0) - roOut.qwBase)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    const uint64_t qwWanted = qwPosition + roOut.qwBase;
    // The last block starting at or before the position: blocks may hold
    // any number of samples, so they are found by their positions.
    auto it = std::upper_bound(roBlocks.begin(), roBlocks.end(), qwWanted,
                               [](uint64_t qw, const BlockEntry& ro) { return qw < ro.qwPosition; });
    // Also the result for an empty list, so the step back below always has an element to reach.
    if (it == roBlocks.begin())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    // The entry is only a candidate. The list does not record how many samples a block holds, so
    // the callers compare the position with the block header.
    roOut.oEntry = *(it - 1);
    return roOut.oEntry.dwSplit < m_oSplits.size() ? 0 : QVXE_ERR_BLOCK_NOT_FOUND;
}

// Fetches the 512-byte header of a found block. It also leaves the block's file selected, and the
// callers' following reads through qwCurrentHandle depend on that, so the file mutex must be held
// across both.
uint32_t QVXEFileQVXStream::dwReadBlockHeader(const Found& roFound, ST_QVXE_RAWBLOCKHEADER* poHeader)
{
    // What is staged or in flight reaches the disk first.
    if (bCreating() && (m_lStage >= 0 || m_dwPending))
        dwFlushLocked();
    uint32_t dwErr = dwSelectSplitFile(roFound.oEntry.dwSplit);
    if (dwErr)
        return dwErr;
    // One sector on the stack, aligned for direct reads: a fresh mapping
    // per block header cost more than the read itself.
    alignas(4096) uint8_t abSector[kSectorSize] = {};
    dwErr = dwReadAt(qwCurrentHandle(), abSector, kSectorSize, roFound.oEntry.qwOffset);
    if (dwErr)
        return dwErr;
    static_assert(sizeof(*poHeader) <= kSectorSize, "a block header fits in one sector");
    std::memcpy(poHeader, abSector, sizeof(*poHeader));
    // Type 0 marks a place where no block header was written. It is reported as not found and not
    // as damage.
    if (poHeader->dwType == 0)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    // The data must lie in the file's used part, behind the header.
    const SplitEntry& roSplit = m_oSplits[roFound.oEntry.dwSplit];
    // Applies only to files that were read, whose end is known. A block at 65536 with 1000 data
    // bytes needs 512 bytes of header and two sectors of data, so the used part must reach 67072.
    if (roSplit.bRead &&
        roFound.oEntry.qwOffset + QVXE_RAWBLOCK_HEADER_SIZE + qwRoundSector(poHeader->dwDataSize) >
            roSplit.qwDataEnd)
        return QVXE_ERR_FILE_GENERAL;
    return 0;
}

// Reads a block's data into a cache block or a private one and tells the caller through pbPrivate
// which it is. It relies on dwReadBlockHeader having just selected the file under the same lock.
uint32_t QVXEFileQVXStream::dwReadBlockData(QVXECache* poCache, const Found& roFound,
                                            const ST_QVXE_RAWBLOCKHEADER& roHeader, uint32_t dwBytes,
                                            uint32_t dwPerChannel, uint32_t dwCard, uint64_t qwPosition,
                                            uint64_t qwSamples, const char* pszName, QVXEBlockRawBase** ppoBlock,
                                            bool* pbPrivate)
{
    const uint32_t dwSize = roHeader.dwDataSize;
    // Without room in the cache the block is the caller's to delete.
    QVXERawTake oTake;
    if (const uint32_t dwErr = oTake.dwTake(poCache, dwSize, dwBytes, dwPerChannel, lGetFileId()))
        return dwErr;
    // The length is rounded to whole sectors, so the buffer taken above has to have room for the
    // rounded size and not just for dwSize.
    const uint32_t dwErr = dwReadAt(qwCurrentHandle(), oTake.poRaw()->pbData(), qwRoundSector(dwSize),
                                    roFound.oEntry.qwOffset + QVXE_RAWBLOCK_HEADER_SIZE);
    if (dwErr) {
        if (lGetDebugLevel() == 0)
            vLogMessage(0, "%s - Read error\n", pszName);
        // Gives the block up, so that half-read data is not handed out; ppoBlock has not been set
        // at this point.
        oTake.vDrop();
        return dwErr;
    }
    oTake.vFinish(roHeader.dwType, static_cast<uint32_t>(lGetFileId()), dwCard, qwPosition, dwSize, qwSamples);
    *ppoBlock = oTake.poRaw();
    *pbPrivate = oTake.bPrivate();
    return 0;
}

uint32_t QVXEFileQVXStream::dwLoadBlock(uint32_t dwCard, uint32_t dwKind, const ST_QVXE_BLOCKREQUEST& roRequest,
                                        QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                        bool* pbDeleteAfterUse)
{
    const char* pszName = dwKind == kKindData ? "dwReadRawBlockFromFile" : "dwReadRawABABlockFromFile";
    const uint64_t p = qwPos(roRequest);
    // Held through lookup, header and data, as all three share the selected file and its position.
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // Beyond the card's samples nothing is read.
    if (dwCard >= dwGetNumCards() || p >= qwGetWritePosition(dwCard, dwKind == kKindData ? 0 : 1))
        return QVXE_ERR_BLOCK_NOT_FOUND;
    Found oFound;
    uint32_t dwErr = dwFindBlock(dwCard, dwKind, p, oFound);
    if (dwErr)
        return dwErr;
    ST_QVXE_RAWBLOCKHEADER oHeader;
    dwErr = dwReadBlockHeader(oFound, &oHeader);
    if (dwErr) {
        if (dwErr == QVXE_ERR_BLOCK_NOT_FOUND && lGetDebugLevel() <= 2)
            vLogMessage(0, "%s - DataType == 0\n", pszName);
        return dwErr;
    }
    const uint32_t dwType = oHeader.dwType;
    const uint32_t dwBytes = dwBytesPerSample(dwType);
    const uint32_t dwWantKind = dwKind == kKindData ? QVXE_BLOCKKIND_DATA : QVXE_BLOCKKIND_ABA;
    // Data requests accept blocks of double values too; slow-data requests accept only their own
    // kind.
    const bool bKindFits = dwRawKind(dwType) == dwWantKind ||
                           (dwKind == kKindData && dwRawKind(dwType) == QVXE_BLOCKKIND_DOUBLE);
    // The header has to confirm the list entry that led to it. A position below the base would
    // wrap in the subtraction further down.
    if (!bKindFits || oHeader.dwCardIdx != dwCard || oHeader.qwPosition < oFound.qwBase)
        return QVXE_ERR_FILE_GENERAL;
    if (dwBytes == 0)
        return dwKind == kKindData ? QVXE_ERR_DATA_FORMAT : QVXE_ERR_BLOCK_NOT_FOUND;
    const uint32_t dwSize = oHeader.dwDataSize;
    // Packed digital codes are counted by lines only for data. Slow data is always taken as whole
    // bytes per line.
    const uint64_t qwSamples =
        dwKind == kKindData ? qwDataSamples(dwType, dwSize, dwBytes) : uint64_t(dwSize / dwBytes);
    const uint64_t qwStart = oHeader.qwPosition - oFound.qwBase;
    // Here the candidate from dwFindBlock is settled: the position may fall into a gap behind the
    // block's last sample. Subtracting before comparing avoids an overflow of start plus count.
    if (p < qwStart || p - qwStart >= qwSamples)
        return QVXE_ERR_BLOCK_NOT_FOUND;

    QVXECache* poCache = dwKind == kKindData ? m_poRawCache : m_poSlowCache;
    dwErr = dwReadBlockData(poCache, oFound, oHeader, dwBytes, m_poFileInfo->BlockLen, dwCard, qwStart, qwSamples,
                            pszName, ppoBlock, pbDeleteAfterUse);
    if (!dwErr && pdwBytesPerSample)
        *pdwBytesPerSample = dwBytes;
    return dwErr;
}

uint32_t QVXEFileQVXStream::dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                                   QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                                   bool, bool* pbDeleteAfterUse)
{
    // The unnamed bool parameter has no effect here. The request is checked before any lock is
    // taken or file touched.
    if (const uint32_t dwErr = QVXERawTake::dwStartRead(poRequest, ppoBlock, pbDeleteAfterUse))
        return dwErr;
    return dwLoadBlock(dwCard, kKindData, *poRequest, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
}

uint32_t QVXEFileQVXStream::dwReadRawABABlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                                      QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                                      bool* pbDeleteAfterUse)
{
    if (const uint32_t dwErr = QVXERawTake::dwStartRead(poRequest, ppoBlock, pbDeleteAfterUse))
        return dwErr;
    return dwLoadBlock(dwCard, kKindABA, *poRequest, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
}

uint32_t QVXEFileQVXStream::dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                                         bool* pbDeleteAfterUse)
{
    // Both outputs are cleared before the arguments are judged, so a caller that passed only one
    // of them does not keep a stale value in it.
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!ppoBlock || !pbDeleteAfterUse)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    Found oFound;
    // Stamps are numbered over the whole recording and the base is 0, so block positions are
    // compared with dwStamp directly, without a subtraction.
    uint32_t dwErr = dwFindBlock(dwCard, kKindTimestamps, dwStamp, oFound);
    if (dwErr)
        return dwErr;
    ST_QVXE_RAWBLOCKHEADER oHeader;
    dwErr = dwReadBlockHeader(oFound, &oHeader);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwReadFileTS", dwErr);
        return dwErr;
    }
    if (dwRawKind(oHeader.dwType) != QVXE_BLOCKKIND_TIMESTAMP || oHeader.dwCardIdx != dwCard)
        return QVXE_ERR_FILE_GENERAL;
    // Code 7 stores a stamp in 8 bytes, the other timestamp codes in 16.
    const uint32_t dwStampBytes = (oHeader.dwType & 0xFF) == 7 ? 8 : 16;
    const uint32_t dwSize = oHeader.dwDataSize;
    const uint64_t qwStamps = dwSize / dwStampBytes;
    // Example: a block starting at stamp 100 with 800 bytes of 8-byte stamps serves 100 to 199;
    // 200 is not found.
    if (dwStamp < oHeader.qwPosition || dwStamp - oHeader.qwPosition >= qwStamps)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    return dwReadBlockData(m_poTsCache, oFound, oHeader, dwStampBytes, static_cast<uint32_t>(qwStamps), dwCard,
                           oHeader.qwPosition, qwStamps, "dwReadFileTS", ppoBlock, pbDeleteAfterUse);
}

uint32_t QVXEFileQVXStream::dwReadComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwIndex,
                                          QVXEBlockRawBase** ppoBlock)
{
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (!poRequest || !ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwA = dwPopCount(poRequest->adwAMask, 8), dwD = dwPopCount(poRequest->adwDMask, 32);
    // One channel at most may be selected. With none, the key stays 0, which is also the key of
    // analog channel 0.
    if (dwA + dwD > 1)
        return QVXE_ERR_INVALID_REQUEST;
    uint32_t dwKey = 0;
    for (uint32_t a = 0; dwA && a < kMaxAnalog; ++a)
        if (bBit(poRequest->adwAMask, a))
            dwKey = a;
    // Digital channels are numbered behind the analog ones: with 4 analog channels, digital
    // channel 2 has key 6.
    for (uint32_t d = 0; dwD && d < kMaxDigital; ++d)
        if (bBit(poRequest->adwDMask, d))
            dwKey = m_poFileInfo->NumAChannels + d;
    if (dwA + dwD && uint64_t(dwKey) >= uint64_t(m_poFileInfo->NumAChannels) + m_poFileInfo->NumDChannels)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const auto it = m_oComments.find(dwKey);
    if (it == m_oComments.end() || dwIndex >= it->second.oBlocks.size())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    Found oFound;
    // A comment is addressed by its index in the list, so the entry is put together here without
    // the search by position.
    oFound.oEntry = it->second.oBlocks[dwIndex];
    oFound.qwBase = 0;
    ST_QVXE_RAWBLOCKHEADER oHeader;
    uint32_t dwErr = dwReadBlockHeader(oFound, &oHeader);
    if (dwErr)
        return dwErr;
    // In a comment block the card field carries the channel key. The size limit protects the copy
    // into the fixed buffer below.
    if (dwRawKind(oHeader.dwType) != QVXE_BLOCKKIND_COMMENT || oHeader.dwCardIdx != dwKey ||
        oHeader.dwDataSize > kCommentBytes)
        return QVXE_ERR_FILE_GENERAL;
    // The text is read into a separate buffer first, so a failed read never involves a cache
    // block.
    AlignedBuffer oData(kCommentBytes);
    if (!oData)
        return QVXE_ERR_OUT_OF_MEMORY;
    dwErr = dwReadAt(qwCurrentHandle(), oData.pb(), qwRoundSector(oHeader.dwDataSize),
                     oFound.oEntry.qwOffset + QVXE_RAWBLOCK_HEADER_SIZE);
    if (dwErr)
        return dwErr;
    // A comment is only handed out from its cache, never as a private block.
    QVXERawTake oTake;
    if (!oTake.bTakeCached(m_poCommentCache, kCommentBytes, 1, kCommentBytes, lGetFileId()))
        return QVXE_ERR_CACHE_FULL;
    QVXEBlockRawBase* poRaw = oTake.poRaw();
    poRaw->vSetHeader(oHeader.dwType, static_cast<uint32_t>(lGetFileId()), dwKey, oHeader.qwPosition);
    // Clears the rest of the block behind the text, which could otherwise still show an earlier,
    // longer comment.
    std::memset(poRaw->pbData(), 0, kCommentBytes);
    std::memcpy(poRaw->pbData(), oData.pb(), oHeader.dwDataSize);
    poRaw->vSetSamples(oHeader.dwDataSize);
    // Marked valid only once header, text and length are in place, and before the mutex that
    // bTakeCached left locked is released.
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    *ppoBlock = poRaw;
    return 0;
}

uint32_t QVXEFileQVXStream::dwLocateComment(uint32_t dwKey, uint32_t dwIndex, uint64_t* pqwPosition,
                                            bool* pbShared)
{
    if (!pqwPosition || !pbShared)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const auto it = m_oComments.find(dwKey);
    if (it == m_oComments.end() || dwIndex >= it->second.oBlocks.size())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    const std::vector<BlockEntry>& roBlocks = it->second.oBlocks;
    const uint64_t qwAt = roBlocks[dwIndex].qwPosition;
    // A comment written again at its place is added, not replaced.
    *pbShared = std::count_if(roBlocks.begin(), roBlocks.end(),
                              [qwAt](const BlockEntry& ro) { return ro.qwPosition == qwAt; }) > 1;
    *pqwPosition = qwAt;
    return 0;
}

// ---- records ----

void QVXEFileQVXStream::vRecordForSplit(uint32_t dwSplit, ST_QVXE_CHINFO& roRec) const
{
    // Adjusts a channel record so that it describes the part of the recording in one file of the
    // set. It reads starts and positions without locking, which leaves that to the caller.
    const uint32_t dwCard = roRec.CardIdx;
    if (dwSplit >= m_oSplits.size() || dwCard >= m_oSplits[dwSplit].oStarts.size())
        return;
    uint64_t aqw[2];
    for (uint32_t k = 0; k < 2; ++k) {
        const uint64_t qwStart = m_oSplits[dwSplit].oStarts[dwCard][k];
        // A file ends where the next begins; the last one ends at the first start plus all
        // samples. Starts of 0, 1000 and 2500 with 3000 samples in total give lengths of 1000,
        // 1500 and 500.
        const uint64_t qwEnd = dwSplit + 1 < m_oSplits.size()
                                   ? m_oSplits[dwSplit + 1].oStarts[dwCard][k]
                                   : m_oSplits[0].oStarts[dwCard][k] + qwGetWritePosition(dwCard, k);
        aqw[k] = qwEnd > qwStart ? qwEnd - qwStart : 0;
        // The record has an offset field for data only, so the start of the slow data is used just
        // for its length.
        if (k == 0) {
            roRec.OffsetH = dwHighWord(qwStart);
            roRec.OffsetL = dwLowWord(qwStart);
        }
    }
    roRec.LenH = dwHighWord(aqw[0]);
    roRec.LenL = dwLowWord(aqw[0]);
    roRec.SlowABALenH = dwHighWord(aqw[1]);
    roRec.SlowABALenL = dwLowWord(aqw[1]);
}

uint32_t QVXEFileQVXStream::dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo)
{
    // The base class fills the record; below, length and start are replaced only if more than one
    // file is loaded. For a single file its answer already stands.
    uint32_t dwErr = QVXEFileVirt::dwGetChannelInfo(dwIdx, dwKind, poInfo);
    if (dwErr || dwKind > 1 || !poInfo)
        return dwErr;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (m_oSplits.size() < 2)
        return 0;
    // The card whose mask holds the channel.
    uint32_t dwCard = kMaxCards;
    for (uint32_t c = 0; c < std::min(dwGetNumCards(), kMaxCards) && dwCard == kMaxCards; ++c)
        if (dwKind == 0 ? (dwIdx < kMaxAnalog && bBit(m_aadwAMask[c], dwIdx))
                        : (dwIdx < kMaxDigital && bBit(m_aadwDMask[c], dwIdx)))
            dwCard = c;
    if (dwCard == kMaxCards || dwCard >= m_oSplits[0].oStarts.size())
        return QVXE_ERR_INVALID_REQUEST;
    // The write position spans all loaded files, so the set appears to the caller as one recording
    // beginning at the first file's start.
    const uint64_t qwLen = qwGetWritePosition(dwCard, 0);
    const uint64_t qwStart = m_oSplits[0].oStarts[dwCard][0];
    poInfo->LenH = dwHighWord(qwLen);
    poInfo->LenL = dwLowWord(qwLen);
    poInfo->OffsetH = dwHighWord(qwStart);
    poInfo->OffsetL = dwLowWord(qwStart);
    return 0;
}

// ---- stored preview ----

bool QVXEFileQVXStream::bStoredPreview() const
{
    // Only the finished data preview of a file that was not split is kept
    // in its preview area, as its header says (a preview computed since
    // reaches the flags in memory, not the area).
    if (bCreating() || m_oSplits.size() != 1 || !m_oSplits[0].bRead)
        return false;
    // The entry's copy of the stored flags is used because it is not touched by previews computed
    // later.
    const uint32_t dwFlags = m_oSplits[0].dwFlags;
    return bPreviewFeedOn() && (dwFlags & QVXE_FILEFLAG_PREVIEW) && !(dwFlags & QVXE_FILEFLAG_SPLIT);
}

uint32_t QVXEFileQVXStream::dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                              ST_QVXE_BLOCKRESULT* poResult)
{
    if (!poRequest || !poResult)
        return QVXE_ERR_INVALID_REQUEST;
    bool bStored;
    {
        // Released before the base class is called, which then runs without this object's file
        // lock.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        bStored = (poRequest->dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_DATA && bStoredPreview();
    }
    if (!bStored)
        return QVXEFileVirt::dwReadPreviewData(poRequest, poResult);
    const uint32_t dwNumA = m_poFileInfo->NumAChannels;
    // A selected channel the file does not have is an error, not something to skip, since the
    // caller would expect an array for it.
    for (uint32_t a = dwNumA; a < kMaxAnalog; ++a)
        if (bBit(poRequest->adwAMask, a))
            return QVXE_ERR_INVALID_REQUEST;
    if (dwPopCount(poRequest->adwAMask, 8) == 0)
        return QVXE_ERR_INVALID_REQUEST;
    QVXEFilePreviews::ResultBuilder oResult;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // Read failures leave the arrays concerned at zero.
    const bool bSelected = dwSelectSplitFile(0) == 0;
    // Results are added in ascending channel order, so the n-th pair of arrays belongs to the n-th
    // selected channel.
    for (uint32_t a = 0; a < dwNumA; ++a) {
        if (!bBit(poRequest->adwAMask, a))
            continue;
        const auto [pnMin, pnMax] = oResult.oAddChannel();
        if (!pnMin)
            return QVXE_ERR_OUT_OF_MEMORY;
        int16_t* const apn[2] = {pnMin, pnMax};
        for (uint32_t k = 0; k < 2; ++k) {
            // Each channel has its own area with the minimum array first and the maximum array
            // behind it. For channel 2 the maxima lie two areas and one array behind the start.
            const uint64_t qwAt =
                m_qwLayoutPos + uint64_t(QVXE_QVX_PREVIEW_BYTES) * a + k * kQvxePreviewArrayBytes;
            // A failed read may already have filled part of the array, so it is cleared again. The
            // call still succeeds for the other channels.
            if (bSelected && dwReadAt(qwCurrentHandle(), apn[k], kQvxePreviewArrayBytes, qwAt) != 0)
                std::memset(apn[k], 0, kQvxePreviewArrayBytes);
        }
    }
    oResult.vHandOut(*poGetPreviews(), poResult);
    return 0;
}

uint32_t QVXEFileQVXStream::dwGetPreviewProgress(uint32_t* pdwValue, uint32_t dwKind)
{
    bool bStored;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        // The same test as in dwReadPreviewData, so that progress and data come from the same
        // source.
        bStored = dwKind == 0 && bStoredPreview();
    }
    if (!bStored)
        return QVXEFileVirt::dwGetPreviewProgress(pdwValue, dwKind);
    // A stored preview needs no computation, so the final value is reported from the first call
    // on.
    if (pdwValue)
        *pdwValue = 100000;
    return 0;
}
