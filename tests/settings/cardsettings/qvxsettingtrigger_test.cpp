// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger setting object: the three trigger page styles and their kept
// masks, the mask tests, the mode name tables, index guards and the
// engine record.
#include <QtTest>

#include "settings/cardsettings/qvx_settingtrigger.h"
#include "qvxe_structs.h"
#include "tests/settings/settingwords.h"

// Checks how the trigger setting object keeps its live OR and AND masks in step with separate kept
// masks for the trigger styles. The slots write the public fields directly or through the setters,
// then read back fields, name tables and text lists. Qt Test runs the private slots in the order
// declared and calls a slot ending in _data first, to fill the rows of its partner. The slots
// build their own QVX_SettingTrigger, so no state passes between them. The last one compares the
// filled engine record word by word.
class QvxSettingTriggerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newObject();
    void selectSingleSelect();
    void softwareStyle();
    void orAndGroups();
    void channelBits();
    void maskTests_data();
    void maskTests();
    void sourceSelected();
    void extModeTexts_data();
    void extModeTexts();
    void modeNamesByText();
    void sourceTexts();
    void indexGuards();
    void sourceModeBits();
    void pulseWidthModes();
    void triggerRecord();
};

void QvxSettingTriggerTest::newObject()
{
    // The object is const, so this slot also holds the getters it calls to being const.
    const QVX_SettingTrigger oTrig(true);
    QCOMPARE(oTrig.dwTrigStyle, 1000u);
    QVERIFY(oTrig.bOrEnabled && oTrig.bAndEnabled && !oTrig.bAutoTrigEnabled);
    QCOMPARE(oTrig.dwAutoTrigTimeout, 10u);
    // The starting mode is 1 and not 0; the loop below shows that 1 resolves to "Pos" for the 21
    // sources.
    QCOMPARE(oTrig.adwExtMode, QVector<uint32_t>(21, 1));
    for (uint32_t i = 0; i < 21; ++i)
        QCOMPARE(oTrig.sGetExtModeText(i), QStringLiteral("Pos"));
    QCOMPARE(oTrig.sGetPatternModeText(), QStringLiteral("Pattern Trigger"));
    QCOMPARE(oTrig.oExtModeNames.size(), 17);
    QCOMPARE(oTrig.oGetPatternModeTexts(),
             QStringList({"Pattern Trigger", "Long Pattern Trigger", "Short Pattern Trigger"}));
    // 10 routing entries and 21 sources are the bounds that indexGuards steps over.
    QCOMPARE(oTrig.adwRouting.size(), 10);
    QCOMPARE(oTrig.alThresholdStep.size(), 21);
    // Pattern mode 0 counts as not set although it has the name "Pattern Trigger".
    QVERIFY(!oTrig.bIsPatternModeSet() && oTrig.bIsNotShortPattern());
}

void QvxSettingTriggerTest::selectSingleSelect()
{
    QVX_SettingTrigger oTrig;
    // The style comes first: entering 1002 loads its kept masks into the live fields, which would
    // replace masks written earlier.
    oTrig.vSetTrigStyle(1002);
    oTrig.dwTrigOR = 0x6;
    oTrig.dwTrigAND = 0x100;
    // Two 32-bit words cover channels 0 to 63. {0x3, 0x80000000} stands for channels 0, 1 and 63,
    // so both ends of the range take part.
    oTrig.adwChTrigOR = {0x3, 0x80000000};
    oTrig.adwChTrigAND = {0x10, 0x1};

    // The live masks must go to the kept masks of 1002 before those of 1001 are loaded. In the
    // reverse order the 0x6 checked further down would be lost.
    oTrig.vSetTrigStyle(1001);
    QCOMPARE(oTrig.dwTrigStyle, 1001u);
    // The single style starts from its own (empty) masks.
    QCOMPARE(oTrig.dwTrigOR | oTrig.dwTrigAND, 0u);
    QCOMPARE(oTrig.adwChTrigOR, QVector<uint32_t>({0, 0}));
    // These values differ from those of 1002, so a mask loaded from the wrong kept set shows up in
    // the compares below.
    oTrig.dwTrigOR = 0x2;
    oTrig.adwChTrigAND = {0x4, 0};

    oTrig.vSetTrigStyle(1002);
    QCOMPARE(oTrig.dwTrigOR, 0x6u);
    QCOMPARE(oTrig.dwTrigAND, 0x100u);
    QCOMPARE(oTrig.adwChTrigOR, QVector<uint32_t>({0x3, 0x80000000}));
    QCOMPARE(oTrig.adwChTrigAND, QVector<uint32_t>({0x10, 0x1}));

    // ... and the single style kept what it had.
    oTrig.vSetTrigStyle(1001);
    QCOMPARE(oTrig.dwTrigOR, 0x2u);
    QCOMPARE(oTrig.adwChTrigAND, QVector<uint32_t>({0x4, 0}));
    // Loading does not empty the kept field: after the return to 1001 the live and the kept mask
    // both hold 0x2.
    QCOMPARE(oTrig.dwSingleTrigOR, 0x2u);
}

// Style 1000 forces the live OR mask to 1 and leaves the AND mask alone, so 0x4 and 0x200 become 1
// and 0x200. The 0x4 is put into dwSelectTrigOR before it is overwritten, and that lets 1002 bring
// it back.
void QvxSettingTriggerTest::softwareStyle()
{
    QVX_SettingTrigger oTrig;
    oTrig.vSetTrigStyle(1002);
    oTrig.dwTrigOR = 0x4;
    oTrig.dwTrigAND = 0x200;
    oTrig.vSetTrigStyle(1000);
    QCOMPARE(oTrig.dwTrigOR, 1u);
    QCOMPARE(oTrig.dwTrigAND, 0x200u);
    QCOMPARE(oTrig.dwSelectTrigOR, 0x4u);
    // Leaving 1000 keeps nothing: back in 1002 the kept masks return.
    oTrig.vSetTrigStyle(1002);
    QCOMPARE(oTrig.dwTrigOR, 0x4u);
    // A style outside the three still becomes the style.
    oTrig.vSetTrigStyle(1234);
    QCOMPARE(oTrig.dwTrigStyle, 1234u);
    // There are no kept masks to load for 1234, so the live mask still shows the 0x4 of style
    // 1002.
    QCOMPARE(oTrig.dwTrigOR, 0x4u);
}

void QvxSettingTriggerTest::orAndGroups()
{
    QVX_SettingTrigger oTrig;
    oTrig.vSetTrigStyle(1002);
    oTrig.dwTrigOR = 0x6;
    oTrig.adwChTrigOR = {0x5, 0x9};
    oTrig.dwTrigAND = 0x300;
    oTrig.adwChTrigAND = {0x7, 0x0};

    // Switching a group off parks its source and channel masks and zeroes the live ones; switching
    // it on again copies them back. The caller need not remember 0x6 or {0x5, 0x9}.
    oTrig.vSetOrEnabled(false);
    QCOMPARE(oTrig.dwTrigOR, 0u);
    QCOMPARE(oTrig.adwChTrigOR, QVector<uint32_t>({0, 0}));
    QCOMPARE(oTrig.dwTrigAND, 0x300u);  // the other group stays
    oTrig.vSetOrEnabled(true);
    QCOMPARE(oTrig.dwTrigOR, 0x6u);
    QCOMPARE(oTrig.adwChTrigOR, QVector<uint32_t>({0x5, 0x9}));

    oTrig.vSetAndEnabled(false);
    QCOMPARE(oTrig.dwTrigAND, 0u);
    QCOMPARE(oTrig.adwChTrigAND, QVector<uint32_t>({0, 0}));
    // Leaving the style with the AND group off keeps its parked masks.
    oTrig.vSetTrigStyle(1001);
    oTrig.vSetTrigStyle(1002);
    // Had the change to 1001 saved the live masks as it does for an enabled group, the zeros would
    // have replaced the parked 0x300 and this would read 0.
    QCOMPARE(oTrig.dwTrigAND, 0x300u);
    QCOMPARE(oTrig.adwChTrigAND, QVector<uint32_t>({0x7, 0x0}));
}

void QvxSettingTriggerTest::channelBits()
{
    QVX_SettingTrigger oTrig;
    // Channel n sits in word n / 32 at bit n % 32: channel 33 gives word 1, bit 1, thus {0, 0x2}.
    oTrig.vAddChToOrMask(33);
    oTrig.vAddChToAndMask(0);
    QCOMPARE(oTrig.adwChTrigOR, QVector<uint32_t>({0, 0x2}));
    QCOMPARE(oTrig.dwGetChAndMask(0), 0x1u);
    // Channels 64 and 100 would fall into words 2 and 3. The calls are dropped: they neither grow
    // the vectors nor wrap round to a lower channel.
    oTrig.vAddChToOrMask(64);
    oTrig.vAddChToAndMask(100);
    QCOMPARE(oTrig.adwChTrigOR, QVector<uint32_t>({0, 0x2}));
    QCOMPARE(oTrig.adwChTrigAND, QVector<uint32_t>({0x1, 0}));
    oTrig.vRemoveChFromOrMask(33);
    oTrig.vRemoveChFromAndMask(0);
    // The mask getters take a word index, not a channel number. Word 2 lies past the end and reads
    // as 0.
    QCOMPARE(oTrig.dwGetChOrMask(1) | oTrig.dwGetChAndMask(0), 0u);
    QCOMPARE(oTrig.dwGetChOrMask(2), 0u);

    // The bit number is taken modulo 64, so 65 sets bit 1. Together with bit 63 this gives
    // 0x8000000000000002.
    oTrig.vSetPatternEnableBit(65);  // bit 1
    oTrig.vSetPatternEnableBit(63);
    oTrig.vSetEdgeEnableBit(4);
    QCOMPARE(oTrig.qwPatternEnableMask, 0x8000000000000002ull);
    // The singular form takes a bit number, the plural forms below take a mask. 0x30 names bits 4
    // and 5, and clearing bit 5, which was not set, does no harm.
    oTrig.vClearPatternEnableBit(1);
    QCOMPARE(oTrig.qwPatternEnableMask, 0x8000000000000000ull);
    oTrig.vClearEdgeEnableBits(0x30);
    oTrig.vClearPatternEnableBits(0x8000000000000000ull);
    QCOMPARE(oTrig.qwPatternEnableMask | oTrig.qwEdgeEnableMask, 0ull);

    oTrig.dwTrigOR = 3;
    oTrig.dwTrigAND = 4;
    // Word 1 and both source masks are filled first, because vClearChMasks has to clear the source
    // masks too and not just the channel words.
    oTrig.vSetChOrMask(1, 5);
    oTrig.vClearChMasks();
    QCOMPARE(oTrig.dwTrigOR | oTrig.dwTrigAND | oTrig.dwGetChOrMask(1), 0u);
}

void QvxSettingTriggerTest::maskTests_data()
{
    QTest::addColumn<uint>("style");
    QTest::addColumn<bool>("groupOn");
    // dwTrigOR/dwTrigAND hold 0x2, the Select masks 0x4; channel masks
    // hold channel 40, the Select channel masks channel 3.
    QTest::addColumn<bool>("live");    // bits 0x2 / channel 40 are found
    QTest::addColumn<bool>("select");  // bits 0x4 / channel 3 are found
    // The mask tests answer for the masks of style 1002, whichever of the three styles is active.
    // Those masks are live while 1002 is active with its group on; with the group off, or in 1001
    // and 1000, they are found in the Select fields. A style outside the three matches neither
    // set.
    QTest::newRow("1002, group on") << 1002u << true << true << false;
    QTest::newRow("1002, group off") << 1002u << false << false << true;
    QTest::newRow("1001") << 1001u << true << false << true;
    QTest::newRow("1000") << 1000u << true << false << true;
    QTest::newRow("other style") << 999u << true << false << false;
}

void QvxSettingTriggerTest::maskTests()
{
    QFETCH(uint, style);
    QFETCH(bool, groupOn);
    QFETCH(bool, live);
    QFETCH(bool, select);
    QVX_SettingTrigger oTrig;
    // The fields are assigned directly, because vSetTrigStyle and the enable setters would move
    // masks between live and kept fields and undo this setup.
    oTrig.dwTrigStyle = style;
    oTrig.bOrEnabled = groupOn;
    oTrig.bAndEnabled = groupOn;
    oTrig.dwTrigOR = oTrig.dwTrigAND = 0x2;
    oTrig.dwSelectTrigOR = oTrig.dwSelectTrigAND = 0x4;
    // Channel 40 is word 1, bit 8, hence 0x100; channel 3 is word 0, bit 3, hence 0x8.
    oTrig.adwChTrigOR = oTrig.adwChTrigAND = {0, 0x100};
    oTrig.adwSelectChTrigOR = oTrig.adwSelectChTrigAND = {0x8, 0};

    QCOMPARE(oTrig.bIsInOrMask(0x2), live);
    QCOMPARE(oTrig.bIsInAndMask(0x2), live);
    QCOMPARE(oTrig.bIsInOrMask(0x4), select);
    QCOMPARE(oTrig.bIsInAndMask(0x4), select);
    QCOMPARE(oTrig.bIsChInOrMask(40), live);
    QCOMPARE(oTrig.bIsChInAndMask(40), live);
    QCOMPARE(oTrig.bIsChInOrMask(3), select);
    QCOMPARE(oTrig.bIsChInAndMask(3), select);
    // Taken modulo 64, 67 would become 3 and 104 would become 40, both present in the masks. The
    // answer must be false in every row, so wrapping would be noticed.
    QVERIFY(!oTrig.bIsChInOrMask(64 + 3));
    QVERIFY(!oTrig.bIsChInAndMask(64 + 40));
}

void QvxSettingTriggerTest::sourceSelected()
{
    QVX_SettingTrigger oTrig;
    // Live and Single masks name different sources, so an answer tells which set was read. The
    // channels are 0 in a live AND mask and 32 in a kept OR mask: membership in either group makes
    // a channel a trigger source.
    oTrig.dwTrigOR = 0x2;
    oTrig.dwSingleTrigOR = 0x4;
    oTrig.adwChTrigAND = {0x1, 0};
    oTrig.adwSingleChTrigOR = {0, 0x1};
    QVERIFY(oTrig.bIsSourceSelected(0x4));  // style 1000 reads the kept masks
    QVERIFY(!oTrig.bIsSourceSelected(0x2));
    QVERIFY(oTrig.bIsChTriggerSource(32));
    QVERIFY(!oTrig.bIsChTriggerSource(0));
    // Writing the field leaves the masks where they are; vSetTrigStyle(1001) would load the Single
    // masks over the live ones and the two sets could no longer be told apart.
    oTrig.dwTrigStyle = 1001;
    QVERIFY(oTrig.bIsSourceSelected(0x2));
    QVERIFY(!oTrig.bIsSourceSelected(0x4));
    QVERIFY(oTrig.bIsChTriggerSource(0));
    QVERIFY(!oTrig.bIsChTriggerSource(32));
    QVERIFY(!oTrig.bIsChTriggerSource(64));
}

void QvxSettingTriggerTest::extModeTexts_data()
{
    QTest::addColumn<uint>("modes");
    QTest::addColumn<QStringList>("texts");
    // 0x1000000 only qualifies an edge: with 0x1 it adds "Rearm Pos", with 0x2 "Rearm Neg", and
    // with neither it yields no text.
    QTest::newRow("rearm pos") << 0x1000001u << QStringList({"Pos", "Rearm Pos"});
    QTest::newRow("rearm both") << 0x1000003u << QStringList({"Pos", "Neg", "Rearm Pos", "Rearm Neg"});
    QTest::newRow("rearm bit alone") << 0x1000000u << QStringList();
    // 0x1E0 is 0x20 + 0x40 + 0x80 + 0x100, four bits for four texts.
    QTest::newRow("windows") << 0x1E0u
                             << QStringList({"Enter Window", "Leave Window", "Inside Window",
                                             "Outside Window"});
    // 0x16000002 is 0x10000000 + 0x4000000 + 0x2000000 + 0x2. The edge bit 0x2 picks the Low and
    // Neg variants of the three high bits. The list has a fixed order that is not the numeric one:
    // the long pulse (0x4000000) precedes the short one (0x2000000).
    QTest::newRow("pulse width and stretch")
        << 0x16000002u << QStringList({"Neg", "PW Long Low", "PW Short Low", "Pulse Stretch Neg"});
    // "Both" has a bit of its own among 0x4, 0x8 and 0x10. Setting 0x1 and 0x2 together does not
    // produce it, as the "rearm both" row shows.
    QTest::newRow("levels") << 0x1Cu << QStringList({"Both", "High Level", "Low Level"});
}

void QvxSettingTriggerTest::extModeTexts()
{
    QFETCH(uint, modes);
    QFETCH(QStringList, texts);
    QVX_SettingTrigger oTrig;
    oTrig.adwSrcModes[5] = modes;
    QCOMPARE(oTrig.oGetExtModeTexts(5), texts);
    // Source 4 was not written, so an empty list here shows that the index is honoured.
    QCOMPARE(oTrig.oGetExtModeTexts(4), QStringList());
}

void QvxSettingTriggerTest::modeNamesByText()
{
    QVX_SettingTrigger oTrig;
    oTrig.vSetExtModeByText(2, QStringLiteral("PW Short High"));
    QCOMPARE(oTrig.dwGetExtMode(2), 0x2000001u);
    QCOMPARE(oTrig.sGetExtModeText(2), QStringLiteral("PW Short High"));

    // A name missing from the table is not refused: it is added with value 0, and the source gets
    // mode 0.
    oTrig.vSetExtModeByText(0, QStringLiteral("Custom Mode"));
    QCOMPARE(oTrig.dwGetExtMode(0), 0u);
    // The fallback 99 tells a stored 0 from a missing entry.
    QCOMPARE(oTrig.oExtModeNames.value(QStringLiteral("Custom Mode"), 99), 0u);
    // The name table belongs to the whole object, so source 7 in mode 0 shows the name that was
    // added through source 0.
    oTrig.vSetExtMode(7, 0);
    QCOMPARE(oTrig.sGetExtModeText(7), QStringLiteral("Custom Mode"));
    // A value without a name reads empty.
    oTrig.vSetExtMode(8, 0x40000);
    QCOMPARE(oTrig.sGetExtModeText(8), QString());

    oTrig.vSetPatternModeByText(QStringLiteral("Short Pattern Trigger"));
    QCOMPARE(oTrig.dwPatternMode, 2u);
    QVERIFY(oTrig.bIsPatternModeSet() && !oTrig.bIsNotShortPattern());
    QCOMPARE(oTrig.sGetPatternModeText(), QStringLiteral("Short Pattern Trigger"));
    // The pattern table behaves differently from the mode table: an unknown name selects mode 0
    // but adds no entry, so the size stays 3.
    oTrig.vSetPatternModeByText(QStringLiteral("No Such Pattern"));
    QCOMPARE(oTrig.dwPatternMode, 0u);
    QCOMPARE(oTrig.oPatternModeNames.size(), 3);
    oTrig.dwPatternMode = 7;
    QCOMPARE(oTrig.sGetPatternModeText(), QString());
}

void QvxSettingTriggerTest::sourceTexts()
{
    QVX_SettingTrigger oTrig;
    // The info word says what source 3 offers, and the mode bits set further down choose among the
    // offers. Source 4 keeps the values of a new object and so shows the fallback texts.
    oTrig.adwSrcInfo[3] = 0x1 | 0x2 | 0x4000 | 0x1000000 | 0x800000 | 0x40;
    oTrig.adwSrcTermination[3] = 50;
    // The unit is the Greek capital omega, U+03A9. The separate ohm sign, U+2126, looks the same
    // but would not compare equal.
    const QString sOhm = QStringLiteral("50 ") + QChar(0x03A9);
    QCOMPARE(oTrig.oGetSrcTermTexts(3), QStringList({sOhm, "Hi-Z"}));
    QCOMPARE(oTrig.oGetSrcTermTexts(4), QStringList({" --- "}));
    QCOMPARE(oTrig.sGetSrcTermText(3), QStringLiteral("Hi-Z"));
    // Mode bit 0 selects the termination in ohms instead of Hi-Z, and mode bit 6 below turns DC
    // coupling into AC. Both start off.
    oTrig.vSetSrcMode0(3, true);
    QCOMPARE(oTrig.sGetSrcTermText(3), sOhm);
    QCOMPARE(oTrig.sGetSrcCouplingText(3), QStringLiteral("DC"));
    oTrig.vSetSrcMode6(3, true);
    QCOMPARE(oTrig.sGetSrcCouplingText(3), QStringLiteral("AC"));
    QCOMPARE(oTrig.oGetMultiPurposeModeTexts(3),
             QStringList({"Disabled", "Trigger", "Sync Armstate", "Reference Clock", "Static Low"}));
    QCOMPARE(oTrig.oGetMultiPurposeModeTexts(4), QStringList({"Disabled"}));
    QVERIFY(oTrig.bSrcHasOutModes(3));
    // These two info bits are set yet do not count as output modes, so bSrcHasOutModes must test
    // chosen bits and not just for a non-zero word.
    oTrig.adwSrcInfo[4] = 0x40000000 | 0x10000000;
    QVERIFY(!oTrig.bSrcHasOutModes(4));
    QVERIFY(oTrig.bSrcIsXio(4) && oTrig.bSrcInfoBit28(4));

    // Three bits give three names behind the fixed "Disabled" entry. None of them is the runstate
    // bit, which the last check confirms.
    oTrig.adwRoutingInfo[9] = 0x10 | 0x8 | 0x40;
    QCOMPARE(oTrig.oGetRoutingModeTexts(9),
             QStringList({"Disabled", "Trigger", "Armstate", "Output Marker"}));
    QVERIFY(oTrig.bRoutingCanArmstate(9) && !oTrig.bRoutingCanRunstate(9));
}

void QvxSettingTriggerTest::indexGuards()
{
    QVX_SettingTrigger oTrig;
    const QVX_SettingTrigger oNew;
    // The last valid entries are filled with ones, so a getter that clamped a bad index to the end
    // of the array would return true and fail below.
    oTrig.adwSrcInfo[20] = 0xFFFFFFFF;
    oTrig.adwRoutingInfo[9] = 0xFF;
    // Source 21 and routing entry 10 lie beyond the arrays.
    QCOMPARE(oTrig.sGetExtModeText(21), QStringLiteral(" "));
    QVERIFY(!oTrig.bSrcCanTrigOut(21));
    QVERIFY(!oTrig.bSrcHasOutModes(21));
    QVERIFY(!oTrig.bIsSrcMode0(21));
    QVERIFY(!oTrig.bIsExtModePulseWidth(21));
    QVERIFY(oTrig.oGetExtModeTexts(21).isEmpty());
    QVERIFY(oTrig.oGetMultiPurposeModeTexts(21).isEmpty());
    QVERIFY(oTrig.oGetSrcTermTexts(21).isEmpty());
    QVERIFY(oTrig.oGetRoutingModeTexts(10).isEmpty());
    QVERIFY(!oTrig.bRoutingCanTrigger(10));
    QVERIFY(!oTrig.bIsRoutingTrigger(10));
    // Numeric getters give 0 past the end. The mode text gives one blank instead, which differs
    // from the empty string for a valid source with an unnamed value.
    QCOMPARE(oTrig.dwGetExtMode(21), 0u);
    QCOMPARE(oTrig.lGetExtLevel0(21), 0);
    QCOMPARE(oTrig.dwGetChAvailAndMask(2), 0u);

    // The setters have to return before they index the vectors, since a QVector does not grow on
    // an indexed write. The comparison with the untouched oNew shows that no neighbouring entry
    // was hit either.
    oTrig.vSetExtMode(21, 5);
    oTrig.vSetExtLevel0(21, 5);
    oTrig.vSetExtLevel1(25, 5);
    oTrig.vSetExtValue(21, 5);
    oTrig.vSetSrcOutModes(21, 5);
    oTrig.vSetSrcTrigOut(21, true);
    oTrig.vSetAllSrcOutModes(21, true);
    oTrig.vSetExtModeByText(21, QStringLiteral("Fresh"));
    oTrig.vSetRouting(10, 5);
    oTrig.vSetRoutingFlag(10, true);
    oTrig.vSetChAvailOrMask(2, 5);
    oTrig.vSetChOrMask(2, 5);
    QCOMPARE(oTrig.adwExtMode, oNew.adwExtMode);
    QCOMPARE(oTrig.alTrigLevel0, oNew.alTrigLevel0);
    QCOMPARE(oTrig.alTrigLevel1, oNew.alTrigLevel1);
    QCOMPARE(oTrig.adwExtValue, oNew.adwExtValue);
    QCOMPARE(oTrig.adwSrcOutModes, oNew.adwSrcOutModes);
    QCOMPARE(oTrig.adwRouting, oNew.adwRouting);
    QCOMPARE(oTrig.adwChAvailOr, oNew.adwChAvailOr);
    QCOMPARE(oTrig.adwChTrigOR, oNew.adwChTrigOR);
    // For a valid source an unknown name enters the table, so the index check must come before the
    // name lookup.
    QVERIFY(!oTrig.oExtModeNames.contains(QStringLiteral("Fresh")));
}

void QvxSettingTriggerTest::sourceModeBits()
{
    QVX_SettingTrigger oTrig;
    oTrig.vSetSrcMode0(0, true);
    oTrig.vSetSrcMode6(0, true);
    // The two bits set above make 0x41, which is what remains after switching off. The call
    // therefore sets and clears 0x1D65F02, which is 0x1D65F43 without 0x41.
    oTrig.vSetAllSrcOutModes(0, true);
    // Every mode bit is on, termination and coupling kept as they were.
    QCOMPARE(oTrig.adwSrcOutModes.at(0), 0x1D65F43u);
    QVERIFY(oTrig.bIsSrcSyncArmstate(0) && oTrig.bIsSrcStaticLow(0) && oTrig.bIsSrcClock(0));
    oTrig.vSetAllSrcOutModes(0, false);
    QCOMPARE(oTrig.adwSrcOutModes.at(0), 0x41u);
    QVERIFY(oTrig.bIsSrcMode0(0) && oTrig.bIsSrcMode6(0) && !oTrig.bIsSrcTrigOut(0));

    oTrig.vSetRoutingArmstate(2, true);
    oTrig.vSetRoutingOutputMarker(2, true);
    // Armstate is 0x8 and the output marker 0x40. The flags share one word, so clearing the first
    // has to leave 0x40 standing.
    QCOMPARE(oTrig.adwRouting.at(2), 0x48u);
    QVERIFY(oTrig.bIsRoutingArmstate(2) && oTrig.bIsRoutingOutputMarker(2));
    oTrig.vSetRoutingArmstate(2, false);
    QCOMPARE(oTrig.adwRouting.at(2), 0x40u);
}

void QvxSettingTriggerTest::pulseWidthModes()
{
    QVX_SettingTrigger oTrig;
    // The first four values combine 0x2000000 or 0x4000000 with an edge and count as pulse width.
    // Rearm (0x1000001), a plain edge (0x1) and pulse stretch (0x10000001) do not, hence i < 4
    // below.
    const uint32_t adwModes[] = {0x2000001, 0x2000002, 0x4000001, 0x4000002, 0x1000001, 0x1,
                                 0x10000001};
    for (uint32_t i = 0; i < 7; ++i)
        oTrig.vSetExtMode(i, adwModes[i]);
    for (uint32_t i = 0; i < 7; ++i)
        QCOMPARE(oTrig.bIsExtModePulseWidth(i), i < 4);
}

void QvxSettingTriggerTest::triggerRecord()
{
    QVX_SettingTrigger oTrig;
    oTrig.dwTrigOR = 0x106;
    oTrig.dwTrigAND = 0x8;
    oTrig.adwChTrigOR = {0x11, 0x12};
    oTrig.adwChTrigAND = {0x21, 0x22};
    // The arrays get separate number ranges, and the entries rise by index, so a swapped array or
    // a shifted entry shows in the word compare.
    for (int i = 0; i < 21; ++i) {
        oTrig.adwExtMode[i] = 0x1000 + i;
        oTrig.adwSrcOutModes[i] = 0x2000 + i;
        oTrig.alTrigLevel0[i] = -100 - i;
        oTrig.alTrigLevel1[i] = 100 + i;
        oTrig.adwExtValue[i] = 0x3000 + i;
    }
    for (int r = 0; r < 10; ++r)
        oTrig.adwRouting[r] = 0x4000 + r;
    oTrig.qwPulseWidth = 0x500000001ull;
    oTrig.qwTrigDelay = 0x600000002ull;
    oTrig.qwTrigHoldoff = 0x700000003ull;
    // Both records start from the same sentinel contents, so a word that vGetSettings leaves alone
    // stays equal and one it writes by mistake does not.
    ST_QVXE_TRIGSET stGot = tSentinelRecord<ST_QVXE_TRIGSET>();
    oTrig.vGetSettings(stGot);

    ST_QVXE_TRIGSET stWant = tSentinelRecord<ST_QVXE_TRIGSET>();  // word 127 stays
    // The record is viewed as 32-bit words: 0 to 5 masks, 6 to 26 modes, 27 to 47 output modes, 48
    // to 53 the three 64-bit times, 54 to 95 level pairs, 96 to 116 extra values, 117 to 126
    // routing.
    uint32_t* pdw = pdwWords(stWant);
    pdw[0] = 0x106;
    pdw[1] = 0x8;
    pdw[2] = 0x11;
    pdw[3] = 0x12;
    pdw[4] = 0x21;
    pdw[5] = 0x22;
    for (uint32_t i = 0; i < 21; ++i) {
        pdw[6 + i] = 0x1000 + i;
        pdw[27 + i] = 0x2000 + i;
        // The two levels of a source lie side by side, so source 1 uses words 56 and 57. The
        // subtraction is done signed and then cast: -100 becomes 0xFFFFFF9C.
        pdw[54 + 2 * i] = static_cast<uint32_t>(-100 - static_cast<int32_t>(i));
        pdw[55 + 2 * i] = 100 + i;
        pdw[96 + i] = 0x3000 + i;
    }
    pdw[48] = 0x1;  // native 64-bit values, low word first
    pdw[49] = 0x5;
    pdw[50] = 0x2;
    pdw[51] = 0x6;
    pdw[52] = 0x3;
    pdw[53] = 0x7;
    for (uint32_t r = 0; r < 10; ++r)
        pdw[117 + r] = 0x4000 + r;
    QVX_COMPARE_WORDS(stGot, stWant);
}

// This main creates no application object, which is enough here because the slots use no GUI
// classes or event loop.
QTEST_APPLESS_MAIN(QvxSettingTriggerTest)
#include "qvxsettingtrigger_test.moc"
