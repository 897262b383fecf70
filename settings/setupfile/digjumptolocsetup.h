// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of the digital jump-to-location panel: hidden or not, and its
// geometry in pixels (top-left corner, width, height). The hardware setup
// file keeps it in the group "DigJumpToLocDialog". The defaults are those
// of a file without the group.

#include <cstdint>

struct DigJumpToLocSetup
{
    bool bIsHidden = true;
    int32_t lX = 100;
    int32_t lY = 100;
    int32_t lWidth = 0;
    int32_t lHeight = 0;

    bool operator==(const DigJumpToLocSetup& o) const
    {
        return bIsHidden == o.bIsHidden && lX == o.lX && lY == o.lY && lWidth == o.lWidth && lHeight == o.lHeight;
    }
    bool operator!=(const DigJumpToLocSetup& o) const { return !(*this == o); }
};
