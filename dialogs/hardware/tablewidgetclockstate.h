// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <cstdint>

// What the clock page shares with the editors of its per-card table: the cell
// opened last, the master rate that bounds the slaves' rate editors, the
// display (0 frequency, 1 time) and the in-use card index of every table row.
// Owned by the clock page; GUI thread only.
struct TableWidgetClockState
{
    int32_t lDevIdx = 0;
    int32_t lRow = 0;
    int32_t lColumn = 0;
    uint64_t qwMaxRate = 0;  // Hz
    int32_t lDisplayMode = 0;
    QList<uint32_t> oRowDevices;

    // The card of a table row; a row outside the list reads as card 0.
    uint32_t dwRowDevice(int32_t lTableRow) const
    {
        return (lTableRow >= 0 && lTableRow < oRowDevices.size()) ? oRowDevices.at(lTableRow) : 0;
    }
};
