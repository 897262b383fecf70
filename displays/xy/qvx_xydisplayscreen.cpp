// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/xy/qvx_xydisplayscreen.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devicechannel.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_unitvalue.h"

namespace {

// Width of the band of one extra Y scale left of the plot.
constexpr int kScaleBand = 25;

// Turns a computed offset into an integer pixel value. Converting a double beyond the int32_t
// range is undefined, so values are held to plus or minus 1e9, which also leaves room to add a
// square origin afterwards. NaN is tested first because it would slip through the min/max pair and
// come out as 1e9.
int32_t lClamp(double d)
{
    if (std::isnan(d))
        return 0;
    return static_cast<int32_t>(std::max(-1e9, std::min(1e9, d)));
}

}  // namespace

// The scale starts as the reference height, with a negative height taken as 0, for which
// scaleToScreen does nothing. The default scaling spans -1 to 1 V on both axes and stands in as X
// scaling while no channel supplies one.
QVX_XYDisplayScreen::QVX_XYDisplayScreen(int lRefHeight, int lRefWidth, QVX_DataRequestSettings* poRequest,
                                         QWidget* poParent)
    : QVX_BaseDisplayScreen(lRefHeight, lRefWidth, poRequest, poParent),
      m_dwScale(static_cast<uint32_t>(std::max(lRefHeight, 0))),
      m_poDefaultScaling(new ChannelUnitScaling(QStringLiteral("V"), 1.0, -1.0, 1.0, -1.0))
{
    m_poDefaultScaling->dTimeMaxBase = m_poDefaultScaling->dTimeMaxCustom = 1.0;
    m_poDefaultScaling->dTimeMinBase = m_poDefaultScaling->dTimeMinCustom = -1.0;
    m_poDefaultScaling->sTimeUnit = QStringLiteral("V");
    m_poDefaultScaling->bTimeUnitValid = false;
    m_poDefaultScaling->bUnitValid = true;
    m_bShowTrigLine = false;
    // Its x axis is in volts where the other displays' is in time units:
    // until the first pass brings the channels' ranges, the empty plot
    // spans as many volts as the others' default spans units.
    m_oArea.dXMin /= 1000.0;
    m_oArea.dXMax /= 1000.0;
    updateContextMenu();
}

QVX_XYDisplayScreen::~QVX_XYDisplayScreen() = default;

// Fits the largest square into the room right of m_lPlotLeft and above the X labels, and centres
// it there. With m_lPlotLeft 100, axis font 20 and a 700 by 432 widget, w is 600 and h is 400: the
// size is 400, left 200 and right 600. Too little room gives size 0, which the methods dividing by
// the size check for. Because of the halving, an odd size such as 401 leaves right minus left at
// 400.
void QVX_XYDisplayScreen::vSquareFor(int lWidth, int lHeight)
{
    const int w = lWidth - m_lPlotLeft;
    const int h = lHeight - m_lAxisFontSize - 12;
    m_lSquareSize = std::max(0, std::min(w, h));
    m_lSquareLeft = m_lPlotLeft + w / 2 - m_lSquareSize / 2;
    m_lSquareRight = m_lPlotLeft + w / 2 + m_lSquareSize / 2;
    m_lSquareTop = m_lPlotTop + h / 2 - m_lSquareSize / 2;
    m_lSquareBottom = m_lPlotTop + h / 2 + m_lSquareSize / 2;
}

void QVX_XYDisplayScreen::updateSquareGeometry() { vSquareFor(width(), height()); }

void QVX_XYDisplayScreen::resizeEvent(QResizeEvent* poEvent)
{
    // Taken from the event and set before the base handler, so that anything it does with the
    // square already meets the new size.
    vSquareFor(poEvent->size().width(), poEvent->size().height());
    QVX_BaseDisplayScreen::resizeEvent(poEvent);
}

QPixmap QVX_XYDisplayScreen::renderOutput(int lWidth, int lHeight, uint dwFlags)
{
    // This picture builds on the screen's own state: a pending refresh first.
    flushPendingRefresh();
    // The square members describe the widget. They are replaced by the picture's square while the
    // base class renders and put back afterwards; otherwise cursor and value conversions on the
    // widget would go on with the picture's geometry.
    const int s = m_lSquareSize, l = m_lSquareLeft, r = m_lSquareRight, t = m_lSquareTop, b = m_lSquareBottom;
    vSquareFor(lWidth, lHeight);
    QPixmap oPicture = QVX_BaseDisplayScreen::renderOutput(lWidth, lHeight, dwFlags);
    m_lSquareSize = s;
    m_lSquareLeft = l;
    m_lSquareRight = r;
    m_lSquareTop = t;
    m_lSquareBottom = b;
    return oPicture;
}

// Maps grid coordinates from 0 to m_dwScale onto the square. With scale 1000, size 400 and left
// edge 200, lRefX 250 gives column 200 + 400 * 250 / 1000 = 300. Y is not turned over here: lRefY
// 0 lands on the top edge, so reference rows already count downwards. Without data or with scale 0
// the old screen positions stay.
void QVX_XYDisplayScreen::scaleToScreen(int lWidth, int lHeight)
{
    if (!m_pvoData || m_dwScale == 0)
        return;
    // The square's own origin: the output picture passes its full width
    // here, which would put the curves a column beside the grid.
    (void)lWidth;
    (void)lHeight;
    const int s = m_lSquareSize;
    const int x0 = m_lSquareLeft;
    const int y0 = m_lSquareTop;
    const double dScale = m_dwScale;
    for (QVX_DisplayData& oData : *m_pvoData) {
        const uint32_t n = oData.getNrOfPoints();
        DispPointCoord* po = oData.points().data();
        // Points with single values carry one row; the others carry a minimum and a maximum row,
        // and both have to be mapped.
        const bool bSingle = oData.hasSingleValues();
        for (uint32_t i = 0; i < n; ++i) {
            po[i].lScrX = x0 + lClamp(std::trunc(s * (po[i].lRefX / dScale)));
            if (bSingle) {
                po[i].lScrY = y0 + lClamp(std::trunc(s * (po[i].lRefY / dScale)));
            } else {
                po[i].lScrYMin = y0 + lClamp(std::trunc(s * (po[i].lRefYMin / dScale)));
                po[i].lScrYMax = y0 + lClamp(std::trunc(s * (po[i].lRefYMax / dScale)));
            }
        }
    }
}

void QVX_XYDisplayScreen::ensureDefaultUnitScaling()
{
    // The list borrows the pointer and m_poDefaultScaling stays the owner, so entries of this list
    // must not be deleted.
    if (m_vpoXScalings.isEmpty())
        m_vpoXScalings.append(m_poDefaultScaling.get());
}

// Lists the channels drawn as curves. Index 0 is the X channel and is left out, and null channels
// are skipped, so a position in the result is not a channel number. Without a request the list
// ends up empty.
void QVX_XYDisplayScreen::getDrawChannels(QVector<QVX_Channel*>& vpoChannels)
{
    vpoChannels.clear();
    if (!m_poRequest)
        return;
    const int n = static_cast<int>(m_poRequest->dwGetNumAIChannels());
    for (int i = 1; i < n; ++i)
        if (QVX_Channel* po = m_poRequest->poGetAIChannel(i, true))
            vpoChannels.append(po);
}

// Rebuilds the unit scales from the channels and makes room for extra Y axes left of the plot. The
// order matters: the scales are collected, the plot is reset to its width without bands, the bands
// are taken off, and then the square is fitted to what remains. Skipping the reset would take the
// bands off again on every call.
void QVX_XYDisplayScreen::setupScales()
{
    m_vpoXScalings.clear();
    m_vpoYScalings.clear();
    m_bBaseScaleShown = false;
    if (m_poRequest) {
        // The first channel is X: its unit is the X axis's, not a Y scale.
        for (int i = 1; i < static_cast<int>(m_poRequest->dwGetNumDeviceChannels()); ++i) {
            QVX_Channel* poCh = m_poRequest->poGetDeviceChannel(i);
            if (ChannelUnitScaling* po = poCh ? poCh->poGetUnitScaling() : nullptr) {
                // Channels with a custom unit contribute their own scale; one without sets
                // m_bBaseScaleShown, which gives the millivolt scale a place of its own.
                if (po->bUnitValid)
                    vAddScalingOnce(m_vpoYScalings, po);
                else
                    m_bBaseScaleShown = true;
            }
        }
        for (int i = 1; i < static_cast<int>(m_poRequest->dwGetNumAIChannels()); ++i) {
            QVX_Channel* poCh = m_poRequest->poGetAIChannel(i, true);
            ChannelUnitScaling* po = poCh ? poCh->poGetUnitScaling() : nullptr;
            if (!po)
                continue;
            if (po->bUnitValid)
                vAddScalingOnce(m_vpoYScalings, po);
            else
                m_bBaseScaleShown = true;
            // A valid time unit goes to the X list even when the channel's Y unit is not custom.
            if (po->bTimeUnitValid)
                vAddScalingOnce(m_vpoXScalings, po);
        }
    }
    const int lOldWidth = lResetPlotForScales();
    const int t = m_vpoYScalings.size();
    if (m_bYScaleHidden)
        m_lNumExtraYScales = 0;
    else
        m_lNumExtraYScales = (t == 0 || m_bBaseScaleShown) ? t : t - 1;
    m_vvoYLabels.resize(m_lNumExtraYScales + 1);
    static const Qt::GlobalColor aeCycle[3] = {Qt::yellow, Qt::red, Qt::cyan};
    // The colour list only grows, so colours already present stay with their scale. New entries
    // run through yellow, red and cyan by position.
    while (m_voYScaleColors.size() < m_vvoYLabels.size())
        m_voYScaleColors.append(QColor(aeCycle[m_voYScaleColors.size() % 3]));
    if (m_lNumExtraYScales > 0) {
        // The main scale's labels move out of the plot too once there are extra ones, hence one
        // band more: 2 extra scales take 25 * 3 = 75 pixels.
        const int lBand = kScaleBand * (m_lNumExtraYScales + 1);
        m_lPlotWidth -= lBand;
        m_lPlotLeft += lBand;
    }
    // While the geometry is frozen, neither the square is recomputed nor a resize announced.
    // Otherwise the signal goes out only if the width really differs from the one before the
    // reset.
    if (!m_bGeometryFrozen) {
        updateSquareGeometry();
        if (m_lPlotWidth != lOldWidth)
            Q_EMIT sigScreenResized(m_lPlotLeft, m_lPlotTop, m_lPlotWidth, m_lPlotHeight);
    }
}

// Builds the label of one X tick from a value in volts. The X channel's custom unit comes first,
// then the unit name of the first X scaling, then plain volts.
QVX_UnitValue QVX_XYDisplayScreen::oXTickLabel(double dVolts, int lPrecision) const
{
    QVX_Channel* poX = m_poRequest && m_poRequest->dwGetNumAIChannels() > 0 ? m_poRequest->poGetAIChannel(0, true)
                                                                           : nullptr;
    ChannelUnitScaling* po = poX ? poX->poGetUnitScaling() : nullptr;
    // The conversion takes millivolts while the X axis is in volts, so 0.5 V is passed as 500.
    if (po && po->bUnitValid)
        return QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, po->sUnit, lPrecision, po->dToCustomUnit(dVolts * 1000.0));
    // An empty entry (met under the sanitizer before the first layout of a
    // screen without a request) reads as volts.
    const QString sUnit =
        m_vpoXScalings.isEmpty() || !m_vpoXScalings.first() ? QStringLiteral("V") : m_vpoXScalings.first()->sUnit;
    return QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, sUnit, lPrecision, dVolts);
}

// Draws the grid and tick marks and fills the label lists m_voXLabels and m_vvoYLabels, which are
// emptied here on each call. The label texts themselves are not painted here. setupScales must
// have run before, since it sets the number of scales and sizes the label lists.
void QVX_XYDisplayScreen::drawGridAndTicks(QPainter* poPainter)
{
    const int s = m_lSquareSize;
    const int lBottom = m_lPlotTop + m_lPlotHeight;
    QPen oPen = poPainter->pen();
    oPen.setWidth(m_lGridLineWidth);
    QVector<int32_t> vlMajor, vlMinor;
    QVector<double> vdValues;
    m_oArea.getTicksX(m_lSquareLeft, s, vlMajor, vlMinor, vdValues, false);
    const int lYDiv = std::max(1, m_oArea.lYDiv);

    // The fine grid is for the screen only; output pictures get the main lines alone.
    if (m_bShowGrid && !m_bOutputMode) {
        oPen.setColor(m_oColSmallGrid);
        poPainter->setPen(oPen);
        for (int32_t x : vlMinor)
            if (x >= m_lSquareLeft && x <= m_lSquareRight)
                poPainter->drawLine(x, m_lSquareTop, x, m_lSquareBottom);
        // Splits each Y division into five steps, counted up from the bottom edge. With s = 401
        // and 4 divisions, the first division has r0 = 0 and r1 = 100, so its lines lie 0, 20, 40,
        // 60 and 80 pixels above the bottom.
        for (int d = 0; d < lYDiv; ++d) {
            const int r0 = d * (s - 1) / lYDiv;
            const int r1 = (d + 1) * (s - 1) / lYDiv;
            for (int j = 0; j < 5; ++j) {
                const int y = m_lSquareBottom - r0 + j * (r0 - r1) / 5;
                if (y >= m_lSquareTop && y <= m_lSquareBottom)
                    poPainter->drawLine(m_lSquareLeft, y, m_lSquareRight, y);
            }
        }
    }

    // X ticks and their labels.
    m_voXLabels.clear();
    const QColor oGrid = m_bOutputMode ? QColor(Qt::black) : m_oColGrid;
    oPen.setColor(oGrid);
    poPainter->setPen(oPen);
    const int lTicks = std::min(vlMajor.size(), vdValues.size());
    QVector<int> vlLabelTick;
    for (int i = 0; i < lTicks; ++i) {
        // A last tick that rounding put one pixel beside the right edge is moved onto it, so it is
        // neither dropped by the range test below nor drawn as a second line next to the edge.
        const int x = i == lTicks - 1 && std::abs(vlMajor[i] - m_lSquareRight) <= 1 ? m_lSquareRight : vlMajor[i];
        if (x < m_lSquareLeft || x > m_lSquareRight)
            continue;
        if (m_bShowGrid)
            poPainter->drawLine(x, m_lPlotTop, x, m_lPlotHeight);
        else
            poPainter->drawLine(x, m_lPlotHeight, x, m_lPlotHeight - 5);
        QVX_UnitValue oLabel = oXTickLabel(vdValues[i], 3);
        oLabel.lLabelPosX = x - 10;
        oLabel.lLabelPosY = m_lAxisFontSize + lBottom + 4;
        m_voXLabels.append(oLabel);
        // Skipped ticks make label and tick numbers differ. This list leads from a label back to
        // its tick value when the label is made again with more digits.
        vlLabelTick.append(i);
    }
    // Ticks that read alike get more digits until they differ.
    vWidenAlikeXLabels([&](int i, int lPrec) { return oXTickLabel(vdValues[vlLabelTick[i]], lPrec); });

    // Extra Y scales left of the plot.
    const int n = m_lNumExtraYScales;
    for (int i = 0; i < n; ++i) {
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : m_voYScaleColors.value(i));
        poPainter->setPen(oPen);
        // Extra axes are stacked outwards from the plot: the first stands 25 pixels left of it,
        // the second 50.
        const int x = m_lPlotLeft - kScaleBand * i - kScaleBand;
        poPainter->drawLine(x, m_lPlotTop, x, m_lPlotHeight);
    }
    for (QVector<QVX_UnitValue>& vo : m_vvoYLabels)
        vo.clear();
    // Runs to lYDiv inclusive, as n divisions have n + 1 borders. With s = 401 and 4 divisions the
    // rows are 401, 301, 201, 101 and 1 below the square's top, while the values rise from dYMin
    // to dYMax.
    for (int k = 0; k <= lYDiv; ++k) {
        const int y = m_lSquareTop + s - k * (s - 1) / lYDiv;
        oPen.setColor(oGrid);
        poPainter->setPen(oPen);
        if (m_bShowGrid || k == 0)
            poPainter->drawLine(m_lPlotLeft, y, m_lPlotLeft + m_lPlotWidth - 1, y);
        else
            poPainter->drawLine(m_lPlotLeft, y, m_lPlotLeft + 5, y);
        const double dValue = (m_oArea.dYMax - m_oArea.dYMin) * k / lYDiv + m_oArea.dYMin;
        if (n > 0) {
            for (int i = 0; i < n; ++i) {
                oPen.setColor(m_bOutputMode ? QColor(Qt::black) : m_voYScaleColors.value(i));
                poPainter->setPen(oPen);
                const int x = m_lPlotLeft - kScaleBand * i - kScaleBand;
                poPainter->drawLine(x, y, x + 5, y);
            }
            int j = 0;
            // The millivolt scale takes list 0 when it is shown, and the custom scales start at
            // list 1; otherwise they start at list 0. This matches the number of lists made in
            // setupScales.
            if (m_bBaseScaleShown) {
                QVX_UnitValue o(QVX_UnitValue::UNIT_MV, 3, dValue);
                // Row and column change places because these labels are laid out for text turned
                // by -90 degrees: there the point (-y - 5, c - 5) falls on column c - 5 and row y
                // + 5.
                o.lLabelPosX = -y - 5;
                o.lLabelPosY = m_lPlotLeft - 5;
                m_vvoYLabels[0].append(o);
                j = 1;
            }
            for (const ChannelUnitScaling* po : m_vpoYScalings) {
                // Ends the loop before indexing past the label lists, should there be more scales
                // than lists.
                if (j >= m_vvoYLabels.size())
                    break;
                QVX_UnitValue o(QVX_UnitValue::UNIT_CUSTOM, po->sUnit, 3, po->dToCustomUnit(dValue));
                o.lLabelPosX = -y - 5;
                o.lLabelPosY = m_lPlotLeft - kScaleBand * j - 5;
                m_vvoYLabels[j].append(o);
                ++j;
            }
        } else if (!m_vvoYLabels.isEmpty()) {
            // With no extra axes, the labels stand inside the plot just right of its left edge,
            // upright and slightly above their line. They use the first custom scale, or
            // millivolts if there is none.
            QVX_UnitValue o = m_vpoYScalings.isEmpty()
                                  ? QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, dValue)
                                  : QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, m_vpoYScalings.first()->sUnit, 3,
                                                  m_vpoYScalings.first()->dToCustomUnit(dValue));
            o.lLabelPosX = m_lPlotLeft + 7;
            o.lLabelPosY = y - 2;
            m_vvoYLabels[0].append(o);
        }
    }
}

void QVX_XYDisplayScreen::drawZeroLine(QPainter* poPainter)
{
    const double dXSpan = m_oArea.dXMax - m_oArea.dXMin;
    const double dYSpan = m_oArea.dYMax - m_oArea.dYMin;
    poPainter->save();
    QPen oPen = poPainter->pen();
    oPen.setWidth(m_lGridLineWidth);
    oPen.setColor(m_bOutputMode ? QColor(Qt::black) : m_oColZeroLine);
    poPainter->setPen(oPen);
    // The zero row is drawn only if 0 lies in the visible Y range. Its distance from the top is
    // dYMax's share of the span: from -1000 to 1000 on a 400 pixel square it is 200 rows down.
    if (dYSpan != 0.0 && m_oArea.dYMin <= 0.0 && m_oArea.dYMax >= 0.0) {
        const double y = m_lSquareTop + std::floor(m_oArea.dYMax * m_lSquareSize / dYSpan + 0.5);
        poPainter->drawLine(m_lPlotLeft, static_cast<int>(y), m_lPlotLeft + m_lPlotWidth - 1, static_cast<int>(y));
    }
    if (dXSpan != 0.0) {
        const double x = m_lSquareLeft + std::floor((0.0 - m_oArea.dXMin) * m_lSquareSize / dXSpan + 0.5);
        // X has no range test against the area, because the plot can be wider than the square and
        // the zero column may stand beside it. The bounds keep the conversion to int in range when
        // the span is tiny.
        if (x >= -32768.0 && x <= 32768.0)
            poPainter->drawLine(static_cast<int>(x), m_lPlotTop, static_cast<int>(x), m_lPlotHeight);
    }
    poPainter->restore();
}

// Gives the widget column of an X value, rounded to the nearest pixel. With the area from -1 to 1,
// square left 200 and size 400, the value 0.5 gives 200 + 1.5 / 0.005 = 500. An empty span or
// square gives the centre instead of a division by zero. Values outside the area give columns
// outside the square.
int QVX_XYDisplayScreen::valueToPixelX(double dX) const
{
    const double dSpan = m_oArea.dXMax - m_oArea.dXMin;
    if (!(dSpan != 0.0) || m_lSquareSize <= 0)
        return m_lSquareLeft + m_lSquareSize / 2;
    return m_lSquareLeft + lClamp(std::trunc((dX - m_oArea.dXMin) / (dSpan / m_lSquareSize) + 0.5));
}

// Rows count down from dYMax, so the area's maximum lands on the square's top. An empty span gives
// the middle row, as with X.
QPoint QVX_XYDisplayScreen::valueToPixel(double dX, double dY) const
{
    const double dSpan = m_oArea.dYMax - m_oArea.dYMin;
    const int y = (!(dSpan != 0.0) || m_lSquareSize <= 0)
                      ? m_lSquareTop + m_lSquareSize / 2
                      : m_lSquareTop + lClamp(std::trunc((m_oArea.dYMax - dY) / (dSpan / m_lSquareSize) + 0.5));
    return QPoint(valueToPixelX(dX), y);
}

void QVX_XYDisplayScreen::setCursorValue(DISPLAY_CURSOR eCursor, double dX, double dY)
{
    moveCursor(eCursor, valueToPixel(dX, dY));
}

// Inverse of valueToPixel, used for cursors. With left 200, size 400 and an area from -1 to 1,
// column 300 gives -0.5. Positions beside the square are extrapolated, not clamped. The size must
// be above 0, which both callers check first.
QPointF QVX_XYDisplayScreen::oSquareValue(int lColumn, int lRow) const
{
    const double x = m_oArea.dXMin + double(lColumn - m_lSquareLeft) * (m_oArea.dXMax - m_oArea.dXMin) / m_lSquareSize;
    const double y = m_oArea.dYMax - double(lRow - m_lSquareTop) * (m_oArea.dYMax - m_oArea.dYMin) / m_lSquareSize;
    return QPointF(x, y);
}

// Recomputes a cursor's value from its pixel and announces it with units. Nothing happens while
// the square is empty. The mask picks one of the two cursor records.
void QVX_XYDisplayScreen::updateCursorValues(DISPLAY_CURSOR eCursor)
{
    if (m_lSquareSize <= 0)
        return;
    CursorRecord& r = m_astCursor[eCursor & 1];
    r.oValuePos = oSquareValue(r.lPixelX, r.lPixelY);
    const double x = r.oValuePos.x();
    const double y = r.oValuePos.y();
    ChannelUnitScaling* poXS = nullptr;
    ChannelUnitScaling* poYS = nullptr;
    if (m_poRequest) {
        const int n = static_cast<int>(m_poRequest->dwGetNumAIChannels());
        // X takes its unit from the first analog channel and Y from the second; the units of
        // further Y channels play no part in the cursor readout.
        if (n > 0)
            if (QVX_Channel* po = m_poRequest->poGetAIChannel(0, true))
                poXS = po->poGetUnitScaling();
        if (n > 1)
            if (QVX_Channel* po = m_poRequest->poGetAIChannel(1, true))
                poYS = po->poGetUnitScaling();
    }
    QString sXUnit = QStringLiteral("V"), sYUnit = QStringLiteral("V");
    bool bCustom = false;
    double cx = x, cy = y;
    if (poXS && poXS->bUnitValid) {
        cx = poXS->dToCustomUnit(x * 1000.0);
        sXUnit = poXS->sUnit;
        bCustom = true;
    }
    if (poYS && poYS->bUnitValid) {
        cy = poYS->dToCustomUnit(y);
        sYUnit = poYS->sUnit;
        bCustom = true;
    }
    // If only one axis has a custom unit, the other coordinate keeps its plain value, so the pair
    // is complete either way.
    r.oCustomPos = QPointF(cx, cy);
    // A null custom position tells the receiver that neither axis has a custom unit. The pointers
    // refer to the record kept in this object, not to copies made for the signal.
    Q_EMIT sigSetCursor(eCursor, &r.oValuePos, nullptr, sXUnit, bCustom ? &r.oCustomPos : nullptr, sYUnit);
}

// Places the cursors by their stored values, not their stored pixels, so they keep their measured
// position when the area or the size changes. Row and column are tested separately: a cursor
// outside the visible Y range still shows its column line, and the other way round.
void QVX_XYDisplayScreen::drawCursors(QPainter* poPainter)
{
    if (!poPainter || m_lSquareSize <= 0)
        return;
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
    const int s = m_lSquareSize;
    for (int k = 0; k < 2; ++k) {
        const CursorRecord& stCur = m_astCursor[k];
        const QString sLetter = k == 0 ? QStringLiteral("A") : QStringLiteral("B");
        QPen oPen = poPainter->pen();
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : stCur.oColor);
        oPen.setWidth(m_lCursorLineWidth);
        poPainter->setPen(oPen);
        poPainter->save();
        poPainter->setBrush(oPen.color());
        const double x = stCur.oValuePos.x();
        const double y = stCur.oValuePos.y();
        if (dYRange != 0.0 && y >= m_oArea.dYMin && y <= m_oArea.dYMax) {
            // The row is counted up from the square's lower edge: a value a quarter of the way up
            // a 400 pixel square lies 100 rows above it.
            const int row = m_lSquareTop + s - lClamp(std::trunc((y - m_oArea.dYMin) / (dYRange / s)));
            poPainter->drawLine(m_lPlotLeft + 1, row, m_lPlotLeft + m_lPlotWidth, row);
            if (m_bOutputMode)
                poPainter->drawText(s - 10, row - 2, sLetter);
            // The left-edge handle is drawn only when extra scales have opened a band there.
            if (m_lNumExtraYScales > 0) {
                const QPoint aoTri[3] = {QPoint(5, row), QPoint(0, row + 5), QPoint(0, row - 5)};
                poPainter->drawPolygon(aoTri, 3);
            }
        }
        if (dXRange != 0.0 && x >= m_oArea.dXMin && x <= m_oArea.dXMax) {
            const int col = m_lSquareLeft + lClamp(std::trunc((x - m_oArea.dXMin) / (dXRange / s)));
            poPainter->drawLine(col, 0, col, m_lPlotHeight - 1);
            const int lFont = poPainter->fontMetrics().height();
            if (m_bOutputMode)
                poPainter->drawText(col - 10, lFont + 4, sLetter);
            // The column's handle is a triangle below the plot, in the strip of the axis labels,
            // pointing up at the cursor line.
            const int t = m_lAxisFontSize + m_lPlotHeight + 12;
            const QPoint aoTri[3] = {QPoint(col, t - 5), QPoint(col + 5, t), QPoint(col - 5, t)};
            poPainter->drawPolygon(aoTri, 3);
            // A locked cursor names the sample it sits on.
            const DISPLAY_CURSOR e = static_cast<DISPLAY_CURSOR>(k);
            if (stCur.bLocked && bCursorRecordValid(e)) {
                poPainter->setPen(QColor(Qt::lightGray));
                poPainter->drawText(col + 2, lFont + 4, sCursorSampleText(e));
            }
        }
        poPainter->restore();
    }
}

void QVX_XYDisplayScreen::slCtxMenuSetupDisplayColors()
{
    vRunDisplayColorsDialog(window(), kColorZeroLine | kColorYAxisText | kColorCommentText);
}

// Moves a cursor onto the nearest point of its curve, measured in screen pixels, so the points
// must have been scaled to the screen before. The early returns leave bSnapPending set, and a
// later call with data then still starts from the value.
void QVX_XYDisplayScreen::snapCursorToChannel(DISPLAY_CURSOR eCursor)
{
    CursorRecord& r = m_astCursor[eCursor & 1];
    // This test has to come before lDataIndex is used to index the data.
    if (!bCursorRecordValid(eCursor) || m_lSquareSize <= 0)
        return;
    const QVX_DisplayData& oData = (*m_pvoData)[static_cast<size_t>(r.lDataIndex)];
    const uint32_t n = oData.getNrOfPoints();
    if (n == 0)
        return;
    // A snap asked for before the data arrived starts from the value.
    if (r.bSnapPending) {
        const QPoint p = valueToPixel(r.oValuePos.x(), r.oValuePos.y());
        r.lPixelX = p.x();
        r.lPixelY = p.y();
    }
    uint32_t j = 0;
    int64_t llBest = std::numeric_limits<int64_t>::max();
    for (uint32_t i = 0; i < n; ++i) {
        // 64-bit, because the square of a distance from 46341 pixels on no longer fits into 32
        // bits, and points far outside the visible area do occur.
        const int64_t dx = int64_t(oData.getPosX(i)) - r.lPixelX;
        const int64_t dy = int64_t(oData.hasSingleValues() ? oData.getPosY(i) : oData.getPosYMax(i)) - r.lPixelY;
        const int64_t d = dx * dx + dy * dy;
        // The strict comparison keeps the earliest point when several are equally near.
        if (d < llBest) {
            llBest = d;
            j = i;
        }
    }
    r.lPixelX = oData.getPosX(j);
    r.lPixelY = oData.hasSingleValues() ? oData.getPosY(j) : oData.getPosYMax(j);
    // The value is taken from the snapped pixel, so line and readout agree; the exact sample
    // position and raw value are kept separately in oRawPos.
    r.oValuePos = oSquareValue(r.lPixelX, r.lPixelY);
    r.oRawPos = QPointF(static_cast<double>(oData.getSamplePos(j)), oData.getRawValue(j));
    r.bSnapPending = false;
}

QVector<int> QVX_XYDisplayScreen::vlDrawnXLabels() const
{
    // Negative volts are ordinary X values here: every label left of the
    // widget edge is left out, whatever its sign.
    return vlThinnedXLabels();
}

void QVX_XYDisplayScreen::drawXAxisLabels(QPainter* poPainter)
{
    drawXLabelTexts(poPainter, vlDrawnXLabels());
}

// Draws the comments in one of three placements: tied to a plot value, moved by the user, or
// stacked at the left edge. Besides painting, it writes the resulting rectangles back into each
// comment, so the list is changed while it is drawn.
void QVX_XYDisplayScreen::drawComments(QPainter* poPainter, bool)
{
    if (!bHasPlot() || m_voDisplayComments.isEmpty())
        return;
    poPainter->save();
    QFont oFont = poPainter->font();
    oFont.setPointSize(std::max(1, m_lCommentFontSize));
    poPainter->setFont(oFont);
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
    const int W = m_lPlotWidth;
    const int H = m_lPlotHeight;
    // Comments are placed and moved with the plot region's own mapping
    // (pixelToValueX, dRowToValueY), not the square's: drawn the same way
    // they stay where the user put them.
    auto oPixel = [&](double dX, double dY) {
        return QPoint(lClamp(std::trunc(W * (dX - m_oArea.dXMin) / dXRange + m_lPlotLeft)),
                      lClamp(std::trunc(H * (m_oArea.dYMax - dY) / dYRange + m_lPlotTop)));
    };
    const int lFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QColor oTextColor = m_bOutputMode ? QColor(Qt::black) : m_oColCommentText;
    int lRunningY = 0;
    for (DisplayComment& c : m_voDisplayComments) {
        QPoint oStart;
        QPoint oMarker;
        if (c.bLockedToX) {
            // Tied comments need a positive span on both axes, since oPixel divides by them.
            // Written as a negated comparison, the test also rejects NaN.
            if (!(dXRange > 0) || !(dYRange > 0) || c.dXValue < m_oArea.dXMin || c.dXValue > m_oArea.dXMax ||
                c.dYValue < m_oArea.dYMin || c.dYValue > m_oArea.dYMax)
                continue;
            oStart = oPixel(c.dXValue, c.dYValue);
            oMarker = c.bMarkerMoved ? oPixel(c.dMarkerXValue, c.dMarkerYValue) : oStart;
        } else if (c.bPositionMoved) {
            // A moved comment keeps its column in pixels but its row as a percentage of the plot
            // height: 25 in a plot 400 high gives row 100, so the row follows a change of height.
            oStart = QPoint(c.lXPixel, static_cast<int>(H * c.dYFraction / 100.0));
        } else {
            // Comments never moved are stacked downwards from the top left, each starting 5 pixels
            // below the frame of the one before. Only these advance lRunningY.
            c.lXPixel = 5;
            c.lYPixel = lRunningY;
            oStart = QPoint(5, lRunningY);
        }
        QRect oText = poPainter->boundingRect(QRect(oStart, QSize(m_lCommentBoxMaxWidth, m_lCommentBoxMaxHeight)),
                                              lFlags, c.sText);
        const QRect oBorder = placeTextBox(oText);
        c.oTextRect = oBorder;
        // The marker rectangle covers 4 by 4 pixels, from 2 before the tip to 1 after it, as QRect
        // counts both corners as inside.
        if (c.bLockedToX)
            c.oMarkerRect = QRect(QPoint(oMarker.x() - 2, oMarker.y() - 2), QPoint(oMarker.x() + 1, oMarker.y() + 1));
        else if (!c.bPositionMoved)
            lRunningY = oBorder.bottom() + 5;
        poPainter->setBrush(QColor(0, 0, 0, 0x80));
        const int lStyle = m_lDisplayCommentStyle;
        // Style 0 draws frame and leader, 1 the frame alone, 2 the leader alone; any other value
        // leaves just the text. A leader needs a comment tied to a value.
        if (lStyle == 0 || lStyle == 1) {
            poPainter->setPen(QPen(oTextColor, m_lCommentLineWidth));
            poPainter->drawRoundedRect(oBorder, 20, 20, Qt::AbsoluteSize);
        }
        if ((lStyle == 0 || lStyle == 2) && c.bLockedToX)
            drawCommentLeader(poPainter, oMarker, oBorder, oTextColor);
        poPainter->setPen(oTextColor);
        poPainter->drawText(oText, lFlags, c.sText);
    }
    poPainter->restore();
}

// Finishes whatever the press began. A comment action returns early, so it neither reports a
// cursor position nor opens the context menu.
void QVX_XYDisplayScreen::mouseReleaseEvent(QMouseEvent* poEvent)
{
    m_bDropped = false;
    // Comment-arrow mode: only the arrow tip is stored.
    if (m_lHitKind == 3) {
        // The tip goes to the last previewed position, not to the position of this event.
        moveDisplayCommentMarker(m_oDragPreview);
        m_lHitKind = 0;
        setCursor(m_oCursorBeforeComment);
        return;
    }
    if (m_lHitKind != 0) {
        m_lHitKind = 0;
        setCursor(m_oCursorBeforeComment);
        return;
    }
    // No zoom rectangle is ever finished here; one left by a mode switched
    // on from outside is only taken away.
    if (bIsRubberBandShown())
        vCancelRubberBand();
    const Qt::MouseButton eButton = poEvent->button();
    if (m_bCursorMode && (eButton == Qt::LeftButton || eButton == Qt::RightButton)) {
        // The distance from cursor A to cursor B is stored on each release in cursor mode, so it
        // reflects where the two were left.
        Q_EMIT sigNewCursorPos();
        m_bMousePressed = false;
        m_oTrackDistance = m_astCursor[CURSOR_B].oValuePos - m_astCursor[CURSOR_A].oValuePos;
    }
    if (m_bContextMenuPending) {
        // Cleared before the menu is shown, so that another release handled while it is open would
        // not open it a second time.
        m_bContextMenuPending = false;
        m_oContextMenuPos = poEvent->globalPos();
        showContextMenu(m_oContextMenuPos);
    }
}

// Joins neighbouring points by lines and, on request, marks the points. Lines wholly inside the
// plot are gathered and painted in one call; those crossing an edge are cut and painted one by
// one.
void QVX_XYDisplayScreen::drawSampleLines(QVX_DisplayData& oData, QPainter* poPainter, bool bScr, bool bMarkers)
{
    const uint32_t n = oData.getNrOfPoints();
    const int lTop = m_lPlotTop;
    const int lBottom = m_lPlotHeight;
    const int lLeft = m_lPlotLeft;
    const int lRight = m_lPlotLeft + m_lPlotWidth - 1;
    auto bInside = [&](int x, int y) { return y >= lTop && y <= lBottom && x >= lLeft && x <= lRight; };
    QVector<QLine> voLines;
    // The reservation is capped at 1048576 lines to limit memory taken in advance; the vector
    // still grows if more are needed.
    voLines.reserve(static_cast<int>(std::min<uint32_t>(n, 1u << 20)));
    // Written as i + 1 < n because n is unsigned: with no points, n - 1 would wrap round to a huge
    // count.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // The last point of a segment is not joined to the first of the next.
        if (oData.isSegmentEnd(i))
            continue;
        const int x1 = lPosX(oData, i, bScr), y1 = lPosY(oData, i, bScr);
        const int x2 = lPosX(oData, i + 1, bScr), y2 = lPosY(oData, i + 1, bScr);
        if (bInside(x1, y1) && bInside(x2, y2)) {
            voLines.append(QLine(x1, y1, x2, y2));
            continue;
        }
        // With both ends above or both below the plot, no part is visible. After this test, an end
        // beyond an edge has its partner on the other side of that edge or on it, so the two rows
        // differ and the interpolation has a slope to work with.
        if ((y1 > lBottom && y2 > lBottom) || (y1 < lTop && y2 < lTop))
            continue;
        // Cut at the plot's top and bottom: the labels below stay clear.
        double ax = x1, ay = y1, bx = x2, by = y2;
        if (ay < lTop || ay > lBottom) {
            const double dEdge = ay < lTop ? lTop : lBottom;
            // For a line from (100, -50) to (200, 50) and an upper edge at 0, the cut lies at
            // column 150.
            ax = interpolateX(x1, y1, x2, y2, dEdge);
            ay = dEdge;
        }
        if (by < lTop || by > lBottom) {
            const double dEdge = by < lTop ? lTop : lBottom;
            // Starts from the original end points again, not from the first cut, so a line
            // crossing both edges is cut at each without adding up rounding.
            bx = interpolateX(x2, y2, x1, y1, dEdge);
            by = dEdge;
        }
        vDrawClippedLine(poPainter, ax, ay, bx, by);
    }
    poPainter->drawLines(voLines);
    if (!bMarkers)
        return;
    // Markers come after all lines and so lie on top of them; points outside the plot get none.
    for (uint32_t i = 0; i < n; ++i) {
        const int x = lPosX(oData, i, bScr), y = lPosY(oData, i, bScr);
        if (bInside(x, y))
            vDrawMarker(poPainter, x, y, oData.isInterpolated(i));
    }
}

// Hides the entry of the zoom submenu once nothing in it can be chosen, and brings it back when an
// action becomes visible. The base call must come first, as the loop reads the visibility it has
// just changed.
void QVX_XYDisplayScreen::setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible)
{
    QVX_BaseDisplayScreen::setMenuActionVisible(eCmd, bVisible);
    if (!m_poMoreZoomMenu)
        return;
    bool bAny = false;
    // Separators do not count, or a submenu holding nothing else would still be offered.
    for (const QAction* po : m_poMoreZoomMenu->actions())
        bAny = bAny || (!po->isSeparator() && po->isVisible());
    m_poMoreZoomMenu->menuAction()->setVisible(bAny);
}
