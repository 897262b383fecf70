// SPDX-License-Identifier: GPL-3.0-or-later
// The run operations of the engine connection: engine commands, the start
// of an acquisition or a replay, stopping, the next run of a loop, the auto
// trigger, the end of a run and the run times.
#include "interface/qvx_interfacecontrol.h"

#include <QCoreApplication>
#include <QTimer>

#include "settings/directdriveraccesslist.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/qvx_projectaccess.h"
#include "interface/qvx_jobhost.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "interface/qvx_statusthread.h"

namespace {

// Engine answers the run operations react to.
constexpr uint32_t kErrCacheFull = 0x30009;     // the in-memory run does not fit the cache
constexpr uint32_t kErrTransferBusy = 0x1000F;  // transfers not ended within the wait
// Our own codes and module id.
constexpr uint32_t kErrNoOutputChannels = 0x11000012;
constexpr uint32_t kErrInvalidData = 0x11000009;
constexpr uint32_t kErrUserCancel = 0x1100000E;
constexpr uint32_t kModuleInterface = 0x22000006;
// Milliseconds of one wait for the end of the transfers.
constexpr uint32_t kWaitSliceMs = 250;
// Status codes.
constexpr int32_t kStatusWaitTrigger = 4;
constexpr int32_t kStatusAcquisition = 8;
// Open mode of the run storage: create or overwrite.
constexpr uint32_t kOpenCreateOverwrite = 6;
constexpr uint32_t kOpenRead = 1;
// Directions of the hardware file.
constexpr uint32_t kHwFileInput = 1;
constexpr uint32_t kHwFileOutput = 2;

}  // namespace

void QVX_InterfaceControl::vConnectRunSignals()
{
    connect(poAutoTrigTimer, &QTimer::timeout, this, &QVX_InterfaceControl::slAutoTrigTimeout,
            Qt::UniqueConnection);
    if (!poStatusThread)
        return;
    // The status thread waits in these emissions until the slot has run on
    // the GUI thread, so the next run starts before its next poll.
    const auto eBlocking =
        static_cast<Qt::ConnectionType>(Qt::BlockingQueuedConnection | Qt::UniqueConnection);
    connect(poStatusThread, &QVX_StatusThread::sigStatusChanged, this,
            &QVX_InterfaceControl::slRunStatusChanged, eBlocking);
    connect(poStatusThread, &QVX_StatusThread::sigReadyForNextRun, this,
            &QVX_InterfaceControl::slNextRunOffered, eBlocking);
    connect(poStatusThread, &QVX_StatusThread::sigHardwareReady, this, &QVX_InterfaceControl::slRunReady,
            Qt::UniqueConnection);
}

void QVX_InterfaceControl::vStartRunPolling()
{
    vConnectRunSignals();
    if (poStatusThread)
        poStatusThread->vStartPolling();
}

uint32_t QVX_InterfaceControl::dwRunCommand(uint32_t dwCmd)
{
    stCmd.dwCmd = dwCmd;
    return oLocked([&]() { return QVXHW_Setup(poEngine, 0, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd)); });
}

uint32_t QVX_InterfaceControl::dwStartCommand(bool bNewRun)
{
    const bool bTrigger = poSettings && poSettings->m_bTriggerEnabled;
    stCmd.dwCmd = bTrigger ? (QVXE_CMD_START | QVXE_CMD_ENABLETRIG) : QVXE_CMD_START;
    return oLocked([&]() {
        // Inside the lock the status thread reads in: a status it reads
        // after this start carries the new run's number, one read before
        // it the number of the run that was aborted or ended.
        if (bNewRun && poStatusThread)
            poStatusThread->vBeginRun();
        return QVXHW_Setup(poEngine, 0, QVXE_SID_CMDSET, 0, &stCmd, sizeof(stCmd));
    });
}

uint32_t QVX_InterfaceControl::resetHardware() { return dwRunCommand(QVXE_CMD_RESET); }

uint32_t QVX_InterfaceControl::resetTimestamps() { return dwRunCommand(QVXE_CMD_RESETTIMESTAMP); }

uint32_t QVX_InterfaceControl::writeSetup() { return dwRunCommand(QVXE_CMD_SETUP); }

uint32_t QVX_InterfaceControl::forceTrigger() { return dwRunCommand(QVXE_CMD_FORCETRIGGER); }

uint32_t QVX_InterfaceControl::enableTrigger(bool bEnable)
{
    return dwRunCommand(bEnable ? QVXE_CMD_ENABLETRIG : QVXE_CMD_DISABLETRIG);
}

uint32_t QVX_InterfaceControl::dwDirectAccessAtStart()
{
    if (!poSettings || !poSettings->m_bDebugMode)
        return 0;
    const DirectDriverAccessList* poList = poSettings->poGetDirectDriverAccessList();
    if (!poList || poList->dwFirstWord != 0 || poList->dwAccessMode != DirectDriverAccessList::MODE_AT_START)
        return 0;
    if (const uint32_t dwResult = writeSetup())
        return dwResult;
    applyDirectDriverAccess();
    return 0;
}

void QVX_InterfaceControl::vCollectRunChannels(QVX_File* poStorage, bool bInvalidateData)
{
    poStorage->voGetSourceChannels().clear();
    for (QVX_Channel* poChannel : poSettings->oGetChannels()) {
        // Only the card's own channels: an imported file channel also
        // answers with the card channel it came from.
        if (!(poChannel->dwGetType() & (QVX_Channel::kTypeDevAI | QVX_Channel::kTypeDevAO |
                                        QVX_Channel::kTypeDevDI | QVX_Channel::kTypeDevDO)))
            continue;
        QVX_DeviceChannel* poDevChannel = poChannel->poToDeviceChannel();
        if (!poDevChannel || !poDevChannel->bIsEnabled())
            continue;
        // The linked companions of analog inputs share the card input.
        if (QVX_DevAIChannel* poAI = poChannel->poToDevAIChannel(); poAI && poAI->bIsLinkedCopy())
            continue;
        poStorage->voGetSourceChannels().append(poDevChannel);
        if (bInvalidateData) {
            if (QVX_FileChannel* poFileChannel = poChannel->poGetFileChannel()) {
                poFileChannel->vSetDataValid(false, false);
                // The card's run data completes with every run.
                poFileChannel->vSetComplete(true);
            }
        }
    }
    if (!bInvalidateData)
        return;
    // The channels that receive card data (averages among them) learn for
    // each next run of a loop whether it completes them, as the first run
    // did at its start.
    for (QVX_Channel* poChannel : poSettings->oGetChannels()) {
        if (poChannel->poToDeviceChannel())
            continue;
        QVX_FileChannel* poFileChannel = poChannel->poGetFileChannel();
        if (!poFileChannel || !poFileChannel->bIsEnabled())
            continue;
        poFileChannel->vSetDataValid(false, false);
        const QVX_AvFileAIChannel* poAv = poChannel->poGetAvFileAIChannel();
        poFileChannel->vSetComplete(!poAv || poAv->bNextRunCompletes());
    }
}

uint32_t QVX_InterfaceControl::dwOpenRunStorage(QVX_File*& rpoStorage, bool bInvalidateData)
{
    for (int iAttempt = 0; iAttempt < 2; ++iAttempt) {
        vCollectRunChannels(rpoStorage, bInvalidateData);
        const uint32_t dwResult = openFile(rpoStorage, kOpenCreateOverwrite);
        if (dwResult != kErrCacheFull)
            return dwResult;
        // The run does not fit into the engine cache: it goes to the
        // temporary file instead.
        poSettings->vSetKeepInRAM(false);
        QVX_File* poFallback = poSettings->poGetCurrentFileStorage();
        if (poFallback && poFallback != rpoStorage) {
            closeFile(rpoStorage);
            rpoStorage = poFallback;
        }
        if (!poFallback)
            return dwResult;
    }
    // A second refusal makes no third attempt; the hardware file call
    // then answers for the storage as it is.
    return 0;
}

uint32_t QVX_InterfaceControl::startInput(QVX_File* poStorage, bool bStartPolling)
{
    if (!poStorage || !poSettings)
        return kErrInvalidData;
    bSetupChanged = false;
    llRunCounter = 0;
    if (const uint32_t dwResult = dwOpenRunStorage(poStorage, false))
        return dwResult;
    if (const uint32_t dwResult =
            oLocked([&]() { return QVXFile_dwSetHwFile(poEngine, poStorage->hGetHandle(), kHwFileInput); }))
        return dwResult;
    if (poSettings->poGetSettingMode() && poSettings->poGetSettingMode()->bIsFifoMode()) {
        ST_QVXE_FILEINFO stInfo{};
        if (const uint32_t dwResult = oLocked(
                [&]() { return QVXFile_dwGetFileInfo(poEngine, poStorage->hGetHandle(), 0, &stInfo); }))
            return dwResult;
        poStorage->vSetFileInfo(stInfo);
    }
    if (const uint32_t dwResult = dwDirectAccessAtStart())
        return dwResult;
    if (const uint32_t dwResult = dwStartCommand(true))
        return dwResult;
    if (bMeasureTimes)
        oStartTime = QDateTime::currentDateTime();
    if (bStartPolling)
        vStartRunPolling();
    return 0;
}

uint32_t QVX_InterfaceControl::startOutput(bool bStartPolling)
{
    bSetupChanged = false;
    llRunCounter = 0;
    if (const uint32_t dwResult = prepareOutputMapping())
        return dwResult;
    if (const uint32_t dwResult = dwDirectAccessAtStart())
        return dwResult;
    const uint32_t dwResult = dwStartCommand(true);
    // Polling starts whatever the start answered, so that the status of a
    // refused start reaches the acquisition control like any other.
    if (bMeasureTimes)
        oStartTime = QDateTime::currentDateTime();
    if (bStartPolling)
        vStartRunPolling();
    return dwResult;
}

uint32_t QVX_InterfaceControl::prepareOutputMapping()
{
    oLocked([&]() { return QVXFile_dwResetOutputMapping(poEngine); });
    if (!poSettings || poSettings->lGetChannelCount() == 0)
        return kErrInvalidData;
    QVX_Device* poCurrentCard = nullptr;
    QVX_File* poLastStorage = nullptr;
    int32_t lAnalog = 0;
    int32_t lDigital = 0;
    bool bMapped = false;
    bool bCardDeclared = false;
    for (QVX_Channel* poChannel : poSettings->oGetChannels()) {
        if (!(poChannel->dwGetType() & (QVX_Channel::kTypeDevAI | QVX_Channel::kTypeDevAO |
                                        QVX_Channel::kTypeDevDI | QVX_Channel::kTypeDevDO)))
            continue;
        QVX_DeviceChannel* poDevChannel = poChannel->poToDeviceChannel();
        if (!poDevChannel || !poDevChannel->bIsEnabled())
            continue;
        QVX_DevAOChannel* poAO = poChannel->poToDevAOChannel();
        QVX_DevDOChannel* poDO = poChannel->poToDevDOChannel();
        const uint32_t dwCard = static_cast<uint32_t>(poDevChannel->lGetCardNumber());
        if (poDevChannel->poGetDevice() != poCurrentCard) {
            poCurrentCard = poDevChannel->poGetDevice();
            lAnalog = 0;
            lDigital = 0;
            bCardDeclared = false;
        }
        if (!poAO && !poDO)
            continue;
        // The card is declared at its first output, also when inputs of the
        // same card come first in the list (the digital lines of an I/O
        // card): the engine maps outputs only of a declared card.
        if (!bCardDeclared) {
            oLocked(
                [&]() { return QVXFile_dwSetOutputCard(poEngine, dwCard, poDevChannel->lGetCardNumber()); });
            bCardDeclared = true;
        }
        QVX_FileChannel* poSource = nullptr;
        if (poAO) {
            QVX_Channel* poAssigned = poAO->poGetAssignedChannel();
            poSource = poAssigned ? poAssigned->poGetFileChannel() : nullptr;
        } else {
            poSource = poDO->poGetAssignedFileDIChannel();
        }
        if (!poSource || !poSource->poGetFile())
            return kErrNoOutputChannels;
        QVX_File* poStorage = poSource->poGetFile();
        if (poStorage != poLastStorage && !poStorage->bIsOpen()) {
            if (const uint32_t dwResult = openFile(poStorage, kOpenRead))
                return dwResult;
        }
        poLastStorage = poStorage;
        const int32_t lSourceIndex = poSource->lGetIndexInFile();
        uint32_t dwResult = 0;
        if (poAO)
            // The last word tells the engine the kind of the source: 1
            // digital, anything else analog.
            dwResult = oLocked([&]() {
                return QVXFile_dwAddOutputMapping(poEngine, dwCard, poStorage->hGetHandle(), lAnalog++,
                                                  lSourceIndex, 0);
            });
        else
            dwResult = oLocked([&]() {
                return QVXFile_dwAddOutputMapping(poEngine, dwCard, poStorage->hGetHandle(), lDigital++,
                                                  lSourceIndex, 1);
            });
        if (dwResult)
            return dwResult;
        bMapped = true;
    }
    if (!bMapped)
        return kErrInvalidData;
    return oLocked(
        [&]() { return QVXFile_dwSetHwFile(poEngine, poLastStorage->hGetHandle(), kHwFileOutput); });
}

uint32_t QVX_InterfaceControl::stopHardware(bool bStop, bool bWait, bool bEndPolling, bool bAbortJobWait)
{
    poAutoTrigTimer->stop();
    uint32_t dwResult = dwRunCommand(bStop ? QVXE_CMD_STOP : QVXE_CMD_ABORT);
    if (bWait) {
        do {
            stCmd.dwTimeout_ms = kWaitSliceMs;
            dwResult = dwRunCommand(QVXE_CMD_WAITREADY);
            // The status thread's reports and the user's clicks go on
            // while the cards' transfers end.
            QCoreApplication::processEvents();
        } while (dwResult == kErrTransferBusy);
    }
    if (bEndPolling && poStatusThread)
        poStatusThread->vStopPolling();
    if (bAbortJobWait && poStatusThread)
        poStatusThread->vSetAbortWait(true);
    return dwResult;
}

uint32_t QVX_InterfaceControl::haltHardware()
{
    if (poStatusThread)
        poStatusThread->vStopPolling();
    poAutoTrigTimer->stop();
    return dwRunCommand(QVXE_CMD_STOP);
}

void QVX_InterfaceControl::markSetupChanged() { bSetupChanged = true; }

void QVX_InterfaceControl::vFailNextRun(uint32_t dwCode)
{
    if (poJobControl)
        poJobControl->vSetAllRegisteredJobsReady(true);
    Q_EMIT sigErrorOccurred(dwCode, kModuleInterface);
}

void QVX_InterfaceControl::slNextRunOffered()
{
    if (poStatusThread && !poStatusThread->bTakeNextRun())
        return;
    slStartNextRun();
}

void QVX_InterfaceControl::slStartNextRun()
{
    poAutoTrigTimer->stop();
    if (++llRunCounter == 1)
        Q_EMIT sigUpdateGuiState();
    uint32_t dwInputs = 0;
    uint32_t dwOutputs = 0;
    for (uint32_t i = 0; poSettings && i < poSettings->dwGetDeviceCount(); ++i) {
        if (const QVX_SettingChMask* poMask = poSettings->poGetChMaskSetting(i)) {
            dwInputs += poMask->dwGetNumAIEnabled() + poMask->dwGetNumDIEnabled();
            dwOutputs += poMask->dwGetNumAOEnabled() + poMask->dwGetNumDOEnabled();
        }
    }
    if (dwInputs == 0 && dwOutputs == 0) {
        if (poJobControl)
            poJobControl->vSetAllRegisteredJobsReady(true);
        return;
    }
    bAutoTrigTimerStarted = false;
    if (dwInputs) {
        if (const uint32_t dwResult = dwPrepareNextInputRun())
            return vFailNextRun(dwResult);
    }
    if (dwOutputs) {
        if (const uint32_t dwResult = dwPrepareNextOutputRun())
            return vFailNextRun(dwResult);
    }
    bSetupChanged = false;
    if (const uint32_t dwResult = dwDirectAccessAtStart())
        return vFailNextRun(dwResult);
    Q_EMIT sigSetHardwareBusy(true);
    if (const uint32_t dwResult = dwStartCommand(false))
        return vFailNextRun(dwResult);
    if (bMeasureTimes) {
        oNextCycleTime = QDateTime::currentDateTime();
        Q_EMIT sigLoopNextCycle();
    }
    Q_EMIT sigNextRunStarted();
}

uint32_t QVX_InterfaceControl::dwPrepareNextInputRun()
{
    if (bSetupChanged) {
        if (const uint32_t dwResult = setupInputHardware())
            return dwResult;
        Q_EMIT sigUpdateGuiElements(false);
    }
    const uint32_t dwMaster = poSettings->dwGetMasterClkDevice();
    if (const QVX_SettingTimestamp* poStamp = poSettings->poGetTimestampSetting(dwMaster)) {
        ST_QVXE_TIMESTAMPSET stSet{};
        poStamp->vGetSettings(stSet);
        if (const uint32_t dwResult = oLocked([&]() {
                return QVXHW_Setup(poEngine, dwMaster, QVXE_SID_TIMESTAMPSET, 0, &stSet, sizeof(stSet));
            }))
            return dwResult;
    }
    closeFile(poSettings->poGetCurrentFileStorage());
    poSettings->vSetKeepInRAM(true);
    QVX_File* poStorage = poSettings->poGetAcquisitionFileStorage();
    if (!poStorage)
        return kErrInvalidData;
    if (const uint32_t dwResult = prepareTargetFile(poStorage); dwResult == kErrUserCancel)
        return dwResult;
    // A run that goes to a named file (automatic naming: a new one for each
    // run) makes that file the project's current data file.
    if (QVX_ProjectAccess* poProject = poSettings->poGetProject();
        poProject && poSettings->bProjectOpen() && !poSettings->bGetUseTmpFile())
        poProject->vSetCurrentFile(poStorage->sGetPath());
    if (const uint32_t dwResult = dwOpenRunStorage(poStorage, true))
        return dwResult;
    const uint32_t dwResult =
        oLocked([&]() { return QVXFile_dwSetHwFile(poEngine, poStorage->hGetHandle(), kHwFileInput); });
    if (dwResult == 0 && poJobControl)
        poJobControl->vSetLoopJobsDataNotValid();
    return dwResult;
}

uint32_t QVX_InterfaceControl::dwPrepareNextOutputRun()
{
    if (!bSetupChanged)
        return 0;
    if (const uint32_t dwResult = setupOutputHardware())
        return dwResult;
    Q_EMIT sigUpdateGuiElements(false);
    bSetupChanged = false;
    return prepareOutputMapping();
}

bool QVX_InterfaceControl::bMultiTriggerMode() const
{
    // The modes that take several trigger events per run are exactly the
    // segmented ones.
    return poModeSetting && poModeSetting->bIsSegmentedMode();
}

void QVX_InterfaceControl::slHwStatusChanged(int lStatus, qint64 llTransfBytes, uint32_t dwHWFillSize,
                                             uint32_t dwSWFillSize, const uint32_t* adwHWFillSizes,
                                             const uint32_t* adwSWFillSizes)
{
    lHwStatus = lStatus;
    if (bAutoTrigger && lStatus == kStatusWaitTrigger && !poAutoTrigTimer->isActive()) {
        vConnectRunSignals();
        const bool bMulti = bMultiTriggerMode();
        poAutoTrigTimer->setSingleShot(!bMulti);
        // A single-trigger run forces at most one trigger; a multi-trigger
        // run re-arms at every wait for trigger.
        if (!bAutoTrigTimerStarted || bMulti) {
            bAutoTrigTimerStarted = true;
            poAutoTrigTimer->start(dwAutoTrigTimeoutMs);
        }
    }
    Q_EMIT sigStatusChanged(lStatus, llTransfBytes, dwHWFillSize, dwSWFillSize, adwHWFillSizes,
                            adwSWFillSizes);
}

void QVX_InterfaceControl::slRunStatusChanged(int lStatus, qint64 llTransfBytes, uint32_t dwHWFillSize,
                                              uint32_t dwSWFillSize, const uint32_t* adwHWFillSizes,
                                              const uint32_t* adwSWFillSizes)
{
    // A report read before the current run began describes a run whose end
    // the start of this one has already dealt with (it aborted it): its
    // "aborted" or "wait for trigger" must not act on the new run.
    if (poStatusThread && poStatusThread->qwGetReportRun() != poStatusThread->qwGetRun())
        return;
    slHwStatusChanged(lStatus, llTransfBytes, dwHWFillSize, dwSWFillSize, adwHWFillSizes, adwSWFillSizes);
}

void QVX_InterfaceControl::slRunReady(quint64 qwRun)
{
    // The ready of a run aborted for a new start arrives after that start:
    // it must not end the run now going.
    if (poStatusThread && qwRun != poStatusThread->qwGetRun())
        return;
    slHardwareReady();
}

void QVX_InterfaceControl::slAutoTrigTimeout()
{
    if (lHwStatus == kStatusWaitTrigger || (bMultiTriggerMode() && lHwStatus == kStatusAcquisition))
        forceTrigger();
}

void QVX_InterfaceControl::slHardwareReady()
{
    poAutoTrigTimer->stop();
    if (bMeasureTimes)
        oReadyTime = QDateTime::currentDateTime();
    Q_EMIT sigHardwareReady();
}

void QVX_InterfaceControl::slHwSettingsChanged()
{
    if (poStatusThread)
        poStatusThread->vResetLoopCounter();
}

QString QVX_InterfaceControl::runTimeText() const { return sRunTimeText(oStartTime, oReadyTime); }

QString QVX_InterfaceControl::sRunTimeText(const QDateTime& oStart, const QDateTime& oReady)
{
    int64_t llMs = 0;
    if (oStart.isValid() && oReady.isValid())
        llMs = oStart.msecsTo(oReady);
    const int64_t llSeconds = llMs / 1000;
    if (llSeconds != 0)
        return QStringLiteral("%1 h : %2 m : %3 s")
            .arg(llSeconds / 3600)
            .arg((llSeconds % 3600) / 60)
            .arg(llSeconds % 60);
    return QStringLiteral("%1 h : %2 m : %3 s : %4 ms").arg(0).arg(0).arg(0).arg(llMs % 1000);
}
