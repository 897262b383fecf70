// SPDX-License-Identifier: GPL-3.0-or-later
// What the calculation side knows about one FFT display: the analog record
// with frequencies on x and dBFS custom values, plus the harmonics of each
// cursor. A value type; GUI thread.
#pragma once

#include <QVector>

#include "calculation/analogdisplayinfo.h"

// The harmonics of one cursor: element i of both arrays belongs to harmonic i.
struct FFTHarmonicsInfo
{
    QVector<QVX_UnitValue> voX; // frequencies
    QVector<QVX_UnitValue> voY; // levels
};

class FFTDisplayInfo : public AnalogDisplayInfo
{
public:
    // Both cursors and the x difference at 0 Hz, custom y and its difference
    // at 0 "dBFS" and valid; no harmonics.
    FFTDisplayInfo();

    FFTHarmonicsInfo aoHarmonics[2]; // indexed by DISPLAY_CURSOR
};
