// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

// Keeps two program instances from working on one project at once. While
// a file F is locked, the lock file "~lock." + F's file name + "#" lies
// beside it and holds the holder's identity (USER + "_" + host name); the
// holder rewrites it every two minutes. A lock file older than twice that
// counts as left behind by a program that ended without cleaning up and
// is taken over.
//
// A free lock is taken with an exclusive create, so two instances that
// find the same lock free at once cannot both get it. A stale or own lock
// file is rewritten in place. Lock files are never followed through
// symbolic links.
//
// One object per process, created by poGetInstance; GUI thread only (the
// refresh timer runs in the GUI thread's event loop). Deleting the object
// stops the refresh but deletes no lock file.
class QVX_FileLock : public QObject
{
    Q_OBJECT

public:
    static constexpr int lRefreshPeriodMs = 120000;
    // A lock file whose age in whole seconds exceeds this is stale (240 s).
    static constexpr qint64 llStaleAfterSeconds = lRefreshPeriodMs / 500;

    static QVX_FileLock* poGetInstance();
    static void vDeleteInstance();
    // The object when it exists, without creating one.
    static QVX_FileLock* poGetExistingInstance() { return s_poInstance; }

    // Takes the lock on an existing file: true when it is taken; false when
    // the file does not exist or another instance holds it, and then
    // nothing changes. A lock file that cannot be written (a read-only
    // share) still gives true, so the file stays usable, but without a lock
    // others see: that is logged, and *pbWritten, when given, is false.
    static bool bLockFile(const QString& sFilePath, bool* pbWritten = nullptr);
    // Gives up this instance's lock on the file; a lock this instance does
    // not hold is left alone (its lock file is not deleted).
    static void vUnlockFile(const QString& sFilePath);
    // True when another instance holds a lock that is not stale, or when the
    // lock file cannot be read. A stale lock file is deleted. The file
    // itself need not exist.
    static bool bIsFileLocked(const QString& sFilePath);
    // The lock file's path: F's folder (the text before the last "/"; "/"
    // in the root folder; "." without a "/"), "/", "~lock.", F's name, "#".
    static QString sGetLockFileName(const QString& sFilePath);

    const QString& sGetLockId() const { return m_sLockId; }
    const QStringList& oGetLockFiles() const { return m_oLockFiles; }
    bool bRefreshing() const;

private Q_SLOTS:
    // Rewrites every held lock file, which renews its modification time.
    void slTimeout();

private:
    enum class LockState { Free, Stale, Own, Foreign };

    QVX_FileLock();
    ~QVX_FileLock() override;

    // The state of a lock file; a file that cannot be read is Foreign.
    LockState eCheckLockFile(const QString& sLockFile) const;
    // True when the lock may be taken; a stale lock file is deleted.
    bool bCheckLockFile(const QString& sLockFile);
    // Takes the lock after the check: false only when another instance
    // created the lock file between the check and this call. *pbWritten is
    // cleared when the lock file could not be written.
    bool bAddLock(const QString& sLockFile, LockState eState, bool* pbWritten);
    void vRemoveLock(const QString& sLockFile);
    // Creates the lock file exclusively (bExclusive) or rewrites it in
    // place; false when the file cannot be opened. *pbTaken is cleared when
    // the exclusive create finds the file there.
    bool bWriteLockFile(const QString& sLockFile, bool bExclusive, bool* pbTaken = nullptr) const;

    static QVX_FileLock* s_poInstance;
    QString m_sLockId;
    QStringList m_oLockFiles;
    QTimer* m_poRefreshTimer = nullptr;
};
