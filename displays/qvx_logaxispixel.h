// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Pixel column of the value dValue on a logarithmic axis of lPixels pixels
// running from dStart to dEnd (dStart may be 0), counted from the axis start
// (pixel 0); the caller adds its plot left. Decades share one width and the
// first, partial decade gets its share of it. Returns 0 for values or spans
// the mapping cannot place (dValue <= 0, dEnd <= 0, no decade width).
int32_t lGetLogAxisPixel(int32_t lPixels, double dValue, double dStart, double dEnd);

// The inverse of lGetLogAxisPixel: the value at the (fractional) pixel
// offset dOffset from the axis start. Returns 0 where the axis has no
// decade width (dEnd <= 0, dStart < 0, no pixels).
double dGetLogAxisValue(int32_t lPixels, double dOffset, double dStart, double dEnd);
