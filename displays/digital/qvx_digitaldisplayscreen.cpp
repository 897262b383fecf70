// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/digital/qvx_digitaldisplayscreen.h"

#include <QMouseEvent>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QRubberBand>
#include <algorithm>
#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/qvx_displaydata.h"
#include "displays/digital/qvx_digchdatasearchthread.h"
#include "settings/devices/qvx_filedichannel.h"

// Draws digital lines and buses as stacked rows over one time axis and ties two cursors to them.
// layoutRows turns the row range, the borders and the plot height into a pixel band per row and
// writes the y positions into the borrowed display data, so it has to run before the background
// and the data are painted. Cursor changes go through the shared cursor records: a bound cursor
// takes a point or sample, and reportCursor then announces time, sample number and level or bus
// text. For a report picture, renderOutput borrows this same state, with scaleToScreen filling a
// second set of positions that the drawing methods read when bScr is true.
QVX_DigitalDisplayScreen::QVX_DigitalDisplayScreen(QVX_DataRequestSettings* poRequest, QWidget* poParent)
    : QVX_BaseDisplayScreen(1000, 4000, poRequest, poParent)
{
    m_poShadeAction = new QAction(QIcon(QStringLiteral(":/resources/images/drawhighlevelshade.png")),
                                  tr("Mark high level"), this);
    m_poShadeAction->setCheckable(true);
    m_poShadeAction->setData(static_cast<int>(SCREEN_CMD_MARK_HIGH_LEVEL));
    // The qOverload picks the slot variant that takes a bool, so the new check state of the action
    // travels with the signal.
    connect(m_poShadeAction, &QAction::triggered, this,
            qOverload<bool>(&QVX_DigitalDisplayScreen::slCtxMenuRelayToControl));
    if (QMenu* poMenu = poGetContextMenu())
        poMenu->addAction(m_poShadeAction);
    m_bYScaleHidden = true;
    // Levels are drawn one way only: the sample draw modes are not offered.
    if (m_poDrawModeMenu)
        m_poDrawModeMenu->menuAction()->setVisible(false);
    // While a FIFO run shows no data here, only the window arrangement and
    // the frame's parts can be set.
    m_poReducedMenu = new QMenu(this);
    m_poReducedMenu->addAction(tr("Tile displays"), this, &QVX_BaseDisplayScreen::sigTile);
    m_poReducedMenu->addAction(tr("Tile displays horizontally"), this, &QVX_BaseDisplayScreen::sigTileH);
    m_poReducedMenu->addAction(tr("Tile displays vertically"), this, &QVX_BaseDisplayScreen::sigTileV);
    m_poReducedMenu->addAction(tr("Cascade displays"), this, &QVX_BaseDisplayScreen::sigCascade);
    m_poReducedMenu->addSeparator();
    // The action objects themselves are added, not copies, so their text, check and enabled state
    // is the same in whichever menu shows them. A null getter result just leaves the entry out.
    if (QAction* po = poGetShowChannelsAction())
        m_poReducedMenu->addAction(po);
    if (QAction* po = poGetShowProgressBarAction())
        m_poReducedMenu->addAction(po);
}

// Lists the file lines first and then the buses. The list is emptied even when there is no
// request, and null entries are skipped, so it can be shorter than the two counts together.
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

// Gives the pixel size of bus text for a band. lHigh is the upper edge and so the smaller y. A
// band from 110 to 130 gives 10, one from 110 to 190 stops at 20. A flat band gives 0, which
// callers raise to 1 before setting the font.
int QVX_DigitalDisplayScreen::lBusTextSize(int lHigh, int lLow)
{
    const int d = lLow - lHigh;
    return d > 41 ? 20 : d / 2;
}

void QVX_DigitalDisplayScreen::setDrawHighLevelShade(bool bOn)
{
    m_bDrawHighLevelShade = bOn;
    // setChecked makes a QAction emit toggled but not triggered, so setting the mark here does not
    // run the connected relay slot again.
    m_poShadeAction->setChecked(bOn);
    renderData();
}

// Both indexes count in display order and lLast is included. A negative lLast means up to the last
// channel, a negative lFirst is raised to 0.
void QVX_DigitalDisplayScreen::setVisibleRows(int lFirst, int lLast)
{
    m_lFirstRow = std::max(lFirst, 0);
    m_lLastRow = lLast;
    // The layout has to come first: the background draws the split lines it builds, and the data
    // is drawn at the y positions it writes. The background is renewed even when there is no data
    // yet.
    layoutRows();
    renderBackground();
    if (m_pvoData)
        renderData();
}

void QVX_DigitalDisplayScreen::setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible)
{
    // The shade action belongs to this class, so its command is answered here and not passed to
    // the base class.
    if (eCmd == SCREEN_CMD_MARK_HIGH_LEVEL) {
        m_poShadeAction->setVisible(bVisible);
        return;
    }
    QVX_BaseDisplayScreen::setMenuActionVisible(eCmd, bVisible);
}

// Hands the current display format of the bus to its entries in the display data and repaints. The
// points stay as they are, because the drawing asks for the value text anew on each pass.
void QVX_DigitalDisplayScreen::refreshBusFormat(QVX_DigitalBus* poBus)
{
    if (!poBus || !m_pvoData)
        return;
    for (QVX_DisplayData& o : *m_pvoData)
        if (o.isBus() && static_cast<int32_t>(o.getChannelId()) == poBus->lGetChID())
            o.setBusFormat(poBus->m_iDisplayFormat);
    renderData();
}

// Returns an index into the current display data, or -1. Entries without points are passed over,
// so a valid result has at least one point to read. The index must not be kept once the vector is
// rebuilt.
int QVX_DigitalDisplayScreen::dataIndexOfChannel(int lChId) const
{
    if (!m_pvoData)
        return -1;
    for (size_t i = 0; i < m_pvoData->size(); ++i)
        if (static_cast<int32_t>((*m_pvoData)[i].getChannelId()) == lChId && (*m_pvoData)[i].getNrOfPoints() > 0)
            return static_cast<int>(i);
    return -1;
}

// The value is a level code: 0 low, 1 high, 2 for a column in which the line changes. Missing data
// or a bad index also yields 0.0, so a caller cannot tell that case from a low level.
double QVX_DigitalDisplayScreen::getPointValue(int lDataIndex, int lPoint)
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
    // The inner max keeps the upper bound from dropping below the lower one when the widget has no
    // width, which qBound requires. In a widget 800 wide, pixel -20 becomes 1 and 950 becomes 800.
    o.setX(qBound(1, o.x(), std::max(1, width())));
    QVX_BaseDisplayScreen::moveCursor(eCursor, o);
    // Free cursors were reported from their pixel; a locked one after its
    // snap, and B with it when the two are coupled.
    if (m_astCursor[eCursor & 1].bLocked) {
        reportCursor(eCursor);
        if ((eCursor & 1) == CURSOR_A && m_bCursorTrackMode)
            reportCursor(CURSOR_B);
    }
}

void QVX_DigitalDisplayScreen::slLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor)
{
    // Read before the base class locks the cursor, since locking may move it to another position.
    // The sample is then chosen from the time at which the cursor stood.
    const double dX = m_astCursor[eCursor & 1].oValuePos.x();
    QVX_BaseDisplayScreen::slLockCursor(lDisplayId, lChId, eCursor);
    if (bTakeSampleAt(eCursor, dX)) {
        CursorRecord& stCur = m_astCursor[eCursor & 1];
        // The qualifier selects the base signal with the two positions. The unqualified
        // sigSetCursor in reportCursor is another signal, carrying time, sample number and level
        // or text.
        QVX_BaseDisplayScreen::sigSetCursor(eCursor, &stCur.oValuePos, &stCur.oRawPos);
        reportCursor(eCursor);
        update();
    }
}

void QVX_DigitalDisplayScreen::slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor)
{
    QVX_BaseDisplayScreen::slUnlockCursor(lDisplayId, lChId, eCursor);
    // For a record that is no longer locked this sends the time with sample number -1 and drops
    // the bus text kept for the cursor table.
    reportCursor(eCursor);
}

void QVX_DigitalDisplayScreen::resizeEvent(QResizeEvent* poEvent)
{
    // Called first so that the plot height set below stands. For a widget 400 high with axis font
    // size 9 it is 400 - 9 - 11 = 380, and the row layout that follows divides exactly this
    // height.
    QVX_BaseDisplayScreen::resizeEvent(poEvent);
    // The time labels need the axis font below the plot.
    m_lPlotHeight = height() - m_lAxisFontSize - 11;
    layoutRows();
    renderBackground();
    if (m_pvoData)
        renderData();
}

// Stores the borders and nothing more. They take effect at the next layoutRows, which
// setVisibleRows, setDisplayData and a resize run.
void QVX_DigitalDisplayScreen::setSplitLines(const std::vector<int>& vlBorders)
{
    m_vlRowBorders = vlBorders;
}

void QVX_DigitalDisplayScreen::setDisplayData(std::vector<QVX_DisplayData>* pvoData)
{
    // The vector is borrowed, not copied: it has to stay alive until another pointer, or null, is
    // set here.
    m_pvoData = pvoData;
    // Rows are laid out before the base class takes over the data, so the points already carry
    // their y positions when they are drawn.
    layoutRows();
    renderBackground();
    QVX_BaseDisplayScreen::setDisplayData(pvoData);
}

// Works from pixel to value, the opposite way to updateCursorPositions: the cursor's pixel is kept
// and the time under it is read again. The y value is 0 and no raw position is passed on.
void QVX_DigitalDisplayScreen::updateCursorValues(DISPLAY_CURSOR eCursor)
{
    if (!bHasPlot() || m_lPlotWidth <= 0)
        return;
    CursorRecord& r = m_astCursor[eCursor & 1];
    r.oValuePos = QPointF(dCursorPixelValueX(eCursor), 0.0);
    QVX_BaseDisplayScreen::sigSetCursor(eCursor, &r.oValuePos, nullptr);
    reportCursor(eCursor);
}

void QVX_DigitalDisplayScreen::layoutRows()
{
    // Cleared before the early returns, so that without a request, height or rows there are no
    // split lines and a bottom of 0. scaleToScreen takes that 0 as nothing to scale.
    m_vlSplitLines.clear();
    m_lRowsBottom = 0;
    if (!m_poRequest || m_lPlotHeight <= 0)
        return;
    const int lIds = m_poRequest->lGetNumChannelIds();
    // A negative last row means the last channel, and one past the end is cut back. With 8 ids,
    // first row 2 and last row -1, rows 2 to 7 are shown, which makes 6.
    const int lLast = m_lLastRow < 0 ? lIds - 1 : std::min(m_lLastRow, lIds - 1);
    const int lRows = lLast - m_lFirstRow + 1;
    if (lRows <= 0)
        return;
    // The panel's borders when they describe these rows: ascending, inside
    // the plot, one fewer than the rows.
    bool bBorders = static_cast<int>(m_vlRowBorders.size()) == lRows - 1;
    // One bad border rejects the whole set, and the rows are then split evenly. With three rows in
    // a height of 300, 100 and 200 are accepted, while 100 and 100, or 100 and 300, are not.
    for (size_t i = 0; bBorders && i < m_vlRowBorders.size(); ++i)
        bBorders = m_vlRowBorders[i] > (i ? m_vlRowBorders[i - 1] : 0) && m_vlRowBorders[i] < m_lPlotHeight;
    for (int r = 0; r < lRows; ++r) {
        // Multiplying before dividing spreads the rounding and leaves no gap at the end: three
        // rows in a height of 100 end at 33, 66 and 100. The top of a row equals the bottom of the
        // one above.
        const int lTop = !bBorders ? r * m_lPlotHeight / lRows : r == 0 ? 0 : m_vlRowBorders[size_t(r - 1)];
        const int lBottom = !bBorders        ? (r + 1) * m_lPlotHeight / lRows
                            : r == lRows - 1 ? m_lPlotHeight
                                             : m_vlRowBorders[size_t(r)];
        m_vlSplitLines.append(lBottom);
        m_lRowsBottom = lBottom;
        // The split lines are collected without data too, because the background grid needs them.
        if (!m_pvoData)
            continue;
        const int32_t lId = m_poRequest->lGetChannelIdAt(m_lFirstRow + r);
        const int lHeight = lBottom - lTop;
        // A tenth of the row stays free above and below the signal. y grows downwards, so for a
        // row from 100 to 200 the high level lies at 110 and the low level at 190.
        const int lHigh = lTop + lHeight / 10;
        const int lLow = lBottom - lHeight / 10;
        // The search does not stop at the first hit, so several entries with the same channel id
        // all get the band.
        for (QVX_DisplayData& o : *m_pvoData) {
            if (static_cast<int32_t>(o.getChannelId()) != lId)
                continue;
            o.setBandY(lHigh, lLow);
            o.setScrBandY(lHigh, lLow);
            for (DispPointCoord& p : o.points()) {
                // A steady level puts the minimum and maximum on the same y, a changing column
                // (level 2) spans the band. With 110 and 190, level 1 gives 110 for both, level 0
                // gives 190 for both, and level 2 gives a minimum of 110 and a maximum of 190.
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
    // A null pixmap has no size to paint on. Once it exists it is filled even if there is no
    // drawable plot, which wipes the previous picture.
    if (m_oBackground.isNull())
        return;
    ++m_lBackgroundRenders;
    m_abyDrawnScalings = abyScalingStamp();
    m_oBackground.fill(m_bOutputMode ? QColor(Qt::white) : m_oColBackground);
    QPainter oPainter(&m_oBackground);
    if (bHasPlot() && bIsAreaDrawable()) {
        drawAxes(&oPainter);
        drawXAxisLabels(&oPainter);
    }
    update();
}

void QVX_DigitalDisplayScreen::drawAxes(QPainter* poPainter)
{
    QVector<int32_t> vlMajor, vlMinor;
    QVector<double> vdValues;
    m_oArea.getTicksX(0, m_lPlotWidth, vlMajor, vlMinor, vdValues, false);
    // Rebuilt on each call for drawXAxisLabels, which therefore has to run after this method.
    // renderOutput saves the list around its own call because the screen's labels live here.
    m_voXLabels.clear();
    QPen oPen = poPainter->pen();
    oPen.setWidth(m_lGridLineWidth);
    const QColor oGrid = m_bOutputMode ? QColor(Qt::black) : m_oColGrid;
    if (m_bShowGrid) {
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : m_oColSmallGrid);
        poPainter->setPen(oPen);
        // Minor lines go first so that the major lines are painted over them where they meet.
        for (int32_t x : vlMinor)
            poPainter->drawLine(x, 1, x, m_lPlotHeight);
    }
    oPen.setColor(oGrid);
    poPainter->setPen(oPen);
    // The loop reads both lists with one index, so it stops at the shorter one.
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
    vWidenAlikeXLabels([&](int i, int lPrec) { return oXLabel(vdValues[i], lPrec); });
    // Qt draws the outline of a rectangle one pixel beyond its width and height. With a plot of
    // 800 by 300 the frame therefore runs from 1 to 799 across and from 1 to 300 down.
    poPainter->drawRect(1, 1, m_lPlotWidth - 2, m_lPlotHeight - 1);
    // Separators lie one pixel below the border. The last split line is the bottom of the plot and
    // fails the test, as the frame already closes that side: borders 100, 200 and 300 in a height
    // of 300 give lines at 101 and 201.
    if (m_bShowGrid)
        for (int y : m_vlSplitLines)
            if (y + 1 < m_lPlotHeight)
                poPainter->drawLine(1, y + 1, m_lPlotWidth - 1, y + 1);
}

void QVX_DigitalDisplayScreen::drawChannelData(QPainter* poPainter, bool bScr)
{
    if (!m_pvoData || !m_poRequest)
        return;
    poPainter->save();
    const int lIds = m_poRequest->lGetNumChannelIds();
    const int lLast = m_lLastRow < 0 ? lIds - 1 : std::min(m_lLastRow, lIds - 1);
    for (int r = m_lFirstRow; r <= lLast; ++r) {
        const int32_t lId = m_poRequest->lGetChannelIdAt(r);
        const QVX_DisplayData* poData = nullptr;
        // The first entry with the row's id is the one drawn. A row without an entry or without
        // points stays empty but keeps its place.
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
        // Pen and brush are set anew for each row with data. The font a bus row sets remains until
        // the restore at the end, so the line rows must not rely on it.
        poPainter->setPen(oPen);
        poPainter->setBrush(Qt::NoBrush);
        // Single values mean one point per sample, drawn as steps or as a bus with crossings.
        // Otherwise a point stands for a column that may cover many samples.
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

// Draws one vertical stroke per column. With a band from 110 to 190 a steady high column is a dot
// at 110, and neighbouring dots form the level line, while a column in which the line changes is a
// stroke from 190 to 110. The strokes are collected and sent in one call.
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

void QVX_DigitalDisplayScreen::drawBusText(QPainter* poPainter, const QString& sText, int lRunStart,
                                           int lRunWidth, int lBaseline)
{
    // The width is measured with the font already set on the painter, so callers have to set the
    // bus font first. Text that does not fit its run is left out rather than cut.
    const int lWidth = poPainter->fontMetrics().horizontalAdvance(sText);
    if (bBusTextFits(lWidth, lRunWidth))
        poPainter->drawText(lRunStart + 5, lBaseline, sText);
}

void QVX_DigitalDisplayScreen::drawColumnBus(QPainter* poPainter, const QVX_DisplayData& o, bool bScr)
{
    const int h = bScr ? o.getScrBandY0() : o.getBandY0();
    const int l = bScr ? o.getScrBandY1() : o.getBandY1();
    const int t = lBusTextSize(h, l);
    // drawText places text by its baseline, so half the text size is added to the middle of the
    // band. For 110 to 190 the size is 20 and the baseline 150 + 10 = 160.
    const int lBaseline = (h + l) / 2 + t / 2;
    QFont oFont = poPainter->font();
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
        // A column in which the bus changes ends the current run even if its value equals the one
        // before. It opens a run of its own, whose text is suppressed because the run's first
        // point has level 2.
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
            // Several points can share a pixel, so the width counts pixels and not points:
            // positions 10, 10 and 11 give a width of 2.
            if (x != lPosX(o, k - 1, bScr))
                ++lRunWidth;
        }
    }
    // The last run meets no further change that would write its text, so it is closed here. An
    // empty entry has no run at all.
    if (n > 0 && o.getLevel(dwRunPoint) != 2)
        drawBusText(poPainter, o.getBusValueText(dwRunPoint), lRunStart, lRunWidth, lBaseline);
}

void QVX_DigitalDisplayScreen::drawSampleLine(QPainter* poPainter, const QVX_DisplayData& o, bool bScr,
                                              const QColor& oColor)
{
    const uint32_t n = o.getNrOfPoints();
    const int h = bScr ? o.getScrBandY0() : o.getBandY0();
    const int l = bScr ? o.getScrBandY1() : o.getBandY1();
    QColor oShade = oColor;
    // An alpha of 64 out of 255 keeps the shade about a quarter opaque, so the signal line stays
    // readable over it.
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
        // Points are ordered by time, so nothing after this one can be visible. An open shade is
        // still filled up to the right edge before leaving.
        if (x > m_lPlotWidth) {
            if (m_bDrawHighLevelShade)
                vCloseShade(m_lPlotWidth);
            return;
        }
        // A sample holds its level until the next one. The last point, or the last of a segment,
        // has no such neighbour and repeats the step before it: after 30 and 40 the level is drawn
        // up to 50. A single point gets one pixel.
        int lNext;
        if (k + 1 < n && !o.isSegmentEnd(k))
            lNext = lPosX(o, k + 1, bScr);
        else
            lNext = k > 0 ? x + (x - lPosX(o, k - 1, bScr)) : x + 1;
        // The first point after a segment end is not joined to the one before it, as no data lies
        // between them: no edge is drawn there and a high level starts a new shade.
        const bool bAfterEnd = k > 0 && o.isSegmentEnd(k - 1);
        const bool bHigh = o.getLevel(k) == 1;
        if (k > 0 && y != lPosY(o, k - 1, bScr) && !bAfterEnd)
            poPainter->drawLine(x, lPosY(o, k - 1, bScr), x, y);
        poPainter->drawLine(x, y, lNext, y);
        if (!m_bDrawHighLevelShade)
            continue;
        const bool bWasHigh = k > 0 && o.getLevel(k - 1) == 1 && !bAfterEnd;
        if (bHigh && (!bWasHigh || o.isSegmentStart(k)))
            lShadeStart = x;
        else if (!bHigh && bWasHigh)
            vCloseShade(x - 1);
        // A shade must not run across the gap between segments, so a high level is closed at the
        // end of the segment as well as at the last point.
        if (bHigh && (o.isSegmentEnd(k) || k + 1 == n))
            vCloseShade(std::min(lNext, m_lPlotWidth));
    }
    if (m_bDrawHighLevelShade)
        vCloseShade(m_lPlotWidth);
}

void QVX_DigitalDisplayScreen::drawSampleBus(QPainter* poPainter, const QVX_DisplayData& o, bool bScr)
{
    const int h = bScr ? o.getScrBandY0() : o.getBandY0();
    const int l = bScr ? o.getScrBandY1() : o.getBandY1();
    const int t = lBusTextSize(h, l);
    const int lMid = (h + l) / 2 + t / 2;
    QFont oFont = poPainter->font();
    oFont.setPixelSize(std::max(1, t));
    poPainter->setFont(oFont);
    const uint32_t n = o.getNrOfPoints();
    if (n == 0)
        return;
    int lRunStart = lPosX(o, 0, bScr);
    uint32_t dwRunPoint = 0;
    // Closes the run that began at lRunStart: upper and lower line first, then the text of the
    // run's first point. bLast is set when the run is ended by the plot's edge, a segment end or
    // the end of the data.
    auto vCloseRun = [&](int lEnd, bool bLast) {
        poPainter->drawLine(lRunStart, h, lEnd, h);
        poPainter->drawLine(lRunStart, l, lEnd, l);
        const QString sText = o.getBusValueText(dwRunPoint);
        const int lText = poPainter->fontMetrics().horizontalAdvance(sText);
        // A run that began left of the plot would have its text out of sight, so the text moves to
        // the left edge. The room is then counted from 0: a run from -300 to 200 offers 200
        // pixels, not 500.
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
        // At a segment end the run stops at the segment's last point. Otherwise it reaches the new
        // value's position, where the crossing is drawn.
        vCloseRun(bAfterEnd ? lPosX(o, k - 1, bScr) : x, bAfterEnd);
        if (!bAfterEnd) {
            // The crossing reaches 5 pixels to either side of the change. A run from 100 to 108 is
            // too short for it and gets a plain vertical line, while from 11 pixels on the slanted
            // strokes are drawn.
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
    // The last sample is held for one more step, as in drawSampleLine, and a lone sample for one
    // pixel. Positions 30 and 40 end the run at 50, cut to the plot width.
    const int lNext = n > 1 ? xLast + (xLast - lPosX(o, n - 2, bScr)) : xLast + 1;
    vCloseRun(std::min(lNext, m_lPlotWidth), true);
}

void QVX_DigitalDisplayScreen::setCursorEdgeMarker(DISPLAY_CURSOR eCursor, bool bShow, int lEdge, int lChId)
{
    const int k = eCursor & 1;
    // Edge kind 1 is drawn as an upward triangle and 2 as a downward one. Another kind shows no
    // marker even with bShow set, though the channel id is still taken over. Hiding leaves the
    // stored id alone.
    m_abEdgeMarker[k] = bShow && (lEdge == 1 || lEdge == 2);
    m_alEdgeKind[k] = m_abEdgeMarker[k] ? lEdge : 0;
    if (bShow)
        m_alEdgeChId[k] = lChId;
    update();
}

void QVX_DigitalDisplayScreen::mouseMoveEvent(QMouseEvent* poEvent)
{
    // Dragging a cursor by hand takes it off the edge it marked, so the marker goes: left button
    // for A, right button for B. While a zoom rectangle mode is on, the drag does not do this. The
    // flags are cleared before the base class handles the move.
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
    return m_abEdgeMarker[eCursor & 1] ? m_alEdgeKind[eCursor & 1] : 0;
}

void QVX_DigitalDisplayScreen::drawCursors(QPainter* poPainter)
{
    if (!poPainter)
        return;
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    // A range of zero or less would make the conversion from time to pixel meaningless.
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
        // A cursor counts as bound when it is locked to a channel or carries an edge marker. A
        // free one gets a line over the full plot height with a triangle under the axis, a bound
        // one is confined to its row.
        const bool bBound = stCur.bLocked || m_abEdgeMarker[k];
        if (!bBound) {
            poPainter->setPen(oPen);
            poPainter->drawLine(px, 0, px, m_lPlotTop + m_lPlotHeight - 1);
            const int b = m_lPlotTop + m_lPlotHeight + m_lAxisFontSize + 12;
            const QPoint aoTri[3] = {QPoint(px, b - 5), QPoint(px + 5, b), QPoint(px - 5, b)};
            poPainter->save();
            poPainter->setBrush(oPen.color());
            poPainter->drawPolygon(aoTri, 3);
            if (m_bOutputMode)
                poPainter->drawText(px - 10, poPainter->fontMetrics().height() + 4, k == 0 ? "A" : "B");
            poPainter->restore();
            continue;
        }
        // The row of the channel the cursor is bound to; none when it is
        // not among the shown rows (the cursor is then drawn white, without
        // a row mark).
        const int32_t lChId = stCur.bLocked ? stCur.lChId : m_alEdgeChId[k];
        // The channel's place in display order minus the first shown row: index 5 with first row 3
        // gives row 2. A result outside the split lines means the channel is not on show.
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
            // The separator is drawn one pixel below the border, so the cursor starts one pixel
            // further down: with a border at 100 the separator is at 101 and the cursor begins at
            // 102.
            const int lTop = lRow == 0 ? 0 : m_vlSplitLines[lRow - 1] + 2;
            const int lBottom = m_vlSplitLines[lRow];
            poPainter->drawLine(px, lTop, px, lBottom);
            // The active cursor is told apart by a line three pixels wide.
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
        // Sample text needs a lock and a valid record. A cursor that has an edge marker but no
        // lock ends here with its line and marker.
        if (!stCur.bLocked || !bCursorRecordValid(e))
            continue;
        const QString sText = sCursorSampleText(e);
        const int lTextX = lSampleTextX(px, poPainter->fontMetrics().horizontalAdvance(sText));
        // The text of A sits at the top and that of B at the bottom, so the two do not cover each
        // other when the cursors are close.
        const int lBaseline = k == 0 ? poPainter->fontMetrics().height() + 4 : m_lPlotHeight - 2;
        // boundingRect is relative to the baseline origin, so it is moved to where the text will
        // be drawn.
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

// --- cursors bound to a channel ---

void QVX_DigitalDisplayScreen::snapCursorToChannel(DISPLAY_CURSOR eCursor)
{
    if (!bCursorRecordValid(eCursor))
        return;
    const QVX_DisplayData& o = (*m_pvoData)[static_cast<size_t>(m_astCursor[eCursor & 1].lDataIndex)];
    const uint32_t n = o.getNrOfPoints();
    if (n == 0)
        return;
    const int lPx = m_astCursor[eCursor & 1].lPixelX;
    // Preset to the last point for a cursor to the right of the data. The loop finds the first
    // point at or after the pixel, relying on ascending positions: with points at 10, 20 and 30,
    // pixel 25 first finds 30 and then settles on 20.
    uint32_t j = n - 1;
    for (uint32_t i = 0; i < n; ++i)
        if (o.getPosX(i) >= lPx) {
            j = i;
            break;
        }
    // Half way between two points the earlier one wins.
    if (j > 0 && std::abs(o.getPosX(j) - lPx) >= std::abs(lPx - o.getPosX(j - 1)))
        --j;
    takePoint(eCursor, j);
}

void QVX_DigitalDisplayScreen::takePoint(DISPLAY_CURSOR eCursor, uint32_t j)
{
    // Copies point j into the cursor record. The record's data index must be valid and j below the
    // number of points, which the callers check beforehand.
    const int k = eCursor & 1;
    CursorRecord& stCur = m_astCursor[k];
    const QVX_DisplayData& o = (*m_pvoData)[static_cast<size_t>(stCur.lDataIndex)];
    m_abCursorBus[k] = o.isBus();
    m_asCursorBusText[k] = o.isBus() ? o.getBusValueText(j) : QString();
    // A bus has no level of its own and gets 0, its value being kept as text. For a line, level 2
    // is stored unchanged so that reportCursor can recognise a column without a single level.
    const double dLevel = o.isBus() ? 0.0 : double(o.getLevel(j));
    double dTime = o.getValueX(j);
    // A column's point stands for a span of samples at the middle of the
    // span's time; the cursor names one sample, so it reads that sample's
    // own time, the same as the one a search or a typed time gives it.
    if (!o.hasSingleValues())
        if (const QVX_FileDIChannel* poLine = poTimingLine(stCur.lChId))
            if (o.getSamplePos(j) >= 0 && o.getSamplePos(j) < poLine->qwGetLen(true))
                dTime = QVX_DigChDataSearchThread::dSampleTime(poLine, o.getSamplePos(j));
    stCur.oValuePos = QPointF(dTime, dLevel);
    stCur.oRawPos = QPointF(static_cast<double>(o.getSamplePos(j)), o.getRawValue(j));
    stCur.bSnapPending = false;
    // With coupled cursors A takes B along. A locked B snaps to its own channel from its own
    // pixel, and this call does not recurse further because the condition holds for A alone. A
    // free B keeps the track distance and has no level, hence y = 0.
    if (k == CURSOR_A && m_bCursorTrackMode) {
        if (m_astCursor[1].bLocked) {
            snapCursorToChannel(CURSOR_B);
        } else {
            m_astCursor[1].oValuePos = stCur.oValuePos + m_oTrackDistance;
            m_astCursor[1].oValuePos.setY(0.0);
        }
    }
}

// Finds the line whose samples give the timing for an id. For a bus its first line stands in,
// taken from the device channel if there is one and from the bus's file channel otherwise. The
// result can be null, which callers have to check.
QVX_FileDIChannel* QVX_DigitalDisplayScreen::poTimingLine(int lChId) const
{
    if (!m_poRequest)
        return nullptr;
    for (uint32_t i = 0; i < m_poRequest->dwGetNumDIChannels(); ++i)
        if (QVX_FileDIChannel* po = m_poRequest->poGetFileDIChannel(static_cast<int>(i)))
            if (po->lGetChID() == lChId)
                return po;
    for (uint32_t i = 0; i < m_poRequest->dwGetNumDigitalBuses(); ++i) {
        QVX_DigitalBus* poBus = m_poRequest->poGetDigitalBus(static_cast<int>(i));
        if (!poBus || poBus->lGetChID() != lChId || poBus->dwGetNumLines() == 0)
            continue;
        if (QVX_DevDIChannel* poCard = poBus->poGetDevDIChannel(0))
            return poCard->poGetFileDIChannel();
        return poBus->poGetFileDIChannel(0);
    }
    return nullptr;
}

// Puts a cursor on the very sample at time dX and returns true, or returns false without touching
// the record. That happens with single values too, where a point already is a sample and the
// callers choose among the points.
bool QVX_DigitalDisplayScreen::bTakeSampleAt(DISPLAY_CURSOR eCursor, double dX)
{
    CursorRecord& stCur = m_astCursor[eCursor & 1];
    if (!bCursorRecordValid(eCursor))
        return false;
    const QVX_DisplayData& o = (*m_pvoData)[static_cast<size_t>(stCur.lDataIndex)];
    const uint32_t n = o.getNrOfPoints();
    const QVX_FileDIChannel* poLine = poTimingLine(stCur.lChId);
    if (n == 0 || o.hasSingleValues() || !poLine)
        return false;
    const int64_t llSample = QVX_DigChDataSearchThread::llSampleAt(poLine, dX);
    if (llSample < 0)
        return false;
    // The column that holds the sample; the nearest one when it lies in no
    // drawn column (outside the view, in a gap between segments).
    uint32_t j = 0;
    // Finds the last column that starts at or before the sample: with columns starting at 0, 100
    // and 200, sample 150 belongs to the second.
    while (j + 1 < n && o.getFirstSample(j + 1) <= llSample)
        ++j;
    // For a sample behind the end of its column the next column is taken if it is strictly nearer.
    // With a column ending at 119 and the next starting at 200, sample 170 is 51 away from one and
    // 30 from the other, so the next one wins.
    if (j + 1 < n && o.getLastSample(j) < llSample &&
        o.getFirstSample(j + 1) - llSample < llSample - o.getLastSample(j))
        ++j;
    stCur.lPixelX = o.getPosX(j);
    takePoint(eCursor, j);
    // takePoint has just written the position of the column's own point, so the exact time and
    // sample number must be set after it. Level and bus text remain those of the column.
    stCur.oValuePos.setX(QVX_DigChDataSearchThread::dSampleTime(poLine, llSample));
    stCur.oRawPos.setX(static_cast<double>(llSample));
    return true;
}

void QVX_DigitalDisplayScreen::reportCursor(DISPLAY_CURSOR eCursor)
{
    const int k = eCursor & 1;
    const CursorRecord& stCur = m_astCursor[k];
    const double dTime = stCur.oValuePos.x();
    // A free cursor has no sample, which is reported as number -1 without a level. The kept bus
    // text is cleared so that lsCursorTable does not show an old one.
    if (!stCur.bLocked || !bCursorRecordValid(eCursor)) {
        m_abCursorBus[k] = false;
        m_asCursorBusText[k].clear();
        Q_EMIT sigSetCursor(eCursor, dTime, qint64(-1), nullptr, false, QString());
        return;
    }
    const qint64 llSample = static_cast<qint64>(stCur.oRawPos.x());
    if (m_abCursorBus[k]) {
        Q_EMIT sigSetCursor(eCursor, dTime, llSample, nullptr, true, m_asCursorBusText[k]);
        return;
    }
    // A column in which the line changes has no single level to report.
    const int lLevel = static_cast<int>(stCur.oValuePos.y());
    // The signal takes a pointer to the level, where null means there is none to report. A member
    // is used, not a local variable, so the address stays valid after this method returns.
    m_abCursorHigh[k] = lLevel == 1;
    Q_EMIT sigSetCursor(eCursor, dTime, llSample, lLevel == 2 ? nullptr : &m_abCursorHigh[k], false, QString());
}

void QVX_DigitalDisplayScreen::updateCursorPositions()
{
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    for (int k = 0; k < 2; ++k) {
        CursorRecord& stCur = m_astCursor[k];
        const auto e = static_cast<DISPLAY_CURSOR>(k);
        const double dX = stCur.oValuePos.x();
        if (!stCur.bLocked) {
            // The pixel follows from the time, so a free cursor stays at its time when the view
            // moves. The bound of 1e9 matters far outside the view, where the converted number
            // would no longer fit an int.
            if (dXRange != 0.0)
                stCur.lPixelX =
                    static_cast<int>(qBound(-1e9, width() * (dX - m_oArea.dXMin) / dXRange + 1, 1e9));
            continue;
        }
        // Looked up again by channel id, because a rebuilt display data vector may hold the
        // channel at another index.
        stCur.lDataIndex = lDataIndexOf(stCur.lChId);
        // A locked cursor outside the view keeps its value and any pending snap, and is not
        // reported until the view reaches it again.
        if (dX < m_oArea.dXMin || dX > m_oArea.dXMax || dXRange == 0.0)
            continue;
        // A cursor on a sample keeps that sample when the columns change.
        if (stCur.bSnapPending && bTakeSampleAt(e, dX)) {
            stCur.bSnapPending = false;
        } else if (stCur.bSnapPending) {
            // The fallback when no exact sample can be taken. With a plot 800 wide at left 0 and a
            // view from 0 to 200, time 50 lies at pixel 200, or 199 in column mode.
            int lPx = static_cast<int>(m_lPlotLeft + m_lPlotWidth * (dX - m_oArea.dXMin) / dXRange);
            // Column-mode points sit one pixel left of the time they cover.
            if (bCursorRecordValid(e) && !(*m_pvoData)[size_t(stCur.lDataIndex)].hasSingleValues())
                --lPx;
            stCur.lPixelX = lPx;
            snapCursorToChannel(e);
        }
        QVX_BaseDisplayScreen::sigSetCursor(e, &stCur.oValuePos, &stCur.oRawPos);
        reportCursor(e);
    }
    update();
}

void QVX_DigitalDisplayScreen::setCursorValueX(DISPLAY_CURSOR eCursor, double dX)
{
    const int k = eCursor & 1;
    CursorRecord& stCur = m_astCursor[k];
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    // The inner division gives the time per pixel: a range of 200 over 800 pixels is 0.25, so a
    // time 50 after the left edge lies at pixel 200. The bounds keep the conversion within an int.
    if (dXRange != 0.0 && m_lPlotWidth > 0)
        stCur.lPixelX = static_cast<int>(qBound(-1e9, (dX - m_oArea.dXMin) / (dXRange / m_lPlotWidth), 1e9));
    // The y value of 0 is final for a free cursor. For a locked one takePoint replaces it with the
    // level of the point found.
    stCur.oValuePos = QPointF(dX, 0.0);
    if (stCur.bLocked) {
        stCur.lDataIndex = lDataIndexOf(stCur.lChId);
        // A time names a point: the one nearest in time (the earlier on a
        // tie). Several points can share a pixel, so the pixel alone would
        // pick the first of them.
        if (bTakeSampleAt(eCursor, dX)) {
            // Placed on the sample itself.
        } else if (bCursorRecordValid(eCursor) && (*m_pvoData)[size_t(stCur.lDataIndex)].getNrOfPoints() > 0) {
            const QVX_DisplayData& o = (*m_pvoData)[static_cast<size_t>(stCur.lDataIndex)];
            const uint32_t n = o.getNrOfPoints();
            uint32_t j = 0;
            while (j + 1 < n && o.getValueX(j + 1) <= dX)
                ++j;
            // Moves on only if the next point is strictly nearer in time. With points at 10 and
            // 20, a time of 15 stays on 10 and a time of 16 goes to 20.
            if (j + 1 < n && o.getValueX(j) < dX && o.getValueX(j + 1) - dX < dX - o.getValueX(j))
                ++j;
            stCur.lPixelX = o.getPosX(j);
            takePoint(eCursor, j);
        }
        QVX_BaseDisplayScreen::sigSetCursor(eCursor, &stCur.oValuePos, &stCur.oRawPos);
    } else {
        QVX_BaseDisplayScreen::sigSetCursor(eCursor, &stCur.oValuePos, nullptr);
    }
    reportCursor(eCursor);
    update();
}

// --- context menu and colours ---

bool QVX_DigitalDisplayScreen::bReducedMenuActive() const
{
    // True in FIFO mode while online data is switched off. Without settings the full menu is
    // offered.
    return m_poSettings && m_poSettings->m_bFifoMode && !m_poSettings->m_bFifoOnlineDataEnabled;
}

void QVX_DigitalDisplayScreen::showContextMenu(const QPoint& oGlobalPos)
{
    // Both updates come before the choice of menu, since the reduced menu shares actions with the
    // full one.
    updateArrangeActions();
    updateContextMenu();
    if (bReducedMenuActive()) {
        m_poReducedMenu->exec(oGlobalPos);
        return;
    }
    QVX_BaseDisplayScreen::showContextMenu(oGlobalPos);
}

void QVX_DigitalDisplayScreen::slCtxMenuSetupDisplayColors()
{
    // Prefers the window two levels up, then the direct parent, then this widget, so the dialog
    // never gets a null parent.
    QWidget* poParent = parentWidget() && parentWidget()->parentWidget() ? parentWidget()->parentWidget()
                        : parentWidget()                                  ? parentWidget()
                                                                          : this;
    // Only the roles this screen paints: no zero line, no Y texts, no
    // comment text colour.
    vRunDisplayColorsDialog(poParent, kColorTrigLine | kColorTimestamp);
}

// --- report picture ---

void QVX_DigitalDisplayScreen::scaleToScreen(int lWidth, int lHeight)
{
    // The base class goes first, as the y positions written below have to replace its own. The
    // loop further down leaves the x positions alone.
    QVX_BaseDisplayScreen::scaleToScreen(lWidth, lHeight);
    if (!m_pvoData)
        return;
    // The rows keep their share of the height: every level y is scaled by
    // the new height over the bottom of the lowest row.
    const int lBottom = m_lRowsBottom;
    if (lBottom <= 0)
        return;
    // The product is formed in 64 bits because y times a large print height can exceed an int.
    // With the lowest row ending at 300 and a target height of 600, y = 110 becomes 220.
    auto lScaled = [&](int y) { return static_cast<int>(static_cast<qint64>(y) * lHeight / lBottom); };
    for (QVX_DisplayData& o : *m_pvoData) {
        // Scaling starts from the bands layoutRows set and not from the previous picture's, so
        // repeated calls with different sizes do not add up rounding errors.
        const int h = lScaled(o.getBandY0());
        const int l = lScaled(o.getBandY1());
        o.setScrBandY(h, l);
        const uint32_t n = o.getNrOfPoints();
        for (uint32_t i = 0; i < n; ++i) {
            const int8_t c = o.getLevel(i);
            o.setScrPosY(i, c == 1 ? h : l);
            o.setScrPosYMin(i, c == 0 ? l : h);
            o.setScrPosYMax(i, c == 1 ? h : l);
        }
    }
}

QStringList QVX_DigitalDisplayScreen::lsCursorTable() const
{
    QStringList ls;
    for (int k = 0; k < 2; ++k) {
        const CursorRecord& stCur = m_astCursor[k];
        const double dX = stCur.oValuePos.x();
        QString sTime = QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, dX).sGetDisplayText();
        QVX_Channel* poCh = stCur.bLocked && m_poRequest ? m_poRequest->poFindChannel(stCur.lChId) : nullptr;
        const ChannelUnitScaling* poScaling = poCh ? poCh->poGetUnitScaling() : nullptr;
        // A custom time unit applies when the cursor is locked to a channel whose scaling has a
        // valid one. Otherwise the time is shown in microseconds.
        if (poScaling && poScaling->bTimeUnitValid)
            sTime = QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, poScaling->sTimeUnit, 3, poScaling->dToCustomUnitX(dX))
                        .sGetDisplayText();
        QString sLine = QString(QLatin1Char(k == 0 ? 'A' : 'B')) + QLatin1Char(' ') + sTime;
        if (stCur.bLocked && bCursorRecordValid(static_cast<DISPLAY_CURSOR>(k))) {
            // A bus cursor shows its text in brackets and a line cursor its level. Level 2 adds
            // nothing, as the column holds both levels.
            if (m_abCursorBus[k])
                sLine += QStringLiteral(" [") + m_asCursorBusText[k] + QLatin1Char(']');
            else if (static_cast<int>(stCur.oValuePos.y()) != 2)
                sLine += static_cast<int>(stCur.oValuePos.y()) == 1 ? QStringLiteral(" 1") : QStringLiteral(" 0");
        }
        ls << sLine;
    }
    // The difference is given in microseconds even if A and B use custom units, because the two
    // channels may be scaled differently.
    ls << QStringLiteral("Cursor B-A ") +
              QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, m_astCursor[1].oValuePos.x() - m_astCursor[0].oValuePos.x())
                  .sGetDisplayText();
    return ls;
}

QPixmap QVX_DigitalDisplayScreen::renderOutput(int lWidth, int lHeight, uint dwFlags)
{
    // This picture builds on the screen's own state: a pending refresh first.
    flushPendingRefresh();
    // Checked before any state is changed, so a null pixmap can be returned with nothing to put
    // back.
    if (lWidth <= 0 || lHeight <= 0)
        return QPixmap();
    // The flag bits used here are 0x01 comments, 0x02 cursors, 0x04 cursor table, 0x08 grid, 0x10
    // name column and 0x20 print colours. 0x18, for example, asks for a grid and names in screen
    // colours.
    const bool bNames = (dwFlags & 0x10) != 0;
    const bool bPrint = (dwFlags & 0x20) != 0;
    // The rows shown, in display order, with their names for the column.
    QVector<int32_t> vlRowIds;
    if (m_poRequest) {
        const int lIds = m_poRequest->lGetNumChannelIds();
        const int lLast = m_lLastRow < 0 ? lIds - 1 : std::min(m_lLastRow, lIds - 1);
        for (int r = m_lFirstRow; r <= lLast; ++r)
            vlRowIds.append(m_poRequest->lGetChannelIdAt(r));
    }
    QFont oFont = font();
    oFont.setPointSize(std::max(1, m_lAxisFontSize));
    const QFontMetrics oMetrics(oFont);
    int lColumn = 0;
    if (bNames) {
        for (int32_t lId : vlRowIds)
            if (QVX_Channel* po = m_poRequest->poFindChannel(lId))
                lColumn = std::max(lColumn, oMetrics.horizontalAdvance(po->sGetName()));
        // Room for the left inset of 4 pixels and a gap before the plot. A widest name of 60
        // pixels makes a column of 71, which is taken from the plot's width.
        lColumn += 11;
    }
    const int lOldWidth = m_lPlotWidth;
    const int lOldHeight = m_lPlotHeight;
    const QVector<int> vlOldSplit = m_vlSplitLines;
    const bool bOldGrid = m_bShowGrid;
    // From here to the restoring lines the screen's own fields describe the picture. The flag also
    // makes drawSegmentBorders read the scaled positions in place of those of the widget.
    m_bGeometryFrozen = true;
    m_bOutputMode = bPrint;
    m_lPlotWidth = std::max(1, lWidth - lColumn);
    m_lPlotHeight = std::max(1, lHeight - (m_lAxisFontSize + 12));
    // The split lines are scaled directly because layoutRows would overwrite the points' screen
    // positions. With the plot shrinking from 300 to 279, a border at 150 moves to 139.
    for (int& y : m_vlSplitLines)
        y = lOldHeight > 0 ? static_cast<int>(static_cast<qint64>(y) * m_lPlotHeight / lOldHeight) : y;
    m_bShowGrid = (dwFlags & 0x08) != 0;
    const QColor oFill = bPrint ? QColor(Qt::white) : m_oColBackground;
    // As high as the whole picture and not just the plot, since the axis labels are drawn below
    // the plot area.
    QPixmap oPlot(m_lPlotWidth, lHeight);
    oPlot.fill(oFill);
    {
        QPainter oPainter(&oPlot);
        oPainter.setFont(oFont);
        if (bHasPlot() && bIsAreaDrawable()) {
            // drawAxes replaces the label list with one for the picture's width. The screen's
            // labels are kept aside and put back once the picture's are drawn.
            const QVector<QVX_UnitValue> voLabels = m_voXLabels;
            drawAxes(&oPainter);
            drawXAxisLabels(&oPainter);
            m_voXLabels = voLabels;
            if (m_bShowTrigLine)
                drawTrigLine(&oPainter);
            // Fills the scaled positions that drawChannelData reads with bScr set, so it has to
            // come directly before it and use the picture's plot size.
            scaleToScreen(m_lPlotWidth, m_lPlotHeight);
            drawChannelData(&oPainter, true);
            if (m_bShowTimestamps)
                drawTimestamps(&oPainter);
            if (m_bShowSegmentBorders)
                drawSegmentBorders(&oPainter);
        }
        if ((dwFlags & 0x01) && m_bShowComments) {
            scaleCommentsToScreen(m_lPlotWidth, m_lPlotHeight);
            drawComments(&oPainter, true);
        }
        if ((dwFlags & 0x02) && m_bCursorMode)
            drawCursors(&oPainter);
        if (dwFlags & 0x04) {
            const QStringList ls = lsCursorTable();
            // Line height of the table. With axis font size 9 it is 21, so the three lines need a
            // box from y = 5 to 21 * 3 + 4 = 67.
            const int L = m_lAxisFontSize + 12;
            int W = 0;
            for (const QString& s : ls)
                W = std::max(W, oMetrics.horizontalAdvance(s));
            oPainter.setPen(bPrint ? QColor(Qt::black) : m_oColXAxisText);
            oPainter.setBrush(QBrush(oFill, Qt::SolidPattern));
            oPainter.drawRect(QRect(QPoint(m_lPlotWidth - W - 15, 5), QPoint(m_lPlotWidth - 1, L * ls.size() + 4)));
            for (int i = 0; i < ls.size(); ++i) {
                const QColor oInk = i < 2 ? m_astCursor[i].oColor : QColor(Qt::white);
                oPainter.setPen(bPrint ? QColor(Qt::black) : oInk);
                oPainter.drawText(m_lPlotWidth - W - 10, L * (i + 1), ls[i]);
            }
        }
    }
    // The block above has ended the painter on oPlot, so the pixmap can now be shared or drawn.
    // Without a name column it is already the finished picture.
    QPixmap oPicture = oPlot;
    if (bNames) {
        oPicture = QPixmap(lWidth, lHeight);
        oPicture.fill(oFill);
        QPainter oPainter(&oPicture);
        oPainter.setFont(oFont);
        oPainter.drawPixmap(lColumn, 0, oPlot);
        // Each name in the middle of its row, in the channel's colour.
        for (int r = 0; r < vlRowIds.size() && r < m_vlSplitLines.size(); ++r) {
            QVX_Channel* po = m_poRequest->poFindChannel(vlRowIds[r]);
            if (!po)
                continue;
            const int lTop = r == 0 ? 0 : m_vlSplitLines[r - 1];
            // Half the font's ascent below the row's middle centres the name: a row from 100 to
            // 200 with an ascent of 10 puts the baseline at 155.
            const int lMid = (lTop + m_vlSplitLines[r]) / 2 + oMetrics.ascent() / 2;
            oPainter.setPen(bPrint ? QColor(Qt::black) : po->oGetColor());
            oPainter.drawText(4, lMid, po->sGetName());
        }
    }
    // The fields changed for the picture must be put back before returning. An exit added anywhere
    // above would leave the screen painting with the picture's size and colours.
    m_bShowGrid = bOldGrid;
    m_vlSplitLines = vlOldSplit;
    m_lPlotWidth = lOldWidth;
    m_lPlotHeight = lOldHeight;
    m_bOutputMode = false;
    m_bGeometryFrozen = false;
    return oPicture;
}

// --- overlays ---

void QVX_DigitalDisplayScreen::drawSegmentBorders(QPainter* poPainter)
{
    if (!m_pvoData || !m_poRequest || !bHasPlot())
        return;
    // While renderOutput holds the geometry, the points' scaled positions apply, otherwise those
    // of the widget.
    const bool bScr = m_bGeometryFrozen;
    poPainter->save();
    poPainter->setPen(QPen(m_bOutputMode ? QColor(Qt::black) : m_oColTimestamp, 1, Qt::SolidLine));
    const int lIds = m_poRequest->lGetNumChannelIds();
    const int lLast = m_lLastRow < 0 ? lIds - 1 : std::min(m_lLastRow, lIds - 1);
    for (int r = m_lFirstRow; r <= lLast; ++r) {
        const int32_t lId = m_poRequest->lGetChannelIdAt(r);
        for (const QVX_DisplayData& o : *m_pvoData) {
            if (static_cast<int32_t>(o.getChannelId()) != lId)
                continue;
            const uint32_t n = o.getNrOfPoints();
            for (uint32_t i = 0; i < n; ++i) {
                const int x = lPosX(o, i, bScr);
                if (o.isSegmentStart(i))
                    poPainter->drawLine(x, 0, x, m_lPlotHeight - 1);
                // A segment ends one point step after its last point.
                if (o.isSegmentEnd(i)) {
                    const int xEnd = i > 0 ? x + (x - lPosX(o, i - 1, bScr)) : x + 1;
                    poPainter->drawLine(xEnd, 0, xEnd, m_lPlotHeight - 1);
                }
            }
            // One entry per row is enough, as in drawChannelData. The borders themselves span the
            // plot height, so rows with the same segments draw over each other.
            break;
        }
    }
    poPainter->restore();
}

void QVX_DigitalDisplayScreen::drawZoomBookmarks(QPainter* poPainter)
{
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    // Written as a negated comparison so that a range that is not a number is turned away along
    // with zero and negative ones.
    if (!bHasPlot() || !(dXRange > 0))
        return;
    auto bInX = [&](double d) { return d >= m_oArea.dXMin && d <= m_oArea.dXMax; };
    auto lCol = [&](double x) {
        return m_lPlotLeft + static_cast<int>(qBound(-1e9, m_lPlotWidth * (x - m_oArea.dXMin) / dXRange, 1e9));
    };
    poPainter->save();
    poPainter->setPen(QColor(Qt::white));
    poPainter->setBrush(Qt::NoBrush);
    // The rows have no value range: a bookmark spans the plot height.
    for (const ZoomBookmark& o : m_voBookmarks) {
        // At least one end has to lie in the view. With a view from 10 to 20, a bookmark from 5 to
        // 12 is drawn, while one from 5 to 30 has neither side edge on show and is skipped.
        if (!bInX(o.oArea.dXMin) && !bInX(o.oArea.dXMax))
            continue;
        // QRect built from two corners includes both of them, hence the 1 taken off the right and
        // bottom ends.
        const QRect r(QPoint(lCol(o.oArea.dXMin), m_lPlotTop), QPoint(lCol(o.oArea.dXMax) - 1, m_lPlotTop + m_lPlotHeight - 1));
        poPainter->drawRect(r);
        poPainter->drawText(r.left() + 2, m_lPlotTop + 12, o.sName);
    }
    poPainter->restore();
}

void QVX_DigitalDisplayScreen::mousePressEvent(QMouseEvent* poEvent)
{
    // The base class comes first because it sets up the rubber band and its origin, which are
    // adjusted below. The band starts one pixel wide and at y = -1, just above the widget.
    QVX_BaseDisplayScreen::mousePressEvent(poEvent);
    // A zoom rectangle always covers the full height: only time is zoomed.
    if (poEvent->button() == Qt::LeftButton && bIsRubberBandShown())
        m_poRubberBand->setGeometry(QRect(QPoint(m_oRubberOrigin.x(), -1), QSize(1, height() + 1)));
}
