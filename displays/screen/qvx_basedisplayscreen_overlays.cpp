// SPDX-License-Identifier: GPL-3.0-or-later
// What the display screen paints over its picture at every paint event:
// trigger lines, timestamps, segment borders, zoom bookmarks, comments
// with their boxes and leaders, the placement rings and the processing
// indicator.
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/screen/qvx_gridline.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_commoncalc.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"

namespace {

// Vertical dashes of 10 rows on, 10 off from row 0 to lLastRow.
void vDrawDashedColumn(QPainter* poPainter, int lX, int lLastRow, const QColor& oColor)
{
    // The last dash is cut at lLastRow: with 25, rows 0 to 9 and 20 to 25 are painted. A negative
    // lLastRow paints nothing.
    for (int y = 0; y <= lLastRow; y += 20)
        QVX_GridLine::vFill(poPainter, QRect(QPoint(lX, y), QPoint(lX, std::min(y + 9, lLastRow))), oColor);
}

// As QPainter::drawRect(r) with a solid one-pixel pen of the opaque
// oColor and no brush (columns r.left() and r.right() + 1, rows r.top() and
// r.bottom() + 1), as four fills: the pen's stroker spends a span per pixel
// of the long sides. The fills cover the same pixels wherever the stroker
// keeps off the device's edge, where it cuts lines its own way; elsewhere,
// and on anything but whole device pixels, the pen draws.
void vDrawOutline(QPainter* poPainter, const QRect& r, const QColor& oColor)
{
    const QPaintEngine* poEngine = poPainter->paintEngine();
    const QPaintDevice* poDevice = poEngine ? poEngine->paintDevice() : nullptr;
    const QTransform oToDevice = poPainter->deviceTransform();
    // Each condition guards the promise that four plain fills equal the pen's result: a raster
    // device, an opaque colour, no smoothing, and a transform that shifts by whole pixels at most.
    // An empty rectangle also goes to the pen, since the side columns below assume a height of at
    // least 1.
    bool bFill = poDevice && poEngine->type() == QPaintEngine::Raster && oColor.alpha() == 255 &&
                 !poPainter->testRenderHint(QPainter::Antialiasing) &&
                 poPainter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                 poPainter->opacity() == 1.0 && oToDevice.type() <= QTransform::TxTranslate &&
                 oToDevice.dx() == std::floor(oToDevice.dx()) && oToDevice.dy() == std::floor(oToDevice.dy()) &&
                 r.width() >= 1 && r.height() >= 1;
    if (bFill) {
        // The device coordinates are summed in 64 bits, so that adding 1 and the shift to a
        // rectangle near the int limits cannot overflow.
        const qint64 l = qint64(r.left()) + qint64(oToDevice.dx());
        const qint64 t = qint64(r.top()) + qint64(oToDevice.dy());
        const qint64 rr = qint64(r.right()) + 1 + qint64(oToDevice.dx());
        const qint64 b = qint64(r.bottom()) + 1 + qint64(oToDevice.dy());
        // The right column and the bottom row lie one pixel past the rectangle and must still be
        // on the device: a rectangle covering columns 0 to 9 needs a device at least 11 pixels
        // wide.
        bFill = l >= 0 && t >= 0 && rr < poDevice->width() && b < poDevice->height();
    }
    if (!bFill) {
        poPainter->save();
        poPainter->setPen(oColor);
        poPainter->setBrush(Qt::NoBrush);
        poPainter->drawRect(r);
        poPainter->restore();
        return;
    }
    // For left 5, top 5, width 10 and height 4 the long rows are 5 and 9, over columns 5 to 15;
    // columns 5 and 15 then fill only rows 6 to 8, so no pixel is painted twice.
    const int x = r.left(), y = r.top(), w = r.width(), h = r.height();
    poPainter->fillRect(QRect(x, y, w + 1, 1), oColor);
    poPainter->fillRect(QRect(x, y + h, w + 1, 1), oColor);
    poPainter->fillRect(QRect(x, y + 1, 1, h - 1), oColor);
    poPainter->fillRect(QRect(x + w, y + 1, 1, h - 1), oColor);
}

// Asks for the settings object only if there already is one; without it the raw details stay off.
bool bRawDisplay()
{
    const QVX_Settings* po = QVX_Settings::poGetExistingInstance();
    return po && po->m_bDrawRawDataInfo;
}

// A font that was sized in pixels reports -1 for both point sizes, so the result is then 1;
// callers can rely on a value of at least 1 for their row spacing.
int lFontPoints(const QPainter* poPainter)
{
    const QFont& o = poPainter->font();
    if (o.pointSize() > 0)
        return o.pointSize();
    return std::max(1, qRound(o.pointSizeF()));
}

}  // namespace

// --- trigger lines ---

void QVX_BaseDisplayScreen::drawTrigLine(QPainter* poPainter)
{
    // The range is a divisor for the columns below, so zero, infinite and NaN ranges end the
    // method here. NaN passes the comparison with zero and is caught by isfinite.
    const double dRange = m_oArea.dXMax - m_oArea.dXMin;
    if (!bHasPlot() || !(dRange != 0.0) || !std::isfinite(dRange))
        return;
    const double W = m_lPlotWidth;
    // Column of time zero, counted from the left edge of the plot. With an area from -10 to 90 and
    // 1000 columns it is 100. A file channel's trigger delay, turned into time by its sample
    // period, then moves it further.
    double e = -m_oArea.dXMin * W / dRange;
    const QVX_FileAIChannel* poFile =
        (m_poRequest && m_poRequest->dwGetNumAIChannels() > 0) ? m_poRequest->poGetFileAIChannel(0, true)
                                                               : nullptr;
    if (poFile)
        e += static_cast<double>(poFile->qwGetTriggerDelay(true)) * poFile->dGetSamplePeriod(true) * W /
             dRange;
    poPainter->save();
    QPen oPen(m_bOutputMode ? QColor(Qt::black) : m_oColTrigLine);
    oPen.setWidthF(dOutputPenWidth(1));
    poPainter->setPen(oPen);
    // The size is tested before the cast because converting a double outside the int range is
    // undefined. Column 0 is left out, so no line covers the plot's left edge.
    if (std::fabs(e) < 32768.0 && static_cast<int>(e + 0.5) > 0)
        vDrawDashedColumn(poPainter, m_lPlotLeft + static_cast<int>(e + 0.5), m_lPlotHeight - 1, oPen.color());
    // Group triggering has a trigger per segment, each with a line of its own in addition to the
    // one above. Channels with a segment list do not take this path.
    if (poFile && poFile->bIsModeGroupTrig() && !poFile->bHasSegmentList()) {
        const uint32_t n = poFile->dwGetNumSegments();
        for (uint32_t i = 0; i < n; ++i) {
            const double d = W * poFile->dGetSegmentTrigTime(i) / dRange - m_oArea.dXMin * W / dRange + 0.5;
            // Written as a negated comparison so that NaN is skipped too, before the cast to int.
            if (!(std::fabs(d) < 1e9))
                continue;
            const int m = static_cast<int>(d);
            if (m > 0 && m < m_lPlotWidth)
                vDrawDashedColumn(poPainter, m_lPlotLeft + m, m_lPlotHeight - 1, oPen.color());
        }
    }
    poPainter->restore();
}

// --- timestamps and segment borders ---

QString QVX_BaseDisplayScreen::sTimestampText(double t) const
{
    // The same timestamps come back at every paint event: each text is
    // formatted once.
    auto it = m_ohTimestampTexts.constFind(t);
    if (it != m_ohTimestampTexts.constEnd())
        return *it;
    // The cache is emptied as a whole at 4096 entries, which bounds its memory while the view
    // moves over a long record. Texts are returned by value, so clearing does not affect callers.
    if (m_ohTimestampTexts.size() >= 4096)
        m_ohTimestampTexts.clear();
    // The timestamp is in microseconds and is shown in seconds; value and unit are preset to that
    // before bScaleSI may replace them with a scaled pair.
    double dScaled = t / 1e6;
    QString sUnit = QStringLiteral("s");
    QVX_CommonCalc::bScaleSI(QStringLiteral("s"), dScaled, sUnit, t / 1e6);
    return *m_ohTimestampTexts.insert(t, QStringLiteral("TS: %1%2").arg(QString::number(dScaled, 'g'), sUnit));
}

// Collects what the texts depend on, without formatting anything, so that drawTimestamps can
// compare the result cheaply with that of the previous paint. Raw values are fetched only when
// they will be shown.
QVector<QVX_BaseDisplayScreen::TimestampInput> QVX_BaseDisplayScreen::voTimestampInputs(bool bRaw) const
{
    QVector<TimestampInput> vo;
    if (!m_pvoData)
        return vo;
    // The number found at the last paint serves as the estimate for this one.
    vo.reserve(m_voTimestampInputs.size());
    QVector<QVX_Channel*> vpoChannels;
    const_cast<QVX_BaseDisplayScreen*>(this)->getDrawChannels(vpoChannels);
    for (QVX_Channel* poCh : vpoChannels) {
        if (!poCh)
            continue;
        const QVX_DisplayData* poData = poRecordOf(poCh->lGetChID());
        if (!poData)
            continue;
        const bool bExtra = poData->hasExtraInputs();
        const uint32_t n = poData->getNrOfTSPoints();
        for (uint32_t j = 0; j < n; ++j) {
            const double t = poData->getTSValueX(j);
            // Leaving the loop here relies on ascending timestamps within a record. For an area
            // from 10 to 20, timestamps 5, 15 and 25 give: 5 skipped, 15 kept, 25 ends the record.
            if (t > m_oArea.dXMax)
                break;
            if (t < m_oArea.dXMin)
                continue;
            TimestampInput o;
            o.t = t;
            o.lX = poData->getTSPosX(j);
            // Parity comes from the index in the whole record, not among the visible ones, so a
            // text keeps its height when earlier timestamps scroll out of view.
            o.bOdd = (j & 1) != 0;
            o.bExtra = bExtra;
            if (bRaw) {
                o.dwRawHigh = poData->getTSRawHigh(j);
                o.dRawLow = poData->getTSRawLow(j);
                o.lAlignment = poData->getTSAlignment(j);
            }
            if (bExtra)
                o.lBaseXIO = poData->getTSBaseXIO(j);
            vo.append(o);
        }
    }
    return vo;
}

// Turns each input into a group of lines below one another: the timestamp, then two raw lines if
// bRaw is set, then one more for an input with extra data. P is the font size in points and sets
// the row spacing.
QVector<QVX_BaseDisplayScreen::OverlayText>
QVX_BaseDisplayScreen::voTimestampLines(const QVector<TimestampInput>& voInputs, int P, bool bRaw) const
{
    QVector<OverlayText> vo;
    vo.reserve(voInputs.size() * ((bRaw ? 3 : 1) + 1));
    for (const TimestampInput& o : voInputs) {
        const int A = o.lX;
        // Odd timestamps start below the full group of an even one, so that neighbours do not
        // overwrite each other. With P = 8, raw and extra lines, an even group uses rows 22, 32,
        // 42 and 52, and an odd one starts at 62. A further line type needs the same extra step
        // here.
        int y = 2 * P + 6;
        if (o.bOdd) {
            y += P + 2;
            if (bRaw)
                y += 2 * P + 4;
            if (o.bExtra)
                y += P + 2;
        }
        // This line must come first in its group and keep the prefix written by sTimestampText:
        // drawTimestamps hands over that prefix to recognise where a group begins.
        vo.append({QPoint(A + 2, y), sTimestampText(o.t)});
        if (bRaw) {
            y += P + 2;
            // The low part arrives as a double and is rounded to an integer for the hex output. It
            // is padded to 14 digits, the high part is not: 1 and 255 give 0x1/0x000000000000ff.
            const qulonglong qwLow = static_cast<qulonglong>(std::llround(o.dRawLow));
            vo.append({QPoint(A + 2, y), QStringLiteral("RAW: 0x%1/0x%2")
                                             .arg(QString::number(o.dwRawHigh, 16))
                                             .arg(qwLow, 14, 16, QLatin1Char('0'))});
            y += P + 2;
            vo.append({QPoint(A + 2, y), QStringLiteral("Alignment: %1").arg(o.lAlignment)});
        }
        if (o.bExtra) {
            y += P + 2;
            // The cast to unsigned makes a negative value appear as its 32-bit pattern, -1 as
            // ffffffff, instead of with a minus sign.
            vo.append({QPoint(A + 2, y),
                       QStringLiteral("Dioplex: 0x%1").arg(QString::number(static_cast<uint32_t>(o.lBaseXIO), 16))});
        }
    }
    return vo;
}

// Builds the lines afresh and leaves the ones kept by drawTimestamps untouched.
QVector<QVX_BaseDisplayScreen::OverlayText> QVX_BaseDisplayScreen::voTimestampTexts(int P) const
{
    const bool bRaw = bRawDisplay();
    return voTimestampLines(voTimestampInputs(bRaw), P, bRaw);
}

void QVX_BaseDisplayScreen::drawTimestamps(QPainter* poPainter)
{
    if (!m_pvoData || !bHasPlot())
        return;
    // A paint event mostly shows the timestamps of the one before: their
    // texts are formatted again only when what they show changed.
    const bool bRaw = bRawDisplay();
    const int P = lFontPoints(poPainter);
    QVector<TimestampInput> voInputs = voTimestampInputs(bRaw);
    // Inputs, font size and raw flag together are the key of the kept lines. The inputs hold pixel
    // columns as well as times, so a zoom or resize that moves a timestamp also rebuilds them.
    // Anything new that changes the texts has to join this comparison.
    if (voInputs != m_voTimestampInputs || P != m_lTimestampPoints || bRaw != m_bTimestampRaw) {
        // The lines are built before the inputs are moved into the member, because voInputs must
        // not be read after the move.
        m_voTimestampLines = voTimestampLines(voInputs, P, bRaw);
        m_voTimestampInputs = std::move(voInputs);
        m_lTimestampPoints = P;
        m_bTimestampRaw = bRaw;
    }
    // One dashed line per timestamp, at the x of the text that starts its group.
    m_oOverlayCache.vDrawTimestamps(poPainter, m_voTimestampLines, QStringLiteral("TS: "), size(), m_lPlotHeight,
                                    m_oColTimestamp, QColor(Qt::lightGray));
}

// Draws a full-height line at every point flagged as start or end of a segment, for each record
// that belongs to a drawn channel. Points without a flag, normally the bulk, are passed over with
// one test.
void QVX_BaseDisplayScreen::drawSegmentBorders(QPainter* poPainter)
{
    if (!m_pvoData || !bHasPlot())
        return;
    QVector<QVX_Channel*> vpoChannels;
    getDrawChannels(vpoChannels);
    poPainter->save();
    poPainter->setPen(QPen(m_oColTimestamp, dOutputPenWidth(1), Qt::SolidLine));
    for (QVX_Channel* poCh : vpoChannels) {
        if (!poCh)
            continue;
        for (const QVX_DisplayData& o : *m_pvoData) {
            if (static_cast<int32_t>(o.getChannelId()) != poCh->lGetChID())
                continue;
            // Every paint of every picture passes here: the flags are read
            // straight from the point array, not through a call per point.
            const uint32_t n = o.getNrOfPoints();
            const DispPointCoord* pa = o.points().data();
            for (uint32_t i = 0; i < n; ++i) {
                if (!pa[i].bSegmentStart && !pa[i].bSegmentEnd)
                    continue;
                const int x = pa[i].lX;
                if (pa[i].bSegmentStart)
                    poPainter->drawLine(x, 0, x, m_lPlotHeight - 1);
                if (pa[i].bSegmentEnd)
                    poPainter->drawLine(x, 0, x, m_lPlotHeight - 1);
            }
        }
    }
    poPainter->restore();
}

// --- zoom bookmarks ---

bool QVX_BaseDisplayScreen::bBookmarkVisible(const QVX_DisplaySettings& B) const
{
    // One edge inside the area on either axis is enough. A bookmark from -5 to 15 on both axes has
    // no edge inside an area from 0 to 10 and is not drawn, which avoids a frame whose lines would
    // all be out of view.
    auto bInX = [&](double d) { return d >= m_oArea.dXMin && d <= m_oArea.dXMax; };
    auto bInY = [&](double d) { return d >= m_oArea.dYMin && d <= m_oArea.dYMax; };
    return bInX(B.dXMin) || bInX(B.dXMax) || bInY(B.dYMin) || bInY(B.dYMax);
}

void QVX_BaseDisplayScreen::drawZoomBookmarks(QPainter* poPainter)
{
    if (!bHasPlot())
        return;
    poPainter->save();
    poPainter->setPen(QColor(Qt::white));
    poPainter->setBrush(Qt::NoBrush);
    for (const ZoomBookmark& o : m_voBookmarks) {
        if (!bBookmarkVisible(o.oArea))
            continue;
        // A bookmark without a pixel rectangle gets neither frame nor name.
        const QRect r = oBookmarkRect(o.oArea);
        if (r.isNull())
            continue;
        vDrawOutline(poPainter, r, QColor(Qt::white));
        m_oOverlayCache.vDrawLine(poPainter, QPoint(r.left() + 2, r.top() + 12), o.sName);
    }
    poPainter->restore();
}

// --- comments ---

QRect QVX_BaseDisplayScreen::placeTextBox(QRect& oTextBox)
{
    // The rectangle is both input and output: it comes in at the anchor and leaves at the place
    // where the text is to be drawn, while the returned border surrounds it by 10 pixels on each
    // side. Callers must therefore draw with the changed rectangle. Both axes are placed
    // independently by the same rule.
    const int W = m_lPlotWidth;
    const int H = m_lPlotHeight;
    // One axis: the box's start and end; returns the border's start and end.
    auto vPlace = [](int& a1, int& a2, int lLimit, int& b1, int& b2) {
        const int x1 = a1;
        const int x2 = a2;
        // With room after the anchor the box moves 20 pixels on: 10 to 50 with a limit of 100
        // gives text 30 to 70 and border 20 to 80.
        if (x2 + 30 < lLimit) {
            a1 = x1 + 20;
            a2 = x2 + 20;
            b1 = x1 + 10;
            b2 = x2 + 30;
        } else {
            // Otherwise the box goes before the anchor at unchanged length: 450 to 480 with a
            // limit of 500 gives text 399 to 429 and border 389 to 439, ending 11 pixels before
            // the anchor.
            a1 = 2 * x1 - x2 - 21;
            a2 = x1 - 21;
            b1 = 2 * x1 - x2 - 31;
            b2 = x1 - 11;
        }
        // If that would start below 0, the box is mirrored back behind the anchor, even if it then
        // passes the limit. For 60 to 90 and a limit of 100 the border -1 to 49 becomes 72 to 122,
        // and the text 82 to 112. A visible start takes precedence over a visible end.
        if (b1 < 0) {
            const int d = 2 * x1 - b1 - b2 + 1;
            a1 += d;
            a2 += d;
            b1 += d;
            b2 += d;
        }
    };
    int l = oTextBox.left(), r = oTextBox.right(), t = oTextBox.top(), b = oTextBox.bottom();
    int bl = 0, br = 0, bt = 0, bb = 0;
    vPlace(l, r, W, bl, br);
    vPlace(t, b, H, bt, bb);
    oTextBox = QRect(QPoint(l, t), QPoint(r, b));
    return QRect(QPoint(bl, bt), QPoint(br, bb));
}

// Picks the point on the border's top or bottom edge where the leader ends, 20 pixels in from a
// corner, by comparing horizontal plus vertical distances from the anchor.
QPoint QVX_BaseDisplayScreen::oLeaderEnd(const QPoint& oAnchor, const QRect& oBorder)
{
    const int ax = oAnchor.x();
    const int ay = oAnchor.y();
    const int l = oBorder.left(), t = oBorder.top(), r = oBorder.right(), b = oBorder.bottom();
    const int dR = std::abs(r - ax);
    const int dL = std::abs(l - ax);
    const int dB = std::abs(b - ay);
    // The top edge is rated by its nearer corner, the bottom corners are rated separately. Anchor
    // (100, 100) and a border of columns 110 to 170 and rows 110 to 150 give 120 for bottom right,
    // 60 for bottom left and 20 for the top, so the leader ends at (130, 110).
    const int dT = std::abs(t - ay) + std::min(dR, dL);
    if (dR + dB < std::min(dL + dB, dT))
        return QPoint(r - 20, b);
    const int ey = (dL + dB < dT) ? b : t;
    const int ex = (dR >= dL || dL + dB < dT) ? l + 20 : r - 20;
    return QPoint(ex, ey);
}

void QVX_BaseDisplayScreen::drawCommentLeader(QPainter* poPainter, const QPoint& oAnchor,
                                              const QRect& oBorder, const QColor& oColor)
{
    m_oOverlayCache.vDrawLeader(poPainter, oAnchor, oLeaderEnd(oAnchor, oBorder), m_lCommentLineWidth, oColor,
                                m_oColBackground);
}

void QVX_BaseDisplayScreen::vDrawCommentBox(QPainter* poPainter, bool bBorder, bool bLeader, const QPoint& oAnchor,
                                            const QRect& oBorder, const QColor& oPen, const QColor& oFill,
                                            const QRect& oText, const QString& sText, const QColor& oTextColor,
                                            const QColor& oLeader)
{
    // An invalid colour means that the leader takes the border's colour.
    const QColor oLeaderColor = oLeader.isValid() ? oLeader : oPen;
    // Border, leader, text: a leader that reaches into the text box is drawn
    // between the two; any other is drawn over the box, which is copied as a
    // whole.
    if (bLeader) {
        // The text area is widened by the line width and 2 pixels, so that a thick leader passing
        // close by also counts as touching the text.
        const int w = m_lCommentLineWidth + 2;
        const QLineF oLeaderLine(oAnchor, oLeaderEnd(oAnchor, oBorder));
        const QRectF r = QRectF(oText).adjusted(-w, -w, w, w);
        const QLineF aEdges[4] = {QLineF(r.topLeft(), r.topRight()), QLineF(r.topRight(), r.bottomRight()),
                                  QLineF(r.bottomRight(), r.bottomLeft()), QLineF(r.bottomLeft(), r.topLeft())};
        // The end points are tested as well, because a leader lying wholly inside the area crosses
        // none of its edges.
        bool bCrosses = r.contains(oLeaderLine.p1()) || r.contains(oLeaderLine.p2());
        // Only a bounded intersection counts; the other result for non-parallel lines means that
        // they meet merely when extended beyond their ends.
        for (const QLineF& e : aEdges)
            bCrosses = bCrosses || oLeaderLine.intersects(e, nullptr) == QLineF::BoundedIntersection;
        if (bCrosses) {
            // The box is painted in two passes here, first the frame with an empty text, after the
            // leader the text without a frame, which keeps the text readable on top of the line.
            if (bBorder)
                m_oOverlayCache.vDrawCommentBox(poPainter, true, oBorder, oPen, m_lCommentLineWidth, oFill, QRect(),
                                                QString(), oTextColor);
            drawCommentLeader(poPainter, oAnchor, oBorder, oLeaderColor);
            m_oOverlayCache.vDrawCommentBox(poPainter, false, oBorder, oPen, m_lCommentLineWidth, oFill, oText,
                                            sText, oTextColor);
            return;
        }
    }
    m_oOverlayCache.vDrawCommentBox(poPainter, bBorder, oBorder, oPen, m_lCommentLineWidth, oFill, oText, sText,
                                    oTextColor);
    if (bLeader)
        drawCommentLeader(poPainter, oAnchor, oBorder, oLeaderColor);
}

void QVX_BaseDisplayScreen::drawComments(QPainter* poPainter, bool bScreenGroup)
{
    QVector<QVX_Channel*> vpoChannels;
    getDrawChannels(vpoChannels);
    // Nothing is drawn while there are fewer data records than drawn channels.
    if (!m_pvoData || m_pvoData->size() < static_cast<size_t>(vpoChannels.size()) || !bHasPlot())
        return;
    poPainter->save();
    QFont oFont = poPainter->font();
    // The font has to be set before any text is measured below, since box sizes follow from it.
    // The size is kept at 1 or more because Qt rejects smaller point sizes.
    oFont.setPointSize(std::max(1, m_lCommentFontSize));
    poPainter->setFont(oFont);
    QColor oFill = m_oColBackground;
    // On screen the curve shows through the boxes at about half strength; in output mode the
    // background colour is used unchanged.
    if (!m_bOutputMode)
        oFill.setAlpha(128);
    const int W = m_lPlotWidth;
    const int H = m_lPlotHeight;
    const int lFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

    // Channel comments.
    const QVX_Channel* poSelected = m_poRequest ? m_poRequest->poGetReferenceChannel() : nullptr;
    // -1 stands for no reference channel, and then no channel is dimmed.
    const int lSelected = poSelected ? poSelected->lGetChID() : -1;
    for (QVX_Channel* poCh : vpoChannels) {
        const QVX_FileChannel* poFile = poCh ? dynamic_cast<const QVX_FileChannel*>(poCh) : nullptr;
        if (!poFile || !poFile->bHasComments())
            continue;
        const bool bDark = m_bDimBackgroundChannels && lSelected >= 0 && lSelected != poCh->lGetChID();
        for (QVX_DisplayData& oData : *m_pvoData) {
            if (static_cast<int32_t>(oData.getChannelId()) != poCh->lGetChID())
                continue;
            const uint32_t nPoints = oData.getNrOfPoints();
            if (nPoints == 0)
                continue;
            const uint32_t nComments = oData.getNrOfComments();
            if (nComments == 0)
                continue;
            // Points in column order (the usual case) are searched by halves.
            bool bAscending = true;
            // Halving the range is only valid if the columns never decrease; equal neighbours are
            // fine. In a screen group other positions are used, so their order is checked here, up
            // to the first decrease.
            if (!bScreenGroup) {
                bAscending = bColumnsAscending(oData);
            } else {
                int32_t lPrev = oData.getScrPosX(0);
                for (uint32_t i = 1; i < nPoints && bAscending; ++i) {
                    const int32_t l = oData.getScrPosX(i);
                    bAscending = lPrev <= l;
                    lPrev = l;
                }
            }
            for (uint32_t j = 0; j < nComments; ++j) {
                const int x = bScreenGroup ? oData.getCommentRefPosY(j) : oData.getCommentPosX(j);
                int y = 0;
                uint32_t i = 0;
                // Finds the first point at or right of the comment's column. For columns 3, 7, 7,
                // 12 and x = 7 the index becomes 1; for x = 13 it ends at nPoints, y stays 0 and
                // the comment is skipped below.
                if (bAscending) {
                    uint32_t n = nPoints;
                    while (n > 0) {
                        const uint32_t h = n / 2;
                        if (lPosX(oData, i + h, bScreenGroup) < x) {
                            i += h + 1;
                            n -= h + 1;
                        } else {
                            n = h;
                        }
                    }
                } else {
                    // Without ascending columns the points are tested one after the other, with
                    // the same meaning of the result: the first point not left of x.
                    while (i < nPoints && lPosX(oData, i, bScreenGroup) < x)
                        ++i;
                }
                if (i < nPoints)
                    y = oData.hasSingleValues() ? lPosY(oData, i, bScreenGroup) : lPosYMax(oData, i, bScreenGroup);
                int bx = x;
                int by = y;
                // A moved text box sits where the user left it.
                int lBoxX = 0, lBoxY = 0;
                if (getCommentBoxPixel(poFile, static_cast<int>(j), lBoxX, lBoxY)) {
                    bx = lBoxX;
                    by = lBoxY;
                }
                // The test is on the anchor, not on the box: a comment whose point is outside the
                // plot is skipped even if its box was moved into view. The rectangles stored for
                // it are then not updated.
                if (!(x > 0 && x < W && y > 0 && y < H))
                    continue;
                oData.setCommentPosY(j, by);
                const QString& sText = oData.getCommentText(j);
                QRect oText = m_oOverlayCache.oBoundingRect(
                    poPainter,
                    QRect(QPoint(bx, by), QPoint(bx + m_lCommentBoxMaxWidth - 1, by + m_lCommentBoxMaxHeight - 1)),
                    lFlags, sText);
                // This shifts oText to its final place, so it has to run before the text is drawn.
                // The rectangle stored for the comment is the border, which includes the margin
                // around the text.
                const QRect oBorder = placeTextBox(oText);
                oData.setCommentTextRect(j, oBorder);
                // A square of 4 by 4 pixels around the anchor: for x = 50 it covers columns 48 to
                // 51.
                oData.setCommentMarkerRect(j, QRect(QPoint(x - 2, y - 2), QPoint(x + 1, y + 1)));
                QColor oPenColor = m_bOutputMode ? QColor(Qt::black) : poCh->oGetColor();
                QColor oTextColor = m_oColCommentText;
                if (bDark) {
                    // A factor of 400 leaves a quarter of the brightness.
                    oPenColor = oPenColor.darker(400);
                    oTextColor = oTextColor.darker(400);
                }
                // Style 0 shows border and leader, 1 only the border, 2 only the leader; with any
                // other value the text stands alone.
                const int s = m_lChannelCommentStyle;
                const bool bBoxInside = bx > 0 && bx < W && by > 0 && by < H;
                // If the box starts outside the plot, just the leader is drawn, pointing towards
                // it.
                if (!bBoxInside) {
                    if (s == 0 || s == 2)
                        drawCommentLeader(poPainter, QPoint(x, y), oBorder, oPenColor);
                    continue;
                }
                vDrawCommentBox(poPainter, s == 0 || s == 1, s == 0 || s == 2, QPoint(x, y), oBorder, oPenColor,
                                oFill, oText, sText, oTextColor);
            }
        }
    }

    // Display comments.
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
    auto oValuePixel = [&](double dX, double dY) {
        // Maps a value to a row, with the largest value at the top: for a plot top of 0, 400 rows
        // and a range from -1 to 1, the value 0.5 gives row 100. Bounding the result keeps the
        // cast to int defined.
        const double dRow = m_lPlotTop + H * (m_oArea.dYMax - dY) / dYRange;
        return QPoint(valueToPixelX(dX), static_cast<int>(qBound(-1e9, dRow, 1e9)));
    };
    int lRunningY = 0;
    const QColor oTextColor = m_oColCommentText;
    for (DisplayComment& c : m_voDisplayComments) {
        QPoint oStart;
        QPoint oMarker;
        // There are three kinds of position: comments that were never moved are stacked at column
        // 5, moved ones keep a pixel column and a percentage of the plot height (25 of 400 rows is
        // row 100), and locked ones follow their X and Y values.
        if (!c.bLockedToX) {
            if (!c.bPositionMoved) {
                c.lXPixel = 5;
                c.lYPixel = lRunningY;
                oStart = QPoint(5, lRunningY);
            } else {
                oStart = QPoint(c.lXPixel, static_cast<int>(H * c.dYFraction / 100.0));
            }
        } else {
            // The ranges are tested first since oValuePixel divides by the Y range. A locked
            // comment outside the area is skipped and keeps its former rectangles.
            if (!(dXRange > 0) || !(dYRange > 0) || c.dXValue < m_oArea.dXMin || c.dXValue > m_oArea.dXMax ||
                c.dYValue < m_oArea.dYMin || c.dYValue > m_oArea.dYMax)
                continue;
            oStart = oValuePixel(c.dXValue, c.dYValue);
            oMarker = c.bMarkerMoved ? oValuePixel(c.dMarkerXValue, c.dMarkerYValue) : oStart;
        }
        QRect oText = m_oOverlayCache.oBoundingRect(poPainter, QRect(oStart, QSize(300, 100)), lFlags, c.sText);
        const QRect oBorder = placeTextBox(oText);
        c.oTextRect = oBorder;
        // Only comments in the stack advance it. A text 20 rows high starting at row 0 gets a
        // border from row 10 to 49, so the next one starts at 54.
        if (!c.bLockedToX && !c.bPositionMoved)
            lRunningY = oBorder.bottom() + 5;
        if (c.bLockedToX)
            c.oMarkerRect = QRect(QPoint(oMarker.x() - 2, oMarker.y() - 2), QPoint(oMarker.x() + 1, oMarker.y() + 1));
        const int s = m_lDisplayCommentStyle;
        // A leader needs a marker to start from, and oMarker is set only for locked comments. The
        // leader colour is passed separately because it turns black in output mode while the
        // border keeps the text colour.
        vDrawCommentBox(poPainter, s == 0 || s == 1, (s == 0 || s == 2) && c.bLockedToX, oMarker, oBorder,
                        oTextColor, oFill, oText, c.sText, oTextColor,
                        m_bOutputMode ? QColor(Qt::black) : oTextColor);
    }
    poPainter->restore();
}

// Previews a channel comment while it is being placed: a ring in the channel's colour, filled with
// the background. Without a channel under the pointer there is nothing to show.
void QVX_BaseDisplayScreen::drawCommentPlacement(QPainter* poPainter)
{
    if (!m_poHitChannel)
        return;
    const int w = m_lCommentLineWidth;
    const QPoint& p = m_oDragPreview;
    poPainter->save();
    poPainter->setPen(QPen(m_poHitChannel->oGetColor(), w));
    poPainter->setBrush(m_oColBackground);
    // The square is symmetric around the pointer and grows with the line width: a width of 2 at
    // column 50 covers columns 47 to 52.
    poPainter->drawEllipse(QRect(QPoint(p.x() - w - 1, p.y() - w - 1), QPoint(p.x() + w, p.y() + w)));
    poPainter->restore();
}

// Unlike the ring for channel comments this is a solid dot, with pen and fill in the same colour,
// and it needs no channel.
void QVX_BaseDisplayScreen::drawMarkerPlacement(QPainter* poPainter)
{
    const int w = m_lCommentLineWidth;
    const QPoint& p = m_oDragPreview;
    poPainter->save();
    poPainter->setPen(QPen(m_oColCommentText, w));
    poPainter->setBrush(m_oColCommentText);
    poPainter->drawEllipse(QRect(QPoint(p.x() - w - 1, p.y() - w - 1), QPoint(p.x() + w, p.y() + w)));
    poPainter->restore();
}

// --- processing indicator ---

void QVX_BaseDisplayScreen::drawProcessingInfo(QPainter* poPainter)
{
    poPainter->save();
    // The text height is a fortieth of the plot height but at least 10 pixels; both rules meet at
    // 400 rows, so the size does not jump there.
    const int d = m_lPlotHeight < 400 ? 10 : m_lPlotHeight / 40;
    QFont oFont = poPainter->font();
    oFont.setPixelSize(std::max(1, d));
    poPainter->setFont(oFont);
    const QString sText = tr("Processing Data Update");
    // The width is measured with all five dots, so box and text stay in place while the number of
    // dots changes.
    const int w = QFontMetrics(oFont).horizontalAdvance(sText + QStringLiteral(" ....."));
    const int x0 = (m_lPlotWidth - w) / 2;
    const int y0 = (m_lPlotHeight - d) / 2;
    poPainter->fillRect(QRect(QPoint(x0 - 10, y0 - 5), QPoint(x0 + w + 9, y0 + d + 9)), m_oColSmallGrid);
    poPainter->setPen(QColor(Qt::white));
    // The step is limited to the five dots for which room was reserved.
    const int lDots = qBound(0, m_lProcessingStep, 5);
    poPainter->drawText(x0, y0 + d, sText + QLatin1Char(' ') + QString(lDots, QLatin1Char('.')));
    poPainter->restore();
}

// Calls fnDraw with the channel and its two trigger levels for each card channel that takes part
// in its card's trigger. fnDraw must hold a function, as calling an empty std::function throws.
void QVX_BaseDisplayScreen::vForEachTriggerInput(const QVX_Settings* poSettings,
                                                 const std::function<void(QVX_DevAIChannel*, double, double)>& fnDraw)
{
    if (!m_poRequest || !poSettings)
        return;
    auto bInTrigger = [poSettings](QVX_DevAIChannel* po) {
        // A negative card number is sorted out before the cast, which would turn it into a huge
        // index.
        if (po->lGetCardNumber() < 0)
            return false;
        const QVX_SettingTrigger* poTrig =
            poSettings->poGetTriggerSetting(static_cast<uint32_t>(po->lGetCardNumber()));
        if (!poTrig)
            return false;
        const uint32_t n = static_cast<uint32_t>(po->lGetChannelIndex());
        switch (poTrig->dwTrigStyle) {
        case 1001: return poTrig->bIsChTriggerSource(n);
        case 1002: return poTrig->bIsChInOrMask(n) || poTrig->bIsChInAndMask(n);
        default: return false;
        }
    };
    // The first pass goes through the device channels, the second through the analog input
    // channels of the request. Only the second adds display offsets to the levels.
    for (int lPass = 0; lPass < 2; ++lPass) {
        const int n = static_cast<int>(lPass == 0 ? m_poRequest->dwGetNumDeviceChannels()
                                                  : m_poRequest->dwGetNumAIChannels());
        for (int i = 0; i < n; ++i) {
            QVX_Channel* po = lPass == 0 ? static_cast<QVX_Channel*>(m_poRequest->poGetDeviceChannel(i))
                                         : m_poRequest->poGetAIChannel(i, false);
            QVX_DevAIChannel* poCard = po ? po->poToDevAIChannel() : nullptr;
            // Channels that already have an entry in the first set of trigger level rows are left
            // out here, as are those that are not card channels.
            if (!poCard || m_amoTrigLevelRows[0].contains(poCard) || !bInTrigger(poCard))
                continue;
            double d0 = poCard->dGetTrigLevel0();
            double d1 = poCard->dGetTrigLevel1();
            if (lPass == 1 && m_pvoData) {
                for (const QVX_DisplayData& o : *m_pvoData) {
                    // Both levels move with the displayed curve: levels 100 and -100 with an
                    // offset of 20 are passed on as 120 and -80. Only the local copies change, not
                    // the channel's settings.
                    if (static_cast<int32_t>(o.getChannelId()) == poCard->lGetChID() && o.isYOffsetValid()) {
                        d0 += o.getYOffset();
                        d1 += o.getYOffset();
                    }
                }
            }
            fnDraw(poCard, d0, d1);
        }
    }
}
