// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/qvx_projectfolders.h"

#include <QFile>
#include <QVector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "automation/qvx_outputfile.h"
#include "settings/qvx_settings.h"

namespace {

// Removes the entry pcName of the folder open as lParentFd. Folders are
// opened relative to their parent with O_NOFOLLOW, so a folder swapped for
// a link while the walk runs is never entered.
bool bRemoveAt(int lParentFd, const char* pcName)
{
    struct stat stInfo {};
    // The link itself is examined, not what it leads to, so links take the unlink branch below. An
    // entry that has vanished meanwhile counts as removed.
    if (::fstatat(lParentFd, pcName, &stInfo, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(stInfo.st_mode))
        return ::unlinkat(lParentFd, pcName, 0) == 0 || errno == ENOENT;

    const int lFd = ::openat(lParentFd, pcName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lFd < 0)
        return false;
    // On success the stream owns lFd and closedir closes it; only the failure branch has to close
    // it by hand.
    DIR* poDir = ::fdopendir(lFd);
    if (!poDir) {
        ::close(lFd);
        return false;
    }
    // Names are copied and the listing is finished before anything is removed, because readdir may
    // skip entries of a folder that changes and reuses its buffer.
    QVector<QByteArray> voFolders;
    QVector<QByteArray> voOthers;
    while (const struct dirent* poEntry = ::readdir(poDir)) {
        const char* pc = poEntry->d_name;
        // Skips just "." and "..", so hidden names such as ".a" are removed too. Following ".."
        // would lead the walk out of the tree.
        if (pc[0] == '.' && (pc[1] == '\0' || (pc[1] == '.' && pc[2] == '\0')))
            continue;
        struct stat stEntry {};
        const bool bFolder = ::fstatat(lFd, pc, &stEntry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(stEntry.st_mode);
        (bFolder ? voFolders : voOthers).append(QByteArray(pc));
    }
    bool bOk = true;
    for (const QByteArray& roName : qAsConst(voFolders)) {
        if (!(bOk = bRemoveAt(lFd, roName.constData())))
            break;
    }
    if (bOk) {
        for (const QByteArray& roName : qAsConst(voOthers)) {
            if (!(bOk = bRemoveAt(lFd, roName.constData())))
                break;
        }
    }
    ::closedir(poDir);
    // A folder can only be removed once it is empty, so this comes last and is not tried after a
    // failure inside.
    return bOk && (::unlinkat(lParentFd, pcName, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

}  // namespace

bool bRemoveFolderTree(const QString& sFolder)
{
    // A trailing "/" would make the system follow a link, so "a/link//" is cut to "a/link" and the
    // link itself is removed.
    QString sPath = sFolder;
    while (sPath.size() > 1 && sPath.endsWith(QLatin1Char('/')))
        sPath.chop(1);
    // Never the root of the file system, never the working folder.
    if (sPath.isEmpty() || sPath == QLatin1String("/"))
        return false;
    return bRemoveAt(AT_FDCWD, QFile::encodeName(sPath).constData());
}

QString sSettingsPathPart()
{
    const QString sPath = QVX_Settings::poGetInstance()->sGetDataFilePath();
    // Without any "/" lastIndexOf gives -1 and mid(0) returns the whole text; a path ending in "/"
    // gives an empty name.
    return sPath.mid(sPath.lastIndexOf(QLatin1Char('/')) + 1);
}

bool bReplaceByCopy(const QString& sSource, const QString& sTarget)
{
    QFile oSource(sSource);
    if (!oSource.open(QIODevice::ReadOnly))
        return false;
    QVX_OutputFile oTarget(sTarget);
    if (!oTarget.bOpen())
        return false;
    // Copies in pieces of 64 KiB, so memory use does not grow with the file: 150,000 bytes take
    // reads of 65,536, 65,536 and 18,928.
    while (!oSource.atEnd()) {
        const QByteArray oChunk = oSource.read(1 << 16);
        // An empty piece alone is no failure; only together with a read error does it cancel the
        // copy.
        if (oChunk.isEmpty() && oSource.error() != QFileDevice::NoError) {
            oTarget.vCancel();
            return false;
        }
        if (oTarget.poDevice()->write(oChunk) != oChunk.size()) {
            oTarget.vCancel();
            return false;
        }
    }
    return oTarget.bCommit();
}
