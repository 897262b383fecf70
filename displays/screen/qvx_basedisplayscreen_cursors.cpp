// SPDX-License-Identifier: GPL-3.0-or-later
// The two measurement cursors of the display screen: pixel, value and raw
// positions kept consistent, snapping onto a locked channel's points, cursor
// track mode, keyboard steps, reports to the controller, drawing and the
// readout texts.
#include "displays/screen/qvx_basedisplayscreen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "settings/devices/channelunitscaling.h"
#include "widgets/toolbars/qvx_action.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

namespace {

// Limits the pixel steps of one stepCursor call, so it ends even if the value does not change.
constexpr int kMaxCursorSteps = 1024;

// Equal within 1e-12 relative (both non-zero) or absolute (either zero).
bool bSameValue(double a, double b)
{
    // In the relative case 1000 and 1000.0000000005 count as equal: the difference 5e-10 times
    // 1e12 is 500, which is below 1000.
    const double d = std::fabs(a - b);
    if (a != 0.0 && b != 0.0)
        return d * 1e12 <= std::min(std::fabs(a), std::fabs(b));
    return d <= 1e-12;
}

}  // namespace

QVX_FileAIChannel* QVX_BaseDisplayScreen::poCursorChannel(DISPLAY_CURSOR eCursor) const
{
    // The mask reduces the argument to 0 or 1, the two entries of m_astCursor. lDataIndex has to
    // be current, which updateCursorPositions sees to. An unlocked cursor has no channel, so null
    // is a normal result that callers must expect.
    const CursorRecord& stCur = m_astCursor[eCursor & 1];
    if (!stCur.bLocked || !m_poRequest || stCur.lDataIndex < 0)
        return nullptr;
    return m_poRequest->poGetFileAIChannel(stCur.lDataIndex, false);
}

bool QVX_BaseDisplayScreen::bCursorRecordValid(DISPLAY_CURSOR eCursor) const
{
    // Checks the index only, not whether the cursor is locked. snapCursorToChannel and drawCursors
    // rely on this before they index the data vector.
    const int n = m_astCursor[eCursor & 1].lDataIndex;
    return m_pvoData && n >= 0 && static_cast<size_t>(n) < m_pvoData->size();
}

int QVX_BaseDisplayScreen::lDataIndexOf(int lChId) const
{
    // The first record with the id wins. -1 stands for no data or no such channel, and
    // bCursorRecordValid and poCursorChannel both refuse it.
    if (!m_pvoData)
        return -1;
    for (size_t i = 0; i < m_pvoData->size(); ++i) {
        if (static_cast<int>((*m_pvoData)[i].getChannelId()) == lChId)
            return static_cast<int>(i);
    }
    return -1;
}

void QVX_BaseDisplayScreen::vReportCursor(DISPLAY_CURSOR eCursor)
{
    CursorRecord& stCur = m_astCursor[eCursor & 1];
    QVX_FileAIChannel* poChannel = poCursorChannel(eCursor);
    const ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    // One valid scaling is enough for the long form of the signal. The axis without one keeps its
    // plain value in oCustomPos, so the pair is complete in either case.
    if (poScaling && (poScaling->bUnitValid || poScaling->bTimeUnitValid)) {
        const double dX = poScaling->bTimeUnitValid ? poScaling->dToCustomUnitX(stCur.oValuePos.x())
                                                    : stCur.oValuePos.x();
        const double dY =
            poScaling->bUnitValid ? poScaling->dToCustomUnit(stCur.oValuePos.y()) : stCur.oValuePos.y();
        stCur.oCustomPos = QPointF(dX, dY);
        // The signal carries the addresses of points inside the cursor record, not of locals, so
        // they still exist after this method returns. A receiver that needs the values later
        // should copy them.
        Q_EMIT sigSetCursor(eCursor, &stCur.oValuePos, &stCur.oRawPos, poScaling->sUnit, &stCur.oCustomPos,
                            poScaling->sTimeUnit);
        return;
    }
    Q_EMIT sigSetCursor(eCursor, &stCur.oValuePos, &stCur.oRawPos);
}

void QVX_BaseDisplayScreen::setCursorSnapPending()
{
    // Only marks the cursors. updateCursorPositions does the work, and the mark lasts until a snap
    // succeeds, so a cursor out of view or without data is snapped later.
    m_astCursor[0].bSnapPending = true;
    m_astCursor[1].bSnapPending = true;
}

void QVX_BaseDisplayScreen::slSetCursorTrackMode(bool bState)
{
    m_bCursorTrackMode = bState;
    // The distance from A to B is fixed when the mode is switched on. With A at 100 and B at 250
    // it is 150, and bPlaceCursorPixel and snapCursorToChannel keep B that far away when A moves.
    if (bState)
        m_oTrackDistance = m_astCursor[1].oValuePos - m_astCursor[0].oValuePos;
}

// --- placing and moving ---

void QVX_BaseDisplayScreen::updateCursorPositions()
{
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    for (int i = 0; i < 2; ++i) {
        CursorRecord& stCur = m_astCursor[i];
        const DISPLAY_CURSOR e = static_cast<DISPLAY_CURSOR>(i);
        const double dX = stCur.oValuePos.x();
        if (!stCur.bLocked) {
            // The clamp comes before the cast because a value far outside a narrow X range could
            // exceed int, and such a conversion is undefined.
            if (dXRange != 0.0)
                stCur.lPixelX = static_cast<int>(
                    qBound(-1e9, 1 + (dX - m_oArea.dXMin) / dXRange * width(), 1e9));
            continue;
        }
        // The index is looked up again from the channel id, since the record may have another
        // place in new data. This happens before the range check, so the index is also right for a
        // cursor that is out of view.
        stCur.lDataIndex = lDataIndexOf(stCur.lChId);
        if (dX < m_oArea.dXMin || dX > m_oArea.dXMax)
            continue;
        if (stCur.bSnapPending) {
            // The snap searches from lPixelX, so the pixel must first be derived from the value
            // under the present axis. With left 40, width 500 and limits 0 to 1000, the value 250
            // gives 40 + 125 = 165.
            if (dXRange != 0.0)
                stCur.lPixelX = static_cast<int>(m_lPlotLeft + (dX - m_oArea.dXMin) / dXRange * m_lPlotWidth);
            snapCursorToChannel(e);
        }
        vReportCursor(e);
    }
}

void QVX_BaseDisplayScreen::setCursorValueX(DISPLAY_CURSOR eCursor, double dX)
{
    // Passes the stored Y along and takes the way through moveCursor, so a locked cursor lands on
    // a point of its channel.
    setCursorValue(eCursor, dX, m_astCursor[eCursor & 1].oValuePos.y());
}

void QVX_BaseDisplayScreen::setCursorValueY(DISPLAY_CURSOR eCursor, double dY)
{
    // Writes the stored value directly. Pixel positions do not change, and a locked cursor is
    // neither snapped nor reported.
    m_astCursor[eCursor & 1].oValuePos.setY(dY);
    update();
}

void QVX_BaseDisplayScreen::setCursorValue(DISPLAY_CURSOR eCursor, double dX, double dY)
{
    moveCursor(eCursor, valueToPixel(dX, dY));
}

bool QVX_BaseDisplayScreen::bPlaceCursorPixel(DISPLAY_CURSOR eCursor, const QPoint& oPixel)
{
    CursorRecord& stCur = m_astCursor[eCursor & 1];
    stCur.lPixelX = oPixel.x();
    stCur.lPixelY = oPixel.y();
    // Only moving A takes B along; B can be moved alone, which leaves m_oTrackDistance as it was.
    const bool bTrackB = (eCursor & 1) == CURSOR_A && m_bCursorTrackMode;
    if (bTrackB) {
        const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
        const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
        CursorRecord& stB = m_astCursor[1];
        if (dXRange != 0.0)
            stB.lPixelX = static_cast<int>(
                qBound(-1e9, oPixel.x() + m_oTrackDistance.x() * m_lPlotWidth / dXRange, 1e9));
        if (dYRange != 0.0)
            stB.lPixelY = static_cast<int>(
                qBound(-1e9, oPixel.y() - m_oTrackDistance.y() * m_lPlotHeight / dYRange, 1e9));
    }
    return bTrackB;
}

void QVX_BaseDisplayScreen::moveCursor(DISPLAY_CURSOR eCursor, const QPoint& oPixel)
{
    const CursorRecord& stCur = m_astCursor[eCursor & 1];
    // The pixel has to be set first, since both ways below start from it.
    const bool bTrackB = bPlaceCursorPixel(eCursor, oPixel);
    if (!stCur.bLocked) {
        updateCursorValues(eCursor);
        if (bTrackB)
            updateCursorValues(CURSOR_B);
        update();
        return;
    }
    // Snapping comes before reporting, because the report reads the value and raw positions that
    // the snap writes. In track mode the snap has already moved B too, so B only needs its own
    // report.
    snapCursorToChannel(eCursor);
    vReportCursor(eCursor);
    if (bTrackB)
        vReportCursor(CURSOR_B);
    update();
}

void QVX_BaseDisplayScreen::snapCursorToChannel(DISPLAY_CURSOR eCursor)
{
    CursorRecord& stCur = m_astCursor[eCursor & 1];
    // Without a record or points the cursor keeps its values, and bSnapPending stays set so that a
    // later update tries again.
    if (!bCursorRecordValid(eCursor))
        return;
    const QVX_DisplayData& oData = (*m_pvoData)[static_cast<size_t>(stCur.lDataIndex)];
    const uint32_t n = oData.getNrOfPoints();
    if (n == 0)
        return;
    const int lPx = stCur.lPixelX;
    // Finds the first point at or right of the pixel, which needs points in ascending pixel order;
    // past the last point, the last one is taken. With points at 10, 20 and 30, pixel 15 first
    // finds 20 and then goes to 10, as both are 5 away, while pixel 16 stays at 20.
    uint32_t j = n - 1;
    for (uint32_t i = 0; i < n; ++i) {
        if (oData.getPosX(i) >= lPx) {
            j = i;
            break;
        }
    }
    // Half way between two points the left one wins.
    if (j > 0 && std::abs(oData.getPosX(j) - lPx) >= std::abs(lPx - oData.getPosX(j - 1)))
        --j;
    stCur.oValuePos = QPointF(oData.getValueX(j), getPointValue(stCur.lDataIndex, static_cast<int>(j)));
    // The raw position pairs the sample position as x with the raw value as y. sCursorSampleText
    // reads it in that order.
    stCur.oRawPos = QPointF(static_cast<double>(oData.getSamplePos(j)), oData.getRawValue(j));
    // A takes B along. The inner call is for B and fails this condition, so the recursion ends
    // after one level. An unlocked B gets A's new value plus the stored distance instead of a
    // point of its own.
    if ((eCursor & 1) == CURSOR_A && m_bCursorTrackMode) {
        if (m_astCursor[1].bLocked)
            snapCursorToChannel(CURSOR_B);
        else
            m_astCursor[1].oValuePos = stCur.oValuePos + m_oTrackDistance;
    }
    stCur.bSnapPending = false;
}

double QVX_BaseDisplayScreen::getPointValue(int lDataIndex, int lPoint)
{
    // A bad record index or a negative point gives 0.0. The upper end of lPoint is up to the
    // caller; snapCursorToChannel passes an index below the number of points.
    if (!m_pvoData || lDataIndex < 0 || static_cast<size_t>(lDataIndex) >= m_pvoData->size() || lPoint < 0)
        return 0.0;
    const QVX_DisplayData& oData = (*m_pvoData)[static_cast<size_t>(lDataIndex)];
    const uint32_t i = static_cast<uint32_t>(lPoint);
    // A record without single values holds a range for each point, and the cursor then takes its
    // maximum.
    return oData.hasSingleValues() ? oData.getValue(i) : oData.getValueMax(i);
}

// moveCursor calls this for an unlocked cursor once the pixel is placed. With this empty body the
// cursor's values stay as they are.
void QVX_BaseDisplayScreen::updateCursorValues(DISPLAY_CURSOR) {}

double QVX_BaseDisplayScreen::dCursorPixelValueX(DISPLAY_CURSOR eCursor) const
{
    // The reverse of the locked placement in updateCursorPositions: pixel 165 with left 40, width
    // 500 and limits 0 to 1000 gives 250. The plot width must not be zero.
    const CursorRecord& r = m_astCursor[eCursor & 1];
    return m_oArea.dXMin + double(r.lPixelX - m_lPlotLeft) * (m_oArea.dXMax - m_oArea.dXMin) / m_lPlotWidth;
}

double QVX_BaseDisplayScreen::dCursorPixelValueY(DISPLAY_CURSOR eCursor) const
{
    // The top row of the plot stands for dYMax, so the distance from the top is subtracted. The
    // plot height must not be zero.
    const CursorRecord& r = m_astCursor[eCursor & 1];
    return m_oArea.dYMax - double(r.lPixelY - m_lPlotTop) * (m_oArea.dYMax - m_oArea.dYMin) / m_lPlotHeight;
}

void QVX_BaseDisplayScreen::stepCursor(DISPLAY_CURSOR eCursor, int lDirection)
{
    // Switching the cursors on updates their positions, so this has to come before the start pixel
    // is read below.
    if (!m_bCursorMode) {
        setShowCursors(true);
        Q_EMIT sigActivateCursor();
    }
    CursorRecord& stCur = m_astCursor[eCursor & 1];
    // This has to be a copy, because moveCursor changes the record that stCur refers to.
    const QPointF oStart = stCur.oValuePos;
    QPoint oPx(stCur.lPixelX, stCur.lPixelY);
    // A locked cursor may snap back to the same point after one pixel, so steps are added up in
    // oPx until the value changes. With points at 10 and 20 and the pixel at 10, pixels 11 to 15
    // return to the first point and 16 reaches the second.
    for (int i = 0; i < kMaxCursorSteps; ++i) {
        switch (lDirection) {
        case 0: oPx.rx() -= 1; break;
        case 1: oPx.rx() += 1; break;
        case 2: oPx.ry() -= 1; break;
        default: oPx.ry() += 1; break;
        }
        moveCursor(eCursor, oPx);
        if (!bSameValue(stCur.oValuePos.x(), oStart.x()) || !bSameValue(stCur.oValuePos.y(), oStart.y()))
            return;
    }
}

void QVX_BaseDisplayScreen::setShowCursors(bool bOn)
{
    // The scaling modes and the zoom rectangle give way whether the cursors go on or off, so they
    // are not active together with the cursors.
    m_bScaleXMode = false;
    m_bScaleYMode = false;
    m_bCursorMode = bOn;
    m_lZoomRectMode = 0;
    vSetChecked(m_poActShowCursors, bOn);
    if (bOn) {
        // Positions may be out of date after a time without cursors, so they are brought up to
        // date before the repaint.
        updateCursorPositions();
        setCursor(Qt::CrossCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
    update();
}

// --- readouts ---

void QVX_BaseDisplayScreen::defaultCursorUnitValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX, QVX_UnitValue& oY)
{
    const QPointF& oPos = m_astCursor[eCursor & 1].oValuePos;
    oX = QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, oPos.x());
    oY = QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, oPos.y());
}

void QVX_BaseDisplayScreen::getCursorValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX, QVX_UnitValue& oY)
{
    // The defaults are set first and then replaced for each axis that has a valid scaling, so one
    // axis can show a custom unit while the other keeps its standard one.
    defaultCursorUnitValues(eCursor, oX, oY);
    QVX_FileAIChannel* poChannel = poCursorChannel(eCursor);
    const ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    if (!poScaling)
        return;
    const QPointF& oPos = m_astCursor[eCursor & 1].oValuePos;
    if (poScaling->bTimeUnitValid)
        oX.vSetCustomValue(poScaling->sTimeUnit, poScaling->dToCustomUnitX(oPos.x()));
    if (poScaling->bUnitValid)
        oY.vSetCustomValue(poScaling->sUnit, poScaling->dToCustomUnit(oPos.y()));
}

void QVX_BaseDisplayScreen::getCursorTexts(DISPLAY_CURSOR eCursor, QString& sX, QString& sY, bool bPrefixed)
{
    QVX_UnitValue oX(3);
    QVX_UnitValue oY(3);
    getCursorValues(eCursor, oX, oY);
    if (bPrefixed) {
        sX = oX.sGetDisplayText();
        sY = oY.sGetDisplayText();
    } else {
        // A custom value is asked for in its own unit. Other values use one fixed unit id per
        // axis, whatever their size.
        sX = oX.sGetExactText(oX.dwUnitId == QVX_UnitValue::UNIT_CUSTOM ? QVX_UnitValue::UNIT_CUSTOM : 2);
        sY = oY.sGetExactText(oY.dwUnitId == QVX_UnitValue::UNIT_CUSTOM ? QVX_UnitValue::UNIT_CUSTOM : 7);
    }
}

void QVX_BaseDisplayScreen::getCursorDeltaTexts(QString& sX, QString& sY, bool bPrefixed)
{
    // The difference is B minus A, so it is negative when B lies before A. If the unit texts of an
    // axis differ, no difference is formed and the caller's string stays untouched, so callers
    // should pass strings with a known content.
    QVX_UnitValue oXA(3), oYA(3), oXB(3), oYB(3);
    getCursorValues(CURSOR_A, oXA, oYA);
    getCursorValues(CURSOR_B, oXB, oYB);
    const auto oDelta = [](const QVX_UnitValue& a, const QVX_UnitValue& b) {
        if (a.dwUnitId == QVX_UnitValue::UNIT_CUSTOM) {
            QVX_UnitValue o(QVX_UnitValue::UNIT_CUSTOM, a.sUnitText, 3, 0);
            o.vSetCustomValue(a.sUnitText, b.dRawValue - a.dRawValue);
            return o;
        }
        return QVX_UnitValue(a.dwUnitId, 3, b.dRawValue - a.dRawValue);
    };
    // Custom units stay as they are in the plain texts.
    const auto sPlain = [](const QVX_UnitValue& o, uint32_t dwUnit) {
        return o.sGetExactText(o.dwUnitId == QVX_UnitValue::UNIT_CUSTOM ? QVX_UnitValue::UNIT_CUSTOM : dwUnit);
    };
    if (oXA.sUnitText == oXB.sUnitText) {
        const QVX_UnitValue o = oDelta(oXA, oXB);
        // A time difference in hertz would read 0: seconds, as the cursors.
        const uint32_t dwPlainX = o.dwUnitKind == QVX_UnitValue::KIND_TIME ? 2 : QVX_UnitValue::UNIT_HZ;
        sX = bPrefixed ? o.sGetDisplayText() : sPlain(o, dwPlainX);
    }
    if (oYA.sUnitText == oYB.sUnitText) {
        const QVX_UnitValue o = oDelta(oYA, oYB);
        sY = bPrefixed ? o.sGetDisplayText() : sPlain(o, 7);
    }
}

QString QVX_BaseDisplayScreen::sCursorSampleText(DISPLAY_CURSOR eCursor) const
{
    const CursorRecord& stCur = m_astCursor[eCursor & 1];
    const qint64 llSample = static_cast<qint64>(stCur.oRawPos.x());
    const QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    // Without settings, or with the raw data display off, the text has only the sample number.
    if (!poSettings || !poSettings->m_bDrawRawDataInfo)
        return QStringLiteral("Nr: %1").arg(llSample);
    uint64_t qwMask = 0xffff;
    if (const QVX_FileAIChannel* poChannel = poCursorChannel(eCursor)) {
        if (poChannel->wGetResolution() == 32)
            qwMask = 0xffffffffu;
        if (poSettings->lGetInterpolationFactor() > 1) {
            // The channel's raw mask: as many bits as half its raw range.
            uint32_t dwHalf = poChannel->dwGetMaxRawValue(true) / 2;
            // Replaces the mask chosen above, also the one for 32 bits. Each halving adds one bit:
            // a raw range of 8192 has the half 4096, which takes 13 rounds and gives 0x1fff.
            qwMask = 0;
            while (dwHalf) {
                qwMask = (qwMask << 1) | 1u;
                dwHalf >>= 1;
            }
        }
    }
    const double dRaw = stCur.oRawPos.y();
    // The cast goes through a signed integer because converting a negative double to an unsigned
    // type is undefined. The mask then cuts the sign bits: -2 shows as 0xfffe with 16 bits. A
    // fraction is dropped here but stays in the decimal part of the text.
    const uint64_t qwRaw = static_cast<uint64_t>(static_cast<int64_t>(dRaw)) & qwMask;
    return QStringLiteral("Nr: %1  RAW: %2/0x%3")
        .arg(llSample)
        .arg(dRaw, 0, 'g')
        .arg(qwRaw, 0, 16);
}

// --- drawing ---

void QVX_BaseDisplayScreen::drawCursors(QPainter* poPainter)
{
    if (!poPainter)
        return;
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
    for (int k = 0; k < 2; ++k) {
        const CursorRecord& stCur = m_astCursor[k];
        const DISPLAY_CURSOR e = static_cast<DISPLAY_CURSOR>(k);
        const QString sLetter = k == 0 ? QStringLiteral("A") : QStringLiteral("B");
        const bool bValid = stCur.bLocked && bCursorRecordValid(e);
        QPen oPen = poPainter->pen();
        oPen.setColor(m_bOutputMode ? QColor(Qt::black) : stCur.oColor);
        oPen.setWidthF(dOutputPenWidth(m_lCursorLineWidth));
        poPainter->setPen(oPen);

        // v is the height at which the line is drawn, including the channel's offset when the
        // curves are spread. The visibility test below uses the value without that offset.
        double v = stCur.oValuePos.y();
        if (m_bSpreadYAxis && bValid)
            v += (*m_pvoData)[static_cast<size_t>(stCur.lDataIndex)].getYOffset();
        if (dYRange != 0.0 && m_lPlotHeight > 0 && stCur.oValuePos.y() >= m_oArea.dYMin &&
            stCur.oValuePos.y() <= m_oArea.dYMax) {
            // With height 200, top 20 and limits -10 to 10, the value 5 gives 200 - 150 + 20 = 70,
            // the row that dRowToValueY turns back into 5.
            const int py = m_lPlotHeight - static_cast<int>((v - m_oArea.dYMin) / (dYRange / m_lPlotHeight)) +
                           m_lPlotTop;
            poPainter->drawLine(m_lPlotLeft + 1, py, m_lPlotLeft + m_lPlotWidth, py);
            if (m_bOutputMode)
                poPainter->drawText(m_lPlotWidth - 10, py - 2, sLetter);
            if (m_lNumExtraYScales > 0) {
                const QPoint aoTri[3] = {QPoint(5, py), QPoint(0, py + 5), QPoint(0, py - 5)};
                poPainter->save();
                poPainter->setBrush(oPen.color());
                poPainter->drawPolygon(aoTri, 3);
                poPainter->restore();
            }
        }
        // The horizontal line is already drawn at this point, so a cursor outside the X range
        // still shows its Y value. Only the vertical line, its triangle and the sample text are
        // left out.
        if (dXRange == 0.0 || stCur.oValuePos.x() < m_oArea.dXMin || stCur.oValuePos.x() > m_oArea.dXMax)
            continue;
        const int px = valueToPixelX(stCur.oValuePos.x());
        poPainter->drawLine(px, 0, px, m_lPlotTop + m_lPlotHeight - 1);
        // Qt reports a point size of -1 for a font set in pixels, so 9 stands in to keep the text
        // offset usable.
        const int lFontSize = poPainter->font().pointSize() > 0 ? poPainter->font().pointSize() : 9;
        if (m_bOutputMode)
            poPainter->drawText(px - 10, lFontSize + 4, sLetter);
        const int b = m_lPlotTop + m_lPlotHeight + m_lAxisFontSize + 12;
        const QPoint aoTri[3] = {QPoint(px, b - 5), QPoint(px + 5, b), QPoint(px - 5, b)};
        // save and restore keep the fill brush from reaching what is drawn next with the same
        // painter.
        poPainter->save();
        poPainter->setBrush(oPen.color());
        poPainter->drawPolygon(aoTri, 3);
        poPainter->restore();

        // A sample number exists only for a cursor locked to a channel with data, so an unlocked
        // cursor gets no text.
        if (!bValid)
            continue;
        const QString sText = sCursorSampleText(e);
        const int lTextX = lSampleTextX(px, poPainter->fontMetrics().horizontalAdvance(sText));
        // The text of A stands at the top and that of B at the bottom, so the two do not cover
        // each other when the cursors are close together.
        const int lBaseline = k == 0 ? lFontSize + 4 : m_lPlotHeight - 2;
        const QRect oBox = poPainter->fontMetrics().boundingRect(sText).translated(lTextX, lBaseline);
        QColor oFill = m_oColBackground;
        // On the screen the background of the text lets the curves show through; in output mode it
        // is opaque.
        oFill.setAlpha(m_bOutputMode ? 255 : 160);
        poPainter->fillRect(oBox.adjusted(-1, 0, 1, 0), oFill);
        poPainter->save();
        poPainter->setPen(QColor(Qt::lightGray));
        poPainter->drawText(lTextX, lBaseline, sText);
        poPainter->restore();
    }
}

// At plot width 500 with a text 80 wide, a line at 400 puts the text at 402, since 484 is below
// 500. A line at 430 would reach 514, so the text starts at 345 and ends 5 pixels before the line.
int QVX_BaseDisplayScreen::lSampleTextX(int lPx, int lTextWidth) const
{
    // Near the right edge the text goes left of the line.
    return lPx + lTextWidth + 4 < m_lPlotWidth ? lPx + 2 : lPx - lTextWidth - 5;
}
