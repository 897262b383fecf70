// SPDX-License-Identifier: GPL-3.0-or-later
// The channel input preview (bar chart mode): every analog input of every
// card in use, without the user's setup. The control replaces the mode,
// channel mask, trigger, memory and clock setups by a small FIFO setup with
// software trigger, runs it into memory and lets the bar chart window show
// the data. Its end (reading back the run results) gives the user's engine
// settings back; the user's own setup records are written again by the next
// regular start.
#include "interface/qvx_control.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/internal/qvx_internalsettingbase.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "interface/qvx_jobhost.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_structs.h"

namespace {

// Engine internal settings the preview sets for its run, and their values.
constexpr int32_t kIdCacheAutoSetup = 5;
constexpr int32_t kIdCacheRawData = 6;
constexpr int32_t kIdBufferAutoSetup = 27;
constexpr int32_t kIdBufferBlockSize = 29;
constexpr int32_t kPreviewCacheMB = 64;
constexpr int32_t kPreviewBlockKB = 32;
constexpr int32_t kPreviewSettings[] = {kIdCacheAutoSetup, kIdCacheRawData, kIdBufferAutoSetup, kIdBufferBlockSize};
// GUI internal setting: the preview's sampling rate in S/s.
constexpr int32_t kIdBarChartRate = 1003;

constexpr uint32_t kPreviewSegment = 4096;
constexpr uint32_t kPreviewPretrigger = 32;

void vSetBool(QVX_Settings* poSet, int32_t lId, bool bValue)
{
    if (auto* poEntry = dynamic_cast<QVX_InternalSettingBool*>(poSet->poGetInternalSetting(lId)))
        poEntry->vSetValue(bValue);
}

// The value clamped into the entry's range and truncated to its step.
void vSetInt(QVX_Settings* poSet, int32_t lId, int32_t lValue)
{
    auto* poEntry = dynamic_cast<QVX_InternalSettingInt*>(poSet->poGetInternalSetting(lId));
    if (!poEntry)
        return;
    if (poEntry->lGetMax() >= poEntry->lGetMin())
        lValue = std::clamp(lValue, poEntry->lGetMin(), poEntry->lGetMax());
    const int32_t lStep = poEntry->lGetStep();
    if (lStep > 1)
        lValue = poEntry->lGetMin() + (lValue - poEntry->lGetMin()) / lStep * lStep;
    poEntry->vSetValue(lValue);
}

bool bAnyDigitalCard(const QVX_Settings* poSet)
{
    for (uint32_t j = 0; j < poSet->dwGetDeviceCount(); ++j) {
        const QVX_Device* poDevice = poSet->poGetDevice(j);
        if (poDevice && poDevice->bIsDigitalCard())
            return true;
    }
    return false;
}

}  // namespace

uint64_t QVX_Control::qwPreviewSampleRate(double dRate, uint64_t qwMin, uint64_t qwMax, bool* pbReplaced)
{
    const double dRounded = std::round(dRate);
    const uint64_t qwRate = dRounded <= 0 ? 0 : static_cast<uint64_t>(dRounded);
    const bool bOutside = qwRate < qwMin || qwRate > qwMax;
    if (pbReplaced)
        *pbReplaced = bOutside;
    return bOutside ? qwMin : qwRate;
}

uint32_t QVX_Control::dwWritePreviewSetup()
{
    QVX_Settings* const poSet = m_poSettings;
    QVX_InterfaceWrite* poWriter = m_poInterface->poGetWriter();
    if (!poWriter)
        return 0x1100000E;
    // The status thread may still be reading the last run's status while
    // this setup is written: each engine call holds the engine-call lock,
    // as every other call on the engine does.
    QVX_InterfaceControl* poCtrl = m_poInterface->poGetControl();
    std::mutex* poEngineLock = poCtrl ? poCtrl->poGetEngineCallLock() : nullptr;
    auto dwWrite = [poWriter, poEngineLock](uint32_t dwDevice, uint32_t dwStructId, uint32_t dwIndex,
                                            void* pBuffer, uint32_t dwSize) {
        std::unique_lock<std::mutex> oLock;
        if (poEngineLock)
            oLock = std::unique_lock<std::mutex>(*poEngineLock);
        return poWriter->dwWriteSetup(dwDevice, dwStructId, dwIndex, pBuffer, dwSize);
    };

    ST_QVXE_MODESET stMode;
    std::memset(&stMode, 0, sizeof(stMode));
    stMode.dwMode = KRV_REC_FIFO_SINGLE;
    const QVX_SettingMode* poMode = poSet->poGetSettingMode();
    const uint32_t dwMasters = poMode && !poMode->adwTrigMasterMask.isEmpty() ? poMode->adwTrigMasterMask.at(0) : 0;
    stMode.dwClkMaster = dwMasters & (~dwMasters + 1);
    stMode.adwTrigMasterMask[0] = 1;
    const uint32_t dwModeResult = dwWrite(0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode));
    const uint32_t dwCards = poSet->dwGetDeviceCount();
    if (dwCards == 0)
        return 0;
    if (dwModeResult != 0)
        return dwModeResult;

    double dRate = 0;
    if (auto* poRate = dynamic_cast<QVX_InternalSettingDouble*>(poSet->poGetGUIInternalSetting(kIdBarChartRate)))
        dRate = poRate->dGetValue();
    const QVX_SettingClk* poMasterClk = poSet->poGetMasterClkSetting();
    const uint64_t qwMin = poMasterClk ? poMasterClk->dwMinIntClock : 0;
    const uint64_t qwMax = poMasterClk ? poMasterClk->qwMaxIntClock : 0;

    for (uint32_t j = 0; j < dwCards; ++j) {
        const QVX_Device* poDevice = poSet->poGetDevice(j);
        if (!poDevice)
            continue;
        ST_QVXE_CHMASKSET stMask;
        std::memset(&stMask, 0, sizeof(stMask));
        // 64-bit so that a card with 32 inputs gets every bit.
        stMask.adwAIMask[0] = static_cast<uint32_t>((uint64_t{1} << poDevice->m_wAIChannels) - 1);
        uint32_t dwResult = dwWrite(j, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask));
        if (dwResult != 0)
            return dwResult;

        ST_QVXE_TRIGSET stTrig;
        std::memset(&stTrig, 0, sizeof(stTrig));
        stTrig.dwTrigOR = KRV_TMASK_SOFTWARE;
        if ((dwResult = dwWrite(j, QVXE_SID_TRIGSET, 0, &stTrig, sizeof(stTrig))) != 0)
            return dwResult;

        ST_QVXE_MEMSET stMem;
        std::memset(&stMem, 0, sizeof(stMem));
        // A FIFO run does not use the memory size, but cards check it when
        // it is written: one segment is valid on every card.
        stMem.dwMemL = kPreviewSegment;
        stMem.dwSegmentL = kPreviewSegment;
        stMem.dwPretrigger = kPreviewPretrigger;
        if ((dwResult = dwWrite(j, QVXE_SID_MEMSET, 0, &stMem, sizeof(stMem))) != 0)
            return dwResult;

        bool bReplaced = false;
        const uint64_t qwRate = qwPreviewSampleRate(dRate, qwMin, qwMax, &bReplaced);
        if (bReplaced)
            Q_EMIT sigSetOutputText(tr("Used SR for Channel Input Preview: ") + QString::number(qwRate) +
                                    QStringLiteral(" S/s"));
        ST_QVXE_CLKSET stClk;
        std::memset(&stClk, 0, sizeof(stClk));
        stClk.dwClockMode = KRV_CM_INTPLL;
        stClk.qwSampleRate = qwRate;
        if ((dwResult = dwWrite(j, QVXE_SID_CLKSET, 0, &stClk, sizeof(stClk))) != 0)
            return dwResult;

        ST_QVXE_AISET stAI;
        std::memset(&stAI, 0, sizeof(stAI));
        for (uint32_t k = 0; k < poDevice->m_wAIChannels; ++k) {
            const QVX_DevAIChannel* poChannel = poDevice->poGetAIChannel(k);
            if (!poChannel)
                continue;
            poChannel->vGetSettings(stAI);
            if ((dwResult = dwWrite(j, QVXE_SID_AISET, k, &stAI, sizeof(stAI))) != 0)
                return dwResult;
        }
    }
    return 0;
}

void QVX_Control::vUndoPreviewStart()
{
    QVX_Settings* const poSet = m_poSettings;
    for (int32_t lId : kPreviewSettings) {
        if (QVX_InternalSettingBase* poEntry = poSet->poGetInternalSetting(lId))
            poEntry->vCopyValue();
    }
    m_poInterface->writeEngineSettings();
    poSet->vSetUseTmpFile(m_bSavedKeepInMemory);
    poSet->vSetKeepInRAM(m_bSavedRunStorage);
    poSet->m_bBarChartMode = false;
}

void QVX_Control::slStartBarChartMode()
{
    QVX_Settings* const poSet = m_poSettings;
    if (m_bHardwareBusy)
        return;
    if (bAnyDigitalCard(poSet))
        return;
    if (m_poJobControl && !m_poJobControl->bAllJobsReady()) {
        // The last run's calculations and displays are not done yet (the
        // run actions are offered again at its end): the preview starts
        // once they are (slStartWhenJobsReady), as a Singleshot does,
        // instead of the click being lost; a stop or another start drops it.
        if (!m_bStartWaitsForJobs && !m_bPreviewWaitsForJobs)
            vShowStatus(tr("Start waits for the calculations and displays ..."));
        m_bStartWaitsForJobs = false;
        m_bPreviewWaitsForJobs = true;
        return;
    }
    m_bPreviewWaitsForJobs = false;

    m_bSavedKeepInMemory = poSet->bGetUseTmpFile();
    m_bSavedRunStorage = poSet->bGetKeepInRAM();
    m_lRunKind = 1;
    poSet->m_llRunCount = 0;
    poSet->vSetUseTmpFile(true);
    poSet->vSetKeepInRAM(true);
    poSet->m_bBarChartMode = true;

    QVX_File* poTarget = poSet->poGetAcquisitionFileStorage();
    if (poTarget && poTarget->bIsOpen())
        m_poInterface->closeFile(poTarget);

    vSetBool(poSet, kIdCacheAutoSetup, false);
    vSetInt(poSet, kIdCacheRawData, kPreviewCacheMB);
    vSetBool(poSet, kIdBufferAutoSetup, false);
    vSetInt(poSet, kIdBufferBlockSize, kPreviewBlockKB);
    m_poInterface->writeEngineSettings();

    m_bFifoRun = true;
    m_bReplayRun = false;
    m_bAcquisitionRun = true;

    uint32_t dwResult = dwWritePreviewSetup();
    if (dwResult != 0) {
        // Nothing runs yet: the next regular run must not inherit the
        // preview's memory record and engine settings.
        vUndoPreviewStart();
        slErrorOccurred(dwResult, kModuleInterface);
        return;
    }

    poSet->m_bLoopMode = false;
    poSet->m_bFifoMode = true;
    poSet->m_bInputActive = true;
    poSet->m_bOutputActive = false;

    poSet->vSetGUIState(10);
    Q_EMIT sigEnablePreview(false);
    Q_EMIT sigGUIStateChanged();
    vShowStatus(tr("Channel Input Preview mode start ..."));

    slSetHardwareBusy(true);
    if (m_poJobControl)
        m_poJobControl->vSetLoopJobsDataNotValid();
    dwResult = m_poInterface->startInput(poTarget, true);
    // The preview's software trigger fires only once the trigger is
    // enabled; the user's trigger switch is for regular runs, and a preview
    // started with it off would never record.
    if (dwResult == 0 && !poSet->m_bTriggerEnabled)
        dwResult = m_poInterface->enableTrigger(true);
    if (dwResult != 0) {
        slSetHardwareBusy(false);
        poSet->m_bFifoMode = false;
        poSet->m_bInputActive = false;
        poSet->vSetGUIState(2);
        vUndoPreviewStart();
        Q_EMIT sigGUIStateChanged();
        slErrorOccurred(dwResult, kModuleInterface);
        return;
    }

    m_llLastTransfSamples = 0;
    vRestartSpeedTimer();
    m_llRunStartNs = llNowNs();
    m_llFirstSpeedNs = 0;
    Q_EMIT sigSetBarChartMode(true);
    m_llWaitTriggerNs = 0;

    if (poSet->m_bDebugMode)
        Q_EMIT sigSetOutputText(QDateTime::currentDateTime().toString(QStringLiteral("ddd d MMM hh:mm:ss")) +
                                QStringLiteral(" => Channel Input Preview mode Start ..."));
}

void QVX_Control::slRestartBarChartMode()
{
    m_poBarChartRestartTimer->start();
}

void QVX_Control::slRestartBarChartModeInternal()
{
    if (!m_poSettings->m_bBarChartMode)
        return;
    abortAndWaitForJobs();
    slStartBarChartMode();
}
