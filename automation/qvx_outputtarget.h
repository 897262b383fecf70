// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where a file that a user or a stored file names is written, and the rule
// every writer of such a file keeps: the new file is written whole beside
// the place it is meant for and put there only then, so a failed write
// leaves what stood at the name as it was, and the clean-up after a failure
// removes only that new file of the writer's own.
//
// The name is followed through its symbolic links: the links stay, the
// file they lead to is the one replaced (or made, for a link that leads
// nowhere yet). A character device (the null device, say) takes the data
// in place and is never replaced by a file. A folder, pipe, socket or block
// device of that name is refused.
//
// The object is resolved once, when made, and holds no file open. Any
// thread.
class QVX_OutputTarget
{
public:
    explicit QVX_OutputTarget(const QString& sNamed);

    // Nothing can be written at the name; sRefusal says why, in a sentence.
    bool bRefused() const { return !m_sRefusal.isEmpty(); }
    const QString& sRefusal() const { return m_sRefusal; }
    // The name leads to a character device.
    bool bDevice() const { return m_bDevice; }
    // The name leads to a regular file that is there.
    bool bExists() const { return m_bExists; }
    // Where the data end: the name, or the path its links lead to.
    const QString& sPath() const { return m_sPath; }
    // The path a writer makes its new file beside (same folder, a name
    // derived from this one): the target, or for a device a name in the
    // folder for temporary files.
    QString sScratchPath() const;

    // Makes a new empty file beside sScratchPath, ".<name>.<random>.tmp",
    // with the mode of the file it is to replace or else 0666 less the
    // umask, and returns it open for writing (close-on-exec) with its path
    // in rsPath; -1 with the cause in *psError when none can be made.
    int lOpenNewFile(QString& rsPath, QString* psError = nullptr) const;

    // Puts the finished file sWritten, made beside sScratchPath, in place:
    // renamed onto sPath, or for a device its bytes written into the device
    // and the file removed. On failure returns false with the cause in
    // *psError and its errno in *plErrno (either may be null); sWritten
    // then stays, for the writer to remove.
    bool bPlace(const QString& sWritten, QString* psError = nullptr, int* plErrno = nullptr) const;

    // Why writes to the open file lFd stop short (the file system takes only
    // part of them and says why only at the next write): one more block at
    // its end, taken back at once, meets the cause (a full disk, the file
    // size limit). Empty when that block is taken whole.
    static QString sWriteCause(int lFd);

private:
    QString m_sPath;
    QString m_sRefusal;
    bool m_bDevice = false;
    bool m_bExists = false;
};
