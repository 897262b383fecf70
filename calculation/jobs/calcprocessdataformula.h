// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/calcprocessdata.h"

// One run of the single formula: the statistics of its one value.
class CalcProcessDataFormula : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    int64_t llFirst = 0;
    int64_t llCount = 0;
    double dSum = 0.0;
    double dSumSquares = 0.0;
    double dMin = 999999999.0;
    double dMax = -999999999.0;
    double dMin2 = 999999999.0;
    double dMax2 = -999999999.0;
    double dValue = 0.0;
    double dFurther = 0.0;
    double dSquared = 0.0;
    double adFurther[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};
