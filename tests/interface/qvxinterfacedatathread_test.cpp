// SPDX-License-Identifier: GPL-3.0-or-later
// The data worker thread base with a small scripted subclass: passes,
// suspension, restart during a pass, errors, the user's cancel, abort, the
// owner's pause, quit (also before the first start) and the per-thread
// log. Every wait is bounded; nothing asserts a duration.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

#include "interface/qvx_interfacedatathread.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/qvxe_source/wait_until.h"

namespace {

constexpr int kWaitMs = 10000;

// What one pass does: its result, whether it withdraws the work request
// first, and whether it waits (bounded) for the test to let it go on.
struct Pass {
    uint32_t dwResult = 0;
    bool bStop = true;
    bool bHold = false;
    bool bWaitForAbort = false;
};

class ScriptedThread : public QVX_InterfaceDataThread
{
public:
    ScriptedThread(int32_t lNumber, int32_t lLevel) : QVX_InterfaceDataThread(lNumber, lLevel) {}
    ~ScriptedThread() override
    {
        m_oRelease.release(100);
        quitThread();
        wait();
    }

    // Set before the first start; read by the worker.
    std::vector<Pass> m_voScript;
    std::atomic<int> m_iPasses{0};
    std::atomic<int> m_iSuspends{0};
    std::atomic<int> m_iSuspendsAtPass2{-1};
    std::atomic<int> m_iAbortAtPass2{-1};
    QSemaphore m_oEntered;
    QSemaphore m_oRelease;

protected:
    uint32_t doWork() override
    {
        const int i = m_iPasses++;
        if (i == 1) {
            m_iSuspendsAtPass2 = m_iSuspends.load();
            m_iAbortAtPass2 = bIsAbortRequested() ? 1 : 0;
        }
        const Pass o = i < static_cast<int>(m_voScript.size()) ? m_voScript[i] : Pass();
        if (o.bStop)
            stopWork();
        writeLog(QStringLiteral("pass %1").arg(i));
        if (o.bHold || o.bWaitForAbort) {
            m_oEntered.release();
            m_oRelease.tryAcquire(1, kWaitMs);
        }
        if (o.bWaitForAbort)
            return bIsAbortRequested() ? kErrUserCancel : 0x22000005;
        return o.dwResult;
    }
};

// Collects the thread's signals on the test's thread, queued as owners
// connect them; the suspension is also counted on the worker thread.
struct Watch {
    explicit Watch(ScriptedThread* poThread, QObject* poContext)
    {
        QObject::connect(poThread, &QVX_InterfaceDataThread::sigThreadSuspends, poContext,
                         [this] { ++iSuspends; }, Qt::QueuedConnection);
        QObject::connect(poThread, &QVX_InterfaceDataThread::sigErrorOccurred, poContext,
                         [this](uint32_t dwCode) { adwErrors.append(dwCode); }, Qt::QueuedConnection);
        QObject::connect(poThread, &QVX_InterfaceDataThread::sigThreadSuspends, poThread,
                         [poThread] { ++poThread->m_iSuspends; }, Qt::DirectConnection);
    }
    int iSuspends = 0;
    QVector<uint32_t> adwErrors;
};

QStringList lsLogTexts(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<no file>")};
    QStringList ls;
    const QRegularExpression oLine(QStringLiteral("^\\d+ ms :   (.*)$"));
    for (const QString& sLine : QString::fromUtf8(oFile.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch oMatch = oLine.match(sLine);
        ls << (oMatch.hasMatch() ? oMatch.captured(1) : QStringLiteral("<bad line> ") + sLine);
    }
    return ls;
}

}  // namespace

class QVX_InterfaceDataThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void passesSuspendAndWakeAgain();
    void startDuringPassRunsAgainWithoutSuspending();
    void failingPass_data();
    void failingPass();
    void abortGivesUpThePassAndIsCleared();
    void pauseHoldsTheWorkerBetweenPasses_data();
    void pauseHoldsTheWorkerBetweenPasses();
    void quitBeforeFirstStartEndsAtOnce();
    void logOnlyWithNumberAndLevel_data();
    void logOnlyWithNumberAndLevel();
    void sameNumberReplacesTheLog();
    void quitWakesASuspendedThread();

private:
    QString m_sOldDir;
    QString m_sDir;
};

void QVX_InterfaceDataThreadTest::init()
{
    // The log goes below the current directory: a fresh one per case.
    m_sOldDir = QDir::currentPath();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterfacedatathread/" + QTest::currentTestFunction();
    if (QTest::currentDataTag())
        m_sDir += QString("_") + QString(QTest::currentDataTag()).replace(' ', '_');
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    QVERIFY(QDir::setCurrent(m_sDir));
}

void QVX_InterfaceDataThreadTest::cleanup()
{
    QDir::setCurrent(m_sOldDir);
}

void QVX_InterfaceDataThreadTest::passesSuspendAndWakeAgain()
{
    ScriptedThread oThread(3, 1);
    QCOMPARE(oThread.objectName(), QString("qvx_data_thread_3"));
    QVERIFY(oThread.bIsWorkRequested());
    Watch oWatch(&oThread, this);
    oThread.startWork();
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 1, kWaitMs);
    QCOMPARE(oThread.m_iPasses.load(), 1);
    QVERIFY(oThread.isRunning());
    oThread.startWork();
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 2, kWaitMs);
    QCOMPARE(oThread.m_iPasses.load(), 2);
    oThread.quitThread();
    QVERIFY(oThread.wait(kWaitMs));
    QVERIFY(oWatch.adwErrors.isEmpty());
    QCOMPARE(lsLogTexts("logging/qvx_data_thread_3.txt"),
             (QStringList{"<< Thread Start >>", "<< Thread Do ... >>", "pass 0", "<< Thread Suspend >>",
                          "<< Thread Do ... >>", "pass 1", "<< Thread Suspend >>", "<< Thread End >>"}));
}

void QVX_InterfaceDataThreadTest::startDuringPassRunsAgainWithoutSuspending()
{
    ScriptedThread oThread(0, 0);
    Pass oHold;
    oHold.bHold = true;
    oThread.m_voScript = {oHold, Pass()};
    Watch oWatch(&oThread, this);
    oThread.startWork();
    QVERIFY(oThread.m_oEntered.tryAcquire(1, kWaitMs));
    // The pass has withdrawn its request; new work arrives before it ends.
    QVERIFY(!oThread.bIsWorkRequested());
    oThread.startWork();
    oThread.m_oRelease.release();
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 1, kWaitMs);
    QCOMPARE(oThread.m_iPasses.load(), 2);
    QCOMPARE(oThread.m_iSuspendsAtPass2.load(), 0);
    QVERIFY(!oThread.bIsLogging());
}

void QVX_InterfaceDataThreadTest::failingPass_data()
{
    QTest::addColumn<uint32_t>("dwResult");
    QTest::addColumn<bool>("bReported");
    QTest::newRow("engine error") << 0x3000Au << true;
    QTest::newRow("module error") << 0x22000006u << true;
    QTest::newRow("user cancel") << 0x1100000Eu << false;
}

void QVX_InterfaceDataThreadTest::failingPass()
{
    QFETCH(uint32_t, dwResult);
    QFETCH(bool, bReported);
    ScriptedThread oThread(0, 0);
    // The failing pass keeps its request: the loop withdraws it.
    Pass oFail;
    oFail.dwResult = dwResult;
    oFail.bStop = false;
    oThread.m_voScript = {oFail};
    Watch oWatch(&oThread, this);
    oThread.startWork();
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 1, kWaitMs);
    QCOMPARE(oThread.m_iPasses.load(), 1);
    QVERIFY(!oThread.bIsWorkRequested());
    QCoreApplication::processEvents();
    QCOMPARE(oWatch.adwErrors, bReported ? QVector<uint32_t>{dwResult} : QVector<uint32_t>{});
    // The thread works again on the next request.
    oThread.startWork();
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 2, kWaitMs);
    QCOMPARE(oThread.m_iPasses.load(), 2);
}

void QVX_InterfaceDataThreadTest::abortGivesUpThePassAndIsCleared()
{
    ScriptedThread oThread(0, 0);
    Pass oAbortable;
    oAbortable.bStop = false;
    oAbortable.bWaitForAbort = true;
    oThread.m_voScript = {oAbortable};
    Watch oWatch(&oThread, this);
    oThread.startWork();
    QVERIFY(oThread.m_oEntered.tryAcquire(1, kWaitMs));
    oThread.vRequestAbort();
    oThread.m_oRelease.release();
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 1, kWaitMs);
    QVERIFY(!oThread.bIsAbortRequested());
    QCoreApplication::processEvents();
    QVERIFY(oWatch.adwErrors.isEmpty());
}

void QVX_InterfaceDataThreadTest::pauseHoldsTheWorkerBetweenPasses_data()
{
    QTest::addColumn<bool>("bDuringPass");
    QTest::newRow("pass running") << true;
    QTest::newRow("suspended") << false;
}

void QVX_InterfaceDataThreadTest::pauseHoldsTheWorkerBetweenPasses()
{
    QFETCH(bool, bDuringPass);
    ScriptedThread oThread(0, 0);
    Pass oFirst;
    oFirst.bStop = bDuringPass ? false : true;
    oFirst.bWaitForAbort = bDuringPass;
    oThread.m_voScript = {oFirst};
    Watch oWatch(&oThread, this);
    oThread.startWork();
    if (bDuringPass)
        QVERIFY(oThread.m_oEntered.tryAcquire(1, kWaitMs));
    else
        QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 1, kWaitMs);

    oThread.vRequestPause();
    if (bDuringPass) {
        // The pass is held inside doWork: the pause cannot be reached yet.
        QVERIFY(!oThread.bWaitForPause(50));
        oThread.m_oRelease.release();
    }
    QVERIFY(oThread.bWaitForPause(kWaitMs));
    QCOMPARE(oThread.m_iPasses.load(), 1);

    // Work asked for during the pause waits for its end, then runs without
    // the pause's abort request.
    oThread.startWork();
    QVERIFY(oThread.bWaitForPause(kWaitMs));
    // The worker woken by the request goes back to its wait and shows
    // nothing of it: give a wrongly started pass the time to run.
    qvxQuietSpan(std::chrono::milliseconds(100));
    QCOMPARE(oThread.m_iPasses.load(), 1);
    oThread.vResume();
    QTRY_COMPARE_WITH_TIMEOUT(oThread.m_iPasses.load(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 2, kWaitMs);
    QCOMPARE(oThread.m_iAbortAtPass2.load(), 0);
    QVERIFY(oWatch.adwErrors.isEmpty());
}

void QVX_InterfaceDataThreadTest::quitBeforeFirstStartEndsAtOnce()
{
    ScriptedThread oThread(7, 2);
    Watch oWatch(&oThread, this);
    oThread.quitThread();
    QVERIFY(oThread.bIsExitRequested());
    oThread.startWork();
    QVERIFY(oThread.wait(kWaitMs));
    QCOMPARE(oThread.m_iPasses.load(), 0);
    QCOMPARE(oThread.m_iSuspends.load(), 0);
    QCOMPARE(lsLogTexts("logging/qvx_data_thread_7.txt"),
             (QStringList{"<< Thread Start >>", "<< Thread End >>"}));
    // A finished thread stays finished.
    oThread.startWork();
    QVERIFY(oThread.wait(kWaitMs));
    QCOMPARE(oThread.m_iPasses.load(), 0);
}

void QVX_InterfaceDataThreadTest::logOnlyWithNumberAndLevel_data()
{
    QTest::addColumn<int>("lNumber");
    QTest::addColumn<int>("lLevel");
    QTest::addColumn<bool>("bLog");
    QTest::newRow("number and level") << 4 << 1 << true;
    QTest::newRow("number 0") << 0 << 1 << false;
    QTest::newRow("level 0") << 4 << 0 << false;
    QTest::newRow("negative number") << -4 << 3 << false;
}

void QVX_InterfaceDataThreadTest::logOnlyWithNumberAndLevel()
{
    QFETCH(int, lNumber);
    QFETCH(int, lLevel);
    QFETCH(bool, bLog);
    ScriptedThread oThread(lNumber, lLevel);
    QCOMPARE(oThread.bIsLogging(), bLog);
    QCOMPARE(QDir("logging").exists(), bLog);
    oThread.writeLog("line");
    if (bLog)
        QCOMPARE(lsLogTexts(QString("logging/qvx_data_thread_%1.txt").arg(lNumber)), QStringList{"line"});
    else
        QCOMPARE(oThread.lGetLogLevel(), lLevel);
}

void QVX_InterfaceDataThreadTest::sameNumberReplacesTheLog()
{
    ScriptedThread oFirst(5, 1);
    oFirst.writeLog("alpha");
    QCOMPARE(lsLogTexts("logging/qvx_data_thread_5.txt"), QStringList{"alpha"});
    ScriptedThread oSecond(5, 1);
    oSecond.writeLog("beta");
    QCOMPARE(lsLogTexts("logging/qvx_data_thread_5.txt"), QStringList{"beta"});

    // A log that cannot be opened switches logging off for good.
    QVERIFY(QDir().mkpath("logging/qvx_data_thread_6.txt/blocked"));
    ScriptedThread oBlocked(6, 1);
    QVERIFY(!oBlocked.bIsLogging());
    QCOMPARE(oBlocked.lGetLogLevel(), 0);
    oBlocked.writeLog("nothing");
}

void QVX_InterfaceDataThreadTest::quitWakesASuspendedThread()
{
    auto poThread = std::make_unique<ScriptedThread>(0, 0);
    Watch oWatch(poThread.get(), this);
    poThread->stopWork();
    // Started without work: it suspends at once and sleeps.
    poThread->startWork();
    QTRY_COMPARE_WITH_TIMEOUT(oWatch.iSuspends, 1, kWaitMs);
    QCOMPARE(poThread->m_iPasses.load(), 0);
    poThread->quitThread();
    QVERIFY(poThread->wait(kWaitMs));
    QVERIFY(poThread->isFinished());
    poThread.reset();
}

QTEST_GUILESS_MAIN(QVX_InterfaceDataThreadTest)
#include "qvxinterfacedatathread_test.moc"
