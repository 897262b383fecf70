// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "calculation/calcprocessdata.h"
#include "calculation/jobs/crosslevelsettings.h"
#include "calculation/jobs/cyclestatistic.h"

// One source's run of a cycle job: the signal's extremes, its zero
// crossings, the state of the per-cycle and the rise/fall measurement, and
// one statistic per measured quantity. All levels and values are in raw
// sample units of the source.
class CalcProcessCycled : public CalcProcessData
{
public:
    enum Statistic
    {
        kCycleAverage,
        kCycleMinimum,
        kCycleMaximum,
        kPeriod,
        kFrequency,
        kRiseTime,
        kFallTime,
        kPosWidth,
        kNegWidth,
        kDutyCycle,
        kCyclePeakPeak,
        kCycleEffective,
        kNumStatistics
    };
    enum Error : uint32_t
    {
        kErrNone = 0,
        kErrNoCycle = 2,
        kErrZeroOutside = 3,
        kErrLowOutside = 4,
        kErrHighOutside = 5
    };

    CalcProcessCycled(QVX_FileChannel* poChannel, int32_t lJobId) : CalcProcessData(poChannel, lJobId)
    {
        vdRising.reserve(101);
        vdFalling.reserve(101);
    }

    CrossLevelSettings oLevels;
    double dZeroLevel = 0.0;
    double dLowLevel = 0.0;
    double dHighLevel = 0.0;
    uint32_t dwError = kErrNone;
    double dSignalMin = 999999999.0;
    double dSignalMax = -999999999.0;
    // Carried across blocks; a pass starts without one.
    double dPrevious = 0.0;
    bool bHavePrevious = false;
    bool bStartedBelow = false;
    bool bLastRising = false;
    uint32_t dwCrossState = 0;
    std::vector<double> vdRising;
    std::vector<double> vdFalling;
    double dUpperHysteresis = 0.0;
    double dLowerHysteresis = 0.0;
    bool bArmed = false;
    int64_t llCycle = -1;
    int64_t llAccCount = 0;
    double dAccSum = 0.0;
    double dAccMin = 999999999.0;
    double dAccMax = -999999999.0;
    uint32_t dwTransState = 0;
    double dLowReArm = 0.0;
    double dHighReArm = 0.0;
    double dTransStart = 0.0;
    int64_t llCycles = 0;
    CycleStatistic aoStats[kNumStatistics];

    // Set up by the job at the start of the run: raw units per millivolt,
    // and whether the source is a digital line (values 0 and 3300).
    double dRawPerMilliVolt = 1.0;
    bool bDigital = false;
    // Samples seen in pass 1.
    int64_t llSamples = 0;

    // The crossings that start and end the cycles.
    const std::vector<double>& roBoundaries() const { return bStartedBelow ? vdRising : vdFalling; }
    void vResetAccumulator()
    {
        llAccCount = 0;
        dAccSum = 0.0;
        dAccMin = 999999999.0;
        dAccMax = -999999999.0;
    }
};
