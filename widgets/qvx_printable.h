// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_PRINTABLE_H
#define QVX_PRINTABLE_H

#include <QtGlobal>

class QPixmap;

// Mix-in of widgets that render their content for output (printing, reports,
// images). The display frame is its implementer.
class QVX_Printable
{
public:
    virtual ~QVX_Printable();

    // Returns a picture of exactly lWidth x lHeight pixels with the content drawn for
    // output, without changing what is shown on screen. Option bits of dwFlags:
    // 0x01 comments, 0x02 cursors, 0x04 cursor values, 0x08 grid, 0x10 channel names,
    // 0x20 black and white, 0x40 trigger levels, 0x80 channel units.
    virtual QPixmap printContent(int lWidth, int lHeight, uint dwFlags) = 0;
};

#endif
