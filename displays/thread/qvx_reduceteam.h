// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

// A few helper threads of the process that share a display thread's
// reduction of one read block: the channels' reducers are independent, and
// the points wholly inside a block are independent of each other, so a full
// re-reduction of several long channels is not held to one processor. Free
// of Qt.
//
// Threads: the helpers start at the first call and stay (a display's
// rounds start none). One call at a time runs on the helpers; a call while
// they are busy with another display's block runs its tasks on its own
// thread, as does a call of one task.
class QVX_MinMaxReducer;

class QVX_ReduceTeam
{
public:
    // One channel's share of a read block: its reducer and samples
    // llBlockStart ... llEnd - 1.
    struct BlockChannel
    {
        QVX_MinMaxReducer* poReducer = nullptr;
        const void* pvSamples = nullptr;
        int64_t llEnd = 0;
    };
    // Reduces one read block of several channels on the calling thread and
    // the helpers, in parts of whole points of about kPartSamples samples
    // each, taken in turn by whichever thread is free: a helper that wakes
    // late or is preempted holds at most one part, and the caller takes
    // the rest. The points are those of lReduceBlock on each channel.
    static constexpr int64_t kPartSamples = 64 * 1024;
    static void vReduceBlock(const BlockChannel* poChannels, int32_t lCount, int32_t lFormat,
                             int64_t llBlockStart);
    // Runs fnTask(0) ... fnTask(lCount - 1), each once, on the calling
    // thread and the helpers; returns when all have returned.
    static void vRunEach(int32_t lCount, const std::function<void(int32_t)>& fnTask);
    // The helpers (besides the calling thread): at most three, fewer on a
    // machine of fewer processors.
    static int32_t lHelpers();
};
