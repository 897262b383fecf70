// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcontrol.h"

#include <QMutexLocker>
#include <QThread>

#include "qvx_calcjob.h"
#include "qvx_job.h"

std::atomic<QVX_JobControl*> QVX_JobControl::s_poInstance{nullptr};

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

void QVX_JobControl::vDeleteInstance()
{
    delete s_poInstance.exchange(nullptr);
}

QVX_JobControl::QVX_JobControl() = default;

QVX_JobControl::~QVX_JobControl()
{
    vDeleteAllJobs();
    // Running jobs were only marked; their threads end at the next chance.
    for (QThread* poThread : m_voThreads)
    {
        poThread->wait();
        delete poThread;
    }
    m_voThreads.clear();
    for (QVX_Job* poJob : m_voJobs)
        delete poJob;
    m_voJobs.clear();
    qDeleteAll(m_mapRegistry);
    m_mapRegistry.clear();
}

int32_t QVX_JobControl::lNewJobId()
{
    QMutexLocker oLock(&m_oIdMutex);
    int32_t lCandidate = 0;
    while (m_vlUsedIds.contains(lCandidate))
        ++lCandidate;
    m_vlUsedIds.append(lCandidate);
    return lCandidate;
}

int32_t QVX_JobControl::lRegisterJob()
{
    const int32_t lId = lNewJobId();
    QMutexLocker oLock(&m_oRegMutex);
    m_oRegistered.insert(lId, false);
    return lId;
}

bool QVX_JobControl::bRegisterJobId(int32_t lJobId)
{
    if (!bIsJobIdUsed(lJobId))
        return false;
    QMutexLocker oLock(&m_oRegMutex);
    if (m_oRegistered.contains(lJobId))
        return false;
    m_oRegistered.insert(lJobId, false);
    return true;
}

void QVX_JobControl::vSetRegisteredJobReady(int32_t lJobId, bool bState)
{
    {
        QMutexLocker oLock(&m_oRegMutex);
        auto it = m_oRegistered.find(lJobId);
        if (it != m_oRegistered.end())
            it.value() = bState;
    }
    if (bState)
        bState = bAllJobsReady();
    Q_EMIT sigAllJobsReady(bState);
}

void QVX_JobControl::vSetAllRegisteredJobsReady(bool bState)
{
    {
        // Job list before registration table, the one order used here.
        QMutexLocker oJobs(&m_oJobListMutex);
        QMutexLocker oLock(&m_oRegMutex);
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
            if (!poJob || (!poJob->bGetRemoveRequest() && (poJob->bIsLoopMode() || !poJob->bIsComplete())))
                it.value() = bState;
        }
    }
    Q_EMIT sigAllJobsReady(bState);
}

bool QVX_JobControl::bAllJobsReady() const
{
    QMutexLocker oLock(&m_oRegMutex);
    for (auto it = m_oRegistered.cbegin(); it != m_oRegistered.cend(); ++it)
    {
        if (!it.value())
            return false;
    }
    return true;
}

void QVX_JobControl::vDeRegisterJob(int32_t lJobId, bool bReleaseId)
{
    {
        QMutexLocker oLock(&m_oRegMutex);
        m_oRegistered.remove(lJobId);
    }
    if (bReleaseId)
        vReleaseJobId(lJobId);
}

bool QVX_JobControl::bIsJobIdUsed(int32_t lJobId) const
{
    QMutexLocker oLock(&m_oIdMutex);
    return m_vlUsedIds.contains(lJobId);
}

void QVX_JobControl::vReleaseJobId(int32_t lJobId)
{
    QMutexLocker oLock(&m_oIdMutex);
    m_vlUsedIds.removeAll(lJobId);
}

void QVX_JobControl::vAddJob(QVX_Job* poJob)
{
    if (!poJob)
        return;
    {
        QMutexLocker oLock(&m_oJobListMutex);
        m_voJobs.append(poJob);
    }
    connect(poJob, &QVX_Job::sigJobDone, this, &QVX_JobControl::slJobDone);
    bRegisterJobId(poJob->lGetJobId());
}

QVX_Job* QVX_JobControl::poGetJob(int32_t lJobId, int32_t n) const
{
    QMutexLocker oLock(&m_oJobListMutex);
    for (QVX_Job* poJob : m_voJobs)
    {
        if (poJob->lGetJobId() == lJobId && n-- == 0)
            return poJob;
    }
    return nullptr;
}

bool QVX_JobControl::bNoJobs() const
{
    QMutexLocker oLock(&m_oJobListMutex);
    return m_voJobs.isEmpty();
}

void QVX_JobControl::vStartJobs()
{
    QVector<QVX_Job*> voJobs;
    {
        QMutexLocker oLock(&m_oJobListMutex);
        voJobs = m_voJobs;
    }
    for (QVX_Job* poJob : voJobs)
    {
        if (!poJob->bGetStopRequest())
            bRegisterJobId(poJob->lGetJobId());
        if (poJob->bIsRunning())
            continue;
        if (!poJob->bIsLoopMode() && poJob->bIsComplete())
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
        default: continue;
        }
        QThread* poThread = QThread::create([poJob]() { poJob->dwRunOnce(); });
        m_voThreads.append(poThread);
        connect(poThread, &QThread::finished, this,
                [this, poThread, poJob]() { vThreadFinished(poThread, poJob); });
        poJob->vSetRunning(true);
        poJob->vSetStartRequest(false);
        poThread->start(ePriority);
    }
}

void QVX_JobControl::vThreadFinished(QThread* poThread, QVX_Job* poJob)
{
    if (!m_voThreads.removeOne(poThread))
        return;
    poThread->wait();
    delete poThread;
    poJob->vSetRunning(false);
    poJob->vSetDone(true);
    vDeRegisterJob(poJob->lGetJobId(), false);
    vDeleteRemovedJobs();
}

void QVX_JobControl::slJobDone(int lJobId)
{
    vSetRegisteredJobReady(lJobId, true);
    vStartJobs();
}

void QVX_JobControl::vStopJob(int32_t lJobId)
{
    QVX_Job* poJob = poGetJob(lJobId);
    if (!poJob)
        return;
    poJob->vSetStopRequest(true);
    poJob->vAbort();
    vDeRegisterJob(lJobId, false);
}

bool QVX_JobControl::bDeleteJob(int32_t lJobId)
{
    QVX_Job* poJob = poGetJob(lJobId);
    if (!poJob)
        return false;
    poJob->vMarkForRemoval();
    if (poJob->bIsRunning())
        return false;
    {
        QMutexLocker oLock(&m_oJobListMutex);
        disconnect(poJob, nullptr, nullptr, nullptr);
        for (QVX_Job* poPre : poJob->voGetPreJobs())
            poPre->vRemoveDependJob(poJob);
        for (QVX_Job* poDepend : poJob->voGetDependJobs())
            poDepend->vRemovePreJob(poJob);
        for (QVX_Job* poOther : qAsConst(m_voJobs))
        {
            poOther->vRemovePreJob(poJob);
            poOther->vRemoveDependJob(poJob);
        }
        m_voJobs.removeOne(poJob);
    }
    vDeRegisterJob(lJobId, false);
    delete poJob;
    vReleaseJobId(lJobId);
    return true;
}

void QVX_JobControl::vDeleteAllJobs()
{
    int i = 0;
    for (;;)
    {
        QVX_Job* poJob = nullptr;
        {
            QMutexLocker oLock(&m_oJobListMutex);
            if (i >= m_voJobs.size())
                break;
            poJob = m_voJobs.at(i);
        }
        if (!bDeleteJob(poJob->lGetJobId()))
            ++i;
    }
}

void QVX_JobControl::vDeleteRemovedJobs()
{
    int i = 0;
    for (;;)
    {
        QVX_Job* poJob = nullptr;
        {
            QMutexLocker oLock(&m_oJobListMutex);
            if (i >= m_voJobs.size())
                break;
            poJob = m_voJobs.at(i);
        }
        if (!poJob->bGetRemoveRequest() || !bDeleteJob(poJob->lGetJobId()))
            ++i;
    }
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

void QVX_JobControl::vSetLoopJobsDataNotValid()
{
    QMutexLocker oLock(&m_oJobListMutex);
    QVector<QVX_Job*> voSeen;
    for (QVX_Job* poJob : qAsConst(m_voJobs))
    {
        if (poJob->bIsLoopMode())
            vClearDoneRecursive(poJob, voSeen);
    }
}

void QVX_JobControl::vClearSavedFlags()
{
    QMutexLocker oLock(&m_oJobListMutex);
    for (QVX_Job* poJob : qAsConst(m_voJobs))
        poJob->vSetSaved(false);
}

void QVX_JobControl::vRegisterJobType(int32_t lJobType, QVX_CalcJob* poPrototype)
{
    if (!poPrototype)
        return;
    poPrototype->vSetJobType(lJobType);
    QVX_CalcJob* poOld = m_mapRegistry.value(lJobType, nullptr);
    m_mapRegistry.insert(lJobType, poPrototype);
    if (poOld != poPrototype)
        delete poOld;
}

void QVX_JobControl::vUnregisterJobType(int32_t lJobType)
{
    delete m_mapRegistry.take(lJobType);
}

std::vector<int32_t> QVX_JobControl::vlGetJobTypeIds() const
{
    const QList<int32_t> llKeys = m_mapRegistry.keys();
    return std::vector<int32_t>(llKeys.cbegin(), llKeys.cend());
}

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

QVX_CalcJob* QVX_JobControl::poGetCalcJobOfType(int32_t lJobType, int32_t n) const
{
    QMutexLocker oLock(&m_oJobListMutex);
    for (QVX_Job* poJob : m_voJobs)
    {
        QVX_CalcJob* poCalc = qobject_cast<QVX_CalcJob*>(poJob);
        if (!poCalc || poCalc->lGetJobType() != lJobType || poCalc->bGetRemoveRequest())
            continue;
        if (n-- == 0)
            return poCalc;
    }
    return nullptr;
}
