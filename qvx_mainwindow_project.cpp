// SPDX-License-Identifier: GPL-3.0-or-later
// Project commands: new (empty, from the start-up dialog, from a template),
// open (project, archive or setup), save, save as, save as template, zip,
// close, the project start-up dialog, the recent files and the project
// settings command. The project object does the work; this side asks the
// questions before, runs the file dialogs and reports what failed.
#include "qvx_mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "project/dialogs/qvx_dlgprojectinfoquerydialog.h"
#include "project/dialogs/qvx_dlgprojectinfos.h"
#include "project/dialogs/qvx_dlgprojectnavigator.h"
#include "project/dialogs/qvx_dlgprojectstartup.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "interface/qvx_interface.h"
#include "project/qvx_project.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_dockwidget.h"

namespace {

// Project result codes the window acts on.
constexpr uint32_t kdwCancelled = 1;
constexpr uint32_t kdwEndedByUser = 11;
constexpr uint32_t kdwRestartWithDemoCards = 12;
constexpr uint32_t kdwUnzipError = 5;

// Change notices do not mark the setup as changed while a project is read
// or written: the flag is cleared for the scope and set again on every way
// out of it.
class MarkChangesPause
{
public:
    explicit MarkChangesPause(bool &rbMarkChanges) : m_rbMarkChanges(rbMarkChanges) { m_rbMarkChanges = false; }
    ~MarkChangesPause() { m_rbMarkChanges = true; }
    MarkChangesPause(const MarkChangesPause &) = delete;
    MarkChangesPause &operator=(const MarkChangesPause &) = delete;

private:
    bool &m_rbMarkChanges;
};

bool bIsArchive(const QString &sPath)
{
    return sPath.endsWith(QLatin1String(".qvxprz"));
}

} // namespace

// --- Shared steps ---

uint32_t QVX_MainWindow::dwOpenProjectDataFiles(const QStringList &lsPaths)
{
    return openDataFiles(&lsPaths);
}

void QVX_MainWindow::vLoadProjectSetup(const QString &sPath)
{
    vLoadSetupFile(sPath, false);
}

void QVX_MainWindow::vWriteProjectSetup(const QString &sPath, bool bForceToDisk)
{
    vWriteSetupFile(sPath, false, bForceToDisk);
}

void QVX_MainWindow::vShowProjectMessage(int lType, const QString &sText)
{
    slShowMessageBox(lType, sText);
}

void QVX_MainWindow::vShowProjectMessage(int lType, const QString &sTitle, const QString &sText)
{
    slShowMessageBox(lType, sTitle, sText);
}

void QVX_MainWindow::vShowEasyGenerator()
{
    slStartEasyGenerator();
}

void QVX_MainWindow::vResetForProject()
{
    slResetMainWindow();
}

bool QVX_MainWindow::bEasyGeneratorShown() const
{
    const QVX_DlgSignalGenerator *poGenerator = QVX_DlgSignalGenerator::poGetExistingInstance();
    return poGenerator && poGenerator->isVisible();
}

bool QVX_MainWindow::bStoreEasyGeneratorSetup(const QString &sPath)
{
    return poEasyGenerator()->vStoreSetup(sPath);
}

void QVX_MainWindow::vLoadEasyGeneratorSetup(const QString &sPath, bool bApplyInUse)
{
    poEasyGenerator()->vLoadSetup(sPath, bApplyInUse);
}

bool QVX_MainWindow::bReadTemplateImagePaths(const QString &sTemplateFile, QStringList *plsImages)
{
    QVX_ReportTemplateData oData;
    QVX_ReportTemplateParser oParser;
    if (!oParser.bReadTemplate(sTemplateFile, &oData))
        return false;
    *plsImages = oData.oGetImagePaths();
    return true;
}

bool QVX_MainWindow::bProjectCallSucceeded(uint32_t dwResult, const QString &sTitle, const QString &sPath)
{
    if (dwResult == 0)
        return true;
    if (dwResult == kdwRestartWithDemoCards) {
        vRestartWithDemoCards();
        return false;
    }
    if (dwResult != kdwCancelled && dwResult != kdwEndedByUser) {
        QString sText = tr("Error: ") + poProject->sGetErrorText(dwResult);
        // A store that failed on a file names it and why.
        const bool bFileFailed = dwResult == 2 && sPath.isEmpty() && !poProject->sGetFailedFile().isEmpty();
        if (!sPath.isEmpty())
            sText += QStringLiteral("\nPath: ") + sPath;
        else if (bFileFailed)
            sText += QStringLiteral("\nPath: ") + QDir::toNativeSeparators(poProject->sGetFailedFile()) + QLatin1Char('\n')
                     + poProject->sGetFailedCause();
        slShowMessageBox(2, sTitle, sText);
    }
    // A failed or ended open or creation closes the project it replaced.
    vEnsureProjectOpen();
    return false;
}

void QVX_MainWindow::vRestartWithDemoCards()
{
    // The next pass of the program takes the project's cards and opens it.
    bRestart = true;
    // A close the user declines at the exit question keeps this window; it
    // then goes on with the default project. A close that waits for a run
    // to end, or for a setup load to return, is still under way.
    if (!close() && !bClosing && !bCloseAfterLoad) {
        bRestart = false;
        vEnsureProjectOpen();
    }
}

void QVX_MainWindow::vEnsureProjectOpen()
{
    if (!bRestart && !poProject->bIsOpen())
        poProject->vCreateTemporaryProject();
}

bool QVX_MainWindow::bAskSaveCurrentProject(bool bSetupChangesCount)
{
    // Without an open project (the start-up, before the welcome dialog's
    // choice) there is nothing of the user's to save yet.
    if (!poProject->bIsOpen())
        return true;
    // A recording made since the last save is not dropped unasked: the
    // default project offers it as a file; in a named project it is a change
    // of the project, whose save decides about the data.
    if (!bKeepRecordingAsFile())
        return false;
    const bool bNewData = bProjectRecordingUnsaved();
    if ((bSetupUnchanged || !bSetupChangesCount) && !bNewData)
        return true;
    const QMessageBox::StandardButton eAnswer =
        QMessageBox::question(nullptr, tr("Current project modified"), tr("Save current project ?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    if (eAnswer == QMessageBox::No)
        return true;
    if (eAnswer != QMessageBox::Yes)
        return false;
    // A save that failed or whose dialog was cancelled would lose the
    // changes the user just asked to keep: the command stops.
    return bSaveProject();
}

bool QVX_MainWindow::bProjectInfosComplete(bool bAskWhenMarked)
{
    const bool bAsk = bAskWhenMarked ? poProject->oGetData().bHasMandatoryProjectField()
                                     : poDlgProjectInfos && !poDlgProjectInfos->bProjectInfosValid();
    if (!bAsk)
        return true;
    QVX_DlgProjectInfoQueryDialog oQuery(&poProject->oGetData().oProjectInfoFields, nullptr);
    if (oQuery.exec() != QDialog::Accepted)
        return false;
    if (poDlgProjectInfos)
        poDlgProjectInfos->vReloadProjectInfos();
    return true;
}

// --- New projects ---

bool QVX_MainWindow::bNewProjectOfSetup(const QString &sTitle)
{
    uint32_t dwResult = 0;
    {
        MarkChangesPause oPause(bMarkChanges);
        dwResult = poProject->bNewProject(3);
    }
    if (dwResult == kdwCancelled)
        return false;
    const bool bCreated = bProjectCallSucceeded(dwResult, sTitle);
    if (!bRestart)
        slUpdateProjectInfos();
    return bCreated;
}

void QVX_MainWindow::slFileProjectNewEmpty()
{
    const uint32_t dwResult = poProject->bNewProject(1);
    if (dwResult == kdwCancelled)
        return;
    if (!bProjectCallSucceeded(dwResult, tr("Project Error")) || bRestart)
        return;
    Q_EMIT sigCloseDlgProjectStartup();
    slUpdateProjectInfos();
    slAppSettingsChanged();
}

void QVX_MainWindow::slFileProjectNew()
{
    int32_t lKind = 2;
    if (poProject->bIsOpen()) {
        // The close must not lead into the start-up dialog: the new
        // project follows at once.
        bSkipStartupDialogOnClose = true;
        const bool bClosed = bCloseProject();
        bSkipStartupDialogOnClose = false;
        if (!bClosed)
            return;
        lKind = 1;
    }
    const uint32_t dwResult = poProject->bNewProject(lKind);
    if (dwResult == kdwCancelled)
        return;
    // Every outcome but a cancel changed the workspace; a failure is told.
    bProjectCallSucceeded(dwResult, tr("Project Error"));
    if (bRestart)
        return;
    vEnsureProjectOpen();
    Q_EMIT sigCloseDlgProjectStartup();
    slUpdateProjectInfos();
    slAppSettingsChanged();
}

void QVX_MainWindow::slFileProjectNewTemplate()
{
    if (!bAskSaveCurrentProject())
        return;
    const QString sTemplate =
        QFileDialog::getOpenFileName(this, tr("Choose template"), poSettings->sGetProjectDir(),
                                     QStringLiteral("Project Template (*") + QLatin1String(".qvxprt") + QLatin1Char(')'));
    if (!sTemplate.isEmpty())
        slOpenProjectTemplate(sTemplate);
}

void QVX_MainWindow::slOpenProjectTemplate(QString rsTemplatePath)
{
    uint32_t dwResult = 0;
    {
        MarkChangesPause oPause(bMarkChanges);
        dwResult = poProject->dwOpenProjectTemplate(rsTemplatePath);
    }
    if (dwResult == kdwCancelled)
        return;
    Q_EMIT sigCloseDlgProjectStartup();
    if (bProjectCallSucceeded(dwResult, tr("Open Project"), rsTemplatePath))
        slUpdateProjectInfos();
}

// --- Opening ---

void QVX_MainWindow::slFileProjectOpen()
{
    if (!bAskSaveCurrentProject())
        return;
    // Kept for the life of the process, over restarts of the window.
    static QString s_sLastFolder;
    if (s_sLastFolder.isEmpty())
        s_sLastFolder = poSettings->sGetProjectDir();
    const QString sPath = QFileDialog::getOpenFileName(
        this, tr("Choose project or setup file"), s_sLastFolder,
        QStringLiteral("Project (*") + QLatin1String(".qvxprj") + QStringLiteral(" *") + QLatin1String(".qvxprz")
            + QStringLiteral(" *") + QLatin1String(".qvxcfg") + QLatin1Char(')'));
    if (sPath.isEmpty())
        return;
    Q_EMIT sigCloseDlgProjectStartup();
    s_sLastFolder = QFileInfo(sPath).absolutePath();
    if (sPath.endsWith(QLatin1String(".qvxcfg")))
        vLoadSetupFile(sPath, true);
    else
        bOpenProject(sPath);
}

bool QVX_MainWindow::bOpenProject(const QString &sPath)
{
    MarkChangesPause oPause(bMarkChanges);
    QString sProjectFile = sPath;
    if (bIsArchive(sPath)) {
        bool bCancelled = false;
        sProjectFile = poProject->sUnzipProject(sPath, &bCancelled);
        if (sProjectFile.isEmpty()) {
            if (!bCancelled)
                slShowMessageBox(2, tr("Open Project"),
                                 tr("Error: ") + poProject->sGetErrorText(kdwUnzipError) + QStringLiteral("\nPath: ")
                                     + sPath);
            return false;
        }
    }
    if (sProjectFile.isEmpty())
        return false;
    const uint32_t dwResult = poProject->dwOpenProject(sProjectFile);
    if (!bProjectCallSucceeded(dwResult, tr("Open Project"), sPath))
        return dwResult == kdwEndedByUser || dwResult == kdwRestartWithDemoCards;
    slUpdateProjectInfos();
    if (poDlgProjectNavigator)
        poDlgProjectNavigator->slUpdate(QString());
    if (poDockProjectNavigator && poDockProjectNavigator->isVisible())
        poActShowWinProjectNavigator->setChecked(true);
    return true;
}

void QVX_MainWindow::slFileLoadRecentFile(QString rsFilePath)
{
    const bool bProject = rsFilePath.endsWith(QLatin1String(".qvxprj")) || bIsArchive(rsFilePath);
    if (!bProject && !rsFilePath.endsWith(QLatin1String(".qvxcfg")))
        return;
    // The start-up dialog's choice replaces nothing of the user's yet.
    const bool bFromStartupDialog = qobject_cast<QVX_DlgProjectStartup *>(sender()) != nullptr;
    if (!bFromStartupDialog && !bAskSaveCurrentProject())
        return;
    if (bProject)
        bOpenProject(rsFilePath);
    else if (rsFilePath.endsWith(QLatin1String(".qvxcfg")))
        vLoadSetupFile(rsFilePath, true);
}

// --- Saving ---

void QVX_MainWindow::slFileProjectSave()
{
    bSaveProject();
}

void QVX_MainWindow::slFileProjectSaveAs()
{
    bSaveProjectAs();
}

bool QVX_MainWindow::bSaveProject()
{
    if (!poProject->bIsOpen())
        return bNewProjectOfSetup(tr("Save Project"));
    if (poProject->bIsTemporary())
        return bSaveProjectAs();
    if (!bProjectInfosComplete(false))
        return false;
    uint32_t dwResult = 0;
    {
        MarkChangesPause oPause(bMarkChanges);
        dwResult = poProject->dwSaveProject();
    }
    const bool bSaved = bProjectCallSucceeded(dwResult, tr("Save Project"));
    if (!bRestart)
        slUpdateProjectInfos();
    return bSaved;
}

bool QVX_MainWindow::bSaveProjectAs()
{
    if (!poProject->bIsOpen())
        return bNewProjectOfSetup(tr("Save Project"));
    if (!bProjectInfosComplete(true))
        return false;
    uint32_t dwResult = 0;
    {
        MarkChangesPause oPause(bMarkChanges);
        dwResult = poProject->dwSaveProjectAs();
    }
    const bool bSaved = bProjectCallSucceeded(dwResult, tr("Save Project"));
    if (bRestart)
        return false;
    slUpdateProjectInfos();
    // The project actions as for the project now open: a named project
    // offers close, zip and template; a save as the user cancelled leaves
    // the default project, which offers none of them.
    if (poProject->bIsOpen())
        slProjectOpen(true);
    // The project cancels its own dialog with 0: only a written setup
    // tells that something was stored.
    return bSaved && bSetupUnchanged;
}

void QVX_MainWindow::slFileProjectSaveAsTemplate()
{
    bProjectCallSucceeded(poProject->dwSaveProjectAsTemplate(), tr("Save Project Template"));
}

void QVX_MainWindow::slFileProjectZip()
{
    if (!bSetupUnchanged) {
        const QMessageBox::StandardButton eAnswer = QMessageBox::question(
            this, tr("Unsaved changes"), tr("There are unsaved changes to the project. Save project before zipping?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (eAnswer != QMessageBox::Yes && eAnswer != QMessageBox::No)
            return;
        // An archive without the changes the user wanted in it would
        // mislead: a failed save ends the command (its box told why).
        if (eAnswer == QMessageBox::Yes && !bSaveProject())
            return;
    }
    const uint32_t dwResult = poProject->dwZipProject();
    bProjectCallSucceeded(dwResult, tr("Zip Project"), QDir::toNativeSeparators(poProject->sGetLastArchive()));
}

// --- Closing ---

void QVX_MainWindow::slFileProjectClose()
{
    bCloseProject();
}

bool QVX_MainWindow::bCloseProject()
{
    // 1.
    if (!bAskSaveCurrentProject())
        return false;
    // 2. The outputs let go of the enabled channels.
    if (poDlgChannelsOutput) {
        std::vector<QVX_Channel *> vpoAnalog = poSettings->oGetAnalogChannels(true);
        poDlgChannelsOutput->slRemoveChFromOutput(&vpoAnalog);
        std::vector<QVX_Channel *> vpoDigital = poSettings->oGetDigitalChannels(true);
        poDlgChannelsOutput->slRemoveChFromOutput(&vpoDigital);
    }
    // 3.-7.
    poProject->vCloseAllProjectData();
    bSetupFileCurrent = false;
    bSetupUnchanged = true;
    poSettings->vResetDataPaths();
    if (poDlgSelectFile)
        poDlgSelectFile->slUpdate();
    slResetMainWindow();
    // 8. The start-up dialog's choice may open a project; whatever it did,
    // the program is never left without one.
    if (!bSkipStartupDialogOnClose && poSettings->bGetShowProjectWelcomeDlg())
        bExecProjectStartupDialog();
    vEnsureProjectOpen();
    return true;
}

// --- The project start-up dialog ---

bool QVX_MainWindow::bExecProjectStartupDialog()
{
    auto *poDialog = new QVX_DlgProjectStartup(this);
    poDlgProjectStartup = poDialog;
    connect(poDialog, &QVX_DlgProjectStartup::sigProjectNew, this, &QVX_MainWindow::slFileProjectNewEmpty);
    connect(poDialog, &QVX_DlgProjectStartup::sigProjectNewTemplate, this,
            &QVX_MainWindow::slFileProjectNewTemplate);
    connect(poDialog, &QVX_DlgProjectStartup::sigProjectOpen, this, &QVX_MainWindow::slFileProjectOpen);
    connect(poDialog, &QVX_DlgProjectStartup::sigLoadRecentProject, this, &QVX_MainWindow::slFileLoadRecentFile);
    connect(poDialog, &QVX_DlgProjectStartup::sigUseTemplate, this, &QVX_MainWindow::slOpenProjectTemplate);
    connect(this, &QVX_MainWindow::sigCloseDlgProjectStartup, poDialog, &QWidget::close);
    const int lResult = poDialog->exec();
    // Deleted later: the update's hide may still reach it from this pass.
    poDialog->deleteLater();
    return lResult != 0;
}

// --- Project settings ---

void QVX_MainWindow::slSetProjectSettings()
{
    if (poProject->bIsOpen() && !poProject->bIsTemporary()) {
        poProject->slCallSettingsDialog(1, false);
        slUpdateProjectInfos();
        if (poDlgChannels)
            poDlgChannels->slUpdate();
        return;
    }
    // The default project has no settings of its own: its setup becomes a
    // new project, and only a created one gets its engine settings written.
    if (bNewProjectOfSetup(tr("Project Error")) && poInterface)
        poInterface->writeEngineSettings();
}
