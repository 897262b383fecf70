// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/digitaldisplayinfo.h"

namespace {
// Gives digital cursors and their differences their starting values: times at 0 in unit 2,
// frequency at 0 Hz, and sample numbers marked as not valid.
constexpr int32_t kPrecision = 3;
constexpr uint32_t kUnitS = 2;
} // namespace

DigitalCursorInfo::DigitalCursorInfo()
    : oTime(kUnitS, kPrecision, 0.0), oSampleNr(kPrecision), oLevel(kPrecision)
{
    oSampleNr.bValid = false;
}

DigitalDisplayInfo::DigitalDisplayInfo()
    : oDiffTime(kUnitS, kPrecision, 0.0), oFrequency(QVX_UnitValue::UNIT_HZ, kPrecision, 0.0),
      oDiffSampleNr(kPrecision)
{
    oDiffSampleNr.bValid = false;
}
