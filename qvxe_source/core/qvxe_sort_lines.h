// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-line kernels behind vSortAnalogLines for 8- and 16-bit samples
// (and the pairs of the alternating-halves layout), written once over a
// vector type: 128-bit SSE2 for every x86-64 machine and 256-bit AVX2,
// compiled in its own unit and picked at run time (where the processor has
// AVX-512 with byte permutes, a unit of its own on 512-bit vectors). A 256-bit vector carries
// two groups of eight lines side by side (one per 128-bit half), so the
// same in-half unpacking network sorts sixteen lines per step. 8-bit
// samples of two or more positions go through the network as 16-bit words
// of two neighbouring positions and are split and widened by shifts.
// Internal to the sort kernels; any thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// One group of N interleaved word positions to sort: N is 1, 2, 4, 8 or 16.
struct QVXELineGroup {
    const uint8_t* pbData;  // the group's first line
    uint32_t dwPositions;   // N
    bool b8Bit;             // samples of one byte (else two)
    int16_t* apdDest[16];   // destination of each position, at the first line
    uint64_t qwLines;
    // Per sample: shift left, arithmetic shift right, exclusive-or (16-bit
    // lanes; 8-bit samples are zero-extended first).
    uint32_t dwShift;
    uint16_t wXor;
};

// The single channel of an alternating-halves block, from an even sample
// on: pair j is sample 2j (from pbEven) and sample 2j + 1 (from pbOdd).
struct QVXEAltPairs {
    const uint8_t* pbEven;
    const uint8_t* pbOdd;
    bool b8Bit;
    int16_t* pdDest;  // sample 2j to pdDest[2j]
    uint64_t qwPairs;
    uint32_t dwShift;  // as in QVXELineGroup
    uint16_t wXor;
};

void vSortLineGroupPortable(const QVXELineGroup& roGroup);
void vSortAltPairsPortable(const QVXEAltPairs& roPairs);
#if defined(__x86_64__) || defined(__i386__)
void vSortLineGroupSse2(const QVXELineGroup& roGroup);
void vSortLineGroupAvx2(const QVXELineGroup& roGroup);
void vSortAltPairsSse2(const QVXEAltPairs& roPairs);
void vSortAltPairsAvx2(const QVXEAltPairs& roPairs);
void vSortLineGroupAvx512(const QVXELineGroup& roGroup);
void vSortAltPairsAvx512(const QVXEAltPairs& roPairs);
// AVX-512 with the byte and word permutes the 512-bit kernels take.
bool bHaveAvx512Permutes();
#endif

#if defined(QVXE_SORT_LINES_BODY)
// ---- the body, included by the kernel units only ----
namespace {

inline int16_t nDecode(uint16_t w, uint32_t dwShift, uint16_t wXor)
{
    return static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<int16_t>(static_cast<uint16_t>(w << dwShift)) >> dwShift) ^ wXor);
}

// Lines [qwFrom, qwLines) one sample at a time.
inline void vSortTail(const QVXELineGroup& ro, uint64_t qwFrom)
{
    const uint32_t n = ro.dwPositions;
    for (uint64_t i = qwFrom; i < ro.qwLines; ++i)
        for (uint32_t p = 0; p < n; ++p) {
            const uint64_t k = i * n + p;
            const uint16_t w = ro.b8Bit ? ro.pbData[k]
                                        : static_cast<uint16_t>(ro.pbData[2 * k] | (ro.pbData[2 * k + 1] << 8));
            ro.apdDest[p][i] = nDecode(w, ro.dwShift, ro.wXor);
        }
}

// Calls fn(std::integral_constant<uint32_t, N>) for the position counts the
// kernels are built for (1, 2, 4, 8, 16); any other count goes sample by
// sample.
template <class Fn>
inline void vForPositions(const QVXELineGroup& ro, Fn fn)
{
    switch (ro.dwPositions) {
    case 1: fn(std::integral_constant<uint32_t, 1>()); break;
    case 2: fn(std::integral_constant<uint32_t, 2>()); break;
    case 4: fn(std::integral_constant<uint32_t, 4>()); break;
    case 8: fn(std::integral_constant<uint32_t, 8>()); break;
    case 16: fn(std::integral_constant<uint32_t, 16>()); break;
    default: vSortTail(ro, 0); break;
    }
}

// Pairs [qwFrom, qwPairs) one sample at a time.
inline void vSortAltTail(const QVXEAltPairs& ro, uint64_t qwFrom)
{
    auto wAt = [&](const uint8_t* pb, uint64_t j) {
        return ro.b8Bit ? pb[j] : static_cast<uint16_t>(pb[2 * j] | (pb[2 * j + 1] << 8));
    };
    for (uint64_t j = qwFrom; j < ro.qwPairs; ++j) {
        ro.pdDest[2 * j] = nDecode(wAt(ro.pbEven, j), ro.dwShift, ro.wXor);
        ro.pdDest[2 * j + 1] = nDecode(wAt(ro.pbOdd, j), ro.dwShift, ro.wXor);
    }
}

#if defined(QVXE_SORT_LINES_VECTOR)
// V: the vector type's operations (see the kernel units). Each half of a
// vector holds eight 16-bit lanes.
template <class V>
struct Lines {
    using T = typename V::T;
    static constexpr uint32_t kLines = 8 * V::kHalves;  // lines per step

    // An 8 x 8 transpose of 16-bit elements in each half: word p of out[k]
    // is word k of v[p].
    static inline void vTranspose8(const T* v, T* out)
    {
        const T b0 = V::lo16(v[0], v[1]), b1 = V::hi16(v[0], v[1]);
        const T b2 = V::lo16(v[2], v[3]), b3 = V::hi16(v[2], v[3]);
        const T b4 = V::lo16(v[4], v[5]), b5 = V::hi16(v[4], v[5]);
        const T b6 = V::lo16(v[6], v[7]), b7 = V::hi16(v[6], v[7]);
        const T c0 = V::lo32(b0, b2), c1 = V::hi32(b0, b2);
        const T c2 = V::lo32(b1, b3), c3 = V::hi32(b1, b3);
        const T c4 = V::lo32(b4, b6), c5 = V::hi32(b4, b6);
        const T c6 = V::lo32(b5, b7), c7 = V::hi32(b5, b7);
        out[0] = V::lo64(c0, c4);
        out[1] = V::hi64(c0, c4);
        out[2] = V::lo64(c1, c5);
        out[3] = V::hi64(c1, c5);
        out[4] = V::lo64(c2, c6);
        out[5] = V::hi64(c2, c6);
        out[6] = V::lo64(c3, c7);
        out[7] = V::hi64(c3, c7);
    }

    // Half of that transpose: out[k] is word 4h + k of each v[p].
    static inline void vTranspose8Half(const T* v, T* out, uint32_t h)
    {
        const T b0 = h ? V::hi16(v[0], v[1]) : V::lo16(v[0], v[1]);
        const T b2 = h ? V::hi16(v[2], v[3]) : V::lo16(v[2], v[3]);
        const T b4 = h ? V::hi16(v[4], v[5]) : V::lo16(v[4], v[5]);
        const T b6 = h ? V::hi16(v[6], v[7]) : V::lo16(v[6], v[7]);
        const T c0 = V::lo32(b0, b2), c1 = V::hi32(b0, b2);
        const T c4 = V::lo32(b4, b6), c5 = V::hi32(b4, b6);
        out[0] = V::lo64(c0, c4);
        out[1] = V::hi64(c0, c4);
        out[2] = V::lo64(c1, c5);
        out[3] = V::hi64(c1, c5);
    }

    static inline void vTranspose8(const T* v, int16_t* const* apd, uint64_t i)
    {
        T out[8];
        vTranspose8(v, out);
#pragma GCC unroll 16
        for (uint32_t p = 0; p < 8; ++p)
            V::store(apd[p] + i, out[p]);
    }

    // Eight lines (per half) of N positions, as N vectors in memory order,
    // to N vectors of one position each (N up to 8).
    template <uint32_t N>
    static inline void vTransposeTo(const T* v, T* out)
    {
        if constexpr (N == 1) {
            out[0] = v[0];
        } else if constexpr (N == 2) {
            // Three rounds of unpacking separate the even and odd words.
            const T a = V::lo16(v[0], v[1]), b = V::hi16(v[0], v[1]);
            const T c = V::lo16(a, b), d = V::hi16(a, b);
            out[0] = V::lo16(c, d);
            out[1] = V::hi16(c, d);
        } else if constexpr (N == 4) {
            const T b0 = V::lo16(v[0], v[1]), b1 = V::hi16(v[0], v[1]);
            const T b2 = V::lo16(v[2], v[3]), b3 = V::hi16(v[2], v[3]);
            const T c0 = V::lo16(b0, b1), c1 = V::hi16(b0, b1);
            const T c2 = V::lo16(b2, b3), c3 = V::hi16(b2, b3);
            out[0] = V::lo64(c0, c2);
            out[1] = V::hi64(c0, c2);
            out[2] = V::lo64(c1, c3);
            out[3] = V::hi64(c1, c3);
        } else {
            static_assert(N == 8, "groups of 1, 2, 4 or 8 positions");
            vTranspose8(v, out);
        }
    }

    // The same to the N destinations at index i (N up to 16).
    template <uint32_t N>
    static inline void vTranspose(const T* v, int16_t* const* apd, uint64_t i)
    {
        if constexpr (N <= 8) {
            T out[N];
            vTransposeTo<N>(v, out);
#pragma GCC unroll 16
            for (uint32_t p = 0; p < N; ++p)
                V::store(apd[p] + i, out[p]);
        } else {
            static_assert(N == 16, "groups of 1, 2, 4, 8 or 16 positions");
            // Line k is v[2k] (positions 0-7) and v[2k + 1] (positions 8-15).
            T lo[8], hi[8];
#pragma GCC unroll 16
            for (int k = 0; k < 8; ++k) {
                lo[k] = v[2 * k];
                hi[k] = v[2 * k + 1];
            }
            vTranspose8(lo, apd, i);
            vTranspose8(hi, apd + 8, i);
        }
    }

    // The vector stores may alias anything, so whatever the loop reads
    // through the group record would be read again after every store:
    // destinations and counts are copied to locals first.
    template <uint32_t N>
    static inline void vLocalDest(const QVXELineGroup& ro, int16_t** apd)
    {
#pragma GCC unroll 16
        for (uint32_t p = 0; p < N; ++p)
            apd[p] = ro.apdDest[p];
    }

    // The destinations' cache lines are fetched a few lines ahead of the
    // stores: the hardware prefetchers follow the one read stream but not
    // up to 16 write streams, and a store that waits for its line stalls
    // the whole network. Once per 64 bytes of each destination. (Forced
    // inline: a function holding nothing but prefetches counts as free of
    // side effects, and its call would be dropped before it is inlined.)
    // Not for 8-bit samples: their kernels compute so little per store that
    // the prefetches only take issue slots (with them, two positions of
    // 8-bit samples sorted at three fifths of the speed).
    static constexpr uint64_t kPrefetchLines = 32;  // int16 samples per 64 bytes
    static constexpr uint64_t kPrefetchAhead = 128; // samples ahead of the store
    template <uint32_t N>
    [[gnu::always_inline]] static inline void vPrefetchDest(int16_t* const* apd, uint64_t i)
    {
        if ((i & (kPrefetchLines - 1)) == 0) {
#pragma GCC unroll 16
            for (uint32_t p = 0; p < N; ++p)
                _mm_prefetch(reinterpret_cast<const char*>(apd[p] + i + kPrefetchAhead), _MM_HINT_T0);
        }
    }

    // The per-sample operation with its common forms fixed at compile
    // time, so that a step costs only what the layout needs. SH 0: no
    // shifts; 1 (8-bit samples): value bits 0-6, by doubling the bytes
    // before they are widened; 2: shifts by the run-time count. X: the
    // exclusive-or.
    template <int SH, bool X>
    struct Dec {
        static constexpr bool kIdentity = SH == 0 && !X;
        __m128i vShiftLeft;
        __m128i vShift;
        T vXor;
        Dec(uint32_t dwShift, uint16_t wXor)
            : vShiftLeft(V::count(dwShift >= 8 ? dwShift - 8 : 0)), vShift(V::count(dwShift)),
              vXor(V::set16(wXor))
        {
        }
        // 16-bit lanes as they are read.
        inline T op16(T w) const
        {
            if constexpr (SH != 0)
                w = V::sra(V::sll(w, vShift), vShift);
            if constexpr (X)
                w = V::xor16(w, vXor);
            return w;
        }
        // Bytes before they are widened.
        inline T pre8(T x) const
        {
            if constexpr (SH == 1)
                return V::add8(x, x);
            else
                return x;
        }
        // A widened lane (its byte in both halves): a shift left by
        // dwShift - 8 and an arithmetic shift right by dwShift decode it as
        // the zero-extended byte would be.
        inline T widen(T w) const
        {
            if constexpr (SH == 0)
                w = V::sra8(w);
            else if constexpr (SH == 1)
                w = V::sra(w, vShift);
            else
                w = V::sra(V::sll(w, vShiftLeft), vShift);
            if constexpr (X)
                w = V::xor16(w, vXor);
            return w;
        }
        // Two 8-bit samples in a 16-bit lane as they are read, the even
        // position in the low byte: the even one decoded by the shifts of
        // op16 (the shift left drops the odd byte; 8-bit samples shift by 8
        // or more), the odd one by those of widen (the shift right drops the
        // even byte).
        inline T even8(T w) const
        {
            if constexpr (SH == 0)
                w = V::template srai<8>(V::template slli<8>(w));
            else if constexpr (SH == 1)
                w = V::template srai<9>(V::template slli<9>(w));
            else
                w = V::sra(V::sll(w, vShift), vShift);
            if constexpr (X)
                w = V::xor16(w, vXor);
            return w;
        }
        inline T odd8(T w) const
        {
            if constexpr (SH == 0)
                w = V::template srai<8>(w);
            else if constexpr (SH == 1)
                w = V::template srai<9>(V::template slli<1>(w));
            else
                w = V::sra(V::sll(w, vShiftLeft), vShift);
            if constexpr (X)
                w = V::xor16(w, vXor);
            return w;
        }
    };

    // Calls f(Dec<SH, X>) with the form of the run-time operation.
    template <class F>
    static inline void vWithDec(bool b8, uint32_t dwShift, uint16_t wXor, F f)
    {
        const int iSh = b8 ? (dwShift == 8 ? 0 : dwShift == 9 ? 1 : 2) : (dwShift == 0 ? 0 : 2);
        const bool bX = wXor != 0;
        switch (iSh * 2 + (bX ? 1 : 0)) {
        case 0: f(Dec<0, false>(dwShift, wXor)); break;
        case 1: f(Dec<0, true>(dwShift, wXor)); break;
        case 2: f(Dec<1, false>(dwShift, wXor)); break;
        case 3: f(Dec<1, true>(dwShift, wXor)); break;
        case 4: f(Dec<2, false>(dwShift, wXor)); break;
        default: f(Dec<2, true>(dwShift, wXor)); break;
        }
    }

    // 16-bit samples: vector k of a step holds words 8k to 8k + 7 of each
    // half's eight lines.
    template <uint32_t N, class D>
    static void vSort16(const QVXELineGroup& ro, const D& dIn)
    {
        const D d = dIn;  // see vSort8Words
        const uint16_t* ps = reinterpret_cast<const uint16_t*>(ro.pbData);
        int16_t* apd[N];
        vLocalDest<N>(ro, apd);
        const uint64_t qwLines = ro.qwLines;
        uint64_t i = 0;
        if constexpr (N == 1 && D::kIdentity) {
            // A plain copy.
            std::memcpy(apd[0], ps, qwLines * 2);
            return;
        }
        if constexpr (N == 16) {
            // Positions 0-7 over all lines, then 8-15: sixteen vectors at
            // once would not fit the registers, and sixteen write streams
            // at once overflow the first-level cache's sets when the
            // destinations lie a power of two apart. The second pass reads
            // the lines again from the cache.
            for (uint32_t h = 0; h < 2; ++h) {
                int16_t* const* apdHalf = apd + 8 * h;
                for (i = 0; i + kLines <= qwLines; i += kLines) {
                    const uint16_t* psStep = ps + i * N + 8 * h;
                    vPrefetchDest<8>(apdHalf, i);
                    T v[8];
#pragma GCC unroll 16
                    for (uint32_t k = 0; k < 8; ++k) {
                        const T w = V::load(psStep + 16 * k, psStep + 8 * N + 16 * k);
                        v[k] = d.op16(w);
                    }
                    vTranspose8(v, apdHalf, i);
                }
            }
        }
        for (; N != 16 && i + kLines <= qwLines; i += kLines) {
            const uint16_t* psStep = ps + i * N;
            vPrefetchDest<N>(apd, i);
            T v[N];
#pragma GCC unroll 16
            for (uint32_t k = 0; k < N; ++k) {
                const T w = V::load(psStep + 8 * k, psStep + 8 * N + 8 * k);
                v[k] = d.op16(w);
            }
            vTranspose<N>(v, apd, i);
        }
        vSortTail(ro, i);
    }

    // 8-bit samples: lines per step of one position.
    static constexpr uint32_t kByteLines = 16 * V::kHalves;

    // 8-bit samples of one position, sixteen lines per half and step.
    template <class D>
    static void vSort8One(const QVXELineGroup& ro, const D& dIn)
    {
        const D d = dIn;  // see vSort8Words
        const uint8_t* pb = ro.pbData;
        int16_t* const apd[1] = {ro.apdDest[0]};
        const uint64_t qwLines = ro.qwLines;
        uint64_t i = 0;
        for (; i + kByteLines <= qwLines; i += kByteLines) {
            if constexpr (V::kSignExtend8) {
                // Sign-extended as they are loaded; the sign extension
                // leaves the bits that the shifts take unchanged.
                V::store(apd[0] + i, d.op16(V::sext8(pb + i)));
                V::store(apd[0] + i + 8 * V::kHalves, d.op16(V::sext8(pb + i + 8 * V::kHalves)));
            } else {
                // Each byte widened to both bytes of its lane.
                const T x = d.pre8(V::load(pb + i, pb + i + 16));
                V::store(apd[0] + i, d.widen(V::lo8(x, x)));
                V::store(apd[0] + i + 8, d.widen(V::hi8(x, x)));
            }
        }
        vSortTail(ro, i);
    }

    // 8-bit samples of N = 2 to 16 positions, taken as lines of N/2 16-bit
    // words, each word a pair of neighbouring positions: the words are
    // transposed as N/2 positions of 16-bit samples are, and each
    // transposed vector gives both positions of its pair by shifts alone
    // (Dec::even8, Dec::odd8), so that widening costs no shuffles and the
    // network moves each byte once. Sixteen positions go in two passes of
    // eight over a few lines at a time, as 16-bit samples do (the second
    // pass reads the lines again from the first-level cache). The decoder
    // is a local copy: the vector stores may alias anything, and whatever
    // the loop reads through a reference would be read again after every
    // store.
    static constexpr uint64_t kPassLines = 256;

    template <uint32_t N, class D>
    static void vSort8Words(const QVXELineGroup& ro, const D& dIn)
    {
        static_assert(N >= 2 && N <= 16, "groups of 2, 4, 8 or 16 positions");
        constexpr uint32_t W = N / 2;  // words per line
        const D d = dIn;
        const uint8_t* pb = ro.pbData;
        int16_t* apd[N];
        vLocalDest<N>(ro, apd);
        const uint64_t qwLines = ro.qwLines;
        // Vector k of the step at line i: words 8k to 8k + 7 of each half's
        // eight lines.
        auto vLoad = [pb](uint64_t i, T* v) {
            const uint8_t* pbStep = pb + i * N;
#pragma GCC unroll 16
            for (uint32_t k = 0; k < W; ++k)
                v[k] = V::load(pbStep + 16 * k, pbStep + 8 * N + 16 * k);
        };
        // Transposed vectors of the pairs from q0 on to their positions.
        auto vStore = [&](const T* out, uint32_t q0, uint32_t dwPairs, uint64_t i) {
#pragma GCC unroll 16
            for (uint32_t q = 0; q < dwPairs; ++q) {
                V::store(apd[2 * (q0 + q)] + i, d.even8(out[q]));
                V::store(apd[2 * (q0 + q) + 1] + i, d.odd8(out[q]));
            }
        };
        uint64_t i = 0;
        if constexpr (W < 8) {
            for (; i + kLines <= qwLines; i += kLines) {
                T v[W], out[W];
                vLoad(i, v);
                vTransposeTo<W>(v, out);
                vStore(out, 0, W, i);
            }
        } else {
            const uint64_t qwWhole = qwLines / kLines * kLines;
            for (uint64_t c = 0; c < qwWhole; c += kPassLines) {
                const uint64_t qwEnd = qwWhole - c < kPassLines ? qwWhole : c + kPassLines;
                for (uint32_t h = 0; h < 2; ++h)
                    for (i = c; i < qwEnd; i += kLines) {
                        T v[8], out[4];
                        vLoad(i, v);
                        vTranspose8Half(v, out, h);
                        vStore(out, 4 * h, 4, i);
                    }
            }
            i = qwWhole;
        }
        vSortTail(ro, i);
    }

    template <uint32_t N, class D>
    static void vSort8Any(const QVXELineGroup& ro, const D& d)
    {
        if constexpr (N == 1)
            vSort8One(ro, d);
        else
            vSort8Words<N>(ro, d);
    }

    template <class D>
    static void vSort8N(const QVXELineGroup& ro, const D& d)
    {
        vForPositions(ro, [&](auto n) { vSort8Any<decltype(n)::value>(ro, d); });
    }

    template <class D>
    static void vSort16N(const QVXELineGroup& ro, const D& d)
    {
        vForPositions(ro, [&](auto n) { vSort16<decltype(n)::value>(ro, d); });
    }

    // Alternating halves: the even and odd samples of a half are woven
    // together (8-bit samples as bytes, widened after), 8 pairs per half
    // and step for 16-bit samples, 16 for 8-bit ones.
    template <bool B8, class D>
    static void vSortAlt(const QVXEAltPairs& ro, const D& dIn)
    {
        const D d = dIn;  // see vSort8Words
        constexpr uint64_t kPairs = B8 && V::kSignExtend8 ? 16 : (B8 ? 16 : 8) * V::kHalves;
        int16_t* const pd = ro.pdDest;
        const uint64_t qwPairs = ro.qwPairs;
        uint64_t j = 0;
        int16_t* const apdOne[1] = {pd};
        for (; j + kPairs <= qwPairs; j += kPairs) {
            vPrefetchDest<1>(apdOne, 2 * j);
            if constexpr (B8 && V::kSignExtend8) {
                // Woven as bytes, then sign-extended as in vSort8Bytes.
                const __m128i e = V::load128(ro.pbEven + j), o = V::load128(ro.pbOdd + j);
                V::store(pd + 2 * j, d.op16(V::sext8(_mm_unpacklo_epi8(e, o))));
                V::store(pd + 2 * j + 16, d.op16(V::sext8(_mm_unpackhi_epi8(e, o))));
            } else if constexpr (B8) {
                // Half h holds pairs 16h to 16h + 15: woven, the low bytes
                // give pairs 16h to 16h + 7, the high ones the next eight,
                // and each widens to two vectors of four pairs.
                const uint8_t* pbE = ro.pbEven + j;
                const uint8_t* pbO = ro.pbOdd + j;
                const T e = d.pre8(V::load(pbE, pbE + 16)), o = d.pre8(V::load(pbO, pbO + 16));
                const T xLo = V::lo8(e, o), xHi = V::hi8(e, o);
                V::store4(pd + 2 * j, d.widen(V::lo8(xLo, xLo)), d.widen(V::hi8(xLo, xLo)),
                          d.widen(V::lo8(xHi, xHi)), d.widen(V::hi8(xHi, xHi)));
            } else {
                const uint16_t* psE = reinterpret_cast<const uint16_t*>(ro.pbEven) + j;
                const uint16_t* psO = reinterpret_cast<const uint16_t*>(ro.pbOdd) + j;
                const T e = d.op16(V::load(psE, psE + 8)), o = d.op16(V::load(psO, psO + 8));
                V::store2(pd + 2 * j, V::lo16(e, o), V::hi16(e, o));
            }
        }
        vSortAltTail(ro, j);
    }

    static void vSortAltAny(const QVXEAltPairs& ro)
    {
        // 8-bit samples keep at most their 8 bits (a shift of 8 or more).
        if (ro.b8Bit && ro.dwShift < 8) {
            vSortAltTail(ro, 0);
            return;
        }
        vWithDec(ro.b8Bit, ro.dwShift, ro.wXor, [&](const auto& d) {
            if (ro.b8Bit)
                vSortAlt<true>(ro, d);
            else
                vSortAlt<false>(ro, d);
        });
    }

    static void vSort(const QVXELineGroup& ro)
    {
        if (ro.b8Bit && ro.dwShift < 8) {
            vSortTail(ro, 0);
            return;
        }
        vWithDec(ro.b8Bit, ro.dwShift, ro.wXor, [&](const auto& d) {
            if (ro.b8Bit)
                vSort8N(ro, d);
            else
                vSort16N(ro, d);
        });
    }
};
#endif  // QVXE_SORT_LINES_VECTOR

}  // namespace
#endif  // QVXE_SORT_LINES_BODY
