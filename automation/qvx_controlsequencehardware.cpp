// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_controlsequencehardware.h"

#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"

#include <QCoreApplication>

#include <utility>

// Passes a script's hardware commands on to the acquisition control and answers whether hardware
// and jobs are done. Only the two starts can be refused by the callback; stop, abort and reset go
// straight through. Without a control the commands do nothing.
QVX_ControlSequenceHardware::QVX_ControlSequenceHardware(QVX_Control *poControl, QVX_JobControl *poJobControl,
                                                         StartRefused fnStartRefused)
    : m_poControl(poControl)
    , m_poJobControl(poJobControl)
    , m_fnStartRefused(std::move(fnStartRefused))
{
}

void QVX_ControlSequenceHardware::vStartSingle()
{
    // The callback is tested first because calling an empty std::function throws; without one no
    // start is refused.
    if (m_fnStartRefused && m_fnStartRefused(QCoreApplication::translate("QVX_ControlSequenceHardware", "Start Single")))
        return;
    if (m_poControl)
        m_poControl->slStartSingle();
}

void QVX_ControlSequenceHardware::vStartLoop()
{
    if (m_fnStartRefused && m_fnStartRefused(QCoreApplication::translate("QVX_ControlSequenceHardware", "Start Loop")))
        return;
    if (m_poControl)
        m_poControl->slStartLoop();
}

void QVX_ControlSequenceHardware::vStopHardware()
{
    if (m_poControl)
        m_poControl->slStopHardware();
}

void QVX_ControlSequenceHardware::vAbortHardware()
{
    if (m_poControl)
        m_poControl->slAbortHardware();
}

void QVX_ControlSequenceHardware::vResetHardware()
{
    if (m_poControl)
        m_poControl->slResetHardware();
}

bool QVX_ControlSequenceHardware::bIsHardwareBusy() const
{
    // No control counts as not busy.
    return m_poControl && m_poControl->bIsHardwareBusy();
}

bool QVX_ControlSequenceHardware::bAllJobsReady() const
{
    // Without a job control there are no jobs to wait for, so the answer is ready.
    return !m_poJobControl || m_poJobControl->bAllJobsReady();
}
