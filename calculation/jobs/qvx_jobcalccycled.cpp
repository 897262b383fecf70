// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalccycled.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "settings/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// The effective value a cycle job shows for a peak-to-peak value. Close
// to, but not exactly, 1 / (2 * sqrt(2)): kept as the stored constant so
// that results match those published before.
constexpr double kEffectiveFactor = 0.3535533906865475;
// A digital line that is set reads as this many millivolts.
constexpr double kDigitalHigh = 3300.0;

// Calls fn(position, value) for every sample of the record's current
// block, in raw units of the source. Double samples (results of other
// jobs) carry the channel's unit and are brought to raw units, so they go
// through the same analysis as the equivalent integer samples.
template <class F>
int64_t llForEachSample(const CalcProcessCycled& r, F fn)
{
    const int32_t lFirst = r.m_lFirstIndex;
    // Both indices are inclusive, so first 10 and last 19 give 10 samples. The widening to 64 bits
    // comes before the subtraction so that it cannot overflow.
    const int64_t n = int64_t(r.m_lLastIndex) - lFirst + 1;
    if (n <= 0)
        return 0;
    // Positions count from the start of the record, not of the block, so crossings found in
    // different blocks can be subtracted from each other.
    const int64_t llStart = r.m_llBlockStart + lFirst;
    if (r.m_pdwDigital)
    {
        const uint32_t* p = r.m_pdwDigital + lFirst;
        const uint32_t dwBit = r.m_dwDigitalBit;
        for (int64_t i = 0; i < n; ++i)
            if (!fn(llStart + i, ((p[i] >> dwBit) & 1u) ? kDigitalHigh : 0.0))
                break;
    }
    else if (r.m_psSamples)
    {
        const int16_t* p = r.m_psSamples + lFirst;
        for (int64_t i = 0; i < n; ++i)
            if (!fn(llStart + i, double(p[i])))
                break;
    }
    else if (r.m_plSamples)
    {
        const int32_t* p = r.m_plSamples + lFirst;
        for (int64_t i = 0; i < n; ++i)
            if (!fn(llStart + i, double(p[i])))
                break;
    }
    else if (r.m_pdSamples)
    {
        const double* p = r.m_pdSamples + lFirst;
        // A double sample of 500 mV with 8.192 raw codes per millivolt reaches fn as 4096, the
        // same scale as the integer branches and the levels.
        const double dFactor = r.dRawPerMilliVolt;
        for (int64_t i = 0; i < n; ++i)
            if (!fn(llStart + i, p[i] * dFactor))
                break;
    }
    // The full block length is returned even if fn stopped early, so the processed-samples count
    // advances by whole blocks.
    return n;
}

// The five cycle-time statistics: any one requested measures them all.
constexpr CalcProcessCycled::Statistic aeTimeStatistics[] = {
    CalcProcessCycled::kPeriod, CalcProcessCycled::kFrequency, CalcProcessCycled::kDutyCycle,
    CalcProcessCycled::kPosWidth, CalcProcessCycled::kNegWidth};
// The statistics measured per cycle and per transition (passes 3 and 4).
constexpr CalcProcessCycled::Statistic aeValueStatistics[] = {
    CalcProcessCycled::kCycleMinimum, CalcProcessCycled::kCycleMaximum, CalcProcessCycled::kCycleAverage,
    CalcProcessCycled::kCyclePeakPeak, CalcProcessCycled::kRiseTime,     CalcProcessCycled::kFallTime};

// The shape statistics of the last pass in millivolts and seconds: the
// levels from raw codes, the effective value from the peak-to-peak one,
// rise and fall times from samples.
void vShapeValuesToUnits(CalcProcessCycled* r)
{
    // Turns raw codes into millivolts: with 8.192 codes per millivolt a level of 4096 becomes 500.
    // The statistics are scaled in place, so this must run exactly once per record.
    const double k = 1.0 / r->dRawPerMilliVolt;
    for (CalcProcessCycled::Statistic e : {CalcProcessCycled::kCycleMinimum, CalcProcessCycled::kCycleMaximum,
                                           CalcProcessCycled::kCycleAverage, CalcProcessCycled::kCyclePeakPeak})
        r->aoStats[e].vScale(k);
    // Copied after the peak-to-peak value is in millivolts, so only the factor is left to apply:
    // 1000 mV peak to peak gives about 353.6 mV.
    r->aoStats[CalcProcessCycled::kCycleEffective] = r->aoStats[CalcProcessCycled::kCyclePeakPeak];
    r->aoStats[CalcProcessCycled::kCycleEffective].vScale(kEffectiveFactor);
    // Without a channel the rate is 1.0 and the times stay in samples.
    const double dRate = r->m_poChannel ? r->m_poChannel->dGetSampleRate(true) : 1.0;
    r->aoStats[CalcProcessCycled::kRiseTime].vScale(1.0 / dRate);
    r->aoStats[CalcProcessCycled::kFallTime].vScale(1.0 / dRate);
}
}  // namespace

// The combined job runs three passes: extremes, crossings, then cycle values. It shows means only,
// so the fourth pass, which gathers the deviations of the cycle values, is left out.
QVX_JobCalcCycled::QVX_JobCalcCycled(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority)
    : QVX_JobCalcCycled(sName, poCalcData, lJobId, lPriority, 3, true, true, false, true, 468)
{
}

// Derived kinds choose here how far the analysis goes. Two passes are enough for cycle counts and
// times, the third adds the means of the values per cycle and of the rise and fall times, and the
// fourth adds their deviations and converts them to millivolts and seconds.
QVX_JobCalcCycled::QVX_JobCalcCycled(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                     int32_t lPriority, int32_t lPasses, bool bEnableZeroCross,
                                     bool bEnableLowHighCross, bool bEnableHysteresis, bool bNeedCompleteCycle,
                                     uint32_t dwChannelTypes)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, lPasses, bEnableZeroCross, bEnableLowHighCross,
                             bEnableHysteresis),
      m_bNeedCompleteCycle(bNeedCompleteCycle), m_dwChannelTypes(dwChannelTypes)
{
}

QString QVX_JobCalcCycled::sGetName() const
{
    return tr("Cycle Signal Info (Av)");
}

QString QVX_JobCalcCycled::sGetShortName() const
{
    return QStringLiteral("Cycle Signal Info (Av)");
}

QString QVX_JobCalcCycled::sGetGroupName() const
{
    return tr("Cycle Based Measurements");
}

QVX_CalcJob* QVX_JobCalcCycled::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcCycled(sGetJobName(), nullptr, lJobId, 0);
}

bool QVX_JobCalcCycled::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bExecValueDialog(poGroup);
}

std::vector<QVX_Channel*> QVX_JobCalcCycled::vpoGetOfferedChannels(QVX_Settings* poSettings) const
{
    std::vector<QVX_Channel*> vpoOffered = poSettings->oGetAnalogChannels(true);
    for (QVX_Channel* poChannel : poSettings->oGetDigitalChannels(true))
        vpoOffered.push_back(poChannel);
    return vpoOffered;
}

// Allocates the record and marks the wanted statistics; the caller takes over the pointer. The
// marks decide whether vEndOfCrossings measures the cycle times at all, while the values of passes
// 3 and 4 are gathered without looking at them.
CalcProcessCycled* QVX_JobCalcCycled::poNewRecord(QVX_FileChannel* poChannel, int32_t lJobId,
                                                  std::initializer_list<CalcProcessCycled::Statistic> lRequested)
{
    auto* poRecord = new CalcProcessCycled(poChannel, lJobId);
    for (CalcProcessCycled::Statistic e : lRequested)
        poRecord->aoStats[e].bRequested = true;
    return poRecord;
}

CalcProcessData* QVX_JobCalcCycled::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // Frequency is shown as well but need not be listed, because one requested time statistic
    // makes vEndOfCrossings measure all five.
    return poNewRecord(poChannel, lJobId,
                       {CalcProcessCycled::kPeriod, CalcProcessCycled::kPosWidth, CalcProcessCycled::kNegWidth,
                        CalcProcessCycled::kDutyCycle});
}

void QVX_JobCalcCycled::vSetupProcessData(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessCycled*>(poData);
    poRecord->oLevels = m_oCrossLevels;
    const QVX_FileChannel* poChannel = poRecord->m_poChannel;
    poRecord->bDigital = poChannel && (poChannel->dwGetType() & QVX_Channel::kTypeFileDI) != 0;
    // The factor stays 1.0 for digital lines, whose samples are already produced in millivolts,
    // and for a range of 0, which would otherwise be a division by zero. A maximum raw value of
    // 8192 over a range of 1000 mV gives 8.192, so a level of 100 mV is compared as 819.2 raw
    // codes.
    poRecord->dRawPerMilliVolt = 1.0;
    if (poChannel && !poRecord->bDigital && poChannel->lGetRangeMax() != 0)
        poRecord->dRawPerMilliVolt = double(poChannel->dwGetMaxRawValue(true)) / double(poChannel->lGetRangeMax());
}

// Handles one block of the current pass. Everything that must survive from block to block, such as
// the previous sample, the machine states and the open cycle's sums, lives in the record, so
// blocks have to arrive in order. Each pass relies on what dwEndOfPass worked out after the one
// before.
uint32_t QVX_JobCalcCycled::dwProcessSamples(CalcProcessData* poData)
{
    auto* r = static_cast<CalcProcessCycled*>(poData);
    switch (r->m_lPass)
    {
    case 1:
        // An empty block must not enter this branch, or the INT_MAX and INT_MIN start values could
        // be merged into the record as extremes. It falls through to the general loop, which adds
        // nothing.
        if (r->m_psSamples && r->m_lLastIndex >= r->m_lFirstIndex)
        {
            // Extremes of 16-bit samples in integers.
            const int16_t* pn = r->m_psSamples + r->m_lFirstIndex;
            const int64_t n = int64_t(r->m_lLastIndex) - r->m_lFirstIndex + 1;
            int iMin = INT_MAX;
            int iMax = INT_MIN;
            for (int64_t i = 0; i < n; ++i)
            {
                iMin = std::min<int>(iMin, pn[i]);
                iMax = std::max<int>(iMax, pn[i]);
            }
            r->dSignalMin = std::min(r->dSignalMin, double(iMin));
            r->dSignalMax = std::max(r->dSignalMax, double(iMax));
            m_llProcessedSamples += n;
            // Counted in pass 1 only, so this is the true number of samples, while
            // m_llProcessedSamples grows again in every pass.
            r->llSamples += n;
            break;
        }
        m_llProcessedSamples += llForEachSample(*r, [r](int64_t, double v) {
            r->dSignalMin = std::min(r->dSignalMin, v);
            r->dSignalMax = std::max(r->dSignalMax, v);
            return true;
        });
        r->llSamples += std::max<int64_t>(0, int64_t(r->m_lLastIndex) - r->m_lFirstIndex + 1);
        break;
    case 2:
        if (r->m_psSamples)
        {
            m_llProcessedSamples += llCrossingsInt16(r);
            break;
        }
        // The first sample needs no valid predecessor: vCrossing starts in state 0, which does not
        // read the previous value.
        m_llProcessedSamples += llForEachSample(*r, [this, r](int64_t llPos, double v) {
            vCrossing(r, double(llPos), v, r->dPrevious);
            r->dPrevious = v;
            return true;
        });
        break;
    case 3:
    case 4:
        return dwProcessCycleValues(r);
    default:
        break;
    }
    return 0;
}

// Gives the same crossings as calling vCrossing for each sample, but runs through stretches where
// that call could not change anything. The state is kept in the record, so a stretch may continue
// into the next block.
int64_t QVX_JobCalcCycled::llCrossingsInt16(CalcProcessCycled* r)
{
    const int64_t n = int64_t(r->m_lLastIndex) - r->m_lFirstIndex + 1;
    if (n <= 0)
        return 0;
    const int16_t* pn = r->m_psSamples + r->m_lFirstIndex;
    const int64_t llStart = r->m_llBlockStart + r->m_lFirstIndex;
    // For whole numbers v: v > zero exactly when v > floor(zero), and
    // v < zero exactly when v < ceil(zero).
    const double dZero = r->dZeroLevel;
    // With a zero level of 100.5 the limits are 100 and 101: sample 101 counts as above, sample
    // 100 as below. The bounds of 40000 lie outside the 16-bit range, so clamping changes no
    // comparison and the conversion to int cannot overflow.
    const int iAbove = int(std::max(-40000.0, std::min(40000.0, std::floor(dZero))));
    const int iBelow = int(std::max(-40000.0, std::min(40000.0, std::ceil(dZero))));
    int64_t i = 0;
    while (i < n)
    {
        // Armed above the high level (below the low level) only a sample
        // at or beyond the zero level changes anything: skip to it.
        if (r->bArmed && r->dwCrossState == 4)
        {
            const int64_t llFrom = i;
            while (i < n && pn[i] > iAbove)
                ++i;
            // vCrossing interpolates between direct neighbours, so the last skipped sample must
            // become the previous one. If nothing was skipped, the value from the step or block
            // before still holds.
            if (i > llFrom)
                r->dPrevious = pn[i - 1];
        }
        else if (r->bArmed && r->dwCrossState == 2)
        {
            const int64_t llFrom = i;
            while (i < n && pn[i] < iBelow)
                ++i;
            if (i > llFrom)
                r->dPrevious = pn[i - 1];
        }
        if (i == n)
            break;
        const double v = pn[i];
        vCrossing(r, double(llStart + i), v, r->dPrevious);
        r->dPrevious = v;
        ++i;
    }
    return n;
}

// Finds zero crossings with a small state machine: 0 is undecided, 3 above zero, 4 above the high
// level, 6 below zero, 2 below the low level. A crossing counts only while bArmed is set, which
// requires the signal to have left the hysteresis band on its present side. With zero at 0 and a
// half band of 10, a fall to -5 counts, but a return to 5 does not, because -10 was never passed.
void QVX_JobCalcCycled::vCrossing(CalcProcessCycled* r, double dPos, double v, double u)
{
    const double dZero = r->dZeroLevel;
    auto vFallingTest = [&]() {
        if (u > dZero && dZero >= v && r->bArmed)
        {
            // The position is interpolated between the two samples: a value of 30 at 9 and -10 at
            // 10 cross zero at 9 + 30 / 40 = 9.75.
            r->vdFalling.push_back(dPos - 1.0 + (u - dZero) / (u - v));
            r->bLastRising = false;
            // Cycles are counted on the crossing opposite to the one that opens them. A signal
            // that starts below zero opens its cycles on rising crossings and so counts the
            // falling ones; vEndOfCrossings takes off a last cycle that was left open.
            if (r->bStartedBelow)
                ++r->llCycles;
            r->bArmed = v < r->dLowerHysteresis;
            // A digital line has no values between its two levels, so it goes straight to the
            // outer state.
            r->dwCrossState = r->bDigital ? 2 : 6;
        }
    };
    auto vRisingTest = [&]() {
        if (u < dZero && dZero <= v && r->bArmed)
        {
            // The mirror case: -10 at 9 and 30 at 10 cross at 9 + 10 / 40 = 9.25.
            r->vdRising.push_back(dPos - 1.0 + (dZero - u) / (v - u));
            r->bLastRising = true;
            if (!r->bStartedBelow)
                ++r->llCycles;
            r->bArmed = v > r->dUpperHysteresis;
            r->dwCrossState = r->bDigital ? 4 : 3;
        }
    };
    switch (r->dwCrossState)
    {
    case 0:
        // A sample exactly on the zero level leaves the state undecided. The first sample off it
        // fixes bStartedBelow for the whole run, and with it which crossing direction opens a
        // cycle.
        if (v > dZero)
        {
            r->bStartedBelow = false;
            r->bArmed = v > r->dUpperHysteresis;
            r->dwCrossState = v > r->dHighLevel ? 4 : 3;
        }
        else if (v < dZero)
        {
            r->bStartedBelow = true;
            r->bArmed = v < r->dLowerHysteresis;
            r->dwCrossState = v < r->dLowLevel ? 2 : 6;
        }
        break;
    case 3:
        // Arming comes before the crossing test and is not undone here, so one sample beyond the
        // band is enough to accept the next fall, however slowly the signal then returns to zero.
        if (v > r->dUpperHysteresis)
            r->bArmed = true;
        if (v > r->dHighLevel)
            r->dwCrossState = 4;
        else
            vFallingTest();
        break;
    case 4:
        vFallingTest();
        break;
    case 6:
        if (v < r->dLowerHysteresis)
            r->bArmed = true;
        if (v < r->dLowLevel)
            r->dwCrossState = 2;
        else
            vRisingTest();
        break;
    case 2:
        vRisingTest();
        break;
    default:
        break;
    }
}

namespace {
// For whole numbers v: v > x exactly when v > floor(x), v < x exactly when
// v < ceil(x); bounded to beyond the 16-bit range.
int iFloor(double x)
{
    return int(std::max(-40000.0, std::min(40000.0, std::floor(x))));
}
int iCeil(double x)
{
    return int(std::max(-40000.0, std::min(40000.0, std::ceil(x))));
}
}  // namespace

// The 16-bit form of the loop in dwProcessCycleValues. It checks the cycle boundaries once per
// stretch instead of once per sample, and within a stretch it passes over runs in which
// vTransition would keep its state. Sums are formed in integers and merged into the record at the
// end of each stretch, so a cycle can extend over several blocks.
int64_t QVX_JobCalcCycled::llCycleValuesInt16(CalcProcessCycled* r)
{
    const int64_t n = int64_t(r->m_lLastIndex) - r->m_lFirstIndex + 1;
    if (n <= 0)
        return 0;
    const int16_t* pn = r->m_psSamples + r->m_lFirstIndex;
    const int64_t llStart = r->m_llBlockStart + r->m_lFirstIndex;
    const std::vector<double>& vdBounds = r->roBoundaries();
    const int64_t llCycles = r->llCycles;
    // The waits of the transition machine, as whole-number thresholds; only
    // with the low level below the high one is a wait free of other tests.
    const bool bSkip = r->dLowLevel < r->dHighLevel;
    const int iLowAbove = iFloor(r->dLowLevel);
    const int iLowBelow = iCeil(r->dLowLevel);
    const int iHighAbove = iFloor(r->dHighLevel);
    const int iHighBelow = iCeil(r->dHighLevel);
    const int iReArmHigh = iFloor(r->dHighReArm);
    const int iReArmLow = iCeil(r->dLowReArm);
    int64_t i = 0;
    while (i < n)
    {
        // Nothing after the last cycle is measured. With no cycle at all, llCycle stays -1 and
        // this test stays false, so rise and fall times are still taken.
        if (r->llCycle >= llCycles)
            break;
        // The index is one ahead because llCycle is -1 before the first boundary. It reaches
        // llCycles at most, which vEndOfCrossings limits to the last entry of the list.
        if (llCycles > 0 && double(llStart + i) >= vdBounds[size_t(r->llCycle + 1)])
        {
            // Reaching the first boundary only opens cycle 0; there is no earlier cycle to finish.
            if (r->llCycle == -1)
                r->llCycle = 0;
            else
            {
                vFinishCycle(r);
                if (++r->llCycle == llCycles)
                    break;
            }
        }
        // The samples up to the next cycle boundary.
        int64_t llEnd = n;
        if (llCycles > 0)
        {
            const double dNext = vdBounds[size_t(r->llCycle + 1)];
            // Converts the boundary to the block index of the first sample at or after it. With a
            // block start of 1000 and a boundary at 1004.3 this is 1005 - 1000 = 5, so indices up
            // to 4 belong to the present stretch.
            const int64_t llAt = int64_t(std::ceil(dNext)) - llStart;
            // At least one sample is taken each time round, so the loop cannot stall.
            llEnd = std::max(i + 1, std::min(n, llAt));
        }
        // Samples ahead of the first boundary drive the transition machine but do not enter any
        // cycle's values.
        const bool bInCycle = r->llCycle != -1;
        int64_t llSum = 0;
        int iMin = INT_MAX;
        int iMax = INT_MIN;
        int64_t llTaken = 0;
        while (i < llEnd)
        {
            // A run of samples the transition machine waits through.
            int64_t j = i;
            if (bSkip)
            {
                // Each case repeats, negated, the test that makes vTransition leave that state, so
                // the two must be changed together. States 3 and 6 are missing because there the
                // relation to the previous sample matters and each sample has to be looked at.
                switch (r->dwTransState)
                {
                case 0:
                    while (j < llEnd && pn[j] >= iLowBelow && pn[j] <= iHighAbove)
                        ++j;
                    break;
                case 1:
                    while (j < llEnd && pn[j] <= iLowAbove)
                        ++j;
                    break;
                case 2:
                    while (j < llEnd && pn[j] >= iReArmLow)
                        ++j;
                    break;
                case 4:
                    while (j < llEnd && pn[j] <= iReArmHigh)
                        ++j;
                    break;
                case 5:
                    while (j < llEnd && pn[j] >= iHighBelow)
                        ++j;
                    break;
                default:
                    break;
                }
            }
            // Skipped samples still belong to the cycle's sum and extremes; only the transition
            // tests are saved.
            for (int64_t k = i; k < j; ++k)
            {
                llSum += pn[k];
                iMin = std::min<int>(iMin, pn[k]);
                iMax = std::max<int>(iMax, pn[k]);
            }
            llTaken += j - i;
            // The sample that ends the run is interpolated against its direct neighbour, so that
            // neighbour is stored first.
            if (j > i)
                r->dPrevious = pn[j - 1];
            i = j;
            if (i == llEnd)
                break;
            const int x = pn[i];
            llSum += x;
            iMin = std::min(iMin, x);
            iMax = std::max(iMax, x);
            ++llTaken;
            vTransition(r, double(llStart + i), double(x), r->dPrevious);
            r->dPrevious = x;
            ++i;
        }
        // Before the first boundary the sums are dropped. Otherwise they are added to the open
        // cycle, which vFinishCycle closes in this block or a later one.
        if (bInCycle && llTaken > 0)
        {
            r->llAccCount += llTaken;
            r->dAccSum += double(llSum);
            r->dAccMin = std::min(r->dAccMin, double(iMin));
            r->dAccMax = std::max(r->dAccMax, double(iMax));
        }
    }
    return n;
}

// Gathers the values per cycle and the rise and fall times for passes 3 and 4. The 16-bit samples
// take the faster route; the loop below is the plain form of the same steps, and both must give
// the same results.
uint32_t QVX_JobCalcCycled::dwProcessCycleValues(CalcProcessCycled* r)
{
    if (r->m_psSamples)
    {
        m_llProcessedSamples += llCycleValuesInt16(r);
        return 0;
    }
    const std::vector<double>& vdBounds = r->roBoundaries();
    const int64_t llCycles = r->llCycles;
    m_llProcessedSamples += llForEachSample(*r, [&](int64_t llPos, double v) {
        // Returning false ends the walk through this block once the last cycle is closed; later
        // blocks stop at their first sample.
        if (r->llCycle >= llCycles)
            return false;
        // The boundary is tested before the sample is added, so a sample at or after it already
        // counts towards the new cycle.
        if (llCycles > 0 && double(llPos) >= vdBounds[size_t(r->llCycle + 1)])
        {
            if (r->llCycle == -1)
                r->llCycle = 0;
            else
            {
                vFinishCycle(r);
                if (++r->llCycle == llCycles)
                    return false;
            }
        }
        if (r->llCycle != -1)
        {
            ++r->llAccCount;
            r->dAccSum += v;
            r->dAccMin = std::min(r->dAccMin, v);
            r->dAccMax = std::max(r->dAccMax, v);
        }
        vTransition(r, double(llPos), v, r->dPrevious);
        r->dPrevious = v;
        return true;
    });
    return 0;
}

// Turns the sums of one cycle into one value per statistic. Samples 0, 40, 0 and -40 give minimum
// -40, maximum 40, average 0 and peak to peak 80. Two crossings of the same direction have an
// opposite one between them, so a cycle holds at least two samples and the division is never by
// zero.
void QVX_JobCalcCycled::vFinishCycle(CalcProcessCycled* r)
{
    const double dAverage = r->dAccSum / double(r->llAccCount);
    const double dPeakPeak = r->dAccMax - r->dAccMin;
    const std::pair<CalcProcessCycled::Statistic, double> aoValues[] = {
        {CalcProcessCycled::kCycleMinimum, r->dAccMin},
        {CalcProcessCycled::kCycleMaximum, r->dAccMax},
        {CalcProcessCycled::kCycleAverage, dAverage},
        {CalcProcessCycled::kCyclePeakPeak, dPeakPeak}};
    for (const auto& roValue : aoValues)
    {
        // Pass 3 collects for the mean; pass 4 sees the same cycles again and collects their
        // distance from the mean finished in between.
        if (r->m_lPass == 3)
            r->aoStats[roValue.first].vAdd(roValue.second);
        else
            r->aoStats[roValue.first].vAddDeviation(roValue.second);
    }
    // The next cycle must start with empty sums, or it would carry on this one's extremes.
    r->vResetAccumulator();
}

// Measures rise times from the low to the high level and fall times the other way. A rise runs
// through states 1, 3 and 4, a fall through 5, 6 and 2; state 0 waits until the signal is clearly
// outside the two levels, so a transition already under way at the start is not timed.
void QVX_JobCalcCycled::vTransition(CalcProcessCycled* r, double dPos, double v, double u)
{
    const double dLow = r->dLowLevel;
    const double dHigh = r->dHighLevel;
    // Where the signal passed the level between the previous sample and
    // this one.
    auto dAt = [dPos, v, u](double dLevel) { return dPos - (v - dLevel) / (v - u); };
    auto vTake = [r](CalcProcessCycled::Statistic e, double dTime) {
        if (r->m_lPass == 3)
            r->aoStats[e].vAdd(dTime);
        else
            r->aoStats[e].vAddDeviation(dTime);
    };
    auto vRiseDone = [&]() {
        // The time is in samples here; vShapeValuesToUnits divides it by the sample rate.
        vTake(CalcProcessCycled::kRiseTime, dAt(dHigh) - r->dTransStart);
        r->dwTransState = 4;
    };
    auto vFallDone = [&]() {
        vTake(CalcProcessCycled::kFallTime, dAt(dLow) - r->dTransStart);
        r->dwTransState = 2;
    };
    switch (r->dwTransState)
    {
    case 0:
        if (v < dLow)
            r->dwTransState = 1;
        else if (v > dHigh)
            r->dwTransState = 5;
        break;
    case 1:
        if (v > dLow)
        {
            r->dTransStart = dAt(dLow);
            r->dwTransState = 3;
        }
        // Not an else branch, because one step can pass both levels. With levels 20 and 80 and a
        // step from 0 to 100, the start is 0.8 and the end 0.2 samples before this one, a rise of
        // 0.6 samples.
        if (v > dHigh)
            vRiseDone();
        break;
    case 3:
        // A dip below the low level restarts the rise at its last upward
        // passage.
        if (v > dLow && u <= dLow)
            r->dTransStart = dAt(dLow);
        if (v > dHigh)
            vRiseDone();
        break;
    case 4:
        // A fall is timed only after the signal has gone halfway from the high level to the
        // maximum. With a high level of 80 and a maximum of 100 that is 90, so small movements
        // around 80 start no fall.
        if (v > r->dHighReArm)
            r->dwTransState = 5;
        break;
    case 5:
        if (v < dHigh)
        {
            r->dTransStart = dAt(dHigh);
            r->dwTransState = 6;
        }
        if (v < dLow)
            vFallDone();
        break;
    case 6:
        // The mirror of state 3: a return to the high level restarts the fall at the last downward
        // passage.
        if (v < dHigh && u >= dHigh)
            r->dTransStart = dAt(dHigh);
        if (v < dLow)
            vFallDone();
        break;
    case 2:
        if (v < r->dLowReArm)
            r->dwTransState = 1;
        break;
    default:
        break;
    }
}

// Runs once after all blocks of a pass and prepares the next: levels for the crossings, then cycle
// boundaries and levels for the transitions, then the means the deviations refer to.
uint32_t QVX_JobCalcCycled::dwEndOfPass(int32_t lPass, CalcProcessData* poData)
{
    auto* r = static_cast<CalcProcessCycled*>(poData);
    switch (lPass)
    {
    case 1:
        vEndOfLevels(r);
        break;
    case 2:
        vEndOfCrossings(r);
        break;
    case 3:
        vEndOfCycleValues(r, false);
        break;
    case 4:
        vEndOfCycleValues(r, true);
        break;
    default:
        break;
    }
    return 0;
}

void QVX_JobCalcCycled::vEndOfLevels(CalcProcessCycled* r)
{
    // Without samples there are no extremes to derive levels from.
    if (r->llSamples <= 0)
        return;
    const CrossLevelSettings& roLevels = r->oLevels;
    const double s = r->dRawPerMilliVolt;
    const double R = r->dSignalMax - r->dSignalMin;
    // For a signal from -100 to 100, an automatic zero of 50 percent gives -100 + 200 * 50 / 100 =
    // 0. A level in millivolts is multiplied by s, because all comparisons are in raw codes.
    r->dZeroLevel = roLevels.bZeroAuto ? r->dSignalMin + R * roLevels.lZeroLevel / 100.0 : roLevels.lZeroLevel * s;
    // The band is a percentage of half the signal's span; an absolute
    // hysteresis (mV) is the same band given directly.
    const double dHalfBand =
        roLevels.bHystAuto ? (R / 2.0) * roLevels.lHysteresis / 100.0 : roLevels.lHysteresis * s;
    // In the same example a hysteresis of 10 percent is a half band of 10, so the limits are 10
    // and -10.
    r->dUpperHysteresis = r->dZeroLevel + dHalfBand;
    r->dLowerHysteresis = r->dZeroLevel - dHalfBand;
    // Working levels for the states of vCrossing only, halfway between zero and the extremes, here
    // 50 and -50. vEndOfCrossings replaces them with the configured ones before the transitions
    // are measured.
    r->dHighLevel = (r->dZeroLevel + r->dSignalMax) / 2.0;
    r->dLowLevel = (r->dSignalMin + r->dZeroLevel) / 2.0;
    r->bArmed = false;
    // Only notes the error; the remaining passes still run, and the result step publishes the
    // text.
    if (r->dZeroLevel > r->dSignalMax || r->dZeroLevel < r->dSignalMin)
        r->dwError = CalcProcessCycled::kErrZeroOutside;
}

// Sets the levels for the transitions, settles the number of complete cycles and, if any time
// statistic was requested, computes all five from the crossing positions alone, without reading
// samples again.
void QVX_JobCalcCycled::vEndOfCrossings(CalcProcessCycled* r)
{
    if (r->llSamples <= 0)
        return;
    const CrossLevelSettings& roLevels = r->oLevels;
    const double s = r->dRawPerMilliVolt;
    const double R = r->dSignalMax - r->dSignalMin;
    r->dLowLevel = roLevels.bLowAuto ? r->dSignalMin + R * roLevels.lLowLevel / 100.0 : roLevels.lLowLevel * s;
    r->dHighLevel = roLevels.bHighAuto ? r->dSignalMin + R * roLevels.lHighLevel / 100.0 : roLevels.lHighLevel * s;
    // For a signal from -100 to 100 with levels at 20 and 80 percent, low and high are -60 and 60.
    // The re-arm levels lie halfway to the extremes, at -80 and 80.
    r->dLowReArm = r->dLowLevel - (r->dLowLevel - r->dSignalMin) / 2.0;
    r->dHighReArm = r->dHighLevel + (r->dSignalMax - r->dHighLevel) / 2.0;
    // A zero level outside the signal is the cause of everything that
    // follows (no crossing, so no cycle): it stays the error shown.
    const bool bZeroOutside = r->dwError == CalcProcessCycled::kErrZeroOutside;
    if (m_bEnableLowHighCross && !bZeroOutside)
    {
        // If both levels are outside, the high one is reported, being tested last. A missing cycle
        // found further down replaces either.
        if (r->dLowLevel > r->dSignalMax || r->dLowLevel < r->dSignalMin)
            r->dwError = CalcProcessCycled::kErrLowOutside;
        if (r->dHighLevel > r->dSignalMax || r->dHighLevel < r->dSignalMin)
            r->dwError = CalcProcessCycled::kErrHighOutside;
    }
    // Starting below with crossings rise, fall, rise, fall counts two falls, but the second cycle
    // has no closing rise, so one is taken off. With rise, fall, rise the count of one is already
    // right.
    if (!r->vdRising.empty() || !r->vdFalling.empty())
        if (r->bLastRising != r->bStartedBelow)
            --r->llCycles;
    // Never more cycles than the boundaries delimit.
    const int64_t llBounded = int64_t(r->roBoundaries().size()) - 1;
    r->llCycles = std::max<int64_t>(0, std::min(r->llCycles, llBounded));
    if (r->llCycles == 0 && m_bNeedCompleteCycle)
    {
        if (!bZeroOutside)
            r->dwError = CalcProcessCycled::kErrNoCycle;
        return;
    }
    // Jobs that only count cycles or measure values per cycle skip the loops over all crossings.
    if (std::none_of(std::begin(aeTimeStatistics), std::end(aeTimeStatistics),
                     [r](CalcProcessCycled::Statistic e) { return r->aoStats[e].bRequested; }))
        return;
    // The first list holds the crossings that open and close cycles, the other the crossings in
    // the opposite direction; its entry i lies between boundaries i and i + 1.
    const std::vector<double>& vdFirst = r->roBoundaries();
    const std::vector<double>& vdOther = r->bStartedBelow ? r->vdFalling : r->vdRising;
    CycleStatistic* ao = r->aoStats;
    // Deviations need the finished mean, so the same crossings are walked twice: round 0 ends with
    // vFinishMean, round 1 with vFinishDeviation.
    for (int iRound = 0; iRound < 2; ++iRound)
    {
        for (int64_t i = 0; i < r->llCycles; ++i)
        {
            const double a = vdFirst[size_t(i)];
            const double b = vdFirst[size_t(i + 1)];
            // If no opposite crossing exists for this cycle, its end stands in and the second part
            // has length 0.
            const double m = size_t(i) < vdOther.size() ? vdOther[size_t(i)] : b;
            const double T = b - a;
            // Started below, with a = 10, m = 40 and b = 110: the high part is 30, the low part
            // 70, the period 100 and the duty cycle 0.3. Started above, the first part is the low
            // one, so the same positions give 70 high and 30 low.
            const double H = r->bStartedBelow ? m - a : b - m;
            const double L = r->bStartedBelow ? b - m : m - a;
            const double dHighStart = r->bStartedBelow ? a : m;
            const double dHighEnd = r->bStartedBelow ? m : b;
            const double dLowStart = r->bStartedBelow ? m : a;
            const double dLowEnd = r->bStartedBelow ? b : m;
            if (iRound == 0)
            {
                ao[CalcProcessCycled::kPeriod].vAdd(T, a, b);
                // Each cycle gives its own frequency. Periods of 100 and 50 samples average to
                // 0.015 per sample, not to 1 / 75.
                ao[CalcProcessCycled::kFrequency].vAdd(1.0 / T, a, b);
                ao[CalcProcessCycled::kDutyCycle].vAdd(H / T, a, b);
                ao[CalcProcessCycled::kPosWidth].vAdd(H, dHighStart, dHighEnd);
                ao[CalcProcessCycled::kNegWidth].vAdd(L, dLowStart, dLowEnd);
            }
            else
            {
                ao[CalcProcessCycled::kPeriod].vAddDeviation(T);
                ao[CalcProcessCycled::kFrequency].vAddDeviation(1.0 / T);
                ao[CalcProcessCycled::kDutyCycle].vAddDeviation(H / T);
                ao[CalcProcessCycled::kPosWidth].vAddDeviation(H);
                ao[CalcProcessCycled::kNegWidth].vAddDeviation(L);
            }
        }
        for (CalcProcessCycled::Statistic e : aeTimeStatistics)
        {
            if (iRound == 0)
                ao[e].vFinishMean();
            else
                ao[e].vFinishDeviation();
        }
    }
    // Up to here times are in samples and frequency is per sample. At 1,000,000 samples per second
    // a period of 100 becomes 0.0001 s and 0.01 becomes 10,000 Hz; a duty cycle of 0.3 becomes 30
    // percent.
    const double dRate = r->m_poChannel ? r->m_poChannel->dGetSampleRate(true) : 1.0;
    ao[CalcProcessCycled::kPeriod].vScale(1.0 / dRate);
    ao[CalcProcessCycled::kPosWidth].vScale(1.0 / dRate);
    ao[CalcProcessCycled::kNegWidth].vScale(1.0 / dRate);
    ao[CalcProcessCycled::kFrequency].vScale(dRate);
    ao[CalcProcessCycled::kDutyCycle].vScale(100.0);
}

// Closes pass 3 (bFinal false) or pass 4 (bFinal true). The cycle position and the transition
// state go back to their start, because pass 4 reads the same samples from the beginning and has
// to meet the same cycles and transitions.
void QVX_JobCalcCycled::vEndOfCycleValues(CalcProcessCycled* r, bool bFinal)
{
    r->vResetAccumulator();
    r->llCycle = -1;
    r->dwTransState = 0;
    for (CalcProcessCycled::Statistic e : aeValueStatistics)
    {
        if (bFinal)
            r->aoStats[e].vFinishDeviation();
        else
            r->aoStats[e].vFinishMean();
    }
    // Four-pass kinds take analog sources only: values to millivolts.
    if (bFinal)
        vShapeValuesToUnits(r);
}

QString QVX_JobCalcCycled::sErrorText(uint32_t dwError)
{
    switch (dwError)
    {
    case CalcProcessCycled::kErrNoCycle:
        return QStringLiteral("no complete cycle found");
    case CalcProcessCycled::kErrZeroOutside:
        return QStringLiteral("zero level outside signal");
    case CalcProcessCycled::kErrLowOutside:
        return QStringLiteral("low level outside signal");
    case CalcProcessCycled::kErrHighOutside:
        return QStringLiteral("high level outside signal");
    default:
        return QString();
    }
}

// Replaces the result by the prefix and the error text, for example "Cycle Info:" with "no
// complete cycle found". Returns true if it did, and the caller must then publish no figures.
bool QVX_JobCalcCycled::bPublishAnalysisError(const QString& sPrefix, CalcProcessData* poData)
{
    const auto* r = static_cast<const CalcProcessCycled*>(poData);
    if (r->dwError == CalcProcessCycled::kErrNone)
        return false;
    vClearChildResults(poData);
    vAddValue(sPrefix, poData, sErrorText(r->dwError), 1, true, 3, 0.0);
    return true;
}

bool QVX_JobCalcCycled::bAverageUnlessFailed(const QString& sPrefix, CalcProcessCycled* poRecord,
                                             CalcProcessCycled& roAveraged)
{
    if (bPublishAnalysisError(sPrefix, poRecord))
    {
        // A failed run is completed and stored here, because the callers return at once when this
        // method gives false.
        iFindSource(poRecord);
        vSetComplete(true);
        vStoreValueInfo(poRecord);
        return false;
    }
    // The averaged record refers to the same value info as the original.
    roAveraged.m_poValueInfo = poRecord->m_poValueInfo;
    vAverageLoops(poRecord, roAveraged);
    return true;
}

// Averages the current record with the usable earlier runs of the same source. Each run weighs the
// same, whatever its number of cycles: a mean of 10 from 5 cycles and one of 20 from 50 cycles
// give 15.
void QVX_JobCalcCycled::vAverageLoops(CalcProcessCycled* poRecord, CalcProcessCycled& roTarget)
{
    // The current record is always included, so n is at least 1 and the divisions below are valid.
    std::vector<const CalcProcessCycled*> vpoTaken{poRecord};
    // The history is read only after the source was found; otherwise the current record is
    // averaged alone.
    if (iFindSource(poRecord) >= 0)
        if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
            for (const CalcProcessData* poEarlier : *pdqHistory)
            {
                // A run that failed or saw no sample has no figures to
                // average (its means are not numbers).
                const auto* poCycled = static_cast<const CalcProcessCycled*>(poEarlier);
                if (poCycled->dwError == CalcProcessCycled::kErrNone && poCycled->llSamples > 0)
                    vpoTaken.push_back(poCycled);
            }
    const int64_t n = int64_t(vpoTaken.size());
    const double dn = double(n);
    int64_t llCycles = 0;
    for (const CalcProcessCycled* p : vpoTaken)
        llCycles += p->llCycles;
    // Whole-number division drops the fraction: 10 and 11 cycles give 21 / 2 = 10.
    roTarget.llCycles = llCycles / n;
    roTarget.llSamples = poRecord->llSamples;
    for (int e = 0; e < CalcProcessCycled::kNumStatistics; ++e)
    {
        CycleStatistic oSum;
        // These fields are summed here rather than used to search for extremes, so they must start
        // at 0. The result is the mean of the runs' minima: 2 and 4 give 3, not 2.
        oSum.dMin = 0.0;
        oSum.dMax = 0.0;
        for (const CalcProcessCycled* p : vpoTaken)
        {
            const CycleStatistic& ro = p->aoStats[e];
            oSum.bRequested = oSum.bRequested || ro.bRequested;
            oSum.llCount += ro.llCount;
            oSum.dSum += ro.dSum;
            oSum.dMin += ro.dMin;
            oSum.dMax += ro.dMax;
            oSum.dMean += ro.dMean;
            oSum.dDeviation += ro.dDeviation;
            oSum.llMinIndex += ro.llMinIndex;
            oSum.llMaxIndex += ro.llMaxIndex;
            oSum.llMinStart += ro.llMinStart;
            oSum.llMinEnd += ro.llMinEnd;
            oSum.llMaxStart += ro.llMaxStart;
            oSum.llMaxEnd += ro.llMaxEnd;
        }
        CycleStatistic& rt = roTarget.aoStats[e];
        rt.bRequested = oSum.bRequested;
        rt.llCount = oSum.llCount / n;
        rt.dSum = oSum.dSum / dn;
        rt.dMin = oSum.dMin / dn;
        rt.dMax = oSum.dMax / dn;
        rt.dMean = oSum.dMean / dn;
        rt.dDeviation = oSum.dDeviation / dn;
        // Indices and positions are averaged like the figures, so with several runs they need not
        // point at a cycle of any one of them.
        rt.llMinIndex = oSum.llMinIndex / n;
        rt.llMaxIndex = oSum.llMaxIndex / n;
        rt.llMinStart = oSum.llMinStart / n;
        rt.llMinEnd = oSum.llMinEnd / n;
        rt.llMaxStart = oSum.llMaxStart / n;
        rt.llMaxEnd = oSum.llMaxEnd / n;
    }
    vSetComplete(true);
}

// Publishes the combined list for a three-pass job. The record itself is converted and given its
// offset first, then averaged with earlier runs, so the published figures come from oAveraged
// while r stays the record they are filed under.
uint32_t QVX_JobCalcCycled::dwCalcResult(CalcProcessData* poData)
{
    auto* r = static_cast<CalcProcessCycled*>(poData);
    if (r->llSamples <= 0)
    {
        vEndWithoutValues(r);
        return 0;
    }
    // Three passes: the conversions of the fourth pass are done here.
    const QVX_FileChannel* poChannel = r->m_poChannel;
    vShapeValuesToUnits(r);
    // Added to the levels only. Peak to peak is a difference in which an offset cancels out, and
    // times do not depend on it.
    const double dOffset = poChannel ? dGetOffsetMilliVolts(poChannel) : 0.0;
    for (CalcProcessCycled::Statistic e : {CalcProcessCycled::kCycleMinimum, CalcProcessCycled::kCycleMaximum,
                                           CalcProcessCycled::kCycleAverage})
        r->aoStats[e].dMean += dOffset;

    const CrossLevelSettings& roLevels = m_oCrossLevels;
    // Builds a text such as "(Zero 50%, Low 20%, High 80%)", with mV in place of the percent sign
    // for levels given directly.
    const QString sLevels =
        QStringLiteral("(") +
        (roLevels.bZeroAuto ? QStringLiteral("Zero %1%, ") : QStringLiteral("Zero %1mV, ")).arg(roLevels.lZeroLevel) +
        (roLevels.bLowAuto ? QStringLiteral("Low %1%, ") : QStringLiteral("Low %1mV, ")).arg(roLevels.lLowLevel) +
        (roLevels.bHighAuto ? QStringLiteral("High %1%") : QStringLiteral("High %1mV")).arg(roLevels.lHighLevel) +
        QStringLiteral(")");

    CalcProcessCycled oAveraged(r->m_poChannel, r->m_lJobId);
    if (!bAverageUnlessFailed(QStringLiteral("Cycle Info:"), r, oAveraged))
        return 0;
    vAddHeading(sGetLoopName(QStringLiteral("Cycle Info ") + sLevels), r);
    const CycleStatistic* ao = oAveraged.aoStats;
    vSetResultValue(QStringLiteral("Cycles:    \t"), r, QString(), false, 0, double(oAveraged.llCycles));
    vSetResultValue(QStringLiteral("Period:    \t"), r, QStringLiteral("s"), true, 3,
                    ao[CalcProcessCycled::kPeriod].dMean);
    vSetResultValue(QStringLiteral("Frequency: \t"), r, QStringLiteral("Hz"), true, 2,
                    ao[CalcProcessCycled::kFrequency].dMean);
    vSetResultValue(QStringLiteral("Duty Cycle:\t"), r, QStringLiteral("%"), true, 2,
                    ao[CalcProcessCycled::kDutyCycle].dMean);
    vSetResultValue(QStringLiteral("Pos Width: \t"), r, QStringLiteral("s"), true, 3,
                    ao[CalcProcessCycled::kPosWidth].dMean);
    vSetResultValue(QStringLiteral("Neg Width: \t"), r, QStringLiteral("s"), true, 3,
                    ao[CalcProcessCycled::kNegWidth].dMean);
    // A digital line has only two levels, so the voltage figures and edge times are left out.
    if (!r->bDigital)
    {
        vAddYValue(QStringLiteral("Average:   \t"), r, 0, 3, ao[CalcProcessCycled::kCycleAverage].dMean);
        vAddYValue(QStringLiteral("Minimum:   \t"), r, 0, 3, ao[CalcProcessCycled::kCycleMinimum].dMean);
        vAddYValue(QStringLiteral("Maximum:   \t"), r, 0, 3, ao[CalcProcessCycled::kCycleMaximum].dMean);
        vSetResultValue(QStringLiteral("Rise Time: \t"), r, QStringLiteral("s"), true, 3,
                        ao[CalcProcessCycled::kRiseTime].dMean);
        vSetResultValue(QStringLiteral("Fall Time: \t"), r, QStringLiteral("s"), true, 3,
                        ao[CalcProcessCycled::kFallTime].dMean);
    }
    vStoreValueInfo(r);
    return 0;
}

// Publishes the single figure of a derived kind. It converts nothing: times were converted at the
// end of pass 2, values per cycle at the end of pass 4. sPrefix labels an error, sName a result.
uint32_t QVX_JobCalcCycled::dwLeafResult(CalcProcessData* poData, const QString& sPrefix, const QString& sName,
                                         LeafForm eForm, CalcProcessCycled::Statistic eStatistic,
                                         const QString& sUnit, bool bScale)
{
    auto* r = static_cast<CalcProcessCycled*>(poData);
    if (r->llSamples <= 0)
    {
        vEndWithoutValues(r);
        return 0;
    }
    CalcProcessCycled oAveraged(r->m_poChannel, r->m_lJobId);
    if (!bAverageUnlessFailed(sPrefix, r, oAveraged))
        return 0;
    const QString sEntry = sGetLoopName(sName) + QStringLiteral(": ");
    switch (eForm)
    {
    case LeafForm::kCount:
        // Uses the averaged cycle count; eStatistic, sUnit and bScale play no part in this form.
        vAddValue(sEntry, r, QString(), 1, false, 0, double(oAveraged.llCycles));
        break;
    case LeafForm::kTime:
        vAddStatistic(sEntry, r, oAveraged.aoStats[eStatistic], sUnit, bScale, 3);
        break;
    case LeafForm::kY:
        vAddYStatistic(sEntry, r, oAveraged.aoStats[eStatistic], 3);
        break;
    }
    vStoreValueInfo(r);
    return 0;
}
