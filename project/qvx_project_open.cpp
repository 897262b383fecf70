// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a project file, the cards a restart uses and reopening the
// calculation results of the open project.
#include "project/qvx_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QtDebug>

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>

#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "automation/qvx_filelock.h"
#include "interface/qvx_interface.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "project/qvx_projectlimits.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingsfiletext.h"
#include "settings/setupfile/setupfilelimits.h"

namespace {

// The option bit of the card synchronisation module: one card alone needs
// no module, whatever its project recorded.
constexpr uint32_t kSyncModuleFeature = 0x20;

// A count of the project file, read as 64 bits so that no value wraps, cut
// to its cap.
int lReadCount(const QSettings& oFile, const QString& sKey, int lCap, const QString& sWhat)
{
    bool bOk = false;
    qlonglong llCount = oFile.value(sKey, 0).toLongLong(&bOk);
    if (!bOk)
        llCount = 0;
    if (llCount > INT_MAX)
        llCount = INT_MAX;
    if (llCount < INT_MIN)
        llCount = INT_MIN;
    return QVX_ProjectLimits::lCapCount(static_cast<int>(llCount), lCap, sWhat);
}

uint32_t dwReadUnsigned(const QSettings& oFile, const QString& sKey, uint32_t dwDefault)
{
    if (!oFile.contains(sKey))
        return dwDefault;
    bool bOk = false;
    const qlonglong llValue = oFile.value(sKey).toLongLong(&bOk);
    return bOk ? static_cast<uint32_t>(llValue) : 0;
}

// True when the canonical path lies inside the canonical folder.
bool bIsInside(const QString& sCanonicalPath, const QString& sCanonicalFolder)
{
    return !sCanonicalPath.isEmpty() && !sCanonicalFolder.isEmpty()
           && sCanonicalPath.startsWith(sCanonicalFolder + QLatin1Char('/'));
}

// The canonical path of the project's sub-folder; empty when it is missing
// or is a link that leads elsewhere than into the project folder itself.
QString sCanonicalSubFolder(const QString& sProjectFolder, const QString& sSubFolder)
{
    const QString sProject = QFileInfo(sProjectFolder).canonicalFilePath();
    const QString sSub = QFileInfo(sProjectFolder + sSubFolder).canonicalFilePath();
    if (sProject.isEmpty() || sSub != sProject + QLatin1Char('/') + sSubFolder)
        return QString();
    return sSub;
}

bool bIsDataFileName(const QString& sName)
{
    return sName.endsWith(QLatin1String(".qvxdat")) || sName.endsWith(QLatin1String(".bin"))
           || sName.endsWith(QLatin1String(".wav"));
}

QString sBaseName(const QString& sName)
{
    const int lDot = sName.indexOf(QLatin1Char('.'));
    return lDot < 0 ? sName : sName.left(lDot);
}

// The plain files of a folder in the order the folder lists them.
QStringList lsFolderFilesUnsorted(const QString& sFolder)
{
    QStringList lsNames;
    const QByteArray oFolder = QFile::encodeName(sFolder);
    DIR* poDir = ::opendir(oFolder.constData());
    if (!poDir)
        return lsNames;
    const int lDirFd = ::dirfd(poDir);
    while (const struct dirent* poEntry = ::readdir(poDir)) {
        struct stat stInfo {};
        if (::fstatat(lDirFd, poEntry->d_name, &stInfo, 0) != 0 || !S_ISREG(stInfo.st_mode))
            continue;
        lsNames.append(QFile::decodeName(poEntry->d_name));
    }
    ::closedir(poDir);
    return lsNames;
}

}  // namespace

QStringList QVX_Project::lsWithoutSplitSlices(const QStringList& lsNames)
{
    QStringList lsKept;
    QStringList lsKeptBases;
    for (const QString& sName : lsNames) {
        const QString sBase = sBaseName(sName);
        bool bSlice = false;
        // A slice's base is a kept base + "_" + exactly five digits.
        if (sBase.size() > 6 && sBase.at(sBase.size() - 6) == QLatin1Char('_')) {
            bool bDigits = true;
            for (int i = sBase.size() - 5; i < sBase.size(); ++i)
                bDigits = bDigits && sBase.at(i) >= QLatin1Char('0') && sBase.at(i) <= QLatin1Char('9');
            bSlice = bDigits && lsKeptBases.contains(sBase.left(sBase.size() - 6));
        }
        if (bSlice)
            continue;
        lsKept.append(sName);
        lsKeptBases.append(sBase);
    }
    return lsKept;
}

bool QVX_Project::bIsOwnDataFile(const QString& sPath)
{
    // The project opens its native data files itself: one of its "data/"
    // folder, or, while the open loads its own setup, one of a "data/"
    // folder (named in the setup as it lay when the setup was saved,
    // perhaps in the project's earlier folder). Files imported from there
    // in other formats are the setup's to read again.
    if (!m_oData.bOpen || !sPath.endsWith(QLatin1String(".qvxdat")))
        return false;
    const QFileInfo oInfo(sPath);
    if (QDir::cleanPath(oInfo.absolutePath()) == QDir::cleanPath(m_oData.sGetDataFolder()))
        return true;
    // A copy of the project must not pull in the data of the folder it was
    // copied from, whatever it holds itself.
    return m_bLoadingOwnSetup && oInfo.dir().dirName() == QLatin1String("data");
}

QString QVX_Project::sChooseCurrentFile(QSettings& oFile) const
{
    const QList<ProjectData::DataFileEntry> loFiles = m_oData.oGetSortedDataFiles(0);
    if (loFiles.isEmpty())
        return QString();
    // A bare file name; one with a folder in it names none of the files.
    const QString sCurrent = oFile.value(QStringLiteral("CurrentFile")).toString();
    if (!sCurrent.isEmpty() && !sCurrent.contains(QLatin1Char('/')))
        for (const ProjectData::DataFileEntry& oEntry : loFiles)
            if (QFileInfo(oEntry.sPath).fileName() == sCurrent)
                return oEntry.sPath;
    return loFiles.first().sPath;
}

bool QVX_Project::bIsProjectFile(const QString& sPath)
{
    // What the project writer makes: an INI file the settings library reads
    // without a format error, holding the keys every project file has. Any
    // other file (random bytes, another program's settings) is refused
    // before anything is written beside it. The format is checked on the
    // file's own text: the library's status tells of a format error only on
    // its first read of a path, so a second open would pass unchecked.
    {
        QFile oText(sPath);
        if (!oText.open(QIODevice::ReadOnly) || oText.size() > QVX_SetupFileLimits::kMaxFileBytes
            || !QVX_SettingsFileText::bIniTextSound(oText.readAll()))
            return false;
    }
    QSettings oFile(sPath, QSettings::IniFormat);
    if (oFile.status() != QSettings::NoError)
        return false;
    for (const char* pszKey : {"ProjectFileVersion", "CurrentFile", "SaveCacheData", "NavigatorSortType",
                               "DataWriteProtection", "NumOfProjectInfoFormFields", "NumOfFileInfoFormFields"})
        if (oFile.contains(QLatin1String(pszKey)))
            return true;
    return false;
}

uint32_t QVX_Project::dwFailOpen(uint32_t dwCode)
{
    m_oData.bOpen = false;
    QVX_FileLock::vUnlockFile(m_oData.sFilePath);
    return dwCode;
}

uint32_t QVX_Project::dwOpenProject(const QString& sPath)
{
    // A file that cannot be read as a project leaves the open project as it
    // is: the checks of step 2 come first.
    const QString sFilePath = QFileInfo(sPath).absoluteFilePath();
    {
        QFile oReadable(sFilePath);
        if (sPath.isEmpty() || !QFileInfo(sFilePath).isFile() || !oReadable.open(QIODevice::ReadOnly))
            return 2;
    }
    // The settings library decodes tagged values of a whole group by itself;
    // a project file received from elsewhere must not make it allocate
    // without bound.
    if (!QVX_SetupFileLimits::bSafeTaggedValues(sFilePath))
        return 2;
    if (!bIsProjectFile(sFilePath)) {
        qWarning().noquote() << "Not a project file:" << sFilePath;
        return kErrNotAProject;
    }

    // 1.
    if (m_oData.bOpen)
        vCloseProjectData(m_oData, true, true);
    m_lsMissingDataFiles.clear();
    m_bCurrentFileEntrySet = false;
    oCurrentFileEntry = SetupListEntry();
    // The calculations of the project before restart only with its data.
    disconnect(m_oDataReadyConnection);
    m_oDataReadyConnection = QMetaObject::Connection();

    // 2. The file stays open until the end: the open is only a check.
    QFile oCheck(sFilePath);
    if (!oCheck.open(QIODevice::ReadOnly))
        return 2;
    // What a save killed before its rename left beside the file goes.
    QVX_SettingsFileText::lRemoveStaleTemporaries(sFilePath);

    // 3. A folder the lock file cannot be written to (a read-only share)
    // keeps the project usable: refusing it would claim it is in use.
    bool bLockWritten = true;
    if (!QVX_FileLock::bLockFile(sFilePath, &bLockWritten))
        return 3;
    if (!bLockWritten && !m_lsOpenedWithoutLock.contains(sFilePath)) {
        m_lsOpenedWithoutLock.append(sFilePath);
        Q_EMIT sigStatusMessage(tr("Project opened without lock file (folder not writable)"));
    }

    // 4., 5.
    m_oData.vReset();
    m_oData.vSetFilePath(sFilePath);
    QSettings oFile(sFilePath, QSettings::IniFormat);

    // 6.
    QList<ProjectCard> loCards;
    if (!bReadDevices(oFile, loCards)) {
        const uint32_t dwAnswer = dwAskHardwareMismatch(loCards);
        if (dwAnswer != 0)
            return dwAnswer;
    }
    const bool bSettingsOnly = !loCards.isEmpty();

    // 7. From here on the setup loader and the data-file opener see an open
    // project.
    m_oData.bOpen = true;

    // 8.
    uint32_t dwResult = dwReadFileList(oFile, QStringLiteral("SetupFile%1"), QStringLiteral("setups"), 6,
                                       m_oData.oSetupFiles);
    if (dwResult == 0)
        dwResult = dwReadFileList(oFile, QStringLiteral("EasyGeneratorSetupFile%1"), QStringLiteral("setups"), 6,
                                  m_oData.oEasyGeneratorFiles);
    if (dwResult == 0) {
        const QString sTemplate = oFile.value(QStringLiteral("ReportTemplateFile")).toString();
        if (!sTemplate.isEmpty()) {
            m_oData.sReportTemplate = sResolveListValue(sTemplate, QStringLiteral("templates"));
            if (m_oData.sReportTemplate.isEmpty())
                dwResult = 7;
        }
    }
    if (dwResult == 0)
        dwResult = dwReadFileList(oFile, QStringLiteral("CalcFile%1"), QStringLiteral("calculations"), 8,
                                  m_oData.oCalcFiles);
    if (dwResult == 0)
        dwResult = dwReadFileList(oFile, QStringLiteral("ImportFile%1"), QStringLiteral("import"), 9,
                                  m_oData.oImportFiles);
    if (dwResult != 0)
        return dwFailOpen(dwResult);

    // 9., 10.
    vReadDataFiles(oFile);
    // The user chose to take only the settings of a project made on other
    // cards: its data files are not the data of these cards.
    if (bSettingsOnly)
        m_oData.bSaveData = false;
    QDir().mkpath(m_oData.sGetDataFolder());

    // 11.-15.
    vReadOptions(oFile);
    vReadInfoForms(oFile);
    m_oData.vMigrateFileInfoKeys();
    m_oData.oDisplayComments.clear();
    vReadDisplayComments(oFile);

    // 16.-18.
    vLoadProjectSetups(oFile);

    // 19.
    dwResult = dwOpenCurrentDataFile(oFile);
    if (dwResult != 0)
        return dwFailOpen(dwResult);

    // 20.-22.
    if (!m_oData.sReportTemplate.isEmpty())
        m_poSettings->vSetTemplateFilePath(m_oData.sReportTemplate);
    m_poSettings->vAddRecentConfig(sFilePath, m_oData.sDescription);
    if (m_poHost)
        m_poHost->poProjectWindow()->setWindowTitle(m_poSettings->sGetProgramTitle() + QStringLiteral("     [")
                                       + m_oData.sGetName() + QLatin1Char(']'));

    // 23.
    if (m_poControl)
        m_poControl->restoreDemoWaveforms();
    vApplyDisplayComments();
    vApplyMdiSettings();

    // 24.
    Q_EMIT sigFileSettingsChanged();
    Q_EMIT sigUpdateNavigator();
    Q_EMIT sigProjectOpen(true);
    bStored = true;
    return 0;
}

uint32_t QVX_Project::dwAskHardwareMismatch(const QList<ProjectCard>& loCards)
{
    QString sText = tr("The hardware setup of this project file does not fit to the current hardware. The "
                       "following devices are not found or have different features:")
                    + QStringLiteral("\n\n");
    for (const ProjectCard& oCard : loCards)
        sText += QLatin1Char('-') + QVX_Device::sGetTypeName(oCard.dwTypeCode) + QStringLiteral("    ")
                 + oCard.sMismatchText + QLatin1Char('\n');
    sText += tr("\nOpen project with demo cards ?");

    QMessageBox oBox(QMessageBox::Question, QString(), sText, QMessageBox::NoButton, nullptr);
    oBox.setObjectName(QStringLiteral("poHardwareMismatchBox"));
    QPushButton* poDemo = oBox.addButton(tr("  Open with demo cards  "), QMessageBox::ActionRole);
    QPushButton* poSettingsOnly = oBox.addButton(tr("  Load only settings  "), QMessageBox::ActionRole);
    oBox.addButton(tr("Cancel"), QMessageBox::RejectRole);
    oBox.exec();
    const QAbstractButton* poClicked = oBox.clickedButton();

    if (poClicked == poSettingsOnly) {
        m_oData.bSaveData = false;
        return 0;
    }
    if (poClicked == poDemo) {
        QList<ProjectCard> loCopy = loCards;
        vConfigureDemoCards(loCopy);
        vCloseAllProjectData();
        return 12;
    }
    vCloseAllProjectData();
    return 11;
}

QString QVX_Project::sResolveListValue(const QString& sValue, const QString& sSubFolder) const
{
    const QString sFolder = m_oData.sGetFolder();
    const QString sFull = sFolder + sValue;
    const QFileInfo oInfo(sFull);
    const QString sCanonical = oInfo.canonicalFilePath();
    const QString sCanonicalSub = sCanonicalSubFolder(sFolder, sSubFolder);
    // Project files come from elsewhere too (archives): a value may only
    // name a file of the project's own sub-folder, never one beside or
    // outside the project.
    if (!oInfo.isFile() || !bIsInside(sCanonical, sCanonicalSub)) {
        qWarning().noquote() << "Project file" << m_oData.sFilePath << "names" << sValue
                             << "which is no file of its folder" << sSubFolder + QLatin1Char('/');
        return QString();
    }
    return sFull;
}

uint32_t QVX_Project::dwReadFileList(QSettings& oFile, const QString& sKey, const QString& sSubFolder,
                                     uint32_t dwMissing, QStringList& rlsFiles) const
{
    int n = 0;
    for (; n < QVX_ProjectLimits::kMaxListEntries && oFile.contains(sKey.arg(n)); ++n) {
        const QString sValue = oFile.value(sKey.arg(n)).toString();
        if (sValue.isEmpty())
            continue;
        const QString sFull = sResolveListValue(sValue, sSubFolder);
        if (sFull.isEmpty())
            return dwMissing;
        rlsFiles.append(sFull);
    }
    if (n == QVX_ProjectLimits::kMaxListEntries && oFile.contains(sKey.arg(n)))
        qWarning().noquote() << "Project file: the list" << sKey.arg(QString()) << "has more than"
                             << QVX_ProjectLimits::kMaxListEntries << "entries; only the first are read";
    return 0;
}

void QVX_Project::vReadDataFiles(QSettings& oFile)
{
    m_oData.bSaveData = false;
    const QString sDataFolder = m_oData.sGetDataFolder();
    if (!QFileInfo(sDataFolder).isDir())
        return;
    const QString sCanonicalData = sCanonicalSubFolder(m_oData.sGetFolder(), QStringLiteral("data"));
    if (sCanonicalData.isEmpty()) {
        qWarning().noquote() << "The data folder" << sDataFolder << "leads out of the project; no data files read";
        return;
    }
    QStringList lsNames;
    for (const QString& sName : lsFolderFilesUnsorted(sDataFolder)) {
        if (!bIsDataFileName(sName))
            continue;
        // A link that leads out of the project is no data file of it.
        if (!bIsInside(QFileInfo(sDataFolder + sName).canonicalFilePath(), sCanonicalData)) {
            qWarning().noquote() << "Data file" << sDataFolder + sName << "leads out of the project; skipped";
            continue;
        }
        lsNames.append(sName);
    }
    const QStringList lsGroups = oFile.childGroups();
    for (const QString& sName : lsWithoutSplitSlices(lsNames)) {
        ProjectData::DataFileEntry oEntry;
        oEntry.sPath = sDataFolder + sName;
        if (lsGroups.contains(sName)) {
            oFile.beginGroup(sName);
            const int lCount = lReadCount(oFile, QStringLiteral("NumOfFields"),
                                          QVX_ProjectLimits::kMaxFileInfoValues, sName + QStringLiteral("/NumOfFields"));
            for (int i = 0; i < lCount; ++i)
                oEntry.oValues.insert(oFile.value(QStringLiteral("InfoFieldID%1").arg(i)).toString(),
                                      oFile.value(QStringLiteral("InfoFieldValue%1").arg(i)).toString());
            oFile.endGroup();
        }
        m_oData.oDataFiles.append(oEntry);
        m_oData.bSaveData = true;
    }
}

void QVX_Project::vReadOptions(QSettings& oFile)
{
    m_oData.sDescription = oFile.value(QStringLiteral("Description")).toString();
    m_oData.bDataWriteProtection = oFile.value(QStringLiteral("DataWriteProtection"), false).toBool();
    m_oData.lSaveCacheData = oFile.value(QStringLiteral("SaveCacheData"), 2).toInt();
    m_oData.lNavigatorSortType = oFile.value(QStringLiteral("NavigatorSortType"), 1).toInt();
    // 1 ask, 2 never, 3 always; anything else is the default.
    uint32_t dwPreview = dwReadUnsigned(oFile, QStringLiteral("StreamModePreviewCalc"), 1);
    if (dwPreview < 1 || dwPreview > 3)
        dwPreview = 1;
    m_poSettings->m_dwStreamModePreviewCalc = dwPreview;

    // 12. What the program had comes back when the project closes.
    vRememberUserSettings();
    oFile.beginGroup(QStringLiteral("UserSettings"));
    m_poSettings->m_bMdiTabBar = oFile.value(QStringLiteral("MdiTabBar"), false).toBool();
    m_poSettings->m_lMdiTabPosition = oFile.value(QStringLiteral("MdiTabPosition"), 0).toInt();
    oFile.endGroup();
}

void QVX_Project::vReadInfoForms(QSettings& oFile)
{
    struct Form {
        const char* pszCount;
        const char* pszGroup;
        QVector<ProjectInfoField>* poFields;
    };
    const Form aoForms[] = {
        {"NumOfProjectInfoFormFields", "ProjectInfoFormField%1", &m_oData.oProjectInfoFields},
        {"NumOfFileInfoFormFields", "FileInfoFormField%1", &m_oData.oFileInfoFields},
    };
    for (const Form& oForm : aoForms) {
        const QString sCount = QLatin1String(oForm.pszCount);
        const int lCount = lReadCount(oFile, sCount, QVX_ProjectLimits::kMaxFormFields, sCount);
        for (int n = 0; n < lCount; ++n) {
            oFile.beginGroup(QString::fromLatin1(oForm.pszGroup).arg(n));
            ProjectInfoField oField;
            oField.lTypeId = oFile.value(QStringLiteral("TypeID"), 0).toInt();
            oField.bMandatory = oFile.value(QStringLiteral("Mandatory"), false).toBool();
            oField.vSetLabelText(oFile.value(QStringLiteral("LabelText")).toString());
            oField.sValue = oFile.value(QStringLiteral("Value")).toString();
            oField.sToolTip = oFile.value(QStringLiteral("ToolTip")).toString();
            oField.sDefaultText = oFile.value(QStringLiteral("DefaultText")).toString();
            oField.sItems = oFile.value(QStringLiteral("Items")).toString();
            oField.sRange = oFile.value(QStringLiteral("Range")).toString();
            oFile.endGroup();
            oForm.poFields->append(oField);
        }
    }
}

void QVX_Project::vReadDisplayComments(QSettings& oFile)
{
    if (!oFile.childGroups().contains(QStringLiteral("DisplayComments")))
        return;
    oFile.beginGroup(QStringLiteral("DisplayComments"));
    int k = 0;
    for (; k < QVX_ProjectLimits::kMaxCommentedChannels && oFile.contains(QStringLiteral("Ch%1_Name").arg(k)); ++k) {
        const QString sPrefix = QStringLiteral("Ch%1_").arg(k);
        ProjectData::ChannelComments oComments;
        oComments.sChannelName = oFile.value(sPrefix + QStringLiteral("Name")).toString();
        const int lCount = lReadCount(oFile, sPrefix + QStringLiteral("NumOfComments"),
                                      QVX_ProjectLimits::kMaxCommentsPerChannel,
                                      QStringLiteral("DisplayComments/") + sPrefix + QStringLiteral("NumOfComments"));
        for (int j = 0; j < lCount; ++j) {
            const QString sText = oFile.value(sPrefix + QStringLiteral("Comment%1").arg(j)).toString();
            if (sText.isEmpty())
                continue;
            const uint64_t qwPos = oFile.value(sPrefix + QStringLiteral("Pos%1").arg(j), 0).toULongLong();
            oComments.oComments.insert(qwPos, sText);
        }
        m_oData.oDisplayComments.append(oComments);
    }
    if (k == QVX_ProjectLimits::kMaxCommentedChannels && oFile.contains(QStringLiteral("Ch%1_Name").arg(k)))
        qWarning().noquote() << "Project file: more than" << QVX_ProjectLimits::kMaxCommentedChannels
                             << "commented channels; only the first are read";
    oFile.endGroup();
}

void QVX_Project::vLoadProjectSetups(QSettings& oFile)
{
    QVX_PreviewDisplay* poPreview = m_poHost ? m_poHost->poProjectPreview() : nullptr;
    if (poPreview)
        poPreview->slSetEnabled(false);
    // 16. Only the first setup; the loader asks its own questions about what
    // the file would run or overwrite.
    if (m_poHost && !m_oData.oSetupFiles.isEmpty()) {
        // The data file opened next (step 19) starts the setup's jobs.
        QScopedValueRollback<bool> oWait(m_bSetupJobsWaitForData,
                                         m_oData.bSaveData && !m_oData.oGetSortedDataFiles(0).isEmpty());
        m_bLoadingOwnSetup = true;
        m_poHost->vLoadProjectSetup(m_oData.oSetupFiles.first());
        m_bLoadingOwnSetup = false;
    }
    // 17. Signals kept with the project are applied by the project itself.
    if (!m_oData.oEasyGeneratorFiles.isEmpty()) {
        const bool bApplyInUse =
            !QFileInfo::exists(m_oData.sGetImportFolder() + QStringLiteral("easygenerator.qvxdat"));
        if (m_poHost) {
            m_poHost->vLoadEasyGeneratorSetup(m_oData.oEasyGeneratorFiles.first(), bApplyInUse);
            if (oFile.value(QStringLiteral("EasyGeneratorVisible"), false).toBool())
                m_poHost->vShowEasyGenerator();
        }
    }
    if (poPreview)
        poPreview->slSetEnabled(true);
}

void QVX_Project::vReportMissingDataFiles()
{
    if (m_lsMissingDataFiles.isEmpty())
        return;
    const QString sText = tr("The data file %1 of the project was not found in %2.\nThe project opens without it.")
                              .arg(m_lsMissingDataFiles.join(QStringLiteral(", ")),
                                   QDir::toNativeSeparators(m_oData.sGetDataFolder()));
    qWarning().noquote() << sText;
    m_lsMissingDataFiles.clear();
    if (m_poHost)
        m_poHost->vShowProjectMessage(1, tr("Open Project"), sText);
}

uint32_t QVX_Project::dwOpenCurrentDataFile(QSettings& oFile)
{
    const QList<ProjectData::DataFileEntry> loFiles = m_oData.oGetSortedDataFiles(0);
    // A bare file name; one with a folder in it names none of the files.
    const QString sCurrent = oFile.value(QStringLiteral("CurrentFile")).toString();
    if (!sCurrent.isEmpty() && !sCurrent.contains(QLatin1Char('/'))
        && std::none_of(loFiles.cbegin(), loFiles.cend(), [&sCurrent](const ProjectData::DataFileEntry& o) {
               return QFileInfo(o.sPath).fileName() == sCurrent;
           })
        && !m_lsMissingDataFiles.contains(sCurrent))
        m_lsMissingDataFiles << sCurrent;
    vReportMissingDataFiles();
    if (loFiles.isEmpty())
        return 0;
    vConnectDataReady();
    const QString sChosen = sChooseCurrentFile(oFile);
    if (m_poHost) {
        const QStringList lsPaths{sChosen};
        const uint32_t dwResult = m_poHost->dwOpenProjectDataFiles(lsPaths);
        if (dwResult != 0)
            return dwResult;
    }
    m_oData.sCurrentFile = sChosen;
    vLoadFileInfoValues(sChosen);

    // What a setup of the project records of its current file.
    oCurrentFileEntry = SetupListEntry();
    oCurrentFileEntry.sFileName = sChosen;
    oCurrentFileEntry.dwFileType = 1;
    const QString sCanonical = QFileInfo(sChosen).canonicalFilePath();
    const int32_t lCount = m_poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
        QVX_FileChannel* poFileChannel = poChannel ? poChannel->poGetFileChannel() : nullptr;
        const QVX_File* poStorage = poFileChannel ? poFileChannel->poGetFile() : nullptr;
        if (!poStorage || QFileInfo(poStorage->sGetPath()).canonicalFilePath() != sCanonical)
            continue;
        oCurrentFileEntry.vlChIds.append(poChannel->lGetChID());
        oCurrentFileEntry.voChColors.append(poChannel->oGetColor());
    }
    m_bCurrentFileEntrySet = true;
    return 0;
}

QVector<uint32_t> QVX_Project::oGetMatchingSerialNumbers(const QString& sProjectFile)
{
    QVector<uint32_t> vdwSerials;
    if (!QFileInfo(sProjectFile).isFile() || !QVX_SetupFileLimits::bSafeTaggedValues(sProjectFile))
        return vdwSerials;
    // 1., 2.
    QList<ProjectCard> loCards;
    {
        QSettings oFile(sProjectFile, QSettings::IniFormat);
        for (int i = 0; i < QVX_ProjectLimits::kMaxCards && oFile.contains(QStringLiteral("Device%1_Type").arg(i));
             ++i) {
            const QString sPrefix = QStringLiteral("Device%1_").arg(i);
            ProjectCard oCard;
            oCard.dwTypeCode = dwReadUnsigned(oFile, sPrefix + QStringLiteral("Type"), 0);
            oCard.dwSerialNumber = dwReadUnsigned(oFile, sPrefix + QStringLiteral("SN"), 0);
            oCard.lMemoryMB = static_cast<int32_t>(dwReadUnsigned(oFile, sPrefix + QStringLiteral("Memory"), 0));
            oCard.dwFeatures = dwReadUnsigned(oFile, sPrefix + QStringLiteral("Features"), 0);
            oCard.dwExtFeatures = dwReadUnsigned(oFile, sPrefix + QStringLiteral("ExtFeatures"), 0);
            loCards.append(oCard);
        }
    }
    if (loCards.size() == 1)
        loCards.first().dwFeatures &= ~kSyncModuleFeature;

    // 3.
    QVX_Interface* poInterface = m_poControl ? m_poControl->poGetInterface() : nullptr;
    if (!poInterface)
        return vdwSerials;
    const uint32_t dwInit = poInterface->initHardware();
    if (dwInit != 0)
        qWarning().noquote() << "Card scan for the project" << sProjectFile << "ended with" << Qt::hex << dwInit;

    // 4.
    for (uint32_t d = 0; d < m_poSettings->dwGetDetectedDeviceCount() && !loCards.isEmpty(); ++d) {
        const QVX_Device* poDevice = m_poSettings->poGetDetectedDevice(d);
        if (!poDevice)
            continue;
        for (int j = 0; j < loCards.size(); ++j) {
            ProjectCard oCopy = loCards.at(j);
            if (!bCompareCard(*poDevice, oCopy, true, false))
                continue;
            vdwSerials.append(poDevice->m_dwSerialNumber);
            loCards.removeAt(j);
            break;
        }
    }

    // 5.
    poInterface->closeHardware();
    return vdwSerials;
}

void QVX_Project::vRestoreCalcChannels()
{
    if (m_oData.sFilePath.isEmpty() || !QFileInfo(m_oData.sFilePath).isFile()
        || !QVX_SetupFileLimits::bSafeTaggedValues(m_oData.sFilePath))
        return;
    QSettings oFile(m_oData.sFilePath, QSettings::IniFormat);
    const QString sGroup = QStringLiteral("CalcChInfos");
    const int lMax = QVX_ProjectLimits::kMaxCalcChInfos;

    // 1., 2.
    QMap<QString, int32_t> oIds;
    oFile.beginGroup(sGroup);
    for (int n = 0; n < lMax && oFile.contains(QStringLiteral("ChName%1").arg(n)); ++n) {
        bool bOk = false;
        const int32_t lId = oFile.value(QStringLiteral("ChId%1").arg(n), -1).toInt(&bOk);
        if (bOk && lId != -1)
            oIds.insert(oFile.value(QStringLiteral("ChName%1").arg(n)).toString(), lId);
    }
    oFile.endGroup();

    // 3.
    for (const QString& sCalcFile : m_oData.oCalcFiles) {
        const uint32_t dwResult = dwOpenDataFile(sCalcFile, oIds);
        if (dwResult != 0) {
            qInfo().noquote() << "Calculation file" << sCalcFile << "not reopened:" << Qt::hex << dwResult;
            continue;
        }
        // Its channels are calculation results as they were when saved: a
        // calculation coming back with the setup takes them over, and the
        // next save keeps them among the project's results.
        if (QVX_File* poRecord = m_poSettings->poFindFileStorage(sCalcFile))
            for (QVX_FileChannel* poChannel : poRecord->voGetChannels())
                if (poChannel)
                    poChannel->vSetResult(true);
    }

    // 4.
    oFile.beginGroup(sGroup);
    for (int n = 0; n < lMax && oFile.contains(QStringLiteral("ChName%1").arg(n)); ++n) {
        QVX_Channel* poChannel = m_poSettings->poGetChannelByName(oFile.value(QStringLiteral("ChName%1").arg(n)).toString());
        if (!poChannel)
            continue;
        const QVariant oValue = oFile.value(QStringLiteral("ChColor%1").arg(n));
        poChannel->vSetColor(oValue.value<QColor>());
    }
    oFile.endGroup();
}
