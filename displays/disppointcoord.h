// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// One display point of a channel. Pixel values are int32 on the grid the
// display thread was given (origin top left, y growing downwards) and come
// in three groups: the thread group (painted on screen, rewritten by the
// controller when kept data are rescaled), the reference group (written by
// the thread only; every rescaling starts from it) and the screen group
// (written by the screen for output pictures). Plain value record; any
// thread may hold one, none shares one. Trivially copyable, so that the
// point lists of a picture are copied as one block of memory (a live loop
// hands over a picture per acquisition).
class DispPointCoord
{
public:
    DispPointCoord() = default;
    DispPointCoord(const DispPointCoord&) = default;
    DispPointCoord& operator=(const DispPointCoord&) = default;

    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lYMin = 0;
    int32_t lYMax = 0;
    int32_t lRefX = 0;
    int32_t lRefY = 0;
    int32_t lRefYMin = 0;
    int32_t lRefYMax = 0;
    int32_t lScrX = 0;
    int32_t lScrY = 0;
    int32_t lScrYMin = 0;
    int32_t lScrYMax = 0;
    int8_t cLevel = 0;          // digital level 0, 1 or 2
    int64_t llBusValue = 0;     // bit n = bus line n
    double dValueX = 0.0;       // physical x (microseconds for time displays)
    double dValue = 0.0;        // single sample value, or the maximum of a min/max point
    double dValueMin = 0.0;
    double dValueMax = 0.0;
    int64_t llSamplePos = 0;    // the sample, or the middle of the reduced range
    double dRawValue = 0.0;     // raw sample, raw maximum, or the low raw timestamp part
    int32_t lAlignment = 0;     // timestamp points only
    int64_t llFirstSample = 0;  // first sample reduced into the point
    int64_t llLastSample = 0;   // last sample reduced into the point
    bool bSegmentStart = false;
    bool bSegmentEnd = false;
    bool bInterpolated = false;
};

// A timestamp marker: the inherited x / reference x give its pixel column,
// dValueX its time in microseconds, dRawValue the low raw part and
// lAlignment the segment's alignment.
class TSDispPointCoord : public DispPointCoord
{
public:
    TSDispPointCoord() = default;
    TSDispPointCoord(const TSDispPointCoord&) = default;
    TSDispPointCoord& operator=(const TSDispPointCoord&) = default;

    int32_t lExtraInputs = 0;   // bits of the extra digital inputs
    uint32_t dwRawHigh = 0;     // high part of the raw timestamp
};
