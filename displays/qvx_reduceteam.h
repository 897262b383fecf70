// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

// A few helper threads of the process that share a display thread's
// reduction of one read block: each channel's min/max reduction is its own
// task (the reducers are independent), so a full re-reduction of several
// long channels is not held to one processor. Free of Qt.
//
// Threads: the helpers start at the first call and stay (a display's
// rounds start none). One call at a time runs on the helpers; a call while
// they are busy with another display's block runs its tasks on its own
// thread, as does a call of one task.
class QVX_ReduceTeam
{
public:
    // Runs fnTask(0) ... fnTask(lCount - 1), each once, on the calling
    // thread and the helpers; returns when all have returned.
    static void vRunEach(int32_t lCount, const std::function<void(int32_t)>& fnTask);
    // The helpers (besides the calling thread): at most three, fewer on a
    // machine of fewer processors.
    static int32_t lHelpers();
};
