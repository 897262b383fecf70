// SPDX-License-Identifier: GPL-3.0-or-later
// The analog input card channel: path switch, ranges, offsets, trigger
// levels and modes, input switches, texts, the linked copy and the setup
// record. Channels are built the way the engine interface builds them:
// id 0, filled from an information record, then the linked copy.
#include <QtTest>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

using Ranges = std::initializer_list<int32_t>;

// A path whose ranges run symmetric (-max .. max) with the given maxima and
// the same offset limits for every range.
void vSetPath(ST_QVXE_AIINFO& stInfo, uint32_t p, Ranges oMax, uint32_t dwFeatures,
              int32_t lOffMin = -5000, int32_t lOffMax = 5000, int32_t lOffStep = 100)
{
    // The first oMax.size() array slots are written and the rest stay as they were, so stInfo must
    // already be zeroed. Nothing checks p or the number of ranges against the array sizes in the
    // record.
    ST_QVXE_AIPATHINFO& roPath = stInfo.astPath[p];
    roPath.dwIRangeCount = static_cast<uint32_t>(oMax.size());
    int i = 0;
    for (int32_t lMax : oMax) {
        roPath.alIRangeMin[i] = -lMax;
        roPath.alIRangeMax[i] = lMax;
        roPath.alOffsetMin[i] = lOffMin;
        roPath.alOffsetMax[i] = lOffMax;
        roPath.alOffsetStep[i] = lOffStep;
        ++i;
    }
    roPath.dwFlags = dwFeatures;
    // The path count only grows, so filling path 0 after path 1 still leaves 2.
    stInfo.dwInputPaths = std::max(stInfo.dwInputPaths, p + 1);
}

// Builds a record with path 0 always present, even for an empty range list. Path 1 is added only
// if it has ranges or features: stInfoOf({1000}, 0) reports one path, stInfoOf({1000}, 0, {500},
// 0) two.
ST_QVXE_AIINFO stInfoOf(Ranges oPath0, uint32_t dwFeatures0, Ranges oPath1 = {},
                        uint32_t dwFeatures1 = 0)
{
    ST_QVXE_AIINFO stInfo;
    // Tests rely on this zero fill for whatever they don't set, such as the trigger mode masks and
    // the card words that hold the filter list.
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.dwIResolution = 16;
    stInfo.dwMaxADCValue = 32768;
    // With this count a full range of -1000 .. 1000 mV is split into 256 steps, and raw trigger
    // levels end at -127 and 127.
    stInfo.dwTrLevelCount = 254;
    vSetPath(stInfo, 0, oPath0, dwFeatures0);
    if (oPath1.size() || dwFeatures1)
        vSetPath(stInfo, 1, oPath1, dwFeatures1);
    return stInfo;
}

// A primary with its linked copy, as the engine interface makes them.
struct Pair {
    // Members are destroyed in reverse order, so the copy goes before the primary. The primary
    // gets only a raw pointer to it; poCopy stays the owner.
    QVX_DevAIChannel oPrimary{0};
    QScopedPointer<QVX_DevAIChannel> poCopy;

    explicit Pair(const ST_QVXE_AIINFO& stInfo)
    {
        // The record has to be loaded before the copy is constructed, because the copy constructor
        // takes over the tables as they are then. The link comes last, and from there on setters
        // on the primary also reach the copy.
        oPrimary.vSetInfo(stInfo);
        poCopy.reset(new QVX_DevAIChannel(oPrimary));
        poCopy->vSetIsLinkedCopy(true);
        oPrimary.vSetLinkedCopy(poCopy.data());
    }
};

// Used as the feature mask of a path that offers all of these switches, so a path switch has no
// reason to drop one of them.
constexpr uint32_t kAllSwitches = KRVM_AI_TERM | KRVM_AI_SE | KRVM_AI_DIFF | KRVM_AI_ACCOUPLING |
                                  KRVM_AI_DCCOUPLING | KRVM_AI_LOWPASS;

}  // namespace

// QtTest runs each private slot as a test, except those ending in _data, which supply rows to the
// slot of the same name. Every test builds its own channels, so the order of the tests doesn't
// matter.
class QVX_DevAIChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capabilitiesAndTableReads();
    void pathSwitchRange_data();
    void pathSwitchRange();
    void pathSwitchFlags();
    void badIndexesAreIgnored();
    void limitOffset_data();
    void limitOffset();
    void offsetReadsAndPercent();
    void offsetAvailabilityOfPairs();
    void levelRoundTrip_data();
    void levelRoundTrip();
    void levelsKeepVoltageAcrossRange();
    void levelsWithoutRanges();
    void inputSwitchesAndTDA();
    void trigModes();
    void texts_data();
    void texts();
    void featureTexts();
    void chainAndCopy();
    void copyName_data();
    void copyName();
    void defaultColours();
    void fileChannelFollows();
    void settingsRecord();
};

void QVX_DevAIChannelTest::capabilitiesAndTableReads()
{
    ST_QVXE_AIINFO stInfo =
        stInfoOf({200, 1000}, KRVM_AI_TERM | KRVM_AI_OFFSMV | 0x40000000u | KRVM_AI_INDIVPULSEWIDTH,
                 {500}, KRVM_AI_DIFFMUX | KRVM_AI_GLOBALLOWPASS | 0x30000000u);
    // The two masks share no bit here, so the expected 0x13 shows that dwGetAvailTrigModes joins
    // them: 0x3 | 0x10.
    stInfo.dwAvailTrigModesOR = 0x3;
    stInfo.dwAvailTrigModesAND = 0x10;
    // The first card word is the number of filter frequencies and the entries follow it. With a
    // count of 2 the list is 20000000 and 200000000.
    stInfo.adwCardWord[0] = 2;
    stInfo.adwCardWord[1] = 20000000;
    stInfo.adwCardWord[2] = 200000000;
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfo);

    QCOMPARE(oChannel.dwGetPathCount(), 2u);
    QCOMPARE(oChannel.dwGetRangeCount(0), 2u);
    QCOMPARE(oChannel.dwGetAvailTrigModes(), 0x13u);
    QCOMPARE(oChannel.oGetFilterFrequencies(), (QVector<uint32_t>{20000000, 200000000}));
    QVERIFY(oChannel.bIsTDAAvailable());
    QVERIFY(oChannel.bIsTermAvailable(0) && !oChannel.bIsTermAvailable(1));
    // Path 1 sets only the DIFFMUX bit, yet counts as differential as well. The filter check below
    // works the same way: the card-wide low pass alone makes a filter available.
    QVERIFY(oChannel.bIsDiffAvailable(1) && oChannel.bIsDiffMuxAvailable(1) &&
            !oChannel.bIsDiffAvailable(0));
    QVERIFY(oChannel.bIsFilterAvailable(1) && oChannel.bIsGlobalFilter(1) &&
            !oChannel.bIsFilterAvailable(0));
    QVERIFY(oChannel.bIsDigitalBitsAvailable(1) && oChannel.bIsPathFeature29(1));
    QVERIFY(oChannel.bIsIndivPulseWidthAvailable());
    // The record has paths 0 and 1, so a query for path 2 answers false instead of reading past
    // the table.
    QVERIFY(!oChannel.bIsTermAvailable(2));

    QCOMPARE(oChannel.lGetRangeMax(0, 1), 1000);
    QCOMPARE(oChannel.lGetRangeMin(0, 1), -1000);
    QCOMPARE(oChannel.lGetOffsetMaxAt(0, 0), 5000);
    QCOMPARE(oChannel.lGetOffsetStepAt(1, 0), 100);
    // Outside the tables every read is 0.
    QCOMPARE(oChannel.lGetRangeMax(0, 2), 0);
    QCOMPARE(oChannel.lGetRangeMax(0, -1), 0);
    QCOMPARE(oChannel.lGetRangeMax(2, 0), 0);
    QCOMPARE(oChannel.lGetOffsetMinAt(1, 1), 0);
    // The lookup searches the ranges of the current path. A maximum that isn't listed gives 0,
    // which is also the index of the 200 mV range, so a caller can't tell a miss from a hit on the
    // first range.
    QCOMPARE(oChannel.dwGetRangeIndexByMax(1000), 1u);
    QCOMPARE(oChannel.dwGetRangeIndexByMax(777), 0u);
    // Current offset limits only with a programmable offset on the path.
    QCOMPARE(oChannel.lGetOffsetMax(), 5000);
    // The table of path 1 still holds a step of 100, as read above. The current-limit getters
    // return 0 because this path lacks the offset feature bit, not because the table is empty.
    oChannel.vSetPath(1);
    QCOMPARE(oChannel.lGetOffsetMax(), 0);
    QCOMPARE(oChannel.lGetOffsetStep(), 0);

    // Path 1 stays selected while its tables are emptied, so the reads below must cope with a
    // current path that has no data.
    oChannel.vClearInfoTables();
    QCOMPARE(oChannel.lGetRangeMax(1, 0), 0);
    QVERIFY(oChannel.oGetFilterFrequencies().isEmpty());
    QVERIFY(oChannel.oGetRangeTexts(0).isEmpty());
}

void QVX_DevAIChannelTest::pathSwitchRange_data()
{
    // Each row lists the maxima of path 1. The channel arrives from path 0 with 1000 mV selected,
    // and iRange is the index it should end on, with -1 for no range at all.
    QTest::addColumn<QVector<int32_t>>("alNewPath");
    QTest::addColumn<int>("iRange");
    // 500 is below 1000 and 2000 is the first that covers it, so index 1 is taken although 5000
    // would fit too.
    QTest::newRow("first at least as large") << QVector<int32_t>{500, 2000, 5000} << 1;
    // Neither 200 nor 500 reaches 1000, so the largest range on offer, the last one, is used.
    QTest::newRow("none large enough: last") << QVector<int32_t>{200, 500} << 1;
    QTest::newRow("equal maximum") << QVector<int32_t>{1000, 2000} << 0;
    QTest::newRow("no ranges") << QVector<int32_t>{} << -1;
}

void QVX_DevAIChannelTest::pathSwitchRange()
{
    QFETCH(QVector<int32_t>, alNewPath);
    QFETCH(int, iRange);
    ST_QVXE_AIINFO stInfo = stInfoOf({200, 1000, 10000}, 0);
    // Path 1 is filled by hand because stInfoOf would leave it out for the row with neither ranges
    // nor features.
    stInfo.dwInputPaths = 2;
    ST_QVXE_AIPATHINFO& roPath = stInfo.astPath[1];
    roPath.dwIRangeCount = static_cast<uint32_t>(alNewPath.size());
    // Only the maxima are written and the minima stay 0, which is enough because the range is
    // chosen by its maximum.
    for (int i = 0; i < alNewPath.size(); ++i)
        roPath.alIRangeMax[i] = alNewPath[i];
    Pair oPair(stInfo);
    oPair.oPrimary.vSetRange(1);  // 1000 mV
    oPair.oPrimary.vSetPath(1);
    QCOMPARE(oPair.oPrimary.dwGetPath(), 1u);
    QCOMPARE(oPair.oPrimary.lGetRangeIndex(), iRange);
    QCOMPARE(oPair.poCopy->lGetRangeIndex(), iRange);  // chain

    // Back from a path without ranges: no old maximum, the first range.
    if (iRange == -1) {
        // The 1000 mV selected before isn't remembered across the empty path. With index -1 there
        // is no maximum to match, so index 0 (200 mV) is chosen rather than index 1.
        oPair.oPrimary.vSetPath(0);
        QCOMPARE(oPair.oPrimary.lGetRangeIndex(), 0);
    }
}

void QVX_DevAIChannelTest::pathSwitchFlags()
{
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfoOf({1000}, kAllSwitches, {1000}, KRVM_AI_TERM | KRVM_AI_DCCOUPLING));
    oChannel.vSetACCoupling(true);
    oChannel.vSetTerm(true);
    oChannel.vSetFilter(true);
    // All three switches are on offer on path 0, so this value must come back unchanged after a
    // detour over path 1.
    const uint32_t dwPath0 = KRVM_AI_ACCOUPLING | KRVM_AI_TERM | KRVM_AI_LOWPASS;
    QCOMPARE(oChannel.dwGetInputFlags(), dwPath0);

    // Path 1 starts from its own saved flags (none yet).
    oChannel.vSetPath(1);
    // Flags belong to a path: termination was on for path 0 and path 1 offers it too, yet it isn't
    // carried over.
    QCOMPARE(oChannel.dwGetInputFlags(), 0u);
    oChannel.vSetTerm(true);
    oChannel.vSetACCoupling(true);  // path 1 lacks AC: cleared when it comes back
    // Back on path 0 the saved flags return.
    oChannel.vSetPath(0);
    QCOMPARE(oChannel.dwGetInputFlags(), dwPath0);
    // On path 1 again its saved flags are reduced to what it offers.
    oChannel.vSetPath(1);
    // The setters don't filter by path features; the reduction happens on entering the path. The
    // saved AC and termination bits are masked with termination and DC, which leaves termination
    // alone.
    QCOMPARE(oChannel.dwGetInputFlags(), static_cast<uint32_t>(KRVM_AI_TERM));
}

void QVX_DevAIChannelTest::badIndexesAreIgnored()
{
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfoOf({200, 1000}, 0, {500}, 0));
    // Index 1 is the last valid one on this path. The two calls after it lie just outside on
    // either side and must leave it as it is, not clamp it.
    oChannel.vSetRange(1);
    oChannel.vSetRange(2);
    oChannel.vSetRange(-1);
    QCOMPARE(oChannel.lGetRangeIndex(), 1);
    oChannel.vSetPath(2);
    QCOMPARE(oChannel.dwGetPath(), 0u);
    // An index from a stored setup outside the table reads 0 everywhere.
    oChannel.vSetPath(1);
    // The 1000 mV from path 0 can't be matched by the single 500 mV range, so the last range is
    // taken, which here is index 0.
    QCOMPARE(oChannel.lGetRangeIndex(), 0);
    oChannel.vSetRange(1);
    QCOMPARE(oChannel.lGetRangeIndex(), 0);
    QCOMPARE(oChannel.lGetCurrentRangeMax(), 500);

    QVX_DevAIChannel oEmpty(0);
    // An empty list still creates path 0, so the path is valid but has no ranges. Index -1 then
    // has to be handled by every read below: maximum, text and level step all come out as zero.
    oEmpty.vSetInfo(stInfoOf({}, 0));
    oEmpty.vSetPath(0);
    QCOMPARE(oEmpty.lGetRangeIndex(), -1);
    QCOMPARE(oEmpty.lGetCurrentRangeMax(), 0);
    QCOMPARE(oEmpty.sGetRangeText(), QString::fromUtf8("± 0 mV"));
    QCOMPARE(oEmpty.dGetLsbValue(0, 0), 0.0);
}

void QVX_DevAIChannelTest::limitOffset_data()
{
    // The rows use the offset limits -5000 .. 5000 that vSetPath fills in by default.
    QTest::addColumn<int>("iOffset");
    QTest::addColumn<int>("iStep");
    QTest::addColumn<int>("iLimited");
    // 1234 / 100 is 12 in integer division, and 12 * 100 gives 1200.
    QTest::newRow("truncated to the step") << 1234 << 100 << 1200;
    // Integer division in C++ drops the fraction, so -1234 / 100 is -12 and the result is -1200,
    // not -1300.
    QTest::newRow("negative truncates toward zero") << -1234 << 100 << -1200;
    QTest::newRow("clamped to the maximum") << 7000 << 100 << 5000;
    QTest::newRow("clamped to the minimum") << -9000 << 100 << -5000;
    // A step of 0 can't be used as a divisor; the offset becomes 0 instead.
    QTest::newRow("step 0") << 1234 << 0 << 0;
}

void QVX_DevAIChannelTest::limitOffset()
{
    QFETCH(int, iOffset);
    QFETCH(int, iStep);
    QFETCH(int, iLimited);
    ST_QVXE_AIINFO stInfo = stInfoOf({1000}, KRVM_AI_OFFSMV);
    stInfo.astPath[0].alOffsetStep[0] = iStep;
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfo);
    oChannel.vSetOffset(iOffset);
    // vSetOffset stores the value as given. Clamping and rounding to the step happen only in this
    // separate call.
    oChannel.vLimitOffset();
    QCOMPARE(oChannel.lGetOffsetMember(), iLimited);

    // Without a programmable offset nothing is limited.
    QVX_DevAIChannel oFixed(0);
    // The same limits and step are in the table, so it is the lacking feature bit alone that keeps
    // vLimitOffset from touching the value.
    oFixed.vSetInfo(stInfoOf({1000}, 0));
    oFixed.vSetOffset(iOffset);
    oFixed.vLimitOffset();
    QCOMPARE(oFixed.lGetOffsetMember(), iOffset);
}

void QVX_DevAIChannelTest::offsetReadsAndPercent()
{
    ST_QVXE_AIINFO stInfo = stInfoOf({1000}, KRVM_AI_OFFSPERCENT | KRVM_AI_DIFF | KRVM_AI_SE);
    Pair oPair(stInfo);
    QVX_DevAIChannel& roChannel = oPair.oPrimary;
    // The percentage refers to the maximum offset of 5000: 25 % gives 1250, and -50 % further down
    // gives -2500.
    roChannel.vSetOffsetPercent(25);
    QCOMPARE(roChannel.lGetOffsetMember(), 1250);
    QCOMPARE(oPair.poCopy->lGetOffsetMember(), 1250);  // chain
    QCOMPARE(roChannel.lGetOffsetPercent(), 25);
    roChannel.vSetOffsetPercent(-50);
    QCOMPARE(roChannel.lGetOffsetMember(), -2500);
    QCOMPARE(roChannel.lGetOffsetPercent(), -50);

    // Differential: the offset reads 0, yet the record copies the member.
    roChannel.vSetDiff(true);
    QCOMPARE(roChannel.lGetOffset(), 0);
    ST_QVXE_AISET stSet{};
    roChannel.vGetSettings(stSet);
    QCOMPARE(stSet.lOffset, -2500);
    roChannel.vSetDiff(false);
    QCOMPARE(roChannel.lGetOffset(), -2500);

    // Divisor 0 (no offset limits): 0, not an undefined value.
    QVX_DevAIChannel oNoLimits(0);
    // The tables do hold limits of 5000, but without an offset feature the current maximum reads
    // 0, and that is the divisor of the percentage. Both signs are tried, since a floating point
    // division would give an infinity of either sign.
    oNoLimits.vSetInfo(stInfoOf({1000}, 0));
    oNoLimits.vSetOffset(-300);
    QCOMPARE(oNoLimits.lGetOffsetPercent(), 0);
    oNoLimits.vSetOffset(300);
    QCOMPARE(oNoLimits.lGetOffsetPercent(), 0);
}

void QVX_DevAIChannelTest::offsetAvailabilityOfPairs()
{
    const ST_QVXE_AIINFO stInfo = stInfoOf({1000}, KRVM_AI_OFFSMV | KRVM_AI_DIFFMUX | KRVM_AI_SE);
    // Declared before the channels and so destroyed after them, because they keep a pointer to it.
    QVX_Device oDevice;
    oDevice.m_wAIChannels = 2;
    QVX_DevAIChannel oEven(0), oOdd(0);
    for (QVX_DevAIChannel* po : {&oEven, &oOdd}) {
        po->vSetInfo(stInfo);
        po->vSetDevice(&oDevice);
        // The index is taken from the list size before the append, so it equals the position in
        // the list: 0 for oEven and 1 for oOdd. The pairing of neighbours depends on these
        // numbers.
        po->vSetChannelIndex(oDevice.m_voAIChannels.size());
        oDevice.m_voAIChannels.append(po);
    }
    // Offsets are held in thousandths of a millivolt while ranges are in millivolts, so 5000 is
    // shown as 5 mV.
    oOdd.vSetOffset(5000);
    QVERIFY(oOdd.bIsOffsetAvailable(0));
    QCOMPARE(oOdd.sGetOffsetText(), QString("5 mV"));
    // Only the even channel is switched. The odd one keeps its own flags and must find out about
    // the pair through the device.
    oEven.vSetDiff(true);  // the even partner takes the odd input for its pair
    QVERIFY(!oEven.bIsOffsetAvailable(0));
    QVERIFY(!oOdd.bIsOffsetAvailable(0));
    QCOMPARE(oOdd.sGetOffsetText(), QString(" --- "));
}

void QVX_DevAIChannelTest::levelRoundTrip_data()
{
    QTest::addColumn<int>("iOffset");
    QTest::addColumn<double>("dLevel");
    QTest::addColumn<bool>("bClamped");
    QTest::newRow("zero") << 0 << 0.0 << false;
    // 123.4 / 7.8125 is 15.8, so the nearest raw level is 16, or 125 mV. Cutting off the fraction
    // would give 15, or 117.2 mV, which is more than half a step away and fails the check.
    QTest::newRow("positive") << 0 << 123.4 << false;
    // -777.7 / 7.8125 is -99.5, just past the half step, so the nearest raw level is -100, or
    // -781.25 mV. Truncating to -99 would miss by 4.3 mV, with 3.9 allowed.
    QTest::newRow("negative") << 0 << -777.7 << false;
    // 250000 stands for 250 mV, which leaves a level of 300 mV well inside the 1000 mV range.
    QTest::newRow("with offset") << 250000 << 300.0 << false;
    QTest::newRow("beyond the range") << 0 << 5000.0 << true;
    QTest::newRow("below the range") << 0 << -5000.0 << true;
}

void QVX_DevAIChannelTest::levelRoundTrip()
{
    QFETCH(int, iOffset);
    QFETCH(double, dLevel);
    QFETCH(bool, bClamped);
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfoOf({1000}, 0));
    oChannel.vSetOffset(iOffset);
    // 2000 mV over 254 + 2 steps.
    QCOMPARE(oChannel.dGetLsbValue(0, 0), 2000.0 / 256.0);
    // The second argument is the number of decimals to round to: 7.8125 becomes 7.81. With 0 the
    // step comes back unrounded, as the line above shows.
    QCOMPARE(oChannel.dGetLsbValue(0, 2), 7.81);
    oChannel.vSetTrigLevel0(dLevel);
    oChannel.vSetTrigLevel1(dLevel);
    const double dStep = oChannel.dGetLsbValue(0, 0);
    if (bClamped) {
        // Raw level 127 is 992.1875 mV, one step short of the range maximum. The absolute value
        // lets one check serve both clamped rows.
        QCOMPARE(std::abs(oChannel.lGetTrigLevel0()), 127);
    } else {
        // The nearest step, on either side of zero.
        QVERIFY2(std::fabs(oChannel.dGetTrigLevel0() - dLevel) <= dStep / 2 + 1e-9,
                 qPrintable(QString::number(oChannel.dGetTrigLevel0())));
        QVERIFY(std::fabs(oChannel.dGetTrigLevel1() - dLevel) <= dStep / 2 + 1e-9);
    }
}

void QVX_DevAIChannelTest::levelsKeepVoltageAcrossRange()
{
    Pair oPair(stInfoOf({1000, 5000}, KRVM_AI_OFFSMV));
    QVX_DevAIChannel& roChannel = oPair.oPrimary;
    roChannel.vSetRange(1);
    // In the 5000 mV range a step is 10000 / 256 = 39.0625 mV, so 800 mV is stored as raw 20,
    // which reads back as 781.25 mV.
    roChannel.vSetTrigLevel0(800.0);
    roChannel.vSetTrigLevel1(-300.0);
    roChannel.vSetOffset(1200);
    // The reference voltages are read only after the offset is set, so the comparison covers the
    // range change alone and not the rounding or the offset.
    const double dLevel0 = roChannel.dGetTrigLevel0();
    const double dLevel1 = roChannel.dGetTrigLevel1();
    roChannel.vSetRangeByMax(1000);
    QCOMPARE(roChannel.lGetRangeIndex(), 0);
    QCOMPARE(roChannel.lGetOffsetMember(), 1200);
    // The step of the new range is 7.8125 mV. Raw 20 left as it was would now mean about 156 mV,
    // so the check passes only if the raw level is recalculated, to about 100.
    const double dStep = roChannel.dGetLsbValue(0, 0);
    QVERIFY(std::fabs(roChannel.dGetTrigLevel0() - dLevel0) <= dStep);
    QVERIFY(std::fabs(roChannel.dGetTrigLevel1() - dLevel1) <= dStep);
    QCOMPARE(oPair.poCopy->lGetRangeIndex(), 0);

    // A maximum not in the list changes nothing.
    const int32_t lRaw = roChannel.lGetTrigLevel0();
    roChannel.vSetRangeByMax(2000);
    QCOMPARE(roChannel.lGetRangeIndex(), 0);
    QCOMPARE(roChannel.lGetTrigLevel0(), lRaw);
}

void QVX_DevAIChannelTest::levelsWithoutRanges()
{
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfoOf({}, 0));
    oChannel.vSetPath(0);
    oChannel.vSetRawTrigLevel0(17);
    oChannel.vSetTrigLevel0(100.0);  // no level step: the raw level stays
    QCOMPARE(oChannel.lGetTrigLevel0(), 17);
    // The raw level is still 17, but without a step it has no voltage, so the read gives 0.
    QCOMPARE(oChannel.dGetTrigLevel0(), 0.0);

    QVX_DevAIChannel oNormal(0);
    oNormal.vSetInfo(stInfoOf({1000}, 0));
    oNormal.vSetRawTrigLevel0(5);
    // Converting a NaN to an integer is undefined in C++, so it has to be dropped before the
    // conversion, and the old raw level stays. Infinity, in contrast, is clamped to the top level
    // like any voltage that is too high.
    oNormal.vSetTrigLevel0(std::nan(""));
    QCOMPARE(oNormal.lGetTrigLevel0(), 5);
    oNormal.vSetTrigLevel0(INFINITY);
    QCOMPARE(oNormal.lGetTrigLevel0(), 127);
}

void QVX_DevAIChannelTest::inputSwitchesAndTDA()
{
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfoOf({1000}, KRVM_AI_DIFFMUX | KRVM_AI_DIGITALLOWPASS, {1000},
                               KRVM_AI_DIFF | KRVM_AI_LOWPASS | KRVM_AI_GLOBALLOWPASS));
    // Path 0 offers only the multiplexed kind of differential input, so the switch sets that bit
    // and not KRVM_AI_DIFF.
    oChannel.vSetDiff(true);
    QCOMPARE(oChannel.dwGetInputFlags(), static_cast<uint32_t>(KRVM_AI_DIFFMUX));
    // Single-ended has a bit of its own that replaces the differential one. It is set although the
    // path doesn't list it as a feature.
    oChannel.vSetDiff(false);
    QCOMPARE(oChannel.dwGetInputFlags(), static_cast<uint32_t>(KRVM_AI_SE));
    oChannel.vSetFilter(true);
    QVERIFY(oChannel.dwGetInputFlags() & KRVM_AI_DIGITALLOWPASS);
    oChannel.vSetACDCOffsComp(true);
    QVERIFY(oChannel.dwGetInputFlags() & KRVM_AI_ACDC_OFFS_COMP);
    // DC coupling is also an explicit bit, not just the absence of AC; the two switch each other
    // off.
    oChannel.vSetACCoupling(false);
    QVERIFY(oChannel.dwGetInputFlags() & KRVM_AI_DCCOUPLING);
    oChannel.vSetACCoupling(true);
    QVERIFY(!(oChannel.dwGetInputFlags() & KRVM_AI_DCCOUPLING));

    // Entering path 1 for the first time starts from flags of 0, which is why the next comparison
    // can expect the differential bit alone.
    oChannel.vSetPath(1);
    oChannel.vSetDiff(true);
    QCOMPARE(oChannel.dwGetInputFlags(), static_cast<uint32_t>(KRVM_AI_DIFF));
    oChannel.vSetFilter(true);  // the card-wide filter comes first
    QVERIFY(oChannel.dwGetInputFlags() & KRVM_AI_GLOBALLOWPASS);
    QVERIFY(!(oChannel.dwGetInputFlags() & KRVM_AI_LOWPASS));

    // Neither mode bit is set at this point. Modes 1 and 2 each add one bit to these flags and
    // remove the other, and the unknown mode 3 clears both and reads back as 0.
    const uint32_t dwBefore = oChannel.dwGetInputFlags();
    oChannel.vSetTDAMode(1);
    QCOMPARE(oChannel.dwGetTDAMode(), 1u);
    QCOMPARE(oChannel.dwGetInputFlags(), dwBefore | 0x40000000u);
    oChannel.vSetTDAMode(2);
    QCOMPARE(oChannel.dwGetTDAMode(), 2u);
    QCOMPARE(oChannel.dwGetInputFlags(), dwBefore | 0x80000000u);
    oChannel.vSetTDAMode(3);
    QCOMPARE(oChannel.dwGetTDAMode(), 0u);
    QCOMPARE(oChannel.dwGetInputFlags(), dwBefore);
}

void QVX_DevAIChannelTest::trigModes()
{
    ST_QVXE_AIINFO stInfo = stInfoOf({1000}, 0);
    // The two masks differ on purpose: NEG, STEEPPOS and PW_SMALLER are only in the OR mask,
    // HYSTERESIS only in the AND mask, and POS in both.
    stInfo.dwAvailTrigModesOR = KRV_TM_POS | KRV_TM_NEG | KRV_TM_STEEPPOS | KRV_TM_PW_SMALLER;
    stInfo.dwAvailTrigModesAND = KRV_TM_POS | KRV_TM_HYSTERESIS;
    Pair oPair(stInfo);
    QVX_DevAIChannel& roChannel = oPair.oPrimary;
    QCOMPARE(roChannel.oGetTrigModeTable().size(), 29);
    QCOMPARE(roChannel.dwGetTrigMode(), static_cast<uint32_t>(KRV_TM_POS));
    QCOMPARE(roChannel.sGetTrigModeName(), QString("Pos"));
    // A mode is listed if its bits are found in the two masks taken together. "Neg Hysteresis"
    // shows this: NEG comes from the OR mask and HYSTERESIS from the AND mask.
    QCOMPARE(roChannel.oGetAvailableTrigModeNames(),
             (QStringList{"Pos", "Neg", "PW Small Pos", "PW Small Neg", "Steep Pos PW Small",
                          "Pos Hysteresis", "Neg Hysteresis"}));

    roChannel.vSetTrigModeByName("Steep Pos PW Small");
    QCOMPARE(roChannel.dwGetTrigMode(), 0x2000800u);
    QCOMPARE(oPair.poCopy->dwGetTrigMode(), 0x2000800u);  // chain
    QCOMPARE(roChannel.sGetTrigModeName(), QString("Steep Pos PW Small"));
    QVERIFY(roChannel.bTrigModeUsesLevel1());
    QVERIFY(roChannel.bTrigModeUsesPulseWidth());
    // OR and AND capability are judged against one mask each, unlike the list of names. Steep with
    // pulse width is covered by the OR mask only, and "Pos Hysteresis" below by the AND mask only.
    QVERIFY(roChannel.bIsTrigModeOrCapable());
    QVERIFY(!roChannel.bIsTrigModeAndCapable());

    roChannel.vSetTrigModeByName("Pos Hysteresis");
    QVERIFY(roChannel.bTrigModeUsesLevel1());
    QVERIFY(!roChannel.bTrigModeUsesPulseWidth());
    QVERIFY(!roChannel.bIsTrigModeOrCapable());
    QVERIFY(roChannel.bIsTrigModeAndCapable());
    // This mode isn't among the available names, yet it can be set, since the name is looked up in
    // the full table. A caller that wants supported modes has to pick from the available list.
    roChannel.vSetTrigModeByName("PW Great Neg");
    QVERIFY(!roChannel.bTrigModeUsesLevel1());
    QVERIFY(roChannel.bTrigModeUsesPulseWidth());

    // An unknown name sets mode 0 instead of keeping the old mode. The table size is checked again
    // because a lookup that inserts missing keys would make it grow to 30.
    roChannel.vSetTrigModeByName("Nonsense");
    QCOMPARE(roChannel.dwGetTrigMode(), 0u);
    QCOMPARE(roChannel.oGetTrigModeTable().size(), 29);
    // Set by value, a mode needs no table entry: its name is then empty, but the question about
    // the second level is still answered from its bits.
    roChannel.vSetTrigMode(KRV_TM_SPIKE);
    QCOMPARE(roChannel.sGetTrigModeName(), QString());
    QVERIFY(roChannel.bTrigModeUsesLevel1());
}

void QVX_DevAIChannelTest::texts_data()
{
    QTest::addColumn<int>("iMax");
    QTest::addColumn<QString>("sText");
    // From 1000 mV up the text changes to volts with three significant digits: 10.0, 1.00, 2.50.
    // Below that, as with 999, whole millivolts are shown.
    QTest::newRow("10 V") << 10000 << QString::fromUtf8("± 10.0 V");
    QTest::newRow("999 mV") << 999 << QString::fromUtf8("± 999 mV");
    QTest::newRow("1 V") << 1000 << QString::fromUtf8("± 1.00 V");
    QTest::newRow("2.5 V") << 2500 << QString::fromUtf8("± 2.50 V");
    QTest::newRow("25 V") << 25000 << QString::fromUtf8("± 25.0 V");
}

void QVX_DevAIChannelTest::texts()
{
    QFETCH(int, iMax);
    QFETCH(QString, sText);
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfoOf({iMax}, 0));
    QCOMPARE(oChannel.sGetRangeText(), sText);
    // With the last argument true the text is the bare number in millivolts, without sign or unit.
    QCOMPARE(oChannel.sGetRangeTextOf(0, 0, true), QString::number(iMax));
    QCOMPARE(oChannel.oGetRangeTexts(0), QStringList{sText});
}

void QVX_DevAIChannelTest::featureTexts()
{
    // Placeholder expected for a feature that the current path doesn't offer or that can't be used
    // at the moment.
    const QString sNone(" --- ");
    const QString sOhm50 = QString::fromUtf8("50 Ω");
    const QString sOhm1M = QString::fromUtf8("1 MΩ");
    ST_QVXE_AIINFO stInfo = stInfoOf(
        {1000}, KRVM_AI_TERM | KRVM_AI_DIFF | KRVM_AI_ACCOUPLING | KRVM_AI_LOWPASS | KRVM_AI_OFFSMV,
        {1000}, 0);
    stInfo.adwCardWord[0] = 2;
    stInfo.adwCardWord[1] = 20000000;
    stInfo.adwCardWord[2] = 200000000;
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfo);
    // All switches are still off, so these texts show the off state of features that exist: high
    // impedance, single-ended, DC and full bandwidth.
    QCOMPARE(oChannel.sGetPathText(), QString("Buf."));
    QCOMPARE(oChannel.sGetTermText(), sOhm1M);
    QCOMPARE(oChannel.sGetInputTypeText(), QString("Single"));
    QCOMPARE(oChannel.sGetCouplingText(), QString("DC"));
    QCOMPARE(oChannel.sGetFilterText(), QString("Full"));
    QCOMPARE(oChannel.sGetOffsetText(), QString("0 mV"));
    oChannel.vSetTerm(true);
    oChannel.vSetDiff(true);
    oChannel.vSetACCoupling(true);
    oChannel.vSetFilter(true);
    QCOMPARE(oChannel.sGetTermText(), sOhm50);
    QCOMPARE(oChannel.sGetInputTypeText(), QString("Diff"));
    QCOMPARE(oChannel.sGetCouplingText(), QString("AC"));
    QCOMPARE(oChannel.sGetFilterText(), QString("200.000 MHz"));  // the last entry
    QCOMPARE(oChannel.sGetOffsetText(), sNone);                   // differential
    oChannel.vSetDiff(false);
    // -12500 / 1000 gives -12.5 mV, so a fraction is kept in the text.
    oChannel.vSetOffset(-12500);
    QCOMPARE(oChannel.sGetOffsetText(), QString("-12.5 mV"));

    // Path 1 has a range but no features, so every text in the loop falls back to the placeholder.
    oChannel.vSetPath(1);
    QCOMPARE(oChannel.sGetPathText(), QString("HF"));
    for (const QString& s :
         {oChannel.sGetTermText(), oChannel.sGetInputTypeText(), oChannel.sGetCouplingText(),
          oChannel.sGetFilterText(), oChannel.sGetOffsetText()})
        QCOMPARE(s, sNone);
    // The digital bits text doesn't depend on the features of the path: the number is shown even
    // here.
    oChannel.vSetDigitalBits(3);
    QCOMPARE(oChannel.sGetDigitalBitsText(), QString("3"));

    // Fixed impedances.
    QVX_DevAIChannel oFixed(0);
    // Without a switchable termination the text comes from the fixed impedance bit of the path,
    // whatever the termination flag says.
    oFixed.vSetInfo(stInfoOf({1000}, KRVM_AI_LOWIMP, {1000}, KRVM_AI_HIGHIMP));
    QCOMPARE(oFixed.sGetTermText(), sOhm50);
    oFixed.vSetPath(1);
    QCOMPARE(oFixed.sGetTermText(), sOhm1M);

    // A filter switched on with an empty filter list.
    QVX_DevAIChannel oNoList(0);
    // The card words are zero here, so the list has no last entry to show, and the text must fall
    // back to the placeholder rather than index an empty list.
    oNoList.vSetInfo(stInfoOf({1000}, KRVM_AI_LOWPASS));
    oNoList.vSetFilter(true);
    QCOMPARE(oNoList.sGetFilterText(), sNone);
}

void QVX_DevAIChannelTest::chainAndCopy()
{
    ST_QVXE_AIINFO stInfo =
        stInfoOf({1000, 2000}, kAllSwitches | KRVM_AI_OFFSMV, {1000}, KRVM_AI_TERM);
    QVX_Device oDevice;
    QVX_DevAIChannel oPrimary(0);
    oPrimary.vSetDevice(&oDevice);
    oPrimary.vSetCardNumber(2);
    oPrimary.vSetChannelIndex(3);
    oPrimary.vSetInfo(stInfo);
    oPrimary.vSetPath(1);
    oPrimary.vSetTerm(true);
    oPrimary.vSetPath(0);  // the flags of path 1 are saved on the primary only
    // The range is set after the return to path 0, because every path switch picks a range of its
    // own.
    oPrimary.vSetRange(1);
    oPrimary.vSetTerm(true);
    oPrimary.vSetTDAThreshold(-7);
    oPrimary.vSetDigitalBits(2);
    oPrimary.vSetName("AI0");
    oPrimary.vSetColor(QColor("red"));

    QVX_DevAIChannel oCopy(oPrimary);
    QCOMPARE(oCopy.poGetDevice(), &oDevice);
    QCOMPARE(oCopy.lGetCardNumber(), 2);
    QCOMPARE(oCopy.lGetChannelIndex(), 3);
    QCOMPARE(oCopy.lGetRangeIndex(), 1);
    QCOMPARE(oCopy.dwGetInputFlags(), static_cast<uint32_t>(KRVM_AI_TERM));
    QCOMPARE(oCopy.lGetRangeMax(0, 1), 2000);
    QCOMPARE(oCopy.lGetTDAThreshold(), -7);
    QCOMPARE(oCopy.dwGetDigitalBits(), 2u);
    // Both channels point to the same scaling object; the copy doesn't get one of its own.
    QCOMPARE(oCopy.poGetUnitScaling(), oPrimary.poGetUnitScaling());
    QCOMPARE(oCopy.poGetFileAIChannel(), nullptr);
    // Link state, name and colour aren't taken over by the copy constructor. Whoever makes a
    // linked copy must set the link on both sides, and the name arrives with the next vSetName on
    // the primary.
    QVERIFY(!oCopy.bIsLinkedCopy());
    QCOMPARE(oCopy.poGetLinkedCopy(), nullptr);
    QVERIFY(oCopy.sGetName().isNull());
    QVERIFY(!oCopy.oGetColor().isValid());
    // The saved path flags start at 0 on the copy.
    oCopy.vSetPath(1);
    QCOMPARE(oCopy.dwGetInputFlags(), 0u);
    // The copy comes back from 1000 mV on path 1, and the first range on path 0 that covers it is
    // index 0. Index 1 has to be selected again so that the chained range change below is visible.
    oCopy.vSetPath(0);
    QCOMPARE(oCopy.lGetRangeIndex(), 0);
    oCopy.vSetRange(1);

    oCopy.vSetIsLinkedCopy(true);
    oPrimary.vSetLinkedCopy(&oCopy);
    oPrimary.vSetEnabled(false);
    QVERIFY(!oCopy.bIsEnabled());
    QVERIFY(oPrimary.bEnable());
    QVERIFY(oCopy.bIsEnabled());
    oPrimary.vSetRange(0);
    oPrimary.vSetACCoupling(true);
    oPrimary.vSetACDCOffsComp(true);
    oPrimary.vSetDiff(true);
    oPrimary.vSetFilter(true);
    QCOMPARE(oCopy.lGetRangeIndex(), 0);
    QCOMPARE(oCopy.dwGetInputFlags(), oPrimary.dwGetInputFlags());
    // Clearing and refilling the tables is passed on as well, so the copy never works with older
    // ranges than the primary.
    oPrimary.vClearInfoTables();
    QCOMPARE(oCopy.lGetRangeMax(0, 0), 0);
    oPrimary.vSetInfo(stInfo);
    QCOMPARE(oCopy.lGetRangeMax(0, 1), 2000);
    // Offset limiting and the TDA mode act on one object only.
    oCopy.vSetOffset(1234);
    oPrimary.vLimitOffset();
    QCOMPARE(oCopy.lGetOffsetMember(), 1234);
    oPrimary.vSetTDAMode(1);
    QCOMPARE(oCopy.dwGetTDAMode(), 0u);
}

void QVX_DevAIChannelTest::copyName_data()
{
    // The lengths lie around the two limits that matter: 29 characters, which leave room for the
    // suffix, and 31, the longest name that is kept.
    QTest::addColumn<int>("iLength");
    QTest::newRow("short") << 4;
    QTest::newRow("29 characters") << 29;
    QTest::newRow("30 characters") << 30;
    QTest::newRow("31 characters") << 31;
    QTest::newRow("40 characters") << 40;
}

void QVX_DevAIChannelTest::copyName()
{
    QFETCH(int, iLength);
    Pair oPair(stInfoOf({1000}, 0));
    const QString sName = QString(iLength, QChar('n'));
    oPair.oPrimary.vSetName(sName);
    const QString sPrimary = oPair.oPrimary.sGetName();
    QCOMPARE(sPrimary, sName.left(31));
    // The name is cut to 29 characters before "_A" is added, so the result never exceeds 31.
    // Adding the suffix first and cutting afterwards would lose it for long names: with 31
    // characters both channels would end up with the same name.
    QCOMPARE(oPair.poCopy->sGetName(), sName.left(29) + "_A");
    QVERIFY(oPair.poCopy->sGetName() != sPrimary);
}

void QVX_DevAIChannelTest::defaultColours()
{
    QVX_DevAIChannel oAlone(0);
    // Setting the id also picks a default colour, as long as the channel has no valid one.
    oAlone.vSetChID(5);
    QCOMPARE(oAlone.oGetColor(), QColor("orange"));
    QVX_DevAIChannel oLast(0);
    oLast.vSetChID(31);
    QCOMPARE(oLast.oGetColor(), QColor("brown"));

    // With a linked copy the list index is id / 2.
    Pair oPair(stInfoOf({1000}, 0));
    // 18 / 2 selects entry 9. The copy is linked when the id is set, and that is what switches to
    // the halved index.
    oPair.oPrimary.vSetChID(18);
    QCOMPARE(oPair.oPrimary.oGetColor(), QColor("darkcyan"));
    oPair.oPrimary.vSetChID(2);  // a valid colour is kept
    QCOMPARE(oPair.oPrimary.oGetColor(), QColor("darkcyan"));
    // Unlike vSetChID, this call replaces a valid colour: id 2 gives entry 1.
    oPair.oPrimary.vSetDefaultColor();
    QCOMPARE(oPair.oPrimary.oGetColor(), QColor("magenta"));
}

void QVX_DevAIChannelTest::fileChannelFollows()
{
    Pair oPair(stInfoOf({1000}, 0));
    QVX_DevAIChannel& roChannel = oPair.oPrimary;
    roChannel.vSetDataValid();  // nothing to mark yet
    roChannel.vSetDataInvalid();
    roChannel.vSetName("In1");
    roChannel.vSetColor(QColor("red"));

    // Allocated on the heap because the channel takes ownership below. The source is set first, so
    // that changes made on the file channel can find their way back.
    auto* poFile = new QVX_FileAIChannel(18432);
    poFile->vSetSource(&roChannel);
    roChannel.vSetFileChannel(poFile);  // owned from now on
    QCOMPARE(roChannel.poGetFileAIChannel(), poFile);
    QCOMPARE(roChannel.poGetFileChannel(), static_cast<QVX_FileChannel*>(poFile));
    roChannel.vSetName("In2");
    QCOMPARE(poFile->sGetName(), QString("In2"));
    QCOMPARE(oPair.poCopy->sGetName(), QString("In2_A"));
    roChannel.vSetColor(QColor());  // invalid: the file channel gets the old colour
    QCOMPARE(poFile->oGetColor(), QColor("red"));
    roChannel.vSetColor(QColor("blue"));
    QCOMPARE(poFile->oGetColor(), QColor("blue"));
    // A rename on the file channel comes back through its source once.
    poFile->vSetName("In3");
    QCOMPARE(roChannel.sGetName(), QString("In3"));

    // The spy starts here, so earlier changes aren't counted. Marking data valid emits the signal
    // once; marking it invalid emits nothing, and the count stays 1.
    QSignalSpy oSpy(poFile, &QVX_FileChannel::sigNewData);
    roChannel.vSetDataValid();
    QVERIFY(poFile->bIsDataValid());
    QCOMPARE(oSpy.count(), 1);
    roChannel.vSetDataInvalid();
    QVERIFY(!poFile->bIsDataValid());
    QCOMPARE(oSpy.count(), 1);
}

void QVX_DevAIChannelTest::settingsRecord()
{
    ST_QVXE_AIINFO stInfo = stInfoOf({1000, 2000}, 0, {500}, 0);
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfo);
    oChannel.vSetRange(1);
    oChannel.vSetOffset(-40);
    // The value is stored and handed out as it is, although path 0 offers no features at all.
    oChannel.vSetInputFlags(0x40000041);
    // Larger than 32 bits, so a pulse width narrowed anywhere on the way would come back as 2.
    oChannel.vSetPulseWidth(0x100000002ull);
    oChannel.vSetTrigMode(KRV_TM_NEG);
    oChannel.vSetRawTrigLevel0(12);
    oChannel.vSetRawTrigLevel1(-12);
    oChannel.vSetTDAThreshold(0x12345);
    oChannel.vSetTDAReplace(-2);
    ST_QVXE_AISET stSet;
    // The fill pattern makes a field that vGetSettings forgets show up as a wrong value instead of
    // a harmless zero.
    std::memset(&stSet, 0xAB, sizeof stSet);
    oChannel.vGetSettings(stSet);
    // The fields checked below add up to exactly 40 bytes, 16 + 8 + 4 + 8 + 4, so the record has
    // no padding.
    QCOMPARE(sizeof stSet, size_t(40));
    QCOMPARE(stSet.dwInputPath, 0u);
    QCOMPARE(stSet.dwIRange, 1u);
    QCOMPARE(stSet.lOffset, -40);
    QCOMPARE(stSet.dwFlags, 0x40000041u);
    QCOMPARE(stSet.qwPulseWidth, 0x100000002ull);
    QCOMPARE(stSet.dwChTrigger, static_cast<uint32_t>(KRV_TM_NEG));
    QCOMPARE(stSet.alTrigLevel[0], 12);
    QCOMPARE(stSet.alTrigLevel[1], -12);
    // The record field has 16 bits, so only the low half of 0x12345 arrives. The channel itself
    // doesn't reject the larger value.
    QCOMPARE(stSet.wTDAThreshold, int16_t(0x2345));
    QCOMPARE(stSet.wTDAReplace, int16_t(-2));

    // The defaults of a fresh channel.
    QVX_DevAIChannel oFresh(0);
    oFresh.vGetSettings(stSet);
    QCOMPARE(stSet.qwPulseWidth, 64ull);
    QCOMPARE(stSet.dwChTrigger, 1u);
    QCOMPARE(stSet.alTrigLevel[1], -1);
    QCOMPARE(oFresh.dwGetResolution(), 16u);
    QCOMPARE(oFresh.dwGetMaxADCValue(), 32768u);
    QVERIFY(oFresh.poGetUnitScaling() != nullptr);
}

// The test class is defined in a source file, not a header, so the generated moc code must be
// included after it for the slots to be found.
QTEST_MAIN(QVX_DevAIChannelTest)
#include "qvxdevaichannel_test.moc"
