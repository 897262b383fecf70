// SPDX-License-Identifier: GPL-3.0-or-later
// The project's operations on files: imports into the project, the zip and
// unzip commands, saving channels into a data file, removing and renaming
// data files, and storing the setup and the report template.
#include "project/qvx_project.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QtDebug>

#include <cstdio>
#include <memory>

#include "settings/qvx_channel.h"
#include "interface/qvx_control.h"
#include "calculation/jobs/qvx_convertfilejob.h"
#include "project/dialogs/qvx_dlgprocessjob.h"
#include "project/dialogs/qvx_dlgprojectaddfile.h"
#include "project/dialogs/qvx_dlgprojectgetfile.h"
#include "project/dialogs/qvx_dlgprojectzip.h"
#include "project/dialogs/qvx_dlgselectimporttype.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "settings/qvx_file.h"
#include "settings/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "project/qvx_projectfolders.h"
#include "project/qvx_projectjobs.h"
#include "settings/qvx_settings.h"

namespace {

// The name k-fold prefix search gives up here (names grow by the prefix).
constexpr int kMaxPrefixRepeats = 1000;
// A name used again gets "_1", "_2" ... ; bounded like any search.
constexpr int kMaxImportNumbers = 100000;

// The format of a data file by its ending, as the engine's records know it.
int lFormatOfPath(const QString& sPath)
{
    static const struct {
        const char* pszEnding;
        int lFormat;
    } aoEndings[] = {{".qvxdat", QVX_File::kFormatNative}, {".qzb", QVX_File::kFormatQzb},
                     {".txt", QVX_File::kFormatAscii},     {".mat", QVX_File::kFormatMat},
                     {".bin", QVX_File::kFormatBinary},    {".wav", QVX_File::kFormatWave},
                     {".vcd", QVX_File::kFormatVcd}};
    for (const auto& roEnding : aoEndings)
        if (sPath.endsWith(QLatin1String(roEnding.pszEnding)))
            return roEnding.lFormat;
    return QVX_File::kFormatNative;
}

// The files of a folder that belong to a data file of that stem: the stem
// followed by "." (the file itself) or "_" (header, timestamp and part
// files), by name.
QSet<QString> oFilesWithStem(const QString& sFolder, const QString& sStem)
{
    QSet<QString> oNames;
    const QStringList lsNames = QDir(sFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& rsName : lsNames)
        if (rsName.startsWith(sStem + QLatin1Char('.')) || rsName.startsWith(sStem + QLatin1Char('_')))
            oNames.insert(rsName);
    return oNames;
}

// The name up to its last "." (the whole name without one).
QString sStemOf(const QString& sFileName)
{
    const int iDot = sFileName.lastIndexOf(QLatin1Char('.'));
    return iDot < 0 ? sFileName : sFileName.left(iDot);
}

// Removes the files a failed conversion or export made beside its target:
// every file of the target's folder that begins with the target's stem
// (the target itself, header and timestamp files) and was not there before.
void vRemoveNewFiles(const QString& sTarget, const QSet<QString>& oBefore)
{
    const QFileInfo oTarget(sTarget);
    const QString sFolder = oTarget.absolutePath();
    const QSet<QString> oAfter = oFilesWithStem(sFolder, sStemOf(oTarget.fileName()));
    for (const QString& rsName : oAfter)
        if (!oBefore.contains(rsName))
            QFile::remove(sFolder + QLatin1Char('/') + rsName);
}

// The file's contents equal (both readable and the same bytes).
bool bSameContents(const QString& sA, const QString& sB)
{
    QFile oA(sA);
    QFile oB(sB);
    if (!oA.open(QIODevice::ReadOnly) || !oB.open(QIODevice::ReadOnly) || oA.size() != oB.size())
        return false;
    while (!oA.atEnd()) {
        if (oA.read(1 << 16) != oB.read(1 << 16))
            return false;
    }
    return true;
}

}  // namespace

// --- Imports ---------------------------------------------------------------

bool QVX_Project::bImportFiles(QStringList lsPaths)
{
    if (!m_oData.bOpen)
        return true;
    if (lsPaths.isEmpty())
        return false;
    if (m_oData.bTemporary)
        return true;
    if (lsPaths.first().startsWith(m_oData.sGetFolder())) {
        vSetImportCopies(false);
        return true;
    }
    bool bCopy = false;
    {
        QVX_DlgSelectImportType oDialog(poHostWindow());
        if (oDialog.exec() != QDialog::Accepted)
            return false;
        bCopy = oDialog.bImportAsCopy();
    }
    vSetImportCopies(bCopy);
    if (!bCopy)
        return true;
    for (const QString& rsPath : qAsConst(lsPaths)) {
        if (bCopyIntoProject(rsPath))
            continue;
        QMessageBox oBox(QMessageBox::Critical, tr("Import error"),
                         rsPath + QLatin1Char('\n') + tr("could not be imported to project."), QMessageBox::Ok);
        oBox.exec();
    }
    // The copies were opened here; the caller has nothing left to import.
    return false;
}

bool QVX_Project::bImportFile(const QString& sPath)
{
    return bImportFiles(QStringList{sPath});
}

bool QVX_Project::bCopyIntoProject(const QString& sPath)
{
    if (!m_poControl || !m_oData.bOpen)
        return false;
    const QString sFolder = m_oData.sGetImportFolder();
    if (!QDir().mkpath(sFolder))
        return false;
    // a.wav and a.txt both become "a": a second import must not overwrite
    // the first one's copy.
    const QString sBase = QFileInfo(sPath).completeBaseName();
    const QString sEnding = QStringLiteral(".qvxdat");
    QString sTarget = sFolder + sBase + sEnding;
    for (int i = 1; QFileInfo::exists(sTarget) || QFileInfo(sTarget).isSymLink(); ++i) {
        if (i > kMaxImportNumbers)
            return false;
        sTarget = sFolder + sBase + QStringLiteral("_%1").arg(i) + sEnding;
    }
    const QSet<QString> oBefore = oFilesWithStem(sFolder, sStemOf(QFileInfo(sTarget).fileName()));

    QVX_ConvertFileJob* poJob = nullptr;
    const uint32_t dwStart = m_poControl->startConvertFileJob(sPath, sTarget, &poJob);
    if (dwStart != 0 || !poJob) {
        vRemoveNewFiles(sTarget, oBefore);
        return false;
    }
    const bool bSucceeded = bRunFileJob(poJob, tr("Quvex6 Convert File"), nullptr, QString());
    if (bSucceeded)
        return m_poControl->importQVXFile(sTarget, false, false) == 0;
    // The job has reported its own error, or the user aborted: no copy.
    vRemoveNewFiles(sTarget, oBefore);
    return true;
}

void QVX_Project::vSetImportCopies(bool bCopies)
{
    m_oData.bSettingsChanged = bCopies;
    Q_EMIT sigProjectSettingsChanged();
}

bool QVX_Project::bFindImportCopy(QString& rsPath) const
{
    const QString sName = QFileInfo(rsPath).fileName();
    for (const QString& rsEntry : m_oData.oImportFiles) {
        if (QFileInfo(rsEntry).fileName() == sName) {
            rsPath = rsEntry;
            return true;
        }
    }
    return false;
}

// --- Background jobs of exports and conversions -----------------------------

bool QVX_Project::bRunFileJob(QVX_Job* poJob, const QString& sTitle, QWidget* poParent, const QString& sIcon)
{
    QPointer<QVX_Job> poGuard(poJob);
    {
        // The job stays with the job control until its success is read.
        QVX_DlgProcessJob oDialog(poJob, sTitle, poParent, QVX_DlgProcessJob::kKeepJob);
        if (!sIcon.isEmpty())
            oDialog.vSetIcon(QIcon(sIcon));
        oDialog.exec();
    }
    vAwaitJobEnd(poGuard);
    if (!poGuard)
        return false;
    bool bSucceeded = false;
    if (auto* poConvert = qobject_cast<QVX_ConvertFileJob*>(poGuard.data()))
        bSucceeded = poConvert->bIsSucceeded();
    else if (auto* poExport = qobject_cast<QVX_ExportJob*>(poGuard.data()))
        bSucceeded = poExport->bIsSucceeded();
    if (poGuard->bIsRunning()) {
        qWarning().noquote() << sTitle << "job still runs; it is removed when it ends";
        bSucceeded = false;
    }
    QVX_JobControl::poGetInstance()->bDeleteJob(poGuard->lGetJobId());
    return bSucceeded;
}

// --- Zip and unzip ------------------------------------------------------------

uint32_t QVX_Project::dwZipProject()
{
    constexpr uint32_t kZipError = 4;
    const QString sDefault = m_poSettings->sGetProjectDir() + m_oData.sGetName() + QStringLiteral(".qvxprz");
    const QString sChosen =
        QFileDialog::getSaveFileName(poHostWindow(), tr("Select zip project file name"), sDefault,
                                     tr("Zip Project (*%1)").arg(QStringLiteral(".qvxprz")));
    if (sChosen.isEmpty())
        return 0;
    QString sArchive;
    bool bIncludeData = true;
    int32_t lCompression = 0;
    {
        QVX_DlgProjectZip oDialog(poHostWindow());
        oDialog.vSetZipMode(sChosen, true);
        if (oDialog.exec() != QDialog::Accepted)
            return 0;
        sArchive = QDir::fromNativeSeparators(oDialog.sGetPath());
        bIncludeData = oDialog.bIncludeData();
        lCompression = oDialog.lGetCompression();
    }
    m_sLastArchive = sArchive;
    auto* poJob = new QVX_ProjectJobs(m_poControl);
    poJob->vSetZip(sArchive, m_oData.sGetFolder(), bIncludeData, lCompression);
    return dwRunProjectJob(poJob) == QVX_ProjectJobs::kResultOk ? 0 : kZipError;
}

QString QVX_Project::sUnzipProject(const QString& sArchive, bool* pbCancelled)
{
    if (pbCancelled)
        *pbCancelled = false;
    if (sArchive.isEmpty())
        return QString();
    QString sFolder;
    {
        QVX_DlgProjectZip oDialog(poHostWindow());
        oDialog.vSetUnzipMode(sArchive);
        if (oDialog.exec() != QDialog::Accepted) {
            if (pbCancelled)
                *pbCancelled = true;
            return QString();
        }
        sFolder = QDir::fromNativeSeparators(oDialog.sGetPath());
    }
    while (sFolder.size() > 1 && sFolder.endsWith(QLatin1Char('/')))
        sFolder.chop(1);
    if (sFolder.isEmpty())
        return QString();
    // Unpacked beside the chosen folder first: a failed or cancelled unzip
    // leaves the folder as it was and nothing that looks like a project.
    const QString sParent = QFileInfo(sFolder).absolutePath();
    if (!QDir().mkpath(sParent)) {
        qWarning().noquote() << "Unzip: the folder" << sParent << "cannot be made";
        return QString();
    }
    QString sStaging;
    do {
        sStaging = sParent + QStringLiteral("/~qvx_unzip_%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                   QLatin1Char('0'));
    } while (QFileInfo::exists(sStaging) || QFileInfo(sStaging).isSymLink());
    auto* poJob = new QVX_ProjectJobs(m_poControl);
    poJob->vSetUnzip(sArchive, sStaging);
    if (dwRunProjectJob(poJob) != QVX_ProjectJobs::kResultOk) {
        // The job removes what it created; a staging folder left by a job
        // that did not end in time is ours as well.
        bRemoveFolder(sStaging);
        return QString();
    }
    const QStringList lsProjects =
        QDir(sStaging).entryList({QStringLiteral("*.qvxprj")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    QString sProjectName;
    for (const QString& rsName : lsProjects) {
        if (rsName.endsWith(QLatin1String(".qvxprj"), Qt::CaseSensitive)) {
            sProjectName = rsName;
            break;
        }
    }
    if (sProjectName.isEmpty()) {
        qInfo().noquote() << "Unzip:" << sArchive << "holds no project file";
        bRemoveFolder(sStaging);
        return QString();
    }
    // The chosen folder becomes the project's folder. The dialog asked
    // before it accepted a folder that exists: one that is empty or holds a
    // project (an earlier unzip, the project itself) is replaced, only now
    // that the new one is complete. A folder of other files is never
    // emptied: the project goes into a folder of its name inside it.
    QString sTarget = sFolder;
    auto bHoldsProject = [](const QString& sDir) {
        return !QDir(sDir).entryList({QStringLiteral("*.qvxprj")}, QDir::Files | QDir::NoSymLinks).isEmpty();
    };
    const QFileInfo oChosen(sFolder);
    if (oChosen.isDir() && !oChosen.isSymLink() && !QDir(sFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
        && !bHoldsProject(sFolder))
        sTarget = sFolder + QLatin1Char('/') + QFileInfo(sProjectName).completeBaseName();
    const QFileInfo oTarget(sTarget);
    if (oTarget.isSymLink() || (oTarget.exists() && !oTarget.isDir())
        || (oTarget.isDir() && !QDir(sTarget).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            && !bHoldsProject(sTarget))) {
        qWarning().noquote() << "Unzip: the folder" << sTarget << "holds other files; nothing is replaced";
        bRemoveFolder(sStaging);
        return QString();
    }
    if (oTarget.exists() && !bRemoveFolder(sTarget)) {
        qWarning().noquote() << "Unzip: the earlier project" << sTarget << "could not be removed";
        bRemoveFolder(sStaging);
        return QString();
    }
    if (QFileInfo::exists(sTarget) ||
        std::rename(QFile::encodeName(sStaging).constData(), QFile::encodeName(sTarget).constData()) != 0) {
        qWarning().noquote() << "Unzip: the unpacked project could not become" << sTarget;
        bRemoveFolder(sStaging);
        return QString();
    }
    return sTarget + QLatin1Char('/') + sProjectName;
}

// --- Saving channels ------------------------------------------------------------

bool QVX_Project::bSaveChannelsToFile(const QString& sTarget, const std::vector<QVX_Channel*>& voChannels,
                                      int64_t llSamples)
{
    if (voChannels.empty() || !m_poControl)
        return false;
    const bool bExisted = QFileInfo::exists(sTarget);
    const QString sWrite = bExisted ? sUniqueFileName(sTarget, QStringLiteral("~")) : sTarget;
    const QSet<QString> oBefore =
        oFilesWithStem(QFileInfo(sWrite).absolutePath(), sStemOf(QFileInfo(sWrite).fileName()));
    std::vector<QVX_Channel*> voExport = voChannels;
    QVX_ExportJob* poJob = nullptr;
    const uint32_t dwStart = m_poControl->startExportJob(sWrite, &voExport, 0, llSamples, false, &poJob, 0);
    if (dwStart != 0) {
        vRemoveNewFiles(sWrite, oBefore);
        const QString sText = m_poControl->errorText(dwStart, 0);
        if (m_poHost)
            m_poHost->vShowProjectMessage(2, sText);
        else
            QMessageBox::critical(nullptr, tr("Save Project"), sText);
        return false;
    }
    if (!poJob)
        return false;
    const bool bSucceeded =
        bRunFileJob(poJob, tr("Save Project"), poHostWindow(), QStringLiteral(":/resources/images/save_project.png"));
    if (!bSucceeded) {
        // The old file stays as it was; what the export began goes.
        vRemoveNewFiles(sWrite, oBefore);
        return false;
    }
    if (!bExisted)
        return true;
    // One rename over the old file: at every moment one complete file
    // carries the name.
    QVX_File* poRecord = m_poSettings->poFindFileStorage(sTarget);
    QVX_Interface* poInterface = m_poControl->poGetInterface();
    if (poRecord && poRecord->bIsOpen() && poInterface)
        poInterface->closeFile(poRecord);
    const bool bRenamed =
        std::rename(QFile::encodeName(sWrite).constData(), QFile::encodeName(sTarget).constData()) == 0;
    if (!bRenamed) {
        qWarning().noquote() << "Save: the new data could not replace" << sTarget;
        QFile::remove(sWrite);
    }
    if (poRecord && poInterface)
        poInterface->openFile(poRecord, 1);
    return bRenamed;
}

void QVX_Project::vDecideSaveData(ProjectData& roRecord)
{
    bool bValid = false;
    for (uint32_t i = 0;; ++i) {
        QVX_Channel* poChannel = m_poSettings->poGetExportChannel(i);
        if (!poChannel)
            break;
        const QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        if (poFile && poFile->bIsDataValid()) {
            bValid = true;
            break;
        }
    }
    if (!bValid) {
        roRecord.bSaveData = false;
        return;
    }
    switch (roRecord.lSaveCacheData) {
    case 0:
        roRecord.bSaveData = true;
        break;
    case 1:
        roRecord.bSaveData = false;
        break;
    case 2:
        roRecord.bSaveData = QMessageBox::question(nullptr, tr("Save Project"), tr("Save current data to project ?"),
                                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        break;
    default:
        break;
    }
}

// --- Data files of the project ---------------------------------------------------

uint32_t QVX_Project::dwOpenDataFile(const QString& sPath, const QMap<QString, int32_t>& oNumberMap)
{
    constexpr uint32_t kErrNoControl = 0x1100000E;
    if (!m_poControl || !m_poControl->poGetInterface())
        return kErrNoControl;
    QVX_File* poRecord = m_poSettings->poGetFileStorage(sPath, QVX_File::kFormatNative);
    QVX_Interface* poInterface = m_poControl->poGetInterface();
    const uint32_t dwOpen = poInterface->openFile(poRecord, 1);
    if (dwOpen != 0)
        return dwOpen;
    return poInterface->importFile(poRecord, false, true, false, nullptr, &oNumberMap);
}

bool QVX_Project::bInsideProject(const QString& sPath, const char* pszOperation) const
{
    const QString sFolder = QFileInfo(m_oData.sGetFolder()).canonicalFilePath();
    const QString sCanonical = QFileInfo(sPath).canonicalFilePath();
    if (m_oData.bOpen && !sFolder.isEmpty() && !sCanonical.isEmpty() &&
        sCanonical.startsWith(sFolder + QLatin1Char('/')))
        return true;
    qWarning().noquote() << pszOperation << "refused: not a file of the project:" << sPath;
    return false;
}

bool QVX_Project::bRemoveFile(const QString& sPath, bool bNotify)
{
    const QFileInfo oInfo(sPath);
    if (!oInfo.isFile())
        return false;
    if (!bInsideProject(sPath, "Removing a data file"))
        return false;
    // The engine names the header by the name up to the last "."; a header
    // named up to the first "." goes too when no data file of that name
    // would still need it.
    QStringList lsHeaders;
    const char* pszHeader = sPath.endsWith(QLatin1String(".bin"))   ? "_binheader.txt"
                            : sPath.endsWith(QLatin1String(".wav")) ? "_wavheader.txt"
                                                                    : nullptr;
    if (pszHeader) {
        const QString sFolder = oInfo.absolutePath() + QLatin1Char('/');
        const QString sName = oInfo.fileName();
        lsHeaders << sFolder + sStemOf(sName) + QLatin1String(pszHeader);
        const QString sFirstStem = sName.left(sName.indexOf(QLatin1Char('.')));
        const QString sFirstHeader = sFolder + sFirstStem + QLatin1String(pszHeader);
        if (sFirstStem != sStemOf(sName) && !QFileInfo::exists(sFolder + sFirstStem + sPath.right(4)))
            lsHeaders << sFirstHeader;
    }
    if (QVX_File* poRecord = m_poSettings->poFindFileStorage(sPath)) {
        if (poRecord->bIsOpen() && m_poControl && m_poControl->poGetInterface())
            m_poControl->poGetInterface()->closeFile(poRecord);
    }
    const bool bRemoved = QFile::remove(sPath);
    for (const QString& rsHeader : qAsConst(lsHeaders))
        if (QFileInfo(rsHeader).isFile())
            QFile::remove(rsHeader);
    if (bRemoved) {
        m_oData.bRemoveDataFile(sPath);
        if (bNotify)
            Q_EMIT sigUpdateNavigator();
    }
    return bRemoved;
}

bool QVX_Project::bRenameFile(const QString& sPath, const QString& sNewName)
{
    if (!QFileInfo(sPath).isFile())
        return false;
    if (!bInsideProject(sPath, "Renaming a data file"))
        return false;
    QVX_Interface* poInterface = m_poControl ? m_poControl->poGetInterface() : nullptr;
    QVX_File* poRecord = m_poSettings->poFindFileStorage(sPath);
    bool bRenamed = false;
    QString sNewPath;
    if (poRecord) {
        if (poRecord->bIsOpen() && poInterface)
            poInterface->closeFile(poRecord);
        bRenamed = poRecord->bRename(sNewName);
        sNewPath = poRecord->sGetPath();
        if (poInterface)
            poInterface->openFile(poRecord, 1);
    } else {
        // The navigator offers files the program never opened: a record of
        // their format renames them (with their header file) all the same.
        QVX_File oRecord(0, sPath, lFormatOfPath(sPath));
        bRenamed = oRecord.bRename(sNewName);
        sNewPath = oRecord.sGetPath();
    }
    if (bRenamed) {
        m_oData.bRenameDataFile(sPath, sNewPath);
        Q_EMIT sigUpdateNavigator();
    }
    return bRenamed;
}

// --- Project file, setup and report template ---------------------------------------

QSettings* QVX_Project::poCreateProjectFile()
{
    const QString& sPath = m_oData.sFilePath;
    if (QFileInfo(sPath).isFile() || QFileInfo(sPath).isSymLink())
        QFile::remove(sPath);
    auto* poFile = new QSettings(sPath, QSettings::IniFormat);
    poFile->setValue(QStringLiteral("ProjectFileVersion"), static_cast<int>(QVX_Settings::kSetupFileVersion));
    poFile->sync();
    return poFile;
}

void QVX_Project::vStoreSetupFile()
{
    m_oData.oSetupFiles.clear();
    const QString sFolder = m_oData.sGetSetupsFolder();
    QDir().mkpath(sFolder);
    const QString sName = m_oData.sGetName() + QStringLiteral(".qvxcfg");
    if (m_poHost)
        m_poHost->vWriteProjectSetup(sFolder + sName, !m_oData.bTemporary);
    m_oData.oSetupFiles.append(sName);
}

void QVX_Project::vStoreReportTemplate()
{
    const QString sTemplate = m_poSettings->sGetTemplateFilePath();
    if (sTemplate.isEmpty())
        return;
    const QString sFileName = QFileInfo(sTemplate).fileName();
    const QString sFolder = m_oData.sGetFolder() + QStringLiteral("templates/");
    if (sTemplate == sFolder + sFileName) {
        m_oData.sReportTemplate = sFileName;
        return;
    }
    QDir().mkpath(sFolder);
    const QString sName = m_oData.sGetName() + QStringLiteral(".xml");
    const QString sCopy = QDir(sFolder).absolutePath() + QLatin1Char('/') + sName;
    // An edited application template replaces the project's older copy.
    if (!QFileInfo::exists(sCopy) || !bSameContents(sTemplate, sCopy)) {
        if (!bReplaceByCopy(sTemplate, sCopy))
            qWarning().noquote() << "The report template" << sTemplate << "could not be copied to" << sCopy;
    }
    if (QFileInfo(sCopy).isFile())
        m_oData.sReportTemplate = sName;
}

QString QVX_Project::sGetTemplateResource(const QString& sName) const
{
    // Names come from templates: a bare file name only, never a way out.
    if (sName.isEmpty() || sName == QLatin1String(".") || sName == QLatin1String("..") ||
        sName.contains(QLatin1Char('/')) || sName.contains(QLatin1Char('\\')))
        return QString();
    const QString sPath = m_oData.sGetFolder() + QStringLiteral("templates/resources/") +
                          QFileInfo(m_poSettings->sGetTemplateFilePath()).completeBaseName() + QLatin1Char('/') +
                          sName;
    return QFileInfo(sPath).isFile() ? sPath : QString();
}

QString QVX_Project::sExecAddFileDialog()
{
    QVX_DlgProjectAddFile oDialog(0, m_oData, nullptr);
    return oDialog.exec() == QDialog::Accepted ? oDialog.sGetResult() : QString();
}

QString QVX_Project::sExecGetFileDialog()
{
    QVX_DlgProjectGetFile oDialog(0, m_oData, nullptr);
    return oDialog.exec() == QDialog::Accepted ? oDialog.sGetResult() : QString();
}

// --- Names and folders ---------------------------------------------------------------

namespace {
QString sUniqueName(const QString& sPath, const QString& sPrefix)
{
    const int iSlash = sPath.lastIndexOf(QLatin1Char('/'));
    const QString sHead = sPath.left(iSlash + 1);
    const QString sTail = sPath.mid(iSlash + 1);
    QString sRepeated;
    for (int k = 1; k <= kMaxPrefixRepeats; ++k) {
        sRepeated += sPrefix;
        const QString sCandidate = sHead + sRepeated + sTail;
        // Anything of that name (a dangling link too) would be in the way.
        const QFileInfo oInfo(sCandidate);
        if (!oInfo.exists() && !oInfo.isSymLink())
            return sCandidate;
        if (sPrefix.isEmpty())
            break;
    }
    return QString();
}
}  // namespace

QString QVX_Project::sUniqueFolderName(const QString& sPath, const QString& sPrefix)
{
    return sUniqueName(sPath, sPrefix);
}

QString QVX_Project::sUniqueFileName(const QString& sPath, const QString& sPrefix)
{
    return sUniqueName(sPath, sPrefix);
}

void QVX_Project::vRemoveFilesWithPrefix(const QString& sFolder, const QString& sPrefix)
{
    if (sPrefix.isEmpty())
        return;
    const QDir oFolder(sFolder);
    if (!oFolder.exists())
        return;
    const QStringList lsNames = oFolder.entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString& rsName : lsNames)
        if (rsName.startsWith(sPrefix))
            QFile::remove(oFolder.filePath(rsName));
}
