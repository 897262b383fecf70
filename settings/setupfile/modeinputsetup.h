// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// Stored state of the acquisition mode page: the per-card view, which value
/// each page locks, whether each page shows samples (0) or times (1), and the
/// sample counts and boxes of every stacked page. Posttriggers are kept only
/// for the gate pages; elsewhere they follow from memory (segment) and
/// pretrigger.
struct ModeInputSetup
{
    // True while the page shows its per-card view. The locks below cover the single and multi
    // pages; the average and boxcar pages carry theirs next to their own values, and the gate,
    // FIFO single and monitor pages have none here.
    bool IndivSetting = false;
    bool LockPreStdSingle = false;
    bool LockPostStdSingle = false;
    bool LockPreStdMulti = false;
    bool LockPostStdMulti = false;
    bool LockPreFIFOMulti = false;
    bool LockPostFIFOMulti = false;

    // Selects display only: the memory and pretrigger next to it are sample counts even when the
    // page shows times (1).
    int32_t SampleTimeState = 0;
    int64_t MemStdSingle = 0;
    // The posttrigger is the rest of the memory: with MemStdSingle 4096 and PreStdSingle 1024 it
    // is 3072, so storing it as well could only produce a contradicting record.
    int64_t PreStdSingle = 0;

    int32_t SampleTimeStateMulti = 0;
    // On segmented pages the segment takes the place of the memory: segment 1024 with pretrigger
    // 256 leaves a posttrigger of 768 in each segment.
    int64_t SegmentStdMulti = 0;
    int64_t PreStdMulti = 0;
    int32_t NumSegmentsStdMulti = 0;
    int32_t ABADividerStdMulti = 0;

    int32_t SampleTimeStateGate = 0;
    int64_t MemStdGate = 0;
    int64_t PreStdGate = 0;
    // Stored in its own right, because on a gate page it can't be worked out from MemStdGate and
    // PreStdGate.
    int64_t PostStdGate = 0;

    int32_t SampleTimeStateStdAvg = 0;
    // Locks of this page alone; they are independent of the single and multi locks at the top of
    // the record.
    bool LockPreStdAvg = false;
    bool LockPostStdAvg = false;
    int64_t SegmentStdAvg = 0;
    int64_t PreStdAvg = 0;
    int32_t NumSegmentsStdAvg = 0;
    int32_t NumAveragesStdAvg = 0;

    int32_t SampleTimeStateStdBoxcar = 0;
    bool LockPreStdBoxcar = false;
    bool LockPostStdBoxcar = false;
    int64_t SegmentStdBoxcar = 0;
    int64_t PreStdBoxcar = 0;
    int32_t NumSegmentsStdBoxcar = 0;
    int32_t NumAveragesStdBoxcar = 0;

    int32_t SampleTimeStateFIFO = 0;
    int64_t MemFIFOSingle = 0;
    int64_t PreFIFOSingle = 0;

    // The monitor page has its own set, so its memory and pretrigger can differ from those of the
    // plain FIFO single page.
    int32_t SampleTimeStateFIFOMonitor = 0;
    int64_t MemFIFOSingleMonitor = 0;
    int64_t PreFIFOSingleMonitor = 0;

    int32_t SampleTimeStateFIFOMulti = 0;
    int64_t SegmentFIFOMulti = 0;
    int64_t PreFIFOMulti = 0;
    // 64 bits wide, unlike the 32-bit segment counts of the other pages; passing it through an
    // int32_t would lose counts above 2147483647.
    int64_t NumSegmentsFIFOMulti = 0;
    int32_t ABADividerFIFOMulti = 0;

    int32_t SampleTimeStateFIFOGate = 0;
    // This page stores a number of gates and no memory size, with both pretrigger and posttrigger
    // kept explicitly.
    int32_t NumGatesFIFOGate = 0;
    int64_t PreFIFOGate = 0;
    int64_t PostFIFOGate = 0;

    bool LockPreFIFOAvg = false;
    bool LockPostFIFOAvg = false;
    int64_t SegmentFIFOAvg = 0;
    int64_t PreFIFOAvg = 0;
    int32_t NumSegmentsFIFOAvg = 0;
    int32_t NumAveragesFIFOAvg = 0;
    // Stands after the values here and on the FIFO boxcar page, while the other pages have it
    // first; positional initialisation would have to follow this order.
    int32_t SampleTimeStateFIFOAvg = 0;

    bool LockPreFIFOBoxcar = false;
    bool LockPostFIFOBoxcar = false;
    int64_t SegmentFIFOBoxcar = 0;
    int64_t PreFIFOBoxcar = 0;
    int32_t NumSegmentsFIFOBoxcar = 0;
    int32_t NumAveragesFIFOBoxcar = 0;
    int32_t SampleTimeStateFIFOBoxcar = 0;

    // Compares the raw fields, without regard to which page is in use: two records with equal
    // sample counts still differ if one page shows samples and the other times.
    bool operator==(const ModeInputSetup& o) const
    {
        // The list is written out by hand and covers every field above. A field added to the
        // record must be added here too, or two records that differ only in it count as equal.
        return IndivSetting == o.IndivSetting && LockPreStdSingle == o.LockPreStdSingle &&
               LockPostStdSingle == o.LockPostStdSingle && LockPreStdMulti == o.LockPreStdMulti &&
               LockPostStdMulti == o.LockPostStdMulti && LockPreFIFOMulti == o.LockPreFIFOMulti &&
               LockPostFIFOMulti == o.LockPostFIFOMulti && SampleTimeState == o.SampleTimeState &&
               MemStdSingle == o.MemStdSingle && PreStdSingle == o.PreStdSingle &&
               SampleTimeStateMulti == o.SampleTimeStateMulti && SegmentStdMulti == o.SegmentStdMulti &&
               PreStdMulti == o.PreStdMulti && NumSegmentsStdMulti == o.NumSegmentsStdMulti &&
               ABADividerStdMulti == o.ABADividerStdMulti && SampleTimeStateGate == o.SampleTimeStateGate &&
               MemStdGate == o.MemStdGate && PreStdGate == o.PreStdGate && PostStdGate == o.PostStdGate &&
               SampleTimeStateStdAvg == o.SampleTimeStateStdAvg && LockPreStdAvg == o.LockPreStdAvg &&
               LockPostStdAvg == o.LockPostStdAvg && SegmentStdAvg == o.SegmentStdAvg &&
               PreStdAvg == o.PreStdAvg && NumSegmentsStdAvg == o.NumSegmentsStdAvg &&
               NumAveragesStdAvg == o.NumAveragesStdAvg &&
               SampleTimeStateStdBoxcar == o.SampleTimeStateStdBoxcar &&
               LockPreStdBoxcar == o.LockPreStdBoxcar && LockPostStdBoxcar == o.LockPostStdBoxcar &&
               SegmentStdBoxcar == o.SegmentStdBoxcar && PreStdBoxcar == o.PreStdBoxcar &&
               NumSegmentsStdBoxcar == o.NumSegmentsStdBoxcar &&
               NumAveragesStdBoxcar == o.NumAveragesStdBoxcar &&
               SampleTimeStateFIFO == o.SampleTimeStateFIFO && MemFIFOSingle == o.MemFIFOSingle &&
               PreFIFOSingle == o.PreFIFOSingle &&
               SampleTimeStateFIFOMonitor == o.SampleTimeStateFIFOMonitor &&
               MemFIFOSingleMonitor == o.MemFIFOSingleMonitor &&
               PreFIFOSingleMonitor == o.PreFIFOSingleMonitor &&
               SampleTimeStateFIFOMulti == o.SampleTimeStateFIFOMulti &&
               SegmentFIFOMulti == o.SegmentFIFOMulti && PreFIFOMulti == o.PreFIFOMulti &&
               NumSegmentsFIFOMulti == o.NumSegmentsFIFOMulti &&
               ABADividerFIFOMulti == o.ABADividerFIFOMulti &&
               SampleTimeStateFIFOGate == o.SampleTimeStateFIFOGate &&
               NumGatesFIFOGate == o.NumGatesFIFOGate && PreFIFOGate == o.PreFIFOGate &&
               PostFIFOGate == o.PostFIFOGate && LockPreFIFOAvg == o.LockPreFIFOAvg &&
               LockPostFIFOAvg == o.LockPostFIFOAvg && SegmentFIFOAvg == o.SegmentFIFOAvg &&
               PreFIFOAvg == o.PreFIFOAvg && NumSegmentsFIFOAvg == o.NumSegmentsFIFOAvg &&
               NumAveragesFIFOAvg == o.NumAveragesFIFOAvg &&
               SampleTimeStateFIFOAvg == o.SampleTimeStateFIFOAvg &&
               LockPreFIFOBoxcar == o.LockPreFIFOBoxcar && LockPostFIFOBoxcar == o.LockPostFIFOBoxcar &&
               SegmentFIFOBoxcar == o.SegmentFIFOBoxcar && PreFIFOBoxcar == o.PreFIFOBoxcar &&
               NumSegmentsFIFOBoxcar == o.NumSegmentsFIFOBoxcar &&
               NumAveragesFIFOBoxcar == o.NumAveragesFIFOBoxcar &&
               SampleTimeStateFIFOBoxcar == o.SampleTimeStateFIFOBoxcar;
    }
    // Defined through ==, so it follows any change to the field list there.
    bool operator!=(const ModeInputSetup& o) const { return !(*this == o); }
};

// The page's own name for the record.
using ModeDialogState = ModeInputSetup;
