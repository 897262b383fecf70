// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_fileset_header.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "qvxe_errortext.h"
#include "qvxe_os.h"

namespace {

// Writes and reads small text files of keys and values. On the way out each line is formatted into
// a fixed buffer and handed to the OS layer at once; the first failure stays in m_dwResult, makes
// later writes do nothing and comes back from dwClose. On the way in dwRead splits the bytes into
// lines, and dwTakeLine converts a line to wide text, cuts it into words and stores the value
// under its key, file-wide or in the current section. The lookups only search these tables, so
// dwRead has to run first.
constexpr size_t kLineBytes = 3072;
// Bytes per read, not a limit on the line length: dwRead carries an unfinished line over into the
// next chunk.
constexpr size_t kReadChunk = 65536;

bool bBlank(wchar_t wc)
{
    return wc == L' ' || wc == L'\t' || wc == L'\v' || wc == L'\f' || wc == L'\r';
}

std::vector<std::wstring> oWords(const std::wstring& rwsLine)
{
    std::vector<std::wstring> oOut;
    size_t i = 0;
    while (i < rwsLine.size()) {
        while (i < rwsLine.size() && bBlank(rwsLine[i]))
            ++i;
        const size_t nStart = i;
        while (i < rwsLine.size() && !bBlank(rwsLine[i]))
            ++i;
        // Trailing blanks leave i at nStart, so this test keeps an empty word out of the list: " a
        // b " gives "a" and "b".
        if (i > nStart)
            oOut.push_back(rwsLine.substr(nStart, i - nStart));
    }
    return oOut;
}

// The leading number of a value in plain ASCII (numbers never hold other
// characters), or empty when the value does not start with one.
std::string strNumberPrefix(const std::wstring& rws)
{
    std::string s;
    for (wchar_t wc : rws) {
        if (wc > 0x7F || bBlank(wc))
            break;
        s.push_back(static_cast<char>(wc));
    }
    return s;
}

// Reads the digits at the front and ignores what follows them, so "12abc" gives 12. A value too
// large for T fails: 4294967296 does not go into a uint32_t, and *pOut keeps its old content.
template <typename T>
bool bParseInteger(const std::wstring& rws, T* pOut, bool bSigned)
{
    const std::string s = strNumberPrefix(rws);
    const char* p = s.data();
    const char* pEnd = p + s.size();
    // std::from_chars takes no leading plus, so it is stepped over here.
    if (p != pEnd && *p == '+')
        ++p;
    if (!bSigned && p != pEnd && *p == '-')
        return false;
    T v{};
    const auto oRes = std::from_chars(p, pEnd, v, 10);
    if (oRes.ec != std::errc() || oRes.ptr == p)
        return false;
    *pOut = v;
    return true;
}

}  // namespace

// ---- writer ----

QVXEHeaderWriter::~QVXEHeaderWriter()
{
    if (m_qwHandle)
        dwFileClose(m_qwHandle);
}

// A writer can be used again: a file still open is closed first, and the result of the new open
// replaces the failure kept from the old file.
uint32_t QVXEHeaderWriter::dwOpen(const std::wstring& rwsPath)
{
    if (m_qwHandle) {
        dwFileClose(m_qwHandle);
        m_qwHandle = 0;
    }
    m_dwResult = dwFileOpen(rwsPath.c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &m_qwHandle);
    return m_dwResult;
}

void QVXEHeaderWriter::vWrite(const char* pcData, size_t nLen)
{
    if (m_dwResult || !m_qwHandle)
        return;
    // A short write is no success: the rest goes out, or the failure stays.
    while (nLen > 0) {
        int64_t llDone = 0;
        const uint32_t dwErr = dwFileWrite(m_qwHandle, pcData, nLen, &llDone);
        // A write that reports success but moves no bytes would loop forever, so it ends as a full
        // disk.
        if (dwErr || llDone <= 0) {
            m_dwResult = dwErr ? dwErr : QVXE_ERR_DISK_FULL;
            return;
        }
        pcData += llDone;
        nLen -= static_cast<size_t>(llDone);
    }
}

void QVXEHeaderWriter::vLine(const char* pszFormat, ...)
{
    if (m_dwResult || !m_qwHandle)
        return;
    char acLine[kLineBytes];
    va_list oArgs;
    va_start(oArgs, pszFormat);
    const int lLen = std::vsnprintf(acLine, sizeof(acLine), pszFormat, oArgs);
    va_end(oArgs);
    if (lLen < 0) {
        m_dwResult = QVXE_ERR_CHAR_CONVERSION;
        return;
    }
    // vsnprintf returns the length the whole text would have had, not what it stored. Without the
    // limit a 4000-byte line would read past acLine; with it 3071 bytes go out, as the last one
    // holds the terminating null.
    vWrite(acLine, std::min(static_cast<size_t>(lLen), sizeof(acLine) - 1));
}

void QVXEHeaderWriter::vText(const char* pszKey, const std::wstring& rwsText, size_t nMaxBytes)
{
    vLine("%s = %s\n", pszKey, strToMultibyte(rwsText, nMaxBytes).c_str());
}

void QVXEHeaderWriter::vFixed(const char* pszKey, double dValue)
{
    vLine("%s = %s\n", pszKey, strFixed(dValue).c_str());
}

uint32_t QVXEHeaderWriter::dwClose()
{
    // A header that did not reach the disk describes nothing: the flush and
    // the close count like the writes.
    if (m_qwHandle) {
        const uint32_t dwFlush = dwFileFlush(m_qwHandle);
        const uint32_t dwClose = dwFileClose(m_qwHandle);
        m_qwHandle = 0;
        // Flush and close both run whatever happened before, but the earliest failure wins: a
        // write before the flush, the flush before the close. A second call finds no handle and
        // returns the same result.
        if (!m_dwResult)
            m_dwResult = dwFlush ? dwFlush : dwClose;
    }
    return m_dwResult;
}

std::string QVXEHeaderWriter::strFixed(double dValue)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, so the buffer holds every finite value.
    char ac[400];
    const auto oRes = std::to_chars(ac, ac + sizeof(ac), dValue, std::chars_format::fixed, 6);
    if (oRes.ec != std::errc())
        return "0.000000";
    return std::string(ac, oRes.ptr);
}

std::string QVXEHeaderWriter::strToMultibyte(const std::wstring& rwsText, size_t nMaxBytes)
{
    std::string s;
    std::mbstate_t oState{};
    char ac[MB_LEN_MAX];
    for (wchar_t wc : rwsText) {
        if (wc == L'\0')
            break;
        if (wc == L'\n' || wc == L'\r')
            wc = L' ';
        // One conversion state runs through the whole text, as an encoding with shift states needs
        // it.
        size_t n = std::wcrtomb(ac, wc, &oState);
        if (n == static_cast<size_t>(-1)) {
            // Not representable in this encoding: a marker keeps the rest.
            oState = std::mbstate_t{};
            // After a failed wcrtomb the conversion state is unspecified, which is why it was
            // reset before going on with the marker.
            ac[0] = '?';
            n = 1;
        }
        // Tested before appending, so a character goes in whole or not at all: with a limit of 4
        // in UTF-8, "abc" followed by a two-byte character stays "abc".
        if (s.size() + n > nMaxBytes)
            break;
        s.append(ac, n);
    }
    return s;
}

// ---- reader ----

QVXEHeaderReader::QVXEHeaderReader(const wchar_t* const* ppwszSectionKeys)
    : m_ppwszSectionKeys(ppwszSectionKeys)
{
}

// A null list is allowed and makes every key file-wide.
bool QVXEHeaderReader::bSectionKey(const std::wstring& rwsKey) const
{
    for (const wchar_t* const* pp = m_ppwszSectionKeys; pp && *pp; ++pp)
        if (rwsKey == *pp)
            return true;
    return false;
}

// pdwSection carries the current section from line to line: a bracket line sets it, a section key
// uses it. A key that appears twice keeps its last value.
uint32_t QVXEHeaderReader::dwTakeLine(const std::string& rsLine, uint32_t* pdwSection)
{
    std::wstring wsLine;
    std::mbstate_t oState{};
    const char* p = rsLine.data();
    size_t nLeft = rsLine.size();
    while (nLeft > 0) {
        wchar_t wc = 0;
        const size_t n = std::mbrtowc(&wc, p, nLeft, &oState);
        // The line is complete here, so a character that is cut off (-2) is as wrong as an invalid
        // one (-1).
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
            return QVXE_ERR_CHAR_CONVERSION;
        // An embedded NUL byte separates words like a blank.
        wsLine.push_back(n == 0 ? L' ' : wc);
        // mbrtowc returns 0 for a null byte although it takes up one byte; without this the loop
        // would not move on.
        const size_t nUsed = n == 0 ? 1 : n;
        p += nUsed;
        nLeft -= nUsed;
    }
    const std::vector<std::wstring> oW = oWords(wsLine);
    if (oW.empty())
        return 0;
    const std::wstring& rwsKey = oW[0];
    // A comment line (the writers' note on the data order).
    if (rwsKey[0] == L'#')
        return 0;
    if (rwsKey[0] == L'[') {
        uint32_t dwNumber = 0;
        // The digits lie between the three characters "[Ch" and the closing bracket: "[Ch12]" has
        // 6 characters, so substr(3, 2) gives "12". Shorter words hold no digit and select section
        // 0.
        if (rwsKey.size() > 4) {
            const std::wstring wsDigits = rwsKey.substr(3, rwsKey.size() - 4);
            bool bDigits = !wsDigits.empty();
            // bParseU32 alone would accept "+1" or "1x", so each character is checked first; a
            // number that fails selects section 0.
            for (wchar_t wc : wsDigits)
                bDigits = bDigits && wc >= L'0' && wc <= L'9';
            if (!bDigits || !bParseU32(wsDigits, &dwNumber))
                dwNumber = 0;
        }
        *pdwSection = dwNumber;
        return 0;
    }
    // Word 0 is the key and word 1 the equals sign, so the value starts at word 2. "Name = a   b"
    // is stored as "a b"; runs of blanks are not kept.
    std::wstring wsValue;
    for (size_t i = 2; i < oW.size(); ++i) {
        if (i > 2)
            wsValue.push_back(L' ');
        wsValue += oW[i];
    }
    if (bSectionKey(rwsKey)) {
        if (*pdwSection < m_oSections.size())
            m_oSections[*pdwSection][rwsKey] = wsValue;
    } else {
        m_oFile[rwsKey] = wsValue;
    }
    return 0;
}

uint32_t QVXEHeaderReader::dwRead(const std::wstring& rwsPath, uint32_t dwSections)
{
    m_oFile.clear();
    // Starts with empty tables, so nothing of an earlier file shows through, even when the open
    // fails.
    m_oSections.assign(dwSections, Table());
    uint64_t qwHandle = 0;
    uint32_t dwErr = dwFileOpen(rwsPath.c_str(), QVXE_FOPEN_READ, &qwHandle);
    if (dwErr)
        return dwErr;
    uint64_t qwSize = 0;
    dwErr = dwFileGetSize(qwHandle, &qwSize);
    if (!dwErr && qwSize == 0)
        dwErr = QVXE_ERR_FILE_NOT_FOUND;  // an empty header describes nothing
    std::vector<char> oChunk(kReadChunk);
    std::string sLine;
    uint32_t dwSection = 0;
    while (!dwErr) {
        int64_t llRead = 0;
        const uint32_t dwRead = dwFileRead(qwHandle, oChunk.data(), oChunk.size(), &llRead);
        if (dwRead == QVXE_ERR_END_OF_FILE || (dwRead == 0 && llRead <= 0))
            break;
        if (dwRead) {
            dwErr = dwRead;
            break;
        }
        for (int64_t i = 0; i < llRead && !dwErr; ++i) {
            const char c = oChunk[static_cast<size_t>(i)];
            if (c != '\n') {
                sLine.push_back(c);
                continue;
            }
            if (!sLine.empty() && sLine.back() == '\r')
                sLine.pop_back();
            if (!sLine.empty())
                dwErr = dwTakeLine(sLine, &dwSection);
            sLine.clear();
        }
    }
    // The last line may lack its line feed; it is still waiting in sLine and is taken here.
    if (!dwErr && !sLine.empty()) {
        if (sLine.back() == '\r')
            sLine.pop_back();
        if (!sLine.empty())
            dwErr = dwTakeLine(sLine, &dwSection);
    }
    dwFileClose(qwHandle);
    return dwErr;
}

// The pointer leads into the table, so the next dwRead or the end of the reader makes it invalid.
const std::wstring* QVXEHeaderReader::pwsFile(const wchar_t* pwszKey) const
{
    const auto it = m_oFile.find(pwszKey);
    return it == m_oFile.end() ? nullptr : &it->second;
}

const std::wstring* QVXEHeaderReader::pwsSection(uint32_t dwSection, const wchar_t* pwszKey) const
{
    if (dwSection >= m_oSections.size())
        return nullptr;
    const auto it = m_oSections[dwSection].find(pwszKey);
    return it == m_oSections[dwSection].end() ? nullptr : &it->second;
}

// Absent and unreadable look the same here; bFileU32 tells a missing key apart.
uint32_t QVXEHeaderReader::dwFileU32(const wchar_t* pwszKey) const
{
    uint32_t dw = 0;
    const std::wstring* pws = pwsFile(pwszKey);
    if (pws)
        bParseU32(*pws, &dw);
    return dw;
}

bool QVXEHeaderReader::bFileU32(const wchar_t* pwszKey, uint32_t* pdwOut) const
{
    const std::wstring* pws = pwsFile(pwszKey);
    if (!pws)
        return false;
    *pdwOut = 0;
    // The parser leaves its target alone on failure, so the 0 set before is what an unreadable
    // value gives.
    bParseU32(*pws, pdwOut);
    return true;
}

bool QVXEHeaderReader::bFileU64(const wchar_t* pwszKey, uint64_t* pqwOut) const
{
    const std::wstring* pws = pwsFile(pwszKey);
    if (!pws)
        return false;
    *pqwOut = 0;
    bParseU64(*pws, pqwOut);
    return true;
}

bool QVXEHeaderReader::bParseU32(const std::wstring& rws, uint32_t* pdwOut)
{
    return bParseInteger(rws, pdwOut, false);
}

bool QVXEHeaderReader::bParseU64(const std::wstring& rws, uint64_t* pqwOut)
{
    return bParseInteger(rws, pqwOut, false);
}

bool QVXEHeaderReader::bParseI32(const std::wstring& rws, int32_t* plOut)
{
    return bParseInteger(rws, plOut, true);
}

// Always reads a point as the decimal sign, whatever the locale: "+2.5" gives 2.5, while "2,5"
// stops at the comma and gives 2.
bool QVXEHeaderReader::bParseDouble(const std::wstring& rws, double* pdOut)
{
    std::string s = strNumberPrefix(rws);
    const char* p = s.data();
    if (!s.empty() && s[0] == '+')
        ++p;
    double d = 0;
    const auto oRes = std::from_chars(p, s.data() + s.size(), d, std::chars_format::general);
    if (oRes.ec != std::errc() || oRes.ptr == p)
        return false;
    *pdOut = d;
    return true;
}
