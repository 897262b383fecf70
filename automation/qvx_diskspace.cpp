// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_diskspace.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/statvfs.h>

uint64_t qwBlocksToKiB(uint64_t qwBlocks, uint64_t qwBlockSize)
{
    // blocks = 1024 q + r, so blocks × size / 1024 = q × size + r × size / 1024.
    // Multiplying first keeps block sizes below 1024 bytes (which an
    // integer factor size / 1024 would turn into 0 KiB) exact.
    return (qwBlocks / 1024) * qwBlockSize + (qwBlocks % 1024) * qwBlockSize / 1024;
}

bool bGetDiskSpace(const QString& sPath, uint64_t& qwTotalKiB, int64_t& llFreeKiB)
{
    if (sPath.isEmpty())
        return false;
    const QByteArray oLocalPath = QFile::encodeName(sPath);

    struct stat oStat;
    if (::stat(oLocalPath.constData(), &oStat) != 0)
        return false;
    struct statvfs oFsStat;
    if (::statvfs(oLocalPath.constData(), &oFsStat) != 0)
        return false;

    // The block counts are in fragment-size units; f_frsize 0 is an old
    // kernel's way of saying "same as f_bsize".
    const uint64_t qwUnit = oFsStat.f_frsize != 0 ? oFsStat.f_frsize : oFsStat.f_bsize;
    qwTotalKiB = qwBlocksToKiB(oFsStat.f_blocks, qwUnit);
    llFreeKiB = static_cast<int64_t>(qwBlocksToKiB(oFsStat.f_bavail, qwUnit));
    return true;
}

bool bGetFreeDiskSpace(const QString& sPath, int64_t& llFreeKiB)
{
    uint64_t qwTotalKiB = 0;
    return bGetDiskSpace(sPath, qwTotalKiB, llFreeKiB);
}
