// SPDX-License-Identifier: GPL-3.0-or-later
// Starting single and continuous runs: trigger and side checks, setups,
// the target data file, the user's questions and the start itself.
#include "interface/qvx_control.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMessageBox>
#include <QThread>

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_channel.h"
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_controlpeers.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "interface/qvx_jobhost.h"
#include "settings/qvx_projectaccess.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

namespace {
constexpr uint32_t kNoChannelsEnabled = 0x11000013;
constexpr uint32_t kMixedSides = 0x11000015;
constexpr uint32_t kSettingNotValid = 0x11000006;
constexpr uint32_t kUserCancelled = 0x1100000E;
// Engine internal setting: synchronous IO only (online displays need it).
constexpr int32_t kIdSynchronousIOOnly = 24;

// After a started acquisition: a run into a named data file makes it the
// open project's current data file; a run kept in the temporary storage
// means the project's data file no longer holds the current data.
void vMarkProjectCurrentFile(QVX_Settings* poSet, const QVX_File* poTarget)
{
    QVX_ProjectAccess* poProject = poSet->poGetProject();
    if (!poProject || !poProject->bIsOpen())
        return;
    if (poSet->bGetUseTmpFile())
        poProject->vMarkDataNotStored();
    else if (poTarget)
        poProject->vSetCurrentFile(poTarget->sGetPath());
}
}  // namespace

void QVX_Control::vWarnNoValidTrigger()
{
    QMessageBox::warning(nullptr, tr("No Valid Trigger"),
                         tr("No valid trigger mode selected. Please set a valid trigger mode in the trigger dialog."),
                         QMessageBox::Ok);
}

bool QVX_Control::bAskStartWithoutTrigger(bool bLoop)
{
    const QString sText =
        bLoop ? tr("No trigger source selected. Select external or channel trigger source from the table within the "
                   "trigger dialog. Do you want to start the hardware without trigger source?")
              : tr("No trigger source selected. Select external or channel trigger source from the table within the "
                   "trigger dialog. Do you want to start the hardware without trigger source ?");
    return QMessageBox::question(nullptr, tr("No trigger source"), sText, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void QVX_Control::vSetRunSidesFromMasks()
{
    m_bReplayRun = false;
    m_bAcquisitionRun = false;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_SettingChMask* poMask = m_poSettings->poGetChMaskSetting(i);
        if (!poMask)
            continue;
        m_bReplayRun = m_bReplayRun || poMask->bIsAnyOutputEnabled();
        m_bAcquisitionRun = m_bAcquisitionRun || poMask->bIsAnyInputEnabled();
    }
}

void QVX_Control::abortAndWaitForJobs()
{
    slAbortHardware();
    if (m_poJobControl)
        m_poJobControl->bWaitForAllJobsReady(QStringLiteral("Aborting the run"));
}

void QVX_Control::slStartSingle()
{
    QVX_Settings* const poSet = m_poSettings;
    if (poSet->m_bNoValidTriggerMode) {
        vWarnNoValidTrigger();
        vResetGeneratorButton();
        return;
    }
    if (m_bHardwareBusy) {
        if (!poSet->m_bBarChartMode) {
            vShowStatus(tr("Start not possible: a run is active"));
            vResetGeneratorButton();
            return;
        }
        abortAndWaitForJobs();
    }
    if (m_poJobControl && !m_poJobControl->bAllJobsReady()) {
        // The last run's calculations and displays are not done yet: the
        // start waits for them (slStartWhenJobsReady) instead of being
        // lost, and a stop or an abort before that drops it. The
        // generator's button keeps "Stop" meanwhile.
        qInfo() << "Start waits: jobs" << m_poJobControl->vlGetPendingJobIds() << "are not ready yet";
        if (!m_bStartWaitsForJobs && !m_bPreviewWaitsForJobs)
            vShowStatus(tr("Start waits for the calculations and displays ..."));
        m_bStartWaitsForJobs = true;
        m_bPreviewWaitsForJobs = false;
        return;
    }
    m_bStartWaitsForJobs = false;
    m_bPreviewWaitsForJobs = false;
    m_lRunKind = 1;

    const uint32_t dwAverages = poSet->dwGetMaxAveragingCount();
    if (dwAverages != 0) {
        poSet->m_llRunCount = dwAverages;
        startLoop(false);
        return;
    }
    poSet->m_llRunCount = 0;

    if (!poSet->bGetUseTmpFile()) {
        if (QVX_File* poCurrent = poSet->poGetCurrentFileStorage())
            m_poInterface->closeFile(poCurrent);
        else if (QVX_ProjectAccess* poProject = poSet->poGetProject())
            poProject->vCloseCurrentFile();
    }
    // A run that keeps its data takes the memory storage.
    poSet->vSetKeepInRAM(true);
    QVX_File* poTarget = poSet->poGetAcquisitionFileStorage();
    m_bReplayRun = false;
    m_bAcquisitionRun = false;

    if (poSet->dwGetDeviceCount() == 0) {
        slErrorOccurred(kNoChannelsEnabled, kModuleInterface);
        return;
    }
    vSetRunSidesFromMasks();

    uint32_t dwResult = 0;
    if (!m_bReplayRun && !m_bAcquisitionRun) {
        slErrorOccurred(kNoChannelsEnabled, kModuleInterface);
        return;
    }
    if (m_bReplayRun && m_bAcquisitionRun) {
        slErrorOccurred(kMixedSides, kModuleInterface);
        return;
    }
    if (m_bAcquisitionRun) {
        dwResult = m_poInterface->prepareTargetFile(poTarget);
        if (dwResult == kUserCancelled)
            return;
    }

    const QVX_SettingMode* poMode = poSet->poGetSettingMode();
    if (!poMode) {
        slErrorOccurred(kSettingNotValid, kModuleControl);
        return;
    }
    m_bFifoRun = poMode->bIsFifoMode();
    if (m_bReplayRun)
        dwResult = m_poInterface->setupOutputHardware();

    if (m_bAcquisitionRun) {
        if (dwResult != 0) {
            slErrorOccurred(dwResult, kModuleInterface);
            return;
        }
        const bool bSpeedOk = poSet->bFifoRateWithinLimit();
        const QVX_DisplayPresence* poDisplays = QVX_DisplayPresence::poGetRegistered();
        const bool bDisplaysShowChannels = poDisplays && poDisplays->bDisplaysShowChannels();
        if (m_bFifoRun && bDisplaysShowChannels) {
            auto* poSync = dynamic_cast<QVX_InternalSettingBool*>(poSet->poGetInternalSetting(kIdSynchronousIOOnly));
            if (poSync && !poSync->bGetValue()) {
                Q_EMIT sigSetOutputText(
                    QStringLiteral("Asynchronous IO and online display do not work together.\nAsyncIO will be "
                                   "deactivated."));
                poSync->vSetValue(true);
                m_poInterface->writeEngineSetting(poSync);
            }
            if (poSet->m_bAskDisableFifoOnlineData) {
                if (poSet->m_bSequenceRunning) {
                    poSet->m_bFifoOnlineDataEnabled = false;
                } else if (!bSpeedOk) {
                    bool bDoNotAsk = false;
                    const auto eAnswer = QVX_DlgDoNotAskAgainMessageBox::question(
                        &bDoNotAsk, nullptr, tr("Fifo online display data"),
                        tr("The Fifo transfer speed exceeds ") + QString::number(poSet->m_dwFifoOnlineDataLimitMBs) +
                            tr(" MB/s. To avoid buffer overruns it is recommended to disable the online display "
                               "data.\n\nDo you want to disable the online displays while Fifo acquisition is "
                               "running ?\n"));
                    poSet->m_bFifoOnlineDataEnabled = eAnswer != QMessageBox::Yes;
                    if (bDoNotAsk)
                        poSet->m_bAskDisableFifoOnlineData = false;
                }
            }
        }
        dwResult = m_poInterface->setupInputHardware();
    }
    if (dwResult != 0) {
        slErrorOccurred(dwResult, kModuleInterface);
        return;
    }

    QVX_InterfaceControl* poCtrl = m_poInterface->poGetControl();
    if (poCtrl && !poCtrl->bIsTrigSourceSelected() && !bAskStartWithoutTrigger(false)) {
        Q_EMIT sigGUIStateChanged();
        vResetGeneratorButton();
        return;
    }

    poSet->m_bLoopMode = false;
    poSet->m_bFifoMode = m_bFifoRun;
    poSet->m_bInputActive = m_bAcquisitionRun;
    poSet->m_bOutputActive = m_bReplayRun;

    if (m_bFifoRun) {
        poSet->vSetGUIState(8);
        Q_EMIT sigEnablePreview(false);
        Q_EMIT sigGUIStateChanged();
        vShowStatus(tr("Fifo start ..."));
    } else {
        poSet->vSetGUIState(3);
        Q_EMIT sigEnablePreview(true);
        Q_EMIT sigGUIStateChanged();
        vShowStatus(m_bAcquisitionRun ? tr("Singleshot") : tr("Replay start"));
    }
    slSetHardwareBusy(true);

    if (m_bAcquisitionRun) {
        resetAverages();
        invalidateRunChannels();
        if (m_poJobControl) {
            m_poJobControl->vSetLoopJobsDataNotValid();
            m_poJobControl->vSetAllRegisteredJobsReady(false);
        }
    }
    if (poCtrl)
        poCtrl->vSetAutoTrigTimerStarted(false);
    if (m_bReplayRun)
        dwResult = m_poInterface->startOutput(true);
    else
        dwResult = m_poInterface->startInput(poTarget, true);
    if (dwResult != 0) {
        slErrorOccurred(dwResult, kModuleInterface);
        return;
    }
    if (m_bAcquisitionRun)
        vMarkProjectCurrentFile(poSet, poTarget);

    if (m_bFifoRun) {
        m_llLastTransfSamples = 0;
        vRestartSpeedTimer();
        m_llFirstSpeedNs = 0;
        Q_EMIT sigSetStreamMode(true);
    }
    m_llRunStartNs = llNowNs();
    m_llWaitTriggerNs = 0;
    if (poSet->m_bDebugMode)
        Q_EMIT sigSetOutputText(sOutputTime() + QStringLiteral(" => ") +
                                (m_bAcquisitionRun ? QStringLiteral("Acquisition Start ...")
                                                   : QStringLiteral("Replay Start ...")));
}

void QVX_Control::slStartWhenJobsReady(bool bReady)
{
    if ((!m_bStartWaitsForJobs && !m_bPreviewWaitsForJobs) || !bReady || m_bClosing)
        return;
    // The report was queued: the state may have changed since.
    if (m_poJobControl && !m_poJobControl->bAllJobsReady())
        return;
    if (m_bPreviewWaitsForJobs) {
        m_bPreviewWaitsForJobs = false;
        slStartBarChartMode();
        return;
    }
    m_bStartWaitsForJobs = false;
    slStartSingle();
}

void QVX_Control::slStartLoop()
{
    startLoop(false);
}

void QVX_Control::slRestartLoop()
{
    startLoop(true);
}

bool QVX_Control::startLoop(bool bRestart)
{
    QVX_Settings* const poSet = m_poSettings;
    if (poSet->m_bNoValidTriggerMode) {
        vWarnNoValidTrigger();
        return false;
    }
    if (m_bHardwareBusy) {
        if (!poSet->m_bBarChartMode) {
            vShowStatus(tr("Start not possible: a run is active"));
            return false;
        }
        abortAndWaitForJobs();
    }
    // A loop replaces a single or preview start that still waited for the
    // jobs.
    m_bStartWaitsForJobs = false;
    m_bPreviewWaitsForJobs = false;
    m_lRunKind = 2;
    if (!bRestart)
        poSet->vResetAutoStoreCounter();
    if (!poSet->bGetUseTmpFile()) {
        if (QVX_File* poCurrent = poSet->poGetCurrentFileStorage())
            m_poInterface->closeFile(poCurrent);
    }
    // A run that keeps its data takes the memory storage.
    poSet->vSetKeepInRAM(true);
    QVX_File* poTarget = poSet->poGetAcquisitionFileStorage();
    vSetRunSidesFromMasks();

    uint32_t dwResult = 0;
    if (m_bReplayRun) {
        dwResult = m_poInterface->setupOutputHardware();
        if (dwResult == 0 && m_bAcquisitionRun) {
            dwResult = m_poInterface->setupInputHardware();
            if (dwResult == 0) {
                dwResult = m_poInterface->prepareTargetFile(poTarget);
                if (dwResult == kUserCancelled)
                    return false;
            }
        }
    } else if (m_bAcquisitionRun) {
        dwResult = m_poInterface->setupInputHardware();
        if (dwResult == 0) {
            dwResult = m_poInterface->prepareTargetFile(poTarget);
            if (dwResult == kUserCancelled)
                return false;
        }
    } else {
        dwResult = kNoChannelsEnabled;
    }
    if (dwResult != 0) {
        slErrorOccurred(dwResult, kModuleInterface);
        return false;
    }

    QVX_InterfaceControl* poCtrl = m_poInterface->poGetControl();
    if (poCtrl && !poCtrl->bIsTrigSourceSelected() && !bAskStartWithoutTrigger(true)) {
        Q_EMIT sigGUIStateChanged();
        return false;
    }

    poSet->vSetGUIState(5);
    Q_EMIT sigEnablePreview(false);
    Q_EMIT sigGUIStateChanged();
    vShowStatus(tr("Continuous"));
    poSet->m_bLoopMode = true;
    m_bLoopStopped = false;
    poSet->m_bFifoMode = false;
    poSet->m_bInputActive = m_bAcquisitionRun;
    poSet->m_bOutputActive = m_bReplayRun;

    slSetHardwareBusy(true);
    if (m_bAcquisitionRun) {
        resetAverages();
        invalidateRunChannels();
        if (m_poJobControl) {
            m_poJobControl->vSetLoopJobsDataNotValid();
            m_poJobControl->vSetAllRegisteredJobsReady(false);
        }
    }
    m_bRestartPending = false;
    Q_EMIT sigHwSettingsChanged();
    m_llRunStartNs = llNowNs();
    if (poCtrl)
        poCtrl->vSetAutoTrigTimerStarted(false);

    // With both sides the output runs first; the input start decides.
    if (m_bReplayRun)
        dwResult = m_poInterface->startOutput(true);
    if (m_bAcquisitionRun)
        dwResult = m_poInterface->startInput(poTarget, true);
    if (dwResult != 0) {
        slErrorOccurred(dwResult, kModuleInterface);
        Q_EMIT sigClockObjUpdated(false);
        return false;
    }
    if (m_bAcquisitionRun)
        vMarkProjectCurrentFile(poSet, poTarget);

    if (poSet->m_bDebugMode) {
        QString sWhat = QStringLiteral("Replay Start ...");
        if (m_bAcquisitionRun && m_bReplayRun)
            sWhat = QStringLiteral("Acquisition and Replay Start ...");
        else if (m_bAcquisitionRun)
            sWhat = QStringLiteral("Acquisition Start ...");
        Q_EMIT sigShowLoopInfo(true);
        Q_EMIT sigSetOutputText(sOutputTime() + QStringLiteral(" => ") + sWhat);
    }
    Q_EMIT sigClockObjUpdated(false);
    return true;
}

void QVX_Control::restartRun()
{
    if (m_lRunKind == 1) {
        slSetHardwareBusy(false);
        slStartSingle();
    } else if (m_lRunKind == 2) {
        slSetHardwareBusy(false);
        startLoop(false);
    }
}

void QVX_Control::executeShortcutCommand(int lCommand)
{
    switch (lCommand) {
    case 0x1000:
        slStartSingle();
        break;
    case 0x2000:
        if (m_bHardwareBusy)
            slStopHardware();
        else
            startLoop(false);
        break;
    case 0x4000:
        slForceTrigger();
        break;
    case 0x7000:
        if (!m_bHardwareBusy)
            slResetHardware();
        break;
    default:
        break;
    }
}

void QVX_Control::resetAverages()
{
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        if (QVX_AvFileAIChannel* poAv = poChannel->poGetAvFileAIChannel())
            poAv->vResetAvgCount();
    }
}

void QVX_Control::invalidateRunChannels()
{
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        if (!poFile)
            continue;
        if (poChannel->poToDeviceChannel()) {
            poFile->vSetDataValid(false, true);
            poFile->vSetComplete(m_bHardwareBusy);
            Q_EMIT sigSetChannelValid(poFile, false);
        }
        if (poFile->bIsEnabled())
            vInvalidateEnabledFileChannel(poChannel, poFile);
    }
}

void QVX_Control::vInvalidateEnabledFileChannel(QVX_Channel* poChannel, QVX_FileChannel* poFile)
{
    poFile->vSetDataValid(false, true);
    bool bComplete = true;
    if (QVX_AvFileAIChannel* poAv = poChannel->poGetAvFileAIChannel())
        bComplete = poAv->bNextRunCompletes() && !m_bRestartPending;
    poFile->vSetComplete(bComplete);
    Q_EMIT sigSetChannelValid(poFile, false);
}

void QVX_Control::invalidateFileChannels()
{
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels()) {
        if (poChannel->poToDeviceChannel())
            continue;
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        if (poFile && poFile->bIsEnabled())
            vInvalidateEnabledFileChannel(poChannel, poFile);
    }
}
