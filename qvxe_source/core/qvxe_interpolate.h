// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEInterpolator: resamples one channel by an integer factor F with a
// windowed sinc kernel of half width W, scaled by R. The kernel weights of
// every fractional phase are computed once per read and shared by the
// channel workers; only windows cut by the signal's ends or by segment
// borders are weighted on the fly. Immutable after construction, so any
// number of threads may run it at once.
#pragma once

#include <cstdint>
#include <vector>

// Samples of one source channel: consecutive arrays of dwBlockLen samples
// each, the first starting at qwFirst; a null array reads as zeros.
struct QVXEInterpSource {
    std::vector<const void*> oArrays;
    uint64_t qwFirst = 0;
    uint32_t dwBlockLen = 0;
    int32_t lSampleType = 0;  // 0 int16_t, 1 double, 2 int32_t
    uint64_t qwLength = 0;    // samples of the channel
    double dAt(uint64_t k) const;
};

class QVXEInterpolator {
public:
    // F >= 1, W >= 1 (values below are raised to 1).
    QVXEInterpolator(uint32_t dwFactor, uint32_t dwWidth, uint32_t dwResolutionFactor,
                     bool bExpandBorders);

    // Output indices i from qwFrom to qwTo - 1 (interpolated positions);
    // qwSegment > 0 treats the channel as segments of that many samples,
    // whose interpolated tails (F - 1 per segment) are dropped. Writes at
    // most dwMax outputs and returns how many it wrote. Integer outputs
    // are rounded and limited to the 32-bit range.
    uint32_t dwRun(const QVXEInterpSource& roSource, uint64_t qwFrom, uint64_t qwTo,
                   uint64_t qwSegment, int32_t* plOut, double* pdOut, uint32_t dwMax) const;

    uint32_t dwGetFactor() const { return m_dwF; }

private:
    double dValue(const QVXEInterpSource& roSource, uint64_t i, uint64_t qwSegment) const;
    double dDirect(const QVXEInterpSource& roSource, double d, int64_t llLo, int64_t llHi) const;

    uint32_t m_dwF;
    uint32_t m_dwW;
    double m_dR;
    bool m_bExpand;
    // m_oTable[p * (2W + 1) + t] = sinc(x) * sinc(x / W), x = p / F + W - t.
    std::vector<double> m_oTable;
};
