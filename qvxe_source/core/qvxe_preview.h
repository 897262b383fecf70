// SPDX-License-Identifier: GPL-3.0-or-later
// Preview data: for every analog channel of a card the channel's whole
// length divided into 8192 points, each holding the minimum and maximum of
// the samples that fall on it. Displays show long recordings from it
// without reading the data.
//
// QVXEFileThreadPreviewData is one preview worker (one card, one kind: 0
// acquired data, 1 slow data) on its own thread. The file queues raw blocks
// to it (during an acquisition, a write, or a refill from data already in
// the file) or replays a finished preview with newly written samples (the
// direct update). It reads every sample once and reports a finished
// preview through the file's dwPreviewDone (slot 19), on its own thread.
//
// Threads: the queue operations, the direct update and the array copies
// may be called from any thread; each worker serialises them on its own
// mutexes. Lock order: a worker's array mutex, then a block's mutex (the
// worker reads a queued block under its array mutex), then its queue
// mutex. A caller that holds a block's mutex therefore only queues (with
// bSetType for the first block) and never calls what takes the arrays.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "qvxe_lentthread.h"

class QVXEFileVirt;
class QVXEBlockRawBase;

inline constexpr uint32_t kQvxePreviewPoints = 8192;
// Bytes of one channel's minimum or maximum array (its own page-aligned region).
inline constexpr uint32_t kQvxePreviewArrayBytes = kQvxePreviewPoints * 2;

// Where the samples of a channel of L samples fall among the 8192 points.
// L >= 8192: every point takes floor(L / 8192) samples and r = L mod 8192
// points one more, granted when the consumed count is a multiple of
// floor(L / r). 0 < L < 8192: every sample spans floor(8192 / L) points and
// r = 8192 mod L samples one more, those at consumed counts that are
// multiples of floor(L / r). Pure state; the owner serialises its use.
class QVXEPreviewDistribution {
public:
    // Sets the length and starts over.
    void vSetLength(uint64_t qwLength);
    void vRestart();
    uint64_t qwGetLength() const { return m_qwLength; }
    uint64_t qwGetConsumed() const { return m_qwConsumed; }
    bool bIsComplete() const { return m_qwLength != 0 && m_qwConsumed >= m_qwLength; }

    // Takes up to qwLines lines of per-channel candidates into the point
    // arrays: line i of channel c lowers the minimum with ppnMinIn[c][i] and
    // raises the maximum with ppnMaxIn[c][i]. Lines beyond the length are
    // not taken. Returns the lines taken. dwCard is only for the log.
    uint64_t qwTake(const int16_t* const* ppnMinIn, const int16_t* const* ppnMaxIn,
                    uint32_t dwChannels, uint64_t qwLines, int16_t* const* ppnMin,
                    int16_t* const* ppnMax, uint32_t dwCard);

    // As qwTake for dwChannels (1, 2, 4 or 8) channels stored as 16-bit
    // words interleaved line after line in pnLines: one pass over the
    // lines, without sorting them first. Each word is decoded as the sort
    // decodes it: shifted left by dwShift, shifted back with its sign
    // (the value bits below digital ones, sign-extended), then
    // exclusive-or'ed with wXor (offset binary). Position k of a line goes
    // to the arrays padwArrayOfPos[k] (nullptr: k), one position each.
    uint64_t qwTakeInterleaved(const int16_t* pnLines, uint32_t dwChannels, uint32_t dwShift,
                               uint16_t wXor, const uint32_t* padwArrayOfPos, uint64_t qwLines,
                               int16_t* const* ppnMin, int16_t* const* ppnMax, uint32_t dwCard);

    // Counts up to qwLines lines as consumed without a value: the points
    // they fall on keep what they had. Returns the lines counted.
    uint64_t qwSkip(uint64_t qwLines, uint32_t dwCard);

    // Steps over one sample without touching any array and returns the
    // first point it falls on: replays the distribution sample by sample.
    uint32_t dwStepOne();

private:
    // The walk shared by the takes: for L >= 8192 roRun(first line, lines,
    // point) for every run of lines that falls on one point; for L < 8192
    // roSpan(line, first point, end point) for every line.
    template <class Run, class Span>
    uint64_t qwWalk(uint64_t qwLines, uint32_t dwCard, Run&& roRun, Span&& roSpan);

    uint64_t m_qwLength = 0;
    uint64_t m_qwBase = 0;   // samples per point (L >= 8192) or points per sample
    uint64_t m_qwExtra = 0;  // r
    uint64_t m_qwStep = 0;   // floor(L / r), or L when r is 0
    uint64_t m_qwConsumed = 0;
    uint64_t m_qwExtrasGiven = 0;
    uint32_t m_dwPoint = 0;
    uint64_t m_qwInPoint = 0;    // samples counted into the current point
    bool m_bPointHasExtra = false;
};

class QVXEFileThreadPreviewData {
public:
    // kind 0 acquired data, 1 slow data. dwMaxADCValue scales 32-bit
    // samples (code 22) to 16 bits. No thread runs until vStart.
    QVXEFileThreadPreviewData(QVXEFileVirt* poFile, uint32_t dwCard, uint32_t dwKind,
                              uint32_t dwMaxADCValue, uint64_t qwLength);
    // Stops the thread (when running), gives back every queued block and
    // frees the arrays.
    ~QVXEFileThreadPreviewData();
    QVXEFileThreadPreviewData(const QVXEFileThreadPreviewData&) = delete;
    QVXEFileThreadPreviewData& operator=(const QVXEFileThreadPreviewData&) = delete;

    // Starts the worker thread; false when the system refuses a thread.
    bool bStart();
    // Sets the stop flag, wakes the worker and joins it. Idempotent.
    void vStop();

    // Recomputes the distribution and starts the preview over.
    void vSetLength(uint64_t qwLength);
    // Resizes the channel arrays (new ones start at 32767 / -32768) and
    // clears done. 0x30008 when a region cannot be mapped.
    uint32_t dwSetChannelCount(uint32_t dwChannels);
    // As dwSetChannelCount, before bStart only (no other thread sees the
    // worker yet): without the array mutex, so that a caller holding its
    // file's mutex sets up a new worker without ordering that mutex before
    // the arrays (the worker's thread takes a block's mutex under them).
    uint32_t dwPresetChannelCount(uint32_t dwChannels) { return dwSetChannelCountLocked(dwChannels); }
    // Raw data type of the blocks: sets the channel count from bits 8-15.
    uint32_t dwSetRawDataType(uint32_t dwType);

    // Queues a raw block that starts at sample qwPosition of the card. A
    // block of a cache (bOwned false) must carry one lock for the worker,
    // which it gives back; an owned block is deleted by the worker. Block
    // channel j feeds preview channel padwChannelMap[j] (null: j itself).
    // Lines before the preview's consumed count are skipped, so that data
    // queued twice is counted once. False (block given back at once) once
    // the worker is stopped.
    // bSetType: the worker takes the block's type word as the raw data type
    // first (so a caller holding the block's mutex never waits for the
    // worker's arrays).
    // qwDropAbove (bytes, 0 for no bound): an acquisition must not wait
    // for its preview. When the data of the queued blocks would exceed it,
    // the oldest ones (never the one that sets the type) are given back at
    // once and their lines are only counted, so the preview skips to the
    // newest blocks; the points they would have filled take their
    // neighbours' values when the preview is finished.
    bool bQueueBlock(QVXEBlockRawBase* poBlock, bool bOwned, const uint32_t* padwChannelMap = nullptr,
                     uint32_t dwMapped = 0, bool bSetType = false, uint64_t qwDropAbove = 0);
    // As bQueueBlock for a block of the file's own write (no map, no type,
    // no bound), but taken at once on the calling thread when the worker is
    // idle with nothing queued: the samples are still in this processor's
    // caches, and the worker need not be woken for every block. A finished
    // preview is still reported by the worker. The caller holds no block's
    // mutex.
    bool bTakeOrQueueBlock(QVXEBlockRawBase* poBlock);
    // Lines counted without their values so far (blocks skipped).
    uint64_t qwGetSkippedLines() const { return m_qwSkippedLines.load(std::memory_order_acquire); }
    // Blocks and batches waiting.
    size_t nQueued() const;
    // Waits until at most nLimit items wait, the worker stopped, or
    // pbCancel (may be null) is set; woken whenever an item is taken. Each
    // wait is bounded, so a cancel is seen within 50 ms.
    void vWaitQueueAtMost(size_t nLimit, const std::atomic<bool>* pbCancel);

    // Replays the finished preview with samples written at qwPosition:
    // dwLines lines of dwChannels interleaved values (16-bit, or 8-bit when
    // b8Bit), value j of a line belonging to preview channel padwChannelMap[j].
    // Waits first until the worker has taken what is queued (as vWaitIdle).
    void vDirectUpdate(uint64_t qwPosition, const void* pvLines, uint32_t dwLines,
                       uint32_t dwChannels, bool b8Bit, const uint32_t* padwChannelMap);

    // Waits until the worker has taken everything queued, is stopped, or
    // the file is aborted.
    void vWaitIdle() { bWaitIdle(); }

    // Copies channel dwChannel's arrays (16384 bytes each) when the preview
    // is complete; false otherwise.
    bool bCopyArrays(uint32_t dwChannel, int16_t* pnMin, int16_t* pnMax) const;

    uint32_t dwGetCard() const { return m_dwCard; }
    uint32_t dwGetKind() const { return m_dwKind.load(std::memory_order_acquire); }
    void vSetKind(uint32_t dwKind) { m_dwKind.store(dwKind, std::memory_order_release); }
    uint32_t dwGetChannelCount() const;
    uint64_t qwGetLength() const;
    uint64_t qwGetConsumed() const;
    bool bIsDone() const { return m_bDone.load(std::memory_order_acquire); }
    bool bIsStopped() const { return m_bStop.load(std::memory_order_acquire); }
    bool bIsDirectMode() const { return m_bDirect.load(std::memory_order_acquire); }
    bool bHasRawDataType() const { return m_bHasType.load(std::memory_order_acquire); }

private:
    struct Item {
        QVXEBlockRawBase* poBlock = nullptr;  // block item
        bool bOwned = false;
        bool bSetType = false;
        std::vector<uint32_t> oMap;           // block channel -> preview channel
        // Direct batch: per preview channel a minimum and a maximum run.
        std::vector<std::vector<int16_t>> oMin, oMax;
        uint32_t dwLines = 0;
        // Skipped block: its lines [qwSkipFrom, qwSkipEnd) are only counted.
        bool bSkip = false;
        uint64_t qwSkipFrom = 0, qwSkipEnd = 0;
    };

    void vRun();
    void vTakeItem(Item& roItem);
    void vTakeBlock(QVXEBlockRawBase* poBlock, const std::vector<uint32_t>& roMap);
    void vTakeBatch(Item& roItem);
    void vTakeSkip(const Item& roItem);
    void vFillSkippedPointsLocked();
    void vRelease(Item& roItem);
    void vResetArraysLocked();
    uint32_t dwSetChannelCountLocked(uint32_t dwChannels);
    void vFreeArrays();
    bool bWaitIdle();

    QVXEFileVirt* m_poFile;
    const uint32_t m_dwCard;
    std::atomic<uint32_t> m_dwKind;
    const uint32_t m_dwMaxADC;

    // Arrays, distribution and decoding: m_oArrayMutex.
    mutable std::mutex m_oArrayMutex;
    QVXEPreviewDistribution m_oDist;
    std::vector<int16_t*> m_apnMin, m_apnMax;
    uint32_t m_dwRawType = 0;
    std::vector<int16_t> m_oScratch;   // decoded block, channel after channel
    std::vector<int32_t> m_oWide;      // 32-bit samples before scaling
    std::vector<double> m_oDouble;
    std::vector<int16_t> m_oNeutralHi;

    // Queue and wake: m_oQueueMutex.
    mutable std::mutex m_oQueueMutex;
    std::condition_variable m_oWakeCond;   // an item or the stop arrived
    std::condition_variable m_oTakenCond;  // an item was taken
    std::deque<Item> m_oQueue;
    uint64_t m_qwQueuedBytes = 0;          // data of the queued blocks
    bool m_bBusy = false;                  // the worker holds an item

    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDirect{false};
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bHasType{false};
    std::atomic<uint64_t> m_qwConsumedSeen{0};  // progress readable without the array mutex
    std::atomic<uint64_t> m_qwSkippedLines{0};
    bool m_bSkippedSince = false;  // lines were skipped since the arrays started (array mutex)
    QVXELentThread m_oThread;
};
