// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVector>

#include <cstdint>

class QSettings;
struct SetupRecord;

/// What a group reader gets besides the record: the open file, the file's
/// top-level group names (listed once per read), the setup file version
/// the file was written with (0 when it has none) and whether pictures are
/// taken from it.
struct SetupReadContext
{
    QSettings& oFile;
    QStringList lsTopGroups;
    uint32_t dwFileVersion = 0;
    // The file is the setup file of the open project and that project keeps
    // display pictures: the only file whose history pictures are decoded.
    bool bReadHistoryPixmap = false;
};

/// One family of groups of a setup file: its writer and its reader. The
/// families stand in one list in the order the file holds them; the setup
/// record's writer and reader walk that list. A family whose groups are not
/// built yet has no functions and is neither written nor read.
struct SetupGroupFamily
{
    using WriteFn = void (*)(const SetupRecord&, QSettings&);
    using ReadFn = void (*)(SetupRecord&, const SetupReadContext&);

    const char* pszName = "";     // for log lines and tests
    bool bHardware = false;       // left out of files written in viewer mode
    WriteFn fnWrite = nullptr;
    ReadFn fnRead = nullptr;

    /// Every family in file order.
    static const QVector<SetupGroupFamily>& voGetFamilies();
};
