// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "calculation/calcprocessdata.h"

// One source's run of the RMS noise job, in raw sample units: the mean
// from the first pass, the squared deviations from it in the second.
class CalcProcessDataNoise : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    int64_t llCount = 0;
    double dSum = 0.0;
    double dMean = 0.0;
    // The sum of squared deviations during pass 2, then the RMS noise.
    double dRmsNoise = 0.0;
};
