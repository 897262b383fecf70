// SPDX-License-Identifier: GPL-3.0-or-later
// Disk space query against statvfs of the test folder, and the KiB formula.
#include "automation/qvx_diskspace.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/statvfs.h>
#include "tests/support/qvx_testpaths.h"

class QvxDiskSpaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocksToKiB_data();
    void blocksToKiB();
    void matchesStatvfs_data();
    void matchesStatvfs();
    void missingPathsFail_data();
    void missingPathsFail();
};

void QvxDiskSpaceTest::blocksToKiB_data()
{
    QTest::addColumn<quint64>("blocks");
    QTest::addColumn<quint64>("blockSize");
    QTest::addColumn<quint64>("kib");
    QTest::newRow("4096 bytes") << quint64(1000) << quint64(4096) << quint64(4000);
    QTest::newRow("1024 bytes") << quint64(7) << quint64(1024) << quint64(7);
    // An integer factor block size / 1024 would give 0 KiB here.
    QTest::newRow("512 bytes") << quint64(1000) << quint64(512) << quint64(500);
    QTest::newRow("512 bytes, odd count rounds down") << quint64(3) << quint64(512) << quint64(1);
    QTest::newRow("1536 bytes") << quint64(2) << quint64(1536) << quint64(3);
    QTest::newRow("no blocks") << quint64(0) << quint64(4096) << quint64(0);
    // 2^52 blocks of 4 KiB = 2^64 bytes would overflow a byte count.
    QTest::newRow("16 EiB less one block") << (quint64(1) << 52) - 1 << quint64(4096)
                                           << ((quint64(1) << 54) - 4);
}

void QvxDiskSpaceTest::blocksToKiB()
{
    QFETCH(quint64, blocks);
    QFETCH(quint64, blockSize);
    QFETCH(quint64, kib);
    QCOMPARE(quint64(qwBlocksToKiB(blocks, blockSize)), kib);
}

// The build tree's disk and a memory file system, whose block size and
// counts come from elsewhere than a disk's.
void QvxDiskSpaceTest::matchesStatvfs_data()
{
    QTest::addColumn<QString>("sRoot");
    QTest::newRow("disk") << QString::fromUtf8(QVX_TEST_TMPDIR);
    QTest::newRow("tmpfs") << QStringLiteral("/dev/shm");
}

void QvxDiskSpaceTest::matchesStatvfs()
{
    QFETCH(QString, sRoot);
    if (!QFileInfo(sRoot).isDir() || !QFileInfo(sRoot).isWritable())
        QSKIP("no writable folder there");
    QTemporaryDir oDir(QDir(sRoot).filePath(QStringLiteral("qvxdiskspace-XXXXXX")));
    QVERIFY(oDir.isValid());
    const QString sFile = oDir.filePath(QStringLiteral("file.bin"));
    {
        QFile oFile(sFile);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write("x");
    }

    struct statvfs oBefore;
    QCOMPARE(::statvfs(QFile::encodeName(oDir.path()).constData(), &oBefore), 0);
    uint64_t qwTotalDir = 0, qwTotalFile = 0;
    int64_t llFreeDir = -1, llFreeFile = -1, llFreeOnly = -1;
    QVERIFY(bGetDiskSpace(oDir.path(), qwTotalDir, llFreeDir));
    QVERIFY(bGetDiskSpace(sFile, qwTotalFile, llFreeFile));
    QVERIFY(bGetFreeDiskSpace(oDir.path(), llFreeOnly));
    struct statvfs oAfter;
    QCOMPARE(::statvfs(QFile::encodeName(oDir.path()).constData(), &oAfter), 0);

    // Independent oracle: bytes from statvfs in 128-bit arithmetic.
    const unsigned __int128 qwUnit = oBefore.f_frsize != 0 ? oBefore.f_frsize : oBefore.f_bsize;
    const quint64 qwTotalExpected = quint64(qwUnit * oBefore.f_blocks / 1024);
    QCOMPARE(quint64(qwTotalDir), qwTotalExpected);
    QCOMPARE(quint64(qwTotalFile), qwTotalExpected);

    // Other processes write to the same file system meanwhile: the free
    // values must lie within the two readings, give or take 256 MiB.
    const qint64 llSlackKiB = 256 * 1024;
    const qint64 llA = qint64(qwUnit * oBefore.f_bavail / 1024);
    const qint64 llB = qint64(qwUnit * oAfter.f_bavail / 1024);
    const qint64 llLow = qMin(llA, llB) - llSlackKiB;
    const qint64 llHigh = qMax(llA, llB) + llSlackKiB;
    for (int64_t llFree : {llFreeDir, llFreeFile, llFreeOnly})
        QVERIFY2(llFree >= llLow && llFree <= llHigh,
                 qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(llFree).arg(llLow).arg(llHigh)));
    // Available to unprivileged users, not all free blocks.
    QVERIFY(quint64(llFreeDir) <= quint64(qwUnit * oAfter.f_bfree / 1024) + quint64(llSlackKiB));
}

void QvxDiskSpaceTest::missingPathsFail_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("file not yet written") << QStringLiteral("not-yet-there.bin");
    QTest::newRow("folder missing") << QStringLiteral("no-such-folder/file.bin");
}

void QvxDiskSpaceTest::missingPathsFail()
{
    QFETCH(QString, path);
    QTemporaryDir oDir(QDir(QString::fromUtf8(QVX_TEST_TMPDIR)).filePath(QStringLiteral("qvxdiskspace-XXXXXX")));
    QVERIFY(oDir.isValid());
    const QString sPath = path.isEmpty() ? path : oDir.filePath(path);

    uint64_t qwTotal = 11;
    int64_t llFree = 22;
    QVERIFY(!bGetDiskSpace(sPath, qwTotal, llFree));
    QCOMPARE(quint64(qwTotal), quint64(11));
    QCOMPARE(qint64(llFree), qint64(22));
    QVERIFY(!bGetFreeDiskSpace(sPath, llFree));
    QCOMPARE(qint64(llFree), qint64(22));
}

QTEST_GUILESS_MAIN(QvxDiskSpaceTest)
#include "qvxdiskspace_test.moc"
