// SPDX-License-Identifier: GPL-3.0-or-later
// In-place updates of QVXEFileQVX: header and channel records, stored
// previews and comments. Sample data never move; nothing is appended but
// comment segments behind the file's end. Every update holds the file
// mutex from its search through its writes.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_ascii.h"
#include "qvxe_file_qvx.h"
#include "qvxe_interface.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_os.h"
#include "qvxe_preview_set.h"
#include "qvxe_records.h"

namespace {

// Public updates take the file mutex, ask dwCheckUpdatable for permission, select a file of the
// set, build the disk image in a Buffer and write it with dwWriteAt. Helpers that write headers,
// records or previews expect that mutex held and the right file selected. The record mutex is
// taken inside it for short copies of the channel lists and file info. Comment updates add a lock
// on the file itself, catch up with its size on disk, then search, and either overwrite a block or
// append one. The sizes in m_oSplits and the comment position pair must stay in step with what was
// written.
constexpr uint32_t kCommentTotal = QVXEFileQVX::kBlockHeader + QVXEFileQVX::kCommentData;

// Writes no terminator and does not clear the rest of the field, so the caller zeroes the record
// first. The copy relies on strMultibyte keeping the text within nBytes.
void vText(char* pcOut, size_t nBytes, const wchar_t* pwcField, size_t nChars)
{
    const std::string s = QVXEFileASCII::strMultibyte(wstrGetWideText(pwcField, nChars), nBytes);
    std::memcpy(pcOut, s.data(), s.size());
}

// The file lock of one comment update, given back when it ends: handles
// on the same file add their segments one at a time.
class CommentLock {
public:
    // A failed lock does not throw. The code is kept, and the user of the object must ask dwErr()
    // before touching the file.
    explicit CommentLock(uint64_t qwHandle) : m_dwErr(dwFileLock(qwHandle, true)), m_qwHandle(qwHandle) {}
    ~CommentLock()
    {
        // Only a lock that was obtained is given back.
        if (!m_dwErr)
            dwFileLock(m_qwHandle, false);
    }
    // A copy would release the same lock a second time.
    CommentLock(const CommentLock&) = delete;
    CommentLock& operator=(const CommentLock&) = delete;
    uint32_t dwErr() const { return m_dwErr; }

private:
    uint32_t m_dwErr;
    uint64_t m_qwHandle;
};

}  // namespace

// ---- header and records ----

void QVXEFileQVX::vFillHeader(uint8_t* pb, uint64_t qwDataSize) const
{
    // Bytes that no assignment below reaches go to disk as zeros.
    std::memset(pb, 0, kHeaderSize);
    auto* po = reinterpret_cast<ST_QVXE_BLOCKFILEHEADER*>(pb);
    std::memcpy(po->adwAMask, m_aadwAMask, sizeof(po->adwAMask));
    std::memcpy(po->adwDMask, m_aadwDMask, sizeof(po->adwDMask));
    // The counts and flags are read as one consistent set. A caller must not hold the record mutex
    // here, since it is not recursive.
    std::lock_guard<std::mutex> oGuard(oRecordMutex());
    po->Counts.NumAChannels = m_poFileInfo->NumAChannels;
    po->Counts.NumDChannels = m_poFileInfo->NumDChannels;
    po->Counts.FileVersion = m_poFileInfo->FileVersion;
    // The size comes from the caller because each file of a set has its own, while the other
    // counts are shared.
    po->Counts.DataSize = qwDataSize;
    std::memcpy(po->Counts.Reserved, m_poFileInfo->Reserved, sizeof(po->Counts.Reserved));
    po->Counts.StoreDate = m_poFileInfo->StoreDate;
    po->Counts.StoreTime = m_poFileInfo->StoreTime;
    // The read-only bit describes this open, not the file.
    po->Counts.FileFlags = m_poFileInfo->FileFlags & ~QVXE_FILEFLAG_READONLY;
    po->Counts.NumCards = dwGetNumCards();
    po->Counts.dwReserved = m_dwHeaderReserved;
    po->Counts.BlockLen = m_poFileInfo->BlockLen;
}

// Rewrites the whole header of one file of the set with that file's own data size. The file is
// selected even when writing is simulated, so a bad selection is reported in both modes.
uint32_t QVXEFileQVX::dwWriteHeaderLocked(uint32_t dwSplit)
{
    uint32_t dwErr = dwSelectSplit(dwSplit);
    if (dwErr)
        return dwErr;
    if (m_bSimulated)
        return 0;
    Buffer oBuf(kHeaderSize);
    if (!oBuf.pb())
        return QVXE_ERR_OUT_OF_MEMORY;
    vFillHeader(oBuf.pb(), m_oSplits[dwSplit].qwDataSize);
    return dwWriteAt(0, oBuf.pb(), kHeaderSize);
}

// Fills exactly m_dwRecordSize bytes at pb. That size also picks the layout: kRecordSize means the
// long record, anything else the short one. The record comes in as a reference that the callers
// here point at a private copy, so no record mutex is needed.
void QVXEFileQVX::vRecordToDisk(const ST_QVXE_CHINFO& roRec, uint8_t* pb) const
{
    std::memset(pb, 0, m_dwRecordSize);
    const bool bWide = m_dwRecordSize == kRecordSize;
    // Both records hold the same texts, in fields of their own sizes, and
    // the same numeric part; only the long one has a description.
    auto pnTexts = [&roRec](auto* po) {
        // The last argument is the length of the wide field in characters, the second the room on
        // disk in bytes. The two differ between the record forms, which is why the lambda takes
        // either type.
        vText(po->Name, sizeof(po->Name), roRec.Name, 32);
        vText(po->SourceName, sizeof(po->SourceName), roRec.SourceName, 16);
        vText(po->XUnit, sizeof(po->XUnit), roRec.XUnit, 5);
        vText(po->YUnit, sizeof(po->YUnit), roRec.YUnit, 5);
        return &po->Numbers;
    };
    ST_QVXE_BLOCKCHANNELNUMBERS* pn;
    if (bWide) {
        auto* po = reinterpret_cast<ST_QVXE_BLOCKFILECHANNEL*>(pb);
        pn = pnTexts(po);
        vText(po->Description, sizeof(po->Description), roRec.Description, 512);
    } else {
        pn = pnTexts(reinterpret_cast<ST_QVXE_BLOCKFILECHANNEL4*>(pb));
    }
    pn->CardIdx = roRec.CardIdx;
    pn->LenH = roRec.LenH;
    pn->LenL = roRec.LenL;
    pn->PostH = roRec.PostH;
    pn->PostL = roRec.PostL;
    pn->SamplerateL = dwLowWord(roRec.Samplerate);
    pn->SamplerateH = dwHighWord(roRec.Samplerate);
    pn->XStart = roRec.XStart;
    pn->XEnd = roRec.XEnd;
    pn->MinRange = roRec.MinRange;
    pn->MaxRange = roRec.MaxRange;
    pn->OrigMinRange = roRec.OrigMinRange;
    pn->OrigMaxRange = roRec.OrigMaxRange;
    pn->TrigPosH = roRec.TrigPosH;
    pn->TrigPosL = roRec.TrigPosL;
    pn->TrigDelayH = roRec.TrigDelayH;
    pn->TrigDelayL = roRec.TrigDelayL;
    pn->XOffset = roRec.XOffset;
    pn->Resolution = roRec.Resolution;
    pn->Flags = roRec.Flags;
    pn->SegmentH = roRec.SegmentH;
    pn->SegmentL = roRec.SegmentL;
    pn->FFTRefLevel = roRec.FFTRefLevel;
    pn->FFTPeakIdx = roRec.FFTPeakIdx;
    pn->FFTFactor = roRec.FFTFactor;
    pn->OffsetH = roRec.OffsetH;
    pn->OffsetL = roRec.OffsetL;
    pn->ABADivider = roRec.ABADivider;
    pn->Pretrigger = roRec.Pretrigger;
    pn->SlowABALenH = roRec.SlowABALenH;
    pn->SlowABALenL = roRec.SlowABALenL;
    pn->MaxADCValue = roRec.MaxADCValue;
    // Versions 0 and 1 store the offset in thousandths of what is read.
    pn->UserOffset = m_poFileInfo->FileVersion <= 1 ? roRec.UserOffset / 1000 : roRec.UserOffset;
    pn->TSRefClock = roRec.TSRefClock;
    pn->OversamplingFactor = roRec.OversamplingFactor;
    pn->TSSamplerateL = dwLowWord(roRec.TSSamplerate);
    pn->TSSamplerateH = dwHighWord(roRec.TSSamplerate);
    pn->ID = roRec.ID;
}

// Writes into whichever file is selected, so the caller calls dwSelectSplit first and supplies the
// length and offset that belong to that file.
uint32_t QVXEFileQVX::dwWriteRecordLocked(uint32_t dwKind, uint32_t dwIdx, const ST_QVXE_CHINFO& roRec)
{
    if (m_bSimulated)
        return 0;
    Buffer oBuf(m_dwRecordSize);
    if (!oBuf.pb())
        return QVXE_ERR_OUT_OF_MEMORY;
    vRecordToDisk(roRec, oBuf.pb());
    // Digital records follow all analog ones. With 4 analog channels, digital channel 2 has place
    // 6, so its record starts six record sizes behind the header.
    const uint64_t qwPlace = dwIdx + uint64_t(dwKind ? m_poFileInfo->NumAChannels : 0);
    return dwWriteAt(m_dwHeaderSize + uint64_t(m_dwRecordSize) * qwPlace, oBuf.pb(), m_dwRecordSize);
}

// Called before the first change of an update, so a refusal leaves both memory and disk as they
// were.
uint32_t QVXEFileQVX::dwCheckUpdatable() const
{
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (bUpdatesRefused()) {
        if (bLog())
            vLogMessage(0, "%s - version-0 files are not updated\n", "QVXEFileQVX");
        return QVXE_ERR_NOT_SUPPORTED;
    }
    return 0;
}

// Takes the file mutex itself. Code that already holds it must call dwWriteHeaderLocked instead,
// or it would deadlock.
uint32_t QVXEFileQVX::dwRewriteFileHeader()
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (const uint32_t dwErr = dwCheckUpdatable())
        return dwErr;
    return dwWriteHeaderLocked(0);
}

// Has three outcomes: a file not open for reading or not yet prepared is left to the base class,
// an index below the channel count updates that record in every file, and a higher index adds a
// channel, which moves the preview area and rewrites everything in front of the data.
uint32_t QVXEFileQVX::dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo)
{
    if (!(dwGetOpenMode() & QVXE_OPENMODE_READ) || !bIsPrepared())
        return QVXEFileOnDisk::dwSetChannelInfo(dwIdx, dwKind, poInfo);
    if (!poInfo || dwKind > 1)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // Refused before anything changes, in memory or on disk.
    if (const uint32_t dwErr = dwCheckUpdatable())
        return dwErr;
    const uint32_t dwCount = dwKind == 0 ? m_poFileInfo->NumAChannels : m_poFileInfo->NumDChannels;
    // With 4 channels of the kind, index 3 is an update and index 4 an addition.
    if (dwIdx >= dwCount) {
        uint32_t dwErr = dwSelectSplit(dwLast());
        if (dwErr)
            return dwErr;
        // Only a single file that ends right behind its preview area may grow, because more
        // records push that area back over whatever follows. Comment segments count into
        // qwDataSize, so they block the addition as well.
        if (m_oSplits.size() > 1 || m_qwChannelAreaEnd + m_qwPreviewSize != m_oSplits.back().qwDataSize) {
            if (bLog())
                vLogMessage(0, "%s - adding a channel to an existing file that contains data is not supported\n",
                            "dwSetChannelInfo");
            return QVXE_ERR_FILE_HAS_DATA;
        }
        // Records are numbered card by card: a channel can only join the
        // last card that has channels of its kind, or a card behind it.
        for (uint32_t k = poInfo->CardIdx + 1; k < dwGetNumCards(); ++k)
            if (dwGetCardChannelCount(k, dwKind)) {
                if (bLog())
                    vLogMessage(0, "%s - a channel can only be added to the last card\n", "dwSetChannelInfo");
                return QVXE_ERR_NOT_SUPPORTED;
            }
        dwErr = QVXEFileOnDisk::dwSetChannelInfo(dwIdx, dwKind, poInfo);
        if (dwErr)
            return dwErr;
        // The masks are built anew for all cards, since the added channel changes the counts they
        // derive from. Rows of cards beyond the card count stay zero.
        for (uint32_t k = 0; k < kMaxCards; ++k) {
            std::memset(m_aadwAMask[k], 0, sizeof(m_aadwAMask[k]));
            std::memset(m_aadwDMask[k], 0, sizeof(m_aadwDMask[k]));
            for (uint32_t dwK = 0; dwK < 2 && k < dwGetNumCards(); ++dwK) {
                uint32_t* pdw = dwK == 0 ? m_aadwAMask[k] : m_aadwDMask[k];
                // Bits are numbered across the whole file, not per card. A card whose first
                // channel is 30 and which has 4 channels sets bits 30 and 31 of word 0 and bits 0
                // and 1 of word 1.
                const uint32_t dwFirst = dwFirstChannelIdx(k, dwK);
                for (uint32_t i = 0; i < dwGetCardChannelCount(k, dwK); ++i)
                    pdw[(dwFirst + i) / 32] |= 1u << ((dwFirst + i) % 32);
            }
        }
        // A layout error is carried along in dwErr: the sizes below are still brought up to date,
        // but every write is skipped.
        dwErr = dwComputeLayout(nullptr, m_oSplits[0].oLayout);
        // All records are written again in their order (analog, then
        // digital), then a zero preview area: the file holds no data yet.
        const uint32_t dwNumA = m_poFileInfo->NumAChannels;
        // Read after the base call, which has taken the new channel into the counts.
        const uint32_t dwNumD = m_poFileInfo->NumDChannels;
        m_qwChannelAreaEnd = m_dwHeaderSize + uint64_t(m_dwRecordSize) * (uint64_t(dwNumA) + dwNumD);
        m_qwPreviewSize = uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwNumA;
        {
            std::lock_guard<std::mutex> oRecord(oRecordMutex());
            m_poFileInfo->DataSize = qwDataStart();
            // The stored previews are about to be overwritten with zeros, so the header written
            // below must no longer announce them. The scope ends before that write because
            // vFillHeader locks the same mutex.
            m_poFileInfo->FileFlags &= ~QVXE_FILEFLAG_PREVIEW;
        }
        // The header takes its size from this entry, not from the file info, so both need the new
        // value.
        m_oSplits.back().qwDataSize = qwDataStart();
        if (!dwErr)
            dwErr = dwWriteHeaderLocked(dwLast());
        for (uint32_t i = 0; i < dwNumA + dwNumD && !dwErr; ++i) {
            ST_QVXE_CHINFO oRec;
            {
                // The record is copied under the mutex and written after its release, so readers
                // of the channel list do not wait for the disk.
                std::lock_guard<std::mutex> oRecord(oRecordMutex());
                oRec = i < dwNumA ? m_oAChannels[i] : m_oDChannels[i - dwNumA];
            }
            dwErr = dwWriteRecordLocked(i < dwNumA ? 0 : 1, i < dwNumA ? i : i - dwNumA, oRec);
        }
        if (!dwErr && m_qwPreviewSize && !m_bSimulated) {
            Buffer oZero(QVXE_QVX_PREVIEW_BYTES);
            if (!oZero.pb())
                dwErr = QVXE_ERR_OUT_OF_MEMORY;
            // One buffer serves all channels, which keeps the memory needed independent of the
            // channel count.
            for (uint32_t a = 0; a < dwNumA && !dwErr; ++a)
                dwErr = dwWriteAt(m_qwChannelAreaEnd + uint64_t(QVXE_QVX_PREVIEW_BYTES) * a, oZero.pb(),
                                  QVXE_QVX_PREVIEW_BYTES);
        }
        return dwErr;
    }

    // An existing channel: the record is updated in every file of the set,
    // each with its own length and first sample.
    uint32_t dwErr = QVXEFileOnDisk::dwSetChannelInfo(dwIdx, dwKind, poInfo);
    if (dwErr)
        return dwErr;
    // Copied after the base call, so the files receive the record as it was accepted. Changes to
    // length and offset below stay in this copy and leave the list in memory alone.
    ST_QVXE_CHINFO oRec;
    {
        std::lock_guard<std::mutex> oRecord(oRecordMutex());
        oRec = dwKind == 0 ? m_oAChannels[dwIdx] : m_oDChannels[dwIdx];
    }
    const uint32_t dwCard = dwCardOfChannel(dwIdx, dwKind);
    for (uint32_t i = 0; i < m_oSplits.size(); ++i) {
        dwErr = dwSelectSplit(i);
        if (dwErr)
            return dwErr;
        // A single file keeps the length from the record. The card check guards the index into
        // aqwFirstData.
        if (m_oSplits.size() > 1 && dwCard < kMaxCards) {
            // A file ends where the next one starts, and the last one at the write position. With
            // first samples 0, 1000 and 2500 and a write position of 4000, the lengths are 1000,
            // 1500 and 1500.
            const uint64_t qwFirst = m_oSplits[i].aqwFirstData[dwCard];
            const uint64_t qwEnd = i + 1 < m_oSplits.size()
                                       ? m_oSplits[i + 1].aqwFirstData[dwCard]
                                       : m_oSplits[0].aqwFirstData[dwCard] + qwGetWritePosition(dwCard, 0);
            // An end in front of the start gives length 0 instead of wrapping around to a huge
            // unsigned value.
            const uint64_t qwLen = qwEnd > qwFirst ? qwEnd - qwFirst : 0;
            oRec.LenH = dwHighWord(qwLen);
            oRec.LenL = dwLowWord(qwLen);
            oRec.OffsetH = dwHighWord(qwFirst);
            oRec.OffsetL = dwLowWord(qwFirst);
        }
        // The loop stops at the first failure, so the files before it already hold the new record.
        dwErr = dwWriteRecordLocked(dwKind, dwIdx, oRec);
        if (dwErr)
            return dwErr;
    }
    return 0;
}

// ---- previews ----

uint32_t QVXEFileQVX::dwStorePreviewArrays(uint64_t qwOffset, uint32_t dwChannels, void* const* ppvMin,
                                           void* const* ppvMax)
{
    // Stores the arrays of consecutive channels at qwOffset of the selected file. Both pointer
    // lists need at least dwChannels entries.
    if (m_bSimulated || dwChannels == 0)
        return 0;
    const uint64_t qwBytes = uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwChannels;
    Buffer oBuf(qwBytes);
    if (!oBuf.pb())
        return QVXE_ERR_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < dwChannels; ++i) {
        // Each channel has one slot holding its minimum array followed directly by its maximum
        // array.
        uint8_t* pb = oBuf.pb() + uint64_t(QVXE_QVX_PREVIEW_BYTES) * i;
        // A single array may be absent; its half of the slot is then left as the buffer was
        // allocated.
        if (ppvMin[i])
            std::memcpy(pb, ppvMin[i], QVXE_QVX_PREVIEW_ARRAY_BYTES);
        if (ppvMax[i])
            std::memcpy(pb + QVXE_QVX_PREVIEW_ARRAY_BYTES, ppvMax[i], QVXE_QVX_PREVIEW_ARRAY_BYTES);
    }
    return dwWriteAt(qwOffset, oBuf.pb(), qwBytes);
}

// Works in three steps: the arrays are stored under the file mutex, the base class is told without
// it, and then the header is written if the preview flag is set. The header thus follows the
// arrays it announces.
uint32_t QVXEFileQVX::dwPreviewDone(uint32_t dwCard, uint32_t dwKind, int16_t** ppnMin, int16_t** ppnMax)
{
    if (dwCard >= kMaxCards || dwKind > 1)
        return QVXE_ERR_INVALID_REQUEST;
    uint32_t dwErr = 0;
    bool bStored = false;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        const uint32_t dwFlags = dwGetFileFlags();
        // A version-0 file keeps its previews in memory only.
        if (!(dwFlags & QVXE_FILEFLAG_SPLIT) && dwKind == 0 && ppnMin && ppnMax && bIsPrepared() &&
            dwCheckUpdatable() == 0) {
            // Slots run through the analog channels card by card. With 2, 4 and 4 analog channels,
            // card 2 starts at slot 6.
            uint32_t dwBefore = 0;
            for (uint32_t c = 0; c < dwCard; ++c)
                dwBefore += dwGetCardChannelCount(c, 0);
            dwErr = dwSelectSplit(dwLast());
            if (!dwErr)
                dwErr = dwStorePreviewArrays(m_qwChannelAreaEnd + uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwBefore,
                                             dwGetCardChannelCount(dwCard, 0),
                                             reinterpret_cast<void* const*>(ppnMin),
                                             reinterpret_cast<void* const*>(ppnMax));
            if (dwErr && (dwFlags & QVXE_FILEFLAG_PREVIEW))
                dwWriteHeaderLocked(0);
            // Stays false when the store was skipped, and then no header is written below.
            bStored = dwErr == 0;
        }
    }
    // The card's preview is done also when it could not be stored: the
    // close waits for every card.
    const uint32_t dwDone = QVXEFileVirt::dwPreviewDone(dwCard, dwKind, ppnMin, ppnMax);
    if (dwErr)
        return dwErr;
    // The flags are fetched again because the base call may have changed them since dwFlags was
    // read.
    if (bStored && (dwGetFileFlags() & QVXE_FILEFLAG_PREVIEW)) {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwErr = dwWriteHeaderLocked(0);
    }
    return dwErr ? dwErr : dwDone;
}

// The request is checked before any lock is taken, and the check also delivers the number of
// selected channels. The arrays go to disk first, the flag and header afterwards.
uint32_t QVXEFileQVX::dwWritePreviewData(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poPreview)
{
    uint32_t dwSelected = 0;
    if (const uint32_t dwBad = QVXEFilePreviews::dwCheckPreviewWrite(poRequest, poPreview,
                                                                      m_poFileInfo->NumAChannels, &dwSelected))
        return dwBad;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    uint32_t dwErr = dwCheckUpdatable();
    if (!dwErr)
        dwErr = dwSelectSplit(dwLast());
    if (!dwErr)
        dwErr = dwStorePreviewArrays(m_qwChannelAreaEnd, dwSelected, poPreview->apvAData, poPreview->apvAData2);
    // Without a selected channel nothing was stored, so the flag is not raised.
    if (dwErr || dwSelected == 0)
        return dwErr;
    bool bSet = false;
    {
        std::lock_guard<std::mutex> oRecord(oRecordMutex());
        if (!(m_poFileInfo->FileFlags & QVXE_FILEFLAG_PREVIEW)) {
            m_poFileInfo->FileFlags |= QVXE_FILEFLAG_PREVIEW;
            bSet = true;
        }
    }
    // The header is written only when this call raised the flag. It happens outside the record
    // mutex, which vFillHeader takes itself.
    return bSet ? dwWriteHeaderLocked(0) : 0;
}

// ---- comments ----

void QVXEFileQVX::vCommentHeader(uint8_t* pb, uint32_t dwType, uint32_t dwKey, uint64_t qwPos) const
{
    ST_QVXE_RAWBLOCKHEADER oHead;
    std::memset(&oHead, 0, sizeof(oHead));
    oHead.dwHeaderSize = kBlockHeader;
    oHead.dwType = dwType;
    oHead.dwDataSize = kCommentData;
    oHead.dwFileId = static_cast<uint32_t>(lGetFileId());
    // The card field carries the channel key: the index of an analog channel, or the analog count
    // plus the index of a digital one.
    oHead.dwCardIdx = dwKey;
    oHead.qwPosition = qwPos;
    oHead.dwMapSize = kCommentTotal;
    std::memcpy(pb, &oHead, sizeof(oHead));
}

// Walks the blocks from the start of the comment area until key and position match. There is no
// other end condition than an error from dwReadHead, so a missing comment also comes back as a
// nonzero code. The offset is set only on success.
uint32_t QVXEFileQVX::dwFindComment(uint32_t dwKey, uint64_t qwPos, uint64_t* pqwOffset)
{
    uint32_t dwErr = dwFindCommentArea();
    if (dwErr)
        return dwErr;
    uint64_t qwOff = m_qwCommentStart;
    for (;;) {
        BlockHead oHead;
        dwErr = dwReadHead(qwOff, oHead);
        if (dwErr)
            return dwErr;
        // A zero type is the filler behind the last block of a segment, so the walk goes on at the
        // next segment.
        if (oHead.dwType == 0) {
            qwOff = qwNextSegment(qwOff, m_qwCommentStart);
            continue;
        }
        // The top four bits of the type mark a comment, and the lower 28 are ignored: 0x50000001
        // shifted by 28 gives 5.
        if ((oHead.dwType >> 28) == 5 && oHead.dwCard == dwKey && oHead.qwPosition == qwPos) {
            *pqwOffset = qwOff;
            return 0;
        }
        qwOff = qwBehind(qwOff, oHead);
    }
}

// Writes one block at the current comment position, or opens a new segment when none is in use or
// the block no longer fits. The caller has selected the last file and made sure that a segment can
// hold a block.
uint32_t QVXEFileQVX::dwWriteCommentBlock(const uint8_t* pbBlock)
{
    const uint64_t S = roLayout().qwSegmentSize;
    // If a segment has room for three blocks, a used size of two blocks takes one more, and a used
    // size of three starts a new segment.
    const bool bNew = !(m_qwCommentUsed > 0 && m_qwCommentUsed + kCommentTotal <= S);
    SplitEntry& roLast = m_oSplits.back();
    if (bNew) {
        // A new comment segment starts at the file's end, on the segment grid.
        if (roLast.qwDataSize < qwDataStart() || (roLast.qwDataSize - qwDataStart()) % S) {
            if (bLog())
                vLogMessage(0, "%s - the file's end is not where a segment starts\n", "dwWriteComment");
            return QVXE_ERR_FILE_GENERAL;
        }
        m_qwCommentUsed = 0;
        m_qwCommentPos = roLast.qwDataSize;
    }
    // These offsets are those of the card index and position in the header built by
    // vCommentHeader. They are copied out bytewise, so the buffer needs no alignment.
    uint32_t dwCard, dwPos0, dwPos1;
    std::memcpy(&dwCard, pbBlock + 16, 4);
    std::memcpy(&dwPos0, pbBlock + 20, 4);
    std::memcpy(&dwPos1, pbBlock + 24, 4);
    if (lGetDebugLevel() == 0)
        vLogMessage(0, "Writing comment block for card %u, start sample %lu\n", dwCard,
                    static_cast<unsigned long>(qwJoinHL(dwPos1, dwPos0)));
    uint32_t dwErr = dwWriteAt(m_qwCommentPos, pbBlock, kCommentTotal);
    if (dwErr) {
        // Nothing of a failed segment counts: the next comment starts over
        // at the file's end.
        if (bNew)
            m_qwCommentUsed = 0;
        return dwErr;
    }
    m_qwCommentUsed += kCommentTotal;
    m_qwCommentPos += kCommentTotal;
    if (bNew) {
        if (S > kCommentTotal && !m_bSimulated) {
            // The rest of the segment is zeroed so that dwFindComment meets a zero type behind the
            // last block instead of stray bytes.
            Buffer oZero(S - kCommentTotal);
            dwErr = oZero.pb() ? dwWriteAt(m_qwCommentPos, oZero.pb(), S - kCommentTotal) : QVXE_ERR_OUT_OF_MEMORY;
        }
        if (dwErr) {
            m_qwCommentUsed = 0;
            return dwErr;
        }
        // The size grows only after block and filler are written. Until the header follows, the
        // file on disk still ends at its old place and the unfinished segment does not belong to
        // it.
        roLast.qwDataSize += S;
        vAddDataSize(S);
        dwErr = dwWriteHeaderLocked(dwLast());
        if (dwErr)
            return dwErr;
    }
    // The channel now carries comments.
    const uint32_t dwNumA = m_poFileInfo->NumAChannels;
    // Turns the key back into kind and index: with 4 analog channels, key 5 is digital channel 1.
    const uint32_t dwKind = dwCard < dwNumA ? 0 : 1;
    const uint32_t dwIdx = dwKind == 0 ? dwCard : dwCard - dwNumA;
    ST_QVXE_CHINFO oRec;
    bool bMark = false;
    {
        std::lock_guard<std::mutex> oRecord(oRecordMutex());
        std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
        // The record is rewritten only when the flag is new, so further comments on the channel
        // cost no record write.
        if (dwIdx < roList.size() && !(roList[dwIdx].Flags & QVXE_CHFLAG_COMMENTS)) {
            roList[dwIdx].Flags |= QVXE_CHFLAG_COMMENTS;
            oRec = roList[dwIdx];
            bMark = true;
        }
    }
    if (bMark && m_oSplits.size() > 1) {
        const uint32_t dwOwner = dwCardOfChannel(dwIdx, dwKind);
        if (dwOwner < kMaxCards) {
            // The record goes into the last file, so a copy gets that file's first sample and
            // length in place of those of the whole set.
            const uint64_t qwFirst = roLast.aqwFirstData[dwOwner];
            const uint64_t qwLen = m_oSplits[0].aqwFirstData[dwOwner] + qwGetWritePosition(dwOwner, 0) - qwFirst;
            oRec.LenH = dwHighWord(qwLen);
            oRec.LenL = dwLowWord(qwLen);
            oRec.OffsetH = dwHighWord(qwFirst);
            oRec.OffsetL = dwLowWord(qwFirst);
        }
    }
    return bMark ? dwWriteRecordLocked(dwKind, dwIdx, oRec) : 0;
}

// Takes over a larger data size from the header on disk. It needs the last file selected and the
// file lock held, or the size could change again before the comment is written.
uint32_t QVXEFileQVX::dwCatchUpLocked()
{
    if (m_bSimulated)
        return 0;
    Buffer oBuf(kHeaderSize);
    if (!oBuf.pb())
        return QVXE_ERR_OUT_OF_MEMORY;
    const uint32_t dwErr = dwReadAt(qwHandle(), 0, oBuf.pb(), kHeaderSize);
    if (dwErr)
        return dwErr;
    uint64_t qwEnd;
    std::memcpy(&qwEnd, oBuf.pb() + offsetof(ST_QVXE_BLOCKFILEHEADER, Counts) + offsetof(ST_QVXE_BLOCKFILECOUNTS, DataSize),
                sizeof(qwEnd));
    SplitEntry& roLast = m_oSplits.back();
    // Comments only ever add segments: a smaller end is not another
    // handle's comment, and this one's end stays.
    if (qwEnd <= roLast.qwDataSize)
        return 0;
    if (bLog())
        vLogMessage(0, "%s - the file was changed through another handle, comments go behind its new end\n",
                    "dwWriteComment");
    // A segment this handle still fills stays its own; a new one starts
    // at the new end.
    vAddDataSize(qwEnd - roLast.qwDataSize);
    // With a known end of 10000 and 14096 on disk, 4096 is added to the total as well as to this
    // entry.
    roLast.qwDataSize = qwEnd;
    return 0;
}

// Points the comment position at an existing block for one write and then restores it, also after
// a failure. The next new comment therefore still goes where it would have gone before.
uint32_t QVXEFileQVX::dwReplaceComment(uint64_t qwOffset, const uint8_t* pbBlock)
{
    const uint64_t qwUsed = m_qwCommentUsed, qwPos = m_qwCommentPos;
    m_qwCommentUsed = 1;
    m_qwCommentPos = qwOffset;
    const uint32_t dwErr = dwWriteCommentBlock(pbBlock);
    m_qwCommentUsed = qwUsed;
    m_qwCommentPos = qwPos;
    return dwErr;
}

uint32_t QVXEFileQVX::dwWriteComment(QVXEBlockRawBase* poBlock)
{
    if (!poBlock || !poBlock->pbData() || !bIsPrepared())
        return QVXE_ERR_INVALID_REQUEST;
    // The file mutex is free again when this returns, so the cache is changed without holding it.
    const uint32_t dwErr = dwWriteCommentLocked(poBlock);
    // A comment that is not in the file must not be found in the cache.
    if (dwErr)
        m_poCommentCache->vRemoveBlock(poBlock);
    return dwErr;
}

// Unlike the other methods with this ending, it takes the file mutex itself and must be called
// without it.
uint32_t QVXEFileQVX::dwWriteCommentLocked(QVXEBlockRawBase* poBlock)
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    uint32_t dwErr = dwCheckUpdatable();
    if (!dwErr)
        dwErr = dwSelectSplit(dwLast());
    // A comment block must fit a segment of the last file.
    if (!dwErr && roLayout().qwSegmentSize < kCommentTotal)
        dwErr = QVXE_ERR_NOT_SUPPORTED;
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - comments cannot be stored in this file\n", "dwWriteComment");
        return dwErr;
    }
    // Taken after the last file was selected, because it locks the handle in use. It is declared
    // behind the mutex guard and so is released first.
    const CommentLock oLock(qwHandle());
    if (!oLock.dwErr())
        dwErr = dwCatchUpLocked();
    else if (bLog())
        vLogMessage(0, "%s - the file is being changed elsewhere (0x%x)\n", "dwWriteComment", oLock.dwErr());
    if (oLock.dwErr() || dwErr)
        return oLock.dwErr() ? oLock.dwErr() : dwErr;
    Buffer oBuf(kCommentTotal);
    if (!oBuf.pb())
        return QVXE_ERR_OUT_OF_MEMORY;
    vCommentHeader(oBuf.pb(), poBlock->dwGetType(), poBlock->dwGetCardIdx(), poBlock->qwGetPosition());
    // Longer data are cut to the fixed size of a comment block, and shorter data copy only what
    // the block has.
    std::memcpy(oBuf.pb() + kBlockHeader, poBlock->pbData(),
                std::min<uint32_t>(kCommentData, poBlock->poHeader()->dwDataSize));
    // A failure to locate the area must surface here: inside dwFindComment it would look like a
    // comment that does not exist, and a second one would be appended.
    dwErr = dwFindCommentArea();
    if (dwErr)
        return dwErr;
    // A comment with the same channel and position is overwritten, so repeated writes do not pile
    // up blocks.
    uint64_t qwFound = 0;
    if (dwFindComment(poBlock->dwGetCardIdx(), poBlock->qwGetPosition(), &qwFound) == 0)
        return dwReplaceComment(qwFound, oBuf.pb());
    return dwWriteCommentBlock(oBuf.pb());
}

uint32_t QVXEFileQVX::dwDeleteComment(const ST_QVXE_BLOCKREQUEST* poRequest)
{
    if (!poRequest || !bIsPrepared())
        return QVXE_ERR_INVALID_REQUEST;
    // Only the lowest set bit counts, and an analog channel wins over a digital one. With 8 analog
    // channels and only digital bit 3 set, the key is 11.
    const int32_t lA = lLowestBit(poRequest->adwAMask, 8);
    const int32_t lD = lLowestBit(poRequest->adwDMask, 32);
    uint32_t dwKey;
    if (lA >= 0) {
        if (static_cast<uint32_t>(lA) >= m_poFileInfo->NumAChannels)
            return QVXE_ERR_INVALID_REQUEST;
        dwKey = static_cast<uint32_t>(lA);
    } else {
        if (lD < 0 || static_cast<uint32_t>(lD) >= m_poFileInfo->NumDChannels)
            return QVXE_ERR_INVALID_REQUEST;
        dwKey = m_poFileInfo->NumAChannels + static_cast<uint32_t>(lD);
    }
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    if (const uint32_t dwErr = dwCheckUpdatable())
        return dwErr;
    Buffer oBuf(kCommentTotal);
    if (!oBuf.pb())
        return QVXE_ERR_OUT_OF_MEMORY;
    const uint64_t qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    // Deleting overwrites the block with one of the same size and another type, so the blocks
    // behind it keep their offsets and the file does not shrink.
    vCommentHeader(oBuf.pb(), kDeletedCommentType, dwKey, qwPos);
    uint32_t dwErr = dwSelectSplit(dwLast());
    if (dwErr)
        return dwErr;
    // The comment may be one another handle added behind this one's end.
    const CommentLock oLock(qwHandle());
    dwErr = oLock.dwErr() ? oLock.dwErr() : dwCatchUpLocked();
    // Checked apart from the search, so that a read problem here is not reported as a comment that
    // was not found.
    if (!dwErr)
        dwErr = dwFindCommentArea();
    if (dwErr)
        return dwErr;
    uint64_t qwFound = 0;
    if (dwFindComment(dwKey, qwPos, &qwFound) != 0)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    return dwReplaceComment(qwFound, oBuf.pb());
}
