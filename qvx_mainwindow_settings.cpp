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
#include "dialogs/usersettings/qvx_dlgshortcuts.h"
#include "dialogs/usersettings/qvx_dlgusersettings.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "automation/qvx_checkfornewversion.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/qvx_mdiarea.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "settings/qvx_settings.h"

// Runs the settings dialogs modally, each built afresh for its call and gone when the slot
// returns. The dialogs work on objects the window shares with the rest of the program, mainly
// poSettings, so the slots read results back from there rather than from the dialog. After an
// accepted file or internal dialog the engine settings are written first and
// slAppSettingsChanged() comes last. The user settings slot instead compares values from before
// and after and refreshes just the displays concerned.
void QVX_MainWindow::slSetFileSettings()
{
    auto poDialog = std::make_unique<QVX_DlgFileSettings>(poSettings, this);
    // In viewer mode nothing is stored, and neither the chooser nor the mode
    // panel exists.
    if (!poSettings->bIsViewer()) {
        if (poDlgSelectFile)
            connect(poDialog.get(), &QVX_DlgFileSettings::sigFileSettingsChanged, poDlgSelectFile,
                    &QVX_DlgSelectFile::slUpdate);
        // slUpdate is overloaded, as slSetInternalSettings() calls a form taking a bool on another
        // page; qOverload<>() picks the one without arguments, without which the address would be
        // ambiguous.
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

void QVX_MainWindow::slSetShortcuts()
{
    QVX_DlgShortcuts oDialog(poShortcutTable, this);
    oDialog.exec();
}

void QVX_MainWindow::slSetUserSettings()
{
    // Must be copied before exec(): the same poSettings fields are read again afterwards, and only
    // a difference triggers a refresh. A handle height going from 8 to 12, say, refreshes the
    // spread displays and leaves the digital ones alone.
    const bool bMaxChDigital = poSettings->m_bVisualRangeMaxChDigital;
    const bool bMaxChSpread = poSettings->m_bVisualRangeMaxChSpread;
    const uint32_t dwHandleHeight = poSettings->m_dwHandlePixHeightSpread;
    QVX_DlgUserSettings oDialog(poSettings, poCheckForNewVersion, this);
    // Direct connections run each slot inside the emit, so a load or store has finished before the
    // dialog's code continues after its signal.
    connect(&oDialog, &QVX_DlgUserSettings::sigLoadNewUserSettings, this, &QVX_MainWindow::slLoadUserSettings,
            Qt::DirectConnection);
    connect(&oDialog, &QVX_DlgUserSettings::sigStoreUserLayout, this, &QVX_MainWindow::slStoreUserLayout,
            Qt::DirectConnection);
    connect(&oDialog, &QVX_DlgUserSettings::sigStoreUserSettings, this, &QVX_MainWindow::slStoreQVXUserSettings,
            Qt::DirectConnection);
    connect(&oDialog, &QVX_DlgUserSettings::sigResetUserLayout, this, &QVX_MainWindow::slLoadUserLayout,
            Qt::DirectConnection);
    connect(this, &QVX_MainWindow::sigUserSettingsLoaded, &oDialog, &QVX_DlgUserSettings::slUserSettingsLoaded,
            Qt::DirectConnection);
    if (oDialog.exec() != QDialog::Accepted)
        return;

    if (poMdiArea) {
        poMdiArea->slSetTabMode(poSettings->m_bMdiTabBar);
        poMdiArea->setTabPosition(static_cast<QTabWidget::TabPosition>(poSettings->m_lMdiTabPosition));
    }
    // Tabbed subwindows cannot be tiled or cascaded, so with m_bMdiTabBar set the arranging
    // actions are disabled; an action not created is skipped.
    const bool bArrange = !poSettings->m_bMdiTabBar;
    for (QAction *poAction : std::initializer_list<QAction *>{poActTileSubWindows, poActHorizontalTile,
                                                              poActVerticalTile, poActCustomTile,
                                                              poActCascadeSubWindows}) {
        if (poAction)
            poAction->setEnabled(bArrange);
    }
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    if (bMaxChDigital != poSettings->m_bVisualRangeMaxChDigital) {
        // The argument is a bit mask of display types, not a type number: type 1 (digital) gives 1
        // << 1 = 2, and type 4 (spread) below gives 1 << 4 = 16.
        for (QVX_BaseDisplay *po : poDisplays->getDisplayList(1 << 1)) {
            if (auto *poDigital = qobject_cast<QVX_DigitalDisplay *>(po))
                poDigital->refreshChannelArea();
        }
    }
    if (bMaxChSpread != poSettings->m_bVisualRangeMaxChSpread
        || dwHandleHeight != poSettings->m_dwHandlePixHeightSpread) {
        for (QVX_BaseDisplay *po : poDisplays->getDisplayList(1 << 4)) {
            if (auto *poSpread = qobject_cast<QVX_SpreadDisplay *>(po))
                poSpread->refreshChannelArea();
        }
    }
}

void QVX_MainWindow::slSetInternalSettings()
{
    auto poDialog = std::make_unique<QVX_DlgInternalSettings>(poSettings, this);
    if (poDialog->exec() != QDialog::Accepted)
        return;
    if (poInterface)
        poInterface->writeEngineSettings();
    // The factor is fetched after the dialog was accepted, so the control gets the value now in
    // the settings.
    if (poControl)
        poControl->slSetInterpolation(poSettings->lGetInterpolationFactor());
    if (poDlgClockSettings)
        poDlgClockSettings->slUpdate(false);
    slAppSettingsChanged();
}
