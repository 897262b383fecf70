// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QVX_FileChannel;
class QVX_FileAIChannel;

// Per-channel working record of one reduction: the channel's sample
// arithmetic cached when the reduction starts, and the running state of
// the channel's points. Owned by the display thread that made it, used on
// that thread only.
class QVX_BaseSignalInfo
{
public:
    // Caches the scaled sample counts, range, raw maximum, offset, period
    // and mode flags of poChannel (not owned; must outlive the record).
    explicit QVX_BaseSignalInfo(QVX_FileChannel* poChannel);
    virtual ~QVX_BaseSignalInfo();

    int64_t llSamples = 0;
    int64_t llPostTrigger = 0;
    int64_t llTrigPos = 0;
    int64_t llStartOffset = 0;
    int64_t llSampleOffset = 0;
    int32_t lRange = 0;
    uint32_t dwMaxRaw = 0;
    int32_t lValueOffset = 0;   // thousandths of the value unit
    double dSamplePeriod = 0.0; // microseconds
    uint32_t dwModeFlags = 0;   // the mapped flags once a pass starts
    int64_t llReadPos = 0;
    double dLastSample = 0.0;
    double dCarryMin = 0.0;
    double dCarryMax = 0.0;
    int32_t lDataIndex = 0;
    int32_t lPointCounter = 0;
    int32_t lTSCounter = 0;
    uint32_t dwCommentCounter = 0;
    bool bNewPoint = false;
    bool bCarry = false;
    bool bDone = false;
    bool bNeedsNextBlock = false;
    bool bSelected = false;
    QVX_FileChannel* poChannel = nullptr;
};
