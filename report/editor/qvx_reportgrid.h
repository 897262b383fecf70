// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

// The report editor's grid: lines every dSpacing millimetres (or scene
// units) from an area's top-left corner. Any thread.

// One coordinate rounded to the grid with a line at 0: to the nearer line,
// a remainder of exactly half the spacing going away from 0 for positive
// values; for negative values the remainder keeps the sign of the value, so
// they round toward 0 unless they reach a whole step (-3 on a grid of 5
// gives 0, -7.5 gives -5). A spacing of 0 or less leaves the value as it is.
double dSnapToGrid(double dValue, double dSpacing);
// The same relative to a grid whose lines pass through dOrigin.
double dSnapToGrid(double dValue, double dSpacing, double dOrigin);
// Both coordinates of a point, grid at 0.
QPointF oSnapToGrid(const QPointF& oPos, double dSpacing);
