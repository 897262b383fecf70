// SPDX-License-Identifier: GPL-3.0-or-later
// The info dock page on a calculation data whose display records the test
// adds and removes: the rows of each display type, the order and life of the
// groups, select mode driven by clicks and the two buttons, the context
// menus, keys and scroll position, the channel bookkeeping and the view
// state through the setup file's group.
#include "dialogs/panels/analogchannelinfoitems.h"
#include "dialogs/panels/basedisplayinfoitems.h"
#include "settings/setupfile/infodialogstate.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "settings/setupfile/setupgroupfamily.h"
#include "settings/setupfile/setuprecord.h"
#include "settings/setupfile/setupviewgroups.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QtTest>

#include <memory>

// Drives an info panel through real clicks, keys and setting records, and compares the tree's rows
// with the expected texts, flags and stored states. init() builds a new calculation data object
// and a panel on it for each test. Records added or removed through vAdd() and vRemove() reach the
// tree by way of the calculation data, while titles, colours, channels and plug-in entries are
// given to the panel or its tree directly. Row pointers are fetched again by header text and
// position after a build, because a build may replace the items. Clicks need the panel exposed and
// the row scrolled into view.
class QVX_DlgInfoTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void displayRows_data();
    void displayRows();
    void groupsAndOrder();
    void groupLifecycle();
    void selectModeByClicks();
    void selectModeCancelAndRebuild();
    void contextMenus();
    void keysAndScroll();
    void channels();
    void viewStateRoundTrip();
    void viewStateApply();

private:
    void vAdd(int lType, int lId);
    void vRemove(int lType, int lId);
    QStringList lsTops() const;
    QTreeWidgetItem *poDisplayRow(const QString &sHeader, int lIndex) const;
    void vClickCheck(QTreeWidgetItem *poItem);

    // The panel is given a raw pointer to this object, so the calculation data is declared first:
    // members are destroyed in reverse order and the panel goes before what it points to.
    std::unique_ptr<QVX_CalculationData> m_poCalc;
    std::unique_ptr<QVX_DlgInfo> m_poPanel;
    // Usable only between init() and cleanup(), as it reads through m_poPanel without a null
    // check.
    QVX_DlgInfoTree *T() const { return m_poPanel->poInfoTree; }
    // Home folder of the test run; viewStateRoundTrip() also writes its settings file there.
    QString m_sDir;
};

void QVX_DlgInfoTreeTest::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, so an argument type must be known to the
    // meta-type system under the name used in the signal. The registration comes before the first
    // spy is made.
    qRegisterMetaType<Qt::KeyboardModifiers>("Qt::KeyboardModifiers");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlginfotree";
    // A failure here makes QtTest skip the test functions, so none of them runs without the
    // prepared home.
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_DlgInfoTreeTest::init()
{
    m_poCalc = std::make_unique<QVX_CalculationData>(nullptr);
    m_poPanel = std::make_unique<QVX_DlgInfo>(nullptr, m_poCalc.get());
    // The fixed size matters to keysAndScroll(), which needs six analog displays to overflow the
    // tree's height.
    m_poPanel->resize(300, 400);
    m_poPanel->show();
    // isVisible(), visualItemRect() and simulated clicks give usable results only for a shown and
    // laid out window, so a test does not begin before the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_poPanel.get()));
}

void QVX_DlgInfoTreeTest::cleanup()
{
    // Panel first: it still holds the pointer to the calculation data while it is being destroyed.
    m_poPanel.reset();
    m_poCalc.reset();
}

// Translates the test's type number into the call for that kind of record: 0 analog, 1 digital, 2
// FFT, 3 histogram, 4 spread, 5 X-Y. The same numbers are passed to vSetDisplayTitle() and index
// avoDisplays in the view state. A number outside 0 to 4 falls into the X-Y case.
void QVX_DlgInfoTreeTest::vAdd(int lType, int lId)
{
    switch (lType) {
    case 0: m_poCalc->vAddAnalogDisplayInfo(lId); break;
    case 1: m_poCalc->vAddDigitalDisplayInfo(lId); break;
    case 2: m_poCalc->vAddFFTDisplayInfo(lId); break;
    case 3: m_poCalc->vAddHistogramDisplayInfo(lId); break;
    case 4: m_poCalc->vAddSpreadDisplayInfo(lId); break;
    default: m_poCalc->vAddXYDisplayInfo(lId); break;
    }
}

// Mirror of vAdd() with the same type numbers; both switches have to change together, or a test
// would remove a record of another kind than it added.
void QVX_DlgInfoTreeTest::vRemove(int lType, int lId)
{
    switch (lType) {
    case 0: m_poCalc->vRemoveAnalogDisplayInfo(lId); break;
    case 1: m_poCalc->vRemoveDigitalDisplayInfo(lId); break;
    case 2: m_poCalc->vRemoveFFTDisplayInfo(lId); break;
    case 3: m_poCalc->vRemoveHistogramDisplayInfo(lId); break;
    case 4: m_poCalc->vRemoveSpreadDisplayInfo(lId); break;
    default: m_poCalc->vRemoveXYDisplayInfo(lId); break;
    }
}

// Hidden groups are listed too, since the loop does not look at isHidden(). A group missing from
// the list has therefore really been removed from the tree.
QStringList QVX_DlgInfoTreeTest::lsTops() const
{
    QStringList ls;
    for (int i = 0; i < T()->topLevelItemCount(); ++i)
        ls << T()->topLevelItem(i)->text(0);
    return ls;
}

QTreeWidgetItem *QVX_DlgInfoTreeTest::poDisplayRow(const QString &sHeader, int lIndex) const
{
    // Without Qt::MatchRecursive only top level items are searched, so a display title equal to a
    // header cannot be picked up. A missing header gives null, and so does an index past the last
    // child. The index is a position, not a display id: with displays 1 and 3, index 1 is display
    // 3.
    const QList<QTreeWidgetItem *> lo = T()->findItems(sHeader, Qt::MatchExactly);
    return lo.isEmpty() ? nullptr : lo.first()->child(lIndex);
}

// A click on the row's check box, as the user ticks it.
void QVX_DlgInfoTreeTest::vClickCheck(QTreeWidgetItem *poItem)
{
    // QVERIFY leaves only this helper on failure. The failure is recorded, but the calling test
    // goes on with its next line.
    QVERIFY(poItem);
    // visualItemRect() is relative to the viewport, so a row scrolled out of view would give a
    // click point outside it.
    T()->scrollToItem(poItem);
    QStyleOptionViewItem oOption;
    oOption.initFrom(T()->viewport());
    oOption.rect = T()->visualItemRect(poItem);
    // Without this feature flag the style reserves no place for a check box and the indicator's
    // rectangle would be empty.
    oOption.features |= QStyleOptionViewItem::HasCheckIndicator;
    oOption.showDecorationSelected = true;
    const QRect oCheck = T()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &oOption, T());
    QVERIFY(oCheck.isValid());
    // The click goes to the viewport because the item view receives its mouse events there, and
    // oCheck is in viewport coordinates.
    QTest::mouseClick(T()->viewport(), Qt::LeftButton, Qt::NoModifier, oCheck.center());
}

namespace {
struct RowSpec
{
    QString sText;
    bool bHidden;
};
} // namespace
Q_DECLARE_METATYPE(QList<RowSpec>)

namespace {
// QIcon has no comparison operator, so both icons are rendered at 24 pixels and compared as
// images. An empty path stands for a row that must have no icon.
bool bSameIcon(const QIcon &oShown, const QString &sPath)
{
    if (sPath.isEmpty())
        return oShown.isNull();
    return !oShown.isNull() && oShown.pixmap(24).toImage() == QIcon(sPath).pixmap(24).toImage();
}

// Flattens the direct children into one string that a data row can state, for example "y(custom) =
// 0 custom [hidden] | Raw: 0 [hidden]". Only the item's own hidden flag is shown, not whether its
// parent is folded. A null parent gives an empty text.
QString sRows(QTreeWidgetItem *poParent)
{
    QStringList ls;
    for (int i = 0; poParent && i < poParent->childCount(); ++i)
        ls << poParent->child(i)->text(0) + (poParent->child(i)->isHidden() ? " [hidden]" : "");
    return ls.join(" | ");
}
} // namespace

void QVX_DlgInfoTreeTest::displayRows_data()
{
    // An empty sDiff marks a display type without a difference row, which lowers the expected
    // child count from 3 to 2. sCursorIconBase is only the start of a file name; the test adds
    // left, right or both.
    QTest::addColumn<int>("lType");
    QTest::addColumn<QString>("sHeader");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QString>("sCursorA");
    QTest::addColumn<QString>("sDiff");
    QTest::addColumn<QString>("sDisplayIcon");
    QTest::addColumn<QString>("sCursorIconBase");
    QTest::addColumn<QString>("sUnderCursor");
    QTest::addColumn<QString>("sUnderDiff");
    // The build fills the rows from the default records at once: their
    // placeholders never show.
    const QString sA2 = "Cursor A  0.000 s  0.000 V";
    const QString sBA2 = "Cursor B-A  0.000 s  0.000 V";
    const QString sAnalogCursor = "y(custom) = 0 custom [hidden] | Raw: 0 [hidden]";
    const QString sAnalogDiff = "x(Hz) = 0.000 Hz | y(custom) = 0 custom [hidden] | RAW: 0 [hidden]";
    const QString sCustom = "y(custom) = 0 custom [hidden]";
    QTest::newRow("analog") << 0 << "Analog Displays" << "Analog Display (2)" << sA2 << sBA2
                            << ":/resources/images/channelanalog.png" << "cursanalog" << sAnalogCursor
                            << sAnalogDiff;
    // Texts are compared exactly, so the blanks at the end of "Cursor A  0.000 s  " belong to the
    // expectation.
    QTest::newRow("digital") << 1 << "Digital Displays" << "Digital Display (2)" << "Cursor A  0.000 s  "
                             << "Cursor B-A  0.000 s" << ":/resources/images/channeldigital.png" << "cursdigital"
                             << "Samplenr. 0 [hidden]" << QString::fromUtf8("x(Hz) = 0.000 Hz | \u0394: 0 [hidden]");
    QTest::newRow("FFT") << 2 << "FFT Displays" << "FFT Display (2)" << "Cursor A  0.000 Hz" << "Cursor B-A  0.000 Hz"
                         << ":/resources/images/channelfft.png" << "cursanalog" << "y(dBFS) = 0.000 dBFS"
                         << "y(dBFS) = 0.000 dBFS";
    QTest::newRow("histogram") << 3 << "Histogram Displays" << "Histogram Display (2)" << "Cursor A  0.000 "
                               << "Cursor B-A  0.000 " << ":/resources/images/channelhistogram.png" << "cursanalog"
                               << "y() = 0.000 " << "y() = 0.000 ";
    QTest::newRow("spread") << 4 << "Spread Displays" << "Spread Display (2)" << sA2 << "Cursor B-A  0.000 s"
                            << ":/resources/images/channelspread.png" << "cursanalog" << sAnalogCursor
                            << sAnalogDiff;
    // The value row under an X-Y cursor names the cursor itself, which is why the test swaps
    // "Cursor A" for "Cursor B" in the value rows as well as in the cursor row.
    QTest::newRow("X-Y") << 5 << "X-Y Displays" << "X-Y Display (2)" << sA2 << QString()
                         << ":/resources/images/channelxy.png" << "cursanalog"
                         << "Cursor A    y(custom) = 0.000 custom [hidden]" << QString();
}

void QVX_DlgInfoTreeTest::displayRows()
{
    QFETCH(int, lType);
    QFETCH(QString, sHeader);
    QFETCH(QString, sTitle);
    QFETCH(QString, sCursorA);
    QFETCH(QString, sDiff);
    QFETCH(QString, sDisplayIcon);
    QFETCH(QString, sCursorIconBase);
    QFETCH(QString, sUnderCursor);
    QFETCH(QString, sUnderDiff);
    vAdd(lType, 2);
    // Index 0 although the id is 2: it is the only display of its group.
    QTreeWidgetItem *poDisplay = poDisplayRow(sHeader, 0);
    QVERIFY2(poDisplay, qPrintable(lsTops().join(", ")));
    QCOMPARE(poDisplay->text(0), sTitle);
    QVERIFY(bSameIcon(poDisplay->icon(0), sDisplayIcon));
    QVERIFY(bSameIcon(poDisplay->parent()->icon(0), sDisplayIcon));
    QVERIFY(poDisplay->isExpanded());
    QCOMPARE(poDisplay->childCount(), sDiff.isEmpty() ? 2 : 3);
    QTreeWidgetItem *poA = poDisplay->child(0);
    QTreeWidgetItem *poB = poDisplay->child(1);
    QCOMPARE(poA->text(0), sCursorA);
    // The expectation for cursor B is derived from that of A: "Cursor A  0.000 Hz" becomes "Cursor
    // B  0.000 Hz". The data table thus states each text once.
    QCOMPARE(poB->text(0), QString(sCursorA).replace("Cursor A", "Cursor B"));
    QVERIFY(bSameIcon(poA->icon(0), ":/resources/images/" + sCursorIconBase + "left.png"));
    QVERIFY(bSameIcon(poB->icon(0), ":/resources/images/" + sCursorIconBase + "right.png"));
    QCOMPARE(sRows(poA), sUnderCursor);
    QCOMPARE(sRows(poB), QString(sUnderCursor).replace("Cursor A", "Cursor B"));
    // No colour reported yet: an invalid colour on the cursor and its values.
    QVERIFY(!poA->foreground(0).color().isValid());
    // A row without a brush would report QBrush's default black, which is a valid colour. The
    // check passes only when the build has set a brush made from an invalid QColor.
    QVERIFY(!poA->child(0)->foreground(0).color().isValid());
    if (!sDiff.isEmpty()) {
        QTreeWidgetItem *poDiff = poDisplay->child(2);
        QCOMPARE(poDiff->text(0), sDiff);
        QVERIFY(bSameIcon(poDiff->icon(0), ":/resources/images/" + sCursorIconBase + "both.png"));
        QCOMPARE(sRows(poDiff), sUnderDiff);
    }
    // Rows of normal mode are not selectable, and the display header is not.
    QVERIFY(!(poDisplay->flags() & Qt::ItemIsSelectable));
    QVERIFY(!(poA->child(0)->flags() & Qt::ItemIsSelectable));
    QVERIFY(!(poDisplay->parent()->flags() & Qt::ItemIsSelectable));

    // What the display reports survives the next builds.
    T()->vSetDisplayTitle(lType, 2, QStringLiteral("Mine"));
    // Cursor number 1 is cursor B. Below, child 1 and its first value row must be magenta while
    // cursor A keeps its invalid colour.
    T()->vSetCursorColor(lType, 2, 1, QColor(Qt::magenta));
    T()->slUpdateInfos();
    // The update may have replaced the rows, so the old pointer is not used past this point.
    poDisplay = poDisplayRow(sHeader, 0);
    QCOMPARE(poDisplay->text(0), QStringLiteral("Mine"));
    QCOMPARE(poDisplay->child(1)->foreground(0).color(), QColor(Qt::magenta));
    QCOMPARE(poDisplay->child(1)->child(0)->foreground(0).color(), QColor(Qt::magenta));
    QVERIFY(!poDisplay->child(0)->foreground(0).color().isValid());
    // Reports for displays the tree does not hold change nothing.
    T()->vSetDisplayTitle(lType, 9, QStringLiteral("Other"));
    // An unknown type is combined with a display id that does exist. A lookup going by id alone,
    // or one falling back to a default type, would colour cursor A red and fail the last check.
    T()->vSetCursorColor(7, 2, 0, QColor(Qt::red));
    QCOMPARE(poDisplayRow(sHeader, 0)->text(0), QStringLiteral("Mine"));
    QVERIFY(!poDisplayRow(sHeader, 0)->child(0)->foreground(0).color().isValid());
}

void QVX_DlgInfoTreeTest::groupsAndOrder()
{
    QCOMPARE(T()->topLevelItemCount(), 0);
    // Added out of order: the groups stand in their fixed order, the
    // displays by ascending id.
    for (const QPair<int, int> &o : QList<QPair<int, int>>{{5, 1}, {0, 3}, {1, 0}, {0, 1}, {4, 5}, {3, 0}, {2, 2}})
        vAdd(o.first, o.second);
    // The group order is not the order of the type numbers: in those it reads 0, 2, 3, 1, 4, 5,
    // with digital after histogram.
    QCOMPARE(lsTops(), QStringList({"Analog Displays", "FFT Displays", "Histogram Displays", "Digital Displays",
                                    "Spread Displays", "X-Y Displays"}));
    // Display 3 was added before display 1, so position 0 shows sorting by id rather than by
    // arrival.
    QCOMPARE(poDisplayRow("Analog Displays", 0)->text(0), QStringLiteral("Analog Display (1)"));
    QCOMPARE(poDisplayRow("Analog Displays", 1)->text(0), QStringLiteral("Analog Display (3)"));

    // A channel with values gets its group after the displays; its header
    // takes part in the selection.
    QVX_FileAIChannel oChannel(0x4800);
    oChannel.vSetName(QStringLiteral("Calc0"));
    T()->vAddFileChannel(&oChannel);
    T()->slUpdateInfos();
    // Still the six display groups: a channel that is known but has no values adds no header.
    QCOMPARE(T()->topLevelItemCount(), 6);
    // Setting the flag by hand stands in for a calculated value, so the test needs no job. The
    // items are keyed by channel id.
    T()->oAnalogChannelItems.value(0x4800)->bHasValues = true;
    T()->slUpdateInfos();
    QCOMPARE(lsTops().last(), QStringLiteral("Analog Channels"));
    // Index 6 is the seventh top level item, right after the six display groups at 0 to 5.
    QVERIFY(T()->topLevelItem(6)->flags() & Qt::ItemIsSelectable);
    QCOMPARE(T()->topLevelItem(6)->child(0)->text(0), QStringLiteral("Calc0"));
    // The channel lives on this function's stack while the panel lives until cleanup(), so it is
    // taken out of the tree before it goes out of scope. The rows must go with it, without a
    // further slUpdateInfos().
    T()->vRemoveFileChannel(&oChannel);
    QCOMPARE(lsTops().size(), 6);
}

void QVX_DlgInfoTreeTest::groupLifecycle()
{
    vAdd(2, 0);
    vAdd(2, 1);
    vAdd(0, 0);
    // value(0) on the result list gives null when nothing was found, whereas first() must not be
    // called on an empty list.
    QTreeWidgetItem *poFFT = T()->findItems("FFT Displays", Qt::MatchExactly).value(0);
    QVERIFY(poFFT);
    // The user folds the FFT group and a display row: both stay folded.
    poFFT->setExpanded(false);
    poDisplayRow("Analog Displays", 0)->setExpanded(false);
    T()->slUpdateInfos();
    QVERIFY(!T()->findItems("FFT Displays", Qt::MatchExactly).value(0)->isExpanded());
    QVERIFY(!poDisplayRow("Analog Displays", 0)->isExpanded());
    // The FFT group is hidden in select mode.
    T()->slShowInfos();
    // Unticking the header is only a pending choice; the OK click that follows turns it into the
    // hidden flag checked below.
    vClickCheck(T()->findItems("FFT Displays", Qt::MatchExactly).value(0));
    QTest::mouseClick(m_poPanel->findChild<QPushButton *>("poButtonOk"), Qt::LeftButton);
    QVERIFY(T()->findItems("FFT Displays", Qt::MatchExactly).value(0)->isHidden());
    // One FFT display goes: its items go; the last goes: the header goes.
    vRemove(2, 0);
    // Only the key of the remaining display may be left, so the items of display 0 did not outlive
    // its record.
    QCOMPARE(T()->oFFTDisplayItems.keys(), QList<int>({1}));
    vRemove(2, 1);
    QVERIFY(T()->findItems("FFT Displays", Qt::MatchExactly).isEmpty());
    QVERIFY(T()->oFFTDisplayItems.isEmpty());
    QCOMPARE(lsTops(), QStringList({"Analog Displays"}));
    // Back again: open, and still hidden.
    vAdd(2, 4);
    // findItems() finds hidden items too, so the header can be checked although the user does not
    // see it. The hidden flag has outlived the header removed above; the folding from the start of
    // the test has not.
    QTreeWidgetItem *poBack = T()->findItems("FFT Displays", Qt::MatchExactly).value(0);
    QVERIFY(poBack);
    QVERIFY(poBack->isExpanded());
    QVERIFY(poBack->isHidden());
}

void QVX_DlgInfoTreeTest::selectModeByClicks()
{
    vAdd(0, 0);
    vAdd(0, 1);
    vAdd(5, 0);
    QSignalSpy oChanged(m_poPanel.get(), &QVX_SetupDialog::sigNotifySettingsChanged);
    auto *poOk = m_poPanel->findChild<QPushButton *>("poButtonOk");
    auto *poCancel = m_poPanel->findChild<QPushButton *>("poButtonCancel");
    QVERIFY(poOk && poCancel);
    // The buttons exist outside select mode as well, so their visibility is what tells the two
    // modes apart.
    QVERIFY(!poOk->isVisible() && !poCancel->isVisible());
    T()->poActShowInfos->trigger();
    QVERIFY(T()->bSelectMode);
    QVERIFY(poOk->isVisible() && poCancel->isVisible());
    // Every row has a check box, is open and shows no icon; no value rows.
    QTreeWidgetItem *poHeader = T()->topLevelItem(0);
    QTreeWidgetItem *poD0 = poHeader->child(0);
    // Cursor A, cursor B and the difference. The label "Cursor B-A" carries no figures in this
    // mode.
    QCOMPARE(poD0->childCount(), 3);
    QCOMPARE(poD0->child(2)->text(0), QStringLiteral("Cursor B-A"));
    for (QTreeWidgetItem *po : {poHeader, poD0, poD0->child(0), poD0->child(2)}) {
        QCOMPARE(po->checkState(0), Qt::Checked);
        QVERIFY(po->isExpanded());
        QVERIFY(po->icon(0).isNull());
        // Only the header and the display may have children here; a cursor row with a child would
        // mean that value rows were built in select mode.
        QCOMPARE(po->childCount() == 0 || po == poHeader || po == poD0, true);
    }
    QCOMPARE(T()->findItems("X-Y Displays", Qt::MatchExactly).value(0)->child(0)->childCount(), 2);

    // Unticking the header unticks two levels below; the rows turn grey.
    vClickCheck(poHeader);
    // The change runs downwards from header to display to cursor row, and the grey text follows
    // the tick.
    QCOMPARE(poHeader->checkState(0), Qt::Unchecked);
    QCOMPARE(poD0->checkState(0), Qt::Unchecked);
    QCOMPARE(poD0->child(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(poD0->child(1)->foreground(0).color(), QColor(Qt::gray));
    // Ticking a cursor row ticks its display and the header again.
    vClickCheck(poD0->child(1));
    QCOMPARE(poD0->child(1)->checkState(0), Qt::Checked);
    QCOMPARE(poD0->checkState(0), Qt::Checked);
    QCOMPARE(poHeader->checkState(0), Qt::Checked);
    QCOMPARE(poD0->child(1)->foreground(0).color(), QColor(Qt::black));
    QCOMPARE(poD0->child(0)->foreground(0).color(), QColor(Qt::gray));
    // Ticking a display ticks its rows; unticking a row leaves it ticked.
    QTreeWidgetItem *poD1 = poHeader->child(1);
    // Display 1 was unticked through the header above, so this click ticks it together with its
    // three rows. The next click then takes back the difference row alone.
    vClickCheck(poD1);
    QCOMPARE(poD1->child(0)->checkState(0), Qt::Checked);
    vClickCheck(poD1->child(2));
    QCOMPARE(poD1->child(2)->checkState(0), Qt::Unchecked);
    QCOMPARE(poD1->checkState(0), Qt::Checked);

    QTest::mouseClick(poOk, Qt::LeftButton);
    QVERIFY(!T()->bSelectMode);
    QVERIFY(!poOk->isVisible() && !poCancel->isVisible());
    // One OK announces one change, however many rows were ticked or unticked before it.
    QCOMPARE(oChanged.count(), 1);
    // Exactly the unticked rows are hidden now.
    poD0 = poDisplayRow("Analog Displays", 0);
    // Expected from the clicks: in display 0 only cursor B was ticked again, so cursor A and the
    // difference are hidden; in display 1 only the difference is.
    poD1 = poDisplayRow("Analog Displays", 1);
    QVERIFY(!poD0->parent()->isHidden());
    QVERIFY(!poD0->isHidden());
    QVERIFY(poD0->child(0)->isHidden());
    QVERIFY(!poD0->child(1)->isHidden());
    QVERIFY(poD0->child(2)->isHidden());
    QVERIFY(!poD1->isHidden() && !poD1->child(0)->isHidden() && !poD1->child(1)->isHidden());
    QVERIFY(poD1->child(2)->isHidden());
    // Icons are left out in select mode and must be back after it.
    QVERIFY(!poD0->icon(0).isNull());
}

void QVX_DlgInfoTreeTest::selectModeCancelAndRebuild()
{
    vAdd(1, 0);
    auto *poOk = m_poPanel->findChild<QPushButton *>("poButtonOk");
    QSignalSpy oChanged(m_poPanel.get(), &QVX_SetupDialog::sigNotifySettingsChanged);
    T()->slShowInfos();
    vClickCheck(poDisplayRow("Digital Displays", 0));
    QCOMPARE(poDisplayRow("Digital Displays", 0)->checkState(0), Qt::Unchecked);
    // A new display while selecting: the tree stays in select mode, with
    // the buttons, and with the ticks the user has not confirmed dropped.
    vAdd(1, 3);
    QVERIFY(T()->bSelectMode);
    QVERIFY(poOk->isVisible());
    // Index 1 is the new display 3, which starts ticked like a display that was never hidden.
    QCOMPARE(poDisplayRow("Digital Displays", 1)->checkState(0), Qt::Checked);
    vClickCheck(poDisplayRow("Digital Displays", 1));
    // Display 3 has just been unticked; Cancel must drop that, report no changed settings and
    // leave both displays shown.
    QTest::mouseClick(m_poPanel->findChild<QPushButton *>("poButtonCancel"), Qt::LeftButton);
    QVERIFY(!T()->bSelectMode);
    QVERIFY(!poOk->isVisible());
    QCOMPARE(oChanged.count(), 0);
    QVERIFY(!poDisplayRow("Digital Displays", 0)->isHidden());
    QVERIFY(!poDisplayRow("Digital Displays", 1)->isHidden());
    // OK with no change hides nothing.
    T()->slShowInfos();
    // If Cancel had kept the unticked state of display 3, this OK would now hide it.
    QTest::mouseClick(poOk, Qt::LeftButton);
    QVERIFY(!poDisplayRow("Digital Displays", 0)->isHidden());
    QVERIFY(!poDisplayRow("Digital Displays", 1)->child(2)->isHidden());
}

void QVX_DlgInfoTreeTest::contextMenus()
{
    vAdd(0, 0);
    // Plug-in entries are keyed by group header and then by row text; the value holds the id, the
    // text and the lines below it. Writing the map directly avoids the need for a plug-in job.
    T()->oPlugInInfos["Filters"]["Gain (7)"] = {7, QStringLiteral("Gain (7)"), {QStringLiteral("Blocks: 3")}};
    T()->slUpdateInfos();
    QCOMPARE(lsTops(), QStringList({"Analog Displays", "Filters"}));
    // Right click on a row; returns the first entry of the menu that opened,
    // or an empty text when none did.
    auto sMenuAt = [this](QTreeWidgetItem *poItem) -> QString {
        // Declared before the answerer, whose handler writes to it by reference, so that it
        // outlives the answerer.
        QString sFirst;
        // The answerer must be in place before the event is sent, because the menu is closed from
        // within the handler while the event is still being processed. If no menu opens, sFirst
        // stays empty.
        QVX_DialogAnswerer oAnswer(
            "QMenu",
            [&sFirst](QWidget *poMenu) {
                const QList<QAction *> lo = static_cast<QMenu *>(poMenu)->actions();
                sFirst = lo.isEmpty() ? QStringLiteral("(none)") : lo.first()->text();
                poMenu->close();
                return true;
            },
            400);
        T()->scrollToItem(poItem);
        const QPoint oPos = T()->visualItemRect(poItem).center();
        // The event carries the point twice, relative to the viewport and on the screen. It is
        // sent rather than posted, so it has been handled when sendEvent() returns.
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oPos, T()->viewport()->mapToGlobal(oPos));
        QCoreApplication::sendEvent(T()->viewport(), &oEvent);
        return sFirst;
    };
    QTreeWidgetItem *poDisplay = poDisplayRow("Analog Displays", 0);
    QCOMPARE(sMenuAt(poDisplay), QStringLiteral("Settings ..."));
    QCOMPARE(sMenuAt(poDisplay->child(0)), QStringLiteral("Show Report Template Name"));
    // The row under the click is remembered after the menu has closed, so a menu command can still
    // refer to it.
    QCOMPARE(T()->poContextItem, poDisplay->child(0));
    // A plug-in row opens no menu, and neither does a display row while the tree is in select
    // mode.
    QCOMPARE(sMenuAt(T()->topLevelItem(1)->child(0)), QString());
    T()->slShowInfos();
    QCOMPARE(sMenuAt(poDisplayRow("Analog Displays", 0)), QString());
    T()->slSelectModeCancel();
    // The plug-in rows come back after every build, below the other groups.
    QTreeWidgetItem *poGroup = T()->topLevelItem(1);
    QCOMPARE(poGroup->text(0), QStringLiteral("Filters"));
    QCOMPARE(poGroup->font(0).weight(), int(QFont::Bold));
    QCOMPARE(poGroup->child(0)->child(0)->text(0), QStringLiteral("Blocks: 3"));
    // The id is read from a data role of its own, not taken out of the visible text "Gain (7)".
    QCOMPARE(poGroup->child(0)->data(0, QVX_DlgInfoTree::klRolePlugInId).toInt(), 7);
}

void QVX_DlgInfoTreeTest::keysAndScroll()
{
    for (int i = 0; i < 6; ++i)
        vAdd(0, i);
    QScrollBar *poBar = T()->verticalScrollBar();
    // Item views lay out their rows with a delay, so the scroll range is waited for instead of
    // being read at once.
    QTRY_VERIFY(poBar->maximum() > 0);
    // A build that added a display's rows shows the end.
    QCOMPARE(poBar->value(), poBar->maximum());
    poBar->triggerAction(QAbstractSlider::SliderToMinimum);
    // One step down from the top gives a position strictly between both ends, so a jump to either
    // end in the next checks would be noticed.
    poBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const int lPos = poBar->value();
    QVERIFY(lPos > 0 && lPos < poBar->maximum());
    // An update without a new display must keep the position, unlike the builds above that ended
    // at the bottom. A colour report must keep it too.
    T()->slUpdateInfos();
    QCOMPARE(poBar->value(), lPos);
    T()->vSetCursorColor(0, 1, 0, QColor(Qt::red));
    QCOMPARE(poBar->value(), lPos);

    // The letter C alone is no command: the tree's own search by letter does
    // not move the current row to "Cursor A ...".
    T()->setFocus();
    T()->setCurrentItem(T()->topLevelItem(0));
    QTest::keyClick(T(), Qt::Key_C);
    QCOMPARE(T()->currentItem(), T()->topLevelItem(0));
    // The spy sits on the action, so the count shows that the Delete key reaches the command
    // itself; there is no calculation row to delete here.
    QSignalSpy oDelete(T()->poActCalcDelete, &QAction::triggered);
    QTest::keyClick(T(), Qt::Key_Delete);
    QCOMPARE(oDelete.count(), 1);

    // The page keeps the arrow keys; other keys go on to the main window.
    QSignalSpy oRelay(m_poPanel.get(), &QVX_SetupDialog::sigRelayKeyEvent);
    // The keys go to the panel, not to the tree as before, because the relay to the main window is
    // the panel's part.
    QTest::keyClick(m_poPanel.get(), Qt::Key_Up);
    QTest::keyClick(m_poPanel.get(), Qt::Key_Right);
    QCOMPARE(oRelay.count(), 0);
    QTest::keyClick(m_poPanel.get(), Qt::Key_F5);
    QCOMPARE(oRelay.count(), 1);
    QCOMPARE(oRelay.at(0).at(0).toInt(), int(Qt::Key_F5));
}

void QVX_DlgInfoTreeTest::channels()
{
    QVX_DevAIChannel oAI(3);
    QVX_DevDIChannel oDI(4);
    QVX_DevAOChannel oAO(5);
    m_poPanel->slAddDeviceChannel(&oAI);
    m_poPanel->slAddDeviceChannel(&oDI);
    m_poPanel->slAddDeviceChannel(&oAO);
    // Adding the same channel a second time must not create a second entry.
    m_poPanel->slAddDeviceChannel(&oAI);
    QCOMPARE(T()->oAnalogChannelItems.keys(), QList<int>({3}));
    // The output channel turns up in neither map: only analog and digital inputs get items.
    QCOMPARE(T()->oDigitalChannelItems.keys(), QList<int>({4}));
    // Without values a channel has no rows.
    T()->slUpdateInfos();
    QCOMPARE(T()->topLevelItemCount(), 0);
    // A file channel with the card channel's id takes over its items.
    AnalogChannelInfoItems *poItems = T()->oAnalogChannelItems.value(3);
    QVX_FileAIChannel oFile(3);
    m_poPanel->slAddFileChannel(&oFile);
    // The same items object stays in place and only its channel pointer changes, so code that
    // holds the items keeps a valid pointer when file data replaces the card channel.
    QCOMPARE(T()->oAnalogChannelItems.value(3), poItems);
    // QCOMPARE needs the same type on both sides, hence the cast to the base class.
    QCOMPARE(poItems->poChannel, static_cast<QVX_Channel *>(&oFile));
    // A file channel the tree does not hold: nothing changes.
    QVX_FileAIChannel oStranger(77);
    m_poPanel->slRemoveFileChannel(&oStranger);
    QCOMPARE(T()->oAnalogChannelItems.size(), 1);
    // Removing the file channel drops id 3 altogether; the card channel it replaced does not come
    // back.
    m_poPanel->slRemoveFileChannel(&oFile);
    QVERIFY(T()->oAnalogChannelItems.isEmpty());
    QCOMPARE(T()->oDigitalChannelItems.size(), 1);
}

void QVX_DlgInfoTreeTest::viewStateRoundTrip()
{
    vAdd(0, 0);
    vAdd(5, 2);
    vAdd(3, 1);
    // Change something in every part of the record.
    T()->bDigitalChannelsHidden = true;
    // The channel groups have no rows in this test, so their flags are set directly instead of by
    // folding a header.
    T()->bAnalogChannelsExpanded = false;
    T()->findItems("X-Y Displays", Qt::MatchExactly).value(0)->setExpanded(false);
    poDisplayRow("X-Y Displays", 0)->child(1)->setExpanded(false);
    T()->slShowInfos();
    vClickCheck(poDisplayRow("Histogram Displays", 0)->child(2));
    vClickCheck(poDisplayRow("X-Y Displays", 0)->child(0));
    QTest::mouseClick(m_poPanel->findChild<QPushButton *>("poButtonOk"), Qt::LeftButton);
    // Select mode is entered again so that the record is taken with bSelectMode set while the
    // hidden flags from the OK above are in force.
    T()->slShowInfos();
    const InfoDialogState oState = m_poPanel->oGetViewState();
    QVERIFY(oState.bSelectMode);
    QCOMPARE(oState.avoDisplays[5].size(), 1);
    // avoDisplays is indexed by the type numbers of vAdd(), so 5 is X-Y and 3 is histogram.
    // abExpanded uses the enumeration of InfoDialogState instead.
    QCOMPARE(oState.avoDisplays[5].at(0).lDisplayId, 2);
    QVERIFY(oState.avoDisplays[5].at(0).bCursorAHidden);
    // Select mode shows its rows open, yet cursor B is recorded as folded: the record keeps the
    // folding of normal mode.
    QVERIFY(!oState.avoDisplays[5].at(0).bCursorBExpanded);
    QVERIFY(oState.avoDisplays[3].at(0).bCursorBAHidden);
    QVERIFY(!oState.abExpanded[InfoDialogState::XYDisplays]);

    // Write and read back through the setup file's group.
    SetupRecord oOut;
    oOut.oInfoDialogState = oState;
    const QString sPath = m_sDir + "/view.qvxcfg";
    // A file left by an earlier run would mix its keys with the new ones.
    QFile::remove(sPath);
    {
        // The scope ends before the file is read back, because QSettings writes pending changes
        // when it is destroyed.
        QSettings oFile(sPath, QSettings::IniFormat);
        SetupViewGroups::vWriteInfoDialog(oOut, oFile);
    }
    SetupRecord oIn;
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        SetupReadContext oContext{oFile, oFile.childGroups(), 0};
        SetupViewGroups::vReadInfoDialog(oIn, oContext);
    }
    // The comparison covers the whole record, so a field lost in writing or reading shows up even
    // if no single check names it.
    QVERIFY(oIn.oInfoDialogState == oState);
    // The family list carries the group, so the setup file writes it.
    bool bListed = false;
    for (const SetupGroupFamily &o : SetupGroupFamily::voGetFamilies())
        bListed = bListed || (QByteArray(o.pszName) == "InfoDialog" && o.fnWrite && o.fnRead);
    QVERIFY(bListed);

    // A file without the group, and one whose count exceeds its entries.
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        oFile.clear();
        // The count says 3, but only entry 1 exists; entries are numbered from 1. The reader must
        // return the one entry found and not add two default displays.
        oFile.setValue("InfoDialog/NumberAnalogDisplayItems", 3);
        oFile.setValue("InfoDialog/AnalogDisplayItems1/DisplayId", 4);
        oFile.setValue("InfoDialog/AnalogDisplayItems1/DisplayItemHidden", true);
        oFile.setValue("Other/Key", 1);
    }
    SetupRecord oShort;
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        SetupReadContext oContext{oFile, oFile.childGroups(), 0};
        SetupViewGroups::vReadInfoDialog(oShort, oContext);
    }
    QCOMPARE(oShort.oInfoDialogState.avoDisplays[0].size(), 1);
    QCOMPARE(oShort.oInfoDialogState.avoDisplays[0].at(0).lDisplayId, 4);
    QVERIFY(oShort.oInfoDialogState.avoDisplays[0].at(0).bDisplayHidden);
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        oFile.clear();
    }
    SetupRecord oNone;
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        SetupReadContext oContext{oFile, oFile.childGroups(), 0};
        SetupViewGroups::vReadInfoDialog(oNone, oContext);
    }
    // Without the group the record stays at its defaults: normal mode, with the first group open
    // and shown.
    QVERIFY(oNone.oInfoDialogState == InfoDialogState());
    QVERIFY(!oNone.oInfoDialogState.bSelectMode);
    QVERIFY(oNone.oInfoDialogState.abExpanded[0] && !oNone.oInfoDialogState.abHidden[0]);
}

void QVX_DlgInfoTreeTest::viewStateApply()
{
    vAdd(0, 0);
    vAdd(0, 1);
    vAdd(5, 0);
    auto *poOk = m_poPanel->findChild<QPushButton *>("poButtonOk");
    // A stored select mode opens in select mode with the buttons.
    InfoDialogState oSelect;
    oSelect.bSelectMode = true;
    m_poPanel->vApplyViewState(oSelect);
    QVERIFY(T()->bSelectMode);
    QVERIFY(poOk->isVisible());
    // An item has a check state value only if one was set, so a valid value here means that the
    // row shows a check box.
    QVERIFY(poDisplayRow("Analog Displays", 0)->data(0, Qt::CheckStateRole).isValid());

    // Entries by display id: display 1 and the X-Y display take theirs, an
    // entry of an unknown id is ignored, display 0 keeps its flags; the Misc
    // flags are not part of the record.
    T()->bMiscExpanded = false;
    InfoDialogState o;
    o.abHidden[InfoDialogState::DigitalChannels] = true;
    InfoDisplayItemState e1;
    e1.lDisplayId = 1;
    e1.bDisplayExpanded = true;
    e1.bCursorAHidden = true;
    InfoDisplayItemState eUnknown;
    // The entry for the unknown id 42 comes first in the list and asks for a hidden display. If
    // entries were matched by position instead of by id, display 0 would be hidden and the check
    // on poD0 would fail.
    eUnknown.lDisplayId = 42;
    eUnknown.bDisplayHidden = true;
    InfoDisplayItemState eXY;
    eXY.lDisplayId = 0;
    eXY.bDisplayExpanded = true;
    eXY.bCursorBExpanded = true;
    eXY.bCursorBHidden = true;
    o.avoDisplays[0] = {eUnknown, e1};
    o.avoDisplays[5] = {eXY};
    m_poPanel->vApplyViewState(o);
    // The second record leaves bSelectMode at its default, so applying it also ends the select
    // mode opened by the first.
    QVERIFY(!T()->bSelectMode);
    QVERIFY(!poOk->isVisible());
    QVERIFY(T()->bDigitalChannelsHidden);
    QVERIFY(!T()->bMiscExpanded);
    QTreeWidgetItem *poD0 = poDisplayRow("Analog Displays", 0);
    QTreeWidgetItem *poD1 = poDisplayRow("Analog Displays", 1);
    QVERIFY(!poD0->isHidden() && !poD0->child(0)->isHidden() && poD0->child(0)->isExpanded());
    QVERIFY(!poD1->isHidden());
    QVERIFY(poD1->child(0)->isHidden());
    // Fields left unset in an entry count as well: e1 says nothing about cursor B, and that row is
    // expected folded. The same holds for cursor A of the X-Y display.
    QVERIFY(!poD1->child(1)->isExpanded());
    QTreeWidgetItem *poXY = poDisplayRow("X-Y Displays", 0);
    QVERIFY(poXY->child(1)->isHidden());
    QVERIFY(!poXY->child(0)->isExpanded());
    // Reading the state back gives an equal entry, so no field of the X-Y entry is lost between
    // applying and collecting.
    QCOMPARE(m_poPanel->oGetViewState().avoDisplays[5].value(0), eXY);
}

QTEST_MAIN(QVX_DlgInfoTreeTest)
#include "qvxdlginfotree_test.moc"
