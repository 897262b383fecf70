// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// An image that a report template names, for the report run and the
// editor's pages. A template may come from anywhere, so its image path is
// read only when it names a regular file (no device or pipe, which could
// block or never end), that an image plug-in recognises by its content, and
// whose size, taken from the file's header before anything is decoded, is
// at most kMaxPixels pixels. GUI thread or any other: no shared state.
class QVX_ReportImageFile
{
public:
    // 50 million pixels, 200 MB decoded: a 7000 x 7000 photo still fits,
    // far more than a 600 dpi sheet of A3 needs.
    static constexpr qint64 kMaxPixels = 50'000'000;

    // The image at sPath, or a null image with the reason in *psReason
    // (translated, without the path): missing, not an image, too large, or
    // the plug-in's own error.
    static QImage oRead(const QString& sPath, QString* psReason);

    // The size in pixels of the image at sPath as oRead would read it, from
    // the file's header alone; invalid when oRead would refuse the file.
    static QSize oSize(const QString& sPath);

    // The size rule, on the size a file's header gives: a valid size of at
    // most kMaxPixels pixels, counted in 64 bits (two sides of 65536 make
    // 2^32 pixels, 0 in 32 bits).
    static bool bSizeAllowed(const QSize& oSize);
};
