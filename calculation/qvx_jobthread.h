// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QThread>

#include <atomic>
#include <cstdint>

class QWaitCondition;
class QVX_DebugLog;
class QVX_Job;

// The worker thread of one job. It runs the job, then sleeps on the wait
// condition that all job threads share, and runs the job again when it is
// woken and the job's flags say that new work is due; it ends when the job
// is removed, completes outside loop mode, fails, or was told to quit after
// its next wake-up.
//
// The thread holds its own mutex for its whole loop except while it waits,
// so the job control, which try-locks the mutexes of all threads before it
// wakes them, wakes only when every thread waits and no wake-up is lost.
// The job and the wait condition belong to the job control and outlive the
// thread.
class QVX_JobThread : public QThread
{
    Q_OBJECT

public:
    // poJob may be null (the thread then ends at once). The log is kept
    // only when its flags have the all-components or the job-thread bit;
    // null takes the program's debug log.
    QVX_JobThread(QWaitCondition* poWaitCondition, QVX_Job* poJob, QVX_DebugLog* poLog = nullptr);
    ~QVX_JobThread() override;

    int32_t lGetJobId() const { return m_lJobId; }
    QVX_Job* poGetJob() const { return m_poJob; }
    // Whether the job has anything for a wake-up to do; asked by the job
    // control while it holds this thread's mutex.
    bool bNeedsWakeUp() const;
    // Held by the thread except while it waits.
    QMutex* poGetMutex() { return &m_oMutex; }
    // Counts a wake-up of the job threads; the job control calls it just
    // before every wakeAll of their wait condition and gives the number it
    // returns to the job whose end caused the wake-up. A non-loop job runs
    // after a wake-up (it may wait for more data) unless the only wake-up
    // since it began to wait was the one its own end caused: it would run
    // again and again on its own ends whenever that wake-up found it
    // waiting. Any thread.
    static uint64_t qwNoteWakeUp();

protected:
    void run() override;

private:
    void vLog(const char* pszSuffix) const;

    const int32_t m_lJobId;
    QVX_Job* const m_poJob;
    QVX_DebugLog* m_poDebugLog = nullptr;
    QMutex m_oMutex;
    QWaitCondition* const m_poWaitCondition;
    static std::atomic<uint64_t> s_qwWakeUps;
};
