// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-line kernels behind vSortAnalogLines for 8- and 16-bit samples,
// written once over a vector type: 128-bit SSE2 for every x86-64 machine
// and 256-bit AVX2, compiled in its own unit and picked at run time. A
// 256-bit vector carries two groups of eight lines side by side (one per
// 128-bit half), so the same in-half unpacking network sorts sixteen lines
// per step. Internal to the sort kernels; any thread.
#pragma once

#include <cstdint>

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

void vSortLineGroupPortable(const QVXELineGroup& roGroup);
#if defined(__x86_64__) || defined(__i386__)
void vSortLineGroupSse2(const QVXELineGroup& roGroup);
void vSortLineGroupAvx2(const QVXELineGroup& roGroup);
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

#if defined(QVXE_SORT_LINES_VECTOR)
// V: the vector type's operations (see the kernel units). Each half of a
// vector holds eight 16-bit lanes.
template <class V>
struct Lines {
    using T = typename V::T;
    static constexpr uint32_t kLines = 8 * V::kHalves;  // lines per step

    static inline void vTranspose8(const T* v, int16_t* const* apd, uint64_t i)
    {
        const T b0 = V::lo16(v[0], v[1]), b1 = V::hi16(v[0], v[1]);
        const T b2 = V::lo16(v[2], v[3]), b3 = V::hi16(v[2], v[3]);
        const T b4 = V::lo16(v[4], v[5]), b5 = V::hi16(v[4], v[5]);
        const T b6 = V::lo16(v[6], v[7]), b7 = V::hi16(v[6], v[7]);
        const T c0 = V::lo32(b0, b2), c1 = V::hi32(b0, b2);
        const T c2 = V::lo32(b1, b3), c3 = V::hi32(b1, b3);
        const T c4 = V::lo32(b4, b6), c5 = V::hi32(b4, b6);
        const T c6 = V::lo32(b5, b7), c7 = V::hi32(b5, b7);
        V::store(apd[0] + i, V::lo64(c0, c4));
        V::store(apd[1] + i, V::hi64(c0, c4));
        V::store(apd[2] + i, V::lo64(c1, c5));
        V::store(apd[3] + i, V::hi64(c1, c5));
        V::store(apd[4] + i, V::lo64(c2, c6));
        V::store(apd[5] + i, V::hi64(c2, c6));
        V::store(apd[6] + i, V::lo64(c3, c7));
        V::store(apd[7] + i, V::hi64(c3, c7));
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
            for (int k = 0; k < 8; ++k) {
                lo[k] = v[2 * k];
                hi[k] = v[2 * k + 1];
            }
            vTranspose8(lo, apd, i);
            vTranspose8(hi, apd + 8, i);
        }
    }

    // 16-bit samples: vector k of a step holds words 8k to 8k + 7 of each
    // half's eight lines.
    template <uint32_t N, bool DECODE>
    static void vSort16(const QVXELineGroup& ro)
    {
        const auto vShift = V::count(ro.dwShift);
        const T vXor = V::set16(ro.wXor);
        const uint16_t* ps = reinterpret_cast<const uint16_t*>(ro.pbData);
        uint64_t i = 0;
        T v[N];
        for (; i + kLines <= ro.qwLines; i += kLines) {
            const uint16_t* psStep = ps + i * N;
            for (uint32_t k = 0; k < N; ++k) {
                const T w = V::load(psStep + 8 * k, psStep + 8 * N + 8 * k);
                v[k] = DECODE ? V::op(w, vShift, vXor) : w;
            }
            vTranspose<N>(v, ro.apdDest, i);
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
        uint64_t i = 0;
        if constexpr (N == 1) {
            // Sixteen lines per half: even lines from the low bytes, odd
            // ones from the high bytes, woven back together.
            for (; i + 2 * kLines <= ro.qwLines; i += 2 * kLines) {
                const T w = V::load(pb + i, pb + i + 16);
                const T e = V::op(w, vShift, vXor), o = oOdd<PLAIN>(w, vShift, vXor);
                V::store2(ro.apdDest[0] + i, V::lo16(e, o), V::hi16(e, o));
            }
        } else {
            constexpr uint32_t H = N / 2;
            int16_t* apdEven[H];
            int16_t* apdOdd[H];
            for (uint32_t q = 0; q < H; ++q) {
                apdEven[q] = ro.apdDest[2 * q];
                apdOdd[q] = ro.apdDest[2 * q + 1];
            }
            T e[H], o[H];
            for (; i + kLines <= ro.qwLines; i += kLines) {
                const uint8_t* pbStep = pb + i * N;
                for (uint32_t k = 0; k < H; ++k) {
                    const T w = V::load(pbStep + 16 * k, pbStep + 8 * N + 16 * k);
                    e[k] = V::op(w, vShift, vXor);
                    o[k] = oOdd<PLAIN>(w, vShift, vXor);
                }
                vTranspose<H>(e, apdEven, i);
                vTranspose<H>(o, apdOdd, i);
            }
        }
        vSortTail(ro, i);
    }

    template <bool PLAIN>
    static void vSort8N(const QVXELineGroup& ro)
    {
        switch (ro.dwPositions) {
        case 1: vSort8<1, PLAIN>(ro); break;
        case 2: vSort8<2, PLAIN>(ro); break;
        case 4: vSort8<4, PLAIN>(ro); break;
        case 8: vSort8<8, PLAIN>(ro); break;
        case 16: vSort8<16, PLAIN>(ro); break;
        default: vSortTail(ro, 0); break;
        }
    }

    template <bool DECODE>
    static void vSort16N(const QVXELineGroup& ro)
    {
        switch (ro.dwPositions) {
        case 1: vSort16<1, DECODE>(ro); break;
        case 2: vSort16<2, DECODE>(ro); break;
        case 4: vSort16<4, DECODE>(ro); break;
        case 8: vSort16<8, DECODE>(ro); break;
        case 16: vSort16<16, DECODE>(ro); break;
        default: vSortTail(ro, 0); break;
        }
    }

    static void vSort(const QVXELineGroup& ro)
    {
        if (!ro.b8Bit) {
            // Plain 16-bit samples are moved as they are.
            if (ro.dwShift == 0 && ro.wXor == 0)
                vSort16N<false>(ro);
            else
                vSort16N<true>(ro);
            return;
        }
        if (ro.dwShift == 8 && ro.wXor == 0)
            vSort8N<true>(ro);
        else
            vSort8N<false>(ro);
    }
};
#endif  // QVXE_SORT_LINES_VECTOR

}  // namespace
#endif  // QVXE_SORT_LINES_BODY
