// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the output channel tree looked: which groups, cards and rows were
// expanded and how wide each column was (0: the column was hidden). The
// hardware setup file keeps it in the group "ChannelDialogOutput"; the
// output page hands it out and takes it back by value. A record nobody
// filled reads like a file without the group.

#include <cstdint>
#include <vector>

struct OutputChannelSetup
{
    bool bAOGroupExpanded = true;
    bool bDOGroupExpanded = true;
    // Columns 0 to 9 of the tree.
    int32_t lWidthChannels = 200;
    int32_t lWidthAssignedCh = 100;
    int32_t lWidthOutputLow = 70;
    int32_t lWidthOutputHigh = 70;
    int32_t lWidthOutput = 60;
    int32_t lWidthOffset = 60;
    int32_t lWidthFilter = 100;
    int32_t lWidthOutputType = 80;
    int32_t lWidthStopLevel = 60;
    int32_t lWidthOutputEnable = 60;
    std::vector<bool> vbAOCardExpanded;
    std::vector<bool> vbAOChannelExpanded;
    std::vector<bool> vbDOCardExpanded;
    std::vector<bool> vbDOChannelExpanded;

    bool operator==(const OutputChannelSetup& o) const
    {
        return bAOGroupExpanded == o.bAOGroupExpanded && bDOGroupExpanded == o.bDOGroupExpanded &&
               lWidthChannels == o.lWidthChannels && lWidthAssignedCh == o.lWidthAssignedCh &&
               lWidthOutputLow == o.lWidthOutputLow && lWidthOutputHigh == o.lWidthOutputHigh &&
               lWidthOutput == o.lWidthOutput && lWidthOffset == o.lWidthOffset && lWidthFilter == o.lWidthFilter &&
               lWidthOutputType == o.lWidthOutputType && lWidthStopLevel == o.lWidthStopLevel &&
               lWidthOutputEnable == o.lWidthOutputEnable && vbAOCardExpanded == o.vbAOCardExpanded &&
               vbAOChannelExpanded == o.vbAOChannelExpanded && vbDOCardExpanded == o.vbDOCardExpanded &&
               vbDOChannelExpanded == o.vbDOChannelExpanded;
    }
    bool operator!=(const OutputChannelSetup& o) const { return !(*this == o); }
};
