// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_digitaldisplayscreen.h"

#include <QMouseEvent>
#include <QAction>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "qvx_datarequestsettings.h"
#include "qvx_digitalbus.h"
#include "qvx_displaydata.h"
#include "qvx_filedichannel.h"

namespace {

// Upper end of the precision loop in drawAxes. Labels that still read alike with this many digits
// stay alike.
constexpr int kMaxLabelPrecision = 10;

}  // namespace

// The shade action must exist before setDrawHighLevelShade or setMenuActionVisible runs, because
// both use it without a null check. It is a child of the screen, so Qt deletes it with the screen.
QVX_DigitalDisplayScreen::QVX_DigitalDisplayScreen(QVX_DataRequestSettings* poRequest, QWidget* poParent)
    : QVX_BaseDisplayScreen(1000, 4000, poRequest, poParent)
{
    m_poShadeAction = new QAction(QIcon(QStringLiteral(":/resources/images/drawhighlevelshade.png")),
                                  tr("Mark high level"), this);
    m_poShadeAction->setCheckable(true);
    m_poShadeAction->setData(static_cast<int>(SCREEN_CMD_MARK_HIGH_LEVEL));
    connect(m_poShadeAction, &QAction::triggered, this,
            qOverload<bool>(&QVX_DigitalDisplayScreen::slCtxMenuRelayToControl));
    // Without a context menu the action still exists and keeps its check state; it is just not
    // offered there.
    if (QMenu* poMenu = poGetContextMenu())
        poMenu->addAction(m_poShadeAction);
    m_bYScaleHidden = true;
}

// Null entries of the request are skipped, so a position in the result need not equal the index in
// the request. The order also differs from the row order on screen, which layoutRows and
// drawSignals take from lGetChannelIdAt.
void QVX_DigitalDisplayScreen::getDrawChannels(QVector<QVX_Channel*>& vpoChannels)
{
    vpoChannels.clear();
    if (!m_poRequest)
        return;
    for (uint32_t i = 0; i < m_poRequest->dwGetNumDIChannels(); ++i)
        if (QVX_FileDIChannel* po = m_poRequest->poGetFileDIChannel(static_cast<int>(i)))
            vpoChannels.append(po);
    for (uint32_t i = 0; i < m_poRequest->dwGetNumDigitalBuses(); ++i)
        if (QVX_DigitalBus* po = m_poRequest->poGetDigitalBus(static_cast<int>(i)))
            vpoChannels.append(po);
}

// Levels at 10 and 40 give 30 / 2 = 15. The cap joins without a jump, since a distance of 41
// already gives 20. A distance of 0 or 1 gives 0, which callers raise to 1 before they set the
// font.
int QVX_DigitalDisplayScreen::lBusTextSize(int lHigh, int lLow)
{
    const int d = lLow - lHigh;
    return d > 41 ? 20 : d / 2;
}

void QVX_DigitalDisplayScreen::setDrawHighLevelShade(bool bOn)
{
    m_bDrawHighLevelShade = bOn;
    // setChecked emits toggled but not triggered, so bringing the check mark in line here does not
    // send the command back through the relay slot.
    m_poShadeAction->setChecked(bOn);
    renderData();
}

// A negative lLast means up to the last row. It is stored as given and limited only where it is
// used, so it follows the channel count of the request at that time. The layout has to come first:
// the background draws its separators from the split lines, and the signals use the y values
// written there.
void QVX_DigitalDisplayScreen::setVisibleRows(int lFirst, int lLast)
{
    m_lFirstRow = std::max(lFirst, 0);
    m_lLastRow = lLast;
    layoutRows();
    renderBackground();
    if (m_pvoData)
        renderData();
}

void QVX_DigitalDisplayScreen::setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible)
{
    if (eCmd == SCREEN_CMD_MARK_HIGH_LEVEL) {
        m_poShadeAction->setVisible(bVisible);
        return;
    }
    QVX_BaseDisplayScreen::setMenuActionVisible(eCmd, bVisible);
}

// Only the value texts depend on the format, so the rows keep their layout and just the data is
// rendered again. There is no early exit, as several entries may carry the id of the same bus.
void QVX_DigitalDisplayScreen::refreshBusFormat(QVX_DigitalBus* poBus)
{
    if (!poBus || !m_pvoData)
        return;
    for (QVX_DisplayData& o : *m_pvoData)
        if (o.isBus() && static_cast<int32_t>(o.getChannelId()) == poBus->lGetChID())
            o.setBusFormat(poBus->m_iDisplayFormat);
    renderData();
}

// An entry without points counts as not found, so a returned index refers to an entry with at
// least one point.
int QVX_DigitalDisplayScreen::dataIndexOfChannel(int lChId) const
{
    if (!m_pvoData)
        return -1;
    for (size_t i = 0; i < m_pvoData->size(); ++i)
        if (static_cast<int32_t>((*m_pvoData)[i].getChannelId()) == lChId && (*m_pvoData)[i].getNrOfPoints() > 0)
            return static_cast<int>(i);
    return -1;
}

// The value of a point is its level, for buses as well; the bus value itself is not returned here.
// No data, a bad entry index or a negative point gives 0.0.
double QVX_DigitalDisplayScreen::pointValue(int lDataIndex, int lPoint)
{
    if (!m_pvoData || lDataIndex < 0 || static_cast<size_t>(lDataIndex) >= m_pvoData->size() || lPoint < 0)
        return 0.0;
    return (*m_pvoData)[static_cast<size_t>(lDataIndex)].getLevel(static_cast<uint32_t>(lPoint));
}

bool QVX_DigitalDisplayScreen::isOnAxis(const QPoint& oPos, int lAxis) const
{
    // The rows have no value axis.
    if (lAxis != 0)
        return false;
    return QVX_BaseDisplayScreen::isOnAxis(oPos, lAxis);
}

void QVX_DigitalDisplayScreen::slAxisClicked(DIRECTION eDir, int lScaleIdx, QPoint oMouseGlobalPos)
{
    if (eDir == DIRECTION_Y)
        return;
    QVX_BaseDisplayScreen::slAxisClicked(eDir, lScaleIdx, oMouseGlobalPos);
}

void QVX_DigitalDisplayScreen::moveCursor(DISPLAY_CURSOR eCursor, const QPoint& oPixel)
{
    // A cursor never leaves the plot: pixel 1 .. widget width.
    QPoint o = oPixel;
    // The inner maximum keeps the upper bound at 1 or more, because qBound needs a range that is
    // not reversed even when the widget has no width.
    o.setX(qBound(1, o.x(), std::max(1, width())));
    QVX_BaseDisplayScreen::moveCursor(eCursor, o);
}

// The plot height is set after the base handler so that the layout below works with this value. A
// height of 300 with an axis font of 12 leaves 300 - 12 - 11 = 277 pixels. In a very low widget
// the result can be zero or negative; layoutRows then leaves the split lines empty.
void QVX_DigitalDisplayScreen::resizeEvent(QResizeEvent* poEvent)
{
    QVX_BaseDisplayScreen::resizeEvent(poEvent);
    // The time labels need the axis font below the plot.
    m_lPlotHeight = height() - m_lAxisFontSize - 11;
    layoutRows();
    renderBackground();
    if (m_pvoData)
        renderData();
}

// This only stores the borders. They take effect with the next layoutRows, which setVisibleRows,
// setDisplayData and a resize run, so a caller that wants them at once must trigger one of these.
void QVX_DigitalDisplayScreen::setRowBorders(const std::vector<int>& vlBorders)
{
    m_vlRowBorders = vlBorders;
}

// The list is not copied: layoutRows writes bands and y values straight into its entries, so it
// must stay alive while the screen holds the pointer. The pointer is set before the layout, and
// the layout is done before the base class receives the list.
void QVX_DigitalDisplayScreen::setDisplayData(std::vector<QVX_DisplayData>* pvoData)
{
    m_pvoData = pvoData;
    layoutRows();
    renderBackground();
    QVX_BaseDisplayScreen::setDisplayData(pvoData);
}

// Maps the pixel linearly onto the visible time range. With plot left 0, width 500 and a range of
// 0 to 10, pixel 250 becomes 5.0. A plot width of 0 is refused because it is the divisor. The
// signal passes the address of the position inside the cursor record, not a copy.
void QVX_DigitalDisplayScreen::cursorPixelToValue(DISPLAY_CURSOR eCursor)
{
    if (!bHasPlot() || m_lPlotWidth <= 0)
        return;
    CursorRecord& r = m_astCursor[eCursor & 1];
    const double x = m_oArea.dXMin + double(r.lPixelX - m_lPlotLeft) * (m_oArea.dXMax - m_oArea.dXMin) / m_lPlotWidth;
    r.oValuePos = QPointF(x, 0.0);
    Q_EMIT sigSetCursor(eCursor, &r.oValuePos, nullptr);
}

// Gives each shown row a top and bottom, then writes the resulting y values into the data entries
// of its channel. drawAxes, drawSignals and drawCursors rely on this, so it must run again after a
// change of rows, data or plot height. On an early return the split lines stay empty, which
// drawCursors treats as no row found. Entries of channels outside the shown rows keep their old y
// values; drawSignals does not draw them.
void QVX_DigitalDisplayScreen::layoutRows()
{
    m_vlSplitLines.clear();
    if (!m_poRequest || m_lPlotHeight <= 0)
        return;
    const int lIds = m_poRequest->lGetNumChannelIds();
    const int lLast = m_lLastRow < 0 ? lIds - 1 : std::min(m_lLastRow, lIds - 1);
    const int lRows = lLast - m_lFirstRow + 1;
    if (lRows <= 0)
        return;
    // The panel's borders when they describe these rows: ascending, inside
    // the plot, one fewer than the rows.
    bool bBorders = static_cast<int>(m_vlRowBorders.size()) == lRows - 1;
    // For three rows in a plot of 300 pixels, {100, 180} passes and gives rows 0-100, 100-180 and
    // 180-300. {100, 100} fails because a row would have no height, and {100, 300} because the
    // last row would have none. One bad border drops the whole set in favour of equal rows.
    for (size_t i = 0; bBorders && i < m_vlRowBorders.size(); ++i)
        bBorders = m_vlRowBorders[i] > (i ? m_vlRowBorders[i - 1] : 0) && m_vlRowBorders[i] < m_lPlotHeight;
    for (int r = 0; r < lRows; ++r) {
        // Multiplying before dividing spreads the rounding rest and leaves no gaps: 100 pixels for
        // three rows give borders at 33, 66 and 100, and each row starts where the one before it
        // ends.
        const int lTop = !bBorders ? r * m_lPlotHeight / lRows : r == 0 ? 0 : m_vlRowBorders[size_t(r - 1)];
        const int lBottom = !bBorders        ? (r + 1) * m_lPlotHeight / lRows
                            : r == lRows - 1 ? m_lPlotHeight
                                             : m_vlRowBorders[size_t(r)];
        m_vlSplitLines.append(lBottom);
        if (!m_pvoData)
            continue;
        const int32_t lId = m_poRequest->lGetChannelIdAt(m_lFirstRow + r);
        const int lHeight = lBottom - lTop;
        // A tenth of the row stays free above and below. A row from 100 to 200 gets its high level
        // at y 110 and its low level at y 190. Rows lower than 10 pixels have no margin.
        const int lHigh = lTop + lHeight / 10;
        const int lLow = lBottom - lHeight / 10;
        for (QVX_DisplayData& o : *m_pvoData) {
            if (static_cast<int32_t>(o.getChannelId()) != lId)
                continue;
            o.setBandY(lHigh, lLow);
            o.setScrBandY(lHigh, lLow);
            for (DispPointCoord& p : o.points()) {
                // Level 0 puts all three values on the low line and level 1 all on the high line.
                // Any other level, such as 2, spans the row: with lines at 110 and 190, lYMin is
                // 110 and lYMax 190, which drawColumnLine turns into a vertical bar. Y grows
                // downwards, so the minimum is the upper end.
                p.lY = p.cLevel == 1 ? lHigh : lLow;
                p.lYMin = p.cLevel == 0 ? lLow : lHigh;
                p.lYMax = p.cLevel == 1 ? lHigh : lLow;
                p.lRefY = p.lY;
                p.lRefYMin = p.lYMin;
                p.lRefYMax = p.lYMax;
            }
        }
    }
}

void QVX_DigitalDisplayScreen::renderBackground()
{
    // Nothing can be painted before the background image has a size. The render counter below
    // therefore counts only passes that really paint.
    if (m_oBackground.isNull())
        return;
    ++m_lBackgroundRenders;
    m_oBackground.fill(m_bOutputMode ? QColor(Qt::white) : m_oColBackground);
    QPainter oPainter(&m_oBackground);
    if (bHasPlot() && bIsAreaDrawable()) {
        drawAxes(&oPainter);
        drawXScaleTexts(&oPainter);
    }
    update();
}

// Rebuilds the time labels along with the grid. Label i belongs to vlMajor[i] and vdValues[i]; the
// second pass below uses this to format a label again from its tick, so the first loop must append
// exactly one label per tick.
void QVX_DigitalDisplayScreen::drawAxes(QPainter* poPainter)
{
    QVector<int32_t> vlMajor, vlMinor;
    QVector<double> vdValues;
    m_oArea.getTicksX(0, m_lPlotWidth, vlMajor, vlMinor, vdValues, false);
    m_voXLabels.clear();
    QPen oPen = poPainter->pen();
    oPen.setWidth(m_lGridLineWidth);
    const QColor oGrid = m_bOutputMode ? QColor(Qt::black) : m_oColGrid;
    if (m_bShowGrid) {
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : m_oColSmallGrid);
        poPainter->setPen(oPen);
        for (int32_t x : vlMinor)
            poPainter->drawLine(x, 1, x, m_lPlotHeight);
    }
    oPen.setColor(oGrid);
    poPainter->setPen(oPen);
    // Positions and values come in two lists, and the shorter one limits the loop so that neither
    // is read past its end.
    const int lTicks = std::min(vlMajor.size(), vdValues.size());
    for (int i = 0; i < lTicks; ++i) {
        const int x = vlMajor[i];
        if (m_bShowGrid)
            poPainter->drawLine(x, 1, x, m_lPlotHeight);
        else
            poPainter->drawLine(x, m_lPlotHeight - 5, x, m_lPlotHeight);
        QVX_UnitValue oLabel = oXLabel(vdValues[i], 3);
        oLabel.lLabelPosX = x - 10;
        oLabel.lLabelPosY = m_lAxisFontSize + m_lPlotHeight + 4;
        m_voXLabels.append(oLabel);
    }
    // Labels that read alike get more digits, up to the limit.
    QHash<QString, QVector<int>> oGroups;
    // Grouping is done once, on the texts with precision 3. Only labels that collide there are
    // changed; all others keep the short form.
    for (int i = 0; i < m_voXLabels.size(); ++i)
        oGroups[m_voXLabels[i].sGetDisplayText()].append(i);
    for (auto it = oGroups.cbegin(); it != oGroups.cend(); ++it) {
        const QVector<int>& vlGroup = it.value();
        if (vlGroup.size() < 2)
            continue;
        // The whole group is formatted again at each step, so its labels share one precision. If
        // two labels are equal at 3 and 4 but differ at 5, the loop stops at 5. The positions are
        // set again because the label object is replaced.
        for (int lPrec = 4; lPrec <= kMaxLabelPrecision; ++lPrec) {
            QStringList lsTexts;
            for (int lIdx : vlGroup) {
                QVX_UnitValue oLabel = oXLabel(vdValues[lIdx], lPrec);
                oLabel.lLabelPosX = vlMajor[lIdx] - 10;
                oLabel.lLabelPosY = m_lAxisFontSize + m_lPlotHeight + 4;
                m_voXLabels[lIdx] = oLabel;
                lsTexts.append(oLabel.sGetDisplayText());
            }
            lsTexts.removeDuplicates();
            // After duplicates are removed, an unchanged count means that all texts of the group
            // differ.
            if (lsTexts.size() == vlGroup.size())
                break;
        }
    }
    poPainter->drawRect(1, 1, m_lPlotWidth - 2, m_lPlotHeight - 1);
    if (m_bShowGrid)
        for (int y : m_vlSplitLines)
            if (y + 1 < m_lPlotHeight)
                poPainter->drawLine(1, y + 1, m_lPlotWidth - 1, y + 1);
}

// Walks the same row range as layoutRows and picks a drawing method per channel: sample methods if
// the entry holds single values, column methods otherwise, each with a line and a bus form. The
// first entry with the channel's id is the one drawn.
void QVX_DigitalDisplayScreen::drawSignals(QPainter* poPainter, bool bScr)
{
    if (!m_pvoData || !m_poRequest)
        return;
    // The bus methods change the painter's font and do not put it back. This save and the restore
    // at the end keep that change, and the pen and brush, from reaching the caller.
    poPainter->save();
    const int lIds = m_poRequest->lGetNumChannelIds();
    const int lLast = m_lLastRow < 0 ? lIds - 1 : std::min(m_lLastRow, lIds - 1);
    for (int r = m_lFirstRow; r <= lLast; ++r) {
        const int32_t lId = m_poRequest->lGetChannelIdAt(r);
        const QVX_DisplayData* poData = nullptr;
        for (const QVX_DisplayData& o : *m_pvoData)
            if (static_cast<int32_t>(o.getChannelId()) == lId) {
                poData = &o;
                break;
            }
        if (!poData || poData->getNrOfPoints() == 0)
            continue;
        QVX_Channel* poCh = m_poRequest->poFindChannel(lId);
        QColor oColor = m_bOutputMode || !poCh ? QColor(Qt::black) : poCh->oGetColor();
        QPen oPen(oColor);
        oPen.setWidth(m_lDataLineWidth);
        poPainter->setPen(oPen);
        poPainter->setBrush(Qt::NoBrush);
        if (poData->hasSingleValues()) {
            if (poData->isBus())
                drawSampleBus(poPainter, *poData, bScr);
            else
                drawSampleLine(poPainter, *poData, bScr, oColor);
        } else if (poData->isBus()) {
            drawColumnBus(poPainter, *poData, bScr);
        } else {
            drawColumnLine(poPainter, *poData, bScr);
        }
    }
    poPainter->restore();
}

// Draws one vertical stroke per point. Where the level is constant, both ends share one y and only
// a dot on the level line remains; a column with a change becomes a bar between the two levels.
// The strokes are collected and drawn in one call.
void QVX_DigitalDisplayScreen::drawColumnLine(QPainter* poPainter, const QVX_DisplayData& o, bool bScr)
{
    const uint32_t n = o.getNrOfPoints();
    QVector<QLine> voLines;
    voLines.reserve(static_cast<int>(n));
    for (uint32_t k = 0; k < n; ++k) {
        const int x = lPosX(o, k, bScr);
        voLines.append(QLine(x, lPosYMax(o, k, bScr), x, lPosYMin(o, k, bScr)));
    }
    poPainter->drawLines(voLines);
}

// The painter must already have the row's font, as the width is measured with it. A text of 30
// pixels needs a run of at least 36; in a shorter run it is left out, not cut.
void QVX_DigitalDisplayScreen::drawBusText(QPainter* poPainter, const QString& sText, int lRunStart,
                                           int lRunWidth, int lBaseline)
{
    const int lWidth = poPainter->fontMetrics().horizontalAdvance(sText);
    if (bBusTextFits(lWidth, lRunWidth))
        poPainter->drawText(lRunStart + 5, lBaseline, sText);
}

// Collects neighbouring columns with the same value into a run and writes the value once per run.
// A column of level 2 is drawn as a vertical line and starts a run of its own that carries no
// text. Text is written when a run ends, because only then is its width known.
void QVX_DigitalDisplayScreen::drawColumnBus(QPainter* poPainter, const QVX_DisplayData& o, bool bScr)
{
    const int h = bScr ? o.getScrBandY0() : o.getBandY0();
    const int l = bScr ? o.getScrBandY1() : o.getBandY1();
    const int t = lBusTextSize(h, l);
    // Places the baseline half a text height below the middle of the row. Levels at 10 and 40 give
    // t = 15 and a baseline at 25 + 7 = 32.
    const int lBaseline = (h + l) / 2 + t / 2;
    QFont oFont = poPainter->font();
    // QFont accepts only pixel sizes above 0, while very low rows yield a text size of 0.
    oFont.setPixelSize(std::max(1, t));
    poPainter->setFont(oFont);
    const uint32_t n = o.getNrOfPoints();
    int lRunStart = 0, lRunWidth = 0;
    uint32_t dwRunPoint = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const int x = lPosX(o, k, bScr);
        if (k == 0) {
            lRunStart = x;
            lRunWidth = 1;
            dwRunPoint = 0;
            poPainter->drawPoint(x, h);
            poPainter->drawPoint(x, l);
            continue;
        }
        if (o.getLevel(k) == 2 || o.getBusValue(k) != o.getBusValue(k - 1)) {
            poPainter->drawLine(x, h, x, l);
            if (o.getLevel(dwRunPoint) != 2)
                drawBusText(poPainter, o.getBusValueText(dwRunPoint), lRunStart, lRunWidth, lBaseline);
            lRunStart = x;
            lRunWidth = 1;
            dwRunPoint = k;
        } else {
            poPainter->drawPoint(x, h);
            poPainter->drawPoint(x, l);
            // Points that share a pixel column add to the run only once: positions 10, 11, 11, 12
            // give a width of 3.
            if (x != lPosX(o, k - 1, bScr))
                ++lRunWidth;
        }
    }
    // A run is closed by the change that follows it, so the last one has to be written here.
    if (n > 0 && o.getLevel(dwRunPoint) != 2)
        drawBusText(poPainter, o.getBusValueText(dwRunPoint), lRunStart, lRunWidth, lBaseline);
}

// Draws a step line: each sample holds its level up to the next one, and a vertical stroke joins
// two different levels. With the shade on, one rectangle is filled per stretch of high samples. A
// segment end interrupts both the line and the shade.
void QVX_DigitalDisplayScreen::drawSampleLine(QPainter* poPainter, const QVX_DisplayData& o, bool bScr,
                                              const QColor& oColor)
{
    const uint32_t n = o.getNrOfPoints();
    const int h = bScr ? o.getScrBandY0() : o.getBandY0();
    const int l = bScr ? o.getScrBandY1() : o.getBandY1();
    QColor oShade = oColor;
    oShade.setAlpha(64);
    int lShadeStart = -1;
    auto vCloseShade = [&](int lEnd) {
        if (lShadeStart >= 0 && lEnd > lShadeStart)
            poPainter->fillRect(QRect(QPoint(lShadeStart, h), QPoint(lEnd, l)), oShade);
        lShadeStart = -1;
    };
    for (uint32_t k = 0; k < n; ++k) {
        const int x = lPosX(o, k, bScr);
        const int y = lPosY(o, k, bScr);
        // Everything from here on lies to the right of the plot. A shade still open is closed at
        // the plot edge before leaving.
        if (x > m_lPlotWidth) {
            if (m_bDrawHighLevelShade)
                vCloseShade(m_lPlotWidth);
            return;
        }
        int lNext;
        // The last sample of a segment or of the data has no successor to reach to, so it is
        // extended by the distance to the sample before it: at 120 after one at 110 it ends at
        // 130. A first sample without a successor gets one pixel.
        if (k + 1 < n && !o.isSegmentEnd(k))
            lNext = lPosX(o, k + 1, bScr);
        else
            lNext = k > 0 ? x + (x - lPosX(o, k - 1, bScr)) : x + 1;
        // The step between the last sample of one segment and the first of the next is no signal
        // edge, so no vertical stroke may join them.
        const bool bAfterEnd = k > 0 && o.isSegmentEnd(k - 1);
        const bool bHigh = o.getLevel(k) == 1;
        if (k > 0 && y != lPosY(o, k - 1, bScr) && !bAfterEnd)
            poPainter->drawLine(x, lPosY(o, k - 1, bScr), x, y);
        poPainter->drawLine(x, y, lNext, y);
        if (!m_bDrawHighLevelShade)
            continue;
        // A high sample before a segment end does not count, so the next segment opens its own
        // shade. On a falling edge at x 50 the shade ends at 49 and leaves the edge itself
        // uncovered.
        const bool bWasHigh = k > 0 && o.getLevel(k - 1) == 1 && !bAfterEnd;
        if (bHigh && (!bWasHigh || o.isSegmentStart(k)))
            lShadeStart = x;
        else if (!bHigh && bWasHigh)
            vCloseShade(x - 1);
        // No falling edge will close the shade here, so it is closed at the end of the extended
        // last sample, at most at the plot edge.
        if (bHigh && (o.isSegmentEnd(k) || k + 1 == n))
            vCloseShade(std::min(lNext, m_lPlotWidth));
    }
    if (m_bDrawHighLevelShade)
        vCloseShade(m_lPlotWidth);
}

// Walks the samples and closes a run at each value change, segment end, or the right plot edge.
// Closing draws both rails and the text; the crossing between two runs is added afterwards.
void QVX_DigitalDisplayScreen::drawSampleBus(QPainter* poPainter, const QVX_DisplayData& o, bool bScr)
{
    const int h = bScr ? o.getScrBandY0() : o.getBandY0();
    const int l = bScr ? o.getScrBandY1() : o.getBandY1();
    const int t = lBusTextSize(h, l);
    // Serves both as the text baseline and as the height where the crossing lines meet, so it lies
    // below the true middle: 32 for levels at 10 and 40.
    const int lMid = (h + l) / 2 + t / 2;
    QFont oFont = poPainter->font();
    oFont.setPixelSize(std::max(1, t));
    poPainter->setFont(oFont);
    const uint32_t n = o.getNrOfPoints();
    if (n == 0)
        return;
    int lRunStart = lPosX(o, 0, bScr);
    uint32_t dwRunPoint = 0;
    auto vCloseRun = [&](int lEnd, bool bLast) {
        poPainter->drawLine(lRunStart, h, lEnd, h);
        poPainter->drawLine(lRunStart, l, lEnd, l);
        const QString sText = o.getBusValueText(dwRunPoint);
        const int lText = poPainter->fontMetrics().horizontalAdvance(sText);
        // Applies to runs closed at a segment end, the plot edge or the end of the data. If such a
        // run goes from -200 to 300, its text moves to x 5 and must fit into the 300 visible
        // pixels, not the full 500.
        if (bLast && lRunStart < 0 && bBusTextFits(lText, lEnd))
            poPainter->drawText(5, lMid, sText);
        else
            drawBusText(poPainter, sText, lRunStart, lEnd - lRunStart, lMid);
    };
    for (uint32_t k = 1; k < n; ++k) {
        const int x = lPosX(o, k, bScr);
        if (x > m_lPlotWidth) {
            vCloseRun(m_lPlotWidth, true);
            return;
        }
        const bool bAfterEnd = o.isSegmentEnd(k - 1);
        if (o.getBusValue(k) == o.getBusValue(k - 1) && !bAfterEnd)
            continue;
        // At a segment end the rails stop at the last sample of the old segment, which leaves a
        // gap up to x. At a plain value change they reach x, where the crossing follows.
        vCloseRun(bAfterEnd ? lPosX(o, k - 1, bScr) : x, bAfterEnd);
        if (!bAfterEnd) {
            // The crossing takes 5 pixels on either side of x. After a run shorter than 11 pixels
            // a plain vertical line replaces it.
            if (x - lRunStart < 11) {
                poPainter->drawLine(x, l, x, h);
            } else {
                poPainter->drawLine(x - 5, h, x, lMid);
                poPainter->drawLine(x, lMid, x + 5, l);
                poPainter->drawLine(x - 5, l, x, lMid);
                poPainter->drawLine(x, lMid, x + 5, h);
            }
        }
        lRunStart = x;
        dwRunPoint = k;
    }
    const int xLast = lPosX(o, n - 1, bScr);
    const int lNext = n > 1 ? xLast + (xLast - lPosX(o, n - 2, bScr)) : xLast + 1;
    vCloseRun(std::min(lNext, m_lPlotWidth), true);
}

// An edge value other than 1 or 2 stores the channel but shows no marker; unless the cursor is
// locked, drawCursors then treats it as free. Hiding the marker leaves the stored channel id as it
// was.
void QVX_DigitalDisplayScreen::setCursorEdgeMarker(DISPLAY_CURSOR eCursor, bool bShow, int lEdge, int lChId)
{
    const int k = eCursor & 1;
    m_abEdgeMarker[k] = bShow && (lEdge == 1 || lEdge == 2);
    m_alEdgeKind[k] = m_abEdgeMarker[k] ? lEdge : 0;
    if (bShow)
        m_alEdgeChId[k] = lChId;
    update();
}

void QVX_DigitalDisplayScreen::mouseMoveEvent(QMouseEvent* poEvent)
{
    // Drags during a zoom rectangle do not count as cursor moves and keep the markers.
    if (poEvent && m_lZoomRectMode == 0) {
        if (poEvent->buttons() & Qt::LeftButton)
            m_abEdgeMarker[0] = false;
        if (poEvent->buttons() & Qt::RightButton)
            m_abEdgeMarker[1] = false;
    }
    QVX_BaseDisplayScreen::mouseMoveEvent(poEvent);
}

int QVX_DigitalDisplayScreen::lGetCursorEdgeMarker(DISPLAY_CURSOR eCursor) const
{
    // The flag decides, because a drag clears only the flag and leaves the stored kind behind.
    return m_abEdgeMarker[eCursor & 1] ? m_alEdgeKind[eCursor & 1] : 0;
}

// Draws a free cursor over the full plot height with a triangle below it. A locked cursor or one
// with an edge marker is limited to the row of its channel, so the split lines must be up to date.
// Cursors outside the visible time range are skipped.
void QVX_DigitalDisplayScreen::drawCursors(QPainter* poPainter)
{
    if (!poPainter)
        return;
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    if (dXRange <= 0.0)
        return;
    for (int k = 0; k < 2; ++k) {
        const CursorRecord& stCur = m_astCursor[k];
        const DISPLAY_CURSOR e = static_cast<DISPLAY_CURSOR>(k);
        if (stCur.oValuePos.x() < m_oArea.dXMin || stCur.oValuePos.x() > m_oArea.dXMax)
            continue;
        QPen oPen = poPainter->pen();
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : stCur.oColor);
        oPen.setWidth(m_lCursorLineWidth);
        const int px = valueToPixelX(stCur.oValuePos.x());
        const bool bBound = stCur.bLocked || m_abEdgeMarker[k];
        if (!bBound) {
            poPainter->setPen(oPen);
            poPainter->drawLine(px, 0, px, m_lPlotTop + m_lPlotHeight - 1);
            // With widget height 300, axis font 12 and plot top 0, the plot is 277 high and b is
            // 301. That matches the foot of a bound cursor, which is derived from the widget
            // height.
            const int b = m_lPlotTop + m_lPlotHeight + m_lAxisFontSize + 12;
            const QPoint aoTri[3] = {QPoint(px, b - 5), QPoint(px + 5, b), QPoint(px - 5, b)};
            poPainter->save();
            poPainter->setBrush(oPen.color());
            poPainter->drawPolygon(aoTri, 3);
            // Both cursors are black in output mode, so the letters tell them apart.
            if (m_bOutputMode)
                poPainter->drawText(px - 10, poPainter->fontMetrics().height() + 4, k == 0 ? "A" : "B");
            poPainter->restore();
            continue;
        }
        // The row of the channel the cursor is bound to; none when it is
        // not among the shown rows (the cursor is then drawn white, without
        // a row mark).
        const int32_t lChId = stCur.bLocked ? stCur.lChId : m_alEdgeChId[k];
        // Converts the position in the display order to a shown row: position 4 with first row 2
        // is row 2. Channels above or below the shown rows fail the range check on the next line.
        const int lRow = m_poRequest ? m_poRequest->lGetChannelIdIndex(lChId) - m_lFirstRow : -1;
        const bool bRow = lRow >= 0 && lRow < m_vlSplitLines.size();
        if (!bRow)
            oPen.setColor(Qt::white);
        poPainter->setPen(oPen);
        poPainter->save();
        poPainter->setBrush(oPen.color());
        const int h = height();
        const QPoint aoFoot[3] = {QPoint(px, h - 4), QPoint(px + 5, h + 1), QPoint(px - 5, h + 1)};
        poPainter->drawPolygon(aoFoot, 3);
        poPainter->restore();
        if (bRow) {
            // The separator lies one pixel below the border, so the row's own area begins at
            // border + 2.
            const int lTop = lRow == 0 ? 0 : m_vlSplitLines[lRow - 1] + 2;
            const int lBottom = m_vlSplitLines[lRow];
            poPainter->drawLine(px, lTop, px, lBottom);
            if (m_lActiveCursor == k) {
                poPainter->drawLine(px - 1, lTop, px - 1, lBottom);
                poPainter->drawLine(px + 1, lTop, px + 1, lBottom);
            }
            if (m_abEdgeMarker[k]) {
                const int m = (lTop + lBottom) / 2;
                poPainter->save();
                poPainter->setBrush(oPen.color());
                if (m_alEdgeKind[k] == 1) {
                    const QPoint aoUp[3] = {QPoint(px, m - 6), QPoint(px + 6, m), QPoint(px - 6, m)};
                    poPainter->drawPolygon(aoUp, 3);
                } else {
                    const QPoint aoDown[3] = {QPoint(px, m), QPoint(px + 6, m - 6), QPoint(px - 6, m - 6)};
                    poPainter->drawPolygon(aoDown, 3);
                }
                poPainter->restore();
            }
            // The bound row between two dotted white lines.
            QPen oDots(QColor(Qt::white));
            oDots.setWidth(1);
            oDots.setDashPattern({1.0, 1.0});
            poPainter->save();
            poPainter->setPen(oDots);
            poPainter->drawLine(0, lTop, m_lPlotWidth, lTop);
            poPainter->drawLine(0, lBottom, m_lPlotWidth, lBottom);
            poPainter->restore();
        }
        // A cursor bound only by an edge marker ends here; the sample text is for locked cursors
        // with a valid record.
        if (!stCur.bLocked || !bCursorRecordValid(e))
            continue;
        const QString sText = sCursorSampleText(e);
        const int lTextX = lSampleTextX(px, poPainter->fontMetrics().horizontalAdvance(sText));
        // The text of cursor A stands at the top and that of B at the bottom, so they do not cover
        // each other when the cursors are close.
        const int lBaseline = k == 0 ? poPainter->fontMetrics().height() + 4 : m_lPlotHeight - 2;
        // boundingRect is relative to the baseline origin, so it is moved to the place where the
        // text will be drawn.
        const QRect oBox = poPainter->fontMetrics().boundingRect(sText).translated(lTextX, lBaseline);
        QColor oFill = m_oColBackground;
        oFill.setAlpha(m_bOutputMode ? 255 : 160);
        poPainter->fillRect(oBox.adjusted(-1, 0, 1, 0), oFill);
        poPainter->save();
        poPainter->setPen(QColor(Qt::lightGray));
        poPainter->drawText(lTextX, lBaseline, sText);
        poPainter->restore();
    }
}
