// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse, key and wheel handling and channel drag and drop of the input
// channel tree over hand-built cards and file channels, driven by real
// events on the tree's viewport: the selection table of (selection,
// modifiers, button, row) -> selection, the middle click's switching and
// signals, what a double click opens, the key relay, the header's "Show"
// chooser, the wheel's quick settings per column, the drag data table, and
// the Control-drop on the tree through a real drag.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxchanneltreefixture.h"
#include "tests/guisupport/qvxdragdriver.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"
#include "tests/guisupport/qvxtestcalcjob.h"

// addColumn, QFETCH and the value<>() call in keys() need these types known to the meta-type
// system. The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// Reads four bytes per ID until the end. A shorter tail would yield one more number and no error,
// which is why dragData compares the byte count as well.
QList<qint32> llReadIds(const QByteArray &ay)
{
    QList<qint32> ll;
    QDataStream oIn(ay);
    while (!oIn.atEnd()) {
        qint32 l = 0;
        oIn >> l;
        ll << l;
    }
    return ll;
}

// A move with the left button held, as the platform delivers it.
void vMove(QWidget *poViewport, const QPoint &o)
{
    // In a move event no button is the cause, hence NoButton, while the held left button is given
    // in the button state. The drag start depends on the latter.
    QMouseEvent oEvent(QEvent::MouseMove, o, poViewport->mapToGlobal(o), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(poViewport, &oEvent);
}

// The counterpart of llReadIds, with the same stream format: two IDs give eight bytes.
// hostilePayloads cuts or lengthens the result to get sizes that are no multiple of four.
QByteArray ayIds(std::initializer_list<qint32> ll)
{
    QByteArray ay;
    QDataStream oOut(&ay, QIODevice::WriteOnly);
    for (qint32 l : ll)
        oOut << l;
    return ay;
}

}  // namespace

// The fixture provides the tree, the cards and the map of channels by name; this class adds row
// names and the events. init and cleanup run around every data row, so each row begins with new
// cards and a new tree and may switch or delete what it likes.
class QvxDlgChannelListMouseTest : public QObject, public QVX_ChannelTreeFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void selection_data();
    void selection();
    void middleClick_data();
    void middleClick();
    void doubleClick_data();
    void doubleClick();
    void keys();
    void headerShowsColumnsInUse();
    void wheel_data();
    void wheel();
    void wheelStepsOncePer100ms();
    void wheelOnlyOverSelectedChannelCells_data();
    void wheelOnlyOverSelectedChannelCells();
    void dragData_data();
    void dragData();
    void dragSignalsAndForgottenRows();
    void dropOnTree_data();
    void dropOnTree();
    void hostilePayloads();

private:
    // Knows more names than the fixture, above all the card rows of the digital half. sName is the
    // way back and has to list the same names.
    QVX_TreeChannelItem *poRow(const QString &sName) const override;
    // From a row to the name used in the tables, so that a selection can be compared and printed
    // as text.
    QString sName(QTreeWidgetItem *poItem) const;
    QStringList lsSelected() const;
    // A point in viewport coordinates to click on. It may scroll the tree, so positions worked out
    // earlier can be out of date after a call.
    QPoint oAt(const QString &sRow) const;
    // One wheel step over the cell of sRow in lColumn ("" empty space).
    void vWheel(int lColumn, int lDelta, const QString &sRow = "ai0");
    // The settings of every card channel, by "name.setting".
    std::map<QString, int> oCardSettings() const;

    QTemporaryDir m_oHome;
    // The one job behind all the calculated channels. They hold a raw pointer to it, so it has to
    // outlive the rows of the tree.
    std::unique_ptr<QVX_TestCalcJob> m_poJob;
};

void QvxDlgChannelListMouseTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    // Keeps the settings of the user out of the test. It works for QSettings objects created later
    // on, so it has to come before the first init.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

// Analog card: ai0 (three ranges, offset, digital bits on lines adi0..3),
// ai1, ai2; digital card: di0..di2; a card whose lines switch together:
// gi0, gi1; calculated results "loop" (time), "spec" and "phase"
// (frequency); "imp" read from a data file; a bus.
void QvxDlgChannelListMouseTest::init()
{
    vAddCards(m_oHome.path() + "/plugins", false);

    // ai2 gets no flags and a single range, so it has nothing that the wheel could step in the
    // range column; wheel() uses it for that case.
    const uint32_t dwFront = KRVM_AI_TERM | KRVM_AI_OFFSMV | QVX_DevAIChannel::FEAT_DIGITALBITS;
    poAddInput("ai0", stAnalogInfo({200, 1000, 5000}, -1000000, 1000000, dwFront), 1);
    poAddInput("ai1", stAnalogInfo({1000, 10000}, -1000000, 1000000, dwFront), 1);
    poAddInput("ai2", stAnalogInfo({1000}, -1000000, 1000000, 0), 1);
    // The four lines start enabled, so stepping ai0 down to 0 digital bits has something to switch
    // off.
    for (int i = 0; i < 4; ++i)
        poAddLine(m_poAnalog.get(), 0, QString("adi%1").arg(i), 10)->vSetEnabled(true);
    for (int i = 0; i < 3; ++i)
        poAddLine(m_poDigital.get(), 1, QString("di%1").arg(i), 10);
    // Marking the lines as grouped is what makes a click on gi0 switch gi1 too.
    for (int i = 0; i < 2; ++i)
        poAddLine(m_poGrouped.get(), 2, QString("gi%1").arg(i), 10)->vSetGroupedLines(true);

    m_poJob = std::make_unique<QVX_TestCalcJob>("Loop job", QString(), "Loop job", 901);
    poAddResult("loop", m_poJob.get(), 0);
    poAddResult("spec", m_poJob.get(), 1);
    poAddResult("phase", m_poJob.get(), 1);
    vAddImported();

    vBuildTree();
    // Row positions and real mouse events need a tree that is laid out and on screen. If the
    // window does not come up, init fails and QtTest skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(m_poTree.get()));
}

void QvxDlgChannelListMouseTest::cleanup()
{
    // A failed row may leave a dialog or menu open.
    for (QWidget *poWidget : QApplication::topLevelWidgets())
        if (poWidget != m_poTree.get() && poWidget->isVisible())
            poWidget->close();
    // The loop above needs the tree to tell it from the windows left over, so the tree goes only
    // now. The job follows once no row refers to it, and the cards come last.
    vDropTree();
    m_poJob.reset();
    vDropCards();
}

QVX_TreeChannelItem *QvxDlgChannelListMouseTest::poRow(const QString &sRow) const
{
    // Card rows are found by the name of the card; false asks for the digital half of the tree.
    // The analog card has a row there as well for its lines, apart from its row among the analog
    // inputs, which is called "card".
    if (sRow == "digital card")
        return m_poTree->poFindCardItem(false, m_poDigital->sGetName());
    if (sRow == "grouped card")
        return m_poTree->poFindCardItem(false, m_poGrouped->sGetName());
    if (sRow == "analog card lines")
        return m_poTree->poFindCardItem(false, m_poAnalog->sGetName());
    if (sRow == "time node")
        return m_poTree->poItemTimeNode;
    if (sRow == "digital node")
        return m_poTree->poItemDigitalNode;
    return QVX_ChannelTreeFixture::poRow(sRow);
}

QString QvxDlgChannelListMouseTest::sName(QTreeWidgetItem *poItem) const
{
    // The fixed rows are tried first, then the channels by way of their current row. A row found
    // by neither gives its own text, so a failed comparison still says which row it was.
    for (const char *s : {"Analog Input", "Digital Input", "Calculation", "Import", "card", "digital card",
                             "grouped card", "analog card lines", "frequency node", "time node", "digital node"})
        if (poRow(s) == poItem)
            return s;
    for (const auto &roEntry : m_oByName)
        if (m_poTree->poFindRow(roEntry.second) == poItem)
            return roEntry.first;
    return poItem->text(0);
}

QStringList QvxDlgChannelListMouseTest::lsSelected() const
{
    QStringList ls;
    // The names keep the order in which loSelectedRows returns the rows, and the tests compare
    // that order too.
    for (QTreeWidgetItem *po : m_poTree->loSelectedRows())
        ls << sName(po);
    return ls;
}

QPoint QvxDlgChannelListMouseTest::oAt(const QString &sRow) const
{
    // Five pixels above the lower edge is empty only if the rows end higher up. Tests that use
    // this point make the window tall enough first.
    if (sRow.isEmpty())
        return QPoint(300, m_poTree->viewport()->height() - 5);
    QVX_TreeChannelItem *po = poRow(sRow);
    // Scrolling comes first because visualItemRect gives the position for the current scroll
    // state; a row out of view would get a point outside the viewport.
    m_poTree->scrollToItem(po);
    return m_poTree->visualItemRect(po).center();
}

// ---- selection -------------------------------------------------------

void QvxDlgChannelListMouseTest::selection_data()
{
    // The expected selection is given twice because some clicks act on the press and others on the
    // release.
    QTest::addColumn<QStringList>("lsBefore");
    QTest::addColumn<QString>("sAnchor");  // a plain click first, then the selection
    QTest::addColumn<QString>("sPressed");
    QTest::addColumn<Qt::KeyboardModifiers>("eMods");
    QTest::addColumn<Qt::MouseButton>("eButton");
    QTest::addColumn<QStringList>("lsPressed");  // after the press
    QTest::addColumn<QStringList>("lsReleased");
    const QStringList ls012{"ai0", "ai1", "ai2"};
    // With Control the press already does it, and the release must not toggle the row a second
    // time.
    QTest::newRow("control on a selected row deselects it alone")
        << ls012 << "ai0" << "ai1" << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::LeftButton
        << QStringList{"ai0", "ai2"} << QStringList{"ai0", "ai2"};
    // The press could still become a drag of all three rows, so they stay selected; only the
    // release without a drag reduces the selection to the pressed row.
    QTest::newRow("plain press on a selected row keeps them until release")
        << ls012 << "ai0" << "ai1" << Qt::KeyboardModifiers() << Qt::LeftButton << ls012 << QStringList{"ai1"};
    QTest::newRow("control adds an unselected row")
        << QStringList{"ai0"} << "ai0" << "di0" << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::LeftButton
        << QStringList{"ai0", "di0"} << QStringList{"ai0", "di0"};
    // ai1 hidden, the analog card collapsed: ai2 counts, ai1 does not.
    QTest::newRow("shift from the anchor in tree order")
        << QStringList{"ai0"} << "ai0" << "di0" << Qt::KeyboardModifiers(Qt::ShiftModifier) << Qt::LeftButton
        << QStringList{"ai0", "ai2", "Digital Input", "digital card", "adi0", "adi1", "adi2", "adi3", "di0"}
        << QStringList{"ai0", "ai2", "Digital Input", "digital card", "adi0", "adi1", "adi2", "adi3", "di0"};
    // The anchor ai2 lies below the pressed row. The result is the same set in tree order, ai0
    // first.
    QTest::newRow("shift upwards")
        << QStringList{"ai2"} << "ai2" << "ai0" << Qt::KeyboardModifiers(Qt::ShiftModifier) << Qt::LeftButton
        << ls012 << ls012;
    QTest::newRow("control on the empty area changes nothing")
        << ls012 << "ai0" << QString() << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::LeftButton << ls012
        << ls012;
    QTest::newRow("plain click on the empty area clears at release")
        << ls012 << "ai0" << QString() << Qt::KeyboardModifiers() << Qt::LeftButton << ls012 << QStringList();
    // A right press settles the selection at once, before any menu could open: an unselected row
    // replaces what was selected, while in the next case a selected row leaves it as it is.
    QTest::newRow("right press on an unselected row selects it alone")
        << ls012 << "ai0" << "di0" << Qt::KeyboardModifiers() << Qt::RightButton << QStringList{"di0"}
        << QStringList{"di0"};
    QTest::newRow("right press on a selected row keeps the selection")
        << ls012 << "ai0" << "ai2" << Qt::KeyboardModifiers() << Qt::RightButton << ls012 << ls012;
}

void QvxDlgChannelListMouseTest::selection()
{
    QFETCH(QStringList, lsBefore);
    QFETCH(QString, sAnchor);
    QFETCH(QString, sPressed);
    QFETCH(Qt::KeyboardModifiers, eMods);
    QFETCH(Qt::MouseButton, eButton);
    QFETCH(QStringList, lsPressed);
    QFETCH(QStringList, lsReleased);
    // Tall enough for every row to fit, so that the point of oAt("") lies below the last one.
    m_poTree->resize(600, 2000);
    // The plain click sets the anchor from which a Shift click counts. The other rows are then
    // added with setSelected, in no click, so that the anchor stays on sAnchor.
    QTest::mouseClick(m_poTree->viewport(), Qt::LeftButton, Qt::NoModifier, oAt(sAnchor));
    QCOMPARE(lsSelected(), QStringList{sAnchor});
    for (const QString &s : lsBefore)
        poRow(s)->setSelected(true);
    // Goes by the name of the data row: another row named "shift from ..." would get the hidden
    // input and the collapsed card too, and a renamed one would lose them. "shift upwards" does
    // not match.
    if (QByteArray(QTest::currentDataTag()).startsWith("shift from")) {
        poRow("ai1")->setHidden(true);
        poRow("card")->setExpanded(false);
    }
    // Worked out after hiding and collapsing, because both move the rows below.
    const QPoint o = oAt(sPressed);
    // No menu opens from a press; a right release would not open one either.
    QTest::mousePress(m_poTree->viewport(), eButton, eMods, o);
    // Joined to one string, so a mismatch prints both selections in full and not just the first
    // differing entry.
    QCOMPARE(lsSelected().join(","), lsPressed.join(","));
    QTest::mouseRelease(m_poTree->viewport(), eButton, eMods, o);
    QCOMPARE(lsSelected(), lsReleased);
}

// ---- middle click ----------------------------------------------------

void QvxDlgChannelListMouseTest::middleClick_data()
{
    QTest::addColumn<QString>("sRow");
    // The channels whose enable state has to change, out of the four that the test watches.
    QTest::addColumn<QStringList>("lsToggled");  // of ai0, di0, gi0, gi1
    QTest::addColumn<int>("lAdded");
    QTest::addColumn<int>("lRemoved");
    QTest::addColumn<int>("lDOLines");
    QTest::addColumn<int>("lMultiPurpose");
    // ai0 is enabled to begin with, so the click switches it off and the displays are told to
    // remove it.
    QTest::newRow("analog input off") << "ai0" << QStringList{"ai0"} << 0 << 1 << 0 << 0;
    QTest::newRow("digital line on, alone to the outputs") << "di0" << QStringList{"di0"} << 1 << 0 << 1 << 0;
    // Two lines change, but there is one signal to add them: the counts are of signals, not of
    // channels. The outputs are not told in this case, the multi-purpose signal comes instead.
    QTest::newRow("grouped line switches its group") << "gi0" << QStringList{"gi0", "gi1"} << 1 << 0 << 0 << 1;
    QTest::newRow("file channel: nothing") << "loop" << QStringList{} << 0 << 0 << 0 << 0;
    QTest::newRow("card row: nothing") << "card" << QStringList{} << 0 << 0 << 0 << 0;
}

void QvxDlgChannelListMouseTest::middleClick()
{
    QFETCH(QString, sRow);
    QFETCH(QStringList, lsToggled);
    QFETCH(int, lAdded);
    QFETCH(int, lRemoved);
    QFETCH(int, lDOLines);
    QFETCH(int, lMultiPurpose);
    const QStringList lsWatched{"ai0", "di0", "gi0", "gi1"};
    // The three lines are switched off first, so a click on a line means switching on and the
    // table can expect an add signal.
    m_oByName["di0"]->poToDeviceChannel()->vSetEnabled(false);
    m_oByName["gi0"]->poToDeviceChannel()->vSetEnabled(false);
    m_oByName["gi1"]->poToDeviceChannel()->vSetEnabled(false);
    // The change is measured against the state before the click, which differs between ai0 and the
    // lines.
    QMap<QString, bool> oBefore;
    for (const QString &s : lsWatched)
        oBefore[s] = m_oByName[s]->poToDeviceChannel()->bIsEnabled();
    QSignalSpy oStates(m_poTree.get(), &QVX_DlgChannelList::sigChEnableStatesChanged);
    int lAddCalls = 0, lRemoveCalls = 0;
    connect(m_poTree.get(), &QVX_DlgChannelList::sigAddChToDisplays, this, [&](std::vector<QVX_Channel *> *) { ++lAddCalls; });
    connect(m_poTree.get(), &QVX_DlgChannelList::sigRemoveChFromDisplays, this,
            [&](std::vector<QVX_Channel *> *) { ++lRemoveCalls; });
    // Takes a copy of the list inside the slot. The signal passes a pointer, and nothing here says
    // that the list behind it outlives the emission.
    std::vector<QVX_DevDIChannel *> vpoDO;
    int lDOCalls = 0;
    connect(m_poTree.get(), &QVX_DlgChannelList::sigDisableCorrespondDOCh, this,
            [&](std::vector<QVX_DevDIChannel *> *pvpo) {
                ++lDOCalls;
                vpoDO = *pvpo;
            });
    QList<uint32_t> ldwMulti;
    connect(m_poTree.get(), &QVX_DlgChannelList::sigMultiPurposeChanged, this,
            [&](uint32_t dwCard, QVX_SettingObject *) { ldwMulti << dwCard; });
    QTest::mouseClick(m_poTree->viewport(), Qt::MiddleButton, Qt::NoModifier, oAt(sRow));
    QStringList lsChanged;
    for (const QString &s : lsWatched)
        if (m_oByName[s]->poToDeviceChannel()->bIsEnabled() != oBefore[s])
            lsChanged << s;
    QCOMPARE(lsChanged, lsToggled);
    // Exactly one state signal for a click that switched something, also for the group of two
    // lines, and none for file channels and card rows.
    const bool bSwitched = lAdded + lRemoved > 0;
    QCOMPARE(oStates.count(), bSwitched ? 1 : 0);
    QCOMPARE(lAddCalls, lAdded);
    QCOMPARE(lRemoveCalls, lRemoved);
    QCOMPARE(lDOCalls, lDOLines);
    // The list has to hold di0 and no other line.
    if (lDOLines)
        QCOMPARE(vpoDO, std::vector<QVX_DevDIChannel *>{m_oByName["di0"]->poToDevDIChannel()});
    QCOMPARE(ldwMulti.size(), lMultiPurpose);
    // 2 is the card index under which init added the lines of the grouped card.
    if (lMultiPurpose)
        QCOMPARE(ldwMulti.first(), 2u);
}

// ---- double click ----------------------------------------------------

void QvxDlgChannelListMouseTest::doubleClick_data()
{
    QTest::addColumn<QString>("sRow");
    QTest::addColumn<bool>("bGUIBusy");
    // The prefix "QVX_" decides how the text is read: with it, it is the class of the dialog,
    // without it the title of a message box.
    QTest::addColumn<QString>("sDialog");  // class, or the message box title
    QTest::newRow("analog input") << "ai0" << false << "QVX_DlgSetupAIChannel";
    QTest::newRow("analog card") << "card" << false << "QVX_DlgSetupAIChannel";
    QTest::newRow("digital line") << "di0" << false << "QVX_DlgSetupDIChannel";
    QTest::newRow("read channel") << "imp" << false << "QVX_DlgSetupCalcChannel";
    QTest::newRow("calculated while the GUI is busy") << "loop" << true << "Setup not available";
    QTest::newRow("bus") << "bus" << false << "QVX_DlgCombineSignalsToBus";
}

void QvxDlgChannelListMouseTest::doubleClick()
{
    QFETCH(QString, sRow);
    QFETCH(bool, bGUIBusy);
    QFETCH(QString, sDialog);
    if (bGUIBusy)
        QVX_Settings::poGetInstance()->vSetGUIState(3);
    // A double click in a tree expands or collapses a row by default. Here it opens a dialog, so
    // the state noted now has to be the same at the end, which matters for the card row with its
    // children.
    const bool bExpanded = poRow(sRow)->isExpanded();
    const bool bBox = !sDialog.startsWith("QVX_");
    // Set up before the clicks, because a modal dialog holds up the double click until it is
    // closed. The message box is answered with Ok, a set-up dialog is rejected so that it changes
    // nothing.
    QVX_DialogAnswerer oAnswer(bBox ? QString("QMessageBox") : sDialog,
                               bBox ? QVX_DialogAnswerer::actClick(QMessageBox::Ok) : QVX_DialogAnswerer::actReject());
    const QPoint o = oAt(sRow);
    // A real double click begins with a single one, which also selects the row before the dialog
    // opens.
    QTest::mouseClick(m_poTree->viewport(), Qt::LeftButton, Qt::NoModifier, o);
    QTest::mouseDClick(m_poTree->viewport(), Qt::LeftButton, Qt::NoModifier, o);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    if (bBox) {
        QCOMPARE(oAnswer.sGetTitle(), sDialog);
        QCOMPARE(oAnswer.sGetText(), QString("Cannot access calculation setup while calculations are still running."));
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Critical);
    }
    QCOMPARE(poRow(sRow)->isExpanded(), bExpanded);
}

// ---- keys ------------------------------------------------------------

void QvxDlgChannelListMouseTest::keys()
{
    QSignalSpy oRelay(m_poTree.get(), &QVX_DlgChannelList::sigRelayKeyEvent);
    m_poTree->setFocus();
    // The arrow keys belong to the tree's own navigation and must not be passed on.
    for (Qt::Key eKey : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(m_poTree.get(), eKey);
    QCOMPARE(oRelay.count(), 0);
    // Any modifier has to travel with the key: the signal carries the key first and the modifiers
    // second.
    QTest::keyClick(m_poTree.get(), Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(oRelay.count(), 1);
    QCOMPARE(oRelay.first().at(0).toInt(), int(Qt::Key_F5));
    QCOMPARE(oRelay.first().at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));

    // Delete: the selected read channel goes (its node with it), the card
    // input stays.
    vSelect({"imp", "ai1"});
    // Delete is handled by the tree, so the relay count below stays at 1. The selection mixes a
    // file channel with a card input, and just the former may be removed.
    QTest::keyClick(m_poTree.get(), Qt::Key_Delete);
    // Waits with the event loop running, as the row need not be gone by the time the key event
    // returns.
    QTRY_VERIFY(!poRow("imp"));
    QVERIFY(poRow("ai1"));
    QCOMPARE(oRelay.count(), 1);
    // After the deletion the relay still works: F2 is the second key passed on.
    QTest::keyClick(m_poTree.get(), Qt::Key_F2);
    QCOMPARE(oRelay.count(), 2);
}

void QvxDlgChannelListMouseTest::headerShowsColumnsInUse()
{
    QStringList lsEntries;
    // The menu title goes into the list ahead of the entries, which is why the expected list
    // begins with "Show". Closing the menu lets the event handler return.
    QVX_DialogAnswerer oAnswer("QMenu", [&lsEntries](QWidget *po) {
        auto *poMenu = qobject_cast<QMenu *>(po);
        if (!poMenu)
            return false;
        lsEntries << poMenu->title();
        for (QAction *poAction : poMenu->actions())
            lsEntries << poAction->text().remove('&');
        po->close();
        return true;
    });
    QHeaderView *poHeader = m_poTree->header();
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, QPoint(5, 5), poHeader->mapToGlobal(QPoint(5, 5)));
    // Sent to the header itself and not to the tree, whose viewport has context menus of its own.
    QApplication::sendEvent(poHeader, &oEvent);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // No card here has more than one path, differential inputs, AC or a
    // filter.
    QCOMPARE(lsEntries, (QStringList{"Show", "Color", "Input Term", "Input Range", "Input Offset", "Digital Bits",
                                     "Threshold"}));
}

// ---- wheel -----------------------------------------------------------

void QvxDlgChannelListMouseTest::vWheel(int lColumn, int lDelta, const QString &sRow)
{
    // Every column shown (as from the header's "Show" menu) and in view.
    if (m_poTree->width() < 1500) {
        // Runs on the first turn of a test; from then on the width is 1500 and the block is
        // skipped. The columns must be shown before their positions are read, as a hidden one has
        // no width.
        for (int l = 0; l < m_poTree->columnCount(); ++l)
            m_poTree->setColumnHidden(l, false);
        m_poTree->resize(1500, m_poTree->height());
    }
    const QHeaderView *poHeader = m_poTree->header();
    QPoint o = oAt(sRow);
    // The height comes from the row, the horizontal position from the middle of the column. Both
    // are viewport coordinates, so a scrolled header is allowed for.
    o.setX(poHeader->sectionViewportPosition(lColumn) + poHeader->sectionSize(lColumn) / 2);
    // The delta is passed as the angle, with an empty pixel delta, like a wheel with notches; 120
    // is one notch and the sign gives the direction.
    QWheelEvent oEvent(QPointF(o), m_poTree->viewport()->mapToGlobal(o), QPoint(), QPoint(0, lDelta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_poTree->viewport(), &oEvent);
}

std::map<QString, int> QvxDlgChannelListMouseTest::oCardSettings() const
{
    std::map<QString, int> o;
    // File channels and the bus are neither kind of card channel and add no entry. The map is
    // sorted by key, so the differences between two snapshots come in a fixed order.
    for (const auto &roEntry : m_oByName) {
        const QString &s = roEntry.first;
        if (const QVX_DevAIChannel *po = roEntry.second->poToDevAIChannel()) {
            o[s + ".on"] = po->bIsEnabled();
            o[s + ".path"] = int(po->dwGetPath());
            o[s + ".flags"] = int(po->dwGetInputFlags());
            o[s + ".range"] = po->lGetCurrentRangeMax();
            o[s + ".offset"] = po->lGetOffsetPercent();
            o[s + ".bits"] = int(po->dwGetDigitalBits());
        } else if (const QVX_DevDIChannel *po = roEntry.second->poToDevDIChannel()) {
            o[s + ".on"] = po->bIsEnabled();
            o[s + ".term"] = po->bIsTerm();
            o[s + ".threshold"] = po->lGetThreshold();
        }
    }
    return o;
}

void QvxDlgChannelListMouseTest::wheel_data()
{
    QTest::addColumn<QString>("sRow");
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<int>("lDelta");
    QTest::addColumn<int>("lStart");  // the setting before (-1: as built)
    QTest::addColumn<int>("lAfter");  // the setting after
    QTest::addColumn<bool>("bFifo");
    QTest::addColumn<bool>("bScrolls");  // a cell the wheel does not step, or a FIFO run
    // column 8: range maximum; 9: offset percent; 10: digital bits;
    // 11: threshold; 0: enabled.
    QTest::newRow("range down") << "ai0" << 8 << -120 << -1 << 5000 << false << false;
    // ai0 is built on the range of 1000, the middle one of {200, 1000, 5000}. Turning down moves
    // on to the larger range and turning up to the smaller one.
    QTest::newRow("range up") << "ai0" << 8 << 120 << -1 << 200 << false << false;
    QTest::newRow("range: one range only") << "ai2" << 8 << -120 << -1 << 1000 << false << true;
    QTest::newRow("path: one path only") << "ai0" << 3 << -120 << -1 << 0 << false << true;
    // Offsets move to multiples of ten. 35 goes down to 30 and up to 40, so an odd value is first
    // brought onto the grid; 30, already on it, goes a full step to 20, and -15 goes down to -20.
    QTest::newRow("offset down truncates") << "ai0" << 9 << -120 << 35 << 30 << false << false;
    QTest::newRow("offset down from a multiple") << "ai0" << 9 << -120 << 30 << 20 << false << false;
    QTest::newRow("offset up") << "ai0" << 9 << 120 << 35 << 40 << false << false;
    QTest::newRow("offset up stops at 100") << "ai0" << 9 << 120 << 95 << 100 << false << false;
    QTest::newRow("offset down below zero") << "ai0" << 9 << -120 << -15 << -20 << false << false;
    // The number of bits goes 0, 2, 4, so one notch from 2 ends at 0 or at 4.
    QTest::newRow("digital bits down from 2") << "ai0" << 10 << -120 << 2 << 0 << false << false;
    QTest::newRow("digital bits up from 2") << "ai0" << 10 << 120 << 2 << 4 << false << false;
    QTest::newRow("threshold up") << "di0" << 11 << 120 << 600 << 700 << false << false;
    // A full step of 100 would give 150, which is below the minimum of 200, so the value stops
    // there.
    QTest::newRow("threshold down stops at the minimum") << "di0" << 11 << -120 << 250 << 200 << false << false;
    QTest::newRow("name toggles the enable state") << "ai0" << 0 << -120 << 1 << 0 << false << false;
    // The setting must stay at 1000 during a FIFO run, and the turn counts as scrolling.
    QTest::newRow("FIFO run: scroll only") << "ai0" << 8 << -120 << -1 << 1000 << true << true;
}

void QvxDlgChannelListMouseTest::wheel()
{
    QFETCH(QString, sRow);
    QFETCH(int, lColumn);
    QFETCH(int, lDelta);
    QFETCH(int, lStart);
    QFETCH(int, lAfter);
    QFETCH(bool, bFifo);
    QFETCH(bool, bScrolls);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->m_bFifoMode = bFifo;
    // One of the two is meant for each row: the input for ai0 and ai2, the line for di0. The
    // columns in the table keep to this, so the switch below uses the pointer that fits.
    QVX_DevAIChannel *poInput = m_oByName[sRow]->poToDevAIChannel();
    QVX_DevDIChannel *poLine = m_oByName[sRow]->poToDevDIChannel();
    QVX_SettingTrigger *poTrigger = poSettings->poGetTriggerSetting(0);
    QVERIFY(poTrigger);
    // Bits 0 to 2 stand for ai0 to ai2. Switching ai0 off has to clear bit 0 in both masks: 0x7
    // becomes 0x6, and the other two inputs remain.
    poTrigger->vSetChOrMask(0, 0x7);
    poTrigger->vSetChAndMask(0, 0x7);
    // -1 means "leave it as built", so it cannot serve as a start value. The 1 given for the
    // enable state is information for the reader, nothing sets it here.
    if (lStart != -1) {
        if (lColumn == 9)
            poInput->vSetOffsetPercent(lStart);
        if (lColumn == 10)
            poInput->vSetDigitalBits(uint32_t(lStart));
        if (lColumn == 11)
            poLine->vSetThreshold(lStart);
    }
    // Makes sure that the start value was taken as given. If setting 35 had been rounded, the
    // table would test a different step.
    if (lColumn == 9)
        QCOMPARE(poInput->lGetOffsetPercent(), lStart);
    vSelect({sRow});
    vWheel(lColumn, lDelta, sRow);
    int lValue = 0;
    switch (lColumn) {
    case 0: lValue = poInput->bIsEnabled() ? 1 : 0; break;
    case 3: lValue = int(poInput->dwGetPath()); break;
    case 8: lValue = poInput->lGetCurrentRangeMax(); break;
    case 9: lValue = poInput->lGetOffsetPercent(); break;
    case 10: lValue = int(poInput->dwGetDigitalBits()); break;
    case 11: lValue = poLine->lGetThreshold(); break;
    default: break;
    }
    QCOMPARE(lValue, lAfter);
    // A turn that changed a setting locks the wheel for a moment, so the flag is false right after
    // it. A turn that merely scrolls leaves it true. It has to be read before any event loop runs.
    QCOMPARE(m_poTree->bWheelReady, bScrolls);
    // With 4 bits all four lines are on, with 0 bits none, as k < lAfter says.
    if (lColumn == 10) {
        // The channel's own four lines follow the number of bits.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(m_oByName[QString("adi%1").arg(k)]->poToDeviceChannel()->bIsEnabled(), k < lAfter);
    }
    if (lColumn == 0) {
        // A disabled input leaves the trigger masks.
        QCOMPARE(poTrigger->dwGetChOrMask(0), 0x6u);
        QCOMPARE(poTrigger->dwGetChAndMask(0), 0x6u);
    }
    poSettings->m_bFifoMode = false;
}

void QvxDlgChannelListMouseTest::wheelStepsOncePer100ms()
{
    QVX_DevAIChannel *poInput = m_oByName["ai0"]->poToDevAIChannel();
    // ai1 sits on channel index 1: its bits lines would be 4..7, which the
    // card does not have.
    vSelect({"ai0", "ai1"});
    // The two turns follow each other without an event loop in between, so the lock set by the
    // first cannot be lifted before the second.
    vWheel(8, -120);
    vWheel(8, -120);
    QCOMPARE(poInput->lGetCurrentRangeMax(), 5000);
    // Runs the event loop until the wheel is free again; without this wait the turn up would be
    // ignored and the range would stay at 5000.
    QTRY_VERIFY(m_poTree->bWheelReady);
    vWheel(8, 120);
    QCOMPARE(poInput->lGetCurrentRangeMax(), 1000);
    QTRY_VERIFY(m_poTree->bWheelReady);
    // Both inputs are still selected. For ai1 the step from 2 to 4 needs lines that are not there,
    // so its value has to stay at 2.
    m_oByName["ai1"]->poToDevAIChannel()->vSetDigitalBits(2);
    vWheel(10, 120);
    QCOMPARE(m_oByName["ai1"]->poToDevAIChannel()->dwGetDigitalBits(), 2u);
}

// A wheel turn changes a setting only over a selected card channel's cell
// that the wheel steps; over any other row, a column it does not step or
// empty space it scrolls, whatever is selected. ai0 steps its enable state,
// termination, range, offset and digital bits; di0 its enable state,
// termination and threshold.
void QvxDlgChannelListMouseTest::wheelOnlyOverSelectedChannelCells_data()
{
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<QString>("sRow");
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<QStringList>("lsChanged");
    // For each row the columns that the wheel steps, with the one setting that has to change. A
    // column not named here, or a row not named at all, must leave every card setting alone.
    const std::map<QString, std::map<int, QStringList>> oSteps{
        {"ai0", {{0, {"ai0.on"}}, {4, {"ai0.flags"}}, {8, {"ai0.range"}}, {9, {"ai0.offset"}}, {10, {"ai0.bits"}}}},
        {"di0", {{0, {"di0.on"}}, {4, {"di0.term"}}, {11, {"di0.threshold"}}}}};
    // Five selections, nine rows and twelve columns make 540 cases. The last selection mixes a
    // file channel with ai0, and ai0 still has to step.
    const QList<QStringList> llsSelections{{}, {"ai0"}, {"di0"}, {"card"}, {"imp", "ai0"}};
    const QStringList lsRows{"ai0", "ai1", "di0", "card", "Analog Input", "imp", "loop", "bus", ""};
    for (const QStringList &lsSelected : llsSelections)
        for (const QString &sRow : lsRows)
            for (int lColumn = 0; lColumn < 12; ++lColumn) {
                QStringList lsChanged;
                // The row under the mouse has to be selected itself. With di0 selected, a turn
                // over ai0 changes nothing.
                if (lsSelected.contains(sRow) && oSteps.count(sRow) && oSteps.at(sRow).count(lColumn))
                    lsChanged = oSteps.at(sRow).at(lColumn);
                const QString sName = QString("[%1] over %2 at %3")
                                          .arg(lsSelected.join(','), sRow.isEmpty() ? "empty space" : sRow)
                                          .arg(lColumn);
                QTest::newRow(qPrintable(sName)) << lsSelected << sRow << lColumn << lsChanged;
            }
}

void QvxDlgChannelListMouseTest::wheelOnlyOverSelectedChannelCells()
{
    QFETCH(QStringList, lsSelected);
    QFETCH(QString, sRow);
    QFETCH(int, lColumn);
    QFETCH(QStringList, lsChanged);
    for (int l = 0; l < m_poTree->columnCount(); ++l)
        m_poTree->setColumnHidden(l, false);
    // Short enough to scroll, except for a point below the last row.
    m_poTree->resize(1500, sRow.isEmpty() ? 900 : 300);
    vSelect(lsSelected);
    QScrollBar *poBar = m_poTree->verticalScrollBar();
    // Without room to scroll, the check at the end could not tell a turn that scrolled from one
    // that was swallowed.
    QVERIFY(sRow.isEmpty() || poBar->maximum() > 0);
    const std::map<QString, int> oBefore = oCardSettings();
    QCOMPARE(m_poTree->itemAt(oAt(sRow)) == nullptr, sRow.isEmpty());  // and scrolls the row into view
    // Read after oAt has brought the row into view; taken earlier, that movement would look like
    // the effect of the wheel.
    const int lScrolled = poBar->value();
    vWheel(lColumn, -120, sRow);
    QStringList lsSeen;
    // Compares every setting of every card channel, so a change to a channel other than the one
    // under the mouse shows up as well. Both snapshots have the same keys, as no channel comes or
    // goes in between.
    for (const auto &roEntry : oCardSettings())
        if (oBefore.at(roEntry.first) != roEntry.second)
            lsSeen << roEntry.first;
    QCOMPARE(lsSeen, lsChanged);
    // Leaves out the cases where the bar is already at its end, because a turn down cannot move it
    // any further.
    if (lsChanged.isEmpty() && !sRow.isEmpty() && lScrolled < poBar->maximum())
        QVERIFY2(poBar->value() > lScrolled, "the turn did not scroll");
}

// ---- drag data -------------------------------------------------------

void QvxDlgChannelListMouseTest::dragData_data()
{
    QTest::addColumn<QStringList>("lsRows");
    QTest::addColumn<QStringList>("lsCollapsed");
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<QStringList>("lsIds");  // rows whose ids come, in order
    QTest::newRow("two inputs") << QStringList{"ai0", "ai1"} << QStringList() << "analogchannel"
                                << QStringList{"ai0", "ai1"};
    // The format names the kind of the channels. As soon as two kinds meet it is "mixedchannel",
    // which also holds for a time result dragged with a spectrum.
    QTest::newRow("input and line") << QStringList{"ai0", "di0"} << QStringList() << "mixedchannel"
                                    << QStringList{"ai0", "di0"};
    QTest::newRow("one spectrum") << QStringList{"spec"} << QStringList() << "fftchannel" << QStringList{"spec"};
    // The order of the IDs follows neither the selection nor the order of creation: "loop" is
    // named and added first but comes second. In the next row "phase" likewise comes before
    // "spec".
    QTest::newRow("spectrum and time result") << QStringList{"loop", "spec"} << QStringList() << "mixedchannel"
                                              << QStringList{"spec", "loop"};
    QTest::newRow("frequency node") << QStringList{"frequency node"} << QStringList() << "fftchannel"
                                    << QStringList{"phase", "spec"};
    // A selected row that is out of sight under its collapsed card is not dragged. The result is
    // then the same as with no selection: no format and no data.
    QTest::newRow("under a collapsed card") << QStringList{"ai0"} << QStringList{"card"} << QString()
                                            << QStringList();
    QTest::newRow("Analog Input") << QStringList{"Analog Input"} << QStringList() << "analogchannel"
                                  << QStringList{"ai0", "ai1", "ai2"};
    // The card stands for its three inputs and ai1 adds itself once more. Duplicates are kept, so
    // four IDs or 16 bytes are expected.
    QTest::newRow("card and one of its inputs") << QStringList{"card", "ai1"} << QStringList() << "analogchannel"
                                                << QStringList{"ai0", "ai1", "ai2", "ai1"};
    QTest::newRow("bus under its node") << QStringList{"digital node"} << QStringList() << "digitalchannel"
                                        << QStringList{"bus"};
    QTest::newRow("bus alone") << QStringList{"bus"} << QStringList() << "digitalchannel" << QStringList{"bus"};
    // A group row brings the lines of all cards below it, and the card rows in between add no ID
    // of their own.
    QTest::newRow("Digital Input without the card rows")
        << QStringList{"Digital Input"} << QStringList() << "digitalchannel"
        << QStringList{"adi0", "adi1", "adi2", "adi3", "di0", "di1", "di2", "gi0", "gi1"};
    QTest::newRow("nothing selected") << QStringList() << QStringList() << QString() << QStringList();
}

void QvxDlgChannelListMouseTest::dragData()
{
    QFETCH(QStringList, lsRows);
    QFETCH(QStringList, lsCollapsed);
    QFETCH(QString, sFormat);
    QFETCH(QStringList, lsIds);
    // Collapsing is done before selecting, so that the change of the tree cannot alter the
    // selection made for the test.
    for (const QString &s : lsCollapsed)
        poRow(s)->setExpanded(false);
    vSelect(lsRows);
    QByteArray ay;
    QCOMPARE(m_poTree->sBuildDragData(m_poTree->loSelectedRows(), ay), sFormat);
    QList<qint32> llExpected;
    for (const QString &s : lsIds)
        llExpected << m_oByName[s]->lGetChID();
    QCOMPARE(llReadIds(ay), llExpected);
    // Four bytes per ID and nothing else; llReadIds alone would not report an incomplete ID at the
    // end.
    QCOMPARE(ay.size(), 4 * llExpected.size());
}

// A drag from the tree: the signal brackets it, the release after it keeps
// the selection, and a row deleted while it runs is not touched afterwards.
void QvxDlgChannelListMouseTest::dragSignalsAndForgottenRows()
{
    vSelect({"spec"});
    // Collects the states of the drag signal in order, so that a missing end or a second start can
    // be seen.
    QList<bool> lbStates;
    connect(m_poTree.get(), &QVX_DlgChannelList::sigChannelDragAndDrop, this, [&](bool b) {
        lbStates << b;
        if (b) {
            // While the drag runs a calculation ends and its rows go.
            std::vector<QVX_Channel *> vpo{m_oByName["spec"]};
            // Removes the dragged row from inside the signal, while the code that started the drag
            // has yet to return. Any pointer it kept to that row must not be used afterwards.
            m_poTree->vRemoveChannels(&vpo, false);
        }
    });
    // Ends the drag's loop should it wait for the mouse.
    QPointer<QWidget> poViewport(m_poTree->viewport());
    const auto poFired = std::make_shared<bool>(false);
    // The timer may fire after a failed comparison has already left this function. The guarded
    // pointer and the shared flag are captured by value, so the callback touches neither a deleted
    // viewport nor a local variable.
    QTimer::singleShot(50, this, [poViewport, poFired]() {
        *poFired = true;
        // The release goes in at the window and not at the widget, the way input from the platform
        // arrives, so that a drag waiting in its own loop gets to see it.
        if (poViewport && poViewport->window()->windowHandle())
            QTest::mouseRelease(poViewport->window()->windowHandle(), Qt::LeftButton);
    });
    const QPoint o = oAt("spec");
    QTest::mousePress(m_poTree->viewport(), Qt::LeftButton, Qt::NoModifier, o);
    // The press remembers its row, which gives the later check for null its meaning.
    QCOMPARE(m_poTree->poPressedItem, poRow("spec"));
    // 30 pixels are well beyond the usual start distance of a drag. The call returns when the drag
    // is over, so both signal states can be checked directly after it.
    vMove(m_poTree->viewport(), o + QPoint(0, 30));
    QCOMPARE(lbStates, (QList<bool>{true, false}));
    // The remembered row has been deleted, so it has to be forgotten together with the state of
    // the button. bDragStarted stays set to keep the same press from starting another drag.
    QVERIFY(!m_poTree->poPressedItem);
    QVERIFY(!m_poTree->bLeftButtonPressed);
    QVERIFY(m_poTree->bDragStarted);
    // One drag per press: further moves start nothing.
    vMove(m_poTree->viewport(), o + QPoint(0, 40));
    QCOMPARE(lbStates.size(), 2);
    vSelect({"ai0"});
    // A release normally ends a click and reduces or clears the selection. After a drag it must
    // not, so the selection made just before has to survive.
    QTest::mouseRelease(m_poTree->viewport(), Qt::LeftButton, Qt::NoModifier, o + QPoint(0, 40));
    QCOMPARE(lsSelected(), QStringList{"ai0"});
    // Its release comes within this row, not in the next one's.
    QTRY_VERIFY(*poFired);
}

void QvxDlgChannelListMouseTest::dropOnTree_data()
{
    QTest::addColumn<QString>("sRow");
    QTest::addColumn<QString>("sSource");  // "tree", "other" or none
    QTest::addColumn<Qt::KeyboardModifiers>("eMods");
    QTest::addColumn<bool>("bCloned");
    QTest::addColumn<bool>("bReference");
    const auto eControl = Qt::KeyboardModifiers(Qt::ControlModifier);
    // Control alone makes a copy, and the kind of channel decides which: a calculated one is
    // cloned, an input is copied as a reference. With Shift added, without Control, or from any
    // other source, the drop is refused.
    QTest::newRow("calculated, Control") << "loop" << "tree" << eControl << true << false;
    QTest::newRow("input, Control") << "ai1" << "tree" << eControl << false << true;
    QTest::newRow("input, no Control") << "ai1" << "tree" << Qt::KeyboardModifiers() << false << false;
    QTest::newRow("input, Control and Shift")
        << "ai1" << "tree" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false << false;
    QTest::newRow("from another widget") << "loop" << "other" << eControl << false << false;
    QTest::newRow("from outside the program") << "ai1" << QString() << eControl << false << false;
}

void QvxDlgChannelListMouseTest::dropOnTree()
{
    QFETCH(QString, sRow);
    QFETCH(QString, sSource);
    QFETCH(Qt::KeyboardModifiers, eMods);
    QFETCH(bool, bCloned);
    QFETCH(bool, bReference);
    // "Copy as Reference" offered, so that its start is seen.
    m_poTree->vAddCalculationAction("Copy as Reference", m_poTree->poActCopyAsReference->data().toString(), QString(),
                                    QIcon(), 42);
    // Starting the reference copy is recognised by this signal, so the spy is created after the
    // action has been added and counts only what the drop causes.
    QSignalSpy oStarted(m_poTree.get(), &QVX_DlgChannelList::sigNotifySettingsChanged);
    vSelect({sRow});
    QByteArray ay;
    QMimeData oMime;
    // setData takes the array by reference, so it reads it after sBuildDragData has filled it, in
    // whatever order the two arguments are evaluated.
    oMime.setData(m_poTree->sBuildDragData(m_poTree->loSelectedRows(), ay), ay);
    QWidget oOther;
    // A drop from outside the program has no source widget, which is null in Qt. The other widget
    // stands for a source in the same program that is not the tree.
    const QObject *poSource = sSource == "tree" ? m_poTree.get() : sSource == "other" ? &oOther : nullptr;
    // Emptied first, so that a channel found in it afterwards can only come from this drop.
    m_poTree->vpoSelFileChannels.clear();
    QCOMPARE(m_poTree->bTakeTreeDrop(poSource, eMods, &oMime), bCloned || bReference);
    // A cloned channel shows by the list holding exactly the dragged one. front() is reached only
    // with one entry, so the empty list of the other cases is not touched.
    QCOMPARE(m_poTree->vpoSelFileChannels.size() == 1 &&
                 m_poTree->vpoSelFileChannels.front() == m_oByName["loop"]->poGetFileChannel(),
             bCloned);
    QCOMPARE(oStarted.count(), bReference ? 1 : 0);
}

// Payloads no channel drag makes, delivered straight to the tree (no drag
// runs, so they come from no widget) and read by the drop's own reader.
void QvxDlgChannelListMouseTest::hostilePayloads()
{
    const qint32 lId = m_oByName["ai0"]->lGetChID();
    QCOMPARE(m_poTree->poDroppedChannel(ayIds({lId})), m_oByName["ai0"]);
    // Only the first ID is used; an unknown one behind it does no harm.
    QCOMPARE(m_poTree->poDroppedChannel(ayIds({lId, 12345})), m_oByName["ai0"]);
    const QByteArray ayWhole = ayIds({lId});
    // No data, three bytes, five bytes and an ID that no channel has. The five bytes begin with a
    // valid ID, so the length has to be checked and not just the first four bytes.
    for (const QByteArray &ay : {QByteArray(), ayWhole.left(3), ayWhole + QByteArray(1, '\0'), ayIds({987654})})
        QVERIFY2(!m_poTree->poDroppedChannel(ay), qPrintable("taken: " + ay.toHex()));
    QMimeData oMime;
    oMime.setData("analogchannel", ayWhole);
    // The same format, source and modifier with a good ID are taken. The refusals in the loop
    // below are therefore due to the data alone.
    QVERIFY(m_poTree->bTakeTreeDrop(m_poTree.get(), Qt::ControlModifier, &oMime));
    for (const QByteArray &ay : {QByteArray(), ayWhole.left(3), ayWhole + QByteArray(1, '\0'), ayIds({987654})}) {
        // Setting the same format again replaces its data, so every turn offers just the one
        // payload.
        oMime.setData("analogchannel", ay);
        QVERIFY(!m_poTree->bTakeTreeDrop(m_poTree.get(), Qt::ControlModifier, &oMime));
    }
    // Delivered by the platform without a drag of the tree: refused.
    oMime.setData("analogchannel", ayWhole);
    QDropEvent oDrop(QPointF(5, 5), Qt::CopyAction, &oMime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(m_poTree->viewport(), &oDrop);
    QVERIFY(!oDrop.isAccepted());
    // The move is checked apart from the drop, because it is what tells the platform whether a
    // drop would be welcome here.
    QDragMoveEvent oMove(QPoint(5, 5), Qt::CopyAction, &oMime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(m_poTree->viewport(), &oMove);
    QVERIFY(!oMove.isAccepted());
}

// Creates the application and runs the test slots. The moc output included below needs the class
// defined above it, as the class has no header.
QTEST_MAIN(QvxDlgChannelListMouseTest)
#include "qvxdlgchannellist_mouse_test.moc"
