// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QVector>

class QPainter;

// One overlay text line: the start of its baseline and its text.
struct OverlayLine
{
    QPoint oPos;
    QString sText;
    bool operator==(const OverlayLine& o) const { return oPos == o.oPos && sText == o.sText; }
};

// What a screen's overlays keep from one paint event to the next. They are
// painted at every paint event (a cursor move, a hover, a data update), and
// most of their cost is text layout and the many timestamp lines, which stay
// the same while the texts, the font and the colours do. The output is the
// one QPainter's own calls would give. GUI thread only.
class OverlayPaintCache
{
public:
    // The timestamp overlay on a widget of oSize: a dashed column (10 rows
    // on, 10 off over the plot's lPlotHeight rows) at x − 2 of every line
    // whose text starts with sDashText, then all lines in oTextColor. Laid
    // out once for a set of lines and redrawn from the copy while nothing
    // changed.
    void vDrawTimestamps(QPainter* poPainter, const QVector<OverlayLine>& voLines, const QString& sDashText,
                         const QSize& oSize, int lPlotHeight, const QColor& oDashColor, const QColor& oTextColor);
    // As QPainter::drawText(oBaseline, sText): one line, its baseline
    // starting at oBaseline.
    void vDrawLine(QPainter* poPainter, const QPoint& oBaseline, const QString& sText);
    // As QPainter::boundingRect(oRect, lFlags, sText) for left/top aligned
    // text: the same rectangle, computed once per text and box size.
    QRect oBoundingRect(QPainter* poPainter, const QRect& oRect, int lFlags, const QString& sText);
    // A comment box: with bBorder its rounded border (radii 20 × 20, a
    // solid pen of oPen's colour and lPenWidth, filled with oFill), then sText
    // in oTextColor, left/top aligned and word-wrapped in oText (its
    // bounding rectangle). Boxes of one look are drawn once and copied.
    void vDrawCommentBox(QPainter* poPainter, bool bBorder, const QRect& oBorder, const QColor& oPen, int lPenWidth,
                         const QColor& oFill, const QRect& oText, const QString& sText, const QColor& oTextColor);

    // A comment's leader: a ring around oAnchor (oPen's colour and
    // lPenWidth, filled with oRingFill), a dot in oPen's colour at oEnd and
    // the line between them. Opaque leaders of one shape and colour are
    // drawn once and copied, as they cover whatever lies below.
    void vDrawLeader(QPainter* poPainter, const QPoint& oAnchor, const QPoint& oEnd, int lPenWidth,
                     const QColor& oPen, const QColor& oRingFill);

private:
    struct Slot
    {
        QFont oFont;
        bool bSet = false;
    };
    // A copied overlay: its pixels and where their corner lies, relative to
    // the point the copy is drawn for.
    struct Copy
    {
        QImage oImage;
        QPoint oAt;
    };
    // The part of oImage (premultiplied) with any pixel that is not fully
    // transparent, and its corner in oImage; a null image when there is none.
    static Copy oCropped(const QImage& oImage);
    // A text's bounding rectangle depends on the box size, the flags and
    // the text, never on where the box stands.
    struct RectKey
    {
        QSize oSize;
        int lFlags = 0;
        QString sText;
        bool operator==(const RectKey& o) const
        {
            return oSize == o.oSize && lFlags == o.lFlags && sText == o.sText;
        }
        friend uint qHash(const RectKey& k, uint lSeed)
        {
            return qHash(k.sText, lSeed) ^
                   qHash((uint(k.oSize.width()) << 16) ^ uint(k.oSize.height()) ^ (uint(k.lFlags) << 8));
        }
    };
    // What a copied comment box looks like, its rectangles relative to the
    // copy's corner.
    struct BoxKey
    {
        QRect oBorder;
        QRect oText;
        QRgb rgbPen = 0;
        QRgb rgbFill = 0;
        QRgb rgbText = 0;
        int lPenWidth = 0;
        QString sText;
        bool operator==(const BoxKey& o) const
        {
            return oBorder == o.oBorder && oText == o.oText && rgbPen == o.rgbPen && rgbFill == o.rgbFill &&
                   rgbText == o.rgbText && lPenWidth == o.lPenWidth && sText == o.sText;
        }
        friend uint qHash(const BoxKey& k, uint lSeed)
        {
            return qHash(k.sText, lSeed) ^ qHash(uint(k.oText.width()) ^ (uint(k.oBorder.width()) << 12) ^ k.rgbPen) ^
                   qHash(k.rgbFill ^ (static_cast<uint>(k.oBorder.height()) << 20) ^ k.rgbText);
        }
    };
    // True when the slot already holds the painter's font; else it takes it.
    static bool bSameFont(Slot& oSlot, const QPainter* poPainter);
    // True when what the painter draws can be copied pixel for pixel: no
    // scaling, one device pixel per pixel.
    static bool bCopyable(const QPainter* poPainter);
    // An empty layer of oSize at the painter's device resolution.
    static QImage oLayer(const QSize& oSize, const QPainter* poPainter);
    void vBuildTimestampDashes(const QString& sDashText);
    void vBuildTimestampTexts(const QPainter* poPainter);

    Slot m_oLineFont;
    Slot m_oRectFont;
    Slot m_oBoxFont;
    int m_lAscent = 0;
    QHash<QString, QStaticText> m_ohLines;
    // A leader's shape and colours: its end relative to its anchor.
    struct LeaderKey
    {
        QPoint oEnd;
        int lPenWidth = 0;
        QRgb rgbPen = 0;
        QRgb rgbRingFill = 0;
        bool operator==(const LeaderKey& o) const
        {
            return oEnd == o.oEnd && lPenWidth == o.lPenWidth && rgbPen == o.rgbPen && rgbRingFill == o.rgbRingFill;
        }
        friend uint qHash(const LeaderKey& k, uint lSeed)
        {
            // Unsigned: an end left of or above its anchor is negative.
            return qHash((uint(k.oEnd.x()) << 16) ^ uint(k.oEnd.y()) ^ (uint(k.lPenWidth) << 26), lSeed) ^
                   qHash(k.rgbPen) ^ (qHash(k.rgbRingFill) << 1);
        }
    };
    static void vPaintLeader(QPainter* poPainter, const QPoint& oAnchor, const QPoint& oEnd, int lPenWidth,
                             const QColor& oPen, const QColor& oRingFill);

    QHash<RectKey, QRect> m_ohRects;
    QHash<LeaderKey, Copy> m_ohLeaders;
    QHash<BoxKey, Copy> m_ohBoxes;
    qint64 m_llBoxBytes = 0;

    // The timestamp overlay as last laid out, and what it was laid out for.
    QVector<OverlayLine> m_voTsLines;
    QFont m_oTsFont;
    QColor m_oTsDashColor;
    QColor m_oTsTextColor;
    QSize m_oTsSize;
    int m_lTsPlotHeight = -1;
    bool m_bTsTextsCached = false;
    QImage m_oTsDashes;
    QPoint m_oTsDashesAt;
    QImage m_oTsTexts;
    QPoint m_oTsTextsAt;
};
