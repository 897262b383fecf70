// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileVirt: block write, raw data type derivation and multiplexing.
#include <algorithm>
#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_mux.h"
#include "qvxe_preview_set.h"
#include "qvxe_rawlayout.h"
#include "qvxe_records.h"

namespace {

// Bytes of m digital channels over S samples when they are packed alone.
uint64_t qwDigitalPacking(uint32_t m, uint64_t S)
{
    // Digital-only packing: up to 8 channels share bytes, and above that each sample takes a whole
    // 2, 4 or 8-byte word. No channels need no bytes.
    if (m == 0)
        return 0;
    if (m <= 8) {
        if (S == 1)
            return 1;
        // A sample is not split across bytes, so bits can stay unused: 3 channels give 8 / 3 = 2
        // samples per byte, and 5 samples take (5 + 1) / 2 = 3 bytes. From 5 channels on, each
        // sample has its own byte.
        const uint64_t qwPerByte = 8 / m;
        return (S + qwPerByte - 1) / qwPerByte;
    }
    if (m <= 16)
        return 2 * S;
    if (m <= 32)
        return 4 * S;
    if (m <= 64)
        return 8 * S;
    // More than 64 channels have no packing. dwCalcRawDataType refuses such a count before it
    // calls here, so 0 is not mistaken for a size there.
    return 0;
}

// Bytes of one sample line of an analog layout.
uint64_t qwLineBytes(const QVXERawLayout& roLayout)
{
    // Doubles count as 8 bytes whatever dwSampleBytes says; the other codes rely on the layout's
    // own sample size.
    const uint64_t qwBytes = roLayout.dwCode == QVXE_RAWCODE_DOUBLE ? 8 : roLayout.dwSampleBytes;
    return qwBytes * roLayout.dwChannels;
}

// Maps the effective resolution, after digital bits have been taken off, to its type code. An
// unknown resolution adds no code bits, and dwCalcRawDataType then relies on describing the
// finished type to refuse it.
uint32_t dwAnalogCode(uint32_t dwResolution)
{
    switch (dwResolution) {
    case 8: return QVXE_RAWCODE_A8;
    case 12: return QVXE_RAWCODE_A12;
    case 14: return QVXE_RAWCODE_A14;
    case 16: return QVXE_RAWCODE_A16;
    case 15: return QVXE_RAWCODE_A15;
    case 7: return QVXE_RAWCODE_A7;
    case 13: return QVXE_RAWCODE_A13;
    default: return 0;
    }
}

// Whether any bit from dwFrom on is set in the first dwWords words (word by
// word: every write checks its request).
bool bAnyBitFrom(const uint32_t* pdw, uint32_t dwWords, uint32_t dwFrom)
{
    // The first word looked at is masked so that channels below dwFrom do not count: dwFrom = 40
    // starts at word 1 and ignores its bits 0 to 7. With dwFrom equal to dwWords * 32 the loop
    // does not run and the result is false.
    for (uint32_t w = dwFrom / 32; w < dwWords; ++w) {
        uint32_t dw = pdw[w];
        if (w == dwFrom / 32)
            dw &= ~((1u << (dwFrom % 32)) - 1);
        if (dw)
            return true;
    }
    return false;
}

// Element of a written or sorted array as a double (for copies between
// arrays of different sample types).
double dElement(int32_t lType, const void* pv, uint64_t i)
{
    // Both integer types fit a double exactly. Whatever is neither double nor int32 is read as
    // int16, so the type must have been checked beforehand.
    switch (lType) {
    case QVXE_SAMPLES_DOUBLE: return static_cast<const double*>(pv)[i];
    case QVXE_SAMPLES_INT32: return static_cast<const int32_t*>(pv)[i];
    default: return static_cast<const int16_t*>(pv)[i];
    }
}

}  // namespace

// Counts the requested channels and checks them against the file. Both counts are stored before
// the checks, so they are set even when the request is refused.
uint32_t QVXEFileVirt::dwCheckWriteRequest(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t* pdwA,
                                           uint32_t* pdwD)
{
    const uint32_t A = dwPopCount(roRequest.adwAMask, 8);
    const uint32_t D = dwPopCount(roRequest.adwDMask, 32);
    *pdwA = A;
    *pdwD = D;
    if (A == 0 && D == 0) {
        if (bLog())
            vLogMessage(0, "%s - no channel requested\n", "dwWriteBlock");
        return QVXE_ERR_INVALID_REQUEST;
    }
    if (m_poFileInfo->NumAChannels < A || m_poFileInfo->NumDChannels < D) {
        if (bLog())
            vLogMessage(0, "%s - number of channels in file and request do not match\n",
                        "dwWriteBlock");
        return QVXE_ERR_INVALID_REQUEST;
    }
    // The counts alone are not enough: a request for channel 5 alone passes the count check in a
    // 4-channel file, yet names a channel the file does not have.
    if (bAnyBitFrom(roRequest.adwAMask, kMaxAnalog / 32,
                    std::min<uint32_t>(m_poFileInfo->NumAChannels, kMaxAnalog)) ||
        bAnyBitFrom(roRequest.adwDMask, kMaxDigital / 32,
                    std::min<uint32_t>(m_poFileInfo->NumDChannels, kMaxDigital))) {
        if (bLog())
            vLogMessage(0, "%s - requested a channel that is not in file\n", "dwWriteBlock");
        return QVXE_ERR_INVALID_REQUEST;
    }
    return 0;
}

// Checks the request, writes the file unless the data lives in memory, then brings sorted and raw
// cache blocks in line and finally updates completeness and previews. The source arrays are dense:
// apvAData is indexed by a channel's rank among the requested ones, not by its channel number.
uint32_t QVXEFileVirt::dwWriteBlock(const ST_QVXE_BLOCKREQUEST* poRequest,
                                    const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples,
                                    bool bFeedPreview)
{
    if (!poRequest || !poData)
        return QVXE_ERR_INVALID_REQUEST;
    const ST_QVXE_BLOCKREQUEST& roRequest = *poRequest;
    uint32_t A = 0, D = 0;
    uint32_t dwErr = dwCheckWriteRequest(roRequest, &A, &D);
    if (dwErr)
        return dwErr;
    const uint32_t dwKind = roRequest.dwType & QVXE_REQ_KIND_MASK;
    // Checked before anything is written, so that a bad request leaves the
    // file as it was.
    if (dwKind != QVXE_REQ_DATA && dwKind != QVXE_REQ_SLOW) {
        if (bLog())
            vLogMessage(0, "%s - requested data type not valid", "dwWriteBlock");
        return QVXE_ERR_INVALID_REQUEST;
    }
    // The copying code further down treats each type other than double and int32 as int16, so a
    // type outside the range has to be stopped here, before sizes or pointers are derived from it.
    if (poData->lSampleType < QVXE_SAMPLES_INT16 || poData->lSampleType > QVXE_SAMPLES_INT32) {
        if (bLog())
            vLogMessage(0, "%s - type of data block is invalid\n", "dwWriteBlock");
        return QVXE_ERR_INVALID_CUT;
    }
    // Every named array must be there.
    for (uint32_t i = 0; i < A; ++i)
        if (!poData->apvAData[i])
            return QVXE_ERR_INVALID_REQUEST;
    // Digital channels are packed 32 to an array in request order, so 33 channels need two arrays.
    for (uint32_t w = 0; w < (D + 31) / 32; ++w)
        if (!poData->apdwDData[w])
            return QVXE_ERR_INVALID_REQUEST;

    // The preview of written data is fed only with 16-bit acquired data.
    if (!(A > 0 && poData->lSampleType == QVXE_SAMPLES_INT16 && bFeedPreview &&
          dwKind == QVXE_REQ_DATA))
        vSetPreviewFeed(false);

    // One slot per card for the raw block that this write's samples were multiplexed into. The
    // slots are emptied before the write and on each way out after it, so a pointer left by one
    // write is not taken for a fresh block by the next.
    m_apoFreshRaw.fill(nullptr);
    if (!m_bInMemory) {
        dwErr = dwWriteFile(poRequest, poData, dwSamples);
        if (dwErr) {
            m_apoFreshRaw.fill(nullptr);
            return dwErr;
        }
    }
    // An empty write still goes through the checks and the file write, but has no samples to put
    // in a cache or a preview.
    if (dwSamples == 0)
        return 0;

    // A disk file that a cut copy fills is only written while the copy
    // runs, and its cached blocks are dropped unread when it is closed: new
    // cache copies of its samples would cost a second multiplexing and a
    // copy of every sample, and push the source's blocks out of the cache.
    // Blocks already cached are still brought up to date.
    const bool bCacheNew = m_bInMemory || !m_bCutCopying;
    // A disk file nobody has read since it was opened (a job's result, a
    // copy) whose format has the written blocks in its raw cache and reads
    // them back from the file: a sorted copy of each block would commit as
    // much memory again as the result for a reader that may never come,
    // who then sorts the raw block or reads the file instead.
    const bool bWriteBehind =
        !m_bInMemory && !m_bReadSeen.load(std::memory_order_acquire) && bAllFreshRaw(roRequest);
    // Runs even when no new blocks are to be cached, because a sorted block left alone would go on
    // delivering the samples from before this write. It comes before vCacheWrittenBlock, which
    // leaves a block it finds as it is.
    vUpdateSortedBlocks(roRequest, *poData, dwSamples);
    if (bCacheNew && !bWriteBehind)
        vCacheWrittenBlock(roRequest, *poData, dwSamples, A, D);

    for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard) {
        if (!bCardMeets(dwCard, roRequest))
            continue;
        // Each card has its own raw blocks, so the request is split here. The first error ends the
        // loop, and completeness and previews are then left untouched.
        dwErr = dwWriteCard(dwCard, roRequest, *poData, dwSamples, bCacheNew);
        if (dwErr)
            break;
    }
    if (dwErr) {
        m_apoFreshRaw.fill(nullptr);
        return dwErr;
    }
    // Complete once every card, not only the ones just written, has all
    // its data.
    vSetComplete(bAllCardsAtLength());
    // Written 16-bit acquired data feeds the previews of the cards written
    // (after the write, so that a refused write previews nothing).
    if (A > 0 && poData->lSampleType == QVXE_SAMPLES_INT16 && bFeedPreview &&
        dwKind == QVXE_REQ_DATA)
        m_poPreviews->vFeedWrite(roRequest, *poData, dwSamples);
    // Must follow the card loop, since dwWriteCard still compares its blocks with the fresh
    // pointers, and precede the clearing of those pointers.
    if (bWriteBehind)
        vLetGoFreshRaw(roRequest);
    m_apoFreshRaw.fill(nullptr);
    return 0;
}

// True only if at least one card takes part in the request and every card that does has a fresh
// raw block. A single card without one makes the write take the normal caching path, as does a
// card index beyond the slots of m_apoFreshRaw.
bool QVXEFileVirt::bAllFreshRaw(const ST_QVXE_BLOCKREQUEST& roRequest) const
{
    bool bAny = false;
    for (uint32_t dwCard = 0; dwCard < dwGetNumCards(); ++dwCard) {
        if (!bCardMeets(dwCard, roRequest))
            continue;
        if (dwCard >= kMaxCards || !m_apoFreshRaw[dwCard])
            return false;
        bAny = true;
    }
    return bAny;
}

void QVXEFileVirt::vLetGoFreshRaw(const ST_QVXE_BLOCKREQUEST& roRequest)
{
    // Slow data and normal data are kept in separate caches, so the lookup has to go to the one
    // this request writes to.
    QVXECache* poCache =
        (roRequest.dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_SLOW ? m_poSlowCache : m_poRawCache;
    for (uint32_t dwCard = 0; dwCard < std::min<uint32_t>(dwGetNumCards(), kMaxCards); ++dwCard) {
        if (!m_apoFreshRaw[dwCard])
            continue;
        // Found again through the cache, which locks it: the pointer alone
        // may meanwhile stand for a block given to other data. A reader
        // that finds the block before its last lock goes keeps it listed.
        QVXEBlockRawBase* poRaw =
            poCache->poFindBlockByPosition(static_cast<uint32_t>(m_lFileId), dwCard, qwPos(roRequest));
        if (!poRaw)
            continue;
        // Another block may by now hold this position. It is not marked, but the lock gained by
        // the lookup is given back in both cases.
        if (poRaw == m_apoFreshRaw[dwCard])
            poCache->vMarkReadOnce(poRaw);
        poCache->vUnlockBlock(poRaw, 1, false);
    }
}

// Hands out the card's fresh raw block if it still holds exactly the given position, sample count
// and type, and null otherwise. A returned block carries the lock from the lookup, which the
// caller has to release.
QVXEBlockRawBase* QVXEFileVirt::poTakeFreshRaw(uint32_t dwCard, uint64_t qwPosition, uint32_t dwSamples,
                                               uint32_t dwType)
{
    if (dwCard >= kMaxCards || !m_apoFreshRaw[dwCard])
        return nullptr;
    // Found again through the cache, which locks it: the pointer alone may
    // meanwhile stand for a block that was given to other data.
    QVXEBlockRawBase* poRaw =
        m_poRawCache->poFindBlockByPosition(static_cast<uint32_t>(m_lFileId), dwCard, qwPosition);
    if (!poRaw)
        return nullptr;
    bool bSame = false;
    {
        // Header, validity and sample count are compared under the block's mutex so that they
        // belong together. The mutex is released at the end of this scope, while the cache lock
        // goes on keeping the block for the caller.
        std::lock_guard<std::mutex> oGuard(poRaw->oMutex());
        const ST_QVXE_RAWBLOCKHEADER& roHeader = *poRaw->poHeader();
        bSame = poRaw == m_apoFreshRaw[dwCard] && poRaw->bIsValid() && roHeader.dwCardIdx == dwCard &&
                roHeader.qwPosition == qwPosition && roHeader.dwType == dwType &&
                poRaw->qwGetSamples() == dwSamples;
    }
    // The lookup locked the block even though it does not match, so that lock must be given back
    // before returning null.
    if (!bSame) {
        poRaw->vUnlock();
        return nullptr;
    }
    return poRaw;
}

// Copies the written samples into each cached sorted block that overlaps the range, for the
// channels that both the write and the block contain. Other samples and channels of the block stay
// as they are.
void QVXEFileVirt::vUpdateSortedBlocks(const ST_QVXE_BLOCKREQUEST& roRequest,
                                       const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples)
{
    std::vector<QVXEBlockSort*> oBlocks =
        m_poSortCache->oGetOverlappingSortBlocks(m_lFileId, roRequest, dwSamples);
    if (oBlocks.empty())
        return;
    const uint64_t qwStart = qwPos(roRequest);
    for (QVXEBlockSort* poSort : oBlocks) {
        {
            std::lock_guard<std::mutex> oGuard(poSort->oMutex());
            const ST_QVXE_BLOCKREQUEST& roKey = poSort->roRequest();
            const uint64_t qwKeyStart = qwPos(roKey);
            // The overlap in file positions. Writing 500 samples at 1000 into a block that starts
            // at 1200 with 1000 samples gives 1200 to 1500: source elements 200 to 499 go to block
            // elements 0 to 299.
            const uint64_t qwFrom = std::max(qwStart, qwKeyStart);
            const uint64_t qwTo =
                std::min(qwStart + dwSamples, qwKeyStart + poSort->dwGetSamplesPerChannel());
            uint32_t dwRank = 0;
            for (uint32_t a = 0; a < kMaxAnalog; ++a) {
                if (!bBit(roRequest.adwAMask, a))
                    continue;
                // The rank advances for each written channel, including those the block lacks.
                // With channels 1 and 3 written and only 3 held, channel 3 must still read source
                // array 1.
                const void* pvSrc = roData.apvAData[dwRank++];
                if (!bBit(roKey.adwAMask, a) || !pvSrc)
                    continue;
                // A block can hold a channel as int16, double or int32, and each form that exists
                // gets the new value. Doubles written into an integer form lose their fraction.
                int16_t* pn = poSort->pnGetAData(a);
                double* pd = poSort->pdGetFFTData(a);
                int32_t* pl = poSort->plGetAData(a);
                for (uint64_t s = qwFrom; s < qwTo; ++s) {
                    const double dValue = dElement(roData.lSampleType, pvSrc, s - qwStart);
                    if (pn)
                        pn[s - qwKeyStart] = static_cast<int16_t>(dValue);
                    if (pd)
                        pd[s - qwKeyStart] = dValue;
                    if (pl)
                        pl[s - qwKeyStart] = static_cast<int32_t>(dValue);
                }
            }
            // Source and block each pack their own channels without gaps, so the same channel can
            // sit at different bits. With channels 2 and 5 written and only 5 held, channel 5 is
            // bit 1 in the source and bit 0 in the block.
            uint32_t dwSrcBit = 0, dwDstBit = 0;
            for (uint32_t d = 0; d < kMaxDigital; ++d) {
                const bool bWritten = bBit(roRequest.adwDMask, d);
                const bool bHeld = bBit(roKey.adwDMask, d);
                if (bWritten && bHeld) {
                    const uint32_t* pdwSrc = roData.apdwDData[dwSrcBit / 32];
                    uint32_t* pdwDst = poSort->pdwGetDData(dwDstBit / 32);
                    if (pdwSrc && pdwDst) {
                        const uint32_t dwSrcMask = 1u << (dwSrcBit % 32);
                        const uint32_t dwDstMask = 1u << (dwDstBit % 32);
                        for (uint64_t s = qwFrom; s < qwTo; ++s) {
                            uint32_t& rdw = pdwDst[s - qwKeyStart];
                            // Only the one destination bit is set or cleared; the other bits of
                            // the word belong to other channels and must survive.
                            rdw = (pdwSrc[s - qwStart] & dwSrcMask) ? (rdw | dwDstMask)
                                                                     : (rdw & ~dwDstMask);
                        }
                    }
                }
                // Both positions advance independently, by 0 or 1, even for channels that are not
                // copied. Skipping this for a channel on one side only would shift all later bits.
                dwSrcBit += bWritten;
                dwDstBit += bHeld;
            }
        }
        // Gives back the lock that came with the block from the overlap lookup, after the mutex
        // has been released.
        poSort->vUnlock();
    }
}

// Adds a sorted copy of the written samples so that a later reader with the same request need not
// sort. Nothing is reported when this fails, because the copy merely saves work.
void QVXEFileVirt::vCacheWrittenBlock(const ST_QVXE_BLOCKREQUEST& roRequest,
                                      const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples,
                                      uint32_t dwA, uint32_t dwD)
{
    // Only writes of exactly one file block length are kept as sorted blocks.
    if (dwSamples != m_poFileInfo->BlockLen)
        return;
    // An existing block for this request already has the new samples from vUpdateSortedBlocks;
    // only the lock from the lookup has to go.
    if (QVXEBlockSort* poFound = m_poSortCache->poFindSortBlock(m_lFileId, roRequest)) {
        poFound->vUnlock();
        return;
    }
    const int32_t lType = roData.lSampleType;
    const uint32_t dwBps = lType == QVXE_SAMPLES_DOUBLE ? 8 : lType == QVXE_SAMPLES_INT32 ? 4 : 2;
    const uint32_t dwWords = (dwD + 31) / 32;
    // Worked out in 64 bits because the cache takes a 32-bit size. Four int16 channels and 3
    // digital ones over 4096 samples give 4096 * (4 * 2 + 4) + 2476 = 51628 bytes.
    const uint64_t qwSize = uint64_t(dwSamples) * (uint64_t(dwA) * dwBps + dwWords * 4) + 2476;
    if (qwSize > 0xFFFFFFFFull)
        return;
    // A full sorted cache only costs the next reader a sort.
    QVXEBlockBase* poBlock =
        m_poSortCache->poGetFreeBlock(static_cast<uint32_t>(qwSize), dwBps, dwSamples, m_lFileId);
    // The free block arrives with its mutex held as well as its cache lock, so every way out has
    // to deal with both.
    QVXEBlockSort* poSort = poBlock ? poBlock->poAsSort() : nullptr;
    if (!poSort) {
        if (poBlock) {
            poBlock->oMutex().unlock();
            m_poSortCache->vUnlockBlock(poBlock, 1, true);
        }
        return;
    }
    poSort->roRequest() = roRequest;
    uint32_t dwRank = 0;
    for (uint32_t a = 0; a < kMaxAnalog; ++a) {
        if (!bBit(roRequest.adwAMask, a))
            continue;
        const void* pvSrc = roData.apvAData[dwRank++];
        // The array is allocated in the type of the written data, which lets the samples be copied
        // as raw bytes without conversion.
        void* pvDst = lType == QVXE_SAMPLES_DOUBLE  ? static_cast<void*>(poSort->pdAllocSingleFFTData(a))
                      : lType == QVXE_SAMPLES_INT32 ? static_cast<void*>(poSort->plAllocSingleAData(a))
                                                    : static_cast<void*>(poSort->pnAllocSingleAData(a));
        if (!pvDst) {
            vDropFailedSortBlock(poSort);
            return;
        }
        std::memcpy(pvDst, pvSrc, size_t(dwSamples) * dwBps);
    }
    for (uint32_t w = 0; w < dwWords; ++w) {
        uint32_t* pdw = poSort->pdwAllocSingleDData(w);
        if (!pdw) {
            vDropFailedSortBlock(poSort);
            return;
        }
        // The block is stored under the very request that was written, so its digital bits have
        // the same packing and whole words can be copied.
        std::memcpy(pdw, roData.apdwDData[w], size_t(dwSamples) * 4);
    }
    // Marked valid only after all arrays are filled and while the mutex is still held, so that a
    // thread taking the mutex does not see a valid but half-filled block.
    poSort->vSetValid(true);
    poSort->oMutex().unlock();
    poSort->vUnlock();
}

// Puts one card's share of the write into its raw cache. Blocks that already cover the range are
// updated in place from its start onwards, and what remains goes into one new block.
uint32_t QVXEFileVirt::dwWriteCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                                   const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples,
                                   bool bCacheNew)
{
    const bool bSlow = (roRequest.dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_SLOW;
    QVXECache* poCache = bSlow ? m_poSlowCache : m_poRawCache;
    const uint32_t dwFile = static_cast<uint32_t>(m_lFileId);
    const uint64_t qwStart = qwPos(roRequest);

    // Raw blocks already holding the range take the new samples in place.
    uint64_t qwDone = 0;
    // qwDone counts from the start of the request. For 1000 samples, a block that covers the first
    // 600 sets it to 600, and the next lookup is made at start + 600.
    while (qwDone < dwSamples) {
        QVXEBlockRawBase* poRaw = poCache->poFindBlockByPosition(dwFile, dwCard, qwStart + qwDone);
        if (!poRaw)
            break;
        uint64_t qwCovered = 0;
        uint32_t dwErr = 0;
        {
            std::lock_guard<std::mutex> oGuard(poRaw->oMutex());
            // The block the format has just multiplexed these samples into.
            const ST_QVXE_RAWBLOCKHEADER& roHeader = *poRaw->poHeader();
            // A block that already holds exactly these samples counts as done without multiplexing
            // them again. All conditions are needed, since the block may have been reused since
            // the pointer was stored.
            if (qwDone == 0 && dwCard < kMaxCards && poRaw == m_apoFreshRaw[dwCard] && poRaw->bIsValid() &&
                roHeader.dwCardIdx == dwCard && roHeader.qwPosition == qwStart &&
                poRaw->qwGetSamples() == dwSamples)
                qwCovered = dwSamples;
            else
                dwErr = dwUpdateRawBlock(poRaw, &roRequest, &roData, dwSamples, &qwCovered);
        }
        poRaw->vUnlock();
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - update of existing raw block failed\n", "dwWriteBlock");
            return dwErr;
        }
        // A block that brings no progress would be found again at the same position forever, so
        // the rest is left to the new block.
        if (qwCovered <= qwDone)
            break;
        qwDone = qwCovered;
    }

    if (qwDone < dwSamples) {
        // A new block holds all of the card's channels.
        CardPlan oPlan;
        vMakePlan(dwCard, roRequest, roRequest, oPlan);
        const uint32_t dwCardD = dwPopCount(oRestrictToCard(dwCard, roRequest).adwDMask, 32);
        // A partial request can update an existing block, but in a new one the channels it does
        // not name would have no samples.
        if (oPlan.dwNumAnalog != dwGetCardChannelCount(dwCard, 0) ||
            dwCardD != dwGetCardChannelCount(dwCard, 1)) {
            if (bLog())
                vLogMessage(0, "%s - number of channels in file and request must match if block is "
                               "written for the first time\n",
                            "dwWriteBlock");
            return QVXE_ERR_INVALID_REQUEST;
        }
        const uint32_t dwCount = static_cast<uint32_t>(dwSamples - qwDone);
        uint32_t dwType = 0;
        // The low four option bits may fix the layout. With other values none is preset and
        // dwCalcRawDataType chooses one.
        switch (dwGetFileOptions() & 0xF) {
        case 1: dwType = QVXE_RAW_SPLIT; break;
        case 2: dwType = QVXE_RAW_PLAIN; break;
        case 3: dwType = QVXE_RAW_CARDORDER; break;
        default: break;
        }
        // How digital bits are placed within analog samples matters only if the card has both
        // kinds. If both options are set, 0x100 wins.
        if (oPlan.dwNumAnalog && dwCardD) {
            if (dwGetFileOptions() & 0x100)
                dwType |= QVXE_RAW_DIGINANALOG;
            else if (dwGetFileOptions() & 0x200)
                dwType |= QVXE_RAW_DIG3;
        }
        uint32_t dwLine = 0, dwTotal = 0;
        uint32_t dwErr = dwCalcRawDataType(dwCard, &roRequest, &roData, dwCount, &dwType, &dwLine,
                                           &dwTotal);
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - calculation of raw data type failed\n", "dwWriteBlock");
            return dwErr;
        }
        // The type has been checked by now, so an unsuitable write is still refused. This happens
        // for disk files only, and the write position kept below concerns in-memory files, so
        // returning early skips nothing else.
        if (!bCacheNew)
            return 0;
        QVXEBlockBase* poBlock =
            poCache->poGetFreeBlock(dwTotal, dwLine, m_poFileInfo->BlockLen, m_lFileId);
        QVXEBlockRawBase* poRaw = poBlock ? poBlock->poAsRaw() : nullptr;
        if (!poRaw) {
            if (poBlock) {
                poBlock->oMutex().unlock();
                poCache->vUnlockBlock(poBlock, 1, true);
            }
            if (bLog())
                vLogMessage(0, "%s - out of memory when allocating new cache block\n", "dwWriteBlock");
            // A disk file has its data in the file already.
            if (m_bInMemory)
                return QVXE_ERR_OUT_OF_MEMORY;
        } else {
            // The block starts at the first sample not yet covered, which need not be the start of
            // the request; qwDone is also the offset into the source arrays for the same reason.
            poRaw->vSetHeader(dwType, dwFile, dwCard, qwStart + qwDone);
            poRaw->vSetSamples(dwCount);
            dwErr = dwMuxCard(dwCard, roRequest, roData, qwDone, poRaw->pbData(), dwType, dwTotal, 0,
                              dwCount, true);
            // The block has not been marked valid. Its mutex is released before it is handed back
            // to the cache.
            if (dwErr) {
                poRaw->oMutex().unlock();
                poCache->vUnlockBlock(poRaw, 1, true);
                if (bLog())
                    vLogMessage(0, "%s - remuxing of sorted data failed\n", "dwWriteBlock");
                return dwErr;
            }
            poRaw->vSetValid(true);
            poRaw->oMutex().unlock();
            if (m_bInMemory) {
                // The cache holds an in-memory file's only copy.
                poRaw->vKeepForOwner();
                // The data size grows only with new blocks; samples that replace others in place
                // do not add to it.
                vAddDataSize(dwTotal);
            } else {
                poRaw->vUnlock();
            }
        }
    }
    if (m_bInMemory) {
        const uint32_t dwKind = bSlow ? 1 : 0;
        const uint64_t qwEnd = qwStart + dwSamples;
        // The position only moves forward, so rewriting an earlier range does not shorten the
        // data.
        if (qwGetWritePosition(dwCard, dwKind) < qwEnd)
            vSetWritePosition(dwCard, dwKind, qwEnd);
    }
    return 0;
}

// Derives the raw type, the bytes per sample line and the total size for one card. *pdwType is
// input as well: layout flags preset by the caller are kept where they are possible. The outputs
// are stored only on success.
uint32_t QVXEFileVirt::dwCalcRawDataType(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                         const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples,
                                         uint32_t* pdwType, uint32_t* pdwLineBytes,
                                         uint32_t* pdwTotalBytes)
{
    if (!poRequest || !poData || !pdwType || dwCard >= dwGetNumCards())
        return QVXE_ERR_INVALID_REQUEST;
    const ST_QVXE_BLOCKREQUEST oCard = oRestrictToCard(dwCard, *poRequest);
    const uint32_t k = dwPopCount(oCard.adwAMask, 8);
    const uint32_t m = dwPopCount(oCard.adwDMask, 32);
    const uint64_t S = dwSamples;
    uint32_t dwType = *pdwType;
    uint64_t qwLine = 0, qwTotal = 0;

    if (poData->lSampleType == QVXE_SAMPLES_INT32) {
        dwType |= QVXE_BLOCKKIND_DATA | (k << 8) | QVXE_RAWCODE_INT32 | QVXE_RAW_PLAIN;
        qwLine = 4ull * k;
    } else if (poData->lSampleType == QVXE_SAMPLES_DOUBLE) {
        dwType |= QVXE_BLOCKKIND_DOUBLE | (k << 8) | QVXE_RAWCODE_DOUBLE | QVXE_RAW_PLAIN;
        qwLine = 8ull * k;
    } else if (poData->lSampleType != QVXE_SAMPLES_INT16) {
        if (bLog())
            vLogMessage(0, "%s - type of data block is invalid\n", "dwCalcRawDataType");
        return QVXE_ERR_INVALID_CUT;
    } else {
        dwType |= (poRequest->dwType & QVXE_REQ_KIND_MASK) == QVXE_REQ_SLOW ? QVXE_BLOCKKIND_ABA
                                                                            : QVXE_BLOCKKIND_DATA;
        if (k > 0) {
            const uint32_t dwFirst = dwFirstChannelIdx(dwCard, 0);
            // The first channel's resolution stands for the whole card, with 16 bits if the
            // channel is unknown.
            uint32_t r = dwFirst < m_oAChannels.size() ? m_oAChannels[dwFirst].Resolution : 16;
            // Digital bits take the top of 16-bit samples.
            if (r == 16 && m > 0)
                r -= m / k;
            // Samples take whole bytes: 12 or 14 bits still need (r + 7) / 8 = 2 bytes, so four
            // such channels make an 8-byte line.
            qwLine = uint64_t((r + 7) / 8) * k;
            dwType |= k << 8;
            // Applies only when the caller has not preset a layout. Without the split layout, 4
            // channels of 14 bits get card order, while 2 channels, or any number at 8 bits, are
            // stored plain.
            if (!(dwType & (QVXE_RAW_PLAIN | QVXE_RAW_CARDORDER | QVXE_RAW_SPLIT))) {
                // The split layout needs two equal halves.
                if (bSplitLayout() && k % 2 == 0)
                    dwType |= QVXE_RAW_SPLIT;
                else if (r == 8 || (k != 4 && k != 8 && k != 16))
                    dwType |= QVXE_RAW_PLAIN;
                else
                    dwType |= QVXE_RAW_CARDORDER;
            }
            // The file options can preset the split layout for an odd channel count, which cannot
            // be halved, so it is replaced by the plain one.
            if ((dwType & QVXE_RAW_SPLIT) && k % 2)
                dwType = (dwType & ~QVXE_RAW_SPLIT) | QVXE_RAW_PLAIN;
            dwType |= dwAnalogCode(r);
            // Three digital channels have flags of their own, chosen by whether there are two
            // analog channels. For other counts a placement preset by the caller is respected.
            if (m == 3)
                dwType |= k == 2 ? QVXE_RAW_DIG3_BIT1415 : QVXE_RAW_DIG3;
            else if (m > 0 && !(dwType & (QVXE_RAW_DIG3 | QVXE_RAW_DIGINANALOG)))
                dwType |= QVXE_RAW_DIGINANALOG;
        } else if (m > 0) {
            if (m > 64) {
                if (bLog())
                    vLogMessage(0, "%s - too many channels for card\n", "dwCalcRawDataType");
                return QVXE_ERR_INVALID_REQUEST;
            }
            // Line and total are computed separately because a line is at least one byte while
            // samples can share bytes: one channel over 4096 samples has a line of 1 byte but a
            // total of 512.
            qwLine = qwDigitalPacking(m, 1);
            qwTotal = qwDigitalPacking(m, S);
            dwType |= m << 8;
            if (m == 1)
                dwType |= QVXE_RAWCODE_DIG1 | QVXE_RAW_PLAIN;
            else if (m == 2)
                dwType |= QVXE_RAWCODE_DIG2 | QVXE_RAW_PLAIN;
            else if (m <= 4)
                dwType |= QVXE_RAWCODE_DIG4 | QVXE_RAW_PLAIN;
            else if (m <= 8)
                dwType |= QVXE_RAWCODE_DIG8 | QVXE_RAW_PLAIN;
            else if (m <= 16)
                dwType |= QVXE_RAWCODE_DIG16 | QVXE_RAW_PLAIN;
            else if (m <= 32)
                dwType |= QVXE_RAWCODE_DIG32 | QVXE_RAW_CARDORDER;
            else
                dwType |= QVXE_RAWCODE_DIG64 | QVXE_RAW_CARDORDER;
        }
    }
    // Digital-only int16 data keeps the packed total from above; multiplying its line size by the
    // samples would make it too large.
    if (k > 0 || poData->lSampleType != QVXE_SAMPLES_INT16)
        qwTotal = qwLine * S;
    // Sizes are handed out as 32-bit values, so a larger total is refused here before the casts
    // could cut it off.
    if (qwTotal > 0xFFFFFFFFull)
        return QVXE_ERR_INVALID_REQUEST;

    // Refuse what could not be read back: an unknown resolution, or more
    // digital channels than the samples have spare bits.
    if (k > 0 && poData->lSampleType == QVXE_SAMPLES_INT16) {
        QVXERawLayout oLayout;
        if (dwDescribeRawLayout(dwType, qwTotal, oLayout)) {
            if (bLog())
                vLogMessage(0, "%s - type of data block is invalid\n", "dwCalcRawDataType");
            return QVXE_ERR_INVALID_CUT;
        }
        if (m > dwDigitalCapacity(oLayout)) {
            if (bLog())
                vLogMessage(0, "%s - too many channels for card\n", "dwCalcRawDataType");
            return QVXE_ERR_INVALID_REQUEST;
        }
    }
    *pdwType = dwType;
    if (pdwLineBytes)
        *pdwLineBytes = static_cast<uint32_t>(qwLine);
    if (pdwTotalBytes)
        *pdwTotalBytes = static_cast<uint32_t>(qwTotal);
    return 0;
}

// Multiplexes qwLines samples, starting at qwSourceOffset in the source arrays, into pbData from
// line qwFirstLine on. bFresh may clear all qwDataBytes, so it must not be set for a block whose
// other samples are to be kept.
uint32_t QVXEFileVirt::dwMuxCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                                 const ST_QVXE_BLOCKRESULT& roData, uint64_t qwSourceOffset,
                                 uint8_t* pbData, uint32_t dwType, uint64_t qwDataBytes,
                                 uint64_t qwFirstLine, uint64_t qwLines, bool bFresh)
{
    QVXERawLayout oLayout;
    if (!pbData || dwDescribeRawLayout(dwType, qwDataBytes, oLayout))
        return QVXE_ERR_INVALID_REQUEST;
    // Comparing with the lines left after qwFirstLine avoids the sum of the two, which could wrap
    // around in 64 bits.
    if (qwFirstLine > oLayout.qwLines || qwLines > oLayout.qwLines - qwFirstLine)
        return QVXE_ERR_INVALID_REQUEST;
    CardPlan oPlan;
    vMakePlan(dwCard, roRequest, roRequest, oPlan);
    QVXEMuxSource oSource;
    oSource.lSampleType = roData.lSampleType;
    oSource.qwSourceOffset = qwSourceOffset;
    for (uint32_t i = 0; i < oPlan.dwNumAnalog; ++i) {
        // Two indexes meet here: the channel's place on the card selects the slot in the sample
        // line, and its rank in the request selects the source array.
        const uint32_t c = oPlan.adwAnalogCard[i];
        if (c >= oLayout.dwChannels || !oLayout.bAnalog)
            return QVXE_ERR_INVALID_REQUEST;
        oSource.apvAnalog[c] = roData.apvAData[oPlan.adwAnalogRank[i]];
        if (!oSource.apvAnalog[c])
            return QVXE_ERR_INVALID_REQUEST;
    }
    // A run can cross a word boundary: 4 bits from result bit 30 touch arrays 0 and 1, and both
    // must exist. The index is tested before the array is accessed.
    for (const QVXEBitRun& roRun : oPlan.oRuns)
        for (uint32_t w = roRun.dwResultBit / 32; w <= (roRun.dwResultBit + roRun.dwLen - 1) / 32; ++w)
            if (w >= 32 || !roData.apdwDData[w])
                return QVXE_ERR_INVALID_REQUEST;
    // The source borrows the run list from oPlan, which therefore has to live until dwMuxLines has
    // returned.
    oSource.poRuns = oPlan.oRuns.data();
    oSource.dwRuns = static_cast<uint32_t>(oPlan.oRuns.size());
    oSource.apdwDigital = roData.apdwDData;
    // New memory starts as zeros, except where the kernel writes every byte.
    if (bFresh && !(qwFirstLine == 0 && qwLines == oLayout.qwLines &&
                    qwLines * qwLineBytes(oLayout) == qwDataBytes && bMuxFillsLines(oLayout, oSource)))
        std::memset(pbData, 0, qwDataBytes);
    return dwMuxLines(oLayout, pbData, qwFirstLine, qwLines, oSource);
}

uint32_t QVXEFileVirt::dwReMuxDataBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                        const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples,
                                        uint8_t* pbDest, uint32_t dwType, uint32_t dwTotalBytes)
{
    if (!poRequest || !poData || !pbDest || dwCard >= dwGetNumCards())
        return QVXE_ERR_INVALID_REQUEST;
    uint32_t dwErr = dwMuxCard(dwCard, *poRequest, *poData, 0, pbDest, dwType, dwTotalBytes, 0,
                               dwSamples, true);
    if (dwErr && bLog())
        vLogMessage(0, "%s - too many channels for card\n", "dwReMuxDataBlock");
    return dwErr;
}

// Overwrites the part of a raw block that the request covers. dwWriteCard calls it with the
// block's mutex held, as header and data are used together. *pqwMerged receives where the merged
// part ends, counted from the request's start, and stays 0 if nothing overlaps or an error occurs.
uint32_t QVXEFileVirt::dwUpdateRawBlock(QVXEBlockRawBase* poRaw, const ST_QVXE_BLOCKREQUEST* poRequest,
                                        const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples,
                                        uint64_t* pqwMerged)
{
    if (pqwMerged)
        *pqwMerged = 0;
    if (!poRaw || !poRequest || !poData)
        return QVXE_ERR_INVALID_REQUEST;
    const ST_QVXE_RAWBLOCKHEADER& roHeader = *poRaw->poHeader();
    const uint32_t dwCard = roHeader.dwCardIdx;
    if (dwCard >= dwGetNumCards())
        return QVXE_ERR_INVALID_REQUEST;
    const uint64_t qwBytes = poRaw->qwGetHeldBytes();
    QVXERawLayout oLayout;
    if (poRaw->dwDescribeLayout(oLayout))
        return QVXE_ERR_INVALID_REQUEST;
    // The part of [position, + samples) that lies in the block.
    const uint64_t qwStart = qwPos(*poRequest);
    const uint64_t qwBlock = roHeader.qwPosition;
    // Limited by both the layout and the samples the block is said to hold, so neither memory
    // outside it nor unused lines are written.
    const uint64_t qwLines = std::min<uint64_t>(oLayout.qwLines, poRaw->qwGetSamples());
    const uint64_t qwFrom = std::max(qwStart, qwBlock);
    const uint64_t qwTo = std::min(qwStart + dwSamples, qwBlock + qwLines);
    if (qwFrom >= qwTo)
        return 0;
    uint32_t dwErr = dwMuxCard(dwCard, *poRequest, *poData, qwFrom - qwStart, poRaw->pbData(),
                               roHeader.dwType, qwBytes, qwFrom - qwBlock, qwTo - qwFrom);
    if (!dwErr && pqwMerged)
        *pqwMerged = qwTo - qwStart;
    return dwErr;
}
