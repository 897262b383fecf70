// SPDX-License-Identifier: GPL-3.0-or-later
// The card, plug-in, setting-object, channel and digital bus groups of a
// setup file: a write and read back over every field, hand-written groups
// with their defaults and conversions, the file as Python's INI parser sees
// it, and a hostile file. Channel records gathered from live channels, and
// buses gathered and made again on the lines their ids name.
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <cstring>
#include <functional>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/setupfile/setupblock.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setuprecord.h"
#include "tests/support/qvx_testpaths.h"

namespace {

using WordFn = std::function<uint32_t(uint32_t)>;

// Every 32-bit word of a block from the row's word function.
template <typename T>
T oFilled(const WordFn& fnWord, uint32_t dwSeed)
{
    // The word array below is sizeof(T) / 4 long, so a size that is no multiple of 4 would make
    // the memcpy read past its end and leave the last bytes of the pattern undefined.
    static_assert(sizeof(T) % 4 == 0, "blocks are words");
    T o{};
    uint32_t adw[sizeof(T) / 4];
    // Each word gets its own index on top of the seed, so with a word function that tells indices
    // apart, two neighbouring fields swapped by the writer or reader no longer match.
    for (uint32_t i = 0; i < sizeof(T) / 4; ++i)
        adw[i] = fnWord(dwSeed + i);
    // The copy goes over members of any type, a bool included. A bool byte taken from the pattern
    // may be neither 0 nor 1, which is why oFullRecord sets bAutoTrigEnabled afterwards.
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
        // Card 0 draws from seed 100 and card 1 from seed 200, so records mixed up between cards
        // show as a mismatch. In the distinct-words row the first word is 0x646464C8 for card 0
        // and 200 for card 1.
        const uint32_t dwSeed = 100u * static_cast<uint32_t>(c + 1);
        DeviceSetup oDevice;
        oDevice.sDeviceName = QStringLiteral("KR-%1 SN%2").arg(c).arg(fnWord(dwSeed));
        // The name packs in what an INI file treats specially: a letter outside ASCII, a comma,
        // quotes, an equals sign and a semicolon. It comes back whole only if the writing side
        // escapes and the reading side undoes it.
        oDevice.sCustomName = QString::fromUtf8("Bench \xc2\xb5 left, \"quoted\" = ;x %1").arg(c);
        oDevice.dwBoardType = fnWord(dwSeed + 1);
        oDevice.dwBusType = fnWord(dwSeed + 2);
        oDevice.dwSN = fnWord(dwSeed + 3);
        // The sync counts are 16 bits wide, so the cast keeps the low half of the word: 0x686868D0
        // gives 0x68D0. The saved value is cut before it is written, and thus the file never holds
        // more than the field can.
        oDevice.wAISync = static_cast<uint16_t>(fnWord(dwSeed + 4));
        oDevice.wAOSync = static_cast<uint16_t>(fnWord(dwSeed + 5));
        oDevice.wDISync = static_cast<uint16_t>(fnWord(dwSeed + 6));
        oDevice.wDOSync = static_cast<uint16_t>(fnWord(dwSeed + 7));
        o.vAddDeviceSetup(oDevice);

        o.vAddTimestampSetup(oFilled<ST_QVXE_TIMESTAMPSET>(fnWord, dwSeed + 10));
        o.vAddChMaskSetup(oFilled<ST_QVXE_CHMASKSET>(fnWord, dwSeed + 20));
        ST_QVXE_CLKSET stClk = oFilled<ST_QVXE_CLKSET>(fnWord, dwSeed + 40);
        // These three words have to be zero here for the whole-block comparison in roundTrip to
        // hold. The row "words the file does not carry" covers the other side, where a file names
        // such words and they still read as 0.
        stClk.dwReserved = stClk.dwReadBack = stClk.dwAlignPad = 0;
        o.vAddClkSetup(stClk);
        ST_QVXE_MEMSET stMem = oFilled<ST_QVXE_MEMSET>(fnWord, dwSeed + 60);
        stMem.dwOutputBufH = stMem.dwOutputBufL = 0;
        o.vAddMemSetup(stMem);
        TrigSetup oTrig = oFilled<TrigSetup>(fnWord, dwSeed + 80);
        // The flag is set from the lowest bit of the card's first word, which replaces the pattern
        // byte with a proper bool. It is false in the distinct-words row (0x646464C8 and 200 are
        // even) and true in the other two rows.
        oTrig.bAutoTrigEnabled = (fnWord(dwSeed) & 1) != 0;
        // The bool's word holds padding beside it.
        std::memset(reinterpret_cast<char*>(&oTrig.bAutoTrigEnabled) + 1, 0, 3);
        oTrig.oSetup.dwAlignPad = 0;
        o.vAddTrigSetup(oTrig);
        PulseGenSetup oPulse = oFilled<PulseGenSetup>(fnWord, dwSeed + 300);
        // A generator saved with mode 0 could not come back as it was: the row "generator of mode
        // 0" expects its length, high time and mode to be replaced on reading. Each of the block's
        // generators therefore needs a mode other than 0.
        for (ST_QVXE_PULSEGENSET& st : oPulse.aoSetup) {
            if (st.dwPulseMode == 0)
                st.dwPulseMode = 2;  // mode 0 is read as a default generator
        }
        o.vAddPulseGenSetup(oPulse);
    }
    PlugInSetup oPlugIn;
    oPlugIn.sPlugInName = QStringLiteral("Gain x2");
    oPlugIn.sPlugInGroup = QStringLiteral("Filters");
    // The id is signed, so the rows give it both signs: 0x0707070E in the distinct-words row, -1
    // with all bits set, and the most negative 32-bit value in the high-bits row, as 7 is odd.
    oPlugIn.lPlugInID = static_cast<int32_t>(fnWord(7));
    // Keys need escaping as much as values do, and a key with an empty value must stay in the map.
    // The literal is split after \x9f because a hex escape takes in as many hex digits as follow,
    // and the next letter, e, is one.
    oPlugIn.oPlugInSettings = {{QStringLiteral("Gain"), QStringLiteral("2")},
                               {QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e, Teil"), QStringLiteral("a=b; [c]")},
                               {QStringLiteral("Empty"), QString()}};
    o.vAddPlugInSetup(oPlugIn);
    // A plug-in entry without name, group or pairs still takes its place: the count must read 2
    // and group 1 must exist, otherwise the entries after it would move up.
    o.vAddPlugInSetup(PlugInSetup{});
    return o;
}

// Writes the record through one QSettings object and reads it through a second one, opened after
// the first is gone. The file stays on disk, so callers can hand the same path to the Python
// reader afterwards.
SetupRecord oWriteAndRead(const SetupRecord& oRecord, const QString& sPath)
{
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        // Rows of one test share a path. Without clearing, the one-card rows could still find the
        // DeviceSettings1 group that the two-card row left behind, and the Python reader would
        // list it.
        oFile.clear();
        // The second argument selects the full setup. channelRoundTrip passes false to get the
        // file of viewer mode, which holds the buses but no cards and no channels.
        oRecord.vWriteSetup(oFile, true);
        oFile.sync();
    }
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

// Puts the text on disk byte for byte and reads it as a setup. If the file can't be written, an
// empty record comes back, so the caller's check fails on the contents instead of stopping here.
SetupRecord oReadText(const QString& sPath, const QByteArray& baText)
{
    QFile oOut(sPath);
    if (!oOut.open(QIODevice::WriteOnly | QIODevice::Truncate) || oOut.write(baText) != baText.size())
        return {};
    // QFile buffers what is written. Closing flushes it, so that QSettings, which opens the same
    // path next, finds the whole text.
    oOut.close();
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

// The oracle's lines for the file (and the extra "section/key" values).
QStringList lsOracle(const QString& sPath, const QStringList& lsValues = {},
                     const char* pszScript = "setup_groups.py")
{
    // Runs a script from the oracle directory on the file and returns its output line by line. If
    // it does not end within 30 seconds or exits with an error, the list holds its error text
    // instead, so the caller's QCOMPARE fails and prints the Python message as the difference.
    QProcess oPython;
    // The file path comes first, then the wanted "section/key" names. The script is found through
    // QVX_SOURCE_DIR, so the test does not depend on the directory it is started from.
    oPython.start(QStringLiteral("python3"),
                  QStringList{QString(QVX_SOURCE_DIR) + "/tests/oracles/" + pszScript, sPath} + lsValues);
    if (!oPython.waitForFinished(30000) || oPython.exitCode() != 0)
        return {QString::fromUtf8(oPython.readAllStandardError())};
    return QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The channel and bus families as Python's reader sees them.
QStringList lsChannelOracle(const QString& sPath, const QStringList& lsValues = {})
{
    return lsOracle(sPath, lsValues, "setup_channels.py");
}

// Channel records of every kind from the row's words: analog inputs on card
// 1 only (card 0 has none, so its group holds no channel), 18 digital lines
// on card 0 (across two pattern slices), one analog output on card 1 and
// two digital output lines on card 0; two buses, one without lines.
SetupRecord oChannelRecord(const WordFn& fnWord)
{
    // All values of the record come from one running seed. Putting in or taking out a draw shifts
    // each later value, which does no harm, as the tests take their expected values from the
    // record itself and not from fixed numbers.
    uint32_t dwSeed = 1000;
    auto next = [&]() { return fnWord(dwSeed++); };
    // Dividing by 7 gives most values an endless fraction, for example -1/7 when all bits are set,
    // so a file that kept just a few digits would not bring the double back.
    auto value = [&]() { return static_cast<int32_t>(next()) / 7.0; };
    // The number added is at most 999, three digits. That keeps the names below the 31 characters
    // and the comments below the 511 at which a read cuts them; a longer base text could break the
    // round trip without any fault in the file code.
    auto text = [&](const char* pszBase) {
        return QString::fromUtf8(pszBase) + QString::number(next() % 1000);
    };
    SetupRecord o;
    // Card 0 gets an empty channel list before anything is added for card 1. The file must then
    // hold an AISettings0 group with NrChannels=0, so that card 1 stays at index 1.
    o.voAIChannelSetups.resize(1);
    for (int c = 0; c < 2; ++c) {
        AIChannelSetup r;
        r.bEnabled = next() & 1;
        // The literal is split after \xbc because the letter c that follows is a hex digit and
        // would be taken into the escape.
        r.sName = text("Dr\xc3\xbc" "ck, \"A\" = ;");
        // One channel has a colour with its alpha part taken from the row, the other an invalid
        // QColor. The second must come back invalid too, and not as black.
        r.oColor = c == 0 ? QColor::fromRgba(next()) : QColor();
        // The doubled backslash puts a backslash and an n into the text, not a line break, so the
        // escape character itself has to survive. With the 400 letters the comment is about 420
        // characters long, still under the cut at 511.
        r.sComment = text("line one\\n[two] #") + QString(400, QLatin1Char('x'));
        r.bCustomUnitValid = next() & 1;
        r.bAutoUnitPrefix = next() & 1;
        r.dCustAmplMaxBase_mV = value();
        // The two fixed values test the ends of the double range: a huge negative number and the
        // smallest positive double there is, which turns to 0 if the text form loses its exponent
        // or digits.
        r.dCustAmplMinBase_mV = -1e300;
        r.dCustAmplMaxCustom = 4.9406564584124654e-324;
        r.dCustAmplMinCustom = value();
        r.sCustAmplUnit = QString::fromUtf8("\xc2\xb5" "b");
        r.bTimeCustomUnitValid = next() & 1;
        r.dCustTimeMaxBase_us = value();
        r.dCustTimeMinBase_us = 0.1;
        r.dCustTimeMaxCustom = value();
        r.dCustTimeMinCustom = -0.0;
        r.dwTrigLvlCount = next();
        r.dTrigLvl0 = value();
        r.dTrigLvl1 = value();
        r.sCustTimeUnit = QStringLiteral("ms");
        r.bABASetAvailable = next() & 1;
        r.oColorABA = QColor::fromRgba(next());
        r.oSetup.dwInputPath = next();
        r.oSetup.dwIRange = next();
        r.oSetup.lOffset = static_cast<int32_t>(next());
        r.oSetup.dwFlags = next();
        // The order in which the two halves are drawn is left open by the language, as both calls
        // are operands of one expression. Nothing rests on it: the comparisons use the width
        // stored here, whichever way round it was made.
        r.oSetup.qwPulseWidth = static_cast<uint64_t>(next()) << 32 | next();
        r.oSetup.dwChTrigger = next();
        r.oSetup.alTrigLevel[0] = static_cast<int32_t>(next());
        r.oSetup.alTrigLevel[1] = static_cast<int32_t>(next());
        // The threshold takes the low half of its word and the replacement the high half of the
        // next one. A word of 0x80008000 gives -32768 in either half, while a word of 1 gives 1 in
        // the low half and 0 in the high one.
        r.oSetup.wTDAThreshold = static_cast<int16_t>(next());
        r.oSetup.wTDAReplace = static_cast<int16_t>(next() >> 16);
        o.vAddAIChannelSetup(1, r);
    }
    for (int c = 0; c < 18; ++c) {
        DIChannelSetup r;
        r.bEnabled = next() & 1;
        r.sName = text("DI ");
        r.oColor = QColor::fromRgba(next());
        // With an empty base the comment is digits and nothing else, such as "417". It must come
        // back as text even though it looks like a number in the file.
        r.sComment = text("");
        r.lPatternState = static_cast<int32_t>(next());
        r.oSetup.dwIRange = next();
        r.oSetup.dwFlags = next();
        r.oSetup.qwPulseWidth = static_cast<uint64_t>(next()) << 32 | next();
        r.oSetup.dwChTrigger = next();
        r.oSetup.dwTrigPattern = next();
        r.oSetup.dwTrigEnEdge = next();
        r.oSetup.lThreshold = static_cast<int32_t>(next());
        o.vAddDIChannelSetup(0, r);
    }
    AOChannelSetup oAO;
    oAO.bEnabled = true;
    oAO.sName = text("AO ");
    oAO.sAssignedChName = text("AI-Ch");
    oAO.sComment = text("out, left");
    // The braces fill the block in the order its members are declared and draw the words from left
    // to right. The casts are needed, since a uint32_t going into a signed member inside braces is
    // a narrowing the compiler rejects.
    oAO.oSetup = {next(), static_cast<int32_t>(next()), static_cast<int32_t>(next()), next(), next(), next()};
    // No list was made for card 0 this time. Adding to card 1 must create the empty one before it,
    // which channelRoundTrip checks by expecting NrAOSet=2 with no channels in AOSettings0.
    o.vAddAOChannelSetup(1, oAO);
    for (int c = 0; c < 2; ++c) {
        DOChannelSetup r;
        r.bEnabled = next() & 1;
        r.sName = text("DO ");
        // The second line has no source channel, so an empty assigned name is written and must
        // read back as empty.
        r.sAssignedChName = c ? QString() : text("DI ");
        r.sComment = text("");
        r.oSetup = {static_cast<int32_t>(next()), static_cast<int32_t>(next()), next(), next()};
        o.vAddDOChannelSetup(0, r);
    }
    DigitalBusSetup oBus;
    oBus.sName = text("Bus, ");
    oBus.oColor = QColor::fromRgba(next());
    oBus.bBitOrderAsc = next() & 1;
    oBus.bChSubOrdinated = next() & 1;
    oBus.lBusValueRadix = static_cast<int32_t>(next());
    // Three plain ids and one full word: with all bits set the last id is -1, so the list has to
    // carry negative ids as well.
    oBus.vlLineIds = {5, 6, 7, static_cast<int32_t>(next())};
    o.voDigitalBusSetups << oBus << DigitalBusSetup{};
    return o;
}

// A card in use with nAI analog inputs (each with its linked copy) and nDI
// digital lines, numbered on the card as the engine interface numbers them.
QVX_Device* poRegisterCard(QVX_Settings& ro, uint32_t dwSerial, int nAI, int nDI, int nAO = 0, int nDO = 0)
{
    // Adds a new card with the wanted number of channels to the settings and returns it. All
    // objects are handed to ro and none is deleted here; the tests drop them together with the
    // settings instance.
    auto* poDevice = new QVX_Device();
    poDevice->vSetType(0x22);
    poDevice->vSetSerialNumber(dwSerial);
    ro.vAddDetectedDevice(poDevice);
    ro.vAddDevice(poDevice);
    // The index is read after the card has been added, because the channels below are registered
    // under it. The tests register their cards in order and then look for the first at index 0 and
    // the second at index 1 of the gathered lists.
    const uint32_t dwIndex = poDevice->m_wIndex;
    for (int i = 0; i < nAI; ++i) {
        auto* poAI = new QVX_DevAIChannel(-1);
        auto* poCopy = new QVX_DevAIChannel(-1);
        // The copy is marked and tied to its input before the input is registered, and is not
        // registered itself. It is reached through poGetLinkedCopy(), and its colour is what a
        // gathered record holds as oColorABA.
        poCopy->vSetIsLinkedCopy(true);
        poAI->vSetLinkedCopy(poCopy);
        poAI->vSetChannelIndex(i);
        ro.vAddDevAIChannel(dwIndex, poAI);
    }
    for (int i = 0; i < nDI; ++i) {
        auto* poDI = new QVX_DevDIChannel(-1);
        poDI->vSetChannelIndex(i);
        ro.vAddDevDIChannel(dwIndex, poDI);
    }
    for (int i = 0; i < nAO; ++i)
        ro.vAddDevAOChannel(dwIndex, new QVX_DevAOChannel(-1));
    for (int i = 0; i < nDO; ++i)
        ro.vAddDevDOChannel(dwIndex, new QVX_DevDOChannel(-1));
    // The card's own counts must agree with the channels just added, so a change to one of the
    // loops above needs the same change here.
    poDevice->m_wAIChannels = static_cast<uint16_t>(nAI);
    poDevice->m_wDIChannels = static_cast<uint16_t>(nDI);
    poDevice->m_wAOChannels = static_cast<uint16_t>(nAO);
    poDevice->m_wDOChannels = static_cast<uint16_t>(nDO);
    return poDevice;
}

using RecordCheck = std::function<bool(const SetupRecord&)>;

}  // namespace

// QTest columns store their values in a QVariant, so both function types must be known to Qt's
// meta type system before QFETCH can return them. The macro specialises a Qt template and has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(WordFn)
Q_DECLARE_METATYPE(RecordCheck)

class QVX_SetupGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once before the others, and a slot ending in _data before the
    // test of the same name to fill its rows. A new test has to be declared among these slots, or
    // it is not run.
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void emptySetup();
    void handWritten_data();
    void handWritten();
    void hostileFile();
    void channelRoundTrip_data();
    void channelRoundTrip();
    void channelsFromLiveCards();
    void busRebuild_data();
    void busRebuild();
    void busesGatheredAndWritten();

private:
    // The directory and all files in it are removed when the test object goes. The rows of one
    // test reuse one file name, which works because they run one after another.
    QTemporaryDir m_oDir;
};

void QVX_SetupGroupsTest::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the remaining tests, so none of them runs
    // without a directory to write to.
    QVERIFY(m_oDir.isValid());
    QVX_Settings::poGetInstance();
}

void QVX_SetupGroupsTest::roundTrip_data()
{
    QTest::addColumn<WordFn>("fnWord");
    QTest::addColumn<int>("lCards");
    // The factor puts one byte into all four places and repeats after 200 indices; adding the
    // index keeps the repeats apart. Index 1 gives 0x01010102 and index 201 gives 0x010101CA.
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
    // The size is checked first, as the loop indexes voDeviceSetups directly. The other lists that
    // were read go through value(), which returns a default block when the list is too short, so a
    // missing entry fails a comparison instead of an index check.
    QCOMPARE(oRead.voDeviceSetups.size(), lCards);
    for (int c = 0; c < lCards; ++c) {
        QVERIFY2(oRead.voDeviceSetups[c] == oSaved.voDeviceSetups[c], qPrintable(oRead.voDeviceSetups[c].sCustomName));
        QVERIFY(bSameSetupBlock(oRead.voTimestampSetups.value(c), oSaved.voTimestampSetups[c]));
        QVERIFY(bSameSetupBlock(oRead.voChMaskSetups.value(c), oSaved.voChMaskSetups[c]));
        QVERIFY(bSameSetupBlock(oRead.voClkSetups.value(c), oSaved.voClkSetups[c]));
        QVERIFY(bSameSetupBlock(oRead.voMemSetups.value(c), oSaved.voMemSetups[c]));
        QVERIFY(oRead.voTrigSetups.value(c) == oSaved.voTrigSetups[c]);
        QVERIFY(oRead.voPulseGenSetups.value(c) == oSaved.voPulseGenSetups[c]);
    }
    QCOMPARE(oRead.voTimestampSetups.size(), lCards);
    QCOMPARE(oRead.voPulseGenSetups.size(), lCards);
    QCOMPARE(oRead.voPlugInSetups.size(), 2);
    QVERIFY(oRead.voPlugInSetups[0] == oSaved.voPlugInSetups[0]);
    QVERIFY(oRead.voPlugInSetups[1] == oSaved.voPlugInSetups[1]);

    // The counts agree with the numbered groups an outside reader finds.
    const QString sGroups = QStringList({"0", "0,1"}).value(lCards - 1);
    // sGroups knows one card and two. For a third card its list would need another entry, since
    // value() returns an empty string past the end.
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

// The values the file keeps in converted form, as the file shows them: 64-bit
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
    // The counts must be written even when they are 0. A file without NrPulseGenSet reads as four
    // default blocks, so the explicit zero is what lets the record below come back without pulse
    // generators.
    QCOMPARE(lsOracle(sPath), QStringList({"NrDevices=0 groups=", "NrPlugIns=0 groups=", "NrTimestampSet=0 groups=",
                                           "NrChMaskSet=0 groups=", "NrClkSet=0 groups=", "NrTrigSet=0 groups=",
                                           "NrMemSet=0 groups=", "NrPulseGenSet=0 groups=", "ModeSettings=yes"}));
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    QCOMPARE(oRead.oModeSetup.dwMode, 2u);
    QVERIFY(oRead.voPulseGenSetups.isEmpty() && oRead.voTrigSetups.isEmpty() && oRead.voDeviceSetups.isEmpty());

    // Each value here needs more than 32 bits. Kept in 32 bits, the rate of 5000000000 would turn
    // into 705032704, and the delay and holdoff of 2^32 + 1 into 1.
    SetupRecord oBig;
    ST_QVXE_MEMSET stMem{};
    stMem.dwMemH = 1;
    stMem.dwMemL = 5;  // 2^32 + 5 samples
    oBig.vAddMemSetup(stMem);
    ST_QVXE_CLKSET stClk{};
    stClk.qwSampleRate = 5000000000ull;
    oBig.vAddClkSetup(stClk);
    TrigSetup oTrig;
    oTrig.oSetup.qwTrigDelay = oTrig.oSetup.qwTrigHoldoff = (1ull << 32) + 1;
    oBig.vAddTrigSetup(oTrig);
    const QString sBig = m_oDir.path() + "/big.qvxcfg";
    // The record read back is dropped on purpose, as this part looks at the text in the file and
    // needs the call just to write it.
    oWriteAndRead(oBig, sBig);
    const QStringList lsValues =
        lsOracle(sBig, {"MemSettings0/MemH", "MemSettings0/MemL", "ClkSettings0/SampleRate", "TrigSettings0/TrigDelay",
                        "TrigSettings0/TrigHoldoff"});
    // The first nine lines are the eight counts and the mode line seen above. The requested values
    // follow them in the order they were asked for.
    QCOMPARE(lsValues.mid(9), QStringList({"MemSettings0/MemH=1", "MemSettings0/MemL=5",
                                           "ClkSettings0/SampleRate=5000000000", "TrigSettings0/TrigDelay=4294967297",
                                           "TrigSettings0/TrigHoldoff=4294967297"}));
}

void QVX_SetupGroupsTest::handWritten_data()
{
    QTest::addColumn<QByteArray>("baFile");
    QTest::addColumn<RecordCheck>("fnCheck");

    // A count too large for 16 bits keeps its low half: 70000 - 65536 = 4464. A board type that is
    // no number reads as 0 and leaves the rest of the group intact.
    QTest::newRow("16-bit channel count") << QByteArray("[General]\nNrDevices=1\n[DeviceSettings0]\nAISync=70000\n"
                                                        "DeviceName=KR SN1\nBoardType=x\n")
                                          << RecordCheck([](const SetupRecord& o) {
                                                 return o.voDeviceSetups.size() == 1 &&
                                                        o.voDeviceSetups[0].wAISync == 4464 &&
                                                        o.voDeviceSetups[0].dwBoardType == 0 &&
                                                        o.voDeviceSetups[0].sDeviceName == "KR SN1";
                                             });
    // The count decides how many entries there are, not the groups found. The absent group 0
    // becomes a default entry, so the card of group 1 keeps its index.
    QTest::newRow("missing device group") << QByteArray("[General]\nNrDevices=2\n[DeviceSettings1]\nSN=7\n")
                                          << RecordCheck([](const SetupRecord& o) {
                                                 return o.voDeviceSetups.size() == 2 &&
                                                        o.voDeviceSetups[0] == DeviceSetup{} &&
                                                        o.voDeviceSetups[1].dwSN == 7;
                                             });
    // Of the four pairs, 0 sets a to 1, 1 has a value but no key and is dropped, 2 has a key but
    // no value and gives b an empty text, and 3 sets a again, to 2. Two entries remain.
    QTest::newRow("pairs by present key, later key wins")
        << QByteArray("[General]\nNrPlugIns=1\n[PlugInSettings0]\nPlugInName=P\nPlugInID=-3\nPlugInSetSize=4\n"
                      "PlugInSetKey0=a\nPlugInSetValue0=1\nPlugInSetValue1=lost\nPlugInSetKey2=b\n"
                      "PlugInSetKey3=a\nPlugInSetValue3=2\n")
        << RecordCheck([](const SetupRecord& o) {
               const PlugInSetup oEntry = o.oGetPlugInSetup(0);
               return oEntry.sPlugInName == "P" && oEntry.sPlugInGroup.isEmpty() && oEntry.lPlugInID == -3 &&
                      oEntry.oPlugInSettings == QMap<QString, QString>{{"a", "2"}, {"b", ""}};
           });
    // Defaults apply key by key: the first timestamp group takes its clock of 10 from the file and
    // still gets mode 256. The third has no group at all and gets the same defaults, not zeros.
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
    // A missing count is not the same as a count of 0 here. Without the key there are four blocks
    // of default generators, while a written 0, as in emptySetup, or an unreadable count, as in
    // hostileFile, gives none.
    QTest::newRow("no pulse generator count: four default blocks")
        << QByteArray("[General]\nNrDevices=0\n")
        << RecordCheck([](const SetupRecord& o) {
               if (o.voPulseGenSetups.size() != 4)
                   return false;
               const ST_QVXE_PULSEGENSET st = o.voPulseGenSetups[3].aoSetup[3];
               return o.voPulseGenSetups[3].dwEnableMask == 0 && st.qwLen == 2 && st.qwHigh == 1 &&
                      st.qwDelay == 0 && st.dwPulseMode == 3 && st.dwTrigger == 0;
           });
    // Generator 2 has mode 0, so its length of 100 and high time of 50 give way to 2 and 1 and its
    // mode becomes 3, while its delay of 9 and trigger of 4 are kept. Generator 1 has mode 1 and
    // keeps all its values.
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
    // The 16-bit values wrap on reading: 40000 - 65536 = -25536 and -40000 + 65536 = 25536. A
    // colour name that is not known gives an invalid colour, and the unit prefix flag is the one
    // flag checked here that is on when its key is missing.
    QTest::newRow("analog input defaults and conversions")
        << QByteArray("[General]\nNrAISet=1\n[AISettings0]\nNrChannels=2\nTDAThreshold0=40000\n"
                      "TDAReplace0=-40000\nChColor0=red\nChColorABA0=no such colour\nPulseWidth0=1099511627776\n"
                      "PulseWidth1=4294967295\nChColor1=#00ff00\nChName1=x\nTrigLevel1_1=-7\nTrigLvl11=-2.5\n")
        << RecordCheck([](const SetupRecord& o) {
               bool b0 = false, b1 = false;
               const AIChannelSetup r0 = o.oGetAIChannelSetup(0, 0, b0);
               const AIChannelSetup r1 = o.oGetAIChannelSetup(0, 1, b1);
               return b0 && b1 && r0.oSetup.wTDAThreshold == -25536 && r0.oSetup.wTDAReplace == 25536 &&
                      r0.oColor == QColor(Qt::red) && !r0.oColorABA.isValid() &&
                      r0.oSetup.qwPulseWidth == (1ull << 40) && r0.sName.isEmpty() && !r0.bEnabled &&
                      r0.bAutoUnitPrefix && !r0.bCustomUnitValid && r0.oSetup.alTrigLevel[1] == 0 &&
                      r1.oSetup.qwPulseWidth == 4294967295ull && r1.oColor == QColor(0, 255, 0) &&
                      r1.sName == "x" && r1.oSetup.alTrigLevel[1] == -7 && r1.dTrigLvl1 == -2.5;
           });
    // Without an OutputEnable key the mode comes from the flags: 257 has bit 256 set and gives 2,
    // flags of 1 give 1. Channel 2 has that bit as well, but its own key wins with 8. A digital
    // line without a Pattern key reads state 2, while a written 0 stays 0.
    QTest::newRow("output enable from the old flag, pattern state 2")
        << QByteArray("[General]\nNrAOSet=1\nNrDISet=1\n[AOSettings0]\nNrChannels=3\nFlags0=257\nFlags1=1\n"
                      "Flags2=256\nOutputEnable2=8\n[DISettings0]\nNrChannels=2\nPattern1=0\n")
        << RecordCheck([](const SetupRecord& o) {
               bool b = false;
               return o.oGetAOChannelSetup(0, 0, b).oSetup.dwEnableMode == 2 &&
                      o.oGetAOChannelSetup(0, 1, b).oSetup.dwEnableMode == 1 &&
                      o.oGetAOChannelSetup(0, 2, b).oSetup.dwEnableMode == 8 &&
                      o.oGetDIChannelSetup(0, 0, b).lPatternState == 2 &&
                      o.oGetDIChannelSetup(0, 1, b).lPatternState == 0;
           });
    // A card counted but without a group gets an empty channel list, so the channel of AISettings1
    // is still found under card 1.
    QTest::newRow("missing channel group reads empty")
        << QByteArray("[General]\nNrAISet=2\nNrDOSet=1\n[AISettings1]\nNrChannels=1\nChName0=B\n")
        << RecordCheck([](const SetupRecord& o) {
               bool b = false;
               return o.voAIChannelSetups.size() == 2 && o.voAIChannelSetups[0].isEmpty() &&
                      o.oGetAIChannelSetup(1, 0, b).sName == "B" && b && o.voDOChannelSetups.size() == 1 &&
                      o.voDOChannelSetups[0].isEmpty();
           });
    // Control characters are taken out, not replaced, so the name closes up to "PressA". Units are
    // cut after 4 characters, names after 31 and comments after 511.
    QTest::newRow("texts cleaned and cut")
        << QByteArray("[General]\nNrAISet=1\nNrDOSet=1\n[AISettings0]\nNrChannels=1\nChName0=Pre\x01ss\tA\n"
                      "CustAmplUnit0=kPa/s\nCustTimeUnit0=ms\n[DOSettings0]\nNrChannels=1\n"
                      "AssignedChName0=" + QByteArray(40, 'n') + "\nComment0=" + QByteArray(600, 'c') + "\n")
        << RecordCheck([](const SetupRecord& o) {
               bool b = false;
               const AIChannelSetup r = o.oGetAIChannelSetup(0, 0, b);
               const DOChannelSetup d = o.oGetChannelSetupBlock(0, 0, b);
               return r.sName == "PressA" && r.sCustAmplUnit == "kPa/" &&
                      r.sCustTimeUnit == "ms" && d.sAssignedChName == QString(31, 'n') &&
                      d.sComment == QString(511, 'c');
           });
    // The line count rules here too: BusChIdx1 is missing, and the list holds a 0 in its place
    // instead of closing up. The second bus has no group and equals a default one.
    QTest::newRow("bus defaults")
        << QByteArray("[General]\nNrDigitalBusSet=2\n[DigitalBusSettings0]\nBusName=Ctrl\nBusColor=blue\n"
                      "NrOfBusCh=3\nBusChIdx0=5\nBusChIdx2=-7\n")
        << RecordCheck([](const SetupRecord& o) {
               const DigitalBusSetup b0 = o.oGetDigitalBusSetup(0);
               const DigitalBusSetup b1 = o.oGetDigitalBusSetup(1);
               return o.voDigitalBusSetups.size() == 2 && b0.sName == "Ctrl" && b0.oColor == QColor(Qt::blue) &&
                      !b0.bBitOrderAsc && !b0.bChSubOrdinated && b0.lBusValueRadix == 0 &&
                      b0.vlLineIds == QVector<int32_t>({5, 0, -7}) && b1 == DigitalBusSetup{} &&
                      !b1.oColor.isValid();
           });
}

// Hand-written groups read with the defaults and conversions of the file.
void QVX_SetupGroupsTest::handWritten()
{
    QFETCH(QByteArray, baFile);
    QFETCH(RecordCheck, fnCheck);
    // The check returns one bool for all its conditions, so a failing row shows its name but not
    // the field. An empty record from a failed write fails as well, as each row asks for something
    // the file must supply.
    QVERIFY(fnCheck(oReadText(m_oDir.path() + "/hand.qvxcfg", baFile)));
}

// Counts far beyond what a setup can hold stop at the caps; a pair list of
// 10 000 entries stops at 1024 pairs read.
void QVX_SetupGroupsTest::hostileFile()
{
    // 4294967296000 is 1000 times 2^32, so a count cut to 32 bits before the cap would read as 0
    // instead of 288. The mask and clock counts sit on the cap and one above it, and a negative
    // count gives no entries.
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
    QCOMPARE(oRead.voPulseGenSetups.size(), 0);
    QCOMPARE(oRead.oGetTrigSetup(0).dwTrigStyle, 0u);

    QByteArray baPairs = "[General]\nNrPlugIns=1\n[PlugInSettings0]\nPlugInName=P\nPlugInSetSize=10000\n";
    // The keys are long and all different, so the size of the map equals the number of pairs read.
    // Key 1023 must be there with its full length, which shows that the pairs are taken from the
    // start and that these keys are not cut.
    const QByteArray baLong(300, 'k');
    for (int k = 0; k < 10000; ++k)
        baPairs += "PlugInSetKey" + QByteArray::number(k) + "=" + baLong + QByteArray::number(k) + "\nPlugInSetValue" +
                   QByteArray::number(k) + "=v\n";
    oRead = oReadText(sFile, baPairs);
    QCOMPARE(oRead.voPlugInSetups.size(), 1);
    QCOMPARE(oRead.voPlugInSetups[0].oPlugInSettings.size(), 1024);
    QVERIFY(oRead.voPlugInSetups[0].oPlugInSettings.contains(QString::fromLatin1(baLong + "1023")));

    // Channel and bus counts at their caps (256 analog channels, 1024
    // digital lines, 1024 buses of 64 lines), the texts cut.
    QByteArray baChannels = "[General]\nNrAISet=4000000000\nNrDISet=1\nNrDigitalBusSet=4000000000\n"
                            "[AISettings0]\nNrChannels=4000000000\nChName0=" + QByteArray(10000, 'N') +
                            "\nComment0=" + QByteArray(10000, 'C') + "\n[DISettings0]\nNrChannels=4000000000\n"
                            "[DigitalBusSettings0]\nNrOfBusCh=100000\nBusName=" + QByteArray(10000, 'B') + "\n";
    // Ids start at 1 so that none equals the 0 a missing key reads as. The 64th line, at index 63,
    // then has id 64, which the last check asks for.
    for (int k = 0; k < 100000; ++k)
        baChannels += "BusChIdx" + QByteArray::number(k) + "=" + QByteArray::number(k + 1) + "\n";
    oRead = oReadText(sFile, baChannels);
    // 4000000000 fits an unsigned 32-bit word but is negative as a signed one. The full 288 lists
    // show that it is taken as a large count and then capped, where -5 plug-ins read as none.
    QCOMPARE(oRead.voAIChannelSetups.size(), 288);
    QCOMPARE(oRead.voAIChannelSetups[0].size(), 256);
    QCOMPARE(oRead.voAIChannelSetups[1].size(), 0);
    QCOMPARE(oRead.voDIChannelSetups.size(), 1);
    QCOMPARE(oRead.voDIChannelSetups[0].size(), 1024);
    QCOMPARE(oRead.voAIChannelSetups[0][0].sName, QString(31, 'N'));
    QCOMPARE(oRead.voAIChannelSetups[0][0].sComment, QString(511, 'C'));
    QCOMPARE(oRead.voDigitalBusSetups.size(), 1024);
    QCOMPARE(oRead.voDigitalBusSetups[0].sName, QString(31, 'B'));
    QCOMPARE(oRead.voDigitalBusSetups[0].vlLineIds.size(), 64);
    QCOMPARE(oRead.voDigitalBusSetups[0].vlLineIds.last(), 64);
}

void QVX_SetupGroupsTest::channelRoundTrip_data()
{
    // The last row uses 0x80008000 where roundTrip uses 0x80000000: the 16-bit fields take one
    // half of a word, and both halves need their top bit set to reach -32768.
    QTest::addColumn<WordFn>("fnWord");
    QTest::newRow("distinct words") << WordFn([](uint32_t i) { return 0x01010101u * (i % 200) + i; });
    // Unsigned words at their top, signed ones at -1, pulse widths at
    // 2^64 - 1, 16-bit values at -1.
    QTest::newRow("all bits set") << WordFn([](uint32_t) { return 0xFFFFFFFFu; });
    // Signed words at their most negative, pulse widths 2^63 + 1, the
    // 16-bit values at -32768.
    QTest::newRow("high bits") << WordFn([](uint32_t i) { return (i & 1) ? 0x80008000u : 1u; });
}

// Every field of every channel kind and of the buses survives a write and
// a read; the counts agree with the groups Python's reader finds.
void QVX_SetupGroupsTest::channelRoundTrip()
{
    QFETCH(WordFn, fnWord);
    const SetupRecord oSaved = oChannelRecord(fnWord);
    const QString sPath = m_oDir.path() + "/channels.qvxcfg";
    const SetupRecord oRead = oWriteAndRead(oSaved, sPath);

    // Comparing the nested lists covers the number of cards, the empty lists of cards without
    // channels and each channel's fields in one step.
    QCOMPARE(oRead.voAIChannelSetups, oSaved.voAIChannelSetups);
    QCOMPARE(oRead.voDIChannelSetups, oSaved.voDIChannelSetups);
    QCOMPARE(oRead.voAOChannelSetups, oSaved.voAOChannelSetups);
    QCOMPARE(oRead.voDOChannelSetups, oSaved.voDOChannelSetups);
    QCOMPARE(oRead.voDigitalBusSetups, oSaved.voDigitalBusSetups);

    const QString sDI = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17";
    // The extra value checks that a pulse width is written as one unsigned decimal number. With
    // all bits set it must read 18446744073709551615 and not -1.
    const QStringList lsLines = lsChannelOracle(sPath, {"AISettings1/PulseWidth1"});
    QCOMPARE(lsLines, QStringList({"NrAISet=2 groups=0,1", "AISettings0 NrChannels=0 channels=",
                                   "AISettings1 NrChannels=2 channels=0,1", "NrDISet=1 groups=0",
                                   "DISettings0 NrChannels=18 channels=" + sDI, "NrAOSet=2 groups=0,1",
                                   "AOSettings0 NrChannels=0 channels=", "AOSettings1 NrChannels=1 channels=0",
                                   "NrDOSet=1 groups=0", "DOSettings0 NrChannels=2 channels=0,1",
                                   "NrDigitalBusSet=2 groups=0,1",
                                   QString("DigitalBusSettings0 NrOfBusCh=4 lines=0,1,2,3 ids=5,6,7,%1")
                                       .arg(oSaved.voDigitalBusSetups[0].vlLineIds[3]),
                                   "DigitalBusSettings1 NrOfBusCh=0 lines= ids=",
                                   QString("AISettings1/PulseWidth1=%1")
                                       .arg(oSaved.voAIChannelSetups[1][1].oSetup.qwPulseWidth)}));

    // In viewer mode no card and no channel is written, the buses are.
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        // The file still holds the full setup written above. It is emptied so that the dashes
        // expected below, which stand for absent counts, can't be hidden by old groups.
        oFile.clear();
        oSaved.vWriteSetup(oFile, false);
    }
    QCOMPARE(lsChannelOracle(sPath).mid(0, 6),
             QStringList({"NrAISet=- groups=", "NrDISet=- groups=", "NrAOSet=- groups=", "NrDOSet=- groups=",
                          "NrDigitalBusSet=2 groups=0,1",
                          QString("DigitalBusSettings0 NrOfBusCh=4 lines=0,1,2,3 ids=5,6,7,%1")
                              .arg(oSaved.voDigitalBusSetups[0].vlLineIds[3])}));
}

// The records of live channels: head, units, levels in mV, the engine
// setups, the digital lines' pattern slices and the outputs' sources; the
// outer lists end at the last card with channels of the kind.
void QVX_SetupGroupsTest::channelsFromLiveCards()
{
    // The old instance goes first, with the cards earlier tests may have left in it, so that the
    // cards registered here get the indices 0 and 1 the checks rely on.
    QVX_Settings::vDeleteInstance();
    QVX_Settings& ro = *QVX_Settings::poGetInstance();
    // Card 0 without analog inputs, card 1 with four and without lines.
    QVX_Device* poLines = poRegisterCard(ro, 11, 0, 18, 0, 2);
    QVX_Device* poInputs = poRegisterCard(ro, 12, 4, 0, 1, 0);
    QVX_DevAIChannel* poAI = poInputs->poGetAIChannel(0);
    poAI->vSetName(QStringLiteral("Pressure"));
    poAI->vSetColor(QColor(10, 20, 30));
    poAI->vSetComment(QStringLiteral("inlet"));
    poAI->poGetLinkedCopy()->vSetColor(QColor(1, 2, 3));
    ChannelUnitScaling* poScaling = poAI->poGetUnitScaling();
    QVERIFY(poScaling);
    // The scaling counts as on when both flags are set; 1000 mV then stands for 10 bar and 0 mV
    // for 0 bar.
    poScaling->bUserDefined = poScaling->bUnitValid = true;
    poScaling->sUnit = QStringLiteral("bar");
    poScaling->dAmplMaxBase = 1000;
    poScaling->dAmplMaxCustom = 10;
    poScaling->dAmplMinBase = 0;
    poScaling->dAmplMinCustom = 0;
    poAI->vSetRawTrigLevel0(40);
    poInputs->poGetAIChannel(1)->vSetEnabled(false);
    // The second input's scaling has points but is off.
    poInputs->poGetAIChannel(1)->poGetUnitScaling()->sUnit = QStringLiteral("psi");
    QVX_SettingTrigger* poTrigger = ro.poGetTriggerSetting(0);
    poTrigger->qwPatternLevelMask = 0x0000000300000005ull | (0xABCDull << 16);
    poTrigger->qwEdgeEnableMask = 0x1234ull << 16;
    poLines->poGetDIChannel(17)->vSetPatternState(1);
    // An output's source is recorded by its name, not its id. The second output is left without
    // one and must give an empty text.
    poLines->poGetDOChannel(0)->vSetAssignedChannel(poLines->poGetDIChannel(3));
    poInputs->poGetAOChannel(0)->vSetAssignedChannel(poAI);

    SetupRecord oRecord;
    QCOMPARE(oRecord.dwGatherDevices(ro), 0u);
    QCOMPARE(oRecord.voAIChannelSetups.size(), 2);
    QVERIFY(oRecord.voAIChannelSetups[0].isEmpty());
    bool bFound = false;
    const AIChannelSetup r = oRecord.oGetAIChannelSetup(1, 0, bFound);
    QVERIFY(bFound);
    QCOMPARE(r.sName, QStringLiteral("Pressure"));
    QCOMPARE(r.oColor, QColor(10, 20, 30));
    QCOMPARE(r.sComment, QStringLiteral("inlet"));
    QVERIFY(r.bCustomUnitValid && r.bAutoUnitPrefix && !r.bTimeCustomUnitValid);
    QCOMPARE(r.sCustAmplUnit, QStringLiteral("bar"));
    QCOMPARE(r.dCustAmplMaxCustom, 10.0);
    QVERIFY(r.bABASetAvailable);
    QCOMPARE(r.oColorABA, QColor(1, 2, 3));
    QCOMPARE(r.oSetup.alTrigLevel[0], 40);
    // The level and the count are compared with what the channel itself reports, so the test does
    // not depend on how a raw level of 40 is turned into millivolts.
    QCOMPARE(r.dTrigLvl0, poAI->dGetTrigLevel0());
    QCOMPARE(r.dwTrigLvlCount, poAI->dwGetTrigLevelCount());
    QCOMPARE(oRecord.oGetAIChannelSetup(1, 1, bFound).bEnabled, false);
    QCOMPARE(oRecord.voDIChannelSetups.size(), 1);
    QCOMPARE(oRecord.voDIChannelSetups[0].size(), 18);
    QCOMPARE(oRecord.oGetDIChannelSetup(0, 0, bFound).oSetup.dwTrigPattern, 5u);
    QCOMPARE(oRecord.oGetDIChannelSetup(0, 15, bFound).oSetup.dwTrigPattern, 5u);
    QCOMPARE(oRecord.oGetDIChannelSetup(0, 16, bFound).oSetup.dwTrigPattern, 0xABCDu);
    QCOMPARE(oRecord.oGetDIChannelSetup(0, 17, bFound).oSetup.dwTrigEnEdge, 0x1234u);
    QCOMPARE(oRecord.oGetDIChannelSetup(0, 17, bFound).lPatternState, 1);
    QCOMPARE(oRecord.oGetDIChannelSetup(0, 0, bFound).oSetup.dwTrigEnEdge, 0u);
    QCOMPARE(oRecord.oGetChannelSetupBlock(0, 0, bFound).sAssignedChName, poLines->poGetDIChannel(3)->sGetName());
    QCOMPARE(oRecord.oGetChannelSetupBlock(0, 1, bFound).sAssignedChName, QString());
    QCOMPARE(oRecord.oGetAOChannelSetup(1, 0, bFound).sAssignedChName, QStringLiteral("Pressure"));
    // The engine setups are the channels' own.
    ST_QVXE_AISET stLive{};
    // Input 2 was not touched above, so this compares a channel with its initial settings, the
    // whole engine block at once.
    poInputs->poGetAIChannel(2)->vGetSettings(stLive);
    QVERIFY(bSameSetupBlock(oRecord.oGetAIChannelSetup(1, 2, bFound).oSetup, stLive));

    // As the file shows it: a scaling that is off writes the off values.
    const QString sPath = m_oDir.path() + "/live.qvxcfg";
    const SetupRecord oRead = oWriteAndRead(oRecord, sPath);
    QCOMPARE(oRead.voAIChannelSetups, oRecord.voAIChannelSetups);
    QCOMPARE(oRead.voDIChannelSetups, oRecord.voDIChannelSetups);
    // The flags are asked for by name because AutoUnitPrefix reads as true when its key is
    // missing. For the input whose scaling is off it has to be written as false, and the unit
    // "psi" set on it must not reach the file.
    const QStringList lsLines =
        lsChannelOracle(sPath, {"AISettings1/ValidCustomUnit1", "AISettings1/ValidTimeCustomUnit1",
                                "AISettings1/AutoUnitPrefix1", "AISettings1/CustAmplMaxBase_mV1",
                                "AISettings1/CustAmplUnit1", "AISettings1/CustAmplUnit0", "AISettings1/ChName0"});
    QCOMPARE(lsLines.mid(0, 3), QStringList({"NrAISet=2 groups=0,1", "AISettings0 NrChannels=0 channels=",
                                             "AISettings1 NrChannels=4 channels=0,1,2,3"}));
    // The requested values are the last seven lines. Counting from the end keeps this check
    // independent of how many group lines come before them.
    QCOMPARE(lsLines.mid(lsLines.size() - 7),
             QStringList({"AISettings1/ValidCustomUnit1=false", "AISettings1/ValidTimeCustomUnit1=false",
                          "AISettings1/AutoUnitPrefix1=false", "AISettings1/CustAmplMaxBase_mV1=0",
                          "AISettings1/CustAmplUnit1=", "AISettings1/CustAmplUnit0=bar",
                          "AISettings1/ChName0=Pressure"}));
    // The second card has no lines: the digital list ends with the first.
    QVERIFY(lsLines.contains("NrDISet=1 groups=0"));
    QVERIFY(lsLines.contains("NrDOSet=1 groups=0"));
    QVX_Settings::vDeleteInstance();
}

void QVX_SetupGroupsTest::busRebuild_data()
{
    // Ids by name: d0 to d3 the card's lines, f0 and f1 digital file
    // channels of their own, ai an analog input, gone an id nobody has.
    QTest::addColumn<QStringList>("lsIds");
    QTest::addColumn<QStringList>("lsDeviceLines");
    QTest::addColumn<QStringList>("lsFileLines");
    QTest::newRow("device lines in order") << QStringList{"d3", "d0", "d1", "d2"}
                                           << QStringList{"d3", "d0", "d1", "d2"} << QStringList{};
    QTest::newRow("file lines") << QStringList{"f1", "f0"} << QStringList{} << QStringList{"f1", "f0"};
    QTest::newRow("an id that is gone") << QStringList{"d2", "gone"} << QStringList{"d2"} << QStringList{};
    // A repeated id keeps its first place and is dropped after that: d1, d3, d1 gives d1, d3. The
    // row with d3 first shows that the stored order counts, not the line number on the card.
    QTest::newRow("a line twice") << QStringList{"d1", "d3", "d1"} << QStringList{"d1", "d3"} << QStringList{};
    QTest::newRow("another kind") << QStringList{"ai", "f0"} << QStringList{} << QStringList{"f0"};
    QTest::newRow("nothing resolves") << QStringList{"gone", "ai"} << QStringList{} << QStringList{};
}

// A stored bus is made again on the lines its ids name now, with a fresh
// id and its stored look; one without any line is not made.
void QVX_SetupGroupsTest::busRebuild()
{
    QFETCH(QStringList, lsIds);
    QFETCH(QStringList, lsDeviceLines);
    QFETCH(QStringList, lsFileLines);
    QVX_Settings::vDeleteInstance();
    QVX_Settings& ro = *QVX_Settings::poGetInstance();
    QVX_Device* poCard = poRegisterCard(ro, 21, 1, 4);
    // Channel ids exist only once the channels do, so the rows use names and this map turns them
    // into live channels. It also serves the other way round below, to name the lines found in the
    // bus.
    QMap<QString, QVX_Channel*> oByName;
    for (int i = 0; i < 4; ++i)
        oByName.insert(QString("d%1").arg(i), poCard->poGetDIChannel(static_cast<uint32_t>(i)));
    for (int i = 0; i < 2; ++i) {
        auto* poFile = new QVX_FileDIChannel(0);
        poFile->vSetName(QString("file line %1").arg(i));
        ro.vAddFileChannel(poFile);
        oByName.insert(QString("f%1").arg(i), poFile);
    }
    oByName.insert("ai", poCard->poGetAIChannel(0));

    DigitalBusSetup oStored;
    oStored.sName = QStringLiteral("Ctrl");
    oStored.oColor = QColor(9, 8, 7);
    oStored.bChSubOrdinated = true;
    oStored.lBusValueRadix = 2;
    // 99999 stands for the id that is gone, and the test relies on none of the few channels made
    // here having it.
    for (const QString& s : lsIds)
        oStored.vlLineIds.append(oByName.contains(s) ? oByName[s]->lGetChID() : 99999);
    SetupRecord oRecord;
    oRecord.voDigitalBusSetups.append(oStored);
    const bool bMade = !lsDeviceLines.isEmpty() || !lsFileLines.isEmpty();
    // The return value counts the buses made, not those stored, so a bus with no line left gives
    // 0.
    QCOMPARE(oRecord.dwRebuildDigitalBuses(ro), bMade ? 1u : 0u);
    QCOMPARE(ro.dwGetNumDigitalBuses(), bMade ? 1u : 0u);
    // There is no bus to look at in this row. The settings instance stays as it is and is dropped
    // by the next test that starts with vDeleteInstance().
    if (!bMade)
        return;
    QVX_DigitalBus* poBus = ro.poGetDigitalBus(0);
    QVERIFY(poBus);
    QCOMPARE(poBus->sGetName(), QStringLiteral("Ctrl"));
    QCOMPARE(poBus->oGetColor(), QColor(9, 8, 7));
    // A new bus counts upwards and has display format 1, as busesGatheredAndWritten shows. The
    // stored false and 2 differ from both, so these checks fail if the rebuild leaves the bus at
    // its own defaults.
    QVERIFY(!poBus->m_bAscending && poBus->m_bSubordinate);
    QCOMPARE(poBus->m_iDisplayFormat, 2);
    QVERIFY(poBus->lGetChID() != 0 && !oStored.vlLineIds.contains(poBus->lGetChID()));
    QStringList lsDevice, lsFile;
    for (QVX_DevDIChannel* po : poBus->m_voDevDIChannels)
        lsDevice << oByName.key(po);
    for (QVX_FileDIChannel* po : poBus->m_voFileDIChannels)
        lsFile << oByName.key(po);
    QCOMPARE(lsDevice, lsDeviceLines);
    QCOMPARE(lsFile, lsFileLines);

    // Gathered again, the bus gives its line ids in line order.
    SetupRecord oAgain;
    // Device lines come before file lines in the gathered ids. Ids that were dropped on the
    // rebuild, and the second mention of a line, are not in the list any more.
    oAgain.vGatherDigitalBuses(ro);
    QCOMPARE(oAgain.voDigitalBusSetups.size(), 1);
    QVector<int32_t> vlIds;
    for (const QString& s : lsDeviceLines + lsFileLines)
        vlIds << oByName[s]->lGetChID();
    QCOMPARE(oAgain.voDigitalBusSetups[0].vlLineIds, vlIds);
    QVX_Settings::vDeleteInstance();
}

// The user's buses are gathered in channel-list order; a bus a conversion
// job made is its own and left out. A bus without a colour comes back with
// the default colour a new id gives it.
void QVX_SetupGroupsTest::busesGatheredAndWritten()
{
    QVX_Settings::vDeleteInstance();
    QVX_Settings& ro = *QVX_Settings::poGetInstance();
    QVX_Device* poCard = poRegisterCard(ro, 31, 0, 8);
    auto* poUser = new QVX_DigitalBus(0);
    poUser->vSetName(QStringLiteral("Nibble"));
    for (uint32_t i = 0; i < 4; ++i)
        poUser->m_voDevDIChannels.append(poCard->poGetDIChannel(i));
    ro.vAddDigitalBus(poUser);
    QVX_JobConvertAnalogToDigital oJob(QStringLiteral("Convert"), nullptr, 77, 1);
    auto* poConverted = new QVX_DigitalBus(0);
    // The pointer to its job is what sets this bus apart from the user's. The job lives on the
    // stack of this test, so it must be declared before the bus and stay until the bus is removed
    // further down.
    poConverted->m_poProducingJob = &oJob;
    poConverted->m_voDevDIChannels.append(poCard->poGetDIChannel(5));
    ro.vAddDigitalBus(poConverted);

    SetupRecord oRecord;
    oRecord.vGatherDigitalBuses(ro);
    QCOMPARE(oRecord.voDigitalBusSetups.size(), 1);
    const DigitalBusSetup oBus = oRecord.oGetDigitalBusSetup(0);
    QCOMPARE(oBus.sName, QStringLiteral("Nibble"));
    // Neither value was set on the bus, so these are the defaults of a new one: ascending bit
    // order and radix 1.
    QVERIFY(oBus.bBitOrderAsc);
    QCOMPARE(oBus.lBusValueRadix, 1);
    QCOMPARE(oBus.vlLineIds.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(oBus.vlLineIds[i], poCard->poGetDIChannel(static_cast<uint32_t>(i))->lGetChID());

    // An unreadable colour: the bus made again takes its kind's colour.
    SetupRecord oNoColour = oRecord;
    oNoColour.voDigitalBusSetups[0].oColor = QColor();
    // Both buses are removed first so that the rebuilt one is at index 0, where the next check
    // looks for it. The card's lines stay, as the stored ids must still find them.
    ro.vRemoveChannel(poConverted);
    ro.vRemoveChannel(poUser);
    QCOMPARE(oNoColour.dwRebuildDigitalBuses(ro), 1u);
    QVERIFY(ro.poGetDigitalBus(0)->oGetColor().isValid());
    QVX_Settings::vDeleteInstance();
}

// The class with Q_OBJECT is declared in a source file, so the code moc makes for it has to be
// included at the end, after the class is complete.
QTEST_MAIN(QVX_SetupGroupsTest)
#include "qvxsetupgroups_test.moc"
