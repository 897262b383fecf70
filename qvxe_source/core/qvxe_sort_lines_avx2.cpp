// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-line kernels on 256-bit AVX2 vectors: this unit alone is
// compiled for AVX2; the caller runs it only where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC target("avx2")
#define QVXE_SORT_LINES_BODY
#define QVXE_SORT_LINES_VECTOR
#include <immintrin.h>

#include "qvxe_sort_lines.h"

namespace {
struct V256 {
    using T = __m256i;
    static constexpr uint32_t kHalves = 2;
    // The low half from pvLow, the high half from pvHigh (16 bytes each).
    static inline T load(const void* pvLow, const void* pvHigh)
    {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(pvLow))),
                                       _mm_loadu_si128(static_cast<const __m128i*>(pvHigh)), 1);
    }
    static inline void store(int16_t* pn, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(pn), v); }
    // a and b hold lines 0-7 and 8-15 in their low halves, 16-23 and 24-31
    // in their high halves.
    static inline void store2(int16_t* pn, T a, T b)
    {
        store(pn, _mm256_permute2x128_si256(a, b, 0x20));
        store(pn + 16, _mm256_permute2x128_si256(a, b, 0x31));
    }
    // Four vectors of 8 words per half: the low halves of a, b, c, d,
    // then their high halves.
    static inline void store4(int16_t* pn, T a, T b, T c, T d)
    {
        store(pn, _mm256_permute2x128_si256(a, b, 0x20));
        store(pn + 16, _mm256_permute2x128_si256(c, d, 0x20));
        store(pn + 32, _mm256_permute2x128_si256(a, b, 0x31));
        store(pn + 48, _mm256_permute2x128_si256(c, d, 0x31));
    }
    static inline T lo16(T a, T b) { return _mm256_unpacklo_epi16(a, b); }
    static inline T hi16(T a, T b) { return _mm256_unpackhi_epi16(a, b); }
    static inline T lo32(T a, T b) { return _mm256_unpacklo_epi32(a, b); }
    static inline T hi32(T a, T b) { return _mm256_unpackhi_epi32(a, b); }
    static inline T lo64(T a, T b) { return _mm256_unpacklo_epi64(a, b); }
    static inline T hi64(T a, T b) { return _mm256_unpackhi_epi64(a, b); }
    static inline __m128i count(uint32_t dw) { return _mm_cvtsi32_si128(static_cast<int>(dw)); }
    static inline T set16(uint16_t w) { return _mm256_set1_epi16(static_cast<int16_t>(w)); }
    static inline T sra8(T v) { return _mm256_srai_epi16(v, 8); }
    // Shifts of every 16-bit lane by a count fixed at compile time.
    template <int K>
    static inline T slli(T v)
    {
        return _mm256_slli_epi16(v, K);
    }
    template <int K>
    static inline T srai(T v)
    {
        return _mm256_srai_epi16(v, K);
    }
    // Sign extension of bytes, for single 8-bit positions.
    static constexpr bool kSignExtend8 = true;
    static inline T lo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
    static inline T hi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
    static inline T sll(T v, __m128i vCount) { return _mm256_sll_epi16(v, vCount); }
    static inline T sra(T v, __m128i vCount) { return _mm256_sra_epi16(v, vCount); }
    static inline T xor16(T a, T b) { return _mm256_xor_si256(a, b); }
    static inline T add8(T a, T b) { return _mm256_add_epi8(a, b); }
    // Sixteen bytes, sign-extended to 16 bits.
    static inline __m128i load128(const void* pv) { return _mm_loadu_si128(static_cast<const __m128i*>(pv)); }
    static inline T sext8(__m128i x) { return _mm256_cvtepi8_epi16(x); }
    static inline T sext8(const uint8_t* pb) { return sext8(load128(pb)); }
};
}  // namespace

void vSortLineGroupAvx2(const QVXELineGroup& roGroup)
{
    Lines<V256>::vSort(roGroup);
}

void vSortAltPairsAvx2(const QVXEAltPairs& roPairs)
{
    Lines<V256>::vSortAltAny(roPairs);
}
#elif defined(__x86_64__) || defined(__i386__)
#include "qvxe_sort_lines.h"
// Without the compiler's AVX2 target the 128-bit kernels serve.
void vSortLineGroupAvx2(const QVXELineGroup& roGroup)
{
    vSortLineGroupSse2(roGroup);
}

void vSortAltPairsAvx2(const QVXEAltPairs& roPairs)
{
    vSortAltPairsSse2(roPairs);
}
#endif
