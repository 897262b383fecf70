// SPDX-License-Identifier: GPL-3.0-or-later
// Project templates (".qvxprt": a zipped project folder whose files carry
// the template's name) and the images of the project's report templates.
#include "project/qvx_project.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QSettings>
#include <QtDebug>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "project/dialogs/qvx_dlgprojectsave.h"
#include "project/qvx_projectjobs.h"
#include "settings/qvx_settings.h"

namespace {
const QString kJobTitle = QStringLiteral("Create template file...");
const QString kJobIcon = QStringLiteral(":/resources/images/save_project_template.png");
constexpr int kMaxTemplateImages = 64;
// An image of exactly 64 MB (67,108,864 bytes) still passes, because the check refuses only larger
// ones.
constexpr qint64 kMaxImageBytes = 64LL * 1024 * 1024;

// Moves a file or a folder with one rename, without any copying, so both paths must be on the same
// file system. A file already at the target is replaced without asking, a folder only when it is
// empty. On failure errno holds the reason, which the caller may log.
bool bMovePath(const QString& sFrom, const QString& sTo)
{
    return std::rename(QFile::encodeName(sFrom).constData(), QFile::encodeName(sTo).constData()) == 0;
}

// A regular file reached without a link, of at most kMaxImageBytes, that
// the image reader takes for an image; otherwise a log line says why not.
bool bUsableImage(const QString& sPath)
{
    struct stat stInfo {};
    // lstat describes the entry itself, so a link in the last part of the path is seen as a link
    // and fails the S_ISREG check below.
    if (::lstat(QFile::encodeName(sPath).constData(), &stInfo) != 0)
        return false;  // deleted on disk: left out without a word
    const QFileInfo oInfo(sPath);
    // The canonical path has all links resolved, so it differs from the cleaned absolute path as
    // soon as a parent folder is a link. With /a/pics leading to /b/pics, /a/pics/x.png becomes
    // /b/pics/x.png and is left out.
    if (!S_ISREG(stInfo.st_mode) || oInfo.canonicalFilePath() != QDir::cleanPath(oInfo.absoluteFilePath())) {
        qInfo().noquote() << "Report template image left out (not a plain file or reached through a link):" << sPath;
        return false;
    }
    if (stInfo.st_size > kMaxImageBytes) {
        qInfo().noquote() << "Report template image left out (larger than 64 MB):" << sPath;
        return false;
    }
    // The format is found from the start of the file's content, so this needs no full decoding,
    // and a damaged image can still pass.
    if (QImageReader::imageFormat(sPath).isEmpty()) {
        qInfo().noquote() << "Report template image left out (not an image):" << sPath;
        return false;
    }
    return true;
}
}  // namespace

// Keeps templates/resources/ in step with the templates: templates/a.xml owns the folder
// resources/a. Folders whose template is gone are removed first, then each template's images are
// copied into its own folder.
void QVX_Project::vCollectTemplateResources()
{
    // The plain concatenation relies on sGetFolder() ending with "/".
    const QString sTemplates = m_oData.sGetFolder() + QStringLiteral("templates/");
    const QString sResources = sTemplates + QStringLiteral("resources/");
    // 1.
    const QStringList lsFiles = QDir(sTemplates).entryList(QDir::Files, QDir::Unsorted);
    const QStringList lsFolders = QDir(sResources).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // 2.
    for (const QString& rsFolder : lsFolders)
        if (!lsFiles.contains(rsFolder + QStringLiteral(".xml")))
            bRemoveFolder(sResources + rsFolder);
    // 3.
    for (const QString& rsFile : lsFiles) {
        if (!rsFile.endsWith(QLatin1String(".xml")))
            continue;
        QStringList lsImages;
        // The host reads the template. Without a host, or with a file it cannot read, the template
        // is skipped and its resource folder stays as it is.
        if (!m_poHost || !m_poHost->bReadTemplateImagePaths(sTemplates + rsFile, &lsImages))
            continue;
        if (lsImages.isEmpty())
            continue;
        // Cuts the four characters of ".xml": "report.xml" gives "report", the same pairing the
        // removal above tests for.
        const QString sFolder = sResources + rsFile.left(rsFile.size() - 4);
        QDir().mkpath(sFolder);
        int lCopied = 0;
        for (const QString& rsImage : lsImages) {
            if (!bUsableImage(rsImage))
                continue;
            // The limit is per template and counts the copies made in this run. The loop goes on
            // after it is reached so that each further usable image gets its log line.
            if (lCopied >= kMaxTemplateImages) {
                qInfo().noquote() << "Report template image left out (more than 64 images):" << rsImage;
                continue;
            }
            // Only the file name is kept, so of two images with the same name from different
            // folders the first one listed wins.
            const QString sTarget = sFolder + QLatin1Char('/') + QFileInfo(rsImage).fileName();
            const QFileInfo oTarget(sTarget);
            // exists() follows links and is false for a link that leads nowhere, hence the extra
            // isSymLink(). An image copied earlier stays as it is.
            if (oTarget.exists() || oTarget.isSymLink())
                continue;
            if (QFile::copy(rsImage, sTarget))
                ++lCopied;
        }
    }
}

// Stores the project as a temporary copy named after the template, zips that copy's folder and
// then makes the earlier record current again. Returns 0 when done or when the user cancels, 2
// when no folder name for the copy was found, else the code of the store or the zip job.
uint32_t QVX_Project::dwSaveProjectAsTemplate()
{
    // 1.
    const QString sOldData = m_oData.sGetDataFolder();
    // Folder and name are read before the store, because from then until step 8 m_oData is used as
    // the record of the copy.
    const QString sName = m_oData.sGetName();
    // 2.
    ProjectData oCopy = m_oData;
    oCopy.vSetFilePath(m_poSettings->sGetProjectDir() + sName + QStringLiteral(".qvxprt"));
    oCopy.vClearProjectFieldValues();
    // 3.
    {
        // The dialog edits oCopy only, so cancelling leaves the open project's record untouched.
        QVX_DlgProjectSave oDialog(&oCopy, 2, true, nullptr);
        if (oDialog.exec() != QDialog::Accepted)
            return 0;
    }
    // 4.
    const QString sTemplateFile = oCopy.sFilePath;
    const QFileInfo oTemplate(sTemplateFile);
    // For /t/Base.qvxprt the name is "Base" and the project file in the copy becomes Base.qvxprj.
    // dwOpenProjectTemplate looks for files with this name when it renames them.
    const QString sTemplateName = oTemplate.completeBaseName();
    const QString sCopyFolder = sUniqueFolderName(oTemplate.absolutePath() + QStringLiteral("/template"),
                                                  QStringLiteral("~"));
    if (sCopyFolder.isEmpty())
        return 2;
    oCopy.vSetFilePath(sCopyFolder + QLatin1Char('/') + sTemplateName + QStringLiteral(".qvxprj"));
    // 5. The template's setup names no folder of this project: a project
    // made from it exports into its own.
    const WorkFolders oFolders = oMoveFoldersToCopy(m_oData.sGetFolder(), oCopy.sGetFolder());
    // The size before the store tells step 8 whether the store added a record. Taking the last one
    // without this check could bring back the record of some other project.
    const int lEarlier = m_oEarlierData.size();
    // The folders are restored right after this call whatever it returns, so a failed store does
    // not leave them pointing into the copy.
    const uint32_t dwStore = dwStoreProject(oCopy, true, false);
    vRestoreFolders(oFolders);
    uint32_t dwResult = dwStore;
    // 6.
    if (dwStore == 0) {
        if (m_oData.bSaveData) {
            auto* poCopyJob = new QVX_ProjectJobs(m_poControl, tr("Create template file..."), QIcon(kJobIcon));
            if (!bCopyDataFiles(sOldData, m_oData.sGetDataFolder(), QStringList(), poCopyJob))
                QMessageBox::critical(nullptr, tr("Save Project"),
                                      tr("An error occurred while saving data files to project."), QMessageBox::Ok);
            // The project's own data file gets the neutral name temp.qvxdat, which
            // dwOpenProjectTemplate later turns into the new project's name.
            const QString sOwn = m_oData.sGetDataFolder() + sName + QStringLiteral(".qvxdat");
            if (m_poSettings->bGetUseTmpFile() && QFileInfo(sOwn).isFile())
                bMovePath(sOwn, m_oData.sGetDataFolder() + QStringLiteral("temp.qvxdat"));
        }
        auto* poZip = new QVX_ProjectJobs(m_poControl, tr("Create template file..."), QIcon(kJobIcon));
        // m_oData still stands for the copy here, so this must run before the copy is removed and
        // the record is put back.
        poZip->vSetZip(sTemplateFile, m_oData.sGetFolder(), m_oData.bSaveData, 0);
        dwResult = static_cast<uint32_t>(dwRunProjectJob(poZip));
    }
    // 7. The copy was made here and is ours to remove.
    bRemoveFolder(sCopyFolder);
    // 8.
    if (m_oEarlierData.size() > lEarlier)
        m_oData = m_oEarlierData.takeLast();
    // 9.
    if (m_poHost)
        m_poHost->poProjectWindow()->setWindowTitle(m_poSettings->sGetProgramTitle() + QStringLiteral("     [") +
                                       m_oData.sGetName() + QLatin1Char(']'));
    return dwResult;
}

// Unpacks a template into a new project folder, renames the files that carry the template's name,
// adapts the entries that refer to them and opens the result. Returns 1 when the user cancels, 2
// for a target folder that is not allowed, 13 when unpacking or placing the folder fails, else the
// code of dwOpenProject.
uint32_t QVX_Project::dwOpenProjectTemplate(const QString& sTemplate)
{
    const QFileInfo oTemplate(sTemplate);
    // 1.
    ProjectData oRecord;
    oRecord.vSetFilePath(oTemplate.absolutePath() + QLatin1Char('/') + oTemplate.completeBaseName() +
                         QStringLiteral(".qvxprj"));
    // 2. The dialog has asked before an existing project folder is replaced.
    {
        QVX_DlgProjectSave oDialog(&oRecord, 0, false, nullptr);
        if (oDialog.exec() != QDialog::Accepted)
            return 1;
    }
    // Neither the open project's folder nor one around or inside it.
    if (!bTargetFolderAllowed(oRecord.sFilePath, m_oData.bOpen ? m_oData.sFilePath : QString(), false))
        return 2;
    const QString sFolder = QFileInfo(oRecord.sFilePath).absolutePath();
    // 3. Unpacked into a fresh folder beside the target and moved into place
    // only when complete: a failed or refused archive leaves nothing.
    const QString sStaging = sUniqueFolderName(sFolder, QStringLiteral("~"));
    if (sStaging.isEmpty())
        return 13;
    auto* poUnzip = new QVX_ProjectJobs(m_poControl);
    poUnzip->vSetUnzip(sTemplate, sStaging);
    const int32_t lUnzip = dwRunProjectJob(poUnzip);
    if (lUnzip != 0) {
        qWarning().noquote() << "Template" << sTemplate << "could not be unpacked:" << lUnzip;
        bRemoveFolder(sStaging);
        return 13;
    }
    // The old folder goes only after the archive has been unpacked completely, and it has to go
    // because a rename does not replace a folder with content. isSymLink() also finds a link that
    // leads nowhere.
    if ((QFileInfo(sFolder).exists() || QFileInfo(sFolder).isSymLink()) && !bRemoveFolder(sFolder)) {
        qWarning().noquote() << "Template: the project folder" << sFolder << "could not be replaced";
        bRemoveFolder(sStaging);
        return 13;
    }
    // The staging folder lies beside the target so that this can be a plain rename.
    if (!bMovePath(sStaging, sFolder)) {
        qWarning().noquote() << "Template: the unpacked project could not be moved to" << sFolder << std::strerror(errno);
        bRemoveFolder(sStaging);
        return 13;
    }
    // 4.
    const QString sT = oTemplate.completeBaseName();
    // In the examples below the template is "Base" (sT) and the new project "Run1" (sN).
    const QString sN = oRecord.sGetName();
    const QString sProject = sFolder + QLatin1Char('/');
    const QString sSetups = sProject + QStringLiteral("setups/");
    // 5.
    bool bSetupRenamed = false;
    if (QFileInfo(sSetups + sT + QStringLiteral(".qvxcfg")).isFile()) {
        bSetupRenamed = bMovePath(sSetups + sT + QStringLiteral(".qvxcfg"), sSetups + sN + QStringLiteral(".qvxcfg"));
        // The .dda file follows its setup: it is renamed only when the setup itself was.
        if (bSetupRenamed && QFileInfo(sSetups + sT + QStringLiteral(".qvxcfg.dda")).isFile())
            bMovePath(sSetups + sT + QStringLiteral(".qvxcfg.dda"), sSetups + sN + QStringLiteral(".qvxcfg.dda"));
    }
    // 6.
    bool bGeneratorRenamed = false;
    if (QFileInfo(sSetups + sT + QStringLiteral(".qvxeas")).isFile())
        bGeneratorRenamed =
            bMovePath(sSetups + sT + QStringLiteral(".qvxeas"), sSetups + sN + QStringLiteral(".qvxeas"));
    // 7.
    const QString sNewFile = sProject + sN + QStringLiteral(".qvxprj");
    // The order of the conditions matters: the project file is renamed first, and its entries are
    // rewritten only if that worked and at least one setup has a new name.
    if (QFileInfo(sProject + sT + QStringLiteral(".qvxprj")).isFile() &&
        bMovePath(sProject + sT + QStringLiteral(".qvxprj"), sNewFile) && (bSetupRenamed || bGeneratorRenamed)) {
        QSettings oFile(sNewFile, QSettings::IniFormat);
        // Walks the keys numbered from 0 until the first gap, at most 1024 of them, and changes
        // only entries with the template's base name. SetupFile0=setups/Base.qvxcfg becomes
        // setups/Run1.qvxcfg, while setups/Other.qvxcfg stays.
        auto fnRewrite = [&](const QString& sKey, const QString& sValue) {
            for (int n = 0; n < 1024 && oFile.contains(sKey.arg(n)); ++n)
                if (QFileInfo(oFile.value(sKey.arg(n)).toString()).completeBaseName() == sT)
                    oFile.setValue(sKey.arg(n), sValue);
        };
        if (bSetupRenamed) {
            fnRewrite(QStringLiteral("SetupFile%1"), QStringLiteral("setups/") + sN + QStringLiteral(".qvxcfg"));
            QSettings oSetup(sSetups + sN + QStringLiteral(".qvxcfg"), QSettings::IniFormat);
            // This entry gets the full path, unlike the entries in the project file, which are
            // relative to the project folder.
            oSetup.setValue(QStringLiteral("DirectDriverAccess"), sSetups + sN + QStringLiteral(".qvxcfg.dda"));
            oSetup.sync();
        }
        if (bGeneratorRenamed)
            fnRewrite(QStringLiteral("EasyGeneratorSetupFile%1"), QStringLiteral("setups/") + sN + QStringLiteral(".qvxeas"));
        oFile.sync();
    }
    // 8.
    const QString sData = sProject + QStringLiteral("data/");
    // The counterpart of the renaming in dwSaveProjectAsTemplate: data/temp.qvxdat becomes
    // data/Run1.qvxdat.
    if (QFileInfo(sData + QStringLiteral("temp.qvxdat")).isFile())
        bMovePath(sData + QStringLiteral("temp.qvxdat"), sData + sN + QStringLiteral(".qvxdat"));
    // The current file was named after the template's project: it is the
    // renamed data file now, or none when the template came without data.
    if (QFileInfo(sNewFile).isFile()) {
        QSettings oFile(sNewFile, QSettings::IniFormat);
        const QString sCurrent = oFile.value(QStringLiteral("CurrentFile")).toString();
        // An entry whose file exists in data/ is kept. Otherwise "Base.qvxdat" becomes
        // "Run1.qvxdat" if that file is there, else an empty value.
        if (!sCurrent.isEmpty() && !QFileInfo(sData + sCurrent).isFile()) {
            const QString sOwn = sN + QStringLiteral(".qvxdat");
            oFile.setValue(QStringLiteral("CurrentFile"), QFileInfo(sData + sOwn).isFile() ? sOwn : QString());
            oFile.sync();
        }
    }
    // 9.
    return dwOpenProject(sNewFile);
}
