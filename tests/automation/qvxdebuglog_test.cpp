// SPDX-License-Identifier: GPL-3.0-or-later
// Debug log: fixed values and the activity rule, instance lifetime, and the
// lines of the GUI log file in a temporary HOME.
#include "automation/qvx_debuglog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <vector>

// Drives the log through its static instance functions and reads the results back from
// qvx_debug.txt. initTestCase sets the log folder once; cleanup deletes the instance after each
// test function or data row and sets the folder again, so no test inherits an object or a changed
// folder. The file itself stays between tests, and Qt Test runs the slots in the order they are
// declared, so that order matters: noFileWithoutMessage needs the file to be absent,
// linesCarryElapsedMillisecondsAndText creates it, and the tests after it count the lines they
// add.
class QvxDebugLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void activityRule_data();
    void activityRule();
    void freshObjectsKeepTheFixedValues();
    void noFileWithoutMessage();
    void linesCarryElapsedMillisecondsAndText();
    void laterObjectsAppend();
    void threadsWriteWholeLines();
    void noFolderDropsTheLine();

private:
    // Gives an empty list when the file cannot be opened, so "no file" and "no lines" both count
    // as size 0 for the callers.
    QStringList oReadLines() const;
    QString sLogFile() const { return QDir(m_sDataDir).filePath(QStringLiteral("qvx_debug.txt")); }

    // Removes the folder with its contents when the test object is destroyed, so the log file does
    // not outlive the run.
    QTemporaryDir m_oHome;
    QString m_sDataDir;
};

void QvxDebugLogTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    // Has to come before QDir::homePath(), which reads HOME on Unix; otherwise the log would land
    // in the real home folder.
    qputenv("HOME", m_oHome.path().toUtf8());
    // The trailing slash is part of the value: freshObjectsKeepTheFixedValues compares
    // sGetLogDirectory() with this exact string.
    m_sDataDir = QDir::homePath() + QStringLiteral("/QVX_ApplicationData/");
    QVERIFY(QDir().mkpath(m_sDataDir));
    QVX_DebugLog::vSetLogDirectory(m_sDataDir);
}

void QvxDebugLogTest::cleanup()
{
    QVX_DebugLog::vDeleteInstance();
    // Needed after noFolderDropsTheLine, which leaves the log without a folder.
    QVX_DebugLog::vSetLogDirectory(m_sDataDir);
}

QStringList QvxDebugLogTest::oReadLines() const
{
    QFile oFile(sLogFile());
    if (!oFile.open(QIODevice::ReadOnly))
        return {};
    QString sText = QString::fromUtf8(oFile.readAll());
    // The last line also ends in a newline. Without the cut, "a\nb\n" would split into three
    // entries, the last one empty, and the size checks would be off by one.
    if (sText.endsWith(QLatin1Char('\n')))
        sText.chop(1);
    return sText.split(QLatin1Char('\n'));
}

void QvxDebugLogTest::activityRule_data()
{
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("level");
    QTest::addColumn<bool>("active");
    // Level 4 without flags is the one inactive row. Flags 1, 2 and 4 each activate at that level,
    // and levels 0 and 5 activate without a flag, so the level rule is not a plain threshold.
    QTest::newRow("fixed values") << 0u << 4u << false;
    QTest::newRow("everything") << 1u << 4u << true;
    QTest::newRow("job control") << 2u << 4u << true;
    QTest::newRow("job threads") << 4u << 4u << true;
    QTest::newRow("level 0") << 0u << 0u << true;
    QTest::newRow("level 5") << 0u << 5u << true;
}

void QvxDebugLogTest::activityRule()
{
    QFETCH(uint, flags);
    QFETCH(uint, level);
    QFETCH(bool, active);
    QCOMPARE(QVX_DebugLog::bIsDebugActiveFor(flags, level), active);
}

void QvxDebugLogTest::freshObjectsKeepTheFixedValues()
{
    QVX_DebugLog* poFirst = QVX_DebugLog::poGetInstance();
    QVERIFY(poFirst != nullptr);
    QCOMPARE(QVX_DebugLog::poGetInstance(), poFirst);
    QCOMPARE(poFirst->dwFlags(), 0u);
    QCOMPARE(poFirst->dwEngineDebugLevel(), 4u);
    QVERIFY(!poFirst->bIsDebugActive());

    // A restart of the main window deletes the object; the next one has
    // the same values, and a second delete is harmless.
    QVX_DebugLog::vDeleteInstance();
    QVX_DebugLog::vDeleteInstance();
    QVX_DebugLog* poSecond = QVX_DebugLog::poGetInstance();
    QVERIFY(poSecond != nullptr);
    QCOMPARE(poSecond->dwFlags(), 0u);
    QCOMPARE(poSecond->dwEngineDebugLevel(), 4u);
    QVERIFY(!poSecond->bIsDebugActive());
    // The folder was set before the objects were created and outlives both deletions, so it does
    // not belong to the instance.
    QCOMPARE(QVX_DebugLog::sGetLogDirectory(), m_sDataDir);
}

void QvxDebugLogTest::noFileWithoutMessage()
{
    // Runs before any test writes: creating, using and deleting the object
    // leaves no GUI log file behind.
    QVX_DebugLog::poGetInstance();
    QVX_DebugLog::vDeleteInstance();
    QVERIFY(!QFile::exists(sLogFile()));
}

void QvxDebugLogTest::linesCarryElapsedMillisecondsAndText()
{
    // A file left by an earlier process is started afresh by the first line.
    {
        // The inner block closes this file before the log opens the same path. Had the stale line
        // survived, the size below would be 3 instead of 2.
        QFile oStale(sLogFile());
        QVERIFY(oStale.open(QIODevice::WriteOnly));
        oStale.write("stale line\n");
    }
    QVX_DebugLog* poLog = QVX_DebugLog::poGetInstance();
    poLog->vWriteMessage(QStringLiteral("first"));
    QThread::msleep(5);
    poLog->vWriteMessage(QStringLiteral("Ch 0: 2 µs"));
    // Flushed per line: readable while the object lives.
    const QStringList oLines = oReadLines();
    QCOMPARE(oLines.size(), 2);

    // Group 1 is the elapsed time, group 2 the text after exactly three spaces.
    const QRegularExpression oLine(QStringLiteral("^(\\d+) ms :   (.*)$"));
    const QRegularExpressionMatch oFirst = oLine.match(oLines[0]);
    const QRegularExpressionMatch oSecond = oLine.match(oLines[1]);
    QVERIFY2(oFirst.hasMatch(), qPrintable(oLines[0]));
    QVERIFY2(oSecond.hasMatch(), qPrintable(oLines[1]));
    QCOMPARE(oFirst.captured(2), QStringLiteral("first"));
    // The µ is not ASCII, so this also checks that the file is written as UTF-8, which oReadLines
    // decodes.
    QCOMPARE(oSecond.captured(2), QStringLiteral("Ch 0: 2 µs"));
    // The sleep between the two messages lasts at least 5 ms, so a first stamp of 3 requires a
    // second of 8 or more.
    QVERIFY(oSecond.captured(1).toLongLong() >= oFirst.captured(1).toLongLong() + 5);
}

void QvxDebugLogTest::laterObjectsAppend()
{
    // The file of this process was started by the test before; a new
    // object after a restart must not wipe the earlier run's lines.
    const int lBefore = oReadLines().size();
    // Fails when this test is run alone, because the earlier test has then not created the file.
    QVERIFY(lBefore > 0);
    QVX_DebugLog::poGetInstance()->vWriteMessage(QStringLiteral("after restart"));
    QVX_DebugLog::vDeleteInstance();
    const QStringList oLines = oReadLines();
    QCOMPARE(oLines.size(), lBefore + 1);
    QVERIFY(oLines.last().endsWith(QStringLiteral(" ms :   after restart")));
}

void QvxDebugLogTest::threadsWriteWholeLines()
{
    const int lBefore = oReadLines().size();
    // Fetched once before the threads start, so the four of them write through the same object.
    QVX_DebugLog* poLog = QVX_DebugLog::poGetInstance();
    constexpr int lThreads = 4;
    constexpr int lLinesEach = 200;
    std::vector<QThread*> voThreads;
    for (int t = 0; t < lThreads; ++t) {
        voThreads.push_back(QThread::create([poLog, t] {
            for (int i = 0; i < lLinesEach; ++i)
                poLog->vWriteMessage(QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(QString(40, QLatin1Char('x'))));
        }));
        voThreads.back()->start();
    }
    // The threads must be finished before the file is read, or the count of 4 * 200 = 800 lines
    // would depend on timing.
    for (QThread* poThread : voThreads) {
        QVERIFY(poThread->wait(60000));
        delete poThread;
    }
    const QStringList oLines = oReadLines().mid(lBefore);
    QCOMPARE(oLines.size(), lThreads * lLinesEach);
    // The fixed tail of 40 x makes a torn or mixed line visible: a piece of another thread's text
    // breaks the match.
    const QRegularExpression oLine(QStringLiteral("^\\d+ ms :   thread (\\d) line (\\d+) x{40}$"));
    // Next line number expected from each thread. Lines of different threads may alternate freely,
    // but thread 2 must still show 0, 1, 2 and so on.
    std::vector<int> vlNext(lThreads, 0);
    for (const QString& sLine : oLines) {
        const QRegularExpressionMatch oMatch = oLine.match(sLine);
        QVERIFY2(oMatch.hasMatch(), qPrintable(sLine));
        const int t = oMatch.captured(1).toInt();
        // Each thread's lines arrive in its own order.
        QCOMPARE(oMatch.captured(2).toInt(), vlNext[t]++);
    }
}

void QvxDebugLogTest::noFolderDropsTheLine()
{
    QVX_DebugLog::vSetLogDirectory(QString());
    QCOMPARE(QVX_DebugLog::sGetLogDirectory(), QString());
    QVX_DebugLog::poGetInstance()->vWriteMessage(QStringLiteral("nowhere"));
    QVX_DebugLog::vDeleteInstance();
    // oReadLines looks in m_sDataDir, not in the folder set above, so this shows that the line did
    // not go to the previous folder.
    QVERIFY(oReadLines().filter(QStringLiteral("nowhere")).isEmpty());
    // An empty folder joined with the file name could turn into a relative path; this rules out a
    // file in the working directory.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("qvx_debug.txt"))));
}

QTEST_GUILESS_MAIN(QvxDebugLogTest)
#include "qvxdebuglog_test.moc"
