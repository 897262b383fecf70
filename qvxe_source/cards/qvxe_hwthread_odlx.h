// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEHwThreadODLX: the transfer thread of a legacy card (CODLXHardware).
// Its preparation allocates the data, FIFO and timestamp buffers and
// defines them to the driver; its loop moves data between the card's memory
// or FIFO and the data manager (through the card's QVXEOdlxDataPort):
// recordings read finished memory or full FIFO buffers and push them,
// replays pull blocks and write them to the card. It also runs the card's
// automatic calibration.
//
// Threads: the body runs on the card's system thread. The card's start
// command sets the transfer parameters before it asks PREPARE and RUN; the
// loops look at requests between driver calls (the driver's own waits
// time out after 250 ms) and at a STOP/ABORT or EXIT they leave.
// Standard-mode recordings of one run meet at a process-wide barrier before
// they read out, so that all cards start reading together; the wait there
// also ends on a request, and a thread that leaves its run early lets the
// others pass.
//
// Lock order: the barrier mutex is taken alone, never with the thread's own.
//
// Ownership: the buffers belong to the thread object (freed by its
// destructor); the card owns the object.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "qvxe_hwthread_base.h"

class CODLXHardware;

class QVXEHwThreadODLX final : public QVXEHwThreadBase {
public:
    explicit QVXEHwThreadODLX(CODLXHardware* poCard);
    ~QVXEHwThreadODLX() override;

    uint32_t bPrepareWork() override;
    // Nothing to start: the loop writes the driver's start itself.
    bool bStartTransfers(uint32_t dwWhich) override;
    uint32_t dwThreadWork() override;

    // FIFO buffers filled in this run (0 at each run start).
    uint32_t dwGetFilledBuffers() const { return m_dwFilledBuffers.load(std::memory_order_relaxed); }

    // Empties the barrier of the standard-mode recordings. Called by the
    // start command before any card of the run prepares.
    static void vResetBarrier();
    // A prepared recording whose loop never ran (stopped first, or the start
    // failed after the preparation): tells the file that this card is done
    // and lets the barrier go. Nothing when the loop ran. Called on the
    // engine's thread once the thread is idle.
    void vCloseUnstartedRun();

private:
    uint32_t dwCalibrate();
    uint32_t dwRecord();
    uint32_t dwReplayStandard();
    uint32_t dwReplayFifo();

    // One block of a standard recording at qwPosition (qwEnd: memory size);
    // *pqwSamples the samples read.
    uint32_t dwReadStandardBlock(uint64_t qwPosition, uint64_t qwEnd, uint64_t* pqwSamples);
    uint32_t dwPushBlock(const void* pvData, uint64_t qwPosition, uint32_t dwBytes);
    // Pulls replay data into pvDest (at most dwBytes); *pqwSamples the
    // samples delivered.
    uint32_t dwPull(void* pvDest, uint32_t dwBytes, uint64_t* pqwSamples);
    // Writes qwSamples samples from the data buffer to the card's memory at
    // sample qwStart (second module from the buffer's second half).
    uint32_t dwWriteToCard(uint64_t qwStart, uint64_t qwSamples, uint32_t dwBytes);

    bool bWaitAtBarrier();
    void vLeaveBarrier();
    // The loop is asked to end (STOP, ABORT or EXIT).
    bool bAsked() { return !bIsState(TRANSFER); }
    void vFreeFifoBuffers();

    CODLXHardware* m_poOdlxCard;

    void* m_pvData = nullptr;
    uint32_t m_dwDataLen = 0;
    std::vector<void*> m_vpvFifo;
    uint32_t m_dwFifoLen = 0;
    void* m_pvTimestamps = nullptr;
    uint64_t m_qwTimestampLen = 0;

    std::atomic<uint32_t> m_dwFilledBuffers{0};
    uint64_t m_qwPullPosition = 0;  // replay: source position of the next pull
    // This run's preparation counted at the barrier and has not left it.
    std::atomic<bool> m_bBarrierPending{false};
    // A prepared recording whose done bit is still clear.
    std::atomic<bool> m_bRunOpen{false};
};
