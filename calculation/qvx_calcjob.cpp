// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/qvx_calcjob.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>

#include <sched.h>

#include <algorithm>
#include <memory>

#include "calculation/calcprocessdata.h"
#include "settings/calcresultset.h"
#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devicechannel.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/qvx_jobtypeid.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// A value record on its way to the channel's thread, owned by exactly one
// holder. Qt copies a posted call's closure into its event, on the posting
// thread, and a copy takes the record over from the holder it is made
// from, so at the end only the closure inside the event holds it. The
// call takes it out and deletes it on the receiving thread after the
// merge has read it: Qt may let the posting thread destroy the event's
// closure (its own reference to the call can be the last), and that must
// not be where the record goes, as nothing the sanitizer sees orders it
// after the read.
class PostedValueInfo
{
public:
    explicit PostedValueInfo(QVX_CalcValueInfo* poInfo) : m_poInfo(poInfo) {}
    PostedValueInfo(const PostedValueInfo& ro) : m_poInfo(std::move(ro.m_poInfo)) {}
    PostedValueInfo& operator=(const PostedValueInfo&) = delete;
    const QVX_CalcValueInfo* poGet() const { return m_poInfo.get(); }
    std::unique_ptr<const QVX_CalcValueInfo> poTake() const { return std::move(m_poInfo); }

private:
    mutable std::unique_ptr<QVX_CalcValueInfo> m_poInfo;
};

}  // namespace

QVX_CalcJob::QVX_CalcJob(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                         int32_t lPasses)
    : QVX_Job(lJobId, lPriority), QVX_DataAccessInterface(nullptr), m_sName(sName), m_poCalcData(poCalcData),
      m_lPasses(lPasses)
{
}

void QVX_CalcJob::vAskGui(const QString& sTitle, const QString& sText, QMessageBox::StandardButtons eButtons,
                          bool* pbDoNotAskAgain, QMessageBox::StandardButton* peClickedButton)
{
    // The emission's own copies of the arguments are made where the
    // sanitizer cannot tell they come before the post, so they are not
    // looked at; everything before and after is.
    vEmitQueued(this, [&] { Q_EMIT sigShowMsgBox(sTitle, sText, eButtons, pbDoNotAskAgain, peClickedButton); });
    QVX_HAPPENS_AFTER(this);
}

void QVX_CalcJob::vQuestionReceived() const
{
    QVX_HAPPENS_AFTER(this);
}

void QVX_CalcJob::vQuestionAnswered() const
{
    QVX_HAPPENS_BEFORE(this);
}

QVX_CalcJob::~QVX_CalcJob()
{
    for (std::deque<CalcProcessData*>& rdqHistory : m_vdqHistory)
        qDeleteAll(rdqHistory);
    qDeleteAll(m_mapWorkValues);
}

QVX_CalcValueInfo* QVX_CalcJob::poWorkValueInfo(const QVX_FileChannel* poChannel, bool bCreate)
{
    if (!poChannel)
        return nullptr;
    const quint64 qwKey = poChannel->qwGetIdentity();
    if (QVX_CalcValueInfo* poInfo = m_mapWorkValues.value(qwKey, nullptr))
        return poInfo;
    if (!bCreate)
        return nullptr;
    auto* poInfo = new QVX_CalcValueInfo(lGetJobId());
    poInfo->vSetCalcArea(static_cast<uint32_t>(m_lCalcArea));
    m_mapWorkValues.insert(qwKey, poInfo);
    return poInfo;
}

void QVX_CalcJob::vPublishValueInfo(QVX_FileChannel* poChannel, const QVX_CalcValueInfo* poInfo) const
{
    if (!poChannel || !poInfo)
        return;
    if (QThread::currentThread() == poChannel->thread())
    {
        poChannel->vMergeCalcValueInfo(*poInfo);
        return;
    }
    // The copy is the run's last word on it: nothing touches it on this
    // thread after the hand-over, which Qt's event queue orders (shown to
    // the thread sanitizer with the copy as the token). The posted call
    // alone owns it and deletes it on the channel's thread after the merge
    // has read it; this thread never drops a last reference to it.
    PostedValueInfo oCopy(poInfo->poClone());
    const QVX_CalcValueInfo* poToken = oCopy.poGet();
    QPointer<QVX_CalcJob> poJob(const_cast<QVX_CalcJob*>(this));
    vPostQueued(poChannel, poToken, [poChannel, poJob, oCopy]() {
        const std::unique_ptr<const QVX_CalcValueInfo> poValues = oCopy.poTake();
        if (poValues && poJob && !poJob->bGetRemoveRequest())
            poChannel->vMergeCalcValueInfo(*poValues);
    });
}

void QVX_CalcJob::vWithdrawValueInfo(QVX_FileChannel* poChannel) const
{
    if (!poChannel)
        return;
    const int32_t lJobId = lGetJobId();
    if (QThread::currentThread() == poChannel->thread())
    {
        poChannel->dwRemoveCalcValueInfo(lJobId);
        return;
    }
    QMetaObject::invokeMethod(
        poChannel, [poChannel, lJobId] { poChannel->dwRemoveCalcValueInfo(lJobId); }, Qt::QueuedConnection);
}

int32_t QVX_CalcJob::vRemoveSourceChannel(QVX_Channel* poChannel)
{
    // The caller deletes the channel next: a run reading it ends first. A
    // wait refused (this job's wait is already under way further up) goes
    // on as before rather than keep a source that is about to go.
    GuiJobLocker oLock(this);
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
    m_bAddToDisplays = false;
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
    for (QVX_FileChannel* poChannel : vpoGetResultChannels())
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
    // A pre-job none of the sources comes from any more (the source was
    // changed or removed) no longer holds this job back.
    for (QVX_Job* poPre : voGetPreJobs())
    {
        const bool bProduces =
            std::any_of(m_vpoSources.begin(), m_vpoSources.end(), [poPre](QVX_Channel* poSource) {
                const QVX_FileChannel* poFile = poSource ? poSource->poGetFileChannel() : nullptr;
                return poFile && poFile->poGetProducingJob() == poPre;
            });
        if (bProduces)
            continue;
        vRemovePreJob(poPre);
        poPre->vRemoveDependentJob(this);
    }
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

QVX_FileChannel* QVX_CalcJob::poAnalogFileOf(QVX_Channel* poSource)
{
    if (!poSource)
        return nullptr;
    if (QVX_FileChannel* poFile = poSource->poGetFileAIChannel())
        return poFile;
    return poSource->poGetAvFileAIChannel();
}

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

std::vector<QVX_FileChannel*> QVX_CalcJob::vpoGetResultChannels() const
{
    std::lock_guard<std::mutex> oLock(m_oResultMutex);
    return m_vpoResultChannels;
}

void QVX_CalcJob::vAddResultChannel(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    std::lock_guard<std::mutex> oLock(m_oResultMutex);
    if (std::find(m_vpoResultChannels.begin(), m_vpoResultChannels.end(), poChannel) == m_vpoResultChannels.end())
        m_vpoResultChannels.push_back(poChannel);
}

QVX_FileAIChannel* QVX_CalcJob::poTakeRestoredResult(const QString& sName)
{
    QVX_Settings* poSettings = poGetSettings();
    QVX_Channel* poChannel = poSettings ? poSettings->poGetChannelByName(sName) : nullptr;
    QVX_FileAIChannel* poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
    if (!poFile || poFile != poChannel || !poFile->bIsResult() || poFile->poGetProducingJob())
        return nullptr;
    // It keeps its data and record until this job's next run moves it to
    // the job's own result record.
    poFile->vSetProducingJob(this);
    vAddResultChannel(poFile);
    return poFile;
}

void QVX_CalcJob::vClearResultChannels()
{
    std::lock_guard<std::mutex> oLock(m_oResultMutex);
    m_vpoResultChannels.clear();
}

void QVX_CalcJob::vRemoveResultChannelEntry(QVX_FileChannel* poChannel)
{
    // The job lock lets a run that uses the channel end first (the caller
    // deletes it next); the list's own lock makes the change whole for
    // readers that take no job lock.
    GuiJobLocker oLock(this);
    std::lock_guard<std::mutex> oList(m_oResultMutex);
    m_vpoResultChannels.erase(std::remove(m_vpoResultChannels.begin(), m_vpoResultChannels.end(), poChannel),
                              m_vpoResultChannels.end());
}

void QVX_CalcJob::vRemoveLinkedChannel(const QString& sName)
{
    GuiJobLocker oLock(this);
    QVX_FileChannel* poChannel = nullptr;
    {
        std::lock_guard<std::mutex> oList(m_oResultMutex);
        auto it = std::find_if(m_vpoResultChannels.begin(), m_vpoResultChannels.end(),
                               [&sName](const QVX_FileChannel* po) { return po && po->sGetName() == sName; });
        if (it == m_vpoResultChannels.end())
            return;
        poChannel = *it;
        m_vpoResultChannels.erase(it);
    }
    disconnect(poChannel, nullptr, this, nullptr);
    disconnect(this, nullptr, poChannel, nullptr);
}

namespace {
bool bOnGuiThread()
{
    const QCoreApplication* poApp = QCoreApplication::instance();
    return poApp && QThread::currentThread() == poApp->thread();
}
}  // namespace

bool QVX_CalcJob::bLockJobFromGui()
{
    const bool bGui = bOnGuiThread();
    // Inside an operation that holds the lock already: taking it again
    // would wait for this very thread.
    if (bGui && m_iGuiHolds > 0)
    {
        ++m_iGuiHolds;
        return true;
    }
    // The run holds the lock through QVX_MutexLocker; a wait that Qt ends
    // inside its own futex code is shown to the thread sanitizer here.
    if (m_oJobMutex.tryLock())
    {
        QVX_HAPPENS_AFTER(&m_oJobMutex);
        if (bGui)
            m_iGuiHolds = 1;
        return true;
    }
    if (!bGui)
    {
        m_oJobMutex.lock();
        QVX_HAPPENS_AFTER(&m_oJobMutex);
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
    QVX_HAPPENS_AFTER(&m_oJobMutex);
    m_bGuiLockWaiting = false;
    m_iGuiHolds = 1;
    return true;
}

bool QVX_CalcJob::bRunDialogUnlocked(const std::function<bool()>& fnShow)
{
    // Set under the lock: a run that holds the lock now cannot exist, and
    // every later one sees the mark before it reads a field.
    ++m_iSettingsOpen;
    const bool bRelease = bOnGuiThread() && m_iGuiHolds == 1;
    if (bRelease)
    {
        m_iGuiHolds = 0;
        QVX_HAPPENS_BEFORE(&m_oJobMutex);
        m_oJobMutex.unlock();
    }
    const bool bAccepted = fnShow();
    if (bRelease)
    {
        // Runs leave the lock at once while the mark is set, and other
        // holders only copy or swap a field: a short wait.
        m_oJobMutex.lock();
        QVX_HAPPENS_AFTER(&m_oJobMutex);
        m_iGuiHolds = 1;
    }
    --m_iSettingsOpen;
    return bAccepted;
}

bool QVX_CalcJob::bLockJobForRun()
{
    for (;;)
    {
        m_oJobMutex.lock();
        if (m_iSettingsOpen.load() == 0)
        {
            QVX_HAPPENS_AFTER(&m_oJobMutex);
            return true;
        }
        m_oJobMutex.unlock();
        if (bGetStopRequest() || bGetAbortRequest())
            return false;
        QThread::msleep(5);
    }
}

void QVX_CalcJob::vUnlockJobForRun()
{
    QVX_HAPPENS_BEFORE(&m_oJobMutex);
    m_oJobMutex.unlock();
}

void QVX_CalcJob::vUnlockJob()
{
    if (bOnGuiThread() && m_iGuiHolds > 0 && --m_iGuiHolds > 0)
        return;
    QVX_HAPPENS_BEFORE(&m_oJobMutex);
    m_oJobMutex.unlock();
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
    oSetup.sJobName = sGetShortName();
    oSetup.lCalcArea = m_lCalcArea;
    oSetup.dwAvgLoops = m_dwAvgLoops;
    oSetup.bLoop = bIsLoopMode();
    for (const QVX_Channel* poSource : m_vpoSources)
        oSetup.vlSourceIds.append(poSource->lGetChID());
    vSaveSettings(oSetup.mapSettings);
    // A value job keeps how each source's result is shown (expanded,
    // hidden), by the source's analog file channel.
    if (m_lWholeSignalJob == 0)
        for (QVX_Channel* poSource : m_vpoSources)
        {
            QVX_FileChannel* poAnalog = poSource ? poSource->poGetFileAIChannel() : nullptr;
            const QVX_CalcValueInfo* poInfo = poAnalog ? poAnalog->poGetCalcValueInfo(lGetJobId()) : nullptr;
            if (poInfo && poInfo->poGetResults())
                oSetup.mapSourceValues.insert(poAnalog->lGetChID(),
                                              static_cast<int32_t>(poInfo->poGetResults()->dwViewFlags));
            // Not calculated since a record brought the value back: it is
            // kept, not lost on the next save.
            else if (poAnalog && m_mapSourceValues.contains(poAnalog->lGetChID()))
                oSetup.mapSourceValues.insert(poAnalog->lGetChID(), m_mapSourceValues.value(poAnalog->lGetChID()));
        }
    // A plug-in job is made again from the same plug-in: its name and the
    // library's file name (its folder is the program's plug-in folder).
    if (m_lJobType == QVX_JOB_PLUGIN)
        if (const auto* poPlugIn = qobject_cast<const QVX_JobPlugIn*>(this))
        {
            oSetup.sPlugInName = poPlugIn->sGetPlugInName();
            oSetup.sPlugInFileName = QFileInfo(poPlugIn->sGetLibraryPath()).fileName();
        }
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
    const bool bLoaded = bLoadSettings(roSetup.mapSettings);
    for (const QVX_Channel* poSource : m_vpoSources)
        if (poSource && roSetup.mapSourceValues.contains(poSource->lGetChID()))
            m_mapSourceValues.insert(poSource->lGetChID(), roSetup.mapSourceValues.value(poSource->lGetChID()));
    return bLoaded;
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
    // The run's data are new for every job in the loop, also for one that
    // had a pass during the run (a restart of the calculations, another
    // job's wake-up): that pass saw the run's invalidated sources, so it
    // does not count as done with the new data, and one under way now is
    // followed by another.
    if (bIsLoopMode())
    {
        vNoteRearm();
        vSetDone(false);
    }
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

void QVX_CalcJob::slCutLoopRun()
{
    if (bIsLoopMode())
        bCutRun();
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

void QVX_CalcJob::slNewSourceChDataAvailable(QVX_FileChannel* poFileChannel)
{
    Q_UNUSED(poFileChannel)
    if (!bIsRunning())
        return;
    vNotifyResultChannels();
}

void QVX_CalcJob::slNewSourceChDataAvailable(QVX_DeviceChannel* poDeviceChannel)
{
    QVX_FileChannel* poFile = poDeviceChannel ? poDeviceChannel->poGetFileChannel() : nullptr;
    if (!poFile)
        return;
    connect(poFile, &QVX_FileChannel::sigNewData, this,
            qOverload<QVX_FileChannel*>(&QVX_CalcJob::slNewSourceChDataAvailable),
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    slNewSourceChDataAvailable(poFile);
}

QVX_CalcValueInfo* QVX_CalcJob::poNewEmptyInfo() const
{
    auto* poInfo = new QVX_CalcValueInfo(lGetJobId());
    poInfo->vSetCalcArea(static_cast<uint32_t>(m_lCalcArea));
    poInfo->vSetJobName(sGetName());
    poInfo->vSetPlaceholder(1);
    auto* poResults = new CalcResultSet(sGetName());
    poResults->vAddResult(CalcResultEntry::kMainValue, sGetName(), QVariant(), QString(), 0);
    poInfo->vSetResults(poResults);
    return poInfo;
}

void QVX_CalcJob::vAttachEmptyResult(QVX_FileChannel* poFile, QVX_Channel*)
{
    // The channel shows the placeholder as its record of the job. A card
    // input without data has no file channel yet: nothing could hold the
    // record (the info dock shows only records a channel holds), so none is
    // made; its first value comes with its data.
    if (!poFile)
        return;
    QVX_CalcValueInfo* poWork = poWorkValueInfo(poFile, true);
    const std::unique_ptr<QVX_CalcValueInfo> poEmpty(poNewEmptyInfo());
    poWork->vAssign(*poEmpty, false);
    vPublishValueInfo(poFile, poWork);
}

bool QVX_CalcJob::bEstablishRange(QVX_FileChannel* poAnalog, QVX_FileChannel* poDigital)
{
    if (!m_poCalcData)
        return false;
    QVX_FileChannel* poChannel = poAnalog ? poAnalog : poDigital;
    if (!poChannel)
        return false;
    const bool bAnalog = poAnalog != nullptr;
    switch (m_lCalcArea)
    {
    case kAreaView:
        return bAnalog ? m_poCalcData->bGetCurrentViewArea(poChannel, m_llStartSample, m_llEndSample, m_dStartTime,
                                                           m_dEndTime, m_lDisplayId, m_lDisplayType)
                       : m_poCalcData->bGetDigitalCurrentViewArea(poChannel, m_llStartSample, m_llEndSample,
                                                                  m_dStartTime, m_dEndTime, m_lDisplayId,
                                                                  m_lDisplayType);
    case kAreaCursor:
        return bAnalog ? m_poCalcData->bGetCursorArea(poChannel, m_llStartSample, m_llEndSample, m_dStartTime,
                                                      m_dEndTime, m_lDisplayId, m_lDisplayType)
                       : m_poCalcData->bGetDigitalCursorArea(poChannel, m_llStartSample, m_llEndSample,
                                                             m_dStartTime, m_dEndTime, m_lDisplayId,
                                                             m_lDisplayType);
    default:
        return m_poCalcData->bGetCompleteSignalArea(poChannel, m_llStartSample, m_llEndSample, m_dStartTime,
                                                    m_dEndTime);
    }
}

uint32_t QVX_CalcJob::dwExecute()
{
    const bool bWholeSignal = m_lWholeSignalJob != 0;
    // The sources and the result channels are read under the job lock, so
    // a channel the GUI thread removes (and then deletes) goes between
    // runs. A value job's run holds the lock already; a result-channel
    // job's own calculation takes it again for its part.
    std::unique_ptr<RunJobLocker> poSourceLock;
    if (bWholeSignal)
    {
        poSourceLock = std::make_unique<RunJobLocker>(this);
        if (!poSourceLock->bIsLocked())
        {
            Q_EMIT sigSetCalcJobAborted(lGetJobId());
            return 0;
        }
    }
    // Taken at the start: a recalculation asked for during the run stays
    // asked for.
    if (!m_bRecalculate.exchange(false))
    {
        QVX_HAPPENS_AFTER(&m_oJobMutex);
        vFinishResultChannels();
        QVX_HAPPENS_BEFORE(&m_oJobMutex);
        return 0;
    }
    // What the GUI thread did under the lock before comes first (the
    // thread sanitizer cannot see the QMutex of a job type's own lock).
    QVX_HAPPENS_AFTER(&m_oJobMutex);
    const size_t nLists = m_vpoSources.empty() ? 1 : m_vpoSources.size();
    while (m_vdqHistory.size() > nLists)
    {
        qDeleteAll(m_vdqHistory.back());
        m_vdqHistory.pop_back();
    }
    m_vdqHistory.resize(nLists);
    if (!m_bSourceRequired && !bWholeSignal && m_poSettings)
        if (QVX_FileChannel* poGeneral = m_poSettings->poGetGeneralResultsChannel())
            if (!poWorkValueInfo(poGeneral, false))
            {
                QVX_CalcValueInfo* poInfo = poWorkValueInfo(poGeneral, true);
                poInfo->vSetJobName(sGetName());
                vPublishValueInfo(poGeneral, poInfo);
            }

    bool bAnyFile = false;
    m_bSourceDataPending = false;
    const auto oRunEnds = qScopeGuard([this] { m_bSourceDataInRun.store(false, std::memory_order_release); });
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_DeviceChannel* poDevice = poSource->poToDeviceChannel();
        QVX_FileChannel* poFile = poSource->poGetFileChannel();
        QVX_FileChannel* poAnalog = poAnalogFileOf(poSource);
        QVX_FileChannel* poDigital = poSource->poGetFileDIChannel();
        // A bus is calculated through its first line.
        if (QVX_DigitalBus* poBus = poSource->poToDigitalBus())
        {
            poDevice = poBus->poGetDevDIChannel(0);
            poFile = poBus->poGetFileDIChannel(0);
            poAnalog = nullptr;
            poDigital = poFile;
        }
        if (!poFile)
        {
            if (bWholeSignal && poDevice)
                connect(poDevice, &QVX_DeviceChannel::sigNewData, this,
                        qOverload<QVX_DeviceChannel*>(&QVX_CalcJob::slNewSourceChDataAvailable),
                        Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
            else if (!bWholeSignal && m_bSourceRequired)
                vAttachEmptyResult(nullptr, poSource);
            continue;
        }
        bAnyFile = true;
        if (m_bConnectSources)
            connect(poFile, &QVX_FileChannel::sigNewData, this,
                    qOverload<QVX_FileChannel*>(&QVX_CalcJob::slNewSourceChDataAvailable),
                    Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        if (!poAnalog && !poDigital)
            poAnalog = poFile;
        const bool bDataValid = poFile->bIsDataValid();
        if (!bDataValid)
            m_bSourceDataPending = true;
        const bool bValid = bEstablishRange(poAnalog, poDigital) && bDataValid;
        poFile->vSetJobRange(lGetJobId(), m_llStartSample, m_llEndSample, m_dStartTime, m_dEndTime, bValid);
        if (bValid)
            m_bSourceDataInRun.store(true, std::memory_order_release);
        if (bWholeSignal || !m_bSourceRequired)
            continue;
        // The run fills its own record; a new one is handed to the channel
        // filled, since the information panel reads it as soon as it is
        // announced.
        const bool bFirst = !poWorkValueInfo(poFile, false);
        QVX_CalcValueInfo* poInfo = poWorkValueInfo(poFile, true);
        poInfo->vSetCalcArea(static_cast<uint32_t>(m_lCalcArea));
        ChannelUnitScaling* poScaling = poSource->poGetUnitScaling();
        if (poScaling && poScaling->bTimeUnitValid)
        {
            poInfo->vSetStartPos(poScaling->sTimeUnit, poScaling->dToCustomUnitX(m_dStartTime));
            poInfo->vSetEndPos(poScaling->sTimeUnit, poScaling->dToCustomUnitX(m_dEndTime));
        }
        else
        {
            poInfo->vSetStartPos(4u, m_dStartTime);
            poInfo->vSetEndPos(4u, m_dEndTime);
        }
        if (bFirst)
            vPublishValueInfo(poFile, poInfo);
    }

    poSourceLock.reset();
    uint32_t dwResult = 0;
    // The type's calculation takes the job lock again for its part.
    if (bWholeSignal)
        dwResult = dwCalculateSignal();
    else if (m_bSourceRequired && !bAnyFile)
    {
        QVX_HAPPENS_BEFORE(&m_oJobMutex);
        return 0;
    }
    else
        dwResult = dwCalcSingleValues();
    // A run that ended early (cancelled, stopped or cut) left no result:
    // the next run computes again instead of declaring the old one done.
    const bool bEndedEarly = dwResult == kCancelledByUser || bGetStopRequest();
    // A result the run left without its data gets none before the next
    // run: the displays that wait for it leave it out instead of holding
    // their pass, and with it every run, for good.
    if (bEndedEarly && bWholeSignal)
        for (QVX_FileChannel* poChannel : vpoGetResultChannels())
            if (!poChannel->bIsDataValid())
                poChannel->vSetDataExpected(false);
    if (dwResult == kCancelledByUser)
    {
        Q_EMIT sigSetCalcJobAborted(lGetJobId());
        dwResult = 0;
    }
    m_bConnectSources = false;
    // A run cut short computes again next time (besides a recalculation
    // asked for while it ran).
    if (bEndedEarly)
        m_bRecalculate = true;
    // Ordered before the GUI thread's next hold of the job lock.
    QVX_HAPPENS_BEFORE(&m_oJobMutex);
    return dwResult;
}

void QVX_CalcJob::vEmitProgressIfChanged()
{
    const uint32_t dwPercent =
        m_llTotalSamples > 0 ? static_cast<uint32_t>(m_llProcessedSamples * 100 / m_llTotalSamples) : 0;
    if (dwPercent == m_dwLastProgress)
        return;
    m_dwLastProgress = dwPercent;
    Q_EMIT sigSetCalcProgress(lGetJobId(), dwPercent);
}

uint32_t QVX_CalcJob::dwCalcSingleValues()
{
    m_llTotalSamples = 0;
    m_llProcessedSamples = 0;
    m_dwLastProgress = 0;
    const int32_t lJobId = lGetJobId();
    std::vector<CalcProcessData*> vpoRecords;
    // Records of a failed execution never reach the history.
    auto dwFail = [&vpoRecords](uint32_t dwErr) {
        qDeleteAll(vpoRecords);
        return dwErr;
    };

    // The channels are held for the run: one deleted on the GUI thread in
    // between drops out instead of being read through a stale pointer.
    QVector<QPointer<QVX_FileChannel>> vpoTaking;
    if (m_bSourceRequired)
    {
        if (m_vpoSources.empty())
            return 0;
        for (QVX_Channel* poSource : m_vpoSources)
        {
            QVX_FileChannel* poFile = poSource->poGetFileChannel();
            if (!poFile)
                continue;
            if (poFile->bIsJobRangeValid(lJobId))
            {
                vpoTaking.append(poFile);
                m_llTotalSamples +=
                    int64_t(m_lPasses) * (poFile->llGetJobEndSample(lJobId) - poFile->llGetJobStartSample(lJobId) + 1);
            }
            else
                vAttachEmptyResult(poFile, poSource);
        }
        if (m_llTotalSamples <= 0)
            return 0;
    }
    Q_EMIT sigSetCalcProgress(lJobId, 0);

    if (!m_bSourceRequired)
    {
        QVX_FileChannel* poGeneral = m_poSettings ? m_poSettings->poGetGeneralResultsChannel() : nullptr;
        CalcProcessData* poRecord = poCreateProcessData(poGeneral, lJobId);
        if (!poRecord)
            return kErrInvalidFunction;
        poRecord->m_poValueInfo = poWorkValueInfo(poGeneral, false);
        if (poRecord->m_poValueInfo)
            poRecord->m_poValueInfo->vSetPlaceholder(0);
        vSetupProcessData(poRecord);
        vpoRecords.push_back(poRecord);
    }
    else
    {
        // Storage groups in the order their first channel appears; in each,
        // the analog channels before the digital ones.
        QVector<QVX_File*> vpoGroups;
        for (const QPointer<QVX_FileChannel>& poFile : vpoTaking)
            if (poFile && !vpoGroups.contains(poFile->poGetFile()))
                vpoGroups.append(poFile->poGetFile());
        for (QVX_File* poGroup : vpoGroups)
        {
            std::vector<CalcProcessData*> vpoGroupRecords;
            for (bool bDigital : {false, true})
                for (const QPointer<QVX_FileChannel>& poFile : vpoTaking)
                {
                    if (!poFile || poFile->poGetFile() != poGroup ||
                        ((poFile->dwGetType() & QVX_Channel::kTypeFileDI) != 0) != bDigital)
                        continue;
                    CalcProcessData* poRecord = poCreateProcessData(poFile, lJobId);
                    // A type without its calculation must not report an
                    // empty success.
                    if (!poRecord)
                    {
                        qDeleteAll(vpoGroupRecords);
                        return dwFail(kErrInvalidFunction);
                    }
                    poRecord->m_poValueInfo = poWorkValueInfo(poFile, false);
                    if (poRecord->m_poValueInfo)
                        poRecord->m_poValueInfo->vSetPlaceholder(0);
                    vSetupProcessData(poRecord);
                    vpoGroupRecords.push_back(poRecord);
                }
            const uint32_t dwErr = poGroup ? dwProcessStorage(poGroup, vpoGroupRecords) : 0;
            vpoRecords.insert(vpoRecords.end(), vpoGroupRecords.begin(), vpoGroupRecords.end());
            if (dwErr)
                return dwFail(dwErr);
            if (bGetStopRequest())
                return dwFail(0);
        }
    }

    if (m_vdqHistory.size() < vpoRecords.size())
        m_vdqHistory.resize(vpoRecords.size());
    for (CalcProcessData* poRecord : vpoRecords)
        if (const uint32_t dwErr = dwCalcResult(poRecord))
            return dwFail(dwErr);
    for (size_t i = 0; i < vpoRecords.size(); ++i)
    {
        // A record joins the history of its own source: sources without
        // valid data have no record, so the positions of the two lists can
        // differ. A record whose channel no source holds keeps no history.
        size_t nList = i;
        if (m_bSourceRequired)
        {
            nList = m_vpoSources.size();
            for (size_t s = 0; s < m_vpoSources.size(); ++s)
                if (m_vpoSources[s] && vpoRecords[i]->m_poChannel &&
                    (m_vpoSources[s]->poGetFileChannel() == vpoRecords[i]->m_poChannel ||
                     m_vpoSources[s]->lGetChID() == vpoRecords[i]->m_poChannel->lGetChID()))
                {
                    nList = s;
                    break;
                }
            if (nList >= m_vdqHistory.size())
            {
                delete vpoRecords[i];
                continue;
            }
        }
        std::deque<CalcProcessData*>& rdqHistory = m_vdqHistory[nList];
        rdqHistory.push_back(vpoRecords[i]);
        while (!rdqHistory.empty() && rdqHistory.size() >= std::max<uint32_t>(1, m_dwAvgLoops))
        {
            delete rdqHistory.front();
            rdqHistory.pop_front();
        }
    }
    return 0;
}

uint32_t QVX_CalcJob::dwProcessStorage(QVX_File* poStorage, const std::vector<CalcProcessData*>& vpoRecords)
{
    const int32_t lJobId = lGetJobId();
    for (bool bSlow : {false, true})
    {
        std::vector<CalcProcessData*> vpoTaking;
        clearChannelSelection();
        int64_t llStart = 0;
        int64_t llEnd = -1;
        for (CalcProcessData* poRecord : vpoRecords)
        {
            QVX_FileChannel* poFile = poRecord->m_poChannel;
            if (!poFile || !poFile->bIsDataValid() || poFile->bIsSlowABAPart() != bSlow)
                continue;
            if (poFile->dwGetType() & QVX_Channel::kTypeFileDI)
                selectDigitalChannel(poFile->lGetIndexInFile());
            else
                selectAnalogChannel(poFile->lGetIndexInFile());
            const int64_t llOwnStart = poFile->llGetJobStartSample(lJobId);
            const int64_t llOwnEnd = poFile->llGetJobEndSample(lJobId);
            if (vpoTaking.empty())
            {
                llStart = llOwnStart;
                llEnd = llOwnEnd;
            }
            else
            {
                llStart = std::min(llStart, llOwnStart);
                llEnd = std::max(llEnd, llOwnEnd);
            }
            vpoTaking.push_back(poRecord);
        }
        if (vpoTaking.empty())
            continue;

        // The data must be complete before they are read.
        for (;;)
        {
            uint32_t dwStatus = 0;
            const uint32_t dwErr = readFileStatus(poStorage, &dwStatus, false, bSlow);
            if (dwErr)
                return dwErr;
            if (dwStatus > 99999)
                break;
            if (bGetStopRequest())
            {
                Q_EMIT sigJobDataNotValid(lJobId);
                return 0;
            }
            sched_yield();
        }

        bool bHolding = false;
        for (int32_t lPass = 1; lPass <= m_lPasses; ++lPass)
        {
            // Earlier passes leave the blocks cached for the next one.
            const OnePassScope oOnePass(*this, lPass == m_lPasses);
            int64_t llPos = llStart;
            while (llPos <= llEnd)
            {
                if (bGetStopRequest())
                {
                    if (bHolding)
                        freeCurrentBlock(poStorage, false);
                    Q_EMIT sigJobDataNotValid(lJobId);
                    return 0;
                }
                if (bHolding)
                {
                    bHolding = false;
                    if (const uint32_t dwErr = freeCurrentBlock(poStorage, false))
                        return dwErr;
                }
                const uint32_t dwErr = bSlow ? readABABlock(poStorage, uint64_t(llPos))
                                             : readDataBlock(poStorage, uint64_t(llPos));
                if (dwErr)
                    return dwErr;
                bHolding = true;
                const ST_QVXE_BLOCKRESULT& roResult = roGetResult();
                // A slow-data read leaves the interface's read length as it
                // was (that of an earlier read, of this or another file, or
                // none); its blocks are the group's block length.
                int64_t llLast = int64_t(bSlow ? poStorage->dwGetMaxBlockSize() : dwGetReadLength()) - 1;
                if (llPos + llLast > llEnd)
                    llLast = llEnd - llPos;
                if (llLast < 0)
                {
                    // An empty block would never advance the position.
                    freeCurrentBlock(poStorage, false);
                    return QVX_DataAccessInterface::kErrNoEngine;
                }
                for (size_t i = 0; i < vpoTaking.size(); ++i)
                {
                    CalcProcessData* poRecord = vpoTaking[i];
                    poRecord->m_psSamples = nullptr;
                    poRecord->m_psSamples2 = nullptr;
                    poRecord->m_pdSamples = nullptr;
                    poRecord->m_plSamples = nullptr;
                    poRecord->m_pdwDigital = nullptr;
                    const int32_t lPos = sortedChannelPos(poRecord->m_poChannel->lGetIndexInFile());
                    const bool bDigital = (poRecord->m_poChannel->dwGetType() & QVX_Channel::kTypeFileDI) != 0;
                    if (bDigital)
                    {
                        // The read packs the selected lines in ascending
                        // order, 32 to a word: the line's rank among them
                        // gives its word array and bit.
                        const int32_t lLine = poRecord->m_poChannel->lGetIndexInFile();
                        QVector<int32_t> alLines;
                        for (const CalcProcessData* poOther : vpoTaking)
                            if ((poOther->m_poChannel->dwGetType() & QVX_Channel::kTypeFileDI) &&
                                !alLines.contains(poOther->m_poChannel->lGetIndexInFile()))
                                alLines.append(poOther->m_poChannel->lGetIndexInFile());
                        std::sort(alLines.begin(), alLines.end());
                        const int32_t lRank = int32_t(alLines.indexOf(lLine));
                        if (lRank >= 0 && lRank < 1024)
                        {
                            poRecord->m_pdwDigital = roResult.apdwDData[lRank / 32];
                            poRecord->m_dwDigitalBit = uint32_t(lRank % 32);
                        }
                    }
                    if (!bDigital && lPos >= 0 && lPos < 256)
                    {
                        if (roResult.lSampleType == QVXE_SAMPLES_DOUBLE)
                            poRecord->m_pdSamples = static_cast<const double*>(roResult.apvAData[lPos]);
                        else if (roResult.lSampleType == QVXE_SAMPLES_INT32)
                            poRecord->m_plSamples = static_cast<const int32_t*>(roResult.apvAData[lPos]);
                        else
                        {
                            poRecord->m_psSamples = static_cast<const int16_t*>(roResult.apvAData[lPos]);
                            poRecord->m_psSamples2 = static_cast<const int16_t*>(roResult.apvAData2[lPos]);
                        }
                    }
                    poRecord->m_lFirstIndex = 0;
                    poRecord->m_lLastIndex = static_cast<int32_t>(llLast);
                    poRecord->m_lPass = lPass;
                    poRecord->m_llBlockStart = llPos;
                    if (const uint32_t dwErr2 = dwProcessSamples(poRecord))
                    {
                        freeCurrentBlock(poStorage, false);
                        return dwErr2;
                    }
                }
                llPos += llLast + 1;
                vEmitProgressIfChanged();
            }
            for (CalcProcessData* poRecord : vpoTaking)
                if (const uint32_t dwErr = dwEndOfPass(lPass, poRecord))
                {
                    if (bHolding)
                        freeCurrentBlock(poStorage, false);
                    return dwErr;
                }
        }
        if (bHolding)
            if (const uint32_t dwErr = freeCurrentBlock(poStorage, false))
                return dwErr;
    }
    return 0;
}

void QVX_CalcJob::vFinishResultChannels()
{
    const bool bEverComplete = bIsEverComplete();
    for (QVX_FileChannel* poChannel : vpoGetResultChannels())
    {
        if (!bIsLoopMode())
            poChannel->vSetEnabled(false);
        poChannel->vSetDataValid(bEverComplete, false);
        poChannel->vSetDataExpected(bEverComplete);
        if (bEverComplete)
            Q_EMIT sigSetChCalcProgress(poChannel->sGetName(), 100);
    }
}
