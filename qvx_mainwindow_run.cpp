// SPDX-License-Identifier: GPL-3.0-or-later
// Run commands, the start manager and the GUI state.
#include "qvx_mainwindow.h"

#include "automation/qvx_dlgquvex6startsettings.h"
#include "settings/qvx_settings.h"

#include "interface/qvx_control.h"

void QVX_MainWindow::slQuvex6StartDialog()
{
    QVX_DlgQuvex6StartSettings::vRunForStartup(poSettings, poControl);
}

