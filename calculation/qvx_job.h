// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>

// Base of every background job (calculations, exports, file conversions).
// A job is run by a worker thread that the job control starts for it; the
// state flags are read and set from the GUI thread and that worker, so they
// are atomic. The object itself lives in the GUI thread (no parent) and is
// owned by the job control once added there.
class QVX_Job : public QObject
{
    Q_OBJECT

public:
    // Module id reported with sigErrorOccurred ("processing job").
    static constexpr uint32_t kModuleProcessingJob = 0x2200000C;

    // lPriority: thread priority class, 0 low, 1 normal, 2 high. Every flag
    // starts cleared except the loop flag, which starts set.
    QVX_Job(int32_t lJobId, int32_t lPriority);
    ~QVX_Job() override;

    // Progress in percent; 0.
    virtual int32_t lGetProgress() const { return 0; }
    // A new job of the same type, settings and sources (owned by the
    // caller); null: this job cannot be duplicated.
    virtual QVX_Job* poDuplicate() const { return nullptr; }
    virtual bool bCanDuplicate() const { return false; }
    // The job body, run on the job's worker thread: 0 or an error code.
    virtual uint32_t dwExecute() = 0;
    // Stop hook (worker or GUI thread); nothing by default.
    virtual void vAbort() {}

    // One execution: skipped (0) while the stop request is set; otherwise
    // clears the complete flag, runs the body, reports a failure with
    // sigErrorOccurred, sets the done flag and emits sigJobDone. Worker
    // thread.
    uint32_t dwRunOnce();
    // True when every pre-job is done (true without pre-jobs).
    bool bPreJobsDone() const;
    // Emits sigRemoveDependJob, then sets the stop and remove requests.
    void vMarkForRemoval();

    int32_t lGetJobId() const { return m_lJobId; }
    // A duplicate gets its own id before it is handed to the job control.
    void vSetJobId(int32_t lJobId) { m_lJobId = lJobId; }
    int32_t lGetPriority() const { return m_lPriority; }

    // The start mark: set by the starter, consumed when the worker starts.
    bool bGetStartRequest() const { return m_bStartRequest; }
    void vSetStartRequest(bool bSet) { m_bStartRequest = bSet; }
    // A job thread exists for the job (it may be waiting).
    bool bIsRunning() const { return m_bRunning; }
    // The job thread is inside the body now (not waiting); set and cleared
    // by dwRunOnce. Any thread.
    bool bIsComputing() const { return m_bComputing; }
    void vSetRunning(bool bSet) { m_bRunning = bSet; }
    // The stop request, or the cut of the run now in the body (bCutRun):
    // what the bodies poll to end early. Any thread.
    bool bGetStopRequest() const
    {
        if (m_bStopRequest)
            return true;
        const uint64_t qwCut = m_qwCutRun.load();
        return (qwCut & 1) != 0 && qwCut == m_qwRunMark.load();
    }
    void vSetStopRequest(bool bSet) { m_bStopRequest = bSet; }
    // The acquisition was stopped: the run now in the body (if any) ends
    // at its next look at the stop request, as a stopped run does; the
    // stop request itself is left alone, so the next run (of the next
    // Singleshot or Loop) computes in full whenever it starts, and a run
    // that had ended just before is not touched. True when a run was
    // computing. Any thread.
    bool bCutRun();
    bool bGetRemoveRequest() const { return m_bRemoveRequest; }
    bool bIsLoopMode() const { return m_bLoop; }
    void vSetLoopMode(bool bSet) { m_bLoop = bSet; }
    bool bIsCalculated() const { return m_bCalculated; }
    void vSetCalculated(bool bSet) { m_bCalculated = bSet; }
    // The results are valid (set after every execution).
    bool bIsDone() const { return m_bDone; }
    void vSetDone(bool bSet) { m_bDone = bSet; }
    bool bIsComplete() const { return m_bComplete; }
    void vSetComplete(bool bSet) { m_bComplete = bSet; }
    bool bIsEverComplete() const { return m_bEverComplete; }
    // The thread ends after its next wake-up (a job that lost its sources).
    bool bGetQuitAfterWakeUp() const { return m_bQuitAfterWakeUp; }
    void vSetQuitAfterWakeUp(bool bSet) { m_bQuitAfterWakeUp = bSet; }
    // The number of the wake-up of the job threads that the end of this
    // job's last execution caused (QVX_JobThread::qwNoteWakeUp); 0: none.
    uint64_t qwGetOwnWakeUp() const { return m_qwOwnWakeUp; }
    void vSetOwnWakeUp(uint64_t qwWakeUp) { m_qwOwnWakeUp = qwWakeUp; }
    // A rearm that must not be lost to a pass under way (the end of a run,
    // whose data a pass begun during the run did not see): noted here, it
    // makes the job thread run the job again after that pass instead of
    // taking the pass as the current one. Any thread.
    void vNoteRearm() { ++m_qwRearms; }
    bool bRearmedDuringRun() const { return m_qwRearms.load() != m_qwRunRearms.load(); }
    // The last execution failed and its thread has ended: the job runs
    // only when it is started again; till then it holds no run back.
    bool bHasFailed() const { return m_bFailed && !bIsRunning(); }
    void vSetFailed(bool bSet) { m_bFailed = bSet; }
    bool bGetSaved() const { return m_bSaved; }
    void vSetSaved(bool bSet) { m_bSaved = bSet; }
    // Set by a progress dialog whose user chose to abort the job, just
    // before it calls vAbort. Any thread.
    bool bGetAbortRequest() const { return m_bAbortRequest; }
    void vSetAbortRequest(bool bSet) { m_bAbortRequest = bSet; }

    // Pre-jobs (whose results this job uses) and dependent jobs (which use
    // this job's results); not owned. Any thread, under their own locks.
    void vAddPreJob(QVX_Job* poJob);
    void vRemovePreJob(QVX_Job* poJob);
    QVector<QVX_Job*> voGetPreJobs() const;
    void vAddDependentJob(QVX_Job* poJob);
    void vRemoveDependentJob(QVX_Job* poJob);
    QVector<QVX_Job*> voGetDependJobs() const;

Q_SIGNALS:
    void sigStartJob();
    // After every execution, with the job id.
    void sigJobDone(int lJobId);
    void sigRemoveDependJob(QVX_Job* poJob);
    // An execution failed: the code and kModuleProcessingJob.
    void sigErrorOccurred(unsigned int dwCode, unsigned int dwModule);
    void sigShowMessage(int lType, const QString& sTitle, const QString& sText);

private:
    int32_t m_lJobId;
    const int32_t m_lPriority;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bComputing{false};
    std::atomic<bool> m_bStopRequest{false};
    std::atomic<bool> m_bRemoveRequest{false};
    std::atomic<bool> m_bStartRequest{false};
    std::atomic<bool> m_bLoop{true};
    std::atomic<bool> m_bCalculated{false};
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bQuitAfterWakeUp{false};
    std::atomic<bool> m_bSaved{false};
    std::atomic<bool> m_bComplete{false};
    std::atomic<bool> m_bEverComplete{false};
    std::atomic<bool> m_bAbortRequest{false};
    std::atomic<uint64_t> m_qwOwnWakeUp{0};
    std::atomic<uint64_t> m_qwRearms{0};
    std::atomic<uint64_t> m_qwRunRearms{0};
    std::atomic<bool> m_bFailed{false};
    // Counts the bodies' starts and ends: odd while one runs. m_qwCutRun
    // holds the mark of the run to cut (0: none).
    std::atomic<uint64_t> m_qwRunMark{0};
    std::atomic<uint64_t> m_qwCutRun{0};
    mutable QMutex m_oPreJobMutex;
    mutable QMutex m_oDependMutex;
    QVector<QVX_Job*> m_voPreJobs;
    QVector<QVX_Job*> m_voDependJobs;
};
