// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/qvx_projectjobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QVector>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "automation/qvx_outputtarget.h"
#include "interface/qvx_control.h"
#include "settings/qvx_file.h"
#include "interface/qvx_interface.h"
#include "project/qvx_projectfolders.h"
#include "settings/qvx_settings.h"
#include "project/archive/qvx_unzip.h"
#include "project/archive/qvx_zip.h"

namespace {

// The copy loop moves data in chunks of this size and checks the cancel
// flag between them, as the archive classes do.
constexpr qint64 kCopyChunk = 262144;

// Sum of the sizes of the plain files a zip of this folder reads: the same
// walk as the writer's (no links, no hidden entries below the top level).
int64_t llTreeSize(const QString& sFolder)
{
    int64_t llSize = 0;
    const QFileInfoList oEntries =
        QDir(sFolder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& roInfo : oEntries) {
        if (roInfo.isDir())
            llSize += llTreeSize(roInfo.absoluteFilePath());
        else
            llSize += roInfo.size();
    }
    return llSize;
}

bool bWriteAll(int lFd, const char* pcData, qint64 llSize)
{
    while (llSize > 0) {
        const ssize_t lWritten = ::write(lFd, pcData, static_cast<size_t>(llSize));
        if (lWritten < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        pcData += lWritten;
        llSize -= lWritten;
    }
    return true;
}

}  // namespace

QVX_ProjectJobs::QVX_ProjectJobs(QVX_Control* poControl)
    : QVX_ProjectJobs(poControl, QString(), QIcon())
{
}

QVX_ProjectJobs::QVX_ProjectJobs(QVX_Control* poControl, const QString& sTitle, const QIcon& oIcon)
    : QVX_Job(-1, 0), m_poControl(poControl), m_poSettings(QVX_Settings::poGetInstance()), m_sTitle(sTitle),
      m_oIcon(oIcon)
{
    // One run, after which the job thread ends.
    vSetLoopMode(false);
}

QVX_ProjectJobs::~QVX_ProjectJobs() = default;

void QVX_ProjectJobs::vSetUnzip(const QString& sArchive, const QString& sTargetFolder)
{
    m_lKind = kKindNone;
    if (m_sTitle.isEmpty()) {
        m_sTitle = tr("Unzip Project");
        m_oIcon = QIcon(QStringLiteral(":/resources/images/unzip_project.png"));
    }
    m_voParameters.clear();
    m_vpoStorages.clear();
    if (sArchive.isEmpty() || sTargetFolder.isEmpty())
        return;
    m_voParameters = {sArchive, sTargetFolder};
    m_lKind = kKindUnzip;
}

void QVX_ProjectJobs::vSetZip(const QString& sArchive, const QString& sProjectFolder, bool bIncludeData,
                              int32_t lChoice)
{
    m_lKind = kKindNone;
    if (m_sTitle.isEmpty()) {
        m_sTitle = tr("Zip Project");
        m_oIcon = QIcon(QStringLiteral(":/resources/images/zip_project.png"));
    }
    m_voParameters.clear();
    m_vpoStorages.clear();
    if (sArchive.isEmpty() || sProjectFolder.isEmpty())
        return;
    m_voParameters = {sArchive, sProjectFolder, bIncludeData, lChoice};
    m_lKind = kKindZip;
}

void QVX_ProjectJobs::vAddCopy(const QString& sSource, const QString& sDestination)
{
    if (sSource.isEmpty() || sDestination.isEmpty())
        return;
    if (m_sTitle.isEmpty()) {
        m_sTitle = tr("Copy Project files");
        m_oIcon = QIcon(QStringLiteral(":/resources/images/busy_project.png"));
    }
    if (m_lKind != kKindCopy) {
        m_voParameters.clear();
        m_vpoStorages.clear();
    }
    m_voParameters.append(sSource);
    m_voParameters.append(sDestination);
    m_vpoStorages.append(m_poSettings ? m_poSettings->poFindFileStorage(sDestination) : nullptr);
    m_lKind = kKindCopy;
}

int QVX_ProjectJobs::lZipLevel(int32_t lChoice)
{
    switch (lChoice) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 3;
    case 4: return 5;
    case 5: return 7;
    case 6: return 9;
    default: return 12;
    }
}

int32_t QVX_ProjectJobs::lGetProgress() const
{
    if (m_bEnded)
        return 100;
    const int64_t llTotal = m_llBytesTotal;
    if (llTotal <= 0)
        return 0;
    const int64_t llPercent = m_llBytesDone * 100 / llTotal;
    return static_cast<int32_t>(std::clamp<int64_t>(llPercent, 0, 99));
}

uint32_t QVX_ProjectJobs::dwExecute()
{
    m_lResult = kResultNothingRan;
    m_llBytesDone = 0;
    m_llBytesTotal = 0;
    const int lCount = m_voParameters.size();
    if (m_lKind == kKindUnzip && lCount == 2) {
        const bool bOk = bUnzip(m_voParameters.at(0).toString(), m_voParameters.at(1).toString());
        m_lResult = bOk ? kResultOk : kResultUnzipFailed;
    } else if (m_lKind == kKindCopy && lCount >= 1) {
        m_lResult = bCopy() ? kResultOk : kResultCopyFailed;
    } else if (m_lKind == kKindZip && lCount == 4) {
        const bool bOk = bZip(m_voParameters.at(0).toString(), m_voParameters.at(1).toString(),
                              m_voParameters.at(2).toBool(), m_voParameters.at(3).toInt());
        m_lResult = bOk ? kResultOk : kResultZipFailed;
    }
    m_bCancelled = m_lResult != kResultOk && m_lResult != kResultNothingRan && m_bCancel;
    m_bEnded = true;
    vSetComplete(true);
    return 0;
}

bool QVX_ProjectJobs::bUnzip(const QString& sArchive, const QString& sTarget)
{
    const QString sFolder = QDir::cleanPath(QDir(sTarget).absolutePath());
    // A folder that is there already could end up half old, half new; the
    // callers choose fresh folders.
    struct stat stInfo {};
    if (::lstat(QFile::encodeName(sFolder).constData(), &stInfo) == 0) {
        qDebug().noquote() << QStringLiteral("Unzip target exists already: %1").arg(sFolder);
        return false;
    }
    UnZip oUnzip;
    oUnzip.setProgress(&m_llBytesDone, &m_bCancel);
    m_llBytesTotal = QFileInfo(sArchive).size();
    const int lOpen = oUnzip.open(sArchive);
    if (lOpen != 0) {
        qDebug().noquote() << QStringLiteral("Unable to open %1: %2").arg(sArchive, UnZip::sErrorText(lOpen));
        return false;
    }
    // Entries the reader cannot unpack would be missing from the project
    // without a word: such an archive is refused as a whole.
    const QStringList oSkipped = oUnzip.skippedEntries();
    const QStringList oEncrypted = oUnzip.encryptedEntries();
    if (!oSkipped.isEmpty() || !oEncrypted.isEmpty()) {
        if (!oSkipped.isEmpty())
            qDebug().noquote() << QStringLiteral("Entries that cannot be unpacked: %1").arg(oSkipped.join(", "));
        if (!oEncrypted.isEmpty())
            qDebug().noquote() << QStringLiteral("Encrypted entries: %1").arg(oEncrypted.join(", "));
        return false;
    }

    // The topmost folder this job creates; removed again on any failure.
    QString sTop = sFolder;
    while (true) {
        const QString sParent = QFileInfo(sTop).absolutePath();
        if (sParent == sTop || QFileInfo::exists(sParent))
            break;
        sTop = sParent;
    }
    if (!QDir().mkpath(sFolder)) {
        qDebug().noquote() << QStringLiteral("Unable to create output directory %1").arg(sFolder);
        bRemoveFolderTree(sTop);
        return false;
    }
    const int lCode = oUnzip.extractTo(sFolder, UnZip::ExtractPaths);
    oUnzip.close();
    if (lCode != 0) {
        qDebug().noquote() << QStringLiteral("Unzip of %1 failed: %2").arg(sArchive, UnZip::sErrorText(lCode));
        if (!bRemoveFolderTree(sTop))
            qDebug().noquote() << QStringLiteral("Unable to remove %1").arg(sTop);
        return false;
    }
    return true;
}

bool QVX_ProjectJobs::bZip(const QString& sArchive, const QString& sFolder, bool bIncludeData, int32_t lChoice)
{
    // The archive replaces the file the name leads to (a link stays); a
    // device takes the finished archive, written first beside the
    // temporary files, as the writer needs a file it can seek in.
    const QVX_OutputTarget oTarget(sArchive);
    if (oTarget.bRefused()) {
        qDebug().noquote() << QStringLiteral("Unable to create %1: %2").arg(sArchive, oTarget.sRefusal());
        return false;
    }
    QString sWrite = oTarget.sPath();
    if (oTarget.bDevice()) {
        const int lFd = oTarget.lOpenNewFile(sWrite);
        if (lFd < 0) {
            qDebug().noquote() << QStringLiteral("Unable to create %1: no file beside the temporary files").arg(sArchive);
            return false;
        }
        ::close(lFd);
    }
    struct ScratchGone
    {
        QString sPath;
        ~ScratchGone()
        {
            if (!sPath.isEmpty())
                ::unlink(QFile::encodeName(sPath).constData());
        }
    } oScratch{oTarget.bDevice() ? sWrite : QString()};
    Zip oZip;
    oZip.setProgress(&m_llBytesDone, &m_bCancel);
    const int lCreate = oZip.create(sWrite, true);
    if (lCreate != 0) {
        qDebug().noquote() << QStringLiteral("Unable to create %1: %2").arg(sArchive, Zip::sErrorText(lCreate));
        return false;
    }
    const int lLevel = lZipLevel(lChoice);
    const QFileInfo oArchive(sWrite);
    // Top level as the file system lists it. Links and special files stay
    // out here as below the top level: a link to a folder elsewhere must
    // not carry that folder into an archive that is handed on.
    const QDir::Filters eEntries = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    QFileInfoList oEntries = QDir(sFolder).entryInfoList(eEntries, QDir::Unsorted);
    // Each item with the folder its entry names start with ("" the top).
    QVector<QPair<QFileInfo, QString>> voTaken;
    int64_t llTotal = 0;
    for (const QFileInfo& roInfo : qAsConst(oEntries)) {
        if (roInfo.isDir()) {
            const bool bData = roInfo.absoluteFilePath().endsWith(QLatin1String("/data"));
            if (!bIncludeData && bData)
                continue;
            // "data/calc/" holds the calculations' working files while the
            // project is open: a save keeps their results in
            // "calculations/", the archive holds each result once, and a
            // calculation still running never lands in it half written.
            if (bData && QFileInfo(roInfo.absoluteFilePath() + QLatin1String("/calc")).isDir()) {
                const QFileInfoList oData = QDir(roInfo.absoluteFilePath()).entryInfoList(eEntries, QDir::Name);
                for (const QFileInfo& roItem : oData) {
                    if (roItem.isDir() && roItem.fileName() == QLatin1String("calc"))
                        continue;
                    llTotal += roItem.isDir() ? llTreeSize(roItem.absoluteFilePath()) : roItem.size();
                    voTaken.append({roItem, QStringLiteral("data")});
                }
                continue;
            }
            llTotal += llTreeSize(roInfo.absoluteFilePath());
        } else {
            if (roInfo.fileName().startsWith(QLatin1Char('~')))
                continue;
            // The archive being written (and its temporary file beside it)
            // when it is made inside the project folder.
            if (roInfo.absolutePath() == oArchive.absolutePath()
                && roInfo.fileName().startsWith(oArchive.fileName()))
                continue;
            llTotal += roInfo.size();
        }
        voTaken.append({roInfo, QString()});
    }
    m_llBytesTotal = llTotal;
    for (const auto& roItem : qAsConst(voTaken)) {
        const QFileInfo& roInfo = roItem.first;
        const int lCode =
            roInfo.isDir()
                ? oZip.addFolder(roInfo.absoluteFilePath(), roItem.second, Zip::RelativePaths, lLevel, nullptr)
                : oZip.addFile(roInfo.absoluteFilePath(), roItem.second, Zip::RelativePaths, lLevel);
        if (lCode != 0) {
            // The writer's destructor drops the unfinished archive; an
            // older one of that name stays.
            qDebug().noquote() << QStringLiteral("Unable to add %1: %2")
                                      .arg(roInfo.absoluteFilePath(), Zip::sErrorText(lCode));
            return false;
        }
    }
    const int lClose = oZip.close();
    if (lClose != 0) {
        qDebug().noquote() << QStringLiteral("Unable to finish %1: %2").arg(sArchive, Zip::sErrorText(lClose));
        return false;
    }
    QString sCause;
    if (oTarget.bDevice() && !oTarget.bPlace(sWrite, &sCause)) {
        qDebug().noquote() << QStringLiteral("Unable to finish %1: %2").arg(sArchive, sCause);
        return false;
    }
    return true;
}

bool QVX_ProjectJobs::bCopy()
{
    const int lPairs = m_voParameters.size() / 2;
    if (lPairs == 0)
        return true;
    // Nothing changes unless every source is there.
    int64_t llTotal = 0;
    for (int i = 0; i < lPairs; ++i) {
        const QFileInfo oSource(m_voParameters.at(2 * i).toString());
        if (!oSource.isFile()) {
            qDebug().noquote() << QStringLiteral("Copy source missing: %1").arg(oSource.filePath());
            return false;
        }
        llTotal += oSource.size();
    }
    m_llBytesTotal = llTotal;
    for (int i = 0; i < lPairs; ++i) {
        QVX_File* poStorage = i < m_vpoStorages.size() ? m_vpoStorages.at(i) : nullptr;
        if (!bCopyOne(m_voParameters.at(2 * i).toString(), m_voParameters.at(2 * i + 1).toString(), poStorage))
            return false;
    }
    return true;
}

bool QVX_ProjectJobs::bCopyOne(const QString& sSource, const QString& sDestination, QVX_File* poStorage)
{
    // A link at the destination stays and the file it leads to is replaced;
    // a device takes the copy in place; a folder of that name is kept.
    const QVX_OutputTarget oDestination(sDestination);
    if (oDestination.bRefused()) {
        qDebug().noquote() << QStringLiteral("Unable to copy to %1: %2").arg(sDestination, oDestination.sRefusal());
        return false;
    }
    const QFileInfo oScratch(oDestination.sScratchPath());
    const QString sTemporary = oScratch.absolutePath() + QStringLiteral("/~") + oScratch.fileName();
    const QByteArray oSource = QFile::encodeName(sSource);
    const QByteArray oTemporary = QFile::encodeName(sTemporary);

    const int lIn = ::open(oSource.constData(), O_RDONLY | O_CLOEXEC);
    struct stat stSource {};
    if (lIn < 0 || ::fstat(lIn, &stSource) != 0 || !S_ISREG(stSource.st_mode)) {
        qDebug().noquote() << QStringLiteral("Unable to read %1").arg(sSource);
        if (lIn >= 0)
            ::close(lIn);
        return false;
    }
    // A "~" file left by an interrupted copy is ours; anything else of that
    // name (a folder) makes the copy fail rather than be touched.
    struct stat stOld {};
    if (::lstat(oTemporary.constData(), &stOld) == 0 && (S_ISREG(stOld.st_mode) || S_ISLNK(stOld.st_mode)))
        ::unlink(oTemporary.constData());
    const int lOut = ::open(oTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            stSource.st_mode & 0777);
    if (lOut < 0) {
        qDebug().noquote() << QStringLiteral("Unable to open %1 for writing").arg(sTemporary);
        ::close(lIn);
        return false;
    }

    bool bOk = true;
    // The kernel copies between the files without a pass through this
    // process where it can; otherwise (another file system, no support)
    // the chunks go through a buffer.
    bool bKernelCopy = true;
    std::unique_ptr<char[]> pcBuffer;
    while (bOk) {
        if (m_bCancel) {
            bOk = false;
            break;
        }
        if (bKernelCopy) {
            const ssize_t lCopied = ::copy_file_range(lIn, nullptr, lOut, nullptr, kCopyChunk, 0);
            if (lCopied > 0) {
                m_llBytesDone += lCopied;
                continue;
            }
            if (lCopied == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                bOk = false;
                break;
            }
            bKernelCopy = false;
        }
        if (!pcBuffer)
            pcBuffer.reset(new char[kCopyChunk]);
        const ssize_t lRead = ::read(lIn, pcBuffer.get(), kCopyChunk);
        if (lRead < 0 && errno == EINTR)
            continue;
        if (lRead <= 0) {
            bOk = lRead == 0;
            break;
        }
        bOk = bWriteAll(lOut, pcBuffer.get(), lRead);
        m_llBytesDone += lRead;
    }
    ::close(lIn);
    // The copy is on the disk before it replaces the destination.
    if (bOk)
        bOk = ::fsync(lOut) == 0;
    if (::close(lOut) != 0)
        bOk = false;
    if (bOk && poStorage && poStorage->bIsOpen() && m_poControl && m_poControl->poGetInterface()) {
        if (const uint32_t dwResult = m_poControl->poGetInterface()->closeFile(poStorage)) {
            qDebug().noquote() << QStringLiteral("Unable to close %1 (0x%2)").arg(sDestination).arg(dwResult, 0, 16);
            bOk = false;
        }
    }
    QString sCause;
    if (bOk && !oDestination.bPlace(sTemporary, &sCause)) {
        qDebug().noquote() << QStringLiteral("Unable to replace %1: %2").arg(sDestination, sCause);
        bOk = false;
    }
    if (!bOk) {
        if (!m_bCancel)
            qDebug().noquote() << QStringLiteral("Copy of %1 to %2 failed").arg(sSource, sDestination);
        ::unlink(oTemporary.constData());
    }
    return bOk;
}
