// SPDX-License-Identifier: GPL-3.0-or-later
// Lock files of projects: the path rule, taking, refusing and taking over
// by age, releasing, the refresh timer, and two programs racing for one
// free lock (real processes: this program started again as a racer).
#include "automation/qvx_filelock.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <utime.h>

namespace {
// What a racer tells the test on its error channel once it waits for the start file.
constexpr const char* kRacerWaiting = "racer waiting";

QString sReadAll(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromLocal8Bit(oFile.readAll());
}

void vWrite(const QString& sPath, const QByteArray& oText)
{
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oFile.write(oText);
}

// Sets the file's modification time lSeconds into the past.
void vAge(const QString& sPath, qint64 lSeconds)
{
    const time_t t = static_cast<time_t>(QDateTime::currentSecsSinceEpoch() - lSeconds);
    struct utimbuf stTimes {t, t};
    QCOMPARE(::utime(QFile::encodeName(sPath).constData(), &stTimes), 0);
}

}  // namespace

class QvxFileLockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void lockFileName_data();
    void lockFileName();
    void takeByAge_data();
    void takeByAge();
    void missingFileIsNotLocked();
    void ownLockIsNotLockedForUs();
    void releaseOnlyOwnLocks();
    void refreshTimerFollowsLocks();
    void refreshLeavesAForeignLockAlone();
    void racersTakeOneFreeLockOnce();

private:
    QString m_sDir;
};

void QvxFileLockTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxfilelock";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("USER", "tester");
}

void QvxFileLockTest::cleanup()
{
    QVX_FileLock::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
}

void QvxFileLockTest::lockFileName_data()
{
    QTest::addColumn<QString>("sFile");
    QTest::addColumn<QString>("sLock");
    QTest::newRow("project file") << "/home/u/projects/p1/p1.qvxprj" << "/home/u/projects/p1/~lock.p1.qvxprj#";
    QTest::newRow("blanks and dots kept") << "/p/My run. 2/a b.c.qvxprj" << "/p/My run. 2/~lock.a b.c.qvxprj#";
    QTest::newRow("root folder") << "/p1.qvxprj" << "/~lock.p1.qvxprj#";
    QTest::newRow("no folder") << "p1.qvxprj" << "./~lock.p1.qvxprj#";
}

void QvxFileLockTest::lockFileName()
{
    QFETCH(QString, sFile);
    QFETCH(QString, sLock);
    QCOMPARE(QVX_FileLock::sGetLockFileName(sFile), sLock);
}

void QvxFileLockTest::takeByAge_data()
{
    QTest::addColumn<QByteArray>("oHolder");  // content of the lock file found
    QTest::addColumn<int>("lAge");            // its age in seconds
    QTest::addColumn<bool>("bTaken");
    const QByteArray oOther = "someone_elsewhere";
    QTest::newRow("fresh foreign lock") << oOther << 0 << false;
    QTest::newRow("foreign lock 239 s old") << oOther << 239 << false;
    QTest::newRow("foreign lock 241 s old") << oOther << 241 << true;
    // After a crash on this computer the user gets the project back.
    QTest::newRow("own identity") << QByteArray("tester_" + QSysInfo::machineHostName().toLocal8Bit()) << 0 << true;
    QTest::newRow("own identity with a line end") << QByteArray("tester_" + QSysInfo::machineHostName().toLocal8Bit() + "\n") << 0 << true;
    QTest::newRow("no lock file") << QByteArray() << -1 << true;
}

void QvxFileLockTest::takeByAge()
{
    QFETCH(QByteArray, oHolder);
    QFETCH(int, lAge);
    QFETCH(bool, bTaken);
    const QString sFile = m_sDir + "/age/run.qvxprj";
    QDir(m_sDir + "/age").removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/age"));
    vWrite(sFile, "[General]\n");
    const QString sLock = QVX_FileLock::sGetLockFileName(sFile);
    if (lAge >= 0) {
        vWrite(sLock, oHolder);
        vAge(sLock, lAge);
    }
    QCOMPARE(QVX_FileLock::bIsFileLocked(sFile), !bTaken);
    // Asking again changes nothing (a stale file may already be gone).
    QCOMPARE(QVX_FileLock::bLockFile(sFile), bTaken);
    QVX_FileLock* poLock = QVX_FileLock::poGetInstance();
    QCOMPARE(poLock->sGetLockId(), "tester_" + QSysInfo::machineHostName());
    if (bTaken) {
        QCOMPARE(sReadAll(sLock), poLock->sGetLockId());
        QVERIFY(poLock->bRefreshing());
        QVERIFY(!QVX_FileLock::bIsFileLocked(sFile));
    } else {
        // A refused lock leaves the holder's file as it was.
        QCOMPARE(sReadAll(sLock).toLocal8Bit(), oHolder);
        QVERIFY(poLock->oGetLockFiles().isEmpty());
        QVERIFY(!poLock->bRefreshing());
    }
}

void QvxFileLockTest::missingFileIsNotLocked()
{
    const QString sFile = m_sDir + "/missing.qvxprj";
    QVERIFY(!QVX_FileLock::bLockFile(sFile));
    QVERIFY(!QFile::exists(QVX_FileLock::sGetLockFileName(sFile)));
    QVERIFY(!QVX_FileLock::bIsFileLocked(sFile));
}

void QvxFileLockTest::ownLockIsNotLockedForUs()
{
    const QString sFile = m_sDir + "/own.qvxprj";
    vWrite(sFile, "");
    QVERIFY(QVX_FileLock::bLockFile(sFile));
    QVERIFY(!QVX_FileLock::bIsFileLocked(sFile));
    QVERIFY(QFile::exists(QVX_FileLock::sGetLockFileName(sFile)));
    QVX_FileLock::vUnlockFile(sFile);
    QVERIFY(!QFile::exists(QVX_FileLock::sGetLockFileName(sFile)));
}

void QvxFileLockTest::releaseOnlyOwnLocks()
{
    const QString sFile = m_sDir + "/foreign.qvxprj";
    vWrite(sFile, "");
    const QString sLock = QVX_FileLock::sGetLockFileName(sFile);
    // Of the same identity, but not taken by this program: not ours to delete.
    vWrite(sLock, QVX_FileLock::poGetInstance()->sGetLockId().toLocal8Bit());
    QVX_FileLock::vUnlockFile(sFile);
    QVERIFY(QFile::exists(sLock));

    // A lock that another program took over meanwhile stays as well.
    QVERIFY(QVX_FileLock::bLockFile(sFile));
    vWrite(sLock, "someone_elsewhere");
    QVX_FileLock::vUnlockFile(sFile);
    QCOMPARE(sReadAll(sLock), QStringLiteral("someone_elsewhere"));
    QVERIFY(!QVX_FileLock::poGetInstance()->bRefreshing());
}

void QvxFileLockTest::refreshTimerFollowsLocks()
{
    const QString sA = m_sDir + "/a.qvxprj";
    const QString sB = m_sDir + "/b.qvxprj";
    vWrite(sA, "");
    vWrite(sB, "");
    QVX_FileLock* poLock = QVX_FileLock::poGetInstance();
    QVERIFY(!poLock->bRefreshing());
    QVERIFY(QVX_FileLock::bLockFile(sA));
    QVERIFY(QVX_FileLock::bLockFile(sB));
    QVERIFY(QVX_FileLock::bLockFile(sB));  // once in the list
    QCOMPARE(poLock->oGetLockFiles().size(), 2);

    // The refresh renews the age of every held lock file.
    vAge(QVX_FileLock::sGetLockFileName(sA), 200);
    QVERIFY(QMetaObject::invokeMethod(poLock, "slTimeout"));
    QVERIFY(QFileInfo(QVX_FileLock::sGetLockFileName(sA)).lastModified().secsTo(QDateTime::currentDateTime()) < 100);

    QVX_FileLock::vUnlockFile(sA);
    QVERIFY(poLock->bRefreshing());
    QVX_FileLock::vUnlockFile(sB);
    QVERIFY(!poLock->bRefreshing());
    QVERIFY(QVX_FileLock::bLockFile(sA));
    QVERIFY(poLock->bRefreshing());
    QVX_FileLock::vUnlockFile(sA);

    // Deleting the object stops the refresh and keeps the lock files.
    QVERIFY(QVX_FileLock::bLockFile(sB));
    QVX_FileLock::vDeleteInstance();
    QVERIFY(QFile::exists(QVX_FileLock::sGetLockFileName(sB)));
    QVERIFY(!QVX_FileLock::poGetExistingInstance());
}

// A program suspended past the stale age may find its lock taken over: its
// refresh must not write over the new holder's lock.
void QvxFileLockTest::refreshLeavesAForeignLockAlone()
{
    const QString sFile = m_sDir + "/suspended.qvxprj";
    vWrite(sFile, "");
    QVERIFY(QVX_FileLock::bLockFile(sFile));
    const QString sLock = QVX_FileLock::sGetLockFileName(sFile);
    vWrite(sLock, "someone_elsewhere");
    QVX_FileLock* poLock = QVX_FileLock::poGetInstance();
    QVERIFY(QMetaObject::invokeMethod(poLock, "slTimeout"));
    QCOMPARE(sReadAll(sLock), QStringLiteral("someone_elsewhere"));
    QVERIFY(poLock->oGetLockFiles().isEmpty());
    QVERIFY(!poLock->bRefreshing());
}

void QvxFileLockTest::racersTakeOneFreeLockOnce()
{
    const QString sRace = m_sDir + "/race";
    QVERIFY(QDir().mkpath(sRace));
    constexpr int kRacers = 8;
    constexpr int kRounds = 5;
    for (int iRound = 0; iRound < kRounds; ++iRound) {
        const QString sFile = sRace + QStringLiteral("/round%1.qvxprj").arg(iRound);
        const QString sGo = sRace + QStringLiteral("/go%1").arg(iRound);
        vWrite(sFile, "");
        std::vector<std::unique_ptr<QProcess>> voRacers;
        for (int i = 0; i < kRacers; ++i) {
            auto poProcess = std::make_unique<QProcess>();
            QProcessEnvironment oEnv = QProcessEnvironment::systemEnvironment();
            // Each racer is another user, so that none may take another's lock.
            oEnv.insert("USER", QStringLiteral("racer%1").arg(i));
            oEnv.insert("QVX_LOCK_RACER_FILE", sFile);
            oEnv.insert("QVX_LOCK_RACER_GO", sGo);
            oEnv.insert("QT_QPA_PLATFORM", "offscreen");
            poProcess->setProcessEnvironment(oEnv);
            poProcess->start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(poProcess->waitForStarted(10000));
            voRacers.push_back(std::move(poProcess));
        }
        // Once every racer says it waits for this file, all take the lock at once.
        for (auto& poProcess : voRacers) {
            QByteArray oSaid;
            QTRY_VERIFY_WITH_TIMEOUT((oSaid += poProcess->readAllStandardError()).contains(kRacerWaiting), 30000);
        }
        vWrite(sGo, "");
        int lTaken = 0;
        QStringList lsWinners;
        for (auto& poProcess : voRacers) {
            QVERIFY(poProcess->waitForFinished(30000));
            QCOMPARE(poProcess->exitStatus(), QProcess::NormalExit);
            const int lCode = poProcess->exitCode();
            QVERIFY2(lCode == 0 || lCode == 1, poProcess->readAllStandardError().constData());
            if (lCode == 0) {
                ++lTaken;
                lsWinners << QString::fromLocal8Bit(poProcess->readAllStandardOutput()).trimmed();
            }
        }
        QCOMPARE(lTaken, 1);
        // The lock file names the one that got it.
        QCOMPARE(sReadAll(QVX_FileLock::sGetLockFileName(sFile)), lsWinners.value(0));
    }
}

// The racer: says that it waits, waits for the start file, takes the lock and
// prints its identity; exit code 0 when it got the lock, 1 when refused.
static int lRunRacer()
{
    const QString sFile = qEnvironmentVariable("QVX_LOCK_RACER_FILE");
    const QString sGo = qEnvironmentVariable("QVX_LOCK_RACER_GO");
    int argc = 1;
    char szName[] = "racer";
    char* argv[] = {szName, nullptr};
    QCoreApplication oApp(argc, argv);
    QVX_FileLock* poLock = QVX_FileLock::poGetInstance();
    std::fprintf(stderr, "%s\n", kRacerWaiting);
    std::fflush(stderr);
    QElapsedTimer oWait;
    oWait.start();
    while (!QFile::exists(sGo)) {
        // A bound for a lost test only: the others may start slowly.
        if (oWait.elapsed() > 60000)
            return 2;
        QThread::yieldCurrentThread();
    }
    const bool bTaken = QVX_FileLock::bLockFile(sFile);
    if (bTaken)
        std::printf("%s\n", qPrintable(poLock->sGetLockId()));
    std::fflush(stdout);
    // A racer's lock stays, as a program that ends without releasing it.
    QVX_FileLock::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
    return bTaken ? 0 : 1;
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet("QVX_LOCK_RACER_FILE"))
        return lRunRacer();
    QApplication oApp(argc, argv);
    QvxFileLockTest oTest;
    return QTest::qExec(&oTest, argc, argv);
}

#include "qvxfilelock_test.moc"
