// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// Filter type codes of the FIR job and its dialog. Band stop is known to the
// job only: the dialog designs nothing for it.
enum FIR_TYPE : int32_t
{
    FIR_LOWPASS = 0,
    FIR_HIGHPASS = 1,
    FIR_BANDPASS = 2,
    FIR_BANDSTOP = 3,
    FIR_USERDEFINED = 4
};

// The coefficient set of one FIR filter job: the set in use (the one the job
// filters with, counts and stores), the designed set (the last design or the
// coefficient editor's values; it becomes the set in use through
// vApplyDesign) and the DC-corrected copy of the set in use. The job owns
// the record; its dialogs hold a plain pointer for their lifetime. No lock:
// the designs run on the GUI thread under the job's lock, the job reads it
// on its thread under the same lock.
//
// The design is a linear-phase windowed sinc of order N (N + 1 taps) with
// the cut-off as a ratio of frequency to sample rate (0 < ratio < 0.5); low
// and high pass search a design cut-off whose amplitude at the requested one
// is within 0.1 of 1/sqrt(2) (the -3 dB point).
class QVX_FIRCoefficients
{
public:
    QVX_FIRCoefficients();
    // Copies the flag and the three sets. The copy reads its set in use when
    // the source read one equal to its own set in use, else its corrected
    // set.
    QVX_FIRCoefficients(const QVX_FIRCoefficients& roOther);
    // Copies the flag and the three sets; the target keeps which set it reads.
    QVX_FIRCoefficients& operator=(const QVX_FIRCoefficients& roOther);

    uint32_t dwGetCount() const { return uint32_t(m_vdInUse.size()); }
    // Coefficient i of the set the filter reads (no range check: i stays
    // below dwGetCount).
    double* pdGetCoefficient(uint32_t i) { return &(*m_pvdActive)[i]; }
    const double* pdGetCoefficient(uint32_t i) const { return &(*m_pvdActive)[i]; }
    // Sum of the set in use (0 when empty).
    double dGetSum() const;
    // The corrected set becomes the set in use divided by dDivisor, and the
    // set the filter reads receives a copy of it.
    void vDivideBy(double dDivisor);
    // Resizes the set in use and the designed set; new values are 0.
    void vSetCount(uint32_t dwCount);
    // Writes the value at index i of the set in use and of the designed set
    // (ignored where i is beyond a set).
    void vSetCoefficient(uint32_t i, double dValue);
    // The designed set becomes the set in use.
    void vApplyDesign() { m_vdInUse = m_vdDesigned; }

    // The designs write the designed set and return (and keep) whether they
    // succeeded; a failure leaves the last candidate in the designed set and
    // the set in use untouched. lWindow is a window of QVX_CommonCalc::vWindow.
    bool bDesignLowPass(int32_t lOrder, int32_t lWindow, double dRatio);
    // Needs an even order; unit gain at half the sample rate.
    bool bDesignHighPass(int32_t lOrder, int32_t lWindow, double dRatio);
    // The windowed difference of the two low-pass kernels, multiplied by its
    // own amplitude at the band's centre.
    bool bDesignBandPass(int32_t lOrder, int32_t lWindow, double dRatioLow, double dRatioHigh);

    // Why the last low- or high-pass design failed.
    enum DesignFailure : int32_t
    {
        kFailNone = 0,
        kFailCutOff,       // the cut-off is not between 0 and half the rate
        kFailOddOrder,     // a high pass needs a centre tap
        kFailWindowEnds,   // the window's two ends differ: no high pass keeps its linear phase
        kFailOutOfReach    // no filter of the order has its -3 dB point at the cut-off
    };
    DesignFailure eGetFailure() const { return m_eFailure; }
    // For kFailOutOfReach: the amplitudes at the cut-off (linear) between
    // which the filters of the order lie, from the narrowest to the widest.
    double dGetReachLow() const { return m_dReachLow; }
    double dGetReachHigh() const { return m_dReachHigh; }

    bool bIsValid() const { return m_bValid; }
    const std::vector<double>& vdGetInUse() const { return m_vdInUse; }
    const std::vector<double>& vdGetDesigned() const { return m_vdDesigned; }
    const std::vector<double>& vdGetCorrected() const { return m_vdCorrected; }
    const std::vector<double>& vdGetActive() const { return *m_pvdActive; }
    // The coefficient editor rewrites the designed set directly.
    std::vector<double>& rvdDesigned() { return m_vdDesigned; }

    // The windowed low-pass kernel of lOrder + 1 values at the ratio,
    // normalised to unit gain at 0 Hz; false (values left unnormalised) when
    // the windowed values sum to exactly 0.
    static bool bLowPassKernel(int32_t lOrder, int32_t lWindow, double dRatio, std::vector<double>& rvdOut);
    // Zero-phase amplitude sum h[n] cos(pi f (N - 2n)) at the ratio f.
    static double dAmplitude(const std::vector<double>& vdTaps, double dRatio);

private:
    bool m_bValid = false;
    std::vector<double> m_vdInUse;
    std::vector<double> m_vdDesigned;
    std::vector<double> m_vdCorrected;
    // Points to m_vdInUse or m_vdCorrected of this record.
    std::vector<double>* m_pvdActive = nullptr;
    DesignFailure m_eFailure = kFailNone;
    double m_dReachLow = 0.0;
    double m_dReachHigh = 0.0;
};
