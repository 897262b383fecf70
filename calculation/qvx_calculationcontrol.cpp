// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/qvx_calculationcontrol.h"

#include "calculation/jobs/qvx_pluginmanager.h"
#include "calculation/qvx_jobtypeid.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QThread>

#include <algorithm>
#include <memory>

#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

QVX_CalculationControl::QVX_CalculationControl(QVX_Control *poControl, QVX_Settings *poSettings,
                                               QVX_CalculationData *poCalculationData, QObject *poParent)
    : QObject(poParent)
    , m_poControl(poControl)
    , m_poSettings(poSettings)
    , m_poCalculationData(poCalculationData)
    , m_poJobControl(QVX_JobControl::poGetInstance())
{
}

void QVX_CalculationControl::vConnectJob(QVX_CalcJob *poJob, bool bClone)
{
    if (m_poControl) {
        connect(poJob, &QVX_Job::sigErrorOccurred, m_poControl,
                qOverload<uint, uint>(&QVX_Control::slErrorOccurred));
        if (!bClone) {
            // Blocking across threads; on the GUI thread itself a blocking
            // call would deadlock, so the report goes there directly.
            QVX_Control *poControl = m_poControl;
            connect(
                poJob, &QVX_Job::sigShowMessage, poControl,
                [poControl](int lType, const QString &sTitle, const QString &sText) {
                    if (QThread::currentThread() == poControl->thread()) {
                        poControl->slShowMessage(lType, sTitle, sText);
                        return;
                    }
                    vCallBlockingQueued(poControl, poControl,
                                        [&] { poControl->slShowMessage(lType, sTitle, sText); });
                },
                Qt::DirectConnection);
        }
    }
    connect(poJob, &QVX_CalcJob::sigWakeUpJobThreads, this, &QVX_CalculationControl::slWakeUpJobThreads);
    connect(poJob, &QVX_Job::sigStartJob, this, &QVX_CalculationControl::slStartJobs);
    if (!bClone)
        connect(poJob, &QVX_CalcJob::sigMessage, this, &QVX_CalculationControl::slMessage);
    if (m_poControl) {
        connect(m_poControl, &QVX_Control::sigUpdateCalculations, poJob, &QVX_CalcJob::slAcquisitionDone);
        connect(m_poControl, &QVX_Control::sigAcquisitionAborted, poJob, &QVX_CalcJob::slAcquisitionAborted);
        connect(m_poControl, &QVX_Control::sigAcquisitionAborted, poJob, &QVX_CalcJob::slCutLoopRun);
        connect(m_poControl, &QVX_Control::sigCursorChanged, poJob, &QVX_CalcJob::slCursorChanged);
        connect(m_poControl, &QVX_Control::sigCursorUpdated, poJob, &QVX_CalcJob::slCursorUpdated);
        connect(m_poControl, &QVX_Control::sigCutOffUpdated, poJob, &QVX_CalcJob::slCutOffChanged);
        connect(m_poControl, &QVX_Control::sigCutOffUpdated, poJob, &QVX_CalcJob::slCutOffUpdated);
        connect(m_poControl, &QVX_Control::sigHwSettingsChanged, poJob, &QVX_CalcJob::slHwSettingsChanged);
    }
    connect(poJob, &QVX_CalcJob::sigSetCalcJobAborted, this, &QVX_CalculationControl::sigSetCalcJobAborted);
    // The job waits for the answer: blocking across threads, direct when
    // the question comes from the GUI thread itself.
    connect(
        poJob, &QVX_CalcJob::sigShowMsgBox, this,
        [this, poJob](QString sTitle, QString sText, QMessageBox::StandardButtons eButtons, bool *pbDoNotAsk,
                      QMessageBox::StandardButton *peClicked) {
            if (QThread::currentThread() == thread()) {
                Q_EMIT sigShowMsgBox(sTitle, sText, eButtons, pbDoNotAsk, peClicked);
                return;
            }
            // The job is the token: the answer comes back ordered after the
            // question.
            vCallBlockingQueued(this, poJob, [&] {
                poJob->vQuestionReceived();
                Q_EMIT sigShowMsgBox(sTitle, sText, eButtons, pbDoNotAsk, peClicked);
                poJob->vQuestionAnswered();
            });
        },
        Qt::DirectConnection);
    connect(poJob, &QVX_CalcJob::sigExecCommand, this, &QVX_CalculationControl::sigExecCommand,
            Qt::DirectConnection);
    if (poJob->lGetJobKind() == 0) {
        connect(poJob, &QVX_CalcJob::sigJobDataNotValid, this, &QVX_CalculationControl::sigJobDataNotValid);
        connect(poJob, &QVX_CalcJob::sigSetCalcProgress, this, &QVX_CalculationControl::slSetJobProgress);
        connect(poJob, &QVX_CalcJob::sigSetCalcValueInfo, this, &QVX_CalculationControl::sigSetCalcValueInfo);
        return;
    }
    connect(poJob, &QVX_CalcJob::sigSetChCalcProgress, this, &QVX_CalculationControl::sigSetChCalcProgress);
    connect(poJob, &QVX_CalcJob::sigCalculatingChannel, this, &QVX_CalculationControl::sigCalculatingChannel);
    connect(poJob, &QVX_CalcJob::sigChNameChanged, this, &QVX_CalculationControl::sigChNameChanged);
    if (!bClone) {
        connect(poJob, &QVX_CalcJob::sigChColorChanged, this, &QVX_CalculationControl::sigChColorChanged);
        connect(poJob, &QVX_CalcJob::sigSetCustomUnit, this, &QVX_CalculationControl::sigSetCustomUnit);
    }
    connect(poJob, &QVX_CalcJob::sigUpdateChannelDialog, this, &QVX_CalculationControl::sigUpdateChannelDialog);
    connect(poJob, &QVX_CalcJob::sigReadChannelsFromFile, this,
            &QVX_CalculationControl::sigReadChannelsFromFile);
    connect(poJob, &QVX_CalcJob::sigAddChToDisplays, this, &QVX_CalculationControl::slAddChToDisplays);
}

QVX_CalcJob *QVX_CalculationControl::poCreateCalcJob(int32_t lJobTypeId,
                                                     const std::vector<QVX_Channel *> &vpoChannels,
                                                     bool bCheckSources)
{
    QVX_CalcJob *poJob = m_poJobControl->poCreateJob(lJobTypeId);
    if (!poJob)
        return nullptr;
    vConnectJob(poJob, false);
    // The check erases what the job cannot take (and tells the user when
    // nothing is left); the job gets the channels that passed.
    std::vector<QVX_Channel *> vpoSources = vpoChannels;
    if (bCheckSources)
        poJob->dwCheckSources(vpoSources);
    m_poJobControl->vAddJob(poJob);
    poJob->vSetSettings(m_poSettings);
    poJob->vSetCalculationData(m_poCalculationData);
    poJob->vSetSourceChannels(vpoSources);
    // The plug-in preparation: a plug-in job creates its plug-in instance.
    poJob->vSetCommonSettings();
    return poJob;
}

void QVX_CalculationControl::vRemoveJob(QVX_CalcJob *poJob)
{
    QSet<int32_t> oSeen;
    vRemoveJob(poJob, oSeen);
    slWakeUpJobThreads();
}

bool QVX_CalculationControl::bKeptByUser(const QVX_CalcJob *poJob)
{
    // The channel list marks the results the user keeps when their source
    // goes (the dependency question answered No) as detached.
    if (!poJob)
        return false;
    const std::vector<QVX_FileChannel *> vpoResults = poJob->vpoGetResultChannels();
    return !vpoResults.empty() && std::all_of(vpoResults.begin(), vpoResults.end(),
                       [](const QVX_FileChannel *po) { return po && po->bIsDetached(); });
}

void QVX_CalculationControl::vRemoveJob(QVX_CalcJob *poJob, QSet<int32_t> &roSeen)
{
    if (!poJob || roSeen.contains(poJob->lGetJobId()))
        return;
    roSeen.insert(poJob->lGetJobId());
    poJob->vMarkForRemoval();
    if (m_poSettings)
        m_poSettings->vDetachJob(poJob);
    if (poJob->lGetJobKind() == 0)
        for (QVX_Channel *poSource : poJob->vpoGetSources())
            if (QVX_FileChannel *poFile = poSource ? poSource->poGetFileChannel() : nullptr)
                poFile->dwRemoveCalcValueInfo(poJob->lGetJobId());
    // By id, each looked up again: removing one dependant may already have
    // deleted another (a job fed by two jobs of the chain).
    QVector<int32_t> vlDependants;
    for (const QVX_Job *poDepend : poJob->voGetDependJobs())
        vlDependants << poDepend->lGetJobId();
    for (int32_t lId : vlDependants) {
        QVX_CalcJob *poDepend = qobject_cast<QVX_CalcJob *>(m_poJobControl->poGetJob(lId));
        if (roSeen.contains(lId) || bKeptByUser(poDepend))
            continue;
        vRemoveJob(poDepend, roSeen);
    }
    if (!poJob->bIsLoopMode())
        m_poJobControl->bDeleteJob(poJob->lGetJobId());
}

void QVX_CalculationControl::vAddClonedJob(QVX_CalcJob *poJob)
{
    if (!poJob)
        return;
    vConnectJob(poJob, true);
    m_poJobControl->vAddJob(poJob);
    poJob->vSetSettings(m_poSettings);
    poJob->vSetCalculationData(m_poCalculationData);
    poJob->bPrepareStart();
    m_poJobControl->vStartJobs();
    Q_EMIT sigNewCalcJobsCreated();
}

void QVX_CalculationControl::slRemoveChannelFromJobs(QVX_Channel *poChannel)
{
    // Over a snapshot of ids, each looked up again: dropping a source may
    // let a job go while the list is walked.
    QVector<int32_t> vlIds;
    for (QVX_Job *poJob : m_poJobControl->voGetJobs())
        if (qobject_cast<QVX_CalcJob *>(poJob))
            vlIds << poJob->lGetJobId();
    for (int32_t lId : vlIds) {
        QVX_CalcJob *poJob = qobject_cast<QVX_CalcJob *>(m_poJobControl->poGetJob(lId));
        if (!poJob || poJob->bGetRemoveRequest() || !poChannel)
            continue;
        // Only a job that used the channel is touched: a job without
        // sources of its own (a generator) must not end because some
        // channel went away.
        const std::vector<QVX_Channel *> &vpoSources = poJob->vpoGetSources();
        if (std::none_of(vpoSources.begin(), vpoSources.end(), [poChannel](const QVX_Channel *poSource) {
                return poSource && poSource->sGetName() == poChannel->sGetName();
            }))
            continue;
        if (poJob->vRemoveSourceChannel(poChannel) > 0)
            continue;
        poJob->vSetLoopMode(false);
        poJob->vSetQuitAfterWakeUp(true);
        if (poJob->lGetJobKind() == 0)
            poJob->vMarkForRemoval();
        poJob->slWakeUpCalcJob();
    }
}

void QVX_CalculationControl::vTellSourcesNeeded(int lJobTypeId) const
{
    // Which kinds of channel the type takes, from its registered prototype.
    const QVX_CalcJob *poPrototype = m_poJobControl->poGetJobTypePrototype(lJobTypeId);
    const uint32_t dwTypes = poPrototype ? poPrototype->dwGetSupportedChannelTypes() : 0;
    const bool bAnalog = dwTypes & (QVX_Channel::kTypeDevAI | QVX_Channel::kTypeFileAI | QVX_Channel::kTypeAvFileAI);
    const bool bDigital =
        dwTypes & (QVX_Channel::kTypeDevDI | QVX_Channel::kTypeFileDI | QVX_Channel::kTypeDigitalBus);
    const QString sKinds = bAnalog && bDigital ? tr("analog or digital channels")
                           : bDigital          ? tr("digital channels")
                                               : tr("analog channels");
    QMessageBox::information(nullptr, QCoreApplication::translate("QVX_CalcJob", "No valid source channels"),
                             tr("\"%1\" needs source channels to calculate with: %2.\nSelect them in the "
                                "\"Input Channels\" list, or acquire or import data first.")
                                 .arg(m_poJobControl->sGetJobTypeName(lJobTypeId), sKinds),
                             QMessageBox::Ok);
}

void QVX_CalculationControl::slDoCalculation(int lJobTypeId, std::vector<QVX_Channel *> vpoCalcChannels)
{
    CalcGroupEntry oGroup;
    oGroup.vInit();
    // Without a channel there is nothing to calculate: the user learns
    // which channels the calculation takes instead of seeing nothing.
    if (m_poJobControl->bJobTypeNeedsSources(lJobTypeId) && vpoCalcChannels.empty()) {
        vTellSourcesNeeded(lJobTypeId);
        return;
    }
    if (m_poJobControl->bIsMultiSourceJobType(lJobTypeId)) {
        QVX_CalcJob *poJob = poCreateCalcJob(lJobTypeId, vpoCalcChannels, true);
        if (!poJob)
            return;
        // Refused (the check has said why): no dialog for a calculation
        // that cannot start.
        if (poJob->vpoGetSources().empty() && m_poJobControl->bJobTypeNeedsSources(lJobTypeId)) {
            m_poJobControl->bDeleteJob(poJob->lGetJobId());
            return;
        }
        if (poJob->bExecSettingsDialog(nullptr))
            poJob->vLinkPreJobs();
        else
            m_poJobControl->bDeleteJob(poJob->lGetJobId());
        return;
    }
    // The dialog shows the first channel of the selection the calculation
    // takes; when it takes none of them the check says why and no dialog
    // opens for a calculation that cannot start.
    std::vector<QVX_Channel *> vpoUsable = vpoCalcChannels;
    QVX_CalcJob *poTemplate = poCreateCalcJob(lJobTypeId, {}, false);
    if (!poTemplate)
        return;
    poTemplate->dwCheckSources(vpoUsable);
    if (vpoUsable.empty() && m_poJobControl->bJobTypeNeedsSources(lJobTypeId)) {
        m_poJobControl->bDeleteJob(poTemplate->lGetJobId());
        return;
    }
    if (!vpoUsable.empty())
        poTemplate->vSetSourceChannels({vpoUsable.front()});
    oGroup.vpoRequestedChannels = vpoCalcChannels;
    if (poTemplate->bExecSettingsDialog(&oGroup)) {
        vpoCalcChannels = oGroup.vpoRequestedChannels;
        if (vpoCalcChannels.empty() && m_poJobControl->bJobTypeNeedsSources(lJobTypeId))
            vTellSourcesNeeded(lJobTypeId);
        const int iCount = int(vpoCalcChannels.size());
        const bool bGrouped = poTemplate->lGetJobKind() == 1 && iCount > 1;
        QVector<QVX_CalcJob *> voJobs;
        ++m_llRequestCounter;
        const std::vector<QVX_Channel *> vpoList = m_poSettings ? m_poSettings->oGetChannels() : std::vector<QVX_Channel *>();
        for (int i = 0; i < iCount; ++i) {
            QVX_CalcJob *poJob = poCreateCalcJob(lJobTypeId, {vpoCalcChannels[size_t(i)]}, true);
            if (!poJob)
                continue;
            voJobs << poJob;
            poJob->vSetResultOrder(m_llRequestCounter * 65536 + lSourcePlace(vpoList, vpoCalcChannels[size_t(i)], i));
            poJob->vSetupResultChannels(poTemplate, i, iCount);
            poJob->vLinkPreJobs();
            if (bGrouped) {
                if (i == 0) {
                    m_lGroupCounter = (m_lGroupCounter + 1) % 10000;
                    oGroup.lGroupId = m_lGroupCounter;
                }
                poJob->vSetCalcGroupId(m_lGroupCounter);
            }
        }
        // The template only carried the dialog, which may have marked it
        // to start: it goes before the jobs start, or it would run beside
        // them and leave result channels of its own that nothing computes
        // again (and that the displays then wait for).
        m_poJobControl->bDeleteJob(poTemplate->lGetJobId());
        poTemplate = nullptr;
        for (QVX_CalcJob *poJob : voJobs)
            poJob->bPrepareStart();
        m_poJobControl->vStartJobs();
        Q_EMIT sigNewCalcJobsCreated();
        if (bGrouped) {
            oGroup.vpoRequestedChannels = vpoCalcChannels;
            m_hashGroups.insert(m_lGroupCounter, oGroup);
        }
    }
    if (poTemplate)
        m_poJobControl->bDeleteJob(poTemplate->lGetJobId());
}

int64_t QVX_CalculationControl::lSourcePlace(const std::vector<QVX_Channel *> &rvpoList, QVX_Channel *poSource,
                                             int lRequested)
{
    // A card input's data stand in the list as the input itself.
    QVX_Channel *poListed = poSource;
    if (QVX_FileChannel *poFile = poSource ? poSource->poGetFileChannel() : nullptr; poFile == poSource)
        if (QVX_DeviceChannel *poCard = poFile->poToDeviceChannel())
            poListed = poCard;
    const auto it = std::find(rvpoList.begin(), rvpoList.end(), poListed);
    const int64_t llPlace = it != rvpoList.end() ? int64_t(it - rvpoList.begin()) : int64_t(rvpoList.size()) + lRequested;
    return std::min<int64_t>(llPlace, 65534) + 1;
}

void QVX_CalculationControl::slStartJobs()
{
    m_poJobControl->vStartJobs();
}

void QVX_CalculationControl::slWakeUpJobThreads()
{
    m_poJobControl->slTimerWakeUpThreads();
}

void QVX_CalculationControl::slRestartJobsWithChannel(std::vector<QVX_Channel *> *pvpoChannels)
{
    if (pvpoChannels) {
        // The sender's list keeps its order (its positions are outputs):
        // the comparison sorts a copy.
        std::vector<QVX_Channel *> vpoChanged = *pvpoChannels;
        std::sort(vpoChanged.begin(), vpoChanged.end());
        for (QVX_Job *poJob : m_poJobControl->voGetJobs()) {
            QVX_CalcJob *poCalc = qobject_cast<QVX_CalcJob *>(poJob);
            if (!poCalc)
                continue;
            std::vector<QVX_Channel *> vpoSources = poCalc->vpoGetSources();
            std::sort(vpoSources.begin(), vpoSources.end());
            std::vector<QVX_Channel *> vpoShared;
            std::set_intersection(vpoSources.begin(), vpoSources.end(), vpoChanged.begin(), vpoChanged.end(),
                                  std::back_inserter(vpoShared));
            if (vpoShared.empty())
                continue;
            poCalc->vSetCalculated(false);
            poCalc->vResetDependentJobsDone();
            poCalc->vSetDone(false);
            poCalc->vSetDependentJobsDataNotValid();
            poCalc->vNotifyResultChannels();
        }
    }
    slWakeUpJobThreads();
}

void QVX_CalculationControl::slSetJobProgress(int lJobId, unsigned int dwPercent)
{
    if (m_poSettings && m_poSettings->m_bLoopMode)
        return;
    Q_EMIT sigSetJobProgress(lJobId, dwPercent);
}

void QVX_CalculationControl::slAddChToDisplays(int lCalcGroupId, std::vector<QVX_Channel *> *pvpoChannels)
{
    // The announcing job made this copy for the announcement: it is ours,
    // whatever happened to the job since. It came through a queued emission.
    QVX_HAPPENS_AFTER(pvpoChannels);
    std::unique_ptr<std::vector<QVX_Channel *>> poOwned(pvpoChannels);
    if (!poOwned)
        return;
    auto it = m_hashGroups.find(lCalcGroupId);
    if (it == m_hashGroups.end()) {
        Q_EMIT sigAddChToDisplays(poOwned.get());
        return;
    }
    for (QVX_Channel *poChannel : *poOwned)
        if (poChannel)
            it->lsResultChannelNames << poChannel->sGetName();
    if (it->lsResultChannelNames.size() < int(it->vpoRequestedChannels.size()))
        return;
    QStringList lsNames = it->lsResultChannelNames;
    std::sort(lsNames.begin(), lsNames.end());
    std::vector<QVX_Channel *> vpoFound;
    for (const QString &sName : lsNames)
        if (QVX_Channel *poChannel = m_poSettings ? m_poSettings->poGetChannelByName(sName) : nullptr)
            vpoFound.push_back(poChannel);
    m_hashGroups.erase(it);
    Q_EMIT sigAddChToDisplays(&vpoFound);
}

void QVX_CalculationControl::slMessage(const QString &sText)
{
    const QVX_CalcJob *poJob = qobject_cast<const QVX_CalcJob *>(sender());
    if (!poJob)
        return;
    Q_EMIT sigMessage(QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(": <b>") +
                      poJob->sGetName() + QStringLiteral("</b> (ID:") + QString::number(poJob->lGetJobId()) +
                      QStringLiteral("): ") + sText);
    Q_EMIT sigStatusMessage(sText);
}

void QVX_CalculationControl::slStartPlugInJob(QString sPlugInPath, std::vector<QVX_Channel *> vpoCalcChannels)
{
    if (sPlugInPath.isEmpty())
        return;
    const uint32_t dwError = QVX_PlugInManager::poGetInstance()->dwSelectPlugIn(sPlugInPath);
    if (dwError) {
        if (m_poControl)
            m_poControl->slErrorOccurred(dwError, 0u);
        return;
    }
    slDoCalculation(QVX_JOB_PLUGIN, vpoCalcChannels);
}
