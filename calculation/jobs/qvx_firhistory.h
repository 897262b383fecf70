// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The direct-form filter of one source across blocks: the last N - 1
// inputs are kept in a linear buffer in front of the block's, so every
// output is one contiguous dot product, and several outputs are summed
// side by side (each still in coefficient order, so the result does not
// depend on the block length).
class QVX_FIRHistory
{
public:
    // A filter sum as a sample: saturated to the type's range, truncated
    // toward zero, NaN as 0.
    static int16_t wSaturate16(double dSum);
    static int32_t lSaturate32(double dSum);

    explicit QVX_FIRHistory(const std::vector<double>& vdCoefficients);
    // Filters llCount samples of p into pOut.
    void vFilter(const int16_t* p, int64_t llCount, int16_t* pOut);
    void vFilter(const int32_t* p, int64_t llCount, int32_t* pOut);

private:
    template <typename T, typename F>
    void vRun(const T* p, int64_t llCount, T* pOut, F fnSaturate);

    std::vector<double> m_vdCoeff;
    std::vector<double> m_vdBuffer;  // N - 1 older inputs, then the block's
};
