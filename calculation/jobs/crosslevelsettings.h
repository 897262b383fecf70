// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The zero, low and high crossing levels and the hysteresis of the value
// jobs that cut a signal into cycles. A level whose auto flag is set is a
// percentage of the signal's span, otherwise a fixed level in millivolts.
// Handed to the settings dialog by pointer and edited there in place.
struct CrossLevelSettings
{
    bool bZeroAuto = true;
    bool bLowAuto = true;
    bool bHighAuto = true;
    bool bHystAuto = true;
    int32_t lZeroLevel = 50;
    int32_t lLowLevel = 10;
    int32_t lHighLevel = 90;
    int32_t lHysteresis = 1;
};
