// SPDX-License-Identifier: GPL-3.0-or-later
// The engine debug log: one plain-text file per process, shared by every
// engine object, card class and file class. Thread-safe: vLogMessage takes
// the process-wide log mutex itself, so any thread may call it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Writes one printf-style message. A non-zero repeat key equal to the last
// written key is counted instead of written; the count goes out as one
// "... repeated N times" line before the next different message. Messages
// carry their own line end. Does nothing until a log path is set.
void vLogMessage(uint64_t qwRepeatKey, const char* pszFormat, ...)
    __attribute__((format(printf, 2, 3)));

// Writes sText as it stands (its own line ends, no time prefix), in one
// piece, so that another thread's message cannot land inside it. Not
// filtered by the debug level; a pending repeat count goes out first.
void vLogText(const std::string& sText);

// Current value of the "Debuglevel" setting (0 logs everything, 4 only
// failed interface calls). Level tests are made by the callers.
int32_t lGetDebugLevel();

// Whether the engine's informational lines (levels 0 to 3) are logged.
inline bool bLog()
{
    return lGetDebugLevel() <= 3;
}

// Storage of the "Debuglevel" setting (process-wide, initially 4). The
// settings registry writes it from the calling thread; every thread reads it.
std::atomic<int32_t>* plGetDebugLevelStorage();

// Sets the file the log writes to; the log keeps its own copy, so the text
// may be released right after. Null stops the log. Takes effect with the
// next message; only the first write of the process starts an old log
// anew, by truncating a regular file at the path. Nothing at the path is
// removed: a device or pipe is written to as named, a folder or a pipe
// without a reader gets nothing.
void vSetLogPath(const char* pszPath);

// Test hooks. vSetLogClockForTest replaces the monotonic clock (nanoseconds)
// by the given function, null restores it. vResetLogForTest forgets the
// start time, the repeat state and the first write, as in a new process.
void vSetLogClockForTest(int64_t (*pfnNowNs)());
void vResetLogForTest();
