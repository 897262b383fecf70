// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_ruler.h"

#include <QPainter>

#include <cmath>

// Turns lengths in mm into ticks, centimetre numbers and a marker line. The setters store a value
// and request a repaint when it differs; the paint handler then works everything out afresh from
// the stored fields. Painting and number layout share one list of sections and one mm-to-pixel
// mapping, so numbers and ticks agree. Both must stop at a paper length of 0 before they use that
// mapping, which divides by it.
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

// Any value but kHorizontal, the initial 0 included, is laid out and painted as a vertical ruler.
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

// With 200 mm of paper on 400 pixels starting at -20, 50 mm gives -20 + 50 / 200 * 400 = 80.
int QVX_Ruler::iPixel(double dMM) const
{
    return static_cast<int>(std::lround(lPixelStart + dMM / dPaperLength * lPixelLength));
}

// For 297 mm of paper with margins 10 and 20, header 15 and footer 12, the vertical sections are
// 10-25, 25-265 and 265-277. Neighbours share a border, and a height of 0 gives an empty section.
QVector<QPair<double, double>> QVX_Ruler::voSections() const
{
    const double dEnd = dPaperLength - dMarginEnd;
    if (lOrientation == kHorizontal)
        return {{dMarginStart, dEnd}};
    const double dBodyStart = dMarginStart + dHeaderHeight;
    const double dFooterStart = dEnd - dFooterHeight;
    return {{dMarginStart, dBodyStart}, {dBodyStart, dFooterStart}, {dFooterStart, dEnd}};
}

// Measuring and painting must both use this font, or the gaps worked out for the numbers would not
// match the drawn text.
QFont QVX_Ruler::oLabelFont() const
{
    QFont oFont = font();
    oFont.setPointSize(8);
    return oFont;
}

QVector<QVX_Ruler::Label> QVX_Ruler::voLabels() const
{
    if (dPaperLength == 0)
        return {};
    const QFontMetrics oMetrics(oLabelFont());
    struct Candidate
    {
        Label o;
        bool bStart;
        bool bKept;
    };
    QVector<Candidate> vo;
    // The end is excluded, so a shared border yields just the next section's "0", and an empty
    // section yields nothing.
    for (const auto& ro : voSections())
        for (int k = 0; ro.first + 10.0 * k < ro.second; ++k) {
            const double t = ro.first + 10.0 * k;
            const QString sText = sLabel(t - ro.first);
            const int lAdvance = oMetrics.horizontalAdvance(sText);
            // Centred on the tick; upward text ends half its length above it.
            const int lBegin =
                lOrientation == kHorizontal ? iPixel(t) - lAdvance / 2 : iPixel(t) + lAdvance / 2 - lAdvance;
            // Halving truncates: an advance of 5 at tick 100 covers pixels 98 to 102 horizontally,
            // 97 to 101 vertically.
            vo.append({{sText, lBegin, lBegin + lAdvance}, k == 0, false});
        }
    // Two numbers keep 2 pixels between their ink; a number nearer than
    // three quarters of a centimetre to another reads with it as one ("0 1"
    // as "01") where sections meet, so only two sections' "0" may come
    // closer.
    const double dNear = 7.5 / dPaperLength * lPixelLength;
    const auto bApart = [dNear](const Label& a, const Label& b, bool bStarts = false) {
        const bool bInkApart = a.lEnd + 2 <= b.lBegin || b.lEnd + 2 <= a.lBegin;
        // The sums are twice the centres, hence twice dNear. At 2 pixels per mm dNear is 15, so
        // the sums must differ by 30; neighbouring ticks 20 pixels apart pass with about 40.
        return bInkApart && (bStarts || std::abs((a.lBegin + a.lEnd) - (b.lBegin + b.lEnd)) >= 2 * dNear);
    };
    // Each section's "0" first (one of a section too short to hold it
    // gives way to the one before), then the other numbers between them.
    const Label* poLastStart = nullptr;
    // vo no longer grows from here on, so pointers to its elements stay valid through both passes.
    for (Candidate& ro : vo)
        if (ro.bStart && (!poLastStart || bApart(*poLastStart, ro.o, true))) {
            ro.bKept = true;
            poLastStart = &ro.o;
        }
    const Label* poLast = nullptr;
    for (int i = 0; i < vo.size(); ++i) {
        Candidate& ro = vo[i];
        if (!ro.bStart) {
            const Candidate* poNextStart = nullptr;
            for (int j = i + 1; j < vo.size() && !poNextStart; ++j)
                if (vo[j].bStart && vo[j].bKept)
                    poNextStart = &vo[j];
            // Kept starts are already settled, so an ordinary number must yield to the next one as
            // well as to the last kept number before it.
            ro.bKept = (!poLast || bApart(*poLast, ro.o)) && (!poNextStart || bApart(ro.o, poNextStart->o));
        }
        if (ro.bKept)
            poLast = &ro.o;
    }
    QVector<Label> voKept;
    for (const Candidate& ro : vo)
        if (ro.bKept)
            voKept.append(ro.o);
    return voKept;
}

void QVX_Ruler::paintEvent(QPaintEvent* poEvent)
{
    if (dPaperLength == 0) {
        QWidget::paintEvent(poEvent);
        return;
    }
    QPainter oPainter(this);
    oPainter.setFont(oLabelFont());
    const QBrush oWindow = palette().window();
    oPainter.setBrush(oWindow);
    oPainter.setPen(Qt::NoPen);
    const int W = width();
    const int H = height();
    const int a = iPixel(dMarginStart);
    // This is a length, so the pixel start stays out of it: margins of 10 and 10 on 200 mm over
    // 400 pixels leave 360.
    const int b =
        static_cast<int>(std::lround(lPixelLength * (1 - (dMarginStart + dMarginEnd) / dPaperLength)));
    const auto vBlack = [&oPainter] {
        oPainter.setPen(Qt::black);
        oPainter.setBrush(Qt::black);
    };
    const QVector<Label> voNumbers = voLabels();

    if (lOrientation == kHorizontal) {
        oPainter.fillRect(QRect(a, 0, b, H), Qt::white);
        vBlack();
        for (const auto& ro : voSections())
            for (int k = 0; ro.first + 10.0 * k < ro.second; ++k) {
                const int x = iPixel(ro.first + 10.0 * k);
                oPainter.drawLine(x, 10, x, H);
            }
        for (const Label& ro : voNumbers)
            oPainter.drawText(ro.lBegin, 8, ro.sText);
        const int m = iPixel(dMarker);
        oPainter.drawLine(m, 0, m, H);
        return;
    }

    oPainter.fillRect(QRect(0, a, W, b), oWindow);
    for (const auto& ro : voSections()) {
        const double s = ro.first;
        const double e = ro.second;
        // Both ends count, so a marker exactly on a shared border turns both sections white.
        if (s <= dMarker && dMarker <= e)
            oPainter.fillRect(QRect(0, iPixel(s), W, iPixel(e) - iPixel(s)), Qt::white);
    }
    vBlack();
    // Rotated so that the labels read upward: the painter's point (u, v)
    // is the pixel (v, -u).
    oPainter.rotate(-90);
    for (const auto& ro : voSections())
        for (int k = 0; ro.first + 10.0 * k < ro.second; ++k) {
            const int y = iPixel(ro.first + 10.0 * k);
            oPainter.drawLine(-y, 10, -y, W);
        }
    // Upward text begins at its lower end: the pixel row below the label.
    for (const Label& ro : voNumbers)
        oPainter.drawText(-ro.lEnd, 8, ro.sText);
    const int m = iPixel(dMarker);
    oPainter.drawLine(-m, 0, -m, W);
}
