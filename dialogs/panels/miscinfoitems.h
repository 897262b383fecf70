// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basechannelinfoitems.h"

// The info rows of the Misc group: values of no channel of their own.
class MiscInfoItems : public BaseChannelInfoItems
{
public:
    explicit MiscInfoItems(QVX_Channel *poChannelIn) : BaseChannelInfoItems(poChannelIn, 2) {}
};
