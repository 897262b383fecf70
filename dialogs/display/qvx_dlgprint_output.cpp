// SPDX-License-Identifier: GPL-3.0-or-later
// The output step of the print and export dialog: the printed or PDF page
// (title, the display's picture, one line per cursor, footer), the image
// file and the clipboard picture, then the options written back.
#include "dialogs/display/qvx_dlgprint.h"

#include "ui_qvx_dlgprint.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

#include <unistd.h>

#include "automation/qvx_outputfile.h"
#include "calculation/analogdisplayinfo.h"
#include "calculation/digitaldisplayinfo.h"
#include "calculation/fftdisplayinfo.h"
#include "calculation/histogramdisplayinfo.h"
#include "calculation/qvx_calculationdata.h"
#include "calculation/spreaddisplayinfo.h"
#include "calculation/xydisplayinfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "displays/qvx_basedisplay.h"
#include "settings/qvx_settings.h"

namespace {

// Page layout in device pixels of the printable area (the printer works
// at screen resolution); y values are text base lines.
constexpr int kTitleBaseLine = 20;
constexpr int kTopWithTitle = 35;
constexpr int kTopWithoutTitle = 15;
constexpr double kPictureHeightShare = 0.8;
constexpr int kFirstLineGap = 20;
constexpr int kLineStep = 20;
// Margin of a PDF page whose layout has none, in millimetres.
constexpr double kPdfMarginMm = 10.0;

QString sCursorLine(int lCursor, const QString &sFirst, const QString &sSecond)
{
    return QStringLiteral("Cursor ") + QLatin1Char(lCursor == 0 ? 'A' : 'B') + QStringLiteral(" : ") + sFirst +
           QStringLiteral(", ") + sSecond;
}

// x and y of both cursors of an analog-family record; FFT and histogram
// records give their y in the second unit the info panel shows.
QStringList lsAnalogLines(const AnalogDisplayInfo &roInfo, bool bSecondUnit)
{
    QStringList lsLines;
    for (int i = 0; i < 2; ++i) {
        const AnalogCursorInfo &roCursor = roInfo.aoCursor[i];
        lsLines << sCursorLine(i, roCursor.oX.sGetDisplayText(),
                               bSecondUnit ? sFormatCursorYValue(roInfo, i) : roCursor.oY.sGetDisplayText());
    }
    return lsLines;
}

// A PDF file ends with its trailer: a file without one was cut short.
bool bEndsAsPdf(const QString &sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly) || oFile.size() <= 0)
        return false;
    oFile.seek(std::max<qint64>(0, oFile.size() - 64));
    return oFile.readAll().contains("%%EOF");
}

} // namespace

QStringList QVX_DlgPrint::lsCursorLines() const
{
    const QCheckBox *poCursor = m_poUi->poCheckBoxShowCursor;
    QVX_CalculationData *poData = m_poDisplay ? m_poDisplay->poGetCalcData() : nullptr;
    if (!poData || !poCursor->isEnabled() || !poCursor->isChecked())
        return {};
    const int lId = m_poDisplay->lDisplayId;
    switch (m_poDisplay->getDisplayType()) {
    case 0:
        if (const AnalogDisplayInfo *po = poData->poGetAnalogDisplayInfo(lId))
            return lsAnalogLines(*po, false);
        break;
    case 1:
        if (const DigitalDisplayInfo *po = poData->poGetDigitalDisplayInfo(lId)) {
            QStringList lsLines;
            for (int i = 0; i < 2; ++i)
                lsLines << sCursorLine(i, po->aoCursor[i].oTime.sGetDisplayText(),
                                       po->aoCursor[i].oLevel.sGetDisplayText());
            return lsLines;
        }
        break;
    case 2:
        if (const FFTDisplayInfo *po = poData->poGetFFTDisplayInfo(lId))
            return lsAnalogLines(*po, true);
        break;
    case 3:
        if (const HistogramDisplayInfo *po = poData->poGetHistogramDisplayInfo(lId))
            return lsAnalogLines(*po, true);
        break;
    case 4:
        if (const SpreadDisplayInfo *po = poData->poGetSpreadDisplayInfo(lId))
            return lsAnalogLines(*po, false);
        break;
    case 5:
        if (const XYDisplayInfo *po = poData->poGetXYDisplayInfo(lId))
            return lsAnalogLines(*po, false);
        break;
    default:
        break;
    }
    return {};
}

bool QVX_DlgPrint::bComposePage(QPrinter *poPrinter)
{
    const Ui::DlgPrint &u = *m_poUi;
    const QRect oArea = poPrinter->pageLayout().paintRectPixels(poPrinter->resolution());
    const QPixmap oPicture =
        m_poDisplay ? m_poDisplay->printContent(oArea.width(), static_cast<int>(kPictureHeightShare * oArea.height()),
                                                dwGetPrintOptions())
                    : QPixmap();
    const QStringList lsLines = lsCursorLines();

    QPainter oPainter;
    if (!oPainter.begin(poPrinter))
        return false;
    QFont oFont = oPainter.font();
    int lTop = kTopWithoutTitle;
    if (u.poCheckBoxTitle->isChecked()) {
        oFont.setPointSize(20);
        oFont.setWeight(75);
        oPainter.setFont(oFont);
        oPainter.drawText(0, kTitleBaseLine, u.poLineEditTitle->text());
        lTop = kTopWithTitle;
    }
    oPainter.drawPixmap(0, lTop, oPicture);
    oFont.setPointSize(14);
    oFont.setWeight(50);
    oPainter.setFont(oFont);
    int y = oPicture.height() + kFirstLineGap + lTop;
    for (const QString &sLine : lsLines) {
        if (sLine.isEmpty())
            continue;
        oPainter.drawText(0, y, sLine);
        y += kLineStep;
    }
    if (u.poCheckBoxFooter->isChecked()) {
        oFont.setPointSize(12);
        oFont.setWeight(50);
        oPainter.setFont(oFont);
        const QRect oNow = poPrinter->pageLayout().paintRectPixels(poPrinter->resolution());
        oPainter.drawText(0, oNow.height(), u.poLineEditFooter->text());
    }
    // Ending the painter finishes the print job or writes the PDF file.
    return oPainter.end();
}

QString QVX_DlgPrint::sImageFileName() const
{
    // The path is kept without its extension, but a name typed into the
    // path field may carry it already: it is not added a second time.
    const QString sExtension = QLatin1Char('.') + m_poUi->poComboBoxType->currentText().toLower();
    if (m_sImagePath.endsWith(sExtension, Qt::CaseInsensitive))
        return m_sImagePath;
    return m_sImagePath + sExtension;
}

bool QVX_DlgPrint::bSaveImage(QString *psError)
{
    const Ui::DlgPrint &u = *m_poUi;
    if (!m_poDisplay) {
        *psError = tr("There is no display to save.");
        return false;
    }
    const QPixmap oPicture =
        m_poDisplay->printContent(u.poSpinBoxWidth->value(), u.poSpinBoxHeight->value(), dwGetPrintOptions());
    const QString sType = u.poComboBoxType->currentText();
    if (oPicture.isNull() || sType.isEmpty()) {
        *psError = tr("The display gave no picture.");
        return false;
    }
    // The picture is encoded in memory and then written: the toolkit's
    // image writers lose their row buffer when the device fails under them
    // (a full disk, a size limit), and a write of our own tells the cause.
    QByteArray abImage;
    QBuffer oEncoded(&abImage);
    oEncoded.open(QIODevice::WriteOnly);
    if (!oPicture.toImage().save(&oEncoded, sType.toLatin1().constData(), u.poSpinBoxQuality->value())) {
        *psError = tr("The image could not be written as %1.").arg(sType);
        return false;
    }
    QVX_OutputFile oFile(sImageFileName());
    if (!oFile.bWriteWhole(abImage)) {
        *psError = oFile.sError();
        return false;
    }
    return true;
}

bool QVX_DlgPrint::bWritePdf(QPrinter *poPrinter, QString *psError)
{
    const QVX_OutputTarget oTarget(m_sPdfPath);
    QString sNew;
    const int lFd = oTarget.lOpenNewFile(sNew, psError);
    if (lFd < 0)
        return false;
    ::close(lFd);
    poPrinter->setOutputFormat(QPrinter::PdfFormat);
    poPrinter->setOutputFileName(sNew);
    // The PDF engine starts without margins, which puts the picture and the
    // texts on the paper's very edge (cut by any printer).
    if (poPrinter->pageLayout().margins().isNull())
        poPrinter->setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                  QPageLayout::Millimeter);
    poPrinter->setPageOrientation(m_poUi->poComboBoxPdfOrient->currentData().toInt() == 1 ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait);
    // The PDF writer tells no write error (a full disk, a size limit): a
    // file cut short lacks the trailer that ends every PDF.
    bool bOk = bComposePage(poPrinter);
    if (bOk && !bEndsAsPdf(sNew)) {
        *psError = tr("The PDF file was not written completely.");
        bOk = false;
    }
    bOk = bOk && oTarget.bPlace(sNew, psError);
    if (!bOk)
        ::unlink(QFile::encodeName(sNew).constData());
    // The printer names the user's file again, not the one now gone.
    poPrinter->setOutputFileName(m_sPdfPath);
    return bOk;
}

void QVX_DlgPrint::slPrint() { slPrint(m_poPrinter.get()); }

void QVX_DlgPrint::slPrint(QPrinter *poPrinter)
{
    const Ui::DlgPrint &u = *m_poUi;
    if (!poPrinter)
        return;
    switch (m_lMode) {
    case PRINT_MODE_IMAGE: {
        QString sError;
        if (!bSaveImage(&sError))
            QMessageBox::critical(this, QStringLiteral("Save image failed"),
                                  QStringLiteral("Could not save image to selected path") + QStringLiteral(" \"") +
                                      QDir::toNativeSeparators(sImageFileName()) + QStringLiteral("\": ") + sError,
                                  QMessageBox::Ok);
        break;
    }
    case PRINT_MODE_PDF: {
        // An empty name would switch the printer back to the print system
        // and print on paper instead.
        QString sCause;
        if (m_sPdfPath.isEmpty() || !bWritePdf(poPrinter, &sCause)) {
            // The user may choose another path: the dialog stays, nothing is stored.
            QString sText = tr("Could not write the PDF file \"%1\".").arg(QDir::toNativeSeparators(m_sPdfPath));
            if (!sCause.isEmpty())
                sText += QLatin1Char('\n') + sCause;
            QMessageBox::critical(this, tr("Create PDF failed"), sText, QMessageBox::Ok);
            return;
        }
        break;
    }
    case PRINT_MODE_PRINTER:
        // After a failed PDF output the dialog's printer still writes to
        // that file; the printer target prints on the print system again.
        if (poPrinter == m_poPrinter.get() && poPrinter->outputFormat() == QPrinter::PdfFormat &&
            !poPrinter->printerName().isEmpty())
            poPrinter->setOutputFileName(QString());
        if (!bComposePage(poPrinter)) {
            QMessageBox::critical(this, tr("Print failed"),
                                  tr("Could not print on the printer \"%1\".").arg(poPrinter->printerName()),
                                  QMessageBox::Ok);
            return;
        }
        break;
    case PRINT_MODE_CLIPBOARD:
        if (m_poDisplay)
            QGuiApplication::clipboard()->setPixmap(
                m_poDisplay->printContent(u.poSpinBoxWidth->value(), u.poSpinBoxHeight->value(), dwGetPrintOptions()),
                QClipboard::Clipboard);
        break;
    default:
        break;
    }
    vStoreOptions(poPrinter);
    accept();
}

void QVX_DlgPrint::slPrintPreview()
{
    // The preview draws the page only: the dialog neither stores nor closes.
    QPrintPreviewDialog oPreview(m_poPrinter.get(), this);
    connect(&oPreview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *poPrinter) {
        bComposePage(poPrinter);
    });
    oPreview.exec();
}

void QVX_DlgPrint::vStoreOptions(QPrinter *poPrinter)
{
    const Ui::DlgPrint &u = *m_poUi;
    QVX_PrintSettings &o = m_oPrintSettings;
    o.lSelection = static_cast<int32_t>(dwIndexFromMode(m_lMode));
    o.sPrinterName = poPrinter->printerName();
    o.lImageQuality = u.poSpinBoxQuality->value();
    o.lColorPaletteIdx = u.poComboBoxColorPalette->currentIndex();
    o.lPdfOrientation = u.poComboBoxPdfOrient->currentData().toInt();
    o.sImageFileType = u.poComboBoxType->currentText();
    // The checked states as such, also of a disabled or hidden box.
    o.bBlackWhite = u.poCheckBoxBW->isChecked();
    o.bChannelNames = u.poCheckBoxShowChNames->isChecked();
    o.bPrintTitle = u.poCheckBoxTitle->isChecked();
    o.bPrintFooter = u.poCheckBoxFooter->isChecked();
    o.bGrid = u.poCheckBoxShowGrid->isChecked();
    o.bTriggerLevels = u.poCheckBoxShowTriggerLevel->isChecked();
    o.bChannelUnits = u.poCheckBoxShowChannelUnits->isChecked();
    o.bCursor = u.poCheckBoxShowCursor->isChecked();
    o.bComments = u.poCheckBoxShowComments->isChecked();
    o.bCursorValues = u.poCheckBoxShowCursorValues->isChecked();
    o.lPixelWidth = u.poSpinBoxWidth->value();
    o.lPixelHeight = u.poSpinBoxHeight->value();
    const QPageLayout oLayout = poPrinter->pageLayout();
    o.bLandscape = oLayout.orientation() == QPageLayout::Landscape;
    o.lPaperSize = static_cast<int32_t>(oLayout.pageSize().id());
    o.sTitle = u.poLineEditTitle->text();
    o.sFooter = u.poLineEditFooter->text();
    o.sImagePath = m_sImagePath;
    o.sPdfPath = m_sPdfPath;
    m_poSettings->m_oPrintSettings = o;
}
