// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileVirt: block reading, sorting, freeing and the interpolated read.
#include <algorithm>
#include <cstring>
#include <thread>

#include "qvxe_block_rawbase.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_filevirt.h"
#include "qvxe_interpolate.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_rawlayout.h"
#include "qvxe_records.h"
#include "qvxe_sort.h"

namespace {

// Set while a read-once dwReadBlock runs on the thread (nested reads keep
// the outer one's value afterwards).
thread_local bool tl_bReadingOnce = false;

// Saves the thread's old flag and puts it back on every way out of the scope, early error returns
// included. Copying is deleted because a second copy would restore the flag again at its own,
// later end.
class ReadingOnceScope {
public:
    explicit ReadingOnceScope(bool bOnce) : m_bBefore(tl_bReadingOnce) { tl_bReadingOnce = bOnce; }
    ~ReadingOnceScope() { tl_bReadingOnce = m_bBefore; }
    ReadingOnceScope(const ReadingOnceScope&) = delete;
    ReadingOnceScope& operator=(const ReadingOnceScope&) = delete;

private:
    bool m_bBefore;
};

// Output samples per channel of one interpolated block, 32768, whatever the file's BlockLen. The
// byte sizes 0x40000 and 0x20000 in dwReadInterpolated are this length times 8 and times 4, so
// they have to change together with it.
constexpr uint32_t kInterpolatedLen = 0x8000;

// Splits a 64-bit position over the two request fields: 0x100000010 gives dwPosH 1 and dwPosL
// 0x10.
void vSetPos(ST_QVXE_BLOCKREQUEST& roRequest, uint64_t qwPosition)
{
    roRequest.dwPosH = dwHighWord(qwPosition);
    roRequest.dwPosL = dwLowWord(qwPosition);
}

// End of data is no failure for the rest of a block: the arrays keep their
// zeros there. Anything else is.
bool bQuietEnd(uint32_t dwErr)
{
    return dwErr == QVXE_ERR_BLOCK_NOT_FOUND || dwErr == QVXE_ERR_END_OF_FILE ||
           dwErr == QVXE_ERR_NOT_IMPLEMENTED;
}

}  // namespace

// On success the caller owns a block that is not yet valid, with its mutex locked and one hold on
// it. It must either set it valid and unlock it, or give it to vDropFailedSortBlock. On failure
// *ppoSort is null and nothing stays locked.
uint32_t QVXEFileVirt::dwNewSortBlock(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t dwRawCode,
                                      QVXEBlockSort** ppoSort)
{
    *ppoSort = nullptr;
    const uint64_t qwLen = m_poFileInfo->BlockLen;
    const uint64_t qwA = dwPopCount(roRequest.adwAMask, 8);
    // Digital bits are packed into whole 32-bit words per sample: 33 requested bits give (33 + 31)
    // / 32 = 2 words, no bits give 0.
    const uint64_t qwWords = (uint64_t(dwPopCount(roRequest.adwDMask, 32)) + 31) / 32;
    const uint32_t dwBps = dwRawCode == QVXE_RAWCODE_DOUBLE ? 8 : dwRawCode == QVXE_RAWCODE_INT32 ? 4 : 2;
    // For a BlockLen of 4096, two 16-bit channels and 8 digital bits this is 4096 * (2 * 2 + 1 *
    // 4) + 2476 = 35244 bytes. The sum is kept in 64 bits and checked against the 32-bit limit
    // before the cast, so a large request fails as out of memory instead of being cut to a small
    // block.
    const uint64_t qwSize = qwLen * (qwA * dwBps + qwWords * 4) + 2476;
    QVXEBlockBase* poBlock = nullptr;
    if (qwSize <= 0xFFFFFFFFull)
        poBlock = m_poSortCache->poGetFreeBlock(static_cast<uint32_t>(qwSize), dwBps,
                                                static_cast<uint32_t>(qwLen), m_lFileId);
    QVXEBlockSort* poSort = poBlock ? poBlock->poAsSort() : nullptr;
    if (!poSort) {
        // The cache handed out a block that is no sort block. Its mutex is already locked, so it
        // has to be unlocked and the hold given back here.
        if (poBlock) {
            poBlock->oMutex().unlock();
            m_poSortCache->vUnlockBlock(poBlock, 1, true);
        }
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwReadBlock - out of memory when allocating new cache block\n");
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    // dwSortData reads this copy back as the reader's own request, next to the moved or
    // card-restricted one it is called with.
    poSort->roRequest() = roRequest;
    // Digital words are allocated up front since their size does not depend on the raw type.
    // Analog arrays follow in dwSortData, once a raw block's layout tells their sample type.
    for (uint32_t w = 0; w < qwWords; ++w) {
        if (!poSort->pdwAllocSingleDData(w)) {
            vDropFailedSortBlock(poSort);
            if (bLog())
                vLogMessage(0, "QVXEFileVirt::dwReadBlock - out of memory when allocating space in "
                               "cache block\n");
            return QVXE_ERR_OUT_OF_MEMORY;
        }
    }
    *ppoSort = poSort;
    return 0;
}

void QVXEFileVirt::vDropFailedSortBlock(QVXEBlockSort* poSort)
{
    // Never valid, so no reader can have found it.
    poSort->oMutex().unlock();
    m_poSortCache->vUnlockBlock(poSort, 1, true);
}

// Takes the block's mutex itself, and std::mutex is not recursive: a caller that still holds it
// must unlock first. The pointers handed out lead into the cache block, which the reader keeps
// held until it calls dwFreeBlock with dwBlockId.
uint32_t QVXEFileVirt::dwFillResult(QVXEBlockSort* poSort, const ST_QVXE_BLOCKREQUEST& roRequest,
                                    ST_QVXE_BLOCKRESULT* poResult)
{
    std::lock_guard<std::mutex> oGuard(poSort->oMutex());
    bool b16 = false, bDouble = false, b32 = false;
    for (uint32_t i = 0; i < QVXEBlockSort::kAnalogArrays; ++i) {
        b16 |= poSort->pnGetAData(i) != nullptr;
        bDouble |= poSort->pdGetFFTData(i) != nullptr;
        b32 |= poSort->plGetAData(i) != nullptr;
    }
    // A block with digital arrays alone therefore reports 16-bit samples and not "none".
    for (uint32_t i = 0; i < QVXEBlockSort::kDigitalArrays; ++i)
        b16 |= poSort->pdwGetDData(i) != nullptr;
    poResult->dwBlockId = poSort->dwGetSerial();
    poResult->lSampleType = b16 ? QVXE_SAMPLES_INT16
                            : bDouble ? QVXE_SAMPLES_DOUBLE
                            : b32 ? QVXE_SAMPLES_INT32
                                  : QVXE_SAMPLES_NONE;
    // The output slots are packed in the order of the mask bits: with channels 1 and 3 requested,
    // channel 1 lands in slot 0 and channel 3 in slot 1. A channel without an array of the chosen
    // type still uses up its slot, with null, so the later ones do not shift. dwReadInterpolated
    // relies on this when it indexes by channel order.
    uint32_t dwOut = 0;
    for (uint32_t a = 0; a < kMaxAnalog; ++a) {
        if (!((roRequest.adwAMask[a / 32] >> (a % 32)) & 1))
            continue;
        void* pv = nullptr;
        switch (poResult->lSampleType) {
        case QVXE_SAMPLES_INT16: pv = poSort->pnGetAData(a); break;
        case QVXE_SAMPLES_DOUBLE: pv = poSort->pdGetFFTData(a); break;
        case QVXE_SAMPLES_INT32: pv = poSort->plGetAData(a); break;
        default: break;
        }
        poResult->apvAData[dwOut++] = pv;
    }
    dwOut = 0;
    for (uint32_t i = 0; i < QVXEBlockSort::kDigitalArrays; ++i)
        if (uint32_t* pdw = poSort->pdwGetDData(i))
            poResult->apdwDData[dwOut++] = pdw;
    return 0;
}

// Tries the sorted blocks first, then builds a new one from the raw cache card by card, and last
// asks dwReadFile for what is lacking. The new block stays locked and not valid until it is
// complete; an error on the way drops it.
uint32_t QVXEFileVirt::dwReadBlock(const ST_QVXE_BLOCKREQUEST* poRequest, ST_QVXE_BLOCKRESULT* poResult,
                                   bool bReadOnce)
{
    if (!poRequest || !poResult)
        return QVXE_ERR_INVALID_REQUEST;
    std::memset(poResult, 0, sizeof(*poResult));
    // From now on written blocks are cached for readers like this one.
    if (!m_bReadSeen.load(std::memory_order_relaxed))
        m_bReadSeen.store(true, std::memory_order_release);
    const ST_QVXE_BLOCKREQUEST& roRequest = *poRequest;
    // Set before the branch below, so that the flag covers the interpolated read too.
    const ReadingOnceScope oOnce(bReadOnce);
    if (roRequest.dwType & QVXE_REQ_INTERPOLATED)
        return dwReadInterpolated(roRequest, poResult, bReadOnce);

    // A failed worker ended the file at its write positions. Blocks it never
    // took may still be in the cache, but they are not in the file: reading
    // there answers the worker's error.
    if (const uint32_t dwFailed = m_poWorker->dwGetResult()) {
        // The write position is the first sample not in the file: with 4096 written, a read at
        // 4095 goes on and one at 4096 gets the error. The test stands before the sort cache
        // look-up, so a sorted block from beyond that point is not handed out here either.
        const uint32_t dwKind = (roRequest.dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_SLOW ? 1 : 0;
        for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard)
            if (bCardMeets(dwCard, roRequest) && qwPos(roRequest) >= qwGetWritePosition(dwCard, dwKind))
                return dwFailed;
    }

    if (QVXEBlockSort* poCached = m_poSortCache->poFindSortBlock(m_lFileId, roRequest))
        return dwFillResult(poCached, roRequest, poResult);

    QVXECache* poRawCache;
    switch (roRequest.dwType & QVXE_REQ_KIND_MASK) {
    case QVXE_REQ_DATA: poRawCache = m_poRawCache; break;
    case QVXE_REQ_SLOW: poRawCache = m_poSlowCache; break;
    default:
        if (bLog())
            vLogMessage(0, "%s - requested data type not valid", "dwReadBlock");
        return QVXE_ERR_INVALID_REQUEST;
    }
    const uint32_t dwBlockLen = m_poFileInfo->BlockLen;
    if (dwBlockLen == 0)
        return QVXE_ERR_INVALID_REQUEST;

    // Per call, so that readers of one file never disturb each other.
    uint32_t adwCounts[kMaxCards] = {};
    // adwCounts holds, per card, how many samples of the result are filled. The next sample a card
    // needs is at qwStart plus its count, and it goes to that same index in the output arrays.
    const uint64_t qwStart = qwPos(roRequest);
    const uint32_t dwFile = static_cast<uint32_t>(m_lFileId);
    QVXEBlockSort* poSort = nullptr;
    uint32_t dwCardsWanted = 0, dwCardsFound = 0;

    for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard) {
        if (!bCardMeets(dwCard, roRequest))
            continue;
        ++dwCardsWanted;
        dwWaitPrefetch(dwCard, &roRequest);
        vPrefetchNext(dwCard, &roRequest);
        QVXEBlockRawBase* poRaw = poRawCache->poFindBlockByPosition(dwFile, dwCard, qwStart);
        // Not a failure: the card stays uncounted in dwCardsFound, which leads to the disk read
        // after the loop.
        if (!poRaw)
            continue;
        ++dwCardsFound;
        uint32_t dwErr = 0;
        // The first card found creates the block, because its raw type gives the sample size. The
        // cards after it sort into the same one.
        if (!poSort)
            dwErr = dwNewSortBlock(roRequest, dwRawCode(poRaw->dwGetType()), &poSort);
        if (!dwErr) {
            std::lock_guard<std::mutex> oGuard(poRaw->oMutex());
            dwErr = dwSortData(poRaw, &roRequest, poSort, adwCounts);
        }
        // The rest of the card's part comes from the following blocks.
        while (!dwErr && adwCounts[dwCard] < dwBlockLen) {
            // A request need not start on a raw block's border. With BlockLen 4096, a raw block
            // holding 0 to 4095 and a request at 3000, the first sort fills 1096 samples; this
            // loop then looks up position 4096 for the other 3000.
            const uint32_t dwBefore = adwCounts[dwCard];
            const uint64_t qwNext = qwStart + dwBefore;
            QVXEBlockRawBase* poNext = poRawCache->poFindBlockByPosition(dwFile, dwCard, qwNext);
            // The look-up answered with the block already used up, so it has nothing more to give.
            // The second hold this look-up took must be returned; the first one is released after
            // the loop.
            if (poNext == poRaw) {
                poNext->vUnlock();
                break;
            }
            if (poNext) {
                // dwSortData takes the source position from the request and the destination index
                // from adwCounts, so only the position is moved on.
                ST_QVXE_BLOCKREQUEST oMoved = roRequest;
                vSetPos(oMoved, qwNext);
                {
                    std::lock_guard<std::mutex> oGuard(poNext->oMutex());
                    dwErr = dwSortData(poNext, &oMoved, poSort, adwCounts);
                }
                poNext->vUnlock();
            } else {
                // Only this card's rest is wanted here. The other cards get their own turn in the
                // loop or the common disk read behind it.
                ST_QVXE_BLOCKREQUEST oCard = oRestrictToCard(dwCard, roRequest);
                vSetPos(oCard, qwNext);
                uint32_t dwDisk = dwReadFile(&oCard, &poSort, adwCounts);
                // A failed read of the rest must not pass as zeros.
                if (dwDisk && !bQuietEnd(dwDisk))
                    dwErr = dwDisk;
                if (dwDisk)
                    break;
            }
            // No progress means no data at this position. Without this stop the loop would ask for
            // the same position for ever.
            if (adwCounts[dwCard] == dwBefore)
                break;
        }
        // Held until here because the loop compares each following block with this one's address.
        poRaw->vUnlock();
        if (dwErr) {
            if (poSort)
                vDropFailedSortBlock(poSort);
            return dwErr;
        }
    }

    if (!poSort || dwCardsFound < dwCardsWanted) {
        // The disk formats read what the caches lack, into the same block.
        uint32_t dwDisk = dwReadFile(&roRequest, &poSort, adwCounts);
        if (dwDisk && !bQuietEnd(dwDisk)) {
            if (poSort)
                vDropFailedSortBlock(poSort);
            return dwDisk;
        }
    }
    if (!poSort) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwReadBlock - block at 0x%x nowhere found in file %u\n",
                        roRequest.dwPosL, dwFile);
        return QVXE_ERR_BLOCK_NOT_FOUND;
    }
    // A card without data at this position (a shorter card) reads as
    // zeros, never as a missing array.
    bool bDouble = false, b32 = false;
    // The arrays already present tell the block's sample type, and the missing channels must get
    // the same one, as dwFillResult reports a single type for the whole block. With no analog
    // array at all the fill is 16-bit.
    for (uint32_t a = 0; a < kMaxAnalog; ++a) {
        bDouble |= poSort->pdGetFFTData(a) != nullptr;
        b32 |= poSort->plGetAData(a) != nullptr;
    }
    const size_t nBytes = bDouble ? 8 : b32 ? 4 : 2;
    for (uint32_t a = 0; a < kMaxAnalog; ++a) {
        if (!((roRequest.adwAMask[a / 32] >> (a % 32)) & 1) || poSort->pnGetAData(a) ||
            poSort->pdGetFFTData(a) || poSort->plGetAData(a))
            continue;
        void* pv = bDouble ? static_cast<void*>(poSort->pdAllocSingleFFTData(a))
                   : b32   ? static_cast<void*>(poSort->plAllocSingleAData(a))
                           : static_cast<void*>(poSort->pnAllocSingleAData(a));
        if (!pv) {
            vDropFailedSortBlock(poSort);
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        std::memset(pv, 0, nBytes * std::max<uint32_t>(1, poSort->dwGetSamplesPerChannel()));
    }
    // Marked before it becomes valid, while no other reader can find the block yet.
    if (bReadOnce)
        m_poSortCache->vMarkReadOnce(poSort);
    // Valid only now that every requested channel has its array. The unlock has to come before
    // dwFillResult, which locks the same mutex.
    poSort->vSetValid(true);
    poSort->oMutex().unlock();
    return dwFillResult(poSort, roRequest, poResult);
}

// Copies the part of one raw block that continues the card's output and moves padwCounts forward
// by it. The caller holds the raw block's mutex and the sort block's. A raw block that does not
// contain the wanted position is no error: it returns 0 and leaves the count alone, by which
// dwReadBlock sees that nothing was gained.
uint32_t QVXEFileVirt::dwSortData(QVXEBlockRawBase* poRaw, const ST_QVXE_BLOCKREQUEST* poRequest,
                                  QVXEBlockSort* poSort, uint32_t* padwCounts)
{
    if (!poRaw || !poRequest || !poSort || !padwCounts || !poRaw->pbData())
        return QVXE_ERR_INVALID_REQUEST;
    const ST_QVXE_RAWBLOCKHEADER& roHeader = *poRaw->poHeader();
    const uint32_t dwCard = roHeader.dwCardIdx;
    if (dwCard >= dwGetNumCards())
        return QVXE_ERR_INVALID_REQUEST;
    QVXERawLayout oLayout;
    if (poRaw->dwDescribeLayout(oLayout)) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwSortData - type of raw data block not supported\n");
        return QVXE_ERR_INVALID_CUT;
    }
    CardPlan oPlan;
    vMakePlan(dwCard, *poRequest, poSort->roRequest(), oPlan);
    if (oPlan.dwNumAnalog && !oLayout.bAnalog) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwSortData - no analog data in block but requested\n");
        return QVXE_ERR_INVALID_CUT;
    }

    // Packed digital blocks end in padding lines: the block's sample count
    // says where its samples end.
    uint64_t qwBlockLines = oLayout.qwLines;
    if (poRaw->qwGetSamples() && poRaw->qwGetSamples() < qwBlockLines)
        qwBlockLines = poRaw->qwGetSamples();
    const uint64_t qwSpc = poSort->dwGetSamplesPerChannel();
    const uint64_t qwCount = padwCounts[dwCard];
    const uint64_t qwWanted = qwPos(*poRequest);
    const uint64_t qwBlockStart = roHeader.qwPosition;
    // The test against the block's start must come before the subtraction, which is unsigned and
    // would wrap for an earlier position.
    if (qwCount >= qwSpc || qwWanted < qwBlockStart || qwWanted - qwBlockStart >= qwBlockLines)
        return 0;
    // Example: a block of 4096 lines starting at 4096, position 5000 wanted, nothing filled yet
    // and 4096 samples per channel. Then qwFirst is 904 and qwLines is min(3192, 4096) = 3192.
    const uint64_t qwFirst = qwWanted - qwBlockStart;
    const uint64_t qwLines = std::min(qwBlockLines - qwFirst, qwSpc - qwCount);

    QVXESortTarget aoTargets[256];
    // Every destination is found or allocated before the first sample is copied, so an error up to
    // there leaves padwCounts unchanged. Arrays made for an earlier raw block are used again,
    // since this block continues them.
    for (uint32_t i = 0; i < oPlan.dwNumAnalog; ++i) {
        const uint32_t a = oPlan.adwAnalogFile[i];
        if (oPlan.adwAnalogCard[i] >= oLayout.dwChannels) {
            if (bLog())
                vLogMessage(0, "QVXEFileVirt::dwSortData - no analog data in block but requested\n");
            return QVXE_ERR_INVALID_CUT;
        }
        void* pv;
        if (oLayout.dwCode == QVXE_RAWCODE_DOUBLE)
            pv = poSort->pdGetFFTData(a) ? poSort->pdGetFFTData(a) : poSort->pdAllocSingleFFTData(a);
        else if (oLayout.dwCode == QVXE_RAWCODE_INT32)
            pv = poSort->plGetAData(a) ? poSort->plGetAData(a) : poSort->plAllocSingleAData(a);
        else
            pv = poSort->pnGetAData(a) ? poSort->pnGetAData(a) : poSort->pnAllocSingleAData(a);
        if (!pv)
            return QVXE_ERR_OUT_OF_MEMORY;
        aoTargets[i] = QVXESortTarget{oPlan.adwAnalogCard[i], pv};
    }
    uint32_t* apdwWords[QVXEBlockSort::kDigitalArrays] = {};
    // Unlike requested analog channels, digital bits that the block cannot hold are passed over
    // without an error.
    const bool bDigital = !oPlan.oRuns.empty() && dwDigitalCapacity(oLayout) > 0;
    if (bDigital) {
        for (const QVXEBitRun& roRun : oPlan.oRuns) {
            // A run may cross a word border: result bit 28 with length 8 covers bits 28 to 35 and
            // needs words 0 and 1.
            for (uint32_t w = roRun.dwResultBit / 32; w <= (roRun.dwResultBit + roRun.dwLen - 1) / 32;
                 ++w) {
                if (w >= QVXEBlockSort::kDigitalArrays)
                    return QVXE_ERR_INVALID_REQUEST;
                if (!poSort->pdwGetDData(w) && !poSort->pdwAllocSingleDData(w))
                    return QVXE_ERR_OUT_OF_MEMORY;
            }
        }
        for (uint32_t w = 0; w < QVXEBlockSort::kDigitalArrays; ++w)
            apdwWords[w] = poSort->pdwGetDData(w);
    }

    vSortAnalogLines(oLayout, poRaw->pbData(), qwFirst, qwLines, aoTargets, oPlan.dwNumAnalog,
                     qwCount);
    if (bDigital)
        vSortDigitalLines(oLayout, poRaw->pbData(), qwFirst, qwLines, oPlan.oRuns.data(),
                          static_cast<uint32_t>(oPlan.oRuns.size()), apdwWords, qwCount);

    // What no block has filled yet reads as zeros.
    const uint64_t qwEnd = qwCount + qwLines;
    // Continuing the example, 3192 of 4096 samples are filled and the last 904 of each analog
    // channel are cleared. A following raw block simply writes over them.
    if (qwEnd < qwSpc) {
        const size_t nBytes = oLayout.dwCode == QVXE_RAWCODE_DOUBLE ? 8
                              : oLayout.dwCode == QVXE_RAWCODE_INT32 ? 4 : 2;
        for (uint32_t i = 0; i < oPlan.dwNumAnalog; ++i)
            std::memset(static_cast<uint8_t*>(aoTargets[i].pvDest) + qwEnd * nBytes, 0,
                        (qwSpc - qwEnd) * nBytes);
    }
    padwCounts[dwCard] = static_cast<uint32_t>(qwEnd);
    return 0;
}

// Ends a reader's use of a block from dwReadBlock. Serials are looked up in the cache as a whole,
// so the owner is compared: another file's block only loses the look-up's hold and is reported as
// not found.
uint32_t QVXEFileVirt::dwFreeBlock(uint32_t dwBlockId, uint32_t dwFlags)
{
    QVXEBlockBase* poBlock = m_poSortCache->poFindBlockBySerial(dwBlockId);
    if (poBlock && poBlock->lGetOwnerId() != m_lFileId) {
        m_poSortCache->vUnlockBlock(poBlock, 1, false);
        poBlock = nullptr;
    }
    if (!poBlock) {
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwFreeBlock - block %d not found\n",
                        static_cast<int>(dwBlockId));
        return QVXE_ERR_BLOCK_NOT_FOUND;
    }
    // The look-up's lock and the reader's hold.
    m_poSortCache->vUnlockBlock(poBlock, 2, (dwFlags & 1) != 0);
    return 0;
}

// ---- interpolated read ----

uint32_t QVXEFileVirt::dwReadInterpolated(const ST_QVXE_BLOCKREQUEST& roRequest,
                                          ST_QVXE_BLOCKRESULT* poResult, bool bReadOnce)
{
    // Interpolated results are stored under the request with its interpolated flag still set,
    // whereas their source blocks are requested without it.
    if (QVXEBlockSort* poCached = m_poSortCache->poFindSortBlock(m_lFileId, roRequest))
        return dwFillResult(poCached, roRequest, poResult);

    // One copy of the settings serves the whole call, so factor, width and the kernel's options
    // belong together. Raising factor and width to at least 1 keeps the divisions by F valid.
    const QVXEFileSettings oSet = oSettings();
    const uint64_t F = std::max<uint32_t>(1, oSet.dwInterpolationFactor);
    const uint64_t W = std::max<uint32_t>(1, oSet.dwInterpolationWidth);
    const uint32_t dwBlockLen = m_poFileInfo->BlockLen;
    if (dwBlockLen == 0)
        return QVXE_ERR_INVALID_REQUEST;

    // The requested channels, their output ranges and segment sizes.
    struct Channel {
        uint32_t dwFile;
        uint64_t qwFrom, qwTo, qwSegment, qwLength;
    };
    std::vector<Channel> oChannels;
    // This position counts output samples; the source sample belonging to it is o / F.
    const uint64_t o = qwPos(roRequest);
    for (uint32_t a = 0; a < kMaxAnalog; ++a) {
        if (!((roRequest.adwAMask[a / 32] >> (a % 32)) & 1))
            continue;
        if (a >= m_oAChannels.size())
            return QVXE_ERR_INVALID_REQUEST;
        const ST_QVXE_CHINFO& roRec = m_oAChannels[a];
        const uint32_t dwMode = roRec.Flags & QVXE_CHFLAG_MODE_MASK;
        // Gated data has no continuous time axis to resample.
        if (dwMode == 2 || dwMode == 4)
            return QVXE_ERR_SET_NOT_SUPPORTED;
        Channel oCh{a, o, o + kInterpolatedLen, 0, qwJoinHL(roRec.LenH, roRec.LenL)};
        const uint64_t S = qwJoinHL(roRec.SegmentH, roRec.SegmentL);
        if ((dwMode == 1 || dwMode == 32 || dwMode == 64) && S > 0) {
            // No values are interpolated across a segment's end, so S source samples give (S - 1)
            // * F + 1 outputs. With S = 100 and F = 4, J is 397. The source grid still has 400
            // steps per segment, so F - 1 = 3 steps are skipped for each finished one: output 397
            // becomes grid position 400, which is source sample 100.
            const uint64_t J = S * F - (F - 1);
            oCh.qwSegment = S;
            oCh.qwFrom = o < J ? o : o + (F - 1) * (o / J);
            oCh.qwTo = o + kInterpolatedLen;
            // The end moves on by the steps skipped inside the window too. From o = 0 with J =
            // 397, 32768 / 397 gives 82 finished segments, and qwTo becomes 32768 + 3 * 82 =
            // 33014.
            if (oCh.qwFrom + kInterpolatedLen >= J)
                oCh.qwTo += (F - 1) * ((oCh.qwFrom + kInterpolatedLen) / J);
        }
        // Nothing follows the last source sample, so 1000 samples at F = 4 end at 3997. The
        // comparison keeps an empty channel from wrapping below zero.
        const uint64_t qwLimit = F * oCh.qwLength >= F - 1 ? F * oCh.qwLength - (F - 1) : 0;
        oCh.qwTo = std::min(oCh.qwTo, qwLimit);
        oChannels.push_back(oCh);
    }
    if (oChannels.empty())
        return QVXE_ERR_INVALID_REQUEST;

    // Source blocks covering every window the outputs need (the current
    // block, and before and after it as far as the kernel reaches).
    uint64_t qwLo = ~uint64_t(0), qwHi = 0;
    for (const Channel& roCh : oChannels) {
        // Example with F = 4, W = 8 and outputs 4000 to 36767: the source samples are 1000 to
        // 9191, widened to qwLo = 992 and qwHi = 9201. The lower end stops at 0 and the upper one
        // at the channel's length.
        const uint64_t qwFirstSrc = roCh.qwFrom / F;
        const uint64_t qwLastSrc = roCh.qwTo > roCh.qwFrom ? (roCh.qwTo - 1) / F : qwFirstSrc;
        qwLo = std::min(qwLo, qwFirstSrc > W ? qwFirstSrc - W : 0);
        qwHi = std::max(qwHi, std::min(qwLastSrc + W + 2, std::max(roCh.qwLength, qwFirstSrc + 1)));
    }
    const uint64_t qwCurrent = dwBlockLen * ((o / F) / dwBlockLen);
    const uint64_t qwFirstBlock = dwBlockLen * (qwLo / dwBlockLen);
    ST_QVXE_BLOCKREQUEST oSource = roRequest;
    // Without clearing the flag, dwReadBlock would come straight back here and recurse without
    // end.
    oSource.dwType &= ~QVXE_REQ_INTERPOLATED;
    std::vector<ST_QVXE_BLOCKRESULT> oSources;
    // Each source read leaves a hold on its block, so every return after the first of them has to
    // pass through this.
    auto vFreeSources = [&]() {
        for (const ST_QVXE_BLOCKRESULT& roSrc : oSources)
            if (roSrc.dwBlockId)
                dwFreeBlock(roSrc.dwBlockId, 0);
    };
    for (uint64_t qwBlock = qwFirstBlock; qwBlock < std::max(qwHi, qwCurrent + 1);
         qwBlock += dwBlockLen) {
        ST_QVXE_BLOCKRESULT oResult;
        vSetPos(oSource, qwBlock);
        uint32_t dwErr = dwReadBlock(&oSource, &oResult);
        if (dwErr) {
            // Data may end after the current block; before it, a failure is one.
            if (qwBlock > qwCurrent && dwErr == QVXE_ERR_BLOCK_NOT_FOUND)
                break;
            vFreeSources();
            return dwErr;
        }
        oSources.push_back(oResult);
    }
    const size_t nCurrent = static_cast<size_t>((qwCurrent - qwFirstBlock) / dwBlockLen);
    // The current block decides the output type: doubles stay doubles, everything else is computed
    // into 32-bit integers.
    const int32_t lSourceType = oSources[nCurrent].lSampleType;
    const bool bDoubles = lSourceType == QVXE_SAMPLES_DOUBLE;

    const uint64_t n = oChannels.size();
    const uint64_t qwSize = n * (bDoubles ? 0x40000 : lSourceType >= 0 ? 0x20000 : 0x10000) + 2476;
    QVXEBlockBase* poBlock =
        m_poSortCache->poGetFreeBlock(static_cast<uint32_t>(qwSize), bDoubles ? 8 : 4,
                                      kInterpolatedLen, m_lFileId);
    QVXEBlockSort* poOut = poBlock ? poBlock->poAsSort() : nullptr;
    if (!poOut) {
        if (poBlock) {
            poBlock->oMutex().unlock();
            m_poSortCache->vUnlockBlock(poBlock, 1, true);
        }
        vFreeSources();
        if (bLog())
            vLogMessage(0, "QVXEFileVirt::dwReadBlock - out of memory when allocating new cache block\n");
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    poOut->roRequest() = roRequest;

    const QVXEInterpolator oInterp(static_cast<uint32_t>(F), static_cast<uint32_t>(W),
                                   oSet.dwInterpolationResolutionFactor,
                                   oSet.bInterpolationExpandBorders);
    std::vector<QVXEInterpSource> oInputs(n);
    std::vector<void*> oOutputs(n);
    for (size_t c = 0; c < n; ++c) {
        QVXEInterpSource& roIn = oInputs[c];
        roIn.qwFirst = qwFirstBlock;
        roIn.dwBlockLen = dwBlockLen;
        roIn.lSampleType = lSourceType < 0 ? 0 : lSourceType;
        roIn.qwLength = oChannels[c].qwLength;
        // Slot c fits because oChannels was filled in the same mask order as apvAData. A source of
        // another sample type is passed as null, since its samples would be read with the wrong
        // width.
        for (const ST_QVXE_BLOCKRESULT& roSrc : oSources)
            roIn.oArrays.push_back(roSrc.lSampleType == lSourceType ? roSrc.apvAData[c] : nullptr);
        oOutputs[c] = bDoubles ? static_cast<void*>(poOut->pdAllocSingleFFTData(oChannels[c].dwFile))
                               : static_cast<void*>(poOut->plAllocSingleAData(oChannels[c].dwFile));
        if (!oOutputs[c]) {
            vDropFailedSortBlock(poOut);
            vFreeSources();
            return QVXE_ERR_OUT_OF_MEMORY;
        }
    }
    // Each call touches only the entries of its own channel c, and the vectors no longer change
    // size, so the workers need no lock among themselves. dwRun says how many samples it produced;
    // if that is 3997, the other 28771 are set to zero.
    auto vWork = [&](size_t c) {
        int32_t* pl = bDoubles ? nullptr : static_cast<int32_t*>(oOutputs[c]);
        double* pd = bDoubles ? static_cast<double*>(oOutputs[c]) : nullptr;
        uint32_t dwDone = oInterp.dwRun(oInputs[c], oChannels[c].qwFrom, oChannels[c].qwTo,
                                        oChannels[c].qwSegment, pl, pd, kInterpolatedLen);
        const size_t nBytes = bDoubles ? 8 : 4;
        std::memset(static_cast<uint8_t*>(oOutputs[c]) + dwDone * nBytes, 0,
                    (kInterpolatedLen - dwDone) * nBytes);
    };
    // One worker per channel; a thread the system refuses runs here instead.
    std::vector<std::thread> oWorkers;
    // Channel 0 runs on the calling thread, so a single channel starts no thread at all.
    for (size_t c = 1; c < n; ++c) {
        try {
            oWorkers.emplace_back(vWork, c);
        } catch (const std::exception&) {
            vWork(c);
        }
    }
    vWork(0);
    // All workers must be done before the block turns valid and before the sources they read from
    // are freed.
    for (std::thread& roWorker : oWorkers)
        roWorker.join();

    if (bReadOnce)
        m_poSortCache->vMarkReadOnce(poOut);
    poOut->vSetValid(true);
    poOut->oMutex().unlock();
    vFreeSources();
    return dwFillResult(poOut, roRequest, poResult);
}

// Answers for the calling thread alone. The flag is thread-local, so a thread started during a
// read-once read begins with false.
bool QVXEFileVirt::bReadingOnce()
{
    return tl_bReadingOnce;
}
