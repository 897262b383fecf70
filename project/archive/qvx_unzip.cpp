// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/archive/qvx_unzip.h"

#include "project/archive/qvx_unzipprivate.h"
#include "project/archive/qvx_zipformat.h"

#include <QDir>

// Public face of the archive reader: every call is forwarded to, or answered from, one
// UnzipPrivate object that holds the device, the entry table and the settings. Names, comment and
// skipped entries come from the last successful or partial open and vanish on close, after which
// extractTo returns 7. Password, progress pointers and size limit are separate from that state, so
// they can be set before or after open and stay in force for later archives.
UnZip::UnZip()
    : d(new UnzipPrivate)
{
}

UnZip::~UnZip()
{
    close();
    delete d;
}

int UnZip::open(const QString& sPath)
{
    return d->openFile(sPath);
}

int UnZip::open(QIODevice* poDevice)
{
    return d->openDevice(poDevice);
}

void UnZip::close()
{
    d->closeArchive();
}

bool UnZip::isOpen() const
{
    return d->poDevice != nullptr;
}

int UnZip::extractTo(const QString& sFolder, int iOptions)
{
    return d->extractAll(sFolder, iOptions);
}

int UnZip::extractTo(const QDir& oFolder, int iOptions)
{
    return d->extractAll(oFolder.path(), iOptions);
}

QStringList UnZip::fileList() const
{
    // The table exists only once a central record was accepted, so an empty archive, or one whose
    // records were all skipped, gives an empty list here. The keys come sorted by name, not in
    // archive order.
    return d->poEntries ? d->poEntries->keys() : QStringList();
}

QString UnZip::archiveComment() const
{
    return d->sComment;
}

QStringList UnZip::skippedEntries() const
{
    return d->oSkipped;
}

QStringList UnZip::encryptedEntries() const
{
    QStringList oNames;
    if (!d->poEntries)
        return oNames;
    for (auto it = d->poEntries->cbegin(); it != d->poEntries->cend(); ++it) {
        // Tests the flags of the central record, so the list is available right after open, before
        // any local header has been read.
        if (it.value().uiFlags & QvxZipFormat::kFlagEncrypted)
            oNames.append(it.key());
    }
    return oNames;
}

void UnZip::setPassword(const QString& sPassword)
{
    d->sPassword = sPassword;
}

void UnZip::setProgress(std::atomic<int64_t>* pBytesDone, const std::atomic<bool>* pCancel)
{
    // Only the pointers are kept. The counter is added to and not reset between calls, so a caller
    // that wants a figure per extraction sets it to zero first.
    d->pBytesDone = pBytesDone;
    d->pCancel = pCancel;
}

void UnZip::setSizeLimit(int64_t iBytes)
{
    d->iSizeLimit = iBytes;
}

QString UnZip::sErrorText(int iCode)
{
    switch (iCode) {
    case 0: return QStringLiteral("no error");
    case 2: return QStringLiteral("decompressor failed or inflated data not written");
    case 3: return QStringLiteral("unable to open the archive or an output file");
    case 4: return QStringLiteral("partially corrupted archive: some files might be extracted");
    case 5: return QStringLiteral("corrupted archive or entry");
    case 7: return QStringLiteral("no archive open");
    case 8: return QStringLiteral("archive not found");
    case 9: return QStringLiteral("read error");
    case 10: return QStringLiteral("invalid data or write error");
    case 11: return QStringLiteral("seek error");
    case 12: return QStringLiteral("unable to create a folder");
    case 14: return QStringLiteral("not a zip archive");
    case 15: return QStringLiteral("local header does not match the central directory");
    case 16: return QStringLiteral("wrong password");
    case 17: return QStringLiteral("unsafe entry name");
    case 18: return QStringLiteral("archive too large for the target");
    case 19: return QStringLiteral("ZIP64 or multi-disk archives are not supported");
    case 20: return QStringLiteral("cancelled");
    // A code outside the table still gives a text with its number, for example 6 becomes "unknown
    // error 6".
    default: return QStringLiteral("unknown error %1").arg(iCode);
    }
}
