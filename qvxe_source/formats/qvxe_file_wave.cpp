// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileWave: construction, the WAVE header codec, opening, closing,
// deleting, the text header and the record operations. Writing is in
// qvxe_file_wave_write.cpp, reading in qvxe_file_wave_read.cpp.
#include "qvxe_file_wave.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "qvxe_errortext.h"
#include "qvxe_fileset_header.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Chunks walked before "fmt " and "data" must have turned up.
constexpr uint32_t kMaxChunks = 1024;
// WAVE_FORMAT_EXTENSIBLE: the sub-format GUID names the data.
constexpr uint32_t kTagExtensible = 0xFFFE;

// Stores byte by byte, low byte first as RIFF demands, so neither the host's byte order nor the
// alignment of pb matters. Bits above 16 are dropped: 0x12345 leaves 45 23.
void vPut16(uint8_t* pb, uint32_t dw)
{
    pb[0] = static_cast<uint8_t>(dw);
    pb[1] = static_cast<uint8_t>(dw >> 8);
}

// The low half goes first; vPut16 ignores its argument's upper bits, so dw needs no mask.
// 0x11223344 becomes 44 33 22 11.
void vPut32(uint8_t* pb, uint32_t dw)
{
    vPut16(pb, dw);
    vPut16(pb + 2, dw >> 16);
}

uint32_t dwGet16(const uint8_t* pb)
{
    return uint32_t(pb[0]) | uint32_t(pb[1]) << 8;
}

// dwGet16 returns uint32_t, so shifting the upper half by 16 stays unsigned and a length with its
// top bit set comes out intact.
uint32_t dwGet32(const uint8_t* pb)
{
    return dwGet16(pb) | dwGet16(pb + 2) << 16;
}

}  // namespace

uint32_t QVXEFileWave::dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                                QVXEFileVirt** ppoFile)
{
    *ppoFile = nullptr;
    poData->vConfigureRawCache();
    *ppoFile = new QVXEFileWave(poData, poParam, dwMode);
    return 0;
}

QVXEFileWave::QVXEFileWave(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode)
    : QVXEFileSet(poData, poParam, dwOpenMode)
{
    // One row for part 0, still without cards; the table is indexed by part first, then by card.
    m_oPartData.resize(1);
}

QVXEFileWave::~QVXEFileWave()
{
    // Threads end before the handles close, or a running transfer could use a closed one. This has
    // to happen here rather than be left to the base's destructor: by then this class's buffers
    // are gone and virtual calls no longer reach its overrides.
    vStopThreads();
    vCloseSetHandles();
}

std::wstring QVXEFileWave::sGetHeaderFileName(const std::wstring& rwsData)
{
    return wsHeaderFileName(rwsData, L"_wavheader.txt");
}

// ---- the WAVE header ----

uint64_t QVXEFileWave::qwHeaderDataBytes(uint32_t dwCard, bool bSlow) const
{
    // While a file is written both lengths hold 0xFFFFFFF8 (readers take it
    // as "to the end of the file"); the length updates patch them.
    const uint64_t qwBytes = bSlow ? m_oCards[dwCard].qwSlowBytes : m_oCards[dwCard].qwPartBytes;
    // The size test also keeps the subtraction from wrapping: 1044 file bytes give 1000, 44 give
    // 0, and a file of 20 bytes counts as unknown instead of giving a huge length.
    return m_bFinalLengths && qwBytes >= kHeaderBytes ? qwBytes - kHeaderBytes : kUnknownLength;
}

uint32_t QVXEFileWave::dwWriteHeaderPart(uint64_t qwHandle, const uint8_t* pbPart, uint32_t dwBytes,
                                         uint64_t qwOffset, uint32_t* pdwWritten)
{
    *pdwWritten = 0;
    // A simulated write succeeds with *pdwWritten left at 0, just as a failed one leaves it, so
    // success alone does not mean that bytes reached the file.
    if (bSimulatedWrite())
        return 0;
    const uint32_t dwErr = dwWriteAt(qwHandle, pbPart, dwBytes, qwOffset);
    if (!dwErr)
        *pdwWritten = dwBytes;
    return dwErr;
}

uint32_t QVXEFileWave::dwWriteRiffHeader(uint32_t dwCard, uint64_t qwHandle, bool bSlow, uint32_t* pdwWritten)
{
    const uint64_t qwData = qwHeaderDataBytes(dwCard, bSlow);
    uint8_t ab[12];
    std::memcpy(ab, "RIFF", 4);
    // RIFF counts everything behind its own 8 bytes: 1000 data bytes give 1036. For a file of
    // kMaxPartBytes the sum is 0xFFFFFFF7, one below the placeholder, so a real length within that
    // limit cannot be mistaken for it.
    vPut32(ab + 4, qwData == kUnknownLength ? 0xFFFFFFF8u
                                            : static_cast<uint32_t>(qwData) + kHeaderBytes - 8);
    std::memcpy(ab + 8, "WAVE", 4);
    return dwWriteHeaderPart(qwHandle, ab, sizeof(ab), 0, pdwWritten);
}

uint32_t QVXEFileWave::dwWriteSubChunk1Header(uint32_t dwCard, const ST_QVXE_CHINFO& roRecord, uint64_t qwHandle,
                                              uint32_t* pdwWritten)
{
    // A card with any analog channel is described by its analog channels alone; the digital count
    // and the 1-bit format serve only a card that has none.
    const uint32_t a = dwGetCardChannelCount(dwCard, 0);
    const uint32_t dwChannels = a ? a : dwGetCardChannelCount(dwCard, 1);
    const uint32_t r = roRecord.Resolution;
    // Standard readers size a sample by its bits: samples that come in
    // 32-bit words say 32. Digital channels pack several samples into a
    // byte (1 bit).
    const uint32_t dwBits = a == 0 ? 1 : dwSampleBytes(r) == 4 ? 32 : r;
    const uint32_t dwRate = dwLowWord(roRecord.Samplerate);
    // Packed digital frames hold several samples per byte: block align and
    // byte rate count the bytes of one frame of all channels.
    const uint32_t dwAlign = dwBits != 1             ? ((dwBits + 7) / 8) * dwChannels
                             : dwPackedPerByte(dwChannels) ? 1
                                                           : dwDigitalFrameBytes(dwChannels);
    uint8_t ab[24];
    std::memcpy(ab, "fmt ", 4);
    // 16 is the body of a plain PCM chunk, without the 8 bytes of its name and length; the tag 1
    // that follows says integer PCM.
    vPut32(ab + 4, 16);
    vPut16(ab + 8, 1);
    vPut16(ab + 10, dwChannels);
    vPut32(ab + 12, dwRate);
    vPut32(ab + 16, static_cast<uint32_t>(uint64_t(dwAlign) * dwRate));
    vPut16(ab + 20, dwAlign);
    vPut16(ab + 22, dwBits);
    // Offset 12 lies right behind the RIFF part, and 12 + 24 = 36 is where dwWriteSubChunk2Header
    // puts its chunk. A change of size here moves that offset and kHeaderBytes too.
    return dwWriteHeaderPart(qwHandle, ab, sizeof(ab), 12, pdwWritten);
}

// Ends the header at 36 + 8 = 44 bytes. The place is fixed, so calling this again with
// m_bFinalLengths set overwrites the placeholder and leaves the samples alone.
uint32_t QVXEFileWave::dwWriteSubChunk2Header(uint32_t dwCard, uint64_t qwHandle, bool bSlow, uint32_t* pdwWritten)
{
    const uint64_t qwData = qwHeaderDataBytes(dwCard, bSlow);
    uint8_t ab[8];
    std::memcpy(ab, "data", 4);
    vPut32(ab + 4, qwData == kUnknownLength ? 0xFFFFFFF8u : static_cast<uint32_t>(qwData));
    return dwWriteHeaderPart(qwHandle, ab, sizeof(ab), 36, pdwWritten);
}

// The fields are filled while the chunks are walked, so after a failure *poFormat may be partly
// set; it is complete only when 0 is returned.
uint32_t QVXEFileWave::dwReadWaveFormat(uint64_t qwHandle, WaveFormat* poFormat)
{
    *poFormat = WaveFormat();
    uint64_t qwSize = 0;
    uint32_t dwErr = dwFileGetSize(qwHandle, &qwSize);
    if (dwErr)
        return dwErr;
    uint8_t ab[24];
    uint64_t qwDone = 0;
    dwErr = dwReadAt(qwHandle, ab, 12, 0, &qwDone);
    // Tested ahead of the general failure below, so that a file shorter than 12 bytes, an empty
    // one included, is reported as a wrong format and not as a read error.
    if (dwErr == QVXE_ERR_END_OF_FILE || (!dwErr && qwDone < 12) ||
        (!dwErr && (std::memcmp(ab, "RIFF", 4) || std::memcmp(ab + 8, "WAVE", 4)))) {
        if (bLog())
            vLogMessage(0, "%s - not a RIFF/WAVE file\n", "dwReadSubChunk1Header");
        return QVXE_ERR_DATA_FORMAT;
    }
    if (dwErr)
        return dwErr;
    bool bFmt = false;
    uint64_t qwPos = 12;
    // Each round moves on by at least 8 bytes, even for a chunk of length 0; the chunk limit keeps
    // a large file full of tiny chunks from being walked to its end.
    for (uint32_t n = 0; n < kMaxChunks && qwPos + 8 <= qwSize; ++n) {
        if ((dwErr = dwReadAt(qwHandle, ab, 8, qwPos, &qwDone)) != 0 || qwDone < 8)
            break;
        // Kept in 64 bits: a declared length near 4 GiB added to the position must not wrap and
        // send the walk backwards.
        const uint64_t qwLen = dwGet32(ab + 4);
        const uint64_t qwBody = qwPos + 8;
        if (!std::memcmp(ab, "fmt ", 4)) {
            // A longer chunk is accepted and only its first 16 bytes are read here. A shorter one
            // leaves dwErr at 0, so the code behind the loop answers with the format error.
            if (qwLen < 16 || (dwErr = dwReadAt(qwHandle, ab, 16, qwBody, &qwDone)) != 0 || qwDone < 16)
                break;
            poFormat->wTag = static_cast<uint16_t>(dwGet16(ab));
            poFormat->wChannels = static_cast<uint16_t>(dwGet16(ab + 2));
            poFormat->dwRate = dwGet32(ab + 4);
            poFormat->wBlockAlign = static_cast<uint16_t>(dwGet16(ab + 12));
            poFormat->wBits = static_cast<uint16_t>(dwGet16(ab + 14));
            poFormat->wValidBits = poFormat->wBits;
            if (poFormat->wTag == kTagExtensible && qwLen >= 40) {
                // cbSize, valid bits, channel mask, then the sub-format GUID
                // whose first two bytes are the format tag it stands for.
                uint8_t abExt[24];
                if ((dwErr = dwReadAt(qwHandle, abExt, 24, qwBody + 16, &qwDone)) != 0 || qwDone < 24)
                    break;
                static const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
                const uint32_t dwSub = dwGet16(abExt + 8);
                // The 22 bytes cbSize must announce are the valid bits (2), the channel mask (4)
                // and the GUID (16). If a test fails, wTag stays 0xFFFE and the check below
                // rejects the file.
                if (dwGet16(abExt) >= 22 && dwSub == 1 && !std::memcmp(abExt + 10, kGuidTail, sizeof(kGuidTail))) {
                    const uint32_t dwValid = dwGet16(abExt + 2);
                    poFormat->wTag = 1;
                    poFormat->bExtensible = true;
                    // A count of 0, or one larger than the container, falls back to the container:
                    // 24 valid bits in 32 stay 24, while 0 or 40 become 32.
                    poFormat->wValidBits = static_cast<uint16_t>(
                        dwValid && dwValid <= poFormat->wBits ? dwValid : poFormat->wBits);
                } else if (bLog()) {
                    vLogMessage(0, "%s - sub-format 0x%x of an extensible file not supported\n",
                                "dwReadSubChunk1Header", dwSub);
                }
            }
            if (poFormat->wTag != 1) {
                if (bLog())
                    vLogMessage(0, "%s - Data Format 0x%hx not supported\n", "dwReadSubChunk1Header",
                                poFormat->wTag);
                return QVXE_ERR_DATA_FORMAT;
            }
            bFmt = true;
        } else if (!std::memcmp(ab, "data", 4)) {
            // Samples cannot be interpreted before their format is known, so "data" ahead of "fmt
            // " ends the walk with the format error.
            if (!bFmt)
                break;
            poFormat->qwDataStart = qwBody;
            // An unfinished set keeps its placeholder; the samples then run
            // to the end of the file. Nothing beyond the file is believed.
            const uint64_t qwLeft = qwSize - qwBody;
            // qwLeft cannot wrap, as the loop condition ensured that the chunk's 8 header bytes
            // lie within the file. With 600 bytes left, a declared 1000 gives 600, a declared 400
            // stays 400, and 0xFFFFFFF8 or above gives 600.
            poFormat->qwDataBytes = qwLen >= 0xFFFFFFF8u ? qwLeft : std::min(qwLen, qwLeft);
            return 0;
        }
        // Chunks start at even offsets and the pad byte is not part of the length: a 27-byte chunk
        // at 36 is followed by one at 36 + 8 + 27 + 1 = 72.
        qwPos = qwBody + qwLen + (qwLen & 1);
    }
    // Running into the end of the file means that a chunk is absent, hence the format error; other
    // read failures go to the caller unchanged.
    if (dwErr && dwErr != QVXE_ERR_END_OF_FILE)
        return dwErr;
    if (bLog())
        vLogMessage(0, "%s - no \"fmt \" and \"data\" chunks\n", "dwReadSubChunk1Header");
    return QVXE_ERR_DATA_FORMAT;
}

// ---- open, close, delete ----

uint32_t QVXEFileWave::dwOpen()
{
    uint32_t dwFlags = QVXE_FOPEN_READ | QVXE_FOPEN_WRITE;
    // Overwriting is asked first, because the second test would give such a set NEW instead of
    // CREATE whenever bWriting() holds as well. A set opened for reading gets neither flag.
    if (bOverwrite())
        dwFlags |= QVXE_FOPEN_CREATE;
    else if (bWriting())
        dwFlags |= QVXE_FOPEN_NEW;
    return dwOpenSet(dwFlags);
}

uint32_t QVXEFileWave::dwDeleteFiles()
{
    {
        // Files about to go need no flush.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        // 0 means that no part holds unflushed caller samples. The lock covers this reset only and
        // is released before the files are removed.
        m_aqwUnflushed.fill(0);
    }
    vDeleteSetFiles(L"_wavheader.txt");
    m_oPartData.clear();
    return 0;
}

// ---- text header ----

uint32_t QVXEFileWave::dwWriteHeaderFile(uint32_t dwCard)
{
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (dwCard >= m_oCards.size())
        return QVXE_ERR_INVALID_REQUEST;
    const std::vector<uint32_t> oSections =
        m_poFileInfo->NumAChannels ? oCardChannels(dwCard, 0)
        : m_poFileInfo->NumDChannels ? oCardChannels(dwCard, 1)
                                     : std::vector<uint32_t>();
    // Chosen by the same test as oSections, whose entries are indices into this list; the two must
    // change together. A set with analog channels gets no digital sections.
    const std::vector<ST_QVXE_CHINFO>& roList = m_poFileInfo->NumAChannels ? m_oAChannels : m_oDChannels;
    // Zeroed so that a card without a first record writes 0 for every key below instead of
    // indeterminate values.
    ST_QVXE_CHINFO c;
    std::memset(&c, 0, sizeof(c));
    if (const ST_QVXE_CHINFO* poFirst = poCardFirstRecord(dwCard))
        c = *poFirst;

    QVXEHeaderWriter oOut;
    oOut.dwOpen(sGetHeaderFileName(m_oCards[dwCard].wsName));
    oOut.vLine("FileType = %d\n", 17);
    oOut.vLine("HeaderFileVersion = %d\n", 2);
    oOut.vLine("FileFlags = %u\n", dwGetFileFlags());
    oOut.vLine("TSSize = %u\n", m_dwTsSize);
    oOut.vLine("RawDataFormat = %u\n", dwCard < m_oRawFormats.size() ? m_oRawFormats[dwCard] : 0);
    oOut.vLine("ChannelSorting = %u\n\n", m_dwChannelSorting);
    // Sections are numbered from 0 within the card, while the record comes from the set's list: a
    // card holding channels 4 to 7 writes sections 0 to 3.
    for (uint32_t n = 0; n < oSections.size(); ++n)
        vWriteChannelSection(oOut, n, roList[oSections[n]]);
    // These values are written once per file, from the card's first record; 64-bit ones appear as
    // separate high and low words.
    const std::pair<const char*, uint32_t> aoWords[] = {
        {"PostH", c.PostH},           {"PostL", c.PostL},           {"OffsetH", c.OffsetH},
        {"OffsetL", c.OffsetL},       {"TrigPosH", c.TrigPosH},     {"TrigPosL", c.TrigPosL},
        {"TrigDelayH", c.TrigDelayH}, {"TrigDelayL", c.TrigDelayL}, {"SegmentH", c.SegmentH},
        {"SegmentL", c.SegmentL},     {"Flags", c.Flags},           {"MaxADCValue", c.MaxADCValue},
        {"TSRefClock", c.TSRefClock}, {"OversamplingFactor", c.OversamplingFactor}};
    for (const auto& roItem : aoWords)
        oOut.vLine("%s = %u\n", roItem.first, roItem.second);
    oOut.vLine("%s = %llu\n", "TSSamplerate", static_cast<unsigned long long>(c.TSSamplerate));
    oOut.vLine("%s = %u\n", "GateLengthAlignment", c.GateLengthAlignment);
    return oOut.dwClose();
}

// ---- records ----

uint32_t QVXEFileWave::dwGetFileInfo(ST_QVXE_FILEINFO* poInfo)
{
    const uint32_t dwErr = QVXEFileOnDisk::dwGetFileInfo(poInfo);
    // When reading, or after a failure, the base's answer stands, DataSize included.
    if (dwErr || !bWriting())
        return dwErr;
    // Counted apart: the writer's own counters change on the worker while
    // the caller asks.
    poInfo->DataSize = m_qwDataBytes.load(std::memory_order_relaxed);
    return 0;
}
