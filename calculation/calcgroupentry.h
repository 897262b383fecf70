// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdint>
#include <vector>

class QVX_Channel;

// One request over several channels that made one result-channel job per
// channel: the result channels reach the displays together once every job
// has announced its own.
struct CalcGroupEntry
{
    int32_t lGroupId = -1;
    QStringList lsResultChannelNames;
    // The channels of the request, one per job (not owned).
    std::vector<QVX_Channel*> vpoRequestedChannels;

    void vInit()
    {
        lGroupId = -1;
        lsResultChannelNames.clear();
        vpoRequestedChannels.clear();
    }
};
