// SPDX-License-Identifier: GPL-3.0-or-later
// Settings, help and program service commands.
#include "qvx_mainwindow.h"

void QVX_MainWindow::slVersionCheckFailed(const QString &sError)
{
    Q_UNUSED(sError)
}

void QVX_MainWindow::slUpdateApplication()
{
}

void QVX_MainWindow::slShowDetailedCardStatus()
{
}
