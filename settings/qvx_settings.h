// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <mutex>
#include <cstdint>
#include <mutex>
#include <vector>

#include "settings/qvx_displaycolorpalettes.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/print/qvx_printsettings.h"
#include "settings/setupfile/programsettingssetup.h"
#include "settings/recentimportentry.h"

class QIcon;
class QPixmap;
class QSettings;
class QVX_Channel;
class QVX_Device;
class QVX_DigitalBus;
class QVX_File;
class QVX_FileChannel;
class QVX_InternalSettingBase;
class QVX_CalcJob;
class QVX_FileAIChannel;
class QVX_DevAIChannel;
class QVX_ProjectAccess;
class QVX_SettingClk;
class QVX_SettingMem;
class QVX_SettingMode;
class DirectDriverAccessList;
class LinkarInstrument;
class QVX_Device;
class QVX_SettingChMask;
class QVX_SettingPulseGenerator;
class QVX_SettingTimestamp;
class QVX_SettingTrigger;
struct SetupDeviceEntry;

// The one application-wide settings object: start and exit options kept in
// the persistent store (organisation "Halvaro GmbH", application "Quvex6"),
// the application folders and default file names, the options of the user
// settings file, the program-wide setting objects and data-file records,
// and the GUI and engine internal-settings lists.
//
// Created on the GUI thread before any worker thread starts; later calls
// of poGetInstance only read the pointer. Construction, the setters and
// every persistent-store access run on the GUI thread; the getters take no
// lock and are also called from calculation and acquisition threads.
class QVX_Settings : public QObject
{
    Q_OBJECT

public:
    static constexpr uint32_t kSetupFileVersion = 5015;
    static constexpr uint16_t kRemotePort = 45454;
    static constexpr int kNumLockMasks = 9;
    static constexpr int kNumPalettes = 6;
    // Engine internal settings holding the interpolation factors.
    static constexpr int32_t kIdInterpolationFactor = 17;
    static constexpr int32_t kIdInterpolationResolutionFactor = 21;

    // Report editor options (user-settings group "ReportSettings").
    struct ReportEditorSettings
    {
        bool bGridShow = false;
        bool bGridSnap = false;
        double dGridSize = 5.0;
        double dZoomFactor = 0.0;
        QColor oGridColor = QColor(Qt::lightGray);
        int32_t lGridStyle = 1;
        QByteArray oGeometry;
        QList<int32_t> llSplitterSizes;
    };

    // The one object, built on the first call.
    static QVX_Settings* poGetInstance() { return s_poInstance ? s_poInstance : poCreateInstance(); }
    // Deletes the object; the next poGetInstance builds a fresh one that
    // reads the persistent store again. Harmless without an object.
    static void vDeleteInstance();

    QVX_Settings(const QVX_Settings&) = delete;
    QVX_Settings& operator=(const QVX_Settings&) = delete;

    // Start and exit options; each setter writes its key at once (the
    // flags as the integers 1 and 0).
    bool bGetShowStartDlg() const { return m_bShowStartDlg; }
    void vSetShowStartDlg(bool bShow);
    bool bGetShowProjectWelcomeDlg() const { return m_bShowProjectWelcomeDlg; }
    void vSetShowProjectWelcomeDlg(bool bShow);
    // 0 never save, 1 layout and user settings, 2 user settings only, 3 ask.
    uint32_t dwGetUserFileSave() const { return m_dwUserFileSave; }
    void vSetUserFileSave(uint32_t dwMode);
    // 0 never, 1 always, 2 ask.
    uint32_t dwGetConfigFileSave() const { return m_dwConfigFileSave; }
    void vSetConfigFileSave(uint32_t dwMode);
    uint32_t dwGetProjectFileSave() const { return m_dwProjectFileSave; }
    void vSetProjectFileSave(uint32_t dwMode);

    // Folders: absolute paths ending in "/".
    const QString& sGetAppDataDir() const { return m_sAppDataDir; }
    const QString& sGetWorkingDir() const { return m_sWorkingDir; }
    void vSetWorkingDir(const QString& sDir) { m_sWorkingDir = sDir; }
    const QString& sGetUserDir() const { return m_sUserDir; }
    const QString& sGetSetupDir() const { return m_sSetupDir; }
    void vSetSetupDir(const QString& sDir) { m_sSetupDir = sDir; }
    const QString& sGetProjectDir() const { return m_sProjectDir; }
    void vSetProjectDir(const QString& sDir) { m_sProjectDir = sDir; }
    const QString& sGetTemplateDir() const { return m_sTemplateDir; }
    void vSetTemplateDir(const QString& sDir) { m_sTemplateDir = sDir; }
    const QString& sGetTemplateDir2() const { return m_sTemplateDir2; }
    void vSetTemplateDir2(const QString& sDir) { m_sTemplateDir2 = sDir; }
    const QString& sGetReportDir() const { return m_sReportDir; }
    void vSetReportDir(const QString& sDir) { m_sReportDir = sDir; }
    // Where the formula dialogs' file choosers open: the "functions" folder
    // at start, then the folder of the last stored or loaded formula. Not
    // kept in the user settings.
    const QString& sGetFunctionDir() const { return m_sFunctionDir; }
    void vSetFunctionDir(const QString& sDir) { m_sFunctionDir = sDir; }
    const QString& sGetPlugInsDir() const { return m_sPlugInsDir; }
    void vSetPlugInsDir(const QString& sDir) { m_sPlugInsDir = sDir; }
    const QString& sGetLogDir() const { return m_sLogDir; }
    const QString& sGetUserSettingsFile() const { return m_sUserSettingsFile; }
    // The user settings file a settings object starts with: "default.qvxusr"
    // in the "user" folder of the program data folder (the folder is not
    // made here).
    static QString sDefaultUserSettingsFile();
    void vSetUserSettingsFile(const QString& sPath) { m_sUserSettingsFile = sPath; }
    // The user settings file named on the command line; empty unless the
    // main window's constructor found one.
    const QString& sGetRequestedUserSettingsFile() const { return m_sRequestedUserSettingsFile; }
    void vSetRequestedUserSettingsFile(const QString& sPath) { m_sRequestedUserSettingsFile = sPath; }
    const QString& sGetExportName() const { return m_sExportName; }
    void vSetExportName(const QString& sName) { m_sExportName = sName; }
    const QString& sGetExportDir() const { return m_sExportDir; }
    void vSetExportDir(const QString& sDir) { m_sExportDir = sDir; }
    const QString& sGetImportDir() const { return m_sImportDir; }
    void vSetImportDir(const QString& sDir) { m_sImportDir = sDir; }
    const QString& sGetFIRCoeffDir() const { return m_sFIRCoeffDir; }
    void vSetFIRCoeffDir(const QString& sDir) { m_sFIRCoeffDir = sDir; }
    const QString& sGetCalcDir() const { return m_sCalcDir; }
    // The analog file channel that holds the results of calculations
    // without sources (id kGeneralResultsChannelId); made once at start-up
    // by the main window, owned here. Null before.
    static constexpr int32_t kGeneralResultsChannelId = 0x7FFFFFFF;
    QVX_FileChannel* poGetGeneralResultsChannel() const { return m_poGeneralResults; }
    QVX_FileChannel* poCreateGeneralResultsChannel();
    void vSetCalcDir(const QString& sDir) { m_sCalcDir = sDir; }
    const QString& sGetLastImportName() const { return m_sLastImportName; }
    void vSetLastImportName(const QString& sName) { m_sLastImportName = sName; }
    const QString& sGetDataFilePath() const { return m_sDataFilePath; }
    const QString& sGetTempFilePath() const { return m_sTempFilePath; }
    const QString& sGetAutoStoreFileName() const { return m_sAutoStoreFileName; }
    int32_t lGetFileType() const { return m_lFileType; }
    bool bGetUseTmpFile() const { return m_bUseTmpFile; }
    bool bGetKeepInRAM() const { return m_bKeepInRAM; }
    bool bGetUseContinFiles() const { return m_bUseContinFiles; }
    bool bGetAutoStoreDate() const { return m_bAutoStoreDate; }
    bool bGetUseMemoryFile2() const { return m_bUseMemoryFile2; }
    // Called when a project is closed: the data folder and its copies back
    // to the application's data folder, "temp.qvxdat" without a time stamp
    // (or "temp_1.qvxdat", ... while a file of that name is there) and the
    // storage options of a fresh start. Creates no folder.
    void vResetDataPaths();

    // The current project (not owned); null without one. The main window
    // hands its project over at start-up.
    QVX_ProjectAccess* poGetProject() const { return m_poProject; }
    void vSetProject(QVX_ProjectAccess* poProject) { m_poProject = poProject; }
    // Whether the current project is open or being created.
    bool bProjectOpen() const;

    // Host and version facts.
    const QString& sGetUserName() const { return m_sUserName; }
    const QString& sGetHostName() const { return m_sHostName; }
    const QString& sGetEngineVersion() const { return m_sEngineVersion; }
    void vSetEngineVersion(const QString& sVersion) { m_sEngineVersion = sVersion; }
    const QString& sGetDriverLibVersion() const { return m_sDriverLibVersion; }
    void vSetDriverLibVersion(const QString& sVersion) { m_sDriverLibVersion = sVersion; }
    const QString& sGetDriverKernelVersion() const { return m_sDriverKernelVersion; }
    void vSetDriverKernelVersion(const QString& sVersion) { m_sDriverKernelVersion = sVersion; }
    uint32_t dwGetSetupFileVersion() const { return m_dwSetupFileVersion; }
    // The version of the setup file being read, for the groups whose form
    // changed between versions.
    void vSetSetupFileVersion(uint32_t dwVersion) { m_dwSetupFileVersion = dwVersion; }
    uint32_t dwGetSetupFileVersion2() const { return m_dwSetupFileVersion2; }
    uint16_t wGetRemotePort() const { return m_wRemotePort; }
    void vSetRemotePort(uint16_t wPort) { m_wRemotePort = wPort; }
    const QString& sGetUpdatePath() const { return m_sUpdatePath; }
    bool bGetAskAbortOperation() const { return m_bAskAbortOperation; }
    void vSetAskAbortOperation(bool bAsk) { m_bAskAbortOperation = bAsk; }
    const QStringList& lsGetLanguageFiles() const { return m_lsLanguageFiles; }
    int32_t lGetLanguageIdx() const { return m_lLanguageIdx; }
    void vSetLanguageIdx(int32_t lIndex) { m_lLanguageIdx = lIndex; }

    // --- Recent files, default devices and stored program keys ---
    // Each operation opens its own persistent store for the call. GUI thread.

    // Records a downloaded update package: with bNow the update runs at
    // this restart ("UpdateApp" false, the path kept), else at the next start.
    void vSetUpdatePath(bool bNow, const QString& sPath);
    // "Settings/LanguageAvailable" = number of language files,
    // "Settings/LanguageId" = language index + 1.
    void vWriteLanguageSettings();

    // Recent setup files (at most 10) with their project information at the
    // same index, report templates (at most 6) and imports (at most 6),
    // most recent first. Paths compare exactly. Every change rewrites them.
    void vWriteRecentFiles();
    void vAddRecentConfig(const QString& sPath, const QString& sProjectInfo);
    // Replaces the information of a listed path; writes nothing otherwise.
    void vUpdateRecentConfigInfo(const QString& sPath, const QString& sProjectInfo);
    void vAddRecentReport(const QString& sPath);
    // An entry of the same path and format moves to the front; the same path
    // with another format is a second entry.
    void vAddRecentImport(const QString& sPath, int32_t dwFormat);
    QStringList lsGetRecentConfigs() const { return m_lsRecentConfigs; }
    QStringList lsGetRecentProjectInfos() const { return m_lsRecentProjectInfos; }
    QStringList lsGetRecentReports() const { return m_lsRecentReports; }
    QList<RecentImportEntry> oGetRecentImports() const;

    // Default devices: the cards the start manager used last time (not
    // owned), stored by name in group "Default Devices".
    const QVector<QVX_Device*>& voGetDefaultDevices() const { return m_voDefaultDevices; }
    void vSetDefaultDevices(const QVector<QVX_Device*>& voDevices) { m_voDefaultDevices = voDevices; }
    void vClearDefaultDevices();
    void vWriteDefaultDevices();
    // Stored names up to the first gap, at most 256.
    QStringList oReadDefaultDevices() const;
    // Selects the stored default devices among the detected ones, all or
    // nothing: false (and nothing changed) unless every name is detected.
    bool bApplyDefaultDevices();
    // --- end of recent files and default devices ---

    // --- Settings part of a setup ---
    // The program's part of a setup: every option, folder and path, GUI
    // setting 1003 and the engine settings (bool, int, double, list) by name.
    ProgramSettingsSetup oGetSetupSnapshot() const;
    // Takes a loaded setup's options over. Folders follow the open project
    // (its "data/" and "export/" folders) or, without one, the setup's own
    // folders where they exist. Engine settings are matched by exact name
    // and kept within their limits; names without an entry are ignored.
    // bFromFile: the values come from a setup file, which sets no text
    // engine setting (such as a log path); those keep their values, with a
    // log line naming them.
    void vApplySetupSnapshot(const ProgramSettingsSetup& oSetup, bool bFromFile = false);

    bool bGetDataFileOverwrite() const { return m_bDataFileOverwrite; }
    void vSetDataFileOverwrite(bool bOn) { m_bDataFileOverwrite = bOn; }
    bool bGetHideFileToolbar() const { return m_bHideFileToolbar; }
    void vSetHideFileToolbar(bool bOn) { m_bHideFileToolbar = bOn; }
    bool bGetRunSeqScript() const { return m_bRunSeqScript; }
    void vSetRunSeqScript(bool bOn) { m_bRunSeqScript = bOn; }
    bool bGetAutoAddImportedSignalsToDisplay() const { return m_bAutoAddImportedSignalsToDisplay; }
    void vSetAutoAddImportedSignalsToDisplay(bool bOn) { m_bAutoAddImportedSignalsToDisplay = bOn; }
    const QString& sGetReportFilePath() const { return m_sReportFilePath; }
    void vSetReportFilePath(const QString& sPath) { m_sReportFilePath = sPath; }
    const QString& sGetSeqScriptPath() const { return m_sSeqScriptPath; }
    void vSetSeqScriptPath(const QString& sPath) { m_sSeqScriptPath = sPath; }

    // Export choices of the export dialog, kept as it stores them.
    struct ExportSettings
    {
        int32_t lMode = 0;  // 0 complete, 1 cursor, 2 current view, 3 user defined
        int32_t lDisplayID = -1;
        int32_t lDisplayType = -1;
        int64_t llFrom = 0;     // samples
        int64_t llTo = 16383;   // samples
        uint32_t dwASCIIFormat = 0x01010202;
        uint8_t byASCIIPrecision = 5;
        uint32_t dwVCDFormat = 17;
        uint32_t dwBinaryFormat = 0;
        uint32_t dwWaveFormat = 0;
        uint32_t dwQVXFormat = 0;
        uint32_t dwMatlabSetMask = 0;
    };
    ExportSettings m_oExport;
    // --- end of settings part of a setup ---

    // Viewer mode: the request follows the argument, the viewer flag is
    // switched on with a true request and never off.
    void vSetViewerMode(bool bViewer);
    bool bIsViewer() const { return m_bViewer; }
    bool bGetViewerRequest() const { return m_bViewerRequest; }
    // The viewer flag itself, as the hardware initialisation finds it: set
    // when no card was found, cleared when cards were found.
    void vSetViewerFlag(bool bViewer) { m_bViewer = bViewer; }
    // The running engine's handle (a QVXE_HANDLE), set and cleared by the
    // engine connection; null before the engine starts. Not owned.
    void* poGetEngine() const { return m_poEngine; }
    void vSetEngine(void* poEngine) { m_poEngine = poEngine; }
    // The lock that serialises every call on that engine (the engine
    // connection's engine-call lock), set and cleared with the handle; null
    // without one. A worker that calls the engine itself holds it for the
    // call and takes no other lock while holding it.
    std::mutex* poGetEngineCallLock() const { return m_poEngineCallLock; }
    void vSetEngineCallLock(std::mutex* poLock) { m_poEngineCallLock = poLock; }

    // Options of the user settings file, by their keys.
    bool m_bDrawRawDataInfo = false;           // "InternalGUIDrawRawDataInfo"
    bool m_bDrawCustomRawDataInfo = false;     // "InternalGUIDrawCustomRawDataInfo"
    bool m_bUnlimitedZoom = true;              // "InternalGUIUnlimitedZoom"
    bool m_bAskForTimestampAct = true;         // "AskForTimestampAct"
    bool m_bSetTimestampAct = false;           // "SetTimestampAct"
    bool m_bEnableChAfterDataAssign = true;    // "EnableChAfterDataAssign"
    bool m_bAddEnabledChToDisp = true;         // "AddEnabledChToDisp"
    bool m_bRemoveDisabledChFromDisp = true;   // "RemoveDisabledChFromDisp"
    bool m_bAddImportedChToDisp = false;       // "AddImportedChToDisp"
    // The view last chosen in any checked channel list (true: every
    // available channel with check boxes); the next one opens in it.
    bool m_bChannelListSelectable = false;
    bool m_bVisualRangeMaxChDigital = false;   // "VisualRangeMaxChDigital"
    bool m_bVisualRangeMaxChSpread = false;    // "VisualRangeMaxChSpread"
    bool m_bMdiTabBar = false;                 // "MdiTabBar"
    int32_t m_lMdiTabPosition = 0;             // "MdiTabPosition"
    bool m_bAskDisableFifoOnlineData = true;   // "AskDisableFifoOnlineData"
    bool m_bFifoOnlineDataEnabled = true;      // "FifoOnlineDataEnabled"
    uint32_t m_dwFifoOnlineDataLimitMBs = 30;  // "FifoOnlineDataLimitMBs"
    bool m_bDisplayChannelConversion = true;   // "DisplayChannelConversion"
    bool m_bWarnOnFineClockEnable = true;      // "WarnOnFineClockEnable"
    bool m_bDefaultDimBackgroundChannels = false;  // "DefaultDimBackgroundChannels"
    bool m_bOpenGeneratedTemplate = true;      // "OpenGeneratedTemplate"
    bool m_bAskForProjectFileDelete = true;    // "AskForProjectFileDelete"
    bool m_bAskForFunctionReplace = true;      // "AskForFunctionReplace"
    bool m_bAutoStartBarChartModeOnProgramStart = false;     // "AutoStartBarChartModeOnProgramStart"
    // Read by the status thread at the end of each run.
    std::atomic<bool> m_bAutoStartBarChartModeAfterAcquisition{false};  // "AutoStartBarChartModeAfterAcquisition"
    bool m_bUpdateReplayMemsizeToAssignedChannelLength = true;
    int32_t m_lDefaultCommentFontSize = 12;    // "DefaultCommentFontSize"
    int32_t m_lDefaultCommentLineWidth = 1;    // "DefaultCommentLineWidth"
    int32_t m_lDefaultDataLineWidth = 1;       // "DefaultDataLineWidth"
    int32_t m_lDefaultCursorLineWidth = 1;     // "DefaultCursorLineWidth"
    int32_t m_lDefaultGridLineWidth = 1;       // "DefaultGridLineWidth"
    int32_t m_lDefaultChannelCommentPaintMode = 0;  // "DefaultChannelCommentPaintMode"
    int32_t m_lDefaultDisplayCommentPaintMode = 0;  // "DefaultDisplayCommentPaintMode"
    int32_t m_lMinTimeToShowCalcProgress = 1000;    // "MinTimeToShowCalcProgress_ms"
    int32_t m_lMinTimeToShowDisplayProgress = 1000; // "MinTimeToShowDisplayProgress_ms"
    uint32_t m_dwStreamModeStatusUpdate = 1000;     // "StreamModeStatusUpdate_ms"
    // "StreamModePreviewCalc": the value in force and the user's own value.
    uint32_t m_dwStreamModePreviewCalc = 1;
    uint32_t m_dwStreamModePreviewCalcUser = 1;
    uint32_t m_dwHandlePixHeightSpread = 1;    // "HandlePixHeightSpread"
    uint32_t m_dwPopupChNamesFadeOut = 1;      // "PopupChNamesFadeOut"

    // Run flags: written by the acquisition control on the GUI thread; the
    // status thread reads them (and sets the run count to 0 once reached).
    std::atomic<bool> m_bLoopMode{false};      // a continuous run is in progress
    std::atomic<bool> m_bFifoMode{false};      // a FIFO run is in progress
    std::atomic<bool> m_bInputActive{false};   // the run acquires
    std::atomic<bool> m_bOutputActive{false};  // the run replays
    std::atomic<bool> m_bBarChartMode{false};  // the channel input preview runs
    // Card settings were changed while the current run was active: its data
    // no longer match the cards' setup (cleared at a run's start, when the
    // hardware is ready and on abort).
    std::atomic<bool> m_bSetupChangedDuringRun{false};
    std::atomic<int64_t> m_llRunCount{0};      // runs the start needs, 0 no limit
    bool m_bNoValidTriggerMode = false;        // the trigger setup selects no valid mode
    bool m_bSequenceRunning = false;           // a sequence script runs
    // Where newer card drivers can be downloaded (shown with the engine's
    // "driver too old" error).
    QString m_sDriverDownloadUrl = QStringLiteral("https://www.halvaro.com/downloads/drivers");
    // Address of the maker's support (the support e-mail is prepared for it).
    QString m_sSupportEmail = QStringLiteral("support@halvaro.com");
    // An import whose channel names exist already adds its channels as
    // new ones without asking.
    bool m_bImportKeepExisting = false;

    QVX_PrintSettings m_oPrintSettings;
    ReportEditorSettings m_oReportEditorSettings;

    // Colour palettes by display kind: analog and X-Y, digital, FFT,
    // histogram, spread, and the sixth stored with them.
    QVX_DisplayColorPalettes& roGetPalettes(int iKind) { return m_aoPalettes[iKind]; }

    // Program-wide setting objects and records, owned by the settings.
    QVX_SettingMode* poGetSettingMode() const { return m_poSettingMode; }
    QVX_SettingClk* poGetSettingClk() const { return m_poSettingClk; }
    QVX_SettingMem* poGetSettingMem() const { return m_poSettingMem; }
    DirectDriverAccessList* poGetDirectDriverAccessList() const { return m_poDirectDriverAccess; }
    QVX_File* poGetTempFile() const { return m_poTempFile; }
    QVX_File* poGetMemoryFile() const { return m_poMemoryFile; }
    QVX_File* poGetMemoryFile2() const { return m_poMemoryFile2; }
    uint32_t dwGetLockMask(int i) const { return (i >= 0 && i < kNumLockMasks) ? m_adwLockMasks[i] : 0; }

    // Internal settings. Both lookups give the first entry with the id, or
    // null; the lists own their entries.
    QVX_InternalSettingBase* poGetInternalSetting(int32_t lId) const;
    QVX_InternalSettingBase* poGetGUIInternalSetting(int32_t lId) const;
    const QVector<QVX_InternalSettingBase*>& voGetInternalSettings() const { return m_voInternalSettings; }
    const QVector<QVX_InternalSettingBase*>& voGetGUIInternalSettings() const
    {
        return m_voGUIInternalSettings;
    }
    // Appends an entry to the engine list, which takes ownership (null is
    // ignored). GUI thread, before readers on other threads use the list.
    void vAddInternalSetting(QVX_InternalSettingBase* poEntry);
    // Deletes every entry of the engine list.
    void vClearInternalSettings();
    // Current value of engine entry 17 (21) when it is an int entry, else 1.
    // No search: the entries are found once per change of the list.
    int32_t lGetInterpolationFactor() const
    {
        return m_poInterpolationEntry ? m_poInterpolationEntry->lGetValue() : 1;
    }
    int32_t lGetInterpolationResolutionFactor() const
    {
        return m_poResolutionEntry ? m_poResolutionEntry->lGetValue() : 1;
    }

    // --- Device lists and per-device settings -------------------------
    // The detected list owns its records; the devices in use point into
    // it. An index beyond a list gives null (or 0). No lock is taken; GUI
    // thread.
    void vAddDetectedDevice(QVX_Device* poDevice);
    // Empties the detected list for a new scan. A record that is still in
    // use (in the device list, or the card of a channel) is not deleted but
    // kept aside until the settings go, so that a second scan (a card
    // update, a project's card check) leaves no pointer to a deleted card.
    void vDeleteDetectedDevices();
    void vClearDeviceSelection();
    QVX_Device* poGetDetectedDevice(uint32_t dwIndex) const;
    uint32_t dwGetDetectedDeviceCount() const { return static_cast<uint32_t>(m_voDetectedDevices.size()); }
    // Appends a detected record to the devices in use, sets its index to
    // its position and creates its six setting objects.
    void vAddDevice(QVX_Device* poDevice);
    QVX_Device* poGetDevice(uint32_t dwIndex) const;
    uint32_t dwGetDeviceCount() const { return static_cast<uint32_t>(m_voDevices.size()); }
    // First device in use whose sGetName equals the text (case-sensitive).
    QVX_Device* poGetDeviceByName(const QString& sName) const;
    bool bSingleDevice() const { return m_voDevices.size() <= 1; }
    bool bAllDevicesDigital() const;
    bool bAnyDeviceHasPulseGenerator() const;
    bool bAnyTimestampEnabled() const;
    QVX_SettingTimestamp* poGetTimestampSetting(uint32_t dwDevice) const;
    QVX_SettingChMask* poGetChMaskSetting(uint32_t dwDevice) const;
    QVX_SettingClk* poGetClkSetting(uint32_t dwDevice) const;
    QVX_SettingMem* poGetMemSetting(uint32_t dwDevice) const;
    QVX_SettingTrigger* poGetTriggerSetting(uint32_t dwDevice) const;
    QVX_SettingPulseGenerator* poGetPulseGenSetting(uint32_t dwDevice) const;
    // Stores the index; afterwards only that card's clock setting carries
    // the master flag (none for an index beyond the devices).
    void vSetMasterClkDevice(uint32_t dwDevice);
    // The in-use card whose setting objects the hardware setup pages edit
    // (0 unless set).
    int32_t lGetCurrentDevice() const { return m_lCurrentDevice; }
    void vSetCurrentDevice(int32_t lDevice) { m_lCurrentDevice = lDevice; }
    uint32_t dwGetMasterClkDevice() const { return m_dwMasterClkDevice; }
    QVX_SettingClk* poGetMasterClkSetting() const;
    // Whether a continuous loop start may be offered.
    bool bLoopModeAllowed() const;
    void vClearLockMasks();
    // Index 0-8; other indices are ignored.
    void vSetLockMask(uint32_t dwSystem, uint32_t dwMask);
    // Appends (the list takes ownership; null is ignored).
    void vAddLinkarInstrument(LinkarInstrument* poInstrument);
    LinkarInstrument* poGetLinkarInstrument(uint32_t dwIndex) const;
    uint32_t dwGetLinkarInstrumentCount() const { return static_cast<uint32_t>(m_voLinkarInstruments.size()); }
    // Cards in use that a setup file's device entry may be mapped onto,
    // skipping the indices in voAssigned; the return value and dwQuality are
    // the quality code: 0 exact card (which takes the entry's user name),
    // 1 same type, 2 related type (mask 0xFF0F), 3 same kind, 4 any card,
    // 5 none. Candidates in device order.
    uint32_t dwMatchSetupDevice(const SetupDeviceEntry& oEntry, const QVector<uint32_t>& voAssigned,
                                QVector<uint32_t>& voCandidates, uint32_t& dwQuality);

    // --- Channel list ----------------------------------------------------
    // The list owns its entries. A file channel linked to a card input is
    // owned by that card channel and never enters the list, so the list
    // never deletes it. Changes and lookups take the settings lock (any
    // thread); every signal is emitted after the lock is released, so a
    // directly connected receiver may use the list.
    static constexpr int32_t kFirstFileChannelId = 18432;
    // Rebuilds the zero prefixes of generated names for n card channels of
    // all kinds; called once before the card channels are registered.
    void vSetTotalChannelCount(int32_t lCount);
    // Registers a card channel of device dwDevice: appended to the device's
    // own list (even null), then named, given the next id and appended here;
    // an analog input also brings its linked copy.
    void vAddDevAIChannel(uint32_t dwDevice, QVX_DevAIChannel* poChannel);
    void vAddDevAOChannel(uint32_t dwDevice, QVX_Channel* poChannel);
    void vAddDevDIChannel(uint32_t dwDevice, QVX_Channel* poChannel);
    void vAddDevDOChannel(uint32_t dwDevice, QVX_Channel* poChannel);
    // Takes ownership. A file channel named like a card input of its kind
    // is linked to it (the card channel then owns it); else it is appended.
    void vAddFileChannel(QVX_FileChannel* poChannel);
    // Takes ownership; the bus always gets a fresh file-channel id.
    void vAddDigitalBus(QVX_Channel* poBus);
    void vReserveFileChannelId(int32_t lId);
    void vResetFileChannelId();
    // Deletes the channel when it is in the list (after the signals), and
    // empties its slot in its data file's record; drops it from the export
    // list in any case.
    void vRemoveFileChannel(QVX_FileChannel* poChannel);
    void vRemoveChannel(QVX_Channel* poChannel);

    int32_t lGetChannelCount() const;
    int32_t lGetAIChannelCount() const { return m_lAIChannelCount; }
    int32_t lGetDIChannelCount() const { return m_lDIChannelCount; }
    int32_t lGetAOChannelCount() const { return m_lAOChannelCount; }
    int32_t lGetDOChannelCount() const { return m_lDOChannelCount; }
    int32_t lGetAvChannelCount() const;
    int32_t lGetNextFileChannelId() const;
    // A loaded setup starts the file channel ids anew before its imports
    // take their stored ids.
    void vSetNextFileChannelId(int32_t lId);
    QVX_Channel* poGetChannel(uint32_t dwIndex) const;
    QVX_Channel* poGetChannelById(int32_t lId) const;
    QVX_Channel* poGetChannelByName(const QString& sName) const;
    // The file channel (id 2147483647) that carries calculation values of
    // no channel of their own; null until the main window makes it. Not
    // owned through this pointer.
    QVX_FileAIChannel* poGetMiscChannel() const { return m_poMiscChannel; }
    void vSetMiscChannel(QVX_FileAIChannel* poChannel) { m_poMiscChannel = poChannel; }
    bool bChannelNameExists(const QString& sName) const;
    // True when the name is free. Else false; with bRename the name gets the
    // first free suffix "_01", "_02", ... "_99", "_100".
    bool bMakeChannelNameUnique(QString& sName, bool bRename) const;
    uint32_t dwGetNumDigitalBuses() const;
    QVX_DigitalBus* poGetDigitalBus(uint32_t dwIndex) const;
    QVX_DigitalBus* poGetDigitalBusById(int32_t lId) const;
    // The channel of a card in use by type name and serial text ("sn" and
    // leading zeros dropped); by name alone when no card of the type is in
    // use.
    QVX_Channel* poFindChannel(const QString& sTypeName, const QString& sSerial, const QString& sChannelName) const;
    std::vector<QVX_Channel*> oGetDigitalFileChannelsOfDevice(uint32_t dwSerialNumber) const;
    // Views in list order; the vectors are copies, the channels stay owned
    // by the list.
    std::vector<QVX_Channel*> oGetAnalogChannels(bool bEnabledOnly) const;
    std::vector<QVX_Channel*> oGetDigitalChannels(bool bEnabledOnly) const;
    std::vector<QVX_FileAIChannel*> oGetFFTChannels() const;
    std::vector<QVX_FileAIChannel*> oGetHistogramChannels() const;
    std::vector<QVX_Channel*> oGetAveragedChannels() const;
    std::vector<QVX_DigitalBus*> oGetDigitalBuses() const;
    std::vector<QVX_Channel*> oGetChannels() const;
    QVX_Channel* poGetExportChannel(uint32_t dwIndex) const;
    // A copy of the channels of the last export, in their order. Removing a
    // channel from the list drops it from these as well.
    std::vector<QVX_Channel*> oGetExportChannels() const;
    void vSetExportChannels(const std::vector<QVX_Channel*>& voChannels);
    uint32_t dwGetMaxAveragingCount() const;
    // Set by the main window when any card in use has analog outputs.
    void vSetAnalogOutput(bool bSet) { m_bAnalogOutput = bSet; }
    bool bEasyGeneratorInUse() const;
    // Clears the result flag and producing job of the job's file channels.
    void vDetachJob(QVX_CalcJob* poJob);
    void vAnnounceChannels(bool bRebuild);
    void vReannounceChannels();
    // Enables and disables the card channels of the device by its channel-
    // mask setting; ORs the group flags of switched-on digital lines into
    // *pbGroups (may be null). GUI thread.
    void vApplyChannelMask(uint32_t dwDevice, bool* pbGroups);

    // --- Data storages and data-file naming ------------------------------
    // Source of the local date and time of generated names; null restores
    // the system clock.
    using Clock = QDateTime (*)();
    void vSetClock(Clock pfnClock) { m_pfnClock = pfnClock; }
    void vSetUseTmpFile(bool bSet) { m_bUseTmpFile = bSet; }
    void vSetKeepInRAM(bool bSet) { m_bKeepInRAM = bSet; }
    void vSetUseContinFiles(bool bSet) { m_bUseContinFiles = bSet; }
    void vSetAutoStoreDate(bool bSet) { m_bAutoStoreDate = bSet; }
    void vSetUseMemoryFile2(bool bSet) { m_bUseMemoryFile2 = bSet; }
    void vSetFileType(int32_t lFormat) { m_lFileType = lFormat; }
    void vSetAutoStoreFileName(const QString& sName) { m_sAutoStoreFileName = sName; }
    int32_t lGetAutoStoreMaxFiles() const { return m_lAutoStoreMaxFiles; }
    void vSetAutoStoreMaxFiles(int32_t lCount) { m_lAutoStoreMaxFiles = lCount; }
    uint32_t dwGetAutoStoreCounter() const { return m_dwAutoStoreCounter; }
    // A continuous run's first start numbers its automatic files from 0.
    void vResetAutoStoreCounter() { m_dwAutoStoreCounter = 0; }
    bool bGetOnlineDataLimitExceeded() const { return m_bOnlineDataLimitExceeded; }
    // The record the flags select now; creates nothing, may be null.
    QVX_File* poGetCurrentFileStorage() const;
    // The record of the acquisition about to start. With automatic naming
    // the previous automatic record goes (the caller has closed it), though
    // not while a channel's data still point to it.
    QVX_File* poGetAcquisitionFileStorage();
    // The map's record for the exact path, else the automatic record with
    // that path, else null. Takes the settings lock, as its writer does.
    QVX_File* poFindFileStorage(const QString& sPath) const;
    // The map's record for the path, created with the format when absent.
    QVX_File* poGetFileStorage(const QString& sPath, int32_t lFormat);
    // Appends the current format's extension unless the path ends with it,
    // writing the result back into an lvalue argument.
    void vSetDataFilePath(QString& sPath);
    void vSetDataFilePath(const QString& sPath);
    // A new path whose file exists already is made free with "_1", "_2",
    // ... before the extension: a temporary file never writes over (and the
    // close never deletes) a file that was there.
    void vSetTempFilePath(const QString& sPath);
    QString sGetDataFileName() const;
    QString sGetTempFileName() const;
    QString sGetDataFileExtension() const { return sGetFormatExtension(m_lFileType); }
    static QString sGetFormatExtension(int32_t lFormat);
    // The path with a time stamp and the first counter "_0", "_1", ... that
    // gives a file that does not exist yet.
    QString sMakeTimestampedFileName(const QString& sPath) const;
    static bool bIsAcquisitionDataFile(const QString& sPath, bool bHeaderFiles);
    static bool bIsKnownDataFile(const QString& sPath);
    static QIcon oGetFormatIcon(const QString& sPath);
    static QPixmap oGetFormatPixmap(const QString& sPath);
    QIcon oGetCurrentFormatIcon() const;
    // Data rate of the next acquisition in thousands of bytes per second.
    int64_t llGetDataRate() const;
    // Seconds of recording the free disk space allows; 0 when the free
    // space cannot be read, infinite for a rate of 0.
    double dGetRemainingRecordingTime() const;
    // Seconds the free space of the data location lasts at the current data
    // rate; 0 when the space cannot be read or nothing is recorded (rate 0).
    double dGetMaxAcqTime() const;
    // Whether the data rate stays within "FifoOnlineDataLimitMBs"; sets the
    // online-data-limit-exceeded flag accordingly.
    bool bFifoRateWithinLimit();
    // The object when one exists, without building one.
    static QVX_Settings* poGetExistingInstance() { return s_poInstance; }
    // Re-keys the map's record of sOldPath to sNewPath (used by a record's
    // rename); nothing when the map has no record for sOldPath.
    void vRenameFileStorage(const QString& sOldPath, const QString& sNewPath);

    // --- Program information and internal-setting access -----------------
    static QString sGetVersion();
    QString sGetProgramTitle() const;
    // Emits sigGUIStateBusy on every call.
    void vSetGUIState(int32_t lState);
    int32_t lGetGUIState() const { return m_lGUIState; }
    bool bGUIBusy() const;
    // Run flags: the start command enables the trigger at once
    // (bTriggerEnabled); the program's debug flag (bDebugMode: run times,
    // direct driver access at starts). Set by the acquisition control.
    // A fresh start has the trigger enabled: a card started with its
    // trigger off waits until the user switches it on, and the switch is
    // off the tool bar, so a first Singleshot would never end.
    bool m_bTriggerEnabled = true;
    bool m_bDebugMode = false;
    // Display names from language file names ("lang_german.qm" gives
    // "German"); the current index becomes lNumber - 1.
    void vSetLanguageFiles(const QStringList& lsFiles, int32_t lNumber);
    QString sGetLanguageFile(int32_t lIndex) const;
    const QString& sGetSetupFilePath() const { return m_sSetupFilePath; }
    void vSetSetupFilePath(const QString& sPath) { m_sSetupFilePath = sPath; }
    // The setup file's name without directory and last extension.
    QString sGetSetupFileName() const;
    const QString& sGetTemplateFilePath() const { return m_sTemplateFilePath; }
    void vSetTemplateFilePath(const QString& sPath);
    bool bDisplayRawData() const;
    bool bUnlimitedZoom() const;
    bool bDisplayCustomUnitRawData() const;
    void vCacheGUIInternalSettings();
    // Raw-data cache in bytes; 0 without an int entry 6.
    int64_t llGetRawDataCacheSize() const;
    uint64_t dwGetRawDataCacheSamplesPerChannel() const;
    // Split sizes (applied values of entries 12 and 14, clamped to their
    // limits). Without the entry the setters do nothing and the getters
    // answer 0 or false.
    void vSetSplitSizeMB(double dSize);
    bool bSplitBySize() const;
    double dGetSplitSizeMB() const;
    void vSetSplitSizeSamples(uint64_t qwCount);
    bool bSplitBySamples() const;
    uint64_t llGetSplitSizeSamples() const;
    // The usable desktop in pixels: the sum of the available widths of all
    // screens and the available height of the first; 0 without a screen.
    void vSetDesktopArea(int32_t lWidth, int32_t lHeight) { m_lDesktopWidth = lWidth; m_lDesktopHeight = lHeight; }
    int32_t lGetDesktopWidth() const { return m_lDesktopWidth; }
    int32_t lGetDesktopHeight() const { return m_lDesktopHeight; }

Q_SIGNALS:
    void sigAddChannel(QVX_Channel* poChannel);
    void sigRemoveChannel(QVX_Channel* poChannel);
    void sigAddFileChannel(QVX_FileChannel* poChannel);
    void sigRemoveFileChannel(QVX_FileChannel* poChannel);
    void sigAddDigitalBus(QVX_DigitalBus* poBus);
    void sigSetChannelValid(QVX_Channel* poChannel, bool bValid);
    void sigGUIStateBusy(bool bBusy);
    void sigClearChannels();
    void sigUpdateChannels();
    void sigAddChToDisplays(std::vector<QVX_Channel*>* pvoChannels, bool bFlag);
    void sigRemoveChFromDisplays(std::vector<QVX_Channel*>* pvoChannels);
    void sigTemplateFilePathSet(bool bSet);

private:
    QVX_FileAIChannel* m_poMiscChannel = nullptr;
    QVX_Settings();
    ~QVX_Settings() override;

    static QVX_Settings* poCreateInstance();
    void vReadStartOptions();
    void vSetupFolders();
    // Creates the folder (with its parents) when missing and gives its
    // absolute path with a trailing "/"; a failure is not reported.
    static QString sMakeFolder(const QString& sPath);
    void vFindInterpolationEntries();
    // Recent files: loaded once, as the last step of construction.
    void vReadRecentFiles();
    void vRemoveMissingRecentFiles();
    // Classifies import paths by their ending; other endings are dropped.
    void vSetRecentImports(const QStringList& lsPaths);
    void vClearRecentImports();

    static QVX_Settings* s_poInstance;

    QSettings* m_poSettings = nullptr;
    bool m_bShowStartDlg = true;
    bool m_bShowProjectWelcomeDlg = true;
    uint32_t m_dwUserFileSave = 3;
    uint32_t m_dwConfigFileSave = 2;
    uint32_t m_dwProjectFileSave = 2;

    QString m_sAppDataDir;
    QString m_sWorkingDir;
    QString m_sUserDir;
    QString m_sSetupDir;
    QString m_sProjectDir;
    QString m_sTemplateDir;
    QString m_sTemplateDir2;
    QString m_sReportDir;
    QString m_sFunctionDir;
    QString m_sPlugInsDir;
    QString m_sLogDir;
    QString m_sUserSettingsFile;
    QString m_sRequestedUserSettingsFile;
    QString m_sExportName;
    QString m_sExportDir;
    QString m_sImportDir;
    QString m_sFIRCoeffDir;
    QString m_sCalcDir;
    QVX_FileChannel* m_poGeneralResults = nullptr;
    QString m_sLastImportName;
    QString m_sDataFilePath;
    QString m_sTempFilePath;
    QString m_sAutoStoreFileName;
    int32_t m_lFileType = 1;
    bool m_bUseTmpFile = true;
    bool m_bKeepInRAM = true;
    bool m_bUseContinFiles = false;
    bool m_bAutoStoreDate = true;
    bool m_bUseMemoryFile2 = false;

    QString m_sUserName;
    QString m_sHostName;
    QString m_sEngineVersion;
    QString m_sDriverLibVersion;
    QString m_sDriverKernelVersion;
    uint32_t m_dwSetupFileVersion = 0;
    uint32_t m_dwSetupFileVersion2 = 0;
    uint16_t m_wRemotePort = kRemotePort;
    QString m_sUpdatePath;
    bool m_bAskAbortOperation = true;
    QStringList m_lsLanguageFiles;
    int32_t m_lLanguageIdx = -1;
    bool m_bViewer = false;
    bool m_bViewerRequest = false;
    void* m_poEngine = nullptr;
    std::mutex* m_poEngineCallLock = nullptr;

    QVX_DisplayColorPalettes m_aoPalettes[kNumPalettes];

    QVX_SettingMode* m_poSettingMode = nullptr;
    QVX_SettingClk* m_poSettingClk = nullptr;
    QVX_SettingMem* m_poSettingMem = nullptr;
    QVX_File* m_poTempFile = nullptr;
    QVX_File* m_poMemoryFile = nullptr;
    QVX_File* m_poMemoryFile2 = nullptr;
    QVX_File* m_poFixedFile = nullptr;
    QVX_File* m_poAutoFile = nullptr;
    // Automatic records of earlier runs that channels still pointed to when
    // the next run took a new one; owned, freed once no channel does.
    QVector<QVX_File*> m_voKeptAutoFiles;
    DirectDriverAccessList* m_poDirectDriverAccess = nullptr;
    uint32_t m_adwLockMasks[kNumLockMasks] = {};
    QVX_ProjectAccess* m_poProject = nullptr;

    QVector<QVX_InternalSettingBase*> m_voGUIInternalSettings;
    QVector<QVX_InternalSettingBase*> m_voInternalSettings;
    // Engine entries 17 and 21 when they are int entries; refreshed on every
    // change of the engine list.
    QVX_InternalSettingInt* m_poInterpolationEntry = nullptr;
    QVX_InternalSettingInt* m_poResolutionEntry = nullptr;

    // --- Device lists and per-device settings -------------------------
    void vDeleteDeviceLists();
    QVector<QVX_Device*> m_voDetectedDevices;
    QVector<QVX_Device*> m_voDevices;
    // Records of an earlier scan still pointed to; owned.
    QVector<QVX_Device*> m_voKeptDevices;
    QVector<QVX_SettingTimestamp*> m_voTimestampSettings;
    QVector<QVX_SettingChMask*> m_voChMaskSettings;
    QVector<QVX_SettingClk*> m_voClkSettings;
    QVector<QVX_SettingMem*> m_voMemSettings;
    QVector<QVX_SettingTrigger*> m_voTriggerSettings;
    QVector<QVX_SettingPulseGenerator*> m_voPulseGenSettings;
    QVector<LinkarInstrument*> m_voLinkarInstruments;
    uint32_t m_dwMasterClkDevice = 0;
    int32_t m_lCurrentDevice = 0;

    // --- Channel list ----------------------------------------------------
    QString sNumberText(int32_t lNumber) const;
    void vRegisterDevChannel(QVX_Channel* poChannel, const char* pszName, int32_t& lKindCounter,
                             QVX_DevAIChannel* poLinkedCopyOf);
    void vDeleteChannels();
    mutable std::mutex m_oMutex;
    std::vector<QVX_Channel*> m_voChannels;
    int32_t m_lChannelCount = 0;
    uint32_t m_dwNextChannelId = 0;
    int32_t m_lNextFileChannelId = kFirstFileChannelId;
    int32_t m_lAIChannelCount = 0;
    int32_t m_lDIChannelCount = 0;
    int32_t m_lAOChannelCount = 0;
    int32_t m_lDOChannelCount = 0;
    int32_t m_lTotalChannelCount = 0;
    QString m_sZeroPrefix1;
    QString m_sZeroPrefix2;
    QString m_sZeroPrefix3;
    int32_t m_lAvChannelCount = 0;
    std::vector<QVX_Channel*> m_voExportChannels;
    bool m_bAnalogOutput = false;

    // --- Data storages and data-file naming ------------------------------
    QString sCreateAutoFileName();
    QDateTime oNow() const { return m_pfnClock ? m_pfnClock() : QDateTime::currentDateTime(); }
    QMap<QString, QVX_File*> m_oFileMap;
    int32_t m_lFileCounter = 0;
    uint32_t m_dwAutoStoreCounter = 0;
    int32_t m_lAutoStoreMaxFiles = 0;
    bool m_bOnlineDataLimitExceeded = false;
    Clock m_pfnClock = nullptr;

    // --- Program information and internal-setting access -----------------
    int32_t m_lGUIState = 2;
    QString m_sSetupFilePath;
    QString m_sTemplateFilePath;
    int32_t m_lDesktopWidth = 0;
    int32_t m_lDesktopHeight = 0;

    // --- Recent files and default devices ---
    QStringList m_lsRecentConfigs;
    QStringList m_lsRecentProjectInfos;
    QStringList m_lsRecentReports;
    QList<RecentImportEntry*> m_loRecentImports;  // owned
    QVector<QVX_Device*> m_voDefaultDevices;      // not owned

    // --- Settings part of a setup ---
    bool m_bDataFileOverwrite = false;
    bool m_bHideFileToolbar = false;
    bool m_bRunSeqScript = false;
    bool m_bAutoAddImportedSignalsToDisplay = false;
    QString m_sReportFilePath;
    QString m_sSeqScriptPath;
};
