// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileThreadVirt: the worker of one open file, on its own thread at
// high priority. During an acquisition the card transfer threads put filled
// raw blocks (data, timestamps, slow data) into the caches and wake it; it
// takes them in position order, card by card, and hands each to the file
// (dwTakeRawBlock, slot 6), which feeds the preview and lets the format
// store it. When every card is done it finalises the channel lengths
// (slot 5). It also refills the preview workers from data already in the
// file when a preview is started later.
//
// States (dwSetState): 0 idle, 1 take new blocks, 2 every card is done:
// take what is left and finalise, 4 stop, 5 ended after a stop, 6 / 7
// refill the data / slow-data previews, 8 failed (the result holds the
// error). Requests do not undo each other: a wake during finishing or a
// refill keeps the finish pending, and nothing but the stop leaves a stop.
//
// Threads: card transfer threads and the caller's thread post states; the
// worker never holds its own mutex while it takes blocks, refills or calls
// the file, so producers never wait for a disk write. Blocks are handed to
// the file under their block mutex. Every wait of the worker is on a
// condition with a bound, and ends on stop, failure, abort or card-done.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "qvxe_lentthread.h"

#include "qvxe_filevirt.h"

class QVXECache;
class QVXEFilePreviews;

class QVXEFileThreadVirt {
public:
    static constexpr uint32_t kIdle = 0;
    static constexpr uint32_t kTake = 1;
    static constexpr uint32_t kFinish = 2;
    static constexpr uint32_t kStop = 4;
    static constexpr uint32_t kEnded = 5;
    static constexpr uint32_t kRefillData = 6;
    static constexpr uint32_t kRefillSlow = 7;
    static constexpr uint32_t kFailed = 8;

    // Serves poFile (which owns the worker); poPreviews (may be null) are
    // the file's preview workers for the refills. No thread runs yet.
    QVXEFileThreadVirt(QVXEFileVirt* poFile, QVXEFileHost* poHost, QVXEFilePreviews* poPreviews);
    // Stops and joins the thread.
    ~QVXEFileThreadVirt();
    QVXEFileThreadVirt(const QVXEFileThreadVirt&) = delete;
    QVXEFileThreadVirt& operator=(const QVXEFileThreadVirt&) = delete;

    // Starts the thread once; false when the system refuses a thread.
    bool bStart();
    bool bIsRunning() const { return m_bRunning.load(std::memory_order_acquire); }
    // Posts the stop (state 4), waits for the acknowledge and joins.
    void vStop();

    // 0, or after a failure the worker's error (nothing changes then).
    uint32_t dwSetState(uint32_t dwState);
    bool bIsState(uint32_t dwState) const;
    uint32_t dwGetState() const;
    uint32_t dwGetResult() const;

    // Waits until the worker takes and finishes nothing more (not in states
    // 1, 2, 6, 7 and no finish pending), has failed or ended, the file's
    // abort flag is set, or the time is up. True when it is idle.
    bool bWaitIdle(std::chrono::milliseconds oTimeout);

    // True while every card is done and the worker still writes and
    // finalises the file (it has neither finished it, failed nor ended).
    bool bIsFinishing() const;

    // Waits while the worker is finishing the file (every card done, the
    // lengths not yet final), at most oTimeout; returns at once otherwise,
    // and always on the worker's own thread (the file's finishing may read
    // its own records).
    void vWaitFinished(std::chrono::milliseconds oTimeout);

private:
    void vRun();
    // One take pass over a cache; 0x3000C when no card had a block.
    uint32_t dwTakePass(QVXECache* poCache, uint64_t* pqwPositions, bool* pbFound);
    uint32_t dwRefill(uint32_t dwKind);
    uint64_t qwInUseBytes();
    // The state after a refill or finishing, from what is still pending.
    uint32_t dwNextStateLocked() const;
    void vFailLocked(std::unique_lock<std::mutex>& roLock, uint32_t dwError);

    QVXEFileVirt* m_poFile;
    QVXEFileHost* m_poHost;
    QVXEFilePreviews* m_poPreviews;

    mutable std::mutex m_oMutex;
    std::condition_variable m_oWakeCond;  // posted states, refill waits
    std::condition_variable m_oAckCond;   // stop acknowledged, idle reached
    uint32_t m_dwState = kIdle;
    uint32_t m_dwResult = 0;
    bool m_bWakePending = false;
    bool m_bFinishPending = false;
    bool m_bRefillData = false;
    bool m_bRefillSlow = false;
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bRunning{false};
    std::thread::id m_oRunId;  // the worker thread, once it runs (m_oMutex)

    // Next position (samples) to take per card, owned by the worker thread.
    uint64_t m_aqwData[QVXEFileVirt::kMaxCards] = {};
    uint64_t m_aqwStamps[QVXEFileVirt::kMaxCards] = {};
    uint64_t m_aqwSlow[QVXEFileVirt::kMaxCards] = {};

    QVXELentThread m_oThread;
};
