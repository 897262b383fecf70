// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "automation/qvx_sequencehardware.h"

#include <QString>

#include <functional>

class QVX_Control;
class QVX_JobControl;

/// The sequence scripts' road to the program's acquisition control and job
/// control. Neither is owned; both must outlive this object (the main
/// window deletes the automation, which owns this, before either).
///
/// fnStartRefused, when set, is asked (GUI thread) before each start with
/// the command's name; true means the program refused the start and has
/// said so, and nothing is started (the script goes on).
class QVX_ControlSequenceHardware : public QVX_SequenceHardware
{
public:
    using StartRefused = std::function<bool(const QString &sCommand)>;
    QVX_ControlSequenceHardware(QVX_Control *poControl, QVX_JobControl *poJobControl,
                                StartRefused fnStartRefused = StartRefused());

    void vStartSingle() override;
    void vStartLoop() override;
    void vStopHardware() override;
    void vAbortHardware() override;
    void vResetHardware() override;
    bool bIsHardwareBusy() const override;
    bool bAllJobsReady() const override;

private:
    QVX_Control *m_poControl = nullptr;
    QVX_JobControl *m_poJobControl = nullptr;
    StartRefused m_fnStartRefused;
};
