// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_outputtarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows before it gives up.
constexpr int kMaxLinks = 40;

QString sCause(int lErrno)
{
    return QString::fromLocal8Bit(std::strerror(lErrno));
}

// Works on the text alone: "a" gives ".", "/a" gives "/", "/a/b" gives "/a".
QString sFolderOf(const QString& sPath)
{
    const int lSlash = sPath.lastIndexOf(QLatin1Char('/'));
    if (lSlash < 0)
        return QStringLiteral(".");
    return lSlash == 0 ? QStringLiteral("/") : sPath.left(lSlash);
}

// Loops because write may take only part of the data. On failure rlErrno holds the cause; on
// success it is left untouched, so the caller must have set it to 0 beforehand.
bool bWriteAll(int lFd, const char* pc, ssize_t llCount, int& rlErrno)
{
    while (llCount > 0) {
        const ssize_t llDone = ::write(lFd, pc, static_cast<size_t>(llCount));
        if (llDone < 0 && errno == EINTR)
            continue;
        if (llDone <= 0) {
            // A write that takes nothing sets no errno. It is reported as a full disk, which also
            // keeps the loop from spinning forever.
            rlErrno = llDone < 0 ? errno : ENOSPC;
            return false;
        }
        pc += llDone;
        llCount -= llDone;
    }
    return true;
}

}  // namespace

// Each turn looks at one path without following it, and a link replaces m_sPath by its destination
// for the next turn. At the return, m_sPath is the end of the chain, or the link at which it was
// refused.
QVX_OutputTarget::QVX_OutputTarget(const QString& sNamed) : m_sPath(sNamed)
{
    for (int lLinks = 0;; ++lLinks) {
        const QByteArray abPath = QFile::encodeName(m_sPath);
        struct stat stInfo {};
        // Nothing there (also where a dangling link leads): a new file. A
        // folder on the way that cannot be read shows when it is made.
        if (::lstat(abPath.constData(), &stInfo) != 0)
            return;
        if (S_ISLNK(stInfo.st_mode)) {
            // lLinks counts the links already followed: 40 are read at counts 0 to 39, and a 41st
            // is refused. This also ends a circle of links.
            if (lLinks >= kMaxLinks) {
                m_sRefusal = sCause(ELOOP);
                return;
            }
            std::vector<char> vcLink(PATH_MAX + 1);
            // readlink adds no terminating zero, so the text is taken by the length it returns.
            const ssize_t llLength = ::readlink(abPath.constData(), vcLink.data(), vcLink.size() - 1);
            if (llLength <= 0) {
                m_sRefusal = sCause(llLength < 0 ? errno : ENOENT);
                return;
            }
            const QString sLink = QFile::decodeName(QByteArray(vcLink.data(), static_cast<int>(llLength)));
            // Not cleaned: ".." after a linked folder is the kernel's to take.
            m_sPath = sLink.startsWith(QLatin1Char('/')) ? sLink : sFolderOf(m_sPath) + QLatin1Char('/') + sLink;
            continue;
        }
        if (S_ISREG(stInfo.st_mode))
            m_bExists = true;
        else if (S_ISCHR(stInfo.st_mode))
            m_bDevice = true;
        else if (S_ISDIR(stInfo.st_mode))
            m_sRefusal = QCoreApplication::translate("QVX_OutputTarget", "A folder of that name is in the way.");
        else
            m_sRefusal = QCoreApplication::translate("QVX_OutputTarget",
                                                     "A pipe, socket or block device of that name is in the way.");
        return;
    }
}

QString QVX_OutputTarget::sScratchPath() const
{
    if (!m_bDevice)
        return m_sPath;
    // For "/dev/null" this is "null" in the temporary folder. A name without a slash is kept
    // whole, since lastIndexOf gives -1 and mid then starts at 0.
    return QDir::tempPath() + QLatin1Char('/') + m_sPath.mid(m_sPath.lastIndexOf(QLatin1Char('/')) + 1);
}

int QVX_OutputTarget::lOpenNewFile(QString& rsPath, QString* psError) const
{
    rsPath.clear();
    if (bRefused()) {
        if (psError)
            *psError = m_sRefusal;
        return -1;
    }
    const QString sScratch = sScratchPath();
    const int lSlash = sScratch.lastIndexOf(QLatin1Char('/'));
    // "/a/b.txt" gives "/a/.b.txt."; without a slash, left(0) is empty and the stem stays
    // relative.
    const QString sStem = sScratch.left(lSlash + 1) + QLatin1Char('.') + sScratch.mid(lSlash + 1) + QLatin1Char('.');
    int lFd = -1;
    int lErrno = EEXIST;
    // Only a name already in use leads to another try, at most 100 in all; any other error would
    // meet the next name as well and ends the loop.
    for (int i = 0; i < 100 && lFd < 0 && lErrno == EEXIST; ++i) {
        const QString sTry = sStem + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
        // O_EXCL makes the open fail on a name that exists, even as a link, so a file of somebody
        // else's is never opened or emptied.
        lFd = ::open(QFile::encodeName(sTry).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        lErrno = lFd < 0 ? errno : 0;
        if (lFd >= 0)
            rsPath = sTry;
    }
    if (lFd < 0) {
        if (psError)
            *psError = sCause(lErrno);
        return -1;
    }
    // Others who read the file read its successor as before.
    struct stat stOld {};
    if (m_bExists && ::stat(QFile::encodeName(m_sPath).constData(), &stOld) == 0)
        ::fchmod(lFd, stOld.st_mode & 07777);
    return lFd;
}

bool QVX_OutputTarget::bPlace(const QString& sWritten, QString* psError, int* plErrno) const
{
    int lErrno = 0;
    if (bRefused()) {
        if (psError)
            *psError = m_sRefusal;
        if (plErrno)
            *plErrno = EINVAL;
        return false;
    }
    if (!m_bDevice) {
        // Both paths lie in one folder, so the rename swaps the file in one step: a reader opens
        // the old file or the new one, never half of one.
        if (std::rename(QFile::encodeName(sWritten).constData(), QFile::encodeName(m_sPath).constData()) == 0)
            return true;
        lErrno = errno;
    } else {
        // Opened without a create: a device that went away is not made a
        // file now.
        const int lIn = ::open(QFile::encodeName(sWritten).constData(), O_RDONLY | O_CLOEXEC);
        // Not tried when the input failed to open, so errno below still belongs to the open that
        // failed.
        const int lOut = lIn < 0 ? -1 : ::open(QFile::encodeName(m_sPath).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        struct stat stOut {};
        if (lIn < 0 || lOut < 0)
            lErrno = errno;
        else if (::fstat(lOut, &stOut) != 0 || !S_ISCHR(stOut.st_mode))
            lErrno = ENODEV;
        // Empty after an error, as the loop below is then skipped.
        std::vector<char> vcChunk(lErrno == 0 ? 1 << 16 : 0);
        while (lErrno == 0) {
            const ssize_t llRead = ::read(lIn, vcChunk.data(), vcChunk.size());
            if (llRead < 0 && errno == EINTR)
                continue;
            if (llRead < 0)
                lErrno = errno;
            // End of input leaves lErrno at 0, which is success; a failed write has set it through
            // the reference.
            if (llRead <= 0 || !bWriteAll(lOut, vcChunk.data(), llRead, lErrno))
                break;
        }
        // A device may report a failed write only at the close, so that counts too, but it never
        // hides an earlier cause.
        if (lOut >= 0 && ::close(lOut) != 0 && lErrno == 0)
            lErrno = errno;
        if (lIn >= 0)
            ::close(lIn);
        if (lErrno == 0) {
            ::unlink(QFile::encodeName(sWritten).constData());
            return true;
        }
    }
    if (psError)
        *psError = sCause(lErrno);
    if (plErrno)
        *plErrno = lErrno;
    return false;
}

// Appends a block, notes the result and cuts the file back to its old length. The offset of lFd is
// left moved.
QString QVX_OutputTarget::sWriteCause(int lFd)
{
    static const char s_ac[4096] = {};
    const off_t llEnd = ::lseek(lFd, 0, SEEK_END);
    const ssize_t llWritten = llEnd < 0 ? -1 : ::write(lFd, s_ac, sizeof s_ac);
    // Saved before ftruncate, which may overwrite errno.
    const int lErrno = errno;
    if (llWritten >= 0 && ::ftruncate(lFd, llEnd) != 0)
        return sCause(errno);
    if (llWritten < 0)
        return sCause(lErrno);
    // Part of the block was taken, say 1000 of 4096 bytes: there was room, but not enough, so this
    // counts as a full disk.
    if (llWritten < static_cast<ssize_t>(sizeof s_ac))
        return sCause(ENOSPC);
    return QString();
}
