// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSignalSpy>
#include <QStringList>

#include <cstdint>

#include "interface/qvx_control.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"

// Sets the run state of an acquisition control directly, so that each rule
// can be driven without a card running.
class QVX_ControlTestAccess
{
public:
    struct RunState
    {
        bool bBusy = false;
        bool bFifo = false;
        bool bReplay = false;
        bool bAcquisition = false;
        bool bRestartPending = false;
        bool bClosing = false;
        int32_t lRunKind = 0;
    };

    static void vSet(QVX_Control& roControl, const RunState& oState)
    {
        roControl.m_bHardwareBusy = oState.bBusy;
        roControl.m_bFifoRun = oState.bFifo;
        roControl.m_bReplayRun = oState.bReplay;
        roControl.m_bAcquisitionRun = oState.bAcquisition;
        roControl.m_bRestartPending = oState.bRestartPending;
        roControl.m_bClosing = oState.bClosing;
        roControl.m_lRunKind = oState.lRunKind;
    }
    static void vSetRunStart(QVX_Control& roControl, int64_t llNs) { roControl.m_llRunStartNs = llNs; }
    static void vStartSpeedTimer(QVX_Control& roControl, int64_t llNs)
    {
        roControl.m_llSpeedTimerNs = llNs;
        roControl.m_llFirstSpeedNs = 0;
        roControl.m_llLastTransfSamples = 0;
    }
};

// A card in use with the given channel counts; the settings own it.
inline QVX_Device* poAddTestCard(QVX_Settings* poSettings, uint16_t wAI, uint16_t wAO, uint16_t wDI, uint16_t wDO)
{
    auto* poDevice = new QVX_Device;
    poDevice->m_wAIChannels = wAI;
    poDevice->m_wAOChannels = wAO;
    poDevice->m_wDIChannels = wDI;
    poDevice->m_wDOChannels = wDO;
    poSettings->vAddDetectedDevice(poDevice);
    poSettings->vAddDevice(poDevice);
    return poDevice;
}

// The last argument of every emission as a text, in order.
inline QStringList lsTexts(const QSignalSpy& roSpy)
{
    QStringList ls;
    for (const QList<QVariant>& loArgs : roSpy)
        ls << loArgs.last().toString();
    return ls;
}
