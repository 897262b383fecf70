// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

// One quantity over the cycles (or transitions) of a run: mean, extremes
// with the number of the value that set them and, for the time values, the
// two crossings that bound the interval of each extreme. Copied by value.
struct CycleStatistic
{
    bool bRequested = false;
    int64_t llCount = 0;
    double dSum = 0.0;
    double dMin = 999999999.0;
    double dMax = -999999999.0;
    double dMean = 0.0;
    // First the sum of squared differences from the mean, then the
    // standard deviation.
    double dDeviation = 0.0;
    int64_t llMinIndex = 0;
    int64_t llMaxIndex = 0;
    int64_t llMinStart = 0;
    int64_t llMinEnd = 0;
    int64_t llMaxStart = 0;
    int64_t llMaxEnd = 0;

    // Equal values never replace an extreme: the first one wins.
    void vAdd(double dValue, double dStart = 0.0, double dEnd = 0.0)
    {
        if (dValue < dMin)
        {
            dMin = dValue;
            llMinIndex = llCount;
            llMinStart = int64_t(dStart);
            llMinEnd = int64_t(dEnd);
        }
        if (dValue > dMax)
        {
            dMax = dValue;
            llMaxIndex = llCount;
            llMaxStart = int64_t(dStart);
            llMaxEnd = int64_t(dEnd);
        }
        ++llCount;
        dSum += dValue;
    }
    void vFinishMean() { dMean = dSum / double(llCount); }
    void vAddDeviation(double dValue) { dDeviation += (dMean - dValue) * (dMean - dValue); }
    void vFinishDeviation() { dDeviation = std::sqrt(dDeviation / double(llCount)); }
    // Minimum, maximum, mean and deviation times the factor.
    void vScale(double dFactor)
    {
        dMin *= dFactor;
        dMax *= dFactor;
        dMean *= dFactor;
        dDeviation *= dFactor;
    }
};
