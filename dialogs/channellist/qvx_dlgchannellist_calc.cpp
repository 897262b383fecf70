// SPDX-License-Identifier: GPL-3.0-or-later
// The tree's calculation commands: a new calculation (or a reference copy)
// on the selected channels, the loop mode of the calculations behind
// calculated channels and buses, and a calculation's settings dialog.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QColor>
#include <QDebug>

#include "calculation/calcgroupentry.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// The job threads look at their jobs' flags again.
void vWakeJobThreads(QVX_CalculationControl *poCalcControl)
{
    if (poCalcControl)
        poCalcControl->slWakeUpJobThreads();
    else if (QVX_JobControl *poJobs = QVX_JobControl::poGetInstance())
        QMetaObject::invokeMethod(poJobs, "slTimerWakeUpThreads");
}

// The job's results are stale: it and everything computed from it.
void vInvalidate(QVX_CalcJob *poJob)
{
    poJob->vSetDone(false);
    poJob->vSetDependentJobsDataNotValid();
}

}  // namespace

void QVX_DlgChannelList::slMenuCalculationTriggered(QAction *poCalcAction)
{
    if (!poCalcAction)
        return;
    std::vector<QVX_Channel *> vpoSources;
    dwGatherSelAIChannels();
    dwGatherSelFileChannels();
    // A card input that has acquired data is calculated on those data.
    for (QVX_DevAIChannel *poInput : vpoSelAIChannels) {
        QVX_Channel *poData = poInput->poGetFileAIChannel();
        vpoSources.push_back(poData ? poData : poInput);
    }
    for (QVX_FileChannel *poChannel : vpoSelFileChannels)
        if (poChannel->dwGetType() == QVX_Channel::kTypeFileAI || poChannel->dwGetType() == QVX_Channel::kTypeAvFileAI)
            vpoSources.push_back(poChannel);
    dwGatherSelDIChannels();
    for (QVX_DevDIChannel *poLine : vpoSelDIChannels) {
        QVX_Channel *poData = poLine->poGetFileDIChannel();
        vpoSources.push_back(poData ? poData : poLine);
    }
    for (QVX_FileChannel *poChannel : vpoSelFileChannels)
        if (poChannel->dwGetType() == QVX_Channel::kTypeFileDI)
            vpoSources.push_back(poChannel);
    dwGatherSelBuses();
    vpoSources.insert(vpoSources.end(), vpoSelBuses.begin(), vpoSelBuses.end());

    if (poPlugInManager && poPlugInManager->bIsPlugInAction(poCalcAction)) {
        if (poCalcControl)
            poCalcControl->slStartPlugInJob(poCalcAction->data().toString(), vpoSources);
    } else {
        // A name the registry never offered starts nothing: entering it
        // with id 0 would run an unrelated job type on the user's channels.
        const QString sShortName = poCalcAction->data().toString();
        const auto it = oCalcTypeIds.constFind(sShortName);
        if (it == oCalcTypeIds.constEnd()) {
            qWarning("Calculation: unknown job type \"%s\"", qPrintable(sShortName));
            return;
        }
        if (poCalcControl)
            poCalcControl->slDoCalculation(it.value(), vpoSources);
    }
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_DlgChannelList::slCreateReferenceSignal() { slMenuCalculationTriggered(poActCopyAsReference); }

void QVX_DlgChannelList::slKeepInLoop(bool bState)
{
    auto vSwitch = [bState](QVX_CalcJob *poJob) {
        poJob->vSetLoopMode(bState);
        if (bState) {
            vInvalidate(poJob);
            poJob->vNotifyResultChannels();
            poJob->slStart();
        } else {
            poJob->slWakeUpCalcJob();
        }
    };
    for (QVX_FileChannel *poChannel : vpoSelFileChannels) {
        QVX_CalcJob *poJob = poChannel->poGetProducingJob();
        if (!poJob)
            continue;
        if (QVX_TreeChannelItem *poItem = oSelFileChannelItems.value(poChannel))
            poItem->vSetLoopOverlay(bState);
        vSwitch(poJob);
    }
    for (QVX_DigitalBus *poBus : vpoSelBuses)
        if (poBus->m_poProducingJob)
            vSwitch(poBus->m_poProducingJob);
    Q_EMIT sigNotifySettingsChanged();
}

QVX_TreeChannelItem *QVX_DlgChannelList::poFindCalcRow(QVX_Channel *poChannel) const
{
    const std::vector<QVX_TreeChannelItem *> *pvpoRows = &vpoAIChannelItems;
    if (poChannel->dwGetType() == QVX_Channel::kTypeFileDI)
        pvpoRows = &vpoDIChannelItems;
    else if (poChannel->dwGetType() == QVX_Channel::kTypeDigitalBus)
        pvpoRows = &vpoBusItems;
    for (QVX_TreeChannelItem *poItem : *pvpoRows)
        if (poItem->poChannel == poChannel)
            return poItem;
    return nullptr;
}

void QVX_DlgChannelList::slCalcSettings()
{
    if (vpoSelFileChannels.empty() || !vpoSelFileChannels.front()->poGetProducingJob())
        return;
    QVX_CalcJob *poJob = vpoSelFileChannels.front()->poGetProducingJob();
    // The dialog may rename or recolour channels before it is cancelled.
    struct Recorded {
        QString sName;
        QString sComment;
        QColor oColor;
    };
    const std::vector<QVX_FileChannel *> vpoSelected = vpoSelFileChannels;
    std::vector<Recorded> voBefore;
    CalcGroupEntry oGroup;
    oGroup.lGroupId = -1;
    for (QVX_FileChannel *poChannel : vpoSelected) {
        voBefore.push_back({poChannel->sGetName(), static_cast<const QVX_Channel *>(poChannel)->sGetComment(), poChannel->oGetColor()});
        oGroup.vpoRequestedChannels.push_back(poChannel);
    }
    const bool bLoopBefore = poJob->bIsLoopMode();

    if (!poJob->bExecSettingsDialog(&oGroup)) {
        for (size_t i = 0; i < vpoSelected.size(); ++i) {
            QVX_FileChannel *poChannel = vpoSelected[i];
            vUpdateFileChannelRow(poChannel);
            if (poChannel->sGetName() != voBefore[i].sName || static_cast<const QVX_Channel *>(poChannel)->sGetComment() != voBefore[i].sComment ||
                poChannel->oGetColor() != voBefore[i].oColor)
                Q_EMIT sigNotifySettingsChanged();
        }
        return;
    }

    if (!bLoopBefore) {
        // Out of loop mode a job runs once; the new settings earn it one
        // more run.
        vInvalidate(poJob);
        poJob->vSetCalculated(false);
    }
    const int32_t lCount = int32_t(oGroup.vpoRequestedChannels.size());
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel *poChannel = oGroup.vpoRequestedChannels[size_t(i)];
        QVX_FileChannel *poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        QVX_CalcJob *poOwner = poFile ? poFile->poGetProducingJob() : nullptr;
        if (!poOwner)
            continue;
        for (QVX_FileChannel *poResult : poOwner->vpoGetResultChannels()) {
            if (QVX_TreeChannelItem *poItem = poFindCalcRow(poResult))
                poItem->vSetName(poResult->sGetName());
            Q_EMIT sigChNameChanged(poResult);
        }
        poOwner->vSetupResultChannels(poJob, i, lCount);
        vInvalidate(poOwner);
        poOwner->vNotifyResultChannels();
        poOwner->vResetForRerun();
    }
    for (QVX_FileChannel *poChannel : vpoSelected) {
        Q_EMIT sigChNameChanged(poChannel);
        if (QVX_TreeChannelItem *poItem = oSelFileChannelItems.value(poChannel))
            poItem->vSetLoopOverlay(poJob->bIsLoopMode());
        vUpdateFileChannelRow(poChannel);
    }
    vWakeJobThreads(poCalcControl);
    if (poJobControl && ((!bLoopBefore && poJob->bIsLoopMode()) || poJob->bGetStartRequest()))
        poJobControl->vStartJobs();
    Q_EMIT sigNotifySettingsChanged();
}
