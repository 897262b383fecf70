// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QColor;
class QPainter;
class QRect;

/// Axis-parallel lines of a display's grid and ticks.
namespace QVX_GridLine {
/// Draws the line from (x1, y1) to (x2, y2) with the painter's pen, both
/// ends included. A horizontal or vertical line is filled as the rectangle
/// of pixels it covers where that gives the same pixels: a solid pen of at
/// most one pixel with square caps, no transform, no antialiasing, full
/// opacity, source-over, on a raster picture. The raster engine draws a
/// vertical line pixel by pixel, each pixel its own span (about 60 000
/// instructions for a line across a screen, some two hundred lines per
/// background); the rectangle is one fill. So too, in a picture drawn
/// scaled to a smaller size, a line whose pen is at most one pixel there:
/// its row or column of pixels. Any other painter or pen, and printers and
/// PDF pages, get the line itself.
void vDraw(QPainter *poPainter, int x1, int y1, int x2, int y2);
/// Fills the pixels of r as QPainter::fillRect does; in a picture drawn
/// scaled to a smaller size (a scale below 1, no other transform) r covers
/// at least one pixel there in each direction, where a thin fill would
/// cover none.
void vFill(QPainter *poPainter, const QRect &r, const QColor &oColor);
}  // namespace QVX_GridLine
