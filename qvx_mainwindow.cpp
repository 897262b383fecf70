// SPDX-License-Identifier: GPL-3.0-or-later
// Construction of the main window and the destructor.
#include "qvx_mainwindow.h"
#include "settings/qvx_iconcache.h"
#include "settings/setupfile/setupfilelimits.h"
#include "widgets/qvx_dockwidget.h"

#include "automation/qvx_automation.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_calculationdata.h"
#include "automation/qvx_controlsequencehardware.h"
#include "automation/qvx_checkfornewversion.h"
#include "automation/qvx_debuglog.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "automation/qvx_dlgautomation.h"
#include "automation/qvx_dlgremotecontrol.h"
#include "automation/qvx_documentation.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "widgets/qvx_mdiarea.h"
#include "qvx_names.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "project/qvx_project.h"
#include "automation/qvx_remotecontrol.h"
#include "report/generator/qvx_reportformulareferences.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_splashpointer.h"
#include "widgets/qvx_repaintpacer.h"
#include "widgets/qvx_separatorstyle.h"
#include "widgets/qvx_splashscreen.h"
#include "widgets/qvx_statustext.h"
#include "widgets/toolbars/qvx_toolbar.h"
#include "settings/setupfile/setuprecord.h"
#include "settings/usersettings/shortcuttable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSignalMapper>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "dialogs/panels/qvx_dlgcardmonitor.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "calculation/qvx_jobcontrol.h"

namespace {
// A picture file's pixels in a pixmap that nothing else shares: one loaded
// as a QPixmap stays shared with the pixmap cache, and one taken over from
// an image shares it while the image lives (here only until the return).
QPixmap oLoadUnsharedPicture(const QString &sPath)
{
    return QPixmap::fromImage(QImage(sPath));
}


// The program code by which the card start-up asks to end silently.
constexpr uint32_t kdwQuitApplication = 0x11000002;

// How often the start actions look again whether a start button held
// pressed was released.
constexpr int kiStartActionsHoldMs = 50;

} // namespace

QVX_MainWindow::QVX_MainWindow(QStringList &lsStartList, QStringList lsLanguageFiles, int32_t lLanguageId,
                               StartFlags *poStartFlags, bool bDebug, QWidget *poParent, Qt::WindowFlags oFlags)
    : QMainWindow(poParent, oFlags)
    , m_bDebug(bDebug)
{
    vInitQuvex6Resources();
    // 1. Translators are members; the setup record and the flags.
    poSetupRecord = new SetupRecord();
    poDisplayControl = QVX_DisplayControl::poGetInstance();
    setAttribute(Qt::WA_AcceptDrops);
    // Formulas' "Calculation." and "Display." references resolve through the
    // report's text variables over this window's displays, before any setup
    // or project can make a formula job.
    QVX_ReportFormulaReferences::poGetInstance()->vActivate([this] {
        QList<QVX_BaseDisplay *> lpoDisplays;
        slGetDisplayList(&lpoDisplays);
        return lpoDisplays;
    });

    // 2.-3.
    // Pictures on the dock separators, drawn by a style of the window's own
    // rather than a style sheet: a style sheet on the window sends every
    // widget inside it through the style sheet engine, which made the start
    // about a fifth slower. The separators look the same; spin boxes in the
    // docks get the toolkit's own height (one pixel more than the style
    // sheet engine gives them).
    auto *poSeparatorStyle = new QVX_SeparatorStyle(QStringLiteral(":/resources/images/separator-horizontal.png"),
                                                    QStringLiteral(":/resources/images/separator-vertical.png"));
    poSeparatorStyle->setParent(this);
    setStyle(poSeparatorStyle);
    QCoreApplication::installTranslator(&oAppTranslator);
    QCoreApplication::installTranslator(&oToolkitTranslator);

    lsCommandLineImports = poStartFlags->lsOtherFiles;
    const QStringList lsStartEntries = lsStartList + lsTakeStartFiles(lsCommandLineImports);

    // 4.
    poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetLanguageFiles(lsLanguageFiles, lLanguageId);

    // 5. Splash screen. The picture is kept as a plain pixel map (the
    // resource compiler compresses it smaller than its PNG was): decoding the
    // PNG filters cost about a twentieth of the start.
    // Handed over as the only reference to its pixels, so the hints are
    // drawn into them without a copy of the whole picture.
    poSplashScreen = new QVX_SplashScreen(poSettings->bGetShowStartDlg(), oLoadUnsharedPicture(
                                              QStringLiteral(":/resources/images/splashscreen.ppm")));
    vSetCurrentSplashScreen(poSplashScreen);
    if (!poStartFlags->bRestarted) {
        if (!poSettings->bGetShowStartDlg())
            poSplashScreen->drawStartManagerHint(true);
        poSplashScreen->show();
        QCoreApplication::processEvents();
    }

    // 6. The usable desktop.
    int32_t lDesktopWidth = 0;
    int32_t lDesktopHeight = 0;
    const QList<QScreen *> loScreens = QGuiApplication::screens();
    for (QScreen *poScreen : loScreens)
        lDesktopWidth += poScreen->availableGeometry().width();
    if (!loScreens.isEmpty())
        lDesktopHeight = loScreens.first()->availableGeometry().height();
    poSettings->vSetDesktopArea(lDesktopWidth, lDesktopHeight);

    // 7. Stored language.
    if (lLanguageId > 0 && lLanguageId <= lsLanguageFiles.size()) {
        oAppTranslator.load(QVX_Names::sLanguagesFolder + lsLanguageFiles.at(lLanguageId - 1));
        loadToolkitTranslation(lLanguageId - 1);
    }

    // 8.
    if (m_bDebug)
        poSettings->m_bDebugMode = true;

    // 9. Engine interface and acquisition control; they drive the
    // calculation jobs through the job control.
    QVX_JobControl::vRegisterAsJobHost();
    poInterface = new QVX_Interface(poSettings);
    poControl = new QVX_Control(poSettings, poInterface);
    // Debug mode reports run and loop times (the "Output" dock's loop figures).
    if (poSettings->m_bDebugMode && poInterface->poGetControl())
        poInterface->poGetControl()->vSetMeasureTimes(true);
    connect(poControl, &QVX_Control::sigQuvex6StartDialog, this, &QVX_MainWindow::slQuvex6StartDialog);
    connect(poControl, &QVX_Control::sigShowErrorMessage, this,
            qOverload<int, QString>(&QVX_MainWindow::slShowMessageBox));
    connect(poControl, &QVX_Control::sigGUIStateChanged, this, &QVX_MainWindow::slGUIStateChanged);
    connect(poControl, &QVX_Control::sigCloseDisplays, this, &QVX_MainWindow::slCloseDisplays);
    connect(poControl, &QVX_Control::sigAbortDisplays, this, &QVX_MainWindow::slDisplaysAbortProgress);
    connect(poControl, &QVX_Control::sigClosePreview, this, &QVX_MainWindow::slClosePreview);
    connect(poControl, &QVX_Control::sigCloseApplication, this, &QVX_MainWindow::slCloseApplication);
    connect(poControl, &QVX_Control::sigNotifySettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    connect(poControl, &QVX_Control::sigSetStatusBar, this, &QVX_MainWindow::slShowStatusBarMessage);
    connect(poControl, &QVX_Control::sigUpdateRunIndicator, this, &QVX_MainWindow::slTurnLoopButton);
    connect(poControl, &QVX_Control::sigShowMessage, this,
            qOverload<int, QString, QString>(&QVX_MainWindow::slShowMessageBox));

    // 10.
    setWindowIcon(QVX_IconCache::oIcon(QStringLiteral(":/resources/icons/qvxlogo.ico")));
    connect(this, &QVX_MainWindow::sigHandleDroppedURLs, this, &QVX_MainWindow::slDropEventHandler,
            Qt::QueuedConnection);
    setAcceptDrops(true);

    // 11. Serial numbers of a start setup.
    QVector<uint32_t> loSerials;
    const QString sStartSetup = sFindStartSetupFile(lsStartEntries, poSettings->sGetSetupDir());
    if (!sStartSetup.isEmpty())
        loSerials = oReadSetupSerials(sStartSetup);

    // 12. Update check.
    poCheckForNewVersion = new QVX_CheckForNewVersion(this);
    connect(poCheckForNewVersion, &QVX_CheckForNewVersion::sigErrorOccurred, this,
            &QVX_MainWindow::slVersionCheckFailed);
    connect(poCheckForNewVersion, &QVX_CheckForNewVersion::sigSendMessage, this,
            qOverload<int, QString, QString>(&QVX_MainWindow::slShowMessageBox));
    connect(poCheckForNewVersion, &QVX_CheckForNewVersion::sigStartUpdate, this,
            &QVX_MainWindow::slUpdateApplication);

    // 13. Project.
    poProject = new QVX_Project(this, poControl);
    connect(poProject, &QVX_Project::sigProjectOpen, this, &QVX_MainWindow::slProjectOpen);
    connect(poProject, &QVX_Project::sigStatusMessage, this,
            [this](const QString &sText) { statusBar()->showMessage(sText); });
    connect(poProject, &QVX_Project::sigUpdateProjectInfos, this, &QVX_MainWindow::slUpdateProjectInfos);
    connect(poProject, &QVX_Project::sigProjectSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    poControl->vSetProject(poProject);
    poSettings->vSetProject(poProject);

    // 14. Which cards.
    if (!poStartFlags->sProjectPath.isEmpty()) {
        loSerials = poProject->oGetMatchingSerialNumbers(poStartFlags->sProjectPath);
        sProjectToOpen = poStartFlags->sProjectPath;
        bOpenProjectAtStart = true;
    }
    if (poStartFlags->lSerialNumber != 0)
        loSerials = {static_cast<uint32_t>(poStartFlags->lSerialNumber)};

    // 15. Card start-up.
    const uint32_t dwInit = poControl->selectHardwareAtStart(loSerials, poStartFlags->bIgnoreSync);
    // The start-up's last message stays on the splash screen until it goes.
    poSplashScreen->vFlushMessage();
    if (dwInit != 0) {
        poSplashScreen->hide();
        poStartFlags->bContinue = false;
        if (dwInit == kdwQuitApplication)
            return;
        poSettings->vSetShowStartDlg(true);
        slShowMessageBox(2, poControl->errorText(dwInit, 0));
        return;
    }

    // 16.-18. Title and status bar.
    setWindowTitle(poSettings->sGetProgramTitle());
    if (m_bDebug) {
        poCardStatusButton = new QToolButton(this);
        poCardStatusButton->setObjectName(QStringLiteral("poButtonCardStatus"));
        poCardStatusButton->setIcon(QIcon(QStringLiteral(":/resources/images/detailedcardstatus.png")));
        poCardStatusButton->setCheckable(true);
        poCardStatusButton->setChecked(false);
        connect(poCardStatusButton, &QToolButton::clicked, this, &QVX_MainWindow::slShowDetailedCardStatus);
        statusBar()->addWidget(poCardStatusButton);
    }
    // All repaints of the window reach the screen together, at most 60
    // times a second.
    poRepaintPacer = new QVX_RepaintPacer(this, 1000 / 60);
    poStatusLabel = new QVX_StatusText(this);
    poStatusLabel->setObjectName(QStringLiteral("poLabelStatus"));
    statusBar()->addWidget(poStatusLabel, 1);
    poStatusLabel->setText(tr("Ready"));

    // 19. Calculations, plug-ins, shortcuts, sync groups.
    poCalculationData = new QVX_CalculationData(poSettings, this);
    poSettings->poCreateGeneralResultsChannel();
    poCalculationControl = new QVX_CalculationControl(poControl, poSettings, poCalculationData, this);
    connect(poCalculationControl, &QVX_CalculationControl::sigNewCalcJobsCreated, this,
            &QVX_MainWindow::slAppSettingsChanged);
    poPlugInManager = QVX_PlugInManager::poGetInstance();
    poShortcutTable = new ShortcutTable(poSettings->m_bDebugMode);
    poSyncDispControl = QVX_SyncDispControl::poGetInstance();

    // 20. Automation. The first script named on the command line is loaded
    // here and started by the delayed start-up; a failed load is shown and
    // the program starts without it.
    // A script's start is refused as the window's own while a setup loads.
    poAutomation = new QVX_Automation(
        this, std::make_unique<QVX_ControlSequenceHardware>(
                  poControl, QVX_JobControl::poGetInstance(),
                  [this](const QString &sCommand) { return bRefuseScriptStart(sCommand); }));
    poDlgAutomation = new QVX_DlgAutomation(poAutomation, this);
    connect(poAutomation, &QVX_Automation::sigSequenceFinished, this, &QVX_MainWindow::slSequenceFinished);
    for (const QString &sEntry : qAsConst(lsStartList)) {
        if (sEntry.endsWith(QLatin1String(".qvxseq"))) {
            if (poAutomation->dwLoadSequence(sEntry) == 0)
                bStartSequence = true;
            else
                vShowSequenceLoadError(sEntry);
            break;
        }
    }

    // 21. Remote control.
    poRemoteControl = new QVX_RemoteControl(this, this);
    // The controller's commands run inside the dispatch, before its reply.
    // A start is refused as the window's own while a setup loads; the
    // controller is answered why.
    poRemoteControl->vSetStartRefusal([this]() { return sStartRefusal(); });
    connect(poRemoteControl, &QVX_RemoteControl::sigStartSingle, poControl,
            [this]() {
                if (!bRefuseStartWhileLoading())
                    poControl->slStartSingle();
            },
            Qt::DirectConnection);
    connect(poRemoteControl, &QVX_RemoteControl::sigStartLoop, poControl,
            [this]() {
                if (!bRefuseStartWhileLoading())
                    poControl->startLoop(false);
            },
            Qt::DirectConnection);
    connect(poRemoteControl, &QVX_RemoteControl::sigStopHardware, poControl, &QVX_Control::slStopHardware,
            Qt::DirectConnection);
    connect(poRemoteControl, &QVX_RemoteControl::sigAbortHardware, poControl, &QVX_Control::slAbortHardware,
            Qt::DirectConnection);
    connect(poRemoteControl, &QVX_RemoteControl::sigForceTrigger, poControl, &QVX_Control::slForceTrigger,
            Qt::DirectConnection);
    // Queued: a project's script asks before its first run, and that box
    // must not open inside the datagram dispatch.
    connect(poRemoteControl, &QVX_RemoteControl::sigSequenceStart, this, [this]() { slSequenceStart(true); },
            Qt::QueuedConnection);
    poDlgRemoteControl = new QVX_DlgRemoteControl(poRemoteControl, this);

    // 22. Display area, sub-window mapper, start-up timer.
    poMdiArea = new QVX_MdiArea(this);
    poMdiArea->setObjectName(QStringLiteral("poMdiArea"));
    setCentralWidget(poMdiArea);
    connect(poMdiArea, &QMdiArea::subWindowActivated, this, &QVX_MainWindow::slWindowActivated);
    connect(poMdiArea, &QVX_MdiArea::sigTabClosed, this, &QVX_MainWindow::slMdiAreaTabClosed);
    poWindowMapper = new QSignalMapper(this);
    connect(poWindowMapper, &QSignalMapper::mappedWidget, this, &QVX_MainWindow::slSetActiveSubWindow);
    poStartupTimer = new QTimer(this);
    poStartupTimer->setObjectName(QStringLiteral("poStartupTimer"));
    poStartupTimer->setSingleShot(true);
    connect(poStartupTimer, &QTimer::timeout, this, &QVX_MainWindow::slDelayedStartup);

    // 23. The GUI builders.
    createActions();
    createHelpLinks();
    createMenus();
    createToolBars();
    createDockWindows();

    // 24. Job control.
    poJobControl = QVX_JobControl::poGetInstance();
    poStartActionsHoldTimer = new QTimer(this);
    poStartActionsHoldTimer->setSingleShot(true);
    poStartActionsHoldTimer->setInterval(kiStartActionsHoldMs);
    connect(poStartActionsHoldTimer, &QTimer::timeout, this,
            [this] { vApplyHwStartActions(poJobControl->bAllJobsReady()); });
    connect(poJobControl, &QVX_JobControl::sigAllJobsReady, this, &QVX_MainWindow::slEnableHwStartActions);

    // 25.-26.
    updateCardDependentActions();
    createPreviewDock();
    vConnectDockPanels();
    if (poToolBarADisp)
        poToolBarADisp->hide();
    if (poToolBarDDisp)
        poToolBarDDisp->hide();
    poSettings->vAnnounceChannels(true);
    poControl->slUpdateGuiElements(true);

    // 27. User settings file.
    for (const QString &sEntry : qAsConst(lsStartList)) {
        if (sEntry.endsWith(QLatin1String(".qvxusr"))) {
            poSettings->vSetRequestedUserSettingsFile(sEntry);
            break;
        }
    }
    if (bLoadQVXUserSettings()) {
        poStartFlags->bLoadUserLayout = true;
    } else {
        applyDefaultShortcuts();
        arrangeDefaultDocks();
        poStartFlags->bLoadUserLayout = false;
        setWindowState(Qt::WindowMaximized);
    }

    // 28.
    retranslateTexts();
    if (poSettings->bIsViewer()) {
        poSettings->vSetGUIState(0);
        slGUIStateChanged();
    }

    // 29.-32. Start displays, their channels and the export preset.
    bool bAnalogCreated = false;
    bool bDigitalCreated = false;
    createStartDisplays(bAnalogCreated, bDigitalCreated);
    poStartFlags->bTileHorizontally = bAnalogCreated && bDigitalCreated && !poSettings->m_bMdiTabBar;
    clearDigitalInputMasks();
    vFillStartDisplays(true);
    std::vector<QVX_Channel *> voExport;
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        QVX_Device *poDevice = poSettings->poGetDevice(d);
        if (poDevice->bIsDigitalCard()) {
            for (int i = 0; i < poDevice->m_voDIChannels.size(); ++i)
                voExport.push_back(poDevice->m_voDIChannels.at(i));
        } else {
            for (int i = 0; i < poDevice->m_voAIChannels.size(); ++i)
                voExport.push_back(poDevice->m_voAIChannels.at(i));
        }
    }
    poSettings->vSetExportChannels(voExport);

    // 33.-34. Files of the command line.
    vImportStartDataFiles(lsStartList);
    vChooseStartProjectOrSetup(lsStartEntries);

    // 35.
    if (poMdiArea->bTabMode && poMdiArea->currentSubWindow()) {
        slWindowActivated(poMdiArea->currentSubWindow());
        poMdiArea->currentSubWindow()->showMaximized();
    }

    // 36.-37.
    bShowWelcomeDialog = poSettings->bGetShowProjectWelcomeDlg() && !poSettings->bGetViewerRequest()
                         && !bOpenProjectAtStart && !bLoadSetupAtStart && !bStartSequence;
    slProjectOpen(false);

    // 38. The miscellaneous file channel: the settings' general results
    // channel (made at step 19), which carries the values of jobs without a
    // channel of their own. One channel: the jobs write into it and the Info
    // dock lists it. The settings keep it and delete it with themselves.
    QVX_FileAIChannel *poMiscChannel = poSettings->poCreateGeneralResultsChannel()->poGetFileAIChannel();
    poMiscChannel->vSetColor(Qt::white);
    poSettings->vSetMiscChannel(poMiscChannel);
    Q_EMIT poSettings->sigAddFileChannel(poMiscChannel);

    // 39.
    bBuilt = true;
    poStartupTimer->start(100);
    poSplashScreen->hide();
    delete poSplashScreen;
    poSplashScreen = nullptr;
    vSetCurrentSplashScreen(nullptr);
}

QVX_MainWindow::~QVX_MainWindow()
{
    // Formulas of jobs that run on find no display and no job any more.
    QVX_ReportFormulaReferences::poGetInstance()->vDeactivate();
    // The widget teardown below hides the display windows, and the area
    // reports each activation change: this window's own part is gone by then.
    if (poMdiArea)
        disconnect(poMdiArea, nullptr, this, nullptr);
    // The same teardown hides the preview's dock, whose visibility drives
    // the preview's job state and screen: the parts they use go first.
    if (poDockPreview)
        QObject::disconnect(static_cast<QDockWidget *>(poDockPreview), &QDockWidget::visibilityChanged,
                            static_cast<const QObject *>(nullptr), static_cast<void **>(nullptr));
    vDeleteFloatingWindows();
    // A running script reads the acquisition control until its thread has
    // ended: the automation goes before the control does.
    delete poDlgAutomation;
    poDlgAutomation = nullptr;
    delete poAutomation;
    poAutomation = nullptr;
    if (poControl)
        poControl->vSetProject(nullptr);
    // The card monitor reads through the engine and its call lock: it ends first.
    if (poDlgCardMonitor)
        poDlgCardMonitor->vShutDown();
    delete poProject;
    poProject = nullptr;
    delete poControl;
    poControl = nullptr;
    delete poInterface;
    poInterface = nullptr;
    delete poShortcutTable;
    poShortcutTable = nullptr;
    if (poPlugInManager)
        QVX_PlugInManager::vDeleteInstance();
    QVX_SyncDispControl::deleteInstance();
    QVX_Documentation::vDeleteInstance();
    QVX_DisplayControl::vDeleteInstance();
    if (poSplashScreen) {
        vSetCurrentSplashScreen(nullptr);
        delete poSplashScreen;
    }
    delete poSetupRecord;
    QCoreApplication::removeTranslator(&oAppTranslator);
    QCoreApplication::removeTranslator(&oToolkitTranslator);
}

QString QVX_MainWindow::sFindStartSetupFile(const QStringList &lsStartList, const QString &sSetupDir)
{
    for (const QString &sEntry : lsStartList) {
        QString sCandidate;
        if (sEntry.endsWith(QLatin1String(".qvxcfg"))) {
            sCandidate = QFileInfo(sEntry).isRelative() ? sSetupDir + sEntry : sEntry;
        } else if (sEntry.endsWith(QLatin1String(".qvxprj"))) {
            const QFileInfo oProject(sEntry);
            sCandidate = oProject.path() + QStringLiteral("/setups/") + oProject.completeBaseName()
                         + QStringLiteral(".qvxcfg");
        } else if (sEntry.endsWith(QLatin1String(".qvxseq"))) {
            const QString sFile = QVX_Automation::sGetFirstLoadPath(sEntry);
            if (sFile.endsWith(QLatin1String(".qvxprj"))) {
                const QFileInfo oProject(sFile);
                sCandidate = oProject.path() + QStringLiteral("/setups/") + oProject.completeBaseName()
                             + QStringLiteral(".qvxcfg");
            } else {
                sCandidate = sFile;
            }
        }
        if (!sCandidate.isEmpty() && QFileInfo::exists(sCandidate))
            return sCandidate;
    }
    return QString();
}

QVector<uint32_t> QVX_MainWindow::oReadSetupSerials(const QString &sSetupFile)
{
    QVector<uint32_t> loSerials;
    // The settings library reads the whole file; a huge one is no setup.
    if (QFileInfo(sSetupFile).size() > QVX_SetupFileLimits::kMaxFileBytes
        || !QVX_SetupFileLimits::bSafeTaggedValues(sSetupFile))
        return loSerials;
    QSettings oSetup(sSetupFile, QSettings::IniFormat);
    for (uint32_t i = 0; i < QVX_SetupFileLimits::kMaxCards; ++i) {
        oSetup.beginGroup(QStringLiteral("DeviceSettings") + QString::number(i));
        const bool bHasSN = oSetup.contains(QStringLiteral("SN"));
        if (bHasSN)
            loSerials.append(oSetup.value(QStringLiteral("SN")).toUInt());
        oSetup.endGroup();
        if (!bHasSN)
            break;
    }
    return loSerials;
}
