// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/preview/qvx_previewdisplayscreen.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// Draws the curves into a pixmap and lets the mouse move, resize or replace the marker over it.
// renderPixmap redraws the curves when data, background or size change; paintEvent only copies the
// pixmap and lays selection, trigger line, marker and cursors over it. Hovering decides which part
// of the marker a press will grab, moves report the range while dragging, and the release sends
// the final area. Mouse, wheel and Escape have an effect only between setData and clearData.
int lRound(double d)
{
    return static_cast<int>(std::floor(d + 0.5));
}

} // namespace

QVX_PreviewDisplayScreen::QVX_PreviewDisplayScreen(QWidget* poParent) : QWidget(poParent)
{
    setWindowTitle(tr("Preview"));
    QPalette oPalette = palette();
    oPalette.setColor(QPalette::Window, Qt::black);
    setPalette(oPalette);
    setAutoFillBackground(true);
    // Moves without a button must arrive, since they decide which marker part the next press
    // grabs; click focus lets Escape reach keyPressEvent.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_oMarker = QRect(QPoint(50, 0), QPoint(249, std::max(0, height() - 1)));
    m_oMarkerAtPress = m_oMarker;
    m_oSelection = QRect(QPoint(100, 0), QPoint(299, std::max(0, height() - 1)));
    // Right minus left, one less than QRect::width(): 249 - 50 = 199. The drag code relies on this
    // form.
    m_lMarkerWidth = m_oMarker.right() - m_oMarker.left();
}

void QVX_PreviewDisplayScreen::setMarkerShown(bool bShown)
{
    m_bMarkerShown = bShown;
    update();
}

// m_lMarkerWidth keeps the uncut width: on 500 pixels, -100 to 200 shows the marker at 0 to 200
// but stores 300, so a move that hits a border gives the marker its full width back.
void QVX_PreviewDisplayScreen::setMarkerRange(int lLeft, int lRight)
{
    const int w = width();
    m_oMarker.setLeft(lLeft < 0 ? 0 : std::min(lLeft, w));
    m_oMarker.setRight(lRight < 0 ? 0 : std::min(lRight, w));
    m_lMarkerWidth = lRight - lLeft;
    update();
}

// Keeps the pointer, not a copy: the vector must stay alive until the next setData or clearData,
// because a background change or resize reads it again.
void QVX_PreviewDisplayScreen::setData(const std::vector<QVX_DisplayData>* poData, int lTriggerX)
{
    m_poData = poData;
    m_lTriggerX = lTriggerX;
    m_bMarkerShown = true;
    m_bDataShown = true;
    m_bTriggerKnown = true;
    renderPixmap();
}

void QVX_PreviewDisplayScreen::clearData()
{
    m_poData = nullptr;
    m_bMarkerShown = false;
    m_bDataShown = false;
    m_bTriggerKnown = false;
    renderPixmap();
}

void QVX_PreviewDisplayScreen::setCursorColor(int lCursor, const QColor& roColor)
{
    if (lCursor == 0 || lCursor == 1)
        m_aoCursorColor[lCursor] = roColor;
}

void QVX_PreviewDisplayScreen::setCursorX(int lCursor, int32_t lX)
{
    if (lCursor == 0 || lCursor == 1)
        m_alCursorX[lCursor] = lX;
}

void QVX_PreviewDisplayScreen::setBackgroundColor(const QColor& roColor)
{
    m_oBackground = roColor;
    renderPixmap();
}

void QVX_PreviewDisplayScreen::renderPixmap()
{
    if (m_oPixmap.size() != size())
        m_oPixmap = QPixmap(std::max(1, width()), std::max(1, height()));
    m_oPixmap.fill(m_oBackground);
    if (m_bDataShown && m_poData && m_poRequest) {
        QPainter oPainter(&m_oPixmap);
        QVX_MutexLocker oLock(&m_poRequest->roGetMutex());
        const int n = static_cast<int>(m_poRequest->dwGetNumAIChannels());
        for (int c = 0; c < n; ++c) {
            QVX_Channel* poChannel = m_poRequest->poGetAIChannel(c, false);
            if (!poChannel)
                continue;
            const uint32_t dwId = static_cast<uint32_t>(poChannel->lGetChID());
            // Matched by channel id rather than index, so a channel that has no data here is left
            // out and does not take another's curve.
            const auto it = std::find_if(m_poData->begin(), m_poData->end(),
                                         [dwId](const QVX_DisplayData& o) { return o.getChannelId() == dwId; });
            if (it == m_poData->end())
                continue;
            const QVX_DisplayData& ro = *it;
            oPainter.setPen(QPen(poChannel->oGetColor(), 1));
            QVX_FileChannel* poFile = poChannel->poGetFileAIChannel();
            // Above a length of 8191 each point becomes a vertical line from its maximum to its
            // minimum; a shorter file, or a channel without one, is drawn as a curve joining the
            // maximum positions alone.
            const bool bLong = poFile && poFile->qwGetLen(true) > 8191;
            const uint32_t m = ro.getNrOfPoints();
            if (bLong) {
                for (uint32_t j = 0; j < m; ++j)
                    oPainter.drawLine(ro.getPosX(j), ro.getPosYMax(j), ro.getPosX(j), ro.getPosYMin(j));
                continue;
            }
            if (m == 0)
                continue;
            int x0 = ro.getPosX(0), y0 = ro.getPosYMax(0);
            for (uint32_t j = 1; j < m; ++j) {
                const int x = ro.getPosX(j), y = ro.getPosYMax(j);
                // Points in the same column give a vertical line and leave x0, y0 at the column's
                // first point: (10,5), (10,9), (11,7) draw column 10 from 5 to 9, then a line from
                // (10,5) to (11,7).
                if (x == x0) {
                    oPainter.drawLine(x, y0, x, y);
                    continue;
                }
                if (!ro.isSegmentStart(j))
                    oPainter.drawLine(x0, y0, x, y);
                x0 = x;
                y0 = y;
            }
        }
    }
    update();
}

// An edge strictly inside the selection turns black to stand out from its light grey: for a
// selection of 100 to 200, 150 is black and 100 keeps its colour. normalized() covers a selection
// drawn from right to left.
QColor QVX_PreviewDisplayScreen::oBracketColor(int lEdge, const QColor& roNormal) const
{
    if (m_bSelectionShown) {
        const QRect o = m_oSelection.normalized();
        if (lEdge > o.left() && lEdge < o.right())
            return Qt::black;
    }
    return roNormal;
}

void QVX_PreviewDisplayScreen::drawMarker(QPainter& roPainter, const QRect& roMarker, const QColor& roColor) const
{
    const int l = roMarker.left(), r = roMarker.right(), t = roMarker.top(), b = roMarker.bottom();
    // Narrow markers get arms of half their width so the two brackets do not cross: 12 pixels give
    // 6, while 20 and more give 10.
    const int lArm = r - l < 20 ? (r - l) / 2 : 10;
    QPen oPen(oBracketColor(l, roColor), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    roPainter.setPen(oPen);
    roPainter.drawLine(l, t, l + lArm, t);
    roPainter.drawLine(l, t, l, b);
    // resizeEvent puts the bottom at height(), one below the last row, so b - 1 is the lowest
    // visible line.
    roPainter.drawLine(l, b - 1, l + lArm, b - 1);
    oPen.setColor(oBracketColor(r, roColor));
    roPainter.setPen(oPen);
    roPainter.drawLine(r, t, r - lArm, t);
    roPainter.drawLine(r, t, r, b);
    roPainter.drawLine(r, b - 1, r - lArm, b - 1);
}

void QVX_PreviewDisplayScreen::paintEvent(QPaintEvent*)
{
    QPainter oPainter(this);
    oPainter.drawPixmap(0, 0, m_oPixmap);
    if (m_bSelectionShown) {
        oPainter.save();
        oPainter.setOpacity(0.7);
        oPainter.fillRect(m_oSelection.normalized(), Qt::lightGray);
        oPainter.restore();
    }
    if (m_bTriggerKnown && m_bTrigLineVisible) {
        oPainter.setPen(m_oTrigLineColor);
        for (int y = 0; y < height(); y += 10)
            oPainter.drawLine(m_lTriggerX, y, m_lTriggerX, std::min(y + 4, height() - 1));
    }
    if (m_bMarkerShown) {
        if (m_bDragMove || m_bDragLeft || m_bDragRight)
            drawMarker(oPainter, m_oMarkerAtPress, Qt::darkGray);
        drawMarker(oPainter, m_oMarker, Qt::lightGray);
    }
    if (m_bCursorMode) {
        for (int c = 0; c < 2; ++c) {
            oPainter.setPen(QPen(m_aoCursorColor[c], 1));
            oPainter.drawLine(m_alCursorX[c], 0, m_alCursorX[c], height());
        }
    }
}

void QVX_PreviewDisplayScreen::resizeEvent(QResizeEvent* poEvent)
{
    QWidget::resizeEvent(poEvent);
    m_oSelection.setBottom(height());
    m_oMarker.setBottom(height());
    m_oMarkerAtPress.setBottom(height());
    m_oPixmap = QPixmap(std::max(1, width()), std::max(1, height()));
    // Sent before renderPixmap: the controller clears the old data in its slot, so curves placed
    // for the old size are not drawn into the new pixmap.
    Q_EMIT sigScreenResized(height(), width());
    renderPixmap();
}

double QVX_PreviewDisplayScreen::dStep() const
{
    return width() > 0 ? (m_oArea.dXMax - m_oArea.dXMin) / width() : 0.0;
}

bool QVX_PreviewDisplayScreen::bReportedRange(bool bMoveForm, double& rdMin, double& rdMax) const
{
    if (m_oMarker.left() == m_oMarkerAtPress.left() && m_oMarker.right() == m_oMarkerAtPress.right())
        return false;
    const double dStepX = dStep();
    rdMin = m_oMarker.left() * dStepX + m_oArea.dXMin;
    // A move keeps the exact span of the visible area instead of the rounded pixels, so the zoom
    // does not drift. With 0.05 per pixel from 0, a marker moved to 120 with an area of 5 to 10.02
    // gives 6 to 11.02, where pixels would give 11.
    if (bMoveForm)
        rdMax = rdMin + (m_poVisibleArea ? m_poVisibleArea->dXMax - m_poVisibleArea->dXMin
                                         : (m_oMarker.right() - m_oMarker.left()) * dStepX);
    else
        rdMax = m_oMarker.right() * dStepX + m_oArea.dXMin;
    return true;
}

void QVX_PreviewDisplayScreen::mousePressEvent(QMouseEvent* poEvent)
{
    if (!m_bDataShown)
        return;
    const int x = lRound(poEvent->localPos().x());
    if (poEvent->button() == Qt::LeftButton) {
        if (m_bOverLeft)
            m_bDragLeft = true;
        else if (m_bOverRight)
            m_bDragRight = true;
        else if (m_bOverInside) {
            m_bDragMove = true;
            // Distances from the pointer to both edges: pressing at 130 in a marker of 100 to 200
            // stores 30 and 70, and each move rebuilds the edges from them.
            m_lGrabLeft = x - m_oMarker.left();
            m_lGrabRight = m_oMarker.right() - x;
        }
        m_oMarkerAtPress = m_oMarker;
    } else if (poEvent->button() == Qt::RightButton) {
        setCursor(Qt::IBeamCursor);
        m_bSelecting = true;
        m_bSelectionShown = true;
        const int lX = std::clamp(x, 0, width());
        m_oSelection.setLeft(lX);
        m_oSelection.setRight(lX);
    }
    m_bButtonDown = true;
    update();
}

void QVX_PreviewDisplayScreen::mouseMoveEvent(QMouseEvent* poEvent)
{
    if (!m_bDataShown)
        return;
    const int x = lRound(poEvent->localPos().x());
    const int y = lRound(poEvent->localPos().y());
    const int w = width();
    int L = m_oMarker.left(), R = m_oMarker.right();
    if (!m_bButtonDown) {
        m_bOverLeft = m_bOverRight = m_bOverInside = false;
        const int H = m_oMarker.bottom();
        // In the middle third of the height an edge counts as inside, so even a marker too narrow
        // for an inner area can be moved.
        const bool bMiddle = H / 3 < y && y < 2 * H / 3;
        if (std::abs(x - L) <= 2) {
            (bMiddle ? m_bOverInside : m_bOverLeft) = true;
        } else if (std::abs(x - R) <= 2) {
            (bMiddle ? m_bOverInside : m_bOverRight) = true;
        } else if (L + 3 < x && x < R - 3) {
            m_bOverInside = true;
        } else {
            unsetCursor();
            return;
        }
        setCursor(m_bOverInside ? Qt::SizeAllCursor : Qt::SizeHorCursor);
        return;
    }
    double dMin = 0.0, dMax = 0.0;
    if (m_bDragLeft) {
        // Stopping one pixel before the other edge keeps the marker from flipping over.
        L = x >= R ? R - 1 : (x < 0 ? 0 : x);
        m_oMarker.setLeft(L);
        m_lMarkerWidth = R - L;
        if (bReportedRange(false, dMin, dMax))
            Q_EMIT sigMovePreviewArea(dMin, dMax);
    } else if (m_bDragRight) {
        R = x > L ? std::min(x, w) : L + 1;
        m_oMarker.setRight(R);
        m_lMarkerWidth = R - L;
        if (bReportedRange(false, dMin, dMax))
            Q_EMIT sigMovePreviewArea(dMin, dMax);
    } else if (m_bDragMove) {
        L = x - m_lGrabLeft;
        R = x + m_lGrabRight;
        // At a border the marker is shifted back, not shortened: on 400 pixels, a marker 100 wide
        // dragged to -20 stands at 0 to 100, and past the right border at 300 to 400.
        if (L < 0) {
            L = 0;
            R = m_lMarkerWidth;
        }
        if (R > w) {
            L = w - m_lMarkerWidth;
            R = w;
        }
        m_oMarker.setLeft(L);
        m_oMarker.setRight(R);
        if (bReportedRange(true, dMin, dMax))
            Q_EMIT sigMovePreviewArea(dMin, dMax);
    } else if (m_bSelecting) {
        m_oSelection.setRight(std::clamp(x, 0, w));
    }
    update();
}

void QVX_PreviewDisplayScreen::mouseReleaseEvent(QMouseEvent* poEvent)
{
    if (!m_bDataShown)
        return;
    const int x = lRound(poEvent->localPos().x());
    if (poEvent->button() == Qt::LeftButton) {
        if (x < m_oMarker.left() || x > m_oMarker.right()) {
            m_bSelectionShown = false;
            update();
        }
        double dMin = 0.0, dMax = 0.0;
        if ((m_bDragMove || m_bDragLeft || m_bDragRight) && !m_bCancelled
            && bReportedRange(m_bDragMove, dMin, dMax)) {
            QVX_DisplaySettings oArea;
            oArea.dXMin = dMin;
            oArea.dXMax = dMax;
            oArea.bYSet = false;
            Q_EMIT sigSetDisplaySettings(oArea);
        }
    } else if (poEvent->button() == Qt::RightButton && m_bSelectionShown) {
        const QRect o = m_oSelection.normalized();
        m_oMarker.setLeft(o.left());
        m_oMarker.setRight(o.right());
        m_oMarker.setTop(o.top());
        m_oMarker.setBottom(o.bottom());
        m_lMarkerWidth = m_oMarker.right() - m_oMarker.left();
        m_bDragMove = false;
        m_bSelectionShown = false;
        update();
        const int L = m_oMarker.left(), R = m_oMarker.right();
        if (L != m_oMarkerAtPress.left() || R != m_oMarkerAtPress.right()) {
            const double dStepX = dStep();
            QVX_DisplaySettings oArea;
            oArea.dXMin = L * dStepX + m_oArea.dXMin;
            // A right click without a drag gives L == R; one pixel is added so that the range has
            // a width: at 0.05 per pixel from 0, column 100 becomes 5 to 5.05.
            oArea.dXMax = (L == R ? L + 1 : R) * dStepX + m_oArea.dXMin;
            oArea.bYSet = false;
            Q_EMIT sigSetDisplaySettings(oArea);
        }
    }
    m_bDragLeft = m_bDragRight = m_bDragMove = false;
    m_bButtonDown = m_bSelecting = m_bCancelled = false;
    unsetCursor();
    update();
}

void QVX_PreviewDisplayScreen::wheelEvent(QWheelEvent* poEvent)
{
    if (!m_bDataShown)
        return;
    // Turning up moves both edges out by a pixel, 100 to 200 becoming 99 to 201; otherwise they
    // close in by one each until left reaches or passes right.
    if (poEvent->angleDelta().y() > 0) {
        m_oMarker.setLeft(m_oMarker.left() - 1);
        m_oMarker.setRight(m_oMarker.right() + 1);
    } else if (m_oMarker.left() < m_oMarker.right()) {
        m_oMarker.setLeft(m_oMarker.left() + 1);
        m_oMarker.setRight(m_oMarker.right() - 1);
    }
    update();
}

void QVX_PreviewDisplayScreen::keyPressEvent(QKeyEvent* poEvent)
{
    if (m_bDataShown && poEvent->key() == Qt::Key_Escape) {
        m_bDragMove = false;
        m_bButtonDown = false;
        m_bSelectionShown = false;
        // The flags of an edge drag stay set, so this one is what keeps the release from sending
        // the area; the release also clears it, which makes the next drag count again.
        m_bCancelled = true;
        poEvent->accept();
        update();
    }
    QWidget::keyPressEvent(poEvent);
}
