// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the model and the layers below the project ask of the open project
// and tell it: its state, its folders and the current data file. The
// project (QVX_Project) implements it; the main window hands it to the
// application settings (QVX_Settings::vSetProject), where the acquisition
// control and the calculations find it. The folders are those of the
// project's current record, also while a project is being created (before
// it counts as open). GUI thread only.
class QVX_ProjectAccess
{
public:
    virtual ~QVX_ProjectAccess() = default;

    // True when the current record holds an open project.
    virtual bool bIsOpen() const = 0;
    // True when a project is open or being created.
    virtual bool bIsActive() const = 0;
    // True while the open project is the unnamed temporary project.
    virtual bool bIsTemporary() const = 0;
    // True while the open project has not been saved under a name of its own.
    virtual bool bIsUnsaved() const = 0;
    // True while the project's files must not be changed.
    virtual bool bIsFileLock() const = 0;
    // True while an open loads the project's own setup.
    virtual bool bIsLoadingOwnSetup() const = 0;
    // True when the program works in projects (loading a setup then asks
    // nothing about saving the current one).
    virtual bool bInProjectMode() const = 0;
    // Display setups of the project keep each display's picture.
    virtual bool bStoreDisplayPictures() const = 0;
    // True when the acquisition must not start: the project protects its
    // data files and the current acquisition target exists. Tells the user
    // so in an information box first. False without an open project.
    virtual bool bDataWriteProtected() = 0;

    // The project file's path; its name without the extension; its folder
    // ending in "/" (empty without a path); the folder + "setups/", the
    // folder + "import/".
    virtual QString sGetProjectFilePath() const = 0;
    virtual QString sGetProjectName() const = 0;
    virtual QString sGetRecordFolder() const = 0;
    virtual QString sGetSetupsFolder() const = 0;
    virtual QString sGetImportFolder() const = 0;
    // True when the project lists data files.
    virtual bool bHasDataFiles() const = 0;

    // Makes the data file the project's current file (see QVX_Project).
    virtual void vSetCurrentFile(const QString& sPath) = 0;
    // Closes the engine file of the current file's storage record.
    virtual void vCloseCurrentFile() = 0;
    // The project's data file no longer holds the current data (a run kept
    // its data in the temporary storage).
    virtual void vMarkDataNotStored() = 0;
};
