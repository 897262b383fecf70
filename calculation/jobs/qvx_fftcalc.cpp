// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_fftcalc.h"

#include <fftw3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <tuple>

namespace {
constexpr double kPi = 3.14159265358979323846;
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
std::map<PlanKey, fftw_plan> s_mapPlans;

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

void vApplyWindow(uint64_t qwCount, const double* pdSrc, double* pdDst, int32_t lWindowType, int32_t lCorrection)
{
    if (lWindowType < 0 || lWindowType >= kFFTWindowCount)
        return;
    if (lWindowType == 0 || qwCount < 2)
    {
        // A single sample has no shape to weigh it by.
        if (pdSrc != pdDst)
            std::copy(pdSrc, pdSrc + qwCount, pdDst);
        return;
    }
    const double dFactor =
        lCorrection == 0 ? dWindowAmplitudeFactor(lWindowType) : dWindowEnergyFactor(lWindowType);
    for (uint64_t n = 0; n < qwCount; ++n)
        pdDst[n] = pdSrc[n] * dWindowValue(lWindowType, n, qwCount) * dFactor;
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
    std::vector<std::complex<double>> vcSpectrum(static_cast<size_t>(qwBins));
    vCalcRealFFT(qwCount, pdIn, vcSpectrum.data(), lThreads);
    for (uint64_t k = 0; k < qwBins; ++k)
    {
        const std::complex<double>& c = vcSpectrum[size_t(k)];
        if (pdMagnitudes)
            pdMagnitudes[k] = std::hypot(c.real(), c.imag());
        if (pdPhases)
            pdPhases[k] = std::atan2(c.imag(), c.real());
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

void vConvertFFTUnit(uint64_t qwCount, const double* pdSrc, double* pdDst, uint32_t dwUnit, double dSampleRate,
                     double dFullScale, uint64_t qwTransformLength)
{
    if (dwUnit >= kFFTUnitCount)
        return;
    const double dBinWidth = dSampleRate / double(qwTransformLength);
    const double dRootBin = std::sqrt(dBinWidth);
    const double dFsRms = dFullScale / kSqrt2;
    const double dCarrier = dwUnit == kFFTUnitDBc ? dFFTCarrier(qwCount, pdSrc) : 0.0;
    for (uint64_t i = 0; i < qwCount; ++i)
    {
        const double x = pdSrc[i];
        double y = x;
        switch (dwUnit)
        {
        case kFFTUnitVpp:
            y = kSqrt2 * x + kSqrt2 * x;
            break;
        case kFFTUnitVpeak:
            y = kSqrt2 * x;
            break;
        case kFFTUnitDBV:
            y = 20.0 * dLog10Floor(x);
            break;
        case kFFTUnitDBc:
            y = 20.0 * dLog10Floor(x / dCarrier);
            break;
        case kFFTUnitVPerRootHz:
            y = x / dRootBin;
            break;
        case kFFTUnitDBmPerHz:
            y = 10.0 * dLog10Floor(x * x / 50.0 * 1000.0 / dBinWidth);
            break;
        case kFFTUnitDBm:
            y = 10.0 * dLog10Floor(x * x / 50.0 * 1000.0);
            break;
        case kFFTUnitDBVPerRootHz:
            y = 20.0 * std::log10(x / dRootBin);
            break;
        case kFFTUnitDBFS:
            y = 20.0 * dLog10Floor(x / (i == 0 ? dFullScale : dFsRms));
            break;
        case kFFTUnitDBFSPerRootHz:
            y = 20.0 * dLog10Floor(x / dFsRms / dRootBin);
            break;
        case kFFTUnitDBFSPerHz:
        {
            const double dRel = x / dFsRms;
            y = 10.0 * dLog10Floor(dRel * dRel / dBinWidth);
            break;
        }
        case kFFTUnitPhaseLog:
            y = 10.0 * dLog10Floor(x / kPi / kSqrt2);
            break;
        default:
            break;
        }
        pdDst[i] = y;
    }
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
