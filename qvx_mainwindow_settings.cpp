// SPDX-License-Identifier: GPL-3.0-or-later
// Settings commands of the main window.
#include "qvx_mainwindow.h"

#include <memory>

#include "automation/qvx_dlgremotesettings.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/storage/qvx_dlgfilesettings.h"
#include "dialogs/settings/qvx_dlginternalsettings.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "settings/qvx_settings.h"

void QVX_MainWindow::slSetFileSettings()
{
    auto poDialog = std::make_unique<QVX_DlgFileSettings>(poSettings, this);
    // In viewer mode nothing is stored, and neither the chooser nor the mode
    // panel exists.
    if (!poSettings->bIsViewer()) {
        if (poDlgSelectFile)
            connect(poDialog.get(), &QVX_DlgFileSettings::sigFileSettingsChanged, poDlgSelectFile,
                    &QVX_DlgSelectFile::slUpdate);
        if (poDlgModeSettings)
            connect(poDialog.get(), &QVX_DlgFileSettings::sigFileSettingsChanged, poDlgModeSettings,
                    qOverload<>(&QVX_DlgModeSettings::slUpdate));
    }
    if (poDialog->exec() == QDialog::Accepted) {
        if (poInterface)
            poInterface->writeEngineSettings();
        slAppSettingsChanged();
    }
}

void QVX_MainWindow::slSetRemoteSettings()
{
    QVX_DlgRemoteSettings oDialog(poRemoteControl, this);
    oDialog.exec();
}

void QVX_MainWindow::slSetInternalSettings()
{
    auto poDialog = std::make_unique<QVX_DlgInternalSettings>(poSettings, this);
    if (poDialog->exec() != QDialog::Accepted)
        return;
    if (poInterface)
        poInterface->writeEngineSettings();
    if (poControl)
        poControl->slSetInterpolation(poSettings->lGetInterpolationFactor());
    if (poDlgClockSettings)
        poDlgClockSettings->slUpdate(false);
    slAppSettingsChanged();
}
