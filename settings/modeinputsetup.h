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
    bool IndivSetting = false;
    bool LockPreStdSingle = false;
    bool LockPostStdSingle = false;
    bool LockPreStdMulti = false;
    bool LockPostStdMulti = false;
    bool LockPreFIFOMulti = false;
    bool LockPostFIFOMulti = false;

    int32_t SampleTimeState = 0;
    int64_t MemStdSingle = 0;
    int64_t PreStdSingle = 0;

    int32_t SampleTimeStateMulti = 0;
    int64_t SegmentStdMulti = 0;
    int64_t PreStdMulti = 0;
    int32_t NumSegmentsStdMulti = 0;
    int32_t ABADividerStdMulti = 0;

    int32_t SampleTimeStateGate = 0;
    int64_t MemStdGate = 0;
    int64_t PreStdGate = 0;
    int64_t PostStdGate = 0;

    int32_t SampleTimeStateStdAvg = 0;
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

    int32_t SampleTimeStateFIFOMonitor = 0;
    int64_t MemFIFOSingleMonitor = 0;
    int64_t PreFIFOSingleMonitor = 0;

    int32_t SampleTimeStateFIFOMulti = 0;
    int64_t SegmentFIFOMulti = 0;
    int64_t PreFIFOMulti = 0;
    int64_t NumSegmentsFIFOMulti = 0;
    int32_t ABADividerFIFOMulti = 0;

    int32_t SampleTimeStateFIFOGate = 0;
    int32_t NumGatesFIFOGate = 0;
    int64_t PreFIFOGate = 0;
    int64_t PostFIFOGate = 0;

    bool LockPreFIFOAvg = false;
    bool LockPostFIFOAvg = false;
    int64_t SegmentFIFOAvg = 0;
    int64_t PreFIFOAvg = 0;
    int32_t NumSegmentsFIFOAvg = 0;
    int32_t NumAveragesFIFOAvg = 0;
    int32_t SampleTimeStateFIFOAvg = 0;

    bool LockPreFIFOBoxcar = false;
    bool LockPostFIFOBoxcar = false;
    int64_t SegmentFIFOBoxcar = 0;
    int64_t PreFIFOBoxcar = 0;
    int32_t NumSegmentsFIFOBoxcar = 0;
    int32_t NumAveragesFIFOBoxcar = 0;
    int32_t SampleTimeStateFIFOBoxcar = 0;
};
