// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEWriteBehind: writes a file's output on a thread of its own while the
// caller makes the next part of it. A format that builds its output in
// memory (text, above all) fills one of two buffers, hands it over and goes
// on in the other; the writer thread puts the handed-over bytes out at the
// file's current position, in the order given, and starts the disk's
// writing of each transfer at once. The file system's copy of each
// transfer, its waits while the kernel writes dirty pages back, and the
// disk's writing then overlap the work that makes the data instead of
// adding to it (in the final flush above all).
//
// A failed write is sticky: nothing handed over after it is written, and
// every later hand-over and drain returns its code. Without a thread (none
// could be started) a hand-over writes at once on the caller's thread.
//
// Threads: one caller thread uses the object (pcFill, vReserve, dwHandOver,
// dwDrain); the writer thread is the object's own. The caller writes to the
// file by other means only after dwDrain, which leaves nothing in flight.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class QVXEWriteBehind {
public:
    QVXEWriteBehind() = default;
    // Drains and ends the thread.
    ~QVXEWriteBehind();
    QVXEWriteBehind(const QVXEWriteBehind&) = delete;
    QVXEWriteBehind& operator=(const QVXEWriteBehind&) = delete;

    // Makes the buffers at least nBytes long (drains first when they must
    // grow). pcFill is valid for nBytes afterwards.
    void vReserve(size_t nBytes);
    // The buffer to fill now, vReserve's size long; it changes with every
    // hand-over.
    char* pcFill() { return m_aoBuffers[m_nFill].data(); }
    // Hands the first nBytes of pcFill over to be written to qwHandle after
    // everything handed over before; waits while the other buffer is still
    // being written. 0, or the first failure of any write so far.
    uint32_t dwHandOver(uint64_t qwHandle, size_t nBytes);
    // Waits until everything handed over is written: 0, or the first
    // failure of any write so far.
    uint32_t dwDrain();

private:
    void vRun();
    void vStartThread();

    std::vector<char> m_aoBuffers[2];
    size_t m_nFill = 0;  // the buffer the caller fills

    // Writer state; m_oMutex.
    std::mutex m_oMutex;
    std::condition_variable m_oChanged;
    bool m_bQueued = false;  // the other buffer waits or is being written
    size_t m_nQueuedBuffer = 0;
    size_t m_nQueuedBytes = 0;
    uint64_t m_qwQueuedHandle = 0;
    uint32_t m_dwError = 0;
    bool m_bStop = false;
    bool m_bThreadTried = false;
    std::thread m_oThread;
};
