// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/template/qvx_reporttemplatedata.h"

#include <QPen>

#include "report/template/qvx_papersizes.h"

namespace {

// Position j of an insert into a list of n entries: below 0 the front,
// above n the end.
int lClampInsert(int32_t j, int n)
{
    // j equal to n is kept and appends, so an insert accepts one index more than a read. With n =
    // 3, -2 becomes 0 and 7 becomes 3.
    return j < 0 ? 0 : (j > n ? n : j);
}

template <typename T>
uint32_t dwCount(const QList<T>* plo)
{
    // A null list stands for an area that does not exist or cannot hold this kind of element; it
    // counts as empty.
    return plo ? static_cast<uint32_t>(plo->size()) : 0;
}

template <typename T>
const T* poConstAt(const QList<T>* plo, int32_t i)
{
    // at() does not detach, so reading leaves the list shared with its copies. The pointer goes
    // stale once the list is changed.
    return plo && i >= 0 && i < plo->size() ? &plo->at(i) : nullptr;
}

// Non-const operator[] detaches the list before handing out the record.
template <typename T>
T* poEditAt(QList<T>* plo, int32_t i)
{
    // Fetch the pointer anew for each edit: if the template is copied after this call, the lists
    // are shared again, and a write through the old pointer would reach both copies.
    return plo && i >= 0 && i < plo->size() ? &(*plo)[i] : nullptr;
}

template <typename T>
void vInsertAt(QList<T>* plo, int32_t j, const T& oRecord)
{
    if (plo)
        plo->insert(lClampInsert(j, plo->size()), oRecord);
}

template <typename T>
void vRemoveAt(QList<T>* plo, int32_t i)
{
    // Unlike an insert, a bad index is ignored rather than clamped: index 5 in a list of 3 removes
    // nothing, not the last record.
    if (plo && i >= 0 && i < plo->size())
        plo->removeAt(i);
}

// A text, image or display record: geometry, border and the string it
// shows (its member psContent); all else keeps the record's defaults.
template <typename Record>
void vInsertBox(QList<Record>* plo, int32_t j, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                QString Record::*psContent, const QString& sContent)
{
    // Starts from the record's defaults, so a new display shows cursors, comments and grid, and
    // rotation is 0 for all three kinds.
    Record o;
    vSetBoxGeometry(o, oPos, oSize);
    o.lBorder = lBorder;
    o.*psContent = sContent;
    vInsertAt(plo, j, o);
}

// Template is QVX_ReportTemplateData or its const form; through the const
// form nothing detaches.
template <typename Template>
auto poHeaderFooter(Template& ro, int32_t lArea) -> decltype(&ro.oHeader)
{
    // Null here tells the callers to try lArea as a page index instead.
    return lArea == QVX_ReportTemplateData::kHeader
               ? &ro.oHeader
               : (lArea == QVX_ReportTemplateData::kFooter ? &ro.oFooter : nullptr);
}

template <typename Template>
auto poPage(Template& ro, int32_t lArea) -> decltype(&ro.loPages[0])
{
    // Through a non-const template this operator[] detaches the page list, and poEditAt then
    // detaches the element list inside the page. Both steps are needed before a record may be
    // written.
    return lArea >= 0 && lArea < ro.loPages.size() ? &ro.loPages[lArea] : nullptr;
}

template <typename Template>
auto ploTexts(Template& ro, int32_t lArea) -> decltype(&ro.oHeader.loTexts)
{
    // Header and footer are tried before the pages, so their ids must lie outside the range of
    // page indices. The result is null if neither matches.
    if (auto* po = poHeaderFooter(ro, lArea))
        return &po->loTexts;
    auto* po = poPage(ro, lArea);
    return po ? &po->loTexts : nullptr;
}

template <typename Template>
auto ploImages(Template& ro, int32_t lArea) -> decltype(&ro.oHeader.loImages)
{
    if (auto* po = poHeaderFooter(ro, lArea))
        return &po->loImages;
    auto* po = poPage(ro, lArea);
    return po ? &po->loImages : nullptr;
}

template <typename Template>
auto ploLines(Template& ro, int32_t lArea) -> decltype(&ro.oHeader.loLines)
{
    if (auto* po = poHeaderFooter(ro, lArea))
        return &po->loLines;
    auto* po = poPage(ro, lArea);
    return po ? &po->loLines : nullptr;
}

// Pages only: header and footer carry no displays.
template <typename Template>
auto ploDisplays(Template& ro, int32_t lArea) -> decltype(&ro.loPages[0].loDisplays)
{
    // A header or footer id is looked up as a page index here and gives null as long as it lies
    // outside the page range.
    auto* po = poPage(ro, lArea);
    return po ? &po->loDisplays : nullptr;
}

}  // namespace

QVX_ReportTemplateData::QVX_ReportTemplateData()
    : sTitle(QStringLiteral("Quvex6 Report")), sCreator(QStringLiteral("Quvex6"))
{
    // A4 portrait with margins of 10 on each side, which leaves 190 x 277 mm for header, page and
    // footer together.
    vSetPaper(0, 0, false, 10, 10, 10, 10);
}

QVX_ReportTemplateData::~QVX_ReportTemplateData() = default;

// Stores the values unchecked. The custom width and height are not touched, so a caller that
// passes kCustomPaperSizeId has to set them separately.
void QVX_ReportTemplateData::vSetPaper(int32_t lPaperSizeIdIn, int32_t lOrientationIn, bool bMirrorIn, double dLeft,
                                       double dRight, double dTop, double dBottom)
{
    lPaperSizeId = lPaperSizeIdIn;
    lOrientation = lOrientationIn;
    bMirror = bMirrorIn;
    dLeftMargin = dLeft;
    dRightMargin = dRight;
    dTopMargin = dTop;
    dBottomMargin = dBottom;
}

QSizeF QVX_ReportTemplateData::getSheetSizeMM() const
{
    // The report generator prints a custom sheet at the template's own size,
    // so the areas are measured on that sheet too.
    if (lPaperSizeId == kCustomPaperSizeId && dCustomWidth > 0 && dCustomHeight > 0) {
        const QSizeF oSheet(dCustomWidth, dCustomHeight);
        // The custom size is held upright like the table sizes: 100 x 150 becomes 150 x 100 for
        // orientation 1.
        return lOrientation == 1 ? oSheet.transposed() : oSheet;
    }
    // Also reached by a custom id whose width or height is not above 0; the table lookup then
    // answers with A4.
    return getPaperSizeMM(lPaperSizeId, lOrientation);
}

QSizeF QVX_ReportTemplateData::getAreaSize(int32_t lArea) const
{
    const QSizeF oSheet = getSheetSizeMM();
    const double dWidth = oSheet.width() - dLeftMargin - dRightMargin;
    if (lArea == kHeader)
        return QSizeF(dWidth, oHeader.dHeight);
    if (lArea == kFooter)
        return QSizeF(dWidth, oFooter.dHeight);
    // Any other id is measured as a page, whether or not that page exists. On A4 portrait with
    // margins of 10, a header of 20 and a footer of 15, the height is 297 - 20 - 15 - 10 - 10 =
    // 242.
    return QSizeF(dWidth, oSheet.height() - oHeader.dHeight - oFooter.dHeight - dTopMargin - dBottomMargin);
}

QPointF QVX_ReportTemplateData::getAreaOrigin(int32_t lArea, bool bMirroredPage) const
{
    // Mirroring needs both the template's flag and a mirrored page. With margins 25 left and 10
    // right, x changes from 25 to 10; the area width stays the same because it subtracts both
    // margins.
    const double dX = bMirroredPage && bMirror ? dRightMargin : dLeftMargin;
    if (lArea == kHeader)
        return QPointF(dX, dTopMargin);
    // Measured up from the bottom edge: 297 - 10 - 15 = 272, which is also where a page starting
    // at 30 with height 242 ends.
    if (lArea == kFooter)
        return QPointF(dX, getSheetSizeMM().height() - dBottomMargin - oFooter.dHeight);
    return QPointF(dX, dTopMargin + oHeader.dHeight);
}

// Rebuilds what vInsertLine reduced to start, length and orientation, in coordinates of the area.
// An unknown area or index gives a null QLineF.
QLineF QVX_ReportTemplateData::getLineEndPoints(int32_t lArea, int32_t i) const
{
    const QVX_ReportLineData* po = poGetLineConst(lArea, i);
    if (!po)
        return QLineF();
    const QPointF oStart(po->dX, po->dY);
    const QPointF oEnd = po->lOrientation == 1 ? QPointF(po->dX + po->dLength, po->dY)
                                               : QPointF(po->dX, po->dY + po->dLength);
    return QLineF(oStart, oEnd);
}

// The counts and the const getters pass a const *this, which selects the const list pointers and
// keeps shared lists shared.
uint32_t QVX_ReportTemplateData::dwGetNumTexts(int32_t lArea) const { return dwCount(ploTexts(*this, lArea)); }
uint32_t QVX_ReportTemplateData::dwGetNumDisplays(int32_t lArea) const
{
    return dwCount(ploDisplays(*this, lArea));
}
uint32_t QVX_ReportTemplateData::dwGetNumLines(int32_t lArea) const { return dwCount(ploLines(*this, lArea)); }
uint32_t QVX_ReportTemplateData::dwGetNumImages(int32_t lArea) const { return dwCount(ploImages(*this, lArea)); }

const QVX_ReportTextData* QVX_ReportTemplateData::poGetTextConst(int32_t lArea, int32_t i) const
{
    return poConstAt(ploTexts(*this, lArea), i);
}
const QVX_ReportImageData* QVX_ReportTemplateData::poGetImageConst(int32_t lArea, int32_t i) const
{
    return poConstAt(ploImages(*this, lArea), i);
}
const QVX_ReportLineData* QVX_ReportTemplateData::poGetLineConst(int32_t lArea, int32_t i) const
{
    return poConstAt(ploLines(*this, lArea), i);
}
const QVX_ReportDisplayData* QVX_ReportTemplateData::poGetDisplayConst(int32_t lPage, int32_t i) const
{
    return poConstAt(ploDisplays(*this, lPage), i);
}

QStringList QVX_ReportTemplateData::oGetImagePaths() const
{
    // Order is header, footer, then pages from first to last. Repeated and empty paths are kept,
    // one entry for each image record.
    QStringList lsPaths;
    const auto vAppend = [&lsPaths](const QList<QVX_ReportImageData>& rlo) {
        for (const QVX_ReportImageData& ro : rlo)
            lsPaths << ro.sFilePath;
    };
    vAppend(oHeader.loImages);
    vAppend(oFooter.loImages);
    for (const QVX_ReportPageData& roPage : loPages)
        vAppend(roPage.loImages);
    return lsPaths;
}

// The non-const getters detach even if the caller just reads, so use the const ones for reading.
// They return null for a bad area or index.
QVX_ReportTextData* QVX_ReportTemplateData::poGetText(int32_t lArea, int32_t i)
{
    return poEditAt(ploTexts(*this, lArea), i);
}
QVX_ReportImageData* QVX_ReportTemplateData::poGetImage(int32_t lArea, int32_t i)
{
    return poEditAt(ploImages(*this, lArea), i);
}
QVX_ReportLineData* QVX_ReportTemplateData::poGetLine(int32_t lArea, int32_t i)
{
    return poEditAt(ploLines(*this, lArea), i);
}
QVX_ReportDisplayData* QVX_ReportTemplateData::poGetDisplay(int32_t lPage, int32_t i)
{
    return poEditAt(ploDisplays(*this, lPage), i);
}

void QVX_ReportTemplateData::vInsertText(int32_t lArea, int32_t j, const QPointF& oPos, const QSizeF& oSize,
                                         int32_t lBorder, const QString& sText)
{
    vInsertBox(ploTexts(*this, lArea), j, oPos, oSize, lBorder, &QVX_ReportTextData::sText, sText);
}

void QVX_ReportTemplateData::vAddText(int32_t lArea, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                                      const QString& sText)
{
    // The current count as index means append. For an unknown area the count is 0 and the insert
    // then does nothing.
    vInsertText(lArea, static_cast<int32_t>(dwGetNumTexts(lArea)), oPos, oSize, lBorder, sText);
}

void QVX_ReportTemplateData::vInsertImage(int32_t lArea, int32_t j, const QPointF& oPos, const QSizeF& oSize,
                                          int32_t lBorder, const QString& sFilePath)
{
    vInsertBox(ploImages(*this, lArea), j, oPos, oSize, lBorder, &QVX_ReportImageData::sFilePath, sFilePath);
}

void QVX_ReportTemplateData::vAddImage(int32_t lArea, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                                       const QString& sFilePath)
{
    vInsertImage(lArea, static_cast<int32_t>(dwGetNumImages(lArea)), oPos, oSize, lBorder, sFilePath);
}

void QVX_ReportTemplateData::vInsertDisplay(int32_t lPage, int32_t j, const QPointF& oPos, const QSizeF& oSize,
                                            int32_t lBorder, const QString& sDisplayName)
{
    vInsertBox(ploDisplays(*this, lPage), j, oPos, oSize, lBorder, &QVX_ReportDisplayData::sDisplayName, sDisplayName);
}

void QVX_ReportTemplateData::vAddDisplay(int32_t lPage, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                                         const QString& sDisplayName)
{
    vInsertDisplay(lPage, static_cast<int32_t>(dwGetNumDisplays(lPage)), oPos, oSize, lBorder, sDisplayName);
}

void QVX_ReportTemplateData::vInsertLine(int32_t lArea, int32_t j, const QLineF& oLine, const QPen& oPen)
{
    QVX_ReportLineData o;
    // Exact comparison: lines are expected to run along an axis, and a line of zero length counts
    // as horizontal.
    o.lOrientation = oLine.y1() == oLine.y2() ? 1 : 2;
    // The end point is rebuilt from the start along x or y: a line drawn
    // right to left or bottom to top starts at its other end.
    const bool bReversed = o.lOrientation == 1 ? oLine.x2() < oLine.x1() : oLine.y2() < oLine.y1();
    // From (50, 20) to (10, 20) the stored start is (10, 20) with length 40, and getLineEndPoints
    // returns (10, 20) to (50, 20). The direction of drawing is lost.
    const QPointF oStart = bReversed ? oLine.p2() : oLine.p1();
    o.dX = oStart.x();
    o.dY = oStart.y();
    o.dLength = oLine.length();
    o.oPen = oPen;
    vInsertAt(ploLines(*this, lArea), j, o);
}

void QVX_ReportTemplateData::vAddLine(int32_t lArea, const QLineF& oLine, const QPen& oPen)
{
    vInsertLine(lArea, static_cast<int32_t>(dwGetNumLines(lArea)), oLine, oPen);
}

// Later records move down by one after a removal, so indices held by the caller must be adjusted.
void QVX_ReportTemplateData::vRemoveText(int32_t lArea, int32_t i) { vRemoveAt(ploTexts(*this, lArea), i); }
void QVX_ReportTemplateData::vRemoveImage(int32_t lArea, int32_t i) { vRemoveAt(ploImages(*this, lArea), i); }
void QVX_ReportTemplateData::vRemoveLine(int32_t lArea, int32_t i) { vRemoveAt(ploLines(*this, lArea), i); }
void QVX_ReportTemplateData::vRemoveDisplay(int32_t lPage, int32_t i)
{
    vRemoveAt(ploDisplays(*this, lPage), i);
}

void QVX_ReportTemplateData::vInsertPage(int32_t j)
{
    // Pages from j onwards move up by one, and with them the area ids that name them. With two
    // pages, j = 9 inserts at index 2.
    loPages.insert(lClampInsert(j, loPages.size()), QVX_ReportPageData());
}

void QVX_ReportTemplateData::vInsertPageCopy(const QVX_ReportTemplateData& oSource, int32_t lPage, int32_t j)
{
    // Looks up pages only, so a header or footer id copies nothing. The const source is not
    // detached.
    const QVX_ReportPageData* po = poPage(oSource, lPage);
    if (!po)
        return;
    // A copy first: the source may be this template, whose list the insert
    // may move.
    const QVX_ReportPageData oCopy = *po;
    // The new page shares its element lists with the source page until one of them is edited.
    loPages.insert(lClampInsert(j, loPages.size()), oCopy);
}

void QVX_ReportTemplateData::vRemovePage(int32_t lPage)
{
    // An index out of range is ignored. The last remaining page can be removed too, leaving a
    // template with no pages.
    if (lPage >= 0 && lPage < loPages.size())
        loPages.removeAt(lPage);
}
