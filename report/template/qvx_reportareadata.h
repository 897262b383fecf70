// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>

// The records of one area of a report template (the header, the footer or a
// page) and of its elements. Lengths are millimetres; an element's position
// is its top-left corner relative to the top-left corner of its area, x to
// the right, y downwards. Rotations are degrees: 0, 90, 180 or 270.
//
// The element lists are QLists of records larger than a pointer, so each
// record sits in its own allocation and a copy of a list shares them until
// one side changes it (copy-on-write). Non-const access to a list detaches
// it; read through const references to keep sharing.

// A block of rich text. A size of 0 x 0 is the text's natural size, found
// when the report is made.
struct QVX_ReportTextData
{
    double dX = 0;
    double dY = 0;
    double dWidth = 0;
    double dHeight = 0;
    int32_t lBorder = 0;  // frame width, 0 draws none
    QString sText;        // HTML, may hold report text variables
    int32_t lRotation = 0;
};

// A picture from a file. A size of 0 x 0 is the picture's own size.
struct QVX_ReportImageData
{
    double dX = 0;
    double dY = 0;
    double dWidth = 0;
    double dHeight = 0;
    int32_t lBorder = 0;
    QString sFilePath;
    int32_t lRotation = 0;
};

// How a display element is drawn: the block an editor copies as a whole.
struct QVX_ReportDisplayOptions
{
    int32_t lPalette = 0;  // 0 the display's first colour palette, 1 its second
    bool bBlackWhite = false;
    bool bShowCursors = true;
    bool bShowComments = true;
    bool bShowGrid = true;
    bool bShowTriggerLevels = false;
    bool bShowChannelUnits = false;
    bool bShowChannelNames = false;
    bool bShowCursorValues = false;
    int32_t lDataLineWidth = 1;
    int32_t lCursorLineWidth = 1;
    int32_t lGridLineWidth = 1;
    int32_t lCommentLineWidth = 1;
    int32_t lRotation = 0;  // of the display's picture, degrees
};

// A rendering of an open display (pages only); the defaults are those of a
// display placed through the template's insert. The options are its base,
// so oDisplay.lPalette and the block as a whole (oGetOptions()) both reach them.
struct QVX_ReportDisplayData : QVX_ReportDisplayOptions
{
    double dX = 0;
    double dY = 0;
    double dWidth = 0;
    double dHeight = 0;
    int32_t lBorder = 0;
    QString sDisplayName;  // the display's report name ("AnalogDisplay#1")

    const QVX_ReportDisplayOptions& oGetOptions() const { return *this; }
    void vSetOptions(const QVX_ReportDisplayOptions& o) { static_cast<QVX_ReportDisplayOptions&>(*this) = o; }
};

// Position and size of a text, image or display record.
template <typename Record>
void vSetBoxGeometry(Record& ro, const QPointF& oPos, const QSizeF& oSize)
{
    ro.dX = oPos.x();
    ro.dY = oPos.y();
    ro.dWidth = oSize.width();
    ro.dHeight = oSize.height();
}

// A horizontal (orientation 1) or vertical (2) line. The end point is not
// stored: it lies dLength from the start along x for orientation 1, along y
// for any other orientation.
struct QVX_ReportLineData
{
    double dX = 0;
    double dY = 0;
    double dLength = 0;  // never negative
    int32_t lOrientation = 1;
    QPen oPen;  // integer width; solid, dashed or dotted
};

// One page: a new one has four empty lists.
struct QVX_ReportPageData
{
    QList<QVX_ReportTextData> loTexts;
    QList<QVX_ReportDisplayData> loDisplays;
    QList<QVX_ReportLineData> loLines;
    QList<QVX_ReportImageData> loImages;
};

// The header or the footer, repeated on every page; no displays.
struct QVX_ReportHeaderFooterData
{
    double dHeight = 0;    // 0: the area is absent
    bool bMirror = false;  // element positions mirrored on alternate pages
    QList<QVX_ReportTextData> loTexts;
    QList<QVX_ReportImageData> loImages;
    QList<QVX_ReportLineData> loLines;
};
