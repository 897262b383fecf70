// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_setupdialog.h"

// Passes the parent and the window flags on to QWidget, nothing more.
QVX_SetupDialog::QVX_SetupDialog(QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags)
{
}
