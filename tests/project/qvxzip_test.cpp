// SPDX-License-Identifier: GPL-3.0-or-later
// The archive writer, checked by outside readers: Python's zipfile (names,
// CRCs, times, methods and deflate levels, header fields) and unzip -t.
#include "project/archive/qvx_zip.h"

#include "tests/project/qvxarchivetestsupport.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ArchiveTest;

// Qt Test calls initTestCase() once before the other slots, and a slot whose name ends in _data
// supplies the rows for its namesake. The slots share the tree under m_sTree, which they only read
// after it is built, so a change to that tree shifts the expected results of several tests. Each
// test ends in codes returned by Zip and in what is then found on disk.
class QvxZipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void treesAndLevels_data();
    void treesAndLevels();
    void addOptions_data();
    void addOptions();
    void counter();
    void overwrite();
    void finishingFails();
    void tooLargeForTheFormat();
    void nameOutsideLatin1();
    void fileGrowsWhileZipped();
    void dosTimeLimits();
    void cancelFromFirstChunk();

private:
    // Root of the shared source tree. Its last component, proj, is itself counted as a folder in
    // counter().
    QString m_sTree;
};

namespace {

bool bUnzipTests(const QString& sArchive, QString& sOutput)
{
    // The qualifier is needed because the local oRun hides the function of that name from its own
    // initializer onwards.
    const Run oRun = ArchiveTest::oRun("unzip", {"-tq", sArchive});
    // Handed out on success and failure alike, so that the caller can print what unzip said.
    sOutput = oRun.sOutput;
    return oRun.iExit == 0;
}

QStringList oNames(const QString& sArchive)
{
    const Run oRun = oPython({"names", sArchive});
    // The marker keeps a failed script apart from an archive without entries: an empty list is a
    // valid expectation in addOptions() and must not be met by an error.
    return oRun.iExit == 0 ? oRun.sOutput.split('\n', Qt::SkipEmptyParts) : QStringList("<python failed>");
}

} // namespace

// One tree for every level: an empty folder, a folder holding only a
// sub-folder, the sizes around the store rule and the chunk size, a 5 MB
// file, and names whose suffixes pick levels under 11 and 12.
void QvxZipTest::initTestCase()
{
    const QString sDir = sFreshDir(QStringLiteral("tree"));
    m_sTree = sDir + "/proj";
    const QDateTime oWhen(QDate(2022, 8, 1), QTime(13, 14, 15));
    struct File {
        const char* pName;
        QByteArray oData;
    };
    // Text shrinks and random bytes do not, so five.dat, 4 MiB of one followed by 1 MiB of the
    // other, changes its nature within one entry. Among the suffixes are two in capitals, a double
    // one and a name with none at all.
    const File aFiles[] = {
        {"zero.dat", QByteArray()},
        {"fiftynine.txt", oTextBytes(59, 1)},
        {"sixty.txt", oTextBytes(60, 2)},
        {"chunk.bin", oRandomBytes(262144, 3)},
        {"chunkplus.dat", oTextBytes(262145, 4)},
        {"data/five.dat", oTextBytes(4 << 20, 5) + oRandomBytes(1 << 20, 6)},
        {"data/photo.jpeg", oTextBytes(3000, 7)},
        {"data/photo.jpg", oTextBytes(3000, 8)},
        {"data/notes.tar.gz", oTextBytes(3000, 9)},
        {"data/Data.ZIP", oTextBytes(3000, 10)},
        {"data/setup.INI", oTextBytes(3000, 11)},
        {"data/noext", oTextBytes(3000, 12)},
        {"only/sub/inner.txt", oTextBytes(400, 13)},
    };
    int iDay = 0;
    for (const File& oFile : aFiles) {
        // Every file gets its own time, so that times swapped between entries would show: the
        // third, with iDay 2, is dated 3 August 2022, 13:14:29.
        QVERIFY(bWriteFile(m_sTree + "/" + oFile.pName, oFile.oData, oWhen.addDays(iDay).addSecs(iDay * 7)));
        ++iDay;
    }
    // No file lies in this folder, so it has to be made by itself.
    QVERIFY(QDir().mkpath(m_sTree + "/empty"));
}

void QvxZipTest::treesAndLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("store") << 0;
    QTest::newRow("fastest") << 1;
    QTest::newRow("best") << 9;
    QTest::newRow("by file type") << 12;
}

void QvxZipTest::treesAndLevels()
{
    QFETCH(int, level);
    const QString sArchive = sFreshDir(QStringLiteral("levels")) + QStringLiteral("/l%1.qvxprz").arg(level);
    {
        Zip oZip;
        QCOMPARE(oZip.create(sArchive), 0);
        QCOMPARE(oZip.addFolder(m_sTree, level), 0);
        QCOMPARE(oZip.close(), 0);
    }
    // The script gets the source tree and the level too, so that it can hold the entries against
    // the files they came from.
    const Run oChecked = oPython({"check", sArchive, m_sTree, QString::number(level)});
    QVERIFY2(oChecked.iExit == 0, qPrintable(oChecked.sOutput));
    QString sOutput;
    QVERIFY2(bUnzipTests(sArchive, sOutput), qPrintable(sOutput));
}

void QvxZipTest::addOptions_data()
{
    // The options are bits: 0x21 is 0x20 with the default 1, and 0x41 is 0x40 with 1. addOptions()
    // tests for the two upper ones by their names in Zip.
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("asList");
    QTest::addColumn<QStringList>("names");
    // This must spell the same folder as sDir in addOptions(), less the final /opt, because the
    // absolute row expects the whole path in the entry names.
    const QString sAbove = QDir::current().absoluteFilePath("archive/" + QCoreApplication::applicationName() + "/tree");
    QTest::newRow("folder, default") << 1 << false
                                     << QStringList{"proj/a.txt", "proj/e/", "proj/s/b.txt"};
    QTest::newRow("folder, without its own name") << 8 << false << QStringList{"a.txt", "e/", "s/b.txt"};
    QTest::newRow("folder, no paths") << 4 << false << QStringList{"a.txt", "b.txt"};
    QTest::newRow("folder, absolute")
        << 2 << false
        << QStringList{sAbove + "/opt/proj/a.txt", sAbove + "/opt/proj/e/", sAbove + "/opt/proj/s/b.txt"};
    // Not even a.txt is expected, although it stands before the missing file in the list.
    QTest::newRow("list, a missing file ends it") << 1 << true << QStringList{};
    QTest::newRow("list, a missing file is passed over") << 0x21 << true << QStringList{"a.txt", "proj2.txt"};
    QTest::newRow("list, duplicates skipped") << 0x41 << true << QStringList{"a.txt"};
}

void QvxZipTest::addOptions()
{
    QFETCH(int, options);
    QFETCH(bool, asList);
    QFETCH(QStringList, names);
    const QString sDir = QDir::current().absoluteFilePath("archive/" + QCoreApplication::applicationName() + "/tree/opt");
    // All rows work in this one folder. An a.zip left by the row before would make create() refuse
    // with 3.
    QDir(sDir).removeRecursively();
    QVERIFY(bWriteFile(sDir + "/proj/a.txt", oTextBytes(300, 14)));
    QVERIFY(bWriteFile(sDir + "/proj/s/b.txt", oTextBytes(300, 15)));
    QVERIFY(QDir().mkpath(sDir + "/proj/e"));
    QVERIFY(bWriteFile(sDir + "/proj2.txt", oTextBytes(300, 16)));
    const QString sArchive = sDir + "/a.zip";
    Zip oZip;
    QCOMPARE(oZip.create(sArchive), 0);
    if (!asList) {
        QCOMPARE(oZip.addFolder(sDir + "/proj", QString(), options, 9), 0);
    } else {
        const bool bSkipBad = options & Zip::SkipBadFiles;
        const bool bDuplicates = options & Zip::CheckForDuplicates;
        QStringList oList{sDir + "/proj/a.txt", sDir + "/missing.txt", sDir + "/proj2.txt"};
        // One file spelled in two ways: comparing the paths as plain text would not find the
        // duplicate.
        if (bDuplicates)
            oList = QStringList{sDir + "/proj/a.txt", sDir + "/proj/./a.txt"};
        QCOMPARE(oZip.addFile(oList, QString(), options, 9), bSkipBad || bDuplicates ? 0 : 6);
        if (bDuplicates) {
            // Once more: the file is in the archive already.
            QCOMPARE(oZip.addFile(sDir + "/proj/a.txt", QString(), options, 9), 0);
            // Closed early so that the finished bytes can be read. The close() shared by all rows
            // then meets a closed archive and must still return 0.
            QCOMPARE(oZip.close(), 0);
            // Counts local headers, one for each entry's data, so a second copy would show even if
            // the directory listed the name once.
            QCOMPARE(oReadFile(sArchive).count(QByteArray("PK\x03\x04", 4)), 1);
        }
    }
    QCOMPARE(oZip.close(), 0);
    QCOMPARE(oNames(sArchive), names);
    QString sOutput;
    // unzip reports an archive without entries by a non-zero exit, so its verdict does not count
    // in the row that expects no names.
    QVERIFY2(bUnzipTests(sArchive, sOutput) || names.isEmpty(), qPrintable(sOutput));
}

void QvxZipTest::counter()
{
    // Starting at 100 shows that addFolder() adds to the value it finds: 100 + 5 + 13 gives 118.
    int iCounter = 100;
    Zip oZip;
    QCOMPARE(oZip.create(sFreshDir("counter") + "/a.zip"), 0);
    // Folders walked: proj, data, empty, only, only/sub; files: 13.
    QCOMPARE(oZip.addFolder(m_sTree, QString(), 1, 0, &iCounter), 0);
    QCOMPARE(iCounter, 100 + 5 + 13);
    // addFile() does not go on from 118 but counts afresh: zero.dat, the folders only and
    // only/sub, and inner.txt make 4.
    QCOMPARE(oZip.addFile(QStringList{m_sTree + "/zero.dat", m_sTree + "/only"}, "again", 1, 0, &iCounter), 0);
    QCOMPARE(iCounter, 1 + 2 + 1);
    QCOMPARE(oZip.close(), 0);
}

void QvxZipTest::overwrite()
{
    const QString sDir = sFreshDir("overwrite");
    const QString sArchive = sDir + "/a.qvxprz";
    QVERIFY(bWriteFile(sArchive, "an older file"));
    Zip oZip;
    // Without the overwrite argument an existing file is refused. The same object can be used for
    // another create() afterwards.
    QCOMPARE(oZip.create(sArchive), 3);
    QVERIFY(!oZip.isOpen());
    QCOMPARE(oReadFile(sArchive), QByteArray("an older file"));

    // While the new archive is written the old one stays, and it is
    // replaced only by a finished archive.
    QCOMPARE(oZip.create(sArchive, true), 0);
    QCOMPARE(oZip.addFile(m_sTree + "/sixty.txt", 9), 0);
    QCOMPARE(oReadFile(sArchive), QByteArray("an older file"));
    QCOMPARE(oZip.close(), 0);
    QCOMPARE(oNames(sArchive), QStringList{"sixty.txt"});
    // Hidden files are listed as well, so a temporary file left beside the archive would be
    // noticed.
    QCOMPARE(QDir(sDir).entryList(QDir::Files | QDir::Hidden), QStringList{"a.qvxprz"});
    // After close() the object takes no more files until the next create().
    QCOMPARE(oZip.addFile(m_sTree + "/sixty.txt", 9), 5);
}

// A file size limit makes the write of the central directory fail.
void QvxZipTest::finishingFails()
{
    const QString sDir = sFreshDir("finish");
    const QString sArchive = sDir + "/a.qvxprz";
    QVERIFY(bWriteFile(sArchive, "an older file"));
    struct rlimit oOld;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &oOld) == 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that Zip can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    Zip oZip;
    QCOMPARE(oZip.create(sArchive, true), 0);
    struct rlimit oLimit = oOld;
    // A local header of 30 bytes, the 9 of the name chunk.bin, the data stored unpacked and 10 to
    // spare: 262193 bytes. The entry fits, but its directory record alone takes 46 + 9 bytes more.
    oLimit.rlim_cur = 30 + 9 + 262144 + 10;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &oLimit) == 0);
    const int iAdd = oZip.addFile(m_sTree + "/chunk.bin", 0);
    const int iClose = oZip.close();
    // The limit and the handler are put back before the codes are compared, since a failed
    // QCOMPARE leaves the slot at once and the limit would then hold for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &oOld);
    signal(SIGXFSZ, oldHandler);
    QCOMPARE(iAdd, 0);
    QCOMPARE(iClose, 8);
    QCOMPARE(oReadFile(sArchive), QByteArray("an older file"));
    QCOMPARE(QDir(sDir).entryList(QDir::Files | QDir::Hidden), QStringList{"a.qvxprz"});
}

void QvxZipTest::tooLargeForTheFormat()
{
    const QString sDir = sFreshDir("large");
    const QString sBig = sDir + "/big.dat";
    {
        QFile oFile(sBig);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        // 4294967296 bytes, one more than a 32-bit size field can hold. The cast comes before the
        // shift because an int is too narrow for it.
        if (!oFile.resize(qint64(1) << 32))
            QSKIP("this file system refuses a sparse 4 GiB file");
    }
    const QString sArchive = sDir + "/a.qvxprz";
    QVERIFY(bWriteFile(sArchive, "an older file"));
    Zip oZip;
    QCOMPARE(oZip.create(sArchive, true), 0);
    // A good entry goes in first, so the failure strikes an archive that already has content.
    QCOMPARE(oZip.addFile(m_sTree + "/sixty.txt", 9), 0);
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Too large for the ZIP format: " + sBig));
    QCOMPARE(oZip.addFile(sBig, 0), 10);
    // The archive is given up: nothing more is added, the old file stays.
    QVERIFY(!oZip.isOpen());
    // close() returns 0 here although no archive was made: the failure is told only by the code of
    // addFile().
    QCOMPARE(oZip.close(), 0);
    QCOMPARE(oReadFile(sArchive), QByteArray("an older file"));
    QFile::remove(sBig);
}

void QvxZipTest::nameOutsideLatin1()
{
    const QString sDir = sFreshDir("latin1");
    // The name begins with U+03A9, which has no Latin-1 byte. The letters U+00FC and U+00DF of the
    // second file do have one.
    const QString sOdd = sDir + QString::fromUtf8("/\xce\xa9hm.txt");
    QVERIFY(bWriteFile(sOdd, oTextBytes(100, 17)));
    QVERIFY(bWriteFile(sDir + QString::fromUtf8("/gr\xc3\xbc\xc3\x9f.txt"), oTextBytes(100, 18)));
    const QString sArchive = sDir + "/a.zip";
    Zip oZip;
    QCOMPARE(oZip.create(sArchive), 0);
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Name cannot be stored: " + sOdd));
    // Unlike the 10 for a file that is too large, this code concerns the one file: the archive
    // stays open and takes the next.
    QCOMPARE(oZip.addFile(sOdd, 9), 11);
    QCOMPARE(oZip.addFile(sDir + QString::fromUtf8("/gr\xc3\xbc\xc3\x9f.txt"), 9), 0);
    QCOMPARE(oZip.close(), 0);
    // For a name not flagged as UTF-8, zipfile decodes the bytes as cp437. Encoding it back
    // recovers the stored bytes, which are then read as Latin-1: byte 0xFC arrives as U+207F,
    // turns into 0xFC again and ends as U+00FC.
    const Run oListed = oRun("/usr/bin/python3",
                             {"-c", "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]);"
                                    "print([i.filename.encode('cp437').decode('latin-1') for i in z.infolist()])",
                              sArchive});
    QCOMPARE(oListed.sOutput.trimmed(), QString::fromUtf8("['gr\xc3\xbc\xc3\x9f.txt']"));
}

// The size at listing is not what the entry holds: a FIFO lists as empty
// and gives its bytes only while it is read.
void QvxZipTest::fileGrowsWhileZipped()
{
    const QString sDir = sFreshDir("growing");
    const QString sFifo = sDir + "/growing.txt";
    QVERIFY(mkfifo(QFile::encodeName(sFifo).constData(), 0600) == 0);
    const QByteArray oData = oTextBytes(700000, 19);
    // Opening a FIFO for writing blocks until someone opens it for reading, so the writer needs a
    // thread of its own beside addFile().
    std::thread oWriter([&] {
        const int iFd = ::open(QFile::encodeName(sFifo).constData(), O_WRONLY);
        if (iFd >= 0) {
            for (qint64 i = 0; i < oData.size();) {
                // A write to a FIFO may take fewer bytes than offered, so the position moves on by
                // what was really written.
                const ssize_t n = ::write(iFd, oData.constData() + i, size_t(qMin<qint64>(65536, oData.size() - i)));
                if (n <= 0)
                    break;
                i += n;
            }
            ::close(iFd);
        }
    });
    const QString sArchive = sDir + "/a.zip";
    Zip oZip;
    QCOMPARE(oZip.create(sArchive), 0);
    const int iCode = oZip.addFile(sFifo, 9);
    // Joined before any check: a failed QCOMPARE returns from the slot, and destroying a thread
    // that is still joinable terminates the process.
    oWriter.join();
    QCOMPARE(iCode, 0);
    QCOMPARE(oZip.close(), 0);
    const Run oRead = oRun("/usr/bin/python3",
                           {"-c", "import zipfile,sys,zlib; z=zipfile.ZipFile(sys.argv[1]); i=z.infolist()[0];"
                                  "d=z.read(i); print(len(d), i.file_size, zlib.crc32(d)==i.CRC)",
                            sArchive});
    // The bytes unpacked, the size recorded in the directory and the match of the CRC. A size
    // taken from the listing would show as 0 in the second place.
    QCOMPARE(oRead.sOutput.trimmed(), QStringLiteral("700000 700000 True"));
    QString sOutput;
    QVERIFY2(bUnzipTests(sArchive, sOutput), qPrintable(sOutput));
}

void QvxZipTest::dosTimeLimits()
{
    const QString sDir = sFreshDir("dostime");
    QVERIFY(bWriteFile(sDir + "/t/old.txt", "old", QDateTime(QDate(1975, 5, 5), QTime(5, 5, 5))));
    QVERIFY(bWriteFile(sDir + "/t/late.txt", "late", QDateTime(QDate(2150, 1, 1), QTime(1, 1, 1))));
    QVERIFY(bWriteFile(sDir + "/t/odd.txt", "odd", QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59))));
    const QString sArchive = sDir + "/a.zip";
    Zip oZip;
    QCOMPARE(oZip.create(sArchive), 0);
    QCOMPARE(oZip.addFolder(sDir + "/t", 0), 0);
    QCOMPARE(oZip.close(), 0);
    const Run oTimes = oRun("/usr/bin/python3",
                            {"-c", "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]);"
                                   "print(';'.join('%s %r' % (i.filename, i.date_time) for i in z.infolist()))",
                             sArchive});
    // DOS times run from 1980 to 2107 and count seconds in twos. So 1975 is raised to the first
    // moment, 2150 lowered to the last, and 23:59:59 becomes 23:59:58, while the leap day stays.
    QCOMPARE(oTimes.sOutput.trimmed(), QStringLiteral("t/late.txt (2107, 12, 31, 23, 59, 58);"
                                                      "t/odd.txt (2000, 2, 29, 23, 59, 58);"
                                                      "t/old.txt (1980, 1, 1, 0, 0, 0)"));
}

// The caller's progress dialog cancels when it sees the first chunk counted.
void QvxZipTest::cancelFromFirstChunk()
{
    const QString sDir = sFreshDir("cancel");
    // 192 chunks of 262144 bytes, random so that they do not shrink: nearly all the work is still
    // ahead when the first chunk is counted.
    QVERIFY(bWriteFile(sDir + "/p/big.bin", oRandomBytes(48 << 20, 20)));
    const QString sArchive = sDir + "/a.qvxprz";
    // Should the whole zip win the race against the watcher, it is tried
    // again; a cancel seen in time must end it with 12.
    for (int iTry = 0; iTry < 5; ++iTry) {
        // Written anew for each try, so that the check of the old file does not depend on what an
        // earlier try left.
        QVERIFY(bWriteFile(sArchive, "an older file"));
        std::atomic<int64_t> iBytes{0};
        std::atomic<bool> bCancel{false};
        std::atomic<bool> bDone{false};
        Zip oZip;
        // Zip gets the addresses of the two atomics, which are declared before it and therefore
        // outlive it.
        oZip.setProgress(&iBytes, &bCancel);
        QCOMPARE(oZip.create(sArchive, true), 0);
        std::thread oWatcher([&] {
            // bDone ends the wait even if addFolder() returns without counting a byte. Otherwise
            // the join below would never finish.
            while (!bDone.load() && iBytes.load() == 0)
                std::this_thread::yield();
            bCancel.store(true);
        });
        const int iCode = oZip.addFolder(sDir + "/p", 1);
        bDone.store(true);
        oWatcher.join();
        if (iCode == 0)
            continue;
        QCOMPARE(iCode, 12);
        // The cancel alone gives the archive up and removes its unfinished file, with no call of
        // close().
        QVERIFY(!oZip.isOpen());
        QCOMPARE(oReadFile(sArchive), QByteArray("an older file"));
        QCOMPARE(QDir(sDir).entryList(QDir::Files | QDir::Hidden), QStringList{"a.qvxprz"});
        return;
    }
    QSKIP("the zip always finished before the cancel was seen");
}

// The guiless main creates a QCoreApplication, which the paths built from applicationName() rely
// on, and needs no display.
QTEST_GUILESS_MAIN(QvxZipTest)
#include "qvxzip_test.moc"
