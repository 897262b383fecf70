// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/screen/overlaypaintcache.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {
// More different texts than a screen shows at once: scrolling or new data
// bring new ones, and the old ones go with the next fresh start.
constexpr int kMaxTexts = 4096;
// Copied comment boxes kept per screen: a display shows at most 64 channel
// comments and a handful of display comments at a time.
constexpr int kMaxBoxes = 256;
constexpr qint64 kMaxBoxBytes = 8 << 20;
// Rows of one timestamp dash (rows 20k to 20k + 10).
constexpr int kDashRows = 11;
constexpr int lTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}  // namespace

bool OverlayPaintCache::bSameFont(Slot& oSlot, const QPainter* poPainter)
{
    if (oSlot.bSet && oSlot.oFont == poPainter->font())
        return true;
    oSlot.oFont = poPainter->font();
    oSlot.bSet = true;
    return false;
}

bool OverlayPaintCache::bCopyable(const QPainter* poPainter)
{
    return poPainter->transform().isIdentity() && poPainter->device() &&
           poPainter->device()->devicePixelRatioF() == 1.0 && !poPainter->testRenderHint(QPainter::Antialiasing) &&
           poPainter->compositionMode() == QPainter::CompositionMode_SourceOver && poPainter->opacity() == 1.0;
}

QImage OverlayPaintCache::oLayer(const QSize& oSize, const QPainter* poPainter)
{
    QImage o(oSize, QImage::Format_ARGB32_Premultiplied);
    // A font's pixel size follows the device's resolution: the layer takes
    // the painter's.
    const QPaintDevice* poDevice = poPainter->device();
    o.setDotsPerMeterX(qRound(poDevice->logicalDpiX() / 0.0254));
    o.setDotsPerMeterY(qRound(poDevice->logicalDpiY() / 0.0254));
    o.fill(Qt::transparent);
    return o;
}

OverlayPaintCache::Copy OverlayPaintCache::oCropped(const QImage& oImage)
{
    // Transparent pixels leave the target as it is: the copy keeps the
    // rectangle of the others, which is all that its blending reads.
    const int w = oImage.width();
    const int h = oImage.height();
    int lLeft = w, lRight = -1, lTop = h, lBottom = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(oImage.constScanLine(y));
        int x0 = 0;
        while (x0 < w && qAlpha(p[x0]) == 0)
            ++x0;
        if (x0 == w)
            continue;
        int x1 = w - 1;
        while (qAlpha(p[x1]) == 0)
            --x1;
        lLeft = std::min(lLeft, x0);
        lRight = std::max(lRight, x1);
        lTop = std::min(lTop, y);
        lBottom = y;
    }
    Copy o;
    if (lRight < 0)
        return o;
    o.oAt = QPoint(lLeft, lTop);
    o.oImage = oImage.copy(QRect(QPoint(lLeft, lTop), QPoint(lRight, lBottom)));
    return o;
}

void OverlayPaintCache::vDrawLine(QPainter* poPainter, const QPoint& oBaseline, const QString& sText)
{
    if (!bSameFont(m_oLineFont, poPainter)) {
        m_ohLines.clear();
        m_lAscent = QFontMetrics(poPainter->font(), poPainter->device()).ascent();
    }
    auto it = m_ohLines.find(sText);
    if (it == m_ohLines.end()) {
        if (m_ohLines.size() >= kMaxTexts)
            m_ohLines.clear();
        QStaticText o(sText);
        o.setTextFormat(Qt::PlainText);
        o.setPerformanceHint(QStaticText::AggressiveCaching);
        o.prepare(poPainter->transform(), poPainter->font());
        it = m_ohLines.insert(sText, o);
    }
    poPainter->drawStaticText(QPoint(oBaseline.x(), oBaseline.y() - m_lAscent), *it);
}

QRect OverlayPaintCache::oBoundingRect(QPainter* poPainter, const QRect& oRect, int lFlags, const QString& sText)
{
    if (!bSameFont(m_oRectFont, poPainter))
        m_ohRects.clear();
    RectKey oKey{oRect.size(), lFlags, sText};
    auto it = m_ohRects.find(oKey);
    if (it == m_ohRects.end()) {
        if (m_ohRects.size() >= kMaxTexts)
            m_ohRects.clear();
        it = m_ohRects.insert(oKey, poPainter->boundingRect(QRect(QPoint(0, 0), oRect.size()), lFlags, sText));
    }
    return it->translated(oRect.topLeft());
}

void OverlayPaintCache::vDrawCommentBox(QPainter* poPainter, bool bBorder, const QRect& oBorder, const QColor& oPen,
                                        int lPenWidth, const QColor& oFill, const QRect& oText, const QString& sText,
                                        const QColor& oTextColor)
{
    // The pen reaches half its width past the border; the copy holds it
    // with a margin.
    const int m = lPenWidth / 2 + 2;
    const QRect oCover = (bBorder ? oBorder.adjusted(-m, -m, m, m) : QRect()) | oText;
    if (!bCopyable(poPainter) || oCover.width() > 4096 || oCover.height() > 4096) {
        poPainter->save();
        if (bBorder) {
            poPainter->setPen(QPen(oPen, lPenWidth));
            poPainter->setBrush(oFill);
            poPainter->drawRoundedRect(oBorder, 20, 20, Qt::AbsoluteSize);
        }
        poPainter->setPen(oTextColor);
        poPainter->drawText(oText, lTextFlags, sText);
        poPainter->restore();
        return;
    }
    if (!bSameFont(m_oBoxFont, poPainter)) {
        m_ohBoxes.clear();
        m_llBoxBytes = 0;
    }
    // What the box looks like, wherever it stands.
    const QPoint oOrigin = oCover.topLeft();
    const QRect b = oBorder.translated(-oOrigin);
    const QRect t = oText.translated(-oOrigin);
    BoxKey oKey;
    if (bBorder) {
        oKey.oBorder = b;
        oKey.rgbPen = oPen.rgba();
    }
    oKey.oText = t;
    oKey.rgbFill = oFill.rgba();
    oKey.rgbText = oTextColor.rgba();
    oKey.lPenWidth = lPenWidth;
    oKey.sText = sText;
    auto it = m_ohBoxes.find(oKey);
    if (it == m_ohBoxes.end()) {
        QImage o = oLayer(oCover.size(), poPainter);
        QPainter oBox(&o);
        oBox.setRenderHints(poPainter->renderHints());
        oBox.setFont(poPainter->font());
        if (bBorder) {
            oBox.setPen(QPen(oPen, lPenWidth));
            oBox.setBrush(oFill);
            oBox.drawRoundedRect(b, 20, 20, Qt::AbsoluteSize);
        }
        oBox.setPen(oTextColor);
        oBox.drawText(t, lTextFlags, sText);
        oBox.end();
        const Copy oCopy = oCropped(o);
        if (m_ohBoxes.size() >= kMaxBoxes || m_llBoxBytes + oCopy.oImage.sizeInBytes() > kMaxBoxBytes) {
            m_ohBoxes.clear();
            m_llBoxBytes = 0;
        }
        m_llBoxBytes += oCopy.oImage.sizeInBytes();
        it = m_ohBoxes.insert(oKey, oCopy);
    }
    if (!it->oImage.isNull())
        poPainter->drawImage(oOrigin + it->oAt, it->oImage);
}

void OverlayPaintCache::vDrawTimestamps(QPainter* poPainter, const QVector<OverlayLine>& voLines,
                                        const QString& sDashText, const QSize& oSize, int lPlotHeight,
                                        const QColor& oDashColor, const QColor& oTextColor)
{
    if (oSize.isEmpty() || lPlotHeight <= 0)
        return;
    // The kept lines share the caller's while they are the same (the loops
    // below read them without detaching): an unchanged set compares in one step.
    const bool bSameLines = m_voTsLines == voLines && m_oTsFont == poPainter->font();
    if (!bSameLines || m_oTsSize != oSize || m_lTsPlotHeight != lPlotHeight || m_oTsDashColor != oDashColor) {
        m_oTsSize = oSize;
        m_lTsPlotHeight = lPlotHeight;
        m_oTsDashColor = oDashColor;
        m_voTsLines = voLines;
        m_oTsFont = poPainter->font();
        vBuildTimestampDashes(sDashText);
        m_bTsTextsCached = false;
    }
    if (!m_oTsDashes.isNull()) {
        // A dash of 11 rows every 20 rows; the last one ends on the plot's last row.
        for (int y = 0; y < lPlotHeight; y += 20)
            poPainter->drawImage(QPoint(m_oTsDashesAt.x(), y), m_oTsDashes,
                                 QRect(0, 0, m_oTsDashes.width(), std::min(kDashRows, lPlotHeight - y)));
    }
    if (!bCopyable(poPainter)) {
        poPainter->save();
        poPainter->setPen(oTextColor);
        for (const OverlayLine& o : voLines)
            poPainter->drawText(o.oPos, o.sText);
        poPainter->restore();
        return;
    }
    if (!m_bTsTextsCached || m_oTsTextColor != oTextColor) {
        m_oTsTextColor = oTextColor;
        vBuildTimestampTexts(poPainter);
        m_bTsTextsCached = true;
    }
    if (!m_oTsTexts.isNull())
        poPainter->drawImage(m_oTsTextsAt, m_oTsTexts);
}

void OverlayPaintCache::vBuildTimestampDashes(const QString& sDashText)
{
    m_oTsDashes = QImage();
    // Every dashed column has its dashes on the same rows: one band of
    // dashes across the columns, from the leftmost to the rightmost, is
    // copied down the plot once per dash.
    const int lWidth = m_oTsSize.width();
    int lLeft = lWidth;
    int lRight = -1;
    for (const OverlayLine& o : qAsConst(m_voTsLines)) {
        const int A = o.oPos.x() - 2;
        if (A >= 0 && A < lWidth && o.sText.startsWith(sDashText)) {
            lLeft = std::min(lLeft, A);
            lRight = std::max(lRight, A);
        }
    }
    if (lRight < lLeft)
        return;
    m_oTsDashes = QImage(lRight - lLeft + 1, std::min(kDashRows, m_lTsPlotHeight), QImage::Format_ARGB32_Premultiplied);
    m_oTsDashes.fill(Qt::transparent);
    m_oTsDashesAt = QPoint(lLeft, 0);
    const QRgb rgb = qPremultiply(m_oTsDashColor.rgba());
    // The layer's memory once: scanLine() checks for sharing on every call.
    uchar* pbBits = m_oTsDashes.bits();
    const qsizetype llStride = m_oTsDashes.bytesPerLine();
    for (const OverlayLine& o : qAsConst(m_voTsLines)) {
        const int A = o.oPos.x() - 2;
        if (A < 0 || A >= lWidth || !o.sText.startsWith(sDashText))
            continue;
        for (int r = 0; r < m_oTsDashes.height(); ++r)
            reinterpret_cast<QRgb*>(pbBits + r * llStride)[A - lLeft] = rgb;
    }
}

void OverlayPaintCache::vBuildTimestampTexts(const QPainter* poPainter)
{
    m_oTsTexts = QImage();
    if (m_voTsLines.isEmpty())
        return;
    // One layer over the part of the widget the texts cover (a few pixels
    // more for glyphs that reach past their advance).
    const QFontMetrics oMetrics(m_oTsFont, poPainter->device());
    QRect oCover;
    for (const OverlayLine& o : qAsConst(m_voTsLines))
        oCover |= QRect(o.oPos.x(), o.oPos.y() - oMetrics.ascent(), oMetrics.horizontalAdvance(o.sText),
                        oMetrics.height());
    oCover = oCover.adjusted(-4, -2, 4, 2) & QRect(QPoint(0, 0), m_oTsSize);
    if (oCover.isEmpty())
        return;
    m_oTsTexts = oLayer(oCover.size(), poPainter);
    m_oTsTextsAt = oCover.topLeft();
    QPainter oTexts(&m_oTsTexts);
    oTexts.setFont(m_oTsFont);
    oTexts.setPen(m_oTsTextColor);
    oTexts.setRenderHints(poPainter->renderHints());
    oTexts.translate(-oCover.topLeft());
    for (const OverlayLine& o : qAsConst(m_voTsLines))
        oTexts.drawText(o.oPos, o.sText);
    oTexts.end();
    const Copy oCopy = oCropped(m_oTsTexts);
    m_oTsTexts = oCopy.oImage;
    m_oTsTextsAt += oCopy.oAt;
}

void OverlayPaintCache::vPaintLeader(QPainter* poPainter, const QPoint& oAnchor, const QPoint& oEnd, int lPenWidth,
                                     const QColor& oPen, const QColor& oRingFill)
{
    const int w = lPenWidth;
    poPainter->setPen(QPen(oPen, w));
    poPainter->setBrush(oRingFill);
    const int ax = oAnchor.x(), ay = oAnchor.y();
    poPainter->drawEllipse(QRect(QPoint(ax - w - 2, ay - w - 2), QPoint(ax + w + 1, ay + w + 1)));
    poPainter->setBrush(oPen);
    poPainter->drawEllipse(QRect(QPoint(oEnd.x() - w - 1, oEnd.y() - w - 1), QPoint(oEnd.x() + w, oEnd.y() + w)));
    poPainter->drawLine(oAnchor, oEnd);
}

void OverlayPaintCache::vDrawLeader(QPainter* poPainter, const QPoint& oAnchor, const QPoint& oEnd, int lPenWidth,
                                    const QColor& oPen, const QColor& oRingFill)
{
    // Only opaque pixels cover the same whatever lies below them.
    const bool bShort = std::abs(qint64(oEnd.x()) - oAnchor.x()) <= 1024 &&
                        std::abs(qint64(oEnd.y()) - oAnchor.y()) <= 1024 && lPenWidth >= 0 && lPenWidth <= 64;
    if (!bShort || !bCopyable(poPainter) || oPen.alpha() != 255 || oRingFill.alpha() != 255) {
        poPainter->save();
        vPaintLeader(poPainter, oAnchor, oEnd, lPenWidth, oPen, oRingFill);
        poPainter->restore();
        return;
    }
    // The rings reach lPenWidth + 2 past the ends of the line, and the pen
    // half its width beyond them: the copy's margin holds both.
    const int m = 2 * lPenWidth + 4;
    const QRect oCover = QRect(oAnchor, oEnd).normalized().adjusted(-m, -m, m, m);
    const LeaderKey oKey{oEnd - oAnchor, lPenWidth, oPen.rgba(), oRingFill.rgba()};
    auto it = m_ohLeaders.find(oKey);
    if (it == m_ohLeaders.end()) {
        if (m_ohLeaders.size() >= kMaxBoxes)
            m_ohLeaders.clear();
        QImage o = oLayer(oCover.size(), poPainter);
        const QPoint oAt = oAnchor - oCover.topLeft();
        QPainter oLeader(&o);
        oLeader.setRenderHints(poPainter->renderHints());
        vPaintLeader(&oLeader, oAt, oAt + oKey.oEnd, lPenWidth, oPen, oRingFill);
        oLeader.end();
        // Kept with its corner relative to the anchor.
        Copy oCopy = oCropped(o);
        oCopy.oAt -= oAt;
        it = m_ohLeaders.insert(oKey, oCopy);
    }
    if (!it->oImage.isNull())
        poPainter->drawImage(oAnchor + it->oAt, it->oImage);
}
