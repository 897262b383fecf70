// SPDX-License-Identifier: GPL-3.0-or-later
// Language selection, the window title, the status label and the
// retranslation of the window's texts: action texts and tool tips from the
// catalogue, menu titles, the calculation entries, the display tool bars, the
// dock pages and the dock titles.
#include "qvx_mainwindow.h"

#include "widgets/toolbars/qvx_action.h"
#include "qvx_actioncatalogue.h"
#include "displays/qvx_basedisplay.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"
#include "dialogs/panels/qvx_dlgtimestampsettings.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "widgets/qvx_dockwidget.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_statustext.h"
#include "widgets/toolbars/qvx_toolbutton.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QMenu>

namespace {
// The translator adds ".qm" and its fall-backs itself.
const QString ksLanguagesFolderNoSlash = QStringLiteral("/usr/share/Quvex6/languages");

QString sTranslated(const char *pszSource)
{
    return QCoreApplication::translate("QVX_MainWindow", pszSource);
}
} // namespace

void QVX_MainWindow::retranslateTexts()
{
    // 1. Window title: the open project's name beside the program title.
    if (poProject && poProject->bIsOpen())
        setWindowTitle(poSettings->sGetProgramTitle() + QStringLiteral("     [")
                       + QFileInfo(poProject->oGetData().sFilePath).completeBaseName() + QStringLiteral("]"));
    else
        setWindowTitle(poSettings->sGetProgramTitle());

    vRetranslateFrameTexts();
}

void QVX_MainWindow::vSetTitle(const QString &sMark)
{
    const bool bNamedProject = poProject && poProject->bIsOpen() && !poProject->bIsTemporary();
    const QString sName = bNamedProject ? QFileInfo(poProject->oGetData().sFilePath).completeBaseName()
                                        : poSettings->sGetSetupFileName();
    setWindowTitle(poSettings->sGetProgramTitle() + QStringLiteral("     [") + sName + sMark + QLatin1Char(']'));
}

void QVX_MainWindow::slSetLanguage(QAction *poAction)
{
    if (!poAction)
        return;
    const int32_t lIndex = poAction->data().toInt();
    poSettings->vSetLanguageIdx(lIndex);
    oAppTranslator.load(QStringLiteral("qvx_") + poAction->text().toLower(), ksLanguagesFolderNoSlash);
    loadToolkitTranslation(lIndex);
    retranslateTexts();
}

void QVX_MainWindow::loadToolkitTranslation(int32_t lLanguageIdx)
{
    // A failed load leaves the translator empty: the toolkit's own texts.
    oToolkitTranslator.load(sToolkitTranslationPath(poSettings->sGetLanguageFile(lLanguageIdx)));
}

QString QVX_MainWindow::sToolkitTranslationPath(const QString &sLanguageName)
{
    QString sPath = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const QString sLanguage = sLanguageName.toLower();
    if (sLanguage == QLatin1String("english"))
        sPath += QStringLiteral("/qt_en.qm");
    else if (sLanguage == QLatin1String("german"))
        sPath += QStringLiteral("/qt_de.qm");
    return sPath;
}

void QVX_MainWindow::slAppSettingsChanged()
{
    if (!(bMarkChanges && bSetupFileCurrent && bSetupUnchanged))
        return;
    vSetTitle(QStringLiteral("*"));
    if (poActFileSetupSave)
        poActFileSetupSave->setEnabled(true);
    if (poActFileProjectSave)
        poActFileProjectSave->setEnabled(true);
    bSetupUnchanged = false;
}

void QVX_MainWindow::slShowStatusBarMessage(const QString &sMessage)
{
    if (poStatusLabel)
        poStatusLabel->setText(sMessage);
}

void QVX_MainWindow::vRetranslateFrameTexts()
{
    // Actions of the catalogue; a row without tool tip leaves the toolkit's default
    // (the text) in place.
    for (const QVX_ActionCatalogue::ST_MainRow &roRow : QVX_ActionCatalogue::voGetMainRows()) {
        QAction *poAction = QVX_ActionCatalogue::poGetAction(this, roRow);
        if (!poAction)
            continue;
        if (roRow.pszText)
            poAction->setText(sTranslated(roRow.pszText));
        if (roRow.pszToolTip)
            poAction->setToolTip(sTranslated(roRow.pszToolTip));
    }
    if (poMenuRecentFiles)
        poMenuRecentFiles->setTitle(tr("Recent Projects"));
    if (poMenuRecentImports)
        poMenuRecentImports->setTitle(tr("Recent Imports"));
    if (poMenuRecentReports)
        poMenuRecentReports->setTitle(tr("Recent Report Templates"));

    // The quick report names the template it would use, when that file exists.
    const QString sTemplate = poSettings->sGetTemplateFilePath();
    if (!sTemplate.isEmpty() && QFileInfo::exists(sTemplate))
        poActGenerateQuickReport->setToolTip(poActGenerateQuickReport->toolTip() + QStringLiteral(" [") +
                                             QFileInfo(sTemplate).fileName() + QLatin1Char(']'));

    vRetranslateCalculationEntries();

    if (poMenuFileNew)
        poMenuFileNew->setTitle(tr("New"));
    poMenuFile->setTitle(tr("&File"));
    poMenuExport->setTitle(tr("Export / Save"));
    poMenuImport->setTitle(tr("Import / Load"));
    poMenuNew->setTitle(tr("&New"));
    poMenuHardware->setTitle(tr("&Hardware"));
    poMenuSettings->setTitle(tr("&Settings"));
    if (poMenuLanguage && !poSettings->lsGetLanguageFiles().isEmpty())
        poMenuLanguage->setTitle(tr("&Language"));
    poMenuWindows->setTitle(tr("&Windows"));
    if (poMenuShow)
        poMenuShow->setTitle(tr("Show"));
    poMenuHelp->setTitle(tr("Help (&?)"));

    vRetranslateDisplayActions();

    // Dock pages, each only where it exists.
    if (poDlgChannels)
        poDlgChannels->vRetranslate();
    if (poDlgChannelsOutput)
        poDlgChannelsOutput->vRetranslate();
    if (poDlgModeSettings)
        poDlgModeSettings->vRetranslate();
    if (poDlgModeOutputSettings)
        poDlgModeOutputSettings->vRetranslate();
    if (poDlgClockSettings)
        poDlgClockSettings->vRetranslate();
    if (poDlgTrigSettings)
        poDlgTrigSettings->vRetranslate();
    if (poDlgInfo)
        poDlgInfo->vRetranslate();
    if (poDlgTimestampSettings)
        poDlgTimestampSettings->vRetranslate();
    if (poDlgPulseGenerator)
        poDlgPulseGenerator->vRetranslate();

    // The preview's dock title follows its source display.
    if (poPreviewDisplay)
        poPreviewDisplay->retranslate();

    // Dock titles; the preview, project, card monitor, pulse generator and channel
    // input preview docks keep the titles of their creation. The "Output" dock is
    // presented as "Advanced Output", like its Windows menu entry.
    const struct
    {
        QDockWidget *poDock;
        const char *pszTitle;
    } astTitles[] = {
        {poDockInputMode, QT_TR_NOOP("Input Mode")},
        {poDockOutputMode, QT_TR_NOOP("Output Mode")},
        {poDockClock, QT_TR_NOOP("Clock")},
        {poDockTrigger, QT_TR_NOOP("Trigger")},
        {poDockTimestamp, QT_TR_NOOP("Timestamp")},
        {poDockOutput, QT_TR_NOOP("Advanced Output")},
        {poDockAdvancedControl, QT_TR_NOOP("Advanced Control")},
        {poDockChannelsInput, QT_TR_NOOP("Input Channels")},
        {poDockChannelsOutput, QT_TR_NOOP("Output Channels")},
        {poDockInfo, QT_TR_NOOP("Info")},
        {poDockDigJumpToLocation, QT_TR_NOOP("Jump to location")},
        {poDockTimestampTable, QT_TR_NOOP("Timestamps")},
    };
    for (const auto &roTitle : astTitles) {
        if (roTitle.poDock)
            roTitle.poDock->setWindowTitle(tr(roTitle.pszTitle));
    }

    // Context menus of the open displays, type by type in registry order.
    QVX_BaseDisplay *(QVX_DisplayControl::*const apfnGetters[])(uint32_t) const = {
        &QVX_DisplayControl::getAnalogDisplay,    &QVX_DisplayControl::getDigitalDisplay,
        &QVX_DisplayControl::getFFTDisplay,       &QVX_DisplayControl::getHistogramDisplay,
        &QVX_DisplayControl::getSpreadDisplay,    &QVX_DisplayControl::getXYDisplay};
    for (uint32_t dwType = 0; dwType < 6; ++dwType) {
        const uint32_t dwCount = poDisplayControl ? poDisplayControl->getNrOfDisplays(dwType) : 0;
        for (uint32_t i = 0; i < dwCount; ++i) {
            QVX_BaseDisplay *poDisplay = (poDisplayControl->*apfnGetters[dwType])(i);
            if (poDisplay && poDisplay->poScreen)
                poDisplay->poScreen->updateContextMenu();
        }
    }
}

// Calculation sub-menus of "&New": each entry takes the name of its job type, and the
// sub-menu the group name of its first entry's type. Names are looked up without
// adding to the map, so an entry whose name is not a known calculation keeps its
// text and can never stand for job type 0.
void QVX_MainWindow::vRetranslateCalculationEntries()
{
    const QList<QAction *> loDisplayEntries = {poActNewAnalogDisplay, poActNewFFTDisplay,   poActNewDigitalDisplay,
                                               poActNewHistogramDisplay, poActNewSpreadDisplay, poActNewXYDisplay,
                                               poActNewMultipleDisplays};
    for (QAction *poEntry : poMenuNew->actions()) {
        QMenu *poSubMenu = poEntry->menu();
        if (loDisplayEntries.contains(poEntry) || !poSubMenu || lpoPlugInMenus.contains(poSubMenu))
            continue;
        bool bFirst = true;
        for (QAction *poCalc : poSubMenu->actions()) {
            const auto it = mapCalcShortNameToJobType.constFind(poCalc->data().toString());
            if (it != mapCalcShortNameToJobType.constEnd()) {
                poCalc->setText(sGetJobTypeName(it.value()));
                if (bFirst)
                    poEntry->setText(sGetJobTypeGroupName(it.value()));
            }
            bFirst = false;
        }
    }
}

// Display tool-bar actions: the analog ones are translated, the other types copy
// text and tool tip from the analog action of the same kind (a kind whose analog
// action has no tool tip copies its text as tool tip), except the kinds with texts
// of their own.
void QVX_MainWindow::vRetranslateDisplayActions()
{
    QMap<QString, QVX_Action *> mapAnalog;
    const std::vector<QVX_ActionCatalogue::ST_DisplayRow> &voRows = QVX_ActionCatalogue::voGetDisplayRows();
    for (const QVX_ActionCatalogue::ST_DisplayRow &roRow : voRows) {
        if (roRow.lDisplayType != 0)
            continue;
        QVX_Action *poAction = QVX_ActionCatalogue::poGetAction(this, roRow);
        poAction->setText(sTranslated(roRow.pszText));
        if (roRow.pszToolTip)
            poAction->setToolTip(sTranslated(roRow.pszToolTip));
        mapAnalog.insert(QString::fromLatin1(roRow.pszKind), poAction);
    }
    for (const QVX_ActionCatalogue::ST_DisplayRow &roRow : voRows) {
        if (roRow.lDisplayType == 0)
            continue;
        QVX_Action *poAction = QVX_ActionCatalogue::poGetAction(this, roRow);
        const QVX_Action *poAnalog = mapAnalog.value(QString::fromLatin1(roRow.pszKind));
        if ((roRow.dwInitial & QVX_ActionCatalogue::dwOwnText) || !poAnalog) {
            poAction->setText(sTranslated(roRow.pszText));
            if (roRow.pszToolTip)
                poAction->setToolTip(sTranslated(roRow.pszToolTip));
            continue;
        }
        poAction->setText(poAnalog->text());
        poAction->setToolTip(poAnalog->toolTip());
    }

    const QString sDrawMode = tr("Sample draw mode");
    for (QVX_ToolButton *poButton : {poToolButtonADispDrawMode, poToolButtonFFTDispDrawMode,
                                     poToolButtonHistDispDrawMode, poToolButtonSpreadDispDrawMode,
                                     poToolButtonXYDispDrawMode}) {
        if (!poButton)
            continue;
        poButton->setText(sDrawMode);
        poButton->setToolTip(sDrawMode);
    }
}
