// SPDX-License-Identifier: GPL-3.0-or-later
// Reading side of QVXEFileQZB: header parsing, mapping of the header into
// the engine's records, and raw blocks cut out of the sample frames.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <stdexcept>
#include <string>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_qzb.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_raw_take.h"
#include "qvxe_records.h"

namespace {

// Turns a tagged file header into the engine's card and channel records, then serves sample blocks
// by cutting one card's bytes out of each frame. The order is fixed: dwParseHeader fills a Header
// and finds where the frames start, dwMapHeader checks that header against the file size and lays
// out the cards, and dwReadRawBlockFromFile works from that layout. The two later steps share
// m_dwFrameBytes and m_aoCardFrames; while the frame size is 0, block reads are refused. Header
// parsing and block reads take the file mutex themselves, because dwReadAt relies on its caller
// holding it.
constexpr char kSignatureOne[] = "QZBData___";
constexpr char kSignatureMany[] = "QZBStream_";
// Length without the terminating NUL that both arrays carry: the file has no NUL there, so
// comparing sizeof bytes would never match.
constexpr size_t kSignatureLen = 10;

// Raw blocks are cut from at most this many frames per read.
constexpr uint32_t kFramesPerRead = 4096;

// No data type allows more header channels than digital lines exist.
constexpr uint32_t kMaxHeaderChannels = QVXEFileVirt::kMaxDigital;

// Model numbers (the text after the first point of the source text) of
// the previous generation's 16-bit card series, whose 16-bit data use a
// largest value of 32000.
constexpr const char* kSeries16[] = {"716", "726"};

// The data type word keeps its family in the top byte and its width in the low byte: 0x01000010
// gives kind 0x01 (analog) with 16 bits.
uint32_t dwKindOf(uint32_t dwDataType)
{
    return dwDataType >> 24;
}

bool bAnalogKind(uint32_t dwKind)
{
    return dwKind == 0x01 || dwKind == 0x10 || dwKind == 0x20 || dwKind == 0x80;
}

bool bDigitalKind(uint32_t dwKind)
{
    return dwKind == 0x02 || dwKind == 0x40;
}

// Raw sample code of an analog resolution; 0 when the format cannot hold it.
uint32_t dwAnalogRawCode(uint32_t dwResolution)
{
    switch (dwResolution) {
    case 8: return QVXE_RAWCODE_A8;
    case 12: return QVXE_RAWCODE_A12;
    case 14: return QVXE_RAWCODE_A14;
    case 16: return QVXE_RAWCODE_A16;
    // Resolutions our own writer can produce besides the four above.
    case 7: return QVXE_RAWCODE_A7;
    case 13: return QVXE_RAWCODE_A13;
    case 15: return QVXE_RAWCODE_A15;
    default:
        // Samples are whole bytes or words; a value that fits its storage
        // reads correctly with the full-width code.
        if (dwResolution >= 1 && dwResolution < 8)
            return QVXE_RAWCODE_A8;
        // Only the storage code widens; the record keeps the true resolution. With 10 bits the
        // samples are read as 16-bit words, while vMakeAnalogRecord still sets a largest value of
        // 512.
        if (dwResolution > 8 && dwResolution < 16)
            return QVXE_RAWCODE_A16;
        // Reached for 0 and for 17 and above. dwMapHeader rejects the file on this 0, which keeps
        // the shift by resolution - 1 in vMakeAnalogRecord within 0 to 15.
        return 0;
    }
}

uint32_t dwSampleBytes(uint32_t dwResolution)
{
    return dwResolution <= 8 ? 1 : 2;
}

// A double from a file turned into an integer type without undefined
// behaviour: NaN gives 0, values beyond the range the nearest limit.
template <typename T>
T tClamp(double d)
{
    // NaN has to be sorted out first: it fails both comparisons below and would reach the cast.
    if (std::isnan(d))
        return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // For 64-bit types the limit rounds up when converted to double (2^64 for uint64_t). Using >=
    // sends that value to the limit, so the cast only sees values that fit; it truncates toward
    // zero.
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

// Multibyte text of the file to wide text; bytes that do not convert
// become "?" rather than losing the whole text.
std::wstring wsFromMultibyte(const std::string& rs)
{
    std::wstring ws;
    std::mbstate_t oState{};
    const char* pc = rs.c_str();
    size_t nLeft = rs.size();
    while (nLeft > 0) {
        wchar_t wc = 0;
        // Converts by the process's current locale, one character per call, with the shift state
        // carried between calls.
        const size_t n = std::mbrtowc(&wc, pc, nLeft, &oState);
        // -1 is an invalid sequence, -2 one cut off by the end of the text. Either way a single
        // byte is given up and decoding restarts with a fresh state, as the old one is no longer
        // usable. In a UTF-8 locale the bytes 41 FF 42 become "A?B".
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            ws.push_back(L'?');
            oState = std::mbstate_t{};
            ++pc;
            --nLeft;
            continue;
        }
        if (n == 0)
            break;
        ws.push_back(wc);
        pc += n;
        nLeft -= n;
    }
    return ws;
}

// Sequential reader over the header, checking every length against the
// file size before it reads.
class HeaderCursor {
public:
    using ReadFn = uint32_t (*)(void* pvOwner, uint64_t qwPos, void* pvBuf, uint64_t qwLen);
    HeaderCursor(void* pvOwner, ReadFn pfnRead, uint64_t qwFileSize)
        : m_pvOwner(pvOwner), m_pfnRead(pfnRead), m_qwSize(qwFileSize)
    {
    }
    uint32_t dwRead(void* pvBuf, uint64_t qwLen)
    {
        // Written as a subtraction so that a huge length cannot overflow a sum. It cannot go below
        // zero, since m_qwPos advances only by lengths that passed this check.
        if (qwLen > m_qwSize - m_qwPos)
            return QVXE_ERR_END_OF_FILE;
        const uint32_t dwErr = m_pfnRead(m_pvOwner, m_qwPos, pvBuf, qwLen);
        if (!dwErr)
            m_qwPos += qwLen;
        return dwErr;
    }
    uint32_t dwU32(uint32_t* pdw)
    {
        // Assembled byte by byte, so the result does not depend on the host's byte order: 15 00 00
        // 01 gives 0x01000015, the channel count tag.
        uint8_t ab[4];
        const uint32_t dwErr = dwRead(ab, 4);
        if (!dwErr)
            *pdw = uint32_t(ab[0]) | uint32_t(ab[1]) << 8 | uint32_t(ab[2]) << 16 | uint32_t(ab[3]) << 24;
        return dwErr;
    }
    uint32_t dwDouble(double* pd)
    {
        uint8_t ab[8];
        const uint32_t dwErr = dwRead(ab, 8);
        if (!dwErr) {
            uint64_t qw = 0;
            // Runs from the last byte to the first because the file is little-endian; the finished
            // bit pattern is then copied into the double.
            for (int i = 7; i >= 0; --i)
                qw = qw << 8 | ab[i];
            std::memcpy(pd, &qw, 8);
        }
        return dwErr;
    }
    uint64_t qwPos() const { return m_qwPos; }

private:
    void* m_pvOwner;
    ReadFn m_pfnRead;
    uint64_t m_qwSize;
    uint64_t m_qwPos = 0;
};

}  // namespace

// Reads the header in one pass under the file mutex. Each tag's value is consumed before the tag
// is interpreted, so the cursor always stands on the next key. A repeated tag overwrites the
// earlier value. On an error roHeader may be partly filled and *pqwDataStart is left untouched.
uint32_t QVXEFileQZB::dwParseHeader(Header& roHeader, uint64_t* pqwDataStart)
{
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    HeaderCursor oIn(
        this,
        [](void* pv, uint64_t qwPos, void* pvBuf, uint64_t qwLen) {
            // A lambda written inside a member function may call the private dwReadAt, which
            // HeaderCursor itself could not; having no captures, it converts to the plain function
            // pointer the cursor stores.
            return static_cast<QVXEFileQZB*>(pv)->dwReadAt(qwPos, pvBuf, qwLen);
        },
        m_qwFileSize);

    char acSig[kSignatureLen];
    if (m_qwFileSize < kSignatureLen)
        return QVXE_ERR_UNKNOWN_FILE_TYPE;
    uint32_t dwErr = oIn.dwRead(acSig, kSignatureLen);
    if (dwErr)
        return dwErr;
    uint32_t n = 0;
    if (std::memcmp(acSig, kSignatureMany, kSignatureLen) == 0) {
        uint32_t dwKey = 0, dwValue = 0;
        dwErr = oIn.dwU32(&dwKey);
        if (!dwErr && dwKey != kTagChannelCount)
            return QVXE_ERR_FILE_GENERAL;
        if (!dwErr)
            dwErr = oIn.dwU32(&dwValue);
        if (dwErr)
            return dwErr;
        // Only the low 24 bits count as the number of channels; the top byte is dropped before the
        // range check.
        n = dwValue & 0xFFFFFF;
    } else if (std::memcmp(acSig, kSignatureOne, kSignatureLen) == 0) {
        n = 1;
    } else {
        return QVXE_ERR_UNKNOWN_FILE_TYPE;
    }
    if (n == 0 || n > kMaxHeaderChannels) {
        if (bLog())
            vLogMessage(0, "%s - channel count %u not valid\n", "QVXEFileQZB::dwPrepareFile", n);
        return QVXE_ERR_CHANNEL_COUNT;
    }
    roHeader.dwChannels = n;
    roHeader.oChannels.assign(n, HeaderChannel());
    // Default numbering by position; a channel number tag replaces it.
    for (uint32_t i = 0; i < n; ++i)
        roHeader.oChannels[i].dwNumber = i;

    // Tells a missing count tag from a count of 0: the first is an invalid header here, the second
    // is reported by dwMapHeader as a file without data.
    bool bHaveCount = false;
    for (;;) {
        uint32_t dwKey = 0;
        dwErr = oIn.dwU32(&dwKey);
        if (dwErr)
            return dwErr;
        const uint32_t dwKind = dwKey >> 24;
        // The end tag is recognised by its top byte alone and has no value, so the cursor now
        // stands on the first frame.
        if (dwKind == 0x80)
            break;
        const uint32_t dwChannel = (dwKey >> 16) & 0xFF;
        // Removes the channel bits so that one case label serves all channels: key 0x02030003
        // splits into channel 3 and field 0x02000003, the volts per step.
        const uint32_t dwField = dwKey & 0xFF00FFFF;
        uint32_t dwValue = 0;
        double dValue = 0;
        std::string sText;
        if (dwKind == 0x01) {
            dwErr = oIn.dwU32(&dwValue);
        } else if (dwKind == 0x02) {
            dwErr = oIn.dwDouble(&dValue);
        } else if (dwKind == 0x04) {
            uint32_t dwLen = 0;
            dwErr = oIn.dwU32(&dwLen);
            if (!dwErr && dwLen > kMaxTextBytes) {
                if (bLog())
                    vLogMessage(0, "%s - text of tag 0x%x too long\n", "QVXEFileQZB::dwPrepareFile",
                                dwKey);
                return QVXE_ERR_FILE_GENERAL;
            }
            if (!dwErr) {
                char acText[kMaxTextBytes + 1] = {};
                dwErr = oIn.dwRead(acText, dwLen);
                // Stops at the first NUL, so the counted terminator stays out of the string. A
                // length of 0 gives an empty text, which still counts as present, unlike an absent
                // tag.
                sText.assign(acText, strnlen(acText, dwLen));
            }
        } else {
            if (bLog())
                vLogMessage(0, "%s - invalid tag 0x%x\n", "QVXEFileQZB::dwPrepareFile", dwKey);
            return QVXE_ERR_FILE_GENERAL;
        }
        if (dwErr)
            return dwErr;

        // Per-channel fields the mapping indexes by channel.
        const bool bIndexed = dwField == kTagChannelNumber || dwField == kTagVoltsPerStep ||
                              dwField == kTagOffset || dwField == kTagFrequency || dwField == kTagName;
        // The switch below dereferences poChannel for these fields without a test, so a channel
        // outside the header must be turned away here. The unit tags are not in the list and test
        // the pointer themselves.
        if (bIndexed && dwChannel >= n) {
            if (bLog())
                vLogMessage(0, "%s - tag 0x%x names channel %u of %u\n", "QVXEFileQZB::dwPrepareFile",
                            dwKey, dwChannel, n);
            return QVXE_ERR_FILE_GENERAL;
        }
        HeaderChannel* poChannel = dwChannel < n ? &roHeader.oChannels[dwChannel] : nullptr;
        switch (dwField) {
        case kTagTotalSamples:
            roHeader.dwTotalSamples = dwValue;
            bHaveCount = true;
            break;
        case kTagDataType: roHeader.dwDataType = dwValue; break;
        case kTagSegmentSize: roHeader.dwSegmentSize = dwValue; break;
        case kTagTriggerTime: roHeader.dTriggerTime = dValue; break;
        case kTagSampleInterval: roHeader.dSampleInterval = dValue; break;
        case kTagSource: roHeader.oSource = sText; break;
        case kTagDate: roHeader.oDate = sText; break;
        case kTagChannelNumber: poChannel->dwNumber = dwValue; break;
        case kTagVoltsPerStep: poChannel->dVoltsPerStep = dValue; break;
        case kTagOffset: poChannel->dOffset = dValue; break;
        case kTagFrequency: poChannel->dFrequency = dValue; break;
        case kTagName: poChannel->oName = sText; break;
        case kTagXUnit:
            if (poChannel)
                poChannel->oXUnit = sText;
            break;
        case kTagYUnit:
            if (poChannel)
                poChannel->oYUnit = sText;
            break;
        default:
            // Names of digital lines carry the line in bits 0-11.
            if ((dwKey & 0xFFFFF000) == kTagDigitalName && (dwKey & 0xFFF) < kMaxDigital)
                roHeader.oDigitalNames[dwKey & 0xFFF] = sText;
            break;
        }
    }
    if (!bHaveCount) {
        if (bLog())
            vLogMessage(0, "%s - header without sample count\n", "QVXEFileQZB::dwPrepareFile");
        return QVXE_ERR_FILE_GENERAL;
    }
    *pqwDataStart = oIn.qwPos();
    return 0;
}

std::wstring QVXEFileQZB::wsChannelName(uint32_t dwChannel, uint32_t dwCard) const
{
    // A name tag with empty text is used as it is; only a missing one gets a generated name.
    // Channel 18 on card 1 becomes "Channel_2".
    const HeaderChannel& roChannel = m_poHeader->oChannels[dwChannel];
    if (roChannel.oName)
        return wsFromMultibyte(*roChannel.oName);
    // Without a name tag: numbered within the card.
    return L"Channel_" + std::to_wstring(dwChannel - dwCard * kChannelsPerCard);
}

// Needs roRec.LenL set beforehand, as the samples after the trigger are computed from it. Both
// record builders therefore clear the record and set the length first.
void QVXEFileQZB::vFillCommonFields(uint32_t dwChannel, ST_QVXE_CHINFO& roRec) const
{
    const Header& roHeader = *m_poHeader;
    if (roHeader.oSource)
        vSetWideText(roRec.SourceName, 16, wsFromMultibyte(*roHeader.oSource).c_str());
    vSetWideText(roRec.XUnit, 5, L"s");
    vSetWideText(roRec.YUnit, 5, L"V");
    // An interval of 2e-8 gives a rate of 50000000. Zero, negative, infinite or NaN intervals give
    // rate 0, which puts the trigger at 0 and PostL at the full length.
    const double dInterval = roHeader.dSampleInterval;
    const double dRate = dInterval > 0 && std::isfinite(dInterval) ? std::round(1.0 / dInterval) : 0;
    roRec.Samplerate = tClamp<uint64_t>(dRate);
    // A whole number of samples (the time is a rounded quotient); 32 bits,
    // so a trigger after the start wraps as the previous generation's
    // readers did.
    const int64_t llTrig =
        tClamp<int64_t>(std::round(-roHeader.dTriggerTime * static_cast<double>(roRec.Samplerate)));
    // With 1 MHz, a trigger time of -0.001 and 5000 samples, TrigPosL is 1000 and PostL 4000. A
    // time of +0.001 wraps TrigPosL to 4294966296, and the unsigned subtraction then gives PostL
    // 6000.
    roRec.TrigPosL = static_cast<uint32_t>(llTrig);
    roRec.PostL = roRec.LenL - roRec.TrigPosL;
    roRec.SegmentL = roHeader.dwSegmentSize;
    if (roHeader.dwSegmentSize)
        roRec.Flags |= 1;
    roRec.UserOffset = tClamp<int32_t>(-roHeader.oChannels[dwChannel].dOffset * 1000000.0);
}

void QVXEFileQZB::vMakeAnalogRecord(uint32_t dwChannel, uint32_t dwCard, ST_QVXE_CHINFO& roRec) const
{
    const Header& roHeader = *m_poHeader;
    const HeaderChannel& roChannel = roHeader.oChannels[dwChannel];
    std::memset(&roRec, 0, sizeof(roRec));
    roRec.CardIdx = dwCard;
    vSetWideText(roRec.Name, 32, wsChannelName(dwChannel, dwCard).c_str());
    // The total counts the samples of all channels together: 8000 samples in 4 channels make a
    // length of 2000.
    roRec.LenL = roHeader.dwTotalSamples / roHeader.dwChannels;
    roRec.Resolution = roHeader.dwDataType & 0xFF;
    vFillCommonFields(dwChannel, roRec);

    uint32_t dwExponent = roRec.Resolution - 1;
    roRec.MaxADCValue = 1u << dwExponent;
    if (roRec.Resolution == 16 && roHeader.oSource) {
        const size_t nPoint = roHeader.oSource->find('.');
        if (nPoint != std::string::npos) {
            const std::string sModel = roHeader.oSource->substr(nPoint + 1);
            for (const char* pszPrefix : kSeries16)
                if (sModel.compare(0, std::strlen(pszPrefix), pszPrefix) == 0) {
                    roRec.MaxADCValue = 32000;
                    dwExponent = 15;
                }
        }
    }
    // Scales one step up to full scale by a power of two: 0.0078125 per step at 8 bits (exponent
    // 7) gives a MaxRange of 1.0 and an OrigMaxRange of 1000.
    roRec.MaxRange = std::ldexp(roChannel.dVoltsPerStep, static_cast<int>(dwExponent));
    roRec.MinRange = -roRec.MaxRange;
    roRec.OrigMinRange = tClamp<int32_t>(-roRec.MaxRange * 1000.0);
    roRec.OrigMaxRange = tClamp<int32_t>(roRec.MaxRange * 1000.0);
}

void QVXEFileQZB::vMakeDigitalRecord(uint32_t dwLine, uint32_t dwCard, ST_QVXE_CHINFO& roRec) const
{
    const Header& roHeader = *m_poHeader;
    std::memset(&roRec, 0, sizeof(roRec));
    roRec.CardIdx = dwCard;
    const uint32_t dwInCard = dwLine - dwCard * 64;
    // The lines of one header channel follow each other.
    const uint32_t dwLinesPerChannel = roHeader.dwChannels ? m_poFileInfo->NumDChannels / roHeader.dwChannels : 1;
    const uint32_t dwChannel = std::min(dwLine / std::max(1u, dwLinesPerChannel), roHeader.dwChannels - 1);
    const auto itName = roHeader.oDigitalNames.find(dwLine);
    if (dwKindOf(roHeader.dwDataType) == 0x02 && itName != roHeader.oDigitalNames.end()) {
        vSetWideText(roRec.Name, 32, wsFromMultibyte(itName->second).c_str());
    } else {
        vSetWideText(roRec.Name, 32,
                     (wsChannelName(0, 0) + L"_" + std::to_wstring(dwInCard)).c_str());
    }
    // The sample count of digital data counts samples, not channel samples.
    roRec.LenL = roHeader.dwTotalSamples;
    roRec.Resolution = 1;
    vFillCommonFields(dwChannel, roRec);
    roRec.MaxRange = 3300;
    roRec.OrigMaxRange = 3300000;
}

// Works from m_poHeader, m_qwFileSize and m_qwDataStart, which must be set before the call. All
// checks on the header come before the base class is told of any card.
uint32_t QVXEFileQZB::dwMapHeader()
{
    const Header& roHeader = *m_poHeader;
    if (roHeader.dwTotalSamples == 0)
        return QVXE_ERR_FILE_NO_DATA;
    const uint32_t n = roHeader.dwChannels;
    const uint32_t dwKind = dwKindOf(roHeader.dwDataType);
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.BlockLen = kBlockLen;
    uint32_t dwCards = 0;
    uint64_t qwLength = 0;
    for (CardFrame& roFrame : m_aoCardFrames)
        roFrame = CardFrame();
    m_dwFrameBytes = 0;

    if (bAnalogKind(dwKind)) {
        const uint32_t dwRes = roHeader.dwDataType & 0xFF;
        const uint32_t dwCode = dwAnalogRawCode(dwRes);
        if (dwCode == 0) {
            if (bLog())
                vLogMessage(0, "%s - resolution %u not supported\n", "QVXEFileQZB::dwPrepareFile", dwRes);
            return QVXE_ERR_FILE_GENERAL;
        }
        if (n > kMaxAnalog)
            return QVXE_ERR_CHANNEL_COUNT;
        oInfo.NumAChannels = n;
        dwCards = (n + kChannelsPerCard - 1) / kChannelsPerCard;
        const uint32_t dwBytes = dwSampleBytes(dwRes);
        m_dwFrameBytes = n * dwBytes;
        // Example with 20 channels of 16 bits: a frame has 40 bytes; card 0 takes 16 channels, 32
        // bytes at offset 0, and card 1 takes 4 channels, 8 bytes at offset 32.
        for (uint32_t j = 0; j < dwCards; ++j) {
            const uint32_t c = std::min(kChannelsPerCard, n - j * kChannelsPerCard);
            m_aoCardFrames[j] = CardFrame{0x10010000u + c * 256 + dwCode, c * dwBytes,
                                          j * kChannelsPerCard * dwBytes};
        }
        qwLength = roHeader.dwTotalSamples / n;
    } else if (bDigitalKind(dwKind)) {
        const uint32_t dwLow = roHeader.dwDataType & 0xFF;
        // The low byte is taken as lines per header channel only if it is even and from 2 to 16;
        // any other value means one line per channel. Two channels with 16 give 32 lines.
        const uint32_t m = (dwLow >= 2 && dwLow <= 16 && dwLow % 2 == 0) ? dwLow : 1;
        if (uint64_t(n) * m > kMaxDigital)
            return QVXE_ERR_CHANNEL_COUNT;
        const uint32_t dwLines = n * m;
        oInfo.NumDChannels = dwLines;
        dwCards = (dwLines + 63) / 64;
        // Up to 8 lines take one byte per frame, more lines one bit each.
        m_dwFrameBytes = (dwLines + 7) / 8;
        for (uint32_t j = 0; j < dwCards; ++j) {
            const uint32_t w = std::min(64u, dwLines - j * 64);
            const uint32_t dwCode = w <= 8    ? QVXE_RAWCODE_DIG8
                                    : w <= 16 ? QVXE_RAWCODE_DIG16
                                    : w <= 32 ? QVXE_RAWCODE_DIG32
                                              : QVXE_RAWCODE_DIG64;
            // A sample in memory is a whole 1, 2, 4 or 8 byte word and may be wider than its share
            // of the frame: 24 lines fill 3 bytes in the file but 4 in a block.
            const uint32_t a = w <= 8 ? 1 : w <= 16 ? 2 : w <= 32 ? 4 : 8;
            m_aoCardFrames[j] = CardFrame{0x10010000u + w * 256 + dwCode, a, j * 8};
        }
        qwLength = roHeader.dwTotalSamples;
    }

    // Every frame the header counts must be in the file.
    if (m_dwFrameBytes && qwLength > (m_qwFileSize - m_qwDataStart) / m_dwFrameBytes) {
        if (bLog())
            vLogMessage(0, "%s - file holds fewer samples than its header says\n",
                        "QVXEFileQZB::dwPrepareFile");
        return QVXE_ERR_END_OF_FILE;
    }
    // Cannot overflow: the division check above has shown that this product fits into the file
    // behind the header.
    oInfo.DataSize = qwLength * m_dwFrameBytes;
    // Calls the base by name because this class's own override does no preparation in read mode.
    // The same holds for dwPrepareChannels below.
    uint32_t dwErr = QVXEFileOnDisk::dwPrepareFile(false, &oInfo, dwCards);
    if (dwErr)
        return dwErr;

    std::vector<ST_QVXE_CHINFO> oA, oD;
    for (uint32_t j = 0; j < dwCards && !dwErr; ++j) {
        oA.clear();
        oD.clear();
        // The test of NumAChannels keeps digital files out of this loop; n counts header channels
        // there too and would otherwise produce analog records.
        for (uint32_t i = j * kChannelsPerCard; i < std::min(n, (j + 1) * kChannelsPerCard) &&
                                                oInfo.NumAChannels;
             ++i) {
            oA.emplace_back();
            vMakeAnalogRecord(i, j, oA.back());
        }
        for (uint32_t d = j * 64; d < std::min(oInfo.NumDChannels, (j + 1) * 64); ++d) {
            oD.emplace_back();
            vMakeDigitalRecord(d, j, oD.back());
        }
        dwErr = QVXEFileVirt::dwPrepareChannels(j, static_cast<uint32_t>(oA.size()), oA.data(),
                                                static_cast<uint32_t>(oD.size()), oD.data());
        vSetWritePosition(j, 0, qwLength);
    }
    if (!dwErr)
        vSetComplete(true);
    return dwErr;
}

// Hands out one block of a single card, starting at the requested sample. The output pointers are
// set to the block only after the read has succeeded.
uint32_t QVXEFileQZB::dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                             QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                             bool, bool* pbDeleteAfterUse)
{
    if (const uint32_t dwErr = QVXERawTake::dwStartRead(poRequest, ppoBlock, pbDeleteAfterUse))
        return dwErr;
    if (!m_qwHandle || m_dwFrameBytes == 0)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (dwCard >= dwGetNumCards() || dwCard >= kMaxCards || m_aoCardFrames[dwCard].dwType == 0)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    const CardFrame oFrame = m_aoCardFrames[dwCard];
    const uint64_t qwStart = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    const uint64_t qwHeld = qwGetCardLength(dwCard);
    if (qwStart >= qwHeld)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    // The last block is shorter: with 100000 samples held and a start at 98304, it has 1696.
    const uint32_t dwSamples = static_cast<uint32_t>(std::min<uint64_t>(m_poFileInfo->BlockLen, qwHeld - qwStart));
    const uint32_t dwSize = dwSamples * oFrame.dwBytes;

    QVXERawTake oTake;
    if (oTake.dwTake(m_poRawCache, dwSize, oFrame.dwBytes, m_poFileInfo->BlockLen, lGetFileId()))
        return QVXE_ERR_OUT_OF_MEMORY;

    // Frames are read in pieces; the card's bytes of each are packed behind
    // each other. Bytes beyond the frame (a last card narrower than its
    // word) stay zero.
    uint8_t* pbOut = oTake.poRaw()->pbData();
    std::memset(pbOut, 0, dwSize);
    const uint32_t g = m_dwFrameBytes;
    // Limits the copy to what the frame really has. With 104 lines the frame is 13 bytes; card 1
    // starts at offset 8 with 8-byte samples, so 5 bytes are copied and 3 stay zero.
    const uint32_t dwCopy = std::min(oFrame.dwBytes, g > oFrame.dwOffset ? g - oFrame.dwOffset : 0);
    uint32_t dwErr = 0;
    {
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        uint64_t qwSaved = 0;
        // The reads below move the descriptor's file position. It is noted and put back within the
        // same lock, so other users of the handle find it unchanged; if it cannot be read, no
        // restore is tried.
        const bool bSaved = dwFileTell(m_qwHandle, &qwSaved) == 0;
        const uint64_t qwFrom = m_qwDataStart + qwStart * g;
        // A card that fills the whole frame needs no repacking and is read straight into the block
        // with one transfer.
        if (oFrame.dwBytes == g && oFrame.dwOffset == 0) {
            dwErr = dwReadAt(qwFrom, pbOut, dwSize);
        } else {
            // Bounds the temporary memory: 40-byte frames need at most 163840 bytes here, where a
            // full block of 32768 frames would take 1310720.
            std::vector<uint8_t> oChunk(uint64_t(std::min(kFramesPerRead, dwSamples)) * g);
            for (uint32_t dwDone = 0; dwDone < dwSamples && !dwErr;) {
                const uint32_t dwFrames = std::min(kFramesPerRead, dwSamples - dwDone);
                dwErr = dwReadAt(qwFrom + uint64_t(dwDone) * g, oChunk.data(), uint64_t(dwFrames) * g);
                for (uint32_t f = 0; f < dwFrames && !dwErr; ++f)
                    std::memcpy(pbOut + uint64_t(dwDone + f) * oFrame.dwBytes,
                                oChunk.data() + uint64_t(f) * g + oFrame.dwOffset, dwCopy);
                dwDone += dwFrames;
            }
        }
        if (bSaved)
            dwFileSeek(m_qwHandle, qwSaved);
    }
    if (!dwErr && dwRawCode(oFrame.dwType) == QVXE_RAWCODE_DIG64) {
        // The file packs 64 lines in order; the engine's 64-line samples
        // hold their 16-bit words in the order 0, 2, 1, 3.
        for (uint32_t s = 0; s < dwSamples; ++s)
            std::swap_ranges(pbOut + uint64_t(s) * 8 + 2, pbOut + uint64_t(s) * 8 + 4,
                             pbOut + uint64_t(s) * 8 + 4);
    }
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - Read error\n", "dwReadRawBlockFromFile");
        // The taken buffer must be given up on failure, as the caller never receives a pointer to
        // it.
        oTake.vDrop();
        return dwErr;
    }
    oTake.vFinish(oFrame.dwType, static_cast<uint32_t>(lGetFileId()), dwCard, qwStart, dwSize, dwSamples);
    *ppoBlock = oTake.poRaw();
    *pbDeleteAfterUse = oTake.bPrivate();
    if (pdwBytesPerSample)
        *pdwBytesPerSample = oFrame.dwBytes;
    return 0;
}
