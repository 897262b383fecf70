// SPDX-License-Identifier: GPL-3.0-or-later
// Display output commands of the main window: print, print of the cursor
// area and screenshot, all through the print and export dialog; report
// generation from a chosen, recent or quick template; the report template
// editor and the default-template dialog.
#include "qvx_mainwindow.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <memory>

#include "dialogs/display/qvx_dlgprint.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "report/editor/qvx_dlgreporteditor.h"
#include "report/editor/qvx_dlgreporttemplate.h"
#include "report/generator/qvx_reportgenerator.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

QVX_BaseDisplay *QVX_MainWindow::poPrintableDisplay() const
{
    QVX_BaseDisplay *poDisplay = poGetActiveDisplay();
    return poDisplay && lDisplayTypeOfName(poDisplay->accessibleName()) >= 0 ? poDisplay : nullptr;
}

void QVX_MainWindow::vUpdatePrintActions()
{
    const QVX_BaseDisplay *poDisplay = poPrintableDisplay();
    if (poActFilePrint)
        poActFilePrint->setEnabled(poDisplay != nullptr);
    if (poActFilePrintCursorArea)
        poActFilePrintCursorArea->setEnabled(poDisplay && poDisplay->poControl && poDisplay->poControl->bCursorMode);
    if (poActScreenshot)
        poActScreenshot->setEnabled(poDisplay != nullptr);
}

void QVX_MainWindow::vRunPrintDialog(QVX_BaseDisplay *poDisplay, bool bCursorArea, int lTargetMask,
                                     const QString &sIcon, bool bPlaceAtCorner)
{
    // The dialog selects palettes on the display's screen while it is open.
    poDisplay->storeColorPaletteIndex();
    {
        auto poDialog = std::make_unique<QVX_DlgPrint>(poDisplay, bCursorArea, lTargetMask);
        poDialog->setWindowIcon(QIcon(sIcon));
        if (bPlaceAtCorner)
            poDialog->move(100, 100);
        poDialog->exec();
    }
    poDisplay->restoreColorPaletteIndex();
    // The dialog zoomed the display to its cursors; that zoom goes again.
    if (bCursorArea)
        poDisplay->slUndoZoom(poDisplay->lDisplayId);
}

void QVX_MainWindow::slFilePrint()
{
    if (QVX_BaseDisplay *poDisplay = poPrintableDisplay())
        vRunPrintDialog(poDisplay, false, QVX_DlgPrint::PRINT_MODE_ALL, QStringLiteral(":/resources/images/print.png"),
                        true);
}

void QVX_MainWindow::slFilePrintCursorArea()
{
    if (QVX_BaseDisplay *poDisplay = poPrintableDisplay())
        vRunPrintDialog(poDisplay, true, QVX_DlgPrint::PRINT_MODE_ALL,
                        QStringLiteral(":/resources/images/printcursorarea.png"), false);
}

void QVX_MainWindow::slScreenshot()
{
    // A display's context menu asks for itself, whichever display is active.
    QVX_BaseDisplay *poDisplay = qobject_cast<QVX_BaseDisplay *>(sender());
    if (!poDisplay)
        poDisplay = poPrintableDisplay();
    if (poDisplay)
        vRunPrintDialog(poDisplay, false, QVX_DlgPrint::PRINT_MODE_IMAGE | QVX_DlgPrint::PRINT_MODE_CLIPBOARD,
                        QStringLiteral(":/resources/images/screenshot.png"), false);
}

void QVX_MainWindow::slGenerateReportDefaultTemplate()
{
    QList<QVX_BaseDisplay *> lpoDisplays;
    slGetDisplayList(&lpoDisplays, 63);
    auto poDialog = std::make_unique<QVX_DlgReportTemplate>(lpoDisplays, poProject, this);
    if (poDialog->exec() != QDialog::Accepted)
        return;
    poDialog.reset();
    updateRecentReportTemplatesMenu();
    const QStringList lsRecent = QVX_Settings::poGetInstance()->lsGetRecentReports();
    if (!QVX_Settings::poGetInstance()->m_bOpenGeneratedTemplate || lsRecent.isEmpty())
        return;
    auto poEditor = std::make_unique<QVX_DlgReportEditor>(lpoDisplays, poProject, lsRecent.first(), this);
    poEditor->exec();
}

void QVX_MainWindow::slEditReportTemplate()
{
    QList<QVX_BaseDisplay *> lpoDisplays;
    slGetDisplayList(&lpoDisplays, 63);
    auto poEditor = std::make_unique<QVX_DlgReportEditor>(lpoDisplays, poProject, QString(), this);
    poEditor->exec();
}

// --- Reports ---

void QVX_MainWindow::vGenerateReport(const QString &sTemplatePath, const QString &sReportPath)
{
    // The project's properties feed the report's "Info." values: an
    // incomplete form is asked for first.
    if (poProject && !bProjectInfosComplete(false))
        return;
    poSettings->vSetTemplateDir(QFileInfo(sTemplatePath).absolutePath() + QLatin1Char('/'));
    poSettings->vSetTemplateFilePath(sTemplatePath);

    QVX_ReportTemplateData oTemplate;
    QVX_ReportTemplateParser oParser;
    if (!oParser.bReadTemplate(sTemplatePath, &oTemplate)) {
        QMessageBox::critical(this, tr("Error parsing report template"),
                              tr("Parsing the selected report template caused an error:\n%1\n"
                                 "Report generation will be aborted.")
                                  .arg(oParser.sGetErrorText()));
        return;
    }
    QList<QVX_BaseDisplay *> lpoDisplays;
    slGetDisplayList(&lpoDisplays, 63);
    {
        QVX_ReportGenerator oGenerator(lpoDisplays, poProject, this);
        oGenerator.vGenerateReport(oTemplate, sReportPath);
    }
    poSettings->vAddRecentReport(sTemplatePath);
    updateRecentReportTemplatesMenu();
}

void QVX_MainWindow::slGenerateReport()
{
    const QString sTemplate =
        poProject && poProject->bIsOpen()
            ? poProject->sExecGetFileDialog()
            : QFileDialog::getOpenFileName(this, tr("Select report template"), poSettings->sGetTemplateDir(),
                                           tr("Report templates (*.xml)"));
    if (sTemplate.isEmpty())
        return;
    QString sReport = QFileDialog::getSaveFileName(this, tr("Choose report name"), poSettings->sGetReportDir(),
                                                   tr("Report (*.pdf)"));
    if (sReport.isEmpty())
        return;
    // The filter offers PDF files only; a name typed without the suffix
    // would give a file the desktop cannot open as a report.
    if (!sReport.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        sReport += QLatin1String(".pdf");
    poSettings->vSetReportDir(QFileInfo(sReport).absolutePath() + QLatin1Char('/'));
    poSettings->vSetReportFilePath(sReport);
    vGenerateReport(sTemplate, sReport);
}

void QVX_MainWindow::slFileGenerateReport(QString rsTemplateFileName)
{
    vGenerateReport(rsTemplateFileName, poSettings->sGetReportFilePath());
}

QString QVX_MainWindow::sQuickReportPath(const QString &sLastPath, const QDateTime &oNow)
{
    if (sLastPath.isEmpty() || !QFileInfo::exists(sLastPath))
        return sLastPath;
    const QFileInfo oLast(sLastPath);
    // Two quick reports within one second: the second gets "_1" and so on,
    // by the generator's own rule for a free name.
    return QVX_ReportGenerator::sCreateNewFile(oLast.path() + QLatin1Char('/') + oLast.completeBaseName()
                                               + QLatin1Char('_') + oNow.toString(QStringLiteral("yyMMddHHmmss"))
                                               + QStringLiteral(".pdf"));
}

void QVX_MainWindow::slGenerateQuickReport()
{
    const QString sTemplate = poSettings->sGetTemplateFilePath();
    QString sReport = poSettings->sGetReportFilePath();
    if (sTemplate.isEmpty() || sReport.isEmpty())
        return;
    // An existing report is kept: the new one carries the time in its name,
    // and the settings keep the plain name for the next quick report.
    sReport = sQuickReportPath(sReport, QDateTime::currentDateTime());
    if (sReport.isEmpty()) {
        slShowMessageBox(2, tr("No free report name beside %1").arg(poSettings->sGetReportFilePath()));
        return;
    }
    vGenerateReport(sTemplate, sReport);
}
