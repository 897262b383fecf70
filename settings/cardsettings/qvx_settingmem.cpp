// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/cardsettings/qvx_settingmem.h"

#include "qvxe_structs.h"

namespace {

// Keeps memory size, post-trigger, loops, segment size and pretrigger of one card inside stored
// limits and hands them over as a setup record. The maximum setters join two 32-bit words into 64
// bits and lower the current value; the value setters only clamp, while vApplyLimits also rounds
// onto the steps. They all work on the same public members, so limits have to be stored before
// values are set, or the values are clamped to the old limits. vGetSettings splits the 64-bit
// values into word pairs again and checks nothing itself.
int64_t llJoin(uint32_t dwHigh, uint32_t dwLow)
{
    return static_cast<int64_t>((static_cast<uint64_t>(dwHigh) << 32) | dwLow);
}

int64_t llClamp(int64_t llValue, int64_t llMin, int64_t llMax)
{
    if (llValue < llMin)
        llValue = llMin;
    if (llValue > llMax)
        llValue = llMax;
    return llValue;
}

// Raises the value to the next multiple of the step (a multiple stays), then
// clamps it.
int64_t llLimit(int64_t llValue, uint32_t dwStep, int64_t llMin, int64_t llMax)
{
    if (dwStep) {
        // The remainder takes the sign of the value. With step 4, 5 leaves 1 and becomes 8, while
        // -5 leaves -1 and becomes -4. The test for step 0 above prevents a division by zero.
        const int64_t llRest = llValue % dwStep;
        if (llRest > 0)
            llValue += dwStep - llRest;
        else if (llRest < 0)
            llValue -= llRest;
    }
    return llClamp(llValue, llMin, llMax);
}

double dTime(int64_t llSamples, double dRate)
{
    // Dividing as double keeps fractions of a microsecond. A NaN rate fails the comparison and
    // gives 0 as well.
    return dRate > 0.0 ? static_cast<double>(llSamples) / dRate * 1000000.0 : 0.0;
}

void vSplit(int64_t llValue, uint32_t& dwHigh, uint32_t& dwLow)
{
    // Reverses llJoin: 4294967296 splits into high 1 and low 0. The unsigned copy makes the shift
    // bring in zeros for a negative value too.
    const uint64_t qw = static_cast<uint64_t>(llValue);
    dwHigh = static_cast<uint32_t>(qw >> 32);
    dwLow = static_cast<uint32_t>(qw);
}

}  // namespace

// The starting values fit together: 15360 post-trigger plus 1024 pretrigger make 16384 samples. A
// maximum of 0 keeps the loops at 0 until vSetMaxLoops raises it.
QVX_SettingMem::QVX_SettingMem()
    : dwMinMem(0), dwMinPost(0), dwMinLoop(0), dwMinSegment(0), dwMinSegPre(0), dwMinOutputBuf(0),
      dwMinAverage(0), dwMemStepsize(0), dwPostStepsize(0), dwLoopStepsize(0),
      dwSegmentStepsize(0), dwSegPreStepsize(0), dwOutputBufStepsize(0), dwMemFlags(0),
      dwAverageSettable(0), llMaxMem(16384), llMaxPost(15360), llMaxLoops(0), llMaxSegment(4096),
      llMaxPretrigger(1024), llMaxOutputBuf(4294967296LL), llMaxAverage(0), llMemSize(16384),
      llPostTrigger(15360), llLoops(0), llSegmentSize(4096), llOutputBuf(4294967296LL),
      dwPretrigger(1024), dwMinDerivedPre(0), dwDerivedPreStepsize(0), llMaxDerivedPre(0),
      llDerivedPre(1024), dwAverage(1)
{
}

void QVX_SettingMem::vSetMaxMem(uint32_t dwHigh, uint32_t dwLow)
{
    llMaxMem = llJoin(dwHigh, dwLow);
    if (llMemSize > llMaxMem)
        llMemSize = llMaxMem;
}

void QVX_SettingMem::vSetMaxPost(uint32_t dwHigh, uint32_t dwLow)
{
    llMaxPost = llJoin(dwHigh, dwLow);
    if (llPostTrigger > llMaxPost)
        llPostTrigger = llMaxPost;
}

void QVX_SettingMem::vSetMaxLoops(uint32_t dwHigh, uint32_t dwLow)
{
    llMaxLoops = llJoin(dwHigh, dwLow);
    if (llLoops > llMaxLoops)
        llLoops = llMaxLoops;
}

void QVX_SettingMem::vSetMaxSegment(uint32_t dwHigh, uint32_t dwLow)
{
    llMaxSegment = llJoin(dwHigh, dwLow);
    if (llSegmentSize > llMaxSegment)
        llSegmentSize = llMaxSegment;
}

void QVX_SettingMem::vSetMaxSixth(uint32_t dwHigh, uint32_t dwLow)
{
    llMaxOutputBuf = llJoin(dwHigh, dwLow);
    if (llOutputBuf > llMaxOutputBuf)
        llOutputBuf = llMaxOutputBuf;
}

void QVX_SettingMem::vSetMaxPretrigger(uint32_t dwHigh, uint32_t dwLow)
{
    // The 32-bit pretrigger is compared with the whole maximum: a maximum
    // beyond 32 bits never lowers it.
    llMaxPretrigger = llJoin(dwHigh, dwLow);
    // A negative maximum, from a high word with its top bit set, gives pretrigger 0 instead of
    // wrapping to a large unsigned number.
    if (static_cast<int64_t>(dwPretrigger) > llMaxPretrigger)
        dwPretrigger = static_cast<uint32_t>(llMaxPretrigger < 0 ? 0 : llMaxPretrigger);
}

void QVX_SettingMem::vSetMemSize(int64_t llValue) { llMemSize = llClamp(llValue, dwMinMem, llMaxMem); }
void QVX_SettingMem::vSetPostTrigger(int64_t llValue) { llPostTrigger = llClamp(llValue, dwMinPost, llMaxPost); }
void QVX_SettingMem::vSetLoops(int64_t llValue) { llLoops = llClamp(llValue, dwMinLoop, llMaxLoops); }
void QVX_SettingMem::vSetSegmentSize(int64_t llValue)
{
    llSegmentSize = llClamp(llValue, dwMinSegment, llMaxSegment);
}

void QVX_SettingMem::vSetPretrigger(uint32_t dwValue)
{
    const int64_t llValue = llClamp(dwValue, dwMinSegPre, llMaxPretrigger);
    dwPretrigger = static_cast<uint32_t>(llValue < 0 ? 0 : llValue);
}

void QVX_SettingMem::vFitPretriggerIntoSegment()
{
    // With segment 4096, smallest post-trigger 16 and pretrigger 4090, the inner minimum gives
    // 4080. The outer maximum comes last, so the smallest pretrigger wins when the segment is too
    // short for both. The step and llMaxPretrigger play no part here.
    const int64_t llFit = std::max<int64_t>(
        std::min<int64_t>(dwPretrigger, llSegmentSize - static_cast<int64_t>(dwMinPost)),
        std::max<int64_t>(0, static_cast<int32_t>(dwMinSegPre)));
    dwPretrigger = static_cast<uint32_t>(std::min<int64_t>(llFit, UINT32_MAX));
}

void QVX_SettingMem::vUpdateDerivedPretrigger() { llDerivedPre = llMemSize - llPostTrigger; }

void QVX_SettingMem::vUpdateDerivedPreLimits()
{
    // A card whose smallest post-trigger exceeds its smallest memory would
    // wrap the unsigned difference into a huge minimum.
    dwMinDerivedPre = dwMinMem > dwMinPost ? dwMinMem - dwMinPost : 0;
    dwDerivedPreStepsize = dwMemStepsize;
    llMaxDerivedPre = llMaxMem - dwMinPost;
}

double QVX_SettingMem::dGetMemTime(double dRate) const { return dTime(llMemSize, dRate); }
double QVX_SettingMem::dGetSegmentTime(double dRate) const { return dTime(llSegmentSize, dRate); }
double QVX_SettingMem::dGetPretriggerTime(double dRate) const { return dTime(dwPretrigger, dRate); }
double QVX_SettingMem::dGetPostTime(double dRate) const { return dTime(llPostTrigger, dRate); }
double QVX_SettingMem::dGetDerivedPreTime(double dRate) const { return dTime(llDerivedPre, dRate); }

void QVX_SettingMem::vApplyLimits()
{
    // Every quantity is limited by itself. llMaxDerivedPre is 0 after construction, so
    // vUpdateDerivedPreLimits has to run first, or the derived pretrigger ends at 0.
    llMemSize = llLimit(llMemSize, dwMemStepsize, dwMinMem, llMaxMem);
    llPostTrigger = llLimit(llPostTrigger, dwPostStepsize, dwMinPost, llMaxPost);
    llLoops = llLimit(llLoops, dwLoopStepsize, dwMinLoop, llMaxLoops);
    llSegmentSize = llLimit(llSegmentSize, dwSegmentStepsize, dwMinSegment, llMaxSegment);
    const int64_t llPre = llLimit(dwPretrigger, dwSegPreStepsize, dwMinSegPre, llMaxPretrigger);
    dwPretrigger = static_cast<uint32_t>(llPre < 0 ? 0 : llPre);
    llDerivedPre = llLimit(llDerivedPre, dwDerivedPreStepsize, dwMinDerivedPre, llMaxDerivedPre);
}

void QVX_SettingMem::vGetSettings(ST_QVXE_MEMSET& stSet) const
{
    vSplit(llMemSize, stSet.dwMemH, stSet.dwMemL);
    vSplit(llPostTrigger, stSet.dwPostH, stSet.dwPostL);
    vSplit(llSegmentSize, stSet.dwSegmentH, stSet.dwSegmentL);
    vSplit(llLoops, stSet.dwLoopH, stSet.dwLoopL);
    stSet.dwPretrigger = dwPretrigger;
    stSet.dwAverage = dwAverage;
}
