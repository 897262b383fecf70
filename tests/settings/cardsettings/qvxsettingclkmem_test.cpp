// SPDX-License-Identifier: GPL-3.0-or-later
// Clock and memory setting objects: rates and their texts, capability
// bits, clamping and step rules, and the engine records they fill.
#include <QtTest>

#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "qvxe_structs.h"
#include "tests/settings/settingwords.h"

// Checks the clock and memory setting objects purely as values: each test fills public fields or
// calls setters on a fresh object, then compares what the getters, limits and record writers give
// back. The slots ending in _data supply the rows that Qt Test feeds one by one to the slot of the
// same name. The class has no fields, so no test depends on another having run before it. The two
// record tests compare whole engine structs word by word, so a value in the wrong word and a write
// to a word that must stay untouched both show up.
class QvxSettingClkMemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clockRate_data();
    void clockRate();
    void effectiveRate_data();
    void effectiveRate();
    void clockLists();
    void clockCapabilities_data();
    void clockCapabilities();
    void clockRecord();
    void memoryDefaults();
    void memoryClamping_data();
    void memoryClamping();
    void memoryMaxima();
    void applyLimits_data();
    void applyLimits();
    void applyLimitsAllQuantities();
    void derivedPretrigger();
    void memoryRecord();
};

// "rate" is the requested rate for a master and the effective rate otherwise; each row gives the
// two different values, so reading the wrong field fails. "period" is in microseconds, 1000000 /
// rate: 1000 Hz gives 1000.0, shown as "1.000 ms".
void QvxSettingClkMemTest::clockRate_data()
{
    QTest::addColumn<bool>("master");
    QTest::addColumn<double>("effective");
    QTest::addColumn<quint64>("setRate");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("period");
    QTest::addColumn<QString>("rateText");
    QTest::addColumn<QString>("periodText");
    QTest::newRow("new object") << false << 1000.0 << quint64(0) << 1000.0 << 1000.0 << "1 kHz"
                                << "1.000 ms";
    // A rate of 0 gives a period of 0, not an infinity.
    QTest::newRow("master without rate") << true << 1000.0 << quint64(0) << 0.0 << 0.0
                                         << "0 Hz" << "0.000 s";
    // 1000000 / 1500000 is about 0.666667 microseconds. The text moves to the unit that keeps the
    // number at 1 or above, hence 666.667 ns.
    QTest::newRow("master 1.5 MHz") << true << 1000.0 << quint64(1500000) << 1500000.0
                                    << 1000000.0 / 1500000.0 << "1.5 MHz" << "666.667 ns";
    // The requested rate of 7 must have no effect here, because the object is not a master.
    QTest::newRow("effective 40 MHz") << false << 40e6 << quint64(7) << 40e6 << 0.025 << "40 MHz"
                                      << "25.000 ns";
    // The guard against dividing by 0 has to hold for the effective rate as well as for a master's
    // requested one.
    QTest::newRow("effective 0") << false << 0.0 << quint64(0) << 0.0 << 0.0 << "0 Hz"
                                 << "0.000 s";
}

void QvxSettingClkMemTest::clockRate()
{
    QFETCH(bool, master);
    QFETCH(double, effective);
    QFETCH(quint64, setRate);
    QFETCH(double, rate);
    QFETCH(double, period);
    QFETCH(QString, rateText);
    QFETCH(QString, periodText);
    QVX_SettingClk oClk;
    oClk.bMaster = master;
    oClk.dEffSampleRate = effective;
    oClk.qwSetSampleRate = setRate;
    QCOMPARE(oClk.dGetSampleRate(), rate);
    QCOMPARE(oClk.dGetSamplePeriod(), period);
    QCOMPARE(oClk.sGetSampleRateText(), rateText);
    QCOMPARE(oClk.sGetSamplePeriodText(), periodText);
}

// The effective rate is an integer division of qwSampleRate by the divider: 1000 / 3 gives 333.0,
// not 333.33.
void QvxSettingClkMemTest::effectiveRate_data()
{
    QTest::addColumn<quint64>("sampleRate");
    QTest::addColumn<uint>("divider");
    QTest::addColumn<double>("effective");
    QTest::newRow("divider 4") << quint64(1000000) << 4u << 250000.0;
    QTest::newRow("whole Hz") << quint64(1000) << 3u << 333.0;
    // A divider of 0 yields a rate of 0 instead of a division by zero.
    QTest::newRow("divider 0") << quint64(5000) << 0u << 0.0;
    // Both 10000000000 and the result 5000000000 exceed the 32-bit maximum of 4294967295, so the
    // division must be done in 64 bits.
    QTest::newRow("above 32 bits") << quint64(10000000000) << 2u << 5e9;
}

void QvxSettingClkMemTest::effectiveRate()
{
    QFETCH(quint64, sampleRate);
    QFETCH(uint, divider);
    QFETCH(double, effective);
    QVX_SettingClk oClk;
    oClk.qwSampleRate = sampleRate;
    oClk.qwSetSampleRate = 1;  // not the rate the effective one comes from
    oClk.dwDivider = divider;
    oClk.vUpdateEffSampleRate();
    QCOMPARE(oClk.dEffSampleRate, effective);
    // bMaster was never set, so this also shows that a new object is not a master and reports the
    // effective rate.
    QCOMPARE(oClk.dGetSampleRate(), effective);
}

void QvxSettingClkMemTest::clockLists()
{
    QVX_SettingClk oClk;
    QCOMPARE(oClk.dwDivider, 1u);
    // The list of dividers is separate from dwDivider, the one in use, and starts empty: the first
    // value added becomes entry 0 and the entries after it read 0.
    oClk.vAddDivider(4);
    QCOMPARE(oClk.dwGetDivider0(), 4u);
    QCOMPARE(oClk.dwGetDivider1(), 0u);
    QCOMPARE(oClk.dwGetDivider2(), 0u);
    oClk.vAddDivider(64);
    // Entries keep the order in which they were added; 2 stays behind 64 and is not sorted to the
    // front.
    oClk.vAddDivider(2);
    QCOMPARE(oClk.dwGetDivider1(), 64u);
    QCOMPARE(oClk.dwGetDivider2(), 2u);
    // An index past the end returns 0, so a caller cannot tell it from a stored 0.
    QCOMPARE(oClk.dwGetDivider(3), 0u);
    oClk.vAddExtRange(10000000);
    QCOMPARE(oClk.dwGetExtRange(0), 10000000u);
    QCOMPARE(oClk.dwGetExtRange(1), 0u);
    oClk.vClearLists();
    QCOMPARE(oClk.dwGetDivider0() + oClk.dwGetExtRange(0), 0u);

    oClk.vSetClkTermination(true);
    oClk.vSetClkGenFlag5(true);
    // Termination is bit 0 (0x1) and flag 5 is bit 5 (0x20). Each setter changes its own bit only.
    QCOMPARE(oClk.dwClkSetupFlags, 0x21u);
    QVERIFY(oClk.bIsClkGenFlag0() && oClk.bIsClkGenFlag5() && !oClk.bIsClkOut());
    oClk.vSetClkOut(true);
    oClk.vSetClkTermination(false);
    // 0x21 with the output bit 0x2 added is 0x23; clearing termination takes 0x1 away and leaves
    // 0x22, with flag 5 still set.
    QCOMPARE(oClk.dwClkSetupFlags, 0x22u);
}

// One flag word describes one clock input. Bit 0x2 or 0x10 answers bClkFlag1or4, bit 0x4000 takes
// the divider away, and bit 0x1 makes the termination texts available.
void QvxSettingClkMemTest::clockCapabilities_data()
{
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("input");
    QTest::addColumn<bool>("flag1or4");
    QTest::addColumn<bool>("divider");
    QTest::addColumn<QStringList>("term");
    const QStringList lsNone = {" --- "};
    const QStringList ls50 = {QStringLiteral("50 ") + QChar(0x03A9), "Hi-Z"};
    QTest::newRow("output") << 0x2u << 0u << true << true << lsNone;
    QTest::newRow("0x10 alone") << 0x10u << 1u << true << true << lsNone;
    QTest::newRow("nothing") << 0x0u << 0u << false << true << lsNone;
    QTest::newRow("no divider") << 0x4000u << 1u << false << false << lsNone;
    QTest::newRow("termination") << 0x1u << 0u << false << true << ls50;
    // 0x4013 sets every bit tested here, but there are only two inputs. Index 2 must answer as if
    // its flags were 0: no termination texts, yet a divider, since that capability is signalled by
    // a clear bit.
    QTest::newRow("input beyond two") << 0x4013u << 2u << false << true << lsNone;
}

void QvxSettingClkMemTest::clockCapabilities()
{
    QFETCH(uint, flags);
    QFETCH(uint, input);
    QFETCH(bool, flag1or4);
    QFETCH(bool, divider);
    QFETCH(QStringList, term);
    QVX_SettingClk oClk;
    // Both inputs get the same flags, so a row's result depends on the index only when it lies
    // beyond the two entries.
    oClk.adwClkFlags = {flags, flags};
    oClk.adwTermination = {50, 50};
    QCOMPARE(oClk.bClkFlag1or4(input), flag1or4);
    QCOMPARE(oClk.bHasDivider(input), divider);
    QCOMPARE(oClk.sGetTermText(input), term);
    QCOMPARE(oClk.bClkFlag0(input), input < 2 && (flags & 0x1));
    QCOMPARE(oClk.bClkFlag4(input), input < 2 && (flags & 0x10));
}

void QvxSettingClkMemTest::clockRecord()
{
    QVX_SettingClk oClk;
    oClk.dwClockMode = 0x8;
    oClk.dwClkSetupFlags = 0x3;
    // The 64-bit values have different high and low halves, so swapped halves or swapped fields
    // cannot compare equal.
    oClk.qwSampleRate = 0x100000010ull;
    oClk.qwSetSampleRate = 0x200000020ull;
    oClk.qwExternalClock = 0x300000030ull;
    oClk.dwExtRefClock = 10000000;
    oClk.dwDivider = 8;
    // These two values must not appear in the record; the expected words contain neither 77 nor
    // 88.
    oClk.dwReserved = 77;
    oClk.dwReadBack = 88;
    oClk.lThreshold = -500;
    oClk.lDelay = 12;
    oClk.dwEdge = 4;
    // Got and wanted records start from the same sentinel content. A word that vGetSettings must
    // not touch therefore matches only if it was left alone.
    ST_QVXE_CLKSET stGot = tSentinelRecord<ST_QVXE_CLKSET>();
    oClk.vGetSettings(stGot);
    // Words 10 and 11 are the engine's to write back, 15 is padding.
    ST_QVXE_CLKSET stWant = tSentinelRecord<ST_QVXE_CLKSET>();
    uint32_t* pdw = pdwWords(stWant);
    pdw[0] = 0x8;
    pdw[1] = 0x3;
    pdw[2] = 0x10;  // the requested rate, low word first (native 64-bit)
    pdw[3] = 0x1;
    pdw[4] = 0x20;  // the rate in effect
    pdw[5] = 0x2;
    pdw[6] = 0x30;
    pdw[7] = 0x3;
    pdw[8] = 10000000;
    pdw[9] = 8;
    // The signed threshold travels as its two's complement bit pattern: -500 becomes 0xFFFFFE0C.
    pdw[12] = static_cast<uint32_t>(-500);
    pdw[13] = 12;
    pdw[14] = 4;
    QVX_COMPARE_WORDS(stGot, stWant);
}

// The defaults fit together: 16384 samples of memory less 15360 after the trigger leave the
// derived pretrigger of 1024. Times are in microseconds, samples * 1000000 / rate, so 15360
// samples at 2 MHz last 7680.
void QvxSettingClkMemTest::memoryDefaults()
{
    const QVX_SettingMem oMem;
    QCOMPARE(oMem.llMemSize, 16384LL);
    QCOMPARE(oMem.llPostTrigger, 15360LL);
    QCOMPARE(oMem.llSegmentSize, 4096LL);
    QCOMPARE(oMem.dwPretrigger, 1024u);
    QCOMPARE(oMem.llDerivedPre, 1024LL);
    QCOMPARE(oMem.dGetMemTime(1e6), 16384.0);
    QCOMPARE(oMem.dGetPostTime(2e6), 7680.0);
    QCOMPARE(oMem.dGetSegmentTime(1e3), 4096000.0);
    QCOMPARE(oMem.dGetPretriggerTime(1e6), 1024.0);
    QCOMPARE(oMem.dGetDerivedPreTime(4e6), 256.0);
    // A rate of 0 gives times of 0, not infinities.
    QCOMPARE(oMem.dGetMemTime(0.0), 0.0);
    QCOMPARE(oMem.dGetDerivedPreTime(0.0), 0.0);
}

// The setters raise a value to the minimum first and lower it to the maximum last. With a minimum
// of 64 and a maximum of 32, the value 10 goes to 64 and then to 32, so contradictory limits end
// at the maximum.
void QvxSettingClkMemTest::memoryClamping_data()
{
    QTest::addColumn<int>("quantity");  // 0 memory, 1 post, 2 loops, 3 segment, 4 pretrigger
    QTest::addColumn<uint>("minimum");
    QTest::addColumn<uint>("maximum");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("memory raised") << 0 << 64u << 16384u << qint64(10) << qint64(64);
    QTest::newRow("maximum below minimum wins") << 0 << 64u << 32u << qint64(10) << qint64(32);
    QTest::newRow("memory lowered") << 0 << 0u << 16384u << qint64(20000) << qint64(16384);
    QTest::newRow("post inside") << 1 << 16u << 15360u << qint64(500) << qint64(500);
    QTest::newRow("post raised") << 1 << 16u << 15360u << qint64(3) << qint64(16);
    QTest::newRow("loops lowered") << 2 << 0u << 100u << qint64(101) << qint64(100);
    QTest::newRow("segment raised") << 3 << 32u << 4096u << qint64(0) << qint64(32);
    QTest::newRow("pretrigger lowered") << 4 << 8u << 1000u << qint64(5000) << qint64(1000);
    QTest::newRow("pretrigger max below min") << 4 << 64u << 32u << qint64(10) << qint64(32);
}

void QvxSettingClkMemTest::memoryClamping()
{
    QFETCH(int, quantity);
    QFETCH(uint, minimum);
    QFETCH(uint, maximum);
    QFETCH(qint64, value);
    QFETCH(qint64, stored);
    QVX_SettingMem oMem;
    // No row expects -1, so a branch that failed to read its result back would fail the
    // comparison.
    qint64 llGot = -1;
    switch (quantity) {
    case 0:
        // The limits are written straight to the fields, so that only the setter under test does
        // any clamping.
        oMem.dwMinMem = minimum;
        oMem.llMaxMem = maximum;
        oMem.vSetMemSize(value);
        llGot = oMem.llMemSize;
        break;
    case 1:
        oMem.dwMinPost = minimum;
        oMem.llMaxPost = maximum;
        oMem.vSetPostTrigger(value);
        llGot = oMem.llPostTrigger;
        break;
    case 2:
        oMem.dwMinLoop = minimum;
        oMem.llMaxLoops = maximum;
        oMem.vSetLoops(value);
        llGot = oMem.llLoops;
        break;
    case 3:
        oMem.dwMinSegment = minimum;
        oMem.llMaxSegment = maximum;
        oMem.vSetSegmentSize(value);
        llGot = oMem.llSegmentSize;
        break;
    default:
        oMem.dwMinSegPre = minimum;
        oMem.llMaxPretrigger = maximum;
        // The pretrigger is a 32-bit quantity, unlike the other four, hence the cast.
        oMem.vSetPretrigger(static_cast<uint32_t>(value));
        llGot = oMem.dwPretrigger;
        break;
    }
    QCOMPARE(llGot, stored);
}

void QvxSettingClkMemTest::memoryMaxima()
{
    QVX_SettingMem oMem;
    // The maximum arrives as two 32-bit words, high word first. Setting it also pulls the current
    // value down: the default post-trigger of 15360 becomes 1000.
    oMem.vSetMaxPost(0, 1000);
    QCOMPARE(oMem.llMaxPost, 1000LL);
    QCOMPARE(oMem.llPostTrigger, 1000LL);
    oMem.vSetMaxMem(1, 0);  // 2^32: above the current size, which stays
    QCOMPARE(oMem.llMaxMem, 0x100000000LL);
    QCOMPARE(oMem.llMemSize, 16384LL);
    oMem.vSetMaxSegment(0, 100);
    QCOMPARE(oMem.llSegmentSize, 100LL);
    // Raised above the coming maximum of 10, so that there is something to lower.
    oMem.llLoops = 50;
    oMem.vSetMaxLoops(0, 10);
    QCOMPARE(oMem.llLoops, 10LL);
    oMem.vSetMaxSixth(0, 4096);
    QCOMPARE(oMem.llOutputBuf, 4096LL);

    // The pretrigger is compared with the whole 64-bit maximum: a maximum
    // of 2^32 + 10 leaves it, though its low word (10) lies below it.
    oMem.vSetMaxPretrigger(1, 10);
    QCOMPARE(oMem.llMaxPretrigger, 0x10000000ALL);
    QCOMPARE(oMem.dwPretrigger, 1024u);
    oMem.vSetMaxPretrigger(0, 100);
    QCOMPARE(oMem.dwPretrigger, 100u);
}

// vApplyLimits works in a fixed order: round up to a multiple of the step, then apply the minimum
// and maximum. A step of 0 means no rounding.
void QvxSettingClkMemTest::applyLimits_data()
{
    QTest::addColumn<uint>("step");
    QTest::addColumn<uint>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("limited");
    QTest::newRow("raised to the step") << 32u << 0u << qint64(16384) << qint64(1000) << qint64(1024);
    QTest::newRow("multiple stays") << 32u << 0u << qint64(16384) << qint64(1024) << qint64(1024);
    // 1000 is rounded up to 1024 and then cut back to 1000. The maximum wins even though the
    // result is no longer a multiple of 32.
    QTest::newRow("step then maximum") << 32u << 0u << qint64(1000) << qint64(1000) << qint64(1000);
    QTest::newRow("step then minimum") << 32u << 2048u << qint64(16384) << qint64(1000) << qint64(2048);
    QTest::newRow("no step: maximum") << 0u << 0u << qint64(900) << qint64(1000) << qint64(900);
    QTest::newRow("no step: minimum") << 0u << 2000u << qint64(16384) << qint64(1000) << qint64(2000);
    QTest::newRow("no step: unchanged") << 0u << 0u << qint64(16384) << qint64(1001) << qint64(1001);
}

void QvxSettingClkMemTest::applyLimits()
{
    QFETCH(uint, step);
    QFETCH(uint, minimum);
    QFETCH(qint64, maximum);
    QFETCH(qint64, value);
    QFETCH(qint64, limited);
    QVX_SettingMem oMem;
    oMem.dwMemStepsize = step;
    oMem.dwMinMem = minimum;
    oMem.llMaxMem = maximum;
    // Assigned directly, because vSetMemSize would already clamp the value before vApplyLimits
    // sees it.
    oMem.llMemSize = value;
    oMem.vApplyLimits();
    QCOMPARE(oMem.llMemSize, limited);
}

// Each quantity is rounded with its own step. The steps differ between most of them, so a mixed-up
// step shows: 1001 goes to 1008 by 8, 999 to 1000 by 10, and 65 to 128 by 64.
void QvxSettingClkMemTest::applyLimitsAllQuantities()
{
    QVX_SettingMem oMem;
    oMem.llMemSize = 1001;
    oMem.llPostTrigger = 999;
    oMem.llLoops = 3;
    oMem.llSegmentSize = 65;
    oMem.dwPretrigger = 17;
    oMem.llDerivedPre = 2;
    oMem.llOutputBuf = 7;
    oMem.llMaxLoops = 100;
    oMem.llMaxDerivedPre = 1000;
    oMem.dwMemStepsize = 8;
    oMem.dwPostStepsize = 10;
    oMem.dwLoopStepsize = 4;
    oMem.dwSegmentStepsize = 64;
    oMem.dwSegPreStepsize = 16;
    oMem.dwDerivedPreStepsize = 8;
    // Rounding by 4 would turn the output buffer's 7 into 8, which makes it visible that this step
    // is not applied.
    oMem.dwOutputBufStepsize = 4;
    oMem.dwMinDerivedPre = 16;
    oMem.vApplyLimits();
    QCOMPARE(oMem.llMemSize, 1008LL);
    QCOMPARE(oMem.llPostTrigger, 1000LL);
    QCOMPARE(oMem.llLoops, 4LL);
    QCOMPARE(oMem.llSegmentSize, 128LL);
    QCOMPARE(oMem.dwPretrigger, 32u);
    // The step of 8 raises 2 to 8, then the minimum of 16 raises it again.
    QCOMPARE(oMem.llDerivedPre, 16LL);
    QCOMPARE(oMem.llOutputBuf, 7LL);  // not adjusted
}

void QvxSettingClkMemTest::derivedPretrigger()
{
    QVX_SettingMem oMem;
    oMem.dwMinMem = 256;
    oMem.dwMinPost = 64;
    oMem.dwMemStepsize = 32;
    oMem.llMaxMem = 8192;
    // The limits follow from the memory and post-trigger limits: minimum 256 - 64 = 192, maximum
    // 8192 - 64 = 8128, and the memory step is taken over. They are computed only when this is
    // called, so it has to run again after one of its inputs changes, as it does further down.
    oMem.vUpdateDerivedPreLimits();
    QCOMPARE(oMem.dwMinDerivedPre, 192u);
    QCOMPARE(oMem.dwDerivedPreStepsize, 32u);
    QCOMPARE(oMem.llMaxDerivedPre, 8128LL);
    oMem.llMemSize = 4096;
    oMem.llPostTrigger = 1000;
    oMem.vUpdateDerivedPretrigger();
    // The plain difference 4096 - 1000. It is not rounded, although 3096 is no multiple of the
    // step of 32.
    QCOMPARE(oMem.llDerivedPre, 3096LL);

    // A smallest post-trigger above the smallest memory gives a minimum of
    // 0, not a wrapped unsigned difference.
    oMem.dwMinPost = 512;
    oMem.vUpdateDerivedPreLimits();
    // Unsigned, 256 - 512 would wrap to 4294967040 and force every derived pretrigger up to that
    // minimum.
    QCOMPARE(oMem.dwMinDerivedPre, 0u);
}

void QvxSettingClkMemTest::memoryRecord()
{
    QVX_SettingMem oMem;
    oMem.llMemSize = 0x100000040LL;
    oMem.llPostTrigger = 0x200000050LL;
    oMem.llSegmentSize = 0x300000060LL;
    oMem.llLoops = 0x400000070LL;
    oMem.dwPretrigger = 0x80;
    // Set to a recognisable value so that writing the output buffer into the record would be
    // noticed.
    oMem.llOutputBuf = 0x500000090LL;
    oMem.dwAverage = 0x99;
    ST_QVXE_MEMSET stGot = tSentinelRecord<ST_QVXE_MEMSET>();
    oMem.vGetSettings(stGot);
    // High word first; words 9 and 10 (the output buffer) are not written.
    ST_QVXE_MEMSET stWant = tSentinelRecord<ST_QVXE_MEMSET>();
    uint32_t* pdw = pdwWords(stWant);
    // Memory, post-trigger, segment and loops as pairs of words, then the pretrigger as a single
    // word. The word order within a pair is the opposite of the clock record's, so the two layouts
    // cannot share a helper for splitting values.
    const uint32_t adwOwned[] = {0x1, 0x40, 0x2, 0x50, 0x3, 0x60, 0x4, 0x70, 0x80};
    // Covers words 0 to 8 only; the words after them keep their sentinel content until word 11 is
    // set.
    std::memcpy(pdw, adwOwned, sizeof(adwOwned));
    pdw[11] = 0x99;
    QVX_COMPARE_WORDS(stGot, stWant);
}

// Runs the tests without creating an application object, which suffices as they use no widgets and
// no event loop.
QTEST_APPLESS_MAIN(QvxSettingClkMemTest)
#include "qvxsettingclkmem_test.moc"
