// SPDX-License-Identifier: GPL-3.0-or-later
// Memory of one card: the limits of memory size, post-trigger, loops,
// segment size and pretrigger (memory information) and the chosen values
// (ST_QVXE_MEMSET), with the rules that keep them inside the limits. Counts
// in samples; times in microseconds. GUI thread only.
//
// Clamping order everywhere: raise to the minimum first, then lower to the
// maximum, so a maximum below the minimum wins.
#pragma once

#include "settings/cardsettings/qvx_settingobject.h"

struct ST_QVXE_MEMSET;

class QVX_SettingMem : public QVX_SettingObject
{
public:
    QVX_SettingMem();
    uint32_t dwGetType() const override { return TYPE_MEMORY; }

    // Store the maximum (dwHigh << 32 | dwLow) and lower the current value to
    // it when it lies above.
    void vSetMaxMem(uint32_t dwHigh, uint32_t dwLow);
    void vSetMaxPost(uint32_t dwHigh, uint32_t dwLow);
    void vSetMaxLoops(uint32_t dwHigh, uint32_t dwLow);
    void vSetMaxSegment(uint32_t dwHigh, uint32_t dwLow);
    void vSetMaxSixth(uint32_t dwHigh, uint32_t dwLow);  // the output buffer
    void vSetMaxPretrigger(uint32_t dwHigh, uint32_t dwLow);

    // Store the value clamped to its limits.
    void vSetMemSize(int64_t llValue);
    void vSetPostTrigger(int64_t llValue);
    void vSetLoops(int64_t llValue);
    void vSetSegmentSize(int64_t llValue);
    void vSetPretrigger(uint32_t dwValue);
    // For a mode whose segments the pretrigger and the post trigger share: a
    // pretrigger that leaves less than the smallest post trigger of the
    // segment (one written into a setup file by hand, or by a card of other
    // limits) is lowered to segment - smallest post trigger, the rule the
    // Input Mode page keeps to; never below the smallest pretrigger.
    void vFitPretriggerIntoSegment();

    // The derived pretrigger (memory size - post-trigger) and its limits
    // (minimum dwMinMem - dwMinPost, at least 0; step dwMemStepsize; maximum
    // llMaxMem - dwMinPost), as the engine interface sets them after reading
    // the memory setup and information.
    void vUpdateDerivedPretrigger();
    void vUpdateDerivedPreLimits();

    // Sample count / rate (Hz) in us; 0 for a rate of 0 or below.
    double dGetMemTime(double dRate) const;
    double dGetSegmentTime(double dRate) const;
    double dGetPretriggerTime(double dRate) const;
    double dGetPostTime(double dRate) const;
    double dGetDerivedPreTime(double dRate) const;

    // Puts memory size, post-trigger, loops, segment size, pretrigger and the
    // derived pretrigger onto their steps (raised to the next multiple) and
    // into their limits. The output buffer is not adjusted.
    void vApplyLimits();

    // Writes memory size, post-trigger, segment size, loops, pretrigger and
    // the averaging word; the output buffer words are left as they are.
    void vGetSettings(ST_QVXE_MEMSET& stSet) const;

    // Memory information.
    uint32_t dwMinMem;
    uint32_t dwMinPost;
    uint32_t dwMinLoop;
    uint32_t dwMinSegment;
    uint32_t dwMinSegPre;
    uint32_t dwMinOutputBuf;       // the sixth quantity
    uint32_t dwMinAverage;         // the last setup word
    uint32_t dwMemStepsize;
    uint32_t dwPostStepsize;
    uint32_t dwLoopStepsize;
    uint32_t dwSegmentStepsize;
    uint32_t dwSegPreStepsize;
    uint32_t dwOutputBufStepsize;
    uint32_t dwMemFlags;           // QVXE_MEMFLAG_...
    uint32_t dwAverageSettable;    // non-zero when the averaging word can be set
    int64_t llMaxMem;
    int64_t llMaxPost;
    int64_t llMaxLoops;
    int64_t llMaxSegment;
    int64_t llMaxPretrigger;
    int64_t llMaxOutputBuf;
    int64_t llMaxAverage;
    // Memory setup.
    int64_t llMemSize;
    int64_t llPostTrigger;
    int64_t llLoops;
    int64_t llSegmentSize;
    int64_t llOutputBuf;           // carried in the setup after the pretrigger
    uint32_t dwPretrigger;         // segment pretrigger
    uint32_t dwMinDerivedPre;
    uint32_t dwDerivedPreStepsize;
    int64_t llMaxDerivedPre;
    int64_t llDerivedPre;          // memory size - post-trigger
    uint32_t dwAverage;            // the last setup word, carried with the setup
    uint32_t dwAverageStepsize = 0;  // the averages are a multiple of it; 0 no rounding
};
