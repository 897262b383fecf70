// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/calcprocessdata.h"

// One source's run of the slope job: only the first and the last value of
// the area enter the result (millivolts, or the channel's custom y unit).
class CalcProcessDataSlope : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    bool bFirstTaken = false;
    int64_t llCount = 0;
    double dFirst = 0.0;
    double dLast = 0.0;
    double dSlope = 0.0;
};
