// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/spread/qvx_spreaddisplayscreen.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "widgets/toolbars/qvx_action.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_channel.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"

namespace {

// Half the height of the zone around a zero line that picks it up.
constexpr int kZeroLineGrip = 5;

// Limits the value to ±1e9 before the cast, because converting a double outside the int32_t range
// is undefined in C++ and a tiny scale or extreme zoom can yield huge rows. The cast drops the
// fraction, so 12.9 gives 12. Code here then compares or draws the row as an ordinary, if far
// off-screen, position.
int32_t lClampRow(double d) { return static_cast<int32_t>(qBound(-1e9, d, 1e9)); }

}  // namespace

QVX_SpreadDisplayScreen::QVX_SpreadDisplayScreen(QVX_SpreadChannelScaleTable* poScales,
                                                 QVX_SpreadDisplayChannels* poBands, int lRefHeight, int lRefWidth,
                                                 QVX_DataRequestSettings* poRequest, QWidget* poParent,
                                                 Qt::WindowFlags oFlags)
    : QVX_BaseDisplayScreen(lRefHeight, lRefWidth, poRequest, poParent, oFlags), m_poScales(poScales),
      m_poBands(poBands)
{
    m_bShowTrigLine = true;
    // The returned menu is kept because showContextMenu opens it in place of the base's context
    // menu while FIFO mode is on.
    m_poFifoMenu = poAddTimeSignalMenus();
    m_poActAlign = new QVX_Action(QIcon(QStringLiteral(":/resources/images/equalizeaxisy.png")),
                                  tr("Align channels at center of display"), this);
    m_poActAlign->setObjectName(QStringLiteral("actAlignChannels"));
    m_poContextMenu->addAction(m_poActAlign);
    connect(m_poActAlign, &QAction::triggered, this, &QVX_SpreadDisplayScreen::slCtxMenuEqualizeZeroLines);
    // The temporary zoom of a spread display narrows only the time axis.
    m_lTempZoomMode = 2;
    m_oTempZoomCursor = m_oZoomCursorX;
    updateContextMenu();
}

QVX_SpreadDisplayScreen::~QVX_SpreadDisplayScreen() = default;

QAction* QVX_SpreadDisplayScreen::poGetAlignAction() const { return m_poActAlign; }

// --- band geometry ---

int QVX_SpreadDisplayScreen::lDivisionPixels() const
{
    return m_oArea.lYDiv > 0 ? (m_lPlotHeight + 1) / m_oArea.lYDiv : 0;
}

int QVX_SpreadDisplayScreen::lBandCentre(const QVX_SpreadChannelScale& s) const
{
    // While renderOutput has m_bRenderingOutput set, the band comes from the output rows it has
    // just computed; otherwise from the screen rows. Every caller that goes through here or
    // lZeroLineRow switches with that flag. A band from 100 to 201 has its centre at 150, since
    // the half height is an integer division.
    const int t = m_bRenderingOutput ? s.lOutBandTop : s.lBandTop;
    const int b = m_bRenderingOutput ? s.lOutBandBottom : s.lBandBottom;
    return t + (b - t) / 2;
}

int QVX_SpreadDisplayScreen::lZeroLineRow(const QVX_SpreadChannelScale& s) const
{
    // The offset counts divisions and rows grow downwards, so a positive offset lifts the line:
    // centre 150, 50 pixels per division and offset 1.5 give row 75.
    return lBandCentre(s) - lClampRow(lDivisionPixels() * s.dZeroLineOffset);
}

QVX_SpreadChannelScale QVX_SpreadDisplayScreen::oScaleOf(int lChId) const
{
    // Without a table the caller gets a default-constructed scale instead of a failure.
    return m_poScales ? m_poScales->value(lChId) : QVX_SpreadChannelScale();
}

// --- channels and their points ---

void QVX_SpreadDisplayScreen::getDrawChannels(QVector<QVX_Channel*>& vpoChannels)
{
    vCollectAnalogDrawChannels(m_poSettings && m_poSettings->m_bFifoMode, vpoChannels);
}

// Output scaling: the points are band-relative, so each gets its band's
// place on the grid before it is scaled to the picture.
void QVX_SpreadDisplayScreen::scaleToScreen(int lWidth, int lHeight)
{
    // Both reference sizes are divisors below, so a zero or negative one ends the scaling before
    // any point is touched.
    if (!m_pvoData || m_lRefWidth <= 0 || m_lRefHeight <= 0)
        return;
    for (QVX_DisplayData& oData : *m_pvoData) {
        QVX_SpreadChannelScale s;
        // A channel without an entry in the table keeps its points, with 0 as its zero-line
        // position.
        const double d = m_poScales && m_poScales->bLookup(static_cast<int>(oData.getChannelId()), s)
                             ? double(s.lZeroLinePos)
                             : 0.0;
        // Adds the band's zero-line position in reference rows, then scales. With a reference
        // height of 2000, a zero line at 500, a point at -100 and 400 pixels of height, the row is
        // 400 * (400 / 2000) = 80.
        auto lY = [&](int32_t y) { return lClampRow(lHeight * ((d + y) / m_lRefHeight)); };
        const uint32_t n = oData.getNrOfPoints();
        const bool bSingle = oData.hasSingleValues();
        for (uint32_t i = 0; i < n; ++i) {
            // A record holds either one value per point or a minimum and maximum pair; the pair
            // needs both rows scaled.
            if (bSingle) {
                oData.setScrPosY(i, lY(oData.getRefPosY(i)));
            } else {
                oData.setScrPosYMin(i, lY(oData.getRefPosYMin(i)));
                oData.setScrPosYMax(i, lY(oData.getRefPosYMax(i)));
            }
            // The column is scaled by width alone and then moved right by the plot's left edge:
            // reference column 1000 of 4000 on 800 pixels lands 200 pixels from that edge.
            oData.setScrPosX(i, m_lPlotLeft + lClampRow(double(oData.getRefPosX(i)) / m_lRefWidth * lWidth));
        }
    }
}

// --- layers ---

void QVX_SpreadDisplayScreen::renderData()
{
    if (m_oBackground.isNull())
        return;
    // Outside history mode each call starts from a fresh background, so the previous traces
    // vanish. In history mode the new traces go on top of the old picture, until it is both stale
    // and allowed to reset, or does not exist yet.
    if (!m_bHistoryMode) {
        m_oDataPicture = m_oBackground;
    } else if ((m_bPictureStale && m_bHistoryResetAllowed) || m_oDataPicture.isNull()) {
        m_oDataPicture = m_oBackground;
        m_bPictureStale = false;
    }
    // Starting a running QTimer begins its interval again, so frequent renders keep pushing the
    // 250 ms expiry back.
    if (m_bHistoryMode && !m_bHistoryResetAllowed)
        m_poHistoryResetTimer->start(250);
    QPainter oPainter(&m_oDataPicture);
    if (bHasPlot() && bIsAreaDrawable()) {
        if (m_bShowGrid)
            drawZeroLines(&oPainter);
        drawChannelData(&oPainter, false);
        // The flag makes the time texts a one-time addition: they are painted into the picture
        // once and not again until something sets it anew.
        if (m_bStreamTextsPending) {
            drawStreamTimeTexts(&oPainter);
            m_bStreamTextsPending = false;
        }
    }
    // This only schedules a repaint; the picture reaches the widget in a later paint event.
    update();
}

void QVX_SpreadDisplayScreen::drawZeroLine(QPainter* poPainter)
{
    // No common zero line; an output picture gets the bands' lines here,
    // where the base draws its zero line when the grid is on.
    if (m_bRenderingOutput)
        drawZeroLines(poPainter);
}

void QVX_SpreadDisplayScreen::drawZeroLines(QPainter* poPainter)
{
    QVector<QVX_Channel*> vpoChannels;
    getDrawChannels(vpoChannels);
    // With fewer records than channels to draw, the data does not yet match the channel selection,
    // so no lines are drawn. drawChannelData applies the same test, which keeps lines and traces
    // appearing together.
    if (!m_poRequest || !m_pvoData || m_pvoData->size() < static_cast<size_t>(vpoChannels.size()))
        return;
    poPainter->save();
    QPen oPen = poPainter->pen();
    oPen.setStyle(Qt::DotLine);
    // This walks every requested channel, not just the range from m_lFirstBand to m_lEndBand that
    // limits the traces.
    const int n = static_cast<int>(m_poRequest->lGetNumChannelIds());
    for (int i = 0; i < n; ++i) {
        const int lId = m_poRequest->lGetChannelIdAt(i);
        QVX_Channel* poCh = m_poRequest->poFindChannel(lId);
        QVX_SpreadChannelScale s;
        if (!poCh || !m_poScales || !m_poScales->bLookup(lId, s))
            continue;
        // Output mode replaces the channel colour by black; the other layers of this class that
        // use m_bOutputMode do the same.
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : poCh->oGetColor());
        poPainter->setPen(oPen);
        const int y = lZeroLineRow(s);
        poPainter->drawLine(m_lPlotLeft, y, m_lPlotLeft + m_lPlotWidth, y);
    }
    poPainter->restore();
}

void QVX_SpreadDisplayScreen::drawChannelData(QPainter* poPainter, bool bScreenGroup)
{
    // Cleared ahead of the early return, so a call that draws nothing leaves an empty order rather
    // than that of an earlier paint.
    m_vlDrawOrder.clear();
    QVector<QVX_Channel*> vpoDraw;
    getDrawChannels(vpoDraw);
    if (!m_poRequest || !m_pvoData || m_pvoData->size() < static_cast<size_t>(vpoDraw.size()))
        return;
    poPainter->save();
    QPen oPen = poPainter->pen();
    oPen.setWidth(m_lDataLineWidth);
    oPen.setCapStyle(Qt::RoundCap);
    QVector<QVX_Channel*> vpoChannels;
    const int n = static_cast<int>(m_poRequest->lGetNumChannelIds());
    // The range is cut to the existing positions: with three channels, a first band of 1 and an
    // end of 5 draw positions 1 and 2. Both limits start at 0, so no trace appears until
    // setVisibleBandRange has been called.
    for (int i = std::max(0, m_lFirstBand); i < std::min(m_lEndBand, n); ++i)
        if (QVX_Channel* po = m_poRequest->poFindChannel(m_poRequest->lGetChannelIdAt(i)))
            vpoChannels.append(po);
    // The selected channel is drawn last, above the others.
    if (QVX_Channel* poSelected = m_poBands ? m_poBands->getSelectedChannel() : nullptr) {
        // A selected channel outside the visible range is not found, and then the order stays as
        // it is; selection does not bring a channel into the picture.
        const int k = vpoChannels.indexOf(poSelected);
        if (k >= 0) {
            vpoChannels.remove(k);
            vpoChannels.append(poSelected);
        }
    }
    for (QVX_Channel* poCh : qAsConst(vpoChannels)) {
        // A channel without a record is skipped before it enters the draw order, so that list
        // names just the channels handed to drawRecord.
        QVX_DisplayData* poData = poRecordOf(poCh->lGetChID());
        if (!poData)
            continue;
        m_vlDrawOrder.append(poCh->lGetChID());
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : poCh->oGetColor());
        poPainter->setPen(oPen);
        drawRecord(*poData, poPainter, bScreenGroup);
    }
    poPainter->restore();
}

void QVX_SpreadDisplayScreen::paintEvent(QPaintEvent* poEvent)
{
    QVX_BaseDisplayScreen::paintEvent(poEvent);
    // The base draws the overlay only during a drag; the hover line shows
    // before the press as well.
    if (m_poHoveredChannel && !m_bExtraOverlay) {
        QPainter oPainter(this);
        drawExtraOverlay(&oPainter);
    }
}

QPixmap QVX_SpreadDisplayScreen::renderOutput(int lWidth, int lHeight, uint dwFlags)
{
    // This picture builds on the screen's own state: a pending refresh first.
    flushPendingRefresh();
    // The strip of font size + 12 pixels below the plot does not grow with the picture, so it
    // comes off before the ratio is formed. A height of 824 with font size 12 leaves 800; over a
    // 400-pixel screen plot g is 2, and a band from 100 to 200 becomes 200 to 400.
    const int lOldHeight = m_lPlotHeight;
    const int lNewHeight = lHeight - (m_lAxisFontSize + 12);
    const double g = lOldHeight > 0 ? double(lNewHeight) / lOldHeight : 1.0;
    if (m_poScales) {
        // The output rows must be in the table before the base renders, because lBandCentre reads
        // them during that call. The screen rows stay untouched, so nothing has to be restored in
        // the table afterwards.
        for (int lId : m_poScales->keys())
            m_poScales->bUpdateExisting(lId, [g](QVX_SpreadChannelScale& s) {
                s.lOutBandTop = lClampRow(s.lBandTop * g);
                s.lOutBandBottom = lClampRow(s.lBandBottom * g);
            });
    }
    // With channel labels (0x10) the bands' labels stand in a column left
    // of the plot instead of the base's legend box.
    const bool bLabels = (dwFlags & 0x10) && m_poBands && m_poScales;
    // The label column is as wide as the band panel but leaves at least one pixel of a positive
    // width for the plot.
    const int lColumn = bLabels ? std::min(m_poBands->width(), std::max(0, lWidth - 1)) : 0;
    // Set just around the base call: left on, later screen paints and mouse hits would use the
    // output rows.
    m_bRenderingOutput = true;
    // The label bit is removed so that the base does not add its own legend beside the column
    // drawn here.
    const uint dwPlotFlags = bLabels ? dwFlags & ~0x10u : dwFlags;
    QPixmap oPlot = QVX_BaseDisplayScreen::renderOutput(lWidth - lColumn, lHeight, dwPlotFlags);
    m_bRenderingOutput = false;
    if (!bLabels)
        return oPlot;
    const bool bMono = (dwFlags & 0x20) != 0;
    QPixmap oPicture(lWidth, lHeight);
    oPicture.fill(bMono ? QColor(Qt::white) : m_oColBackground);
    QPainter oPainter(&oPicture);
    for (int lId : m_poScales->keys()) {
        const QVX_SpreadChannelScale e = m_poScales->value(lId);
        QVX_ChannelLabel* poLabel = m_poBands->poLabelOf(lId);
        if (!e.bShown || !poLabel || poLabel->isHidden())
            continue;
        // Places the text in the same scaled band as the traces, one row short of the full height.
        // With g at 2, a band from 100 to 200 gives a rectangle at row 200 that is 199 rows high.
        const QRect oRect(0, lClampRow(e.lBandTop * g), lColumn, lClampRow((e.lBandBottom - e.lBandTop) * g) - 1);
        oPainter.setPen(bMono || !e.poChannel ? QColor(Qt::black) : e.poChannel->oGetColor());
        oPainter.drawText(oRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, poLabel->text());
    }
    oPainter.drawPixmap(lColumn, 0, oPlot);
    return oPicture;
}

// --- trigger levels ---

int QVX_SpreadDisplayScreen::lTrigLevelClamp(QVX_Channel* poChannel, int lLevel) const
{
    // Any level other than 0 reads the second map. A result of 0 means either a level inside the
    // plot or one that the last paint did not record.
    return m_amoTrigClamp[lLevel == 0 ? 0 : 1].value(poChannel, 0);
}

void QVX_SpreadDisplayScreen::drawTrigLevels(QPainter* poPainter)
{
    for (int k = 0; k < 2; ++k) {
        // Rows and clamp marks are rebuilt on each paint, and emptied before the early return, so
        // no entry survives for a channel that has lost its trigger or is gone.
        m_amoTrigLevelRows[k].clear();
        m_amoTrigClamp[k].clear();
    }
    if (!m_poRequest || !bHasPlot())
        return;
    QPen oPen(Qt::DashLine);
    vForEachTriggerInput(m_poSettings, [&](QVX_DevAIChannel* poCard, double d0, double d1) {
        const bool bDragged = m_bTrigLevelDrag && poCard == m_poHoveredTrigChannel;
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : poCard->oGetColor());
        poPainter->setPen(oPen);
        int lClamp = 0;
        // A level being dragged is left out here, line and recorded row alike, because
        // drawTrigLevelHandle draws it at the mouse; otherwise it would show twice. The channel's
        // other level is still drawn.
        if (!(bDragged && m_lHoveredTrigLevel == 0)) {
            m_amoTrigLevelRows[0].insert(poCard, drawTrigLevelAt(0, poCard->lGetChID(), poPainter, d0, lClamp));
            m_amoTrigClamp[0].insert(poCard, lClamp);
        }
        if (poCard->bTrigModeUsesLevel1() && !(bDragged && m_lHoveredTrigLevel == 1)) {
            m_amoTrigLevelRows[1].insert(poCard, drawTrigLevelAt(1, poCard->lGetChID(), poPainter, d1, lClamp));
            m_amoTrigClamp[1].insert(poCard, lClamp);
        }
    });
}

int QVX_SpreadDisplayScreen::drawTrigLevelAt(int lLevel, int lChId, QPainter* poPainter, double dValue, int& rlClamp)
{
    const QVX_SpreadChannelScale s = oScaleOf(lChId);
    const int P = lDivisionPixels();
    // A scale without a value per division has no place for a level: it
    // counts as the band's zero line.
    const double dPerPixel = s.dValuePerDivMilli > 0 && std::isfinite(s.dValuePerDivMilli)
                                 ? P / s.dValuePerDivMilli
                                 : 0.0;
    // Turns the value into pixels above the zero line. With 50 pixels and 500 units per division,
    // one unit is 0.1 pixel, so a level of 200 lies 20 rows above it. moveTrigLevel does the
    // reverse.
    int y = lClampRow(lZeroLineRow(s) - dValue * dPerPixel);
    const QString sText = QStringLiteral("Trig Lvl ") + QString::number(lLevel);
    const int w = poPainter->fontMetrics().horizontalAdvance(sText);
    int lTextY;
    rlClamp = 0;
    // A level outside the plot is drawn on the nearest edge, its text moved inwards to stay
    // readable, and rlClamp tells the arrow which way the true level lies.
    if (y < 0) {
        y = 0;
        lTextY = 15;
        rlClamp = 1;
    } else if (y > m_lPlotHeight) {
        y = m_lPlotHeight;
        lTextY = y - 5;
        rlClamp = -1;
    } else {
        // Level 1 has its text below the line and level 0 above it, so the texts of two levels
        // close together do not cover each other.
        lTextY = lLevel == 1 ? y + 15 : y - 5;
    }
    poPainter->drawLine(m_lPlotLeft, y, m_lPlotLeft + m_lPlotWidth, y);
    poPainter->drawText(m_lPlotWidth - w - 5, lTextY, sText);
    drawLevelClampArrow(poPainter, rlClamp, w);
    // The caller stores this row after the clamping, so the recorded row is where the line is
    // visible.
    return y;
}

void QVX_SpreadDisplayScreen::drawTrigLevelHandle(QPainter* poPainter)
{
    if (!m_poHoveredTrigChannel || m_lHoveredTrigLevel < 0)
        return;
    QPen oPen(Qt::DashLine);
    oPen.setColor(m_poHoveredTrigChannel->oGetColor());
    poPainter->setPen(oPen);
    // The row is read from the mouse at paint time, so the line follows the pointer before any
    // level has been written to the card.
    const int y = mapFromGlobal(QCursor::pos()).y();
    poPainter->drawLine(m_lPlotLeft, y, m_lPlotLeft + m_lPlotWidth, y);
    poPainter->drawText(m_lPlotWidth - 50, m_lHoveredTrigLevel == 1 ? y + 15 : y - 5,
                        QStringLiteral("Trig Lvl ") + QString::number(m_lHoveredTrigLevel));
}

void QVX_SpreadDisplayScreen::moveTrigLevel(QPoint oPoint, int lLevel, QVX_Channel* poChannel)
{
    QVX_DevAIChannel* poCard = poChannel ? poChannel->poToDevAIChannel() : nullptr;
    const int P = lDivisionPixels();
    if (poCard && P > 0) {
        const QVX_SpreadChannelScale s = oScaleOf(poCard->lGetChID());
        // Pixels above the zero line, negative below it. The next step converts them to a level:
        // 20 pixels at 50 pixels and 500 units per division give 200.
        const double d = lZeroLineRow(s) - oPoint.y();
        const double v = d / (P / s.dValuePerDivMilli);
        // One step of the card's resolution is the gap used below to keep the two levels apart.
        const double dStep = poCard->dGetLsbValue(poCard->dwGetPath(), 0);
        if (std::isfinite(v)) {
            if (lLevel == 0) {
                poCard->vSetTrigLevel0(v);
                // Level 0 has to stay above level 1, and the level being moved wins: it pushes the
                // other one step past itself. With level 1 at 100 and a step of 1, moving level 0
                // to 80 sets level 1 to 79.
                if (v <= poCard->dGetTrigLevel1())
                    poCard->vSetTrigLevel1(v - dStep);
            } else {
                poCard->vSetTrigLevel1(v);
                if (v >= poCard->dGetTrigLevel0())
                    poCard->vSetTrigLevel0(v + dStep);
            }
            // Levels that differ as doubles can still be equal in their integer form. Level 1 is
            // then lowered by one step, and if that does not separate them, level 0 is raised
            // instead.
            if (poCard->lGetTrigLevel0() == poCard->lGetTrigLevel1()) {
                poCard->vSetTrigLevel1(poCard->dGetTrigLevel0() - dStep);
                if (poCard->lGetTrigLevel0() == poCard->lGetTrigLevel1())
                    poCard->vSetTrigLevel0(poCard->dGetTrigLevel1() + dStep);
            }
            update();
        }
    }
    // Sent even when no level was changed, for instance for a channel that is not a card channel.
    Q_EMIT sigTriggerLevelChanged();
}

// --- zero-line hover and drag ---

bool QVX_SpreadDisplayScreen::handleHover(const QPoint& oPos)
{
    // The cursor is saved while no line is hovered. Saving it again on a move along a line would
    // store the resize cursor, and leaving the line could not bring the normal one back.
    if (!m_poHoveredChannel && !m_bHoverCursorSaved) {
        m_oSavedCursor = cursor();
        m_bHoverCursorSaved = true;
    }
    QVX_Channel* poWas = m_poHoveredChannel;
    m_poHoveredChannel = nullptr;
    if (m_poRequest && m_poScales) {
        const int n = static_cast<int>(m_poRequest->lGetNumChannelIds());
        for (int i = 0; i < n; ++i) {
            const int lId = m_poRequest->lGetChannelIdAt(i);
            QVX_Channel* poCh = m_poRequest->poFindChannel(lId);
            QVX_SpreadChannelScale s;
            // A band that is not shown has no line to pick up.
            if (!poCh || !m_poScales->bLookup(lId, s) || !s.bShown)
                continue;
            const int lZero = lZeroLineRow(s);
            // The zone includes both ends: a line at row 150 is picked up from 145 to 155. Where
            // zones overlap, the first channel in request order wins.
            if (oPos.y() >= lZero - kZeroLineGrip && oPos.y() <= lZero + kZeroLineGrip) {
                m_poHoveredChannel = poCh;
                setCursor(Qt::SizeVerCursor);
                update();
                return true;
            }
        }
    }
    if (m_bHoverCursorSaved) {
        setCursor(m_oSavedCursor);
        m_bHoverCursorSaved = false;
    }
    // A repaint is needed only if a line was hovered until now, to remove the overlay that
    // paintEvent drew for it.
    if (poWas)
        update();
    return false;
}

void QVX_SpreadDisplayScreen::mousePressEvent(QMouseEvent* poEvent)
{
    // A press on a hovered line starts the drag. The flag is set before the base handles the
    // press, so the base already sees the drag as running.
    if (poEvent->button() == Qt::LeftButton && m_poHoveredChannel)
        m_bExtraOverlay = true;
    QVX_BaseDisplayScreen::mousePressEvent(poEvent);
}

void QVX_SpreadDisplayScreen::mouseReleaseEvent(QMouseEvent* poEvent)
{
    if (!m_bExtraOverlay) {
        QVX_BaseDisplayScreen::mouseReleaseEvent(poEvent);
        return;
    }
    // The base does not see the release that ends a drag, so its pressed state has to be cleared
    // here.
    m_bMousePressed = false;
    // Rounds the position to the nearest row, so 120.5 becomes 121.
    vEndZeroLineDrag(true, static_cast<int>(std::floor(poEvent->localPos().y() + 0.5)));
}

void QVX_SpreadDisplayScreen::keyPressEvent(QKeyEvent* poEvent)
{
    // Escape drops the drag without changing the offset. The key still goes on to the base, which
    // may have its own use for it.
    if (poEvent->key() == Qt::Key_Escape && m_bExtraOverlay)
        vEndZeroLineDrag(false, 0);
    QVX_BaseDisplayScreen::keyPressEvent(poEvent);
}

void QVX_SpreadDisplayScreen::vEndZeroLineDrag(bool bApply, int lRow)
{
    // The channel is copied out first because the hover state is reset for both outcomes, before
    // it is known whether the new row applies.
    QVX_Channel* poCh = m_poHoveredChannel;
    m_bExtraOverlay = false;
    m_poHoveredChannel = nullptr;
    if (m_bHoverCursorSaved) {
        setCursor(m_oSavedCursor);
        m_bHoverCursorSaved = false;
    }
    if (!bApply || !poCh || !m_poScales) {
        update();
        return;
    }
    const int lDiv = m_oArea.lYDiv > 0 ? m_lPlotHeight / m_oArea.lYDiv : 0;
    // Stores the distance from the band centre in divisions, not pixels, so the line keeps its
    // relative place when the display is resized. Centre 150, row 100 and 50 pixels per division
    // give an offset of 1.0.
    m_poScales->update(poCh->lGetChID(), [&](QVX_SpreadChannelScale& s) {
        // Without a division height the line goes back onto the centre.
        s.dZeroLineOffset = lDiv > 0 ? double(lBandCentre(s) - lRow) / lDiv : 0.0;
    });
    Q_EMIT sigSpreadChSettingsChanged(0);
}

void QVX_SpreadDisplayScreen::drawExtraOverlay(QPainter* poPainter)
{
    // Serves two callers: the base during a drag and paintEvent during a plain hover. In both, the
    // line stands at the mouse row, not at the stored zero line.
    if (!m_poHoveredChannel)
        return;
    QPen oPen(m_poHoveredChannel->oGetColor());
    oPen.setStyle(Qt::DotLine);
    poPainter->save();
    poPainter->setPen(oPen);
    const int y = mapFromGlobal(QCursor::pos()).y();
    poPainter->drawLine(m_lPlotLeft, y, m_lPlotLeft + m_lPlotWidth, y);
    poPainter->restore();
}

void QVX_SpreadDisplayScreen::slCtxMenuEqualizeZeroLines()
{
    if (!m_poScales)
        return;
    const int lDiv = m_oArea.lYDiv > 0 ? m_lPlotHeight / m_oArea.lYDiv : 0;
    const int lMiddle = m_lPlotHeight / 2;
    for (int lId : m_poScales->keys())
        m_poScales->bUpdateExisting(lId, [&](QVX_SpreadChannelScale& s) {
            // The offset is the distance from each band's own centre to the common middle: centre
            // 150, middle 200 and 50 pixels per division give -1.0, which moves the line down 50
            // rows to 200. A line may thus leave its own band.
            s.dZeroLineOffset = lDiv > 0 ? double(lBandCentre(s) - lMiddle) / lDiv : 0.0;
        });
    Q_EMIT sigSpreadChSettingsChanged(0);
}

// --- cursors ---

void QVX_SpreadDisplayScreen::updateCursorValues(DISPLAY_CURSOR eCursor)
{
    CursorRecord& r = m_astCursor[eCursor & 1];
    const double x = m_lPlotWidth > 0 ? dCursorPixelValueX(eCursor) : m_oArea.dXMin;
    // With no shown band under the cursor, the value stays 0 and the unit V.
    double y = 0;
    QString sUnit = QStringLiteral("V");
    bool bFound = false;
    QVX_SpreadChannelScale s;
    if (m_poScales && m_poRequest) {
        const int n = static_cast<int>(m_poRequest->lGetNumChannelIds());
        for (int i = 0; i < n && !bFound; ++i) {
            QVX_SpreadChannelScale t;
            // Both band edges count as inside, so on a row shared by two bands the first in
            // request order is taken.
            if (m_poScales->bLookup(m_poRequest->lGetChannelIdAt(i), t) && t.bShown && t.lBandTop <= r.lPixelY &&
                r.lPixelY <= t.lBandBottom) {
                s = t;
                bFound = true;
            }
        }
    }
    if (bFound) {
        sUnit = s.sUnit;
        if (s.poChannel) {
            // The marker lines stand slightly outside the band. If no band is found, or it has no
            // channel, the earlier marker rows stay.
            m_lMarkerTop = s.lBandTop - 3;
            m_lMarkerBottom = s.lBandBottom + 1;
            const int lDiv = m_oArea.lYDiv > 0 ? m_lPlotHeight / m_oArea.lYDiv : 0;
            // The reverse of drawing a value: divisions above the centre, less the zero line's
            // offset, times the value per division. Centre 150, cursor row 100, 50 pixels per
            // division, offset 0.5 and 200 per division give (1 - 0.5) * 200 = 100.
            if (lDiv > 0)
                y = (double(lBandCentre(s) - r.lPixelY) / lDiv - s.dZeroLineOffset) * s.dValuePerDiv;
        }
    }
    m_lMarkedCursor = eCursor & 1;
    r.oValuePos = QPointF(x, y);
    // The signal carries the address of the record's own point, so a receiver that writes through
    // it changes the cursor's stored value.
    Q_EMIT sigSetSpreadCursor(eCursor, &r.oValuePos, sUnit);
}

void QVX_SpreadDisplayScreen::moveCursor(DISPLAY_CURSOR eCursor, const QPoint& oPixel)
{
    const CursorRecord& stCur = m_astCursor[eCursor & 1];
    // stCur is a reference to the record, so the tests and values below see whatever this
    // placement changes in it.
    const bool bTrackB = bPlaceCursorPixel(eCursor, oPixel);
    if (stCur.bLocked) {
        m_bShowAreaMarker = false;
        snapCursorToChannel(eCursor);
        QVX_SpreadChannelScale s;
        if (m_poScales && m_poScales->bLookup(stCur.lChId, s)) {
            QVX_Channel* po = m_poRequest ? m_poRequest->poFindChannel(stCur.lChId) : nullptr;
            if (po && po->poGetFileAIChannel()) {
                // For a file channel the value is sent divided by 1000, as a local copy, and the
                // record keeps the undivided one. The pointer ends with this block, so a receiver
                // must read it during the emit; a queued connection would be too late.
                QPointF oValue(stCur.oValuePos.x(), stCur.oValuePos.y() / 1000.0);
                Q_EMIT sigSetSpreadCursor(eCursor, &oValue, s.sUnit);
            }
        }
    } else {
        m_bShowAreaMarker = true;
        updateCursorValues(eCursor);
        // Cursor B comes second when it moves along, so the area marker ends up on its band.
        if (bTrackB)
            updateCursorValues(CURSOR_B);
    }
    update();
}

void QVX_SpreadDisplayScreen::slUpdateCursorAreaMarker()
{
    // Before any free cursor has been evaluated the index is -1 and there is nothing to refresh.
    if (m_lMarkedCursor >= 0)
        updateCursorValues(static_cast<DISPLAY_CURSOR>(m_lMarkedCursor));
}

void QVX_SpreadDisplayScreen::drawCursors(QPainter* poPainter)
{
    if (!poPainter)
        return;
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const int P = lDivisionPixels();
    for (int k = 0; k < 2; ++k) {
        const CursorRecord& stCur = m_astCursor[k];
        const DISPLAY_CURSOR e = static_cast<DISPLAY_CURSOR>(k);
        // A negative column means that a free cursor has not been placed. A locked one is drawn
        // regardless, since its place comes from its value.
        if (stCur.lPixelX < 0 && !stCur.bLocked)
            continue;
        QPen oPen = poPainter->pen();
        oPen.setStyle(Qt::SolidLine);
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : stCur.oColor);
        oPen.setWidth(m_lCursorLineWidth);
        poPainter->setPen(oPen);
        // The column is derived from the stored X value, so the cursor stays on its time when the
        // axis range or picture size changes. On an axis from 0 to 10 over 800 pixels, 2.5 lands
        // on column 200. The stored pixel serves when there is no range or width.
        const int px = dXRange != 0.0 && m_lPlotWidth > 0
                           ? lClampRow((stCur.oValuePos.x() - m_oArea.dXMin) / (dXRange / m_lPlotWidth))
                           : stCur.lPixelX;
        poPainter->drawLine(px, 0, px, m_lPlotHeight - 1);
        int py = -1;
        QVX_SpreadChannelScale s;
        if (stCur.bLocked && m_poScales && m_poScales->bLookup(stCur.lChId, s)) {
            py = lZeroLineRow(s);
            if (m_bRenderingOutput) {
                // The band centre carried into the output band.
                const int t = s.lBandTop, b = s.lBandBottom;
                // The product is formed before the integer division, as the fraction alone would
                // become 0. A screen band from 100 to 200 with an output band from 200 to 400
                // gives 200 + 200 * 53 / 104 = 301.
                const int lCentre = s.lOutBandTop + (s.lOutBandBottom - s.lOutBandTop) * ((b - t) / 2 + 3) /
                                                        std::max(1, b - t + 4);
                py = lCentre - lClampRow(P * s.dZeroLineOffset);
            }
            // A value of 0 stays on the zero line; the scale test also keeps the division away
            // from zero.
            if (stCur.oValuePos.y() != 0 && s.dValuePerDivMilli > 0)
                py = lClampRow(py - stCur.oValuePos.y() * P / s.dValuePerDivMilli);
            poPainter->drawLine(0, py, m_lPlotWidth, py);
            if (bCursorRecordValid(e)) {
                const QString sText = sCursorSampleText(e);
                poPainter->drawText(lSampleTextX(px, poPainter->fontMetrics().horizontalAdvance(sText)), py - 2,
                                    sText);
            }
        } else if (!stCur.bLocked && stCur.lPixelY >= 0 && stCur.lPixelY < m_lPlotHeight) {
            py = stCur.lPixelY;
            // In an output picture the row moves into the output band of the
            // shown band under it.
            if (m_bRenderingOutput && m_poScales && m_poRequest) {
                const int n = static_cast<int>(m_poRequest->lGetNumChannelIds());
                for (int i = 0; i < n; ++i) {
                    QVX_SpreadChannelScale t;
                    if (m_poScales->bLookup(m_poRequest->lGetChannelIdAt(i), t) && t.bShown && t.lBandTop <= py &&
                        py <= t.lBandBottom) {
                        // Carries the row over in proportion: row 130 in a band from 100 to 200
                        // goes to 200 + 200 * 33 / 104 = 263 in an output band from 200 to 400.
                        py = t.lOutBandTop + (t.lOutBandBottom - t.lOutBandTop) * (py - t.lBandTop + 3) /
                                                 std::max(1, t.lBandBottom - t.lBandTop + 4);
                        // The loop has to stop here because py now holds an output row; a further
                        // pass could match it against another screen band and move it again.
                        break;
                    }
                }
            }
            poPainter->drawLine(0, py, m_lPlotWidth, py);
        }
        // Both cursors are black in an output picture, so letters tell them apart.
        if (m_bOutputMode) {
            const QString sLetter = k == 0 ? QStringLiteral("A") : QStringLiteral("B");
            poPainter->drawText(m_lPlotWidth - 10, py - 2, sLetter);
            poPainter->drawText(px - 10, poPainter->fontMetrics().height() + 4, sLetter);
        }
        // Bottom edge of the axis strip under the plot, where a small triangle marks the cursor's
        // column with its tip pointing up.
        const int m = m_lPlotHeight + m_lAxisFontSize + 12;
        const QPoint aoTri[3] = {QPoint(px, m - 5), QPoint(px + 5, m), QPoint(px - 5, m)};
        poPainter->save();
        poPainter->setBrush(oPen.color());
        poPainter->drawPolygon(aoTri, 3);
        poPainter->restore();
    }
    // Until a free cursor first lands in a band there is no band to mark.
    if (m_bShowAreaMarker && m_lMarkedCursor >= 0 && m_lMarkerBottom > m_lMarkerTop) {
        QPen oPen(Qt::white);
        oPen.setStyle(Qt::DashLine);
        poPainter->setPen(oPen);
        poPainter->drawLine(0, m_lMarkerTop, m_lPlotWidth, m_lMarkerTop);
        poPainter->drawLine(0, m_lMarkerBottom, m_lPlotWidth, m_lMarkerBottom);
    }
}

// --- axes, menus ---

bool QVX_SpreadDisplayScreen::isOnAxis(const QPoint& oPos, int lAxis) const
{
    // Axis 1 never reports a hit here, so the base does not treat any position as lying on a Y
    // axis.
    return lAxis == 1 ? false : QVX_BaseDisplayScreen::isOnAxis(oPos, lAxis);
}

void QVX_SpreadDisplayScreen::slAxisClicked(DIRECTION eDir, int lScaleIdx, QPoint oMouseGlobalPos)
{
    // Y clicks end here as well, in case one is signalled without going through isOnAxis.
    if (eDir == DIRECTION_Y)
        return;
    QVX_BaseDisplayScreen::slAxisClicked(eDir, lScaleIdx, oMouseGlobalPos);
}

void QVX_SpreadDisplayScreen::slCtxMenuSetupDisplayColors()
{
    // The base parents the dialog on the frame, the display window.
    QVX_BaseDisplayScreen::slCtxMenuSetupDisplayColors();
}

void QVX_SpreadDisplayScreen::setAxisFontSize(int lPoints)
{
    QVX_BaseDisplayScreen::setAxisFontSize(lPoints);
    if (m_poBands)
        m_poBands->setLabelFontSize(lPoints);
}

void QVX_SpreadDisplayScreen::showContextMenu(const QPoint& oGlobalPos)
{
    // The arrange actions are brought up to date first, ahead of both menus.
    updateArrangeActions();
    if (m_poSettings && m_poSettings->m_bFifoMode) {
        // exec blocks until the menu closes; the return then keeps the base's menu from opening
        // after it.
        m_poFifoMenu->exec(oGlobalPos);
        return;
    }
    QVX_BaseDisplayScreen::showContextMenu(oGlobalPos);
}
