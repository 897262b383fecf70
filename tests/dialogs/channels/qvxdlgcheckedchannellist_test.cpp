// SPDX-License-Identifier: GPL-3.0-or-later
// The checked channel list on the shared channel fixture: the compact and
// the selection view and the remembered view, trimming of the handed-over
// selection, the channel limit on single clicks, check all and group
// toggles, and uncheck all. A click is what the list view does: the check
// box toggles, then itemClicked.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest>

#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "tests/dialogs/qvxchannelfixture.h"

namespace {

QListWidget* list(QWidget* po) { return po->findChild<QListWidget*>("poListWidgetChannels"); }

QStringList oNames(const ChannelFixture&, const std::vector<QVX_Channel*>& rv)
{
    QStringList o;
    for (QVX_Channel* po : rv)
        o << po->sGetName();
    return o;
}

// "1" for a checked row, "0" for an unchecked one, "-" without a check box.
QString sChecks(QWidget* po)
{
    QString s;
    for (int i = 0; i < list(po)->count(); ++i) {
        const QVariant o = list(po)->item(i)->data(Qt::CheckStateRole);
        s += !o.isValid() ? '-' : o.toInt() == Qt::Checked ? '1' : '0';
    }
    return s;
}

void vClickCheck(QVX_DlgCheckedChannelList* po, int lRow)
{
    QListWidgetItem* poItem = list(po)->item(lRow);
    poItem->setCheckState(poItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    Q_EMIT list(po)->itemClicked(poItem);
}

} // namespace

class QvxDlgCheckedChannelListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void views();
    void selectionEdits_data();
    void selectionEdits();
    void groupToggleByMouse();
};

void QvxDlgCheckedChannelListTest::views()
{
    ChannelFixture o;
    const std::vector<QVX_Channel*> vpoAvailable{o.ch("imp"), o.ch("nodata"), o.ch("fft")};
    std::vector<QVX_Channel*> vpoSelected{o.ch("fft"), o.ch("imp")};
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    QVX_DlgCheckedChannelList oList;
    QSignalSpy oSpy(&oList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged);
    oList.vSetChannelLists(vpoAvailable, &vpoSelected, false);
    // Compact: the selection in its order, no check boxes, no selection.
    QCOMPARE(oSpy.count(), 1);
    QCOMPARE(list(&oList)->item(0)->text(), QStringLiteral("fft"));
    QCOMPARE(sChecks(&oList), QStringLiteral("--"));
    QCOMPARE(list(&oList)->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(!QVX_Settings::poGetInstance()->m_bChannelListSelectable);
    QVERIFY(oList.findChild<QLabel*>("poLabel")->isHidden());
    QVERIFY(oList.findChild<QPushButton*>("poButtonCheckAll")->isHidden());
    vClickCheck(&oList, 0); // ignored in the compact view
    QCOMPARE(oSpy.count(), 1);

    // The view button: every available channel with its box, remembered.
    oList.findChild<QPushButton*>("poButtonSelectable")->click();
    QCOMPARE(oSpy.count(), 2);
    QCOMPARE(list(&oList)->count(), 3);
    QCOMPARE(sChecks(&oList), QStringLiteral("101"));
    QCOMPARE(list(&oList)->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(QVX_Settings::poGetInstance()->m_bChannelListSelectable);
    QVERIFY(!oList.findChild<QLabel*>("poLabel")->isHidden());
    // Opened in the selection view, as the next dialog is.
    QVX_DlgCheckedChannelList oNext;
    QSignalSpy oNextSpy(&oNext, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged);
    oNext.vSetChannelLists({}, &vpoSelected, true);
    QVERIFY(oNext.findChild<QPushButton*>("poButtonSelectable")->isChecked());
    QCOMPARE(list(&oNext)->count(), 0);
    QCOMPARE(oNextSpy.count(), 1);
    QVERIFY(vpoSelected.empty()); // nothing of it is available there
}

// Columns: the limit, the selection handed over (names), the action, then
// the selection afterwards, the rows' check boxes and the signals after the
// opening one.
void QvxDlgCheckedChannelListTest::selectionEdits_data()
{
    QTest::addColumn<uint>("limit");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("checks");
    QTest::addColumn<int>("signals");
    const QStringList oAll{"imp", "nodata", "fft", "hist", "digfile"};
    QTest::newRow("five handed over, limit 3: the first three")
        << 3u << oAll << "" << QStringList{"imp", "nodata", "fft"} << "11100" << 0;
    QTest::newRow("no limit keeps all") << 0u << oAll << "" << oAll << "11111" << 0;
    QTest::newRow("an unavailable one is dropped")
        << 0u << QStringList{"seg", "fft", "cache"} << "" << QStringList{"fft"} << "00100" << 0;
    QTest::newRow("check a row") << 0u << QStringList{"fft"} << "click 0" << QStringList{"fft", "imp"} << "10100"
                                 << 1;
    QTest::newRow("uncheck a row") << 0u << QStringList{"fft", "imp"} << "click 2" << QStringList{"imp"}
                                   << "10000" << 1;
    QTest::newRow("a third check at limit 2 is undone silently")
        << 2u << QStringList{"imp", "nodata"} << "click 3" << QStringList{"imp", "nodata"} << "11000" << 0;
    QTest::newRow("check all at limit 2") << 2u << QStringList{"hist"} << "check all"
                                          << QStringList{"imp", "nodata"} << "11000" << 2;
    QTest::newRow("check all without limit") << 0u << QStringList{} << "check all" << oAll << "11111" << 1;
    QTest::newRow("uncheck all") << 0u << QStringList{"hist", "imp"} << "uncheck all" << QStringList{} << "00000"
                                 << 1;
    QTest::newRow("group of three on at limit 2 with one selected")
        << 2u << QStringList{"imp"} << "group 1 2 3" << QStringList{"imp", "nodata"} << "11000" << 1;
    QTest::newRow("group of three on without limit")
        << 0u << QStringList{"imp"} << "group 1 2 3" << QStringList{"imp", "nodata", "fft", "hist"} << "11110"
        << 1;
    QTest::newRow("group off") << 0u << oAll << "group 3 1 4" << QStringList{"imp", "fft"} << "10100" << 1;
}

void QvxDlgCheckedChannelListTest::selectionEdits()
{
    QFETCH(uint, limit);
    QFETCH(QStringList, before);
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    QFETCH(QString, checks);
    QFETCH(int, signals);
    ChannelFixture o;
    std::vector<QVX_Channel*> vpoAvailable;
    for (const char* p : {"imp", "nodata", "fft", "hist", "digfile"})
        vpoAvailable.push_back(o.ch(p));
    std::vector<QVX_Channel*> vpoSelected;
    for (const QString& s : before)
        vpoSelected.push_back(o.ch(s));
    QVX_DlgCheckedChannelList oList;
    oList.dwMaxChannels = limit;
    oList.vSetChannelLists(vpoAvailable, &vpoSelected, true);
    QSignalSpy oSpy(&oList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged);
    const QStringList oWords = action.split(' ', Qt::SkipEmptyParts);
    if (action.startsWith("click")) {
        vClickCheck(&oList, oWords[1].toInt());
    } else if (action == "check all") {
        oList.findChild<QPushButton*>("poButtonCheckAll")->click();
    } else if (action == "uncheck all") {
        oList.findChild<QPushButton*>("poButtonUncheckAll")->click();
    } else if (action.startsWith("group")) {
        // The rows are selected together, then one of their boxes is clicked
        // (which leaves only that row selected, as a click does).
        for (int i = 1; i < oWords.size(); ++i)
            list(&oList)->item(oWords[i].toInt())->setSelected(true);
        list(&oList)->setCurrentItem(list(&oList)->item(oWords[1].toInt()), QItemSelectionModel::ClearAndSelect);
        vClickCheck(&oList, oWords[1].toInt());
        QVERIFY(list(&oList)->selectedItems().isEmpty());
    }
    QCOMPARE(oNames(o, vpoSelected), after);
    QCOMPARE(sChecks(&oList), checks);
    QCOMPARE(oSpy.count(), signals);
}

// The user's way: rows selected with Ctrl+click on their names, then a
// click on one of their check boxes.
void QvxDlgCheckedChannelListTest::groupToggleByMouse()
{
    ChannelFixture o;
    std::vector<QVX_Channel*> vpoAvailable;
    for (const char* p : {"imp", "nodata", "fft", "hist", "digfile"})
        vpoAvailable.push_back(o.ch(p));
    std::vector<QVX_Channel*> vpoSelected{o.ch("imp")};
    QVX_DlgCheckedChannelList oList;
    oList.resize(240, 300);
    oList.vSetChannelLists(vpoAvailable, &vpoSelected, true);
    oList.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oList));
    QListWidget* poList = list(&oList);
    for (int i : {1, 2, 3}) {
        const QRect oRect = poList->visualItemRect(poList->item(i));
        QTest::mouseClick(poList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(oRect.right() - 10, oRect.center().y()));
    }
    QCOMPARE(poList->selectedItems().size(), 3);
    QSignalSpy oSpy(&oList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged);
    QStyleOptionViewItem oOption;
    oOption.initFrom(poList);
    oOption.rect = poList->visualItemRect(poList->item(2));
    oOption.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect oBox = poList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &oOption, poList);
    QTest::mouseClick(poList->viewport(), Qt::LeftButton, {}, oBox.center());
    QCOMPARE(sChecks(&oList), QStringLiteral("11110"));
    QCOMPARE(oNames(o, vpoSelected), (QStringList{"imp", "nodata", "fft", "hist"}));
    QCOMPARE(oSpy.count(), 1);
}

QTEST_MAIN(QvxDlgCheckedChannelListTest)
#include "qvxdlgcheckedchannellist_test.moc"
