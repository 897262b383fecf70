// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileASCII, reading side: what the text says about itself. Layout
// detection (character width, line end, column header blocks, separator,
// notation, index and x columns, lines to skip), the sample interval of an
// x column, the header file "_asciiheader.txt" and the cells of the column
// header block.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "qvxe_errortext.h"
#include "qvxe_file_ascii.h"
#include "qvxe_importparam.h"
#include "qvxe_log.h"
#include "qvxe_numtext.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Goes into the open mode of dwReadHeaderFile together with QVXE_FOPEN_READ; dwWriteHeaderFile
// opens the same file name without it.
constexpr uint32_t kReadMarker = 0x40;
// Largest header file taken (far above 256 + 1024 channel names).
constexpr uint64_t kMaxHeaderFile = 16u << 20;
// Largest column header region read (256 channels of long names fit).
constexpr size_t kMaxHeaderChars = 4u << 20;
// Data lines looked at for the sample interval.
constexpr size_t kRateLines = 64;

// Line ends do not count as blanks: the text is cut into lines before cells are split or trimmed.
// A template because cells are split from 8-bit text as well as from wide text.
template <typename Ch>
bool bBlank(Ch c)
{
    return c == Ch(' ') || c == Ch('\t');
}

// The result is a view into the same characters, so it lives no longer than the text behind sv.
// Text of blanks alone gives an empty view.
template <typename Ch>
std::basic_string_view<Ch> svTrim(std::basic_string_view<Ch> sv)
{
    while (!sv.empty() && bBlank(sv.front()))
        sv.remove_prefix(1);
    while (!sv.empty() && bBlank(sv.back()))
        sv.remove_suffix(1);
    return sv;
}

// Cuts a line into cells that are views into sv, so the text must outlive roCells. The separator
// comes from the kColMask bits of dwSetup; a value that is not tab, comma, semicolon or colon
// means splitting at blanks. With a real separator an empty cell in the middle is kept: "1;;2"
// gives three cells, which keeps the later columns in place.
template <typename Ch>
void vSplit(std::basic_string_view<Ch> sv, uint32_t dwSetup, std::vector<std::basic_string_view<Ch>>& roCells)
{
    roCells.clear();
    const uint32_t dwCol = dwSetup & QVXEFileASCII::kColMask;
    Ch cSep = 0;
    switch (dwCol) {
    case QVXEFileASCII::kColTab: cSep = Ch('\t'); break;
    case QVXEFileASCII::kColComma: cSep = Ch(','); break;
    case QVXEFileASCII::kColSemicolon: cSep = Ch(';'); break;
    case QVXEFileASCII::kColColon: cSep = Ch(':'); break;
    default: break;
    }
    const size_t n = sv.size();
    // A run of blanks counts as one separator, and blanks at either end make no cell. An empty
    // cell therefore cannot occur in this mode.
    if (!cSep) {
        size_t i = 0;
        for (;;) {
            while (i < n && bBlank(sv[i]))
                ++i;
            if (i >= n)
                break;
            size_t j = i;
            while (j < n && !bBlank(sv[j]))
                ++j;
            roCells.push_back(sv.substr(i, j - i));
            i = j;
        }
        return;
    }
    // With the decimal comma the written separator ", " is the only comma
    // that ends a cell.
    const bool bDecimalComma =
        dwCol == QVXEFileASCII::kColComma && (dwSetup & QVXEFileASCII::kFormatMask) == QVXEFileASCII::kFormatComma;
    sv = svTrim(sv);
    if (sv.empty())
        return;
    size_t nStart = 0;
    for (size_t j = 0; j < sv.size(); ++j) {
        if (sv[j] != cSep)
            continue;
        // In "1,5, 2,5" the comma before the 5 stays in its cell and the one before the blank ends
        // it, which leaves "1,5" and "2,5".
        if (bDecimalComma && !(j + 1 < sv.size() && bBlank(sv[j + 1])))
            continue;
        roCells.push_back(svTrim(sv.substr(nStart, j - nStart)));
        nStart = j + 1;
    }
    // The text after the last separator has nothing to close it in the loop, so it is added here.
    roCells.push_back(svTrim(sv.substr(nStart)));
    // A separator after the last cell makes no cell.
    if (roCells.size() > 1 && roCells.back().empty())
        roCells.pop_back();
}

// Next physical line of a text from rnPos (CR, LF and CR LF end a line).
bool bNextLine(const std::string& rstr, size_t& rnPos, std::string_view& rsvLine)
{
    // False means the end of the text, not an empty line: two line ends in a row give an empty
    // view and true. A line end at the very end of the text makes no further line.
    if (rnPos >= rstr.size())
        return false;
    size_t e = rstr.find_first_of("\r\n", rnPos);
    if (e == std::string::npos) {
        rsvLine = std::string_view(rstr).substr(rnPos);
        rnPos = rstr.size();
        return true;
    }
    rsvLine = std::string_view(rstr).substr(rnPos, e - rnPos);
    // CR LF is stepped over as one line end. Taken as two it would add an empty line after each
    // line, and the count of lines to skip would no longer fit.
    rnPos = e + ((rstr[e] == '\r' && e + 1 < rstr.size() && rstr[e + 1] == '\n') ? 2 : 1);
    return true;
}

bool bStartsWith(std::string_view sv, const char* psz)
{
    const size_t n = std::strlen(psz);
    return sv.size() >= n && std::memcmp(sv.data(), psz, n) == 0;
}

// Tells data lines from blank lines and from comments, whose first non-blank character is '#'.
// Detection, the step test and dwCalcSampleRate share it so that they agree on which lines carry
// samples.
bool bSampleLine(std::string_view sv)
{
    sv = svTrim(sv);
    return !sv.empty() && sv[0] != '#';
}

// Separator of a data line without column header.
uint32_t dwDetectSeparator(std::string_view sv)
{
    // The order decides mixed lines. A comma followed by a blank is tested before the semicolon, a
    // bare comma last, since it may be a decimal comma: "1,5;2,5" is split at the semicolon, and
    // "1,5 2,5" ends up as blank-separated.
    if (sv.find('\t') != std::string_view::npos)
        return QVXEFileASCII::kColTab;
    if (sv.find(", ") != std::string_view::npos)
        return QVXEFileASCII::kColComma;
    if (sv.find(';') != std::string_view::npos)
        return QVXEFileASCII::kColSemicolon;
    if (sv.find(':') != std::string_view::npos)
        return QVXEFileASCII::kColColon;
    // Comma-separated values without blanks ("1.5,2.5").
    const std::string_view svCore = svTrim(sv);
    if (svCore.find(',') != std::string_view::npos && svCore.find(' ') == std::string_view::npos)
        return QVXEFileASCII::kColComma;
    return QVXEFileASCII::kColSpace;
}

// Split mode of a comma-separated line: cells end at ", " only when that
// leaves decimal commas inside the cells.
uint32_t dwCommaMode(std::string_view sv)
{
    // Without ", " there is nothing to tell a separating comma from a decimal one, so each comma
    // separates.
    if (sv.find(", ") == std::string_view::npos)
        return QVXEFileASCII::kColComma;
    std::vector<std::string_view> oCells;
    // A trial split at ", " alone. "1,5, 2,5" leaves cells with a comma inside, so the decimal
    // comma is in use; "1.5, 2.5" leaves none, and the plain comma split is returned. The result
    // is meant for vSplit.
    vSplit<char>(sv, QVXEFileASCII::kColComma | QVXEFileASCII::kFormatComma, oCells);
    for (std::string_view svCell : oCells)
        if (svCell.find(',') != std::string_view::npos)
            return QVXEFileASCII::kColComma | QVXEFileASCII::kFormatComma;
    return QVXEFileASCII::kColComma;
}

// Notation of one cell.
uint32_t dwNotation(std::string_view sv)
{
    // The prefix gives a first guess that later tests may replace. A comma outweighs the prefix
    // and the point: "1,5" is kFormatComma, "1,5E+3" is kFormatScient.
    uint32_t r = 0;
    if (bStartsWith(sv, "0b") || bStartsWith(sv, "0B"))
        r = QVXEFileASCII::kFormatBin;
    else if (bStartsWith(sv, "0x") || bStartsWith(sv, "0X"))
        r = QVXEFileASCII::kFormatHex;
    const bool bE = sv.find_first_of("eE") != std::string_view::npos;
    if (sv.find(',') == std::string_view::npos) {
        if (sv.find('.') != std::string_view::npos)
            r = QVXEFileASCII::kFormatDot;
        else if (bStartsWith(sv, "0o"))
            r = QVXEFileASCII::kFormatOct;
        if (bE) {
            // Hexadecimal digits include E, so "0x1E" must stay hexadecimal while "1E3" becomes
            // scientific.
            if (r != QVXEFileASCII::kFormatHex)
                r = QVXEFileASCII::kFormatScient;
        } else if (r == 0) {
            // No prefix, point, comma or exponent was seen: a whole number such as "12" or "-5".
            r = QVXEFileASCII::kFormatSigned;
        }
    } else {
        r = bE ? QVXEFileASCII::kFormatScient : QVXEFileASCII::kFormatComma;
    }
    return r;
}

// Whether the first cells of the data lines from svFirst on (a view into
// strData) rise at one step: at least three lines, the step positive and
// every difference within a millionth of the whole rise of it.
bool bEvenFirstColumn(const std::string& strData, std::string_view svFirst, uint32_t dwSep)
{
    constexpr size_t kLines = 64;
    std::vector<double> vd;
    std::vector<std::string_view> oCells;
    // The distance between the two pointers is the offset of the first data line, so reading
    // starts with that line itself. This holds only while strData is the unchanged string svFirst
    // was cut from.
    size_t nPos = static_cast<size_t>(svFirst.data() - strData.data());
    std::string_view svLine;
    while (vd.size() < kLines && bNextLine(strData, nPos, svLine)) {
        if (!bSampleLine(svLine))
            continue;
        // A line cut by the end of the window is not taken.
        if (nPos >= strData.size() && strData.size() == 65536)
            break;
        vSplit<char>(svLine, dwSep == QVXEFileASCII::kColComma ? dwCommaMode(svLine) : dwSep, oCells);
        double d = 0;
        // An x column needs at least one value column beside it. A line that does not fit ends the
        // collection, and the lines taken so far are still judged.
        if (oCells.size() < 2 || !qvxnum::bParseDouble(oCells[0], &d) || !std::isfinite(d))
            break;
        vd.push_back(d);
    }
    // Two values always lie at one step and would prove nothing, hence three.
    if (vd.size() < 3)
        return false;
    // The mean step from the first to the last value; each single difference is then compared with
    // it.
    const double dStep = (vd.back() - vd.front()) / static_cast<double>(vd.size() - 1);
    if (!(dStep > 0))
        return false;
    // For 0.000, 0.001, 0.002 the rise is 0.002 and the tolerance 2e-9, enough for the rounding of
    // doubles. For 0, 1, 3 the mean step is 1.5, the first difference is off by 0.5 against a
    // tolerance of 3e-6, and the column is refused.
    const double dTolerance = 1e-6 * (vd.back() - vd.front());
    for (size_t i = 1; i < vd.size(); ++i)
        if (std::fabs(vd[i] - vd[i - 1] - dStep) > dTolerance)
            return false;
    return true;
}

// Number of cells before the first channel value: index and x, one of them, or none.
uint32_t dwLeadFor(uint32_t dwValues)
{
    return dwValues == QVXEFileASCII::kValuesIXY                                       ? 2
           : dwValues == QVXEFileASCII::kValuesXY || dwValues == QVXEFileASCII::kValuesIY ? 1
                                                                                       : 0;
}

}  // namespace

// The returned reference is roCells itself. The cells point into svLine, so the caller has to keep
// that text while it uses them.
std::vector<std::string_view>& QVXEFileASCII::oSplitLine(std::string_view svLine, uint32_t dwSetup,
                                                          std::vector<std::string_view>& roCells)
{
    vSplit<char>(svLine, dwSetup, roCells);
    return roCells;
}

// Accepts the notations dwNotation tells apart. dwDetectFormat uses it to pass over title lines
// when there is no column header.
bool QVXEFileASCII::bCellIsNumber(std::string_view sv)
{
    // At least one digit must follow the prefix. Once a prefix is recognised its digits decide
    // alone, so "0xZZ" is not tried again as a decimal number; "0.5" has no such prefix and goes
    // on below.
    if (sv.size() > 2 && sv[0] == '0') {
        const char c = sv[1];
        const uint32_t dwBase = (c == 'x' || c == 'X') ? 16 : (c == 'b' || c == 'B') ? 2 : c == 'o' ? 8 : 0;
        uint64_t qw;
        if (dwBase)
            return qvxnum::bParseUnsigned(sv.substr(2), dwBase, &qw);
    }
    double d;
    if (qvxnum::bParseDouble(sv, &d))
        return true;
    // The comma reading is tried last, and just for cells that hold a comma.
    return sv.find(',') != std::string_view::npos && qvxnum::bParseGermanDouble(sv, &d);
}

// Depends on the values field of m_dwSetup, so that field has to be set before dwParseHeaderBlocks
// uses this count to find the channel cells.
uint32_t QVXEFileASCII::dwLeadingCells() const
{
    return dwLeadFor(m_dwSetup & kValuesMask);
}

// ---- detection ----

uint32_t QVXEFileASCII::dwDetectFormat()
{
    // Works in steps that build on each other: character width, line end and header blocks, then
    // the first data line, then channel counts and notation. Separator, line end, notation and
    // data bits are ORed into m_dwSetup, so bits left there from before would mix with the new
    // ones; the values field alone is cleared before it is set.
    std::string strRaw;
    // Read as single bytes, because the character width is worked out from this very text.
    uint32_t dwErr = dwReadText(m_qwData, 1, 0, 8192, strRaw);
    if (dwErr)
        return dwErr;
    if (strRaw.empty())
        return QVXE_ERR_END_OF_FILE;
    // Past the end the result is 0x100, which no byte can equal. A very short file is thus not
    // mistaken for one with zero bytes.
    auto dwByte = [&](size_t i) -> uint32_t {
        return i < strRaw.size() ? static_cast<unsigned char>(strRaw[i]) : 0x100;
    };
    // Character width: a byte-order mark, else the zero bytes of wide
    // characters (only bytes actually read count).
    m_qwTextStart = 0;
    m_dwCharBytes = 1;
    if (dwByte(0) == 0xFF && dwByte(1) == 0xFE) {
        // The bytes FF FE open both wide forms; two zero bytes after them mean four bytes per
        // character. The mark is one character, so the text starts at 2 or 4.
        const bool b32 = dwByte(2) == 0 && dwByte(3) == 0;
        m_dwCharBytes = b32 ? 4 : 2;
        m_qwTextStart = m_dwCharBytes;
    } else if (dwByte(0) == 0xEF && dwByte(1) == 0xBB && dwByte(2) == 0xBF) {
        m_qwTextStart = 3;
    } else if (dwByte(1) == 0 && dwByte(3) == 0 && dwByte(5) == 0) {
        // "1.5" with two bytes per character is 31 00 2E 00 35 00: bytes 1, 3 and 5 are zero and
        // byte 2 is not. With four bytes it begins 31 00 00 00 2E 00, where byte 2 is zero as
        // well. The text starts at 0, as there is no mark.
        m_dwCharBytes = dwByte(2) == 0 ? 4 : 2;
    }

    // The column header: a first line closed by the "(Name)" tag and a
    // block (or two: analog, then digital) ending in three line ends.
    std::string strText;
    std::string strEnd = "\n";
    size_t nHeaderChars = 0;
    uint32_t dwBlocks = 0;
    // The window grows from 8192 characters over 65536 and 524288 to 4194304, which is
    // kMaxHeaderChars. Each "continue" below means that the answer may lie beyond the text read so
    // far, and each "break" that it is settled.
    for (size_t nWindow = 8192;; nWindow *= 8) {
        dwErr = dwReadText(m_qwData, m_dwCharBytes, m_qwTextStart, nWindow, strText);
        if (dwErr)
            return dwErr;
        // A text shorter than the window has reached the end of the file, and reading more would
        // bring nothing new.
        const bool bMore = strText.size() == nWindow && nWindow < kMaxHeaderChars;
        // One line end stands for the whole text; the block end is searched for with it, and it
        // sets the kWrap bits. Without any line end LF is assumed.
        const size_t e = strText.find_first_of("\r\n", strText.empty() ? 0 : 1);
        strEnd = "\n";
        if (e != std::string::npos && strText[e] == '\r')
            strEnd = (e + 1 < strText.size() && strText[e + 1] == '\n') ? "\r\n" : "\r";
        const std::string_view svTitle = svTrim(std::string_view(strText).substr(0, strText.find_first_of("\r\n")));
        // Set back on every pass, since a pass that found the first block and then asked for a
        // larger window has already changed both.
        dwBlocks = 0;
        nHeaderChars = 0;
        if (svTitle.size() < 6 || svTitle.substr(svTitle.size() - 6) != "(Name)")
            break;
        // The end of the last header line followed by two blank lines.
        const std::string strThree = strEnd + strEnd + strEnd;
        const size_t nEnd1 = strText.find(strThree);
        // A tagged title whose block never ends within the largest window is not taken as a
        // header: dwBlocks stays 0 and the data start at the text start.
        if (nEnd1 == std::string::npos) {
            if (bMore)
                continue;
            break;
        }
        dwBlocks = 1;
        nHeaderChars = nEnd1 + strThree.size();
        size_t nPos = nHeaderChars;
        std::string_view svNext;
        if (bNextLine(strText, nPos, svNext)) {
            svNext = svTrim(svNext);
            if (svNext.size() >= 6 && svNext.substr(svNext.size() - 6) == "(Name)") {
                const size_t nEnd2 = strText.find(strThree, nHeaderChars);
                // A second title without an end leaves the count at one block once no more text is
                // to be had.
                if (nEnd2 == std::string::npos) {
                    if (bMore)
                        continue;
                } else {
                    dwBlocks = 2;
                    nHeaderChars = nEnd2 + strThree.size();
                }
            }
        } else if (bMore) {
            // The first block ended right at the edge of the window, so whether a second one
            // follows shows only in a larger read.
            continue;
        }
        break;
    }

    uint32_t dwLead = 0;
    uint32_t dwTitleChannels = 0;
    uint32_t dwSecondChannels = 0;
    bool bFrequency = false;
    bool bAllMaxOne = true;
    std::vector<std::string_view> oCells;
    if (dwBlocks) {
        m_dwSetup |= kHeader;
        size_t nPos = 0;
        std::string_view svLine;
        bNextLine(strText, nPos, svLine);
        // The title line without its tag.
        const std::string_view svTitle = svTrim(svLine);
        // Tested in the order of dwDetectSeparator, but without its final test for bare commas.
        uint32_t dwSep = kColSpace;
        if (svTitle.find('\t') != std::string_view::npos)
            dwSep = kColTab;
        else if (svTitle.find(", ") != std::string_view::npos)
            dwSep = kColComma;
        else if (svTitle.find(';') != std::string_view::npos)
            dwSep = kColSemicolon;
        else if (svTitle.find(':') != std::string_view::npos)
            dwSep = kColColon;
        m_dwSetup |= dwSep;
        oSplitLine(svTitle, dwSep, oCells);
        bool bIndex = false, bX = false;
        size_t i = 0;
        // Index is looked for before X, matching the column order that dwLeadFor and
        // dwCalcSampleRate rely on. A cell that is neither is the first channel.
        if (i < oCells.size() && oCells[i] == "Index") {
            bIndex = true;
            ++i;
        }
        if (i < oCells.size() && oCells[i] == "X") {
            bX = true;
            ++i;
        }
        // "Index;X;Ch0;Ch1;(Name)" has five cells, two of them leading and one the tag, which
        // leaves two channels.
        dwLead = static_cast<uint32_t>(i);
        // Every cell between the leading cells and the tag is a channel.
        dwTitleChannels = oCells.size() > i ? static_cast<uint32_t>(oCells.size() - i - 1) : 0;
        const uint32_t dwValues = bIndex && bX ? kValuesIXY : bX ? kValuesXY : bIndex ? kValuesIY : kValuesY;
        m_dwSetup = (m_dwSetup & ~kValuesMask) | dwValues;
        // Line 2: the channels' x unit "Hz" marks frequency channels; line 9:
        // a block whose channels all have the raw maximum 1 may be digital.
        for (uint32_t dwLine = 1; dwLine < 9 && bNextLine(strText, nPos, svLine);) {
            if (svLine.empty())
                continue;
            oSplitLine(svLine, dwSep, oCells);
            // The first channel's unit speaks for the whole block. The size test asks for that
            // cell plus the closing tag.
            if (dwLine == 1)
                bFrequency = oCells.size() > dwLead + 1 && oCells[dwLead] == "Hz";
            // This is the line from which dwReadColumnHeader takes MaxADCValue. The loop stops
            // before the last cell, which is the tag.
            if (dwLine == 8)
                for (size_t c = dwLead; c + 1 < oCells.size(); ++c)
                    bAllMaxOne = bAllMaxOne && oCells[c] == "1";
            ++dwLine;
        }
        if (dwBlocks == 2) {
            // The second block starts right after the first run of three line ends. Its title
            // repeats the leading cells and the tag, so both are taken off the count again.
            nPos = strText.find(strEnd + strEnd + strEnd) + 3 * strEnd.size();
            if (bNextLine(strText, nPos, svLine)) {
                oSplitLine(svTrim(svLine), dwSep, oCells);
                dwSecondChannels = oCells.size() > dwLead ? static_cast<uint32_t>(oCells.size() - dwLead - 1) : 0;
            }
        }
    }
    m_dwHeaderBlocks = dwBlocks;
    // A byte offset: 500 header characters of two bytes each behind a two-byte mark give 2 + 1000
    // = 1002. Without a header it equals m_qwTextStart.
    m_qwHeaderOffset = m_qwTextStart + uint64_t(nHeaderChars) * m_dwCharBytes;

    switch (strEnd.size() == 2 ? 3 : strEnd[0] == '\r' ? 2 : 1) {
    case 1: m_dwSetup |= kWrapLF; break;
    case 2: m_dwSetup |= kWrapCR; break;
    default: m_dwSetup |= kWrapCRLF; break;
    }

    // The first data line: blank lines and "#" comments are passed over,
    // and without a column header also lines that hold no numbers (a
    // title line of another program). They are the lines to skip.
    std::string strData;
    dwErr = dwReadText(m_qwData, m_dwCharBytes, m_qwHeaderOffset, 65536, strData);
    if (dwErr)
        return dwErr;
    std::string_view svData;
    uint32_t dwSkip = 0;
    bool bFound = false;
    {
        size_t nPos = 0;
        std::string_view svLine;
        while (bNextLine(strData, nPos, svLine)) {
            if (bSampleLine(svLine)) {
                // Behind a column header the first line with content is accepted as it is; the
                // number test serves texts without one.
                bool bNumbers = dwBlocks != 0;
                if (!bNumbers) {
                    const uint32_t dwSep = dwDetectSeparator(svLine);
                    oSplitLine(svLine, dwSep == kColComma ? dwCommaMode(svLine) : dwSep, oCells);
                    bNumbers = !oCells.empty();
                    for (std::string_view sv : oCells)
                        bNumbers = bNumbers && bCellIsNumber(sv);
                }
                if (bNumbers) {
                    svData = svLine;
                    bFound = true;
                    break;
                }
            }
            // Counts physical lines, blank ones and comments included, because dwCalcSampleRate
            // steps over them with bNextLine in the same way.
            ++dwSkip;
        }
    }
    if (!bFound) {
        // No numbers in sight: describe the first non-blank line.
        dwSkip = 0;
        size_t nPos = 0;
        std::string_view svLine;
        while (bNextLine(strData, nPos, svLine)) {
            if (bSampleLine(svLine)) {
                svData = svLine;
                break;
            }
            ++dwSkip;
        }
    }
    // svData is still empty when the window held just blank lines and comments. The count then
    // describes no data line and is dropped.
    m_oImport.ASCIILineSkip = bSampleLine(svData) ? dwSkip : 0;

    if (dwBlocks) {
        const uint32_t dwCol = m_dwSetup & kColMask;
        oSplitLine(svData, dwCol == kColComma ? dwCommaMode(svData) : dwCol, oCells);
        uint32_t dwA = dwTitleChannels, dwD = 0;
        // Value cells in the data line, which need not match the number of channels in the title:
        // several digital channels can share one cell.
        const size_t nValues = oCells.size() > dwLead ? oCells.size() - dwLead : 0;
        if (dwBlocks == 2) {
            dwD = dwSecondChannels;
        } else if (bAllMaxOne && nValues == 1 && !bFrequency) {
            // All three signs together mark a digital block: each raw maximum is 1, the line has
            // one value cell and the unit is not "Hz". Eight channel names over a single value
            // column thus become eight digital channels.
            dwD = dwTitleChannels;
            dwA = 0;
        }
        if (bFrequency)
            m_oImport.NumFFTChannels = dwA;
        else
            m_oImport.NumAChannels = dwA;
        m_oImport.NumDChannels = dwD;
        // The notation of the analog cells (the digital cell has its own).
        size_t nCell = dwA ? dwLead + dwA - 1 : dwLead;
        if (nCell >= oCells.size())
            nCell = oCells.size() - 1;
        // For an empty line the size minus one above has wrapped around, so this test must stay in
        // front of the access.
        if (!oCells.empty())
            m_dwSetup |= dwNotation(oCells[nCell]);
        // With analog and digital channels together the analog bit alone is set.
        m_dwSetup |= dwA ? kAnalogData : dwD ? kDigitalData : kAnalogData;
        return 0;
    }

    // Without column header: separator, notation and the leading columns
    // guessed from the first data line.
    const uint32_t dwSep = dwDetectSeparator(svData);
    m_dwSetup |= dwSep;
    oSplitLine(svData, dwSep == kColComma ? dwCommaMode(svData) : dwSep, oCells);
    const size_t m = oCells.size();
    // Notation and text length of each cell; the guesses below rest on these two.
    std::vector<uint32_t> F(m), L(m);
    for (size_t i = 0; i < m; ++i) {
        F[i] = dwNotation(oCells[i]);
        L[i] = static_cast<uint32_t>(oCells[i].size());
    }
    if (m == 0) {
        m_dwSetup = (m_dwSetup & ~kValuesMask) | kValuesY | kAnalogData;
        return 0;
    }
    // Leading columns stand on the left, so the last cell is sure to be a value, and its notation
    // is taken for the data.
    const uint32_t dwLast = F[m - 1];
    auto bDecimal = [](uint32_t f) { return f == kFormatDot || f == kFormatComma; };
    uint32_t h = 0;
    // Counts the columns that are written differently from the values. From here on h is the
    // number of leading columns, and the channel count is m - h.
    for (size_t i = 0; i + 1 < m; ++i)
        h += F[i] != dwLast;
    uint32_t dwValues = 0;
    if (h == 2) {
        // "0 0.001 1.5E+00": whole number and decimal both differ from the scientific value, so
        // they are index and x, and one channel is left.
        dwValues = kValuesIXY;
    } else if (h == 1 && bDecimal(F[0])) {
        // "0.001 12 13": one column differs and it has decimals, which suits an x column better
        // than an index.
        dwValues = kValuesXY;
    } else if (h == 1) {
        dwValues = kValuesIY;
        // An index written like the values escapes the count above. In "0 0.001 12 -5" only 0.001
        // differs, but the first cell has one character and the third is shorter than the second,
        // so the line is read as index, x and two channels.
        if (m > 2 && bDecimal(F[1]) && L[0] == 1 && L[2] < L[1]) {
            dwValues = kValuesIXY;
            h = 2;
        }
    } else if (!bDecimal(dwLast)) {
        dwValues = kValuesY;
    } else if (m == 1) {
        dwValues = kValuesY;
    } else if (m == 2) {
        // With just two decimal columns, the first must be longer by at least two characters to
        // pass as x: "0.00100 1.5" does, "0.001 1.25" does not.
        if (L[1] + 1 < L[0]) {
            dwValues = kValuesXY;
            h = 1;
        }
    } else if (L[0] == 1 && L[2] < L[1]) {
        dwValues = kValuesIXY;
        h = 2;
    } else if (L[1] < L[0]) {
        // From three columns on, a first cell longer than the second is enough: "0.00100 1.5 2.5"
        // is x and two channels.
        dwValues = kValuesXY;
        h = 1;
    }
    // Columns of one notation (numpy's scientific numbers, plain decimals
    // of equal width) say nothing by their text: a first column of
    // fractions that runs at one step through the first lines is the x
    // column all the same. (Whole numbers counting up are left alone: an
    // index or a counter as likely as a time.)
    if (h == 0 && m >= 2 && dwValues != kValuesIXY && (dwLast == kFormatScient || dwLast == kFormatDot) &&
        bEvenFirstColumn(strData, svData, dwSep)) {
        // Lines such as "0.001 1.250", "0.002 1.310", "0.003 1.290" have cells of equal width and
        // stayed undecided above; the even step of 0.001 makes the first column x.
        dwValues = kValuesXY;
        h = 1;
    }
    if (h > m)
        h = static_cast<uint32_t>(m);
    m_oImport.NumAChannels = static_cast<uint32_t>(m - h);
    // Zero means that nothing was decided; the values field then keeps what it held before.
    if (dwValues)
        m_dwSetup = (m_dwSetup & ~kValuesMask) | dwValues;
    m_dwSetup |= dwLast | kAnalogData;
    return 0;
}

// ---- sample interval of the x column ----

uint32_t QVXEFileASCII::dwCalcSampleRate(uint64_t qwLines, double* pdInterval, uint64_t* pqwPost,
                                         uint64_t* pqwDelay)
{
    // Works from the layout in m_dwSetup, the header offset and the line skip, so these have to be
    // set first. Without an x column there is nothing to measure.
    const uint32_t dwValues = m_dwSetup & kValuesMask;
    if (dwValues != kValuesXY && dwValues != kValuesIXY)
        return QVXE_ERR_FILE_GENERAL;
    // Cell number of x: behind the skipped columns, and one further when an index stands before
    // it.
    const size_t nField = m_oImport.ASCIIColumnSkip + (dwValues == kValuesIXY ? 1 : 0);
    std::string strData;
    uint32_t dwErr = dwReadText(m_qwData, m_dwCharBytes, m_qwHeaderOffset, 65536, strData);
    if (dwErr)
        return dwErr;
    size_t nPos = 0;
    std::string_view svLine;
    // The whole work is in the condition: each call of bNextLine passes one physical line, and the
    // loop also ends when the text does.
    for (uint32_t i = 0; i < m_oImport.ASCIILineSkip && bNextLine(strData, nPos, svLine); ++i) {
    }
    // The interval over the first lines rather than two of them: the x
    // text has 13 decimals, which alone would blur high sample rates.
    std::vector<std::string_view> oCells;
    double dFirst = 0.0, dLast = 0.0;
    size_t nTaken = 0;
    while (nTaken < kRateLines && bNextLine(strData, nPos, svLine)) {
        if (!bSampleLine(svLine))
            continue;
        // A line cut by the end of the window is not taken.
        if (nPos >= strData.size() && strData.size() == 65536)
            break;
        oSplitLine(svLine, m_dwSetup, oCells);
        if (nField >= oCells.size())
            break;
        double dX;
        const std::string_view sv = oCells[nField];
        const bool bOk = sv.find(',') != std::string_view::npos ? qvxnum::bParseGermanDouble(sv, &dX)
                                                                  : qvxnum::bParseDouble(sv, &dX);
        // An unreadable cell ends the series instead of being passed over. The division below
        // assumes that the x values taken are one step apart each.
        if (!bOk || !std::isfinite(dX))
            break;
        if (nTaken == 0)
            dFirst = dX;
        dLast = dX;
        ++nTaken;
    }
    if (nTaken < 2)
        return QVXE_ERR_FILE_GENERAL;
    // 64 values span 63 steps, so a rounding error in the first or last x text weighs on the
    // interval with a 63rd of its size.
    const double dt = (dLast - dFirst) / static_cast<double>(nTaken - 1);
    // Written as a negation so that NaN is refused too. The second test refuses an interval so
    // small that its rate would overflow.
    if (!(dt > 0) || !std::isfinite(1.0 / dt))
        return QVXE_ERR_FILE_GENERAL;
    *pdInterval = dt;
    // Steps between x = 0 and the first sample, rounded to the nearest whole number. With dt =
    // 0.001 and 10 lines, a first x of -0.004 gives 4 samples before zero, so post is 6 and delay
    // 0; a first x of 0.004 gives post 10 and delay 4.
    const double dSteps = std::floor(std::fabs(dFirst) / dt + 0.5);
    // Converting a double beyond the 64-bit range is undefined, hence the limit just below 2^64.
    const uint64_t qwSteps = dSteps < 1.8e19 ? static_cast<uint64_t>(dSteps) : ~uint64_t(0);
    if (dFirst < 0) {
        *pqwPost = qwSteps < qwLines ? qwLines - qwSteps : 0;
        *pqwDelay = 0;
    } else {
        *pqwPost = qwLines;
        *pqwDelay = qwSteps;
    }
    return 0;
}

// ---- header file ----

namespace {

// Ties a key of the header file to a field of ST_QVXE_IMPORTPARAM. iKind decides the parser and
// how many bytes are copied, 8 for kind 2 and 4 otherwise, so it has to match the type of the
// field at nOffset.
struct HeaderKey {
    const char* pszKey;
    int iKind;  // 0 unsigned 32-bit, 1 signed 32-bit, 2 unsigned 64-bit
    size_t nOffset;
};

// Used for reading and for writing, so a new entry serves both ways. The order here is the order
// of the lines written; reading takes keys in any order.
const HeaderKey kHeaderKeys[] = {
    {"NumAChannels", 0, offsetof(ST_QVXE_IMPORTPARAM, NumAChannels)},
    {"NumDChannels", 0, offsetof(ST_QVXE_IMPORTPARAM, NumDChannels)},
    {"NumFFTChannels", 0, offsetof(ST_QVXE_IMPORTPARAM, NumFFTChannels)},
    {"LenH", 0, offsetof(ST_QVXE_IMPORTPARAM, LenH)},
    {"LenL", 0, offsetof(ST_QVXE_IMPORTPARAM, LenL)},
    {"PostH", 0, offsetof(ST_QVXE_IMPORTPARAM, PostH)},
    {"PostL", 0, offsetof(ST_QVXE_IMPORTPARAM, PostL)},
    {"TrigDelayH", 0, offsetof(ST_QVXE_IMPORTPARAM, TrigDelayH)},
    {"TrigDelayL", 0, offsetof(ST_QVXE_IMPORTPARAM, TrigDelayL)},
    {"Samplerate", 2, offsetof(ST_QVXE_IMPORTPARAM, Samplerate)},
    {"Resolution", 0, offsetof(ST_QVXE_IMPORTPARAM, Resolution)},
    {"MaxADCValue", 0, offsetof(ST_QVXE_IMPORTPARAM, MaxADCValue)},
    {"Max", 1, offsetof(ST_QVXE_IMPORTPARAM, Max)},
    {"Min", 1, offsetof(ST_QVXE_IMPORTPARAM, Min)},
    {"Coding", 0, offsetof(ST_QVXE_IMPORTPARAM, Coding)},
    {"ASCIISetup", 0, offsetof(ST_QVXE_IMPORTPARAM, ASCIISetup)},
    {"ASCIILineSkip", 0, offsetof(ST_QVXE_IMPORTPARAM, ASCIILineSkip)},
    {"ASCIIColumnSkip", 0, offsetof(ST_QVXE_IMPORTPARAM, ASCIIColumnSkip)},
    {"ASCIIFFTUnit", 0, offsetof(ST_QVXE_IMPORTPARAM, ASCIIFFTUnit)},
    {"Flags", 0, offsetof(ST_QVXE_IMPORTPARAM, Flags)},
};

}  // namespace

// Converts by the multibyte encoding of the current C locale and stops after nMaxChars characters.
// pbFailed may be null; it is set on failure but never cleared, so the caller has to start it with
// false.
std::wstring QVXEFileASCII::wsFromMultibyte(std::string_view sv, size_t nMaxChars, bool* pbFailed)
{
    std::wstring ws;
    std::mbstate_t oState{};
    size_t i = 0;
    while (i < sv.size() && ws.size() < nMaxChars) {
        wchar_t wc = 0;
        const size_t n = std::mbrtowc(&wc, sv.data() + i, sv.size() - i, &oState);
        // Invalid and incomplete sequences are treated alike: one byte becomes '?' and conversion
        // goes on with the next. The state has to be reset, as it is unspecified after an encoding
        // error.
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            if (pbFailed)
                *pbFailed = true;
            oState = std::mbstate_t{};
            wc = L'?';
            ++i;
        } else {
            // mbrtowc returns 0 for a null character; without the step of one the loop would never
            // end.
            i += n ? n : 1;
        }
        ws += wc;
    }
    return ws;
}

uint32_t QVXEFileASCII::dwReadHeaderFile()
{
    uint64_t qwFile = 0;
    uint32_t dwErr = dwFileOpen(wsHeaderFileName(m_wsFilePath).c_str(), QVXE_FOPEN_READ | kReadMarker, &qwFile);
    if (dwErr)
        return dwErr;
    uint64_t qwSize = 0;
    std::string strText;
    dwErr = dwFileGetSize(qwFile, &qwSize);
    // A file larger than kMaxHeaderFile is read up to that limit, and the rest is left out.
    if (!dwErr)
        dwErr = dwReadText(qwFile, 1, 0, static_cast<size_t>(std::min(qwSize, kMaxHeaderFile)), strText);
    // Closed before the error is looked at, so that no path leaves the file open. A failing close
    // is reported at the end, after the values have been taken over.
    const uint32_t dwClose = dwFileClose(qwFile);
    if (dwErr)
        return dwErr;

    // "Key = value" lines; "[AChannel<i>]" and "[DChannel<j>]" sections
    // each hold the "Name = " of one channel (the rest of its line, so
    // names may contain blanks).
    std::vector<std::wstring> oA, oD;
    std::vector<std::wstring>* poSection = nullptr;
    size_t nPos = 0;
    std::string_view svLine;
    while (bNextLine(strText, nPos, svLine)) {
        svLine = svTrim(svLine);
        if (svLine.empty())
            continue;
        if (svLine.front() == '[' && svLine.back() == ']') {
            // The number in the section name is not read: names are kept in the order of the file.
            // An unknown section sets the pointer to null, and its name is passed over.
            poSection = bStartsWith(svLine, "[AChannel") ? &oA : bStartsWith(svLine, "[DChannel") ? &oD : nullptr;
            continue;
        }
        // The first '=' divides the line, so a channel name may itself contain one.
        const size_t nEq = svLine.find('=');
        if (nEq == std::string_view::npos)
            continue;
        const std::string_view svKey = svTrim(svLine.substr(0, nEq));
        const std::string_view svValue = svTrim(svLine.substr(nEq + 1));
        if (svKey == "Name") {
            // 31 characters, one fewer than the size of 32 that dwReadColumnHeader gives for Name.
            if (poSection)
                poSection->push_back(wsFromMultibyte(svValue, 31, nullptr));
            // One name per section: a second "Name" line before the next section head is ignored.
            poSection = nullptr;
            continue;
        }
        for (const HeaderKey& roKey : kHeaderKeys) {
            if (svKey != roKey.pszKey)
                continue;
            uint8_t* pb = reinterpret_cast<uint8_t*>(&m_oImport) + roKey.nOffset;
            uint64_t qw = 0;
            int64_t ll = 0;
            bool bOk;
            if (roKey.iKind == 1) {
                // Parsed with 64 bits first, so that a value such as 2147483648 is noticed as out
                // of range and not wrapped to a negative one.
                bOk = qvxnum::bParseSigned(svValue, &ll) && ll >= INT32_MIN && ll <= INT32_MAX;
                if (bOk) {
                    const int32_t l = static_cast<int32_t>(ll);
                    std::memcpy(pb, &l, 4);
                }
            } else {
                bOk = qvxnum::bParseUnsigned(svValue, 10, &qw) && (roKey.iKind == 2 || qw <= UINT32_MAX);
                if (bOk && roKey.iKind == 2) {
                    std::memcpy(pb, &qw, 8);
                } else if (bOk) {
                    const uint32_t dw = static_cast<uint32_t>(qw);
                    std::memcpy(pb, &dw, 4);
                }
            }
            // The field keeps the value it had before; a bad line does not make the reading fail.
            if (!bOk && bLog())
                vLogMessage(0, "%s - value of %s in header file not valid, ignored\n", "dwReadHeaderFile",
                            roKey.pszKey);
            break;
        }
    }
    // Both lists are replaced, even by empty ones. vCompleteNames can bring them to the channel
    // counts.
    m_oANames = std::move(oA);
    m_oDNames = std::move(oD);
    return dwClose;
}

uint32_t QVXEFileASCII::dwWriteHeaderFile()
{
    // The text is put together completely before the file is opened, so a single write stores it.
    std::string strText;
    char acNum[qvxnum::kMaxNumberText];
    for (const HeaderKey& roKey : kHeaderKeys) {
        const uint8_t* pb = reinterpret_cast<const uint8_t*>(&m_oImport) + roKey.nOffset;
        size_t n;
        if (roKey.iKind == 1) {
            int32_t l;
            std::memcpy(&l, pb, 4);
            n = qvxnum::nFormatSigned(acNum, l, false);
        } else if (roKey.iKind == 2) {
            uint64_t qw;
            std::memcpy(&qw, pb, 8);
            n = qvxnum::nFormatUnsigned(acNum, qw);
        } else {
            uint32_t dw;
            std::memcpy(&dw, pb, 4);
            n = qvxnum::nFormatUnsigned(acNum, dw);
        }
        strText += roKey.pszKey;
        strText += " = ";
        strText.append(acNum, n);
        strText += '\n';
    }
    auto vNames = [&](const std::vector<std::wstring>& roNames, const char* pszSection) {
        for (size_t i = 0; i < roNames.size(); ++i) {
            std::string strName = strMultibyte(roNames[i], 128);
            // A line end within a name would cut its "Name = " line in two, and the rest would be
            // read back as a line of its own.
            std::replace(strName.begin(), strName.end(), '\n', ' ');
            std::replace(strName.begin(), strName.end(), '\r', ' ');
            strText += pszSection;
            // Sections are numbered from 0; the prefix passed in starts with a line end, which
            // puts a blank line before each section.
            strText.append(acNum, qvxnum::nFormatUnsigned(acNum, i));
            strText += "]\n";
            strText += "Name = ";
            strText += strName;
            strText += '\n';
        }
    };
    vNames(m_oANames, "\n[AChannel");
    vNames(m_oDNames, "\n[DChannel");

    uint64_t qwFile = 0;
    uint32_t dwErr =
        dwFileOpen(wsHeaderFileName(m_wsFilePath).c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &qwFile);
    if (dwErr)
        return dwErr;
    int64_t llWritten = 0;
    dwErr = dwFileWrite(qwFile, strText.data(), strText.size(), &llWritten);
    // A write that reports success but stored fewer bytes counts as an error.
    if (!dwErr && llWritten != static_cast<int64_t>(strText.size()))
        dwErr = QVXE_ERR_IO_SIZE;
    const uint32_t dwClose = dwFileClose(qwFile);
    // The first error is the one reported; the file has been closed in either case.
    return dwErr ? dwErr : dwClose;
}

// Brings both name lists to exactly the channel counts: surplus names are cut, lacking ones get
// defaults, and names already there stay.
void QVXEFileASCII::vCompleteNames()
{
    const uint32_t dwA = m_oImport.NumAChannels;
    const uint32_t dwF = m_oImport.NumFFTChannels;
    const uint32_t dwD = m_oImport.NumDChannels;
    // m_oANames holds the analog names followed by those of the FFT channels. The sum is formed
    // with 64 bits, since two 32-bit counts could wrap.
    if (m_oANames.size() > uint64_t(dwA) + dwF)
        m_oANames.resize(uint64_t(dwA) + dwF);
    while (m_oANames.size() < dwA)
        m_oANames.push_back(wsImportChannelName(L"AI-Ch-", static_cast<uint32_t>(m_oANames.size())));
    // The number counts on from the analog names: with two analog channels the first FFT default
    // gets number 2.
    while (m_oANames.size() < uint64_t(dwA) + dwF)
        m_oANames.push_back(wsImportChannelName(L"FFT-Ch-", static_cast<uint32_t>(m_oANames.size())));
    if (m_oDNames.size() > dwD)
        m_oDNames.resize(dwD);
    while (m_oDNames.size() < dwD)
        m_oDNames.push_back(wsImportChannelName(L"DI-Ch-", static_cast<uint32_t>(m_oDNames.size())));
}

// ---- column header block ----

uint32_t QVXEFileASCII::dwParseHeaderBlocks()
{
    // Emptied first, so that a failure while reading or converting leaves no old cells behind. An
    // empty list also makes dwReadColumnHeader parse again.
    m_oHeaderCells.clear();
    if (!m_dwHeaderBlocks || m_qwHeaderOffset <= m_qwTextStart)
        return 0;
    std::string strRaw;
    const uint64_t qwBytes = m_qwHeaderOffset - m_qwTextStart;
    // Reads bytes, not characters, since the length is a difference of two byte offsets; the
    // characters are put together below.
    uint32_t dwErr = dwReadText(m_qwData, 1, m_qwTextStart, static_cast<size_t>(qwBytes), strRaw);
    if (dwErr)
        return dwErr;
    // The block as wide text: 8-bit text in the process's encoding, wide
    // text character by character.
    std::wstring wsText;
    if (m_dwCharBytes == 1) {
        bool bFailed = false;
        wsText = wsFromMultibyte(strRaw, strRaw.size(), &bFailed);
        // Unlike in the header file, a character that cannot be converted is an error here and not
        // merely replaced.
        if (bFailed)
            return QVXE_ERR_CHAR_CONVERSION;
    } else {
        for (size_t i = 0; i + m_dwCharBytes <= strRaw.size(); i += m_dwCharBytes) {
            uint32_t dw = 0;
            // The lowest byte comes first: 41 01 becomes 0x0141. A remainder shorter than one
            // character is left out.
            for (uint32_t b = 0; b < m_dwCharBytes; ++b)
                dw |= uint32_t(static_cast<unsigned char>(strRaw[i + b])) << (8 * b);
            wsText += static_cast<wchar_t>(dw);
        }
    }
    std::vector<std::wstring_view> oLines;
    std::wstring_view svAll(wsText);
    size_t nPos = 0;
    while (nPos < svAll.size()) {
        size_t e = svAll.find_first_of(L"\r\n", nPos);
        if (e == std::wstring_view::npos)
            e = svAll.size();
        // Empty lines are dropped, which removes the blank lines closing a block and the empty
        // piece between CR and LF. The lines of both blocks then follow each other without gaps.
        if (e > nPos)
            oLines.push_back(svAll.substr(nPos, e - nPos));
        nPos = e + 1;
    }
    // A block has 11 lines; fewer would make the access by b * 11 + l run past the list.
    if (oLines.size() < 11u * m_dwHeaderBlocks)
        return QVXE_ERR_DATA_FORMAT;
    const uint32_t dwLead = dwLeadingCells();
    std::vector<std::wstring_view> oCells;
    // Indexed by block, then line, then channel. The cells are copied as strings, because the
    // views point into wsText, which ends with this method.
    m_oHeaderCells.resize(m_dwHeaderBlocks);
    for (uint32_t b = 0; b < m_dwHeaderBlocks; ++b) {
        m_oHeaderCells[b].resize(11);
        for (uint32_t l = 0; l < 11; ++l) {
            vSplit<wchar_t>(oLines[b * 11 + l], m_dwSetup, oCells);
            // Leading cells first, the tag last.
            for (size_t c = dwLead; c + 1 < oCells.size(); ++c)
                m_oHeaderCells[b][l].emplace_back(oCells[c]);
        }
    }
    return 0;
}

namespace {

// Prepares a cell for the number parsers, which take 8-bit text. A character outside ASCII becomes
// 0x7F, which belongs to no number, so it is not lost silently.
std::string strNarrow(const std::wstring& ws)
{
    std::string str;
    for (wchar_t wc : ws)
        str += (wc > 0 && wc < 0x80) ? static_cast<char>(wc) : '\x7f';
    return str;
}

}  // namespace

uint32_t QVXEFileASCII::dwReadColumnHeader(uint32_t, uint32_t dwNumA, ST_QVXE_CHINFO* poA, uint32_t dwNumD,
                                           ST_QVXE_CHINFO* poD)
{
    // The cells are parsed on the first call and kept for later ones.
    if (m_oHeaderCells.empty()) {
        const uint32_t dwErr = dwParseHeaderBlocks();
        if (dwErr)
            return dwErr;
    }
    // False for files with frequency or digital channels alone; frequency records then keep the
    // Resolution they came with.
    const bool bAnalogFile = m_oImport.NumAChannels != 0;
    auto dwFill = [&](ST_QVXE_CHINFO* poRecs, uint32_t dwCount, uint32_t dwBlock, uint32_t dwFirst,
                      bool bAnalog) -> uint32_t {
        if (dwBlock >= m_oHeaderCells.size())
            return QVXE_ERR_DATA_FORMAT;
        const std::vector<std::vector<std::wstring>>& roLines = m_oHeaderCells[dwBlock];
        for (uint32_t k = 0; k < dwCount; ++k) {
            ST_QVXE_CHINFO& roRec = poRecs[k];
            // dwFirst shifts the records against the columns of the block: poRecs[0] takes the
            // column m_dwAddedA or m_dwAddedD.
            const size_t c = size_t(dwFirst) + k;
            // All 11 lines must have this column before anything is copied; a short line fails the
            // call.
            for (uint32_t l = 0; l < 11; ++l)
                if (c >= roLines[l].size())
                    return QVXE_ERR_DATA_FORMAT;
            // Name and units are stored before the numbers are checked, so after an error the
            // records may be partly filled.
            vSetWideText(roRec.Name, 32, roLines[0][c].c_str());
            vSetWideText(roRec.XUnit, 5, roLines[1][c].c_str());
            vSetWideText(roRec.YUnit, 5, roLines[2][c].c_str());
            double dMax, dMin;
            int64_t llMax, llMin;
            uint64_t qwRate, qwMaxADC, qwPost, qwDelay;
            if (!qvxnum::bParseDouble(strNarrow(roLines[3][c]), &dMax) ||
                !qvxnum::bParseDouble(strNarrow(roLines[4][c]), &dMin) ||
                !qvxnum::bParseSigned(strNarrow(roLines[5][c]), &llMax) ||
                !qvxnum::bParseSigned(strNarrow(roLines[6][c]), &llMin) ||
                !qvxnum::bParseUnsigned(strNarrow(roLines[7][c]), 10, &qwRate) ||
                !qvxnum::bParseUnsigned(strNarrow(roLines[8][c]), 10, &qwMaxADC) ||
                !qvxnum::bParseUnsigned(strNarrow(roLines[9][c]), 10, &qwPost) ||
                !qvxnum::bParseUnsigned(strNarrow(roLines[10][c]), 10, &qwDelay) || llMax < INT32_MIN ||
                llMax > INT32_MAX || llMin < INT32_MIN || llMin > INT32_MAX || qwMaxADC > UINT32_MAX ||
                !std::isfinite(dMax) || !std::isfinite(dMin) || (bAnalog && qwMaxADC == 0)) {
                // A zero raw maximum is refused for analog channels alone. One bad number rejects
                // the whole call, and the log names the column.
                if (bLog())
                    vLogMessage(0, "%s - column header of channel %u not valid\n", "dwReadColumnHeader",
                                static_cast<unsigned>(c));
                return QVXE_ERR_DATA_FORMAT;
            }
            roRec.MaxRange = dMax;
            roRec.MinRange = dMin;
            roRec.OrigMaxRange = static_cast<int32_t>(llMax);
            roRec.OrigMinRange = static_cast<int32_t>(llMin);
            roRec.Samplerate = qwRate;
            roRec.MaxADCValue = static_cast<uint32_t>(qwMaxADC);
            if (bAnalog && bAnalogFile) {
                // Bits whose signed range reaches the raw maximum: 32767 and
                // 32768 both need 16.
                uint32_t r = 1;
                // For 2048 the loop stops at r = 12, as 1 << 11 is 2048. The largest value let
                // through above, 4294967295, ends at 33, so the shift stays in range.
                while (r < 64 && (uint64_t(1) << (r - 1)) < qwMaxADC)
                    ++r;
                roRec.Resolution = dwUsableResolution(r);
            } else if (!bAnalog) {
                roRec.Resolution = 1;
            }
            roRec.PostH = dwHighWord(qwPost);
            roRec.PostL = dwLowWord(qwPost);
            roRec.TrigDelayH = dwHighWord(qwDelay);
            roRec.TrigDelayL = dwLowWord(qwDelay);
        }
        return 0;
    };
    // Block 0 is needed even when dwNumA is 0: without parsed cells the call ends with
    // QVXE_ERR_DATA_FORMAT.
    uint32_t dwErr = dwFill(poA, dwNumA, 0, m_dwAddedA, true);
    if (!dwErr && dwNumD)
        dwErr = dwFill(poD, dwNumD, m_dwHeaderBlocks == 2 ? 1 : 0, m_dwAddedD, false);
    return dwErr;
}
