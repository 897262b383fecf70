// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEHwThreadBase: the transfer thread of one card, as a small state
// machine. The card object (on the engine's thread) requests states; the
// thread body prepares buffers on PREPARE, runs the card-specific transfer
// loop on RUN and sleeps otherwise. Subclasses supply the preparation and
// the loop; the base also carries the counters the card's status reports.
//
// Threads: two meet here, the engine's calling thread (through the card)
// and the transfer thread running vThreadMain. Every state change and read
// happens under the object's one mutex; the preparation and the loop run
// without it and look at the state only through bIsState and
// bSetStateUnless. Waiters set a flag before they wait, so the thread
// signals the done condition only when somebody waits, and every wait is for
// a condition on the state, never for a single signal.
//
// Ownership: the card object owns this object and the system thread that
// runs its body; it destroys the object before or after joining the thread
// (either is safe once the body has ended).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CHWBase;

class QVXEHwThreadBase {
public:
    // States. IDLE, ERROR, FINISHED and STOPPED are the idle states.
    static constexpr int32_t IDLE = 0;
    static constexpr int32_t PREPARE = 1;   // requested: prepare buffers
    static constexpr int32_t PREPARED = 2;  // preparation succeeded
    static constexpr int32_t RUN = 3;       // requested: run the transfer loop
    static constexpr int32_t TRANSFER = 4;  // set by the loop while it runs
    static constexpr int32_t ERROR = 5;     // preparation or loop failed (last result)
    static constexpr int32_t EXIT = 6;      // requested: end the thread
    static constexpr int32_t EXITED = 7;    // the body has ended
    static constexpr int32_t FINISHED = 8;  // set by the loop at a normal end
    static constexpr int32_t STOP = 9;      // requested: stop, keep the data
    static constexpr int32_t ABORT = 10;    // requested: stop at once
    static constexpr int32_t STOPPED = 11;  // a stop or abort was acknowledged

    // Work status of the last calibration run.
    static constexpr uint32_t WORK_NONE = 0;
    static constexpr uint32_t WORK_RUNNING = 1;
    static constexpr uint32_t WORK_FAILED = 2;
    static constexpr uint32_t WORK_SUCCEEDED = 3;

    static constexpr bool bIsIdleState(int32_t lState)
    {
        return lState == IDLE || lState == ERROR || lState == FINISHED || lState == STOPPED;
    }

    QVXEHwThreadBase() = default;
    // Unless the body has ended (or never started), requests EXIT and waits
    // for it. The owner joins the system thread.
    virtual ~QVXEHwThreadBase();
    QVXEHwThreadBase(const QVXEHwThreadBase&) = delete;
    QVXEHwThreadBase& operator=(const QVXEHwThreadBase&) = delete;

    // Starts the system thread oThread running vThreadMain(poCard) and
    // names it pszName (at most 15 characters are kept). False when the
    // thread cannot be created; the object then has no body.
    bool bRunOn(std::thread& oThread, CHWBase* poCard, const char* pszName);

    // ---- requests (engine side) ----
    // Sets the state and wakes the thread; used with STOP, ABORT, FINISHED, IDLE.
    void vRequestState(int32_t lState);
    // RUN. A STOP or ABORT that replaces it before the body took it up still
    // runs the loop once (which then finds the request and ends the run).
    void vRequestRun();
    // A settling pause of at most 1 ms (ends early when the thread signals),
    // then PREPARE.
    void vRequestPrepare();
    // Waits while the state is PREPARE, then sets IDLE whatever it found.
    // True when preparation succeeded; a failure's code stays in the last result.
    bool bWaitPrepared();
    bool bIsState(int32_t lState);
    // False and nothing changed when the state is lUnless; else sets lNew,
    // wakes the thread and returns true.
    bool bSetStateUnless(int32_t lUnless, int32_t lNew);
    void vSetWorkStatus(uint32_t dwStatus);
    // Ends a work item: the outcome and the idle state (unless EXIT) in one
    // step, so that whoever reads the outcome finds the thread free for the
    // next item.
    void vEndWork(uint32_t dwStatus);
    bool bIsWorkStatus(uint32_t dwStatus);
    int32_t lGetState();
    // Asks a busy thread to STOP (an ABORT already asked stays) and waits
    // until it is idle. dwTimeoutMs 0 waits without limit; otherwise on the
    // monotonic clock. True when idle (at once when it already was), false
    // when the time-out passed first.
    bool bStopAndWait(uint32_t dwTimeoutMs);
    // Requests EXIT and waits until the body has ended.
    void vRequestExit();

    // The thread body: loops over the states until EXIT.
    void vThreadMain(CHWBase* poCard);

    // ---- work of the subclass (run on the transfer thread) ----
    // Prepares buffers and transfer definitions: 0 or an engine result code.
    virtual uint32_t bPrepareWork();
    // Starts the driver's transfers (bits: 1 data, 2 timestamps, 4 ABA).
    virtual bool bStartTransfers(uint32_t dwWhich);
    // The transfer loop: 0 or an engine result code.
    virtual uint32_t dwThreadWork() = 0;
    // Work status 0, calibration requested with these parameters; the next
    // RUN calibrates instead of transferring. Called on the engine's thread.
    virtual void vSetWorkParams(uint32_t dwMode, uint64_t qwFirst, uint64_t qwSecond);

    // ---- counters the card's status reads (written by the transfer thread) ----
    uint64_t qwGetSamplesTransferred() const { return m_qwSamplesTransferred.load(std::memory_order_relaxed); }
    uint64_t qwGetTransferPos() const { return m_qwTransferPos.load(std::memory_order_relaxed); }
    uint32_t dwGetDriverFill() const { return m_dwDriverFill.load(std::memory_order_relaxed); }
    uint32_t dwGetBufferFill() const { return m_dwBufferFill.load(std::memory_order_relaxed); }
    uint32_t dwGetLastResult() const { return m_dwLastResult.load(std::memory_order_relaxed); }
    // The driver start word stored by the card's start command.
    uint32_t dwGetStartCommand() const { return m_dwStartCommand.load(std::memory_order_relaxed); }
    void vSetStartCommand(uint32_t dwWord) { m_dwStartCommand.store(dwWord, std::memory_order_relaxed); }

protected:
    CHWBase* poGetCard() const { return m_poCard.load(std::memory_order_acquire); }

    std::atomic<uint64_t> m_qwSamplesTransferred{0};
    std::atomic<uint64_t> m_qwTransferPos{0};      // replay position
    std::atomic<uint32_t> m_dwDriverFill{0};       // per mille
    std::atomic<uint32_t> m_dwBufferFill{0};       // per mille
    std::atomic<uint32_t> m_dwLastResult{0};
    std::atomic<uint32_t> m_dwStartCommand{0};

    // Calibration parameters, set by vSetWorkParams before the RUN request
    // (the request's mutex orders them before the thread reads them).
    std::atomic<bool> m_bCalibrationRequest{false};
    uint32_t m_dwCalMode = 0;
    uint64_t m_qwCalFirst = 0;
    uint64_t m_qwCalSecond = 0;

private:
    // Lock order: m_oMutex is the only lock of this object; no other lock
    // is taken while it is held.
    std::mutex m_oMutex;
    std::condition_variable m_oRequest;  // thread sleeps on it
    std::condition_variable m_oDone;     // waiters sleep on it
    int32_t m_lState = IDLE;
    uint32_t m_dwWorkStatus = WORK_NONE;
    bool m_bTransitionWaiter = false;
    bool m_bStopWaiter = false;
    bool m_bRunPending = false;  // RUN requested, not yet taken up by the body
    bool m_bHasBody = false;  // a system thread runs (or is about to run) the body
    std::atomic<CHWBase*> m_poCard{nullptr};
};
