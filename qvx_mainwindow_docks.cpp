// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's dock windows and the preview dock.
#include "qvx_mainwindow.h"

void QVX_MainWindow::createDockWindows()
{
}

void QVX_MainWindow::createPreviewDock()
{
}
