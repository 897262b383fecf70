// SPDX-License-Identifier: GPL-3.0-or-later
// The settings object's channel list: generated names and ids, linking of
// recorded file channels to card inputs, removal, lookups, the signals and
// their order, and use of the list from receivers and other threads.
// ctest-labels: threads
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"

namespace {

// A card in use with nAI analog inputs (each with its linked copy) and nDI
// digital inputs, registered in the engine interface's order.
QVX_Device* poRegisterCard(QVX_Settings* po, uint32_t dwSerial, int nAI, int nDI, int nAO = 0, int nDO = 0)
{
    // Registers the card first and its channels afterwards, as the channel calls address the card
    // by its index. The settings object keeps the card and the channels, so callers must not
    // delete the returned pointer.
    auto* poDevice = new QVX_Device();
    poDevice->vSetType(0x22);
    poDevice->vSetSerialNumber(dwSerial);
    po->vAddDetectedDevice(poDevice);
    po->vAddDevice(poDevice);
    // Read after the card has been registered, because the channels below are attached through
    // this index.
    const uint32_t dwIndex = poDevice->m_wIndex;
    for (int i = 0; i < nAI; ++i) {
        auto* poAI = new QVX_DevAIChannel(-1);
        auto* poCopy = new QVX_DevAIChannel(-1);
        poCopy->vSetIsLinkedCopy(true);
        // The copy has to hang on its channel before the registration, since that one call gives
        // both of them their ids and names in place of the -1 passed here.
        poAI->vSetLinkedCopy(poCopy);
        po->vAddDevAIChannel(dwIndex, poAI);
    }
    // The order of these loops decides the ids, which run on from one kind of channel to the next.
    for (int i = 0; i < nDI; ++i)
        po->vAddDevDIChannel(dwIndex, new QVX_DevDIChannel(-1));
    for (int i = 0; i < nAO; ++i)
        po->vAddDevAOChannel(dwIndex, new QVX_DevAOChannel(-1));
    for (int i = 0; i < nDO; ++i)
        po->vAddDevDOChannel(dwIndex, new QVX_DevDOChannel(-1));
    return poDevice;
}

// An id of 0 asks vAddFileChannel() for a generated one, while another value is kept, unless the
// name links the channel to a card input and it takes over that input's id. The caller hands the
// channel on to the settings object.
QVX_FileAIChannel* poFileAI(const QString& sName, int32_t lId = 0)
{
    auto* po = new QVX_FileAIChannel(lId);
    po->vSetName(sName);
    return po;
}

}  // namespace

// Each test, and each data row, works on a fresh settings object: poGetInstance() creates it on
// first use and cleanup() deletes it. That is why ids can be compared with fixed numbers.
class QVX_ChannelListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void zeroPrefixes_data();
    void zeroPrefixes();
    void cardChannelIdsAndLinkedCopies();
    void fileChannelIds();
    void resultsFollowTheirSources();
    void linkedFileChannel();
    void unlinkedFileChannelSignals();
    void removal();
    void lookupsAndViews();
    void makeNameUnique();
    void findChannelBySerial();
    void applyChannelMask();
    void receiverMayUseTheList();
    void concurrentAddAndLookup();

private:
    // Lives as long as the test object, so the redirected paths stay valid through all tests; the
    // directory is deleted with it.
    QTemporaryDir m_oHome;
};

// Runs once before the first test and thus before a settings object exists. Redirecting the paths
// later could let a test read or write the real user's configuration.
void QVX_ChannelListTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
    // QSignalSpy stores signal arguments as QVariant, so the pointer types in the watched signals
    // must be known to the meta-type system.
    qRegisterMetaType<QVX_Channel*>();
    qRegisterMetaType<QVX_FileChannel*>();
    qRegisterMetaType<QVX_DeviceChannel*>();
}

// Qt Test calls this after every test and every data row, even a failed one. Without it, channels
// and the total count would carry over into the next row.
void QVX_ChannelListTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

// The number is padded to the width of the highest one, total - 1. A total of 10 ends at 9 and
// needs one digit, 11 ends at 10 and needs two, 1001 ends at 1000 and needs four.
void QVX_ChannelListTest::zeroPrefixes_data()
{
    QTest::addColumn<int>("iTotal");
    QTest::addColumn<int>("iNumber");
    QTest::addColumn<QString>("sName");
    QTest::newRow("10 channels") << 10 << 0 << "AI-Ch0";
    QTest::newRow("10 channels, last") << 10 << 9 << "AI-Ch9";
    QTest::newRow("11 channels") << 11 << 0 << "AI-Ch00";
    QTest::newRow("200: 0") << 200 << 0 << "AI-Ch000";
    QTest::newRow("200: 10") << 200 << 10 << "AI-Ch010";
    QTest::newRow("200: 100") << 200 << 100 << "AI-Ch100";
    QTest::newRow("1001: 5") << 1001 << 5 << "AI-Ch0005";
    QTest::newRow("1001: 50") << 1001 << 50 << "AI-Ch0050";
    QTest::newRow("1001: 500") << 1001 << 500 << "AI-Ch0500";
    QTest::newRow("1001: 1000") << 1001 << 1000 << "AI-Ch1000";
}

void QVX_ChannelListTest::zeroPrefixes()
{
    QFETCH(int, iTotal);
    QFETCH(int, iNumber);
    QFETCH(QString, sName);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // Must come before the card is registered, as the names are made then. The total is taken as
    // announced: the row "200: 0" registers just one input and still gets three digits.
    po->vSetTotalChannelCount(iTotal);
    // Numbers start at 0, so iNumber + 1 inputs make the last one carry iNumber.
    QVX_Device* poDevice = poRegisterCard(po, 1, iNumber + 1, 0);
    QCOMPARE(poDevice->m_voAIChannels.last()->sGetName(), sName);
    QCOMPARE(poDevice->m_voAIChannels.last()->poGetLinkedCopy()->sGetName(), sName + "_A");
}

void QVX_ChannelListTest::cardChannelIdsAndLinkedCopies()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // The highest number of 26 channels is 25, hence two digits in the names below.
    po->vSetTotalChannelCount(26);
    QSignalSpy oAdd(po, &QVX_Settings::sigAddChannel);
    QVX_Device* poDevice = poRegisterCard(po, 1, 8, 2, 1, 1);
    QVX_DevAIChannel* poFirst = poDevice->m_voAIChannels[0];
    QCOMPARE(poFirst->lGetChID(), 0);
    QVX_DevAIChannel* poCopy = poFirst->poGetLinkedCopy();
    // Each analog input takes two ids, its own and the next for the copy. Eight inputs fill 0 to
    // 15, so the first digital input gets 16.
    QCOMPARE(poCopy->lGetChID(), 1);
    QCOMPARE(poCopy->sGetName(), QString("AI-Ch00_A"));
    QCOMPARE(poCopy->oGetColor(), poFirst->oGetColor().darker(200));
    QCOMPARE(poDevice->m_voDIChannels[0]->lGetChID(), 16);
    QCOMPARE(poDevice->m_voDIChannels[1]->sGetName(), QString("DI-Ch01"));
    QCOMPARE(poDevice->m_voAOChannels[0]->sGetName(), QString("AO-Ch00"));
    // 16 and 17 belong to the digital inputs and 18 to the analog output.
    QCOMPARE(poDevice->m_voDOChannels[0]->lGetChID(), 19);
    // Card channel, then its copy, in the list; one signal per card channel.
    QCOMPARE(po->lGetChannelCount(), 20);
    QCOMPARE(po->poGetChannel(1), static_cast<QVX_Channel*>(poCopy));
    // 8 + 2 + 1 + 1 channels are announced, against 8 * 2 + 2 + 1 + 1 = 20 entries in the list: a
    // copy is entered without a signal of its own.
    QCOMPARE(oAdd.count(), 12);
    QCOMPARE(oAdd.first().at(0).value<QVX_Channel*>(), static_cast<QVX_Channel*>(poFirst));
    // The copies are left out of this count too.
    QCOMPARE(po->lGetAIChannelCount(), 8);
    QCOMPARE(po->lGetDIChannelCount(), 2);

    // A null channel only lands in the device's own list.
    po->vAddDevDIChannel(0, nullptr);
    QCOMPARE(poDevice->m_voDIChannels.size(), 3);
    QCOMPARE(po->lGetChannelCount(), 20);
}

void QVX_ChannelListTest::fileChannelIds()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_FileAIChannel* poA = poFileAI("A");
    po->vAddFileChannel(poA);
    // The first generated id, well above the card channels, which count from 0.
    QCOMPARE(poA->lGetChID(), 18432);
    QVX_FileAIChannel* poB = poFileAI("B", 20000);
    po->vAddFileChannel(poB);
    QCOMPARE(poB->lGetChID(), 20000);
    QVX_FileAIChannel* poC = poFileAI("C");
    po->vAddFileChannel(poC);
    // The explicit 20000 moved the counter on, so generated ids continue after it and can't
    // collide with it.
    QCOMPARE(poC->lGetChID(), 20001);

    // A bus always gets a fresh id, replacing the one it had.
    auto* poBus = new QVX_DigitalBus(5);
    int iBusSignals = 0;
    connect(po, &QVX_Settings::sigAddDigitalBus, this, [&](QVX_DigitalBus* p) { iBusSignals += (p == poBus); });
    QSignalSpy oAdd(po, &QVX_Settings::sigAddChannel);
    po->vAddDigitalBus(poBus);
    // Buses draw from the same counter as file channels; the 5 given to the constructor is gone.
    QCOMPARE(poBus->lGetChID(), 20002);
    QCOMPARE(iBusSignals, 1);
    // The receiver captures a local by reference, but its context object outlives this function.
    // Every test that connects such a lambda has to disconnect before it returns. The spy is a
    // separate receiver and keeps counting.
    disconnect(po, nullptr, this, nullptr);
    QCOMPARE(oAdd.count(), 0);
    QCOMPARE(po->dwGetNumDigitalBuses(), 1u);
    QCOMPARE(po->poGetDigitalBus(0), poBus);
    QVERIFY(!po->poGetDigitalBus(1));
    QCOMPARE(po->poGetDigitalBusById(20002), poBus);

    po->vReserveFileChannelId(20010);
    po->vReserveFileChannelId(100);
    // Reserving 20010 moves the counter past it, and the lower 100 afterwards doesn't move it
    // back.
    QCOMPARE(po->lGetNextFileChannelId(), 20011);
}

// The results of one request enter the list in the order of their sources
// (their entry order), whatever order their jobs finish in; a later request
// comes after them, a channel without an entry order at the end.
void QVX_ChannelListTest::resultsFollowTheirSources()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    const auto vAdd = [po](const QString& sName, int64_t llOrder) {
        QVX_FileAIChannel* poResult = poFileAI(sName);
        // Set before the channel is added, because vAddFileChannel() picks the place in the list
        // by it.
        poResult->vSetEntryOrder(llOrder);
        po->vAddFileChannel(poResult);
    };
    vAdd("imported", 0);
    vAdd("FFT_Ch2", 65536 + 3);
    vAdd("FFT_Ch0", 65536 + 1);
    vAdd("FFT_Ch1", 65536 + 2);
    vAdd("FIR_Ch0", 2 * 65536 + 1);
    // 65536 + 4 = 65540 is less than the 131073 of FIR_Ch0, so this late result still goes in
    // front of it, after FFT_Ch2 with 65539.
    vAdd("FFT_Ch3", 65536 + 4);
    vAdd("loaded", 0);
    QStringList lsNames;
    for (QVX_Channel* poChannel : po->oGetChannels())
        lsNames << poChannel->sGetName();
    // The zero of "imported" and "loaded" isn't sorted as a smallest value: each stays where it
    // was appended, and later results don't move ahead of "imported".
    QCOMPARE(lsNames, (QStringList{"imported", "FFT_Ch0", "FFT_Ch1", "FFT_Ch2", "FFT_Ch3", "FIR_Ch0", "loaded"}));
}

void QVX_ChannelListTest::linkedFileChannel()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // Five channels give one-digit numbers, so the card input is called AI-Ch3, the name the file
    // channel must match to be linked.
    po->vSetTotalChannelCount(5);
    QVX_Device* poDevice = poRegisterCard(po, 1, 4, 1);
    QVX_DevAIChannel* poCard = poDevice->m_voAIChannels[3];
    QCOMPARE(poCard->sGetName(), QString("AI-Ch3"));
    const int32_t lCount = po->lGetChannelCount();

    QSignalSpy oNewData(poCard, &QVX_DeviceChannel::sigNewData);
    QSignalSpy oAdd(po, &QVX_Settings::sigAddChannel);
    QSignalSpy oAddFile(po, &QVX_Settings::sigAddFileChannel);
    QSignalSpy oValid(po, &QVX_Settings::sigSetChannelValid);
    QVX_FileAIChannel* poFile = poFileAI("AI-Ch3");
    // Set before adding, so that the valid signal sent on adding carries true.
    poFile->vSetDataValid(true, false);
    po->vAddFileChannel(poFile);
    QCOMPARE(poFile->lGetChID(), poCard->lGetChID());
    QCOMPARE(poFile->oGetColor(), poCard->oGetColor());
    QCOMPARE(poCard->poGetFileAIChannel(), poFile);
    QCOMPARE(poFile->poToDeviceChannel(), static_cast<QVX_DeviceChannel*>(poCard));
    // A linked file channel hangs on the card input and gets no entry of its own. So sigAddChannel
    // stays silent, while sigAddFileChannel, the valid signal and the card channel's sigNewData
    // each come once.
    QCOMPARE(po->lGetChannelCount(), lCount);
    QCOMPARE(oNewData.count(), 1);
    QCOMPARE(oAdd.count(), 0);
    QCOMPARE(oAddFile.count(), 1);
    QCOMPARE(oValid.count(), 1);
    QCOMPARE(oValid.first().at(1).toBool(), true);

    // A digital file channel of the same name is not an analog card input's.
    auto* poDigital = new QVX_FileDIChannel(0);
    poDigital->vSetName("AI-Ch2");
    po->vAddFileChannel(poDigital);
    // It becomes an entry of its own although the name matches, because the kind of channel has to
    // match as well.
    QCOMPARE(po->lGetChannelCount(), lCount + 1);
    QVERIFY(!poDevice->m_voAIChannels[2]->poGetFileAIChannel());

    // Removing the linked channel only drops it from the export list: the
    // card channel keeps and later deletes it (a double delete would crash
    // the teardown in cleanup or show under the sanitizers).
    po->vSetExportChannels({poFile});
    QSignalSpy oRemove(po, &QVX_Settings::sigRemoveChannel);
    po->vRemoveFileChannel(poFile);
    // The export list gives null for an index it doesn't hold, which shows here that the list is
    // empty again.
    QVERIFY(!po->poGetExportChannel(0));
    QCOMPARE(oRemove.count(), 0);
    QCOMPARE(poCard->poGetFileAIChannel(), poFile);
}

void QVX_ChannelListTest::unlinkedFileChannelSignals()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QStringList lsOrder;
    connect(po, &QVX_Settings::sigAddChannel, this, [&](QVX_Channel*) { lsOrder << "add"; });
    connect(po, &QVX_Settings::sigAddFileChannel, this, [&](QVX_FileChannel*) { lsOrder << "addFile"; });
    connect(po, &QVX_Settings::sigSetChannelValid, this, [&](QVX_Channel*, bool) { lsOrder << "valid"; });
    po->vAddFileChannel(poFileAI("free"));
    auto* poAv = new QVX_AvFileAIChannel(0);
    po->vAddFileChannel(poAv);
    // Receivers can rely on this order, for plain and averaged channels alike. The valid signal
    // comes even though no validity was set here.
    QCOMPARE(lsOrder, (QStringList{"add", "addFile", "valid", "add", "addFile", "valid"}));
    QCOMPARE(po->lGetAvChannelCount(), 1);
    poAv->vSetNumAverages(7);
    QCOMPARE(po->dwGetMaxAveragingCount(), 7u);
    poAv->vSetMarkedForRemoval(true);
    // The mark alone takes the channel out of the maximum, before it is removed from the list;
    // with no other averaged channel the result is 0.
    QCOMPARE(po->dwGetMaxAveragingCount(), 0u);
    po->vRemoveFileChannel(poAv);
    QCOMPARE(po->lGetAvChannelCount(), 0);
    disconnect(po, nullptr, this, nullptr);
}

void QVX_ChannelListTest::removal()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_FileAIChannel* poFile = poFileAI("gone");
    po->vAddFileChannel(poFile);
    QStringList lsOrder;
    // Both signals come while the channel is still alive.
    connect(po, &QVX_Settings::sigRemoveChannel, this,
            [&](QVX_Channel* poChannel) { lsOrder << "remove:" + poChannel->sGetName(); });
    connect(po, &QVX_Settings::sigRemoveFileChannel, this,
            [&](QVX_FileChannel* poChannel) { lsOrder << "removeFile:" + poChannel->sGetName(); });
    po->vRemoveFileChannel(poFile);
    QCOMPARE(lsOrder, (QStringList{"remove:gone", "removeFile:gone"}));
    QCOMPARE(po->lGetChannelCount(), 0);

    // Not in the list: still dropped from the export list, nothing emitted.
    QVX_FileAIChannel oStranger(0);
    po->vSetExportChannels({&oStranger});
    // The channel lives on the stack, so the call must not delete what it doesn't find in its
    // list.
    po->vRemoveFileChannel(&oStranger);
    QVERIFY(!po->poGetExportChannel(0));
    QCOMPARE(lsOrder.size(), 2);

    QVX_FileAIChannel* poOther = poFileAI("other");
    po->vAddFileChannel(poOther);
    po->vRemoveChannel(poOther);
    QCOMPARE(lsOrder.last(), QString("remove:other"));
    po->vRemoveChannel(&oStranger);
    // The removal of "other" added one entry to the two before. So vRemoveChannel() sends no
    // sigRemoveFileChannel, even for a file channel, and nothing at all for an unknown one.
    QCOMPARE(lsOrder.size(), 3);
    disconnect(po, nullptr, this, nullptr);
}

void QVX_ChannelListTest::lookupsAndViews()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetTotalChannelCount(4);
    QVX_Device* poDevice = poRegisterCard(po, 1, 2, 2);
    poDevice->m_voAIChannels[1]->vSetEnabled(false);
    poDevice->m_voDIChannels[0]->vSetEnabled(false);
    QVX_FileAIChannel* poTime = poFileAI("time");
    QVX_FileAIChannel* poFft = poFileAI("fft");
    // The axis type decides which view lists a file channel: frequency goes to the FFT list, value
    // to the histograms, and neither appears among the analog channels.
    poFft->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    QVX_FileAIChannel* poHist = poFileAI("hist");
    poHist->vSetXAxisType(QVX_FileChannel::kXAxisValue);
    po->vAddFileChannel(poTime);
    po->vAddFileChannel(poFft);
    po->vAddFileChannel(poHist);

    QCOMPARE(po->poGetChannelByName("time"), static_cast<QVX_Channel*>(poTime));
    QVERIFY(!po->poGetChannelByName("TIME"));
    QCOMPARE(po->poGetChannelById(poFft->lGetChID()), static_cast<QVX_Channel*>(poFft));
    // The count is one past the last index, and an index out of range gives null.
    QVERIFY(!po->poGetChannel(uint32_t(po->lGetChannelCount())));

    QVX_Channel* poAI0 = poDevice->m_voAIChannels[0];
    QVX_Channel* poAI1 = poDevice->m_voAIChannels[1];
    // Linked copies are missing here although they are in the channel list. The order is that of
    // the list, with the card channels registered first.
    QCOMPARE(po->oGetAnalogChannels(false), (std::vector<QVX_Channel*>{poAI0, poAI1, poTime}));
    // With true, disabled channels drop out, here the second analog input.
    QCOMPARE(po->oGetAnalogChannels(true), (std::vector<QVX_Channel*>{poAI0, poTime}));
    QVX_Channel* poDI1 = poDevice->m_voDIChannels[1];
    QCOMPARE(po->oGetDigitalChannels(true), (std::vector<QVX_Channel*>{poDI1}));
    QCOMPARE(po->oGetDigitalChannels(false).size(), size_t(2));
    QCOMPARE(po->oGetFFTChannels(), (std::vector<QVX_FileAIChannel*>{poFft}));
    QCOMPARE(po->oGetHistogramChannels(), (std::vector<QVX_FileAIChannel*>{poHist}));
    QVERIFY(po->oGetAveragedChannels().empty());
}

void QVX_ChannelListTest::makeNameUnique()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vAddFileChannel(poFileAI("Sig"));
    po->vAddFileChannel(poFileAI("Sig_01"));
    QString sName = "Sig";
    QVERIFY(!po->bMakeChannelNameUnique(sName, false));
    QCOMPARE(sName, QString("Sig"));
    // The result tells whether the name was free on entry, not whether it is now. It is false here
    // although the name has been changed: _01 is taken, so the search ends at _02.
    QVERIFY(!po->bMakeChannelNameUnique(sName, true));
    QCOMPARE(sName, QString("Sig_02"));
    QVERIFY(po->bMakeChannelNameUnique(sName, true));
    QCOMPARE(sName, QString("Sig_02"));
}

void QVX_ChannelListTest::findChannelBySerial()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetTotalChannelCount(4);
    QVX_Device* poFirst = poRegisterCard(po, 77, 2, 0);
    QVX_Device* poSecond = poRegisterCard(po, 123, 2, 0);
    // Both cards have the same type and an input of this name, so the serial number decides. It is
    // compared as a number: the letters and leading zeros of sn00123 don't matter.
    QCOMPARE(po->poFindChannel(poFirst->m_sTypeName, "sn00123", "AI-Ch1"),
             static_cast<QVX_Channel*>(poSecond->m_voAIChannels[1]));
    // With no card of that serial number, the first card of the type is used.
    QCOMPARE(po->poFindChannel(poFirst->m_sTypeName, "sn999", "AI-Ch1"),
             static_cast<QVX_Channel*>(poFirst->m_voAIChannels[1]));
    // No card of the type: by name in the list (the first of that name).
    QVX_Channel* poByName = po->poFindChannel("nosuch", "1", "AI-Ch0");
    QCOMPARE(poByName, po->poGetChannelByName("AI-Ch0"));
}

void QVX_ChannelListTest::applyChannelMask()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetTotalChannelCount(4);
    QVX_Device* poDevice = poRegisterCard(po, 1, 2, 2);
    // Both analog inputs start enabled and only this digital line is off. The masks below
    // therefore change exactly one channel in each direction.
    poDevice->m_voDIChannels[1]->vSetEnabled(false);
    poDevice->m_voDIChannels[1]->vSetGroupedLines(true);
    QVX_SettingChMask* poMask = po->poGetChMaskSetting(0);
    // Bit n stands for input n: 0x1 leaves just input 0 on, 0x3 turns on both digital lines.
    poMask->vSetAIMask(0, 0x1);  // AI 1 off
    poMask->vSetDIMask(0, 0x3);  // DI 1 on
    std::vector<QVX_Channel*> voOn;
    std::vector<QVX_Channel*> voOff;
    QStringList lsOrder;
    connect(po, &QVX_Settings::sigAddChToDisplays, this, [&](std::vector<QVX_Channel*>* pvo, bool bFlag) {
        // The signal hands over a pointer, so the list is copied for the checks after the call.
        voOn = *pvo;
        // A failing QVERIFY returns from the lambda only, so the test goes on and the missing
        // "add" shows in the order check as well.
        QVERIFY(!bFlag);
        lsOrder << "add";
    });
    connect(po, &QVX_Settings::sigRemoveChFromDisplays, this, [&](std::vector<QVX_Channel*>* pvo) {
        voOff = *pvo;
        lsOrder << "remove";
    });
    connect(po, &QVX_Settings::sigUpdateChannels, this, [&]() { lsOrder << "update"; });
    bool bGroups = false;
    po->vApplyChannelMask(0, &bGroups);
    QCOMPARE(lsOrder, (QStringList{"add", "remove", "update"}));
    QCOMPARE(voOn, (std::vector<QVX_Channel*>{poDevice->m_voDIChannels[1]}));
    // Channels whose state already agrees with the mask are in neither list.
    QCOMPARE(voOff, (std::vector<QVX_Channel*>{poDevice->m_voAIChannels[1]}));
    // Set because the line that was switched on has grouped lines.
    QVERIFY(bGroups);

    po->m_bAddEnabledChToDisp = false;
    po->m_bRemoveDisabledChFromDisp = false;
    lsOrder.clear();
    // Null is accepted when the caller doesn't need the group result.
    po->vApplyChannelMask(0, nullptr);
    QCOMPARE(lsOrder, QStringList{"update"});
    po->vApplyChannelMask(1, nullptr);
    // The log wasn't cleared, so its single entry shows that index 1 emits nothing, not even the
    // update.
    QCOMPARE(lsOrder, QStringList{"update"});
    disconnect(po, nullptr, this, nullptr);
}

void QVX_ChannelListTest::receiverMayUseTheList()
{
    // A directly connected receiver that looks up and registers channels
    // must not deadlock on the settings lock.
    QVX_Settings* po = QVX_Settings::poGetInstance();
    int iSeen = 0;
    connect(po, &QVX_Settings::sigAddChannel, this, [&](QVX_Channel* poChannel) {
        QCOMPARE(po->poGetChannelByName(poChannel->sGetName()), poChannel);
        // Adding a channel here emits the same signal again from inside the receiver; without this
        // check the calls would nest without end.
        if (++iSeen == 1)
            po->vAddFileChannel(poFileAI("from receiver"));
    }, Qt::DirectConnection);
    // The values hardly matter here: one reading and one writing call must return while the
    // removal is still under way.
    connect(po, &QVX_Settings::sigRemoveChannel, this,
            [&](QVX_Channel*) { QVERIFY(po->lGetChannelCount() >= 0); po->vReserveFileChannelId(1); },
            Qt::DirectConnection);
    poRegisterCard(po, 1, 1, 0);
    QVERIFY(po->poGetChannelByName("from receiver"));
    po->vRemoveChannel(po->poGetChannelByName("from receiver"));
    // One signal for the card input and one for the channel added by the receiver; the linked copy
    // sends none.
    QCOMPARE(iSeen, 2);
    disconnect(po, nullptr, this, nullptr);
}

void QVX_ChannelListTest::concurrentAddAndLookup()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    constexpr int kCount = 2000;
    // Written by one thread and read by the other, so a plain bool would be a data race.
    std::atomic<bool> bDone{false};
    std::thread oWriter([po, &bDone]() {
        for (int i = 0; i < kCount; ++i)
            po->vAddFileChannel(poFileAI(QString("job%1").arg(i)));
        bDone = true;
    });
    // Not compared at the end, since the number of hits depends on how the threads happen to run.
    int iFound = 0;
    while (!bDone) {
        if (po->poGetChannelByName("job0"))
            ++iFound;
        iFound += int(po->oGetAnalogChannels(false).size() > 0);
    }
    // Joined before the count is checked and before bDone, which the thread uses by reference,
    // goes away.
    oWriter.join();
    QCOMPARE(po->lGetChannelCount(), kCount);
    QVERIFY(po->poGetChannelByName(QString("job%1").arg(kCount - 1)));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(QVX_ChannelListTest)
#include "qvxchannellist_test.moc"
