// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <memory>

#include "interface/qvx_dataaccessinterface.h"

class QFile;
class QString;
class QTextStream;

// Base of every GUI worker thread that reads or writes engine data (the
// display, preview and bar-chart threads, the signal-generator data
// thread). It sleeps until its owner asks for work, then calls doWork until
// the work is done, reports a failing pass by sigErrorOccurred, announces
// each suspension by sigThreadSuspends and sleeps again; it ends only when
// its owner calls quitThread. Through its second base each thread has its
// own read request, result record and channel selection.
//
// Owner (any one thread, usually the GUI thread): build the thread, assign
// the engine handle (vSetEngine), connect both signals queued, call
// startWork whenever new work is waiting; end it with quitThread, wait()
// without a limit, then delete it. A subclass calls quitThread and wait()
// in its own destructor when it can still be running, since doWork is gone
// by the time this base's destructor runs.
//
// The request flags are atomic: the owner writes them, the worker reads
// them. Waking goes through the thread's mutex and condition: startWork and
// quitThread set their flag before taking the mutex and wake under it, and
// the worker tests both flags under the same mutex before it waits, so a
// request between the end of a pass and the wait is not lost.
// A pause (vRequestPause, bWaitForPause ... vResume) holds the worker
// between passes while the owner rewrites the data the passes read.
class QVX_InterfaceDataThread : public QThread, public QVX_DataAccessInterface
{
    Q_OBJECT

public:
    // "cancelled by the user": a pass failing with it emits no error.
    static constexpr uint32_t kErrUserCancel = 0x1100000E;

    // lLogLevel and lThreadNumber both above 0: the thread writes the log
    // "logging/qvx_data_thread_<number>.txt" under the current directory
    // (the folder made when missing, an old file replaced). The OS thread
    // is named "qvx_data_thread_<number>".
    QVX_InterfaceDataThread(int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_InterfaceDataThread() override;

    // Owner's thread. Requests work and wakes the thread; starts it (at the
    // caller's priority) when it is not running.
    void startWork();
    // Any thread. Withdraws the work request without waking: the thread
    // suspends after the pass in progress. Subclasses call it at the end of
    // a completed pass.
    void stopWork();
    // Owner's thread. Ends the thread once the current pass returns; for
    // good (a later startWork starts a run that returns at once).
    void quitThread();
    // Asks the subclass's doWork to give up its current pass early; the
    // thread clears it whenever it suspends.
    void vRequestAbort() { m_bAbortRequested = true; }
    bool bIsAbortRequested() const { return m_bAbortRequested; }
    // Owner's thread. Holds the worker between passes while the owner
    // rewrites what the passes read: vRequestPause gives up the pass in
    // progress, as vRequestAbort does (the owner asks for a pass on the
    // new data), and keeps work requested meanwhile waiting for vResume.
    // bWaitForPause is true once the worker waits (or is not running);
    // false when it did not get there within lTimeoutMs (a pass waiting
    // for the owner's thread), and the worker then holds before its next
    // pass. Every request is followed by vResume.
    void vRequestPause();
    bool bWaitForPause(int lTimeoutMs);
    void vResume();
    bool bIsWorkRequested() const { return m_bWorkRequested; }
    bool bIsExitRequested() const { return m_bExitRequested; }
    int32_t lGetThreadNumber() const { return m_lThreadNumber; }
    int32_t lGetLogLevel() const { return m_lLogLevel; }
    bool bIsLogging() const { return m_poLogFile != nullptr; }

    // Owner's thread: takes over everything the worker did before its
    // last report (in a slot of sigThreadSuspends or sigErrorOccurred) or
    // before it finished (after wait() or isFinished()). Qt orders these
    // (queued delivery, QThread::wait) in code the thread sanitizer cannot
    // see; this shows the order to it and does nothing in other builds.
    // The destructors call it.
    void vTakeOver() const;

    // Worker thread. Appends "<ms since the log opened> ms :   <text>" as
    // one flushed line when logging is on; nothing otherwise.
    void writeLog(const QString& sText);

Q_SIGNALS:
    // Emitted from the worker thread on every entry into the suspended
    // state, while the worker holds its mutex: connect it queued.
    void sigThreadSuspends();
    // Emitted from the worker thread with a failing pass's result code.
    void sigErrorOccurred(uint32_t dwCode);

protected:
    void run() override;
    // Worker thread. One pass of the work: 0 when it succeeded (call
    // stopWork when nothing is left to do), else a result code
    // (kErrUserCancel when given up on the user's request).
    virtual uint32_t doWork() = 0;
    // Worker thread: withdraws an abort request the pass has answered.
    void vClearAbort() { m_bAbortRequested = false; }

private:
    // Worker thread, with work requested: waits while a pause lasts.
    void vHoldWhilePaused();

    std::atomic<bool> m_bWorkRequested{true};
    std::atomic<bool> m_bAbortRequested{false};
    std::atomic<bool> m_bExitRequested{false};
    std::atomic<bool> m_bPaused{false};
    // The worker waits (suspended, or held by a pause); written under
    // m_oMutex, atomic for the sanitizer, which does not see Qt's mutex.
    std::atomic<bool> m_bWaiting{false};
    int32_t m_lLogLevel;
    int32_t m_lThreadNumber;
    QWaitCondition m_oWaitCondition;
    // Wakes a pausing owner when the worker starts waiting.
    QWaitCondition m_oWaitingCondition;
    QMutex m_oMutex;
    std::unique_ptr<QFile> m_poLogFile;
    std::unique_ptr<QTextStream> m_poLogStream;
    QElapsedTimer m_oLogTimer;
};
