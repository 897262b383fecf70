// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The numeric building blocks of the FFT job: window functions with their
// amplitude and energy correction, a real forward transform normalised to
// RMS amplitudes (over FFTW3), magnitude and phase, the display units of a
// spectrum, and the small radix-2 complex transform the FIR filter dialog
// draws its response with.
//
// Free functions working only on the arrays they are given; every one may
// be called from any thread at the same time (the transform makes its FFTW
// plans under one process-wide lock and executes them without it).

// An allocator whose values start unset: the FFT job's buffer is filled
// whole by the read and its padding, and a zero fill first would be one
// more pass over all of it.
template <class T>
struct FFTNoInitAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        using other = FFTNoInitAllocator<U>;
    };
    FFTNoInitAllocator() = default;
    template <class U>
    FFTNoInitAllocator(const FFTNoInitAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
// The values of one spectrum (or of the job's buffer); resize leaves new
// values unset.
using FFTValues = std::vector<double, FFTNoInitAllocator<double>>;

// Window types ("FFTWindow"): 0 rectangle (copy), 1 triangle, 2 sine,
// 3 Hanning, 4 Hamming, 5 Blackman, 6 exact Blackman, 7 Blackman-Harris,
// 8 a 7-term cosine, 9 flat-top. w(n) runs over M = count - 1.
enum : int32_t
{
    kFFTWindowCount = 10
};

// dst[n] = src[n] * w(n) * k for n < count, k the amplitude factor for
// lCorrection 0 and the energy factor otherwise. src and dst may be the same
// array. Type 0 copies; a type outside 0..9 writes nothing.
void vApplyWindow(uint64_t qwCount, const double* pdSrc, double* pdDst, int32_t lWindowType, int32_t lCorrection);
// The window of a block of qwCount samples on a part of it read from the
// engine: pdDst[i] = (dOffset + raw[i] * dScale) * w(qwFirst + i) * k for
// i < qwLen, the same values vApplyWindow gives the volts of the whole
// block there (bit for bit). Type 0 and a type outside 0..9 store the
// volts. So the samples are windowed as they are read, in one pass.
void vWindowRawSamples(uint64_t qwCount, uint64_t qwFirst, uint64_t qwLen, const int16_t* pnRaw, double dOffset,
                       double dScale, double* pdDst, int32_t lWindowType, int32_t lCorrection);
void vWindowRawSamples(uint64_t qwCount, uint64_t qwFirst, uint64_t qwLen, const int32_t* plRaw, double dOffset,
                       double dScale, double* pdDst, int32_t lWindowType, int32_t lCorrection);
// The window value w(n) of a type for a block of qwCount samples (1 for a
// block of one sample or type 0, 0 for an unknown type) and the two
// correction factors (1 for type 0 and unknown types).
double dWindowValue(int32_t lWindowType, uint64_t n, uint64_t qwCount);
double dWindowAmplitudeFactor(int32_t lWindowType);
double dWindowEnergyFactor(int32_t lWindowType);

// Forward transform of qwCount real samples: pcOut[k] for k <= count/2 gets
// (sqrt(2)/count) * sum x[n] e^(-2 pi i k n / count), bin 0 once more
// divided by sqrt(2) (the block's mean), so a sine of amplitude A on bin k
// gives |X[k]| = A / sqrt(2), its RMS value. pcOut holds at least
// count/2 + 1 values; the rest is not written. lThreads is accepted for the
// callers' sake; the transform always runs on the calling thread. Throws
// std::length_error for a count beyond what one FFTW plan takes and
// std::bad_alloc when FFTW cannot make a plan.
void vCalcRealFFT(uint64_t qwCount, const double* pdIn, std::complex<double>* pcOut, int32_t lThreads);
// Magnitudes hypot(re, im) and phases atan2(im, re) (radians) of the
// count/2 + 1 bins of vCalcRealFFT; a null output is skipped. The scratch
// spectrum is allocated here and freed before return (std::bad_alloc or
// std::length_error when it cannot be).
void vCalcFFTMagnitudePhase(uint64_t qwCount, const double* pdIn, double* pdMagnitudes, double* pdPhases,
                            int32_t lThreads);
// The same magnitudes and phases without a scratch spectrum: pdBuffer holds
// the qwCount samples and room for 2 * (count/2 + 1) values; the transform
// runs in place and leaves the count/2 + 1 magnitudes at the start of the
// buffer (the rest of it is undefined). Phases go to pdPhases unless it is
// null. The FFT job's own path: less memory, and FFTW's in-place plan is
// the faster one for the job's lengths.
void vCalcFFTMagnitudesInPlace(uint64_t qwCount, double* pdBuffer, double* pdPhases, int32_t lThreads);
// The number of FFTW plans kept (one per length, placement and array
// alignment).
size_t nFFTPlanCacheSize();

// log10(x), or -308 for x == 0.
double dLog10Floor(double dX);

// Output units of vConvertFFTUnit ("FFTY", "PSDUnit").
enum : uint32_t
{
    kFFTUnitVrms = 0,
    kFFTUnitVpp = 1,
    kFFTUnitVpeak = 2,
    kFFTUnitDBV = 3,
    kFFTUnitDBc = 4,
    kFFTUnitVPerRootHz = 5,
    kFFTUnitDBmPerHz = 6,
    kFFTUnitDBm = 7,
    kFFTUnitDBVPerRootHz = 8,
    kFFTUnitDBFS = 9,
    kFFTUnitDBFSPerRootHz = 10,
    kFFTUnitDBFSPerHz = 11,
    kFFTUnitPhaseLog = 12,
    kFFTUnitCount = 13
};
// The carrier a dBc conversion refers to: the largest of src[1..count-1]
// (src[0] for a single value, 0 for none).
double dFFTCarrier(uint64_t qwCount, const double* pdSrc);
// Converts qwCount RMS magnitudes (volts, the unit of dFullScale) into the
// unit; src and dst may be the same array. The bin width is
// dSampleRate / qwTransformLength (the length of the transform the
// magnitudes come from, not twice their count). An unknown unit writes
// nothing. Only code 8 of a zero and a non-positive bin width reach the
// library's log10 and sqrt with values that set errno; no other code
// touches errno.
void vConvertFFTUnit(uint64_t qwCount, const double* pdSrc, double* pdDst, uint32_t dwUnit, double dSampleRate,
                     double dFullScale, uint64_t qwTransformLength);

// The smallest (first) and largest (last) value of a spectrum, the index
// of the largest, and whether a value had to be replaced.
struct FFTValueRange
{
    double dMin = 0.0;
    double dMax = 0.0;
    int64_t llPeak = 0;
    bool bReplaced = false;
    // Takes value d at index llIndex into the range, the indices in
    // ascending order from 0.
    void vTake(int64_t llIndex, double d)
    {
        if (llIndex == 0)
        {
            dMin = dMax = d;
            return;
        }
        if (d < dMin)
            dMin = d;
        if (d >= dMax)
        {
            dMax = d;
            llPeak = llIndex;
        }
    }
};
// vConvertFFTUnit in place, with dCarrier as the dBc carrier (dFFTCarrier
// of the values before the conversion), in the same pass the values that
// are no number (log of a zero without floor, a dBc without carrier)
// replaced by dNoValue, and their range. The values are those of
// vConvertFFTUnit, bit for bit.
FFTValueRange oConvertFFTValues(uint64_t qwCount, double* pdValues, uint32_t dwUnit, double dSampleRate,
                                double dFullScale, uint64_t qwTransformLength, double dCarrier, double dNoValue);

// In-place complex transform X[k] = (1/N) sum x[n] e^(+2 pi i k n / N) of
// the power-of-two length N = vdRe.size() (vdIm at least as long).
void vFFTRadix2(std::vector<double>& vdRe, double* pdIm);
// Swaps both arrays into bit-reversed order; nothing for N <= 1.
void vBitReverseOrder(std::vector<double>& vdRe, double* pdIm);
