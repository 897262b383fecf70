// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_sort.h"

#include <cstring>
#include <type_traits>

#include "qvxe_sort_lines.h"
#include "qvxe_structs.h"

namespace {

// Per-sample decoders. Plain copies keep the card's sign extension; the
// decoding ones take the value bits, sign-extend them and undo offset
// binary (the exclusive-or assumes a sign-extended value).
template <typename S>
struct Copy {
    int16_t operator()(S v) const { return static_cast<int16_t>(v); }
};
struct Decode16 {
    uint32_t dwBits;
    uint32_t dwXor;
    int16_t operator()(uint16_t v) const
    {
        return static_cast<int16_t>(static_cast<uint32_t>(lSignExtend(v, dwBits)) ^ dwXor);
    }
};
struct Decode8 {
    uint32_t dwBits;
    uint32_t dwXor;
    int16_t operator()(uint8_t v) const
    {
        return static_cast<int16_t>(static_cast<uint32_t>(lSignExtend(v, dwBits)) ^ dwXor);
    }
};

template <uint64_t STRIDE, typename S, typename D, typename Op>
void vGatherFixed(const S* ps, D* pd, uint64_t qwCount, uint64_t qwStride, Op oOp)
{
    const uint64_t qwStep = STRIDE ? STRIDE : qwStride;
    for (uint64_t i = 0; i < qwCount; ++i)
        pd[i] = oOp(ps[i * qwStep]);
}

// Picks a loop specialised for the common line strides.
template <typename S, typename D, typename Op>
void vGather(const S* ps, D* pd, uint64_t qwCount, uint64_t qwStride, Op oOp)
{
    switch (qwStride) {
    case 1: vGatherFixed<1>(ps, pd, qwCount, qwStride, oOp); break;
    case 2: vGatherFixed<2>(ps, pd, qwCount, qwStride, oOp); break;
    case 4: vGatherFixed<4>(ps, pd, qwCount, qwStride, oOp); break;
    case 8: vGatherFixed<8>(ps, pd, qwCount, qwStride, oOp); break;
    case 16: vGatherFixed<16>(ps, pd, qwCount, qwStride, oOp); break;
    default: vGatherFixed<0>(ps, pd, qwCount, qwStride, oOp); break;
    }
}

template <typename S, typename D, typename Op>
void vGatherAlt(const QVXERawLayout& roLayout, const S* ps, D* pd, uint64_t qwFirst,
                uint64_t qwCount, Op oOp)
{
    for (uint64_t i = 0; i < qwCount; ++i)
        pd[i] = oOp(ps[qwAltIndex(roLayout, qwFirst + i)]);
}

template <typename S, typename D, typename Op>
void vSortOne(const QVXERawLayout& roLayout, const uint8_t* pbData, uint32_t dwChannel,
              uint64_t qwFirst, uint64_t qwCount, D* pd, Op oOp)
{
    const S* ps = reinterpret_cast<const S*>(pbData);
    if (roLayout.bAltHalves) {
        vGatherAlt(roLayout, ps, pd, qwFirst, qwCount, oOp);
        return;
    }
    const S* psStart = ps + roLayout.aqwBase[dwChannel] + qwFirst * roLayout.qwStride;
    vGather(psStart, pd, qwCount, roLayout.qwStride, oOp);
}

// Every line of an interleaved layout (stride N) to the targets in one
// pass; apd holds the destination of each line position.
template <uint32_t N, typename S, typename D>
void vDeinterleave(const S* ps, D* const* apd, uint64_t qwLines)
{
    D* ap[N];
    for (uint32_t p = 0; p < N; ++p)
        ap[p] = apd[p];
    for (uint64_t i = 0; i < qwLines; ++i) {
#pragma GCC unroll 16
        for (uint32_t p = 0; p < N; ++p)
            ap[p][i] = static_cast<D>(ps[i * N + p]);
    }
}


template <typename S, typename D>
bool bDeinterleave(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwFirstLine,
                   uint64_t qwLines, const QVXESortTarget* poTargets, uint32_t dwTargets,
                   uint64_t qwDestOffset)
{
    const uint32_t n = roLayout.dwChannels;
    if (roLayout.bAltHalves || roLayout.qwStride != n || dwTargets != n || n > 16)
        return false;
    // Each line position must go to exactly one target.
    D* apd[16] = {};
    for (uint32_t t = 0; t < n; ++t) {
        const uint32_t c = poTargets[t].dwCardChannel;
        if (c >= n || roLayout.aqwBase[c] >= n || apd[roLayout.aqwBase[c]])
            return false;
        apd[roLayout.aqwBase[c]] = static_cast<D*>(poTargets[t].pvDest) + qwDestOffset;
    }
    const S* ps = reinterpret_cast<const S*>(pbData) + qwFirstLine * n;
    switch (n) {
    case 2: vDeinterleave<2>(ps, apd, qwLines); return true;
    case 4: vDeinterleave<4>(ps, apd, qwLines); return true;
    case 8: vDeinterleave<8>(ps, apd, qwLines); return true;
    case 16: vDeinterleave<16>(ps, apd, qwLines); return true;
    default: return false;
    }
}

// ---- 8- and 16-bit samples: whole lines at a time ----
//
// Every 8- and 16-bit layout comes down to groups of N interleaved
// positions (one group, or two for a split block) with a per-sample
// operation "shift left, arithmetic shift right, exclusive-or" that covers
// the plain copy, the sign extension of 8-bit samples, the value bits
// below digital bits and offset binary. Lines are sorted eight at a time:
// N vectors of eight 16-bit lanes are transposed in registers.

struct WideOp {
    uint32_t dwShift;  // 16 - value bits (8-bit samples: 8 for a plain copy)
    uint16_t wXor;
    int16_t operator()(uint16_t w) const
    {
        return static_cast<int16_t>(
            static_cast<uint16_t>(static_cast<int16_t>(static_cast<uint16_t>(w << dwShift)) >> dwShift) ^
            wXor);
    }
};

constexpr uint32_t kMaxGroup = 16;
// Lines per call of a group kernel, so that a position nobody asked for can
// be written into a small scratch array instead of a destination.
constexpr uint64_t kChunkLines = 1024;

using LineGroupKernel = void (*)(const QVXELineGroup&);

// The widest kernel this processor runs, chosen once.
LineGroupKernel pfnLineGroupKernel()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const LineGroupKernel s_pfn = bHaveAvx512Permutes()             ? vSortLineGroupAvx512
                                         : __builtin_cpu_supports("avx2") ? vSortLineGroupAvx2
                                                                          : vSortLineGroupSse2;
    return s_pfn;
#elif defined(__x86_64__) || defined(__i386__)
    return vSortLineGroupSse2;
#else
    return vSortLineGroupPortable;
#endif
}

using AltPairsKernel = void (*)(const QVXEAltPairs&);

AltPairsKernel pfnAltPairsKernel()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const AltPairsKernel s_pfn = bHaveAvx512Permutes()             ? vSortAltPairsAvx512
                                        : __builtin_cpu_supports("avx2") ? vSortAltPairsAvx2
                                                                         : vSortAltPairsSse2;
    return s_pfn;
#elif defined(__x86_64__) || defined(__i386__)
    return vSortAltPairsSse2;
#else
    return vSortAltPairsPortable;
#endif
}

// The single channel of an alternating-halves block: sample s comes from
// the odd half (s odd) or the even half (s even). Whole (even, odd) pairs
// go to the pair kernel, a leading odd and a trailing even sample are
// sorted here.
template <typename S>
void vSortAltHalves(const QVXERawLayout& roLayout, const S* ps, int16_t* pd, uint64_t qwFirst,
                    uint64_t qwCount, const WideOp& roOp)
{
    auto nAt = [&](uint64_t s) {
        return roOp(static_cast<uint16_t>(
            static_cast<std::make_unsigned_t<S>>(ps[qwAltIndex(roLayout, s)])));
    };
    uint64_t i = 0;
    if (qwCount && (qwFirst & 1)) {
        pd[0] = nAt(qwFirst);
        i = 1;
    }
    // From here qwFirst + i is even: pairs (even, odd) come from the two
    // halves at the same index.
    QVXEAltPairs oPairs;
    oPairs.pbEven = reinterpret_cast<const uint8_t*>(ps + qwAltIndex(roLayout, qwFirst + i));
    oPairs.pbOdd = reinterpret_cast<const uint8_t*>(ps + (qwFirst + i) / 2);
    oPairs.b8Bit = sizeof(S) == 1;
    oPairs.pdDest = pd + i;
    oPairs.qwPairs = (qwCount - i) / 2;
    oPairs.dwShift = roOp.dwShift;
    oPairs.wXor = roOp.wXor;
    pfnAltPairsKernel()(oPairs);
    for (i += 2 * oPairs.qwPairs; i < qwCount; ++i)
        pd[i] = nAt(qwFirst + i);
}

// The lines of a group, the first few sample by sample where that brings
// the kernel's stores to whole cache lines of the first destination (and
// of every destination aligned as it is, as the sorted block's arrays
// are): a vector store that straddles two lines costs about two, and the
// kernels' steps are whole lines of 64 bytes.
void vSortAligned(QVXELineGroup& roGroup, uint32_t dwBytes, LineGroupKernel pfnKernel)
{
    const uintptr_t uAddress = reinterpret_cast<uintptr_t>(roGroup.apdDest[0]);
    const uint64_t qwHead = (uAddress & 1) ? 0 : ((64 - (uAddress & 63)) & 63) / 2;
    if (qwHead == 0 || roGroup.qwLines < 4 * qwHead) {
        pfnKernel(roGroup);
        return;
    }
    QVXELineGroup oHead = roGroup;
    oHead.qwLines = qwHead;
    vSortLineGroupPortable(oHead);
    QVXELineGroup oRest = roGroup;
    oRest.pbData += qwHead * roGroup.dwPositions * dwBytes;
    oRest.qwLines -= qwHead;
    for (uint32_t p = 0; p < roGroup.dwPositions; ++p)
        oRest.apdDest[p] += qwHead;
    pfnKernel(oRest);
}

// 8- and 16-bit samples of groups of 1, 2, 4, 8 or 16 positions (and the
// alternating halves) sorted whole lines at a time. Returns false for the
// layouts it does not cover (other channel counts, a card channel asked
// for twice), which the per-channel loops then sort.
bool bSortWide(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwFirstLine,
               uint64_t qwLines, const QVXESortTarget* poTargets, uint32_t dwTargets,
               uint64_t qwDestOffset)
{
    const uint32_t dwCode = roLayout.dwCode;
    const bool b8 = dwCode == QVXE_RAWCODE_A8 || dwCode == QVXE_RAWCODE_A7;
    if (!b8 && roLayout.dwSampleBytes != 2)
        return false;
    const bool bDecode = roLayout.bDigInAnalog || roLayout.bDig3Bits1415 || roLayout.bOffsetBinary;
    WideOp oOp;
    oOp.dwShift = bDecode ? 16 - roLayout.dwValueBits : (b8 ? 8 : 0);
    oOp.wXor = roLayout.bOffsetBinary ? static_cast<uint16_t>(roLayout.dwXorMask) : 0;

    if (roLayout.bAltHalves) {
        if (dwTargets != 1 || poTargets[0].dwCardChannel != 0)
            return false;
        int16_t* pd = static_cast<int16_t*>(poTargets[0].pvDest) + qwDestOffset;
        if (b8)
            vSortAltHalves(roLayout, reinterpret_cast<const uint8_t*>(pbData), pd, qwFirstLine,
                           qwLines, oOp);
        else
            vSortAltHalves(roLayout, reinterpret_cast<const uint16_t*>(pbData), pd, qwFirstLine,
                           qwLines, oOp);
        return true;
    }

    const uint32_t n = roLayout.dwChannels;
    const uint32_t g = static_cast<uint32_t>(roLayout.qwStride);  // positions per group
    if (n > 2 * kMaxGroup || g == 0 || g > kMaxGroup || (g & (g - 1)) || (g != n && 2 * g != n))
        return false;
    // Destination of every word position (group k's position p at k * g + p).
    int16_t* apd[2 * kMaxGroup] = {};
    for (uint32_t t = 0; t < dwTargets; ++t) {
        const uint32_t c = poTargets[t].dwCardChannel;
        if (c >= n)
            return false;
        const uint64_t qwBase = roLayout.aqwBase[c];
        const uint32_t dwPos = qwBase < g ? static_cast<uint32_t>(qwBase)
                                          : g + static_cast<uint32_t>(qwBase - roLayout.qwLines * g);
        if (dwPos >= n || apd[dwPos])
            return false;
        apd[dwPos] = static_cast<int16_t*>(poTargets[t].pvDest) + qwDestOffset;
    }
    int16_t anScratch[kChunkLines];
    const uint32_t dwGroups = n / g;
    // Lines per kernel call: chunks that fit the scratch array while some
    // position has no destination, else all lines at once.
    bool bAll = true;
    for (uint32_t k = 0; k < dwGroups * g; ++k)
        bAll = bAll && apd[k];
    const uint64_t qwChunk = bAll ? qwLines : kChunkLines;
    const LineGroupKernel pfnKernel = pfnLineGroupKernel();
    const uint32_t dwBytes = b8 ? 1 : 2;
    QVXELineGroup oGroup;
    oGroup.dwPositions = g;
    oGroup.b8Bit = b8;
    oGroup.dwShift = oOp.dwShift;
    oGroup.wXor = oOp.wXor;
    for (uint64_t qwDone = 0; qwDone < qwLines; qwDone += qwChunk) {
        oGroup.qwLines = qwLines - qwDone < qwChunk ? qwLines - qwDone : qwChunk;
        for (uint32_t k = 0; k < dwGroups; ++k) {
            bool bAny = false;
            for (uint32_t p = 0; p < g; ++p) {
                int16_t* pd = apd[k * g + p];
                bAny = bAny || pd;
                oGroup.apdDest[p] = pd ? pd + qwDone : anScratch;
            }
            if (!bAny)
                continue;
            const uint64_t qwWord = (k ? roLayout.qwLines * g : 0) + (qwFirstLine + qwDone) * g;
            oGroup.pbData = pbData + qwWord * dwBytes;
            vSortAligned(oGroup, dwBytes, pfnKernel);
        }
    }
    return true;
}

uint16_t wSample16(const QVXERawLayout& roLayout, const uint8_t* pbData, uint32_t c, uint64_t i)
{
    uint64_t qwIdx = roLayout.bAltHalves ? qwAltIndex(roLayout, i)
                                         : roLayout.aqwBase[c] + i * roLayout.qwStride;
    uint16_t w;
    std::memcpy(&w, pbData + qwIdx * 2, 2);
    return w;
}

uint8_t bySample8(const QVXERawLayout& roLayout, const uint8_t* pbData, uint32_t c, uint64_t i)
{
    uint64_t qwIdx = roLayout.bAltHalves ? qwAltIndex(roLayout, i)
                                         : roLayout.aqwBase[c] + i * roLayout.qwStride;
    return pbData[qwIdx];
}

inline void vDeposit(uint32_t* const* apdwWords, uint64_t qwIdx, uint32_t dwBit, uint64_t qwBits,
                     uint32_t dwLen)
{
    while (dwLen) {
        uint32_t dwShift = dwBit & 31;
        uint32_t dwTake = 32 - dwShift < dwLen ? 32 - dwShift : dwLen;
        uint64_t qwMask = (dwTake == 64) ? ~uint64_t(0) : ((uint64_t(1) << dwTake) - 1);
        uint32_t dwPart = static_cast<uint32_t>(qwBits & qwMask);
        if (dwPart)
            apdwWords[dwBit >> 5][qwIdx] |= dwPart << dwShift;
        qwBits = dwTake >= 64 ? 0 : qwBits >> dwTake;
        dwBit += dwTake;
        dwLen -= dwTake;
    }
}

}  // namespace

void vSortAnalogLines(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwFirstLine,
                      uint64_t qwLines, const QVXESortTarget* poTargets, uint32_t dwTargets,
                      uint64_t qwDestOffset)
{
    if (bSortWide(roLayout, pbData, qwFirstLine, qwLines, poTargets, dwTargets, qwDestOffset))
        return;
    const bool bDecode = roLayout.bDigInAnalog || roLayout.bDig3Bits1415 || roLayout.bOffsetBinary;
    const uint32_t dwXor = roLayout.bOffsetBinary ? roLayout.dwXorMask : 0;
    // Whole plain 32- and 64-bit samples of every channel: one pass over
    // the lines.
    if (!bDecode) {
        const uint32_t dwCode = roLayout.dwCode;
        const bool bDone =
            dwCode == QVXE_RAWCODE_DOUBLE
                ? bDeinterleave<double, double>(roLayout, pbData, qwFirstLine, qwLines, poTargets,
                                                dwTargets, qwDestOffset)
            : dwCode == QVXE_RAWCODE_INT32
                ? bDeinterleave<int32_t, int32_t>(roLayout, pbData, qwFirstLine, qwLines, poTargets,
                                                  dwTargets, qwDestOffset)
                : false;
        if (bDone)
            return;
    }
    for (uint32_t t = 0; t < dwTargets; ++t) {
        const uint32_t c = poTargets[t].dwCardChannel;
        switch (roLayout.dwCode) {
        case QVXE_RAWCODE_DOUBLE: {
            double* pd = static_cast<double*>(poTargets[t].pvDest) + qwDestOffset;
            vSortOne<double>(roLayout, pbData, c, qwFirstLine, qwLines, pd,
                             [](double v) { return v; });
            break;
        }
        case QVXE_RAWCODE_INT32: {
            int32_t* pl = static_cast<int32_t*>(poTargets[t].pvDest) + qwDestOffset;
            vSortOne<uint32_t>(roLayout, pbData, c, qwFirstLine, qwLines, pl,
                               [dwXor](uint32_t v) { return static_cast<int32_t>(v ^ dwXor); });
            break;
        }
        case QVXE_RAWCODE_A8:
        case QVXE_RAWCODE_A7: {
            int16_t* pn = static_cast<int16_t*>(poTargets[t].pvDest) + qwDestOffset;
            if (bDecode)
                vSortOne<uint8_t>(roLayout, pbData, c, qwFirstLine, qwLines, pn,
                                  Decode8{roLayout.dwValueBits, dwXor});
            else
                vSortOne<int8_t>(roLayout, pbData, c, qwFirstLine, qwLines, pn, Copy<int8_t>());
            break;
        }
        default: {
            int16_t* pn = static_cast<int16_t*>(poTargets[t].pvDest) + qwDestOffset;
            if (bDecode)
                vSortOne<uint16_t>(roLayout, pbData, c, qwFirstLine, qwLines, pn,
                                   Decode16{roLayout.dwValueBits, dwXor});
            else
                vSortOne<int16_t>(roLayout, pbData, c, qwFirstLine, qwLines, pn,
                                  Copy<int16_t>());
            break;
        }
        }
    }
}

uint64_t qwLineDigitalWord(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwLine)
{
    uint64_t qwWord = 0;
    if (!roLayout.bAnalog) {
        switch (roLayout.dwCode) {
        case QVXE_RAWCODE_DIG1: return (pbData[qwLine >> 3] >> (qwLine & 7)) & 1;
        case QVXE_RAWCODE_DIG2: return (pbData[qwLine >> 2] >> ((qwLine & 3) * 2)) & 3;
        case QVXE_RAWCODE_DIG4: return (pbData[qwLine >> 1] >> ((qwLine & 1) * 4)) & 0xF;
        case QVXE_RAWCODE_DIG8: return pbData[qwLine];
        case QVXE_RAWCODE_DIG16: {
            uint16_t w;
            std::memcpy(&w, pbData + qwLine * 2, 2);
            return w;
        }
        case QVXE_RAWCODE_DIG32: {
            uint32_t dw;
            std::memcpy(&dw, pbData + qwLine * 4, 4);
            return dw;
        }
        case QVXE_RAWCODE_DIG64: {
            // Words in the order bits 0-15, 32-47, 16-31, 48-63.
            uint16_t aw[4];
            std::memcpy(aw, pbData + qwLine * 8, 8);
            return uint64_t(aw[0]) | (uint64_t(aw[2]) << 16) | (uint64_t(aw[1]) << 32) |
                   (uint64_t(aw[3]) << 48);
        }
        default: return 0;
        }
    }
    if (roLayout.bDig3Bits1415) {
        if (roLayout.dwChannels < 2)
            return 0;
        uint16_t w0 = wSample16(roLayout, pbData, 0, qwLine);
        uint16_t w1 = wSample16(roLayout, pbData, 1, qwLine);
        // D0 and D1 in channel 0; D2 in channel 1 (bit 15 of two channels,
        // bit 14 of four, where bit 15 repeats D1).
        uint32_t dwD2 = roLayout.dwChannels == 2 ? (w1 >> 15) & 1 : (w1 >> 14) & 1;
        qwWord = ((w0 >> 15) & 1) | (((w0 >> 14) & 1) << 1) | (dwD2 << 2);
    } else if (roLayout.bDigInAnalog) {
        const uint32_t dwBits = roLayout.dwGroupBits;
        const uint32_t dwMask = (1u << dwBits) - 1;
        const bool bByte = roLayout.dwSampleBytes == 1;
        for (uint32_t c = 0; c < roLayout.dwChannels && c * dwBits < 64; ++c) {
            uint32_t dwSample = bByte ? bySample8(roLayout, pbData, c, qwLine)
                                      : wSample16(roLayout, pbData, c, qwLine);
            qwWord |= uint64_t((dwSample >> roLayout.dwGroupShift) & dwMask) << (c * dwBits);
        }
    }
    if (roLayout.bPermuted)
        qwWord = qwPermuteDigital(roLayout.dwCode, qwWord);
    return qwWord;
}

void vSortDigitalLines(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwFirstLine,
                       uint64_t qwLines, const QVXEBitRun* poRuns, uint32_t dwRuns,
                       uint32_t* const* apdwWords, uint64_t qwDestOffset)
{
    if (dwRuns == 0)
        return;
    for (uint64_t i = 0; i < qwLines; ++i) {
        uint64_t qwWord = qwLineDigitalWord(roLayout, pbData, qwFirstLine + i);
        if (!qwWord)
            continue;
        for (uint32_t r = 0; r < dwRuns; ++r) {
            const QVXEBitRun& roRun = poRuns[r];
            uint64_t qwBits = roRun.dwCardBit >= 64 ? 0 : qwWord >> roRun.dwCardBit;
            if (roRun.dwLen < 64)
                qwBits &= (uint64_t(1) << roRun.dwLen) - 1;
            vDeposit(apdwWords, qwDestOffset + i, roRun.dwResultBit, qwBits, roRun.dwLen);
        }
    }
}
