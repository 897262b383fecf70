// SPDX-License-Identifier: GPL-3.0-or-later
// The analog display's channel panel: the label layout over panel widths
// and name sets, the channel scroll bar, selection, cursor locks through
// removals, the five removals, reordering of labels and data request, and
// the chooser's channel kinds.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

// A panel over a request of card channels with ids 11, 12, ...
struct Panel
{
    // Declaration order matters here: the panel takes the address of the request, so the request
    // is built first. On the way out the panel is destroyed before the channels and the request it
    // points to.
    QVX_DataRequestSettings oRequest;
    std::vector<std::unique_ptr<QVX_DevAIChannel>> vpoChannels;
    QVX_AnalogDisplayChannels oPanel{&oRequest, nullptr, 0, 0};
    // One entry per sigRemoveChannels, holding the ids in the order of the signal's list, so
    // back() is the latest removal and size() counts the signals.
    std::vector<std::vector<int>> vvlRemoved;

    // Sets the width the labels are laid out in and starts recording removals before any label
    // exists. The slot copies the ids out at once, so nothing here depends on the signal's vector
    // after the call.
    explicit Panel(int lWidth)
    {
        oPanel.resize(lWidth, 25);
        QObject::connect(&oPanel, &QVX_BaseDisplayChannels::sigRemoveChannels, [this](std::vector<QVX_Channel *> *pv) {
            std::vector<int> vl;
            for (QVX_Channel *po : *pv)
                vl.push_back(po->lGetChID());
            vvlRemoved.push_back(vl);
        });
    }
    void vAdd(const QStringList &lsNames)
    {
        for (const QString &s : lsNames) {
            // Ids follow the number of channels ever added, not the labels in use, so an id is not
            // handed out twice: after a to d (11 to 14) the next name gets 15, even if 12 was
            // removed meanwhile.
            auto po = std::make_unique<QVX_DevAIChannel>(11 + int(vpoChannels.size()));
            po->vSetName(s);
            oRequest.vAppendChannelId(po->lGetChID());
            oPanel.addChannelLabel(po.get());
            // Moving the unique_ptr leaves the channel at its address, so the pointer given to the
            // panel stays good, also when the vector grows.
            vpoChannels.push_back(std::move(po));
        }
    }
    // Takes a channel id, not an index, and only ids handed out by vAdd: 11 is element 0. Removed
    // channels remain in the vector, so their ids can still be looked up.
    QVX_Channel *poCh(int lId) { return vpoChannels[size_t(lId - 11)].get(); }
    // Indexes all labels, including those kept for reuse behind the ones in use.
    QVX_ChannelLabel *poLabel(int i) const { return oPanel.vpoGetLabels()[size_t(i)]; }
    // Ids in display order, read from the first lGetLabelsInUse() labels only; labels kept for
    // reuse are left out because they can still carry an old id.
    QList<int> llLabelIds() const
    {
        QList<int> l;
        for (int i = 0; i < oPanel.lGetLabelsInUse(); ++i)
            l << poLabel(i)->lGetChannelId();
        return l;
    }
    QList<int> llRequestIds() const
    {
        QList<int> l;
        for (int i = 0; i < oRequest.lGetNumChannelIds(); ++i)
            l << oRequest.lGetChannelIdAt(i);
        return l;
    }
};

QStringList lsNumbered(const QString &sStem, int n)
{
    QStringList ls;
    for (int i = 0; i < n; ++i)
        ls << sStem + QString::number(i);
    return ls;
}

}  // namespace

// Each slot named with _data supplies the rows of the test of the same name. The tests build their
// own panel, so they share no labels; only chooserKinds() writes to the common settings instance.
class QvxAnalogDisplayChannelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QSignalSpy stores signal arguments as QVariant and needs the pointer type registered to
    // record sigChannelSelected.
    void initTestCase() { qRegisterMetaType<QVX_Channel *>(); }
    void layout_data();
    void layout();
    void rowsBeyondThree();
    void selectionAndLocks();
    void removals();
    void reorder_data();
    void reorder();
    void chooserKinds_data();
    void chooserKinds();
    void panelMenu();
};

void QvxAnalogDisplayChannelsTest::layout_data()
{
    QTest::addColumn<int>("lExtra");
    QTest::addColumn<QStringList>("lsNames");
    QTest::addColumn<bool>("bCells");
    QTest::addColumn<QStringList>("lsTexts");
    // A value of -1 leaves the height to be worked out from the number of rows the labels fill.
    QTest::addColumn<int>("lHeight");
    // lExtra: the panel is the width of all but the last name in one row
    // plus lExtra pixels.
    QTest::newRow("all fit in one row")
        << 1000 << QStringList{"AI-Ch0", "Pressure", "T", "AI-Ch3"} << false
        << QStringList{"AI-Ch0", "Pressure", "T", "AI-Ch3"} << 25;
    // With no extra pixels the fifth name finds no room, so all labels change to equal cells and
    // the texts are padded to the longest name, here four characters.
    QTest::newRow("one name too many")
        << 0 << QStringList{"A", "BBBB", "CC", "DDD", "E"} << true
        << QStringList{"A   ", "BBBB", "CC  ", "DDD ", "E   "} << -1;
    QTest::newRow("the longest name is not the widest")
        << 0 << QStringList{"iiiii", "WWWW", "i"} << true << QStringList{"iiiii", "WWWW ", "i    "} << -1;
    // The name has 18 characters: the first 12 are kept and " ..." is appended, while the short
    // names are padded to 12.
    QTest::newRow("a name longer than 12")
        << 0 << QStringList{"Short", "Temperature_outlet", "U"} << true
        << QStringList{"Short       ", "Temperature_ ...", "U           "} << -1;
}

void QvxAnalogDisplayChannelsTest::layout()
{
    QFETCH(int, lExtra);
    QFETCH(QStringList, lsNames);
    QFETCH(bool, bCells);
    QFETCH(QStringList, lsTexts);
    QFETCH(int, lHeight);
    // Widths are measured with the font of a real label instead of being written down, so the
    // expected values hold for whatever font the platform supplies.
    const QFontMetrics oMetrics(QVX_ChannelLabel(nullptr, 0).font());
    const int lSpacer = oMetrics.horizontalAdvance("     ");
    // Starts at the left margin of 5 and leaves out the last name. With lExtra 0 the panel
    // therefore ends exactly where the last label would begin.
    int lFit = 5;
    for (int i = 0; i + 1 < lsNames.size(); ++i)
        lFit += oMetrics.horizontalAdvance(lsNames[i]) + lSpacer;
    const int lWidth = lFit + lExtra;
    Panel o(lWidth);
    QSignalSpy oScroll(&o.oPanel, &QVX_AnalogDisplayChannels::sigSetupScrollBar);
    o.vAdd(lsNames);
    // The reference cell width comes from the name with the most characters, not the most pixels;
    // of equally long names the first one counts.
    int lCell = 0;
    int lLongest = 0;
    for (const QString &s : lsNames)
        if (s.size() > lLongest) {
            lLongest = s.size();
            lCell = oMetrics.horizontalAdvance(s) + lSpacer;
        }
    if (lLongest > 12)
        lCell = 100;
    // No cell is narrower than the text it shows.
    if (bCells)
        for (const QString &s : lsTexts)
            lCell = std::max(lCell, oMetrics.horizontalAdvance(s) + lSpacer);
    int x = 5;
    int y = 3;
    for (int i = 0; i < lsNames.size(); ++i) {
        QVX_ChannelLabel *po = o.poLabel(i);
        QCOMPARE(po->text(), lsTexts[i]);
        const int w = bCells ? lCell : oMetrics.horizontalAdvance(lsNames[i]) + lSpacer;
        // A label that ends exactly at the panel's edge still fits; only one that would pass it
        // starts a new row at the margin, 20 pixels lower.
        if (x + w > lWidth) {
            x = 5;
            y += 20;
        }
        QCOMPARE(po->geometry(), QRect(x, y, w, 20));
        QVERIFY(oMetrics.horizontalAdvance(po->text()) + 2 * po->margin() <= w);
        QVERIFY(!po->isHidden());
        x += w;
    }
    // Each row adds 25 pixels of height although labels are 20 apart: with the last label at y =
    // 23 the sum is 20 / 20 + 1 = 2 rows, so 50.
    QCOMPARE(o.oPanel.height(), lHeight > 0 ? lHeight : 25 * ((y - 3) / 20 + 1));
    QCOMPARE(oScroll.last(), QList<QVariant>({false, 0}));
    if (bCells)
        QCOMPARE(o.oPanel.lGetLabelsPerRow(), lWidth / lCell);
}

// Ten equal cells, two to a row: three rows show six, the scroll bar the rest.
void QvxAnalogDisplayChannelsTest::rowsBeyondThree()
{
    const QFontMetrics oMetrics(QVX_ChannelLabel(nullptr, 0).font());
    const int lCell = oMetrics.horizontalAdvance("Ch0") + oMetrics.horizontalAdvance("     ");
    // Room for the margin of 5 and two cells, with 5 pixels left over, so a third cell cannot fit.
    // The cell is measured on "Ch0", which assumes that no other digit is wider.
    Panel o(2 * lCell + 10);
    QSignalSpy oScroll(&o.oPanel, &QVX_AnalogDisplayChannels::sigSetupScrollBar);
    o.vAdd(lsNumbered("Ch", 10));
    // Five rows are needed, but the height stops at three: 3 * 25 = 75.
    QCOMPARE(o.oPanel.height(), 75);
    QCOMPARE(o.oPanel.lGetLabelsPerRow(), 2);
    QCOMPARE(oScroll.last(), QList<QVariant>({true, 10 / 2 - 2}));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(o.poLabel(i)->isHidden(), i >= 6);
    // Label 5 is the second one in the third row: x is the margin plus one cell, y is 3 + 2 * 20 =
    // 43.
    QCOMPARE(o.poLabel(5)->geometry(), QRect(5 + lCell, 43, lCell, 20));
    // The scroll value counts rows, not labels: 1 skips the first two labels and shows 2 to 7,
    // with label 2 moved to the top left corner.
    o.oPanel.slScrollBarValueChanged(1);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(o.poLabel(i)->isHidden(), i < 2 || i >= 8);
    QCOMPARE(o.poLabel(2)->geometry(), QRect(5, 3, lCell, 20));
    o.oPanel.slScrollBarValueChanged(0);
    QVERIFY(!o.poLabel(0)->isHidden());
}

void QvxAnalogDisplayChannelsTest::selectionAndLocks()
{
    Panel o(800);
    o.vAdd({"a", "b", "c"});
    QSignalSpy oSelected(&o.oPanel, &QVX_BaseDisplayChannels::sigChannelSelected);
    QSignalSpy oFront(&o.oPanel, &QVX_BaseDisplayChannels::sigSetChToFront);
    QSignalSpy oLock(&o.oPanel, &QVX_AnalogDisplayChannels::sigLockCursor);
    QSignalSpy oUnlock(&o.oPanel, &QVX_AnalogDisplayChannels::sigUnlockCursor);
    // A click on a label selects it, a second click gives the selection up.
    QTest::mouseClick(o.poLabel(1), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(o.oPanel.getSelectedChannel(), o.poCh(12));
    QCOMPARE(oSelected.last().at(0).value<QVX_Channel *>(), o.poCh(12));
    QCOMPARE(oFront.last().at(0).toInt(), 12);
    // The slot takes a channel id. Choosing 13 must also clear the mark of the label selected
    // before, as only one channel is selected at a time.
    o.oPanel.slLabelClicked(13);
    QCOMPARE(o.oPanel.getSelectedChannel(), o.poCh(13));
    QVERIFY(!o.poLabel(1)->bSelected);
    o.oPanel.slLabelClicked(13);
    QCOMPARE(o.oPanel.getSelectedChannel(), nullptr);
    QCOMPARE(oSelected.last().at(0).value<QVX_Channel *>(), nullptr);
    // One label per cursor: locking another releases the first, announced.
    o.oPanel.setChannelCursorLock(CURSOR_A, 11, true);
    o.oPanel.setChannelCursorLock(CURSOR_A, 13, true);
    // Locking 11 released nothing, so the single unlock belongs to 11 giving way to 13.
    QCOMPARE(oUnlock.count(), 1);
    QCOMPARE(oUnlock.last(), QList<QVariant>({0, 11, QVariant::fromValue(CURSOR_A)}));
    QCOMPARE(oLock.last(), QList<QVariant>({0, 13, QVariant::fromValue(CURSOR_A)}));
    QCOMPARE(o.oPanel.getLockedChannel(CURSOR_A), o.poCh(13));
    // The check mark in the label's own menu has to follow the lock, also when the lock is lost to
    // another label.
    QVERIFY(!o.poLabel(0)->poGetLockAction(CURSOR_A)->isChecked());
    // An id no label shows changes nothing.
    o.oPanel.setChannelCursorLock(CURSOR_B, 99, true);
    QCOMPARE(o.oPanel.getLockedChannel(CURSOR_B), nullptr);
    // Delete removes the selected channel.
    o.oPanel.slLabelClicked(12);
    // The selection was given up further above, so 12 is selected again first; the key goes
    // straight to the panel, which was never shown.
    QTest::keyClick(&o.oPanel, Qt::Key_Delete);
    QCOMPARE(o.llLabelIds(), QList<int>({11, 13}));
}

void QvxAnalogDisplayChannelsTest::removals()
{
    Panel o(800);
    o.vAdd({"a", "b", "c", "d"});
    o.oPanel.setChannelCursorLock(CURSOR_A, 12, true);
    o.oPanel.setChannelCursorLock(CURSOR_B, 13, true);
    o.oPanel.slLabelClicked(13);
    // The spies are created after the locks and the selection are set up, so the counts below
    // start at zero.
    QSignalSpy oLock(&o.oPanel, &QVX_AnalogDisplayChannels::sigLockCursor);
    QSignalSpy oUnlock(&o.oPanel, &QVX_AnalogDisplayChannels::sigUnlockCursor);
    QSignalSpy oSelected(&o.oPanel, &QVX_BaseDisplayChannels::sigChannelSelected);

    // The channel of the A lock goes: its lock is released and announced,
    // the B lock and the selection of a kept channel stay.
    o.oPanel.slRemoveChannel(12);
    QCOMPARE(o.vvlRemoved.back(), std::vector<int>({12}));
    QCOMPARE(o.llLabelIds(), QList<int>({11, 13, 14}));
    QCOMPARE(oUnlock.count(), 1);
    QCOMPARE(oUnlock.last(), QList<QVariant>({0, 12, QVariant::fromValue(CURSOR_A)}));
    QCOMPARE(o.oPanel.getLockedChannel(CURSOR_A), nullptr);
    QCOMPARE(o.oPanel.getLockedChannel(CURSOR_B), o.poCh(13));
    QCOMPARE(o.oPanel.getSelectedChannel(), o.poCh(13));
    QCOMPARE(oSelected.count(), 0);
    // The panel may announce the remaining lock again, but then only for channel 13.
    QVERIFY(oLock.isEmpty() || oLock.last().at(1).toInt() == 13);

    // The frame's removal by list: the selected channel goes too.
    std::vector<QVX_Channel *> vpo{o.poCh(13)};
    // Channel 13 holds both the B lock and the selection, so this one removal has to release the
    // lock and announce an empty selection.
    o.oPanel.removeChannels(&vpo);
    QCOMPARE(o.llLabelIds(), QList<int>({11, 14}));
    QCOMPARE(oUnlock.last(), QList<QVariant>({0, 13, QVariant::fromValue(CURSOR_B)}));
    QCOMPARE(oSelected.last().at(0).value<QVX_Channel *>(), nullptr);
    QCOMPARE(o.oPanel.getSelectedChannel(), nullptr);
    // A channel no label shows: nothing at all.
    const size_t nRemovals = o.vvlRemoved.size();
    // The channel object still exists in the fixture; only its label is gone.
    std::vector<QVX_Channel *> vpoGone{o.poCh(12)};
    o.oPanel.removeChannels(&vpoGone);
    QCOMPARE(o.vvlRemoved.size(), nRemovals);

    // Marked labels: remove them, or keep only them.
    o.vAdd({"e", "f"});
    QCOMPARE(o.llLabelIds(), QList<int>({11, 14, 15, 16}));
    // The labels freed by removing 12 and 13 are taken up by 15 and 16, so no new ones are
    // created.
    QCOMPARE(o.oPanel.vpoGetLabels().size(), size_t(4));
    o.poLabel(0)->bMarked = true;
    o.poLabel(2)->bMarked = true;
    o.oPanel.slRemoveSelectedChannels();
    QCOMPARE(o.llLabelIds(), QList<int>({14, 16}));
    // Label 0 now shows 14. A mark left over from 11 would make the next keep step spare 14 as
    // well.
    QVERIFY(!o.poLabel(0)->bMarked);
    o.poLabel(1)->bMarked = true;
    o.oPanel.slKeepSelectedChannels();
    QCOMPARE(o.llLabelIds(), QList<int>({16}));
    // Keeping with nothing marked removes every channel.
    o.oPanel.slKeepSelectedChannels();
    // This also shows that the mark on 16 did not outlive the first keep, or 16 would have been
    // spared again.
    QCOMPARE(o.llLabelIds(), QList<int>());
    QCOMPARE(o.vvlRemoved.back(), std::vector<int>({16}));
    o.vAdd({"g", "h"});
    o.oPanel.slRemoveAllChannels();
    // Both channels are reported in a single signal, in label order.
    QCOMPARE(o.vvlRemoved.back(), std::vector<int>({17, 18}));
    QCOMPARE(oSelected.last().at(0).value<QVX_Channel *>(), nullptr);
    // The labels are not deleted, only hidden and flagged as free, ready for the next channel.
    for (QVX_ChannelLabel *po : o.oPanel.vpoGetLabels())
        QVERIFY(po->isHidden() && !po->bInUse);
}

void QvxAnalogDisplayChannelsTest::reorder_data()
{
    QTest::addColumn<int>("lMoved");
    QTest::addColumn<int>("lTarget");
    QTest::addColumn<bool>("bAfter");
    QTest::addColumn<QList<int>>("llOrder");
    QTest::newRow("last onto first, before") << 14 << 11 << false << QList<int>{14, 11, 12, 13};
    QTest::newRow("first onto last, after") << 11 << 14 << true << QList<int>{12, 13, 14, 11};
    QTest::newRow("third onto first, after") << 13 << 11 << true << QList<int>{11, 13, 12, 14};
    QTest::newRow("onto itself") << 12 << 12 << true << QList<int>{11, 12, 13, 14};
    QTest::newRow("a channel without a label") << 99 << 11 << false << QList<int>{11, 12, 13, 14};
    // The label kept for reuse still carries the id of the channel it
    // showed last: the move goes behind the last shown label.
    QTest::newRow("onto a label kept for reuse") << 11 << 15 << true << QList<int>{12, 13, 14, 11};
}

void QvxAnalogDisplayChannelsTest::reorder()
{
    QFETCH(int, lMoved);
    QFETCH(int, lTarget);
    QFETCH(bool, bAfter);
    QFETCH(QList<int>, llOrder);
    Panel o(800);
    o.vAdd({"a", "b", "c", "d", "e"});
    // Leaves four labels in use and one for reuse that still carries id 15, which the last data
    // row aims at.
    o.oPanel.slRemoveChannel(15);
    // The request is brought in line by the test itself, so that both lists start from the same
    // four ids.
    o.oRequest.vRemoveChannel(o.poCh(15), false);
    QCOMPARE(o.llRequestIds(), QList<int>({11, 12, 13, 14}));
    QSignalSpy oUpdate(&o.oPanel, &QVX_AnalogDisplayChannels::sigUpdateScreen);
    o.oPanel.slMoveChannel(lMoved, lTarget, bAfter);
    QCOMPARE(o.llLabelIds(), llOrder);
    QCOMPARE(o.llRequestIds(), llOrder);
    // A move that leaves the order as it was must not cause a redraw; a real one asks for exactly
    // one.
    QCOMPARE(oUpdate.count(), llOrder == QList<int>({11, 12, 13, 14}) ? 0 : 1);
    // The labels stand in display order, and a new channel takes the
    // label kept for reuse.
    o.vAdd({"f"});
    QCOMPARE(o.llLabelIds(), llOrder + QList<int>{16});
    QCOMPARE(o.oPanel.vpoGetLabels().size(), size_t(5));
    // At a width of 800 these one-letter names stand in a single row, so x has to grow from label
    // to label.
    for (int i = 1; i < 5; ++i)
        QVERIFY(o.poLabel(i)->x() > o.poLabel(i - 1)->x());
}

void QvxAnalogDisplayChannelsTest::chooserKinds_data()
{
    QTest::addColumn<int>("lKind");
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<int>("lFilter");
    // Kind 0 gives 17 in mode 1 and 273 in the three other modes, which is 17 + 256. The row with
    // kind 1 shows that mode 8 does not add the 256 there.
    QTest::newRow("analog, standard single") << 0 << 1u << 17;
    QTest::newRow("analog, mode 8") << 0 << 8u << 273;
    QTest::newRow("analog, mode 128") << 0 << 128u << 273;
    QTest::newRow("analog, mode 0x2000000") << 0 << 0x2000000u << 273;
    QTest::newRow("FFT") << 1 << 8u << 32;
    QTest::newRow("histogram") << 2 << 1u << 64;
}

void QvxAnalogDisplayChannelsTest::chooserKinds()
{
    QFETCH(int, lKind);
    QFETCH(uint, dwMode);
    QFETCH(int, lFilter);
    QVX_SettingMode *poMode = QVX_Settings::poGetInstance()->poGetSettingMode();
    QVERIFY(poMode);
    // The settings object is shared by the whole process, so the mode is set before the panel is
    // built and stays set for whatever runs afterwards.
    poMode->dwMode = dwMode;
    QVX_DataRequestSettings oRequest;
    QVX_AnalogDisplayChannels oPanel(&oRequest, nullptr, 0, lKind);
    QCOMPARE(oPanel.lChooserFilter(), lFilter);
}

// The panel's own menu: "Remove all channels" only while it has labels
// (those kept for reuse count).
void QvxAnalogDisplayChannelsTest::panelMenu()
{
    Panel o(800);
    auto fnEntries = [&o]() {
        QStringList ls;
        // The answerer has to exist before the event is sent, because the menu opens while
        // sendEvent() is still running.
        QVX_DialogAnswerer oAnswer("QMenu", [&ls](QWidget *poMenu) {
            for (QAction *po : static_cast<QMenu *>(poMenu)->actions())
                ls << po->text();
            // The texts are collected first; closing the menu then lets sendEvent() return.
            poMenu->close();
            return true;
        });
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, QPoint(3, 3), o.oPanel.mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(&o.oPanel, &oEvent);
        // If no menu was answered, the reason becomes the returned entry, so the failed comparison
        // prints it.
        return oAnswer.bAnswered() ? ls : QStringList{"not answered: " + oAnswer.sGetFailure()};
    };
    QCOMPARE(fnEntries(), QStringList({"Add channels ..."}));
    o.vAdd({"a"});
    o.oPanel.slRemoveAllChannels();
    QCOMPARE(fnEntries(), QStringList({"Add channels ...", "Remove all channels"}));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(QvxAnalogDisplayChannelsTest)
#include "qvxanalogdisplaychannels_test.moc"
