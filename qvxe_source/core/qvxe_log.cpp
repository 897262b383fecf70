// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

namespace {

// Longest message text written per line; longer ones are cut.
constexpr size_t kMessageBuffer = 255;

int64_t llSteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// All log state is process-wide and, apart from the debug level and the
// clock hook, guarded by the log mutex.
struct LogState {
    std::mutex mutex;
    bool bHasPath = false;
    std::string sPath;  // own copy: the setting that set it may be gone
    bool bFirstWrite = true;
    int64_t llStartNs = std::numeric_limits<int64_t>::max();
    uint64_t qwLastKey = 0;
    uint32_t dwRepeatCount = 0;
};

LogState& roState()
{
    static LogState oState;
    return oState;
}

std::atomic<int32_t> g_lDebugLevel{4};
std::atomic<int64_t (*)()> g_pfnClock{nullptr};

int64_t llNowNs()
{
    int64_t (*pfn)() = g_pfnClock.load(std::memory_order_acquire);
    return pfn ? pfn() : llSteadyNowNs();
}

// Opens the log for one write (log mutex held; the path is set) and puts
// a pending repeat count out first. Opened and closed per message, so a
// crash loses nothing written.
//
// The log starts anew at the first write of the process by truncating a
// regular file at its path; nothing at the path is ever removed or replaced.
// A path that names something else (a device, a pipe, a link) is written to
// as named, without truncation; one that cannot be written (a folder, a pipe
// nobody reads) leaves the message unwritten. The open never waits: a pipe
// without a reader refuses it, and a full one drops the line.
FILE* pfOpenLocked(LogState& ro)
{
    int lFlags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (ro.bFirstWrite) {
        ro.bFirstWrite = false;
        struct stat stAt;
        if (lstat(ro.sPath.c_str(), &stAt) == 0 && S_ISREG(stAt.st_mode))
            lFlags |= O_TRUNC;
    }
    const int lFd = open(ro.sPath.c_str(), lFlags, 0644);
    if (lFd < 0)
        return nullptr;
    FILE* pFile = fdopen(lFd, "a");
    if (!pFile) {
        close(lFd);
        return nullptr;
    }
    if (ro.dwRepeatCount != 0) {
        std::fprintf(pFile, "              ... repeated %u times\n", ro.dwRepeatCount);
        ro.dwRepeatCount = 0;
    }
    return pFile;
}

}  // namespace

int32_t lGetDebugLevel()
{
    return g_lDebugLevel.load(std::memory_order_relaxed);
}

std::atomic<int32_t>* plGetDebugLevelStorage()
{
    return &g_lDebugLevel;
}

void vSetLogPath(const char* pszPath)
{
    LogState& ro = roState();
    std::lock_guard<std::mutex> oLock(ro.mutex);
    ro.bHasPath = pszPath != nullptr;
    ro.sPath = pszPath ? pszPath : "";
}

void vSetLogClockForTest(int64_t (*pfnNowNs)())
{
    g_pfnClock.store(pfnNowNs, std::memory_order_release);
}

void vResetLogForTest()
{
    LogState& ro = roState();
    std::lock_guard<std::mutex> oLock(ro.mutex);
    ro.bFirstWrite = true;
    ro.llStartNs = std::numeric_limits<int64_t>::max();
    ro.qwLastKey = 0;
    ro.dwRepeatCount = 0;
}

void vLogMessage(uint64_t qwRepeatKey, const char* pszFormat, ...)
{
    LogState& ro = roState();
    std::lock_guard<std::mutex> oLock(ro.mutex);
    if (!ro.bHasPath)
        return;

    // A status polled every few milliseconds costs only this comparison.
    if (qwRepeatKey != 0 && qwRepeatKey == ro.qwLastKey) {
        ro.dwRepeatCount++;
        return;
    }
    ro.qwLastKey = qwRepeatKey;

    FILE* pFile = pfOpenLocked(ro);
    if (!pFile)
        return;

    int64_t llNow = llNowNs();
    if (ro.llStartNs == std::numeric_limits<int64_t>::max())
        ro.llStartNs = llNow;

    char szMessage[kMessageBuffer];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szMessage, sizeof(szMessage), pszFormat, args);
    va_end(args);

    int64_t llElapsedMs = (llNow - ro.llStartNs) / 1000000;
    if (llElapsedMs < 0)
        llElapsedMs = 0;
    std::fprintf(pFile, "%05lld.%03lld ms: %s", static_cast<long long>(llElapsedMs / 1000),
                 static_cast<long long>(llElapsedMs % 1000), szMessage);
    std::fclose(pFile);
}

void vLogText(const std::string& sText)
{
    LogState& ro = roState();
    std::lock_guard<std::mutex> oLock(ro.mutex);
    if (!ro.bHasPath)
        return;
    ro.qwLastKey = 0;
    FILE* pFile = pfOpenLocked(ro);
    if (!pFile)
        return;
    std::fwrite(sText.data(), 1, sText.size(), pFile);
    std::fclose(pFile);
}
