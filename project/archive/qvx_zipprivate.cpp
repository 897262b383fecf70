// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/archive/qvx_zipprivate.h"

#include "project/archive/qvx_zipformat.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <zlib.h>

#include <ctime>

using namespace QvxZipFormat;

namespace {

// Writes ZIP archives to a device: each source becomes a local header plus stored or deflated
// data, and the directory of finished entries follows at the end. createFile and startDevice set
// poDevice and an empty entry table; addFolderTree and addList walk the sources and hand items to
// writeEntry, which calls compressFile for file data; finish writes the table out. A non-null
// poDevice means that an archive is open and that poEntries exists. While entries are added, codes
// 10 and 12 go through abandon, which clears both, so the walkers check poDevice again after a
// failed item.
constexpr qint64 kFieldLimit = 0xFFFFFFFFLL; // sizes and offsets are 32-bit fields
constexpr int kMaxEntries = 65535;           // the end record counts in 16 bits
// Files below this many bytes are stored whatever level was asked for: 59 bytes are stored, 60 may
// be deflated.
constexpr int kStoreBelow = 60;

// Codes after which the archive is given up and its file removed.
bool bGivesUpArchive(int iCode)
{
    // Other codes leave the archive open, which is what lets SkipBadFiles go on with the next
    // item.
    return iCode == 10 || iCode == 12;
}

// Makes a name prefix end in exactly one slash, so "a/b//" becomes "a/b/". An empty root stays
// empty, otherwise the names built from it would start with a slash.
QString sNormalisedRoot(QString sRoot)
{
    if (sRoot.isEmpty())
        return sRoot;
    while (sRoot.endsWith(QLatin1Char('\\')))
        sRoot.chop(1);
    while (sRoot.endsWith(QLatin1Char('/')))
        sRoot.chop(1);
    return sRoot + QLatin1Char('/');
}

} // namespace

ZipPrivate::ZipPrivate()
    : pInput(new unsigned char[kChunkSize]),
      pOutput(new unsigned char[kChunkSize])
{
}

ZipPrivate::~ZipPrivate()
{
    // An archive still open is completed here, not discarded, and its result code goes nowhere.
    finish();
}

int ZipPrivate::iLevelForName(const QString& sFileName)
{
    static const QSet<QString> oStored = {"7z", "bin", "deb", "exe", "gz", "gz2", "jar", "rar", "rpm",
                                          "tar", "tgz", "z", "zip"};
    static const QSet<QString> oFast = {"asf", "avi", "divx", "doc", "docx", "flv", "gif", "iso", "jpg",
                                        "jpeg", "mka", "mkv", "mp3", "mp4", "mpeg", "mpg", "odt", "ogg",
                                        "ogm", "ra", "rm", "wma", "wmv"};
    static const QSet<QString> oBest = {"asp", "bat", "c", "conf", "cpp", "css", "csv", "cxx", "h",
                                        "hpp", "htm", "html", "hxx", "ini", "js", "php", "pl", "py",
                                        "rtf", "sh", "tsv", "txt", "vb", "vbs", "xml", "xst"};
    const int iDot = sFileName.indexOf(QLatin1Char('.'));
    // The suffix is all that follows the first dot, in lower case: "photo.JPG" gives "jpg" and
    // level 2. A name without a dot has an empty suffix, matches no set and gets level 5.
    const QString sSuffix = iDot < 0 ? QString() : sFileName.mid(iDot + 1).toLower();
    if (oStored.contains(sSuffix))
        return 0;
    if (oFast.contains(sSuffix))
        return 2;
    if (oBest.contains(sSuffix))
        return 9;
    return 5;
}

// Packs a time as the two DOS fields, date in the high and time in the low 16 bits, with seconds
// halved. A local time of 2024-03-05 14:30:21 gives date 0x5865 and time 0x73CA, so the result is
// 0x586573CA and the odd second is lost.
uint32_t ZipPrivate::uiDosDateTime(qint64 iSecondsSinceEpoch)
{
    // The time is shifted by the local offset of the moment of writing.
    qint64 iOffset = 0;
    const time_t iNow = time(nullptr);
    struct tm oUtc, oLocal;
    if (gmtime_r(&iNow, &oUtc) != nullptr && localtime_r(&iNow, &oLocal) != nullptr) {
        oUtc.tm_isdst = 0;
        // mktime reads the UTC fields as local standard time, so the difference is the zone's
        // offset: one hour east of UTC it is 3600. Daylight saving is not in it, as tm_isdst was
        // set to 0, and is added below.
        iOffset = qint64(iNow) - qint64(mktime(&oUtc));
        if (oLocal.tm_isdst > 0)
            iOffset += 3600;
    }
    const QDateTime oWhen = QDateTime::fromSecsSinceEpoch(iSecondsSinceEpoch + iOffset, Qt::UTC);
    const QDate oDate = oWhen.date();
    const QTime oTime = oWhen.time();
    // The DOS fields hold 1980 to 2107 only.
    if (oDate.year() < 1980)
        return (uint32_t((0 << 9) | (1 << 5) | 1) << 16);
    // Later years are held at the last time the fields can express, 2107-12-31 23:59:58, as
    // earlier ones are held at the start of 1980.
    if (oDate.year() > 2107)
        return (uint32_t((127 << 9) | (12 << 5) | 31) << 16) | uint32_t((23 << 11) | (59 << 5) | 29);
    const uint32_t uiDate = uint32_t((((oDate.year() - 1980) & 0x7f) << 9) | (oDate.month() << 5) | oDate.day());
    const uint32_t uiTime = uint32_t((oTime.hour() << 11) | (oTime.minute() << 5) | (oTime.second() / 2));
    return (uiDate << 16) | uiTime;
}

int ZipPrivate::createFile(const QString& sPath, bool bOverwrite)
{
    // An archive still open is completed before the arguments are checked, so it is closed even
    // when this call then fails.
    finish();
    if (sPath.isEmpty())
        return 6;
    if (QFileInfo::exists(sPath) && !bOverwrite)
        return 3;
    // The archive is written beside the path and replaces it only when it
    // is complete, so an older archive survives a failed or cancelled zip.
    poArchiveFile = new QSaveFile(sPath);
    if (!poArchiveFile->open(QIODevice::WriteOnly)) {
        delete poArchiveFile;
        poArchiveFile = nullptr;
        return 4;
    }
    return startDevice(poArchiveFile);
}

int ZipPrivate::startDevice(QIODevice* poNewDevice)
{
    // For a file from createFile the previous archive is already finished. Calling finish again
    // would reach dropState with poDevice still null and delete the save file that was just
    // opened.
    if (poNewDevice != poArchiveFile)
        finish();
    if (poNewDevice == nullptr) {
        qDebug() << "Invalid device.";
        return 4;
    }
    poDevice = poNewDevice;
    // A device owned by the caller can go away while the archive is open; the signal clears the
    // pointer before it is used again. Each path that lets go of such a device disconnects first.
    if (poDevice != poArchiveFile)
        connect(poDevice, &QObject::destroyed, this, &ZipPrivate::deviceDestroyed);
    if (!poDevice->isOpen() && !poDevice->open(QIODevice::WriteOnly)) {
        qDebug() << "Unable to open device for writing.";
        if (poDevice != poArchiveFile)
            disconnect(poDevice, nullptr, this, nullptr);
        poDevice = nullptr;
        return 4;
    }
    poEntries.reset(new QMap<QString, Entry>);
    return 0;
}

void ZipPrivate::dropState()
{
    poEntries.reset();
    poDevice = nullptr;
    // Deleting a save file that was not committed discards its temporary file, so commit has to
    // happen before this.
    delete poArchiveFile;
    poArchiveFile = nullptr;
}

void ZipPrivate::deviceDestroyed(QObject*)
{
    qDebug() << "Unexpected device destruction detected.";
    // The object is already being destroyed, so the pointer is cleared to keep dropState from
    // deleting it a second time. No directory can be written any more.
    if (poDevice == poArchiveFile)
        poArchiveFile = nullptr;
    dropState();
}

// Gives the archive up: the writer's own file is discarded unfinished.
int ZipPrivate::abandon(int iCode)
{
    // A caller's device is only let go: it stays open and keeps the bytes written so far.
    if (poDevice != nullptr && poDevice != poArchiveFile)
        disconnect(poDevice, nullptr, this, nullptr);
    if (poArchiveFile != nullptr)
        poArchiveFile->cancelWriting();
    dropState();
    return iCode;
}

int ZipPrivate::writeAll(const void* pData, qint64 iSize)
{
    // A short write counts as a failure. A size of zero passes when the device reports zero bytes,
    // which compressFile relies on when deflate has produced nothing yet.
    return poDevice->write(static_cast<const char*>(pData), iSize) == iSize ? 0 : 8;
}

bool ZipPrivate::bChunkDone(qint64 iBytes)
{
    // The bytes are counted before the flag is looked at, so the chunk after which a cancel is
    // noticed is still in the total. compressFile passes source bytes, not compressed ones.
    if (pBytesDone)
        pBytesDone->fetch_add(iBytes, std::memory_order_relaxed);
    return !(pCancel && pCancel->load(std::memory_order_relaxed));
}

int ZipPrivate::finish()
{
    // Makes a repeated call harmless: the close() in Zip's destructor and the one in ZipPrivate's
    // both end here.
    if (poDevice == nullptr) {
        dropState();
        return 0;
    }
    if (poDevice != poArchiveFile)
        disconnect(poDevice, nullptr, this, nullptr);
    int iCode = 0;
    const qint64 iCentral = poDevice->pos();
    if (iCentral > kFieldLimit)
        iCode = 10;
    qint64 iCentralSize = 0;
    // Records come out in the map's name order, not in the order of writing; each carries the
    // offset of its own local header, so the two need not agree. The first failure ends the loop.
    for (auto it = poEntries->cbegin(); iCode == 0 && it != poEntries->cend(); ++it) {
        const Entry& e = it.value();
        // Lossless, because writeEntry refuses names with characters above 0xFF.
        const QByteArray oName = it.key().toLatin1();
        // Zeroed so that the fields not set below, such as the extra field and comment lengths,
        // read as zero.
        unsigned char b[kCentralRecordSize] = {};
        put32(b, kCentralSignature);
        put16(b + 4, 0);
        put16(b + 6, kVersionNeeded);
        put16(b + 8, e.uiFlags);
        put16(b + 10, e.uiMethod);
        put16(b + 12, e.uiTime);
        put16(b + 14, e.uiDate);
        put32(b + 16, e.uiCrc);
        put32(b + 20, e.uiCompressedSize);
        put32(b + 24, e.uiUncompressedSize);
        put16(b + 28, uint16_t(oName.size()));
        put32(b + 42, e.uiLocalOffset);
        if (writeAll(b, sizeof b) != 0 || writeAll(oName.constData(), oName.size()) != 0)
            iCode = 8;
        // Sums the directory's length for the end record: an entry "a.txt" adds 46 + 5 = 51 bytes.
        iCentralSize += kCentralRecordSize + oName.size();
    }
    if (iCode == 0) {
        unsigned char b[kEndRecordSize] = {};
        put32(b, kEndSignature);
        put16(b + 8, uint16_t(poEntries->size()));
        put16(b + 10, uint16_t(poEntries->size()));
        put32(b + 12, uint32_t(iCentralSize));
        put32(b + 16, uint32_t(iCentral));
        iCode = writeAll(b, sizeof b);
    }
    // Buffered bytes that fail to reach the disk fail the archive as well:
    // a flush that writes only part of them is not reported as an error, so
    // the file's size is compared with what was written.
    if (iCode == 0 && poArchiveFile != nullptr) {
        const qint64 iEnd = poDevice->pos();
        // The order matters: commit replaces the file at the path, so it runs only after the flush
        // and the size check have passed.
        if (!poArchiveFile->flush() || poArchiveFile->size() != iEnd || !poArchiveFile->commit())
            iCode = 8;
    }
    // The unfinished file is the save file's temporary one: discarding it
    // leaves the path as it was.
    if (iCode != 0 && poArchiveFile != nullptr)
        poArchiveFile->cancelWriting();
    dropState();
    return iCode;
}

bool ZipPrivate::bIsDuplicate(const QFileInfo& oInfo) const
{
    // Compares the source path, ignoring case, and the size when listed, not the name in the
    // archive. A file that has since changed size is therefore no duplicate. Needs an open
    // archive, as it walks poEntries.
    const QString sPath = oInfo.absoluteFilePath().toLower();
    for (const Entry& e : *poEntries) {
        if (e.sSourcePath == sPath && e.iSourceSize == oInfo.size())
            return true;
    }
    return false;
}

int ZipPrivate::writeEntry(const QFileInfo& oSource, const QString& sRoot, int iLevel, bool bFolder)
{
    // A folder's name is the root itself, which already ends in the slash that marks a folder
    // entry. With IgnoreRoot the top folder's root can be empty, and then there is nothing to
    // write.
    const QString sName = bFolder ? sRoot : sRoot + oSource.fileName();
    if (sName.isEmpty())
        return 0;
    for (QChar c : sName) {
        if (c.unicode() > 0xFF) {
            // It would be stored as "?" and could collide with another name.
            qDebug().noquote() << QStringLiteral("Name cannot be stored: %1").arg(oSource.absoluteFilePath());
            return 11;
        }
    }
    const qint64 iSize = bFolder ? 0 : oSource.size();
    // A name already in the table replaces its entry and does not raise the count, so it is still
    // accepted when 65535 entries exist.
    if (iSize > kFieldLimit || (!poEntries->contains(sName) && poEntries->size() >= kMaxEntries)) {
        qDebug().noquote() << QStringLiteral("Too large for the ZIP format: %1").arg(oSource.absoluteFilePath());
        return abandon(10);
    }
    if (bFolder || iSize < kStoreBelow)
        iLevel = 0;
    else if (iLevel == 10)
        iLevel = 5;
    else if (iLevel == 11 || iLevel == 12)
        iLevel = iLevelForName(oSource.fileName());
    // Clamps what remains of the requested level: -1 becomes 0 and 15 becomes 9.
    iLevel = qBound(0, iLevel, 9);

    Entry oEntry;
    oEntry.sSourcePath = oSource.absoluteFilePath().toLower();
    oEntry.iSourceSize = iSize;
    oEntry.uiMethod = iLevel != 0 ? kMethodDeflated : kMethodStored;
    const uint32_t uiDosTime = uiDosDateTime(oSource.lastModified().toSecsSinceEpoch());
    oEntry.uiDate = uint16_t(uiDosTime >> 16);
    oEntry.uiTime = uint16_t(uiDosTime);

    const qint64 iOffset = poDevice->pos();
    if (iOffset > kFieldLimit) {
        qDebug().noquote() << QStringLiteral("Too large for the ZIP format: %1").arg(oSource.absoluteFilePath());
        return abandon(10);
    }
    oEntry.uiLocalOffset = uint32_t(iOffset);
    const QByteArray oName = sName.toLatin1();
    // The CRC and compressed size stay zero for now, as they are known only after the data has
    // been written.
    unsigned char b[kLocalHeaderSize] = {};
    put32(b, kLocalHeaderSignature);
    put16(b + 4, kVersionNeeded);
    put16(b + 6, oEntry.uiFlags);
    put16(b + 8, oEntry.uiMethod);
    put16(b + 10, oEntry.uiTime);
    put16(b + 12, oEntry.uiDate);
    put32(b + 22, uint32_t(iSize));
    put16(b + 26, uint16_t(oName.size()));
    if (writeAll(b, sizeof b) != 0 || writeAll(oName.constData(), oName.size()) != 0)
        return 8;
    if (!bFolder) {
        const int iCode = compressFile(oSource, iLevel, oEntry);
        // A code such as 4 or 7 leaves the archive open. The header written above stays in the
        // device, but the entry never reaches the table, so the directory does not list it.
        if (iCode != 0)
            return bGivesUpArchive(iCode) ? abandon(iCode) : iCode;
    }
    // The header is completed by one seek back: CRC, compressed size and the
    // bytes actually read (a file may have changed size since it was listed).
    const qint64 iEnd = poDevice->pos();
    unsigned char aSizes[12];
    put32(aSizes, oEntry.uiCrc);
    put32(aSizes + 4, oEntry.uiCompressedSize);
    put32(aSizes + 8, oEntry.uiUncompressedSize);
    // CRC, compressed size and uncompressed size lie side by side at offsets 14, 18 and 22 of the
    // local header. For a header at 1000 the twelve bytes go to 1014 to 1025.
    if (!poDevice->seek(iOffset + 14))
        return 9;
    if (writeAll(aSizes, sizeof aSizes) != 0)
        return 8;
    // Without the return to the end, the next header would overwrite this entry's data.
    if (!poDevice->seek(iEnd))
        return 9;
    // Inserted last, so that the directory lists only entries whose header and data are complete.
    poEntries->insert(sName, oEntry);
    return 0;
}

int ZipPrivate::compressFile(const QFileInfo& oSource, int iLevel, Entry& oEntry)
{
    const QString sPath = oSource.absoluteFilePath();
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("An error occurred while opening %1").arg(sPath);
        return 4;
    }
    uint32_t uiCrc = uint32_t(crc32(0L, Z_NULL, 0));
    qint64 iRead = 0;
    qint64 iWritten = 0;
    z_stream oStream = {};
    // Negative window bits select a raw deflate stream without zlib's header and checksum, which
    // is the form ZIP entries hold.
    if (iLevel != 0 && deflateInit2(&oStream, iLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        qDebug() << "Could not initialize zlib for compression";
        return 2;
    }
    // Frees the deflate state on every return below. It stays inactive for stored files, for which
    // deflateInit2 was not called.
    struct Release {
        z_stream* p;
        bool bActive;
        ~Release()
        {
            if (bActive)
                deflateEnd(p);
        }
    } oRelease{&oStream, iLevel != 0};

    // Read to the end of the file, whatever its size was when listed.
    for (;;) {
        // A read of zero bytes marks the end: 600000 bytes arrive as 262144, 262144, 75712 and
        // then 0. The CRC is unchanged by that last, empty read.
        const qint64 iGot = oFile.read(reinterpret_cast<char*>(pInput.get()), kChunkSize);
        if (iGot < 0) {
            qDebug().noquote() << QStringLiteral("Error while reading %1").arg(sPath);
            return 7;
        }
        iRead += iGot;
        if (iRead > kFieldLimit) {
            qDebug().noquote() << QStringLiteral("Too large for the ZIP format: %1").arg(sPath);
            return 10;
        }
        uiCrc = uint32_t(crc32(uiCrc, pInput.get(), uInt(iGot)));
        if (iLevel == 0) {
            if (iGot == 0)
                break;
            if (writeAll(pInput.get(), iGot) != 0) {
                qDebug().noquote() << QStringLiteral("Error while writing %1").arg(sPath);
                return 8;
            }
            iWritten += iGot;
        } else {
            oStream.next_in = pInput.get();
            oStream.avail_in = uInt(iGot);
            // The empty read is also what makes deflate finish its stream, so a deflated entry
            // needs this extra round before the loop may end.
            const int iFlush = iGot == 0 ? Z_FINISH : Z_NO_FLUSH;
            do {
                oStream.next_out = pOutput.get();
                oStream.avail_out = kChunkSize;
                deflate(&oStream, iFlush);
                const qint64 iMade = kChunkSize - oStream.avail_out;
                if (writeAll(pOutput.get(), iMade) != 0) {
                    qDebug().noquote() << QStringLiteral("Error while writing %1").arg(sPath);
                    return 8;
                }
                iWritten += iMade;
            } while (oStream.avail_out == 0);
            if (iGot == 0)
                break;
        }
        if (iWritten > kFieldLimit || poDevice->pos() > kFieldLimit) {
            qDebug().noquote() << QStringLiteral("Too large for the ZIP format: %1").arg(sPath);
            return 10;
        }
        if (!bChunkDone(iGot))
            return 12;
    }
    // Repeated after the loop because the last round leaves by break, past the check above, and
    // finishing the stream can add bytes.
    if (iWritten > kFieldLimit || poDevice->pos() > kFieldLimit) {
        qDebug().noquote() << QStringLiteral("Too large for the ZIP format: %1").arg(sPath);
        return 10;
    }
    oEntry.uiCrc = uiCrc;
    oEntry.uiCompressedSize = uint32_t(iWritten);
    oEntry.uiUncompressedSize = uint32_t(iRead);
    return 0;
}

int ZipPrivate::addFolderTree(const QString& sPath, QString sRoot, int iOptions, int iLevel, int* piCounter,
                              int iDepth)
{
    // Counted before the checks, so a path that turns out not to be a folder is counted as well.
    if (piCounter)
        ++*piCounter;
    if (poDevice == nullptr)
        return 5;
    const QFileInfo oFolder(sPath);
    if (!oFolder.isDir())
        return 6;
    sRoot = sNormalisedRoot(sRoot);
    // Builds the prefix for this folder's items. For "/work/demo" and an empty root it is "demo/"
    // by default, "/work/demo/" with AbsolutePaths, and empty with IgnorePaths or, at depth 0,
    // with IgnoreRoot.
    if (iOptions & 8) {
        if (iDepth > 0 && !(iOptions & 4))
            sRoot += oFolder.fileName() + QLatin1Char('/');
    } else if ((iOptions & 2) && !(iOptions & 4)) {
        sRoot += sNormalisedRoot(oFolder.absolutePath()) + oFolder.fileName() + QLatin1Char('/');
    } else if (!(iOptions & 4)) {
        sRoot += oFolder.fileName() + QLatin1Char('/');
    }

    // Links are left out, so a link to a parent folder cannot make the walk endless. Subfolders
    // come before files.
    const QFileInfoList oItems = QDir(oFolder.absoluteFilePath())
                                     .entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                    QDir::Name | QDir::DirsFirst);
    int iCode = 0;
    bool bFileWritten = false;
    for (const QFileInfo& oItem : oItems) {
        if ((iOptions & 0x40) && oItem.isFile() && bIsDuplicate(oItem))
            continue;
        if (oItem.isDir()) {
            // Only the choice between ignored and relative paths is passed down, because sRoot
            // already holds the prefix. Passing AbsolutePaths on would put the absolute path into
            // the names again at each level.
            iCode = addFolderTree(oItem.absoluteFilePath(), sRoot, (iOptions & 4) ? 4 : 1, iLevel, piCounter,
                                  iDepth + 1);
        } else {
            iCode = writeEntry(oItem, sRoot, iLevel, false);
            if (iCode == 0) {
                bFileWritten = true;
                if (piCounter)
                    ++*piCounter;
            }
        }
        // Once the archive has been given up there is no device to write to, so the walk ends even
        // with SkipBadFiles.
        if (iCode != 0 && (poDevice == nullptr || !(iOptions & 0x20)))
            return iCode;
    }
    // A folder gets an entry of its own only if no file was written directly in it, as file names
    // already imply their folder. This is how empty folders are kept.
    if (!(iOptions & 4) && !bFileWritten)
        iCode = writeEntry(oFolder, sRoot, 0, true);
    return iCode;
}

int ZipPrivate::addList(const QStringList& oPaths, QString sRoot, int iOptions, int iLevel, int* piCounter)
{
    if (piCounter)
        *piCounter = 0;
    if (poDevice == nullptr)
        return 5;
    // All paths are checked before the first one is written, so a missing path without
    // SkipBadFiles returns 6 and adds nothing from the list.
    QFileInfoList oAccepted;
    QSet<QString> oSeen;
    for (const QString& sPath : oPaths) {
        const QFileInfo oInfo(sPath);
        // Two checks are needed: nothing from this list is in the entry table yet, so oSeen
        // catches repeats within the list and bIsDuplicate those added by earlier calls.
        if ((iOptions & 0x40) && oInfo.isFile()
            && (oSeen.contains(oInfo.absoluteFilePath().toLower()) || bIsDuplicate(oInfo)))
            continue;
        if (!oInfo.exists() || !oInfo.isReadable()) {
            if (iOptions & 0x20)
                continue;
            return 6;
        }
        oSeen.insert(oInfo.absoluteFilePath().toLower());
        oAccepted.append(oInfo);
    }
    if (oAccepted.isEmpty())
        return 0;
    sRoot = sNormalisedRoot(sRoot);
    int iCode = 0;
    for (const QFileInfo& oInfo : oAccepted) {
        if (oInfo.isDir()) {
            // Depth 1 makes a listed folder keep its own name under IgnoreRoot, unlike a folder
            // given to addFolder.
            iCode = addFolderTree(oInfo.absoluteFilePath(), sRoot, iOptions, iLevel, piCounter, 1);
        } else {
            iCode = writeEntry(oInfo, sRoot, iLevel, false);
            if (iCode == 0 && piCounter)
                ++*piCounter;
        }
        if (iCode != 0 && (poDevice == nullptr || !(iOptions & 0x20)))
            return iCode;
    }
    return iCode;
}
