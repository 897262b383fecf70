// SPDX-License-Identifier: GPL-3.0-or-later
// Report templates shared by the writer and reader tests, and a comparison
// that names the first field in which two templates differ.
#pragma once

#include "report/template/qvx_papersizes.h"
#include "report/template/qvx_reporttemplatedata.h"

#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The natural size (QSizeF() would be -1 x -1).
const QSizeF kNoSize(0, 0);

// One of each element in the header, the footer and two pages, put in out
// of the file's order, on a custom landscape sheet with mirrored margins.
inline QVX_ReportTemplateData oEveryElementTemplate()
{
    constexpr int32_t kH = QVX_ReportTemplateData::kHeader;
    constexpr int32_t kF = QVX_ReportTemplateData::kFooter;
    QVX_ReportTemplateData o;
    o.sTitle = "Test & <Report> µ";
    // The custom size is given upright and turned by orientation 1 in the next call, so the sheet
    // ends up 200 wide and 100.5 high.
    o.dCustomWidth = 100.5;
    o.dCustomHeight = 200;
    // The margins come as left, right, top, bottom. 12.3456789 and 1e-5 need many digits or an
    // exponent as text, and sTemplateDifference compares with 17 digits, so a rounded margin is
    // reported.
    o.vSetPaper(kCustomPaperSizeId, 1, true, 12.3456789, 10, 1e-5, 7);
    o.oHeader.dHeight = 12.5;
    o.oHeader.bMirror = true;
    o.oFooter.dHeight = 15;
    // The pages have to exist before areas 0 and 1 get elements, since an add to an area that does
    // not exist is dropped.
    o.vInsertPage(0);
    o.vInsertPage(1);
    // Lines, images and texts are indexed separately within an area, so only the order within one
    // kind counts in the comparison.
    o.vAddLine(kH, QLineF(0, 5, 170, 5), QPen(Qt::black, 5));
    o.vAddImage(kH, QPointF(150, 0), kNoSize, 0, "/pictures/logo µ.png");
    o.vAddText(kH, QPointF(0, 0), kNoSize, 0, "<p align=\"left\">Head</p>");
    o.vAddText(kF, QPointF(150, 10), QSizeF(20, 5), 1, "<p>Foot</p>");
    o.vAddImage(kF, QPointF(1, 2), QSizeF(30, 10.5), 2, "/pictures/foot.png");
    o.vAddLine(kF, QLineF(0, 1, 170, 1), QPen(Qt::black, 1, Qt::DashLine));
    // Page 1: a line of length 0 on a vertical drawing, a dash-dot line,
    // a display of size 0 x 0 and one with every option changed.
    o.vAddLine(0, QLineF(50, 50, 50, 50), QPen(Qt::black, 2, Qt::DotLine));
    // A line of length 0 is stored with orientation 1, so the vertical one has to be set by hand.
    o.poGetLine(0, 0)->lOrientation = 2;
    o.vAddLine(0, QLineF(10, 20, 10, 90), QPen(Qt::black, 1, Qt::DashDotLine));
    o.vAddText(0, QPointF(0, 60), kNoSize, 0, "<p>Page one</p>");
    o.vAddDisplay(0, QPointF(0, 0), kNoSize, 0, "AnalogDisplay#1");
    o.vAddDisplay(0, QPointF(0, 70), QSizeF(170, 50), 3, "FFTDisplay#2");
    QVX_ReportDisplayData* poDisplay = o.poGetDisplay(0, 1);
    // Each value below differs from what vAddDisplay sets (palette 0, cursors, comments and grid
    // on, the other flags off, widths 1, rotation 0), so a field that falls back to its default on
    // the way shows up. The widths 2 to 5 also differ from each other, so two swapped widths are
    // seen.
    poDisplay->lPalette = 1;
    poDisplay->bBlackWhite = true;
    poDisplay->bShowCursors = false;
    poDisplay->bShowComments = false;
    poDisplay->bShowGrid = false;
    poDisplay->bShowTriggerLevels = true;
    poDisplay->bShowChannelUnits = true;
    poDisplay->bShowChannelNames = true;
    poDisplay->bShowCursorValues = true;
    poDisplay->lDataLineWidth = 2;
    poDisplay->lCursorLineWidth = 3;
    poDisplay->lGridLineWidth = 4;
    poDisplay->lCommentLineWidth = 5;
    poDisplay->lRotation = 90;
    o.poGetText(0, 0)->lRotation = 270;
    // Page 2: an image before a text in the lists, the other way in the file.
    o.vAddImage(1, QPointF(5, 5), kNoSize, 0, "/pictures/page2.png");
    o.vAddText(1, QPointF(5, 5.25), QSizeF(40, 10), 0, "<p>Page two</p>");
    // Drawn from bottom to top; it reads back as running from y 40 to y 100 with length 60.
    o.vAddLine(1, QLineF(0, 100, 0, 40), QPen(Qt::black, 1));
    o.vAddDisplay(1, QPointF(1, 2), QSizeF(3, 4), 0, "X-YDisplay#3");

    return o;
}

// "" when the two templates hold the same paper, margins, areas and
// elements (the dates are not compared), else the first difference.
inline QString sTemplateDifference(const QVX_ReportTemplateData& a, const QVX_ReportTemplateData& b)
{
    // 17 significant digits tell any two different doubles apart, so there is no tolerance: a
    // difference in the last bit counts.
    const auto sNum = [](double d) { return QString::number(d, 'g', 17); };
    // Of a pen only the width, as an integer, and the style are compared; colour, cap and join
    // play no part.
    const auto sPen = [](const QPen& o) { return QStringLiteral("width %1 style %2").arg(o.width()).arg(o.style()); };
    QString sDiff;
    // Keeps the first difference only: the message is never empty, so an empty sDiff means that
    // all fields so far were equal. The arguments are still built on later calls, which is why the
    // function returns early where they would read elements. The three texts go into one arg()
    // call, so a "%2" inside a title is not taken for a place marker.
    const auto vField = [&sDiff](const QString& sWhere, const QString& sA, const QString& sB) {
        if (sDiff.isEmpty() && sA != sB)
            sDiff = QStringLiteral("%1: %2 against %3").arg(sWhere, sA, sB);
    };
    vField("title", a.sTitle, b.sTitle);
    vField("creator", a.sCreator, b.sCreator);
    vField("paper", QString::number(a.lPaperSizeId), QString::number(b.lPaperSizeId));
    vField("custom size", sNum(a.dCustomWidth) + "x" + sNum(a.dCustomHeight),
           sNum(b.dCustomWidth) + "x" + sNum(b.dCustomHeight));
    vField("orientation", QString::number(a.lOrientation), QString::number(b.lOrientation));
    vField("mirror", QString::number(a.bMirror), QString::number(b.bMirror));
    vField("margins",
           QStringList{sNum(a.dLeftMargin), sNum(a.dRightMargin), sNum(a.dTopMargin), sNum(a.dBottomMargin)}.join(' '),
           QStringList{sNum(b.dLeftMargin), sNum(b.dRightMargin), sNum(b.dTopMargin), sNum(b.dBottomMargin)}.join(' '));
    vField("header", sNum(a.oHeader.dHeight) + " " + QString::number(a.oHeader.bMirror),
           sNum(b.oHeader.dHeight) + " " + QString::number(b.oHeader.bMirror));
    vField("footer", sNum(a.oFooter.dHeight) + " " + QString::number(a.oFooter.bMirror),
           sNum(b.oFooter.dHeight) + " " + QString::number(b.oFooter.bMirror));
    vField("pages", QString::number(a.loPages.size()), QString::number(b.loPages.size()));
    // The loop below counts a's pages and uses the same indexes on b, so it may only run with
    // equal page counts.
    if (!sDiff.isEmpty())
        return sDiff;
    // The header and footer areas are numbered below page 0, so one loop covers them and the
    // pages, and a template without pages still has its header and footer compared.
    for (int32_t lArea = QVX_ReportTemplateData::kHeader; lArea < a.loPages.size(); ++lArea) {
        const QString sArea = QStringLiteral("area %1 ").arg(lArea);
        vField(sArea + "counts",
               QStringLiteral("%1 %2 %3 %4")
                   .arg(a.dwGetNumTexts(lArea)).arg(a.dwGetNumImages(lArea)).arg(a.dwGetNumLines(lArea))
                   .arg(a.dwGetNumDisplays(lArea)),
               QStringLiteral("%1 %2 %3 %4")
                   .arg(b.dwGetNumTexts(lArea)).arg(b.dwGetNumImages(lArea)).arg(b.dwGetNumLines(lArea))
                   .arg(b.dwGetNumDisplays(lArea)));
        // The element loops go by a's counts and dereference b's pointers unchecked. The getters
        // return null for an index past the end, so unequal counts must leave here.
        if (!sDiff.isEmpty())
            return sDiff;
        const auto sBox = [&sNum](double dX, double dY, double dW, double dH, int32_t lBorder, int32_t lRotation) {
            return QStringList{sNum(dX), sNum(dY), sNum(dW), sNum(dH), QString::number(lBorder),
                               QString::number(lRotation)}.join(' ');
        };
        for (int32_t i = 0; i < static_cast<int32_t>(a.dwGetNumTexts(lArea)); ++i) {
            const QVX_ReportTextData& ra = *a.poGetTextConst(lArea, i);
            const QVX_ReportTextData& rb = *b.poGetTextConst(lArea, i);
            // A difference shows the whole record. Text 0 of page 0 in the sample reads "0 60 0 0
            // 0 270 <p>Page one</p>": position, size, border, rotation, text.
            vField(sArea + QStringLiteral("text %1").arg(i),
                   sBox(ra.dX, ra.dY, ra.dWidth, ra.dHeight, ra.lBorder, ra.lRotation) + " " + ra.sText,
                   sBox(rb.dX, rb.dY, rb.dWidth, rb.dHeight, rb.lBorder, rb.lRotation) + " " + rb.sText);
        }
        for (int32_t i = 0; i < static_cast<int32_t>(a.dwGetNumImages(lArea)); ++i) {
            const QVX_ReportImageData& ra = *a.poGetImageConst(lArea, i);
            const QVX_ReportImageData& rb = *b.poGetImageConst(lArea, i);
            vField(sArea + QStringLiteral("image %1").arg(i),
                   sBox(ra.dX, ra.dY, ra.dWidth, ra.dHeight, ra.lBorder, ra.lRotation) + " " + ra.sFilePath,
                   sBox(rb.dX, rb.dY, rb.dWidth, rb.dHeight, rb.lBorder, rb.lRotation) + " " + rb.sFilePath);
        }
        for (int32_t i = 0; i < static_cast<int32_t>(a.dwGetNumLines(lArea)); ++i) {
            const QVX_ReportLineData& ra = *a.poGetLineConst(lArea, i);
            const QVX_ReportLineData& rb = *b.poGetLineConst(lArea, i);
            vField(sArea + QStringLiteral("line %1").arg(i),
                   QStringList{sNum(ra.dX), sNum(ra.dY), sNum(ra.dLength), QString::number(ra.lOrientation),
                               sPen(ra.oPen)}.join(' '),
                   QStringList{sNum(rb.dX), sNum(rb.dY), sNum(rb.dLength), QString::number(rb.lOrientation),
                               sPen(rb.oPen)}.join(' '));
        }
        for (int32_t i = 0; i < static_cast<int32_t>(a.dwGetNumDisplays(lArea)); ++i) {
            const QVX_ReportDisplayData& ra = *a.poGetDisplayConst(lArea, i);
            const QVX_ReportDisplayData& rb = *b.poGetDisplayConst(lArea, i);
            // The eight flags print as 0 or 1 without gaps, in the order of the arg() calls;
            // display 1 of the sample gives "palette 1 flags 10001111" and "widths 2 3 4 5". The
            // display name is joined on outside the format strings, so a percent sign in it is
            // left alone.
            const auto sDisplay = [&sBox](const QVX_ReportDisplayData& o) {
                return sBox(o.dX, o.dY, o.dWidth, o.dHeight, o.lBorder, o.lRotation) + " " + o.sDisplayName +
                       QStringLiteral(" palette %1 flags %2%3%4%5%6%7%8%9")
                           .arg(o.lPalette).arg(o.bBlackWhite).arg(o.bShowCursors).arg(o.bShowComments)
                           .arg(o.bShowGrid).arg(o.bShowTriggerLevels).arg(o.bShowChannelUnits)
                           .arg(o.bShowChannelNames).arg(o.bShowCursorValues) +
                       QStringLiteral(" widths %1 %2 %3 %4")
                           .arg(o.lDataLineWidth).arg(o.lCursorLineWidth).arg(o.lGridLineWidth)
                           .arg(o.lCommentLineWidth);
            };
            vField(sArea + QStringLiteral("display %1").arg(i), sDisplay(ra), sDisplay(rb));
        }
        if (!sDiff.isEmpty())
            return sDiff;
    }
    return sDiff;
}
