// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and storing hardware setup files.
#include "qvx_mainwindow.h"

#include "automation/qvx_automation.h"
#include "automation/qvx_outputtarget.h"

#include "displays/analog/qvx_analogdisplay.h"
#include "displays/barchart/qvx_barchartdisplay.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/qvx_basedisplaycontrol.h"
#include "displays/qvx_displaycontrol.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/xy/qvx_xydisplay.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdochannel.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "project/dialogs/qvx_dlgprojectinfos.h"
#include "project/dialogs/qvx_dlgprojectnavigator.h"
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_devdichannel.h"
#include "widgets/qvx_mdiarea.h"
#include "widgets/qvx_screenfit.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "settings/qvx_settingsfiletext.h"
#include "displays/qvx_syncdispcontrol.h"
#include "settings/channelunitscaling.h"
#include "interface/qvx_interface.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "widgets/qvx_dockwidget.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setuprecord.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryFile>
#include <QtDebug>

#include <cerrno>
#include <functional>
#include <map>

namespace {
const QString sSetupExtension = QStringLiteral(".qvxcfg");
const QString sAccessListExtension = QStringLiteral(".dda");
// Written in place of the project's import folder at the start of a path.
const QString sImportPlaceholder = QStringLiteral("QVX_PRJ_IMPORT_DIR/");
// A calculation's result file inside the project's calculation folder.
const QString sCalcPlaceholder = QStringLiteral("QVX_PRJ_CALC_DIR");
constexpr int32_t kFirstFileChannelId = 0x4800;

// A box of the apply: the main window is hidden while it runs, so the box
// has no parent and stays on top.
QMessageBox::StandardButton eSetupBox(QMessageBox::Icon eIcon, const QString &sTitle, const QString &sText,
                                      QMessageBox::StandardButtons eButtons, QMessageBox::StandardButton eDefault)
{
    QMessageBox oBox(eIcon, sTitle, sText, eButtons, nullptr);
    oBox.setWindowFlags(oBox.windowFlags() | Qt::WindowStaysOnTopHint);
    oBox.setDefaultButton(eDefault);
    return static_cast<QMessageBox::StandardButton>(oBox.exec());
}

// Lets events through for a short while without spinning.
void vProcessEventsBriefly()
{
    QEventLoop oLoop;
    QTimer::singleShot(10, &oLoop, &QEventLoop::quit);
    oLoop.exec();
}

// The path with every link resolved; for a file that does not exist (yet)
// its nearest existing folder resolved and the rest as written, so that a
// missing file is judged by where it would be.
QString sResolvedPath(const QString &sPath)
{
    QString sHead = QDir::cleanPath(QFileInfo(sPath).absoluteFilePath());
    QString sTail;
    while (!QFileInfo::exists(sHead)) {
        const int lSlash = sHead.lastIndexOf(QLatin1Char('/'));
        if (lSlash <= 0)
            return QString();
        sTail = sHead.mid(lSlash) + sTail;
        sHead = sHead.left(lSlash);
    }
    const QString sCanonical = QFileInfo(sHead).canonicalFilePath();
    return sCanonical.isEmpty() ? QString() : sCanonical + sTail;
}

bool bInsideFolder(const QString &sPath, const QString &sFolder)
{
    const QString sCanonicalFolder = QFileInfo(sFolder).canonicalFilePath();
    const QString sCanonical = sResolvedPath(sPath);
    return !sCanonicalFolder.isEmpty() && !sCanonical.isEmpty()
           && sCanonical.startsWith(sCanonicalFolder + QLatin1Char('/'));
}

QString sSetupFilter()
{
    return QStringLiteral("Setup (*") + sSetupExtension + QLatin1Char(')');
}

// Hand-edited setup files hold names in UTF-8; the program's own files hold
// only escapes (it writes no codec), which read the same either way.
void vReadAsUtf8(QSettings &roFile)
{
    roFile.setIniCodec("UTF-8");
}

}  // namespace

void QVX_MainWindow::slFileSetupLoad()
{
    const QString sPath = QFileDialog::getOpenFileName(this, tr("Choose setup file"), poSettings->sGetSetupDir(),
                                                       sSetupFilter());
    if (sPath.isEmpty())
        return;
    poSettings->vSetSetupDir(QFileInfo(sPath).absolutePath() + QLatin1Char('/'));
    // The load marks the recorded data invalid.
    if (!bAskSaveCurrentProject(false))
        return;
    vLoadSetupFile(sPath, true);
}

void QVX_MainWindow::slFileSetupSave()
{
    if (poSettings->sGetSetupFilePath().isEmpty()) {
        slFileSetupSaveAs();
        return;
    }
    vWriteSetupFile(poSettings->sGetSetupFilePath(), true);
}

void QVX_MainWindow::slFileSetupSaveAs()
{
    QString sPath = QFileDialog::getSaveFileName(this, tr("Choose a filename to save setup"),
                                                 poSettings->sGetSetupDir(), sSetupFilter());
    if (sPath.isEmpty())
        return;
    if (!sPath.endsWith(sSetupExtension))
        sPath += sSetupExtension;
    poSettings->vSetSetupDir(QFileInfo(sPath).absolutePath() + QLatin1Char('/'));
    vWriteSetupFile(sPath, true);
}

bool QVX_MainWindow::bWaitForPreviewIdle()
{
    if (!poPreviewDisplay)
        return true;
    poPreviewDisplay->slAbortPreview();
    // The read ends by a queued report to this thread, and the worker may be
    // delivering a blocking signal to it: events must go on meanwhile.
    QElapsedTimer oWaited;
    oWaited.start();
    while (poPreviewDisplay->bIsDataThreadBusy()) {
        if (oWaited.elapsed() > kSetupStopBoundMs)
            return false;
        vProcessEventsBriefly();
    }
    return true;
}

bool QVX_MainWindow::bWaitForNoJobs()
{
    // A running job is only woken by the delete; it goes when its thread
    // has ended, and it may read channels until then. Its reports reach this
    // thread queued and name those channels: a display opened on them would
    // read them freed from its own thread.
    QScopedValueRollback<bool> oDrop(bDropAnnouncements, true);
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    QElapsedTimer oWaited;
    oWaited.start();
    while (!poJobs->bNoJobs()) {
        if (oWaited.elapsed() > kSetupStopBoundMs)
            return false;
        vProcessEventsBriefly();
        poJobs->vDeleteRemovedJobs();
    }
    // Every report was posted before its job's thread ended: taken now, none
    // arrives after the channels it names have gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

void QVX_MainWindow::vRemoveDigitalBuses()
{
    // A bus only names its lines: removed after a line, it would hand the
    // deleted line to the displays that let go of it. The buses go first, as
    // the channel list's own delete does it.
    std::vector<QVX_Channel *> vpoBuses;
    const int32_t lCount = poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(i));
        if (poChannel && poChannel->dwGetType() == QVX_Channel::kTypeDigitalBus)
            vpoBuses.push_back(poChannel);
    }
    for (QVX_Channel *poBus : vpoBuses)
        poSettings->vRemoveChannel(poBus);
}

void QVX_MainWindow::vRemoveSetupChannels()
{
    // Card channels and the file channels of their data stay; imported and
    // other file channels and every bus go, and the imported files close.
    QVector<QVX_File *> voImported;
    vRemoveDigitalBuses();
    for (uint32_t i = 0;;) {
        QVX_Channel *poChannel = poSettings->poGetChannel(i);
        if (!poChannel)
            break;
        if (poChannel->poToDeviceChannel()) {
            if (QVX_DevAOChannel *poOutput = poChannel->poToDevAOChannel())
                poOutput->vSetAssignedChannel(nullptr);
            else if (QVX_DevDOChannel *poOutput = poChannel->poToDevDOChannel())
                poOutput->vSetAssignedChannel(nullptr);
            ++i;
            continue;
        }
        const int32_t lBefore = poSettings->lGetChannelCount();
        if (QVX_FileChannel *poFile = poChannel->poGetFileChannel()) {
            if (poFile->poGetFile() && (poFile->bIsImported() || poFile->poGetFile()->bIsImported())
                && !voImported.contains(poFile->poGetFile()))
                voImported.append(poFile->poGetFile());
            poSettings->vRemoveFileChannel(poFile);
        } else {
            poSettings->vRemoveChannel(poChannel);
        }
        // A channel the list would not give up must not stop the walk.
        if (poSettings->lGetChannelCount() == lBefore)
            ++i;
    }
    if (poInterface) {
        for (QVX_File *poStorage : voImported)
            poInterface->closeFile(poStorage);
    }
}

uint32_t QVX_MainWindow::dwApplySetup()
{
    uint32_t dwResult = 0;
    const SetupRecord &r = *poSetupRecord;

    // 1. Nothing is torn down before the preview's read has stopped.
    if (!bWaitForPreviewIdle()) {
        qWarning() << "Setup not applied: the preview did not stop within" << kSetupStopBoundMs << "ms";
        return kSetupBusyError;
    }
    // 2., 3.
    const bool bWasVisible = isVisible();
    hide();
    slCloseDisplays();
    if (poPreviewDisplay && poPreviewDisplay->poGetControl())
        poPreviewDisplay->poGetControl()->resetVisibleArea();
    QVX_JobControl::poGetInstance()->vDeleteAllJobs();
    if (poDlgInfo && poDlgInfo->poInfoTree)
        poDlgInfo->poInfoTree->vDeleteAllCalcItems();
    if (!bWaitForNoJobs()) {
        qWarning() << "Setup not applied: the calculations did not stop within" << kSetupStopBoundMs << "ms";
        if (bWasVisible)
            show();
        return kSetupBusyError;
    }
    // 4. - 6.
    vRemoveSetupChannels();
    poSettings->vSetNextFileChannelId(kFirstFileChannelId);
    // 7. Program and engine settings (and the bar chart as far as the
    // channels exist yet).
    dwApplyProgramSettings();
    // 8., 9.
    vApplyWindowAndPageStates();
    // 10. The cards, unless only files are viewed. The input mode page
    // shows the memory they are given and keeps to it: its boxes tie post
    // trigger and pretrigger to the segment and would change what the file
    // stored.
    const bool bCards = !poSettings->bIsViewer();
    if (poDlgModeSettings)
        poDlgModeSettings->vSetKeepMemory(bCards);
    if (bCards)
        dwResult = poControl->applyHardwareSetup(r);
    // 11. The mode pages follow the cards just set.
    if (poDlgModeSettings) {
        poDlgModeSettings->vSetDialogState(r.oModeInputDialogState);
        poDlgModeSettings->vSetKeepMemory(false);
    }
    if (QVX_DlgModeOutputSettings *poPage = poModeOutputPage())
        poPage->vSetDialogState(r.oModeOutputDialogState);
    // 12. - 14.
    vApplyImportedFiles();
    for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i) {
        QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(i));
        if (poChannel && poChannel->poToDeviceChannel() && poChannel->poGetFileChannel())
            poChannel->poGetFileChannel()->vSetDataValid(false, false);
    }
    if (poProject && poProject->bIsOpen()) {
        poProject->vRestoreCalcChannels();
        if (poDlgChannels)
            poDlgChannels->slUpdate();
    }
    // 15. - 18.
    vApplyCalculations();
    if (!poProject || !poProject->bIsUnsaved())
        QVX_PlugInManager::poGetInstance()->vLoadConfigurations(r);
    r.dwRebuildDigitalBuses(*poSettings);
    vApplyOutputAssignments();
    // 19. The trees once every imported file, result and bus is listed: a
    // file node's stored view needs its node.
    if (poDlgChannels)
        poDlgChannels->vSetDialogState(r.oChannelDialogState);
    if (poDlgChannelsOutput) {
        poDlgChannelsOutput->vSetDialogState(r.oChannelDialogOutputState);
        poDlgChannelsOutput->slUpdate();
    }
    // 20., 21. The displays in the main window's stored order (without one
    // every record opens by type), then the stored active one.
    show();
    vRestoreDisplays(r.oMainDialogState.voDisplayTypes);
    if (!r.oMainDialogState.voDisplayTypes.isEmpty())
        poMdiArea->vActivateSubWindow(r.oMainDialogState.lActiveDisplayIndex);
    // 22. Only a project that opens its data file right after this setup
    // starts the jobs itself, once the data is in. Every other load starts
    // them here: a job that never had its pass is not ready and would hold
    // every run back, and one without data waits for the next acquisition.
    if (!poProject || !poProject->bStartsSetupJobsWithData())
        poCalculationControl->slStartJobs();
    // 23. The info panel once the displays are back: their rows' stored
    // views go by display.
    if (poDlgInfo)
        poDlgInfo->vApplyViewState(r.oInfoDialogState);
    // 24. - 26.
    if (!poSettings->bIsViewer() && poDlgSelectFile)
        poDlgSelectFile->slUpdate();
    vApplyBarRanges();
    vApplySyncGroups();
    // 27.
    vApplySequenceScript();
    return dwResult;
}

void QVX_MainWindow::vApplyWindowAndPageStates()
{
    // Each page while it exists.
    const SetupRecord &r = *poSetupRecord;
    vApplyMainDialogState(r.oMainDialogState);
    if (poDlgJumpToLocation)
        poDlgJumpToLocation->vApplySetup(r.oDigJumpToLocDialogState);
    if (poDlgTrigSettings)
        poDlgTrigSettings->vSetDialogState(r.oTriggerDialogState);
    if (poDlgTimestampTable)
        poDlgTimestampTable->vSetColumnWidths(r.oTimestampTableDialogState);
    if (poDlgPulseGenerator)
        poDlgPulseGenerator->vSetShowAsSignal(r.bPulseGenShowAsSignal);
    if (poDlgProjectNavigator)
        poDlgProjectNavigator->vRestoreSplitterState(r.oNavigatorSplitter);
    if (poDlgProjectInfos)
        poDlgProjectInfos->vRestoreSplitterState(r.oInfoSplitter);
}

void QVX_MainWindow::vApplyImportedFiles()
{
    const bool bProjectOpen = poProject && poProject->bIsOpen();
    const QString sImportFolder = bProjectOpen ? poProject->oGetData().sGetImportFolder() : QString();
    for (int j = 0; j < poSetupRecord->voImportedFileSetups.size(); ++j) {
        const SetupListEntry oEntry = poSetupRecord->oGetImportedFileSetup(static_cast<uint32_t>(j));
        QString sPath = oEntry.sFileName;
        auto vFailed = [this, &sPath](const QString &sReason) {
            qWarning().noquote() << "Setup: imported file" << sPath << "not loaded:" << sReason;
            eSetupBox(QMessageBox::Critical, tr("Error"),
                      tr("Loading of File:") + QStringLiteral(" [") + sPath + QStringLiteral("] ") + tr("failed")
                          + QStringLiteral("\n\n") + sReason,
                      QMessageBox::Ok, QMessageBox::Ok);
        };
        if (bProjectOpen) {
            // Only a leading placeholder names the import folder, and the
            // file it names must stay inside that folder.
            if (sPath.startsWith(sImportPlaceholder)) {
                sPath = sImportFolder + sPath.mid(sImportPlaceholder.size());
                if (!bInsideFolder(sPath, sImportFolder)) {
                    qWarning().noquote() << "Setup: imported file" << sPath << "is not inside the project's import folder";
                    vFailed(tr("The file is not inside the project's import folder."));
                    continue;
                }
            }
            // The project reads its own data files itself: a setup that
            // names one as opened (the project's current file when the
            // setup was saved) would open it a second time.
            if (poProject->bIsOwnDataFile(sPath))
                continue;
            poProject->vSetImportCopies(poProject->bFindImportCopy(sPath));
        }
        const int32_t lFormat = static_cast<int32_t>(oEntry.dwFileType);
        // An imported file still open has no channel left after the
        // teardown (its channels were removed by hand before); it is read
        // again rather than refused as open.
        if (QVX_File *poOpen = poSettings->poFindFileStorage(sPath)) {
            if (poOpen->bIsOpen() && poOpen->bIsImported() && poInterface)
                poInterface->closeFile(poOpen);
        }
        // A file whose stored channels are card channels holds those cards'
        // acquired data and is read into them again, as it was opened; any
        // other file is imported as "File" -> "Import" does. Read into the
        // cards, a WAVE or pure binary file's channels (named like the card
        // inputs) would take over the inputs' data instead of coming back.
        bool bCardData = false;
        for (const int32_t lId : oEntry.vlChIds) {
            QVX_Channel *poStored = poSettings->poGetChannelById(lId);
            bCardData = bCardData || (poStored && poStored->poToDeviceChannel());
        }
        uint32_t dwImport = 0;
        switch (lFormat) {
        case 1: dwImport = poControl->importQVXFile(sPath, false, bCardData); break;
        case 2: dwImport = poControl->importQZBFile(sPath, false); break;
        case 4: dwImport = poControl->importASCIIFile(sPath, false); break;
        case 16: dwImport = poControl->importPureBinaryFile(sPath, false, bCardData); break;
        case 17: dwImport = poControl->importWaveFile(sPath, false, bCardData); break;
        default:
            qWarning().noquote() << "Setup: imported file" << sPath << "has the unknown type" << lFormat;
            continue;
        }
        if (dwImport != 0) {
            vFailed(poControl->errorText(dwImport, 0));
            continue;
        }
        poSettings->vAddRecentImport(sPath, lFormat);
        QVX_File *poStorage = poSettings->poGetFileStorage(sPath, lFormat);
        // The file's channels take their stored ids and colours in list order.
        int l = 0;
        for (int32_t k = 0; k < poSettings->lGetChannelCount() && l < oEntry.vlChIds.size(); ++k) {
            QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(k));
            QVX_FileChannel *poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
            if (!poFile || poFile->poGetFile() != poStorage)
                continue;
            if (poDlgInfo)
                poDlgInfo->slRemoveFileChannel(poFile);
            poFile->vSetChID(oEntry.vlChIds.at(l));
            poSettings->vReserveFileChannelId(oEntry.vlChIds.at(l));
            if (poDlgInfo)
                poDlgInfo->slAddFileChannel(poFile);
            if (l < oEntry.voChColors.size())
                poFile->vSetColor(oEntry.voChColors.at(l));
            ++l;
        }
        if (l > 0 && poDlgChannels)
            poDlgChannels->slUpdate();
    }
}

void QVX_MainWindow::vApplyCalculations()
{
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    QVector<CalcJobSetup> voSetups = poSetupRecord->voCalculationSetups;

    // A loaded setup must not write results over files outside the project's
    // calculation folder without the user's leave; asked before the jobs are
    // made, since a job may create its result file as it takes its settings.
    QStringList lsForeign;
    QVector<int> vlForeign;
    const QString sCalcFolder = poSettings->sGetCalcDir();
    for (int i = 0; i < voSetups.size(); ++i) {
        const QMap<QString, QVariant> &map = voSetups.at(i).mapSettings;
        const QString sDest = map.value(QStringLiteral("DestFilePath")).toString();
        if (map.value(QStringLiteral("UseTmpFile"), true).toBool() || sDest.isEmpty()
            || sDest.startsWith(sCalcPlaceholder) || !QFileInfo(sDest).exists()
            || (!sCalcFolder.isEmpty() && bInsideFolder(sDest, sCalcFolder)))
            continue;
        lsForeign << sDest;
        vlForeign << i;
    }
    if (!vlForeign.isEmpty()
        && eSetupBox(QMessageBox::Question, tr("Calculation results"),
                     tr("The loaded setup writes calculation results over these files: %1 Allow?")
                         .arg(lsForeign.join(QStringLiteral(", "))),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes) {
        for (int i : vlForeign)
            voSetups[i].mapSettings.insert(QStringLiteral("UseTmpFile"), true);
    }

    for (const CalcJobSetup &oSetup : voSetups) {
        const QString sTitle = tr("Restoring ") + oSetup.sJobName;
        std::vector<QVX_Channel *> vpoSources;
        for (int32_t lId : oSetup.vlSourceIds) {
            if (QVX_Channel *poChannel = poSettings->poGetChannelById(lId))
                vpoSources.push_back(poChannel);
        }
        if (!oSetup.vlSourceIds.isEmpty() && vpoSources.empty()) {
            eSetupBox(QMessageBox::Information, sTitle,
                      tr("No source channel available for calculation, skipping it."), QMessageBox::Ok,
                      QMessageBox::Ok);
            continue;
        }
        if (static_cast<int>(vpoSources.size()) < oSetup.vlSourceIds.size()
            && eSetupBox(QMessageBox::Question, sTitle,
                         tr("The calculation was created with more source channels than currently available.\n"
                            "Create calculation with reduced number of channels?"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                   != QMessageBox::Yes)
            continue;
        // The first type of that short name whose plug-in (if any) can be
        // selected makes the job.
        int32_t lType = -1;
        for (int32_t lId : poJobs->vlGetJobTypeIds()) {
            if (poJobs->sGetJobTypeShortName(lId) != oSetup.sJobName)
                continue;
            if (!oSetup.sPlugInName.isEmpty() && !oSetup.sPlugInFileName.isEmpty()
                && QVX_PlugInManager::poGetInstance()->dwSelectPlugInByFile(oSetup.sPlugInFileName, oSetup.sPlugInName)
                       != 0)
                continue;
            lType = lId;
            break;
        }
        QVX_CalcJob *poJob = lType >= 0 ? poCalculationControl->poCreateCalcJob(lType, vpoSources, true) : nullptr;
        if (!poJob) {
            eSetupBox(QMessageBox::Warning, sTitle, tr("Could not find a matching calculation."), QMessageBox::Ok,
                      QMessageBox::Ok);
            continue;
        }
        if (!poJob->bApplyJobSetup(oSetup)) {
            poCalculationControl->vRemoveJob(poJob);
            eSetupBox(QMessageBox::Warning, sTitle, tr("Could not restore calculation."), QMessageBox::Ok,
                      QMessageBox::Ok);
            continue;
        }
        poJob->vLinkPreJobs();
        poJob->bPrepareStart();
    }
}

void QVX_MainWindow::vApplyOutputAssignments()
{
    for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i) {
        QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(i));
        if (!poChannel)
            continue;
        if (QVX_DevAOChannel *poOutput = poChannel->poToDevAOChannel()) {
            QVX_Channel *poSource = poSettings->poGetChannelByName(poOutput->sGetAssignedChName());
            if (poSource && poSource->poGetFileAIChannel())
                poOutput->vSetAssignedChannel(poSource->poGetFileAIChannel());
        } else if (QVX_DevDOChannel *poOutput = poChannel->poToDevDOChannel()) {
            QVX_Channel *poSource = poSettings->poGetChannelByName(poOutput->sGetAssignedChName());
            if (poSource && (poSource->poGetFileDIChannel() || poSource->poToDevDIChannel()))
                poOutput->vSetAssignedChannel(poSource);
        }
    }
}

void QVX_MainWindow::vRestoreDisplays(const QVector<int32_t> &vlTypeOrder)
{
    const SetupRecord &r = *poSetupRecord;
    if (!vlTypeOrder.isEmpty()) {
        const bool bMaximized = r.bAnyDisplayMaximized();
        int alUsed[6] = {0, 0, 0, 0, 0, 0};
        for (int32_t lType : vlTypeOrder) {
            if (lType < 0 || lType > 5)
                continue;
            const int n = alUsed[lType]++;
            auto take = [bMaximized](auto oRecord) {
                if (bMaximized)
                    oRecord.dwWinState = 2;
                return oRecord;
            };
            switch (lType) {
            case 0: if (n < r.voAnalogDisplays.size()) vRestoreAnalogDisplay(take(r.oGetAnalogDisplaySetup(n))); break;
            case 1: if (n < r.voDigitalDisplays.size()) vRestoreDigitalDisplay(take(r.oGetDigitalDisplaySetup(n))); break;
            case 2: if (n < r.voFFTDisplays.size()) vRestoreFFTDisplay(take(r.oGetFFTDisplaySetup(n))); break;
            case 3: if (n < r.voHistogramDisplays.size()) vRestoreHistogramDisplay(take(r.oGetHistogramDisplaySetup(n))); break;
            case 4: if (n < r.voSpreadDisplays.size()) vRestoreSpreadDisplay(take(r.oGetSpreadDisplaySetup(n))); break;
            case 5: if (n < r.voXYDisplays.size()) vRestoreXYDisplay(take(r.oGetXYDisplaySetup(n))); break;
            }
        }
        return;
    }
    for (int n = 0; n < r.voAnalogDisplays.size(); ++n)
        vRestoreAnalogDisplay(r.oGetAnalogDisplaySetup(n));
    for (int n = 0; n < r.voFFTDisplays.size(); ++n)
        vRestoreFFTDisplay(r.oGetFFTDisplaySetup(n));
    for (int n = 0; n < r.voDigitalDisplays.size(); ++n)
        vRestoreDigitalDisplay(r.oGetDigitalDisplaySetup(n));
    for (int n = 0; n < r.voHistogramDisplays.size(); ++n)
        vRestoreHistogramDisplay(r.oGetHistogramDisplaySetup(n));
    for (int n = 0; n < r.voSpreadDisplays.size(); ++n)
        vRestoreSpreadDisplay(r.oGetSpreadDisplaySetup(n));
    for (int n = 0; n < r.voXYDisplays.size(); ++n)
        vRestoreXYDisplay(r.oGetXYDisplaySetup(n));
}

void QVX_MainWindow::vFitDisplayGeometry(QVX_DisplaySetup &roRecord) const
{
    // Rectangles from a file are brought into the area they are shown in:
    // an empty or oversized side becomes the area's, then the rectangle is
    // moved inside. The stored numbers are taken as they are, in 64-bit: a
    // rectangle made of them may not fit the integer range.
    // A display area not laid out yet has no size: the screen's bounds it.
    const QScreen *poScreen = QGuiApplication::primaryScreen();
    QSize oArea = poMdiArea && poMdiArea->viewport() ? poMdiArea->viewport()->size() : QSize();
    if (oArea.isEmpty() && poScreen)
        oArea = poScreen->availableGeometry().size();
    if (!oArea.isEmpty()) {
        const QRect oFitted =
            QVX_ScreenFit::oFitInto(static_cast<int32_t>(roRecord.dwX), static_cast<int32_t>(roRecord.dwY),
                                    roRecord.dwWidth, roRecord.dwHeight, QRect(QPoint(0, 0), oArea), QSize());
        roRecord.dwX = static_cast<uint32_t>(oFitted.x());
        roRecord.dwY = static_cast<uint32_t>(oFitted.y());
        roRecord.dwWidth = static_cast<uint32_t>(oFitted.width());
        roRecord.dwHeight = static_cast<uint32_t>(oFitted.height());
    }
    if (poScreen && !poScreen->availableGeometry().isEmpty())
        roRecord.oFloatingWindowGeometry =
            QVX_ScreenFit::oFitRectInto(roRecord.oFloatingWindowGeometry, poScreen->availableGeometry());
}

void QVX_MainWindow::vRestoreDisplay(int lType, const QVX_DisplaySetup &oRecord, const QStringList &lsChannelNames,
                                     const std::function<void(QVX_BaseDisplay *, const QVX_DisplaySetup &)> &fnApply,
                                     bool bChannelsFirst)
{
    if (!bDisplayTypeReleased(lType)) {
        qInfo().noquote() << "Setup: display" << oRecord.sTitle << "of type" << lType
                          << "not restored: that display type is not available yet";
        return;
    }
    const uint32_t dwType = static_cast<uint32_t>(lType);
    const uint32_t dwBefore = poDisplayControl->getNrOfDisplays(dwType);
    poCreateDisplayOfType(lType);
    const uint32_t dwCount = poDisplayControl->getNrOfDisplays(dwType);
    if (dwCount <= dwBefore)
        return;
    QPointer<QVX_BaseDisplay> poDisplay = poDisplayControl->getDisplayList(1 << lType).value(int(dwCount) - 1);
    if (!poDisplay)
        return;
    if (!bChannelsFirst)
        fnApply(poDisplay, oRecord);
    QCoreApplication::processEvents();
    // The names are looked up after the events ran: a channel may have gone
    // meanwhile.
    std::vector<QVX_Channel *> vpoChannels;
    for (const QString &sName : lsChannelNames) {
        if (QVX_Channel *poChannel = poSettings->poGetChannelByName(sName))
            vpoChannels.push_back(poChannel);
    }
    if (!poDisplay)
        return;
    poDisplay->slAddChannels(&vpoChannels);
    poDisplay->restoreLockedCursors(oRecord);
    if (bChannelsFirst)
        fnApply(poDisplay, oRecord);
    if (oRecord.lSyncGroupId >= 0) {
        QVX_SyncDispControl *poSync = QVX_SyncDispControl::poGetInstance();
        const int lClass = QVX_SyncDispControl::getSyncClass(poDisplay);
        if (poSync->hasSyncGroup(lClass, oRecord.lSyncGroupId))
            poSync->addToSyncGroup(oRecord.lSyncGroupId, poDisplay);
        else
            poSync->createSyncGroup(poDisplay.data(), oRecord.lSyncGroupId != 0, true, true, oRecord.lSyncGroupId);
    }
    applyDisplayWindowState(poDisplay, oRecord);
    if (poDisplay->poControl)
        poDisplay->poControl->vTakeWindowSizeAsStored();
    if (lType == 0) {
        for (QVX_Channel *poChannel : vpoChannels) {
            const ChannelUnitScaling *poScaling = poChannel->poGetUnitScaling();
            if (poScaling && poScaling->bUserDefined)
                poDisplay->slSetCustomUnit(poChannel);
        }
    }
}

template <class TDisplay, class TSetup>
void QVX_MainWindow::vRestoreDisplayOfType(int lType, const TSetup &oRecord, bool bValidateArea, bool bChannelsFirst)
{
    TSetup oCopy = oRecord;
    vFitDisplayGeometry(oCopy);
    vRestoreDisplay(lType, oCopy, oCopy.oChNamesList, [&oCopy, bValidateArea](QVX_BaseDisplay *po, const QVX_DisplaySetup &) {
        static_cast<TDisplay *>(po)->applyDisplaySetup(oCopy, bValidateArea);
    }, bChannelsFirst);
}

void QVX_MainWindow::vRestoreAnalogDisplay(const QVX_AnalogDisplaySetup &oRecord)
{
    vRestoreDisplayOfType<QVX_AnalogDisplay>(0, oRecord, false, false);
}

void QVX_MainWindow::vRestoreDigitalDisplay(const QVX_DigitalDisplaySetup &oRecord)
{
    vRestoreDisplayOfType<QVX_DigitalDisplay>(1, oRecord, true, false);
}

void QVX_MainWindow::vRestoreFFTDisplay(const QVX_FFTDisplaySetup &oRecord)
{
    vRestoreDisplayOfType<QVX_FFTDisplay>(2, oRecord, false, false);
}

void QVX_MainWindow::vRestoreHistogramDisplay(const QVX_HistogramDisplaySetup &oRecord)
{
    vRestoreDisplayOfType<QVX_HistogramDisplay>(3, oRecord, false, false);
}

void QVX_MainWindow::vRestoreSpreadDisplay(const QVX_SpreadDisplaySetup &oRecord)
{
    // The per-channel scales of the record need the channels in place.
    vRestoreDisplayOfType<QVX_SpreadDisplay>(4, oRecord, true, true);
}

void QVX_MainWindow::vRestoreXYDisplay(const QVX_XYDisplaySetup &oRecord)
{
    vRestoreDisplayOfType<QVX_XYDisplay>(5, oRecord, false, false);
}

void QVX_MainWindow::vApplySyncGroups()
{
    // Each stored group gets its flags (a missing one is made empty), so
    // every restored display ends in the group its record names.
    QList<SyncGroupSetting> loGroups;
    for (const DisplaySyncSetup &o : poSetupRecord->voDisplaySyncSetups) {
        SyncGroupSetting oGroup;
        oGroup.lSyncClass = o.lType;
        oGroup.lGroupId = o.lGroupId;
        oGroup.bSyncX = o.bSyncX;
        oGroup.bSyncY = o.bSyncY;
        oGroup.bSyncCursors = o.bSyncCursor;
        loGroups << oGroup;
    }
    QVX_SyncDispControl::poGetInstance()->applyGroupSettings(loGroups);
}

void QVX_MainWindow::vApplySequenceScript()
{
    const QString sStored = poSetupRecord->oProgramSettings.sSeqScriptPath;
    if (sStored.isEmpty())
        return;
    // A setup's script is the project's: it is looked for inside the named
    // project's folder only, so that a setup from elsewhere names no
    // program to run. It asks before its first run.
    const bool bNamedProject = poProject && poProject->bIsOpen() && !poProject->bIsTemporary();
    if (!bNamedProject) {
        qInfo().noquote() << "Setup: sequence script" << sStored << "not loaded: no project is open";
        return;
    }
    const QString sScript = QVX_Automation::sResolveProjectScript(poProject->oGetData().sFilePath, sStored);
    if (sScript.isEmpty())
        return;
    // Started once the load has returned: no start runs while a setup is
    // being loaded, and the script's first run meets the whole setup.
    if (bLoadSequenceScript(sScript, false, true) && poSetupRecord->oProgramSettings.bRunSeqScript)
        QMetaObject::invokeMethod(this, [this] { slSequenceStart(true); }, Qt::QueuedConnection);
}

void QVX_MainWindow::vGatherDisplays()
{
    // Every open display's record, type by type in the file's order
    // (analog, FFT, digital, histogram, spread, X-Y), each type in the
    // registry's order.
    const QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    if (!poRegistry)
        return;
    auto forEach = [poRegistry](uint32_t dwType, QVX_BaseDisplay *(QVX_DisplayControl::*pfnGet)(uint32_t) const,
                                const std::function<void(QVX_BaseDisplay *)> &fnAdd) {
        for (uint32_t i = 0; i < poRegistry->getNrOfDisplays(dwType); ++i) {
            if (QVX_BaseDisplay *po = (poRegistry->*pfnGet)(i))
                fnAdd(po);
        }
    };
    SetupRecord &r = *poSetupRecord;
    forEach(0, &QVX_DisplayControl::getAnalogDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddAnalogDisplaySetup(static_cast<QVX_AnalogDisplay *>(po)->getDisplaySetup());
    });
    forEach(2, &QVX_DisplayControl::getFFTDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddFFTDisplaySetup(static_cast<QVX_FFTDisplay *>(po)->getDisplaySetup());
    });
    forEach(1, &QVX_DisplayControl::getDigitalDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddDigitalDisplaySetup(static_cast<QVX_DigitalDisplay *>(po)->getDisplaySetup());
    });
    forEach(3, &QVX_DisplayControl::getHistogramDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddHistogramDisplaySetup(static_cast<QVX_HistogramDisplay *>(po)->getDisplaySetup());
    });
    forEach(4, &QVX_DisplayControl::getSpreadDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddSpreadDisplaySetup(static_cast<QVX_SpreadDisplay *>(po)->getDisplaySetup());
    });
    forEach(5, &QVX_DisplayControl::getXYDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddXYDisplaySetup(static_cast<QVX_XYDisplay *>(po)->getDisplaySetup());
    });
}

void QVX_MainWindow::vGatherSetup()
{
    poSetupRecord->vClear();
    // A project not saved yet has no plug-in settings of its own to keep.
    const QVX_ProjectAccess* poProject = poSettings->poGetProject();
    if (!poProject || !poProject->bIsUnsaved())
        QVX_PlugInManager::poGetInstance()->vSaveConfigurations(*poSetupRecord);
    // The program's options and folders.
    poSetupRecord->oProgramSettings = poSettings->oGetSetupSnapshot();
    vGatherDisplays();
    // The bar chart's scales while its window exists (without it the setup
    // holds no bar chart state).
    if (poBarChartDisplay)
        poSetupRecord->vSetBarRanges(poBarChartDisplay->oGetBarRanges());
    vGatherDialogStates();
    // The cards in use with their setting objects and channels, card i's
    // blocks and channel lists at index i of every list.
    const uint32_t dwResult = poSetupRecord->dwGatherDevices(*poSettings);
    if (dwResult != 0)
        qWarning().noquote() << "Setup: a card lacks a setting or channel object, code" << Qt::hex << dwResult;
    // The user's digital buses (kept in viewer mode too).
    poSetupRecord->vGatherDigitalBuses(*poSettings);
    vGatherImportedFiles();
    vGatherCalculations();
    vGatherSyncGroups();
}

void QVX_MainWindow::vGatherDialogStates()
{
    // Each page while it exists; a missing one leaves its part as the
    // record's default.
    SetupRecord &r = *poSetupRecord;
    r.oMainDialogState = oGetMainDialogState();
    if (poDlgChannels)
        r.oChannelDialogState = poDlgChannels->oGetDialogState();
    if (poDlgChannelsOutput)
        r.oChannelDialogOutputState = poDlgChannelsOutput->oGetDialogState();
    if (poDlgInfo)
        r.oInfoDialogState = poDlgInfo->oGetViewState();
    if (poDlgJumpToLocation)
        r.oDigJumpToLocDialogState = poDlgJumpToLocation->oGetSetup();
    if (poDlgModeSettings)
        r.oModeInputDialogState = poDlgModeSettings->oGetDialogState();
    if (QVX_DlgModeOutputSettings *poPage = poModeOutputPage())
        r.vSetOutputModePart(poPage->oGetDialogState());
    if (poDlgTrigSettings)
        r.oTriggerDialogState = poDlgTrigSettings->oGetDialogState();
    if (poDlgTimestampTable)
        r.oTimestampTableDialogState = poDlgTimestampTable->oGetColumnWidths();
    if (poDlgPulseGenerator)
        r.bPulseGenShowAsSignal = poDlgPulseGenerator->bGetShowAsSignal();
    if (poDlgProjectNavigator)
        r.oNavigatorSplitter = poDlgProjectNavigator->vSaveSplitterState();
    if (poDlgProjectInfos)
        r.oInfoSplitter = poDlgProjectInfos->vSaveSplitterState();
}

void QVX_MainWindow::vGatherImportedFiles()
{
    // One entry per imported file, its channels' ids and colours in list
    // order; files ordered by their stored path.
    // The window's own project, the one it handed to the settings.
    const QVX_Project *poOpen = poProject;
    const bool bProjectOpen = poOpen && poOpen->bIsOpen();
    const QString sImportFolder = bProjectOpen ? poOpen->oGetData().sGetImportFolder() : QString();
    std::map<QString, SetupListEntry> mapFiles;
    for (int32_t k = 0; k < poSettings->lGetChannelCount(); ++k) {
        QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(k));
        QVX_FileChannel *poFileChannel = poChannel ? poChannel->poGetFileChannel() : nullptr;
        // Imported: the channel says so, or the record it was read from (a
        // file opened through an import command).
        if (!poFileChannel || !poFileChannel->poGetFile()
            || !(poFileChannel->bIsImported() || poFileChannel->poGetFile()->bIsImported()))
            continue;
        QString sPath = poFileChannel->poGetFile()->sGetPath();
        if (bProjectOpen && !sImportFolder.isEmpty() && sPath.startsWith(sImportFolder))
            sPath = sImportPlaceholder + sPath.mid(sImportFolder.size());
        auto it = mapFiles.find(sPath);
        if (it == mapFiles.end()) {
            SetupListEntry oEntry;
            oEntry.sFileName = sPath;
            oEntry.dwFileType = static_cast<uint32_t>(poFileChannel->poGetFile()->lGetFormat());
            it = mapFiles.emplace(sPath, oEntry).first;
        }
        it->second.vlChIds.append(poChannel->lGetChID());
        it->second.voChColors.append(poChannel->oGetColor());
    }
    // The data file the project opened itself comes back as it was opened.
    if (bProjectOpen && poOpen->bHasCurrentFileEntry()) {
        const SetupListEntry &oCurrent = poOpen->oGetCurrentFileEntry();
        mapFiles[oCurrent.sFileName] = oCurrent;
    }
    for (const auto &oPair : mapFiles)
        poSetupRecord->vAddImportedFileSetup(oPair.second);
}

void QVX_MainWindow::vGatherCalculations()
{
    // From every calculation that uses no other one; storeCalcJobSetup goes
    // on to the calculations using it once all their pre-jobs are stored.
    // Every job of the control is looked at, whatever its id.
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    // A mark left by a gather that wrote no file must not keep a
    // calculation out of this one.
    poJobs->vClearSavedFlags();
    for (QVX_Job *poJob : poJobs->voGetJobs()) {
        auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob);
        if (!poCalc || poCalc->bGetSaved())
            continue;
        bool bRoot = true;
        for (const QVX_Job *poPre : poCalc->voGetPreJobs()) {
            if (qobject_cast<const QVX_CalcJob *>(poPre))
                bRoot = false;
        }
        if (bRoot)
            storeCalcJobSetup(poCalc);
    }
}

void QVX_MainWindow::vGatherSyncGroups()
{
    // Every group with its own id: a group whose lower ids are free keeps
    // its flags too.
    poSetupRecord->voDisplaySyncSetups.clear();
    for (const SyncGroupSetting &o : QVX_SyncDispControl::poGetInstance()->getGroupSettings()) {
        DisplaySyncSetup oSync;
        oSync.lType = o.lSyncClass;
        oSync.lGroupId = o.lGroupId;
        oSync.bSyncX = o.bSyncX;
        oSync.bSyncY = o.bSyncY;
        oSync.bSyncCursor = o.bSyncCursors;
        poSetupRecord->vAddDisplaySyncSetup(oSync);
    }
}

uint32_t QVX_MainWindow::dwApplyProgramSettings()
{
    poSettings->vApplySetupSnapshot(poSetupRecord->oProgramSettings, true);
    // A loaded setup must not turn the next acquisition into a silent
    // overwrite of a file that exists.
    const QString sDataFile = poSettings->sGetDataFilePath();
    if (poSetupRecord->oProgramSettings.bDataFileOverwrite && QFileInfo(sDataFile).isFile()) {
        const QString sQuestion =
            tr("The loaded setup overwrites %1 at the next acquisition without asking. Keep 'Always overwrite'?")
                .arg(sDataFile);
        if (eSetupBox(QMessageBox::Question, tr("Overwrite data file"), sQuestion, QMessageBox::Yes | QMessageBox::No,
                      QMessageBox::No)
            != QMessageBox::Yes)
            poSettings->vSetDataFileOverwrite(false);
    }
    const uint32_t dwResult = poInterface ? poInterface->writeEngineSettings() : 0;
    if (dwResult != 0)
        qWarning().noquote() << "Setup: the engine refused a setting, code" << Qt::hex << dwResult;

    vApplyBarRanges();
    return dwResult;
}

void QVX_MainWindow::vApplyBarRanges()
{
    if (!poBarChartDisplay)
        return;
    // A bar's refresh after its input changed sets the bar to the input's
    // range, so the inputs are refreshed first and the scales set last: the
    // stored ones, or for a setup without bar chart state the ones the bars
    // had.
    const QVector<BarRange> voRanges =
        poSetupRecord->voBarRanges.isEmpty() ? poBarChartDisplay->oGetBarRanges() : poSetupRecord->voBarRanges;
    for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i) {
        if (auto *poInput = dynamic_cast<QVX_DevAIChannel *>(poSettings->poGetChannel(static_cast<uint32_t>(i))))
            poBarChartDisplay->slUpdateChannelInfo(poInput);
    }
    poBarChartDisplay->vSetBarRanges(voRanges);
}

void QVX_MainWindow::showInputOutputDocks(bool bShowInput, bool bShowOutput)
{
    if (poSettings->bIsViewer())
        return;
    const bool bInputs = poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0;
    const bool bOutputs = poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0;
    if (!bInputs) {
        if (poDockInputMode)
            poDockInputMode->hide();
    } else if (bShowInput && poDockInputMode) {
        poDockInputMode->show();
    }
    for (QDockWidget *poDock : {static_cast<QDockWidget *>(poDockChannelsOutput),
                                static_cast<QDockWidget *>(poDockOutputMode)}) {
        if (!poDock)
            continue;
        if (!bOutputs)
            poDock->hide();
        else if (bShowOutput)
            poDock->show();
    }
}

void QVX_MainWindow::vLoadSetupFile(const QString &sPath, bool bAddToRecent)
{
    // 1.
    if (sPath.isEmpty())
        return;
    // The apply lets events through (boxes, waits, display restores): a
    // drop or another command must not start a second load meanwhile.
    if (bLoadingSetup) {
        qWarning().noquote() << "Setup file" << sPath << "not loaded: a setup is being loaded";
        statusBar()->showMessage(tr("A setup is being loaded"), 5000);
        return;
    }
    bLoadingSetup = true;
    sLoadingSetupFile = sPath;
    struct LoadingGuard {
        QVX_MainWindow *poWindow;
        ~LoadingGuard()
        {
            poWindow->bLoadingSetup = false;
            poWindow->sLoadingSetupFile.clear();
            // The quit or close the load held back, now that nothing is
            // half set.
            QVX_MainWindow *poTarget = poWindow;
            if (poWindow->bQuitAfterLoad) {
                poWindow->bQuitAfterLoad = false;
                poWindow->bCloseAfterLoad = false;
                QMetaObject::invokeMethod(poTarget, [poTarget] { poTarget->vAutomationQuit(); }, Qt::QueuedConnection);
            } else if (poWindow->bCloseAfterLoad) {
                poWindow->bCloseAfterLoad = false;
                QMetaObject::invokeMethod(poTarget, [poTarget] { poTarget->close(); }, Qt::QueuedConnection);
            }
        }
    } oGuard{this};
    const QString sFailed = tr("Loading of Configuration: [") + sPath + tr("] failed");

    // A file that cannot be read, is too large for the settings library to
    // read into memory, or does not parse is refused before anything of the
    // working setup is touched.
    const QFileInfo oInfo(sPath);
    if (!oInfo.isFile() || !oInfo.isReadable()) {
        qWarning().noquote() << "Setup file" << sPath << "not loaded: it is missing or unreadable";
        slShowMessageBox(2, sFailed);
        return;
    }
    if (oInfo.size() > QVX_SetupFileLimits::kMaxFileBytes) {
        qWarning().noquote() << "Setup file" << sPath << "not loaded: it is larger than"
                             << QVX_SetupFileLimits::kMaxFileBytes << "bytes";
        slShowMessageBox(2, sFailed + QStringLiteral("\n\n")
                                + tr("The file is larger than %1 bytes.").arg(QVX_SetupFileLimits::kMaxFileBytes));
        return;
    }
    // The settings library decodes tagged values by itself; one that would
    // allocate without bound is refused before any settings object reads it.
    if (!QVX_SetupFileLimits::bSafeTaggedValues(sPath, "UTF-8")) {
        qWarning().noquote() << "Setup file" << sPath << "not loaded: it holds values that are refused";
        slShowMessageBox(2, sFailed);
        return;
    }
    {
        QSettings oCheck(sPath, QSettings::IniFormat);
        vReadAsUtf8(oCheck);
        oCheck.childGroups();  // parses the file
        if (oCheck.status() != QSettings::NoError) {
            qWarning().noquote() << "Setup file" << sPath << "not loaded: it does not parse";
            slShowMessageBox(2, sFailed);
            return;
        }
    }

    // 2. Unsaved changes of the current setup.
    if (bSetupFileCurrent && !bSetupUnchanged && !(poProject && poProject->bProjectMode)) {
        const uint32_t dwPolicy = poSettings->dwGetConfigFileSave();
        if (dwPolicy == 1) {
            slFileSetupSave();
        } else if (dwPolicy == 2) {
            const QString sQuestion =
                tr("Save current setup to '") + poSettings->sGetSetupFileName() + sSetupExtension + tr("' ?");
            if (QMessageBox::question(nullptr, tr("Settings changed"), sQuestion, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::NoButton)
                == QMessageBox::Yes)
                slFileSetupSave();
        }
    }

    // 3. - 5. Opened only now: saving the current setup may have written
    // this very file.
    QVX_SettingsFileText::lRemoveStaleTemporaries(sPath);
    poSetupRecord->vClear();
    QSettings oFile(sPath, QSettings::IniFormat);
    vReadAsUtf8(oFile);
    if (!SetupRecord::bCheckFileVersion(oFile)) {
        qWarning().noquote() << "Setup file" << sPath << "not loaded: it was written by a newer version";
        QMessageBox::information(
            nullptr, tr("Setup file version mismatch"),
            tr("The setup file was created with a newer Quvex6 version and can not be loaded."), QMessageBox::Ok);
        return;
    }

    // 9. read first: a file is taken whole or not at all, so nothing of the
    // window or the working setup changes before its counts are known to
    // be in bounds.
    const uint32_t dwVersionBefore = poSettings->dwGetSetupFileVersion();
    {
        SetupRecord oRead;
        oRead.vReadSetup(oFile);
        if (oRead.oBadCount.bFound()) {
            poSettings->vSetSetupFileVersion(dwVersionBefore);
            const QVX_SetupFileLimits::BadCount &roBad = oRead.oBadCount;
            qWarning().noquote() << "Setup file" << sPath << "not loaded: the count" << roBad.sKey << "is"
                                 << roBad.llValue;
            slShowMessageBox(2, sFailed + QStringLiteral("\n\n")
                                    + tr("The count %1 is %2, outside 0 to %3.")
                                          .arg(roBad.sKey)
                                          .arg(roBad.llValue)
                                          .arg(roBad.dwCap));
            return;
        }
        *poSetupRecord = std::move(oRead);
    }

    // 6. Fitted to this screen: the file may come from a larger one.
    const QByteArray oGeometry = oFile.value(QStringLiteral("MainWindowGeometry")).toByteArray();
    if (!oGeometry.isEmpty()) {
        if (isMaximized())
            showNormal();
        vRestoreStoredGeometry(oGeometry);
    }

    // 7. With the debug flag an existing file without window state is read
    // with defaults; a missing one never gets here.
    const QByteArray oState = oFile.value(QStringLiteral("MainWindowState")).toByteArray();
    if (oState.isEmpty() && !poSettings->m_bDebugMode) {
        qWarning().noquote() << "Setup file" << sPath << "not loaded: it holds no window state";
        poSettings->vSetSetupFileVersion(dwVersionBefore);
        slShowMessageBox(2, sFailed);
        return;
    }

    // 8.
    for (int i = 0; i < 3; ++i) {
        const QByteArray oToggle = oFile.value(QStringLiteral("ToggleState%1").arg(i)).toByteArray();
        if (!oToggle.isEmpty())
            layoutToggleStates[i] = oToggle;
    }

    // 10., 11.
    if (!oState.isEmpty()) {
        restoreState(oState, 0);
        oDockStateRead = oState;
        bFitDocksToScreen();
    } else {
        showNormal();
    }
    showInputOutputDocks(false, false);

    // 12. The list path never comes from the file: outside a project it is
    // the setup's own path + ".dda", inside one the project's setups folder
    // + the stored name (the reader checked it). The dock asks before a
    // list that writes registers is switched on.
    if (poDlgAdvancedControl && !poSetupRecord->sDirectDriverAccessFile.isEmpty()) {
        poDlgAdvancedControl->slLoadDrvAccessFile(poSettings->bProjectOpen() ? poSetupRecord->sDirectDriverAccessFile
                                                                            : sPath + sAccessListExtension);
    }

    // 13.
    const uint32_t dwResult = dwApplySetup();
    if (!oGeometry.isEmpty())
        vRetakeStoredGeometry(oGeometry);
    vRetakeDockState();
    if (dwResult != 0) {
        slShowMessageBox(2, poControl->errorText(dwResult, 0));
    } else {
        if (poActFileSetupSave)
            poActFileSetupSave->setEnabled(false);
        if (poActFileProjectSave)
            poActFileProjectSave->setEnabled(false);
    }

    // 14.
    vSetupFileBecameCurrent(sPath, bAddToRecent, true);
}

void QVX_MainWindow::vWriteSetupFile(const QString &sPath, bool bAddToRecent, bool bForceToDisk)
{
    // 1. - 3.
    if (sPath.isEmpty())
        return;
    const QByteArray oGeometry = saveGeometry();
    const QByteArray oState = saveState(0);
    vGatherSetup();

    // 4. - 9. The new file is written beside the target and put in its
    // place only when complete: a failed write keeps the old setup whole,
    // and no key of the old file survives in the new one. A link stays and
    // the file it leads to is replaced; a device takes the text in place.
    const QVX_OutputTarget oTarget(sPath);
    const QString sScratch = oTarget.sScratchPath();
    // Left-overs are looked for beside the user's file, never among the
    // shared temporary files a device's text passes through.
    if (!oTarget.bDevice())
        QVX_SettingsFileText::lRemoveStaleTemporaries(sScratch);
    QTemporaryFile oTemp(QVX_SettingsFileText::sTemporaryPattern(sScratch));
    oTemp.setAutoRemove(false);
    bool bOk = !oTarget.bRefused() && oTemp.open();
    const QString sTemp = bOk ? oTemp.fileName() : QString();
    qint64 llNeeded = 1;
    oTemp.close();
    if (bOk) {
        QSettings oFile(sTemp, QSettings::IniFormat);
        oFile.setAtomicSyncRequired(true);
        oFile.setValue(QStringLiteral("MainWindowGeometry"), oGeometry);
        oFile.setValue(QStringLiteral("MainWindowState"), oState);
        for (int i = 0; i < 3; ++i) {
            if (layoutToggleStates.contains(i))
                oFile.setValue(QStringLiteral("ToggleState%1").arg(i), layoutToggleStates.value(i));
        }
        // 7. The dock's register list travels beside the setup; it is
        // written once the setup itself is in place.
        if (poDlgAdvancedControl)
            poSetupRecord->sDirectDriverAccessFile = sPath + sAccessListExtension;
        poSetupRecord->vWriteSetup(oFile, !poSettings->bIsViewer());
        llNeeded = QVX_SettingsFileText::oIniText(oFile).size();
        if (bForceToDisk)
            oFile.sync();
        else
            bOk = QVX_SettingsFileText::bWriteWithoutDiskSync(oFile);
        bOk = bOk && oFile.status() == QSettings::NoError && QVX_SettingsFileText::bHoldsAllKeys(oFile);
    }
    int lPlaceErrno = 0;
    if (bOk) {
        // Others sharing the folder read the setup as before.
        const QFile::Permissions oPermissions =
            oTarget.bExists() ? QFile::permissions(oTarget.sPath())
                              : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                 | QFile::ReadGroup | QFile::ReadOther);
        bOk = QFile::setPermissions(sTemp, oPermissions) && oTarget.bPlace(sTemp, nullptr, &lPlaceErrno);
    }
    // The gather marks every calculation it stores; a mark left set would
    // make the next gather skip that calculation, so clear them whatever
    // the outcome.
    QVX_JobControl::poGetInstance()->vClearSavedFlags();
    if (!bOk) {
        if (!sTemp.isEmpty())
            QFile::remove(sTemp);
        qWarning().noquote() << "Setup file" << sPath << "could not be written; an older file is kept";
        // A full disk is no write protection: the engine's own words say so.
        constexpr uint32_t kErrDiskFull = 0x30012;
        const QString sWhy = oTarget.bRefused() ? oTarget.sRefusal()
                             : lPlaceErrno == ENOSPC
                                     || QVX_SettingsFileText::bDiskFull(QFileInfo(sScratch).absolutePath(), llNeeded)
                                 ? poControl->errorText(kErrDiskFull, 0)
                                 : tr("Check if file is write-protected.");
        QMessageBox::critical(this, tr("Error writing setup"),
                              tr("Could not access setup file\n%1\nfor writing.\n").arg(sPath) + sWhy,
                              QMessageBox::Ok);
        return;
    }

    if (poDlgAdvancedControl)
        poDlgAdvancedControl->slSaveDrvAccessFile(sPath + sAccessListExtension);

    // 10.
    if (poActFileSetupSave)
        poActFileSetupSave->setEnabled(false);
    if (poActFileProjectSave)
        poActFileProjectSave->setEnabled(false);
    vSetupFileBecameCurrent(sPath, bAddToRecent, false);
}

void QVX_MainWindow::vSetupFileBecameCurrent(const QString &sPath, bool bAddToRecent, bool bKeepDocksOnScreen)
{
    poSettings->vSetSetupFilePath(sPath);
    vSetTitle();
    if (bKeepDocksOnScreen)
        keepDocksOnScreen();
    if (bAddToRecent)
        poSettings->vAddRecentConfig(sPath, QString());
    bSetupFileCurrent = true;
    bSetupUnchanged = true;
}
