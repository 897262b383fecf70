// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The job threads' run loop and the job control's wake-ups, driven through
// the real job control with small test jobs.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

// Spins the event loop until the condition holds; false after 10 s.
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
    void logLines_data();
    void logLines();
    void threadWithoutJob();
    void endWhileAJobWaitsForTheGuiThread();
};

void QVX_JobThreadTest::cleanup()
{
    QVX_JobControl::vDeleteInstance();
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
    auto* poJob = new QVX_TestCalcJob(QStringLiteral("Job"), QString(), QString(), poControl->lNewJobId());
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
        oPre.vSetDone(false);
        vReArm(poJob);
        for (int i = 0; i < 5; ++i)
            vWakeUp(poControl);
        QTest::qWait(100);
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
        // job and gone back to its wait (its pause after a run is 10 ms).
        QElapsedTimer oTimer;
        oTimer.start();
        while (poJob->m_iRuns < 1 && oTimer.elapsed() < 10000)
            QThread::usleep(200);
        QThread::msleep(100);
        QTest::qWait(100);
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
        QTest::qWait(30);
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
        QTest::qWait(50);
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
    QTest::qWait(50);
    vReArm(vpoJobs.at(0));
    vReArm(vpoJobs.at(1));
    vWakeUp(poControl);
    QTest::qWait(300);  // three retries of the wake-up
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
    QVector<QVX_TestCalcJob*> vpoJobs;
    for (int i = 0; i < 3; ++i)
    {
        auto* poJob = new QVX_TestCalcJob(QStringLiteral("J%1").arg(i), QString(), QString(), poControl->lNewJobId());
        vpoJobs << poJob;
        poControl->vAddJob(poJob);
        poJob->vSetStartRequest(true);
    }
    QVX_TestCalcJob* poA = vpoJobs.at(0);
    QVX_TestCalcJob* poB = vpoJobs.at(1);
    QVX_TestCalcJob* poBusy = vpoJobs.at(2);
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
            // right, but not what this round checks: give them time.
            QTest::qWait(100);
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
    QTest::qWait(50);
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
    auto* poJob = new QVX_TestCalcJob(QStringLiteral("Looping"), QString(), QString(), poControl->lNewJobId());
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
    QTest::qWait(30);
    QVERIFY(poJob->bGetStopRequest());
    vReArm(poJob);
    vWakeUp(poControl);
    QTest::qWait(100);
    QCOMPARE(poJob->m_iRuns.load(), 1);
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
    QElapsedTimer oTimer;
    oTimer.start();
    while (!poJob->m_bAsking && oTimer.elapsed() < 10000)
        QThread::msleep(1);
    QVERIFY(poJob->m_bAsking);
    QThread::msleep(20);  // into the blocking emission, with no event loop here
    QVX_JobControl::vDeleteInstance();
    QVERIFY(bAnswered);
}

QTEST_MAIN(QVX_JobThreadTest)
#include "qvxjobthread_test.moc"
