// SPDX-License-Identifier: GPL-3.0-or-later
// The user settings file, the user layout and the shortcut commands.
#include "qvx_mainwindow.h"
#include "qvx_firststartstore.h"

#include "settings/qvx_settingsfiletext.h"

#include <QAction>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiSubWindow>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "automation/qvx_debuglog.h"
#include "settings/qvx_displaycolorpalettes.h"
#include "settings/qvx_internalsettingbool.h"
#include "settings/qvx_settings.h"
#include "settings/usersettings/usersettingsfile.h"
#include "widgets/qvx_dockwidget.h"
#include "widgets/qvx_toolbar.h"

#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplayscreen.h"
#include "interface/qvx_control.h"
#include "settings/usersettings/shortcuttable.h"
#include "widgets/qvx_mdiarea.h"

namespace {
using W = QVX_MainWindow;
namespace USF = QVX_UserSettingsFile;

// One tool bar of the settings file: its group name, the window member that holds the bar, and the
// file keys with the window members that hold their actions. Members are named by
// pointer-to-member, so an entry holds no object and can be built before the window has created
// its bars and actions.
struct ST_ToolBarActions
{
    const char *pszGroup;
    // Resolved with this->* at the moment of a lookup, so the lookup returns what the member holds
    // then, which may still be null.
    QVX_ToolBar *W::*ppoToolBar;
    // Searched from front to back by ppoToolBarAction. Key names need to be unique only within one
    // bar, since the group is matched first.
    std::vector<std::pair<const char *, QVX_Action *W::*>> vKeys;
};

// Finds the window member for a key by an exact, case-sensitive comparison within one bar. The
// result is a member pointer, not an action: the caller still has to apply it to a window, and the
// action found there can be null as well.
QVX_Action *W::*ppoToolBarAction(const ST_ToolBarActions &roBar, const char *pszKey)
{
    for (const auto &ro : roBar.vKeys) {
        if (qstrcmp(ro.first, pszKey) == 0)
            return ro.second;
    }
    // A key without an entry is no error. Callers test for null and pass over it.
    return nullptr;
}

// Tests by really opening the file for reading, so a path that exists but may not be read counts
// as unreadable. The handle closes again when oFile goes out of scope, before the caller opens the
// same path through QSettings.
bool bReadable(const QString &sPath)
{
    QFile oFile(sPath);
    return !sPath.isEmpty() && oFile.open(QIODevice::ReadOnly);
}

// A count from the file drives a loop: past the limit it is cut, with a line
// in the debug log.
uint32_t dwBounded(uint32_t dwCount, uint32_t dwLimit, const char *pszWhat)
{
    // A count equal to the limit still passes unchanged and unlogged. With a limit of 100, a count
    // of 100 returns 100, while 250 returns 100 and leaves a log line.
    if (dwCount <= dwLimit)
        return dwCount;
    QVX_DebugLog::poGetInstance()->vWriteMessage(QStringLiteral("User settings file: %1 %2 cut to %3")
                                                     .arg(dwCount)
                                                     .arg(QLatin1String(pszWhat))
                                                     .arg(dwLimit));
    return dwLimit;
}
} // namespace

// Which file: the requested one alone; else the one "UserSettings" names;
// else the current path, then the installation's file (the current path
// stays). Nothing is applied unless a file opens.
bool QVX_MainWindow::bLoadQVXUserSettings()
{
    QString sFile;
    bool bOutsideFile = false;
    const QString sRequested = poSettings->sGetRequestedUserSettingsFile();
    QSettings oProgram(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    if (!sRequested.isEmpty()) {
        // A requested file that cannot be read ends the load here, without trying another one.
        // Neither the recorded name nor the current path has been touched yet, so both keep their
        // former values.
        if (!bReadable(sRequested))
            return false;
        // Recording the name makes the requested file the one a later load without a request finds
        // under "UserSettings".
        oProgram.setValue(QStringLiteral("UserSettings"), sRequested);
        poSettings->vSetUserSettingsFile(sRequested);
        sFile = sRequested;
        // Remembered for the plug-in question further down: a file named by request is asked about
        // even on the first load of the run.
        bOutsideFile = true;
    } else {
        // A first start writes the key once its window is shown.
        const QVariant oRecorded = QVX_FirstStartStore::oRecorded(QStringLiteral("UserSettings"));
        // The current path is written as the name only if neither the program settings nor the
        // first-start store has one. A value held in the store is left for its own later write and
        // only read here.
        if (!oProgram.contains(QStringLiteral("UserSettings")) && !oRecorded.isValid())
            oProgram.setValue(QStringLiteral("UserSettings"), poSettings->sGetUserSettingsFile());
        // The stored key wins and the first-start value is the fallback. After the step above at
        // least one of them exists, though its text may still be empty, which bReadable turns
        // down.
        const QString sNamed = oProgram.value(QStringLiteral("UserSettings"), oRecorded).toString();
        if (bReadable(sNamed)) {
            // The named file becomes the current one, so later stores and slLoadUserLayout work on
            // the same file that is applied here.
            poSettings->vSetUserSettingsFile(sNamed);
            sFile = sNamed;
        } else {
            const QString sCurrent = poSettings->sGetUserSettingsFile();
            // The choice goes by existence and the test after it by readability. If the current
            // file exists but cannot be opened, the load fails instead of falling back to the
            // installation's file. sFile alone changes: a later store that asks for the current
            // path does not get the installation's file.
            sFile = QFileInfo::exists(sCurrent) ? sCurrent : USF::sSystemUserFile();
            if (!bReadable(sFile))
                return false;
        }
    }
    // Writes the changed file name out now, before the settings are applied, instead of leaving it
    // to a later flush.
    oProgram.sync();
    // After the start the file comes from the user settings dialog: a file
    // from elsewhere may name a plug-in folder, whose libraries then run.
    const bool bAskPlugInsDir = bOutsideFile || bUserSettingsReadOnce;
    // Set after bAskPlugInsDir has been worked out and only once a file was found. The first load
    // that finds its file without a request therefore does not ask, each later one does, and a
    // failed attempt does not use up the first load.
    bUserSettingsReadOnce = true;

    // One QSettings object passes through all the steps below. Its group prefix is shared state,
    // so each step has to close every group it opens; a group left open would shift all keys read
    // after it.
    QSettings oFile(sFile, QSettings::IniFormat, this);
    vApplyUserLayout(oFile);
    vApplyUserShortcuts(oFile);
    vApplyUserOptions(oFile, bAskPlugInsDir);
    vApplyUserPalettes(oFile);
    vApplyUserToolBars(oFile);
    vApplyUserLanguage(oFile);
    return true;
}

// Restores window geometry and dock state during a full load. It differs from slLoadUserLayout in
// two points: it falls back to the default docks when no state is stored, and it does not compare
// the stored channel flags with the cards in use.
void QVX_MainWindow::vApplyUserLayout(QSettings &roFile)
{
    // The geometry goes in before the dock state, because restoreState arranges docks and tool
    // bars within the window size it finds.
    const QByteArray oGeometry = roFile.value(QLatin1String(USF::kpszMainWindowGeometry)).toByteArray();
    if (!oGeometry.isEmpty()) {
        // A maximized window is brought back to normal first, so that the stored geometry is
        // applied to a normal window.
        if (isMaximized())
            showNormal();
        vRestoreStoredGeometry(oGeometry);
    }
    const QByteArray oState = roFile.value(QLatin1String(USF::kpszMainWindowState)).toByteArray();
    if (!oState.isEmpty()) {
        // The 0 is the layout version and has to equal the one given to saveState in
        // bStoreUserLayout. Qt refuses a state whose version differs, so raising only one of the
        // two would make stored layouts unusable.
        restoreState(oState, 0);
        oDockStateRead = oState;
        bFitDocksToScreen();
        keepDocksOnScreen();
        // Neither dock group is forced into view here. slLoadUserLayout passes computed flags
        // instead.
        showInputOutputDocks(false, false);
    } else {
        arrangeDefaultDocks();
    }
}

// The stored bindings go over those in force; the table is not cleared.
void QVX_MainWindow::vApplyUserShortcuts(QSettings &roFile)
{
    // A missing or unreadable count converts to 0, so the loop does not run and the bindings in
    // force remain.
    const uint32_t dwCount = dwBounded(roFile.value(QLatin1String(USF::kpszNrShortCuts)).toUInt(),
                                       USF::kdwMaxShortcuts, "shortcuts");
    const std::vector<USF::ST_Key> &voKeys = USF::voShortcutKeys();
    for (uint32_t n = 0; n < dwCount; ++n) {
        // The group name carries the index counted from 0, as in bStoreQVXUserSettings. With a
        // count of 3 the groups 0, 1 and 2 are read; higher groups left from a longer list are not
        // reached.
        roFile.beginGroup(QString::fromLatin1(USF::kpszShortCutGroup).arg(n));
        // The indexes run 0, 2, 1 because ShortcutKey takes both numbers before the text, while
        // the key table has the text in second place. A change to the order of voShortcutKeys has
        // to be followed here.
        const ShortcutKey oKey{USF::oRead(roFile, voKeys[0]).toInt(), USF::oRead(roFile, voKeys[2]).toInt(),
                               USF::oRead(roFile, voKeys[1]).toString()};
        const int32_t lCommand = USF::oRead(roFile, voKeys[3]).toInt();
        roFile.endGroup();
        // Called after endGroup with values already copied out, so nothing the table does depends
        // on the open group.
        poShortcutTable->bindKey(oKey, lCommand);
    }
}

// Takes over the plain options in sections: stream mode, print, internal settings, option table,
// report editor, directories and MDI tabs. Sections differ in how they treat a missing key: some
// fall back to a default, others keep the value in force, so a key should not be moved between
// them without checking that.
void QVX_MainWindow::vApplyUserOptions(QSettings &roFile, bool bAskPlugInsDir)
{
    using USF::KeyType;
    // The value goes into two members. The first is the one in force, which an open project may
    // replace; the second keeps the user's own choice, and bStoreQVXUserSettings writes that one
    // while a project object exists.
    const uint32_t dwPreview = USF::oRead(roFile, USF::kpszStreamModePreviewCalc, KeyType::UInt, 1u).toUInt();
    poSettings->m_dwStreamModePreviewCalc = dwPreview;
    poSettings->m_dwStreamModePreviewCalcUser = dwPreview;
    poSettings->m_dwStreamModeStatusUpdate =
        USF::oRead(roFile, USF::kpszStreamModeStatusUpdate, KeyType::UInt, 1000u).toUInt();

    // The print record whole: the two paths of this run stay.
    QVX_PrintSettings oPrint = poSettings->m_oPrintSettings;
    // Missing print keys fall back to the defaults of a freshly built record, not to the values
    // now in force. Only fields without a table entry keep what was copied from the current
    // settings.
    const QVX_PrintSettings oPrintDefaults;
    roFile.beginGroup(QLatin1String(USF::kpszPrintGroup));
    // Each table entry points at one field through one of three member pointers, tested in the
    // order bool, int, text. An entry with neither pbField nor plField must carry psField, because
    // the last branch applies it without a test.
    for (const USF::ST_PrintKey &ro : USF::voPrintKeys()) {
        if (ro.pbField)
            oPrint.*ro.pbField = USF::oRead(roFile, ro.pszKey, ro.eType, oPrintDefaults.*ro.pbField).toBool();
        else if (ro.plField)
            oPrint.*ro.plField = USF::oRead(roFile, ro.pszKey, ro.eType, oPrintDefaults.*ro.plField).toInt();
        else
            oPrint.*ro.psField = USF::oRead(roFile, ro.pszKey, ro.eType, oPrintDefaults.*ro.psField).toString();
    }
    roFile.endGroup();
    // Assigned only after the whole group has been read, so the settings receive the finished
    // record in one step.
    poSettings->m_oPrintSettings = oPrint;

    for (const USF::ST_InternalKey &ro : USF::voInternalKeys()) {
        // The cast gives null both for an id without an entry and for an entry of another type.
        // Such keys are passed over.
        auto *poEntry = dynamic_cast<QVX_InternalSettingBool *>(poSettings->poGetGUIInternalSetting(ro.lSettingId));
        // Tested with contains because a missing key must leave the entry as it is, while the
        // option table below puts its default in place of a missing value.
        if (poEntry && roFile.contains(QLatin1String(ro.pszKey)))
            poEntry->vSetValue(roFile.value(QLatin1String(ro.pszKey)).toBool());
    }
    // Runs once after the loop, when all entries have their new values. bStoreQVXUserSettings
    // writes from members of poSettings and not from these entries, so the two have to be brought
    // into step here.
    poSettings->vCacheGUIInternalSettings();

    // The same scheme as for the print keys, with four kinds of member. The last branch goes
    // through store() because those members are atomic flags; an entry without one of the first
    // three pointers must carry pabMember.
    for (const USF::ST_OptionKey &ro : USF::voOptionKeys()) {
        const QVariant oValue = USF::oRead(roFile, ro.pszKey, ro.eType, ro.dDefault);
        if (ro.pbMember)
            poSettings->*ro.pbMember = oValue.toBool();
        else if (ro.pdwMember)
            poSettings->*ro.pdwMember = oValue.toUInt();
        else if (ro.plMember)
            poSettings->*ro.plMember = oValue.toInt();
        else
            (poSettings->*ro.pabMember).store(oValue.toBool());
    }

    // The report editor's record is replaced whole; its own dialog checks the values.
    roFile.beginGroup(QLatin1String(USF::kpszReportGroup));
    // The keys are taken by position, 0 to 8, and bStoreQVXUserSettings uses the same positions
    // for writing. Reordering voReportKeys would put values into the wrong fields unless both
    // places change together.
    const std::vector<USF::ST_Key> &voReport = USF::voReportKeys();
    QVX_Settings::ReportEditorSettings oReport;
    oReport.bGridShow = USF::oRead(roFile, voReport[0]).toBool();
    oReport.bGridSnap = USF::oRead(roFile, voReport[1]).toBool();
    oReport.dGridSize = USF::oRead(roFile, voReport[2]).toDouble();
    oReport.oGridColor = USF::oRead(roFile, voReport[3]).value<QColor>();
    oReport.lGridStyle = USF::oRead(roFile, voReport[4]).toInt();
    oReport.dZoomFactor = USF::oRead(roFile, voReport[5]).toDouble();
    oReport.oGeometry = USF::oRead(roFile, voReport[6]).toByteArray();
    // After a load the list has two entries, whatever the file holds. The store relies on that
    // length before it writes the sizes back.
    oReport.llSplitterSizes = {USF::oRead(roFile, voReport[7]).toInt(), USF::oRead(roFile, voReport[8]).toInt()};
    roFile.endGroup();
    poSettings->m_oReportEditorSettings = oReport;

    // A missing key and a stored empty text both come back as an empty string, and the directory
    // in force then stays. The report group is closed by now, so these keys are read from the top
    // level.
    auto sDir = [&roFile](const char *pszKey) { return roFile.value(QLatin1String(pszKey)).toString(); };
    if (!sDir(USF::kpszWorkingDir).isEmpty())
        poSettings->vSetWorkingDir(sDir(USF::kpszWorkingDir));
    if (!sDir(USF::kpszSetupDir).isEmpty())
        poSettings->vSetSetupDir(sDir(USF::kpszSetupDir));
    if (!sDir(USF::kpszProjectDir).isEmpty())
        poSettings->vSetProjectDir(sDir(USF::kpszProjectDir));
    if (!sDir(USF::kpszReportDir).isEmpty())
        poSettings->vSetReportDir(sDir(USF::kpszReportDir));
    const QString sPlugIns = sDir(USF::kpszPlugInsDir);
    // Only a folder whose text differs from the one in force needs a decision. Comparing plain
    // strings means that another spelling of the same folder also counts as different.
    if (!sPlugIns.isEmpty() && sPlugIns != poSettings->sGetPlugInsDir()) {
        // The question is put only when bAskPlugInsDir is set, and only an explicit Yes takes the
        // folder: No is the default button, and any other result counts as a refusal. A refusal
        // keeps the folder in force and does not alter the file, so a later load of the same file
        // asks again.
        const bool bTake = !bAskPlugInsDir ||
                           QMessageBox::question(this, windowTitle(),
                                                 tr("The user settings file names another plug-in folder:\n%1\n\n"
                                                    "Plug-ins in that folder are loaded as program code. "
                                                    "Use this folder?")
                                                     .arg(QDir::toNativeSeparators(sPlugIns)),
                                                 QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::No) == QMessageBox::Yes;
        if (bTake)
            poSettings->vSetPlugInsDir(sPlugIns);
    }

    // Both tab values are kept in the settings and also handed to the MDI area, since changing the
    // members alone would not alter the tabs on screen. The fallback 0 is the top edge in
    // QTabWidget's numbering.
    poSettings->m_lMdiTabPosition = USF::oRead(roFile, USF::kpszMdiTabPosition, KeyType::Int, 0).toInt();
    poSettings->m_bMdiTabBar = USF::oRead(roFile, USF::kpszMdiTabBar, KeyType::Bool, false).toBool();
    poMdiArea->setTabPosition(static_cast<QTabWidget::TabPosition>(poSettings->m_lMdiTabPosition));
    poMdiArea->slSetTabMode(poSettings->m_bMdiTabBar);
}

// One working record for all six groups: a list a group does not carry keeps
// what the record holds at that point.
void QVX_MainWindow::vApplyUserPalettes(QSettings &roFile)
{
    // Declared outside the group loop on purpose, as lists not named by one group carry over to
    // the next. The order of voPaletteGroups therefore influences the result.
    QVX_DisplayColorPalettes oWork;
    const std::vector<USF::ST_ColourKey> &voColours = USF::voColourKeys();
    for (const USF::ST_PaletteGroup &roGroup : USF::voPaletteGroups()) {
        roFile.beginGroup(QLatin1String(roGroup.pszGroup));
        const uint32_t dwCount = dwBounded(roFile.value(QLatin1String(USF::kpszNumberColorPalettes)).toUInt(),
                                           USF::kdwMaxPalettes, roGroup.pszGroup);
        // No count, or a count of 0, leaves the palettes of this display type as they are. The
        // group has to be closed before going on, else the next group name would be looked up
        // inside this one.
        if (dwCount == 0) {
            roFile.endGroup();
            continue;
        }
        oWork.lPaletteCount = static_cast<int32_t>(dwCount);
        // The lists get their size before the indexed writes below. With a count of 3 the loop
        // writes the elements 0, 1 and 2, which must exist by then.
        oWork.resizePalettes(dwCount);
        for (uint32_t i = 0; i < dwCount; ++i) {
            roFile.beginGroup(QString::fromLatin1(USF::kpszColorPaletteGroup).arg(i));
            // vlColourKeys holds positions in the colour table, not colours. Each must lie within
            // voColours, as the lookup does not check the range.
            for (const int lKey : roGroup.vlColourKeys) {
                const USF::ST_ColourKey &roKey = voColours[static_cast<size_t>(lKey)];
                (oWork.*roKey.ploList)[static_cast<int>(i)] =
                    USF::oRead(roFile, roKey.pszKey, USF::KeyType::Colour, roKey.oDefault).value<QColor>();
            }
            roFile.endGroup();
        }
        // Copies the record into the slot of this display type, so further changes to oWork for
        // the next group do not reach the palettes already stored.
        poSettings->roGetPalettes(roGroup.lDisplayType) = oWork;
        roFile.endGroup();
    }
}

// Translates a group and a key of the file into the window's action, for loading and storing
// alike, so both agree on what a key means. The group matters because names repeat: "Stop" is the
// hardware stop in "ControlToolbar" but the display's own stop in "AnalogDisplayToolbar". With a
// null key the call serves only to fetch the tool bar through ppoToolBar.
QVX_Action *QVX_MainWindow::poUserToolBarAction(const char *pszGroup, const char *pszKey,
                                                QVX_ToolBar **ppoToolBar) const
{
    // The action of every tool-bar key of the file, group by group.
    static const std::vector<ST_ToolBarActions> voBars = {
        {"ControlToolbar", &W::poToolBarControl,
         {
          {"SingleNormal", &W::poActStartSingle}, {"BarChartMode", &W::poActStartBarChartMode},
          {"LoopNormal", &W::poActLoop}, {"Stop", &W::poActStopHardware}, {"ForceTrigger", &W::poActForceTrigger},
          {"Reset", &W::poActResetHardware}, {"TrigEnable", &W::poActToggleTriggerEnable},
          {"EasyGenerator", &W::poActStartEasyGenerator}, {"Calibration", &W::poActCalibration}}},
        {"FileToolBar", &W::poToolBarFile,
         {
          {"ProjectNew", &W::poActFileProjectNew}, {"ProjectNewTemplate", &W::poActFileProjectNewTemplate},
          {"ProjectOpen", &W::poActFileProjectOpen}, {"ProjectSettings", &W::poActSetProjectSettings},
          {"ProjectSave", &W::poActFileProjectSave}, {"ProjectSaveAs", &W::poActFileProjectSaveAs},
          {"ProjectSaveAsTemplate", &W::poActFileProjectSaveAsTemplate}, {"ProjectZip", &W::poActFileProjectZip},
          {"ProjectShowNavi", &W::poActShowWinProjectNavigator}, {"ProjectShowInfo", &W::poActShowWinProjectInfo},
          {"SetupLoad", &W::poActFileSetupLoad}, {"SetupSave", &W::poActFileSetupSave},
          {"SetupSaveAs", &W::poActFileSetupSaveAs}, {"LoadSequenceScript", &W::poActLoadSequenceScript},
          {"Print", &W::poActFilePrint}, {"PrintCursorArea", &W::poActFilePrintCursorArea},
          {"Screenshot", &W::poActScreenshot}, {"ImportQVX", &W::poActImportQuvex6Data},
          {"ImportQZB", &W::poActImportQuvex5Data}, {"ImportASCII", &W::poActImportASCIIData},
          {"ImportWave", &W::poActImportWaveData}, {"ImportBinary", &W::poActImportPureBinaryData},
          {"ExportQVX", &W::poActExportQuvex6Data}, {"ExportQZB", &W::poActExportQuvex5Data},
          {"ExportMatlab", &W::poActExportMatlabData}, {"ExportASCII", &W::poActExportASCIIData},
          {"ExportWave", &W::poActExportWaveData}, {"ExportBinary", &W::poActExportPureBinaryData},
          {"ExportVCD", &W::poActExportVCDData}, {"FileSettings", &W::poActSetFileSettings},
          {"GenerateReport", &W::poActGenerateReport}, {"GenerateQuickReport", &W::poActGenerateQuickReport},
          {"ReportDefaultTemplate", &W::poActGenerateReportDefaultTemplate},
          {"EditReportTemplate", &W::poActEditReportTemplate}}},
        {"WinToolbar", &W::poToolBarWindows,
         {
          {"NewAnalogDisplay", &W::poActNewAnalogDisplay}, {"NewFFTDisplay", &W::poActNewFFTDisplay},
          {"NewDigitalDisplay", &W::poActNewDigitalDisplay}, {"NewHistogramDisplay", &W::poActNewHistogramDisplay},
          {"NewSpreadDisplay", &W::poActNewSpreadDisplay}, {"NewXYDisplay", &W::poActNewXYDisplay},
          {"NewMultipleDisplays", &W::poActNewMultipleDisplays}, {"TileDisplays", &W::poActTileSubWindows},
          {"TileHDisplays", &W::poActHorizontalTile}, {"TileVDisplays", &W::poActVerticalTile},
          {"TileCustomDisplays", &W::poActCustomTile}, {"CascadeDisplays", &W::poActCascadeSubWindows},
          {"CloseDisplays", &W::poActCloseDisplays}, {"DuplicateDisplay", &W::poActDuplicateDisplay},
          {"ToggleSetup", &W::poActToggleSetup}, {"ToggleSetupInfo", &W::poActToggleSetupInfo},
          {"ToggleSetupInfoPreview", &W::poActToggleSetupInfoPreview}}},
        {"AnalogDisplayToolbar", &W::poToolBarADisp,
         {
          {"Grid", &W::poActADispGrid}, {"TrigLine", &W::poActADispTrigLine},
          {"HideCursor", &W::poActADispHideCursor}, {"TrigLevels", &W::poActADispTrigLvl},
          {"Timestamp", &W::poActADispTimestamp}, {"IgnoreTimestamp", &W::poActADispIgnoreTimestamps},
          {"TrigPosInterpolation", &W::poActADispTrigPosInterpolation},
          {"SegmentBorders", &W::poActADispSegmentBorders}, {"ZoomBookmarks", &W::poActADispZoomBookmarks},
          {"Comments", &W::poActADispComments}, {"SpreadYAxis", &W::poActADispSpreadY},
          {"HistoryMode", &W::poActADispHistoryMode}, {"ZoomRect", &W::poActADispZoomRect},
          {"ZoomRectX", &W::poActADispZoomRectX}, {"ZoomRectY", &W::poActADispZoomRectY},
          {"ZoomScale", &W::poActADispZoomScale}, {"ZoomCursor", &W::poActADispZoomCursor},
          {"ZoomIn2x", &W::poActADispZoomIn2x}, {"ZoomOut2x", &W::poActADispZoomOut2x},
          {"ZoomFullArea", &W::poActADispZoomFullArea}, {"ZoomBestFit", &W::poActADispZoomBestFit},
          {"ZoomBestFitX", &W::poActADispZoomBestFitX}, {"ZoomBestFitY", &W::poActADispZoomBestFitY},
          {"ZoomInX", &W::poActADispZoomInXAxe}, {"ZoomOutX", &W::poActADispZoomOutXAxe},
          {"ZoomInY", &W::poActADispZoomInYAxe}, {"ZoomOutY", &W::poActADispZoomOutYAxe},
          {"JumpTrigger", &W::poActADispJumpTrigger}, {"JumpPosition", &W::poActADispJumpToPosition},
          {"SampleDrawLine", &W::poActADispSampleDrawModeLine},
          {"SampleDrawPoints", &W::poActADispSampleDrawModePoints},
          {"SampleDrawPointsLine", &W::poActADispSampleDrawModeLinePoints},
          {"SampleDrawStep", &W::poActADispSampleDrawModeStep},
          {"SampleDrawStepPoints", &W::poActADispSampleDrawModeStepPoints}, {"HideYScale", &W::poActADispHideYScale},
          {"PopupChannelNames", &W::poActADispPopupChannelNames}, {"SyncDisplay", &W::poActADispSyncDisp},
          {"Stop", &W::poActADispStop}, {"Undo", &W::poActADispUndo}, {"Redo", &W::poActADispRedo},
          {"JumpFirstSegment", &W::poActADispJumpFirstSegment},
          {"JumpPreviousSegment", &W::poActADispJumpPreviousSegment},
          {"JumpSegment", &W::poActADispJumpSpecificSegment}, {"JumpNextSegment", &W::poActADispJumpNextSegment},
          {"JumpLastSegment", &W::poActADispJumpLastSegment},
          {"ZoomSegmentBestFitX", &W::poActADispZoomSegmentBestFitX},
          {"JumpSegmentTrigger", &W::poActADispJumpSegmentTrigger}, {"ColorPalette", &W::poActADispNextColorPal},
          {"ClearHistory", &W::poActADispClearHistory}}},
        {"FFTDisplayToolbar", &W::poToolBarFFTDisp,
         {
          {"Grid", &W::poActFFTDispGrid}, {"HideCursor", &W::poActFFTDispHideCursor},
          {"ZoomBookmarks", &W::poActFFTDispZoomBookmarks}, {"Comments", &W::poActFFTDispComments},
          {"ColorPalette", &W::poActFFTDispNextColorPal}, {"HistoryMode", &W::poActFFTDispHistoryMode},
          {"ZoomRect", &W::poActFFTDispZoomRect}, {"ZoomRectX", &W::poActFFTDispZoomRectX},
          {"ZoomRectY", &W::poActFFTDispZoomRectY}, {"ZoomScale", &W::poActFFTDispZoomScale},
          {"SampleDrawLine", &W::poActFFTDispSampleDrawModeLine},
          {"SampleDrawPoints", &W::poActFFTDispSampleDrawModePoints},
          {"SampleDrawPointsLine", &W::poActFFTDispSampleDrawModeLinePoints},
          {"HideYScale", &W::poActFFTDispHideYScale}, {"PopupChannelNames", &W::poActFFTDispPopupChannelNames},
          {"ZoomCursor", &W::poActFFTDispZoomCursor}, {"ZoomIn2x", &W::poActFFTDispZoomIn2x},
          {"ZoomOut2x", &W::poActFFTDispZoomOut2x}, {"ZoomFullArea", &W::poActFFTDispZoomFullArea},
          {"ZoomBestFit", &W::poActFFTDispZoomBestFit}, {"ZoomBestFitX", &W::poActFFTDispZoomBestFitX},
          {"ZoomBestFitY", &W::poActFFTDispZoomBestFitY}, {"ZoomInX", &W::poActFFTDispZoomInXAxe},
          {"ZoomOutX", &W::poActFFTDispZoomOutXAxe}, {"ZoomInY", &W::poActFFTDispZoomInYAxe},
          {"ZoomOutY", &W::poActFFTDispZoomOutYAxe}, {"SyncDisplay", &W::poActFFTDispSyncDisp},
          {"Stop", &W::poActFFTDispStop}, {"Undo", &W::poActFFTDispUndo}, {"Redo", &W::poActFFTDispRedo},
          {"ClearHistory", &W::poActFFTDispClearHistory}}},
        {"DigitalDisplayToolbar", &W::poToolBarDDisp,
         {
          {"Grid", &W::poActDDispGrid}, {"TrigLine", &W::poActDDispTrigLine},
          {"HideCursor", &W::poActDDispHideCursor}, {"ColorPalette", &W::poActDDispNextColorPal},
          {"Timestamp", &W::poActDDispTimestamp}, {"IgnoreTimestamp", &W::poActDDispIgnoreTimestamps},
          {"SegmentBorders", &W::poActDDispSegmentBorders}, {"ZoomBookmarks", &W::poActDDispZoomBookmarks},
          {"Comments", &W::poActDDispComments}, {"HistoryMode", &W::poActDDispHistoryMode},
          {"DrawHighLevelShade", &W::poActDDispDrawHighLevelShade}, {"ZoomRectX", &W::poActDDispZoomRectX},
          {"SampleDrawLine", &W::poActDDispSampleDrawModeLine},
          {"SampleDrawPointsLine", &W::poActDDispSampleDrawModeLinePoints}, {"ZoomCursor", &W::poActDDispZoomCursor},
          {"ZoomIn2x", &W::poActDDispZoomIn2x}, {"ZoomOut2x", &W::poActDDispZoomOut2x},
          {"ZoomFullArea", &W::poActDDispZoomFullArea}, {"JumpTrigger", &W::poActDDispJumpTrigger},
          {"JumpPosition", &W::poActDDispJumpToPosition}, {"AlignChannels", &W::poActDDispAlignCh},
          {"SyncDisplay", &W::poActDDispSyncDisp}, {"JumpToLocation", &W::poActDDispJumpToLocation},
          {"Stop", &W::poActDDispStop}, {"Undo", &W::poActDDispUndo}, {"Redo", &W::poActDDispRedo},
          {"JumpFirstSegment", &W::poActDDispJumpFirstSegment},
          {"JumpPreviousSegment", &W::poActDDispJumpPreviousSegment},
          {"JumpSegment", &W::poActDDispJumpSpecificSegment}, {"JumpNextSegment", &W::poActDDispJumpNextSegment},
          {"JumpLastSegment", &W::poActDDispJumpLastSegment},
          {"ZoomSegmentBestFitX", &W::poActDDispZoomSegmentBestFitX},
          {"JumpSegmentTrigger", &W::poActDDispJumpSegmentTrigger}, {"ClearHistory", &W::poActDDispClearHistory}}},
        {"HistogramDisplayToolbar", &W::poToolBarHistDisp,
         {
          {"Grid", &W::poActHistDispGrid}, {"HideCursor", &W::poActHistDispHideCursor},
          {"ColorPalette", &W::poActHistDispNextColorPal}, {"ZoomBookmarks", &W::poActHistDispZoomBookmarks},
          {"Comments", &W::poActHistDispComments}, {"HistoryMode", &W::poActHistDispHistoryMode},
          {"ZoomRect", &W::poActHistDispZoomRect}, {"ZoomRectX", &W::poActHistDispZoomRectX},
          {"ZoomRectY", &W::poActHistDispZoomRectY}, {"ZoomScale", &W::poActHistDispZoomScale},
          {"ZoomCursor", &W::poActHistDispZoomCursor}, {"ZoomIn2x", &W::poActHistDispZoomIn2x},
          {"ZoomOut2x", &W::poActHistDispZoomOut2x}, {"ZoomFullArea", &W::poActHistDispZoomFullArea},
          {"ZoomBestFit", &W::poActHistDispZoomBestFit}, {"ZoomBestFitX", &W::poActHistDispZoomBestFitX},
          {"ZoomBestFitY", &W::poActHistDispZoomBestFitY}, {"ZoomInX", &W::poActHistDispZoomInXAxe},
          {"ZoomOutX", &W::poActHistDispZoomOutXAxe}, {"ZoomInY", &W::poActHistDispZoomInYAxe},
          {"ZoomOutY", &W::poActHistDispZoomOutYAxe}, {"SyncDisplay", &W::poActHistDispSyncDisp},
          {"SampleDrawLine", &W::poActHistDispSampleDrawModeLine},
          {"SampleDrawPoints", &W::poActHistDispSampleDrawModePoints},
          {"SampleDrawPointsLine", &W::poActHistDispSampleDrawModeLinePoints},
          {"HideYScale", &W::poActHistDispHideYScale}, {"PopupChannelNames", &W::poActHistDispPopupChannelNames},
          {"TabMode", &W::poActHistDispTabMode}, {"Stop", &W::poActHistDispStop}, {"Undo", &W::poActHistDispUndo},
          {"Redo", &W::poActHistDispRedo}, {"ClearHistory", &W::poActHistDispClearHistory}}},
        {"SpreadDisplayToolbar", &W::poToolBarSpreadDisp,
         {
          {"Grid", &W::poActSpreadDispGrid}, {"TrigLine", &W::poActSpreadDispTrigLine},
          {"HideCursor", &W::poActSpreadDispHideCursor}, {"TrigLevels", &W::poActSpreadDispTrigLvl},
          {"ColorPalette", &W::poActSpreadDispNextColorPal}, {"Timestamp", &W::poActSpreadDispTimestamp},
          {"IgnoreTimestamp", &W::poActSpreadDispIgnoreTimestamps},
          {"SegmentBorders", &W::poActSpreadDispSegmentBorders}, {"ZoomBookmarks", &W::poActSpreadDispZoomBookmarks},
          {"Comments", &W::poActSpreadDispComments}, {"HistoryMode", &W::poActSpreadDispHistoryMode},
          {"PopupChannelNames", &W::poActSpreadDispPopupChannelNames}, {"ZoomRectX", &W::poActSpreadDispZoomRectX},
          {"ZoomCursor", &W::poActSpreadDispZoomCursor}, {"ZoomFullArea", &W::poActSpreadDispZoomFullArea},
          {"ZoomInX", &W::poActSpreadDispZoomInXAxe}, {"ZoomOutX", &W::poActSpreadDispZoomOutXAxe},
          {"SyncDisplay", &W::poActSpreadDispSyncDisp}, {"SampleDrawLine", &W::poActSpreadDispSampleDrawModeLine},
          {"SampleDrawPoints", &W::poActSpreadDispSampleDrawModePoints},
          {"SampleDrawPointsLine", &W::poActSpreadDispSampleDrawModeLinePoints},
          {"SampleDrawStep", &W::poActSpreadDispSampleDrawModeStep},
          {"SampleDrawStepPoints", &W::poActSpreadDispSampleDrawModeStepPoints},
          {"JumpTrigger", &W::poActSpreadDispJumpTrigger}, {"JumpPosition", &W::poActSpreadDispJumpToPosition},
          {"AlignChannels", &W::poActSpreadDispAlignCh}, {"EqualizeYAxis", &W::poActSpreadDispEqualizeYAxis},
          {"Stop", &W::poActSpreadDispStop}, {"Undo", &W::poActSpreadDispUndo}, {"Redo", &W::poActSpreadDispRedo},
          {"JumpFirstSegment", &W::poActSpreadDispJumpFirstSegment},
          {"JumpPreviousSegment", &W::poActSpreadDispJumpPreviousSegment},
          {"JumpSegment", &W::poActSpreadDispJumpSpecificSegment},
          {"JumpNextSegment", &W::poActSpreadDispJumpNextSegment},
          {"JumpLastSegment", &W::poActSpreadDispJumpLastSegment},
          {"ZoomSegmentBestFitX", &W::poActSpreadDispZoomSegmentBestFitX},
          {"JumpSegmentTrigger", &W::poActSpreadDispJumpSegmentTrigger},
          {"ClearHistory", &W::poActSpreadDispClearHistory}}},
        {"XYDisplayToolbar", &W::poToolBarXYDisp,
         {
          {"Grid", &W::poActXYDispGrid}, {"HideCursor", &W::poActXYDispHideCursor},
          {"Comments", &W::poActXYDispComments}, {"HistoryMode", &W::poActXYDispHistoryMode},
          {"AvgLongData", &W::poActXYDispAvgLongData}, {"SampleDrawLine", &W::poActXYDispSampleDrawModeLine},
          {"SampleDrawPoints", &W::poActXYDispSampleDrawModePoints},
          {"SampleDrawPointsLine", &W::poActXYDispSampleDrawModeLinePoints}, {"Stop", &W::poActXYDispStop},
          {"Undo", &W::poActXYDispUndo}, {"Redo", &W::poActXYDispRedo}, {"SyncDisplay", &W::poActXYDispSyncDisp},
          {"ColorPalette", &W::poActXYDispNextColorPal}, {"ClearHistory", &W::poActXYDispClearHistory}}},
    };
    // Group names are unique in the table, and the first match ends the search with a result or
    // with null. An unknown group leaves *ppoToolBar untouched, so callers set their pointer to
    // null beforehand.
    for (const ST_ToolBarActions &ro : voBars) {
        if (qstrcmp(ro.pszGroup, pszGroup) != 0)
            continue;
        // Filled in before the key is looked at, so the bar is delivered even for a null or
        // unknown key.
        if (ppoToolBar)
            *ppoToolBar = this->*ro.ppoToolBar;
        // There are two ways to get null: the key has no entry, or its member holds no action.
        // Callers treat both alike.
        QVX_Action *W::*ppoAction = pszKey ? ppoToolBarAction(ro, pszKey) : nullptr;
        return ppoAction ? this->*ppoAction : nullptr;
    }
    return nullptr;
}

// Sets the visibility flag of each known action and then rebuilds the bar once. The settings file
// lists the keys through voToolBarGroups and poUserToolBarAction supplies the actions, so a new
// button needs an entry in both tables.
void QVX_MainWindow::vApplyUserToolBars(QSettings &roFile)
{
    const bool bViewer = poSettings->bIsViewer();
    for (const USF::ST_ToolBarGroup &roGroup : USF::voToolBarGroups()) {
        // bStoreQVXUserSettings skips the same groups, so a viewer neither applies nor writes
        // them.
        if (roGroup.bSkippedInViewer && bViewer)
            continue;
        roFile.beginGroup(QLatin1String(roGroup.pszGroup));
        for (const USF::ST_ToolBarKey &roKey : roGroup.voKeys) {
            QVX_Action *poAction = poUserToolBarAction(roGroup.pszGroup, roKey.pszKey);
            if (!poAction)
                continue;
            // Three outcomes: a stored key decides by its value; a missing key marked Unchanged
            // leaves the flag alone; any other missing key sets the flag to true for
            // Missing::Shown and to false otherwise.
            if (roFile.contains(QLatin1String(roKey.pszKey)))
                poAction->bShowInToolBar = roFile.value(QLatin1String(roKey.pszKey)).toBool();
            else if (roKey.eMissing != USF::Missing::Unchanged)
                poAction->bShowInToolBar = roKey.eMissing == USF::Missing::Shown;
        }
        // Starts as null because the lookup leaves it alone for an unknown group. The null key
        // asks for the bar without an action.
        QVX_ToolBar *poToolBar = nullptr;
        poUserToolBarAction(roGroup.pszGroup, nullptr, &poToolBar);
        // The quick calculations of the control tool bar, named by their job types.
        if (poToolBar && poToolBar == poToolBarControl) {
            // These actions are not in the fixed table; the map key itself is the name in the
            // file. A quick calculation the file does not know is shown. The reads need the
            // tool-bar group still open, so they come before endGroup.
            for (auto it = mapQuickCalcActions.cbegin(); it != mapQuickCalcActions.cend(); ++it)
                it.value()->bShowInToolBar = roFile.value(it.key(), true).toBool();
        }
        roFile.endGroup();
        // Rebuilt after all flags of the bar are set, including the quick calculations, so one
        // rebuild covers every change.
        if (poToolBar)
            poToolBar->rebuild();
    }
}

// Only a stored language changes it: 0, negative or unknown numbers select English.
void QVX_MainWindow::vApplyUserLanguage(QSettings &roFile)
{
    if (!roFile.contains(QLatin1String(USF::kpszLanguageId)))
        return;
    // The file counts languages from 1, the list from 0, matching the + 1 in
    // bStoreQVXUserSettings. A stored 2 selects entry 1; a stored 0, or text that is no number,
    // gives -1 and ends in the English branch.
    const int lIndex = roFile.value(QLatin1String(USF::kpszLanguageId)).toInt() - 1;
    if (lIndex >= 0 && lIndex < static_cast<int>(vpoActLanguages.size()))
        slSetLanguage(vpoActLanguages[static_cast<size_t>(lIndex)]);
    else
        slSetLanguage(poActLanguageEnglish);
}

// The layout of the current file; docks the cards now in use need are shown
// even when the layout was stored without them.
void QVX_MainWindow::slLoadUserLayout()
{
    const QString sFile = poSettings->sGetUserSettingsFile();
    // Without a file the window layout stays as it is. The tool-bar update at the end runs all the
    // same.
    if (QFileInfo(sFile).isFile()) {
        QSettings oFile(sFile, QSettings::IniFormat);
        const QByteArray oGeometry = oFile.value(QLatin1String(USF::kpszMainWindowGeometry)).toByteArray();
        if (!oGeometry.isEmpty()) {
            if (isMaximized())
                showNormal();
            vRestoreStoredGeometry(oGeometry);
        }
        const QByteArray oState = oFile.value(QLatin1String(USF::kpszMainWindowState)).toByteArray();
        // A file without these flags counts as stored without the channels, so the docks of the
        // cards in use are shown after the restore.
        const bool bInputStored = oFile.value(QLatin1String(USF::kpszInputAvailable), false).toBool();
        const bool bOutputStored = oFile.value(QLatin1String(USF::kpszOutputAvailable), false).toBool();
        const bool bInputs = poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0;
        const bool bOutputs = poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0;
        // Without a stored state the docks are left alone; no default arrangement takes over as it
        // does in vApplyUserLayout.
        if (!oState.isEmpty()) {
            restoreState(oState, 0);
            oDockStateRead = oState;
            bFitDocksToScreen();
            // Each flag is set only if channels exist now but did not when the layout was stored.
            // With 4 analog inputs and a stored false the input docks are shown; with a stored
            // true the restored layout decides, even if the user had hidden them.
            showInputOutputDocks(bInputs && !bInputStored, bOutputs && !bOutputStored);
        }
    }
    // restoreState also covers tool bars, so the bar for the active display is updated after it
    // and not before.
    if (poActiveDisplay)
        vUpdateToolBarOf(poActiveDisplay.data());
}

// Slot form of bStoreUserLayout. The result can be dropped because bFinishUserFile has already
// shown a failure to the user.
void QVX_MainWindow::slStoreUserLayout(QString sFile)
{
    bStoreUserLayout(sFile);
}

void QVX_MainWindow::slStoreQVXUserSettings(QString sFile)
{
    bStoreQVXUserSettings(sFile);
}

// Last step of every store in this class that writes a user file. roFile must be the object opened
// on the path from sFileToWrite for the same sNamed; sNamed itself is the path the user knows and
// the one shown in the message.
bool QVX_MainWindow::bFinishUserFile(QSettings &roFile, const QString &sNamed)
{
    // QSettings keeps changes in memory until it is synced. The values have to be in the written
    // file before sPutInPlace deals with it.
    roFile.sync();
    // The returned text is the cause of a failure, and an empty one means success.
    const QString sCause = QVX_SettingsFileText::sPutInPlace(roFile, sNamed);
    if (sCause.isEmpty())
        return true;
    slShowMessageBox(2, tr("Storing of user setting file failed:") + QLatin1Char(' ') +
                            QDir::toNativeSeparators(sNamed) + QLatin1Char('\n') + sCause);
    return false;
}

// Writes just the four layout keys, which the full store leaves alone. A window layout is
// therefore changed in the file only through this method.
bool QVX_MainWindow::bStoreUserLayout(const QString &sFile)
{
    QSettings oFile(QVX_SettingsFileText::sFileToWrite(sFile), QSettings::IniFormat);
    oFile.setValue(QLatin1String(USF::kpszMainWindowGeometry), saveGeometry());
    // Version 0 again, matching both restoreState calls.
    oFile.setValue(QLatin1String(USF::kpszMainWindowState), saveState(0));
    // Records whether input and output channels existed when the layout was taken.
    // slLoadUserLayout needs this to tell docks the user had hidden from docks that had no use at
    // the time.
    oFile.setValue(QLatin1String(USF::kpszInputAvailable),
                   poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0);
    oFile.setValue(QLatin1String(USF::kpszOutputAvailable),
                   poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0);
    return bFinishUserFile(oFile, sFile);
}

// Writes the file it is given (creating it); only an empty path means the
// user folder's "default.qvxusr", which then becomes the current file. Keys
// the store does not write stay in the file.
bool QVX_MainWindow::bStoreQVXUserSettings(const QString &sPath)
{
    QString sFile = sPath;
    if (sFile.isEmpty()) {
        sFile = poSettings->sGetUserDir() + QLatin1String("default.qvxusr");
        poSettings->vSetUserSettingsFile(sFile);
    }
    QSettings oFile(QVX_SettingsFileText::sFileToWrite(sFile), QSettings::IniFormat);

    // Taken as one list first, so the count written next and the groups in the loop agree.
    const std::vector<ShortcutBinding> voBindings = poShortcutTable->shortcutBindings();
    oFile.setValue(QLatin1String(USF::kpszNrShortCuts), static_cast<uint>(voBindings.size()));
    for (size_t n = 0; n < voBindings.size(); ++n) {
        const ShortcutBinding &ro = voBindings[n];
        oFile.beginGroup(QString::fromLatin1(USF::kpszShortCutGroup).arg(n));
        // The names are spelled out here, while the loader takes them from voShortcutKeys, so the
        // two have to stay the same. The loader binds by the command number and does not take the
        // command text back.
        oFile.setValue(QStringLiteral("KeyID"), ro.oKey.lKey);
        oFile.setValue(QStringLiteral("KeyText"), ro.oKey.sText);
        oFile.setValue(QStringLiteral("KeyMod"), ro.oKey.lModifiers);
        oFile.setValue(QStringLiteral("Command"), ro.oCommand.lId);
        oFile.setValue(QStringLiteral("CommandText"), ro.oCommand.sText);
        oFile.endGroup();
    }

    // The project object always handles projects: the user's own choice,
    // not the one an open project put in force.
    oFile.setValue(QLatin1String(USF::kpszStreamModePreviewCalc),
                   poProject ? poSettings->m_dwStreamModePreviewCalcUser : poSettings->m_dwStreamModePreviewCalc);
    oFile.setValue(QLatin1String(USF::kpszStreamModeStatusUpdate), poSettings->m_dwStreamModeStatusUpdate);

    const QVX_PrintSettings oPrint = poSettings->m_oPrintSettings;
    oFile.beginGroup(QLatin1String(USF::kpszPrintGroup));
    for (const USF::ST_PrintKey &ro : USF::voPrintKeys()) {
        const QString sKey = QLatin1String(ro.pszKey);
        // Tests the member pointers in the same order as vApplyUserOptions. An int field declared
        // as UInt in the table is converted before writing, so the stored form fits the type the
        // loader asks for.
        if (ro.pbField)
            oFile.setValue(sKey, oPrint.*ro.pbField);
        else if (ro.plField && ro.eType == USF::KeyType::UInt)
            oFile.setValue(sKey, static_cast<uint>(oPrint.*ro.plField));
        else if (ro.plField)
            oFile.setValue(sKey, oPrint.*ro.plField);
        else
            oFile.setValue(sKey, oPrint.*ro.psField);
    }
    oFile.endGroup();

    // The members that mirror the GUI internal settings.
    for (const USF::ST_InternalKey &ro : USF::voInternalKeys()) {
        // The ids 1000 and 1002 pick their own members, and every other id writes
        // m_bUnlimitedZoom. A new entry in voInternalKeys therefore needs its own branch here,
        // else it would be stored with the zoom flag's value.
        const bool bValue = ro.lSettingId == 1000   ? poSettings->m_bDrawRawDataInfo
                            : ro.lSettingId == 1002 ? poSettings->m_bDrawCustomRawDataInfo
                                                    : poSettings->m_bUnlimitedZoom;
        oFile.setValue(QLatin1String(ro.pszKey), bValue);
    }
    // Mirror of the option loop in vApplyUserOptions. The atomic flags are read through load(),
    // the others directly.
    for (const USF::ST_OptionKey &ro : USF::voOptionKeys()) {
        const QString sKey = QLatin1String(ro.pszKey);
        if (ro.pbMember)
            oFile.setValue(sKey, poSettings->*ro.pbMember);
        else if (ro.pdwMember)
            oFile.setValue(sKey, poSettings->*ro.pdwMember);
        else if (ro.plMember)
            oFile.setValue(sKey, poSettings->*ro.plMember);
        else
            oFile.setValue(sKey, (poSettings->*ro.pabMember).load());
    }
    oFile.setValue(QLatin1String(USF::kpszMdiTabBar), poSettings->m_bMdiTabBar);
    oFile.setValue(QLatin1String(USF::kpszMdiTabPosition), poSettings->m_lMdiTabPosition);
    // The index from 0 becomes a number from 1, so an index of -1 is written as 0, which the
    // loader turns into English.
    oFile.setValue(QLatin1String(USF::kpszLanguageId), poSettings->lGetLanguageIdx() + 1);
    oFile.setValue(QLatin1String(USF::kpszWorkingDir), poSettings->sGetWorkingDir());
    oFile.setValue(QLatin1String(USF::kpszSetupDir), poSettings->sGetSetupDir());
    oFile.setValue(QLatin1String(USF::kpszProjectDir), poSettings->sGetProjectDir());
    oFile.setValue(QLatin1String(USF::kpszReportDir), poSettings->sGetReportDir());
    // Stores the folder in force. If the user refused the folder named by a file, storing to that
    // file replaces the refused name.
    oFile.setValue(QLatin1String(USF::kpszPlugInsDir), poSettings->sGetPlugInsDir());

    const QVX_Settings::ReportEditorSettings oReport = poSettings->m_oReportEditorSettings;
    const std::vector<USF::ST_Key> &voReport = USF::voReportKeys();
    oFile.beginGroup(QLatin1String(USF::kpszReportGroup));
    oFile.setValue(QLatin1String(voReport[0].pszKey), oReport.bGridShow);
    oFile.setValue(QLatin1String(voReport[1].pszKey), oReport.bGridSnap);
    oFile.setValue(QLatin1String(voReport[2].pszKey), oReport.dGridSize);
    oFile.setValue(QLatin1String(voReport[3].pszKey), oReport.oGridColor);
    oFile.setValue(QLatin1String(voReport[4].pszKey), oReport.lGridStyle);
    oFile.setValue(QLatin1String(voReport[5].pszKey), oReport.dZoomFactor);
    oFile.setValue(QLatin1String(voReport[6].pszKey), oReport.oGeometry);
    // A list with fewer than two sizes would be read past its end. In that case both keys keep
    // whatever the file already holds.
    if (oReport.llSplitterSizes.size() >= 2) {
        oFile.setValue(QLatin1String(voReport[7].pszKey), oReport.llSplitterSizes[0]);
        oFile.setValue(QLatin1String(voReport[8].pszKey), oReport.llSplitterSizes[1]);
    }
    oFile.endGroup();

    const bool bViewer = poSettings->bIsViewer();
    for (const USF::ST_ToolBarGroup &roGroup : USF::voToolBarGroups()) {
        if (roGroup.bSkippedInViewer && bViewer)
            continue;
        oFile.beginGroup(QLatin1String(roGroup.pszGroup));
        for (const USF::ST_ToolBarKey &roKey : roGroup.voKeys) {
            // A key without an action is not written, so a value already in the file survives.
            if (QVX_Action *poAction = poUserToolBarAction(roGroup.pszGroup, roKey.pszKey))
                oFile.setValue(QLatin1String(roKey.pszKey), poAction->bShowInToolBar);
        }
        QVX_ToolBar *poToolBar = nullptr;
        poUserToolBarAction(roGroup.pszGroup, nullptr, &poToolBar);
        if (poToolBar && poToolBar == poToolBarControl) {
            // Written inside the tool-bar group and under the map key, which is where
            // vApplyUserToolBars looks for them.
            for (auto it = mapQuickCalcActions.cbegin(); it != mapQuickCalcActions.cend(); ++it)
                oFile.setValue(it.key(), it.value()->bShowInToolBar);
        }
        oFile.endGroup();
    }
    return bFinishUserFile(oFile, sFile);
}

// Loads the settings on request and reports the outcome twice: a message box on failure, and the
// signal in both cases, so a listener also learns of a failed load.
void QVX_MainWindow::slLoadUserSettings()
{
    const bool bLoaded = bLoadQVXUserSettings();
    if (!bLoaded)
        slShowMessageBox(2, tr("Loading of user setting file failed"));
    Q_EMIT sigUserSettingsLoaded(bLoaded);
}

// The display's palettes become its type's default (also when the file
// cannot be written) and go into the current file, created when missing.
void QVX_MainWindow::slStoreDefaultDispColors(QVX_BaseDisplay *poDisplay)
{
    // The palettes come from the plot, so a display without one has nothing to store.
    if (!poDisplay || !poDisplay->poScreen)
        return;
    const int lType = poDisplay->getDisplayType();
    const USF::ST_PaletteGroup *poGroup = nullptr;
    for (const USF::ST_PaletteGroup &ro : USF::voPaletteGroups()) {
        if (ro.lDisplayType == lType)
            poGroup = &ro;
    }
    // Display types without a palette group end here, before the defaults or the file are changed.
    if (!poGroup)
        return;
    const QVX_DisplayColorPalettes oPalettes = poDisplay->poScreen->oGetColorPalettes();
    poSettings->roGetPalettes(lType) = oPalettes;

    const QString sFile = poSettings->sGetUserSettingsFile();
    QSettings oFile(QVX_SettingsFileText::sFileToWrite(sFile), QSettings::IniFormat);
    const std::vector<USF::ST_ColourKey> &voColours = USF::voColourKeys();
    // Clamped because the count is written as unsigned: -1 would otherwise turn into 4294967295 in
    // the file. With 0 the loop writes no palettes, and the loader then skips the group.
    const int lCount = std::max(oPalettes.lPaletteCount, 0);
    // Same group, count key and index from 0 as in vApplyUserPalettes, so what is written here is
    // found there.
    oFile.beginGroup(QLatin1String(poGroup->pszGroup));
    oFile.setValue(QLatin1String(USF::kpszNumberColorPalettes), static_cast<uint>(lCount));
    for (int i = 0; i < lCount; ++i) {
        oFile.beginGroup(QString::fromLatin1(USF::kpszColorPaletteGroup).arg(i));
        for (const int lKey : poGroup->vlColourKeys) {
            // The timestamp colour can be listed for a group that reads it but does not write it.
            // In that case its key in the file is left alone.
            if (lKey == USF::klTimestampColourKey && !poGroup->bWritesTimestamp)
                continue;
            const USF::ST_ColourKey &roKey = voColours[static_cast<size_t>(lKey)];
            const QVector<QColor> &roList = oPalettes.*roKey.ploList;
            // A list may be shorter than the palette count. The missing places are written as an
            // invalid colour instead of indexing past the end.
            oFile.setValue(QLatin1String(roKey.pszKey), i < roList.size() ? roList[i] : QColor());
        }
        oFile.endGroup();
    }
    oFile.endGroup();
    bFinishUserFile(oFile, sFile);
}

// Offers one command number to three receivers in turn: the control, the window and the active
// display. Each picks out the numbers it knows, so a number may mean something to more than one of
// them. 0 stands for no command, and the base class gets the key event in either case.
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

// The common gate for window commands. A null action, a disabled one and one still listed as
// pending all refuse the key.
bool QVX_MainWindow::bShortcutMayRun(const QAction *poAction) const
{
    return poAction && poAction->isEnabled() && !bIsPendingAction(poAction);
}

// A key runs a window command only while the menu could: the action of the
// same command is enabled, so the run-state table (no setup load or import
// during a run) and the commands not built yet hold for keys too.
void QVX_MainWindow::vRunWindowShortcut(int32_t lCommand)
{
    // For commands whose slot is called directly. The action is only asked for permission and is
    // not triggered, so its own signal and check mark play no part.
    const auto vRun = [this](const QAction *poAction, const std::function<void()> &fnRun) {
        if (bShortcutMayRun(poAction))
            fnRun();
    };
    // For commands that must go through the action itself. trigger() flips the check mark of a
    // checkable action and emits triggered, so whatever is connected to it runs as after a click.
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
    // The numbers are the command ids stored under "Command" in the user settings file. Changing
    // one would detach the bindings that users have already saved.
    switch (lCommand) {
    case 0x1001:
        // "Hardware Script": only with a script loaded ("Start Sequence" shown).
        if (poActSequenceStart && poActSequenceStart->isVisible() && bShortcutMayRun(poActSequenceStart))
            slSequenceStart(true);
        break;
    case 0x3000:
        // One key serves two actions, and the visible one decides, with stop before abort. If stop
        // is visible but disabled, nothing happens; abort is not tried in its place.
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
    // Tiling and cascading are done by the MDI area itself, with the window's menu action serving
    // only as the gate.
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
        // No menu action stands behind this command, so the existence of the dialog is the only
        // condition.
        if (poDlgAdvancedControl)
            poDlgAdvancedControl->slDrvAccessDirect();
        break;
    case 0x200024:
        // Flips the check mark through setChecked, which emits toggled but not triggered. A
        // handler has to listen to toggled to notice this key.
        if (bShortcutMayRun(poActDispSyncCmd))
            poActDispSyncCmd->setChecked(!poActDispSyncCmd->isChecked());
        break;
    case 0x200026: vTrigger(poActDDispJumpToLocation); break;
    // Unknown numbers are normal here, because commands for the control and for the displays pass
    // through as well.
    default: break;
    }
}

// Finds the display the key is meant for and hands it the command. A few numbers are handled apart
// because they act through window actions or have another meaning inside the display; the rest go
// to processToolBarCommand unchanged.
void QVX_MainWindow::vRunDisplayShortcut(QKeyEvent *poEvent, int32_t lCommand)
{
    if (!poActiveDisplay)
        return;
    QWidget *poTarget = poActiveDisplay.data();
    // In tab mode the active display is the target. With separate windows the MDI area's active
    // one is used, and there may be none even though poActiveDisplay is set.
    if (!poMdiArea->bTabMode) {
        QMdiSubWindow *poSubWindow = poMdiArea->activeSubWindow();
        if (!poSubWindow)
            return;
        poTarget = poSubWindow->widget();
    }
    // Gives null when the window shows something other than a display, or has no widget at all.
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
        // Rows follow the display type number: analog, digital, FFT, histogram, spread, XY.
        // Columns are the display sync for 0x200022 and the connection sync for 0x200023. An FFT
        // display, type 2, with 0x200023 thus leads to poActFFTDispSyncConnection.
        static QVX_Action *QVX_MainWindow::*const kappoSync[6][2] = {
            {&QVX_MainWindow::poActADispSyncDisp, &QVX_MainWindow::poActADispSyncConnection},
            {&QVX_MainWindow::poActDDispSyncDisp, &QVX_MainWindow::poActDDispSyncConnection},
            {&QVX_MainWindow::poActFFTDispSyncDisp, &QVX_MainWindow::poActFFTDispSyncConnection},
            {&QVX_MainWindow::poActHistDispSyncDisp, &QVX_MainWindow::poActHistDispSyncConnection},
            {&QVX_MainWindow::poActSpreadDispSyncDisp, &QVX_MainWindow::poActSpreadDispSyncConnection},
            {&QVX_MainWindow::poActXYDispSyncDisp, &QVX_MainWindow::poActXYDispSyncConnection},
        };
        // Keeps the type within the six rows. A new display type needs a new row and a higher
        // bound together.
        if (lType >= 0 && lType < 6) {
            if (QVX_Action *poAction = this->*kappoSync[lType][lCommand == 0x200022 ? 0 : 1])
                poAction->trigger();
        }
        break;
    }
    case 0x200025:
        // Only digital (1) and spread (4) displays have an align action; for the other types the
        // key does nothing.
        if (lType == 1 && poActDDispAlignCh)
            poActDDispAlignCh->trigger();
        else if (lType == 4 && poActSpreadDispAlignCh)
            poActSpreadDispAlignCh->trigger();
        break;
    // The new digital display; the jump to the first segment has its own key id.
    case 0x200000: break;
    // Inside processToolBarCommand the number 0x200000 is the jump to the first segment, while as
    // a shortcut it opens a digital display. The separate key id is translated here, and the plain
    // number is stopped above, so opening a display does not also make the active one jump.
    case ShortcutTable::klJumpFirstSegment: poDisplay->processToolBarCommand(0x200000); break;
    default: poDisplay->processToolBarCommand(lCommand); break;
    }
}
