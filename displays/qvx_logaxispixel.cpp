// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_logaxispixel.h"

#include <cmath>

namespace {

// The decades of an axis from dStart to dEnd over lPixels: the first whole
// decade, the part of a decade before it (1 from a start of 0) and the
// pixels of one decade. Not valid for an axis that has none.
struct DecadeLayout
{
    bool bValid = false;
    int32_t lFirstDecade = 1;
    double dPartial = 1.0;
    int32_t lDecadeWidth = 0;
};

DecadeLayout oDecadeLayout(int32_t lPixels, double dStart, double dEnd)
{
    DecadeLayout o;
    if (dEnd <= 0.0 || dStart < 0.0 || lPixels <= 0)
        return o;
    if (dStart > 0.0) {
        const double dLogStart = std::log10(dStart);
        const int32_t lWhole = static_cast<int32_t>(dLogStart);
        o.lFirstDecade = lWhole + 1;
        o.dPartial = 1.0 - (dLogStart - lWhole);
    }
    const double dLogEnd = std::log10(dEnd);
    const int32_t lLast = static_cast<int32_t>(std::ceil(dLogEnd)) - 1;
    const double dDecades = lLast - o.lFirstDecade + o.dPartial + dLogEnd - lLast;
    if (!(dDecades > 0.0))
        return o;
    o.lDecadeWidth = static_cast<int32_t>(lPixels / dDecades);
    o.bValid = true;
    return o;
}

}  // namespace

int32_t lGetLogAxisPixel(int32_t lPixels, double dValue, double dStart, double dEnd)
{
    if (dValue <= 0.0)
        return 0;
    const DecadeLayout o = oDecadeLayout(lPixels, dStart, dEnd);
    if (!o.bValid)
        return 0;
    const int32_t lDecade = static_cast<int32_t>(std::log10(dValue));
    const double dPos = o.lDecadeWidth * std::log10(dValue / std::pow(10.0, lDecade))
                        + static_cast<int32_t>(o.lDecadeWidth * o.dPartial)
                        + double(lDecade - o.lFirstDecade) * o.lDecadeWidth;
    return static_cast<int32_t>(std::lround(dPos));
}

double dGetLogAxisValue(int32_t lPixels, double dOffset, double dStart, double dEnd)
{
    const DecadeLayout o = oDecadeLayout(lPixels, dStart, dEnd);
    if (!o.bValid)
        return 0.0;
    if (o.lDecadeWidth <= 0)
        return 0.0;
    const int32_t lFirstWidth = static_cast<int32_t>(o.lDecadeWidth * o.dPartial);
    // The forward mapping is linear in log10(value): offset = P * log10(v)
    // - d * P + F, so the inverse needs no decade walk.
    return std::pow(10.0, (dOffset - lFirstWidth) / o.lDecadeWidth + o.lFirstDecade);
}
