// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "qvxe_interface.h"

class QVX_JobHost;
class QVX_Settings;

Q_DECLARE_METATYPE(const uint32_t*)

// The one thread through which the GUI learns how a run is going. While a
// polling phase runs it reads the engine's status merged over all cards
// every pass (10 ms apart, plus "StreamModeStatusUpdate_ms" in a FIFO run),
// reports changes by sigStatusChanged, and at the end of a run or loop
// cycle tells the GUI that the hardware is ready, that the next loop run may
// start, or that the channel input preview is to start.
//
// Owner (the engine control object, GUI thread): construct it (not
// started), give it the engine-call lock and the engine handle, call
// vBeginRun with each start command and vStartPolling after it, vStopPolling / vSetAbortWait on
// stop requests, vResetLoopCounter on hardware setting changes, and end it
// with vQuitAndWait before deleting it.
//
// Connections expected by the thread's pacing: sigStatusChanged,
// sigReadyForNextRun and sigStartBarChartMode blocking queued (the thread
// stops in the emission until the GUI thread has run the slot, so the slot
// may change the flags, start the next run, and read the fill-size arrays,
// which point into the thread's own record and are valid only while the
// slot runs); sigHardwareReady automatic (queued, the thread goes on).
// Once told to quit the thread makes no blocking emission.
//
// Threads: run() is the status thread; every other operation is for the
// GUI thread unless said. The flags are atomic; waking goes through the
// thread's own std::mutex and condition.
class QVX_StatusThread : public QThread
{
    Q_OBJECT

public:
    // What a pass reads of the run in progress. The program's source reads
    // the settings' run flags and user settings; tests script one. Called
    // on the status thread, so every member must be safe to call from there
    // while the GUI thread writes the values.
    class RunSource
    {
    public:
        virtual ~RunSource() = default;
        virtual bool bLoopMode() const = 0;     // a loop (continuous) run is in progress
        virtual bool bFifoMode() const = 0;     // a FIFO (stream) run is in progress
        virtual bool bInputActive() const = 0;  // the run acquires
        virtual bool bOutputActive() const = 0; // the run replays
        virtual bool bBarChartMode() const = 0; // the channel input preview runs
        // "AutoStartBarChartModeAfterAcquisition".
        virtual bool bAutoStartBarChartAfterAcq() const = 0;
        // "StreamModeStatusUpdate_ms": extra sleep after each FIFO pass.
        virtual uint32_t dwStreamModeStatusUpdateMs() const = 0;
        // Runs the current start needs, 0 without limit; the thread sets it
        // to 0 once the count is reached.
        virtual int64_t llGetRunCount() const = 0;
        virtual void vSetRunCount(int64_t llRunCount) = 0;
    };

    // Reads the merged status into *pstStatus and returns the engine's
    // result; called on the status thread with the engine-call lock held.
    // The default calls QVXHW_GetInfo with QVXE_DEVICE_ALL and
    // QVXE_SID_STATUS. A non-zero result keeps the previous record.
    using StatusReader = std::function<uint32_t(QVXE_HANDLE hEngine, ST_QVXE_STATUS* pstStatus)>;
    // The job control's bAllJobsReady and vSetAllRegisteredJobsReady, as the
    // thread calls them (status thread); by default those of the job control
    // singleton taken at construction.
    using AllJobsReadyFn = std::function<bool()>;
    using SetAllJobsReadyFn = std::function<void(bool bReady)>;

    static constexpr std::chrono::milliseconds kPassInterval{10};

    // poSettings (not owned, may be null in tests that set a run source)
    // gives the run flags. No parent; not started.
    explicit QVX_StatusThread(QVX_Settings* poSettings);
    // Quits and waits when still running; the owner should have ended the
    // thread with vQuitAndWait already (a plain wait here cannot free a
    // pending blocking emission).
    ~QVX_StatusThread() override;

    QVX_StatusThread(const QVX_StatusThread&) = delete;
    QVX_StatusThread& operator=(const QVX_StatusThread&) = delete;

    // Sets the polling flag; starts the thread (at the caller's priority)
    // when it is not running, else wakes it. A second call during a phase
    // changes nothing else.
    void vStartPolling();
    // Clears the polling flag: the current pass finishes, then the thread
    // waits. Any thread.
    void vStopPolling() { m_bPoll = false; }
    // A new run is being started: its number is the next one. Call it
    // inside the engine-call lock section that gives the start command, so
    // that every status read comes either before both (and belongs to the
    // run before) or after both. A polling phase in progress ends, and the
    // next one starts afresh for the new run. A loop's next cycle is part
    // of its run and takes no new number.
    void vBeginRun() { ++m_qwRun; }
    // The number of the run begun last (0 before the first).
    quint64 qwGetRun() const { return m_qwRun; }
    // The number of the run whose status the thread reports: valid in the
    // slots of its blocking emissions, while the thread waits. A report of
    // an earlier run than qwGetRun() is stale: that run's end has already
    // been dealt with by whoever started the next one.
    quint64 qwGetReportRun() const { return m_qwReadRun; }
    // Clears polling, sets quit and wakes the thread; run() returns after
    // the current pass.
    void vQuit();
    // vQuit, then waits until run() has returned, without time limit. While
    // waiting, meta-call events posted to poReceiver (the object whose slots
    // take the blocking emissions; null for none) are dropped, so that an
    // emission pending towards the waiting thread returns instead of
    // deadlocking. Other queued calls still pending for poReceiver are
    // dropped with it: call this only when poReceiver goes away.
    void vQuitAndWait(QObject* poReceiver);
    void vResetLoopCounter() { m_llLoopCounter = 0; }

    // Engine handle used by every pass; null makes the reads fail. Takes
    // the engine-call lock, so it returns only once a read in progress has
    // finished: after vSetEngineHandle(nullptr) no pass touches the old
    // engine. The caller must not hold that lock.
    void vSetEngineHandle(QVXE_HANDLE hEngine);
    QVXE_HANDLE hGetEngineHandle() const { return m_hEngine; }
    // The lock that serialises calls on the engine (not owned; null: none).
    // Set before the first vStartPolling and not changed while polling.
    void vSetEngineLock(std::mutex* poEngineLock) { m_poEngineLock = poEngineLock; }

    // Set before the first vStartPolling. A null argument restores the
    // default.
    void vSetStatusReader(StatusReader fnReader);
    void vSetRunSource(std::unique_ptr<RunSource> poSource);
    void vSetJobHooks(AllJobsReadyFn fnAllReady, SetAllJobsReadyFn fnSetAllReady);
    // Sleep between passes and in the wait for jobs (10 ms by default;
    // tests pass 0).
    void vSetPassInterval(std::chrono::milliseconds oInterval) { m_llPassIntervalMs = oInterval.count(); }

    // The jobs may all be ready now: a wait for them looks again at once
    // instead of at its next poll (a loop cycle's next run starts without
    // that delay). Any thread.
    void vJobsMayBeReady();

    // For the receiver of sigReadyForNextRun, inside that emission (GUI
    // thread), before it starts the next run. False when the loop has ended
    // or, after a finished cycle, when a participant is busy again (a pass
    // or job begun since the thread's wait on the cycle's data, which the
    // next run's start would free): the run must not start, and the thread
    // waits for the jobs again or ends the run. True: the participants are
    // marked not ready for an acquisition's new data, and the run may start.
    bool bTakeNextRun();

    // Ends a wait for calculation jobs as aborted (set by a stop request).
    void vSetAbortWait(bool bAbortWait) { m_bAbortWait = bAbortWait; }
    bool bGetAbortWait() const { return m_bAbortWait; }
    void vSetRestartLoop(bool bRestartLoop) { m_bRestartLoop = bRestartLoop; }
    bool bGetRestartLoop() const { return m_bRestartLoop; }
    bool bIsPolling() const { return m_bPoll; }
    bool bIsQuitting() const { return m_bQuit; }
    // True while run() sleeps between polling phases.
    bool bIsWaitingForPolling() const { return m_bWaiting; }
    int64_t llGetLoopCounter() const { return m_llLoopCounter; }

    // For the object that takes the blocking emissions, in its event()
    // (receiver's thread): vDeliverBegin before and vDeliverEnd after
    // handing a QEvent::MetaCall on to QObject::event. Qt orders the
    // emission's arguments before the slot and the slot before the
    // emission's return with a semaphore the thread sanitizer cannot see;
    // these tell it. They do nothing in other builds.
    void vDeliverBegin() const;
    void vDeliverEnd() const;

public Q_SLOTS:
    // The acquisition control restarts the loop itself: no
    // sigReadyForNextRun at the end of the current loop cycle.
    void slRestartLoop(bool bRestartLoop) { m_bRestartLoop = bRestartLoop; }

Q_SIGNALS:
    // A status change: the merged code, the transferred byte count, the
    // largest hardware and software fill sizes and the per-card fill sizes
    // (QVXE_STATUS_CARDS entries each, into the thread's record: copy what
    // you keep). Blocking queued; the receiver calls vDeliverBegin and
    // vDeliverEnd around the delivery.
    void sigStatusChanged(int lStatus, qint64 llTransfBytes, uint32_t dwHWFillSize,
                          uint32_t dwSWFillSize, const uint32_t* adwHWFillSizes = nullptr,
                          const uint32_t* adwSWFillSizes = nullptr);
    // The run numbered qwRun (see vBeginRun) is over and the hardware takes
    // new commands. Queued: by the time it arrives a later run may have
    // begun, which this report does not concern.
    void sigHardwareReady(quint64 qwRun);
    // Loop mode: a cycle ended, its calculations are done, start the next
    // run. Blocking queued.
    void sigReadyForNextRun();
    // A run ended and the channel input preview is to start. Blocking
    // queued.
    void sigStartBarChartMode();

protected:
    void run() override;

private:
    struct PhaseState;
    void vPass(PhaseState& oPhase);
    void vFinished(PhaseState& oPhase, int64_t llBytes);
    void vEndOfRun(PhaseState& oPhase, int64_t llBytes);
    bool bWaitForJobs(); // true when the wait was aborted
    void vReport(int32_t lStatus);
    void vSleep(int64_t llMs);
    // As vSleep, and ended early by vJobsMayBeReady.
    void vSleepForJobs(int64_t llMs);
    void vReadStatus();
    void vBlockingEmitted();
    // Clears the polling flag unless a run after qwRun has begun: the end
    // of a run must not end the polling for the next one.
    void vEndPolling(quint64 qwRun);

    std::atomic<bool> m_bPoll{true};
    std::atomic<bool> m_bQuit{false};
    std::atomic<bool> m_bRestartLoop{false};
    std::atomic<bool> m_bAbortWait{false};
    // Set for the emission of sigReadyForNextRun: whether bTakeNextRun
    // looks at the jobs (a finished cycle's) and whether it refused.
    std::atomic<bool> m_bNextRunAfterJobs{false};
    std::atomic<bool> m_bNextRunRefused{false};
    std::atomic<bool> m_bWaiting{false};
    std::atomic<QVXE_HANDLE> m_hEngine{nullptr};
    std::atomic<quint64> m_qwRun{0};
    // The run number taken with the status record m_stStatus, under the
    // engine-call lock.
    std::atomic<quint64> m_qwReadRun{0};
    // The run the current polling phase began with (status thread only).
    quint64 m_qwPhaseRun = 0;
    int32_t m_lLastStatus = 1;
    std::atomic<int64_t> m_llLoopCounter{0};
    std::atomic<int64_t> m_llPassIntervalMs{kPassInterval.count()};
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    // Set by vJobsMayBeReady, taken by the wait for the jobs (under m_oMutex).
    bool m_bJobsKick = false;
    std::mutex* m_poEngineLock = nullptr;
    QVX_Settings* m_poSettings;
    QVX_JobHost* m_poJobControl;
    std::unique_ptr<RunSource> m_poRunSource;
    StatusReader m_fnReadStatus;
    AllJobsReadyFn m_fnAllJobsReady;
    SetAllJobsReadyFn m_fnSetAllJobsReady;
    ST_QVXE_STATUS m_stStatus{}; // the last record read; the reports point into it
    ST_QVXE_STATUS m_stRead{};   // the record being read
};
