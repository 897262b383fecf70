// SPDX-License-Identifier: GPL-3.0-or-later
// QVXELentThread: a worker's thread, lent from a set of parked threads of
// the same name instead of made for each worker. Every open file has a
// worker and a preview worker, and a loop opens a new file for each
// acquisition: with lent threads a long loop makes no thread per
// acquisition, it reuses the ones the previous file gave back. A thread
// whose run has ended parks under its name; it ends after a minute unused.
// A lease (start, join) is used by one owner thread at a time; the run
// itself happens on the lent thread.
#pragma once

#include <cstdint>
#include <functional>

class QVXELentThread {
public:
    QVXELentThread() = default;
    // Joins a run that is still going.
    ~QVXELentThread();
    QVXELentThread(const QVXELentThread&) = delete;
    QVXELentThread& operator=(const QVXELentThread&) = delete;

    // Runs fnRun on a parked thread named pszName (at most 15 characters),
    // or on a new one at priority level lLevel (vSetThreadPriority; -1
    // leaves the default). False when a run is still leased, or when the
    // system refuses a new thread.
    bool bStart(std::function<void()> fnRun, const char* pszName, int32_t lLevel = -1);
    // True from a successful start until the join.
    bool joinable() const { return m_poSlot != nullptr; }
    // Waits until the run has returned and ends the lease. Not from the run
    // itself (see bIsCurrent).
    void join();
    // True when the caller is the lent thread, during the run.
    bool bIsCurrent() const;

    struct Slot;

private:
    Slot* m_poSlot = nullptr;
    uint64_t m_qwRun = 0;  // which run of the slot is this lease's
};
