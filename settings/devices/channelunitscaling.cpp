// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/channelunitscaling.h"

#include <cmath>

// Maps amplitudes and times between the card's units and the user's through two slopes, each the
// custom width of two points divided by their base width. Amplitudes also carry an offset, taken
// from the lower point, unless the time unit is "Hz".
ChannelUnitScaling::ChannelUnitScaling(const QString& sUnitName, double dMaxBase, double dMinBase,
                                       double dMaxCustom, double dMinCustom)
    : dAmplMaxBase(dMaxBase), dAmplMinBase(dMinBase), dAmplMaxCustom(dMaxCustom), dAmplMinCustom(dMinCustom),
      sUnit(sUnitName)
{
}

double ChannelUnitScaling::dAmplSlope() const
{
    return (dAmplMaxCustom - dAmplMinCustom) / (dAmplMaxBase - dAmplMinBase);
}

double ChannelUnitScaling::dTimeSlope() const
{
    return (dTimeMaxCustom - dTimeMinCustom) / (dTimeMaxBase - dTimeMinBase);
}

bool ChannelUnitScaling::bPureScale() const
{
    return bTimeUnitValid && sTimeUnit == QLatin1String("Hz");
}

double ChannelUnitScaling::dToCustomUnit(double v) const
{
    if (bPureScale())
        return dAmplSlope() * v;
    // With base points -1000 and 1000 and custom points 0 and 10 the slope is 0.005, so 500 mV
    // gives 1500 × 0.005 + 0 = 7.5.
    return std::fma(v - dAmplMinBase, dAmplSlope(), dAmplMinCustom);
}

double ChannelUnitScaling::dFromCustomUnit(double v) const
{
    if (bPureScale())
        return v / dAmplSlope();
    return (v - dAmplMinCustom) / dAmplSlope() + dAmplMinBase;
}

double ChannelUnitScaling::dFromCustomUnitSpan(double v) const
{
    // NaN fails the comparison as well.
    if (!(v > 0))
        return 0;
    // Subtracting the converted 0 cancels the offset: at slope 0.005 a span of 2 is 400 mV.
    return dFromCustomUnit(v) - dFromCustomUnit(0);
}

double ChannelUnitScaling::dToCustomUnitX(double v) const
{
    return dTimeSlope() * v;
}

double ChannelUnitScaling::dFromCustomUnitX(double v) const
{
    return v / dTimeSlope();
}

bool ChannelUnitScaling::operator==(const ChannelUnitScaling& o) const
{
    if (!bUnitValid)
        return !o.bUnitValid;
    if (!o.bUnitValid)
        return false;
    if (sUnit != o.sUnit || bAutoUnitPrefix != o.bAutoUnitPrefix)
        return false;
    if (dAmplMinBase / dAmplMinCustom == o.dAmplMinBase / o.dAmplMinCustom &&
        dAmplMaxBase / dAmplMaxCustom == o.dAmplMaxBase / o.dAmplMaxCustom)
        return true;
    // A point at 0 in both units gives 0/0 above, and NaN equals nothing, so such points are
    // compared directly here.
    if (dAmplMinBase == o.dAmplMinBase && dAmplMaxBase == o.dAmplMaxBase)
        return dAmplMinCustom == o.dAmplMinCustom && dAmplMaxCustom == o.dAmplMaxCustom;
    return false;
}
