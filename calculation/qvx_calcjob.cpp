// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calcjob.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

#include "qvx_channel.h"
#include "qvx_filechannel.h"
#include "qvx_jobcontrol.h"
#include "qvx_settings.h"

QVX_CalcJob::QVX_CalcJob(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                         int32_t lPasses)
    : QVX_Job(lJobId, lPriority), QVX_DataAccessInterface(nullptr), m_sName(sName), m_poCalcData(poCalcData),
      m_lPasses(lPasses)
{
}

QVX_CalcJob::~QVX_CalcJob() = default;

uint32_t QVX_CalcJob::dwExecute()
{
    return kErrInvalidFunction;
}

int32_t QVX_CalcJob::vRemoveSourceChannel(QVX_Channel* poChannel)
{
    if (poChannel)
    {
        for (auto it = m_vpoSources.begin(); it != m_vpoSources.end(); ++it)
        {
            if ((*it)->sGetName() != poChannel->sGetName())
                continue;
            if (QVX_FileChannel* poFile = poChannel->poGetFileChannel())
                poFile->dwRemoveCalcValueInfo(lGetJobId());
            m_vpoSources.erase(it);
            break;
        }
    }
    const std::vector<QVX_Channel*> vpoLeft = m_vpoSources;
    vSetSourceChannels(vpoLeft);
    return static_cast<int32_t>(m_vpoSources.size());
}

bool QVX_CalcJob::bIsChannelSupported(QVX_Channel* poChannel) const
{
    if (!poChannel)
        return !m_bSourceRequired;
    const uint32_t dwMask = dwGetSupportedChannelTypes();
    QVX_FileChannel* poFile = poChannel->poGetFileChannel();
    if (!poFile)
        return (poChannel->dwGetType() & dwMask) != 0 && !m_bNeedsValidData;
    if ((poFile->dwGetType() & dwMask) == 0 || !oGetSourceXAxisKinds().contains(poFile->lGetXAxisType()))
        return false;
    return m_bNeedsValidData ? poFile->bIsDataValid() : true;
}

bool QVX_CalcJob::dwCheckSources(std::vector<QVX_Channel*>& rvpoSources)
{
    QStringList lsRejected;
    bool bErased = false;
    for (auto it = rvpoSources.begin(); it != rvpoSources.end();)
    {
        if (bIsChannelSupported(*it))
        {
            ++it;
            continue;
        }
        lsRejected << (*it ? (*it)->sGetName() : QString());
        rvpoSources.erase(it);
        bErased = true;
        it = rvpoSources.begin();
    }
    if (rvpoSources.empty() && m_bSourceRequired)
    {
        QString sText = QCoreApplication::translate("QVX_CalcJob", "The selected source channels ");
        if (!lsRejected.isEmpty())
            sText += QLatin1Char('"') + lsRejected.join(QLatin1Char(',')) + QLatin1Char('"');
        sText += QCoreApplication::translate("QVX_CalcJob", " have no valid data to start the calculation");
        sText += QStringLiteral("\n\"") + sGetName() + QLatin1Char('"');
        QMessageBox::information(nullptr, QCoreApplication::translate("QVX_CalcJob", "No valid source channels"),
                                 sText, QMessageBox::Ok);
    }
    return bErased;
}

void QVX_CalcJob::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("NumAvgLoops"), m_dwAvgLoops);
    rmapSettings.insert(QStringLiteral("DisplayType"), m_lDisplayType);
    rmapSettings.insert(QStringLiteral("DisplayID"), m_lDisplayId);
    const QVector<QVX_Job*> voPre = voGetPreJobs();
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    for (int i = 0; i < voPre.size(); ++i)
    {
        const QVX_CalcJob* poPre = qobject_cast<const QVX_CalcJob*>(voPre.at(i));
        if (!poPre)
            continue;
        const int32_t lType = poPre->lGetJobType();
        rmapSettings.insert(QStringLiteral("PreJobType%1").arg(i), lType);
        // A pre-job on its way out keeps its type but no index, so loading
        // links nothing to it.
        if (poPre->bGetRemoveRequest())
            continue;
        for (int32_t n = 0;; ++n)
        {
            const QVX_CalcJob* poFound = poControl->poGetCalcJobOfType(lType, n);
            if (!poFound)
                break;
            if (poFound == poPre)
            {
                rmapSettings.insert(QStringLiteral("PreJobIdx%1").arg(i), n);
                break;
            }
        }
    }
}

bool QVX_CalcJob::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    if (rmapSettings.contains(QStringLiteral("NumAvgLoops")))
        m_dwAvgLoops = rmapSettings.value(QStringLiteral("NumAvgLoops")).toUInt();
    if (m_dwAvgLoops == 0)
        m_dwAvgLoops = 1;
    if (rmapSettings.contains(QStringLiteral("DisplayType")))
        m_lDisplayType = rmapSettings.value(QStringLiteral("DisplayType")).toInt();
    if (rmapSettings.contains(QStringLiteral("DisplayID")))
        m_lDisplayId = rmapSettings.value(QStringLiteral("DisplayID")).toInt();
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    for (auto it = rmapSettings.cbegin(); it != rmapSettings.cend(); ++it)
    {
        if (!it.key().startsWith(QLatin1String("PreJobType")))
            continue;
        const QString sIndexKey = QStringLiteral("PreJobIdx") + it.key().mid(int(qstrlen("PreJobType")));
        if (!rmapSettings.contains(sIndexKey))
            continue;
        QVX_CalcJob* poPre = poControl->poGetCalcJobOfType(it.value().toInt(), rmapSettings.value(sIndexKey).toInt());
        if (poPre && poPre != this)
        {
            vAddPreJob(poPre);
            poPre->vAddDependentJob(this);
        }
    }
    return true;
}

void QVX_CalcJob::vReplaceSource(QVX_Channel*) {}

void QVX_CalcJob::vNotifyResultChannels()
{
    m_bRecalculate = true;
    for (QVX_FileChannel* poChannel : m_vpoResultChannels)
        Q_EMIT poChannel->sigNewData(poChannel);
}

void QVX_CalcJob::vSetSettings(QVX_Settings* poSettings)
{
    m_poSettings = poSettings;
    vSetEngine(poSettings ? static_cast<QVXE_HANDLE>(poSettings->poGetEngine()) : nullptr);
}

QVX_Job* QVX_CalcJob::poGetPreJob(int n) const
{
    const QVector<QVX_Job*> voPre = voGetPreJobs();
    return n >= 0 && n < voPre.size() ? voPre.at(n) : nullptr;
}

QVX_Job* QVX_CalcJob::poGetDependentJob(int n) const
{
    const QVector<QVX_Job*> voDepend = voGetDependJobs();
    return n >= 0 && n < voDepend.size() ? voDepend.at(n) : nullptr;
}

void QVX_CalcJob::vLinkPreJobs()
{
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poSource ? poSource->poGetFileChannel() : nullptr;
        QVX_CalcJob* poProducer = poFile ? poFile->poGetProducingJob() : nullptr;
        if (!poProducer || poProducer == this)
            continue;
        vAddPreJob(poProducer);
        poProducer->vAddDependentJob(this);
    }
}

void QVX_CalcJob::vUpdatePreJobs()
{
    vLinkPreJobs();
}

namespace {
void vCollectFrom(QVX_CalcJob* poJob, std::vector<QVX_Channel*>& rvpoChannels, QVector<QVX_Job*>& rvoSeen)
{
    for (QVX_Job* poDepend : poJob->voGetDependJobs())
    {
        QVX_CalcJob* poCalc = qobject_cast<QVX_CalcJob*>(poDepend);
        if (!poCalc || rvoSeen.contains(poCalc))
            continue;
        rvoSeen.append(poCalc);
        for (QVX_FileChannel* poChannel : poCalc->vpoGetResultChannels())
            if (std::find(rvpoChannels.begin(), rvpoChannels.end(), poChannel) == rvpoChannels.end())
                rvpoChannels.push_back(poChannel);
        vCollectFrom(poCalc, rvpoChannels, rvoSeen);
    }
}
}  // namespace

void QVX_CalcJob::vCollectResultChannels(QVX_CalcJob* poStart, std::vector<QVX_Channel*>& rvpoChannels,
                                         QVX_CalcJob* poJob)
{
    QVX_CalcJob* poFrom = poJob ? poJob : poStart;
    if (!poFrom)
        return;
    if (poJob)
        for (QVX_FileChannel* poChannel : poJob->vpoGetResultChannels())
            if (std::find(rvpoChannels.begin(), rvpoChannels.end(), poChannel) == rvpoChannels.end())
                rvpoChannels.push_back(poChannel);
    QVector<QVX_Job*> voSeen{poFrom};
    vCollectFrom(poFrom, rvpoChannels, voSeen);
}

void QVX_CalcJob::vAddResultChannel(QVX_FileChannel* poChannel)
{
    if (poChannel && std::find(m_vpoResultChannels.begin(), m_vpoResultChannels.end(), poChannel) ==
                         m_vpoResultChannels.end())
        m_vpoResultChannels.push_back(poChannel);
}

void QVX_CalcJob::vRemoveResultChannelEntry(QVX_FileChannel* poChannel)
{
    m_vpoResultChannels.erase(std::remove(m_vpoResultChannels.begin(), m_vpoResultChannels.end(), poChannel),
                              m_vpoResultChannels.end());
}

bool QVX_CalcJob::bLockJobFromGui()
{
    if (m_oJobMutex.tryLock())
        return true;
    QCoreApplication* poApp = QCoreApplication::instance();
    if (!poApp || QThread::currentThread() != poApp->thread())
    {
        m_oJobMutex.lock();
        return true;
    }
    // Re-entered from the events served below while already waiting for
    // this job: waiting again could never end.
    if (m_bGuiLockWaiting.exchange(true))
        return false;
    // The run ends once the GUI thread has answered what it waits for, so
    // the slices end when it does.
    while (!m_oJobMutex.tryLock(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_bGuiLockWaiting = false;
    return true;
}

namespace {
void vClearRecursive(QVX_Job* poJob, bool bDone, QVector<QVX_Job*>& rvoSeen)
{
    for (QVX_Job* poDepend : poJob->voGetDependJobs())
    {
        if (rvoSeen.contains(poDepend))
            continue;
        rvoSeen.append(poDepend);
        if (bDone)
            poDepend->vSetDone(false);
        else
            poDepend->vSetCalculated(false);
        vClearRecursive(poDepend, bDone, rvoSeen);
    }
}
}  // namespace

void QVX_CalcJob::vResetDependentJobsDone()
{
    QVector<QVX_Job*> voSeen{this};
    vClearRecursive(this, false, voSeen);
}

void QVX_CalcJob::vSetDependentJobsDataNotValid()
{
    QVector<QVX_Job*> voSeen{this};
    vClearRecursive(this, true, voSeen);
}

CalcJobSetup QVX_CalcJob::oGetJobSetup() const
{
    CalcJobSetup oSetup;
    oSetup.sJobName = sGetName();
    oSetup.lCalcArea = m_lCalcArea;
    oSetup.dwAvgLoops = m_dwAvgLoops;
    oSetup.bLoop = bIsLoopMode();
    for (const QVX_Channel* poSource : m_vpoSources)
        oSetup.vlSourceIds.append(poSource->lGetChID());
    vSaveSettings(oSetup.mapSettings);
    return oSetup;
}

bool QVX_CalcJob::bApplyJobSetup(const CalcJobSetup& roSetup)
{
    m_lCalcArea = roSetup.lCalcArea;
    m_dwAvgLoops = roSetup.dwAvgLoops == 0 ? 1 : roSetup.dwAvgLoops;
    vSetLoopMode(roSetup.bLoop);
    if (m_poSettings && !roSetup.vlSourceIds.isEmpty())
    {
        std::vector<QVX_Channel*> vpoSources;
        for (int32_t lId : roSetup.vlSourceIds)
            if (QVX_Channel* poChannel = m_poSettings->poGetChannelById(lId))
                vpoSources.push_back(poChannel);
        vSetSourceChannels(vpoSources);
    }
    return bLoadSettings(roSetup.mapSettings);
}

bool QVX_CalcJob::bPrepareStartCommon()
{
    vSetCalculated(false);
    vResetDependentJobsDone();
    vUpdatePreJobs();
    vSetStartRequest(true);
    return true;
}

void QVX_CalcJob::slStart()
{
    if (!bIsRunning())
        vSetStartRequest(true);
    Q_EMIT sigStartJob();
}

bool QVX_CalcJob::bAreaMatches(int32_t lArea, int lDisplayId, int lDisplayType) const
{
    return bIsLoopMode() && m_lCalcArea == lArea && m_lDisplayId == lDisplayId && m_lDisplayType == lDisplayType;
}

void QVX_CalcJob::vRearmForArea(bool bDataChanged)
{
    m_bRecalculate = true;
    if (bDataChanged)
    {
        Q_EMIT sigJobDataNotValid(lGetJobId());
        vSetDone(false);
        vSetDependentJobsDataNotValid();
    }
    else
    {
        vSetCalculated(false);
        vResetDependentJobsDone();
        Q_EMIT sigWakeUpJobThreads();
    }
}

void QVX_CalcJob::slCursorChanged(int lDisplayId, int lDisplayType)
{
    if (bAreaMatches(kAreaCursor, lDisplayId, lDisplayType))
        vRearmForArea(true);
}

void QVX_CalcJob::slCursorUpdated(int lDisplayId, int lDisplayType)
{
    if (bAreaMatches(kAreaCursor, lDisplayId, lDisplayType))
        vRearmForArea(false);
}

void QVX_CalcJob::slCutOffChanged(int lDisplayId, int lDisplayType)
{
    if (bAreaMatches(kAreaView, lDisplayId, lDisplayType))
        vRearmForArea(true);
}

void QVX_CalcJob::slCutOffUpdated(int lDisplayId, int lDisplayType)
{
    if (bAreaMatches(kAreaView, lDisplayId, lDisplayType))
        vRearmForArea(false);
}

void QVX_CalcJob::slAcquisitionDone()
{
    vRearmForArea(false);
}

void QVX_CalcJob::slWakeUpCalcJob()
{
    vRearmForArea(false);
}

void QVX_CalcJob::slSetLoop(bool bLoop)
{
    vSetLoopMode(bLoop);
}

void QVX_CalcJob::slSetCalcArea(int lCalcArea)
{
    m_lCalcArea = lCalcArea;
}

void QVX_CalcJob::slSetDisplay(int lId, int lType)
{
    m_lDisplayId = lId;
    m_lDisplayType = lType;
}

void QVX_CalcJob::slSetAvgLoops(unsigned int dwAvgLoops)
{
    m_dwAvgLoops = dwAvgLoops;
}
