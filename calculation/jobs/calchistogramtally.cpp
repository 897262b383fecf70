// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/calchistogramtally.h"

#include <algorithm>

namespace {
// Samples between two folds: no tally can pass 2^32 - 1.
constexpr uint64_t kFoldEvery = uint64_t(1) << 31;
}  // namespace

CalcHistogramTally::CalcHistogramTally(double* pdBins, int64_t llBins, int64_t llHalf)
    : m_pdBins(pdBins), m_llBins(llBins), m_llHalf(llHalf), m_vdwTally(65536, 0)
{
}

CalcHistogramTally::~CalcHistogramTally() = default;

void CalcHistogramTally::vAdd(const int16_t* pn, int64_t llCount)
{
    while (llCount > 0)
    {
        const int64_t llTake = std::min<int64_t>(llCount, int64_t(kFoldEvery - m_qwSinceFlush));
        uint32_t* pdwTally = m_vdwTally.data() + 32768;
        // Two tallies interleaved would help a run of equal values only;
        // ramps and noise, the usual data, touch a new value each sample.
        for (int64_t i = 0; i < llTake; ++i)
            ++pdwTally[pn[i]];
        pn += llTake;
        llCount -= llTake;
        m_qwSinceFlush += uint64_t(llTake);
        if (m_qwSinceFlush >= kFoldEvery)
            vFlush();
    }
}

void CalcHistogramTally::vFlush()
{
    if (m_qwSinceFlush == 0)
        return;
    for (int64_t v = -32768; v < 32768; ++v)
    {
        uint32_t& rdwTally = m_vdwTally[size_t(v + 32768)];
        const int64_t b = v + m_llHalf;
        if (rdwTally && uint64_t(b) < uint64_t(m_llBins))
            m_pdBins[b] += double(rdwTally);
        rdwTally = 0;
    }
    m_qwSinceFlush = 0;
}

void vCountHistogramScalar(double* pdBins, int64_t llBins, int64_t llHalf, const int16_t* pn, int64_t llCount)
{
    for (int64_t i = 0; i < llCount; ++i)
    {
        const int64_t b = int64_t(pn[i]) + llHalf;
        if (uint64_t(b) < uint64_t(llBins))
            pdBins[b] += 1.0;
    }
}
