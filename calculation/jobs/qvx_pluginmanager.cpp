// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_pluginmanager.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTextStream>

#include "automation/qvx_debuglog.h"
#include "automation/qvx_errortexts.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "settings/qvx_settings.h"

namespace {

// Icon data beyond this is not decoded.
constexpr int32_t kMaxIconBytes = 16 * 1024 * 1024;

const QString sDefaultGroup = QStringLiteral("PlugIns");

void vLog(const QString &sLine)
{
    QVX_DebugLog::poGetInstance()->vWriteMessage(sLine);
}

// The libraries of earlier managers, kept loaded (and reachable) for the
// jobs that still use them until the process ends.
QList<QVX_PlugInLibrary *> &lpoKeptLibraries()
{
    // Never destroyed: the libraries outlive every static object.
    static auto *s_plpoKept = new QList<QVX_PlugInLibrary *>();
    return *s_plpoKept;
}

QString sCanonicalFolder(const QString &sFolder)
{
    return QFileInfo(sFolder).canonicalFilePath();
}

} // namespace

const QString QVX_PlugInManager::kExtension = QStringLiteral(".qvxplugl64");

QVX_PlugInManager *QVX_PlugInManager::s_poInstance = nullptr;

QVX_PlugInManager *QVX_PlugInManager::poGetInstance()
{
    if (!s_poInstance)
        s_poInstance = new QVX_PlugInManager();
    return s_poInstance;
}

void QVX_PlugInManager::vDeleteInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}

QVX_PlugInManager::QVX_PlugInManager()
    : m_poSettings(QVX_Settings::poGetInstance()), m_poCurrent(new QVX_PlugInLibrary())
{
    vTakeOverCrashMarker();
}

QVX_PlugInManager::~QVX_PlugInManager()
{
    vClearActions();
    // Selected libraries stay loaded to the end of the process: plug-in
    // jobs, which outlive the manager, point to them.
    if (!m_mapLibraries.values().contains(m_poCurrent))
        delete m_poCurrent;
    for (QVX_PlugInLibrary *poLibrary : qAsConst(m_mapLibraries))
        lpoKeptLibraries().append(poLibrary);
    m_mapLibraries.clear();
}

void QVX_PlugInManager::vClearActions()
{
    for (const QList<QAction *> &loActions : qAsConst(mapGroupActions))
        qDeleteAll(loActions);
    mapGroupActions.clear();
}

// --- where plug-ins may come from -----------------------------------------

QString QVX_PlugInManager::sConfinePlugInPath(const QString &sFolder, const QString &sFileName)
{
    if (sFileName.isEmpty() || sFileName.contains(QLatin1Char('/')) || sFileName.contains(QLatin1String(".."))
        || !sFileName.endsWith(kExtension) || sFileName == kExtension)
        return QString();
    const QString sCanonicalDir = sCanonicalFolder(sFolder);
    if (sCanonicalDir.isEmpty())
        return QString();
    const QFileInfo oTarget(QFileInfo(sCanonicalDir + QLatin1Char('/') + sFileName).canonicalFilePath());
    // The canonical path has every link resolved: it must still name a
    // regular file directly in the folder.
    if (oTarget.filePath().isEmpty() || !oTarget.isFile() || oTarget.isSymLink()
        || oTarget.absolutePath() != sCanonicalDir)
        return QString();
    return oTarget.filePath();
}

bool QVX_PlugInManager::bAcceptPlugInsDirFromFile(const QString &sDir)
{
    if (sDir.isEmpty())
        return false;
    QString sFolder = QDir::cleanPath(sDir);
    if (!sFolder.endsWith(QLatin1Char('/')))
        sFolder += QLatin1Char('/');
    const QString sCanonical = sCanonicalFolder(sFolder);
    if (!sCanonical.isEmpty() && sCanonical == sCanonicalFolder(m_poSettings->sGetPlugInsDir()))
        return true;
    if (!m_setConfirmedDirs.contains(sFolder)) {
        const auto eAnswer = QMessageBox::question(
            nullptr, QObject::tr("Plug-In directory"),
            QObject::tr("The user settings name the Plug-In directory %1. Plug-ins in this directory are loaded "
                        "into the program. Use this directory?")
                .arg(QDir::toNativeSeparators(sFolder)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (eAnswer != QMessageBox::Yes)
            return false;
        m_setConfirmedDirs.insert(sFolder);
    }
    m_poSettings->vSetPlugInsDir(sFolder);
    return true;
}

// --- the crash marker ------------------------------------------------------

QString QVX_PlugInManager::sMarkerPath() const
{
    return m_poSettings->sGetAppDataDir() + QLatin1String("plugin_scan.marker");
}

QString QVX_PlugInManager::sSkipListPath() const
{
    return m_poSettings->sGetAppDataDir() + QLatin1String("plugin_skip.list");
}

QVX_PlugInManager::FileStamp QVX_PlugInManager::oStampOf(const QString &sPath)
{
    const QFileInfo oInfo(sPath);
    FileStamp oStamp;
    if (oInfo.exists()) {
        oStamp.llSize = oInfo.size();
        oStamp.llModified = oInfo.lastModified().toMSecsSinceEpoch();
    }
    return oStamp;
}

// Lines of "size<TAB>modified<TAB>path".
static void vReadStamps(const QString &sFile, QMap<QString, QPair<qint64, qint64>> &rmapOut)
{
    QFile oFile(sFile);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream oIn(&oFile);
    oIn.setCodec("UTF-8");
    while (!oIn.atEnd()) {
        const QStringList lsFields = oIn.readLine().split(QLatin1Char('\t'));
        if (lsFields.size() != 3 || lsFields.at(2).isEmpty())
            continue;
        bool bSize = false;
        bool bModified = false;
        const qint64 llSize = lsFields.at(0).toLongLong(&bSize);
        const qint64 llModified = lsFields.at(1).toLongLong(&bModified);
        if (bSize && bModified)
            rmapOut.insert(lsFields.at(2), qMakePair(llSize, llModified));
    }
}

void QVX_PlugInManager::vTakeOverCrashMarker()
{
    QMap<QString, QPair<qint64, qint64>> mapStamps;
    vReadStamps(sSkipListPath(), mapStamps);
    const int lBefore = mapStamps.size();
    vReadStamps(sMarkerPath(), mapStamps);
    for (auto it = mapStamps.cbegin(); it != mapStamps.cend(); ++it) {
        FileStamp oStamp;
        oStamp.llSize = it.value().first;
        oStamp.llModified = it.value().second;
        m_mapSkipped.insert(it.key(), oStamp);
    }
    if (QFile::exists(sMarkerPath())) {
        vLog(QStringLiteral("PlugIn scan: the last scan ended inside a plug-in; it is skipped until it changes"));
        if (mapStamps.size() != lBefore)
            vWriteSkipList();
        QFile::remove(sMarkerPath());
    }
}

void QVX_PlugInManager::vWriteSkipList() const
{
    if (m_mapSkipped.isEmpty()) {
        QFile::remove(sSkipListPath());
        return;
    }
    QFile oFile(sSkipListPath());
    if (!oFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream oOut(&oFile);
    oOut.setCodec("UTF-8");
    for (auto it = m_mapSkipped.cbegin(); it != m_mapSkipped.cend(); ++it)
        oOut << it.value().llSize << '\t' << it.value().llModified << '\t' << it.key() << '\n';
}

// --- the scan --------------------------------------------------------------

void QVX_PlugInManager::vShowLoadError(const QString &sFileName, uint32_t dwError, const QString &sNote) const
{
    QString sError;
    bGetErrorText(dwError, sError);
    QString sText = QStringLiteral("Plug-In file \"") + sFileName + QStringLiteral("\" could not be loaded.\n\nError: \"")
                    + sError + QStringLiteral("\"\n");
    if (!sNote.isEmpty())
        sText += sNote + QLatin1Char('\n');
    QMessageBox oBox(QMessageBox::Critical, QStringLiteral("Plug-In initialization error"), sText, QMessageBox::Ok);
    oBox.exec();
}

QVX_PlugInManager::ScanEntry QVX_PlugInManager::oProbe(const QString &sPath, const FileStamp &roStamp)
{
    ScanEntry oEntry;
    oEntry.oStamp = roStamp;
    // Written before the loader runs the file's code and removed once its
    // questions are answered: only a crash inside the plug-in leaves it.
    {
        QFile oMarker(sMarkerPath());
        if (oMarker.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            oMarker.write(QStringLiteral("%1\t%2\t%3\n").arg(roStamp.llSize).arg(roStamp.llModified).arg(sPath).toUtf8());
            oMarker.close();
        }
    }
    QVX_PlugInLibrary oProbe;
    oEntry.dwError = oProbe.dwLoad(sPath);
    if (oEntry.dwError == 0) {
        uint32_t dwGroup = 0;
        uint32_t dwName = 0;
        oEntry.sGroup = oProbe.sGetGroupName(&dwGroup);
        oEntry.sName = oProbe.sGetPlugInName(&dwName);
        PlugInProperties oProperties = {};
        const uint32_t dwProperties = oProbe.dwGetProperties(QVX_PLUGIN_NO_INSTANCE, &oProperties);
        oEntry.dwError = dwGroup ? dwGroup : dwName ? dwName : dwProperties;
        // The icon bytes belong to the plug-in: copied before it is closed.
        if (oEntry.dwError == 0 && oProperties.pbyIcon && oProperties.lIconSize > 0
            && oProperties.lIconSize <= kMaxIconBytes)
            oEntry.baIcon = QByteArray(reinterpret_cast<const char *>(oProperties.pbyIcon), oProperties.lIconSize);
    }
    oProbe.vUnload();
    QFile::remove(sMarkerPath());
    return oEntry;
}

void QVX_PlugInManager::vScanPlugIns(bool bReportErrors)
{
    const QString sFolder = m_poSettings->sGetPlugInsDir();
    if (!QFileInfo(sFolder).isDir()) {
        QMessageBox oBox(QMessageBox::Critical, QObject::tr("Plug-In directory does not exist"),
                         QObject::tr("The selected Plug-In directory ") + QDir::toNativeSeparators(sFolder)
                             + QObject::tr(" does not exist."),
                         QMessageBox::Ok);
        oBox.exec();
        return;
    }
    vClearActions();

    const QFileInfoList loFiles =
        QDir(sFolder).entryInfoList(QStringList(QLatin1Char('*') + kExtension), QDir::Files, QDir::Unsorted);
    bool bSkipListChanged = false;
    for (const QFileInfo &roFile : loFiles) {
        const QString sFileName = roFile.fileName();
        const QString sPath = sConfinePlugInPath(sFolder, sFileName);
        if (sPath.isEmpty()) {
            vLog(QStringLiteral("PlugIn scan: %1 leaves the plug-in folder or is no regular file").arg(sFileName));
            if (bReportErrors)
                vShowLoadError(sFileName, QVX_PlugInLibrary::kErrNotLoaded);
            continue;
        }
        const FileStamp oStamp = oStampOf(sPath);
        auto itSkipped = m_mapSkipped.find(sPath);
        if (itSkipped != m_mapSkipped.end()) {
            if (itSkipped.value() == oStamp) {
                if (bReportErrors)
                    vShowLoadError(sFileName, QVX_PlugInLibrary::kErrPlugIn,
                                   QStringLiteral("The program ended while it loaded this file; the file is skipped "
                                                  "until it changes."));
                continue;
            }
            m_mapSkipped.erase(itSkipped);
            bSkipListChanged = true;
        }
        auto itCached = m_mapScanCache.find(sPath);
        if (itCached == m_mapScanCache.end() || !(itCached.value().oStamp == oStamp))
            itCached = m_mapScanCache.insert(sPath, oProbe(sPath, oStamp));
        const ScanEntry &roEntry = itCached.value();
        if (roEntry.dwError != 0) {
            if (bReportErrors)
                vShowLoadError(sFileName, roEntry.dwError);
            continue;
        }
        // A plug-in without a name is still offered, under its file name.
        const QString sText = roEntry.sName.isEmpty() ? roFile.completeBaseName() : roEntry.sName;
        QAction *poAction = new QAction(sText, nullptr);
        poAction->setData(sPath);
        if (!roEntry.baIcon.isEmpty()) {
            QPixmap oIcon;
            if (oIcon.loadFromData(roEntry.baIcon))
                poAction->setIcon(QIcon(oIcon));
        }
        mapGroupActions[roEntry.sGroup.isEmpty() ? sDefaultGroup : roEntry.sGroup].append(poAction);
    }
    if (bSkipListChanged)
        vWriteSkipList();
}

// --- selecting -------------------------------------------------------------

uint32_t QVX_PlugInManager::dwSelectPlugIn(const QString &sPath)
{
    auto itKnown = m_mapLibraries.constFind(sPath);
    if (itKnown != m_mapLibraries.constEnd() && itKnown.value()->bIsLoaded()) {
        if (!m_mapLibraries.values().contains(m_poCurrent))
            delete m_poCurrent;
        m_poCurrent = itKnown.value();
        m_bCurrentValid = true;
        return 0;
    }
    if (!m_mapLibraries.values().contains(m_poCurrent))
        delete m_poCurrent;
    m_poCurrent = new QVX_PlugInLibrary();
    m_bCurrentValid = false;
    // Only files directly in the plug-in folder are loaded.
    const QFileInfo oGiven(sPath);
    const QString sConfined = sConfinePlugInPath(m_poSettings->sGetPlugInsDir(), oGiven.fileName());
    if (sConfined.isEmpty() || sConfined != oGiven.canonicalFilePath()) {
        vLog(QStringLiteral("PlugIn %1: not a plug-in file of the plug-in folder").arg(sPath));
        return QVX_PlugInLibrary::kErrNotLoaded;
    }
    const uint32_t dwError = m_poCurrent->dwLoad(sConfined);
    if (dwError != 0)
        return dwError;
    m_mapLibraries.insert(sPath, m_poCurrent);
    m_bCurrentValid = true;
    return 0;
}

uint32_t QVX_PlugInManager::dwSelectPlugInByFile(const QString &sFileName, const QString &sExpectedName)
{
    const QString sPath = sConfinePlugInPath(m_poSettings->sGetPlugInsDir(), sFileName);
    if (sPath.isEmpty()) {
        vLog(QStringLiteral("PlugIn file name %1 refused: not a plug-in file of the plug-in folder").arg(sFileName));
        if (!m_mapLibraries.values().contains(m_poCurrent))
            delete m_poCurrent;
        m_poCurrent = new QVX_PlugInLibrary();
        m_bCurrentValid = false;
        return QVX_PlugInLibrary::kErrNotLoaded;
    }
    const bool bKnown = m_mapLibraries.contains(sPath);
    const uint32_t dwError = dwSelectPlugIn(sPath);
    if (dwError != 0)
        return dwError;
    if (m_poCurrent->sGetPlugInName() != sExpectedName) {
        // A library that jobs already use stays loaded; one loaded just for
        // this check is closed again.
        if (!bKnown) {
            m_mapLibraries.remove(sPath);
            m_poCurrent->vUnload();
        }
        m_bCurrentValid = false;
        return QVX_PlugInLibrary::kErrNotLoaded;
    }
    return 0;
}

QVX_PlugInLibrary *QVX_PlugInManager::poGetCurrentPlugIn() const
{
    return m_bCurrentValid ? m_poCurrent : nullptr;
}

void QVX_PlugInManager::vSetActionsEnabled(bool bEnabled)
{
    for (const QList<QAction *> &loActions : qAsConst(mapGroupActions)) {
        for (QAction *poAction : loActions) {
            poAction->setEnabled(bEnabled);
            if (QMenu *poMenu = poAction->menu())
                poMenu->setEnabled(bEnabled);
        }
    }
}

bool QVX_PlugInManager::bIsPlugInAction(QAction *poAction) const
{
    if (!poAction)
        return false;
    for (const QList<QAction *> &loActions : mapGroupActions) {
        if (loActions.contains(poAction))
            return true;
    }
    return false;
}

void QVX_PlugInManager::vSaveConfigurations(SetupRecord &roSetup)
{
    for (QVX_JobPlugIn *poJob : QVX_JobPlugIn::voGetRegisteredJobs())
        poJob->vSaveConfiguration(roSetup);
}

void QVX_PlugInManager::vLoadConfigurations(const SetupRecord &roSetup)
{
    for (QVX_JobPlugIn *poJob : QVX_JobPlugIn::voGetRegisteredJobs())
        poJob->vLoadConfiguration(roSetup);
}
