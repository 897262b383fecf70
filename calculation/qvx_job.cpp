// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/qvx_job.h"

#include <QMutexLocker>

QVX_Job::QVX_Job(int32_t lJobId, int32_t lPriority) : m_lJobId(lJobId), m_lPriority(lPriority) {}

QVX_Job::~QVX_Job() = default;

uint32_t QVX_Job::dwRunOnce()
{
    // Marked as in the body before the stop request is looked at: whoever
    // sets the stop and then finds the job not computing knows the body
    // does not run.
    m_bComputing = true;
    if (m_bStopRequest) {
        m_bComputing = false;
        return 0;
    }
    m_bComplete = false;
    m_qwRunRearms = m_qwRearms.load();
    ++m_qwRunMark;
    const uint32_t dwResult = dwExecute();
    ++m_qwRunMark;
    m_bComputing = false;
    m_bFailed = dwResult != 0;
    if (dwResult != 0)
    {
        Q_EMIT sigErrorOccurred(dwResult, kModuleProcessingJob);
    }
    else if (m_bComplete)
    {
        m_bEverComplete = true;
    }
    m_bDone = true;
    Q_EMIT sigJobDone(m_lJobId);
    return dwResult;
}

bool QVX_Job::bCutRun()
{
    // One look at the mark: a run that ends after it keeps an even mark
    // of its own, and the next run gets a new odd one, so neither is cut.
    const uint64_t qwRun = m_qwRunMark.load();
    if ((qwRun & 1) == 0)
        return false;
    m_qwCutRun = qwRun;
    return true;
}

bool QVX_Job::bPreJobsDone() const
{
    QMutexLocker oLock(&m_oPreJobMutex);
    for (const QVX_Job* poJob : m_voPreJobs)
    {
        if (!poJob->bIsDone())
            return false;
    }
    return true;
}

void QVX_Job::vMarkForRemoval()
{
    Q_EMIT sigRemoveDependJob(this);
    m_bStopRequest = true;
    m_bRemoveRequest = true;
}

void QVX_Job::vAddPreJob(QVX_Job* poJob)
{
    QMutexLocker oLock(&m_oPreJobMutex);
    if (poJob && !m_voPreJobs.contains(poJob))
        m_voPreJobs.append(poJob);
}

void QVX_Job::vRemovePreJob(QVX_Job* poJob)
{
    QMutexLocker oLock(&m_oPreJobMutex);
    m_voPreJobs.removeAll(poJob);
}

QVector<QVX_Job*> QVX_Job::voGetPreJobs() const
{
    QMutexLocker oLock(&m_oPreJobMutex);
    return m_voPreJobs;
}

void QVX_Job::vAddDependentJob(QVX_Job* poJob)
{
    QMutexLocker oLock(&m_oDependMutex);
    if (poJob && !m_voDependJobs.contains(poJob))
        m_voDependJobs.append(poJob);
}

void QVX_Job::vRemoveDependentJob(QVX_Job* poJob)
{
    QMutexLocker oLock(&m_oDependMutex);
    m_voDependJobs.removeAll(poJob);
}

QVector<QVX_Job*> QVX_Job::voGetDependJobs() const
{
    QMutexLocker oLock(&m_oDependMutex);
    return m_voDependJobs;
}
