// SPDX-License-Identifier: GPL-3.0-or-later
// The layers of the display screen: the two cached pictures, the paint
// event with its overlay hooks, palettes and line widths, the signal
// curves and the output picture.
#include "displays/screen/qvx_basedisplayscreen.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QPolygon>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"

namespace {

// Pixels handed to QPainter stay far inside its coordinate range.
int32_t lClampPixel(double d) { return static_cast<int32_t>(qBound(-1e9, d, 1e9)); }

}  // namespace

// A missing request counts as not live. paintEvent() leaves out most overlays while this is true.
bool QVX_BaseDisplayScreen::bIsLive() const
{
    return m_poRequest && m_poRequest->bIsDeviceChannelView();
}

// Prefers the note drawMinMaxColumns() left during the last renderData() and scans the positions
// when there is none. Equal neighbours count as ascending, so 3, 3, 5 passes and 3, 5, 4 fails; a
// record with no point or one point passes too.
bool QVX_BaseDisplayScreen::bColumnsAscending(const QVX_DisplayData& oData) const
{
    const uint32_t n = oData.getNrOfPoints();
    // A note must match both the address and the point count, so a record whose length has changed
    // since it was drawn is scanned again.
    for (const ColumnOrder& o : m_voColumnOrder)
        if (o.poData == &oData && o.nPoints == n)
            return o.bAscending;
    bool bAscending = true;
    int32_t lPrev = n > 0 ? oData.getPosX(0) : 0;
    for (uint32_t i = 1; i < n && bAscending; ++i) {
        const int32_t l = oData.getPosX(i);
        bAscending = lPrev <= l;
        lPrev = l;
    }
    return bAscending;
}

// With bScr the positions are those scaleToScreen() writes; without it they are the layout
// positions of the normal display. The three functions below choose the same way.
int32_t QVX_BaseDisplayScreen::lPosX(const QVX_DisplayData& o, uint32_t i, bool bScr) const
{
    return bScr ? o.getScrPosX(i) : o.getPosX(i);
}
int32_t QVX_BaseDisplayScreen::lPosY(const QVX_DisplayData& o, uint32_t i, bool bScr) const
{
    return bScr ? o.getScrPosY(i) : o.getPosY(i);
}
int32_t QVX_BaseDisplayScreen::lPosYMin(const QVX_DisplayData& o, uint32_t i, bool bScr) const
{
    return bScr ? o.getScrPosYMin(i) : o.getPosYMin(i);
}
int32_t QVX_BaseDisplayScreen::lPosYMax(const QVX_DisplayData& o, uint32_t i, bool bScr) const
{
    return bScr ? o.getScrPosYMax(i) : o.getPosYMax(i);
}

// --- paint event and the two pictures ---

void QVX_BaseDisplayScreen::paintEvent(QPaintEvent*)
{
    QPainter oPainter(this);
    // clearScreen() just drops the flag, so the background shows again at the next paint without
    // being rendered anew.
    const QPixmap& oPicture = m_bDataPictureValid ? m_oDataPicture : m_oBackground;
    if (!oPicture.isNull())
        oPainter.drawPixmap(0, 0, oPicture);
    // The curves come ready in the picture, so a moved cursor or trigger line costs a repaint of
    // the overlays and no new curve drawing. What is drawn later lies on top of what came before.
    const bool bLive = bIsLive();
    if (m_bShowTimestamps && m_bDataPictureValid && !bLive)
        drawTimestamps(&oPainter);
    if (m_bShowSegmentBorders && m_bDataPictureValid && !bLive)
        drawSegmentBorders(&oPainter);
    if (m_bShowTrigLine && !bLive)
        drawTrigLine(&oPainter);
    if (m_bShowTrigLevels && !bLive) {
        drawTrigLevels(&oPainter);
        if (m_bTrigLevelDrag)
            drawTrigLevelHandle(&oPainter);
    }
    if (m_bExtraOverlay)
        drawExtraOverlay(&oPainter);
    if (m_bShowZoomBookmarks && !bLive)
        drawZoomBookmarks(&oPainter);
    if (m_bDataPictureValid && m_bShowComments && !bLive)
        drawComments(&oPainter, false);
    if (!bLive && (m_bCursorMode || m_astCursor[0].bVisible || m_astCursor[1].bVisible))
        drawCursors(&oPainter);
    // This overlay and the two after it have no live check, so they appear over a running stream
    // as well.
    if (m_lHitKind == 4)
        drawCommentPlacement(&oPainter);
    if (m_lHitKind == 3)
        drawMarkerPlacement(&oPainter);
    if (m_lProcessingStep != -1)
        drawProcessingInfo(&oPainter);
}

// True when the area can be mapped to pixels: finite, non-empty ranges and
// divisions on both axes.
bool QVX_BaseDisplayScreen::bIsAreaDrawable() const
{
    const QVX_DisplaySettings& o = m_oArea;
    // Equal limits would give a range of zero to divide by, and NaN or infinity would spread into
    // the pixel positions. A reversed range passes, since just equality is refused.
    return std::isfinite(o.dXMin) && std::isfinite(o.dXMax) && std::isfinite(o.dYMin) &&
           std::isfinite(o.dYMax) && o.dXMax != o.dXMin && o.dYMax != o.dYMin && o.lXDiv > 0 &&
           o.lYDiv > 0;
}

void QVX_BaseDisplayScreen::renderBackground()
{
    // Before the first resize there is nothing to paint into.
    if (m_oBackground.isNull())
        return;
    ++m_lBackgroundRenders;
    m_oBackground.fill(m_bOutputMode ? QColor(Qt::white) : m_oColBackground);
    QPainter oPainter(&m_oBackground);
    // The stamp records which scalings the axis texts are about to be drawn with; setDisplayData()
    // compares it to decide whether this picture still fits.
    m_abyDrawnScalings = abyScalingStamp();
    // Runs before the grid and texts that depend on the scales, and also when there is no drawable
    // plot.
    setupScales();
    if (bHasPlot() && bIsAreaDrawable()) {
        drawGridAndTicks(&oPainter);
        // renderData() draws these texts a second time above the curves; here they serve the
        // screen while no data picture is valid.
        if (!m_bYScaleHidden)
            drawYScaleTexts(&oPainter);
        if (!bIsLive())
            drawXAxisLabels(&oPainter);
        if (m_bShowGrid)
            drawZeroLine(&oPainter);
    }
    update();
}

// The data picture of the last update keeps its buffer when it has the
// background's size and nothing else holds it: the background's pixels are
// copied into it. Taking the background and painting on it would make a new
// picture of the whole screen's size for every update (an allocation that
// the kernel zero-fills page by page, then the copy).
void QVX_BaseDisplayScreen::vDataPictureFromBackground()
{
    // Painting on a pixmap that shares its pixels makes Qt copy them first, so reuse pays off just
    // for a detached one. Size, depth, pixel ratio and alpha must agree as well, or the copy below
    // would not reproduce the background.
    if (m_oDataPicture.isNull() || !m_oDataPicture.isDetached() || m_oDataPicture.size() != m_oBackground.size() ||
        m_oDataPicture.depth() != m_oBackground.depth() ||
        m_oDataPicture.devicePixelRatio() != m_oBackground.devicePixelRatio() ||
        m_oDataPicture.hasAlphaChannel() != m_oBackground.hasAlphaChannel()) {
        // The assignment shares the pixels. The painter renderData() opens next detaches the data
        // picture, so the curves do not end up in the background.
        m_oDataPicture = m_oBackground;
        return;
    }
    QPainter oPainter(&m_oDataPicture);
    // Source mode replaces the old pixels, alpha included. The default mode would blend a
    // background with transparent parts over the previous curves and leave them visible.
    oPainter.setCompositionMode(QPainter::CompositionMode_Source);
    // The target is in logical units and the source in device pixels. At a pixel ratio of 2, a
    // 1600 x 1200 pixmap goes to a target of 800 x 600, which is again one pixel to one pixel.
    oPainter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(m_oBackground.size()) / m_oBackground.devicePixelRatio()),
                        m_oBackground, QRectF(m_oBackground.rect()));
}

void QVX_BaseDisplayScreen::renderData()
{
    if (m_oBackground.isNull())
        return;
    // Outside history mode each call starts from a fresh background. In history mode the new
    // curves are added to the picture, until it is stale and a reset is allowed.
    if (!m_bHistoryMode) {
        vDataPictureFromBackground();
    } else if ((m_bPictureStale && m_bHistoryResetAllowed) || m_oDataPicture.isNull()) {
        // The accumulated curves are dropped; drawing starts on the background.
        vDataPictureFromBackground();
        m_bPictureStale = false;
    }
    // Starting a running QTimer restarts it, so it runs out after 250 ms without another call of
    // this function. The stale flag stays set meanwhile, and the old curves go at the first call
    // that finds the reset allowed.
    if (m_bHistoryMode && !m_bHistoryResetAllowed)
        m_poHistoryResetTimer->start(250);

    QPainter oPainter(&m_oDataPicture);
    // The notes hold addresses and orders from the previous drawing and must not be matched
    // against the records of this one.
    m_voColumnOrder.clear();
    if (bHasPlot() && bIsAreaDrawable()) {
        // Column orders are noted just between these two assignments; drawChannelData() calls from
        // elsewhere leave the list as it is.
        m_bNoteColumnOrder = true;
        drawChannelData(&oPainter, false);
        m_bNoteColumnOrder = false;
        // The curves may have covered the texts of the background, so they are drawn again on top.
        // In history mode they would be painted over themselves at every pass, which thickens
        // smoothed edges.
        if (!m_bHistoryMode && !m_bYScaleHidden)
            drawYScaleTexts(&oPainter);
        if (m_oXStartDateTime.isValid() && m_poRequest && m_poRequest->poGetReferenceChannel()) {
            // Wipes the strip below the plot before the labels are drawn, because the picture may
            // still carry older ones there. Both corner points belong to the rectangle, hence the
            // -1; what reaches below the picture is clipped by the painter.
            oPainter.fillRect(QRect(QPoint(m_lPlotLeft, m_lPlotTop + m_lPlotHeight),
                                    QPoint(m_lPlotLeft + m_lPlotWidth - 1, m_lPlotTop + height() - 1)),
                              m_oColBackground);
            drawXAxisLabels(&oPainter);
        }
        // Set by setDisplayData() for live data and used up here, so a redraw without new data
        // does not write the times again. If the area is not drawable the request stays pending.
        if (m_bStreamTextsPending) {
            drawStreamTimeTexts(&oPainter);
            m_bStreamTextsPending = false;
        }
    }
    update();
}

// The vector is kept by pointer and read again by later redraws and by scaleToScreen(), so it must
// outlive its use here. With a null pointer drawChannelData() draws no curves.
void QVX_BaseDisplayScreen::setDisplayData(std::vector<QVX_DisplayData>* pvoData)
{
    m_pvoData = pvoData;
    m_voColumnOrder.clear();
    // Must be set before the rendering below is shown, since paintEvent() picks its picture by
    // this flag.
    m_bDataPictureValid = true;
    // The frame was drawn with other scalings (a result's placeholder
    // before its first pass): the axis texts are drawn again with these.
    if (!m_oBackground.isNull() && abyScalingStamp() != m_abyDrawnScalings) {
        // This also renews the stamp, so the next data with the same scalings skips the extra
        // background.
        renderBackground();
        // Matters in history mode, where the accumulated picture still carries the old axis texts;
        // otherwise renderData() starts from the new background anyway.
        m_bPictureStale = true;
    }
    if (bIsLive())
        m_bStreamTextsPending = true;
    renderData();
}

// Freezes the current channel list until vReleaseDrawChannels(). Holds do not nest: a second one
// replaces the list, and a single release ends both.
void QVX_BaseDisplayScreen::vHoldDrawChannels()
{
    // The flag stays off while getDrawChannels() runs and goes on after the list is stored, so a
    // set flag does not stand beside an outdated list.
    m_bDrawChannelsHeld = false;
    QVector<QVX_Channel*> vpoChannels;
    getDrawChannels(vpoChannels);
    m_vpoHeldDrawChannels = vpoChannels;
    m_bDrawChannelsHeld = true;
}

void QVX_BaseDisplayScreen::vReleaseDrawChannels()
{
    m_bDrawChannelsHeld = false;
    m_vpoHeldDrawChannels.clear();
}

void QVX_BaseDisplayScreen::setVisibleArea(const QVX_DisplaySettings& oArea)
{
    // An unchanged area costs nothing: no redraw, and the stream counter keeps its value.
    if (oArea == m_oArea)
        return;
    m_oArea = oArea;
    m_bPictureStale = true;
    // An area marked as restarted keeps the count; any other change begins it anew.
    if (!oArea.bRestarted)
        m_dStreamUpdateCounter = 0;
    refresh();
    // The cursors are anchored to their values, and their pixels are derived again for the new
    // area. This comes after refresh(), which runs setupScales() once a background exists.
    for (CursorRecord& stCur : m_astCursor) {
        const QPoint oPx = valueToPixel(stCur.oValuePos.x(), stCur.oValuePos.y());
        stCur.lPixelX = oPx.x();
        stCur.lPixelY = oPx.y();
    }
}

// Rebuilds both pictures in the order they depend on each other, since the data picture starts as
// a copy of the background.
void QVX_BaseDisplayScreen::refresh()
{
    // Cancels a refresh that refreshSoon() has queued: its call still arrives, but finds the flag
    // cleared.
    m_bRefreshPending = false;
    renderBackground();
    // Makes history mode drop its accumulated curves, which belong to the old background, as soon
    // as a reset is allowed.
    m_bPictureStale = true;
    if (m_bDataPictureValid)
        renderData();
}

// Gathers several requests into one redraw: three setters called in the same event handler lead to
// a single refresh() when control returns to the event loop.
void QVX_BaseDisplayScreen::refreshSoon()
{
    if (m_bRefreshPending)
        return;
    m_bRefreshPending = true;
    // With this as the context object, Qt discards the queued call if the screen is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_bRefreshPending)
                refresh();
        },
        Qt::QueuedConnection);
}

// Neither the data pointer nor the data picture is released. The curves stay hidden until
// setDisplayData() sets the flag again.
void QVX_BaseDisplayScreen::clearScreen()
{
    m_bDataPictureValid = false;
    update();
}

// --- palettes, line widths, font sizes ---

void QVX_BaseDisplayScreen::applyColorPalette(int lPalette, bool bEmitBackground)
{
    // An index outside the set (from a stored setup, say) falls back to the first palette.
    if (lPalette < 0 || lPalette >= m_oPalettes.lPaletteCount)
        lPalette = 0;
    const int p = lPalette;
    // The colour lists may be shorter than the palette count, and a missing entry leaves the
    // current colour alone. With four palettes but three grid colours, palette 3 keeps the grid
    // colour in use.
    auto bTake = [p](const QVector<QColor>& vo, QColor& oCurrent) {
        if (p >= vo.size())
            return false;
        oCurrent = vo[p];
        return true;
    };
    // bTake() stands first so that the colour is taken in either case; bEmitBackground decides
    // just about the signal. The trigger line and cursor signals below do not depend on it.
    if (bTake(m_oPalettes.loBackground, m_oColBackground) && bEmitBackground)
        Q_EMIT sigDisplayBackground(m_oColBackground);
    bTake(m_oPalettes.loGrid, m_oColGrid);
    bTake(m_oPalettes.loSmallGrid, m_oColSmallGrid);
    if (bTake(m_oPalettes.loTriggerLine, m_oColTrigLine))
        Q_EMIT sigTrigLineColorChanged(m_oColTrigLine);
    bTake(m_oPalettes.loZeroLine, m_oColZeroLine);
    if (bTake(m_oPalettes.loCursorA, m_astCursor[0].oColor))
        Q_EMIT sigCursorColorChanged(CURSOR_A, m_astCursor[0].oColor);
    if (bTake(m_oPalettes.loCursorB, m_astCursor[1].oColor))
        Q_EMIT sigCursorColorChanged(CURSOR_B, m_astCursor[1].oColor);
    bTake(m_oPalettes.loXAxisText, m_oColXAxisText);
    bTake(m_oPalettes.loYAxisText, m_oColYAxisText);
    bTake(m_oPalettes.loTimestamp, m_oColTimestamp);
    bTake(m_oPalettes.loCommentText, m_oColCommentText);
    m_lPaletteIndex = p;
}

void QVX_BaseDisplayScreen::setColorPalettes(const QVX_DisplayColorPalettes& oPalettes)
{
    m_oPalettes = oPalettes;
    // A new set may be smaller: index 4 with three new palettes goes back to 0.
    if (m_lPaletteIndex >= m_oPalettes.lPaletteCount)
        m_lPaletteIndex = 0;
    applyColorPalette(m_lPaletteIndex, true);
    refresh();
}

void QVX_BaseDisplayScreen::nextColorPalette()
{
    // Also keeps the modulo below from dividing by zero.
    if (m_oPalettes.lPaletteCount <= 0)
        return;
    // Wraps round at the end: with three palettes, index 2 is followed by 0.
    applyColorPalette((m_lPaletteIndex + 1) % m_oPalettes.lPaletteCount, true);
    refresh();
}

void QVX_BaseDisplayScreen::selectColorPalette(int lPalette, bool bRedraw)
{
    // A bad index is ignored here and the current palette stays, whereas applyColorPalette() would
    // switch to the first one.
    if (lPalette < 0 || lPalette >= m_oPalettes.lPaletteCount)
        return;
    // bRedraw doubles as the permission to emit the background colour, so a selection without
    // redraw also holds back that signal.
    applyColorPalette(lPalette, bRedraw);
    if (bRedraw)
        refresh();
}

void QVX_BaseDisplayScreen::setDataLineWidth(int lWidth, bool bRedraw)
{
    m_lDataLineWidth = lWidth;
    // The curves lie in the data picture alone, so the background need not be rendered again.
    if (bRedraw)
        renderData();
}

void QVX_BaseDisplayScreen::setCursorLineWidth(int lWidth, bool bRedraw)
{
    m_lCursorLineWidth = lWidth;
    if (bRedraw)
        renderData();
}

void QVX_BaseDisplayScreen::setCommentLineWidth(int lWidth, bool bRedraw)
{
    m_lCommentLineWidth = lWidth;
    if (bRedraw)
        renderData();
}

void QVX_BaseDisplayScreen::setGridLineWidth(int lWidth, bool bRedraw)
{
    m_lGridLineWidth = lWidth;
    // The grid is part of the background, so both pictures have to be rebuilt, unlike for the
    // other line widths.
    if (bRedraw)
        refresh();
}

// The limits of the comment box grow with the font: from 10 to 15 points, a maximum width of 200
// becomes 300. No redraw is requested here.
void QVX_BaseDisplayScreen::setCommentFontSize(int lPoints)
{
    // The old size is the divisor of the factor, so it has to be positive as well as the new one.
    if (lPoints <= 0 || m_lCommentFontSize <= 0)
        return;
    const double dFactor = static_cast<double>(lPoints) / m_lCommentFontSize;
    m_lCommentBoxMaxWidth = static_cast<int>(std::round(m_lCommentBoxMaxWidth * dFactor));
    m_lCommentBoxMaxHeight = static_cast<int>(std::round(m_lCommentBoxMaxHeight * dFactor));
    m_lCommentFontSize = lPoints;
}

// --- rescaling of the reference points ---

void QVX_BaseDisplayScreen::scaleToScreen(int lWidth, int lHeight)
{
    // The reference size is the divisor below; without a positive one, or without data, the old
    // screen positions stay.
    if (!m_pvoData || m_lRefWidth <= 0 || m_lRefHeight <= 0)
        return;
    // Each position is taken as a fraction of the reference size and stretched to the target. The
    // reference positions themselves stay unchanged, so repeated scaling adds up no rounding
    // errors.
    for (QVX_DisplayData& oData : *m_pvoData) {
        const uint32_t n = oData.getNrOfPoints();
        const bool bSingle = oData.hasSingleValues();
        for (uint32_t i = 0; i < n; ++i) {
            if (bSingle) {
                oData.setScrPosY(i, lClampPixel(static_cast<double>(oData.getRefPosY(i)) /
                                                m_lRefHeight * lHeight));
            } else {
                oData.setScrPosYMin(i, lClampPixel(lHeight * (static_cast<double>(oData.getRefPosYMin(i)) /
                                                              m_lRefHeight)));
                oData.setScrPosYMax(i, lClampPixel(lHeight * (static_cast<double>(oData.getRefPosYMax(i)) /
                                                              m_lRefHeight)));
            }
            // Just x gets the plot's left edge added: a reference x of 250 in a width of 1000
            // gives 200 on a target of 800, or 250 with the plot starting at 50. Clamping before
            // the sum leaves room for the addition in 32 bits.
            oData.setScrPosX(i, m_lPlotLeft + lClampPixel(static_cast<double>(oData.getRefPosX(i)) /
                                                          m_lRefWidth * lWidth));
        }
    }
}

void QVX_BaseDisplayScreen::scaleCommentsToScreen(int lWidth, int)
{
    if (!m_pvoData || m_lRefWidth <= 0)
        return;
    for (QVX_DisplayData& oData : *m_pvoData) {
        const uint32_t n = oData.getNrOfComments();
        for (uint32_t j = 0; j < n; ++j)
            oData.setCommentRefPosY(
                j, m_lPlotLeft + lClampPixel(static_cast<double>(oData.getCommentRefPosX(j)) /
                                             m_lRefWidth * lWidth));
    }
}

QString QVX_BaseDisplayScreen::getPointText(const QPointF& oValuePos)
{
    // The scaling of the first analog input speaks for the whole point. Without a request, a
    // channel or a scaling, both axes use their standard units.
    const ChannelUnitScaling* poScaling = nullptr;
    if (m_poRequest && m_poRequest->dwGetNumAIChannels() > 0)
        if (QVX_Channel* poCh = m_poRequest->poGetAIChannel(0, true))
            poScaling = poCh->poGetUnitScaling();
    // The time unit and the value unit are checked separately, so a custom unit on one axis can
    // stand beside the standard one on the other.
    const QVX_UnitValue oX =
        (poScaling && poScaling->bTimeUnitValid)
            ? QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, poScaling->sTimeUnit, 3,
                            poScaling->dToCustomUnitX(oValuePos.x()))
            : QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, oValuePos.x());
    const QVX_UnitValue oY = (poScaling && poScaling->bUnitValid)
                                 ? QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, poScaling->sUnit, 3,
                                                 poScaling->dToCustomUnit(oValuePos.y()))
                                 : QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, oValuePos.y());
    return oX.sGetDisplayText() + QLatin1Char(' ') + oY.sGetDisplayText();
}

// --- hooks the derived screens draw ---

void QVX_BaseDisplayScreen::drawTrigLevels(QPainter*) {}
void QVX_BaseDisplayScreen::drawTrigLevelHandle(QPainter*) {}
void QVX_BaseDisplayScreen::drawExtraOverlay(QPainter*) {}

// --- signal curves ---

double QVX_BaseDisplayScreen::interpolateX(double dX1, double dY1, double dX2, double dY2,
                                           double dY)
{
    // A level line has no single crossing, and the division below would be by zero.
    if (dY2 == dY1)
        return dX2;
    // The distance is measured back from the second point. For (0, 0) to (100, 50) and dY = 20 it
    // is 100 * 30 / 50 = 60, so x is 40. The absolute values lose the side, so dY must lie between
    // dY1 and dY2.
    const double d = std::fabs(dX2 - dX1) * std::fabs(dY2 - dY) / std::fabs(dY2 - dY1);
    return dX2 < dX1 ? dX2 + d : dX2 - d;
}

void QVX_BaseDisplayScreen::vDrawClippedLine(QPainter* poPainter, double dX1, double dY1,
                                             double dX2, double dY2)
{
    // Cut the line to a margin around the target so that far points keep
    // their direction; nothing visible changes.
    const QSizeF oPicture = oPictureSize(poPainter);
    const double dLeft = -16.0;
    const double dTop = -16.0;
    const double dRight = oPicture.width() + 16.0;
    const double dBottom = oPicture.height() + 16.0;
    // t0 and t1 bound the part of the line that is kept, as fractions of the way from the first
    // point to the second. Each edge can just narrow that range.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = dX2 - dX1;
    const double dy = dY2 - dY1;
    // One entry per edge, in the order left, right, top, bottom. A negative ap means the line runs
    // inwards across that edge, a positive one outwards; aq is the start point's distance inside
    // the edge.
    const double ap[4] = {-dx, dx, -dy, dy};
    const double aq[4] = {dX1 - dLeft, dRight - dX1, dY1 - dTop, dBottom - dY1};
    for (int k = 0; k < 4; ++k) {
        // The line is parallel to this edge: it is either wholly outside, or the edge does not
        // limit it.
        if (ap[k] == 0.0) {
            if (aq[k] < 0.0)
                return;
            continue;
        }
        // From (-116, 50) to (84, 50), the left edge at -16 gives r = -100 / -200 = 0.5. So t0
        // becomes 0.5 and the drawn line begins at x = -16.
        const double r = aq[k] / ap[k];
        if (ap[k] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    // The line leaves through one edge before it has entered through another, so it misses the
    // target altogether.
    if (t0 > t1)
        return;
    if (t0 == 0.0 && t1 == 1.0) {
        poPainter->drawLine(QLineF(dX1, dY1, dX2, dY2));
        return;
    }
    poPainter->drawLine(QLineF(dX1 + t0 * dx, dY1 + t0 * dy, dX1 + t1 * dx, dY1 + t1 * dy));
}

// Interpolated points get a diamond and the others a dot, both filled with the curve's pen colour.
// The brush is put back because the caller goes on drawing with this painter.
void QVX_BaseDisplayScreen::vDrawMarker(QPainter* poPainter, int lX, int lY, bool bInterpolated)
{
    const QBrush oOldBrush = poPainter->brush();
    poPainter->setBrush(QBrush(poPainter->pen().color(), Qt::SolidPattern));
    if (bInterpolated) {
        const QPoint aoDiamond[4] = {QPoint(lX - 2, lY), QPoint(lX, lY - 2), QPoint(lX + 2, lY),
                                     QPoint(lX, lY + 2)};
        poPainter->drawPolygon(aoDiamond, 4);
    } else {
        // Both corners belong to the rectangle, so it spans four pixels, from lX - 2 to lX + 1.
        poPainter->drawEllipse(QRect(QPoint(lX - 2, lY - 2), QPoint(lX + 1, lY + 1)));
    }
    poPainter->setBrush(oOldBrush);
}

void QVX_BaseDisplayScreen::drawChannelData(QPainter* poPainter, bool bScreenGroup)
{
    QVector<QVX_Channel*> vpoChannels;
    getDrawChannels(vpoChannels);
    // With fewer records than channels nothing is drawn at all, rather than a part of the curves.
    if (!m_pvoData || m_pvoData->size() < static_cast<size_t>(vpoChannels.size()))
        return;
    poPainter->save();
    QPen oPen = poPainter->pen();
    oPen.setWidthF(dOutputPenWidth(m_lDataLineWidth));
    oPen.setCapStyle(Qt::RoundCap);
    // The request's marked reference channel is the selected one; the others
    // are dimmed when that is switched on.
    const QVX_Channel* poSelected = m_poRequest ? m_poRequest->poGetReferenceChannel() : nullptr;
    // -1 stands for no selection; the check for lSelected >= 0 below then keeps all channels at
    // full brightness.
    const int lSelected = poSelected ? poSelected->lGetChID() : -1;
    for (QVX_Channel* poCh : vpoChannels) {
        if (!poCh)
            continue;
        // Records are matched by channel id and not by position, so the order of the two lists may
        // differ. A channel without a record is passed over.
        QVX_DisplayData* poData = poRecordOf(poCh->lGetChID());
        if (!poData)
            continue;
        QColor oColor = m_bOutputMode ? QColor(Qt::black) : poCh->oGetColor();
        // darker(400) divides the brightness by four, for instance from 200 to 50. The black of
        // the output mode is not changed by it.
        if (m_bDimBackgroundChannels && lSelected >= 0 && lSelected != poCh->lGetChID())
            oColor = oColor.darker(400);
        oPen.setColor(oColor);
        poPainter->setPen(oPen);
        drawRecord(*poData, poPainter, bScreenGroup);
    }
    poPainter->restore();
}

void QVX_BaseDisplayScreen::drawRecord(QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup)
{
    if (oData.getNrOfPoints() == 0)
        return;
    // Records with a minimum and maximum per column have no single samples to mark or join, so the
    // draw mode has no effect on them.
    if (!oData.hasSingleValues()) {
        drawMinMaxColumns(oData, poPainter, bScreenGroup);
        return;
    }
    // Modes 2 and 4 are the line and step forms with markers. A value outside 1 to 4 gives plain
    // lines.
    switch (m_lDrawMode) {
    case 1: drawSamplePoints(oData, poPainter, bScreenGroup); break;
    case 2: drawSampleLines(oData, poPainter, bScreenGroup, true); break;
    case 3: drawSampleSteps(oData, poPainter, bScreenGroup, false); break;
    case 4: drawSampleSteps(oData, poPainter, bScreenGroup, true); break;
    default: drawSampleLines(oData, poPainter, bScreenGroup, false); break;
    }
}

// The first record with the id wins. The pointer leads into the caller's vector and is good just
// as long as that vector is not changed.
QVX_DisplayData* QVX_BaseDisplayScreen::poRecordOf(int lChId) const
{
    if (!m_pvoData)
        return nullptr;
    for (QVX_DisplayData& oData : *m_pvoData)
        if (static_cast<int32_t>(oData.getChannelId()) == lChId)
            return &oData;
    return nullptr;
}

void QVX_BaseDisplayScreen::drawMinMaxColumns(QVX_DisplayData& oData, QPainter* poPainter,
                                              bool bScr)
{
    // The row just below the plot, in layout pixels. Columns are cut here so that they do not run
    // on into the axis texts.
    const int e = m_lPlotTop + m_lPlotHeight;
    const uint32_t n = oData.getNrOfPoints();
    const QPen oPen = poPainter->pen();
    // A one-pixel column is a one-pixel-wide rectangle, and one painter call
    // for all of them takes the solid-fill path: the cost stays with the
    // pixels, not with the calls.
    const QTransform oToPicture = poPainter->transform();
    // Drawn scaled into a smaller picture with a one-pixel pen
    // (renderOutputScaled): the columns go out in the picture's own pixels,
    // merged there, instead of one stroke per column of the layout.
    const bool bInPicture = m_dOutputScale < 1.0 && oPen.widthF() * m_dOutputScale <= 1.0 &&
                            oPen.style() == Qt::SolidLine &&
                            oToPicture.type() == QTransform::TxScale &&
                            !poPainter->testRenderHint(QPainter::Antialiasing);
    const bool bFill = bInPicture || (oPen.width() <= 1 && oPen.style() == Qt::SolidLine &&
                                      oToPicture.type() <= QTransform::TxTranslate);
    // Used to map the columns by hand when they go out in the picture's own pixels; the painter's
    // transform is then switched off for the call.
    const double sx = oToPicture.m11(), sy = oToPicture.m22(), dx = oToPicture.dx(), dy = oToPicture.dy();
    // The thread reduces to a fixed grid of columns, usually several per
    // screen pixel: in an opaque colour the columns that meet or overlap in
    // one pixel column paint exactly the pixels of their union, so they go
    // out as one rectangle (a semi-transparent colour keeps every column,
    // where overlaps blend twice).
    const bool bMerge = bFill && oPen.color().alpha() == 255;
    QVector<QRect> voRects;
    QVector<QLine> voLines;
    if (bFill)
        voRects.reserve(static_cast<int>(std::min<uint32_t>(n, bMerge ? 4096u : n)));
    else
        voLines.reserve(static_cast<int>(n));
    // The points are read in place (n never exceeds the list): every
    // picture of a live loop passes here.
    const DispPointCoord* po = oData.points().data();
    auto lX = [&](uint32_t i) { return bScr ? po[i].lScrX : po[i].lX; };
    auto lYMin = [&](uint32_t i) { return bScr ? po[i].lScrYMin : po[i].lYMin; };
    auto lYMax = [&](uint32_t i) { return bScr ? po[i].lScrYMax : po[i].lYMax; };
    // The column being merged: its x and its top and bottom rows.
    bool bPending = false;
    int lPendX = 0, lPendTop = 0, lPendBottom = 0;
    // Whether the columns come in order is noted on the way, for the
    // comment search of the paint events that show this picture.
    bool bAscending = true;
    int lPrevX = n > 0 ? lX(0) : 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int x = lX(i);
        // Done before the skips below, so the note covers hidden columns too and agrees with the
        // full scan in bColumnsAscending().
        bAscending = bAscending && lPrevX <= x;
        lPrevX = x;
        // Rows count downwards, so the minimum has the larger number: lLo is the bottom end of the
        // column and lMax the top.
        const int lMin = lYMin(i);
        int lMax = lYMax(i);
        int lLo = std::min(lMin, e);
        // With a wider pen a flat column is stretched by one row upwards: 120 to 120 becomes 119
        // to 120.
        if (m_lDataLineWidth > 1 && lMax == lLo)
            --lMax;
        if (lMax > e)
            continue;
        // A column wholly above the picture shows nothing; a tall one is cut.
        if (lLo < -16)
            continue;
        lMax = std::max(lMax, -16);
        int lLeft = x;
        if (bInPicture) {
            // At a scale of 0.5, x = 100 and x = 101 both land in pixel 50 and can merge. floor()
            // keeps this even below zero, where a plain cast would move -0.5 into pixel 0.
            lLeft = static_cast<int>(std::floor(x * sx + dx));
            lMax = static_cast<int>(std::floor(lMax * sy + dy));
            lLo = static_cast<int>(std::floor(lLo * sy + dy));
        }
        if (!bFill) {
            voLines.append(QLine(x, lMax, x, lLo));
        } else if (!bMerge) {
            // Both end rows belong to the column, hence the +1: rows 10 to 20 make a height of 11.
            voRects.append(QRect(lLeft, lMax, 1, lLo - lMax + 1));
        } else if (bPending && lLeft == lPendX && lMax <= lPendBottom + 1 && lLo >= lPendTop - 1) {
            // The new column touches or overlaps the pending one. Rows 10 to 20 followed by 21 to
            // 30 become 10 to 30, while 25 to 30 would leave a gap and start a rectangle of its
            // own.
            lPendTop = std::min(lPendTop, lMax);
            lPendBottom = std::max(lPendBottom, lLo);
        } else {
            if (bPending)
                voRects.append(QRect(lPendX, lPendTop, 1, lPendBottom - lPendTop + 1));
            bPending = true;
            lPendX = lLeft;
            lPendTop = lMax;
            lPendBottom = lLo;
        }
    }
    // The loop writes a merged column out when the next one begins, so the last one is still
    // waiting here.
    if (bPending)
        voRects.append(QRect(lPendX, lPendTop, 1, lPendBottom - lPendTop + 1));
    // Screen positions are left out, because bColumnsAscending() answers for the layout positions.
    if (m_bNoteColumnOrder && !bScr)
        m_voColumnOrder.append({&oData, n, bAscending});
    if (!bFill) {
        poPainter->drawLines(voLines);
        return;
    }
    const QBrush oOldBrush = poPainter->brush();
    // A pen would outline the rectangles and make them a pixel wider and taller; the fill alone
    // covers exactly the rows and the column wanted.
    poPainter->setPen(Qt::NoPen);
    poPainter->setBrush(oPen.color());
    // The rectangles are already in picture pixels and would be scaled a second time otherwise.
    if (bInPicture)
        poPainter->resetTransform();
    poPainter->drawRects(voRects);
    if (bInPicture)
        poPainter->setTransform(oToPicture);
    poPainter->setPen(oPen);
    poPainter->setBrush(oOldBrush);
}

// Draws five pixels per sample: a diagonal cross for interpolated points, an upright one for the
// others. Points outside the plot's width are left out whole.
void QVX_BaseDisplayScreen::drawSamplePoints(QVX_DisplayData& oData, QPainter* poPainter, bool bScr)
{
    const uint32_t n = oData.getNrOfPoints();
    for (uint32_t i = 0; i < n; ++i) {
        const int x = lPosX(oData, i, bScr);
        const int y = lPosY(oData, i, bScr);
        if (y > m_lPlotHeight || y < -16 || x < m_lPlotLeft || x >= m_lPlotLeft + m_lPlotWidth)
            continue;
        QPoint aoDot[5] = {QPoint(x, y), QPoint(), QPoint(), QPoint(), QPoint()};
        if (oData.isInterpolated(i)) {
            aoDot[1] = QPoint(x - 1, y - 1);
            aoDot[2] = QPoint(x + 1, y - 1);
            aoDot[3] = QPoint(x - 1, y + 1);
            aoDot[4] = QPoint(x + 1, y + 1);
        } else {
            aoDot[1] = QPoint(x - 1, y);
            aoDot[2] = QPoint(x + 1, y);
            aoDot[3] = QPoint(x, y - 1);
            aoDot[4] = QPoint(x, y + 1);
        }
        poPainter->drawPoints(aoDot, 5);
    }
}

void QVX_BaseDisplayScreen::drawSampleLines(QVX_DisplayData& oData, QPainter* poPainter, bool bScr,
                                            bool bMarkers)
{
    const uint32_t n = oData.getNrOfPoints();
    const double dTop = m_lPlotTop;
    const double dBottom = m_lPlotHeight;
    auto bVisible = [this](int x, int y) {
        return y <= m_lPlotHeight && x >= m_lPlotLeft && x < m_lPlotLeft + m_lPlotWidth;
    };
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap round to a huge number for an
    // empty record.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const int x1 = lPosX(oData, i, bScr);
        const int y1 = lPosY(oData, i, bScr);
        // No line leads from the end of a segment to the start of the next one, but the point
        // itself still gets its marker.
        if (oData.isSegmentEnd(i)) {
            if (bMarkers && bVisible(x1, y1))
                vDrawMarker(poPainter, x1, y1, false);
            continue;
        }
        double ax = x1;
        double ay = y1;
        double bx = lPosX(oData, i + 1, bScr);
        double by = lPosY(oData, i + 1, bScr);
        bool bDraw = true;
        // With extra Y scales a line must not run into the space left of the plot, so it is
        // dropped or cut at the left edge.
        if (m_lNumExtraYScales > 0 && ax < m_lPlotLeft) {
            if (bx < m_lPlotLeft) {
                bDraw = false;
            } else {
                // Here bx is at or right of the edge and ax left of it, so the divisor is
                // positive. From (30, 100) to (70, 200) with the edge at 50, the line starts at
                // height 200 + 20 / 40 * -100 = 150.
                ay = static_cast<int>(by + (bx - m_lPlotLeft) / (bx - ax) * (ay - by));
                ax = m_lPlotLeft;
            }
        }
        // Both ends beyond the same edge means nothing is visible. What remains after this has
        // each outlying end's edge between the two heights, as interpolateX() needs.
        if (bDraw && ((ay > dBottom && by > dBottom) || (ay < dTop && by < dTop)))
            bDraw = false;
        if (bDraw) {
            // Both cuts are worked out from the uncut ends; using the already moved first end for
            // the second cut would add its rounding error.
            const double ax0 = ax, ay0 = ay, bx0 = bx, by0 = by;
            if (ay0 < dTop || ay0 > dBottom) {
                const double dEdge = ay0 < dTop ? dTop : dBottom;
                ax = static_cast<int>(interpolateX(ax0, ay0, bx0, by0, dEdge));
                ay = dEdge;
            }
            if (by0 < dTop || by0 > dBottom) {
                const double dEdge = by0 < dTop ? dTop : dBottom;
                bx = static_cast<int>(interpolateX(bx0, by0, ax0, ay0, dEdge));
                by = dEdge;
            }
            vDrawClippedLine(poPainter, ax, ay, bx, by);
        }
        // Drawn after the line so that the marker lies on top of it.
        if (bMarkers && bVisible(x1, y1))
            vDrawMarker(poPainter, x1, y1, oData.isInterpolated(i));
    }
    // The loop handles the start point of each pair, so the last point is left over for its
    // marker.
    if (bMarkers && n > 0) {
        const int x = lPosX(oData, n - 1, bScr);
        const int y = lPosY(oData, n - 1, bScr);
        if (bVisible(x, y))
            vDrawMarker(poPainter, x, y, false);
    }
}

// Holds the level of a sample up to the x of the next one, then goes straight up or down to the
// next level.
void QVX_BaseDisplayScreen::drawSampleSteps(QVX_DisplayData& oData, QPainter* poPainter, bool bScr,
                                            bool bMarkers)
{
    const uint32_t n = oData.getNrOfPoints();
    const int lRight = m_lPlotLeft + m_lPlotWidth;
    for (uint32_t i = 0; i < n; ++i) {
        const int x = lPosX(oData, i, bScr);
        const int y = lPosY(oData, i, bScr);
        int x2 = 0;
        int y2 = y;
        if (i + 1 < n) {
            x2 = lPosX(oData, i + 1, bScr);
            y2 = lPosY(oData, i + 1, bScr);
        } else {
            // The last step is as wide as the one before it.
            const int xPrev = i > 0 ? lPosX(oData, i - 1, bScr) : 0;
            // Computed in double and clamped, as doubling a far position could overflow an int.
            // With x = 100 and the previous point at 90, the step ends at 110.
            x2 = lClampPixel(2.0 * x - xPrev);
        }
        if ((x >= m_lPlotLeft && x < lRight) || (x2 >= m_lPlotLeft && x2 < lRight)) {
            vDrawClippedLine(poPainter, x, y, x2, y);
            vDrawClippedLine(poPainter, x2, y, x2, y2);
        }
        if (bMarkers && y <= m_lPlotHeight && x >= m_lPlotLeft && x < lRight)
            vDrawMarker(poPainter, x, y, oData.isInterpolated(i));
    }
}

void QVX_BaseDisplayScreen::drawXLabelTexts(QPainter* poPainter, const QVector<int>& vlLabels)
{
    if (vlLabels.isEmpty())
        return;
    poPainter->save();
    QFont oFont = poPainter->font();
    // Qt accepts just point sizes above zero.
    oFont.setPointSize(std::max(1, m_lAxisFontSize));
    poPainter->setFont(oFont);
    poPainter->setPen(m_bOutputMode ? QColor(Qt::black) : m_oColXAxisText);
    // One text per entry of m_voXLabels, in the same order, so one index serves both lists below.
    QStringList lsTexts;
    for (const QVX_UnitValue& oLabel : m_voXLabels)
        lsTexts.append(oLabel.sGetDisplayText());
    // The first part of each pair is the index of a label and the second its box. The box gives
    // the left edge, while the height comes from the label itself.
    for (const auto& oBox : voFitXLabels(vlLabels, lsTexts, QFontMetrics(oFont), lPictureWidth(poPainter)))
        poPainter->drawText(QPoint(oBox.second.left(), m_voXLabels[oBox.first].lLabelPosY),
                            lsTexts[oBox.first]);
    poPainter->restore();
}

// A positive direction puts an upward arrow at the top of the plot, a negative one a downward
// arrow at the bottom, and zero draws nothing.
void QVX_BaseDisplayScreen::drawLevelClampArrow(QPainter* poPainter, int lDirection, int w)
{
    if (lDirection == 0)
        return;
    QStyleOption oOption;
    oOption.initFrom(this);
    QPalette oPalette = oOption.palette;
    // Passes the painter's pen colour to the style through the palette, so that the arrow can
    // match what it belongs to.
    oPalette.setBrush(QPalette::All, QPalette::ButtonText, poPainter->pen().color());
    oOption.palette = oPalette;
    // With a plot width of 800 and w = 40 the arrow takes columns 745 to 754, ten pixels, which
    // leaves a small gap to the w pixels kept free on its right.
    if (lDirection > 0)
        oOption.rect = QRect(QPoint(m_lPlotWidth - w - 15, 5), QPoint(m_lPlotWidth - w - 6, 19));
    else
        oOption.rect = QRect(QPoint(m_lPlotWidth - w - 15, m_lPlotHeight - 15),
                             QPoint(m_lPlotWidth - w - 6, m_lPlotHeight - 1));
    style()->drawPrimitive(lDirection > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &oOption,
                           poPainter, this);
}
