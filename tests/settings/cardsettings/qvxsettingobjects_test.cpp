// SPDX-License-Identifier: GPL-3.0-or-later
// The setting object family, channel masks, acquisition mode, timestamps,
// pulse generators and the direct driver access list.
#include <QtTest>

#include "settings/directdriveraccessentry.h"
#include "settings/directdriveraccesslist.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "qvxe_structs.h"
#include "tests/settings/settingwords.h"

#include <memory>

// Checks the settings objects by driving their public fields and methods with literal bit patterns
// and comparing the results word for word. Slots ending in _data fill a table, and Qt Test runs
// the slot of the same name once per row, reading the columns through QFETCH. Each test builds its
// own objects, so the tests depend on neither order nor shared state. The record tests fill an
// object with values that can be told apart, export it through vGetSettings and compare the layout
// against a hand-written list of words.
class QvxSettingObjectsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeIds_data();
    void typeIds();
    void channelBits_data();
    void channelBits();
    void channelMaskWords();
    void takeRequestedMasks_data();
    void takeRequestedMasks();
    void channelMaskRecord();
    void modeKinds_data();
    void modeKinds();
    void modeFlags_data();
    void modeFlags();
    void modeCapabilities();
    void modeRecord();
    void modeNames();
    void timestampRecord();
    void pulseGenerators();
    void pulseGeneratorTrigSources_data();
    void pulseGeneratorTrigSources();
    void pulseGeneratorRecord();
    void directAccessEntry();
    void directAccessList();
};

namespace {

// Returns a new object that the caller must delete. The case number doubles as the type id
// expected from dwGetType, so a case may only move together with its id. The default branch serves
// kind 6.
QVX_SettingObject* poMake(int iKind)
{
    switch (iKind) {
    case 0: return new QVX_SettingChMask;
    case 1: return new QVX_SettingMode;
    case 2: return new QVX_SettingClk;
    case 3: return new QVX_SettingMem;
    case 4: return new QVX_SettingTrigger(false);
    case 5: return new QVX_SettingTimestamp;
    default: return new QVX_SettingPulseGenerator;
    }
}

}  // namespace

void QvxSettingObjectsTest::typeIds_data()
{
    QTest::addColumn<int>("kind");
    const char* const apszNames[] = {"chmask", "mode", "clock", "memory",
                                     "trigger", "timestamp", "pulse generator"};
    // The bound must match the number of names above. The index becomes the kind, so the order of
    // the names has to follow the cases in poMake.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(apszNames[i]) << i;
}

void QvxSettingObjectsTest::typeIds()
{
    QFETCH(int, kind);
    // Owned and deleted through the base, as the settings object does.
    std::unique_ptr<QVX_SettingObject> poObject(poMake(kind));
    QCOMPARE(poObject->dwGetType(), static_cast<uint32_t>(kind));
}

void QvxSettingObjectsTest::channelBits_data()
{
    QTest::addColumn<int>("kind");       // 0 AI, 1 DI, 2 AO, 3 DO
    QTest::addColumn<uint>("channel");
    QTest::addColumn<int>("word");       // -1: nothing may change
    QTest::addColumn<uint>("bits");
    QTest::newRow("AI 0") << 0 << 0u << 0 << 0x1u;
    QTest::newRow("AI 31") << 0 << 31u << 0 << 0x80000000u;
    QTest::newRow("AI 32 beyond") << 0 << 32u << -1 << 0u;
    // A channel maps to word channel / 32 and bit channel % 32. Channel 40 is therefore word 1,
    // bit 8, which gives 0x100.
    QTest::newRow("DI 40") << 1 << 40u << 1 << 0x100u;
    QTest::newRow("DI 63") << 1 << 63u << 1 << 0x80000000u;
    QTest::newRow("DI 64 beyond") << 1 << 64u << -1 << 0u;
    QTest::newRow("AO 5") << 2 << 5u << 0 << 0x20u;
    // The analog masks hold one word, so channel 40 is out of range here although the two-word
    // digital masks accept it.
    QTest::newRow("AO 40 beyond") << 2 << 40u << -1 << 0u;
    QTest::newRow("DO 33") << 3 << 33u << 1 << 0x2u;
    QTest::newRow("DO 1000 beyond") << 3 << 1000u << -1 << 0u;
}

// Enables one channel on a fresh object, then checks the raw mask, the channel count and the
// any-enabled queries against the same row. A row with word -1 expects all of them to stay as they
// were.
void QvxSettingObjectsTest::channelBits()
{
    QFETCH(int, kind);
    QFETCH(uint, channel);
    QFETCH(int, word);
    QFETCH(uint, bits);
    QVX_SettingChMask oMask;
    QCOMPARE(oMask.dwGetNumAIEnabled() + oMask.dwGetNumDIEnabled() + oMask.dwGetNumAOEnabled() +
                 oMask.dwGetNumDOEnabled(),
             0u);
    QVERIFY(!oMask.bIsAnyInputEnabled());
    QVERIFY(!oMask.bIsAnyOutputEnabled());

    // Indexed by kind, so the order AI, DI, AO, DO must match the switch below and adwCounts.
    QVector<uint32_t>* apMasks[] = {&oMask.adwAIMask, &oMask.adwDIMask, &oMask.adwAOMask,
                                    &oMask.adwDOMask};
    switch (kind) {
    case 0: oMask.vEnableAIChannel(channel); break;
    case 1: oMask.vEnableDIChannel(channel); break;
    case 2: oMask.vEnableAOChannel(channel); break;
    default: oMask.vEnableDOChannel(channel); break;
    }
    // The expected vector takes its size from the mask itself. Comparing whole vectors also
    // catches a bit that lands in the other word of a two-word mask.
    QVector<uint32_t> adwWant(apMasks[kind]->size(), 0);
    if (word >= 0)
        adwWant[word] = bits;
    QCOMPARE(*apMasks[kind], adwWant);
    const uint32_t adwCounts[] = {oMask.dwGetNumAIEnabled(), oMask.dwGetNumDIEnabled(),
                                  oMask.dwGetNumAOEnabled(), oMask.dwGetNumDOEnabled()};
    QCOMPARE(adwCounts[kind], word >= 0 ? 1u : 0u);
    // Kinds 0 and 1 are inputs, 2 and 3 are outputs. An enabled channel must show up on its own
    // side only.
    QCOMPARE(oMask.bIsAnyInputEnabled(), word >= 0 && kind < 2);
    QCOMPARE(oMask.bIsAnyOutputEnabled(), word >= 0 && kind >= 2);
    // The sizes never change.
    QCOMPARE(oMask.adwAIMask.size() + oMask.adwDIMask.size() + oMask.adwAOMask.size() +
                 oMask.adwDOMask.size(),
             6);

    // Runs for the row with channel 64 as well, where nothing was enabled. Disabling a channel out
    // of range must leave the count at 0.
    if (kind == 1) {
        oMask.vDisableDIChannel(channel);
        QCOMPARE(oMask.dwGetNumDIEnabled(), 0u);
    }
}

// Covers access by whole words: an index past the end of a mask is ignored on writing, reads as 0,
// and never makes the vector grow.
void QvxSettingObjectsTest::channelMaskWords()
{
    QVX_SettingChMask oMask;
    oMask.vSetDIMask(0, 0xF0F0);
    oMask.vSetDIMask(1, 0x3);
    oMask.vSetDIMask(2, 0xFFFF);  // beyond the two words
    QCOMPARE(oMask.dwGetDIMask(0), 0xF0F0u);
    QCOMPARE(oMask.dwGetDIMask(1), 0x3u);
    QCOMPARE(oMask.dwGetDIMask(2), 0u);
    QCOMPARE(oMask.adwDIMask.size(), 2);
    // 0xF0F0 contributes 8 bits and 0x3 contributes 2. Had the write to word 2 been kept, its 16
    // bits would have raised the count to 26.
    QCOMPARE(oMask.dwGetNumDIEnabled(), 10u);
    // AI and AO have a single word, so index 1 is already outside for them, while it is valid for
    // DI and DO.
    oMask.vSetAIMask(1, 0x1);
    oMask.vSetSetAOMask(1, 0x1);
    QCOMPARE(oMask.dwGetAIMask(1), 0u);
    QCOMPARE(oMask.adwSetAOMask.size(), 1);

    oMask.vSetDOMask(1, 0x80);
    oMask.vSetSetDIMask(1, 0x7);
    oMask.vClearMasks();
    // The OR is 0 only if each of the three words is 0, so one comparison covers them together.
    QCOMPARE(oMask.dwGetDIMask(0) | oMask.dwGetDIMask(1) | oMask.dwGetDOMask(1), 0u);
    QCOMPARE(oMask.adwSetDIMask.at(1), 0x7u);  // set masks stay
}

void QvxSettingObjectsTest::takeRequestedMasks_data()
{
    QTest::addColumn<int>("word");  // position of the differing set word, -1 none
    QTest::newRow("all equal") << -1;
    QTest::newRow("AI differs") << 0;
    QTest::newRow("DI word 1 differs") << 2;
    QTest::newRow("AO differs") << 3;
    QTest::newRow("DO word 1 differs") << 5;
}

// bTakeRequestedMasks copies the adwSet masks into the enabled masks and returns true only if
// nothing differed beforehand. The test starts from equal pairs and changes single words as the
// row asks.
void QvxSettingObjectsTest::takeRequestedMasks()
{
    QFETCH(int, word);
    QVX_SettingChMask oMask;
    oMask.adwAIMask = {0x3};
    oMask.adwDIMask = {0x10, 0x20};
    oMask.adwAOMask = {0x1};
    oMask.adwDOMask = {0x40, 0x80};
    oMask.adwSetAIMask = oMask.adwAIMask;
    oMask.adwSetDIMask = oMask.adwDIMask;
    oMask.adwSetAOMask = oMask.adwAOMask;
    oMask.adwSetDOMask = oMask.adwDOMask;
    // Word positions over the enabled masks in AI, DI, AO, DO order.
    uint32_t* apdwSet[] = {&oMask.adwSetAIMask[0], &oMask.adwSetDIMask[0], &oMask.adwSetDIMask[1],
                           &oMask.adwSetAOMask[0], &oMask.adwSetDOMask[0], &oMask.adwSetDOMask[1]};
    // XOR with 0x100 guarantees a difference, since no start value has that bit: word 2 goes from
    // 0x20 to 0x120, for example. With -1 the pairs stay equal and the call must return true.
    if (word >= 0)
        *apdwSet[word] ^= 0x100;
    // A difference in a later pair must not stop an earlier one from being
    // taken, so change the first pair too when a later one differs.
    if (word > 0)
        oMask.adwSetAIMask[0] = 0x7;

    QCOMPARE(oMask.bTakeRequestedMasks(), word < 0);
    QCOMPARE(oMask.adwAIMask, oMask.adwSetAIMask);
    QCOMPARE(oMask.adwDIMask, oMask.adwSetDIMask);
    QCOMPARE(oMask.adwAOMask, oMask.adwSetAOMask);
    QCOMPARE(oMask.adwDOMask, oMask.adwSetDOMask);
    // The first call has made the pairs equal, so a second one must report no difference whatever
    // the row changed.
    QVERIFY(oMask.bTakeRequestedMasks());
}

void QvxSettingObjectsTest::channelMaskRecord()
{
    QVX_SettingChMask oMask;
    oMask.adwAIMask = {0x11};
    oMask.adwDIMask = {0x21, 0x22};
    oMask.adwAOMask = {0x31};
    oMask.adwDOMask = {0x41, 0x42};
    oMask.adwSetAIMask = {0x51};
    oMask.adwSetDIMask = {0x61, 0x62};
    oMask.adwSetAOMask = {0x71};
    oMask.adwSetDOMask = {0x81, 0x82};
    ST_QVXE_CHMASKSET stGot = tSentinelRecord<ST_QVXE_CHMASKSET>();
    oMask.vGetSettings(stGot);
    ST_QVXE_CHMASKSET stWant;
    // The record does not follow the AI, DI, AO, DO order used elsewhere: both analog words come
    // first, then the two DI and the two DO words. The six set words repeat that order. In each
    // value the high digit tells the mask and the low digit the word, so a swap is visible in the
    // failure.
    const uint32_t adwWords[12] = {0x11, 0x31, 0x21, 0x22, 0x41, 0x42,
                                   0x51, 0x71, 0x61, 0x62, 0x81, 0x82};
    std::memcpy(pdwWords(stWant), adwWords, sizeof(adwWords));
    QVX_COMPARE_WORDS(stGot, stWant);
}

void QvxSettingObjectsTest::modeKinds_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("segmented");
    // This value has no name, as modeNames shows, yet it must still count as a FIFO mode.
    QTest::newRow("unnamed streaming 0x2000000") << 0x2000000u << true << false;
    QTest::newRow("STD_SEGSTATS") << 0x10000u << false << false;
    QTest::newRow("REP_STD_SINGLERESTART") << 0x8000u << false << true;
    QTest::newRow("REC_STD_SINGLE") << 0x1u << false << false;
    QTest::newRow("REP_STD_CONTINUOUS") << 0x4000u << false << false;
    QTest::newRow("REC_FIFO_MULTI") << 0x20u << true << true;
    QTest::newRow("REP_FIFO_SINGLE") << 0x800u << true << false;
    QTest::newRow("REC_FIFO_ABA") << 0x80u << true << true;
    QTest::newRow("REC_STD_AVERAGE_16BIT") << 0x80000u << false << true;
    // Boxcar modes are not segmented, in FIFO or standard form, unlike the multi, ABA and average
    // rows above.
    QTest::newRow("REC_FIFO_BOXCAR") << 0x1000000u << true << false;
    QTest::newRow("REC_STD_BOXCAR") << 0x800000u << false << false;
    // 0x30 contains 0x20, which on its own is both FIFO and segmented. The combination must be
    // neither, so a plain bit test against a set of modes would fail here.
    QTest::newRow("two bits") << 0x30u << false << false;
}

void QvxSettingObjectsTest::modeKinds()
{
    QFETCH(uint, mode);
    QFETCH(bool, fifo);
    QFETCH(bool, segmented);
    QVX_SettingMode oMode;
    oMode.dwMode = mode;
    QCOMPARE(oMode.bIsFifoMode(), fifo);
    QCOMPARE(oMode.bIsNotFifoMode(), !fifo);
    QCOMPARE(oMode.bIsSegmentedMode(), segmented);
}

void QvxSettingObjectsTest::modeFlags_data()
{
    QTest::addColumn<uint>("offered");  // dwFlags
    QTest::addColumn<uint>("before");   // dwSetupFlags
    QTest::addColumn<bool>("amplifier");
    QTest::addColumn<bool>("eightBit");
    QTest::addColumn<uint>("after");
    // With 0x4 and 0x8 both offered, switching the amplifier on sets only 0x4. The next row shows
    // that 0x8 is used when it is the only one offered.
    QTest::newRow("both amplifiers: only 0x4") << 0xCu << 0x0u << true << false << 0x4u;
    QTest::newRow("second amplifier") << 0x8u << 0x0u << true << false << 0x8u;
    QTest::newRow("no amplifier offered") << 0x0u << 0x0u << true << false << 0x0u;
    // Switching off removes 0x4 and keeps the other bits: 0x1F becomes 0x1B. The eightBit column
    // is not used in this row.
    QTest::newRow("amplifier off") << 0x4u << 0x1Fu << false << true << 0x1Bu;
    QTest::newRow("8-bit on") << 0x10u << 0x1u << false << true << 0x11u;
    QTest::newRow("8-bit not offered") << 0x0u << 0x2u << false << true << 0x2u;
}

// The row name decides which setter runs: names containing "8-bit" go to vSet8BitMode, the rest to
// vSetAmplifier. Renaming a row can therefore change what it tests.
void QvxSettingObjectsTest::modeFlags()
{
    QFETCH(uint, offered);
    QFETCH(uint, before);
    QFETCH(bool, amplifier);
    QFETCH(bool, eightBit);
    QFETCH(uint, after);
    QVX_SettingMode oMode;
    oMode.dwFlags = offered;
    oMode.dwSetupFlags = before;
    // Each row switches one of the two and leaves the other alone.
    if (QByteArray(QTest::currentDataTag()).contains("8-bit"))
        oMode.vSet8BitMode(eightBit);
    else
        oMode.vSetAmplifier(amplifier);
    QCOMPARE(oMode.dwSetupFlags, after);
}

void QvxSettingObjectsTest::modeCapabilities()
{
    QVX_SettingMode oMode;
    QVERIFY(!oMode.bCanEnableDisableTrigger());
    // Enabling alone is not enough; both trigger commands must be available. The extra start
    // command further down must not disturb the answer.
    oMode.dwAvailCommands = QVXE_CMD_ENABLETRIG;
    QVERIFY(!oMode.bCanEnableDisableTrigger());
    oMode.dwAvailCommands = QVXE_CMD_ENABLETRIG | QVXE_CMD_DISABLETRIG | QVXE_CMD_START;
    QVERIFY(oMode.bCanEnableDisableTrigger());

    QVERIFY(!oMode.bIsAbaAvailable());
    // Either of the bits 0x80 and 0x8 makes ABA available, so each is tried without the other.
    oMode.dwAvailModes = 0x80 | 0x1;
    QVERIFY(oMode.bIsAbaAvailable());
    oMode.dwAvailModes = 0x8;
    QVERIFY(oMode.bIsAbaAvailable());
    oMode.dwFlags = 0x2;
    QVERIFY(!oMode.bIsModeFlag0());
    oMode.dwFlags = 0x3;
    QVERIFY(oMode.bIsModeFlag0());

    // Nine words each; beyond them nothing changes and 0 is read.
    oMode.vSetInfoClkMasterMask(8, 0x5);
    // Index 8 is the last valid one and 9 the first outside. The size checks below confirm that
    // the writes to index 9 did not extend the vectors.
    oMode.vSetInfoClkMasterMask(9, 0x7);
    QCOMPARE(oMode.dwGetClkMasterMask(8), 0x5u);
    QCOMPARE(oMode.dwGetClkMasterMask(9), 0u);
    oMode.vSetTrigMasterMask(9, 0x7);
    QCOMPARE(oMode.dwGetSetupTrigMasterMask(9), 0u);
    oMode.vSetInfoTrigMasterMask(9, 0x7);
    QCOMPARE(oMode.adwTrigMasterMask.size(), 9);
    QCOMPARE(oMode.adwSetTrigMasterMask.size(), 9);

    oMode.dwMode = 0x10;
    oMode.dwABADivider = 4;
    oMode.dwClkMaster = 1;
    oMode.dwSetupFlags = 0x11;
    oMode.vSetTrigMasterMask(3, 0x9);
    // Resetting clears what was requested, including the trigger master words, but keeps what was
    // stored through the info setters. Clock master word 8 therefore still reads 0x5 afterwards.
    oMode.vResetSetup();
    QCOMPARE(oMode.dwMode + oMode.dwABADivider + oMode.dwClkMaster + oMode.dwSetupFlags, 0u);
    QCOMPARE(oMode.dwGetSetupTrigMasterMask(3), 0u);
    QCOMPARE(oMode.dwGetClkMasterMask(8), 0x5u);  // the information stays
}

void QvxSettingObjectsTest::modeRecord()
{
    QVX_SettingMode oMode;
    oMode.dwMode = 0x20;
    oMode.dwABADivider = 16;
    oMode.dwClkMaster = 0x2;
    oMode.dwSetupFlags = 0x14;
    // Each of the nine words gets its own value, 0x100 to 0x108, so a shifted or repeated word in
    // the record is noticed.
    for (uint32_t i = 0; i < 9; ++i)
        oMode.vSetTrigMasterMask(i, 0x100 + i);
    ST_QVXE_MODESET stGot = tSentinelRecord<ST_QVXE_MODESET>();
    oMode.vGetSettings(stGot);
    ST_QVXE_MODESET stWant;
    uint32_t* pdw = pdwWords(stWant);
    pdw[0] = 0x20;
    pdw[1] = 16;
    pdw[2] = 0x2;
    for (uint32_t i = 0; i < 9; ++i)
        pdw[3 + i] = 0x100 + i;
    // The nine trigger master words fill positions 3 to 11, which puts the setup flags at 12.
    pdw[12] = 0x14;
    QVX_COMPARE_WORDS(stGot, stWant);
}

void QvxSettingObjectsTest::modeNames()
{
    QCOMPARE(QVX_SettingMode::sGetModeName(0x1), QStringLiteral("KRV_REC_STD_SINGLE"));
    QCOMPARE(QVX_SettingMode::sGetModeName(0x8000), QStringLiteral("KRV_REP_STD_SINGLERESTART"));
    QCOMPARE(QVX_SettingMode::sGetModeName(0x400000), QStringLiteral("KRV_REC_FIFO_AVERAGE_16BIT"));
    QCOMPARE(QVX_SettingMode::sGetModeName(0x4000), QStringLiteral("KRV_REP_STD_CONTINUOUS"));
    // A value without a name gives an empty string. The same holds for 0x3 below, which combines
    // two mode bits and is not looked up bit by bit.
    QCOMPARE(QVX_SettingMode::sGetModeName(0x2000000), QString());
    QCOMPARE(QVX_SettingMode::sGetModeName(0x3), QString());
}

void QvxSettingObjectsTest::timestampRecord()
{
    QVX_SettingTimestamp oStamp;
    ST_QVXE_TIMESTAMPSET stGot = tSentinelRecord<ST_QVXE_TIMESTAMPSET>();
    oStamp.vGetSettings(stGot);
    ST_QVXE_TIMESTAMPSET stWant;
    // An untouched object exports mode 0, reference clock 1 and timeout 0. The middle word is the
    // one default that is not zero.
    const uint32_t adwNew[3] = {0, 1, 0};
    std::memcpy(pdwWords(stWant), adwNew, sizeof(adwNew));
    QVX_COMPARE_WORDS(stGot, stWant);

    // stGot still holds the defaults from the first export, so the second call has to overwrite
    // all three words.
    oStamp.dwTSMode = 0x102;
    oStamp.dwTSRefClk = 7;
    oStamp.dwTSRefClkTimeout = 30;
    oStamp.vGetSettings(stGot);
    const uint32_t adwSet[3] = {0x102, 7, 30};
    std::memcpy(pdwWords(stWant), adwSet, sizeof(adwSet));
    QVX_COMPARE_WORDS(stGot, stWant);
}

void QvxSettingObjectsTest::pulseGenerators()
{
    QVX_SettingPulseGenerator oGen;
    QCOMPARE(oGen.aoGenerator.size(), 4);
    // The mask starts with bits set to show that the call assigns the result and does not merge it
    // into the old content.
    ST_QVXE_PULSEGENMASK stMask{0xFFFF};
    QCOMPARE(oGen.dwGetEnableMask(stMask), 0u);
    QCOMPARE(stMask.dwMask, 0u);
    oGen.aoGenerator[0].bEnabled = true;
    oGen.aoGenerator[2].bEnabled = true;
    // Generator n stands for bit n: generators 0 and 2 give 1 + 4 = 5, both as return value and in
    // the record.
    QCOMPARE(oGen.dwGetEnableMask(stMask), 5u);
    QCOMPARE(stMask.dwMask, 5u);

    // Texts and values are parallel lists, so entry i of one belongs to entry i of the other.
    // Changing one list requires the same change in the other.
    QCOMPARE(QVX_SettingPulseGenerator::oGetModeTexts(),
             QStringList({"Gated", "Triggered", "Singleshot"}));
    QCOMPARE(QVX_SettingPulseGenerator::oGetModeValues(), QList<uint32_t>({1, 2, 3}));
    QCOMPARE(QVX_SettingPulseGenerator::oGetMuxTexts(),
             QStringList({"Unused", "Run state", "Arm state"}));
    QCOMPARE(QVX_SettingPulseGenerator::oGetMuxValues(), QList<uint32_t>({0, 1, 2}));
    QCOMPARE(QVX_SettingPulseGenerator::oGetTrigSourceValues(),
             QList<uint32_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(QVX_SettingPulseGenerator::oGetTrigSourceTexts(),
             QStringList({"Unused", "Manual", "Card trigger", "Pulse Generator 0",
                          "Pulse Generator 1", "Pulse Generator 2", "Pulse Generator 3", "XIO0",
                          "XIO1", "XIO2", "XIO3"}));
}

// A generator is not offered itself or the XIO line of its own number as a source. For generator 2
// the eleven texts shrink to nine, without "Pulse Generator 2" and "XIO2".
void QvxSettingObjectsTest::pulseGeneratorTrigSources_data()
{
    QTest::addColumn<uint>("generator");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("2") << 2u
                       << QStringList({"Unused", "Manual", "Card trigger", "Pulse Generator 0",
                                       "Pulse Generator 1", "Pulse Generator 3", "XIO0", "XIO1",
                                       "XIO3"});
    QTest::newRow("0") << 0u
                       << QStringList({"Unused", "Manual", "Card trigger", "Pulse Generator 1",
                                       "Pulse Generator 2", "Pulse Generator 3", "XIO1", "XIO2",
                                       "XIO3"});
    QTest::newRow("3") << 3u
                       << QStringList({"Unused", "Manual", "Card trigger", "Pulse Generator 0",
                                       "Pulse Generator 1", "Pulse Generator 2", "XIO0", "XIO1",
                                       "XIO2"});
    // Index 4 is past the last generator, so nothing is filtered out.
    QTest::newRow("4 keeps all") << 4u << QVX_SettingPulseGenerator::oGetTrigSourceTexts();
}

void QvxSettingObjectsTest::pulseGeneratorTrigSources()
{
    QFETCH(uint, generator);
    QFETCH(QStringList, texts);
    QCOMPARE(QVX_SettingPulseGenerator::oGetTrigSourceTexts(generator), texts);
}

void QvxSettingObjectsTest::pulseGeneratorRecord()
{
    QVX_SettingPulseGenerator oGen;
    QVX_SettingPulseGenerator::Generator& o = oGen.aoGenerator[1];
    // Length and delay exceed 32 bits and have different halves, so a truncated value or swapped
    // halves would show up in the record.
    o.qwLen = 0x100000002ull;
    o.qwHigh = 3;
    o.qwDelay = 0x500000004ull;
    o.qwLoops = 6;
    o.dwMux1 = 2;   // arm state
    o.dwMux2 = 9;   // XIO2
    o.dwConfig = 0xC;
    o.dwMode = 3;   // single shot
    ST_QVXE_PULSEGENSET stGot = tSentinelRecord<ST_QVXE_PULSEGENSET>();
    oGen.vGetSettings(1, stGot);
    // The engine record: four 64-bit values, then the configuration word,
    // Mux1, Mux2 and the mode (what the card writes to its configuration,
    // multiplexer and mode registers).
    ST_QVXE_PULSEGENSET stWant;
    // Each 64-bit value takes two words, low half first: 0x100000002 becomes 2, 1 and 0x500000004
    // becomes 4, 5. The high count and the loops fit into the low half, hence the zeros after 3
    // and 6.
    const uint32_t adwWords[12] = {2, 1, 3, 0, 4, 5, 6, 0, 0xC, 2, 9, 3};
    std::memcpy(pdwWords(stWant), adwWords, sizeof(adwWords));
    QVX_COMPARE_WORDS(stGot, stWant);

    // A generator beyond the four leaves the record alone.
    ST_QVXE_PULSEGENSET stUntouched = tSentinelRecord<ST_QVXE_PULSEGENSET>();
    oGen.vGetSettings(4, stUntouched);
    QVX_COMPARE_WORDS(stUntouched, tSentinelRecord<ST_QVXE_PULSEGENSET>());
}

void QvxSettingObjectsTest::directAccessEntry()
{
    DirectDriverAccessEntry oEntry;
    // Type 1 stores the value in the 64-bit slot. 0x100000000 needs 33 bits, so the test would
    // fail if it passed through a 32-bit variable on the way.
    oEntry.vInit(3, 1, 1, 700, 1, 0x100000000LL, true, true, QStringLiteral("wide"));
    QCOMPARE(oEntry.qwValue, 0x100000000LL);
    QCOMPARE(oEntry.dwValue, 0);
    QCOMPARE(oEntry.dValue, 0.0);
    QCOMPARE(oEntry.dwRow, 3u);
    QCOMPARE(oEntry.dwDevice, 1u);
    QCOMPARE(oEntry.dwRegister, 700u);
    QVERIFY(oEntry.bHex && oEntry.bActive);
    QCOMPARE(oEntry.sText, QStringLiteral("wide"));

    // Type 0 keeps the low 32 bits only, in the 32-bit slot.
    oEntry.vInit(0, 0, 0, 701, 0, 0x1FFFFFFFFLL, false, false, QString());
    // The low half of 0x1FFFFFFFF is 0xFFFFFFFF, which reads as -1 in the signed slot.
    QCOMPARE(oEntry.dwValue, -1);
    // The entry is reused, so this also proves that the 64-bit value from the first vInit was
    // cleared.
    QCOMPARE(oEntry.qwValue, 0LL);
    QVERIFY(!oEntry.bHex && !oEntry.bActive);

    oEntry.vInitDouble(2, 4, 1, 702, false, 2, true, 2.5, QStringLiteral("gain"));
    QCOMPARE(oEntry.dwType, 2u);
    QCOMPARE(oEntry.dValue, 2.5);
    // The -1 left by the previous vInit must be gone: only the slot that belongs to the type may
    // hold a value.
    QCOMPARE(oEntry.dwValue, 0);
    QCOMPARE(oEntry.qwValue, 0LL);
    QCOMPARE(oEntry.dwDevice, 4u);
    QCOMPARE(oEntry.dwWrite, 1u);
}

void QvxSettingObjectsTest::directAccessList()
{
    DirectDriverAccessList oList;
    QCOMPARE(oList.dwFirstWord, 0u);
    QCOMPARE(oList.dwAccessMode, 1u);
    QCOMPARE(oList.poGetEntry(0), nullptr);
    // Clearing an empty list must be allowed and leave the count at 0.
    oList.vClear();
    QCOMPARE(oList.iGetCount(), 0);

    // Ownership passes to the list with vAddEntry, so the test never deletes these entries and
    // does not use the pointers again after vClear.
    auto* poFirst = new DirectDriverAccessEntry;
    auto* poSecond = new DirectDriverAccessEntry;
    oList.vAddEntry(poFirst);
    oList.vAddEntry(poSecond);
    QCOMPARE(oList.poGetEntry(0), poFirst);
    QCOMPARE(oList.poGetEntry(1), poSecond);
    QCOMPARE(oList.poGetEntry(2), nullptr);
    QCOMPARE(oList.poGetEntry(-1), nullptr);

    // Changed from its initial 1 first, as otherwise a vClear that reset the header words would go
    // unnoticed.
    oList.dwAccessMode = 2;
    oList.vClear();
    QCOMPARE(oList.iGetCount(), 0);
    QCOMPARE(oList.poGetEntry(0), nullptr);
    QCOMPARE(oList.dwAccessMode, 2u);  // header words stay
    // The list deletes what it still owns when it goes.
    oList.vAddEntry(new DirectDriverAccessEntry);
}

// Generates a main without an application object, so tests added here cannot rely on an event
// loop. The moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(QvxSettingObjectsTest)
#include "qvxsettingobjects_test.moc"
