// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/editor/qvx_reportpagebuilder.h"

#include "displays/qvx_basedisplay.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "report/template/qvx_papersizes.h"
#include "report/editor/qvx_reportdisplayitem.h"
#include "report/generator/qvx_reportgenerator.h"
#include "report/qvx_reportimagefile.h"
#include "report/editor/qvx_reportimageitem.h"
#include "report/editor/qvx_reportlineitem.h"
#include "report/editor/qvx_reportpaperitem.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/qvx_reporttextdocument.h"
#include "report/editor/qvx_reporttextitem.h"
#include "report/generator/qvx_reportvariables.h"

#include <QCoreApplication>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Millimetres times this give pixels at 600 dots per inch, and pixels divided by it give
// millimetres: about 23.62, so 100 mm become 2362 pixels.
constexpr double kPixelsPerMM = 600 / 25.4;

using Data = QVX_ReportTemplateData;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int iRound(double d) { return static_cast<int>(std::lround(d)); }

// Only the exact values 90 and 270 count, with no reduction modulo 360. For these the callers swap
// width and height, because a picture is drawn upright first and turned afterwards.
bool bQuarterTurn(int32_t lRotation) { return lRotation == 90 || lRotation == 270; }

// The result is as large as the turned picture needs, so 40 x 10 pixels turned by 90 degrees come
// out as 10 x 40.
QPixmap oRotated(const QPixmap& o, int32_t lRotation)
{
    return lRotation == 0 ? o : o.transformed(QTransform().rotate(lRotation), Qt::FastTransformation);
}

// A framed white picture naming what could not be drawn.
QPixmap oPlaceholder(int w, int h, double dFrameW, double dFrameH, const QString& sName)
{
    // A pixmap with a side of 0 is null and cannot be painted on, so tiny elements still get one
    // pixel.
    QPixmap o(std::max(w, 1), std::max(h, 1));
    o.fill(Qt::white);
    QPainter oPainter(&o);
    // The outline of a one-pixel pen reaches one pixel past the rectangle's size; without the -1
    // the right and bottom edges would fall outside the picture.
    oPainter.drawRect(QRectF(0, 0, dFrameW - 1, dFrameH - 1));
    oPainter.drawText(QPointF(10, dFrameH / 2), sName);
    return o;
}

// Header and footer elements change sides on the second, fourth, ... page
// when their area's own mirror flag is set.
bool bMirrored(const Data& oTemplate, int32_t lArea, int32_t lPage)
{
    // Pages count from 0, so the even indexes 0, 2, ... are the first, third, ... page and keep
    // their layout.
    if (lPage % 2 == 0)
        return false;
    if (lArea == Data::kHeader)
        return oTemplate.oHeader.bMirror;
    if (lArea == Data::kFooter)
        return oTemplate.oFooter.bMirror;
    // Any other area is a page body, which is not mirrored.
    return false;
}

QString sExpanded(const QString& sHtml, const Data& oTemplate, int32_t lPage, const QVX_ReportPageView& oView)
{
    return QVX_ReportPageBuilder::sExpandedText(sHtml, oTemplate, lPage, oView);
}

// A length as the report's printer maps it: 600 dots per inch, halves up.
int lPrinterPixels(double dMm)
{
    return static_cast<int>(std::floor(dMm * kPixelsPerMM + 0.5));
}

// Builds the areas of one page, one after another. vArea sets the origin, size and rectangle of
// its area, and the element methods read them, so they give right positions only when called from
// vArea. The template and the view are held by reference and must outlive the object.
class PageBuild
{
public:
    PageBuild(const Data& oTemplate, int32_t lPage, const QVX_ReportPageView& oView)
        : m_ro(oTemplate), m_lPage(lPage), m_roView(oView), m_d(oView.dZoomFactor)
    {
    }

    void vArea(int32_t lArea, QList<QGraphicsItem*>& lpo);

private:
    void vGrid(const QRectF& A, QList<QGraphicsItem*>& lpo) const;
    QGraphicsItem* poText(int32_t lArea, int32_t i) const;
    QGraphicsItem* poDisplay(int32_t i) const;
    QGraphicsItem* poImage(int32_t lArea, int32_t i) const;
    QGraphicsItem* poLine(int32_t lArea, int32_t i) const;
    void vPlace(QVX_ReportBaseItem* po, int32_t lArea, int32_t i, const QPointF& oPosMM) const;

    const Data& m_ro;
    // Counted from 0; it is also the area number of the page's own body.
    int32_t m_lPage;
    const QVX_ReportPageView& m_roView;
    double m_d;  // scene units per mm
    QPointF m_oOrigin;  // of the area being built, mm
    QSizeF m_oSize;
    QRectF m_oArea;  // scene units
};

// Appends the area's items to lpo in drawing order, the white background first so that it covers
// nothing of the area's own content. The area members must be set before any element is built.
void PageBuild::vArea(int32_t lArea, QList<QGraphicsItem*>& lpo)
{
    // The second argument is true for the second, fourth, ... page, the same test by which
    // bMirrored picks the pages to mirror.
    m_oOrigin = m_ro.getAreaOrigin(lArea, m_lPage % 2 == 1);
    m_oSize = m_ro.getAreaSize(lArea);
    m_oArea = QRectF(m_oOrigin * m_d, m_oSize * m_d);
    auto* poRect = new QGraphicsRectItem(m_oArea);
    poRect->setBrush(Qt::white);
    lpo << poRect;
    if (m_roView.bGridShow)
        vGrid(m_oArea, lpo);
    for (int32_t i = 0; i < static_cast<int32_t>(m_ro.dwGetNumTexts(lArea)); ++i)
        lpo << poText(lArea, i);
    // poDisplay gets no area and reads from the page body, so this loop relies on a display count
    // of 0 for header and footer.
    for (int32_t i = 0; i < static_cast<int32_t>(m_ro.dwGetNumDisplays(lArea)); ++i)
        lpo << poDisplay(i);
    for (int32_t i = 0; i < static_cast<int32_t>(m_ro.dwGetNumImages(lArea)); ++i)
        lpo << poImage(lArea, i);
    for (int32_t i = 0; i < static_cast<int32_t>(m_ro.dwGetNumLines(lArea)); ++i)
        lpo << poLine(lArea, i);
}

void PageBuild::vGrid(const QRectF& A, QList<QGraphicsItem*>& lpo) const
{
    const double dStep = m_roView.dGridSize * m_d;
    // A step of 0 or less would keep the loops below from ending; written this way the test also
    // stops a step that is not a number.
    if (!(dStep > 0))
        return;
    // Anything outside 1 to 5 falls back to 1, a solid line.
    const int32_t lStyle = m_roView.lGridStyle >= 1 && m_roView.lGridStyle <= 5 ? m_roView.lGridStyle : 1;
    QPen oPen(static_cast<Qt::PenStyle>(lStyle));
    oPen.setBrush(QBrush(m_roView.oGridColor));
    // No line on the area's own edges.
    const auto vAdd = [&lpo, &oPen](const QLineF& o) {
        auto* po = new QGraphicsLineItem(o);
        po->setPen(oPen);
        lpo << po;
    };
    // Starts one step inside and stops before the far edge: an area 100 mm high with a 5 mm grid
    // at 2 units per mm has a step of 10 and gets 19 lines, at 10 to 190 from its top.
    for (double y = A.top() + dStep; y < A.bottom(); y += dStep)
        vAdd(QLineF(A.left(), y, A.right(), y));
    for (double x = A.left() + dStep; x < A.right(); x += dStep)
        vAdd(QLineF(x, A.top(), x, A.bottom()));
}

// Tags an element's item with its area and index, which lead back to its template entry, and moves
// it to its place on the page. Background rectangles and grid lines do not pass through here, so
// they carry no such data.
void PageBuild::vPlace(QVX_ReportBaseItem* po, int32_t lArea, int32_t i, const QPointF& oPosMM) const
{
    po->setData(0, true);
    po->setData(1, lArea);
    po->setData(2, i);
    po->setPos(oPosMM * m_d);
}

QGraphicsItem* PageBuild::poText(int32_t lArea, int32_t i) const
{
    // Laid out and drawn as the report prints it (the same document, font,
    // layout device and sizes at 600 dots per inch), then made smaller to
    // the zoom: the editor shows what the report prints.
    const QVX_ReportTextData& ro = *m_ro.poGetTextConst(lArea, i);
    const QString sDocument =
        QStringLiteral("<html><body>") + sExpanded(ro.sText, m_ro, m_lPage, m_roView) + QStringLiteral("</body></html>");
    QVX_ReportTextDocument oDoc(QVX_ReportTextDocument::oLocalImage);
    QVX_ReportGenerator::vPrepareTextDocument(&oDoc, sDocument);
    constexpr int s = QVX_ReportGenerator::kTextScale;
    double w = ro.dWidth;
    double h = ro.dHeight;
    // Only 0 x 0 means automatic; with one side set, both values are used as they are.
    if (w == 0 && h == 0) {
        // Automatic size, as the report measures it.
        const QSizeF oMm = QVX_ReportGenerator::oAutomaticTextSize(&oDoc, ro.dX, m_oSize);
        w = oMm.width();
        h = oMm.height();
    }
    // From here on sizes are those of the upright text, before its turn. An element 20 mm wide and
    // 80 mm high at 90 degrees is laid out 80 mm wide: Pw is 1890 and Ph 472.
    const bool bTurn = bQuarterTurn(ro.lRotation);
    const int Pw = lPrinterPixels(bTurn ? h : w);
    const int Ph = lPrinterPixels(bTurn ? w : h);
    // The document is laid out in units of s printer pixels: with a scale of 4, 1890 x 472 pixels
    // become a page of 473 x 118. The lower bound of 1 keeps the page size positive for tiny
    // elements.
    const QSizeF oPage(std::max(1.0, std::round(Pw / static_cast<double>(s))),
                       std::max(1.0, std::round(Ph / static_cast<double>(s))));
    oDoc.setPageSize(oPage);
    double x = ro.dX;
    if (bMirrored(m_ro, lArea, m_lPage)) {
        // The gap on the left becomes the gap on the right: in an area 180 mm wide, a text 50 mm
        // wide at 10 mm moves to 120 mm. This needs the final w, so it comes after the automatic
        // size.
        x = m_oSize.width() - ro.dX - w;
        oDoc.setHtml(sMirrorHtmlAlignment(sDocument));
    }

    const int lw = iRound((bTurn ? h : w) * m_d);
    const int lh = iRound((bTurn ? w : h) * m_d);
    QPixmap oPicture(Pw, Ph);
    // Null when a side rounds to 0 pixels or the picture cannot be allocated.
    if (oPicture.isNull()) {
        oPicture = oPlaceholder(lw, lh, lw, lh, QString());
    } else {
        oPicture.fill(Qt::lightGray);
        QPainter oPainter(&oPicture);
        QVX_ReportGenerator::vDrawTextDocument(&oPainter, &oDoc, oPage);
        // The painter must let go of the pixmap before it is scaled and replaced.
        oPainter.end();
        // Scaled before it is turned, because lw and lh are the upright sizes.
        oPicture = oRotated(oPicture.scaled(lw, lh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), ro.lRotation);
    }
    auto* po = new QVX_ReportTextItem(oPicture, ro.lBorder, m_oArea);
    vPlace(po, lArea, i, m_oOrigin + QPointF(x, ro.dY));
    return po;
}

namespace {

// A display picture made smaller to the editor's zoom, for displays that
// cannot draw their print's layout at the zoom themselves. A smooth scaling
// averages the printer's one-pixel traces, grid and cursor lines into the
// background until they vanish; here each pixel of the small picture takes
// the pixel of its patch that differs most from the background (the
// picture's corner), so lines and texts stay as visible as in a PDF viewer,
// which draws them at least one pixel wide.
QPixmap oKeepLines(const QPixmap& oPicture, int w, int h)
{
    // In this format each pixel is one QRgb, which the direct access to the scan lines below
    // depends on.
    const QImage oIn = oPicture.toImage().convertToFormat(QImage::Format_RGB32);
    // The patches below need more than one source pixel in both directions; otherwise nothing can
    // get lost and smooth scaling does.
    if (oIn.width() <= w || oIn.height() <= h)
        return oPicture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage oOut(w, h, QImage::Format_RGB32);
    const QRgb rgbBack = oIn.pixel(0, 0);
    // Source pixels per target pixel. From 1000 to 400 pixels this is 2.5, so target pixel 0
    // covers source pixels 0 and 1, and target pixel 1 covers 2 to 4. Both w and h must be above
    // 0.
    const double dx = static_cast<double>(oIn.width()) / w;
    const double dy = static_cast<double>(oIn.height()) / h;
    for (int y = 0; y < h; ++y) {
        const int y0 = static_cast<int>(y * dy);
        const int y1 = std::max(y0 + 1, std::min(oIn.height(), static_cast<int>((y + 1) * dy)));
        auto* prgbOut = reinterpret_cast<QRgb*>(oOut.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(x * dx);
            const int x1 = std::max(x0 + 1, std::min(oIn.width(), static_cast<int>((x + 1) * dx)));
            QRgb rgbBest = rgbBack;
            // Below any real distance, so the first pixel of a patch is always taken; on a tie the
            // earlier pixel stays.
            int lBest = -1;
            for (int yy = y0; yy < y1; ++yy) {
                const auto* prgbIn = reinterpret_cast<const QRgb*>(oIn.constScanLine(yy));
                for (int xx = x0; xx < x1; ++xx) {
                    const QRgb rgb = prgbIn[xx];
                    const int lDistance = std::abs(qRed(rgb) - qRed(rgbBack)) + std::abs(qGreen(rgb) - qGreen(rgbBack)) +
                                          std::abs(qBlue(rgb) - qBlue(rgbBack));
                    if (lDistance > lBest) {
                        lBest = lDistance;
                        rgbBest = rgb;
                    }
                }
            }
            prgbOut[x] = rgbBest;
        }
    }
    return QPixmap::fromImage(oOut);
}

}  // namespace

// Displays belong to the page body, so they are read and tagged with the page number and are not
// mirrored. A display that is not among the open ones, or yields no picture, appears as a
// placeholder with its name.
QGraphicsItem* PageBuild::poDisplay(int32_t i) const
{
    const QVX_ReportDisplayData& ro = *m_ro.poGetDisplayConst(m_lPage, i);
    const double ws = ro.dWidth * m_d;
    const double hs = ro.dHeight * m_d;
    const bool bTurn = bQuarterTurn(ro.lRotation);
    const int w = iRound(bTurn ? hs : ws);
    const int h = iRound(bTurn ? ws : hs);
    QPixmap oPicture;
    if (QVX_BaseDisplay* poDisplay = poFindDisplayByReportName(ro.sDisplayName, m_roView.lpoDisplays)) {
        // The picture the report prints, laid out at its pixels and drawn
        // at the zoom (or drawn at its pixels and made smaller): axis
        // texts, legends and what fits beside them come out as on paper.
        const QSize oPrint(lPrinterPixels(bTurn ? ro.dHeight : ro.dWidth),
                           lPrinterPixels(bTurn ? ro.dWidth : ro.dHeight));
        bool bShown = false;
        oPicture = QVX_ReportGenerator::oDisplayPicture(poDisplay, oPrint, ro, QSize(w, h), &bShown);
        // bShown tells that the picture already has the size w x h; otherwise oKeepLines reduces
        // it, dividing by w and h, hence the test for 0.
        if (!oPicture.isNull() && w > 0 && h > 0)
            oPicture = oRotated(bShown ? oPicture : oKeepLines(oPicture, w, h), ro.lRotation);
    }
    // Uses the size as it stands on the page, not the upright one, since this picture is not
    // turned and its name stays horizontal.
    if (oPicture.isNull())
        oPicture = oPlaceholder(iRound(ws), iRound(hs), ws, hs, ro.sDisplayName);
    auto* po = new QVX_ReportDisplayItem(oPicture, ro.lBorder, m_oArea);
    vPlace(po, m_lPage, i, m_oOrigin + QPointF(ro.dX, ro.dY));
    return po;
}

QGraphicsItem* PageBuild::poImage(int32_t lArea, int32_t i) const
{
    const QVX_ReportImageData& ro = *m_ro.poGetImageConst(lArea, i);
    // A file a template names may be huge or not a picture at all: what is
    // refused shows as the placeholder with its path.
    QString sReason;
    const QImage oImage = QVX_ReportImageFile::oRead(ro.sFilePath, &sReason);
    double w = ro.dWidth;
    double h = ro.dHeight;
    // Automatic size counts the file's pixels as 600 per inch: 1200 pixels give 50.8 mm. It must
    // be known before the mirroring, which needs the width.
    if (w == 0 && h == 0 && !oImage.isNull()) {
        w = oImage.width() / kPixelsPerMM;
        h = oImage.height() / kPixelsPerMM;
    }
    double x = ro.dX;
    if (bMirrored(m_ro, lArea, m_lPage))
        x = m_oSize.width() - ro.dX - w;
    const double ws = w * m_d;
    const double hs = h * m_d;
    const bool bTurn = bQuarterTurn(ro.lRotation);
    const int tw = iRound(bTurn ? hs : ws);
    const int th = iRound(bTurn ? ws : hs);
    QPixmap oPicture;
    if (!oImage.isNull())
        oPicture = QPixmap::fromImage(oImage.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Reached when the file gave no image and also when a side rounded to 0, as scaling to an
    // empty size yields a null image.
    if (oPicture.isNull())
        oPicture = oPlaceholder(tw, th, tw, th, ro.sFilePath);
    auto* po = new QVX_ReportImageItem(oRotated(oPicture, ro.lRotation), ro.lBorder, m_oArea);
    vPlace(po, lArea, i, m_oOrigin + QPointF(x, ro.dY));
    return po;
}

QGraphicsItem* PageBuild::poLine(int32_t lArea, int32_t i) const
{
    const QVX_ReportLineData& ro = *m_ro.poGetLineConst(lArea, i);
    QLineF oLine = m_ro.getLineEndPoints(lArea, i).translated(m_oOrigin);
    if (bMirrored(m_ro, lArea, m_lPage)) {
        const double m = m_oOrigin.x() + m_oSize.width();
        // A vertical line only changes its x. Any other keeps its length and its left end as P1:
        // in an area from 20 to 190 mm, a line from 30 to 80 mm moves to 130 to 180 mm.
        if (oLine.x1() == oLine.x2()) {
            oLine.setP1(QPointF(m - ro.dX, oLine.y1()));
            oLine.setP2(QPointF(m - ro.dX, oLine.y2()));
        } else {
            // Read before the end points move, as moving P2 changes the length.
            const double dLength = oLine.length();
            oLine.setP2(QPointF(m - ro.dX, oLine.y2()));
            oLine.setP1(QPointF(m - ro.dX - dLength, oLine.y1()));
        }
    }
    // A pen of width 1 is still one unit thick; Qt rounds the real width.
    const int lThickness = QPen(Qt::black, std::max(ro.oPen.widthF() / 600 * 85, 85.0 / 150)).width();
    const double dx = (oLine.x2() - oLine.x1()) * m_d;
    const double dy = (oLine.y2() - oLine.y1()) * m_d;
    // The line becomes an upright or level bar along its longer extent. A line of no length gives
    // a null pixmap.
    QPixmap oPicture = dy < dx ? QPixmap(static_cast<int>(dx), lThickness) : QPixmap(lThickness, static_cast<int>(dy));
    if (!oPicture.isNull())
        oPicture.fill(Qt::black);
    auto* po = new QVX_ReportLineItem(oPicture, 0, m_oArea);
    vPlace(po, lArea, i, oLine.p1());
    return po;
}

}  // namespace

QString QVX_ReportPageBuilder::sExpandedText(const QString& sHtml, const QVX_ReportTemplateData& oTemplate,
                                             int32_t lPage, const QVX_ReportPageView& oView)
{
    // Each step works on the result of the one before, so text inserted by an earlier step is also
    // seen by the later ones. The time is read at each call, so texts of one page can differ
    // slightly in it.
    QString s = sExpandDisplayMacros(sHtml, oView.lpoDisplays, false, true);
    s = sExpandChannelMacros(s, false);
    s = sExpandCalcValueMacros(s, false);
    return sExpandInfoMacros(s, QDateTime::currentDateTime(), oTemplate.oModified, lPage, oTemplate.loPages.size(),
                             oView.poProject, false);
}

QSizeF QVX_ReportPageBuilder::oTextSize(const QVX_ReportTemplateData& oTemplate, int32_t lArea, int32_t lIndex,
                                        const QVX_ReportPageView* poView)
{
    const QVX_ReportTextData* po = oTemplate.poGetTextConst(lArea, lIndex);
    if (!po)
        return QSizeF();
    if (po->dWidth != 0 || po->dHeight != 0)
        return QSizeF(po->dWidth, po->dHeight);
    // The area number of a page body is its page number; the lower bound of 0 gives header and
    // footer the first page.
    const QString sHtml = poView ? sExpandedText(po->sText, oTemplate, std::max(0, lArea), *poView) : po->sText;
    QVX_ReportTextDocument oDoc(QVX_ReportTextDocument::oLocalImage);
    QVX_ReportGenerator::vPrepareTextDocument(&oDoc, QStringLiteral("<html><body>") + sHtml +
                                                         QStringLiteral("</body></html>"));
    return QVX_ReportGenerator::oAutomaticTextSize(&oDoc, po->dX, oTemplate.getAreaSize(lArea));
}

QList<QGraphicsItem*> QVX_ReportPageBuilder::oBuildPageItems(const QVX_ReportTemplateData& oTemplate, int32_t lPage,
                                                             const QVX_ReportPageView& oView, QGraphicsScene* poScene)
{
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    const QRectF oSheet(0, 0, oPaper.width() * oView.dZoomFactor, oPaper.height() * oView.dZoomFactor);
    if (poScene)
        poScene->setSceneRect(oSheet);
    QList<QGraphicsItem*> lpo;
    auto* poPaper = new QVX_ReportPaperItem(oSheet);
    poPaper->setBrush(Qt::white);
    // First in the list, so that everything else lies above the paper.
    lpo << poPaper;
    PageBuild oBuild(oTemplate, lPage, oView);
    // A height of 0 means the page has no header, and then it gets no items at all, not even a
    // background; the footer is handled alike.
    if (oTemplate.oHeader.dHeight > 0)
        oBuild.vArea(Data::kHeader, lpo);
    if (oTemplate.oFooter.dHeight > 0)
        oBuild.vArea(Data::kFooter, lpo);
    oBuild.vArea(lPage, lpo);
    return lpo;
}

QSizeF QVX_ReportPageBuilder::oCheckTextFit(const QVX_ReportTemplateData& oTemplate, int32_t lArea, int32_t lIndex,
                                            const QVX_ReportPageView& oView, QWidget* poParent)
{
    const QVX_ReportTextData* po = oTemplate.poGetTextConst(lArea, lIndex);
    if (!po)
        return QSizeF(-1, -1);
    // The target is the upright size in printer pixels, with the sides swapped for a quarter turn;
    // the result is swapped back at the end.
    const bool bTurn = bQuarterTurn(po->lRotation);
    const QSizeF oTarget(
        (bTurn ? po->dHeight : po->dWidth) * kPixelsPerMM, (bTurn ? po->dWidth : po->dHeight) * kPixelsPerMM);
    // Measured as the report lays it out: at a quarter of the printer's
    // pixels.
    constexpr int s = QVX_ReportGenerator::kTextScale;
    QVX_ReportTextDocument oDoc(QVX_ReportTextDocument::oLocalImage);
    QVX_ReportGenerator::vPrepareTextDocument(&oDoc, QStringLiteral("<html><body>") +
                                                         sExpanded(po->sText, oTemplate, 0, oView) +
                                                         QStringLiteral("</body></html>"));
    oDoc.setPageSize(oTarget / s);
    const int Dw = iRound(oDoc.size().width() * s);
    const int Dh = iRound(oDoc.size().height() * s);
    // Compared in whole pixels, so an excess that disappears in rounding does not bring up the
    // question.
    if (Dw <= iRound(oTarget.width()) && Dh <= iRound(oTarget.height()))
        return QSizeF(-1, -1);
    const QMessageBox::StandardButton e = QMessageBox::question(
        poParent, QCoreApplication::translate("QVX_DlgReportEditor", "Text area too small"),
        QCoreApplication::translate("QVX_DlgReportEditor",
                                    "The defined size of the text element is too small for the text.\nAdjust size?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (e != QMessageBox::Yes)
        return QSizeF(-1, -1);
    // Back to millimetres: 1890 x 472 pixels are about 80.01 x 19.98 mm, returned as 19.98 x 80.01
    // for a quarter turn. The template itself is not changed here.
    const QSizeF o(Dw / kPixelsPerMM, Dh / kPixelsPerMM);
    return bTurn ? o.transposed() : o;
}
