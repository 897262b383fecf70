// SPDX-License-Identifier: GPL-3.0-or-later
// The wiring of the dock panels: each panel to the objects it drives (the
// acquisition control, the calculation control, the main window) and to the
// objects whose changes it shows. A connection is made only when both ends
// exist: docks that viewer mode or the cards in use leave out have none.
#include "qvx_mainwindow.h"
#include "calculation/qvx_jobcontrol.h"

#include "displays/barchart/qvx_barchartdisplay.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "project/dialogs/qvx_dlgprojectinfos.h"
#include "calculation/qvx_job.h"
#include "project/dialogs/qvx_dlgprojectnavigator.h"
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "dialogs/panels/qvx_dlgtimestampsettings.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "project/qvx_project.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/qvx_settings.h"

#include <QThread>

// Joins the panels, the control, the calculation side, the settings, the project and the window by
// Qt connections, and does no work of its own at run time beyond two small lambdas. Panel edits go
// to the control's setup slots and mostly on to the window's slAppSettingsChanged, while the
// control's own updates come back to the panels' update slots. Names and colours of channels pass
// through signals of the window, so listeners need not know who made the change. Nothing filters
// repeated connections, so wiring the same pair twice makes its slot run twice for one signal.
// Within one thread Qt runs the slots of a signal in the order they were connected, so the order
// of the lines counts.
void QVX_MainWindow::vConnectModeOutputPage()
{
    QVX_DlgModeOutputSettings *poMode = poDlgModeOutputSettings;
    // The dock can exist before its page does. The pointer is then null and nothing is wired, so
    // the page needs this method to run once after it has been built.
    if (!poMode)
        return;
    using Panel = QVX_DlgModeOutputSettings;
    // The control is connected first, so in one thread it has handled the new mode before the
    // window and the trigger panel hear of the change.
    connect(poMode, &Panel::sigModeSettingsChanged, poControl, &QVX_Control::slSetupMode);
    connect(poMode, &Panel::sigMemSettingsChanged, poControl, &QVX_Control::slSetupMem);
    connect(poMode, &Panel::sigModeSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    connect(poMode, &Panel::sigMemSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    // The trigger panel refreshes after a mode change here just as it does for the other mode
    // panel. qOverload<>() picks the slUpdate without arguments, as there is also one that takes a
    // bool.
    if (poDlgTrigSettings)
        connect(poMode, &Panel::sigModeSettingsChanged, poDlgTrigSettings, qOverload<>(&QVX_DlgTrigSettings::slUpdate));
}

// Runs through the docks one by one and skips those whose pointer is null. The control, the
// project and the settings object are used without a check, so they must exist before the call, as
// must the docks to be wired: one created later gets no connections from here. Meant for one run
// per window, since a second would double the connections.
void QVX_MainWindow::vConnectDockPanels()
{
    if (poDlgProjectNavigator) {
        connect(poDlgProjectNavigator, &QVX_DlgProjectNavigator::sigSetAvailable, poActShowWinProjectNavigator,
                &QAction::setEnabled);
        // New data refreshes the whole navigator through the slUpdate without arguments. The
        // project can ask for the same refresh, or for one that carries a string.
        connect(poControl, &QVX_Control::sigDataReady, poDlgProjectNavigator,
                qOverload<>(&QVX_DlgProjectNavigator::slUpdate));
        // Signal and slot both have two overloads, so each side must be named with its argument
        // list. The plain address would be ambiguous and not compile. The form without arguments
        // is paired with its like here, the string form below.
        connect(poProject, qOverload<>(&QVX_Project::sigUpdateNavigator), poDlgProjectNavigator,
                qOverload<>(&QVX_DlgProjectNavigator::slUpdate));
        connect(poProject, qOverload<const QString &>(&QVX_Project::sigUpdateNavigator), poDlgProjectNavigator,
                qOverload<const QString &>(&QVX_DlgProjectNavigator::slUpdate));
    }
    if (poDlgProjectInfos) {
        // This link has a panel at both ends, so it needs its own check inside the outer one: the
        // info page can be there without the navigator.
        if (poDlgProjectNavigator)
            connect(poDlgProjectInfos, &QVX_DlgProjectInfos::sigFileInfosChanged, poDlgProjectNavigator,
                    &QVX_DlgProjectNavigator::slFileInfosChanged);
        connect(poDlgProjectInfos, &QVX_DlgProjectInfos::sigProjectInfosChanged, this,
                &QVX_MainWindow::slAppSettingsChanged);
        connect(poDlgProjectInfos, &QVX_DlgProjectInfos::sigFileInfosChanged, this,
                &QVX_MainWindow::slAppSettingsChanged);
        // The page asks for a form designer of the settings dialog.
        connect(poDlgProjectInfos, &QVX_DlgProjectInfos::sigCallSettingsDialog, poProject,
                &QVX_Project::slCallSettingsDialog);
    }

    if (poDlgClockSettings) {
        QVX_DlgClockSettings *poClock = poDlgClockSettings;
        // Two kinds of edit leave the clock panel for the control: clock settings go to
        // slSetupClock, and a mode change made on this page goes to slSetupMode, the same slot the
        // mode panels use.
        connect(poClock, &QVX_DlgClockSettings::sigClockSettingsChanged, poControl, &QVX_Control::slSetupClock);
        connect(poClock, &QVX_DlgClockSettings::sigModeSettingsChanged, poControl, &QVX_Control::slSetupMode);
        connect(poClock, &QVX_DlgClockSettings::sigMultiPurposeChanged, poControl,
                &QVX_Control::slMultiPurposeChanged);
        connect(poClock, &QVX_DlgClockSettings::sigInterpolationChanged, poControl, &QVX_Control::slSetInterpolation);
        connect(poClock, &QVX_DlgClockSettings::sigClockSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poClock, &QVX_DlgClockSettings::sigModeSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        // The way back: the control reports its clock object and the panel shows it. If slUpdate
        // emitted sigClockSettingsChanged in turn, the change would run to the control again, so
        // refreshing and editing have to stay apart.
        connect(poControl, &QVX_Control::sigClockObjUpdated, poClock, &QVX_DlgClockSettings::slUpdate);
        connect(poControl, &QVX_Control::sigEnableInterpolation, poClock, &QVX_DlgClockSettings::slEnableInterpolation);
    }

    // The two mode panels share five connections.
    auto vConnectMode = [this](auto *poMode) {
        using Panel = std::remove_pointer_t<decltype(poMode)>;
        // Panel is the class behind the pointer passed in, so the member addresses are looked up
        // in that class at compile time. A panel given to this lambda must have both signals and a
        // slUpdate that takes a bool.
        connect(poMode, &Panel::sigModeSettingsChanged, poControl, &QVX_Control::slSetupMode);
        connect(poMode, &Panel::sigMemSettingsChanged, poControl, &QVX_Control::slSetupMem);
        connect(poMode, &Panel::sigModeSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poMode, &Panel::sigMemSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        // This is the connection that vConnectModeOutputPage leaves out. The output page gets the
        // control's mode updates by way of the window instead, so adding it there as well would
        // refresh the page twice.
        connect(poControl, &QVX_Control::sigModeObjUpdated, poMode, qOverload<bool>(&Panel::slUpdate));
    };
    if (poDlgModeSettings) {
        vConnectMode(poDlgModeSettings);
        // A new file path and changed file settings of the project both refresh the mode panel
        // through the slUpdate without arguments. The path comes from another dock and is
        // therefore checked separately.
        if (poDlgSelectFile)
            connect(poDlgSelectFile, &QVX_DlgSelectFile::sigFilePathChanged, poDlgModeSettings,
                    qOverload<>(&QVX_DlgModeSettings::slUpdate));
        connect(poProject, &QVX_Project::sigFileSettingsChanged, poDlgModeSettings,
                qOverload<>(&QVX_DlgModeSettings::slUpdate));
    }
    // The control's updates reach the Output Mode page through
    // vUpdateModeOutputPage, built or not, in the place of the page's own.
    if (poDockOutputMode) {
        // The receiver is the window, which is there whether or not the page has been built. A
        // connection to the page itself could not be made while its pointer is null.
        connect(poControl, &QVX_Control::sigModeObjUpdated, this, &QVX_MainWindow::vUpdateModeOutputPage);
        // Wires the page if it already exists and otherwise returns at once.
        vConnectModeOutputPage();
    }

    if (poDlgTrigSettings) {
        QVX_DlgTrigSettings *poTrig = poDlgTrigSettings;
        connect(poTrig, &QVX_DlgTrigSettings::sigTrigSettingsChanged, poControl, &QVX_Control::slSetupTrigger);
        connect(poTrig, &QVX_DlgTrigSettings::sigTrigSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poTrig, &QVX_DlgTrigSettings::sigMultiPurposeChanged, poControl, &QVX_Control::slMultiPurposeChanged);
        connect(poTrig, &QVX_DlgTrigSettings::sigDIChSettingsChanged, poControl, &QVX_Control::slSetupDevDIChannel);
        connect(poTrig, &QVX_DlgTrigSettings::sigDIChSettingsChanged, poControl, &QVX_Control::slSetupDevDIChannel);
        // The bool overload serves the control's reports, while the panels call the one without
        // arguments. Both are named slUpdate, so the qOverload must match the signal's argument.
        connect(poControl, &QVX_Control::sigTrigObjUpdated, poTrig, qOverload<bool>(&QVX_DlgTrigSettings::slUpdate));
        // Connected after vConnectMode has run, so on a mode change the control is served before
        // the trigger panel refreshes. Moving this block above the mode block would turn that
        // order round.
        if (poDlgModeSettings)
            connect(poDlgModeSettings, &QVX_DlgModeSettings::sigModeSettingsChanged, poTrig,
                    qOverload<>(&QVX_DlgTrigSettings::slUpdate));
    }

    if (poDlgTimestampSettings) {
        QVX_DlgTimestampSettings *poTime = poDlgTimestampSettings;
        connect(poTime, &QVX_DlgTimestampSettings::sigResetTimestamp, poControl, &QVX_Control::slResetTimestamp);
        connect(poTime, &QVX_DlgTimestampSettings::sigTimestampSettingsChanged, this,
                &QVX_MainWindow::slAppSettingsChanged);
        // Timestamp settings affect what the trigger panel shows, and a mode change on the clock
        // page affects the timestamp panel. Both links join two optional docks, so each checks for
        // the second one.
        if (poDlgTrigSettings)
            connect(poTime, &QVX_DlgTimestampSettings::sigTimestampSettingsChanged, poDlgTrigSettings,
                    qOverload<>(&QVX_DlgTrigSettings::slUpdate));
        connect(poControl, &QVX_Control::sigTimeObjUpdated, poTime,
                qOverload<bool>(&QVX_DlgTimestampSettings::slUpdate));
        if (poDlgClockSettings)
            connect(poDlgClockSettings, &QVX_DlgClockSettings::sigModeSettingsChanged, poTime,
                    qOverload<>(&QVX_DlgTimestampSettings::slUpdate));
    }

    // The text and loop messages end in slots of the window, yet they are connected only when the
    // text panel exists. Without it these signals are not wired here; the status bar messages of
    // the calculation control are connected further down and do not depend on it.
    if (poDlgOutputText) {
        connect(poControl, &QVX_Control::sigShowLoopInfo, poDlgOutputText, &QVX_DlgOutputText::slShowLoopInfo);
        connect(poControl, &QVX_Control::sigSetOutputText, this, &QVX_MainWindow::slAppendOutputText);
        connect(poControl, &QVX_Control::sigLoopInfo, this, &QVX_MainWindow::slLoopInfo);
        if (poCalculationControl)
            connect(poCalculationControl, &QVX_CalculationControl::sigMessage, this,
                    &QVX_MainWindow::slAppendOutputText);
    }

    if (poDlgAdvancedControl) {
        connect(poDlgAdvancedControl, &QVX_DlgAdvancedQVXControl::sigSettingsDone, poControl,
                &QVX_Control::slAdvancedQVXControlSet);
        connect(poDlgAdvancedControl, &QVX_DlgAdvancedQVXControl::sigNotifySettingsChanged, this,
                &QVX_MainWindow::slAppSettingsChanged);
        // The control also reports back when the advanced settings change on its side, so the
        // dialog follows changes it did not make itself.
        connect(poControl, &QVX_Control::sigAdvQVXControlSettingsChanged, poDlgAdvancedControl,
                &QVX_DlgAdvancedQVXControl::slSettingsChanged);
    }

    if (poBarChartDisplay)
        connect(poControl, &QVX_Control::sigSetBarChartMode, poBarChartDisplay, &QVX_BarChartDisplay::slStart);

    if (poCalculationControl)
        connect(poCalculationControl, &QVX_CalculationControl::sigStatusMessage, this,
                &QVX_MainWindow::slShowStatusBarMessage);

    // Each of the three methods checks for its own dialog, so they are called without a condition.
    // Their place also sets slot order: they come after the mode and clock panels, so the channel
    // list refreshes after the control has handled a mode change from the mode panel.
    vConnectInfoPanel();
    vConnectInputList();
    vConnectOutputList();

    if (poDlgTimestampTable) {
        QVX_DlgTimestampTableDialog *poTable = poDlgTimestampTable;
        connect(poControl, &QVX_Control::sigUpdateCalculations, poTable, &QVX_DlgTimestampTableDialog::slUpdate);
        connect(poControl, &QVX_Control::sigUpdateDlgChannels, poTable, &QVX_DlgTimestampTableDialog::slUpdate);
        // The channel list was wired to the control just before. When the last channel of a file
        // goes, the control's slCloseFile therefore runs ahead of the table's update, as long as
        // both are called directly.
        if (poDlgChannels) {
            connect(poDlgChannels, &QVX_DlgChannels::sigNoChLeftForFile, poTable,
                    &QVX_DlgTimestampTableDialog::slUpdate);
            connect(poDlgChannels, &QVX_DlgChannels::sigChColorChanged, poTable,
                    &QVX_DlgTimestampTableDialog::slUpdate);
        }
        // Taken from the window and not from the list, so that a name changed by the calculation
        // control refreshes the table too.
        connect(this, &QVX_MainWindow::sigChNameChanged, poTable, &QVX_DlgTimestampTableDialog::slUpdate);
        // The window has two slScrollToPosition slots, one for a single double and one for a pair
        // of them. The table uses the first; the info panel uses both.
        connect(poTable, &QVX_DlgTimestampTableDialog::sigScrollToPosition, this,
                QOverload<int, int, double>::of(&QVX_MainWindow::slScrollToPosition));
    }

    if (poDlgPulseGenerator) {
        QVX_DlgPulseGenerator *poPulse = poDlgPulseGenerator;
        connect(poPulse, &QVX_DlgPulseGenerator::sigMultiPurposeChanged, poControl,
                &QVX_Control::slMultiPurposeChanged);
        connect(poControl, &QVX_Control::sigPulseGenObjUpdated, poPulse, &QVX_DlgPulseGenerator::slUpdate);
        // Start, stop and trigger are commands and go to the control alone. A change of the
        // panel's settings is told to the window by sigNotifySettingsChanged.
        connect(poPulse, &QVX_DlgPulseGenerator::sigStartPulseGen, poControl, &QVX_Control::slStartPulseGen);
        connect(poPulse, &QVX_DlgPulseGenerator::sigStopPulseGen, poControl, &QVX_Control::slStopPulseGen);
        connect(poPulse, &QVX_DlgPulseGenerator::sigTriggerPulseGen, poControl, &QVX_Control::slTriggerPulseGen);
        connect(poPulse, &QVX_DlgPulseGenerator::sigNotifySettingsChanged, this,
                &QVX_MainWindow::slAppSettingsChanged);
    }
}

// Wires the info panel to file channels, calculation results and channel names. Its refresh on a
// colour change is connected in vConnectInputList, so both methods are needed for a panel that
// keeps up.
void QVX_MainWindow::vConnectInfoPanel()
{
    if (!poDlgInfo)
        return;
    QVX_DlgInfo *poInfo = poDlgInfo;
    connect(poSettings, &QVX_Settings::sigAddFileChannel, poInfo, &QVX_DlgInfo::slAddFileChannel);
    connect(poSettings, &QVX_Settings::sigRemoveFileChannel, poInfo, &QVX_DlgInfo::slRemoveFileChannel);
    // The results come from the calculation control, which may be absent. The panel then still
    // follows file channels and names.
    if (poCalculationControl) {
        connect(poCalculationControl, &QVX_CalculationControl::sigJobDataNotValid, poInfo,
                &QVX_DlgInfo::slSetCalcItemNotValid);
        connect(poCalculationControl, &QVX_CalculationControl::sigSetJobProgress, poInfo,
                &QVX_DlgInfo::slSetJobProgress);
        connect(poCalculationControl, &QVX_CalculationControl::sigSetCalcValueInfo, poInfo,
                &QVX_DlgInfo::slSetCalcValueInfo);
    }
    connect(poInfo, &QVX_DlgInfo::sigNotifySettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    connect(poInfo, QOverload<int, int, double>::of(&QVX_DlgInfo::sigScrollToPosition), this,
            QOverload<int, int, double>::of(&QVX_MainWindow::slScrollToPosition));
    // The second overload carries a pair of doubles in place of one position. Each signal overload
    // has to meet the slot with the same arguments, or the connection does not compile.
    connect(poInfo, QOverload<int, int, QPair<double, double>>::of(&QVX_DlgInfo::sigScrollToPosition), this,
            QOverload<int, int, QPair<double, double>>::of(&QVX_MainWindow::slScrollToPosition));
    connect(this, &QVX_MainWindow::sigChNameChanged, poInfo, &QVX_DlgInfo::slUpdateInfos);
}

// Wires the channel list, but first the links of the calculation control, the control and the
// preview that work without the list. The early return in the middle divides the two parts.
void QVX_MainWindow::vConnectInputList()
{
    if (poCalculationControl) {
        QVX_CalculationControl *poCalc = poCalculationControl;
        // A signal connected to a signal: the window emits its own in turn. A rename by a
        // calculation thus reaches the info panel, the timestamp table and the output list, which
        // listen to the window, by the same path as a rename in the channel list.
        connect(poCalc, &QVX_CalculationControl::sigChNameChanged, this, &QVX_MainWindow::sigChNameChanged);
        connect(poCalc, &QVX_CalculationControl::sigChColorChanged, this, &QVX_MainWindow::sigChColorChanged);
        connect(poCalc, &QVX_CalculationControl::sigSetCustomUnit, this, &QVX_MainWindow::sigSetCustomUnit);
        connect(poCalc, &QVX_CalculationControl::sigAddChToDisplays, this, &QVX_MainWindow::slCheckCreateDisplays);
        connect(poCalc, &QVX_CalculationControl::sigReadChannelsFromFile, poControl,
                &QVX_Control::slReadChannelsFromFile);
        // A plug-in's commands come from its job thread: queued to the GUI
        // thread (a query's job waits for the answer itself).
        connect(poCalc, &QVX_CalculationControl::sigExecCommand, this, &QVX_MainWindow::slExecPlugInCommand);
        // The jobs ask from their own threads and wait for the answer, so the
        // box must be shown before the emission returns: blocking across
        // threads, direct on the GUI thread (where blocking would deadlock).
        connect(
            poCalc, &QVX_CalculationControl::sigShowMsgBox, this,
            [this](QString sTitle, QString sText, QMessageBox::StandardButtons eButtons, bool *pbDoNotAsk,
                   QMessageBox::StandardButton *peButton) {
                // At program end the GUI thread may be the one waiting for
                // this job: answer at once instead of blocking.
                if (QVX_JobControl::bIsShuttingDown()) {
                    // The job needs an answer to go on, so a shutdown counts as No. The pointer
                    // may be null when the sender wants no answer, and pbDoNotAsk is left as it
                    // was.
                    if (peButton)
                        *peButton = QMessageBox::No;
                    return;
                }
                // The direct connection runs this lambda in the thread that emitted the signal.
                // thread() is the thread the window lives in; if they are the same, the box can be
                // opened by a plain call.
                if (QThread::currentThread() == thread()) {
                    slShowMessageBoxForCalcJob(sTitle, sText, eButtons, pbDoNotAsk, peButton);
                    return;
                }
                // Taken in a job thread: the call is posted to the window's thread and the job
                // sleeps until it has returned. The strings are copied into the inner lambda, but
                // the two pointers still point to the sender's variables. They stay valid because
                // the sender cannot go on before the call is done.
                QMetaObject::invokeMethod(
                    this,
                    [=] {
                        // Asked a second time because the shutdown may begin while the call waits
                        // in the event queue. For example, a job passes the first check, the
                        // program starts to end, and only then is the call taken up: it now
                        // answers No and lets the job go on without a box.
                        if (QVX_JobControl::bIsShuttingDown()) {
                            if (peButton)
                                *peButton = QMessageBox::No;
                            return;
                        }
                        slShowMessageBoxForCalcJob(sTitle, sText, eButtons, pbDoNotAsk, peButton);
                    },
                    Qt::BlockingQueuedConnection);
            },
            Qt::DirectConnection);
    }
    // Stands outside the check above because the control adds channels without any calculation
    // control. The same slot also serves the calculation control and the channel list.
    connect(poControl, &QVX_Control::sigAddChToDisplays, this, &QVX_MainWindow::slCheckCreateDisplays);
    if (poCalculationControl)
        connect(poControl, &QVX_Control::sigChannelsToUpdate, poCalculationControl,
                &QVX_CalculationControl::slRestartJobsWithChannel);
    // Connected before the channel list gets the same signal further down. With direct calls the
    // jobs are told of a removed channel before the list drops its entry.
    if (poCalculationControl)
        connect(poSettings, &QVX_Settings::sigRemoveChannel, poCalculationControl,
                &QVX_CalculationControl::slRemoveChannelFromJobs);
    if (poDlgInfo)
        connect(this, &QVX_MainWindow::sigChColorChanged, poDlgInfo, &QVX_DlgInfo::slUpdateInfos);
    if (poPreviewDisplay) {
        connect(this, &QVX_MainWindow::sigChColorChanged, poPreviewDisplay, qOverload<>(&QVX_PreviewDisplay::slUpdate));
        // slErrorOccurred is overloaded, so the form with two unsigned numbers is named. Errors of
        // the preview thus enter the control by one of its own error slots.
        connect(poPreviewDisplay, &QVX_PreviewDisplay::sigErrorOccurred, poControl,
                qOverload<uint, uint>(&QVX_Control::slErrorOccurred));
        connect(poControl, &QVX_Control::sigEnablePreview, poPreviewDisplay, &QVX_PreviewDisplay::slSetEnabled);
        connect(poControl, &QVX_Control::sigUpdatePreview, poPreviewDisplay, qOverload<>(&QVX_PreviewDisplay::slUpdate));
        connect(poPreviewDisplay, &QVX_PreviewDisplay::sigNotifySettingsChanged, this,
                &QVX_MainWindow::slAppSettingsChanged);
    }

    // From here on each connection has the channel list at one end. A link that must also work
    // without the list belongs above this return.
    if (!poDlgChannels)
        return;
    QVX_DlgChannels *poList = poDlgChannels;
    connect(poList, &QVX_DlgChannels::sigChEnableStatesChanged, poControl, &QVX_Control::slSetupChMasks);
    connect(poList, &QVX_DlgChannels::sigMultiPurposeChanged, poControl, &QVX_Control::slMultiPurposeChanged);
    // One signal for each kind of channel, analog or digital, input or output, each with its own
    // setup slot in the control. The output list sends its two kinds to the same slots.
    connect(poList, &QVX_DlgChannels::sigDevAIChSettingsChanged, poControl, &QVX_Control::slSetupDevAIChannel);
    connect(poList, &QVX_DlgChannels::sigDevDIChSettingsChanged, poControl, &QVX_Control::slSetupDevDIChannel);
    connect(poList, &QVX_DlgChannels::sigDevAOChSettingsChanged, poControl, &QVX_Control::slSetupDevAOChannel);
    connect(poList, &QVX_DlgChannels::sigDevDOChSettingsChanged, poControl, &QVX_Control::slSetupDevDOChannel);
    connect(poList, &QVX_DlgChannels::sigNoChLeftForFile, poControl, &QVX_Control::slCloseFile);
    connect(poList, &QVX_DlgChannels::sigUpdateGuiElements, poControl, &QVX_Control::slUpdateGuiElements);
    connect(poList, &QVX_DlgChannels::sigUpdateChannelInfos, poControl, &QVX_Control::slUpdateChannelInfos);
    connect(poList, &QVX_DlgChannels::sigDemoWaveformChanged, poControl, &QVX_Control::slSetDemoWaveform);
    connect(poList, &QVX_DlgChannels::sigEnableCardIDIndicator, poControl, &QVX_Control::slSetCardIDIndicator);
    // The second slot on sigDevAIChSettingsChanged. It comes after slSetupDevAIChannel, so bar
    // chart mode is restarted with the channel settings already passed on; swapping the lines
    // would restart it first.
    connect(poList, &QVX_DlgChannels::sigDevAIChSettingsChanged, poControl, &QVX_Control::slRestartBarChartMode);
    connect(poList, &QVX_DlgChannels::sigAddChToDisplays, this, &QVX_MainWindow::slCheckCreateDisplays);
    connect(poList, &QVX_DlgChannels::sigNotifySettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    connect(poList, &QVX_DlgChannels::sigImportQVX, this, &QVX_MainWindow::slImportQuvex6Data);
    connect(poList, &QVX_DlgChannels::sigImportQZB, this, &QVX_MainWindow::slImportQuvex5Data);
    connect(poList, &QVX_DlgChannels::sigImportWAVE, this, &QVX_MainWindow::slImportWaveData);
    connect(poList, &QVX_DlgChannels::sigImportASCII, this, &QVX_MainWindow::slImportASCIIData);
    connect(poList, &QVX_DlgChannels::sigImportPureBinary, this, &QVX_MainWindow::slImportPureBinaryData);
    connect(poList, &QVX_DlgChannels::sigImportRecentFile, this, &QVX_MainWindow::slImportRecentFile);
    using ExportSlot = void (QVX_MainWindow::*)(std::vector<QVX_Channel *> *);
    // The cast picks the overload that takes a pointer to a vector of channels, the argument with
    // which the list says what to export. The address alone would not tell the compiler which
    // overload is meant.
    connect(poList, &QVX_DlgChannels::sigExportQVX, this, static_cast<ExportSlot>(&QVX_MainWindow::slExportQuvex6Data));
    connect(poList, &QVX_DlgChannels::sigExportQZB, this, static_cast<ExportSlot>(&QVX_MainWindow::slExportQuvex5Data));
    connect(poList, &QVX_DlgChannels::sigExportMatlab, this,
            static_cast<ExportSlot>(&QVX_MainWindow::slExportMatlabData));
    connect(poList, &QVX_DlgChannels::sigExportWAVE, this, static_cast<ExportSlot>(&QVX_MainWindow::slExportWaveData));
    connect(poList, &QVX_DlgChannels::sigExportASCII, this, static_cast<ExportSlot>(&QVX_MainWindow::slExportASCIIData));
    connect(poList, &QVX_DlgChannels::sigExportPureBinary, this,
            static_cast<ExportSlot>(&QVX_MainWindow::slExportPureBinaryData));
    connect(poList, &QVX_DlgChannels::sigExportVCD, this, static_cast<ExportSlot>(&QVX_MainWindow::slExportVCDData));
    // A second source for the restart of jobs: the control reports channels to update, and the
    // list reports those changed in it.
    if (poCalculationControl)
        connect(poList, &QVX_DlgChannels::sigRestartJobsWithChannels, poCalculationControl,
                &QVX_CalculationControl::slRestartJobsWithChannel);
    // The list feeds the same two window signals as the calculation control. A new listener can
    // connect to the window once and hear both sources.
    connect(poList, &QVX_DlgChannels::sigChNameChanged, this, &QVX_MainWindow::sigChNameChanged);
    connect(poList, &QVX_DlgChannels::sigChColorChanged, this, &QVX_MainWindow::sigChColorChanged);
    if (poDlgTrigSettings)
        connect(poList, &QVX_DlgChannels::sigChColorChanged, poDlgTrigSettings,
                qOverload<>(&QVX_DlgTrigSettings::slUpdate));
    // The third receiver of this signal, after the setup and the restart in the control, so the
    // display updates its channel information last.
    if (poBarChartDisplay)
        connect(poList, &QVX_DlgChannels::sigDevAIChSettingsChanged, poBarChartDisplay,
                &QVX_BarChartDisplay::slUpdateChannelInfo);
    if (poPreviewDisplay) {
        connect(poList, &QVX_DlgChannels::sigChColorChanged, poPreviewDisplay, qOverload<>(&QVX_PreviewDisplay::slUpdate));
        connect(poList, &QVX_DlgChannels::sigUpdatePreview, poPreviewDisplay, qOverload<>(&QVX_PreviewDisplay::slUpdate));
    }

    // Validity is reported by the control as well as by the settings object, and both end in the
    // same slot.
    connect(poControl, &QVX_Control::sigSetChannelValid, poList, &QVX_DlgChannels::slSetChannelValid);
    connect(poControl, &QVX_Control::sigUpdateDlgChannels, poList, &QVX_DlgChannels::slUpdate);
    // The list follows the channels of the settings object step by step: added, removed, grouped
    // as a bus, cleared or refreshed. A channel added while these connections are missing would
    // not be announced to it.
    connect(poSettings, &QVX_Settings::sigAddChannel, poList, &QVX_DlgChannels::slAddChannel);
    connect(poSettings, &QVX_Settings::sigRemoveChannel, poList, &QVX_DlgChannels::slRemoveChannel);
    connect(poSettings, &QVX_Settings::sigAddDigitalBus, poList, &QVX_DlgChannels::slAddDigitalBus);
    connect(poSettings, &QVX_Settings::sigSetChannelValid, poList, &QVX_DlgChannels::slSetChannelValid);
    connect(poSettings, &QVX_Settings::sigClearChannels, poList, &QVX_DlgChannels::slClear);
    connect(poSettings, &QVX_Settings::sigUpdateChannels, poList, &QVX_DlgChannels::slUpdate);
    if (poCalculationControl) {
        QVX_CalculationControl *poCalc = poCalculationControl;
        connect(poCalc, &QVX_CalculationControl::sigSetChCalcProgress, poList, &QVX_DlgChannels::slSetChCalcProgress);
        connect(poCalc, &QVX_CalculationControl::sigSetCalcJobAborted, poList,
                &QVX_DlgChannels::slSetChCalcJobAborted);
        connect(poCalc, &QVX_CalculationControl::sigUpdateChannelDialog, poList, &QVX_DlgChannels::slUpdate);
    }
    // The answer to sigChEnableStatesChanged: the list sends its enable states to the control, and
    // the control's report updates the digital inputs. The output list has the matching slot for
    // digital outputs.
    connect(poControl, &QVX_Control::sigChMaskObjUpdated, poList, &QVX_DlgChannels::slUpdateDIChEnableStates);
    connect(poControl, &QVX_Control::sigClockObjUpdated, poList, &QVX_DlgChannels::slUpdate);
    if (poDlgModeSettings)
        connect(poDlgModeSettings, &QVX_DlgModeSettings::sigModeSettingsChanged, poList, &QVX_DlgChannels::slUpdate);
}

// Wires the list of output channels to the control and the settings object, and to the input list
// if there is one. Called after vConnectInputList, so for signals both lists receive, the input
// list is served first when the calls are direct.
void QVX_MainWindow::vConnectOutputList()
{
    if (!poDlgChannelsOutput)
        return;
    QVX_DlgChannelsOutput *poOut = poDlgChannelsOutput;
    connect(poOut, &QVX_DlgChannelsOutput::sigChEnableStatesChanged, poControl, &QVX_Control::slSetupChMasks);
    connect(poOut, &QVX_DlgChannelsOutput::sigMultiPurposeChanged, poControl, &QVX_Control::slMultiPurposeChanged);
    connect(poOut, &QVX_DlgChannelsOutput::sigDevAOChSettingsChanged, poControl, &QVX_Control::slSetupDevAOChannel);
    connect(poOut, &QVX_DlgChannelsOutput::sigDevDOChSettingsChanged, poControl, &QVX_Control::slSetupDevDOChannel);
    connect(poOut, &QVX_DlgChannelsOutput::sigUpdateGuiElements, poControl, &QVX_Control::slUpdateGuiElements);
    connect(poOut, &QVX_DlgChannelsOutput::sigEnableCardIDIndicator, poControl, &QVX_Control::slSetCardIDIndicator);
    connect(poControl, &QVX_Control::sigUpdateDlgChannels, poOut, &QVX_DlgChannelsOutput::slUpdate);
    connect(poControl, &QVX_Control::sigSetChannelValid, poOut, &QVX_DlgChannelsOutput::slSetChannelValid);
    // One report of the control serves both lists: here it updates the digital outputs, in the
    // channel list the digital inputs.
    connect(poControl, &QVX_Control::sigChMaskObjUpdated, poOut, &QVX_DlgChannelsOutput::slUpdateDOChEnableStates);
    connect(poSettings, &QVX_Settings::sigSetChannelValid, poOut, &QVX_DlgChannelsOutput::slSetChannelValid);
    connect(poSettings, &QVX_Settings::sigAddChannel, poOut, &QVX_DlgChannelsOutput::slAddChannel);
    connect(poSettings, &QVX_Settings::sigClearChannels, poOut, &QVX_DlgChannelsOutput::slClear);
    connect(poSettings, &QVX_Settings::sigUpdateChannels, poOut, &QVX_DlgChannelsOutput::slUpdate);
    // The links between the two lists need both dialogs. Without the input list the output list
    // still works with the control and the settings.
    if (poDlgChannels) {
        QVX_DlgChannels *poList = poDlgChannels;
        connect(poList, &QVX_DlgChannels::sigChColorChanged, poOut, &QVX_DlgChannelsOutput::slUpdateAssignedCh);
        connect(poList, &QVX_DlgChannels::sigRemoveChFromOutput, poOut, &QVX_DlgChannelsOutput::slRemoveChFromOutput);
        // Together with the next connection this runs both ways: each list can make the other
        // switch off the corresponding digital channel. A slot that answered with its own disable
        // signal would send the request back and forth, so these slots must not echo it.
        connect(poList, &QVX_DlgChannels::sigDisableCorrespondDOCh, poOut,
                &QVX_DlgChannelsOutput::slDisableCorrespondDOCh);
        connect(poOut, &QVX_DlgChannelsOutput::sigDisableCorrespondDICh, poList,
                &QVX_DlgChannels::slDisableCorrespondDICh);
        connect(poList, &QVX_DlgChannels::sigAssignToOutput, poOut, &QVX_DlgChannelsOutput::slAssignToOutput);
        connect(this, &QVX_MainWindow::sigChNameChanged, poList, &QVX_DlgChannels::slUpdate);
        connect(this, &QVX_MainWindow::sigChColorChanged, poList, &QVX_DlgChannels::slUpdate);
        connect(this, &QVX_MainWindow::sigSetCustomUnit, poList, &QVX_DlgChannels::slUpdate);
    }
    connect(poOut, &QVX_DlgChannelsOutput::sigNotifySettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    // The window is given as context object, so Qt drops the connection when the window is
    // destroyed and the captured pointer is not used after that. The notice is shown in the status
    // bar and also added to the output text.
    connect(poOut, &QVX_DlgChannelsOutput::sigRateNotice, this, [this](const QString &sText) {
        slShowStatusBarMessage(sText);
        slAppendOutputText(sText);
    });
    // Names come through the window, so a rename by either source updates the assigned channels.
    // It needs no input list and therefore stands outside the block above.
    connect(this, &QVX_MainWindow::sigChNameChanged, poOut, &QVX_DlgChannelsOutput::slUpdateAssignedCh);
}
