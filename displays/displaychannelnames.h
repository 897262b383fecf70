// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"

// Names of the channels a display requests, in the order they were added;
// what a setup record keeps to find the channels again. Empty for null.
inline QStringList lsRequestedChannelNames(const QVX_DataRequestSettings* poRequest)
{
    QStringList lsNames;
    if (!poRequest)
        return lsNames;
    for (int i = 0; i < poRequest->lGetNumChannelIds(); ++i) {
        if (const QVX_Channel* poChannel = poRequest->poFindChannel(poRequest->lGetChannelIdAt(i)))
            lsNames << poChannel->sGetName();
    }
    return lsNames;
}
