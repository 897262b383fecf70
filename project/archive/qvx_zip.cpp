// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/archive/qvx_zip.h"

#include "project/archive/qvx_zipprivate.h"

// Forwards the public writer calls to one heap-allocated ZipPrivate, which holds the device, the
// entry table and the buffers, and turns result codes into text. A create call comes first, add
// calls follow, and close() writes the directory that completes the archive. The short add
// overloads fill in an empty root and RelativePaths and end in the same two workers, addFolderTree
// and addList.
Zip::Zip()
    : d(new ZipPrivate)
{
}

Zip::~Zip()
{
    // The code from close() is lost here, so a caller that must know whether the archive was
    // completed calls close() itself beforehand; this call then finds no device and writes
    // nothing.
    close();
    delete d;
}

int Zip::create(const QString& sPath, bool bOverwrite)
{
    return d->createFile(sPath, bOverwrite);
}

int Zip::create(QIODevice* poDevice)
{
    return d->startDevice(poDevice);
}

int Zip::close()
{
    return d->finish();
}

bool Zip::isOpen() const
{
    return d->poDevice != nullptr;
}

int Zip::addFolder(const QString& sPath, int iLevel)
{
    return addFolder(sPath, QString(), RelativePaths, iLevel, nullptr);
}

int Zip::addFolder(const QString& sPath, const QString& sRoot, int iOptions, int iLevel, int* piCounter)
{
    // Depth 0 marks the folder the caller named: IgnoreRoot leaves out that folder's own name but
    // keeps those of its subfolders.
    return d->addFolderTree(sPath, sRoot, iOptions, iLevel, piCounter, 0);
}

int Zip::addFile(const QString& sPath, int iLevel)
{
    return addFile(sPath, QString(), RelativePaths, iLevel);
}

int Zip::addFile(const QString& sPath, const QString& sRoot, int iOptions, int iLevel)
{
    if (sPath.isEmpty())
        return 0;
    return d->addList(QStringList(sPath), sRoot, iOptions, iLevel, nullptr);
}

int Zip::addFile(const QStringList& oPaths, const QString& sRoot, int iOptions, int iLevel, int* piCounter)
{
    return d->addList(oPaths, sRoot, iOptions, iLevel, piCounter);
}

void Zip::setProgress(std::atomic<int64_t>* pBytesDone, const std::atomic<bool>* pCancel)
{
    d->pBytesDone = pBytesDone;
    d->pCancel = pCancel;
}

QString Zip::sErrorText(int iCode)
{
    switch (iCode) {
    case 0: return QStringLiteral("no error");
    case 2: return QStringLiteral("unable to initialise the compressor");
    case 3: return QStringLiteral("archive exists and is not to be overwritten");
    case 4: return QStringLiteral("unable to open the archive or a file");
    case 5: return QStringLiteral("no archive open");
    case 6: return QStringLiteral("file not found");
    case 7: return QStringLiteral("read error");
    case 8: return QStringLiteral("write error");
    case 9: return QStringLiteral("seek error");
    case 10: return QStringLiteral("too large for the ZIP format");
    case 11: return QStringLiteral("name cannot be stored");
    case 12: return QStringLiteral("cancelled");
    default: return QStringLiteral("unknown error %1").arg(iCode);
    }
}
