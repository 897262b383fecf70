// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/qvx_jobcontrol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include "settings/qvx_tsanannotate.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <vector>
#include <QTimer>
#include <QWaitCondition>

#include "calculation/qvx_calcjob.h"
#include "automation/qvx_debuglog.h"
#include "calculation/qvx_job.h"
#include "calculation/qvx_jobthread.h"
#include "calculation/qvx_jobtypeid.h"

namespace {
// How long a wake-up attempt waits for each thread's mutex, and when it is
// tried again after a busy thread or none in need.
constexpr int kTryLockMs = 20;
constexpr int kWakeUpRetryMs = 100;
// At program end, how long the job threads get to end in total.
constexpr int kShutdownWaitMs = 5000;
// The wait is cut into slices so that blocked deliveries can be served and wake-ups repeated in
// between; 5000 ms make about 250 of them.
constexpr int kShutdownSliceMs = 20;
// Threads still inside a job when the job control goes (a job that never
// comes out of its body), with the wait condition they return to: they may
// run on until the process ends, so they are never deleted, and they are
// kept here so that what they use stays reachable instead of lost.
void vKeepLeftRunning(const QVector<QVX_JobThread*>& rvoThreads, QWaitCondition* poWaitCondition)
{
    // Never destroyed, not even at exit: the threads may still use them.
    static QMutex* const s_poMutex = new QMutex;
    static auto* const s_pvoThreads = new std::vector<QVX_JobThread*>;
    static auto* const s_pvoWaitConditions = new std::vector<QWaitCondition*>;
    QMutexLocker oLock(s_poMutex);
    s_pvoThreads->insert(s_pvoThreads->end(), rvoThreads.cbegin(), rvoThreads.cend());
    s_pvoWaitConditions->push_back(poWaitCondition);
}
}  // namespace

std::atomic<QVX_JobControl*> QVX_JobControl::s_poInstance{nullptr};
std::atomic<bool> QVX_JobControl::s_bShuttingDown{false};

// The first call creates the instance. A call after vDeleteInstance creates a new one, whose
// constructor clears the shutdown flag again.
QVX_JobControl* QVX_JobControl::poGetInstance()
{
    QVX_JobControl* poControl = s_poInstance.load();
    if (!poControl)
    {
        poControl = new QVX_JobControl();
        s_poInstance.store(poControl);
    }
    return poControl;
}

void QVX_JobControl::vRegisterAsJobHost()
{
    // Hands over a function instead of the object, which puts off creating the job control until
    // that function is called.
    QVX_JobHost::vSetMaker([]() -> QVX_JobHost* { return QVX_JobControl::poGetInstance(); });
}

QMetaObject::Connection QVX_JobControl::oConnectAllJobsReady(QObject* poContext, std::function<void(bool)> fnReady,
                                                             Qt::ConnectionType eType)
{
    // The context object bounds the connection: once it is destroyed, fnReady is no longer called.
    return connect(this, &QVX_JobControl::sigAllJobsReady, poContext, std::move(fnReady), eType);
}

// Repeats the present state without changing an entry, for a receiver that connected after the
// last change was announced.
void QVX_JobControl::vAnnounceAllJobsReady()
{
    Q_EMIT sigAllJobsReady(bAllJobsReady());
}

void QVX_JobControl::vDeleteInstance()
{
    // The pointer is taken out before the delete, so a second call finds null and deletes nothing.
    delete s_poInstance.exchange(nullptr);
}

bool QVX_JobControl::bIsShuttingDown()
{
    return s_bShuttingDown.load();
}

QVX_JobControl::QVX_JobControl()
    : m_poWaitCondition(new QWaitCondition()), m_poWakeUpTimer(new QTimer(this))
{
    // The flag is static and stays set after an earlier instance was destroyed.
    s_bShuttingDown = false;
    // Single shot, because slTimerWakeUpThreads decides on each pass whether another try is needed
    // and starts the timer itself.
    m_poWakeUpTimer->setSingleShot(true);
    connect(m_poWakeUpTimer, &QTimer::timeout, this, &QVX_JobControl::slTimerWakeUpThreads);
    QVX_DebugLog* poLog = QVX_DebugLog::poGetInstance();
    if (poLog->dwFlags() & (QVX_DebugLog::QVX_DEBUG_ALL | QVX_DebugLog::QVX_DEBUG_JOB_CONTROL))
        m_poDebugLog = poLog;
    vRegisterAllJobTypes();
}

QVX_JobControl::~QVX_JobControl()
{
    // The threads of running jobs use the wait condition and their jobs:
    // every job is marked for removal, the threads are woken and each gets
    // a bounded time to end before anything they use is deleted. A job
    // thread waiting in a blocking delivery to this (GUI) thread is served
    // between the slices, and its message box request is answered at once.
    s_bShuttingDown = true;
    m_poWakeUpTimer->stop();
    // Drops queued job-done and thread-finished calls, which could start jobs or delete threads
    // while this destructor is ending them.
    QCoreApplication::removePostedEvents(this);
    QVector<QVX_Job*> voJobs;
    {
        QVX_MutexLocker oLock(&m_oJobListMutex);
        voJobs = m_voJobs;
    }
    // Works on a copy, so the list lock is not held while vMarkForRemoval emits its signal.
    // Disconnecting first keeps later done signals away from slJobDone.
    for (QVX_Job* poJob : voJobs)
    {
        disconnect(poJob, nullptr, this, nullptr);
        poJob->vMarkForRemoval();
    }
    QVector<QVX_JobThread*> voThreads;
    {
        QVX_MutexLocker oLock(&m_oThreadListMutex);
        voThreads = m_voThreads;
        // slThreadFinished deletes only threads it still finds in the list; emptying it leaves the
        // deletion to this function alone.
        m_voThreads.clear();
    }
    for (QVX_JobThread* poThread : voThreads)
        disconnect(poThread, nullptr, this, nullptr);
    const QDeadlineTimer oDeadline(kShutdownWaitMs);
    QVector<QVX_JobThread*> voStuck;
    // The deadline is shared by all threads, not given to each. Once it has passed, a thread
    // further down the list still gets one slice of 20 ms before it counts as stuck.
    for (QVX_JobThread* poThread : voThreads)
    {
        vWakeAllThreads();
        while (!poThread->wait(kShutdownSliceMs))
        {
            if (oDeadline.hasExpired())
                break;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            // Repeated after each slice, since a wake-up reaches only threads that are waiting at
            // that moment; one that was inside its job body missed the last.
            vWakeAllThreads();
        }
        if (poThread->isRunning())
        {
            vLog(QStringLiteral("QVX_JobControl: job thread %1 did not end within %2 ms at program end")
                     .arg(poThread->lGetJobId())
                     .arg(kShutdownWaitMs));
            voStuck.append(poThread);
        }
        else
        {
            delete poThread;
        }
    }
    QVX_MutexLocker oLock(&m_oJobListMutex);
    for (QVX_Job* poJob : qAsConst(m_voJobs))
    {
        bool bInUse = false;
        for (const QVX_JobThread* poThread : qAsConst(voStuck))
            bInUse = bInUse || poThread->poGetJob() == poJob;
        // A job whose thread is still inside it cannot go; neither can the
        // wait condition that thread returns to.
        if (!bInUse)
            delete poJob;
    }
    m_voJobs.clear();
    oLock.unlock();
    if (voStuck.isEmpty())
        delete m_poWaitCondition;
    else
        vKeepLeftRunning(voStuck, m_poWaitCondition);
    m_poWaitCondition = nullptr;
    qDeleteAll(m_mapRegistry);
    m_mapRegistry.clear();
}

void QVX_JobControl::vSetDebugLog(QVX_DebugLog* poLog)
{
    // Threads that vStartJobs creates later get this pointer whatever its flags are. The job
    // control's own lines are written only with the ALL or JOB_CONTROL flag set.
    m_poThreadLog = poLog;
    m_poDebugLog = nullptr;
    if (poLog && (poLog->dwFlags() & (QVX_DebugLog::QVX_DEBUG_ALL | QVX_DebugLog::QVX_DEBUG_JOB_CONTROL)))
        m_poDebugLog = poLog;
}

void QVX_JobControl::vLog(const QString& sLine) const
{
    if (m_poDebugLog)
        m_poDebugLog->vWriteMessage(sLine);
}

void QVX_JobControl::vLogTable() const
{
    if (!m_poDebugLog)
        return;
    // The lines are collected under the registration lock and written after it is released, so
    // slow log output does not hold up threads that need the table.
    QStringList lsLines{QString(), QStringLiteral("------ Registered Jobs Hash Table -----"), QString()};
    {
        QVX_MutexLocker oLock(&m_oRegMutex);
        for (auto it = m_oRegistered.cbegin(); it != m_oRegistered.cend(); ++it)
            lsLines << QStringLiteral("HashTable[%1] = %2")
                           .arg(it.key())
                           .arg(it.value() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    lsLines << QString() << QString(39, QLatin1Char('-')) << QString();
    for (const QString& sLine : qAsConst(lsLines))
        m_poDebugLog->vWriteMessage(sLine);
}

// Gives the lowest id not in use and reserves it under one lock, so two callers cannot get the
// same one. With 0, 1 and 3 in use it returns 2, then 4. An id stays reserved until vReleaseJobId
// and may be given out again after that.
int32_t QVX_JobControl::lNewJobId()
{
    QVX_MutexLocker oLock(&m_oIdMutex);
    int32_t lCandidate = 0;
    while (m_vlUsedIds.contains(lCandidate))
        ++lCandidate;
    m_vlUsedIds.append(lCandidate);
    return lCandidate;
}

// Reserves an id and enters it as not ready, without needing a job object. The entry counts in
// bAllJobsReady until it is set ready or deregistered.
int32_t QVX_JobControl::lRegisterJob()
{
    const int32_t lId = lNewJobId();
    {
        QVX_MutexLocker oLock(&m_oRegMutex);
        m_oRegistered.insert(lId, false);
    }
    vLog(QStringLiteral("QVX_JobControl::lRegisterJob () : ") + QString::number(lId));
    vLogTable();
    return lId;
}

// Accepts only an id that is already reserved. An existing entry keeps its state and gives false,
// which lets vStartJobs call this on every pass without turning a ready job back to pending.
bool QVX_JobControl::bRegisterJobId(int32_t lJobId)
{
    if (!bIsJobIdUsed(lJobId))
        return false;
    {
        QVX_MutexLocker oLock(&m_oRegMutex);
        if (m_oRegistered.contains(lJobId))
            return false;
        m_oRegistered.insert(lJobId, false);
    }
    vLog(QStringLiteral("QVX_JobControl::bRegisterJobId () : ") + QString::number(lJobId));
    vLogTable();
    // A job that has not had its pass yet holds the next run back: the run
    // commands must say so, or a Singleshot in that gap is dropped unseen.
    Q_EMIT sigAllJobsReady(false);
    return true;
}

// Sets one entry and announces the state of the whole table. An unknown id changes no entry, but
// the signal is still sent.
void QVX_JobControl::vSetRegisteredJobReady(int32_t lJobId, bool bState)
{
    vLog(QStringLiteral("QVX_JobControl::vSetRegisteredJobReady (%1, %2)")
             .arg(lJobId)
             .arg(bState ? QStringLiteral("true") : QStringLiteral("false")));
    {
        QVX_MutexLocker oLock(&m_oRegMutex);
        auto it = m_oRegistered.find(lJobId);
        if (it != m_oRegistered.end())
            it.value() = bState;
    }
    // One pending entry is enough for false, so false is passed on directly, while true must be
    // checked against the others. With jobs 0 and 1 pending, setting 0 announces false and setting
    // 1 after it announces true.
    if (bState)
        bState = bAllJobsReady();
    Q_EMIT sigAllJobsReady(bState);
}

void QVX_JobControl::vSetAllRegisteredJobsReady(bool bState)
{
    {
        // Job list before registration table, the one order used here.
        QVX_MutexLocker oJobs(&m_oJobListMutex);
        QVX_MutexLocker oLock(&m_oRegMutex);
        for (auto it = m_oRegistered.begin(); it != m_oRegistered.end(); ++it)
        {
            const QVX_Job* poJob = nullptr;
            for (const QVX_Job* poCandidate : qAsConst(m_voJobs))
            {
                if (poCandidate->lGetJobId() == it.key())
                {
                    poJob = poCandidate;
                    break;
                }
            }
            // A job ended by an error waits to be started again; a run
            // does not wait for it.
            const bool bIdle = poJob && poJob->bHasFailed();
            // Entries without a job object are set in any case. Otherwise the job must still have
            // passes to do: it loops or has not completed, is not being removed and has not
            // failed. A completed job outside loop mode keeps its entry as it stands.
            if (!poJob || (!poJob->bGetRemoveRequest() && !bIdle && (poJob->bIsLoopMode() || !poJob->bIsComplete())))
                it.value() = bState;
        }
    }
    Q_EMIT sigAllJobsReady(bState);
}

// An empty table counts as ready, so without registered jobs nothing holds a run back.
bool QVX_JobControl::bAllJobsReady() const
{
    QVX_MutexLocker oLock(&m_oRegMutex);
    for (auto it = m_oRegistered.cbegin(); it != m_oRegistered.cend(); ++it)
    {
        if (!it.value())
            return false;
    }
    return true;
}

QVector<int32_t> QVX_JobControl::vlGetPendingJobIds() const
{
    QVector<int32_t> vlIds;
    {
        QVX_MutexLocker oLock(&m_oRegMutex);
        for (auto it = m_oRegistered.cbegin(); it != m_oRegistered.cend(); ++it)
            if (!it.value())
                vlIds.append(it.key());
    }
    // Gives the messages ascending ids, whatever order the table is walked in.
    std::sort(vlIds.begin(), vlIds.end());
    return vlIds;
}

namespace {
QString sIdList(const QVector<int32_t>& vlIds)
{
    QStringList asIds;
    for (int32_t lId : vlIds)
        asIds.append(QString::number(lId));
    return asIds.join(QStringLiteral(", "));
}
}  // namespace

// Blocks the caller until the table is ready, but keeps serving its events. On false the pending
// jobs are neither stopped nor deregistered, so the caller must expect them to go on. The bound is
// tested between slices only, so a slow event handler can stretch the wait beyond it.
bool QVX_JobControl::bWaitForAllJobsReady(const QString& sWhat, int iBoundMs)
{
    constexpr int kSliceMs = 10;
    constexpr int kReportMs = 1000;
    QElapsedTimer oTimer;
    oTimer.start();
    qint64 llNextReport = kReportMs;
    while (!bAllJobsReady())
    {
        const qint64 llElapsed = oTimer.elapsed();
        // The readiness test comes first, so a bound of 0 asks once: true if all are ready, else
        // false at once.
        if (llElapsed >= iBoundMs)
        {
            qWarning().noquote() << QStringLiteral("%1: jobs %2 did not end within %3 ms; left behind")
                                        .arg(sWhat, sIdList(vlGetPendingJobIds()))
                                        .arg(iBoundMs);
            return false;
        }
        if (llElapsed >= llNextReport)
        {
            // Moves on by one step per pass. After a handler that took 3.5 seconds, the reports
            // for 1, 2 and 3 seconds follow in the next passes.
            llNextReport += kReportMs;
            qInfo().noquote() << QStringLiteral("%1: waiting for jobs %2").arg(sWhat, sIdList(vlGetPendingJobIds()));
        }
        // The jobs may wait for this thread (a blocking delivery, a
        // question box): their events are served between the slices.
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
        // processEvents returns at once when nothing is pending; the pause keeps this loop from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

// Takes the entry out of the table. bReleaseId must be false while a job object with this id still
// exists, as in vStopJob and slThreadFinished, or lNewJobId could give the same id to another job.
void QVX_JobControl::vDeRegisterJob(int32_t lJobId, bool bReleaseId)
{
    bool bWasPending = false;
    {
        QVX_MutexLocker oLock(&m_oRegMutex);
        auto it = m_oRegistered.find(lJobId);
        if (it != m_oRegistered.end())
        {
            bWasPending = !it.value();
            m_oRegistered.erase(it);
        }
    }
    if (bReleaseId)
        vReleaseJobId(lJobId);
    vLog(QStringLiteral("QVX_JobControl::vDeRegisterJob (%1)").arg(lJobId));
    vLogTable();
    // An entry that was not ready held the run commands back (its
    // registration said so); with it gone they must hear the state anew, or
    // a job removed before its pass (a cancelled settings dialog, a display
    // closed or a preview hidden while busy) leaves them disabled for good.
    if (bWasPending && !bIsShuttingDown())
        Q_EMIT sigAllJobsReady(bAllJobsReady());
}

bool QVX_JobControl::bIsJobIdUsed(int32_t lJobId) const
{
    QVX_MutexLocker oLock(&m_oIdMutex);
    return m_vlUsedIds.contains(lJobId);
}

void QVX_JobControl::vReleaseJobId(int32_t lJobId)
{
    QVX_MutexLocker oLock(&m_oIdMutex);
    m_vlUsedIds.removeAll(lJobId);
}

// Takes over the job. Its id must be reserved already, as poCreateJob does, or bRegisterJobId
// enters nothing and no run waits for the job. No thread starts here; that needs the start request
// and vStartJobs.
void QVX_JobControl::vAddJob(QVX_Job* poJob)
{
    if (!poJob)
        return;
    {
        QVX_MutexLocker oLock(&m_oJobListMutex);
        m_voJobs.append(poJob);
    }
    // The worker emits this signal, but the job control lives in another thread, so the automatic
    // connection queues the call and slJobDone does not run on the worker.
    connect(poJob, &QVX_Job::sigJobDone, this, &QVX_JobControl::slJobDone);
    bRegisterJobId(poJob->lGetJobId());
}

// n picks among jobs with the same id, 0 being the first in list order; null when there are not
// that many. The job stays owned by the job control.
QVX_Job* QVX_JobControl::poGetJob(int32_t lJobId, int32_t n) const
{
    QVX_MutexLocker oLock(&m_oJobListMutex);
    for (QVX_Job* poJob : m_voJobs)
    {
        if (poJob->lGetJobId() == lJobId && n-- == 0)
            return poJob;
    }
    return nullptr;
}

bool QVX_JobControl::bNoJobs() const
{
    QVX_MutexLocker oLock(&m_oJobListMutex);
    return m_voJobs.isEmpty();
}

// Looks at each job and starts a thread where nothing stands against it. A job passed over because
// a pre-job is not done gets its next chance when slJobDone calls this again. It works on a copy
// of the list, as the signals sent on the way must not run under the list lock.
void QVX_JobControl::vStartJobs()
{
    vLog(QStringLiteral("QVX_JobControl::vStartJobs ()"));
    QVector<QVX_Job*> voJobs;
    {
        QVX_MutexLocker oLock(&m_oJobListMutex);
        voJobs = m_voJobs;
    }
    for (QVX_Job* poJob : voJobs)
    {
        // The end of a thread removes its job's entry, so a job that is to run again needs a new
        // one. A stopped job gets none and holds nothing back.
        if (!poJob->bGetStopRequest())
            bRegisterJobId(poJob->lGetJobId());
        if (poJob->bIsRunning())
            continue;
        // A completed job outside loop mode needs no further pass; the entry just made for it must
        // be set ready or it would block the runs.
        if (!poJob->bIsLoopMode() && poJob->bIsComplete())
        {
            vSetRegisteredJobReady(poJob->lGetJobId(), true);
            continue;
        }
        // Ended by an error (shown when it came): it has no thread, and
        // none is started for it until it is started again, so it must
        // not hold the runs back.
        if (poJob->bHasFailed() && !poJob->bGetStartRequest())
        {
            vSetRegisteredJobReady(poJob->lGetJobId(), true);
            continue;
        }
        if (!poJob->bGetStartRequest() || !poJob->bPreJobsDone() || poJob->bGetRemoveRequest())
            continue;
        QThread::Priority ePriority;
        switch (poJob->lGetPriority())
        {
        case 0: ePriority = QThread::LowPriority; break;
        case 1: ePriority = QThread::NormalPriority; break;
        case 2: ePriority = QThread::HighPriority; break;
        // A class outside 0 to 2 gets no thread, and its start request stays set.
        default: continue;
        }
        auto* poThread = new QVX_JobThread(m_poWaitCondition, poJob, m_poThreadLog);
        {
            // Listed before it starts: slThreadFinished returns early for a thread it does not
            // find, and would then neither delete it nor clear the job's running flag.
            QVX_MutexLocker oLock(&m_oThreadListMutex);
            m_voThreads.append(poThread);
        }
        // Queued so that the slot runs in this object's thread; it waits for the sending thread
        // and deletes it, which that thread could not do itself.
        connect(poThread, &QThread::finished, this, &QVX_JobControl::slThreadFinished, Qt::QueuedConnection);
        // Set before the start, so another vStartJobs that comes before the thread gets going
        // skips the job instead of giving it a second thread.
        poJob->vSetRunning(true);
        poJob->vSetFailed(false);
        poJob->vSetStartRequest(false);
        poThread->start(ePriority);
    }
}

// Cleans up after a job thread: waits it out, deletes it, and only then clears the running flag.
// That order matters, because bDeleteJob deletes a job as soon as the flag is clear.
void QVX_JobControl::slThreadFinished()
{
    auto* poThread = qobject_cast<QVX_JobThread*>(sender());
    if (!poThread)
        return;
    const int32_t lJobId = poThread->lGetJobId();
    vLog(QStringLiteral("slThreadFinished") + QStringLiteral(" %1").arg(lJobId));
    {
        QVX_MutexLocker oLock(&m_oThreadListMutex);
        // A thread no longer in the list has been taken over elsewhere, as the destructor does,
        // and must not be deleted twice.
        if (!m_voThreads.removeOne(poThread))
            return;
    }
    // finished() comes just before the thread's last instructions.
    poThread->wait();
    delete poThread;
    if (QVX_Job* poJob = poGetJob(lJobId))
    {
        poJob->vSetRunning(false);
        // Set also when the thread ended without a full pass, so that bPreJobsDone of a dependent
        // job does not wait for a job that has no thread.
        poJob->vSetDone(true);
    }
    vDeRegisterJob(lJobId, false);
    // A job marked while it was running could not be deleted by bDeleteJob then; with the flag
    // clear it can go now.
    vDeleteRemovedJobs();
}

// The end of one execution drives the next: the entry turns ready, waiting threads are woken to
// look again, and jobs whose last missing pre-job this was get their threads.
void QVX_JobControl::slJobDone(int lJobID)
{
    vSetRegisteredJobReady(lJobID, true);
    vWakeAllThreads(poGetJob(lJobID));
    vStartJobs();
}

void QVX_JobControl::vWakeAllThreads(QVX_Job* poCause)
{
    if (!m_poWaitCondition)
        return;
    // The number is stored in the causing job before wakeAll, or its thread could wake up and
    // still read the number of an earlier wake-up.
    const uint64_t qwWakeUp = QVX_JobThread::qwNoteWakeUp();
    if (poCause)
        poCause->vSetOwnWakeUp(qwWakeUp);
    m_poWaitCondition->wakeAll();
}

// Wakes the job threads only when none of them is busy and at least one needs it; otherwise the
// timer repeats the attempt after 100 ms. After a wake-up the timer stays off until a rearm or a
// deletion calls this again.
void QVX_JobControl::slTimerWakeUpThreads()
{
    QVector<QVX_JobThread*> voThreads;
    {
        QVX_MutexLocker oLock(&m_oThreadListMutex);
        voThreads = m_voThreads;
    }
    if (voThreads.isEmpty())
    {
        m_poWakeUpTimer->start(kWakeUpRetryMs);
        return;
    }
    // All mutexes are gathered before the wake-up and held together, so that it does not miss a
    // thread that is just on its way into waiting. If one cannot be had, those already taken are
    // given back.
    QVector<QMutex*> vpoLocked;
    bool bWake = false;
    for (QVX_JobThread* poThread : qAsConst(voThreads))
    {
        // Each lock may take up to 20 ms, so with three threads the call can last about 60 ms.
        if (!poThread->poGetMutex()->tryLock(kTryLockMs))
        {
            // That thread is busy: try again once it may wait.
            for (QMutex* poMutex : qAsConst(vpoLocked))
                poMutex->unlock();
            m_poWakeUpTimer->start(kWakeUpRetryMs);
            return;
        }
        vpoLocked.append(poThread->poGetMutex());
        // The call stands on the left so that every thread is asked; the other way round, the
        // first yes would skip the rest.
        bWake = poThread->bNeedsWakeUp() || bWake;
    }
    if (bWake)
        vWakeAllThreads();
    // Unlocked only after the wake-up: a woken thread needs its mutex back before it can go on.
    for (QMutex* poMutex : qAsConst(vpoLocked))
        poMutex->unlock();
    if (!bWake)
        m_poWakeUpTimer->start(kWakeUpRetryMs);
}

// Prepares the loop jobs for new data: clears their flags and those of their dependents, marks
// their entries as not ready and then wakes the threads. Result channels are notified for every
// calculation job, also one that does not loop.
void QVX_JobControl::vRearmLoopJobs()
{
    QVector<QVX_Job*> voJobs;
    {
        QVX_MutexLocker oLock(&m_oJobListMutex);
        voJobs = m_voJobs;
    }
    // Shared by the whole pass, so a job that depends on several loop jobs is cleared and its
    // rearm counted once, not once per source.
    QVector<QVX_Job*> voSeen;
    for (QVX_Job* poJob : qAsConst(voJobs))
    {
        QVX_CalcJob* poCalc = qobject_cast<QVX_CalcJob*>(poJob);
        if (!poCalc)
            continue;
        poCalc->vNotifyResultChannels();
        // One ended by an error waits to be started again.
        if (!poCalc->bIsLoopMode() || poCalc->bHasFailed())
            continue;
        vClearFlagsRecursive(poCalc, voSeen);
        // Stands outside the recursion, so a dependent job's entry changes only when the loop
        // reaches that job and finds it in loop mode.
        vSetRegisteredJobReady(poCalc->lGetJobId(), false);
    }
    // Comes last, when all flags are down; a thread woken earlier could still see a pre-job marked
    // done from the pass before.
    slTimerWakeUpThreads();
}

void QVX_JobControl::vClearFlagsRecursive(QVX_Job* poJob, QVector<QVX_Job*>& rvoSeen)
{
    // Also ends the recursion when jobs depend on each other in a circle.
    if (rvoSeen.contains(poJob))
        return;
    rvoSeen.append(poJob);
    // A run under way sets the done flag again at its end and so undoes the next line. The count
    // keeps the request: if it was 4 when the run began and is 5 now, bRearmedDuringRun answers
    // true.
    poJob->vNoteRearm();
    poJob->vSetDone(false);
    poJob->vSetCalculated(false);
    for (QVX_Job* poDepend : poJob->voGetDependJobs())
        vClearFlagsRecursive(poDepend, rvoSeen);
}

// Stops a job but keeps the object and its id. The entry goes, so no run waits for it, and
// vStartJobs makes no new one while the stop request is set.
void QVX_JobControl::vStopJob(int32_t lJobId)
{
    QVX_Job* poJob = poGetJob(lJobId);
    if (!poJob)
        return;
    // Set before vAbort, so a body that the hook brings out of a wait already finds the request
    // when it polls.
    poJob->vSetStopRequest(true);
    poJob->vAbort();
    vDeRegisterJob(lJobId, false);
}

// True only when the job object is gone. For a running job it just marks and wakes; the deletion
// then follows from slThreadFinished.
bool QVX_JobControl::bDeleteJob(int32_t lJobId)
{
    QVX_Job* poJob = poGetJob(lJobId);
    if (!poJob)
        return false;
    poJob->vMarkForRemoval();
    if (poJob->bIsRunning())
    {
        // Its thread ends at its next wake-up; the retrying wake-up makes
        // sure a thread that is still busy gets one once it waits.
        vWakeAllThreads();
        slTimerWakeUpThreads();
        return false;
    }
    {
        QVX_MutexLocker oLock(&m_oJobListMutex);
        disconnect(poJob, nullptr, nullptr, nullptr);
        for (QVX_Job* poPre : poJob->voGetPreJobs())
            poPre->vRemoveDependentJob(poJob);
        for (QVX_Job* poDepend : poJob->voGetDependJobs())
            poDepend->vRemovePreJob(poJob);
        // A link may be noted on one side only, so every other job is searched as well; a pointer
        // left behind would be used by bPreJobsDone or the recursive clearing after the delete.
        for (QVX_Job* poOther : qAsConst(m_voJobs))
        {
            poOther->vRemovePreJob(poJob);
            poOther->vRemoveDependentJob(poJob);
        }
        m_voJobs.removeOne(poJob);
    }
    // Called after the list lock is released, because it may emit a signal whose receivers ask for
    // the job list.
    vDeRegisterJob(lJobId, false);
    delete poJob;
    // Released last, so no new job can get this id while the old object exists.
    vReleaseJobId(lJobId);
    return true;
}

// Deletes the jobs that fnWhich picks, as far as they are not running. The lock covers only the
// reading of one entry, since bDeleteJob takes it too.
void QVX_JobControl::vDeleteJobsIf(const std::function<bool(QVX_Job*)>& fnWhich)
{
    int i = 0;
    for (;;)
    {
        QVX_Job* poJob = nullptr;
        {
            QVX_MutexLocker oLock(&m_oJobListMutex);
            if (i >= m_voJobs.size())
                break;
            poJob = m_voJobs.at(i);
        }
        // A deletion moves the next job to position i, so the index grows only when the job stays.
        // After the second of three jobs is deleted, i is still 1 and points at the former third.
        if (!fnWhich(poJob) || !bDeleteJob(poJob->lGetJobId()))
            ++i;
    }
}

// Running jobs survive this call, marked for removal, and are deleted once their threads have
// finished.
void QVX_JobControl::vDeleteAllJobs()
{
    vDeleteJobsIf([](QVX_Job*) { return true; });
}

void QVX_JobControl::vDeleteRemovedJobs()
{
    vDeleteJobsIf([](QVX_Job* poJob) { return poJob->bGetRemoveRequest(); });
}

void QVX_JobControl::vClearDoneRecursive(QVX_Job* poJob, QVector<QVX_Job*>& rvoSeen)
{
    // A dependency cycle must not recurse for ever.
    if (rvoSeen.contains(poJob))
        return;
    rvoSeen.append(poJob);
    poJob->vSetDone(false);
    for (QVX_Job* poDepend : poJob->voGetDependJobs())
        vClearDoneRecursive(poDepend, rvoSeen);
}

// Clears only the done flags of the loop jobs and their dependents. Unlike vRearmLoopJobs it notes
// no rearm, leaves the table alone and wakes no thread. No signal is sent, so the list lock can be
// held throughout.
void QVX_JobControl::vSetLoopJobsDataNotValid()
{
    QVX_MutexLocker oLock(&m_oJobListMutex);
    QVector<QVX_Job*> voSeen;
    for (QVX_Job* poJob : qAsConst(m_voJobs))
    {
        if (poJob->bIsLoopMode())
            vClearDoneRecursive(poJob, voSeen);
    }
}

void QVX_JobControl::vClearSavedFlags()
{
    QVX_MutexLocker oLock(&m_oJobListMutex);
    for (QVX_Job* poJob : qAsConst(m_voJobs))
        poJob->vSetSaved(false);
}

// Takes over the prototype and deletes the one it replaces, so pointers from poGetJobTypePrototype
// end with it. Each entry is deleted on its own, so one prototype must not stand under two types.
void QVX_JobControl::vRegisterJobType(int32_t lJobType, QVX_CalcJob* poPrototype)
{
    if (!poPrototype)
        return;
    poPrototype->vSetJobType(lJobType);
    QVX_CalcJob* poOld = m_mapRegistry.value(lJobType, nullptr);
    m_mapRegistry.insert(lJobType, poPrototype);
    // Registering the same object again must not delete what the table now holds.
    if (poOld != poPrototype)
        delete poOld;
}

void QVX_JobControl::vUnregisterJobType(int32_t lJobType)
{
    // An unknown type yields null here, and deleting null does nothing.
    delete m_mapRegistry.take(lJobType);
}

std::vector<int32_t> QVX_JobControl::vlGetJobTypeIds() const
{
    const QList<int32_t> llKeys = m_mapRegistry.keys();
    return std::vector<int32_t>(llKeys.cbegin(), llKeys.cend());
}

// This and the other type queries ask the registered prototype, so no job of the type has to
// exist. An unknown type gives an empty text or icon, or false.
QString QVX_JobControl::sGetJobTypeName(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType ? poType->sGetName() : QString();
}

QString QVX_JobControl::sGetJobTypeShortName(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType ? poType->sGetShortName() : QString();
}

QString QVX_JobControl::sGetJobTypeGroupName(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType ? poType->sGetGroupName() : QString();
}

QIcon QVX_JobControl::oGetJobTypeIcon(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType ? poType->oGetIcon() : QIcon();
}

bool QVX_JobControl::bIsJobTypeInMenu(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType && poType->bIsInMenu();
}

// The list is a copy, but the jobs are not: they stay owned here, and a pointer kept beyond the
// next deletion may dangle.
QVector<QVX_Job*> QVX_JobControl::voGetJobs() const
{
    QVX_MutexLocker oLock(&m_oJobListMutex);
    return m_voJobs;
}

QVX_CalcJob* QVX_JobControl::poGetCalcJobOfType(int32_t lJobType, int32_t n) const
{
    QVX_MutexLocker oLock(&m_oJobListMutex);
    for (QVX_Job* poJob : m_voJobs)
    {
        QVX_CalcJob* poCalc = qobject_cast<QVX_CalcJob*>(poJob);
        // Jobs marked for removal are not counted: if the first of three is marked, n = 0 gives
        // the second.
        if (!poCalc || poCalc->lGetJobType() != lJobType || poCalc->bGetRemoveRequest())
            continue;
        if (n-- == 0)
            return poCalc;
    }
    return nullptr;
}

int32_t QVX_JobControl::lGetJobTypeFlags(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    // An unknown type answers 4, so a test for 0 does not detect it.
    return poType ? poType->lGetJobTypeFlags() : 4;
}

bool QVX_JobControl::bIsChannelSupported(int32_t lJobType, QVX_Channel* poChannel) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType && poType->bIsChannelSupported(poChannel);
}

bool QVX_JobControl::bIsMultiSourceJobType(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType && poType->bIsMultiSource();
}

bool QVX_JobControl::bJobTypeNeedsSources(int32_t lJobType) const
{
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    return poType && poType->bIsSourceRequired();
}

// Creates a job from the prototype with a newly reserved id. The job is not in the list yet; it
// belongs to the caller until vAddJob.
QVX_CalcJob* QVX_JobControl::poCreateJob(int32_t lJobType)
{
    // Done first, so the ids of deleted jobs are free again for lNewJobId.
    vDeleteRemovedJobs();
    const QVX_CalcJob* poType = m_mapRegistry.value(lJobType, nullptr);
    if (!poType)
        return nullptr;
    QVX_CalcJob* poJob = poType->poCreateNew(lNewJobId());
    // poCreateNew is given only the id, so the type has to be set here for poGetCalcJobOfType to
    // find the job.
    if (poJob)
        poJob->vSetJobType(lJobType);
    return poJob;
}

const QVX_CalcJob* QVX_JobControl::poGetJobTypePrototype(int32_t lJobType) const
{
    return m_mapRegistry.value(lJobType, nullptr);
}
