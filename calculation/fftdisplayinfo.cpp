// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/fftdisplayinfo.h"

// Runs after the base constructor and replaces its defaults: x values change to hertz, and the
// custom y values, left invalid there, become valid at 0 dBFS.
FFTDisplayInfo::FFTDisplayInfo()
{
    const QString sDbFs = QStringLiteral("dBFS");
    for (DISPLAY_CURSOR eCursor : aeDisplayCursors) {
        AnalogCursorInfo &rCursor = aoCursor[eCursor];
        rCursor.oX.vSetValue(QVX_UnitValue::UNIT_HZ, 0.0);
        rCursor.oCustomY.vSetCustomValue(sDbFs, 0.0);
        rCursor.oCustomY.bValid = true;
    }
    oDiffX.vSetValue(QVX_UnitValue::UNIT_HZ, 0.0);
    oDiffCustomY.vSetCustomValue(sDbFs, 0.0);
    oDiffCustomY.bValid = true;
}
