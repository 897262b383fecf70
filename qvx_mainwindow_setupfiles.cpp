// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and storing hardware setup files.
#include "qvx_mainwindow.h"

void QVX_MainWindow::slFileSetupLoad()
{
}

void QVX_MainWindow::slFileSetupSave()
{
}

void QVX_MainWindow::slFileSetupSaveAs()
{
}

void QVX_MainWindow::vLoadSetupFile(const QString &sPath, bool bAsk)
{
    Q_UNUSED(sPath)
    Q_UNUSED(bAsk)
}

void QVX_MainWindow::vWriteSetupFile(const QString &sPath)
{
    Q_UNUSED(sPath)
}
