// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_firhistory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Outputs summed side by side: wide enough for the vector units, small
// enough to stay in registers.
constexpr int64_t kLanes = 16;

// Two doubles in one register (the compiler's vector extension; plain
// multiplies and adds lane by lane, so each output is summed exactly as
// one at a time would be).
typedef double V2d __attribute__((vector_size(16)));

inline V2d vLoad(const double* pd)
{
    V2d v;
    std::memcpy(&v, pd, sizeof v);
    return v;
}
}  // namespace

QVX_FIRHistory::QVX_FIRHistory(const std::vector<double>& vdCoefficients)
    : m_vdCoeff(vdCoefficients), m_vdBuffer(vdCoefficients.empty() ? 0 : vdCoefficients.size() - 1, 0.0)
{
}

template <typename T, typename F>
void QVX_FIRHistory::vRun(const T* p, int64_t llCount, T* pOut, F fnSaturate)
{
    const int64_t llTaps = int64_t(m_vdCoeff.size());
    if (llTaps == 0)
    {
        std::fill(pOut, pOut + llCount, T(0));
        return;
    }
    const int64_t llOld = llTaps - 1;
    // The buffer only grows: the history stays at its front.
    if (m_vdBuffer.size() < size_t(llOld + llCount))
        m_vdBuffer.resize(size_t(llOld + llCount));
    double* const pdBuf = m_vdBuffer.data();
    for (int64_t k = 0; k < llCount; ++k)
        pdBuf[llOld + k] = double(p[k]);
    const double* const pdCoeff = m_vdCoeff.data();
    int64_t k = 0;
    for (; k + kLanes <= llCount; k += kLanes)
    {
        // Output k + j is the sum of c[i] * x[k + j - i], i in order: sixteen
        // outputs side by side in eight two-lane registers.
        V2d avSum[kLanes / 2] = {};
        const double* const pdNewest = pdBuf + llOld + k;
        for (int64_t i = 0; i < llTaps; ++i)
        {
            const V2d vC = {pdCoeff[i], pdCoeff[i]};
            const double* const pdX = pdNewest - i;
            for (int64_t j = 0; j < kLanes / 2; ++j)
                avSum[j] += vC * vLoad(pdX + 2 * j);
        }
        for (int64_t j = 0; j < kLanes / 2; ++j)
        {
            pOut[k + 2 * j] = fnSaturate(avSum[j][0]);
            pOut[k + 2 * j + 1] = fnSaturate(avSum[j][1]);
        }
    }
    for (; k < llCount; ++k)
    {
        double dSum = 0.0;
        const double* const pdNewest = pdBuf + llOld + k;
        for (int64_t i = 0; i < llTaps; ++i)
            dSum += pdCoeff[i] * pdNewest[-i];
        pOut[k] = fnSaturate(dSum);
    }
    // The last N - 1 inputs are the next block's history.
    if (llOld > 0)
        std::memmove(pdBuf, pdBuf + llCount, size_t(llOld) * sizeof(double));
}

void QVX_FIRHistory::vFilter(const int16_t* p, int64_t llCount, int16_t* pOut)
{
    vRun(p, llCount, pOut, &QVX_FIRHistory::wSaturate16);
}

void QVX_FIRHistory::vFilter(const int32_t* p, int64_t llCount, int32_t* pOut)
{
    vRun(p, llCount, pOut, &QVX_FIRHistory::lSaturate32);
}

int16_t QVX_FIRHistory::wSaturate16(double dSum)
{
    if (std::isnan(dSum))
        return 0;
    if (dSum > 32767.0)
        return 32767;
    if (dSum < -32768.0)
        return -32768;
    return int16_t(dSum);
}

int32_t QVX_FIRHistory::lSaturate32(double dSum)
{
    if (std::isnan(dSum))
        return 0;
    if (dSum > 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (dSum < -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(dSum);
}
