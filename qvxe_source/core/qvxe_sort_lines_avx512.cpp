// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-line kernels on 512-bit vectors with word and byte permutes
// across the whole vector (AVX-512 BW and VBMI): this unit alone is
// compiled for them; the caller runs it only where the processor has both.
//
// A step is 32 lines, so that each position's samples fill one vector of
// 32 words. The positions are taken apart by halving: a permute of two
// vectors of M interleaved positions gives one vector of the lower M/2
// positions and one of the upper M/2, for the same lines. 16-bit samples
// halve down to single positions. 8-bit samples halve down to groups of
// four (or two); a last permute then picks each position's 32 bytes into
// the high byte of its 32 words, and an arithmetic shift widens them (with
// the decoding shifts, as in the 128- and 256-bit kernels).
#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC target("avx512f,avx512bw,avx512vbmi")
#define QVXE_SORT_LINES_BODY
#include <immintrin.h>

#include "qvxe_sort_lines.h"

namespace {

using Z = __m512i;
constexpr uint64_t kStep = 32;  // lines per step

Z zLoad(const void* pv)
{
    return _mm512_loadu_si512(pv);
}

void vStore(int16_t* pn, Z v)
{
    _mm512_storeu_si512(pn, v);
}

// The permute indices, built once: for every count M of interleaved
// positions, the lower and upper halves (words, then bytes), and the picks
// of one 8-bit position out of groups of two and four.
struct Indices {
    alignas(64) uint16_t awHalf[5][2][32];  // [log2 M][upper]: words of M = 2, 4, 8, 16
    alignas(64) uint8_t abHalf[5][2][64];   // bytes of M = 8, 16
    alignas(64) uint8_t abPick2[2][64];     // position p of a group of two, one vector
    alignas(64) uint8_t abPick4[4][64];     // position p of a group of four, two vectors
    alignas(64) uint16_t awAlt16[2][32];    // even/odd words woven: samples 0-31, 32-63
    alignas(64) uint8_t abAlt8[4][64];      // even/odd bytes woven to words: samples 32k to 32k + 31

    Indices()
    {
        for (uint32_t m = 1; m < 5; ++m) {
            const uint32_t M = 1u << m, H = M / 2;
            for (uint32_t u = 0; u < 2; ++u) {
                for (uint32_t j = 0; j < 32; ++j)
                    awHalf[m][u][j] = static_cast<uint16_t>((j / H) * M + u * H + j % H);
                for (uint32_t j = 0; j < 64; ++j)
                    abHalf[m][u][j] = static_cast<uint8_t>((j / H) * M + u * H + j % H);
            }
        }
        // Word w takes its byte twice: the widening shift keeps the high one.
        for (uint32_t j = 0; j < 64; ++j) {
            const uint32_t w = j / 2;
            for (uint32_t p = 0; p < 2; ++p)
                abPick2[p][j] = static_cast<uint8_t>(2 * w + p);
            for (uint32_t p = 0; p < 4; ++p)
                abPick4[p][j] = static_cast<uint8_t>(4 * w + p);
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t dwSample = 32 * k + w;
                abAlt8[k][j] = static_cast<uint8_t>((dwSample & 1) * 64 + dwSample / 2);
            }
        }
        for (uint32_t k = 0; k < 2; ++k)
            for (uint32_t w = 0; w < 32; ++w) {
                const uint32_t dwSample = 32 * k + w;
                awAlt16[k][w] = static_cast<uint16_t>((dwSample & 1) * 32 + dwSample / 2);
            }
    }
};

const Indices& roIndices()
{
    static const Indices s_o;
    return s_o;
}

Z zIndex(const void* pv)
{
    return _mm512_load_si512(pv);
}

// The per-sample operation with its forms fixed at compile time. SH: the
// value bits are taken by shifts. X: the exclusive-or.
template <bool SH, bool X>
struct Dec {
    static constexpr bool kIdentity = !SH && !X;
    __m128i vLeft8;  // 8-bit samples: dwShift - 8
    __m128i vShift;
    Z vXor;
    Dec(uint32_t dwShift, uint16_t wXor)
        : vLeft8(_mm_cvtsi32_si128(static_cast<int>(dwShift >= 8 ? dwShift - 8 : 0))),
          vShift(_mm_cvtsi32_si128(static_cast<int>(dwShift))),
          vXor(_mm512_set1_epi16(static_cast<int16_t>(wXor)))
    {
    }
    // 16-bit lanes as they are read.
    Z op16(Z w) const
    {
        if constexpr (SH)
            w = _mm512_sra_epi16(_mm512_sll_epi16(w, vShift), vShift);
        if constexpr (X)
            w = _mm512_xor_si512(w, vXor);
        return w;
    }
    // A lane with its 8-bit sample in the high byte (and anything below):
    // a shift left by dwShift - 8 and an arithmetic shift right by dwShift
    // decode it as the zero-extended byte would be.
    Z widen(Z w) const
    {
        if constexpr (SH)
            w = _mm512_sra_epi16(_mm512_sll_epi16(w, vLeft8), vShift);
        else
            w = _mm512_srai_epi16(w, 8);
        if constexpr (X)
            w = _mm512_xor_si512(w, vXor);
        return w;
    }
};

// ---- the steps ----

// Steps of 32 lines, fStep(i, out) giving the P vectors of lines i to
// i + 31, to the P destinations; returns the lines done.
// The vector stores may alias anything, so whatever the loop reads through
// the group record would be read again after every store: the destinations
// are copied to locals first.
template <uint32_t P, class F>
[[gnu::always_inline]] inline uint64_t qwSteps(int16_t* const* apdGroup, uint64_t qwLines, F fStep)
{
    int16_t* apd[P];
#pragma GCC unroll 16
    for (uint32_t p = 0; p < P; ++p)
        apd[p] = apdGroup[p];
    uint64_t i = 0;
    for (; i + kStep <= qwLines; i += kStep) {
        Z out[P];
        fStep(i, out);
#pragma GCC unroll 16
        for (uint32_t p = 0; p < P; ++p)
            vStore(apd[p] + i, out[p]);
    }
    return i;
}

// ---- 16-bit samples ----

// M vectors of M interleaved positions (32 lines) to the M single
// positions of out, halving.
template <uint32_t M>
[[gnu::always_inline]] inline void vWords(const Z* v, Z* out, const Indices& ro)
{
    if constexpr (M == 1) {
        out[0] = v[0];
    } else {
        constexpr uint32_t m = M == 2 ? 1 : M == 4 ? 2 : M == 8 ? 3 : 4;
        const Z iLo = zIndex(ro.awHalf[m][0]), iHi = zIndex(ro.awHalf[m][1]);
        Z lo[M / 2], hi[M / 2];
#pragma GCC unroll 16
        for (uint32_t k = 0; k < M / 2; ++k) {
            lo[k] = _mm512_permutex2var_epi16(v[2 * k], iLo, v[2 * k + 1]);
            hi[k] = _mm512_permutex2var_epi16(v[2 * k], iHi, v[2 * k + 1]);
        }
        vWords<M / 2>(lo, out, ro);
        vWords<M / 2>(hi, out + M / 2, ro);
    }
}

// M vectors of M interleaved positions (32 lines) to the Q positions
// from Q * h on, halving: only the halves that hold them are kept.
template <uint32_t M, uint32_t Q>
[[gnu::always_inline]] inline void vWordsOf(const Z* v, Z* out, uint32_t h, const Indices& ro)
{
    if constexpr (M == Q) {
        vWords<Q>(v, out, ro);
    } else {
        constexpr uint32_t m = M == 2 ? 1 : M == 4 ? 2 : M == 8 ? 3 : 4;
        constexpr uint32_t kBlocks = M / Q / 2;  // blocks of Q in each half
        const Z iSel = zIndex(ro.awHalf[m][h >= kBlocks]);
        Z sel[M / 2];
#pragma GCC unroll 16
        for (uint32_t k = 0; k < M / 2; ++k)
            sel[k] = _mm512_permutex2var_epi16(v[2 * k], iSel, v[2 * k + 1]);
        vWordsOf<M / 2, Q>(sel, out, h % kBlocks, ro);
    }
}

// Positions in passes of at most eight: sixteen write streams at once
// overflow the first-level cache's sets when the destinations lie a power
// of two apart; a second pass reads the lines again from the cache. Always
// for 16-bit samples; for 8-bit ones only where the destinations crowd
// into few sets (vSort8).
constexpr uint32_t kPass = 8;

template <uint32_t N, class D>
void vSort16(const QVXELineGroup& ro, const D& d)
{
    const uint16_t* ps = reinterpret_cast<const uint16_t*>(ro.pbData);
    const uint64_t qwLines = ro.qwLines;
    if constexpr (N == 1 && D::kIdentity) {
        std::memcpy(ro.apdDest[0], ps, qwLines * 2);
        return;
    }
    const Indices& roIdx = roIndices();
    constexpr uint32_t Q = N < kPass ? N : kPass;
    uint64_t i = 0;
    for (uint32_t h = 0; h < N / Q; ++h)
        i = qwSteps<Q>(ro.apdDest + Q * h, qwLines, [&](uint64_t qwAt, Z* out) {
            const uint16_t* psStep = ps + qwAt * N;
            Z v[N];
#pragma GCC unroll 16
            for (uint32_t k = 0; k < N; ++k)
                v[k] = d.op16(zLoad(psStep + 32 * k));
            vWordsOf<N, Q>(v, out, h, roIdx);
        });
    vSortTail(ro, i);
}

// ---- 8-bit samples ----

// M/2 vectors of M interleaved byte positions (32 lines): each position's
// 32 bytes to the high bytes of out[p], halving down to groups of four.
template <uint32_t M>
[[gnu::always_inline]] inline void vBytes(const Z* v, Z* out, const Indices& ro)
{
    if constexpr (M == 2) {
        // The two-vector permute with one vector twice (indices below 64).
        out[0] = _mm512_permutex2var_epi8(v[0], zIndex(ro.abPick2[0]), v[0]);
        out[1] = _mm512_permutex2var_epi8(v[0], zIndex(ro.abPick2[1]), v[0]);
    } else if constexpr (M == 4) {
#pragma GCC unroll 4
        for (uint32_t p = 0; p < 4; ++p)
            out[p] = _mm512_permutex2var_epi8(v[0], zIndex(ro.abPick4[p]), v[1]);
    } else {
        constexpr uint32_t m = M == 8 ? 3 : 4;
        const Z iLo = zIndex(ro.abHalf[m][0]), iHi = zIndex(ro.abHalf[m][1]);
        Z lo[M / 4], hi[M / 4];
#pragma GCC unroll 16
        for (uint32_t k = 0; k < M / 4; ++k) {
            lo[k] = _mm512_permutex2var_epi8(v[2 * k], iLo, v[2 * k + 1]);
            hi[k] = _mm512_permutex2var_epi8(v[2 * k], iHi, v[2 * k + 1]);
        }
        vBytes<M / 2>(lo, out, ro);
        vBytes<M / 2>(hi, out + M / 2, ro);
    }
}

// M/2 vectors of M interleaved byte positions (32 lines) to the Q
// positions from Q * h on (in the high bytes of their words).
template <uint32_t M, uint32_t Q>
[[gnu::always_inline]] inline void vBytesOf(const Z* v, Z* out, uint32_t h, const Indices& ro)
{
    if constexpr (M == Q) {
        vBytes<Q>(v, out, ro);
    } else {
        constexpr uint32_t m = M == 8 ? 3 : 4;
        constexpr uint32_t kBlocks = M / Q / 2;
        const Z iSel = zIndex(ro.abHalf[m][h >= kBlocks]);
        Z sel[M / 4];
#pragma GCC unroll 16
        for (uint32_t k = 0; k < M / 4; ++k)
            sel[k] = _mm512_permutex2var_epi8(v[2 * k], iSel, v[2 * k + 1]);
        vBytesOf<M / 2, Q>(sel, out, h % kBlocks, ro);
    }
}

// Whether the sixteen destinations start in sixteen different sets of the
// first-level cache (the set is given by address bits 6 to 11 here and on
// the usual x86 cores), as arrays a cache line more than a power of two
// apart do. Destinations a power of two apart all fall into one set, and
// sixteen write streams that crowd into a few sets (as arrays of 64 KiB
// where the heap puts them do) sort slower in one pass than in two.
bool bDestinationsSpread(const QVXELineGroup& ro)
{
    uint64_t qwSets = 0;
    for (uint32_t p = 0; p < 16; ++p) {
        const uint64_t qwSet = uint64_t(1) << ((reinterpret_cast<uintptr_t>(ro.apdDest[p]) >> 6) & 63);
        if (qwSets & qwSet)
            return false;
        qwSets |= qwSet;
    }
    return true;
}

// Lines of a pass over part of the positions, so that the next pass finds
// them in the first-level cache (4 KiB of 16 positions of 8-bit samples).
constexpr uint64_t kChunkLines = 256;

template <uint32_t N, class D>
void vSort8(const QVXELineGroup& ro, const D& d)
{
    const uint8_t* pb = ro.pbData;
    const uint64_t qwLines = ro.qwLines;
    const Indices& roIdx = roIndices();
    uint64_t i = 0;
    if constexpr (N == 1) {
        // Sign-extended as they are loaded; the sign extension leaves the
        // bits that the shifts take unchanged.
        i = qwSteps<1>(ro.apdDest, qwLines, [&](uint64_t qwAt, Z* out) {
            out[0] = d.op16(_mm512_cvtepi8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb + qwAt))));
        });
    } else if (N < 16 || bDestinationsSpread(ro)) {
        // Every position in one pass.
        i = qwSteps<N>(ro.apdDest, qwLines, [&](uint64_t qwAt, Z* out) {
            const uint8_t* pbStep = pb + qwAt * N;
            Z v[N / 2];
#pragma GCC unroll 16
            for (uint32_t k = 0; k < N / 2; ++k)
                v[k] = zLoad(pbStep + 64 * k);
            vBytes<N>(v, out, roIdx);
#pragma GCC unroll 16
            for (uint32_t p = 0; p < N; ++p)
                out[p] = d.widen(out[p]);
        });
    } else {
        // Positions 0-7, then 8-15, over a few lines at a time: the
        // second pass reads the lines again from the first-level cache.
        const uint64_t qwWhole = qwLines / kStep * kStep;
        for (uint64_t c = 0; c < qwWhole; c += kChunkLines) {
            const uint64_t qwChunk = qwWhole - c < kChunkLines ? qwWhole - c : kChunkLines;
            const uint8_t* pbChunk = pb + c * N;
            int16_t* apdChunk[N];
#pragma GCC unroll 16
            for (uint32_t p = 0; p < N; ++p)
                apdChunk[p] = ro.apdDest[p] + c;
            for (uint32_t h = 0; h < N / kPass; ++h)
                qwSteps<kPass>(apdChunk + kPass * h, qwChunk, [&](uint64_t qwAt, Z* out) {
                    const uint8_t* pbStep = pbChunk + qwAt * N;
                    Z v[N / 2];
#pragma GCC unroll 16
                    for (uint32_t k = 0; k < N / 2; ++k)
                        v[k] = zLoad(pbStep + 64 * k);
                    vBytesOf<N, kPass>(v, out, h, roIdx);
#pragma GCC unroll 16
                    for (uint32_t p = 0; p < kPass; ++p)
                        out[p] = d.widen(out[p]);
                });
        }
        i = qwWhole;
    }
    vSortTail(ro, i);
}

template <class F>
void vWithDec(uint32_t dwShift, bool bShift, uint16_t wXor, F f)
{
    switch ((bShift ? 2 : 0) + (wXor ? 1 : 0)) {
    case 0: f(Dec<false, false>(dwShift, wXor)); break;
    case 1: f(Dec<false, true>(dwShift, wXor)); break;
    case 2: f(Dec<true, false>(dwShift, wXor)); break;
    default: f(Dec<true, true>(dwShift, wXor)); break;
    }
}

template <class D>
void vSortAny(const QVXELineGroup& ro, const D& d)
{
    if (ro.b8Bit)
        vForPositions(ro, [&](auto n) { vSort8<decltype(n)::value>(ro, d); });
    else
        vForPositions(ro, [&](auto n) { vSort16<decltype(n)::value>(ro, d); });
}

// ---- alternating halves ----

template <bool B8, class D>
void vSortAlt(const QVXEAltPairs& ro, const D& d)
{
    int16_t* const pd = ro.pdDest;
    const uint64_t qwPairs = ro.qwPairs;
    const Indices& roIdx = roIndices();
    uint64_t j = 0;
    if constexpr (B8) {
        // 64 pairs a step: four vectors of 32 samples.
        for (; j + 64 <= qwPairs; j += 64) {
            const Z e = zLoad(ro.pbEven + j), o = zLoad(ro.pbOdd + j);
#pragma GCC unroll 4
            for (uint32_t k = 0; k < 4; ++k)
                vStore(pd + 2 * j + 32 * k, d.widen(_mm512_permutex2var_epi8(e, zIndex(roIdx.abAlt8[k]), o)));
        }
    } else {
        // 32 pairs a step: two vectors of 32 samples.
        const Z i0 = zIndex(roIdx.awAlt16[0]), i1 = zIndex(roIdx.awAlt16[1]);
        for (; j + 32 <= qwPairs; j += 32) {
            const Z e = d.op16(zLoad(ro.pbEven + 2 * j)), o = d.op16(zLoad(ro.pbOdd + 2 * j));
            vStore(pd + 2 * j, _mm512_permutex2var_epi16(e, i0, o));
            vStore(pd + 2 * j + 32, _mm512_permutex2var_epi16(e, i1, o));
        }
    }
    vSortAltTail(ro, j);
}

// 8-bit samples keep at most their 8 bits (a shift of 8 or more); a plain
// 8-bit sample is the shift of 8 alone.
bool bShifts(bool b8, uint32_t dwShift)
{
    return b8 ? dwShift != 8 : dwShift != 0;
}

}  // namespace

bool bHaveAvx512Permutes()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

void vSortLineGroupAvx512(const QVXELineGroup& roGroup)
{
    if (roGroup.b8Bit && roGroup.dwShift < 8) {
        vSortTail(roGroup, 0);
        return;
    }
    vWithDec(roGroup.dwShift, bShifts(roGroup.b8Bit, roGroup.dwShift), roGroup.wXor,
             [&](const auto& d) { vSortAny(roGroup, d); });
}

void vSortAltPairsAvx512(const QVXEAltPairs& roPairs)
{
    if (roPairs.b8Bit && roPairs.dwShift < 8) {
        vSortAltTail(roPairs, 0);
        return;
    }
    vWithDec(roPairs.dwShift, bShifts(roPairs.b8Bit, roPairs.dwShift), roPairs.wXor, [&](const auto& d) {
        if (roPairs.b8Bit)
            vSortAlt<true>(roPairs, d);
        else
            vSortAlt<false>(roPairs, d);
    });
}
#elif defined(__x86_64__) || defined(__i386__)
#include "qvxe_sort_lines.h"
// Without the compiler's AVX-512 target the 256-bit kernels serve.
bool bHaveAvx512Permutes()
{
    return false;
}

void vSortLineGroupAvx512(const QVXELineGroup& roGroup)
{
    vSortLineGroupAvx2(roGroup);
}

void vSortAltPairsAvx512(const QVXEAltPairs& roPairs)
{
    vSortAltPairsAvx2(roPairs);
}
#endif
