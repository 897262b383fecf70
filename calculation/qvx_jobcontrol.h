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

class QThread;
class QVX_CalcJob;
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
// under the job-list lock.
class QVX_JobControl : public QObject
{
    Q_OBJECT

public:
    // The singleton, created on first use (the pointer is published
    // atomically); deleted by vDeleteInstance at program end.
    static QVX_JobControl* poGetInstance();
    static void vDeleteInstance();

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
    void vSetAllRegisteredJobsReady(bool bState);
    // True when every registered entry is ready (true for none). Any thread.
    bool bAllJobsReady() const;
    // Removes the id's entry; with bReleaseId the id becomes free again.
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
    // Starts every job that carries the start mark and whose pre-jobs are
    // done on a worker thread of its own, and clears its mark.
    void vStartJobs();
    // Sets the stop request, calls the stop hook and deregisters the id.
    void vStopJob(int32_t lJobId);
    // Deletes a job that is not running (true); a running one is only
    // marked for removal and goes when its thread ends (false).
    bool bDeleteJob(int32_t lJobId);
    void vDeleteAllJobs();
    void vDeleteRemovedJobs();
    // Clears the done flag of every loop job and, recursively, of the jobs
    // depending on it (new data arrived).
    void vSetLoopJobsDataNotValid();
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

    // --- Job-type registry: one prototype calculation job per type id ---
    // Takes the prototype over (null ignored) and sets its job type; a type
    // registered before is replaced. The job types register themselves here
    // as their classes are built.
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
    // The n-th calculation job of the type whose remove request is clear, or null.
    QVX_CalcJob* poGetCalcJobOfType(int32_t lJobType, int32_t n) const;

Q_SIGNALS:
    // The readiness of all registered participants.
    void sigAllJobsReady(bool bState);

public Q_SLOTS:
    void slJobDone(int lJobId);

private:
    QVX_JobControl();
    ~QVX_JobControl() override;
    void vThreadFinished(QThread* poThread, QVX_Job* poJob);
    static void vClearDoneRecursive(QVX_Job* poJob, QVector<QVX_Job*>& rvoSeen);

    mutable QMutex m_oRegMutex;          // m_oRegistered
    mutable QMutex m_oIdMutex;           // m_vlUsedIds
    mutable QMutex m_oJobListMutex;      // m_voJobs
    QHash<int32_t, bool> m_oRegistered;
    QVector<int32_t> m_vlUsedIds;
    QVector<QVX_Job*> m_voJobs;          // owned
    QVector<QThread*> m_voThreads;       // owned, GUI thread only
    QMap<int32_t, QVX_CalcJob*> m_mapRegistry;  // prototypes, owned, GUI thread only

    static std::atomic<QVX_JobControl*> s_poInstance;
};
