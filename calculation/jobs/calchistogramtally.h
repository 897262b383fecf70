// SPDX-License-Identifier: GPL-3.0-or-later
// The histogram's count of 16-bit samples. A count of doubles per bin
// (what the result file holds) turns every sample into a dependent
// floating-point add and a range test; integer tallies of all 65536 values
// cost one increment a sample and are folded into the table's bins, where
// the range is tested once per value, at the end or before a tally could
// overflow. The counts are integers either way, so the table comes out the
// same. One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

class CalcHistogramTally
{
public:
    // Value v counts in pdBins[v + llHalf] when that lies in [0, llBins);
    // the table outlives the tally and is owned by the caller.
    CalcHistogramTally(double* pdBins, int64_t llBins, int64_t llHalf);
    ~CalcHistogramTally();
    CalcHistogramTally(const CalcHistogramTally&) = delete;
    CalcHistogramTally& operator=(const CalcHistogramTally&) = delete;

    void vAdd(const int16_t* pn, int64_t llCount);
    // Adds the tallies to the table and starts them again from zero.
    void vFlush();

private:
    double* m_pdBins;
    int64_t m_llBins;
    int64_t m_llHalf;
    std::vector<uint32_t> m_vdwTally;
    uint64_t m_qwSinceFlush = 0;
};

// The count one sample at a time into the table, as the tally must match.
void vCountHistogramScalar(double* pdBins, int64_t llBins, int64_t llHalf, const int16_t* pn, int64_t llCount);
