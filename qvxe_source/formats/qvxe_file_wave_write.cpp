// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileWave: writing. Preparation, pushed blocks, splits, length
// updates, caller samples, timestamps and slow data.
#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>

#include "qvxe_block_raw.h"
#include "qvxe_errortext.h"
#include "qvxe_file_wave.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_rawlayout.h"
#include "qvxe_records.h"

namespace {

// Writes the data, slow-data and header bytes of a WAVE set that keeps one file per card and part.
// Pushed blocks are brought into plain channel order and appended by dwTakeDataBlock, while caller
// samples are multiplexed by dwWriteCard and stored at the position they ask for. Both paths ask
// bSplitDue whether dwStartNextPart has to begin another file first. The card's qwPartBytes ties
// them together: it is the size of the current part with its header, the offset of the next append
// and the sign that a header exists. Headers start with placeholder lengths and are rewritten by
// dwUpdateLengthsLocked, which runs under the file mutex.
constexpr uint32_t kDigitalFlags = QVXE_RAW_DIGINANALOG | QVXE_RAW_DIG3 | QVXE_RAW_DIG3_BIT1415 | QVXE_RAW_DIGPERMUTED;

// Gives the type a block has once it is stored in the file. A result equal to the input tells
// bToWaveLayout that the bytes can be written as they are.
uint32_t dwWaveType(uint32_t dwType)
{
    const uint32_t dwKind = dwRawKind(dwType);
    if ((dwKind != QVXE_BLOCKKIND_DATA && dwKind != QVXE_BLOCKKIND_ABA) || dwRawCode(dwType) < QVXE_RAWCODE_A8 ||
        (dwType & QVXE_RAW_ALTHALVES))
        return dwType;
    uint32_t dwOut = (dwType & ~QVXE_RAW_LAYOUT_MASK) | QVXE_RAW_PLAIN;
    // Purely analog 8-bit samples are stored unsigned; samples that carry digital bits are bit
    // patterns and keep their values.
    if (dwRawCode(dwType) == QVXE_RAWCODE_A8 && !(dwType & kDigitalFlags))
        dwOut |= QVXE_RAW_OFFSETBINARY;
    return dwOut;
}

}  // namespace

// ---- layout helpers ----

uint32_t QVXEFileWave::dwSampleBytes(uint32_t dwBits)
{
    // Zero means that no sample size exists for the resolution. So 12 and 16 bits take 2 bytes, 18
    // bits and 25 to 32 bits take 4, 64 bits take 8, and 24 bits yield 0.
    if (dwBits == 0)
        return 0;
    if (dwBits <= 8)
        return 1;
    if (dwBits <= 16)
        return 2;
    if (dwBits <= 32)
        return dwBits > 24 || dwBits == 18 ? 4 : 0;
    return dwBits == 64 ? 8 : 0;
}

uint32_t QVXEFileWave::dwDigitalFrameBytes(uint32_t g)
{
    // Rounds up to the next power of two of bytes: 9 digital channels take 2 bytes and 33 take 8.
    // No channels, or more than 64, yield 0.
    return g == 0 ? 0 : g <= 8 ? 1 : g <= 16 ? 2 : g <= 32 ? 4 : g <= 64 ? 8 : 0;
}

// Returns true when roOut holds a reordered copy to write, and false when the caller has to write
// pbData itself. In both cases pdwStored receives the type of the bytes that end up in the file.
bool QVXEFileWave::bToWaveLayout(const uint8_t* pbData, uint64_t qwBytes, uint32_t dwType, std::vector<uint8_t>& roOut,
                                 uint32_t* pdwStored)
{
    *pdwStored = dwType;
    const uint32_t dwWave = dwWaveType(dwType);
    if (dwWave == dwType)
        return false;
    QVXERawLayout oLayout;
    if (dwDescribeRawLayout(dwType, qwBytes, oLayout) || oLayout.dwSampleBytes == 0)
        return false;  // left as the card gave it; the header names it
    *pdwStored = dwWave;
    // The copy is exactly as long as the block, so file offsets and length counts stay the same
    // whichever buffer is written.
    roOut.resize(qwBytes);
    const uint32_t n = oLayout.dwChannels, b = oLayout.dwSampleBytes;
    // Toggling the top bit converts between signed and offset binary: an 8-bit 0x80 (-128) becomes
    // 0x00, and 0x00 becomes 0x80.
    const bool bFlip = ((dwWave ^ dwType) & QVXE_RAW_OFFSETBINARY) != 0;
    const uint64_t qwUsed = oLayout.qwLines * n * b;
    uint8_t* pbOut = roOut.data();
    // Reading the block as 16-bit words needs an even address; blocks at odd addresses take the
    // byte copy below.
    if (b == 2 && reinterpret_cast<uintptr_t>(pbData) % 2 == 0) {
        // The common case (16-bit cards in their own order) word by word.
        const uint16_t* pwIn = reinterpret_cast<const uint16_t*>(pbData);
        uint16_t* pwOut = reinterpret_cast<uint16_t*>(pbOut);
        for (uint64_t i = 0; i < oLayout.qwLines; ++i) {
            const uint16_t* pwLine = pwIn + i * oLayout.qwStride;
            for (uint32_t c = 0; c < n; ++c)
                *pwOut++ = pwLine[oLayout.aqwBase[c]];
        }
    } else {
        for (uint64_t i = 0; i < oLayout.qwLines; ++i)
            for (uint32_t c = 0; c < n; ++c) {
                const uint8_t* pbFrom = pbData + (oLayout.aqwBase[c] + i * oLayout.qwStride) * b;
                uint8_t* pbTo = pbOut + (i * n + c) * b;
                std::memcpy(pbTo, pbFrom, b);
                if (bFlip)
                    pbTo[b - 1] ^= 0x80;
            }
    }
    // Bytes behind the last whole line are carried over unchanged, so the copy holds no undefined
    // tail. 1024 lines of 2 channels with 2 bytes use 4096 bytes; a block of 4098 bytes has its
    // last 2 copied here.
    if (qwUsed < qwBytes)
        std::memcpy(pbOut + qwUsed, pbData + qwUsed, qwBytes - qwUsed);
    return true;
}

// ---- preparation ----

uint32_t QVXEFileWave::dwOpenFlagsForWriting() const
{
    return QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | (bOverwrite() ? QVXE_FOPEN_CREATE : QVXE_FOPEN_NEW);
}

uint32_t QVXEFileWave::dwPrepareWriting(uint32_t dwNumCards, const uint32_t* padwSerials)
{
    // Every preparation starts with a single part that has at least one card entry, and with
    // cleared byte counts and failure state, so nothing of an earlier run is added to the new one.
    m_oPartData.assign(1, std::vector<PartData>(std::max<uint32_t>(dwNumCards, 1)));
    m_qwDataBytes.store(0, std::memory_order_relaxed);
    m_dwCallerFailure = 0;
    m_aqwUnflushed.fill(0);
    return dwOpenCardFiles(dwNumCards, padwSerials, dwOpenFlagsForWriting());
}


// Rewrites the complete header of a card's current data part, or of its slow file with bSlow. A
// simulated write, an unknown card, a missing slow file or a card without channels is no error and
// leaves the files untouched.
uint32_t QVXEFileWave::dwPatchHeader(uint32_t dwCard, bool bSlow, bool bKnown)
{
    if (bSimulatedWrite() || dwCard >= m_oCards.size())
        return 0;
    const CardState& roCard = m_oCards[dwCard];
    uint64_t qwHandle = 0;
    if (bSlow) {
        qwHandle = !m_oSlowParts.empty() && m_oSlowParts[0].bHasHandle(dwCard) ? m_oSlowParts[0].qwHandle(dwCard) : 0;
    } else {
        // The part may have no open handle at this moment; this opens it again and can close
        // another part file of the same card.
        const uint32_t dwErr = dwOpenPartFile(roCard.dwWriteRow, dwCard);
        if (dwErr)
            return dwErr;
        qwHandle = m_oDataParts[roCard.dwWriteRow].qwHandle(dwCard);
    }
    if (!qwHandle)
        return 0;
    // The frame comes from the card's first record: analog when it has
    // analog channels, else digital.
    const uint32_t a = dwGetCardChannelCount(dwCard, 0);
    const uint32_t d = dwGetCardChannelCount(dwCard, 1);
    const uint32_t i = a ? dwFirstChannelIdx(dwCard, 0) : dwFirstChannelIdx(dwCard, 1);
    const std::vector<ST_QVXE_CHINFO>& roList = a ? m_oAChannels : m_oDChannels;
    if ((a == 0 && d == 0) || i >= roList.size())
        return 0;
    ST_QVXE_CHINFO oRecord = roList[i];
    if (bSlow) {
        // The slow samples run at the card's rate / ABADivider.
        const uint32_t f = dwFirstChannelIdx(dwCard, 0);
        // With a card rate of 1000000 and a divider of 100 the slow header names 10000. A divider
        // of 0 gives rate 0 instead of a division by zero.
        const uint32_t dwDiv = f < m_oAChannels.size() ? m_oAChannels[f].ABADivider : 0;
        oRecord.Samplerate = dwDiv ? dwLowWord(oRecord.Samplerate) / dwDiv : 0;
    }
    // Has to be set before the header writers run, as they take no argument that tells placeholder
    // lengths from known ones.
    m_bFinalLengths = bKnown;
    uint32_t dwWritten = 0;
    // The three pieces are written in file order and share dwWritten; the first failure skips the
    // remaining ones.
    uint32_t dwErr = dwWriteRiffHeader(dwCard, qwHandle, bSlow, &dwWritten);
    if (!dwErr)
        dwErr = dwWriteSubChunk1Header(dwCard, oRecord, qwHandle, &dwWritten);
    if (!dwErr)
        dwErr = dwWriteSubChunk2Header(dwCard, qwHandle, bSlow, &dwWritten);
    return dwErr;
}

uint32_t QVXEFileWave::dwPrepareChannelsWriting(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                                uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    // Entry 0 means that the card's stored type is still unknown; the first block or caller write
    // that reaches the card fills it in.
    if (dwCard >= m_oRawFormats.size() && dwCard < kMaxCards)
        m_oRawFormats.resize(dwCard + 1, 0);
    // A WAVE header has only 32 bits for the sample rate, so a higher rate is refused before any
    // channel is set up.
    if (dwNumA > 0 && poA && poA[0].Samplerate > 0xFFFFFFFFull)
        return dwChannelsFailed(QVXE_ERR_SAMPLERATE_EXCEEDED);
    uint32_t dwErr = dwPrepareCardChannels(dwCard, dwNumA, poA, dwNumD, poD, true);
    if (dwErr)
        return dwErr;
    if (dwNumA == 0 && dwNumD == 0)
        return 0;
    // The header with placeholder lengths; every length update patches it.
    m_oCards[dwCard].qwPartBytes = kHeaderBytes;
    // The part size is set before this call, because the length updates and bSplitDue take a size
    // of kHeaderBytes to mean a part with a header and no samples.
    if ((dwErr = dwPatchHeader(dwCard, false, false)) != 0)
        return dwChannelsFailed(dwErr);
    vWriteFirstHeader(dwCard);
    return dwPrepareSideFiles(dwCard, dwNumA, dwNumD);
}

// Opens the files that go with the data file and, when a slow file is new to the set, either reads
// its format back (reading) or gives it a first header (writing).
uint32_t QVXEFileWave::dwPrepareSideFiles(uint32_t dwCard, uint32_t a, uint32_t b)
{
    bool bNewSlow = false;
    uint32_t dwErr = dwOpenSideFiles(dwCard, a, b, dwOpenFlagsForWriting(), &bNewSlow);
    if (!dwErr && bNewSlow) {
        // Cards can be prepared in any order; entries skipped by the resize get the plain header
        // size as their data start.
        if (m_oSlowDataStart.size() <= dwCard)
            m_oSlowDataStart.resize(dwCard + 1, kHeaderBytes);
        if (bReading() && a > 0) {
            // The card's records learn the slow rate and length from the
            // slow file itself.
            WaveFormat oFormat;
            dwErr = dwReadWaveFormat(m_oSlowParts[0].qwHandle(dwCard), &oFormat);
            const std::vector<uint32_t> oA = oCardChannels(dwCard, 0);
            // The slow samples have the card's channels and sample size.
            if (!dwErr && (oA.empty() || oFormat.wChannels != a || oFormat.wBits != m_oAChannels[oA[0]].Resolution))
                dwErr = QVXE_ERR_DATA_FORMAT;
            if (!dwErr) {
                // One slow frame holds a sample of each analog channel: 4 channels of 16 bits make
                // 8 bytes, so 8000 data bytes are 1000 slow samples.
                const uint64_t qwFrame =
                    a && !oA.empty() ? uint64_t(a) * dwSampleBytes(m_oAChannels[oA[0]].Resolution) : 0;
                const uint64_t qwLen = qwFrame ? oFormat.qwDataBytes / qwFrame : 0;
                for (uint32_t i : oA) {
                    ST_QVXE_CHINFO& roRec = m_oAChannels[i];
                    // This reverses the division made when the header was written: 1000000 / 10000
                    // gives divider 100. A file rate of 0 leaves the divider at 0.
                    roRec.ABADivider = oFormat.dwRate ? static_cast<uint32_t>(roRec.Samplerate / oFormat.dwRate) : 0;
                    roRec.SlowABALenH = dwHighWord(qwLen);
                    roRec.SlowABALenL = dwLowWord(qwLen);
                }
                m_oSlowDataStart[dwCard] = oFormat.qwDataStart;
                vSetWritePosition(dwCard, 1, qwLen);
            }
        } else if (!bReading()) {
            m_oCards[dwCard].qwSlowBytes = kHeaderBytes;
            dwErr = dwPatchHeader(dwCard, true, false);
        }
    }
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
    return dwErr;
}

// ---- pushed blocks ----

bool QVXEFileWave::bSplitDue(uint32_t dwCard, uint64_t qwBytes, uint64_t qwSamples, bool bConfigured) const
{
    // Decides whether the coming block must go into a new part. The hard size limit counts first,
    // then a configured size in MB, and a configured sample count only when no MB size is set.
    // Reaching a limit exactly still fits.
    const CardState& roCard = m_oCards[dwCard];
    // An empty part takes the block whatever its size: splitting it would
    // leave a part without samples.
    if (roCard.qwPartBytes <= kHeaderBytes)
        return false;
    if (roCard.qwPartBytes + qwBytes > kMaxPartBytes)
        return true;
    // Caller samples pass false here, so they split only at the hard limit and never at the
    // configured sizes.
    if (!bConfigured)
        return false;
    const double dMB = m_poData->dGetSplitSizeMB();
    if (dMB != 0)
        return static_cast<double>(roCard.qwPartBytes + qwBytes) > dMB * 1048576.0;
    const double dSamples = m_poData->dGetSplitSizeSamples();
    if (dSamples == 0)
        return false;
    const QVXEFilePart& roRow = m_oDataParts[roCard.dwWriteRow];
    const uint64_t qwStart = dwCard < roRow.dwGetCards() ? roRow.qwFirstSample(dwCard) : 0;
    // Counts the samples of this part only. If the part starts at sample 1000, the write position
    // is 1800 and 300 samples arrive, the part would hold 1100 and exceeds a limit of 1000.
    const uint64_t qwSum = qwGetWritePosition(dwCard, 0) + qwSamples;
    return static_cast<double>(qwSum > qwStart ? qwSum - qwStart : 0) > dSamples;
}

// Appends one pushed block to the card's current part. The block is given back on every path, also
// after an error, so the caller must not touch it afterwards.
uint32_t QVXEFileWave::dwTakeDataBlock(QVXEBlockRawBase* poBlock)
{
    const uint32_t k = poBlock->dwGetCardIdx();
    uint32_t dwErr = 0;
    if (k >= m_oCards.size() || m_oDataParts.empty())
        dwErr = QVXE_ERR_INVALID_REQUEST;
    else if (bIsReadOnly() || !bWriting())
        dwErr = QVXE_ERR_WRITE_PROTECTED;
    const uint64_t qwLen = poBlock->dwGetDataSize();
    if (!dwErr && bSplitDue(k, qwLen, poBlock->qwGetSamples(), true))
        dwErr = dwStartNextPart(k);
    if (dwErr) {
        vReleaseTakenBlock(poBlock);
        // A status that is already set to this error is not set again, so a series of failing
        // blocks reports it once.
        if (dwErr != dwGetAcqStatus())
            vSetAcqStatus(dwErr);
        return dwErr;
    }
    // Other programs read the frames in plain channel order.
    uint32_t dwStored = 0;
    const uint8_t* pbData = poBlock->pbData();
    // m_oLayoutCopy is one buffer shared by all cards and by the slow blocks; the file mutex held
    // by dwTakeRawBlock keeps them from overwriting each other's copy.
    if (bToWaveLayout(pbData, qwLen, poBlock->dwGetType(), m_oLayoutCopy, &dwStored))
        pbData = m_oLayoutCopy.data();
    // Records the type after the conversion, not the block's own, since that is what a reader
    // finds in the file.
    if (m_oRawFormats[k] == 0)
        m_oRawFormats[k] = dwStored;
    CardState& roCard = m_oCards[k];
    dwErr = dwOpenPartFile(roCard.dwWriteRow, k);
    // A simulated write skips only the disk access; positions and byte counts below still advance,
    // so splits happen as they would with real files.
    if (!dwErr && !bSimulatedWrite() && qwLen > 0)
        dwErr = dwWriteAt(m_oDataParts[roCard.dwWriteRow].qwHandle(k), pbData, qwLen, roCard.qwPartBytes);
    // Only samples that reached the file count.
    if (!dwErr) {
        vAddWritePosition(k, 0, poBlock->qwGetSamples());
        roCard.qwPartBytes += qwLen;
        m_qwDataBytes.fetch_add(qwLen, std::memory_order_relaxed);
    }
    // The sample count is read before this line because releasing can destroy the block.
    vReleaseTakenBlock(poBlock);
    if (dwErr && dwErr != dwGetAcqStatus())
        vSetAcqStatus(dwErr);
    return dwErr;
}

// ---- splits and lengths ----

uint32_t QVXEFileWave::dwStartNextPart(uint32_t dwCard)
{
    vOrFileFlags(QVXE_FILEFLAG_SPLIT);
    // Must run while qwPartBytes still describes the part that ends, otherwise its header would
    // get the lengths of the next one.
    dwUpdateLengthsLocked();
    // The length update may just have marked the set as complete, but the samples that caused the
    // split are still to come.
    vSetComplete(false);
    CardState& roCard = m_oCards[dwCard];

    uint32_t m;
    // If the newest part already has a file for this card, a further part is needed. If not,
    // another card split first and this one only follows into the existing part.
    if (m_oDataParts.back().bIsOpen(dwCard)) {
        if (m_oDataParts.size() > kMaxSplitFiles)
            return QVXE_ERR_SPLIT_FILES_EXCEEDED;
        if (const uint32_t dwErr = m_oDataParts.back().dwFlushClose(dwCard))
            return dwErr;
        // Growing the list can move the existing parts in memory, so a reference to one of them
        // does not survive this line. m_oPartData grows along so that the same index fits both.
        m_oDataParts.emplace_back();
        m_oDataParts.back().vResize(static_cast<uint32_t>(m_oCards.size()));
        m_oPartData.emplace_back(m_oCards.size());
        m = static_cast<uint32_t>(m_oDataParts.size() - 1);
    } else {
        // Another card has started that part already.
        m = dwJoinStartedRow(dwCard);
    }
    // The earlier part is final: its header was patched above.
    roCard.qwEarlierBytes += roCard.qwPartBytes;
    // While the size is below kHeaderBytes, dwUpdateLengthsLocked leaves the card's header alone.
    roCard.qwPartBytes = 0;

    uint64_t qwFirst = 0;
    const uint32_t dwErr = dwOpenNextPartFile(dwCard, m, dwOpenFlagsForWriting(), &qwFirst);
    if (dwErr)
        return dwErr;

    return dwPrepareNewPart(dwCard, qwFirst);
}

uint32_t QVXEFileWave::dwUpdateLengthsLocked()
{
    // Calls the base version by name: QVXEFileSet's override locks the file mutex, which is
    // already held here, and then calls back into this method.
    uint32_t dwErr = QVXEFileOnDisk::dwUpdateChannelLengths();
    if (dwErr)
        return dwErr;
    if (!bWriting())
        return 0;
    uint32_t dwFirst = 0;
    // A failing card does not stop the others from getting correct lengths. The first error is
    // returned, and the set is marked complete only when there was none.
    for (uint32_t k = 0; k < m_oCards.size(); ++k) {
        dwWriteHeaderFile(k);
        if (m_oCards[k].qwPartBytes >= kHeaderBytes && (dwErr = dwPatchHeader(k, false, true)) != 0 && !dwFirst)
            dwFirst = dwErr;
        if (m_oCards[k].qwSlowBytes >= kHeaderBytes && (dwErr = dwPatchHeader(k, true, true)) != 0 && !dwFirst)
            dwFirst = dwErr;
    }
    if (!dwFirst)
        vSetComplete(true);
    return dwFirst;
}

// Makes sure that a card's file of the given part has a handle. An open one is kept, a part
// without a file for the card is an error, and otherwise dwSwitchPartFile closes the card's
// current file and opens this one.
uint32_t QVXEFileWave::dwOpenPartFile(uint32_t dwPart, uint32_t dwCard)
{
    if (dwPart >= m_oDataParts.size() || dwCard >= m_oDataParts[dwPart].dwGetCards() || dwCard >= m_oCards.size())
        return QVXE_ERR_INVALID_REQUEST;
    const QVXEFilePart& roRow = m_oDataParts[dwPart];
    if (roRow.qwHandle(dwCard))
        return 0;
    if (!roRow.bIsOpen(dwCard))
        return QVXE_ERR_FILE_NOT_FOUND;
    return dwSwitchPartFile(dwPart, dwCard, QVXE_FOPEN_READ | (bIsReadOnly() ? 0 : QVXE_FOPEN_WRITE));
}

// ---- caller samples ----

uint32_t QVXEFileWave::dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                                   uint32_t dwSamples)
{
    if (bIsReadOnly() || !bWriting())
        return QVXE_ERR_WRITE_PROTECTED;
    if (!poRequest || !poData)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t k0 = dwFindFirstCard(poRequest);
    if (k0 >= dwGetNumCards() || k0 >= m_oCards.size() || m_oDataParts.empty())
        return QVXE_ERR_INVALID_REQUEST;
    // An empty write succeeds, but only after the request has been checked.
    if (dwSamples == 0)
        return 0;
    // Every card the request names gets its channels: samples of a later
    // card are never dropped.
    for (uint32_t k = k0; k < dwGetNumCards() && k < m_oCards.size(); ++k) {
        bool bNamed = false;
        for (uint32_t dwKind = 0; dwKind < 2 && !bNamed; ++dwKind) {
            // Each mask word holds 32 channels: channel 37 is bit 5 of word 1.
            const uint32_t* pdwMask = dwKind == 0 ? poRequest->adwAMask : poRequest->adwDMask;
            for (uint32_t i : oCardChannels(k, dwKind))
                bNamed = bNamed || ((pdwMask[i / 32] >> (i % 32)) & 1);
        }
        if (!bNamed)
            continue;
        // An error ends the loop; samples of cards handled before it stay in their files.
        const uint32_t dwErr = dwWriteCard(k, poRequest, poData, dwSamples);
        if (dwErr)
            return dwErr;
    }
    return 0;
}

uint32_t QVXEFileWave::dwWriteCard(uint32_t k, const ST_QVXE_BLOCKREQUEST* poRequest,
                                   const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples)
{
    // Without an explicit arrangement the frames are in the plain channel
    // order every other program expects.
    uint32_t dwType = dwArrangementFlags(k, QVXE_RAW_PLAIN);
    uint32_t dwLine = 0, dwTotal = 0;
    uint32_t dwErr = dwCalcRawDataType(k, poRequest, poData, dwSamples, &dwType, &dwLine, &dwTotal);
    if (dwErr)
        return dwErr;
    // 8-bit WAVE samples are unsigned.
    if (dwRawCode(dwType) == QVXE_RAWCODE_A8 && !(dwType & kDigitalFlags))
        dwType |= QVXE_RAW_OFFSETBINARY;
    // One buffer for every call: fresh memory per block would be faulted
    // in and zeroed by the kernel each time. It is not cleared: the
    // multiplexing clears a fresh block itself unless it writes every byte.
    std::unique_lock<std::mutex> oBufGuard(m_oMuxMutex);
    std::vector<uint8_t>& oBuf = m_oMuxBuffer;
    try {
        oBuf.resize(dwTotal);
    } catch (const std::exception&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    if ((dwErr = dwReMuxDataBlock(k, poRequest, poData, dwSamples, oBuf.data(), dwType, dwTotal)) != 0)
        return dwErr;
    const uint64_t qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    const uint32_t dwKind = poRequest->dwType & QVXE_REQ_KIND_MASK;
    if (dwKind == QVXE_REQ_SLOW) {
        return dwWriteCallerSlow(k, oBuf.data(), dwTotal, dwLine, dwType, qwPos, dwSamples);
    }
    if (dwKind != QVXE_REQ_DATA)
        return QVXE_ERR_INVALID_REQUEST;
    {
        // The block around this guard ends the file lock before dwFinishCallerSamples runs.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        if (m_oRawFormats[k] == 0)
            m_oRawFormats[k] = dwType;
        // Appending beyond what a part's 32-bit sizes hold starts the next part.
        if (qwPos == qwGetWritePosition(k, 0) && bSplitDue(k, dwTotal, dwSamples, false) &&
            (dwErr = dwStartNextPart(k)) != 0)
            return dwErr;
        uint32_t p = 0;
        if ((dwErr = dwFindPart(k, qwPos, &p)) != 0)
            return dwErr;
        // Offsets count from the first sample of the part: position 1500 in a part that starts at
        // 1000 lies 500 samples behind the header. The std::min keeps the unsigned difference from
        // wrapping.
        const uint64_t qwOffset =
            kHeaderBytes + qwSampleOffset(dwType, qwPos - std::min(qwPos, m_oDataParts[p].qwFirstSample(k)), dwLine);
        // Only a write exactly at the end can start a new part; one that begins inside a part and
        // would grow it past the limit is refused.
        if (qwOffset + dwTotal > kMaxPartBytes)
            return QVXE_ERR_DATA_TOO_LARGE;
        if (!bSimulatedWrite())
            dwErr = dwWriteCallerBlock(k, p, oBuf.data(), dwTotal, qwOffset);
        if (dwErr)
            return dwErr;
        vNoteCallerBytes(k, p, qwOffset + dwTotal);
        // Overwriting older samples never moves the end back: with 5000 samples stored, 1000
        // samples written at 2000 leave the position at 5000.
        if (qwGetWritePosition(k, 0) < qwPos + dwSamples)
            vSetWritePosition(k, 0, qwPos + dwSamples);
    }
    return dwFinishCallerSamples(k);
}

// ---- timestamps and slow data ----

uint32_t QVXEFileWave::dwWriteRawABABlock(QVXEBlockRawBase* poBlock)
{
    const uint32_t k = poBlock->dwGetCardIdx();
    const uint64_t qwLen = poBlock->dwGetDataSize();
    // Slow blocks are placed by their own position instead of being appended: at 4 bytes per
    // sample, position 100 lies 400 bytes behind the header.
    const uint64_t qwOffset = kHeaderBytes + uint64_t(poBlock->dwGetBytesPerSample()) * poBlock->qwGetPosition();
    uint32_t dwErr = 0;
    if (k >= m_oCards.size())
        dwErr = QVXE_ERR_INVALID_REQUEST;
    else if (qwOffset + qwLen > kMaxPartBytes)
        dwErr = QVXE_ERR_DATA_TOO_LARGE;
    else if (!bSimulatedWrite()) {
        const uint64_t qwHandle =
            !m_oSlowParts.empty() && m_oSlowParts[0].bHasHandle(k) ? m_oSlowParts[0].qwHandle(k) : 0;
        uint32_t dwStored = 0;
        const uint8_t* pbData = poBlock->pbData();
        if (bToWaveLayout(pbData, qwLen, poBlock->dwGetType(), m_oLayoutCopy, &dwStored))
            pbData = m_oLayoutCopy.data();
        dwErr = qwHandle ? dwWriteAt(qwHandle, pbData, qwLen, qwOffset) : QVXE_ERR_INVALID_FILE_HANDLE;
    }
    if (!dwErr) {
        vAddWritePosition(k, 1, poBlock->qwGetSamples());
        // A block that lands before the current end must not shorten the slow file's recorded
        // size.
        m_oCards[k].qwSlowBytes = std::max(m_oCards[k].qwSlowBytes, qwOffset + qwLen);
    }
    if (poBlock->poGetCache())
        vReleaseTakenBlock(poBlock);
    return dwErr;
}
