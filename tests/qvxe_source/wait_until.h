// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded waits for the tests without Qt's event loop (the engine's and the
// driver's tests; a GUI test's thread that must not run events): poll the
// condition with a short sleep until it holds or the bound has passed. The
// bound only costs time when the state never comes, so give it room for a
// loaded machine and a sanitizer build.
#pragma once

#include <chrono>
#include <thread>

// True once pred() holds; false if it still does not when bound has passed.
template <class Pred>
bool qvxWaitUntil(Pred&& pred, std::chrono::milliseconds bound)
{
    const auto tEnd = std::chrono::steady_clock::now() + bound;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= tEnd)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lets a span pass in which something must not happen, for the few checks
// where the program offers no event that would come after it (a thread
// blocked inside a wait shows nothing). Each caller says what it waits out.
// A fault then shows only when it comes within the span, so keep it for
// those checks alone.
inline void qvxQuietSpan(std::chrono::milliseconds span)
{
    std::this_thread::sleep_for(span);
}
