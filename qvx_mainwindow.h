// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVector>
#include <QMainWindow>
#include <QHash>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QUrl>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/qvx_action.h"
#include "displays/qvx_displayenums.h"
#include "project/qvx_projecthost.h"
#include "settings/setupfile/qvx_digitaldisplaysetup.h"
#include "settings/setupfile/qvx_fftdisplaysetup.h"
#include "settings/setupfile/qvx_histogramdisplaysetup.h"
#include "settings/setupfile/qvx_spreaddisplaysetup.h"
#include "settings/setupfile/qvx_xydisplaysetup.h"

// Complete, so that every caller of poGetStatusLabel() can read its text.
#include "widgets/qvx_statustext.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QIcon;
class QMenu;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QVX_RepaintPacer;
class QMdiSubWindow;
class QResizeEvent;
class QSignalMapper;
class QTimer;
class QToolButton;

class QVX_Automation;
class QVX_BarChartDisplay;
class QVX_DlgAdvancedQVXControl;
class QVX_DlgCardMonitor;
class QVX_DlgChannels;
class QVX_DlgChannelsOutput;
class QVX_DlgClockSettings;
class QVX_DlgDigitalJumpToLocation;
class QVX_DlgInfo;
class QVX_DlgModeOutputSettings;
struct ModeOutputInitSource;
class QVX_DlgModeSettings;
class QVX_DlgOutputText;
class QVX_DlgProjectInfos;
class QVX_DlgProjectNavigator;
class QVX_DlgPulseGenerator;
class QVX_DlgSelectFile;
class QVX_DlgSignalGenerator;
class QVX_DlgTimestampSettings;
class QVX_DlgTimestampTableDialog;
class QVX_DlgTrigSettings;
class QVX_PreviewDisplay;
class QVX_ToolButton;
class QVX_AnalogDisplay;
class QVX_DigitalDisplay;
class QVX_DisplaySetup;
class QVX_FFTDisplay;
class QVX_HistogramDisplay;
class QVX_SequenceInstruction;
class QVX_SpreadDisplay;
class QVX_XYDisplay;
class QVX_BaseDisplay;
class QVX_CalcJob;
class QVX_CalculationControl;
class QVX_CalculationData;
class QVX_Channel;
class QVX_Job;
class QVX_CheckForNewVersion;
class QVX_Control;
class QVX_DisplayControl;
class QVX_DlgAutomation;
class QDialog;
class QVX_DlgCardStatus;
class QVX_DlgRemoteControl;
class QVX_DockWidget;
class QVX_HelpDocumentAvailable;
class QVX_Interface;
class QVX_JobControl;
class QVX_MdiArea;
class QVX_PlugInManager;
class QVX_Project;
class QDragEnterEvent;
class QDropEvent;
struct RecentImportEntry;
class QVX_RemoteControl;
class QVX_Settings;
class QVX_SplashScreen;
class QVX_SyncDispControl;
class QVX_ToolBar;
class ShortcutTable;
class QSettings;
struct MainDialogState;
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
class QVX_MainWindow : public QMainWindow, public QVX_ProjectHost
{
    Q_OBJECT
    // Read by dock pages that cannot know this class (the output channel
    // tree): true between the start and the end of a run.
    Q_PROPERTY(bool runActive READ bIsRunActive)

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

    // What the project asks of its window (qvx_mainwindow_project.cpp).
    QWidget* poProjectWindow() override { return this; }
    QVX_MdiArea* poProjectDisplayArea() const override { return poMdiArea; }
    QVX_PreviewDisplay* poProjectPreview() const override { return poPreviewDisplay; }
    uint32_t dwOpenProjectDataFiles(const QStringList& lsPaths) override;
    void vLoadProjectSetup(const QString& sPath) override;
    void vWriteProjectSetup(const QString& sPath, bool bForceToDisk) override;
    void vShowProjectMessage(int lType, const QString& sText) override;
    void vShowProjectMessage(int lType, const QString& sTitle, const QString& sText) override;
    void vShowEasyGenerator() override;
    void vResetForProject() override;
    bool bEasyGeneratorShown() const override;
    bool bStoreEasyGeneratorSetup(const QString& sPath) override;
    void vLoadEasyGeneratorSetup(const QString& sPath, bool bApplyInUse) override;
    bool bReadTemplateImagePaths(const QString& sTemplateFile, QStringList* plsImages) override;

    QVX_MdiArea *poGetMdiArea() const { return poMdiArea; }
    /// The one shortcut table (the key handler's, the shortcut editor's and
    /// the user settings file's).
    ShortcutTable *poGetShortcutTable() const { return poShortcutTable; }
    QVX_Project *poGetProject() const { return poProject; }
    QVX_Control *poGetControl() const { return poControl; }
    bool bIsRunActive() const;
    QVX_StatusText *poGetStatusLabel() const { return poStatusLabel; }
    QVX_RepaintPacer *poGetRepaintPacer() const { return poRepaintPacer; }

    /// The start setup of step "serial numbers from a start setup": the first
    /// start-list entry that names an existing setup file (".qvxcfg" as given
    /// or below sSetupDir when relative, ".qvxprj" through its "setups/"
    /// folder, ".qvxseq" through the script's first load instruction);
    /// empty when none exists. sSetupDir ends with "/".
    static QString sFindStartSetupFile(const QStringList &lsStartList, const QString &sSetupDir);
    /// Serial numbers of "DeviceSettings0", "DeviceSettings1" ... of an INI
    /// setup file, up to the first group without "SN" and at most one per
    /// device slot of the engine; none from a file too large to be a setup.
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
    // A stored window geometry a load could not take yet: the default
    // layout's least dock sizes held the window larger; the start-up takes
    // it once it has given them up.
    QByteArray oGeometryHeldByDocks;
    // A dock layout restored while the window was hidden is fitted to the
    // screen when it is shown: only then do the docks stand where they will.
    bool bFitDocksAtShow = false;
    // The dock layout (restoreState bytes) last read from a user settings
    // file or a setup; empty once it had to be fitted to the screen.
    QByteArray oDockStateRead;
    bool bShownOnce = false;
    bool bClosing = false;
    bool bCloseApplication = false;
    bool bDisplaysFilledAtStart = false;
    /// Files of other kinds named on the command line (StartFlags::
    /// lsOtherFiles), imported once the delayed start-up has a project.
    QStringList lsCommandLineImports;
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
    /// and one Ok button; any other type shows nothing. While a box of the
    /// same title and text stands, the message is logged instead: a failure
    /// repeated by a running loop never piles up boxes.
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

    // Sequence scripts (qvx_mainwindow_automation.cpp).
    /// Toggled "Start Sequence", the remote "start_sequence" and the
    /// "Hardware Script" key: true starts the loaded script (asking first
    /// for one that came with a project or setup), false aborts it.
    void slSequenceStart(bool bState);
    /// The end of a run: the start actions come back, "Start Sequence" is
    /// unchecked and the automation window hidden.
    void slSequenceFinished();
    /// "Load Sequence Script": a file dialog in the program data folder.
    void slLoadSequenceScript();
    /// The instructions that need the window: 4 quit, 5 load (setup or
    /// project), 6 export; 5 and 6 are always answered with
    /// sigAutomationMessage. Names and argument types must stay as they
    /// are: the instructions connect to them by name.
    void slAutomationMessage(int lMessageID, QVX_SequenceInstruction *poSeqInstr);
    /// A progress text of the running script, shown with " ..." in the
    /// automation window.
    void slAutomationExecMessage(const QString &sMessage);

public:
    /// Loads the sequence script sPath; a failure is shown in the critical
    /// box "Error in sequence script" and returns false, leaving the loaded
    /// script and "Start Sequence" as they were. On success "Start
    /// Sequence" is shown and, with bStart, the script starts. bFromProject:
    /// it came with a project or setup, and asks before its first run.
    bool bLoadSequenceScript(const QString &sPath, bool bStart, bool bFromProject = false);
    /// The automation, for the tests that drive a script (not owned).
    QVX_Automation *poGetAutomation() const { return poAutomation; }
    QVX_DlgAutomation *poGetDlgAutomation() const { return poDlgAutomation; }

private:
    void vShowSequenceLoadError(const QString &sPath);
    void vAutomationExport(QVX_SequenceInstruction *poSeqInstr);
    /// The script's quit: no exit question (it runs unattended); while a
    /// run is being aborted the control closes the window afterwards.
    void vAutomationQuit();

public Q_SLOTS:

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
    // Project commands (qvx_mainwindow_project.cpp). Each asks what it must
    // before, runs the file dialogs, reports a failure in a critical box
    // titled after the command ("Error: " and the project's text) and keeps
    // the project actions and docks in step; a cancelled dialog shows
    // nothing. A project that needs demo cards ends the window for a
    // restart (bRestart).
    // "New Project...": with a project open, that one is closed first and
    // the new project starts with an empty workspace.
    void slFileProjectNew();
    // The start-up dialog's "New Project": a project with an empty workspace.
    void slFileProjectNewEmpty();
    // "New Project From Template...": the template chooser, then
    // slOpenProjectTemplate.
    void slFileProjectNewTemplate();
    void slOpenProjectTemplate(QString rsTemplatePath);
    // "Open Project / Setup...": a project file, an archive (unpacked
    // first) or a setup file (loaded as a setup).
    void slFileProjectOpen();
    // With the unnamed default project "Save Project" is "Save Project
    // as..."; without an open project both make a project of the current
    // setup.
    void slFileProjectSave();
    void slFileProjectSaveAs();
    void slFileProjectSaveAsTemplate();
    void slFileProjectZip();
    void slFileProjectClose();
    // "Project Settings...": the settings dialog of a named project, or a
    // new project of the current setup while the default project is open.
    void slSetProjectSettings();
    void slDropEventHandler(QList<QUrl> loUrls);
    // Import commands (qvx_mainwindow_imports.cpp): a file dialog, the
    // project's decision, then one import per chosen file.
    void slImportQuvex6Data();
    void slImportQuvex5Data();
    void slImportASCIIData();
    void slImportWaveData();
    void slImportPureBinaryData();
    // Export commands (qvx_mainwindow_exports.cpp). With a channel vector
    // (the caller's, handed to the export dialog, which may edit it): the
    // dialog proposes the last export folder and name with the format's
    // ending; once accepted, its folder, name and channels are remembered
    // and the format's start routine runs. Without arguments (the File
    // menu): the channels of the last export still in the program, without
    // disabled card channels and channels without data.
    void slExportQuvex6Data(std::vector<QVX_Channel *> *pvpoChannels);
    void slExportQuvex5Data(std::vector<QVX_Channel *> *pvpoChannels);
    void slExportMatlabData(std::vector<QVX_Channel *> *pvpoChannels);
    void slExportASCIIData(std::vector<QVX_Channel *> *pvpoChannels);
    void slExportWaveData(std::vector<QVX_Channel *> *pvpoChannels);
    void slExportPureBinaryData(std::vector<QVX_Channel *> *pvpoChannels);
    void slExportVCDData(std::vector<QVX_Channel *> *pvpoChannels);
    void slExportQuvex6Data();
    void slExportQuvex5Data();
    void slExportMatlabData();
    void slExportASCIIData();
    void slExportWaveData();
    void slExportPureBinaryData();
    void slExportVCDData();

public:
    /// The export start routines: the control's job for the format with the
    /// option words the settings hold now, run behind the modal progress
    /// dialog until it ends or is aborted. A refused start shows one
    /// critical box with the control's text and starts nothing. For the
    /// export commands and the sequences' export instruction. GUI thread.
    void startQuvex6Export(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                           int64_t llLength, bool bInterpolated);
    void startQuvex5Export(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                           int64_t llLength, bool bInterpolated);
    void startMatlabExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                           int64_t llLength, bool bInterpolated);
    void startASCIIExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                          int64_t llLength, bool bInterpolated);
    void startWaveExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                         int64_t llLength, bool bInterpolated);
    void startPureBinaryExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                               int64_t llLength, bool bInterpolated);
    void startVCDExport(const QString &sPath, std::vector<QVX_Channel *> *pvpoChannels, int64_t llStart,
                        int64_t llLength, bool bInterpolated);
    /// The channels the no-argument exports take: those of the settings'
    /// export list, in its order, that still exist, have data in a data
    /// file and, for a card channel or its data, whose card channel is
    /// enabled.
    std::vector<QVX_Channel *> vpoGetStoredExportChannels() const;

private:
    using ExportStart = void (QVX_MainWindow::*)(const QString &, std::vector<QVX_Channel *> *, int64_t, int64_t,
                                                 bool);
    void vExportChannels(int32_t lFormat, std::vector<QVX_Channel *> *pvpoChannels, ExportStart pfnStart);
    void vExportStoredChannels(void (QVX_MainWindow::*pfnExport)(std::vector<QVX_Channel *> *));
    // The progress dialog over a started export job; the box for a refused start.
    void vRunExportJob(uint32_t dwResult, QVX_Job *poJob, const QString &sTitle, const QString &sPath);

public Q_SLOTS:

    // Program services.
    void slVersionCheckFailed(const QString &sError);
    void slUpdateApplication();
    void slShowDetailedCardStatus();

    // ---- Help and service commands (qvx_mainwindow_help.cpp) ----
    // The help pages and the manual go to the desktop's viewer; nothing is checked.
    void slHelpContents();
    void slGettingStarted();
    void slHelpOpenManual();
    // An information box on where program updates come from; no network access.
    void slCheckForUpdate();
    // The calibration dialog over the window, modal, for this call only.
    void slCalibration();
    // "About Quvex6...": the program information box; its support link
    // composes the support e-mail through the acquisition control.
    void slInfo();

    // ---- Settings commands (qvx_mainwindow_settings.cpp) ----
    // The storage settings dialog over the window; once accepted the engine
    // gets the settings (the split sizes among them) and the window title
    // follows the changed settings.
    void slSetFileSettings();
    // "Remote settings...": the remote settings dialog, modal, deleted after.
    void slSetRemoteSettings();
    // "Shortcuts ...": the shortcut editor over the window's shortcut table,
    // modal, deleted after; its changes are in force at once.
    void slSetShortcuts();
    // "User settings...": the user settings dialog over the window, its store
    // and load requests served by the user-file slots; when it is accepted the
    // display area and the digital and spread displays follow the options.
    void slSetUserSettings();
    // "Internal settings": the internal settings dialog; once accepted the
    // engine gets its settings, the acquisition control the interpolation
    // factor, the clock panel its new state, and the settings count as
    // changed.
    void slSetInternalSettings();

public:
    /// The project start-up dialog run last; null until one is shown. The
    /// update hides it before the window closes.
    QPointer<QDialog> poDlgProjectStartup;

private:
    // The card-status window of the debug mode; empty while none is open (it
    // deletes itself when closed).
    QPointer<QVX_DlgCardStatus> poDlgCardStatus;

public Q_SLOTS:
    // ---- end of the help and service block ----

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

    // Display output (bodies in qvx_mainwindow_output.cpp): the print and
    // export dialog, run modally for the active display (print, its cursor
    // area: every target) or for the display whose context menu asked
    // (screenshot: image file and clipboard). The display's palette is put
    // back afterwards, and the cursor-area zoom undone. Without a display
    // they do nothing.
    void slFilePrint();
    void slFilePrintCursorArea();
    void slScreenshot();

Q_SIGNALS:
    /// A load or export of a sequence script is done (also when it failed).
    void sigAutomationMessage(QVX_SequenceInstruction *poSeqInstr, const QVariantList &oParams);
    /// Emitted by the drop handling; reaches slDropEventHandler queued, after
    /// the drag has ended.
    void sigHandleDroppedURLs(QList<QUrl> loUrls);
    /// Closes the project start-up dialog once one of its choices has led
    /// somewhere.
    void sigCloseDlgProjectStartup();
    /// After slLoadUserSettings: whether the user file could be read.
    void sigUserSettingsLoaded(bool bLoaded);

protected:
    void closeEvent(QCloseEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;
    // The first show fits the window to the screen before it is mapped.
    void showEvent(QShowEvent *poEvent) override;
    // A drag is taken when its first URL is a local data, project, archive,
    // template or setup file.
    void dragEnterEvent(QDragEnterEvent *poEvent) override;
    void dropEvent(QDropEvent *poEvent) override;

public:
    /// Imports the entries (path, storage format) in order, asking about
    /// existing channels only for a single entry; a failure shows a critical
    /// box and the next entry follows. The project is not asked here.
    void importDataFiles(const QList<RecentImportEntry> &loEntries);
    /// Opens ".qvxdat", ".bin" and ".wav" files (case-sensitive endings)
    /// replacing their channels, without any dialog; other paths are skipped.
    /// Returns the first failure at once, else 0 (also for none or null).
    uint32_t openDataFiles(const QStringList *plsPaths);

private:
    QString sImportStartPath(const char *pszExtension) const;
    QStringList lsAskImportFiles(const char *pszExtension, const QString &sFilter);
    void vImportChosenFiles(const char *pszExtension, const char *pszFilter, int32_t lFormat);
    /// Imports lsCommandLineImports as dropped files are imported; a file of
    /// no data kind gets a line in the output and the status bar instead.
    void vImportCommandLineFiles();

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
    // The window title with sMark after the name: the open named project's
    // name (a setup loaded or stored in it is part of it), else the setup
    // file's.
    void vSetTitle(const QString &sMark = QString());

    // Start-up helpers.
    void applyDefaultShortcuts();
    void arrangeDefaultDocks();
    void clearDigitalInputMasks();
    void vFillStartDisplays(bool bMarkFilled);
    void vImportStartDataFiles(const QStringList &lsStartList);
    void vChooseStartProjectOrSetup(const QStringList &lsStartList);
    /// Takes the archives, templates and setup files named plainly on the
    /// command line out of rlsFiles, as absolute paths: they open as the
    /// start entries of the same kinds do, after those.
    static QStringList lsTakeStartFiles(QStringList &rlsFiles);
    void loadToolkitTranslation(int32_t lLanguageIdx);

public:
    /// Opens a project file, or an archive (".qvxprz", lower case) after
    /// unpacking it, and reports a failure itself. True when the project is
    /// open, when the user ended the open, and when a restart with demo
    /// cards follows; false on failure and when the unpacking was cancelled.
    /// For the start-up, the drops, the recent files and the sequences.
    bool bOpenProject(const QString &sPath);

private:
    /// Runs the project start-up dialog; true when it ended accepted.
    bool bExecProjectStartupDialog();
    /// The save question before a command replaces the project or setup:
    /// true when the command may go on (nothing unsaved, No, or Yes and the
    /// save succeeded); false after Cancel and after a failed or cancelled
    /// save. Without bSetupChangesCount only a recording not yet saved
    /// counts (a setup load, which keeps the project).
    bool bAskSaveCurrentProject(bool bSetupChangesCount = true);
    /// An acquisition made since the last save that the open project does
    /// not hold and that would be dropped: a run kept in the temporary
    /// storage with valid data on an enabled card channel, not kept as a
    /// file or let go by the user since, while the project's data-save
    /// setting is not "never" (qvx_mainwindow_recording.cpp).
    bool bRecordingUnsaved() const;
    /// Such a recording in a named project: a change of the project that
    /// Exit and the roads replacing the project ask to save.
    bool bProjectRecordingUnsaved() const;
    /// In the default project (a session of a setup alone), before such a
    /// recording is dropped: "ask" asks whether to keep it as a file,
    /// "always" goes to the file at once; the file is a native data file of
    /// the user's choice. True when the command may go on (nothing to keep,
    /// No, which is remembered for this recording, or the file was
    /// written); false after Cancel, a cancelled file choice or a failed
    /// write.
    bool bKeepRecordingAsFile();
    /// The save commands; true when the project was stored.
    bool bSaveProject();
    bool bSaveProjectAs();
    /// A new project of the current setup (the saves without an open
    /// project); true when it was created.
    bool bNewProjectOfSetup(const QString &sTitle);
    /// The close command; false when the save question was cancelled.
    bool bCloseProject();
    /// Shows the box of a failed project call; 12 ends the window for the
    /// restart with demo cards. True for 0; 1 and 11 show nothing.
    bool bProjectCallSucceeded(uint32_t dwResult, const QString &sTitle, const QString &sPath = QString());
    void vRestartWithDemoCards();
    /// The unnamed default project, unless a project is open.
    void vEnsureProjectOpen();
    /// The project info query before a save: false when it was declined.
    bool bProjectInfosComplete(bool bAskWhenMarked);
    // One report of the template at sTemplatePath, written to sReportPath
    // (empty: a new file in the temporary folder); an unreadable template is
    // reported with the reader's text and leaves the recent list alone.
    void vGenerateReport(const QString &sTemplatePath, const QString &sReportPath);
    // Set while "New Project..." closes the open project: the close then
    // shows no start-up dialog.
    bool bSkipStartupDialogOnClose = false;

    // User settings (bodies in qvx_mainwindow_usersettings.cpp).
    /// Reads the requested user settings file, else the one "UserSettings"
    /// names, else the current or the installation's file, and applies it;
    /// false when none opens (nothing applied then).
    bool bLoadQVXUserSettings();
    void vApplyUserLayout(QSettings &roFile);
    void vApplyUserShortcuts(QSettings &roFile);
    void vApplyUserOptions(QSettings &roFile, bool bAskPlugInsDir);
    void vApplyUserPalettes(QSettings &roFile);
    void vApplyUserToolBars(QSettings &roFile);
    void vApplyUserLanguage(QSettings &roFile);
    /// The action of a tool-bar key of the user settings file (null for an
    /// unknown key or a missing action); *ppoToolBar gets the group's bar.
    QVX_Action *poUserToolBarAction(const char *pszGroup, const char *pszKey,
                                    QVX_ToolBar **ppoToolBar = nullptr) const;
    /// The stores behind the slots: true when the file was written; a
    /// failure is reported in an error box.
    bool bStoreQVXUserSettings(const QString &sPath);
    bool bStoreUserLayout(const QString &sFile);
    /// Syncs roFile, made on QVX_SettingsFileText::sFileToWrite(sNamed), and
    /// puts it in place; a failure is reported in an error box.
    bool bFinishUserFile(QSettings &roFile, const QString &sNamed);
    // Set by the first read: later reads take a file the user chose.
    bool bUserSettingsReadOnce = false;
    /// Runs a shortcut command for a key press (every key but F1): the
    /// control's share, the window's own commands, then the display step;
    /// last the toolkit's default key handling. Id 0 only reaches the latter.
    virtual void executeShortcutCommand(QKeyEvent *poEvent, int32_t lCommand);
    bool bShortcutMayRun(const QAction *poAction) const;
    void vRunWindowShortcut(int32_t lCommand);
    // The current display in tab mode, else the active sub-window's display.
    void vRunDisplayShortcut(QKeyEvent *poEvent, int32_t lCommand);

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
    QVX_StatusText *poStatusLabel = nullptr;
    QVX_RepaintPacer *poRepaintPacer = nullptr;
    QVX_CalculationData *poCalculationData = nullptr;
    QVX_CalculationControl *poCalculationControl = nullptr;
    QVX_PlugInManager *poPlugInManager = nullptr;          // singleton
    ShortcutTable *poShortcutTable = nullptr;              // owned, no parent
    QVX_SyncDispControl *poSyncDispControl = nullptr;      // singleton
    QVX_Automation *poAutomation = nullptr;
    QVX_DlgAutomation *poDlgAutomation = nullptr;
    /// The project was closed for the end of the window (closeEvent).
    bool bExitProjectClosed = false;
    QVX_RemoteControl *poRemoteControl = nullptr;
    QVX_DlgRemoteControl *poDlgRemoteControl = nullptr;
    QVX_MdiArea *poMdiArea = nullptr;
    QSignalMapper *poWindowMapper = nullptr;
    QTimer *poStartupTimer = nullptr;
    // Takes the calculations' readiness anew once a start button held
    // pressed is released.
    QTimer *poStartActionsHoldTimer = nullptr;
    QVX_JobControl *poJobControl = nullptr;                // singleton

    QString sProjectToOpen;
    QString sSetupToLoad;
    bool m_bDebug = false;

    // (The actions are declared with the frame block below.)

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

    // ---- Frame: actions, menus, tool bars and docks ----
public:
    // Shows one display tool bar and hides the five others (true), or hides that one.
    void setAnalogDisplayToolsVisible(bool bVisible);
    void setDigitalDisplayToolsVisible(bool bVisible);
    void setFFTDisplayToolsVisible(bool bVisible);
    void setHistogramDisplayToolsVisible(bool bVisible);
    void setSpreadDisplayToolsVisible(bool bVisible);
    void setXYDisplayToolsVisible(bool bVisible);
    // The tool bars "Setup toolbars..." offers, in the dialog's order: control
    // and file (not in viewer mode), windows, then the six display tool bars.
    QList<QVX_ToolBar *> lpoGetSetupToolBars() const;

public Q_SLOTS:
    // Tool-bar setup for all offered tool bars, or for the one right-clicked
    // (every tool bar but the file select tool bar asks for it).
    void slSetupToolbars();
    void slSetupToolbar(QVX_ToolBar *poToolBar);

public:

    // Releases the commands of one entry of the pending-commands table (
    // "easy generator",
    // "sequences", "calculations", "help and service", "settings"), or of all entries
    // for an empty name: their actions get the enabled state later code asked for.
    void vClearPendingCommands(const QString &sEntry = QString());
    bool bIsPendingAction(const QAction *poAction) const;

    // The "Show" sub-menu of the context menu is a menu of its own, deleted by the
    // toolkit when the popup closes; poMenuShow is not touched.
    QMenu *createPopupMenu() override;

public Q_SLOTS:
    void slAppActionChanged(QAction *poAction);
    void slFileMenuAboutToShow();
    void slNewMenuAboutToShow();
    void slUpdateWinMenu();
    void slShowWinPreview(bool bState);
    void slShowWinChannelsInput(bool bState);
    void slShowWinChannelsOutput(bool bState);
    void slShowWinInfo(bool bState);
    void slShowWinModeInput(bool bState);
    void slShowWinModeOutput(bool bState);
    void slShowWinClock(bool bState);
    void slShowWinTrig(bool bState);
    void slShowWinTimestamp(bool bState);
    void slShowWinAdvancedSettings(bool bState);
    void slShowWinAdvancedOutput(bool bState);
    void slShowWinTimestampTable(bool bState);
    void slShowWinBarChart(bool bState);
    void slShowWinProjectNavigator(bool bState);
    void slShowWinProjectInfo(bool bState);
    void slShowWinCardMonitor(bool bState);
    void slShowWinPulseGen(bool bState);
    void slShowWinAllWindows();
    void slToggleSetup();
    void slToggleSetupInfo();
    void slToggleSetupInfoPreview();
    void slDockWindowFloatingChanged(bool bFloating);
    void slPostRelayedKeyEvent(int lKey, Qt::KeyboardModifiers eMods);
    void slProjectNavigatorClosed();
    void slProjectInfosClosed();
    // A recent project (".qvxprj", ".qvxprz") opens, a recent setup loads;
    // the save question first unless the start-up dialog chose the file.
    void slFileLoadRecentFile(QString rsFilePath);
    // Commands whose bodies come with their own parts; while pending their entries
    // are disabled and these are never reached.
    void slImportRecentFile(int lIndex);
    void slPlugInSelected(QAction *poAction);
    // A new calculation of the type the sending action names
    // (qvx_mainwindow_calculations.cpp).
    void slNewCalcTriggered();
    // A command of a running plug-in job: a box, rows for the info panel, a
    // stop of the run or a query whose answer goes back to the job.
    void slExecPlugInCommand(QVX_Job *poJob, unsigned int dwCommand, QStringList oStrListParameters);

public:
    // The sources of a new calculation when no channel is selected: the file
    // channels of acquired card channels; else the enabled card analog and
    // digital inputs (a linked analog copy only in the modes that acquire
    // it); with no card channel at all, the channels read from data files.
    std::vector<QVX_Channel *> vpoGetDefaultCalcSources() const;
private:
    // ---- Frame: actions, menus, tool bars and docks (qvx_mainwindow_actions.cpp,
    // _menus, _toolbars, _docks, _texts; the catalogue table is QVX_ActionCatalogue) ----
    friend class QVX_ActionCatalogue;

    void vCreateLanguageActions();
    void vCreateDisplayActions();
    static QIcon oCatalogueIcon(const char *pszIcon);
    void vSetUpPendingCommands();
    // Holds the action back as a pending command of the entry (see vClearPendingCommands).
    void vAddPendingAction(const QString &sEntry, QAction *poAction);
    void vCreateCalculationEntries();
    void updateRecentFilesMenu();
    void updateRecentImportsMenu();
    void updateRecentReportTemplatesMenu();
    void vFillShowMenu(QMenu *poMenu);
    QVX_ToolBar *poCreateToolBar(const char *pszTitle, const char *pszHelpPage, const char *pszObjectName);
    void vShowOnlyDisplayToolBar(QVX_ToolBar *poShown, bool bVisible);
    void vRunToolBarSetup(const QList<QVX_ToolBar *> &lpoBars);
    QVX_DockWidget *poCreateDock(const char *pszTitle, const char *pszHelpPage, const char *pszObjectName,
                                 Qt::DockWidgetAreas eAllowed);
    void vConnectDockSignals(QVX_DockWidget *poDock, bool bFloatingRelay, bool bMarksSettings);
    void vSetDockVisible(QDockWidget *poDock, bool bState);
    void vRetranslateFrameTexts();
    void vRetranslateCalculationEntries();
    void vRetranslateDisplayActions();
    // The job-type registry as the frame reads it: offered ids in ascending order and
    // each type's texts and icon (empty for an id that is not registered).
    static std::vector<int32_t> vlGetOfferedJobTypes();
    static QString sGetJobTypeName(int32_t lId);
    static QString sGetJobTypeShortName(int32_t lId);
    static QString sGetJobTypeGroupName(int32_t lId);
    static QIcon oGetJobTypeIcon(int32_t lId);

public:
    // Actions of the catalogue, in its order (texts set by the retranslation).
    QVX_Action *poActFileProjectNew = nullptr;
    QVX_Action *poActFileProjectNewTemplate = nullptr;
    QVX_Action *poActFileProjectOpen = nullptr;
    QVX_Action *poActFileProjectClose = nullptr;
    QVX_Action *poActFileProjectSave = nullptr;
    QVX_Action *poActFileProjectSaveAs = nullptr;
    QVX_Action *poActFileProjectSaveAsTemplate = nullptr;
    QVX_Action *poActFileProjectZip = nullptr;
    QVX_Action *poActFileSetupLoad = nullptr;
    QVX_Action *poActFileSetupSave = nullptr;
    QVX_Action *poActFileSetupSaveAs = nullptr;
    QVX_Action *poActExportQuvex6Data = nullptr;
    QVX_Action *poActImportQuvex6Data = nullptr;
    QVX_Action *poActImportQuvex5Data = nullptr;
    QVX_Action *poActExportQuvex5Data = nullptr;
    QVX_Action *poActExportMatlabData = nullptr;
    QVX_Action *poActExportASCIIData = nullptr;
    QVX_Action *poActImportASCIIData = nullptr;
    QVX_Action *poActExportWaveData = nullptr;
    QVX_Action *poActImportWaveData = nullptr;
    QVX_Action *poActExportPureBinaryData = nullptr;
    QVX_Action *poActImportPureBinaryData = nullptr;
    QVX_Action *poActExportVCDData = nullptr;
    QVX_Action *poActLoadSequenceScript = nullptr;
    QVX_Action *poActFilePrint = nullptr;
    QVX_Action *poActFilePrintCursorArea = nullptr;
    QVX_Action *poActScreenshot = nullptr;
    QAction *poActExit = nullptr;
    QVX_Action *poActGenerateReport = nullptr;
    QVX_Action *poActGenerateQuickReport = nullptr;
    QVX_Action *poActGenerateReportDefaultTemplate = nullptr;
    QVX_Action *poActEditReportTemplate = nullptr;
    QVX_Action *poActNewAnalogDisplay = nullptr;
    QVX_Action *poActNewFFTDisplay = nullptr;
    QVX_Action *poActNewDigitalDisplay = nullptr;
    QVX_Action *poActNewHistogramDisplay = nullptr;
    QVX_Action *poActNewSpreadDisplay = nullptr;
    QVX_Action *poActNewXYDisplay = nullptr;
    QVX_Action *poActNewMultipleDisplays = nullptr;
    QVX_Action *poActStartSingle = nullptr;
    QVX_Action *poActStartBarChartMode = nullptr;
    QVX_Action *poActLoop = nullptr;
    QVX_Action *poActSequenceStart = nullptr;
    QVX_Action *poActStopHardware = nullptr;
    QVX_Action *poActAbortHardware = nullptr;
    QVX_Action *poActForceTrigger = nullptr;
    QVX_Action *poActResetHardware = nullptr;
    QVX_Action *poActToggleTriggerEnable = nullptr;
    QVX_Action *poActStartEasyGenerator = nullptr;
    QVX_Action *poActCalibration = nullptr;
    QAction *poActSetShortcuts = nullptr;
    QAction *poActSetupToolbars = nullptr;
    QAction *poActSetUserSettings = nullptr;
    QVX_Action *poActSetFileSettings = nullptr;
    QVX_Action *poActSetProjectSettings = nullptr;
    QAction *poActSetRemoteSettings = nullptr;
    QAction *poActSetInternalSettings = nullptr;
    QVX_Action *poActTileSubWindows = nullptr;
    QVX_Action *poActHorizontalTile = nullptr;
    QVX_Action *poActVerticalTile = nullptr;
    QVX_Action *poActCustomTile = nullptr;
    QVX_Action *poActCascadeSubWindows = nullptr;
    QVX_Action *poActCloseDisplays = nullptr;
    QVX_Action *poActDuplicateDisplay = nullptr;
    QAction *poActShowWinAdvancedSettings = nullptr;
    QAction *poActShowWinAdvancedOutput = nullptr;
    QAction *poActShowWinPreview = nullptr;
    QAction *poActShowWinChannelsInput = nullptr;
    QAction *poActShowWinChannelsOutput = nullptr;
    QAction *poActShowWinInfo = nullptr;
    QAction *poActShowWinModeInput = nullptr;
    QAction *poActShowWinModeOutput = nullptr;
    QAction *poActShowWinClock = nullptr;
    QAction *poActShowWinTrig = nullptr;
    QAction *poActShowWinTimestamp = nullptr;
    QAction *poActShowWinTimestampTable = nullptr;
    QVX_Action *poActShowWinProjectNavigator = nullptr;
    QVX_Action *poActShowWinProjectInfo = nullptr;
    QAction *poActShowWinBarChart = nullptr;
    QAction *poActShowWinCardMonitor = nullptr;
    QAction *poActShowWinPulseGen = nullptr;
    QAction *poActShowWinAllWindows = nullptr;
    QVX_Action *poActToggleSetup = nullptr;
    QVX_Action *poActToggleSetupInfo = nullptr;
    QVX_Action *poActToggleSetupInfoPreview = nullptr;
    QAction *poActHelpContents = nullptr;
    QAction *poActGettingStarted = nullptr;
    QAction *poActHelpOpenManual = nullptr;
    QAction *poActCheckForUpdate = nullptr;
    QAction *poActCreateSupportEmail = nullptr;
    QAction *poActInfo = nullptr;
    QVX_Action *poActDispSyncCmd = nullptr;
    // Language actions: "English" (data -1) and one per language name (data = index).
    QAction *poActLanguageEnglish = nullptr;
    std::vector<QAction *> vpoActLanguages;
    QActionGroup *poActGroupLanguage = nullptr;
    QActionGroup *poActGroupADispZoomRect = nullptr;
    QActionGroup *poActGroupFFTDispZoomRect = nullptr;
    QActionGroup *poActGroupHistDispZoomRect = nullptr;
    // Display tool-bar actions, type by type.
    QVX_Action *poActADispGrid = nullptr;
    QVX_Action *poActADispTrigLine = nullptr;
    QVX_Action *poActADispHideCursor = nullptr;
    QVX_Action *poActADispTrigLvl = nullptr;
    QVX_Action *poActADispNextColorPal = nullptr;
    QVX_Action *poActADispTimestamp = nullptr;
    QVX_Action *poActADispSegmentBorders = nullptr;
    QVX_Action *poActADispZoomBookmarks = nullptr;
    QVX_Action *poActADispComments = nullptr;
    QVX_Action *poActADispSpreadY = nullptr;
    QVX_Action *poActADispIgnoreTimestamps = nullptr;
    QVX_Action *poActADispTrigPosInterpolation = nullptr;
    QVX_Action *poActADispHistoryMode = nullptr;
    QVX_Action *poActADispZoomRect = nullptr;
    QVX_Action *poActADispZoomRectX = nullptr;
    QVX_Action *poActADispZoomRectY = nullptr;
    QVX_Action *poActADispZoomScale = nullptr;
    QVX_Action *poActADispZoomCursor = nullptr;
    QVX_Action *poActADispSampleDrawModeLine = nullptr;
    QVX_Action *poActADispSampleDrawModePoints = nullptr;
    QVX_Action *poActADispSampleDrawModeLinePoints = nullptr;
    QVX_Action *poActADispSampleDrawModeStep = nullptr;
    QVX_Action *poActADispSampleDrawModeStepPoints = nullptr;
    QVX_Action *poActADispHideYScale = nullptr;
    QVX_Action *poActADispPopupChannelNames = nullptr;
    QVX_Action *poActADispZoomIn2x = nullptr;
    QVX_Action *poActADispZoomOut2x = nullptr;
    QVX_Action *poActADispZoomFullArea = nullptr;
    QVX_Action *poActADispZoomBestFit = nullptr;
    QVX_Action *poActADispZoomBestFitX = nullptr;
    QVX_Action *poActADispZoomBestFitY = nullptr;
    QVX_Action *poActADispZoomInXAxe = nullptr;
    QVX_Action *poActADispZoomOutXAxe = nullptr;
    QVX_Action *poActADispZoomInYAxe = nullptr;
    QVX_Action *poActADispZoomOutYAxe = nullptr;
    QVX_Action *poActADispJumpTrigger = nullptr;
    QVX_Action *poActADispJumpToPosition = nullptr;
    QVX_Action *poActADispUndo = nullptr;
    QVX_Action *poActADispRedo = nullptr;
    QVX_Action *poActADispClearHistory = nullptr;
    QVX_Action *poActADispSyncDisp = nullptr;
    QVX_Action *poActADispSyncConnection = nullptr;
    QVX_Action *poActADispStop = nullptr;
    QVX_Action *poActADispJumpFirstSegment = nullptr;
    QVX_Action *poActADispJumpPreviousSegment = nullptr;
    QVX_Action *poActADispJumpSpecificSegment = nullptr;
    QVX_Action *poActADispJumpNextSegment = nullptr;
    QVX_Action *poActADispJumpLastSegment = nullptr;
    QVX_Action *poActADispZoomSegmentBestFitX = nullptr;
    QVX_Action *poActADispJumpSegmentTrigger = nullptr;
    QVX_Action *poActFFTDispGrid = nullptr;
    QVX_Action *poActFFTDispHideCursor = nullptr;
    QVX_Action *poActFFTDispNextColorPal = nullptr;
    QVX_Action *poActFFTDispZoomBookmarks = nullptr;
    QVX_Action *poActFFTDispComments = nullptr;
    QVX_Action *poActFFTDispHistoryMode = nullptr;
    QVX_Action *poActFFTDispZoomRect = nullptr;
    QVX_Action *poActFFTDispZoomRectX = nullptr;
    QVX_Action *poActFFTDispZoomRectY = nullptr;
    QVX_Action *poActFFTDispZoomScale = nullptr;
    QVX_Action *poActFFTDispZoomCursor = nullptr;
    QVX_Action *poActFFTDispSampleDrawModeLine = nullptr;
    QVX_Action *poActFFTDispSampleDrawModePoints = nullptr;
    QVX_Action *poActFFTDispSampleDrawModeLinePoints = nullptr;
    QVX_Action *poActFFTDispHideYScale = nullptr;
    QVX_Action *poActFFTDispPopupChannelNames = nullptr;
    QVX_Action *poActFFTDispZoomIn2x = nullptr;
    QVX_Action *poActFFTDispZoomOut2x = nullptr;
    QVX_Action *poActFFTDispZoomFullArea = nullptr;
    QVX_Action *poActFFTDispZoomBestFit = nullptr;
    QVX_Action *poActFFTDispZoomBestFitX = nullptr;
    QVX_Action *poActFFTDispZoomBestFitY = nullptr;
    QVX_Action *poActFFTDispZoomInXAxe = nullptr;
    QVX_Action *poActFFTDispZoomOutXAxe = nullptr;
    QVX_Action *poActFFTDispZoomInYAxe = nullptr;
    QVX_Action *poActFFTDispZoomOutYAxe = nullptr;
    QVX_Action *poActFFTDispUndo = nullptr;
    QVX_Action *poActFFTDispRedo = nullptr;
    QVX_Action *poActFFTDispClearHistory = nullptr;
    QVX_Action *poActFFTDispSyncDisp = nullptr;
    QVX_Action *poActFFTDispSyncConnection = nullptr;
    QVX_Action *poActFFTDispStop = nullptr;
    QVX_Action *poActDDispGrid = nullptr;
    QVX_Action *poActDDispTrigLine = nullptr;
    QVX_Action *poActDDispHideCursor = nullptr;
    QVX_Action *poActDDispNextColorPal = nullptr;
    QVX_Action *poActDDispTimestamp = nullptr;
    QVX_Action *poActDDispSegmentBorders = nullptr;
    QVX_Action *poActDDispZoomBookmarks = nullptr;
    QVX_Action *poActDDispComments = nullptr;
    QVX_Action *poActDDispIgnoreTimestamps = nullptr;
    QVX_Action *poActDDispHistoryMode = nullptr;
    QVX_Action *poActDDispZoomRectX = nullptr;
    QVX_Action *poActDDispZoomCursor = nullptr;
    QVX_Action *poActDDispSampleDrawModeLine = nullptr;
    QVX_Action *poActDDispSampleDrawModeLinePoints = nullptr;
    QVX_Action *poActDDispZoomIn2x = nullptr;
    QVX_Action *poActDDispZoomOut2x = nullptr;
    QVX_Action *poActDDispZoomFullArea = nullptr;
    QVX_Action *poActDDispJumpTrigger = nullptr;
    QVX_Action *poActDDispJumpToPosition = nullptr;
    QVX_Action *poActDDispUndo = nullptr;
    QVX_Action *poActDDispRedo = nullptr;
    QVX_Action *poActDDispClearHistory = nullptr;
    QVX_Action *poActDDispSyncDisp = nullptr;
    QVX_Action *poActDDispSyncConnection = nullptr;
    QVX_Action *poActDDispStop = nullptr;
    QVX_Action *poActDDispJumpFirstSegment = nullptr;
    QVX_Action *poActDDispJumpPreviousSegment = nullptr;
    QVX_Action *poActDDispJumpSpecificSegment = nullptr;
    QVX_Action *poActDDispJumpNextSegment = nullptr;
    QVX_Action *poActDDispJumpLastSegment = nullptr;
    QVX_Action *poActDDispZoomSegmentBestFitX = nullptr;
    QVX_Action *poActDDispJumpSegmentTrigger = nullptr;
    QVX_Action *poActDDispDrawHighLevelShade = nullptr;
    QVX_Action *poActDDispAlignCh = nullptr;
    QVX_Action *poActDDispJumpToLocation = nullptr;
    QVX_Action *poActHistDispGrid = nullptr;
    QVX_Action *poActHistDispHideCursor = nullptr;
    QVX_Action *poActHistDispNextColorPal = nullptr;
    QVX_Action *poActHistDispZoomBookmarks = nullptr;
    QVX_Action *poActHistDispComments = nullptr;
    QVX_Action *poActHistDispHistoryMode = nullptr;
    QVX_Action *poActHistDispZoomRect = nullptr;
    QVX_Action *poActHistDispZoomRectX = nullptr;
    QVX_Action *poActHistDispZoomRectY = nullptr;
    QVX_Action *poActHistDispZoomScale = nullptr;
    QVX_Action *poActHistDispZoomCursor = nullptr;
    QVX_Action *poActHistDispSampleDrawModeLine = nullptr;
    QVX_Action *poActHistDispSampleDrawModePoints = nullptr;
    QVX_Action *poActHistDispSampleDrawModeLinePoints = nullptr;
    QVX_Action *poActHistDispHideYScale = nullptr;
    QVX_Action *poActHistDispPopupChannelNames = nullptr;
    QVX_Action *poActHistDispZoomIn2x = nullptr;
    QVX_Action *poActHistDispZoomOut2x = nullptr;
    QVX_Action *poActHistDispZoomFullArea = nullptr;
    QVX_Action *poActHistDispZoomBestFit = nullptr;
    QVX_Action *poActHistDispZoomBestFitX = nullptr;
    QVX_Action *poActHistDispZoomBestFitY = nullptr;
    QVX_Action *poActHistDispZoomInXAxe = nullptr;
    QVX_Action *poActHistDispZoomOutXAxe = nullptr;
    QVX_Action *poActHistDispZoomInYAxe = nullptr;
    QVX_Action *poActHistDispZoomOutYAxe = nullptr;
    QVX_Action *poActHistDispUndo = nullptr;
    QVX_Action *poActHistDispRedo = nullptr;
    QVX_Action *poActHistDispClearHistory = nullptr;
    QVX_Action *poActHistDispSyncDisp = nullptr;
    QVX_Action *poActHistDispSyncConnection = nullptr;
    QVX_Action *poActHistDispStop = nullptr;
    QVX_Action *poActHistDispTabMode = nullptr;
    QVX_Action *poActSpreadDispGrid = nullptr;
    QVX_Action *poActSpreadDispTrigLine = nullptr;
    QVX_Action *poActSpreadDispHideCursor = nullptr;
    QVX_Action *poActSpreadDispTrigLvl = nullptr;
    QVX_Action *poActSpreadDispNextColorPal = nullptr;
    QVX_Action *poActSpreadDispTimestamp = nullptr;
    QVX_Action *poActSpreadDispSegmentBorders = nullptr;
    QVX_Action *poActSpreadDispZoomBookmarks = nullptr;
    QVX_Action *poActSpreadDispComments = nullptr;
    QVX_Action *poActSpreadDispIgnoreTimestamps = nullptr;
    QVX_Action *poActSpreadDispHistoryMode = nullptr;
    QVX_Action *poActSpreadDispZoomRectX = nullptr;
    QVX_Action *poActSpreadDispZoomCursor = nullptr;
    QVX_Action *poActSpreadDispSampleDrawModeLine = nullptr;
    QVX_Action *poActSpreadDispSampleDrawModePoints = nullptr;
    QVX_Action *poActSpreadDispSampleDrawModeLinePoints = nullptr;
    QVX_Action *poActSpreadDispSampleDrawModeStep = nullptr;
    QVX_Action *poActSpreadDispSampleDrawModeStepPoints = nullptr;
    QVX_Action *poActSpreadDispPopupChannelNames = nullptr;
    QVX_Action *poActSpreadDispZoomFullArea = nullptr;
    QVX_Action *poActSpreadDispZoomInXAxe = nullptr;
    QVX_Action *poActSpreadDispZoomOutXAxe = nullptr;
    QVX_Action *poActSpreadDispJumpTrigger = nullptr;
    QVX_Action *poActSpreadDispJumpToPosition = nullptr;
    QVX_Action *poActSpreadDispUndo = nullptr;
    QVX_Action *poActSpreadDispRedo = nullptr;
    QVX_Action *poActSpreadDispClearHistory = nullptr;
    QVX_Action *poActSpreadDispSyncDisp = nullptr;
    QVX_Action *poActSpreadDispSyncConnection = nullptr;
    QVX_Action *poActSpreadDispStop = nullptr;
    QVX_Action *poActSpreadDispJumpFirstSegment = nullptr;
    QVX_Action *poActSpreadDispJumpPreviousSegment = nullptr;
    QVX_Action *poActSpreadDispJumpSpecificSegment = nullptr;
    QVX_Action *poActSpreadDispJumpNextSegment = nullptr;
    QVX_Action *poActSpreadDispJumpLastSegment = nullptr;
    QVX_Action *poActSpreadDispZoomSegmentBestFitX = nullptr;
    QVX_Action *poActSpreadDispJumpSegmentTrigger = nullptr;
    QVX_Action *poActSpreadDispAlignCh = nullptr;
    QVX_Action *poActSpreadDispEqualizeYAxis = nullptr;
    QVX_Action *poActXYDispGrid = nullptr;
    QVX_Action *poActXYDispHideCursor = nullptr;
    QVX_Action *poActXYDispNextColorPal = nullptr;
    QVX_Action *poActXYDispComments = nullptr;
    QVX_Action *poActXYDispHistoryMode = nullptr;
    QVX_Action *poActXYDispSampleDrawModeLine = nullptr;
    QVX_Action *poActXYDispSampleDrawModePoints = nullptr;
    QVX_Action *poActXYDispSampleDrawModeLinePoints = nullptr;
    QVX_Action *poActXYDispUndo = nullptr;
    QVX_Action *poActXYDispRedo = nullptr;
    QVX_Action *poActXYDispClearHistory = nullptr;
    QVX_Action *poActXYDispSyncDisp = nullptr;
    QVX_Action *poActXYDispSyncConnection = nullptr;
    QVX_Action *poActXYDispStop = nullptr;
    QVX_Action *poActXYDispAvgLongData = nullptr;

    // Menus; poMenuShow is replaced by every rebuild of the Windows menu.
    QMenu *poMenuFile = nullptr;
    QMenu *poMenuFileNew = nullptr;
    QMenu *poMenuRecentFiles = nullptr;
    QMenu *poMenuExport = nullptr;
    QMenu *poMenuImport = nullptr;
    QMenu *poMenuRecentImports = nullptr;
    QMenu *poMenuRecentReports = nullptr;
    QMenu *poMenuNew = nullptr;
    QMenu *poMenuHardware = nullptr;
    QMenu *poMenuSettings = nullptr;
    QMenu *poMenuLanguage = nullptr;
    QMenu *poMenuWindows = nullptr;
    QPointer<QMenu> poMenuShow;
    QMenu *poMenuHelp = nullptr;
    QMenu *poMenuOnTheWeb = nullptr;
    QMenu *poMenuApplicationNotes = nullptr;
    QMenu *poMenuAcademicGuides = nullptr;
    QSignalMapper *poMapperRecentFiles = nullptr;
    QSignalMapper *poMapperRecentImports = nullptr;
    QSignalMapper *poMapperRecentReports = nullptr;
    std::vector<QMenu *> vpoCalcGroupMenus;
    QList<QMenu *> lpoPlugInMenus;
    // Job-type id of every calculation entry of "&New", by the type's short name.
    QMap<QString, int32_t> mapCalcShortNameToJobType;
    // Document links of the help menu: "Application notes" and "Academic guide".
    QMap<QString, QList<QAction *>> mapHelpLinkGroups;

    // Tool bar widgets.
    QVX_ToolButton *poToolButtonADispDrawMode = nullptr;
    QVX_ToolButton *poToolButtonDDispDrawMode = nullptr;
    QVX_ToolButton *poToolButtonFFTDispDrawMode = nullptr;
    QVX_ToolButton *poToolButtonHistDispDrawMode = nullptr;
    QVX_ToolButton *poToolButtonSpreadDispDrawMode = nullptr;
    QVX_ToolButton *poToolButtonXYDispDrawMode = nullptr;
    QVX_DlgSelectFile *poDlgSelectFile = nullptr;
    // Quick calculations of the control tool bar, by job short name.
    QMap<QString, QVX_Action *> mapQuickCalcActions;

    // Dock pages; null while their dock does not exist.
    QVX_DlgProjectNavigator *poDlgProjectNavigator = nullptr;
    QVX_DlgProjectInfos *poDlgProjectInfos = nullptr;
    QVX_DlgClockSettings *poDlgClockSettings = nullptr;
    QVX_DlgModeSettings *poDlgModeSettings = nullptr;
    // Null also while the Output Mode page is not built: on cards with no
    // output channel on, the page is built only when its dock is shown or
    // something needs the page (poModeOutputPage).
    QVX_DlgModeOutputSettings *poDlgModeOutputSettings = nullptr;
    QVX_DlgModeOutputSettings *poModeOutputPage();
    QVX_DlgTrigSettings *poDlgTrigSettings = nullptr;
    QVX_DlgTimestampSettings *poDlgTimestampSettings = nullptr;
    QVX_DlgOutputText *poDlgOutputText = nullptr;
    QVX_DlgAdvancedQVXControl *poDlgAdvancedControl = nullptr;
    QVX_BarChartDisplay *poBarChartDisplay = nullptr;
    // Null until the Card Monitor dock first shows (poCardMonitorPage).
    QVX_DlgCardMonitor *poDlgCardMonitor = nullptr;
    QVX_DlgCardMonitor *poCardMonitorPage();
    QVX_DlgInfo *poDlgInfo = nullptr;
    QVX_DlgChannels *poDlgChannels = nullptr;
    QVX_DlgChannelsOutput *poDlgChannelsOutput = nullptr;
    QVX_DlgDigitalJumpToLocation *poDlgJumpToLocation = nullptr;
    QVX_DlgTimestampTableDialog *poDlgTimestampTable = nullptr;
    QVX_DlgPulseGenerator *poDlgPulseGenerator = nullptr;
    QVX_PreviewDisplay *poPreviewDisplay = nullptr;

private:
    // Pending commands: entry name to its actions (see vClearPendingCommands).
    QMap<QString, QList<QPointer<QAction>>> mapPendingCommands;
    QSet<QString> setReleasedPending;
    bool bAllPendingReleased = false;
    // slClosePreview is waiting for the preview's data thread.
    bool bClosingPreview = false;
    // ---- end of the frame block ----

    // ---- Runs: run commands, GUI state, output relay (qvx_mainwindow_runs.cpp) ----
public Q_SLOTS:
    /// Checked: asks the control for a single run; unchecked: aborts the run.
    void slStartSinglePressed(bool bState);
    void slStartBarChartMode();
    /// Checked: starts a loop run; unchecked: asks the control to stop.
    void slLoopButtonPressed(bool bState);
    /// In this order: Singleshot enabled, preview, Loop, Stop and Force
    /// Trigger, the trigger-enable mark, the Singleshot and Loop icons.
    void slEnableHwActions(bool bSingle, bool bLoop, bool bStop);
    /// Both do nothing while the "Output" dock does not exist.
    void slAppendOutputText(QString sText);
    void slLoopInfo(qlonglong llLoops, int lTime_s);
    /// Shows the one easy-generator dialog (raises it when it is shown) and
    /// wires it to this window's panels and control, once per window.
    void slStartEasyGenerator();

protected:
    /// Whether the open project wants file information entered before a
    /// run: the current record has a mandatory file info field.
    virtual bool bProjectAsksFileInfos() const;

private:
    // Sets the check mark of a run action without calling its toggled slot.
    void vSetRunCheckedSilently(QAction *poAction, void (QVX_MainWindow::*pfnSlot)(bool), bool bChecked);
    // The start actions after the calculations' readiness; a Singleshot or
    // preview button held pressed keeps its state until the release.
    void vApplyHwStartActions(bool bEnable);
    void vApplyGUIState(int32_t lState);
    // True when no file information is asked or the query was accepted.
    bool bFileInfoQueryPassed();
    // True (with a word in the status line) while a setup is being loaded:
    // no run may start before the load has returned.
    bool bRefuseStartWhileLoading();
    // The same for the starts that do not come from the window's own
    // actions: the reason (empty when a start may run) for the remote
    // control's answer, and for a script's start, which is refused with a
    // line in the script's window (true) and goes on.
    QString sStartRefusal();
    bool bRefuseScriptStart(const QString &sCommand);
    // The generator this window wired last; a new one (or none) needs wiring.
    QPointer<QDialog> poEasyGeneratorWired;
    // ---- end of the runs block ----

    // ---- Panels: dock panel connections (qvx_mainwindow_panels.cpp) ----
private:
    // Wires every existing dock panel; called once the docks and the preview
    // dock are built.
    void vConnectDockPanels();
    // The relay of the keys a floating dock's page does not use (on
    // bFloating) or none.
    void vRelayDockKeys(QVX_DockWidget *poDock, bool bFloating);
    // The Output Mode page's own connections, once it is built.
    void vConnectModeOutputPage();
    // Every update the control sends the Output Mode page: to the page, or,
    // while it is not built and the update writes nothing, kept for it.
    void vUpdateModeOutputPage(bool bInitSettings);
    void vConnectInfoPanel();
    void vConnectInputList();
    void vConnectOutputList();
    // ---- end of the panels block ----

    // ---- Exit: the exit options of the close (qvx_mainwindow_exit.cpp) ----
public:
    enum class ExitStore { UserFile, Setup, Project };

protected:
    /// Whether the close may store (or ask about) that store: false while its
    /// command is pending.
    virtual bool bExitStoreAvailable(ExitStore eStore) const;
    /// Runs one store of the close. lChoice: user file 1 layout and settings,
    /// 2 settings only; setup and project 1 overwrite, 2 save under a new
    /// name. False when it failed or was cancelled.
    virtual bool bExitStore(ExitStore eStore, int32_t lChoice);

private:
    /// Steps 3 to 5 of the close: false when the window stays open.
    bool bApplyExitOptions();
    /// Ends a run that is still going before the exit asks and stores: the
    /// loop stops after its running cycle (whose data the store then keeps);
    /// a run that has not ended within kSetupStopBoundMs is aborted. Then
    /// waits (bounded) until no calculation or display pass reads the run's
    /// data any more, so the recording is whole and the close frees nothing
    /// under a reader.
    void vEndRunBeforeProjectStore();
    // vEndRunBeforeProjectStore serves events: a second close meanwhile
    // waits for the first.
    bool bEndingRunForExit = false;
    // slResetMainWindow is under way (its waits process events).
    bool bResettingWindow = false;
    // Title and text of each box slShowMessageBox shows right now: the same
    // failure again while its box stands goes to the log only.
    QSet<QString> setStandingMessages;
    // ---- end of the exit block ----

    // ---- Events: keys and watched windows (qvx_mainwindow_events.cpp) ----
public:
    /// The nearest widget from poWidget up its parent chain that carries a
    /// help page; null when there is none (or poWidget is null).
    static QVX_HelpDocumentAvailable *poFindHelpProvider(QWidget *poWidget);

protected:
    /// Activating the window while the active display floats re-activates
    /// the display area's active sub-window; then the usual handling.
    bool event(QEvent *poEvent) override;
    /// F1 opens the help page of the nearest help provider under the mouse;
    /// every other key goes through the shortcut table.
    void keyPressEvent(QKeyEvent *poEvent) override;
    /// A watched window's close closes the first display inside it.
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    // ---- end of the events block ----

    // ---- Stored setups: geometry and keeping windows on the desktop
    // (qvx_mainwindow_stored.cpp) ----
public:
    /// Gives poWidget a stored geometry: lX, lY, lWidth, lHeight in pixels
    /// become its normal rectangle, lState (Qt::WindowStates) its state.
    static void applyWindowGeometry(QWidget *poWidget, int32_t lX, int32_t lY, int32_t lWidth, int32_t lHeight,
                                    int32_t lState);
    /// Moves the window, then the preview, channel, info, mode, clock,
    /// trigger, timestamp, advanced-control, output and timestamp-table docks,
    /// to (1, 1) when their top-left corner lies beyond the desktop area of
    /// the settings.
    void keepDocksOnScreen();
    /// Shrinks and moves the window, frame included, into the available area
    /// of its screen when it reaches beyond it, keeping its state; as far as
    /// its minimum size allows. GUI thread.
    void keepWindowOnScreen();
    // Restores a window geometry read from a file (a user settings file or a
    // setup), fitted to the screen first.
    void vRestoreStoredGeometry(const QByteArray &oGeometry);
    // Restores it again when the window lies at another size once its
    // layout has settled: a dock or tool bar laid out for a moment during a
    // load widens the window's least size and held it off the stored one.
    void vRetakeStoredGeometry(const QByteArray &oGeometry);
    // A dock layout read from a file (restoreState) whose docks stand one
    // above the other, or side by side, further than the screen reaches:
    // docks of one area that share a column (row) become tabs of one
    // another, the lowest (rightmost) first, until the window's least size,
    // frame included, fits the available area of its screen or no two such
    // docks are left; true when it made tabs. A hidden window is fitted at
    // its show. GUI thread.
    bool bFitDocksToScreen();
    // Restores the dock layout last read from a file (oDockStateRead) again
    // once the window's contents have settled, each dock and tool bar kept
    // shown or hidden as it is: the docks' contents change while a load or
    // the start-up fills them, and the sizes between the docks shifted with
    // their least sizes. Nothing when the layout had to be fitted to the
    // screen. GUI thread.
    void vRetakeDockState();
    // Gives up the least sizes the default dock layout set for its first
    // arrangement (the start-up's step 7).
    void vRelaxDefaultDocks();
    /// Appends the job's setup record to the window's setup record, unless a
    /// pre-job is not stored yet, marks it stored and goes on with its
    /// unstored post-jobs; so each calculation comes after those it uses.
    /// The caller clears the stored marks first (QVX_JobControl::vClearSavedFlags).
    void storeCalcJobSetup(QVX_CalcJob *poJob);
    const SetupRecord *poGetSetupRecord() const { return poSetupRecord; }
    /// The window's normal geometry (a maximised window reports its
    /// rectangle 10 right, 10 down, 100 narrower and 100 lower), its state
    /// (none, minimised, maximised, full screen), the display area's active
    /// sub-window and the display types: the area's windows in creation
    /// order, then the floating ones in the order they floated.
    MainDialogState oGetMainDialogState() const;
    /// Sets the window state to none, the geometry to the stored rectangle
    /// fitted into the available screen area (a width or height of 0 or
    /// beyond the screen becomes the screen's; a position off the screen
    /// moves inside), then the stored state, kept to the none, minimised,
    /// maximised and full-screen flags. The display list and the active
    /// display are the setup apply's.
    void vApplyMainDialogState(const MainDialogState &oState);
    /// Hides the input docks when no input channels exist and the output
    /// docks when no output channels exist; otherwise shows them when asked.
    /// Nothing in viewer mode.
    void showInputOutputDocks(bool bShowInput, bool bShowOutput);

    // Setup files (bodies in qvx_mainwindow_setupfiles.cpp). Failures are
    // told to the user, never to the caller.
    /// Reads, checks and applies the setup file sPath; with bAddToRecent it
    /// goes to the front of the recent setups.
    void vLoadSetupFile(const QString &sPath, bool bAddToRecent);
    /// Gathers the setup and writes it to sPath. The file is written beside
    /// the target and put in its place only when whole, so a failed write
    /// keeps the old file (a link stays and the file it leads to is
    /// replaced; a device takes the text in place).
    /// bForceToDisk false (the temporary project's setup, thrown away at the
    /// next start): the file is not made to wait for the disk.
    void vWriteSetupFile(const QString &sPath, bool bAddToRecent, bool bForceToDisk = true);
    /// True while a loaded setup is read and applied; a second load is
    /// refused meanwhile (the apply lets events through).
    bool bIsLoadingSetup() const { return bLoadingSetup; }

    // Display restores of a loaded setup: each opens one display of its type
    // and brings it into the record's state (channels by name, locked
    // cursors, sync group, window); a type whose new-display command is not
    // released yet opens nothing. Afterwards the new display is the last of
    // its type in the registry.
    void vRestoreAnalogDisplay(const QVX_AnalogDisplaySetup &oRecord);
    void vRestoreDigitalDisplay(const QVX_DigitalDisplaySetup &oRecord);
    void vRestoreFFTDisplay(const QVX_FFTDisplaySetup &oRecord);
    void vRestoreHistogramDisplay(const QVX_HistogramDisplaySetup &oRecord);
    void vRestoreSpreadDisplay(const QVX_SpreadDisplaySetup &oRecord);
    void vRestoreXYDisplay(const QVX_XYDisplaySetup &oRecord);

    /// The apply's own code when the preview or the calculations did not
    /// stop within kSetupStopBoundMs: nothing of the setup was applied.
    static constexpr uint32_t kSetupBusyError = 0x11000021;
    static constexpr int kSetupStopBoundMs = 10000;

protected:
    /// Hands a loaded setup record to the cards, channels and displays;
    /// 0 or an error code of the engine interface.
    virtual uint32_t dwApplySetup();
    /// Fills the setup record from the live objects before a write.
    void vGatherSetup();
    /// The gather's display part: every open display's record, by type.
    void vGatherDisplays();
    /// Hands the loaded program settings to the settings model (as values
    /// from a file) and every engine setting to the engine, then the bar
    /// ranges to the bar chart window (after its inputs are refreshed). When the setup switches "Always
    /// overwrite" on and its data file exists, asks once whether to keep
    /// it; No leaves it off. 0 or the engine's code of the first setting it
    /// refused.
    uint32_t dwApplyProgramSettings();
    /// The dialog and page states of a setup (main window, channel trees,
    /// info panel, setup pages), each page while it exists.
    void vGatherDialogStates();
    /// The apply's part of them that needs neither the cards nor the setup's
    /// files and displays: the main window, the jump-to-location window,
    /// the trigger, timestamp-table and pulse-generator pages and the
    /// project panels' splitters. The mode pages, channel trees and info
    /// panel take theirs later in the apply, once what they show exists.
    void vApplyWindowAndPageStates();
    /// Restores the loaded display records: with a type list (type ids in
    /// window order) the next unused record of each listed type, all
    /// maximised when any record was; without one every record by type
    /// (analog, FFT, digital, histogram, spread, X-Y) as stored.
    void vRestoreDisplays(const QVector<int32_t> &vlTypeOrder);

private:
    // Parts of the gather and the apply (qvx_mainwindow_setupfiles.cpp).
    void vGatherImportedFiles();
    void vGatherCalculations();
    void vGatherSyncGroups();
    // Waits with events processed until the preview's read has stopped /
    // the job control holds no job; false after kSetupStopBoundMs. The jobs'
    // queued reports are all taken before bWaitForNoJobs returns true, and
    // while it waits their announcements of result channels open no display:
    // the channels they name are about to go.
    bool bWaitForPreviewIdle();
    bool bWaitForNoJobs();
    bool bDropAnnouncements = false;
    void vRemoveSetupChannels();
    // Removes every digital bus, before the file channels that are its
    // lines go (slResetMainWindow, vRemoveSetupChannels).
    void vRemoveDigitalBuses();
    void vApplyImportedFiles();
    void vApplyCalculations();
    void vApplyOutputAssignments();
    void vApplySyncGroups();
    void vApplySequenceScript();
    // The bar chart's inputs refreshed, then the loaded scales (or the ones
    // the bars had, for a setup without bar chart state).
    void vApplyBarRanges();
    // The restore steps every type shares; fnApply hands the record to the
    // display, before its channels (bChannelsFirst false) or after them.
    void vRestoreDisplay(int lType, const QVX_DisplaySetup &oRecord, const QStringList &lsChannelNames,
                         const std::function<void(QVX_BaseDisplay *, const QVX_DisplaySetup &)> &fnApply,
                         bool bChannelsFirst);
    // A record's rectangles moved and sized into the display area (docked)
    // or the available screen (floating window).
    void vFitDisplayGeometry(QVX_DisplaySetup &roRecord) const;
    // One type's restore: a copy of the record fitted into the display
    // area, handed to the display as its TDisplay (bValidateArea as that
    // type's setup apply takes it).
    template <class TDisplay, class TSetup>
    void vRestoreDisplayOfType(int lType, const TSetup &oRecord, bool bValidateArea, bool bChannelsFirst);
    // After a setup file was loaded or written: it is the current one (path,
    // window title, recent list) and nothing is changed against it; after
    // a load the docks are first brought back onto the screen.
    void vSetupFileBecameCurrent(const QString &sPath, bool bAddToRecent, bool bKeepDocksOnScreen);
    bool bLoadingSetup = false;
    // The easy generator, made on first use, as a child of this window: made
    // while no window was active (no window manager, another program in
    // front, a box of the project open) it has no parent and would keep the
    // program running after this window closed, its Start reaching the
    // released cards.
    QVX_DlgSignalGenerator *poEasyGenerator();
    // Set once the constructor has built the whole window. Before, the
    // start-up may wait in a modal box of its own (the start manager's card
    // choice) with the display area, the docks and the exit questions not
    // made yet.
    bool bBuilt = false;
    // The file the running load reads (relative paths in it resolve beside it).
    QString sLoadingSetupFile;
    // A close that came while a setup was being loaded: taken up (queued)
    // once the load has returned.
    bool bCloseAfterLoad = false;
    // The same for a script's quit.
    bool bQuitAfterLoad = false;

public:
    // ---- end of the stored-setups block ----
    // ---- Display windows: creation (qvx_mainwindow_displays.cpp) ----
public:
    // The smallest non-negative display id no open display of the type uses;
    // -1 for a type outside 0 ... 5.
    int32_t lNextDisplayId(int lType) const;
    // The display of the active display-area window; null when none.
    QVX_BaseDisplay *poGetActiveDisplay() const;
    int32_t lGetActiveDisplayId() const { return lActiveDisplayId; }
    int32_t lGetActiveDigitalDisplayId() const { return lActiveDigitalDisplayId; }
    // The top-level window that holds a floating display; null when docked.
    QWidget *floatingWindowOf(QVX_BaseDisplay *poDisplay) const;
    // Window placement of a display the setup reader rebuilt: the floating
    // window's rectangle and maximised state, or the docked activation.
    void applyDisplayWindowState(QVX_BaseDisplay *poDisplay, const QVX_DisplaySetup &oSetup);
    /// Creates the displays a start begins with, from the kinds of cards in
    /// use (the constructor and the window reset); reports which it created.
    void createStartDisplays(bool &bAnalogCreated, bool &bDigitalCreated);

    // The thirteen connections between a display and a preview, made or
    // broken alike; null pointers do nothing.
    void connectPreviewDisplay(QVX_BaseDisplay *poDisplay, QVX_PreviewDisplay *poPreview, bool bConnect);
public Q_SLOTS:
    // One docked display of the type each; afterwards it is the last display
    // of its type in the registry.
    void slNewAnalogDisplay();
    void slNewDigitalDisplay();
    void slNewFFTDisplay();
    void slNewHistogramDisplay();
    void slNewSpreadDisplay();
    void slNewXYDisplay();
    // Asks for counts per type and creates that many displays.
    void slNewMultipleDisplays();
    // Creates the display types that newly added channels need, at most one per type.
    void slCheckCreateDisplays(std::vector<QVX_Channel *> *pvpoChannels);

Q_SIGNALS:
    void sigUpdateDisplayChLabels();
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigChColorChanged(QVX_Channel *poChannel);
    void sigSetCustomUnit(QVX_Channel *poChannel);
    void sigEasyGenUpdateDisplays();

private:
    // Connects the close and tool-bar commands once per window.
    void vConnectDisplayCommands();
    void connectCommonDisplaySignals(QVX_BaseDisplay *poDisplay);
    // The tool-bar command signals of the display's type to its slots.
    void vConnectCommandsOf(QVX_BaseDisplay *poDisplay);
    // Busy, undo, redo, close, tool-bar update and the other per-type wiring.
    void vConnectTypeSignals(QVX_BaseDisplay *poDisplay);
    // Steps of a creation from the construction on; the display is new.
    void vCreateDisplay(QVX_BaseDisplay *poDisplay);
    // Calls the type's creation slot and answers the new display (null for a bad type).
    QVX_BaseDisplay *poCreateDisplayOfType(int lType);
    // Analog always; another type once its new-display command is no longer
    // pending, so that bulk creation never opens a display that draws nothing.
    bool bDisplayTypeReleased(int lType) const;
    void enableDisplayWindowActions(bool bEnable);
    // Couples (bConnect) or uncouples the display and the dock's preview.
    void connectPreviewDisplay(QVX_BaseDisplay *poDisplay, bool bConnect);
    bool bDisplayCommandsConnected = false;

    // ---- Display windows: management (qvx_mainwindow_displaywindows.cpp) ----
public Q_SLOTS:
    // The display of that type and id has closed (its sigDispClose).
    void slADispClose(int lDisplayId);
    void slDDispClose(int lDisplayId);
    void slFFTDispClose(int lDisplayId);
    void slHistogramDispClose(int lDisplayId);
    void slSpreadDispClose(int lDisplayId);
    void slXYDispClose(int lDisplayId);
    void slSetDisplayFloating(bool bFloating);
    // The caller's list becomes the displays whose type bit is in the mask
    // (bit 0 analog ... bit 5 X-Y), in type order; the short form takes all.
    void slGetDisplayList(QList<QVX_BaseDisplay *> *ploDisplays, uint dwDisplayTypeMask);
    void slGetDisplayList(QList<QVX_BaseDisplay *> *ploDisplays);
    // File -> "Edit Report Template": the report template editor, modal, over
    // every open display.
    void slEditReportTemplate();
    // File -> "Generate Report": a template (the project's chooser while a
    // project is open) and a PDF name are asked for, then the report is made.
    void slGenerateReport();
    // A recent template, written to the last report path.
    void slFileGenerateReport(QString rsTemplateFileName);
    // The last template, to the last report path; an existing file of that
    // name is kept and the report gets the time ("yyMMddHHmmss") in its name.
    void slGenerateQuickReport();
    // "Generate Report Template": the default-template dialog, then (when
    // "OpenGeneratedTemplate" is on) the editor on the file it wrote.
    void slGenerateReportDefaultTemplate();
    // "Generate Quick Report" follows whether a quick-report template is set.
    void slEnableQuickReport(bool bEnable);

public:
    // Where a quick report goes: sLastPath itself while no file has that
    // name; else, beside it, its base name + "_" + oNow as "yyMMddHHmmss" +
    // ".pdf", made new with "_1", "_2" ... while that is taken (the file is
    // created, so a second report in the same second never overwrites the
    // first). Empty when no name could be made.
    static QString sQuickReportPath(const QString &sLastPath, const QDateTime &oNow);

public Q_SLOTS:
    // Jump requests: the jump-to-position action (active analog, digital or
    // spread display), a position or an interval for a display of type 0 ... 4.
    void slScrollToPosition();
    void slScrollToPosition(int lDisplayType, int lDisplayId, double dPosX);
    void slScrollToPosition(int lDisplayType, int lDisplayId, QPair<double, double> pairddInterval);
    // The digital displays' cursor state, relayed to the jump-to-location panel.
    void slDigCursorLockedStateChanged(QVX_BaseDisplay *poDisplay);
    void slDigActiveCursorChanged(int lDisplayId, DISPLAY_CURSOR eActiveCursor);

private:
    // Makes the display the active one and brings its tool bar.
    void activateDisplay(QVX_BaseDisplay *poDisplay);
    // The close slots' common steps for a type.
    void vDisplayClosed(int lType, int lDisplayId);
    // Takes a closing display out of the registry, the sync groups and the
    // floating list, then closes its own window (re-entry safe).
    void vCloseDisplay(QVX_BaseDisplay *poDisplay);
    // Shows (true) only the type's display tool bar, or hides it.
    void vSetDisplayToolsVisible(int lType, bool bVisible);
    // Type id of an accessible display name; -1 for any other name.
    static int lDisplayTypeOfName(const QString &sName);
    // The active display when it is one of the six display kinds, else null.
    QVX_BaseDisplay *poPrintableDisplay() const;
    // Print and print cursor area follow the active display (the latter its
    // cursor mode), the screenshot follows whether there is one.
    void vUpdatePrintActions();
    void vRunPrintDialog(QVX_BaseDisplay *poDisplay, bool bCursorArea, int lTargetMask, const QString &sIcon,
                         bool bPlaceAtCorner);
    // Closes and deletes the floating windows (destructor, before the singletons go).
    void vDeleteFloatingWindows();
    QPointer<QVX_BaseDisplay> poActiveDisplay;
    int32_t lActiveDisplayId = 0;
    int32_t lActiveDigitalDisplayId = 0;
    // Floating windows (parentless, owned here) and the geometry each display
    // had in the display area before it floated.
    QList<QPointer<QWidget>> lpoFloatingWindows;
    QSet<QVX_BaseDisplay *> setClosingDisplays;
    // Makes the preview follow an analog or spread display: its data request
    // and visible area, cursor mode, cursor, background and trigger-line
    // colours and the trigger-line visibility.
    void vAttachPreview(QVX_PreviewDisplay *poPreview, QVX_BaseDisplay *poDisplay);
    // The widget of the sub-window activated last, even when it was no
    // display of a known type; null when no docked display is left.
    QPointer<QWidget> poActiveWindowWidget;

    // ---- Display tool-bar commands (qvx_mainwindow_displaytools.cpp) ----
public Q_SLOTS:
    // Bring the type's tool bar into the display's state and show it; a
    // display other than the active one changes nothing.
    void slUpdateAnalogDisplayToolBar(QVX_BaseDisplay *poAnalogDisplay);
    void slUpdateDigitalDisplayToolBar(QVX_BaseDisplay *poDigitalDisplay);
    void slUpdateFFTDisplayToolBar(QVX_BaseDisplay *poFFTDisplay);
    void slUpdateHistDisplayToolBar(QVX_BaseDisplay *poHistDisplay);
    void slUpdateSpreadDisplayToolBar(QVX_BaseDisplay *poSpreadDisplay);
    void slUpdateXYDisplayToolBar(QVX_BaseDisplay *poXYDisplay);
    void slADispGridButton(bool bState);
    void slADispTrigLineButton(bool bState);
    void slADispHideCursorButton(bool bState);
    void slADispTrigLvlButton(bool bState);
    void slADispTimestampButton(bool bState);
    void slADispIgnoreTimestampsButton(bool bState);
    void slADispTrigPosInterpolationButton(bool bState);
    void slADispSegmentBordersButton(bool bState);
    void slADispZoomBookmarksButton(bool bState);
    void slADispCommentsButton(bool bState);
    void slADispSpreadYButton(bool bState);
    void slADispHistoryModeButton(bool bState);
    void slADispClearHistoryButton();
    void slADispZoomScaleButton(bool bState);
    void slADispHideYScaleButton(bool bState);
    void slADispPopupChannelNamesButton(bool bState);
    void slADispZoomRectButton(QAction *poZoomRectAction);
    void slFFTDispZoomRectButton(QAction *poZoomRectAction);
    void slHistDispZoomRectButton(QAction *poZoomRectAction);
    void slDDispZoomRectXButton(bool bState);
    void slSpreadDispZoomRectXButton(bool bState);
    void slDispSyncCmdButton(bool bState);
    void slADispSyncConnectionButton();
    // The synchronisation dialog of the tool bar's display of each type.
    void slADispSyncDispButton() { vSyncDisplaysButton(0); }
    void slDDispSyncDispButton() { vSyncDisplaysButton(1); }
    void slFFTDispSyncDispButton() { vSyncDisplaysButton(2); }
    void slHistDispSyncDispButton() { vSyncDisplaysButton(3); }
    void slSpreadDispSyncDispButton() { vSyncDisplaysButton(4); }
    void slXYDispSyncDispButton() { vSyncDisplaysButton(5); }
    // Every registered display into the first group of its class.
    void slSyncAllDisplays();
    // Toggles and raises the "Jump to location" dock for the digital tool bar's display.
    void slDDispJumpToLocationButton();

Q_SIGNALS:
    void sigADispGridButton(int lDispId, bool bState);
    void sigADispTrigLineButton(int lDispId, bool bState);
    void sigADispHideCursorButton(int lDispId, bool bState);
    void sigADispTrigLvlButton(int lDispId, bool bState);
    void sigADispTimestampButton(int lDispId, bool bState);
    void sigADispTrigPosInterpolButton(int lDispId, bool bState);
    void sigADispIgnoreTimestampsButton(int lDispId, bool bState);
    void sigADispSegmentBordersButton(int lDispId, bool bState);
    void sigADispZoomBookmarksButton(int lDispId, bool bState);
    void sigADispCommentsButton(int lDispId, bool bState);
    void sigADispSpreadYButton(int lDispId, bool bState);
    void sigADispHistoryModeButton(int lDispId, bool bState);
    void sigADispClearHistoryButton(int lDispId);
    void sigADispZoomRectButton(int lDispId, int lMode);
    void sigADispZoomScaleButton(int lDispId, bool bState);
    void sigADispSampleDrawMode(int lDispId, int lMode);
    void sigADispHideYScaleButton(int lDispId, bool bState);
    void sigADispPopupChannelNamesButton(int lDispId, bool bState);
    void sigADispNextColorPalette(int lDispId);
    void sigADispZoomCursorButton(int lDispId);
    void sigADispZoomIn2xButton(int lDispId);
    void sigADispZoomOut2xButton(int lDispId);
    void sigADispZoomFullAreaButton(int lDispId);
    void sigADispZoomBestFitButton(int lDispId);
    void sigADispZoomBestFitXButton(int lDispId);
    void sigADispZoomBestFitYButton(int lDispId);
    void sigADispZoomInXAxeButton(int lDispId);
    void sigADispZoomOutXAxeButton(int lDispId);
    void sigADispZoomInYAxeButton(int lDispId);
    void sigADispZoomOutYAxeButton(int lDispId);
    void sigADispJumpTriggerButton(int lDispId);
    void sigADispStopButton(int lDispId);
    void sigADispUndoButton(int lDispId);
    void sigADispRedoButton(int lDispId);
    void sigDDispGridButton(int lDispId, bool bState);
    void sigDDispTrigLineButton(int lDispId, bool bState);
    void sigDDispHideCursorButton(int lDispId, bool bState);
    void sigDDispTimestampButton(int lDispId, bool bState);
    void sigDDispIgnoreTimestampsButton(int lDispId, bool bState);
    void sigDDispSegmentBordersButton(int lDispId, bool bState);
    void sigDDispZoomBookmarksButton(int lDispId, bool bState);
    void sigDDispCommentsButton(int lDispId, bool bState);
    void sigDDispHistoryModeButton(int lDispId, bool bState);
    void sigDDispClearHistoryButton(int lDispId);
    void sigDDispZoomRectButton(int lDispId, int lMode);
    void sigADispJumpPositionX(int lDispId, double dPosX);
    void sigADispJumpIntervalX(int lDispId, QPair<double, double> pairddInterval);
    void sigADispJumpFirstSegmentButton(int lDispId);
    void sigADispJumpPreviousSegmentButton(int lDispId);
    void sigADispJumpSpecificSegmentButton(int lDispId);
    void sigADispJumpNextSegmentButton(int lDispId);
    void sigADispJumpLastSegmentButton(int lDispId);
    void sigADispZoomSegmentBestFitXButton(int lDispId);
    void sigADispJumpSegmentTrigger(int lDispId);
    void sigDDispSampleDrawMode(int lDispId, int lMode);
    void sigDDispNextColorPalette(int lDispId);
    void sigDDispZoomCursorButton(int lDispId);
    void sigDDispZoomIn2xButton(int lDispId);
    void sigDDispZoomOut2xButton(int lDispId);
    void sigDDispZoomFullAreaButton(int lDispId);
    void sigDDispJumpTriggerButton(int lDispId);
    void sigDDispJumpPositionX(int lDispId, double dPosX);
    void sigDDispJumpIntervalX(int lDispId, QPair<double, double> pairddInterval);
    void sigDDispStopButton(int lDispId);
    void sigDDispUndoButton(int lDispId);
    void sigDDispRedoButton(int lDispId);
    void sigDDispJumpFirstSegmentButton(int lDispId);
    void sigDDispJumpPreviousSegmentButton(int lDispId);
    void sigDDispJumpSpecificSegmentButton(int lDispId);
    void sigDDispJumpNextSegmentButton(int lDispId);
    void sigDDispJumpLastSegmentButton(int lDispId);
    void sigDDispZoomSegmentBestFitXButton(int lDispId);
    void sigDDispJumpSegmentTrigger(int lDispId);
    void sigDDispAlignChButton(int lDispId);
    void sigDDispDrawHighLevelShade(int lDispId, bool bState);
    void sigFFTDispGridButton(int lDispId, bool bState);
    void sigFFTDispHideCursorButton(int lDispId, bool bState);
    void sigFFTDispZoomBookmarksButton(int lDispId, bool bState);
    void sigFFTDispHistoryModeButton(int lDispId, bool bState);
    void sigFFTDispClearHistoryButton(int lDispId);
    void sigFFTDispZoomRectButton(int lDispId, int lMode);
    void sigFFTDispZoomScaleButton(int lDispId, bool bState);
    void sigFFTDispSampleDrawMode(int lDispId, int lMode);
    void sigFFTDispHideYScaleButton(int lDispId, bool bState);
    void sigFFTDispPopupChannelNamesButton(int lDispId, bool bState);
    void sigFFTDispNextColorPalette(int lDispId);
    void sigFFTDispZoomCursorButton(int lDispId);
    void sigFFTDispZoomIn2xButton(int lDispId);
    void sigFFTDispZoomOut2xButton(int lDispId);
    void sigFFTDispZoomFullAreaButton(int lDispId);
    void sigFFTDispZoomBestFitButton(int lDispId);
    void sigFFTDispZoomBestFitXButton(int lDispId);
    void sigFFTDispZoomBestFitYButton(int lDispId);
    void sigFFTDispZoomInXAxeButton(int lDispId);
    void sigFFTDispZoomOutXAxeButton(int lDispId);
    void sigFFTDispZoomInYAxeButton(int lDispId);
    void sigFFTDispZoomOutYAxeButton(int lDispId);
    void sigFFTDispJumpPositionX(int lDispId, double dPosX);
    void sigFFTDispJumpIntervalX(int lDispId, QPair<double, double> pairddInterval);
    void sigFFTDispStopButton(int lDispId);
    void sigFFTDispUndoButton(int lDispId);
    void sigFFTDispRedoButton(int lDispId);
    void sigHistDispGridButton(int lDispId, bool bState);
    void sigHistDispHideCursorButton(int lDispId, bool bState);
    void sigHistDispZoomBookmarksButton(int lDispId, bool bState);
    void sigHistDispHistoryModeButton(int lDispId, bool bState);
    void sigHistDispClearHistoryButton(int lDispId);
    void sigHistDispZoomRectButton(int lDispId, int lMode);
    void sigHistDispZoomScaleButton(int lDispId, bool bState);
    void sigHistDispSampleDrawMode(int lDispId, int lMode);
    void sigHistDispHideYScaleButton(int lDispId, bool bState);
    void sigHistDispPopupChannelNamesButton(int lDispId, bool bState);
    void sigHistDispNextColorPalette(int lDispId);
    void sigHistDispZoomCursorButton(int lDispId);
    void sigHistDispZoomIn2xButton(int lDispId);
    void sigHistDispZoomOut2xButton(int lDispId);
    void sigHistDispZoomFullAreaButton(int lDispId);
    void sigHistDispZoomBestFitButton(int lDispId);
    void sigHistDispZoomBestFitXButton(int lDispId);
    void sigHistDispZoomBestFitYButton(int lDispId);
    void sigHistDispZoomInXAxeButton(int lDispId);
    void sigHistDispZoomOutXAxeButton(int lDispId);
    void sigHistDispZoomInYAxeButton(int lDispId);
    void sigHistDispZoomOutYAxeButton(int lDispId);
    void sigHistDispJumpPositionX(int lDispId, double dPosX);
    void sigHistDispJumpIntervalX(int lDispId, QPair<double, double> pairddInterval);
    void sigHistDispStopButton(int lDispId);
    void sigHistDispUndoButton(int lDispId);
    void sigHistDispRedoButton(int lDispId);
    void sigHistDispTabModeButton(int lDispId, bool bState);
    void sigSpreadDispGridButton(int lDispId, bool bState);
    void sigSpreadDispTrigLineButton(int lDispId, bool bState);
    void sigSpreadDispHideCursorButton(int lDispId, bool bState);
    void sigSpreadDispTrigLvlButton(int lDispId, bool bState);
    void sigSpreadDispTimestampButton(int lDispId, bool bState);
    void sigSpreadDispIgnoreTimestampsButton(int lDispId, bool bState);
    void sigSpreadDispSegmentBordersButton(int lDispId, bool bState);
    void sigSpreadDispZoomBookmarksButton(int lDispId, bool bState);
    void sigSpreadDispCommentsButton(int lDispId, bool bState);
    void sigSpreadDispHistoryModeButton(int lDispId, bool bState);
    void sigSpreadDispClearHistoryButton(int lDispId);
    void sigSpreadDispZoomRectButton(int lDispId, int lMode);
    void sigSpreadDispSampleDrawMode(int lDispId, int lMode);
    void sigSpreadDispPopupChannelNamesButton(int lDispId, bool bState);
    void sigSpreadDispNextColorPalette(int lDispId);
    void sigSpreadDispZoomCursorButton(int lDispId);
    void sigSpreadDispZoomFullAreaButton(int lDispId);
    void sigSpreadDispZoomInXAxeButton(int lDispId);
    void sigSpreadDispZoomOutXAxeButton(int lDispId);
    void sigSpreadDispJumpTriggerButton(int lDispId);
    void sigSpreadDispJumpPositionX(int lDispId, double dPosX);
    void sigSpreadDispJumpIntervalX(int lDispId, QPair<double, double> pairddInterval);
    void sigSpreadDispStopButton(int lDispId);
    void sigSpreadDispUndoButton(int lDispId);
    void sigSpreadDispRedoButton(int lDispId);
    void sigSpreadDispJumpFirstSegmentButton(int lDispId);
    void sigSpreadDispJumpPreviousSegmentButton(int lDispId);
    void sigSpreadDispJumpSpecificSegmentButton(int lDispId);
    void sigSpreadDispJumpNextSegmentButton(int lDispId);
    void sigSpreadDispJumpLastSegmentButton(int lDispId);
    void sigSpreadDispZoomSegmentBestFitXButton(int lDispId);
    void sigSpreadDispJumpSegmentTrigger(int lDispId);
    void sigSpreadDispAlignChButton(int lDispId);
    void sigSpreadDispEqualizeYAxis(int lDispId);
    void sigXYDispGridButton(int lDispId, bool bState);
    void sigXYDispHideCursorButton(int lDispId, bool bState);
    void sigXYDispCommentsButton(int lDispId, bool bState);
    void sigXYDispHistoryModeButton(int lDispId, bool bState);
    void sigXYDispClearHistoryButton(int lDispId);
    void sigXYDispSampleDrawMode(int lDispId, int lMode);
    void sigXYDispNextColorPalette(int lDispId);
    void sigXYDispStopButton(int lDispId);
    void sigXYDispUndoButton(int lDispId);
    void sigXYDispRedoButton(int lDispId);
    void sigXYDispAverageLongData(int lDispId, bool bState);
    // The jump-to-position action's request for the active display's own dialog.
    void sigADispJumpPositionX(int lDispId);
    void sigDDispJumpPositionX(int lDispId);
    void sigSpreadDispJumpPositionX(int lDispId);

private:
    // Connects the tool bars' actions to their button slots and relays.
    void vConnectAnalogToolBar();
    void vConnectOtherToolBars();
    // The members of the active display's sync group when the display-sync
    // command is on and the group has members; otherwise only the active display.
    std::vector<QVX_BaseDisplay *> vpoRelayTargets(int lSyncClass, int lType, int32_t lDispId) const;
    // A button of tool bar lTool: 'F' once to the tool bar's display id;
    // with display sync on, 'S' to the group members of the tool bar's type
    // and 'P' to its analog and digital members; fnEmit(type, id) sends.
    void vRelay(int lTool, char cCode, const std::function<void(int, int32_t)> &fnEmit);
    // vRelay of a toggle or push button: 'S'/'F' send pfnOwn, 'P' sends
    // pfnA to analog and pfnD to digital members.
    void vRelayBool(int lTool, char cCode, void (QVX_MainWindow::*pfnOwn)(int, bool),
                    void (QVX_MainWindow::*pfnA)(int, bool), void (QVX_MainWindow::*pfnD)(int, bool), bool bState);
    void vRelayPush(int lTool, char cCode, void (QVX_MainWindow::*pfnOwn)(int), void (QVX_MainWindow::*pfnA)(int),
                    void (QVX_MainWindow::*pfnD)(int));
    // S+ relay of an analog button: analog members get pfnA, digital members pfnD.
    template <typename... Args>
    void vRelayAD(void (QVX_MainWindow::*pfnA)(int, Args...), void (QVX_MainWindow::*pfnD)(int, Args...),
                  Args... args);
    // S relay: only the analog members.
    template <typename... Args>
    void vRelayA(void (QVX_MainWindow::*pfnA)(int, Args...), Args... args);
    void setADispZoomRectMode(int lMode);
    void setFFTDispZoomRectMode(int lMode);
    void setHistDispZoomRectMode(int lMode);
    // The tool bar's display (digital: the active digital id); null when none.
    QVX_BaseDisplay *poToolBarDisplay(int lType) const;
    // Synchronize-displays dialog and sync-connection toggle of a tool bar.
    void vSyncDisplaysButton(int lType);
    void vSyncConnectionButton(int lType);
    // Sync-connection action of a type.
    QAction *poSyncConnectionAction(int lType) const;
    // Step 7 of the update slots: the sync buttons follow the display's group.
    void vUpdateSyncButtons(QVX_BaseDisplay *poDisplay, int lType);
    // The update slot of the display's type.
    void vUpdateToolBarOf(QVX_BaseDisplay *poDisplay);

    // ---- Display duplication and colour distribution (qvx_mainwindow_duplicate.cpp) ----
public Q_SLOTS:
    // Hands the source's colour palettes to every display of its type while
    // the source's distribution flag is 1.
    void slDistrDisplaySettings(QVX_BaseDisplay *poBaseDisplay);
    // A new display of the active display's type with its whole setup and channels.
    void slDuplicateDisplay();

private:
    // Create a display of the source's type with the source's record and channels.
    void duplicateAnalogDisplay(QVX_AnalogDisplay *poSource);
    void duplicateDigitalDisplay(QVX_DigitalDisplay *poSource);
    void duplicateFFTDisplay(QVX_FFTDisplay *poSource);
    void duplicateHistogramDisplay(QVX_HistogramDisplay *poSource);
    void duplicateSpreadDisplay(QVX_SpreadDisplay *poSource);
    void duplicateXYDisplay(QVX_XYDisplay *poSource);
    // Set while an update slot writes the buttons: their toggles are not commands.
    bool bUpdatingDisplayToolBar = false;
    // What the unbuilt Output Mode page's first update reads (null once built).
    std::shared_ptr<ModeOutputInitSource> poModeOutputSource;
};
