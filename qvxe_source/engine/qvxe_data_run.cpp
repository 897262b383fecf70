// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEData, the transfer threads' side of a run: preparing a card's
// acquisition, the start check, stopping the hardware file's previews, and
// the pull of replay data through the output mapping, converted into the
// card's format (qvxe_replayconv.h), with the wrap-around at the end of
// the sources. The push and the card-done bits are in qvxe_data_hw.cpp.
#include <algorithm>
#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_data.h"
#include "qvxe_errortext.h"
#include "qvxe_log.h"
#include "qvxe_rawlayout.h"
#include "qvxe_records.h"
#include "qvxe_replayconv.h"

namespace {

// Tells the two errors that mean the sources ran out of data from real read failures. The pull may
// turn the former into a wrap-around, while other load errors go straight back to its caller.
bool bEndOfData(uint32_t dwErr)
{
    return dwErr == QVXE_ERR_BLOCK_NOT_FOUND || dwErr == QVXE_ERR_END_OF_FILE;
}

// Bytes of dwLines sample lines of a block, and lines of dwBytes bytes: the
// packed digital codes hold 8, 4 or 2 lines a byte. 0 for a code whose
// lines cannot be counted in bytes (6, not implemented).
uint32_t dwLineGeometry(const QVXEBlockRawBase* poBlock, uint32_t* pdwLinesPerByte, uint32_t* pdwBytesPerLine)
{
    // On success exactly one of the two outputs is non-zero, and callers choose their arithmetic
    // by testing the lines-per-byte value first. On failure both stay 0, so the return value must
    // be checked before either is used as a divisor.
    const uint32_t dwCode = dwRawCode(poBlock->dwGetType());
    *pdwLinesPerByte = 0;
    *pdwBytesPerLine = 0;
    switch (dwCode) {
    case QVXE_RAWCODE_DIG1: *pdwLinesPerByte = 8; return 0;
    case QVXE_RAWCODE_DIG2: *pdwLinesPerByte = 4; return 0;
    case QVXE_RAWCODE_DIG4: *pdwLinesPerByte = 2; return 0;
    case QVXE_RAWCODE_DIG8:
    case QVXE_RAWCODE_DIG16:
    case QVXE_RAWCODE_DIG32:
    case QVXE_RAWCODE_DIG64:
    case 8:
    case QVXE_RAWCODE_A8:
    case QVXE_RAWCODE_A12:
    case QVXE_RAWCODE_A14:
    case QVXE_RAWCODE_A16:
    case QVXE_RAWCODE_A15:
    case QVXE_RAWCODE_A7:
    case QVXE_RAWCODE_A13: {
        QVXERawLayout oLayout;
        // A layout with no lines is refused here because the line count is the divisor of the next
        // step. For example, 8192 held bytes over 2048 lines give 4 bytes per line.
        if (poBlock->dwDescribeLayout(oLayout) || oLayout.qwLines == 0)
            return QVXE_ERR_NOT_IMPLEMENTED;
        *pdwBytesPerLine = static_cast<uint32_t>(poBlock->qwGetHeldBytes() / oLayout.qwLines);
        // The integer division gives 0 when a block holds fewer bytes than lines. Refusing that
        // keeps the pull from dividing by zero when it turns copied bytes back into lines.
        return *pdwBytesPerLine ? 0 : QVXE_ERR_NOT_IMPLEMENTED;
    }
    default: return QVXE_ERR_NOT_IMPLEMENTED;
    }
}

}  // namespace

// The notify size is both input and output. It may be raised to whole blocks, and the raised value
// is already stored when the later capacity check fails. The error and stop flags are reset only
// on success, so a failed preparation leaves them as they were.
uint32_t QVXEData::dwPrepareDAQ(uint32_t* pdwNotifySize, uint32_t dwBytesPerLine, bool bPackedDigital,
                                bool bConfigure)
{
    QVXEFileVirt* poFile = poGetInputHwFile();
    if (!poFile)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (!pdwNotifySize)
        return QVXE_ERR_INVALID_REQUEST;
    ST_QVXE_FILEINFO oInfo;
    if (const uint32_t dwErr = poFile->dwGetFileInfo(&oInfo))
        return dwErr;
    // Notify parts of whole blocks: every pushed block then holds BlockLen
    // sample lines.
    const uint64_t L = uint64_t(dwBytesPerLine) * oInfo.BlockLen;
    // L is the byte size of one block. Packed digital data skips the rounding, as its lines are
    // smaller than a byte, and L is tested for 0 before it serves as a divisor.
    if (!bPackedDigital && bSettingBool(30001, true) && L > 0 && *pdwNotifySize % L) {
        // Rounds up to the next multiple of L. With 4 bytes per line and a BlockLen of 1000, L is
        // 4000, and a notify size of 4096 becomes (1 + 1) * 4000 = 8000.
        const uint64_t qwRaised = (*pdwNotifySize / L + 1) * L;
        // The sum is done in 64 bits because the result must fit the caller's 32-bit variable; a
        // larger one is reported as an error instead of being cut off.
        if (qwRaised > 0xFFFFFFFFull)
            return QVXE_ERR_CACHE_TOO_SMALL;
        *pdwNotifySize = static_cast<uint32_t>(qwRaised);
    }
    // Without bConfigure the caches stay untouched and the notify size is not compared with the
    // raw cache's capacity.
    if (bConfigure) {
        // The order matters: the loop index also selects the size setting, 0 for raw, 1 for
        // timestamps and 2 for slow data.
        const QVXECacheId aeCaches[3] = {QVXECacheId::Raw, QVXECacheId::Timestamp, QVXECacheId::Slow};
        for (uint32_t n = 0; n < 3; ++n) {
            QVXECache* poCache = poGetCache(aeCaches[n]);
            const uint64_t qwWanted = qwGetRawCacheSetting(n);
            // A cache that already has the wanted capacity is left alone; only a new or
            // differently sized one is set up.
            if (!poCache->bIsConfigured() || poCache->qwGetCapacity() != qwWanted)
                poCache->dwSetup(qwWanted, QVXECache::kElemRaw);
        }
        // A part that can never fit would make every push wait forever.
        if (*pdwNotifySize > poGetCache(QVXECacheId::Raw)->qwGetCapacity()) {
            if (bLog())
                vLogMessage(0, "%s - cache too small for data blocks\n", "dwPrepareDAQ");
            return QVXE_ERR_CACHE_TOO_SMALL;
        }
    }
    // Clears what an earlier run may have left, so that its error, stop or drain request does not
    // carry over into the new one.
    vClearAcqError();
    m_bPushStop.store(false, std::memory_order_release);
    m_bPushDrain.store(false, std::memory_order_release);
    return 0;
}

uint32_t QVXEData::dwCheckHwStart()
{
    return 0;
}

// Having no hardware input file counts as success, since there is then no preview to stop.
uint32_t QVXEData::dwStopHwFilePreviews()
{
    QVXEFileVirt* poFile = poGetInputHwFile();
    return poFile ? poFile->dwStopPreview() : 0;
}

// Gathers for each source block its file's channel mapping and first channel indices, then lets
// dwConvertReplayBlock do the work. The result can be one of the input blocks instead of a new
// one, so the caller must compare pointers before it decides how to release it. A null return
// stands for any failure.
QVXEBlockRawBase* QVXEData::poConvertForOutput(uint32_t dwCardOrdinal,
                                               const std::vector<QVXEBlockRawBase*>& roBlocks,
                                               const std::vector<uint32_t>& roOffsets, uint32_t dwSampleCount,
                                               uint64_t qwPosition, uint32_t dwResolution,
                                               uint32_t dwMaxADCValue, uint32_t dwCardFlags,
                                               uint32_t* pdwOutMode)
{
    // Blocks and offsets are parallel lists: entry n of one belongs to entry n of the other.
    if (roBlocks.empty() || roBlocks.size() != roOffsets.size())
        return nullptr;
    const std::vector<OutputCard> oMapping = oGetOutputMapping();
    const OutputCard* poCard = nullptr;
    for (const OutputCard& roCard : oMapping)
        if (roCard.dwCard == dwCardOrdinal)
            poCard = &roCard;
    std::vector<OpenFile> oFiles;
    {
        // The list is copied under the lock and searched afterwards without it. The copy holds
        // plain file pointers, so the caller has to keep the source files open, as the pull does
        // with its FileRefs.
        std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
        oFiles = m_oFiles;
    }
    std::vector<QVXEReplaySource> oSources(roBlocks.size());
    for (size_t n = 0; n < roBlocks.size(); ++n) {
        QVXEBlockRawBase* poBlock = roBlocks[n];
        if (!poBlock)
            return nullptr;
        QVXEReplaySource& roSrc = oSources[n];
        roSrc.poBlock = poBlock;
        roSrc.dwOffset = roOffsets[n];
        const QVXEFileVirt* poFile = nullptr;
        // A block carries only the id of its file, so the file is found by comparing ids.
        for (const OpenFile& roEntry : oFiles)
            if (static_cast<uint32_t>(roEntry.poFile->lGetFileId()) == poBlock->dwGetFileId())
                poFile = roEntry.poFile;
        // A block whose file is not in the list still goes to the converter, with its offset but
        // without triples or first channel indices.
        if (!poFile)
            continue;
        if (poCard) {
            auto it = poCard->oFiles.find(reinterpret_cast<uintptr_t>(poFile));
            if (it != poCard->oFiles.end())
                for (const OutputTriple& roT : it->second)
                    roSrc.oTriples.push_back(QVXEReplayTriple{roT.lOutputChannel, roT.lSourceChannel, roT.lFlag});
        }
        const uint32_t dwCard = poBlock->dwGetCardIdx();
        const uint32_t dwA = poFile->dwFirstChannelIdx(dwCard, 0);
        const uint32_t dwD = poFile->dwFirstChannelIdx(dwCard, 1);
        // An index at or above the channel limit is no usable channel, and 0 takes its place.
        roSrc.dwFirstAnalog = dwA < QVXEFileVirt::kMaxAnalog ? dwA : 0;
        roSrc.dwFirstDigital = dwD < QVXEFileVirt::kMaxDigital ? dwD : 0;
    }
    QVXEReplayRequest oRequest;
    oRequest.dwCardOrdinal = dwCardOrdinal;
    oRequest.dwSampleCount = dwSampleCount;
    oRequest.qwPosition = qwPosition;
    oRequest.dwResolution = dwResolution;
    oRequest.dwMaxADCValue = dwMaxADCValue;
    oRequest.dwCardFlags = dwCardFlags;
    QVXEBlockRawBase* poOut = nullptr;
    if (dwConvertReplayBlock(oSources, oRequest, &poOut, pdwOutMode))
        return nullptr;
    return poOut;
}

// On entry *pdwBytes is the size wanted; on success it is what is still missing, 0 when the buffer
// is full. *pqwPosition counts sample lines and moves on by what was delivered. *pqwSamples is
// added to, not set, so the caller must initialise it.
uint32_t QVXEData::dwPullRawData(uint32_t dwDevice, uint32_t dwResolution, uint32_t* pdwBytes,
                                 uint64_t* pqwPosition, uint64_t* pqwSamples, void* pvDest,
                                 uint32_t dwCardFlags, uint32_t* pdwOutMode)
{
    // The log comes before the argument check, so it tests the pointers itself. It shows just the
    // low 32 bits of the position.
    if (lGetDebugLevel() == 0)
        vLogMessage(0, "%s (%p, %d, %d, %d)\n", "dwPullRawData", pvDest, static_cast<int>(dwDevice),
                    pqwPosition ? static_cast<int>(static_cast<uint32_t>(*pqwPosition)) : 0,
                    pdwBytes ? static_cast<int>(*pdwBytes) : 0);
    // A null destination is accepted when zero bytes are requested, as nothing is copied then.
    if (!pdwBytes || !pqwPosition || (!pvDest && *pdwBytes))
        return QVXE_ERR_INVALID_REQUEST;

    const uint32_t dwOrdinal = dwGetCardOrdinal(dwDevice);
    std::vector<std::pair<QVXEFileVirt*, std::vector<OutputTriple>>> oMapped;
    // The sources stay open until the pull has converted their blocks.
    std::vector<FileRef> oUses;
    for (const OutputCard& roCard : oGetOutputMapping()) {
        if (roCard.dwCard != dwOrdinal)
            continue;
        for (const auto& roFile : roCard.oFiles) {
            // The mapping stores files as plain handle values. Looking each one up again refuses a
            // file that has left the list and yields the reference that holds it open.
            FileRef oRef = oFind(reinterpret_cast<QVXE_FILE_HANDLE>(roFile.first));
            if (!oRef) {
                if (bLog())
                    vLogMessage(0, "%s - file not found in list\n", "dwPullRawData");
                return QVXE_ERR_INVALID_FILE_HANDLE;
            }
            oMapped.emplace_back(oRef.get(), roFile.second);
            oUses.push_back(std::move(oRef));
        }
    }
    if (oMapped.empty())
        return QVXE_ERR_NO_OUTPUT_MAPPING;

    // Per source: the request of its mapped channels.
    struct Read {
        QVXEFileVirt* poFile;
        ST_QVXE_BLOCKREQUEST oRequest;
        uint32_t dwCard;
        int32_t lFirstChannel;
        uint32_t dwFirstKind;
        QVXEBlockRawBase* poBlock;
        // Tells how poBlock is given back: true means the pull owns it and deletes it, false means
        // it is unlocked.
        bool bDelete;
    };
    std::vector<Read> oReads;
    for (auto& roMapped : oMapped) {
        Read oRead{roMapped.first, {}, 0, -1, 0, nullptr, false};
        std::memset(&oRead.oRequest, 0, sizeof(oRead.oRequest));
        oRead.oRequest.dwType = QVXE_REQ_DATA;
        for (const OutputTriple& roT : roMapped.second) {
            const bool bDigital = roT.lFlag == 1;
            const int32_t lMax = bDigital ? int32_t(QVXEFileVirt::kMaxDigital) : int32_t(QVXEFileVirt::kMaxAnalog);
            // This check must precede the mask access, because the channel number indexes the mask
            // array and sets the shift.
            if (roT.lSourceChannel < 0 || roT.lSourceChannel >= lMax)
                return QVXE_ERR_INVALID_REQUEST;
            uint32_t* pdwMask = bDigital ? oRead.oRequest.adwDMask : oRead.oRequest.adwAMask;
            // One bit per channel in 32-bit words: channel 37 sets bit 5 of word 1.
            pdwMask[roT.lSourceChannel / 32] |= 1u << (roT.lSourceChannel % 32);
            // Remembers the first mapped channel in mapping order, not the lowest one. Its record
            // later supplies the maximum ADC value.
            if (oRead.lFirstChannel < 0) {
                oRead.lFirstChannel = roT.lSourceChannel;
                oRead.dwFirstKind = bDigital ? 1 : 0;
            }
        }
        oRead.dwCard = oRead.poFile->dwFindFirstCard(&oRead.oRequest);
        if (oRead.dwCard == 0xFFFFFFFFu)
            oRead.dwCard = 0;
        oReads.push_back(oRead);
    }

    // Gives back every held block except poKeep and clears the pointers, so a second call finds
    // nothing to release twice. With null it releases all of them.
    auto vRelease = [&](QVXEBlockRawBase* poKeep) {
        for (Read& roRead : oReads) {
            if (roRead.poBlock && roRead.poBlock != poKeep) {
                if (roRead.bDelete)
                    delete roRead.poBlock;
                else
                    roRead.poBlock->vUnlock();
            }
            if (roRead.poBlock != poKeep)
                roRead.poBlock = nullptr;
        }
    };

    const uint32_t dwRequested = *pdwBytes;
    uint32_t dwFilled = 0;
    uint64_t qwPosition = *pqwPosition;
    bool bMaxADCKnown = false;
    uint32_t dwMaxADC = 0;
    uint8_t* pbDest = static_cast<uint8_t*>(pvDest);

    // The end of the sources: with wrap-around the next pull starts over
    // and this one reports what is still missing; otherwise the end is the
    // end of the replay.
    auto dwEnd = [&](uint32_t dwErr) -> uint32_t {
        vRelease(nullptr);
        *pqwPosition = qwPosition;
        // With wrap-around the call succeeds with bytes left over: if 4096 were requested and 1024
        // filled, *pdwBytes becomes 3072 and the position 0, and the caller pulls again for the
        // rest.
        if (!bOutputWrapAround())
            return dwErr;
        *pdwBytes = dwRequested - dwFilled;
        *pqwPosition = 0;
        return 0;
    };

    // Each pass loads one block per source at the same position, converts them together and copies
    // what fits. A request longer than the blocks' remaining data takes several passes.
    while (dwFilled < dwRequested) {
        uint64_t qwLines = ~uint64_t(0);
        std::vector<QVXEBlockRawBase*> oBlocks;
        std::vector<uint32_t> oOffsets;
        for (Read& roRead : oReads) {
            roRead.oRequest.dwPosH = dwHighWord(qwPosition);
            roRead.oRequest.dwPosL = dwLowWord(qwPosition);
            const uint32_t dwErr =
                roRead.poFile->dwLoadRawData(roRead.dwCard, &roRead.oRequest, &roRead.poBlock, &roRead.bDelete);
            if (dwErr) {
                // Whatever the failed load left in the pointer is dropped before the release,
                // which then handles just the blocks loaded by the sources before this one.
                roRead.poBlock = nullptr;
                if (bEndOfData(dwErr))
                    return dwEnd(dwErr);
                vRelease(nullptr);
                *pqwPosition = qwPosition;
                return dwErr;
            }
            QVXEBlockRawBase* poBlock = roRead.poBlock;
            // The maximum ADC value is looked up for 32-bit integer data alone, and kept for later
            // passes once a record was read. Until then the converter gets 0.
            if (!bMaxADCKnown && dwRawCode(poBlock->dwGetType()) == QVXE_RAWCODE_INT32 && roRead.lFirstChannel >= 0) {
                ST_QVXE_CHINFO oRec;
                if (roRead.poFile->dwGetChannelInfo(static_cast<uint32_t>(roRead.lFirstChannel), roRead.dwFirstKind,
                                                    &oRec) == 0) {
                    dwMaxADC = oRec.MaxADCValue;
                    bMaxADCKnown = true;
                }
            }
            // Every source starts at the line of the position within its
            // own block, so a pull may begin anywhere inside a block.
            const uint64_t qwStart = poBlock->qwGetPosition();
            const uint64_t qwHave = poBlock->qwGetSamples();
            // With position 5000 and a block of 4096 lines starting at 4096, the offset is 904 and
            // 3192 lines remain.
            const uint64_t qwOffset = qwPosition > qwStart ? qwPosition - qwStart : 0;
            if (qwOffset >= qwHave || qwOffset > 0xFFFFFFFFull)
                return dwEnd(QVXE_ERR_BLOCK_NOT_FOUND);
            // The source with the fewest remaining lines limits the pass, so that every source has
            // data for each converted line.
            qwLines = std::min(qwLines, qwHave - qwOffset);
            oBlocks.push_back(poBlock);
            oOffsets.push_back(static_cast<uint32_t>(qwOffset));
        }

        uint32_t dwMode = 0;
        QVXEBlockRawBase* poResult =
            poConvertForOutput(dwOrdinal, oBlocks, oOffsets, static_cast<uint32_t>(std::min<uint64_t>(qwLines, 0xFFFFFFFFu)),
                               qwPosition, dwResolution, dwMaxADC, dwCardFlags, pdwOutMode ? &dwMode : nullptr);
        if (!poResult) {
            vRelease(nullptr);
            if (bLog())
                vLogMessage(0, "%s - could not convert block to requested format", "dwPullRawData");
            *pqwPosition = qwPosition;
            return QVXE_ERR_OUTPUT_CONVERSION;
        }
        if (pdwOutMode)
            *pdwOutMode = dwMode;
        // A result that is not among the source blocks was made by the converter and is deleted
        // after use. Otherwise it is given back the way its source block demands, which the loop
        // below finds out.
        const bool bOwnResult = std::find(oBlocks.begin(), oBlocks.end(), poResult) == oBlocks.end();
        bool bDeleteResult = bOwnResult;
        for (const Read& roRead : oReads)
            if (roRead.poBlock == poResult && roRead.bDelete)
                bDeleteResult = true;
        // The other sources are released before the copy. The result must survive until
        // vDropResult, which has to run once on every path from here on.
        vRelease(poResult);
        auto vDropResult = [&] {
            if (bDeleteResult)
                delete poResult;
            else
                poResult->vUnlock();
            for (Read& roRead : oReads)
                roRead.poBlock = nullptr;
        };

        uint32_t dwLinesPerByte = 0, dwBytesPerLine = 0;
        if (dwLineGeometry(poResult, &dwLinesPerByte, &dwBytesPerLine)) {
            vDropResult();
            *pqwPosition = qwPosition;
            return QVXE_ERR_NOT_IMPLEMENTED;
        }
        // The result may start before the pull position, for instance when it is a source block
        // passed through. The copy then begins 904 lines in: 3616 bytes at 4 bytes per line, or
        // 113 bytes at 8 lines per byte.
        const uint64_t qwInto = qwPosition > poResult->qwGetPosition() ? qwPosition - poResult->qwGetPosition() : 0;
        const uint64_t qwOffset = dwLinesPerByte ? qwInto / dwLinesPerByte : qwInto * dwBytesPerLine;
        const uint64_t qwSize = poResult->qwGetHeldBytes();
        if (qwOffset >= qwSize) {
            // Nothing of the block lies at the position: its data has ended.
            vDropResult();
            // vDropResult has already cleared the pointers, so the release inside dwEnd has
            // nothing left to do.
            return dwEnd(QVXE_ERR_BLOCK_NOT_FOUND);
        }
        // Both operands are above 0 here, so each pass copies at least one byte.
        const uint32_t dwCopy = static_cast<uint32_t>(std::min<uint64_t>(qwSize - qwOffset, dwRequested - dwFilled));
        std::memcpy(pbDest + dwFilled, poResult->pbData() + qwOffset, dwCopy);
        dwFilled += dwCopy;
        // Converts the copied bytes back into lines to move the position: 100 bytes are 800 lines
        // at 8 lines per byte, or 25 lines at 4 bytes per line.
        const uint64_t qwSamples = dwLinesPerByte ? uint64_t(dwCopy) * dwLinesPerByte : dwCopy / dwBytesPerLine;
        qwPosition += qwSamples;
        if (pqwSamples)
            *pqwSamples += qwSamples;
        vDropResult();
    }
    *pqwPosition = qwPosition;
    *pdwBytes = 0;
    return 0;
}
