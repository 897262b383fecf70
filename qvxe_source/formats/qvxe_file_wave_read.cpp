// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileWave: reading. Finding the set (card files, text headers or
// defaults and the import callback, the numbered parts), building the
// channel records and serving raw blocks.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <exception>
#include <mutex>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_wave.h"
#include "qvxe_fileset_header.h"
#include "qvxe_importparam.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_rawlayout.h"
#include "qvxe_records.h"

namespace {

// Goes into the file info as BlockLen before the base class prepares the set.
constexpr uint32_t kReadBlockLen = 524288;

// The format must take exactly one unsigned value. The buffer of 32 wide characters includes the
// terminator; the longest result in use, L"AI-Ch%02u" with a ten-digit number, needs 16.
std::wstring wsPrint(const wchar_t* pwszFormat, uint32_t dwValue)
{
    wchar_t awc[32];
    std::swprintf(awc, 32, pwszFormat, dwValue);
    return awc;
}

// Widths with a code of their own are matched first, so 12 bits give A12 and not A16; the rest go
// by the bytes of their container. A result of 0 means that no raw layout holds this width, and
// dwCheckFormat refuses the file on it.
uint32_t dwAnalogCode(uint32_t r)
{
    switch (r) {
    case 7: return QVXE_RAWCODE_A7;
    case 12: return QVXE_RAWCODE_A12;
    case 13: return QVXE_RAWCODE_A13;
    case 14: return QVXE_RAWCODE_A14;
    case 15: return QVXE_RAWCODE_A15;
    default: break;
    }
    const uint32_t b = QVXEFileWave::dwSampleBytes(r);
    return b == 1 ? QVXE_RAWCODE_A8 : b == 2 ? QVXE_RAWCODE_A16 : b == 4 ? QVXE_RAWCODE_INT32 : 0;
}

// The channel count is rounded up to the next width that has a code: 3 channels give DIG4, 5 give
// DIG8, 17 give DIG32, and anything above 32 gives DIG64.
uint32_t dwDigitalCode(uint32_t g)
{
    return g == 1 ? QVXE_RAWCODE_DIG1 : g == 2 ? QVXE_RAWCODE_DIG2 : g <= 4 ? QVXE_RAWCODE_DIG4
         : g <= 8 ? QVXE_RAWCODE_DIG8 : g <= 16 ? QVXE_RAWCODE_DIG16 : g <= 32 ? QVXE_RAWCODE_DIG32
                                                                              : QVXE_RAWCODE_DIG64;
}

// Left-justified little-endian samples of b bytes (2 or 4) shifted down
// by dwShift bits, the sign kept.
void vShiftSamples(uint8_t* pb, uint64_t qwBytes, uint64_t b, uint32_t dwShift)
{
    // An incomplete sample at the end stays untouched, and b must not be 0 or the loop would not
    // advance. With 12 valid bits of 16 and a shift of 4, 32752 becomes 2047 and -32768 becomes
    // -2048. The copies through memcpy spare the buffer any demand on alignment.
    for (uint64_t i = 0; i + b <= qwBytes; i += b) {
        if (b == 2) {
            int16_t w;
            std::memcpy(&w, pb + i, 2);
            w = static_cast<int16_t>(w >> dwShift);
            std::memcpy(pb + i, &w, 2);
        } else if (b == 4) {
            int32_t l;
            std::memcpy(&l, pb + i, 4);
            l >>= dwShift;
            std::memcpy(pb + i, &l, 4);
        }
    }
}

}  // namespace

// ---- layout of a card's frames ----

uint32_t QVXEFileWave::dwDerivedRawFormat(uint32_t dwCard, bool bSlow) const
{
    // The layout word is put together from the kind of block, the order of the channels, their
    // count and the sample code. Analog channels decide when the card has them; otherwise the card
    // is described as digital.
    const uint32_t a = dwGetCardChannelCount(dwCard, 0);
    const uint32_t d = dwGetCardChannelCount(dwCard, 1);
    uint32_t dwType = bSlow ? QVXE_BLOCKKIND_ABA : QVXE_BLOCKKIND_DATA;
    if (a > 0) {
        // A WAVE file's frames hold the channels in plain order; only a
        // text header that says so makes them the card's order.
        dwType |= m_dwChannelSorting == 1 ? QVXE_RAW_CARDORDER : QVXE_RAW_PLAIN;
        // The first channel's resolution stands for the whole card, since one file has one sample
        // format.
        const uint32_t i = dwFirstChannelIdx(dwCard, 0);
        // Samples shifted down to their valid bits still fill their
        // container's width.
        const uint32_t r = dwContainerBits(dwCard, i < m_oAChannels.size() ? m_oAChannels[i].Resolution : 0);
        const uint32_t dwCode = dwAnalogCode(r);
        // The count field has eight bits; the check of a header's layout in
        // dwPrepareChannelsReading masks its count the same way, so both have to stay alike.
        dwType |= ((a & 0xFF) << QVXE_RAW_CHANNELS_SHIFT) | dwCode;
        // 8-bit PCM is unsigned.
        if (dwCode == QVXE_RAWCODE_A8)
            dwType |= QVXE_RAW_OFFSETBINARY;
        return dwType;
    }
    const uint32_t dwCode = dwDigitalCode(d);
    // From 32-bit words on, the digital layout counts as the card's order: 16 channels give DIG16
    // and plain order, 20 channels give DIG32 and card order. The comparison depends on the
    // numeric order of the codes.
    dwType |= dwCode >= QVXE_RAWCODE_DIG32 ? QVXE_RAW_CARDORDER : QVXE_RAW_PLAIN;
    return dwType | ((d & 0xFF) << QVXE_RAW_CHANNELS_SHIFT) | dwCode;
}

// Turns the data bytes of a WAVE format into samples per channel. Two channels of 16 bits make
// frames of 4 bytes, so 1000 bytes are 250 samples; bytes of an incomplete last frame drop out in
// the division. On an error the count stays 0.
uint32_t QVXEFileWave::dwCheckFormat(const WaveFormat& roFormat, uint64_t* pqwSamples) const
{
    *pqwSamples = 0;
    const uint32_t n = roFormat.wChannels;
    uint64_t e = 0;
    uint32_t dwPacked = 0;
    // One bit per sample marks a digital file here and in the callers, which test wBits == 1 as
    // well.
    if (roFormat.wBits == 1) {
        if (n == 0 || n > 64)
            return QVXE_ERR_CHANNEL_COUNT;
        // A non-zero factor means that one byte holds several samples, and the count is then
        // multiplied instead of divided: with a factor of 8, 100 bytes are 800 samples. Unused
        // bits of the last byte are counted too.
        dwPacked = dwPackedPerByte(n);
        e = dwPacked ? 1 : dwDigitalFrameBytes(n);
    } else {
        if (n == 0 || n > kMaxAnalog)
            return QVXE_ERR_CHANNEL_COUNT;
        e = uint64_t(n) * dwSampleBytes(roFormat.wBits);
        // Only sample sizes the raw layouts hold (not 24-bit PCM), and
        // frames whose stated size is theirs.
        if (e == 0 || dwAnalogCode(roFormat.wBits) == 0 ||
            (roFormat.wBlockAlign != 0 && roFormat.wBlockAlign != e)) {
            if (bLog())
                vLogMessage(0, "%s - %u bits in frames of %u bytes not supported\n", "dwReadSubChunk1Header",
                            static_cast<uint32_t>(roFormat.wBits), static_cast<uint32_t>(roFormat.wBlockAlign));
            return QVXE_ERR_DATA_FORMAT;
        }
    }
    *pqwSamples = dwPacked ? roFormat.qwDataBytes * dwPacked : roFormat.qwDataBytes / e;
    return 0;
}

// ---- finding the set ----

uint32_t QVXEFileWave::dwPrepareReading()
{
    // The first file must already be open in part 0, because its handle is read right after the
    // tables are sized. Its card comes first, then the files found beside it, and the base class
    // is called last, when the channel totals are final.
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.BlockLen = kReadBlockLen;
    m_oCards.assign(1, CardState());
    m_oDataParts.resize(1);
    m_oDataParts[0].vResize(1);
    m_oPartData.assign(1, std::vector<PartData>(1));

    // One card per file: its own format, its own counts.
    auto dwAddCard = [&](uint64_t qwHandle, const std::wstring& rwsName) -> uint32_t {
        // Fills the last entry of m_oCards and of m_oPartData[0]; the caller has to append both
        // before the call.
        WaveFormat oFormat;
        uint64_t qwSamples = 0;
        uint32_t dwErr = dwReadWaveFormat(qwHandle, &oFormat);
        if (!dwErr)
            dwErr = dwCheckFormat(oFormat, &qwSamples);
        if (dwErr)
            return dwErr;
        const bool bDigital = oFormat.wBits == 1;
        // The sums are formed in 64 bits so that they cannot wrap before they are compared. The
        // limits hold for the whole set, not for a single card.
        if ((bDigital ? uint64_t(oInfo.NumDChannels) + oFormat.wChannels > kMaxDigital
                      : uint64_t(oInfo.NumAChannels) + oFormat.wChannels > kMaxAnalog) ||
            m_oCards.size() > kMaxCards)
            return QVXE_ERR_CHANNEL_COUNT;
        const uint32_t k = static_cast<uint32_t>(m_oCards.size() - 1);
        CardState& roCard = m_oCards[k];
        roCard.wsName = rwsName;
        // A card is either analog or digital, so one of the two counts is 0. dwOpenNextSplitFile
        // later tells digital cards by dwNumA == 0.
        roCard.dwNumA = bDigital ? 0 : oFormat.wChannels;
        roCard.dwNumD = bDigital ? oFormat.wChannels : 0;
        (bDigital ? oInfo.NumDChannels : oInfo.NumAChannels) += oFormat.wChannels;
        // Start and length of the samples are kept per part and card; dwReadRawBlock finds its
        // offsets with them and refuses reads past the end.
        m_oPartData[0][k] = PartData{oFormat.qwDataStart, oFormat.qwDataBytes};
        return 0;
    };
    uint32_t dwErr = dwAddCard(m_oDataParts[0].qwHandle(0), m_wsFirst);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
        return dwErr;
    }
    // A file named like a card of this set but with another sample rate or
    // sample count is taken for a card only when the engine wrote both as
    // one set (each has its text header: cards of one run may differ);
    // an unrelated file of another program ends the set before it.
    WaveFormat oFirst;
    // Rate and sample count of the first file are what the other candidates are compared with in
    // bJoins.
    uint64_t qwFirstSamples = 0;
    if (dwReadWaveFormat(m_oDataParts[0].qwHandle(0), &oFirst) || dwCheckFormat(oFirst, &qwFirstSamples))
        return QVXE_ERR_DATA_FORMAT;
    auto bHasHeader = [this](const std::wstring& rwsData) {
        uint64_t qwHeader = 0;
        // Opening is only the test for existence, so the handle is closed at once. An open that
        // fails for another reason also counts as no header.
        if (dwFileOpen(sGetHeaderFileName(rwsData).c_str(), QVXE_FOPEN_READ, &qwHeader))
            return false;
        dwFileClose(qwHeader);
        return true;
    };
    auto bJoins = [&](uint64_t qwHandle, const std::wstring& rwsPath) {
        WaveFormat oFormat;
        uint64_t qwSamples = 0;
        // A file that cannot be read is reported by the card's own checks.
        if (dwReadWaveFormat(qwHandle, &oFormat) || dwCheckFormat(oFormat, &qwSamples))
            return true;
        // Equal rate and equal sample count are enough without headers. If the first file has 1000
        // samples at 44100 Hz, one with 900 samples joins only when both files have a text header.
        if ((oFormat.dwRate == oFirst.dwRate && qwSamples == qwFirstSamples) ||
            (bHasHeader(m_wsFirst) && bHasHeader(rwsPath)))
            return true;
        if (bLog())
            vLogMessage(0, "%s - %ls (%u Hz, %llu samples) is not a card of %ls (%u Hz, %llu samples), not joined\n",
                        "dwPrepareFile", rwsPath.c_str(), oFormat.dwRate, static_cast<unsigned long long>(qwSamples),
                        m_wsFirst.c_str(), oFirst.dwRate, static_cast<unsigned long long>(qwFirstSamples));
        return false;
    };

    // The other cards' files beside P.
    for (const std::wstring& rwsPath : oFindCardFiles()) {
        // Reaching the limit of cards ends the search without an error; the cards collected up to
        // here are used.
        if (m_oCards.size() >= kMaxCards)
            break;
        uint64_t qwHandle = 0;
        // Write access is tried first, and only the write-protected error leads to a second try
        // for reading alone.
        dwErr = dwFileOpen(rwsPath.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwHandle);
        if (dwErr == QVXE_ERR_WRITE_PROTECTED)
            dwErr = dwFileOpen(rwsPath.c_str(), QVXE_FOPEN_READ, &qwHandle);
        if (dwErr)
            break;  // the cards found so far make the set
        if (!bJoins(qwHandle, rwsPath)) {
            // The handle is not in the part's row yet, so nothing else knows of it and it is
            // closed here.
            dwFileClose(qwHandle);
            break;
        }
        // The index is taken before the tables grow. The handle is stored in the row before
        // dwAddCard runs, so a format error below returns without closing it here.
        const uint32_t k = static_cast<uint32_t>(m_oCards.size());
        m_oCards.emplace_back();
        m_oPartData[0].emplace_back();
        QVXEFilePart& roRow = m_oDataParts[0];
        roRow.vResize(k + 1);
        roRow.vSetHandle(k, qwHandle);
        roRow.vSetOpen(k, true);
        roRow.vSetName(k, rwsPath);
        if ((dwErr = dwAddCard(qwHandle, rwsPath)) != 0) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
            return dwErr;
        }
    }
    const uint32_t dwCards = static_cast<uint32_t>(m_oCards.size());
    // 0 in m_oRawFormats means that the layout is derived from the channels; 0 in m_oSampleShift
    // means that samples stay as they are read.
    m_oRawFormats.assign(dwCards, 0);
    m_oSampleShift.assign(dwCards, 0);
    dwErr = QVXEFileOnDisk::dwPrepareFile(false, &oInfo, dwCards);
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
    return dwErr;
}

// ---- text headers ----

uint32_t QVXEFileWave::dwReadHeaderFile(const std::wstring& rwsData, ST_QVXE_CHINFO* poRecord, uint32_t dwChannel,
                                        uint32_t dwCard, bool bApplyFileKeys)
{
    // Writes defaults into the record first and puts the header's values over them. Resolution,
    // Samplerate and the length must be set by the caller, as the defaults are computed from them.
    // When the header cannot be read the defaults are already in place, which
    // dwPrepareChannelsReading uses for files without one.
    if (!poRecord)
        return QVXE_ERR_INVALID_REQUEST;
    ST_QVXE_CHINFO& q = *poRecord;
    // A card not in the table yet is judged by the record's resolution, where 1 means digital.
    const bool bAnalog = dwCard < m_oCards.size() ? m_oCards[dwCard].dwNumA > 0 : q.Resolution != 1;
    // The count over the set only decides whether the default names get two digits, so that
    // channel 3 is "AI-Ch03" in a set of ten or more; the count of the card goes to the header
    // reader.
    const uint32_t dwSetCount = bAnalog ? m_poFileInfo->NumAChannels : m_poFileInfo->NumDChannels;
    const uint32_t dwCardCount = dwCard < m_oCards.size() ? (bAnalog ? m_oCards[dwCard].dwNumA : m_oCards[dwCard].dwNumD) : 1;
    // Defaults: what a WAVE file from elsewhere is taken to hold.
    vSetWideText(q.Name, 32,
                 wsPrint(bAnalog ? (dwSetCount > 9 ? L"AI-Ch%02u" : L"AI-Ch%u") : (dwSetCount > 9 ? L"DI-Ch%02u" : L"DI-Ch%u"),
                         dwChannel)
                     .c_str());
    // The integer ranges are thousandths of the unit: 1000 becomes a MaxRange of 1.0 V below.
    q.OrigMaxRange = bAnalog ? 1000 : 3000;
    q.OrigMinRange = bAnalog ? -1000 : 0;
    const uint32_t r = q.Resolution;
    // The largest positive value of a signed sample: 12 bits give 2047, 16 bits give 32767. A
    // width of 0 is caught first because the shift count would wrap, and 32 bits or more are held
    // at the 31-bit maximum.
    q.MaxADCValue = !bAnalog ? 1 : r == 0 ? 0 : r >= 32 ? 0x7FFFFFFFu : static_cast<uint32_t>((1ull << (r - 1)) - 1);
    vSetWideText(q.XUnit, 5, L"s");
    vSetWideText(q.YUnit, 5, L"V");
    vSetWideText(q.Description, 512, L"");
    q.MaxRange = q.OrigMaxRange / 1000.0;
    q.MinRange = q.OrigMinRange / 1000.0;
    q.UserOffset = 0;
    // Without a header the whole recording counts as lying behind the trigger, which is put at
    // sample 0.
    q.PostH = q.LenH;
    q.PostL = q.LenL;
    q.SegmentH = 0;
    q.SegmentL = 4096;
    q.TrigPosH = q.TrigPosL = 0;
    q.OffsetH = q.OffsetL = 0;
    q.Flags = 0;
    q.ABADivider = 16;
    q.SlowABALenH = q.SlowABALenL = 0;
    q.TSRefClock = 1000000;
    q.OversamplingFactor = 1;
    q.TSSamplerate = q.Samplerate;

    QVXEHeaderReader oHeader(kHeaderSectionKeys);
    uint32_t dwErr = oHeader.dwRead(sGetHeaderFileName(rwsData), dwCardCount);
    if (dwErr)
        return dwErr;
    if (oHeader.dwFileU32(L"FileType") != 17)
        return QVXE_ERR_HEADER_FILE_INVALID;
    // These values belong to the file or the set and not to one channel. For later split parts the
    // flag is false, so checking their headers changes no member.
    if (bApplyFileKeys) {
        uint32_t dw = 0;
        // Only what the header knows better than the opening: a split set.
        if (oHeader.bFileU32(L"FileFlags", &dw) && (dw & QVXE_FILEFLAG_SPLIT))
            vOrFileFlags(QVXE_FILEFLAG_SPLIT);
        if (oHeader.bFileU32(L"TSSize", &dw) && (dw == 8 || dw == 16))
            m_dwTsSize = dw;
        // The layout is stored unchecked, since the channels do not exist yet;
        // dwPrepareChannelsReading compares it with the frames later and resets it to 0 when it
        // does not fit.
        if (oHeader.bFileU32(L"RawDataFormat", &dw) && dwCard < m_oRawFormats.size())
            m_oRawFormats[dwCard] = dw;
        // One value serves all cards, and it decides the channel order in dwDerivedRawFormat.
        oHeader.bFileU32(L"ChannelSorting", &m_dwChannelSorting);
    }
    const std::pair<const wchar_t*, uint32_t*> aoWords[] = {
        {L"PostH", &q.PostH},
        {L"PostL", &q.PostL},
        {L"OffsetH", &q.OffsetH},
        {L"OffsetL", &q.OffsetL},
        {L"TrigPosH", &q.TrigPosH},
        {L"TrigPosL", &q.TrigPosL},
        {L"TrigDelayH", &q.TrigDelayH},
        {L"TrigDelayL", &q.TrigDelayL},
        {L"SegmentH", &q.SegmentH},
        {L"SegmentL", &q.SegmentL},
        {L"Flags", &q.Flags},
        {L"MaxADCValue", &q.MaxADCValue},
        {L"TSRefClock", &q.TSRefClock},
        {L"OversamplingFactor", &q.OversamplingFactor},
        {L"GateLengthAlignment", &q.GateLengthAlignment}};
    for (const auto& roItem : aoWords)
        oHeader.bFileU32(roItem.first, roItem.second);
    oHeader.bFileU64(L"TSSamplerate", &q.TSSamplerate);
    // The samples come from the file: no header makes more of them.
    const uint64_t qwLen = qwJoinHL(q.LenH, q.LenL);
    if (qwJoinHL(q.PostH, q.PostL) > qwLen)
        vSet64(q.PostH, q.PostL, qwLen);

    // Headers without a version hold one section for all channels.
    uint32_t s = dwChannel;
    // The name and section index have to be settled before vApplySectionKeys, which reads section
    // s: channel 3 is named "Wave_3" but takes its values from section 0.
    if (!oHeader.pwsFile(L"HeaderFileVersion")) {
        vSetWideText(q.Name, 32, wsPrint(L"Wave_%u", dwChannel).c_str());
        s = 0;
    }
    vApplySectionKeys(oHeader, s, q);
    return 0;
}

// ---- channel records ----

uint32_t QVXEFileWave::dwPrepareChannelsReading(uint32_t dwCard, uint32_t a, uint32_t b)
{
    // A card is prepared with a analog or b digital channels; when a is not 0 the records are
    // analog. The table grows even when the set is already prepared, ahead of the early return.
    if (dwCard >= m_oRawFormats.size() && dwCard < kMaxCards)
        m_oRawFormats.resize(dwCard + 1, 0);
    // Returning here also keeps DataSize from being counted a second time.
    if (bIsPrepared())
        return 0;
    uint32_t dwErr = 0;
    if (dwCard >= m_oCards.size() || dwCard >= m_oDataParts[0].dwGetCards() || (a == 0 && b == 0))
        dwErr = QVXE_ERR_CHANNEL_COUNT;
    WaveFormat oFormat;
    uint64_t n = 0;
    if (!dwErr)
        dwErr = dwReadWaveFormat(m_oDataParts[0].qwHandle(dwCard), &oFormat);
    if (!dwErr)
        dwErr = dwCheckFormat(oFormat, &n);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
        return dwErr;
    }
    const std::wstring wsName = m_oDataParts[0].wsName(dwCard);
    // A sample of fewer bits than its container is left-justified in it (12
    // bits of 16 read as 2047 << 4): such samples are shifted down to their
    // own resolution. The engine's own files keep theirs right-justified
    // and have a text header; the engine never writes extensible files.
    uint32_t dwResolution = oFormat.wBits;
    if (a && dwCard < m_oSampleShift.size()) {
        // An extensible format states container and valid bits separately; otherwise the container
        // follows from the bytes of a sample. With 12 valid bits in a 16-bit container the
        // resolution becomes 12 and the shift 4, which dwReadRawBlock applies to each block.
        const uint32_t dwContainer = oFormat.bExtensible ? oFormat.wBits : dwSampleBytes(oFormat.wBits) * 8;
        uint64_t qwHeader = 0;
        const bool bOwnFile = !oFormat.bExtensible &&
                              dwFileOpen(sGetHeaderFileName(wsName).c_str(), QVXE_FOPEN_READ, &qwHeader) == 0;
        if (bOwnFile)
            dwFileClose(qwHeader);
        // Only 16 and 32 bits are considered, the two widths vShiftSamples can handle.
        if (!bOwnFile && (dwContainer == 16 || dwContainer == 32) && oFormat.wValidBits < dwContainer) {
            dwResolution = oFormat.wValidBits;
            m_oSampleShift[dwCard] = dwContainer - oFormat.wValidBits;
        }
    }
    // The checks above rule out a and b both being 0, so there is at least one record and oRecs[0]
    // may be used below.
    std::vector<ST_QVXE_CHINFO> oRecs(a ? a : b);
    std::memset(oRecs.data(), 0, oRecs.size() * sizeof(ST_QVXE_CHINFO));
    bool bAsked = false;
    for (uint32_t j = 0; j < oRecs.size(); ++j) {
        ST_QVXE_CHINFO& roRec = oRecs[j];
        // These fields are the input from which dwReadHeaderFile works out its defaults, so they
        // are set before the call.
        roRec.CardIdx = dwCard;
        roRec.Resolution = a ? dwResolution : 1;
        roRec.Samplerate = oFormat.dwRate;
        vSet64(roRec.LenH, roRec.LenL, n);
        dwErr = dwReadHeaderFile(wsName, &roRec, j, dwCard, true);
        // Only a missing header is forgiven; an invalid one, or one of another file type, ends the
        // preparation.
        if (dwErr == QVXE_ERR_FILE_NOT_FOUND) {
            dwErr = 0;
            if (!m_pfnImportCallback)
                continue;  // the defaults stay
            // bAsked is local to this call, so the next card asks again, while the further
            // channels of this card reuse the answer kept in m_oImportParam.
            if (!bAsked) {
                // Once per card: the range and the channel order.
                ST_QVXE_IMPORTPARAM& r = m_oImportParam;
                r.FileName = m_wsFirst.c_str();
                r.EntryMask = 0x2100;
                r.Max = roRec.OrigMaxRange;
                r.Min = roRec.OrigMinRange;
                // The order the frames are read in unless the user picks
                // another: plain ("linear") order, which the choice then
                // shows instead of opening without a selection.
                r.ChannelSorting = m_dwChannelSorting == 1 ? 1 : 2;
                if (!bAskImportParams(reinterpret_cast<void*>(m_pfnImportCallback), &r)) {
                    if (bLog())
                        vLogMessage(0, "%s - header file not found and callback error\n", "dwPrepareChannels");
                    return QVXE_ERR_OPEN_ABORTED;
                }
                // A value of 1 makes dwDerivedRawFormat use the card's order; any other value
                // means plain order.
                m_dwChannelSorting = r.ChannelSorting;
                bAsked = true;
            }
            // The answer replaces the default range of each channel without a header; 500 in the
            // integer field is 0.5 in the floating one.
            roRec.OrigMaxRange = m_oImportParam.Max;
            roRec.OrigMinRange = m_oImportParam.Min;
            roRec.MaxRange = m_oImportParam.Max / 1000.0;
            roRec.MinRange = m_oImportParam.Min / 1000.0;
        }
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
            return dwErr;
        }
    }
    // A part opened on its own starts where its header says.
    dwErr = dwSetOpenedPartStart(dwCard, qwJoinHL(oRecs[0].OffsetH, oRecs[0].OffsetL));
    if (dwErr)
        return dwErr;
    // Only one of the two record pointers is set, matching the kind of the card. The channels must
    // exist before qwFrameBytes is asked for the frame size below.
    dwErr = dwPrepareCardChannels(dwCard, a, a ? oRecs.data() : nullptr, b, a ? nullptr : oRecs.data(), false);
    if (dwErr)
        return dwErr;
    // A layout from the header is used only when it fits the card's frames.
    uint32_t& rdwRaw = m_oRawFormats[dwCard];
    if (rdwRaw) {
        // The layout is tried on 64 frames and must yield exactly 64 lines. Two 16-bit channels
        // have frames of 4 bytes, so 256 bytes are described; a layout with wider samples comes
        // out with fewer lines and is dropped. Digital cards need exactly the code that
        // dwDigitalCode gives.
        QVXERawLayout oLayout;
        const uint64_t e = qwFrameBytes(dwCard, nullptr, nullptr);
        const bool bFits =
            dwRawKind(rdwRaw) == QVXE_BLOCKKIND_DATA && dwRawChannels(rdwRaw) == ((a ? a : b) & 0xFF) &&
            (a ? dwRawCode(rdwRaw) >= QVXE_RAWCODE_A8 && dwDescribeRawLayout(rdwRaw, e * 64, oLayout) == 0 &&
                     oLayout.qwLines == 64
               : dwRawCode(rdwRaw) == dwDigitalCode(b));
        if (!bFits) {
            if (bLog())
                vLogMessage(0, "%s - RawDataFormat 0x%x does not fit the channels, derived instead\n",
                            "dwPrepareChannels", rdwRaw);
            rdwRaw = 0;
        }
    }
    // The write position serves as the card's length so far; dwOpenNextSplitFile places the next
    // part behind it.
    vSetWritePosition(dwCard, 0, n);
    m_poFileInfo->DataSize += oFormat.qwDataBytes;
    // The set is marked complete with the card of the highest index, so that one has to be
    // prepared last.
    if (dwCard + 1 == dwGetNumCards())
        vSetComplete(true);
    return dwPrepareSideFiles(dwCard, a, b);
}

// ---- split parts ----

uint32_t QVXEFileWave::dwOpenNextSplitFile()
{
    // Adds the next numbered part for all cards or for none. Everything is gathered in local
    // tables first, so a return on an error leaves the set as it was.
    if (!bReading() || m_oDataParts.empty() || m_oCards.empty())
        return QVXE_ERR_NOT_IMPLEMENTED;
    const uint32_t dwCards = static_cast<uint32_t>(m_oCards.size());
    // The number of parts present is also the number of the next one, and its name is formed from
    // the name in part 0.
    const uint32_t P0 = static_cast<uint32_t>(m_oDataParts.size());
    QVXEFilePart oRow;
    oRow.vResize(dwCards);
    std::vector<PartData> oData(dwCards);
    std::vector<uint64_t> oSamples(dwCards);
    for (uint32_t k = 0; k < dwCards; ++k) {
        std::wstring wsName;
        uint32_t dwErr = dwNextSplitFileName(m_oDataParts[0].wsName(k), P0, wsName);
        if (dwErr)
            return dwErr;
        uint64_t qwHandle = 0;
        dwErr = dwFileOpen(wsName.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwHandle);
        if (dwErr == QVXE_ERR_WRITE_PROTECTED)
            dwErr = dwFileOpen(wsName.c_str(), QVXE_FOPEN_READ, &qwHandle);
        if (dwErr)
            return dwErr;
        WaveFormat oFormat;
        uint64_t n = 0;
        dwErr = dwReadWaveFormat(qwHandle, &oFormat);
        // The file is open only for this check; the new row receives the name and no handle.
        dwFileClose(qwHandle);
        if (!dwErr)
            dwErr = dwCheckFormat(oFormat, &n);
        // A part continues its card: the same channels, the same samples.
        const bool bDigital = m_oCards[k].dwNumA == 0;
        if (!dwErr && (oFormat.wChannels != (bDigital ? m_oCards[k].dwNumD : m_oCards[k].dwNumA) ||
                       (oFormat.wBits == 1) != bDigital ||
                       qwFrameBytes(k, nullptr, nullptr) !=
                           (bDigital ? (dwPackedPerByte(oFormat.wChannels) ? 1 : dwDigitalFrameBytes(oFormat.wChannels))
                                     : uint64_t(oFormat.wChannels) * dwSampleBytes(oFormat.wBits))))
            dwErr = QVXE_ERR_DATA_FORMAT;
        if (!dwErr) {
            // The record is thrown away; only whether the header is there and valid matters. A
            // part without a text header is refused here, unlike the first file of a set.
            ST_QVXE_CHINFO oScratch;
            std::memset(&oScratch, 0, sizeof(oScratch));
            oScratch.Resolution = oFormat.wBits;
            dwErr = dwReadHeaderFile(wsName, &oScratch, 0, k, false);
        }
        if (dwErr)
            return dwErr;
        oRow.vSetName(k, wsName);
        oRow.vSetOpen(k, true);
        oData[k] = PartData{oFormat.qwDataStart, oFormat.qwDataBytes};
        oSamples[k] = n;
    }
    // Every card's part is there: the part joins the set.
    for (uint32_t k = 0; k < dwCards; ++k) {
        // The length is read before it is raised, as it marks where the new part begins. After a
        // part of 1000 samples starting at 0, one of 500 gets first sample 1000, and the position
        // moves to 1500.
        const uint64_t qwLen = qwGetWritePosition(k, 0);
        oRow.vSetFirstSample(k, m_oDataParts[0].qwFirstSample(k) + qwLen);
        vSetWritePosition(k, 0, qwLen + oSamples[k]);
        m_poFileInfo->DataSize += oData[k].qwBytes;
    }
    m_oDataParts.push_back(std::move(oRow));
    m_oPartData.push_back(std::move(oData));
    return 0;
}

// ---- raw blocks ----

uint32_t QVXEFileWave::dwReadRawBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                      QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample, bool* pbDeleteAfterUse)
{
    // A block passes through four steps: finding its place in the parts, taking a buffer, reading
    // the bytes, and labelling them with layout and position before it is handed over.
    if (!bStartBlockRead(dwCard, poRequest, ppoBlock, pbDeleteAfterUse))
        return QVXE_ERR_INVALID_REQUEST;
    BlockRead oRead;
    if (const uint32_t dwBegin = dwBeginBlockRead(dwCard, poRequest, true, &oRead))
        return dwBegin;
    const bool bSlow = oRead.bSlow;
    const uint64_t e = oRead.qwFrame;
    QVXEBlockRawBase* poBlock = nullptr;
    bool bPrivate = false;
    uint64_t qwBlockStart = 0, qwBytes = 0, qwSamples = 0;
    // Positions are reported relative to the first sample of part 0, which need not be 0 when a
    // later part was opened on its own. Slow data has no such base.
    const uint64_t qwBase = bSlow ? 0 : m_oDataParts[0].qwFirstSample(dwCard);
    {
        // The lock covers the lookup, the taking of a buffer and the read, so the handle found is
        // still the one that is read from. The work on the samples happens after its release.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        ReadPlace oPlace;
        const uint32_t dwPlace =
            dwFindReadPlace(dwCard, bSlow, oRead.qwPos, oRead.qwTotal, oRead.qwBlockLen, &oPlace);
        if (dwPlace)
            return dwPlace;
        const uint64_t qwHandle = oPlace.qwHandle;
        // The samples of the file: behind the slow file's header, or the
        // part's "data" chunk.
        uint64_t qwStart = 0, qwEnd = 0;
        if (bSlow) {
            qwStart = dwCard < m_oSlowDataStart.size() ? m_oSlowDataStart[dwCard] : kHeaderBytes;
            // No end is known for the slow file, so the limit is the largest value and a short
            // read is what reports the end.
            qwEnd = ~uint64_t(0);
        } else {
            const PartData& roData = m_oPartData[oPlace.dwRow][dwCard];
            qwStart = roData.qwStart;
            qwEnd = roData.qwStart + roData.qwBytes;
        }
        const uint64_t j = oPlace.qwBlock;
        qwBlockStart = oPlace.qwBlockStart;
        qwSamples = oPlace.qwSamples;
        qwBytes = oRead.qwBytesOf(qwSamples);
        // With samples starting at byte 44 and blocks of 1000 bytes, block 2 starts at 2044. The
        // test below also catches a sum that wraps around 64 bits.
        const uint64_t qwOffset = qwStart + oRead.qwBlockBytes * j;
        // Nothing beyond the samples the file declares is read.
        if (qwOffset + qwBytes > qwEnd || qwOffset + qwBytes < qwOffset)
            return QVXE_ERR_END_OF_FILE;
        const uint32_t dwTake = dwTakeReadBlock(oRead.poCache, qwBytes, static_cast<uint32_t>(e), &poBlock, &bPrivate);
        if (dwTake)
            return dwTake;
        uint64_t qwDone = 0;
        uint32_t dwErr = dwReadAt(qwHandle, poBlock->pbData(), qwBytes, qwOffset, &qwDone);
        // Fewer bytes than asked for count as the end of the file, so a partly filled block is
        // never handed out.
        if (!dwErr && qwDone < qwBytes)
            dwErr = QVXE_ERR_END_OF_FILE;
        if (dwErr) {
            // The buffer was already taken, so it has to be given up on this path before
            // returning.
            vDropReadBlock(oRead.poCache, poBlock, bPrivate);
            return dwErr;
        }
    }
    const uint32_t dwShift = !bSlow && dwCard < m_oSampleShift.size() ? m_oSampleShift[dwCard] : 0;
    // Frame size divided by channels gives the bytes per sample: 8 bytes for 4 channels are 2. A
    // shift is set only for cards with analog channels, so the divisor is not 0.
    if (dwShift)
        vShiftSamples(poBlock->pbData(), qwBytes, e / dwGetCardChannelCount(dwCard, 0), dwShift);
    uint32_t& rdwRaw = m_oRawFormats[dwCard];
    // A layout from the header that passed the check takes precedence over the derived one.
    uint32_t dwType = rdwRaw ? rdwRaw : dwDerivedRawFormat(dwCard, false);
    if (bSlow)
        dwType = (dwType & ~QVXE_BLOCKKIND_MASK) | QVXE_BLOCKKIND_ABA;
    poBlock->vSetHeader(dwType, static_cast<uint32_t>(lGetFileId()), dwCard, qwBlockStart - qwBase);
    // Packed bytes can hold more samples than the block has, so the count is capped: 2 bytes of 8
    // samples each make 16, but a block of 10 samples reports 10.
    poBlock->vSetSamples(oRead.dwPacked ? std::min<uint64_t>(qwBytes * oRead.dwPacked, qwSamples) : qwBytes / e);
    return dwHandOverReadBlock(poBlock, bPrivate, static_cast<uint32_t>(e), ppoBlock, pdwBytesPerSample,
                               pbDeleteAfterUse);
}
