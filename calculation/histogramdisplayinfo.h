// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation side knows about one histogram display: the analog
// record with unit-less custom values on x and for custom y. A value type;
// GUI thread.
#pragma once

#include "calculation/analogdisplayinfo.h"

class HistogramDisplayInfo : public AnalogDisplayInfo
{
public:
    // x, custom y and their differences are custom values 0 without unit
    // text; custom y and its difference are valid.
    HistogramDisplayInfo();
};
