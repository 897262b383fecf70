// SPDX-License-Identifier: GPL-3.0-or-later
// A named output file written both ways the writers write it (as a stream
// through QVX_OutputFile, and by name: a new file beside the target put in
// place by QVX_OutputTarget) onto each kind of thing a name can be: nothing
// yet, a file, links (to a file, to nothing yet, in a chain, relative, in a
// loop), the null and the full device, a folder, a pipe; and a write cut
// short by the file size limit. What is left on disk is checked from
// outside: the node still a node, the link still the same link, the file
// it leads to replaced whole or untouched, the folder as it was, and no
// file of the writer's own left anywhere.
#include "automation/qvx_outputfile.h"
#include "automation/qvx_outputtarget.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "tests/support/qvx_testpaths.h"

namespace {

const QByteArray kOld = "the user's own bytes\n";

QByteArray abNew()
{
    QByteArray ab;
    for (int i = 0; i < 2000; ++i)
        ab += "line " + QByteArray::number(i) + " of the new file\n";
    return ab;
}

QByteArray abRead(const QString& sPath)
{
    QFile o(sPath);
    return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray("<unreadable>");
}

bool bWrite(const QString& sPath, const QByteArray& ab)
{
    QFile o(sPath);
    return o.open(QIODevice::WriteOnly) && o.write(ab) == ab.size();
}

struct stat stOf(const QString& sPath)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(sPath).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

// Every name in the folder, hidden ones too, without "." and "..".
QStringList lsNames(const QString& sFolder)
{
    return QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

// A writer's new files for a device "dev" or "null" beside the temporary
// files.
QStringList lsScratch()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral(".dev.*"), QStringLiteral("dev.*"), QStringLiteral(".null.*"),
                    QStringLiteral("null.*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// Writes all of ab, as a writer does, until the first error.
bool bWriteAll(int lFd, const QByteArray& ab, QString* psError)
{
    qint64 llDone = 0;
    while (llDone < ab.size()) {
        const ssize_t ll = ::write(lFd, ab.constData() + llDone, static_cast<size_t>(ab.size() - llDone));
        if (ll <= 0) {
            *psError = QString::fromLocal8Bit(std::strerror(ll < 0 ? errno : ENOSPC));
            return false;
        }
        llDone += ll;
    }
    return true;
}

// A device node of the test's own; without root a link to the system's.
bool bMakeDevice(const QString& sPath, bool bFull, QString* psWhat)
{
    const dev_t eDevice = makedev(1, bFull ? 7 : 3);
    if (::mknod(QFile::encodeName(sPath).constData(), S_IFCHR | 0666, eDevice) == 0) {
        *psWhat = QStringLiteral("node");
        return true;
    }
    *psWhat = QStringLiteral("link");
    return QFile::link(bFull ? QStringLiteral("/dev/full") : QStringLiteral("/dev/null"), sPath);
}

}  // namespace

class QvxOutputTargetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void whatIsLeft_data();
    void whatIsLeft();

private:
    QString m_sRoot;
};

void QvxOutputTargetTest::initTestCase()
{
    m_sRoot = QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxoutputtarget");
    QDir(m_sRoot).removeRecursively();
    QVERIFY(QDir().mkpath(m_sRoot));
}

void QvxOutputTargetTest::whatIsLeft_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<bool>("bStream");
    // Empty: written; otherwise the start of the failure's cause.
    QTest::addColumn<QString>("sFailure");
    const QString sNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString sTooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct Kind
    {
        const char* pszKind;
        QString sFailure;
    };
    const Kind aoKinds[] = {
        {"nothing yet", {}},
        {"a file", {}},
        {"a link to a file", {}},
        {"a link to nothing yet", {}},
        {"a chain of relative links", {}},
        {"the null device", {}},
        {"a link to the null device", {}},
        {"the full device", sNoSpace},
        {"a folder", QStringLiteral("A folder of that name is in the way.")},
        {"a pipe", QStringLiteral("A pipe, socket or block device of that name is in the way.")},
        {"a loop of links", QString::fromLocal8Bit(std::strerror(ELOOP))},
        {"a file, cut short", sTooLarge},
        {"a link to a file, cut short", sTooLarge},
        // Small enough to stay in the stream's buffer until the commit.
        {"a file, cut short at the end", sTooLarge},
    };
    for (const Kind& ro : aoKinds)
        for (const bool bStream : {true, false})
            QTest::newRow(qPrintable(QString::fromLatin1(ro.pszKind) + (bStream ? ", as a stream" : ", by name")))
                << QString::fromLatin1(ro.pszKind) << bStream << ro.sFailure;
}

void QvxOutputTargetTest::whatIsLeft()
{
    QFETCH(QString, sKind);
    QFETCH(bool, bStream);
    QFETCH(QString, sFailure);

    const QString sDir = m_sRoot + QLatin1Char('/') + QString(QTest::currentDataTag()).replace(QLatin1Char(' '), '_');
    const QString sHere = sDir + QStringLiteral("/here");
    const QString sElsewhere = sDir + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(sHere) && QDir().mkpath(sElsewhere));
    const QString sName = sHere + QStringLiteral("/dev");
    const QString sBehind = sElsewhere + QStringLiteral("/file.txt");

    // The file the writer is meant to end in, and what it holds before.
    QString sEnd = sName;
    bool bOldThere = false;
    QString sDevice;
    bool bFullDevice = false;
    if (sKind == "a file" || sKind == "a file, cut short" || sKind == "a file, cut short at the end") {
        QVERIFY(bWrite(sName, kOld));
        QVERIFY(QFile::setPermissions(sName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        bOldThere = true;
    } else if (sKind == "a link to a file" || sKind == "a link to a file, cut short") {
        QVERIFY(bWrite(sBehind, kOld));
        QVERIFY(QFile::link(sBehind, sName));
        sEnd = sBehind;
        bOldThere = true;
    } else if (sKind == "a link to nothing yet") {
        QVERIFY(QFile::link(sBehind, sName));
        sEnd = sBehind;
    } else if (sKind == "a chain of relative links") {
        QVERIFY(bWrite(sBehind, kOld));
        QCOMPARE(::symlink("../elsewhere/second", QFile::encodeName(sName).constData()), 0);
        QCOMPARE(::symlink("file.txt", QFile::encodeName(sElsewhere + "/second").constData()), 0);
        sEnd = sBehind;
        bOldThere = true;
    } else if (sKind == "the null device" || sKind == "the full device") {
        bFullDevice = sKind == "the full device";
        QVERIFY(bMakeDevice(sName, bFullDevice, &sDevice));
    } else if (sKind == "a link to the null device") {
        QVERIFY(bMakeDevice(sElsewhere + "/null", false, &sDevice));
        QVERIFY(QFile::link(sElsewhere + "/null", sName));
    } else if (sKind == "a folder") {
        QVERIFY(QDir().mkpath(sName + "/inside"));
        QVERIFY(bWrite(sName + "/kept.txt", kOld));
    } else if (sKind == "a pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(sName).constData(), 0644), 0);
    } else if (sKind == "a loop of links") {
        QCOMPARE(::symlink("dev", QFile::encodeName(sName).constData()), 0);
    }
    const struct stat stBefore = stOf(sName);
    const QString sLinkBefore = QFile::symLinkTarget(sName);
    const QStringList lsHereBefore = lsNames(sHere);
    const QStringList lsElsewhereBefore = lsNames(sElsewhere);
    const QStringList lsFolderBefore = sKind == "a folder" ? lsNames(sName) : QStringList();
    const QStringList lsScratchBefore = lsScratch();

    // The size limit cuts every write of this process past its first
    // kilobyte, as a full disk would, with the error instead of the signal.
    const bool bCut = sKind.contains(QLatin1String("cut short"));
    rlimit oLimit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oLimit), 0);
    const auto pfnSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (bCut) {
        rlimit oCut = oLimit;
        oCut.rlim_cur = 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &oCut), 0);
    }
    const QByteArray abData = sKind.endsWith(QLatin1String("at the end")) ? abNew().left(4000) : abNew();
    bool bOk = false;
    QString sError;
    if (bStream) {
        // As a writer writes: on after a short write, whose cause the next
        // write gives.
        QVX_OutputFile oFile(sName);
        bOk = oFile.bOpen();
        qint64 llDone = 0;
        for (int i = 0; bOk && i < 2 && llDone < abData.size(); ++i) {
            const qint64 ll = oFile.poDevice()->write(abData.mid(static_cast<int>(llDone)));
            llDone += std::max<qint64>(ll, 0);
            bOk = ll >= 0;
        }
        bOk = bOk && llDone == abData.size() && oFile.bCommit();
        sError = oFile.sError().isEmpty() ? oFile.sWriteFailure() : oFile.sError();
    } else {
        const QVX_OutputTarget oTarget(sName);
        QString sNew;
        const int lFd = oTarget.lOpenNewFile(sNew, &sError);
        if (lFd >= 0) {
            const bool bWritten = bWriteAll(lFd, abData, &sError);
            bOk = ::close(lFd) == 0 && bWritten && oTarget.bPlace(sNew, &sError);
            // A writer's own clean-up: its new file, never the target.
            if (!bOk)
                ::unlink(QFile::encodeName(sNew).constData());
        }
    }
    ::setrlimit(RLIMIT_FSIZE, &oLimit);
    std::signal(SIGXFSZ, pfnSignal);

    if (sFailure.isEmpty()) {
        QVERIFY2(bOk, qPrintable(sError));
    } else {
        QVERIFY(!bOk);
        QVERIFY2(sError.startsWith(sFailure), qPrintable(sError));
    }

    // The name is what it was: the same node, link or folder.
    const struct stat stAfter = stOf(sName);
    if (sKind != "nothing yet") {
        QCOMPARE(stAfter.st_mode & S_IFMT, stBefore.st_mode & S_IFMT);
        QCOMPARE(QFile::symLinkTarget(sName), sLinkBefore);
        if (S_ISCHR(stBefore.st_mode)) {
            QCOMPARE(stAfter.st_rdev, stBefore.st_rdev);
            QCOMPARE(stAfter.st_ino, stBefore.st_ino);
        }
    }
    if (sKind == "a folder")
        QCOMPARE(lsNames(sName), lsFolderBefore);
    // The file the name leads to holds the new bytes whole, or its own.
    if (sKind == "nothing yet" || bOldThere || sKind == "a link to nothing yet") {
        QCOMPARE(abRead(sEnd), bOk ? abData : kOld);
        QVERIFY(S_ISREG(stOf(sEnd).st_mode));
    }
    if (sKind.startsWith(QLatin1String("a file")) && bOk)
        QCOMPARE(int(stOf(sEnd).st_mode & 07777), 0640);
    if (sKind == "nothing yet") {
        const mode_t eMask = ::umask(0);
        ::umask(eMask);
        QCOMPARE(int(stOf(sEnd).st_mode & 07777), int(0666 & ~eMask));
    }
    // Nothing of the writer's own is left beside the name, beside the file
    // it leads to, or among the temporary files.
    QStringList lsHereAfter = lsHereBefore;
    if (sKind == "nothing yet")
        lsHereAfter << QStringLiteral("dev");
    QCOMPARE(lsNames(sHere), lsHereAfter);
    QStringList lsElsewhereAfter = lsElsewhereBefore;
    if (sKind == "a link to nothing yet")
        lsElsewhereAfter << QStringLiteral("file.txt");
    QCOMPARE(lsNames(sElsewhere), lsElsewhereAfter);
    QCOMPARE(lsScratch(), lsScratchBefore);
    // Without root the device rows go through links to the system's own
    // devices: those are devices still.
    if (sDevice == "link")
        QVERIFY(S_ISCHR(stOf(bFullDevice ? "/dev/full" : "/dev/null").st_mode));
}

QTEST_GUILESS_MAIN(QvxOutputTargetTest)
#include "qvxoutputtarget_test.moc"
