// SPDX-License-Identifier: GPL-3.0-or-later
// The job control's ids, readiness table and job lifecycle, with small
// scripted jobs.
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

#include "tests/guisupport/qvxtestcalcjob.h"
#include "calculation/qvx_jobcontrol.h"

namespace {

// A job whose body returns a scripted code and marks itself complete.
class ScriptedJob : public QVX_TestCalcJob
{
public:
    ScriptedJob(int32_t lId, uint32_t dwResult = 0, int32_t lPriority = 1)
        : QVX_TestCalcJob(QStringLiteral("Scripted"), QString(), QString(), lId, lPriority)
    {
        m_dwResult = dwResult;
        m_bReportComplete = true;
    }
};

}  // namespace

class QVX_JobControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void idsAreSmallestFree_data();
    void idsAreSmallestFree();
    void readinessTable();
    void removedPendingEntryReannounces();
    void readinessFromAnotherThread();
    void setAllSkipsCompletedNonLoopJobs();
    void startRunsMarkedJobsOnce();
    void failureIsReported();
    void failedJobHoldsNoRunBack();
    void runEndAfterPassDuringRun_data();
    void runEndAfterPassDuringRun();
    void preJobOrder();
    void loopDataNotValidFollowsDependants();
    void jobDefaults();
};

void QVX_JobControlTest::cleanup()
{
    QVX_JobControl::vDeleteInstance();
}

void QVX_JobControlTest::idsAreSmallestFree_data()
{
    QTest::addColumn<QVector<int>>("vlTaken");
    QTest::addColumn<QVector<int>>("vlReleased");
    QTest::addColumn<int>("lNext");
    QTest::newRow("empty") << QVector<int>{} << QVector<int>{} << 0;
    QTest::newRow("gap at 2") << QVector<int>{0, 1, 2, 3} << QVector<int>{2} << 2;
    QTest::newRow("gap at 0") << QVector<int>{0, 1, 2} << QVector<int>{0} << 0;
}

void QVX_JobControlTest::idsAreSmallestFree()
{
    QFETCH(QVector<int>, vlTaken);
    QFETCH(QVector<int>, vlReleased);
    QFETCH(int, lNext);
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    for (int lId : vlTaken)
        QCOMPARE(poControl->lNewJobId(), lId);
    for (int lId : vlReleased)
        poControl->vReleaseJobId(lId);
    QCOMPARE(poControl->lNewJobId(), lNext);
}

void QVX_JobControlTest::readinessTable()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    QSignalSpy oSpy(poControl, &QVX_JobControl::sigAllJobsReady);
    QVERIFY(poControl->bAllJobsReady());

    const int32_t lDisplay = poControl->lRegisterJob();
    const int32_t lOther = poControl->lRegisterJob();
    QVERIFY(!poControl->bAllJobsReady());
    QVERIFY(!poControl->bRegisterJobId(lDisplay));  // already registered
    QVERIFY(!poControl->bRegisterJobId(77));        // not in use

    poControl->vSetRegisteredJobReady(lDisplay, true);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), false);  // the other is not ready
    poControl->vSetRegisteredJobReady(lOther, true);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), true);
    // An unknown id changes nothing but still reports.
    poControl->vSetRegisteredJobReady(99, true);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), true);

    poControl->vSetAllRegisteredJobsReady(false);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), false);
    QVERIFY(!poControl->bAllJobsReady());
    poControl->vDeRegisterJob(lDisplay, true);
    poControl->vDeRegisterJob(lOther, false);
    QVERIFY(poControl->bAllJobsReady());
    QVERIFY(!poControl->bIsJobIdUsed(lDisplay));
    QVERIFY(poControl->bIsJobIdUsed(lOther));
}

void QVX_JobControlTest::removedPendingEntryReannounces()
{
    // A job added for a settings dialog that is then cancelled: its
    // registration disabled the run commands, its removal must bring them
    // back (and a removal that held nothing back says nothing).
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    QSignalSpy oSpy(poControl, &QVX_JobControl::sigAllJobsReady);
    const int32_t lReady = poControl->lRegisterJob();
    poControl->vSetRegisteredJobReady(lReady, true);
    auto* poJob = new ScriptedJob(poControl->lNewJobId());
    poControl->vAddJob(poJob);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), false);
    oSpy.clear();
    QVERIFY(poControl->bDeleteJob(poJob->lGetJobId()));
    QCOMPARE(oSpy.count(), 1);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), true);

    // Two pending: the removal of one still reports "not all ready".
    const int32_t lFirst = poControl->lRegisterJob();
    const int32_t lSecond = poControl->lRegisterJob();
    poControl->vDeRegisterJob(lFirst, true);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), false);
    poControl->vDeRegisterJob(lSecond, true);
    QCOMPARE(oSpy.takeLast().at(0).toBool(), true);
    poControl->vDeRegisterJob(lReady, true);
    QCOMPARE(oSpy.count(), 0);
}

void QVX_JobControlTest::readinessFromAnotherThread()
{
    // The status thread asks and sets while the GUI thread registers.
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    std::atomic<bool> bStop{false};
    std::thread oStatus([&]() {
        while (!bStop)
        {
            poControl->bAllJobsReady();
            poControl->vSetAllRegisteredJobsReady(true);
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        const int32_t lId = poControl->lRegisterJob();
        poControl->vDeRegisterJob(lId, true);
    }
    bStop = true;
    oStatus.join();
    QVERIFY(poControl->bAllJobsReady());
}

void QVX_JobControlTest::setAllSkipsCompletedNonLoopJobs()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poOnce = new ScriptedJob(poControl->lNewJobId());
    poOnce->vSetLoopMode(false);
    poOnce->vSetComplete(true);
    auto* poLoop = new ScriptedJob(poControl->lNewJobId());
    poControl->vAddJob(poOnce);
    poControl->vAddJob(poLoop);
    poControl->vSetAllRegisteredJobsReady(true);
    QVERIFY(!poControl->bAllJobsReady());  // the completed one-shot job kept false
    poControl->vSetRegisteredJobReady(poOnce->lGetJobId(), true);
    QVERIFY(poControl->bAllJobsReady());
    poControl->vSetAllRegisteredJobsReady(false);
    poControl->vSetRegisteredJobReady(poLoop->lGetJobId(), true);
    QVERIFY(poControl->bAllJobsReady());  // the one-shot job kept true
}

void QVX_JobControlTest::startRunsMarkedJobsOnce()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poMarked = new ScriptedJob(poControl->lNewJobId());
    auto* poUnmarked = new ScriptedJob(poControl->lNewJobId());
    poMarked->vSetLoopMode(false);
    poControl->vAddJob(poMarked);
    poControl->vAddJob(poUnmarked);
    // Counted in the test's own thread (the context object lives there, so
    // the worker's emission is queued): a spy would record in the worker.
    QObject oContext;
    int lDone = 0;
    QObject::connect(poMarked, &QVX_Job::sigJobDone, &oContext, [&lDone](int) { ++lDone; });
    poMarked->vSetStartRequest(true);
    poControl->vStartJobs();
    QVERIFY(!poMarked->bGetStartRequest());
    QTRY_VERIFY_WITH_TIMEOUT(lDone > 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!poMarked->bIsRunning(), 5000);
    QCOMPARE(poMarked->m_iRuns.load(), 1);
    QCOMPARE(poUnmarked->m_iRuns.load(), 0);
    QVERIFY(poMarked->bIsDone());
    QVERIFY(poMarked->bIsEverComplete());

    // Deleting frees the id for the next job.
    const int32_t lId = poMarked->lGetJobId();
    QVERIFY(poControl->bDeleteJob(lId));
    QVERIFY(!poControl->poGetJob(lId));
    QCOMPARE(poControl->lNewJobId(), lId);
}

void QVX_JobControlTest::failureIsReported()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poJob = new ScriptedJob(poControl->lNewJobId(), 0x1100000D);
    poControl->vAddJob(poJob);
    // Counted in the test's own thread (the context object lives there, so
    // the worker's emission is queued): a spy would record in the worker.
    QObject oContext;
    QList<QPair<unsigned, unsigned>> lError;
    QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oContext,
                     [&lError](unsigned dwCode, unsigned dwModule) { lError.append({dwCode, dwModule}); });
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(!lError.isEmpty(), 5000);
    QCOMPARE(lError.at(0).first, 0x1100000Du);
    QCOMPARE(lError.at(0).second, 0x2200000Cu);
    QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsDone() && !poJob->bIsRunning(), 5000);
    QVERIFY(!poJob->bIsEverComplete());
}

void QVX_JobControlTest::failedJobHoldsNoRunBack()
{
    // A loop job whose pass fails: its thread ends and nothing starts it
    // until the user does. The next runs must not wait for it.
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poJob = new ScriptedJob(poControl->lNewJobId(), 0x1100000D);
    poControl->vAddJob(poJob);
    QObject oContext;
    int lErrors = 0;
    QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oContext, [&lErrors](unsigned, unsigned) { ++lErrors; });
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(lErrors == 1 && !poJob->bIsRunning(), 5000);
    QVERIFY(poControl->bAllJobsReady());
    // What the next run does: any job's end starts the marked jobs (it
    // registers every job anew), the run start holds the loop jobs back.
    poControl->vStartJobs();
    QVERIFY2(poControl->bAllJobsReady(), "the failed job holds the runs back");
    poControl->vSetAllRegisteredJobsReady(false);
    QVERIFY2(poControl->bAllJobsReady(), "the run start waits for the failed job");
    // The loop's next run rearms its jobs: the failed one stays idle.
    poControl->vRearmLoopJobs();
    QVERIFY2(poControl->bAllJobsReady(), "the loop's rearm makes the runs wait for the failed job");
    QCOMPARE(poJob->m_iRuns.load(), 1);
    QCOMPARE(lErrors, 1);
    // Started again by the user ("Start Calculation"), it runs (and
    // reports) again.
    poJob->vSetDone(false);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(lErrors == 2 && !poJob->bIsRunning(), 5000);
    QCOMPARE(poJob->m_iRuns.load(), 2);
}

void QVX_JobControlTest::runEndAfterPassDuringRun_data()
{
    // A restart of the calculations (a reopened project's) comes after the
    // next run has started: the loop job has a pass on the run's
    // invalidated data, which ends before the run does or is still going
    // when the run's end asks for the job.
    QTest::addColumn<bool>("bPassGoesOn");
    QTest::newRow("the pass ended before the run's end") << false;
    QTest::newRow("the pass still going at the run's end") << true;
}

void QVX_JobControlTest::runEndAfterPassDuringRun()
{
    QFETCH(bool, bPassGoesOn);
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poJob = new QVX_TestCalcJob(QStringLiteral("Loop"), QString(), QString(), poControl->lNewJobId(), 1);
    // As the calculation control connects every job (the slot is its own).
    QVERIFY(QObject::connect(poJob, SIGNAL(sigWakeUpJobThreads()), poControl, SLOT(slTimerWakeUpThreads())));
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(poJob->m_iRuns.load() == 1 && poJob->bIsCalculated() && poControl->bAllJobsReady(), 5000);

    // The run starts: its data are not valid until it ends.
    poControl->vSetLoopJobsDataNotValid();
    poControl->vSetAllRegisteredJobsReady(false);
    if (bPassGoesOn)
        poJob->vHold();
    poControl->vRearmLoopJobs();
    if (bPassGoesOn)
        QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsInside(), 5000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(poJob->m_iRuns.load() == 2 && poJob->bIsCalculated(), 5000);
    // The run ends: the job must have a pass with its data.
    poJob->slAcquisitionDone();
    poJob->vRelease();
    QTRY_VERIFY2_WITH_TIMEOUT(poJob->m_iRuns.load() == 3, "no pass after the run's end", 5000);
    QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsCalculated() && poControl->bAllJobsReady(), 5000);
    QCOMPARE(poJob->m_iRuns.load(), 3);
}

void QVX_JobControlTest::preJobOrder()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poPre = new ScriptedJob(poControl->lNewJobId());
    auto* poUser = new ScriptedJob(poControl->lNewJobId());
    poPre->vSetLoopMode(false);
    poUser->vSetLoopMode(false);
    poUser->vAddPreJob(poPre);
    poPre->vAddDependentJob(poUser);
    poControl->vAddJob(poPre);
    poControl->vAddJob(poUser);
    poUser->vSetStartRequest(true);
    poControl->vStartJobs();
    QVERIFY(poUser->bGetStartRequest());  // waits for its pre-job
    // Counted in the test's own thread (the context object lives there, so
    // the worker's emission is queued): a spy would record in the worker.
    QObject oContext;
    int lUserDone = 0;
    QObject::connect(poUser, &QVX_Job::sigJobDone, &oContext, [&lUserDone](int) { ++lUserDone; });
    poPre->vSetStartRequest(true);
    poControl->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(lUserDone > 0, 5000);
    QCOMPARE(poUser->m_iRuns.load(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!poUser->bIsRunning() && !poPre->bIsRunning(), 5000);

    // Deleting the pre-job unlinks it.
    QVERIFY(poControl->bDeleteJob(poPre->lGetJobId()));
    QVERIFY(poUser->voGetPreJobs().isEmpty());
    poControl->vDeleteAllJobs();
    QVERIFY(poControl->bNoJobs());
}

void QVX_JobControlTest::loopDataNotValidFollowsDependants()
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    auto* poLoop = new ScriptedJob(poControl->lNewJobId());
    auto* poDepend = new ScriptedJob(poControl->lNewJobId());
    auto* poOther = new ScriptedJob(poControl->lNewJobId());
    poDepend->vSetLoopMode(false);
    poOther->vSetLoopMode(false);
    poLoop->vAddDependentJob(poDepend);
    poDepend->vAddDependentJob(poLoop);  // a cycle must not hang
    for (QVX_Job* poJob : {static_cast<QVX_Job*>(poLoop), static_cast<QVX_Job*>(poDepend),
                           static_cast<QVX_Job*>(poOther)})
    {
        poJob->vSetDone(true);
        poControl->vAddJob(poJob);
    }
    poControl->vSetLoopJobsDataNotValid();
    QVERIFY(!poLoop->bIsDone());
    QVERIFY(!poDepend->bIsDone());
    QVERIFY(poOther->bIsDone());
}

void QVX_JobControlTest::jobDefaults()
{
    ScriptedJob oJob(3, 0, 2);
    QCOMPARE(oJob.lGetJobId(), 3);
    QCOMPARE(oJob.lGetPriority(), 2);
    QVERIFY(oJob.bIsLoopMode());
    QVERIFY(!oJob.bGetStartRequest());
    QVERIFY(!oJob.bCanDuplicate());
    QVERIFY(!oJob.poDuplicate());
    oJob.vReplaceSource(nullptr);
    // A stopped job does not execute.
    oJob.vSetStopRequest(true);
    QCOMPARE(oJob.dwRunOnce(), 0u);
    QCOMPARE(oJob.m_iRuns.load(), 0);
}

QTEST_GUILESS_MAIN(QVX_JobControlTest)
#include "qvxjobcontrol_test.moc"
