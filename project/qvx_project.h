// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/qvx_displayprojectstate.h"
#include "project/projectcard.h"
#include "project/projectdata.h"
#include "project/qvx_projecthost.h"
#include "settings/qvx_projectaccess.h"
#include "settings/setupfile/setuplistentry.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <cstdint>
#include <functional>
#include <vector>

class QSettings;
class QTimer;
class QVX_Channel;
class QVX_Control;
class QVX_Device;
class QVX_File;
class QVX_Job;
class QVX_ProjectJobs;
class QVX_Settings;
class QWidget;

// The one object through which the program deals with projects. The main
// window creates it once (no parent), keeps it for its whole life and hands
// its pointer to the application settings and the acquisition control.
// GUI thread only; no lock.
class QVX_Project : public QObject, public QVX_DisplayProjectState, public QVX_ProjectAccess
{
    Q_OBJECT

public:
    // Neither pointer is owned; both may be null (tests, start-up before
    // the acquisition control exists). All flags start cleared but
    // bProjectMode. Takes the application settings singleton.
    explicit QVX_Project(QVX_ProjectHost* poHost = nullptr, QVX_Control* poControl = nullptr);
    // Deletes the program's file-lock object first (the lock files stay).
    ~QVX_Project() override;

    // Set by the constructor and never cleared: the program works in
    // projects, so loading a setup asks nothing about saving the current one.
    bool bProjectMode = true;
    // The project's data file holds the current data: set by every store
    // and by an open, cleared when a run keeps its data in the temporary
    // storage.
    bool bStored = false;
    // In a session without a named project (which has no data file of its
    // own), the user has answered for the run's data since the run: kept
    // them as a file, or let them go. Cleared with bStored.
    bool bRecordingAnswered = false;
    // The last save stored easy-generator signals with the project.
    bool bGeneratorSignalsStored = false;

    // True when the current record holds an open project.
    bool bIsOpen() const override { return m_oData.bOpen; }
    // Set while the project's files must not be changed; calculations then
    // cannot choose files of their own.
    bool bIsFileLock() const override { return m_bFileLock; }
    void vSetFileLock(bool bLock) { m_bFileLock = bLock; }
    // True when a project is open or being created, so that a project under
    // creation already counts as open for setups and the settings.
    bool bIsActive() const override { return m_oData.bOpen || m_bCreating; }

    // Set while a new project or the temporary project is being created
    // and stored.
    bool bIsCreating() const { return m_bCreating; }
    void vSetCreating(bool bCreating) { m_bCreating = bCreating; }

    // True only while an opening project loads its own setup and opens its
    // data file next: the project starts that setup's calculations once the
    // data is in. Any other setup load starts them itself, or they hold
    // every run back. GUI thread.
    bool bStartsSetupJobsWithData() const { return m_bSetupJobsWaitForData; }

    // The current project record; its sFilePath is the project file path
    // from which the project folders are derived.
    ProjectData& oGetData() { return m_oData; }
    const ProjectData& oGetData() const { return m_oData; }
    // The record's path and folders, as the layers below see them
    // (QVX_ProjectAccess).
    QString sGetProjectFilePath() const override { return m_oData.sFilePath; }
    QString sGetProjectName() const override { return m_oData.sGetName(); }
    QString sGetRecordFolder() const override { return m_oData.sGetFolder(); }
    QString sGetSetupsFolder() const override { return m_oData.sGetSetupsFolder(); }
    QString sGetImportFolder() const override { return m_oData.sGetImportFolder(); }
    bool bHasDataFiles() const override { return !m_oData.oDataFiles.isEmpty(); }
    bool bInProjectMode() const override { return bProjectMode; }
    void vMarkDataNotStored() override
    {
        bStored = false;
        bRecordingAnswered = false;
    }

    // True while the open project is the unnamed temporary project.
    bool bIsTemporary() const override { return m_oData.bOpen && m_oData.bTemporary; }
    // True while an open loads the project's own setup: the data files the
    // setup names as opened are the project's, which the open reads itself.
    bool bIsLoadingOwnSetup() const override { return m_bLoadingOwnSetup; }
    // True when sPath names a native data file the project opens itself.
    bool bIsOwnDataFile(const QString& sPath);
    // True when sPath reads as a project file (see dwOpenProject).
    static bool bIsProjectFile(const QString& sPath);
    // dwOpenProject: the file is no project file.
    static constexpr uint32_t kErrNotAProject = 14;
    // True while the open project has not been saved under a name of its own.
    bool bIsUnsaved() const override { return m_oData.bOpen && m_oData.bTemporary; }
    // Records of earlier projects still to be closed (a store under a new
    // path appends the previous record).
    QList<ProjectData>& oGetEarlierData() { return m_oEarlierData; }
    // Opens the unnamed temporary project: its folder is the projects
    // folder + "~unknown" (emptied first; a link of that name is removed,
    // never what it points to), its file that folder + "/~unknown.qvxprj",
    // stored like any new project. Emits sigProjectOpen(true).
    void vCreateTemporaryProject();
    // --- Creating and saving (qvx_project_save.cpp) ---
    // Makes the record the current project and writes the whole project
    // folder: calculation results and imports, the easy-generator setup and
    // signals (not for the temporary project), the report template and its
    // images, the hardware setup, the acquired data (temporary-storage mode,
    // bSaveData, neither flag), then the project file. While a project is
    // being created the target's sub-folders and project file are cleared
    // first. bTemplateCopy: the copy made for a template; bKeepData: the
    // project's own data file holds the data already. 0, or 2 when the
    // target was refused or the project file could not be written (an older
    // project file then stays as it was).
    uint32_t dwStoreProject(const ProjectData& oRecord, bool bTemplateCopy, bool bKeepData);
    // The new-project command: the settings dialog on a fresh record, the
    // workspace by lType (1 empty, 2 ask, 3 keep and decide about the
    // acquired data, other keep), the open project closed, the new one
    // stored (and opened when the workspace is emptied). A temporary
    // project's data files move into the new project; its folder is removed
    // only when they did. 0, 1 when cancelled (nothing changed), or the
    // store's or open's code.
    uint32_t bNewProject(int32_t lType);
    // Saves the open project under its own path; in temporary-storage mode
    // the project's own data file is kept while bStored is set.
    uint32_t dwSaveProject();
    // Saves a copy of the project under the path chosen in the save dialog:
    // 0 also when cancelled, 2 for a refused target or a failed store (the
    // previous project stays current), else the reopen's code.
    uint32_t dwSaveProjectAs();
    // True when sTargetFile may be cleared and written as a project: an
    // absolute path folder/name/name.qvxprj with a usable name, whose folder
    // neither contains nor lies inside the folder of sCurrentFile (equal
    // only with bAllowSame; an empty sCurrentFile allows any folder).
    static bool bTargetFolderAllowed(const QString& sTargetFile, const QString& sCurrentFile, bool bAllowSame);
    // Copies the images the project's report templates name into
    // "templates/resources/<template>/" (never over an existing file) and
    // removes resource folders whose template is gone.
    void vCollectTemplateResources();
    // Brings calculation results into "calculations/" and imports into
    // "import/", rebuilding the record's two lists; the calculated channels'
    // names, colours and ids go into the project file the store writes.
    void vStoreCalcAndImportFiles();
    // Writes the valid channels of a result held in the engine's cache as
    // a native data file at sTarget; false when nothing was written.
    bool bSaveCachedResult(QVX_File* poRecord, const QString& sTarget);
    // Writes setups/<name>.qvxeas; while the generator window is hidden,
    // offers to keep the signals it assigned to outputs in
    // import/easygenerator.qvxdat.
    void vStoreEasyGeneratorSignals();
    // Stores the data of the last acquisition (memory or temporary file) as
    // data/<name>.qvxdat, asking for a new name when the project protects
    // its data files and that file exists.
    void vSaveTemporaryData();
    // What the last save stored of the generator signals.
    const QString& sGetGeneratorSignalFile() const { return m_sGeneratorSignalFile; }
    const QList<int32_t>& oGetGeneratorChannelIds() const { return m_oGeneratorChannelIds; }
    // --- Project templates (qvx_project_templates.cpp) ---
    // Saves the project as a ".qvxprt" template chosen in the save dialog;
    // 0 also when cancelled, else the zip job's code. The current project
    // stays as it was.
    uint32_t dwSaveProjectAsTemplate();
    // Creates a new project from the template (name and location from the
    // save dialog) and opens it: 0, 1 cancelled, 2 refused target, 13 the
    // template could not be unpacked (nothing is left behind), or the
    // open's code.
    uint32_t dwOpenProjectTemplate(const QString& sTemplate);
    // Closes one project record: with bStopJobs the calculation jobs end
    // first; the engine files of its data files are closed, the "~" files
    // of its "data/" and "import/" folders deleted (links unlinked, their
    // targets untouched), the lock on its project file released and its
    // open flag cleared. With bRemoveTemporary the temporary project's
    // folder is removed, but only when it is the projects folder +
    // "~unknown" itself (a log line says why another one stays). The path
    // stays in the record.
    void vCloseProjectData(ProjectData& oRecord, bool bRemoveTemporary, bool bStopJobs);
    // Closes the open earlier records, then the current one (only its lock
    // is released when it is not open); the display-area settings the
    // project replaced come back. Emits sigProjectOpen(false). The current
    // record keeps its project path (a restart reads it).
    void vCloseAllProjectData();
    // --- Recorded cards (the cards a project was made with) ---
    // True when the installed card can serve the recorded one. With bLegacy
    // a recorded card of the legacy series 0 to 2 is taken as series 3 and
    // keeps that type. bExact asks for equal feature bits, otherwise the
    // installed card must have every recorded one; the installed memory
    // must not be smaller. The first misfit, when psText is given, replaces
    // *psText with the user's explanation. GUI thread.
    static bool bCompareCard(const QVX_Device& oInstalled, ProjectCard& roRecorded, bool bExact, bool bLegacy,
                             QString* psText = nullptr);
    // One temporary demo card per recorded card in the driver setup file,
    // in the lowest free sections "Demo Card # 01" to "# 99" (no free one:
    // the card is skipped), all of one demo sync group; only the recorded
    // numbers are written. Legacy series become series 3 in the list. When
    // the file cannot be written nothing more is written; a card half
    // written is removed again. GUI thread.
    static void vConfigureDemoCards(QList<ProjectCard>& roCards);
    // Removes every demo-card section that vConfigureDemoCards wrote (key
    // "QVXTemp" = 1), whatever lies between them; the user's own demo cards
    // stay. The main window calls it when it closes without a restart.
    void vRemoveTemporaryDemoCards();
    // Reads the recorded cards of the open project file (at most 256) and
    // matches them with the cards in use, a second time with the legacy
    // conversion when a legacy card did not fit. True when all are served:
    // roCards is then empty; otherwise it holds every record, each with the
    // text of its last failed comparison or an empty text.
    bool bReadDevices(QSettings& oFile, QList<ProjectCard>& roCards);
    // Matches the records with the cards in use: true when every record
    // fits a card exactly (a matched demo card takes the recorded
    // waveform). Texts for the records left come from a second, lenient
    // pass with the cards left; that pass does not change the result.
    bool bMatchDevices(QList<ProjectCard>& roCards, bool bLegacy);
    // --- Opening a project (qvx_project_open.cpp) ---
    // Makes the project file the current project: closes an open one, checks
    // the recorded cards against those in use (asking the user when they do
    // not fit), reads the file lists, data files, options, forms and channel
    // comments, loads the first setup and the easy-generator setup and opens
    // the current data file. 0 when open; otherwise the failure's code (see
    // sGetErrorText), 11 when the user cancelled the hardware question and
    // 12 when demo cards were configured for a restart. No project is open
    // and the project file is not locked after any failure.
    uint32_t dwOpenProject(const QString& sPath);
    // The serial numbers of the detected cards that serve the cards recorded
    // in the project file, in detected order; the engine is started for the
    // scan and closed again. For the start-up after code 12, before the
    // cards are started: the scan replaces the detected-card records, which
    // a running window's cards in use point to.
    QVector<uint32_t> oGetMatchingSerialNumbers(const QString& sProjectFile);
    // Reopens the calculation files of the open project with the channel
    // ids recorded for their channels, then gives the channels named in the
    // project file their recorded colours. A file that does not open is
    // passed over.
    void vRestoreCalcChannels();
    // The names of a data folder, in the order given, without the further
    // slices of split data files: a name whose base (up to its first ".") is
    // the base of a name kept before it + "_" + exactly five digits.
    static QStringList lsWithoutSplitSlices(const QStringList& lsNames);
    // The data file the last open made current, with its format and the ids
    // and colours of its channels in channel-list order; set when the open
    // opened one. A setup of the project records it.
    const SetupListEntry& oGetCurrentFileEntry() const { return oCurrentFileEntry; }
    bool bHasCurrentFileEntry() const { return m_bCurrentFileEntrySet; }
    // User text of a project result code (not translated); codes without a
    // project text go through the acquisition control.
    QString sGetErrorText(uint32_t dwCode) const;
    // The file the last failed store could not write and why (empty when the
    // last store did not fail on a file): named in the error box with the
    // code's text. GUI thread.
    const QString& sGetFailedFile() const { return m_sFailedFile; }
    const QString& sGetFailedCause() const { return m_sFailedCause; }
    // True when the project info form or the file info form has fields.
    bool bHasProjectInfos() const
    {
        return !m_oData.oProjectInfoFields.isEmpty() || !m_oData.oFileInfoFields.isEmpty();
    }
    // A copy of the first field with the key, the project form first; an
    // empty field when none has it.
    ProjectInfoField oGetInfoField(const QString& sKey) const;
    // Set by the project navigator while it lists data files of the project.
    bool bNavigatorAvailable = false;

    // The open project's folder, ending in "/"; empty while none is open.
    QString sGetProjectFolder() const { return m_oData.bOpen ? m_oData.sGetFolder() : QString(); }
    // Makes the data file the project's current file: it is listed among
    // the data files (with the file form's values), a different previous
    // current file has its engine file closed first. Emits
    // sigUpdateNavigator(path) in every case.
    void vSetCurrentFile(const QString& sPath) override;
    // Closes the engine file of the current file's storage record, when
    // there is a current file and a record for it; nothing else changes.
    void vCloseCurrentFile() override;
    // Closes the engine file of the current acquisition target when runs go
    // straight into data files; nothing in temporary-storage mode.
    void vCloseAcquisitionTarget();
    // The file info form's values into the current file's entry (empty
    // values too); nothing without a listed current file.
    void vStoreCurrentFileInfoValues();
    // The form's values from the file's entry; fields it lacks are cleared.
    void vLoadFileInfoValues(const QString& sPath);
    // Shows another data file of the project (the navigator's choice): the
    // form's values are stored, the open engine files closed, the card
    // channels' data marked not valid and the file opened as file channels.
    // On failure a message box tells why and the current file stays.
    void vChangeCurrentFile(const QString& sPath);
    // Gives the channels read from data files the comments the project file
    // keeps for them (by the file channel's name).
    void vApplyDisplayComments();

    // The program's display-area settings while a project is open:
    // remembered before a project applies its own, restored when it closes
    // (an empty memory changes nothing), and handed to the display area.
    void vRememberUserSettings();
    void vRestoreUserSettings();
    void vApplyMdiSettings();
    const QVariantMap& oGetSavedUserSettings() const { return m_oSavedUserSettings; }

    // Deletes every calculation job and waits, processing events, until the
    // job control holds none: true then. False after lBoundMs with jobs still
    // there (a job stuck in its body), which is logged; false at once when
    // called from another thread than the project's.
    static constexpr int kStopJobsBoundMs = 10000;
    bool bStopAllJobs(int lBoundMs = kStopJobsBoundMs);
    // Whether the last close of the project's records gave up waiting for
    // jobs that did not stop (their working files were kept).
    bool bJobsLeftRunning() const { return m_bJobsLeftRunning; }

    // After an open that loaded data files: the first sigDataReady of the
    // acquisition control restarts the calculations, 200 ms later. A new
    // call replaces a connection that has not fired yet.
    void vConnectDataReady();

    // Writes the project file's keys into the open file (all but
    // "ProjectFileVersion" and "CalcChInfos", which the save writes before)
    // and syncs it. False when the file could not be written.
    bool vWriteProjectFile(QSettings& oFile);
    // Writes a complete project file at sPath without ever leaving a half
    // one there: everything goes into a temporary file beside it
    // ("ProjectFileVersion", then fnBefore, then vWriteProjectFile), which
    // then replaces the file (through a link at sPath the file it leads to;
    // a device takes the text in place). On failure the temporary file is
    // removed and what stood at sPath stays as it was.
    bool bWriteProjectFileAt(const QString& sPath, const std::function<void(QSettings&)>& fnBefore = {});
    const QString& sGetCurrentFile() const { return m_oData.sCurrentFile; }
    // Set when a project is created or opened; the acquisition control
    // clears it when a run keeps its data in memory.
    // Display setups of the project keep each display's picture.
    bool bStoreDisplayPictures() const override { return m_bStoreDisplayPictures; }
    bool bKeepsDisplayPictures() const override { return bIsOpen() && m_bStoreDisplayPictures; }
    bool bIsBeingCreated() const override { return bIsOpen() && m_bCreating; }
    void vSetStoreDisplayPictures(bool bStore) { m_bStoreDisplayPictures = bStore; }
    // True when the acquisition must not start: the project protects its
    // data files and the current acquisition target exists. Tells the user
    // so in an information box first. False without an open project.
    bool bDataWriteProtected() override;
    // --- Files into, inside and out of the project (qvx_project_files.cpp) ---
    // Whether the caller is to import the paths from where they are: true
    // without an open project, with the default project, when the first
    // path lies in the project folder, and when the user chose to reference
    // the files. False for an empty list, a cancelled question, and when
    // the user chose copies: each file is then converted into "import/" and
    // opened here (an "Import error" box per file that could not be).
    bool bImportFiles(QStringList lsPaths);
    bool bImportFile(const QString& sPath);
    // Converts the file into the project's "import/" folder as a native
    // data file (the base name, or the first free "_1", "_2" ... form of it)
    // behind the "Quvex6 Convert File" progress dialog, and opens the copy.
    // False when the conversion could not start or the copy not be opened;
    // a conversion that failed while running or was aborted leaves nothing
    // behind and gives true (the job has reported its error).
    bool bCopyIntoProject(const QString& sPath);
    // Whether imports are copied into the project; kept in the record's
    // settings-changed flag, announced by sigProjectSettingsChanged.
    void vSetImportCopies(bool bCopies);
    // The first import of the project with the file name of rsPath: rsPath
    // takes that entry and the result is true.
    bool bFindImportCopy(QString& rsPath) const;
    // The zip command: asks for the archive (save dialog, then the zip
    // dialog) and writes it. 0 also when the user cancelled, 4 when the
    // archive could not be written.
    uint32_t dwZipProject();
    // The archive the last zip wrote or tried to write (for its message).
    const QString& sGetLastArchive() const { return m_sLastArchive; }
    // The unzip command: unpacks the archive into "~qvx_temp" of the folder
    // the user chooses and returns the project file found there (the first
    // ".qvxprj" by name), or empty. Nothing but an earlier "~qvx_temp" is
    // ever removed: the dialog asks before it accepts a folder that exists,
    // and the earlier one goes only once the new one is unpacked.
    // *pbCancelled, when given, tells an empty result that the user
    // cancelled the folder dialog from one that failed.
    QString sUnzipProject(const QString& sArchive, bool* pbCancelled = nullptr);
    // Writes the channels (all of one data file) from sample 0 for
    // llSamples samples into the native data file sTarget behind the "Save
    // Project" progress dialog. An existing target is replaced only after
    // the whole export succeeded (its engine file is closed for the
    // replacement and opened again for reading). False without channels,
    // when the export could not start (an error box), failed or was aborted.
    bool bSaveChannelsToFile(const QString& sTarget, const std::vector<QVX_Channel*>& voChannels,
                             int64_t llSamples);
    // Sets the record's bSaveData for a save: false without valid export
    // channel data, else by its lSaveCacheData (2 asks the user).
    void vDecideSaveData(ProjectData& roRecord);
    // Opens a data file of the project for reading and creates its file
    // channels, giving those named in the map their channel ids.
    uint32_t dwOpenDataFile(const QString& sPath, const QMap<QString, int32_t>& oNumberMap);
    // Deletes a data file of the project (its engine file closed first)
    // with its header file and drops its entry; with bNotify the navigator
    // is told. False for a missing file and for a path outside the project.
    bool bRemoveFile(const QString& sPath, bool bNotify);
    // Gives a data file of the project a new file name in its folder (see
    // QVX_File::bRename) and updates its entry; the engine file is closed
    // meanwhile. False for a missing file, a refused name and a path
    // outside the project.
    bool bRenameFile(const QString& sPath, const QString& sNewName);
    // A new project file at the record's path holding only
    // "ProjectFileVersion"; owned by the caller.
    QSettings* poCreateProjectFile();
    // Writes the current hardware setup into setups/ + name + ".qvxcfg" and
    // makes it the project's only setup file.
    void vStoreSetupFile();
    // Keeps the program's report template in the project's "templates/"
    // folder (as name + ".xml"; replaced when its contents changed) and
    // names it in the record.
    void vStoreReportTemplate();
    // The path of a resource file (a bare file name) of the report
    // template in the project, when it exists; else empty.
    QString sGetTemplateResource(const QString& sName) const;
    // The report-template dialogs of the project: the chosen path, or empty.
    QString sExecAddFileDialog();
    QString sExecGetFileDialog();
    // The path with the prefix put in front of its last component once,
    // twice, ... until no folder (respectively no file) exists there.
    static QString sUniqueFolderName(const QString& sPath, const QString& sPrefix);
    static QString sUniqueFileName(const QString& sPath, const QString& sPrefix);
    // Deletes the plain, non-hidden files of the folder whose names begin
    // with the prefix (links and sub-folders stay). Nothing for an empty
    // prefix.
    static void vRemoveFilesWithPrefix(const QString& sFolder, const QString& sPrefix);

    // --- Background project jobs and folders ---
    // Runs the zip, unzip or copy job to its end while the modal progress
    // dialog (busy indicator, its title and icon) waits, and returns its
    // result code (0 success). The job is handed to the job control and
    // deleted there: it must not be used after the call. Null gives 1.
    int32_t dwRunProjectJob(QVX_ProjectJobs* poJob);
    // bRemoveFolderTree: the folder and everything in it, links unlinked
    // and never followed; true when the folder is gone or was not there.
    bool bRemoveFolder(const QString& sFolder);
    // Copies each plain file of the source folder into the target folder
    // (both ending in "/"); a file that exists there already stays.
    void vCopyFolderFiles(const QString& sSource, const QString& sTarget) const;
    // Copies the data files of the source folder (by their endings, see
    // QVX_Settings::bIsKnownDataFile) that are not named in lsLeaveOut
    // into the target folder with one copy job, run by dwRunProjectJob.
    // poJob, when given, is that job (taken over, also when nothing is to
    // be copied). True when the copy succeeded or there was nothing to
    // copy (a missing source folder included).
    bool bCopyDataFiles(const QString& sSource, const QString& sTarget, const QStringList& lsLeaveOut,
                        QVX_ProjectJobs* poJob = nullptr);

Q_SIGNALS:
    void sigProjectOpen(bool bOpen);
    // The project's file settings changed (the target-file chooser follows them).
    void sigFileSettingsChanged();
    void sigUpdateProjectInfos();
    // The navigator lists the data files again (with the new current file).
    void sigUpdateNavigator();
    void sigUpdateNavigator(const QString& sCurrentFile);
    void sigProjectSettingsChanged();
    // A text for the main window's status bar.
    void sigStatusMessage(const QString& sText);

public Q_SLOTS:
    // The first data-ready notice after an open: fires once, then starts
    // the 200 ms timer.
    void slDataReady();
    // Re-arms the calculation jobs and starts them.
    void slTimeout();
    // Runs the project settings dialog modally on the current record itself,
    // on page lTabIndex, the form designers in edit mode when bEditMode.
    // Accepted (also unchanged): the engine settings are written, then
    // sigFileSettingsChanged, sigUpdateProjectInfos, sigProjectSettingsChanged
    // and sigUpdateNavigator follow. Rejected: nothing changes.
    void slCallSettingsDialog(int32_t lTabIndex, bool bEditMode);

protected:
    // Writes the application's engine settings to the engine after the
    // settings dialog was accepted; 0 without an engine connection.
    virtual uint32_t dwWriteEngineSettings();

private:
    // The application's export and import folders as they are now.
    struct WorkFolders {
        QString sExport;
        QString sImport;
    };
    // A copy of the project works in folders of its own: the export and
    // import folders that lie in the project folder sFrom move to the same
    // place in the copy's folder sTo (both ending in "/"); folders outside
    // the project stay. Returns the folders as they were.
    WorkFolders oMoveFoldersToCopy(const QString& sFrom, const QString& sTo);
    void vRestoreFolders(const WorkFolders& oFolders);

    // The path lies inside the open project's folder (canonical paths);
    // otherwise a log line names the refused operation.
    bool bInsideProject(const QString& sPath, const char* pszOperation) const;
    // Runs an export or conversion job that its starter registered behind
    // the progress dialog and waits (bounded) until its thread has ended;
    // the job is deleted through the job control afterwards. True when the
    // job reported success.
    bool bRunFileJob(QVX_Job* poJob, const QString& sTitle, QWidget* poParent, const QString& sIcon);
    // After a job's progress dialog has closed: serves events (user input
    // left out) until the job's run has ended, the job is gone or a bound
    // has passed, as its thread ends a moment after the dialog.
    static void vAwaitJobEnd(QVX_Job* poJob);

    // Copies the temporary project's data files into the new project's data
    // folder, then removes the temporary folder; after a failed copy the
    // folder is kept aside and a message says where the data are.
    void vTakeOverTemporaryData(const QString& sTemporaryFolder, const QString& sTargetData,
                                const QStringList& lsLeaveOut);
    // Moves the temporary project's folder (ending in "/") aside under the
    // first free "~" name, so that the next temporary project does not
    // empty it; the folder the data are in now, ending in "/".
    QString sKeepTemporaryFolder(const QString& sTemporaryFolder);

    struct CalcChannelInfo {
        QString sName;
        QColor oColor;
        int32_t lId = -1;
    };
    // The calculated channels of the running save, in channel-list order.
    QList<CalcChannelInfo> m_oCalcChInfos;
    bool m_bCreating = false;
    bool m_bFileLock = false;
    bool m_bSetupJobsWaitForData = false;
    QTimer* m_poCalcTimer = nullptr;  // child, single-shot
    // The parent of the project's dialogs: the host's window, or none.
    QWidget* poHostWindow() const { return m_poHost ? m_poHost->poProjectWindow() : nullptr; }
    QVX_ProjectHost* m_poHost = nullptr;
    QVX_Control* m_poControl = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    ProjectData m_oData;
    QList<ProjectData> m_oEarlierData;
    QVariantMap m_oSavedUserSettings;
    // What the last save stored of the generator signals, taken whole into
    // a setup while bGeneratorSignalsStored is set.
    QString m_sGeneratorSignalFile;
    int32_t m_lGeneratorSignalStored = 0;
    QList<int32_t> m_oGeneratorChannelIds;
    QList<QColor> m_oGeneratorColors;
    bool m_bStoreDisplayPictures = false;
    QMetaObject::Connection m_oDataReadyConnection;
    // See oGetCurrentFileEntry.
    SetupListEntry oCurrentFileEntry;
    bool m_bCurrentFileEntrySet = false;
    bool m_bLoadingOwnSetup = false;
    bool m_bJobsLeftRunning = false;
    // Data files "CurrentFile" names that the project's "data/" folder does
    // not hold (deleted): named to the user.
    QStringList m_lsMissingDataFiles;
    // Project files opened without a lock file: the notice shows once each.
    QStringList m_lsOpenedWithoutLock;

    // Steps of dwOpenProject (qvx_project_open.cpp).
    // The hardware question for cards that do not fit: 0 go on with the
    // settings only, else 11 or 12 (the project is then closed).
    uint32_t dwAskHardwareMismatch(const QList<ProjectCard>& loCards);
    // Reads one file list of the project file; 0, or dwMissing after a
    // value that names no regular file inside the list's sub-folder.
    uint32_t dwReadFileList(QSettings& oFile, const QString& sKey, const QString& sSubFolder,
                            uint32_t dwMissing, QStringList& rlsFiles) const;
    // The full path of a file-list value inside the sub-folder of the open
    // project; empty (with a log line) when it is missing or lies outside.
    QString sResolveListValue(const QString& sValue, const QString& sSubFolder) const;
    void vReadDataFiles(QSettings& oFile);
    void vReadOptions(QSettings& oFile);
    void vReadInfoForms(QSettings& oFile);
    void vReadDisplayComments(QSettings& oFile);
    void vLoadProjectSetups(QSettings& oFile);
    // The current data file opened as file channels; 0 or the opener's code.
    uint32_t dwOpenCurrentDataFile(QSettings& oFile);
    // Names the data files found missing during the open in one warning.
    void vReportMissingDataFiles();
    // Makes sPath the current data file when the project has none.
    void vTakeAsCurrentFile(const QString& sPath);
    // The data file an open shows: the one "CurrentFile" names, else the
    // first of the data folder; empty without data files.
    QString sChooseCurrentFile(QSettings& oFile) const;
    // A failure after the lock was taken: the record is no longer open and
    // the lock goes.
    uint32_t dwFailOpen(uint32_t dwCode);

    QString m_sLastArchive;
    QString m_sFailedFile;
    QString m_sFailedCause;
};
