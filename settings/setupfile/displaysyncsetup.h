// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// The flags of one display sync group.
struct DisplaySyncSetup
{
    int32_t lType = 0;  ///< 0 analog, digital and spread displays, 1 FFT, 2 histogram, 3 X-Y
    int32_t lGroupId = 0;
    bool bSyncX = true;
    bool bSyncY = true;
    bool bSyncCursor = true;

    bool operator==(const DisplaySyncSetup& o) const
    {
        return lType == o.lType && lGroupId == o.lGroupId && bSyncX == o.bSyncX && bSyncY == o.bSyncY
               && bSyncCursor == o.bSyncCursor;
    }
    bool operator!=(const DisplaySyncSetup& o) const { return !(*this == o); }
};
