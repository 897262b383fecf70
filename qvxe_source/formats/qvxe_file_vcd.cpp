// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_vcd.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "qvxe_errortext.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// The leading blank separates the keyword from the text before it, so callers append kEnd directly
// to their text.
constexpr char kEnd[] = " $end";
constexpr char kFirstId = '!';
constexpr uint32_t kIdChars = '~' - '!' + 1;
// Text gathered before it goes to the file in one transfer.
constexpr size_t kFlushBytes = 1 << 20;

// Identifier of the n-th variable: "!" to "~" for the first 94, then
// codes of several such characters (all distinct).
std::string strIdentifier(uint32_t n)
{
    std::string s(1, static_cast<char>(kFirstId + n % kIdChars));
    for (n /= kIdChars; n > 0; n /= kIdChars) {
        // The decrement lets every further character start at "!" again, so no combination is left
        // out: index 93 gives "~", 94 gives "!!", and two characters last up to index 8929.
        --n;
        s.push_back(static_cast<char>(kFirstId + n % kIdChars));
    }
    return s;
}

std::string strIndex(uint32_t dwValue, uint32_t dwWidth)
{
    std::string s = std::to_string(dwValue);
    if (s.size() < dwWidth)
        s.insert(0, dwWidth - s.size(), '0');
    return s;
}

// The eight binary digits of every byte value, most significant first.
struct BinaryDigits {
    // Each row is eight characters without a terminating zero, ready for memcpy: row 5 is
    // "00000101". The table is built at compile time and pcBinary copies from it.
    char ac[256][8];
    constexpr BinaryDigits() : ac()
    {
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 8; ++k)
                ac[v][k] = ((v >> (7 - k)) & 1) ? '1' : '0';
    }
};
constexpr BinaryDigits kDigits;

// Longest text of a real value in fixed notation with 16 decimals (the
// largest double has 309 digits before the point).
constexpr size_t kMaxRealChars = 340;

// Writes the lowest dwDigits (1 to 64) bits of qwValue, most significant
// first, at pc; returns the end.
inline char* pcBinary(char* pc, uint64_t qwValue, uint32_t dwDigits)
{
    // The digits that do not fill a byte come first. For 14 digits of 0x2005 the head is the last
    // six characters of the row for 0x20, "100000", followed by the full row for 0x05, "00000101".
    const uint32_t dwHead = dwDigits % 8;
    const uint32_t dwBytes = dwDigits / 8;
    // With 64 digits there is no head and dwBytes is 8; the check also keeps the shift by 64 bits,
    // which is undefined, from being reached.
    if (dwHead) {
        std::memcpy(pc, kDigits.ac[static_cast<uint8_t>(qwValue >> (dwBytes * 8))] + (8 - dwHead), dwHead);
        pc += dwHead;
    }
    for (uint32_t k = dwBytes; k-- > 0;) {
        std::memcpy(pc, kDigits.ac[static_cast<uint8_t>(qwValue >> (k * 8))], 8);
        pc += 8;
    }
    return pc;
}

// Fixed notation with 16 digits after the point, independent of the
// locale, at pc (room for kMaxRealChars); returns the end.
inline char* pcReal(char* pc, double d)
{
    const std::to_chars_result oRes = std::to_chars(pc, pc + kMaxRealChars, d, std::chars_format::fixed, 16);
    // A sign, 309 digits, the point and 16 decimals make 327 characters, so a finite value fits.
    // Should the conversion still fail, a zero is written so that the line keeps a number.
    if (oRes.ec == std::errc())
        return oRes.ptr;
    static constexpr char acZero[] = "0.0000000000000000";
    std::memcpy(pc, acZero, sizeof(acZero) - 1);
    return pc + sizeof(acZero) - 1;
}

// Slack behind the text's end: identifiers and zeros are copied as whole
// words and may write that far past what they keep.
constexpr size_t kSlack = 32;
constexpr char kZeros[] = "00000000000000000000";

uint64_t qwIdWord(const std::string& rs)
{
    // Starts at zero because a short identifier fills only the first bytes. The word is only ever
    // copied back by memcpy, so the byte order of the host does not matter.
    uint64_t qw = 0;
    std::memcpy(&qw, rs.data(), std::min<size_t>(8, rs.size()));
    return qw;
}

// The identifier rs (qwWord its first 8 bytes) at pc; returns the end.
inline char* pcId(char* pc, const std::string& rs, uint64_t qwWord)
{
    // A copy of fixed size replaces one of variable length. For an identifier of one character it
    // writes seven bytes too many, which land in the slack and are overwritten by the text that
    // follows.
    if (rs.size() <= 8) {
        std::memcpy(pc, &qwWord, 8);
        return pc + rs.size();
    }
    std::memcpy(pc, rs.data(), rs.size());
    return pc + rs.size();
}

// The n samples of one requested channel's array (rank dwRank) as T;
// doubles through fnFromDouble.
template <typename T, typename F>
void vStage(const ST_QVXE_BLOCKRESULT& roData, uint32_t dwRank, uint32_t n, T* pt, F fnFromDouble)
{
    // Integer samples are cast directly and do not pass through fnFromDouble. Every other sample
    // type is read as an array of doubles.
    switch (roData.lSampleType) {
    case QVXE_SAMPLES_INT16: {
        const int16_t* pn = static_cast<const int16_t*>(roData.apvAData[dwRank]);
        for (uint32_t i = 0; i < n; ++i)
            pt[i] = static_cast<T>(pn[i]);
        break;
    }
    case QVXE_SAMPLES_INT32: {
        const int32_t* pl = static_cast<const int32_t*>(roData.apvAData[dwRank]);
        for (uint32_t i = 0; i < n; ++i)
            pt[i] = static_cast<T>(pl[i]);
        break;
    }
    default: {
        const double* pd = static_cast<const double*>(roData.apvAData[dwRank]);
        for (uint32_t i = 0; i < n; ++i)
            pt[i] = fnFromDouble(pd[i]);
        break;
    }
    }
}

// The date line's text: weekday, month, day, time and year in the "C"
// locale, without touching the process's locale.
std::string strDateText()
{
    const time_t tNow = std::time(nullptr);
    struct tm oTm;
    if (!localtime_r(&tNow, &oTm))
        return std::string();
    char ac[128] = {};
    // The locale object exists only for this one call. If it cannot be created, n stays 0 and the
    // date line is written with an empty text.
    locale_t hC = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    size_t n = 0;
    if (hC) {
        n = strftime_l(ac, sizeof(ac), "%a %b %d %T %Y", &oTm, hC);
        freelocale(hC);
    }
    return std::string(ac, n);
}

}  // namespace

// dwParam carries two choices: the low four bits select how analog channels are declared, the next
// four how digital ones are. The digital choice is copied because dwPrepareChannels may change it.
QVXEFileVCD::QVXEFileVCD(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwParam,
                         uint32_t dwOpenMode)
    : QVXEFileExportFormat(poHost, pwszPath, dwParam, dwOpenMode), m_dwDigitalCode(dwParam & 0xF0)
{
}

QVXEFileVCD::~QVXEFileVCD()
{
    // Runs before the members of this class are destroyed.
    vStopPrefetch();
}

uint32_t QVXEFileVCD::dwOpen()
{
    const uint32_t dwErr = dwOpenExportFile();
    if (dwErr)
        return dwErr;
    // The format can only be written, so a mode without the write bit is refused, but only after
    // the file has been opened; errors from opening therefore come first.
    return (dwGetOpenMode() & 0x2) ? 0 : QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileVCD::dwClose(bool bAbort)
{
    uint32_t dwErr = 0;
    // A block whose channels did not all arrive is still staged at this point and is written now.
    // An abort drops it. The error of this dump is passed on to the closing.
    if (!bAbort && m_qwHandle)
        dwErr = dwDumpStaged();
    return dwCloseExportFile(bAbort, dwErr);
}

uint32_t QVXEFileVCD::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    if (!(dwGetOpenMode() & 0x2))
        return QVXE_ERR_NOT_IMPLEMENTED;
    // A repeated call succeeds without writing the opening lines a second time.
    if (bIsPrepared())
        return 0;
    uint32_t dwErr = QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
    if (dwErr)
        return dwErr;
    const uint8_t* pbReserved = m_poFileInfo->Reserved;
    // The comment text may fill the reserved bytes completely, without a terminating zero, so its
    // length is limited by the size of the field.
    const size_t nComment = strnlen(reinterpret_cast<const char*>(pbReserved), sizeof(m_poFileInfo->Reserved));
    std::string s = "$date " + strDateText() + kEnd + "\n";
    s += std::string("$version ") + "Quvex 6" + kEnd + "\n";
    s += "$comment " + std::string(reinterpret_cast<const char*>(pbReserved), nComment) + kEnd + "\n";
    dwErr = dwWriteAll(s.data(), s.size());
    if (!dwErr)
        m_qwBytesWritten += s.size();
    return dwErr;
}

// Called once for each card. The call for the highest card index writes the definitions, so the
// other cards must have been prepared before it.
uint32_t QVXEFileVCD::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                        uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    if (!(dwGetOpenMode() & 0x2))
        return dwGetOpenMode() == 1 ? QVXE_ERR_NOT_IMPLEMENTED : 0;
    if (bIsPrepared())
        return 0;
    // The digital code belongs to the whole file: one card with more than kMaxSingleIds lines
    // moves the lines of all cards into groups. That works because nothing is declared before the
    // last card.
    uint32_t dwErr = QVXEFileVirt::dwPrepareChannels(dwCard, dwNumA, poA, dwNumD, poD);
    // Single identifiers would run out: such a card's lines go in groups.
    if (!dwErr && dwNumD > kMaxSingleIds && m_dwDigitalCode == kDigitalBit)
        m_dwDigitalCode = kDigitalGroups;
    if (!dwErr && dwCard + 1 == dwGetNumCards())
        dwErr = dwWriteDefinitions();
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
    return dwErr;
}

uint32_t QVXEFileVCD::dwReadFile(const ST_QVXE_BLOCKREQUEST*, QVXEBlockSort**, uint32_t*)
{
    return QVXE_ERR_NOT_IMPLEMENTED;
}

// Declares the variables, gives them starting values and works out in advance what dwDumpStaged
// needs for each sample: the split time step, the identifier words and the size of the longest
// sample text.
uint32_t QVXEFileVCD::dwWriteDefinitions()
{
    const uint32_t dwNumA = static_cast<uint32_t>(m_oAChannels.size());
    const uint32_t dwNumD = static_cast<uint32_t>(m_oDChannels.size());
    const ST_QVXE_CHINFO* poFirst = dwNumA ? &m_oAChannels[0] : dwNumD ? &m_oDChannels[0] : nullptr;
    // The step is a whole number of picoseconds: 1 MHz gives 1,000,000 and 3 GHz gives 333. It
    // must never be 0, since dwDumpStaged divides by it and the loop that strips zeros below would
    // not end.
    m_qwPsPerSample = 1;
    if (poFirst && poFirst->Samplerate)
        m_qwPsPerSample = std::max<uint64_t>(1, 1000000000000ull / poFirst->Samplerate);

    std::string s = std::string("$timescale 1 ps") + kEnd + "\n";
    s += std::string("$scope ") + "module QVXExport" + kEnd + "\n";
    const uint32_t N = dwNumA ? dwNumA : dwNumD;
    // Number of digits in the channel count: 16 channels give 2, so the names run from Ch00 to
    // Ch15. If there are analog channels, their count also sets the width for digital names;
    // longer numbers are not cut.
    const uint32_t w = N ? static_cast<uint32_t>(std::log10(static_cast<float>(N)) + 1.0f) : 1;
    const uint32_t dwAnalogCode = m_dwParam & 0xF;
    // Analog and digital variables draw from the same counter, so no identifier is used twice in
    // the file.
    uint32_t dwNextId = 0;

    m_oAnalog.assign(dwNumA, AnalogVar());
    for (uint32_t i = 0; i < dwNumA; ++i) {
        const ST_QVXE_CHINFO& roRec = m_oAChannels[i];
        AnalogVar& roVar = m_oAnalog[i];
        roVar.bReal = (roRec.Flags & (QVXE_CHFLAG_FREQUENCY | QVXE_CHFLAG_XAXIS2)) != 0;
        // Kept between 1 and 64, the range pcBinary accepts.
        roVar.dwBits = std::min<uint32_t>(64, std::max<uint32_t>(1, roRec.Resolution));
        const char* pszKind = roVar.bReal                       ? "real "
                              : dwAnalogCode == kAnalogWire    ? "wire "
                              : dwAnalogCode == kAnalogInteger ? "integer "
                                                               : nullptr;
        // The channel keeps its entry without an identifier, so that m_oAnalog can still be
        // indexed by channel number. dwWriteFile marks it as staged but stores no samples for it.
        if (!pszKind)
            continue;
        roVar.bDeclared = true;
        roVar.strId = strIdentifier(dwNextId++);
        s += std::string("$var ") + pszKind + std::to_string(roVar.dwBits) + " " + roVar.strId + " Ch" +
             strIndex(i, w) + kEnd + "\n";
    }
    m_oDigitalIds.clear();
    // Rounded up, so 40 lines need two groups. The groups exist for single-line output too,
    // because digital samples are always staged as words of 32 lines.
    m_oGroups.assign((dwNumD + 31) / 32, DigitalGroup());
    m_oDigitalStaged.assign(dwNumD, false);
    if (m_dwDigitalCode == kDigitalBit) {
        for (uint32_t j = 0; j < dwNumD; ++j) {
            m_oDigitalIds.push_back(strIdentifier(dwNextId++));
            s += std::string("$var ") + "wire " + "1" + " " + m_oDigitalIds.back() + " " + " Ch" +
                 strIndex(j, w) + kEnd + "\n";
        }
    } else if (m_dwDigitalCode == kDigitalGroups) {
        for (uint32_t g = 0; g < m_oGroups.size(); ++g) {
            m_oGroups[g].strId = strIdentifier(dwNextId++);
            s += std::string("$var ") + "wire " + "32" + " " + m_oGroups[g].strId + " " + " Group" +
                 strIndex(g, w) + kEnd + "\n";
        }
    }
    s += std::string("$upscope") + kEnd + "\n";
    s += std::string("$enddefinitions") + kEnd + "\n";
    // Every declared variable gets a zero as its starting value. The dump that follows writes
    // changes only, so a reader needs these.
    s += "$dumpvars\n";
    for (const AnalogVar& roVar : m_oAnalog) {
        if (!roVar.bDeclared)
            continue;
        if (roVar.bReal)
            s += "r0 " + roVar.strId + "\n";
        else
            s += "b" + std::string(roVar.dwBits, '0') + " " + roVar.strId + "\n";
    }
    for (const std::string& rsId : m_oDigitalIds)
        s += "0" + rsId + "\n";
    if (m_dwDigitalCode == kDigitalGroups)
        for (const DigitalGroup& roGroup : m_oGroups)
            s += "b0 " + roGroup.strId + "\n";
    s += std::string(kEnd) + "\n";

    // Splits the time step into leading digits and trailing zeros: 1,000,000 becomes 1 and six
    // zeros, 333 stays 333 with none. Every sample time ends in at least these zeros, so they can
    // be copied instead of calculated.
    m_qwPsDigits = m_qwPsPerSample;
    m_dwPsZeros = 0;
    while (m_qwPsDigits % 10 == 0) {
        m_qwPsDigits /= 10;
        ++m_dwPsZeros;
    }
    for (AnalogVar& roVar : m_oAnalog)
        roVar.qwIdWord = qwIdWord(roVar.strId);
    for (DigitalGroup& roGroup : m_oGroups)
        roGroup.qwIdWord = qwIdWord(roGroup.strId);
    m_oDigitalIdWords.clear();
    for (const std::string& rsId : m_oDigitalIds)
        m_oDigitalIdWords.push_back(qwIdWord(rsId));
    // The time line ("#", 20 digits, line feed) and every variable's change.
    m_nMaxSampleBytes = 22;
    // The 3 covers the type letter, the blank and the line feed; a 14-bit variable with an
    // identifier of one character adds 18. A sum that is too small would let dwDumpStaged write
    // past its buffer, so each change to the line format must be reflected here.
    for (const AnalogVar& roVar : m_oAnalog)
        if (roVar.bDeclared)
            m_nMaxSampleBytes += 3 + (roVar.bReal ? kMaxRealChars : roVar.dwBits) + roVar.strId.size();
    for (const std::string& rsId : m_oDigitalIds)
        m_nMaxSampleBytes += 2 + rsId.size();
    if (m_dwDigitalCode == kDigitalGroups)
        for (const DigitalGroup& roGroup : m_oGroups)
            m_nMaxSampleBytes += 3 + 32 + roGroup.strId.size();

    // The definitions are written directly, before any sample text exists. Only after success does
    // m_bDefined let dwWriteFile accept blocks.
    const uint32_t dwErr = dwWriteAll(s.data(), s.size());
    if (dwErr)
        return dwErr;
    m_qwBytesWritten += s.size();
    m_bDefined = true;
    return 0;
}

bool QVXEFileVCD::bAllStaged() const
{
    // Analog channels without a declaration count too, so a block is complete only once each
    // channel of the file has been delivered.
    for (const AnalogVar& roVar : m_oAnalog)
        if (!roVar.bStaged)
            return false;
    for (bool b : m_oDigitalStaged)
        if (!b)
            return false;
    return true;
}

void QVXEFileVCD::vNoteCards(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t dwSamples)
{
    // Channel numbers run on across the cards, so each card's own range is tested against the
    // masks. A card moves forward only if the request holds at least one of its channels.
    for (uint32_t c = 0; c < dwGetNumCards(); ++c) {
        bool bMeets = false;
        for (uint32_t dwKind = 0; dwKind < 2 && !bMeets; ++dwKind) {
            const uint32_t* pdwMask = dwKind == 0 ? roRequest.adwAMask : roRequest.adwDMask;
            const uint32_t dwFirst = dwFirstChannelIdx(c, dwKind);
            const uint32_t dwCount = dwGetCardChannelCount(c, dwKind);
            for (uint32_t n = dwFirst; n < dwFirst + dwCount && !bMeets; ++n)
                bMeets = (pdwMask[n / 32] >> (n % 32)) & 1;
        }
        if (bMeets)
            vAddWritePosition(c, 0, dwSamples);
    }
}

// Collects the channels of one block, which may arrive in several calls, and has dwDumpStaged
// write them together. This is needed because the text is ordered by time: all changes of a sample
// belong under one time line.
uint32_t QVXEFileVCD::dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                                  uint32_t dwSamples)
{
    if (!poRequest || !poData || !m_bDefined)
        return QVXE_ERR_INVALID_REQUEST;
    // The dump has no place for slow data.
    if ((poRequest->dwType & QVXE_REQ_KIND_MASK) != QVXE_REQ_DATA || dwSamples == 0)
        return 0;
    const uint64_t qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    uint32_t dwErr = 0;
    // A different position or length starts a new block, so the incomplete one is written first.
    // Channels missing from it keep their last value.
    if (m_dwStagedCount && (qwPos != m_qwStagedPos || dwSamples != m_dwStagedCount))
        dwErr = dwDumpStaged();
    if (dwErr)
        return dwErr;
    m_qwStagedPos = qwPos;
    m_dwStagedCount = dwSamples;

    // Requested channels come in ascending order, one array each.
    uint32_t dwRank = 0;
    for (uint32_t a = 0; a < QVXEFileVirt::kMaxAnalog; ++a) {
        if (!((poRequest->adwAMask[a / 32] >> (a % 32)) & 1))
            continue;
        // The rank counts requested channels, not channels of the file, so it must advance before
        // a channel is skipped; otherwise the following ones would read the wrong array.
        const uint32_t r = dwRank++;
        if (a >= m_oAnalog.size())
            continue;
        if (!poData->apvAData[r])
            return QVXE_ERR_INVALID_REQUEST;
        AnalogVar& roVar = m_oAnalog[a];
        roVar.bStaged = true;
        if (!roVar.bDeclared)
            continue;
        if (roVar.bReal) {
            roVar.oStagedReal.resize(dwSamples);
            vStage(*poData, r, dwSamples, roVar.oStagedReal.data(), [](double d) { return d; });
        } else if (poData->lSampleType == QVXE_SAMPLES_INT16) {
            // Integer samples are kept in their own width to save conversion; dwStagedBytes tells
            // dwDumpStaged which of the three arrays is valid.
            roVar.dwStagedBytes = 2;
            roVar.oStaged16.resize(dwSamples);
            std::memcpy(roVar.oStaged16.data(), poData->apvAData[r], dwSamples * sizeof(int16_t));
        } else if (poData->lSampleType == QVXE_SAMPLES_INT32) {
            roVar.dwStagedBytes = 4;
            roVar.oStaged32.resize(dwSamples);
            std::memcpy(roVar.oStaged32.data(), poData->apvAData[r], dwSamples * sizeof(int32_t));
        } else {
            roVar.dwStagedBytes = 8;
            roVar.oStaged64.resize(dwSamples);
            // Rounds to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5 becomes
            // -3. Infinite values and NaN become 0, as llround has no defined result for them.
            vStage(*poData, r, dwSamples, roVar.oStaged64.data(), [](double d) {
                return std::isfinite(d) ? static_cast<int64_t>(std::llround(d)) : int64_t(0);
            });
        }
    }
    dwRank = 0;
    for (uint32_t d = 0; d < QVXEFileVirt::kMaxDigital; ++d) {
        if (!((poRequest->adwDMask[d / 32] >> (d % 32)) & 1))
            continue;
        const uint32_t r = dwRank++;
        if (d >= m_oDigitalStaged.size())
            continue;
        // Digital samples are packed by rank, 32 to a word: rank 35 is bit 3 of the second array.
        const uint32_t* pdwSrc = poData->apdwDData[r / 32];
        if (!pdwSrc)
            return QVXE_ERR_INVALID_REQUEST;
        DigitalGroup& roGroup = m_oGroups[d / 32];
        const uint32_t dwShift = d % 32;
        const uint32_t dwBit = 1u << dwShift;
        // Bits of channels not yet gathered are masked off when dumped.
        if (roGroup.dwStagedMask == 0)
            roGroup.oStaged.resize(dwSamples);
        uint32_t* pdwStaged = roGroup.oStaged.data();
        // Only this line's bit is replaced, so lines staged by an earlier call for the same block
        // survive.
        for (uint32_t i = 0; i < dwSamples; ++i)
            pdwStaged[i] = (pdwStaged[i] & ~dwBit) | (((pdwSrc[i] >> (r % 32)) & 1) << dwShift);
        roGroup.dwStagedMask |= dwBit;
        m_oDigitalStaged[d] = true;
    }
    if (bAllStaged())
        dwErr = dwDumpStaged();
    if (dwErr)
        return dwErr;

    vNoteCards(*poRequest, dwSamples);
    if (!bSaveReachedLengths())
        return 0;
    // The save's last write reports a failure of any write behind it.
    dwErr = dwDumpStaged();
    // The drain must follow the dump, because the dump itself may hand over the last piece of
    // text.
    if (!dwErr)
        dwErr = m_oWriteBehind.dwDrain();
    return dwErr ? dwErr : dwUpdateChannelLengths();
}

uint32_t QVXEFileVCD::dwDumpStaged()
{
    const uint32_t n = m_dwStagedCount;
    // Cleared before any work, so a second call, such as the one from dwClose, finds nothing to
    // do, even after a failure.
    m_dwStagedCount = 0;
    if (n == 0)
        return 0;
    const uint32_t dwNumD = static_cast<uint32_t>(m_oDigitalStaged.size());
    // A file with 12 lines writes 12 digits per group value. With more than 32 lines every group
    // gets 32 digits, including a last one that is only partly used.
    const uint32_t dwGroupDigits = std::min<uint32_t>(32, dwNumD);
    std::vector<AnalogVar*> oVars;
    for (AnalogVar& roVar : m_oAnalog)
        if (roVar.bDeclared && roVar.bStaged)
            oVars.push_back(&roVar);
    // A buffer is handed over only after the sample that passes kFlushBytes is complete. One whole
    // sample of the longest kind and the slack must therefore fit behind that mark.
    m_oWriteBehind.vReserve(kFlushBytes + m_nMaxSampleBytes + kSlack);
    // The highest step whose time still fits in 64 bits. With 1,000,000 ps per sample that is
    // 18,446,744,073,709. The shortcut with copied zeros holds only up to there, since a wrapped
    // product need not end in them.
    const uint64_t qwExactSteps = ~uint64_t(0) / m_qwPsPerSample;
    char* pcBegin = m_oWriteBehind.pcFill();
    char* pcFlush = pcBegin + kFlushBytes;
    char* pc = pcBegin;
    uint32_t dwErr = 0;
    for (uint32_t i = 0; i < n && !dwErr; ++i) {
        // The time line goes first and is taken back when nothing changed.
        char* const pcSample = pc;
        *pc++ = '#';
        // Position 0 is handled apart, as the digits-and-zeros form would write it as "0000000" at
        // 1 MHz.
        const uint64_t qwSteps = m_qwStagedPos + i;
        if (qwSteps == 0) {
            *pc++ = '0';
        } else if (qwSteps > qwExactSteps) {
            // Past 2^64 ps the time wraps as the product does.
            pc = std::to_chars(pc, pc + 20, qwSteps * m_qwPsPerSample).ptr;
        } else {
            // The digits before the zeros that every sample time ends in.
            pc = std::to_chars(pc, pc + 20, qwSteps * m_qwPsDigits).ptr;
            // Copies all 20 zeros and keeps only those needed. The step is at most 10^12, so no
            // more than 12 are kept and the rest falls into the slack.
            std::memcpy(pc, kZeros, 20);
            pc += m_dwPsZeros;
        }
        *pc++ = '\n';
        char* const pcValues = pc;
        for (AnalogVar* poVar : oVars) {
            if (poVar->bReal) {
                const double d = poVar->oStagedReal[i];
                // A NaN is never equal to itself, so it is written again for every sample.
                if (d == poVar->dLast)
                    continue;
                poVar->dLast = d;
                *pc++ = 'r';
                pc = pcReal(pc, d);
            } else {
                // Negative samples are sign-extended to 64 bits. Together with the cut to dwBits
                // in pcBinary this gives two's complement: -1 in a 14-bit variable becomes
                // fourteen ones.
                const int64_t ll = poVar->dwStagedBytes == 2   ? poVar->oStaged16[i]
                                   : poVar->dwStagedBytes == 4 ? poVar->oStaged32[i]
                                                               : poVar->oStaged64[i];
                if (ll == poVar->llLast)
                    continue;
                poVar->llLast = ll;
                *pc++ = 'b';
                pc = pcBinary(pc, static_cast<uint64_t>(ll), poVar->dwBits);
            }
            *pc++ = ' ';
            pc = pcId(pc, poVar->strId, poVar->qwIdWord);
            *pc++ = '\n';
        }
        for (uint32_t g = 0; g < m_oGroups.size(); ++g) {
            DigitalGroup& roGroup = m_oGroups[g];
            if (!roGroup.dwStagedMask)
                continue;
            // Lines that were not staged take their last value, so they never count as changed.
            // With a mask of 0x0F, staged bits 0x05 and a last word of 0xF3, the word becomes
            // 0xF5.
            const uint32_t dwWord =
                (roGroup.oStaged[i] & roGroup.dwStagedMask) | (roGroup.dwLast & ~roGroup.dwStagedMask);
            if (dwWord == roGroup.dwLast)
                continue;
            if (m_dwDigitalCode == kDigitalGroups) {
                *pc++ = 'b';
                pc = pcBinary(pc, dwWord, dwGroupDigits);
                *pc++ = ' ';
                pc = pcId(pc, roGroup.strId, roGroup.qwIdWord);
                *pc++ = '\n';
            } else if (m_dwDigitalCode == kDigitalBit) {
                // Changed channels in ascending order.
                for (uint32_t dwChanged = dwWord ^ roGroup.dwLast; dwChanged; dwChanged &= dwChanged - 1) {
                    // The loop clears the lowest set bit after each round, so 1010 in binary
                    // yields bit 1 and then bit 3. It ends at zero, for which __builtin_ctz is
                    // undefined.
                    const uint32_t b = static_cast<uint32_t>(__builtin_ctz(dwChanged));
                    if (g * 32 + b >= m_oDigitalIds.size())
                        break;
                    *pc++ = ((dwWord >> b) & 1) ? '1' : '0';
                    pc = pcId(pc, m_oDigitalIds[g * 32 + b], m_oDigitalIdWords[g * 32 + b]);
                    *pc++ = '\n';
                }
            }
            roGroup.dwLast = dwWord;
        }
        // No value line was added, so the write position returns to the start of the time line and
        // the sample leaves no trace in the text.
        if (pc == pcValues)
            pc = pcSample;
        else if (pc >= pcFlush) {
            // Written behind while the next text is made in the other buffer.
            dwErr = m_oWriteBehind.dwHandOver(m_qwHandle, static_cast<size_t>(pc - pcBegin));
            // After the hand-over the old buffer may still be in use for writing, so all three
            // pointers are set anew from pcFill(). An error ends the loop through its condition.
            pcBegin = m_oWriteBehind.pcFill();
            pcFlush = pcBegin + kFlushBytes;
            pc = pcBegin;
        }
    }
    if (!dwErr && pc != pcBegin)
        dwErr = m_oWriteBehind.dwHandOver(m_qwHandle, static_cast<size_t>(pc - pcBegin));
    // The marks are cleared after a failure too: the block is given up and not written again by a
    // later call.
    for (AnalogVar& roVar : m_oAnalog)
        roVar.bStaged = false;
    for (DigitalGroup& roGroup : m_oGroups)
        roGroup.dwStagedMask = 0;
    std::fill(m_oDigitalStaged.begin(), m_oDigitalStaged.end(), false);
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "QVXEFileVCD::dwWriteFile", dwErr);
    return dwErr;
}
