// SPDX-License-Identifier: GPL-3.0-or-later
// The device record: names from the type code, flag and type tests, channel
// lookup, the card kind and the board icons; the LAN instrument record.
#include <QIcon>
#include <QImage>
#include <QtTest>

#include <memory>
#include <vector>

#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// A card with the given channel counts and bare channels in its lists; the
// test owns the channels, as the channel list does in the program.
struct CardFixture {
    // Comes before voOwned so that it is destroyed after the channels that point to it.
    QVX_Device oDevice;
    std::vector<std::unique_ptr<QVX_DeviceChannel>> voOwned;

    // The counts and the lists are filled separately, because the record keeps both: a test can
    // change one without the other. Each list gets as many channels as its count says, so an index
    // below the count is always found at first.
    CardFixture(uint16_t wAI, uint16_t wAO, uint16_t wDI, uint16_t wDO)
    {
        oDevice.m_wAIChannels = wAI;
        oDevice.m_wAOChannels = wAO;
        oDevice.m_wDIChannels = wDI;
        oDevice.m_wDOChannels = wDO;
        vFill(oDevice.m_voAIChannels, wAI);
        vFill(oDevice.m_voAOChannels, wAO);
        vFill(oDevice.m_voDIChannels, wDI);
        vFill(oDevice.m_voDOChannels, wDO);
    }
    // One body serves the four channel classes. T is deduced from the list passed in, and the new
    // channel is stored as its base class in voOwned, where the kinds lie mixed in order of
    // creation.
    template <typename T>
    void vFill(QVector<T*>& roList, uint16_t wCount)
    {
        for (uint16_t i = 0; i < wCount; ++i) {
            auto poChannel = std::make_unique<T>(0);
            poChannel->vSetChannelIndex(i);
            poChannel->vSetDevice(&oDevice);
            // The plain pointer has to be taken before the move in the next line; afterwards
            // poChannel is empty and the list would receive null.
            roList.append(poChannel.get());
            voOwned.push_back(std::move(poChannel));
        }
    }
};

// QImage compares unequal when the pixel formats differ, so both sides of a comparison are brought
// to ARGB32. The icon is asked for at most 16 by 16 pixels; a larger picture would be scaled down
// and no longer match its file.
QImage oImageOf(const QIcon& roIcon)
{
    return roIcon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Most tests fill a bare record by hand and need no driver or hardware. The table-driven ones have
// a _data slot that supplies their rows.
class QVX_DeviceRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeName_data();
    void typeName();
    void resetAndFilling();
    void support_data();
    void support();
    void flagAndTypeTests_data();
    void flagAndTypeTests();
    void channelByName();
    void kindAndAllDisabled();
    void boardIcon_data();
    void boardIcon();
    void linkarInstrument();
};

void QVX_DeviceRecordTest::typeName_data()
{
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<QString>("sName");
    // The code is split by hex digits: the lower four are the type, printed in hex after the dot,
    // and the digits above them are the series, which picks the word and the suffix. 0x33122 is
    // series 3 with type 3122.
    QTest::newRow("series 3") << 0x33122u << "Quon.3122";
    QTest::newRow("series 4 suffix") << 0x44451u << "Quon.4451-Exp";
    QTest::newRow("series 10") << 0xA4480u << "Quev.4480-x16";
    QTest::newRow("series 0 lower hex") << 0x302Au << "Zelmi.302a";
    // The type is printed without padding, so 0x0000 becomes a single 0; in the same way 0x0412
    // below becomes 412.
    QTest::newRow("type 0 has no leading zeros") << 0xA0000u << "Quev.0-x16";
    QTest::newRow("series 7") << 0x77012u << "Quaz.7012-x8";
    QTest::newRow("series 8") << 0x80412u << "Quix.412-x4";
    // Bits 24 and up do not take part: 0x12033122 leaves series 0x03 and type 0x3122, the same
    // name as the first row.
    QTest::newRow("high byte ignored") << 0x12033122u << "Quon.3122";
    QTest::newRow("series 11") << 0xB4480u << "";
    // An unknown series gives an empty name, not a bare type number.
    QTest::newRow("series 255") << 0xFF0001u << "";
}

void QVX_DeviceRecordTest::typeName()
{
    QFETCH(uint, dwCode);
    QFETCH(QString, sName);
    QCOMPARE(QVX_Device::sGetTypeName(dwCode), sName);
    QVX_Device oDevice;
    oDevice.vSetType(dwCode);
    oDevice.vSetSerialNumber(12345);
    // For the unknown series the name is empty but the serial part is still added, so the result
    // there is " SN12345" with a leading blank.
    QCOMPARE(oDevice.sGetName(), sName + " SN12345");
    QCOMPARE(oDevice.sGetDisplayName(), sName + " SN12345");
    // A name given by the user replaces the generated one for display. While it is empty, as
    // above, the generated name is shown.
    oDevice.m_sName = "bench card";
    QCOMPARE(oDevice.sGetDisplayName(), QString("bench card"));
}

void QVX_DeviceRecordTest::resetAndFilling()
{
    QVX_Device oDevice;
    QCOMPARE(oDevice.m_dwDemoWaveform, 1u);
    // A code with all parts in use. Type keeps the lower 16 bits (0x4480), series keeps its bits
    // where they are (0xA0000), family is the type without its low byte (0x4400), and the full
    // code is kept beside them. Code comparing the series must therefore use 0xA0000, not 10.
    oDevice.vSetType(0x120A4480);
    QCOMPARE(oDevice.m_dwType, 0x4480u);
    QCOMPARE(oDevice.m_dwSeries, 0xA0000u);  // in place, not shifted down
    QCOMPARE(oDevice.m_dwFamily, 0x4400u);
    QCOMPARE(oDevice.m_dwTypeCode, 0x120A4480u);
    // Above the largest signed 32-bit value, 2147483647. Formatted as a signed number it would
    // read -294967296.
    oDevice.vSetSerialNumber(4000000000u);
    QCOMPARE(oDevice.m_sSerialNumber, QString("4000000000"));

    // Versions are kept by slot number. A second call for the same slot overwrites the first, and
    // a slot that was not filled reads 0.
    oDevice.vSetHwVersion(2, 7);
    oDevice.vSetHwVersion(2, 8);
    // 300 does not fit into 8 bits and would come back as 44 if it were stored in a byte.
    oDevice.vSetFwVersion(8, 300);
    QCOMPARE(oDevice.wGetHwVersion(2), uint16_t(8));
    QCOMPARE(oDevice.wGetHwVersion(0), uint16_t(0));
    QCOMPARE(oDevice.wGetFwVersion(8), uint16_t(300));
    QCOMPARE(oDevice.wGetFwVersion(9), uint16_t(0));

    // Gives the fields values unlike their start values, so that after the reset it can be told
    // which were cleared and which were left alone.
    oDevice.m_wIndex = 3;
    oDevice.m_bSelected = true;
    oDevice.m_dwFlags = QVXE_HWFLAG_DEMOCARD;
    oDevice.m_wDIAsyncChannels = 4;
    oDevice.m_bSyncMaskBit = true;
    oDevice.m_dwSystemPos = 2;
    oDevice.m_sHwText = "demo";
    oDevice.m_dwDemoWaveform = 5;
    LinkarInstrument oLinkar;
    // Adding a card also sets the card's pointer back to the instrument; the reset below clears
    // that pointer on the card.
    oLinkar.vAddDevice(&oDevice);
    QCOMPARE(oDevice.m_poLinkar, &oLinkar);

    oDevice.vReset();
    QVERIFY(!oDevice.m_bSelected);
    QCOMPARE(oDevice.m_dwType, 0u);
    QCOMPARE(oDevice.m_dwSerialNumber, 0u);
    QCOMPARE(oDevice.m_dwFlags, 0u);
    QCOMPARE(oDevice.m_wDIAsyncChannels, uint16_t(0));
    QVERIFY(!oDevice.m_bSyncMaskBit);
    QCOMPARE(oDevice.wGetHwVersion(2), uint16_t(0));
    QCOMPARE(oDevice.m_poLinkar, nullptr);
    // The demo waveform goes back to its start value 1, whereas the other cleared numbers go to 0.
    QCOMPARE(oDevice.m_dwDemoWaveform, 1u);
    // Names, positions and the hardware text survive a reset.
    QCOMPARE(oDevice.m_sTypeName, QString("Quev.4480-x16"));
    QCOMPARE(oDevice.m_sSerialNumber, QString("4000000000"));
    QCOMPARE(oDevice.m_wIndex, uint16_t(3));
    QCOMPARE(oDevice.m_dwSystemPos, 2u);
    QCOMPARE(oDevice.m_sHwText, QString("demo"));

    // After a reset the numeric type is 0 while the type name is still the old one. Setting type
    // and serial number again brings numbers and texts back into step before the entry is read.
    oDevice.vSetType(0x33122);
    oDevice.vSetSerialNumber(77);
    oDevice.m_sName = "mine";
    oDevice.m_wAIChannels = 4;
    oDevice.m_wDOChannels = 2;
    // The entry carries both names separately: sName is the generated one even though a user name
    // is set, and the user name goes into sUserName.
    const SetupDeviceEntry oEntry = oDevice.oGetSetupDeviceEntry();
    QCOMPARE(oEntry.sName, QString("Quon.3122 SN77"));
    QCOMPARE(oEntry.sUserName, QString("mine"));
    QCOMPARE(oEntry.lType, 0x3122);
    // The series stays in its place in the code here too, so series 3 is 0x30000.
    QCOMPARE(oEntry.lSeries, 0x30000);
    QCOMPARE(oEntry.lSerialNumber, 77);
    QCOMPARE(oEntry.wAIChannels, uint16_t(4));
    QCOMPARE(oEntry.wDOChannels, uint16_t(2));
}

void QVX_DeviceRecordTest::support_data()
{
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<bool>("bSupported");
    // Support depends on series and family together, the family being the high byte of the type:
    // family 0x60 is accepted in series 4 here and refused in series 5 below.
    QTest::newRow("series 4 family 0x60") << 0x46011u << true;
    QTest::newRow("series 3 family 0x61") << 0x36120u << true;
    QTest::newRow("series 3 family 0x72") << 0x37210u << true;
    QTest::newRow("series 5 family 0x60") << 0x56011u << false;
    QTest::newRow("series 9 family 0x72") << 0x97210u << false;
    QTest::newRow("series 0 family 0x20") << 0x02011u << true;
    QTest::newRow("series 10 family 0x96") << 0xA9610u << true;
    QTest::newRow("series 7 family 0x77") << 0x77710u << true;
    QTest::newRow("series 4 family 0x42") << 0x44210u << false;
    QTest::newRow("series 4 family 0x00") << 0x40010u << false;
    // The same family 0x20 that is accepted for series 0 is refused here, because the series
    // itself is unknown.
    QTest::newRow("series 11 family 0x20") << 0xB2011u << false;
}

void QVX_DeviceRecordTest::support()
{
    QFETCH(uint, dwCode);
    QFETCH(bool, bSupported);
    QVX_Device oDevice;
    oDevice.vSetType(dwCode);
    QCOMPARE(oDevice.bIsSupported(), bSupported);
}

void QVX_DeviceRecordTest::flagAndTypeTests_data()
{
    // Columns are the tests in the order of the header; each row names the
    // card and the answers expected of every test.
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<uint>("dwExtFeatures");
    QTest::addColumn<QString>("sExpected");
    // Letters, in order: locked, remote, Kel-Sync carrier, demo, digital card,
    // analog output, family 72, type 9010, Quor, Quaz/Quix, Quop, Quev,
    // digital line groups. 1 true, 0 false.
    QTest::newRow("locked") << 0x33122u << QVXE_HWFLAG_LOCKED << 0u << "1000000000000";
    QTest::newRow("remote") << 0x33122u << QVXE_HWFLAG_REMOTE << 0u << "0100000000000";
    // This flag belongs to none of the thirteen tests, so no position may turn to 1.
    QTest::newRow("timestamp flag alone") << 0x33122u << QVXE_HWFLAG_TIMESTAMP << 0u << "0000000000000";
    QTest::newRow("kel-sync") << 0x33122u << QVXE_HWFLAG_SYNC << 0u << "0010000000000";
    QTest::newRow("demo") << 0x33122u << QVXE_HWFLAG_DEMOCARD << 0u << "0001000000000";
    // This row and the next are the two ends of the digital range: types 0x7000 to 0x7FFF count as
    // digital cards.
    QTest::newRow("digital 0x7000") << 0x37000u << 0u << 0u << "0000100000000";
    QTest::newRow("digital 0x7FFF") << 0x37FFFu << 0u << 0u << "0000100000000";
    // Several answers at once: type 0x7210 is digital and of family 72, series 8 answers to the
    // Quaz/Quix test, and the card has line groups. The 0x7710 card of series 7 in the next row
    // has no line groups.
    QTest::newRow("family 72 on series 8") << 0x87210u << 0u << 0u << "0000101001001";
    QTest::newRow("family 77 on series 7") << 0x77710u << 0u << 0u << "0000100001000";
    // The low end of the generator range; the next row is the high end, 0x6FFF. Series 5 adds the
    // Quor answer and the line groups, which series 3 does not have.
    QTest::newRow("generator 0x6000") << 0x56000u << 0u << 0u << "0000010010001";
    QTest::newRow("generator 0x6FFF") << 0x36FFFu << 0u << 0u << "0000010000000";
    QTest::newRow("0x9610 without ext bit") << 0x99610u << 0u << 0u << "0000000000101";
    // Bit 0x40 of the extended features gives type 0x9610 an analog output. The row above lacks
    // the bit and the row below has it with another family, 0x97; both answer no.
    QTest::newRow("0x9610 with ext bit") << 0x99610u << 0u << 0x40u << "0000010000101";
    QTest::newRow("0x9700 with ext bit") << 0x99700u << 0u << 0x40u << "0000000000101";
    QTest::newRow("type 9010 series 10") << 0xA9010u << 0u << 0u << "0000000100011";
    QTest::newRow("series 6") << 0x64410u << 0u << 0u << "0000000010001";
    QTest::newRow("series 4") << 0x44410u << 0u << 0u << "0000000000000";
}

void QVX_DeviceRecordTest::flagAndTypeTests()
{
    QFETCH(uint, dwCode);
    QFETCH(uint, dwFlags);
    QFETCH(uint, dwExtFeatures);
    QFETCH(QString, sExpected);
    QVX_Device oDevice;
    oDevice.vSetType(dwCode);
    oDevice.m_dwFlags = dwFlags;
    oDevice.m_dwExtFeatures = dwExtFeatures;
    // The order must match the letters explained in the table, since position is the link between
    // answer and expectation. Joined into one string, a failure shows the thirteen answers side by
    // side.
    const bool abGot[] = {oDevice.bIsLocked(),          oDevice.bIsRemote(),       oDevice.bIsKelSyncCarrier(),
                          oDevice.bIsDemo(),            oDevice.bIsDigitalCard(),  oDevice.bHasAnalogOutput(),
                          oDevice.bIsFamily72(),        oDevice.bIsType9010(),     oDevice.bIsQuorSeries(),
                          oDevice.bIsQuazQuixSeries(),  oDevice.bIsQuopSeries(),   oDevice.bIsQuevSeries(),
                          oDevice.bHasDigitalLineGroups()};
    QString sGot;
    for (bool b : abGot)
        sGot += b ? '1' : '0';
    QCOMPARE(sGot, sExpected);
}

void QVX_DeviceRecordTest::channelByName()
{
    CardFixture oCard(4, 1, 2, 3);
    QVX_Device& roDevice = oCard.oDevice;
    // The prefix picks the list and the digits after it the index. Without digits the index is 0,
    // so this finds the first input.
    QCOMPARE(roDevice.poGetChannelByName("AI-Ch"), roDevice.m_voAIChannels[0]);
    QCOMPARE(roDevice.poGetChannelByName("AI-Ch3"), roDevice.m_voAIChannels[3]);
    QCOMPARE(roDevice.poGetChannelByName("AI-Ch7"), nullptr);
    // The prefix is compared with case, so lower-case letters match no list.
    QCOMPARE(roDevice.poGetChannelByName("ai-ch"), nullptr);
    QCOMPARE(roDevice.poGetChannelByName("AO-Ch0"), roDevice.m_voAOChannels[0]);
    QCOMPARE(roDevice.poGetChannelByName("AO-Ch1"), nullptr);
    QCOMPARE(roDevice.poGetChannelByName("DI-Ch1"), roDevice.m_voDIChannels[1]);
    QCOMPARE(roDevice.poGetChannelByName("DO-Ch2"), roDevice.m_voDOChannels[2]);
    QCOMPARE(roDevice.poGetChannelByName("DO-Chx"), roDevice.m_voDOChannels[0]);  // no number reads 0
    QCOMPARE(roDevice.poGetChannelByName("XY-Ch0"), nullptr);
    QCOMPARE(roDevice.poGetChannelByName(""), nullptr);
    // One past the last of four inputs: the lookup returns null, and callers have to expect that.
    QCOMPARE(roDevice.poGetAIChannel(4), nullptr);
    QCOMPARE(roDevice.poGetDOChannel(2), roDevice.m_voDOChannels[2]);
}

void QVX_DeviceRecordTest::kindAndAllDisabled()
{
    // AI and DO channels: a digitizer, whose DO lines take no part.
    CardFixture oMixed(2, 0, 0, 2);
    // Kind 0 although digital outputs exist as well: the analog inputs come first in the decision.
    QCOMPARE(oMixed.oDevice.dwGetKind(), 0u);
    oMixed.oDevice.m_voAIChannels[0]->vSetEnabled(false);
    oMixed.oDevice.m_voAIChannels[1]->vSetEnabled(false);
    // Both digital outputs are still on at this point, which shows that they are not consulted for
    // this kind of card.
    QVERIFY(oMixed.oDevice.bAllChannelsDisabled());
    // The opposite case: outputs off and one input back on, and the answer must turn to no.
    oMixed.oDevice.vSetAllDOChannelsEnabled(false);
    oMixed.oDevice.m_voAIChannels[1]->vSetEnabled(true);
    QVERIFY(!oMixed.oDevice.bAllChannelsDisabled());

    // A digital input card looks at its DI and then its DO lines.
    CardFixture oDigital(0, 0, 2, 2);
    QCOMPARE(oDigital.oDevice.dwGetKind(), 2u);
    oDigital.oDevice.vSetAllDIChannelsEnabled(false);
    // Inputs off alone is not enough for this kind, because the two output lines are still on.
    QVERIFY(!oDigital.oDevice.bAllChannelsDisabled());
    oDigital.oDevice.vSetAllDOChannelsEnabled(false);
    QVERIFY(oDigital.oDevice.bAllChannelsDisabled());

    // Two analog outputs outweigh eight digital inputs: the kind follows a fixed order of channel
    // types, not the larger count.
    QCOMPARE(CardFixture(0, 2, 8, 0).oDevice.dwGetKind(), 1u);
    QCOMPARE(CardFixture(0, 0, 0, 8).oDevice.dwGetKind(), 3u);
    CardFixture oNone(0, 0, 0, 0);
    oNone.oDevice.m_wDigSyncGroups = 2;  // groups do not make a kind
    QCOMPARE(oNone.oDevice.dwGetKind(), 4u);
    // With no channels there is nothing left enabled, so the answer is yes. Callers cannot take it
    // as proof that the card has channels.
    QVERIFY(oNone.oDevice.bAllChannelsDisabled());
}

void QVX_DeviceRecordTest::boardIcon_data()
{
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<bool>("bLinkar");
    QTest::addColumn<QString>("sEnabled");
    QTest::addColumn<QString>("sDisabled");
    // The demo flag wins over every later rule, the instrument over the series.
    QTest::newRow("demo remote blue") << 0x54410u << (QVXE_HWFLAG_DEMOCARD | QVXE_HWFLAG_REMOTE) << true
                                      << "boardenable_gray.png" << "boarddisable_gray.png";
    // An instrument changes the icon just in combination with the remote flag. Series 5 would
    // otherwise give the blue icon, as shown further down.
    QTest::newRow("remote with instrument") << 0x54410u << QVXE_HWFLAG_REMOTE << true << "linkarenable.png"
                                            << "linkarboard.png";
    QTest::newRow("remote alone") << 0x54410u << QVXE_HWFLAG_REMOTE << false << "boardenable_remote.png"
                                  << "boarddisable_remote.png";
    // Not remote, so the instrument has no effect and the icon is the plain one of series 3.
    QTest::newRow("instrument, not remote") << 0x34410u << 0u << true << "boardenable.png" << "boarddisable.png";
    QTest::newRow("series 5") << 0x54410u << 0u << false << "boardenable_blue.png" << "boarddisable_blue.png";
    QTest::newRow("series 8") << 0x84410u << 0u << false << "boardenable_blue.png" << "boarddisable_blue.png";
    QTest::newRow("series 9") << 0x94410u << 0u << false << "boardenable.png" << "boarddisable.png";
    QTest::newRow("series 4") << 0x44410u << 0u << false << "boardenable.png" << "boarddisable.png";
}

void QVX_DeviceRecordTest::boardIcon()
{
    QFETCH(uint, dwCode);
    QFETCH(uint, dwFlags);
    QFETCH(bool, bLinkar);
    QFETCH(QString, sEnabled);
    QFETCH(QString, sDisabled);
    QVX_Device oDevice;
    oDevice.vSetType(dwCode);
    oDevice.m_dwFlags = dwFlags;
    LinkarInstrument oLinkar;
    // Without this call the card's instrument pointer stays null, which is the case the other rows
    // need.
    if (bLinkar)
        oLinkar.vAddDevice(&oDevice);
    const QString sDir = ":/resources/images/";
    const QIcon oOn = oDevice.oGetBoardIcon(true);
    const QIcon oOff = oDevice.oGetBoardIcon(false);
    // Checks first that the pictures are really in the resources. If both the icon and the file
    // were missing, two null images would compare equal and the test would pass without having
    // shown anything.
    QVERIFY(!QImage(sDir + sEnabled).isNull());
    QVERIFY(!QImage(sDir + sDisabled).isNull());
    QVERIFY(!oOn.pixmap(16, 16).isNull());
    QVERIFY(!oOff.pixmap(16, 16).isNull());
    QCOMPARE(oImageOf(oOn), QImage(sDir + sEnabled).convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(oImageOf(oOff), QImage(sDir + sDisabled).convertToFormat(QImage::Format_ARGB32));
}

void QVX_DeviceRecordTest::linkarInstrument()
{
    LinkarInstrument oLinkar;
    // The name is built byte by byte from the top: 0x02 gives "2", 0x59 and 0x03 join to "593",
    // and the last byte is decimal with at least two digits, so 8 becomes "08".
    oLinkar.m_dwTypeCode = 0x02590308;
    oLinkar.m_dwSerialNumber = 4711;
    QCOMPARE(oLinkar.sGetName(), QString("LK2.593-08 SN4711"));
    // Shows the padding: the second byte 0x0B keeps its zero as "0b", the third, 0x0C, is a single
    // "c", and the last, 0x7B, is 123 in decimal.
    oLinkar.m_dwTypeCode = 0x1A0B0C7B;  // b0 123 keeps its three digits
    QCOMPARE(oLinkar.sGetName(), QString("LK1a.0bc-123 SN4711"));

    QCOMPARE(oLinkar.poGetMainDevice(), nullptr);
    // The instrument keeps pointers to these cards, not copies, and the comparisons below are made
    // on the addresses.
    QVX_Device oFirst, oSecond, oThird;
    oLinkar.vAddDevice(&oFirst);
    QCOMPARE(oLinkar.poGetMainDevice(), &oFirst);  // the only card
    oLinkar.vAddDevice(&oSecond);
    QCOMPARE(oLinkar.poGetMainDevice(), nullptr);  // two cards, no carrier
    oLinkar.vAddDevice(&oThird);
    // The flags are set after the cards were added and still count, so the carrier is looked up at
    // the time of the call. With two carriers the first in order of adding wins, here the second
    // card.
    oSecond.m_dwFlags = QVXE_HWFLAG_SYNC;
    oThird.m_dwFlags = QVXE_HWFLAG_SYNC;
    QCOMPARE(oLinkar.poGetMainDevice(), &oSecond);
    QCOMPARE(oLinkar.poGetDevice(2), &oThird);
    QCOMPARE(oLinkar.poGetDevice(3), nullptr);
    QCOMPARE(oThird.m_poLinkar, &oLinkar);
}

// Builds the main function around the class above; the moc include that follows holds the
// meta-object code Qt needs to find the test slots.
QTEST_MAIN(QVX_DeviceRecordTest)
#include "qvxdevicerecord_test.moc"
