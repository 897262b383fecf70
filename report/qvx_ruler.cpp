// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_ruler.h"

#include <QPainter>

#include <cmath>

// Draws a centimetre ruler along one edge of a sheet, across it or down it, with a line at the
// marker position. The setters store a value and request a repaint just when it differs from the
// old one; painting then works from the stored values alone. Lengths are kept in millimetres, and
// one conversion turns them into pixels, so ticks, section fills and marker line up. The
// horizontal ruler has one scale between the margins, the vertical one a separate scale for
// header, body and footer.
QVX_Ruler::QVX_Ruler(QWidget* poParent) : QWidget(poParent) {}

namespace {

void vStore(QWidget* poWidget, double& rdMember, double d)
{
    if (rdMember == d)
        return;
    rdMember = d;
    poWidget->update();
}

// Centimetres from the start of a section, as "0", "1", "2.5" ...
QString sLabel(double dMM) { return QString::number(dMM / 10, 'g', 6); }

}  // namespace

void QVX_Ruler::vSetOrientation(int32_t l)
{
    if (lOrientation != l) {
        lOrientation = l;
        update();
    }
}

void QVX_Ruler::vSetMarginStart(double d) { vStore(this, dMarginStart, d); }
void QVX_Ruler::vSetHeaderHeight(double d) { vStore(this, dHeaderHeight, d); }
void QVX_Ruler::vSetFooterHeight(double d) { vStore(this, dFooterHeight, d); }
void QVX_Ruler::vSetMarginEnd(double d) { vStore(this, dMarginEnd, d); }
void QVX_Ruler::vSetPaperLength(double d) { vStore(this, dPaperLength, d); }
void QVX_Ruler::vSetMarker(double d) { vStore(this, dMarker, d); }

void QVX_Ruler::vSetPixelRange(int32_t lStart, int32_t lLength)
{
    if (lPixelStart == lStart && lPixelLength == lLength)
        return;
    lPixelStart = lStart;
    lPixelLength = lLength;
    update();
}

int QVX_Ruler::iPixel(double dMM) const
{
    // Divides by the paper length, so paintEvent leaves early when that is 0. With paper 210,
    // pixel start 5 and pixel length 420, 10 mm lands on 5 + 20 = 25.
    return static_cast<int>(std::lround(lPixelStart + dMM / dPaperLength * lPixelLength));
}

void QVX_Ruler::paintEvent(QPaintEvent* poEvent)
{
    if (dPaperLength == 0) {
        QWidget::paintEvent(poEvent);
        return;
    }
    QPainter oPainter(this);
    QFont oFont = font();
    oFont.setPointSize(8);
    oPainter.setFont(oFont);
    const QFontMetrics oMetrics(oFont);
    const QBrush oWindow = palette().window();
    oPainter.setBrush(oWindow);
    oPainter.setPen(Qt::NoPen);
    const int W = width();
    const int H = height();
    const int a = iPixel(dMarginStart);
    // A length, not a position, so lPixelStart stays out of it: margins of 10 on paper 210 over
    // 420 pixels give 380.
    const int b =
        static_cast<int>(std::lround(lPixelLength * (1 - (dMarginStart + dMarginEnd) / dPaperLength)));
    const double dEnd = dPaperLength - dMarginEnd;
    const auto vBlack = [&oPainter] {
        oPainter.setPen(Qt::black);
        oPainter.setBrush(Qt::black);
    };

    if (lOrientation == kHorizontal) {
        oPainter.fillRect(QRect(a, 0, b, H), Qt::white);
        vBlack();
        // The end is exclusive: from 10 to 200 mm the last tick is at 190, labelled 18.
        // Multiplying by k keeps rounding errors from adding up.
        for (int k = 0; dMarginStart + 10.0 * k < dEnd; ++k) {
            const double t = dMarginStart + 10.0 * k;
            const int x = iPixel(t);
            const QString s = sLabel(t - dMarginStart);
            oPainter.drawText(x - oMetrics.horizontalAdvance(s) / 2, 8, s);
            oPainter.drawLine(x, 10, x, H);
        }
        const int m = iPixel(dMarker);
        oPainter.drawLine(m, 0, m, H);
        return;
    }

    oPainter.fillRect(QRect(0, a, W, b), oWindow);
    const double dBodyStart = dMarginStart + dHeaderHeight;
    const double dFooterStart = dEnd - dFooterHeight;
    const double aSections[3][2] = {{dMarginStart, dBodyStart}, {dBodyStart, dFooterStart}, {dFooterStart, dEnd}};
    for (const auto& ro : aSections) {
        const double s = ro[0];
        const double e = ro[1];
        // The previous pass left the painter rotated, while the fill below needs plain widget
        // pixels.
        oPainter.resetTransform();
        // Both ends count, so a marker exactly on a boundary turns both neighbouring sections
        // white; one in a margin turns none white.
        if (s <= dMarker && dMarker <= e)
            oPainter.fillRect(QRect(0, iPixel(s), W, iPixel(e) - iPixel(s)), Qt::white);
        vBlack();
        // Rotated so that the labels read upward: the painter's point
        // (u, v) is the pixel (v, -u).
        oPainter.rotate(-90);
        for (int k = 0; s + 10.0 * k < e; ++k) {
            const double t = s + 10.0 * k;
            const int y = iPixel(t);
            const QString sText = sLabel(t - s);
            oPainter.drawText(-y - oMetrics.horizontalAdvance(sText) / 2, 8, sText);
            oPainter.drawLine(-y, 10, -y, W);
        }
    }
    // The painter is still rotated from the last section, hence the negated position.
    const int m = iPixel(dMarker);
    oPainter.drawLine(-m, 0, -m, W);
}
