// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/qvx_jobthread.h"

#include <QWaitCondition>

#include "automation/qvx_debuglog.h"
#include "calculation/qvx_job.h"

namespace {
// Pause after each execution and before the thread ends, so that the
// signals of the execution reach the GUI thread first.
constexpr unsigned long kPauseMs = 10;
}  // namespace

QVX_JobThread::QVX_JobThread(QWaitCondition* poWaitCondition, QVX_Job* poJob, QVX_DebugLog* poLog)
    : m_lJobId(poJob ? poJob->lGetJobId() : -1), m_poJob(poJob), m_poWaitCondition(poWaitCondition)
{
    if (!poLog)
        poLog = QVX_DebugLog::poGetInstance();
    if (poLog->dwFlags() & (QVX_DebugLog::QVX_DEBUG_ALL | QVX_DebugLog::QVX_DEBUG_JOB_THREADS))
        m_poDebugLog = poLog;
    setObjectName(QStringLiteral("Job %1").arg(m_lJobId));
}

QVX_JobThread::~QVX_JobThread()
{
    vLog(") deleted !");
}

void QVX_JobThread::vLog(const char* pszSuffix) const
{
    if (m_poDebugLog)
        m_poDebugLog->vWriteMessage(QStringLiteral("Job Thread (") + QString::number(m_lJobId)
                                    + QLatin1String(pszSuffix));
}

std::atomic<uint64_t> QVX_JobThread::s_qwWakeUps{0};

uint64_t QVX_JobThread::qwNoteWakeUp()
{
    return ++s_qwWakeUps;
}

bool QVX_JobThread::bNeedsWakeUp() const
{
    if (!m_poJob)
        return false;
    // A job being removed or told to quit must get its wake-up, or its
    // thread would wait for ever.
    if (m_poJob->bGetRemoveRequest() || m_poJob->bGetQuitAfterWakeUp())
        return true;
    if (m_poJob->bIsDone() || !m_poJob->bIsCalculated())
        return true;
    return !m_poJob->bPreJobsDone();
}

void QVX_JobThread::run()
{
    vLog(") start ...");
    m_oMutex.lock();
    QVX_Job* const poJob = m_poJob;
    while (poJob)
    {
        if (!poJob->bIsDone() && poJob->bPreJobsDone() && !poJob->bIsCalculated() && !poJob->bGetStopRequest())
        {
            vLog(") execute Job ...");
            const uint32_t dwResult = poJob->dwRunOnce();
            if (poJob->bGetRemoveRequest() || (!poJob->bIsLoopMode() && poJob->bIsComplete()) || dwResult != 0)
            {
                msleep(kPauseMs);
                break;
            }
            // A stop during a loop run ends that run only; the loop goes on
            // with the next data. A job taken out of the loop during its run
            // ("Keep in loop" off, which clears the loop flag before it sets
            // the stop) keeps its stop, also when that happens between the
            // two looks at the flag here: it runs no more.
            if (poJob->bIsLoopMode())
            {
                poJob->vSetStopRequest(false);
                if (!poJob->bIsLoopMode())
                    poJob->vSetStopRequest(true);
            }
            poJob->vSetCalculated(true);
            // Rearmed while it ran (a run ended during a pass on that run's
            // invalidated data): the pass is not the current one, the job
            // runs again. Looked at after the flag is set, so a rearm that
            // comes later clears it itself.
            if (poJob->bRearmedDuringRun())
            {
                poJob->vSetDone(false);
                poJob->vSetCalculated(false);
            }
            poJob->vAbort();
            msleep(kPauseMs);
            continue;
        }
        vLog(") is waiting ...");
        const uint64_t qwBefore = s_qwWakeUps.load();
        m_poWaitCondition->wait(&m_oMutex);
        vLog(") awake.");
        // Woken by nothing but the end of this job's own last execution (or
        // by nobody): no news for a job that waits for more data.
        const uint64_t qwNow = s_qwWakeUps.load();
        const bool bNoNews = qwNow == qwBefore || (qwNow == qwBefore + 1 && poJob->qwGetOwnWakeUp() == qwNow);
        if (poJob->bGetRemoveRequest())
        {
            // The removal set the stop request, so this last call of a
            // non-loop job returns at once without running the body.
            if (!poJob->bIsLoopMode())
                poJob->dwRunOnce();
            msleep(kPauseMs);
            break;
        }
        if (!poJob->bIsLoopMode() && !bNoNews)
        {
            poJob->dwRunOnce();
            if (!poJob->bIsLoopMode() && poJob->bIsComplete())
            {
                msleep(kPauseMs);
                break;
            }
        }
        msleep(kPauseMs);
        if (poJob->bGetQuitAfterWakeUp())
            break;
    }
    m_oMutex.unlock();
    vLog(") end.");
}
