// SPDX-License-Identifier: GPL-3.0-or-later
// Holds the next ftruncate of this process until the test releases it, to
// look at the engine while the caller waits there (a file's finishing cuts
// the space reserved ahead after it has made the lengths final). A test
// program that uses it defines the C library's function itself, which
// makes it a program of its own:
//
//     int ftruncate(int lFd, off_t llLength) noexcept { return iHeldTruncate(lFd, llLength); }
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace truncatehold {

struct State {
    std::mutex oMutex;
    std::condition_variable oChanged;
    bool bArmed = false;
    bool bHeld = false;
    bool bReleased = false;
};

inline State& roState()
{
    static State s_oState;
    return s_oState;
}

}  // namespace truncatehold

// The next ftruncate waits in iHeldTruncate until vReleaseTruncate.
inline void vHoldNextTruncate()
{
    truncatehold::State& ro = truncatehold::roState();
    std::lock_guard<std::mutex> oGuard(ro.oMutex);
    ro.bArmed = true;
    ro.bHeld = false;
    ro.bReleased = false;
}

// True once a call waits in the hold; false when none came within oBound.
inline bool bWaitTruncateHeld(std::chrono::milliseconds oBound)
{
    truncatehold::State& ro = truncatehold::roState();
    std::unique_lock<std::mutex> oLock(ro.oMutex);
    return ro.oChanged.wait_for(oLock, oBound, [&ro] { return ro.bHeld; });
}

// Lets the held call go on (and disarms a hold no call met).
inline void vReleaseTruncate()
{
    truncatehold::State& ro = truncatehold::roState();
    {
        std::lock_guard<std::mutex> oGuard(ro.oMutex);
        ro.bArmed = false;
        ro.bReleased = true;
    }
    ro.oChanged.notify_all();
}

inline int iHeldTruncate(int lFd, off_t llLength)
{
    truncatehold::State& ro = truncatehold::roState();
    {
        std::unique_lock<std::mutex> oLock(ro.oMutex);
        if (ro.bArmed && !ro.bHeld) {
            ro.bHeld = true;
            ro.oChanged.notify_all();
            // Bounded: a test that fails before its release ends all the same.
            ro.oChanged.wait_for(oLock, std::chrono::seconds(60), [&ro] { return ro.bReleased; });
        }
    }
    return static_cast<int>(::syscall(SYS_ftruncate, lFd, llLength));
}
