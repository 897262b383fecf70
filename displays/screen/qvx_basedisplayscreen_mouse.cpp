// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's pointer, wheel and key handling: zoom rectangles, cursor
// drags, scale-mode clicks, wheel scrolling and scaling, axis clicks and the
// axis area dialogs, trigger level drags and popup channel names. The screen
// sends wishes; only a finished rectangle, an axis dialog and a bookmark
// produce an area here.
#include "displays/screen/qvx_basedisplayscreen.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QRubberBand>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/dialogs/qvx_dlgzoomto.h"
#include "widgets/qvx_fadetextpopup.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {

// This MIME format name ties the drag started in mouseMoveEvent to dragEnterEvent and dropEvent.
// They look the payload up by this exact text, so changing it in one place alone would make
// comment drags be ignored.
const char* const kpszDragComment = "DragComment";

QPoint oRounded(const QPointF& o) { return QPoint(qRound(o.x()), qRound(o.y())); }

// The comparisons are strict, so an area of zero width or height is refused along with a reversed
// one. The finite tests are needed as well: minus infinity to plus infinity would pass the order
// test.
bool bAreaUsable(const QVX_DisplaySettings& o)
{
    return std::isfinite(o.dXMin) && std::isfinite(o.dXMax) && std::isfinite(o.dYMin) &&
           std::isfinite(o.dYMax) && o.dXMin < o.dXMax && o.dYMin < o.dYMax;
}

}  // namespace

// --- small helpers ---

bool QVX_BaseDisplayScreen::bIsRubberBandShown() const { return m_poRubberBand && m_poRubberBand->isVisible(); }

// Without a band the result is a null rectangle. Hiding a widget keeps its geometry, so after a
// zoom this still returns the last band; bIsRubberBandShown tells whether it is on screen.
QRect QVX_BaseDisplayScreen::oGetRubberBandRect() const
{
    return m_poRubberBand ? m_poRubberBand->geometry() : QRect();
}

// Ends the drag without moving the level. mouseReleaseEvent therefore has to call moveTrigLevel
// first, while the level index and channel are still set; Escape calls this alone and so drops the
// drag.
void QVX_BaseDisplayScreen::vEndTrigLevelDrag()
{
    m_bTrigLevelDrag = false;
    m_lHoveredTrigLevel = -1;
    m_poHoveredTrigChannel = nullptr;
    setCursor(m_oCursorBeforeTrigLevel);
    update();
}

// The cancelled flag outlives the hidden band: the mouse button may still be down, and
// finishZoomRect checks the flag on release so that it does not zoom. The next press that opens a
// band clears it. A temporary zoom ends here, while a lasting m_lZoomRectMode stays on. The band
// must exist, since it is used without a check.
void QVX_BaseDisplayScreen::vCancelRubberBand()
{
    m_poRubberBand->hide();
    m_bZoomRectCancelled = true;
    if (m_bTemporaryZoom) {
        setCursor(m_oCursorBeforeTempZoom);
        m_bTemporaryZoom = false;
    }
}

bool QVX_BaseDisplayScreen::bTrigLevelHoverTest(const QPoint& oPos)
{
    // The cursor is saved just when no level was hovered before. Saving it on later moves would
    // store the size cursor set below, and that shape would then stay after the pointer has left
    // the line.
    if (m_lHoveredTrigLevel == -1)
        m_oCursorBeforeTrigLevel = cursor();
    m_lHoveredTrigLevel = -1;
    m_poHoveredTrigChannel = nullptr;
    // Level 0 is tested first and more narrowly: the two lines of a window
    // trigger may lie close together.
    static const int alReach[2] = {3, 5};
    // The reach is 3 pixels for level 0 and 5 for level 1. With the pointer at row 100, a level 0
    // line at 104 is missed (4 > 3) and a level 1 line at 105 is hit (5 <= 5). Within one level
    // the first match in map order wins, not the nearest.
    for (int lLevel = 0; lLevel < 2 && m_lHoveredTrigLevel < 0; ++lLevel) {
        for (auto it = m_amoTrigLevelRows[lLevel].cbegin(); it != m_amoTrigLevelRows[lLevel].cend(); ++it) {
            if (std::abs(oPos.y() - it.value()) <= alReach[lLevel]) {
                m_lHoveredTrigLevel = lLevel;
                m_poHoveredTrigChannel = it.key();
                break;
            }
        }
    }
    if (m_lHoveredTrigLevel >= 0) {
        setCursor(Qt::SizeVerCursor);
        return true;
    }
    setCursor(m_oCursorBeforeTrigLevel);
    return false;
}

// Returns the id of the channel drawn nearest to the pointer, or -1 when there is no data or
// nothing lies closer than lRadius. The comparison is strict, so a point exactly lRadius away does
// not count, and of two equally near channels the earlier one in m_pvoData is kept.
int QVX_BaseDisplayScreen::nearestChannelAt(const QPoint& oGlobalPos, int lRadius) const
{
    if (!m_pvoData)
        return -1;
    const QPoint m = mapFromGlobal(oGlobalPos);
    int lBest = -1;
    int lBestDist = lRadius;
    for (const QVX_DisplayData& o : *m_pvoData) {
        const bool bSingle = o.hasSingleValues();
        const uint32_t n = o.getNrOfPoints();
        for (uint32_t i = 0; i < n; ++i) {
            const int x = o.getPosX(i);
            // Leaving the loop here relies on the pixel columns of a channel rising with the
            // index. If they did not, nearer points further on would be missed.
            if (x > m.x() + lRadius)
                break;
            if (x + lRadius < m.x())
                continue;
            int lDist;
            if (bSingle) {
                lDist = static_cast<int>(std::hypot(double(m.x() - x), double(m.y() - o.getPosY(i))));
            } else {
                // A column covers a vertical span, and pixel rows grow downwards, so the two ends
                // are sorted first. Beside the span just the horizontal distance counts. With the
                // pointer at (100, 80), a column at x = 103 from row 60 to 90 is 3 away; from row
                // 20 to 40 it is hypot(3, 40), cut to 40.
                const int lTop = std::min(o.getPosYMin(i), o.getPosYMax(i));
                const int lBottom = std::max(o.getPosYMin(i), o.getPosYMax(i));
                if (m.y() >= lTop && m.y() <= lBottom)
                    lDist = std::abs(x - m.x());
                else
                    lDist = static_cast<int>(
                        std::hypot(double(m.x() - x), double(m.y() - (m.y() < lTop ? lTop : lBottom))));
            }
            if (lDist < lBestDist) {
                lBestDist = lDist;
                lBest = static_cast<int>(o.getChannelId());
            }
        }
    }
    return lBest;
}

// --- press, move, release ---

void QVX_BaseDisplayScreen::mousePressEvent(QMouseEvent* poEvent)
{
    const QPoint p = oRounded(poEvent->localPos());
    m_bMousePressed = true;
    setFocus(Qt::OtherFocusReason);
    if (poEvent->button() == Qt::LeftButton) {
        // The order sets the priority where targets overlap: a comment wins over a trigger level,
        // and both win over starting a zoom rectangle. For a trigger level just the flag is set
        // here; the level itself is moved on release.
        if (commentHitTest(p, false)) {
            setCursor(Qt::ClosedHandCursor);
        } else if (m_lHoveredTrigLevel >= 0) {
            m_bTrigLevelDrag = true;
        } else if (!m_bExtraOverlay && (m_lZoomRectMode != 0 || m_bTemporaryZoom)) {
            m_bZoomRectCancelled = false;
            m_oRubberOrigin = p;
            // The band starts with an invalid size, so a press without a move leaves less than 3
            // pixels in each direction and finishZoomRect treats it as no zoom.
            m_poRubberBand->setGeometry(QRect(p, QSize(-1, -1)));
            m_poRubberBand->show();
        }
    }
    // This tests buttons(), not button(): the menu is armed only if the right button is the sole
    // one held. It opens on release, which gives a right drag in cursor mode the chance to disarm
    // it.
    if (poEvent->buttons() == Qt::RightButton) {
        const bool bInColumns = m_lNumExtraYScales > 0 ? p.x() >= m_lPlotLeft : p.x() > m_lPlotLeft + 9;
        if (p.y() < m_lPlotHeight && bInColumns)
            m_bContextMenuPending = true;
    }
    // Kept unchanged during the whole drag. The 9 pixel drag threshold is measured from it, and
    // axisClick uses it to check that press and release fell on the same axis.
    m_oPressPos = p;
}

void QVX_BaseDisplayScreen::mouseMoveEvent(QMouseEvent* poEvent)
{
    const QPoint p = oRounded(poEvent->localPos());
    const bool bZoom = m_lZoomRectMode != 0 || m_bTemporaryZoom;
    // Clearing the pressed flag lets this run for the first move after a press alone, so
    // sigCursorPosChanged is sent at most once per drag. In a zoom mode the flag is cleared
    // without the signal.
    if (m_bCursorMode && m_bMousePressed && m_lHitKind == 0) {
        if (!bZoom)
            Q_EMIT sigCursorPosChanged();
        m_bMousePressed = false;
    }
    const Qt::MouseButtons eButtons = poEvent->buttons();
    if (eButtons == Qt::LeftButton) {
        if (m_lHitKind == 3) {
            m_oDragPreview = p;
            update();
        } else if (m_lHitKind == 4) {
            if (!m_pvoData || m_lTrackedDataIndex < 0 ||
                m_lTrackedDataIndex >= static_cast<int>(m_pvoData->size()))
                return;
            const QVX_DisplayData& o = (*m_pvoData)[static_cast<size_t>(m_lTrackedDataIndex)];
            const uint32_t n = o.getNrOfPoints();
            if (n == 0)
                return;
            // The marker snaps to the first point at or right of the pointer. With points at x =
            // 10, 20 and 30, a pointer at 14 gives 20; at 35 no point matches and the previous
            // preview stays.
            for (uint32_t i = 0; i < n; ++i) {
                if (o.getPosX(i) >= p.x()) {
                    m_oDragPreview = QPoint(o.getPosX(i), o.hasSingleValues() ? o.getPosY(i) : o.getPosYMax(i));
                    break;
                }
            }
            update();
        } else if (m_lHitKind == 1 || m_lHitKind == 2) {
            QByteArray abyData;
            {
                // The payload is two qint32 values, the display id and then the hit kind.
                // dropEvent reads them in this order and dragEnterEvent reads just the first, so
                // the id has to stay in front. The inner scope ends the stream before the bytes
                // are handed on.
                QDataStream oStream(&abyData, QIODevice::WriteOnly);
                oStream << static_cast<qint32>(m_lOwnDisplayId) << static_cast<qint32>(m_lHitKind);
            }
            QMimeData* poMime = new QMimeData;
            poMime->setData(QLatin1String(kpszDragComment), abyData);
            QDrag* poDrag = new QDrag(this);
            // The drag object takes ownership of the MIME data, and Qt deletes the drag object
            // itself, so neither is freed here. The move itself is done by dropEvent, which runs
            // while exec is still waiting.
            poDrag->setMimeData(poMime);
            poDrag->setPixmap(grab(m_oHitRect.adjusted(-3, -3, 3, 3)));
            poDrag->exec(Qt::CopyAction);
        } else if (!bZoom) {
            if (m_bTrigLevelDrag || m_bExtraOverlay) {
                update();
            } else if (m_bCursorMode) {
                if (m_bScaleXMode || m_bScaleYMode)
                    Q_EMIT sigActivateCursor();
                moveCursor(CURSOR_A, p);
            } else {
                m_oLastDragPos = p;
                // The distance is taken from the press position, not from the last move. After a
                // press at x = 100 a move to 109 places no cursor and one to 110 does, which keeps
                // a slightly shaky click from switching the cursors on.
                if (std::abs(p.x() - m_oPressPos.x()) > 9 || std::abs(p.y() - m_oPressPos.y()) > 9) {
                    moveCursor(CURSOR_A, p);
                    setShowCursors(true);
                    Q_EMIT sigActivateCursor();
                }
            }
        } else {
            // A temporary zoom overrides the lasting mode while it is active. Mode 1 is a free
            // rectangle, mode 2 a band of full height that selects X, mode 3 a band of full width
            // that selects Y. With spread Y axes mode 1 acts like mode 2.
            const int lMode = m_bTemporaryZoom ? m_lTempZoomMode : m_lZoomRectMode;
            const QPoint o = m_oRubberOrigin;
            QRect oBand;
            if (lMode == 1 && !m_bSpreadYAxis)
                oBand = QRect(o, p);
            else if (lMode == 1 || lMode == 2)
                oBand = QRect(QPoint(o.x(), -1), QPoint(p.x() - 1, height() - 1));
            else if (lMode == 3)
                oBand = QRect(QPoint(-1, o.y()), QPoint(width() - 1, p.y() - 1));
            // normalized() allows dragging to the left or upwards. For another mode value oBand
            // would be a null rectangle, so the band is left as it is. The edges at -1 are brought
            // back into the widget by finishZoomRect.
            if (lMode >= 1 && lMode <= 3)
                m_poRubberBand->setGeometry(oBand.normalized());
        }
        return;
    }
    if (eButtons == Qt::RightButton) {
        if (m_lZoomRectMode != 0 || !m_bCursorMode) {
            m_oLastDragPos = p;
            if (std::abs(p.x() - m_oPressPos.x()) > 9 || std::abs(p.y() - m_oPressPos.y()) > 9) {
                moveCursor(CURSOR_B, p);
                setShowCursors(true);
                Q_EMIT sigActivateCursor();
            }
        } else {
            // A right drag in cursor mode moves cursor B, so the menu armed by the press must not
            // open on release.
            m_bContextMenuPending = false;
            if (m_bScaleXMode || m_bScaleYMode)
                Q_EMIT sigActivateCursor();
            moveCursor(CURSOR_B, p);
        }
        return;
    }
    if (eButtons != Qt::NoButton)
        return;

    // Hovering.
    if (m_bPopupChannelNames) {
        const int lId = nearestChannelAt(poEvent->globalPos(), 50);
        // A popup appears when the nearest channel changes, not on each move. The id is stored
        // below even when it is -1, so leaving a curve and coming back to it shows the name again.
        if (lId != m_lPopupChId && lId != -1) {
            QVector<QVX_Channel*> vpoChannels;
            getDrawChannels(vpoChannels);
            // This return leaves the whole handler, so the pointer shape is not updated for this
            // move either. m_lPopupChId keeps its old value, and the next move tries again.
            if (!m_pvoData || vpoChannels.size() > static_cast<int>(m_pvoData->size()))
                return;
            for (QVX_Channel* poCh : qAsConst(vpoChannels)) {
                if (!poCh || poCh->lGetChID() != lId)
                    continue;
                const int lFade = static_cast<int>(QVX_Settings::poGetInstance()->m_dwPopupChNamesFadeOut);
                QVX_FadeTextPopup* poPopup = new QVX_FadeTextPopup(lFade, this);
                poPopup->oTextColor = poCh->oGetColor();
                poPopup->setText(poCh->sGetName());
                poPopup->move(p);
                poPopup->show();
                m_poPopup = poPopup;
                break;
            }
        }
        m_lPopupChId = lId;
    }
    if (isOnAxis(p, 0) || isOnAxis(p, 1)) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    if (commentHitTest(p, true))
        return;
    // The hover test runs just while levels are shown. When it finds none it has already restored
    // the saved cursor, and the zoom or hover shape chosen here then replaces that.
    if (!m_bShowTrigLevels || !bTrigLevelHoverTest(p)) {
        if (m_lZoomRectMode == 1)
            setCursor(m_oZoomCursor);
        else if (m_lZoomRectMode == 2)
            setCursor(m_oZoomCursorX);
        else if (m_lZoomRectMode == 3)
            setCursor(m_oZoomCursorY);
        else if (!handleHover(p))
            setCursor(Qt::ArrowCursor);
    }
}

void QVX_BaseDisplayScreen::mouseReleaseEvent(QMouseEvent* poEvent)
{
    const QPoint p = oRounded(poEvent->localPos());
    m_bDropped = false;
    // Hit kinds 3 and 4 are marker drags followed by mouse moves and finished here; kinds 1 and 2
    // are Qt drags finished in dropEvent. Returning for each nonzero kind keeps the release from
    // also ending a zoom or reporting a new cursor position.
    if (m_lHitKind == 3)
        moveDisplayCommentMarker(m_oDragPreview);
    else if (m_lHitKind == 4)
        moveChannelComment(m_oDragPreview);
    if (m_lHitKind != 0) {
        m_lHitKind = 0;
        setCursor(m_oCursorBeforeComment);
        return;
    }
    if (m_bTrigLevelDrag) {
        moveTrigLevel(p, m_lHoveredTrigLevel, m_poHoveredTrigChannel);
        vEndTrigLevelDrag();
        return;
    }
    const bool bZoom = m_lZoomRectMode != 0 || m_bTemporaryZoom;
    if (bZoom && poEvent->button() == Qt::LeftButton) {
        finishZoomRect();
    } else if (!bZoom) {
        if (m_bScaleXMode && poEvent->button() == Qt::LeftButton) {
            Q_EMIT sigScaleYAxe();
        } else if (m_bScaleYMode && poEvent->button() == Qt::LeftButton) {
            Q_EMIT sigScaleXAxe();
        } else if (!m_bScaleXMode && !m_bScaleYMode && m_bCursorMode) {
            Q_EMIT sigNewCursorPos();
            m_bMousePressed = false;
            // The distance is kept in axis values, not pixels, and is signed: A at (2, 5) and B at
            // (7, 4) give (5, -1).
            m_oTrackDistance = m_astCursor[CURSOR_B].oValuePos - m_astCursor[CURSOR_A].oValuePos;
        }
    }
    if (m_bContextMenuPending) {
        m_oContextMenuPos = poEvent->globalPos();
        m_bContextMenuPending = false;
        showContextMenu(m_oContextMenuPos);
    }
    if (poEvent->button() == Qt::RightButton)
        axisClick(p, poEvent->globalPos());
}

// Turns the band's pixels into a value area, rounds and checks it, then stores and announces it.
// The early returns for a small or unusable band come before the temporary zoom is ended, so
// another rectangle can be drawn while it is still active.
void QVX_BaseDisplayScreen::finishZoomRect()
{
    const QRect oBand = m_poRubberBand->geometry();
    const int lLeft = qBound(0, oBand.left(), width());
    const int lRight = qBound(0, oBand.right(), width());
    const int lTop = qBound(0, oBand.top(), height());
    const int lBottom = qBound(0, oBand.bottom(), height());
    m_poRubberBand->hide();
    if (m_bZoomRectCancelled)
        return;
    // The plot size test also protects the divisions below, where a width or height of 1 would
    // give a divisor of 0.
    if (lRight - lLeft < 3 || lBottom - lTop < 3 || m_lPlotWidth < 2 || m_lPlotHeight < 2) {
        renderBackground();
        return;
    }
    // A plot of n pixels has n - 1 steps between its first and last pixel. For Y from -5000 to
    // 5000 and a height of 501 a pixel is worth 20. Rows count down from dYMax, so a band from row
    // 100 to 350 gives 3000 down to -2000.
    const double dXPerPixel = (m_oArea.dXMax - m_oArea.dXMin) / (m_lPlotWidth - 1);
    const double dYPerPixel = (m_oArea.dYMax - m_oArea.dYMin) / (m_lPlotHeight - 1);
    QVX_DisplaySettings oNew;
    pixelRangeToValuesX(QRect(QPoint(lLeft, lTop), QPoint(lRight, lBottom)), dXPerPixel, oNew.dXMin, oNew.dXMax);
    oNew.dYMax = m_oArea.dYMax - lTop * dYPerPixel;
    oNew.dYMin = m_oArea.dYMax - lBottom * dYPerPixel;
    QVector<QVX_Channel*> vpoChannels;
    getDrawChannels(vpoChannels);
    ChannelUnitScaling* poScaling =
        vpoChannels.isEmpty() || !vpoChannels.first() ? nullptr : vpoChannels.first()->poGetUnitScaling();
    if (poScaling && poScaling->bUnitValid)
        oNew.roundAreaYInUnit(*poScaling);
    else
        oNew.roundAreaY();
    // A degenerate area (a zoom far beyond the number range) never reaches
    // the thread.
    if (!bAreaUsable(oNew)) {
        renderBackground();
        return;
    }
    m_oArea = oNew;
    m_bPictureStale = true;
    Q_EMIT sigSetDisplaySettings(oNew);
    // The measuring cursors keep their values, so their pixel positions have to be worked out
    // again, and this must come after the new area is stored in m_oArea.
    for (CursorRecord& stCur : m_astCursor) {
        const QPoint oPx = valueToPixel(stCur.oValuePos.x(), stCur.oValuePos.y());
        stCur.lPixelX = oPx.x();
        stCur.lPixelY = oPx.y();
    }
    renderBackground();
    if (m_bTemporaryZoom) {
        setCursor(m_oCursorBeforeTempZoom);
        m_bTemporaryZoom = false;
    }
}

// Opens the range dialog when press and release both lie on the same axis; a drag that merely ends
// there does nothing. With extra Y scales the axis is the strip left of the plot, and the release
// column picks the scale. Otherwise it is the strip of m_lYScaleWidth pixels that starts at
// m_lPlotLeft.
void QVX_BaseDisplayScreen::axisClick(const QPoint& r, const QPoint& oGlobalPos)
{
    const QPoint& p = m_oPressPos;
    if (r.y() >= m_lPlotHeight && r.x() >= m_lPlotLeft && p.y() >= m_lPlotHeight && p.x() >= m_lPlotLeft) {
        slAxisClicked(DIRECTION_X, 0, oGlobalPos);
        return;
    }
    if (r.y() > m_lPlotHeight)
        return;
    if (m_lNumExtraYScales > 0) {
        if (r.x() <= m_lPlotLeft && p.x() <= m_lPlotLeft)
            slAxisClicked(DIRECTION_Y, yScaleIndexAt(r.x()), oGlobalPos);
        return;
    }
    if (r.x() <= m_lPlotLeft + m_lYScaleWidth && p.x() <= m_lPlotLeft + m_lYScaleWidth)
        slAxisClicked(DIRECTION_Y, 0, oGlobalPos);
}

// Asks for a new range for one axis and sends it as a wish: m_oArea is read but not changed here.
// A cancelled dialog, an unchanged range or an unusable one sends nothing.
void QVX_BaseDisplayScreen::slAxisClicked(DIRECTION eDir, int lScaleIdx, QPoint)
{
    if (m_poRequest && m_poRequest->bIsDeviceChannelView()) {
        QMessageBox::information(this, tr("Zooming not available"),
                                 tr("Changing the visible are is not possible while stream mode is running."),
                                 QMessageBox::Ok);
        return;
    }
    if (eDir == DIRECTION_X) {
        std::vector<QVX_FileChannel*> vpoFiles;
        if (m_poRequest) {
            for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumAIChannels()); ++i)
                if (QVX_Channel* po = m_poRequest->poGetAIChannel(i, true))
                    if (QVX_FileChannel* poFile = po->poGetFileChannel())
                        vpoFiles.push_back(poFile);
            for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumDIChannels()); ++i)
                if (QVX_Channel* po = m_poRequest->poGetDIChannel(i))
                    if (QVX_FileChannel* poFile = po->poGetFileChannel())
                        vpoFiles.push_back(poFile);
        }
        QVX_DlgZoomTo oDlg(0, vpoFiles, this, m_oArea.dXMin, m_oArea.dXMax);
        if (oDlg.exec() != QDialog::Accepted)
            return;
        QVX_DisplaySettings oNew = m_oArea;
        oNew.dXMin = oDlg.dGetMin();
        oNew.dXMax = oDlg.dGetMax();
        if (oNew == m_oArea || !bAreaUsable(oNew))
            return;
        oNew.roundAreaX();
        // Rounding has moved the bounds, so the order is checked again before the area is sent.
        if (!bAreaUsable(oNew))
            return;
        Q_EMIT sigSetDisplaySettings(oNew);
        renderBackground();
        return;
    }
    // The Y scale under the click: with the base scale among the scales,
    // index 0 is the base scale and i the custom scaling i - 1.
    ChannelUnitScaling* poScaling = nullptr;
    // Example with two custom scalings: if m_lNumExtraYScales is 2, index 0 is the base scale and
    // index 2 is custom scaling 1; if it is 1, there is no base scale and index 0 is custom
    // scaling 0. An index outside the list falls back to the base scale through the nullptr
    // default.
    const int lCustom = m_vpoYScalings.size();
    if (m_lNumExtraYScales >= lCustom)
        poScaling = lScaleIdx >= 1 ? m_vpoYScalings.value(lScaleIdx - 1, nullptr) : nullptr;
    else
        poScaling = m_vpoYScalings.value(lScaleIdx, nullptr);
    double dMin, dMax;
    QString sUnit;
    if (poScaling) {
        dMin = poScaling->dToCustomUnit(m_oArea.dYMin);
        dMax = poScaling->dToCustomUnit(m_oArea.dYMax);
        sUnit = poScaling->sUnit;
    } else {
        // The area holds Y in thousandths of a volt, while the base scale's dialog works in volts:
        // 2500 is shown as 2.5.
        dMin = m_oArea.dYMin / 1000.0;
        dMax = m_oArea.dYMax / 1000.0;
        sUnit = QStringLiteral("V");
    }
    QVX_DlgZoomTo oDlg(3, sUnit, this, dMin, dMax);
    if (oDlg.exec() != QDialog::Accepted)
        return;
    double dNewMin = oDlg.dGetMin();
    double dNewMax = oDlg.dGetMax();
    if (poScaling) {
        // dFromCustomUnit returns area units. Dividing by 1000 brings them to the same form as the
        // base scale's input, so the multiplication below serves both cases.
        dNewMin = poScaling->dFromCustomUnit(dNewMin) / 1000.0;
        dNewMax = poScaling->dFromCustomUnit(dNewMax) / 1000.0;
    }
    QVX_DisplaySettings oNew = m_oArea;
    oNew.dYMin = dNewMin * 1000.0;
    oNew.dYMax = dNewMax * 1000.0;
    // A custom scale may turn the order round (a falling conversion).
    if (oNew.dYMin > oNew.dYMax)
        std::swap(oNew.dYMin, oNew.dYMax);
    if (oNew == m_oArea || !bAreaUsable(oNew))
        return;
    if (poScaling && poScaling->bUnitValid)
        oNew.roundAreaYInUnit(*poScaling);
    else
        oNew.roundAreaY();
    if (!bAreaUsable(oNew))
        return;
    Q_EMIT sigSetDisplaySettings(oNew);
    renderBackground();
}

// Axes come first and end the handling. A bookmark hit ends just the loop, so the comment handling
// still runs for the same click. Where bookmarks overlap, the first in the list wins.
void QVX_BaseDisplayScreen::mouseDoubleClickEvent(QMouseEvent* poEvent)
{
    if (poEvent->buttons() != Qt::LeftButton)
        return;
    const QPoint p = oRounded(poEvent->localPos());
    if (isOnAxis(p, 0)) {
        slAxisClicked(DIRECTION_X, 0, poEvent->globalPos());
        return;
    }
    if (isOnAxis(p, 1)) {
        slAxisClicked(DIRECTION_Y, yScaleIndexAt(p.x()), poEvent->globalPos());
        return;
    }
    if (m_bShowZoomBookmarks) {
        for (const ZoomBookmark& o : qAsConst(m_voBookmarks)) {
            if (oBookmarkRect(o.oArea).contains(p)) {
                Q_EMIT sigSetDisplaySettings(o.oArea);
                break;
            }
        }
    }
    if (m_bShowComments)
        commentDoubleClick(p);
}

// --- wheel and keys ---

void QVX_BaseDisplayScreen::wheelEvent(QWheelEvent* poEvent)
{
    const bool bUp = poEvent->angleDelta().y() > 0;
    const Qt::KeyboardModifiers eMods = poEvent->modifiers();
    // The scale modes take precedence over Ctrl, and Ctrl over Shift. Plain and Shift scrolling
    // clear this flag and so do not start the update timer.
    bool bScaling = true;
    if (m_bScaleXMode) {
        bUp ? Q_EMIT sigSetXAxeScaleDimDown() : Q_EMIT sigSetXAxeScaleDimUp();
    } else if (m_bScaleYMode) {
        bUp ? Q_EMIT sigSetYAxeScaleDimDown() : Q_EMIT sigSetYAxeScaleDimUp();
    } else if (eMods & Qt::ControlModifier) {
        if (bUp) {
            Q_EMIT sigSetXAxeScaleDimDown();
            Q_EMIT sigSetYAxeScaleDimDown();
        } else {
            Q_EMIT sigSetXAxeScaleDimUp();
            Q_EMIT sigSetYAxeScaleDimUp();
        }
    } else {
        bScaling = false;
        if (eMods & Qt::ShiftModifier)
            bUp ? Q_EMIT sigScrollLeft() : Q_EMIT sigScrollRight();
        else
            bUp ? Q_EMIT sigScrollUp() : Q_EMIT sigScrollDown();
    }
    // One pass 250 ms after the last scaling step, however many steps come.
    if (bScaling)
        m_poUpdateTimer->start(250);
    poEvent->accept();
}

void QVX_BaseDisplayScreen::keyPressEvent(QKeyEvent* poEvent)
{
    if (poEvent->key() == Qt::Key_Escape) {
        // Ending the drag here also clears its flag, so the later mouse release does not move the
        // trigger level.
        if (m_bTrigLevelDrag)
            vEndTrigLevelDrag();
        if (m_lZoomRectMode != 0) {
            // Escape works in two stages: with a band on screen it drops the band and keeps the
            // mode, and without one it asks to leave the mode. The mode is not changed here, just
            // requested through the signal.
            if (!m_poRubberBand->isHidden()) {
                vCancelRubberBand();
            } else {
                static const SCREEN_CTXMENU_COMMAND aeLeave[3] = {SCREEN_CMD_ZOOM_RECT, SCREEN_CMD_ZOOM_RECT_X,
                                                                  SCREEN_CMD_ZOOM_RECT_Y};
                // The range check guards the array index: mode 1 uses entry 0, and mode 3 uses
                // entry 2.
                if (m_lZoomRectMode >= 1 && m_lZoomRectMode <= 3)
                    Q_EMIT sigCtxMenuCommand(aeLeave[m_lZoomRectMode - 1], false);
            }
        } else if (m_bTemporaryZoom && !m_poRubberBand->isHidden()) {
            vCancelRubberBand();
        }
    }
    QWidget::keyPressEvent(poEvent);
}

void QVX_BaseDisplayScreen::keyReleaseEvent(QKeyEvent* poEvent)
{
    // Letting go of the key drops an unfinished rectangle. With no lasting zoom mode set, the
    // mouse release that follows no longer counts as a zoom and does not reach finishZoomRect.
    if (poEvent->key() == m_lTempZoomKey && m_bTemporaryZoom && poEvent->modifiers() == Qt::NoModifier) {
        setCursor(m_oCursorBeforeTempZoom);
        m_poRubberBand->hide();
        m_bTemporaryZoom = false;
    }
    QWidget::keyReleaseEvent(poEvent);
}

// --- comment drags inside the display ---

void QVX_BaseDisplayScreen::dragEnterEvent(QDragEnterEvent* poEvent)
{
    const QMimeData* poMime = poEvent->mimeData();
    if (!poMime || !poMime->hasFormat(QLatin1String(kpszDragComment)))
        return;
    QDataStream oStream(poMime->data(QLatin1String(kpszDragComment)));
    qint32 lDisplayId = -1;
    oStream >> lDisplayId;
    // Qt delivers a drop only after the drag was accepted, so a comment from another display is
    // turned away here. The status test catches a payload too short to hold the id.
    if (oStream.status() == QDataStream::Ok && lDisplayId == m_lOwnDisplayId)
        poEvent->acceptProposedAction();
}

void QVX_BaseDisplayScreen::dropEvent(QDropEvent* poEvent)
{
    const QMimeData* poMime = poEvent->mimeData();
    if (!poMime || !poMime->hasFormat(QLatin1String(kpszDragComment)))
        return;
    QDataStream oStream(poMime->data(QLatin1String(kpszDragComment)));
    qint32 lDisplayId = -1;
    qint32 lKind = 0;
    oStream >> lDisplayId >> lKind;
    if (oStream.status() != QDataStream::Ok || lDisplayId != m_lOwnDisplayId)
        return;
    const QPoint p = poEvent->pos();
    if (lKind == 1)
        moveDisplayComment(p);
    else if (lKind == 2)
        moveChannelCommentBox(p);
    // This is the same reset that mouseReleaseEvent does for marker drags. A hit kind left set
    // would make the next left move start another comment drag.
    setCursor(m_oCursorBeforeComment);
    m_lHitKind = 0;
    poEvent->acceptProposedAction();
}

// poS must not be null, as it is used without a check. On cancel roNew stays untouched. The result
// is true if the accepted range differs from m_oArea. The new bounds are neither ordered, rounded
// nor tested here, unlike in slAxisClicked, so that is left to the caller.
bool QVX_BaseDisplayScreen::bAskAxisRange(DIRECTION eDir, int lDialogMode, const ChannelUnitScaling* poS,
                                          QVX_DisplaySettings& roNew)
{
    const bool bX = eDir == DIRECTION_X;
    QVX_DlgZoomTo oDlg(lDialogMode, bX ? poS->sTimeUnit : poS->sUnit, this,
                       bX ? poS->dToCustomUnitX(m_oArea.dXMin) : poS->dToCustomUnit(m_oArea.dYMin),
                       bX ? poS->dToCustomUnitX(m_oArea.dXMax) : poS->dToCustomUnit(m_oArea.dYMax));
    if (oDlg.exec() != QDialog::Accepted)
        return false;
    roNew = m_oArea;
    if (bX) {
        roNew.dXMin = poS->dFromCustomUnitX(oDlg.dGetMin());
        roNew.dXMax = poS->dFromCustomUnitX(oDlg.dGetMax());
    } else {
        roNew.dYMin = poS->dFromCustomUnit(oDlg.dGetMin());
        roNew.dYMax = poS->dFromCustomUnit(oDlg.dGetMax());
    }
    return !(roNew == m_oArea);
}
