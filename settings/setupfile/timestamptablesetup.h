// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Column widths of the timestamp table in pixels, 0 for a hidden column.
// Eight of the table's eleven columns are kept: 0, 1 and 3 to 8; columns 2,
// 9 and 10 have no stored width. The hardware setup file keeps them in the group
// "TimestampTableDialog". The defaults are those of a file without it.

#include <cstdint>

struct TimestampTableSetup
{
    static constexpr int kWidths = 8;
    // Table column of each stored width.
    static constexpr int kaColumns[kWidths] = {0, 1, 3, 4, 5, 6, 7, 8};

    // Segment index, trigger source, position and difference as time of
    // day, in microseconds and raw: columns 0, 1, 3, 4, 5, 6, 7, 8.
    int32_t alWidths[kWidths] = {60, 110, 90, 90, 60, 60, 60, 60};

    bool operator==(const TimestampTableSetup& o) const
    {
        for (int i = 0; i < kWidths; ++i)
            if (alWidths[i] != o.alWidths[i])
                return false;
        return true;
    }
    bool operator!=(const TimestampTableSetup& o) const { return !(*this == o); }
};
