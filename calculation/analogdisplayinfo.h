// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation side knows about one analog display: its id, its two
// cursors and the differences between them. Plain value types with public
// fields; the calculation data owns them in its maps and writes them, the
// readers read values, texts and valid flags directly. GUI thread.
#pragma once

#include <cstdint>

#include "calculation/qvx_displaycursor.h"
#include "settings/qvx_unitvalue.h"

// Both cursors, in index order; record code that treats every cursor walks it.
inline constexpr DISPLAY_CURSOR aeDisplayCursors[] = {CURSOR_A, CURSOR_B};

// One cursor of an analog-like display; every value has precision 3.
struct AnalogCursorInfo
{
    AnalogCursorInfo();

    QVX_UnitValue oX;       // position on the x axis (default 0 s)
    QVX_UnitValue oY;       // value on the y axis (default 0 V)
    QVX_UnitValue oCustomY; // y in the channel's custom unit (default 0 "custom", not valid)
    QVX_UnitValue oRawX;    // sample number under the cursor (valid)
    QVX_UnitValue oRawY;    // raw code under the cursor; valid while locked to a channel
};

class AnalogDisplayInfo
{
public:
    AnalogDisplayInfo();
    AnalogDisplayInfo(const AnalogDisplayInfo &) = default;
    AnalogDisplayInfo &operator=(const AnalogDisplayInfo &) = default;
    virtual ~AnalogDisplayInfo();

    int32_t lDisplayId = -1;          // the map key once stored
    AnalogCursorInfo aoCursor[2];     // indexed by DISPLAY_CURSOR
    QVX_UnitValue oDiffX;             // B.x - A.x (default 0 s)
    QVX_UnitValue oDiffY;             // B.y - A.y (default 0 V)
    QVX_UnitValue oFrequency;         // 1 / x difference (default 0 Hz)
    QVX_UnitValue oDiffCustomY;       // custom y difference (default 0 "custom", not valid)
    QVX_UnitValue oDiffRawX;          // sample-number difference (valid)
    QVX_UnitValue oDiffRawY;          // raw-code difference (not valid)
};

// The mask the information panel applies to a locked cursor's raw code and
// to the raw-code difference: every bit of the codes the interpolated data
// can hold (all 32 bits without interpolation). From the application
// settings' interpolation factors; the second form takes them as given. A
// factor below 1 counts as 1.
uint32_t dwGetRawCodeMask();
uint32_t dwGetRawCodeMask(int32_t lInterpolationFactor, int32_t lResolutionFactor);
