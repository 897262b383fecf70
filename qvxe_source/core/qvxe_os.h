// SPDX-License-Identifier: GPL-3.0-or-later
// Host OS layer: the only place where the engine talks to the operating
// system. Free, reentrant functions, stateless but for the memory pool of
// pvAllocMem; any engine thread may call any of them. Failures are
// reported by result code only (0 is success, the texts come from
// QVXEng_GetErrorText); nothing here logs or throws, the callers log with
// their own names.
//
// File handles are unsigned 64-bit values holding a POSIX descriptor; 0 means
// "no file" and every function taking a handle refuses 0 (and any value that
// cannot be a descriptor) with 0x3000a (file handle not valid). An open never
// hands out 0.
//
// Paths are wide strings converted to the process's multibyte encoding (the
// LC_CTYPE locale). A path that cannot be converted, or whose multibyte form
// is longer than QVXE_OS_MAX_PATH_BYTES, is refused with
// 0x3001a (character conversion failed) rather than cut short: a cut path would
// name another file.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <string>
#include <vector>

struct aiocb;

// Flag bits of dwFileOpen.
constexpr uint32_t QVXE_FOPEN_WRITE = 0x1;    // write only; with QVXE_FOPEN_READ read and write
constexpr uint32_t QVXE_FOPEN_READ = 0x2;     // alone: read only (also the default)
constexpr uint32_t QVXE_FOPEN_CREATE = 0x10;  // create when missing; write access cuts to 0 bytes
constexpr uint32_t QVXE_FOPEN_NEW = 0x20;     // without CREATE: create, fail 0x30002 when existing
constexpr uint32_t QVXE_FOPEN_DIRECT = 0x100; // O_DIRECT: offsets, sizes, buffers 512-aligned

// Longest multibyte path accepted, in bytes without the terminating NUL.
constexpr size_t QVXE_OS_MAX_PATH_BYTES = 1024;

// Number of request slots dwFileWaitAnyAsync looks at.
constexpr size_t QVXE_OS_ASYNC_SLOTS = 8;

// ---- time and threads ----

// Sleeps at least dwMs milliseconds, in slices of at most 500 ms.
void vSleepMs(uint32_t dwMs);

// Gives the processor to another ready thread.
void vYield();

// Level 0 low, 1 normal, 2 high; other levels keep the current priority.
// Best effort: a refusal by the system (missing rights) is ignored.
void vSetThreadPriority(pthread_t hThread, int32_t lLevel);

// ---- memory ----

// Page-aligned, zero-filled private memory of qwLen bytes (suitable for
// direct I/O), committed at once, or nullptr when it cannot be mapped (also
// for qwLen 0). Release with vFreeMem and the same length. Memory given
// back is kept for the next request of its length (QVXEMemPool) within a
// bound, so these two are the one part of this layer that keeps state.
void* pvAllocMem(uint64_t qwLen);

// Releases memory from pvAllocMem; nullptr is ignored.
void vFreeMem(void* pvMem, uint64_t qwLen);

// Physical memory of the machine in bytes; 0 when it cannot be read.
int64_t llGetTotalRAM();

// Largest amount of memory the engine ever sizes caches for: 8 TiB.
int64_t llGetMaxMemory();

// Clipboard hand-over of the ASCII writer's text; no effect on this platform.
void vConvertText(const char* pszText, uint64_t qwLen);

// ---- files ----

// Opens pwszPath with permission bits 0666 (less the umask) and stores the
// handle in *pqwHandle (cleared first). Errors: 0x30001 missing, 0x30002
// exists (QVXE_FOPEN_NEW), 0x30003 no access, 0x3001a unconvertible path,
// 0x3000a anything else (also a null path or out pointer).
uint32_t dwFileOpen(const wchar_t* pwszPath, uint32_t dwFlags, uint64_t* pqwHandle);

// Closes the handle; the system's close result is not reported.
uint32_t dwFileClose(uint64_t qwHandle);

// Positions at qwPos bytes from the start; failure 0x3000d.
uint32_t dwFileSeek(uint64_t qwHandle, uint64_t qwPos);

// Current position in bytes; failure 0x3000d.
uint32_t dwFileTell(uint64_t qwHandle, uint64_t* pqwPos);

// One read() of at most 0xFFFFFFFF bytes (more: 0x3000d). 0 bytes read gives
// 0x3000e and leaves *pllRead untouched; a short read is success with its
// count; on failure (0x3000d) *pllRead is -1. pllRead may be null.
uint32_t dwFileRead(uint64_t qwHandle, void* pvBuf, uint64_t qwCount, int64_t* pllRead);

// One write() of at most 0xFFFFFFFF bytes (more: 0x3000d). A short write is
// success with its count. Failures: 0x30012 disk full, 0x3000e file size
// limit reached (*pllWritten untouched), 0x3000d other (*pllWritten -1).
uint32_t dwFileWrite(uint64_t qwHandle, const void* pvData, uint64_t qwCount,
                     int64_t* pllWritten);

// Flushes this file's data to the device (fdatasync). A character device
// that has nothing to sync succeeds. Failures: 0x30012 disk full,
// 0x3000d other.
uint32_t dwFileFlush(uint64_t qwHandle);

// Takes (bLock) or gives back the exclusive advisory lock of the whole
// file, which serialises updates of one file through several handles of
// this or another process. Waits at most about five seconds for a holder
// to give it back: 0x30013 then, 0x3000d when the lock cannot be had.
uint32_t dwFileLock(uint64_t qwHandle, bool bLock);

// Starts writing this byte range of the file's page cache to the device
// without waiting for it, so that a writer that writes through the page
// cache keeps the disk busy as it goes instead of leaving everything to
// the final flush. Only a hint: no failure is reported; the flush that
// must follow reports any. False only when the handle has no write-back of
// its own (a pipe, a character device, a bad handle) or the range is
// empty: nothing is due to be flushed for it.
bool bFileStartWriteback(uint64_t qwHandle, uint64_t qwOffset, uint64_t qwLen);

// Removes a file that an open of this process created (a create or new
// open that found no file there) and that the path names itself: never a
// device node, a symbolic link or its target, a folder, or a file that was
// there before (0x3000d). The clean-up of a failed or given-up output uses
// it, so a failure removes only what the run made. 0x30003 no access or
// read-only medium, 0x30001 missing, 0x3000a null path, 0x3001a
// unconvertible path.
uint32_t dwFileDelete(const wchar_t* pwszPath);

// Removes a regular file (named by the path itself, not through a link)
// whoever made it: the hidden copy a replace kept of the file it replaced,
// once the new file is whole. Codes as dwFileDelete.
uint32_t dwFileDeleteReplaced(const wchar_t* pwszPath);

// Renames a file within its file system, replacing a file at the new path
// (rename). 0x30003 no access, 0x30001 missing, 0x3000d other, 0x3000a
// null path, 0x3001a unconvertible path.
uint32_t dwFileRename(const wchar_t* pwszFrom, const wchar_t* pwszTo);

// Whether the path is a symbolic link (false also when it cannot be asked).
bool bFileIsLink(const wchar_t* pwszPath);

// File size in bytes. 0x30001 bad descriptor, 0x30003 no access, 0x3000d other.
uint32_t dwFileGetSize(uint64_t qwHandle, uint64_t* pqwSize);

// Appends the names (not paths) of the regular files in pwszDir, in the
// order the directory yields them; names that cannot be converted back to
// wide text are skipped. A directory that cannot be opened leaves the list
// unchanged and succeeds; an unconvertible or null directory path gives
// 0x3001a / 0x3000a.
uint32_t dwListFiles(const wchar_t* pwszDir, std::vector<std::wstring>& roNames);

// ---- asynchronous I/O ----
//
// The request record belongs to the caller and must stay alive, untouched,
// until it has been waited for. Submitting fills descriptor, buffer, count
// and offset (everything else zero, no completion notification). Each
// request is waited for exactly once, by dwFileWaitAsync or by being the one
// dwFileWaitAnyAsync reports; after that the record may be reused.
// Completion errors map like dwFileWrite: 0x30012 disk full, 0x3000e file
// size limit, 0x3000d other; the out count is then -1.

uint32_t dwFileWriteAsync(uint64_t qwHandle, const void* pvData, uint64_t qwCount,
                          uint64_t qwOffset, aiocb* poRequest);
uint32_t dwFileReadAsync(uint64_t qwHandle, void* pvBuf, uint64_t qwCount,
                         uint64_t qwOffset, aiocb* poRequest);

// Waits without time limit for this one request. The handle is not used.
uint32_t dwFileWaitAsync(uint64_t qwHandle, aiocb* poRequest, int64_t* pllDone);

// Waits until any of the QVXE_OS_ASYNC_SLOTS entries of apoList (null
// entries allowed) has completed, at most dwTimeoutS seconds (0: no limit).
// Reports the first completed entry in list order in *ppoDone with its byte
// count, or, when that entry ended in error, with its error code: a failed
// request is never left unreported. A failed or timed-out wait, or a list
// without entries, gives 0x3000d with *ppoDone null.
uint32_t dwFileWaitAnyAsync(aiocb* const apoList[QVXE_OS_ASYNC_SLOTS], aiocb** ppoDone,
                            int64_t* pllDone, uint32_t dwTimeoutS);

// ---- queued writes ----
//
// A queue of positioned writes that run side by side on the device, for
// one writer at a time (the caller serialises its calls): each write goes
// to one of the queue's own writer threads (up to eight, started as the
// writes need them), which keeps up to the queue's depth of transfers in
// flight even on a single file (the C library's requests above run one
// after another per file). The kernel's own asynchronous I/O would do the
// same, but the end of its context waits for the system's grace periods,
// tens of milliseconds at every file's close or the process's end, which
// a short conversion would spend more on than on its writing. When no
// writer can be started, writes are made at once and their completion is
// kept for the next wait, so a caller never needs a second path. Each
// write carries a caller's tag that its completion gives back; completions
// come in any order. A write holds a descriptor of its own until it is
// written, so the caller's handle may close before the completion is
// taken. Memory and file ranges follow the rules of the file's open flags
// (direct I/O: 512-byte steps; writes whose offset, length and address are
// multiples of the file system block run in parallel, others may be
// serialised by the file system).
struct QVXEWriteQueue;

// A queue for up to dwDepth (1 to 64) writes in flight. 0x3000d for a bad
// depth, 0x30008 without memory.
uint32_t dwWriteQueueOpen(uint32_t dwDepth, QVXEWriteQueue** ppoQueue);

// Waits for every write still in flight, then frees the queue; null is
// ignored. Completions nobody waited for are dropped.
void vWriteQueueClose(QVXEWriteQueue* poQueue);

// Whether writes of this queue run on its writer threads (false once none
// could be started: they are then made at submission).
bool bWriteQueueNative(const QVXEWriteQueue* poQueue);

// Writes qwCount bytes at qwOffset. The memory must stay untouched until
// the write's completion has been taken with dwWriteQueueWait. 0x3000a bad
// handle, 0x3000d bad arguments or a full queue (more than its depth
// outstanding); a failure of the transfer itself comes with its completion.
uint32_t dwWriteQueueSubmit(QVXEWriteQueue* poQueue, uint64_t qwHandle, const void* pvData,
                            uint64_t qwCount, uint64_t qwOffset, uint64_t qwTag);

// Writes submitted and not yet taken by dwWriteQueueWait.
uint32_t dwWriteQueueOutstanding(const QVXEWriteQueue* poQueue);

// Takes one completion, waiting without time limit when none is there:
// its tag and transferred byte count. A transfer that failed gives its
// error (mapped as for dwFileWrite: 0x30012, 0x3000e, 0x3000d) with
// *pllDone -1 and its tag. 0x3000d with *pqwTag untouched when nothing is
// outstanding or the wait itself failed.
uint32_t dwWriteQueueWait(QVXEWriteQueue* poQueue, uint64_t* pqwTag, int64_t* pllDone);

// ---- file space ----

// Reserves disk space for [qwOffset, qwOffset + qwLen) so that later writes
// into it neither allocate nor grow the file one by one; the file's size
// grows to cover the range (cut it back with dwFileTruncate). A range
// beyond the process's file size limit is cut to the limit. 0x30012 disk
// full, 0x3000e at the size limit, 6 (not supported) when the file system
// cannot reserve, 0x3000d other.
uint32_t dwFileReserve(uint64_t qwHandle, uint64_t qwOffset, uint64_t qwLen);

// Where space reserved ahead of a write that ends at qwEnd should end: in
// steps that double with the file, from 16 MiB to 1 GiB, on a 16 MiB grid.
// A write that grows the file waits for every other write of the file on
// common file systems, and so does a reservation: the steps keep both rare,
// while a small file is not given much more room than it takes.
uint64_t qwReserveAheadEnd(uint64_t qwEnd);

// Sets the file's size to qwSize bytes (cuts or extends with zeros); a
// character device has no size and succeeds unchanged. 0x3000d on
// failure.
uint32_t dwFileTruncate(uint64_t qwHandle, uint64_t qwSize);
