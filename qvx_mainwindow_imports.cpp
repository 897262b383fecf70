// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing data files into the program: the five import commands of the File
// menu, the recent imports, the project's list of data files to open, and
// data files dropped onto the window.
#include "qvx_mainwindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <QMimeData>

#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "project/qvx_project.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"
#include "settings/recentimportentry.h"

namespace {

// Storage format numbers of the importable files.
constexpr int32_t kFormatNative = 1;
constexpr int32_t kFormatQzb = 2;
constexpr int32_t kFormatAscii = 4;
constexpr int32_t kFormatBinary = 16;
constexpr int32_t kFormatWave = 17;

// Endings of the data files a drop imports, with their storage formats.
// Compared case-sensitively at the end of the path.
struct DropEnding
{
    const char *pszEnding;
    int32_t lFormat;
};
constexpr DropEnding kaDataEndings[] = {
    {".qvxdat", kFormatNative}, {".qzb", kFormatQzb}, {".qzs", kFormatQzb},   {".wav", kFormatWave},
    {".wave", kFormatWave},     {".bin", kFormatBinary}, {".txt", kFormatAscii}, {".csv", kFormatAscii},
};

// A dropped project file, archive, template or setup file opens alone.
bool bIsProjectOrSetup(const QString &sPath)
{
    for (const char *pszEnding : {".qvxprj", ".qvxprz", ".qvxprt", ".qvxcfg"})
        if (sPath.endsWith(QLatin1String(pszEnding)))
            return true;
    return false;
}

// Storage format of a dropped data file; 0 when the ending is not one.
int32_t lDropFormat(const QString &sPath)
{
    for (const DropEnding &roEnding : kaDataEndings)
        if (sPath.endsWith(QLatin1String(roEnding.pszEnding)))
            return roEnding.lFormat;
    return 0;
}

// The folder part of a path up to its last "/", followed by "/".
QString sFolderOf(const QString &sPath)
{
    return sPath.left(sPath.lastIndexOf(QLatin1Char('/'))) + QLatin1Char('/');
}

// The file name without its last extension; empty for a name without ".".
QString sNameWithoutExtension(const QString &sPath)
{
    const QString sName = sPath.mid(sPath.lastIndexOf(QLatin1Char('/')) + 1);
    const int iDot = sName.lastIndexOf(QLatin1Char('.'));
    return iDot < 0 ? QString() : sName.left(iDot);
}

// The remembered name for the next import: that of a single file, else empty.
void vRememberImportName(QVX_Settings *poSettings, const QStringList &lsPaths)
{
    poSettings->vSetLastImportName(lsPaths.size() == 1 ? sNameWithoutExtension(lsPaths.first()) : QString());
}

// Imports one file by its storage format. bKnown is false (and nothing is
// imported) for a format no import exists for.
uint32_t dwImportByFormat(QVX_Control *poControl, const QString &sPath, int32_t lFormat, bool bAsk,
                          bool bReplace, bool &rbKnown)
{
    rbKnown = true;
    switch (lFormat) {
    case kFormatNative:
        return poControl->importQVXFile(sPath, bAsk, bReplace);
    case kFormatQzb:
        return poControl->importQZBFile(sPath, bAsk);
    case kFormatAscii:
        return poControl->importASCIIFile(sPath, bAsk);
    case kFormatBinary:
        return poControl->importPureBinaryFile(sPath, bAsk, bReplace);
    case kFormatWave:
        return poControl->importWaveFile(sPath, bAsk, bReplace);
    default:
        rbKnown = false;
        return 0;
    }
}

// Paths of local-file URLs only; a URL of another scheme names no file here.
QString sLocalPath(const QUrl &roUrl)
{
    return roUrl.isLocalFile() ? roUrl.toLocalFile() : QString();
}

}  // namespace

QString QVX_MainWindow::sImportStartPath(const char *pszExtension) const
{
    const QString &sFolder = poSettings->sGetImportDir();
    const QString &sName = poSettings->sGetLastImportName();
    if (!sName.isEmpty()) {
        const QString sCandidate = sFolder + sName + QLatin1String(pszExtension);
        if (QFileInfo::exists(sCandidate))
            return sCandidate;
    }
    return sFolder;
}

QStringList QVX_MainWindow::lsAskImportFiles(const char *pszExtension, const QString &sFilter)
{
    return QFileDialog::getOpenFileNames(this, tr("Select files to import"), sImportStartPath(pszExtension),
                                         sFilter);
}

void QVX_MainWindow::vImportChosenFiles(const char *pszExtension, const char *pszFilter, int32_t lFormat)
{
    const QStringList lsPaths = lsAskImportFiles(pszExtension, QString::fromLatin1(pszFilter));
    if (lsPaths.isEmpty())
        return;
    // Kept even when the project takes the files over itself.
    poSettings->vSetImportDir(sFolderOf(lsPaths.first()));
    if (poProject && !poProject->bImportFiles(lsPaths))
        return;
    vRememberImportName(poSettings, lsPaths);
    const bool bAsk = lsPaths.size() == 1;
    for (const QString &sPath : lsPaths) {
        bool bKnown = true;
        const uint32_t dwResult = dwImportByFormat(poControl, sPath, lFormat, bAsk, false, bKnown);
        if (dwResult == 0)
            poSettings->vAddRecentImport(sPath, lFormat);
        else
            slShowMessageBox(2, poControl->fileErrorText(dwResult, sPath));
    }
}

void QVX_MainWindow::slImportQuvex6Data()
{
    const QStringList lsPaths =
        lsAskImportFiles(".qvxdat", QStringLiteral("Quvex6 File (*") + QLatin1String(".qvxdat") + QLatin1Char(')'));
    if (lsPaths.isEmpty())
        return;
    QList<RecentImportEntry> loEntries;
    for (const QString &sPath : lsPaths)
        loEntries.append(RecentImportEntry{sPath, kFormatNative});
    if (poProject && !poProject->bImportFiles(lsPaths))
        return;
    importDataFiles(loEntries);
}

void QVX_MainWindow::slImportQuvex5Data()
{
    vImportChosenFiles(".qzb", "Quvex5 File (*.qzb *.qzs)", kFormatQzb);
}

void QVX_MainWindow::slImportASCIIData()
{
    vImportChosenFiles(".txt", "ASCII File (*.txt *.csv);;All Files (*.*)", kFormatAscii);
}

void QVX_MainWindow::slImportWaveData()
{
    vImportChosenFiles(".wav", "WAVE File (*.wav *.wave);;All Files (*.*)", kFormatWave);
}

void QVX_MainWindow::slImportPureBinaryData()
{
    vImportChosenFiles(".bin", "Pure binary File (*.bin);;All Files (*.*)", kFormatBinary);
}

void QVX_MainWindow::importDataFiles(const QList<RecentImportEntry> &loEntries)
{
    if (loEntries.isEmpty())
        return;
    QStringList lsPaths;
    for (const RecentImportEntry &roEntry : loEntries)
        lsPaths.append(roEntry.sPath);
    poSettings->vSetImportDir(sFolderOf(lsPaths.first()));
    vRememberImportName(poSettings, lsPaths);
    const bool bAsk = loEntries.size() == 1;
    for (const RecentImportEntry &roEntry : loEntries) {
        bool bKnown = true;
        const uint32_t dwResult = dwImportByFormat(poControl, roEntry.sPath, roEntry.dwFormat, bAsk, false, bKnown);
        if (dwResult == 0)
            poSettings->vAddRecentImport(roEntry.sPath, roEntry.dwFormat);
        else
            slShowMessageBox(2, poControl->fileErrorText(dwResult, roEntry.sPath));
    }
}

void QVX_MainWindow::vImportCommandLineFiles()
{
    const QStringList lsFiles = lsCommandLineImports;
    lsCommandLineImports.clear();
    QList<RecentImportEntry> loEntries;
    QStringList lsPaths;
    for (const QString &sFile : lsFiles) {
        const QString sPath = QFileInfo(sFile).absoluteFilePath();
        const int32_t lFormat = lDropFormat(sPath);
        if (lFormat == 0) {
            const QString sLine = tr("File not opened: %1 (not a data file Quvex 6 can import)").arg(sPath);
            slAppendOutputText(sLine);
            statusBar()->showMessage(sLine);
            continue;
        }
        loEntries.append(RecentImportEntry{sPath, lFormat});
        lsPaths.append(sPath);
    }
    if (loEntries.isEmpty())
        return;
    if (poProject && !poProject->bImportFiles(lsPaths))
        return;
    importDataFiles(loEntries);
}

void QVX_MainWindow::slImportRecentFile(int lIndex)
{
    const QList<RecentImportEntry> loImports = poSettings->oGetRecentImports();
    // The menu offers only indices of the current list; a stale one is ignored.
    if (lIndex < 0 || lIndex >= loImports.size())
        return;
    const RecentImportEntry oEntry = loImports.at(lIndex);
    if (poProject && !poProject->bImportFile(oEntry.sPath))
        return;
    bool bKnown = true;
    const uint32_t dwResult = dwImportByFormat(poControl, oEntry.sPath, oEntry.dwFormat, true, false, bKnown);
    if (dwResult == 0)
        poSettings->vAddRecentImport(oEntry.sPath, oEntry.dwFormat);
    else
        slShowMessageBox(2, poControl->fileErrorText(dwResult, oEntry.sPath));
}

uint32_t QVX_MainWindow::openDataFiles(const QStringList *plsPaths)
{
    poControl->invalidateFileChannels();
    if (QVX_JobControl *poJobs = QVX_JobControl::poGetInstance())
        poJobs->vSetLoopJobsDataNotValid();
    if (plsPaths) {
        for (const QString &sPath : *plsPaths) {
            // A setup loaded before (one saved in this project names its
            // recording) may have read the file already: it is read again
            // here for the project rather than refused as open, which would
            // leave the project without its recording.
            if (QVX_File *poOpen = poSettings->poFindFileStorage(sPath))
                if (poOpen->bIsOpen() && poOpen->bIsImported() && poInterface)
                    poInterface->closeFile(poOpen);
            uint32_t dwResult = 0;
            if (sPath.endsWith(QLatin1String(".qvxdat")))
                dwResult = poControl->importQVXFile(sPath, false, true);
            else if (sPath.endsWith(QLatin1String(".bin")))
                dwResult = poControl->importPureBinaryFile(sPath, false, true);
            else if (sPath.endsWith(QLatin1String(".wav")))
                dwResult = poControl->importWaveFile(sPath, false, true);
            else
                continue;
            // The caller reports the failure.
            if (dwResult != 0)
                return dwResult;
        }
    }
    Q_EMIT poControl->sigUpdateCalculations();
    Q_EMIT sigUpdateDisplayChLabels();
    return 0;
}

// --- Dropped files ---

void QVX_MainWindow::dragEnterEvent(QDragEnterEvent *poEvent)
{
    const QMimeData *poMime = poEvent->mimeData();
    if (!poMime || !poMime->hasUrls() || poMime->urls().isEmpty())
        return;
    // Only the first file decides.
    const QString sFirst = sLocalPath(poMime->urls().first());
    if (!bIsProjectOrSetup(sFirst) && lDropFormat(sFirst) == 0)
        return;
    poEvent->setDropAction(poEvent->proposedAction());
    poEvent->accept();
}

void QVX_MainWindow::dropEvent(QDropEvent *poEvent)
{
    const QMimeData *poMime = poEvent->mimeData();
    if (poMime && poMime->hasUrls())
        Q_EMIT sigHandleDroppedURLs(poMime->urls());
}

void QVX_MainWindow::slDropEventHandler(QList<QUrl> loUrls)
{
    if (loUrls.isEmpty())
        return;
    // A project, template or setup first opens that alone, once the user
    // had the chance to save what it replaces.
    const QString sFirst = sLocalPath(loUrls.first());
    if (bIsProjectOrSetup(sFirst) && !bAskSaveCurrentProject())
        return;
    if (sFirst.endsWith(QLatin1String(".qvxprt"))) {
        slOpenProjectTemplate(sFirst);
        return;
    }
    if (sFirst.endsWith(QLatin1String(".qvxprj")) || sFirst.endsWith(QLatin1String(".qvxprz"))) {
        bOpenProject(sFirst);
        return;
    }
    if (sFirst.endsWith(QLatin1String(".qvxcfg"))) {
        vLoadSetupFile(sFirst, true);
        return;
    }
    QList<RecentImportEntry> loEntries;
    QStringList lsPaths;
    for (const QUrl &roUrl : loUrls) {
        const QString sPath = sLocalPath(roUrl);
        const int32_t lFormat = lDropFormat(sPath);
        if (lFormat == 0)
            continue;
        loEntries.append(RecentImportEntry{sPath, lFormat});
        lsPaths.append(sPath);
    }
    if (loEntries.isEmpty())
        return;
    // One question over all dropped data files, as the import commands ask.
    if (poProject && !poProject->bImportFiles(lsPaths))
        return;
    importDataFiles(loEntries);
}
