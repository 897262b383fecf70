// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// What a running sequence script asks of the acquisition: starting,
/// stopping, aborting and resetting runs, and whether the cards and the
/// calculations are done. The program's implementation is
/// QVX_ControlSequenceHardware over the acquisition control and the job
/// control.
///
/// Threads: the v... operations are called on the GUI thread only (the
/// sequence thread hands them over and waits); the two questions are asked
/// from the sequence thread and must be safe there.
class QVX_SequenceHardware
{
public:
    virtual ~QVX_SequenceHardware() = default;

    virtual void vStartSingle() = 0;
    /// A continuous run with its loop counter reset.
    virtual void vStartLoop() = 0;
    virtual void vStopHardware() = 0;
    virtual void vAbortHardware() = 0;
    virtual void vResetHardware() = 0;

    /// True while a run is in progress. Any thread.
    virtual bool bIsHardwareBusy() const = 0;
    /// True when every registered calculation job is ready. Any thread.
    virtual bool bAllJobsReady() const = 0;
};
