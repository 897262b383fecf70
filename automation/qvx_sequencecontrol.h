// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QVX_SequenceHardware;
class QVX_SequenceInstruction;

/// The sequence thread: runs the loaded instruction list in order, loops
/// nested, and ends with an acquisition abort when it was aborted.
///
/// Threads. The object lives on the GUI thread, which loads the list,
/// starts and aborts; run() and everything it calls (the list runner, the
/// waits, the hand-over) run on the sequence thread. The list is not locked:
/// it is changed only while the thread does not run. Start, stop, abort and
/// reset are handed to the GUI thread and waited for in 50 ms steps, a wait
/// that also ends when this object is being destroyed, so the GUI thread
/// waiting here in the destructor never waits for itself. Timed waits sleep
/// on a condition that an abort wakes at once.
class QVX_SequenceControl : public QThread
{
    Q_OBJECT

public:
    /// poHost (the main window) receives the progress texts; poHardware (not
    /// owned, may be null) carries out the runs and must outlive this object.
    QVX_SequenceControl(QObject *poHost, QVX_SequenceHardware *poHardware, QObject *poParent = nullptr);
    /// Requests an abort and waits at most 5 s for a running thread.
    ~QVX_SequenceControl() override;

    /// Starts the list from its beginning. False, and nothing changes, while
    /// a run is in progress. GUI thread.
    bool bStartSequence();
    /// Requests the abort; the run ends at its next check. Any thread.
    void vAbortSequence();
    /// A run is in progress (or its end not yet seen by the GUI thread).
    bool bIsRunning() const { return m_bRunning.load() || isRunning(); }
    bool bIsAbortRequested() const { return m_bAbort.load(); }

    /// Appends a top-level instruction and takes it over. Not while running.
    void vAddInstruction(QVX_SequenceInstruction *poInstruction);
    /// Deletes every instruction. Not while running.
    void vClearInstructions();
    const QList<QVX_SequenceInstruction *> &oGetInstructions() const { return m_oInstructions; }

    /// Sequence thread: runs fnCall with the hardware on the GUI thread and
    /// returns when it has returned, or when this object is being destroyed.
    void vHandOver(const std::function<void(QVX_SequenceHardware *)> &fnCall);
    /// Sequence thread: sleeps lMs, or less when an abort is requested.
    /// False when the abort came.
    bool bSleep(int lMs);
    QVX_SequenceHardware *poGetHardware() const { return m_poHardware; }

public Q_SLOTS:
    /// From finished(): the run is over. GUI thread.
    void slSequenceFinished();
    /// The waits of SeqInstrWait, called on the sequence thread.
    void slSeqInstrMessage(int lSeqInstrID, QVX_SequenceInstruction *poSeqInstr);

Q_SIGNALS:
    /// Loop passes and the countdown of timed waits; queued to the host.
    void sigMessage(const QString &sText);

protected:
    void run() override;

private:
    /// False when the run must stop (an abort).
    bool bExecuteList(const QList<QVX_SequenceInstruction *> &oList);
    void vWaitIdle();
    void vWaitTime(uint32_t dwMs);

    QVX_SequenceHardware *m_poHardware = nullptr;
    QList<QVX_SequenceInstruction *> m_oInstructions;
    QVX_SequenceInstruction *m_poAbortInstruction = nullptr;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bDestroying{false};
    // Set as the last step of run(), read by the destructor after its wait.
    std::atomic<bool> m_bRunEnded{false};
    std::mutex m_oWakeMutex;
    std::condition_variable m_oWake;
};
