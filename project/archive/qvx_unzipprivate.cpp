// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/archive/qvx_unzipprivate.h"

#include "project/archive/qvx_zipformat.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zlib.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace QvxZipFormat;

namespace {

// Reads a ZIP archive's directory into a table sorted by name, then extracts or verifies its
// entries. openFile and openDevice end in readDirectory, which finds the end record and walks the
// central records. extractAll vets names and sizes, prepares the target and passes each entry
// through extractEntryToFolder and extractEntry to copyStored or inflateData. These share one
// device position, the chunk buffers and the cipher keys, so entries must be handled one after
// another. An Undo record notes what was created or moved aside for the clean-up at the end of
// extractAll.
constexpr int kMaxRecords = 65535;
// Compared with the length of the decoded name. Names are decoded as Latin-1, where one character
// stands for one byte of the archive.
constexpr int kMaxNameBytes = 4095;

// The entry name as components inside the target: empty, "." and ".."
// components are dropped, a ".." taking back the component before it, so
// nothing can climb out of the target (a leading "/" counts as empty).
QStringList oCleanParts(const QString& sName)
{
    // For example "a//b/./c/" gives a, b, c. The trailing slash leaves no trace here, so callers
    // that must tell a folder from a file look at the original name.
    QStringList oParts;
    for (const QString& sPart : sName.split(QLatin1Char('/'))) {
        if (sPart.isEmpty() || sPart == QLatin1String("."))
            continue;
        if (sPart == QLatin1String("..")) {
            if (!oParts.isEmpty())
                oParts.removeLast();
            continue;
        }
        oParts.append(sPart);
    }
    return oParts;
}

QByteArray oNative(const QString& sPath)
{
    return QFile::encodeName(sPath);
}

bool bWriteAll(int iFd, const unsigned char* pData, qint64 iSize)
{
    while (iSize > 0) {
        // write may take fewer bytes than asked or be interrupted by a signal. The loop goes on
        // from where it stopped, and a result of 0 counts as failure so that it cannot spin
        // forever.
        const ssize_t n = ::write(iFd, pData, size_t(iSize));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        iSize -= n;
    }
    return true;
}

uint32_t uiCrcByte(uint32_t uiCrc, unsigned char c)
{
    // One bare table step, without the inversion before and after that zlib's crc32() applies. The
    // cipher keys need this form, so crc32() cannot stand in for it.
    static const z_crc_t* pTable = get_crc_table();
    return pTable[(uiCrc ^ c) & 0xff] ^ (uiCrc >> 8);
}

// Free space of the file system the folder is (or will be) on: the nearest
// existing ancestor is asked.
int64_t iFreeSpace(QString sPath)
{
    struct statvfs oStat;
    for (;;) {
        if (::statvfs(oNative(sPath).constData(), &oStat) == 0)
            return int64_t(oStat.f_bavail) * int64_t(oStat.f_frsize);
        // The root is its own parent, which ends the climb. The -1 then means that the free space
        // is unknown, and the caller leaves out that comparison.
        const QString sUp = QFileInfo(sPath).absolutePath();
        if (sUp == sPath)
            return -1;
        sPath = sUp;
    }
}

bool bIsUnixSpecial(const UnzipPrivate::Entry& oEntry)
{
    if ((oEntry.uiMadeBy >> 8) != 3)
        return false;
    // The upper 16 bits hold the Unix mode. With attributes 0xA1FF0000 the mode is 0120777 and its
    // type 0120000, a symbolic link, so the entry is special; 0100644 is a regular file and
    // passes. A type of 0 means that none was recorded and passes as well.
    const uint32_t uiType = (oEntry.uiExternalAttributes >> 16) & 0170000;
    return uiType != 0 && uiType != 0100000 && uiType != 0040000;
}

// A symbolic link where an entry's folder or file goes is refused rather
// than followed: true (logged) when roStat, sPath's lstat, is one.
bool bIsLinkInTheWay(const QString& sPath, const struct stat& roStat)
{
    if (!S_ISLNK(roStat.st_mode))
        return false;
    qDebug().noquote() << QStringLiteral("Symbolic link in the way: %1").arg(sPath);
    return true;
}

} // namespace

UnzipPrivate::UnzipPrivate()
    : pInput(new unsigned char[kChunkSize]),
      pOutput(new unsigned char[kChunkSize])
{
}

UnzipPrivate::~UnzipPrivate()
{
    closeArchive();
}

int UnzipPrivate::openFile(const QString& sPath)
{
    closeArchive();
    // Stored in the member before openDevice is called, because openDevice recognises a file owned
    // by this object by comparing its argument with poArchiveFile.
    poArchiveFile = new QFile(sPath);
    if (!poArchiveFile->exists()) {
        delete poArchiveFile;
        poArchiveFile = nullptr;
        return 8;
    }
    if (!poArchiveFile->open(QIODevice::ReadOnly)) {
        delete poArchiveFile;
        poArchiveFile = nullptr;
        return 3;
    }
    return openDevice(poArchiveFile);
}

int UnzipPrivate::openDevice(QIODevice* poNewDevice)
{
    // A file from openFile is already in poArchiveFile, and closing here would delete the very
    // device about to be read. openFile has closed the previous archive by then.
    if (poNewDevice != poArchiveFile)
        closeArchive();
    if (poNewDevice == nullptr
        || (!poNewDevice->isOpen() && !poNewDevice->open(QIODevice::ReadOnly))
        || !poNewDevice->isReadable()) {
        qDebug() << "Unable to open device for reading";
        if (poNewDevice == poArchiveFile)
            dropState();
        return 3;
    }
    poDevice = poNewDevice;
    // Only a caller's device can disappear unannounced. The reader's own file is deleted in
    // dropState, where a destroyed signal would only lead back into the clean-up.
    if (poDevice != poArchiveFile)
        connect(poDevice, &QObject::destroyed, this, &UnzipPrivate::deviceDestroyed);
    const int iCode = readDirectory();
    // Code 4 keeps the archive open, so the entries read before the damage can still be listed and
    // extracted. Any other failure drops the partly filled table and comment with the device.
    if (iCode != 0 && iCode != 4)
        closeArchive();
    return iCode;
}

void UnzipPrivate::closeArchive()
{
    if (poDevice == nullptr && poArchiveFile == nullptr)
        return;
    // Without this, a caller's device destroyed after close would still call deviceDestroyed and
    // wipe the state of whatever archive is open by then.
    if (poDevice != nullptr && poDevice != poArchiveFile)
        disconnect(poDevice, nullptr, this, nullptr);
    dropState();
}

void UnzipPrivate::dropState()
{
    // Clears what belongs to one archive. Password, progress pointers and size limit are left
    // alone and apply to the next one too. The data offsets and header checks cached in the
    // entries go with the table, so nothing from an old archive is applied to a new one.
    poEntries.reset();
    oSkipped.clear();
    oDuplicates.clear();
    poDevice = nullptr;
    delete poArchiveFile;
    poArchiveFile = nullptr;
    uiCentralOffset = 0;
    uiEndOffset = 0;
    uiEntryCount = 0;
    sComment.clear();
}

void UnzipPrivate::deviceDestroyed(QObject*)
{
    qDebug() << "Unexpected device destruction detected.";
    if (poDevice == poArchiveFile)
        poArchiveFile = nullptr;
    // The device is already being destroyed at this point. dropState merely forgets the pointer to
    // it, whereas closeArchive would first call disconnect on it.
    dropState();
}

int UnzipPrivate::seekTo(qint64 iPos)
{
    // A position equal to the size is allowed, since an empty range may end exactly there. The
    // range is tested first because some devices accept a seek past their end.
    if (iPos < 0 || iPos > poDevice->size() || !poDevice->seek(iPos))
        return 11;
    return 0;
}

int UnzipPrivate::readExact(void* pData, qint64 iSize)
{
    // Names, extra fields and comments may have length zero. Returning early makes that a success
    // wherever the device stands.
    if (iSize == 0)
        return 0;
    // Sizes come from the file: nothing is read past its end.
    if (poDevice->pos() + iSize > poDevice->size())
        return 9;
    return poDevice->read(static_cast<char*>(pData), iSize) == iSize ? 0 : 9;
}

int UnzipPrivate::readDirectory()
{
    const qint64 iSize = poDevice->size();
    if (iSize < kEndRecordSize)
        return 14;
    // The end record is the last record; only its comment (at most 65535
    // bytes) may follow it, so the search looks no further back than that.
    const qint64 iTail = qMin<qint64>(iSize, kEndRecordSize + 65535);
    if (seekTo(iSize - iTail) != 0)
        return 11;
    QByteArray oTail = poDevice->read(iTail);
    if (oTail.size() != iTail)
        return 9;
    const auto* pTail = reinterpret_cast<const unsigned char*>(oTail.constData());
    qint64 iAt = -1;
    // Searches backwards, so the signature nearest the end of the file wins. In an archive without
    // a comment the first probe already matches.
    for (qint64 p = iTail - kEndRecordSize; p >= 0; --p) {
        if (u32(pTail + p) == kEndSignature) {
            iAt = p;
            break;
        }
    }
    if (iAt < 0)
        return 14;
    const unsigned char* pEnd = pTail + iAt;
    const qint64 iEndPos = iSize - iTail + iAt;
    const uint16_t uiDisk = u16(pEnd + 4);
    const uint16_t uiCentralDisk = u16(pEnd + 6);
    const uint16_t uiOnDisk = u16(pEnd + 8);
    const uint16_t uiTotal = u16(pEnd + 10);
    const uint32_t uiCentralSize = u32(pEnd + 12);
    const uint32_t uiCentral = u32(pEnd + 16);
    const uint16_t uiCommentLength = u16(pEnd + 20);

    // The fields of ZIP64 and multi-disk archives would be misread here.
    bool bZip64 = uiDisk != 0 || uiCentralDisk != 0 || uiOnDisk != uiTotal || uiTotal == 0xFFFF
                  || uiCentralSize == 0xFFFFFFFF || uiCentral == 0xFFFFFFFF;
    // The locator of a ZIP64 archive stands directly before the end record, and its signature
    // alone settles the matter. The test on iEndPos keeps the seek from going negative in a very
    // short file.
    if (!bZip64 && iEndPos >= kZip64LocatorSize) {
        unsigned char aLocator[4];
        if (seekTo(iEndPos - kZip64LocatorSize) != 0)
            return 11;
        if (readExact(aLocator, 4) != 0)
            return 9;
        bZip64 = u32(aLocator) == kZip64LocatorSignature;
    }
    if (bZip64) {
        qDebug() << "ZIP64 and multi-disk archives are not supported.";
        return 19;
    }

    if (uiCommentLength > 0) {
        // The tail reaches to the end of the file, so a comment longer than what follows the end
        // record has been cut off.
        if (iAt + kEndRecordSize + uiCommentLength > iTail)
            return 9;
        QByteArray oComment(oTail.constData() + iAt + kEndRecordSize, uiCommentLength);
        // The comment ends at its first NUL byte. Entry names are treated differently: they keep
        // such a byte, so that the check before extraction can refuse them.
        const int iZero = oComment.indexOf('\0');
        if (iZero >= 0)
            oComment.truncate(iZero);
        sComment = QString::fromUtf8(oComment);
    }
    uiEndOffset = uint32_t(iEndPos);
    uiCentralOffset = uiCentral;
    uiEntryCount = uiTotal;
    // An archive without entries is valid. The table stays null, open reports success and
    // extractAll has nothing to do.
    if (uiTotal == 0)
        return 0;

    int iRecords = 0;
    bool bEarly = uiCentral > iEndPos || seekTo(uiCentral) != 0;
    while (!bEarly && iRecords < kMaxRecords) {
        // Taken before the signature is read, because the test below needs the start of the record
        // and not the position after it.
        const qint64 iPos = poDevice->pos();
        unsigned char aSignature[4];
        if (readExact(aSignature, 4) != 0) {
            bEarly = true;
            break;
        }
        // Normally the end record's own signature stops the walk. The position test also stops it
        // when bytes at or behind the end record look like a central record.
        if (u32(aSignature) != kCentralSignature || iPos >= iEndPos)
            break;
        const int iCode = readCentralRecord(iRecords);
        if (iCode == -1) {
            bEarly = true;
            break;
        }
        if (iCode != 0)
            return iCode;
    }
    // A directory that stops before the count of its end record has lost
    // records, whatever follows it.
    if (bEarly || iRecords < uiTotal) {
        if (poEntries && !poEntries->isEmpty()) {
            qDebug() << "Corrupted zip archive. Some files might be extracted.";
            return 4;
        }
        qDebug() << "Corrupted or invalid zip archive. Closing.";
        return 5;
    }
    return 0;
}

// One central directory record after its signature. -1: the record does not
// fit before the end record (the directory ended early).
int UnzipPrivate::readCentralRecord(int& iRecords)
{
    // The caller has consumed the four signature bytes. The buffer therefore starts at the fifth
    // byte of the record, and the offsets below are 4 less than those counted from the record's
    // start.
    const qint64 iStart = poDevice->pos() - 4;
    unsigned char b[kCentralRecordSize - 4];
    if (iStart + kCentralRecordSize > uiEndOffset)
        return -1;
    if (readExact(b, sizeof b) != 0)
        return 9;
    Entry oEntry;
    oEntry.uiMadeBy = u16(b + 0);
    const uint16_t uiNeeded = u16(b + 2);
    oEntry.uiFlags = u16(b + 4);
    oEntry.uiMethod = u16(b + 6);
    oEntry.uiTime = u16(b + 8);
    oEntry.uiDate = u16(b + 10);
    oEntry.uiCrc = u32(b + 12);
    oEntry.uiCompressedSize = u32(b + 16);
    oEntry.uiUncompressedSize = u32(b + 20);
    const uint16_t uiNameLength = u16(b + 24);
    const uint16_t uiExtraLength = u16(b + 26);
    const uint16_t uiCommentLength = u16(b + 28);
    const uint16_t uiDiskStart = u16(b + 30);
    oEntry.uiExternalAttributes = u32(b + 34);
    oEntry.uiLocalOffset = u32(b + 38);
    // The fixed part fitted, but its three variable lengths come from the file and must also end
    // before the end record. Checking the sum here bounds the allocations and seeks that follow.
    if (iStart + kCentralRecordSize + uiNameLength + uiExtraLength + uiCommentLength > uiEndOffset)
        return -1;
    // Counted as soon as the record is known to be whole and before any reason to skip it, because
    // readDirectory compares this number with the total of the end record.
    ++iRecords;

    if ((uiNeeded & 0xff) == 45 || uiDiskStart != 0 || oEntry.uiCompressedSize == 0xFFFFFFFF
        || oEntry.uiUncompressedSize == 0xFFFFFFFF || oEntry.uiLocalOffset == 0xFFFFFFFF) {
        qDebug() << "ZIP64 and multi-disk archives are not supported.";
        return 19;
    }

    bool bSkip = false;
    if (oEntry.uiMethod != kMethodStored && oEntry.uiMethod != kMethodDeflated) {
        qDebug() << "Unsupported compression method. Skipping file.";
        bSkip = true;
    } else if (uiNameLength == 0) {
        qDebug() << "Skipping file with no name.";
        bSkip = true;
    }
    QByteArray oName(uiNameLength, Qt::Uninitialized);
    if (readExact(oName.data(), uiNameLength) != 0)
        return 9;
    // With its length: a NUL byte in a name must not shorten it.
    const QString sName = QString::fromLatin1(oName.constData(), oName.size());
    // Start of the next central record. Every path that skips an entry must leave the device here,
    // or the walk would take the extra field or comment for a signature.
    const qint64 iRest = poDevice->pos() + uiExtraLength + uiCommentLength;
    if (bSkip) {
        oSkipped.append(sName.isEmpty() ? QStringLiteral("<undefined>") : sName);
        return seekTo(iRest);
    }
    const int iVersion = uiNeeded & 0xff;
    if (iVersion > 20) {
        QString sVersion = QString::number(iVersion);
        // The version is stored as ten times its value, so 51 is logged as "5.1".
        if (sVersion.size() == 2)
            sVersion.insert(1, QLatin1Char('.'));
        qDebug().noquote() << QStringLiteral("Unsupported PKZip version (%1). Skipping file: %2")
                                  .arg(sVersion, sName.isEmpty() ? QStringLiteral("<undefined>") : sName);
        oSkipped.append(sName.isEmpty() ? QStringLiteral("<undefined>") : sName);
        return seekTo(iRest);
    }
    if (seekTo(poDevice->pos() + uiExtraLength) != 0)
        return 11;
    if (uiCommentLength > 0) {
        QByteArray oComment(uiCommentLength, Qt::Uninitialized);
        if (readExact(oComment.data(), uiCommentLength) != 0)
            return 9;
        oEntry.sComment = QString::fromLatin1(oComment);
    }
    if (!poEntries)
        poEntries.reset(new QMap<QString, Entry>);
    // The map can hold one entry per name, and insert replaces the earlier one. The name is noted
    // once, so that extraction can refuse the archive instead of silently dropping an entry.
    if (poEntries->contains(sName) && !oDuplicates.contains(sName))
        oDuplicates.append(sName);
    poEntries->insert(sName, oEntry);
    return 0;
}

int UnzipPrivate::checkLocalHeader(const QString& sName, Entry& oEntry)
{
    // The entry's local header and data lie before the central directory.
    const qint64 iLimit = uiCentralOffset;
    // The sum is formed in 64 bits, because an offset close to the 32-bit maximum would otherwise
    // wrap around and pass.
    if (oEntry.uiLocalOffset + qint64(kLocalHeaderSize) > iLimit)
        return 9;
    if (seekTo(oEntry.uiLocalOffset) != 0)
        return 11;
    unsigned char b[kLocalHeaderSize];
    if (readExact(b, 4) != 0)
        return 9;
    if (u32(b) != kLocalHeaderSignature)
        return 14;
    if (readExact(b + 4, kLocalHeaderSize - 4) != 0)
        return 9;
    // ZIP64 fields in the local header only: its sizes would be misread.
    if ((u16(b + 4) & 0xff) == 45 || u32(b + 18) == 0xFFFFFFFF || u32(b + 22) == 0xFFFFFFFF) {
        qDebug() << "ZIP64 and multi-disk archives are not supported.";
        return 19;
    }
    const uint16_t uiFlags = u16(b + 6);
    // Both headers describe the same entry, so flags, method, time and date must agree exactly. A
    // difference means that the directory points at the wrong place or that one copy was altered.
    if (uiFlags != oEntry.uiFlags || u16(b + 8) != oEntry.uiMethod || u16(b + 10) != oEntry.uiTime
        || u16(b + 12) != oEntry.uiDate)
        return 15;
    // With the descriptor flag, CRC and sizes were not known when the local header was written and
    // follow the data instead. They are compared further down in that case.
    if (!(uiFlags & kFlagDescriptor)
        && (u32(b + 14) != oEntry.uiCrc || u32(b + 18) != oEntry.uiCompressedSize
            || u32(b + 22) != oEntry.uiUncompressedSize))
        return 15;
    const uint16_t uiNameLength = u16(b + 26);
    const uint16_t uiExtraLength = u16(b + 28);
    if (uiNameLength == 0)
        return 15;
    // The lengths of the local header count here, not those of the central record: the two extra
    // fields may differ in size, and the data starts after the local one.
    const qint64 iData = oEntry.uiLocalOffset + qint64(kLocalHeaderSize) + uiNameLength + uiExtraLength;
    if (iData + oEntry.uiCompressedSize > iLimit)
        return 9;
    QByteArray oName(uiNameLength, Qt::Uninitialized);
    if (readExact(oName.data(), uiNameLength) != 0)
        return 9;
    // Latin-1 maps each byte to one character, so this compares the raw bytes of both names,
    // including any NUL.
    if (QString::fromLatin1(oName.constData(), oName.size()) != sName) {
        qDebug() << "Filename in local header mismatches.";
        return 15;
    }
    // A stored entry holds exactly its bytes (plus the encryption header).
    const uint32_t uiHeader = (oEntry.uiFlags & kFlagEncrypted) ? 12 : 0;
    // An encrypted stored entry of 100 bytes must therefore declare 112 compressed bytes.
    if (oEntry.uiMethod == kMethodStored
        && qint64(oEntry.uiCompressedSize) != qint64(oEntry.uiUncompressedSize) + uiHeader)
        return 15;
    if (seekTo(iData) != 0)
        return 11;
    // The cast loses nothing, as iData was found to be no greater than the 32-bit offset of the
    // central directory.
    oEntry.uiDataOffset = uint32_t(iData);
    if (uiFlags & kFlagDescriptor) {
        if (seekTo(iData + oEntry.uiCompressedSize) != 0)
            return 11;
        unsigned char d[16];
        if (readExact(d, 4) != 0)
            return 9;
        const unsigned char* p = d;
        // The descriptor's signature is optional. With it the record has 16 bytes and the values
        // start at the fifth; without it the four bytes just read are already the CRC and only 8
        // more follow.
        if (u32(d) == kDescriptorSignature) {
            if (readExact(d + 4, 12) != 0)
                return 9;
            p = d + 4;
        } else if (readExact(d + 4, 8) != 0) {
            return 9;
        }
        if (u32(p) != oEntry.uiCrc || u32(p + 4) != oEntry.uiCompressedSize
            || u32(p + 8) != oEntry.uiUncompressedSize)
            return 15;
    }
    // Set only after every check has passed. It lets a later extraction of the same open archive
    // go straight to uiDataOffset.
    oEntry.bHeaderChecked = true;
    return 0;
}

void UnzipPrivate::initKeys()
{
    // Fixed starting keys of the traditional ZIP cipher, stirred with each password byte. This has
    // to run anew for each encrypted entry, since decrypt changes the keys as it goes.
    auiKeys[0] = 0x12345678;
    auiKeys[1] = 0x23456789;
    auiKeys[2] = 0x34567890;
    // The cipher works on bytes, so the password is converted to Latin-1. Characters outside that
    // set cannot be represented and will not match the bytes used by another encoding.
    const QByteArray oPassword = sPassword.toLatin1();
    for (char c : oPassword) {
        auiKeys[0] = uiCrcByte(auiKeys[0], uint8_t(c));
        auiKeys[1] = (auiKeys[1] + (auiKeys[0] & 0xff)) * 134775813u + 1;
        auiKeys[2] = uiCrcByte(auiKeys[2], uint8_t(auiKeys[1] >> 24));
    }
}

void UnzipPrivate::decrypt(unsigned char* pData, qint64 iSize)
{
    for (qint64 i = 0; i < iSize; ++i) {
        const uint32_t uiTemp = (auiKeys[2] & 0xffff) | 2;
        const unsigned char c = pData[i] ^ uint8_t((uiTemp * (uiTemp ^ 1)) >> 8);
        pData[i] = c;
        // The keys advance with the decrypted byte, so each byte depends on all before it. Data
        // must pass through here once, in order and without gaps, though it may be cut into chunks
        // of any size.
        auiKeys[0] = uiCrcByte(auiKeys[0], c);
        auiKeys[1] = (auiKeys[1] + (auiKeys[0] & 0xff)) * 134775813u + 1;
        auiKeys[2] = uiCrcByte(auiKeys[2], uint8_t(auiKeys[1] >> 24));
    }
}

// Adds a chunk to the caller's counter; false when the caller cancelled.
bool UnzipPrivate::bChunkDone(qint64 iBytes)
{
    if (pBytesDone)
        pBytesDone->fetch_add(iBytes, std::memory_order_relaxed);
    // Both atomics are relaxed: they carry a number and a flag, and no other data is published
    // through them. The bytes are counted even when the answer is to cancel.
    return !(pCancel && pCancel->load(std::memory_order_relaxed));
}

// Extracts one entry into the open file iFd, or only checks it (iFd < 0).
int UnzipPrivate::extractEntry(const QString& sName, Entry& oEntry, int iFd)
{
    if (!oEntry.bHeaderChecked) {
        const int iCode = checkLocalHeader(sName, oEntry);
        if (iCode != 0)
            return iCode;
    }
    if (seekTo(oEntry.uiDataOffset) != 0)
        return 11;
    uint32_t uiSize = oEntry.uiCompressedSize;
    if (oEntry.uiFlags & kFlagEncrypted) {
        unsigned char aHeader[12];
        // The 12-byte encryption header is part of the compressed size. An entry too small to hold
        // it is corrupted, which is a different matter from a wrong password.
        int iCode = (uiSize < 12 || readExact(aHeader, 12) != 0) ? 5 : 0;
        if (iCode == 0) {
            initKeys();
            decrypt(aHeader, 12);
            // The last header byte repeats the high byte of the CRC or, when the CRC was not yet
            // known, that of the time. For CRC 0xA1B2C3D4 it must decrypt to 0xA1. One byte lets
            // about one wrong password in 256 through; the damaged output is then left to inflate
            // and the CRC to detect.
            const uint8_t uiCheck = (oEntry.uiFlags & kFlagDescriptor) ? uint8_t(oEntry.uiTime >> 8)
                                                                        : uint8_t(oEntry.uiCrc >> 24);
            if (aHeader[11] != uiCheck)
                iCode = 16;
        }
        if (iCode != 0) {
            qDebug().noquote() << QStringLiteral("Unable to decrypt %1").arg(sName);
            return iCode;
        }
        uiSize -= 12;
    }
    // No data is left after the encryption header. The entry is good only if it declares an empty
    // file, whose CRC is 0.
    if (uiSize == 0)
        return (oEntry.uiCrc == 0 && oEntry.uiUncompressedSize == 0) ? 0 : 5;
    uint32_t uiCrc = uint32_t(crc32(0L, Z_NULL, 0));
    int64_t iOut = 0;
    const int iCode = oEntry.uiMethod == kMethodStored ? copyStored(oEntry, uiSize, iFd, uiCrc, iOut)
                                                        : inflateData(oEntry, uiSize, iFd, uiCrc, iOut);
    if (iCode != 0)
        return iCode;
    // The final judgement on the data for both methods. The helpers return 0 when they ran to
    // their end, which does not yet mean that the content is right.
    if (uiCrc != oEntry.uiCrc || iOut != oEntry.uiUncompressedSize)
        return 5;
    return 0;
}

int UnzipPrivate::copyStored(Entry& oEntry, uint32_t uiSize, int iFd, uint32_t& uiCrc, int64_t& iOut)
{
    int64_t iLeft = uiSize;
    while (iLeft > 0) {
        const qint64 iWant = qMin<int64_t>(iLeft, kChunkSize);
        const qint64 iGot = poDevice->read(reinterpret_cast<char*>(pInput.get()), iWant);
        if (iGot < 0)
            return 9;
        // Early end of the device. Success is returned on purpose: iOut is then short of the
        // declared size, and extractEntry turns that into code 5.
        if (iGot == 0)
            return 0;
        if (oEntry.uiFlags & kFlagEncrypted)
            decrypt(pInput.get(), iGot);
        // The CRC covers the plain data, so decryption has to come first.
        uiCrc = uint32_t(crc32(uiCrc, pInput.get(), uInt(iGot)));
        if (iFd >= 0 && !bWriteAll(iFd, pInput.get(), iGot))
            return 10;
        iOut += iGot;
        iLeft -= iGot;
        if (!bChunkDone(iGot))
            return 20;
    }
    return 0;
}

int UnzipPrivate::inflateData(Entry& oEntry, uint32_t uiSize, int iFd, uint32_t& uiCrc, int64_t& iOut)
{
    z_stream oStream = {};
    // Negative window bits select raw deflate data. ZIP entries carry no zlib header or trailer,
    // and the checksum is kept by the caller instead.
    if (inflateInit2(&oStream, -MAX_WBITS) != Z_OK)
        return 2;
    // Frees the inflate state on every return below, including errors and cancel. It is set up
    // only after inflateInit2 has succeeded.
    struct Release {
        z_stream* p;
        ~Release() { inflateEnd(p); }
    } oRelease{&oStream};

    int64_t iLeft = uiSize;
    int iZ = Z_OK;
    while (iLeft > 0 && iZ != Z_STREAM_END) {
        const qint64 iWant = qMin<int64_t>(iLeft, kChunkSize);
        const qint64 iGot = poDevice->read(reinterpret_cast<char*>(pInput.get()), iWant);
        if (iGot < 0)
            return 9;
        if (iGot == 0)
            break;
        iLeft -= iGot;
        if (oEntry.uiFlags & kFlagEncrypted)
            decrypt(pInput.get(), iGot);
        oStream.next_in = pInput.get();
        oStream.avail_in = uInt(iGot);
        // One input chunk can expand to many output chunks. A completely filled buffer means that
        // more may be waiting, so inflate is called again before new input is read. If nothing was
        // waiting, that call makes no progress and returns Z_BUF_ERROR, which is harmless and
        // therefore not among the errors below.
        do {
            oStream.next_out = pOutput.get();
            oStream.avail_out = kChunkSize;
            iZ = inflate(&oStream, Z_NO_FLUSH);
            if (iZ == Z_NEED_DICT || iZ == Z_DATA_ERROR || iZ == Z_MEM_ERROR)
                return 10;
            const qint64 iMade = kChunkSize - oStream.avail_out;
            iOut += iMade;
            // More than the entry declares is bad data, not a file to fill
            // the disk with.
            if (iOut > oEntry.uiUncompressedSize)
                return 10;
            uiCrc = uint32_t(crc32(uiCrc, pOutput.get(), uInt(iMade)));
            if (iFd >= 0 && !bWriteAll(iFd, pOutput.get(), iMade))
                return 2;
        } while (oStream.avail_out == 0 && iZ != Z_STREAM_END);
        // Progress counts compressed input, not the bytes produced, so the counter moves in the
        // same unit for stored and deflated entries.
        if (!bChunkDone(iGot))
            return 20;
    }
    // Input used up before the stream's end: the data was cut or damaged.
    return iZ == Z_STREAM_END ? 0 : 10;
}

// Refusals that must come before anything is written: unsafe names (an
// absolute path, a ".." component or a backslash, which this program never
// writes and which would name another place than they seem to), names that
// two entries share (also once cleaned), entries that are not plain files or
// folders, and more data than the target takes.
int UnzipPrivate::checkEntriesBeforeExtract(const QString& sBase, int iOptions)
{
    if (!oDuplicates.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Entry name used twice: %1").arg(oDuplicates.first());
        return 17;
    }
    int64_t iTotal = 0;
    QSet<QString> oCleanNames;
    for (auto it = poEntries->cbegin(); it != poEntries->cend(); ++it) {
        const QString& sName = it.key();
        const QStringList oParts = oCleanParts(sName);
        // Both the raw name and its cleaned parts are tested. Cleaning alone would quietly turn
        // "/etc/x" into "etc/x", and a name such as "./" leaves no parts to create.
        if (sName.contains(QChar(0)) || sName.size() > kMaxNameBytes || oParts.isEmpty()
            || sName.startsWith(QLatin1Char('/')) || sName.contains(QLatin1Char('\\'))
            || sName.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            qDebug().noquote() << QStringLiteral("Unsafe entry name: %1").arg(sName);
            return 17;
        }
        // A folder entry and the files below it share their first parts;
        // only two entries of one kind naming one path collide.
        const QString sClean =
            oParts.join(QLatin1Char('/')) + (sName.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString());
        if (oCleanNames.contains(sClean)) {
            qDebug().noquote() << QStringLiteral("Entry name used twice: %1").arg(sName);
            return 17;
        }
        oCleanNames.insert(sClean);
        if (bIsUnixSpecial(it.value())) {
            qDebug().noquote() << QStringLiteral("Entry is not a plain file: %1").arg(sName);
            return 17;
        }
        // Cannot overflow: at most 65535 entries of less than 4 GiB each stay below 2 to the power
        // of 48.
        iTotal += it.value().uiUncompressedSize;
    }
    // A verification writes nothing, so room on the target does not matter. The name checks above
    // apply to it all the same.
    if (iOptions & 4)
        return 0;
    const int64_t iFree = iFreeSpace(sBase);
    // Files about to be replaced are not deducted, because they are kept aside until the end and
    // go on taking up their space. A limit of 0 or an unknown amount of free space switches off
    // its half of the test.
    if ((iFree >= 0 && iTotal > iFree) || (iSizeLimit > 0 && iTotal > iSizeLimit)) {
        qDebug().noquote() << QStringLiteral("Archive too large for %1: %2 bytes").arg(sBase).arg(iTotal);
        return 18;
    }
    return 0;
}

// Creates the folders below sBase one component at a time; a symbolic link
// on the way is refused rather than followed.
int UnzipPrivate::makeFolders(const QString& sBase, const QStringList& oParts, Undo& oUndo)
{
    QString sPath = sBase;
    for (const QString& sPart : oParts) {
        sPath += QLatin1Char('/') + sPart;
        const QByteArray oPath = oNative(sPath);
        struct stat oStat;
        // lstat looks at the name itself, so a link is seen as a link even when it points to a
        // folder.
        if (::lstat(oPath.constData(), &oStat) == 0) {
            if (bIsLinkInTheWay(sPath, oStat))
                return 17;
            if (S_ISDIR(oStat.st_mode))
                continue;
        } else if (::mkdir(oPath.constData(), 0777) == 0) {
            // Only folders made here are noted; those already present must survive a rollback. A
            // parent is noted before its child, which is why the list is undone from its end.
            oUndo.oFolders.append(sPath);
            continue;
        }
        qDebug().noquote() << QStringLiteral("Unable to create directory: %1").arg(sPath);
        return 12;
    }
    return 0;
}

int UnzipPrivate::extractEntryToFolder(const QString& sName, Entry& oEntry, const QString& sBase,
                                       int iOptions, Undo& oUndo)
{
    QStringList oParts = oCleanParts(sName);
    if (sName.endsWith(QLatin1Char('/'))) {
        // Folder entries carry no data, so there is nothing to verify, and with SkipPaths no
        // sub-folders are wanted.
        if (iOptions & (2 | 4))
            return 0;
        return makeFolders(sBase, oParts, oUndo);
    }
    // Verification leaves before any path is built. extractAll passes an empty base in this mode,
    // so nothing below may run for it.
    if (iOptions & 4)
        return extractEntry(sName, oEntry, -1);
    const QString sFileName = oParts.takeLast();
    if (iOptions & 2)
        oParts.clear();
    int iCode = makeFolders(sBase, oParts, oUndo);
    if (iCode != 0)
        return iCode;
    oParts.append(sFileName);
    const QString sPath = sBase + QLatin1Char('/') + oParts.join(QLatin1Char('/'));
    const QByteArray oPath = oNative(sPath);

    struct stat oStat;
    if (::lstat(oPath.constData(), &oStat) == 0) {
        if (bIsLinkInTheWay(sPath, oStat))
            return 17;
        if (!S_ISREG(oStat.st_mode)) {
            qDebug().noquote() << QStringLiteral("Unable to open %1 for writing").arg(sPath);
            return 3;
        }
        // A file made by this call may simply go. Moving it aside would add a second pair for the
        // same path, and the rollback must bring back the file that stood there before the call.
        if (oUndo.oFiles.contains(sPath)) {
            // Made by this extraction (two names cleaned to one path).
            ::unlink(oPath.constData());
            oUndo.oFiles.removeAll(sPath);
        } else {
            // Kept aside until the whole extraction has succeeded.
            QString sAside = sPath + QLatin1Char('~');
            // Looks for a free name: "a.txt~" first, then "a.txt~1", "a.txt~2" and so on. rename
            // would overwrite an existing file without asking.
            for (int i = 1; ::lstat(oNative(sAside).constData(), &oStat) == 0; ++i)
                sAside = sPath + QLatin1Char('~') + QString::number(i);
            if (::rename(oPath.constData(), oNative(sAside).constData()) != 0) {
                qDebug().noquote() << QStringLiteral("Unable to open %1 for writing").arg(sPath);
                return 3;
            }
            oUndo.oReplaced.append(qMakePair(sPath, sAside));
        }
    }
    // Any old file has been moved away, so the path must be free. O_EXCL makes the call fail,
    // rather than write into a file or through a link that turned up after the lstat.
    const int iFd = ::open(oPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (iFd < 0) {
        qDebug().noquote() << QStringLiteral("Unable to open %1 for writing").arg(sPath);
        return 3;
    }
    // Noted only once open has succeeded, so that a rollback does not remove a file this call did
    // not create.
    oUndo.oFiles.append(sPath);
    iCode = extractEntry(sName, oEntry, iFd);

    struct tm oTime = {};
    // The date packs the years since 1980 into the top 7 bits, then 4 bits of month and 5 of day,
    // while struct tm counts years from 1900 and months from 0. 0x5821 gives year 124, month 0 and
    // day 1, which is 1 January 2024. Seconds are stored in steps of two.
    oTime.tm_year = (oEntry.uiDate >> 9) + 80;
    oTime.tm_mon = ((oEntry.uiDate >> 5) & 15) - 1;
    oTime.tm_mday = oEntry.uiDate & 31;
    oTime.tm_hour = oEntry.uiTime >> 11;
    oTime.tm_min = (oEntry.uiTime >> 5) & 63;
    oTime.tm_sec = (oEntry.uiTime & 31) * 2;
    oTime.tm_isdst = -1;
    const time_t iWhen = mktime(&oTime);
    // Set after the data is written, since each write would move the time again. A failure is only
    // logged, as the content is not affected.
    struct timespec aTimes[2] = {{iWhen, 0}, {iWhen, 0}};
    if (iWhen == time_t(-1) || ::futimens(iFd, aTimes) != 0)
        qDebug().noquote() << QStringLiteral("Unable to set last modified time on file: %1").arg(sPath);
    // Some file systems report a failed write only on close. An earlier error is more precise and
    // is kept.
    if (::close(iFd) != 0 && iCode == 0)
        iCode = 10;

    if (iCode != 0) {
        // Done here and not left to the rollback, because extractAll carries on after a wrong
        // password. A replaced file stays aside for now and is put back at the end.
        if (::unlink(oPath.constData()) != 0)
            qDebug().noquote() << QStringLiteral("Unable to remove corrupted file: %1").arg(sPath);
        oUndo.oFiles.removeAll(sPath);
    }
    return iCode;
}

int UnzipPrivate::extractAll(const QString& sFolder, int iOptions)
{
    if (poDevice == nullptr)
        return 7;
    // A null table means that no entry was accepted. That counts as success, and the target folder
    // is neither checked nor created.
    if (!poEntries || poEntries->isEmpty())
        return 0;
    const QString sTarget = QDir(sFolder).absolutePath();
    int iCode = checkEntriesBeforeExtract(sTarget, iOptions);
    if (iCode != 0)
        return iCode;

    Undo oUndo;
    QString sBase;
    if (!(iOptions & 4)) {
        // The target itself, unless it must exist already, is made like
        // any other folder, so that a failure takes it away again.
        QString sExisting = sTarget;
        QStringList oMissing;
        // Splits the target into the part that exists and the part to be made. For /data/new/out
        // with only /data present, oMissing becomes new, out and sExisting /data.
        while (!QFileInfo::exists(sExisting)) {
            oMissing.prepend(QFileInfo(sExisting).fileName());
            sExisting = QFileInfo(sExisting).absolutePath();
        }
        // Links in the existing part are resolved, as the caller chose that path. From here on the
        // base is free of links, and those found below it are refused.
        sBase = QFileInfo(sExisting).canonicalFilePath();
        if (sBase.isEmpty() || !QFileInfo(sBase).isDir()) {
            qDebug().noquote() << QStringLiteral("Unable to create output directory %1").arg(sTarget);
            return 12;
        }
        if (!oMissing.isEmpty()) {
            if (iOptions & 8) {
                qDebug().noquote() << QStringLiteral("Unable to open %1 for writing").arg(sTarget);
                return 3;
            }
            // An empty base stands for the root, because makeFolders puts a slash before each
            // part: "/" would give "//new".
            iCode = makeFolders(sBase == QLatin1String("/") ? QString() : sBase, oMissing, oUndo);
            if (iCode != 0)
                return iCode;
            sBase = (sBase == QLatin1String("/") ? QString() : sBase) + QLatin1Char('/')
                    + oMissing.join(QLatin1Char('/'));
        }
    }

    bool bWrongPassword = false;
    // Uses non-const iterators because extractEntry stores the data offset and the result of the
    // header check in the entry.
    for (auto it = poEntries->begin(); it != poEntries->end(); ++it) {
        iCode = extractEntryToFolder(it.key(), it.value(), sBase, iOptions, oUndo);
        // Goes on with the other entries, so damage further along is still found and reported in
        // place of 16. The next entry overwrites iCode, hence the separate flag.
        if (iCode == 16) {
            bWrongPassword = true;
            continue;
        }
        if (iCode == 5)
            qDebug().noquote() << QStringLiteral("Corrupted entry") << it.key();
        if (iCode != 0)
            break;
    }
    // An entry passed over for its password leaves the extraction incomplete.
    if (iCode == 0 && bWrongPassword)
        iCode = 16;

    if (iCode != 0) {
        // The order matters. A path can be in both lists, once as the new file and once as the
        // replaced one, so the new files must be gone before the old ones return; the other way
        // round the restored file would be deleted.
        for (int i = oUndo.oFiles.size() - 1; i >= 0; --i)
            ::unlink(oNative(oUndo.oFiles.at(i)).constData());
        for (int i = oUndo.oReplaced.size() - 1; i >= 0; --i)
            ::rename(oNative(oUndo.oReplaced.at(i).second).constData(),
                     oNative(oUndo.oReplaced.at(i).first).constData());
        // Last and in reverse, since rmdir removes only empty folders: files go before their
        // folder and children before their parent. A folder in which something else has appeared
        // stays.
        for (int i = oUndo.oFolders.size() - 1; i >= 0; --i)
            ::rmdir(oNative(oUndo.oFolders.at(i)).constData());
    } else {
        // The old versions are given up only now that every entry has been written and checked.
        for (const auto& oPair : oUndo.oReplaced)
            ::unlink(oNative(oPair.second).constData());
    }
    return iCode;
}
