// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_logaxispixel.h"

#include <cmath>

int32_t lGetLogAxisPixel(int32_t lPixels, double dValue, double dStart, double dEnd)
{
    if (dValue <= 0.0 || dEnd <= 0.0 || dStart < 0.0 || lPixels <= 0)
        return 0;
    int32_t lFirstDecade = 1;
    double dPartial = 1.0;
    if (dStart > 0.0) {
        const double dLogStart = std::log10(dStart);
        const int32_t lWhole = static_cast<int32_t>(dLogStart);
        lFirstDecade = lWhole + 1;
        dPartial = 1.0 - (dLogStart - lWhole);
    }
    const double dLogEnd = std::log10(dEnd);
    const int32_t lLast = static_cast<int32_t>(std::ceil(dLogEnd)) - 1;
    const double dDecades = lLast - lFirstDecade + dPartial + dLogEnd - lLast;
    if (!(dDecades > 0.0))
        return 0;
    const int32_t lDecadeWidth = static_cast<int32_t>(lPixels / dDecades);
    const int32_t lDecade = static_cast<int32_t>(std::log10(dValue));
    const double dPos = lDecadeWidth * std::log10(dValue / std::pow(10.0, lDecade))
                        + static_cast<int32_t>(lDecadeWidth * dPartial)
                        + double(lDecade - lFirstDecade) * lDecadeWidth;
    return static_cast<int32_t>(std::lround(dPos));
}

double dGetLogAxisValue(int32_t lPixels, double dOffset, double dStart, double dEnd)
{
    if (dEnd <= 0.0 || dStart < 0.0 || lPixels <= 0)
        return 0.0;
    int32_t lFirstDecade = 1;
    double dPartial = 1.0;
    if (dStart > 0.0) {
        const double dLogStart = std::log10(dStart);
        const int32_t lWhole = static_cast<int32_t>(dLogStart);
        lFirstDecade = lWhole + 1;
        dPartial = 1.0 - (dLogStart - lWhole);
    }
    const double dLogEnd = std::log10(dEnd);
    const int32_t lLast = static_cast<int32_t>(std::ceil(dLogEnd)) - 1;
    const double dDecades = lLast - lFirstDecade + dPartial + dLogEnd - lLast;
    if (!(dDecades > 0.0))
        return 0.0;
    const int32_t lDecadeWidth = static_cast<int32_t>(lPixels / dDecades);
    if (lDecadeWidth <= 0)
        return 0.0;
    const int32_t lFirstWidth = static_cast<int32_t>(lDecadeWidth * dPartial);
    // The forward mapping is linear in log10(value): offset = P * log10(v)
    // - d * P + F, so the inverse needs no decade walk.
    return std::pow(10.0, (dOffset - lFirstWidth) / lDecadeWidth + lFirstDecade);
}
