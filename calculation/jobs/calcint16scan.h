// SPDX-License-Identifier: GPL-3.0-or-later
// One pass over a run of 16-bit samples for their sum, sum of squares and
// extremes, exact in integers. Any thread; the input needs no alignment.
#pragma once

#include <cstdint>

struct CalcInt16Scan
{
    int64_t llSum = 0;
    int64_t llSquares = 0;
    // INT32_MAX and INT32_MIN when the run is empty.
    int32_t lMin = INT32_MAX;
    int32_t lMax = INT32_MIN;
};

// The widest kernel the processor runs.
CalcInt16Scan oScanInt16(const int16_t* pn, int64_t llCount);

// The same, one sample at a time: what the vector kernels must match.
CalcInt16Scan oScanInt16Scalar(const int16_t* pn, int64_t llCount);
