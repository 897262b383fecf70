// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/histogramdisplayinfo.h"

// Gives a new record zero custom values for each cursor in aeDisplayCursors and for the cursor
// differences.
HistogramDisplayInfo::HistogramDisplayInfo()
{
    for (DISPLAY_CURSOR eCursor : aeDisplayCursors) {
        AnalogCursorInfo &rCursor = aoCursor[eCursor];
        rCursor.oX.vSetCustomValue(QString(), 0.0);
        rCursor.oCustomY.vSetCustomValue(QString(), 0.0);
        // The flag is set here for custom y, not for x.
        rCursor.oCustomY.bValid = true;
    }
    oDiffX.vSetCustomValue(QString(), 0.0);
    oDiffCustomY.vSetCustomValue(QString(), 0.0);
    oDiffCustomY.bValid = true;
}
