// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QUrl>

#include <cstdint>

class QAction;
class QActionGroup;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMdiSubWindow;
class QResizeEvent;
class QSignalMapper;
class QTimer;
class QToolButton;

class QVX_Automation;
class QVX_BaseDisplay;
class QVX_CalculationControl;
class QVX_CalculationData;
class QVX_Channel;
class QVX_CheckForNewVersion;
class QVX_Control;
class QVX_DisplayControl;
class QVX_DlgAutomation;
class QVX_DlgRemoteControl;
class QVX_DockWidget;
class QVX_Interface;
class QVX_JobControl;
class QVX_MdiArea;
class QVX_PlugInManager;
class QVX_Project;
class QVX_RemoteControl;
class QVX_Settings;
class QVX_SplashScreen;
class QVX_SyncDispControl;
class QVX_ToolBar;
class ShortcutTable;
struct SetupRecord;
struct StartFlags;

/// The application shell: builds the program's central objects, owns every
/// action, menu, tool bar, dock and display window, and turns user commands
/// into calls on the subsystems that do the work.
///
/// One object per pass of the restart loop (runQuvex6). GUI thread only.
/// The bodies are spread over one source file per area
/// (qvx_mainwindow_*.cpp); builders that other areas fill have their own
/// files.
class QVX_MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// lsStartList: the start parameters and files of the command line; the
    /// constructor only reads it. poStartFlags is read and written during
    /// construction only (not owned). lLanguageId: 0 built-in texts, n the
    /// n-th entry of lsLanguageFiles. On return either the window is complete
    /// with its start-up timer running, or poStartFlags->bContinue is false
    /// and the window must only be destroyed.
    QVX_MainWindow(QStringList &lsStartList, QStringList lsLanguageFiles, int32_t lLanguageId,
                   StartFlags *poStartFlags, bool bDebug, QWidget *poParent = nullptr,
                   Qt::WindowFlags oFlags = Qt::Window);
    ~QVX_MainWindow() override;

    QVX_MdiArea *poGetMdiArea() const { return poMdiArea; }
    QVX_Project *poGetProject() const { return poProject; }
    QVX_Control *poGetControl() const { return poControl; }
    QLabel *poGetStatusLabel() const { return poStatusLabel; }

    /// The start setup of step "serial numbers from a start setup": the first
    /// start-list entry that names an existing setup file (".qvxcfg" as given
    /// or below sSetupDir when relative, ".qvxprj" through its "setups/"
    /// folder, ".qvxseq" through the script's first load instruction);
    /// empty when none exists. sSetupDir ends with "/".
    static QString sFindStartSetupFile(const QStringList &lsStartList, const QString &sSetupDir);
    /// Serial numbers of "DeviceSettings0", "DeviceSettings1" ... of an INI
    /// setup file, up to the first group without "SN".
    static QVector<uint32_t> oReadSetupSerials(const QString &sSetupFile);

    /// The toolkit translation file for a language name (any letter case):
    /// the toolkit's translations folder + "/qt_en.qm" for "english",
    /// "/qt_de.qm" for "german", the bare folder (which loads nothing)
    /// otherwise.
    static QString sToolkitTranslationPath(const QString &sLanguageName);
    const QTranslator &oGetAppTranslator() const { return oAppTranslator; }
    const QTranslator &oGetToolkitTranslator() const { return oToolkitTranslator; }

    // --- State flags shared by several areas (initial values in the ctor) ---
    bool bOpenProjectAtStart = false;
    bool bLoadSetupAtStart = false;
    bool bDefaultDockLayout = false;
    bool bClosing = false;
    bool bCloseApplication = false;
    bool bDisplaysFilledAtStart = false;
    bool bSetupFileCurrent = false;
    bool bSetupUnchanged = false;
    bool bStartSequence = false;
    bool bSequenceRunning = false;
    /// Read by runQuvex6 after the event loop: build a fresh window and open
    /// the project of poGetProject() in it.
    bool bRestart = false;
    bool bShowWelcomeDialog = true;
    bool bMarkChanges = true;

    /// Main-window states kept for the layout toggles (0 setup windows, 1
    /// setup and info, 2 setup, info and preview); stored in setup files.
    QMap<int, QByteArray> layoutToggleStates;

public Q_SLOTS:
    // Start-up and closing.
    void slDelayedStartup();
    void slQuvex6StartDialog();
    void slCloseApplication();
    void slResetMainWindow();
    /// Type 0 information, 1 warning, 2 critical, with the window as parent
    /// and one Ok button; any other type shows nothing.
    void slShowMessageBox(int lMBoxType, QString sTitle, QString sMessage);
    /// The same with the program title as title.
    void slShowMessageBox(int lMBoxType, QString sMessage);
    /// For calculation threads over a blocking queued connection: writes the
    /// remember box to *pbDoNotAskAgain and the pressed button to *peButton
    /// (which carries the default button in).
    void slShowMessageBoxForCalcJob(QString sTitle, QString sText, QMessageBox::StandardButtons oButtons,
                                    bool *pbDoNotAskAgain, QMessageBox::StandardButton *peButton);

    // Title, status and language.
    void slAppSettingsChanged();
    void slShowStatusBarMessage(const QString &sMessage);
    void slSetLanguage(QAction *poAction);

    // Run commands and GUI state.
    void slGUIStateChanged();
    void slTurnLoopButton();
    void slEnableHwStartActions(bool bEnable);
    void slSequenceFinished();

    // Display windows.
    void slCloseDisplays();
    void slDisplaysAbortProgress();
    void slClosePreview();
    void slWindowActivated(QMdiSubWindow *poSubWindow);
    void slMdiAreaTabClosed(int lIndex);
    void slSetActiveSubWindow(QWidget *poWidget);

    // Projects and files.
    void slProjectOpen(bool bOpen);
    void slUpdateProjectInfos();
    void slOpenProjectTemplate(QString rsTemplatePath);
    void slFileProjectSave();
    void slFileProjectSaveAs();
    void slDropEventHandler(QList<QUrl> loUrls);

    // Program services.
    void slVersionCheckFailed(const QString &sError);
    void slUpdateApplication();
    void slShowDetailedCardStatus();

    // Setup files (bodies in qvx_mainwindow_setupfiles.cpp).
    void slFileSetupLoad();
    void slFileSetupSave();
    void slFileSetupSaveAs();

    // User settings (bodies in qvx_mainwindow_usersettings.cpp).
    void slLoadUserLayout();
    void slStoreUserLayout(QString sFile);
    void slStoreQVXUserSettings(QString sFile);
    void slLoadUserSettings();
    void slStoreDefaultDispColors(QVX_BaseDisplay *poDisplay);

Q_SIGNALS:
    /// Emitted by the drop handling; reaches slDropEventHandler queued, after
    /// the drag has ended.
    void sigHandleDroppedURLs(QList<QUrl> loUrls);

protected:
    void closeEvent(QCloseEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;

private:
    // Construction steps of other areas; each lives in its own source file.
    void createActions();
    void createHelpLinks();
    void createMenus();
    void createToolBars();
    void createDockWindows();
    /// Visibility of the actions that depend on the cards in use.
    void updateCardDependentActions();
    void createPreviewDock();
    /// Sets every text of the window again in the current language; its first
    /// step is the window title.
    void retranslateTexts();

    // Start-up helpers.
    void applyDefaultShortcuts();
    void arrangeDefaultDocks();
    void clearDigitalInputMasks();
    /// Creates the displays a start begins with; reports which it created.
    void createStartDisplays(bool &bAnalogCreated, bool &bDigitalCreated);
    void vFillStartDisplays(bool bMarkFilled);
    void vImportStartDataFiles(const QStringList &lsStartList);
    void vChooseStartProjectOrSetup(const QStringList &lsStartList);
    void loadToolkitTranslation(int32_t lLanguageIdx);

    // Projects (bodies of the project area).
    bool bOpenProject(const QString &sPath);
    bool bExecProjectStartupDialog();

    // Setup files (bodies in qvx_mainwindow_setupfiles.cpp).
    void vLoadSetupFile(const QString &sPath, bool bAsk);
    void vWriteSetupFile(const QString &sPath);

    // User settings (bodies in qvx_mainwindow_usersettings.cpp).
    bool bLoadQVXUserSettings();
    void executeShortcutCommand(QKeyEvent *poEvent, uint32_t dwCommand);

    // --- Objects the window creates or fetches, in creation order ---
    QTranslator oAppTranslator;
    QTranslator oToolkitTranslator;
    SetupRecord *poSetupRecord = nullptr;                  // owned
    QVX_DisplayControl *poDisplayControl = nullptr;        // singleton
    QVX_Settings *poSettings = nullptr;                    // singleton
    QVX_SplashScreen *poSplashScreen = nullptr;            // deleted at the end of construction
    QVX_Interface *poInterface = nullptr;                  // owned, no parent
    QVX_Control *poControl = nullptr;                      // owned, no parent
    QVX_CheckForNewVersion *poCheckForNewVersion = nullptr;
    QVX_Project *poProject = nullptr;                      // owned, no parent
    QToolButton *poCardStatusButton = nullptr;             // debug flag only
    QLabel *poStatusLabel = nullptr;
    QVX_CalculationData *poCalculationData = nullptr;
    QVX_CalculationControl *poCalculationControl = nullptr;
    QVX_PlugInManager *poPlugInManager = nullptr;          // singleton
    ShortcutTable *poShortcutTable = nullptr;              // owned, no parent
    QVX_SyncDispControl *poSyncDispControl = nullptr;      // singleton
    QVX_Automation *poAutomation = nullptr;
    QVX_DlgAutomation *poDlgAutomation = nullptr;
    QVX_RemoteControl *poRemoteControl = nullptr;
    QVX_DlgRemoteControl *poDlgRemoteControl = nullptr;
    QVX_MdiArea *poMdiArea = nullptr;
    QSignalMapper *poWindowMapper = nullptr;
    QTimer *poStartupTimer = nullptr;
    QVX_JobControl *poJobControl = nullptr;                // singleton

    QString sProjectToOpen;
    QString sSetupToLoad;
    bool m_bDebug = false;

    // --- Actions used across areas (created by createActions) ---
    QAction *poActFileProjectSave = nullptr;
    QAction *poActFileSetupSave = nullptr;
    QAction *poActStartSingle = nullptr;
    QAction *poActStartBarChartMode = nullptr;
    QAction *poActStartEasyGenerator = nullptr;
    QAction *poActSequenceStart = nullptr;
    QAction *poActLanguageEnglish = nullptr;
    QActionGroup *poActGroupLanguage = nullptr;

    // --- Tool bars (created by createToolBars) ---
    QVX_ToolBar *poToolBarControl = nullptr;
    QVX_ToolBar *poToolBarFile = nullptr;
    QVX_ToolBar *poToolBarFileSelect = nullptr;
    QVX_ToolBar *poToolBarWindows = nullptr;
    QVX_ToolBar *poToolBarADisp = nullptr;
    QVX_ToolBar *poToolBarDDisp = nullptr;
    QVX_ToolBar *poToolBarFFTDisp = nullptr;
    QVX_ToolBar *poToolBarHistDisp = nullptr;
    QVX_ToolBar *poToolBarSpreadDisp = nullptr;
    QVX_ToolBar *poToolBarXYDisp = nullptr;

    // --- Docks (created by createDockWindows and createPreviewDock); null
    // while not created ---
    QVX_DockWidget *poDockProjectNavigator = nullptr;
    QVX_DockWidget *poDockProjectInfos = nullptr;
    QVX_DockWidget *poDockClock = nullptr;
    QVX_DockWidget *poDockInputMode = nullptr;
    QVX_DockWidget *poDockOutputMode = nullptr;
    QVX_DockWidget *poDockTrigger = nullptr;
    QVX_DockWidget *poDockTimestamp = nullptr;
    QVX_DockWidget *poDockOutput = nullptr;
    QVX_DockWidget *poDockAdvancedControl = nullptr;
    QVX_DockWidget *poDockBarChart = nullptr;
    QVX_DockWidget *poDockCardMonitor = nullptr;
    QVX_DockWidget *poDockInfo = nullptr;
    QVX_DockWidget *poDockChannelsInput = nullptr;
    QVX_DockWidget *poDockChannelsOutput = nullptr;
    QVX_DockWidget *poDockDigJumpToLocation = nullptr;
    QVX_DockWidget *poDockTimestampTable = nullptr;
    QVX_DockWidget *poDockPulseGenerator = nullptr;
    QVX_DockWidget *poDockPreview = nullptr;
};
