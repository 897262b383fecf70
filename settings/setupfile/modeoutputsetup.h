// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// Stored state of the replay mode page: the per-card view and the values of
/// every stacked page (sample counts of the memory boxes, loops, segments and
/// gates as whole numbers).
struct ModeOutputSetup
{
    bool IndivSetting = false;
    int64_t MemStdSingle = 0;
    int64_t MemStdContinuous = 0;
    int64_t LoopsStdContinuous = 0;
    int64_t MemStdSingleRestart = 0;
    int64_t LoopsStdSingleRestart = 0;
    int64_t SegmentStdMulti = 0;
    int64_t NumSegmentsStdMulti = 0;
    int64_t LoopsStdMulti = 0;
    int64_t MemStdGate = 0;
    int64_t LoopsStdGate = 0;
    int64_t MemFIFOSingle = 0;
    int64_t SegmentFIFOMulti = 0;
    int64_t NumSegmentsFIFOMulti = 0;
    int64_t NumGatesFIFOGate = 0;

    bool operator==(const ModeOutputSetup& o) const
    {
        return IndivSetting == o.IndivSetting && MemStdSingle == o.MemStdSingle &&
               MemStdContinuous == o.MemStdContinuous && LoopsStdContinuous == o.LoopsStdContinuous &&
               MemStdSingleRestart == o.MemStdSingleRestart &&
               LoopsStdSingleRestart == o.LoopsStdSingleRestart && SegmentStdMulti == o.SegmentStdMulti &&
               NumSegmentsStdMulti == o.NumSegmentsStdMulti && LoopsStdMulti == o.LoopsStdMulti &&
               MemStdGate == o.MemStdGate && LoopsStdGate == o.LoopsStdGate &&
               MemFIFOSingle == o.MemFIFOSingle && SegmentFIFOMulti == o.SegmentFIFOMulti &&
               NumSegmentsFIFOMulti == o.NumSegmentsFIFOMulti && NumGatesFIFOGate == o.NumGatesFIFOGate;
    }
    bool operator!=(const ModeOutputSetup& o) const { return !(*this == o); }
};
