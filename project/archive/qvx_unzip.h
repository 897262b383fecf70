// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reader of project archives and templates (ZIP files of a project folder).
// Every call returns a code (0 success, table below); diagnostics go to the
// debug output only. One thread uses a reader at a time (the unzip job's).
//
// Codes are never reused or renumbered; sErrorText maps them to text.
//   0 success            2 decompressor set-up or write of inflated data
//   3 cannot open        4 central directory ended early (entries kept)
//   5 corrupted / CRC    7 no archive open       8 archive does not exist
//   9 short read        10 bad data / short write of stored data
//  11 seek failed       12 folder cannot be made 14 not a ZIP file
//  15 local header differs from the central directory
//  16 wrong password    17 unsafe entry name     18 archive too large for the target
//  19 ZIP64 or multi-disk archive (not supported)  20 cancelled

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

class QDir;
class QIODevice;
class UnzipPrivate;

class UnZip
{
public:
    enum ExtractOption {
        ExtractPaths = 1,   // files go to their sub-folders under the target (default)
        SkipPaths = 2,      // every file straight into the target, folder entries ignored
        VerifyOnly = 4,     // read, decrypt, inflate and check; write nothing
        NoSilentDirCreation = 8 // the target folder itself must exist
    };

    UnZip();
    ~UnZip();
    UnZip(const UnZip&) = delete;
    UnZip& operator=(const UnZip&) = delete;

    int open(const QString& sPath);
    // The device is not owned; it must stay open for reading while in use.
    int open(QIODevice* poDevice);
    void close();
    bool isOpen() const;

    // Extracts every entry. On any result but 0 the target is left exactly
    // as it was: what this call created is removed and replaced files are
    // put back. An archive with an entry name that is absolute, holds a ".."
    // component or a backslash, or names the same path as another entry is
    // refused (17) before anything is written.
    int extractTo(const QString& sFolder, int iOptions = ExtractPaths);
    int extractTo(const QDir& oFolder, int iOptions = ExtractPaths);

    // The names in the entry table, in its order.
    QStringList fileList() const;
    QString archiveComment() const;
    // What an extraction of the open archive would leave out or need a
    // password for: the central records passed over (unsupported method or
    // version, no name; "<undefined>" for a nameless one) and the entries
    // marked as encrypted.
    QStringList skippedEntries() const;
    QStringList encryptedEntries() const;

    void setPassword(const QString& sPassword);
    // Progress and cancel for the calls that follow: per 256 KiB chunk read
    // the bytes are added to the counter and the flag is checked (code 20).
    // Both may be null; both must outlive the calls that use them.
    void setProgress(std::atomic<int64_t>* pBytesDone, const std::atomic<bool>* pCancel);
    // Upper bound for the sum of declared sizes an extraction may write
    // (besides the target file system's free space); 0 means none.
    void setSizeLimit(int64_t iBytes);

    static QString sErrorText(int iCode);

private:
    UnzipPrivate* d;
};
