// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/qvx_project.h"

#include "settings/qvx_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "displays/thread/qvx_displayworkerspause.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "automation/qvx_filelock.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "widgets/qvx_mdiarea.h"
#include "project/qvx_projectfolders.h"

namespace {
// Deletes the files whose names begin with "~" directly in the folder:
// plain files and links (a link goes, its target stays); folders stay.
void vDeleteTildeFiles(const QString& sFolder)
{
    const QByteArray oFolder = QFile::encodeName(sFolder);
    DIR* poDir = ::opendir(oFolder.constData());
    if (!poDir)
        return;
    // The descriptor belongs to the directory stream: closedir closes it, so it must not be closed
    // separately. Working relative to it keeps the checks and deletions in the folder that was
    // opened.
    const int lDirFd = ::dirfd(poDir);
    while (const struct dirent* poEntry = ::readdir(poDir)) {
        if (poEntry->d_name[0] != '~')
            continue;
        struct stat stInfo {};
        // Looks at the entry itself, not at what a link points to; otherwise a link to a folder
        // would count as a folder and stay. An entry that has vanished meanwhile is skipped.
        if (::fstatat(lDirFd, poEntry->d_name, &stInfo, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(stInfo.st_mode) || S_ISLNK(stInfo.st_mode))
            ::unlinkat(lDirFd, poEntry->d_name, 0);
    }
    ::closedir(poDir);
}

constexpr int kCalcRestartDelayMs = 200;
}  // namespace

QVX_Project::QVX_Project(QVX_ProjectHost* poHost, QVX_Control* poControl)
    : QObject(nullptr), m_poHost(poHost), m_poControl(poControl),
      m_poSettings(QVX_Settings::poGetInstance())
{
    m_poCalcTimer = new QTimer(this);
    m_poCalcTimer->setSingleShot(true);
    connect(m_poCalcTimer, &QTimer::timeout, this, &QVX_Project::slTimeout);
}

QVX_Project::~QVX_Project()
{
    QVX_FileLock::vDeleteInstance();
}

void QVX_Project::vCloseProjectData(ProjectData& oRecord, bool bRemoveTemporary, bool bStopJobs)
{
    // 1. Running jobs may still read the record's files. A wait that gave
    // up once in this close is not waited again for the next record.
    if (bStopJobs && !m_bJobsLeftRunning)
        m_bJobsLeftRunning = !bStopAllJobs();
    // 2.
    QVX_Interface* poInterface = m_poControl ? m_poControl->poGetInterface() : nullptr;
    // Without an acquisition control there is no engine interface. The engine files and file
    // channels are then left alone, but the folder clean-up and the unlocking below still happen.
    if (poInterface) {
        for (const ProjectData::DataFileEntry& oEntry : oRecord.oGetSortedDataFiles(0))
            if (QVX_File* poStorage = m_poSettings->poFindFileStorage(oEntry.sPath)) {
                poInterface->closeFile(poStorage);
                // The file's own channels go with it (from the displays and
                // the channel tree too): they could read nothing any more.
                // The file channels that hold a card's data stay with their
                // card channels.
                const QVector<QVX_FileChannel*> voChannels = poStorage->voGetChannels();
                // The loop runs over a local list, so removing channels from the settings cannot
                // change what it iterates over.
                for (QVX_FileChannel* poChannel : voChannels)
                    if (poChannel)
                        m_poSettings->vRemoveFileChannel(poChannel);
            }
    }
    // 3. Without a path the folders would be relative to the working folder.
    if (!oRecord.sFilePath.isEmpty()) {
        vDeleteTildeFiles(oRecord.sGetDataFolder());
        vDeleteTildeFiles(oRecord.sGetImportFolder());
        // "data/calc/" holds the running calculations' working files; a
        // save keeps their results in "calculations/". With the jobs gone
        // they go, so that the project keeps each result once; a job that
        // did not stop still writes them, and they stay.
        if (bStopJobs && !m_bJobsLeftRunning) {
            const QString sCalc = oRecord.sGetDataFolder() + QStringLiteral("calc/");
            const QFileInfo oCalc(sCalc);
            // A "calc" that is a link is left alone, because listing it would reach, and delete,
            // files in the folder it leads to.
            if (oCalc.isDir() && !oCalc.isSymLink()) {
                for (const QString& sName : QDir(sCalc).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
                    if (QVX_File* poStorage = m_poSettings->poFindFileStorage(sCalc + sName))
                        if (poInterface)
                            poInterface->closeFile(poStorage);
                    // Reached only after the engine file of the same path has been closed, so that
                    // the engine does not keep a deleted file open.
                    QFile::remove(sCalc + sName);
                }
                // rmdir removes only an empty folder: a sub-folder or link, which the listing
                // above leaves out, keeps "calc/" in place.
                QDir().rmdir(sCalc);
            }
        }
    }
    // 4., 5.
    QVX_FileLock::vUnlockFile(oRecord.sFilePath);
    oRecord.bOpen = false;
    // 6. Only the program's own temporary folder is ever removed: a record
    // that says it is temporary but names another folder keeps it.
    if (bRemoveTemporary && oRecord.bTemporary && !oRecord.sFilePath.isEmpty()) {
        const QString sFolder = QFileInfo(oRecord.sFilePath).absolutePath();
        // Both sides are compared with their links resolved. With projects in "/home/u/projects"
        // only "/home/u/projects/~unknown" passes; a "~unknown" that is a link resolves to its
        // target's path and is kept. The canonical path is empty when the folder does not exist.
        const QString sCanonical = QFileInfo(sFolder).canonicalFilePath();
        const QString sProjects = QDir(m_poSettings->sGetProjectDir()).canonicalPath();
        if (sCanonical.isEmpty()) {
            // Already gone.
        } else if (sProjects.isEmpty() || sCanonical != sProjects + QStringLiteral("/~unknown")) {
            qWarning().noquote() << "Temporary project folder" << sFolder
                                 << "is not the program's own temporary folder (" + sCanonical + "); it is kept";
        } else if (!bRemoveFolderTree(sCanonical)) {
            qWarning().noquote() << "The temporary project folder" << sCanonical << "could not be removed";
        }
    }
}

void QVX_Project::vCloseAllProjectData()
{
    // Starts the close with a fresh wait. The flag then carries over from record to record: if the
    // first one uses up the 10000 ms, the others do not wait again, and each keeps its "calc/"
    // files.
    m_bJobsLeftRunning = false;
    for (ProjectData& oEarlier : m_oEarlierData)
        if (oEarlier.bOpen)
            vCloseProjectData(oEarlier, true, true);
    m_oEarlierData.clear();
    if (m_oData.bOpen)
        vCloseProjectData(m_oData, true, true);
    else
        QVX_FileLock::vUnlockFile(m_oData.sFilePath);
    // The remembered values have to be back in the settings before vApplyMdiSettings, which reads
    // them from there. The signal comes last, when the records are closed and the display area is
    // restored.
    vRestoreUserSettings();
    vApplyMdiSettings();
    Q_EMIT sigProjectOpen(false);
}

QString QVX_Project::sGetErrorText(uint32_t dwCode) const
{
    switch (dwCode) {
    case 0: return QStringLiteral("No error");
    case 2: return QStringLiteral("File could not be opened.");
    case 3: return QStringLiteral("Project is already in use.");
    case 4: return QStringLiteral("Zip error.");
    case 5: return QStringLiteral("Unzip error.");
    case 6: return QStringLiteral("Requested setup file not found in project.");
    case 7: return QStringLiteral("Requested template file not found in project.");
    case 8: return QStringLiteral("Requested calculation file not found in project.");
    case 9: return QStringLiteral("Requested import file not found in project.");
    case 10: return QStringLiteral("Requested data file not found in project.");
    case 13: return QStringLiteral("Project could not be created from template.");
    case kErrNotAProject: return QStringLiteral("The file is not a project file.");
    default: break;
    }
    // Codes without a text above, such as 11 and 12, end up here and are left to the control when
    // there is one.
    if (m_poControl)
        return m_poControl->errorText(dwCode, 0);
    // The code is padded to eight hexadecimal digits: 11 gives "Error (0x0000000b)".
    return QStringLiteral("Error (0x%1)").arg(dwCode, 8, 16, QLatin1Char('0'));
}

ProjectInfoField QVX_Project::oGetInfoField(const QString& sKey) const
{
    for (const ProjectInfoField& oField : m_oData.oProjectInfoFields)
        if (oField.sKey == sKey)
            return oField;
    for (const ProjectInfoField& oField : m_oData.oFileInfoFields)
        if (oField.sKey == sKey)
            return oField;
    return ProjectInfoField();
}

void QVX_Project::vSetCurrentFile(const QString& sPath)
{
    m_oData.vAddDataFile(sPath);
    if (sPath != m_oData.sCurrentFile) {
        // vCloseCurrentFile works on the recorded path, so it must run before the new path
        // replaces it. Choosing the same file again closes nothing.
        vCloseCurrentFile();
        m_oData.sCurrentFile = sPath;
    }
    Q_EMIT sigUpdateNavigator(sPath);
}

void QVX_Project::vCloseCurrentFile()
{
    if (m_oData.sCurrentFile.isEmpty() || !m_poControl || !m_poControl->poGetInterface())
        return;
    if (QVX_File* poStorage = m_poSettings->poFindFileStorage(m_oData.sCurrentFile))
        m_poControl->poGetInterface()->closeFile(poStorage);
}

void QVX_Project::vCloseAcquisitionTarget()
{
    if (m_poSettings->bGetUseTmpFile() || !m_poControl || !m_poControl->poGetInterface())
        return;
    if (QVX_File* poTarget = m_poSettings->poGetCurrentFileStorage())
        m_poControl->poGetInterface()->closeFile(poTarget);
}

void QVX_Project::vStoreCurrentFileInfoValues()
{
    if (m_oData.sCurrentFile.isEmpty())
        return;
    // The changes are made in a local copy of the entry and reach the record only through
    // bSetDataFileEntry below.
    ProjectData::DataFileEntry oEntry = m_oData.oGetDataFileEntry(m_oData.sCurrentFile);
    if (oEntry.sPath.isEmpty())
        return;
    bool bChanged = false;
    for (const ProjectInfoField& oField : m_oData.oFileInfoFields) {
        auto it = oEntry.oValues.constFind(oField.sKey);
        // A key the entry lacks is added even when its value is empty. Keys are only added or
        // replaced, so values of fields that the form no longer has stay in the entry.
        if (it == oEntry.oValues.cend() || *it != oField.sValue) {
            oEntry.oValues.insert(oField.sKey, oField.sValue);
            bChanged = true;
        }
    }
    if (bChanged)
        m_oData.bSetDataFileEntry(oEntry);
}

void QVX_Project::vLoadFileInfoValues(const QString& sPath)
{
    // Cleared before the entry is looked up, so that a file that is not listed shows an empty form
    // and not the values of the file before it.
    m_oData.vClearFileFieldValues();
    const ProjectData::DataFileEntry oEntry = m_oData.oGetDataFileEntry(sPath);
    if (oEntry.sPath.isEmpty())
        return;
    for (ProjectInfoField& oField : m_oData.oFileInfoFields) {
        auto it = oEntry.oValues.constFind(oField.sKey);
        if (it != oEntry.oValues.cend())
            oField.sValue = *it;
    }
}

void QVX_Project::vChangeCurrentFile(const QString& sPath)
{
    // Has to run while sCurrentFile still names the old file, or the form's values would go into
    // the new file's entry. They stay stored even when the open below fails.
    vStoreCurrentFileInfoValues();
    uint32_t dwResult = 0;
    {
        // The channels the display workers read are filled anew from the
        // chosen file: the workers wait between passes meanwhile.
        QVX_DisplayWorkersPause oPause;
        // Closes by the old path, which is still recorded here. The acquisition target is closed
        // separately, as it can be another file.
        vCloseCurrentFile();
        vCloseAcquisitionTarget();
        if (m_poControl)
            m_poControl->slInvalidateDevFileChannels();
        if (!m_poHost)
            return;
        const QStringList lsPaths{sPath};
        dwResult = m_poHost->dwOpenProjectDataFiles(lsPaths);
    }
    if (dwResult == 0) {
        // The path changes only after a successful open, and the form is filled before the signal,
        // so that its receivers find the new file's values.
        m_oData.sCurrentFile = sPath;
        vLoadFileInfoValues(sPath);
        Q_EMIT sigUpdateProjectInfos();
        return;
    }
    // The pause object is destroyed with its block, before this message is shown. m_poHost is not
    // null here, because the block returns without one; only the control can be missing.
    m_poHost->vShowProjectMessage(2, m_poControl ? m_poControl->errorText(dwResult, 0) : sGetErrorText(dwResult));
}

void QVX_Project::vApplyDisplayComments()
{
    if (m_oData.oDisplayComments.isEmpty())
        return;
    const int32_t lCount = m_poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
        // Channels without a file channel are skipped, as the comments are kept by the file
        // channel's name.
        QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        if (!poFile)
            continue;
        for (const ProjectData::ChannelComments& oComments : m_oData.oDisplayComments) {
            if (oComments.sChannelName != poFile->sGetName())
                continue;
            for (auto it = oComments.oComments.cbegin(); it != oComments.oComments.cend(); ++it)
                poFile->vAddComment(static_cast<int64_t>(it.key()), it.value());
            // The first record with the name wins. Only the search through the records ends here,
            // so a further channel of the same name gets the same comments.
            break;
        }
    }
}

void QVX_Project::vRememberUserSettings()
{
    // A second call replaces what the first one remembered, so this has to run before the
    // project's own values are written to the settings, or those would be restored as the user's.
    m_oSavedUserSettings.clear();
    m_oSavedUserSettings.insert(QStringLiteral("MdiTabBar"), m_poSettings->m_bMdiTabBar);
    m_oSavedUserSettings.insert(QStringLiteral("MdiTabPosition"), m_poSettings->m_lMdiTabPosition);
}

void QVX_Project::vRestoreUserSettings()
{
    // Without this check a missing key would read as false, and the position below as 0, and
    // overwrite the current setting. The memory is not emptied, so a repeated restore sets the
    // same values again.
    if (m_oSavedUserSettings.contains(QStringLiteral("MdiTabBar")))
        m_poSettings->m_bMdiTabBar = m_oSavedUserSettings.value(QStringLiteral("MdiTabBar")).toBool();
    if (m_oSavedUserSettings.contains(QStringLiteral("MdiTabPosition")))
        m_poSettings->m_lMdiTabPosition = m_oSavedUserSettings.value(QStringLiteral("MdiTabPosition")).toInt();
}

void QVX_Project::vApplyMdiSettings()
{
    QVX_MdiArea* poArea = m_poHost ? m_poHost->poProjectDisplayArea() : nullptr;
    if (!poArea)
        return;
    poArea->slSetTabMode(m_poSettings->m_bMdiTabBar);
    // North, South, West, East; another number (a damaged file) leaves it.
    const int32_t lPosition = m_poSettings->m_lMdiTabPosition;
    if (lPosition >= QTabWidget::North && lPosition <= QTabWidget::East)
        poArea->setTabPosition(static_cast<QTabWidget::TabPosition>(lPosition));
}

bool QVX_Project::bStopAllJobs(int lBoundMs)
{
    if (QThread::currentThread() != thread()) {
        qWarning() << "The project's jobs can only be stopped from the GUI thread";
        return false;
    }
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    // Only begins the removal; the loop below waits until the job control reports no jobs.
    poJobs->vDeleteAllJobs();
    QElapsedTimer oWaited;
    oWaited.start();
    while (!poJobs->bNoJobs()) {
        // A job that never comes out of its body must not hold the close
        // for ever: the caller says so.
        if (oWaited.elapsed() >= lBoundMs) {
            qWarning() << "Closing the project: the calculation jobs did not end within" << lBoundMs << "ms";
            return false;
        }
        QThread::yieldCurrentThread();
        // Returns early when no events are pending, so the 50 ms are an upper limit and not a
        // pause. AllEvents includes user input and timers, so slots of this object can run before
        // bStopAllJobs returns.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A job whose thread has ended goes only when it is asked for.
        poJobs->vDeleteRemovedJobs();
    }
    return true;
}

void QVX_Project::vConnectDataReady()
{
    if (!m_poControl)
        return;
    // Dropping the earlier connection first keeps a single one, so that two opens in a row do not
    // lead to two calls of slDataReady. For a connection that was never made this does nothing.
    disconnect(m_oDataReadyConnection);
    m_oDataReadyConnection = connect(m_poControl, &QVX_Control::sigDataReady, this, &QVX_Project::slDataReady);
}

void QVX_Project::slDataReady()
{
    disconnect(m_oDataReadyConnection);
    m_oDataReadyConnection = QMetaObject::Connection();
    // Starting a timer that is already running begins the delay anew, so the calculations start
    // once, counted from the latest notice.
    m_poCalcTimer->start(kCalcRestartDelayMs);
}

void QVX_Project::slTimeout()
{
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    // Re-arming comes before the start, so that the loop jobs are ready when vStartJobs runs.
    poJobs->vRearmLoopJobs();
    poJobs->vStartJobs();
}

bool QVX_Project::bDataWriteProtected()
{
    if (!m_oData.bOpen || !m_oData.bDataWriteProtection)
        return false;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // A run into the temporary storage does not write to the project's data files, so the
    // protection does not hold it back.
    if (!poSettings || poSettings->bGetUseTmpFile())
        return false;
    const QVX_File* poTarget = poSettings->poGetCurrentFileStorage();
    // A target that does not exist yet has nothing to overwrite, so a run into a new file may
    // start.
    if (!poTarget || !poTarget->bFileExists())
        return false;
    // The box is modal: the caller gets its answer only after the user has closed it.
    QMessageBox::information(nullptr, tr("Overwrite Protection"),
                             tr("The data files of this project are write protected. Please select a new data file."),
                             QMessageBox::Ok);
    return true;
}
