// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/calcprocessdata.h"

// One source's run of the sine-info job: the same statistics as the signal
// info (millivolts, taken without the channel's offset); the absolute
// extremes and the positions are not published.
class CalcProcessDataSinusInfo : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    int64_t llCount = 0;
    double dSum = 0.0;
    double dSumSquares = 0.0;
    double dMin = 999999999.0;
    double dMax = -999999999.0;
    double dAbsMin = 999999999.0;
    double dAbsMax = -999999999.0;
    double dMean = 0.0;
    double dMeanSquare = 0.0;
    int64_t llMinPos = 0;
    int64_t llMaxPos = 0;
};
