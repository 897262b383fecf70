// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "calculation/calcprocessdata.h"
#include "calculation/jobs/calcint16scan.h"

// One source's run of a signal-info job: the statistics of the area's
// values in millivolts. The running extremes start at finite sentinels, so
// a record that saw no sample is told apart by its count.
class CalcProcessDataSignalInfo : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    int64_t llCount = 0;
    double dSum = 0.0;
    double dSumSquares = 0.0;
    double dMin = 999999999.0;
    double dMax = -999999999.0;
    // The extremes over the averaged loops (set by the combination step).
    double dAbsMin = 999999999.0;
    double dAbsMax = -999999999.0;
    double dMean = 0.0;
    double dMeanSquare = 0.0;
    // Values shown in a dB unit (a spectrum's levels) stand for powers
    // 10^(level / 10): their sum and mean, from which the effective level
    // comes. The root mean square of the levels themselves is no level.
    double dSumPowers = 0.0;
    double dMeanPower = 0.0;
    // Running counts, from the area's first sample, of the first sample
    // that reached the minimum and the maximum.
    int64_t llMinPos = 0;
    int64_t llMaxPos = 0;
};

// Hands each sample value of the record's current block to fnTake: the
// value is dOffsetMv + sample × dFactor for integer data and sample ×
// dFactor for double data (which carry no offset). The number of samples;
// 0 without data.
template <class R, class F>
int64_t llForEachBlockValue(const R& r, double dOffsetMv, double dFactor, F&& fnTake)
{
    const int32_t lFirst = r.m_lFirstIndex;
    const int64_t n = int64_t(r.m_lLastIndex) - lFirst + 1;
    if (r.m_psSamples)
        for (int64_t i = 0; i < n; ++i)
            fnTake(dOffsetMv + r.m_psSamples[lFirst + i] * dFactor);
    else if (r.m_pdSamples)
        for (int64_t i = 0; i < n; ++i)
            fnTake(r.m_pdSamples[lFirst + i] * dFactor);
    else if (r.m_plSamples)
        for (int64_t i = 0; i < n; ++i)
            fnTake(dOffsetMv + double(r.m_plSamples[lFirst + i]) * dFactor);
    else
        return 0;
    return n;
}

// Adds the current block of a record to its statistics. A sample's value
// is dOffsetMv + sample × dFactor for integer data and sample × dFactor for
// double data (which carry no offset). Comparisons are strict, so the first
// sample that reaches an extreme keeps the position. R is a record with the
// fields of CalcProcessDataSignalInfo.
//
// 16-bit data with a positive factor take the fast road: the block is
// summed and scanned for its extremes in integers by one vector pass, and
// only a block whose extreme beats the running one is searched again for
// the first sample holding it.
template <class R>
int64_t llAccumulateSignalStats(R& r, double dOffsetMv, double dFactor)
{
    const int32_t lFirst = r.m_lFirstIndex;
    const int64_t n = int64_t(r.m_lLastIndex) - lFirst + 1;
    if (n <= 0)
        return 0;
    if (r.m_psSamples && dFactor > 0.0)
    {
        const int16_t* p = r.m_psSamples + lFirst;
        const CalcInt16Scan oScan = oScanInt16(p, n);
        const int64_t llSum = oScan.llSum;
        const int64_t llSquares = oScan.llSquares;
        const int iMin = oScan.lMin;
        const int iMax = oScan.lMax;
        const double dn = double(n);
        const double dRawSum = double(llSum);
        r.dSum += dn * dOffsetMv + dFactor * dRawSum;
        r.dSumSquares +=
            dn * dOffsetMv * dOffsetMv + 2.0 * dOffsetMv * dFactor * dRawSum + dFactor * dFactor * double(llSquares);
        const double dBlockMin = dOffsetMv + iMin * dFactor;
        const double dBlockMax = dOffsetMv + iMax * dFactor;
        if (dBlockMin < r.dMin)
        {
            r.dMin = dBlockMin;
            r.llMinPos = r.llCount + (std::find(p, p + n, int16_t(iMin)) - p);
        }
        if (dBlockMax > r.dMax)
        {
            r.dMax = dBlockMax;
            r.llMaxPos = r.llCount + (std::find(p, p + n, int16_t(iMax)) - p);
        }
        r.llCount += n;
        return n;
    }
    auto vTake = [&r](double v) {
        r.dSum += v;
        r.dSumSquares += v * v;
        if (v < r.dMin)
        {
            r.dMin = v;
            r.llMinPos = r.llCount;
        }
        if (v > r.dMax)
        {
            r.dMax = v;
            r.llMaxPos = r.llCount;
        }
        ++r.llCount;
    };
    return llForEachBlockValue(r, dOffsetMv, dFactor, vTake);
}
