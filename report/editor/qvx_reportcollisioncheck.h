// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>

#include <QList>
#include <QPair>
#include <QRectF>

#include <cstdint>

class QGraphicsItem;
class QVX_ReportBaseItem;
class QVX_ReportTemplateData;
struct QVX_ReportPageView;

// Names one element of a template without pointing at it: its kind (the
// item type codes, QGraphicsItem::UserType + 1 text, + 2 display, + 3
// image, + 4 line), its area (page 0 or more, -2 header, -1 footer) and its
// index in the area's list of that kind. Keys outlive the graphics items of
// a page, which a rebuild deletes.
struct QVX_ReportElementKey
{
    int32_t lKind = 0;
    int32_t lArea = 0;
    int32_t lIndex = -1;

    bool bIsValid() const { return lKind != 0; }
    bool operator==(const QVX_ReportElementKey& o) const
    {
        return lKind == o.lKind && lArea == o.lArea && lIndex == o.lIndex;
    }
};

inline uint qHash(const QVX_ReportElementKey& k, uint lSeed = 0)
{
    return ::qHash((quint64(uint32_t(k.lKind) & 0xFu) << 60) ^ (quint64(uint32_t(k.lArea)) << 28) ^
                       quint64(uint32_t(k.lIndex)),
                   lSeed);
}

// The rectangle an element covers in its area, mm relative to the area's
// top-left corner.
struct QVX_ReportElementRect
{
    QVX_ReportElementKey oKey;
    QRectF oRect;
};

using QVX_ReportCollisionPair = QPair<QVX_ReportElementKey, QVX_ReportElementKey>;

// The elements of area lArea that overlap (pairs in list order: texts,
// displays, images, lines, each by index; a pair is listed only when one of
// its two is in no earlier pair, so every overlapping element is named and
// the list is never longer than the area's elements; rectangles that only touch, and
// empty ones, never overlap) and, appended to roViolations, those not
// inside the area (edges may touch; an element with exactly one side 0 is
// never inside, one of 0 x 0 is never looked at). A line covers its length
// and its pen's integer width. A text of 0 x 0 covers the size the report
// lays it out to (QVX_ReportPageBuilder::oTextSize, its variables expanded
// with poView when given), an image of 0 x 0 the size of its file's pixels
// at 600 dots per inch, so that the editor and the report find the same
// overlaps. Reads the template only; GUI thread (texts are laid out).
QList<QVX_ReportCollisionPair> oFindCollisions(const QVX_ReportTemplateData& oTemplate, int32_t lArea,
                                               QList<QVX_ReportElementKey>& roViolations,
                                               const QVX_ReportPageView* poView = nullptr);

// The first element item of the list that shows the keyed element; null
// when there is none.
QVX_ReportBaseItem* poFindItem(const QList<QGraphicsItem*>& lpoItems, const QVX_ReportElementKey& oKey);
