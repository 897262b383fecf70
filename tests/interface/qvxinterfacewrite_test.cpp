// SPDX-License-Identifier: GPL-3.0-or-later
// The engine writer and the engine-settings reader: the id map, the
// record fields each writer fills (on the writer's own buffers, with no
// engine), and round trips through the real engine on the demo cards.
#include <QDir>
#include <QtTest>

#include <cstring>
#include <memory>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "qvxe_krvm_regs.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Gives the tests the records the writer sent.
class ProbeWriter : public QVX_InterfaceWrite
{
public:
    using QVX_InterfaceWrite::QVX_InterfaceWrite;
    // The accessors return references into the writer's own record buffers, so each shows the
    // latest write of its kind. Check a record before the next write of that kind replaces it.
    const ST_QVXE_CLKSET& roClk() const { return m_stClkSet; }
    const ST_QVXE_TRIGSET& roTrig() const { return m_stTrigSet; }
    const ST_QVXE_CHMASKSET& roChMask() const { return m_stChMaskSet; }
    const ST_QVXE_AISET& roAI() const { return m_stAISet; }
    const ST_QVXE_DISET& roDI() const { return m_stDISet; }
    const ST_QVXE_MEMSET& roMem() const { return m_stMemSet; }
};

// Expected answer for internal ids that have no engine counterpart. It is also the id that goes
// out to the engine when such an entry is written, see engineSettingWriteAndReadBack.
constexpr uint32_t kNoId = QVX_InterfaceIO::kNoEngineSetting;

}  // namespace

// The slots share one engine that holds card 0 and the one QVX_Settings instance, so a value
// written by one test is still there in the next. Qt Test runs the slots in the order declared
// here and feeds each one from the slot of the same name ending in _data.
class QVX_InterfaceWriteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void engineIdMap_data();
    void engineIdMap();
    void internalIdMap_data();
    void internalIdMap();
    void wordPairs();
    void groupWords_data();
    void groupWords();
    void latin1Text();
    void clockRateAndCopyBack();
    void triggerStyleAndSourceSelected();
    void channelMaskAndDifferentialOffset();
    void engineSettingsRead();
    void engineSettingRefusals();
    void engineSettingWriteAndReadBack();
    void setupRoundTrip_data();
    void setupRoundTrip();
    void engineRefusals_data();
    void engineRefusals();
    void hardwareInfo_data();
    void hardwareInfo();
    void driverVersions();
    void timestampReadBack();
    void digitalLineRoundTrip();

private:
    // Scratch directory that serves as home directory and as the place of the engine log; it is
    // emptied at the start of a run.
    QString m_sDir;
    // Stays null when initTestCase stops at a failed check before the engine starts, which is why
    // cleanupTestCase tests it before stopping.
    QVXE_HANDLE m_hEngine = nullptr;
};

void QVX_InterfaceWriteTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterfacewrite";
    // Files left by an earlier run would otherwise be found in the home directory that is set
    // below.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // A home of its own: the simulated driver library's built-in demo cards.
    qputenv("HOME", m_sDir.toLocal8Bit());
    // The environment has to be complete before the engine starts and looks for hardware, so both
    // variables are set ahead of those calls.
    qputenv("QVX_KRVM_SIM_PACING", "0");
    // The path gets a named variable because constData() points into it and must stay valid for
    // the whole start call.
    const QByteArray abLog = (m_sDir + "/engine_log.txt").toLocal8Bit();
    m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(m_hEngine);
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
    // Other tests build on this count: slots 0 to 2 are the three rows of hardwareInfo, and device
    // 3 is the first one beyond the end in engineRefusals.
    QCOMPARE(dwDevices, 3u);
    // The demo cards share no sync module: one card per engine.
    const uint32_t adwMask[QVXE_DEVMASK_WORDS] = {0x1};
    // Bit 0 of the mask takes card 0 only. The "no card held" row of engineRefusals relies on
    // this, as device 1 exists but is not locked here.
    QCOMPARE(QVXHW_dwLockHardware(m_hEngine, adwMask), 0u);
}

void QVX_InterfaceWriteTest::cleanupTestCase()
{
    if (m_hEngine)
        QVXEng_Stop(m_hEngine);
    // The readers and writers of the tests were given this instance, so it goes last, after they
    // and the engine are gone.
    QVX_Settings::vDeleteInstance();
}

// The rows sit at the edges of the id ranges and at the holes. From 3 to 25 the engine id is 20000
// plus the internal id less 3, so 14 gives 20011 and 25 gives 20022, while 15, which would be
// 20012, has no engine setting.
void QVX_InterfaceWriteTest::engineIdMap_data()
{
    QTest::addColumn<uint>("dwInternal");
    QTest::addColumn<uint>("dwEngine");
    QTest::newRow("0") << 0u << 10000u;
    QTest::newRow("2") << 2u << 10002u;
    QTest::newRow("3") << 3u << 20000u;
    QTest::newRow("14") << 14u << 20011u;
    QTest::newRow("15 none") << 15u << kNoId;
    QTest::newRow("16") << 16u << 20013u;
    QTest::newRow("25") << 25u << 20022u;
    QTest::newRow("26") << 26u << 30000u;
    QTest::newRow("27") << 27u << 30001u;
    // The sequence breaks here: 28 gives 30005, while 29 and 31 fall back to 30002 and 30004, and
    // 32 goes on with 30006. A plain offset for this range would fail on these rows.
    QTest::newRow("28") << 28u << 30005u;
    QTest::newRow("29") << 29u << 30002u;
    QTest::newRow("31") << 31u << 30004u;
    QTest::newRow("32") << 32u << 30006u;
    QTest::newRow("33 none") << 33u << kNoId;
    QTest::newRow("199 none") << 199u << kNoId;
    QTest::newRow("200") << 200u << 40001u;
    QTest::newRow("201") << 201u << 40002u;
    QTest::newRow("202 beyond") << 202u << kNoId;
}

void QVX_InterfaceWriteTest::engineIdMap()
{
    QFETCH(uint, dwInternal);
    QFETCH(uint, dwEngine);
    QCOMPARE(QVX_InterfaceIO::dwEngineSettingId(dwInternal), dwEngine);
}

// The way back answers 0 for an id it does not know, and not kNoId. The pair 30005 and 30002
// covers the break in sequence of the forward map, and 20012 covers the hole left by internal id
// 15.
void QVX_InterfaceWriteTest::internalIdMap_data()
{
    QTest::addColumn<uint>("dwEngine");
    QTest::addColumn<uint>("dwInternal");
    QTest::newRow("20000") << 20000u << 3u;
    QTest::newRow("20012 gap") << 20012u << 0u;
    QTest::newRow("30005") << 30005u << 28u;
    QTest::newRow("30002") << 30002u << 29u;
    QTest::newRow("40001") << 40001u << 200u;
    QTest::newRow("unknown") << 12345u << 0u;
    QTest::newRow("none") << kNoId << 0u;
}

void QVX_InterfaceWriteTest::internalIdMap()
{
    QFETCH(uint, dwEngine);
    QFETCH(uint, dwInternal);
    QCOMPARE(QVX_InterfaceIO::dwInternalSettingId(dwEngine), dwInternal);
}

void QVX_InterfaceWriteTest::wordPairs()
{
    // The halves differ, 1 above and 5 below, so swapped words would show at once.
    const uint64_t qwValue = (1ull << 32) + 5;
    uint32_t dwHigh = 0, dwLow = 0;
    QVX_InterfaceIO::vToHL(qwValue, dwHigh, dwLow);
    QCOMPARE(dwHigh, 1u);
    QCOMPARE(dwLow, 5u);
    QCOMPARE(QVX_InterfaceIO::qwFromHL(1, 5), qwValue);
    // All bits set would reveal a high word that is shifted in 32 bits only, or halves that
    // disturb each other when they are joined.
    QCOMPARE(QVX_InterfaceIO::qwFromHL(0xFFFFFFFF, 0xFFFFFFFF), ~0ull);
}

void QVX_InterfaceWriteTest::groupWords_data()
{
    QTest::addColumn<quint64>("qwMask");
    QTest::addColumn<uint>("dwLine");
    QTest::addColumn<uint>("dwGroup");
    QTest::addColumn<uint>("dwIndex");
    QTest::addColumn<uint>("dwWord");
    const quint64 qw = 0x89ABCDEF12345678ull;
    QTest::newRow("16, line 17") << qw << 17u << 16u << 1u << 0x1234u;
    QTest::newRow("16, line 3") << qw << 3u << 16u << 0u << 0x5678u;
    QTest::newRow("32, line 17") << qw << 17u << 32u << 0u << 0x12345678u;
    QTest::newRow("32, line 40") << qw << 40u << 32u << 1u << 0x89ABCDEFu;
    // A group of 64 lines does not fit the 32-bit result, so the expected word is the lower half
    // of the mask.
    QTest::newRow("64, line 5") << qw << 5u << 64u << 0u << 0x12345678u;
    QTest::newRow("8, line 63") << qw << 63u << 8u << 7u << 0x89u;
    // A group size of 0 must give index 0 and an empty word instead of a division by zero.
    QTest::newRow("0, line 9") << qw << 9u << 0u << 0u << 0u;
}

void QVX_InterfaceWriteTest::groupWords()
{
    QFETCH(quint64, qwMask);
    QFETCH(uint, dwLine);
    QFETCH(uint, dwGroup);
    QFETCH(uint, dwIndex);
    QFETCH(uint, dwWord);
    QCOMPARE(QVX_InterfaceWrite::dwGroupIndex(dwLine, dwGroup), dwIndex);
    QCOMPARE(QVX_InterfaceWrite::dwGroupWord(qwMask, dwLine, dwGroup), dwWord);

    // The same through the writer: line 17 of a card with this group size.
    ProbeWriter oWriter;
    QVX_Device oDevice;
    // The group size comes from the device object, so the writer has to derive the same word from
    // it as the static helper does from its argument.
    oDevice.m_wDigSyncGroups = static_cast<uint16_t>(dwGroup);
    QVX_DevDIChannel oLine(1);
    oLine.vSetThreshold(1500);
    QVX_SettingTrigger oTrigger(true);
    // The pattern word carries the levels; which lines take part is the
    // AND mask's (a LOW line must not reach the card as HIGH).
    oTrigger.qwPatternLevelMask = qwMask;
    // With all lines enabled, a writer that sent the enable mask in place of the levels would
    // produce all ones and miss the expected word.
    oTrigger.qwPatternEnableMask = ~0ull;
    // The edge mask is the complement of the levels, so that a mix-up of the two words in the
    // record is noticed for every group size except 0.
    oTrigger.qwEdgeEnableMask = ~qwMask;
    // The result is not checked: this writer has no engine, and only the filled record matters
    // here.
    oWriter.dwWriteDISet(0, dwLine, oDevice, oLine, oTrigger);
    QCOMPARE(oWriter.roDI().dwTrigPattern, dwWord);
    QCOMPARE(oWriter.roDI().dwTrigEnEdge, QVX_InterfaceWrite::dwGroupWord(~qwMask, dwLine, dwGroup));
    QCOMPARE(oWriter.roDI().lThreshold, 1500);
}

void QVX_InterfaceWriteTest::latin1Text()
{
    // The text mixes a plain letter, a Latin-1 letter, a character outside Latin-1 and one that
    // takes two UTF-16 units.
    const QString sText = QStringLiteral("a\u00e9\u20acb") + QString::fromUcs4(U"\U0001F600");
    const QByteArray oBytes = QVX_InterfaceWrite::oToLatin1(sText);
    // Latin-1 has a byte for the second character, 0xE9, and none for the euro sign, which becomes
    // a question mark. The last character is a surrogate pair and still gives a single question
    // mark, so the replacement goes by character and not by UTF-16 unit.
    QCOMPARE(oBytes, QByteArray("a\xe9?b?"));
}

void QVX_InterfaceWriteTest::clockRateAndCopyBack()
{
    ProbeWriter oWriter;  // no engine: the call fails, the buffer is kept
    QVX_SettingClk oClk;
    // The fraction is cut off and not rounded: 1999.9 must reach the record as 1999, not as 2000.
    oClk.dEffSampleRate = 1999.9;
    oClk.qwSampleRate = 5000;
    // This flag chooses the source of the rate in the record. While it is false, the effective
    // rate is sent and the 5000 in qwSampleRate is ignored.
    oClk.bSetRateSelected = false;
    // A marker value that cannot come from the zeroed buffer, so the later check for 0 proves that
    // the setting was overwritten.
    oClk.qwSetSampleRate = 77;
    oClk.dwDivider = 3;
    oClk.dwEdge = 2;
    QVERIFY(oWriter.dwWriteClkSet(0, oClk) != 0);
    QCOMPARE(oWriter.roClk().qwSampleRate, 1999ull);
    QCOMPARE(oWriter.roClk().dwDivider, 3u);
    QCOMPARE(oWriter.roClk().dwClockFlags2, 2u);
    // Copied back also on failure: the buffer's (still zero) set rate.
    QCOMPARE(oClk.qwSetSampleRate, 0ull);
    QVERIFY(!oClk.bSpecialClock);

    // The same object with only the flag turned over: now the 5000 goes out and the effective rate
    // no longer counts.
    oClk.bSetRateSelected = true;
    oWriter.dwWriteClkSet(0, oClk);
    QCOMPARE(oWriter.roClk().qwSampleRate, 5000ull);
}

void QVX_InterfaceWriteTest::triggerStyleAndSourceSelected()
{
    ProbeWriter oWriter;
    QVX_SettingTrigger oTrig;
    // Slots 0 and 1 external lines, slot 2 a multi-purpose line.
    oTrig.adwSrcInfo[0] = 0x8000;
    // The source info tells the writer which kind of line a slot holds, and with that which bit of
    // the OR and AND words belongs to it.
    oTrig.adwSrcInfo[1] = 0x8000;
    oTrig.adwSrcInfo[2] = 0x40000000;
    for (uint32_t i = 0; i < 3; ++i)
        oTrig.vSetExtMode(i, 0x1);
    // In this style the writer sends a mode only for slots that the OR or AND word selects, so two
    // of the three equal modes set above must vanish from the record.
    oTrig.vSetTrigStyle(QVX_SettingTrigger::STYLE_SINGLE);
    oTrig.vClearChMasks();
    oTrig.dwTrigOR = 0x4;  // second external line only
    oTrig.dwTrigAND = 0;
    oWriter.dwWriteTrigSet(0, oTrig);
    QCOMPARE(oWriter.roTrig().adwExtTrigger[0], 0u);
    QCOMPARE(oWriter.roTrig().adwExtTrigger[1], 0x1u);
    QCOMPARE(oWriter.roTrig().adwExtTrigger[2], 0u);
    QVERIFY(oWriter.bIsTrigSourceSelected());
    // The unselected slot was cleared in the record only. The setting keeps its mode, so selecting
    // the line again later brings it back.
    QCOMPARE(oTrig.dwGetExtMode(0), 0x1u);

    // With the OR and AND words and the channel masks all empty, no source is left. The flag must
    // fall back to false, which shows that it is worked out anew by each write.
    oTrig.dwTrigOR = 0;
    oWriter.dwWriteTrigSet(0, oTrig);
    QVERIFY(!oWriter.bIsTrigSourceSelected());
    // A single bit in the second channel AND word is enough to count as a source, although the OR
    // and AND words are still 0.
    oTrig.vSetChAndMask(1, 0x10);
    oWriter.dwWriteTrigSet(0, oTrig);
    QVERIFY(oWriter.bIsTrigSourceSelected());

    oTrig.vSetChAndMask(1, 0);
    // In this style the modes go out as they stand. Slots 0 and 2 reach the record with 0x1 even
    // though nothing selects them, which the round trip of the trigger record depends on.
    oTrig.dwTrigStyle = QVX_SettingTrigger::STYLE_SELECT;
    oWriter.dwWriteTrigSet(0, oTrig);
    QCOMPARE(oWriter.roTrig().adwExtTrigger[0], 0x1u);
    QCOMPARE(oWriter.roTrig().adwExtTrigger[2], 0x1u);
}

void QVX_InterfaceWriteTest::channelMaskAndDifferentialOffset()
{
    ProbeWriter oWriter;
    QVX_SettingChMask oMask;
    oMask.adwAIMask = {0x5};
    // An empty list must give a zero word in the record and must not be read past its end. The
    // digital mask below, with one entry for two words, checks the same for a list that is too
    // short.
    oMask.adwAOMask.clear();
    oMask.adwDIMask = {0xF0};
    oWriter.dwWriteChMaskSet(0, oMask);
    QCOMPARE(oWriter.roChMask().adwAIMask[0], 0x5u);
    QCOMPARE(oWriter.roChMask().adwAOMask[0], 0u);
    QCOMPARE(oWriter.roChMask().adwDIMask[0], 0xF0u);
    QCOMPARE(oWriter.roChMask().adwDIMask[1], 0u);

    QVX_DevAIChannel oChannel(1);
    oChannel.vSetOffset(250);
    // A differential input has no offset: both the channel's getter and the record give 0,
    // although 250 was set just before.
    oChannel.vSetInputFlags(KRVM_AI_DIFF);
    oWriter.dwWriteAISet(0, 1, oChannel);
    QCOMPARE(oWriter.roAI().lOffset, oChannel.lGetOffset());
    QCOMPARE(oWriter.roAI().lOffset, 0);
}

void QVX_InterfaceWriteTest::engineSettingsRead()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The orphan check below needs a settings object without entry 5, whatever earlier code has
    // put into the shared instance.
    poSettings->vClearInternalSettings();
    QVX_InterfaceRead oReader(poSettings, m_hEngine);

    // A dependent read before its parent exists gets no parent.
    auto* poOrphan = new QVX_InternalSettingInt(6);
    QCOMPARE(oReader.dwReadEngineSetting(poOrphan), 0u);
    QVERIFY(!poOrphan->poGetParent());
    // This entry was never added to the settings, so the test has to free it; the entries added
    // further down are left to the settings object.
    delete poOrphan;

    auto* poParent = new QVX_InternalSettingBool(5);
    QCOMPARE(oReader.dwReadEngineSetting(poParent), 0u);
    // The parent has to be in the settings before entry 6 is read, because the reader links the
    // two during the read.
    poSettings->vAddInternalSetting(poParent);
    QCOMPARE(poParent->sGetName(), QString("CacheAutoSetup"));
    QVERIFY(poParent->bGetDefault());

    auto* poInt = new QVX_InternalSettingInt(6);
    QCOMPARE(oReader.dwReadEngineSetting(poInt), 0u);
    poSettings->vAddInternalSetting(poInt);
    QCOMPARE(poInt->sGetName(), QString("CacheRawData_MB"));
    QCOMPARE(poInt->lGetDefault(), 128);
    QCOMPARE(poInt->lGetMin(), 1);
    QCOMPARE(poInt->poGetParent(), poParent);
    // Exactly one dependent: the orphan read earlier, which had the same id, must not have left an
    // entry behind.
    QCOMPARE(poParent->voGetDependents().size(), 1);
    QCOMPARE(poParent->voGetDependents().at(0).first, poInt);

    auto* poDouble = new QVX_InternalSettingDouble(12);
    QCOMPARE(oReader.dwReadEngineSetting(poDouble), 0u);
    QCOMPARE(poDouble->sGetName(), QString("SplitSize_MB"));
    QVERIFY(poDouble->bIsHidden());
    delete poDouble;

    QVX_InternalSettingString oString(2);
    QCOMPARE(oReader.dwReadEngineSetting(&oString), 0u);
    QCOMPARE(oString.sGetName(), QString("LogPath"));
    QVERIFY(!oString.sGetValue().isEmpty());
}

void QVX_InterfaceWriteTest::engineSettingRefusals()
{
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), m_hEngine);
    // Internal id 15 has no engine setting: the engine's refusal, entry kept.
    QVX_InternalSettingInt oNone(15, 42);
    // Name and value act as markers. A refused read has to leave both as they were, so a caller
    // never sees a half-filled entry.
    oNone.vSetName("kept");
    QCOMPARE(oReader.dwReadEngineSetting(&oNone), 0x40005u);
    QCOMPARE(oNone.lGetValue(), 42);
    QCOMPARE(oNone.sGetName(), QString("kept"));
    // A bool setting asked into an int entry.
    QVX_InternalSettingInt oWrong(5, 3);
    // Entry 5 is the bool read in engineSettingsRead. The error is the reader's own constant, and
    // the value 3 must survive the mismatch.
    QCOMPARE(oReader.dwReadEngineSetting(&oWrong), QVX_InterfaceRead::kErrSettingClass);
    QCOMPARE(oWrong.lGetValue(), 3);
}

void QVX_InterfaceWriteTest::engineSettingWriteAndReadBack()
{
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), m_hEngine);
    QVX_InterfaceWrite oWriter(QVX_Settings::poGetInstance(), m_hEngine);
    // 17: InterpolationFactor (int), 24: SynchronousIOOnly (bool).
    QVX_InternalSettingInt oFactor(17);
    QCOMPARE(oReader.dwReadEngineSetting(&oFactor), 0u);
    oFactor.vSetValue(3);
    QCOMPARE(oWriter.dwWriteEngineSetting(oFactor), 0u);
    // A fresh entry takes the read, so the 3 can only have come from the engine.
    QVX_InternalSettingInt oBack(17);
    QCOMPARE(oReader.dwReadEngineSetting(&oBack), 0u);
    QCOMPARE(oBack.lGetValue(), 3);
    // The engine is shared with the tests that follow, so the factor does not stay at 3.
    oFactor.vSetValue(1);
    QCOMPARE(oWriter.dwWriteEngineSetting(oFactor), 0u);

    QVX_InternalSettingBool oSync(24);
    QCOMPARE(oReader.dwReadEngineSetting(&oSync), 0u);
    // The value is inverted and not set to a fixed state, so the write is a real change whatever
    // the engine held before.
    oSync.vSetValue(!oSync.bGetValue());
    QCOMPARE(oWriter.dwWriteEngineSetting(oSync), 0u);
    QVX_InternalSettingBool oSyncBack(24);
    QCOMPARE(oReader.dwReadEngineSetting(&oSyncBack), 0u);
    QCOMPARE(oSyncBack.bGetValue(), oSync.bGetValue());

    // Unmapped ids are still sent; the engine's answer comes back as it is.
    QVX_InternalSettingInt oNone(15, 1);
    // The expected code comes from a direct call with the same id and value, so the test does not
    // depend on which code the engine picks.
    QCOMPARE(oWriter.dwWriteEngineSetting(oNone), QVXSet_dwSetValue(m_hEngine, kNoId, 1));
}

// The round trip: each record the engine holds goes into the setting or
// channel object, out through the writer and back; the engine must hold
// what was written.
void QVX_InterfaceWriteTest::setupRoundTrip_data()
{
    QTest::addColumn<uint>("dwStructId");
    QTest::addColumn<uint>("dwDevice");
    QTest::newRow("MODESET") << QVXE_SID_MODESET << 0u;
    QTest::newRow("CHMASKSET") << QVXE_SID_CHMASKSET << 0u;
    QTest::newRow("CLKSET") << QVXE_SID_CLKSET << 0u;
    QTest::newRow("TRIGSET") << QVXE_SID_TRIGSET << 0u;
    QTest::newRow("MEMSET") << QVXE_SID_MEMSET << 0u;
    QTest::newRow("AISET") << QVXE_SID_AISET << 0u;
}

// Two kinds of case share this body. Mode and trigger records are written back unchanged and
// compared byte by byte after the switch; the other cases compare single fields and return on
// their own.
void QVX_InterfaceWriteTest::setupRoundTrip()
{
    QFETCH(uint, dwStructId);
    QFETCH(uint, dwDevice);
    QVX_InterfaceWrite oWriter(QVX_Settings::poGetInstance(), m_hEngine);
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), m_hEngine);
    uint32_t dwResult = 0;
    QByteArray oSent;
    QByteArray oBack;
    // QCOMPARE leaves only the lambda when it fails. The failure is recorded, but the case goes on
    // with the zeroed record it passed in.
    auto fnRead = [&](void* pBuffer, uint32_t dwSize, uint32_t dwIndex) {
        QCOMPARE(QVXHW_GetCurrentSetup(m_hEngine, dwDevice, dwStructId, dwIndex, pBuffer, dwSize), 0u);
    };
    switch (dwStructId) {
    case QVXE_SID_MODESET: {
        ST_QVXE_MODESET st{};
        fnRead(&st, sizeof(st), 0);
        QVX_SettingMode oMode;
        oMode.dwMode = st.dwMode;
        oMode.dwABADivider = st.dwABADivider;
        oMode.dwClkMaster = st.dwClkMaster;
        oMode.dwSetupFlags = st.dwFlags;
        for (uint32_t i = 0; i < QVXE_DEVMASK_WORDS; ++i)
            oMode.vSetTrigMasterMask(i, st.adwTrigMasterMask[i]);
        dwResult = oWriter.dwWriteModeSet(dwDevice, oMode);
        // This is the record as the engine held it before the write, not the writer's buffer. A
        // nonzero field that gets lost on the way through the setting or the writer shows up as a
        // difference.
        oSent = QByteArray(reinterpret_cast<const char*>(&st), sizeof(st));
        QVX_SettingMode oModeBack;
        QCOMPARE(oReader.dwReadModeSet(dwDevice, 0, oModeBack), 0u);
        QCOMPARE(oModeBack.dwMode, oMode.dwMode);
        QCOMPARE(oModeBack.dwClkMaster, oMode.dwClkMaster);
        QCOMPARE(oModeBack.dwSetupFlags, oMode.dwSetupFlags);
        ST_QVXE_MODESET stBack{};
        fnRead(&stBack, sizeof(stBack), 0);
        oBack = QByteArray(reinterpret_cast<const char*>(&stBack), sizeof(stBack));
        break;
    }
    case QVXE_SID_CHMASKSET: {
        QVX_SettingChMask oMask;
        oMask.adwAIMask = {0x3};
        QCOMPARE(oWriter.dwWriteChMaskSet(dwDevice, oMask), 0u);
        ST_QVXE_CHMASKSET stBack{};
        fnRead(&stBack, sizeof(stBack), 0);
        QCOMPARE(stBack.adwAIMask[0], 0x3u);
        // The engine's set masks reached the setting.
        QCOMPARE(oMask.adwSetAIMask.value(0), stBack.adwSetAIMask[0]);
        QVX_SettingChMask oMaskBack;
        QCOMPARE(oReader.dwReadChMaskSet(dwDevice, 0, oMaskBack), 0u);
        QCOMPARE(oMaskBack.dwGetAIMask(0), 0x3u);
        QCOMPARE(oMaskBack.adwSetAIMask.value(0), stBack.adwSetAIMask[0]);
        return;
    }
    case QVXE_SID_CLKSET: {
        ST_QVXE_CLKSET st{};
        fnRead(&st, sizeof(st), 0);
        QVX_SettingClk oClk;
        oClk.dwClockMode = st.dwClockMode;
        oClk.dwClkSetupFlags = st.dwFlags;
        // Needed for the exact 10000000 to be sent; without it the writer would take the effective
        // rate, which is not set here.
        oClk.bSetRateSelected = true;
        oClk.qwSampleRate = 10000000;
        oClk.qwExternalClock = st.qwExternalClock;
        oClk.dwExtRefClock = st.dwRefClock;
        oClk.dwDivider = st.dwDivider;
        oClk.lThreshold = st.lThreshold;
        oClk.lDelay = st.lDelay;
        oClk.dwEdge = st.dwClockFlags2;
        QCOMPARE(oWriter.dwWriteClkSet(dwDevice, oClk), 0u);
        ST_QVXE_CLKSET stBack{};
        fnRead(&stBack, sizeof(stBack), 0);
        QCOMPARE(stBack.qwSampleRate, 10000000ull);
        QCOMPARE(stBack.dwClockMode, st.dwClockMode);
        // The engine answers the set rate in its stored setup, not in the
        // record it is handed: the setting keeps what the buffer holds.
        QVERIFY(stBack.qwSetSampleRate > 0);
        QVX_SettingClk oClkBack;
        QCOMPARE(oReader.dwReadClkSet(dwDevice, 0, oClkBack), 0u);
        QCOMPARE(oClkBack.qwSampleRate, 10000000ull);
        QCOMPARE(oClkBack.qwSetSampleRate, stBack.qwSetSampleRate);
        QCOMPARE(oClkBack.dwDivider, st.dwDivider);
        // The reader divides in whole numbers before it converts to double: a divider of 3 would
        // give 3333333 and no fraction. A divider of 0 gives 0.0 instead of a division by zero.
        QCOMPARE(oClkBack.dEffSampleRate,
                 st.dwDivider ? double(10000000ull / st.dwDivider) : 0.0);
        return;
    }
    case QVXE_SID_TRIGSET: {
        ST_QVXE_TRIGSET st{};
        fnRead(&st, sizeof(st), 0);
        QVX_SettingTrigger oTrig;
        // The single style would blank the modes of unselected slots, and the record could then no
        // longer match the one that was read.
        oTrig.dwTrigStyle = QVX_SettingTrigger::STYLE_SELECT;
        oTrig.dwTrigOR = st.dwTrigOR;
        oTrig.dwTrigAND = st.dwTrigAND;
        oTrig.qwPulseWidth = st.qwPulseWidth;
        oTrig.qwTrigDelay = st.qwTrigDelay;
        oTrig.qwTrigHoldoff = st.qwTrigHoldoff;
        for (uint32_t w = 0; w < 2; ++w) {
            oTrig.vSetChOrMask(w, st.adwChTrigOR[w]);
            oTrig.vSetChAndMask(w, st.adwChTrigAND[w]);
        }
        for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
            oTrig.vSetExtMode(i, st.adwExtTrigger[i]);
            oTrig.adwSrcOutModes[static_cast<int>(i)] = st.adwFlags[i];
            oTrig.vSetExtLevel0(i, st.alExtLevel[i][0]);
            oTrig.vSetExtLevel1(i, st.alExtLevel[i][1]);
            // The record holds a signed threshold and the setter takes an unsigned value; the cast
            // keeps the bits, so negative thresholds survive the trip.
            oTrig.vSetExtValue(i, static_cast<uint32_t>(st.alThreshold[i]));
        }
        for (uint32_t j = 0; j < QVXE_TRIG_PXIWORDS; ++j)
            oTrig.vSetRouting(j, st.adwPXIFlags[j]);
        dwResult = oWriter.dwWriteTrigSet(dwDevice, oTrig);
        oSent = QByteArray(reinterpret_cast<const char*>(&st), sizeof(st));
        QVX_SettingTrigger oTrigBack;
        QCOMPARE(oReader.dwReadTrigSet(dwDevice, 0, oTrigBack), 0u);
        QCOMPARE(oTrigBack.dwTrigOR, oTrig.dwTrigOR);
        QCOMPARE(oTrigBack.qwTrigHoldoff, oTrig.qwTrigHoldoff);
        for (uint32_t i = 0; i < QVXE_TRIG_INPUTS; ++i) {
            QCOMPARE(oTrigBack.dwGetExtMode(i), oTrig.dwGetExtMode(i));
            QCOMPARE(oTrigBack.lGetExtLevel0(i), oTrig.lGetExtLevel0(i));
        }
        ST_QVXE_TRIGSET stBack{};
        fnRead(&stBack, sizeof(stBack), 0);
        oBack = QByteArray(reinterpret_cast<const char*>(&stBack), sizeof(stBack));
        break;
    }
    case QVXE_SID_MEMSET: {
        ST_QVXE_MEMSET st{};
        fnRead(&st, sizeof(st), 0);
        QVX_SettingMem oMem;
        oMem.llMemSize = 16384;
        oMem.llPostTrigger = 8192;
        oMem.llSegmentSize = 16384;
        oMem.llLoops = 1;
        // The record stores 64-bit amounts as two 32-bit halves, which have to be joined before
        // the setting can hold them.
        oMem.llOutputBuf = static_cast<int64_t>(QVX_InterfaceIO::qwFromHL(st.dwOutputBufH, st.dwOutputBufL));
        oMem.dwPretrigger = st.dwPretrigger;
        oMem.dwAverage = st.dwAverage;
        QCOMPARE(oWriter.dwWriteMemSet(dwDevice, oMem), 0u);
        ST_QVXE_MEMSET stBack{};
        fnRead(&stBack, sizeof(stBack), 0);
        QCOMPARE(QVX_InterfaceIO::qwFromHL(stBack.dwMemH, stBack.dwMemL), 16384ull);
        QCOMPARE(QVX_InterfaceIO::qwFromHL(stBack.dwPostH, stBack.dwPostL), 8192ull);
        QCOMPARE(QVX_InterfaceIO::qwFromHL(stBack.dwSegmentH, stBack.dwSegmentL), 16384ull);
        QCOMPARE(QVX_InterfaceIO::qwFromHL(stBack.dwLoopH, stBack.dwLoopL), 1ull);
        // Read back through the clamping setters: a post-trigger above the
        // setting's limit comes back clamped.
        QVX_SettingMem oMemBack;
        // The limits have to stand before the read, since the setters clamp as the values arrive.
        // 1 << 20 is well above 16384, so only the post-trigger runs into its limit.
        oMemBack.llMaxMem = oMemBack.llMaxSegment = oMemBack.llMaxLoops = 1 << 20;
        oMemBack.llMaxPost = 4096;
        QCOMPARE(oReader.dwReadMemSet(dwDevice, 0, oMemBack), 0u);
        QCOMPARE(oMemBack.llMemSize, 16384ll);
        QCOMPARE(oMemBack.llPostTrigger, 4096ll);
        QCOMPARE(oMemBack.llSegmentSize, 16384ll);
        // The pre-trigger part follows from the clamped value: 16384 - 4096 = 12288. Taken from
        // the engine's 8192, it would be 8192.
        QCOMPARE(oMemBack.llDerivedPre, 16384ll - 4096ll);
        return;
    }
    case QVXE_SID_AISET: {
        ST_QVXE_AISET st{};
        fnRead(&st, sizeof(st), 1);
        QVX_DevAIChannel oChannel(1);
        oChannel.vSetInputFlags(st.dwFlags);
        // Set after the flags and compared below through the channel's getter, because a
        // differential input reports 0 whatever offset the engine gave.
        oChannel.vSetOffset(st.lOffset);
        QCOMPARE(oWriter.dwWriteAISet(dwDevice, 1, oChannel), 0u);
        ST_QVXE_AISET stBack{};
        fnRead(&stBack, sizeof(stBack), 1);
        QCOMPARE(stBack.dwFlags, st.dwFlags);
        QCOMPARE(stBack.lOffset, oChannel.lGetOffset());
        // Back into a channel and the copy linked behind it.
        QVX_DevAIChannel oRead(1);
        QVX_DevAIChannel oCopy(2);
        oRead.vSetLinkedCopy(&oCopy);
        // Both channels start with the same marker mode. Only oRead is handed to the reader, so a
        // changed mode in oCopy proves that the link was followed.
        oRead.vSetTrigMode(0x12345);
        oCopy.vSetTrigMode(0x12345);
        QCOMPARE(oReader.dwReadAISet(dwDevice, 1, oRead), 0u);
        QCOMPARE(oRead.dwGetInputFlags(), st.dwFlags);
        QCOMPARE(oRead.dwGetTrigMode(), stBack.dwChTrigger);
        QCOMPARE(oCopy.dwGetTrigMode(), stBack.dwChTrigger);
        QCOMPARE(oCopy.lGetTrigLevel0(), stBack.alTrigLevel[0]);
        return;
    }
    default:
        // Without this, a new data row that has no case would pass, as the result would be 0 and
        // both byte arrays empty.
        QFAIL("no case");
    }
    QCOMPARE(dwResult, 0u);
    // Hex text makes a mismatch readable in the test output.
    QCOMPARE(oBack.toHex(), oSent.toHex());
}

void QVX_InterfaceWriteTest::engineRefusals_data()
{
    QTest::addColumn<bool>("bSetup");
    QTest::addColumn<uint>("dwDevice");
    QTest::addColumn<uint>("dwStructId");
    QTest::addColumn<uint>("dwIndex");
    QTest::addColumn<uint>("dwSize");
    QTest::addColumn<uint>("dwExpected");
    QTest::newRow("wrong size") << false << 0u << QVXE_SID_CLKINFO << 0u
                                << uint(sizeof(ST_QVXE_CLKINFO) - 4) << 0x10001u;
    QTest::newRow("unknown id") << false << 0u << 0x7000001u << 0u << 64u << 0x10006u;
    QTest::newRow("async id") << false << 0u << QVXE_SID_ASYNCAIINFO << 0u << 64u << 0x10006u;
    // Three cards were found, so 3 is the first index past the end. It gets another code than
    // device 1 in the next row, which exists but is not held by this engine.
    QTest::newRow("beyond the devices") << false << 3u << QVXE_SID_CLKINFO << 0u
                                        << uint(sizeof(ST_QVXE_CLKINFO)) << 4u;
    QTest::newRow("no card held") << false << 1u << QVXE_SID_CLKINFO << 0u
                                  << uint(sizeof(ST_QVXE_CLKINFO)) << 0x10002u;
    // Card 0 is the digitizer, which has no output channels according to hardwareInfo.
    QTest::newRow("channel kind the card lacks") << false << 0u << QVXE_SID_AOINFO << 0u
                                                 << uint(sizeof(ST_QVXE_AOINFO)) << 0x10007u;
    // 288 is the first index refused, one above the limit in the row's name; this is the one row
    // that goes through QVXHW_Setup.
    QTest::newRow("mode set above 287") << true << 288u << QVXE_SID_MODESET << 0u
                                        << uint(sizeof(ST_QVXE_MODESET)) << 4u;
}

void QVX_InterfaceWriteTest::engineRefusals()
{
    QFETCH(bool, bSetup);
    QFETCH(uint, dwDevice);
    QFETCH(uint, dwStructId);
    QFETCH(uint, dwIndex);
    QFETCH(uint, dwSize);
    QFETCH(uint, dwExpected);
    // One zeroed buffer serves all rows; what the engine judges is the size passed to it, not the
    // length of the array.
    QByteArray oBuffer(4096, '\0');
    const uint32_t dwResult =
        bSetup ? QVXHW_Setup(m_hEngine, dwDevice, dwStructId, dwIndex, oBuffer.data(), dwSize)
               : QVXHW_GetInfo(m_hEngine, dwDevice, dwStructId, dwIndex, oBuffer.data(), dwSize);
    QCOMPARE(dwResult, dwExpected);
}

void QVX_InterfaceWriteTest::hardwareInfo_data()
{
    QTest::addColumn<uint>("dwSlot");
    QTest::addColumn<uint>("dwType");
    QTest::addColumn<uint>("wAI");
    QTest::addColumn<uint>("wAO");
    QTest::newRow("digitizer") << 0u << 0x074440u << 4u << 0u;
    QTest::newRow("generator") << 1u << 0x076621u << 0u << 2u;
    QTest::newRow("digital") << 2u << 0x077510u << 0u << 0u;
}

void QVX_InterfaceWriteTest::hardwareInfo()
{
    QFETCH(uint, dwSlot);
    QFETCH(uint, dwType);
    QFETCH(uint, wAI);
    QFETCH(uint, wAO);
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), m_hEngine);
    QVX_Device* poDevice = nullptr;
    // The slot counts the cards found, not the cards held: slots 1 and 2 answer here although the
    // engine has locked card 0 only.
    QCOMPARE(oReader.dwReadHwInfo(dwSlot, poDevice), 0u);
    QVERIFY(poDevice);
    // The reader creates the device and the caller owns it, so it is freed here even when a later
    // check ends the test early.
    std::unique_ptr<QVX_Device> oOwner(poDevice);
    QCOMPARE(poDevice->m_dwTypeCode, dwType);
    QCOMPARE(poDevice->m_dwSerialNumber, 100000u + dwSlot);
    QVERIFY(poDevice->m_dwFlags & QVXE_HWFLAG_DEMOCARD);
    QCOMPARE(uint(poDevice->m_wAIChannels), wAI);
    QCOMPARE(uint(poDevice->m_wAOChannels), wAO);
    QCOMPARE(poDevice->m_dwSyncSystem, 0u);
    QCOMPARE(poDevice->m_dwMemory > 0, true);

    // A failing read creates nothing.
    QVX_Device* poNone = nullptr;
    // Slot 99 is far beyond the three cards; the pointer has to stay null so that a caller has
    // nothing to free.
    QVERIFY(oReader.dwReadHwInfo(99, poNone) != 0);
    QVERIFY(!poNone);
}

void QVX_InterfaceWriteTest::driverVersions()
{
    // The top byte is the major number, the next byte the minor number and the lower 16 bits the
    // build: 5, 20 and 21000 give "5.20 build 21000".
    QCOMPARE(QVX_InterfaceRead::sVersionText((5u << 24) | (20u << 16) | 21000u),
             QString("5.20 build 21000"));
    QCOMPARE(QVX_InterfaceRead::sVersionText(0), QString("0.0 build 0"));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_InterfaceRead oReader(poSettings, m_hEngine);
    // A marker text that shows whether the failing read touches the stored version.
    poSettings->vSetDriverKernelVersion("unchanged");
    QVERIFY(oReader.dwReadDriverVersions(99) != 0);
    QCOMPARE(poSettings->sGetDriverKernelVersion(), QString("unchanged"));
    QCOMPARE(oReader.dwReadDriverVersions(0), 0u);
    QVERIFY(poSettings->sGetDriverLibVersion().contains(" build "));
    ST_QVXE_HWINFO st{};
    QCOMPARE(QVXHW_GetInfo(m_hEngine, 0, QVXE_SID_HWINFO, 0, &st, sizeof(st)), 0u);
    // A kernel version of 0 is shown as "Demo Card" and not as "0.0 build 0". The expected text is
    // chosen from the engine's own answer, so the check holds in both cases.
    QCOMPARE(poSettings->sGetDriverKernelVersion(),
             st.dwKernelVersion == 0 ? QString("Demo Card") : QVX_InterfaceRead::sVersionText(st.dwKernelVersion));
}

void QVX_InterfaceWriteTest::timestampReadBack()
{
    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), m_hEngine);
    ST_QVXE_TIMESTAMPINFO stInfo{};
    QCOMPARE(QVXHW_GetInfo(m_hEngine, 0, QVXE_SID_TIMESTAMPINFO, 0, &stInfo, sizeof(stInfo)), 0u);
    // Read without a stored record, this gives the engine's own mode, which the merged result has
    // to match below.
    QVX_SettingTimestamp oEngine;
    QCOMPARE(oReader.dwReadTimestampSet(0, 0, oEngine), 0u);

    // A stored mode sharing no bit with the available modes keeps the
    // engine's mode; the other words are taken as stored.
    ST_QVXE_TIMESTAMPSET stStored{};
    // The complement has no bit in common with the available modes, so the check must reject it
    // whatever the card offers.
    stStored.dwMode = ~stInfo.dwAvailModes;
    stStored.dwRefClock = 12345;
    stStored.dwCounter = 7;
    QVX_SettingTimestamp oMerged;
    QCOMPARE(oReader.dwReadTimestampSet(0, 0, oMerged, &stStored, true), 0u);
    QCOMPARE(oMerged.dwTSMode, oEngine.dwTSMode);
    QCOMPARE(oMerged.dwTSRefClk, 12345u);
    // The stored counter word ends up as the timeout of the reference clock.
    QCOMPARE(oMerged.dwTSRefClkTimeout, 7u);
    // Copied unchanged without the check.
    QVX_SettingTimestamp oCopied;
    QCOMPARE(oReader.dwReadTimestampSet(0, 0, oCopied, &stStored, false), 0u);
    QCOMPARE(oCopied.dwTSMode, stStored.dwMode);
}

// The digital card in an engine of its own (the demo cards share no sync
// module, so one engine holds one of them).
void QVX_InterfaceWriteTest::digitalLineRoundTrip()
{
    QVXE_HANDLE hEngine = QVXEng_Start(nullptr, 4, 0);
    QVERIFY(hEngine);
    // Stops this engine even when a check ends the test early. It is declared before the reader,
    // the writer and the device and is therefore destroyed after them.
    std::unique_ptr<void, void (*)(void*)> oStop(hEngine, [](void* h) { QVXEng_Stop(static_cast<QVXE_HANDLE>(h)); });
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(hEngine, &dwDevices, nullptr), 0u);
    // Bit 2 takes the third card. The setup calls below still use device 0, the first card this
    // engine holds, while dwReadHwInfo asks for slot 2.
    const uint32_t adwMask[QVXE_DEVMASK_WORDS] = {0x4};
    QCOMPARE(QVXHW_dwLockHardware(hEngine, adwMask), 0u);

    QVX_InterfaceRead oReader(QVX_Settings::poGetInstance(), hEngine);
    QVX_InterfaceWrite oWriter(QVX_Settings::poGetInstance(), hEngine);
    QVX_Device* poDevice = nullptr;
    QCOMPARE(oReader.dwReadHwInfo(2, poDevice), 0u);
    std::unique_ptr<QVX_Device> oOwner(poDevice);
    QVERIFY(poDevice->m_wDIChannels > 5);

    // The engine's own values of line 0, written back with a pattern.
    ST_QVXE_DISET st{};
    QCOMPARE(QVXHW_GetCurrentSetup(hEngine, 0, QVXE_SID_DISET, 0, &st, sizeof(st)), 0u);
    QVX_DevDIChannel oLine(1);
    oLine.vSetInputFlags(st.dwFlags);
    oLine.vSetTrigMode(st.dwChTrigger);
    oLine.vSetThreshold(st.lThreshold);
    oLine.vSetPulseWidth(st.qwPulseWidth);
    QVX_SettingTrigger oTrigger(true);
    oTrigger.qwPatternEnableMask = 0x7;
    oTrigger.qwPatternLevelMask = 0x5;  // line 1 takes part LOW
    oTrigger.qwEdgeEnableMask = 0x2;
    QCOMPARE(oWriter.dwWriteDISet(0, 0, *poDevice, oLine, oTrigger), 0u);

    QVX_DevDIChannel oBack(2);
    QVX_SettingTrigger oTrigBack(true);
    // Cleared first, so that each bit found afterwards has come from the read.
    oTrigBack.qwPatternEnableMask = 0;
    oTrigBack.qwEdgeEnableMask = 0;
    QCOMPARE(oReader.dwReadDISet(0, 0, *poDevice, oBack, oTrigBack), 0u);
    QCOMPARE(oBack.dwGetInputFlags(), st.dwFlags);
    QCOMPARE(oTrigBack.qwPatternLevelMask, 0x5ull);
    QCOMPARE(oTrigBack.qwPatternEnableMask, 0x5ull);
    QCOMPARE(oTrigBack.qwEdgeEnableMask, 0x2ull);

    // Line 5 is no multiple of 16: the line is read, the masks stay.
    QVX_SettingTrigger oTrig5(true);
    oTrig5.qwPatternEnableMask = 0;
    oTrig5.qwEdgeEnableMask = 0;
    QVX_DevDIChannel oLine5(3);
    // The read still succeeds. Only the first line of a group fills the pattern and edge masks, so
    // a loop over all lines sets each group once.
    QCOMPARE(oReader.dwReadDISet(0, 5, *poDevice, oLine5, oTrig5), 0u);
    QCOMPARE(oTrig5.qwPatternEnableMask, 0ull);
    QCOMPARE(oLine5.dwGetInputFlags(), st.dwFlags);
}

// The tests need no window system, so this main creates only a core application. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(QVX_InterfaceWriteTest)
#include "qvxinterfacewrite_test.moc"
