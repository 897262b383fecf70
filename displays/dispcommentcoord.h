// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

// One channel comment of a display record. The thread writes x, reference
// x, x value and text; the screen writes y, reference y and the two
// rectangles it drew (used for hit tests). Plain value record.
struct DispCommentCoord
{
    int32_t lX = 0;          // pixel x on the thread grid
    int32_t lY = 0;          // pixel y of the curve at x (screen)
    int32_t lRefX = 0;       // pixel x as the thread computed it
    int32_t lRefY = 0;       // pixel y kept for rescaling
    double dValueX = 0.0;    // x position in physical units
    QString sText;
    QRect oTextRect;         // null until the screen drew the text box
    QRect oMarkerRect;       // null until the screen drew the marker
};
