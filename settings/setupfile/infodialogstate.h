// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the info panel looked: its select mode, the expanded and hidden flags
// of its display and channel groups, and per open display which of its rows
// were expanded or hidden. The hardware setup file keeps it in the group
// "InfoDialog"; the panel hands it out and takes it back by value.

#include <QVector>

#include <cstdint>

struct InfoDisplayItemState
{
    int32_t lDisplayId = 0;
    bool bDisplayExpanded = false;
    bool bCursorAExpanded = false;
    bool bCursorBExpanded = false;
    bool bCursorBAExpanded = false;
    bool bDisplayHidden = false;
    bool bCursorAHidden = false;
    bool bCursorBHidden = false;
    bool bCursorBAHidden = false;

    bool operator==(const InfoDisplayItemState& o) const
    {
        return lDisplayId == o.lDisplayId && bDisplayExpanded == o.bDisplayExpanded &&
               bCursorAExpanded == o.bCursorAExpanded && bCursorBExpanded == o.bCursorBExpanded &&
               bCursorBAExpanded == o.bCursorBAExpanded && bDisplayHidden == o.bDisplayHidden &&
               bCursorAHidden == o.bCursorAHidden && bCursorBHidden == o.bCursorBHidden &&
               bCursorBAHidden == o.bCursorBAHidden;
    }
};

struct InfoDialogState
{
    // The eight groups the record carries, in file order; the panel's Misc
    // group is not part of it.
    enum Group { AnalogDisplays, DigitalDisplays, FFTDisplays, HistogramDisplays, SpreadDisplays, XYDisplays,
                 AnalogChannels, DigitalChannels, GroupCount };
    // The display lists by display type: 0 analog, 1 digital, 2 FFT,
    // 3 histogram, 4 spread, 5 X-Y.
    static constexpr int kDisplayTypes = 6;

    bool bSelectMode = false;
    // A record nobody filled shows every group expanded and none hidden,
    // as a file without the group reads.
    bool abExpanded[GroupCount] = {true, true, true, true, true, true, true, true};
    bool abHidden[GroupCount] = {};
    QVector<InfoDisplayItemState> avoDisplays[kDisplayTypes];

    bool operator==(const InfoDialogState& o) const
    {
        if (bSelectMode != o.bSelectMode)
            return false;
        for (int i = 0; i < GroupCount; ++i)
            if (abExpanded[i] != o.abExpanded[i] || abHidden[i] != o.abHidden[i])
                return false;
        for (int t = 0; t < kDisplayTypes; ++t)
            if (avoDisplays[t] != o.avoDisplays[t])
                return false;
        return true;
    }
};
