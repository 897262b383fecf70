// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar.
#include "qvx_mainwindow.h"

void QVX_MainWindow::createMenus()
{
}
