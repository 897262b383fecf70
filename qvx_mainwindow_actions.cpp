// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's action catalogue, the help links and the actions that
// depend on the cards in use.
#include "qvx_mainwindow.h"

void QVX_MainWindow::createActions()
{
}

void QVX_MainWindow::createHelpLinks()
{
}

void QVX_MainWindow::updateCardDependentActions()
{
}
