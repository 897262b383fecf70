// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/calcint16scan.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Scans 16-bit samples in one pass for sum, sum of squares and extremes. The entry point picks the
// AVX2 kernel when it is compiled in and the processor has it, else the scalar loop. The kernel
// takes whole steps of 32 samples and hands the rest to the scalar loop, whose result it then
// merges with its own lanes, so both ways give the same integers.
#define QVX_INT16SCAN_AVX2 1
#endif

CalcInt16Scan oScanInt16Scalar(const int16_t* pn, int64_t llCount)
{
    CalcInt16Scan o;
    for (int64_t i = 0; i < llCount; ++i)
    {
        const int32_t x = pn[i];
        o.llSum += x;
        // The product is at most 32768² = 2^30, so it fits 32 bits before it joins the 64-bit sum.
        o.llSquares += x * x;
        o.lMin = std::min(o.lMin, x);
        o.lMax = std::max(o.lMax, x);
    }
    return o;
}

#ifdef QVX_INT16SCAN_AVX2
namespace {

// 32 samples a step in two independent chains. Pairs of squares come from
// madd as unsigned 32-bit words (at most 2 × 32768², which only fits
// unsigned) and are widened into 64-bit lanes every step; pairs of samples
// (at most ±65536) add up in 32-bit lanes for a bounded run of steps
// before they are widened.
__attribute__((target("avx2"))) CalcInt16Scan oScanInt16Avx2(const int16_t* pn, int64_t llCount)
{
    constexpr int64_t kStep = 32;
    // 2 × 4096 additions of at most 65536 stay below 2^31 in a lane.
    constexpr int64_t kStepsPerWiden = 4096;
    const __m256i vOnes = _mm256_set1_epi16(1);
    const __m256i vLow32 = _mm256_set1_epi64x(0xFFFFFFFFll);
    __m256i vMin = _mm256_set1_epi16(INT16_MAX);
    __m256i vMax = _mm256_set1_epi16(INT16_MIN);
    __m256i vSum64 = _mm256_setzero_si256();
    __m256i vSq64 = _mm256_setzero_si256();
    int64_t i = 0;
    // For 100 samples this is 96, which leaves 4 to the scalar loop.
    const int64_t llVector = llCount - llCount % kStep;
    while (i < llVector)
    {
        const int64_t llEnd = std::min(llVector, i + kStepsPerWiden * kStep);
        __m256i vSum32 = _mm256_setzero_si256();
        for (; i < llEnd; i += kStep)
        {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pn + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pn + i + 16));
            vMin = _mm256_min_epi16(vMin, _mm256_min_epi16(a, b));
            vMax = _mm256_max_epi16(vMax, _mm256_max_epi16(a, b));
            // Multiplying by ones makes madd add neighbouring samples into signed 32-bit lanes.
            vSum32 = _mm256_add_epi32(vSum32, _mm256_add_epi32(_mm256_madd_epi16(a, vOnes),
                                                               _mm256_madd_epi16(b, vOnes)));
            const __m256i qa = _mm256_madd_epi16(a, a);
            const __m256i qb = _mm256_madd_epi16(b, b);
            // Mask and shift zero-extend the even and odd words. Two samples of -32768 give 2^31,
            // which a signed widening would count as negative.
            vSq64 = _mm256_add_epi64(vSq64, _mm256_add_epi64(_mm256_and_si256(qa, vLow32),
                                                             _mm256_srli_epi64(qa, 32)));
            vSq64 = _mm256_add_epi64(vSq64, _mm256_add_epi64(_mm256_and_si256(qb, vLow32),
                                                             _mm256_srli_epi64(qb, 32)));
        }
        // Pair sums can be negative, so this widening has to keep the sign.
        vSum64 = _mm256_add_epi64(vSum64, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(vSum32)));
        vSum64 = _mm256_add_epi64(vSum64, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(vSum32, 1)));
    }
    alignas(32) int64_t allSum[4];
    alignas(32) int64_t allSq[4];
    alignas(32) int16_t anMin[16];
    alignas(32) int16_t anMax[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(allSum), vSum64);
    _mm256_store_si256(reinterpret_cast<__m256i*>(allSq), vSq64);
    _mm256_store_si256(reinterpret_cast<__m256i*>(anMin), vMin);
    _mm256_store_si256(reinterpret_cast<__m256i*>(anMax), vMax);
    // Here i equals llVector, so this covers just the tail; with no tail it returns the start
    // values.
    CalcInt16Scan o = oScanInt16Scalar(pn + i, llCount - i);
    for (int k = 0; k < 4; ++k)
    {
        o.llSum += allSum[k];
        o.llSquares += allSq[k];
    }
    // Without a vector step the lanes still hold INT16_MAX and INT16_MIN, which would replace the
    // 32-bit start values that mark an empty run.
    if (llVector > 0)
        for (int k = 0; k < 16; ++k)
        {
            o.lMin = std::min<int32_t>(o.lMin, anMin[k]);
            o.lMax = std::max<int32_t>(o.lMax, anMax[k]);
        }
    return o;
}

}  // namespace
#endif

CalcInt16Scan oScanInt16(const int16_t* pn, int64_t llCount)
{
#ifdef QVX_INT16SCAN_AVX2
    // Asked once and kept. The kernel is compiled for AVX2 by its own attribute, so it must not
    // run on a processor without it.
    static const bool s_bAvx2 = __builtin_cpu_supports("avx2");
    if (s_bAvx2)
        return oScanInt16Avx2(pn, llCount);
#endif
    return oScanInt16Scalar(pn, llCount);
}
