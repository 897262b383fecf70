// SPDX-License-Identifier: GPL-3.0-or-later
// The element operations of a report run: texts, images, display pictures
// and lines, each tested against its area and the elements before it, and
// the mirroring of HTML alignment.
#include "report/generator/qvx_reportgenerator.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFont>
#include <QFileInfo>
#include <QLineF>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QTextDocument>
#include <QTransform>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "displays/qvx_basedisplay.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "project/qvx_project.h"
#include "report/template/qvx_reportareadata.h"
#include "report/qvx_reporthtml.h"
#include "report/qvx_reportimagefile.h"
#include "report/generator/qvx_reportquestions.h"
#include "report/qvx_reporttextdocument.h"
#include "report/generator/qvx_reportvariables.h"

namespace {

// Bounds are inclusive; lengths are doubles, so a border computed as a sum
// may miss by a rounding step.
constexpr double kAreaTolerance = 1e-6;

bool bInsideArea(const QRectF& oRect, const QRectF& oArea)
{
    return oRect.width() > 0 && oRect.height() > 0 && oRect.left() >= oArea.left() - kAreaTolerance &&
           oRect.top() >= oArea.top() - kAreaTolerance &&
           oRect.left() + oRect.width() <= oArea.left() + oArea.width() + kAreaTolerance &&
           oRect.top() + oRect.height() <= oArea.top() + oArea.height() + kAreaTolerance;
}

bool bInsideArea(const QPointF& oPoint, const QRectF& oArea)
{
    return oPoint.x() >= oArea.left() - kAreaTolerance && oPoint.y() >= oArea.top() - kAreaTolerance &&
           oPoint.x() <= oArea.left() + oArea.width() + kAreaTolerance &&
           oPoint.y() <= oArea.top() + oArea.height() + kAreaTolerance;
}

QString sNumber(double d)
{
    return QString::number(d, 'g', 6);
}

bool bTurnedSideways(int32_t lRotation)
{
    return lRotation == 90 || lRotation == 270;
}

uint dwPrintOptions(const QVX_ReportDisplayData& o)
{
    return (o.bShowComments ? 0x01u : 0u) | (o.bShowCursors ? 0x02u : 0u) | (o.bShowCursorValues ? 0x04u : 0u) |
           (o.bShowGrid ? 0x08u : 0u) | (o.bShowChannelNames ? 0x10u : 0u) | (o.bBlackWhite ? 0x20u : 0u) |
           (o.bShowTriggerLevels ? 0x40u : 0u) | (o.bShowChannelUnits ? 0x80u : 0u);
}

// The print settings of a display element on its screen for as long as it
// lives: the screen's own values come back on every way out.
class ScreenPrintSettings
{
public:
    ScreenPrintSettings(QVX_BaseDisplayScreen* poScreen, const QVX_ReportDisplayData& o) : m_poScreen(poScreen)
    {
        if (!poScreen)
            return;
        m_lYScaleWidth = poScreen->lGetYScaleWidth();
        m_lAxisFontSize = poScreen->lGetAxisFontSize();
        m_lPalette = poScreen->lGetColorPaletteIndex();
        m_lDataLineWidth = poScreen->lGetDataLineWidth();
        m_lCursorLineWidth = poScreen->lGetCursorLineWidth();
        m_lGridLineWidth = poScreen->lGetGridLineWidth();
        m_lCommentLineWidth = poScreen->lGetCommentLineWidth();
        poScreen->setYScaleWidth(40);
        poScreen->setAxisFontSize(40);
        poScreen->selectColorPalette(o.lPalette, false);
        poScreen->setDataLineWidth(o.lDataLineWidth, false);
        poScreen->setCursorLineWidth(o.lCursorLineWidth, false);
        poScreen->setGridLineWidth(o.lGridLineWidth, false);
        poScreen->setCommentLineWidth(o.lCommentLineWidth, false);
    }
    ~ScreenPrintSettings()
    {
        if (!m_poScreen)
            return;
        m_poScreen->setCommentLineWidth(m_lCommentLineWidth, false);
        m_poScreen->setGridLineWidth(m_lGridLineWidth, false);
        m_poScreen->setCursorLineWidth(m_lCursorLineWidth, false);
        m_poScreen->setDataLineWidth(m_lDataLineWidth, false);
        m_poScreen->selectColorPalette(m_lPalette, false);
        m_poScreen->setAxisFontSize(m_lAxisFontSize);
        m_poScreen->setYScaleWidth(m_lYScaleWidth);
    }
    ScreenPrintSettings(const ScreenPrintSettings&) = delete;
    ScreenPrintSettings& operator=(const ScreenPrintSettings&) = delete;

private:
    QPointer<QVX_BaseDisplayScreen> m_poScreen;
    int m_lYScaleWidth = 0;
    int m_lAxisFontSize = 0;
    int m_lPalette = 0;
    int m_lDataLineWidth = 0;
    int m_lCursorLineWidth = 0;
    int m_lGridLineWidth = 0;
    int m_lCommentLineWidth = 0;
};

}  // namespace

bool QVX_ReportGenerator::bAskIgnore(const QString& sTitle, const QString& sText) const
{
    return QVX_ReportQuestions::bAskIgnore(sTitle, sText);
}

void QVX_ReportGenerator::vNoteOverlap(const QString& sText)
{
    // A template of many overlapping elements would ask once for each of
    // them: the run tells them in one message at its end.
    if (m_lOverlaps++ == 0)
        m_sFirstOverlap = tr("%1 (page %2)").arg(sText).arg(m_lPageIndex + 1);
}

QString QVX_ReportGenerator::sImageFile(const QString& sStored) const
{
    if (sStored.isEmpty())
        return sStored;
    const QString sPath = m_sTemplateFolder.isEmpty() || QDir::isAbsolutePath(sStored)
                              ? sStored
                              : QDir(m_sTemplateFolder).filePath(sStored);
    const QString sCanonical = QFileInfo(sPath).canonicalFilePath();
    if (!sCanonical.isEmpty() && m_lsRefusedImages.contains(sCanonical))
        return QString();
    return sPath;
}

QString QVX_ReportGenerator::sHtmlImageFile(const QUrl& oName) const
{
    const QString sLocal = QVX_ReportHtml::sLocalFile(oName);
    return sLocal.isEmpty() ? sLocal : sImageFile(sLocal);
}

QImage QVX_ReportGenerator::oHtmlImage(const QUrl& oName)
{
    // A text's images meet the rules of image elements: the file is read
    // only when it lies in the template's folder or the user allowed it,
    // and only as a bounded image. Each is read once per run.
    const QString sPath = sHtmlImageFile(oName);
    if (sPath.isEmpty())
        return QImage();
    const QString sCanonical = QFileInfo(sPath).canonicalFilePath();
    if (sCanonical.isEmpty())
        return QImage();
    if (!m_sTemplateFolder.isEmpty() && !sCanonical.startsWith(m_sTemplateFolder + QLatin1Char('/')) &&
        !m_lsAllowedImages.contains(sCanonical))
        return QImage();
    const auto it = m_oHtmlImages.constFind(sCanonical);
    if (it != m_oHtmlImages.cend())
        return it.value();
    QString sReason;
    const QImage oImage = QVX_ReportImageFile::oRead(sCanonical, &sReason);
    m_oHtmlImages.insert(sCanonical, oImage);
    return oImage;
}

namespace {

// The user's answers to the outside-image question, per template file (and
// its time of change) and image, for as long as the program runs: a
// template run again is not asked about the same images again. GUI thread.
QHash<QString, QHash<QString, bool>>& roOutsideAnswers()
{
    static QHash<QString, QHash<QString, bool>> s_o;
    return s_o;
}

}  // namespace

bool QVX_ReportGenerator::bAskForOutsideImages(const QVX_ReportTemplateData& oTemplate)
{
    m_lsRefusedImages.clear();
    m_lsAllowedImages.clear();
    if (m_sTemplateFolder.isEmpty())
        return true;
    // A template is a file that may come from anyone: an image it names
    // outside its own folder (an absolute path, or one climbing out with
    // ".."), as an image element or in a text's HTML, is read only when the
    // user allows it, asked once per template while the program runs.
    QStringList lsOutside;
    const auto vTake = [this, &lsOutside](const QString& sPath) {
        const QString sCanonical = QFileInfo(sPath).canonicalFilePath();
        if (sCanonical.isEmpty() || sCanonical.startsWith(m_sTemplateFolder + QLatin1Char('/')) ||
            lsOutside.contains(sCanonical))
            return;
        lsOutside << sCanonical;
    };
    for (const QString& sStored : oTemplate.oGetImagePaths())
        vTake(sImageFile(sStored));
    for (int32_t lArea = QVX_ReportTemplateData::kHeader; lArea < oTemplate.loPages.size(); ++lArea)
        for (uint32_t i = 0; i < oTemplate.dwGetNumTexts(lArea); ++i) {
            const QString& rsHtml = oTemplate.poGetTextConst(lArea, static_cast<int32_t>(i))->sText;
            if (!rsHtml.contains(QLatin1Char('<')))
                continue;
            for (const QString& sName : QVX_ReportHtml::lsImageNames(rsHtml)) {
                const QString sPath = sHtmlImageFile(QUrl(sName));
                if (!sPath.isEmpty())
                    vTake(sPath);
            }
        }
    if (lsOutside.isEmpty())
        return true;

    // A template changed since it was answered is asked again.
    QHash<QString, bool>& roAnswers =
        roOutsideAnswers()[m_sTemplatePath + QLatin1Char('\n') +
                           QString::number(oTemplate.oModified.isValid() ? oTemplate.oModified.toMSecsSinceEpoch() : 0)];
    QStringList lsNew;
    for (const QString& s : lsOutside)
        if (!roAnswers.contains(s))
            lsNew << s;
    if (!lsNew.isEmpty()) {
        const int kListed = 10;
        QString sList = QStringList(lsNew.mid(0, kListed)).join(QLatin1Char('\n'));
        if (lsNew.size() > kListed)
            sList += QLatin1Char('\n') + tr("and %1 more").arg(lsNew.size() - kListed);
        const QMessageBox::StandardButton e = QMessageBox::question(
            nullptr, tr("Images outside the template's folder"),
            tr("The template names images outside its own folder:\n%1\nPut them into the report?").arg(sList),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort, QMessageBox::No);
        if (e == QMessageBox::Abort)
            return false;
        for (const QString& s : lsNew)
            roAnswers.insert(s, e == QMessageBox::Yes);
    }
    for (const QString& s : lsOutside)
        (roAnswers.value(s) ? m_lsAllowedImages : m_lsRefusedImages) << s;
    return true;
}

bool QVX_ReportGenerator::bCheckOverlap(const QRect& oRect) const
{
    if (!m_pvoCurrentRects || oRect.isEmpty())
        return false;
    for (const QRect& oTaken : *m_pvoCurrentRects)
        if (oTaken.intersects(oRect))
            return true;
    return false;
}

bool QVX_ReportGenerator::bCheckPlace(const QRectF& oRect, const QPoint& oOffset, const QRectF& oArea,
                                      const QString& sAreaTitle, const QString& sAreaText,
                                      const QString& sOverlapText)
{
    if (!bInsideArea(oRect, oArea) && !bAskIgnore(sAreaTitle, sAreaText))
        return false;
    if (m_pvoCurrentRects) {
        const QRect oPixels = oMmToDeviceRect(oRect).translated(oOffset);
        if (bCheckOverlap(oPixels))
            vNoteOverlap(sOverlapText);
        m_pvoCurrentRects->append(oPixels);
    }
    return true;
}

void QVX_ReportGenerator::vDrawPlaceholder(QPainter* poPainter, const QRect& oRect, const QString& sText)
{
    poPainter->setBrush(Qt::NoBrush);
    poPainter->drawRect(oRect);
    poPainter->drawText(oRect, Qt::AlignCenter, sText);
    m_bPlaceholder = true;
}

void QVX_ReportGenerator::vDrawBorder(QPainter* poPainter, const QRect& oRect, int32_t lBorder) const
{
    if (lBorder <= 0)
        return;
    poPainter->save();
    poPainter->setPen(QPen(QBrush(Qt::black), lBorder, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    poPainter->setBrush(Qt::NoBrush);
    poPainter->drawRect(oRect);
    poPainter->restore();
}

void QVX_ReportGenerator::vPrepareTextDocument(QTextDocument* poDocument, const QString& sHtml)
{
    // Texts are laid out for a device of a quarter of the printer's
    // resolution and drawn enlarged by that factor, so that point sizes come
    // out true whatever the screen.
    static QImage s_oLayoutDevice = [] {
        QImage o(1, 1, QImage::Format_ARGB32);
        const int lDotsPerMetre = qRound(kPrinterDpi / kTextScale / 0.0254);
        o.setDotsPerMeterX(lDotsPerMetre);
        o.setDotsPerMeterY(lDotsPerMetre);
        return o;
    }();
    poDocument->documentLayout()->setPaintDevice(&s_oLayoutDevice);
    poDocument->setDefaultFont(QFont());
    poDocument->setHtml(sHtml);
}

QSizeF QVX_ReportGenerator::oAutomaticTextSize(QTextDocument* poDocument, double dX, const QSizeF& oArea)
{
    constexpr double kPixelsPerMm = kPrinterDpi / 25.4;
    const double w = oArea.width() - dX;
    const double dWidth = std::floor(w * kPixelsPerMm + 0.5);
    poDocument->setTextWidth(std::max(1.0, std::round(dWidth / kTextScale)));
    const QSizeF oLaid = poDocument->size() * kTextScale;
    // The layout's width is the page width given, which comes back from
    // whole pixels a hair wider than the room to the right edge: it is held
    // to that room, so the text that was made to fit does fit.
    return QSizeF(std::min(std::round(oLaid.width()) / kPixelsPerMm, w > 0 ? w : oArea.width()),
                  std::min(std::round(oLaid.height()) / kPixelsPerMm, oArea.height()));
}

void QVX_ReportGenerator::vDrawTextDocument(QPainter* poPainter, QTextDocument* poDocument, const QSizeF& oPage)
{
    poPainter->save();
    poPainter->scale(kTextScale, kTextScale);
    // The first page of the layout is the element's rectangle: text that
    // does not fit is cut there, never drawn over its neighbours. Black ink
    // unless the text says otherwise, whatever the desktop's colours.
    QAbstractTextDocumentLayout::PaintContext oContext;
    oContext.clip = QRectF(QPointF(0, 0), oPage);
    oContext.palette.setColor(QPalette::Text, Qt::black);
    poPainter->setClipRect(oContext.clip, Qt::IntersectClip);
    poDocument->documentLayout()->draw(poPainter, oContext);
    poPainter->restore();
}

QPixmap QVX_ReportGenerator::oDisplayPicture(QVX_BaseDisplay* poDisplay, const QSize& oPixels,
                                             const QVX_ReportDisplayData& oOptions)
{
    bool bShown = false;
    return oDisplayPicture(poDisplay, oPixels, oOptions, QSize(), &bShown);
}

QPixmap QVX_ReportGenerator::oDisplayPicture(QVX_BaseDisplay* poDisplay, const QSize& oPixels,
                                             const QVX_ReportDisplayData& oOptions, const QSize& oShown,
                                             bool* pbShown)
{
    *pbShown = false;
    if (!poDisplay || oPixels.width() <= 0 || oPixels.height() <= 0)
        return QPixmap();
    const ScreenPrintSettings oPrintSettings(poDisplay->poScreen, oOptions);
    // A large sheet would ask for a picture of gigabytes: past the limit it
    // is made smaller, to be drawn enlarged.
    const int lLonger = std::max(oPixels.width(), oPixels.height());
    QSize oRender = oPixels;
    if (lLonger > kMaxDisplayPixels) {
        const double dShrink = static_cast<double>(kMaxDisplayPixels) / lLonger;
        oRender = QSize(std::max(1, static_cast<int>(oPixels.width() * dShrink)),
                        std::max(1, static_cast<int>(oPixels.height() * dShrink)));
    }
    if (oShown.width() > 0 && oShown.height() > 0 && oShown.width() < oRender.width() &&
        oShown.height() < oRender.height()) {
        QPixmap o = poDisplay->printContentScaled(oRender.width(), oRender.height(), oShown, dwPrintOptions(oOptions));
        if (!o.isNull()) {
            *pbShown = true;
            return o;
        }
    }
    return poDisplay->printContent(oRender.width(), oRender.height(), dwPrintOptions(oOptions));
}

bool QVX_ReportGenerator::bDrawTextElement(QPainter* poPainter, const QPointF& oPos, const QPoint& oOffset,
                                           const QSizeF& oSize, int32_t lBorder, const QString& sHtml,
                                           int32_t lRotation, const QRectF& oArea, bool bMirror)
{
    // A null text is the expanders' Abort: an element without text is empty.
    QString sText = sHtml.isNull() ? QString(QLatin1String("")) : sHtml;
    sText = sExpandDisplayMacros(sText, lpoLiveDisplays(), true, true);
    if (!sText.isNull())
        sText = sExpandChannelMacros(sText, true);
    if (!sText.isNull())
        sText = sExpandCalcValueMacros(sText, true);
    if (!sText.isNull())
        sText = sExpandInfoMacros(sText, m_oGenerationTime, m_oTemplateTime, m_lPageIndex, m_lTotalPages,
                                  m_poProject, true);
    if (sText.isNull())
        return false;
    const QString sDocument = QStringLiteral("<html><body>") + sText + QStringLiteral("</body></html>");

    // Measuring and drawing use the same layout, so a measured text fills
    // exactly its rectangle.
    QVX_ReportTextDocument oDocument([this](const QUrl& oName) { return oHtmlImage(oName); });
    vPrepareTextDocument(&oDocument, sDocument);

    double x = oPos.x();
    const double y = oPos.y();
    double w = oSize.width();
    double h = oSize.height();
    if (w == 0 && h == 0) {
        const QSizeF oMm = oAutomaticTextSize(&oDocument, x, oArea.size());
        w = oMm.width();
        h = oMm.height();
    }
    const QSizeF oLayout = bTurnedSideways(lRotation) ? QSizeF(h, w) : QSizeF(w, h);
    const QSize oDevice = oMmToDeviceSize(oLayout);
    const QSizeF oPage(std::max(1.0, std::round(oDevice.width() / static_cast<double>(kTextScale))),
                       std::max(1.0, std::round(oDevice.height() / static_cast<double>(kTextScale))));
    oDocument.setPageSize(oPage);
    if (bMirror) {
        x = oArea.width() - x - w;
        oDocument.setHtml(sMirrorHtmlAlignment(sDocument));
    }

    if (!bCheckPlace(QRectF(x, y, w, h), oOffset, oArea, tr("Text exceeds available area"),
                     tr("Defined rectangle for\n\"%1\"\nviolates the given margins.").arg(sHtml),
                     tr("Text at (%1,%2) overlaps with other element.").arg(sNumber(oPos.x()), sNumber(oPos.y()))))
        return false;

    const QPoint oTopLeft = oMmToDevicePoint(QPointF(x, y)) + oOffset;
    const QSize oPixels = oMmToDeviceSize(QSizeF(w, h));
    poPainter->save();
    poPainter->translate(oTopLeft);
    if (lRotation == 90)
        poPainter->translate(oPixels.width(), 0);
    else if (lRotation == 180)
        poPainter->translate(oPixels.width(), oPixels.height());
    else if (lRotation == 270)
        poPainter->translate(0, oPixels.height());
    poPainter->rotate(lRotation);
    vDrawTextDocument(poPainter, &oDocument, oPage);
    poPainter->restore();
    vDrawBorder(poPainter, QRect(oTopLeft, oPixels), lBorder);
    return true;
}

bool QVX_ReportGenerator::bDrawImageElement(QPainter* poPainter, const QPointF& oPos, const QPoint& oOffset,
                                            const QSizeF& oSize, int32_t lBorder, const QString& sImagePath,
                                            int32_t lRotation, const QRectF& oArea, bool bMirror)
{
    QString sPath = sImageFile(sImagePath);
    const bool bRefused = sPath.isEmpty() && !sImagePath.isEmpty();
    if (!bRefused && !QFileInfo::exists(sPath) && m_poProject && m_poProject->bIsOpen())
        sPath = m_poProject->sGetTemplateResource(QFileInfo(sImagePath).fileName());

    // Only an image of a bounded size is read, and the message names the
    // file and why it was not taken.
    QString sReason = tr("The user did not allow images outside the template's folder.");
    const QImage oRead = bRefused ? QImage() : QVX_ReportImageFile::oRead(sPath, &sReason);
    QImage oImage = oRead;
    if (oImage.isNull() &&
        !bAskIgnore(tr("Image not found"), tr("Could not open\n%1").arg(sImagePath) + QLatin1Char('\n') + sReason))
        return false;

    double x = oPos.x();
    double w = oSize.width();
    double h = oSize.height();
    if (w == 0 && h == 0 && !oImage.isNull()) {
        const QPointF oMm = oDeviceToMmPoint(QPointF(oImage.width(), oImage.height()));
        w = oMm.x();
        h = oMm.y();
    }
    if (bMirror)
        x = oArea.width() - x - w;

    const QRectF oRect(x, oPos.y(), w, h);
    if (!bCheckPlace(oRect, oOffset, oArea, tr("Image exceeds available area"),
                     tr("Defined rectangle for\n\"%1\"\nviolates the given margins.").arg(sImagePath),
                     tr("Image at (%1,%2) overlaps with other element.").arg(sNumber(oPos.x()), sNumber(oPos.y()))))
        return false;

    const QRect oPixels = oMmToDeviceRect(oRect).translated(oOffset);
    poPainter->save();
    if (!oImage.isNull()) {
        if (lRotation % 360 != 0)
            oImage = oImage.transformed(QTransform().rotate(lRotation), Qt::FastTransformation);
        poPainter->drawImage(oPixels, oImage);
        vDrawBorder(poPainter, oPixels, lBorder);
    } else {
        vDrawPlaceholder(poPainter, oPixels, sImagePath);
    }
    poPainter->restore();
    return true;
}

bool QVX_ReportGenerator::bDrawDisplayElement(QPainter* poPainter, const QPointF& oPos, const QPoint& oOffset,
                                              const QSizeF& oSize, int32_t lBorder, const QString& sDisplayName,
                                              const QVX_ReportDisplayData& oOptions, const QRectF& oArea)
{
    const QRectF oRect(oPos, oSize);
    if (!bCheckPlace(oRect, oOffset, oArea, tr("Display exceeds available area"),
                     tr("Defined rectangle for\n\"%1\"\nviolates the given margins.").arg(sDisplayName),
                     tr("Display at (%1,%2) overlaps with other element.").arg(sNumber(oPos.x()), sNumber(oPos.y()))))
        return false;

    QVX_BaseDisplay* poDisplay = poFindDisplayByReportName(sDisplayName, lpoLiveDisplays());
    if (!poDisplay) {
        if (!bAskIgnore(tr("Display not found"), tr("%1 has not been found").arg(sDisplayName)))
            return false;
        poPainter->save();
        vDrawPlaceholder(poPainter, oMmToDeviceRect(oRect).translated(oOffset), sDisplayName);
        poPainter->restore();
        return true;
    }

    const QSize oPixels = oMmToDeviceSize(oSize);
    const QPoint oTopLeft = oMmToDevicePoint(oPos) + oOffset;
    const int32_t lRotation = oOptions.lRotation;
    poPainter->save();
    if (lRotation == 0)
        poPainter->translate(oTopLeft);
    else if (lRotation == 90)
        poPainter->translate(oTopLeft + QPoint(oPixels.width(), 0));
    else if (lRotation == 180)
        poPainter->translate(oTopLeft + QPoint(oPixels.width(), oPixels.height()));
    else if (lRotation == 270)
        poPainter->translate(oTopLeft + QPoint(0, oPixels.height()));
    poPainter->rotate(lRotation);
    const QSize oPicture = bTurnedSideways(lRotation) ? oPixels.transposed() : oPixels;
    if (oPicture.width() > 0 && oPicture.height() > 0)
        poPainter->drawPixmap(QRect(QPoint(0, 0), oPicture), oDisplayPicture(poDisplay, oPicture, oOptions));
    vDrawBorder(poPainter, QRect(QPoint(0, 0), oPicture), lBorder);
    poPainter->restore();
    return true;
}

bool QVX_ReportGenerator::bDrawLineElement(QPainter* poPainter, const QLineF& oLine, const QPoint& oOffset,
                                           const QRectF& oArea, bool bMirror)
{
    QLineF oPlaced = oLine;
    if (bMirror)
        oPlaced = QLineF(oArea.width() - oLine.x1(), oLine.y1(), oArea.width() - oLine.x2(), oLine.y2());
    if ((!bInsideArea(oPlaced.p1(), oArea) || !bInsideArea(oPlaced.p2(), oArea)) &&
        !bAskIgnore(tr("Line exceeds available area"),
                    tr("Line from (%1,%2) to (%3,%4) violates the given margins.")
                        .arg(sNumber(oLine.x1()), sNumber(oLine.y1()), sNumber(oLine.x2()), sNumber(oLine.y2()))))
        return false;
    const QLine oPixels = oMmToDeviceLine(oPlaced).translated(oOffset);
    if (m_pvoCurrentRects) {
        // A horizontal line takes two pixel rows, a vertical one one column.
        const QRect oTaken = QRect(oPixels.p1(), QPoint(oPixels.x2(), oPixels.y2() + 1)).normalized();
        if (bCheckOverlap(oTaken))
            vNoteOverlap(tr("Line at (%1,%2) overlaps with other element.")
                             .arg(sNumber(oLine.x1()), sNumber(oLine.y1())));
        m_pvoCurrentRects->append(oTaken);
    }
    poPainter->drawLine(oPixels);
    return true;
}

QString sMirrorHtmlAlignment(const QString& sHtml)
{
    QString s = sHtml;
    // Through a temporary name, so that the left side just turned right is
    // not turned back.
    const bool bLeft = s.contains(QLatin1String("align=\"left\""));
    if (bLeft)
        s.replace(QLatin1String("align=\"left\""), QLatin1String("align_temp=\"right\""));
    if (s.contains(QLatin1String("align=\"right\"")))
        s.replace(QLatin1String("align=\"right\""), QLatin1String("align=\"left\""));
    if (bLeft)
        s.replace(QLatin1String("align_temp"), QLatin1String("align"));
    const bool bTextLeft = s.contains(QLatin1String("text-align: left"));
    if (bTextLeft)
        s.replace(QLatin1String("text-align: left"), QLatin1String("align_temp: right"));
    if (s.contains(QLatin1String("text-align: right")))
        s.replace(QLatin1String("text-align: right"), QLatin1String("text-align: left"));
    if (bTextLeft)
        s.replace(QLatin1String("align_temp"), QLatin1String("text-align"));
    return s;
}
