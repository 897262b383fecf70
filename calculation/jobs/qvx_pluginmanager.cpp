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
#include <QVector>

#include "automation/qvx_debuglog.h"
#include "automation/qvx_errortexts.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "calculation/jobs/qvx_pluginprobe.h"
#include "settings/qvx_settings.h"

namespace {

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

void QVX_PlugInManager::vWriteCrashMarker(const QString &sPath, const FileStamp &roStamp) const
{
    QFile oMarker(sMarkerPath());
    if (oMarker.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        oMarker.write(QStringLiteral("%1\t%2\t%3\n").arg(roStamp.llSize).arg(roStamp.llModified).arg(sPath).toUtf8());
        oMarker.close();
    }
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

void QVX_PlugInManager::vProbe(const QList<QPair<QString, FileStamp>> &loFiles)
{
    QStringList lsPaths;
    for (const auto &roFile : loFiles)
        lsPaths << roFile.first;
    const QHash<QString, QVX_PlugInProbe::Result> mapResults = QVX_PlugInProbe::mapProbe(lsPaths);
    for (const auto &roFile : loFiles) {
        const QVX_PlugInProbe::Result oResult = mapResults.value(roFile.first);
        ScanEntry oEntry;
        oEntry.oStamp = roFile.second;
        oEntry.dwError = oResult.dwError;
        oEntry.sNote = oResult.sNote;
        oEntry.sName = oResult.sName;
        oEntry.sGroup = oResult.sGroup;
        oEntry.baIcon = oResult.baIcon;
        m_mapScanCache.insert(roFile.first, oEntry);
    }
}

void QVX_PlugInManager::vScanPlugIns(bool bReportErrors)
{
    // The wait for the tests lets events through; a menu rebuilt meanwhile
    // keeps the actions it has.
    if (m_bScanning) {
        vLog(QStringLiteral("PlugIn scan: a scan is running; the plug-in menus stay as they are"));
        return;
    }
    const QString sFolder = m_poSettings->sGetPlugInsDir();
    if (!QFileInfo(sFolder).isDir()) {
        QMessageBox oBox(QMessageBox::Critical, QObject::tr("Plug-In directory does not exist"),
                         QObject::tr("The selected Plug-In directory ") + QDir::toNativeSeparators(sFolder)
                             + QObject::tr(" does not exist."),
                         QMessageBox::Ok);
        oBox.exec();
        return;
    }
    m_bScanning = true;

    // Which files there are, and which of them have not been tested as
    // they are now: those are tested together, each in its own child.
    struct Candidate {
        QString sFileName;
        QString sCompleteBaseName;
        QString sPath;  // empty: refused by the folder confinement
        FileStamp oStamp;
    };
    QVector<Candidate> voCandidates;
    QList<QPair<QString, FileStamp>> loToTest;
    const QFileInfoList loFiles =
        QDir(sFolder).entryInfoList(QStringList(QLatin1Char('*') + kExtension), QDir::Files, QDir::Unsorted);
    for (const QFileInfo &roFile : loFiles) {
        Candidate oCandidate;
        oCandidate.sFileName = roFile.fileName();
        oCandidate.sCompleteBaseName = roFile.completeBaseName();
        oCandidate.sPath = sConfinePlugInPath(sFolder, oCandidate.sFileName);
        if (!oCandidate.sPath.isEmpty()) {
            oCandidate.oStamp = oStampOf(oCandidate.sPath);
            auto itCached = m_mapScanCache.constFind(oCandidate.sPath);
            const bool bSkipped = m_mapSkipped.contains(oCandidate.sPath)
                                  && m_mapSkipped.value(oCandidate.sPath) == oCandidate.oStamp;
            if (!bSkipped && (itCached == m_mapScanCache.constEnd() || !(itCached.value().oStamp == oCandidate.oStamp)))
                loToTest.append(qMakePair(oCandidate.sPath, oCandidate.oStamp));
        }
        voCandidates.append(oCandidate);
    }
    vProbe(loToTest);

    vClearActions();
    bool bSkipListChanged = false;
    for (const Candidate &roCandidate : qAsConst(voCandidates)) {
        const QString &sFileName = roCandidate.sFileName;
        const QString &sPath = roCandidate.sPath;
        if (sPath.isEmpty()) {
            vLog(QStringLiteral("PlugIn scan: %1 leaves the plug-in folder or is no regular file").arg(sFileName));
            if (bReportErrors)
                vShowLoadError(sFileName, QVX_PlugInLibrary::kErrNotLoaded);
            continue;
        }
        auto itSkipped = m_mapSkipped.find(sPath);
        if (itSkipped != m_mapSkipped.end()) {
            if (itSkipped.value() == roCandidate.oStamp) {
                if (bReportErrors)
                    vShowLoadError(sFileName, QVX_PlugInLibrary::kErrPlugIn, sSkippedNote());
                continue;
            }
            m_mapSkipped.erase(itSkipped);
            bSkipListChanged = true;
        }
        const auto itCached = m_mapScanCache.constFind(sPath);
        if (itCached == m_mapScanCache.constEnd())
            continue;
        const ScanEntry &roEntry = itCached.value();
        if (roEntry.dwError != 0) {
            if (bReportErrors)
                vShowLoadError(sFileName, roEntry.dwError, roEntry.sNote);
            continue;
        }
        // A plug-in without a name is still offered, under its file name.
        const QString sText = roEntry.sName.isEmpty() ? roCandidate.sCompleteBaseName : roEntry.sName;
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
    m_bScanning = false;
}

QString QVX_PlugInManager::sSkippedNote()
{
    return QStringLiteral("The program ended while it loaded this file; the file is skipped until it changes.");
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
    // Loaded into the program only as the test found it: tested now when
    // no test of the file as it is now is known, refused when the test
    // failed or an earlier load ended the program.
    const FileStamp oStamp = oStampOf(sConfined);
    if (m_mapSkipped.contains(sConfined) && m_mapSkipped.value(sConfined) == oStamp) {
        vLog(QStringLiteral("PlugIn %1: skipped, an earlier load ended the program").arg(sConfined));
        return QVX_PlugInLibrary::kErrPlugIn;
    }
    auto itCached = m_mapScanCache.constFind(sConfined);
    if (itCached == m_mapScanCache.constEnd() || !(itCached.value().oStamp == oStamp)) {
        vProbe({qMakePair(sConfined, oStamp)});
        itCached = m_mapScanCache.constFind(sConfined);
    }
    if (itCached == m_mapScanCache.constEnd())
        return QVX_PlugInLibrary::kErrNotLoaded;
    if (itCached.value().dwError != 0)
        return itCached.value().dwError;
    // The marker stays only when the load ends the program: the next start
    // then skips the file.
    vWriteCrashMarker(sConfined, oStamp);
    const uint32_t dwError = m_poCurrent->dwLoad(sConfined);
    QFile::remove(sMarkerPath());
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
