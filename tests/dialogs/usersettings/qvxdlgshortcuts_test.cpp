// SPDX-License-Identifier: GPL-3.0-or-later
// The shortcut editor over the running program's shortcut table (demo card
// 100000): opened from the Settings menu, keys captured through the capture
// window as the user presses them, commands dropped on rows, remove mode and
// "Remove all", the cross pointer over every way out, rows whose keys read
// alike, and the edits stored and bound again by the next start.
#include "dialogs/usersettings/dlggetpressedkey.h"
#include "dialogs/usersettings/qvx_dlgshortcuts.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "settings/usersettings/shortcuttable.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Drives the shortcut editor with simulated clicks, key presses and drag events, and checks the
// outcome both in the rows it shows and in the window's ShortcutTable. One main window is shared
// through m_poWindow, and init puts its bindings back before a case runs. Rows are read as
// "key=command" strings, so expectations compare as plain lists. Windows that open during a click
// are met by a QVX_DialogAnswerer, which has to exist before that click. The last case stores the
// bindings, closes the window and builds another from the stored file.
const QStringList klsDefaultKeys{"Q",  "Key Left", "Key Up", "Key Right", "Key Down", "F2", "F3", "F4",
                                 "F5", "F6",       "F7",     "F8",        "F9",       "F10"};

// The search goes by object name, so the name here must equal the one the editor gives its table;
// a rename there compiles and yields null here.
QTableWidget *poKeyTable(QWidget *poDialog)
{
    return poDialog->findChild<QTableWidget *>("poShortcutTable");
}

QTreeWidget *poCommandTree(QWidget *poDialog)
{
    return poDialog->findChild<QTreeWidget *>("poAvailShortcutTree");
}

QPushButton *poButton(QWidget *poDialog, const char *pszName)
{
    return poDialog->findChild<QPushButton *>(pszName);
}

// The key names sit in the vertical header, not in a cell, so the list index equals the table row.
QStringList lsRowKeys(QWidget *poDialog)
{
    QStringList ls;
    QTableWidget *po = poKeyTable(poDialog);
    for (int r = 0; r < po->rowCount(); ++r)
        ls << po->verticalHeaderItem(r)->text();
    return ls;
}

QStringList lsRowCommands(QWidget *poDialog)
{
    QStringList ls;
    QTableWidget *po = poKeyTable(poDialog);
    for (int r = 0; r < po->rowCount(); ++r)
        ls << po->item(r, 0)->text();
    return ls;
}

// "key=command" per row, as the user reads the table.
QStringList lsRows(QWidget *poDialog)
{
    const QStringList lsKeys = lsRowKeys(poDialog);
    const QStringList lsCommands = lsRowCommands(poDialog);
    QStringList ls;
    for (int r = 0; r < lsKeys.size(); ++r)
        ls << lsKeys[r] + "=" + lsCommands.value(r);
    return ls;
}

// Searches groups and their children and stops at the first hit. The match is on the whole text,
// so "Display" finds the group and not "Display - Undo Zoom". The index is invalid when nothing
// matches.
QModelIndex oTreeIndex(QTreeWidget *poTree, const QString &sText)
{
    const QModelIndexList lo = poTree->model()->match(poTree->model()->index(0, 0), Qt::DisplayRole, sText, 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    return lo.isEmpty() ? QModelIndex() : lo.first();
}

// Returns the row of the occurrence number lNth, counted from 0, or -1 when there are too few.
// With the headers Q, F2, F2 and lNth = 1, the first pass finds row 1 and sets lFrom to 2, the
// second finds row 2 and sets it to 3, and the result is 2. A failed search gives -1 + 1 = 0,
// which is the stop condition.
int lRowOf(QWidget *poDialog, const QString &sKey, int lNth = 0)
{
    const QStringList ls = lsRowKeys(poDialog);
    int lFrom = 0;
    for (int n = 0; n <= lNth; ++n) {
        lFrom = ls.indexOf(sKey, lFrom) + 1;
        if (lFrom == 0)
            return -1;
    }
    return lFrom - 1;
}

// A drag enters the key table as the desktop starts one: the toolkit hands
// the following move and drop events only to the widget that took the enter.
bool bDragEnter(QTableWidget *poTable, const QPoint &oPos, QMimeData *poMime)
{
    // The position is in viewport coordinates, as visualRect and indexAt use them, and the event
    // goes to the viewport because a scroll area receives its drag events there.
    QDragEnterEvent oEnter(oPos, Qt::CopyAction, poMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poTable->viewport(), &oEnter);
    return oEnter.isAccepted();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, except for the init and cleanup
// functions. storedAndBoundByTheNextStart stands last because it replaces the shared window by one
// started from an edited user file.
class QVX_DlgShortcutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void openedFromSettingsMenu();
    void commandGroupsWithDebugFlag();
    void capture_data();
    void capture();
    void captureRefusals();
    void dropOnRows();
    void removeModeAndRemoveAll();
    void crossCursorOverEveryWayOut_data();
    void crossCursorOverEveryWayOut();
    void storedAndBoundByTheNextStart();

private:
    QVX_MainWindow *poBuild(const QStringList &lsStart = {});
    // The caller owns the editor although the main window is its parent, so the pointer must be
    // gone before the window is destroyed; otherwise both would delete it.
    std::unique_ptr<QVX_DlgShortcuts> poShowEditor();
    // Clicks "Add shortcut" and runs fnKeys on the capture window; false
    // (with the answerer's reason logged) when the capture was not answered.
    bool bCapture(QWidget *poEditor, const std::function<void(QWidget *)> &fnKeys);

    QString m_sDir;
    // A member rather than a local, so the list passed to the window's constructor lives on after
    // poBuild returns. Declared before m_poWindow, it is also destroyed after it.
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

// The test home and the program settings have to be in place before the window is built. When a
// check fails here, Qt Test skips the test cases, so they can use m_poWindow without testing it.
void QVX_DlgShortcutsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgshortcuts";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    QVERIFY(poBuild());
}

// Qt Test calls this before each test function and again before each data row, so one row of
// capture_data cannot see the key bound by the row before.
void QVX_DlgShortcutsTest::init()
{
    // Every case starts from the default bindings alone.
    ShortcutTable *poTable = m_poWindow->poGetShortcutTable();
    for (const auto &oKey : poTable->boundKeys())
        poTable->unbindKey(oKey.first, oKey.second);
    poTable->setDefaultBindings();
    // commandGroupsWithDebugFlag sets this flag and relies on this line to clear it for the case
    // that follows.
    QVX_Settings::poGetInstance()->m_bDebugMode = false;
}

void QVX_DlgShortcutsTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

// Returns null when the constructor left bContinue unset, which fails the QVERIFY around the call.
// On success the pointer is only borrowed; m_poWindow keeps the ownership.
QVX_MainWindow *QVX_DlgShortcutsTest::poBuild(const QStringList &lsStart)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_lsStartList = lsStart;
    // The assignment builds the new window before it destroys the one still held, so a caller that
    // wants a real restart closes the old window first.
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

// Uses show() rather than a modal loop, so control returns to the test while the editor is open
// and the main window can still be sent keys. Null means the window was not exposed within the
// default waiting time.
std::unique_ptr<QVX_DlgShortcuts> QVX_DlgShortcutsTest::poShowEditor()
{
    auto po = std::make_unique<QVX_DlgShortcuts>(m_poWindow->poGetShortcutTable(), m_poWindow.get());
    po->show();
    if (!QTest::qWaitForWindowExposed(po.get()))
        return nullptr;
    return po;
}

bool QVX_DlgShortcutsTest::bCapture(QWidget *poEditor, const std::function<void(QWidget *)> &fnKeys)
{
    // The handler reports success whatever fnKeys did, so bAnswered only says that the capture
    // window appeared and was handled. What the keys achieved is for the caller to check.
    QVX_DialogAnswerer oAnswer("DlgGetPressedKey", [fnKeys](QWidget *poCapture) {
        fnKeys(poCapture);
        return true;
    });
    // The answer is read straight after this click, so the whole capture has to run inside it.
    // That is why the answerer is set up before.
    QTest::mouseClick(poButton(poEditor, "poButtonAddNewShortcut"), Qt::LeftButton);
    if (!oAnswer.bAnswered())
        qWarning("%s", qPrintable(oAnswer.sGetFailure()));
    return oAnswer.bAnswered();
}

// Settings → "Shortcuts ..." on the default bindings: the form, the rows in
// key order and the command groups.
void QVX_DlgShortcutsTest::openedFromSettingsMenu()
{
    QMenu *poSettingsMenu = nullptr;
    for (QAction *po : m_poWindow->menuBar()->actions()) {
        if (po->text() == "&Settings")
            poSettingsMenu = po->menu();
    }
    QVERIFY(poSettingsMenu);
    QAction *poEntry = m_poWindow->poActSetShortcuts;
    // Ties the two together: the action triggered below is the one the user finds in this menu.
    QVERIFY(poSettingsMenu->actions().contains(poEntry));
    QCOMPARE(poEntry->text(), QString("Shortcuts ..."));
    QVERIFY(poEntry->isEnabled() && !m_poWindow->bIsPendingAction(poEntry));

    QStringList lsRowsSeen;
    QStringList lsGroups;
    QMap<QString, QStringList> mapGroupChildren;
    QString sTitle;
    // The handler copies what it sees into locals, because the dialog is closed at its end.
    // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which a handler
    // returning bool cannot contain, so the comparisons follow after trigger().
    QVX_DialogAnswerer oAnswer("DlgShortcuts", [&](QWidget *poDialog) {
        sTitle = poDialog->windowTitle();
        lsRowsSeen = lsRows(poDialog);
        QTreeWidget *poTree = poCommandTree(poDialog);
        for (int g = 0; g < poTree->topLevelItemCount(); ++g) {
            QTreeWidgetItem *poGroup = poTree->topLevelItem(g);
            lsGroups << poGroup->text(0);
            for (int c = 0; c < poGroup->childCount(); ++c)
                mapGroupChildren[poGroup->text(0)] << poGroup->child(c)->text(0);
        }
        QTableWidget *poTable = poKeyTable(poDialog);
        // Numbers are turned into text so that one comparison covers the form and one warning
        // shows all of it. The "0" says that the row headers cannot be clicked outside remove
        // mode; the "22" is the row height that dropOnRows calculates with.
        const QStringList lsForm{poTable->horizontalHeaderItem(0)->text(),
                                 QString::number(poTable->verticalHeader()->sectionSize(0)),
                                 QString::number(poTable->verticalHeader()->sectionsClickable()),
                                 poTree->headerItem()->text(0), poButton(poDialog, "poButtonClose")->text()};
        const bool bOk = lsForm == QStringList{"Shortcut Command", "22", "0", "Available commands", "Close"};
        if (!bOk)
            qWarning("form: %s", qPrintable(lsForm.join('|')));
        // Clicked even when the form differs, since trigger() does not come back while the dialog
        // is open.
        poButton(poDialog, "poButtonClose")->click();
        return bOk;
    });
    poEntry->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sTitle, QString("Shortcuts"));

    ShortcutTable *poTable = m_poWindow->poGetShortcutTable();
    // The order counts as well: klsDefaultKeys follows rising Qt key codes, with Q at 0x51, the
    // arrow keys from 0x01000012 and F2 at 0x01000031. The command texts come from the table
    // itself, so the literal F2 row checked below pins one of them independently.
    QStringList lsExpected;
    for (const QString &sKey : klsDefaultKeys) {
        const auto oKey = poTable->keyByText(sKey);
        lsExpected << sKey + "=" + poTable->commandText(poTable->commandForKey(oKey.first, oKey.second));
    }
    QCOMPARE(lsRowsSeen, lsExpected);
    QVERIFY(lsRowsSeen.contains("F2=Display - Hide Cursor"));
    QCOMPARE(lsGroups, (QStringList{"Displays", "Display", "Hardware", "Layout", "Export", "Import", "Various"}));
    QCOMPARE(mapGroupChildren["Various"], (QStringList{"None", "Print", "Screenshot", "Load Config File",
                                                       "Save Config File", "Save Config File As ...",
                                                       "Data File Setup"}));
    QVERIFY(mapGroupChildren["Hardware"].contains("Hardware Stop"));
    QVERIFY(mapGroupChildren["Displays"].contains("Displays - New analog display"));
    for (const QString &s : mapGroupChildren["Display"])
        QVERIFY2(s.startsWith("Display - "), qPrintable(s));
    // The children of all groups together must equal the number of commands, which shows a command
    // left out of the tree or listed twice. "None" counts as one of them.
    int lChildren = 0;
    for (const QStringList &ls : mapGroupChildren)
        lChildren += ls.size();
    QCOMPARE(lChildren, static_cast<int>(poTable->commandCount()));
}

// "Internal" and its command only with the program's debug flag, before "Various".
void QVX_DlgShortcutsTest::commandGroupsWithDebugFlag()
{
    QVX_Settings::poGetInstance()->m_bDebugMode = true;
    // A table of its own keeps the shared window's table out of this case. The dialog is never
    // shown, so its tree must be filled by the constructor.
    ShortcutTable oDebugTable(true);
    QVX_DlgShortcuts oDialog(&oDebugTable, m_poWindow.get());
    QTreeWidget *poTree = poCommandTree(&oDialog);
    // The seven normal groups plus one; the extra group takes index 6 and pushes "Various" to 7.
    QCOMPARE(poTree->topLevelItemCount(), 8);
    QCOMPARE(poTree->topLevelItem(6)->text(0), QString("Internal"));
    QCOMPARE(poTree->topLevelItem(6)->childCount(), 1);
    QCOMPARE(poTree->topLevelItem(6)->child(0)->text(0), QString("Internal - Access driver directly"));
    QCOMPARE(poTree->topLevelItem(7)->text(0), QString("Various"));
}

void QVX_DlgShortcutsTest::capture_data()
{
    QTest::addColumn<QString>("sSelected");  // tree item selected first, "" none
    QTest::addColumn<int>("lKey");
    QTest::addColumn<int>("lModifiers");
    QTest::addColumn<QString>("sRow");       // the row the capture leaves
    // 1 when the captured combination is new to the table, 0 when it already has a row that is
    // changed in place.
    QTest::addColumn<int>("lNewRows");
    QTest::addRow("new key, nothing selected") << "" << int(Qt::Key_K) << 0 << "K=None" << 1;
    // F2 is bound by default, yet this adds a row, because key and modifiers together identify a
    // binding.
    QTest::addRow("Control+F2 beside F2") << "" << int(Qt::Key_F2) << int(Qt::ControlModifier) << "Ctrl+F2=None" << 1;
    QTest::addRow("new key takes the selection")
        << "Display - Undo Zoom" << int(Qt::Key_K) << 0 << "K=Display - Undo Zoom" << 1;
    // Capturing a bound key with nothing selected does not keep its command: the row stays and its
    // command becomes "None".
    QTest::addRow("bound key reset") << "" << int(Qt::Key_F3) << 0 << "F3=None" << 0;
    QTest::addRow("bound key takes the selection")
        << "Hardware Stop" << int(Qt::Key_F3) << 0 << "F3=Hardware Stop" << 0;
    QTest::addRow("left arrow keeps its name") << "" << int(Qt::Key_Left) << 0 << "Key Left=None" << 0;
    QTest::addRow("a group selected binds nothing") << "Display" << int(Qt::Key_K) << 0 << "K=None" << 1;
    QTest::addRow("Meta alone") << "" << int(Qt::Key_Meta) << int(Qt::MetaModifier) << "Meta=None" << 1;
    // Keys the toolkit has no readable name for read by a name of their own.
    QTest::addRow("Super alone") << "" << int(Qt::Key_Super_L) << int(Qt::MetaModifier) << "Left Super=None" << 1;
    // Only Control shows up as a prefix. The Meta modifier that comes with the Super key is not
    // spelled out, so the row does not read "Meta+" anything.
    QTest::addRow("right Super with Control")
        << "" << int(Qt::Key_Super_R) << int(Qt::MetaModifier | Qt::ControlModifier) << "Ctrl+Right Super=None" << 1;
    QTest::addRow("Hyper alone") << "" << int(Qt::Key_Hyper_L) << 0 << "Left Hyper=None" << 1;
    // A key code with no name is shown as "Key" and its value in lower-case hexadecimal, so the
    // row can still be told from others.
    QTest::addRow("a key without any name") << "" << 0x0100ff42 << 0 << "Key 0x100ff42=None" << 1;
}

// One key pressed into the capture window, with or without a selected
// command; every other row stays as it was.
void QVX_DlgShortcutsTest::capture()
{
    QFETCH(QString, sSelected);
    QFETCH(int, lKey);
    QFETCH(int, lModifiers);
    QFETCH(QString, sRow);
    QFETCH(int, lNewRows);
    auto poDialog = poShowEditor();
    QVERIFY(poDialog);
    const QStringList lsBefore = lsRows(poDialog.get());
    if (!sSelected.isEmpty()) {
        QTreeWidget *poTree = poCommandTree(poDialog.get());
        const QModelIndex o = oTreeIndex(poTree, sSelected);
        QVERIFY(o.isValid());
        // Making the item current is all the user's choice amounts to; the capture reads the
        // command from there.
        poTree->setCurrentIndex(o);
    }
    QVERIFY(bCapture(poDialog.get(), [&](QWidget *poCapture) {
        if (QList<int>{Qt::Key_Meta, Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Hyper_L, 0x0100ff42}.contains(lKey)) {
            // As the desktop reports a modifier key alone: with its own
            // modifier; unnamed keys have no letter to click either.
            QKeyEvent oPress(QEvent::KeyPress, lKey, Qt::KeyboardModifiers(lModifiers));
            QApplication::sendEvent(poCapture, &oPress);
        } else {
            QTest::keyClick(poCapture, Qt::Key(lKey), Qt::KeyboardModifiers(lModifiers));
        }
    }));
    const QStringList lsAfter = lsRows(poDialog.get());
    QCOMPARE(lsAfter.size(), lsBefore.size() + lNewRows);
    QVERIFY2(lsAfter.contains(sRow), qPrintable(lsAfter.join(", ")));
    const QString sKeyText = sRow.section('=', 0, 0);
    for (const QString &s : lsBefore) {
        // The "=" belongs to the prefix: for the captured key "K", a test for "K" alone would also
        // pass over the four rows from "Key Left" to "Key Down" and leave them unchecked.
        if (!s.startsWith(sKeyText + "="))
            QVERIFY2(lsAfter.contains(s), qPrintable(s));
    }
    ShortcutTable *poTable = m_poWindow->poGetShortcutTable();
    const int32_t lCommand = poTable->commandForKey(lKey, lModifiers);
    // section('=', 1) takes everything after the first "=", so "K=Display - Undo Zoom" is compared
    // as "Display - Undo Zoom". This checks the table behind the editor, not the text in its row.
    QCOMPARE(poTable->commandText(lCommand), sRow.section('=', 1));
    if (lKey == Qt::Key_F2) {
        // The plain key keeps its own binding.
        QCOMPARE(poTable->commandForKey(lKey, 0), 0x1);
    }
}

// F1 is refused with a box and the capture goes on; lone Shift, Control,
// Alt and AltGr are waited past; a capture closed without a key adds
// nothing. A key bound in the editor runs in the window at once.
void QVX_DlgShortcutsTest::captureRefusals()
{
    auto poDialog = poShowEditor();
    QVERIFY(poDialog);
    const int lRows = lsRows(poDialog.get()).size();

    QString sBoxTitle;
    QString sBoxText;
    bool bStayedOpen = false;
    QVERIFY(bCapture(poDialog.get(), [&](QWidget *poCapture) {
        // A second answerer inside the first one's handler: the message box opens while the
        // capture window is still up, and the box must be closed before keyClick returns.
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        QTest::keyClick(poCapture, Qt::Key_F1);
        sBoxTitle = oBox.sGetTitle();
        sBoxText = oBox.sGetText();
        bStayedOpen = oBox.bAnswered() && poCapture->isVisible();
        for (Qt::Key e : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr}) {
            QKeyEvent oPress(QEvent::KeyPress, e, Qt::NoModifier);
            QApplication::sendEvent(poCapture, &oPress);
            // Collected into one flag and checked outside, since a failing QVERIFY here would
            // leave only this lambda. One closed window in the series keeps the flag false to the
            // end.
            bStayedOpen = bStayedOpen && poCapture->isVisible();
        }
        // An acceptable key has to come last, or the capture would stay open and the click in
        // bCapture would not return.
        QTest::keyClick(poCapture, Qt::Key_L);
    }));
    QCOMPARE(sBoxTitle, QString("Invalid key"));
    QCOMPARE(sBoxText, QString("This key is used by Quvex and cannot be used for custom shortcuts."));
    QVERIFY(bStayedOpen);
    QCOMPARE(lsRows(poDialog.get()).size(), lRows + 1);
    QVERIFY(lsRows(poDialog.get()).contains("L=None"));
    QVERIFY(!m_poWindow->poGetShortcutTable()->boundKeys().empty());

    QVERIFY(bCapture(poDialog.get(), [](QWidget *poCapture) { qobject_cast<QDialog *>(poCapture)->reject(); }));
    QCOMPARE(lsRows(poDialog.get()).size(), lRows + 1);

    // The capture window itself: a bare title bar, fixed size, its label.
    DlgGetPressedKey oCapture;
    // The mask strips the bits for the window type, so only the hints are compared.
    // CustomizeWindowHint alone means that no title, system menu or close button hint is set.
    QCOMPARE(oCapture.windowFlags() & ~Qt::WindowType_Mask, Qt::CustomizeWindowHint);
    QCOMPARE(oCapture.height(), 30);
    QVERIFY(oCapture.findChild<QLabel *>()->text() == "Press new shortcut key");

    // Bound in the open editor, the key runs in the main window at once.
    QTreeWidget *poTree = poCommandTree(poDialog.get());
    poTree->setCurrentIndex(oTreeIndex(poTree, "Displays - New analog display"));
    QVERIFY(bCapture(poDialog.get(), [](QWidget *poCapture) { QTest::keyClick(poCapture, Qt::Key_J); }));
    QVERIFY(lsRows(poDialog.get()).contains("J=Displays - New analog display"));
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    // Compared with the count before the key press, not with a fixed number, because the shared
    // window may already hold displays.
    const int lAnalog = poDisplays->getNrOfDisplays(0);
    QTest::keyClick(m_poWindow.get(), Qt::Key_J);
    // Polls, since the new display need not exist as soon as the key event has been handled.
    QTRY_COMPARE(poDisplays->getNrOfDisplays(0), lAnalog + 1);
    QVERIFY(poDialog->isVisible());
}

// A command dropped on a row replaces that row's command; group items cannot
// be dragged; no drop is offered outside the rows, and one there is refused
// with a box.
void QVX_DlgShortcutsTest::dropOnRows()
{
    auto poDialog = poShowEditor();
    QVERIFY(poDialog);
    QTableWidget *poTable = poKeyTable(poDialog.get());
    QTreeWidget *poTree = poCommandTree(poDialog.get());
    for (int g = 0; g < poTree->topLevelItemCount(); ++g) {
        QVERIFY(!(poTree->topLevelItem(g)->flags() & Qt::ItemIsDragEnabled));
        QVERIFY(poTree->topLevelItem(g)->child(0)->flags() & Qt::ItemIsDragEnabled);
    }
    const QModelIndex oCommand = oTreeIndex(poTree, "Layout - Show Clock");
    QVERIFY(oCommand.isValid());
    // mimeData() hands the object over to the caller, while the drag events only point to it, so
    // it has to outlive the events sent below.
    std::unique_ptr<QMimeData> poMime(poTree->model()->mimeData({oCommand}));
    QVERIFY(poMime);

    const int lRow = lRowOf(poDialog.get(), "F5");
    const QPoint oOnRow = poTable->visualRect(poTable->model()->index(lRow, 0)).center();
    QVERIFY(bDragEnter(poTable, oOnRow, poMime.get()));
    QDragMoveEvent oMove(oOnRow, Qt::CopyAction | Qt::MoveAction, poMime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poTable->viewport(), &oMove);
    QVERIFY(oMove.isAccepted());
    // The drop is sent as an event of its own; no real drag runs, so neither a pointer device nor
    // the platform's drag loop is needed.
    QDropEvent oDrop(oOnRow, Qt::CopyAction, poMime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poTable->viewport(), &oDrop);
    QCOMPARE(poTable->item(lRow, 0)->text(), QString("Layout - Show Clock"));
    ShortcutTable *poShortcuts = m_poWindow->poGetShortcutTable();
    QCOMPARE(poShortcuts->commandText(poShortcuts->commandForKey(Qt::Key_F5, 0)), QString("Layout - Show Clock"));
    // The drop changed a command and added no row.
    QCOMPARE(lsRows(poDialog.get()).size(), klsDefaultKeys.size());

    // Below the last row: make room by leaving two bindings.
    for (const auto &oKey : poShortcuts->boundKeys())
        if (oKey.first != Qt::Key_F5 && oKey.first != Qt::Key_Q)
            poShortcuts->unbindKey(oKey.first, oKey.second);
    // The bindings were removed directly in the table, behind the editor's back, so the rows have
    // to be filled again before positions are worked out.
    poDialog->fillShortcutTable();
    // Two rows of 22 pixels end at y = 44, so y = 76 is clear of them. The next check makes sure
    // of that and that the point is still inside the viewport.
    const QPoint oBelow(poTable->viewport()->width() / 2, 3 * 22 + 10);
    QVERIFY(!poTable->indexAt(oBelow).isValid() && poTable->viewport()->rect().contains(oBelow));
    QVERIFY(bDragEnter(poTable, oBelow, poMime.get()));
    QDragMoveEvent oMoveOut(oBelow, Qt::CopyAction, poMime.get(), Qt::LeftButton, Qt::NoModifier);
    // Accepted in advance, so the check after it holds only if the table itself turns the move
    // down.
    oMoveOut.accept();
    QApplication::sendEvent(poTable->viewport(), &oMoveOut);
    QVERIFY(!oMoveOut.isAccepted());
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    QDropEvent oDropOut(oBelow, Qt::CopyAction, poMime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poTable->viewport(), &oDropOut);
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QString("Invalid drop position"));
    QCOMPARE(oBox.sGetText(), QString("Please create a shortcut first before adding an action."));
    QCOMPARE(lsRows(poDialog.get()), (QStringList{"Q=Display - Quick Zoom", "F5=Layout - Show Clock"}));
}

// Remove mode: the form's state, a row click removes that row's binding and
// ends the mode, "Cancel" ends it removing nothing. "Remove all": No keeps
// every binding, Yes removes them all and the key names stay.
void QVX_DlgShortcutsTest::removeModeAndRemoveAll()
{
    auto poDialog = poShowEditor();
    QVERIFY(poDialog);
    QWidget *po = poDialog.get();
    ShortcutTable *poShortcuts = m_poWindow->poGetShortcutTable();
    QPushButton *poClose = poButton(po, "poButtonClose");
    const QStringList lsAll = lsRows(po);

    // Cancel runs first, while F4 is still bound; the row click then removes it. The comparison
    // after the loop covers both passes, as a row lost to Cancel would be missing there too.
    for (const bool bClickRow : {false, true}) {
        QTest::mouseClick(poButton(po, "poButtonRemove"), Qt::LeftButton);
        QVERIFY(poDialog->bIsRemoveMode());
        QCOMPARE(po->windowTitle(), QString("Click shortcut to delete ..."));
        QCOMPARE(poClose->text(), QString("Cancel"));
        for (const char *psz : {"poButtonAddNewShortcut", "poButtonRemove", "poButtonRemoveAll"})
            QVERIFY2(!poButton(po, psz)->isEnabled(), psz);
        QVERIFY(poKeyTable(po)->verticalHeader()->sectionsClickable());
        if (bClickRow) {
            const int lRow = lRowOf(po, "F4");
            QTableWidget *poTable = poKeyTable(po);
            QTest::mouseClick(poTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                              poTable->visualRect(poTable->model()->index(lRow, 0)).center());
        } else {
            QTest::mouseClick(poClose, Qt::LeftButton);
        }
        QVERIFY(!poDialog->bIsRemoveMode());
        QCOMPARE(po->windowTitle(), QString("Shortcuts"));
        QCOMPARE(poClose->text(), QString("Close"));
        QVERIFY(poButton(po, "poButtonRemoveAll")->isEnabled());
        QVERIFY(po->isVisible());
        // Leaving the mode must also clear the application's override cursor, or the cross would
        // stay over the whole program.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
    QStringList lsWithoutF4 = lsAll;
    // The dialog no longer has an F4 row to look up, so its old place is taken from its neighbour:
    // F3 is row 6, and F4 was row 7 in lsAll. Rows before F4 keep their index when it goes.
    lsWithoutF4.removeAt(lRowOf(po, "F3") + 1);
    QCOMPARE(lsRows(po), lsWithoutF4);
    QCOMPARE(poShortcuts->commandForKey(Qt::Key_F4, 0), 0);

    // No comes first, as it needs bindings that can survive; after Yes there is nothing left to
    // compare.
    for (const QMessageBox::StandardButton eAnswer : {QMessageBox::No, QMessageBox::Yes}) {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(eAnswer));
        QTest::mouseClick(poButton(po, "poButtonRemoveAll"), Qt::LeftButton);
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QString("Remove all shortcuts?"));
        QCOMPARE(oBox.sGetText(), QString("Are you sure that you want to remove all shortcuts?"));
        if (eAnswer == QMessageBox::No)
            QCOMPARE(lsRows(po), lsWithoutF4);
    }
    QCOMPARE(poKeyTable(po)->rowCount(), 0);
    QVERIFY(poShortcuts->boundKeys().empty());
    QCOMPARE(poShortcuts->keyText(Qt::Key_F2, 0), QString("F2"));
}

void QVX_DlgShortcutsTest::crossCursorOverEveryWayOut_data()
{
    QTest::addColumn<QString>("sWayOut");
    // "deleted" has no branch of its own below and falls into the final else, so a new entry needs
    // a branch before that one.
    for (const char *psz : {"row click", "Cancel", "Escape", "window closed", "deleted"})
        QTest::addRow("%s", psz) << QString(psz);
}

// Remove mode puts one cross pointer on the application's stack; moving over
// "Cancel" takes it off and moving away puts it back; every way out of the
// mode or the dialog leaves none.
void QVX_DlgShortcutsTest::crossCursorOverEveryWayOut()
{
    QFETCH(QString, sWayOut);
    auto poDialog = poShowEditor();
    QVERIFY(poDialog);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QTest::mouseClick(poButton(poDialog.get(), "poButtonRemove"), Qt::LeftButton);
    QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::CrossCursor);
    QPushButton *poClose = poButton(poDialog.get(), "poButtonClose");
    // Moves as the tracking reports them: the button leaves its own to the dialog.
    auto vMove = [](QWidget *poTo, const QPoint &oPos) {
        // Sent straight to the widget, without moving the real pointer, so the result does not
        // depend on where the desktop's pointer happens to be. No button is held, as in plain
        // hovering.
        QMouseEvent oMove(QEvent::MouseMove, oPos, poTo->mapToGlobal(oPos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(poTo, &oMove);
    };
    vMove(poClose, poClose->rect().center());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Override cursors form a stack, so a second move over the button must not take another one
    // off, nor put the cross back.
    vMove(poClose, poClose->rect().center() + QPoint(1, 0));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    vMove(poDialog.get(), QPoint(5, 5));
    // The second move checks the other direction: were the cross put on the stack again, one would
    // remain after the mode ends and fail the last checks.
    vMove(poDialog.get(), QPoint(6, 6));
    QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::CrossCursor);
    // Another part of the program may put a cursor on top for a while; once it is taken off, the
    // cross must show again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);

    if (sWayOut == "row click") {
        QTableWidget *poTable = poKeyTable(poDialog.get());
        QTest::mouseClick(poTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          poTable->visualRect(poTable->model()->index(0, 0)).center());
    } else if (sWayOut == "Cancel") {
        poClose->click();
    } else if (sWayOut == "Escape") {
        QTest::keyClick(poDialog.get(), Qt::Key_Escape);
        // Escape in remove mode closes the dialog as well, whereas "Cancel" only ends the mode.
        QVERIFY(!poDialog->isVisible());
    } else if (sWayOut == "window closed") {
        poDialog->close();
    } else {
        poDialog.reset();
    }
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Does nothing after the "deleted" case. For the others it checks that destroying the dialog
    // after the mode has ended leaves no cursor behind either.
    poDialog.reset();
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The editor's changes stored by the user settings store are bound by the
// next start; there a user file that names two combinations alike ("F2"
// and Shift+F2 both read "F2") gives two rows, and each row acts on its own.
void QVX_DlgShortcutsTest::storedAndBoundByTheNextStart()
{
    const QString sFile = m_sDir + "/edited.qvxusr";
    // A file left by an earlier run would otherwise mix with the new one, because QSettings keeps
    // the keys it already finds in a file.
    QFile::remove(sFile);
    {
        auto poDialog = poShowEditor();
        QVERIFY(poDialog);
        QTreeWidget *poTree = poCommandTree(poDialog.get());
        poTree->setCurrentIndex(oTreeIndex(poTree, "Hardware Loop"));
        QVERIFY(bCapture(poDialog.get(), [](QWidget *poCapture) {
            QTest::keyClick(poCapture, Qt::Key_F2, Qt::ControlModifier);
        }));
        QTest::mouseClick(poButton(poDialog.get(), "poButtonRemove"), Qt::LeftButton);
        QTableWidget *poTable = poKeyTable(poDialog.get());
        QTest::mouseClick(poTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          poTable->visualRect(poTable->model()->index(lRowOf(poDialog.get(), "F10"), 0)).center());
        QVERIFY(!lsRowKeys(poDialog.get()).contains("F10"));
    }
    // The editor is gone by now, so what is stored comes from the window's shortcut table.
    m_poWindow->slStoreQVXUserSettings(sFile);
    {
        // A second combination named like the first, as another tool may write it.
        QSettings oFile(sFile, QSettings::IniFormat);
        // The groups are numbered from 0, so the old count n is also the number of the first free
        // group, and the count has to go up with it. The inner block ends before the restart
        // because QSettings writes its changes out when it is destroyed.
        const int n = oFile.value("NrShortCuts").toInt();
        oFile.setValue("NrShortCuts", n + 1);
        oFile.beginGroup(QString("ShortCut%1").arg(n));
        oFile.setValue("KeyID", int(Qt::Key_F2));
        oFile.setValue("KeyText", "F2");
        oFile.setValue("KeyMod", int(Qt::ShiftModifier));
        // The command that reads "Hardware Stop" in the row checked below.
        oFile.setValue("Command", 0x3000);
        oFile.endGroup();
    }
    // The old window goes first and the program settings are reset, so the next start takes the
    // edited bindings from the file named in its start list.
    vCloseAppTestWindow(m_poWindow);
    vResetAppProgramSettings();
    QVERIFY(poBuild({sFile}));
    ShortcutTable *poShortcuts = m_poWindow->poGetShortcutTable();
    QCOMPARE(poShortcuts->commandText(poShortcuts->commandForKey(Qt::Key_F2, Qt::ControlModifier)),
             QString("Hardware Loop"));
    // 14 defaults, plus Ctrl+F2, minus F10, plus the Shift+F2 added to the file make 15.
    QCOMPARE(poShortcuts->boundKeys().size(), size_t(klsDefaultKeys.size() + 1));

    auto poDialog = poShowEditor();
    QVERIFY(poDialog);
    QWidget *po = poDialog.get();
    QVERIFY(!lsRowKeys(po).contains("F10"));
    QVERIFY(lsRows(po).contains("Ctrl+F2=Hardware Loop"));
    // Index 1 asks for the second row headed "F2"; "Ctrl+F2" does not count, as whole header texts
    // are compared.
    const int lSecond = lRowOf(po, "F2", 1);
    QVERIFY(lSecond > 0);
    QCOMPARE(lsRows(po).at(lSecond), QString("F2=Hardware Stop"));

    // A drop on the second row binds Shift+F2, not F2.
    QTableWidget *poTable = poKeyTable(po);
    QTreeWidget *poTree = poCommandTree(po);
    std::unique_ptr<QMimeData> poMime(poTree->model()->mimeData({oTreeIndex(poTree, "Print")}));
    // Scrolled into view first, since a row outside the viewport has a rectangle that no event
    // position can hit; the indexAt check confirms the aim.
    poTable->scrollTo(poTable->model()->index(lSecond, 0));
    const QPoint oSecond = poTable->visualRect(poTable->model()->index(lSecond, 0)).center();
    QCOMPARE(poTable->indexAt(oSecond).row(), lSecond);
    QVERIFY(bDragEnter(poTable, oSecond, poMime.get()));
    QDropEvent oDrop(oSecond, Qt::CopyAction, poMime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poTable->viewport(), &oDrop);
    QCOMPARE(poShortcuts->commandText(poShortcuts->commandForKey(Qt::Key_F2, Qt::ShiftModifier)), QString("Print"));
    // Had the drop looked the key up by its text, the plain F2 would have been changed instead.
    QCOMPARE(poShortcuts->commandForKey(Qt::Key_F2, 0), 0x1);

    // Removing the second row removes Shift+F2 and keeps F2.
    QTest::mouseClick(poButton(po, "poButtonRemove"), Qt::LeftButton);
    QTest::mouseClick(poTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                      poTable->visualRect(poTable->model()->index(lSecond, 0)).center());
    // 0 is what the table returns for a combination that is not bound.
    QCOMPARE(poShortcuts->commandForKey(Qt::Key_F2, Qt::ShiftModifier), 0);
    QCOMPARE(poShortcuts->commandForKey(Qt::Key_F2, 0), 0x1);
    // Counts whole texts, so "Ctrl+F2" is left out and exactly the plain F2 row remains.
    QCOMPARE(lsRowKeys(po).count("F2"), 1);
}

QTEST_MAIN(QVX_DlgShortcutsTest)
#include "qvxdlgshortcuts_test.moc"
