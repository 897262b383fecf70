// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_mux.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "qvxe_errortext.h"
#include "qvxe_structs.h"

namespace {

// Writes analog samples and digital bits from separate source arrays into raw card data, line by
// line. dwMuxLines picks the analog or the digital writer; both first build the mask of digital
// bits to be written and refuse bits beyond the layout's capacity before touching the buffer.
// Plain analog samples go through typed loops, by whole lines where the channels allow it and
// channel by channel otherwise. What those cannot take falls to a loop that reads, merges and
// writes back each sample. bMuxFillsLines tells beforehand when lines are overwritten completely.
uint64_t qwSampleIndex(const QVXERawLayout& roLayout, uint32_t c, uint64_t i)
{
    return roLayout.bAltHalves ? qwAltIndex(roLayout, i)
                               : roLayout.aqwBase[c] + i * roLayout.qwStride;
}

// Source value as an integer (integer codes) or a double (code 21).
int64_t llSourceInt(const QVXEMuxSource& roSource, const void* pv, uint64_t qwIdx)
{
    // Doubles are rounded to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5
    // becomes -3.
    switch (roSource.lSampleType) {
    case 1: return std::llround(static_cast<const double*>(pv)[qwIdx]);
    case 2: return static_cast<const int32_t*>(pv)[qwIdx];
    default: return static_cast<const int16_t*>(pv)[qwIdx];
    }
}

double dSourceDouble(const QVXEMuxSource& roSource, const void* pv, uint64_t qwIdx)
{
    switch (roSource.lSampleType) {
    case 1: return static_cast<const double*>(pv)[qwIdx];
    case 2: return static_cast<const int32_t*>(pv)[qwIdx];
    default: return static_cast<const int16_t*>(pv)[qwIdx];
    }
}

// The source's digital bits of sample qwIdx as a card digital word, and the
// mask of card bits written.
uint64_t qwSourceDigital(const QVXEMuxSource& roSource, uint64_t qwIdx)
{
    uint64_t qwWord = 0;
    for (uint32_t r = 0; r < roSource.dwRuns; ++r) {
        const QVXEBitRun& roRun = roSource.poRuns[r];
        if (roRun.dwLen == 0 || roRun.dwCardBit >= 64)
            continue;
        // The run's bits, a packed word at a time (only the words that
        // hold them are read), then placed at the run's card bit.
        const uint32_t dwLen = roRun.dwLen < 64 ? roRun.dwLen : 64;
        const uint32_t dwShift = roRun.dwResultBit & 31;
        uint32_t dwWord = roRun.dwResultBit >> 5;
        uint64_t qwBits = roSource.apdwDigital[dwWord][qwIdx] >> dwShift;
        // Example: a run of 8 bits at result bit 30 gets 2 bits from word 0, then word 1 is
        // shifted up by dwHave = 2 for the other 6. dwHave stays below 64, so the shift is
        // defined.
        for (uint32_t dwHave = 32 - dwShift; dwHave < dwLen; dwHave += 32)
            qwBits |= uint64_t(roSource.apdwDigital[++dwWord][qwIdx]) << dwHave;
        // A length of 64 needs no mask, and building one would shift by 64. Bits pushed past bit
        // 63 below drop off, matching the bound in qwWrittenMask.
        if (dwLen < 64)
            qwBits &= (uint64_t(1) << dwLen) - 1;
        qwWord |= qwBits << roRun.dwCardBit;
    }
    return qwWord;
}

// Collects the card bits that the runs cover, up to bit 63: a run of 3 bits at card bit 4 gives
// 0x70. Zero means that no digital data is to be written.
uint64_t qwWrittenMask(const QVXEMuxSource& roSource)
{
    uint64_t qwMask = 0;
    for (uint32_t r = 0; r < roSource.dwRuns; ++r) {
        const QVXEBitRun& roRun = roSource.poRuns[r];
        for (uint32_t b = 0; b < roRun.dwLen && roRun.dwCardBit + b < 64; ++b)
            qwMask |= uint64_t(1) << (roRun.dwCardBit + b);
    }
    return qwMask;
}

// Typed strided stores for whole samples (no digital bits, no value
// masking): the common case of writing or copying plain sample arrays.
template <uint64_t STRIDE, typename S, typename D>
void vScatterFixed(const S* ps, D* pd, uint64_t qwCount, uint64_t qwStride)
{
    // A non-zero STRIDE makes the step a compile-time constant; 0 stands for the stride given at
    // run time.
    const uint64_t qwStep = STRIDE ? STRIDE : qwStride;
    for (uint64_t i = 0; i < qwCount; ++i)
        pd[i * qwStep] = static_cast<D>(ps[i]);
}

// Spreads one channel's samples over its slots, one every qwStride elements from pd. The switch
// only picks an instantiation with a constant step; the stored values do not depend on the case.
template <typename S, typename D>
void vScatter(const S* ps, D* pd, uint64_t qwCount, uint64_t qwStride)
{
    // A single channel's samples of the same width are a plain copy (the
    // element loop runs one sample at a time here).
    if constexpr (sizeof(S) == sizeof(D) && std::is_integral<S>::value == std::is_integral<D>::value) {
        // Same-width signed to unsigned conversion keeps the bit pattern, so copying bytes stores
        // what the casts would.
        if (qwStride == 1) {
            std::memcpy(pd, ps, size_t(qwCount) * sizeof(D));
            return;
        }
    }
    switch (qwStride) {
    case 1: vScatterFixed<1>(ps, pd, qwCount, qwStride); break;
    case 2: vScatterFixed<2>(ps, pd, qwCount, qwStride); break;
    case 4: vScatterFixed<4>(ps, pd, qwCount, qwStride); break;
    case 8: vScatterFixed<8>(ps, pd, qwCount, qwStride); break;
    case 16: vScatterFixed<16>(ps, pd, qwCount, qwStride); break;
    default: vScatterFixed<0>(ps, pd, qwCount, qwStride); break;
    }
}

// All channels of an interleaved layout (stride N, channel c at position
// aqwBase[c] < N of each line, every position taken once) in one pass over
// the lines, with the sources ordered by their position in the line.
template <uint32_t N, typename S, typename D>
void vInterleave(const QVXERawLayout& roLayout, const QVXEMuxSource& roSource, D* pd,
                 uint64_t qwLines)
{
    // Indexed by position, not channel: with bases {1, 0}, aps[0] is channel 1's array. bAllInLine
    // must have held, otherwise an entry could stay unset.
    const S* aps[N];
    for (uint32_t c = 0; c < N; ++c)
        aps[roLayout.aqwBase[c]] = static_cast<const S*>(roSource.apvAnalog[c]) + roSource.qwSourceOffset;
    for (uint64_t i = 0; i < qwLines; ++i) {
#pragma GCC unroll 16
        for (uint32_t p = 0; p < N; ++p)
            pd[i * N + p] = static_cast<D>(aps[p][i]);
    }
}

// Whether every channel of a layout with qwStride positions per line is
// given and sits in its own place of each line.
bool bAllInLine(const QVXERawLayout& roLayout, const QVXEMuxSource& roSource)
{
    // The limit of 16 keeps qwBase below 64 for the shift of qwSeen and matches the largest
    // vInterleave that bInterleave uses.
    if (roLayout.dwChannels > 16 || roLayout.qwStride != roLayout.dwChannels)
        return false;
    uint64_t qwSeen = 0;
    for (uint32_t c = 0; c < roLayout.dwChannels; ++c) {
        const uint64_t qwBase = roLayout.aqwBase[c];
        if (!roSource.apvAnalog[c] || qwBase >= roLayout.qwStride || ((qwSeen >> qwBase) & 1))
            return false;
        qwSeen |= uint64_t(1) << qwBase;
    }
    return true;
}

#if defined(__SSE2__)
// Four 16-bit channels (sources in line position order), eight lines at a
// time: a 4 x 8 transpose in registers.
void vInterleave4x16(const int16_t* const* aps, uint16_t* pd, uint64_t qwLines)
{
    uint64_t i = 0;
    for (; i + 8 <= qwLines; i += 8) {
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aps[0] + i));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aps[1] + i));
        const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aps[2] + i));
        const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aps[3] + i));
        // For channels a to d, d0 is a0 b0 a1 b1 a2 b2 a3 b3 and d2 the same for c and d. Joining
        // their 32-bit pairs gives a0 b0 c0 d0 a1 b1 c1 d1, two complete lines for each store.
        const __m128i d0 = _mm_unpacklo_epi16(p0, p1), d1 = _mm_unpackhi_epi16(p0, p1);
        const __m128i d2 = _mm_unpacklo_epi16(p2, p3), d3 = _mm_unpackhi_epi16(p2, p3);
        __m128i* pv = reinterpret_cast<__m128i*>(pd + i * 4);
        _mm_storeu_si128(pv, _mm_unpacklo_epi32(d0, d2));
        _mm_storeu_si128(pv + 1, _mm_unpackhi_epi32(d0, d2));
        _mm_storeu_si128(pv + 2, _mm_unpacklo_epi32(d1, d3));
        _mm_storeu_si128(pv + 3, _mm_unpackhi_epi32(d1, d3));
    }
    // Takes the lines that do not fill a block of eight: of 19 lines, the last 3.
    for (; i < qwLines; ++i)
        for (uint32_t p = 0; p < 4; ++p)
            pd[i * 4 + p] = static_cast<uint16_t>(aps[p][i]);
}
#endif

// Tries to write complete lines in one pass. False means that nothing has been written, so the
// caller can still scatter by channel; a missing or misplaced channel or a count other than 2, 4,
// 8 or 16 leads there.
template <typename S, typename D>
bool bInterleave(const QVXERawLayout& roLayout, const QVXEMuxSource& roSource, D* pd,
                 uint64_t qwLines)
{
    if (!bAllInLine(roLayout, roSource))
        return false;
    switch (roLayout.dwChannels) {
    case 2: vInterleave<2, S>(roLayout, roSource, pd, qwLines); return true;
    case 4:
#if defined(__SSE2__)
        if constexpr (std::is_same_v<S, int16_t> && std::is_same_v<D, uint16_t>) {
            const int16_t* aps[4];
            for (uint32_t c = 0; c < 4; ++c)
                aps[roLayout.aqwBase[c]] =
                    static_cast<const int16_t*>(roSource.apvAnalog[c]) + roSource.qwSourceOffset;
            vInterleave4x16(aps, pd, qwLines);
            return true;
        }
#endif
        vInterleave<4, S>(roLayout, roSource, pd, qwLines);
        return true;
    case 8: vInterleave<8, S>(roLayout, roSource, pd, qwLines); return true;
    case 16: vInterleave<16, S>(roLayout, roSource, pd, qwLines); return true;
    default: return false;
    }
}

// The typed path of bMuxAnalogTyped applies: the source type maps onto
// the sample width directly, and the layout is strided.
bool bTypedApplies(const QVXERawLayout& roLayout, int32_t lType)
{
    const bool bDoubleCode = roLayout.dwCode == QVXE_RAWCODE_DOUBLE;
    const uint32_t dwBytes = bDoubleCode ? 8 : roLayout.dwSampleBytes;
    if (roLayout.bAltHalves || !roLayout.bAnalog)
        return false;
    // Only pairs where a plain cast gives the wanted sample pass. Doubles into integer samples,
    // for instance, need the rounding of llSourceInt and are left to the generic loop.
    if (lType == QVXE_SAMPLES_INT16)
        return !bDoubleCode && (dwBytes == 1 || dwBytes == 2);
    if (lType == QVXE_SAMPLES_INT32)
        return !bDoubleCode && dwBytes == 4;
    return lType == QVXE_SAMPLES_DOUBLE && bDoubleCode;
}

bool bPlainSamples(const QVXERawLayout& roLayout)
{
    return !(roLayout.bDigInAnalog || roLayout.bDig3Bits1415 || roLayout.bOffsetBinary);
}

// Writes the analog channels by typed stores when the generic loop would
// store each source value whole (truncated to the sample width): no digital
// bits written, no value bits kept, a strided layout and a sample width the
// source type maps onto directly. Returns false when the generic loop must
// run instead.
bool bMuxAnalogTyped(const QVXERawLayout& roLayout, uint8_t* pbData, uint64_t qwFirstLine,
                     uint64_t qwLines, const QVXEMuxSource& roSource)
{
    const int32_t lType = roSource.lSampleType;
    if (!bTypedApplies(roLayout, lType))
        return false;
    const uint32_t dwBytes = roLayout.dwCode == QVXE_RAWCODE_DOUBLE ? 8 : roLayout.dwSampleBytes;
    const bool bInt32 = lType == QVXE_SAMPLES_INT32;
    const bool bDouble = lType == QVXE_SAMPLES_DOUBLE;
    const uint64_t qwStride = roLayout.qwStride;
    const uint64_t qwLine0 = qwFirstLine * qwStride;
    if (bDouble ? bInterleave<double>(roLayout, roSource, reinterpret_cast<double*>(pbData) + qwLine0, qwLines)
        : bInt32 ? bInterleave<int32_t>(roLayout, roSource, reinterpret_cast<uint32_t*>(pbData) + qwLine0, qwLines)
        : dwBytes == 2 ? bInterleave<int16_t>(roLayout, roSource, reinterpret_cast<uint16_t*>(pbData) + qwLine0, qwLines)
                       : bInterleave<int16_t>(roLayout, roSource, pbData + qwLine0, qwLines))
        return true;
    for (uint32_t c = 0; c < roLayout.dwChannels; ++c) {
        const void* pvSrc = roSource.apvAnalog[c];
        if (!pvSrc)
            continue;
        const uint64_t qwFirst = roLayout.aqwBase[c] + qwFirstLine * qwStride;
        const uint64_t qwFrom = roSource.qwSourceOffset;
        if (bDouble)
            vScatter(static_cast<const double*>(pvSrc) + qwFrom,
                     reinterpret_cast<double*>(pbData) + qwFirst, qwLines, qwStride);
        else if (bInt32)
            vScatter(static_cast<const int32_t*>(pvSrc) + qwFrom,
                     reinterpret_cast<uint32_t*>(pbData) + qwFirst, qwLines, qwStride);
        else if (dwBytes == 2)
            vScatter(static_cast<const int16_t*>(pvSrc) + qwFrom,
                     reinterpret_cast<uint16_t*>(pbData) + qwFirst, qwLines, qwStride);
        else
            vScatter(static_cast<const int16_t*>(pvSrc) + qwFrom, pbData + qwFirst, qwLines,
                     qwStride);
    }
    return true;
}

// Bits 15 and 14 of each channel in the three-channel layout: digital
// channel numbers (0-2) of two and of four analog channels.
constexpr int kDig3Bit15[2][4] = {{0, 2, -1, -1}, {0, 1, 2, 0}};
// -1 marks entries no channel uses. With two channels, channel 0 carries digital 0 in bit 15 and 1
// in bit 14, channel 1 carries 2 and 0. Digital 0 thus sits in two samples of a line, and both
// copies are written.
constexpr int kDig3Bit14[2][4] = {{1, 0, -1, -1}, {1, 2, 0, 1}};

// Checks come first, then the typed path if the samples are plain and no digital bits are written,
// otherwise a read-modify-write of each sample, so that a channel given only digital bits keeps
// its value. An error return leaves the buffer untouched.
uint32_t dwMuxAnalog(const QVXERawLayout& roLayout, uint8_t* pbData, uint64_t qwFirstLine,
                     uint64_t qwLines, const QVXEMuxSource& roSource)
{
    const uint32_t n = roLayout.dwChannels;
    const uint64_t qwWritten = qwWrittenMask(roSource);
    const uint32_t dwCapacity = dwDigitalCapacity(roLayout);
    // Digital bits above the layout's capacity cannot be stored: at capacity 16, a run reaching
    // card bit 16 is refused. A capacity of 64 skips the test, because shifting by 64 is
    // undefined.
    if (dwCapacity < 64 && (qwWritten >> dwCapacity) != 0)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwCode = roLayout.dwCode;
    const uint32_t dwXor = roLayout.bOffsetBinary ? roLayout.dwXorMask : 0;
    const uint32_t dwValueMask =
        roLayout.dwValueBits >= 32 ? 0xFFFFFFFFu : (1u << roLayout.dwValueBits) - 1;
    // Samples carrying digital bits (or offset binary) are written by their
    // value bits; plain samples as a whole.
    const bool bEncode = roLayout.bDigInAnalog || roLayout.bDig3Bits1415 || roLayout.bOffsetBinary;
    const uint32_t dwSampleMask = roLayout.dwSampleBits >= 32 ? 0xFFFFFFFFu
                                                              : (1u << roLayout.dwSampleBits) - 1;
    const int lDig3Row = n == 2 ? 0 : 1;
    const bool bDig3Usable = roLayout.bDig3Bits1415 && (n == 2 || n == 4);
    // The bit tables cover two and four channels only. Without digital bits to write, other counts
    // still pass, and their analog values are merged by value bits.
    if (roLayout.bDig3Bits1415 && qwWritten && !bDig3Usable)
        return QVXE_ERR_INVALID_REQUEST;
    if (!qwWritten && !bEncode && bMuxAnalogTyped(roLayout, pbData, qwFirstLine, qwLines, roSource))
        return 0;

    for (uint64_t i = 0; i < qwLines; ++i) {
        const uint64_t qwLine = qwFirstLine + i;
        const uint64_t qwSrc = roSource.qwSourceOffset + i;
        uint64_t qwDigital = 0;
        if (qwWritten) {
            qwDigital = qwSourceDigital(roSource, qwSrc);
            if (roLayout.bPermuted)
                qwDigital = qwPermuteDigital(dwCode, qwDigital);
        }
        for (uint32_t c = 0; c < n; ++c) {
            const void* pvSrc = roSource.apvAnalog[c];
            // With digital bits to write, a channel without an analog source is still visited,
            // since its samples may carry some of them.
            if (!pvSrc && !qwWritten)
                continue;
            const uint64_t qwIdx = qwSampleIndex(roLayout, c, qwLine);
            if (dwCode == QVXE_RAWCODE_DOUBLE) {
                if (pvSrc) {
                    double d = dSourceDouble(roSource, pvSrc, qwSrc);
                    std::memcpy(pbData + qwIdx * 8, &d, 8);
                }
                continue;
            }
            uint8_t* pbSample = pbData + qwIdx * roLayout.dwSampleBytes;
            // Zeroed first, as a sample shorter than 4 bytes fills only part of it. Load and store
            // both rely on little-endian byte order.
            uint32_t dwOld = 0;
            std::memcpy(&dwOld, pbSample, roLayout.dwSampleBytes);
            uint32_t dwNew = dwOld;
            if (pvSrc) {
                uint32_t dwValue = static_cast<uint32_t>(llSourceInt(roSource, pvSrc, qwSrc)) ^ dwXor;
                // With 14 value bits and no XOR mask, an old sample 0xC005 and a new value of -1
                // give 0xC000 | 0x3FFF = 0xFFFF: the two upper bits survive the analog write.
                if (bEncode)
                    dwNew = (dwOld & ~dwValueMask) | (dwValue & dwValueMask);
                else
                    dwNew = dwValue & dwSampleMask;
            }
            if (qwWritten && roLayout.bDigInAnalog) {
                const uint32_t dwBits = roLayout.dwGroupBits;
                const uint32_t dwGroupMask = (1u << dwBits) - 1;
                const uint32_t dwFirst = c * dwBits;
                if (dwFirst < 64) {
                    // dwKeep holds the group's bits to be replaced, not those left alone. With 2
                    // group bits and shift 14, channel 1 carries card bits 2 and 3; if only bit 2
                    // is written, dwKeep is 1 and just bit 14 changes.
                    uint32_t dwKeep = static_cast<uint32_t>((qwWritten >> dwFirst) & dwGroupMask);
                    uint32_t dwBitsNew = static_cast<uint32_t>((qwDigital >> dwFirst) & dwGroupMask);
                    dwNew = (dwNew & ~(dwKeep << roLayout.dwGroupShift)) |
                            ((dwBitsNew & dwKeep) << roLayout.dwGroupShift);
                }
            } else if (qwWritten && bDig3Usable) {
                int lD15 = kDig3Bit15[lDig3Row][c];
                int lD14 = kDig3Bit14[lDig3Row][c];
                if (lD15 >= 0 && ((qwWritten >> lD15) & 1))
                    dwNew = (dwNew & ~0x8000u) | (uint32_t((qwDigital >> lD15) & 1) << 15);
                if (lD14 >= 0 && ((qwWritten >> lD14) & 1))
                    dwNew = (dwNew & ~0x4000u) | (uint32_t((qwDigital >> lD14) & 1) << 14);
            }
            std::memcpy(pbSample, &dwNew, roLayout.dwSampleBytes);
        }
    }
    return 0;
}

// Merges the runs' bits into digital samples under the written mask; the analog pointers are not
// looked at. With nothing to write it succeeds before the sample code is examined.
uint32_t dwMuxDigital(const QVXERawLayout& roLayout, uint8_t* pbData, uint64_t qwFirstLine,
                      uint64_t qwLines, const QVXEMuxSource& roSource)
{
    const uint64_t qwWritten = qwWrittenMask(roSource);
    const uint32_t dwCapacity = dwDigitalCapacity(roLayout);
    if (dwCapacity < 64 && (qwWritten >> dwCapacity) != 0)
        return QVXE_ERR_INVALID_REQUEST;
    if (!qwWritten)
        return 0;
    for (uint64_t i = 0; i < qwLines; ++i) {
        const uint64_t s = qwFirstLine + i;
        const uint64_t qwNew = qwSourceDigital(roSource, roSource.qwSourceOffset + i);
        switch (roLayout.dwCode) {
        case QVXE_RAWCODE_DIG1:
        case QVXE_RAWCODE_DIG2:
        case QVXE_RAWCODE_DIG4: {
            const uint32_t dwBits = dwCapacity;
            const uint32_t dwPerByte = 8 / dwBits;
            // Several samples share a byte, the first in the lowest bits. At 2 bits each, sample 5
            // is in byte 1 at shift 2, so its mask lies within 0x0C and its neighbours stay.
            uint8_t& rby = pbData[s / dwPerByte];
            const uint32_t dwShift = static_cast<uint32_t>(s % dwPerByte) * dwBits;
            const uint32_t dwMask = static_cast<uint32_t>(qwWritten) << dwShift;
            rby = static_cast<uint8_t>((rby & ~dwMask) | ((static_cast<uint32_t>(qwNew) << dwShift) & dwMask));
            break;
        }
        case QVXE_RAWCODE_DIG8:
            pbData[s] = static_cast<uint8_t>((pbData[s] & ~qwWritten) | (qwNew & qwWritten));
            break;
        case QVXE_RAWCODE_DIG16: {
            uint16_t w;
            // Copied by memcpy because pbData is a byte pointer that need not be aligned for wider
            // types.
            std::memcpy(&w, pbData + s * 2, 2);
            w = static_cast<uint16_t>((w & ~qwWritten) | (qwNew & qwWritten));
            std::memcpy(pbData + s * 2, &w, 2);
            break;
        }
        case QVXE_RAWCODE_DIG32: {
            uint32_t dw;
            std::memcpy(&dw, pbData + s * 4, 4);
            dw = static_cast<uint32_t>((dw & ~qwWritten) | (qwNew & qwWritten));
            std::memcpy(pbData + s * 4, &dw, 4);
            break;
        }
        case QVXE_RAWCODE_DIG64: {
            uint16_t aw[4];
            std::memcpy(aw, pbData + s * 8, 8);
            // In memory order the four 16-bit words hold bits 0-15, 32-47, 16-31 and 48-63, so
            // card bit 16 is bit 0 of aw[2], at byte 4. The masks are in card bit order, hence the
            // reordering before the merge and back after it.
            uint64_t qwOld = uint64_t(aw[0]) | (uint64_t(aw[2]) << 16) | (uint64_t(aw[1]) << 32) |
                             (uint64_t(aw[3]) << 48);
            uint64_t q = (qwOld & ~qwWritten) | (qwNew & qwWritten);
            aw[0] = static_cast<uint16_t>(q);
            aw[2] = static_cast<uint16_t>(q >> 16);
            aw[1] = static_cast<uint16_t>(q >> 32);
            aw[3] = static_cast<uint16_t>(q >> 48);
            std::memcpy(pbData + s * 8, aw, 8);
            break;
        }
        default:
            return QVXE_ERR_INVALID_REQUEST;
        }
    }
    return 0;
}

}  // namespace

// Line qwFirstLine + i takes source sample qwSourceOffset + i. pbData is the start of the layout's
// data, not of the first line written.
uint32_t dwMuxLines(const QVXERawLayout& roLayout, uint8_t* pbData, uint64_t qwFirstLine,
                    uint64_t qwLines, const QVXEMuxSource& roSource)
{
    return roLayout.bAnalog ? dwMuxAnalog(roLayout, pbData, qwFirstLine, qwLines, roSource)
                            : dwMuxDigital(roLayout, pbData, qwFirstLine, qwLines, roSource);
}

// True means that dwMuxLines will take the typed path and store every sample without reading the
// old one. The test is strict: even a run of length 0, which writes no bits, gives false.
bool bMuxFillsLines(const QVXERawLayout& roLayout, const QVXEMuxSource& roSource)
{
    if (!bTypedApplies(roLayout, roSource.lSampleType) || !bPlainSamples(roLayout) || roSource.dwRuns)
        return false;
    // The strided layouts place the channels' samples of a line on distinct
    // slots that together are the line, so every channel given fills it.
    for (uint32_t c = 0; c < roLayout.dwChannels; ++c)
        if (!roSource.apvAnalog[c])
            return false;
    return true;
}
