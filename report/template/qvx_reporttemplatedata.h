// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "report/template/qvx_reportareadata.h"

class QPen;

// One report template in memory: the paper, the margins, a header and a
// footer repeated on every page, and the pages with their texts, images,
// lines and display renderings. Lengths are millimetres.
//
// Areas are named by an index: kHeader (-2), kFooter (-1), 0 to pages-1 a
// page. Element positions are relative to their area's top-left corner.
//
// The reader fills it, the writer stores it, the report generator renders it
// and the editor changes it through the members and operations below. The
// lists are copy-on-write (see qvx_reportareadata.h): copying a template is
// cheap; the read accesses (counts, the ...Const pointers, geometry, the
// image list) never detach, the editing accesses, inserts and removals make
// the lists they touch private first. A pointer handed out stays valid until
// the next change of that list or a copy of the template is edited. An area
// or element index that names nothing gives 0, a null pointer or no change.
// A plain class without input or output; the GUI thread uses it.
class QVX_ReportTemplateData
{
public:
    static constexpr int32_t kHeader = -2;
    static constexpr int32_t kFooter = -1;

    // Title "Quvex6 Report", creator "Quvex6", A4 portrait, no mirror, four
    // margins of 10, no pages, header and footer of height 0.
    QVX_ReportTemplateData();
    ~QVX_ReportTemplateData();
    QVX_ReportTemplateData(const QVX_ReportTemplateData&) = default;
    QVX_ReportTemplateData& operator=(const QVX_ReportTemplateData&) = default;

    // Paper and margins at once; the custom size stays as it is.
    void vSetPaper(int32_t lPaperSizeId, int32_t lOrientation, bool bMirror, double dLeft, double dRight,
                   double dTop, double dBottom);

    // The sheet in the template's orientation: the named size of the paper
    // id, or for the custom id the custom width and height when both are
    // above 0 (else A4).
    QSizeF getSheetSizeMM() const;
    // The usable size of an area: as wide as the space between the left and
    // right margins; the header's or footer's height, or for a page what the
    // sheet leaves below the top margin and header and above the footer and
    // bottom margin.
    QSizeF getAreaSize(int32_t lArea) const;
    // The top-left corner of an area on the sheet. x is the right margin on
    // a page whose margins are mirrored (bMirroredPage) when the template's
    // mirror flag is set, else the left margin.
    QPointF getAreaOrigin(int32_t lArea, bool bMirroredPage) const;
    // Start and end point of line i of the area.
    QLineF getLineEndPoints(int32_t lArea, int32_t i) const;

    // Read access; no change to the template.
    uint32_t dwGetNumTexts(int32_t lArea) const;
    uint32_t dwGetNumDisplays(int32_t lArea) const;  // 0 for header and footer
    uint32_t dwGetNumLines(int32_t lArea) const;
    uint32_t dwGetNumImages(int32_t lArea) const;
    const QVX_ReportTextData* poGetTextConst(int32_t lArea, int32_t i) const;
    const QVX_ReportImageData* poGetImageConst(int32_t lArea, int32_t i) const;
    const QVX_ReportLineData* poGetLineConst(int32_t lArea, int32_t i) const;
    const QVX_ReportDisplayData* poGetDisplayConst(int32_t lPage, int32_t i) const;
    // Every image path: the header's, then the footer's, then each page's,
    // in order; duplicates stay.
    QStringList oGetImagePaths() const;

    // Editing access: the record to change in place.
    QVX_ReportTextData* poGetText(int32_t lArea, int32_t i);
    QVX_ReportImageData* poGetImage(int32_t lArea, int32_t i);
    QVX_ReportLineData* poGetLine(int32_t lArea, int32_t i);
    QVX_ReportDisplayData* poGetDisplay(int32_t lPage, int32_t i);

    // Inserts a new record at position j of the area's list: j below 0 puts
    // it first, j above the count last. The vAdd... forms append. Rotation
    // 0; a display gets the defaults of QVX_ReportDisplayData.
    void vInsertText(int32_t lArea, int32_t j, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                     const QString& sText);
    void vAddText(int32_t lArea, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder, const QString& sText);
    void vInsertImage(int32_t lArea, int32_t j, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                      const QString& sFilePath);
    void vAddImage(int32_t lArea, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                   const QString& sFilePath);
    void vInsertDisplay(int32_t lPage, int32_t j, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                        const QString& sDisplayName);
    void vAddDisplay(int32_t lPage, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder,
                     const QString& sDisplayName);
    // Horizontal when both points have the same y, else vertical; the
    // length is the distance between the points and the start the point
    // further left (horizontal) or further up (vertical), so the stored line
    // covers the two points whichever way it was drawn.
    void vInsertLine(int32_t lArea, int32_t j, const QLineF& oLine, const QPen& oPen);
    void vAddLine(int32_t lArea, const QLineF& oLine, const QPen& oPen);

    // Remove element i; an index below 0 or not below the count changes
    // nothing.
    void vRemoveText(int32_t lArea, int32_t i);
    void vRemoveImage(int32_t lArea, int32_t i);
    void vRemoveLine(int32_t lArea, int32_t i);
    void vRemoveDisplay(int32_t lPage, int32_t i);

    // A new empty page at j (clamped as the inserts are).
    void vInsertPage(int32_t j);
    // A copy of page lPage of oSource at j of this template (the source may
    // be this template).
    void vInsertPageCopy(const QVX_ReportTemplateData& oSource, int32_t lPage, int32_t j);
    void vRemovePage(int32_t lPage);

    QDateTime oCreated;   // of the file read; set by the reader only
    QDateTime oModified;  // likewise; shown as the template's time
    // Absolute path of the file read, set by the reader only (empty for a
    // template made in memory): its folder is where its images belong.
    QString sFilePath;
    QString sTitle;       // PDF document properties
    QString sCreator;
    int32_t lPaperSizeId = 0;  // see report/template/qvx_papersizes.h
    double dCustomWidth = -1;  // used for the custom paper id only
    double dCustomHeight = -1;
    int32_t lOrientation = 0;  // 0 portrait, 1 landscape
    bool bMirror = false;      // left and right margin exchange on alternate pages
    double dLeftMargin = 10;
    double dRightMargin = 10;
    double dTopMargin = 10;
    double dBottomMargin = 10;
    QList<QVX_ReportPageData> loPages;
    QVX_ReportHeaderFooterData oHeader;
    QVX_ReportHeaderFooterData oFooter;
};
