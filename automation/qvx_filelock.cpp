// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_filelock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


QVX_FileLock* QVX_FileLock::s_poInstance = nullptr;

namespace {
// Reads the first line of a lock file without following a link; false when
// it cannot be opened or read.
bool bReadLockLine(const QString& sLockFile, QString& sLine)
{
    const QByteArray oPath = QFile::encodeName(sLockFile);
    const int fd = ::open(oPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    QByteArray oText;
    char acBuffer[512];
    bool bOk = true;
    for (;;) {
        const ssize_t n = ::read(fd, acBuffer, sizeof(acBuffer));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            bOk = false;
            break;
        }
        if (n == 0)
            break;
        oText.append(acBuffer, static_cast<int>(n));
        // An identity is one short line; a longer file is not ours anyway.
        if (oText.size() > 4096 || oText.contains('\n'))
            break;
    }
    ::close(fd);
    if (!bOk)
        return false;
    const int lEnd = oText.indexOf('\n');
    sLine = QString::fromLocal8Bit(lEnd < 0 ? oText : oText.left(lEnd));
    if (sLine.endsWith(QLatin1Char('\r')))
        sLine.chop(1);
    return true;
}

// lstat without following a link: false when the path does not exist.
bool bStatNoFollow(const QString& sPath, struct stat& stInfo)
{
    return ::lstat(QFile::encodeName(sPath).constData(), &stInfo) == 0;
}
}  // namespace

QVX_FileLock* QVX_FileLock::poGetInstance()
{
    if (!s_poInstance)
        s_poInstance = new QVX_FileLock();
    return s_poInstance;
}

void QVX_FileLock::vDeleteInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}

QVX_FileLock::QVX_FileLock() : QObject(nullptr)
{
    // The user and host as the application settings name them.
    m_sLockId = QString::fromLocal8Bit(qgetenv("USER")) + QLatin1Char('_') + QSysInfo::machineHostName();
    m_poRefreshTimer = new QTimer(this);
    m_poRefreshTimer->setInterval(lRefreshPeriodMs);
    connect(m_poRefreshTimer, &QTimer::timeout, this, &QVX_FileLock::slTimeout);
}

QVX_FileLock::~QVX_FileLock() = default;

bool QVX_FileLock::bRefreshing() const
{
    return m_poRefreshTimer->isActive();
}

QString QVX_FileLock::sGetLockFileName(const QString& sFilePath)
{
    const int lSlash = sFilePath.lastIndexOf(QLatin1Char('/'));
    QString sFolder;
    if (lSlash < 0)
        sFolder = QStringLiteral(".");
    else if (lSlash == 0)
        sFolder = QString();  // the root folder: "/" + "~lock..." below
    else
        sFolder = sFilePath.left(lSlash);
    const QString sName = sFilePath.mid(lSlash + 1);
    return sFolder + QStringLiteral("/~lock.") + sName + QLatin1Char('#');
}

bool QVX_FileLock::bLockFile(const QString& sFilePath, bool* pbWritten)
{
    if (pbWritten)
        *pbWritten = true;
    if (!QFileInfo::exists(sFilePath))
        return false;
    QVX_FileLock* poLock = poGetInstance();
    const QString sLockFile = sGetLockFileName(sFilePath);
    const LockState eState = poLock->eCheckLockFile(sLockFile);
    if (eState == LockState::Foreign)
        return false;
    return poLock->bAddLock(sLockFile, eState, pbWritten);
}

void QVX_FileLock::vUnlockFile(const QString& sFilePath)
{
    if (s_poInstance)
        s_poInstance->vRemoveLock(sGetLockFileName(sFilePath));
}

bool QVX_FileLock::bIsFileLocked(const QString& sFilePath)
{
    return !poGetInstance()->bCheckLockFile(sGetLockFileName(sFilePath));
}

QVX_FileLock::LockState QVX_FileLock::eCheckLockFile(const QString& sLockFile) const
{
    struct stat stInfo {};
    if (!bStatNoFollow(sLockFile, stInfo))
        return errno == ENOENT ? LockState::Free : LockState::Foreign;
    // Only a plain file can be a lock of ours; anything else (a link, a
    // folder) is left to whoever put it there.
    if (!S_ISREG(stInfo.st_mode))
        return LockState::Foreign;
    const qint64 llAge = QDateTime::currentSecsSinceEpoch() - static_cast<qint64>(stInfo.st_mtime);
    if (llAge > llStaleAfterSeconds)
        return LockState::Stale;
    QString sLine;
    if (!bReadLockLine(sLockFile, sLine))
        return LockState::Foreign;
    return sLine == m_sLockId ? LockState::Own : LockState::Foreign;
}

bool QVX_FileLock::bCheckLockFile(const QString& sLockFile)
{
    switch (eCheckLockFile(sLockFile)) {
    case LockState::Free:
    case LockState::Own:
        return true;
    case LockState::Stale:
        // A holder that has not rewritten its lock for twice the refresh
        // period has ended without releasing it.
        if (::unlink(QFile::encodeName(sLockFile).constData()) != 0 && errno != ENOENT)
            qInfo().noquote() << "Stale lock file" << sLockFile << "could not be deleted:" << strerror(errno);
        return true;
    case LockState::Foreign:
        break;
    }
    return false;
}

bool QVX_FileLock::bAddLock(const QString& sLockFile, LockState eState, bool* pbWritten)
{
    bool bTaken = true;
    const bool bWritten = bWriteLockFile(sLockFile, eState == LockState::Free, &bTaken);
    const int lError = errno;
    if (!bWritten && !bTaken) {
        if (eState == LockState::Free)
            qInfo().noquote() << "Lock file" << sLockFile << "was created by another program meanwhile";
        return false;
    }
    if (!bWritten) {
        // Kept usable (a read-only share), but nobody else sees the lock.
        qWarning().noquote() << QStringLiteral("Lock file %1 could not be written (%2): opened without a lock")
                                    .arg(sLockFile, QString::fromLocal8Bit(strerror(lError)));
        if (pbWritten)
            *pbWritten = false;
    }
    if (!m_oLockFiles.contains(sLockFile))
        m_oLockFiles.append(sLockFile);
    if (!m_poRefreshTimer->isActive())
        m_poRefreshTimer->start();
    return true;
}

void QVX_FileLock::vRemoveLock(const QString& sLockFile)
{
    if (!m_oLockFiles.removeOne(sLockFile))
        return;
    // Delete only a lock file that still says it is ours: another program
    // may have taken it over after a long suspension of this one.
    QString sLine;
    struct stat stInfo {};
    if (bStatNoFollow(sLockFile, stInfo) && S_ISREG(stInfo.st_mode) && bReadLockLine(sLockFile, sLine)
        && sLine == m_sLockId)
        ::unlink(QFile::encodeName(sLockFile).constData());
    if (m_oLockFiles.isEmpty())
        m_poRefreshTimer->stop();
}

bool QVX_FileLock::bWriteLockFile(const QString& sLockFile, bool bExclusive, bool* pbTaken) const
{
    const QByteArray oPath = QFile::encodeName(sLockFile);
    int fd = -1;
    if (!bExclusive) {
        fd = ::open(oPath.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        // Gone meanwhile: it is free, and then taken only by a create.
        if (fd < 0 && errno == ENOENT)
            bExclusive = true;
    }
    if (bExclusive)
        fd = ::open(oPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (pbTaken && (errno == EEXIST || errno == ELOOP))
            *pbTaken = false;
        return false;
    }
    const QByteArray oId = m_sLockId.toLocal8Bit();
    const ssize_t n = ::write(fd, oId.constData(), static_cast<size_t>(oId.size()));
    const bool bClosed = ::close(fd) == 0;
    return n == oId.size() && bClosed;
}

void QVX_FileLock::slTimeout()
{
    const QStringList oFiles = m_oLockFiles;
    for (const QString& sLockFile : oFiles) {
        const LockState eState = eCheckLockFile(sLockFile);
        if (eState == LockState::Foreign) {
            // Someone took the lock over (this program was suspended for
            // longer than the stale age): never write over their lock.
            qWarning().noquote() << "Lock file" << sLockFile << "now belongs to another program; not refreshed";
            m_oLockFiles.removeOne(sLockFile);
            continue;
        }
        bWriteLockFile(sLockFile, eState == LockState::Free);
    }
    if (m_oLockFiles.isEmpty())
        m_poRefreshTimer->stop();
}
