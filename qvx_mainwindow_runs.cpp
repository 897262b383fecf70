// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of running the cards: the run commands, the run
// indicator of the loop button, the output-text relay and the GUI state
// handler that enables, shows, checks and decorates the actions for the
// state the acquisition control reports.
#include "qvx_mainwindow.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QDebug>
#include <QStatusBar>

#include <algorithm>
#include <memory>

#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "project/dialogs/qvx_dlgprojectinfoquerydialog.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "project/dialogs/qvx_dlgprojectnavigator.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "widgets/qvx_dockwidget.h"
#include "project/qvx_project.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "widgets/qvx_turningiconengine.h"

// The running-state icons live in the library's resource file, which a static
// library has to register itself.
static void vInitRunIcons()
{
    static const bool bDone = [] {
        Q_INIT_RESOURCE(qvx_runicons);
        return true;
    }();
    (void)bDone;
}

namespace {
// The mode number of the mode setting for which the calculations never
// re-enable the start actions.
constexpr uint32_t kdwModeNoStartAfterCalc = 0x4000;

void vEnable(QAction *poAction, bool bEnable)
{
    if (poAction)
        poAction->setEnabled(bEnable);
}

void vShow(QAction *poAction, bool bVisible)
{
    if (poAction)
        poAction->setVisible(bVisible);
}
} // namespace

bool QVX_MainWindow::bIsRunActive() const
{
    return poControl && poControl->bIsHardwareBusy();
}

bool QVX_MainWindow::bRefuseStartWhileLoading()
{
    // A setup load lets events through while it waits for the preview and
    // the jobs to stop (the start-up's load too, run from the delayed
    // start-up): a run started then would meet cards, channels and jobs
    // half torn down and set anew under it.
    if (!bLoadingSetup)
        return false;
    qInfo().noquote() << "Start refused: the setup" << sLoadingSetupFile << "is being loaded";
    statusBar()->showMessage(tr("A setup is being loaded"), 5000);
    return true;
}

QString QVX_MainWindow::sStartRefusal()
{
    return bRefuseStartWhileLoading() ? tr("a setup is being loaded") : QString();
}

bool QVX_MainWindow::bRefuseScriptStart(const QString &sCommand)
{
    const QString sWhy = sStartRefusal();
    if (sWhy.isEmpty())
        return false;
    // As the script's other refused steps: a line in its window, and on.
    slAutomationExecMessage(tr("%1 refused: %2").arg(sCommand, sWhy));
    return true;
}

void QVX_MainWindow::slStartSinglePressed(bool bState)
{
    if (!bState) {
        // Unchecking Singleshot is how a running single run is aborted.
        poControl->slAbortHardware();
        return;
    }
    if (bRefuseStartWhileLoading() || !bFileInfoQueryPassed()) {
        // Nothing runs, so the action must not stay checked: the next click
        // would otherwise "abort" a run that does not exist.
        vSetRunCheckedSilently(poActStartSingle, &QVX_MainWindow::slStartSinglePressed, false);
        return;
    }
    poControl->slStartSingle();
    // A start the control refused (no valid trigger, the last run's jobs not
    // done yet, a cancelled question) leaves the cards idle: the button must
    // not stay down over nothing.
    if (!poControl->bIsHardwareBusy())
        vSetRunCheckedSilently(poActStartSingle, &QVX_MainWindow::slStartSinglePressed, false);
}

void QVX_MainWindow::slLoopButtonPressed(bool bState)
{
    if (!bState) {
        poControl->slStopHardware();
        return;
    }
    if (bRefuseStartWhileLoading() || !bFileInfoQueryPassed()) {
        vSetRunCheckedSilently(poActLoop, &QVX_MainWindow::slLoopButtonPressed, false);
        return;
    }
    if (!poControl->startLoop(false)) {
        // The toggled connection stays live: the loop slot asks the control
        // to stop, which leaves the cards idle.
        poActLoop->setChecked(false);
    }
}

bool QVX_MainWindow::bProjectAsksFileInfos() const
{
    return poProject && poProject->oGetData().bHasMandatoryFileField();
}

bool QVX_MainWindow::bFileInfoQueryPassed()
{
    if (!bProjectAsksFileInfos())
        return true;
    // Without a project there are no fields to fill in: the form is empty.
    QVector<ProjectInfoField> oNoFields;
    QVector<ProjectInfoField>* poFields = poProject ? &poProject->oGetData().oFileInfoFields : &oNoFields;
    QVX_DlgProjectInfoQueryDialog oQuery(poFields, nullptr);
    return oQuery.exec() == QDialog::Accepted;
}

QVX_DlgSignalGenerator *QVX_MainWindow::poEasyGenerator()
{
    QVX_DlgSignalGenerator *poGenerator = QVX_DlgSignalGenerator::poGetInstance();
    if (poGenerator->parentWidget() != this) {
        // A new parent hides the window; it stays where it was.
        const bool bShown = poGenerator->isVisible();
        const QPoint oPos = poGenerator->pos();
        poGenerator->setParent(this, poGenerator->windowFlags());
        if (bShown) {
            poGenerator->move(oPos);
            poGenerator->show();
        }
    }
    return poGenerator;
}

void QVX_MainWindow::slStartEasyGenerator()
{
    QVX_DlgSignalGenerator *poGenerator = poEasyGenerator();
    if (poGenerator->isVisible()) {
        poGenerator->activateWindow();
        poGenerator->raise();
        return;
    }
    // The receivers live with this window, the generator may outlive it: each
    // window wires the generator it opens, once.
    if (poEasyGeneratorWired.data() != poGenerator) {
        poEasyGeneratorWired = poGenerator;
        // The generator may outlive this window: a window that is gone
        // refuses nothing.
        QPointer<QVX_MainWindow> poWindow(this);
        poGenerator->vSetStartRefused([poWindow] { return poWindow && poWindow->bRefuseStartWhileLoading(); });
        if (poDlgChannelsOutput)
            connect(poGenerator, &QVX_DlgSignalGenerator::sigAssignToOutput, poDlgChannelsOutput,
                    &QVX_DlgChannelsOutput::slAssignToOutput);
        if (poDlgChannels)
            connect(poGenerator, &QVX_DlgSignalGenerator::sigSetChCalcProgress, poDlgChannels,
                    &QVX_DlgChannels::slSetChCalcProgress);
        if (poDlgChannelsOutput)
            connect(poGenerator, &QVX_DlgSignalGenerator::sigSignalGeneratorShown, poDlgChannelsOutput,
                    &QWidget::setDisabled);
        if (poDockOutputMode)
            connect(poGenerator, &QVX_DlgSignalGenerator::sigHWSettingsChanged, this,
                    [this] { vUpdateModeOutputPage(false); });
        connect(poGenerator, &QVX_DlgSignalGenerator::sigHWSettingsChanged, poControl, &QVX_Control::slSetupChMasks);
        connect(poGenerator, &QVX_DlgSignalGenerator::sigHWSettingsChanged, poControl, &QVX_Control::slSetupClock);
        if (poDlgClockSettings) {
            QVX_DlgClockSettings *poClock = poDlgClockSettings;
            connect(poGenerator, &QVX_DlgSignalGenerator::sigHWSettingsChanged, poClock,
                    [poClock] { poClock->slUpdate(false); });
        }
        if (poDlgChannelsOutput)
            connect(poGenerator, &QVX_DlgSignalGenerator::sigHWSettingsChanged, poDlgChannelsOutput,
                    &QVX_DlgChannelsOutput::slUpdate);
        connect(poGenerator, &QVX_DlgSignalGenerator::sigStartHW, poControl, &QVX_Control::slStartSingle);
        connect(poGenerator, &QVX_DlgSignalGenerator::sigStopHW, poControl, &QVX_Control::slStopHardware);
        connect(poGenerator, &QVX_DlgSignalGenerator::sigStartHW, this, &QVX_MainWindow::sigEasyGenUpdateDisplays);
        if (poCalculationControl)
            connect(poGenerator, &QVX_DlgSignalGenerator::sigAssignToOutput, poCalculationControl,
                    &QVX_CalculationControl::slRestartJobsWithChannel);
        if (poDlgChannelsOutput)
            connect(poDlgChannelsOutput, &QVX_DlgChannelsOutput::sigChNameChanged, poGenerator,
                    &QVX_DlgSignalGenerator::slChNameChanged);
        connect(poActStartSingle, &QAction::triggered, poGenerator, &QVX_DlgSignalGenerator::slMainStartButtonClicked);
        connect(poActStopHardware, &QAction::triggered, poGenerator,
                &QVX_DlgSignalGenerator::slMainStopOrAbortButtonClicked);
        connect(poActAbortHardware, &QAction::triggered, poGenerator,
                &QVX_DlgSignalGenerator::slMainStopOrAbortButtonClicked);
    }
    poGenerator->show();
}

void QVX_MainWindow::slStartBarChartMode()
{
    if (bRefuseStartWhileLoading())
        return;
    slShowWinBarChart(true);
    poControl->slStartBarChartMode();
}

void QVX_MainWindow::slAppendOutputText(QString sText)
{
    if (poDlgOutputText)
        poDlgOutputText->vAppendText(sText);
}

void QVX_MainWindow::slLoopInfo(qlonglong llLoops, int lTime_s)
{
    if (poDlgOutputText)
        poDlgOutputText->vSetLoopInfo(llLoops, lTime_s);
}

void QVX_MainWindow::slTurnLoopButton()
{
    // One picture and one turn count for the whole process: the icon keeps
    // its rotation from one run to the next. A turn repaints the buttons
    // showing the icon; setting a new icon on every acquisition would lay
    // out the tool bars and docks each time.
    vInitRunIcons();
    static std::shared_ptr<int> s_poQuarterTurns = std::make_shared<int>(0);
    static QIcon *s_poRunIcon = nullptr;
    if (!s_poRunIcon)
        s_poRunIcon = new QIcon(new QVX_TurningIconEngine(
            QPixmap(QStringLiteral(":/resources/images/reclooprunning.png")), s_poQuarterTurns));
    ++*s_poQuarterTurns;
    if (poActLoop->icon().cacheKey() != s_poRunIcon->cacheKey()) {
        poActLoop->setIcon(*s_poRunIcon);
        return;
    }
    const QList<QWidget *> loWidgets = poActLoop->associatedWidgets();
    for (QWidget *poWidget : loWidgets)
        poWidget->update();
}

void QVX_MainWindow::slEnableHwActions(bool bSingle, bool bLoop, bool bStop)
{
    if (bSequenceRunning)
        return;
    poActStartSingle->setEnabled(bSingle);
    poActStartBarChartMode->setEnabled(bSingle && !poActStartSingle->isChecked() && !poSettings->m_bBarChartMode);
    poActLoop->setEnabled(bLoop);
    poActStopHardware->setEnabled(bStop);
    poActForceTrigger->setEnabled(bStop);
    poActToggleTriggerEnable->setChecked(poSettings->m_bTriggerEnabled);

    if (poSettings->dwGetDeviceCount() == 0)
        return;
    vInitRunIcons();
    const QVX_SettingTrigger *poTrigger = poSettings->poGetTriggerSetting(0);
    const bool bAuto = poTrigger && poTrigger->bAutoTrigEnabled;
    // While a loop runs its icon belongs to the run indicator.
    const bool bLoopRunning = poSettings->m_bLoopMode;
    // An icon is set only when it changes: each new icon lays out the tool
    // bars again.
    static QIcon *s_apoIcons[4] = {};
    if (!s_apoIcons[0]) {
        s_apoIcons[0] = new QIcon(QStringLiteral(":/resources/images/singleshot.png"));
        s_apoIcons[1] = new QIcon(QStringLiteral(":/resources/images/singleauto.png"));
        s_apoIcons[2] = new QIcon(QStringLiteral(":/resources/images/recloop.png"));
        s_apoIcons[3] = new QIcon(QStringLiteral(":/resources/images/recauto.png"));
    }
    const auto vSetIcon = [](QAction *poAction, const QIcon &oIcon) {
        if (poAction->icon().cacheKey() != oIcon.cacheKey())
            poAction->setIcon(oIcon);
    };
    vSetIcon(poActStartSingle, *s_apoIcons[bAuto ? 1 : 0]);
    if (!bLoopRunning)
        vSetIcon(poActLoop, *s_apoIcons[bAuto ? 3 : 2]);
}

void QVX_MainWindow::slEnableHwStartActions(bool bEnable)
{
    if (poStartActionsHoldTimer)
        poStartActionsHoldTimer->stop();
    vApplyHwStartActions(bEnable);
}

namespace {
// A button of the action (its tool-bar button) is held down by the mouse.
bool bPressed(const QAction *poAction)
{
    const QList<QWidget *> loWidgets = poAction->associatedWidgets();
    return std::any_of(loWidgets.begin(), loWidgets.end(), [](QWidget *poWidget) {
        const auto *poButton = qobject_cast<const QAbstractButton *>(poWidget);
        return poButton && poButton->isDown();
    });
}
} // namespace

void QVX_MainWindow::vApplyHwStartActions(bool bEnable)
{
    if (bSequenceRunning || poSettings->m_bFifoMode || poSettings->lGetGUIState() == 0)
        return;
    const QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    if (poMode && poMode->dwMode == kdwModeNoStartAfterCalc)
        return;
    if (poActLoop->isChecked()) {
        poActStartSingle->setEnabled(false);
        poActStartBarChartMode->setEnabled(false);
        return;
    }
    // During a single run (a trigger wait, say) the jobs can become ready
    // too, when a display closes: Loop and the channel preview stay off as
    // the run's state has them, or a click on Loop would stop the run
    // half-way and leave both run actions checked.
    const bool bSingleRun = poSettings->lGetGUIState() == 3;
    poActLoop->setEnabled(bEnable && !bSingleRun && poSettings->bLoopModeAllowed());
    // Singleshot and the channel preview held pressed keep their state until
    // the release: the press that activates the window starts a pass of its
    // display and of the preview, and a button disabled under the mouse
    // would drop that click. Their starts wait for the passes
    // (QVX_Control::slStartSingle, slStartBarChartMode); after the release
    // the state is taken anew.
    if (!bEnable && poStartActionsHoldTimer && (bPressed(poActStartSingle) || bPressed(poActStartBarChartMode))) {
        poStartActionsHoldTimer->start();
        return;
    }
    poActStartSingle->setEnabled(bEnable);
    poActStartBarChartMode->setEnabled(bEnable && !bSingleRun);
}

void QVX_MainWindow::vSetRunCheckedSilently(QAction *poAction, void (QVX_MainWindow::*pfnSlot)(bool), bool bChecked)
{
    const bool bWasConnected = disconnect(poAction, &QAction::toggled, this, pfnSlot);
    poAction->setChecked(bChecked);
    if (bWasConnected)
        connect(poAction, &QAction::toggled, this, pfnSlot);
}

void QVX_MainWindow::slGUIStateChanged()
{
    if (bSequenceRunning)
        return;
    // (The display tool bar follows the active display with the display
    // windows themselves.)
    vApplyGUIState(poSettings->lGetGUIState());
    // The recent list offers what the setup and project commands offer.
    if (poMenuRecentFiles)
        poMenuRecentFiles->menuAction()->setEnabled(poActFileSetupLoad->isEnabled() ||
                                                    poActFileProjectOpen->isEnabled());
}

void QVX_MainWindow::vApplyGUIState(int32_t lState)
{
    const bool bLoopAllowed = poSettings->bLoopModeAllowed();
    const bool bReplay = poSettings->m_bOutputActive;
    const bool bNamedSetupUnchanged = bSetupFileCurrent && bSetupUnchanged;
    const bool bProjectOpen = poProject && poProject->bIsOpen();
    const bool bNamedProject = bProjectOpen && !poProject->bIsTemporary();
    const bool bQuickReport = !poSettings->sGetTemplateFilePath().isEmpty();

    // The file, project, report and export rows: ready states enable them,
    // busy states disable them, the others leave them alone.
    auto vFileRows = [&](bool bReady, bool bExports) {
        for (QAction *poAction : {static_cast<QAction *>(poActFileSetupLoad), static_cast<QAction *>(poActFileSetupSaveAs),
                                  static_cast<QAction *>(poActFileProjectNew),
                                  static_cast<QAction *>(poActFileProjectNewTemplate),
                                  static_cast<QAction *>(poActFileProjectOpen),
                                  static_cast<QAction *>(poActFileProjectSaveAs),
                                  static_cast<QAction *>(poActGenerateReport),
                                  static_cast<QAction *>(poActGenerateReportDefaultTemplate),
                                  static_cast<QAction *>(poActEditReportTemplate)})
            vEnable(poAction, bReady);
        vEnable(poActFileSetupSave, bReady && !bNamedSetupUnchanged);
        // A recording the named project does not hold yet is a change that
        // Exit asks to save: the command to save it is offered with it.
        vEnable(poActFileProjectSave, bReady && (!bNamedSetupUnchanged || bProjectRecordingUnsaved()));
        vEnable(poActFileProjectClose, bReady && bNamedProject);
        vEnable(poActFileProjectSaveAsTemplate, bReady && bNamedProject);
        vEnable(poActFileProjectZip, bReady && bNamedProject);
        vEnable(poActSetProjectSettings, bReady && bProjectOpen);
        vEnable(poActGenerateQuickReport, bReady && bQuickReport);
        if (!bExports)
            return;
        for (QAction *poAction :
             {poActExportQuvex6Data, poActExportQuvex5Data, poActExportMatlabData, poActExportASCIIData,
              poActExportWaveData, poActExportPureBinaryData, poActExportVCDData})
            vEnable(poAction, bReady);
    };
    auto vChooser = [&](bool bEnable) {
        if (poDlgSelectFile)
            poDlgSelectFile->setEnabled(bEnable);
    };
    auto vStop = [&](bool bEnable, bool bVisible) {
        vEnable(poActStopHardware, bEnable);
        vShow(poActStopHardware, bVisible);
    };

    switch (lState) {
    case 0:
        slEnableHwActions(false, false, false);
        vEnable(poActStopHardware, false);
        vEnable(poActResetHardware, false);
        vEnable(poActCalibration, false);
        vFileRows(true, false);
        for (QAction *poAction : {poActShowWinModeInput, poActShowWinClock, poActShowWinTrig, poActShowWinTimestamp,
                                  poActShowWinCardMonitor, poActShowWinPulseGen, poActShowWinBarChart})
            vShow(poAction, false);
        break;
    case 1:
        slEnableHwActions(false, false, false);
        vStop(false, true);
        vEnable(poActForceTrigger, false);
        vShow(poActAbortHardware, false);
        vEnable(poActResetHardware, false);
        vChooser(false);
        slShowMessageBox(0, tr("The selected mode is not implemented yet.\n\n  Available modes:\n    - Standard "
                               "Single (Record)\n    - Fifo Single (Record)"));
        break;
    case 2:
    case 4:
    case 7: {
        const bool bStandard = lState != 7;
        slEnableHwActions(true, bStandard && bLoopAllowed, false);
        vSetRunCheckedSilently(poActStartSingle, &QVX_MainWindow::slStartSinglePressed, false);
        if (bStandard)
            vSetRunCheckedSilently(poActLoop, &QVX_MainWindow::slLoopButtonPressed, false);
        else
            vEnable(poActLoop, false);
        vStop(false, true);
        vEnable(poActForceTrigger, false);
        vShow(poActAbortHardware, false);
        vEnable(poActResetHardware, true);
        vEnable(poActCalibration, true);
        vChooser(true);
        vFileRows(true, true);
        break;
    }
    case 3:
        slEnableHwActions(true, false, true);
        vStop(bReplay, bReplay);
        vShow(poActAbortHardware, !bReplay);
        vEnable(poActResetHardware, false);
        vEnable(poActCalibration, false);
        vChooser(false);
        vFileRows(false, true);
        break;
    case 5:
        slEnableHwActions(false, true, true);
        vSetRunCheckedSilently(poActLoop, &QVX_MainWindow::slLoopButtonPressed, true);
        vStop(true, true);
        vShow(poActAbortHardware, false);
        vEnable(poActResetHardware, false);
        vEnable(poActCalibration, false);
        vChooser(false);
        vFileRows(false, true);
        // The navigator's file list stays off for the whole loop.
        if (poDlgProjectNavigator)
            poDlgProjectNavigator->vSetListEnabled(false);
        break;
    case 6:
        slEnableHwActions(false, false, true);
        // With its connection live: the loop slot asks the control to stop.
        poActLoop->setChecked(false);
        vStop(false, false);
        vEnable(poActForceTrigger, true);
        vShow(poActAbortHardware, true);
        vChooser(false);
        if (poDlgProjectNavigator)
            poDlgProjectNavigator->vSetListEnabled(true);
        break;
    case 8:
        slEnableHwActions(false, false, true);
        vStop(true, true);
        vShow(poActAbortHardware, false);
        vEnable(poActResetHardware, false);
        vEnable(poActCalibration, false);
        vChooser(false);
        vFileRows(false, true);
        break;
    case 9:
        slEnableHwActions(false, false, false);
        vStop(false, false);
        vEnable(poActAbortHardware, true);
        vShow(poActAbortHardware, true);
        vEnable(poActResetHardware, false);
        vEnable(poActCalibration, false);
        vChooser(false);
        vFileRows(false, false);
        break;
    case 10:
        slEnableHwActions(true, true, true);
        vStop(true, true);
        vShow(poActAbortHardware, false);
        vEnable(poActResetHardware, false);
        vEnable(poActCalibration, false);
        vChooser(false);
        vFileRows(false, false);
        break;
    default:
        break;
    }
}
