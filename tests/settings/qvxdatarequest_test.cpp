// SPDX-License-Identifier: GPL-3.0-or-later
// The channel request of a display: adding by kind, storage groups, the
// reference channel listed last, the display order, moving and removing,
// the new-data flag and the common x range.
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_file.h"

namespace {

std::vector<int32_t> alIds(const QVX_DataRequestSettings& o)
{
    std::vector<int32_t> al;
    for (int i = 0; i < o.lGetNumChannelIds(); ++i)
        al.push_back(o.lGetChannelIdAt(i));
    return al;
}

// Reads the analog ids by index, in plain list order with bListOrder true, or with the reference
// channel moved to the end when it is false. The index stays below dwGetNumAIChannels(), since the
// returned channel is dereferenced at once.
std::vector<int32_t> alAnalog(const QVX_DataRequestSettings& o, bool bListOrder)
{
    std::vector<int32_t> al;
    for (uint32_t i = 0; i < o.dwGetNumAIChannels(); ++i)
        al.push_back(o.poGetAIChannel(static_cast<int>(i), bListOrder)->lGetChID());
    return al;
}

// Analog channel with data from dStart to dEnd microseconds (1 MHz).
std::unique_ptr<QVX_FileAIChannel> poAnalog(int32_t lId, QVX_File* poFile, double dStart = 0, double dEnd = 100)
{
    std::unique_ptr<QVX_FileAIChannel> po(new QVX_FileAIChannel(lId));
    po->vSetSampleRate(1000000.0);
    po->vSetLen(static_cast<int64_t>(dEnd - dStart));
    // Post trigger is read back from the length, so vSetLen() has to come first. Equal values
    // leave no samples before the trigger, and the delay then places the start: -100 to 900
    // becomes 1000 samples beginning at -100 us.
    po->vSetPostTrigger(po->qwGetLen(true));
    po->vSetTriggerDelay(static_cast<int64_t>(dStart));
    po->vSetFile(poFile);
    // False as second argument marks the data valid without announcing it; newDataFlag() passes
    // true for that.
    po->vSetDataValid(true, false);
    return po;
}

}  // namespace

// Runs QVX_DataRequestSettings through its public calls, with a new, empty request in each slot.
// Channels, files and buses belong to the test, and the request is handed raw pointers. Channel
// lists and display order are filled separately, by lAddChannel() and vAppendChannelId(), which is
// why busLines() calls both. The helpers above turn the resulting order into id vectors for
// comparison.
class QvxDataRequestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addingAndGroups();
    void referenceLast();
    void displayOrder_data();
    void displayOrder();
    void moveAnalogChannel();
    void groupStaysWhileDigitalRemains();
    void newDataFlag();
    void xRange();
    void busLines();
    void busXRange();
};

void QvxDataRequestTest::addingAndGroups()
{
    QVX_File oF1(1, "a.qvxdat", QVX_File::kFormatNative), oF2(2, "b.qvxdat", QVX_File::kFormatNative);
    auto poA = poAnalog(1, &oF1), poB = poAnalog(2, &oF2), poC = poAnalog(3, &oF1);
    QVX_DataRequestSettings o;
    QCOMPARE(o.lAddChannel(poA.get(), false, false), 1);
    QCOMPARE(o.lAddChannel(poB.get(), false, false), 1);
    QCOMPARE(o.lAddChannel(poC.get(), false, false), 1);
    QCOMPARE(o.lAddChannel(poA.get(), false, false), 0);
    QCOMPARE(o.dwGetNumAIChannels(), 3u);
    // Channels 1 and 3 share oF1, so three channels make two groups, in the order their files
    // first appeared.
    QCOMPARE(o.dwGetNumStorages(), 2u);
    QCOMPARE(o.poGetFileStorage(0), &oF1);
    QCOMPARE(o.poGetFileStorage(1), &oF2);
    QCOMPARE(o.poGetFileStorage(2), static_cast<QVX_File*>(nullptr));
    QCOMPARE(o.dwGetNumAIChannelsOfStorage(&oF1), 2u);
    QCOMPARE(o.poGetAIChannelOfStorage(&oF1, 1), static_cast<QVX_FileChannel*>(poC.get()));
    QCOMPARE(o.poGetAIChannelOfStorage(&oF1, 2), static_cast<QVX_FileChannel*>(nullptr));
    QCOMPARE(o.poFindChannel(2), static_cast<QVX_Channel*>(poB.get()));
    QCOMPARE(o.poFindChannel(9), static_cast<QVX_Channel*>(nullptr));
    QVERIFY(o.bHasFileChannels());
    // The device-channel view answers from its own (here empty) lists.
    o.vSetDeviceChannelView(true);
    // The three file channels are hidden by the view, not dropped: the group of oF2 is still there
    // at the end.
    QCOMPARE(o.dwGetNumAIChannels(), 0u);
    QCOMPARE(o.poGetFileAIChannel(0, true), static_cast<QVX_FileAIChannel*>(nullptr));
    o.vSetDeviceChannelView(false);
    o.vRemoveChannel(poA.get(), true);
    o.vRemoveChannel(poC.get(), true);
    // Without channels 1 and 3 the group of oF1 is empty and goes, so oF2 moves up to index 0.
    QCOMPARE(o.dwGetNumStorages(), 1u);
    QCOMPARE(o.poGetFileStorage(0), &oF2);
}

void QvxDataRequestTest::referenceLast()
{
    QVX_File oF(1, "a.qvxdat", QVX_File::kFormatNative);
    // poX is never added to the request: its id 4 serves as the absent reference below.
    auto poP = poAnalog(1, &oF), poQ = poAnalog(2, &oF), poR = poAnalog(3, &oF), poX = poAnalog(4, &oF);
    QVX_DataRequestSettings o;
    for (QVX_Channel* po : {poP.get(), poQ.get(), poR.get()})
        o.lAddChannel(po, false, false);
    o.vToggleReferenceChannel(2);
    QCOMPARE(alAnalog(o, false), (std::vector<int32_t>{1, 3, 2}));
    QCOMPARE(alAnalog(o, true), (std::vector<int32_t>{1, 2, 3}));
    // Toggling the current reference again clears it, and channel 2 returns to its list position.
    o.vToggleReferenceChannel(2);
    QCOMPARE(alAnalog(o, false), (std::vector<int32_t>{1, 2, 3}));
    // A reference not in the list is not taken.
    o.vToggleReferenceChannel(4);
    QCOMPARE(o.poGetReferenceChannel(), static_cast<QVX_Channel*>(nullptr));
    QCOMPARE(alAnalog(o, false), (std::vector<int32_t>{1, 2, 3}));
}

void QvxDataRequestTest::displayOrder_data()
{
    QTest::addColumn<bool>("bMove");
    QTest::addColumn<int>("lId");
    QTest::addColumn<int>("lRef");
    QTest::addColumn<bool>("bAfter");
    QTest::addColumn<std::vector<int32_t>>("alExpected");
    // Each row starts from 5, 7, 9, filled in by displayOrder(). Here taking out 5 leaves 7, 9,
    // and putting it behind 9 gives 7, 9, 5.
    QTest::newRow("move 5 behind 9") << true << 5 << 9 << true << std::vector<int32_t>{7, 9, 5};
    QTest::newRow("move 9 before 5") << true << 9 << 5 << false << std::vector<int32_t>{9, 5, 7};
    // A move that fails keeps the channel where it was.
    QTest::newRow("move relative to absent") << true << 5 << 4 << true << std::vector<int32_t>{5, 7, 9};
    // An id that is not listed yet is inserted by the move; only the reference has to exist.
    QTest::newRow("move absent behind 7") << true << 3 << 7 << true << std::vector<int32_t>{5, 7, 3, 9};
    // Id and reference are the same, so taking the id out first would lose the place to put it
    // back.
    QTest::newRow("move onto itself") << true << 5 << 5 << true << std::vector<int32_t>{5, 7, 9};
    QTest::newRow("insert before absent") << false << 3 << 4 << false << std::vector<int32_t>{5, 7, 9};
    QTest::newRow("insert after 7") << false << 3 << 7 << true << std::vector<int32_t>{5, 7, 3, 9};
}

void QvxDataRequestTest::displayOrder()
{
    QFETCH(bool, bMove);
    QFETCH(int, lId);
    QFETCH(int, lRef);
    QFETCH(bool, bAfter);
    QFETCH(std::vector<int32_t>, alExpected);
    QVX_DataRequestSettings o;
    for (int32_t l : {5, 7, 9})
        o.vAppendChannelId(l);
    if (bMove)
        o.vMoveChannelId(lId, lRef, bAfter);
    else
        o.vInsertChannelId(lId, lRef, bAfter);
    QCOMPARE(alIds(o), alExpected);
    QCOMPARE(o.lGetChannelIdAt(100), -1);
}

void QvxDataRequestTest::moveAnalogChannel()
{
    QVX_File oF1(1, "a.qvxdat", QVX_File::kFormatNative), oF2(2, "b.qvxdat", QVX_File::kFormatNative);
    auto poA = poAnalog(1, &oF1), poB = poAnalog(2, &oF2), poC = poAnalog(3, &oF1);
    QVX_DataRequestSettings o;
    for (QVX_Channel* po : {poA.get(), poB.get(), poC.get()})
        o.lAddChannel(po, false, false);
    o.vMoveAIChannel(3, 0);
    QCOMPARE(alAnalog(o, true), (std::vector<int32_t>{3, 1, 2}));
    // The group of the file follows: 3 before 1.
    QCOMPARE(o.poGetAIChannelOfStorage(&oF1, 0)->lGetChID(), 3);
    QCOMPARE(o.poGetAIChannelOfStorage(&oF1, 1)->lGetChID(), 1);
    // A position at or past the end changes nothing.
    o.vMoveAIChannel(1, 3);
    // With three channels, 3 is the first position past the end; -1 lies before the start and is
    // refused as well.
    o.vMoveAIChannel(1, -1);
    QCOMPARE(alAnalog(o, true), (std::vector<int32_t>{3, 1, 2}));
}

void QvxDataRequestTest::groupStaysWhileDigitalRemains()
{
    QVX_File oF(1, "a.qvxdat", QVX_File::kFormatNative);
    auto poA = poAnalog(1, &oF);
    QVX_FileDIChannel oD(2);
    oD.vSetFile(&oF);
    oD.vSetDataValid(true, false);
    QVX_DataRequestSettings o;
    o.lAddChannel(poA.get(), false, false);
    o.lAddChannel(&oD, false, false);
    o.vRemoveChannel(poA.get(), false);
    // The file's digital channel is still read with its group.
    QCOMPARE(o.dwGetNumStorages(), 1u);
    QCOMPARE(o.dwGetNumDIChannelsOfStorage(&oF), 1u);
    o.vRemoveChannel(&oD, false);
    // The group goes only with the last channel of its file.
    QCOMPARE(o.dwGetNumStorages(), 0u);
}

void QvxDataRequestTest::newDataFlag()
{
    QVX_File oF(1, "a.qvxdat", QVX_File::kFormatNative);
    auto poA = poAnalog(1, &oF);
    QVX_DataRequestSettings o;
    o.lAddChannel(poA.get(), false, false);
    QVERIFY(!o.bHasNewData());
    // Announced from another thread: the slot runs there and sets the flag.
    std::thread oWorker([&]() { poA->vSetDataValid(true, true); });
    // Joining first ensures that the slot has finished and its write is visible here.
    oWorker.join();
    QVERIFY(o.bHasNewData());
    // Cleared before the removal, so that the last check can only fail through a channel still
    // connected to the request.
    o.vClearNewData();
    o.vRemoveChannel(poA.get(), false);
    poA->vSetDataValid(true, true);
    QVERIFY(!o.bHasNewData());
}

void QvxDataRequestTest::xRange()
{
    QVX_File oF(1, "a.qvxdat", QVX_File::kFormatNative);
    auto poA = poAnalog(1, &oF, -100, 900), poB = poAnalog(2, &oF, 50, 1000);
    QVX_DataRequestSettings o;
    o.vCalcXRange();
    QCOMPARE(o.dGetXStart(), 0.0);
    QCOMPARE(o.dGetXEnd(), 0.0);
    o.lAddChannel(poA.get(), false, false);
    // Only this add passes true, and the range then covers both channels: the smaller start is
    // -100, the larger end 1000.
    o.lAddChannel(poB.get(), true, false);
    QCOMPARE(o.dGetXStart(), -100.0);
    QCOMPARE(o.dGetXEnd(), 1000.0);
    QCOMPARE(o.dGetYMin(), -1000.0);
    QCOMPARE(o.dGetYMax(), 1000.0);
    // A digital channel sets the range afresh.
    QVX_FileDIChannel oD(3);
    oD.vSetSampleRate(1000000.0);
    oD.vSetLen(500);
    oD.vSetPostTrigger(500);
    oD.vSetFile(&oF);
    o.lAddChannel(&oD, true, false);
    QCOMPARE(o.dGetXStart(), 0.0);
    QCOMPARE(o.dGetXEnd(), 500.0);
}

// Two buses of four card lines each (ids 10-13 and 20-23).
void QvxDataRequestTest::busLines()
{
    // voLines owns the lines and the buses hold raw pointers. Growth of the vector moves only the
    // unique_ptrs, so those pointers stay valid.
    std::vector<std::unique_ptr<QVX_DevDIChannel>> voLines;
    QVX_DigitalBus oBus1(100), oBus2(200);
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 4; ++i) {
            voLines.emplace_back(new QVX_DevDIChannel(10 * (b + 1) + i));
            (b ? oBus2 : oBus1).m_voDevDIChannels.append(voLines.back().get());
        }
    QVX_DataRequestSettings o;
    o.lAddChannel(&oBus1, false, false);
    o.lAddChannel(&oBus2, false, false);
    o.vAppendChannelId(100);
    o.vAppendChannelId(200);
    o.vAddBusLines();
    QCOMPARE(o.dwGetNumDeviceChannels(), 8u);
    // The returned 6 is not the number of lines taken out: the device channels fall from 8 to 0.
    QCOMPARE(o.lRemoveHiddenBusLines(), 6);
    QCOMPARE(o.dwGetNumDeviceChannels(), 0u);

    // A line the owner shows for itself stays when its bus is removed.
    o.lAddChannel(voLines[1].get(), false, false);
    o.vAppendChannelId(11);
    o.vAddBusLines();
    QCOMPARE(o.dwGetNumDeviceChannels(), 8u);
    o.vRemoveChannel(&oBus1, false);
    QCOMPARE(o.dwGetNumDigitalBuses(), 1u);
    QCOMPARE(o.dwGetNumDeviceChannels(), 5u);
    QVERIFY(o.poFindChannel(11) != nullptr);
    QVERIFY(o.poFindChannel(10) == nullptr);
    // Removing a bus that is not listed changes nothing.
    o.vRemoveChannel(&oBus1, false);
    QCOMPARE(o.dwGetNumDeviceChannels(), 5u);
}

void QvxDataRequestTest::busXRange()
{
    QVX_File oF(1, "a.qvxdat", QVX_File::kFormatNative);
    QVX_FileDIChannel oLine(3);
    oLine.vSetSampleRate(1000000.0);
    oLine.vSetLen(10);
    oLine.vSetPostTrigger(10);
    oLine.vSetTriggerDelay(10);
    oLine.vSetFile(&oF);
    QVX_DigitalBus oBus(100);
    oBus.m_voFileDIChannels.append(&oLine);
    QVX_DataRequestSettings o;
    o.lAddChannel(&oBus, true, false);
    // The bus's start 10 µs does not lower the 0 the empty passes leave.
    QCOMPARE(o.dGetXStart(), 0.0);
    // 10 samples at 1 MHz last 10 us, and from a start of 10 us they end at 20.
    QCOMPARE(o.dGetXEnd(), 20.0);
}

QTEST_GUILESS_MAIN(QvxDataRequestTest)
#include "qvxdatarequest_test.moc"
