// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basechannelinfoitems.h"

// The info rows of a digital channel (card line or file channel).
class DigitalChannelInfoItems : public BaseChannelInfoItems
{
public:
    explicit DigitalChannelInfoItems(QVX_Channel *poChannelIn) : BaseChannelInfoItems(poChannelIn, 1) {}
};
