// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The job threads' run loop and the job control's wake-ups, driven through
// the real job control with small test jobs.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <QWaitCondition>
#include <QtTest>

#include <atomic>
#include <memory>
#include <random>

#include "automation/qvx_debuglog.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/qvx_jobthread.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "tests/support/qvx_testpaths.h"

namespace {

enum Action
{
    kNothing,
    kReArm,
    kLateOwnEnd,
    kRemoveWaiting,
    kRemoveRunning,
    kPreJobLate
};

// Spins the event loop until the condition holds; false after 10 s. Polls
// finer than QTest's waits: the stress round below calls it thousands of
// times.
template <class TCondition> bool bSpinUntil(TCondition fnCondition)
{
    QElapsedTimer oTimer;
    oTimer.start();
    while (!fnCondition())
    {
        if (oTimer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

void vWakeUp(QVX_JobControl* poControl)
{
    QVERIFY(QMetaObject::invokeMethod(poControl, "slTimerWakeUpThreads", Qt::DirectConnection));
}

// Clears what new data clears, as the acquisition side does between runs.
void vReArm(QVX_Job* poJob)
{
    poJob->vSetDone(false);
    poJob->vSetCalculated(false);
}

// Polls the condition without serving events (a late event would change
// what is being waited for); false after 10 s.
template <class TCondition> bool bPollWithoutEvents(TCondition fnCondition)
{
    QElapsedTimer oTimer;
    oTimer.start();
    while (!fnCondition())
    {
        if (oTimer.elapsed() > 10000)
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

// A test job that knows the job thread running it, so that the test can ask
// what the job control asks before it wakes the threads: whether the
// thread's mutex is free, which it is only while the thread waits.
class ThreadJob : public QVX_TestCalcJob
{
public:
    using QVX_TestCalcJob::QVX_TestCalcJob;
    uint32_t dwExecute() override
    {
        m_poThread = qobject_cast<QVX_JobThread*>(QThread::currentThread());
        return QVX_TestCalcJob::dwExecute();
    }
    // Whether the thread sits in its wait. Only while the thread exists.
    bool bWaits()
    {
        QVX_JobThread* poThread = m_poThread.load();
        if (!poThread || !poThread->poGetMutex()->tryLock())
            return false;
        poThread->poGetMutex()->unlock();
        return true;
    }
    std::atomic<QVX_JobThread*> m_poThread{nullptr};
};

// A thread job that notes, as it leaves its body, whether the body saw
// the stop it polls.
class CutJob : public ThreadJob
{
public:
    using ThreadJob::ThreadJob;
    uint32_t dwExecute() override
    {
        const uint32_t dwResult = ThreadJob::dwExecute();
        if (bGetStopRequest())
            ++m_iSawStop;
        return dwResult;
    }
    std::atomic<int> m_iSawStop{0};
};

// The job threads' own log lines, read as they come: a thread writes
// "awake." after each wake-up, before it looks at its job. A thread that
// wrote one since a mark and waits again has looked at a wake-up given
// after that mark.
class ThreadLog
{
public:
    // The log the job control hands to the threads it starts from now on;
    // it must outlive the job control (vStop after its end).
    void vStart(const QString& sName)
    {
        m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxjobthread_" + sName + "_"
                 + QString::number(QCoreApplication::applicationPid());
        QDir(m_sDir).removeRecursively();
        QDir().mkpath(m_sDir);
        QVX_DebugLog::vSetLogDirectory(m_sDir);
        m_poLog = std::make_unique<QVX_DebugLog>(QVX_DebugLog::QVX_DEBUG_JOB_THREADS);
        QVX_JobControl::poGetInstance()->vSetDebugLog(m_poLog.get());
        m_llRead = 0;
        m_oAwake.clear();
    }
    void vStop()
    {
        m_poLog.reset();
        if (!m_sDir.isEmpty())
            QVX_DebugLog::vSetLogDirectory(QString());
        m_sDir.clear();
    }
    int lAwake(int32_t lId)
    {
        QFile oFile(QDir(m_sDir).filePath(QStringLiteral("qvx_debug.txt")));
        if (oFile.open(QIODevice::ReadOnly) && oFile.seek(m_llRead))
        {
            const QByteArray oNew = oFile.readAll();
            const int iEnd = oNew.lastIndexOf('\n') + 1;  // whole lines only
            m_llRead += iEnd;
            static const QRegularExpression oAwake(QStringLiteral("Job Thread \\((-?\\d+)\\) awake\\.$"));
            for (const QString& sLine : QString::fromUtf8(oNew.left(iEnd)).split(QLatin1Char('\n')))
            {
                const QRegularExpressionMatch oMatch = oAwake.match(sLine);
                if (oMatch.hasMatch())
                    ++m_oAwake[oMatch.captured(1).toInt()];
            }
        }
        return m_oAwake.value(lId);
    }

private:
    QString m_sDir;
    std::unique_ptr<QVX_DebugLog> m_poLog;
    qint64 m_llRead = 0;
    QHash<int32_t, int> m_oAwake;
};

// A wake-up is on its way to a thread for a while: woken, the thread has
// not taken its mutex back yet, and nothing shows that from outside (the
// mutex is free then as while it waits, and the thread has written
// nothing). The job control's handling of a run's end wakes every thread
// without asking anybody, so such wake-ups may be under way at any time.
// Where a job must not be re-armed before every wake-up sent has reached its
// thread, this gives them that while; no event marks its end.
void vLetWakeUpsInFlightLand()
{
    QTest::qWait(100);
}

// A job whose body asks the GUI thread a question and waits for the answer.
class AskingJob : public QVX_TestCalcJob
{
public:
    AskingJob(int32_t lId) : QVX_TestCalcJob(QStringLiteral("Asking"), QString(), QString(), lId) {}
    uint32_t dwExecute() override
    {
        m_bAsking = true;
        bool bDoNotAsk = false;
        QMessageBox::StandardButton eButton = QMessageBox::Yes;
        vAskGui(QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Yes | QMessageBox::No, &bDoNotAsk, &eButton);
        return 0;
    }
    std::atomic<bool> m_bAsking{false};
};

QStringList lsReadLog(const QString& sDir)
{
    QFile oFile(QDir(sDir).filePath(QStringLiteral("qvx_debug.txt")));
    if (!oFile.open(QIODevice::ReadOnly))
        return {};
    QStringList lsLines;
    const QString sMarker = QStringLiteral(" ms :   ");
    for (const QString& sLine : QString::fromUtf8(oFile.readAll()).split(QLatin1Char('\n')))
    {
        const int i = sLine.indexOf(sMarker);
        if (i >= 0)
            lsLines << sLine.mid(i + sMarker.size());
    }
    return lsLines;
}

}  // namespace

Q_DECLARE_METATYPE(Action)

class QVX_JobThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void runLoop_data();
    void runLoop();
    void busyThreadHoldsBackTheWakeUp();
    void noWakeUpIsLost();
    void loopTakenAwayDuringARun();
    void cutEndsTheRunUnderWayOnly();
    void logLines_data();
    void logLines();
    void threadWithoutJob();
    void endWhileAJobWaitsForTheGuiThread();

private:
    // Whether the job's thread has looked at a wake-up since the mark (its
    // count of wake-ups then) and waits again.
    bool bBackInWait(ThreadJob* poJob, int lMark)
    {
        return m_oLog.lAwake(poJob->lGetJobId()) > lMark && poJob->bWaits();
    }
    // Serves what is posted (the job control's handling of the runs' ends,
    // which wakes the threads) and waits until the jobs' threads wait.
    bool bThreadsWait(const QVector<ThreadJob*>& vpoJobs)
    {
        QCoreApplication::sendPostedEvents();
        return bPollWithoutEvents([&] {
            for (ThreadJob* poJob : vpoJobs)
                if (!poJob->bWaits())
                    return false;
            return true;
        });
    }

    ThreadLog m_oLog;
};

void QVX_JobThreadTest::cleanup()
{
    QVX_JobControl::vDeleteInstance();
    m_oLog.vStop();
}

void QVX_JobThreadTest::runLoop_data()
{
    QTest::addColumn<bool>("bLoop");
    QTest::addColumn<bool>("bComplete");
    QTest::addColumn<uint>("dwResult");
    QTest::addColumn<Action>("eAction");
    QTest::addColumn<int>("lRuns");
    QTest::addColumn<bool>("bThreadLeft");
    QTest::addColumn<bool>("bJobLeft");
    QTest::newRow("loop job complete keeps its thread") << true << true << 0u << kNothing << 1 << true << true;
    QTest::newRow("loop job runs again when re-armed") << true << true << 0u << kReArm << 2 << true << true;
    QTest::newRow("non-loop job complete ends") << false << true << 0u << kNothing << 1 << false << true;
    QTest::newRow("non-loop job incomplete waits") << false << false << 0u << kNothing << 1 << true << true;
    // The report of its own end reaches the job control only once the
    // thread waits again: that wake-up brings no news for it.
    QTest::newRow("non-loop job incomplete: its own end's wake-up") << false << false << 0u << kLateOwnEnd << 1
                                                                    << true << true;
    QTest::newRow("non-loop job incomplete runs again when re-armed") << false << false << 0u << kReArm << 2 << true
                                                                      << true;
    QTest::newRow("error ends a loop job") << true << false << 0x1100000Du << kNothing << 1 << false << true;
    QTest::newRow("removing a waiting loop job") << true << true << 0u << kRemoveWaiting << 1 << false << false;
    // The removal sets the stop request, so the last call runs no body.
    QTest::newRow("removing a waiting non-loop job") << false << false << 0u << kRemoveWaiting << 1 << false << false;
    QTest::newRow("removing a running job") << true << true << 0u << kRemoveRunning << 1 << false << false;
    QTest::newRow("pre-job not done: waits however woken") << true << true << 0u << kPreJobLate << 1 << true << true;
}

void QVX_JobThreadTest::runLoop()
{
    QFETCH(bool, bLoop);
    QFETCH(bool, bComplete);
    QFETCH(uint, dwResult);
    QFETCH(Action, eAction);
    QFETCH(int, lRuns);
    QFETCH(bool, bThreadLeft);
    QFETCH(bool, bJobLeft);

    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    m_oLog.vStart(QStringLiteral("runloop"));
    auto* poJob = new ThreadJob(QStringLiteral("Job"), QString(), QString(), poControl->lNewJobId());
    poJob->vSetLoopMode(bLoop);
    poJob->m_bReportComplete = bComplete;
    poJob->m_dwResult = dwResult;
    const int32_t lId = poJob->lGetJobId();
    QVX_TestCalcJob oPre(QStringLiteral("Pre"));
    if (eAction == kPreJobLate)
        poJob->vAddPreJob(&oPre);
    if (eAction == kRemoveRunning)
        poJob->vHold();
    poControl->vAddJob(poJob);
    // The job thread emits these directly: a spy would append to its list
    // there while this thread reads it. Counters of their own, alive as
    // long as the job may still emit.
    auto poDone = std::make_shared<std::atomic<int>>(0);
    auto poErrors = std::make_shared<std::atomic<int>>(0);
    connect(poJob, &QVX_Job::sigJobDone, poJob, [poDone](int) { ++*poDone; }, Qt::DirectConnection);
    connect(poJob, &QVX_Job::sigErrorOccurred, poJob, [poErrors](unsigned int, unsigned int) { ++*poErrors; },
            Qt::DirectConnection);
    poJob->vSetStartRequest(true);

    if (eAction == kPreJobLate)
    {
        // Not started while its pre-job is not done; once it is, the thread
        // still checks the pre-jobs before every execution.
        poControl->vStartJobs();
        QVERIFY(!poJob->bIsRunning());
        oPre.vSetDone(true);
        poControl->vStartJobs();
        QVERIFY(bSpinUntil([&] { return poJob->bIsCalculated(); }));
        QVERIFY(bThreadsWait({poJob}));
        const int lMark = m_oLog.lAwake(lId);
        oPre.vSetDone(false);
        vReArm(poJob);
        for (int i = 0; i < 5; ++i)
            vWakeUp(poControl);
        QVERIFY(bSpinUntil([&] { return bBackInWait(poJob, lMark); }));
        QCOMPARE(poJob->m_iRuns.load(), 1);
        oPre.vSetDone(true);
        vWakeUp(poControl);
        QVERIFY(bSpinUntil([&] { return poJob->m_iRuns == 2; }));
        lRuns = 2;
    }
    else if (eAction == kLateOwnEnd)
    {
        poControl->vStartJobs();
        QVERIFY(poJob->bIsRunning());
        // This thread serves no events until the job thread has run the
        // job and gone back to its wait; then the report of the run's end
        // wakes it, and it looks at that wake-up and waits again.
        QVERIFY(bPollWithoutEvents([&] { return poJob->m_iRuns >= 1 && poJob->bWaits(); }));
        const int lMark = m_oLog.lAwake(lId);
        QVERIFY(bSpinUntil([&] { return bBackInWait(poJob, lMark); }));
    }
    else
    {
        poControl->vStartJobs();
        QVERIFY(poJob->bIsRunning());
        QVERIFY(bSpinUntil([&] { return poJob->m_iRuns >= 1; }));
    }

    if (eAction == kRemoveRunning)
    {
        QVERIFY(bSpinUntil([&] { return poJob->bIsInside(); }));
        QVERIFY(!poControl->bDeleteJob(lId));
        QVERIFY(poControl->poGetJob(lId));
        poJob->vRelease();
    }
    else if (bThreadLeft || eAction == kRemoveWaiting)
    {
        // Wait for the thread to sit in its wait.
        QVERIFY(bSpinUntil([&] { return poJob->bIsCalculated() || !poJob->bIsLoopMode(); }));
        QVERIFY(bThreadsWait({poJob}));
    }
    if (eAction == kReArm)
    {
        vReArm(poJob);
        vWakeUp(poControl);
        QVERIFY(bSpinUntil([&] { return poJob->m_iRuns == 2; }));
    }
    if (eAction == kRemoveWaiting)
        QVERIFY(!poControl->bDeleteJob(lId));

    if (!bThreadLeft)
        QVERIFY(bSpinUntil([&] { return !poControl->poGetJob(lId) || !poJob->bIsRunning(); }));
    else
        QVERIFY(bThreadsWait({poJob}));
    if (bJobLeft)
    {
        QCOMPARE(poJob->m_iRuns.load(), lRuns);
        QCOMPARE(poJob->bIsRunning(), bThreadLeft);
        QCOMPARE(poDone->load(), lRuns);
        QCOMPARE(poErrors->load(), dwResult ? 1 : 0);
        if (!bThreadLeft)
            QVERIFY(poJob->bIsDone());
    }
    else
    {
        QVERIFY(!poControl->poGetJob(lId));
        QVERIFY(!poControl->bIsJobIdUsed(lId));
        // A waiting non-loop job runs at every wake-up: when its thread was
        // still busy at the start, the control's retried wake-ups may reach
        // it again before the removal does, as often as the machine's pace
        // allows (a loaded one under the sanitizers showed three runs).
        if (eAction == kRemoveWaiting && !bLoop)
            QVERIFY2(poDone->load() >= lRuns, qPrintable(QString::number(poDone->load())));
        else
            QCOMPARE(poDone->load(), lRuns);
    }
}

// While one thread is busy nobody is woken; the job control tries again
// until that thread waits, and then the others run.
void QVX_JobThreadTest::busyThreadHoldsBackTheWakeUp()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    QVector<QVX_TestCalcJob*> vpoJobs;
    for (int i = 0; i < 3; ++i)
    {
        auto* poJob = new QVX_TestCalcJob(QStringLiteral("J%1").arg(i), QString(), QString(), poControl->lNewJobId());
        vpoJobs << poJob;
        poControl->vAddJob(poJob);
        poJob->vSetStartRequest(true);
    }
    poControl->vStartJobs();
    QVERIFY(bSpinUntil([&] {
        for (QVX_TestCalcJob* poJob : vpoJobs)
            if (poJob->m_iRuns != 1 || !poJob->bIsCalculated())
                return false;
        return true;
    }));
    QVX_TestCalcJob* poBusy = vpoJobs.at(2);
    poBusy->vHold();
    vReArm(poBusy);
    vWakeUp(poControl);
    QVERIFY(bSpinUntil([&] { return poBusy->bIsInside(); }));
    // That wake-up reached the other two as well; let them wait again.
    vLetWakeUpsInFlightLand();
    vReArm(vpoJobs.at(0));
    vReArm(vpoJobs.at(1));
    // Three retries of the wake-up find the busy thread's mutex taken.
    QTimer* poRetry = poControl->findChild<QTimer*>();
    QVERIFY(poRetry);
    QSignalSpy oRetries(poRetry, &QTimer::timeout);
    vWakeUp(poControl);
    QVERIFY(bSpinUntil([&] { return oRetries.count() >= 3; }));
    QCOMPARE(vpoJobs.at(0)->m_iRuns.load(), 1);
    QCOMPARE(vpoJobs.at(1)->m_iRuns.load(), 1);
    poBusy->vRelease();
    QVERIFY(bSpinUntil([&] { return vpoJobs.at(0)->m_iRuns == 2 && vpoJobs.at(1)->m_iRuns == 2; }));
    QCOMPARE(poBusy->m_iRuns.load(), 2);
}

// 1000 rounds of re-arm, wake-up and execution on three threads, the third
// held busy in its body at random moments: every round executes each
// re-armed job exactly once, and no wake-up reaches the others while the
// busy one is inside its body.
void QVX_JobThreadTest::noWakeUpIsLost()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    QVector<ThreadJob*> vpoJobs;
    for (int i = 0; i < 3; ++i)
    {
        auto* poJob = new ThreadJob(QStringLiteral("J%1").arg(i), QString(), QString(), poControl->lNewJobId());
        vpoJobs << poJob;
        poControl->vAddJob(poJob);
        poJob->vSetStartRequest(true);
    }
    ThreadJob* poA = vpoJobs.at(0);
    ThreadJob* poB = vpoJobs.at(1);
    ThreadJob* poBusy = vpoJobs.at(2);
    const auto bSettled = [](QVX_TestCalcJob* poJob, int lRuns) {
        return poJob->m_iRuns == lRuns && poJob->bIsCalculated();
    };
    poControl->vStartJobs();
    QVERIFY(bSpinUntil([&] { return bSettled(poA, 1) && bSettled(poB, 1) && bSettled(poBusy, 1); }));

    std::mt19937 oRandom(20261217);
    int lBusyRuns = 1;
    for (int lRound = 1; lRound <= 1000; ++lRound)
    {
        const bool bBusy = oRandom() % 10 == 0;
        if (bBusy)
        {
            poBusy->vHold();
            vReArm(poBusy);
            vWakeUp(poControl);
            QVERIFY2(bSpinUntil([&] { return poBusy->bIsInside(); }), qPrintable(QString::number(lRound)));
            ++lBusyRuns;
            // That wake-up reached the other two as well; let them wait
            // again. A thread that is late to look (a loaded machine) would
            // see the re-arm below and run on that old wake-up, which is
            // right, but not what this round checks.
            vLetWakeUpsInFlightLand();
        }
        vReArm(poA);
        vReArm(poB);
        vWakeUp(poControl);
        if (bBusy)
        {
            for (unsigned i = oRandom() % 20; i > 0; --i)
            {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                QThread::usleep(500);
            }
            QVERIFY2(poA->m_iRuns == lRound && poB->m_iRuns == lRound, qPrintable(QString::number(lRound)));
            poBusy->vRelease();
        }
        QVERIFY2(bSpinUntil([&] { return bSettled(poA, lRound + 1) && bSettled(poB, lRound + 1); }),
                 qPrintable(QStringLiteral("round %1: runs %2, %3")
                                .arg(lRound)
                                .arg(poA->m_iRuns.load())
                                .arg(poB->m_iRuns.load())));
        QVERIFY(bSpinUntil([&] { return bSettled(poBusy, lBusyRuns); }));
    }
    QVERIFY(bThreadsWait(vpoJobs));
    QCOMPARE(poA->m_iRuns.load(), 1001);
    QCOMPARE(poB->m_iRuns.load(), 1001);
    QCOMPARE(poBusy->m_iRuns.load(), lBusyRuns);
}

// "Keep in loop" off while a loop run is under way: the job's stop outlives
// the end of that run, so the next data runs it no more (the end of a loop
// run cleared every stop, and the job ran once more out of the loop).
void QVX_JobThreadTest::loopTakenAwayDuringARun()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    m_oLog.vStart(QStringLiteral("loopaway"));
    auto* poJob = new ThreadJob(QStringLiteral("Looping"), QString(), QString(), poControl->lNewJobId());
    const int32_t lId = poJob->lGetJobId();
    poJob->vHold();
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    QVERIFY(bSpinUntil([&] { return poJob->bIsInside(); }));
    // What the Info dock's "Keep in loop" does when it is unticked.
    poJob->vSetLoopMode(false);
    poControl->vStopJob(lId);
    poJob->vRelease();
    QVERIFY(bSpinUntil([&] { return !poJob->bIsInside() && poJob->bIsCalculated(); }));
    QVERIFY(bThreadsWait({poJob}));
    QVERIFY(poJob->bGetStopRequest());
    const int lMark = m_oLog.lAwake(lId);
    vReArm(poJob);
    vWakeUp(poControl);
    QVERIFY(bSpinUntil([&] { return bBackInWait(poJob, lMark); }));
    QCOMPARE(poJob->m_iRuns.load(), 1);
}

// The acquisition's stop cuts the loop run under way (its body sees the
// stop it polls) and nothing else: a cut once the body has returned finds
// nothing to cut, the job's own stop request is never set, and the next
// data runs the body whole. (A stop left set by a late cut made the thread
// skip the next Singleshot's run.)
void QVX_JobThreadTest::cutEndsTheRunUnderWayOnly()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    m_oLog.vStart(QStringLiteral("cut"));
    auto* poJob = new CutJob(QStringLiteral("Looping"), QString(), QString(), poControl->lNewJobId());
    const int32_t lId = poJob->lGetJobId();
    QVERIFY(!poJob->bCutRun());
    poJob->vHold();
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    QVERIFY(bSpinUntil([&] { return poJob->bIsInside(); }));
    QVERIFY(!poJob->bGetStopRequest());
    QVERIFY(poJob->bCutRun());
    QVERIFY(poJob->bGetStopRequest());
    poJob->vRelease();
    QVERIFY(bSpinUntil([&] { return !poJob->bIsInside() && poJob->bIsCalculated(); }));
    QVERIFY(bThreadsWait({poJob}));
    QCOMPARE(poJob->m_iSawStop.load(), 1);
    QVERIFY(!poJob->bGetStopRequest());
    QVERIFY(!poJob->bCutRun());
    const int lMark = m_oLog.lAwake(lId);
    vReArm(poJob);
    vWakeUp(poControl);
    QVERIFY(bSpinUntil([&] { return bBackInWait(poJob, lMark); }));
    QCOMPARE(poJob->m_iRuns.load(), 2);
    QCOMPARE(poJob->m_iSawStop.load(), 1);
}

void QVX_JobThreadTest::logLines_data()
{
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<bool>("bControlLines");
    QTest::addColumn<bool>("bThreadLines");
    QTest::newRow("all components") << 1u << true << true;
    QTest::newRow("job control") << 2u << true << false;
    QTest::newRow("job threads") << 4u << false << true;
    QTest::newRow("both") << 6u << true << true;
    QTest::newRow("other component") << 8u << false << false;
}

void QVX_JobThreadTest::logLines()
{
    QFETCH(uint, dwFlags);
    QFETCH(bool, bControlLines);
    QFETCH(bool, bThreadLines);
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxjobthread_log_" + QString::number(dwFlags);
    QDir(sDir).removeRecursively();
    QVERIFY(QDir().mkpath(sDir));
    QVX_DebugLog::vSetLogDirectory(sDir);
    QFile::remove(QDir(sDir).filePath("qvx_debug.txt"));
    {
        QVX_DebugLog oLog(dwFlags);
        QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
        poControl->vSetDebugLog(&oLog);
        const int32_t lDisplay = poControl->lRegisterJob();
        poControl->vSetRegisteredJobReady(lDisplay, true);
        auto* poJob = new QVX_TestCalcJob(QStringLiteral("Job"), QString(), QString(), poControl->lNewJobId());
        const int32_t lId = poJob->lGetJobId();
        poJob->vSetLoopMode(false);
        poJob->m_bReportComplete = true;
        poControl->vAddJob(poJob);
        poJob->vSetStartRequest(true);
        poControl->vStartJobs();
        QVERIFY(bSpinUntil([&] { return !poJob->bIsRunning(); }));
        poControl->vDeRegisterJob(lDisplay, true);
        QVX_JobControl::vDeleteInstance();

        const QStringList lsLog = lsReadLog(sDir);
        const QString sJob = QString::number(lId);
        const QString sDisplay = QString::number(lDisplay);
        const QStringList lsControl{
            "QVX_JobControl::lRegisterJob () : " + sDisplay,
            "------ Registered Jobs Hash Table -----",
            "HashTable[" + sDisplay + "] = false",
            "HashTable[" + sDisplay + "] = true",
            QString(39, QLatin1Char('-')),
            "QVX_JobControl::vSetRegisteredJobReady (" + sDisplay + ", true)",
            "QVX_JobControl::vStartJobs ()",
            "slThreadFinished " + sJob,
            "QVX_JobControl::vDeRegisterJob (" + sJob + ")",
            "QVX_JobControl::vDeRegisterJob (" + sDisplay + ")",
        };
        const QStringList lsThread{
            "Job Thread (" + sJob + ") start ...",
            "Job Thread (" + sJob + ") execute Job ...",
            "Job Thread (" + sJob + ") end.",
            "Job Thread (" + sJob + ") deleted !",
        };
        for (const QString& sLine : lsControl)
            QVERIFY2(lsLog.contains(sLine) == bControlLines, qPrintable(sLine));
        for (const QString& sLine : lsThread)
            QVERIFY2(lsLog.contains(sLine) == bThreadLines, qPrintable(sLine));
        if (bThreadLines)
        {
            const int iStart = lsLog.indexOf(lsThread.at(0));
            const int iExecute = lsLog.indexOf(lsThread.at(1));
            const int iEnd = lsLog.indexOf(lsThread.at(2));
            QVERIFY(iStart < iExecute && iExecute < iEnd);
        }
    }
    QVX_DebugLog::vSetLogDirectory(QString());
}

void QVX_JobThreadTest::threadWithoutJob()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxjobthread_nojob";
    QDir(sDir).removeRecursively();
    QVERIFY(QDir().mkpath(sDir));
    QVX_DebugLog::vSetLogDirectory(sDir);
    {
        QVX_DebugLog oLog(QVX_DebugLog::QVX_DEBUG_JOB_THREADS);
        QWaitCondition oCondition;
        auto poThread = std::make_unique<QVX_JobThread>(&oCondition, nullptr, &oLog);
        QCOMPARE(poThread->lGetJobId(), -1);
        QVERIFY(!poThread->bNeedsWakeUp());
        poThread->start();
        QVERIFY(poThread->wait(10000));
        poThread.reset();
        QCOMPARE(lsReadLog(sDir), QStringList({"Job Thread (-1) start ...", "Job Thread (-1) end.",
                                               "Job Thread (-1) deleted !"}));
    }
    QVX_DebugLog::vSetLogDirectory(QString());
}

// At program end a job thread may be waiting in a blocking delivery to the
// GUI thread, which is the one ending the job control: the end must not
// hang.
void QVX_JobThreadTest::endWhileAJobWaitsForTheGuiThread()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poJob = new AskingJob(poControl->lNewJobId());
    QObject oReceiver;
    bool bAnswered = false;
    connect(
        poJob, &QVX_CalcJob::sigShowMsgBox, &oReceiver,
        [&](QString, QString, QMessageBox::StandardButtons, bool*, QMessageBox::StandardButton* peButton) {
            poJob->vQuestionReceived();
            bAnswered = true;
            *peButton = QVX_JobControl::bIsShuttingDown() ? QMessageBox::No : QMessageBox::Yes;
            poJob->vQuestionAnswered();
        },
        Qt::BlockingQueuedConnection);
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    // Not serving events: the question would be answered here.
    QVERIFY(bPollWithoutEvents([&] { return poJob->m_bAsking.load(); }));
    // Already inside its blocking emission or about to enter it: either
    // way the end serves it.
    QVX_JobControl::vDeleteInstance();
    QVERIFY(bAnswered);
}

QTEST_MAIN(QVX_JobThreadTest)
#include "qvxjobthread_test.moc"
