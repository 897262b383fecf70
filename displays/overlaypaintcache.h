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

private:
    struct Slot
    {
        QFont oFont;
        bool bSet = false;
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
    QHash<QString, QRect> m_ohRects;
    QHash<QString, QImage> m_ohBoxes;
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
