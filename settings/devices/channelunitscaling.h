// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The straight-line conversion of a channel's values (mV) and times (µs)
// into the user's own units, each line through two points the user gives.
// A plain value type with no locking; the conversions ignore the valid
// flags (callers convert only when the flag is on), except for the "Hz"
// rule of the amplitude conversion. Equal base values of one line give
// IEEE results (infinite or NaN); the setup dialogs keep them apart.
class ChannelUnitScaling
{
public:
    ChannelUnitScaling() = default;
    // Amplitude points and unit; everything else at its default.
    ChannelUnitScaling(const QString& sUnitName, double dMaxBase, double dMinBase, double dMaxCustom,
                       double dMinCustom);

    // mV → custom unit, and back.
    double dToCustomUnit(double v) const;
    double dFromCustomUnit(double v) const;
    // Width in mV of a span of v custom units; 0 for v ≤ 0 and for NaN.
    double dFromCustomUnitSpan(double v) const;
    // µs → custom time unit, and back (no offset).
    double dToCustomUnitX(double v) const;
    double dFromCustomUnitX(double v) const;

    // Compares the amplitude conversions only (both off: equal; proportional
    // points with the same unit and prefix flag: equal).
    bool operator==(const ChannelUnitScaling& o) const;
    bool operator!=(const ChannelUnitScaling& o) const { return !(*this == o); }

    bool bUserDefined = false;
    bool bAutoUnitPrefix = true;
    double dTimeMaxBase = 0;
    double dTimeMinBase = 0;
    double dTimeMaxCustom = 0;
    double dTimeMinCustom = 0;
    QString sTimeUnit;
    bool bTimeUnitValid = false;
    double dAmplMaxBase = 1000;
    double dAmplMinBase = -1000;
    double dAmplMaxCustom = 1000;
    double dAmplMinCustom = -1000;
    QString sUnit = QStringLiteral("custom");
    bool bUnitValid = false;

private:
    double dAmplSlope() const;
    double dTimeSlope() const;
    // A frequency axis scales amplitudes without an offset.
    bool bPureScale() const;
};
