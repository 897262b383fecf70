// SPDX-License-Identifier: GPL-3.0-or-later
// Writing side of QVXEFileQZB: the header built from one card's channel
// records, and sample frames multiplexed from written blocks.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <vector>

#include "qvxe_errortext.h"
#include "qvxe_file_qzb.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Both limits leave out the terminating zero that TagWriter::vText appends, so a name of 127 bytes
// takes 128 in the file.
constexpr uint32_t kMaxNameBytes = 127;
constexpr uint32_t kMaxSourceBytes = 63;

// Wide text to the multibyte encoding, whole characters only, at most
// nMaxBytes bytes. With bStrict an unconvertible character fails the
// conversion; otherwise it becomes "?".
bool bToMultibyte(const std::wstring& rws, size_t nMaxBytes, bool bStrict, std::string& rsOut)
{
    rsOut.clear();
    std::mbstate_t oState{};
    char acChar[MB_LEN_MAX];
    for (wchar_t wc : rws) {
        // The target encoding is that of the process's current LC_CTYPE locale, so the same name
        // can convert fully under one locale and partly to "?" under another.
        size_t n = std::wcrtomb(acChar, wc, &oState);
        if (n == static_cast<size_t>(-1)) {
            if (bStrict)
                return false;
            // A failed wcrtomb leaves the shift state unspecified, so it is reset before the next
            // character is converted.
            oState = std::mbstate_t{};
            acChar[0] = '?';
            n = 1;
        }
        // Text that is too long is cut without an error, even with bStrict. If 126 of 127 bytes
        // are used and the next character needs two, the result stays at 126 bytes instead of
        // ending in half a character.
        if (rsOut.size() + n > nMaxBytes)
            break;
        rsOut.append(acChar, n);
    }
    return true;
}

std::wstring wsField(const wchar_t* pwsz, size_t nChars)
{
    return wstrGetWideText(pwsz, nChars);
}

// An empty text field counts as absent: the header then carries its default.
std::optional<std::string> oTextOf(const wchar_t* pwsz, size_t nChars)
{
    std::string s;
    bToMultibyte(wsField(pwsz, nChars), kMaxNameBytes, false, s);
    if (s.empty())
        return std::nullopt;
    return s;
}

// Gathers the whole header in memory, so that offsets inside it can be read from nSize() and the
// file gets it in one transfer. Each entry is a 32-bit key followed by its value, without padding.
class TagWriter {
public:
    void vBytes(const void* pv, size_t n)
    {
        const uint8_t* pb = static_cast<const uint8_t*>(pv);
        m_oBytes.insert(m_oBytes.end(), pb, pb + n);
    }
    void vU32(uint32_t dw)
    {
        // The bytes are split by hand, so the file is little-endian on every host: 0x01020304 is
        // stored as 04 03 02 01.
        const uint8_t ab[4] = {uint8_t(dw), uint8_t(dw >> 8), uint8_t(dw >> 16), uint8_t(dw >> 24)};
        vBytes(ab, 4);
    }
    void vValue(uint32_t dwKey, uint32_t dwValue)
    {
        vU32(dwKey);
        vU32(dwValue);
    }
    void vDouble(uint32_t dwKey, double d)
    {
        uint64_t qw;
        std::memcpy(&qw, &d, 8);
        vU32(dwKey);
        vU32(static_cast<uint32_t>(qw));
        vU32(static_cast<uint32_t>(qw >> 32));
    }
    void vText(uint32_t dwKey, const std::string& rs)
    {
        vU32(dwKey);
        // The stored length counts the terminating zero: "V" is written as length 2 and the bytes
        // 'V' and 0, and an empty text still has length 1.
        vU32(static_cast<uint32_t>(rs.size() + 1));
        vBytes(rs.c_str(), rs.size() + 1);
    }
    size_t nSize() const { return m_oBytes.size(); }
    const std::vector<uint8_t>& roBytes() const { return m_oBytes; }

private:
    std::vector<uint8_t> m_oBytes;
};

}  // namespace

// Checks the records of one card, fills a new Header from them and lets dwWriteHeader put it in
// the file. The first analog record (or the first digital one, if there are no analog channels)
// supplies the values that all channels share: source, length, rate, trigger position and flags.
uint32_t QVXEFileQZB::dwBuildHeader(uint32_t dwNumA, const ST_QVXE_CHINFO* poA, uint32_t dwNumD,
                                    const ST_QVXE_CHINFO* poD)
{
    if (dwNumD > kChannelsPerCard || (dwNumA && !poA) || (dwNumD && !poD)) {
        if (bLog())
            vLogMessage(0, "%s - at most %u digital channels\n", "QVXEFileQZB::dwPrepareChannels",
                        kChannelsPerCard);
        return QVXE_ERR_CHANNEL_COUNT;
    }
    const ST_QVXE_CHINFO* poRef = nullptr;
    uint32_t n = 0;
    if (dwNumA) {
        // A frame holds one sample of each channel and the header has one total for all of them,
        // so channels of different lengths cannot be described.
        for (uint32_t i = 1; i < dwNumA; ++i)
            if (poA[i].LenH != poA[0].LenH || poA[i].LenL != poA[0].LenL)
                return QVXE_ERR_CHANNEL_LENGTHS;
        poRef = poA;
        n = dwNumA;
    } else if (dwNumD) {
        poRef = poD;
        // dwNumD is at most kChannelsPerCard here, so rounding up gives 1: all digital lines
        // together form a single header channel.
        n = (dwNumD + kChannelsPerCard - 1) / kChannelsPerCard;
    }
    // The base keeps the records (and the card's length) whatever follows.
    QVXEFileVirt::dwPrepareChannels(0, dwNumA, poA, dwNumD, poD);
    if (n == 0)
        return QVXE_ERR_CHANNEL_COUNT;
    if (n > kChannelsPerCard) {
        if (bLog())
            vLogMessage(0, "%s - at most %u channels\n", "QVXEFileQZB::dwPrepareChannels",
                        kChannelsPerCard);
        return QVXE_ERR_INVALID_REQUEST;
    }

    std::unique_ptr<Header> poHeader = std::make_unique<Header>();
    Header& roHeader = *poHeader;
    roHeader.dwChannels = n;
    roHeader.oChannels.assign(n, HeaderChannel());

    std::string sSource;
    // The source name is converted strictly: one character that cannot be converted fails the
    // whole preparation, while channel names and units only get a "?".
    if (!bToMultibyte(wsField(poRef->SourceName, 16), kMaxSourceBytes, true, sSource))
        return QVXE_ERR_CHAR_CONVERSION;
    if (!sSource.empty())
        roHeader.oSource = sSource;
    char acDate[64];
    const time_t tNow = std::time(nullptr);
    struct tm oTm;
    // If either call fails, oDate stays unset and dwWriteHeader writes its placeholder text. The
    // time part (%X) follows the process's locale.
    if (localtime_r(&tNow, &oTm) && std::strftime(acDate, sizeof(acDate), "%d.%m.%Y %X", &oTm) > 0)
        roHeader.oDate = std::string(acDate);

    const uint64_t qwLen = qwJoinHL(poRef->LenH, poRef->LenL);
    uint64_t qwTotal;
    if (dwNumA) {
        const uint32_t r = poRef->Resolution;
        uint32_t dwKind = 0x01000000;
        if (n > 1)
            dwKind = 0x20000000;
        else if (poRef->Flags & QVXE_CHFLAG_FREQUENCY)
            dwKind = 0x04000000;
        // The low byte holds the bits per sample, the next byte the bytes per sample and the top
        // byte the kind. One plain 14-bit channel gives 14 + 2 * 256 + 0x01000000 = 0x0100020E,
        // four such channels give 0x2000020E. dwWriteFile takes the frame size from these fields.
        roHeader.dwDataType = r + ((r + 7) / 8) * 256 + dwKind;
        // The total counts the samples of all channels together: 1000 samples on each of 4
        // channels make 4000. m_dwFrameChannels keeps the factor, so that dwFixSampleCount can
        // turn frames into the same unit.
        qwTotal = qwLen * n;
        m_dwFrameChannels = n;
    } else {
        // For digital data the second byte is the size of a whole frame: 12 lines give 0x02000210
        // with two bytes, 8 lines give 0x02000108 with one.
        roHeader.dwDataType = ((dwNumD + 7) / 8) * 256 + (dwNumD > 8 ? 0x02000010u : 0x02000008u);
        qwTotal = qwLen;
        m_dwFrameChannels = 1;
    }
    // The header counts samples in 32 bits: a longer file cannot be told.
    if (qwTotal > 0xFFFFFFFFull) {
        if (bLog())
            vLogMessage(0, "%s - too many samples for the format\n", "QVXEFileQZB::dwPrepareChannels");
        return QVXE_ERR_DATA_TOO_LARGE;
    }
    roHeader.dwTotalSamples = static_cast<uint32_t>(qwTotal);
    roHeader.dwSegmentSize = (poRef->Flags & 0xE7) ? poRef->SegmentL : 0;
    // Without a sample rate both times keep the defaults of Header, which also avoids a division
    // by zero. At 1,000,000 samples per second a trigger position of 500 gives -0.0005 and an
    // interval of 0.000001.
    if (poRef->Samplerate) {
        const double dRate = static_cast<double>(poRef->Samplerate);
        // A zero stays +0 (not -0) in the file.
        roHeader.dTriggerTime = poRef->TrigPosL ? -static_cast<double>(poRef->TrigPosL) / dRate : 0.0;
        roHeader.dSampleInterval = 1.0 / dRate;
    }
    const bool bFrequency = (poRef->Flags & QVXE_CHFLAG_FREQUENCY) != 0;
    const ST_QVXE_CHINFO* poList = dwNumA ? poA : poD;
    for (uint32_t i = 0; i < n; ++i) {
        const ST_QVXE_CHINFO& roRec = poList[i];
        HeaderChannel& roChannel = roHeader.oChannels[i];
        roChannel.oName = oTextOf(roRec.Name, 32);
        roChannel.oXUnit = oTextOf(roRec.XUnit, 5);
        roChannel.oYUnit = oTextOf(roRec.YUnit, 5);
        // The range is divided by 2^(Resolution - 1): a MaxRange of 10 at 14 bits gives 10 / 8192
        // = 0.001220703125. A resolution of 0 must not reach the subtraction, as an exponent of -1
        // would double the range.
        const int lExp = roRec.Resolution ? static_cast<int>(roRec.Resolution) - 1 : 0;
        roChannel.dVoltsPerStep = std::ldexp(roRec.MaxRange, -lExp);
        roChannel.dOffset = roRec.UserOffset ? static_cast<double>(roRec.UserOffset) / -1000000.0 : 0.0;
        roChannel.dFrequency = bFrequency ? 32767 : 0;
        roChannel.dwNumber = i;
    }
    for (uint32_t j = 0; j < dwNumD; ++j) {
        std::string sName;
        // Unlike the channel texts, an empty digital name is kept as an empty text and gets no
        // default. The names are stored for analog files too, if digital records were passed.
        bToMultibyte(wsField(poD[j].Name, 32), kMaxNameBytes, false, sName);
        roHeader.oDigitalNames[j] = sName;
    }
    // The new header replaces the old one only after every check has passed, so an earlier return
    // leaves the previous one in place. The frame count restarts with it.
    m_poHeader = std::move(poHeader);
    m_qwFramesWritten = 0;
    return dwWriteHeader();
}

// Turns m_poHeader into tags and writes them at the start of the file. The data start and the
// offset of the count are set only after the write succeeded; dwWriteFile and dwFixSampleCount
// depend on them.
uint32_t QVXEFileQZB::dwWriteHeader()
{
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (!m_qwHandle || !m_poHeader)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    const Header& roHeader = *m_poHeader;
    const uint32_t n = roHeader.dwChannels;
    if (n > kChannelsPerCard)
        return QVXE_ERR_INVALID_REQUEST;

    TagWriter oOut;
    if (n == 1) {
        oOut.vBytes("QZBData___", 10);
    } else {
        oOut.vBytes("QZBStream_", 10);
        oOut.vValue(kTagChannelCount, n);
    }
    // Taken before the tag is added; the 4 skips its key, so the offset points at the value
    // itself. With one channel that is 10 + 4 = 14, and dwFixSampleCount later overwrites just
    // these four bytes.
    const uint64_t qwCountOffset = oOut.nSize() + 4;
    oOut.vValue(kTagTotalSamples, roHeader.dwTotalSamples);
    for (uint32_t i = 0; i < n; ++i) {
        const HeaderChannel& roChannel = roHeader.oChannels[i];
        // The channel index goes into the upper 16 bits of each key, so the same tag for channel 2
        // is the base key plus 0x20000. Values shared by the file are repeated for every channel.
        const uint32_t c = i << 16;
        oOut.vValue(kTagDataType + c, roHeader.dwDataType);
        oOut.vText(kTagSource + c, roHeader.oSource.value_or("<unknown>"));
        oOut.vText(kTagDate + c, roHeader.oDate.value_or("<not specified>"));
        oOut.vText(kTagName + c, roChannel.oName.value_or("QZBFile"));
        oOut.vText(kTagXUnit + c, roChannel.oXUnit.value_or("s"));
        oOut.vText(kTagYUnit + c, roChannel.oYUnit.value_or("V"));
        oOut.vDouble(kTagTriggerTime + c, roHeader.dTriggerTime);
        oOut.vDouble(kTagSampleInterval + c, roHeader.dSampleInterval);
        oOut.vDouble(kTagVoltsPerStep + c, roChannel.dVoltsPerStep);
        oOut.vDouble(kTagReserved0 + c, 0);
        oOut.vDouble(kTagReserved1 + c, 0);
        oOut.vDouble(kTagOffset + c, roChannel.dOffset);
        oOut.vDouble(kTagFrequency + c, roChannel.dFrequency);
        oOut.vValue(kTagSegmentSize + c, roHeader.dwSegmentSize);
        oOut.vDouble(kTagUnused0 + c, roChannel.dUnused0);
        oOut.vDouble(kTagUnused1 + c, roChannel.dUnused1);
        oOut.vValue(kTagChannelNumber + c, roChannel.dwNumber);
    }
    for (const auto& roName : roHeader.oDigitalNames)
        oOut.vText(kTagDigitalName + roName.first, roName.second);
    // The end key has no value behind it; the first frame follows directly, which is why the
    // header's size is also the data start.
    oOut.vU32(kTagEnd);

    std::lock_guard<std::mutex> oGuard(oFileMutex());
    const uint32_t dwErr = dwWriteAt(0, oOut.roBytes().data(), oOut.nSize());
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "QVXEFileQZB::dwWriteHeader", dwErr);
        return dwErr;
    }
    m_qwDataStart = oOut.nSize();
    m_qwCountTagOffset = qwCountOffset;
    m_bHeaderWritten = true;
    return 0;
}

// Brings the count in the header in line with the frames really written. A header prepared for
// 4000 samples on 4 channels becomes 3600 if only 900 frames arrived.
uint32_t QVXEFileQZB::dwFixSampleCount()
{
    if (!m_poHeader || !m_qwHandle)
        return 0;
    const uint64_t qwTotal = m_qwFramesWritten * m_dwFrameChannels;
    if (qwTotal == m_poHeader->dwTotalSamples)
        return 0;
    // A count the header cannot hold was refused when it was prepared;
    // writes beyond it cannot be told either.
    if (qwTotal > 0xFFFFFFFFull)
        return QVXE_ERR_DATA_TOO_LARGE;
    const uint8_t ab[4] = {uint8_t(qwTotal), uint8_t(qwTotal >> 8), uint8_t(qwTotal >> 16),
                           uint8_t(qwTotal >> 24)};
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // The count in memory changes only after a successful write, so after a failure the difference
    // remains and another call tries again.
    const uint32_t dwErr = dwWriteAt(m_qwCountTagOffset, ab, 4);
    if (!dwErr)
        m_poHeader->dwTotalSamples = static_cast<uint32_t>(qwTotal);
    return dwErr;
}

// Turns one block into frames in the layout the header announces and writes them at the block's
// own position. Blocks may come in any order, but each must carry every channel of the file.
uint32_t QVXEFileQZB::dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                                  uint32_t dwSamples)
{
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (!poRequest || !poData)
        return QVXE_ERR_INVALID_REQUEST;
    // Without a header the frames would land where it belongs.
    if (!m_qwHandle || !m_poHeader || m_qwDataStart == 0)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // The format has no slow data.
    if ((poRequest->dwType & QVXE_REQ_KIND_MASK) != QVXE_REQ_DATA)
        return 0;
    const Header& roHeader = *m_poHeader;
    const uint32_t dwKind = roHeader.dwDataType >> 24;
    const bool bAnalog = dwKind != 0x02 && dwKind != 0x40;

    // The masks are changed below, so this works on a copy and the caller's request stays as it
    // was.
    ST_QVXE_BLOCKREQUEST oRequest = *poRequest;
    uint32_t dwFrameBytes;
    if (bAnalog) {
        // Frames of analog files hold the analog samples only, as the header
        // describes them; the format stores whole bytes or words.
        std::memset(oRequest.adwDMask, 0, sizeof(oRequest.adwDMask));
        if (poData->lSampleType != QVXE_SAMPLES_INT16) {
            if (bLog())
                vLogMessage(0, "%s - only 16-bit samples can be stored\n", "QVXEFileQZB::dwWriteFile");
            return QVXE_ERR_INVALID_CUT;
        }
        // Four channels of 14 bits take 4 * 2 = 8 bytes per frame. This is the size the calculated
        // layout must match further down.
        dwFrameBytes = roHeader.dwChannels * (((roHeader.dwDataType & 0xFF) + 7) / 8);
    } else {
        std::memset(oRequest.adwAMask, 0, sizeof(oRequest.adwAMask));
        dwFrameBytes = (roHeader.dwDataType >> 8) & 0xFF;
    }
    uint32_t dwType = QVXE_RAW_PLAIN, a = 0, dwSize = 0;
    uint32_t dwErr = dwCalcRawDataType(0, &oRequest, poData, dwSamples, &dwType, &a, &dwSize);
    if (dwErr)
        return dwErr;
    const uint32_t dwCode = dwRawCode(dwType);
    if (!bAnalog && dwCode >= QVXE_RAWCODE_DIG1 && dwCode <= QVXE_RAWCODE_DIG4) {
        // Few lines still take one byte per frame in this format.
        dwType = (dwType & ~QVXE_RAW_CODE_MASK) | QVXE_RAWCODE_DIG8;
        a = 1;
        dwSize = dwSamples;
    }
    dwType = (dwType & ~(QVXE_RAW_PLAIN | QVXE_RAW_CARDORDER)) | QVXE_RAW_PLAIN;
    // A frame holds every channel: a write of some channels only would
    // shift the others.
    if (a != dwFrameBytes) {
        if (bLog())
            vLogMessage(0, "%s - a write must hold every channel of the file\n", "QVXEFileQZB::dwWriteFile");
        return QVXE_ERR_INVALID_REQUEST;
    }
    // An empty write ends here, after the layout checks, so a request that does not fit the file
    // is reported even without samples.
    if (dwSamples == 0)
        return 0;
    std::vector<uint8_t> oFrames(dwSize);
    dwErr = dwReMuxDataBlock(0, &oRequest, poData, dwSamples, oFrames.data(), dwType, dwSize);
    if (dwErr)
        return dwErr;
    const uint64_t qwStart = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwErr = dwWriteAt(m_qwDataStart + uint64_t(a) * qwStart, oFrames.data(), dwSize);
        // The highest end counts, not the sum: 100 frames at position 900 followed by 100 at
        // position 0 leave 1000. Frames in a gap between blocks count as well.
        if (!dwErr)
            m_qwFramesWritten = std::max(m_qwFramesWritten, qwStart + dwSamples);
    }
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "QVXEFileQZB::dwWriteFile", dwErr);
        return dwErr;
    }
    m_poFileInfo->DataSize += dwSize;
    vAddWritePosition(0, 0, dwSamples);
    return 0;
}
