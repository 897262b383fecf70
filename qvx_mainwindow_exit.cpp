// SPDX-License-Identifier: GPL-3.0-or-later
// The exit options of the close: what is stored at once, what is asked in the
// exit dialog, and the stores the user chose there.
#include "qvx_mainwindow.h"

#include "project/dialogs/qvx_dlgexitsettings.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtDebug>

#include <memory>

bool QVX_MainWindow::bExitStoreAvailable(ExitStore eStore) const
{
    // A store whose command is still pending does not exist yet: it is
    // neither done nor asked about.
    // The user file's stores exist whether or not "User settings..." is
    // released yet.
    switch (eStore) {
    case ExitStore::UserFile:
        return true;
    case ExitStore::Setup:
        return poActFileSetupSave && !bIsPendingAction(poActFileSetupSave);
    case ExitStore::Project:
        return poActFileProjectSave && !bIsPendingAction(poActFileProjectSave);
    }
    return false;
}

bool QVX_MainWindow::bExitStore(ExitStore eStore, int32_t lChoice)
{
    switch (eStore) {
    case ExitStore::UserFile: {
        const QString sFile = poSettings->sGetUserSettingsFile();
        if (lChoice == 1 && !bStoreUserLayout(sFile))
            return false;
        return bStoreQVXUserSettings(sFile);
    }
    case ExitStore::Setup:
        if (lChoice == 2)
            slFileSetupSaveAs();
        else
            slFileSetupSave();
        // A written setup is an unchanged one; a failed or cancelled write
        // leaves the changes marked.
        return bSetupUnchanged;
    case ExitStore::Project:
        vEndRunBeforeProjectStore();
        if (lChoice == 2)
            slFileProjectSaveAs();
        else
            slFileProjectSave();
        return bSetupUnchanged;
    }
    return false;
}

void QVX_MainWindow::vEndRunBeforeProjectStore()
{
    // The save exports the data of the run storage, which the next cycle
    // of a loop closes and replaces: an export that is still reading it then
    // reads freed memory. Only the exit stores while a run goes on (the save
    // commands are off during runs).
    if (!poControl || !poControl->bIsHardwareBusy() || bEndingRunForExit)
        return;
    bEndingRunForExit = true;
    poControl->slStopHardware();
    QElapsedTimer oWaited;
    oWaited.start();
    while (poControl->bIsHardwareBusy() && oWaited.elapsed() < kSetupStopBoundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    if (poControl->bIsHardwareBusy()) {
        qWarning() << "Exit: the run did not end within" << kSetupStopBoundMs << "ms; it is aborted before the save";
        poControl->slAbortHardware();
    }
    // The ended run's data reach the channels through queued reports; its
    // last calculations and display passes read them before anything is
    // asked, saved or closed.
    QCoreApplication::processEvents();
    if (poJobControl)
        poJobControl->bWaitForAllJobsReady(QStringLiteral("Exit"));
    bEndingRunForExit = false;
}

bool QVX_MainWindow::bApplyExitOptions()
{
    // A recording made since the last save counts as a change of a named
    // project (its save then decides about the data as the data-save
    // setting says); the default project keeps it as a file or drops it by
    // the user's word first. An exit that never stores the project drops it
    // as the user chose.
    const bool bProjectOpen = poProject && poProject->bIsOpen();
    if (bProjectOpen && poProject->bIsTemporary() && bExitStoreAvailable(ExitStore::Project) &&
        poSettings->dwGetProjectFileSave() != 0 && !bKeepRecordingAsFile())
        return false;
    const bool bChanged = !bSetupUnchanged || bProjectRecordingUnsaved();
    bool bAskSetup = false;
    bool bAskProject = false;
    bool bAskUserFile = false;

    if (!bProjectOpen) {
        if (bExitStoreAvailable(ExitStore::Setup) && !poSettings->sGetSetupFilePath().isEmpty()) {
            const uint32_t dwConfig = poSettings->dwGetConfigFileSave();
            if (dwConfig == 1)
                bExitStore(ExitStore::Setup, 1);
            else if (dwConfig != 0 && bChanged)
                bAskSetup = true;
        }
    } else if (bExitStoreAvailable(ExitStore::Project)) {
        const uint32_t dwProject = poSettings->dwGetProjectFileSave();
        if (dwProject == 1) {
            if (!poProject->bIsTemporary())
                bExitStore(ExitStore::Project, 1);
        } else if (dwProject != 0 && bChanged) {
            bAskProject = true;
        }
    }
    if (bExitStoreAvailable(ExitStore::UserFile)) {
        const uint32_t dwUser = poSettings->dwGetUserFileSave();
        if (dwUser == 1 || dwUser == 2)
            bExitStore(ExitStore::UserFile, static_cast<int32_t>(dwUser));
        else if (dwUser != 0)
            bAskUserFile = true;
    }
    if (!bAskSetup && !bAskProject && !bAskUserFile)
        return true;

    // The project form only when the project is asked about: a project
    // box whose answer were not carried out would mislead.
    std::unique_ptr<QVX_DlgExitSettings> poDialog =
        bAskProject ? std::make_unique<QVX_DlgExitSettings>(bAskUserFile, poProject, this)
                    : std::make_unique<QVX_DlgExitSettings>(bAskUserFile, bAskSetup, this);
    if (poDialog->exec() != QDialog::Accepted)
        return false;
    const int32_t lUserChoice = poDialog->lGetUserFileSave();
    const int32_t lSetupChoice = poDialog->lGetConfigFileSave();
    const int32_t lProjectChoice = poDialog->lGetProjectFileSave();
    const bool bRemember = poDialog->bRememberChoice();
    poDialog.reset();

    // A store the user chose that fails (or whose save-as is cancelled)
    // keeps the window open: closing again lets the user choose otherwise.
    if (bAskUserFile) {
        if (lUserChoice == 1 || lUserChoice == 2) {
            if (!bExitStore(ExitStore::UserFile, lUserChoice))
                return false;
        }
        // After No the remembered choice is 0: never save.
        if (bRemember)
            poSettings->vSetUserFileSave(static_cast<uint32_t>(lUserChoice));
    }
    if (bAskSetup && (lSetupChoice == 1 || lSetupChoice == 2) && !bExitStore(ExitStore::Setup, lSetupChoice))
        return false;
    if (bAskProject && (lProjectChoice == 1 || lProjectChoice == 2) &&
        !bExitStore(ExitStore::Project, lProjectChoice))
        return false;
    return true;
}
