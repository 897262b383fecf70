// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/calcprocessdata.h"

// One source's run of the single-value integration: the statistics of the
// one value the run makes (its sum of raw codes, scaled).
class CalcProcessDataIntegration : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    uint32_t dwUnused = 0;
    int64_t llCount = 0;
    double dTotal = 0.0;
    double dTotalSquares = 0.0;
    double dMin = 999999999.0;
    double dMax = -999999999.0;
    double dMin2 = 999999999.0;
    double dMax2 = -999999999.0;
    double dMean = 0.0;
    double dUnused = 0.0;
    double dMeanSquare = 0.0;
    int64_t llMinIndex = 0;
    int64_t llMaxIndex = 0;
};
