// SPDX-License-Identifier: GPL-3.0-or-later
// Display windows: creation at start, activation and closing.
#include "qvx_mainwindow.h"

#include <QMdiSubWindow>

void QVX_MainWindow::createStartDisplays(bool &bAnalogCreated, bool &bDigitalCreated)
{
    // No display type exists yet, so a start begins with an empty area.
    bAnalogCreated = false;
    bDigitalCreated = false;
}

void QVX_MainWindow::slCloseDisplays()
{
}

void QVX_MainWindow::slDisplaysAbortProgress()
{
}

void QVX_MainWindow::slWindowActivated(QMdiSubWindow *poSubWindow)
{
    Q_UNUSED(poSubWindow)
}

void QVX_MainWindow::slMdiAreaTabClosed(int lIndex)
{
    Q_UNUSED(lIndex)
}

void QVX_MainWindow::slSetActiveSubWindow(QWidget *poWidget)
{
    Q_UNUSED(poWidget)
}
