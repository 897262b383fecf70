// SPDX-License-Identifier: GPL-3.0-or-later
// The digital input card channel (capabilities, group switching, texts,
// its own file channel, the setup record) and the digital bus.
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// A card of the given type with n grouped digital inputs.
struct DigitalCard {
    // Declared before voLines because members are destroyed in reverse order: the lines, which
    // hold a pointer to this card, go first while the card still exists.
    QVX_Device oDevice;
    std::vector<std::unique_ptr<QVX_DevDIChannel>> voLines;

    // Wires both directions by hand: each line gets the card pointer and its index, and the card
    // gets the count and a plain pointer in its list. Ownership stays with voLines, so the
    // pointers in the card are valid only as long as the fixture lives. The lines start enabled,
    // which the switching tests rely on.
    DigitalCard(uint32_t dwTypeCode, uint16_t wLines, bool bGrouped = true)
    {
        oDevice.vSetType(dwTypeCode);
        oDevice.vSetSerialNumber(4711);
        oDevice.m_wDIChannels = wLines;
        for (uint16_t i = 0; i < wLines; ++i) {
            voLines.push_back(std::make_unique<QVX_DevDIChannel>(0));
            voLines.back()->vSetDevice(&oDevice);
            voLines.back()->vSetChannelIndex(i);
            voLines.back()->vSetGroupedLines(bGrouped);
            oDevice.m_voDIChannels.append(voLines.back().get());
        }
    }
    QString sEnabled() const
    {
        QString s;
        for (const auto& po : voLines)
            s += po->bIsEnabled() ? '1' : '0';
        return s;
    }
};

// Builds an information record in which the fields have distinct, recognisable values, so that a
// getter reading the wrong field fails its comparison. The capability, text and setup record tests
// share it; changing a number here means changing their expected values too.
ST_QVXE_DIINFO stDIInfo()
{
    ST_QVXE_DIINFO stInfo;
    // Cleared first because the remaining array entries and fields are not assigned below and
    // would otherwise hold random stack contents.
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.dwIRangeCount = 2;
    stInfo.alIRangeMin[0] = -1000;
    stInfo.alIRangeMax[0] = 1000;
    stInfo.alIRangeMin[1] = -5000;
    stInfo.alIRangeMax[1] = 5000;
    stInfo.lStepsize = 10;
    stInfo.dwFlags = KRVM_DI_TERM | KRVM_DI_PROGTHRESHOLD | KRVM_DI_INDIVPULSEWIDTH;
    stInfo.dwAvailTrigModes = KRV_TM_POS | KRV_TM_NEG;
    stInfo.dwMinIndivPulseWidth = 2;
    // This is 2^32, one more than 32 bits can hold. If the value passed through a 32-bit variable
    // on its way to the getter it would come back as 0.
    stInfo.qwMaxIndivPulseWidth = 0x100000000ull;
    stInfo.lMinThreshold = -2000;
    stInfo.lMaxThreshold = 2000;
    stInfo.lThresholdStep = 50;
    stInfo.adwCardWord[0] = 50;  // termination
    stInfo.adwCardWord[1] = 12;  // connector number
    return stInfo;
}

}  // namespace

// QtTest runs the private slots as test functions. A slot ending in _data is not a test itself; it
// builds the table for the slot of the same name, which then runs once per row. The tests create
// their own objects, so none depends on another having run before.
class QVX_DevDIChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capabilities();
    void groupSwitching_data();
    void groupSwitching();
    void groupSwitchingRefused();
    void cardSerialNumber();
    void texts();
    void fileChannelFollows();
    void settingsRecord();
    void busLines();
    void busFormats_data();
    void busFormats();
};

void QVX_DevDIChannelTest::capabilities()
{
    QVX_DevDIChannel oLine(0);
    // State before any information record: the pattern state starts at 2, not 0, and termination
    // is not offered until the record arrives.
    QCOMPARE(oLine.dwGetPatternState(), 2u);
    QVERIFY(!oLine.bIsTermAvailable());
    oLine.vSetInfo(stDIInfo());
    QCOMPARE(oLine.dwGetRangeCount(), 2u);
    QCOMPARE(oLine.oGetRangeMax(), (QVector<int32_t>{1000, 5000}));
    QCOMPARE(oLine.oGetRangeMin(), (QVector<int32_t>{-1000, -5000}));
    QCOMPARE(oLine.lGetStepSize(), 10);
    QCOMPARE(oLine.dwGetAvailTrigModes(), 3u);
    QCOMPARE(oLine.dwGetMinPulseWidth(), 2u);
    QCOMPARE(oLine.qwGetMaxPulseWidth(), 0x100000000ull);
    // The indexed getter walks the threshold part of the record: 0 is the minimum, 2 the step.
    // Index 3 lies past the end and gives 0 instead of failing.
    QCOMPARE(oLine.lGetInfoValueAt(0), -2000);
    QCOMPARE(oLine.lGetInfoValueAt(2), 50);
    QCOMPARE(oLine.lGetInfoValueAt(3), 0);
    QCOMPARE(oLine.lGetTermination(), 50);
    QCOMPARE(oLine.lGetConnectorNumber(), 12);
    QVERIFY(oLine.bIsTermAvailable());
    QVERIFY(oLine.bIsThresholdAvailable());

    oLine.vSetRangeIndex(1);
    QCOMPARE(oLine.lGetRangeIndex(), 1);
    // With two ranges the valid indexes are 0 and 1. Both 2 and -1 are ignored rather than
    // clamped; clamping -1 would leave 0 here, not 1.
    oLine.vSetRangeIndex(2);
    oLine.vSetRangeIndex(-1);
    QCOMPARE(oLine.lGetRangeIndex(), 1);
    QVERIFY(!oLine.bIsTerm());
    oLine.vSetTerm(true);
    QVERIFY(oLine.bIsTerm());
    oLine.vSetTerm(false);
    QVERIFY(!oLine.bIsTerm());
    // An unknown state is dropped and the former one kept, while 0, 1 and 2 are the states seen to
    // be held.
    oLine.vSetPatternState(7);
    QCOMPARE(oLine.dwGetPatternState(), 2u);
    oLine.vSetPatternState(1);
    QCOMPARE(oLine.dwGetPatternState(), 1u);
    oLine.vSetPatternState(0);
    QCOMPARE(oLine.dwGetPatternState(), 0u);

    // The colour was never set on this line, so it comes from the channel ID.
    oLine.vSetChID(3);
    QCOMPARE(oLine.oGetColor(), QColor("cyan"));
}

void QVX_DevDIChannelTest::groupSwitching_data()
{
    QTest::addColumn<uint>("dwTypeCode");
    QTest::addColumn<int>("iLines");
    QTest::addColumn<int>("iLine");
    QTest::addColumn<QString>("sAfter");
    QTest::newRow("0x90000, 8 lines, line 6") << 0x90000u << 8 << 6 << "11110000";
    QTest::newRow("0x90000, 8 lines, line 0") << 0x90000u << 8 << 0 << "00001111";
    QTest::newRow("0x90000, 6 lines, line 5") << 0x90000u << 6 << 5 << "111100";
    QTest::newRow("other series, line 2") << 0x50000u << 6 << 2 << "000000";
}

void QVX_DevDIChannelTest::groupSwitching()
{
    QFETCH(uint, dwTypeCode);
    QFETCH(int, iLines);
    QFETCH(int, iLine);
    QFETCH(QString, sAfter);
    DigitalCard oCard(dwTypeCode, static_cast<uint16_t>(iLines));
    // The call returns the index of the card it switched. A value other than 0 shows that it is
    // really read from the card.
    oCard.oDevice.m_wIndex = 3;
    QCOMPARE(oCard.voLines[iLine]->dwSetEnabledGroup(false), 3u);
    QCOMPARE(oCard.sEnabled(), sAfter);
    oCard.voLines[iLine]->dwSetEnabledGroup(true);
    // Lines outside the block were never switched off, so turning the block back on must leave the
    // full card enabled.
    QCOMPARE(oCard.sEnabled(), QString(iLines, QChar('1')));
}

void QVX_DevDIChannelTest::groupSwitchingRefused()
{
    // Two ways to be refused: a line that is not grouped, and a grouped line without a card. Both
    // return NONE and leave the enabled state as it was.
    DigitalCard oPlain(0x90000, 8, false);
    QCOMPARE(oPlain.voLines[1]->dwSetEnabledGroup(false), QVX_DevDIChannel::NONE);
    QCOMPARE(oPlain.sEnabled(), QString("11111111"));

    QVX_DevDIChannel oLoose(0);
    oLoose.vSetGroupedLines(true);
    QCOMPARE(oLoose.dwSetEnabledGroup(false), QVX_DevDIChannel::NONE);
    QVERIFY(oLoose.bIsEnabled());
}

void QVX_DevDIChannelTest::cardSerialNumber()
{
    // Type 0x7010 makes the card a digital one, for which no number is reported although the
    // fixture has set 4711. The analog type 0x0030 in the next case passes it on. A line without a
    // card gives NONE as well.
    DigitalCard oDigital(0x7010, 1);
    QCOMPARE(oDigital.voLines[0]->dwGetCardSerialNumber(), QVX_DevDIChannel::NONE);
    DigitalCard oAnalog(0x20030, 1);
    QCOMPARE(oAnalog.voLines[0]->dwGetCardSerialNumber(), 4711u);
    QVX_DevDIChannel oLoose(0);
    QCOMPARE(oLoose.dwGetCardSerialNumber(), QVX_DevDIChannel::NONE);
}

void QVX_DevDIChannelTest::texts()
{
    const QString sNone(" --- ");
    const QString s50 = QString::fromUtf8("50 Ω");
    QVX_DevDIChannel oLine(0);
    QCOMPARE(oLine.sGetTermText(), sNone);
    QCOMPARE(oLine.oGetTermTexts(), QStringList{sNone});
    QCOMPARE(oLine.sGetThresholdText(), sNone);
    // Without an information record the connector number is 0, so the text still shows a number
    // and not the dashes.
    QCOMPARE(oLine.sGetConnectorText(), QString("Connector : D0"));

    oLine.vSetInfo(stDIInfo());
    oLine.vSetThreshold(-1400);
    // The record offers termination but it is switched off, so the current text is "Hi-Z", whereas
    // the value text names the 50 ohms regardless of the switch.
    QCOMPARE(oLine.sGetTermText(), QString("Hi-Z"));
    QCOMPARE(oLine.sGetTermValueText(), s50);
    QCOMPARE(oLine.oGetTermTexts(), (QStringList{s50, "Hi-Z"}));
    QCOMPARE(oLine.sGetThresholdText(), QString("-1400 mV"));
    oLine.vSetTerm(true);
    QCOMPARE(oLine.sGetTermText(), s50);
    QCOMPARE(oLine.sGetConnectorText(), QString("Connector : D12"));
    // Grouping changes just the letter from D to X; the number 12 still comes from the second card
    // word of the record.
    oLine.vSetGroupedLines(true);
    QCOMPARE(oLine.sGetConnectorText(), QString("Connector : X12"));
}

void QVX_DevDIChannelTest::fileChannelFollows()
{
    QVX_DevDIChannel oLine(0);
    oLine.vSetDataValid();  // nothing to mark yet
    oLine.vSetName("D0");
    oLine.vSetColor(QColor("yellow"));
    // Created with plain new because the card channel takes ownership in vSetFileChannel. Deleting
    // it here as well would free it twice.
    auto* poFile = new QVX_FileDIChannel(18432);
    poFile->vSetSource(&oLine);
    oLine.vSetFileChannel(poFile);
    QCOMPARE(oLine.poGetFileDIChannel(), poFile);
    QCOMPARE(oLine.poGetFileChannel(), static_cast<QVX_FileChannel*>(poFile));
    // The file channel receives the name cut to 31 characters: of the 40 letters set here, 9 are
    // dropped.
    oLine.vSetName(QString(40, QChar('d')));
    QCOMPARE(poFile->sGetName(), QString(31, QChar('d')));
    // An invalid colour is not passed on, so the file channel keeps the yellow set earlier.
    oLine.vSetColor(QColor());
    QCOMPARE(poFile->oGetColor(), QColor("yellow"));

    // The spy starts after the set-up so that it counts just the signals from the calls below.
    // Marking data valid signals once; marking it invalid changes the flag without a signal, so
    // the count stays at 1.
    QSignalSpy oSpy(poFile, &QVX_FileChannel::sigNewData);
    oLine.vSetDataValid();
    QVERIFY(poFile->bIsDataValid());
    QCOMPARE(oSpy.count(), 1);
    oLine.vSetDataInvalid();
    QVERIFY(!poFile->bIsDataValid());
    QCOMPARE(oSpy.count(), 1);

    // A new file channel replaces (and frees) the old one.
    auto* poNext = new QVX_FileDIChannel(18433);
    // QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<QVX_FileDIChannel> poOld(poFile);
    oLine.vSetFileChannel(poNext);
    QVERIFY(poOld.isNull());
    QCOMPARE(oLine.poGetFileDIChannel(), poNext);
}

void QVX_DevDIChannelTest::settingsRecord()
{
    QVX_DevDIChannel oLine(0);
    oLine.vSetInfo(stDIInfo());
    oLine.vSetRangeIndex(1);
    oLine.vSetTerm(true);
    // Has bits above the lower 32, so a truncated copy would read 3. It also exceeds the maximum
    // of 2^32 in the record, which shows that the setter does not clamp.
    oLine.vSetPulseWidth(0x200000003ull);
    oLine.vSetTrigMode(KRV_TM_NEG);
    oLine.vSetThreshold(800);
    ST_QVXE_DISET stSet;
    std::memset(&stSet, 0, sizeof stSet);
    stSet.dwTrigPattern = 0x55;  // the trigger setting's part stays
    stSet.dwTrigEnEdge = 0xAA;
    oLine.vGetSettings(stSet);
    // The fields compared below add up to this size: six of 4 bytes and one of 8 give 32. Extra
    // padding or a new field would change the layout and fail here.
    QCOMPARE(sizeof stSet, size_t(32));
    QCOMPARE(stSet.dwIRange, 1u);
    QCOMPARE(stSet.dwFlags, 1u);
    QCOMPARE(stSet.qwPulseWidth, 0x200000003ull);
    QCOMPARE(stSet.dwChTrigger, static_cast<uint32_t>(KRV_TM_NEG));
    QCOMPARE(stSet.lThreshold, 800);
    QCOMPARE(stSet.dwTrigPattern, 0x55u);
    QCOMPARE(stSet.dwTrigEnEdge, 0xAAu);
}

void QVX_DevDIChannelTest::busLines()
{
    QVX_DigitalBus oBus(18440);
    QVERIFY(oBus.m_bAscending);
    QVERIFY(!oBus.m_bSubordinate);
    QCOMPARE(oBus.m_iDisplayFormat, 1);
    QCOMPARE(oBus.dwGetNumLines(), 0u);
    QCOMPARE(oBus.sGetNumberFormatText(), QString("Hexadecimal"));

    std::vector<std::unique_ptr<QVX_DevDIChannel>> aoCard;
    std::vector<std::unique_ptr<QVX_FileDIChannel>> aoFile;
    for (int i = 0; i < 3; ++i)
        aoCard.push_back(std::make_unique<QVX_DevDIChannel>(0));
    for (int i = 0; i < 5; ++i)
        aoFile.push_back(std::make_unique<QVX_FileDIChannel>(18432 + i));
    // With no card lines in the bus the file lines are counted, here 2.
    oBus.m_voFileDIChannels = {aoFile[0].get(), aoFile[1].get()};
    QCOMPARE(oBus.dwGetNumLines(), 2u);
    QCOMPARE(oBus.poGetDevDIChannel(0), nullptr);
    QCOMPARE(oBus.poGetFileDIChannel(1), aoFile[1].get());
    QCOMPARE(oBus.poGetFileDIChannel(2), nullptr);

    oBus.m_voDevDIChannels = {aoCard[0].get(), aoCard[1].get(), aoCard[2].get()};
    oBus.m_voFileDIChannels = {aoFile[0].get(), aoFile[1].get(), aoFile[2].get(), aoFile[3].get(),
                               aoFile[4].get()};
    // Once card lines are present they decide the count: 3, not 5 and not the sum of 8.
    QCOMPARE(oBus.dwGetNumLines(), 3u);
    QCOMPARE(oBus.poGetDevDIChannel(2), aoCard[2].get());
    QCOMPARE(oBus.poGetDevDIChannel(3), nullptr);
    QCOMPARE(oBus.poGetFileDIChannel(4), aoFile[4].get());
    QCOMPARE(oBus.poGetFileDIChannel(5), nullptr);
}

void QVX_DevDIChannelTest::busFormats_data()
{
    QTest::addColumn<int>("iFormat");
    QTest::addColumn<QString>("sText");
    QTest::newRow("0") << 0 << "Binary";
    QTest::newRow("1") << 1 << "Hexadecimal";
    QTest::newRow("2") << 2 << "Octal";
    QTest::newRow("3") << 3 << "Signed Integer";
    QTest::newRow("4") << 4 << "Unsigned Integer";
    // Numbers outside the known formats, above or below, give an empty text and not the default
    // format.
    QTest::newRow("7") << 7 << "";
    QTest::newRow("-1") << -1 << "";
}

void QVX_DevDIChannelTest::busFormats()
{
    QFETCH(int, iFormat);
    QFETCH(QString, sText);
    QVX_DigitalBus oBus(0);
    oBus.m_iDisplayFormat = iFormat;
    QCOMPARE(oBus.sGetNumberFormatText(), sText);
}

// Supplies main(). The moc file is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(QVX_DevDIChannelTest)
#include "qvxdevdichannel_test.moc"
