// SPDX-License-Identifier: GPL-3.0-or-later
// Setup slots of the panels: write a changed setup at once while idle, mark
// it for the next cycle of a continuous run, stop that run for a restart, or
// write it into a running replay.
#include "interface/qvx_control.h"

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interface.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

namespace {
constexpr uint32_t kSettingNotValid = 0x11000006;
}  // namespace

void QVX_Control::vReportSetup(uint32_t dwResult)
{
    if (dwResult != 0)
        slErrorOccurred(dwResult, 0);
}

bool QVX_Control::bInLoop() const
{
    return m_poSettings->m_bLoopMode;
}

void QVX_Control::slOpenHardware()
{
    vReportInterface(m_poInterface->initHardware());
}

void QVX_Control::slResetHardware()
{
    vReportInterface(m_poInterface->resetHardware());
}

void QVX_Control::slAdvancedQVXControlSet()
{
    vReportInterface(m_poInterface->applyDirectDriverAccess());
}

void QVX_Control::slStopPulseGen()
{
    vReportSetup(m_poInterface->stopPulseGenerators());
}

void QVX_Control::slTriggerPulseGen()
{
    vReportSetup(m_poInterface->triggerPulseGenerators());
}

void QVX_Control::slResetTimestamp()
{
    vReportSetup(m_poInterface->resetTimestamps());
}

void QVX_Control::slSetDemoWaveform(QVX_Device* poDevice, int lWaveformID)
{
    vReportSetup(m_poInterface->setDemoWaveform(poDevice, lWaveformID));
}

void QVX_Control::slSetCardIDIndicator(QVX_Device* poDevice, bool bEnable)
{
    vReportSetup(m_poInterface->setCardIdIndicator(poDevice, bEnable));
}

void QVX_Control::slStartPulseGen()
{
    vReportSetup(m_poInterface->setupPulseGenerators());
    vReportSetup(m_poInterface->startPulseGenerators());
}

// The data of a run whose card setup changed no longer match the cards.
void QVX_Control::vNoteSetupChangedDuringRun()
{
    if (m_bHardwareBusy)
        m_poSettings->m_bSetupChangedDuringRun = true;
}

void QVX_Control::slSetupChMasks()
{
    vNoteSetupChangedDuringRun();
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device* poDevice = m_poSettings->poGetDevice(i);
        QVX_SettingChMask* poMask = m_poSettings->poGetChMaskSetting(i);
        if (!poDevice || !poMask)
            continue;
        poMask->vClearMasks();
        for (int n = 0; n < poDevice->m_voAIChannels.size(); ++n) {
            if (poDevice->m_voAIChannels[n] && poDevice->m_voAIChannels[n]->bIsEnabled())
                poMask->vEnableAIChannel(static_cast<uint32_t>(n));
        }
        for (int n = 0; n < poDevice->m_voDIChannels.size(); ++n) {
            if (poDevice->m_voDIChannels[n] && poDevice->m_voDIChannels[n]->bIsEnabled())
                poMask->vEnableDIChannel(static_cast<uint32_t>(n));
        }
        for (int n = 0; n < poDevice->m_voAOChannels.size(); ++n) {
            if (poDevice->m_voAOChannels[n] && poDevice->m_voAOChannels[n]->bIsEnabled())
                poMask->vEnableAOChannel(static_cast<uint32_t>(n));
        }
        for (int n = 0; n < poDevice->m_voDOChannels.size(); ++n) {
            if (poDevice->m_voDOChannels[n] && poDevice->m_voDOChannels[n]->bIsEnabled())
                poMask->vEnableDOChannel(static_cast<uint32_t>(n));
        }
    }
    if (!m_bHardwareBusy) {
        vReportSetup(m_poInterface->setupChannelMasks());
        slUpdateGuiElements(false);
    } else if (bInLoop()) {
        m_poInterface->markSetupChanged();
    } else {
        slUpdateGuiElements(false);
    }
}

void QVX_Control::slSetupDevAIChannel(QVX_DevAIChannel* poDevAIChannel)
{
    vNoteSetupChangedDuringRun();
    if (!m_bHardwareBusy) {
        vReportSetup(m_poInterface->setupAIChannel(poDevAIChannel));
        slUpdateGuiElements(false);
        Q_EMIT sigHwSettingsChanged();
        Q_EMIT sigUpdateDisplayScreens();
    } else if (bInLoop()) {
        m_poInterface->markSetupChanged();
        Q_EMIT sigHwSettingsChanged();
    } else {
        slUpdateGuiElements(false);
        Q_EMIT sigHwSettingsChanged();
    }
}

void QVX_Control::slSetupDevDIChannel(QVX_DevDIChannel* poDevDIChannel)
{
    vNoteSetupChangedDuringRun();
    if (!m_bHardwareBusy) {
        vReportSetup(m_poInterface->setupDIChannel(poDevDIChannel));
        slUpdateGuiElements(false);
        Q_EMIT sigHwSettingsChanged();
    } else if (bInLoop()) {
        m_poInterface->markSetupChanged();
        Q_EMIT sigHwSettingsChanged();
    } else {
        slUpdateGuiElements(false);
        Q_EMIT sigHwSettingsChanged();
    }
}

void QVX_Control::slSetupDevAOChannel(QVX_DevAOChannel* poDevAOChannel)
{
    vNoteSetupChangedDuringRun();
    if (!m_bHardwareBusy) {
        vReportSetup(m_poInterface->setupAOChannel(poDevAOChannel));
        slUpdateGuiElements(false);
    } else if (bInLoop()) {
        m_poInterface->markSetupChanged();
        Q_EMIT sigHwSettingsChanged();
    } else {
        // A running single replay takes the new output setup at once.
        vReportSetup(m_poInterface->setupAOChannel(poDevAOChannel));
        m_poInterface->writeSetup();
        slUpdateGuiElements(false);
    }
}

void QVX_Control::slSetupDevDOChannel(QVX_DevDOChannel* poDevDOChannel)
{
    vNoteSetupChangedDuringRun();
    if (!m_bHardwareBusy) {
        vReportSetup(m_poInterface->setupDOChannel(poDevDOChannel));
        slUpdateGuiElements(false);
    } else if (bInLoop()) {
        m_poInterface->markSetupChanged();
        Q_EMIT sigHwSettingsChanged();
    } else {
        slUpdateGuiElements(false);
        Q_EMIT sigHwSettingsChanged();
    }
}

void QVX_Control::slSetupMode()
{
    if (!m_bHardwareBusy) {
        const QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
        if (!poMode) {
            slErrorOccurred(kSettingNotValid, kModuleControl);
            return;
        }
        m_bFifoRun = poMode->bIsFifoMode();
        m_poSettings->vSetGUIState(m_bFifoRun ? 7 : 2);
        Q_EMIT sigGUIStateChanged();
        vReportSetup(m_poInterface->setupMode());
    } else if (bInLoop()) {
        slAbortHardware();
    }
    slUpdateGuiElements(false);
    Q_EMIT sigHwSettingsChanged();
    Q_EMIT sigUpdateDlgChannels();
}

void QVX_Control::vStopForRestart()
{
    m_bRestartPending = true;
    m_poSettings->m_bLoopMode = false;
    m_poSettings->m_bFifoMode = false;
    vReportInterface(m_poInterface->stopHardware(true, true, false, false));
    slSetHardwareBusy(false);
}

void QVX_Control::slSetupClock()
{
    if (!m_bHardwareBusy) {
        const uint32_t dwResult = m_poInterface->setupClock();
        if (!m_bClosing)
            vReportSetup(dwResult);
        slUpdateGuiElements(false);
        Q_EMIT sigHwSettingsChanged();
        return;
    }
    if (m_bAcquisitionRun) {
        if (bInLoop()) {
            vStopForRestart();
        } else {
            slUpdateGuiElements(false);
            Q_EMIT sigHwSettingsChanged();
        }
    } else if (m_bReplayRun) {
        m_poInterface->haltHardware();
        restartRun();
        slUpdateGuiElements(false);
    }
}

void QVX_Control::slSetupTrigger()
{
    if (!m_bHardwareBusy) {
        m_poSettings->vSetGUIState(m_bFifoRun ? 7 : 2);
        Q_EMIT sigGUIStateChanged();
        Q_EMIT sigHwSettingsChanged();
    } else if (bInLoop()) {
        vStopForRestart();
    } else {
        Q_EMIT sigHwSettingsChanged();
    }
    Q_EMIT sigUpdateDisplayScreens();
}

void QVX_Control::slTriggerLevelChanged()
{
    Q_EMIT sigTrigObjUpdated(false);
    Q_EMIT sigUpdateDisplayScreens();
    slSetupTrigger();
}

void QVX_Control::slSetupMem()
{
    vNoteSetupChangedDuringRun();
    if (!m_bHardwareBusy)
        Q_EMIT sigGUIStateChanged();
    else if (bInLoop())
        m_poInterface->markSetupChanged();
    Q_EMIT sigHwSettingsChanged();
}

uint32_t QVX_Control::applyHardwareSetup(const SetupRecord& oRecord)
{
    const uint32_t dwResult = m_poInterface->applySetupRecord(oRecord);
    if (dwResult == 0) {
        m_poSettings->vAnnounceChannels(true);
        slUpdateGuiElements(true);
    }
    return dwResult;
}

void QVX_Control::restoreDemoWaveforms()
{
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        QVX_Device* poDevice = m_poSettings->poGetDevice(i);
        if (poDevice && poDevice->bIsDemo())
            m_poInterface->setDemoWaveform(poDevice, static_cast<int32_t>(poDevice->m_dwDemoWaveform));
    }
}
