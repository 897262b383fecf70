// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

// The value of the formula variable "x", one entry per formula job (keyed by
// the job's id). Entries are made on first use and live as long as the
// process, so a pointer to one stays valid: the time operand and its job
// look their entry up once and then read and write it without the table's
// lock. Each entry is written only by its own job's thread; it is atomic so
// that a reader elsewhere (a dialog, a test) sees a whole value.
//
// Any thread. The table's lock is held only while an entry is looked up.
class FormulaSampleIndexTable
{
public:
    // The entry of the job, made with 0.0 when missing. Never null.
    static std::atomic<double>* padEntry(int32_t lJobId);
    static void vSet(int32_t lJobId, double dValue) { padEntry(lJobId)->store(dValue, std::memory_order_relaxed); }
    static double dGet(int32_t lJobId) { return padEntry(lJobId)->load(std::memory_order_relaxed); }
    // A step of the entry. Each call looks the entry up under the lock; a
    // per-sample loop holds padEntry() instead.
    static void vAdd(int32_t lJobId, double dStep)
    {
        std::atomic<double>* pd = padEntry(lJobId);
        pd->store(pd->load(std::memory_order_relaxed) + dStep, std::memory_order_relaxed);
    }
};
