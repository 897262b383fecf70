// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidgetItem>

#include "settings/devices/qvx_channel.h"

// A row of a channel list widget that remembers the line it stands for
// (not owned): its colour swatch and its name.
class ChannelListWidgetItem : public QListWidgetItem
{
public:
    explicit ChannelListWidgetItem(QVX_Channel* poLine)
        : QListWidgetItem(poLine->oGetColorIcon(0), poLine->sGetName()), poChannel(poLine)
    {
    }
    ~ChannelListWidgetItem() override = default;

    QVX_Channel* const poChannel;
};
