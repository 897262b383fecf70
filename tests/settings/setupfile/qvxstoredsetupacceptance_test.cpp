// SPDX-License-Identifier: GPL-3.0-or-later
// Acceptance of stored setup structures against hand-made card information:
// which stored fields are taken and which keep the card's current value.
#include <QtTest>

#include "settings/setupfile/aichannelsetup.h"
#include "settings/setupfile/qvx_storedsetupacceptance.h"
#include "qvxe_krvm_regs.h"

namespace {

// Used as the value before the call. It differs from the stored values it is tested against, so a
// field that was taken by mistake shows up, which a zeroed field might not do.
constexpr uint32_t kCurrent = 77;  // marks a field that kept the current value

// Splits a 64-bit value into the two halves used by the memory structures: 2^33 becomes high 2 and
// low 0. A check that read only the low half would then see a maximum of 0.
void vSet64(uint64_t qw, uint32_t& rdwH, uint32_t& rdwL)
{
    rdwH = static_cast<uint32_t>(qw >> 32);
    rdwL = static_cast<uint32_t>(qw);
}

}  // namespace

// The tests share no state. Each one fills a card information, a stored structure and a current
// structure, calls the matching vApplyStored function, which changes the current structure in
// place, and compares the fields. Structures are zeroed with {}, so a limit or step that a test
// doesn't set is 0, and several cases rely on that.
class QVX_StoredSetupAcceptanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modeSet_data();
    void modeSet();
    void clkExternalAndDivider_data();
    void clkExternalAndDivider();
    void clkOtherFields();
    void memSet_data();
    void memSet();
    void trigSet();
    void timestampAndPulseGen();
    void aiSet_data();
    void aiSet();
    void aiSixteenBitLimit_data();
    void aiSixteenBitLimit();
    void aiLevelRecompute_data();
    void aiLevelRecompute();
    void aiIndexBounds();
    void diSet();
    void aoSet_data();
    void aoSet();
    void doSet();
};

// The values carry a u suffix because Qt Test requires the type of a streamed value to match its
// column exactly; a plain int would not fit a uint32_t column.
void QVX_StoredSetupAcceptanceTest::modeSet_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<uint32_t>("dwDivider");
    QTest::addColumn<uint32_t>("dwStep");
    QTest::addColumn<uint32_t>("dwFlags");
    QTest::addColumn<uint32_t>("dwExpMode");
    QTest::addColumn<uint32_t>("dwExpDivider");
    QTest::addColumn<uint32_t>("dwExpFlags");
    // Info: modes 0x6, divider 2..64, flags 0x1.
    QTest::newRow("all taken") << 0x2u << 8u << 2u << 0x1u << 0x2u << 8u << 0x1u;
    // 0x8 & 0x6 is 0, so the mode stays. The divider of the same row is still taken: the fields
    // are judged one by one.
    QTest::newRow("mode without overlap") << 0x8u << 8u << 2u << 0u << kCurrent << 8u << 0u;
    // 9 lies within 2..64 but is no multiple of 2.
    QTest::newRow("divider off step") << 0x4u << 9u << 2u << 0u << 0x4u << kCurrent << 0u;
    // 66 is on the step of 2, so only the upper limit 64 can refuse it.
    QTest::newRow("divider above max") << 0x4u << 66u << 2u << 0u << 0x4u << kCurrent << 0u;
    // A step of 0 refuses the otherwise valid divider 8, and the test must not end in a division
    // by zero.
    QTest::newRow("divider step 0") << 0x4u << 8u << 0u << 0u << 0x4u << kCurrent << 0u;
    // 0x13 is 0x10 | 0x2 | 0x1. The info offers only 0x1, yet 0x10 passes as well: only certain
    // bits are checked against the card, and other bits are copied as stored.
    QTest::newRow("flag 0x2 unavailable, others kept") << 0x4u << 8u << 2u << 0x13u << 0x4u << 8u
                                                       << 0x11u;
}

void QVX_StoredSetupAcceptanceTest::modeSet()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(uint32_t, dwDivider);
    QFETCH(uint32_t, dwStep);
    QFETCH(uint32_t, dwFlags);
    ST_QVXE_MODEINFO stInfo{};
    stInfo.dwAvailModes = 0x6;
    // dwModeInfo1 is the lower limit of the divider and dwModeInfo2, set below, is its step. Only
    // the upper limit has a field name that says so.
    stInfo.dwModeInfo1 = 2;
    stInfo.dwMaxABADivider = 64;
    stInfo.dwModeInfo2 = dwStep;
    stInfo.dwFlags = 0x1;
    ST_QVXE_MODESET stStored{};
    stStored.dwMode = dwMode;
    stStored.dwABADivider = dwDivider;
    stStored.dwClkMaster = 0x4;
    stStored.adwTrigMasterMask[0] = 0x5;
    stStored.dwFlags = dwFlags;
    ST_QVXE_MODESET stCur{};
    stCur.dwMode = stCur.dwABADivider = kCurrent;
    stCur.adwTrigMasterMask[0] = 0x1;
    vApplyStoredModeSet(stStored, stInfo, stCur);
    QTEST(stCur.dwMode, "dwExpMode");
    QTEST(stCur.dwABADivider, "dwExpDivider");
    QTEST(stCur.dwFlags, "dwExpFlags");
    // The clock master is taken although the info holds nothing that allows it, in contrast to the
    // trigger masters, where the stored 0x5 is ignored.
    QCOMPARE(stCur.dwClkMaster, 0x4u);
    QCOMPARE(stCur.adwTrigMasterMask[0], 0x1u);  // the trigger masters stay
}

// The external clock and the divider are judged separately, hence two result columns. Only in the
// divider mode 0x10 does the divider influence the clock test, because there the quotient is held
// against the limits.
void QVX_StoredSetupAcceptanceTest::clkExternalAndDivider_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<uint64_t>("qwExternal");
    QTest::addColumn<uint32_t>("dwDivider");
    QTest::addColumn<uint32_t>("dwInfoFlags");
    QTest::addColumn<bool>("bExternalTaken");
    QTest::addColumn<bool>("bDividerTaken");
    // External limits 1..20 MHz (mode 0x400 from 30 MHz); list {1, 2, 4, 0...};
    // continuous 8..64 step 4.
    const uint64_t qw40M = 40000000;
    QTest::newRow("0x10: 40 MHz / 4 tested as 10 MHz")
        << KRV_CM_EXTDIVIDER << qw40M << 4u << QVXE_CLKFLAG_DIVLIST << true << true;
    // The quotient 40 MHz exceeds 20 MHz, so the clock stays. Divider 1 is in the list and is
    // taken all the same.
    QTest::newRow("0x10: 40 MHz / 1 too fast")
        << KRV_CM_EXTDIVIDER << qw40M << 1u << QVXE_CLKFLAG_DIVLIST << false << true;
    // Must not divide by zero: the quotient counts as 0 and falls below the minimum of 1 MHz. The
    // divider itself is taken, as the zeroed tail of the list contains 0.
    QTest::newRow("0x10: divider 0 gives quotient 0")
        << KRV_CM_EXTDIVIDER << qw40M << 0u << QVXE_CLKFLAG_DIVLIST << false << true;
    // 40 MHz / 3 would be about 13.3 MHz and in range, so this row shows that other modes test the
    // clock undivided. Divider 3 is not in the list.
    QTest::newRow("other mode: 40 MHz too fast")
        << 0x20u << qw40M << 3u << QVXE_CLKFLAG_DIVLIST << false << false;
    // 10 MHz would satisfy the first minimum of 1 MHz but not the 30 MHz that applies to this
    // mode.
    QTest::newRow("0x400: second minimum") << KRV_CM_EXTERNAL1 << uint64_t(10000000) << 3u << 0u
                                           << false << false;
    // 1 lies below the lower limit 8 and is accepted nevertheless.
    QTest::newRow("continuous: divider 1 always")
        << 0x20u << uint64_t(5000000) << 1u << QVXE_CLKFLAG_DIVCONT << true << true;
    QTest::newRow("continuous: in range on step")
        << 0x20u << uint64_t(5000000) << 12u << QVXE_CLKFLAG_DIVCONT << true << true;
    // 10 lies in 8..64 but misses the step of 4, while 12 in the row above meets it.
    QTest::newRow("continuous: off step")
        << 0x20u << uint64_t(5000000) << 10u << QVXE_CLKFLAG_DIVCONT << true << false;
    // The array then holds 8, 64 and 4, so the value 4 does occur in it. Without one of the two
    // flags it must not be read as a list.
    QTest::newRow("neither list nor range") << 0x20u << uint64_t(5000000) << 4u << 0u << true
                                            << false;
}

void QVX_StoredSetupAcceptanceTest::clkExternalAndDivider()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(uint64_t, qwExternal);
    QFETCH(uint32_t, dwDivider);
    QFETCH(uint32_t, dwInfoFlags);
    ST_QVXE_CLKINFO stInfo{};
    // Has the bits of the modes used in the rows set, so that the result depends on clock and
    // divider alone.
    stInfo.dwAvailClockModes = 0xFFFF;
    stInfo.dwFlags = dwInfoFlags;
    stInfo.dwMinExtClock = 1000000;
    stInfo.dwMinExtClock2 = 30000000;
    stInfo.qwMaxExtClock = 20000000;
    // The same array has two meanings, selected by the flag: a list of single dividers, or
    // minimum, maximum and step in the first three entries.
    if (dwInfoFlags & QVXE_CLKFLAG_DIVLIST) {
        stInfo.adwClockDividers[0] = 1;
        stInfo.adwClockDividers[1] = 2;
        stInfo.adwClockDividers[2] = 4;
    } else {
        stInfo.adwClockDividers[0] = 8;
        stInfo.adwClockDividers[1] = 64;
        stInfo.adwClockDividers[2] = 4;
    }
    ST_QVXE_CLKSET stStored{};
    stStored.dwClockMode = dwMode;
    stStored.qwExternalClock = qwExternal;
    stStored.dwDivider = dwDivider;
    ST_QVXE_CLKSET stCur{};
    stCur.qwExternalClock = kCurrent;
    stCur.dwDivider = kCurrent;
    vApplyStoredClkSet(stStored, stInfo, stCur);
    QFETCH(bool, bExternalTaken);
    QFETCH(bool, bDividerTaken);
    QCOMPARE(stCur.qwExternalClock, bExternalTaken ? qwExternal : uint64_t(kCurrent));
    QCOMPARE(stCur.dwDivider, bDividerTaken ? dwDivider : kCurrent);
}

// Two passes over the remaining clock fields: first mostly valid values, then a rate out of range
// and a threshold off its step, with one more info flag.
void QVX_StoredSetupAcceptanceTest::clkOtherFields()
{
    ST_QVXE_CLKINFO stInfo{};
    stInfo.dwAvailClockModes = 0x3;
    stInfo.dwFlags = 0x1 | 0x80 | 0x100;
    stInfo.dwMinIntClock = 1000;
    stInfo.qwMaxIntClock = 1000000;
    stInfo.dwMinRefClock = 10;
    stInfo.dwMaxRefClock = 100;
    stInfo.alThresholdRange[0] = -1000;
    stInfo.alThresholdRange[1] = 1000;
    stInfo.alThresholdRange[2] = 10;
    stInfo.alDelayRange[0] = 0;
    stInfo.alDelayRange[1] = 100;
    stInfo.alDelayRange[2] = -1;  // no step: the delay is never taken
    stInfo.dwClockFlags2Mask = 0x3;
    ST_QVXE_CLKSET stStored{};
    stStored.dwClockMode = 0x2;
    // 0x2 is a checked bit and is dropped, while 0x1000 passes although the info lacks it too,
    // which gives 0x1001.
    stStored.dwFlags = 0x1 | 0x2 | 0x1000;
    stStored.qwSampleRate = 500000;
    // Differs from the sample rate on purpose, so that copying one into the other would be
    // noticed.
    stStored.qwSetSampleRate = 499999;
    stStored.dwRefClock = 50;
    stStored.lThreshold = -500;
    stStored.lDelay = 20;
    stStored.dwClockFlags2 = 0x1;
    ST_QVXE_CLKSET stCur{};
    stCur.lDelay = 7;
    // The stored value 0x1 fits the mask 0x3, but that is not enough: the field stays at 0x2 until
    // the info flag 0x200 is added in the second pass.
    stCur.dwClockFlags2 = 0x2;
    vApplyStoredClkSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.dwClockMode, 0x2u);
    QCOMPARE(stCur.dwFlags, 0x1001u);  // 0x2 lacks in the info
    QCOMPARE(stCur.qwSampleRate, uint64_t(500000));
    QCOMPARE(stCur.qwSetSampleRate, uint64_t(499999));
    QCOMPARE(stCur.dwRefClock, 50u);
    QCOMPARE(stCur.lThreshold, -500);
    QCOMPARE(stCur.lDelay, 7);
    QCOMPARE(stCur.dwClockFlags2, 0x2u);  // edge not settable without 0x200/0x20000

    stStored.qwSampleRate = 2000000;  // out of range: the set rate stays with it
    stStored.lThreshold = -505;       // off step
    stInfo.dwFlags |= 0x200;
    // A new zeroed target, so a 0 in the comparisons below means that the field was not touched.
    ST_QVXE_CLKSET stCur2{};
    vApplyStoredClkSet(stStored, stInfo, stCur2);
    QCOMPARE(stCur2.qwSampleRate, uint64_t(0));
    QCOMPARE(stCur2.qwSetSampleRate, uint64_t(0));
    QCOMPARE(stCur2.lThreshold, 0);
    QCOMPARE(stCur2.dwClockFlags2, 0x1u);
}

// Both limits are inclusive at the upper end: 2^33 itself is taken, 2^33 + 32 is not. 4100 leaves
// a remainder of 4 with step 32. The last row's low half is just 32, so the high half has to take
// part in the comparison.
void QVX_StoredSetupAcceptanceTest::memSet_data()
{
    QTest::addColumn<uint64_t>("qwMem");
    QTest::addColumn<uint32_t>("dwStep");
    QTest::addColumn<bool>("bTaken");
    // Limits 64 .. 2^33, step as given.
    QTest::newRow("in range on step") << uint64_t(4096) << 32u << true;
    QTest::newRow("above 32 bits") << (uint64_t(1) << 33) << 32u << true;
    QTest::newRow("in range off step") << uint64_t(4100) << 32u << false;
    QTest::newRow("step 0 never") << uint64_t(4096) << 0u << false;
    // The zero value gets no exception for step 0 here, unlike the output level in aoSet.
    QTest::newRow("step 0 with value 0") << uint64_t(0) << 0u << false;
    QTest::newRow("below minimum") << uint64_t(32) << 32u << false;
    QTest::newRow("above maximum") << ((uint64_t(1) << 33) + 32) << 32u << false;
}

void QVX_StoredSetupAcceptanceTest::memSet()
{
    QFETCH(uint64_t, qwMem);
    QFETCH(uint32_t, dwStep);
    QFETCH(bool, bTaken);
    ST_QVXE_MEMINFO stInfo{};
    stInfo.dwMinMem = 64;
    vSet64(uint64_t(1) << 33, stInfo.dwMaxMemH, stInfo.dwMaxMemL);
    stInfo.dwMemStepsize = dwStep;
    stInfo.dwMinSegPre = 0;
    stInfo.dwMaxSegPreL = 1000;
    stInfo.dwSegPreStepsize = 8;
    ST_QVXE_MEMSET stStored{};
    vSet64(qwMem, stStored.dwMemH, stStored.dwMemL);
    // Lies within 0..1000 on the step of 8, so it is taken in each row, also where the memory size
    // is refused.
    stStored.dwPretrigger = 16;
    stStored.dwOutputBufL = 99;
    stStored.dwAverage = 5;
    ST_QVXE_MEMSET stCur{};
    // The high half stays 0, so an untouched memory size reads back as 77 when both halves are
    // joined below.
    stCur.dwMemL = kCurrent;
    stCur.dwAverage = kCurrent;
    vApplyStoredMemSet(stStored, stInfo, stCur);
    const uint64_t qwGot = (uint64_t(stCur.dwMemH) << 32) | stCur.dwMemL;
    QCOMPARE(qwGot, bTaken ? qwMem : uint64_t(kCurrent));
    QCOMPARE(stCur.dwPretrigger, 16u);
    QCOMPARE(stCur.dwOutputBufL, 0u);      // never taken
    QCOMPARE(stCur.dwAverage, kCurrent);   // averaging not settable

    // The settable bit alone does not admit a count: the card names a step.
    stInfo.dwMemFlags = QVXE_MEMFLAG_AVERAGE;
    vApplyStoredMemSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.dwAverage, kCurrent);
    // The flag is cleared again before the step is set, so the next call shows that a step without
    // the flag is enough to admit the count.
    stInfo.dwMemFlags = 0;
    stInfo.dwAverageStep = 1;  // no limits: anything goes
    vApplyStoredMemSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.dwAverage, 5u);
    // With limits present they do count: 5 lies below 10 and is refused.
    stInfo.dwMinAverage = 10;
    stInfo.dwMaxAverage = 20;
    // The previous call wrote 5 here. Without the reset, a refused value and a taken one would
    // look the same.
    stCur.dwAverage = kCurrent;
    vApplyStoredMemSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.dwAverage, kCurrent);
}

// One call covers the whole trigger structure, with valid and invalid entries side by side, so it
// also shows that a refused entry doesn't keep its neighbours from being taken.
void QVX_StoredSetupAcceptanceTest::trigSet()
{
    ST_QVXE_TRIGINFO stInfo{};
    stInfo.dwAvailTrigOR = 0x3;
    stInfo.dwAvailTrigAND = 0x3;
    stInfo.adwAvailChTrigOR[1] = 0xF;
    // Source 0 offers different modes for OR and AND. The stored mode 0x6 has no bit in common
    // with the OR modes and is still taken, because fitting one of the two sets is enough.
    stInfo.adwAvailExtModesOR[0] = 0x1;
    stInfo.adwAvailExtModesAND[0] = 0x6;
    stInfo.adwInputFlags[0] = 0x2;
    // Level limits are given for source 0 only and threshold limits for source 1 only. The other
    // entries stay at 0, including their steps, which is why the level 10 stored for source 1 is
    // refused.
    stInfo.alMinLevel[0] = -100;
    stInfo.alMaxLevel[0] = 100;
    stInfo.alLevelStep[0] = 10;
    stInfo.alMinThreshold[1] = 0;
    stInfo.alMaxThreshold[1] = 50;
    stInfo.alThresholdStep[1] = 5;
    stInfo.dwPulseWidthMin = 2;
    stInfo.qwPulseWidthMax = 100;
    stInfo.qwTrigDelayMax = 1000;
    stInfo.dwTrigDelayStep = 0;  // no step: the delay stays
    stInfo.qwTrigHoldoffMax = 1000;
    // 16 is a multiple of 8 and is taken, whereas the delay 10 stays out for lack of a step,
    // although it is within its maximum.
    stInfo.dwTrigHoldoffStep = 8;
    stInfo.adwAvailPXIFlags[9] = 0x5;

    ST_QVXE_TRIGSET stStored{};
    // 0x5 has the bit 0x1 in common with the info, but a single unavailable bit refuses the mask.
    // It is not reduced to the available part.
    stStored.dwTrigOR = 0x5;   // 0x4 lacks: the whole mask stays
    stStored.dwTrigAND = 0x2;
    stStored.adwChTrigOR[1] = 0x8;
    stStored.adwExtTrigger[0] = 0x6;   // fits the AND-able modes
    stStored.adwExtTrigger[1] = 0x1;   // fits neither
    // The bit 0x100 is checked and missing in the info, so it is dropped, and 0x2 | 0x8 remains.
    // Flags are filtered bit by bit, unlike the masks above.
    stStored.adwFlags[0] = 0x2 | 0x100 | 0x8;  // 0x8 is not a checked bit
    stStored.alExtLevel[0][0] = 50;
    stStored.alExtLevel[0][1] = 55;    // off step
    stStored.alExtLevel[1][0] = 10;    // step 0 on source 1
    stStored.alThreshold[1] = 25;
    stStored.qwPulseWidth = 50;
    stStored.qwTrigDelay = 10;
    stStored.qwTrigHoldoff = 16;
    stStored.adwPXIFlags[9] = 0x7;

    ST_QVXE_TRIGSET stCur{};
    stCur.dwTrigOR = 0x1;
    stCur.adwExtTrigger[1] = kCurrent;
    stCur.alExtLevel[0][1] = kCurrent;
    stCur.alExtLevel[1][0] = kCurrent;
    stCur.qwTrigDelay = kCurrent;
    // Both the stored entry and the info are 0 at this index, so the existing 0x1 must be cleared.
    // At index 9 the result is 0x7 & 0x5 = 0x5.
    stCur.adwPXIFlags[0] = 0x1;
    vApplyStoredTrigSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.dwTrigOR, 0x1u);
    QCOMPARE(stCur.dwTrigAND, 0x2u);
    QCOMPARE(stCur.adwChTrigOR[1], 0x8u);
    QCOMPARE(stCur.adwExtTrigger[0], 0x6u);
    QCOMPARE(stCur.adwExtTrigger[1], kCurrent);
    QCOMPARE(stCur.adwFlags[0], 0x2u | 0x8u);
    QCOMPARE(stCur.alExtLevel[0][0], 50);
    QCOMPARE(stCur.alExtLevel[0][1], int32_t(kCurrent));
    QCOMPARE(stCur.alExtLevel[1][0], int32_t(kCurrent));
    QCOMPARE(stCur.alThreshold[1], 25);
    QCOMPARE(stCur.qwPulseWidth, uint64_t(50));
    QCOMPARE(stCur.qwTrigDelay, uint64_t(kCurrent));
    QCOMPARE(stCur.qwTrigHoldoff, uint64_t(16));
    QCOMPARE(stCur.adwPXIFlags[0], 0u);  // routing is always the stored entry AND capability
    QCOMPARE(stCur.adwPXIFlags[9], 0x5u);
}

// The timestamp mode and the other two timestamp fields are independent: 0x1 & 0x6 is 0 and the
// mode stays, yet reference clock and counter are taken.
void QVX_StoredSetupAcceptanceTest::timestampAndPulseGen()
{
    ST_QVXE_TIMESTAMPINFO stTsInfo{0x6, 0};
    ST_QVXE_TIMESTAMPSET stTs{0x1, 3, 4};
    ST_QVXE_TIMESTAMPSET stTsCur{kCurrent, 0, 0};
    vApplyStoredTimestampSet(stTs, stTsInfo, stTsCur);
    QCOMPARE(stTsCur.dwMode, kCurrent);
    QCOMPARE(stTsCur.dwRefClock, 3u);
    QCOMPARE(stTsCur.dwCounter, 4u);

    ST_QVXE_PULSEGENINFO stInfo{};
    stInfo.qwLenMin = 2;
    stInfo.qwLenMax = 100;
    stInfo.dwLenStep = 4;  // steps are not tested
    stInfo.qwHighMax = 10;
    stInfo.qwDelayMax = 10;
    stInfo.qwLoopsMax = 10;
    ST_QVXE_PULSEGENSET stStored{};
    // Neither a multiple of 4 nor a multiple of 4 above the minimum 2, and still expected to be
    // taken.
    stStored.qwLen = 7;
    stStored.qwHigh = 11;
    stStored.qwLoops = uint64_t(-1);  // negative as a signed compare
    stStored.dwTrigger = 1;
    stStored.dwMux1 = 2;
    stStored.dwMux2 = 3;
    stStored.dwPulseMode = 4;
    ST_QVXE_PULSEGENSET stCur{};
    stCur.qwHigh = kCurrent;
    stCur.qwLoops = kCurrent;
    // The stored delay is 0, which lies in 0..10, so this marker has to be replaced by 0.
    stCur.qwDelay = kCurrent;
    vApplyStoredPulseGenSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.qwLen, uint64_t(7));
    QCOMPARE(stCur.qwHigh, uint64_t(kCurrent));
    QCOMPARE(stCur.qwDelay, uint64_t(0));
    QCOMPARE(stCur.qwLoops, uint64_t(kCurrent));
    // The four fields hold 1, 2, 3 and 4, and they are copied without any limit in the info. One
    // sum covers them: a field left at 0 would make it smaller than 10.
    QCOMPARE(stCur.dwTrigger + stCur.dwMux1 + stCur.dwMux2 + stCur.dwPulseMode, 10u);
}

namespace {

// Two paths: path 0 with two ranges of +-1000 mV and +-5000 mV, offset
// -1000..1000 step 10 on range 1; path 1 with one range. Levels up to 8190.
ST_QVXE_AIINFO stAIInfo()
{
    // Returned by value, so a test can change its copy without affecting others. Path 0 range 0
    // keeps zeroed offset limits and a zero step, and path 1 has no flags and no limits, which the
    // tests use as cases where a setting is not available.
    ST_QVXE_AIINFO st{};
    st.dwInputPaths = 2;
    // Two different bounds are easily confused: 8191 limits the 16-bit values and excludes the
    // upper end, 8190 limits the trigger levels.
    st.dwMaxADCValue = 8191;
    st.dwAvailTrigModesOR = 0x3;
    st.dwAvailTrigModesAND = 0xC;
    st.dwTrLevelCount = 8190;
    st.dwMinIndivPulseWidth = 1;
    st.qwMaxIndivPulseWidth = 100;
    ST_QVXE_AIPATHINFO& p0 = st.astPath[0];
    p0.dwIRangeCount = 2;
    p0.alIRangeMin[0] = -1000;
    p0.alIRangeMax[0] = 1000;
    p0.alIRangeMin[1] = -5000;
    p0.alIRangeMax[1] = 5000;
    p0.alOffsetMin[1] = -1000;
    p0.alOffsetMax[1] = 1000;
    p0.alOffsetStep[1] = 10;
    p0.dwFlags = 0x1;
    st.astPath[1].dwIRangeCount = 1;
    return st;
}

}  // namespace

// Path, range, offset and flags depend on each other: the path selects the info entry, the range
// selects the offset limits within it. An invalid path therefore keeps the four fields unchanged.
void QVX_StoredSetupAcceptanceTest::aiSet_data()
{
    QTest::addColumn<uint32_t>("dwPath");
    QTest::addColumn<uint32_t>("dwRange");
    QTest::addColumn<int>("lOffset");
    QTest::addColumn<uint32_t>("dwExpPath");
    QTest::addColumn<uint32_t>("dwExpRange");
    QTest::addColumn<int>("lExpOffset");
    QTest::addColumn<uint32_t>("dwExpFlags");
    // Current: path 1, range 1, offset 7, flags 0x4000 0000.
    QTest::newRow("all four taken") << 0u << 1u << 200 << 0u << 1u << 200 << 0x9u;
    QTest::newRow("offset off step") << 0u << 1u << 205 << 0u << 1u << 7 << 0x9u;
    // The path has ranges 0 and 1, so 2 is refused. The offset is then tested against the current
    // range 1, where 200 fits -1000..1000 with step 10.
    QTest::newRow("range beyond path: current range") << 0u << 2u << 200 << 0u << 1u << 200
                                                      << 0x9u;
    // The offset 0 matches the zeroed limits, but a zero step refuses it, so the current 7
    // remains.
    QTest::newRow("offset step 0 on range 0") << 0u << 0u << 0 << 0u << 0u << 7 << 0x9u;
    QTest::newRow("path beyond info: nothing") << 2u << 0u << 200 << 1u << 1u << 7 << 0x40000000u;
}

void QVX_StoredSetupAcceptanceTest::aiSet()
{
    QFETCH(uint32_t, dwPath);
    QFETCH(uint32_t, dwRange);
    QFETCH(int, lOffset);
    AIChannelSetup oStored;
    // Equal to the level count of the info, so the raw trigger levels are used and not recomputed
    // from the values in mV.
    oStored.dwTrigLvlCount = 8190;
    ST_QVXE_AISET& st = oStored.oSetup;
    st.dwInputPath = dwPath;
    st.dwIRange = dwRange;
    st.lOffset = lOffset;
    // On path 0 the result is 0x9: 0x1 is offered, 0x2 and 0x80000000 are dropped, and 0x8 passes
    // unchecked. The current 0x40000000 is replaced, not merged.
    st.dwFlags = 0x1 | 0x2 | 0x8 | 0x80000000u;  // 0x8 is not a checked bit
    st.qwPulseWidth = 50;
    st.dwChTrigger = 0x4;          // only AND-able
    // Trigger levels are limited only upward in this test, unlike the 16-bit values below, which
    // have a lower bound too.
    st.alTrigLevel[0] = -1000000;  // far below -M: still taken
    st.alTrigLevel[1] = 8191;      // above M
    st.wTDAThreshold = -8191;
    st.wTDAReplace = 8191;         // not below L
    ST_QVXE_AISET stCur{};
    stCur.dwInputPath = 1;
    stCur.dwIRange = 1;
    stCur.lOffset = 7;
    stCur.dwFlags = 0x40000000u;
    stCur.alTrigLevel[1] = 3;
    stCur.wTDAReplace = 5;
    const ST_QVXE_AIINFO stInfo = stAIInfo();
    vApplyStoredAISet(oStored, stInfo, stCur, 5015);
    QTEST(stCur.dwInputPath, "dwExpPath");
    QTEST(stCur.dwIRange, "dwExpRange");
    // The cast makes the type equal to the int column, which QTEST requires.
    QTEST(int(stCur.lOffset), "lExpOffset");
    // Path 0 allows 0x1 only among the checked bits; 0x80000000 is checked.
    QTEST(stCur.dwFlags, "dwExpFlags");
    // From here on the results are the same in each row, also with the invalid path: these fields
    // don't depend on the selected path.
    QCOMPARE(stCur.qwPulseWidth, uint64_t(50));
    QCOMPARE(stCur.dwChTrigger, 0x4u);
    QCOMPARE(stCur.alTrigLevel[0], -1000000);
    QCOMPARE(stCur.alTrigLevel[1], 3);
    QCOMPARE(int(stCur.wTDAThreshold), -8191);
    QCOMPARE(int(stCur.wTDAReplace), 5);
}

// Limits of 0x8000 and above catch a conversion to a signed 16-bit number. 0x8000 would turn into
// -32768 and admit nothing, although 32767 and -32768 both have to pass. With limit 0 the
// condition 0 <= v < 0 can't be met.
void QVX_StoredSetupAcceptanceTest::aiSixteenBitLimit_data()
{
    QTest::addColumn<uint32_t>("dwLimit");
    QTest::addColumn<int>("iValue");
    QTest::addColumn<bool>("bTaken");
    QTest::newRow("below 8191") << 8191u << 8190 << true;
    QTest::newRow("at 8191") << 8191u << 8191 << false;
    QTest::newRow("minus 8191") << 8191u << -8191 << true;
    // A limit with the top bit set is still a positive bound.
    QTest::newRow("0x8000 admits 32767") << 0x8000u << 32767 << true;
    QTest::newRow("0x8000 admits -32768") << 0x8000u << -32768 << true;
    QTest::newRow("0xFFFF admits -1") << 0xFFFFu << -1 << true;
    QTest::newRow("limit 0 admits nothing") << 0u << 0 << false;
}

// The two 16-bit values of an analog input setup against the info's
// 16-bit limit L: taken when -L <= v < L.
void QVX_StoredSetupAcceptanceTest::aiSixteenBitLimit()
{
    QFETCH(uint32_t, dwLimit);
    QFETCH(int, iValue);
    QFETCH(bool, bTaken);
    AIChannelSetup oStored;
    oStored.dwTrigLvlCount = 8190;
    oStored.oSetup.wTDAThreshold = static_cast<int16_t>(iValue);
    oStored.oSetup.wTDAReplace = static_cast<int16_t>(iValue);
    ST_QVXE_AIINFO stInfo = stAIInfo();
    stInfo.dwMaxADCValue = dwLimit;
    ST_QVXE_AISET stCur{};
    // 5 is not among the row values, so a refused value can be told from a taken one.
    stCur.wTDAThreshold = 5;
    stCur.wTDAReplace = 5;
    vApplyStoredAISet(oStored, stInfo, stCur, 5015);
    QCOMPARE(int(stCur.wTDAThreshold), bTaken ? iValue : 5);
    QCOMPARE(int(stCur.wTDAReplace), bTaken ? iValue : 5);
}

// Recomputing needs a setup version of at least 1006 and a stored level count that differs from
// the card's. The last row sets the range maximum to -5000, equal to the minimum, so d would be 0
// and the division has to be skipped. The result is rounded to the nearest integer: -1.6384 gives
// -2, not -1.
void QVX_StoredSetupAcceptanceTest::aiLevelRecompute_data()
{
    QTest::addColumn<uint32_t>("dwVersion");
    QTest::addColumn<uint32_t>("dwStoredCount");
    QTest::addColumn<int>("lInfoRangeMax");
    QTest::addColumn<int>("lExpLevel0");
    QTest::addColumn<int>("lExpLevel1");
    // Range +-5000 mV, M 8190: d = 10000 / 8192 mV; offset 200 (0.2 mV).
    // Level 0: (0.2 + 1000) / d = 819.36 -> 819; level 1: (0.2 - 2.2) / d
    // = -1.6384 -> -2.
    QTest::newRow("recomputed") << 1006u << 16382u << 5000 << 819 << -2;
    QTest::newRow("version 1005 keeps raw") << 1005u << 16382u << 5000 << 100 << 200;
    QTest::newRow("same count keeps raw") << 1006u << 8190u << 5000 << 100 << 200;
    QTest::newRow("step 0 skipped") << 1006u << 16382u << -5000 << 100 << 200;
}

void QVX_StoredSetupAcceptanceTest::aiLevelRecompute()
{
    QFETCH(uint32_t, dwVersion);
    QFETCH(uint32_t, dwStoredCount);
    QFETCH(int, lInfoRangeMax);
    ST_QVXE_AIINFO stInfo = stAIInfo();
    stInfo.astPath[0].alIRangeMax[1] = lInfoRangeMax;
    AIChannelSetup oStored;
    oStored.dwTrigLvlCount = dwStoredCount;
    // The levels are present twice in the stored record: here in mV and below as raw numbers. The
    // raw ones, 100 and 200, fit the card's count as well, so they appear in the result whenever
    // recomputing is skipped.
    oStored.dTrigLvl0 = 1000.0;
    oStored.dTrigLvl1 = -2.2;
    oStored.oSetup.dwInputPath = 0;
    oStored.oSetup.dwIRange = 1;
    // Passes the limits of range 1 and takes part in the computation: it is added to the level
    // after conversion to mV, 200 becoming 0.2.
    oStored.oSetup.lOffset = 200;
    oStored.oSetup.alTrigLevel[0] = 100;
    oStored.oSetup.alTrigLevel[1] = 200;
    ST_QVXE_AISET stCur{};
    vApplyStoredAISet(oStored, stInfo, stCur, dwVersion);
    QTEST(int(stCur.alTrigLevel[0]), "lExpLevel0");
    QTEST(int(stCur.alTrigLevel[1]), "lExpLevel1");
}

void QVX_StoredSetupAcceptanceTest::aiIndexBounds()
{
    // A card reporting more paths and ranges than the structure holds, and a
    // current range beyond the arrays: nothing is read outside them.
    ST_QVXE_AIINFO stInfo = stAIInfo();
    stInfo.dwInputPaths = 7;
    stInfo.astPath[1].dwIRangeCount = 40;
    AIChannelSetup oStored;
    oStored.dwTrigLvlCount = 1;
    // 5 is below the 7 reported paths, so a comparison with the reported number alone would let it
    // through. The same holds for range 30 against 40 reported ranges below.
    oStored.oSetup.dwInputPath = 5;
    oStored.oSetup.dwIRange = 30;
    ST_QVXE_AISET stCur{};
    stCur.dwInputPath = 1;
    stCur.dwIRange = 25;
    stCur.alTrigLevel[0] = 9;
    // Stored and current level are equal, so only a recomputation could change the result. The
    // count 1 and version 5015 would call for one, but no valid range is there to compute with.
    oStored.oSetup.alTrigLevel[0] = 9;
    vApplyStoredAISet(oStored, stInfo, stCur, 5015);
    QCOMPARE(stCur.dwInputPath, 1u);
    QCOMPARE(stCur.dwIRange, 25u);
    QCOMPARE(stCur.alTrigLevel[0], 9);

    oStored.oSetup.dwInputPath = 1;  // valid path, stored range beyond the arrays
    vApplyStoredAISet(oStored, stInfo, stCur, 5015);
    QCOMPARE(stCur.dwInputPath, 1u);
    QCOMPARE(stCur.dwIRange, 25u);
}

// Digital inputs follow the same pattern with a few differences: the edge mask 0x55 is taken
// without a limit in the info, and the pattern is left alone.
void QVX_StoredSetupAcceptanceTest::diSet()
{
    ST_QVXE_DIINFO stInfo{};
    stInfo.dwIRangeCount = 2;
    stInfo.dwFlags = 0x1 | 0x4;
    stInfo.dwAvailTrigModes = 0x3;
    stInfo.dwMinIndivPulseWidth = 1;
    stInfo.qwMaxIndivPulseWidth = 10;
    stInfo.lMinThreshold = -500;
    stInfo.lMaxThreshold = 500;
    // The values follow the member order: range, flags, pulse width, channel trigger, pattern,
    // edge mask, threshold. Range 2 is refused because two ranges mean 0 and 1. Of the flags 0x13
    // only 0x2 is dropped, leaving 0x11.
    ST_QVXE_DISET stStored{2, 0x1 | 0x2 | 0x10, 5, 0x4, 0xAA, 0x55, -400};
    ST_QVXE_DISET stCur{kCurrent, 0, 0, kCurrent, kCurrent, 0, 0};
    vApplyStoredDISet(stStored, stInfo, stCur);
    QCOMPARE(stCur.dwIRange, kCurrent);
    QCOMPARE(stCur.dwFlags, 0x11u);
    QCOMPARE(stCur.qwPulseWidth, uint64_t(5));
    QCOMPARE(stCur.dwChTrigger, kCurrent);
    QCOMPARE(stCur.dwTrigPattern, kCurrent);  // never taken
    QCOMPARE(stCur.dwTrigEnEdge, 0x55u);
    QCOMPARE(stCur.lThreshold, -400);
}

// A step of 0 means a fixed output here: 0 passes and 300 doesn't. 1100 is on the step of 100, so
// only the maximum of 1000 refuses it.
void QVX_StoredSetupAcceptanceTest::aoSet_data()
{
    QTest::addColumn<int>("lOutput");
    QTest::addColumn<uint32_t>("dwStep");
    QTest::addColumn<bool>("bTaken");
    QTest::newRow("on step") << 300 << 100u << true;
    QTest::newRow("off step") << 350 << 100u << false;
    QTest::newRow("step 0, value 0") << 0 << 0u << true;
    QTest::newRow("step 0, value not 0") << 300 << 0u << false;
    QTest::newRow("out of range") << 1100 << 100u << false;
}

void QVX_StoredSetupAcceptanceTest::aoSet()
{
    QFETCH(int, lOutput);
    QFETCH(uint32_t, dwStep);
    ST_QVXE_AOINFO stInfo{};
    stInfo.dwFilterCount = 2;
    stInfo.lMinOutput = -1000;
    stInfo.lMaxOutput = 1000;
    stInfo.dwOutputStep = dwStep;
    stInfo.lMinOffset = -100;
    stInfo.lMaxOffset = 100;
    // The stored offset is 0 and within its limits, yet it is not taken. The exception for 0 that
    // applies to the output does not extend to the offset.
    stInfo.dwOffsetStep = 0;  // offset not settable
    stInfo.dwAOFlags = 0x2;
    stInfo.dwAvailStopLevels = 0x3;
    stInfo.dwAvailEnableModes = 0x1;
    // The order is filter, output, offset, flags, stop level, enable mode. Of the flags only 0x4
    // is dropped, which gives 0x82. The enable mode 0x2 is not among the available 0x1.
    ST_QVXE_AOSET stStored{1, lOutput, 0, 0x2 | 0x4 | 0x80, 0x2, 0x2};
    ST_QVXE_AOSET stCur{0, int32_t(kCurrent), int32_t(kCurrent), 0, 0, kCurrent};
    vApplyStoredAOSet(stStored, stInfo, stCur);
    QFETCH(bool, bTaken);
    QCOMPARE(stCur.lOutput, bTaken ? lOutput : int32_t(kCurrent));
    QCOMPARE(stCur.dwFilter, 1u);
    QCOMPARE(stCur.lOffset, int32_t(kCurrent));
    QCOMPARE(stCur.dwFlags, 0x82u);
    QCOMPARE(stCur.dwStopLevel, 0x2u);
    QCOMPARE(stCur.dwEnableMode, kCurrent);
}

// Low and high level have separate ranges but share one step. -200 lies in -1000..0 and is taken,
// while 3350 exceeds 3300 and also misses the step of 100.
void QVX_StoredSetupAcceptanceTest::doSet()
{
    ST_QVXE_DOINFO stInfo{-1000, 0, 0, 3300, 100, 0x4, 0x1};
    ST_QVXE_DOSET stStored{-200, 3350, 0x2 | 0x4, 0x2};
    ST_QVXE_DOSET stCur{0, int32_t(kCurrent), 0, kCurrent};
    vApplyStoredDOSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.lOutputLow, -200);
    QCOMPARE(stCur.lOutputHigh, int32_t(kCurrent));
    QCOMPARE(stCur.dwFlags, 0x4u);
    QCOMPARE(stCur.dwStopLevel, kCurrent);
    // The current structure is carried over from the first call, so low has to change from -200 to
    // 0. The high level 100 is within its range, which leaves the step as the reason for refusing
    // it.
    stInfo.dwOutputStep = 0;  // a zero step lets only 0 pass
    stStored.lOutputLow = 0;
    stStored.lOutputHigh = 100;
    vApplyStoredDOSet(stStored, stInfo, stCur);
    QCOMPARE(stCur.lOutputLow, 0);
    QCOMPARE(stCur.lOutputHigh, int32_t(kCurrent));
}

// Needs no display and no card, as the card information is filled in by the tests themselves.
QTEST_GUILESS_MAIN(QVX_StoredSetupAcceptanceTest)
#include "qvxstoredsetupacceptance_test.moc"
