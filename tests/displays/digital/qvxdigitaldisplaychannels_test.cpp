// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display's label column: the scrolled window of labels and
// its scroll bar, gaps left by removals, selection toggling, moves, the
// marked-label removals and the split lines sent to the rows.
#include <QSignalSpy>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <vector>

#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devdichannel.h"
#include "displays/digital/qvx_digitaldisplaychannels.h"

namespace {

// A panel over card lines with ids 21, 22, ...
struct Panel
{
    QVX_DataRequestSettings oRequest;
    std::vector<std::unique_ptr<QVX_DevDIChannel>> vpoChannels;
    QVX_DigitalDisplayChannels oPanel{&oRequest, nullptr, 0};
    std::vector<std::vector<int>> vvlRemoved;

    explicit Panel(int lHeight)
    {
        oPanel.resize(150, lHeight);
        QObject::connect(&oPanel, &QVX_BaseDisplayChannels::sigRemoveChannels, [this](std::vector<QVX_Channel *> *pv) {
            std::vector<int> vl;
            for (QVX_Channel *po : *pv)
                vl.push_back(po->lGetChID());
            vvlRemoved.push_back(vl);
        });
    }
    void vAdd(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto po = std::make_unique<QVX_DevDIChannel>(21 + int(vpoChannels.size()));
            po->vSetName(QStringLiteral("Line %1").arg(vpoChannels.size()));
            oRequest.vAppendChannelId(po->lGetChID());
            oPanel.addChannelLabel(po.get());
            vpoChannels.push_back(std::move(po));
        }
    }
    QVX_Channel *poCh(int lId) { return vpoChannels[size_t(lId - 21)].get(); }
    QVX_ChannelLabel *poLabel(int i) const { return oPanel.vpoGetLabels()[size_t(i)]; }
    QList<int> llShownIds() const
    {
        QList<int> l;
        for (QVX_Channel *po : oPanel.getShownChannels())
            l << po->lGetChID();
        return l;
    }
};

}  // namespace

class QvxDigitalDisplayChannelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<QVX_Channel *>(); }
    void scrollWindow_data();
    void scrollWindow();
    void gapsAndReuse();
    void selectionToggles();
    void movesAndKeep();
    void splitLinesAndHiding();
    void neverStretchesTheDisplay();
};

// Rows per page = panel height / 30 (20 in fitting mode, off here).
void QvxDigitalDisplayChannelsTest::scrollWindow_data()
{
    QTest::addColumn<int>("lLabels");
    QTest::addColumn<int>("lHeight");
    QTest::addColumn<int>("lFirstWanted");
    QTest::addColumn<QList<int>>("llBar");  // enabled, min, max, page, step, value
    QTest::addColumn<int>("lFirstShown");
    QTest::addColumn<int>("lLastShown");
    QTest::newRow("clamped at the end") << 10 << 120 << 8 << QList<int>{1, 0, 6, 4, 1, 6} << 6 << 9;
    QTest::newRow("inside") << 10 << 120 << 2 << QList<int>{1, 0, 6, 4, 1, 2} << 2 << 5;
    QTest::newRow("all fit") << 4 << 300 << 3 << QList<int>{0, 0, 0, 0, 0, 0} << 0 << 3;
    QTest::newRow("exactly fit") << 4 << 120 << 1 << QList<int>{0, 0, 0, 0, 0, 0} << 0 << 3;
}

void QvxDigitalDisplayChannelsTest::scrollWindow()
{
    QFETCH(int, lLabels);
    QFETCH(int, lHeight);
    QFETCH(int, lFirstWanted);
    QFETCH(QList<int>, llBar);
    QFETCH(int, lFirstShown);
    QFETCH(int, lLastShown);
    Panel o(lHeight);
    o.vAdd(lLabels);
    QSignalSpy oBar(&o.oPanel, &QVX_DigitalDisplayChannels::sigSetScrollBarY);
    QSignalSpy oStart(&o.oPanel, &QVX_DigitalDisplayChannels::sigChStartIdxChanged);
    QSignalSpy oRows(&o.oPanel, &QVX_DigitalDisplayChannels::sigScrollBarYChanged);
    o.oPanel.slScrollBarValueChanged(lFirstWanted);
    QVERIFY(!oBar.isEmpty());
    QList<int> llGot;
    for (const QVariant &v : oBar.last())
        llGot << (v.type() == QVariant::Bool ? int(v.toBool()) : v.toInt());
    QCOMPARE(llGot, llBar);
    QCOMPARE(o.oPanel.lGetFirstVisible(), lFirstShown);
    for (int i = 0; i < lLabels; ++i)
        QCOMPARE(!o.poLabel(i)->isHidden(), i >= lFirstShown && i <= lLastShown);
    // A disabled bar resets the rows to the top.
    QCOMPARE(!oStart.isEmpty() && oStart.last().at(0).toInt() == 0, llBar.first() == 0);
    QCOMPARE(oRows.last().at(0).toInt(), lFirstShown);
}

void QvxDigitalDisplayChannelsTest::gapsAndReuse()
{
    Panel o(600);
    o.vAdd(3);
    o.oPanel.slRemoveChannel(22);
    QCOMPARE(o.vvlRemoved, (std::vector<std::vector<int>>{{22}}));
    QCOMPARE(o.llShownIds(), (QList<int>{21, 23}));
    QVERIFY(o.poLabel(1)->isHidden());
    QCOMPARE(o.oPanel.getChannelNames(), (QStringList{"Line 0", "Line 2"}));
    // The gap stays where it is: the next channel gets a new label at the end.
    o.vAdd(1);
    QCOMPARE(o.oPanel.poGetSplitter()->count(), 4);
    QCOMPARE(o.llShownIds(), (QList<int>{21, 23, 24}));
    QCOMPARE(o.oPanel.findLabelIndex(24), 3);
    // After all labels are released they are reused from the first.
    o.oPanel.slRemoveAllChannels();
    QVERIFY(o.oPanel.getShownChannels().empty());
    o.vpoChannels.clear();
    o.vAdd(2);
    QCOMPARE(o.oPanel.poGetSplitter()->count(), 4);
    QCOMPARE(o.oPanel.findLabelIndex(21), 0);
    QCOMPARE(o.oPanel.findLabelIndex(22), 1);
}

void QvxDigitalDisplayChannelsTest::selectionToggles()
{
    Panel o(600);
    o.vAdd(3);
    QSignalSpy oSelected(&o.oPanel, qOverload<int>(&QVX_DigitalDisplayChannels::sigChSelected));
    QSignalSpy oState(&o.oPanel, qOverload<bool>(&QVX_DigitalDisplayChannels::sigChSelected));
    QSignalSpy oChannel(&o.oPanel, &QVX_BaseDisplayChannels::sigChannelSelected);
    o.oPanel.slLabelClicked(22);
    QCOMPARE(o.oPanel.getSelectedChannel(), o.poCh(22));
    o.oPanel.slLabelClicked(22);
    QCOMPARE(o.oPanel.getSelectedChannel(), nullptr);
    o.oPanel.slLabelClicked(22);
    QCOMPARE(o.oPanel.getSelectedChannel(), o.poCh(22));
    QCOMPARE(oSelected.count(), 2);  // only on selection
    QCOMPARE(oState.count(), 3);
    QCOMPARE(oState.at(1).at(0).toBool(), false);
    QCOMPARE(oChannel.at(1).at(0).value<QVX_Channel *>(), nullptr);
    // Removing the selected channel announces the empty selection.
    o.oPanel.slRemoveChannel(22);
    QCOMPARE(oChannel.last().at(0).value<QVX_Channel *>(), nullptr);
    QCOMPARE(o.oPanel.getSelectedChannel(), nullptr);
}

void QvxDigitalDisplayChannelsTest::movesAndKeep()
{
    Panel o(600);
    o.vAdd(4);
    QSignalSpy oNotify(&o.oPanel, &QVX_BaseDisplayChannels::sigNotifySettingsChanged);
    o.oPanel.slMoveChannel(22, 22, true);
    QCOMPARE(oNotify.count(), 0);
    QCOMPARE(o.llShownIds(), (QList<int>{21, 22, 23, 24}));
    // Label and row order move together.
    o.oPanel.slMoveChannel(21, 23, true);
    QCOMPARE(o.llShownIds(), (QList<int>{22, 23, 21, 24}));
    QList<int> llOrder;
    for (int i = 0; i < o.oRequest.lGetNumChannelIds(); ++i)
        llOrder << o.oRequest.lGetChannelIdAt(i);
    QCOMPARE(llOrder, (QList<int>{22, 23, 21, 24}));
    o.oPanel.slMoveChannel(24, 22, false);
    QCOMPARE(o.llShownIds(), (QList<int>{24, 22, 23, 21}));

    // Keep marked with a lock on a kept label: the lock survives; the
    // removed label's lock is released.
    o.poLabel(o.oPanel.findLabelIndex(23))->bMarked = true;
    o.poLabel(o.oPanel.findLabelIndex(23))->setLockCursorChecked(CURSOR_A, true);
    o.poLabel(o.oPanel.findLabelIndex(21))->setLockCursorChecked(CURSOR_B, true);
    QSignalSpy oUnlock(&o.oPanel, &QVX_DigitalDisplayChannels::sigUnlockCursor);
    o.oPanel.slKeepSelectedChannels();
    QCOMPARE(o.llShownIds(), (QList<int>{23}));
    QCOMPARE(o.oPanel.getCursorChannel(CURSOR_A), o.poCh(23));
    QCOMPARE(o.oPanel.getCursorChannel(CURSOR_B), nullptr);
    QCOMPARE(oUnlock.count(), 1);
    QCOMPARE(oUnlock.at(0).at(1).toInt(), 21);
    // Nothing marked any more: keeping the marked removes everything.
    o.poLabel(0)->bMarked = false;
    o.oPanel.slKeepSelectedChannels();
    QVERIFY(o.oPanel.getShownChannels().empty());
    QCOMPARE(o.vvlRemoved.back(), (std::vector<int>{23}));
}

void QvxDigitalDisplayChannelsTest::splitLinesAndHiding()
{
    Panel o(200);
    o.oPanel.show();
    std::vector<std::vector<int> *> vpvlLines;
    QObject::connect(&o.oPanel, &QVX_DigitalDisplayChannels::sigSetSplitLines,
                     [&vpvlLines](std::vector<int> *pvl, int) { vpvlLines.push_back(pvl); });
    QSignalSpy oShow(&o.oPanel, &QVX_DigitalDisplayChannels::sigShowData);
    o.vAdd(3);
    // A change hides the data at once (no borders) ...
    QVERIFY(!vpvlLines.empty());
    QCOMPARE(vpvlLines.front(), nullptr);
    QCOMPARE(oShow.first().at(0).toBool(), false);
    // ... and shows it again 250 ms later with the borders of the labels.
    QTRY_VERIFY(!oShow.isEmpty() && oShow.last().at(0).toBool());
    std::vector<int> *pvl = vpvlLines.back();
    QVERIFY(pvl);
    QCOMPARE(int(pvl->size()), 2);
    QCOMPARE(pvl->at(0), o.poLabel(0)->geometry().bottom());
    QCOMPARE(pvl->at(1), o.poLabel(1)->geometry().bottom());
}

// However many labels, the panel's minimum height never grows with them:
// the plot decides the height and extra labels are scrolled.
void QvxDigitalDisplayChannelsTest::neverStretchesTheDisplay()
{
    Panel o(200);
    o.vAdd(40);
    QWidget oHolder;
    auto *poLayout = new QVBoxLayout(&oHolder);
    o.oPanel.setParent(&oHolder);
    poLayout->addWidget(&o.oPanel);
    QVERIFY2(oHolder.minimumSizeHint().height() < 100, qPrintable(QString::number(oHolder.minimumSizeHint().height())));
    o.oPanel.setParent(nullptr);
}

QTEST_MAIN(QvxDigitalDisplayChannelsTest)
#include "qvxdigitaldisplaychannels_test.moc"
