// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileSet: the side files of a set. Which ones a card needs, plain
// channel types when a set being read lacks them, where a later part of a
// split set starts in the timestamp sequence, and timestamp blocks to and
// from the timestamp file.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_fileset.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Opens and serves the timestamp and slow-data files beside a set's data files. dwOpenSideFiles
// derives from the channel mode bits which files are needed; when reading, a missing file changes
// the modes to ones that do without it. For a split set vAlignSplitPart then searches the stamps
// for the place where this part begins and keeps it in m_qwPartFirstStamp, m_llFirstSampleOffset
// and m_llNextGateStart. dwLoadTimestampBlock and dwReadFileTS apply these values later, so the
// alignment has to come before stamps are read by the part's own numbers. Stamps travel in blocks
// of the timestamp cache, and file access here is guarded by the file mutex.
constexpr uint32_t kModeSegmented = 0x20;
constexpr uint32_t kModeGated = 0x4;
constexpr uint32_t kModeAbaSegmented = 0x40;
constexpr uint32_t kModeAba = 0x80;
constexpr uint32_t kModeGatedAlt = 0x400;
constexpr uint32_t kStampBatch = 128;

// Only ever sets the targets to true, so two calls on the same pair add up; the caller clears them
// first. The cases are the mode constants in decimal, for example 64 for kModeAbaSegmented, the
// one mode that needs both files.
void vNeeds(uint32_t dwFlags, bool* pbStamps, bool* pbSlow)
{
    switch (dwFlags & QVXE_CHFLAG_MODE_MASK) {
    case 4:
    case 32:
    case 1024: *pbStamps = true; break;
    case 64:
        *pbStamps = true;
        *pbSlow = true;
        break;
    case 128: *pbSlow = true; break;
    default: break;
    }
}

// Replaces one mode bit by another; false when the record lacks it.
bool bSwap(ST_QVXE_CHINFO& roRec, uint32_t dwFrom, uint32_t dwTo)
{
    if (!(roRec.Flags & dwFrom))
        return false;
    roRec.Flags = (roRec.Flags & ~dwFrom) | dwTo;
    return true;
}

uint64_t qwStampLength(const ST_QVXE_TIMESTAMP& roStamp)
{
    return qwJoinHL(roStamp.dwLenH, roStamp.dwLenL);
}

uint64_t qwStampValue(const ST_QVXE_TIMESTAMP& roStamp)
{
    return qwJoinHL(roStamp.dwStampH, roStamp.dwStampL);
}

// A free block of the timestamp cache for dwBytes bytes of dwSize-byte
// stamps, locked and with its block mutex held; null when the cache has no
// room (a block of another kind or without data goes back).
QVXEBlockRawBase* poFreeStampBlock(QVXECache* poCache, uint32_t dwBytes, uint32_t dwSize, uint32_t dwBlockLen,
                                   int32_t lFileId)
{
    QVXEBlockBase* poBase = poCache->poGetFreeBlock(dwBytes, dwSize, dwBlockLen, lFileId);
    QVXEBlockRawBase* poBlock = poBase ? poBase->poAsRaw() : nullptr;
    if (poBlock && poBlock->pbData())
        return poBlock;
    // The mutex is released before the block goes back to the cache, so that nobody is handed a
    // block whose mutex is still held.
    if (poBase) {
        poBase->oMutex().unlock();
        poCache->vUnlockBlock(poBase, 1, true);
    }
    return nullptr;
}

}  // namespace

// The first record of each list stands for all its channels; a count of 0 leaves that list out.
void QVXEFileSet::vSideFilesNeeded(uint32_t a, uint32_t b, bool* pbStamps, bool* pbSlow) const
{
    *pbStamps = false;
    *pbSlow = false;
    if (a > 0 && !m_oAChannels.empty())
        vNeeds(m_oAChannels[0].Flags, pbStamps, pbSlow);
    if (b > 0 && !m_oDChannels.empty())
        vNeeds(m_oDChannels[0].Flags, pbStamps, pbSlow);
}

void QVXEFileSet::vTimestampFallback()
{
    // The first rule that matches a record applies.
    for (ST_QVXE_CHINFO& roRec : m_oAChannels)
        (void)(bSwap(roRec, kModeSegmented, 1) || bSwap(roRec, kModeGated, 2) ||
               bSwap(roRec, kModeAbaSegmented, kModeAba) || bSwap(roRec, kModeGatedAlt, 0));
    for (ST_QVXE_CHINFO& roRec : m_oDChannels)
        (void)(bSwap(roRec, kModeSegmented, 1) || bSwap(roRec, kModeGated, 2) ||
               bSwap(roRec, kModeGatedAlt, 0));
}

// 0x40 falls back to 0x20, which still uses the timestamp file, and 0x80 to 1. If both files are
// missing, vTimestampFallback turns 0x40 into 0x80 first and this turns it into 1.
void QVXEFileSet::vSlowFallback()
{
    for (ST_QVXE_CHINFO& roRec : m_oAChannels)
        (void)(bSwap(roRec, kModeAbaSegmented, kModeSegmented) || bSwap(roRec, kModeAba, 1));
}

// Sets mode 2 without testing the old bit, unlike bSwap, so it is meant for channels already known
// to be gated.
void QVXEFileSet::vGatedFallback(uint32_t a, uint32_t b)
{
    for (uint32_t i = 0; i < a && i < m_oAChannels.size(); ++i)
        m_oAChannels[i].Flags = (m_oAChannels[i].Flags & ~kModeGated) | 2;
    for (uint32_t i = 0; i < b && i < m_oDChannels.size(); ++i)
        m_oDChannels[i].Flags = (m_oDChannels[i].Flags & ~kModeGated) | 2;
}

void QVXEFileSet::vSegmentedFallback(uint32_t a, uint32_t b)
{
    for (uint32_t i = 0; i < a && i < m_oAChannels.size(); ++i)
        m_oAChannels[i].Flags = (m_oAChannels[i].Flags & ~kModeSegmented) | 1;
    for (uint32_t i = 0; i < b && i < m_oDChannels.size(); ++i)
        m_oDChannels[i].Flags = (m_oDChannels[i].Flags & ~kModeSegmented) | 1;
}

// Works on the first record of the leading list and changes nothing for a part that starts at
// sample 0. When the stamps do not reach the part's start, the channels lose their gated or
// segmented mode instead.
void QVXEFileSet::vAlignSplitPart(uint32_t dwCard, uint32_t a, uint32_t b)
{
    const bool bAnalog = dwGetCardChannelCount(dwCard, 0) > 0;
    if (bAnalog ? m_oAChannels.empty() : m_oDChannels.empty())
        return;
    // A copy on purpose: the fallbacks below change the flags in the lists while oS keeps the
    // values the search began with.
    const ST_QVXE_CHINFO oS = bAnalog ? m_oAChannels[0] : m_oDChannels[0];
    const uint64_t U = qwJoinHL(oS.OffsetH, oS.OffsetL);
    if (U == 0)
        return;
    const uint64_t qwPost = qwJoinHL(oS.PostH, oS.PostL);
    if (oS.Flags & kModeGated) {
        // Gates come as pairs of stamps (open, close); the samples of the
        // gates before the part add up to its first sample.
        std::vector<ST_QVXE_TIMESTAMP> oStamps(kStampBatch);
        uint64_t T = 0;
        // T counts the samples of the gates already passed. The batch size is even, so an open
        // stamp and its close stamp stay in the same batch.
        for (uint64_t s = 0;; s += kStampBatch) {
            uint32_t dwRead = 0;
            dwReadTimeStamps(nullptr, static_cast<uint32_t>(s), kStampBatch, oStamps.data(), &dwRead);
            if (dwRead == 0 || s > 0xFFFFFFFFull) {
                vGatedFallback(a, b);
                break;
            }
            bool bFound = false;
            for (uint32_t i = 0; i + 1 < dwRead; i += 2) {
                const uint64_t G = qwStampLength(oStamps[i]);
                // A gate stores its pretrigger, its length and its post samples. With pretrigger
                // 10, post 20 and lengths 100 and 50, the first gate ends at 130 and the second at
                // 130 + 50 + 20 + 10 = 210, so a part starting at U = 150 skips the first and
                // stops at the second.
                const uint64_t Z = T + G + qwPost + oS.Pretrigger;
                if (Z < U) {
                    T = Z;
                    continue;
                }
                const uint64_t E = T + G + oS.Pretrigger;
                m_qwPartFirstStamp = s + i;
                // E is where the gate's post samples begin, 190 in that example. U = 150 lies
                // before it: 20 samples into the gate less the pretrigger of 10 puts the first
                // sample 10 after the open stamp.
                if (U < E) {
                    m_llFirstSampleOffset =
                        static_cast<int64_t>(qwStampValue(oStamps[i]) + U - T - oS.Pretrigger);
                } else {
                    // The part starts among the post samples, so time counts from the close stamp:
                    // U = 200 gives close + 10, and the post samples end at close + 20.
                    m_llFirstSampleOffset = static_cast<int64_t>(qwStampValue(oStamps[i + 1]) + U - E);
                    m_llNextGateStart = static_cast<int64_t>(qwStampValue(oStamps[i + 1]) + qwPost);
                }
                bFound = true;
                break;
            }
            if (bFound)
                break;
        }
    } else if (oS.Flags & kModeSegmented) {
        const uint64_t L = qwJoinHL(oS.SegmentH, oS.SegmentL);
        ST_QVXE_TIMESTAMP oStamp;
        uint32_t dwRead = 0;
        // U is not 0 here, so U - 1 cannot wrap, and the test of L avoids a division by zero. With
        // L = 1000 and U = 2500 the part starts in segment 2499 / 1000 = 2.
        const uint64_t W = L ? (U - 1) / L : 0;
        if (L && W <= 0xFFFFFFFFull)
            dwReadTimeStamps(nullptr, static_cast<uint32_t>(W), 1, &oStamp, &dwRead);
        if (dwRead == 1) {
            const uint64_t o = W * L;
            m_qwPartFirstStamp = W;
            m_llFirstSampleOffset = static_cast<int64_t>(U + qwStampValue(oStamp) - o);
            // What is left of the segment cut by the split: 1000 + 2000 - 2500 = 500 samples, with
            // the first one 500 after the segment's stamp.
            m_qwFirstSegmentSamples = L + o - U;
        } else {
            vSegmentedFallback(a, b);
        }
    }
    // Read again from the list, not from oS: after a fallback the mode bits are gone and there is
    // no offset to announce.
    const uint32_t dwFlags = bAnalog ? m_oAChannels[0].Flags : m_oDChannels[0].Flags;
    if (!(dwFlags & (kModeGated | kModeSegmented)))
        return;
    // The stamps read so far were numbered from the set's start.
    m_poTsCache->vRemoveOwnerBlocks(lGetFileId());
    for (std::vector<ST_QVXE_CHINFO>* poList : {&m_oAChannels, &m_oDChannels})
        for (ST_QVXE_CHINFO& roRec : *poList) {
            // A negative value counts as not set, so 0 is a real offset.
            if (m_llFirstSampleOffset >= 0)
                roRec.Flags |= QVXE_CHFLAG_DATA_OFFSET_A;
            if (m_llNextGateStart >= 0)
                roRec.Flags |= QVXE_CHFLAG_DATA_OFFSET_B;
        }
}

// ---- timestamp blocks ----

uint32_t QVXEFileSet::dwStoreTimestampBlock(QVXEBlockRawBase* poBlock)
{
    if (poBlock->dwGetBytesPerSample())
        m_dwTsSize = poBlock->dwGetBytesPerSample();
    // The block position counts stamps, hence the factor: stamp 100 at 16 bytes lies at byte 1600.
    // m_dwTsSize therefore has to follow the block's own stamp size first.
    const uint32_t dwErr = dwWriteAt(m_qwTsHandle, poBlock->pbData(), poBlock->poHeader()->dwDataSize,
                                     poBlock->qwGetPosition() * m_dwTsSize);
    // Readers look for stamps in the cache first: a block whose bytes did
    // not reach the file must not answer for them.
    if (dwErr)
        poBlock->vSetValid(false);
    else if (poBlock->poHeader()->dwDataSize > 0)
        m_bTsStored = true;
    // Runs after success and failure alike, so a caller must not go on using the block.
    vReleaseTakenBlock(poBlock);
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwWriteRawTSBlocks", dwErr);
    return dwErr;
}

// The write protection is tested first: even an empty request fails on a read-only set, while on
// others it succeeds without touching the cache.
uint32_t QVXEFileSet::dwStoreCallerTimestamps(uint32_t dwCard, uint32_t dwFirst,
                                              const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount)
{
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (dwCount == 0)
        return 0;
    if (!poStamps)
        return QVXE_ERR_INVALID_REQUEST;
    uint32_t dwType = 0, dwBytes = 0, dwTotal = 0;
    uint32_t dwErr = dwGetTimestampFormat(dwCard, dwCount, &dwType, &dwBytes, &dwTotal);
    if (dwErr)
        return dwErr;
    QVXEBlockRawBase* poBlock =
        poFreeStampBlock(m_poTsCache, dwTotal, dwBytes, m_poFileInfo->BlockLen, lGetFileId());
    if (!poBlock)
        return QVXE_ERR_CACHE_FULL;
    vPackTimestamps(poStamps, dwCount, reinterpret_cast<uint64_t*>(poBlock->pbData()), dwType);
    poBlock->vSetHeader(dwType, static_cast<uint32_t>(lGetFileId()), dwCard, dwFirst);
    poBlock->vSetSamples(dwCount);
    poBlock->vSetValid(true);
    // The block is complete and marked valid before its mutex goes, and the mutex goes before the
    // file mutex is taken, so this thread does not wait for the file while holding the block.
    poBlock->oMutex().unlock();
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return dwWriteRawTSBlocks(poBlock);
}

// dwIndex is the number the block carries in the cache, qwFirst the place in the file; they differ
// in a later part of a split set. On success the block comes back with its mutex released but
// still locked in the cache, and the caller has to unlock it.
uint32_t QVXEFileSet::dwLoadTimestampBlock(uint32_t dwCard, uint32_t dwIndex, uint64_t qwFirst,
                                           bool bCorrectFirst, QVXEBlockRawBase** ppoBlock)
{
    *ppoBlock = nullptr;
    const uint32_t dwSize = m_dwTsSize;
    // The file holds stamps of one or two 64-bit words. The check also keeps a size of 0 away from
    // the division below.
    if (dwSize != 8 && dwSize != 16)
        return QVXE_ERR_DATA_FORMAT;
    std::vector<uint64_t> oBuf(kStampBatch * dwSize / 8);
    uint64_t qwDone = 0;
    {
        // The file mutex covers only the read; it is free again before a cache block is requested.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        const uint32_t dwErr = dwReadAt(m_qwTsHandle, oBuf.data(), uint64_t(kStampBatch) * dwSize,
                                        qwFirst * dwSize, &qwDone);
        if (dwErr) {
            if (dwErr != QVXE_ERR_END_OF_FILE && bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwReadFileTS", dwErr);
            return dwErr;
        }
    }
    // Rounds down, so an incomplete stamp at the end is dropped: 1000 bytes at 16 each give 62
    // stamps.
    const uint32_t dwStamps = static_cast<uint32_t>(qwDone / dwSize);
    if (dwStamps == 0)
        return QVXE_ERR_END_OF_FILE;
    if (bCorrectFirst && dwIndex == 0) {
        // The part's own first stamps tell where its samples begin.
        if (dwSize == 8) {
            // With 8-byte stamps each word is a stamp of its own, so word 1 is the second stamp
            // and is changed only if it was read.
            if (m_llFirstSampleOffset >= 0)
                oBuf[0] = static_cast<uint64_t>(m_llFirstSampleOffset);
            if (m_llNextGateStart >= 0 && dwStamps > 1)
                oBuf[1] = static_cast<uint64_t>(m_llNextGateStart);
        } else if (m_llFirstSampleOffset >= 0) {
            // A 16-byte stamp takes two words; the second is cleared so that the pair holds just
            // the offset.
            oBuf[0] = static_cast<uint64_t>(m_llFirstSampleOffset);
            oBuf[1] = 0;
        }
    }
    const uint32_t dwBytes = dwStamps * dwSize;
    QVXEBlockRawBase* poBlock = poFreeStampBlock(m_poTsCache, dwBytes, dwSize, m_poFileInfo->BlockLen, lGetFileId());
    if (!poBlock)
        return QVXE_ERR_CACHE_FULL;
    poBlock->vSetHeader(dwSize == 8 ? QVXE_TSTYPE_8BYTE : QVXE_TSTYPE_16BYTE,
                        static_cast<uint32_t>(lGetFileId()), dwCard, dwIndex);
    poBlock->vSetSamples(dwStamps);
    std::memcpy(poBlock->pbData(), oBuf.data(), dwBytes);
    poBlock->vSetValid(true);
    poBlock->oMutex().unlock();
    *ppoBlock = poBlock;
    return 0;
}

// ---- opening the side files ----

uint32_t QVXEFileSet::dwOpenSideFiles(uint32_t dwCard, uint32_t a, uint32_t b, uint32_t dwWriteFlags, bool* pbNewSlow)
{
    *pbNewSlow = false;
    if (a == 0 && b == 0)
        return 0;
    bool bStamps = false, bSlow = false;
    vSideFilesNeeded(a, b, &bStamps, &bSlow);
    const uint32_t dwFlags = bReading() ? QVXE_FOPEN_READ : dwWriteFlags;
    // An open timestamp file is kept, so a later call neither opens nor aligns it again.
    if (bStamps && !m_qwTsHandle) {
        const bool bSplit = (dwGetFileFlags() & QVXE_FILEFLAG_SPLIT) != 0;
        m_wsTsName = sGetTimestampFileName(m_wsFirst);
        const uint32_t dwErr = dwFileOpen(m_wsTsName.c_str(), dwFlags, &m_qwTsHandle);
        if (dwErr == QVXE_ERR_FILE_NOT_FOUND && bReading()) {
            if (lGetDebugLevel() <= 2)
                vLogMessage(0, "%s - could not find timestamp file. Reverting to non-timestamp channel types\n",
                            "dwPrepareChannels");
            vTimestampFallback();
        } else if (dwErr) {
            m_qwTsHandle = 0;
            return dwErr;
        } else if (bReading() && bSplit) {
            // Comes after the open because the alignment reads stamps from this file.
            vAlignSplitPart(dwCard, a, b);
        }
    }
    // bSlow dates from before a timestamp fallback and still holds, as 0x40 became 0x80, which
    // needs slow data too.
    if (!bSlow)
        return 0;
    if (m_oSlowParts.empty())
        m_oSlowParts.resize(1);
    QVXEFilePart& roSlow = m_oSlowParts[0];
    // Grows the part to cover dwCard even if it lies beyond the card count, since the handle is
    // looked up by this index next.
    if (roSlow.dwGetCards() < std::max<uint32_t>(dwGetNumCards(), dwCard + 1))
        roSlow.vResize(std::max<uint32_t>(dwGetNumCards(), dwCard + 1));
    // One slow-data file per card for the whole recording.
    if (roSlow.qwHandle(dwCard))
        return 0;
    const std::wstring wsName = wsSlowFileName(dwCard < m_oCards.size() ? m_oCards[dwCard].wsName : m_wsFirst);
    uint64_t qwHandle = 0;
    uint32_t dwErr = dwFileOpen(wsName.c_str(), bReading() ? QVXE_FOPEN_READ | QVXE_FOPEN_WRITE : dwFlags, &qwHandle);
    // Reading first asks for write access as well; a protected file is opened again for reading
    // only.
    if (dwErr == QVXE_ERR_WRITE_PROTECTED && bReading())
        dwErr = dwFileOpen(wsName.c_str(), QVXE_FOPEN_READ, &qwHandle);
    if (dwErr == QVXE_ERR_FILE_NOT_FOUND && bReading()) {
        if (lGetDebugLevel() <= 2)
            vLogMessage(0, "%s - could not find file with slow A data. Reverting to MULTI channel type\n",
                        "dwPrepareChannels");
        vSlowFallback();
        return 0;
    }
    if (dwErr)
        return dwErr;
    roSlow.vSetHandle(dwCard, qwHandle);
    roSlow.vSetOpen(dwCard, true);
    roSlow.vSetName(dwCard, wsName);
    *pbNewSlow = true;
    return 0;
}

// ---- timestamp slots ----

uint32_t QVXEFileSet::dwWriteRawTSBlocks(QVXEBlockRawBase* poBlock)
{
    return dwStoreTimestampBlock(poBlock);
}

uint32_t QVXEFileSet::dwWriteFileTS(uint32_t dwCard, uint32_t dwFirst, const ST_QVXE_TIMESTAMP* poStamps,
                                    uint32_t dwCount)
{
    return dwStoreCallerTimestamps(dwCard, dwFirst, poStamps, dwCount);
}

// Stamp 5 of a part whose first stamp is 2 is read from place 7 in the file, but its block keeps
// number 5. The sum is formed in 64 bits so that it does not wrap at 32.
uint32_t QVXEFileSet::dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                                   bool* pbDeleteAfterUse)
{
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    // Stamps are numbered from the part's first one.
    return dwLoadTimestampBlock(dwCard, dwStamp, uint64_t(dwStamp) + m_qwPartFirstStamp, true, ppoBlock);
}
