// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_fircoefficients.h"

#include <algorithm>
#include <cmath>

#include "settings/qvx_commoncalc.h"

namespace {
constexpr double kPi = 3.141592653589793;
// The amplitude the cut-off search aims at (-3 dB) and how close it must get.
constexpr double kTarget = 0.7071067811865476;
constexpr double kTolerance = 0.1;
constexpr int32_t kMaxDepth = 100;

enum class SearchKind
{
    LowPass,
    HighPass
};

// What the levels of one search run share: the stop flag, the best
// deviation from the target so far and on which side of it the first
// candidate lay.
struct SearchState
{
    bool bStop = false;
    double dBest = 0.0;
    bool bAbove = false;
};

void vApplyWindow(std::vector<double>& rvd, int32_t lWindow)
{
    QVX_CommonCalc::vWindow(rvd.data(), rvd.data() + rvd.size(), lWindow);
}

// The candidate for the trial cut-off into rvdOut; false when it cannot be
// used (odd order of a high pass, an asymmetric or zero-gain high pass, a
// kernel that cannot be normalised). Sets the stop flag where the search
// must end.
bool bCandidate(SearchKind eKind, int32_t lOrder, int32_t lWindow, double dTrial, std::vector<double>& rvdOut,
                SearchState& roState)
{
    if (eKind == SearchKind::LowPass) {
        if (QVX_FIRCoefficients::bLowPassKernel(lOrder, lWindow, dTrial, rvdOut))
            return true;
        roState.bStop = true;
        return false;
    }
    // Spectral inversion of the low pass: needs a centre tap.
    if (lOrder % 2 != 0)
        return false;
    std::vector<double> vdLow;
    if (!QVX_FIRCoefficients::bLowPassKernel(lOrder, lWindow, dTrial, vdLow)) {
        roState.bStop = true;
        return false;
    }
    rvdOut.assign(size_t(lOrder) + 1, 0.0);
    rvdOut[size_t(lOrder) / 2] = 1.0;
    for (size_t n = 0; n < rvdOut.size(); ++n)
        rvdOut[n] -= vdLow[n];
    vApplyWindow(rvdOut, lWindow);
    // A window with unequal ends breaks the linear phase.
    if (rvdOut.front() != rvdOut.back()) {
        roState.bStop = true;
        return false;
    }
    double dAlternating = 0.0;
    for (size_t n = 0; n < rvdOut.size(); ++n)
        dAlternating += n % 2 ? -rvdOut[n] : rvdOut[n];
    if (dAlternating == 0.0) {
        roState.bStop = true;
        return false;
    }
    for (double& rd : rvdOut)
        rd /= dAlternating;
    return true;
}

// One level of the cut-off search: designs the trial cut-off dTrial and
// moves it until the amplitude at the target cut-off is close to -3 dB.
bool bSearch(SearchKind eKind, int32_t lOrder, int32_t lWindow, double dTrial, double dTarget, int32_t lDepth,
             std::vector<double>& rvdOut, SearchState& roState)
{
    if (dTrial == dTarget)
        roState.bStop = false;
    if ((dTrial != dTarget && dTrial < 0.0) || lDepth > kMaxDepth) {
        roState.bStop = true;
        return false;
    }
    if (!bCandidate(eKind, lOrder, lWindow, dTrial, rvdOut, roState))
        return false;
    const double dError = std::fabs(QVX_FIRCoefficients::dAmplitude(rvdOut, dTarget)) - kTarget;
    const double dDeviation = std::fabs(dError);
    if (dDeviation <= kTolerance)
        return !roState.bStop;

    // Where the candidate crosses -3 dB, scanning up from the target.
    double dCrossing = 0.0;
    for (double dF = 1.1 * dTarget; dF < 0.5; dF += 0.1 * dTarget) {
        const double dA = std::fabs(QVX_FIRCoefficients::dAmplitude(rvdOut, dF));
        if (eKind == SearchKind::LowPass ? dA < kTarget : dA > kTarget) {
            dCrossing = dF;
            break;
        }
    }

    const bool bAbove = dError > 0.0;
    if (dTrial == dTarget) {
        roState.bAbove = bAbove;
        roState.dBest = dDeviation;
    } else if (dDeviation >= roState.dBest || bAbove != roState.bAbove) {
        return false;
    } else {
        roState.dBest = dDeviation;
    }

    // Too much gain at the target: a low pass moves its cut-off down, a high
    // pass up; too little the other way.
    const double dDelta = dCrossing - dTrial;
    const bool bDown = eKind == SearchKind::LowPass ? roState.bAbove : !roState.bAbove;
    double dNext = bDown ? dTrial - dDelta : dTrial + dDelta;
    for (;;) {
        if (bSearch(eKind, lOrder, lWindow, dNext, dTarget, lDepth + 1, rvdOut, roState))
            return !roState.bStop;
        if (roState.bStop)
            return false;
        // Overshot: try half the step.
        dNext = dTrial + (dNext - dTrial) * 0.5;
        if (dNext == dTrial)
            roState.bStop = true;
    }
}

// The amplitude at the target cut-off of the candidate for dTrial; NaN when
// there is no candidate.
double dAmplitudeAtTarget(SearchKind eKind, int32_t lOrder, int32_t lWindow, double dTrial, double dTarget,
                          std::vector<double>& rvdOut)
{
    SearchState oState;
    if (!bCandidate(eKind, lOrder, lWindow, dTrial, rvdOut, oState))
        return std::nan("");
    return std::fabs(QVX_FIRCoefficients::dAmplitude(rvdOut, dTarget));
}

// The stepping search moves its trial by the distance to the first -3 dB
// crossing on a grid of a tenth of the cut-off; where that crossing lies on
// the grid's first point the step is nothing and the search stops short of
// a design that exists (order 63, Hamming, 1500 Hz at 48 kHz). Then the
// trial is bisected between the narrowest and the widest filter of the
// order, whose amplitudes at the cut-off lie on both sides of -3 dB
// whenever some filter of the order meets it; that design hits -3 dB at the
// cut-off. Where they do not, rdLow and rdHigh tell the amplitudes that the
// order reaches there.
enum class Bisection
{
    Found,
    NotReached,
    NoCandidate  // a trial had no candidate (a high pass that lost its symmetry)
};

Bisection eBisect(SearchKind eKind, int32_t lOrder, int32_t lWindow, double dTarget, std::vector<double>& rvdOut,
                  double& rdLow, double& rdHigh)
{
    // The narrowest and the widest trial a kernel can be built for.
    double dNarrow = dTarget * 1e-6;
    double dWide = 0.5;
    std::vector<double> vd;
    const double dAtNarrow = dAmplitudeAtTarget(eKind, lOrder, lWindow, dNarrow, dTarget, vd);
    const double dAtWide = dAmplitudeAtTarget(eKind, lOrder, lWindow, dWide, dTarget, vd);
    if (std::isnan(dAtNarrow) || std::isnan(dAtWide))
        return Bisection::NoCandidate;
    rdLow = std::min(dAtNarrow, dAtWide);
    rdHigh = std::max(dAtNarrow, dAtWide);
    if ((dAtNarrow - kTarget) * (dAtWide - kTarget) > 0.0)
        return Bisection::NotReached;
    const bool bNarrowBelow = dAtNarrow < kTarget;
    double dBest = std::nan("");
    for (int i = 0; i < 200 && dWide - dNarrow > 1e-15; ++i) {
        const double dMid = 0.5 * (dNarrow + dWide);
        const double dAt = dAmplitudeAtTarget(eKind, lOrder, lWindow, dMid, dTarget, vd);
        if (std::isnan(dAt))
            return Bisection::NoCandidate;
        if (std::isnan(dBest) || std::fabs(dAt - kTarget) < std::fabs(dBest - kTarget)) {
            dBest = dAt;
            rvdOut = vd;
        }
        if (std::fabs(dAt - kTarget) < 1e-12)
            break;
        if ((dAt < kTarget) == bNarrowBelow)
            dNarrow = dMid;
        else
            dWide = dMid;
    }
    return !std::isnan(dBest) && std::fabs(dBest - kTarget) <= kTolerance ? Bisection::Found : Bisection::NotReached;
}

bool bRunSearch(SearchKind eKind, int32_t lOrder, int32_t lWindow, double dRatio, std::vector<double>& rvdOut,
                QVX_FIRCoefficients::DesignFailure& reFailure, double& rdLow, double& rdHigh)
{
    reFailure = QVX_FIRCoefficients::kFailNone;
    // A cut-off of 0 or below (or no number) has no crossing to scan for.
    if (lOrder < 0 || !(dRatio > 0.0) || !std::isfinite(dRatio)) {
        reFailure = QVX_FIRCoefficients::kFailCutOff;
        return false;
    }
    if (eKind == SearchKind::HighPass && lOrder % 2 != 0) {
        reFailure = QVX_FIRCoefficients::kFailOddOrder;
        return false;
    }
    SearchState oState;
    if (bSearch(eKind, lOrder, lWindow, dRatio, dRatio, 0, rvdOut, oState))
        return true;
    std::vector<double> vdLast = rvdOut;
    const Bisection eFound = eBisect(eKind, lOrder, lWindow, dRatio, rvdOut, rdLow, rdHigh);
    if (eFound == Bisection::Found)
        return true;
    // A failure keeps the last candidate of the search.
    rvdOut.swap(vdLast);
    if (eFound == Bisection::NoCandidate) {
        // Only a high pass loses its candidates: the window's ends differ
        // (a low-pass kernel that sums to 0 has a cut-off of 0).
        reFailure = eKind == SearchKind::HighPass ? QVX_FIRCoefficients::kFailWindowEnds
                                                  : QVX_FIRCoefficients::kFailCutOff;
        return false;
    }
    reFailure = QVX_FIRCoefficients::kFailOutOfReach;
    return false;
}
}  // namespace

QVX_FIRCoefficients::QVX_FIRCoefficients() : m_pvdActive(&m_vdInUse) {}

QVX_FIRCoefficients::QVX_FIRCoefficients(const QVX_FIRCoefficients& roOther)
    : m_bValid(roOther.m_bValid),
      m_vdInUse(roOther.m_vdInUse),
      m_vdDesigned(roOther.m_vdDesigned),
      m_vdCorrected(roOther.m_vdCorrected),
      m_pvdActive(*roOther.m_pvdActive == roOther.m_vdInUse ? &m_vdInUse : &m_vdCorrected)
{
}

QVX_FIRCoefficients& QVX_FIRCoefficients::operator=(const QVX_FIRCoefficients& roOther)
{
    if (this != &roOther) {
        m_bValid = roOther.m_bValid;
        m_vdInUse = roOther.m_vdInUse;
        m_vdDesigned = roOther.m_vdDesigned;
        m_vdCorrected = roOther.m_vdCorrected;
    }
    return *this;
}

double QVX_FIRCoefficients::dGetSum() const
{
    double dSum = 0.0;
    for (double d : m_vdInUse)
        dSum += d;
    return dSum;
}

void QVX_FIRCoefficients::vDivideBy(double dDivisor)
{
    m_vdCorrected = m_vdInUse;
    for (double& rd : m_vdCorrected)
        rd /= dDivisor;
    *m_pvdActive = m_vdCorrected;
}

void QVX_FIRCoefficients::vSetCount(uint32_t dwCount)
{
    m_vdInUse.resize(dwCount, 0.0);
    m_vdDesigned.resize(dwCount, 0.0);
}

void QVX_FIRCoefficients::vSetCoefficient(uint32_t i, double dValue)
{
    if (i < m_vdInUse.size())
        m_vdInUse[i] = dValue;
    if (i < m_vdDesigned.size())
        m_vdDesigned[i] = dValue;
}

bool QVX_FIRCoefficients::bLowPassKernel(int32_t lOrder, int32_t lWindow, double dRatio, std::vector<double>& rvdOut)
{
    rvdOut.clear();
    if (lOrder < 0)
        return false;
    rvdOut.reserve(size_t(lOrder) + 1);
    for (int32_t j = 0; j <= lOrder; ++j) {
        const int64_t k = 2 * int64_t(j) - lOrder;
        if (k == 0) {
            rvdOut.push_back(1.0);
            continue;
        }
        // sin(m pi) is exactly 0 for even m only as the library computes it.
        const double m = double(k) * dRatio;
        if (m == 2.0 * std::trunc(m / 2.0)) {
            rvdOut.push_back(0.0);
            continue;
        }
        const double d = double(k) * kPi * dRatio;
        rvdOut.push_back(std::sin(d) / d);
    }
    vApplyWindow(rvdOut, lWindow);
    double dSum = 0.0;
    for (double d : rvdOut)
        dSum += d;
    // An odd order at a cut-off of 0 sums to 0: no unit gain can be had.
    if (dSum == 0.0 || !std::isfinite(dSum))
        return false;
    for (double& rd : rvdOut)
        rd /= dSum;
    return true;
}

double QVX_FIRCoefficients::dAmplitude(const std::vector<double>& vdTaps, double dRatio)
{
    const int64_t llOrder = int64_t(vdTaps.size()) - 1;
    double dSum = 0.0;
    for (int64_t n = 0; n <= llOrder; ++n)
        dSum += vdTaps[size_t(n)] * std::cos(kPi * dRatio * double(llOrder - 2 * n));
    return dSum;
}

bool QVX_FIRCoefficients::bDesignLowPass(int32_t lOrder, int32_t lWindow, double dRatio)
{
    m_bValid = bRunSearch(SearchKind::LowPass, lOrder, lWindow, dRatio, m_vdDesigned, m_eFailure, m_dReachLow,
                          m_dReachHigh);
    return m_bValid;
}

bool QVX_FIRCoefficients::bDesignHighPass(int32_t lOrder, int32_t lWindow, double dRatio)
{
    m_bValid = bRunSearch(SearchKind::HighPass, lOrder, lWindow, dRatio, m_vdDesigned, m_eFailure, m_dReachLow,
                          m_dReachHigh);
    return m_bValid;
}

bool QVX_FIRCoefficients::bDesignBandPass(int32_t lOrder, int32_t lWindow, double dRatioLow, double dRatioHigh)
{
    std::vector<double> vdLow;
    std::vector<double> vdHigh;
    if (!bLowPassKernel(lOrder, lWindow, dRatioLow, vdLow) || !bLowPassKernel(lOrder, lWindow, dRatioHigh, vdHigh)) {
        m_bValid = false;
        m_eFailure = kFailCutOff;
        return false;
    }
    m_eFailure = kFailNone;
    m_vdDesigned.resize(vdHigh.size());
    for (size_t n = 0; n < vdHigh.size(); ++n)
        m_vdDesigned[n] = vdHigh[n] - vdLow[n];
    vApplyWindow(m_vdDesigned, lWindow);
    // Its own signed amplitude at the centre: a band given upside down
    // (low above high) comes out with the right sign.
    const double dGain = dAmplitude(m_vdDesigned, dRatioLow + (dRatioHigh - dRatioLow) * 0.5);
    for (double& rd : m_vdDesigned)
        rd *= dGain;
    m_bValid = true;
    return true;
}
