// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_drvlog.h"

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace {

constexpr const char* DRVLOG_FILE = "krvmdrv_debug.txt";
constexpr size_t DRVLOG_MSG_BYTES = 1536;

std::mutex g_oDrvLogMutex;
// Steady-clock time of the first line in nanoseconds; the largest value
// until then. Guarded by g_oDrvLogMutex.
uint64_t g_qwDrvLogStart_ns = UINT64_MAX;

uint64_t qwNow_ns()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

void vDrvDebugLog(const char* pszFormat, ...)
{
    if (pszFormat == nullptr)
        return;

    // Formatted outside the lock; vsnprintf always terminates the buffer.
    char szMessage[DRVLOG_MSG_BYTES];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szMessage, sizeof(szMessage), pszFormat, args);
    va_end(args);

    std::lock_guard<std::mutex> oLock(g_oDrvLogMutex);
    const uint64_t qwNow = qwNow_ns();
    if (g_qwDrvLogStart_ns == UINT64_MAX)
        g_qwDrvLogStart_ns = qwNow;
    const uint64_t qwElapsed_ms = (qwNow - g_qwDrvLogStart_ns) / 1000000u;

    FILE* pFile = fopen(DRVLOG_FILE, "a");
    if (pFile == nullptr)
        return;
    fprintf(pFile, "%05llu.%03llu s: %s", static_cast<unsigned long long>(qwElapsed_ms / 1000u),
            static_cast<unsigned long long>(qwElapsed_ms % 1000u), szMessage);
    fclose(pFile);
}
