// SPDX-License-Identifier: GPL-3.0-or-later
// Display output commands of the main window: print, print of the cursor
// area and screenshot, all through the print and export dialog; the report
// template editor.
#include "qvx_mainwindow.h"

#include <QIcon>

#include <memory>

#include "dialogs/display/qvx_dlgprint.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplaycontrol.h"
#include "report/qvx_dlgreporteditor.h"
#include "report/qvx_dlgreporttemplate.h"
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
