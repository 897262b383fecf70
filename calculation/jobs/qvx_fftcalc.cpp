// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_fftcalc.h"

#include <fftw3.h>
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <tuple>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Asked at load time, possibly before the run-time's own processor check.
// The AVX2 paths make the same correctly rounded operations as the SSE2
// ones (no fused multiply-adds), so both give the same values.
const bool s_bAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kInvSqrt2 = 0.7071067811865475;

// Cosine-sum windows: w(n) = sum a_k cos(2 pi k n / M).
constexpr double adExactBlackman[] = {7938.0 / 18608.0, -9240.0 / 18608.0, 1430.0 / 18608.0};
constexpr double adBlackman[] = {0.42, -0.5, 0.08};
constexpr double adBlackmanHarris[] = {0.35875, -0.48829, 0.14128, -0.01168};
constexpr double adSevenTerm[] = {0.27105140069342,  -0.43329793923448, 0.21812299954311, -0.06592544638803,
                                  0.01081174209837, -0.00077658482522, 0.00001388721735};
constexpr double adFlatTop[] = {0.21557895, -0.41663158, 0.277263158, -0.083578947, 0.006947368};

template <size_t N>
double dCosineSum(const double (&adCoeff)[N], double dN, double dM)
{
    double dSum = adCoeff[0];
    for (size_t k = 1; k < N; ++k)
        dSum += adCoeff[k] * std::cos(2.0 * kPi * double(k) * dN / dM);
    return dSum;
}

struct Factors
{
    double dAmplitude;
    double dEnergy;
};
// The sine window's factors are 1/mean(w) and 1/sqrt(mean(w^2)) of
// sin(pi x) over [0, 1]: pi/2 and sqrt(2).
constexpr Factors aoFactors[kFFTWindowCount] = {
    {1.0, 1.0},
    {2.0, 1.7320508075688772},
    {kPi / 2.0, kSqrt2},
    {2.0, 1.632993161855452},
    {1.85185, 1.5863},
    {2.38095, 1.8119034},
    {2.344171, 1.80123758718},
    {2.78745644599, 1.9688892625},
    {3.68934259604, 2.27411965},
    {4.6386707425120255, 2.38895606079},
};

// One plan per problem shape. FFTW's planner is not thread-safe, its
// execution is: plans are made and looked up under the lock, executed
// without it. A plan made for arrays of one alignment may only run on
// arrays of the same alignment, so the alignment is part of the key.
using PlanKey = std::tuple<uint64_t, int, int, bool>;
std::mutex s_oPlanMutex;
// The plans live to the end of the process; then they go, and FFTW's own
// planner memory with them.
struct PlanCache : std::map<PlanKey, fftw_plan>
{
    ~PlanCache()
    {
        for (auto& oEntry : *this)
            fftw_destroy_plan(oEntry.second);
        clear();
        fftw_cleanup();
    }
};
PlanCache s_mapPlans;

fftw_plan oPlanFor(uint64_t qwCount, double* pdIn, fftw_complex* pcOut)
{
    const PlanKey oKey{qwCount, fftw_alignment_of(pdIn), fftw_alignment_of(reinterpret_cast<double*>(pcOut)),
                       static_cast<void*>(pdIn) == static_cast<void*>(pcOut)};
    std::lock_guard<std::mutex> oLock(s_oPlanMutex);
    auto it = s_mapPlans.find(oKey);
    if (it != s_mapPlans.end())
        return it->second;
    // Estimated plans leave both arrays untouched while planning.
    fftw_plan oPlan = fftw_plan_dft_r2c_1d(static_cast<int>(qwCount), pdIn, pcOut, FFTW_ESTIMATE);
    if (!oPlan)
        throw std::bad_alloc();
    s_mapPlans.emplace(oKey, oPlan);
    return oPlan;
}
}  // namespace

double dWindowValue(int32_t lWindowType, uint64_t n, uint64_t qwCount)
{
    if (lWindowType < 0 || lWindowType >= kFFTWindowCount)
        return 0.0;
    if (lWindowType == 0 || qwCount < 2)
        return 1.0;
    const double dM = double(qwCount - 1);
    const double dN = double(n);
    switch (lWindowType)
    {
    case 1:
        return 1.0 - std::fabs((dN - dM / 2.0) / (dM / 2.0));
    case 2:
        return std::sin(kPi * dN / dM);
    case 3:
    {
        const double dS = std::sin(kPi * dN / dM);
        return dS * dS;
    }
    case 4:
        return 0.54 - 0.46 * std::cos(2.0 * kPi * dN / dM);
    case 5:
        return dCosineSum(adBlackman, dN, dM);
    case 6:
        return dCosineSum(adExactBlackman, dN, dM);
    case 7:
        return dCosineSum(adBlackmanHarris, dN, dM);
    case 8:
        return dCosineSum(adSevenTerm, dN, dM);
    default:
        return dCosineSum(adFlatTop, dN, dM);
    }
}

double dWindowAmplitudeFactor(int32_t lWindowType)
{
    return lWindowType >= 0 && lWindowType < kFFTWindowCount ? aoFactors[lWindowType].dAmplitude : 1.0;
}

double dWindowEnergyFactor(int32_t lWindowType)
{
    return lWindowType >= 0 && lWindowType < kFFTWindowCount ? aoFactors[lWindowType].dEnergy : 1.0;
}

namespace {
// The cosine terms cos(2 pi k n / M) (and the sine's sin(pi n / M)) of a
// window, advanced sample by sample by rotating unit phasors; every
// kResync samples (a lane, from a multiple of kResync on) they are taken
// afresh from the library's sine and cosine, so the rotation's rounding
// never adds up beyond a few ulp. A sample's value depends only on its
// position: a window applied to a part of the block gives the values of
// the whole block's window there.
constexpr uint64_t kResync = 32;

// Four lanes are advanced side by side: their rotations do not depend on
// each other, so they overlap in the processor.
constexpr uint64_t kLanes = 4;

// Where a window takes its samples from and puts them: the sample of
// position n of the block, and its weighted value stored for position n.
struct DoubleSrc
{
    const double* pd;
    double operator()(uint64_t n) const { return pd[n]; }
};
// Raw codes of positions qwFirst on, as volts.
template <class Raw>
struct RawSrc
{
    const Raw* p;
    uint64_t qwFirst;
    double dOffset;
    double dScale;
    double operator()(uint64_t n) const { return dOffset + p[n - qwFirst] * dScale; }
};
struct DoubleDst
{
    double* pd;
    uint64_t qwFirst;
    void operator()(uint64_t n, double d) const { pd[n - qwFirst] = d; }
};

// Four samples from position n on, as the scalar forms give them.
__attribute__((target("avx2"))) inline __m256d vLoad4(const DoubleSrc& ro, uint64_t n)
{
    return _mm256_loadu_pd(ro.pd + n);
}
__attribute__((target("avx2"))) inline __m256d vLoad4(const RawSrc<int16_t>& ro, uint64_t n)
{
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ro.p + (n - ro.qwFirst)));
    return _mm256_add_pd(_mm256_set1_pd(ro.dOffset),
                         _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_cvtepi16_epi32(v)), _mm256_set1_pd(ro.dScale)));
}
__attribute__((target("avx2"))) inline __m256d vLoad4(const RawSrc<int32_t>& ro, uint64_t n)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ro.p + (n - ro.qwFirst)));
    return _mm256_add_pd(_mm256_set1_pd(ro.dOffset), _mm256_mul_pd(_mm256_cvtepi32_pd(v), _mm256_set1_pd(ro.dScale)));
}

// The samples of positions [qwBegin, qwEnd) of a block: fnSrc(n) the
// value at position n, fnPut(n, d) stores the weighted value.
template <size_t N, class Src, class Put>
void vCosineSumRange(const double (&adCoeff)[N], uint64_t qwCount, uint64_t qwBegin, uint64_t qwEnd, Src fnSrc,
                     Put fnPut, double dFactor)
{
    const double dM = double(qwCount - 1);
    double adStepRe[N] = {};
    double adStepIm[N] = {};
    for (size_t k = 1; k < N; ++k)
    {
        adStepRe[k] = std::cos(2.0 * kPi * double(k) / dM);
        adStepIm[k] = std::sin(2.0 * kPi * double(k) / dM);
    }
    for (uint64_t qwGroup = qwBegin - qwBegin % kResync; qwGroup < qwEnd; qwGroup += kLanes * kResync)
    {
        double adRe[kLanes][N] = {};
        double adIm[kLanes][N] = {};
        uint64_t aqwStart[kLanes];
        for (uint64_t l = 0; l < kLanes; ++l)
        {
            aqwStart[l] = qwGroup + l * kResync;
            for (size_t k = 1; k < N; ++k)
            {
                const double dAngle = 2.0 * kPi * double(k) * double(aqwStart[l]) / dM;
                adRe[l][k] = std::cos(dAngle);
                adIm[l][k] = std::sin(dAngle);
            }
        }
        for (uint64_t j = 0; j < kResync; ++j)
            for (uint64_t l = 0; l < kLanes; ++l)
            {
                const uint64_t n = aqwStart[l] + j;
                if (n >= qwEnd)
                    continue;
                if (n >= qwBegin)
                {
                    double dW = adCoeff[0];
                    for (size_t k = 1; k < N; ++k)
                        dW += adCoeff[k] * adRe[l][k];
                    fnPut(n, fnSrc(n) * dW * dFactor);
                }
                for (size_t k = 1; k < N; ++k)
                {
                    const double dRe = adRe[l][k] * adStepRe[k] - adIm[l][k] * adStepIm[k];
                    adIm[l][k] = adRe[l][k] * adStepIm[k] + adIm[l][k] * adStepRe[k];
                    adRe[l][k] = dRe;
                }
            }
    }
}

// The phasors of the kLanes lanes of the group at qwGroup, taken afresh.
void vSinePhasors(double dTheta, uint64_t qwGroup, double* pdRe, double* pdIm)
{
    for (uint64_t l = 0; l < kLanes; ++l)
    {
        const double dAngle = dTheta * double(qwGroup + l * kResync);
        pdRe[l] = std::cos(dAngle);
        pdIm[l] = std::sin(dAngle);
    }
}

// Groups advanced together by the AVX2 path: more rotations in flight
// than the latency of one leaves room for.
constexpr uint64_t kAvxGroups = 4;
constexpr uint64_t kAvxSpan = kAvxGroups * kLanes * kResync;

// vSineRange's whole groups from qwFrom on, kAvxGroups at a time, one
// register a group: the same products in the same order as the SSE2 path.
// The weights of a span are taken first, every four steps turned around so
// that each lane's lie side by side; then the span's samples are read,
// weighed and stored in order.
template <class Src>
__attribute__((target("avx2"))) void vSineSpansAvx2(uint64_t qwFrom, uint64_t qwSpans, double dTheta,
                                                     double dStepRe, double dStepIm, double dFactor, bool bSquare,
                                                     const Src& roSrc, const DoubleDst& roDst)
{
    const __m256d vStepRe = _mm256_set1_pd(dStepRe);
    const __m256d vStepIm = _mm256_set1_pd(dStepIm);
    const __m256d vFactor = _mm256_set1_pd(dFactor);
    alignas(32) double adWeight[kAvxSpan];
    for (uint64_t qwSpan = qwFrom; qwSpan < qwFrom + qwSpans * kAvxSpan; qwSpan += kAvxSpan)
    {
        __m256d avRe[kAvxGroups];
        __m256d avIm[kAvxGroups];
        for (uint64_t g = 0; g < kAvxGroups; ++g)
        {
            alignas(32) double adRe[kLanes], adIm[kLanes];
            vSinePhasors(dTheta, qwSpan + g * kLanes * kResync, adRe, adIm);
            avRe[g] = _mm256_load_pd(adRe);
            avIm[g] = _mm256_load_pd(adIm);
        }
        for (uint64_t j = 0; j < kResync; j += 4)
            for (uint64_t g = 0; g < kAvxGroups; ++g)
            {
                __m256d avW[4];
                for (int t = 0; t < 4; ++t)
                {
                    avW[t] = bSquare ? _mm256_mul_pd(avIm[g], avIm[g]) : avIm[g];
                    const __m256d vNext = _mm256_sub_pd(_mm256_mul_pd(avRe[g], vStepRe), _mm256_mul_pd(avIm[g], vStepIm));
                    avIm[g] = _mm256_add_pd(_mm256_mul_pd(avRe[g], vStepIm), _mm256_mul_pd(avIm[g], vStepRe));
                    avRe[g] = vNext;
                }
                // Rows: steps j .. j + 3; columns: lanes 0 .. 3.
                const __m256d v0 = _mm256_unpacklo_pd(avW[0], avW[1]);
                const __m256d v1 = _mm256_unpackhi_pd(avW[0], avW[1]);
                const __m256d v2 = _mm256_unpacklo_pd(avW[2], avW[3]);
                const __m256d v3 = _mm256_unpackhi_pd(avW[2], avW[3]);
                double* pdGroup = adWeight + g * kLanes * kResync + j;
                _mm256_store_pd(pdGroup, _mm256_permute2f128_pd(v0, v2, 0x20));
                _mm256_store_pd(pdGroup + kResync, _mm256_permute2f128_pd(v1, v3, 0x20));
                _mm256_store_pd(pdGroup + 2 * kResync, _mm256_permute2f128_pd(v0, v2, 0x31));
                _mm256_store_pd(pdGroup + 3 * kResync, _mm256_permute2f128_pd(v1, v3, 0x31));
            }
        double* pdOut = roDst.pd + (qwSpan - roDst.qwFirst);
        for (uint64_t i = 0; i < kAvxSpan; i += 4)
            _mm256_storeu_pd(pdOut + i, _mm256_mul_pd(_mm256_mul_pd(vLoad4(roSrc, qwSpan + i),
                                                                    _mm256_load_pd(adWeight + i)),
                                                      vFactor));
    }
}

// sin(pi n / M), squared for the Hanning window, over [qwBegin, qwEnd).
template <class Src, class Put>
void vSineRange(uint64_t qwCount, uint64_t qwBegin, uint64_t qwEnd, Src fnSrc, Put fnPut, double dFactor,
                bool bSquare)
{
    const double dTheta = kPi / double(qwCount - 1);
    const double dStepRe = std::cos(dTheta);
    const double dStepIm = std::sin(dTheta);
    for (uint64_t qwGroup = qwBegin - qwBegin % kResync; qwGroup < qwEnd; qwGroup += kLanes * kResync)
    {
        if (s_bAvx2 && qwGroup >= qwBegin && qwGroup + kAvxSpan <= qwEnd)
        {
            const uint64_t qwSpans = (qwEnd - qwGroup) / kAvxSpan;
            vSineSpansAvx2(qwGroup, qwSpans, dTheta, dStepRe, dStepIm, dFactor, bSquare, fnSrc, fnPut);
            qwGroup += qwSpans * kAvxSpan - kLanes * kResync;
            continue;
        }
        double adRe[kLanes];
        double adIm[kLanes];
        vSinePhasors(dTheta, qwGroup, adRe, adIm);
        if (qwGroup >= qwBegin && qwGroup + kLanes * kResync <= qwEnd)
        {
            // Four whole lanes: no bound to test, so the lanes go into
            // vector registers side by side, two to a register (the same
            // products in the same order as the loop below).
            static_assert(kLanes == 4, "two registers of two lanes");
            __m128d vRe01 = _mm_set_pd(adRe[1], adRe[0]);
            __m128d vRe23 = _mm_set_pd(adRe[3], adRe[2]);
            __m128d vIm01 = _mm_set_pd(adIm[1], adIm[0]);
            __m128d vIm23 = _mm_set_pd(adIm[3], adIm[2]);
            const __m128d vStepRe = _mm_set1_pd(dStepRe);
            const __m128d vStepIm = _mm_set1_pd(dStepIm);
            const __m128d vFactor = _mm_set1_pd(dFactor);
            const uint64_t n0 = qwGroup;
            for (uint64_t j = 0; j < kResync; ++j)
            {
                const __m128d vW01 = bSquare ? _mm_mul_pd(vIm01, vIm01) : vIm01;
                const __m128d vW23 = bSquare ? _mm_mul_pd(vIm23, vIm23) : vIm23;
                const __m128d vIn01 = _mm_set_pd(fnSrc(n0 + kResync + j), fnSrc(n0 + j));
                const __m128d vIn23 = _mm_set_pd(fnSrc(n0 + 3 * kResync + j), fnSrc(n0 + 2 * kResync + j));
                const __m128d vOut01 = _mm_mul_pd(_mm_mul_pd(vIn01, vW01), vFactor);
                const __m128d vOut23 = _mm_mul_pd(_mm_mul_pd(vIn23, vW23), vFactor);
                fnPut(n0 + j, _mm_cvtsd_f64(vOut01));
                fnPut(n0 + kResync + j, _mm_cvtsd_f64(_mm_unpackhi_pd(vOut01, vOut01)));
                fnPut(n0 + 2 * kResync + j, _mm_cvtsd_f64(vOut23));
                fnPut(n0 + 3 * kResync + j, _mm_cvtsd_f64(_mm_unpackhi_pd(vOut23, vOut23)));
                const __m128d vNext01 = _mm_sub_pd(_mm_mul_pd(vRe01, vStepRe), _mm_mul_pd(vIm01, vStepIm));
                const __m128d vNext23 = _mm_sub_pd(_mm_mul_pd(vRe23, vStepRe), _mm_mul_pd(vIm23, vStepIm));
                vIm01 = _mm_add_pd(_mm_mul_pd(vRe01, vStepIm), _mm_mul_pd(vIm01, vStepRe));
                vIm23 = _mm_add_pd(_mm_mul_pd(vRe23, vStepIm), _mm_mul_pd(vIm23, vStepRe));
                vRe01 = vNext01;
                vRe23 = vNext23;
            }
            continue;
        }
        for (uint64_t j = 0; j < kResync; ++j)
            for (uint64_t l = 0; l < kLanes; ++l)
            {
                const uint64_t n = qwGroup + l * kResync + j;
                if (n >= qwEnd)
                    continue;
                if (n >= qwBegin)
                    fnPut(n, fnSrc(n) * (bSquare ? adIm[l] * adIm[l] : adIm[l]) * dFactor);
                const double dNext = adRe[l] * dStepRe - adIm[l] * dStepIm;
                adIm[l] = adRe[l] * dStepIm + adIm[l] * dStepRe;
                adRe[l] = dNext;
            }
    }
}

// fnPut(n, fnSrc(n) * w(n) * k) for the positions [qwBegin, qwEnd) of a
// block of qwCount samples; fnPut(n, fnSrc(n)) without a window.
template <class Src, class Put>
void vWindowRange(uint64_t qwCount, uint64_t qwBegin, uint64_t qwEnd, Src fnSrc, Put fnPut, int32_t lWindowType,
                  int32_t lCorrection)
{
    if (lWindowType <= 0 || lWindowType >= kFFTWindowCount || qwCount < 2)
    {
        // A single sample has no shape to weigh it by.
        for (uint64_t n = qwBegin; n < qwEnd; ++n)
            fnPut(n, fnSrc(n));
        return;
    }
    const double dFactor =
        lCorrection == 0 ? dWindowAmplitudeFactor(lWindowType) : dWindowEnergyFactor(lWindowType);
    switch (lWindowType)
    {
    case 2:
        vSineRange(qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor, false);
        return;
    case 3:
        vSineRange(qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor, true);
        return;
    case 4:
    {
        constexpr double adHamming[] = {0.54, -0.46};
        vCosineSumRange(adHamming, qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor);
        return;
    }
    case 5:
        vCosineSumRange(adBlackman, qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor);
        return;
    case 6:
        vCosineSumRange(adExactBlackman, qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor);
        return;
    case 7:
        vCosineSumRange(adBlackmanHarris, qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor);
        return;
    case 8:
        vCosineSumRange(adSevenTerm, qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor);
        return;
    case 9:
        vCosineSumRange(adFlatTop, qwCount, qwBegin, qwEnd, fnSrc, fnPut, dFactor);
        return;
    default:
        for (uint64_t n = qwBegin; n < qwEnd; ++n)
            fnPut(n, fnSrc(n) * dWindowValue(lWindowType, n, qwCount) * dFactor);
    }
}

template <class Raw>
void vWindowRawRange(uint64_t qwCount, uint64_t qwFirst, uint64_t qwLen, const Raw* pRaw, double dOffset,
                     double dScale, double* pdDst, int32_t lWindowType, int32_t lCorrection)
{
    // The volts of a raw code, rounded as a stored value would be before
    // the window weighs it.
    vWindowRange(qwCount, qwFirst, qwFirst + qwLen, RawSrc<Raw>{pRaw, qwFirst, dOffset, dScale},
                 DoubleDst{pdDst, qwFirst}, lWindowType, lCorrection);
}
}  // namespace

void vApplyWindow(uint64_t qwCount, const double* pdSrc, double* pdDst, int32_t lWindowType, int32_t lCorrection)
{
    if (lWindowType < 0 || lWindowType >= kFFTWindowCount)
        return;
    if ((lWindowType == 0 || qwCount < 2) && pdSrc == pdDst)
        return;
    vWindowRange(qwCount, 0, qwCount, DoubleSrc{pdSrc}, DoubleDst{pdDst, 0}, lWindowType, lCorrection);
}

void vWindowRawSamples(uint64_t qwCount, uint64_t qwFirst, uint64_t qwLen, const int16_t* pnRaw, double dOffset,
                       double dScale, double* pdDst, int32_t lWindowType, int32_t lCorrection)
{
    vWindowRawRange(qwCount, qwFirst, qwLen, pnRaw, dOffset, dScale, pdDst, lWindowType, lCorrection);
}

void vWindowRawSamples(uint64_t qwCount, uint64_t qwFirst, uint64_t qwLen, const int32_t* plRaw, double dOffset,
                       double dScale, double* pdDst, int32_t lWindowType, int32_t lCorrection)
{
    vWindowRawRange(qwCount, qwFirst, qwLen, plRaw, dOffset, dScale, pdDst, lWindowType, lCorrection);
}

void vCalcRealFFT(uint64_t qwCount, const double* pdIn, std::complex<double>* pcOut, int32_t /*lThreads*/)
{
    if (qwCount == 0)
        return;
    if (qwCount > uint64_t(INT_MAX))
        throw std::length_error("transform length beyond one FFTW plan");
    // The estimated out-of-place real transform never writes its input.
    double* pdInput = const_cast<double*>(pdIn);
    auto* pcOutput = reinterpret_cast<fftw_complex*>(pcOut);
    fftw_execute_dft_r2c(oPlanFor(qwCount, pdInput, pcOutput), pdInput, pcOutput);
    const double dScale = (1.0 / double(qwCount)) * kSqrt2;
    const uint64_t qwBins = qwCount / 2 + 1;
    for (uint64_t k = 0; k < qwBins; ++k)
        pcOut[k] *= dScale;
    pcOut[0] *= kInvSqrt2;
}

void vCalcFFTMagnitudePhase(uint64_t qwCount, const double* pdIn, double* pdMagnitudes, double* pdPhases,
                            int32_t lThreads)
{
    if (qwCount == 0)
        return;
    const uint64_t qwBins = qwCount / 2 + 1;
    if (qwBins > uint64_t(PTRDIFF_MAX) / sizeof(fftw_complex))
        throw std::length_error("spectrum beyond the largest array");
    // Left uninitialised: the transform writes every bin.
    std::unique_ptr<std::complex<double>, void (*)(void*)> poSpectrum(
        static_cast<std::complex<double>*>(fftw_malloc(size_t(qwBins) * sizeof(fftw_complex))), &fftw_free);
    if (!poSpectrum)
        throw std::bad_alloc();
    std::complex<double>* const pcSpectrum = poSpectrum.get();
    vCalcRealFFT(qwCount, pdIn, pcSpectrum, lThreads);
    for (uint64_t k = 0; k < qwBins; ++k)
    {
        const std::complex<double>& c = pcSpectrum[k];
        // Spectra of voltages are far from overflow: no need for hypot's
        // care, which costs a fifth of the transform.
        if (pdMagnitudes)
            pdMagnitudes[k] = std::sqrt(c.real() * c.real() + c.imag() * c.imag());
        if (pdPhases)
            pdPhases[k] = std::atan2(c.imag(), c.real());
    }
}

namespace {
// The magnitudes of bins 1, 2, ... four at a time, as far as whole fours
// go; the next bin to do.
__attribute__((target("avx2"))) uint64_t qwMagnitudesAvx2(double* pdBuffer, uint64_t qwBins, double dScale)
{
    const __m256d vScale = _mm256_set1_pd(dScale);
    uint64_t k = 1;
    for (; k + 4 <= qwBins; k += 4)
    {
        // Bins k .. k + 3 are read before their magnitudes are stored at
        // k .. k + 3, never past a bin still to be read.
        const __m256d v0 = _mm256_mul_pd(_mm256_loadu_pd(pdBuffer + 2 * k), vScale);
        const __m256d v1 = _mm256_mul_pd(_mm256_loadu_pd(pdBuffer + 2 * k + 4), vScale);
        const __m256d vRe = _mm256_unpacklo_pd(v0, v1);  // k, k + 2, k + 1, k + 3
        const __m256d vIm = _mm256_unpackhi_pd(v0, v1);
        const __m256d vMag = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(vRe, vRe), _mm256_mul_pd(vIm, vIm)));
        _mm256_storeu_pd(pdBuffer + k, _mm256_permute4x64_pd(vMag, 0xD8));
    }
    return k;
}
}  // namespace

void vCalcFFTMagnitudesInPlace(uint64_t qwCount, double* pdBuffer, double* pdPhases, int32_t /*lThreads*/)
{
    if (qwCount == 0)
        return;
    if (qwCount > uint64_t(INT_MAX))
        throw std::length_error("transform length beyond one FFTW plan");
    auto* pcSpectrum = reinterpret_cast<fftw_complex*>(pdBuffer);
    fftw_execute_dft_r2c(oPlanFor(qwCount, pdBuffer, pcSpectrum), pdBuffer, pcSpectrum);
    // The normalisation of vCalcRealFFT, with the same products in the same
    // order, taken in the one pass over the spectrum that also gives the
    // magnitudes: a second pass over an array of this size costs a fifth
    // of the transform.
    const double dScale = (1.0 / double(qwCount)) * kSqrt2;
    const uint64_t qwBins = qwCount / 2 + 1;
    // Magnitude k lands at index k, never ahead of the bin 2k, 2k + 1 it
    // is read from.
    uint64_t k = 0;
    if (!pdPhases)
    {
        // Two (or four) bins at a time: the same products, sums and
        // correctly rounded roots as the loop below, without the library's
        // error handling around each root.
        const double dFirstRe = pdBuffer[0] * dScale * kInvSqrt2;
        const double dFirstIm = pdBuffer[1] * dScale * kInvSqrt2;
        const __m128d vScale = _mm_set1_pd(dScale);
        k = s_bAvx2 ? qwMagnitudesAvx2(pdBuffer, qwBins, dScale) : 1;
        for (; k + 2 <= qwBins; k += 2)
        {
            const __m128d v0 = _mm_mul_pd(_mm_loadu_pd(pdBuffer + 2 * k), vScale);
            const __m128d v1 = _mm_mul_pd(_mm_loadu_pd(pdBuffer + 2 * k + 2), vScale);
            const __m128d vRe = _mm_unpacklo_pd(v0, v1);
            const __m128d vIm = _mm_unpackhi_pd(v0, v1);
            _mm_storeu_pd(pdBuffer + k, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(vRe, vRe), _mm_mul_pd(vIm, vIm))));
        }
        pdBuffer[0] = std::sqrt(dFirstRe * dFirstRe + dFirstIm * dFirstIm);
    }
    for (; k < qwBins; ++k)
    {
        double dRe = pdBuffer[2 * k] * dScale;
        double dIm = pdBuffer[2 * k + 1] * dScale;
        if (k == 0)
        {
            dRe *= kInvSqrt2;
            dIm *= kInvSqrt2;
        }
        if (pdPhases)
            pdPhases[k] = std::atan2(dIm, dRe);
        pdBuffer[k] = std::sqrt(dRe * dRe + dIm * dIm);
    }
}

size_t nFFTPlanCacheSize()
{
    std::lock_guard<std::mutex> oLock(s_oPlanMutex);
    return s_mapPlans.size();
}

double dLog10Floor(double dX)
{
    return dX == 0.0 ? -308.0 : std::log10(dX);
}

double dFFTCarrier(uint64_t qwCount, const double* pdSrc)
{
    if (qwCount == 0)
        return 0.0;
    if (qwCount == 1)
        return pdSrc[0];
    return *std::max_element(pdSrc + 1, pdSrc + qwCount);
}

namespace {
constexpr double kInvLn10 = 0.43429448190325182765;

// log10 with the floor of dLog10Floor, through the natural logarithm: it is
// a third cheaper than the library's log10 at an error of a few ulp.
inline double dLg(double dX)
{
    return dX == 0.0 ? -308.0 : std::log(dX) * kInvLn10;
}

template <class Fn>
void vMap(uint64_t qwCount, const double* pdSrc, double* pdDst, Fn fn)
{
    for (uint64_t i = 0; i < qwCount; ++i)
        pdDst[i] = fn(pdSrc[i]);
}

// The C library's vector logarithms (libmvec, within an ulp or so of
// std::log): two lanes on every x86-64, four with AVX2.
extern "C" __m128d _ZGVbN2v_log(__m128d);
extern "C" __m256d _ZGVdN4v_log(__m256d);

// dLg of every value, two at a time.
void vLgSse2(size_t nCount, const double* pdIn, double* pdOut)
{
    const __m128d vFloor = _mm_set1_pd(-308.0);
    const __m128d vInv = _mm_set1_pd(kInvLn10);
    const __m128d vZero = _mm_setzero_pd();
    const __m128d vOne = _mm_set1_pd(1.0);
    size_t i = 0;
    for (; i + 2 <= nCount; i += 2)
    {
        const __m128d v = _mm_loadu_pd(pdIn + i);
        const __m128d vIsZero = _mm_cmpeq_pd(v, vZero);
        // A zero takes the floor; the logarithm never sees it, so it leaves
        // errno as it was (a pole error otherwise).
        const __m128d vArg = _mm_or_pd(_mm_and_pd(vIsZero, vOne), _mm_andnot_pd(vIsZero, v));
        const __m128d vLg = _mm_mul_pd(_ZGVbN2v_log(vArg), vInv);
        _mm_storeu_pd(pdOut + i, _mm_or_pd(_mm_and_pd(vIsZero, vFloor), _mm_andnot_pd(vIsZero, vLg)));
    }
    for (; i < nCount; ++i)
        pdOut[i] = dLg(pdIn[i]);
}

// The same four at a time, for processors with AVX2.
__attribute__((target("avx2"))) void vLgAvx2(size_t nCount, const double* pdIn, double* pdOut)
{
    const __m256d vFloor = _mm256_set1_pd(-308.0);
    const __m256d vInv = _mm256_set1_pd(kInvLn10);
    const __m256d vZero = _mm256_setzero_pd();
    const __m256d vOne = _mm256_set1_pd(1.0);
    size_t i = 0;
    for (; i + 4 <= nCount; i += 4)
    {
        const __m256d v = _mm256_loadu_pd(pdIn + i);
        const __m256d vIsZero = _mm256_cmp_pd(v, vZero, _CMP_EQ_OQ);
        const __m256d vLg = _mm256_mul_pd(_ZGVdN4v_log(_mm256_blendv_pd(v, vOne, vIsZero)), vInv);
        _mm256_storeu_pd(pdOut + i, _mm256_blendv_pd(vLg, vFloor, vIsZero));
    }
    vLgSse2(nCount - i, pdIn + i, pdOut + i);
}


// pdDst[i] = dFactor * dLg(fnArg(pdSrc[i])), the logarithms taken a chunk
// at a time by the vector calls: on every bin of a spectrum the scalar
// logarithm costs about as much as the window and the magnitudes together.
// pdDst may be pdSrc.
template <class Fn>
void vMapLg(uint64_t qwCount, const double* pdSrc, double* pdDst, double dFactor, Fn fnArg)
{
    constexpr size_t kChunk = 512;
    double adArg[kChunk];
    double adLg[kChunk];
    for (uint64_t qwDone = 0; qwDone < qwCount;)
    {
        const size_t n = size_t(std::min<uint64_t>(kChunk, qwCount - qwDone));
        for (size_t j = 0; j < n; ++j)
            adArg[j] = fnArg(pdSrc[qwDone + j]);
        if (s_bAvx2)
            vLgAvx2(n, adArg, adLg);
        else
            vLgSse2(n, adArg, adLg);
        for (size_t j = 0; j < n; ++j)
            pdDst[qwDone + j] = dFactor * adLg[j];
        qwDone += n;
    }
}
// vMapLg of x / dDivisor, its divisions and products two at a time (the
// same correctly rounded operations): the units of a level against a
// reference, the ones a spectrum is mostly shown in.
// The same four at a time, without the chunk buffers.
__attribute__((target("avx2"))) uint64_t qwMapLgOverAvx2(uint64_t qwCount, const double* pdSrc, double* pdDst,
                                                          double dFactor, double dDivisor)
{
    // A product by the reciprocal instead of the quotient, and the two
    // factors as one: the level differs by a few units of the last place
    // of its argument (about 1e-15 dB), the division would cost more than
    // the logarithm's own reduction.
    const __m256d vReciprocal = _mm256_set1_pd(1.0 / dDivisor);
    const __m256d vScale = _mm256_set1_pd(dFactor * kInvLn10);
    const __m256d vFloor = _mm256_set1_pd(dFactor * -308.0);
    const __m256d vZero = _mm256_setzero_pd();
    const __m256d vOne = _mm256_set1_pd(1.0);
    uint64_t i = 0;
    for (; i + 4 <= qwCount; i += 4)
    {
        const __m256d v = _mm256_mul_pd(_mm256_loadu_pd(pdSrc + i), vReciprocal);
        const __m256d vIsZero = _mm256_cmp_pd(v, vZero, _CMP_EQ_OQ);
        const __m256d vLg = _mm256_mul_pd(_ZGVdN4v_log(_mm256_blendv_pd(v, vOne, vIsZero)), vScale);
        _mm256_storeu_pd(pdDst + i, _mm256_blendv_pd(vLg, vFloor, vIsZero));
    }
    return i;
}

void vMapLgOver(uint64_t qwCount, const double* pdSrc, double* pdDst, double dFactor, double dDivisor)
{
    if (s_bAvx2)
    {
        // The whole fours as the chunks below would take them (a chunk's
        // length is a multiple of four), the rest as they would.
        const uint64_t qwDone = qwMapLgOverAvx2(qwCount, pdSrc, pdDst, dFactor, dDivisor);
        pdSrc += qwDone;
        pdDst += qwDone;
        qwCount -= qwDone;
    }
    constexpr size_t kChunk = 512;
    alignas(16) double adArg[kChunk];
    alignas(16) double adLg[kChunk];
    const __m128d vDivisor = _mm_set1_pd(dDivisor);
    const __m128d vFactor = _mm_set1_pd(dFactor);
    for (uint64_t qwDone = 0; qwDone < qwCount;)
    {
        const size_t n = size_t(std::min<uint64_t>(kChunk, qwCount - qwDone));
        size_t j = 0;
        for (; j + 2 <= n; j += 2)
            _mm_store_pd(adArg + j, _mm_div_pd(_mm_loadu_pd(pdSrc + qwDone + j), vDivisor));
        for (; j < n; ++j)
            adArg[j] = pdSrc[qwDone + j] / dDivisor;
        if (s_bAvx2)
            vLgAvx2(n, adArg, adLg);
        else
            vLgSse2(n, adArg, adLg);
        for (j = 0; j + 2 <= n; j += 2)
            _mm_storeu_pd(pdDst + qwDone + j, _mm_mul_pd(vFactor, _mm_load_pd(adLg + j)));
        for (; j < n; ++j)
            pdDst[qwDone + j] = dFactor * adLg[j];
        qwDone += n;
    }
}
}  // namespace

namespace {
// vConvertFFTUnit on the values of bins [qwFirstBin, qwFirstBin + qwCount)
// of a spectrum whose dBc carrier is dCarrier.
void vConvertBins(uint64_t qwFirstBin, uint64_t qwCount, const double* pdSrc, double* pdDst, uint32_t dwUnit,
                  double dSampleRate, double dFullScale, uint64_t qwTransformLength, double dCarrier)
{
    if (dwUnit >= kFFTUnitCount || qwCount == 0)
        return;
    const double dBinWidth = dSampleRate / double(qwTransformLength);
    const double dRootBin = std::sqrt(dBinWidth);
    const double dFsRms = dFullScale / kSqrt2;
    switch (dwUnit)
    {
    case kFFTUnitVrms:
        if (pdSrc != pdDst)
            std::copy(pdSrc, pdSrc + qwCount, pdDst);
        break;
    case kFFTUnitVpp:
        vMap(qwCount, pdSrc, pdDst, [](double x) { return kSqrt2 * x + kSqrt2 * x; });
        break;
    case kFFTUnitVpeak:
        vMap(qwCount, pdSrc, pdDst, [](double x) { return kSqrt2 * x; });
        break;
    case kFFTUnitDBV:
        // x / 1 is x: the same values as a logarithm of x itself.
        vMapLgOver(qwCount, pdSrc, pdDst, 20.0, 1.0);
        break;
    case kFFTUnitDBc:
        vMapLgOver(qwCount, pdSrc, pdDst, 20.0, dCarrier);
        break;
    case kFFTUnitVPerRootHz:
        vMap(qwCount, pdSrc, pdDst, [dRootBin](double x) { return x / dRootBin; });
        break;
    case kFFTUnitDBmPerHz:
        vMapLg(qwCount, pdSrc, pdDst, 10.0, [dBinWidth](double x) { return x * x / 50.0 * 1000.0 / dBinWidth; });
        break;
    case kFFTUnitDBm:
        vMapLg(qwCount, pdSrc, pdDst, 10.0, [](double x) { return x * x / 50.0 * 1000.0; });
        break;
    case kFFTUnitDBVPerRootHz:
        // No floor: a zero is minus infinity (and a pole error).
        vMap(qwCount, pdSrc, pdDst, [dRootBin](double x) { return 20.0 * std::log10(x / dRootBin); });
        break;
    case kFFTUnitDBFS:
    {
        // Bin 0 (the mean) against full scale, the others (RMS) against
        // its RMS value.
        const double dFirst = pdSrc[0];
        vMapLgOver(qwCount, pdSrc, pdDst, 20.0, dFsRms);
        if (qwFirstBin == 0)
            pdDst[0] = 20.0 * dLg(dFirst / dFullScale);
        break;
    }
    case kFFTUnitDBFSPerRootHz:
        vMapLg(qwCount, pdSrc, pdDst, 20.0, [dFsRms, dRootBin](double x) { return x / dFsRms / dRootBin; });
        break;
    case kFFTUnitDBFSPerHz:
        vMapLg(qwCount, pdSrc, pdDst, 10.0, [dFsRms, dBinWidth](double x) {
            const double dRel = x / dFsRms;
            return dRel * dRel / dBinWidth;
        });
        break;
    default:
        vMapLg(qwCount, pdSrc, pdDst, 10.0, [](double x) { return x / kPi / kSqrt2; });
        break;
    }
}

}  // namespace

void vConvertFFTUnit(uint64_t qwCount, const double* pdSrc, double* pdDst, uint32_t dwUnit, double dSampleRate,
                     double dFullScale, uint64_t qwTransformLength)
{
    const double dCarrier = dwUnit == kFFTUnitDBc ? dFFTCarrier(qwCount, pdSrc) : 0.0;
    vConvertBins(0, qwCount, pdSrc, pdDst, dwUnit, dSampleRate, dFullScale, qwTransformLength, dCarrier);
}

namespace {
// The smallest and largest of a part of finite values, four at a time;
// false when a value is no finite number.
__attribute__((target("avx2"))) bool bFiniteRangeAvx2(const double* pd, uint64_t n, double* pdMin, double* pdMax)
{
    if (n < 4)
        return false;
    __m256d vMin = _mm256_loadu_pd(pd);
    __m256d vMax = vMin;
    // x - x is 0 for a finite x and no number for the others.
    __m256d vBad = _mm256_sub_pd(vMin, vMin);
    uint64_t i = 4;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d v = _mm256_loadu_pd(pd + i);
        vMin = _mm256_min_pd(vMin, v);
        vMax = _mm256_max_pd(vMax, v);
        vBad = _mm256_add_pd(vBad, _mm256_sub_pd(v, v));
    }
    if (_mm256_movemask_pd(_mm256_cmp_pd(vBad, vBad, _CMP_UNORD_Q)) != 0)
        return false;
    alignas(32) double adMin[4], adMax[4];
    _mm256_store_pd(adMin, vMin);
    _mm256_store_pd(adMax, vMax);
    double dMin = std::min(std::min(adMin[0], adMin[1]), std::min(adMin[2], adMin[3]));
    double dMax = std::max(std::max(adMax[0], adMax[1]), std::max(adMax[2], adMax[3]));
    for (; i < n; ++i)
    {
        if (!std::isfinite(pd[i]))
            return false;
        dMin = std::min(dMin, pd[i]);
        dMax = std::max(dMax, pd[i]);
    }
    *pdMin = dMin;
    *pdMax = dMax;
    return true;
}
}  // namespace

FFTValueRange oConvertFFTValues(uint64_t qwCount, double* pdValues, uint32_t dwUnit, double dSampleRate,
                                double dFullScale, uint64_t qwTransformLength, double dCarrier, double dNoValue)
{
    FFTValueRange o;
    // A part at a time, so that the look at the converted values reads
    // them from the cache the conversion left them in.
    constexpr uint64_t kPart = 4096;
    const bool bConverts = dwUnit != kFFTUnitVrms;
    for (uint64_t qwFirst = 0; qwFirst < qwCount; qwFirst += kPart)
    {
        const uint64_t n = std::min(kPart, qwCount - qwFirst);
        double* pd = pdValues + qwFirst;
        if (bConverts)
            vConvertBins(qwFirst, n, pd, pd, dwUnit, dSampleRate, dFullScale, qwTransformLength, dCarrier);
        double dMin = 0.0, dMax = 0.0;
        if (s_bAvx2 && bFiniteRangeAvx2(pd, n, &dMin, &dMax))
        {
            // Nothing to replace: the part's extremes, and the positions the
            // loop below would take (the first smallest, the last largest).
            if (qwFirst == 0)
                o.vTake(0, pd[0]);
            if (dMin < o.dMin)
                o.dMin = *std::find(pd, pd + n, dMin);
            if (dMax >= o.dMax)
            {
                uint64_t i = n;
                while (pd[--i] != dMax)
                    ;
                o.dMax = pd[i];
                o.llPeak = int64_t(qwFirst + i);
            }
            continue;
        }
        for (uint64_t i = 0; i < n; ++i)
        {
            if (!std::isfinite(pd[i]))
            {
                pd[i] = dNoValue;
                o.bReplaced = true;
            }
            o.vTake(int64_t(qwFirst + i), pd[i]);
        }
    }
    return o;
}

void vBitReverseOrder(std::vector<double>& vdRe, double* pdIm)
{
    const size_t N = vdRe.size();
    if (N <= 1)
        return;
    size_t j = 1;  // one-based partner
    for (size_t i = 1; i + 1 < N; ++i)
    {
        size_t m = N / 2;
        while (m < j && m > 0)
        {
            j -= m;
            m /= 2;
        }
        j += m;
        if (i + 1 < j)
        {
            std::swap(vdRe[i], vdRe[j - 1]);
            std::swap(pdIm[i], pdIm[j - 1]);
        }
    }
}

void vFFTRadix2(std::vector<double>& vdRe, double* pdIm)
{
    const size_t N = vdRe.size();
    if (N == 0)
        return;
    vBitReverseOrder(vdRe, pdIm);
    size_t nStages = 1;
    if (N >= 4)
    {
        nStages = 0;
        for (size_t n = N; n > 1; n >>= 1)
            ++nStages;
    }
    double dCos = -1.0;
    double dSin = 1.2246467991473532e-16;
    for (size_t s = 1; s <= nStages; ++s)
    {
        const size_t B = size_t(1) << s;
        double wr = 1.0;
        double wi = 0.0;
        for (size_t j = 0; j < B / 2; ++j)
        {
            if (B <= N)
                for (size_t g = j; g < N; g += B)
                {
                    const size_t b = g + B / 2;
                    const double tr = vdRe[b] * wr + pdIm[b] * wi;
                    const double ti = pdIm[b] * wr - vdRe[b] * wi;
                    vdRe[b] = vdRe[g] - tr;
                    pdIm[b] = pdIm[g] - ti;
                    vdRe[g] += tr;
                    pdIm[g] += ti;
                }
            const double wrNext = dCos * wr + dSin * wi;
            wi = dCos * wi - dSin * wr;
            wr = wrNext;
        }
        const double dTheta = 2.0 * kPi / double(size_t(1) << (s + 1));
        dCos = std::cos(dTheta);
        dSin = std::sin(dTheta);
    }
    for (size_t i = 0; i < N; ++i)
    {
        vdRe[i] /= double(N);
        pdIm[i] /= double(N);
    }
}
