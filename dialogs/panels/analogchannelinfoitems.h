// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basechannelinfoitems.h"

// The info rows of an analog channel (card input or file channel).
class AnalogChannelInfoItems : public BaseChannelInfoItems
{
public:
    explicit AnalogChannelInfoItems(QVX_Channel *poChannelIn) : BaseChannelInfoItems(poChannelIn, 0) {}
};
