// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/spread/qvx_spreaddisplaythread.h"

#include <cmath>
#include <limits>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"

namespace {

// Rounds half away from zero into the pixel range; a non-finite offset
// (a scale of 0 per division) lies on the band centre.
int32_t lRoundPixel(double y)
{
    if (!std::isfinite(y))
        return 0;
    const double r = y >= 0 ? std::floor(y + 0.5) : std::ceil(y - 0.5);
    // The limit is 1073741823, about half of the int32 range, so that a caller can still add a
    // band centre to the clamped offset without overflowing.
    constexpr double dLimit = std::numeric_limits<int32_t>::max() / 2;
    if (r > dLimit)
        return static_cast<int32_t>(dLimit);
    if (r < -dLimit)
        return static_cast<int32_t>(-dLimit);
    return static_cast<int32_t>(r);
}

}  // namespace

QVX_SpreadDisplayThread::QVX_SpreadDisplayThread(QVX_SpreadChannelScaleTable* poScales, int32_t lGridHeight,
                                                 int32_t lGridWidth, QVX_Settings* poSettings,
                                                 QVX_DataRequestSettings* poRequest, int32_t lThreadNumber,
                                                 int32_t lLogLevel)
    : QVX_AnalogDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel),
      m_poScales(poScales)
{
}

double QVX_SpreadDisplayThread::rawToValue(int32_t lRange, uint32_t dwMaxRaw, int32_t lOffset,
                                           QVX_FileChannel* poChannel, double dRaw)
{
    const double v = QVX_BaseDisplayThread::rawToValue(lRange, dwMaxRaw, lOffset, poChannel, dRaw);
    // The base conversion's value goes through the unit scaling and is then multiplied by 1000.
    // valueToPixelY undoes both in reverse order, so the two methods must change together.
    if (QVX_SpreadChannelScale::bCustomUnitOn(poChannel))
        return poChannel->poGetUnitScaling()->dToCustomUnit(v) * 1000;
    return v;
}

int32_t QVX_SpreadDisplayThread::valueToPixelY(int32_t lHeight, QVX_FileChannel* poChannel, double dValue)
{
    double dPerDivMilli = 0;
    double dZeroLineOffset = 0;
    if (!poChannel || !m_poScales
        || !m_poScales->bLookupConversion(poChannel->lGetChID(), dPerDivMilli, dZeroLineOffset))
        return 0;
    const int32_t lDiv = roGetCurrentArea().lYDiv;
    // The division is done on integers: a height of 1999 with 10 divisions gives 2000 / 10 = 200
    // pixels each, and a remainder is dropped.
    const double ppd = lDiv > 0 ? static_cast<double>((lHeight + 1) / lDiv) : 0.0;
    if (ppd == 0)
        return 0;
    double dBase = dValue;
    if (QVX_SpreadChannelScale::bCustomUnitOn(poChannel))
        dBase = poChannel->poGetUnitScaling()->dFromCustomUnit(dValue / 1000);
    // At 200 pixels per division and 500 per division, a value of 250 gives -100, half a division
    // up. A zero-line offset of 1 lifts it by a further 200 pixels. A scale of 0 makes the result
    // non-finite, which lRoundPixel turns into 0.
    const double y = -(ppd / dPerDivMilli) * dBase - ppd * dZeroLineOffset;
    return lRoundPixel(y);
}
