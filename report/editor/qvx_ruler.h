// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>

// A ruler beside the report editor's pages: the printable length of the
// current page in centimetres counted from the margin (the vertical one
// counts header, body and footer each from 0), and a marker at the mouse.
// It only paints what the editor feeds it; lengths in mm, positions in the
// ruler's own pixels. Nothing is drawn while the paper length is 0.
// GUI thread only.
class QVX_Ruler : public QWidget
{
    Q_OBJECT

public:
    enum
    {
        kHorizontal = 1,
        kVertical = 2
    };

    explicit QVX_Ruler(QWidget* poParent = nullptr);

    // Each setter schedules a repaint.
    void vSetOrientation(int32_t l);
    void vSetMarginStart(double d);
    void vSetHeaderHeight(double d);
    void vSetFooterHeight(double d);
    void vSetMarginEnd(double d);
    void vSetPaperLength(double d);
    // The ruler pixel where the paper begins (negative when scrolled past)
    // and the pixels it spans.
    void vSetPixelRange(int32_t lStart, int32_t lLength);
    void vSetMarker(double d);

    int32_t lGetOrientation() const { return lOrientation; }
    double dGetMarginStart() const { return dMarginStart; }
    double dGetHeaderHeight() const { return dHeaderHeight; }
    double dGetFooterHeight() const { return dFooterHeight; }
    double dGetMarginEnd() const { return dMarginEnd; }
    double dGetPaperLength() const { return dPaperLength; }
    int32_t lGetPixelStart() const { return lPixelStart; }
    int32_t lGetPixelLength() const { return lPixelLength; }
    double dGetMarker() const { return dMarker; }

    // A centimetre number as drawn: its text and the pixels along the
    // ruler it covers (lBegin ... lEnd - 1).
    struct Label
    {
        QString sText;
        int lBegin = 0;
        int lEnd = 0;
    };
    // The numbers drawn with the ruler's font, in order along the ruler.
    // Where sections meet, or the zoom is small, numbers would run into
    // each other: each section's "0" comes first, and a number that would
    // touch a number kept before it or the next section's "0" is left out
    // (its tick stays): numbers keep 2 pixels between them and, but for two
    // sections' "0", three quarters of a centimetre between their centres.
    // Empty while the paper length is 0.
    QVector<Label> voLabels() const;

protected:
    void paintEvent(QPaintEvent* poEvent) override;

private:
    // Ruler pixel of a position in mm.
    int iPixel(double dMM) const;
    // The sections [start, end] in mm: the whole band on the horizontal
    // ruler, header, body and footer on the vertical one.
    QVector<QPair<double, double>> voSections() const;
    QFont oLabelFont() const;

    int32_t lOrientation = 0;
    double dMarginStart = 0;
    double dHeaderHeight = 0;
    double dFooterHeight = 0;
    double dMarginEnd = 0;
    double dPaperLength = 0;
    int32_t lPixelStart = 0;
    int32_t lPixelLength = 0;
    double dMarker = 0;
};
