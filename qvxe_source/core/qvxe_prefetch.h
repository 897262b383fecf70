// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileThreadPrefetch: the read-ahead worker of one disk file. After a
// reader has read a card's raw block, the disk file base posts the block
// one BlockLen further on; the worker reads it from the file into the raw
// (or slow-data) cache while the reader works on the current one, so that
// the next read finds it there or waits for the read in progress instead
// of reading the same block a second time.
//
// One job at a time: the card and the 172-byte read request of the block
// to read. The worker holds the job mutex for a whole read, so posting the
// next job waits until the read in progress has ended. The identity of the
// job (what bMatches compares) and its result live under the result mutex,
// which is never held during a read: asking about or waiting for the job
// never blocks on the disk for another block. Lock order: job mutex, then
// result mutex.
//
// Threads: vRun runs on the worker's own thread; vStart, bMatches and
// dwWaitResult on reading threads; vStop on the thread that destroys the
// file. The owning file outlives the worker's thread (the file stops and
// joins it before its format's members go).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "qvxe_structs.h"

class QVXEFileOnDisk;

class QVXEFileThreadPrefetch {
public:
    // Longest wait of dwWaitResult for a read in progress (logged when hit).
    static constexpr std::chrono::seconds kWaitLimit{30};

    // Reads for poFile; no thread runs yet (the file starts one on vRun).
    explicit QVXEFileThreadPrefetch(QVXEFileOnDisk* poFile);
    QVXEFileThreadPrefetch(const QVXEFileThreadPrefetch&) = delete;
    QVXEFileThreadPrefetch& operator=(const QVXEFileThreadPrefetch&) = delete;

    // Posts the job: read card dwCard's raw block holding the request's
    // position (request kind 1 data, 2 slow data; other kinds read
    // nothing). Replaces a job not yet begun; waits while a read runs.
    void vStart(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest);
    // True when the job last posted is this card and these request bytes
    // (whether still pending, running or finished). Never waits for a read.
    bool bMatches(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest) const;
    // The result of the job last posted: at once when it has finished (0
    // when none was ever posted); otherwise waits for it, at most
    // kWaitLimit (then 0x30028) and never past vStop (then 0).
    uint32_t dwWaitResult();
    // Ends the thread after the read in progress; wakes every waiter.
    void vStop();
    // The thread body: sleeps until a job is posted, reads, publishes the
    // result; returns after vStop.
    void vRun();

private:
    uint32_t dwRead(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest);

    QVXEFileOnDisk* m_poFile;

    // The job to run; job mutex.
    std::mutex m_oJobMutex;
    std::condition_variable m_oWakeCond;
    ST_QVXE_BLOCKREQUEST m_oJob{};
    uint32_t m_dwJobCard = 0;
    bool m_bPending = false;

    // The job last posted and its outcome; result mutex.
    mutable std::mutex m_oResultMutex;
    std::condition_variable m_oDoneCond;
    ST_QVXE_BLOCKREQUEST m_oHeld{};
    uint32_t m_dwHeldCard = 0;
    bool m_bHeld = false;
    bool m_bDone = true;
    uint32_t m_dwResult = 0;

    std::atomic<bool> m_bStop{false};
};
