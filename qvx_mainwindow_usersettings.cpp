// SPDX-License-Identifier: GPL-3.0-or-later
// The user settings file, the user layout and the shortcut commands.
#include "qvx_mainwindow.h"

#include <QAction>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiSubWindow>

#include <functional>

#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplayscreen.h"
#include "interface/qvx_control.h"
#include "settings/shortcuttable.h"
#include "widgets/qvx_mdiarea.h"

bool QVX_MainWindow::bLoadQVXUserSettings()
{
    // User settings files cannot be read yet: the start-up takes the
    // default shortcuts and dock layout instead.
    return false;
}

void QVX_MainWindow::slLoadUserLayout()
{
}

void QVX_MainWindow::slStoreUserLayout(QString sFile)
{
    Q_UNUSED(sFile)
}

void QVX_MainWindow::slStoreQVXUserSettings(QString sFile)
{
    Q_UNUSED(sFile)
}

void QVX_MainWindow::slLoadUserSettings()
{
}

void QVX_MainWindow::slStoreDefaultDispColors(QVX_BaseDisplay *poDisplay)
{
    Q_UNUSED(poDisplay)
}

void QVX_MainWindow::executeShortcutCommand(QKeyEvent *poEvent, int32_t lCommand)
{
    if (lCommand != 0) {
        if (poControl)
            poControl->executeShortcutCommand(lCommand);
        vRunWindowShortcut(lCommand);
        vRunDisplayShortcut(poEvent, lCommand);
    }
    QMainWindow::keyPressEvent(poEvent);
}

bool QVX_MainWindow::bShortcutMayRun(const QAction *poAction) const
{
    return poAction && poAction->isEnabled() && !bIsPendingAction(poAction);
}

// A key runs a window command only while the menu could: the action of the
// same command is enabled, so the run-state table (no setup load or import
// during a run) and the commands not built yet hold for keys too.
void QVX_MainWindow::vRunWindowShortcut(int32_t lCommand)
{
    const auto vRun = [this](const QAction *poAction, const std::function<void()> &fnRun) {
        if (bShortcutMayRun(poAction))
            fnRun();
    };
    const auto vTrigger = [this](QAction *poAction) {
        if (bShortcutMayRun(poAction))
            poAction->trigger();
    };
    // The dock commands toggle: a second press hides what the first showed.
    const auto vToggleDock = [this](const QAction *poAction, const QDockWidget *poDock,
                                    void (QVX_MainWindow::*pfnShow)(bool)) {
        if (bShortcutMayRun(poAction))
            (this->*pfnShow)(!(poDock && poDock->isVisible()));
    };
    switch (lCommand) {
    case 0x3000:
        if (poActStopHardware && poActStopHardware->isVisible())
            vTrigger(poActStopHardware);
        else if (poActAbortHardware && poActAbortHardware->isVisible())
            vTrigger(poActAbortHardware);
        break;
    case 0x5000: vTrigger(poActToggleTriggerEnable); break;
    case 0x8000: vRun(poActStartEasyGenerator, [this] { slStartEasyGenerator(); }); break;
    case 0x9000: vRun(poActCalibration, [this] { slCalibration(); }); break;
    case 0xA000: vRun(poActFilePrint, [this] { slFilePrint(); }); break;
    case 0xB000: vRun(poActScreenshot, [this] { slScreenshot(); }); break;
    case 0xC000: vRun(poActFileSetupLoad, [this] { slFileSetupLoad(); }); break;
    case 0xD000: vRun(poActFileSetupSave, [this] { slFileSetupSave(); }); break;
    case 0xE000: vRun(poActFileSetupSaveAs, [this] { slFileSetupSaveAs(); }); break;
    case 0xF000: vRun(poActSetFileSettings, [this] { slSetFileSettings(); }); break;
    case 0x10000: vRun(poActToggleSetup, [this] { slToggleSetup(); }); break;
    case 0x20000: vRun(poActToggleSetupInfo, [this] { slToggleSetupInfo(); }); break;
    case 0x30000: vRun(poActToggleSetupInfoPreview, [this] { slToggleSetupInfoPreview(); }); break;
    case 0x40000: vToggleDock(poActShowWinPreview, poDockPreview, &QVX_MainWindow::slShowWinPreview); break;
    case 0x50000:
        vToggleDock(poActShowWinChannelsInput, poDockChannelsInput, &QVX_MainWindow::slShowWinChannelsInput);
        break;
    case 0x55000:
        vToggleDock(poActShowWinChannelsOutput, poDockChannelsOutput, &QVX_MainWindow::slShowWinChannelsOutput);
        break;
    case 0x60000: vToggleDock(poActShowWinInfo, poDockInfo, &QVX_MainWindow::slShowWinInfo); break;
    case 0x70000: vToggleDock(poActShowWinModeInput, poDockInputMode, &QVX_MainWindow::slShowWinModeInput); break;
    case 0x75000:
        vToggleDock(poActShowWinModeOutput, poDockOutputMode, &QVX_MainWindow::slShowWinModeOutput);
        break;
    case 0x80000: vToggleDock(poActShowWinClock, poDockClock, &QVX_MainWindow::slShowWinClock); break;
    case 0x90000: vToggleDock(poActShowWinTrig, poDockTrigger, &QVX_MainWindow::slShowWinTrig); break;
    // The layout reset has no menu action of its own.
    case 0xA0000: slLoadUserLayout(); break;
    case 0x100000: vRun(poActNewAnalogDisplay, [this] { slNewAnalogDisplay(); }); break;
    case 0x200000: vRun(poActNewDigitalDisplay, [this] { slNewDigitalDisplay(); }); break;
    case 0x300000: vRun(poActNewFFTDisplay, [this] { slNewFFTDisplay(); }); break;
    case 0x400000: vRun(poActNewHistogramDisplay, [this] { slNewHistogramDisplay(); }); break;
    case 0xA00000: vRun(poActNewSpreadDisplay, [this] { slNewSpreadDisplay(); }); break;
    case 0xB00000: vRun(poActNewXYDisplay, [this] { slNewXYDisplay(); }); break;
    case 0x500000: vRun(poActTileSubWindows, [this] { poMdiArea->slTileSubWindows(); }); break;
    case 0x600000: vRun(poActHorizontalTile, [this] { poMdiArea->slHorizontalTile(); }); break;
    case 0x700000: vRun(poActVerticalTile, [this] { poMdiArea->slVerticalTile(); }); break;
    case 0x800000: vRun(poActCascadeSubWindows, [this] { poMdiArea->slCascadeSubWindows(); }); break;
    case 0x900000: vRun(poActCloseDisplays, [this] { slCloseDisplays(); }); break;
    case 0x100001: vRun(poActExportQuvex6Data, [this] { slExportQuvex6Data(); }); break;
    case 0x100002: vRun(poActExportQuvex5Data, [this] { slExportQuvex5Data(); }); break;
    case 0x100003: vRun(poActExportMatlabData, [this] { slExportMatlabData(); }); break;
    case 0x100004: vRun(poActExportASCIIData, [this] { slExportASCIIData(); }); break;
    case 0x100005: vRun(poActExportWaveData, [this] { slExportWaveData(); }); break;
    case 0x100006: vRun(poActExportPureBinaryData, [this] { slExportPureBinaryData(); }); break;
    case 0x100007: vRun(poActExportVCDData, [this] { slExportVCDData(); }); break;
    case 0x100010: vRun(poActImportQuvex6Data, [this] { slImportQuvex6Data(); }); break;
    case 0x100020: vRun(poActImportQuvex5Data, [this] { slImportQuvex5Data(); }); break;
    case 0x100030: vRun(poActImportASCIIData, [this] { slImportASCIIData(); }); break;
    case 0x100040: vRun(poActImportWaveData, [this] { slImportWaveData(); }); break;
    case 0x100050: vRun(poActImportPureBinaryData, [this] { slImportPureBinaryData(); }); break;
    case 0x100100:
        if (poDlgAdvancedControl)
            poDlgAdvancedControl->slDrvAccessDirect();
        break;
    case 0x200024:
        if (bShortcutMayRun(poActDispSyncCmd))
            poActDispSyncCmd->setChecked(!poActDispSyncCmd->isChecked());
        break;
    case 0x200026: vTrigger(poActDDispJumpToLocation); break;
    default: break;
    }
}

void QVX_MainWindow::vRunDisplayShortcut(QKeyEvent *poEvent, int32_t lCommand)
{
    if (!poActiveDisplay)
        return;
    QWidget *poTarget = poActiveDisplay.data();
    if (!poMdiArea->bTabMode) {
        QMdiSubWindow *poSubWindow = poMdiArea->activeSubWindow();
        if (!poSubWindow)
            return;
        poTarget = poSubWindow->widget();
    }
    auto *poDisplay = qobject_cast<QVX_BaseDisplay *>(poTarget);
    if (!poDisplay)
        return;
    const int lType = poDisplay->getDisplayType();
    switch (lCommand) {
    case 0xF0:
        // The plot ends the quick zoom when this key is released; the
        // command itself starts it, else holding the key would do nothing.
        if (poDisplay->poScreen)
            poDisplay->poScreen->setTemporaryZoomKey(poEvent->key());
        poDisplay->processToolBarCommand(lCommand);
        break;
    case 0x200022:
    case 0x200023: {
        static QVX_Action *QVX_MainWindow::*const kappoSync[6][2] = {
            {&QVX_MainWindow::poActADispSyncDisp, &QVX_MainWindow::poActADispSyncConnection},
            {&QVX_MainWindow::poActDDispSyncDisp, &QVX_MainWindow::poActDDispSyncConnection},
            {&QVX_MainWindow::poActFFTDispSyncDisp, &QVX_MainWindow::poActFFTDispSyncConnection},
            {&QVX_MainWindow::poActHistDispSyncDisp, &QVX_MainWindow::poActHistDispSyncConnection},
            {&QVX_MainWindow::poActSpreadDispSyncDisp, &QVX_MainWindow::poActSpreadDispSyncConnection},
            {&QVX_MainWindow::poActXYDispSyncDisp, &QVX_MainWindow::poActXYDispSyncConnection},
        };
        if (lType >= 0 && lType < 6) {
            if (QVX_Action *poAction = this->*kappoSync[lType][lCommand == 0x200022 ? 0 : 1])
                poAction->trigger();
        }
        break;
    }
    case 0x200025:
        if (lType == 1 && poActDDispAlignCh)
            poActDDispAlignCh->trigger();
        else if (lType == 4 && poActSpreadDispAlignCh)
            poActSpreadDispAlignCh->trigger();
        break;
    // The new digital display; the jump to the first segment has its own key id.
    case 0x200000: break;
    case ShortcutTable::klJumpFirstSegment: poDisplay->processToolBarCommand(0x200000); break;
    default: poDisplay->processToolBarCommand(lCommand); break;
    }
}
