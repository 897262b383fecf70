// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the main window was arranged: its normal geometry and window state,
// which display sub-window was active and the kinds of the open displays in
// the order they come back (the display area's windows in creation order,
// then the floating ones). The hardware setup file keeps it in the group
// "MainDialog"; the main window hands it out and takes it back by value.

#include <QVector>

#include <cstdint>

struct MainDialogState
{
    int32_t lX = 0;
    int32_t lY = 0;
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    // Window-state flags: 0 none, 1 minimised, 2 maximised, 4 full screen.
    uint32_t dwWinState = 0;
    // Creation-order index of the active sub-window; 0 when none was active.
    int32_t lActiveDisplayIndex = 0;
    // Display type ids: 0 analog, 1 digital, 2 FFT, 3 histogram, 4 spread, 5 X-Y.
    QVector<int32_t> voDisplayTypes;

    bool operator==(const MainDialogState& o) const
    {
        return lX == o.lX && lY == o.lY && dwWidth == o.dwWidth && dwHeight == o.dwHeight &&
               dwWinState == o.dwWinState && lActiveDisplayIndex == o.lActiveDisplayIndex &&
               voDisplayTypes == o.voDisplayTypes;
    }
    bool operator!=(const MainDialogState& o) const { return !(*this == o); }
};
