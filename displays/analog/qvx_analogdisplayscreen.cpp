// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/analog/qvx_analogdisplayscreen.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "widgets/toolbars/qvx_action.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

// Draws the trigger levels over the analog plot and turns mouse rows and cursor pixels back into
// values. drawTrigLevels rebuilds the row of each level it draws through drawTrigLevelAt and
// drawTrigLevelMarker; a level being dragged is left to drawTrigLevelHandle, and moveTrigLevel
// writes a mouse row back to the card channel. The settings pointer is null until it is set, which
// counts as no FIFO mode for the channels and the menu.
QVX_AnalogDisplayScreen::QVX_AnalogDisplayScreen(int lRefHeight, int lRefWidth, QVX_DataRequestSettings* poRequest,
                                                 QWidget* poParent, Qt::WindowFlags oFlags)
    : QVX_BaseDisplayScreen(lRefHeight, lRefWidth, poRequest, poParent, oFlags)
{
    m_bShowTrigLine = true;
    // The step draw modes and the stream-mode span belong to this screen.
    m_poFifoMenu = poAddTimeSignalMenus();
    updateContextMenu();
}

QVX_AnalogDisplayScreen::~QVX_AnalogDisplayScreen() = default;

void QVX_AnalogDisplayScreen::ensureDefaultUnitScaling() {}

bool QVX_AnalogDisplayScreen::hasSampleDrawModes() { return true; }

void QVX_AnalogDisplayScreen::getDrawChannels(QVector<QVX_Channel*>& vpoChannels)
{
    // A held list wins over the FIFO flag and the request, so the drawn channels stay the same
    // while the hold lasts.
    if (m_bDrawChannelsHeld) {
        vpoChannels = m_vpoHeldDrawChannels;
        return;
    }
    vCollectAnalogDrawChannels(m_poSettings && m_poSettings->m_bFifoMode, vpoChannels);
}

void QVX_AnalogDisplayScreen::showContextMenu(const QPoint& oGlobalPos)
{
    updateArrangeActions();
    if (m_poSettings && m_poSettings->m_bFifoMode) {
        m_poFifoMenu->exec(oGlobalPos);
        return;
    }
    QVX_BaseDisplayScreen::showContextMenu(oGlobalPos);
}

void QVX_AnalogDisplayScreen::updateCursorValues(DISPLAY_CURSOR eCursor)
{
    if (!bHasPlot())
        return;
    // The value lives in the cursor's record because the signal carries a pointer to it, which has
    // to stay valid after this method returns.
    CursorRecord& r = m_astCursor[eCursor & 1];
    r.oValuePos = QPointF(dCursorPixelValueX(eCursor), dCursorPixelValueY(eCursor));
    Q_EMIT sigSetCursor(eCursor, &r.oValuePos, nullptr);
}

void QVX_AnalogDisplayScreen::drawTrigLevels(QPainter* poPainter)
{
    QMap<QVX_Channel*, int>& moLevel0 = m_amoTrigLevelRows[0];
    QMap<QVX_Channel*, int>& moLevel1 = m_amoTrigLevelRows[1];
    moLevel0.clear();
    moLevel1.clear();
    if (!m_poRequest || !bHasPlot())
        return;
    QPen oPen(Qt::SolidLine);
    vForEachTriggerInput(m_poSettings, [&](QVX_DevAIChannel* poCard, double d0, double d1) {
        // The dragged level gets neither a line nor a row here, while the channel's other level is
        // still drawn at its stored value.
        const bool bDragged = m_bTrigLevelDrag && poCard == m_poHoveredTrigChannel;
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : poCard->oGetColor());
        poPainter->setPen(oPen);
        if (!(bDragged && m_lHoveredTrigLevel == 0))
            moLevel0.insert(poCard, drawTrigLevelAt(0, poPainter, d0));
        if (poCard->bTrigModeUsesLevel1() && !(bDragged && m_lHoveredTrigLevel == 1))
            moLevel1.insert(poCard, drawTrigLevelAt(1, poPainter, d1));
    });
}

// A value outside the visible range is drawn at the nearer edge with an arrow: for a range of
// -1000 to 1000, 1500 gives row 0 and arrow 1, and -1500 gives row m_lPlotHeight and arrow -1.
int QVX_AnalogDisplayScreen::drawTrigLevelAt(int lLevel, QPainter* poPainter, double dValue)
{
    int lRow;
    int lArrow = 0;
    if (dValue > m_oArea.dYMax) {
        lRow = 0;
        lArrow = 1;
    } else if (dValue < m_oArea.dYMin) {
        lRow = m_lPlotHeight;
        lArrow = -1;
    } else {
        lRow = valueToPixel(m_oArea.dXMin, dValue).y() - m_lPlotTop;
    }
    const int w = drawTrigLevelMarker(lLevel, lRow, poPainter);
    drawLevelClampArrow(poPainter, lArrow, w);
    return lRow;
}

// The label of level 0 sits above its line and that of level 1 below, so both stay readable when
// the levels are close. Returns the text width, which the caller needs to place the clamp arrow.
int QVX_AnalogDisplayScreen::drawTrigLevelMarker(int lLevel, int lRow, QPainter* poPainter)
{
    const QString sText = QStringLiteral("Trig Lvl ") + QString::number(lLevel);
    const QFontMetrics oMetrics = poPainter->fontMetrics();
    const int w = oMetrics.horizontalAdvance(sText);
    const int h = oMetrics.height();
    const QRect b = oMetrics.boundingRect(sText);
    poPainter->save();
    poPainter->setPen(Qt::NoPen);
    QColor oFill = m_oColTrigLine;
    if (!m_bOutputMode)
        oFill.setAlpha(128);
    poPainter->setBrush(oFill);
    poPainter->drawRect(m_lPlotWidth - w - 10, lLevel == 0 ? lRow - h - 5 : lRow, b.width() + 10, b.height() + 5);
    poPainter->restore();
    poPainter->drawText(m_lPlotWidth - w - 5, lLevel == 0 ? lRow - 5 : lRow + 15, sText);
    const QPen oChannelPen = poPainter->pen();
    // Two loops interleave the channel's colour and the trigger line colour: with the plot's left
    // edge at 50, this one draws 50 to 59 and 70 to 79, the second 60 to 69 and 80 to 89.
    for (int x = m_lPlotLeft; x < m_lPlotLeft + m_lPlotWidth; x += 20)
        poPainter->drawLine(x, lRow, std::min(x + 9, m_lPlotLeft + m_lPlotWidth), lRow);
    QPen oTrigPen = oChannelPen;
    oTrigPen.setColor(m_oColTrigLine);
    poPainter->setPen(oTrigPen);
    for (int x = m_lPlotLeft + 10; x < m_lPlotLeft + m_lPlotWidth; x += 20)
        poPainter->drawLine(x, lRow, std::min(x + 9, m_lPlotLeft + m_lPlotWidth), lRow);
    poPainter->setPen(oChannelPen);
    return w;
}

void QVX_AnalogDisplayScreen::drawTrigLevelHandle(QPainter* poPainter)
{
    if (!m_poHoveredTrigChannel || m_lHoveredTrigLevel < 0)
        return;
    QPen oPen(m_poHoveredTrigChannel->oGetColor());
    poPainter->setPen(oPen);
    drawTrigLevelMarker(m_lHoveredTrigLevel, mapFromGlobal(QCursor::pos()).y(), poPainter);
}

void QVX_AnalogDisplayScreen::moveTrigLevel(QPoint oPoint, int lLevel, QVX_Channel* poChannel)
{
    QVX_DevAIChannel* poCard = poChannel ? poChannel->poToDevAIChannel() : nullptr;
    if (poCard && bHasPlot()) {
        // For a range of -1000 to 1000, a height of 400 and the plot's top at 20, y 120 gives 1000
        // - 100 * 2000 / 400 = 500.
        double v = m_oArea.dYMax - double(oPoint.y() - m_lPlotTop) * (m_oArea.dYMax - m_oArea.dYMin) / m_lPlotHeight;
        // A spread channel is drawn shifted by its offset, so the offset comes off again to give
        // the channel's own value.
        if (m_bSpreadYAxis && m_pvoData) {
            for (const QVX_DisplayData& o : *m_pvoData)
                if (static_cast<int32_t>(o.getChannelId()) == poCard->lGetChID() && o.isYOffsetValid())
                    v -= o.getYOffset();
        }
        const double s = poCard->dGetLsbValue(poCard->dwGetPath(), 0);
        // The setters clamp to the converter's range, so a row outside the
        // plot never gives a level the card cannot take.
        if (lLevel == 0) {
            poCard->vSetTrigLevel0(v);
            // The moved level pushes the other one ahead of it: with a step of 2, level 0 set to
            // 100 under a level 1 of 200 moves level 1 to 98.
            if (poCard->dGetTrigLevel0() <= poCard->dGetTrigLevel1())
                poCard->vSetTrigLevel1(poCard->dGetTrigLevel0() - s);
        } else {
            poCard->vSetTrigLevel1(v);
            if (poCard->dGetTrigLevel1() >= poCard->dGetTrigLevel0())
                poCard->vSetTrigLevel0(poCard->dGetTrigLevel1() + s);
        }
        // At an end of the range the clamp can leave both levels on one raw value. With level 0 at
        // the lowest value, level 1 cannot go lower, so level 0 is raised by a step instead.
        if (poCard->lGetTrigLevel0() == poCard->lGetTrigLevel1()) {
            poCard->vSetTrigLevel1(poCard->dGetTrigLevel0() - s);
            if (poCard->lGetTrigLevel0() == poCard->lGetTrigLevel1())
                poCard->vSetTrigLevel0(poCard->dGetTrigLevel1() + s);
        }
        refresh();
    }
    Q_EMIT sigTriggerLevelChanged();
}
