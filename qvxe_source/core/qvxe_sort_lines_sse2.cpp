// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-line kernels on 128-bit SSE2 vectors (every x86-64 machine),
// and the sample-by-sample form for other machines.
#define QVXE_SORT_LINES_BODY
#if defined(__SSE2__)
#define QVXE_SORT_LINES_VECTOR
#include <emmintrin.h>
#endif
#include "qvxe_sort_lines.h"

namespace {
#if defined(__SSE2__)
struct V128 {
    using T = __m128i;
    static constexpr uint32_t kHalves = 1;
    static inline T load(const void* pvLow, const void*) { return _mm_loadu_si128(static_cast<const T*>(pvLow)); }
    static inline void store(int16_t* pn, T v) { _mm_storeu_si128(reinterpret_cast<T*>(pn), v); }
    // Two vectors of consecutive lines: a, then b.
    static inline void store2(int16_t* pn, T a, T b)
    {
        store(pn, a);
        store(pn + 8, b);
    }
    static inline void store4(int16_t* pn, T a, T b, T c, T d)
    {
        store2(pn, a, b);
        store2(pn + 16, c, d);
    }
    static inline T lo16(T a, T b) { return _mm_unpacklo_epi16(a, b); }
    static inline T hi16(T a, T b) { return _mm_unpackhi_epi16(a, b); }
    static inline T lo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
    static inline T hi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
    static inline T lo64(T a, T b) { return _mm_unpacklo_epi64(a, b); }
    static inline T hi64(T a, T b) { return _mm_unpackhi_epi64(a, b); }
    static inline __m128i count(uint32_t dw) { return _mm_cvtsi32_si128(static_cast<int>(dw)); }
    static inline T set16(uint16_t w) { return _mm_set1_epi16(static_cast<int16_t>(w)); }
    static inline T sra8(T v) { return _mm_srai_epi16(v, 8); }
    // Shifts of every 16-bit lane by a count fixed at compile time.
    template <int K>
    static inline T slli(T v)
    {
        return _mm_slli_epi16(v, K);
    }
    template <int K>
    static inline T srai(T v)
    {
        return _mm_srai_epi16(v, K);
    }
    // No sign-extending byte load in SSE2: single 8-bit positions are
    // widened by unpacking.
    static constexpr bool kSignExtend8 = false;
    static inline T lo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static inline T hi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static inline T sll(T v, __m128i vCount) { return _mm_sll_epi16(v, vCount); }
    static inline T sra(T v, __m128i vCount) { return _mm_sra_epi16(v, vCount); }
    static inline T xor16(T a, T b) { return _mm_xor_si128(a, b); }
    static inline T add8(T a, T b) { return _mm_add_epi8(a, b); }
};
#endif
}  // namespace

void vSortLineGroupPortable(const QVXELineGroup& roGroup)
{
    vSortTail(roGroup, 0);
}

void vSortAltPairsPortable(const QVXEAltPairs& roPairs)
{
    vSortAltTail(roPairs, 0);
}

#if defined(__x86_64__) || defined(__i386__)
void vSortLineGroupSse2(const QVXELineGroup& roGroup)
{
#if defined(__SSE2__)
    Lines<V128>::vSort(roGroup);
#else
    vSortTail(roGroup, 0);
#endif
}
#endif

#if defined(__x86_64__) || defined(__i386__)
void vSortAltPairsSse2(const QVXEAltPairs& roPairs)
{
#if defined(__SSE2__)
    Lines<V128>::vSortAltAny(roPairs);
#else
    vSortAltTail(roPairs, 0);
#endif
}
#endif
