// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_mat.h"

#include <algorithm>
#include <cstring>

#include "qvxe_errortext.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"

namespace {

// Produces the framing of a Level 5 MAT-file: the file header, the block of tags, dimensions and
// name before each variable's values, and the complete timestamp variable. Opening comes first,
// then preparation writes the header once, then elements follow. Each block is built in memory and
// goes out through dwWriteAll at the current file position, so the order of calls is the file's
// layout. Sizes are checked in 64 bits before they are narrowed into the 32-bit tags.
constexpr char kHeaderText[] = "MAT-file created by Quvex 6 export";

// Element types and array classes of the Level 5 format.
constexpr uint32_t kMiInt32 = 5;
constexpr uint32_t kMiUInt32 = 6;
constexpr uint32_t kMiInt8 = 1;
constexpr uint32_t kMiMatrix = 14;
constexpr uint32_t kMiDouble = 9;
constexpr uint32_t kMxDouble = 6;

uint32_t dwPad8(uint64_t qw)
{
    // Rounds up to a multiple of 8: 10 gives 16, 16 stays 16. The result is cut to 32 bits, so
    // callers check large sizes beforehand.
    return static_cast<uint32_t>((qw + 7) & ~uint64_t(7));
}

void vPut32(std::vector<uint8_t>& ro, uint32_t dw)
{
    // Shifting out the bytes gives little-endian order whatever the host's own order is.
    const uint8_t ab[4] = {uint8_t(dw), uint8_t(dw >> 8), uint8_t(dw >> 16), uint8_t(dw >> 24)};
    ro.insert(ro.end(), ab, ab + 4);
}

// Tag, array flags, dimensions 1 x count and name of one matrix element
// whose values take qwDataBytes (padded to 8 behind them).
std::vector<uint8_t> oMatrixHead(const std::string& rsName, uint32_t dwPaddedName, uint32_t dwClass,
                                 uint32_t dwCount, uint32_t dwDataType, uint64_t qwDataBytes,
                                 uint32_t dwPaddedData)
{
    std::vector<uint8_t> o;
    vPut32(o, kMiMatrix);
    // The 48 counts what follows this 8-byte tag besides name and values: 16 bytes of array flags,
    // 16 of dimensions, and the 8-byte tags of name and data. Five int16 values under a name
    // padded to 8 give 48 + 8 + 16 = 72.
    vPut32(o, 48 + dwPaddedName + dwPaddedData);
    vPut32(o, kMiUInt32);
    vPut32(o, 8);
    vPut32(o, dwClass);
    vPut32(o, 0);
    vPut32(o, kMiInt32);
    vPut32(o, 8);
    vPut32(o, 1);
    vPut32(o, dwCount);
    vPut32(o, kMiInt8);
    vPut32(o, static_cast<uint32_t>(rsName.size()));
    // The name is stored with its true length; zero bytes pad it to 8.
    std::vector<uint8_t> oName(dwPaddedName, 0);
    std::memcpy(oName.data(), rsName.data(), std::min<size_t>(rsName.size(), dwPaddedName));
    o.insert(o.end(), oName.begin(), oName.end());
    vPut32(o, dwDataType);
    // This tag holds the unpadded byte count, 10 for five int16 values, while the matrix tag above
    // counts the padded 16.
    vPut32(o, static_cast<uint32_t>(qwDataBytes));
    return o;
}

}  // namespace

QVXEFileMatlab::QVXEFileMatlab(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwParam,
                               uint32_t dwOpenMode)
    : QVXEFileExportFormat(poHost, pwszPath, dwParam, dwOpenMode)
{
}

QVXEFileMatlab::~QVXEFileMatlab()
{
    // Has to happen here, while this class's members and overrides still exist; they are gone when
    // the base destructor runs.
    vStopPrefetch();
}

uint32_t QVXEFileMatlab::dwOpen()
{
    const uint32_t dwErr = dwOpenExportFile();
    vSetReadOnly(false);
    return dwErr;
}

uint32_t QVXEFileMatlab::dwClose(bool bAbort)
{
    // Assigning a new vector gives the memory back, which clear() would not do.
    m_oBytes = std::vector<uint8_t>();
    m_oStamps = std::vector<ST_QVXE_TIMESTAMP>();
    return dwCloseExportFile(bAbort, 0);
}

uint32_t QVXEFileMatlab::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    // A second call returns 0 without touching the file, so a header already followed by variables
    // is not rewritten.
    if (!(dwGetOpenMode() & 0x2) || bIsPrepared())
        return 0;
    uint32_t dwErr = QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
    if (dwErr)
        return dwErr;
    if (!m_qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    uint8_t abHeader[kHeaderBytes];
    std::memset(abHeader, ' ', sizeof(abHeader));
    std::memcpy(abHeader, kHeaderText, sizeof(kHeaderText));  // with its NUL
    // The last four header bytes are the version 0x0100, low byte first, and the mark "IM", by
    // which readers recognise little-endian data.
    abHeader[124] = 0x00;
    abHeader[125] = 0x01;
    abHeader[126] = 'I';
    abHeader[127] = 'M';
    dwErr = dwFileSeek(m_qwHandle, 0);
    if (!dwErr)
        dwErr = dwWriteAll(abHeader, sizeof(abHeader));
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "QVXEFileMatlab::dwPrepareFile", dwErr);
    return dwErr;
}

uint32_t QVXEFileMatlab::dwGetProgress(uint32_t* pdwValue)
{
    if (!pdwValue)
        return QVXE_ERR_INVALID_REQUEST;
    if (dwGetNumCards() == 0)
        return QVXE_ERR_ABORTED;
    const uint64_t T = m_qwToWrite.load(std::memory_order_acquire);
    const uint64_t W = m_qwWritten.load(std::memory_order_acquire);
    // Capping W at T limits the value to 100000. With 250 of 1000 values written it is 25000,
    // reported as 24999 until the export is complete; with nothing to write, an incomplete export
    // shows 99999.
    uint64_t qwValue = T ? std::min<uint64_t>(W, T) * 100000 / T : 100000;
    if (!bIsComplete() && qwValue != 0)
        --qwValue;
    *pdwValue = static_cast<uint32_t>(qwValue);
    return 0;
}

std::string QVXEFileMatlab::strVariableName(const std::wstring& rwsName, const std::wstring& rwsSuffix)
{
    std::string s;
    for (wchar_t wc : rwsName + rwsSuffix) {
        const bool bKeep = (wc >= L'a' && wc <= L'z') || (wc >= L'A' && wc <= L'Z') ||
                           (wc >= L'0' && wc <= L'9') || wc == L'_';
        s.push_back(bKeep ? static_cast<char>(wc) : '_');
    }
    // The "x" goes in before the length is cut, so it counts towards the limit. "2-Ch A" becomes
    // "2_Ch_A" and then "x2_Ch_A".
    if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z')))
        s.insert(s.begin(), 'x');
    if (s.size() > kMaxNameChars)
        s.resize(kMaxNameChars);
    return s;
}

uint32_t QVXEFileMatlab::dwWriteZeros(uint64_t qwLen)
{
    static const uint8_t abZero[8] = {};
    // Meant for the padding behind an element: at most 8 bytes are written per call, and none for
    // a length of 0.
    return qwLen ? dwWriteAll(abZero, std::min<uint64_t>(qwLen, 8)) : 0;
}

uint32_t QVXEFileMatlab::dwWriteElementHeader(Variable& roVar, const Element& roElement)
{
    const uint64_t qwData = uint64_t(roVar.dwCount) * roElement.dwValueSize;
    // Must precede the narrowing below. For example, 250000000 doubles take 2000000000 bytes,
    // which the 48 bytes of framing push over the limit.
    if (48 + uint64_t(roVar.dwPaddedNameLen) + ((qwData + 7) & ~uint64_t(7)) > kMaxElementBytes) {
        if (bLog())
            vLogMessage(0, "%s - variable %s too large\n", "QVXEFileMatlab::dwWriteCut",
                        roVar.strName.c_str());
        return QVXE_ERR_DATA_TOO_LARGE;
    }
    roVar.dwPaddedDataLen = dwPad8(qwData);
    const std::vector<uint8_t> oHead =
        oMatrixHead(roVar.strName, roVar.dwPaddedNameLen, roElement.dwClass, roVar.dwCount,
                    roElement.dwDataType, qwData, roVar.dwPaddedDataLen);
    return dwWriteAll(oHead.data(), oHead.size());
}

uint32_t QVXEFileMatlab::dwWriteTimestampVariable()
{
    const std::string strName = (m_dwParam & kStampsTime) ? "Timestamps_us" : "Timestamps";
    const uint64_t N = m_oStamps.size();
    if (48 + 16 + 8 * N > kMaxElementBytes)
        return QVXE_ERR_DATA_TOO_LARGE;
    // Both names, of 10 and 13 characters, pad to 16. Eight-byte values need no padding, so 8 * N
    // serves as plain and padded length.
    const std::vector<uint8_t> oHead = oMatrixHead(strName, 16, kMxDouble, static_cast<uint32_t>(N),
                                                   kMiDouble, 8 * N, static_cast<uint32_t>(8 * N));
    uint32_t dwErr = dwWriteAll(oHead.data(), oHead.size());
    double adValues[512];
    // Converts in chunks of at most 512 values to keep the buffer small: 1300 stamps go out as
    // 512, 512 and 276. The first failed write ends the loop.
    for (uint64_t i = 0; i < N && !dwErr;) {
        const uint64_t n = std::min<uint64_t>(512, N - i);
        for (uint64_t k = 0; k < n; ++k) {
            const ST_QVXE_TIMESTAMP& roStamp = m_oStamps[i + k];
            const double dCounter = static_cast<double>((uint64_t(roStamp.dwStampH) << 32) | roStamp.dwStampL);
            // Needs m_qwTsRate set beforehand, in counts per second: a counter of 3000 at a rate
            // of 1000000 gives 3000 microseconds.
            adValues[k] = (m_dwParam & kStampsTime)
                              ? dCounter / static_cast<double>(m_qwTsRate) * 1000000.0
                              : dCounter;
        }
        dwErr = dwWriteAll(adValues, n * 8);
        i += n;
    }
    return dwErr;
}
