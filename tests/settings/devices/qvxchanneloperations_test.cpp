// SPDX-License-Identifier: GPL-3.0-or-later
// The table of channel operations over every channel class: kind bits,
// down-casts, related file channels and unit scaling, default colours,
// names passed on, and the connector texts of the card channels, also for
// cards inside a LAN instrument.
#include <QtTest>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// One object under test with the objects its accessors should point to.
struct World {
    // Members are destroyed in reverse order. The card stands first so that it outlives the
    // channels below that hold a pointer to it.
    QVX_Device oDevice;
    std::unique_ptr<QVX_Channel> poChannel;  // the object under test
    std::unique_ptr<QVX_DevAIChannel> poAISource;
    // The linked copy is owned here and not by its analog input, which gets a plain pointer to it.
    std::unique_ptr<QVX_DevAIChannel> poAICopy;
    std::unique_ptr<QVX_DevDIChannel> poDISource;
    // This pointer and those below only refer to objects owned elsewhere. Null means that the row
    // expects no such relation.
    QVX_Channel* poSource = nullptr;      // expected for 'S'
    QVX_Channel* poOwnFile = nullptr;     // expected for 'F' (owned by the card channel)
    QVX_Channel* poNameTarget = nullptr;  // where a new name must arrive too
    void* pvScaling = nullptr;            // expected for 'U'
};

}  // namespace

using Builder = std::function<void(World&)>;
// QtTest columns need a registered meta type. The macro has to stand at global scope, which is why
// the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(Builder)

namespace {

// Analog input as the engine interface makes it: filled, with its linked
// copy and, once data exist, its own file channel.
QVX_DevAIChannel* poNewAI(World& roWorld, bool bWithFile)
{
    auto* poAI = new QVX_DevAIChannel(0);
    // The record is zeroed first, so one input path with one range of 1000 is all the channel
    // finds in it.
    ST_QVXE_AIINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.dwInputPaths = 1;
    stInfo.astPath[0].dwIRangeCount = 1;
    stInfo.astPath[0].alIRangeMax[0] = 1000;
    poAI->vSetInfo(stInfo);
    poAI->vSetDevice(&roWorld.oDevice);
    // The copy is taken once the information and the card are set, so it is made from a filled
    // channel. The links are added afterwards: the copy is marked as such, and the original learns
    // where it is.
    roWorld.poAICopy.reset(new QVX_DevAIChannel(*poAI));
    roWorld.poAICopy->vSetIsLinkedCopy(true);
    poAI->vSetLinkedCopy(roWorld.poAICopy.get());
    if (bWithFile) {
        // The two channels must know each other: the file channel needs its source, the input
        // needs its file channel. Once vSetFileChannel has run, the input owns the file channel
        // and the World keeps just a plain pointer.
        auto* poFile = new QVX_FileAIChannel(18432);
        poFile->vSetSource(poAI);
        poAI->vSetFileChannel(poFile);
        roWorld.poOwnFile = poFile;
    }
    // The caller takes ownership of the returned channel, while the linked copy stays with the
    // World.
    return poAI;
}

QVX_DevDIChannel* poNewDI(World& roWorld, bool bWithFile)
{
    auto* poDI = new QVX_DevDIChannel(0);
    poDI->vSetDevice(&roWorld.oDevice);
    // A digital input gets its file channel in the same two steps, but it has no linked copy.
    if (bWithFile) {
        auto* poFile = new QVX_FileDIChannel(18433);
        poFile->vSetSource(poDI);
        poDI->vSetFileChannel(poFile);
        roWorld.poOwnFile = poFile;
    }
    return poDI;
}

// Letters per accessor, in the order of the operation table.
QString sRelated(World& roWorld)
{
    QVX_Channel& ro = *roWorld.poChannel;
    const void* apv[] = {
        ro.poToDeviceChannel(),  ro.poToDevAIChannel(),   ro.poToDevAOChannel(),
        ro.poToDevDIChannel(),   ro.poToDevDOChannel(),   ro.poGetFileChannel(),
        ro.poGetFileAIChannel(), ro.poGetFileDIChannel(), ro.poGetAvFileAIChannel(),
        ro.poToDigitalBus(),     ro.poGetUnitScaling()};
    QString s;
    // Null gives '-'. Position 10 is handled before the channel tests because unit scaling is not
    // a channel. After that come the object itself (T), its source (S) and its own file (F). A
    // pointer that fits nowhere gives '?', which no expected string contains, so a wrong target
    // fails the row.
    for (size_t i = 0; i < std::size(apv); ++i) {
        const void* pv = apv[i];
        if (!pv)
            s += '-';
        else if (i == 10)
            s += pv == roWorld.pvScaling ? 'U' : '?';
        else if (pv == static_cast<const QObject*>(roWorld.poChannel.get()) ||
                 pv == static_cast<const void*>(roWorld.poChannel.get()))
            s += 'T';
        else if (roWorld.poSource && (pv == roWorld.poSource->poToDeviceChannel() ||
                                      pv == roWorld.poSource->poToDevAIChannel() ||
                                      pv == roWorld.poSource->poToDevDIChannel()))
            s += 'S';
        else if (roWorld.poOwnFile && (pv == roWorld.poOwnFile->poGetFileChannel() ||
                                       pv == roWorld.poOwnFile->poGetFileAIChannel() ||
                                       pv == roWorld.poOwnFile->poGetFileDIChannel()))
            s += 'F';
        else
            s += '?';
    }
    return s;
}

}  // namespace

// Drives one table over the channel classes. A row carries a builder that fills a fresh World, the
// kind bit, the string of related pointers and the default colour; operationTable builds the
// object and compares. Names and enabling are checked on the same object, because they have to
// reach file channels, sources and linked copies. Connector texts and data validity have slots of
// their own, as they need cards in an instrument or several channels at once.
class QVX_ChannelOperationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operationTable_data();
    void operationTable();
    void connectorTexts_data();
    void connectorTexts();
    void dataValidity();
};

void QVX_ChannelOperationsTest::operationTable_data()
{
    QTest::addColumn<Builder>("oBuild");
    QTest::addColumn<uint>("dwType");
    QTest::addColumn<QString>("sRelated");
    QTest::addColumn<QColor>("oDefault");  // invalid: a derived colour, only checked to be set

    const QColor oBlack(Qt::black);
    // The row stores the builder, not the object. It runs inside the test slot, so the objects are
    // made anew for the row and released with its World.
    QTest::newRow("QVX_Channel") << Builder([](World& w) { w.poChannel.reset(new QVX_Channel(0)); })
                                 << 0u << "-----------" << oBlack;
    QTest::newRow("QVX_DeviceChannel")
        << Builder([](World& w) { w.poChannel.reset(new QVX_DeviceChannel(0)); }) << 1u
        << "-----------" << oBlack;
    QTest::newRow("QVX_DevAIChannel") << Builder([](World& w) {
        QVX_DevAIChannel* po = poNewAI(w, true);
        w.poChannel.reset(po);
        // The expected scaling is read from the object itself, so 'U' shows here that it exists
        // and stays the same. In the file rows below it is read from the source, so there 'U'
        // proves that the scaling is shared.
        w.pvScaling = po->poGetUnitScaling();
        w.poNameTarget = w.poOwnFile;
    }) << 4u << "TT---FF---U" << QColor("yellow");  // id 7 / 2: it has a linked copy
    // Without a file channel positions 5 and 6 turn from 'F' to '-', and the name is checked on
    // the linked copy instead.
    QTest::newRow("QVX_DevAIChannel without data") << Builder([](World& w) {
        QVX_DevAIChannel* po = poNewAI(w, false);
        w.poChannel.reset(po);
        w.pvScaling = po->poGetUnitScaling();
        w.poNameTarget = w.poAICopy.get();
    }) << 4u << "TT--------U" << QColor("yellow");
    QTest::newRow("QVX_DevAOChannel")
        << Builder([](World& w) { w.poChannel.reset(new QVX_DevAOChannel(0)); }) << 8u
        << "T-T--------" << oBlack;
    QTest::newRow("QVX_DevDIChannel") << Builder([](World& w) {
        // poNewDI must run before poOwnFile is read in the next statement, as it is the call that
        // sets it.
        w.poChannel.reset(poNewDI(w, true));
        w.poNameTarget = w.poOwnFile;
    }) << 16u << "T--T-F-F---" << QColor("cyan");
    QTest::newRow("QVX_DevDOChannel")
        << Builder([](World& w) { w.poChannel.reset(new QVX_DevDOChannel(0)); }) << 32u
        << "T---T------" << oBlack;
    // For a file channel the device accessors lead to the source (S), while the file accessors
    // give the object itself (T).
    QTest::newRow("QVX_FileAIChannel") << Builder([](World& w) {
        w.poAISource.reset(poNewAI(w, false));
        auto* po = new QVX_FileAIChannel(0);
        po->vSetSource(w.poAISource.get());
        w.poChannel.reset(po);
        w.poSource = w.poAISource.get();
        w.poNameTarget = w.poSource;
        w.pvScaling = w.poAISource->poGetUnitScaling();
    }) << 64u << "SS---TT---U" << QVX_FileAIChannel::oGetListColor(7);
    // The averaging file channel passes for a plain file AI channel as well, so it has 'T' at
    // positions 5, 6 and 8. The invalid colour asks for some valid colour other than black.
    QTest::newRow("QVX_AvFileAIChannel") << Builder([](World& w) {
        w.poAISource.reset(poNewAI(w, false));
        auto* po = new QVX_AvFileAIChannel(0);
        po->vSetSource(w.poAISource.get());
        w.poChannel.reset(po);
        w.poSource = w.poAISource.get();
        w.poNameTarget = w.poSource;
        w.pvScaling = w.poAISource->poGetUnitScaling();
    }) << 256u << "SS---TT-T-U" << QColor();
    QTest::newRow("QVX_FileDIChannel") << Builder([](World& w) {
        w.poDISource.reset(poNewDI(w, false));
        auto* po = new QVX_FileDIChannel(0);
        po->vSetSource(w.poDISource.get());
        w.poChannel.reset(po);
        w.poSource = w.poDISource.get();
        w.poNameTarget = w.poSource;
    }) << 128u << "S--S-T-T---" << QColor("cyan");
    QTest::newRow("QVX_DigitalBus")
        << Builder([](World& w) { w.poChannel.reset(new QVX_DigitalBus(0)); }) << 512u
        << "---------T-" << oBlack;
}

void QVX_ChannelOperationsTest::operationTable()
{
    QFETCH(Builder, oBuild);
    QFETCH(uint, dwType);
    // This local variable hides the function of the same name, so the call below is written
    // ::sRelated.
    QFETCH(QString, sRelated);
    QFETCH(QColor, oDefault);
    World oWorld;
    oBuild(oWorld);
    QVX_Channel& roChannel = *oWorld.poChannel;

    QCOMPARE(roChannel.dwGetType(), dwType);
    QCOMPARE(::sRelated(oWorld), sRelated);

    // Setting the id also picks the default colour, since the builders set none.
    roChannel.vSetChID(7);
    if (oDefault.isValid())
        QCOMPARE(roChannel.oGetColor(), oDefault);
    else
        QVERIFY(roChannel.oGetColor().isValid() && roChannel.oGetColor() != QColor(Qt::black));

    // A name of 40 characters is kept as 31, and reaches the related channel.
    const QString sLong(40, QChar('x'));
    roChannel.vSetName(sLong);
    QCOMPARE(roChannel.sGetName(), sLong.left(31));
    if (oWorld.poNameTarget) {
        // The linked copy keeps a suffix within the same limit: 29 characters plus "_A" make 31. A
        // file channel or a source gets the plain name cut to 31.
        const QString sExpected =
            oWorld.poNameTarget == oWorld.poAICopy.get() ? sLong.left(29) + "_A" : sLong.left(31);
        QCOMPARE(oWorld.poNameTarget->sGetName(), sExpected);
    }

    // The device branch: enabling, with the linked copy following.
    if (QVX_DeviceChannel* poDevice = qobject_cast<QVX_DeviceChannel*>(&roChannel)) {
        QVERIFY(poDevice->bDisable());
        QVERIFY(!poDevice->bIsEnabled());
        // The condition protects the use of poAICopy, which is null in rows that do not call
        // poNewAI.
        if (roChannel.poToDevAIChannel())
            QVERIFY(!oWorld.poAICopy->bIsEnabled());
        QVERIFY(poDevice->bEnable());
        poDevice->vSetComment("c");
        QCOMPARE(poDevice->sGetToolTip(), poDevice->sGetConnectorText() + "\n\nc");
    }
}

void QVX_ChannelOperationsTest::connectorTexts_data()
{
    QTest::addColumn<uint>("dwType");
    QTest::addColumn<bool>("bLan");
    QTest::addColumn<int>("iGroupPos");
    QTest::addColumn<QString>("sText");
    // Channel index 1, connector number 9; the instrument's cards have 4
    // analog inputs and 2 analog outputs each.
    QTest::newRow("AI") << 4u << false << 0 << "Connector : Ch1";
    QTest::newRow("AO") << 8u << false << 0 << "Connector : Ch1";
    QTest::newRow("DI") << 16u << false << 0 << "Connector : D9";
    QTest::newRow("DO") << 32u << false << 0 << "Connector : D1";
    // In an instrument the analog inputs of the cards in front are added to the index: position 0
    // gives 0 * 4 + 1 = 1, position 2 gives 2 * 4 + 1 = 9. Outputs count by 2, so the third card
    // gives 2 * 2 + 1 = 5.
    QTest::newRow("AI, first LAN card") << 4u << true << 0 << "Connector : CH1";
    QTest::newRow("AI, third LAN card") << 4u << true << 2 << "Connector : CH9";
    QTest::newRow("AO, third LAN card") << 8u << true << 2 << "Connector : CH5";
    // There are three cards, so position 7 adds up those three and stops: 3 * 4 + 1 = 13, not 7 *
    // 4 + 1 = 29.
    QTest::newRow("AI, position beyond the cards") << 4u << true << 7 << "Connector : CH13";
    // Digital lines are not renumbered inside an instrument. Inputs show their connector number,
    // outputs their channel index.
    QTest::newRow("DI, LAN card") << 16u << true << 2 << "Connector : D9";
    QTest::newRow("DO, LAN card") << 32u << true << 2 << "Connector : D1";
}

void QVX_ChannelOperationsTest::connectorTexts()
{
    QFETCH(uint, dwType);
    QFETCH(bool, bLan);
    QFETCH(int, iGroupPos);
    QFETCH(QString, sText);
    LinkarInstrument oLinkar;
    QVX_Device aoCards[3];
    for (QVX_Device& roCard : aoCards) {
        roCard.m_wAIChannels = 4;
        roCard.m_wAOChannels = 2;
        if (bLan)
            oLinkar.vAddDevice(&roCard);
    }
    // The channel belongs to the third card added even when the row asks for position 0. The text
    // therefore has to follow m_dwGroupPos and not the place in the instrument's list.
    QVX_Device& roCard = aoCards[2];
    // This is set after vAddDevice, so the position from the row is the one in force when the text
    // is made.
    roCard.m_dwGroupPos = static_cast<uint32_t>(iGroupPos);

    std::unique_ptr<QVX_DeviceChannel> poChannel;
    switch (dwType) {
        case 4:
            poChannel.reset(new QVX_DevAIChannel(0));
            break;
        case 8:
            poChannel.reset(new QVX_DevAOChannel(0));
            break;
        case 16: {
            auto* poDI = new QVX_DevDIChannel(0);
            // Connector number 9 differs from channel index 1, so the text reveals which of the
            // two was used.
            poDI->vSetConnectorNumber(9);
            poChannel.reset(poDI);
            break;
        }
        default:
            poChannel.reset(new QVX_DevDOChannel(0));
    }
    poChannel->vSetDevice(&roCard);
    poChannel->vSetChannelIndex(1);
    QCOMPARE(poChannel->sGetConnectorText(), sText);
    // No comment was set, so the tool tip has to equal the connector text.
    QCOMPARE(poChannel->sGetToolTip(), sText);
}

void QVX_ChannelOperationsTest::dataValidity()
{
    // The inputs mark their own file channel; the outputs do nothing.
    World oWorld;
    // The channels are declared after the World and so are destroyed before its card and linked
    // copy, to which they point.
    std::unique_ptr<QVX_DevAIChannel> poAI(poNewAI(oWorld, true));
    // The file channel is taken from the input itself, because the second builder call overwrites
    // oWorld.poOwnFile.
    auto* poAIFile = poAI->poGetFileChannel();
    std::unique_ptr<QVX_DevDIChannel> poDI(poNewDI(oWorld, true));
    auto* poDIFile = poDI->poGetFileChannel();
    // The outputs have no file channel. They go through the same loop to show that the calls are
    // harmless for them.
    QVX_DevAOChannel oAO(0);
    QVX_DevDOChannel oDO(0);
    for (QVX_DeviceChannel* po :
         std::initializer_list<QVX_DeviceChannel*>{poAI.get(), poDI.get(), &oAO, &oDO})
        po->vSetDataValid();
    // Both files are checked as valid before the second loop, so the later false results must come
    // from vSetDataInvalid and not from the starting state.
    QVERIFY(poAIFile->bIsDataValid());
    QVERIFY(poDIFile->bIsDataValid());
    for (QVX_DeviceChannel* po :
         std::initializer_list<QVX_DeviceChannel*>{poAI.get(), poDI.get(), &oAO, &oDO})
        po->vSetDataInvalid();
    QVERIFY(!poAIFile->bIsDataValid());
    QVERIFY(!poDIFile->bIsDataValid());
}

QTEST_MAIN(QVX_ChannelOperationsTest)
#include "qvxchanneloperations_test.moc"
