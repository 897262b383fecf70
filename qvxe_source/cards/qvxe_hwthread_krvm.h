// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEHwThreadKrvm: the transfer thread of a card reached through the
// driver library (CKrvmHardware). It owns the card's three host transfer
// buffers (sample data, timestamps, slow ABA data), defines them to the
// driver and moves data between them and the data manager while the card
// runs: an acquisition waits for filled notify blocks, pushes each into the
// data manager and gives the space back to the driver; a replay fills the
// buffer before the start, starts all output cards of the run together and
// keeps the buffer filled. On request it runs the driver's calibration.
//
// Threads: the body runs on the card's system thread. The card's start
// command sets the transfer parameters before it asks PREPARE and RUN; the
// loops look at the thread state between driver waits (each wait ends after
// at most 250 ms), so STOP, ABORT and EXIT take effect within one wait.
// Every other wait of the loops (start barrier, group start, buffer drain)
// also ends on those requests. The replay start barrier is process-wide:
// every output card that prepared a replay arrives before any of them
// starts; a card that prepared but never runs its loop leaves it again
// (vCloseUnstartedRun, or its next preparation).
//
// Lock order: the barrier mutex and a DMA ring's mutex are each taken alone;
// neither is held while a request of the base is made.
//
// Ownership: the buffers belong to this object (the data buffer unless it
// is the driver's own memory) and are unmapped by the destructor after the
// body has ended. The card owns the object.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "qvxe_block_rawdma.h"
#include "qvxe_hwthread_base.h"

class CKrvmHardware;

// Cache bypass bookkeeping: data blocks handed to the data manager without
// copying, in the order they lie in the card's ring buffer. Each pushed
// block gets its own owner (poAdd); when the block is destroyed (in any
// order, on any thread) the ring gives the driver back only the space from
// the oldest block up to the first block still held, so the card never
// overwrites data a reader still holds. Thread-safe.
class QVXEKrvmDmaRing {
public:
    // fnRelease gives bytes back to the driver (called under the ring's
    // mutex, in ring order).
    explicit QVXEKrvmDmaRing(std::function<void(uint64_t)> fnRelease);
    ~QVXEKrvmDmaRing();
    QVXEKrvmDmaRing(const QVXEKrvmDmaRing&) = delete;
    QVXEKrvmDmaRing& operator=(const QVXEKrvmDmaRing&) = delete;

    // The owner to hand to the push for the next block of qwBytes bytes.
    // Valid until that block gave its bytes back.
    QVXEDmaBufferOwner* poAdd(uint64_t qwBytes);
    // Bytes of pushed blocks whose space the driver has not got back.
    uint64_t qwOutstanding();
    // No block is outstanding.
    bool bEmpty();
    // Later returns give nothing to the driver (its buffer is gone or being
    // redefined); outstanding blocks still count until they are destroyed.
    void vRetire();

private:
    struct Ticket;
    uint32_t dwFree(Ticket* poTicket);

    std::mutex m_oMutex;
    std::deque<std::unique_ptr<Ticket>> m_oTickets;  // ring order
    uint64_t m_qwOutstanding = 0;
    bool m_bLive = true;
    std::function<void(uint64_t)> m_fnRelease;
};

class QVXEHwThreadKrvm final : public QVXEHwThreadBase {
public:
    explicit QVXEHwThreadKrvm(CKrvmHardware* poCard);
    // Ends the body, then unmaps the buffers (not the driver's own memory).
    ~QVXEHwThreadKrvm() override;

    // Buffers, data manager preparation (acquisition) or pre-fill (replay),
    // transfer definitions: 0 or an engine result code. Transfer thread.
    uint32_t bPrepareWork() override;
    // Starts the driver's transfers: bit 1 data, 2 timestamps, 4 ABA. False
    // on a driver refusal (the card keeps the driver's error). Engine thread
    // (start sequence) or transfer thread (ready-first acquisitions).
    bool bStartTransfers(uint32_t dwWhich) override;
    // The acquisition loop, the replay loop or the calibration.
    uint32_t dwThreadWork() override;

    // Slow-data samples pushed in this run.
    uint64_t qwGetAbaTransferred() const { return m_qwAbaTransferred.load(std::memory_order_relaxed); }

    // A prepared run whose loop never ran (the start failed after the
    // preparation): reports the card done, so that the hardware file can
    // finish, and leaves the replay start barrier. Nothing when the loop
    // ran. Engine thread, while the thread is idle.
    void vCloseUnstartedRun();

    // The start sequence has written this run's start word (recordings).
    // Until then the card's ready state and data end belong to the run
    // before: the loop, which may run before the start, ignores them.
    // Engine thread.
    void vCardStarted() { m_bCardStarted.store(true, std::memory_order_release); }

    // This run's loop ended on an error. It may end so before the start word
    // comes (a failing first wait), and the start then sets the card going
    // with nobody to read it: the start sequence looks here after its start
    // word and stops the cards again. Any thread.
    bool bEndedOnError() const { return m_bEndedOnError.load(); }

    // Output cards counted at the start barrier (for diagnostics and tests).
    static int32_t lGetPreparedOutputCards();

private:
    uint32_t dwAcquire(uint32_t dwWaitWord);
    uint32_t dwReplay();
    uint32_t dwCalibrate();

    // ---- acquisition parts ----
    // What the data manager needs before an acquisition: 0 or 0x3000A
    // without an input hardware file.
    uint32_t dwPrepareAcquisition();
    // Pushes what the status and the available length allow: whole notify
    // blocks (one with bDrain), and the shorter rest at the data end or
    // with bRest. Gives the space back to the driver (not in bypass mode).
    uint32_t dwPushAvailable(uint32_t dwStatus, uint64_t qwAvail, bool bDrain, bool bRest,
                             uint64_t* pqwPushed);
    // One part of the data ring from qwPos; a part that wraps goes as two
    // pieces of one block, or as two DMA blocks in bypass mode.
    uint32_t dwPushData(uint64_t qwPos, uint64_t qwLen);
    // Whole timestamps / whole slow-data frames; *pqwLeft the bytes left.
    uint32_t dwPushTimestamps(uint32_t dwStatus, bool bAll, uint64_t* pqwLeft);
    uint32_t dwPushAba(uint32_t dwStatus, bool bAll, uint64_t* pqwLeft);
    // A stream of the extra buffer (timestamps or slow-data frames): its
    // driver registers, its ring, the bytes of one entry, its notify size
    // and block type, and how its block position is read and advanced.
    struct ExtraStream {
        uint32_t dwUserLenRegister;
        uint32_t dwUserPosRegister;
        uint32_t dwCardLenRegister;
        uint8_t* pbRing;
        uint64_t qwRingLen;
        uint64_t qwEntry;
        uint32_t dwNotify;
        uint32_t dwBlockType;
        uint64_t (*pfnPosition)(QVXEHwThreadKrvm& roThread);
        void (*pfnAdvance)(QVXEHwThreadKrvm& roThread, uint64_t qwAt, uint64_t qwBlock,
                           uint64_t qwEntry);
    };
    // Pushes whole entries of the stream: notify-sized blocks, and with
    // bAll (or at the end of the extra data) everything there is.
    uint32_t dwPushExtra(const ExtraStream& roStream, uint32_t dwStatus, bool bAll,
                         uint64_t* pqwLeft);
    // Stop (drain unless ABORT), report done: 0 or a push error.
    uint32_t dwStopSequence(uint32_t dwWaitWord);
    // Loop end on error: stops the card, records the error in the hardware
    // file, reports the card done, returns the code.
    uint32_t dwEndOnError(uint32_t dwCode);
    // Fetches the driver's error (register, value, text) after a failed
    // wait and clears it; true when the loop may go on (a refusal of
    // KRV_DATA_AVAIL_CARD_LEN), else the card keeps the text.
    bool bTolerateWaitError(uint32_t dwResult);
    bool bPllUnlocked();

    // ---- replay parts ----
    // Pre-fills the whole buffer and counts the card at the start barrier.
    uint32_t dwPrefill();
    uint32_t dwPull(uint8_t* pbDest, uint32_t* pdwBytes, uint32_t* pdwConversion);
    // Pulls up to qwWant bytes (below 4 GiB) into the data ring at qwPos
    // and hands what came to the card; *pqwDelivered the bytes delivered.
    // The pull's result.
    uint32_t dwPullToCard(uint64_t qwPos, uint64_t qwWant, uint64_t* pqwDelivered);
    // "No further block" or another pull error ends this replay mode.
    bool bPullEndsReplay(uint32_t dwResult) const;
    // Stops the card (the group with bStopGroup), leaves the barrier,
    // reports done; returns dwCode.
    uint32_t dwReplayEnd(uint32_t dwCode, bool bStopGroup);
    // The start barrier: true when every prepared output card has arrived,
    // false when this thread was asked to stop first.
    bool bPassBarrier();
    void vLeaveBarrier();

    // ---- helpers ----
    uint32_t dwDrvCmd(uint32_t dwCommand);
    int64_t llRead64(uint32_t dwRegister);
    uint32_t dwRead32(uint32_t dwRegister);
    // Hands the text of the card's last driver error to the card and clears
    // the driver's stored error; returns 0x1000A.
    uint32_t dwTakeAndClearDriverError();
    void vClearDriverError();
    void vSetFileError(uint32_t dwCode);
    void vReportDone();
    bool bAsked() { return !bIsState(TRANSFER); }
    uint64_t qwSamplesOf(uint64_t qwBytes) const;
    uint32_t dwFrameBytes() const;
    bool bBypass() const;
    void vFreeBuffers();

    CKrvmHardware* m_poKrvm;

    void* m_pvData = nullptr;
    uint64_t m_qwDataLen = 0;
    bool m_bDataIsDriver = false;  // the driver's continuous memory: never unmapped here
    void* m_pvTs = nullptr;
    uint64_t m_qwTsLen = 0;
    void* m_pvAba = nullptr;
    uint64_t m_qwAbaLen = 0;

    std::atomic<uint64_t> m_qwAbaTransferred{0};
    bool m_bFiniteReplay = false;  // a streaming replay that fits into one buffer
    uint64_t m_qwPrefilled = 0;  // replay: bytes filled before the start

    // Run values, owned by the transfer thread while it runs.
    bool m_bReadyFirst = false;
    bool m_bCheckPll = false;
    uint64_t m_qwOwnPos = 0;  // acquisition: next ring byte to push
    uint64_t m_qwTsCount = 0;  // timestamps pushed in this run

    // The preparation of this run cleared the card's done bit, or counted
    // the card at the start barrier; cleared once reported or left.
    std::atomic<bool> m_bRunOpen{false};
    std::atomic<bool> m_bAtBarrier{false};
    std::atomic<bool> m_bCardStarted{false};
    std::atomic<bool> m_bEndedOnError{false};

    // Bypass mode: the ring of this run and rings of earlier runs whose
    // blocks are still held somewhere.
    std::unique_ptr<QVXEKrvmDmaRing> m_poRing;
    std::vector<std::unique_ptr<QVXEKrvmDmaRing>> m_vpoRetiredRings;
};
