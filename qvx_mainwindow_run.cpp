// SPDX-License-Identifier: GPL-3.0-or-later
// Run commands, the start manager and the GUI state.
#include "qvx_mainwindow.h"

#include "automation/qvx_dlgquvex6startsettings.h"
#include "settings/qvx_settings.h"

#include "interface/qvx_control.h"

void QVX_MainWindow::slQuvex6StartDialog()
{
    // Modal and without parent: the window itself is still being built.
    auto *poDialog = new QVX_DlgQuvex6StartSettings(poSettings, 1, nullptr);
    connect(poDialog, &QVX_DlgQuvex6StartSettings::sigUpdateHardware, poControl, &QVX_Control::slOpenHardware);
    connect(poDialog, &QVX_DlgQuvex6StartSettings::sigDevToLockMasksSet, poControl,
            &QVX_Control::slDevToLockMasksSetByDlg);
    connect(poDialog, &QVX_DlgQuvex6StartSettings::sigSetViewerMode, poControl, &QVX_Control::slSetViewerMode);
    connect(poControl, &QVX_Control::sigDevLockError, poDialog, &QVX_DlgQuvex6StartSettings::slDevLockError);
    poDialog->slUpdate();
    poDialog->exec();
    delete poDialog;
}

