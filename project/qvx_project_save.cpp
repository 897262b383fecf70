// SPDX-License-Identifier: GPL-3.0-or-later
// Creating and saving projects: the store step that turns a record into a
// complete project folder, new project, save, save as, the temporary
// project, and what a save brings into the folder (calculation results,
// imports, easy-generator setup and signals, the acquired data).
#include "project/qvx_project.h"
#include "settings/qvx_settingsfiletext.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtDebug>

#include <memory>

#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "project/dialogs/qvx_dlgprojectsave.h"
#include "project/dialogs/qvx_dlgprojectsettings.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "project/qvx_projectfolders.h"
#include "project/qvx_projectjobs.h"
#include "settings/qvx_settings.h"

namespace {
const QString kTemporaryName = QStringLiteral("~unknown");
const QString kProjectSuffix = QStringLiteral(".qvxprj");
const QString kDataSuffix = QStringLiteral(".qvxdat");

// The path without "." and ".." components and doubled separators, made
// absolute; the folder need not exist.
QString sCleanFolder(const QString& sFolder)
{
    QString s = QDir::cleanPath(QDir(sFolder).absolutePath());
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

// The canonical form of the existing part of the folder, the rest appended:
// a link on the way resolves, so a folder cannot hide inside another.
QString sResolvedFolder(const QString& sFolder)
{
    QString sHead = sCleanFolder(sFolder);
    sHead.chop(1);
    QString sTail;
    while (!sHead.isEmpty()) {
        const QString sCanonical = QFileInfo(sHead).canonicalFilePath();
        if (!sCanonical.isEmpty())
            return sCleanFolder(sCanonical + sTail);
        const int iSlash = sHead.lastIndexOf(QLatin1Char('/'));
        sTail = sHead.mid(iSlash) + sTail;
        sHead = sHead.left(iSlash);
    }
    return sCleanFolder(sTail.isEmpty() ? QStringLiteral("/") : sTail);
}

// The first free path "folder/base_N.suffix" (N = 1, 2, ...), base up to
// the first "." of the file name, suffix after its last.
QString sFreeNumberedPath(const QString& sPath)
{
    const QFileInfo oInfo(sPath);
    const QString sFolder = oInfo.absolutePath();
    const QString sBase = oInfo.baseName();
    const QString sSuffix = oInfo.suffix();
    for (int n = 1; n < 100000; ++n) {
        const QString sCandidate = sFolder + QLatin1Char('/') + sBase + QLatin1Char('_') + QString::number(n) +
                                   QLatin1Char('.') + sSuffix;
        const QFileInfo oCandidate(sCandidate);
        if (!oCandidate.exists() && !oCandidate.isSymLink())
            return sCandidate;
    }
    return QString();
}

// A plain file copy that never replaces anything at the target.
bool bCopyNew(const QString& sSource, const QString& sTarget)
{
    const QFileInfo oTarget(sTarget);
    if (oTarget.exists() || oTarget.isSymLink())
        return false;
    return QFile::copy(sSource, sTarget);
}

bool bExistsAny(const QString& sPath)
{
    const QFileInfo oInfo(sPath);
    return oInfo.exists() || oInfo.isSymLink();
}
}  // namespace

// --- Where a project may be written -------------------------------------------

bool QVX_Project::bTargetFolderAllowed(const QString& sTargetFile, const QString& sCurrentFile, bool bAllowSame)
{
    const QFileInfo oTarget(sTargetFile);
    const QString sName = oTarget.completeBaseName();
    if (!QVX_DlgProjectSave::bValidName(sName) || oTarget.fileName() != sName + kProjectSuffix ||
        QDir::isRelativePath(sTargetFile)) {
        qWarning().noquote() << "Project path refused:" << sTargetFile;
        return false;
    }
    // The project file lies in the folder of its own name: the folder that
    // is cleared is exactly location + name + "/".
    const QString sFolder = sCleanFolder(oTarget.absolutePath());
    if (QDir(sFolder).dirName() != sName) {
        qWarning().noquote() << "Project path refused: its folder is not named" << sName << ":" << sTargetFile;
        return false;
    }
    if (sCurrentFile.isEmpty())
        return true;
    const QString sTarget = sResolvedFolder(sFolder);
    const QString sCurrent = sResolvedFolder(QFileInfo(sCurrentFile).absolutePath());
    if (sTarget == sCurrent)
        return bAllowSame;
    if (sTarget.startsWith(sCurrent) || sCurrent.startsWith(sTarget)) {
        qWarning().noquote() << "Project path refused: it contains or lies inside the current project:"
                             << sTargetFile;
        return false;
    }
    return true;
}

// --- The store step ------------------------------------------------------------

uint32_t QVX_Project::dwStoreProject(const ProjectData& oRecord, bool bTemplateCopy, bool bKeepData)
{
    m_sFailedFile.clear();
    m_sFailedCause.clear();
    // Clearing the target must never reach a folder the user still needs.
    if (m_bCreating && !bTargetFolderAllowed(oRecord.sFilePath, m_oData.sFilePath, true))
        return 2;
    if (!QDir().mkpath(QFileInfo(oRecord.sFilePath).absolutePath())) {
        qWarning().noquote() << "Project folder for" << oRecord.sFilePath << "cannot be created";
        m_sFailedFile = oRecord.sFilePath;
        m_sFailedCause = QVX_SettingsFileText::sWriteFailureCause(oRecord.sFilePath);
        return 2;
    }
    // 1.
    bool bSamePath = false;
    if (m_oData.bOpen) {
        bSamePath = oRecord.sFilePath == m_oData.sFilePath;
        if (!bSamePath)
            m_oEarlierData.append(m_oData);
    }
    // 2.
    m_oData = oRecord;
    // 3.
    vStoreCurrentFileInfoValues();
    // 4.
    if (m_bCreating)
        m_oData.vDeleteProjectFiles();
    // 5., 6. The project file is written whole at step 13 (an older one
    // stays until the new one is complete); the channel infos go in first.
    vStoreCalcAndImportFiles();
    // 7., 8.
    bGeneratorSignalsStored = false;
    if (!m_oData.bTemporary)
        vStoreEasyGeneratorSignals();
    // 9., 10.
    if (!m_poSettings->sGetTemplateFilePath().isEmpty())
        vStoreReportTemplate();
    vCollectTemplateResources();
    // 11.
    vStoreSetupFile();
    // 12.
    if (m_poSettings->bGetUseTmpFile() && m_oData.bSaveData && !bTemplateCopy && !bKeepData)
        vSaveTemporaryData();
    else
        QDir().mkpath(m_oData.sGetDataFolder());
    // 13. A project file that could not be written is a failed save.
    const bool bWritten = bWriteProjectFileAt(m_oData.sFilePath, [this](QSettings& oFile) {
        if (m_oCalcChInfos.isEmpty())
            return;
        oFile.beginGroup(QStringLiteral("CalcChInfos"));
        for (int i = 0; i < m_oCalcChInfos.size(); ++i) {
            oFile.setValue(QStringLiteral("ChName%1").arg(i), m_oCalcChInfos.at(i).sName);
            oFile.setValue(QStringLiteral("ChColor%1").arg(i), m_oCalcChInfos.at(i).oColor);
            oFile.setValue(QStringLiteral("ChId%1").arg(i), m_oCalcChInfos.at(i).lId);
        }
        oFile.endGroup();
    });
    if (!bWritten) {
        m_sFailedFile = m_oData.sFilePath;
        if (m_sFailedCause.isEmpty())
            m_sFailedCause = QVX_SettingsFileText::sWriteFailureCause(m_oData.sFilePath);
        return 2;
    }
    // 14.
    m_poSettings->vUpdateRecentConfigInfo(m_oData.sFilePath, m_oData.sDescription);
    // 15.
    QDir().mkpath(m_oData.sGetFolder() + QStringLiteral("export/"));
    // 16.
    Q_EMIT sigUpdateNavigator();
    bStored = true;
    Q_UNUSED(bSamePath);
    return 0;
}

// --- New project -----------------------------------------------------------------

uint32_t QVX_Project::bNewProject(int32_t lType)
{
    // 1.
    ProjectData oRecord;
    oRecord.sLocation = m_poSettings->sGetProjectDir();
    {
        QVX_DlgProjectSettings oDialog(&oRecord, 0, false, nullptr);
        if (oDialog.exec() != QDialog::Accepted)
            return 1;
    }
    // 2.
    bool bEmpty = false;
    bool bDecide = false;
    if (lType == 2) {
        QMessageBox oBox(QMessageBox::Question, tr("New Project"),
                         tr("Start new project with empty workspace or keep current setup ?"), QMessageBox::NoButton,
                         nullptr);
        QPushButton* poEmpty = oBox.addButton(tr(" Empty Workspace "), QMessageBox::ActionRole);
        oBox.addButton(tr(" Current Setup "), QMessageBox::ActionRole);
        QPushButton* poCancel = oBox.addButton(tr("Cancel"), QMessageBox::ActionRole);
        oBox.exec();
        if (oBox.clickedButton() == poCancel)
            return 1;
        bEmpty = oBox.clickedButton() == poEmpty;
    } else if (lType == 1) {
        bEmpty = true;
    } else if (lType == 3) {
        bDecide = true;
    }
    // The new project must not be cleared over the folder of the open one.
    if (!bTargetFolderAllowed(oRecord.sFilePath, m_oData.bOpen ? m_oData.sFilePath : QString(), true))
        return 2;
    // 3.
    QString sTemporaryFolder;
    if (m_oData.bOpen) {
        if (m_oData.bTemporary) {
            sTemporaryFolder = m_oData.sGetFolder();
            vCloseProjectData(m_oData, false, true);
        } else {
            vCloseProjectData(m_oData, true, true);
        }
    }
    m_bCreating = true;
    // 4.
    if (bEmpty && m_poHost)
        m_poHost->vResetForProject();
    // 5.
    oRecord.bSaveData = false;
    if (bDecide && m_poSettings->bGetUseTmpFile())
        vDecideSaveData(oRecord);
    // 6.
    uint32_t dwResult = dwStoreProject(oRecord, false, false);
    if (dwResult != 0) {
        m_bCreating = false;
        return dwResult;
    }
    // 7.
    if (!bEmpty) {
        m_oData.bOpen = true;
        m_poSettings->vAddRecentConfig(m_oData.sFilePath, m_oData.sDescription);
        Q_EMIT sigFileSettingsChanged();
        Q_EMIT sigProjectOpen(true);
        if (m_poHost)
            m_poHost->poProjectWindow()->setWindowTitle(m_poSettings->sGetProgramTitle() + QStringLiteral("     [") +
                                           m_oData.sGetName() + QLatin1Char(']'));
    } else {
        dwResult = dwOpenProject(m_oData.sFilePath);
    }
    // 8.
    m_bCreating = false;
    // 9. The temporary folder goes only once its data are safe.
    if (!sTemporaryFolder.isEmpty())
        vTakeOverTemporaryData(sTemporaryFolder, m_oData.sGetDataFolder(), QStringList());
    return dwResult;
}

void QVX_Project::vTakeOverTemporaryData(const QString& sTemporaryFolder, const QString& sTargetData,
                                         const QStringList& lsLeaveOut)
{
    if (!bCopyDataFiles(sTemporaryFolder + QStringLiteral("data/"), sTargetData, lsLeaveOut)) {
        const QString sKept = sKeepTemporaryFolder(sTemporaryFolder);
        const QString sText = tr("An error occurred while saving data files to project.") + QLatin1Char('\n') +
                              tr("The data stay in %1.").arg(QDir::toNativeSeparators(sKept + QStringLiteral("data/")));
        QMessageBox::critical(nullptr, tr("Save Project"), sText, QMessageBox::Ok);
        return;
    }
    // Only the program's own temporary folder is ever removed.
    const QString sCanonical = QFileInfo(sTemporaryFolder).canonicalFilePath();
    const QString sProjects = QDir(m_poSettings->sGetProjectDir()).canonicalPath();
    if (!sCanonical.isEmpty() && !sProjects.isEmpty() && sCanonical == sProjects + QLatin1Char('/') + kTemporaryName)
        bRemoveFolder(sCanonical);
    else
        qWarning().noquote() << "Temporary project folder" << sTemporaryFolder << "is kept";
}

QString QVX_Project::sKeepTemporaryFolder(const QString& sTemporaryFolder)
{
    // The next temporary project empties "~unknown": data that could not be
    // taken over move aside under a free name first.
    QString sFolder = sTemporaryFolder;
    if (sFolder.endsWith(QLatin1Char('/')))
        sFolder.chop(1);
    const QString sAside = sUniqueFolderName(sFolder, QStringLiteral("~"));
    if (!sAside.isEmpty() && QDir().rename(sFolder, sAside))
        return sAside + QLatin1Char('/');
    qWarning().noquote() << "The temporary project folder" << sFolder << "could not be moved aside";
    return sFolder + QLatin1Char('/');
}

// --- Save and save as ----------------------------------------------------------------

uint32_t QVX_Project::dwSaveProject()
{
    // 1.
    ProjectData oCopy = m_oData;
    bool bKeep = false;
    if (m_poSettings->bGetUseTmpFile()) {
        const QString sOwnData = m_oData.sGetDataFolder() + m_oData.sGetName() + kDataSuffix;
        if (bStored && QFileInfo(sOwnData).isFile())
            bKeep = true;
        else
            vDecideSaveData(oCopy);
    }
    // 2.
    return dwStoreProject(oCopy, false, bKeep);
}

QVX_Project::WorkFolders QVX_Project::oMoveFoldersToCopy(const QString& sFrom, const QString& sTo)
{
    const WorkFolders oBefore{m_poSettings->sGetExportDir(), m_poSettings->sGetImportDir()};
    const QString sInside = QDir::cleanPath(sFrom) + QLatin1Char('/');
    auto sMoved = [&](const QString& sFolder) {
        const QString sClean = QDir::cleanPath(sFolder) + QLatin1Char('/');
        if (sFrom.isEmpty() || sTo.isEmpty() || !sClean.startsWith(sInside))
            return sFolder;
        return QDir::cleanPath(sTo) + QLatin1Char('/') + sClean.mid(sInside.size());
    };
    m_poSettings->vSetExportDir(sMoved(oBefore.sExport));
    m_poSettings->vSetImportDir(sMoved(oBefore.sImport));
    return oBefore;
}

void QVX_Project::vRestoreFolders(const WorkFolders& oFolders)
{
    m_poSettings->vSetExportDir(oFolders.sExport);
    m_poSettings->vSetImportDir(oFolders.sImport);
}

uint32_t QVX_Project::dwSaveProjectAs()
{
    // 1.
    const QString sOldFolder = m_oData.sGetFolder();
    const QString sOldData = m_oData.sGetDataFolder();
    const QStringList lsLeaveOut{m_oData.sGetName() + kDataSuffix};
    const QString sOldExport = m_oData.sGetFolder() + QStringLiteral("export/");
    const QString sOldPath = m_oData.sFilePath;
    const bool bWasTemporary = m_oData.bOpen && m_oData.bTemporary;
    // 2.
    ProjectData oCopy = m_oData;
    {
        QVX_DlgProjectSave oDialog(&oCopy, 0, false, nullptr);
        if (oDialog.exec() != QDialog::Accepted)
            return 0;
    }
    // 3.
    const bool bSame = oCopy.sFilePath == sOldPath;
    if (!bSame && !bTargetFolderAllowed(oCopy.sFilePath, sOldPath, false))
        return 2;
    if (!bSame && QFileInfo(oCopy.sGetFolder()).exists() && !bRemoveFolder(oCopy.sGetFolder())) {
        qWarning().noquote() << "Save as: the project folder" << oCopy.sGetFolder() << "could not be removed";
        return 2;
    }
    // 4.
    if (m_poSettings->bGetUseTmpFile())
        vDecideSaveData(oCopy);
    // The current data file moves with the project: the old project's own
    // file becomes the new one's own, another keeps its name in the new
    // "data/" folder. One still named after the old project would name no
    // file of the new project.
    if (!bSame) {
        auto sMoved = [&](const QString& sPath) {
            const QString sName = QFileInfo(sPath).fileName();
            return oCopy.sGetDataFolder() + (sName == lsLeaveOut.first() ? oCopy.sGetName() + kDataSuffix : sName);
        };
        if (!oCopy.sCurrentFile.isEmpty())
            oCopy.sCurrentFile = sMoved(oCopy.sCurrentFile);
    }
    // 5. The copy's setup names its own folders, not the original's,
    // which would take its exports while the original exists.
    const WorkFolders oFolders = bSame ? WorkFolders{m_poSettings->sGetExportDir(), m_poSettings->sGetImportDir()}
                                       : oMoveFoldersToCopy(sOldFolder, oCopy.sGetFolder());
    const int lEarlier = m_oEarlierData.size();
    const uint32_t dwStore = dwStoreProject(oCopy, false, false);
    if (dwStore != 0) {
        // The previous project stays the current one.
        if (m_oEarlierData.size() > lEarlier)
            m_oData = m_oEarlierData.takeLast();
        vRestoreFolders(oFolders);
        return dwStore;
    }
    // 6.
    bool bDataCopied = true;
    if (!bSame) {
        // A temporary project's folder is removed below only when its
        // files are safe in the new project; otherwise it moves aside.
        bDataCopied = bCopyDataFiles(sOldData, m_oData.sGetDataFolder(), lsLeaveOut);
        if (!bDataCopied) {
            QString sText = tr("An error occurred while saving data files to project.");
            if (bWasTemporary)
                sText += QLatin1Char('\n') +
                         tr("The data stay in %1.")
                             .arg(QDir::toNativeSeparators(sKeepTemporaryFolder(sOldFolder) + QStringLiteral("data/")));
            QMessageBox::critical(nullptr, tr("Save Project"), sText, QMessageBox::Ok);
        }
        vCopyFolderFiles(sOldExport, m_oData.sGetFolder() + QStringLiteral("export/"));
    }
    // 7.
    const bool bReopen = !m_poSettings->bGetUseTmpFile() || m_oData.bSaveData;
    if (!bSame && !m_oEarlierData.isEmpty()) {
        ProjectData oEarlier = m_oEarlierData.takeLast();
        vCloseProjectData(oEarlier, bDataCopied, bReopen);
    }
    if (bReopen)
        return dwOpenProject(m_oData.sFilePath);
    m_oData.bOpen = true;
    m_poSettings->vAddRecentConfig(m_oData.sFilePath, m_oData.sDescription);
    if (m_poHost)
        m_poHost->poProjectWindow()->setWindowTitle(m_poSettings->sGetProgramTitle() + QStringLiteral("     [") +
                                       m_oData.sGetName() + QLatin1Char(']'));
    return 0;
}

// --- The temporary project ----------------------------------------------------------

void QVX_Project::vCreateTemporaryProject()
{
    // 1. A "~unknown" that is a link goes as a link; what it names stays.
    const QString sFolder = m_poSettings->sGetProjectDir() + kTemporaryName;
    ProjectData oRecord;
    if (!bRemoveFolder(sFolder))
        qWarning().noquote() << "The temporary project folder" << sFolder << "could not be emptied";
    // 2.
    oRecord.vSetFilePath(sFolder + QLatin1Char('/') + kTemporaryName + kProjectSuffix);
    // 3.
    m_bCreating = true;
    m_poSettings->m_dwStreamModePreviewCalc = 1;
    oRecord.bTemporary = true;
    // 4.
    if (dwStoreProject(oRecord, false, false) == 0) {
        m_oData.bOpen = true;
        Q_EMIT sigProjectOpen(true);
    }
    // 5.
    m_bCreating = false;
}

// --- What a save brings into the project ----------------------------------------------

bool QVX_Project::bSaveCachedResult(QVX_File* poRecord, const QString& sTarget)
{
    std::vector<QVX_Channel*> voChannels;
    for (QVX_FileChannel* poChannel : poRecord->voGetChannels())
        if (poChannel && poChannel->bIsDataValid())
            voChannels.push_back(poChannel);
    if (voChannels.empty())
        return false;
    return bSaveChannelsToFile(sTarget, voChannels, voChannels.back()->poGetFileChannel()->qwGetLen(true));
}

void QVX_Project::vStoreCalcAndImportFiles()
{
    const QString sFolder = m_oData.sGetFolder();
    m_oCalcChInfos.clear();
    // A file read again by a loaded setup carries the import mark on its
    // record only, not on its channels: it counts as imported all the same,
    // and as lying in the import folder when its path does (this project's,
    // or that of the project it is saved from).
    QStringList lsImportFolders{QDir::cleanPath(m_oData.sGetImportFolder()) + QLatin1Char('/')};
    if (!m_oEarlierData.isEmpty())
        lsImportFolders << QDir::cleanPath(m_oEarlierData.last().sGetImportFolder()) + QLatin1Char('/');
    auto bInImportFolder = [&lsImportFolders](const QString& sPath) {
        const QString sClean = QDir::cleanPath(sPath);
        for (const QString& rsFolder : lsImportFolders)
            if (rsFolder.size() > 1 && sClean.startsWith(rsFolder))
                return true;
        return false;
    };
    // 1.
    QStringList lsImports;
    QStringList lsCalcs;
    // Results that hold data: a calculation that has not run again since
    // the open (its file still empty) never replaces what the project kept.
    QStringList lsComputed;
    const int32_t lCount = m_poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
        QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        if (!poFile || poFile->bIsEasyGenerator() || !poFile->poGetFile())
            continue;
        const QString sPath = poFile->poGetFile()->sGetPath();
        const bool bImported = poFile->bIsImported() || poFile->poGetFile()->bIsImported();
        if (bImported && (poFile->bIsImportFolder() || bInImportFolder(sPath))) {
            if (!lsImports.contains(sPath))
                lsImports << sPath;
        } else if (poFile->bIsResult()) {
            m_oCalcChInfos.append({poFile->sGetName(), poFile->oGetColor(), poFile->lGetChID()});
            if (!lsCalcs.contains(sPath))
                lsCalcs << sPath;
            if (poFile->bIsDataValid() && !lsComputed.contains(sPath))
                lsComputed << sPath;
        }
    }
    // 2.
    m_oData.oCalcFiles.clear();
    m_oData.oImportFiles.clear();
    // 3.
    if (!lsImports.isEmpty()) {
        const QString sImport = m_oData.sGetImportFolder();
        QDir().mkpath(sImport);
        for (const QString& rsPath : qAsConst(lsImports)) {
            QVX_File* poRecord = m_poSettings->poFindFileStorage(rsPath);
            if (!poRecord)
                continue;
            QString sTarget = sImport + QFileInfo(rsPath).completeBaseName() + kDataSuffix;
            if (rsPath == sTarget && poRecord->lGetFormat() == QVX_File::kFormatNative) {
                m_oData.oImportFiles << QFileInfo(sTarget).fileName();
                continue;
            }
            // A stale file of that name must not push the import out of the
            // project: the first free name takes it.
            if (bExistsAny(sTarget))
                sTarget = sFreeNumberedPath(sTarget);
            if (sTarget.isEmpty())
                continue;
            if (poRecord->lGetFormat() == QVX_File::kFormatNative) {
                if (bCopyNew(rsPath, sTarget))
                    m_oData.oImportFiles << QFileInfo(sTarget).fileName();
                continue;
            }
            std::vector<QVX_Channel*> voChannels;
            for (int32_t i = 0; i < lCount; ++i) {
                QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poFile && poFile->poGetFile() == poRecord)
                    voChannels.push_back(poFile);
            }
            if (voChannels.empty())
                continue;
            const int64_t llLen = voChannels.back()->poGetFileChannel()->qwGetLen(true);
            if (bSaveChannelsToFile(sTarget, voChannels, llLen)) {
                poRecord->vSetFormat(QVX_File::kFormatNative);
                poRecord->vSetPath(sTarget);
                // The record is found under its new path from now on; the
                // original file, imported again, gets a record of its own.
                if (!m_poSettings->poFindFileStorage(sTarget))
                    m_poSettings->vRenameFileStorage(rsPath, sTarget);
                m_oData.oImportFiles << QFileInfo(sTarget).fileName();
            }
        }
    }
    // 4.
    const QString sCalc = sFolder + QStringLiteral("calculations/");
    QStringList lsOnDisk;
    if (QFileInfo(sCalc).isDir())
        lsOnDisk = QDir(sCalc).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    if (!lsCalcs.isEmpty()) {
        QDir().mkpath(sCalc);
        for (const QString& rsPath : qAsConst(lsCalcs)) {
            // A result kept in the engine's cache has no file to copy: it is
            // written out as a data file of its own.
            QVX_File* poRecord = m_poSettings->poFindFileStorage(rsPath);
            const bool bCached = poRecord && poRecord->lGetFormat() != QVX_File::kFormatNative;
            QString sName = bCached ? QFileInfo(rsPath).completeBaseName() + kDataSuffix : QFileInfo(rsPath).fileName();
            QString sTarget = sCalc + sName;
            lsOnDisk.removeOne(sName);
            if (rsPath == sTarget) {
                m_oData.oCalcFiles << sName;
                continue;
            }
            if (!lsComputed.contains(rsPath) && QFileInfo(sTarget).isFile() && QFileInfo(sTarget).size() > 0
                && !m_oData.oCalcFiles.contains(sName)) {
                m_oData.oCalcFiles << sName;
                continue;
            }
            if (bExistsAny(sTarget)) {
                if (m_oData.oCalcFiles.contains(sName)) {
                    const QFileInfo oTarget(sTarget);
                    for (int j = 0; j < 100000; ++j) {
                        sTarget = sCalc + oTarget.completeBaseName() + QLatin1Char('_') + QString::number(j) +
                                  QLatin1Char('.') + oTarget.suffix();
                        if (!bExistsAny(sTarget))
                            break;
                    }
                    sName = QFileInfo(sTarget).fileName();
                    lsOnDisk.removeOne(sName);
                } else {
                    // The current result replaces an older file of its name.
                    QFile::remove(sTarget);
                }
            }
            if (bCached ? bSaveCachedResult(poRecord, sTarget) : bCopyNew(rsPath, sTarget))
                m_oData.oCalcFiles << sName;
        }
    }
    // 5. Results of calculations that no longer exist.
    for (const QString& rsName : qAsConst(lsOnDisk))
        QFile::remove(sCalc + rsName);
}

void QVX_Project::vStoreEasyGeneratorSignals()
{
    // 1.
    m_oData.oEasyGeneratorFiles.clear();
    m_sGeneratorSignalFile.clear();
    m_lGeneratorSignalStored = 0;
    m_oGeneratorChannelIds.clear();
    m_oGeneratorColors.clear();
    // 2.
    const QString sSetups = m_oData.sGetSetupsFolder();
    QDir().mkpath(sSetups);
    const QString sName = m_oData.sGetName() + QStringLiteral(".qvxeas");
    // A project without the program around it (no host) has no generator.
    if (m_poHost) {
        if (!m_poHost->bStoreEasyGeneratorSetup(sSetups + sName))
            qWarning().noquote() << "Easy-generator setup" << sSetups + sName << "could not be written";
        m_oData.oEasyGeneratorFiles << sName;
    }
    // 3.
    if (m_poHost && m_poHost->bEasyGeneratorShown())
        return;
    std::vector<QVX_Channel*> voSignals;
    const int32_t lCount = m_poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
        QVX_DevAOChannel* poOutput = poChannel ? poChannel->poToDevAOChannel() : nullptr;
        QVX_Channel* poAssigned = poOutput ? poOutput->poGetAssignedChannel() : nullptr;
        QVX_FileChannel* poSignal = poAssigned ? poAssigned->poGetFileChannel() : nullptr;
        if (poSignal && poSignal->bIsEasyGenerator() && poSignal->bIsDataValid())
            voSignals.push_back(poSignal);
    }
    if (voSignals.empty())
        return;
    const int64_t llLen = voSignals.back()->poGetFileChannel()->qwGetLen(true);
    if (QMessageBox::question(nullptr, tr("Export Easy Generator Signals"),
                              tr("Store assigned Easy Generator signals to project ?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    const QString sImport = m_oData.sGetImportFolder();
    QDir().mkpath(sImport);
    const QString sTarget = sImport + QStringLiteral("easygenerator") + kDataSuffix;
    if (!bSaveChannelsToFile(sTarget, voSignals, llLen))
        return;
    m_sGeneratorSignalFile = sTarget;
    m_lGeneratorSignalStored = 1;
    for (QVX_Channel* poSignal : voSignals) {
        m_oGeneratorChannelIds << poSignal->lGetChID();
        m_oGeneratorColors << poSignal->oGetColor();
    }
    bGeneratorSignalsStored = true;
}

void QVX_Project::vSaveTemporaryData()
{
    // 1.
    const QString sData = m_oData.sGetDataFolder();
    QDir().mkpath(sData);
    QString sTarget = sData + m_oData.sGetName() + kDataSuffix;
    // Protected data files are never overwritten, whichever temporary
    // storage holds the data.
    if (m_oData.bDataWriteProtection && bExistsAny(sTarget)) {
        const QString sFree = sFreeNumberedPath(sTarget);
        if (sFree.isEmpty())
            return;
        const QString sText = tr("The data files of this project are write protected.\nSave data to a new file (") +
                              QLatin1Char('"') + QFileInfo(sFree).fileName() + QLatin1Char('"') + QStringLiteral(") ?");
        if (QMessageBox::question(nullptr, tr("Overwrite Protection"), sText, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::No)
            return;
        sTarget = sFree;
    }
    // 2.
    if (m_poSettings->bGetKeepInRAM()) {
        std::vector<QVX_Channel*> voChannels;
        int64_t llLen = 0;
        const int32_t lCount = m_poSettings->lGetChannelCount();
        for (int32_t i = 0; i < lCount; ++i) {
            QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
            QVX_DeviceChannel* poCard = poChannel ? poChannel->poToDeviceChannel() : nullptr;
            QVX_FileChannel* poFile = poCard ? poCard->poGetFileChannel() : nullptr;
            if (!poCard || !poCard->bIsEnabled() || !poFile || !poFile->bIsDataValid())
                continue;
            voChannels.push_back(poCard);
            llLen = std::max(llLen, poFile->qwGetLen(true));
        }
        if (bSaveChannelsToFile(sTarget, voChannels, llLen)) {
            m_oData.vAddDataFile(sTarget);
            vTakeAsCurrentFile(sTarget);
        }
        return;
    }
    // 3.
    const QVX_File* poTemp = m_poSettings->poGetTempFile();
    if (!poTemp || !QFileInfo(poTemp->sGetPath()).isFile())
        return;
    auto* poJob = new QVX_ProjectJobs(m_poControl);
    poJob->vAddCopy(poTemp->sGetPath(), sTarget);
    if (dwRunProjectJob(poJob) != 0) {
        const QString sText = tr("Temporary data could not be saved to project.");
        if (m_poHost)
            m_poHost->vShowProjectMessage(1, sText);
        else
            QMessageBox::warning(nullptr, tr("Save Project"), sText);
        return;
    }
    m_oData.vAddDataFile(sTarget);
    vTakeAsCurrentFile(sTarget);
}

void QVX_Project::vTakeAsCurrentFile(const QString& sPath)
{
    // A project without a current file shows the data it stored when it
    // opens again: the file is named, so that its loss can be told.
    if (m_oData.sCurrentFile.isEmpty())
        m_oData.sCurrentFile = sPath;
}
