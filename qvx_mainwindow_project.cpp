// SPDX-License-Identifier: GPL-3.0-or-later
// Project commands and opening dropped files.
#include "qvx_mainwindow.h"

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
    // The project start-up dialog does not exist yet; false makes the
    // caller open the default project.
    return false;
}
