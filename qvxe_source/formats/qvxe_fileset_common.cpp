// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileSet: what the set formats' slots and readers share beside the
// naming and the side files: channel records of split sets, header
// rewrites, the other cards' files, the part of a sample, the option word,
// and blocks for raw reads. The channel sections of the text headers are
// at the end (qvxe_fileset_header.h).
#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_fileset.h"
#include "qvxe_fileset_header.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

// ---- records ----

uint32_t QVXEFileSet::dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo)
{
    // The base class fills the whole record first. What follows replaces just the length and the
    // offset, so every early return below hands out the base record as it stands.
    const uint32_t dwErr = QVXEFileOnDisk::dwGetChannelInfo(dwIdx, dwKind, poInfo);
    if (dwErr || dwKind > 1)
        return dwErr;
    // While a set is written its part rows change on the worker: only the
    // counters are looked at (the first part starts at sample 0).
    const bool bSplit = bWriting() ? (dwGetFileFlags() & QVXE_FILEFLAG_SPLIT) != 0 : m_oDataParts.size() > 1;
    if (!bSplit)
        return 0;
    // The owning card is found with a request that has a single channel bit set. Channel index 37,
    // for example, sets bit 5 of mask word 1. An index past the mask, or a result at or above the
    // card count, leaves the base record unchanged.
    ST_QVXE_BLOCKREQUEST oProbe;
    std::memset(&oProbe, 0, sizeof(oProbe));
    uint32_t* const pdwMask = dwKind == 0 ? oProbe.adwAMask : oProbe.adwDMask;
    const size_t nWords = dwKind == 0 ? std::size(oProbe.adwAMask) : std::size(oProbe.adwDMask);
    if (dwIdx / 32 >= nWords)
        return 0;
    pdwMask[dwIdx / 32] = 1u << (dwIdx % 32);
    const uint32_t k = dwFindFirstCard(&oProbe);
    if (k >= dwGetNumCards())
        return 0;
    // The length is the card's write position over the whole set, not that of one part. It is
    // stored as two 32-bit halves, as is the offset below.
    const uint64_t qwLen = qwGetWritePosition(k, 0);
    poInfo->LenH = dwHighWord(qwLen);
    poInfo->LenL = dwLowWord(qwLen);
    const uint64_t qwFirst =
        !bWriting() && !m_oDataParts.empty() && k < m_oDataParts[0].dwGetCards() ? m_oDataParts[0].qwFirstSample(k) : 0;
    poInfo->OffsetH = dwHighWord(qwFirst);
    poInfo->OffsetL = dwLowWord(qwFirst);
    return 0;
}

// The file mutex is held over the record change and the header rewrites, so code that takes the
// same mutex cannot run between the two. A header that fails does not stop the loop: the remaining
// cards still get theirs, and the first error is returned.
uint32_t QVXEFileSet::dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo)
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const uint32_t dwErr = QVXEFileOnDisk::dwSetChannelInfo(dwIdx, dwKind, poInfo);
    if (dwErr)
        return dwErr;
    uint32_t dwFirst = 0;
    for (uint32_t k = 0; k < m_oCards.size(); ++k) {
        const uint32_t dwHeader = dwWriteHeaderFile(k);
        if (!dwFirst)
            dwFirst = dwHeader;
    }
    return dwFirst;
}

// Stores the same first sample in every analog and digital record of one card. The lists cover the
// whole set, so the card's channel indices pick the records and other cards keep their offsets.
void QVXEFileSet::vSetCardOffsets(uint32_t dwCard, uint64_t qwFirst)
{
    for (uint32_t dwKind = 0; dwKind < 2; ++dwKind) {
        std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
        for (uint32_t i : oCardChannels(dwCard, dwKind)) {
            roList[i].OffsetH = dwHighWord(qwFirst);
            roList[i].OffsetL = dwLowWord(qwFirst);
        }
    }
}

// The sorting bits of the format parameter override the arrangement passed in by the caller; a
// value without a case keeps it. The digital flags are added only if the card has both analog and
// digital channels, and 0x100 wins when 0x200 is set as well.
uint32_t QVXEFileSet::dwArrangementFlags(uint32_t dwCard, uint32_t dwAutomatic) const
{
    uint32_t dwType = dwAutomatic;
    switch (m_dwFormatParam & QVXE_SORTING_MASK) {
    case QVXE_SORTING_SPLIT: dwType = QVXE_RAW_SPLIT; break;
    case QVXE_SORTING_LINEAR: dwType = QVXE_RAW_PLAIN; break;
    case QVXE_SORTING_ALTERNATING: dwType = QVXE_RAW_CARDORDER; break;
    default: break;
    }
    if (dwGetCardChannelCount(dwCard, 0) && dwGetCardChannelCount(dwCard, 1)) {
        if (m_dwFormatParam & 0x100)
            dwType |= QVXE_RAW_DIGINANALOG;
        else if (m_dwFormatParam & 0x200)
            dwType |= QVXE_RAW_DIG3;
    }
    return dwType;
}

// ---- cards and parts ----

std::vector<std::wstring> QVXEFileSet::oFindCardFiles() const
{
    const size_t nSlash = m_wsFirst.find_last_of(L'/');
    const size_t nName = nSlash == std::wstring::npos ? 0 : nSlash + 1;
    // A dot counts as the start of the extension only if it lies in the file name. For "/a.b/set"
    // the last dot is at 2 and the name starts at 5, so the extension is empty and the base is
    // "set".
    size_t nExt = m_wsFirst.find_last_of(L'.');
    if (nExt == std::wstring::npos || nExt < nName)
        nExt = m_wsFirst.size();
    const std::wstring wsFolder = m_wsFirst.substr(0, nName);
    const std::wstring wsBase = m_wsFirst.substr(nName, nExt - nName);
    const std::wstring wsExt = m_wsFirst.substr(nExt);
    std::vector<std::wstring> oNames;
    dwListFiles(wsFolder.empty() ? L"." : wsFolder.c_str(), oNames);
    struct Found {
        uint32_t dwTag;  // 0 "_card", 1 "_sn"
        uint64_t qwNumber;
        std::wstring wsPath;
    };
    std::vector<Found> oFound;
    for (const std::wstring& rwsName : oNames) {
        // The name must end in the set's extension and have at least one character before it. With
        // an empty base no file matches, as the prefix would then be a bare "_card" or "_sn".
        if (wsBase.empty() || rwsName.size() <= wsExt.size() ||
            rwsName.compare(rwsName.size() - wsExt.size(), wsExt.size(), wsExt))
            continue;
        const std::wstring wsStem = rwsName.substr(0, rwsName.size() - wsExt.size());
        if (wsStem.find(L'.') != std::wstring::npos && !wsExt.empty())
            continue;
        for (uint32_t dwTag = 0; dwTag < 2; ++dwTag) {
            const std::wstring wsPrefix = wsBase + (dwTag == 0 ? L"_card" : L"_sn");
            if (wsStem.size() <= wsPrefix.size() || wsStem.compare(0, wsPrefix.size(), wsPrefix))
                continue;
            // Ten digits at most keep the number far below the 64-bit limit. For a character that
            // is no digit the sum is meaningless, but bDigits is false by then and the number is
            // not used.
            const std::wstring wsDigits = wsStem.substr(wsPrefix.size());
            uint64_t qwNumber = 0;
            bool bDigits = wsDigits.size() <= 10;
            for (wchar_t wc : wsDigits) {
                bDigits = bDigits && wc >= L'0' && wc <= L'9';
                qwNumber = qwNumber * 10 + static_cast<uint64_t>(wc - L'0');
            }
            const std::wstring wsPath = wsFolder + rwsName;
            if (bDigits && wsPath != m_wsFirst)
                oFound.push_back(Found{dwTag, qwNumber, wsPath});
        }
    }
    // Files tagged "_card" come before those tagged "_sn", and within a tag the numeric value
    // decides, so "_card2" precedes "_card10", which a text sort would reverse. Names with equal
    // numbers, such as "_card1" and "_card01", have no fixed order.
    std::sort(oFound.begin(), oFound.end(), [](const Found& roA, const Found& roB) {
        return roA.dwTag != roB.dwTag ? roA.dwTag < roB.dwTag : roA.qwNumber < roB.qwNumber;
    });
    std::vector<std::wstring> oOut;
    for (Found& roFound : oFound)
        oOut.push_back(std::move(roFound.wsPath));
    return oOut;
}

// Fills row 0 with the files of cards 1 and up; card 0's file is not opened or closed here. The
// per-card state is rebuilt from scratch, so earlier counters in m_oCards are gone after this
// call. A card count of 0 is taken as 1.
uint32_t QVXEFileSet::dwOpenCardFiles(uint32_t dwNumCards, const uint32_t* padwSerials, uint32_t dwFlags)
{
    if (m_oDataParts.empty())
        return QVXE_ERR_INVALID_FILE_HANDLE;  // the set's files were deleted
    QVXEFilePart& roRow = m_oDataParts[0];
    // A repeated preparation opens the card files again.
    for (uint32_t k = 1; k < roRow.dwGetCards(); ++k)
        if (roRow.qwHandle(k)) {
            dwFileClose(roRow.qwHandle(k));
            roRow.vSetHandle(k, 0);
        }
    const uint32_t n = std::max<uint32_t>(dwNumCards, 1);
    m_oCards.assign(n, CardState());
    m_oCards[0].wsName = m_wsFirst;
    roRow.vResize(n);
    m_oSlowParts.resize(1);
    m_oSlowParts[0].vResize(n);
    m_oRawFormats.assign(n, 0);
    for (uint32_t k = 1; k < n; ++k) {
        const std::wstring wsName = wsCardFileName(m_wsFirst, k, padwSerials);
        m_oCards[k].wsName = wsName;
        uint64_t qwHandle = 0;
        const uint32_t dwErr = dwFileOpen(wsName.c_str(), dwFlags, &qwHandle);
        // Cards opened before the failure keep their handles in row 0, where a repeated call finds
        // and closes them.
        if (dwErr)
            return dwErr;
        roRow.vSetHandle(k, qwHandle);
        roRow.vSetOpen(k, true);
        roRow.vSetName(k, wsName);
    }
    return 0;
}

// Picks the last open part that starts at or before the sample. With starts 0, 1000 and 2500,
// sample 999 gives row 0, sample 1000 gives row 1 and sample 2600 gives row 2. The break relies on
// starts that rise with the row number. Row 0 is also the answer if nothing fits, so the result
// alone does not prove that the card has an open part.
uint32_t QVXEFileSet::dwPartOfSample(uint32_t dwCard, uint64_t qwSample) const
{
    uint32_t p = 0;
    for (uint32_t r = 0; r < m_oDataParts.size(); ++r) {
        const QVXEFilePart& roRow = m_oDataParts[r];
        if (dwCard >= roRow.dwGetCards() || !roRow.bIsOpen(dwCard))
            continue;
        if (roRow.qwFirstSample(dwCard) > qwSample)
            break;
        p = r;
    }
    return p;
}

uint32_t QVXEFileSet::dwJoinStartedRow(uint32_t dwCard)
{
    // The rows of a card are opened in order, so the first one not open for it is the next to
    // write. The card must be open in row 0 already, because the close below uses row r - 1.
    uint32_t r = 0;
    while (r < m_oDataParts.size() && m_oDataParts[r].bIsOpen(dwCard))
        ++r;
    // The row is the answer here; a failed close of the part left behind
    // is reported by the set's close.
    vNotePartFailure(m_oDataParts[r - 1].dwFlushClose(dwCard));
    return r;
}

// Moves a card on to the file of the given row, which must already exist in m_oDataParts. The row
// and the card's row numbers change only after the open succeeded; the card's file name has
// changed before that.
uint32_t QVXEFileSet::dwOpenNextPartFile(uint32_t dwCard, uint32_t dwRow, uint32_t dwFlags, uint64_t* pqwFirst)
{
    CardState& roCard = m_oCards[dwCard];
    vSetPartNumber(roCard.wsName, dwRow, roCard.bNoPartNumber);
    roCard.bNoPartNumber = false;
    uint64_t qwHandle = 0;
    const uint32_t dwErr = dwFileOpen(roCard.wsName.c_str(), dwFlags, &qwHandle);
    if (dwErr)
        return dwErr;
    QVXEFilePart& roRow = m_oDataParts[dwRow];
    // The new part starts where the card's writing stands: after samples 0 to 999 its first sample
    // is 1000. The caller gets this value back, in the form dwPrepareNewPart expects for its
    // offsets.
    const uint64_t qwFirst = qwGetWritePosition(dwCard, 0);
    roRow.vSetHandle(dwCard, qwHandle);
    roRow.vSetOpen(dwCard, true);
    roRow.vSetName(dwCard, roCard.wsName);
    roRow.vSetFirstSample(dwCard, qwFirst);
    roCard.dwOpenRow = dwRow;
    roCard.dwWriteRow = dwRow;
    *pqwFirst = qwFirst;
    return 0;
}

// Wraps the caller's bytes in a temporary block, because dwWriteRawABABlock takes a block and not
// a pointer. pbData must hold at least dwTotal bytes. The caller's buffer is copied and stays the
// caller's.
uint32_t QVXEFileSet::dwWriteCallerSlow(uint32_t k, const uint8_t* pbData, uint32_t dwTotal, uint32_t dwLine,
                                       uint32_t dwType, uint64_t qwPos, uint32_t dwSamples)
{
    QVXEBlockRaw* poBlock = nullptr;
    try {
        poBlock = new QVXEBlockRaw(nullptr, dwTotal, dwLine, lGetFileId());
    } catch (const std::exception&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    std::memcpy(poBlock->pbData(), pbData, dwTotal);
    poBlock->vSetHeader(dwType, static_cast<uint32_t>(lGetFileId()), k, qwPos);
    poBlock->vSetSamples(dwSamples);
    uint32_t dwErr;
    {
        // The lock covers the write alone and is released before the lengths are updated. That
        // update runs even after a failed write, and the write error takes precedence in the
        // result.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwErr = dwWriteRawABABlock(poBlock);
    }
    delete poBlock;
    const uint32_t dwLen = dwUpdateChannelLengths();
    return dwErr ? dwErr : dwLen;
}

// Appends copies and does not clear the vectors, so callers pass empty ones if they want this
// card's records alone.
void QVXEFileSet::vCardRecords(uint32_t dwCard, std::vector<ST_QVXE_CHINFO>* poA,
                               std::vector<ST_QVXE_CHINFO>* poD) const
{
    for (uint32_t i : oCardChannels(dwCard, 0))
        poA->push_back(m_oAChannels[i]);
    for (uint32_t i : oCardChannels(dwCard, 1))
        poD->push_back(m_oDChannels[i]);
}

uint32_t QVXEFileSet::dwPrepareCardChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                            uint32_t dwNumD, const ST_QVXE_CHINFO* poD, bool bWriting)
{
    uint32_t dwErr = QVXEFileOnDisk::dwPrepareChannels(dwCard, dwNumA, poA, dwNumD, poD);
    // For writing, the card needs its entry in m_oCards, which dwOpenCardFiles creates. Without
    // this check a card number beyond the opened files would be accepted here and fail as an index
    // later.
    if (!dwErr && bWriting && dwCard >= m_oCards.size())
        dwErr = QVXE_ERR_CHANNEL_COUNT;
    return dwErr ? dwChannelsFailed(dwErr) : 0;
}

// Returns the error it was given, so that a caller can log and leave in one statement.
uint32_t QVXEFileSet::dwChannelsFailed(uint32_t dwErr) const
{
    if (bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
    return dwErr;
}

void QVXEFileSet::vWriteFirstHeader(uint32_t dwCard)
{
    // Eight bytes is the size kept if the format query does not store another one.
    uint32_t dwStampBytes = 8;
    dwGetTimestampFormat(dwCard, 0, nullptr, &dwStampBytes, nullptr);
    m_dwTsSize = dwStampBytes;
    dwWriteHeaderFile(dwCard);
}

uint32_t QVXEFileSet::dwPrepareNewPart(uint32_t dwCard, uint64_t qwFirst)
{
    // The offsets must be in the set's records before vCardRecords copies them; in the other order
    // the new part would be prepared with the offsets of the part before it.
    vSetStartPosition(dwCard, 0, qwFirst);
    vSetCardOffsets(dwCard, qwFirst);
    std::vector<ST_QVXE_CHINFO> oRecA, oRecD;
    vCardRecords(dwCard, &oRecA, &oRecD);
    return dwPrepareChannelsWriting(dwCard, static_cast<uint32_t>(oRecA.size()), oRecA.data(),
                                    static_cast<uint32_t>(oRecD.size()), oRecD.data());
}

uint32_t QVXEFileSet::dwSetOpenedPartStart(uint32_t dwCard, uint64_t qwOffset)
{
    // The limit leaves room for later sums of first sample and position, as in dwFindReadPlace, to
    // stay within 64 bits. A start of exactly 2^62 is still accepted.
    constexpr uint64_t kMaxFirstSample = uint64_t(1) << 62;
    if (qwOffset > kMaxFirstSample) {
        if (lGetDebugLevel() <= 3)
            vLogMessage(0, "%s - part offset %llu out of range\n", "dwPrepareChannels",
                        static_cast<unsigned long long>(qwOffset));
        return QVXE_ERR_HEADER_FILE_INVALID;
    }
    m_oDataParts[0].vSetFirstSample(dwCard, qwOffset);
    return 0;
}

// A part has no stored end here: it reaches up to the start of the next part open for this card.
// With starts 0, 1000 and 2500 and a limit of 3000, row 0 ends at 1000 and row 2 at 3000.
uint64_t QVXEFileSet::qwPartReadEnd(uint32_t dwCard, uint32_t dwRow, uint64_t qwLimit) const
{
    for (uint32_t r = dwRow + 1; r < m_oDataParts.size(); ++r)
        if (dwCard < m_oDataParts[r].dwGetCards() && m_oDataParts[r].bIsOpen(dwCard))
            return std::min(qwLimit, m_oDataParts[r].qwFirstSample(dwCard));
    return qwLimit;
}

// ---- blocks for raw reads ----

uint32_t QVXEFileSet::dwTakeReadBlock(QVXECache* poCache, uint64_t qwBytes, uint32_t dwBytesPerSample,
                                      QVXEBlockRawBase** ppoBlock, bool* pbPrivate)
{
    *pbPrivate = false;
    QVXEBlockBase* poBase =
        poCache->poGetFreeBlock(static_cast<uint32_t>(qwBytes), dwBytesPerSample, 0, lGetFileId());
    QVXEBlockRawBase* poBlock = poBase ? poBase->poAsRaw() : nullptr;
    // A cache block arrives with its mutex held. One that is not a raw block is unlocked and given
    // back, and the read goes on with a private block, just as when the cache has none free.
    if (poBase && !poBlock) {
        poBase->oMutex().unlock();
        poCache->vUnlockBlock(poBase, 1, true);
    }
    if (!poBlock) {
        try {
            poBlock = new QVXEBlockRaw(nullptr, static_cast<uint32_t>(qwBytes), dwBytesPerSample, lGetFileId());
        } catch (const std::exception&) {
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        // The private block is locked too, so the caller gets a locked block either way and can
        // end with vDropReadBlock or dwHandOverReadBlock without telling the cases apart. The flag
        // matters only for who frees it.
        poBlock->oMutex().lock();
        *pbPrivate = true;
    }
    *ppoBlock = poBlock;
    return 0;
}

void QVXEFileSet::vDropReadBlock(QVXECache* poCache, QVXEBlockRawBase* poBlock, bool bPrivate)
{
    // The mutex belongs to the block, so it has to be released before the delete; destroying a
    // held mutex is undefined behaviour.
    poBlock->oMutex().unlock();
    if (bPrivate)
        delete poBlock;
    else
        poCache->vUnlockBlock(poBlock, 1, true);
}

uint32_t QVXEFileSet::dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                             QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample, bool,
                                             bool* pbDeleteAfterUse)
{
    // The null check comes first because bStartBlockRead stores through this pointer without
    // testing it.
    if (!ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    return dwReadRawBlock(dwCard, poRequest, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
}

uint32_t QVXEFileSet::dwReadRawABABlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                                QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                                bool* pbDeleteAfterUse)
{
    if (!ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    return dwReadRawBlock(dwCard, poRequest, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
}

// The row number is stored even if opening the part's file fails, so the return value has to be
// checked before the row's handle is used.
uint32_t QVXEFileSet::dwFindPart(uint32_t dwCard, uint64_t qwSample, uint32_t* pdwRow)
{
    const uint32_t dwRow = dwPartOfSample(dwCard, qwSample);
    *pdwRow = dwRow;
    return dwOpenPartFile(dwRow, dwCard);
}

// Turns a position relative to the card's first sample into a file, a block number within that
// file and a sample count. L must not be 0 and qwPos must be below qwTotal, which dwBeginBlockRead
// has checked. For slow data poPlace must come in with handle 0, since a missing slow file is
// recognised by that.
uint32_t QVXEFileSet::dwFindReadPlace(uint32_t dwCard, bool bSlow, uint64_t qwPos, uint64_t qwTotal, uint64_t L,
                                      ReadPlace* poPlace)
{
    const uint64_t qwBase = bSlow ? 0 : m_oDataParts[0].qwFirstSample(dwCard);
    uint64_t qwRowStart = 0, qwRowEnd = qwBase + qwTotal;
    if (bSlow) {
        if (!m_oSlowParts.empty() && m_oSlowParts[0].bHasHandle(dwCard))
            poPlace->qwHandle = m_oSlowParts[0].qwHandle(dwCard);
    } else {
        uint32_t dwRow = 0;
        const uint32_t dwErr = dwFindPart(dwCard, qwPos + qwBase, &dwRow);
        if (dwErr)
            return dwErr;
        poPlace->dwRow = dwRow;
        poPlace->qwHandle = m_oDataParts[dwRow].qwHandle(dwCard);
        qwRowStart = m_oDataParts[dwRow].qwFirstSample(dwCard);
        qwRowEnd = qwPartReadEnd(dwCard, dwRow, qwRowEnd);
    }
    if (!poPlace->qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // Blocks are counted from the start of the part, while qwBlockStart is counted in samples of
    // the set. With parts at 500 and 1500, L = 400 and qwPos = 900, the sample is 1400 in the
    // first part: block 900 / 400 = 2, starting at 500 + 800 = 1300. Only 200 samples remain
    // before 1500, so the block is short.
    poPlace->qwBlock = (qwPos + qwBase - qwRowStart) / L;
    poPlace->qwBlockStart = qwRowStart + L * poPlace->qwBlock;
    poPlace->qwSamples = std::min<uint64_t>(L, qwRowEnd - poPlace->qwBlockStart);
    return 0;
}

// The outputs are reset before the request is judged, so a refused read leaves a null block and
// nothing to delete.
bool QVXEFileSet::bStartBlockRead(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                  QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse) const
{
    *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    return poRequest && dwCard < dwGetNumCards() && dwCard < m_oCards.size() && !m_oDataParts.empty();
}

uint64_t QVXEFileSet::qwFrameBytes(uint32_t dwCard, uint64_t* pqwBlockBytes, uint32_t* pdwPacked) const
{
    // Analog channels decide the frame if the card has any; the digital count matters only for a
    // purely digital card. Two analog channels of 2 bytes give a frame of 4, and a block of 4096
    // samples takes 16384 bytes. Packed digital data reports a frame of 1 although several samples
    // share the byte: at 8 per byte the same block takes 512 bytes.
    const uint64_t L = m_poFileInfo->BlockLen;
    const uint32_t a = dwGetCardChannelCount(dwCard, 0);
    const uint32_t d = dwGetCardChannelCount(dwCard, 1);
    uint64_t e = 0;
    uint32_t dwPacked = 0;
    if (a > 0) {
        const uint32_t i = dwFirstChannelIdx(dwCard, 0);
        const uint32_t r = i < m_oAChannels.size() ? m_oAChannels[i].Resolution : 0;
        e = uint64_t(a) * qwAnalogSampleBytes(dwCard, r);
    } else if ((dwPacked = dwPackedPerByte(d)) != 0) {
        e = 1;
    } else {
        e = qwDigitalFrameBytes(d);
    }
    if (pqwBlockBytes)
        *pqwBlockBytes = dwPacked ? L / dwPacked : L * e;
    if (pdwPacked)
        *pdwPacked = dwPacked;
    return e;
}

uint32_t QVXEFileSet::dwBeginBlockRead(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest, bool bKnownKinds,
                                       BlockRead* poRead) const
{
    // With bKnownKinds set, a kind other than data or slow is refused. Without it, everything that
    // is not slow is read as data.
    const uint32_t dwKind = poRequest->dwType & QVXE_REQ_KIND_MASK;
    if (bKnownKinds && dwKind != QVXE_REQ_DATA && dwKind != QVXE_REQ_SLOW)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    BlockRead& ro = *poRead;
    ro = BlockRead();
    ro.bSlow = dwKind == QVXE_REQ_SLOW;
    ro.qwTotal = qwGetWritePosition(dwCard, ro.bSlow ? 1 : 0);
    ro.qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    if (ro.qwPos >= ro.qwTotal)
        return QVXE_ERR_END_OF_FILE;
    ro.qwFrame = qwFrameBytes(dwCard, &ro.qwBlockBytes, &ro.dwPacked);
    ro.qwBlockLen = m_poFileInfo->BlockLen;
    // Zero sizes would lead to a division by zero or an empty block. The upper limit is there
    // because dwTakeReadBlock casts the byte count to 32 bits: 2^30 samples of 4 bytes make 2^32
    // and are refused, where the cast would yield 0.
    if (ro.qwFrame == 0 || ro.qwBlockBytes == 0 || ro.qwBlockLen == 0 || ro.qwBlockBytes > 0xFFFFFFFFull)
        return QVXE_ERR_DATA_FORMAT;
    ro.poCache = ro.bSlow ? m_poSlowCache : m_poRawCache;
    return 0;
}

uint32_t QVXEFileSet::dwHandOverReadBlock(QVXEBlockRawBase* poBlock, bool bPrivate, uint32_t dwBytesPerSample,
                                          QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                          bool* pbDeleteAfterUse)
{
    // The block is marked valid while its mutex is still held, so whoever locks it next sees
    // finished data. For a private block the ownership passes to the caller through the delete
    // flag.
    poBlock->vSetValid(true);
    poBlock->oMutex().unlock();
    *ppoBlock = poBlock;
    if (pdwBytesPerSample)
        *pdwBytesPerSample = dwBytesPerSample;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = bPrivate;
    return 0;
}

// ---- caller samples ----

uint64_t QVXEFileSet::qwSampleOffset(uint32_t dwType, uint64_t qwRel, uint32_t dwLine)
{
    // Packed codes hold 8, 4 or 2 samples per byte, and the division rounds down to the byte
    // containing the sample: sample 20 lies in byte 2, 5 or 10. Other codes use whole lines, so
    // with 4 bytes per line sample 20 is at 80.
    switch (dwRawCode(dwType)) {
    case QVXE_RAWCODE_DIG1: return qwRel / 8;
    case QVXE_RAWCODE_DIG2: return qwRel / 4;
    case QVXE_RAWCODE_DIG4: return qwRel / 2;
    default: return qwRel * dwLine;
    }
}

void QVXEFileSet::vNoteCallerBytes(uint32_t dwCard, uint32_t dwRow, uint64_t qwEnd)
{
    CardState& roCard = m_oCards[dwCard];
    // Only growth of the part now being written counts. After 1000 noted bytes, a write ending at
    // 1500 adds 500, and a later one ending at 1200 adds nothing. Writes into an earlier row are
    // ignored.
    if (dwRow == roCard.dwWriteRow && qwEnd > roCard.qwPartBytes) {
        m_qwDataBytes.fetch_add(qwEnd - roCard.qwPartBytes, std::memory_order_relaxed);
        roCard.qwPartBytes = qwEnd;
        // Samples after a length update are in no header yet: the close
        // writes the lengths again.
        vSetComplete(false);
    }
}

uint32_t QVXEFileSet::dwFinishCallerSamples(uint32_t dwCard)
{
    const uint64_t qwLen = qwGetCardLength(dwCard);
    // A card length of 0 does not trigger the update, however much was written. Otherwise it
    // happens once the write position has reached the length.
    if (qwLen != 0 && qwGetWritePosition(dwCard, 0) >= qwLen)
        return dwUpdateChannelLengths();
    return 0;
}

// ---- channel sections of the text headers ----

const wchar_t* const kHeaderSectionKeys[] = {L"Name",         L"XUnit",        L"YUnit",      L"Description",
                                             L"MaxRange",     L"MinRange",     L"OrigMaxRange",
                                             L"OrigMinRange", L"UserOffset",   L"ID",         nullptr};

// The key names must match those in vApplySectionKeys, or a written value is not found again on
// reading. Each text limit is four times the field's character count, for example 128 for 32, so
// both numbers have to change together.
void vWriteChannelSection(QVXEHeaderWriter& roOut, uint32_t n, const ST_QVXE_CHINFO& roRec)
{
    roOut.vLine("[Ch%u]\n", n);
    roOut.vText("Name", wstrGetWideText(roRec.Name, 32), 128);
    roOut.vText("XUnit", wstrGetWideText(roRec.XUnit, 5), 20);
    roOut.vText("YUnit", wstrGetWideText(roRec.YUnit, 5), 20);
    roOut.vText("Description", wstrGetWideText(roRec.Description, 512), 2048);
    roOut.vFixed("MaxRange", roRec.MaxRange);
    roOut.vFixed("MinRange", roRec.MinRange);
    roOut.vLine("%s = %d\n", "OrigMaxRange", roRec.OrigMaxRange);
    roOut.vLine("%s = %d\n", "OrigMinRange", roRec.OrigMinRange);
    roOut.vLine("%s = %d\n", "UserOffset", roRec.UserOffset);
    roOut.vLine("%s = %llu\n\n", "ID", static_cast<unsigned long long>(roRec.ID));
}

// A key that is absent leaves its field as the caller set it, so defaults belong in q before the
// call. Numeric fields are set to 0 before parsing, so that a present but unreadable value does
// not keep the old number.
void vApplySectionKeys(const QVXEHeaderReader& roHeader, uint32_t s, ST_QVXE_CHINFO& q)
{
    if (const std::wstring* pws = roHeader.pwsSection(s, L"Name"))
        vSetWideText(q.Name, 32, pws->c_str());
    if (const std::wstring* pws = roHeader.pwsSection(s, L"XUnit"))
        vSetWideText(q.XUnit, 5, pws->c_str());
    if (const std::wstring* pws = roHeader.pwsSection(s, L"YUnit"))
        vSetWideText(q.YUnit, 5, pws->c_str());
    if (const std::wstring* pws = roHeader.pwsSection(s, L"Description"))
        vSetWideText(q.Description, 512, pws->c_str());
    if (const std::wstring* pws = roHeader.pwsSection(s, L"MaxRange")) {
        q.MaxRange = 0;
        QVXEHeaderReader::bParseDouble(*pws, &q.MaxRange);
    }
    if (const std::wstring* pws = roHeader.pwsSection(s, L"MinRange")) {
        q.MinRange = 0;
        QVXEHeaderReader::bParseDouble(*pws, &q.MinRange);
    }
    const std::pair<const wchar_t*, int32_t*> aoSigned[] = {
        {L"OrigMaxRange", &q.OrigMaxRange}, {L"OrigMinRange", &q.OrigMinRange}, {L"UserOffset", &q.UserOffset}};
    for (const auto& roItem : aoSigned)
        if (const std::wstring* pws = roHeader.pwsSection(s, roItem.first)) {
            *roItem.second = 0;
            QVXEHeaderReader::bParseI32(*pws, roItem.second);
        }
    if (const std::wstring* pws = roHeader.pwsSection(s, L"ID")) {
        q.ID = 0;
        QVXEHeaderReader::bParseU64(*pws, &q.ID);
    }
}
