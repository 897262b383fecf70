// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-line kernels behind vSortAnalogLines for 8- and 16-bit samples
// (and the pairs of the alternating-halves layout), written once over a
// vector type: 128-bit SSE2 for every x86-64 machine and 256-bit AVX2,
// compiled in its own unit and picked at run time (where the processor has
// AVX-512 with byte permutes, a unit of its own on 512-bit vectors). A 256-bit vector carries
// two groups of eight lines side by side (one per 128-bit half), so the
// same in-half unpacking network sorts sixteen lines per step. With AVX2,
// 8-bit samples are transposed as bytes and widened at the end; SSE2 has no
// byte shuffle and widens them first. Internal to the sort kernels; any
// thread.
#pragma once

#include <cstdint>
#include <cstring>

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

    static inline void vTranspose8(const T* v, int16_t* const* apd, uint64_t i)
    {
        T out[8];
        vTranspose8(v, out);
#pragma GCC unroll 16
        for (uint32_t p = 0; p < 8; ++p)
            V::store(apd[p] + i, out[p]);
    }

    // Eight lines (per half) of N positions, as N vectors in memory order,
    // to the N destinations at index i.
    template <uint32_t N>
    static inline void vTranspose(const T* v, int16_t* const* apd, uint64_t i)
    {
        if constexpr (N == 1) {
            V::store(apd[0] + i, v[0]);
        } else if constexpr (N == 2) {
            // Three rounds of unpacking separate the even and odd words.
            const T a = V::lo16(v[0], v[1]), b = V::hi16(v[0], v[1]);
            const T c = V::lo16(a, b), d = V::hi16(a, b);
            V::store(apd[0] + i, V::lo16(c, d));
            V::store(apd[1] + i, V::hi16(c, d));
        } else if constexpr (N == 4) {
            const T b0 = V::lo16(v[0], v[1]), b1 = V::hi16(v[0], v[1]);
            const T b2 = V::lo16(v[2], v[3]), b3 = V::hi16(v[2], v[3]);
            const T c0 = V::lo16(b0, b1), c1 = V::hi16(b0, b1);
            const T c2 = V::lo16(b2, b3), c3 = V::hi16(b2, b3);
            V::store(apd[0] + i, V::lo64(c0, c2));
            V::store(apd[1] + i, V::hi64(c0, c2));
            V::store(apd[2] + i, V::lo64(c1, c3));
            V::store(apd[3] + i, V::hi64(c1, c3));
        } else if constexpr (N == 8) {
            vTranspose8(v, apd, i);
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
    static void vSort16(const QVXELineGroup& ro, const D& d)
    {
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

    // 8-bit samples: a 16-bit lane holds two neighbouring positions; the
    // even ones come out of the lane by the decoding shifts alone, the odd
    // ones after a shift right by 8, and each set is a group of N/2 words.
    // The odd byte of each lane, decoded: a plain 8-bit sample is the high
    // byte shifted down with its sign.
    template <bool PLAIN>
    static inline T oOdd(T w, const __m128i& vShift, T vXor)
    {
        if constexpr (PLAIN)
            return V::sra8(w);
        else
            return V::op(V::srl8(w), vShift, vXor);
    }

    template <uint32_t N, bool PLAIN>
    static void vSort8(const QVXELineGroup& ro)
    {
        const auto vShift = V::count(ro.dwShift);
        const T vXor = V::set16(ro.wXor);
        const uint8_t* pb = ro.pbData;
        const uint64_t qwLines = ro.qwLines;
        uint64_t i = 0;
        if constexpr (N == 1) {
            // Sixteen lines per half: even lines from the low bytes, odd
            // ones from the high bytes, woven back together.
            int16_t* const pd = ro.apdDest[0];
            for (; i + 2 * kLines <= qwLines; i += 2 * kLines) {
                const T w = V::load(pb + i, pb + i + 16);
                const T e = V::op(w, vShift, vXor), o = oOdd<PLAIN>(w, vShift, vXor);
                vPrefetchDest<1>(&pd, i);
                V::store2(pd + i, V::lo16(e, o), V::hi16(e, o));
            }
        } else {
            constexpr uint32_t H = N / 2;
            int16_t* apdEven[H];
            int16_t* apdOdd[H];
#pragma GCC unroll 16
            for (uint32_t q = 0; q < H; ++q) {
                apdEven[q] = ro.apdDest[2 * q];
                apdOdd[q] = ro.apdDest[2 * q + 1];
            }
            T e[H], o[H];
            for (; i + kLines <= qwLines; i += kLines) {
                const uint8_t* pbStep = pb + i * N;
#pragma GCC unroll 16
                for (uint32_t k = 0; k < H; ++k) {
                    const T w = V::load(pbStep + 16 * k, pbStep + 8 * N + 16 * k);
                    e[k] = V::op(w, vShift, vXor);
                    o[k] = oOdd<PLAIN>(w, vShift, vXor);
                }
                vPrefetchDest<H>(apdEven, i);
                vPrefetchDest<H>(apdOdd, i);
                vTranspose<H>(e, apdEven, i);
                vTranspose<H>(o, apdOdd, i);
            }
        }
        vSortTail(ro, i);
    }

    // 8-bit samples where the vectors have an in-half byte shuffle: the
    // bytes are transposed first, at half the width of the samples, and
    // each position's bytes are widened to 16 bits at the end. A step is
    // sixteen lines per half; each half takes two runs of eight lines
    // (lines 8h to 8h + 7 and 8(H + h) to 8(H + h) + 7 for half h of H), so
    // that the widening unpacks give lines in order; widening puts the
    // byte in both bytes of a lane (Dec::widen).
    static constexpr uint32_t kByteLines = 16 * V::kHalves;

    template <uint32_t N, class D>
    static void vSort8Bytes(const QVXELineGroup& ro, const D& d)
    {
        const uint8_t* pb = ro.pbData;
        int16_t* apd[N];
        vLocalDest<N>(ro, apd);
        const uint64_t qwLines = ro.qwLines;
        uint64_t i = 0;
        for (; N != 16 && i + kByteLines <= qwLines; i += kByteLines) {
            const uint8_t* pbStep = pb + i * N;
            vPrefetchDest<N>(apd, i);
            // Vector k of a step: run k / (N/2), bytes 16 (k % (N/2)) on.
            auto oLoad = [&](uint32_t k) {
                const uint8_t* pbRun = pbStep + (k < N / 2 ? 0 : 8 * V::kHalves * N) + 16 * (k % (N / 2));
                return V::load(pbRun, pbRun + 8 * N);
            };
            auto vOut = [&](uint32_t p, T x) {
                x = d.pre8(x);
                V::store(apd[p] + i, d.widen(V::lo8(x, x)));
                V::store(apd[p] + i + 8 * V::kHalves, d.widen(V::hi8(x, x)));
            };
            if constexpr (N == 1) {
                // Sign-extended as they are loaded; the sign extension
                // leaves the bits that the shifts take unchanged.
                V::store(apd[0] + i, d.op16(V::sext8(pbStep)));
                V::store(apd[0] + i + 8 * V::kHalves, d.op16(V::sext8(pbStep + 8 * V::kHalves)));
            } else if constexpr (N == 2) {
                // Even bytes to the low eight, odd to the high eight.
                const T m = V::bytes(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
                const T a = V::shuffle8(oLoad(0), m), b = V::shuffle8(oLoad(1), m);
                vOut(0, V::lo64(a, b));
                vOut(1, V::hi64(a, b));
            } else if constexpr (N == 4) {
                // Four lines of four positions per vector: bytes by
                // position, then a 4 x 4 transpose of 32-bit elements.
                const T m = V::bytes(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
                const T a0 = V::shuffle8(oLoad(0), m), a1 = V::shuffle8(oLoad(1), m);
                const T a2 = V::shuffle8(oLoad(2), m), a3 = V::shuffle8(oLoad(3), m);
                const T b0 = V::lo32(a0, a1), b1 = V::hi32(a0, a1);
                const T b2 = V::lo32(a2, a3), b3 = V::hi32(a2, a3);
                vOut(0, V::lo64(b0, b2));
                vOut(1, V::hi64(b0, b2));
                vOut(2, V::lo64(b1, b3));
                vOut(3, V::hi64(b1, b3));
            } else if constexpr (N == 8) {
                // Two lines per vector: each position's two bytes to one
                // 16-bit element, then an 8 x 8 transpose of those.
                const T m = V::bytes(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
                T a[8], out[8];
#pragma GCC unroll 16
                for (uint32_t k = 0; k < 8; ++k)
                    a[k] = V::shuffle8(oLoad(k), m);
                vTranspose8(a, out);
#pragma GCC unroll 16
                for (uint32_t p = 0; p < 8; ++p)
                    vOut(p, out[p]);
            } else {
                static_assert(N == 16, "groups of 1, 2, 4, 8 or 16 positions");
            }
        }
        if constexpr (N == 16) {
            // One line per vector: neighbouring lines' bytes paired to
            // 16-bit elements (positions 0-7 from the low halves, 8-15 from
            // the high), then an 8 x 8 transpose; positions 0-7 over all
            // lines first, then 8-15 (as for 16-bit samples).
            for (uint32_t h = 0; h < 2; ++h) {
                for (i = 0; i + kByteLines <= qwLines; i += kByteLines) {
                    const uint8_t* pbStep = pb + i * N;
                    vPrefetchDest<8>(apd + 8 * h, i);
                    auto oLoad = [&](uint32_t k) {
                        const uint8_t* pbRun = pbStep + (k < 8 ? 0 : 8 * V::kHalves * N) + 16 * (k % 8);
                        return V::load(pbRun, pbRun + 8 * N);
                    };
                    T a[8], out[8];
#pragma GCC unroll 16
                    for (uint32_t k = 0; k < 8; ++k)
                        a[k] = h ? V::hi8(oLoad(2 * k), oLoad(2 * k + 1)) : V::lo8(oLoad(2 * k), oLoad(2 * k + 1));
                    vTranspose8(a, out);
#pragma GCC unroll 16
                    for (uint32_t p = 0; p < 8; ++p) {
                        int16_t* pd = apd[8 * h + p] + i;
                        const T x = d.pre8(out[p]);
                        V::store(pd, d.widen(V::lo8(x, x)));
                        V::store(pd + 8 * V::kHalves, d.widen(V::hi8(x, x)));
                    }
                }
            }
        }
        vSortTail(ro, i);
    }

    template <uint32_t N, class D>
    static void vSort8Any(const QVXELineGroup& ro, const D& d)
    {
        if constexpr (V::kByteShuffle)
            vSort8Bytes<N>(ro, d);
        else if (ro.dwShift == 8 && ro.wXor == 0)
            vSort8<N, true>(ro);
        else
            vSort8<N, false>(ro);
    }

    template <class D>
    static void vSort8N(const QVXELineGroup& ro, const D& d)
    {
        switch (ro.dwPositions) {
        case 1: vSort8Any<1>(ro, d); break;
        case 2: vSort8Any<2>(ro, d); break;
        case 4: vSort8Any<4>(ro, d); break;
        case 8: vSort8Any<8>(ro, d); break;
        case 16: vSort8Any<16>(ro, d); break;
        default: vSortTail(ro, 0); break;
        }
    }

    template <class D>
    static void vSort16N(const QVXELineGroup& ro, const D& d)
    {
        switch (ro.dwPositions) {
        case 1: vSort16<1>(ro, d); break;
        case 2: vSort16<2>(ro, d); break;
        case 4: vSort16<4>(ro, d); break;
        case 8: vSort16<8>(ro, d); break;
        case 16: vSort16<16>(ro, d); break;
        default: vSortTail(ro, 0); break;
        }
    }

    // Alternating halves: the even and odd samples of a half are woven
    // together (8-bit samples as bytes, widened after), 8 pairs per half
    // and step for 16-bit samples, 16 for 8-bit ones.
    template <bool B8, class D>
    static void vSortAlt(const QVXEAltPairs& ro, const D& d)
    {
        constexpr uint64_t kPairs = B8 && V::kByteShuffle ? 16 : (B8 ? 16 : 8) * V::kHalves;
        int16_t* const pd = ro.pdDest;
        const uint64_t qwPairs = ro.qwPairs;
        uint64_t j = 0;
        int16_t* const apdOne[1] = {pd};
        for (; j + kPairs <= qwPairs; j += kPairs) {
            vPrefetchDest<1>(apdOne, 2 * j);
            if constexpr (B8 && V::kByteShuffle) {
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
