// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/analogdisplayinfo.h"

#include <algorithm>

#include "settings/qvx_settings.h"

namespace {
// Sets the starting values of the analog display records and derives the mask for raw codes from
// the interpolation factors. Units 2 and 7 serve the x and y values here.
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
        // oRawX is left as constructed; only the raw y and custom y values are marked as not
        // valid.
        rCursor.oRawY.bValid = false;
    }
    oDiffRawY.bValid = false;
    oDiffCustomY.bValid = false;
}

AnalogDisplayInfo::~AnalogDisplayInfo() = default;

uint32_t dwGetRawCodeMask(int32_t lInterpolationFactor, int32_t lResolutionFactor)
{
    if (lInterpolationFactor <= 1)
        return 0xFFFFFFFFu;
    const uint32_t dwResolution = static_cast<uint32_t>(std::max<int32_t>(lResolutionFactor, 1));
    // Half the scaled 16-bit range decides the mask width: resolution 1 gives 32767, 15 bits and
    // mask 0x7FFF; resolution 16 gives 524280, 19 bits and mask 0x7FFFF.
    const uint32_t dwCodes = (dwResolution * 65535u) >> 1;
    if (dwCodes == 0)
        return 0;
    int iBits = 0;
    for (uint32_t dw = dwCodes; dw != 0; dw >>= 1)
        ++iBits;
    // 32 significant bits give every bit; the shift stays below 32.
    return iBits >= 32 ? 0xFFFFFFFFu : (1u << iBits) - 1u;
}

uint32_t dwGetRawCodeMask()
{
    // Reads the settings on each call, so a changed factor takes effect with the next mask.
    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    return dwGetRawCodeMask(poSettings->lGetInterpolationFactor(), poSettings->lGetInterpolationResolutionFactor());
}
