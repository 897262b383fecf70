// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_interpolate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Beyond this many weights (huge factors) every window is weighted on the fly.
constexpr uint64_t kMaxTable = 1u << 22;

double dSinc(double x)
{
    // Zero has to be tested first: it is a whole number too and would otherwise return 0 below
    // instead of the kernel's peak of 1.
    if (x == 0.0)
        return 1.0;
    // Whole numbers other than 0 are exact zeros of the kernel.
    if (x == std::floor(x))
        return 0.0;
    return std::sin(kPi * x) / (kPi * x);
}

}  // namespace

// Turns a channel index into a block and an offset: with qwFirst 1000 and blocks of 256, k = 1600
// is 600 samples in, so block 2, offset 88. Indices outside the held blocks read as 0. qwLength is
// not checked here, so callers clip to it.
double QVXEInterpSource::dAt(uint64_t k) const
{
    if (k < qwFirst || dwBlockLen == 0)
        return 0.0;
    uint64_t qwRel = k - qwFirst;
    uint64_t qwBlock = qwRel / dwBlockLen;
    if (qwBlock >= oArrays.size() || !oArrays[qwBlock])
        return 0.0;
    uint64_t qwIdx = qwRel % dwBlockLen;
    switch (lSampleType) {
    case 1: return static_cast<const double*>(oArrays[qwBlock])[qwIdx];
    case 2: return static_cast<const int32_t*>(oArrays[qwBlock])[qwIdx];
    default: return static_cast<const int16_t*>(oArrays[qwBlock])[qwIdx];
    }
}

QVXEInterpolator::QVXEInterpolator(uint32_t dwFactor, uint32_t dwWidth, uint32_t dwResolutionFactor,
                                   bool bExpandBorders)
    : m_dwF(dwFactor ? dwFactor : 1),
      m_dwW(dwWidth ? dwWidth : 1),
      m_dR(dwResolutionFactor),
      m_bExpand(bExpandBorders)
{
    const uint64_t qwTaps = 2 * uint64_t(m_dwW) + 1;
    // The table stays empty here, which dValue takes as the sign to use dDirect for every window.
    if (uint64_t(m_dwF) * qwTaps > kMaxTable)
        return;
    m_oTable.resize(m_dwF * qwTaps);
    for (uint32_t p = 0; p < m_dwF; ++p) {
        for (uint64_t t = 0; t < qwTaps; ++t) {
            // One tap more than the 2W a window uses, because dValue starts at tap 0 for segments
            // and at tap 1 otherwise. For F = 4, W = 2, p = 1, x runs from 2.25 down to -1.75.
            double x = static_cast<double>(p) / m_dwF + static_cast<double>(m_dwW) -
                       static_cast<double>(t);
            m_oTable[p * qwTaps + t] = dSinc(x) * dSinc(x / m_dwW);
        }
    }
}

double QVXEInterpolator::dDirect(const QVXEInterpSource& roSource, double d, int64_t llLo,
                                 int64_t llHi) const
{
    const int64_t llLen = llHi - llLo;
    // The window narrows with the samples left: 5 remaining samples give h = 2 whatever W is. A
    // full window of 2W gives h = W and so the table's weights. A single sample is returned
    // unweighted, which also avoids dividing by h = 0.
    const int64_t h = llLen / 2;
    if (h == 0)
        return llLen == 1 ? roSource.dAt(static_cast<uint64_t>(llLo)) : 0.0;
    double dSum = 0.0;
    for (int64_t k = llLo; k < llHi; ++k) {
        double x = d - static_cast<double>(k);
        dSum += roSource.dAt(static_cast<uint64_t>(k)) * dSinc(x) * dSinc(x / static_cast<double>(h));
    }
    return dSum;
}

double QVXEInterpolator::dValue(const QVXEInterpSource& roSource, uint64_t i,
                                uint64_t qwSegment) const
{
    const int64_t W = m_dwW;
    const int64_t llLen = static_cast<int64_t>(roSource.qwLength);
    // Output i lies at source position d = i / F: with F = 4, i = 10 gives base 2, phase 2 and d =
    // 2.5.
    const uint64_t qwBase = i / m_dwF;
    const uint32_t p = static_cast<uint32_t>(i % m_dwF);
    const double d = static_cast<double>(qwBase) + static_cast<double>(p) / m_dwF;
    const uint64_t qwTaps = 2 * uint64_t(m_dwW) + 1;

    int64_t llLo, llHi, llTableShift;
    if (qwSegment) {
        const int64_t m = static_cast<int64_t>(qwBase);
        // Start of the segment holding m, so no window mixes samples of two segments: with
        // segments of 100, m = 250 gives s = 200 and a window kept within 200 to 299.
        const int64_t s = static_cast<int64_t>(qwSegment) * (m / static_cast<int64_t>(qwSegment));
        llLo = std::max(s, m - W);
        llHi = std::min<int64_t>(s + static_cast<int64_t>(qwSegment), m + W);
        llHi = std::min(llHi, llLen);
        llLo = std::max<int64_t>(llLo, 0);
        llTableShift = 0;  // taps start at m - W
        if (p == 0)
            return m < llLen ? roSource.dAt(static_cast<uint64_t>(m)) : 0.0;
        if (llLo == m - W && llHi == m + W && !m_oTable.empty()) {
            const double* pdW = &m_oTable[p * qwTaps];
            double dSum = 0.0;
            for (int64_t t = 0; t < 2 * W; ++t)
                dSum += roSource.dAt(static_cast<uint64_t>(llLo + t)) * pdW[t + llTableShift];
            return dSum;
        }
        return dDirect(roSource, d, llLo, llHi);
    }

    // One past the base, so that W samples lie on each side of d: for d = 2.5 and W = 2 the window
    // is samples 1 to 4.
    const int64_t m = static_cast<int64_t>(qwBase) + 1;
    llLo = std::max<int64_t>(m - W, 0);
    llHi = std::min<int64_t>(m + W, llLen);
    double dSum;
    if (p == 0) {
        // On a source sample the kernel is 1 there and 0 at every other one.
        dSum = static_cast<int64_t>(qwBase) < llLen ? roSource.dAt(qwBase) : 0.0;
    } else if (llLo == m - W && llHi == m + W && !m_oTable.empty()) {
        // x = d - k = p / F + W - 1 - t: one tap further into the table.
        const double* pdW = &m_oTable[p * qwTaps + 1];
        dSum = 0.0;
        for (int64_t t = 0; t < 2 * W; ++t)
            dSum += roSource.dAt(static_cast<uint64_t>(llLo + t)) * pdW[t];
    } else {
        dSum = dDirect(roSource, d, llLo, llHi);
    }
    // Segments have returned above, so borders are expanded only for an unsegmented channel.
    if (m_bExpand && llLen > 0 && p != 0) {
        // Copies of the first and last sample stand in for the samples the
        // window would need beyond the signal.
        for (int64_t q = 1; q <= W - m; ++q)
            dSum += dSinc(-static_cast<double>(q) - d) * roSource.dAt(0);
        // Both border samples come through dAt, so they count as 0 unless the source's arrays
        // cover them.
        const double dLast = roSource.dAt(static_cast<uint64_t>(llLen - 1));
        // One copy per missing position: llLen = 10, m = 8, W = 4 gives two, at 10 and 11.
        for (int64_t q = 0; q < W + m - llLen; ++q)
            dSum += dSinc(static_cast<double>(llLen + q) - d) * dLast;
    }
    return dSum;
}

uint32_t QVXEInterpolator::dwRun(const QVXEInterpSource& roSource, uint64_t qwFrom, uint64_t qwTo,
                                 uint64_t qwSegment, int32_t* plOut, double* pdOut,
                                 uint32_t dwMax) const
{
    uint32_t dwOut = 0;
    const uint64_t qwSegOut = qwSegment * m_dwF;
    // With segments of 100 and F = 4, positions 0 to 396 of each 400 are kept; 397 to 399 lie past
    // the segment's last sample.
    const uint64_t qwKeep = qwSegment ? qwSegment * m_dwF - (m_dwF - 1) : 0;
    for (uint64_t i = qwFrom; i < qwTo && dwOut < dwMax; ++i) {
        // Testing qwSegment first also avoids a modulo by zero, as qwSegOut is 0 without segments.
        if (qwSegment && i % qwSegOut >= qwKeep)
            continue;
        double dValueScaled = m_dR * dValue(roSource, i, qwSegment);
        if (pdOut) {
            pdOut[dwOut++] = dValueScaled;
        } else {
            // Halves round away from zero. The limits apply before the cast, because converting an
            // out-of-range double to int32_t is undefined.
            double dRounded = std::round(dValueScaled);
            if (dRounded > std::numeric_limits<int32_t>::max())
                dRounded = std::numeric_limits<int32_t>::max();
            if (dRounded < std::numeric_limits<int32_t>::min())
                dRounded = std::numeric_limits<int32_t>::min();
            plOut[dwOut++] = static_cast<int32_t>(dRounded);
        }
    }
    return dwOut;
}
