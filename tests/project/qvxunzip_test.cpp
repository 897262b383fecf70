// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: archive
// The archive reader against archives of Python's zipfile, Info-ZIP's zip
// and our own writer; damaged and hostile archives, whose refusal or failure
// must leave the target folder as it was and nothing outside it.
#include "project/archive/qvx_unzip.h"
#include "project/archive/qvx_zip.h"

#include "tests/project/qvxarchivetestsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <thread>


using namespace ArchiveTest;

class QvxUnzipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foreignArchives_data();
    void foreignArchives();
    void ownRoundTrip();
    void hostileArchives_data();
    void hostileArchives();
    void cutAtEveryByte();
    void skippedRecordsAndDuplicates();
    void password();
    void extractOptions();
    void cancelFromFirstChunk();
};

void QvxUnzipTest::foreignArchives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("commentLength");
    QTest::newRow("zipfile stored") << "py-stored" << 0;
    QTest::newRow("zipfile deflated, comments") << "py-deflated" << 0;
    QTest::newRow("archive comment 0") << "py-comment-0" << 0;
    QTest::newRow("archive comment 2") << "py-comment-2" << 2;
    QTest::newRow("archive comment 30") << "py-comment-30" << 30;
    QTest::newRow("archive comment 65535") << "py-comment-65535" << 65535;
    QTest::newRow("zipfile to a stream: data descriptors") << "py-stream" << 0;
    QTest::newRow("zip -r with extra fields") << "zip-r" << 0;
    QTest::newRow("zip -n .jpg: stored beside deflated") << "zip-n-jpg" << 0;
    QTest::newRow("zip -0") << "zip-0" << 0;
    QTest::newRow("zip to a pipe: data descriptors") << "zip-stream" << 0;
}

void QvxUnzipTest::foreignArchives()
{
    QFETCH(QString, kind);
    QFETCH(int, commentLength);
    const QString sDir = sFreshDir(QStringLiteral("foreign-") + kind);
    const Run oMade = oPython({"foreign", kind, sDir});
    QVERIFY2(oMade.iExit == 0, qPrintable(oMade.sOutput));

    UnZip oUnzip;
    QCOMPARE(oUnzip.open(sDir + "/a.zip"), 0);
    QCOMPARE(oUnzip.archiveComment().size(), commentLength);
    QCOMPARE(oUnzip.extractTo(sDir + "/out"), 0);
    const QString sDiff = sCompareTrees(sDir + "/src", sDir + "/out", true);
    QVERIFY2(sDiff.isEmpty(), qPrintable(sDiff));
}

void QvxUnzipTest::ownRoundTrip()
{
    const QString sDir = sFreshDir(QStringLiteral("roundtrip"));
    const QDateTime oWhen(QDate(2019, 3, 31), QTime(1, 59, 58));
    QVERIFY(bWriteFile(sDir + "/src/proj/a.txt", oTextBytes(70000, 1), oWhen));
    QVERIFY(bWriteFile(sDir + "/src/proj/s/b.bin", oRandomBytes(262145, 2), oWhen.addDays(200)));
    QVERIFY(bWriteFile(sDir + "/src/proj/s/empty.dat", QByteArray(), oWhen.addSecs(-3600)));
    QVERIFY(QDir().mkpath(sDir + "/src/proj/d/e"));
    {
        Zip oZip;
        QCOMPARE(oZip.create(sDir + "/p.qvxprz"), 0);
        QCOMPARE(oZip.addFolder(sDir + "/src/proj", 12), 0);
        QCOMPARE(oZip.close(), 0);
    }
    UnZip oUnzip;
    QCOMPARE(oUnzip.open(sDir + "/p.qvxprz"), 0);
    QCOMPARE(oUnzip.fileList(),
             QStringList({"proj/a.txt", "proj/d/", "proj/d/e/", "proj/s/b.bin", "proj/s/empty.dat"}));
    QCOMPARE(oUnzip.extractTo(QDir(sDir + "/out")), 0);
    const QString sDiff = sCompareTrees(sDir + "/src", sDir + "/out", true);
    QVERIFY2(sDiff.isEmpty(), qPrintable(sDiff));
}

void QvxUnzipTest::hostileArchives_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("openCode");
    QTest::addColumn<QList<int>>("extractCodes");
    QTest::addColumn<QString>("landsAs");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("linkInTarget");
    using L = QList<int>;
    // An empty component is cleaned into the target.
    QTest::newRow("a//b") << "doubleslash" << 0 << L{0} << "a/b" << qint64(0) << false;
    // Refused before anything is written: names that would name another
    // place than they seem to, or a place another entry names too.
    QTest::newRow("../x") << "dotdot" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("/abs") << "abs" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("a/../../x") << "climb" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("a\\..\\x") << "backslash" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("a.txt twice") << "duplicate" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("b/c and b/./c") << "dupclean" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("NUL in a name") << "nul" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("symbolic link entry") << "symlink" << 0 << L{17} << "" << qint64(0) << false;
    QTest::newRow("link in the target") << "doubleslash" << 0 << L{17} << "" << qint64(0) << true;
    QTest::newRow("ZIP64") << "zip64" << 19 << L{} << "" << qint64(0) << false;
    QTest::newRow("ZIP64 in the local header only") << "zip64-local" << 0 << L{19} << "" << qint64(0) << false;
    QTest::newRow("larger than the limit") << "flipcrc" << 0 << L{18} << "" << qint64(10000) << false;
    QTest::newRow("end record points past the file") << "end-past" << 5 << L{} << "" << qint64(0) << false;
    // Fail while writing, after a good entry was extracted.
    QTest::newRow("declared size smaller than the data") << "smaller" << 0 << L{10} << "" << qint64(0) << false;
    QTest::newRow("10 MB of zeros declared as 1 KB") << "bomb" << 0 << L{10} << "" << qint64(0) << false;
    QTest::newRow("flipped data bit") << "flipbit" << 0 << L{10, 5} << "" << qint64(0) << false;
    QTest::newRow("flipped CRC") << "flipcrc" << 0 << L{5} << "" << qint64(0) << false;
    QTest::newRow("changed local header") << "localname" << 0 << L{15} << "" << qint64(0) << false;
    // The entries read before the cut are kept and extract.
    QTest::newRow("truncated central directory") << "truncated-cd" << 4 << L{0} << "z.bin" << qint64(0) << false;
}

void QvxUnzipTest::hostileArchives()
{
    QFETCH(QString, kind);
    QFETCH(int, openCode);
    QFETCH(QList<int>, extractCodes);
    QFETCH(QString, landsAs);
    QFETCH(qint64, limit);
    QFETCH(bool, linkInTarget);
    QString sTag = QString::fromLatin1(QTest::currentDataTag());
    sTag.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    const QString sDir = sFreshDir(QStringLiteral("hostile-") + sTag);
    const Run oMade = oPython({"hostile", kind, sDir});
    QVERIFY2(oMade.iExit == 0, qPrintable(oMade.sOutput));
    // The target holds a file of its own and one that the good entry
    // replaces; beside it lies a folder no entry may reach.
    const QString sTarget = sDir + "/deep/target";
    QVERIFY(bWriteFile(sTarget + "/keep.txt", "kept"));
    QVERIFY(bWriteFile(sTarget + "/a.txt", "older a.txt"));
    QVERIFY(QDir().mkpath(sDir + "/outside"));
    if (linkInTarget)
        QVERIFY(QFile::link(sDir + "/outside", sTarget + "/a"));
    const auto oTargetBefore = oSnapshot(sTarget);
    const auto oAllBefore = oSnapshot(sDir);

    UnZip oUnzip;
    oUnzip.setSizeLimit(limit);
    QCOMPARE(oUnzip.open(sDir + "/a.zip"), openCode);
    if (extractCodes.isEmpty()) {
        QVERIFY(!oUnzip.isOpen());
        QCOMPARE(oUnzip.extractTo(sTarget), 7);
    } else {
        const int iCode = oUnzip.extractTo(sTarget);
        QVERIFY2(extractCodes.contains(iCode), qPrintable(QString::number(iCode)));
    }

    auto oAllAfter = oSnapshot(sDir);
    if (extractCodes.value(0, -1) == 0) {
        QCOMPARE(oReadFile(sTarget + "/a.txt"), QByteArray("the good entry that comes first\n").repeated(10));
        QVERIFY2(QFileInfo(sTarget + "/" + landsAs).isFile(), qPrintable(landsAs));
        // Nothing but the entries' files changed, all of them in the target.
        for (auto it = oAllAfter.begin(); it != oAllAfter.end();) {
            if (it.key().startsWith("deep/target/") && !oAllBefore.contains(it.key()))
                it = oAllAfter.erase(it);
            else
                ++it;
        }
        oAllAfter.insert("deep/target/a.txt", "older a.txt");
        QCOMPARE(oAllAfter.keys(), oAllBefore.keys());
    } else {
        QCOMPARE(oSnapshot(sTarget), oTargetBefore);
        QCOMPARE(oAllAfter, oAllBefore);
    }
}

void QvxUnzipTest::cutAtEveryByte()
{
    const QString sDir = sFreshDir(QStringLiteral("cut"));
    QVERIFY(bWriteFile(sDir + "/src/p/a.txt", oTextBytes(3000, 3)));
    QVERIFY(bWriteFile(sDir + "/src/p/b.bin", oRandomBytes(100, 4)));
    {
        Zip oZip;
        QCOMPARE(oZip.create(sDir + "/whole.zip"), 0);
        QCOMPARE(oZip.addFolder(sDir + "/src/p", 9), 0);
        QCOMPARE(oZip.close(), 0);
    }
    const QByteArray oWhole = oReadFile(sDir + "/whole.zip");
    QVERIFY(oWhole.size() > 200);
    QVERIFY(bWriteFile(sDir + "/target/mine.txt", "mine"));
    const auto oBefore = oSnapshot(sDir + "/target");
    for (int iLength = 0; iLength < oWhole.size(); ++iLength) {
        QVERIFY(bWriteFile(sDir + "/cut.zip", oWhole.left(iLength)));
        UnZip oUnzip;
        const int iCode = oUnzip.open(sDir + "/cut.zip");
        QVERIFY2(iCode == 14, qPrintable(QStringLiteral("cut at %1: %2").arg(iLength).arg(iCode)));
        QCOMPARE(oUnzip.extractTo(sDir + "/target"), 7);
    }
    // 22 to 44 bytes without the end record's signature anywhere.
    QVERIFY(bWriteFile(sDir + "/cut.zip", QByteArray(44, 'P')));
    UnZip oUnzip;
    QCOMPARE(oUnzip.open(sDir + "/cut.zip"), 14);
    QCOMPARE(oSnapshot(sDir + "/target"), oBefore);
}

// Records patched in the central directory of an archive of ours: skipped
// ones, and a name given twice.
void QvxUnzipTest::skippedRecordsAndDuplicates()
{
    const QString sDir = sFreshDir(QStringLiteral("skips"));
    quint32 uiSeed = 20;
    for (const char* pName : {"b.txt", "c.txt", "d.txt", "e.txt"})
        QVERIFY(bWriteFile(sDir + "/src/" + pName, oTextBytes(100, ++uiSeed)));
    {
        Zip oZip;
        QCOMPARE(oZip.create(sDir + "/a.zip"), 0);
        QCOMPARE(oZip.addFolder(sDir + "/src", QString(), Zip::IgnorePaths, 9), 0);
        QCOMPARE(oZip.close(), 0);
    }
    QByteArray oData = oReadFile(sDir + "/a.zip");
    auto record = [&oData](const char* pName) {
        int i = oData.indexOf(QByteArray("PK\x01\x02", 4));
        while (i >= 0 && oData.mid(i + 46, 5) != pName)
            i = oData.indexOf(QByteArray("PK\x01\x02", 4), i + 1);
        return i;
    };
    const int iC = record("c.txt");
    const int iD = record("d.txt");
    QVERIFY(iC > 0 && iD > 0);
    oData[iC + 10] = 12; // method 12
    oData[iD + 6] = 63;  // version needed 6.3
    // e.txt becomes a second b.txt, later in the directory than the first.
    oData.replace("e.txt", "b.txt");
    QVERIFY(bWriteFile(sDir + "/a.zip", oData));

    QTest::ignoreMessage(QtDebugMsg, "Unsupported compression method. Skipping file.");
    QTest::ignoreMessage(QtDebugMsg, "Unsupported PKZip version (6.3). Skipping file: d.txt");
    UnZip oUnzip;
    QCOMPARE(oUnzip.open(sDir + "/a.zip"), 0);
    QCOMPARE(oUnzip.fileList(), QStringList{"b.txt"});
    // The table keeps one of the two b.txt; which one the archive meant is
    // unknown, so it is not extracted at all.
    QTest::ignoreMessage(QtDebugMsg, "Entry name used twice: b.txt");
    QCOMPARE(oUnzip.extractTo(sDir + "/out"), 17);
    QVERIFY(oSnapshot(sDir + "/out").isEmpty());
}

void QvxUnzipTest::password()
{
    const QString sDir = sFreshDir(QStringLiteral("password"));
    QVERIFY(bWriteFile(sDir + "/src/tree/a.txt", oTextBytes(5000, 6)));
    QVERIFY(bWriteFile(sDir + "/src/tree/b.bin", oRandomBytes(70000, 7)));
    const Run oZipped = oRun("zip", {"-q", "-r", "-P", "secret", sDir + "/a.zip", "tree"}, sDir + "/src");
    QVERIFY2(oZipped.iExit == 0, qPrintable(oZipped.sOutput));

    UnZip oUnzip;
    QCOMPARE(oUnzip.open(sDir + "/a.zip"), 0);
    // The traditional encryption checks a password against one byte of its
    // header: once in 256 archives a wrong one passes that check and the
    // entry's data fails instead (inflate 10 or checksum 5). Either way
    // nothing is extracted.
    const int iWithout = oUnzip.extractTo(sDir + "/out");
    QVERIFY2(iWithout == 16 || iWithout == 10 || iWithout == 5, qPrintable(QString::number(iWithout)));
    QVERIFY(!QFileInfo::exists(sDir + "/out"));
    oUnzip.setPassword("secret");
    QCOMPARE(oUnzip.extractTo(sDir + "/out"), 0);
    const QString sDiff = sCompareTrees(sDir + "/src", sDir + "/out", true);
    QVERIFY2(sDiff.isEmpty(), qPrintable(sDiff));
}

void QvxUnzipTest::extractOptions()
{
    const QString sDir = sFreshDir(QStringLiteral("options"));
    QVERIFY(bWriteFile(sDir + "/src/p/a.txt", oTextBytes(500, 8)));
    QVERIFY(bWriteFile(sDir + "/src/p/s/b.txt", oTextBytes(600, 9)));
    QVERIFY(QDir().mkpath(sDir + "/src/p/e"));
    {
        Zip oZip;
        QCOMPARE(oZip.create(sDir + "/a.zip"), 0);
        QCOMPARE(oZip.addFolder(sDir + "/src/p", 5), 0);
        QCOMPARE(oZip.close(), 0);
    }
    UnZip oUnzip;
    QCOMPARE(oUnzip.open(sDir + "/a.zip"), 0);
    // Verify only: nothing is written, not even the target.
    QCOMPARE(oUnzip.extractTo(sDir + "/verify", UnZip::VerifyOnly), 0);
    QVERIFY(!QFileInfo::exists(sDir + "/verify"));
    // Without paths every file lands in the target and folders are ignored.
    QCOMPARE(oUnzip.extractTo(sDir + "/flat", UnZip::SkipPaths), 0);
    QCOMPARE(QDir(sDir + "/flat").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"a.txt", "b.txt"}));
    QCOMPARE(oReadFile(sDir + "/flat/b.txt"), oReadFile(sDir + "/src/p/s/b.txt"));
    // Option 8: the target must exist; below it folders are still made.
    QCOMPARE(oUnzip.extractTo(sDir + "/missing", UnZip::ExtractPaths | UnZip::NoSilentDirCreation), 3);
    QVERIFY(!QFileInfo::exists(sDir + "/missing"));
    QVERIFY(QDir().mkpath(sDir + "/there"));
    QCOMPARE(oUnzip.extractTo(sDir + "/there", UnZip::ExtractPaths | UnZip::NoSilentDirCreation), 0);
    QVERIFY(QFileInfo(sDir + "/there/p/s/b.txt").isFile());

    // Verify only finds a damaged entry as well, and writes nothing.
    QByteArray oData = oReadFile(sDir + "/a.zip");
    const int iLocal = oData.indexOf("p/s/b.txt");
    oData[iLocal + 9 + 40] = char(oData[iLocal + 9 + 40] ^ 0x20);
    QVERIFY(bWriteFile(sDir + "/bad.zip", oData));
    QCOMPARE(oUnzip.open(sDir + "/bad.zip"), 0);
    const int iCode = oUnzip.extractTo(sDir + "/verify", UnZip::VerifyOnly);
    QVERIFY2(iCode == 5 || iCode == 10, qPrintable(QString::number(iCode)));
    QVERIFY(!QFileInfo::exists(sDir + "/verify"));
}

// The caller's progress dialog cancels when it sees the first chunk counted.
void QvxUnzipTest::cancelFromFirstChunk()
{
    const QString sDir = sFreshDir(QStringLiteral("cancel"));
    QVERIFY(bWriteFile(sDir + "/src/p/a.txt", oTextBytes(1000, 10)));
    QVERIFY(bWriteFile(sDir + "/src/p/big.bin", oRandomBytes(48 << 20, 11)));
    {
        Zip oZip;
        QCOMPARE(oZip.create(sDir + "/a.zip"), 0);
        QCOMPARE(oZip.addFolder(sDir + "/src/p", 1), 0);
        QCOMPARE(oZip.close(), 0);
    }
    QVERIFY(bWriteFile(sDir + "/target/mine.txt", "mine"));
    const auto oBefore = oSnapshot(sDir + "/target");
    // Should the whole extraction win the race against the watcher, it is
    // tried again; a cancel seen in time must end it with 20.
    for (int iTry = 0; iTry < 5; ++iTry) {
        std::atomic<int64_t> iBytes{0};
        std::atomic<bool> bCancel{false};
        std::atomic<bool> bDone{false};
        UnZip oUnzip;
        oUnzip.setProgress(&iBytes, &bCancel);
        QCOMPARE(oUnzip.open(sDir + "/a.zip"), 0);
        std::thread oWatcher([&] {
            while (!bDone.load() && iBytes.load() == 0)
                std::this_thread::yield();
            bCancel.store(true);
        });
        const int iCode = oUnzip.extractTo(sDir + "/target");
        bDone.store(true);
        oWatcher.join();
        if (iCode == 0) {
            QVERIFY(QDir(sDir + "/target/p").removeRecursively());
            continue;
        }
        QCOMPARE(iCode, 20);
        QVERIFY(iBytes.load() > 0);
        QCOMPARE(oSnapshot(sDir + "/target"), oBefore);
        return;
    }
    QSKIP("the extraction always finished before the cancel was seen");
}

QTEST_GUILESS_MAIN(QvxUnzipTest)
#include "qvxunzip_test.moc"
