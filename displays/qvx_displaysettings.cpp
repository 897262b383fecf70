// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_displaysettings.h"

#include "displays/qvx_logaxispixel.h"

#include <QDataStream>

#include <cmath>

// Keeps a visible range with its division counts and derives rounded edges, zoomed or scrolled
// ranges and pixel ticks from it. Rounding and the linear ticks share one 1/2/5 step, taken from a
// sixth of the range, so rounded edges fall on ticks. Zooming changes the edges but not the
// division counts, so the width of a division changes with it. The linear tick methods write to
// the object too: they store the x division count and may widen the x range, whereas the
// logarithmic ones leave it as it is.
bool QVX_DisplaySettings::operator==(const QVX_DisplaySettings& o) const
{
    return dXMin == o.dXMin && dXMax == o.dXMax && dYMin == o.dYMin && dYMax == o.dYMax
           && lYDiv == o.lYDiv;
}

// The count is handed out even when it is zero or negative; only the returned width falls back to
// 0, which avoids the division.
double QVX_DisplaySettings::getDivWidthX(int32_t* plDivisions) const
{
    if (plDivisions)
        *plDivisions = lXDiv;
    return lXDiv > 0 ? (dXMax - dXMin) / lXDiv : 0.0;
}

double QVX_DisplaySettings::getDivWidthY(int32_t* plDivisions) const
{
    if (plDivisions)
        *plDivisions = lYDiv;
    return lYDiv > 0 ? (dYMax - dYMin) / lYDiv : 0.0;
}

// The step comes from the stored division counts: -5000 to 5000 with 10 divisions and lDx = 2
// becomes -3000 to 7000. A count of 0 gives width 0, so that range stays put.
void QVX_DisplaySettings::shiftByDivisions(int32_t lDx, int32_t lDy)
{
    const double dWx = getDivWidthX();
    const double dWy = getDivWidthY();
    dXMin += lDx * dWx;
    dXMax += lDx * dWx;
    dYMin += lDy * dWy;
    dYMax += lDy * dWy;
}

double QVX_DisplaySettings::dGetStep(double dRawStep)
{
    // Zero has no logarithm, and infinity or NaN has no usable power of ten. Callers see 0 for
    // both cases and must tell them apart themselves.
    if (dRawStep == 0.0 || !std::isfinite(dRawStep))
        return 0.0;
    const double dMagnitude = std::fabs(dRawStep);
    // The largest power of ten not above the raw step. For 10000 / 6 = 1666.7 it is 1000; neither
    // 5000 nor 2000 lies below 1666.7, so the step is 1000.
    const double dBase = std::pow(10.0, std::floor(std::log10(dMagnitude)));
    // Strict comparisons: the step never exceeds the raw step, so a range
    // gets at least six divisions.
    if (5.0 * dBase < dMagnitude)
        return 5.0 * dBase;
    if (2.0 * dBase < dMagnitude)
        return 2.0 * dBase;
    return dBase;
}

// Example: 3 to 47 gives a raw step of 7.33 and a step of 5, so the edges become 0 and 50 with 10
// divisions.
void QVX_DisplaySettings::roundRange(double& dMin, double& dMax, int32_t& lDivisions)
{
    double dStep = dGetStep((dMax - dMin) / 6.0);
    if (dStep == 0.0) {
        // A step of 0 also stands for a range that is not finite. That one is left untouched,
        // division count included, because the casts below need finite numbers.
        if (!std::isfinite(dMax - dMin))
            return;
        dMin -= 3.0;
        dMax += 3.0;
        dStep = 1.0;
    }
    const double dLow = std::floor(dMin / dStep);
    const double dHigh = std::ceil(dMax / dStep);
    // Counted from whole step numbers rather than from the rounded edges, so rounding errors in
    // the products cannot change it.
    lDivisions = static_cast<int32_t>(dHigh - dLow);
    dMin = dLow * dStep;
    dMax = dHigh * dStep;
}

void QVX_DisplaySettings::roundAreaYKeepSpan()
{
    const double dSpan = dYMax - dYMin;
    double dStep = dGetStep(dSpan / 6.0);
    if (dStep == 0.0) {
        if (!std::isfinite(dSpan))
            return;
        dYMin -= 3.0;
        dStep = 1.0;
    }
    dYMin = std::floor(dYMin / dStep) * dStep;
    dYMax = dYMin + dSpan;
    lYDiv = std::max<int32_t>(
        1, static_cast<int32_t>(std::ceil(dYMax / dStep) - std::floor(dYMin / dStep)));
}

void QVX_DisplaySettings::zoomInX(double dFactor)
{
    if (dFactor == 0.0)
        return;
    // Half of the lost width comes off each side. Factor 2 on -5000 to 5000 gives 2500, leaving
    // -2500 to 2500; a factor between 0 and 1 makes the value negative and widens the range.
    const double dShrink = (1.0 - 1.0 / dFactor) / 2.0 * (dXMax - dXMin);
    dXMin += dShrink;
    dXMax -= dShrink;
}

void QVX_DisplaySettings::zoomInY(double dFactor)
{
    if (dFactor == 0.0)
        return;
    const double dShrink = (1.0 - 1.0 / dFactor) / 2.0 * (dYMax - dYMin);
    dYMin += dShrink;
    dYMax -= dShrink;
}

void QVX_DisplaySettings::zoomIn(double dFactor)
{
    zoomInX(dFactor);
    zoomInY(dFactor);
}

// A factor of 0 would collapse the range to its centre (an area of no width
// that every pixel conversion divides by); it is ignored like in zoomIn.
void QVX_DisplaySettings::zoomOutX(double dFactor)
{
    if (dFactor == 0.0)
        return;
    const double dGrow = (dFactor - 1.0) / 2.0 * (dXMax - dXMin);
    dXMin -= dGrow;
    dXMax += dGrow;
}

// Undoes zoomInY with the same factor, apart from rounding: factor 2 adds half the old span on
// each side and so doubles it.
void QVX_DisplaySettings::zoomOutY(double dFactor)
{
    if (dFactor == 0.0)
        return;
    const double dGrow = (dFactor - 1.0) / 2.0 * (dYMax - dYMin);
    dYMin -= dGrow;
    dYMax += dGrow;
}

void QVX_DisplaySettings::zoomOut(double dFactor)
{
    zoomOutX(dFactor);
    zoomOutY(dFactor);
}

int32_t QVX_DisplaySettings::getGridLineX(int32_t lCount, bool bAllowFraction, double dValue) const
{
    if (lCount <= 0)
        return -1;
    const double dWidth = (dXMax - dXMin) / lCount;
    // Lines up to lCount - 2 are compared by distance. A value beyond them takes the fallback
    // below, which truncates instead of rounding: 3900 in the same range gives 8.
    for (int32_t i = 1; i <= lCount - 2; ++i) {
        const double dLine = dXMin + i * dWidth;
        if (dValue <= dLine) {
            const double dPrev = dXMin + (i - 1) * dWidth;
            return std::fabs(dValue - dLine) <= std::fabs(dValue - dPrev) ? i : i - 1;
        }
    }
    if (!bAllowFraction || dWidth == 0.0)
        return -1;
    return static_cast<int32_t>((dValue - dXMin) / dWidth);
}

int32_t QVX_DisplaySettings::getGridLineY(int32_t lCount, bool bAllowFraction, double dValue) const
{
    if (lCount <= 0)
        return -1;
    const double dWidth = (dYMax - dYMin) / lCount;
    for (int32_t i = 1; i <= lCount - 2; ++i) {
        const double dLine = dYMax - i * dWidth;
        if (dValue >= dLine) {
            const double dPrev = dYMax - (i - 1) * dWidth;
            return std::fabs(dValue - dLine) <= std::fabs(dValue - dPrev) ? i : i - 1;
        }
    }
    if (!bAllowFraction || dWidth == 0.0)
        return -1;
    return static_cast<int32_t>((dYMax - dValue) / dWidth);
}

// Splits each major interval into fifths. Majors at 100, 150 and 200 give 100, 110, 120 and so on,
// so major positions are in the list too, some of them twice, and the order is not ascending. The
// left side is cut at lLeft; no right-hand limit is applied here.
void QVX_DisplaySettings::vMinorTicks(const QVector<int32_t>& loMajor, QVector<int32_t>& loMinor,
                                      int32_t lLeft, bool bIncludeLeft)
{
    if (loMajor.size() < 2)
        return;
    const int32_t lFirst = loMajor.first();
    const int32_t lLast = loMajor.last();
    for (int i = 0; i + 1 < loMajor.size(); ++i) {
        const double dInterval = double(loMajor[i + 1] - loMajor[i]);
        for (int j = 0; j < 5; ++j) {
            // Offsets are taken from the interval start in floating point and cut to pixels last,
            // so the error does not add up when the interval is not divisible by five.
            const double dOffset = j * dInterval / 5.0;
            // Before the first and after the last major tick the first
            // interval's spacing is repeated.
            if (i == 0) {
                const int32_t lBefore = static_cast<int32_t>(lFirst - dOffset);
                if (lBefore > lLeft || (bIncludeLeft && lBefore == lLeft))
                    loMinor.append(lBefore);
                loMinor.append(static_cast<int32_t>(lLast + dOffset));
            }
            loMinor.append(static_cast<int32_t>(loMajor[i] + dOffset));
        }
    }
}

int32_t QVX_DisplaySettings::getTicksX(int32_t lLeft, int32_t lWidth, QVector<int32_t>& loMajor,
                                       QVector<int32_t>& loMinor, QVector<double>& loValues,
                                       bool bExtend)
{
    double dStep = dGetStep((dXMax - dXMin) / 6.0);
    if (dStep == 0.0) {
        dXMin -= 3.0;
        dXMax += 3.0;
        dStep = 1.0;
    }
    // Counts steps, not edges: -5000 to 5000 with step 1000 gives 10, so the tick at 5000 is an
    // eleventh one that only bExtend can add.
    int32_t lCount = static_cast<int32_t>(std::ceil(dXMax / dStep) - std::floor(dXMin / dStep));
    if (bExtend)
        ++lCount;
    // Stored before the width check, so the divisions are updated even when there are no pixels to
    // place ticks on.
    lXDiv = lCount;
    loMajor.clear();
    loMinor.clear();
    loValues.clear();
    if (lWidth <= 0)
        return 0;

    const double dColumn = (dXMax - dXMin) / lWidth;
    // The extra columns let a tick on the right edge be placed at lLeft + lWidth; without bExtend
    // the scan ends before that edge.
    const int32_t lColumns = bExtend ? lWidth + 1 : lWidth - 1;
    const double dFirstTick = std::ceil(dXMin / dStep) * dStep;
    int32_t j = 0;  // ticks rise, so the column search goes on where it stopped
    for (int32_t k = 0; k < lCount; ++k) {
        const double dTick = dFirstTick + k * dStep;
        if (dTick <= dXMin) {
            loMajor.append(lLeft);
            loValues.append(dTick);
            continue;
        }
        while (j + 1 < lColumns && dXMin + (j + 1) * dColumn < dTick)
            ++j;
        if (j + 1 >= lColumns)
            break;  // beyond the last scanned column: this and later ticks are dropped
        const double dNext = dXMin + (j + 1) * dColumn;
        const double dThis = dXMin + j * dColumn;
        // The tick lies between two pixel columns and takes the nearer one, the right one on a
        // tie.
        loMajor.append(std::fabs(dTick - dNext) <= std::fabs(dTick - dThis) ? lLeft + j + 1
                                                                              : lLeft + j);
        loValues.append(dTick);
    }
    vMinorTicks(loMajor, loMinor, lLeft, false);
    return loMajor.size() == loValues.size() ? loMajor.size() : 0;
}

int32_t QVX_DisplaySettings::getTicksScaled(int32_t lLeft, int32_t lPixels, bool bLogarithmic,
                                            QVector<int32_t>& loMajor, QVector<int32_t>& loMinor,
                                            QVector<double>& loValues, double dStart, double dEnd)
{
    loMajor.clear();
    loMinor.clear();
    loValues.clear();
    // The logarithmic branch neither reads nor changes the x range and its divisions.
    if (bLogarithmic)
        return lLogTicks(lPixels, loMajor, loMinor, loValues, dStart, dEnd);

    // An x range of no width has no scale factor; it counts as empty.
    double dScale = (dEnd < dStart || dXMax == dXMin) ? 0.0 : (dEnd - dStart) / (dXMax - dXMin);
    // The step is chosen in scaled units: x from 0 to 1000 shown as 0 to 50 has scale 0.05 and raw
    // step 8.33, hence ticks every 5.
    double dStep = dGetStep((dXMax - dXMin) / 6.0 * dScale);
    if (dStep == 0.0) {
        dXMin -= 3.0;
        dXMax += 3.0;
        dStep = 1.0;
    }
    const int32_t lCount = static_cast<int32_t>(std::ceil(dScale * dXMax / dStep)
                                                - std::floor(dScale * dXMin / dStep));
    lXDiv = lCount;
    if (lPixels < 2)
        return 0;

    const double dOrigin = dScale * dXMin;
    const double dColumn = dScale * (dXMax - dXMin) / lPixels;
    const double dFirstTick = std::ceil(dScale * dXMin / dStep) * dStep;
    int32_t j = 0;
    for (int32_t k = 0; k < lCount; ++k) {
        const double dTick = dFirstTick + k * dStep;
        if (dTick <= dOrigin) {
            loMajor.append(lLeft);
            loValues.append(dTick);
            continue;
        }
        // Stops at the same column as getTicksX without bExtend, so ticks further right are
        // dropped.
        while (j <= lPixels - 3 && dTick > dOrigin + (j + 1) * dColumn)
            ++j;
        if (j > lPixels - 3)
            break;
        const double dNext = dOrigin + (j + 1) * dColumn;
        const double dThis = dOrigin + j * dColumn;
        loMajor.append(std::fabs(dTick - dNext) <= std::fabs(dTick - dThis) ? lLeft + j + 1
                                                                              : lLeft + j);
        loValues.append(dTick);
    }
    vMinorTicks(loMajor, loMinor, lLeft, true);
    return loMajor.size() == loValues.size() ? loMajor.size() : 0;
}

// Works in decades, with two layouts: above one decade the majors are powers of ten, otherwise
// they are evenly spaced values within the decade.
int32_t QVX_DisplaySettings::lLogTicks(int32_t lPixels, QVector<int32_t>& loMajor,
                                       QVector<int32_t>& loMinor, QVector<double>& loValues,
                                       double dStart, double dEnd) const
{
    if (dEnd <= dStart || dStart < 0.0 || lPixels <= 0)
        return 0;
    int32_t lFirst = 0;
    double dPartial = 1.0;
    // Zero has no logarithm, so a start of 0 is laid out as if the axis began at 1, with a full
    // first decade.
    if (dStart > 0.0) {
        const double dLogStart = std::log10(dStart);
        lFirst = static_cast<int32_t>(dLogStart);
        dPartial = 1.0 - (dLogStart - lFirst);
    }
    const double dLogEnd = std::log10(dEnd);
    const int32_t lEndDecade = static_cast<int32_t>(std::ceil(dLogEnd));
    // Adds the whole decades to the partial ones at both ends, which equals log10(dEnd / dStart)
    // for a positive start. From 20 to 20000 it is 2 + 0.699 + 0.301 = 3.
    const double dDecades = (lEndDecade - lFirst - 2) + dPartial + (dLogEnd - (lEndDecade - 1));
    if (!(dDecades > 0.0))
        return 0;

    if (dDecades > 1.0) {
        // Widths are cut to whole pixels: 20 to 20000 on 301 pixels gives 100 per decade and 69
        // for the first part, so 100, 1000 and 10000 land on 69, 169 and 269.
        const int32_t lDecadeWidth = static_cast<int32_t>(lPixels / dDecades);
        const int32_t lPartialWidth = static_cast<int32_t>(lDecadeWidth * dPartial);
        // Minor marks of the cut-off first decade, measured back from the first major; those below
        // the axis start can come out negative.
        for (int k = 2; k <= 9; ++k)
            loMinor.append(
                static_cast<int32_t>(lDecadeWidth * std::log10(double(k)) + lPartialWidth - lDecadeWidth));
        int32_t lPos = lPartialWidth;
        for (int32_t i = lFirst + 1; i <= lEndDecade - 1; ++i) {
            loMajor.append(lPos);
            loValues.append(std::pow(10.0, i));
            for (int k = 2; k <= 9; ++k)
                loMinor.append(static_cast<int32_t>(lPos + lDecadeWidth * std::log10(double(k))));
            lPos += lDecadeWidth;
        }
        return loMajor.size();
    }

    const double dPower = std::pow(10.0, lFirst);
    double dFraction = 1.0;
    double dFirstValue;
    double dLastValue;
    if (dDecades < 1.0) {
        int32_t lDigits = 0;
        // Each further digit makes the step ten times finer for a narrow span. From 200 to 215 is
        // 0.031 decades, which needs one digit: step 10, ticks at 200, 210 and 220.
        for (double d = dDecades; d * 10.0 < 1.0 && lDigits < 300; d *= 10.0)
            ++lDigits;
        dFraction = std::pow(0.1, lDigits);
        const double dScale = std::pow(10.0, lDigits);
        dFirstValue = static_cast<int64_t>(dStart / dPower * dScale) / dScale * dPower;
        dLastValue = (static_cast<int64_t>(dEnd / dPower * dScale) / dScale + dFraction) * dPower;
    } else {
        dFirstValue = static_cast<int64_t>(dStart / dPower) * dPower;
        dLastValue = static_cast<int64_t>(dEnd / dPower) * dPower;
    }
    const double dValueStep = dFraction * dPower;
    // The small addend keeps the last tick when the quotient lands just under a whole number.
    const int64_t llTicks = static_cast<int64_t>(std::floor((dLastValue - dFirstValue) / dValueStep + 1e-9)) + 1;
    for (int64_t k = 0; k < llTicks && k < 10000; ++k) {
        const double dValue = dFirstValue + k * dValueStep;
        loMajor.append(lGetLogAxisPixel(lPixels, dValue, dStart, dEnd));
        loValues.append(dValue);
        for (int j = 1; j <= 9; ++j)
            loMinor.append(lGetLogAxisPixel(lPixels, dValue + dFraction / 10.0 * j * dPower, dStart, dEnd));
    }
    return loMajor.size();
}

// The casts fix the counts at four bytes, and operator>> has to read the fields in exactly this
// order.
QDataStream& operator<<(QDataStream& oStream, const QVX_DisplaySettings& oArea)
{
    oStream << oArea.dXMin << oArea.dXMax << qint32(oArea.lXDiv) << oArea.dYMin << oArea.dYMax
            << qint32(oArea.lYDiv);
    return oStream;
}

// Reports no failure of its own; a caller learns of a short record from the stream's status.
QDataStream& operator>>(QDataStream& oStream, QVX_DisplaySettings& oArea)
{
    qint32 lXDiv = 0;
    qint32 lYDiv = 0;
    oStream >> oArea.dXMin >> oArea.dXMax >> lXDiv >> oArea.dYMin >> oArea.dYMax >> lYDiv;
    oArea.lXDiv = lXDiv;
    oArea.lYDiv = lYDiv;
    return oStream;
}
