// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writer of project archives and templates (ZIP files of a project folder):
// stored and raw-deflated entries, Latin-1 names, no comments, no
// encryption, no ZIP64. Every call returns a code (0 success, table below);
// diagnostics go to the debug output only. One thread uses a writer at a
// time (the zip job's).
//
// An archive created from a path is written to a temporary file beside it,
// which replaces the path only when close() succeeds; a failed, cancelled
// or too large archive is removed and an older file at the path stays.
//
// Codes are never reused or renumbered; sErrorText maps them to text.
//   0 success            2 compressor set-up     3 exists, no overwrite
//   4 cannot open        5 no archive open       6 file not found
//   7 read failed        8 write failed          9 seek failed
//  10 too large for the ZIP format               11 name cannot be stored
//  12 cancelled

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

class QIODevice;
class ZipPrivate;

class Zip
{
public:
    enum AddOption {
        RelativePaths = 1,     // names start with the added folder's own name (default)
        AbsolutePaths = 2,     // names start with the absolute path above the folder
        IgnorePaths = 4,       // root + file name only, no folder entries
        IgnoreRoot = 8,        // names relative to the added folder itself
        SkipBadFiles = 0x20,   // go on with the next item after one fails
        CheckForDuplicates = 0x40 // skip files already in the archive
    };

    Zip();
    ~Zip();
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    int create(const QString& sPath, bool bOverwrite = false);
    // The device is not owned; it must be seekable.
    int create(QIODevice* poDevice);
    // Writes the central directory and the end record and closes.
    int close();
    bool isOpen() const;

    // Levels: 0 store, 1-9 deflate, 10 deflate at 5, 11 and 12 by file type;
    // files under 60 bytes and folders are always stored. The counter, when
    // given, counts every folder walked and file added.
    int addFolder(const QString& sPath, int iLevel);
    int addFolder(const QString& sPath, const QString& sRoot, int iOptions, int iLevel,
                  int* piCounter = nullptr);
    int addFile(const QString& sPath, int iLevel);
    int addFile(const QString& sPath, const QString& sRoot, int iOptions, int iLevel);
    int addFile(const QStringList& oPaths, const QString& sRoot, int iOptions, int iLevel,
                int* piCounter = nullptr);

    // Progress and cancel for the calls that follow: per 256 KiB chunk read
    // the bytes are added to the counter and the flag is checked (code 12).
    // Both may be null; both must outlive the calls that use them.
    void setProgress(std::atomic<int64_t>* pBytesDone, const std::atomic<bool>* pCancel);

    static QString sErrorText(int iCode);

private:
    ZipPrivate* d;
};
