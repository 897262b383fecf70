// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation side knows about one digital display: its id, its
// two cursors (time, sample, level, bus text) and their differences. A
// plain value type with public fields; GUI thread.
#pragma once

#include <QString>

#include <cstdint>

#include "calculation/qvx_displaycursor.h"
#include "settings/qvx_unitvalue.h"

// One cursor of a digital display; every value has precision 3.
struct DigitalCursorInfo
{
    DigitalCursorInfo();

    QVX_UnitValue oTime;     // time position (default 0 s)
    QVX_UnitValue oSampleNr; // sample under the cursor, no unit text (not valid)
    QVX_UnitValue oLevel;    // logic level 0 or 1 (valid)
    bool bDigBusVal = false; // a bus value text is present
    QString sDigBusValText;  // the bus value text under the cursor
};

struct DigitalDisplayInfo
{
    DigitalDisplayInfo();

    int32_t lDisplayId = -1;       // the map key once stored
    DigitalCursorInfo aoCursor[2]; // indexed by DISPLAY_CURSOR
    QVX_UnitValue oDiffTime;       // B.time - A.time (default 0 s)
    QVX_UnitValue oFrequency;      // 1 / time difference (default 0 Hz)
    QVX_UnitValue oDiffSampleNr;   // sample-number difference (not valid)
};
