// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileVirt: construction, records, channel preparation, progress,
// close, comments and the base versions of the virtual operations. Block
// reading is in qvxe_filevirt_read.cpp, block writing in
// qvxe_filevirt_write.cpp, timestamps in qvxe_timestamp.cpp, the cut copy
// in qvxe_filevirt_cut.cpp, signal generation in qvxe_siggen.cpp.
#include "qvxe_filevirt.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <cwchar>
#include <thread>

#include "qvxe_block_raw.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_os.h"
#include "qvxe_preview_set.h"
#include "qvxe_records.h"
#include "qvxe_sort.h"

namespace {

constexpr uint32_t kCommentBlockType = 0x50010104;
constexpr uint32_t kCommentBytes = 1024;
// A channel record asked for while the worker finishes the file waits this
// long for the final lengths; at any other time it is handed out at once.
constexpr auto kRecordWait = std::chrono::seconds(2);
// A close waits this long for the worker to take what was pushed.
constexpr auto kCloseWait = std::chrono::seconds(10);
// ... and this long for previews that got all their data to finish.
constexpr auto kPreviewCloseWait = std::chrono::seconds(30);

// BlockLen of a new file: never 0, so that reads and writes always make
// progress; a size the settings cannot give falls back to the automatic one.
uint32_t dwUsableBlockLen(uint64_t qwLen)
{
    // A buffer size of 4194304 kB for a single digital channel gives 2^32, one more than a
    // uint32_t holds; a plain cast would turn it into 0, so it takes the fallback instead.
    if (qwLen == 0 || qwLen > 0xFFFFFFFFull)
        return 0x8000;
    return static_cast<uint32_t>(qwLen);
}

}  // namespace

// Resets a card before it counts as part of the file: vInitFileInfo does this for the whole table,
// vSetCardCount for each card it adds. The masks matter most, because every channel lookup goes by
// them and a leftover bit would give the card a channel that belongs to another one.
void QVXEFileVirt::Card::vClear()
{
    std::memset(adwAMask, 0, sizeof(adwAMask));
    std::memset(adwDMask, 0, sizeof(adwDMask));
    dwNumA = 0;
    dwNumD = 0;
    qwLength = 0;
    for (int i = 0; i < 2; ++i) {
        aqwWritePos[i] = 0;
        aqwStartPos[i] = 0;
    }
}

// The previews reach the file through this (QVXEFilePreviews::Owner).
class QVXEFileVirt::PreviewOwner final : public QVXEFilePreviews::Owner {
public:
    // Keeps a plain pointer back to the file. That is enough, since the file owns this object and
    // stops the preview threads in its destructor before its members go.
    explicit PreviewOwner(QVXEFileVirt* poFile) : m_poFile(poFile) {}
    void vSetPreviewFileFlags(uint32_t dwBits) override { m_poFile->vOrFileFlags(dwBits); }
    void vSetDataPreviewWorkers(uint32_t dwCount) override { m_poFile->vSetAwaitedPreviews(dwCount); }
    bool bGetAnalogRecord(uint32_t dwIdx, ST_QVXE_CHINFO* poRecord) override
    {
        return m_poFile->bCopyAnalogRecord(dwIdx, poRecord);
    }

private:
    QVXEFileVirt* m_poFile;
};

// The caches belong to the host and are shared, so the file tags its blocks with m_lFileId.
// Lookups, unmarking and removal go by this id, and it must not change while blocks of the file
// exist.
QVXEFileVirt::QVXEFileVirt(QVXEFileHost* poHost)
    : m_poHost(poHost),
      m_poSortCache(poHost->poGetCache(QVXECacheId::Sort)),
      m_poRawCache(poHost->poGetCache(QVXECacheId::Raw)),
      m_poTsCache(poHost->poGetCache(QVXECacheId::Timestamp)),
      m_poSlowCache(poHost->poGetCache(QVXECacheId::Slow)),
      m_poCommentCache(poHost->poGetCache(QVXECacheId::Comment)),
      m_poFileInfo(new ST_QVXE_FILEINFO()),
      m_lFileId(poHost->lNextFileId())
{
    std::memset(m_poFileInfo, 0, sizeof(*m_poFileInfo));
    m_aqwTsReaderStart[0] = ~uint64_t(0);
    m_aqwTsReaderStart[1] = ~uint64_t(0);
    // Only pointers are kept here; no thread runs before vStartWorkerThread
    // or the first preview start.
    m_poPreviewOwner = std::make_unique<PreviewOwner>(this);
    // The previews and the worker refer to each other. The previews are built first because the
    // worker takes their pointer in its constructor; they learn about the worker afterwards
    // through vSetFileWorker.
    m_poPreviews = std::make_unique<QVXEFilePreviews>(this, m_poPreviewOwner.get(), poHost);
    m_poWorker = std::make_unique<QVXEFileThreadVirt>(this, poHost, m_poPreviews.get());
    m_poPreviews->vSetFileWorker(m_poWorker.get());
}

QVXEFileVirt::~QVXEFileVirt()
{
    // Sorted blocks a reader still holds stay with it: the removal below
    // only takes them out of the list, and they go when the reader gives
    // them back (the data manager takes the old handle for that).
    // Derived classes have stopped the threads already; a class that has
    // no members of its own may leave it to this.
    vStopThreads();
    // Preview results a reader still holds: a reader that is about to give
    // its result back gets a moment, the rest go with the previews.
    for (int i = 0; i < 10 && m_poPreviews->nOpenResults() != 0; ++i)
        std::this_thread::yield();
    // The marks are lifted before the blocks are removed, in the same order as in dwClose. The
    // comment cache is in this list because dwWriteChannelComment keeps an in-memory file's
    // comments there with vKeepForOwner.
    for (QVXECache* poCache : {m_poRawCache, m_poTsCache, m_poSlowCache, m_poCommentCache})
        poCache->vUnmarkOwnerBlocks(m_lFileId);
    // Also when dwClose was not called (a failed open): the file's own holds
    // end here, and blocks a thread still holds go when it lets go.
    for (QVXECache* poCache :
         {m_poRawCache, m_poTsCache, m_poSlowCache, m_poSortCache, m_poCommentCache}) {
        poCache->vRemoveOwnerBlocks(m_lFileId);
        poCache->vReleaseReserved(static_cast<uint32_t>(m_lFileId));
    }
    // Deleted last, because the file and preview threads use this record until vStopThreads has
    // returned.
    delete m_poFileInfo;
}

// ---- preparation ----

void QVXEFileVirt::vInitFileInfo(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    {
        // Covers the header copy and both lists together, so that a reader does not see the new
        // channel counts with the old lists.
        std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
        std::memcpy(m_poFileInfo, poInfo, sizeof(*m_poFileInfo));
        // The lists get their full size at once, but the entries stay zeroed until vAddChannelInfo
        // fills them in order. A reader that comes between the two steps gets an empty record, not
        // an error.
        m_oAChannels.assign(poInfo->NumAChannels, ST_QVXE_CHINFO());
        m_oDChannels.assign(poInfo->NumDChannels, ST_QVXE_CHINFO());
        if (!m_oAChannels.empty())
            std::memset(m_oAChannels.data(), 0, m_oAChannels.size() * sizeof(ST_QVXE_CHINFO));
        if (!m_oDChannels.empty())
            std::memset(m_oDChannels.data(), 0, m_oDChannels.size() * sizeof(ST_QVXE_CHINFO));
        if (bStamp)
            vStampFileInfo(*m_poFileInfo);
    }
    m_dwAddedA = 0;
    m_dwAddedD = 0;
    for (Card& roCard : m_aoCards)
        roCard.vClear();
    // Published after the cards are cleared, with release order: a thread that loads the new count
    // with acquire order also sees the cleared masks and positions behind it.
    m_dwNumCards.store(dwNumCards, std::memory_order_release);
    // Without the stamp, caches that nobody has configured yet get a default setup. One that is
    // configured already keeps its size, as other files may be using it.
    if (!bStamp) {
        if (!m_poRawCache->bIsConfigured())
            m_poRawCache->dwSetup(0x1000000, 0);
        if (!m_poTsCache->bIsConfigured())
            m_poTsCache->dwSetup(0x400000, 0);
        if (!m_poSlowCache->bIsConfigured())
            m_poSlowCache->dwSetup(0x400000, 0);
    }
}

// First step of preparing a file; dwPrepareChannels follows once per card. The file counts as
// prepared when the last card has its channels. Until then a repeated call starts over and drops
// the channels added so far; afterwards it returns 0 and changes nothing.
uint32_t QVXEFileVirt::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo,
                                     uint32_t dwNumCards)
{
    if (bIsPrepared())
        return 0;
    if (!poInfo)
        return QVXE_ERR_INVALID_REQUEST;
    // The counts may come from a file header: the channel masks cover 256
    // analog and 1024 digital channels of at most 16 cards.
    if (poInfo->NumAChannels > kMaxAnalog || poInfo->NumDChannels > kMaxDigital ||
        dwNumCards > kMaxCards) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwPrepareFile - channel or card count out of range\n");
        return QVXE_ERR_CHANNEL_COUNT;
    }
    vInitFileInfo(bStamp, poInfo, dwNumCards);
    return 0;
}

// Appends one channel and gives it the next file-wide index of its kind, so the order of calls
// fixes the numbering. If card 0 has added four analog channels, the first one of card 1 becomes
// channel 4. The caller must not hold m_oRecordMutex, which is taken here and is not recursive.
void QVXEFileVirt::vAddChannelInfo(uint32_t dwCard, uint32_t dwKind, const ST_QVXE_CHINFO& roInfo)
{
    if (dwCard >= kMaxCards || dwKind > 1)
        return;
    Card& roCard = m_aoCards[dwCard];
    std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
    uint32_t& rdwAdded = dwKind == 0 ? m_dwAddedA : m_dwAddedD;
    const uint32_t dwLimit = dwKind == 0 ? kMaxAnalog : kMaxDigital;
    // The masks have exactly this many bits; one more channel would set a bit behind the end of
    // the array. The channel is dropped silently, so callers check the limits beforehand.
    if (rdwAdded >= dwLimit)
        return;
    {
        std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
        // An entry sized in advance by vInitFileInfo is filled in place; the list grows only when
        // no such entry is left.
        if (rdwAdded < roList.size())
            roList[rdwAdded] = roInfo;
        else
            roList.push_back(roInfo);
    }
    // The index is split into word and bit: analog channel 35 is bit 3 of word 1, as 35 / 32 is 1
    // and 35 % 32 is 3.
    uint32_t* pdwMask = dwKind == 0 ? roCard.adwAMask : roCard.adwDMask;
    pdwMask[rdwAdded / 32] |= 1u << (rdwAdded % 32);
    ++rdwAdded;
}

// Adds all channels of one card. Cards must be given in ascending order: the call for the last
// card marks the file as prepared, and calls after it return 0 without adding anything. With two
// cards, calling for card 1 first would leave card 0 without channels.
uint32_t QVXEFileVirt::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                         uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    if (bIsPrepared())
        return 0;
    // The sums are formed in 64 bits. In 32 bits, one added channel plus a count of 0xFFFFFFFF
    // would wrap to 0 and pass the check.
    if (uint64_t(m_poFileInfo->NumAChannels) < uint64_t(m_dwAddedA) + dwNumA ||
        uint64_t(m_poFileInfo->NumDChannels) < uint64_t(m_dwAddedD) + dwNumD ||
        dwCard >= dwGetNumCards() || (dwNumA && !poA) || (dwNumD && !poD)) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwPrepareChannels - channel index out of range\n");
        return QVXE_ERR_CHANNEL_COUNT;
    }
    Card& roCard = m_aoCards[dwCard];
    roCard.aqwWritePos[0] = 0;
    roCard.aqwWritePos[1] = 0;
    // One length serves the whole card, taken from its first analog channel, or from the first
    // digital one when there is no analog channel. A card without channels keeps the 0 from
    // vClear.
    if (dwNumA)
        roCard.qwLength = qwJoinHL(poA[0].LenH, poA[0].LenL);
    else if (dwNumD)
        roCard.qwLength = qwJoinHL(poD[0].LenH, poD[0].LenL);
    for (uint32_t i = 0; i < dwNumA; ++i)
        vAddChannelInfo(dwCard, 0, poA[i]);
    for (uint32_t i = 0; i < dwNumD; ++i)
        vAddChannelInfo(dwCard, 1, poD[i]);
    roCard.dwNumA = dwNumA;
    roCard.dwNumD = dwNumD;
    // Set after the lists, masks and counts are filled, with release order, so that a thread
    // seeing the flag with acquire order also sees the channels.
    if (dwCard + 1 == dwGetNumCards())
        m_bPrepared.store(true, std::memory_order_release);
    // A length of 0 (not known yet) starts nothing: such a preview can only
    // be started later, once the data is there.
    if (dwNumA > 0 && oSettings().bStartPreviewThread)
        m_poPreviews->vStartPreviewThread(dwCard, roCard.qwLength, poA[0].MaxADCValue, dwNumA);
    return 0;
}

// Only grows the file: a smaller count is ignored and existing cards keep their masks and
// positions. More than kMaxCards is cut to the size of the card table.
void QVXEFileVirt::vSetCardCount(uint32_t dwCards)
{
    if (dwCards > kMaxCards)
        dwCards = kMaxCards;
    uint32_t dwNow = dwGetNumCards();
    if (dwNow >= dwCards)
        return;
    // The new cards are cleared before the count includes them, so a loop over dwGetNumCards does
    // not meet an uninitialised one.
    for (uint32_t i = dwNow; i < dwCards; ++i)
        m_aoCards[i].vClear();
    m_dwNumCards.store(dwCards, std::memory_order_release);
}

// ---- records ----

uint32_t QVXEFileVirt::dwGetFileInfo(ST_QVXE_FILEINFO* poInfo)
{
    if (!m_poFileInfo) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwGetFileInfo - FileInfo not allocated yet\n");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    if (!poInfo)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    std::memcpy(poInfo, m_poFileInfo, sizeof(*poInfo));
    return 0;
}

// Copies the record of one channel, where dwIdx counts over the whole file and not within a card.
// The call can block for up to kRecordWait while the worker is finishing the file.
uint32_t QVXEFileVirt::dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo)
{
    if (!m_poFileInfo) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwGetChannelInfo - FileInfo not allocated yet\n");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    // An unknown kind returns 0 and leaves poInfo untouched, so a result of 0 alone does not prove
    // that the record was filled.
    if (dwKind > 1)
        return 0;
    const std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
    if (dwIdx >= roList.size()) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwGetChannelInfo - Channel Idx %d not valid\n",
                        static_cast<int>(dwIdx));
        return QVXE_ERR_INVALID_REQUEST;
    }
    if (!poInfo)
        return QVXE_ERR_INVALID_REQUEST;
    // The lengths become final when the worker finishes the file; a reader
    // asking right then gets them. A recording still running is not waited
    // for (a display asks for the records all through an acquisition): its
    // record is handed out as it is.
    if (bIsPrepared() && !bIsComplete())
        m_poWorker->vWaitFinished(std::chrono::duration_cast<std::chrono::milliseconds>(kRecordWait));
    // Locked after the wait and not before it: the worker needs this mutex in
    // dwUpdateChannelLengths to store the very lengths being waited for, so holding it would use
    // up the whole wait.
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    std::memcpy(poInfo, &roList[dwIdx], sizeof(*poInfo));
    return 0;
}

// Does one of three things. In a file without channels it prepares the file around this first
// channel, an index at or above the count appends a channel, and a lower index changes the
// descriptive fields of an existing one.
uint32_t QVXEFileVirt::dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo)
{
    if (!m_poFileInfo) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwGetChannelInfo - FileInfo not allocated yet\n");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    if (!poInfo)
        return QVXE_ERR_INVALID_REQUEST;
    const QVXEFileSettings oSet = oSettings();
    const uint64_t qwB = uint64_t(oSet.dwBufferBlockSize_kB) * 1024;
    // Rounds the bits up to whole bytes: 12 bits give (12 + 7) / 8 = 2, 8 bits give 1. A
    // resolution of 0 gives 0, which the divisions below have to check for.
    const uint32_t dwBytesPerSample = (poInfo->Resolution + 7) / 8;

    // No channels yet. The card index is checked first, because the card count derived from it,
    // CardIdx + 1, would wrap to 0 for the largest index.
    if (m_poFileInfo->NumAChannels == 0 && m_poFileInfo->NumDChannels == 0) {
        if (poInfo->CardIdx >= kMaxCards)
            return QVXE_ERR_CHANNEL_COUNT;
        ST_QVXE_FILEINFO oNew;
        std::memset(&oNew, 0, sizeof(oNew));
        if (dwKind == 0)
            oNew.NumAChannels = 1;
        else if (dwKind == 1)
            oNew.NumDChannels = 1;
        uint64_t qwLen = 0x8000;
        // With a manual buffer size, the block length is what one channel gets out of the buffer:
        // 64 kB at 16 bits is 65536 / 2 = 32768 samples. A digital channel takes the byte count
        // undivided.
        if (!oSet.bBufferAutoSetup)
            qwLen = dwKind == 0 ? (dwBytesPerSample ? qwB / dwBytesPerSample : 0) : qwB;
        oNew.BlockLen = dwUsableBlockLen(qwLen);
        // The file gets cards up to the channel's own.
        uint32_t dwErr = dwPrepareFile(true, &oNew, poInfo->CardIdx + 1);
        // A kind above 1 ends here, with the file given its cards but no channel, and returns the
        // result of dwPrepareFile.
        if (dwErr || dwKind > 1)
            return dwErr;
        // The channel's card is the last of the CardIdx + 1 cards, so this single call already
        // marks the file as prepared. Cards below it stay in the file without channels.
        if (dwKind == 0)
            return dwPrepareChannels(poInfo->CardIdx, 1, poInfo, 0, nullptr);
        return dwPrepareChannels(poInfo->CardIdx, 0, nullptr, 1, poInfo);
    }

    if (dwKind > 1)
        return 0;
    std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
    uint32_t& rdwCount = dwKind == 0 ? m_poFileInfo->NumAChannels : m_poFileInfo->NumDChannels;
    // The new channel goes to the end of the list, whatever gap dwIdx leaves: index 9 in a file
    // with four analog channels creates channel 4.
    if (dwIdx >= rdwCount) {
        // Both limits are checked before anything changes, so a refused channel leaves the counts,
        // lists and cards as they were.
        if (poInfo->CardIdx >= kMaxCards || rdwCount >= (dwKind == 0 ? kMaxAnalog : kMaxDigital))
            return QVXE_ERR_CHANNEL_COUNT;
        // A card that comes into the file with this channel takes its length from the channel. A
        // card that exists already keeps its own length, even if the new record names another.
        if (poInfo->CardIdx >= dwGetNumCards()) {
            vSetCardCount(poInfo->CardIdx + 1);
            m_aoCards[poInfo->CardIdx].qwLength = qwJoinHL(poInfo->LenH, poInfo->LenL);
        }
        {
            // This block must end before vAddChannelInfo is called, since that takes the same
            // mutex.
            std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
            if (dwKind == 0) {
                ++rdwCount;
                if (!oSet.bBufferAutoSetup) {
                    // Bytes per sample of the file's first analog channel,
                    // the same rule as for the first channel.
                    const ST_QVXE_CHINFO& roFirst = m_dwAddedA ? m_oAChannels[0] : *poInfo;
                    // The count already includes the new channel. With 64 kB, 16 bits and a fourth
                    // channel this gives 65536 / 4 / 2 = 8192 samples; if the result is 0, the
                    // previous block length stays.
                    uint32_t dwBps = (roFirst.Resolution + 7) / 8;
                    uint64_t qwLen = dwBps ? (qwB / rdwCount) / dwBps : 0;
                    if (qwLen)
                        m_poFileInfo->BlockLen = dwUsableBlockLen(qwLen);
                }
            } else {
                if (!oSet.bBufferAutoSetup) {
                    // The count is still without the new channel here, so this divides by the
                    // bytes that hold all bits including the new one: the eighth channel gives (7
                    // + 8) / 8 = 1 byte, the ninth (8 + 8) / 8 = 2. Raising the count earlier
                    // would shift that step by one.
                    uint64_t qwLen = qwB / ((uint64_t(rdwCount) + 8) / 8);
                    if (qwLen)
                        m_poFileInfo->BlockLen = dwUsableBlockLen(qwLen);
                }
                ++rdwCount;
            }
            // Adds the empty entry that vAddChannelInfo then fills, so the list keeps as many
            // entries as the header counts.
            roList.push_back(ST_QVXE_CHINFO());
            std::memset(&roList.back(), 0, sizeof(ST_QVXE_CHINFO));
        }
        vAddChannelInfo(poInfo->CardIdx, dwKind, *poInfo);
        Card& roCard = m_aoCards[poInfo->CardIdx];
        if (dwKind == 0)
            ++roCard.dwNumA;
        else
            ++roCard.dwNumD;
        // The card's preview covers all its analog channels (a worker that
        // exists already starts over with the new count).
        if (dwKind == 0)
            m_poPreviews->vStartPreviewThread(poInfo->CardIdx, qwGetCardLength(poInfo->CardIdx),
                                              poInfo->MaxADCValue,
                                              dwGetCardChannelCount(poInfo->CardIdx, 0));
        return 0;
    }

    // An existing channel: only its descriptive fields change.
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    // The fields are copied one by one because the rest of the record, such as the card index, the
    // post-trigger count and MaxADCValue, must survive a change of name or range.
    ST_QVXE_CHINFO& roRec = roList[dwIdx];
    vSetWideText(roRec.Name, 32, wstrGetWideText(poInfo->Name, 32).c_str());
    vSetWideText(roRec.XUnit, 5, wstrGetWideText(poInfo->XUnit, 5).c_str());
    vSetWideText(roRec.YUnit, 5, wstrGetWideText(poInfo->YUnit, 5).c_str());
    vSetWideText(roRec.Description, 512, wstrGetWideText(poInfo->Description, 512).c_str());
    roRec.XStart = poInfo->XStart;
    roRec.XEnd = poInfo->XEnd;
    roRec.MinRange = poInfo->MinRange;
    roRec.MaxRange = poInfo->MaxRange;
    roRec.OrigMinRange = poInfo->OrigMinRange;
    roRec.OrigMaxRange = poInfo->OrigMaxRange;
    roRec.TrigPosH = poInfo->TrigPosH;
    roRec.TrigPosL = poInfo->TrigPosL;
    roRec.TrigDelayH = poInfo->TrigDelayH;
    roRec.TrigDelayL = poInfo->TrigDelayL;
    roRec.Samplerate = poInfo->Samplerate;
    roRec.Resolution = poInfo->Resolution;
    // The flags are replaced as a whole. A caller that starts from the record of dwGetChannelInfo
    // keeps bits set by the file itself, such as QVXE_CHFLAG_COMMENTS.
    roRec.Flags = poInfo->Flags;
    return 0;
}

void QVXEFileVirt::vWriteBackLengths()
{
    if (!bIsPrepared())
        return;
    for (uint32_t dwKind = 0; dwKind < 2; ++dwKind) {
        std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
        if (roList.empty() || roList[0].LenH || roList[0].LenL)
            continue;
        for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard) {
            const uint32_t* pdwMask =
                dwKind == 0 ? m_aoCards[dwCard].adwAMask : m_aoCards[dwCard].adwDMask;
            const uint64_t qwLen = m_aoCards[dwCard].aqwWritePos[0].load();
            for (uint32_t i = 0; i < roList.size(); ++i) {
                if (!((pdwMask[i / 32] >> (i % 32)) & 1))
                    continue;
                ST_QVXE_CHINFO oRec = roList[i];
                oRec.LenH = dwHighWord(qwLen);
                oRec.LenL = dwLowWord(qwLen);
                dwSetChannelInfo(i, dwKind, &oRec);
            }
        }
    }
}

// ---- cards and masks ----

bool QVXEFileVirt::bCardMeets(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest) const
{
    // One shared channel of either kind is enough. The 8 analog and 32 digital words cover the 256
    // and 1024 possible channels.
    const Card& roCard = m_aoCards[dwCard];
    for (int i = 0; i < 8; ++i)
        if (roCard.adwAMask[i] & roRequest.adwAMask[i])
            return true;
    for (int i = 0; i < 32; ++i)
        if (roCard.adwDMask[i] & roRequest.adwDMask[i])
            return true;
    return false;
}

// Narrows only the channel masks; type, position and the other fields stay those of the request.
// Both masks can come out empty if the card has none of the channels, which bCardMeets tells
// beforehand.
ST_QVXE_BLOCKREQUEST QVXEFileVirt::oRestrictToCard(uint32_t dwCard,
                                                    const ST_QVXE_BLOCKREQUEST& roRequest) const
{
    ST_QVXE_BLOCKREQUEST oCard = roRequest;
    const Card& roCard = m_aoCards[dwCard];
    for (int i = 0; i < 8; ++i)
        oCard.adwAMask[i] &= roCard.adwAMask[i];
    for (int i = 0; i < 32; ++i)
        oCard.adwDMask[i] &= roCard.adwDMask[i];
    return oCard;
}

void QVXEFileVirt::vMakePlan(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                             const ST_QVXE_BLOCKREQUEST& roPlacement, CardPlan& roPlan) const
{
    // Works out where each requested channel lies in the card's data and where it goes in the
    // result. For a card with channels 4 to 7 (mask 0xF0) and a request and placement of channels
    // 0 and 5 (0x21), channel 5 is card channel 1, as only channel 4 lies below it on the card,
    // and has rank 1, behind channel 0.
    const Card& roCard = m_aoCards[dwCard];
    roPlan.dwNumAnalog = 0;
    roPlan.dwNumDigital = 0;
    roPlan.oRuns.clear();
    // Word by word, over the set bits only (every write and read makes a
    // plan): a channel's card number and its rank are the counts of the
    // card's and of the placement's channels below it.
    auto dwCount = [](uint32_t dw) { return static_cast<uint32_t>(__builtin_popcount(dw)); };
    // Analog: the k-th channel of the card's mask is card channel k; the
    // result's arrays follow the placement request's channels in order.
    uint32_t dwCardBase = 0;
    uint32_t dwRankBase = 0;
    for (uint32_t w = 0; w < kMaxAnalog / 32; ++w) {
        const uint32_t dwInCard = roCard.adwAMask[w];
        const uint32_t dwPlaced = roPlacement.adwAMask[w];
        // A word may be skipped only if both masks are empty. If just one has bits, its count
        // still has to go into the bases below, or later channels would land too low.
        if (!dwInCard && !dwPlaced)
            continue;
        // dwTake &= dwTake - 1 clears the lowest set bit, so the channels come in ascending order
        // and __builtin_ctz is not called with 0, for which it is undefined.
        for (uint32_t dwTake = dwInCard & roRequest.adwAMask[w]; dwTake; dwTake &= dwTake - 1) {
            const uint32_t b = static_cast<uint32_t>(__builtin_ctz(dwTake));
            // A mask of the bits below b: for b = 5 it is 0x1F, for b = 0 it is 0, which makes
            // both counts 0.
            const uint32_t dwBelow = (1u << b) - 1;
            roPlan.adwAnalogCard[roPlan.dwNumAnalog] = dwCardBase + dwCount(dwInCard & dwBelow);
            roPlan.adwAnalogFile[roPlan.dwNumAnalog] = w * 32 + b;
            roPlan.adwAnalogRank[roPlan.dwNumAnalog] = dwRankBase + dwCount(dwPlaced & dwBelow);
            ++roPlan.dwNumAnalog;
        }
        // The bases grow by every channel of the card and of the placement in this word, not just
        // by the requested ones, since they stand for all channels below the next word.
        dwCardBase += dwCount(dwInCard);
        dwRankBase += dwCount(dwPlaced);
    }
    // Digital: card channel j is bit j of a sample's digital word (the
    // first 64 only); its place in the packed result is its rank among the
    // placement's channels. Neighbouring channels form runs, so the usual
    // case is one run.
    dwCardBase = 0;
    dwRankBase = 0;
    for (uint32_t w = 0; w < kMaxDigital / 32; ++w) {
        const uint32_t dwInCard = roCard.adwDMask[w];
        const uint32_t dwPlaced = roPlacement.adwDMask[w];
        if (!dwInCard && !dwPlaced)
            continue;
        // Unlike the analog loop, this also filters by the placement, so a digital channel without
        // a place in the result gets no run.
        for (uint32_t dwTake = dwInCard & dwPlaced & roRequest.adwDMask[w]; dwTake; dwTake &= dwTake - 1) {
            const uint32_t b = static_cast<uint32_t>(__builtin_ctz(dwTake));
            const uint32_t dwBelow = (1u << b) - 1;
            const uint32_t dwCardBit = dwCardBase + dwCount(dwInCard & dwBelow);
            // Leaves only the loop over this word. Later words can bring no usable channel either,
            // because the card bit keeps rising from one channel to the next.
            if (dwCardBit >= 64)
                break;
            const uint32_t dwRank = dwRankBase + dwCount(dwPlaced & dwBelow);
            ++roPlan.dwNumDigital;
            QVXEBitRun* poLast = roPlan.oRuns.empty() ? nullptr : &roPlan.oRuns.back();
            // A run grows only if the channel follows on both sides. With card bits 0 to 15 and
            // bit 3 neither requested nor placed, the card bit jumps from 2 to 4 while the rank
            // goes from 2 to 3, which gives the runs {0, 0, 3} and {4, 3, 12}.
            if (poLast && poLast->dwCardBit + poLast->dwLen == dwCardBit &&
                poLast->dwResultBit + poLast->dwLen == dwRank)
                ++poLast->dwLen;
            else
                roPlan.oRuns.push_back(QVXEBitRun{dwCardBit, dwRank, 1});
        }
        dwCardBase += dwCount(dwInCard);
        dwRankBase += dwCount(dwPlaced);
    }
}

// A card without channels of this kind, or an invalid card, yields the mask width, 256 or 1024.
// That is one past the last possible index, so the caller must compare before using it.
uint32_t QVXEFileVirt::dwFirstChannelIdx(uint32_t dwCard, uint32_t dwKind) const
{
    if (dwKind > 1)
        return 0;
    const uint32_t dwWidth = dwKind == 0 ? kMaxAnalog : kMaxDigital;
    if (dwCard >= dwGetNumCards())
        return dwWidth;
    const Card& roCard = m_aoCards[dwCard];
    int32_t lLow = dwKind == 0 ? lLowestBit(roCard.adwAMask, 8) : lLowestBit(roCard.adwDMask, 32);
    return lLow < 0 ? dwWidth : static_cast<uint32_t>(lLow);
}

// Counts the bits of the card's mask, so the result agrees with the channels that the masks and
// plans work on.
uint32_t QVXEFileVirt::dwGetCardChannelCount(uint32_t dwCard, uint32_t dwKind) const
{
    if (dwCard >= dwGetNumCards() || dwKind > 1)
        return 0;
    const Card& roCard = m_aoCards[dwCard];
    return dwKind == 0 ? dwPopCount(roCard.adwAMask, 8) : dwPopCount(roCard.adwDMask, 32);
}

// Returns the lowest card that shares a channel with the request, or 0xFFFFFFFF. pdwWord numbers
// the analog words 0 to 7 and the digital ones from 8: digital channel 40 lies in digital word 1
// and is reported as 9. Without a match pdwWord is left alone.
uint32_t QVXEFileVirt::dwFindFirstCard(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t* pdwWord) const
{
    if (!poRequest)
        return 0xFFFFFFFFu;
    for (uint32_t c = 0; c < dwGetNumCards(); ++c) {
        const Card& roCard = m_aoCards[c];
        for (uint32_t w = 0; w < 8; ++w) {
            if (roCard.adwAMask[w] & poRequest->adwAMask[w]) {
                if (pdwWord)
                    *pdwWord = w;
                return c;
            }
        }
        for (uint32_t w = 0; w < 32; ++w) {
            if (roCard.adwDMask[w] & poRequest->adwDMask[w]) {
                if (pdwWord)
                    *pdwWord = 8 + w;
                return c;
            }
        }
    }
    return 0xFFFFFFFFu;
}

uint32_t QVXEFileVirt::dwGetFirstRawDataType(uint32_t* pdwType)
{
    // Asks for position 0 of the first card with all its channels, and reads the type from the
    // block that dwLoadRawData delivers. The other cards are not looked at.
    ST_QVXE_BLOCKREQUEST oRequest;
    std::memset(&oRequest, 0, sizeof(oRequest));
    oRequest.dwType = QVXE_REQ_DATA;
    if (dwGetNumCards() > 0) {
        std::memcpy(oRequest.adwAMask, m_aoCards[0].adwAMask, sizeof(oRequest.adwAMask));
        std::memcpy(oRequest.adwDMask, m_aoCards[0].adwDMask, sizeof(oRequest.adwDMask));
    }
    QVXEBlockRawBase* poBlock = nullptr;
    bool bDelete = false;
    uint32_t dwErr = dwLoadRawData(0, &oRequest, &poBlock, &bDelete);
    // Having no block at the start is reported as a file without data; other errors are passed on
    // unchanged.
    if (dwErr == QVXE_ERR_BLOCK_NOT_FOUND)
        return QVXE_ERR_FILE_NO_DATA;
    if (dwErr)
        return dwErr;
    if (pdwType)
        *pdwType = poBlock->dwGetType();
    // The type has to be read before this, because the block may be deleted here.
    vReleaseRawBlock(poBlock, bDelete);
    return 0;
}

void QVXEFileVirt::vSetGateLengthAlignment(uint32_t dwValue)
{
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    for (ST_QVXE_CHINFO& roRec : m_oAChannels)
        roRec.GateLengthAlignment = dwValue;
    for (ST_QVXE_CHINFO& roRec : m_oDChannels)
        roRec.GateLengthAlignment = dwValue;
}

void QVXEFileVirt::vWakeWorker()
{
    // Set before the state is posted, so that whoever the wake reaches finds the flag already
    // there. dwOpen clears it.
    m_bNewDataPending.store(true, std::memory_order_release);
    m_poWorker->dwSetState(QVXEFileThreadVirt::kTake);
}

void QVXEFileVirt::vStartWorkerThread()
{
    // A refused thread is reported in the log alone; the caller gets no error, and blocks put into
    // the caches then find no worker to take them.
    if (!m_poWorker->bStart() && bLog())
        vLogMessage(0, "QVXEFileVirt::vStartWorkerThread - no thread for the file worker\n");
}

void QVXEFileVirt::vStartPreviewThread(uint32_t dwCard, uint64_t qwLength, uint32_t dwMaxADCValue,
                                       uint32_t dwChannels)
{
    m_poPreviews->vStartPreviewThread(dwCard, qwLength, dwMaxADCValue, dwChannels);
}

// ---- threads ----

void QVXEFileVirt::vStopThreads()
{
    // The worker feeds the previews: it goes first.
    m_poWorker->vStop();
    m_poPreviews->dwStopPreview();
}

// Gives the threads a bounded time to finish before dwClose stops them: first the worker, which
// still feeds the previews, then the previews themselves. An aborted close skips all waiting and
// accepts that data not yet taken is lost.
void QVXEFileVirt::vSettleThreads(bool bAbort)
{
    if (bAbort)
        return;
    // Running out of time is not an error, the close goes on. The message is left out after an
    // abort or when the worker does not run, as the wait ending early is expected then.
    if (!m_poWorker->bWaitIdle(std::chrono::duration_cast<std::chrono::milliseconds>(kCloseWait)) &&
        !bIsAbortRequested() && m_poWorker->bIsRunning() && bLog())
        vLogMessage(0, "QVXEFileVirt::dwClose - worker still busy, file closed as it is\n");
    // With nothing more coming, a preview that has not reached its length
    // once its queue ran out never will: only finished ones are awaited.
    m_poPreviews->vSettleForClose();
    // Waits only for a file that has its preview flag set and an acquisition without an error
    // status; after a failed acquisition the missing data would not come.
    if ((dwGetFileFlags() & QVXE_FILEFLAG_PREVIEW) && dwGetAcqStatus() == 0) {
        // Let finishing previews report, so that formats can store them; a
        // stopped preview or an abort ends the wait as well.
        std::unique_lock<std::mutex> oLock(m_oDoneMutex);
        // The condition is tested before the first sleep, so previews that reported earlier cost
        // no time. The done mask has one bit per card, and its bit count is compared with the
        // number of previews that are awaited.
        if (!m_oDoneCond.wait_for(oLock, kPreviewCloseWait, [this] {
                return static_cast<uint32_t>(__builtin_popcount(m_awDoneMask[0])) >=
                           m_dwDataPreviewWorkers ||
                       bIsAbortRequested();
            }) &&
            bLog())
            vLogMessage(0, "QVXEFileVirt::dwClose - previews not finished, file closed without them\n");
    }
}

// ---- the record and the preview owner ----

void QVXEFileVirt::vAddDataSize(uint64_t qwBytes)
{
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    m_poFileInfo->DataSize += qwBytes;
}

void QVXEFileVirt::vOrFileFlags(uint32_t dwBits)
{
    // Bits are only added here, and under the mutex, because previews and other threads may set
    // different flags at the same time and an unprotected update could lose one.
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    m_poFileInfo->FileFlags |= dwBits;
}

void QVXEFileVirt::vSetStoreStamp(uint32_t dwDate, uint32_t dwTime)
{
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    m_poFileInfo->StoreDate = dwDate;
    m_poFileInfo->StoreTime = dwTime;
}

uint32_t QVXEFileVirt::dwGetFileFlags() const
{
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    return m_poFileInfo->FileFlags;
}

void QVXEFileVirt::vSetAwaitedPreviews(uint32_t dwCount)
{
    {
        std::lock_guard<std::mutex> oGuard(m_oDoneMutex);
        m_dwDataPreviewWorkers = dwCount;
    }
    // Wakes a close waiting in vSettleThreads even when no preview has finished: a lower count
    // alone can satisfy its condition.
    m_oDoneCond.notify_all();
}

bool QVXEFileVirt::bCopyAnalogRecord(uint32_t dwIdx, ST_QVXE_CHINFO* poRecord)
{
    // The size is checked under the lock too, as dwSetChannelInfo may be growing the list, which
    // can move its records. Unlike dwGetChannelInfo this does not wait for the worker, and it
    // reports a missing channel with false and no log entry.
    std::lock_guard<std::mutex> oGuard(m_oRecordMutex);
    if (dwIdx >= m_oAChannels.size())
        return false;
    std::memcpy(poRecord, &m_oAChannels[dwIdx], sizeof(*poRecord));
    return true;
}

// Ends the use of a block from dwLoadRawData, with the flag which that call returned. A block made
// for the caller is deleted, while a cached one belongs to the cache and only loses the caller's
// hold; mixing the two up would leak the block or free it under the cache.
void QVXEFileVirt::vReleaseRawBlock(QVXEBlockRawBase* poBlock, bool bDelete)
{
    if (!poBlock)
        return;
    if (bDelete)
        delete poBlock;
    else
        poBlock->vUnlock();
}

// ---- state ----

void QVXEFileVirt::vSetAcqStatus(uint32_t dwStatus)
{
    // Exchanges the value only while it is still 0, so the first error wins: after status 5, a
    // later 7 or 0 leaves the 5 in place. The outcome is ignored on purpose, as losing the race
    // means that an earlier status is already stored.
    uint32_t dwNone = 0;
    m_dwAcqStatus.compare_exchange_strong(dwNone, dwStatus, std::memory_order_acq_rel);
}

uint64_t QVXEFileVirt::qwGetWritePosition(uint32_t dwCard, uint32_t dwKind) const
{
    // An invalid card or kind reads as 0, the same value as a card that has not written anything;
    // the setters below ignore such calls.
    return dwCard < kMaxCards && dwKind < 2 ? m_aoCards[dwCard].aqwWritePos[dwKind].load() : 0;
}

void QVXEFileVirt::vSetWritePosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwPos)
{
    if (dwCard < kMaxCards && dwKind < 2)
        m_aoCards[dwCard].aqwWritePos[dwKind].store(qwPos);
}

void QVXEFileVirt::vAddWritePosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwSamples)
{
    if (dwCard < kMaxCards && dwKind < 2)
        m_aoCards[dwCard].aqwWritePos[dwKind].fetch_add(qwSamples);
}

void QVXEFileVirt::vSetStartPosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwPos)
{
    if (dwCard < kMaxCards && dwKind < 2)
        m_aoCards[dwCard].aqwStartPos[dwKind].store(qwPos);
}

uint64_t QVXEFileVirt::qwGetCardLength(uint32_t dwCard) const
{
    return dwCard < kMaxCards ? m_aoCards[dwCard].qwLength.load() : 0;
}

bool QVXEFileVirt::bAllCardsAtLength() const
{
    // Asks for equality, so a card that wrote past its length fails as well. A card of unknown
    // length, 0, passes as long as it has written nothing, and a file without cards passes too.
    for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard)
        if (qwGetWritePosition(dwCard, 0) != qwGetCardLength(dwCard))
            return false;
    return true;
}

bool QVXEFileVirt::bSaveReachedLengths() const
{
    // Stricter than bAllCardsAtLength about missing information, but not about surplus: a length
    // of 0 or a file without cards gives false, while writing beyond the length still counts as
    // reached.
    for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard)
        if (qwGetCardLength(dwCard) == 0 || qwGetWritePosition(dwCard, 0) < qwGetCardLength(dwCard))
            return false;
    return dwGetNumCards() > 0;
}

// ---- lengths and progress ----

uint32_t QVXEFileVirt::dwUpdateChannelLengths()
{
    // On the worker's thread while readers copy the records.
    std::unique_lock<std::mutex> oGuard(m_oRecordMutex);
    for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard) {
        const Card& roCard = m_aoCards[dwCard];
        // The lengths count from the start position: written up to 5000 from a start at 1000 gives
        // 4000 samples. The slow data has its own pair of positions.
        const uint64_t qwLen = roCard.aqwWritePos[0] - roCard.aqwStartPos[0];
        const uint64_t qwSlow = roCard.aqwWritePos[1] - roCard.aqwStartPos[1];
        for (uint32_t dwKind = 0; dwKind < 2; ++dwKind) {
            std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
            const uint32_t* pdwMask = dwKind == 0 ? roCard.adwAMask : roCard.adwDMask;
            std::vector<uint64_t>& roDerived = m_aoDerivedPost[dwKind];
            // Remembers, per channel, the post-trigger count that was derived here. New entries
            // begin at 0, meaning none derived, and the earlier ones keep their values over
            // repeated updates.
            roDerived.resize(roList.size(), 0);
            for (uint32_t i = 0; i < roList.size(); ++i) {
                if (!((pdwMask[i / 32] >> (i % 32)) & 1))
                    continue;
                ST_QVXE_CHINFO& roRec = roList[i];
                roRec.LenH = dwHighWord(qwLen);
                roRec.LenL = dwLowWord(qwLen);
                roRec.SlowABALenH = dwHighWord(qwSlow);
                roRec.SlowABALenL = dwLowWord(qwSlow);
                // A record without a post-trigger count (a recording of
                // unknown length) gets one from its length, and keeps
                // getting it from every later length: an update on the way
                // must not fix the count of the whole file.
                const uint64_t qwOwnPost = qwJoinHL(roRec.PostH, roRec.PostL);
                // With a trigger position of 1024, a first update at length 4096 derives 3072; an
                // update at 8192 finds that same 3072 in the record and replaces it with 7168. A
                // count of 2048 that came with the record matches no derived value and stays.
                if (qwOwnPost == 0 || (roDerived[i] != 0 && qwOwnPost == roDerived[i])) {
                    // With a start position other than 0, the whole length counts as post-trigger
                    // and the trigger position is not subtracted.
                    uint64_t qwPost = roCard.aqwStartPos[0] != 0
                                          ? qwLen
                                          : qwLen - qwJoinHL(roRec.TrigPosH, roRec.TrigPosL);
                    roRec.PostH = dwHighWord(qwPost);
                    roRec.PostL = dwLowWord(qwPost);
                    roDerived[i] = qwPost;
                }
            }
        }
    }
    // Released before the file is marked complete, which this method does for an in-memory file
    // alone, as its data needs no further storing.
    oGuard.unlock();
    if (m_bInMemory)
        vSetComplete(true);
    return 0;
}

uint32_t QVXEFileVirt::dwGetProgress(uint32_t* pdwValue)
{
    const uint32_t dwCards = dwGetNumCards();
    // A file without cards reports 0 and avoids the division by the card count below.
    if (dwCards == 0) {
        if (pdwValue)
            *pdwValue = 0;
        return 0;
    }
    const bool bComplete = bIsComplete();
    uint64_t qwSum = 0;
    for (uint32_t c = 0; c < dwCards; ++c) {
        const uint64_t qwLen = m_aoCards[c].qwLength;
        const uint64_t qwWritten = m_aoCards[c].aqwWritePos[0];
        // Each card adds up to 100000 and the result is the average. A card of unknown length
        // counts as full. The product is formed as double because a large sample count times
        // 100000 could overflow 64 bits.
        if (qwLen == 0 || bComplete)
            qwSum += 100000;
        else
            qwSum += static_cast<uint64_t>(static_cast<double>(qwWritten) * 100000.0 /
                                           static_cast<double>(qwLen));
    }
    // 100000 is kept for complete files.
    if (!bComplete && qwSum >= dwCards)
        qwSum -= 1;
    // With one of two cards full and the other at half, the sum is 150000, less 1 is 149999, and
    // the result 74999. Two full cards in a file that is not complete give 199999 / 2 = 99999, so
    // 100000 does not appear too early.
    if (pdwValue)
        *pdwValue = static_cast<uint32_t>(qwSum / dwCards);
    return 0;
}

void QVXEFileVirt::vGetChannelPositions(uint32_t dwKind, uint32_t* pdwOut, uint32_t dwMaxWords)
{
    if (!pdwOut || dwKind > 1)
        return;
    // Each card takes two words, high word first, and is written only if both fit: with room for 5
    // words, two cards are stored and the fifth word is left as it was.
    for (uint32_t c = 0; c < dwGetNumCards() && 2 * c + 1 < dwMaxWords; ++c) {
        const uint64_t qwPos = m_aoCards[c].aqwWritePos[dwKind];
        pdwOut[2 * c] = dwHighWord(qwPos);
        pdwOut[2 * c + 1] = dwLowWord(qwPos);
    }
}

// ---- open, close and simple slots ----

uint32_t QVXEFileVirt::dwFlushFile() { return 0; }

// Only feeds the preview; nothing is stored here, so a format that writes its data to disk has to
// do that in its own version.
uint32_t QVXEFileVirt::dwTakeRawBlock(QVXEBlockRawBase* poBlock)
{
    return poBlock ? m_poPreviews->dwFeedRawBlock(poBlock) : QVXE_ERR_INVALID_REQUEST;
}

uint32_t QVXEFileVirt::dwOpen()
{
    m_bNewDataPending.store(false, std::memory_order_release);
    return 0;
}

// The steps depend on their order: settle while the threads still run, stop them, then remove the
// blocks. Removing blocks first would take data from a worker that has not finished with it. The
// destructor repeats the stop and the removal, so a file that was not closed ends the same way.
uint32_t QVXEFileVirt::dwClose(bool bAbort)
{
    // Set first because blocks may be missing from now on for good reason: dwLoadRawData stops
    // logging them once it sees this flag.
    m_bClosing.store(true, std::memory_order_release);
    vSettleThreads(bAbort);
    // No thread of the file holds or takes a block after this.
    vStopThreads();
    for (QVXECache* poCache : {m_poRawCache, m_poTsCache, m_poSlowCache})
        poCache->vUnmarkOwnerBlocks(m_lFileId);
    for (QVXECache* poCache :
         {m_poRawCache, m_poTsCache, m_poSlowCache, m_poSortCache, m_poCommentCache}) {
        poCache->vRemoveOwnerBlocks(m_lFileId);
        poCache->vReleaseReserved(static_cast<uint32_t>(m_lFileId));
    }
    return 0;
}

uint32_t QVXEFileVirt::dwDeleteFiles() { return 0; }

// Works on the sorted blocks alone; the raw, timestamp, slow and comment caches are left as they
// are.
uint32_t QVXEFileVirt::dwFreeAllBlocks()
{
    m_poSortCache->vDumpCache();
    m_poSortCache->vUnlockOwnerBlocks(m_lFileId);
    m_poSortCache->vDumpCache();
    return 0;
}

uint32_t QVXEFileVirt::dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                         ST_QVXE_BLOCKRESULT* poResult)
{
    return m_poPreviews->dwReadPreviewData(poRequest, poResult);
}

uint32_t QVXEFileVirt::dwGetPreviewProgress(uint32_t* pdwValue, uint32_t dwKind)
{
    return m_poPreviews->dwGetPreviewProgress(pdwValue, dwKind);
}

uint32_t QVXEFileVirt::dwGetPreviewBusy(uint32_t* pdwValue)
{
    return m_poPreviews->dwGetPreviewBusy(pdwValue);
}

// Called when the preview of one card is finished. This base version does not use the two arrays,
// it records the report that a close may be waiting for.
uint32_t QVXEFileVirt::dwPreviewDone(uint32_t dwCard, uint32_t dwKind, int16_t**, int16_t**)
{
    if (dwCard >= kMaxCards || dwKind > 1)
        return QVXE_ERR_INVALID_REQUEST;
    {
        // vOrFileFlags takes m_oRecordMutex while this mutex is held. Code that holds the record
        // mutex must therefore not take this one, or the two threads could block each other.
        std::lock_guard<std::mutex> oGuard(m_oDoneMutex);
        // A bit per card instead of a counter, so a card that reports twice, for instance after
        // its preview was started again, is still counted once.
        m_awDoneMask[dwKind] |= static_cast<uint16_t>(1u << dwCard);
        if (static_cast<uint32_t>(__builtin_popcount(m_awDoneMask[0])) == dwGetNumCards())
            vOrFileFlags(dwKind == 1 ? QVXE_FILEFLAG_SLOWPREVIEW : QVXE_FILEFLAG_PREVIEW);
    }
    m_oDoneCond.notify_all();
    return 0;
}

uint32_t QVXEFileVirt::dwStartPreview(uint32_t dwKind)
{
    // A refill needs the worker, and one that failed takes no more work.
    if (const uint32_t dwFailed = m_poWorker->dwGetResult())
        return dwFailed;
    return m_poPreviews->dwStartPreview(dwKind);
}

uint32_t QVXEFileVirt::dwStopPreview()
{
    return m_poPreviews->dwStopPreview();
}

// Just raises the flag and returns; the threads are not stopped or joined here. The notify lets a
// close that waits for previews look at the flag at once.
uint32_t QVXEFileVirt::dwAbort()
{
    m_bAbort.store(true, std::memory_order_release);
    m_oDoneCond.notify_all();
    return 0;
}

// This and the base versions below that return QVXE_ERR_NOT_IMPLEMENTED stand for operations a
// format may lack. Where 0 is returned instead, doing nothing is a valid result and the caller
// goes on.
uint32_t QVXEFileVirt::dwLoadSplitFiles() { return QVXE_ERR_NOT_IMPLEMENTED; }

void QVXEFileVirt::vSetFileOptions(uint32_t) {}

uint32_t QVXEFileVirt::dwGetFileOptions() { return 0; }

bool QVXEFileVirt::bUsesAsyncIO() { return false; }

uint32_t QVXEFileVirt::dwRewriteFileHeader() { return 0; }

uint32_t QVXEFileVirt::dwReadFile(const ST_QVXE_BLOCKREQUEST*, QVXEBlockSort**, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileVirt::dwWriteFile(const ST_QVXE_BLOCKREQUEST*, const ST_QVXE_BLOCKRESULT*, uint32_t)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileVirt::dwReadFileTS(uint32_t, uint32_t, QVXEBlockRawBase**, bool*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileVirt::dwWriteFileTS(uint32_t, uint32_t, const ST_QVXE_TIMESTAMP*, uint32_t)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileVirt::dwWriteComment(QVXEBlockRawBase*) { return QVXE_ERR_NOT_IMPLEMENTED; }

uint32_t QVXEFileVirt::dwReadComment(const ST_QVXE_BLOCKREQUEST*, uint32_t, QVXEBlockRawBase**)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileVirt::dwDeleteComment(const ST_QVXE_BLOCKREQUEST*) { return QVXE_ERR_NOT_IMPLEMENTED; }

// Here the error code has a meaning of its own: poChannelComment reads it as a format that does
// not number its comments, and looks for them in the cache.
uint32_t QVXEFileVirt::dwLocateComment(uint32_t, uint32_t, uint64_t*, bool*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

// Reports success although nothing is stored, so a format that keeps no previews does not make its
// caller fail.
uint32_t QVXEFileVirt::dwWritePreviewData(const ST_QVXE_BLOCKREQUEST*, const ST_QVXE_BLOCKRESULT*)
{
    return 0;
}

// Bit 0 of the file options decides. The base dwGetFileOptions returns 0, so this is false unless
// a format supplies other options.
bool QVXEFileVirt::bSplitLayout() { return (dwGetFileOptions() & 1) != 0; }

uint32_t QVXEFileVirt::dwWaitPrefetch(uint32_t, const ST_QVXE_BLOCKREQUEST*) { return 0; }

void QVXEFileVirt::vPrefetchNext(uint32_t, const ST_QVXE_BLOCKREQUEST*) {}

uint32_t QVXEFileVirt::dwLoadRawData(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                     QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse)
{
    // The outputs are set before any check, so a caller that gets an error finds a null block and
    // no request to delete it.
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!poRequest || !ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    QVXECache* poCache;
    // Only recorded data and slow data have a cache to search here; a request of any other kind is
    // refused.
    switch (poRequest->dwType & QVXE_REQ_KIND_MASK) {
    case QVXE_REQ_DATA: poCache = m_poRawCache; break;
    case QVXE_REQ_SLOW: poCache = m_poSlowCache; break;
    default: return QVXE_ERR_INVALID_REQUEST;
    }
    *ppoBlock = poCache->poFindBlockByPosition(static_cast<uint32_t>(m_lFileId), dwCard,
                                               qwPos(*poRequest));
    // The block stays the property of the cache, so the delete flag remains false and
    // vReleaseRawBlock gives back just the hold.
    if (*ppoBlock)
        return 0;
    // The cache is the only place an in-memory file has, so a miss there is worth a message. For
    // other files the error code alone tells the caller.
    if (m_bInMemory && !m_bClosing.load(std::memory_order_acquire) && bLog())
        vLogMessage(0, "%s - block at 0x%u nowhere found\n", "dwLoadRawData", poRequest->dwPosL);
    return QVXE_ERR_BLOCK_NOT_FOUND;
}

// ---- comments ----

uint32_t QVXEFileVirt::dwCommentKey(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t* pdwKey) const
{
    // Turns the channel of a request into one number that is unique in the file. The lowest analog
    // channel is taken if there is one, even when digital channels are set as well.
    if (!poRequest)
        return QVXE_ERR_INVALID_REQUEST;
    const ST_QVXE_BLOCKREQUEST& roRequest = *poRequest;
    int32_t lAnalog = lLowestBit(roRequest.adwAMask, 8);
    if (lAnalog >= 0) {
        if (static_cast<uint32_t>(lAnalog) >= m_oAChannels.size())
            return QVXE_ERR_INVALID_REQUEST;
        *pdwKey = static_cast<uint32_t>(lAnalog);
        return 0;
    }
    // Digital keys follow behind the analog ones: with four analog channels, digital channel 2
    // gets key 6. The key thus depends on the analog count, and comments stored before that count
    // changes would no longer be found.
    int32_t lDigital = lLowestBit(roRequest.adwDMask, 32);
    if (lDigital < 0 || static_cast<uint32_t>(lDigital) >= m_oDChannels.size())
        return QVXE_ERR_INVALID_REQUEST;
    *pdwKey = m_poFileInfo->NumAChannels + static_cast<uint32_t>(lDigital);
    return 0;
}

uint32_t QVXEFileVirt::dwWriteChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest,
                                             const wchar_t* pwszText)
{
    uint32_t dwKey = 0;
    uint32_t dwErr = dwCommentKey(poRequest, &dwKey);
    if (dwErr)
        return dwErr;
    // Multibyte form of at most 1023 bytes, cut at a whole character, so
    // that the terminator always fits into the 1024-byte block.
    char acText[kCommentBytes];
    std::memset(acText, 0, sizeof(acText));
    size_t nUsed = 0;
    std::mbstate_t oState{};
    // Converts character by character with the C library's current locale. This happens before a
    // cache block is taken, so a character that cannot be converted ends the call with nothing to
    // give back.
    for (const wchar_t* pwc = pwszText ? pwszText : L""; *pwc; ++pwc) {
        char acChar[MB_LEN_MAX];
        size_t nLen = std::wcrtomb(acChar, *pwc, &oState);
        if (nLen == static_cast<size_t>(-1))
            return QVXE_ERR_CHAR_CONVERSION;
        // With 1022 bytes used, a two-byte character would make 1024 and is left out with all that
        // follows; the comment is shortened without an error. The zeroed rest of the array serves
        // as the terminator.
        if (nUsed + nLen > kCommentBytes - 1)
            break;
        std::memcpy(acText + nUsed, acChar, nLen);
        nUsed += nLen;
    }

    // The block arrives held for the caller and with its mutex locked, so each way out has to
    // release both.
    QVXEBlockBase* poBlock = m_poCommentCache->poGetFreeBlock(kCommentBytes, 1, kCommentBytes, m_lFileId);
    QVXEBlockRawBase* poRaw = poBlock ? poBlock->poAsRaw() : nullptr;
    if (!poRaw) {
        // A block of another class cannot hold a comment; it goes back before the call fails, or
        // it would stay locked in the cache.
        if (poBlock) {
            poBlock->oMutex().unlock();
            m_poCommentCache->vUnlockBlock(poBlock, 1, true);
        }
        if (bLog())
            vLogMessage(0, "%s - no space in comment cache\n", "dwWriteChannelComment");
        return QVXE_ERR_CACHE_FULL;
    }
    if (!m_bInMemory) {
        // A copy cached before (read, or written earlier at this place) would
        // be found by the key instead of the text the file now holds.
        while (QVXEBlockRawBase* poOld = poCachedComment(dwKey, qwPos(*poRequest))) {
            m_poCommentCache->vRemoveBlock(poOld);
            m_poCommentCache->vUnlockBlock(poOld, 1, false);
        }
    }
    // File id, channel key and position form the key by which poCachedComment finds the block
    // again.
    poRaw->vSetHeader(kCommentBlockType, static_cast<uint32_t>(m_lFileId), dwKey, qwPos(*poRequest));
    std::memcpy(poRaw->pbData(), acText, kCommentBytes);
    // Marked valid after header and text are in place and while the mutex is still held, so a
    // thread that takes the mutex does not see a half-filled comment.
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    if (m_bInMemory) {
        // The cache holds an in-memory file's only copy: keep it there.
        poRaw->vKeepForOwner();
        if (dwKey < m_poFileInfo->NumAChannels && dwKey < m_oAChannels.size())
            m_oAChannels[dwKey].Flags |= QVXE_CHFLAG_COMMENTS;
        else if (dwKey - m_poFileInfo->NumAChannels < m_oDChannels.size())
            m_oDChannels[dwKey - m_poFileInfo->NumAChannels].Flags |= QVXE_CHFLAG_COMMENTS;
        return 0;
    }
    // The hold is given back whether or not the format could store the comment, and the format's
    // error goes to the caller.
    dwErr = dwWriteComment(poRaw);
    poRaw->vUnlock();
    return dwErr;
}

// Returns a cached comment with a hold that the caller must give back, or null. Two comments with
// the same key cannot be told apart here, which is why poChannelComment avoids this for shared
// places.
QVXEBlockRawBase* QVXEFileVirt::poCachedComment(uint32_t dwKey, uint64_t qwPosition)
{
    // The raw block key: file id, channel key, position.
    uint8_t abKey[16];
    const uint32_t dwFile = static_cast<uint32_t>(m_lFileId);
    // The bytes must lie exactly as in the key of a raw block: 4 bytes file id, 4 bytes channel
    // key, 8 bytes position, 16 in all. A change of the block's header key has to be made here
    // too.
    std::memcpy(abKey, &dwFile, 4);
    std::memcpy(abKey + 4, &dwKey, 4);
    std::memcpy(abKey + 8, &qwPosition, 8);
    QVXEBlockBase* poBlock = m_poCommentCache->poFindBlockByKey(abKey);
    if (!poBlock)
        return nullptr;
    if (QVXEBlockRawBase* poRaw = poBlock->poAsRaw())
        return poRaw;
    // A block that is not a raw one counts as not found, but the search has put a hold on it that
    // must still be released.
    m_poCommentCache->vUnlockBlock(poBlock, 1, false);
    return nullptr;
}

// Fetches the n-th comment of a channel, from the cache or through the format. Null means that
// there is none or that it could not be read; the caller cannot tell the two apart. A returned
// block is held, and with *pbKeep false the caller also has to take it out of the cache.
QVXEBlockRawBase* QVXEFileVirt::poChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwKey,
                                                 uint32_t n, bool* pbKeep)
{
    *pbKeep = true;
    // An in-memory file, and a format that keeps no comments, have them in
    // the cache only: there the cache's order is the comments' order.
    uint64_t qwAt = 0;
    bool bShared = false;
    const uint32_t dwWhere = m_bInMemory ? QVXE_ERR_NOT_IMPLEMENTED : dwLocateComment(dwKey, n, &qwAt, &bShared);
    QVXEBlockRawBase* poRaw = nullptr;
    if (dwWhere == QVXE_ERR_NOT_IMPLEMENTED) {
        poRaw = m_poCommentCache->poFindBlockByIndex(static_cast<uint32_t>(m_lFileId), dwKey, n);
        // For a format that does not number its comments the cache is asked first, and the
        // format's read only if nothing is there. An in-memory file has no second source.
        if (!poRaw && !m_bInMemory && dwReadComment(poRequest, n, &poRaw) != 0)
            poRaw = nullptr;
        return poRaw;
    }
    if (dwWhere != 0)
        return nullptr;
    // Otherwise the format numbers the comments and the cache only saves a
    // read, found by its key. Two comments at one place have one key: those
    // come from the file, and leave the cache again.
    if (!bShared)
        poRaw = poCachedComment(dwKey, qwAt);
    // On an error the pointer is set back to null, so a value the failed read may have left is not
    // used.
    if (!poRaw && dwReadComment(poRequest, n, &poRaw) != 0)
        poRaw = nullptr;
    *pbKeep = !bShared;
    return poRaw;
}

// Fills poOut with up to dwMaxCount comments from number dwFirst on. If fewer exist the result is
// QVXE_ERR_BLOCK_NOT_FOUND, yet the entries counted in *pdwRead are good: asking for five from
// number 2 on in a channel with four comments gives two entries and that error.
uint32_t QVXEFileVirt::dwReadChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwFirst,
                                            uint32_t dwMaxCount, ST_QVXE_COMMENT* poOut,
                                            uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    // Exactly one channel must be set, analog or digital, as the output entries do not say which
    // channel they belong to.
    if (!poRequest || dwPopCount(poRequest->adwAMask, 8) + dwPopCount(poRequest->adwDMask, 32) != 1)
        return QVXE_ERR_INVALID_REQUEST;
    uint32_t dwKey = 0;
    uint32_t dwErr = dwCommentKey(poRequest, &dwKey);
    if (dwErr)
        return dwErr;
    uint32_t dwFilled = 0;
    while (dwFilled < dwMaxCount) {
        bool bKeep = true;
        QVXEBlockRawBase* poRaw = poChannelComment(poRequest, dwKey, dwFirst + dwFilled, &bKeep);
        if (!poRaw)
            break;
        ST_QVXE_COMMENT& roOut = poOut[dwFilled];
        roOut.dwPosH = dwHighWord(poRaw->qwGetPosition());
        roOut.dwPosL = dwLowWord(poRaw->qwGetPosition());
        // Cleared first, so the text is terminated wherever the conversion stops.
        std::memset(roOut.awText, 0, sizeof(roOut.awText));
        // The stored bytes may come from a file: convert within the block
        // and stop at the first terminator or bad sequence.
        {
            std::lock_guard<std::mutex> oGuard(poRaw->oMutex());
            const char* pc = reinterpret_cast<const char*>(poRaw->pbData());
            // Bounded by the smaller of the two sizes: a block read from a file may hold less than
            // 1024 bytes, and its text need not have a terminator.
            size_t nLeft = std::min<size_t>(kCommentBytes, poRaw->dwGetDataSize());
            std::mbstate_t oState{};
            size_t nOut = 0;
            while (nLeft && nOut < 255) {
                wchar_t wc;
                size_t nLen = std::mbrtowc(&wc, pc, nLeft, &oState);
                // 0 is the terminator, -1 an invalid sequence and -2 one cut off by the end of the
                // data. In each case the characters converted so far are kept, and the comment
                // still counts as read.
                if (nLen == 0 || nLen == static_cast<size_t>(-1) || nLen == static_cast<size_t>(-2))
                    break;
                roOut.awText[nOut++] = wc;
                pc += nLen;
                nLeft -= nLen;
            }
        }
        // Taken out while the hold still protects the block. If a comment from a shared place
        // stayed cached, a later search by key could return it in place of its neighbour.
        if (!bKeep)
            m_poCommentCache->vRemoveBlock(poRaw);
        poRaw->vUnlock();
        ++dwFilled;
    }
    if (pdwRead)
        *pdwRead = dwFilled;
    return dwFilled < dwMaxCount ? QVXE_ERR_BLOCK_NOT_FOUND : 0;
}

// Deletes the comment at the request's position. The cached copy goes first, so that a later read
// cannot bring back text that the file no longer has.
uint32_t QVXEFileVirt::dwDeleteChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest)
{
    uint32_t dwKey = 0;
    uint32_t dwErr = dwCommentKey(poRequest, &dwKey);
    if (dwErr)
        return dwErr;
    if (QVXEBlockRawBase* poBlock = poCachedComment(dwKey, qwPos(*poRequest))) {
        m_poCommentCache->vRemoveBlock(poBlock);
        m_poCommentCache->vUnlockBlock(poBlock, 1, false);
    }
    // With the cached block gone, an in-memory comment is deleted completely. The result is 0 even
    // if there was no comment at that place; for other files the format decides.
    if (m_bInMemory)
        return 0;
    return dwDeleteComment(poRequest);
}
