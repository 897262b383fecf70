// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFilePureBinary: reading. Finding the set (header files or the import
// callback, the other cards' files, the numbered parts), building the
// channel records and serving raw blocks.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <exception>
#include <mutex>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_bin.h"
#include "qvxe_fileset_header.h"
#include "qvxe_pathname.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Goes into the BlockLen of the file info that dwPrepareReading builds, whether the set is
// described by a header or by the import callback.
constexpr uint32_t kReadBlockLen = 524288;
constexpr uint32_t kFlagReadMark = 0x40;  // ignored by the OS layer
constexpr uint64_t kSector = 512;

// The format must take exactly one unsigned value. The buffer holds 31 characters plus the
// terminator; the longest text made here, "unknown-DI-" with a ten-digit number, needs 21.
std::wstring wsPrint(const wchar_t* pwszFormat, uint32_t dwValue)
{
    wchar_t awc[32];
    std::swprintf(awc, 32, pwszFormat, dwValue);
    return awc;
}

// Bytes per channel of the analog sample codes, 0 for others.
uint32_t dwCodeBytes(uint32_t dwCode)
{
    // The check of a header's RawDataFormat multiplies this width by the channel count and
    // compares it with the frame size. A code that yields 0 can therefore not match an analog
    // card, whose frame has at least one byte.
    switch (dwCode) {
    case QVXE_RAWCODE_A7:
    case QVXE_RAWCODE_A8: return 1;
    case QVXE_RAWCODE_A12:
    case QVXE_RAWCODE_A13:
    case QVXE_RAWCODE_A14:
    case QVXE_RAWCODE_A15:
    case QVXE_RAWCODE_A16: return 2;
    case QVXE_RAWCODE_INT32: return 4;
    case QVXE_RAWCODE_DOUBLE: return 8;
    default: return 0;
    }
}

}  // namespace

// ---- layout of a card's stream ----

namespace {

// S is the size in bytes of one frame, that is one sample of the card's channels together.
// dwPacked is non-zero when several samples share a byte; S is then ignored and the result rounds
// up: 10 samples at 8 per byte take (10 + 7) / 8 = 2 bytes, while 10 samples with S = 4 take 40.
uint64_t qwStreamBytes(uint64_t qwSamples, uint64_t S, uint32_t dwPacked)
{
    return dwPacked ? (qwSamples + dwPacked - 1) / dwPacked : qwSamples * S;
}

}  // namespace

// Builds the tag a raw block carries when the header gave none or gave one that does not fit.
// Block kind, channel order, channel count and sample code occupy separate bit fields and are
// OR-ed together. The analog code comes from the card's first analog channel, so its resolution
// stands for the card.
uint32_t QVXEFilePureBinary::dwDerivedRawFormat(uint32_t dwCard, bool bSlow) const
{
    const uint32_t a = dwGetCardChannelCount(dwCard, 0);
    const uint32_t d = dwGetCardChannelCount(dwCard, 1);
    uint32_t dwType = bSlow ? QVXE_BLOCKKIND_ABA : QVXE_BLOCKKIND_DATA;
    // Sorting 0 leaves the choice to the channel count: one or two analog channels are tagged
    // plain, three or more are tagged as card order. A value above 2 sets neither flag.
    switch (m_dwChannelSorting) {
    case 1: dwType |= QVXE_RAW_CARDORDER; break;
    case 2: dwType |= QVXE_RAW_PLAIN; break;
    case 0: dwType |= a > 2 ? QVXE_RAW_CARDORDER : QVXE_RAW_PLAIN; break;
    default: break;
    }
    if (a > 0) {
        const uint32_t dwFirst = dwFirstChannelIdx(dwCard, 0);
        // A first index outside the channel list gives resolution 0, which ends in the 16-bit
        // default below instead of reading past the vector.
        const uint32_t r = dwFirst < m_oAChannels.size() ? m_oAChannels[dwFirst].Resolution : 0;
        uint32_t dwCode;
        switch (r) {
        case 7: dwCode = QVXE_RAWCODE_A7; break;
        case 8: dwCode = QVXE_RAWCODE_A8; break;
        case 12: dwCode = QVXE_RAWCODE_A12; break;
        case 13: dwCode = QVXE_RAWCODE_A13; break;
        case 14: dwCode = QVXE_RAWCODE_A14; break;
        case 15: dwCode = QVXE_RAWCODE_A15; break;
        // These resolutions share the 32-bit integer code, since a sample of theirs is held in
        // four bytes in that format.
        case 18:
        case 27:
        case 32: dwCode = QVXE_RAWCODE_INT32; break;
        case 64: dwCode = QVXE_RAWCODE_DOUBLE; break;
        default: dwCode = QVXE_RAWCODE_A16; break;
        }
        // The count field is eight bits wide, so 256 analog channels are stored as 0. The tag
        // check in dwPrepareChannelsReading masks its own count the same way before it compares.
        dwType |= ((a & 0xFF) << QVXE_RAW_CHANNELS_SHIFT) | dwCode;
        if (m_dwDataEncoding == 2)
            dwType |= QVXE_RAW_OFFSETBINARY;
        // Three digital channels beside analog ones have tags of their own, and which one applies
        // depends on whether there are exactly two analog channels. Other non-zero digital counts
        // share one flag.
        if (d == 3)
            dwType |= a == 2 ? QVXE_RAW_DIG3_BIT1415 : QVXE_RAW_DIG3;
        else if (d > 0)
            dwType |= QVXE_RAW_DIGINANALOG;
        return dwType;
    }
    // Reached only without analog channels. A digital count that has no case here, such as 3,
    // leaves the code at 0 and is told apart by the channel count alone.
    uint32_t dwCode = 0;
    switch (d) {
    case 1: dwCode = QVXE_RAWCODE_DIG1; break;
    case 2: dwCode = QVXE_RAWCODE_DIG2; break;
    case 4: dwCode = QVXE_RAWCODE_DIG4; break;
    case 8: dwCode = QVXE_RAWCODE_DIG8; break;
    case 16: dwCode = QVXE_RAWCODE_DIG16; break;
    case 32: dwCode = QVXE_RAWCODE_DIG32; break;
    case 64: dwCode = QVXE_RAWCODE_DIG64; break;
    default: break;
    }
    return dwType | ((d & 0xFF) << QVXE_RAW_CHANNELS_SHIFT) | dwCode;
}

// ---- header files ----

uint64_t QVXEFilePureBinary::qwDefaultLength(const ST_QVXE_FILEINFO& roInfo, uint32_t dwResolution) const
{
    // The size of the data file the header describes (kept in the reader's
    // scratch field) spread over the header's channels.
    const uint64_t qwSize = m_qwHeaderDataSize;
    // Resolution is rounded up to whole bytes: two 14-bit channels take 2 * ((14 + 7) / 8) = 4
    // bytes per sample, so a 4096-byte file gives 1024 samples. Resolution 0 makes the divisor 0
    // and yields length 0 instead of a division by zero.
    if (roInfo.NumAChannels) {
        const uint64_t qwDiv = uint64_t(roInfo.NumAChannels) * ((uint64_t(dwResolution) + 7) / 8);
        return qwDiv ? qwSize / qwDiv : 0;
    }
    const uint32_t d = roInfo.NumDChannels;
    // Below eight channels several samples share a byte. Three channels are counted like four, two
    // samples per byte.
    switch (d) {
    case 1: return qwSize * 8;
    case 2: return qwSize * 4;
    case 3:
    case 4: return qwSize * 2;
    default: break;
    }
    // From eight channels up a sample takes d / 8 bytes, so 16 channels halve the byte count.
    // Counts of 0 and 5 to 7 give length 0.
    return d >= 8 ? qwSize / (d / 8) : 0;
}

// Works in one of two modes. With poInfo it reads the set's counts and dates and returns;
// otherwise, with poChannel, it fills one channel record from defaults, file-wide keys and the
// keys of section dwSection, in that order. Before a channel call, m_qwHeaderDataSize must hold
// the size of the data file and m_dwHeaderCard the card whose raw tag may be stored.
uint32_t QVXEFilePureBinary::dwReadHeaderFile(const std::wstring& rwsData, ST_QVXE_FILEINFO* poInfo,
                                              ST_QVXE_CHINFO* poChannel, uint32_t dwSection)
{
    // The reader is told how many channel sections to expect: the analog count, or the digital
    // count for a set without analog channels. A call without a channel record needs no sections
    // and asks for 0.
    uint32_t n = m_poFileInfo->NumAChannels ? m_poFileInfo->NumAChannels : m_poFileInfo->NumDChannels;
    if (!poChannel)
        n = 0;
    QVXEHeaderReader oHeader(kHeaderSectionKeys);
    uint32_t dwErr = oHeader.dwRead(sGetHeaderFileName(rwsData), n);
    if (dwErr)
        return dwErr;
    // A header with no FileType key gets another error than one with the wrong type.
    // dwPrepareReading passes both on to its caller; just the wrong type is logged there as a
    // header fault.
    if (!oHeader.pwsFile(L"FileType")) {
        if (lGetDebugLevel() <= 4)
            vLogMessage(0, "%s - %u\n", "dwReadHeaderFile", static_cast<uint32_t>(oHeader.nFileKeys()));
        return QVXE_ERR_FILE_HAS_DATA;
    }
    if (oHeader.dwFileU32(L"FileType") != 16)
        return QVXE_ERR_HEADER_FILE_INVALID;

    if (poInfo) {
        oHeader.bFileU32(L"NumAChannels", &poInfo->NumAChannels);
        oHeader.bFileU32(L"NumDChannels", &poInfo->NumDChannels);
        oHeader.bFileU32(L"FileFlags", &poInfo->FileFlags);
        oHeader.bFileU32(L"StoreDate", &poInfo->StoreDate);
        oHeader.bFileU32(L"StoreTime", &poInfo->StoreTime);
        // These three go into members of the object, not into poInfo, so reading another card's
        // header overwrites them. dwFindOtherCards saves and restores them for that reason.
        oHeader.bFileU32(L"TSSize", &m_dwTsSize);
        oHeader.bFileU32(L"DataEncoding", &m_dwDataEncoding);
        oHeader.bFileU32(L"ChannelSorting", &m_dwChannelSorting);
        return 0;
    }
    if (!poChannel)
        return 0;

    // Defaults first: every key present overrides them.
    ST_QVXE_CHINFO& q = *poChannel;
    // m_poFileInfo covers the whole set, while the default length must be worked out from the
    // channels in this one data file. The copy takes the header's own counts and leaves the shared
    // record untouched.
    ST_QVXE_FILEINFO oOwn = *m_poFileInfo;
    oHeader.bFileU32(L"NumAChannels", &oOwn.NumAChannels);
    oHeader.bFileU32(L"NumDChannels", &oOwn.NumDChannels);
    const uint32_t r = oHeader.dwFileU32(L"Resolution");
    const uint64_t qwLen = qwDefaultLength(oOwn, r);
    vSetWideText(q.Name, 32, wsPrint(L"Bin_%u", dwSection).c_str());
    vSetWideText(q.XUnit, 5, L"s");
    vSetWideText(q.YUnit, 5, L"V");
    vSetWideText(q.Description, 512, L"");
    q.Resolution = r;
    q.OrigMaxRange = 1000;
    q.OrigMinRange = -1000;
    q.MaxRange = 1.0;
    q.MinRange = -1.0;
    q.UserOffset = 0;
    // With no length keys the channel is taken to fill its data file, with the trigger in the
    // middle: 1000 samples give Post 500 and TrigPos 500.
    vSet64(q.LenH, q.LenL, qwLen);
    vSet64(q.PostH, q.PostL, qwLen / 2);
    vSet64(q.TrigPosH, q.TrigPosL, qwLen / 2);
    q.SegmentH = 0;
    q.SegmentL = 4096;
    q.Samplerate = 1000000;
    q.TSSamplerate = 1000000;
    q.TSRefClock = 1000000;
    q.OffsetH = q.OffsetL = 0;
    q.Flags = 0;
    q.SlowABALenH = q.SlowABALenL = 0;
    q.GateLengthAlignment = 0;
    q.ABADivider = 16;
    // The largest positive value of a signed sample: 16 bits give 32767, 8 bits give 127.
    // Resolutions 0 and above 32 are handled apart, because the shift by r - 1 would be out of
    // range for 0 and the result would not fit 32 bits for large values.
    q.MaxADCValue = r == 0 ? 0x7FFFFFFFu : r > 32 ? 0xFFFFFFFFu : (uint32_t)((1ull << (r - 1)) - 1);
    q.OversamplingFactor = 1;

    const std::pair<const wchar_t*, uint32_t*> aoWords[] = {
        {L"LenH", &q.LenH},
        {L"LenL", &q.LenL},
        {L"PostH", &q.PostH},
        {L"PostL", &q.PostL},
        {L"SegmentH", &q.SegmentH},
        {L"SegmentL", &q.SegmentL},
        {L"Resolution", &q.Resolution},
        {L"TrigPosH", &q.TrigPosH},
        {L"TrigPosL", &q.TrigPosL},
        {L"TrigDelayH", &q.TrigDelayH},
        {L"TrigDelayL", &q.TrigDelayL},
        {L"OffsetH", &q.OffsetH},
        {L"OffsetL", &q.OffsetL},
        {L"Flags", &q.Flags},
        {L"ABADivider", &q.ABADivider},
        {L"SlowABALenH", &q.SlowABALenH},
        {L"SlowABALenL", &q.SlowABALenL},
        {L"MaxADCValue", &q.MaxADCValue},
        {L"TSRefClock", &q.TSRefClock},
        {L"OversamplingFactor", &q.OversamplingFactor},
        {L"Pretrigger", &q.Pretrigger},
        {L"GateLengthAlignment", &q.GateLengthAlignment}};
    // LenH and LenL, like the other pairs, are separate keys. A header that holds just one half is
    // combined with the default of the other half.
    for (const auto& roItem : aoWords)
        oHeader.bFileU32(roItem.first, roItem.second);
    oHeader.bFileU64(L"Samplerate", &q.Samplerate);
    oHeader.bFileU64(L"TSSamplerate", &q.TSSamplerate);
    uint32_t dwRaw = 0;
    // The index test is also how a caller keeps the tag from being stored: dwOpenNextSplitFile
    // sets m_dwHeaderCard to kMaxCards, which lies outside the list.
    if (oHeader.bFileU32(L"RawDataFormat", &dwRaw) && m_dwHeaderCard < m_oRawFormats.size())
        m_oRawFormats[m_dwHeaderCard] = dwRaw;

    // Headers without a version hold one section for all channels.
    if (!oHeader.pwsFile(L"HeaderFileVersion")) {
        vSetWideText(q.Name, 32, wsPrint(L"Bin_%u", dwSection).c_str());
        dwSection = 0;
    }
    // Runs after the defaults and the file-wide keys, so that what the channel's own section says
    // has the last word.
    vApplySectionKeys(oHeader, dwSection, q);
    return 0;
}

// ---- finding the set ----

uint32_t QVXEFilePureBinary::dwAskImportCallback()
{
    // One answer serves the whole set. dwPrepareReading and the channel loop both come here when a
    // header is missing, and later calls return at once with the record already filled.
    if (m_bImportAnswered)
        return 0;
    if (!m_pfnImportCallback) {
        if (bLog())
            vLogMessage(0, "%s - header file not found and no callback\n", "dwPrepareFile");
        return QVXE_ERR_HEADER_FILE_NOT_FOUND;
    }
    ST_QVXE_IMPORTPARAM& r = m_oImportParam;
    r.FileName = m_wsFirst.c_str();
    r.EntryMask = 0x173EF;
    if (r.Samplerate == 0)
        r.Samplerate = 1000000;
    // All ones means that no post-trigger length was given. vChannelFromImport recognises the
    // value and uses the full length instead, which tells it apart from a real length of 0.
    r.PostH = r.PostL = 0xFFFFFFFFu;
    r.Max = 1000;
    r.Min = -1000;
    r.ASCIIFFTUnit = 5;
    // Zero fields get a default before the callback runs, so it sees usable values and may replace
    // them.
    if (r.Coding == 0)
        r.Coding = 1;
    if (r.ChannelSorting == 0)
        r.ChannelSorting = 2;
    if (!m_pfnImportCallback(&r)) {
        if (bLog())
            vLogMessage(0, "%s - header file not found and callback error\n", "dwPrepareFile");
        return QVXE_ERR_OPEN_ABORTED;
    }
    // The callback was handed the whole record and may have changed the name, so it is set again.
    r.FileName = m_wsFirst.c_str();
    // FFT data gets a frequency axis from 0 to half the sample rate, 0 to 500000 for the default
    // rate of 1000000, and its values are taken as 64-bit.
    if (r.NumFFTChannels != 0) {
        r.XStart = 0;
        r.XEnd = static_cast<double>(r.Samplerate / 2);
        r.Resolution = 64;
    }
    // Takes the place of the DataEncoding and ChannelSorting keys a header would have supplied.
    // dwDerivedRawFormat reads both members later.
    m_dwDataEncoding = r.Coding;
    m_dwChannelSorting = r.ChannelSorting;
    m_bImportAnswered = true;
    return 0;
}

// Needs card 0's data file already open in the first part row, since its size is taken from that
// handle. The header, or the callback if there is none, gives card 0's channel counts; the other
// cards are then added, and the base class is prepared with the totals.
uint32_t QVXEFilePureBinary::dwPrepareReading()
{
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.BlockLen = kReadBlockLen;
    uint32_t dwErr = dwReadHeaderFile(m_wsFirst, &oInfo, nullptr, 0);
    if (dwErr == QVXE_ERR_FILE_NOT_FOUND) {
        dwErr = dwAskImportCallback();
        if (dwErr)
            return dwErr;
        // FFT channels are counted as analog from here on, so they pass through the analog loop of
        // dwPrepareChannelsReading.
        oInfo.NumAChannels = m_oImportParam.NumAChannels + m_oImportParam.NumFFTChannels;
        oInfo.NumDChannels = m_oImportParam.NumDChannels;
        uint64_t qwSize = 0;  // the record is packed: no pointer into it
        dwErr = dwFileGetSize(m_oDataParts[0].qwHandle(0), &qwSize);
        if (dwErr)
            return dwErr;
        oInfo.DataSize = qwSize;
    } else if (dwErr == QVXE_ERR_HEADER_FILE_INVALID) {
        if (bLog())
            vLogMessage(0, "%s - wrong or missing file type in header file\n", "dwPrepareFile");
        return dwErr;
    } else if (dwErr) {
        return dwErr;
    }
    // The counts come from a file: the channel masks cover 256 analog and
    // 1024 digital channels.
    if (oInfo.NumAChannels > kMaxAnalog || oInfo.NumDChannels > kMaxDigital)
        return QVXE_ERR_CHANNEL_COUNT;
    m_oCards.assign(1, CardState());
    m_oCards[0].wsName = m_wsFirst;
    m_oCards[0].dwNumA = oInfo.NumAChannels;
    m_oCards[0].dwNumD = oInfo.NumDChannels;
    // Starts the set again with one part row and one card in it. dwFindOtherCards widens this row
    // by one column per card, and dwOpenNextSplitFile adds further rows.
    m_oDataParts.resize(1);
    m_oDataParts[0].vResize(1);
    dwErr = dwFindOtherCards(oInfo);
    if (dwErr)
        return dwErr;
    const uint32_t dwCards = static_cast<uint32_t>(m_oCards.size());
    // 0 means that no tag is known yet. The list is sized before the channels are prepared because
    // dwReadHeaderFile drops a tag whose card index lies outside it.
    m_oRawFormats.assign(dwCards, 0);
    // Must follow the search for other cards, because oInfo now holds the channel totals of the
    // whole set and not those of card 0.
    dwErr = QVXEFileOnDisk::dwPrepareFile(false, &oInfo, dwCards);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareFile", dwErr);
        return dwErr;
    }
    return 0;
}

uint32_t QVXEFilePureBinary::dwFindOtherCards(ST_QVXE_FILEINFO& roInfo)
{
    // The counts come from headers and can be any 32-bit number. Adding them in 64 bits keeps a
    // huge count from wrapping to a small one and passing the limit check.
    uint64_t qwTotalA = roInfo.NumAChannels, qwTotalD = roInfo.NumDChannels;
    for (const std::wstring& rwsPath : oFindCardFiles()) {
        if (m_oCards.size() >= kMaxCards)
            break;
        uint64_t qwHandle = 0;
        uint32_t dwErr =
            dwFileOpen(rwsPath.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | kFlagReadMark, &qwHandle);
        // A write-protected file is opened again for reading, so a set on read-only storage can
        // still be loaded.
        if (dwErr == QVXE_ERR_WRITE_PROTECTED)
            dwErr = dwFileOpen(rwsPath.c_str(), QVXE_FOPEN_READ | kFlagReadMark, &qwHandle);
        if (dwErr)
            break;  // the cards found so far make the set
        ST_QVXE_FILEINFO oCard;
        std::memset(&oCard, 0, sizeof(oCard));
        const uint32_t dwTsSize = m_dwTsSize, dwEncoding = m_dwDataEncoding, dwSorting = m_dwChannelSorting;
        dwErr = dwReadHeaderFile(rwsPath, &oCard, nullptr, 0);
        // The set's values are card 0's.
        m_dwTsSize = dwTsSize;
        m_dwDataEncoding = dwEncoding;
        m_dwChannelSorting = dwSorting;
        if (dwErr == QVXE_ERR_FILE_NOT_FOUND) {
            oCard.NumAChannels = m_oImportParam.NumAChannels;
            oCard.NumDChannels = m_oImportParam.NumDChannels;
            uint64_t qwSize = 0;
            dwErr = dwFileGetSize(qwHandle, &qwSize);
            roInfo.DataSize += qwSize;
        }
        if (!dwErr && (qwTotalA + oCard.NumAChannels > kMaxAnalog || qwTotalD + oCard.NumDChannels > kMaxDigital))
            dwErr = QVXE_ERR_CHANNEL_COUNT;
        // No part row holds the handle yet, so it has to be closed here. Once vSetHandle has
        // stored it, the row keeps track of it.
        if (dwErr) {
            dwFileClose(qwHandle);
            return dwErr;
        }
        qwTotalA += oCard.NumAChannels;
        qwTotalD += oCard.NumDChannels;
        // Index k is the same in m_oCards and in the columns of the part row. The card entry and
        // its column are therefore added together.
        const uint32_t k = static_cast<uint32_t>(m_oCards.size());
        m_oCards.emplace_back();
        m_oCards[k].wsName = rwsPath;
        m_oCards[k].dwNumA = oCard.NumAChannels;
        m_oCards[k].dwNumD = oCard.NumDChannels;
        QVXEFilePart& roRow = m_oDataParts[0];
        roRow.vResize(k + 1);
        roRow.vSetHandle(k, qwHandle);
        roRow.vSetOpen(k, true);
        roRow.vSetName(k, rwsPath);
        roRow.vSetFirstSample(k, 0);
    }
    // The totals are handed back only when the search ended without an error; on an early return
    // the caller's counts are still those of card 0.
    roInfo.NumAChannels = static_cast<uint32_t>(qwTotalA);
    roInfo.NumDChannels = static_cast<uint32_t>(qwTotalD);
    return 0;
}

// ---- channel records ----

void QVXEFilePureBinary::vDigitalFromAnalog(ST_QVXE_CHINFO& roRec, const ST_QVXE_CHINFO& roFirst, uint32_t dwIdx,
                                            uint32_t b)
{
    // With more than nine channels the number is padded to two digits, so that names sort in
    // order: index 3 becomes "DI-Ch-03" among 16 channels but "DI-Ch-3" among 8.
    vSetWideText(roRec.Name, 32, wsPrint(b > 9 ? L"DI-Ch-%02u" : L"DI-Ch-%u", dwIdx).c_str());
    vSetWideText(roRec.SourceName, 16, wsPrint(L"unknown-DI-%u", dwIdx).c_str());
    vSetWideText(roRec.XUnit, 5, L"s");
    vSetWideText(roRec.YUnit, 5, L"V");
    // Digital channels recorded beside analog ones are sampled with them, so length, trigger,
    // segment and clock values are copied from the card's first analog channel.
    roRec.LenH = roFirst.LenH;
    roRec.LenL = roFirst.LenL;
    roRec.PostH = roFirst.PostH;
    roRec.PostL = roFirst.PostL;
    roRec.TrigPosH = roFirst.TrigPosH;
    roRec.TrigPosL = roFirst.TrigPosL;
    roRec.Samplerate = roFirst.Samplerate;
    roRec.Flags = roFirst.Flags;
    roRec.SegmentH = roFirst.SegmentH;
    roRec.SegmentL = roFirst.SegmentL;
    roRec.Pretrigger = roFirst.Pretrigger;
    roRec.OversamplingFactor = roFirst.OversamplingFactor;
    roRec.TSSamplerate = roFirst.TSSamplerate;
    roRec.OrigMinRange = 0;
    roRec.OrigMaxRange = 3000;
    roRec.Resolution = 1;
    roRec.MaxRange = m_oImportParam.Max / 1000.0;
    roRec.MinRange = m_oImportParam.Min / 1000.0;
}

// Expects a zeroed record with CardIdx set, as fields without a value here are left alone. a and b
// are the card's analog and digital counts, and qwFileBytes is the size of its data file, used
// when the callback gave no length.
void QVXEFilePureBinary::vChannelFromImport(ST_QVXE_CHINFO& roRec, bool bDigital, uint32_t dwIdx, uint32_t a,
                                            uint32_t b, uint64_t qwFileBytes)
{
    const ST_QVXE_IMPORTPARAM& r = m_oImportParam;
    // A digital channel is treated as time data even when the set has FFT channels.
    const bool bFFT = !bDigital && r.NumFFTChannels != 0;
    if (bDigital) {
        vSetWideText(roRec.Name, 32, wsPrint(b > 9 ? L"DI-Ch-%02u" : L"DI-Ch-%u", dwIdx).c_str());
        vSetWideText(roRec.SourceName, 16, wsPrint(L"unknown-DI-%u", dwIdx).c_str());
    } else if (!bFFT) {
        vSetWideText(roRec.Name, 32, wsPrint(a > 9 ? L"AI-Ch-%02u" : L"AI-Ch-%u", dwIdx).c_str());
        vSetWideText(roRec.SourceName, 16, wsPrint(L"unknown-AI-%u", dwIdx).c_str());
    } else {
        vSetWideText(roRec.Name, 32, wsPrint(L"FFT-Ch-%u", dwIdx).c_str());
    }
    vSetWideText(roRec.XUnit, 5, bFFT ? L"Hz" : L"s");
    const wchar_t* pwszY = L"V";
    // Values other than 1 to 4, among them the 5 that dwAskImportCallback fills in beforehand,
    // select dBFS.
    if (bFFT)
        pwszY = r.ASCIIFFTUnit == 1   ? L"V"
                : r.ASCIIFFTUnit == 2 ? L"dBuV"
                : r.ASCIIFFTUnit == 3 ? L"dBm"
                : r.ASCIIFFTUnit == 4 ? L"dBc"
                                      : L"dBFS";
    vSetWideText(roRec.YUnit, 5, pwszY);

    // The length the caller gave, else what the card's data file holds.
    uint64_t qwLen = qwJoinHL(r.LenH, r.LenL);
    if (qwLen == 0) {
        // Two 12-bit analog channels take 4 bytes per sample, so 4096 bytes give 1024 samples.
        // Sixteen digital channels take 2 bytes, giving 2048, and four digital channels fit two
        // samples into a byte, giving 8192.
        if (!bDigital) {
            const uint64_t qwDiv = uint64_t(a) * ((uint64_t(r.Resolution) + 7) / 8);
            qwLen = qwDiv ? qwFileBytes / qwDiv : 0;
        } else if (b >= 8) {
            qwLen = qwFileBytes / (b / 8);
        } else if (b > 0) {
            qwLen = qwFileBytes * (8 / b);
        }
    }
    uint64_t qwPost = qwJoinHL(r.PostH, r.PostL);
    if (qwPost == ~uint64_t(0))
        qwPost = qwLen;
    // An FFT channel's post length is raised to at least the full length; the sample rate below is
    // calculated from it.
    if (bFFT)
        qwPost = std::max(qwPost, qwLen);
    vSet64(roRec.LenH, roRec.LenL, qwLen);
    vSet64(roRec.PostH, roRec.PostL, qwPost);

    if (!bFFT) {
        roRec.Samplerate = r.Samplerate;
        roRec.SegmentH = r.SegmentH;
        roRec.SegmentL = r.SegmentL;
        roRec.OrigMaxRange = r.Max;
        roRec.OrigMinRange = r.Min;
        roRec.MaxRange = r.Max / 1000.0;
        roRec.MinRange = r.Min / 1000.0;
        roRec.Resolution = bDigital ? 1 : r.Resolution;
        const uint64_t qwSegment = qwJoinHL(r.SegmentH, r.SegmentL);
        uint64_t qwTrig;
        // The trigger position is what is left before the post-trigger part, counted within one
        // segment if there are segments: segment 4096 with post 1024 gives 3072. A post length
        // that reaches or exceeds the whole gives 0 instead of wrapping below zero.
        if (qwSegment != 0) {
            roRec.Flags = 1;
            qwTrig = qwPost < qwSegment ? qwSegment - qwPost : 0;
        } else {
            qwTrig = qwPost < qwLen ? qwLen - qwPost : 0;
        }
        vSet64(roRec.TrigPosH, roRec.TrigPosL, qwTrig);
        if (!bDigital)
            roRec.MaxADCValue = r.MaxADCValue;
    } else {
        roRec.Flags |= QVXE_CHFLAG_FREQUENCY;
        roRec.Resolution = r.Resolution;
        roRec.SegmentH = roRec.SegmentL = 0;
        roRec.OrigMinRange = r.Min;
        roRec.OrigMaxRange = r.Max;
        roRec.MinRange = r.Min / 1000.0;
        roRec.MaxRange = r.Max / 1000.0;
        roRec.TrigPosH = roRec.TrigPosL = 0;
        roRec.XStart = 0;
        roRec.XEnd = r.XEnd - r.XStart;
        roRec.MaxADCValue = 1;
        // The default end frequency of 500000 gives a divisor of 1000, so a post length of 4096
        // yields a rate of 40960000. A divisor of 0 or less gives rate 0, which avoids converting
        // an infinite or negative double to an integer.
        const double dDiv = r.XEnd * 2 / 1000;
        const uint64_t qwProduct = qwPost * 10000000ull;
        roRec.Samplerate = dDiv > 0 ? static_cast<uint64_t>(static_cast<double>(qwProduct) / dDiv) : 0;
        roRec.FFTFactor = 1.0;
        // Both branches set the four range fields to fixed values that suit the unit, a small
        // linear span for V and -180 to 1 for the dB units, whatever Min and Max the record holds.
        if (r.ASCIIFFTUnit == 1) {
            roRec.MinRange = -0.01;
            roRec.MaxRange = 0.001;
            roRec.OrigMaxRange = 1000;
            roRec.OrigMinRange = -1;
            roRec.FFTRefLevel = 1.0;
        } else {
            roRec.OrigMinRange = -180;
            roRec.OrigMaxRange = 1;
            roRec.MinRange = -180;
            roRec.MaxRange = 1;
            roRec.FFTRefLevel = r.ASCIIFFTUnit == 2 ? 0.000001 : r.ASCIIFFTUnit == 3 ? 0.223607 : 1.0;
        }
    }
    roRec.OversamplingFactor = 1;
}

// Prepares one card: it reads or imports a record for each channel, checks the described data
// against the file, passes the records to the base class and then sets the positions later reads
// rely on. dwPrepareReading must have found the cards first.
uint32_t QVXEFilePureBinary::dwPrepareChannelsReading(uint32_t dwCard, uint32_t a, uint32_t b)
{
    // Done ahead of the early return below, so that the card has a tag entry even if the file is
    // already prepared; dwReadRawBlock indexes this list by card.
    if (dwCard >= m_oRawFormats.size() && dwCard < kMaxCards)
        m_oRawFormats.resize(dwCard + 1, 0);
    if (bIsPrepared())
        return 0;
    if (dwCard >= m_oCards.size() || dwCard >= m_oDataParts[0].dwGetCards())
        return QVXE_ERR_CHANNEL_COUNT;
    if (a == 0 && b == 0)
        return QVXE_ERR_CHANNEL_COUNT;
    m_bFromCallback = false;
    // Header reads from here on store their raw tag for this card.
    m_dwHeaderCard = dwCard;
    const std::wstring wsName = m_oDataParts[0].wsName(dwCard);
    uint64_t qwFileBytes = 0;
    uint32_t dwErr = dwFileGetSize(m_oDataParts[0].qwHandle(dwCard), &qwFileBytes);
    if (dwErr)
        return dwErr;
    // Has to be set before the first header is read, because the default length of a channel is
    // derived from it.
    m_qwHeaderDataSize = qwFileBytes;

    std::vector<ST_QVXE_CHINFO> oA(a), oD(b);
    for (std::vector<ST_QVXE_CHINFO>* poList : {&oA, &oD})
        if (!poList->empty())
            std::memset(poList->data(), 0, poList->size() * sizeof(ST_QVXE_CHINFO));
    // Channels without a header come from the import record; a set whose
    // card 0 has a header asks only when a later card lacks one.
    auto dwFromHeader = [&](ST_QVXE_CHINFO& roRec, bool bDigital, uint32_t i) -> uint32_t {
        // A missing header is the one error that leads to the import record; other errors end the
        // preparation. The callback is asked at most once for its answer, however many channels
        // come through here.
        uint32_t dw = dwReadHeaderFile(wsName, nullptr, &roRec, i);
        roRec.CardIdx = dwCard;
        if (dw != QVXE_ERR_FILE_NOT_FOUND)
            return dw;
        if (!m_pfnImportCallback)
            return QVXE_ERR_HEADER_FILE_NOT_FOUND;
        dw = dwAskImportCallback();
        if (dw)
            return dw;
        // The record is cleared again because vChannelFromImport fills only part of it.
        std::memset(&roRec, 0, sizeof(roRec));
        roRec.CardIdx = dwCard;
        vChannelFromImport(roRec, bDigital, i, a, b, qwFileBytes);
        m_bFromCallback = true;
        return 0;
    };
    for (uint32_t i = 0; i < a; ++i) {
        dwErr = dwFromHeader(oA[i], false, i);
        if (dwErr)
            return dwErr;
    }
    for (uint32_t j = 0; j < b; ++j) {
        // Beside analog channels the digital ones get no header section of their own. This relies
        // on the analog loop having finished, as oA[0] is the template.
        if (a > 0) {
            oD[j].CardIdx = dwCard;
            vDigitalFromAnalog(oD[j], oA[0], j, b);
            continue;
        }
        dwErr = dwFromHeader(oD[j], true, j);
        if (dwErr)
            return dwErr;
    }

    // What the header says must be in the data file.
    const ST_QVXE_CHINFO& roFirst = a ? oA[0] : oD[0];
    const uint64_t qwLen = qwJoinHL(roFirst.LenH, roFirst.LenL);
    // Resolution 0 would make the frame size 0, and the length check below divides by it.
    if (a > 0 && (roFirst.Resolution == 0 || roFirst.Resolution > 64))
        return QVXE_ERR_DATA_FORMAT;
    // Packing applies only to cards without analog channels. When it does, the frame size is set
    // to 1 and the byte count follows from dwPacked.
    const uint32_t dwPacked = a ? 0 : dwPackedPerByte(b);
    const uint64_t S = a ? uint64_t(a) * ((uint64_t(roFirst.Resolution) + 7) / 8) : dwPacked ? 1 : (uint64_t(b) + 7) / 8;
    // The file size is divided rather than the length multiplied, because a huge length from a
    // header could wrap the product and slip through. With 4-byte frames a 4096-byte file admits
    // up to 1024 samples.
    if (!dwPacked && qwLen > (qwFileBytes / S))
        dwErr = QVXE_ERR_HEADER_FILE_INVALID;
    if (dwPacked && qwStreamBytes(qwLen, S, dwPacked) > qwFileBytes)
        dwErr = QVXE_ERR_HEADER_FILE_INVALID;
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - header describes more data than the data file holds\n", "dwPrepareChannels");
        return dwErr;
    }
    // Where this part begins in the card's stream.
    dwErr = dwSetOpenedPartStart(dwCard, qwJoinHL(roFirst.OffsetH, roFirst.OffsetL));
    if (dwErr)
        return dwErr;

    dwErr = dwPrepareCardChannels(dwCard, a, a ? oA.data() : nullptr, b, b ? oD.data() : nullptr, false);
    if (dwErr)
        return dwErr;
    // A tag from the header is used only when it fits the card's channels.
    uint32_t& rdwRaw = m_oRawFormats[dwCard];
    if (rdwRaw) {
        const uint32_t dwCode = dwRawCode(rdwRaw);
        // For analog data the channel count and bytes per frame must both agree: two 14-bit
        // channels make a 4-byte frame, which a 16-bit-wide code matches (2 * 2) and an 8-bit code
        // does not (1 * 2). A rejected tag is set to 0, which makes dwReadRawBlock derive one.
        const bool bFits = dwRawKind(rdwRaw) == QVXE_BLOCKKIND_DATA &&
                           (a ? dwRawChannels(rdwRaw) == (a & 0xFF) && uint64_t(dwCodeBytes(dwCode)) * a == S
                              : dwCode <= QVXE_RAWCODE_LAST_DIGITAL);
        if (!bFits) {
            if (bLog())
                vLogMessage(0, "%s - RawDataFormat 0x%x does not fit the channels, derived instead\n",
                            "dwPrepareChannels", rdwRaw);
            rdwRaw = 0;
        }
    }
    // A header is written when the description came from the callback, so that it is kept beside
    // the data. The result is not looked at: the samples can be read with or without it.
    if (m_bFromCallback && !bIsReadOnly())
        dwWriteHeaderFile(dwCard);
    // While reading, the write position holds the number of samples known to be stored for the
    // card. Stream 0 is the normal data and stream 1 the slow data; dwOpenNextSplitFile moves the
    // first one on for each part it finds.
    vSetWritePosition(dwCard, 0, qwLen);
    vSetWritePosition(dwCard, 1, qwJoinHL(roFirst.SlowABALenH, roFirst.SlowABALenL));
    m_poFileInfo->DataSize += qwStreamBytes(qwLen, S, dwPacked);
    // The set counts as complete once the card with the highest index is prepared, so cards have
    // to be prepared in ascending order.
    if (dwCard + 1 == dwGetNumCards())
        vSetComplete(true);
    dwErr = dwPrepareSideFiles(dwCard, a, b);
    if (dwErr)
        return dwErr;
    // The slow data the header promises must be in the slow-data file.
    if (!m_oSlowParts.empty() && m_oSlowParts[0].bHasHandle(dwCard)) {
        uint64_t qwSlowBytes = 0;
        dwFileGetSize(m_oSlowParts[0].qwHandle(dwCard), &qwSlowBytes);
        if (qwStreamBytes(qwGetWritePosition(dwCard, 1), S, dwPacked) > qwSlowBytes) {
            if (bLog())
                vLogMessage(0, "%s - header describes more slow data than the file holds\n", "dwPrepareChannels");
            return QVXE_ERR_HEADER_FILE_INVALID;
        }
    }
    return 0;
}

// ---- split parts ----

uint32_t QVXEFilePureBinary::dwOpenNextSplitFile()
{
    if (!bReading() || m_oDataParts.empty() || m_oCards.empty())
        return QVXE_ERR_NOT_IMPLEMENTED;
    const uint32_t dwCards = static_cast<uint32_t>(m_oCards.size());
    // The first row is the file that was opened, so the number of rows is also the index of the
    // next part.
    const uint32_t dwIdx = static_cast<uint32_t>(m_oDataParts.size());
    QVXEFilePart oRow;
    oRow.vResize(dwCards);
    std::vector<uint64_t> oStored(dwCards);
    // The sample counts before this part serve twice: as the place where the part begins, and as
    // the values to go back to if a later card fails.
    for (uint32_t k = 0; k < dwCards; ++k)
        oStored[k] = qwGetWritePosition(k, 0);
    uint32_t dwFound = 0;
    uint32_t dwErr = 0;
    for (uint32_t k = 0; k < dwCards && !dwErr; ++k) {
        // Every card numbers the parts of its own file.
        const QVXEFilePart& roFirstRow = m_oDataParts[0];
        if (k >= roFirstRow.dwGetCards())
            continue;
        // A card whose parts ran out earlier has none further.
        if (dwIdx > 1 && !(k < m_oDataParts.back().dwGetCards() && m_oDataParts.back().bIsOpen(k)))
            continue;
        const std::wstring& rwsFirst = roFirstRow.wsName(k);
        const size_t nAt = nExtensionPos(rwsFirst);
        // Five letters after the last "_" ("_card1", "_sn123") are part of
        // the name, not a part number.
        uint32_t dwStart = 0;
        // Six characters are cut off, the underscore and five digits, when the opened file is
        // itself a numbered part.
        const size_t nBaseEnd = bHasPartNumber(rwsFirst, &dwStart) ? nAt - 6 : nAt;
        // Numbering continues from the opened file: "data.bin" is followed by "data_00001.bin",
        // and "data_00003.bin" with start 3 and index 1 is followed by "data_00004.bin".
        const uint64_t qwPart = uint64_t(dwIdx) + dwStart;
        if (qwPart > kMaxSplitFiles) {
            dwErr = QVXE_ERR_SPLIT_FILES_EXCEEDED;
            break;
        }
        std::wstring wsName = rwsFirst.substr(0, nBaseEnd) + wsPrint(L"_%05u", static_cast<uint32_t>(qwPart)) +
                              rwsFirst.substr(nAt);
        uint64_t qwHandle = 0;
        const uint32_t dwOpen =
            dwFileOpen(wsName.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | kFlagReadMark, &qwHandle);
        // Write protection means the file exists and gets a second try for reading. Other open
        // errors are taken as the end of this card's parts and not as a failure of the set.
        if (dwOpen && dwOpen != QVXE_ERR_WRITE_PROTECTED) {
            // This card's parts end here; the row stays for the others.
            oRow.vSetFirstSample(k, ~uint64_t(0));
            continue;
        }
        if (dwOpen == QVXE_ERR_WRITE_PROTECTED &&
            (dwErr = dwFileOpen(wsName.c_str(), QVXE_FOPEN_READ | kFlagReadMark, &qwHandle)) != 0)
            break;
        ST_QVXE_CHINFO oScratch;
        std::memset(&oScratch, 0, sizeof(oScratch));
        uint64_t qwSize = 0;
        m_dwHeaderCard = kMaxCards;  // the part's tag is the card's first one
        dwErr = dwFileGetSize(qwHandle, &qwSize);
        m_qwHeaderDataSize = qwSize;
        if (!dwErr)
            dwErr = dwReadHeaderFile(wsName, nullptr, &oScratch, 0);
        // Within the loop a missing header must not look like a missing part:
        // QVXE_ERR_FILE_NOT_FOUND is what this method returns when there are no more parts. Later
        // parts do not fall back on the import callback either.
        if (dwErr == QVXE_ERR_FILE_NOT_FOUND)
            dwErr = QVXE_ERR_HEADER_FILE_NOT_FOUND;
        uint32_t dwPacked = 0;
        const uint64_t S = qwFrameBytes(k, nullptr, &dwPacked);
        const uint64_t qwLen = qwJoinHL(oScratch.LenH, oScratch.LenL);
        if (!dwErr && qwStreamBytes(qwLen, S, dwPacked) > qwSize)
            dwErr = QVXE_ERR_HEADER_FILE_INVALID;
        // The file was opened just to check it. The row records the name and the open flag but no
        // handle, so for a part found here the flag means that the part exists.
        dwFileClose(qwHandle);
        if (dwErr)
            break;
        oRow.vSetName(k, wsName);
        oRow.vSetOpen(k, true);
        // The position counts samples since the opened part, while first samples count from the
        // start of the card's stream. If the opened part begins at 1000 and 5000 samples are known
        // so far, this part begins at 6000.
        oRow.vSetFirstSample(k, oStored[k] + roFirstRow.qwFirstSample(k));
        vSetWritePosition(k, 0, oStored[k] + qwLen);
        m_poFileInfo->DataSize += qwStreamBytes(qwLen, S, dwPacked);
        ++dwFound;
    }
    if (dwErr) {
        // Samples of cards already counted for this row are taken back.
        for (uint32_t k = 0; k < dwCards; ++k)
            vSetWritePosition(k, 0, oStored[k]);
        return dwErr;
    }
    // Not one card has a part with this index, so the set ends here and no empty row is added.
    if (dwFound == 0)
        return QVXE_ERR_FILE_NOT_FOUND;
    // The row is added only after the loop has ended without an error, so a failed call leaves the
    // number of rows, and with it the next part index, as it was.
    m_oDataParts.push_back(std::move(oRow));
    return 0;
}

// ---- raw blocks ----

uint32_t QVXEFilePureBinary::dwReadRawBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                            QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                            bool* pbDeleteAfterUse)
{
    if (!bStartBlockRead(dwCard, poRequest, ppoBlock, pbDeleteAfterUse))
        return QVXE_ERR_INVALID_REQUEST;
    // Filled by dwBeginBlockRead with what the request comes down to: position, total samples,
    // block length in samples and bytes, frame size, packing and the cache to use.
    BlockRead oRead;
    if (const uint32_t dwBegin = dwBeginBlockRead(dwCard, poRequest, false, &oRead))
        return dwBegin;
    const bool bSlow = oRead.bSlow;
    const uint64_t qwTotal = oRead.qwTotal;
    const uint64_t B = oRead.qwBlockBytes;
    const uint32_t dwPacked = oRead.dwPacked;
    const uint64_t S = oRead.qwFrame;
    const uint64_t L = oRead.qwBlockLen;
    QVXECache* poCache = oRead.poCache;
    QVXEBlockRawBase* poBlock = nullptr;
    bool bPrivate = false;
    uint64_t qwBlockStart = 0;
    uint64_t qwBytes = 0;
    {
        // The lock covers the search for the place as well as the disk access, so the part row and
        // handle that were found stay valid until the read is done.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        // Caller samples still in flight are in the file before it is read.
        dwDrainCaller();
        ReadPlace oPlace;
        // Translates the position into a place on disk: the handle, the part row, the block's
        // number within that part, the sample it starts with and the samples it holds. The last
        // block of a part can hold fewer than L.
        const uint32_t dwPlace = dwFindReadPlace(dwCard, bSlow, oRead.qwPos, qwTotal, L, &oPlace);
        if (dwPlace)
            return dwPlace;
        const uint64_t qwHandle = oPlace.qwHandle;
        const std::wstring wsName =
            bSlow ? m_oSlowParts[0].wsName(dwCard) : m_oDataParts[oPlace.dwRow].wsName(dwCard);
        const uint64_t j = oPlace.qwBlock;
        qwBlockStart = oPlace.qwBlockStart;
        const uint64_t qwSamples = oPlace.qwSamples;
        qwBytes = oRead.qwBytesOf(qwSamples);
        // The block comes from the cache or is a private one, as bPrivate tells. From here on an
        // error has to give it back through vDropReadBlock before returning.
        const uint32_t dwTake = dwTakeReadBlock(poCache, qwBytes, static_cast<uint32_t>(S), &poBlock, &bPrivate);
        if (dwTake)
            return dwTake;
        // Direct I/O moves whole sectors from a sector boundary; the block's
        // data area has room for the last one. A block at another place (a
        // set being written with an odd BlockLen) is read through a plain
        // handle of the same file.
        const uint64_t qwRead = (qwBytes + kSector - 1) / kSector * kSector;
        uint64_t qwDone = 0;
        uint32_t dwErr;
        // Blocks of 1000 bytes start on a sector at j = 0 and again at j = 64 (64000 = 125 * 512);
        // those between take the plain handle.
        if ((B * j) % kSector == 0) {
            dwErr = dwReadAt(qwHandle, poBlock->pbData(), qwRead, B * j, &qwDone, qwBytes);
        } else {
            uint64_t qwPlain = 0;
            dwErr = dwFileOpen(wsName.c_str(), QVXE_FOPEN_READ, &qwPlain);
            if (!dwErr) {
                dwErr = dwReadAt(qwPlain, poBlock->pbData(), qwBytes, B * j, &qwDone);
                dwFileClose(qwPlain);
            }
        }
        // The end of a file may fall inside the rounded-up last sector, so a read shorter than
        // qwRead is fine as long as the block's own bytes are there.
        if (!dwErr && qwDone < qwBytes)
            dwErr = QVXE_ERR_END_OF_FILE;
        if (dwErr) {
            vDropReadBlock(poCache, poBlock, bPrivate);
            return dwErr;
        }
    }
    uint32_t& rdwRaw = m_oRawFormats[dwCard];
    // Derived at the first read and kept for the card. It is stored as the normal data kind,
    // because the entry serves both streams; slow reads exchange the kind bits in their own copy
    // below.
    if (rdwRaw == 0)
        rdwRaw = dwDerivedRawFormat(dwCard, false);
    uint32_t dwType = rdwRaw;
    if (bSlow)
        dwType = (dwType & ~QVXE_BLOCKKIND_MASK) | QVXE_BLOCKKIND_ABA;
    // The block start counts from the beginning of the card's stream. Subtracting the opened
    // part's first sample makes the header count from the first sample available here; slow data
    // begins at 0.
    const uint64_t qwBase = bSlow ? 0 : m_oDataParts[0].qwFirstSample(dwCard);
    poBlock->vSetHeader(dwType, static_cast<uint32_t>(lGetFileId()), dwCard, qwBlockStart - qwBase);
    poBlock->vSetSamples(dwPacked ? qwBytes * dwPacked : qwBytes / S);
    // A packed byte can hold unused places at the end: 10 samples at 8 per byte occupy 2 bytes,
    // which would count as 16. The number is cut to the samples that remain in the stream.
    if (dwPacked && poBlock->qwGetSamples() > qwTotal - (qwBlockStart - qwBase))
        poBlock->vSetSamples(qwTotal - (qwBlockStart - qwBase));
    return dwHandOverReadBlock(poBlock, bPrivate, static_cast<uint32_t>(S), ppoBlock, pdwBytesPerSample,
                               pbDeleteAfterUse);
}
