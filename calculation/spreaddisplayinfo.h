// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation side knows about one spread display: the analog
// record and whether both cursors' y values share a unit. A value type;
// GUI thread.
#pragma once

#include "calculation/analogdisplayinfo.h"

class SpreadDisplayInfo : public AnalogDisplayInfo
{
public:
    SpreadDisplayInfo() = default;

    // Set while both cursors' y values carry the same unit text, so that a
    // y difference exists.
    bool bSameUnit = false;
};
