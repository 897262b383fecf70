// SPDX-License-Identifier: GPL-3.0-or-later
// PDF reports from report templates: chosen, recent and quick reports.
#include "qvx_mainwindow.h"

#include "project/qvx_project.h"
#include "report/qvx_reportgenerator.h"
#include "report/qvx_reporttemplatedata.h"
#include "report/qvx_reporttemplateparser.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_action.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

// Returns the last path unchanged while it is empty or no file exists there, so the first quick
// report can take the chosen name itself. Only an existing file leads to a stamped name in the
// same folder.
QString QVX_MainWindow::sQuickReportPath(const QString &sLastPath, const QDateTime &oNow)
{
    if (sLastPath.isEmpty() || !QFileInfo::exists(sLastPath))
        return sLastPath;
    const QFileInfo oLast(sLastPath);
    // completeBaseName() cuts only the last suffix: /r/scan.v2.pdf on 5 March 2024 at 14:07:09
    // becomes /r/scan.v2_240305140709.pdf.
    const QString sStamped = oLast.path() + QLatin1Char('/') + oLast.completeBaseName() + QLatin1Char('_')
                             + oNow.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".pdf");
    return QVX_ReportGenerator::sCreateNewFile(sStamped);
}

// The tool tip changes only if the template file exists; otherwise the action keeps the text it
// had.
void QVX_MainWindow::slEnableQuickReport(bool bEnable)
{
    poActGenerateQuickReport->setEnabled(bEnable);
    const QString sTemplate = poSettings->sGetTemplateFilePath();
    if (QFileInfo::exists(sTemplate))
        poActGenerateQuickReport->setToolTip(tr("Generate report from currently selected report template") +
                                             QStringLiteral(" [") + QFileInfo(sTemplate).fileName() +
                                             QStringLiteral("]"));
}

// The chosen, direct and quick report slots all end here, each with its report path already
// settled.
void QVX_MainWindow::vGenerateReport(const QString &sTemplatePath, const QString &sReportPath)
{
    if (!bProjectInfosComplete(false))
        return;
    // Remembered before parsing, so a template that fails to parse is still the one the next quick
    // report uses. The recent list gets it only after the generator has run.
    poSettings->vSetTemplateDir(QFileInfo(sTemplatePath).path());
    poSettings->vSetTemplateFilePath(sTemplatePath);

    QVX_ReportTemplateData oTemplate;
    QVX_ReportTemplateParser oParser;
    if (!oParser.bReadTemplate(sTemplatePath, &oTemplate)) {
        QMessageBox::critical(this, tr("Error parsing report template"),
                              tr("Parsing the selected report template caused an error:\n%1\nReport generation will be "
                                 "aborted.")
                                  .arg(oParser.sGetErrorText()));
        return;
    }
    QList<QVX_BaseDisplay *> lpoDisplays;
    slGetDisplayList(&lpoDisplays, 63);
    QVX_ReportGenerator oGenerator(lpoDisplays, poProject, this);
    oGenerator.vGenerateReport(oTemplate, sReportPath);
    poSettings->vAddRecentReport(sTemplatePath);
    updateRecentReportTemplatesMenu();
}

void QVX_MainWindow::slGenerateReport()
{
    QString sTemplate;
    if (poProject && poProject->bIsOpen())
        sTemplate = poProject->sExecGetFileDialog();
    else
        sTemplate = QFileDialog::getOpenFileName(this, tr("Select report template"), poSettings->sGetTemplateDir(),
                                                 QStringLiteral("Report templates (*.xml)"));
    // Cancelling either dialog returns before any setting is written.
    if (sTemplate.isEmpty())
        return;
    const QString sReport = QFileDialog::getSaveFileName(this, tr("Choose report name"), poSettings->sGetReportDir(),
                                                         QStringLiteral("Report (*.pdf)"));
    if (sReport.isEmpty())
        return;
    // Stored ahead of the generation because slFileGenerateReport and slGenerateQuickReport take
    // their path from here.
    poSettings->vSetReportDir(QFileInfo(sReport).path());
    poSettings->vSetReportFilePath(sReport);
    vGenerateReport(sTemplate, sReport);
}

// Asks for no name and adds no time stamp: the remembered report path is used as it is.
void QVX_MainWindow::slFileGenerateReport(QString rsTemplateFileName)
{
    vGenerateReport(rsTemplateFileName, poSettings->sGetReportFilePath());
}

void QVX_MainWindow::slGenerateQuickReport()
{
    const QString sTemplate = poSettings->sGetTemplateFilePath();
    const QString sLast = poSettings->sGetReportFilePath();
    if (sTemplate.isEmpty() || sLast.isEmpty())
        return;
    // The stamped name is not stored back, so each quick report starts again from the chosen name
    // and stamps do not pile up.
    const QString sReport = sQuickReportPath(sLast, QDateTime::currentDateTime());
    if (sReport.isEmpty()) {
        slShowMessageBox(2, tr("No free report name beside %1").arg(sLast));
        return;
    }
    vGenerateReport(sTemplate, sReport);
}
