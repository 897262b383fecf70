// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_ondisk.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <system_error>

#include "qvxe_block_raw.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_pathname.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_os.h"
#include "qvxe_prefetch.h"
#include "qvxe_preview.h"
#include "qvxe_preview_set.h"
#include "qvxe_records.h"

namespace {

// Reads recorded data back from disk, either as one card's raw block or as a sorted block gathered
// from several cards. Both paths wait for a matching read-ahead, reach the format's own reader
// through dwReadRawFromFile, and then start reading the following block ahead. While sorting,
// padwCounts holds the samples already placed for each card, which lets a later call continue a
// partly filled block. Each raw block taken is released again or passed to the caller with word on
// how to dispose of it. Further code joins the files of a split set and derives their names.
void vSetPos(ST_QVXE_BLOCKREQUEST& roRequest, uint64_t qwPosition)
{
    roRequest.dwPosH = dwHighWord(qwPosition);
    roRequest.dwPosL = dwLowWord(qwPosition);
}

// The end of a card's data, not a failure of the file.
bool bEndOfData(uint32_t dwErr)
{
    return dwErr == QVXE_ERR_BLOCK_NOT_FOUND || dwErr == QVXE_ERR_END_OF_FILE;
}

// Pads to five digits, so part 3 gives "_00003". Larger numbers get wider instead of being cut,
// and sixteen characters hold even the ten digits of the largest 32-bit value.
std::wstring wsPartNumber(uint32_t dwPart)
{
    wchar_t awc[16];
    std::swprintf(awc, 16, L"_%05u", dwPart);
    return awc;
}

}  // namespace

// The read-ahead object is made before its thread because the thread runs on a plain pointer to
// it. With the setting off neither exists, and m_poPrefetch stays null for the life of the file.
QVXEFileOnDisk::QVXEFileOnDisk(QVXEFileHost* poHost, uint32_t dwOpenMode)
    : QVXEFileVirt(poHost), m_dwOpenMode(dwOpenMode)
{
    if (!oSettings().bStartDataPrefetchThread)
        return;
    m_poPrefetch = std::make_unique<QVXEFileThreadPrefetch>(this);
    try {
        m_oPrefetchThread = std::thread(&QVXEFileThreadPrefetch::vRun, m_poPrefetch.get());
    } catch (const std::system_error&) {
        // Read-ahead only saves time: without the thread the file still reads.
        m_poPrefetch.reset();
        if (bLog())
            vLogMessage(0, "%s - no thread for read ahead, reading without it\n", "QVXEFileOnDisk");
    }
}

QVXEFileOnDisk::~QVXEFileOnDisk()
{
    // The worker's refill reads through the read-ahead: it ends first.
    vStopThreads();
    vStopPrefetch();
}

// The stop request has to precede the join, which waits until vRun returns. A second call finds
// the thread no longer joinable and skips the join.
void QVXEFileOnDisk::vStopPrefetch()
{
    if (!m_poPrefetch)
        return;
    m_poPrefetch->vStop();
    if (m_oPrefetchThread.joinable())
        m_oPrefetchThread.join();
}

// The setting is read at each call, so read-ahead can be switched off while the file is open.
// Switching it on has no effect on a file that was built without the thread.
bool QVXEFileOnDisk::bPrefetchOn()
{
    return m_poPrefetch && oSettings().bDataPrefetch;
}

// ---- slots of the file base ----

uint32_t QVXEFileOnDisk::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    const uint32_t dwErr = QVXEFileVirt::dwPrepareFile(bStamp, poInfo, dwNumCards);
    // The flag is added to the file info only after the base has prepared the file without error.
    if (dwErr == 0 && bIsReadOnly())
        m_poFileInfo->FileFlags |= QVXE_FILEFLAG_READONLY;
    return dwErr;
}

// Hands one path to dwFileDelete, that of m_wsPath; the other parts of a split set are not looked
// up here.
uint32_t QVXEFileOnDisk::dwDeleteFiles()
{
    if (m_wsPath.empty())
        return QVXE_ERR_INVALID_FILE_HANDLE;
    return dwFileDelete(m_wsPath.c_str());
}

// Asks the format for one more file until it answers with an error or the limit is reached. For a
// set of three files with the first already open, two calls succeed and dwLoaded ends at 2. A
// format that keeps the default slot loads nothing and the answer is still 0.
uint32_t QVXEFileOnDisk::dwLoadSplitFiles()
{
    // A format always answering 0 would otherwise never let go.
    uint32_t dwErr = 0, dwLoaded = 0;
    for (; dwLoaded < kMaxSplitFiles; ++dwLoaded)
        if ((dwErr = dwOpenNextSplitFile()) != 0)
            break;
    // The data previews cover the whole set from now on.
    const uint32_t dwCards = std::min(dwGetNumCards(), kMaxCards);
    // With dwLoaded at 0 the loop body never runs, so the previews of a single file are left as
    // they are.
    for (uint32_t c = 0; dwLoaded && c < dwCards; ++c) {
        // A card whose first channel lies beyond the channel list has no entry to take MaxADCValue
        // from and gets no preview.
        const uint32_t dwFirst = dwFirstChannelIdx(c, 0);
        if (dwFirst >= m_oAChannels.size())
            continue;
        const uint64_t qwLength = qwCardSamples(c, 0);
        // A running preview is told the new length; a second worker is started only for a card
        // that has none.
        if (std::shared_ptr<QVXEFileThreadPreviewData> poWorker = poGetPreviews()->poGetWorker(c, 0))
            poWorker->vSetLength(qwLength);
        else
            vStartPreviewThread(c, qwLength, m_oAChannels[dwFirst].MaxADCValue, dwGetCardChannelCount(c, 0));
    }
    // Only a name that cannot continue a set is the caller's to know; any
    // other end is the end of the set.
    return dwErr == QVXE_ERR_INVALID_CUT ? dwErr : 0;
}

bool QVXEFileOnDisk::bUsesAsyncIO()
{
    return m_bAsyncIO.load(std::memory_order_acquire);
}

// Waits only if the read-ahead is for this very card and request; otherwise it returns 0 at once.
// The callers here ignore the result, because the read that follows reports its own error.
uint32_t QVXEFileOnDisk::dwWaitPrefetch(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest)
{
    if (!poRequest || !bPrefetchOn() || !m_poPrefetch->bMatches(dwCard, *poRequest))
        return 0;
    return m_poPrefetch->dwWaitResult();
}

// Aims one block length further: a request at 8192 with a BlockLen of 4096 reads 12288 ahead. A
// BlockLen of 0 would ask for the same block again. A read-ahead that already matches is not
// restarted.
void QVXEFileOnDisk::vPrefetchNext(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest)
{
    if (!poRequest || !bPrefetchOn() || m_poFileInfo->BlockLen == 0)
        return;
    ST_QVXE_BLOCKREQUEST oNext = *poRequest;
    vSetPos(oNext, qwPos(oNext) + m_poFileInfo->BlockLen);
    if (!m_poPrefetch->bMatches(dwCard, oNext))
        m_poPrefetch->vStart(dwCard, oNext);
}

// The base is asked first, and only its QVXE_ERR_BLOCK_NOT_FOUND leads to the disk; other errors
// go straight to the caller. On success the caller owns one hold on the block: it deletes the
// block if pbDeleteAfterUse says so and unlocks it otherwise.
uint32_t QVXEFileOnDisk::dwLoadRawData(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                       QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse)
{
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!poRequest || !ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    dwWaitPrefetch(dwCard, poRequest);
    bool bDelete = false;
    uint32_t dwErr = QVXEFileVirt::dwLoadRawData(dwCard, poRequest, ppoBlock, &bDelete);
    if (dwErr == QVXE_ERR_BLOCK_NOT_FOUND)
        dwErr = dwReadRawFromFile(dwCard, *poRequest, true, ppoBlock, &bDelete);
    // An answer of 0 without a block counts as not found, so success always comes with a block.
    if (dwErr || !*ppoBlock) {
        vReleaseRawBlock(*ppoBlock, bDelete);
        *ppoBlock = nullptr;
        return dwErr ? dwErr : QVXE_ERR_BLOCK_NOT_FOUND;
    }
    vPrefetchNext(dwCard, poRequest);
    if (bDelete && !pbDeleteAfterUse) {
        // A caller that can only unlock must not get a block it would leak.
        delete *ppoBlock;
        *ppoBlock = nullptr;
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = bDelete;
    return 0;
}

// ---- sorted read ----

void QVXEFileOnDisk::vFindRequestedCards(const ST_QVXE_BLOCKREQUEST& roRequest, bool* pbNeeded,
                                         uint32_t* pdwFirstAnalog) const
{
    // Each selected channel is looked up on its own, so the answer holds
    // for any assignment of channels to cards.
    const uint32_t dwCards = dwGetNumCards();
    // Counts distinct cards, which lets the digital loop stop once every card is known to be
    // needed.
    uint32_t dwFound = 0;
    ST_QVXE_BLOCKREQUEST oProbe;
    std::memset(&oProbe, 0, sizeof(oProbe));
    for (uint32_t a = 0; a < kMaxAnalog; ++a) {
        // Channel 37 is bit 5 of mask word 1.
        const uint32_t dwBit = 1u << (a % 32);
        if (!(roRequest.adwAMask[a / 32] & dwBit))
            continue;
        oProbe.adwAMask[a / 32] = dwBit;
        const uint32_t dwCard = dwFindFirstCard(&oProbe);
        // The probe must hold a single channel at a time; a bit left set would mix this channel
        // into the next lookup.
        oProbe.adwAMask[a / 32] = 0;
        if (dwCard >= dwCards)
            continue;
        if (!pbNeeded[dwCard])
            ++dwFound;
        pbNeeded[dwCard] = true;
        // kMaxAnalog is the caller's mark for "none yet". As the channels run upwards, the first
        // hit is the card's lowest selected one; a card with only digital channels keeps the mark.
        if (pdwFirstAnalog[dwCard] == kMaxAnalog)
            pdwFirstAnalog[dwCard] = a;
    }
    for (uint32_t d = 0; d < kMaxDigital && dwFound < dwCards; ++d) {
        const uint32_t dwBit = 1u << (d % 32);
        if (!(roRequest.adwDMask[d / 32] & dwBit))
            continue;
        oProbe.adwDMask[d / 32] = dwBit;
        const uint32_t dwCard = dwFindFirstCard(&oProbe);
        oProbe.adwDMask[d / 32] = 0;
        if (dwCard < dwCards && !pbNeeded[dwCard]) {
            pbNeeded[dwCard] = true;
            ++dwFound;
        }
    }
}

// Kind 0 is the data position and kind 1 the slow one. Only kind 0 has a fallback, so 0 may come
// back, and the read methods take it as an unknown length, not as an empty card.
uint64_t QVXEFileOnDisk::qwCardSamples(uint32_t dwCard, uint32_t dwKind) const
{
    const uint64_t qwHeld = qwGetWritePosition(dwCard, dwKind);
    // Formats that do not keep a data position still know the card's length.
    return qwHeld == 0 && dwKind == 0 ? qwGetCardLength(dwCard) : qwHeld;
}

// Gets a cache block large enough for the requested channels and gives it the request as its key.
// The sample width follows the raw type, and the size is computed in 64 bits so that a large
// product is noticed before it is narrowed.
uint32_t QVXEFileOnDisk::dwTakeSortBlock(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t dwRawType,
                                         QVXEBlockSort** ppoSort)
{
    const uint64_t L = m_poFileInfo->BlockLen;
    const uint64_t A = dwPopCount(roRequest.adwAMask, 8);
    // Digital channels are stored in 32-bit words, rounded up: 33 channels need 2 words and none
    // need 0.
    const uint64_t W = (uint64_t(dwPopCount(roRequest.adwDMask, 32)) + 31) / 32;
    const uint32_t dwCode = dwRawType & QVXE_RAW_CODE_MASK;
    uint64_t qwSize;
    uint32_t dwBytes;
    if (dwCode == QVXE_RAWCODE_DOUBLE) {
        // Counted in 32-bit units, so a double takes two per sample and a digital word one. With L
        // 4096, two analog channels and one digital word this is 4 * (4096 * 5 + 619) = 84396
        // bytes.
        qwSize = 4 * (L * (W + 2 * A) + 619);
        dwBytes = 8;
    } else if (dwCode == QVXE_RAWCODE_INT32) {
        qwSize = 4 * (L * (W + A) + 619);
        dwBytes = 4;
    } else {
        // Counted in 16-bit units, so here the digital word takes two and the analog sample one.
        // The same channels as above need 2 * (4096 * 4 + 1238) = 35244 bytes.
        qwSize = 2 * (L * (2 * W + A) + 1238);
        dwBytes = 2;
    }
    QVXEBlockBase* poBlock = nullptr;
    // The cache takes a 32-bit size; a larger one is never asked for and ends as out of memory
    // below.
    if (qwSize <= 0xFFFFFFFFull)
        poBlock = m_poSortCache->poGetFreeBlock(static_cast<uint32_t>(qwSize), dwBytes,
                                                static_cast<uint32_t>(L), lGetFileId());
    QVXEBlockSort* poSort = poBlock ? poBlock->poAsSort() : nullptr;
    bool bArrays = poSort != nullptr;
    if (poSort) {
        // dwReadFile takes the base position from this key when a later call continues the block.
        poSort->roRequest() = roRequest;
        for (uint32_t w = 0; w < W && bArrays; ++w)
            bArrays = poSort->pdwAllocSingleDData(w) != nullptr;
    }
    if (!bArrays) {
        if (poBlock) {
            // Never valid, so no reader can have found it.
            poBlock->oMutex().unlock();
            m_poSortCache->vUnlockBlock(poBlock, 1, true);
        }
        if (bLog())
            vLogMessage(0, "%s - out of memory when allocating new cache block\n", "dwReadFile");
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    *ppoSort = poSort;
    // The block's mutex is still held here: only the failure path unlocks it, so on success it
    // passes to the caller locked.
    return 0;
}

// Gives back one hold on a raw block. When the file is read only once and the sorted block has
// consumed the raw block to its end, the cache is told so as well; all other blocks take the
// ordinary release.
void QVXEFileOnDisk::vReleaseLoadedRaw(QVXEBlockRawBase* poBlock, bool bDelete,
                                       const ST_QVXE_BLOCKREQUEST& roRequest, uint64_t qwEnd)
{
    if (poBlock && !bDelete && bReadingOnce() && (roRequest.dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_DATA &&
        poBlock->poGetCache() == m_poRawCache) {
        // The inner scope lets go of the block's mutex before the cache is called, so this method
        // does not hold it during those calls.
        bool bUsedUp;
        {
            std::lock_guard<std::mutex> oGuard(poBlock->oMutex());
            // A raw block at 4096 with 4096 samples ends at 8192. With qwEnd 8192 it is used up;
            // with qwEnd 6144 the next sorted block still needs its tail.
            bUsedUp = poBlock->bIsValid() && poBlock->poHeader()->qwPosition + poBlock->qwGetSamples() <= qwEnd;
        }
        if (bUsedUp) {
            // Marked while the hold is still ours, since the block may change hands once it is
            // unlocked.
            m_poRawCache->vMarkReadOnce(poBlock);
            m_poRawCache->vUnlockBlock(poBlock, 1, false);
            return;
        }
    }
    vReleaseRawBlock(poBlock, bDelete);
}

// Keeps loading raw blocks for one card until its count reaches BlockLen or its data ends. Each
// round asks for the first missing sample: if the first raw block gave 5000 samples, the next
// request is at qwBase + 5000.
uint32_t QVXEFileOnDisk::dwReadCardRest(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roCard,
                                        uint64_t qwBase, QVXEBlockRawBase* poFirst,
                                        QVXEBlockSort* poSort, uint32_t* padwCounts)
{
    const uint32_t dwLen = m_poFileInfo->BlockLen;
    const uint32_t dwKind = (roCard.dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_SLOW ? 1 : 0;
    const uint64_t qwHeld = qwCardSamples(dwCard, dwKind);
    while (padwCounts[dwCard] < dwLen) {
        const uint64_t qwNext = qwBase + padwCounts[dwCard];
        // With the length unknown (0) the loop relies on the read itself to report the end.
        if (qwHeld != 0 && qwNext >= qwHeld)
            break;
        ST_QVXE_BLOCKREQUEST oMoved = roCard;
        vSetPos(oMoved, qwNext);
        dwWaitPrefetch(dwCard, &oMoved);
        QVXEBlockRawBase* poNext = nullptr;
        bool bDelete = false;
        uint32_t dwErr = dwReadRawFromFile(dwCard, oMoved, false, &poNext, &bDelete);
        if (dwErr) {
            vReleaseRawBlock(poNext, bDelete);
            // The card's data ended inside this sorted block: its rest stays
            // zero, and the other cards are still read.
            return bEndOfData(dwErr) ? 0 : dwErr;
        }
        vPrefetchNext(dwCard, &oMoved);
        if (!poNext)
            break;
        // Getting the first block again means there is nothing new to sort. Only the hold taken by
        // this read is returned; the caller releases its own.
        if (poNext == poFirst) {
            vReleaseRawBlock(poNext, bDelete);
            break;
        }
        const uint32_t dwBefore = padwCounts[dwCard];
        {
            std::lock_guard<std::mutex> oGuard(poNext->oMutex());
            dwErr = dwSortData(poNext, &oMoved, poSort, padwCounts);
        }
        // Released before the error is looked at, so a failed sort does not leave the block held.
        vReleaseLoadedRaw(poNext, bDelete, oMoved, qwBase + dwLen);
        if (dwErr)
            return dwErr;
        // A block that does not hold the wanted sample ends the card's part.
        if (padwCounts[dwCard] == dwBefore)
            break;
    }
    return 0;
}

// Fills a sorted block card by card. A null *ppoBlock asks for a new block; otherwise the given
// one is continued, with padwCounts telling how far each card has got. A non-zero answer can come
// together with a partly filled block, so the caller has to look at both.
uint32_t QVXEFileOnDisk::dwReadFile(const ST_QVXE_BLOCKREQUEST* poRequest, QVXEBlockSort** ppoBlock,
                                    uint32_t* padwCounts)
{
    if (!poRequest || !ppoBlock || !padwCounts)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwKind = poRequest->dwType & QVXE_REQ_KIND_MASK;
    const uint32_t dwLen = m_poFileInfo->BlockLen;
    if ((dwKind != QVXE_REQ_DATA && dwKind != QVXE_REQ_SLOW) || dwLen == 0)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwCards = dwGetNumCards();
    bool abNeeded[kMaxCards] = {};
    uint32_t adwFirstAnalog[kMaxCards];
    for (uint32_t& rdw : adwFirstAnalog)
        rdw = kMaxAnalog;
    vFindRequestedCards(*poRequest, abNeeded, adwFirstAnalog);

    // Every sample of a sorted block lies at its key's position plus its
    // index, so a card's part continues there whatever position the request
    // handed in carries.
    const uint64_t qwBase = *ppoBlock ? qwPos((*ppoBlock)->roRequest()) : qwPos(*poRequest);
    uint32_t dwPending = 0;
    for (uint32_t dwCard = 0; dwCard < dwCards; ++dwCard) {
        if (!abNeeded[dwCard] || padwCounts[dwCard] >= dwLen)
            continue;
        // A card whose data ended inside the block is complete as well.
        const uint64_t qwHeld = qwCardSamples(dwCard, dwKind == QVXE_REQ_SLOW ? 1 : 0);
        // With 10000 samples held, a base of 8192 and a count of 1808 the card is complete. A card
        // with no samples yet is not skipped, so its read can report the end of its data.
        if (padwCounts[dwCard] > 0 && qwHeld != 0 && qwBase + padwCounts[dwCard] >= qwHeld)
            continue;
        // A card the caller has already sorted into the block.
        const uint32_t a = adwFirstAnalog[dwCard];
        // An analog array of any of the three sample types shows that the card was sorted in
        // before. A card with only digital channels has no such array to test and is read.
        if (*ppoBlock && padwCounts[dwCard] == 0 && a < kMaxAnalog &&
            ((*ppoBlock)->pnGetAData(a) || (*ppoBlock)->pdGetFFTData(a) || (*ppoBlock)->plGetAData(a)))
            continue;

        ST_QVXE_BLOCKREQUEST oCard = *poRequest;
        vSetPos(oCard, qwBase + padwCounts[dwCard]);
        dwWaitPrefetch(dwCard, &oCard);
        QVXEBlockRawBase* poFirst = nullptr;
        bool bDelete = false;
        uint32_t dwErr = dwReadRawFromFile(dwCard, oCard, false, &poFirst, &bDelete);
        if (dwErr || !poFirst) {
            vReleaseRawBlock(poFirst, bDelete);
            if (!dwErr)
                dwErr = QVXE_ERR_BLOCK_NOT_FOUND;
            // With a single card nothing else could be delivered, so the error is final.
            if (dwCards < 2)
                return dwErr;
            // The other cards' data still reach the caller.
            dwPending = dwErr;
            continue;
        }
        vPrefetchNext(dwCard, &oCard);
        // The first raw block that loads decides the sample type of the sorted block; later cards
        // are sorted into the same one. If no sorted block can be had, the raw block is still
        // released below.
        if (!*ppoBlock)
            dwErr = dwTakeSortBlock(*poRequest, poFirst->dwGetType(), ppoBlock);
        if (!dwErr) {
            // The guard has to end with this scope: vReleaseLoadedRaw may lock the same mutex
            // again further down.
            std::lock_guard<std::mutex> oGuard(poFirst->oMutex());
            dwErr = dwSortData(poFirst, &oCard, *ppoBlock, padwCounts);
        }
        if (!dwErr)
            dwErr = dwReadCardRest(dwCard, oCard, qwBase, poFirst, *ppoBlock, padwCounts);
        vReleaseLoadedRaw(poFirst, bDelete, oCard, qwBase + dwLen);
        if (dwErr)
            return dwErr;
    }
    // No block at this point means that no card delivered data, or that no requested channel
    // belongs to a card.
    if (!*ppoBlock)
        return dwPending ? dwPending : QVXE_ERR_BLOCK_NOT_FOUND;
    // If several cards failed, this is the error of the last one; 0 means that none did.
    return dwPending;
}

// ---- slots of the disk formats ----

uint32_t QVXEFileOnDisk::dwReadRawBlockFromFile(uint32_t, const ST_QVXE_BLOCKREQUEST*, QVXEBlockRawBase** ppoBlock,
                                                uint32_t*, bool, bool* pbDeleteAfterUse)
{
    // The outputs are cleared even though nothing is read, so a caller's cleanup finds no stale
    // block or delete flag.
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    return QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileOnDisk::dwReadRawABABlockFromFile(uint32_t, const ST_QVXE_BLOCKREQUEST*,
                                                   QVXEBlockRawBase** ppoBlock, uint32_t*,
                                                   bool* pbDeleteAfterUse)
{
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    return QVXE_ERR_NOT_IMPLEMENTED;
}

// The default for formats without split sets: its error ends the loop of dwLoadSplitFiles at the
// first step.
uint32_t QVXEFileOnDisk::dwOpenNextSplitFile()
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

// Picks the format's reader by request kind. bNonBlocking reaches only the data reader, as the
// slow one has no such parameter.
uint32_t QVXEFileOnDisk::dwReadRawFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                                           bool bNonBlocking, QVXEBlockRawBase** ppoBlock,
                                           bool* pbDeleteAfterUse)
{
    *ppoBlock = nullptr;
    *pbDeleteAfterUse = false;
    switch (roRequest.dwType & QVXE_REQ_KIND_MASK) {
    case QVXE_REQ_DATA:
        return dwReadRawBlockFromFile(dwCard, &roRequest, ppoBlock, nullptr, bNonBlocking,
                                      pbDeleteAfterUse);
    case QVXE_REQ_SLOW:
        return dwReadRawABABlockFromFile(dwCard, &roRequest, ppoBlock, nullptr, pbDeleteAfterUse);
    default:
        return QVXE_ERR_INVALID_REQUEST;
    }
}

// ---- names ----

void QVXEFileOnDisk::vReplaceExtension(std::wstring& rwsPath, const wchar_t* pwszText)
{
    // The extension stays and the text goes in front of it: "run.dat" with "_00001" becomes
    // "run_00001.dat". Null inserts nothing.
    rwsPath.insert(nExtensionPos(rwsPath), pwszText ? pwszText : L"");
}

// Part 0 is the first file and keeps its name; part 3 of "run.dat" is "run_00003.dat". The limit
// itself is still a legal part number, and beyond it rwsOut is left unchanged.
uint32_t QVXEFileOnDisk::dwSplitFileName(const std::wstring& rwsFirst, uint32_t dwPart, std::wstring& rwsOut)
{
    if (dwPart > kMaxSplitFiles)
        return QVXE_ERR_SPLIT_FILES_EXCEEDED;
    rwsOut = rwsFirst;
    if (dwPart != 0)
        vReplaceExtension(rwsOut, wsPartNumber(dwPart).c_str());
    return 0;
}

// Counts on from the file that was opened, which need not be the first of its set. With dwLoaded
// 1, "run_00002.dat" leads to "run_00003.dat", "run.dat" to "run_00001.dat" and "run_final.dat" to
// "run_final_00001.dat".
uint32_t QVXEFileOnDisk::dwNextSplitFileName(const std::wstring& rwsOpened, uint32_t dwLoaded,
                                             std::wstring& rwsOut)
{
    const size_t nName = nNameStart(rwsOpened);
    const size_t nExt = nExtensionPos(rwsOpened);
    // Only an "_" of the file's own name can start its part number.
    const size_t nUnder = nExt > nName ? rwsOpened.rfind(L'_', nExt - 1) : std::wstring::npos;
    uint64_t qwFirst = 0;
    size_t nBaseEnd = nExt;
    // Exactly five characters must follow the underscore: "run_123.dat" keeps its 123 as part of
    // the name and gets a number behind it.
    if (nUnder != std::wstring::npos && nUnder >= nName && nExt - nUnder - 1 == 5) {
        // Five letters ("run_final") are part of the name, not a number: the
        // parts of such a set insert their number behind them.
        uint64_t qwNumber = 0;
        bool bDigits = true;
        for (size_t i = nUnder + 1; i < nExt && bDigits; ++i) {
            const wchar_t wc = rwsOpened[i];
            bDigits = wc >= L'0' && wc <= L'9';
            // A character that is no digit spoils this sum, but bDigits then keeps it from being
            // used.
            qwNumber = qwNumber * 10 + static_cast<uint64_t>(wc - L'0');
        }
        if (bDigits) {
            qwFirst = qwNumber;
            nBaseEnd = nUnder;
        }
    }
    // Added in 64 bits so that the sum cannot wrap past the limit test; afterwards it fits the
    // 32-bit part number.
    const uint64_t qwPart = qwFirst + dwLoaded;
    if (qwPart > kMaxSplitFiles)
        return QVXE_ERR_SPLIT_FILES_EXCEEDED;
    rwsOut = rwsOpened.substr(0, nBaseEnd) + wsPartNumber(static_cast<uint32_t>(qwPart)) +
             rwsOpened.substr(nExt);
    return 0;
}
