// SPDX-License-Identifier: GPL-3.0-or-later
// The dock windows around the display area: creating them with their pages, showing
// and hiding them, the three layout toggles, the key relay of floating docks, closing
// the preview, and the project docks' reaction to a project being opened or closed.
#include "qvx_mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>

#include <sched.h>

#include "widgets/toolbars/qvx_action.h"
#include "displays/barchart/qvx_barchartdisplay.h"
#include "automation/qvx_debuglog.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "dialogs/panels/qvx_dlgcardmonitor.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "project/dialogs/qvx_dlgprojectinfos.h"
#include "project/dialogs/qvx_dlgprojectnavigator.h"
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"
#include "dialogs/panels/qvx_dlgtimestampsettings.h"
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "widgets/qvx_dockwidget.h"
#include "widgets/qvx_mdiarea.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"

namespace {
// A card delivers the second timestamp word (column 1 of the timestamp table).
constexpr uint32_t dwTimestampSecondWord = 0x80000;
// Extended card feature bit of the pulse generators.
constexpr uint32_t dwExtFeaturePulseGenerator = 0x8;
// How long slClosePreview waits for the preview's data thread.
constexpr qint64 llPreviewCloseWaitMs = 10000;
} // namespace

// Builds an empty dock as a child of this window, so Qt deletes it with the window; the caller
// adds the page, the signals and the dock area. pszTitle arrives as the untranslated text marked
// with QT_TR_NOOP and is translated here. The text after "#" or an anchor has no special role:
// pszHelpPage is passed on as it stands and may be empty.
QVX_DockWidget *QVX_MainWindow::poCreateDock(const char *pszTitle, const char *pszHelpPage, const char *pszObjectName,
                                             Qt::DockWidgetAreas eAllowed)
{
    QVX_DockWidget *poDock = new QVX_DockWidget(tr(pszTitle), QString::fromLatin1(pszHelpPage), this);
    // saveState and restoreState recognise a dock by its object name, so it is taken from the
    // untranslated title and stays the same in every language. The "Clock" dock is named "Clock"
    // whatever its title bar shows. Changing a title in the source therefore also changes the
    // name, and layouts saved before no longer match it.
    poDock->setObjectName(QString::fromLatin1(pszObjectName ? pszObjectName : pszTitle));
    poDock->setAllowedAreas(eAllowed);
    return poDock;
}

// The two flags are independent. The output and advanced control docks relay keys but do not mark
// the settings, while the channel input preview does the reverse. Both connections end by
// themselves when the dock or this window is destroyed.
void QVX_MainWindow::vConnectDockSignals(QVX_DockWidget *poDock, bool bFloatingRelay, bool bMarksSettings)
{
    if (bFloatingRelay)
        connect(poDock, &QDockWidget::topLevelChanged, this, &QVX_MainWindow::slDockWindowFloatingChanged);
    // dockLocationChanged carries the new area, which the lambda drops because only the fact of a
    // move matters here.
    if (bMarksSettings)
        connect(poDock, &QDockWidget::dockLocationChanged, this, [this] { slAppSettingsChanged(); });
}

// Docks that do not suit the cards or the mode are not created at all, and their pointers are what
// the other methods test before use. The order matters in places: a page that another page takes
// as an argument, or that a later loop fills, has to be built first.
void QVX_MainWindow::createDockWindows()
{
    const bool bViewer = poSettings->bIsViewer();
    const bool bDebug = poSettings->m_bDebugMode;
    // These flags are read once and decide two different things: whether some docks exist at all
    // (timestamps, input preview) and whether others merely start visible (input mode, output
    // mode, output channels).
    const bool bInputs = poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0;
    const bool bOutputs = poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0;
    const bool bTimestamps = poSettings->bAnyTimestampEnabled();
    const Qt::DockWidgetAreas eSides = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;

    // 1, 2: project docks
    poDockProjectNavigator = poCreateDock(QT_TR_NOOP("Project Navigator"), "projectnavigator.html", nullptr, eSides);
    // Each page gets its dock as parent and is then set as the dock's widget, so the dock owns the
    // page and takes it along when it is deleted.
    poDlgProjectNavigator = new QVX_DlgProjectNavigator(poProject, poDockProjectNavigator);
    poDockProjectNavigator->setWidget(poDlgProjectNavigator);
    connect(poDockProjectNavigator, &QVX_DockWidget::sigClose, this, &QVX_MainWindow::slProjectNavigatorClosed);
    addDockWidget(Qt::RightDockWidgetArea, poDockProjectNavigator);
    poDockProjectNavigator->hide();

    poDockProjectInfos = poCreateDock(QT_TR_NOOP("Project Properties"), "projectinfos.html", nullptr, eSides);
    poDlgProjectInfos = new QVX_DlgProjectInfos(poDockProjectInfos);
    poDockProjectInfos->setWidget(poDlgProjectInfos);
    connect(poDockProjectInfos, &QVX_DockWidget::sigClose, this, &QVX_MainWindow::slProjectInfosClosed);
    addDockWidget(Qt::RightDockWidgetArea, poDockProjectInfos);
    poDockProjectInfos->hide();

    // 3: clock
    poDockClock = poCreateDock(QT_TR_NOOP("Clock"), "clockdialog.html", nullptr, eSides);
    poDlgClockSettings = new QVX_DlgClockSettings(poSettings, poDockClock);
    poDockClock->setWidget(poDlgClockSettings);
    vConnectDockSignals(poDockClock, true, true);
    addDockWidget(Qt::LeftDockWidgetArea, poDockClock);
    poDockClock->show();

    // Docks 4 to 11 are left out in viewer mode. Code that reaches for one of them must expect a
    // null pointer.
    if (!bViewer) {
        // 4, 5: modes
        poDockInputMode = poCreateDock(QT_TR_NOOP("Input Mode"), "modedialog.html", nullptr, eSides);
        poDlgModeSettings = new QVX_DlgModeSettings(poSettings, poDockInputMode);
        poDockInputMode->setWidget(poDlgModeSettings);
        vConnectDockSignals(poDockInputMode, true, true);
        addDockWidget(Qt::LeftDockWidgetArea, poDockInputMode);
        poDockInputMode->setVisible(bInputs);

        // Without an output channel the dock starts hidden and the page's
        // updates change nothing: it is built when first needed.
        poDockOutputMode = poCreateDock(QT_TR_NOOP("Output Mode"), "modedialog.html", nullptr, eSides);
        // The page is built at once when there are output channels, or when an initialising update
        // would write to the settings. In the second case putting it off would lose that write.
        if (bOutputs || QVX_DlgModeOutputSettings::bUpdateWrites(*poSettings, true)) {
            poDlgModeOutputSettings = new QVX_DlgModeOutputSettings(poSettings, poDockOutputMode);
            poDockOutputMode->setWidget(poDlgModeOutputSettings);
        } else {
            // A non-null poModeOutputSource is the mark that the page is still unbuilt. It
            // collects what the page's updates would have read until poModeOutputPage uses it up.
            // The event filter lets this window see the dock's events meanwhile, including a show
            // that does not pass through vSetDockVisible.
            poModeOutputSource = std::make_shared<ModeOutputInitSource>();
            poDockOutputMode->installEventFilter(this);
        }
        vConnectDockSignals(poDockOutputMode, true, true);
        addDockWidget(Qt::LeftDockWidgetArea, poDockOutputMode);
        poDockOutputMode->setVisible(bOutputs);

        // 6: trigger
        poDockTrigger = poCreateDock(QT_TR_NOOP("Trigger"), "triggerdialog.html", nullptr, eSides);
        poDlgTrigSettings = new QVX_DlgTrigSettings(poSettings, poDockTrigger);
        poDockTrigger->setWidget(poDlgTrigSettings);
        vConnectDockSignals(poDockTrigger, true, true);
        addDockWidget(Qt::LeftDockWidgetArea, poDockTrigger);
        poDockTrigger->show();

        // 7: timestamp setup
        if (bTimestamps) {
            poDockTimestamp = poCreateDock(QT_TR_NOOP("Timestamp"), "timestampdialog.html", nullptr, eSides);
            poDlgTimestampSettings = new QVX_DlgTimestampSettings(poSettings, poDockTimestamp);
            poDockTimestamp->setWidget(poDlgTimestampSettings);
            vConnectDockSignals(poDockTimestamp, true, true);
            addDockWidget(Qt::LeftDockWidgetArea, poDockTimestamp);
            poDockTimestamp->show();
        }

        // 8, 9: expert docks of the debug mode
        if (bDebug) {
            // The output dock comes first because the advanced control page takes poDlgOutputText
            // as an argument.
            poDockOutput = poCreateDock(QT_TR_NOOP("Output"), "", nullptr, Qt::AllDockWidgetAreas);
            poDlgOutputText = new QVX_DlgOutputText(poDockOutput);
            poDockOutput->setWidget(poDlgOutputText);
            vConnectDockSignals(poDockOutput, true, false);
            addDockWidget(Qt::BottomDockWidgetArea, poDockOutput);

            poDockAdvancedControl = poCreateDock(QT_TR_NOOP("Advanced Control"), "", nullptr, Qt::AllDockWidgetAreas);
            poDlgAdvancedControl =
                new QVX_DlgAdvancedQVXControl(poControl, poSettings, poDlgOutputText, poDockAdvancedControl);
            poDockAdvancedControl->setWidget(poDlgAdvancedControl);
            vConnectDockSignals(poDockAdvancedControl, true, false);
            addDockWidget(Qt::BottomDockWidgetArea, poDockAdvancedControl);
            poDockOutput->hide();
            poDockAdvancedControl->show();
        }

        // 10: channel input preview
        if (bInputs) {
            // This display has to exist before the channel loop of the info dock below, which also
            // feeds it the analog channels.
            poDockBarChart = poCreateDock(QT_TR_NOOP("Channel Input Preview"), "channelinputpreview.html", nullptr,
                                          Qt::AllDockWidgetAreas);
            poBarChartDisplay = new QVX_BarChartDisplay(poSettings, poDockBarChart);
            poDockBarChart->setWidget(poBarChartDisplay);
            vConnectDockSignals(poDockBarChart, false, true);
            addDockWidget(Qt::LeftDockWidgetArea, poDockBarChart);
            poDockBarChart->hide();
        }

        // 11: card monitor for the series that report temperatures and supplies
        const QVX_Device *poFirst = poSettings->poGetDevice(0);
        // Only the first device decides. With no device at index 0 the dock is created as well.
        if (!poFirst || poFirst->bIsQuazQuixSeries() || poFirst->bIsQuopSeries() || poFirst->bIsQuevSeries()) {
            // Its page (and the page's worker thread) waits for the dock's first show.
            poDockCardMonitor = poCreateDock(QT_TR_NOOP("Card Monitor"), "cardmonitor.html", nullptr, eSides);
            poDockCardMonitor->installEventFilter(this);
            vConnectDockSignals(poDockCardMonitor, true, true);
            addDockWidget(Qt::LeftDockWidgetArea, poDockCardMonitor);
            poDockCardMonitor->hide();
        }
    }

    // 12: info, filled with the cards' input channels
    poDockInfo = poCreateDock(QT_TR_NOOP("Info"), "infodialog.html", nullptr, eSides);
    poDlgInfo = new QVX_DlgInfo(poSettings, poCalculationData, poDockInfo);
    poDockInfo->setWidget(poDlgInfo);
    vConnectDockSignals(poDockInfo, true, true);
    addDockWidget(Qt::LeftDockWidgetArea, poDockInfo);
    poDockInfo->show();
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        const QVX_Device *poDevice = poSettings->poGetDevice(d);
        if (!poDevice)
            continue;
        // Analog channels go to the info page and, if it was built, to the input preview. Digital
        // channels go to the info page only.
        for (QVX_DevAIChannel *poChannel : poDevice->m_voAIChannels) {
            poDlgInfo->slAddDeviceChannel(poChannel);
            if (poBarChartDisplay)
                poBarChartDisplay->slAddChannel(poChannel);
        }
        for (QVX_DevDIChannel *poChannel : poDevice->m_voDIChannels)
            poDlgInfo->slAddDeviceChannel(poChannel);
    }

    // 13, 14: channel lists
    poDockChannelsInput = poCreateDock(QT_TR_NOOP("Input Channels"), "channeldialog.html", nullptr, eSides);
    poDlgChannels = new QVX_DlgChannels(poSettings, poCalculationControl, poDockChannelsInput);
    poDockChannelsInput->setWidget(poDlgChannels);
    vConnectDockSignals(poDockChannelsInput, true, true);
    addDockWidget(Qt::LeftDockWidgetArea, poDockChannelsInput);
    poDockChannelsInput->show();

    poDockChannelsOutput = poCreateDock(QT_TR_NOOP("Output Channels"), "channeldialog.html", nullptr, eSides);
    poDlgChannelsOutput = new QVX_DlgChannelsOutput(poSettings, poCalculationControl, poDockChannelsOutput);
    poDockChannelsOutput->setWidget(poDlgChannelsOutput);
    vConnectDockSignals(poDockChannelsOutput, true, true);
    addDockWidget(Qt::LeftDockWidgetArea, poDockChannelsOutput);
    poDockChannelsOutput->setVisible(bOutputs);

    // The entries go into the input channel page, so this loop has to follow its creation. The job
    // id is passed last, next to the name, short name, group and icon looked up from it.
    for (const int32_t lId : vlGetOfferedJobTypes()) {
        poDlgChannels->vAddCalculationAction(sGetJobTypeName(lId), sGetJobTypeShortName(lId),
                                             sGetJobTypeGroupName(lId), oGetJobTypeIcon(lId), lId);
    }

    // 15: jump to location, a floating dock of the digital displays
    poDockDigJumpToLocation = poCreateDock(QT_TR_NOOP("Jump to location"), "", "DigJumpToLocation", eSides);
    // This dock is neither added to a dock area nor connected through vConnectDockSignals. It is
    // hidden before it is made floating, so that it does not appear as a window of its own at
    // start.
    poDlgJumpToLocation = new QVX_DlgDigitalJumpToLocation(this);
    poDockDigJumpToLocation->setWidget(poDlgJumpToLocation);
    poDockDigJumpToLocation->hide();
    poDockDigJumpToLocation->setFloating(true);

    // 16: timestamp table; column 1 only when every card delivers the second word
    if (bTimestamps) {
        poDockTimestampTable = poCreateDock(QT_TR_NOOP("Timestamps"), "", nullptr, eSides);
        poDlgTimestampTable = new QVX_DlgTimestampTableDialog(poDockTimestampTable);
        poDockTimestampTable->setWidget(poDlgTimestampTable);
        vConnectDockSignals(poDockTimestampTable, true, true);
        addDockWidget(Qt::LeftDockWidgetArea, poDockTimestampTable);
        poDockTimestampTable->show();
        bool bHideSecondWord = false;
        for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
            const QVX_SettingTimestamp *poTimestamp = poSettings->poGetTimestampSetting(d);
            // One card without the bit is enough to hide the column, so the search stops there.
            // Available modes of 0x80001 give 0x80000 and keep the column, while 0x1 gives 0 and
            // hides it. A card without a timestamp setting is passed over and has no say.
            if (poTimestamp && !(poTimestamp->dwAvailTSModes & dwTimestampSecondWord)) {
                bHideSecondWord = true;
                break;
            }
        }
        poDlgTimestampTable->vSetColumnHidden(1, bHideSecondWord);
    }

    // 17: pulse generators of the first card that has them (extended
    // feature bit 3, the bit the dock itself is made for)
    if (poSettings->bAnyDeviceHasPulseGenerator()) {
        QVX_Device *poPulseDevice = nullptr;
        // The loop condition ends the search at the first hit, so with several suitable cards the
        // one with the lowest index is used. Features of 0xC masked with 0x8 give 0x8 and match;
        // 0x4 gives 0 and the search goes on.
        for (uint32_t d = 0; d < poSettings->dwGetDeviceCount() && !poPulseDevice; ++d) {
            QVX_Device *poDevice = poSettings->poGetDevice(d);
            if (poDevice && (poDevice->m_dwExtFeatures & dwExtFeaturePulseGenerator))
                poPulseDevice = poDevice;
        }
        poDockPulseGenerator = poCreateDock(QT_TR_NOOP("Pulse Generator"), "pulsegeneratordialog.html", nullptr, eSides);
        poDlgPulseGenerator = new QVX_DlgPulseGenerator(poPulseDevice, poDockPulseGenerator);
        poDockPulseGenerator->setWidget(poDlgPulseGenerator);
        vConnectDockSignals(poDockPulseGenerator, true, true);
        addDockWidget(Qt::LeftDockWidgetArea, poDockPulseGenerator);
        poDockPulseGenerator->show();
    }
}

// Returns the output mode page and builds it on the first call that needs it. Later calls return
// the same page. The result is null when the dock was never created, as in viewer mode, so callers
// have to test it.
QVX_DlgModeOutputSettings *QVX_MainWindow::poModeOutputPage()
{
    if (poDlgModeOutputSettings || !poModeOutputSource || !poDockOutputMode)
        return poDlgModeOutputSettings;
    // Moving the source out empties the member before the page is built. Should building the page
    // lead back into this method, the nested call returns at once instead of making a second page.
    // From here on vUpdateModeOutputPage also sends updates to the page itself.
    const std::shared_ptr<ModeOutputInitSource> poSource = std::move(poModeOutputSource);
    poDockOutputMode->removeEventFilter(this);
    poDlgModeOutputSettings = new QVX_DlgModeOutputSettings(poSettings, poDockOutputMode);
    // The updates it missed, as one: they wrote nothing.
    if (poSource->bInitSeen)
        poDlgModeOutputSettings->vUpdateFrom(*poSource);
    poDockOutputMode->setWidget(poDlgModeOutputSettings);
    // Qt does not show a widget that is set into an already visible dock, so the page has to be
    // shown explicitly.
    if (poDockOutputMode->isVisible())
        poDlgModeOutputSettings->show();
    vConnectModeOutputPage();
    // The dock may have been floated while it had no page. Its topLevelChanged signal found
    // nothing to connect then, so the key relay is switched on here.
    if (poDockOutputMode->isFloating())
        vRelayDockKeys(poDockOutputMode, true);
    return poDlgModeOutputSettings;
}

// The counterpart of poModeOutputPage for the card monitor, without missed updates to replay. It
// returns null when the dock does not exist, and afterwards the one page it has built.
QVX_DlgCardMonitor *QVX_MainWindow::poCardMonitorPage()
{
    if (poDlgCardMonitor || !poDockCardMonitor)
        return poDlgCardMonitor;
    poDockCardMonitor->removeEventFilter(this);
    // Without an interface or its control the page is given a null lock.
    QVX_InterfaceControl *poEngineSide = poInterface ? poInterface->poGetControl() : nullptr;
    poDlgCardMonitor =
        new QVX_DlgCardMonitor(poDockCardMonitor, poEngineSide ? poEngineSide->poGetEngineCallLock() : nullptr);
    // The run works on copies of the cards, but a reset stops it first all the same.
    if (poActResetHardware)
        connect(poActResetHardware, &QAction::triggered, poDlgCardMonitor, &QVX_DlgCardMonitor::slStopMonitoring);
    poDockCardMonitor->setWidget(poDlgCardMonitor);
    if (poDockCardMonitor->isVisible())
        poDlgCardMonitor->show();
    // As with the output mode page, a dock that was floated before its page existed gets the relay
    // now.
    if (poDockCardMonitor->isFloating())
        vRelayDockKeys(poDockCardMonitor, true);
    return poDlgCardMonitor;
}

// Passes an update to the output mode page without building the page needlessly. While it is
// unbuilt and the update would write nothing, only the source record is kept up to date. An update
// that would write builds the page, which first catches up on a recorded initialisation and then
// runs this update. Once the page exists, updates go straight to it.
void QVX_MainWindow::vUpdateModeOutputPage(bool bInitSettings)
{
    if (poModeOutputSource && !QVX_DlgModeOutputSettings::bUpdateWrites(*poSettings, bInitSettings)) {
        QVX_DlgModeOutputSettings::vKeepInitSource(*poSettings, bInitSettings, *poModeOutputSource);
        return;
    }
    if (QVX_DlgModeOutputSettings *poPage = poModeOutputPage())
        poPage->slUpdate(bInitSettings);
}

void QVX_MainWindow::createPreviewDock()
{
    poDockPreview = poCreateDock(QT_TR_NOOP("Preview"), "previewdisplay.html", nullptr,
                                 Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    poPreviewDisplay = new QVX_PreviewDisplay(poSettings, poDockPreview);
    if (poSettings)
        poPreviewDisplay->setEngineHandle(poSettings->poGetEngine());
    // visibilityChanged also fires when the dock is tabbed with others and its tab is selected or
    // left, so the display learns of that too. The connection is made before the dock joins the
    // window, so that the first change is not missed.
    connect(poDockPreview, &QDockWidget::visibilityChanged, poPreviewDisplay, &QVX_PreviewDisplay::slSetVisible);
    poDockPreview->setWidget(poPreviewDisplay);
    addDockWidget(Qt::TopDockWidgetArea, poDockPreview);
}

// --- Visibility ---

void QVX_MainWindow::vSetDockVisible(QDockWidget *poDock, bool bState)
{
    if (!poDock)
        return;
    // A page left unbuilt at start goes in before its dock shows, so that
    // the dock is laid out and drawn once, with its page.
    if (bState && poDock == poDockOutputMode && poModeOutputSource)
        poModeOutputPage();
    // The same preparation for the card monitor, whose unbuilt state shows in the missing page
    // pointer. Hiding a dock never builds its page.
    if (bState && poDock == poDockCardMonitor && !poDlgCardMonitor)
        poCardMonitorPage();
    poDock->setVisible(bState);
    slAppSettingsChanged();
}

// The preview has no page to build late, so it does not go through vSetDockVisible. Here
// slAppSettingsChanged is called even when there is no preview dock.
void QVX_MainWindow::slShowWinPreview(bool bState)
{
    if (poDockPreview) {
        if (bState)
            poDockPreview->show();
        else
            poDockPreview->hide();
    }
    slAppSettingsChanged();
}

// This slot and those that follow, down to the pulse generator, only choose the dock. Null
// handling, late page building and marking the settings all happen in vSetDockVisible.
void QVX_MainWindow::slShowWinChannelsInput(bool bState)
{
    vSetDockVisible(poDockChannelsInput, bState);
}
void QVX_MainWindow::slShowWinChannelsOutput(bool bState)
{
    vSetDockVisible(poDockChannelsOutput, bState);
}
void QVX_MainWindow::slShowWinInfo(bool bState)
{
    vSetDockVisible(poDockInfo, bState);
}
void QVX_MainWindow::slShowWinModeInput(bool bState)
{
    vSetDockVisible(poDockInputMode, bState);
}
// With true this may build the output mode page first, so the call can cost more than a plain
// show.
void QVX_MainWindow::slShowWinModeOutput(bool bState)
{
    vSetDockVisible(poDockOutputMode, bState);
}
void QVX_MainWindow::slShowWinClock(bool bState)
{
    vSetDockVisible(poDockClock, bState);
}
void QVX_MainWindow::slShowWinTrig(bool bState)
{
    vSetDockVisible(poDockTrigger, bState);
}
void QVX_MainWindow::slShowWinTimestamp(bool bState)
{
    vSetDockVisible(poDockTimestamp, bState);
}
void QVX_MainWindow::slShowWinAdvancedSettings(bool bState)
{
    vSetDockVisible(poDockAdvancedControl, bState);
}
void QVX_MainWindow::slShowWinAdvancedOutput(bool bState)
{
    vSetDockVisible(poDockOutput, bState);
}
void QVX_MainWindow::slShowWinTimestampTable(bool bState)
{
    vSetDockVisible(poDockTimestampTable, bState);
}
void QVX_MainWindow::slShowWinBarChart(bool bState)
{
    vSetDockVisible(poDockBarChart, bState);
}
void QVX_MainWindow::slShowWinProjectNavigator(bool bState)
{
    vSetDockVisible(poDockProjectNavigator, bState);
}
void QVX_MainWindow::slShowWinProjectInfo(bool bState)
{
    vSetDockVisible(poDockProjectInfos, bState);
}
void QVX_MainWindow::slShowWinCardMonitor(bool bState)
{
    vSetDockVisible(poDockCardMonitor, bState);
}
void QVX_MainWindow::slShowWinPulseGen(bool bState)
{
    vSetDockVisible(poDockPulseGenerator, bState);
}

// Shows the mode and channel docks only for directions the cards have, the expert docks only in
// debug mode, and leaves the rest of the checks to the slots. The project docks, the card monitor,
// the pulse generator and the jump dock are not part of it.
void QVX_MainWindow::slShowWinAllWindows()
{
    if (poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0) {
        slShowWinModeInput(true);
        slShowWinChannelsInput(true);
    }
    if (poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0) {
        slShowWinModeOutput(true);
        slShowWinChannelsOutput(true);
    }
    slShowWinPreview(true);
    slShowWinInfo(true);
    slShowWinClock(true);
    slShowWinTrig(true);
    slShowWinTimestamp(true);
    slShowWinTimestampTable(true);
    slShowWinBarChart(true);
    if (poSettings->m_bDebugMode) {
        slShowWinAdvancedSettings(true);
        slShowWinAdvancedOutput(true);
    }
    // The menu is updated last, once all docks have their new state.
    slUpdateWinMenu();
}

// --- Layout toggles ---

static bool bAnyVisible(std::initializer_list<QDockWidget *> lpoDocks)
{
    for (QDockWidget *poDock : lpoDocks) {
        if (poDock && poDock->isVisible())
            return true;
    }
    return false;
}

// If at least one setup dock is visible, the layout is saved and the whole group is hidden; if
// none is, the saved layout comes back. What counts is the state on screen and not a flag, so
// docks the user closed one by one are taken into account.
void QVX_MainWindow::slToggleSetup()
{
    const std::initializer_list<QDockWidget *> lpoSetup = {
        poDockChannelsInput,  poDockClock,      poDockTrigger,         poDockInputMode, poDockTimestamp,
        poDockChannelsOutput, poDockOutputMode, poDockAdvancedControl, poDockOutput};
    if (bAnyVisible(lpoSetup)) {
        // The layout has to be saved before the first hide, or the snapshot would hold the docks
        // as hidden and restoring it would bring nothing back. The number serves both as the key
        // in layoutToggleStates and as the version for saveState; restoreState rejects a state
        // whose version differs.
        layoutToggleStates[0] = saveState(0);
        for (QDockWidget *poDock : lpoSetup) {
            if (poDock)
                poDock->hide();
        }
        // The display windows are fitted to the room gained: two or more are tiled unless the area
        // is in tab mode, a single one is maximised, and with none nothing happens.
        const QList<QMdiSubWindow *> loWindows = poMdiArea->subWindowList(QMdiArea::CreationOrder);
        if (loWindows.size() >= 2 && !poMdiArea->bTabMode)
            poMdiArea->slTileSubWindows();
        else if (loWindows.size() == 1)
            loWindows.first()->showMaximized();
    } else if (layoutToggleStates.contains(0)) {
        restoreState(layoutToggleStates.value(0), 0);
    }
}

void QVX_MainWindow::slToggleSetupInfo()
{
    const bool bSetup = bAnyVisible({poDockChannelsInput, poDockClock, poDockTrigger, poDockInputMode, poDockTimestamp,
                                     poDockChannelsOutput, poDockOutputMode, poDockAdvancedControl, poDockOutput});
    if (bSetup ||
        bAnyVisible({poDockInfo, poDockTimestampTable, poDockBarChart, poDockProjectInfos, poDockProjectNavigator})) {
        // This toggle has its own entry, 1, so it does not overwrite the snapshot slToggleSetup
        // keeps under 0. It too has to be taken before anything is hidden.
        layoutToggleStates[1] = saveState(1);
        for (QDockWidget *poDock : {poDockInfo, poDockTimestampTable, poDockBarChart, poDockCardMonitor,
                                    poDockProjectInfos, poDockProjectNavigator}) {
            if (poDock && poDock->isVisible())
                poDock->hide();
        }
        slToggleSetup();
    } else if (layoutToggleStates.contains(1)) {
        restoreState(layoutToggleStates.value(1), 1);
    }
}

void QVX_MainWindow::slToggleSetupInfoPreview()
{
    const bool bInfo =
        bAnyVisible({poDockChannelsInput, poDockClock, poDockTrigger, poDockInputMode, poDockTimestamp,
                     poDockChannelsOutput, poDockOutputMode, poDockAdvancedControl, poDockOutput, poDockInfo,
                     poDockTimestampTable, poDockBarChart, poDockProjectInfos, poDockProjectNavigator});
    if (bInfo || bAnyVisible({poDockCardMonitor, poDockPreview})) {
        // Saved under key 2 while the preview is still visible. When slToggleSetupInfo then takes
        // its own snapshot under key 1, the preview is already hidden in that one, so only entry 2
        // can bring it back.
        layoutToggleStates[2] = saveState(2);
        if (poDockPreview && poDockPreview->isVisible())
            poDockPreview->hide();
        slToggleSetupInfo();
    } else if (layoutToggleStates.contains(2)) {
        restoreState(layoutToggleStates.value(2), 2);
    }
}

// --- Key relay of floating docks ---

void QVX_MainWindow::slDockWindowFloatingChanged(bool bFloating)
{
    if (QVX_DockWidget *poDock = qobject_cast<QVX_DockWidget *>(sender()))
        vRelayDockKeys(poDock, bFloating);
}

// A floating dock is a window of its own, and Qt stops passing unhandled key events upwards at a
// window. The page therefore relays them by signal while it floats. Once docked again the relay is
// cut, as keys could otherwise arrive twice. A missing page, or one of neither dialog type, is
// ignored.
void QVX_MainWindow::vRelayDockKeys(QVX_DockWidget *poDock, bool bFloating)
{
    QWidget *poPage = poDock->widget();
    if (QVX_SetupDialog *poSetup = qobject_cast<QVX_SetupDialog *>(poPage)) {
        // The relay can be requested again while it is already on. Qt::UniqueConnection keeps it
        // single, so one key press is not posted twice.
        if (bFloating)
            connect(poSetup, &QVX_SetupDialog::sigRelayKeyEvent, this, &QVX_MainWindow::slPostRelayedKeyEvent,
                    Qt::UniqueConnection);
        else
            disconnect(poSetup, &QVX_SetupDialog::sigRelayKeyEvent, this, &QVX_MainWindow::slPostRelayedKeyEvent);
    } else if (QVX_TableDialog *poTable = qobject_cast<QVX_TableDialog *>(poPage)) {
        if (bFloating)
            connect(poTable, &QVX_TableDialog::sigRelayKeyEvent, this, &QVX_MainWindow::slPostRelayedKeyEvent,
                    Qt::UniqueConnection);
        else
            disconnect(poTable, &QVX_TableDialog::sigRelayKeyEvent, this, &QVX_MainWindow::slPostRelayedKeyEvent);
    }
}

// The event is posted, not sent, so it is handled after the relaying page has finished with its
// own. postEvent takes ownership, which is why the event is created with new and not deleted here.
// It carries no text and only a press is posted, so handlers have to go by key and modifiers.
void QVX_MainWindow::slPostRelayedKeyEvent(int lKey, Qt::KeyboardModifiers eMods)
{
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, lKey, eMods, QString(), false, 1),
                                Qt::NormalEventPriority);
}

// --- Preview and project docks ---

// Waits for the preview's data thread after aborting its read. Events are processed
// meanwhile and may call this slot again: a nested call returns at once. The wait
// ends after a bound, with a line in the debug log, so a stuck thread cannot hold
// the window for ever.
void QVX_MainWindow::slClosePreview()
{
    if (!poPreviewDisplay || bClosingPreview)
        return;
    // The flag turns nested calls away while events are processed below. It is cleared at the
    // single exit after the loop, so a return added in between would have to clear it too, or the
    // preview could not be closed this way again.
    bClosingPreview = true;
    poPreviewDisplay->slAbortPreview();
    QElapsedTimer oWait;
    oWait.start();
    // The pointer is tested again on each pass because the events processed in the loop can run
    // code that changes it.
    while (poPreviewDisplay && poPreviewDisplay->bIsDataThreadBusy()) {
        // The loop goes on up to and including 10000 ms and gives up from 10001 ms. The method
        // then returns with the thread still busy, so a return alone does not prove that the
        // thread has finished.
        if (oWait.elapsed() > llPreviewCloseWaitMs) {
            QVX_DebugLog::poGetInstance()->vWriteMessage(
                QStringLiteral("Preview close: the preview data thread is still busy after %1 ms, not waiting longer")
                    .arg(llPreviewCloseWaitMs));
            break;
        }
        // Yielding gives the data thread a chance to run, since processEvents returns at once when
        // nothing is pending and the loop would otherwise just spin.
        sched_yield();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    bClosingPreview = false;
}

// Runs when the dock reports its own closing, and takes the check mark off the menu action so that
// the menu agrees with the screen.
void QVX_MainWindow::slProjectNavigatorClosed()
{
    if (poDlgProjectNavigator)
        poActShowWinProjectNavigator->setChecked(false);
}

void QVX_MainWindow::slProjectInfosClosed()
{
    if (poDlgProjectInfos)
        poActShowWinProjectInfo->setChecked(false);
}

// Sets the project actions for an opened or a closed project. On opening, poProject must already
// describe the new project, since its state decides which actions are offered.
void QVX_MainWindow::slProjectOpen(bool bState)
{
    poActSetProjectSettings->setEnabled(bState);
    if (bState) {
        // A temporary project can be saved, but template, zip and close are hidden for it. For a
        // project that is not temporary those three are visible and enabled, and the state of the
        // save action is left alone here.
        const bool bDefault = poProject->bIsTemporary();
        poActFileProjectSaveAsTemplate->setEnabled(!bDefault);
        poActFileProjectSaveAsTemplate->setVisible(!bDefault);
        poActFileProjectZip->setEnabled(!bDefault);
        poActFileProjectZip->setVisible(!bDefault);
        poActShowWinProjectInfo->setEnabled(poProject->bHasProjectInfos());
        poActShowWinProjectNavigator->setEnabled(poProject->bNavigatorAvailable);
        poActFileProjectClose->setVisible(!bDefault);
        poActFileProjectClose->setEnabled(true);
        // Any open project may be saved under another name; the close
        // before an open disabled it, and no run has enabled it again yet.
        poActFileProjectSaveAs->setEnabled(true);
        if (bDefault)
            poActFileProjectSave->setEnabled(true);
        return;
    }
    poActFileProjectSaveAsTemplate->setEnabled(false);
    poActFileProjectSaveAsTemplate->setVisible(false);
    poActFileProjectZip->setEnabled(false);
    poActFileProjectZip->setVisible(false);
    poActShowWinProjectInfo->setEnabled(false);
    poActShowWinProjectNavigator->setEnabled(false);
    poActFileProjectClose->setVisible(false);
    if (poDockProjectNavigator)
        poDockProjectNavigator->hide();
    if (poDockProjectInfos)
        poDockProjectInfos->hide();
    // slUpdateProjectInfos gave this page pointers into the project's data, so the page is cleared
    // when the project closes.
    if (poDlgProjectInfos)
        poDlgProjectInfos->vClear();
    poActFileProjectSaveAs->setEnabled(false);
    setWindowTitle(poSettings->sGetProgramTitle());
}

// Shows the properties dock and fills its page when an open project has such infos, and otherwise
// hides the dock and disables its action.
void QVX_MainWindow::slUpdateProjectInfos()
{
    if (poProject->bIsOpen() && poProject->bHasProjectInfos()) {
        // The page's forms write typed values into the record's own lists.
        if (poDlgProjectInfos) {
            // The page receives addresses, not copies: edits land directly in the project's data,
            // and the lists have to stay in place for as long as the page uses them.
            poDlgProjectInfos->vSetProjectInfoFields(&poProject->oGetData().oProjectInfoFields);
            poDlgProjectInfos->vSetFileInfoFields(&poProject->oGetData().oFileInfoFields);
        }
        if (poDockProjectInfos)
            poDockProjectInfos->show();
        poActShowWinProjectInfo->setEnabled(true);
        poActShowWinProjectInfo->setChecked(true);
    } else {
        if (poDockProjectInfos)
            poDockProjectInfos->hide();
        poActShowWinProjectInfo->setEnabled(false);
    }
}
