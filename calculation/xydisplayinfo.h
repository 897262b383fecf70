// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation side knows about one X-Y display: the analog record
// and the x value of each cursor's second (custom-unit) point. A value
// type; GUI thread.
#pragma once

#include "calculation/analogdisplayinfo.h"

class XYDisplayInfo : public AnalogDisplayInfo
{
public:
    XYDisplayInfo();

    QVX_UnitValue aoCustomX[2]; // indexed by DISPLAY_CURSOR; empty, valid, precision 3
};
