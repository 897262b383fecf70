// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up steps of the main window that run after the cards were
// chosen, and the delayed start-up.
#include "qvx_mainwindow.h"

#include "displays/qvx_basedisplay.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "settings/qvx_device.h"
#include "displays/qvx_displaycontrol.h"
#include "automation/qvx_dlgautomation.h"
#include "widgets/qvx_dockwidget.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "project/qvx_project.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "settings/usersettings/shortcuttable.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "interface/qvx_control.h"

namespace {

// Docks that belong to panels of later parts are null; every size step
// skips them.
void vSetMinWidth(QDockWidget *poDock, int lWidth)
{
    if (poDock && poDock->widget())
        poDock->widget()->setMinimumWidth(lWidth);
}

void vSetMinHeight(QDockWidget *poDock, int lHeight)
{
    if (poDock && poDock->widget())
        poDock->widget()->setMinimumHeight(lHeight);
}

void vSetMaxHeight(QDockWidget *poDock, int lHeight)
{
    if (poDock && poDock->widget())
        poDock->widget()->setMaximumHeight(lHeight);
}

} // namespace

void QVX_MainWindow::vRelaxDefaultDocks()
{
    vSetMinWidth(poDockChannelsInput, 0);
    vSetMinWidth(poDockChannelsOutput, 0);
    vSetMinHeight(poDockChannelsInput, 0);
    vSetMinHeight(poDockChannelsOutput, 0);
    vSetMinHeight(poDockInfo, 0);
    vSetMinHeight(poDockPreview, 50);
    if (poSettings->bIsViewer())
        vSetMaxHeight(poDockInfo, 8192);
}

void QVX_MainWindow::slDelayedStartup()
{
    // 1.
    if (poDockProjectInfos)
        poDockProjectInfos->hide();
    if (poDockProjectNavigator)
        poDockProjectNavigator->hide();
    if (poSettings->bAllDevicesDigital() && poDockPreview)
        poDockPreview->hide();
    // The window is shown before this runs, sized by its docks as they stood
    // stacked with the least sizes of the default layout; on the digital card
    // that is taller than a common desktop. Where the window does not fit,
    // those least sizes are given up now rather than at step 7, so that the
    // window lies on the screen before the start-up dialog opens over it.
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    if (bDefaultDockLayout && screen()) {
        const QRect oArea = screen()->availableGeometry();
        if (frameGeometry().width() > oArea.width() || frameGeometry().height() > oArea.height()) {
            vRelaxDefaultDocks();
            QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
        }
    }
    keepWindowOnScreen();

    // 2.
    if (poPlugInManager)
        poPlugInManager->vScanPlugIns(true);

    // 3.
    const bool bShiftOnly = QGuiApplication::queryKeyboardModifiers() == Qt::ShiftModifier;
    if (bOpenProjectAtStart) {
        if (bShiftOnly)
            return;
        if (!sProjectToOpen.isEmpty()) {
            if (sProjectToOpen.endsWith(QLatin1String(".qvxprt")))
                slOpenProjectTemplate(sProjectToOpen);
            else
                bShowWelcomeDialog = !bOpenProject(sProjectToOpen);
        }
        // A project that needs demo cards has closed the window for the
        // restart.
        if (bRestart)
            return;
    }

    // 4. Whatever the start-up dialog's choice did (a cancelled dialog, a
    // cancelled template), the program works in a project: the unnamed
    // default project unless one is open.
    if (bShowWelcomeDialog) {
        bExecProjectStartupDialog();
        if (bRestart)
            return;
    }
    vEnsureProjectOpen();
    // Data files of the command line need the project the imports go to.
    vImportCommandLineFiles();

    // 5.
    if (bStartSequence && poActSequenceStart) {
        if (poDlgAutomation)
            poDlgAutomation->move(mapToGlobal(QPoint(0, 0)));
        poActSequenceStart->setChecked(true);
    }

    // 6.
    if (bLoadSetupAtStart) {
        if (bShiftOnly)
            return;
        if (!sSetupToLoad.isEmpty())
            vLoadSetupFile(sSetupToLoad, true);
    }

    // 7.
    if (bDefaultDockLayout)
        vRelaxDefaultDocks();
    // The project or setup opened above stored the window smaller than those
    // least sizes let it be.
    if (!oGeometryHeldByDocks.isEmpty())
        vRetakeStoredGeometry(QByteArray(oGeometryHeldByDocks));
    // The window took its first size from the docks stacked as they stood
    // before the start-up hid and relaxed them: on the digital card that is
    // taller than a common desktop.
    keepWindowOnScreen();
    vRetakeDockState();

    // 8. Digital displays come with the display windows; none exists yet.

    // 9.
    if (poSettings->bAllDevicesDigital()) {
        poSettings->m_bAutoStartBarChartModeOnProgramStart = false;
        poSettings->m_bAutoStartBarChartModeAfterAcquisition = false;
        return;
    }
    if (poSettings->m_bAutoStartBarChartModeOnProgramStart && poDockBarChart)
        poControl->slStartBarChartMode();
}

void QVX_MainWindow::applyDefaultShortcuts()
{
    poShortcutTable->setDefaultBindings();
}

void QVX_MainWindow::arrangeDefaultDocks()
{
    auto vTabify = [this](QVX_DockWidget *poFirst, QVX_DockWidget *poSecond) {
        if (poFirst && poSecond)
            tabifyDockWidget(poFirst, poSecond);
    };
    // 1.
    vTabify(poDockTimestamp, poDockTrigger);
    vTabify(poDockTrigger, poDockClock);
    vTabify(poDockClock, poDockInputMode);
    vTabify(poDockInputMode, poDockOutputMode);

    const bool bInputs = poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0;
    const bool bOutputs = poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0;
    // 2.
    if (bInputs) {
        vTabify(poDockInputMode, poDockChannelsInput);
    } else if (bOutputs) {
        vTabify(poDockInputMode, poDockChannelsOutput);
        vTabify(poDockInfo, poDockChannelsInput);
        vSetMinWidth(poDockChannelsInput, 500);
        vSetMinWidth(poDockChannelsOutput, 500);
        vSetMinHeight(poDockInfo, 300);
        vSetMaxHeight(poDockInfo, 400);
    }
    if (bInputs || !bOutputs) {
        // 3.-4.
        if (bOutputs) {
            vSetMinWidth(poDockChannelsInput, 500);
            vSetMinWidth(poDockChannelsOutput, 500);
            vSetMinHeight(poDockChannelsInput, 200);
            vSetMinHeight(poDockChannelsOutput, 200);
        } else {
            vSetMinWidth(poDockChannelsInput, 400);
            vSetMinWidth(poDockChannelsOutput, 400);
        }
        vSetMinHeight(poDockInfo, 300);
    }
    // 5.-6.
    vSetMinHeight(poDockPreview, 100);
    if (poSettings->bIsViewer())
        vSetMaxHeight(poDockInfo, 400);
    bDefaultDockLayout = true;
}

void QVX_MainWindow::clearDigitalInputMasks()
{
    bool bTouched = false;
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        QVX_Device *poDevice = poSettings->poGetDevice(d);
        if (!poDevice || poDevice->bIsDigitalCard())
            continue;
        QVX_SettingChMask *poMask = poSettings->poGetChMaskSetting(d);
        if (!poMask)
            continue;
        for (int j = 0; j < poDevice->m_voDIChannels.size(); ++j)
            poMask->vDisableDIChannel(static_cast<uint32_t>(j));
        bTouched = bTouched || !poDevice->m_voDIChannels.isEmpty();
    }
    // The input channel list shows the lines' new states.
    if (bTouched && poDlgChannels)
        poDlgChannels->slUpdateDIChEnableStates();
}

void QVX_MainWindow::vFillStartDisplays(bool bMarkFilled)
{
    // The first digital and the first analog display get every input
    // channel of the cards in use; each keeps the channels it accepts.
    std::vector<QVX_Channel *> vpoChannels;
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        QVX_Device *poDevice = poSettings->poGetDevice(d);
        for (int i = 0; i < poDevice->m_voAIChannels.size(); ++i)
            vpoChannels.push_back(poDevice->m_voAIChannels.at(i));
        for (int i = 0; i < poDevice->m_voDIChannels.size(); ++i)
            vpoChannels.push_back(poDevice->m_voDIChannels.at(i));
    }
    if (QVX_BaseDisplay *poDigital = poDisplayControl->getDigitalDisplay(0)) {
        poDigital->slAddChannels(&vpoChannels);
        if (bMarkFilled)
            bDisplaysFilledAtStart = true;
    }
    if (QVX_BaseDisplay *poAnalog = poDisplayControl->getAnalogDisplay(0))
        poAnalog->slAddChannels(&vpoChannels);
}

void QVX_MainWindow::vImportStartDataFiles(const QStringList &lsStartList)
{
    for (const QString &sEntry : lsStartList) {
        if (!sEntry.endsWith(QLatin1String(".qvxdat")))
            continue;
        const uint32_t dwResult = poControl->importQVXFile(sEntry, true, false);
        if (dwResult != 0)
            slShowMessageBox(2, tr("Loading of File:") + QStringLiteral(" [") + sEntry + QStringLiteral("] ")
                                    + tr("failed") + QStringLiteral("\n\n") + poControl->errorText(dwResult, 0));
    }
}

void QVX_MainWindow::vChooseStartProjectOrSetup(const QStringList &lsStartList)
{
    // The first project, archive or template entry, or setup entry while
    // cards are in use, decides; a relative name is looked for in the
    // program's projects (setups) folder first.
    for (const QString &sEntry : lsStartList) {
        const bool bProject = sEntry.endsWith(QLatin1String(".qvxprj")) || sEntry.endsWith(QLatin1String(".qvxprz"))
                              || sEntry.endsWith(QLatin1String(".qvxprt"));
        const bool bSetup = sEntry.endsWith(QLatin1String(".qvxcfg")) && poSettings->dwGetDeviceCount() > 0;
        if (!bProject && !bSetup)
            continue;
        const QString sInFolder = (bProject ? poSettings->sGetProjectDir() : poSettings->sGetSetupDir()) + sEntry;
        const QString sPath = QFileInfo(sEntry).isRelative() && QFileInfo::exists(sInFolder) ? sInFolder : sEntry;
        if (bProject) {
            sProjectToOpen = sPath;
            bOpenProjectAtStart = true;
        } else {
            sSetupToLoad = sPath;
            bLoadSetupAtStart = true;
        }
        return;
    }
}

QStringList QVX_MainWindow::lsTakeStartFiles(QStringList &rlsFiles)
{
    QStringList lsTaken;
    for (auto it = rlsFiles.begin(); it != rlsFiles.end();) {
        if (it->endsWith(QLatin1String(".qvxprz")) || it->endsWith(QLatin1String(".qvxprt"))
            || it->endsWith(QLatin1String(".qvxcfg"))) {
            lsTaken.append(QFileInfo(*it).absoluteFilePath());
            it = rlsFiles.erase(it);
        } else {
            ++it;
        }
    }
    return lsTaken;
}
