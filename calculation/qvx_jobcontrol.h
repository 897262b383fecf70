// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <vector>

#include "interface/qvx_jobhost.h"

class QTimer;
class QWaitCondition;
class QVX_CalcJob;
class QVX_CalculationControl;
class QVX_DebugLog;
class QVX_JobThread;
class QVX_Channel;
class QVX_ConvertFileJob;
class QVX_ExportJob;
class QVX_File;
class QVX_Job;

// The job control: owns the jobs, hands out job ids, starts each job on a
// worker thread of its own and keeps the readiness table of the jobs and
// displays that take part in loop runs.
//
// A GUI-thread object, except bAllJobsReady and vSetAllRegisteredJobsReady,
// which the status thread also calls: the readiness table is touched only
// under its registration lock, the id list under the id lock, the job list
// under the job-list lock, the thread list under the thread-list lock. No
// two of these locks are held together, except the job-list lock before
// the registration lock in vSetAllRegisteredJobsReady.
//
// All job threads sleep on one wait condition. A thread holds its own mutex
// except while it waits; slTimerWakeUpThreads wakes the threads only once
// it holds every thread's mutex (20 ms try-lock each, retried every 100 ms
// by a single-shot timer), so no wake-up is lost and the GUI thread never
// blocks on a busy job.
class QVX_JobControl : public QObject, public QVX_JobHost
{
    Q_OBJECT

public:
    // The singleton, created on first use (the pointer is published
    // atomically); deleted by vDeleteInstance at program end.
    static QVX_JobControl* poGetInstance();
    static void vDeleteInstance();
    // Makes the job control the acquisition control's job host
    // (QVX_JobHost::poGetInstance gives the singleton, made on first use).
    // Called by the program's start-up before the acquisition control is
    // made; repeated calls change nothing. GUI thread.
    static void vRegisterAsJobHost();
    // True from the start of the job control's destruction: a job's request
    // for a message box is then answered at once ("No") instead of waiting
    // for the GUI thread, which may be the one waiting for the job. Any
    // thread.
    static bool bIsShuttingDown();

    // The log of the job control's and the job threads' lines; the program's
    // debug log unless set here. The job control writes only with a log of
    // the all-components or job-control bit, the threads only with the
    // all-components or job-thread bit. Not owned; it must outlive the job
    // control. GUI thread.
    void vSetDebugLog(QVX_DebugLog* poLog);

    // --- Job ids and readiness ---
    // The smallest id not in use, now taken.
    int32_t lNewJobId();
    // A new id registered as not ready (displays take part this way).
    int32_t lRegisterJob();
    // Registers an id that is in use but not registered, as not ready;
    // false (nothing done) otherwise.
    bool bRegisterJobId(int32_t lJobId);
    // Sets a registered id's state (an unregistered id changes nothing) and
    // emits sigAllJobsReady: false, or for true the value of bAllJobsReady.
    void vSetRegisteredJobReady(int32_t lJobId, bool bState);
    // Every registered entry := bState, except jobs being removed and jobs
    // that completed outside loop mode; then emits sigAllJobsReady(bState).
    // Any thread.
    void vSetAllRegisteredJobsReady(bool bState) override;
    // True when every registered entry is ready (true for none). Any thread.
    bool bAllJobsReady() const override;
    // The registered ids that are not ready, ascending. Any thread.
    QVector<int32_t> vlGetPendingJobIds() const override;
    // Waits on the GUI thread until every registered entry is ready,
    // serving events in short slices. Every second of waiting logs the ids
    // still pending (sWhat says what the wait is for); after iBoundMs the
    // wait gives up with a log line naming the jobs left behind: false.
    // A job thread stuck in its body is abandoned that way, never joined
    // for ever; the job control's end leaves it running (see the
    // destructor).
    bool bWaitForAllJobsReady(const QString& sWhat, int iBoundMs = kJobWaitBoundMs) override;
    // Removes the id's entry; with bReleaseId the id becomes free again. An
    // entry removed while not ready emits sigAllJobsReady(bAllJobsReady()).
    void vDeRegisterJob(int32_t lJobId, bool bReleaseId);
    bool bIsJobIdUsed(int32_t lJobId) const;
    void vReleaseJobId(int32_t lJobId);

    // --- Jobs ---
    // Takes the job over (null ignored), connects its sigJobDone and
    // registers its id.
    void vAddJob(QVX_Job* poJob);
    // The n-th job with the id, or null.
    QVX_Job* poGetJob(int32_t lJobId, int32_t n = 0) const;
    bool bNoJobs() const;
    // A snapshot of the job list, in the order the jobs were added.
    QVector<QVX_Job*> voGetJobs() const;
    // Starts every job that carries the start mark, whose pre-jobs are done
    // and which is not being removed, on a job thread of its own with the
    // job's priority; sets it running and clears its mark. A non-loop job
    // that is complete is marked ready instead.
    void vStartJobs();
    // Announces every calculation job's result channels again; loop jobs
    // and, recursively, their dependants lose their done and calculated
    // flags and their ids become not ready; then the threads are woken.
    void vRearmLoopJobs();
    // Sets the stop request, calls the stop hook and deregisters the id
    // (keeping it).
    void vStopJob(int32_t lJobId);
    // Deletes a job that is not running (true); a running one is marked for
    // removal, the threads are woken, and it goes when its thread has ended
    // (false).
    bool bDeleteJob(int32_t lJobId);
    void vDeleteAllJobs() override;
    // To sigAllJobsReady; the announcement emits it with bAllJobsReady().
    QMetaObject::Connection oConnectAllJobsReady(QObject* poContext, std::function<void(bool)> fnReady,
                                                 Qt::ConnectionType eType) override;
    void vAnnounceAllJobsReady() override;
    void vDeleteRemovedJobs();
    // Clears the done flag of every loop job and, recursively, of the jobs
    // depending on it (new data arrived).
    void vSetLoopJobsDataNotValid() override;
    void vClearSavedFlags();

    // --- File jobs ---
    // A new export or conversion job (owned by the caller until vAddJob)
    // with the smallest free id and priority 2; jobs marked for removal are
    // deleted first. The job owns poTarget (the conversion also poSource);
    // the channel vector is copied (null gives none).
    QVX_ExportJob* poNewExportJob(QVX_File* poSource, QVX_File* poTarget,
                                  const std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                  int64_t llSamples, bool bInterpolated);
    QVX_ConvertFileJob* poNewConvertFileJob(QVX_File* poSource, QVX_File* poTarget);
    // The same, given the settings, marked to start and taken over (vAddJob),
    // with fnError connected to the job's errors in poContext.
    QVX_ExportJob* poStartExportJob(QVX_File* poSource, QVX_File* poTarget,
                                    const std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst, int64_t llSamples,
                                    bool bInterpolated, QVX_Settings* poSettings, QObject* poContext,
                                    const std::function<void(uint32_t, uint32_t)>& fnError) override;
    QVX_ConvertFileJob* poStartConvertFileJob(QVX_File* poSource, QVX_File* poTarget, QVX_Settings* poSettings,
                                              QObject* poContext,
                                              const std::function<void(uint32_t, uint32_t)>& fnError) override;

    // --- Job-type registry: one prototype calculation job per type id ---
    // Takes the prototype over (null ignored) and sets its job type; a type
    // registered before is replaced. The constructor registers all 53 types.
    void vRegisterJobType(int32_t lJobType, QVX_CalcJob* poPrototype);
    // Deletes the prototype of the type; an unknown id changes nothing.
    void vUnregisterJobType(int32_t lJobType);
    // Registered type ids in ascending order.
    std::vector<int32_t> vlGetJobTypeIds() const;
    // Lookups; the value in brackets for an id without a prototype.
    QString sGetJobTypeName(int32_t lJobType) const;       // [empty]
    QString sGetJobTypeShortName(int32_t lJobType) const;  // [empty]
    QString sGetJobTypeGroupName(int32_t lJobType) const;  // [empty]
    QIcon oGetJobTypeIcon(int32_t lJobType) const;         // [null icon]
    bool bIsJobTypeInMenu(int32_t lJobType) const;         // [false]
    int32_t lGetJobTypeFlags(int32_t lJobType) const;      // [4] availability mask
    bool bIsChannelSupported(int32_t lJobType, QVX_Channel* poChannel) const;  // [false]
    bool bIsMultiSourceJobType(int32_t lJobType) const;    // [false]
    bool bJobTypeNeedsSources(int32_t lJobType) const;     // [false]
    // A new calculation job of the type (owned by the caller until
    // vAddJob) with a new id and the type set; removed jobs are deleted
    // first. Null for an unknown type.
    QVX_CalcJob* poCreateJob(int32_t lJobType);
    // The registered prototype of the type (owned by the job control), or
    // null; it answers the type's descriptor questions.
    const QVX_CalcJob* poGetJobTypePrototype(int32_t lJobType) const;
    // The n-th calculation job of the type whose remove request is clear, or null.
    QVX_CalcJob* poGetCalcJobOfType(int32_t lJobType, int32_t n) const;

Q_SIGNALS:
    // The readiness of all registered participants.
    void sigAllJobsReady(bool bState);

private Q_SLOTS:
    // A job thread has ended (queued from it): the thread goes, the job is
    // no longer running and counts as done, removed jobs are deleted.
    void slThreadFinished();
    // A job finished an execution: its id is ready, all threads are woken
    // and jobs waiting for it as a pre-job may start.
    void slJobDone(int lJobID);
    // Wakes the job threads once every one of them waits and one needs it;
    // otherwise retries in 100 ms. Also called by the calculation control.
    void slTimerWakeUpThreads();

private:
    friend class QVX_CalculationControl;

    QVX_JobControl();
    ~QVX_JobControl() override;
    void vRegisterAllJobTypes();
    // Deletes, one at a time and in list order, the jobs fnWhich chooses;
    // a job that cannot be deleted now stays.
    void vDeleteJobsIf(const std::function<bool(QVX_Job*)>& fnWhich);
    // A file job's errors to fnError, in poContext (nothing without either).
    static void vConnectFileJobErrors(QVX_Job* poJob, QObject* poContext,
                                      const std::function<void(uint32_t, uint32_t)>& fnError);
    void vLog(const QString& sLine) const;
    void vLogTable() const;
    // Wakes every job thread at once (not waiting for their mutexes); the
    // job whose end causes the wake-up, if any, is told its number.
    void vWakeAllThreads(QVX_Job* poCause = nullptr);
    static void vClearDoneRecursive(QVX_Job* poJob, QVector<QVX_Job*>& rvoSeen);
    static void vClearFlagsRecursive(QVX_Job* poJob, QVector<QVX_Job*>& rvoSeen);

    mutable QMutex m_oRegMutex;          // m_oRegistered
    mutable QMutex m_oIdMutex;           // m_vlUsedIds
    mutable QMutex m_oJobListMutex;      // m_voJobs
    mutable QMutex m_oThreadListMutex;   // m_voThreads
    QWaitCondition* m_poWaitCondition;   // owned; shared by all job threads
    QTimer* m_poWakeUpTimer;             // child, single-shot
    QHash<int32_t, bool> m_oRegistered;
    QVector<int32_t> m_vlUsedIds;
    QVector<QVX_Job*> m_voJobs;          // owned
    QVector<QVX_JobThread*> m_voThreads; // owned
    QVX_DebugLog* m_poDebugLog = nullptr;   // kept only with bit 0 or 1
    QVX_DebugLog* m_poThreadLog = nullptr;  // handed to the threads
    QMap<int32_t, QVX_CalcJob*> m_mapRegistry;  // prototypes, owned, GUI thread only

    static std::atomic<QVX_JobControl*> s_poInstance;
    static std::atomic<bool> s_bShuttingDown;
};
