// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QVector>

#include <algorithm>
#include <cstdint>

class QDataStream;

// How a display thread treats the visible area on its next pass; the thread
// sends the value back with the area it used. Values are bit-like: 48 is 16
// with the bit 32 set, and the thread ignores 32 for the fit.
enum DISP_SETTING_TYPE {
    DISP_SETTING_KEEP = 0,          // ordinary update: keep the area
    DISP_SETTING_FULL = 1,          // full x and y area of all channels
    DISP_SETTING_BEST_FIT = 2,      // full x, y fitted to the values seen
    DISP_SETTING_STREAM_END = 4,    // full area, x limited to 10,000,000 samples
    DISP_SETTING_FULL_X = 8,        // full x, y unchanged
    DISP_SETTING_BEST_FIT_Y = 16,   // y fitted to the values seen
    DISP_SETTING_PRESET = 32,       // area set beforehand (spread y on, setup)
    DISP_SETTING_SPREAD_Y_OFF = 48  // as 16
};
Q_DECLARE_METATYPE(DISP_SETTING_TYPE)

// The visible area of a display: x and y ranges and grid divisions, with
// the 1/2/5 rounding, zoom, scrolling, grid-line and tick operations.
// X is in the display's x unit (microseconds for time displays), y in the
// channel value unit (millivolts for analog inputs). A plain copyable value
// record; each thread works on its own copy.
class QVX_DisplaySettings
{
public:
    QVX_DisplaySettings() = default;

    // Compares the four range edges and the y divisions only.
    bool operator==(const QVX_DisplaySettings& o) const;
    bool operator!=(const QVX_DisplaySettings& o) const { return !(*this == o); }

    // Width of one division; *plDivisions gets the division count. 0 when
    // the count is not positive.
    double getDivWidthX(int32_t* plDivisions = nullptr) const;
    double getDivWidthY(int32_t* plDivisions = nullptr) const;

    // Moves both ranges by whole division widths (taken before the move).
    void shiftByDivisions(int32_t lDx, int32_t lDy);

    // Rounds a range outward to a 1, 2 or 5 times a power of ten step and
    // sets its division count (at least 6 for a non-empty range). An empty
    // range is widened by 3 on each side with step 1.
    static void roundRange(double& dMin, double& dMax, int32_t& lDivisions);
    void roundAreaX() { roundRange(dXMin, dXMax, lXDiv); }
    void roundAreaY() { roundRange(dYMin, dYMax, lYDiv); }
    // The same in a channel's custom unit: TScaling is the channel's unit
    // scaling (dToCustomUnit / dFromCustomUnit).
    template <class TScaling> void roundAreaYInUnit(TScaling& oScaling);

    // Rounds the y start down to the 1/2/5 step and keeps the span.
    void roundAreaYKeepSpan();
    template <class TScaling> void roundAreaYKeepSpanInUnit(TScaling& oScaling);

    // Narrow (widen) a range to range / factor (range × factor) around its
    // centre. A factor of 0 changes nothing.
    void zoomInX(double dFactor);
    void zoomInY(double dFactor);
    void zoomIn(double dFactor);
    void zoomOutX(double dFactor);
    void zoomOutY(double dFactor);
    void zoomOut(double dFactor);

    // Index of the grid line (of lCount divisions) nearest to dValue, lines
    // counted from the left (x) or the top (y). When no inner line fits,
    // the truncated division index with bAllowFraction, else -1.
    int32_t getGridLineX(int32_t lCount, bool bAllowFraction, double dValue) const;
    int32_t getGridLineY(int32_t lCount, bool bAllowFraction, double dValue) const;

    // Ticks of a linear x axis of lWidth pixels starting at pixel lLeft. The
    // major count is stored as the x divisions; an empty x range is widened
    // by 3 on each side. Returns the number of major ticks placed.
    int32_t getTicksX(int32_t lLeft, int32_t lWidth, QVector<int32_t>& loMajor,
                      QVector<int32_t>& loMinor, QVector<double>& loValues, bool bExtend);

    // Ticks of the value span dStart ... dEnd over the x range (FFT axes),
    // on lPixels pixels. Linear ticks start at pixel lLeft; logarithmic
    // ticks are positions counted from the axis start (pixel 0), as
    // lGetLogAxisPixel gives them, and the screen adds its plot left.
    int32_t getTicksScaled(int32_t lLeft, int32_t lPixels, bool bLogarithmic,
                           QVector<int32_t>& loMajor, QVector<int32_t>& loMinor,
                           QVector<double>& loValues, double dStart, double dEnd);

    // The 1/2/5 step for a raw step q (q = range / 6); 0 for q = 0.
    static double dGetStep(double dRawStep);

    double dXMin = -5000.0;
    double dXMax = 5000.0;
    int32_t lXDiv = 10;
    double dYMin = -4000.0;
    double dYMax = 4000.0;
    int32_t lYDiv = 8;
    bool bXSet = true;       // the x fields carry a value
    bool bYSet = true;       // the y fields carry a value
    bool bRestarted = false; // a live-data pass began after a restart request

private:
    int32_t lLogTicks(int32_t lPixels, QVector<int32_t>& loMajor, QVector<int32_t>& loMinor,
                      QVector<double>& loValues, double dStart, double dEnd) const;
    static void vMinorTicks(const QVector<int32_t>& loMajor, QVector<int32_t>& loMinor,
                            int32_t lLeft, bool bIncludeLeft);
};
Q_DECLARE_METATYPE(QVX_DisplaySettings)

// Persisted form inside display setup records: x min, x max (double), x
// divisions (int32), y min, y max (double), y divisions (int32). The three
// flags are neither written nor read.
QDataStream& operator<<(QDataStream& oStream, const QVX_DisplaySettings& oArea);
QDataStream& operator>>(QDataStream& oStream, QVX_DisplaySettings& oArea);

template <class TScaling> void QVX_DisplaySettings::roundAreaYInUnit(TScaling& oScaling)
{
    double dMin = oScaling.dToCustomUnit(dYMin);
    double dMax = oScaling.dToCustomUnit(dYMax);
    // A falling unit conversion turns the range round; round it upright.
    if (dMin > dMax)
        std::swap(dMin, dMax);
    roundRange(dMin, dMax, lYDiv);
    const double dA = oScaling.dFromCustomUnit(dMin);
    const double dB = oScaling.dFromCustomUnit(dMax);
    dYMin = std::min(dA, dB);
    dYMax = std::max(dA, dB);
}

template <class TScaling> void QVX_DisplaySettings::roundAreaYKeepSpanInUnit(TScaling& oScaling)
{
    QVX_DisplaySettings oUnit(*this);
    oUnit.dYMin = oScaling.dToCustomUnit(dYMin);
    oUnit.dYMax = oScaling.dToCustomUnit(dYMax);
    if (oUnit.dYMin > oUnit.dYMax)
        std::swap(oUnit.dYMin, oUnit.dYMax);
    oUnit.roundAreaYKeepSpan();
    const double dA = oScaling.dFromCustomUnit(oUnit.dYMin);
    const double dB = oScaling.dFromCustomUnit(oUnit.dYMax);
    dYMin = std::min(dA, dB);
    dYMax = std::max(dA, dB);
    lYDiv = oUnit.lYDiv;
}
