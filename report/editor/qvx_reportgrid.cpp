// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_reportgrid.h"

#include <cmath>
#include <cstdint>
#include <limits>

double dSnapToGrid(double dValue, double dSpacing)
{
    const double dSteps = dValue / dSpacing;
    // The step count is a 32-bit integer: a value that many steps away (or
    // not a number) is far off any page and stays as it is.
    if (!(dSpacing > 0) || !(std::fabs(dSteps) < std::numeric_limits<int32_t>::max()))
        return dValue;
    int32_t lSteps = static_cast<int32_t>(dSteps);
    if (std::fmod(dValue, dSpacing) >= dSpacing / 2)
        ++lSteps;
    return lSteps * dSpacing;
}

double dSnapToGrid(double dValue, double dSpacing, double dOrigin)
{
    return dOrigin + dSnapToGrid(dValue - dOrigin, dSpacing);
}

QPointF oSnapToGrid(const QPointF& oPos, double dSpacing)
{
    return QPointF(dSnapToGrid(oPos.x(), dSpacing), dSnapToGrid(oPos.y(), dSpacing));
}
