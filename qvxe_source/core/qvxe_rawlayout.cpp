// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_rawlayout.h"

#include "qvxe_errortext.h"
#include "qvxe_structs.h"

namespace {

struct CodeInfo {
    uint32_t dwSampleBytes;
    uint32_t dwSampleBits;
    uint32_t dwValueBits;
    uint32_t dwXorMask;
};

// Analog codes 17 to 25 (index code - 17).
constexpr CodeInfo kAnalog[9] = {
    {1, 8, 8, 0xFF80},        // 17: 8 bits
    {2, 16, 12, 0xF800},      // 18: 12 bits
    {2, 16, 14, 0xE000},      // 19: 14 bits
    {2, 16, 16, 0x8000},      // 20: 16 bits
    {8, 64, 64, 0},           // 21: doubles
    {4, 32, 32, 0x80000000},  // 22: 32-bit integers
    {2, 16, 15, 0xC000},      // 23: 15 bits
    {1, 8, 7, 0xFFC0},        // 24: 7 bits
    {2, 16, 13, 0xF000},      // 25: 13 bits
};

}  // namespace

uint32_t dwCardOrderWrite(uint32_t dwChannels, uint32_t dwPos)
{
    // 4: 0 2 1 3; 8: 0 4 1 5 2 6 3 7; 16: 0 8 1 9 ... 7 15.
    if ((dwChannels == 4 || dwChannels == 8 || dwChannels == 16) && dwPos < dwChannels)
        return (dwPos & 1) ? dwChannels / 2 + dwPos / 2 : dwPos / 2;
    return dwPos;
}

uint32_t dwCardOrderRead(uint32_t dwChannels, uint32_t dwChannel)
{
    if ((dwChannels == 4 || dwChannels == 8 || dwChannels == 16) && dwChannel < dwChannels)
        return dwChannel < dwChannels / 2 ? 2 * dwChannel : 2 * (dwChannel - dwChannels / 2) + 1;
    return dwChannel;
}

uint64_t qwPermuteDigital(uint32_t dwCode, uint64_t qwWord)
{
    uint64_t qwLow = qwWord & 0xFF;
    uint64_t qwNew;
    if (dwCode == QVXE_RAWCODE_A14) {
        // Neighbouring bits swap places.
        qwNew = ((qwLow & 0x55) << 1) | ((qwLow & 0xAA) >> 1);
    } else if (dwCode == QVXE_RAWCODE_A12) {
        // Each nibble is reversed.
        qwNew = 0;
        for (int i = 0; i < 4; ++i) {
            qwNew |= ((qwLow >> i) & 1) << (3 - i);
            qwNew |= ((qwLow >> (4 + i)) & 1) << (7 - i);
        }
    } else {
        return qwWord;
    }
    return (qwWord & ~uint64_t(0xFF)) | qwNew;
}

uint64_t qwDigitalBytesFor(uint32_t dwCode, uint64_t qwLines)
{
    switch (dwCode) {
    case QVXE_RAWCODE_DIG1: return (qwLines + 7) / 8;
    case QVXE_RAWCODE_DIG2: return (qwLines + 3) / 4;
    case QVXE_RAWCODE_DIG4: return (qwLines + 1) / 2;
    case QVXE_RAWCODE_DIG8: return qwLines;
    case QVXE_RAWCODE_DIG16: return qwLines * 2;
    case QVXE_RAWCODE_DIG32: return qwLines * 4;
    case QVXE_RAWCODE_DIG64: return qwLines * 8;
    default: return 0;
    }
}

uint32_t dwDigitalCapacity(const QVXERawLayout& roLayout)
{
    if (!roLayout.bAnalog) {
        static constexpr uint32_t kBits[8] = {0, 1, 2, 4, 8, 16, 32, 64};
        return roLayout.dwCode < 8 ? kBits[roLayout.dwCode] : 0;
    }
    if (roLayout.bDig3Bits1415)
        return roLayout.dwChannels >= 2 ? 3 : 0;
    if (roLayout.bDigInAnalog)
        return roLayout.dwGroupBits * roLayout.dwChannels;
    return 0;
}

uint32_t dwDescribeRawLayout(uint32_t dwType, uint64_t qwDataBytes, QVXERawLayout& roLayout)
{
    roLayout = QVXERawLayout();
    roLayout.dwType = dwType;
    roLayout.dwCode = dwRawCode(dwType);
    roLayout.dwChannels = dwRawChannels(dwType);
    roLayout.bOffsetBinary = (dwType & QVXE_RAW_OFFSETBINARY) != 0;
    const uint32_t dwCode = roLayout.dwCode;

    if (dwCode >= QVXE_RAWCODE_DIG1 && dwCode <= QVXE_RAWCODE_DIG64) {
        switch (dwCode) {
        case QVXE_RAWCODE_DIG1: roLayout.qwLines = qwDataBytes * 8; break;
        case QVXE_RAWCODE_DIG2: roLayout.qwLines = qwDataBytes * 4; break;
        case QVXE_RAWCODE_DIG4: roLayout.qwLines = qwDataBytes * 2; break;
        case QVXE_RAWCODE_DIG8: roLayout.qwLines = qwDataBytes; break;
        case QVXE_RAWCODE_DIG16: roLayout.qwLines = qwDataBytes / 2; break;
        case QVXE_RAWCODE_DIG32: roLayout.qwLines = qwDataBytes / 4; break;
        default: roLayout.qwLines = qwDataBytes / 8; break;
        }
        return 0;
    }
    if (dwCode < QVXE_RAWCODE_A8 || dwCode > QVXE_RAWCODE_A13)
        return QVXE_ERR_INVALID_CUT;

    const CodeInfo& roInfo = kAnalog[dwCode - QVXE_RAWCODE_A8];
    const uint32_t n = roLayout.dwChannels;
    if (n == 0)
        return QVXE_ERR_INVALID_CUT;
    roLayout.bAnalog = true;
    roLayout.dwSampleBytes = roInfo.dwSampleBytes;
    roLayout.dwSampleBits = roInfo.dwSampleBits;
    roLayout.dwValueBits = roInfo.dwValueBits;
    roLayout.dwXorMask = roInfo.dwXorMask;
    roLayout.qwLines = qwDataBytes / (uint64_t(roInfo.dwSampleBytes) * n);

    // Digital channels ride in 7- to 15-bit samples only.
    const bool bSmall = roInfo.dwSampleBits <= 16 && roInfo.dwValueBits < roInfo.dwSampleBits;
    if ((dwType & QVXE_RAW_DIG3_BIT1415) && !(dwType & QVXE_RAW_DIGINANALOG) &&
        roInfo.dwSampleBits == 16) {
        roLayout.bDig3Bits1415 = true;
        roLayout.dwValueBits = 14;
    } else if ((dwType & (QVXE_RAW_DIGINANALOG | QVXE_RAW_DIG3)) && bSmall) {
        roLayout.bDigInAnalog = true;
        uint32_t dwBits = roInfo.dwSampleBits - roInfo.dwValueBits;
        // The three-channel layout of 14-bit cards uses bit 15 only.
        if (dwCode == QVXE_RAWCODE_A14 && (dwType & QVXE_RAW_DIG3))
            dwBits = 1;
        roLayout.dwGroupBits = dwBits;
        roLayout.dwGroupShift = roInfo.dwSampleBits - dwBits;
    }
    roLayout.bPermuted = (dwType & QVXE_RAW_DIGPERMUTED) &&
                         (dwCode == QVXE_RAWCODE_A12 || dwCode == QVXE_RAWCODE_A14);

    if (dwType & QVXE_RAW_ALTHALVES) {
        if (n != 1)
            return QVXE_ERR_INVALID_CUT;
        roLayout.bAltHalves = true;
        return 0;
    }
    if (dwType & QVXE_RAW_SPLIT) {
        if (n % 2)
            return QVXE_ERR_INVALID_CUT;
        const uint32_t h = n / 2;
        roLayout.qwStride = h;
        for (uint32_t c = 0; c < n; ++c)
            roLayout.aqwBase[c] = c < h ? c : roLayout.qwLines * h + (c - h);
        return 0;
    }
    roLayout.qwStride = n;
    const bool bCardOrder = (dwType & QVXE_RAW_CARDORDER) != 0;
    for (uint32_t c = 0; c < n; ++c)
        roLayout.aqwBase[c] = bCardOrder ? dwCardOrderRead(n, c) : c;
    return 0;
}
