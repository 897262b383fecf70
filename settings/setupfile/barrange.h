// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The scale of one bar of the bar chart window, in millivolts.
struct BarRange
{
    double dLower = -1.0;
    double dUpper = 1.0;

    bool operator==(const BarRange& o) const { return dLower == o.dLower && dUpper == o.dUpper; }
    bool operator!=(const BarRange& o) const { return !(*this == o); }
};
