// SPDX-License-Identifier: GPL-3.0-or-later
#include "analogdisplayinfo.h"

namespace {
constexpr int32_t kPrecision = 3;
constexpr uint32_t kUnitS = 2;
constexpr uint32_t kUnitV = 7;
const char *const pszCustom = "custom";
} // namespace

AnalogCursorInfo::AnalogCursorInfo()
    : oX(kPrecision), oY(kPrecision), oCustomY(kPrecision), oRawX(kPrecision), oRawY(kPrecision)
{
}

AnalogDisplayInfo::AnalogDisplayInfo()
    : oDiffX(kUnitS, kPrecision, 0.0), oDiffY(kUnitV, kPrecision, 0.0),
      oFrequency(QVX_UnitValue::UNIT_HZ, kPrecision, 0.0),
      oDiffCustomY(QVX_UnitValue::UNIT_CUSTOM, QString::fromLatin1(pszCustom), kPrecision, 0.0),
      oDiffRawX(kPrecision), oDiffRawY(kPrecision)
{
    for (DISPLAY_CURSOR eCursor : aeDisplayCursors) {
        AnalogCursorInfo &rCursor = aoCursor[eCursor];
        rCursor.oX.vSetValue(kUnitS, 0.0);
        rCursor.oY.vSetValue(kUnitV, 0.0);
        rCursor.oCustomY.vSetCustomValue(QString::fromLatin1(pszCustom), 0.0);
        rCursor.oCustomY.bValid = false;
        rCursor.oRawY.bValid = false;
    }
    oDiffRawY.bValid = false;
    oDiffCustomY.bValid = false;
}

AnalogDisplayInfo::~AnalogDisplayInfo() = default;
