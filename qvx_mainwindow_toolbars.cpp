// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's tool bars.
#include "qvx_mainwindow.h"

void QVX_MainWindow::createToolBars()
{
}
