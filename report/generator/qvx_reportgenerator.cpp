// SPDX-License-Identifier: GPL-3.0-or-later
// The generation run: the printer and its output file, the page loop with
// header, footer and body, the progress dialog and the end of the run; the
// coordinate mapping. The element operations are in
// qvx_reportgenerator_elements.cpp.
#include "report/generator/qvx_reportgenerator.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QRectF>
#include <QSizeF>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "automation/qvx_outputtarget.h"
#include "displays/qvx_basedisplay.h"
#include "project/qvx_project.h"
#include "report/template/qvx_papersizes.h"
#include "report/generator/qvx_reportquestions.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/generator/qvx_reportvariables.h"

namespace {

constexpr double kMmPerInch = 25.4;
// Pixel numbers stay far inside int: a template can hold any length.
constexpr double kPixelLimit = 1e9;

int32_t lToPixel(double d)
{
    if (!(d > -kPixelLimit))
        return static_cast<int32_t>(-kPixelLimit);
    return static_cast<int32_t>(std::min(d, kPixelLimit));
}

int32_t lRoundHalfUp(double d)
{
    return lToPixel(std::floor(d + 0.5));
}

// A PDF file ends with its trailer: a file without one was cut short.
bool bIsCompletePdf(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly) || oFile.size() <= 0)
        return false;
    oFile.seek(std::max<qint64>(0, oFile.size() - 64));
    return oFile.readAll().contains("%%EOF");
}

// The report is written to a new file beside the file its name leads to
// and put in its place when done (QVX_OutputTarget): an older report stays
// whole until then and a failed run leaves it as it was; a link at the name
// stays and the file it leads to is replaced; a device takes the finished
// report in place. A new file gets the mode every new file of the user
// gets, 0666 less the umask; a replaced one keeps its mode.
class ReportFile
{
public:
    explicit ReportFile(const QString& sFinal) : m_oTarget(sFinal)
    {
        m_iFd = m_oTarget.lOpenNewFile(m_sTemp, &m_sError);
    }
    ~ReportFile()
    {
        if (m_iFd >= 0)
            ::close(m_iFd);
        if (!m_bCommitted && !m_sTemp.isEmpty())
            ::unlink(QFile::encodeName(m_sTemp).constData());
    }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Empty when no new file could be made; sError then says why.
    const QString& sTempPath() const { return m_sTemp; }
    const QString& sError() const { return m_sError; }
    // The name leads to a device: there is no file to show afterwards.
    bool bDevice() const { return m_oTarget.bDevice(); }

    // Puts the written file in place. Only the file made here is taken: a
    // name that now leads elsewhere is refused.
    bool bCommit()
    {
        struct stat stOpen{};
        struct stat stNamed{};
        if (m_iFd < 0 || ::fstat(m_iFd, &stOpen) != 0 ||
            ::lstat(QFile::encodeName(m_sTemp).constData(), &stNamed) != 0 || !S_ISREG(stNamed.st_mode) ||
            stNamed.st_dev != stOpen.st_dev || stNamed.st_ino != stOpen.st_ino) {
            m_sError = QCoreApplication::translate("QVX_ReportGenerator",
                                                   "The new file was replaced by another while it was written.");
            return false;
        }
        if (::fsync(m_iFd) != 0) {
            m_sError = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (!m_oTarget.bPlace(m_sTemp, &m_sError))
            return false;
        m_bCommitted = true;
        return true;
    }

    // Why the file was not written whole. The PDF writer does not say: one
    // more block at its end, taken back at once, meets the same cause (a
    // full disk, a file size limit, a write error of the device).
    QString sWriteCause()
    {
        if (m_iFd < 0)
            return m_sError;
        const QString sCause = QVX_OutputTarget::sWriteCause(m_iFd);
        return sCause.isEmpty() ? QCoreApplication::translate("QVX_ReportGenerator",
                                                              "The PDF writer stopped before the end of the file.")
                                : sCause;
    }

private:
    QVX_OutputTarget m_oTarget;
    QString m_sTemp;
    QString m_sError;
    int m_iFd = -1;
    bool m_bCommitted = false;
};

QPageSize oPageSizeOf(const QVX_ReportTemplateData& oTemplate)
{
    if (oTemplate.lPaperSizeId == kCustomPaperSizeId) {
        if (oTemplate.dCustomWidth > 0 && oTemplate.dCustomHeight > 0)
            return QPageSize(QSizeF(oTemplate.dCustomWidth, oTemplate.dCustomHeight), QPageSize::Millimeter,
                             QString(), QPageSize::FuzzyMatch);
        return QPageSize(QPageSize::A4);
    }
    if (oTemplate.lPaperSizeId < 0 || oTemplate.lPaperSizeId >= kCustomPaperSizeId)
        return QPageSize(QPageSize::A4);
    return QPageSize(static_cast<QPageSize::PageSizeId>(oTemplate.lPaperSizeId));
}

// The margins of page lPage: on a mirrored template the odd pages exchange
// left and right.
QMarginsF oMarginsOf(const QVX_ReportTemplateData& oTemplate, int32_t lPage)
{
    const bool bSwap = oTemplate.bMirror && (lPage % 2) == 1;
    return QMarginsF(bSwap ? oTemplate.dRightMargin : oTemplate.dLeftMargin, oTemplate.dTopMargin,
                     bSwap ? oTemplate.dLeftMargin : oTemplate.dRightMargin, oTemplate.dBottomMargin);
}

}  // namespace

QVX_ReportGenerator::QVX_ReportGenerator(const QList<QVX_BaseDisplay*>& lpoDisplays, QVX_Project* poProject,
                                         QObject* poParent)
    : QObject(poParent),
      m_poProject(poProject),
      m_poPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    for (QVX_BaseDisplay* poDisplay : lpoDisplays)
        m_lpoDisplays.append(QPointer<QVX_BaseDisplay>(poDisplay));
}

QVX_ReportGenerator::~QVX_ReportGenerator() = default;

// --- coordinate mapping ---

int32_t QVX_ReportGenerator::lMmToDevice(double dMm) const
{
    return lToPixel(m_poPrinter->resolution() * (dMm / kMmPerInch));
}

QPoint QVX_ReportGenerator::oMmToDevicePoint(const QPointF& oMm) const
{
    const double r = m_poPrinter->resolution();
    return QPoint(lRoundHalfUp(oMm.x() / kMmPerInch * r), lRoundHalfUp(oMm.y() / kMmPerInch * r));
}

QSize QVX_ReportGenerator::oMmToDeviceSize(const QSizeF& oMm) const
{
    const double r = m_poPrinter->resolution();
    return QSize(lRoundHalfUp(oMm.width() / kMmPerInch * r), lRoundHalfUp(oMm.height() / kMmPerInch * r));
}

QLine QVX_ReportGenerator::oMmToDeviceLine(const QLineF& oMm) const
{
    return QLine(oMmToDevicePoint(oMm.p1()), oMmToDevicePoint(oMm.p2()));
}

QRect QVX_ReportGenerator::oMmToDeviceRect(const QRectF& oMm) const
{
    return QRect(oMmToDevicePoint(oMm.topLeft()), oMmToDeviceSize(oMm.size()));
}

double QVX_ReportGenerator::dDeviceToMm(double dPixels) const
{
    return dPixels / m_poPrinter->resolution() * kMmPerInch;
}

QPointF QVX_ReportGenerator::oDeviceToMmPoint(const QPointF& oPixels) const
{
    return QPointF(dDeviceToMm(oPixels.x()), dDeviceToMm(oPixels.y()));
}

// --- the output file ---

QString QVX_ReportGenerator::sCreateNewFile(const QString& sPath)
{
    QString sStem = sPath;
    QString sSuffix;
    if (sStem.endsWith(QLatin1String(".pdf"))) {
        sStem.chop(4);
        sSuffix = QStringLiteral(".pdf");
    }
    // The temporary folder is shared: the file is made here, new, so that
    // nobody else's file or link is ever written through.
    for (int i = 0; i < 10000; ++i) {
        const QString sTry = i == 0 ? sPath : sStem + QLatin1Char('_') + QString::number(i) + sSuffix;
        const int fd = ::open(QFile::encodeName(sTry).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return sTry;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

// --- the run ---

QList<QVX_BaseDisplay*> QVX_ReportGenerator::lpoLiveDisplays() const
{
    QList<QVX_BaseDisplay*> lpo;
    for (const QPointer<QVX_BaseDisplay>& po : m_lpoDisplays)
        if (po)
            lpo.append(po.data());
    return lpo;
}

bool QVX_ReportGenerator::bCancelled() const
{
    return m_poProgress && m_poProgress->wasCanceled();
}

void QVX_ReportGenerator::vStepProgress()
{
    if (!m_poProgress || bCancelled())
        return;
    m_dPageProgress += m_dPageStep;
    const double dValue = (100 * m_lPageIndex) / std::max(1, m_lTotalPages) + m_dPageProgress;
    m_poProgress->setValue(std::min(100, static_cast<int>(dValue)));
    QCoreApplication::processEvents();
}

bool QVX_ReportGenerator::bDrawArea(QPainter* poPainter, const QVX_ReportTemplateData& oTemplate, int32_t lArea,
                                    const QPoint& oOffset, const QRectF& oArea, bool bMirror)
{
    if (lArea >= 0) {
        poPainter->save();
        for (int32_t i = 0; i < static_cast<int32_t>(oTemplate.dwGetNumDisplays(lArea)) && !bCancelled(); ++i) {
            const QVX_ReportDisplayData* po = oTemplate.poGetDisplayConst(lArea, i);
            if (!bDrawDisplayElement(poPainter, QPointF(po->dX, po->dY), oOffset, QSizeF(po->dWidth, po->dHeight),
                                     po->lBorder, po->sDisplayName, *po, oArea)) {
                poPainter->restore();
                return false;
            }
            vStepProgress();
        }
        poPainter->restore();
    }
    poPainter->save();
    for (int32_t i = 0; i < static_cast<int32_t>(oTemplate.dwGetNumTexts(lArea)) && !bCancelled(); ++i) {
        const QVX_ReportTextData* po = oTemplate.poGetTextConst(lArea, i);
        if (!bDrawTextElement(poPainter, QPointF(po->dX, po->dY), oOffset, QSizeF(po->dWidth, po->dHeight),
                              po->lBorder, po->sText, po->lRotation, oArea, bMirror)) {
            poPainter->restore();
            return false;
        }
        vStepProgress();
    }
    poPainter->restore();
    poPainter->save();
    for (int32_t i = 0; i < static_cast<int32_t>(oTemplate.dwGetNumLines(lArea)) && !bCancelled(); ++i) {
        poPainter->setPen(oTemplate.poGetLineConst(lArea, i)->oPen);
        if (!bDrawLineElement(poPainter, oTemplate.getLineEndPoints(lArea, i), oOffset, oArea, bMirror)) {
            poPainter->restore();
            return false;
        }
        vStepProgress();
    }
    poPainter->restore();
    poPainter->save();
    for (int32_t i = 0; i < static_cast<int32_t>(oTemplate.dwGetNumImages(lArea)) && !bCancelled(); ++i) {
        const QVX_ReportImageData* po = oTemplate.poGetImageConst(lArea, i);
        if (!bDrawImageElement(poPainter, QPointF(po->dX, po->dY), oOffset, QSizeF(po->dWidth, po->dHeight),
                               po->lBorder, po->sFilePath, po->lRotation, oArea, bMirror)) {
            poPainter->restore();
            return false;
        }
        vStepProgress();
    }
    poPainter->restore();
    return true;
}

bool QVX_ReportGenerator::bDrawPages(QPainter* poPainter, const QVX_ReportTemplateData& oTemplate)
{
    const QSizeF oPaper = m_poPrinter->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const double dAreaWidth = oPaper.width() - (oTemplate.dLeftMargin + oTemplate.dRightMargin);
    const int32_t lBodyOffset = lMmToDevice(oTemplate.oHeader.dHeight);
    m_oGenerationTime = QDateTime::currentDateTime();
    m_oTemplateTime = oTemplate.oModified;

    const QVX_ReportHeaderFooterData& oHeader = oTemplate.oHeader;
    const QVX_ReportHeaderFooterData& oFooter = oTemplate.oFooter;
    int32_t lHeaderFooterElements = 0;
    if (oHeader.dHeight != 0)
        lHeaderFooterElements += oHeader.loTexts.size() + oHeader.loLines.size() + oHeader.loImages.size();
    if (oFooter.dHeight != 0)
        lHeaderFooterElements += oFooter.loTexts.size() + oFooter.loLines.size() + oFooter.loImages.size();

    m_lTotalPages = oTemplate.loPages.size();
    for (m_lPageIndex = 0; m_lPageIndex < m_lTotalPages; ++m_lPageIndex) {
        if (bCancelled())
            break;
        const bool bOddPage = (m_lPageIndex % 2) == 1;
        m_poProgress->setLabelText(tr("Generating report page %1/%2").arg(m_lPageIndex + 1).arg(m_lTotalPages));
        const int32_t lElements = static_cast<int32_t>(
            oTemplate.dwGetNumDisplays(m_lPageIndex) + oTemplate.dwGetNumTexts(m_lPageIndex) +
            oTemplate.dwGetNumImages(m_lPageIndex) + oTemplate.dwGetNumLines(m_lPageIndex)) + lHeaderFooterElements;
        m_dPageStep = lElements > 0 ? static_cast<double>(100 / m_lTotalPages) / lElements : 0.0;
        m_dPageProgress = 0;

        if (oHeader.dHeight != 0) {
            m_pvoCurrentRects = m_lPageIndex == 0 ? &m_voHeaderRects : nullptr;
            if (!bDrawArea(poPainter, oTemplate, QVX_ReportTemplateData::kHeader, QPoint(0, 0),
                           QRectF(0, 0, dAreaWidth, oHeader.dHeight), bOddPage && oHeader.bMirror))
                return false;
        }
        if (oFooter.dHeight != 0 && !bCancelled()) {
            m_pvoCurrentRects = m_lPageIndex == 0 ? &m_voFooterRects : nullptr;
            const double dPrintable = m_poPrinter->pageLayout().paintRect(QPageLayout::Millimeter).height();
            if (!bDrawArea(poPainter, oTemplate, QVX_ReportTemplateData::kFooter,
                           QPoint(0, lMmToDevice(dPrintable - oFooter.dHeight)),
                           QRectF(0, 0, dAreaWidth, oFooter.dHeight), bOddPage && oFooter.bMirror))
                return false;
        }
        if (!bCancelled()) {
            m_voPageRects.clear();
            m_pvoCurrentRects = &m_voPageRects;
            const double dBodyHeight = oPaper.height() - (oTemplate.dTopMargin + oTemplate.dBottomMargin) -
                                       oHeader.dHeight - oFooter.dHeight;
            if (!bDrawArea(poPainter, oTemplate, m_lPageIndex, QPoint(0, lBodyOffset),
                           QRectF(0, 0, dAreaWidth, dBodyHeight), false))
                return false;
        }
        m_pvoCurrentRects = nullptr;

        if (m_lPageIndex + 1 < m_lTotalPages) {
            // A page takes the layout in force when it begins.
            if (oTemplate.bMirror)
                m_poPrinter->setPageMargins(oMarginsOf(oTemplate, m_lPageIndex + 1), QPageLayout::Millimeter);
            m_poPrinter->newPage();
        }
        if (!bCancelled()) {
            m_poProgress->setValue((100 * (m_lPageIndex + 1)) / m_lTotalPages);
            QCoreApplication::processEvents();
        }
    }

    return true;
}

void QVX_ReportGenerator::vGenerateReport(const QVX_ReportTemplateData& oTemplate, const QString& sOutputPath)
{
    QWidget* poParentWidget = qobject_cast<QWidget*>(parent());
    // A question answered with Ignore is not asked again in this run.
    const QVX_ReportQuestions oQuestions;
    QProgressDialog oProgress(poParentWidget);
    oProgress.setObjectName(QStringLiteral("poReportProgress"));
    oProgress.setRange(0, 100);
    oProgress.setLabelText(QString());
    oProgress.setCancelButtonText(tr("Cancel"));
    oProgress.setWindowModality(Qt::WindowModal);
    // Shown at once and kept until the run ends, also at 100.
    oProgress.setMinimumDuration(0);
    oProgress.setAutoReset(false);
    oProgress.setAutoClose(false);
    oProgress.setValue(0);
    oProgress.show();
    QCoreApplication::processEvents();
    m_poProgress = &oProgress;
    struct ProgressRelease
    {
        QProgressDialog** ppo;
        ~ProgressRelease() { *ppo = nullptr; }
    } oRelease{&m_poProgress};

    m_sOutputPath = sOutputPath;
    if (m_sOutputPath.isEmpty()) {
        const QString sFolder = qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp")
                                                                      : qEnvironmentVariable("TMPDIR");
        m_sOutputPath = sCreateNewFile(sFolder + QStringLiteral("/qvx_report_") +
                                       QTime::currentTime().toString(QStringLiteral("HHmmss")) +
                                       QStringLiteral(".pdf"));
    }

    m_bPlaceholder = false;
    m_lOverlaps = 0;
    m_sFirstOverlap.clear();
    m_sTemplateFolder = oTemplate.sFilePath.isEmpty()
                            ? QString()
                            : QFileInfo(QFileInfo(oTemplate.sFilePath).absolutePath()).canonicalFilePath();
    m_sTemplatePath = oTemplate.sFilePath.isEmpty() ? QString() : QFileInfo(oTemplate.sFilePath).canonicalFilePath();
    if (m_sTemplatePath.isEmpty())
        m_sTemplatePath = oTemplate.sFilePath;
    m_oHtmlImages.clear();
    if (!bAskForOutsideImages(oTemplate))
        return;
    ReportFile oFile(m_sOutputPath);
    m_poPrinter->setOutputFormat(QPrinter::PdfFormat);
    m_poPrinter->setResolution(kPrinterDpi);
    m_poPrinter->setOutputFileName(oFile.sTempPath());
    m_poPrinter->setPageSize(oPageSizeOf(oTemplate));
    m_poPrinter->setPageOrientation(oTemplate.lOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_poPrinter->setPageMargins(oMarginsOf(oTemplate, 0), QPageLayout::Millimeter);

    // The document's properties are plain text: no HTML escapes.
    QString sTitle = sExpandInfoMacros(oTemplate.sTitle, m_oGenerationTime, m_oTemplateTime, m_lPageIndex,
                                       m_lTotalPages, m_poProject, true, false);
    QString sCreator = sExpandInfoMacros(oTemplate.sCreator, m_oGenerationTime, m_oTemplateTime, m_lPageIndex,
                                         m_lTotalPages, m_poProject, true, false);
    m_poPrinter->setDocName(sTitle.isNull() ? QString() : sTitle);
    m_poPrinter->setCreator(sCreator.isNull() ? QString() : sCreator);
    m_poPrinter->setPrintProgram(QStringLiteral("Quvex 6"));
    m_poPrinter->setFontEmbeddingEnabled(true);

    QPainter oPainter;
    // An empty path is a temporary file that could not be made.
    if (m_sOutputPath.isEmpty() || oFile.sTempPath().isEmpty() || !oPainter.begin(m_poPrinter.get())) {
        // The message names the file and the cause.
        QString sCause = oFile.sError();
        if (m_sOutputPath.isEmpty())
            sCause = tr("No new file name was free in the folder for temporary files.");
        else if (sCause.isEmpty())
            sCause = tr("The PDF writer could not open the file %1.").arg(oFile.sTempPath());
        QMessageBox::critical(&oProgress, tr("Error"),
                              tr("Could not open output file for painting.") + QLatin1Char('\n') +
                                  (m_sOutputPath.isEmpty() ? sOutputPath : m_sOutputPath) + QLatin1Char('\n') +
                                  sCause,
                              QMessageBox::Abort);
        return;
    }
    // Abort and Cancel keep the pages drawn so far, as a complete file.
    const bool bGoOn = bDrawPages(&oPainter, oTemplate);
    const bool bEnded = oPainter.end();
    // The painter reports no write error of the file: a report that is not
    // complete on disk is never handed on as one, nor put in an older
    // report's place.
    const bool bComplete = bEnded && bIsCompletePdf(oFile.sTempPath());
    if (!bComplete || !oFile.bCommit()) {
        // The message names the file and the cause.
        if (bGoOn && !bCancelled())
            QMessageBox::critical(&oProgress, tr("Error"),
                                  tr("Could not write the report file.") + QLatin1Char('\n') + m_sOutputPath +
                                      QLatin1Char('\n') + (bComplete ? oFile.sError() : oFile.sWriteCause()),
                                  QMessageBox::Ok);
        return;
    }
    if (!bGoOn || bCancelled())
        return;
    oProgress.setValue(100);
    if (!oFile.bDevice())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_sOutputPath));
    if (m_lOverlaps > 0)
        QMessageBox::warning(poParentWidget, tr("Report complete"),
                             tr("The report has been generated, but %1 elements overlap other elements.\n"
                                "The first: %2")
                                 .arg(m_lOverlaps)
                                 .arg(m_sFirstOverlap),
                             QMessageBox::Ok);
    if (m_bPlaceholder)
        QMessageBox::warning(poParentWidget, tr("Report complete"),
                             tr("The report has been generated, but some elements were replaced by placeholders."),
                             QMessageBox::Ok);
    oProgress.close();
}
