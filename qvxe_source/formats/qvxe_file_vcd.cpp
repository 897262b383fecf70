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

constexpr char kEnd[] = " $end";
constexpr char kFirstId = '!';
constexpr uint32_t kIdChars = '~' - '!' + 1;
// Text gathered before it goes to the file in one transfer.
constexpr size_t kFlushBytes = 1 << 16;

// Identifier of the n-th variable: "!" to "~" for the first 94, then
// codes of several such characters (all distinct).
std::string strIdentifier(uint32_t n)
{
    std::string s(1, static_cast<char>(kFirstId + n % kIdChars));
    for (n /= kIdChars; n > 0; n /= kIdChars) {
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

// The lowest dwDigits bits of qwValue, most significant first.
void vAppendBinary(std::string& rs, uint64_t qwValue, uint32_t dwDigits)
{
    for (uint32_t b = dwDigits; b-- > 0;)
        rs.push_back(((qwValue >> b) & 1) ? '1' : '0');
}

// Fixed notation with 16 digits after the point; independent of the locale.
void vAppendReal(std::string& rs, double d)
{
    char ac[512];
    const std::to_chars_result oRes = std::to_chars(ac, ac + sizeof(ac), d, std::chars_format::fixed, 16);
    if (oRes.ec == std::errc())
        rs.append(ac, oRes.ptr);
    else
        rs.append("0.0000000000000000");
}

double dValue(const ST_QVXE_BLOCKRESULT& roData, uint32_t dwRank, uint32_t i)
{
    switch (roData.lSampleType) {
    case QVXE_SAMPLES_INT16: return static_cast<const int16_t*>(roData.apvAData[dwRank])[i];
    case QVXE_SAMPLES_INT32: return static_cast<const int32_t*>(roData.apvAData[dwRank])[i];
    default: return static_cast<const double*>(roData.apvAData[dwRank])[i];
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
    locale_t hC = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    size_t n = 0;
    if (hC) {
        n = strftime_l(ac, sizeof(ac), "%a %b %d %T %Y", &oTm, hC);
        freelocale(hC);
    }
    return std::string(ac, n);
}

}  // namespace

uint32_t QVXEFileVCD::dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                               QVXEFileVirt** ppoFile)
{
    return dwCreateExport<QVXEFileVCD>(poData, poParam, dwMode, ppoFile);
}

QVXEFileVCD::QVXEFileVCD(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwParam,
                         uint32_t dwOpenMode)
    : QVXEFileExport(poHost, pwszPath, dwParam, dwOpenMode), m_dwDigitalCode(dwParam & 0xF0)
{
}

QVXEFileVCD::~QVXEFileVCD()
{
    vStopPrefetch();
}

uint32_t QVXEFileVCD::dwOpen()
{
    const uint32_t dwErr = dwOpenExportFile();
    if (dwErr)
        return dwErr;
    return (dwGetOpenMode() & 0x2) ? 0 : QVXE_ERR_NOT_IMPLEMENTED;
}

uint32_t QVXEFileVCD::dwClose(bool bAbort)
{
    uint32_t dwErr = 0;
    if (!bAbort && m_qwHandle)
        dwErr = dwDumpStaged();
    return dwCloseExportFile(bAbort, dwErr);
}

uint32_t QVXEFileVCD::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    if (!(dwGetOpenMode() & 0x2))
        return QVXE_ERR_NOT_IMPLEMENTED;
    if (bIsPrepared())
        return 0;
    uint32_t dwErr = QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
    if (dwErr)
        return dwErr;
    const uint8_t* pbReserved = m_poFileInfo->Reserved;
    const size_t nComment = strnlen(reinterpret_cast<const char*>(pbReserved), sizeof(m_poFileInfo->Reserved));
    std::string s = "$date " + strDateText() + kEnd + "\n";
    s += std::string("$version ") + "Quvex 6" + kEnd + "\n";
    s += "$comment " + std::string(reinterpret_cast<const char*>(pbReserved), nComment) + kEnd + "\n";
    dwErr = dwWriteText(s);
    if (!dwErr)
        m_qwBytesWritten += s.size();
    return dwErr;
}

uint32_t QVXEFileVCD::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                        uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    if (!(dwGetOpenMode() & 0x2))
        return dwGetOpenMode() == 1 ? QVXE_ERR_NOT_IMPLEMENTED : 0;
    if (bIsPrepared())
        return 0;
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

uint32_t QVXEFileVCD::dwWriteText(const std::string& rs)
{
    if (!m_qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    return dwWriteAll(rs.data(), rs.size());
}

uint32_t QVXEFileVCD::dwWriteDefinitions()
{
    const uint32_t dwNumA = static_cast<uint32_t>(m_oAChannels.size());
    const uint32_t dwNumD = static_cast<uint32_t>(m_oDChannels.size());
    const ST_QVXE_CHINFO* poFirst = dwNumA ? &m_oAChannels[0] : dwNumD ? &m_oDChannels[0] : nullptr;
    m_qwPsPerSample = 1;
    if (poFirst && poFirst->Samplerate)
        m_qwPsPerSample = std::max<uint64_t>(1, 1000000000000ull / poFirst->Samplerate);

    std::string s = std::string("$timescale 1 ps") + kEnd + "\n";
    s += std::string("$scope ") + "module QVXExport" + kEnd + "\n";
    const uint32_t N = dwNumA ? dwNumA : dwNumD;
    const uint32_t w = N ? static_cast<uint32_t>(std::log10(static_cast<float>(N)) + 1.0f) : 1;
    const uint32_t dwAnalogCode = m_dwParam & 0xF;
    uint32_t dwNextId = 0;

    m_oAnalog.assign(dwNumA, AnalogVar());
    for (uint32_t i = 0; i < dwNumA; ++i) {
        const ST_QVXE_CHINFO& roRec = m_oAChannels[i];
        AnalogVar& roVar = m_oAnalog[i];
        roVar.bReal = (roRec.Flags & (QVXE_CHFLAG_FREQUENCY | QVXE_CHFLAG_XAXIS2)) != 0;
        roVar.dwBits = std::min<uint32_t>(64, std::max<uint32_t>(1, roRec.Resolution));
        const char* pszKind = roVar.bReal                       ? "real "
                              : dwAnalogCode == kAnalogWire    ? "wire "
                              : dwAnalogCode == kAnalogInteger ? "integer "
                                                               : nullptr;
        if (!pszKind)
            continue;
        roVar.bDeclared = true;
        roVar.strId = strIdentifier(dwNextId++);
        s += std::string("$var ") + pszKind + std::to_string(roVar.dwBits) + " " + roVar.strId + " Ch" +
             strIndex(i, w) + kEnd + "\n";
    }
    m_oDigitalIds.clear();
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

    const uint32_t dwErr = dwWriteText(s);
    if (dwErr)
        return dwErr;
    m_qwBytesWritten += s.size();
    m_bDefined = true;
    return 0;
}

bool QVXEFileVCD::bAllStaged() const
{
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
        const uint32_t r = dwRank++;
        if (a >= m_oAnalog.size())
            continue;
        if (!poData->apvAData[r])
            return QVXE_ERR_INVALID_REQUEST;
        AnalogVar& roVar = m_oAnalog[a];
        roVar.oStaged.resize(dwSamples);
        for (uint32_t i = 0; i < dwSamples; ++i)
            roVar.oStaged[i] = dValue(*poData, r, i);
        roVar.bStaged = true;
    }
    dwRank = 0;
    for (uint32_t d = 0; d < QVXEFileVirt::kMaxDigital; ++d) {
        if (!((poRequest->adwDMask[d / 32] >> (d % 32)) & 1))
            continue;
        const uint32_t r = dwRank++;
        if (d >= m_oDigitalStaged.size())
            continue;
        const uint32_t* pdwSrc = poData->apdwDData[r / 32];
        if (!pdwSrc)
            return QVXE_ERR_INVALID_REQUEST;
        DigitalGroup& roGroup = m_oGroups[d / 32];
        const uint32_t dwBit = 1u << (d % 32);
        if (roGroup.dwStagedMask == 0)
            roGroup.oStaged.assign(dwSamples, 0);
        for (uint32_t i = 0; i < dwSamples; ++i)
            roGroup.oStaged[i] = ((pdwSrc[i] >> (r % 32)) & 1) ? (roGroup.oStaged[i] | dwBit)
                                                                : (roGroup.oStaged[i] & ~dwBit);
        roGroup.dwStagedMask |= dwBit;
        m_oDigitalStaged[d] = true;
    }
    if (bAllStaged())
        dwErr = dwDumpStaged();
    if (dwErr)
        return dwErr;

    vNoteCards(*poRequest, dwSamples);
    bool bDone = dwGetNumCards() > 0;
    for (uint32_t c = 0; c < dwGetNumCards(); ++c)
        if (qwGetCardLength(c) == 0 || qwGetWritePosition(c, 0) < qwGetCardLength(c))
            bDone = false;
    if (!bDone)
        return 0;
    dwErr = dwDumpStaged();
    return dwErr ? dwErr : dwUpdateChannelLengths();
}

uint32_t QVXEFileVCD::dwDumpStaged()
{
    const uint32_t n = m_dwStagedCount;
    m_dwStagedCount = 0;
    if (n == 0)
        return 0;
    const uint32_t dwNumD = static_cast<uint32_t>(m_oDigitalStaged.size());
    const uint32_t dwGroupDigits = std::min<uint32_t>(32, dwNumD);
    std::string sOut, sSample;
    uint32_t dwErr = 0;
    for (uint32_t i = 0; i < n && !dwErr; ++i) {
        sSample.clear();
        for (AnalogVar& roVar : m_oAnalog) {
            if (!roVar.bDeclared || !roVar.bStaged)
                continue;
            const double d = roVar.oStaged[i];
            if (roVar.bReal) {
                if (d == roVar.dLast)
                    continue;
                roVar.dLast = d;
                sSample += 'r';
                vAppendReal(sSample, d);
            } else {
                const int64_t ll = std::isfinite(d) ? static_cast<int64_t>(std::llround(d)) : 0;
                if (ll == roVar.llLast)
                    continue;
                roVar.llLast = ll;
                sSample += 'b';
                vAppendBinary(sSample, static_cast<uint64_t>(ll), roVar.dwBits);
            }
            sSample += ' ';
            sSample += roVar.strId;
            sSample += '\n';
        }
        for (uint32_t g = 0; g < m_oGroups.size(); ++g) {
            DigitalGroup& roGroup = m_oGroups[g];
            if (!roGroup.dwStagedMask)
                continue;
            const uint32_t dwWord =
                (roGroup.oStaged[i] & roGroup.dwStagedMask) | (roGroup.dwLast & ~roGroup.dwStagedMask);
            if (dwWord == roGroup.dwLast)
                continue;
            if (m_dwDigitalCode == kDigitalGroups) {
                sSample += 'b';
                vAppendBinary(sSample, dwWord, dwGroupDigits);
                sSample += ' ';
                sSample += roGroup.strId;
                sSample += '\n';
            } else if (m_dwDigitalCode == kDigitalBit) {
                const uint32_t dwChanged = dwWord ^ roGroup.dwLast;
                for (uint32_t b = 0; b < 32; ++b) {
                    if (!((dwChanged >> b) & 1) || g * 32 + b >= m_oDigitalIds.size())
                        continue;
                    sSample += ((dwWord >> b) & 1) ? '1' : '0';
                    sSample += m_oDigitalIds[g * 32 + b];
                    sSample += '\n';
                }
            }
            roGroup.dwLast = dwWord;
        }
        if (sSample.empty())
            continue;
        sOut += '#';
        sOut += std::to_string((m_qwStagedPos + i) * m_qwPsPerSample);
        sOut += '\n';
        sOut += sSample;
        if (sOut.size() >= kFlushBytes) {
            dwErr = dwWriteText(sOut);
            sOut.clear();
        }
    }
    if (!dwErr && !sOut.empty())
        dwErr = dwWriteText(sOut);
    for (AnalogVar& roVar : m_oAnalog)
        roVar.bStaged = false;
    for (DigitalGroup& roGroup : m_oGroups)
        roGroup.dwStagedMask = 0;
    std::fill(m_oDigitalStaged.begin(), m_oDigitalStaged.end(), false);
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "QVXEFileVCD::dwWriteFile", dwErr);
    return dwErr;
}
