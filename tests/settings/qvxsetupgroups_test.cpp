// SPDX-License-Identifier: GPL-3.0-or-later
// The card, plug-in and setting-object groups of a setup file: a write and
// read back over every field, hand-written groups with their defaults and
// conversions, the file as Python's INI parser sees it, and a hostile file.
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <cstring>
#include <functional>

#include "qvx_settings.h"
#include "setupblock.h"
#include "setupfilelimits.h"
#include "setuprecord.h"
#include "qvx_testpaths.h"

namespace {

using WordFn = std::function<uint32_t(uint32_t)>;

// Every 32-bit word of a block from the row's word function.
template <typename T>
T oFilled(const WordFn& fnWord, uint32_t dwSeed)
{
    // The word array in this function must cover the block exactly, because the copy takes
    // sizeof(T) bytes from it. A type with a stray half word would read past the array.
    static_assert(sizeof(T) % 4 == 0, "blocks are words");
    T o{};
    uint32_t adw[sizeof(T) / 4];
    // Each word gets its own index, so a block filled from seed 100 holds fnWord(100), fnWord(101)
    // and so on. Two fields swapped by a write or a read then show up whenever the row's words
    // differ.
    for (uint32_t i = 0; i < sizeof(T) / 4; ++i)
        adw[i] = fnWord(dwSeed + i);
    // A bytewise copy reaches reserved words and padding as well as named fields. Callers
    // therefore clear what the file leaves out after this call, not before it.
    std::memcpy(&o, adw, sizeof(T));
    return o;
}

// A record whose every field the file carries holds the row's values; the
// words the file does not carry are zero, as a read gives them.
SetupRecord oFullRecord(const WordFn& fnWord, int lCards)
{
    SetupRecord o;
    o.oModeSetup = oFilled<ST_QVXE_MODESET>(fnWord, 1);
    for (int c = 0; c < lCards; ++c) {
        // Seeds start at 100 for card 0 and 200 for card 1, and the blocks below add their own
        // offsets, so with the distinct-words row a card's values read back under the wrong index
        // do not match.
        const uint32_t dwSeed = 100u * static_cast<uint32_t>(c + 1);
        DeviceSetup oDevice;
        oDevice.sDeviceName = QStringLiteral("KR-%1 SN%2").arg(c).arg(fnWord(dwSeed));
        // The name mixes a non-ASCII character with the comma, quotes, equals sign and semicolon
        // that have a meaning in INI text. It survives only if the writer escapes and the reader
        // unescapes it.
        oDevice.sCustomName = QString::fromUtf8("Bench \xc2\xb5 left, \"quoted\" = ;x %1").arg(c);
        oDevice.dwBoardType = fnWord(dwSeed + 1);
        oDevice.dwBusType = fnWord(dwSeed + 2);
        oDevice.dwSN = fnWord(dwSeed + 3);
        // The four sync fields are 16 bits wide, so the low half of the word is kept: the row with
        // all bits set gives 65535 here.
        oDevice.wAISync = static_cast<uint16_t>(fnWord(dwSeed + 4));
        oDevice.wAOSync = static_cast<uint16_t>(fnWord(dwSeed + 5));
        oDevice.wDISync = static_cast<uint16_t>(fnWord(dwSeed + 6));
        oDevice.wDOSync = static_cast<uint16_t>(fnWord(dwSeed + 7));
        o.vAddDeviceSetup(oDevice);

        o.vAddTimestampSetup(oFilled<ST_QVXE_TIMESTAMPSET>(fnWord, dwSeed + 10));
        o.vAddChMaskSetup(oFilled<ST_QVXE_CHMASKSET>(fnWord, dwSeed + 20));
        ST_QVXE_CLKSET stClk = oFilled<ST_QVXE_CLKSET>(fnWord, dwSeed + 40);
        // These three are cleared after the fill, since a read leaves them at zero and the saved
        // block has to match what comes back.
        stClk.dwReserved = stClk.dwReadBack = stClk.dwAlignPad = 0;
        o.vAddClkSetup(stClk);
        ST_QVXE_MEMSET stMem = oFilled<ST_QVXE_MEMSET>(fnWord, dwSeed + 60);
        stMem.dwOutputBufH = stMem.dwOutputBufL = 0;
        o.vAddMemSetup(stMem);
        TrigSetup oTrig = oFilled<TrigSetup>(fnWord, dwSeed + 80);
        // The raw fill can leave a byte in the bool that is neither 0 nor 1, so a real bool is
        // assigned from the lowest bit of the seed's word.
        oTrig.bAutoTrigEnabled = (fnWord(dwSeed) & 1) != 0;
        // The bool's word holds padding beside it.
        std::memset(reinterpret_cast<char*>(&oTrig.bAutoTrigEnabled) + 1, 0, 3);
        oTrig.oSetup.dwAlignPad = 0;
        o.vAddTrigSetup(oTrig);
        PulseGenSetup oPulse = oFilled<PulseGenSetup>(fnWord, dwSeed + 300);
        for (ST_QVXE_PULSEGENSET& st : oPulse.aoSetup) {
            if (st.dwPulseMode == 0)
                st.dwPulseMode = 2;  // mode 0 is read as a default generator
        }
        o.vAddPulseGenSetup(oPulse);
    }
    // Plug-ins are added once per record, not once per card, so the round trip expects two of them
    // whatever lCards is.
    PlugInSetup oPlugIn;
    oPlugIn.sPlugInName = QStringLiteral("Gain x2");
    oPlugIn.sPlugInGroup = QStringLiteral("Filters");
    // The ID is signed: the row with all bits set makes it -1, and the high-bits row makes it the
    // most negative 32-bit value, as index 7 is odd.
    oPlugIn.lPlugInID = static_cast<int32_t>(fnWord(7));
    // Keys and values both carry INI separators, and one value is empty. The second key's literal
    // is split before its "e" because a hex escape takes every hex digit that follows, and would
    // otherwise read \x9fe as one character.
    oPlugIn.oPlugInSettings = {{QStringLiteral("Gain"), QStringLiteral("2")},
                               {QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e, Teil"), QStringLiteral("a=b; [c]")},
                               {QStringLiteral("Empty"), QString()}};
    o.vAddPlugInSetup(oPlugIn);
    // An entry with nothing set must still be counted and keep its place at index 1.
    o.vAddPlugInSetup(PlugInSetup{});
    return o;
}

SetupRecord oWriteAndRead(const SetupRecord& oRecord, const QString& sPath)
{
    {
        // The inner scope ends the writing object before the reading one is opened on the same
        // path.
        QSettings oFile(sPath, QSettings::IniFormat);
        // Rows of one test share a path. Without the clear, groups of card 1 from the two-card row
        // could stay in the file and be listed by the Python script for a one-card row.
        oFile.clear();
        oRecord.vWriteSetup(oFile, true);
        // The keys have to be on disk when this returns, because lsOracle reads the file from
        // another process.
        oFile.sync();
    }
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

SetupRecord oReadText(const QString& sPath, const QByteArray& baText)
{
    QFile oOut(sPath);
    // A failed open or a short write returns an empty record, so it shows up as a failed check in
    // the calling test and not as an error of its own. Truncating matters because callers reuse
    // one path for several texts.
    if (!oOut.open(QIODevice::WriteOnly | QIODevice::Truncate) || oOut.write(baText) != baText.size())
        return {};
    // Closing flushes the text, so QSettings finds the whole file.
    oOut.close();
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

// The oracle's lines for the file (and the extra "section/key" values).
QStringList lsOracle(const QString& sPath, const QStringList& lsValues = {})
{
    QProcess oPython;
    oPython.start(QStringLiteral("python3"),
                  QStringList{QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_groups.py", sPath} + lsValues);
    // On a timeout or a non-zero exit the script's error text becomes the only list entry, so a
    // comparison of the whole list prints it. A caller that skips the first lines sees just an
    // empty list.
    if (!oPython.waitForFinished(30000) || oPython.exitCode() != 0)
        return {QString::fromUtf8(oPython.readAllStandardError())};
    return QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

using RecordCheck = std::function<bool(const SetupRecord&)>;

}  // namespace

// The metatypes let QTest store the two function types in data columns and QFETCH take them out
// again. The macro has to stand at global scope, outside the unnamed namespace that holds the
// aliases.
Q_DECLARE_METATYPE(WordFn)
Q_DECLARE_METATYPE(RecordCheck)

class QVX_SetupGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void emptySetup();
    void handWritten_data();
    void handWritten();
    void hostileFile();

private:
    // One temporary directory serves the whole run and is removed with the test object. Each test
    // uses file names of its own in it.
    QTemporaryDir m_oDir;
};

void QVX_SetupGroupsTest::initTestCase()
{
    QVERIFY(m_oDir.isValid());
    QVX_Settings::poGetInstance();
}

void QVX_SetupGroupsTest::roundTrip_data()
{
    QTest::addColumn<WordFn>("fnWord");
    QTest::addColumn<int>("lCards");
    // Index 101 gives 0x656565CA, and no two indices used here give the same word, so this row can
    // tell fields and cards apart. The rows below repeat their words and probe the number ranges
    // instead.
    QTest::newRow("distinct words, two cards") << WordFn([](uint32_t i) { return 0x01010101u * (i % 200) + i; })
                                             << 2;
    // All ones: unsigned words at their top, signed ones at -1, 64-bit
    // values at 2^64 - 1.
    QTest::newRow("all bits set") << WordFn([](uint32_t) { return 0xFFFFFFFFu; }) << 1;
    // Signed words at their most negative, 64-bit values 2^32 + 1 apart
    // from their high bit.
    QTest::newRow("high bits") << WordFn([](uint32_t i) { return (i & 1) ? 0x80000000u : 1u; }) << 1;
}

// Every field of the device, plug-in and setting-object parts survives a
// write and a read unchanged.
void QVX_SetupGroupsTest::roundTrip()
{
    QFETCH(WordFn, fnWord);
    QFETCH(int, lCards);
    const SetupRecord oSaved = oFullRecord(fnWord, lCards);
    const QString sPath = m_oDir.path() + "/roundtrip.qvxcfg";
    const SetupRecord oRead = oWriteAndRead(oSaved, sPath);

    QVERIFY(bSameSetupBlock(oRead.oModeSetup, oSaved.oModeSetup));
    // The size is checked before the loop because a failed QCOMPARE leaves the test, which keeps
    // the index into voDeviceSetups in range.
    QCOMPARE(oRead.voDeviceSetups.size(), lCards);
    for (int c = 0; c < lCards; ++c) {
        QVERIFY2(oRead.voDeviceSetups[c] == oSaved.voDeviceSetups[c], qPrintable(oRead.voDeviceSetups[c].sCustomName));
        // value(c) returns a default block when the list is too short, so a missing entry fails
        // the comparison and does not index past the end.
        QVERIFY(bSameSetupBlock(oRead.voTimestampSetups.value(c), oSaved.voTimestampSetups[c]));
        QVERIFY(bSameSetupBlock(oRead.voChMaskSetups.value(c), oSaved.voChMaskSetups[c]));
        QVERIFY(bSameSetupBlock(oRead.voClkSetups.value(c), oSaved.voClkSetups[c]));
        QVERIFY(bSameSetupBlock(oRead.voMemSetups.value(c), oSaved.voMemSetups[c]));
        QVERIFY(oRead.voTrigSetups.value(c) == oSaved.voTrigSetups[c]);
        QVERIFY(oRead.voPulseGenSetups.value(c) == oSaved.voPulseGenSetups[c]);
    }
    // The loop looks at the first lCards entries and would not notice extra ones, so the sizes are
    // compared as well.
    QCOMPARE(oRead.voTimestampSetups.size(), lCards);
    QCOMPARE(oRead.voPulseGenSetups.size(), lCards);
    QCOMPARE(oRead.voPlugInSetups.size(), 2);
    QVERIFY(oRead.voPlugInSetups[0] == oSaved.voPlugInSetups[0]);
    QVERIFY(oRead.voPlugInSetups[1] == oSaved.voPlugInSetups[1]);

    // The counts agree with the numbered groups an outside reader finds.
    const QString sGroups = QStringList({"0", "0,1"}).value(lCards - 1);
    // The expected group list is known for one card ("0") and two cards ("0,1"). A row with more
    // cards needs another entry there, or it compares against an empty list.
    const QStringList lsLines = lsOracle(sPath);
    QCOMPARE(lsLines, QStringList({QString("NrDevices=%1 groups=%2").arg(lCards).arg(sGroups),
                                   "NrPlugIns=2 groups=0,1",
                                   QString("NrTimestampSet=%1 groups=%2").arg(lCards).arg(sGroups),
                                   QString("NrChMaskSet=%1 groups=%2").arg(lCards).arg(sGroups),
                                   QString("NrClkSet=%1 groups=%2").arg(lCards).arg(sGroups),
                                   QString("NrTrigSet=%1 groups=%2").arg(lCards).arg(sGroups),
                                   QString("NrMemSet=%1 groups=%2").arg(lCards).arg(sGroups),
                                   QString("NrPulseGenSet=%1 groups=%2").arg(lCards).arg(sGroups),
                                   "ModeSettings=yes"}));
}

// The values of the spec'd conversions as the file shows them: 64-bit
// memory in halves, rate, delay and holdoff whole; an empty setup has the
// mode group and six zero counts.
void QVX_SetupGroupsTest::emptySetup()
{
    const QString sPath = m_oDir.path() + "/values.qvxcfg";
    SetupRecord oSaved;
    oSaved.oModeSetup.dwMode = 2;
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        oSaved.vWriteSetup(oFile, true);
    }
    // Eight counts are written even when they are zero, and no numbered group goes with them.
    QCOMPARE(lsOracle(sPath), QStringList({"NrDevices=0 groups=", "NrPlugIns=0 groups=", "NrTimestampSet=0 groups=",
                                           "NrChMaskSet=0 groups=", "NrClkSet=0 groups=", "NrTrigSet=0 groups=",
                                           "NrMemSet=0 groups=", "NrPulseGenSet=0 groups=", "ModeSettings=yes"}));
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    QCOMPARE(oRead.oModeSetup.dwMode, 2u);
    // The pulse generator list is empty because its count is in the file as zero. A file without
    // that count gives four default blocks, as a hand-written row checks.
    QVERIFY(oRead.voPulseGenSetups.isEmpty() && oRead.voTrigSetups.isEmpty() && oRead.voDeviceSetups.isEmpty());

    SetupRecord oBig;
    ST_QVXE_MEMSET stMem{};
    stMem.dwMemH = 1;
    stMem.dwMemL = 5;  // 2^32 + 5 samples
    oBig.vAddMemSetup(stMem);
    ST_QVXE_CLKSET stClk{};
    // The rate is above 2^32, so a path that narrowed it to 32 bits would leave 705032704.
    stClk.qwSampleRate = 5000000000ull;
    oBig.vAddClkSetup(stClk);
    TrigSetup oTrig;
    // Cut to 32 bits, this value would become 1, so the full number in the file shows that both
    // halves were written as one.
    oTrig.oSetup.qwTrigDelay = oTrig.oSetup.qwTrigHoldoff = (1ull << 32) + 1;
    oBig.vAddTrigSetup(oTrig);
    const QString sBig = m_oDir.path() + "/big.qvxcfg";
    // The record read back is not used; the call is made for the file, which the script then
    // inspects.
    oWriteAndRead(oBig, sBig);
    const QStringList lsValues =
        lsOracle(sBig, {"MemSettings0/MemH", "MemSettings0/MemL", "ClkSettings0/SampleRate", "TrigSettings0/TrigDelay",
                        "TrigSettings0/TrigHoldoff"});
    // The script's first nine lines are the eight counts and the mode line. The requested values
    // follow in the order they were asked for.
    QCOMPARE(lsValues.mid(9), QStringList({"MemSettings0/MemH=1", "MemSettings0/MemL=5",
                                           "ClkSettings0/SampleRate=5000000000", "TrigSettings0/TrigDelay=4294967297",
                                           "TrigSettings0/TrigHoldoff=4294967297"}));
}

void QVX_SetupGroupsTest::handWritten_data()
{
    QTest::addColumn<QByteArray>("baFile");
    QTest::addColumn<RecordCheck>("fnCheck");

    // 70000 does not fit 16 bits and wraps to 70000 - 65536 = 4464. Text that is no number, as in
    // BoardType, reads as 0.
    QTest::newRow("16-bit channel count") << QByteArray("[General]\nNrDevices=1\n[DeviceSettings0]\nAISync=70000\n"
                                                        "DeviceName=KR SN1\nBoardType=x\n")
                                          << RecordCheck([](const SetupRecord& o) {
                                                 return o.voDeviceSetups.size() == 1 &&
                                                        o.voDeviceSetups[0].wAISync == 4464 &&
                                                        o.voDeviceSetups[0].dwBoardType == 0 &&
                                                        o.voDeviceSetups[0].sDeviceName == "KR SN1";
                                             });
    // The count decides how many entries there are. The absent group 0 yields a default device, so
    // group 1 keeps index 1.
    QTest::newRow("missing device group") << QByteArray("[General]\nNrDevices=2\n[DeviceSettings1]\nSN=7\n")
                                          << RecordCheck([](const SetupRecord& o) {
                                                 return o.voDeviceSetups.size() == 2 &&
                                                        o.voDeviceSetups[0] == DeviceSetup{} &&
                                                        o.voDeviceSetups[1].dwSN == 7;
                                             });
    // Slots 0 to 3 are visited. Slot 0 sets a=1, slot 1 has no key and is dropped, slot 2 has no
    // value and gives an empty string, and slot 3 replaces a with 2.
    QTest::newRow("pairs by present key, later key wins")
        << QByteArray("[General]\nNrPlugIns=1\n[PlugInSettings0]\nPlugInName=P\nPlugInID=-3\nPlugInSetSize=4\n"
                      "PlugInSetKey0=a\nPlugInSetValue0=1\nPlugInSetValue1=lost\nPlugInSetKey2=b\n"
                      "PlugInSetKey3=a\nPlugInSetValue3=2\n")
        << RecordCheck([](const SetupRecord& o) {
               const PlugInSetup oEntry = o.oGetPlugInSetup(0);
               return oEntry.sPlugInName == "P" && oEntry.sPlugInGroup.isEmpty() && oEntry.lPlugInID == -3 &&
                      oEntry.oPlugInSettings == QMap<QString, QString>{{"a", "2"}, {"b", ""}};
           });
    // Defaults apply key by key: group 0 keeps its reference clock of 10 and still gets mode 256,
    // while group 2, which is absent, gets the defaults throughout.
    QTest::newRow("defaults of empty groups")
        << QByteArray("[General]\nNrTimestampSet=3\nNrClkSet=1\nNrTrigSet=1\nNrMemSet=1\n[TimestampSettings0]\n"
                      "TSRefClk=10\n[ClkSettings0]\nClockMode=1\n[TrigSettings0]\nSelectedTrigMode=1001\n"
                      "[MemSettings0]\nMemL=4096\n")
        << RecordCheck([](const SetupRecord& o) {
               const ST_QVXE_CLKSET stClk = o.oGetClkSetup(0);
               const TrigSetup oTrig = o.oGetTrigSetup(0);
               bool bThresholds = true;
               for (int32_t l : oTrig.oSetup.alThreshold)
                   bThresholds = bThresholds && l == 1500;
               return o.voTimestampSetups.size() == 3 && o.voTimestampSetups[0].dwRefClock == 10 &&
                      o.voTimestampSetups[0].dwMode == 256 && o.voTimestampSetups[2].dwMode == 256 &&
                      o.voTimestampSetups[2].dwRefClock == 1 && o.voTimestampSetups[2].dwCounter == 0 &&
                      stClk.dwClockMode == 1 && stClk.lThreshold == 1500 && stClk.dwClockFlags2 == 1 &&
                      oTrig.dwTrigStyle == 1001 && oTrig.dwAutoTrigTimeout == 100 && !oTrig.bAutoTrigEnabled &&
                      bThresholds && o.oGetMemSetup(0).dwAverage == 2 && o.oGetMemSetup(0).dwMemL == 4096;
           });
    QTest::newRow("no pulse generator count: four default blocks")
        << QByteArray("[General]\nNrDevices=0\n")
        << RecordCheck([](const SetupRecord& o) {
               // The size test comes first because the next line indexes block 3.
               if (o.voPulseGenSetups.size() != 4)
                   return false;
               const ST_QVXE_PULSEGENSET st = o.voPulseGenSetups[3].aoSetup[3];
               return o.voPulseGenSetups[3].dwEnableMask == 0 && st.qwLen == 2 && st.qwHigh == 1 &&
                      st.qwDelay == 0 && st.dwPulseMode == 3 && st.dwTrigger == 0;
           });
    // Mode 0 replaces mode, length and high time with the defaults 3, 2 and 1, while the delay of
    // 9 and the Config2 value of 4 stay. Generator 1, with mode 1, keeps its length of 100 and
    // high time of 50.
    QTest::newRow("generator of mode 0")
        << QByteArray("[General]\nNrPulseGenSet=1\n[PulseGenSettings0]\nPulseGenMask=5\nMode2=0\nLen2=100\n"
                      "High2=50\nDelay2=9\nConfig2=4\nMode1=1\nLen1=100\nHigh1=50\n")
        << RecordCheck([](const SetupRecord& o) {
               const PulseGenSetup oPulse = o.oGetPulseGenSetup(0);
               const ST_QVXE_PULSEGENSET& st2 = oPulse.aoSetup[2];
               const ST_QVXE_PULSEGENSET& st1 = oPulse.aoSetup[1];
               return oPulse.dwEnableMask == 5 && st2.dwPulseMode == 3 && st2.qwLen == 2 && st2.qwHigh == 1 &&
                      st2.qwDelay == 9 && st2.dwTrigger == 4 && st1.dwPulseMode == 1 && st1.qwLen == 100 &&
                      st1.qwHigh == 50;
           });
    // Keys for these words are present with non-zero values and still have to read as zero. The
    // memory size is joined from its halves: 1 and 5 give 2^32 + 5.
    QTest::newRow("words the file does not carry")
        << QByteArray("[General]\nNrClkSet=1\nNrMemSet=1\n[ClkSettings0]\ndwReadBack=9\nReserved=9\n"
                      "[MemSettings0]\nOutputBufH=3\nMemH=1\nMemL=5\n")
        << RecordCheck([](const SetupRecord& o) {
               const ST_QVXE_CLKSET stClk = o.oGetClkSetup(0);
               const ST_QVXE_MEMSET stMem = o.oGetMemSetup(0);
               return stClk.dwReserved == 0 && stClk.dwReadBack == 0 && stClk.dwAlignPad == 0 &&
                      stMem.dwOutputBufH == 0 && stMem.dwOutputBufL == 0 &&
                      (uint64_t(stMem.dwMemH) << 32 | stMem.dwMemL) == (1ull << 32) + 5;
           });
}

// Hand-written groups read with the defaults and conversions of the file.
void QVX_SetupGroupsTest::handWritten()
{
    QFETCH(QByteArray, baFile);
    QFETCH(RecordCheck, fnCheck);
    // A failure names the row but not the field, since each check returns a single bool.
    QVERIFY(fnCheck(oReadText(m_oDir.path() + "/hand.qvxcfg", baFile)));
}

// Counts far beyond what a setup can hold stop at the caps; a pair list of
// 10 000 entries stops at 1024 pairs read.
void QVX_SetupGroupsTest::hostileFile()
{
    // The device count is 1000 times 2^32, so its low 32 bits are zero and narrowing it before the
    // cap would give 0, not 288. The counts 288 and 289 sit on the cap and one past it.
    QByteArray ba = "[General]\nNrDevices=4294967296000\nNrPlugIns=-5\nNrTimestampSet=99999999\n"
                    "NrChMaskSet=288\nNrClkSet=289\nNrTrigSet=1\nNrMemSet=18446744073709551615\nNrPulseGenSet=x\n"
                    "[TrigSettings0]\nSelectedTrigMode=0\n";
    const QString sFile = m_oDir.path() + "/hostile.qvxcfg";
    SetupRecord oRead = oReadText(sFile, ba);
    QCOMPARE(oRead.voDeviceSetups.size(), 288);
    QCOMPARE(oRead.voPlugInSetups.size(), 0);
    QCOMPARE(oRead.voTimestampSetups.size(), 288);
    QCOMPARE(oRead.voChMaskSetups.size(), 288);
    QCOMPARE(oRead.voClkSetups.size(), 288);
    QCOMPARE(oRead.voMemSetups.size(), 0);  // no 64-bit number: 0
    // A count that is present but not a number gives no blocks, unlike a missing count, which
    // gives four.
    QCOMPARE(oRead.voPulseGenSetups.size(), 0);
    QCOMPARE(oRead.oGetTrigSetup(0).dwTrigStyle, 0u);

    QByteArray baPairs = "[General]\nNrPlugIns=1\n[PlugInSettings0]\nPlugInName=P\nPlugInSetSize=10000\n";
    // Each key is 300 letters followed by its index, so no two keys collide and the map's size
    // equals the number of pairs read.
    const QByteArray baLong(300, 'k');
    for (int k = 0; k < 10000; ++k)
        baPairs += "PlugInSetKey" + QByteArray::number(k) + "=" + baLong + QByteArray::number(k) + "\nPlugInSetValue" +
                   QByteArray::number(k) + "=v\n";
    oRead = oReadText(sFile, baPairs);
    QCOMPARE(oRead.voPlugInSetups.size(), 1);
    QCOMPARE(oRead.voPlugInSetups[0].oPlugInSettings.size(), 1024);
    // Index 1023 is the last of the first 1024 slots. Finding it under its full name shows that
    // reading ran in order up to the cap and did not shorten the long key.
    QVERIFY(oRead.voPlugInSetups[0].oPlugInSettings.contains(QString::fromLatin1(baLong + "1023")));
}

// The macro supplies main(). The moc file is included after it because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(QVX_SetupGroupsTest)
#include "qvxsetupgroups_test.moc"
