// SPDX-License-Identifier: GPL-3.0-or-later
// Project commands and opening dropped files.
#include "qvx_mainwindow.h"

#include "dialogs/project/qvx_dlgprojectstartup.h"

void QVX_MainWindow::slOpenProjectTemplate(QString rsTemplatePath)
{
    Q_UNUSED(rsTemplatePath)
}

void QVX_MainWindow::slFileProjectSave()
{
}

void QVX_MainWindow::slFileProjectSaveAs()
{
}

bool QVX_MainWindow::bOpenProject(const QString &sPath)
{
    // Project files cannot be read yet: the open fails, so the start-up
    // falls back to the welcome dialog or the default project.
    Q_UNUSED(sPath)
    return false;
}

bool QVX_MainWindow::bExecProjectStartupDialog()
{
    auto *poDialog = new QVX_DlgProjectStartup(this);
    poDlgProjectStartup = poDialog;
    connect(poDialog, &QVX_DlgProjectStartup::sigLoadRecentProject, this, &QVX_MainWindow::slFileLoadRecentFile);
    connect(poDialog, &QVX_DlgProjectStartup::sigUseTemplate, this, &QVX_MainWindow::slOpenProjectTemplate);
    poDialog->exec();
    if (poDlgProjectStartup)
        poDlgProjectStartup->deleteLater();
    // The commands behind the choices open no project yet: whatever was
    // chosen, false makes the caller open the default project.
    return false;
}
