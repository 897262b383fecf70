// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/histogram/qvx_histogramdisplayscreen.h"

#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "widgets/toolbars/qvx_action.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/histogram/qvx_histogramdisplaythread.h"

namespace {
// Coordinates handed to the painter stay a little outside the plot: a
// count far above the visible range (or a bin far beside it) is cut at the
// plot's edge instead of overflowing the painter's integer geometry.
int lClip(int64_t v, int lLow, int lHigh)
{
    // The comparison runs in 64 bits and the cast comes last, so a huge position cannot wrap
    // around. For a plot from 50 to 850, 1000000 becomes 852 and -3 becomes 48. The margin of two
    // pixels puts the cut edge outside the clip rectangle, so it does not show up as a line along
    // the border.
    return static_cast<int>(std::max<int64_t>(lLow - 2, std::min<int64_t>(lHigh + 2, v)));
}
}  // namespace

QVX_HistogramDisplayScreen::QVX_HistogramDisplayScreen(int lGridHeight, int lGridWidth,
                                                       QVX_DataRequestSettings* poRequest, QWidget* poParent,
                                                       Qt::WindowFlags oFlags)
    : QVX_BaseDisplayScreen(lGridHeight, lGridWidth, poRequest, poParent, oFlags)
{
    // Identity in X and Y, both conversions on, no unit names.
    m_poDefaultScaling = poNewIdentityScaling(QString(), QString());
    vShowUnitSquare();
    // A histogram has no trigger line.
    m_bShowTrigLine = false;

    m_poActTabMode = new QVX_Action(QIcon(QStringLiteral(":/resources/images/histmodetab.png")), this);
    m_poActTabMode->setObjectName(QStringLiteral("poActTabMode"));
    m_poActTabMode->setCheckable(true);
    m_poActTabMode->setChecked(false);
    m_poActTabMode->setData(static_cast<int>(SCREEN_CMD_TAB_MODE));
    connect(m_poActTabMode, &QAction::triggered, this,
            qOverload<bool>(&QVX_BaseDisplayScreen::slCtxMenuRelayToControl));
    if (QMenu* poMenu = poGetContextMenu()) {
        poMenu->addSeparator();
        poMenu->addAction(m_poActTabMode);
    }
    // The action was created with an icon alone; this call gives it its text.
    updateContextMenu();
}

QVX_HistogramDisplayScreen::~QVX_HistogramDisplayScreen()
{
    // The screen owns the identity scaling. ensureDefaultUnitScaling puts the same pointer into
    // the scaling lists, so those entries must not be read after this.
    delete m_poDefaultScaling;
}

QAction* QVX_HistogramDisplayScreen::poGetTabModeAction() const { return m_poActTabMode; }

const ChannelUnitScaling* QVX_HistogramDisplayScreen::poScaling() const
{
    const ChannelUnitScaling* po = QVX_HistogramDisplayThread::poReferenceScaling(m_poRequest);
    // The fallback lets callers use the result without a null test.
    return po ? po : m_poDefaultScaling;
}

void QVX_HistogramDisplayScreen::setTabMode(bool bOn)
{
    // The mode has to be stored before renderData, because drawChannelData chooses between curves
    // and bars by it.
    m_bTabMode = bOn;
    // setChecked does not emit triggered, so a state that comes from the controller is not sent
    // back to it as a menu command.
    m_poActTabMode->setChecked(bOn);
    setForceRedraw();
    renderData();
    update();
}

void QVX_HistogramDisplayScreen::updateContextMenu()
{
    // Called by the base constructor too, before the entry exists.
    if (m_poActTabMode)
        m_poActTabMode->setText(tr("Tab mode"));
    QVX_BaseDisplayScreen::updateContextMenu();
}

void QVX_HistogramDisplayScreen::setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible)
{
    if (eCmd == SCREEN_CMD_TAB_MODE) {
        // The tab mode entry belongs to this class, so its visibility is handled here and the base
        // class is not asked.
        m_poActTabMode->setVisible(bVisible);
        return;
    }
    QVX_BaseDisplayScreen::setMenuActionVisible(eCmd, bVisible);
}

int QVX_HistogramDisplayScreen::yScaleIndexAt(int lX) const
{
    // The scale area is the band left of the plot; the scale next to the
    // plot has index 0.
    if (m_lNumExtraYScales == 0)
        return 0;
    // With a plot left of 121 and 2 extra scales there are 3 bands of 40 pixels: x 10 gives index
    // 2, x 100 gives index 0. Positions beyond the bands are limited to the nearest valid index.
    const int n = m_lNumExtraYScales + 1;
    const int w = (m_lPlotLeft - 1) / n;
    // A scale area narrower than the number of scales would lead to a division by 0 below.
    if (w <= 0)
        return 0;
    return qBound(0, n - lX / w - 1, n - 1);
}

void QVX_HistogramDisplayScreen::ensureDefaultUnitScaling()
{
    // The X list stands for both: the two lists are filled together so that index 0 exists in
    // each.
    if (m_vpoXScalings.isEmpty()) {
        m_vpoXScalings.append(m_poDefaultScaling);
        m_vpoYScalings.append(m_poDefaultScaling);
    }
}

void QVX_HistogramDisplayScreen::getDrawChannels(QVector<QVX_Channel*>& vpoChannels)
{
    vCollectFileDrawChannels(false, vpoChannels);
}

int QVX_HistogramDisplayScreen::lZeroRow() const
{
    // With 0 outside the visible range, as for an area from 10 to 50, the bars stand on the bottom
    // edge of the plot.
    if (m_lPlotHeight <= 0 || !(m_oArea.dYMin <= 0.0 && 0.0 <= m_oArea.dYMax))
        return m_lPlotHeight;
    const int l = m_oArea.getGridLineY(m_lPlotHeight, true, 0.0);
    // A negative row is no usable position and also falls back to the bottom edge.
    return l < 0 ? m_lPlotHeight : std::min(l, m_lPlotHeight);
}

void QVX_HistogramDisplayScreen::drawChannelData(QPainter* poPainter, bool bScreenGroup)
{
    if (!m_bTabMode) {
        QVX_BaseDisplayScreen::drawChannelData(poPainter, bScreenGroup);
        return;
    }
    QVector<QVX_Channel*> vpoChannels;
    getDrawChannels(vpoChannels);
    // Draws nothing while there are fewer data records than channels, rather than a part of the
    // channels.
    if (vpoChannels.isEmpty() || !m_pvoData || m_pvoData->size() < static_cast<size_t>(vpoChannels.size()))
        return;
    const QVX_Channel* poSelected = m_poRequest ? m_poRequest->poGetReferenceChannel() : nullptr;
    // An id of -1 means that no channel is selected, and then none is dimmed below.
    const int lSelected = poSelected ? poSelected->lGetChID() : -1;
    const int lZero = lZeroRow();
    poPainter->save();
    // The extra row keeps the zero line visible when it lies at m_lPlotHeight, just below the last
    // plot row.
    poPainter->setClipRect(QRect(m_lPlotLeft, 0, m_lPlotWidth, m_lPlotHeight + 1));
    for (QVX_Channel* poCh : vpoChannels) {
        const QVX_DisplayData* poData = poRecordOf(poCh->lGetChID());
        if (!poData || poData->getNrOfPoints() == 0)
            continue;
        QColor oColor = m_bOutputMode ? QColor(Qt::black) : poCh->oGetColor();
        // A factor of 400 leaves a quarter of the brightness, which sets the selected channel
        // apart from the others.
        if (m_bDimBackgroundChannels && lSelected >= 0 && lSelected != poCh->lGetChID())
            oColor = oColor.darker(400);
        // Records with single values have one y per point and can show whole bars. In the other
        // records a point has a separate maximum, and a needle is drawn up to it.
        if (poData->hasSingleValues())
            drawBars(*poData, poPainter, bScreenGroup, oColor, lZero);
        else
            drawNeedles(*poData, poPainter, bScreenGroup, oColor, lZero);
    }
    poPainter->restore();
}

void QVX_HistogramDisplayScreen::drawBars(const QVX_DisplayData& o, QPainter* poPainter, bool bScr,
                                          const QColor& oColor, int z)
{
    const uint32_t n = o.getNrOfPoints();
    // A bar gets its width from the distance to the neighbouring point, so a lone point has none.
    if (n < 2)
        return;
    const int lLeft = m_lPlotLeft;
    const int lRight = m_lPlotLeft + m_lPlotWidth;
    const int lBottom = m_lPlotHeight;
    auto X = [&](int64_t v) { return lClip(v, lLeft, lRight); };
    auto Y = [&](int64_t v) { return lClip(v, 0, lBottom); };
    // Every fill reaches down to the zero row, so the filled pixels of a
    // column are the rows from its highest top to the zero row: one top per
    // column, however many bins share it. Outlines in the fill colour lie
    // inside the fills; they are drawn only with a wider pen.
    const int lFirst = lLeft - 2;
    // One slot for each column that lClip can return, margins included: a plot from 50 to 850
    // needs 48 to 852, which is 805 slots. The largest int marks a column that no bar has touched.
    std::vector<int> vlTop(static_cast<size_t>(lRight + 2 - lFirst + 1), std::numeric_limits<int>::max());
    auto vFill = [&](int xa, int xb, int yt) {
        for (int c = std::max(xa, lFirst); c <= xb && c <= lRight + 2; ++c) {
            int& r = vlTop[static_cast<size_t>(c - lFirst)];
            // Rows count downwards, so the smallest row is the highest top.
            r = std::min(r, yt);
        }
    };
    const bool bOwnOutlines = m_lDataLineWidth > 1;
    QVector<QLine> voBlack;
    QVector<QLine> voOwn;
    int64_t px = lPosX(o, 0, bScr);
    int64_t py = lPosY(o, 0, bScr);
    for (uint32_t i = 1; i < n; ++i) {
        const int64_t x = lPosX(o, i, bScr);
        const int64_t y = lPosY(o, i, bScr);
        // A bar is centred on its point and reaches halfway to each neighbour. With px 100 and x
        // 110 the middle is 105: this step fills 100 to 105 with the previous bar's right half and
        // 105 to 110 with the current bar's left half. The first and the last bar therefore get
        // one half only.
        const int64_t m = px + (x - px) / 2;
        // A top below the zero row has nothing to fill down to, so that half is left out.
        const bool bCur = y <= z;
        const bool bPrev = py <= z;
        // Both neighbours wholly left or right of the plot: nothing to see.
        const bool bOutside = (x < lLeft && px < lLeft) || (x >= lRight && px >= lRight);
        if ((bCur || bPrev) && !bOutside) {
            // Black outlines need a half bar of at least 2 pixels; on narrower bars they would
            // cover the fill. With px 100, x 103 gives a middle of 101 and still qualifies, x 102
            // does not.
            const bool bBlack = x - m >= 2;
            if (bCur)
                vFill(X(m), X(x), Y(y));
            if (bPrev)
                vFill(X(px), X(m), Y(py));
            if (bBlack || bOwnOutlines) {
                QVector<QLine>& voOutline = bBlack ? voBlack : voOwn;
                if (bCur)
                    voOutline.append(QLine(X(x), Y(y), X(m), Y(y)));
                if (bPrev)
                    voOutline.append(QLine(X(px), Y(py), X(m), Y(py)));
                // Neighbouring bars share one vertical edge, which starts at the higher of the two
                // tops. If just one half is drawn, its own top counts.
                const int64_t lTop = bCur && bPrev ? std::min(y, py) : (bCur ? y : py);
                voOutline.append(QLine(X(m), Y(lTop), X(m), z));
            }
        }
        // Has to run for skipped pairs too, otherwise the next bar would be measured from a point
        // that is not its neighbour.
        px = x;
        py = y;
    }
    // Neighbouring columns of the same top become one rectangle.
    QVector<QRect> voFills;
    const int lColumns = static_cast<int>(vlTop.size());
    for (int c = 0; c < lColumns;) {
        const int t = vlTop[static_cast<size_t>(c)];
        // Starting one past c guarantees progress even when no column matches. Tops of 30, 30, 30
        // and 45 give one rectangle three columns wide and another of one column.
        int e = c + 1;
        while (e < lColumns && vlTop[static_cast<size_t>(e)] == t)
            ++e;
        if (t != std::numeric_limits<int>::max())
            voFills.append(QRect(QPoint(lFirst + c, t), QPoint(lFirst + e - 1, z)));
        c = e;
    }
    poPainter->save();
    // A pen would draw a border around each rectangle and make it larger than the computed
    // columns.
    poPainter->setPen(Qt::NoPen);
    poPainter->setBrush(oColor);
    poPainter->drawRects(voFills);
    poPainter->setBrush(Qt::NoBrush);
    QPen oPen(oColor);
    oPen.setWidthF(dOutputPenWidth(m_lDataLineWidth));
    poPainter->setPen(oPen);
    poPainter->drawLines(voOwn);
    oPen.setColor(Qt::black);
    poPainter->setPen(oPen);
    // Black lines come last so that outlines in the channel colour cannot cover them.
    poPainter->drawLines(voBlack);
    poPainter->restore();
}

void QVX_HistogramDisplayScreen::drawNeedles(const QVX_DisplayData& o, QPainter* poPainter, bool bScr,
                                             const QColor& oColor, int z)
{
    const uint32_t n = o.getNrOfPoints();
    QVector<QLine> voLines;
    voLines.reserve(static_cast<int>(n));
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t y = lPosYMax(o, i, bScr);
        // A maximum on or below the bottom edge leaves no visible needle.
        if (y >= m_lPlotHeight)
            continue;
        const int x = lClip(lPosX(o, i, bScr), m_lPlotLeft, m_lPlotLeft + m_lPlotWidth);
        // The needle runs from the clipped maximum to the same zero row that the bars use, so both
        // forms share one base line.
        voLines.append(QLine(x, lClip(y, 0, m_lPlotHeight), x, z));
    }
    poPainter->save();
    QPen oPen(oColor);
    oPen.setWidthF(dOutputPenWidth(m_lDataLineWidth));
    poPainter->setPen(oPen);
    poPainter->drawLines(voLines);
    poPainter->restore();
}

void QVX_HistogramDisplayScreen::drawCursors(QPainter* poPainter)
{
    if (!poPainter)
        return;
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
    // pointSize gives -1 for a font set in pixels; 9 then serves for placing the text.
    const int lFont = poPainter->font().pointSize() > 0 ? poPainter->font().pointSize() : 9;
    for (int k = 0; k < 2; ++k) {
        const CursorRecord& r = m_astCursor[k];
        const QString sLetter = k == 0 ? QStringLiteral("A") : QStringLiteral("B");
        const QColor oColor = m_bOutputMode ? QColor(Qt::black) : r.oColor;
        QPen oPen(oColor);
        oPen.setWidthF(dOutputPenWidth(m_lCursorLineWidth));
        // Saved once per cursor, so each way out of the loop body needs its own restore.
        poPainter->save();
        poPainter->setPen(oPen);
        const double x = r.oValuePos.x();
        const double y = r.oValuePos.y();
        // The horizontal line is left out when y is outside the area. The tests for 0 protect the
        // division below.
        if (dYRange != 0.0 && m_lPlotHeight > 0 && m_oArea.dYMin <= y && y <= m_oArea.dYMax) {
            // Pixel rows grow downwards, so the offset is subtracted from the bottom: for a height
            // of 400, a range of 0 to 200 and a plot top of 0, y 50 lands on row 300.
            const int t = m_lPlotTop + m_lPlotHeight - static_cast<int>((y - m_oArea.dYMin) / (dYRange / m_lPlotHeight));
            poPainter->drawLine(m_lPlotLeft + 1, t, m_lPlotLeft + m_lPlotWidth, t);
            if (m_bOutputMode)
                poPainter->drawText(m_lPlotWidth - 10, t - 2, sLetter);
            // With several Y scales, a small triangle at the left edge of the widget marks the
            // cursor's height as well.
            if (m_lNumExtraYScales > 0) {
                const QPoint aoTri[3] = {QPoint(5, t), QPoint(0, t + 5), QPoint(0, t - 5)};
                poPainter->setBrush(oColor);
                poPainter->drawPolygon(aoTri, 3);
                poPainter->setBrush(Qt::NoBrush);
            }
        }
        // A cursor outside the X range gets neither a vertical line nor a value box, but its
        // horizontal line may already have been drawn above.
        if (dXRange == 0.0 || m_lPlotWidth <= 0 || !(m_oArea.dXMin <= x && x <= m_oArea.dXMax)) {
            poPainter->restore();
            continue;
        }
        // For a plot left of 50, a width of 800 and a range of 0 to 100, x 25 lands on pixel 250.
        const int X = m_lPlotLeft + static_cast<int>((x - m_oArea.dXMin) / (dXRange / m_lPlotWidth));
        poPainter->drawLine(X, 0, X, m_lPlotTop + m_lPlotHeight - 1);
        if (m_bOutputMode)
            poPainter->drawText(X - 10, lFont + 4, sLetter);
        const int h = height() - 1;
        const QPoint aoTri[3] = {QPoint(X, h - 4), QPoint(X + 5, h + 1), QPoint(X - 5, h + 1)};
        poPainter->setBrush(oColor);
        poPainter->drawPolygon(aoTri, 3);
        poPainter->setBrush(Qt::NoBrush);
        // The value box of a cursor locked to a shown channel.
        if (r.bLocked && m_pvoData && r.lDataIndex >= 0 && static_cast<size_t>(r.lDataIndex) < m_pvoData->size()) {
            // Both numbers are cut to whole ones towards 0, so a position of 12.9 reads as 12.
            const QString sText = QStringLiteral("Value: %1 Quantity: %2")
                                      .arg(static_cast<qlonglong>(std::trunc(x)))
                                      .arg(static_cast<qlonglong>(std::trunc(y)));
            const QRect oBounds = poPainter->fontMetrics().boundingRect(sText);
            const int w = oBounds.width();
            // The text normally stands right of the line and changes to the left when it would end
            // too far right. At a width of 800 and a text of 100, X 600 puts it at 602 and X 700
            // at 594.
            const int lTextX = X + w + 1 + 4 < m_lPlotWidth ? X + 2 : X - (w + 1) - 5;
            // The text of cursor B is 16 pixels lower, so the two stay apart when the cursors are
            // close together.
            const int lBaseline = lFont + (k == 0 ? 4 : 20);
            QColor oFill = m_oColBackground;
            // On screen the data shines through the box; in output mode the box is opaque.
            oFill.setAlpha(m_bOutputMode ? 255 : 160);
            poPainter->fillRect(oBounds.translated(lTextX, lBaseline).adjusted(-1, 0, 1, 0), oFill);
            poPainter->setPen(QColor(Qt::lightGray));
            poPainter->drawText(lTextX, lBaseline, sText);
        }
        poPainter->restore();
    }
}

void QVX_HistogramDisplayScreen::updateCursorValues(DISPLAY_CURSOR eCursor)
{
    // Without a plot, pixels cannot be turned into values, so the record keeps its last position.
    if (!bHasPlot())
        return;
    // The mask keeps the index within the two cursor records.
    CursorRecord& r = m_astCursor[eCursor & 1];
    const double x = dCursorPixelValueX(eCursor);
    const double y = dCursorPixelValueY(eCursor);
    r.oValuePos = QPointF(x, y);
    const ChannelUnitScaling* poS = poScaling();
    if (!poS->bTimeUnitValid && !poS->bUnitValid)
        return;
    // Each axis is converted on its own; an axis without a valid unit keeps its plain value.
    r.oCustomPos = QPointF(poS->bTimeUnitValid ? poS->dToCustomUnitX(x) : x, poS->bUnitValid ? poS->dToCustomUnit(y) : y);
    // The signal carries pointers into the cursor record, not copies, so a later update changes
    // what they point to.
    Q_EMIT sigSetCursor(eCursor, &r.oValuePos, nullptr, poS->sUnit, &r.oCustomPos, poS->sTimeUnit);
}

void QVX_HistogramDisplayScreen::defaultCursorUnitValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX,
                                                         QVX_UnitValue& oY)
{
    const QPointF& oPos = m_astCursor[eCursor & 1].oValuePos;
    // Both results start as plain positions without a unit name and are replaced below per axis
    // where the scaling has a valid unit.
    oX = QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, oPos.x());
    oY = QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, oPos.y());
    const ChannelUnitScaling* poS = poScaling();
    if (poS->bTimeUnitValid)
        oX.vSetCustomValue(poS->sTimeUnit, poS->dToCustomUnitX(oPos.x()));
    if (poS->bUnitValid)
        oY.vSetCustomValue(poS->sUnit, poS->dToCustomUnit(oPos.y()));
}

void QVX_HistogramDisplayScreen::slCtxMenuSetupDisplayColors()
{
    vRunDisplayColorsDialog(parentWidget() ? parentWidget() : this, kColorYAxisText);
}

void QVX_HistogramDisplayScreen::slAxisClicked(DIRECTION eDir, int lScaleIdx, QPoint)
{
    QVX_DisplaySettings oNew;
    if (eDir == DIRECTION_X) {
        // An empty list gives null here, and the reference or identity scaling takes its place in
        // the next call.
        const ChannelUnitScaling* poS = m_vpoXScalings.value(0, nullptr);
        if (!bAskAxisRange(DIRECTION_X, 2, poS ? poS : poScaling(), oNew))
            return;
        oNew.roundAreaX();
    } else if (eDir == DIRECTION_Y) {
        // An index beyond the list also gives null, so a click on an unknown scale falls back to
        // the common scaling.
        const ChannelUnitScaling* poS = m_vpoYScalings.value(lScaleIdx, nullptr);
        if (!poS)
            poS = poScaling();
        // When no range is returned from the dialog, the display keeps its area and no signal is
        // sent.
        if (!bAskAxisRange(DIRECTION_Y, 3, poS, oNew))
            return;
        // Rounding in the unit of the clicked scale makes the limits round numbers as the user
        // reads them, which rounding before the conversion would not ensure.
        oNew.roundAreaYInUnit(*poS);
    } else {
        return;
    }
    Q_EMIT sigSetDisplaySettings(oNew);
    renderBackground();
}
