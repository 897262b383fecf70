// SPDX-License-Identifier: GPL-3.0-or-later
// The user settings file, the user layout and the shortcut commands.
#include "qvx_mainwindow.h"

#include <QKeyEvent>

bool QVX_MainWindow::bLoadQVXUserSettings()
{
    // User settings files cannot be read yet: the start-up takes the
    // default shortcuts and dock layout instead.
    return false;
}

void QVX_MainWindow::slLoadUserLayout()
{
}

void QVX_MainWindow::slStoreUserLayout(QString sFile)
{
    Q_UNUSED(sFile)
}

void QVX_MainWindow::slStoreQVXUserSettings(QString sFile)
{
    Q_UNUSED(sFile)
}

void QVX_MainWindow::slLoadUserSettings()
{
}

void QVX_MainWindow::slStoreDefaultDispColors(QVX_BaseDisplay *poDisplay)
{
    Q_UNUSED(poDisplay)
}

void QVX_MainWindow::executeShortcutCommand(QKeyEvent *poEvent, uint32_t dwCommand)
{
    Q_UNUSED(poEvent)
    Q_UNUSED(dwCommand)
}
