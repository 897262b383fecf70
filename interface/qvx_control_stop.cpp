// SPDX-License-Identifier: GPL-3.0-or-later
// Ending runs: the user's stop and abort, trigger commands during a run, the
// hardware-ready report with the loop statistics, and reading a finished
// acquisition back into the file channels.
#include "interface/qvx_control.h"

#include <QTime>

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "settings/internal/qvx_internalsettingbase.h"
#include "interface/qvx_jobhost.h"
#include "settings/qvx_settings.h"

namespace {
// Engine internal settings the channel input preview changes and its end
// restores.
constexpr int32_t kPreviewOwnedSettings[] = {5, 6, 27, 29};
}  // namespace

void QVX_Control::slSetHardwareBusy(bool bBusy)
{
    // A new run starts on the cards' current setup.
    if (bBusy && !m_bHardwareBusy)
        m_poSettings->m_bSetupChangedDuringRun = false;
    m_bHardwareBusy = bBusy;
}

void QVX_Control::slAbortHardware()
{
    if (m_bStartWaitsForJobs || m_bPreviewWaitsForJobs) {
        // A start that waited for the jobs is given up.
        m_bStartWaitsForJobs = false;
        m_bPreviewWaitsForJobs = false;
        vShowStatus(tr("Aborted"));
    }
    if (!m_bHardwareBusy)
        return;
    QVX_Settings* const poSet = m_poSettings;
    const bool bPreview = poSet->m_bBarChartMode;
    poSet->m_bSetupChangedDuringRun = false;
    poSet->m_bLoopMode = false;
    poSet->m_bFifoMode = false;
    if (bPreview)
        Q_EMIT sigSetBarChartMode(false);

    // While closing, the stop command lets the engine end its transfers and
    // the status thread gives up waiting for the jobs.
    const uint32_t dwResult = m_bClosing ? m_poInterface->stopHardware(true, true, false, true)
                                         : m_poInterface->stopHardware(false, true, true, false);
    slSetHardwareBusy(false);
    vReportInterface(dwResult);

    if (m_bFifoRun) {
        poSet->vSetGUIState(7);
        if (poSet->m_bInputActive) {
            readRunResults();
            Q_EMIT sigDataReady();
            Q_EMIT sigEnablePreview(true);
            Q_EMIT sigModeObjUpdated(false);
        }
    } else {
        poSet->vSetGUIState(2);
    }
    Q_EMIT sigGUIStateChanged();
    Q_EMIT sigEnablePreview(false);

    if (poSet->m_bOutputActive) {
        vShowStatus(tr("Replay Aborted"));
        vResetGeneratorButton();
    } else if (poSet->m_bInputActive) {
        vShowStatus(tr("Acquisition Aborted"));
    }

    m_bRestartPending = false;
    if (poSet->m_bInputActive && !m_bFifoRun)
        invalidateRunChannels();
    Q_EMIT sigDataReady();
    if (!m_bFifoRun)
        Q_EMIT sigUpdateCalculations();
}

void QVX_Control::slStopHardware()
{
    QVX_Settings* const poSet = m_poSettings;
    m_bStartWaitsForJobs = false;
    m_bPreviewWaitsForJobs = false;
    if (poSet->m_bBarChartMode) {
        slAbortHardware();
        return;
    }
    poSet->m_llRunCount = 0;
    if (poSet->m_bLoopMode) {
        // The running cycle ends by itself; no further cycle starts.
        poSet->m_bLoopMode = false;
        m_bLoopStopped = true;
        poSet->vSetGUIState(6);
        Q_EMIT sigEnablePreview(true);
        Q_EMIT sigGUIStateChanged();
    }
    if (poSet->m_bFifoMode) {
        Q_EMIT sigSetStreamMode(false);
        poSet->m_bFifoMode = false;
        const bool bReplayOnly = !poSet->m_bInputActive;
        vReportInterface(m_poInterface->stopHardware(true, bReplayOnly, bReplayOnly, false));
        slSetHardwareBusy(false);
        poSet->vSetGUIState(m_bFifoRun ? 9 : 2);
        Q_EMIT sigGUIStateChanged();
        if (!m_bFifoRun && poSet->m_bInputActive) {
            readRunResults();
            Q_EMIT sigDataReady();
            Q_EMIT sigEnablePreview(true);
            Q_EMIT sigModeObjUpdated(false);
        }
    }
    if (poSet->m_bOutputActive) {
        vReportInterface(m_poInterface->stopHardware(true, true, true, false));
        slSetHardwareBusy(false);
        poSet->vSetGUIState(m_bFifoRun ? 7 : 2);
        Q_EMIT sigGUIStateChanged();
    }
    m_bRestartPending = false;
    Q_EMIT sigAcquisitionAborted();
    vShowStatus(tr("Stopped"));
}

void QVX_Control::slForceTrigger()
{
    vShowStatus(tr("Forcetrigger"));
    vReportInterface(m_poInterface->forceTrigger());
}

void QVX_Control::slToggleTriggerEnable(bool bEnableTrigger)
{
    if (m_bHardwareBusy)
        vReportInterface(m_poInterface->enableTrigger(bEnableTrigger));
    m_poSettings->m_bTriggerEnabled = bEnableTrigger;
}

void QVX_Control::slSetHardwareReady()
{
    QVX_Settings* const poSet = m_poSettings;
    poSet->m_bSetupChangedDuringRun = false;
    slSetHardwareBusy(false);
    if (m_bClosing)
        finishClose();
    if (m_bFifoRun) {
        poSet->vSetGUIState(7);
    } else {
        poSet->vSetGUIState(2);
        // A loop's end, also one the user stopped: the preview was off for
        // its cycles (or asked for while the last one still ran), so it is
        // drawn from the last cycle now.
        if (poSet->m_bLoopMode || m_bLoopStopped) {
            poSet->m_bLoopMode = false;
            m_bLoopStopped = false;
            Q_EMIT sigEnablePreview(true);
            Q_EMIT sigUpdatePreview();
        }
    }
    QVX_InterfaceControl* poCtrl = m_poInterface ? m_poInterface->poGetControl() : nullptr;
    if (poSet->m_bDebugMode && poCtrl) {
        const qint64 llRuns = poCtrl->llGetRunCounter();
        const qint64 llMs = poCtrl->oGetStartTime().msecsTo(poCtrl->oGetReadyTime());
        const QTime oAverage = QTime(0, 0).addMSecs(static_cast<int>(llMs / (llRuns + 1)));
        Q_EMIT sigSetOutputText(QStringLiteral("=> Loop Count   = ") + QString::number(llRuns) + QStringLiteral("\n") +
                                QStringLiteral("=> Elapsed Time = ") + poCtrl->runTimeText() + QStringLiteral("\n") +
                                QStringLiteral("=> Average time per acquisition = ") +
                                oAverage.toString(QStringLiteral("HH:mm:ss.zzz")));
        Q_EMIT sigShowLoopInfo(false);
    }
    Q_EMIT sigGUIStateChanged();
    if (m_poJobControl)
        m_poJobControl->vAnnounceAllJobsReady();
}

void QVX_Control::slLoopNextCycle()
{
    QVX_InterfaceControl* poCtrl = m_poInterface ? m_poInterface->poGetControl() : nullptr;
    if (!m_poSettings->m_bDebugMode || !poCtrl)
        return;
    const qint64 llMs = poCtrl->oGetStartTime().msecsTo(poCtrl->oGetNextCycleTime());
    Q_EMIT sigLoopInfo(poCtrl->llGetRunCounter(), static_cast<int>(llMs / 1000));
}

void QVX_Control::invalidateDisabledDevChannels()
{
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        QVX_DeviceChannel* poDev = poChannel->poToDeviceChannel();
        if (poDev && !poDev->bIsEnabled())
            poDev->vSetDataInvalid();
    }
}

void QVX_Control::announceValidChannels()
{
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        QVX_DeviceChannel* poDev = poChannel->poToDeviceChannel();
        if (!poDev || !poDev->bIsEnabled())
            continue;
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        if (poFile && poFile->bIsDataValid())
            Q_EMIT sigSetChannelValid(poFile, true);
    }
}

void QVX_Control::readRunResults()
{
    QVX_Settings* const poSet = m_poSettings;
    QVX_File* poFile = poSet->poGetCurrentFileStorage();
    if (poSet->m_bFifoMode) {
        Q_EMIT sigSetStreamMode(false);
        poSet->m_bFifoMode = false;
        Q_EMIT sigEnablePreview(true);
        Q_EMIT sigModeObjUpdated(false);
    }
    if (!poSet->m_bBarChartMode) {
        uint32_t dwResult = m_poInterface->updateChannelInfos(poFile);
        if (dwResult == 0) {
            invalidateDisabledDevChannels();
            dwResult = m_poInterface->importFile(poFile, true, false, false, nullptr, nullptr);
        }
        if (dwResult != 0) {
            slErrorOccurred(dwResult, 0);
            return;
        }
        announceValidChannels();
        Q_EMIT sigUpdateCalculations();
        return;
    }
    for (int32_t lId : kPreviewOwnedSettings) {
        if (QVX_InternalSettingBase* poEntry = poSet->poGetInternalSetting(lId))
            poEntry->vCopyValue();
    }
    m_poInterface->writeEngineSettings();
    if (poFile)
        m_poInterface->closeFile(poFile);
    poSet->vSetUseTmpFile(m_bSavedKeepInMemory);
    poSet->vSetKeepInRAM(m_bSavedRunStorage);
    poSet->m_bBarChartMode = false;
}

void QVX_Control::slReadChannelsFromFile(QVX_File* poFile)
{
    if (m_poInterface->importFile(poFile, false, true, false, nullptr, nullptr) == 0) {
        Q_EMIT sigUpdateDlgChannels();
        Q_EMIT sigDataReady();
    }
}

void QVX_Control::slUpdateChannelInfos(QVX_File* poFile)
{
    m_poInterface->updateChannelInfos(poFile);
}

void QVX_Control::slCloseFile(QVX_File* poFile)
{
    m_poInterface->closeFile(poFile);
}

void QVX_Control::slInvalidateDevFileChannels()
{
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        if (!poChannel->poToDeviceChannel())
            continue;
        if (QVX_FileChannel* poFile = poChannel->poGetFileChannel()) {
            poFile->vSetDataValid(false, true);
            Q_EMIT sigSetChannelValid(poFile, false);
        }
    }
}

void QVX_Control::slCreateNewFileAIChannel(const QString& sChName)
{
    auto* poChannel = new QVX_FileAIChannel(m_poSettings->lGetNextFileChannelId());
    poChannel->vSetName(sChName);
    m_poSettings->vAddFileChannel(poChannel);
}

void QVX_Control::slUpdateCalculatedChannel(const QString& sName)
{
    Q_UNUSED(sName)
    Q_EMIT sigDataReady();
}
