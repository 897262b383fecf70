// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileASCII: construction, the open and close shared by both
// directions, and the writer (column header blocks, data lines, clipboard
// hand-over, timestamp file).
#include "qvxe_file_ascii.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <new>

#include "qvxe_errortext.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_numtext.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Text is handed to the host layer in chunks of this size: a few system
// calls per megabyte instead of one per line. A file's lines go in larger
// chunks, each written behind the making of the next.
constexpr size_t kFlushBytes = 65536;
constexpr size_t kFileFlushBytes = 1 << 20;
// Width of a cell of the fixed layout.
constexpr size_t kFixedWidth = 15;
// Host open flag the host layer ignores; marks the opens of a reader.
constexpr uint32_t kReadMarker = 0x40;

const wchar_t kClipboardPath[] = L"<clipboard>";

}  // namespace

std::string QVXEFileASCII::strMultibyte(const std::wstring& rws, size_t nMax)
{
    std::string str;
    std::mbstate_t oState{};
    char acChar[MB_LEN_MAX];
    for (wchar_t wc : rws) {
        size_t n = std::wcrtomb(acChar, wc, &oState);
        if (n == static_cast<size_t>(-1)) {
            oState = std::mbstate_t{};
            acChar[0] = '?';
            n = 1;
        }
        if (str.size() + n > nMax)
            break;
        str.append(acChar, n);
    }
    return str;
}

namespace {

// A text cell of a column header line: a name or unit must not end the
// line or split the cell, so line ends, tabs and the separator become
// blanks, and with blank-separated layouts blanks become "_" and an empty
// text "-".
std::string strHeaderText(const wchar_t* pwszField, size_t nChars, size_t nMaxBytes, uint32_t dwCol)
{
    std::string str = QVXEFileASCII::strMultibyte(wstrGetWideText(pwszField, nChars), nMaxBytes);
    const bool bBlankSeparated =
        dwCol != QVXEFileASCII::kColTab && dwCol != QVXEFileASCII::kColComma &&
        dwCol != QVXEFileASCII::kColSemicolon && dwCol != QVXEFileASCII::kColColon;
    const char cSep = dwCol == QVXEFileASCII::kColComma       ? ','
                      : dwCol == QVXEFileASCII::kColSemicolon ? ';'
                      : dwCol == QVXEFileASCII::kColColon     ? ':'
                                                              : '\t';
    for (char& c : str) {
        if (c == '\r' || c == '\n' || c == '\t' || c == cSep)
            c = ' ';
        if (bBlankSeparated && c == ' ')
            c = '_';
    }
    if (bBlankSeparated && str.empty())
        str = "-";
    return str;
}

// Right-aligns pc[0, n) in the fixed width at the end of rstr.
void vAppendRight(std::string& rstr, const char* pc, size_t n)
{
    if (n < kFixedWidth)
        rstr.append(kFixedWidth - n, ' ');
    rstr.append(pc, n);
}

}  // namespace

// ---- the writer's collection of one block ----

struct QVXEFileASCII::Collected {
    struct Analog {
        const void* pv;
        int32_t lType;
    };
    // One card's digital share: its packed words and where their bits go.
    struct Digital {
        const uint32_t* apdw[32];
        std::vector<std::pair<uint32_t, uint32_t>> oBits;  // (packed bit, file bit < 64)
    };
    uint64_t qwPos = 0;
    uint32_t dwSamples = 0;
    bool bAny = false;
    uint32_t adwAMask[8] = {};
    uint32_t adwDMask[32] = {};
    std::vector<Analog> oAnalog;
    std::vector<Digital> oDigital;

    void vClear()
    {
        bAny = false;
        dwSamples = 0;
        std::memset(adwAMask, 0, sizeof(adwAMask));
        std::memset(adwDMask, 0, sizeof(adwDMask));
        oAnalog.clear();
        oDigital.clear();
    }
};

// ---- construction ----

uint32_t QVXEFileASCII::dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                                 QVXEFileVirt** ppoFile)
{
    *ppoFile = nullptr;
    if (!poParam || !poParam->pwszPath) {
        if (bLog())
            vLogMessage(0, "%s - no file name given\n", "QVXEFileASCII");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    *ppoFile = new QVXEFileASCII(static_cast<QVXEFileHost*>(poData), poParam, dwMode);
    return 0;
}

QVXEFileASCII::QVXEFileASCII(QVXEFileHost* poHost, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode)
    : QVXEFileOnDisk(poHost, dwOpenMode)
{
    std::memset(&m_oParam, 0, sizeof(m_oParam));
    if (poParam)
        m_oParam = *poParam;
    if (m_oParam.pwszPath)
        m_wsFilePath = m_oParam.pwszPath;
    // The record's path may go away; only the own copy is used from here.
    m_oParam.pwszPath = nullptr;
    m_bClipboard = m_wsFilePath == kClipboardPath;
    m_dwSetup = m_oParam.adwFormat[0];
    m_dwPrecision = m_oParam.abFormat[8];
    std::memset(&m_oImport, 0, sizeof(m_oImport));
    m_poCollected = new Collected();
}

QVXEFileASCII::~QVXEFileASCII()
{
    // The read-ahead thread may be inside a block read of this object, the
    // write-behind thread inside a write to its data file.
    vStopPrefetch();
    m_oWriteBehind.dwDrain();
    for (uint64_t* pqw : {&m_qwData, &m_qwTs, &m_qwSpare}) {
        if (*pqw)
            dwFileClose(*pqw);
        *pqw = 0;
    }
    delete m_poCollected;
}

std::wstring QVXEFileASCII::wsHeaderFileName(const std::wstring& rwsData)
{
    const size_t nSlash = rwsData.find_last_of(L'/');
    const size_t nPoint = rwsData.find_last_of(L'.');
    const bool bExt = nPoint != std::wstring::npos && (nSlash == std::wstring::npos || nPoint > nSlash);
    return (bExt ? rwsData.substr(0, nPoint) : rwsData) + L"_asciiheader.txt";
}

std::wstring QVXEFileASCII::wsTimestampFileName(const std::wstring& rwsData)
{
    std::wstring ws = rwsData;
    vReplaceExtension(ws, L"_TS");
    return ws;
}

// ---- open and close ----

uint32_t QVXEFileASCII::dwOpenFlags(bool bReadOnly) const
{
    const uint32_t dwMode = dwGetOpenMode();
    uint32_t dwFlags = (dwMode & 3) ? (QVXE_FOPEN_READ | QVXE_FOPEN_WRITE) : 0;
    if ((dwMode & 1) && !(dwMode & 2))
        dwFlags |= kReadMarker;
    else if ((dwMode & 2) && (dwMode & 4))
        dwFlags |= QVXE_FOPEN_CREATE;
    else if (dwMode & 2)
        dwFlags |= QVXE_FOPEN_NEW;
    if (bReadOnly)
        dwFlags &= ~QVXE_FOPEN_WRITE;
    return dwFlags;
}

uint32_t QVXEFileASCII::dwOpenByMode(const std::wstring& rwsPath, uint64_t* pqwHandle, bool* pbReadOnly) const
{
    if (pbReadOnly)
        *pbReadOnly = false;
    uint32_t dwErr = dwFileOpen(rwsPath.c_str(), dwOpenFlags(false), pqwHandle);
    // A reader needs no write access: a write-protected file, one in use or
    // one on a read-only medium (which the host layer reports as a general
    // handle failure) opens read-only.
    if ((dwErr == QVXE_ERR_WRITE_PROTECTED || dwErr == QVXE_ERR_FILE_IN_USE ||
         dwErr == QVXE_ERR_INVALID_FILE_HANDLE) &&
        (dwGetOpenMode() & 1)) {
        dwErr = dwFileOpen(rwsPath.c_str(), dwOpenFlags(true), pqwHandle);
        if (!dwErr && pbReadOnly)
            *pbReadOnly = true;
    }
    return dwErr;
}

uint32_t QVXEFileASCII::dwOpen()
{
    uint32_t dwErr = QVXEFileVirt::dwOpen();
    if (dwErr)
        return dwErr;
    if (m_bClipboard)
        return 0;
    bool bReadOnly = false;
    dwErr = dwOpenByMode(m_wsFilePath, &m_qwData, &bReadOnly);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
        return dwErr;
    }
    vSetPath(m_wsFilePath);
    vSetReadOnly(bReadOnly || !(dwOpenFlags(false) & QVXE_FOPEN_WRITE));
    if (!(dwGetOpenMode() & 1))
        return 0;
    return dwOpenRead();
}

uint32_t QVXEFileASCII::dwClose(bool bAbort)
{
    uint32_t dwResult = QVXEFileVirt::dwClose(bAbort);
    if (dwResult)
        return dwResult;
    const bool bWriting = (dwGetOpenMode() & 2) != 0;
    for (uint64_t* pqw : {&m_qwData, &m_qwTs, &m_qwSpare}) {
        if (!*pqw)
            continue;
        // A flush failure (a full disk) means the text did not reach the
        // file: it is reported, not hidden behind a good close; so is a
        // failed write behind.
        uint32_t dwErr = pqw == &m_qwData ? m_oWriteBehind.dwDrain() : 0;
        if (!dwErr && bWriting)
            dwErr = dwFileFlush(*pqw);
        const uint32_t dwClose = dwFileClose(*pqw);
        if (!dwErr)
            dwErr = dwClose;
        if (dwErr && !dwResult)
            dwResult = dwErr;
        *pqw = 0;
    }
    return dwResult;
}

uint32_t QVXEFileASCII::dwWriteAll(uint64_t qwHandle, const char* pc, size_t n)
{
    // After the lines written behind; the host write may take less than
    // asked, the rest follows until all is written or the system refuses.
    if (const uint32_t dwErr = m_oWriteBehind.dwDrain())
        return dwErr;
    while (n > 0) {
        int64_t llWritten = 0;
        const uint32_t dwErr = dwFileWrite(qwHandle, pc, n, &llWritten);
        if (dwErr)
            return dwErr;
        if (llWritten <= 0)
            return QVXE_ERR_IO_SIZE;
        pc += llWritten;
        n -= static_cast<size_t>(llWritten);
    }
    return 0;
}

// ---- preparation ----

uint32_t QVXEFileASCII::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    uint32_t dwErr = QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
    if (dwErr || (dwGetOpenMode() & 2))
        return dwErr;
    m_poFileInfo->BlockLen = 0x8000;
    uint64_t qwSize = 0;
    dwErr = m_qwData ? dwFileGetSize(m_qwData, &qwSize) : 0;
    m_poFileInfo->DataSize = qwSize;
    return dwErr;
}

uint32_t QVXEFileASCII::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                          uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    try {
        if (dwGetOpenMode() & 2)
            return dwPrepareChannelsWrite(dwCard, dwNumA, poA, dwNumD, poD);
        return dwPrepareChannelsRead(dwCard, dwNumA, dwNumD);
    } catch (const std::bad_alloc&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
}

uint32_t QVXEFileASCII::dwPrepareChannelsWrite(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                               uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    if (dwNumA > 16)
        return QVXE_ERR_CHANNEL_COUNT;
    uint32_t dwErr = QVXEFileVirt::dwPrepareChannels(dwCard, dwNumA, poA, dwNumD, poD);
    if (dwErr || !(m_dwSetup & kHeader) || dwCard + 1 != dwGetNumCards()) {
        if (dwErr && bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
        return dwErr;
    }
    std::string* pstrClip = m_bClipboard ? &m_strClipHeader : nullptr;
    for (const std::vector<ST_QVXE_CHINFO>* poList : {&m_oAChannels, &m_oDChannels}) {
        if (poList->empty())
            continue;
        uint64_t qwBytes = 0;
        dwErr = dwWriteColumnHeader(*poList, &qwBytes, pstrClip);
        if (dwErr)
            break;
        m_qwHeaderOffset += qwBytes;
    }
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwPrepareChannels", dwErr);
    return dwErr;
}

const char* QVXEFileASCII::pszLineEnd() const
{
    switch (m_dwSetup & kWrapMask) {
    case kWrapCR: return "\r";
    case kWrapCRLF: return "\r\n";
    default: return "\n";
    }
}

namespace {

const char* pszSeparator(uint32_t dwSetup)
{
    switch (dwSetup & QVXEFileASCII::kColMask) {
    case QVXEFileASCII::kColTab: return "\t";
    case QVXEFileASCII::kColComma: return ", ";
    case QVXEFileASCII::kColSemicolon: return ";";
    case QVXEFileASCII::kColColon: return ":";
    default: return " ";
    }
}

}  // namespace

uint32_t QVXEFileASCII::dwWriteColumnHeader(const std::vector<ST_QVXE_CHINFO>& roList, uint64_t* pqwBytes,
                                            std::string* pstrClipboard)
{
    if (bIsReadOnly())
        return QVXE_ERR_WRITE_PROTECTED;
    if (roList.empty())
        return 0;
    const uint32_t dwCol = m_dwSetup & kColMask;
    const bool bFixed = dwCol == kColFixed;
    const char* pszSep = pszSeparator(m_dwSetup);
    const char* pszEnd = pszLineEnd();
    const uint32_t dwValues = m_dwSetup & kValuesMask;

    // Decimals of the range lines: the smallest of 6, 9, 12, ... that still
    // shows the first channel's range (6 for a range of zero or below).
    uint32_t dwRangeDecimals = 6;
    const double dFirstRange = roList[0].MaxRange;
    if (dFirstRange > 0) {
        double dStep = 1e-6;
        while (dStep > dFirstRange && dwRangeDecimals < 30) {
            dwRangeDecimals += 3;
            dStep /= 1000.0;
        }
    }

    static const char* const kTags[11] = {"(Name)",         "(XUnit)",        "(YUnit)",
                                          "(MaxRange)",     "(MinRange)",     "(OrigMaxRange)",
                                          "(OrigMinRange)", "(SampleRate)",   "(MaxADCValue)",
                                          "(Post)",         "(TrigDelay)"};
    char acNum[qvxnum::kMaxNumberText];
    for (uint32_t dwLine = 0; dwLine < 11; ++dwLine) {
        std::string strLine;
        auto vCell = [&](const char* pc, size_t n) {
            if (bFixed) {
                vAppendRight(strLine, pc, n);
            } else {
                strLine.append(pc, n);
                strLine += pszSep;
            }
        };
        auto vCellText = [&](const char* psz) { vCell(psz, std::strlen(psz)); };
        if (dwValues == kValuesIY || dwValues == kValuesIXY)
            vCellText(dwLine == 0 ? "Index" : "-");
        if (dwValues == kValuesXY || dwValues == kValuesIXY)
            vCellText(dwLine == 0 ? "X" : "s");
        for (const ST_QVXE_CHINFO& roRec : roList) {
            std::string strText;
            size_t n = 0;
            switch (dwLine) {
            case 0: strText = strHeaderText(roRec.Name, 32, 128, dwCol); break;
            case 1: strText = strHeaderText(roRec.XUnit, 5, 64, dwCol); break;
            case 2: strText = strHeaderText(roRec.YUnit, 5, 64, dwCol); break;
            case 3:
            case 4:
                n = qvxnum::nFormatFixed(acNum, dwLine == 3 ? roRec.MaxRange : roRec.MinRange,
                                         bFixed ? 6 : dwRangeDecimals);
                break;
            case 5: n = qvxnum::nFormatSigned(acNum, roRec.OrigMaxRange, false); break;
            case 6: n = qvxnum::nFormatSigned(acNum, roRec.OrigMinRange, false); break;
            case 7: n = qvxnum::nFormatUnsigned(acNum, roRec.Samplerate); break;
            case 8: n = qvxnum::nFormatUnsigned(acNum, roRec.MaxADCValue); break;
            case 9: n = qvxnum::nFormatUnsigned(acNum, qwJoinHL(roRec.PostH, roRec.PostL)); break;
            default: n = qvxnum::nFormatUnsigned(acNum, qwJoinHL(roRec.TrigDelayH, roRec.TrigDelayL)); break;
            }
            if (dwLine < 3)
                vCell(strText.data(), strText.size());
            else
                vCell(acNum, n);
        }
        if (bFixed)
            vAppendRight(strLine, kTags[dwLine], std::strlen(kTags[dwLine]));
        else
            strLine += kTags[dwLine];
        strLine += pszEnd;
        if (dwLine == 10) {
            strLine += pszEnd;
            strLine += pszEnd;
        }
        if (pstrClipboard) {
            *pstrClipboard += strLine;
        } else {
            const uint32_t dwErr = dwWriteAll(m_qwData, strLine.data(), strLine.size());
            if (dwErr)
                return dwErr;
        }
        *pqwBytes += strLine.size();
    }
    return 0;
}

// ---- data lines ----

uint32_t QVXEFileASCII::dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                                    uint32_t dwSamples)
{
    try {
        return dwCollect(poRequest, poData, dwSamples);
    } catch (const std::bad_alloc&) {
        m_poCollected->vClear();
        return QVXE_ERR_OUT_OF_MEMORY;
    }
}

uint32_t QVXEFileASCII::dwCollect(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                                  uint32_t dwSamples)
{
    // An imported file is never written into: the lines would land
    // wherever the last read left the file position.
    if (bIsReadOnly() || !(dwGetOpenMode() & 2))
        return QVXE_ERR_WRITE_PROTECTED;
    if (!poRequest || !poData)
        return QVXE_ERR_INVALID_REQUEST;
    // The card whose analog channels the request names exactly.
    const uint32_t dwCards = dwGetNumCards();
    uint32_t dwCard = 0;
    for (; dwCard < dwCards; ++dwCard) {
        uint32_t adwMask[8] = {};
        const uint32_t dwFirst = dwFirstChannelIdx(dwCard, 0);
        const uint32_t dwCount = dwGetCardChannelCount(dwCard, 0);
        for (uint32_t a = dwFirst; a < dwFirst + dwCount && a < kMaxAnalog; ++a)
            adwMask[a / 32] |= 1u << (a % 32);
        if (std::memcmp(adwMask, poRequest->adwAMask, sizeof(adwMask)) == 0)
            break;
    }
    if (dwCard >= dwCards)
        return 0;

    Collected& roCol = *m_poCollected;
    roCol.qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
    // Every card's arrays must hold the lines written.
    roCol.dwSamples = roCol.bAny ? std::min(roCol.dwSamples, dwSamples) : dwSamples;
    roCol.bAny = true;
    for (int i = 0; i < 8; ++i)
        roCol.adwAMask[i] |= poRequest->adwAMask[i];
    for (int i = 0; i < 32; ++i)
        roCol.adwDMask[i] |= poRequest->adwDMask[i];
    const uint32_t dwA = dwPopCount(poRequest->adwAMask, 8);
    for (uint32_t i = 0; i < dwA && i < 256 && poData->apvAData[i]; ++i)
        roCol.oAnalog.push_back({poData->apvAData[i], poData->lSampleType});
    if (dwPopCount(poRequest->adwDMask, 32)) {
        Collected::Digital oDig;
        std::memcpy(oDig.apdw, poData->apdwDData, sizeof(oDig.apdw));
        uint32_t dwPacked = 0;
        for (uint32_t d = 0; d < kMaxDigital; ++d) {
            if (!((poRequest->adwDMask[d / 32] >> (d % 32)) & 1))
                continue;
            // The word written holds 64 channels; the rest has no place.
            if (d < 64 && oDig.apdw[dwPacked / 32])
                oDig.oBits.emplace_back(dwPacked, d);
            ++dwPacked;
        }
        roCol.oDigital.push_back(std::move(oDig));
    }
    if (dwCard + 1 != dwCards)
        return 0;

    uint32_t dwErr = 0;
    if (m_oAChannels.empty() && m_oDChannels.empty())
        dwErr = QVXE_ERR_INVALID_REQUEST;
    else
        dwErr = dwWriteLines(roCol.dwSamples);
    roCol.vClear();
    return dwErr;
}

namespace {

bool bValidFormat(uint32_t dwFormat)
{
    switch (dwFormat) {
    case QVXEFileASCII::kFormatDot:
    case QVXEFileASCII::kFormatComma:
    case QVXEFileASCII::kFormatSigned:
    case QVXEFileASCII::kFormatHex:
    case QVXEFileASCII::kFormatScient:
    case QVXEFileASCII::kFormatBin:
    case QVXEFileASCII::kFormatOct: return true;
    default: return false;
    }
}

// What one analog cell needs of its channel, taken once per block.
struct AnalogCell {
    const void* pv;
    int32_t lType;
    bool bNoRaw;        // frequency channel or x-axis-2 channel: the sample is the value
    bool bLowByte;      // 7- and 8-bit channels keep their sample in the lower byte
    double dScale;      // MaxRange / MaxADCValue
    double dOffset;     // UserOffset in YUnit
    uint64_t qwRawMask; // bit pattern width of the raw notations
    uint32_t dwHexDigits;
};

int64_t llSaturate(double d)
{
    if (!(d == d))
        return 0;
    if (d >= 9.2e18)
        return INT64_MAX;
    if (d <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(std::llround(d));
}

// The raw sample of line i and the value it stands for.
void vSample(const AnalogCell& roCell, uint64_t i, int64_t* pllRaw, double* pdValue)
{
    double dSample;
    int64_t llRaw;
    switch (roCell.lType) {
    case QVXE_SAMPLES_DOUBLE:
        dSample = static_cast<const double*>(roCell.pv)[i];
        llRaw = llSaturate(dSample);
        break;
    case QVXE_SAMPLES_INT32: {
        const int32_t l = static_cast<const int32_t*>(roCell.pv)[i];
        dSample = l;
        llRaw = roCell.bLowByte ? static_cast<int8_t>(l & 0xFF) : l;
        break;
    }
    default: {
        const int16_t w = static_cast<const int16_t*>(roCell.pv)[i];
        dSample = w;
        llRaw = roCell.bLowByte ? static_cast<int8_t>(w & 0xFF) : w;
        break;
    }
    }
    if (roCell.bNoRaw) {
        *pllRaw = 0;
        *pdValue = dSample;
    } else {
        *pllRaw = llRaw;
        *pdValue = static_cast<double>(llRaw) * roCell.dScale - roCell.dOffset;
    }
}

// Separators and line ends are one or two characters; a library copy
// per cell would cost more than the character.
inline char* pcPutShort(char* pc, const char* pcText, size_t n)
{
    if (n == 1) {
        *pc = *pcText;
        return pc + 1;
    }
    if (n == 2) {
        pc[0] = pcText[0];
        pc[1] = pcText[1];
        return pc + 2;
    }
    std::memcpy(pc, pcText, n);
    return pc + n;
}

// The prefix of the prefixed notations, else null.
const char* pszNotationPrefix(uint32_t dwFormat)
{
    switch (dwFormat) {
    case QVXEFileASCII::kFormatHex: return "0x";
    case QVXEFileASCII::kFormatBin: return "0b";
    case QVXEFileASCII::kFormatOct: return "0o";
    default: return nullptr;
    }
}

// Text of a number cell: the digits after the prefix (for the prefixed
// notations) or the whole text, and the prefix apart.
size_t nNumberText(char* pc, uint32_t dwFormat, uint32_t dwPrecision, double dValue, int64_t llRaw,
                   uint64_t qwPattern, uint32_t dwHexDigits, const char** ppszPrefix)
{
    *ppszPrefix = nullptr;
    switch (dwFormat) {
    case QVXEFileASCII::kFormatDot: return qvxnum::nFormatFixed(pc, dValue, dwPrecision);
    case QVXEFileASCII::kFormatComma: return qvxnum::nFormatFixedGerman(pc, dValue, dwPrecision);
    case QVXEFileASCII::kFormatScient: return qvxnum::nFormatScientific(pc, dValue, dwPrecision);
    case QVXEFileASCII::kFormatSigned: return qvxnum::nFormatSigned(pc, llRaw, true);
    case QVXEFileASCII::kFormatHex: *ppszPrefix = "0x"; return qvxnum::nFormatBase(pc, qwPattern, 16, dwHexDigits);
    case QVXEFileASCII::kFormatBin: *ppszPrefix = "0b"; return qvxnum::nFormatBase(pc, qwPattern, 2, 0);
    default: *ppszPrefix = "0o"; return qvxnum::nFormatBase(pc, qwPattern, 8, 0);
    }
}

}  // namespace

uint32_t QVXEFileASCII::dwWriteLines(uint32_t dwSamples)
{
    const Collected& roCol = *m_poCollected;
    const uint32_t dwFormat = m_dwSetup & kFormatMask;
    const uint32_t dwValues = m_dwSetup & kValuesMask;
    const bool bFixed = (m_dwSetup & kColMask) == kColFixed;
    const bool bIndex = dwValues == kValuesIY || dwValues == kValuesIXY;
    const bool bX = dwValues == kValuesXY || dwValues == kValuesIXY;
    const bool bAnalogCells = dwValues == kValuesY || bIndex || bX;
    const size_t nAnalog = bAnalogCells ? std::min(roCol.oAnalog.size(), m_oAChannels.size()) : 0;
    const bool bDigital = !m_oDChannels.empty();
    if ((nAnalog || bDigital) && !bValidFormat(dwFormat))
        return QVXE_ERR_INVALID_REQUEST;
    const bool bWordsHigh = m_oDChannels.size() > 32;

    // The x column follows the file's first record.
    const ST_QVXE_CHINFO& roRef = !m_oAChannels.empty() ? m_oAChannels[0] : m_oDChannels[0];
    const double dRate = roRef.Samplerate ? static_cast<double>(roRef.Samplerate) : 1.0;
    const uint64_t qwLen = qwJoinHL(roRef.LenH, roRef.LenL);
    const uint64_t qwPost = qwJoinHL(roRef.PostH, roRef.PostL);
    const uint64_t qwTrigPos = qwJoinHL(roRef.TrigPosH, roRef.TrigPosL);
    const uint64_t qwDelta = qwLen < qwPost ? qwPost - qwLen : 0;
    const uint32_t dwRefFlags = !m_oAChannels.empty() ? roRef.Flags : 0;
    // The record's x offset (microseconds) moves the times as the program
    // draws the channel: a filter's delay correction, a result that starts
    // later than its source.
    const double dXOffset = std::isfinite(roRef.XOffset) ? roRef.XOffset / 1e6 : 0.0;
    double dFreqStep = 0.0;
    if (dwRefFlags & QVXE_CHFLAG_FREQUENCY) {
        const double dInv = qwLen && roRef.Samplerate
                                ? 1.0 / (static_cast<double>(roRef.Samplerate) / 1e7 / qwLen / 1000.0)
                                : 0.0;
        const uint32_t q = dInv >= 4294967295.0 ? 0xFFFFFFFFu : dInv > 0 ? static_cast<uint32_t>(dInv) : 0;
        dFreqStep = qwLen ? static_cast<double>(q >> 1) / static_cast<double>(qwLen) : 1.0;
    }

    std::vector<AnalogCell> oCells(nAnalog);
    for (size_t k = 0; k < nAnalog; ++k) {
        const ST_QVXE_CHINFO& roRec = m_oAChannels[k];
        AnalogCell& roCell = oCells[k];
        roCell.pv = roCol.oAnalog[k].pv;
        roCell.lType = roCol.oAnalog[k].lType;
        roCell.bNoRaw = (roRec.Flags & (QVXE_CHFLAG_FREQUENCY | QVXE_CHFLAG_XAXIS2)) != 0;
        roCell.bLowByte = roRec.Resolution == 7 || roRec.Resolution == 8;
        roCell.dScale = roRec.MaxRange / (roRec.MaxADCValue ? roRec.MaxADCValue : 1);
        roCell.dOffset = roRec.UserOffset / 1e6;
        roCell.qwRawMask = roCell.lType == QVXE_SAMPLES_DOUBLE  ? ~uint64_t(0)
                           : roCell.lType == QVXE_SAMPLES_INT32 ? 0xFFFFFFFFull
                                                                : 0xFFFFull;
        roCell.dwHexDigits = roCell.lType == QVXE_SAMPLES_DOUBLE  ? 16
                             : roCell.lType == QVXE_SAMPLES_INT32 ? 8
                                                                  : 4;
    }

    const char* pszSep = pszSeparator(m_dwSetup);
    const size_t nSep = std::strlen(pszSep);
    const char* pszEnd = pszLineEnd();
    const size_t nEnd = std::strlen(pszEnd);
    const size_t nMaxLine = (nAnalog + 3) * (qvxnum::kMaxNumberText + 24) + 8;
    // The clipboard's text gathers in a buffer of its own, a file's in the
    // write-behind's.
    std::vector<char> oClipBuf;
    char* pcBase = nullptr;
    const size_t nFlush = m_bClipboard ? kFlushBytes : kFileFlushBytes;
    if (m_bClipboard) {
        oClipBuf.resize(kFlushBytes + nMaxLine);
        pcBase = oClipBuf.data();
    } else {
        m_oWriteBehind.vReserve(kFileFlushBytes + nMaxLine);
        pcBase = m_oWriteBehind.pcFill();
    }
    char* pc = pcBase;
    std::string strClip;
    uint64_t qwWritten = 0;
    uint32_t dwErr = 0;
    // The text made since the last hand-over goes to the clipboard text or
    // to the write-behind.
    auto fnHandOver = [&]() {
        const size_t nText = static_cast<size_t>(pc - pcBase);
        if (m_bClipboard) {
            strClip.append(pcBase, nText);
            return;
        }
        dwErr = m_oWriteBehind.dwHandOver(m_qwData, nText);
        if (!dwErr)
            qwWritten += nText;
    };

    char acNum[qvxnum::kMaxNumberText];
    const char* const pszFreePrefix = pszNotationPrefix(dwFormat);
    // One cell of the fixed layout: right-aligned in 15 characters, or for
    // the prefixed notations the prefix right-aligned and the digits after
    // it. A cell that fills its width gets a blank in front so that
    // neighbouring cells never run together.
    auto vFixedCell = [&](const char* pszPrefix, const char* pcText, size_t n, const char* pcLine) {
        if (pszPrefix) {
            std::memset(pc, ' ', kFixedWidth - 2);
            pc += kFixedWidth - 2;
            std::memcpy(pc, pszPrefix, 2);
            pc += 2;
        } else if (n < kFixedWidth) {
            std::memset(pc, ' ', kFixedWidth - n);
            pc += kFixedWidth - n;
        } else if (pc > pcLine && pc[-1] != ' ') {
            *pc++ = ' ';
        }
        std::memcpy(pc, pcText, n);
        pc += n;
    };
    auto vFreeCell = [&](const char* pszPrefix, const char* pcText, size_t n) {
        if (pszPrefix) {
            std::memcpy(pc, pszPrefix, 2);
            pc += 2;
        }
        std::memcpy(pc, pcText, n);
        pc += n;
    };

    for (uint32_t i = 0; i < dwSamples && !dwErr; ++i) {
        const uint64_t s = roCol.qwPos + i;
        char* const pcLine = pc;
        if (bIndex) {
            if (bFixed) {
                vFixedCell(nullptr, acNum, qvxnum::nFormatUnsigned(acNum, s), pcLine);
                *pc++ = ' ';
            } else {
                // Free cells are formatted in place; the buffer has room
                // for a whole line of the longest numbers.
                pc += qvxnum::nFormatUnsigned(pc, s);
                pc = pcPutShort(pc, pszSep, nSep);
            }
        }
        if (bX) {
            double dX;
            if (dwRefFlags & QVXE_CHFLAG_FREQUENCY)
                dX = dFreqStep * static_cast<double>(s + qwDelta);
            else if (dwRefFlags & QVXE_CHFLAG_XAXIS2)
                // A count channel's x is its code: the bins count from the
                // lowest code, half the table below 0. Half of the channel,
                // not of this block: a table longer than a block would
                // otherwise shift by half a block per block.
                dX = static_cast<int32_t>(static_cast<uint32_t>(s) + static_cast<uint32_t>(qwDelta) -
                                          static_cast<uint32_t>(qwLen >> 1));
            else
                dX = (static_cast<double>(s) + static_cast<double>(qwDelta) - static_cast<double>(qwTrigPos)) /
                         dRate +
                     dXOffset;
            char* const pcText = bFixed ? acNum : pc;
            const size_t n = dwFormat == kFormatComma ? qvxnum::nFormatFixedGerman(pcText, dX, m_dwXDecimals)
                                                      : qvxnum::nFormatFixed(pcText, dX, m_dwXDecimals);
            if (bFixed) {
                vFixedCell(nullptr, acNum, n, pcLine);
                *pc++ = ' ';
            } else {
                pc = pcPutShort(pc + n, pszSep, nSep);
            }
        }
        for (size_t k = 0; k < nAnalog; ++k) {
            const AnalogCell& roCell = oCells[k];
            int64_t llRaw;
            double dValue;
            vSample(roCell, i, &llRaw, &dValue);
            const char* pszPrefix;
            if (bFixed) {
                const size_t n = nNumberText(acNum, dwFormat, m_dwPrecision, dValue, llRaw,
                                             static_cast<uint64_t>(llRaw) & roCell.qwRawMask,
                                             roCell.dwHexDigits, &pszPrefix);
                vFixedCell(pszPrefix, acNum, n, pcLine);
            } else {
                if (k)
                    pc = pcPutShort(pc, pszSep, nSep);
                if (pszFreePrefix)
                    pc = pcPutShort(pc, pszFreePrefix, 2);
                pc += nNumberText(pc, dwFormat, m_dwPrecision, dValue, llRaw,
                                  static_cast<uint64_t>(llRaw) & roCell.qwRawMask, roCell.dwHexDigits,
                                  &pszPrefix);
            }
        }
        if (bDigital) {
            uint64_t qwWord = 0;
            for (const Collected::Digital& roDig : roCol.oDigital)
                for (const auto& roBit : roDig.oBits)
                    qwWord |= uint64_t((roDig.apdw[roBit.first / 32][i] >> (roBit.first % 32)) & 1)
                              << roBit.second;
            if (!bWordsHigh)
                qwWord &= 0xFFFFFFFFull;
            const char* pszPrefix;
            const size_t n =
                nNumberText(acNum, dwFormat == kFormatSigned ? kFormatSigned
                                   : dwFormat == kFormatBin  ? kFormatBin
                                   : dwFormat == kFormatOct  ? kFormatOct
                                                             : kFormatHex,
                            0, 0.0, static_cast<int64_t>(qwWord), qwWord, 0, &pszPrefix);
            if (bFixed) {
                vFixedCell(pszPrefix, acNum, n, pcLine);
            } else {
                if (nAnalog) {
                    std::memcpy(pc, pszSep, nSep);
                    pc += nSep;
                }
                vFreeCell(pszPrefix, acNum, n);
            }
        }
        pc = pcPutShort(pc, pszEnd, nEnd);
        if (static_cast<size_t>(pc - pcBase) >= nFlush) {
            fnHandOver();
            if (!m_bClipboard)
                pcBase = m_oWriteBehind.pcFill();
            pc = pcBase;
        }
    }
    if (!dwErr && pc > pcBase)
        fnHandOver();
    if (m_bClipboard) {
        // Every hand-over is complete text: the column header, then the lines.
        const std::string strAll = m_strClipHeader + strClip;
        vConvertText(strAll.data(), strAll.size());
        qwWritten = strAll.size();
    }
    // Every line holds the samples of all cards, so every card has advanced.
    for (uint32_t c = 0; c < dwGetNumCards(); ++c)
        vAddWritePosition(c, 0, dwSamples);
    // The save's last lines report a failure of any write behind them.
    if (!dwErr && !m_bClipboard && bSaveReachedLengths())
        dwErr = m_oWriteBehind.dwDrain();
    m_poFileInfo->DataSize += qwWritten;
    return dwErr;
}

// ---- timestamps ----

uint32_t QVXEFileASCII::dwWriteFileTS(uint32_t, uint32_t, const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount)
{
    try {
        return dwWriteStamps(poStamps, dwCount);
    } catch (const std::bad_alloc&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
}

uint32_t QVXEFileASCII::dwWriteStamps(const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount)
{
    if (bIsReadOnly() || !(dwGetOpenMode() & 2))
        return QVXE_ERR_WRITE_PROTECTED;
    // The clipboard has no side files.
    if (m_bClipboard || dwCount == 0)
        return 0;
    if (!poStamps)
        return QVXE_ERR_INVALID_REQUEST;
    uint32_t dwErr = 0;
    if (!m_qwTs) {
        dwErr = dwOpenByMode(wsTimestampFileName(m_wsFilePath), &m_qwTs, nullptr);
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwWriteFileTS", dwErr);
            return dwErr;
        }
    }
    const char* pszEnd = pszLineEnd();
    const size_t nEnd = std::strlen(pszEnd);
    std::string strText;
    char acNum[qvxnum::kMaxNumberText];
    for (uint32_t i = 0; i < dwCount; ++i) {
        const size_t n = qvxnum::nFormatUnsigned(acNum, qwJoinHL(poStamps[i].dwStampH, poStamps[i].dwStampL));
        strText.append(acNum, n);
        strText.append(pszEnd, nEnd);
    }
    dwErr = dwWriteAll(m_qwTs, strText.data(), strText.size());
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwWriteFileTS", dwErr);
    return dwErr;
}
