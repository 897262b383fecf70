// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: the six menus, the help links, and the parts rebuilt whenever their
// menu opens (recent lists, print entries, plug-in groups, the Windows menu).
#include "qvx_mainwindow.h"

#include <algorithm>

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalMapper>

#include "widgets/toolbars/qvx_action.h"
#include "widgets/toolbars/qvx_actionlink.h"
#include "widgets/toolbars/qvx_actionlinkweb.h"
#include "displays/qvx_basedisplay.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "widgets/qvx_dockwidget.h"
#include "calculation/qvx_jobcontrol.h"
#include "widgets/qvx_mdiarea.h"
#include "qvx_names.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

namespace {
// Addresses of the maker's pages; the links open them with the desktop's URL handler.
const char *const pszHomePage = "https://www.halvaro.example/";
const char *const pszIntroVideo = "https://video.halvaro.example/quvex6-introduction";
const char *const pszHowToVideos = "https://video.halvaro.example/quvex6-how-to";
} // namespace

// Builds the document links grouped by name for createMenus(), which only reads them, so this has
// to run first. A second call would append the same links again, since the groups are never
// emptied here.
void QVX_MainWindow::createHelpLinks()
{
    struct ST_Link
    {
        // Serves as the key into mapHelpLinkGroups and has to match, letter for letter, the key
        // createMenus() looks up. The visible sub-menu titles are separate strings.
        const char *pszGroup;
        // Taken over as Latin-1 and not passed through tr(), so the label reads the same in
        // whichever language is set.
        const char *pszText;
        const char *pszDocument;
    };
    static const ST_Link astLinks[] = {
        {"Application notes", "Creating, Captering and Transfering Waveforms", "an_creating_waveforms_for_awg.pdf"},
        {"Application notes", "Creating waveform with Equations", "an_creating_waveforms_for_awg_with_quvex_6.pdf"},
        {"Academic guide", "Introduction", "an_quvex_6_acedemic_guide_-_introduction.pdf"},
        {"Academic guide", "Study Guide", "an_quvex_6_acedemic_guide_-_study_guide.pdf"},
        {"Academic guide", "Example 1", "an_quvex_6_acedemic_guide_-_example_1.pdf"},
        {"Academic guide", "Example 2", "an_quvex_6_acedemic_guide_-_example_2.pdf"},
        {"Academic guide", "Example 3", "an_quvex_6_acedemic_guide_-_example_3.pdf"},
        {"Academic guide", "Example 4", "an_quvex_6_acedemic_guide_-_example_4.pdf"},
    };
    const QIcon oPdfIcon(QStringLiteral(":/resources/images/pdf.png"));
    for (const ST_Link &roLink : astLinks) {
        QVX_ActionLinkWeb *poLink = new QVX_ActionLinkWeb(oPdfIcon, QString::fromLatin1(roLink.pszText),
                                                          QString::fromLatin1(roLink.pszDocument), this, true);
        mapHelpLinkGroups[QString::fromLatin1(roLink.pszGroup)].append(poLink);
    }
}

// Builds the fixed part of the menu bar once. The actions added here, the help link groups,
// poMdiArea and poWindowMapper must exist beforehand. Parts that change at run time get only an
// empty sub-menu or a first fill here, and an aboutToShow connection rebuilds them just before the
// menu appears.
void QVX_MainWindow::createMenus()
{
    QMenuBar *poBar = menuBar();

    poMenuFile = poBar->addMenu(tr("&File"));
    poMenuFileNew = poMenuFile->addMenu(tr("New"));
    poMenuFileNew->addAction(poActFileProjectNew);
    poMenuFileNew->addAction(poActFileProjectNewTemplate);
    poMenuFile->addAction(poActFileProjectOpen);
    poMenuRecentFiles = poMenuFile->addMenu(tr("Recent Projects"));
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActFileProjectClose);
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActFileProjectSave);
    poMenuFile->addAction(poActFileProjectSaveAs);
    poMenuFile->addAction(poActFileProjectSaveAsTemplate);
    poMenuFile->addAction(poActFileProjectZip);
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActFileSetupLoad);
    poMenuFile->addAction(poActFileSetupSave);
    poMenuFile->addAction(poActFileSetupSaveAs);
    poMenuFile->addSeparator();
    // The mapper and its connection to the slot are made once and live as long as the sub-menu.
    // updateRecentFilesMenu() later adds only the entries and their mappings, so reopening the
    // menu does not connect the slot again.
    poMapperRecentFiles = new QSignalMapper(poMenuRecentFiles);
    connect(poMapperRecentFiles, &QSignalMapper::mappedString, this, &QVX_MainWindow::slFileLoadRecentFile);
    poMenuFile->addSeparator();
    poMenuExport = poMenuFile->addMenu(tr("Export/Save"));
    for (QAction *poAction : std::initializer_list<QAction *>{
             poActExportQuvex6Data, poActExportQuvex5Data, poActExportMatlabData, poActExportASCIIData,
             poActExportWaveData, poActExportPureBinaryData, poActExportVCDData})
        poMenuExport->addAction(poAction);
    poMenuImport = poMenuFile->addMenu(tr("Import/Load"));
    for (QAction *poAction :
         std::initializer_list<QAction *>{poActImportQuvex6Data, poActImportQuvex5Data, poActImportASCIIData,
                                          poActImportWaveData, poActImportPureBinaryData})
        poMenuImport->addAction(poAction);
    poMenuRecentImports = poMenuFile->addMenu(tr("Recent Imports"));
    poMapperRecentImports = new QSignalMapper(poMenuRecentImports);
    // Uses the integer signal, unlike the other two recent lists: the slot receives a position in
    // the list of recent imports, not a path.
    connect(poMapperRecentImports, &QSignalMapper::mappedInt, this, &QVX_MainWindow::slImportRecentFile);
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActLoadSequenceScript);
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActFilePrint);
    poMenuFile->addAction(poActFilePrintCursorArea);
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActScreenshot);
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActGenerateQuickReport);
    poMenuFile->addAction(poActGenerateReport);
    poMenuFile->addAction(poActGenerateReportDefaultTemplate);
    poMenuFile->addAction(poActEditReportTemplate);
    poMenuRecentReports = poMenuFile->addMenu(tr("Recent Report Templates"));
    poMenuRecentReports->setObjectName(QStringLiteral("poMenuRecentReports"));
    poMapperRecentReports = new QSignalMapper(poMenuRecentReports);
    // A chosen template runs straight into vGenerateReport() with the report path held in the
    // settings, so neither a template nor a report name is asked for.
    connect(poMapperRecentReports, &QSignalMapper::mappedString, this, &QVX_MainWindow::slFileGenerateReport);
    poMenuFile->addSeparator();
    poMenuFile->addAction(poActExit);
    // Opening the File menu refreshes its recent sub-menus as well. They have to be ready by then,
    // because an empty list shows as a disabled sub-menu entry that could not be opened to refresh
    // itself.
    connect(poMenuFile, &QMenu::aboutToShow, this, &QVX_MainWindow::slFileMenuAboutToShow);

    poMenuNew = poBar->addMenu(tr("&New"));
    for (QAction *poAction : std::initializer_list<QAction *>{
             poActNewAnalogDisplay, poActNewFFTDisplay, poActNewDigitalDisplay, poActNewHistogramDisplay,
             poActNewSpreadDisplay, poActNewXYDisplay, poActNewMultipleDisplays})
        poMenuNew->addAction(poAction);
    poMenuNew->addSeparator();
    // Needs poMenuNew and runs once. The plug-in groups are appended at each opening, so they end
    // up below these entries.
    vCreateCalculationEntries();
    connect(poMenuNew, &QMenu::aboutToShow, this, &QVX_MainWindow::slNewMenuAboutToShow);

    poMenuHardware = poBar->addMenu(tr("&Hardware"));
    for (QAction *poAction :
         std::initializer_list<QAction *>{poActStartSingle, poActStartBarChartMode, poActLoop, poActSequenceStart,
                                          poActStopHardware, poActAbortHardware, poActForceTrigger, poActResetHardware,
                                          poActToggleTriggerEnable, poActCalibration, poActStartEasyGenerator})
        poMenuHardware->addAction(poAction);

    poMenuSettings = poBar->addMenu(tr("&Settings"));
    // Without language files there is no Language sub-menu, and poMenuLanguage is not assigned
    // here. Code that uses the pointer has to allow for that.
    if (!poSettings->lsGetLanguageFiles().isEmpty()) {
        poMenuLanguage = poMenuSettings->addMenu(tr("&Language"));
        poMenuLanguage->addAction(poActLanguageEnglish);
        poMenuLanguage->addSeparator();
        for (QAction *poAction : vpoActLanguages)
            poMenuLanguage->addAction(poAction);
    }
    for (QAction *poAction : std::initializer_list<QAction *>{
             poActSetShortcuts, poActSetupToolbars, poActSetUserSettings, poActSetFileSettings, poActSetProjectSettings,
             poActSetRemoteSettings, poActSetInternalSettings})
        poMenuSettings->addAction(poAction);

    poMenuWindows = poBar->addMenu(tr("&Windows"));
    // First fill, so the menu has its content before it is ever opened. It already reads poMdiArea
    // and the dock pointers, and poMenuShow must be null at this point or hold a valid menu.
    slUpdateWinMenu();
    connect(poMenuWindows, &QMenu::aboutToShow, this, &QVX_MainWindow::slUpdateWinMenu);
    // QMenu also emits triggered() for actions chosen in its sub-menus, so entries under "Show"
    // lead here too. The lambda drops the action argument, as the slot is called without one.
    connect(poMenuWindows, &QMenu::triggered, this, [this] { slAppSettingsChanged(); });

    poMenuHelp = poBar->addMenu(tr("Help (&?)"));
    poMenuHelp->addAction(poActHelpContents);
    poMenuHelp->addAction(poActGettingStarted);
    poMenuHelp->addAction(poActHelpOpenManual);
    poMenuHelp->addSeparator();
    const QIcon oWebIcon(QStringLiteral(":/resources/images/web.png"));
    poMenuOnTheWeb = poMenuHelp->addMenu(oWebIcon, tr("On the Web"));
    // The address is passed twice because it is both the visible text and the target of this link.
    poMenuOnTheWeb->addAction(new QVX_ActionLink(QIcon(QStringLiteral(":/resources/images/makerlogo.png")),
                                                 QString::fromLatin1(pszHomePage), QString::fromLatin1(pszHomePage),
                                                 this));
    poMenuOnTheWeb->addAction(new QVX_ActionLink(QIcon(QStringLiteral(":/resources/images/video.png")),
                                                 QStringLiteral("Quvex6 Video (YouTube)"),
                                                 QString::fromLatin1(pszIntroVideo), this));
    poMenuOnTheWeb->addAction(new QVX_ActionLink(QIcon(QStringLiteral(":/resources/images/makervideo.png")),
                                                 QStringLiteral("Quvex6 How To Videos (YouTube)"),
                                                 QString::fromLatin1(pszHowToVideos), this));
    poMenuOnTheWeb->addSeparator();
    poMenuOnTheWeb->addAction(new QVX_ActionLinkWeb(oWebIcon, QStringLiteral("Knowledge Base"),
                                                    QStringLiteral("en/kategorie/quvex-6"), this, false));
    poMenuApplicationNotes = poMenuOnTheWeb->addMenu(oWebIcon, tr("Application Notes"));
    // value() gives an empty list for a group that is not in the map, so a mismatched key would
    // leave the sub-menu empty without any error.
    for (QAction *poLink : mapHelpLinkGroups.value(QStringLiteral("Application notes")))
        poMenuApplicationNotes->addAction(poLink);
    poMenuAcademicGuides = poMenuOnTheWeb->addMenu(oWebIcon, tr("Academic guides"));
    for (QAction *poLink : mapHelpLinkGroups.value(QStringLiteral("Academic guide")))
        poMenuAcademicGuides->addAction(poLink);
    poMenuHelp->addSeparator();
    poMenuHelp->addAction(poActCheckForUpdate);
    poMenuHelp->addSeparator();
    poMenuHelp->addAction(poActCreateSupportEmail);
    poMenuHelp->addSeparator();
    poMenuHelp->addAction(poActInfo);
}

// One entry per offered job type in ascending id; a type with a group name goes into
// the group's sub-menu, which is appended where its first member would have stood.
void QVX_MainWindow::vCreateCalculationEntries()
{
    // With ids 3 (no group), 5 (group "A"), 7 (no group) and 9 (group "A"), the New menu shows 3,
    // the sub-menu A, then 7. Id 9 joins 5 inside A because the group menu is found again by its
    // title.
    for (const int32_t lId : vlGetOfferedJobTypes()) {
        QAction *poEntry = new QAction(oGetJobTypeIcon(lId), sGetJobTypeName(lId), this);
        const QString sShortName = sGetJobTypeShortName(lId);
        poEntry->setData(sShortName);
        connect(poEntry, &QAction::triggered, this, &QVX_MainWindow::slNewCalcTriggered);
        // Leads from the short name in the action's data back to the id. Short names have to be
        // unique: with a duplicate, the type handled later replaces the earlier id in the map.
        mapCalcShortNameToJobType[sShortName] = lId;
        const QString sGroup = sGetJobTypeGroupName(lId);
        QMenu *poTarget = poMenuNew;
        if (!sGroup.isEmpty()) {
            // A null target marks a group that has no menu yet. The search below either finds one
            // or leaves the null that makes the next step create it.
            poTarget = nullptr;
            for (QMenu *poGroupMenu : vpoCalcGroupMenus) {
                if (poGroupMenu->title() == sGroup) {
                    poTarget = poGroupMenu;
                    break;
                }
            }
            if (!poTarget) {
                poTarget = poMenuNew->addMenu(sGroup);
                // Remembering the menu is what lets later members of the group find it. Without
                // this, a second member would open another sub-menu with the same title.
                vpoCalcGroupMenus.push_back(poTarget);
            }
        }
        poTarget->addAction(poEntry);
    }
}

// Runs before the File menu is painted, so the lists and enabled states match the settings and the
// active display at that moment.
void QVX_MainWindow::slFileMenuAboutToShow()
{
    updateRecentFilesMenu();
    updateRecentImportsMenu();
    updateRecentReportTemplatesMenu();

    // The active display may have changed since the last opening. Print and screenshot need an
    // active display of a known type, and printing the cursor area also needs its cursor mode to
    // be on.
    vUpdatePrintActions();
}

// The entries of a recent list are owned by the window: a rebuild deletes the old
// ones, which also drops their mappings.
static void vDeleteEntries(QMenu *poMenu)
{
    // The list is copied first because clear() empties actions(). clear() also deletes actions
    // that are children of the menu, so the entries must have another parent, or qDeleteAll()
    // would delete them a second time. Shared actions must not be put into a menu handed to this
    // function, since they would be destroyed with the rest.
    const QList<QAction *> loOld = poMenu->actions();
    poMenu->clear();
    qDeleteAll(loOld);
}

void QVX_MainWindow::updateRecentFilesMenu()
{
    vDeleteEntries(poMenuRecentFiles);
    const QStringList lsFiles = poSettings->lsGetRecentConfigs();
    // Disabling the sub-menu also greys out its entry in the File menu, so an empty list stays
    // visible but cannot be opened.
    poMenuRecentFiles->setEnabled(!lsFiles.isEmpty());
    for (int i = 0; i < lsFiles.size(); ++i) {
        const QString &sPath = lsFiles.at(i);
        QAction *poEntry = new QAction(QString::number(i + 1) + QStringLiteral(": ") + sPath, this);
        poEntry->setToolTip(sPath);
        // The comparison is case-sensitive, and a path with neither ending is listed without an
        // icon.
        if (sPath.endsWith(QLatin1String(".qvxprj")))
            poEntry->setIcon(QIcon(QStringLiteral(":/resources/images/open_project.png")));
        else if (sPath.endsWith(QLatin1String(".qvxcfg")))
            poEntry->setIcon(QIcon(QStringLiteral(":/resources/images/loadconfig.png")));
        poMenuRecentFiles->addAction(poEntry);
        // The full path is mapped rather than the label, so the "1: " prefix never reaches the
        // loading slot.
        poMapperRecentFiles->setMapping(poEntry, sPath);
        connect(poEntry, &QAction::triggered, poMapperRecentFiles, qOverload<>(&QSignalMapper::map));
    }
}

// Works like the list of recent projects, except that the icon follows the stored format number
// and the mapper sends a position instead of a path.
void QVX_MainWindow::updateRecentImportsMenu()
{
    vDeleteEntries(poMenuRecentImports);
    const QList<RecentImportEntry> loImports = poSettings->oGetRecentImports();
    poMenuRecentImports->setEnabled(!loImports.isEmpty());
    for (int i = 0; i < loImports.size(); ++i) {
        const RecentImportEntry &roImport = loImports.at(i);
        QAction *poEntry = new QAction(QString::number(i + 1) + QStringLiteral(": ") + roImport.sPath, this);
        poEntry->setToolTip(roImport.sPath);
        // Stays null for a format number without a case below. Such an import is still listed and
        // can be chosen, just without an icon.
        const char *pszIcon = nullptr;
        switch (roImport.dwFormat) {
        case 1:
            pszIcon = ":/resources/images/importqvx.png";
            break;
        case 2:
            pszIcon = ":/resources/images/importqzb.png";
            break;
        case 4:
            pszIcon = ":/resources/images/importascii.png";
            break;
        case 16:
            pszIcon = ":/resources/images/importbin.png";
            break;
        case 17:
            pszIcon = ":/resources/images/importwav.png";
            break;
        default:
            break;
        }
        if (pszIcon)
            poEntry->setIcon(QIcon(QString::fromLatin1(pszIcon)));
        poMenuRecentImports->addAction(poEntry);
        // The position counts from 0 while the label counts from 1, so the entry "3: ..." sends 2.
        // It refers to the order of the list at this rebuild, so a changed list needs a new
        // rebuild before the entries match again.
        poMapperRecentImports->setMapping(poEntry, i);
        connect(poEntry, &QAction::triggered, poMapperRecentImports, qOverload<>(&QSignalMapper::map));
    }
}

// Besides the opening of the File menu, vGenerateReport() and slGenerateReportDefaultTemplate()
// call this as well, after steps that can change the list of recent templates.
void QVX_MainWindow::updateRecentReportTemplatesMenu()
{
    vDeleteEntries(poMenuRecentReports);
    const QStringList lsReports = poSettings->lsGetRecentReports();
    poMenuRecentReports->setEnabled(!lsReports.isEmpty());
    for (int i = 0; i < lsReports.size(); ++i) {
        const QString &sPath = lsReports.at(i);
        QAction *poEntry = new QAction(QString::number(i + 1) + QStringLiteral(": ") + sPath, this);
        poEntry->setToolTip(sPath);
        poMenuRecentReports->addAction(poEntry);
        poMapperRecentReports->setMapping(poEntry, sPath);
        connect(poEntry, &QAction::triggered, poMapperRecentReports, qOverload<>(&QSignalMapper::map));
    }
}

// Rebuilds only the plug-in groups at the end of the New menu. lpoPlugInMenus records which
// sub-menus came from here, so the display entries and the calculation groups stay untouched.
void QVX_MainWindow::slNewMenuAboutToShow()
{
    for (QMenu *poMenu : lpoPlugInMenus) {
        poMenu->clear();
        // Deleting a sub-menu also removes its entry from the New menu. The list is emptied
        // afterwards so that no dangling pointer is left for the next opening.
        delete poMenu;
    }
    lpoPlugInMenus.clear();
    QVX_PlugInManager *poManager = QVX_PlugInManager::poGetInstance();
    // The group map is read only after this call, so a change made by the scan appears in this
    // same opening.
    poManager->vScanPlugIns(false);
    for (auto it = poManager->mapGroupActions.cbegin(); it != poManager->mapGroupActions.cend(); ++it) {
        QMenu *poGroup = poMenuNew->addMenu(it.key());
        for (QAction *poAction : it.value())
            poGroup->addAction(poAction);
        // The connection belongs to the sub-menu and ends when that is deleted. Connecting the
        // actions instead would add one more call per opening for an action that outlives the
        // menu, and one click would then start the job several times.
        connect(poGroup, &QMenu::triggered, this, &QVX_MainWindow::slPlugInSelected);
        lpoPlugInMenus.append(poGroup);
    }
}

// Rebuilds the Windows menu from nothing and then sets the check marks of the dock actions. It
// runs from createMenus(), at each opening of the menu and from createPopupMenu(), so it must give
// the same result however often it is called.
void QVX_MainWindow::slUpdateWinMenu()
{
    // clear() deletes the actions that are children of this menu: the separators and the numbered
    // window entries of the last fill. The tile, duplicate and close actions are added again
    // below, so they must not be children of this menu.
    poMenuWindows->clear();
    for (QAction *poAction : std::initializer_list<QAction *>{
             poActTileSubWindows, poActHorizontalTile, poActVerticalTile, poActCustomTile, poActCascadeSubWindows})
        poMenuWindows->addAction(poAction);
    poMenuWindows->addSeparator();
    poMenuWindows->addAction(poActDuplicateDisplay);
    poMenuWindows->addSeparator();
    poMenuWindows->addAction(poActCloseDisplays);
    poMenuWindows->addSeparator();

    // The replaced "Show" sub-menu may be the one whose entry is being handled
    // ("Show all" rebuilds this menu), so it goes at the next event-loop pass.
    if (poMenuShow)
        poMenuShow->deleteLater();
    poMenuShow = poMenuWindows->addMenu(tr("Show"));
    vFillShowMenu(poMenuShow);

    // Creation order keeps a window's number steady while the user switches between windows.
    // Numbers move up only when an earlier window is closed.
    const QList<QMdiSubWindow *> loWindows = poMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (!loWindows.isEmpty())
        poMenuWindows->addSeparator();
    for (int i = 0; i < loWindows.size(); ++i) {
        QMdiSubWindow *poWindow = loWindows.at(i);
        // The menu is the parent here, unlike in the recent lists, so the clear() of the next
        // rebuild deletes the entry and its mapping goes with it.
        QAction *poEntry =
            new QAction(QString::number(i + 1) + QLatin1Char(' ') + poWindow->windowTitle(), poMenuWindows);
        poEntry->setCheckable(true);
        poEntry->setChecked(poWindow == poMdiArea->activeSubWindow());
        poMenuWindows->addAction(poEntry);
        connect(poEntry, &QAction::triggered, poWindowMapper, qOverload<>(&QSignalMapper::map));
        // The entry is tied to the window object, not to its number or title, so two windows with
        // the same title still lead to the right one.
        poWindowMapper->setMapping(poEntry, poWindow);
    }

    // Check marks follow the docks; an action whose dock does not exist keeps its state.
    const struct
    {
        QAction *poAction;
        QDockWidget *poDock;
    } astMarks[] = {
        {poActShowWinPreview, poDockPreview},
        {poActShowWinChannelsInput, poDockChannelsInput},
        {poActShowWinInfo, poDockInfo},
        {poActShowWinAdvancedSettings, poDockAdvancedControl},
        {poActShowWinAdvancedOutput, poDockOutput},
        {poActShowWinModeInput, poDockInputMode},
        {poActShowWinClock, poDockClock},
        {poActShowWinTrig, poDockTrigger},
        {poActShowWinTimestamp, poDockTimestamp},
        {poActShowWinCardMonitor, poDockCardMonitor},
        {poActShowWinPulseGen, poDockPulseGenerator},
        {poActShowWinChannelsOutput, poDockChannelsOutput},
        {poActShowWinModeOutput, poDockOutputMode},
        {poActShowWinTimestampTable, poDockTimestampTable},
        {poActShowWinBarChart, poDockBarChart},
        {poActShowWinProjectNavigator, poDockProjectNavigator},
        {poActShowWinProjectInfo, poDockProjectInfos},
    };
    for (const auto &roMark : astMarks) {
        if (roMark.poDock) {
            // Without the blocker, setChecked() would emit toggled() as if the user had switched
            // the window on or off, although the mark only follows the dock's present state.
            const QSignalBlocker oBlock(roMark.poAction);
            // isHidden() asks whether the dock itself was hidden. isVisible() would also be false
            // while the main window is not shown yet, as can be the case during the first fill,
            // and would clear the marks of docks that are switched on.
            roMark.poAction->setChecked(!roMark.poDock->isHidden());
        }
    }
}

// Adds the shared dock actions to the given menu, which is expected to be empty. It sets no check
// marks: those sit on the actions themselves, so the Windows menu and the popup show the same
// state.
void QVX_MainWindow::vFillShowMenu(QMenu *poMenu)
{
    // Analog or digital channels count alike here: one analog input with no digital ones is enough
    // to offer the input mode entry.
    const bool bInputs = poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0;
    const bool bOutputs = poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0;
    const bool bTimestamps = poSettings->bAnyTimestampEnabled();

    poMenu->addAction(poActShowWinAllWindows);
    poMenu->addSeparator();
    poMenu->addAction(poActShowWinChannelsInput);
    if (bInputs)
        poMenu->addAction(poActShowWinModeInput);
    // With both directions the output pair stands between two separators. With outputs only, the
    // second separator is left out and the clock and trigger entries follow the output mode
    // directly.
    if (bOutputs) {
        poMenu->addSeparator();
        poMenu->addAction(poActShowWinChannelsOutput);
        poMenu->addAction(poActShowWinModeOutput);
        if (bInputs)
            poMenu->addSeparator();
    }
    poMenu->addAction(poActShowWinClock);
    poMenu->addAction(poActShowWinTrig);
    if (bTimestamps)
        poMenu->addAction(poActShowWinTimestamp);
    poMenu->addSeparator();
    poMenu->addAction(poActShowWinPreview);
    poMenu->addAction(poActShowWinInfo);
    if (bTimestamps)
        poMenu->addAction(poActShowWinTimestampTable);
    // These three entries depend on whether the dock exists, not on a channel count, so an entry
    // without a window behind it is not offered.
    if (poDockBarChart)
        poMenu->addAction(poActShowWinBarChart);
    if (poDockCardMonitor)
        poMenu->addAction(poActShowWinCardMonitor);
    if (poDockPulseGenerator)
        poMenu->addAction(poActShowWinPulseGen);
    if (poProject && poProject->bIsOpen()) {
        const bool bInfos = poProject->bHasProjectInfos();
        const bool bNavigator = poProject->bNavigatorAvailable;
        // The separator is added only when at least one project entry follows it.
        if (bInfos || bNavigator)
            poMenu->addSeparator();
        if (bInfos)
            poMenu->addAction(poActShowWinProjectInfo);
        if (bNavigator)
            poMenu->addAction(poActShowWinProjectNavigator);
    }
    if (poSettings->m_bDebugMode) {
        poMenu->addSeparator();
        poMenu->addAction(poActShowWinAdvancedSettings);
        poMenu->addAction(poActShowWinAdvancedOutput);
    }
    poMenu->addSeparator();
    poMenu->addAction(poActToggleSetup);
    poMenu->addAction(poActToggleSetupInfo);
    poMenu->addAction(poActToggleSetupInfoPreview);
}

// The toolkit deletes the menu handed out here once the popup closes, so the popup
// gets a "Show" menu of its own; poMenuShow stays the Windows menu's sub-menu.
QMenu *QVX_MainWindow::createPopupMenu()
{
    // Called for its side effect on the check marks, which vFillShowMenu() does not set. Without
    // it the popup could show marks from before a dock was closed.
    slUpdateWinMenu();
    QMenu *poPopup = new QMenu(tr("Show"), this);
    vFillShowMenu(poPopup);
    return poPopup;
}

// --- Job-type registry ---

// The job types the calculation menus list, in ascending id.
std::vector<int32_t> QVX_MainWindow::vlGetOfferedJobTypes()
{
    const QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    std::vector<int32_t> vlOffered;
    // The filter keeps the order in which the job control returns the ids. Nothing is sorted here,
    // so the ascending order rests on vlGetJobTypeIds().
    for (const int32_t lId : poJobs->vlGetJobTypeIds())
        if (poJobs->bIsJobTypeInMenu(lId))
            vlOffered.push_back(lId);
    return vlOffered;
}

QString QVX_MainWindow::sGetJobTypeName(int32_t lId)
{
    return QVX_JobControl::poGetInstance()->sGetJobTypeName(lId);
}

QString QVX_MainWindow::sGetJobTypeShortName(int32_t lId)
{
    return QVX_JobControl::poGetInstance()->sGetJobTypeShortName(lId);
}

// An empty result means the type has no group, and vCreateCalculationEntries() then puts it
// directly into the New menu.
QString QVX_MainWindow::sGetJobTypeGroupName(int32_t lId)
{
    return QVX_JobControl::poGetInstance()->sGetJobTypeGroupName(lId);
}

QIcon QVX_MainWindow::oGetJobTypeIcon(int32_t lId)
{
    return QVX_JobControl::poGetInstance()->oGetJobTypeIcon(lId);
}

// --- Commands of other parts reached from these menus ---

void QVX_MainWindow::slPlugInSelected(QAction *poAction)
{
    // The plug-in's path travels in the action's data. A null action and an action without data
    // both give an empty string, and the check below ends the call for either.
    const QString sPath = poAction ? poAction->data().toString() : QString();
    if (sPath.isEmpty() || !poCalculationControl)
        return;
    // The card analog inputs, also those behind recorded channels; a linked
    // copy stands for its original, and no input is passed twice.
    std::vector<QVX_Channel *> vpoChannels;
    // For a list of input A, a linked copy of A, a recorded channel that leads back to A, and
    // input B, the result is A, B: the copy is skipped, the recorded channel is found as a
    // duplicate, and the order of first appearance is kept.
    for (QVX_Channel *poChannel : poSettings->oGetChannels()) {
        QVX_DevAIChannel *poInput = poChannel ? poChannel->poToDevAIChannel() : nullptr;
        if (!poInput || poInput->bIsLinkedCopy())
            continue;
        if (std::find(vpoChannels.begin(), vpoChannels.end(), poInput) == vpoChannels.end())
            vpoChannels.push_back(poInput);
    }
    // The list may be empty when no analog input was found. The job is started all the same, so
    // the receiver has to cope with that.
    poCalculationControl->slStartPlugInJob(sPath, vpoChannels);
}

// bEnable alone decides whether the action can be used; the template only affects the tooltip. The
// tooltip is composed afresh on each call, so names from earlier calls do not pile up.
void QVX_MainWindow::slEnableQuickReport(bool bEnable)
{
    poActGenerateQuickReport->setEnabled(bEnable);
    // The tooltip names the template a quick report would use.
    QString sTip = tr("Generate report from currently selected report template");
    const QString sTemplate = poSettings->sGetTemplateFilePath();
    // The name is added only while the file exists. For a template "/reports/scope.xml" the
    // tooltip ends in " [scope.xml]"; if the file is gone, the general text stands alone.
    if (!sTemplate.isEmpty() && QFileInfo::exists(sTemplate))
        sTip += QStringLiteral(" [") + QFileInfo(sTemplate).fileName() + QLatin1Char(']');
    poActGenerateQuickReport->setToolTip(sTip);
}
