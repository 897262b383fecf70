// SPDX-License-Identifier: GPL-3.0-or-later
// The "Timestamps" dock in the program as Quvex6 starts on the demo digitizer
// (its own start-up, its real window): Standard Multi with timestamps, 4
// segments of 4096, one Singleshot. The dock lists "Current Acquisition" with
// one row per segment whose trigger times increase; Ctrl+C on the table copies
// the selected rows as tab-separated text and is relayed; the row menu's
// "Jump to position in..." moves an analog display to the selected segment's
// trigger time and sends nothing without a selected row. Then the
// "Timestamp" dock's "StartReset" and "Standard" reach the engine with the
// next Singleshot. The functions run in this order in the one window.
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/panels/qvx_dlgtimestampsettings.h"
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "dialogs/panels/timestamptreemodel.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/control/qvx_displaycontrol.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "qvxe_interface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTreeView>
#include <QtTest>

namespace {
// The later functions pick segment rows 1, 2 and 3 by index, so fewer than four segments would
// leave them without rows to select.
constexpr int kSegments = 4;
// Entered in the segment box and later compared as text with the length column, so it has to be a
// size the box takes over unchanged.
constexpr int kSegmentSize = 4096;
}

// Qt Test runs the private slots in the order they are declared, and the order matters.
// initTestCase() looks up the window and the table that all the others use, and
// multiRunListsItsSegments() records the run whose rows the copy and jump functions select. There
// is no reset between functions: the model, the selection and the mode settings carry over.
class QVX_TimestampTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void multiRunListsItsSegments();
    void ctrlCCopiesTheSelectedRows();
    void jumpMovesADisplayToTheSegment();
    void timestampPageReachesTheEngine();

private:
    // Looked up by object name on each call, so it needs m_poTable from initTestCase() and yields
    // null if the view is renamed.
    QTreeView *poView() const { return m_poTable->findChild<QTreeView *>(QStringLiteral("poTreeView")); }
    QAbstractItemModel *poModel() const { return poView()->model(); }
    // Opens the row menu with a right click on the table and, while it runs,
    // triggers the entry of the "Jump to position in..." submenu that names
    // the display.
    bool bJumpThroughMenu(const QString &sDisplay);

    // Both pointers refer to widgets found in the running program; the test neither creates nor
    // deletes them.
    QVX_MainWindow *m_poWindow = nullptr;
    QVX_DlgTimestampTableDialog *m_poTable = nullptr;
};

void QVX_TimestampTableTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QDockWidget *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Timestamps"));
    QVERIFY2(poDock, "the demo digitizer has timestamps: the window has the \"Timestamps\" dock");
    m_poTable = qobject_cast<QVX_DlgTimestampTableDialog *>(poDock->widget());
    QVERIFY(m_poTable);
}

void QVX_TimestampTableTest::multiRunListsItsSegments()
{
    // "Input Mode": Standard Multi, yes to the timestamp question, 4 × 4096.
    auto *poModeDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    // A missing dock and a dock with another kind of page both end as null here, so the one check
    // below covers both.
    auto *poPage = poModeDock ? qobject_cast<QVX_DlgModeSettings *>(poModeDock->widget()) : nullptr;
    QVERIFY(poPage);
    auto *poMode = poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxMode"));
    QVERIFY(poMode);
    // Searched by the entry's stored mode code, not its label; findData() returns -1 if the card
    // does not offer it.
    const int lMulti = poMode->findData(0x2u);
    QVERIFY2(lMulti >= 0, "the demo digitizer offers Standard Multi");
    poMode->setCurrentIndex(lMulti);
    {
        // Has to exist before the signal is emitted: the question comes up during the emission and
        // must be answered by the time it returns.
        QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the test emits it itself.
        Q_EMIT poMode->activated(lMulti);
        QVERIFY2(oQuestion.bAnswered(), qPrintable("the timestamp question: " + oQuestion.sGetFailure()));
    }
    auto *poSegment = poPage->findChild<QVX_MemComboSpinBox *>(QStringLiteral("poComboSpinBoxSegmentMulti"));
    auto *poLoops = poPage->findChild<QDoubleSpinBox *>(QStringLiteral("poSpinBoxLoopMulti"));
    QVERIFY(poSegment && poLoops);
    poSegment->slSetSampleValue(kSegmentSize);
    poLoops->setValue(kSegments);

    // The dock in front, as the user clicks its tab.
    m_poTable->parentWidget()->show();
    // show() alone can leave a tabbed dock behind its neighbours; raise() brings its tab forward,
    // which the next line waits for.
    m_poTable->parentWidget()->raise();
    QTRY_VERIFY(m_poTable->isVisible());

    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    // Triggering a disabled action does nothing. Without this wait the start could be lost, and
    // the wait for the end below would pass at once, as the button is up and nothing runs.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 20000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() &&
                                 !m_poWindow->poGetControl()->bIsHardwareBusy(),
                             60000);

    QAbstractItemModel *M = poModel();
    // The top level holds the groups and their children are the segments. The rows may arrive
    // after the hardware is idle, so this waits for them; the comparison after it then rules out a
    // second group.
    QTRY_VERIFY_WITH_TIMEOUT(M->rowCount() >= 1 && M->rowCount(M->index(0, 0)) == kSegments, 20000);
    QCOMPARE(M->rowCount(), 1);
    const QModelIndex oGroup = M->index(0, 0);
    QCOMPARE(oGroup.data().toString(), QStringLiteral("Current Acquisition"));
    const QVX_FileChannel *F = qvxrow::poFirstInput()->poGetFileAIChannel();
    std::printf("recording: mode %u, flags 0x%x, %d segments\n", F->dwGetModeCode(), F->dwGetFlags(),
                int(F->dwGetNumSegments()));
    // Starts below zero so that a first segment at 0 us still passes the strict comparison; two
    // segments with equal times fail.
    double dLast = -1.0;
    for (int i = 0; i < kSegments; ++i) {
        const auto fnText = [&](int c) { return M->index(i, c, oGroup).data().toString(); };
        QCOMPARE(fnText(TimestampTreeModel::kColSegment), QString::number(i));
        const double dPos = fnText(TimestampTreeModel::kColPosUs).toDouble();
        QVERIFY2(dPos > dLast, qPrintable(QStringLiteral("segment %1 at %2 us after %3 us").arg(i).arg(dPos).arg(dLast)));
        dLast = dPos;
        QCOMPARE(fnText(TimestampTreeModel::kColLengthSample), QString::number(kSegmentSize));
        std::printf("  %s\n", qPrintable(fnText(TimestampTreeModel::kColPosUs)));
        // The difference refers to the segment before, so only segment 0 has an empty cell;
        // segments 1 to 3 must show a value.
        QCOMPARE(fnText(TimestampTreeModel::kColDiffUs).isEmpty(), i == 0);
    }
    // Leaves the group open for the following functions, which work on its child rows.
    poView()->expandAll();
}

void QVX_TimestampTableTest::ctrlCCopiesTheSelectedRows()
{
    QTreeView *V = poView();
    QAbstractItemModel *M = poModel();
    const QModelIndex oGroup = M->index(0, 0);
    // Qt Test goes on after a failed function, so the rows from the run before are checked again
    // here.
    QVERIFY(M->rowCount(oGroup) == kSegments);
    V->clearSelection();
    // Rows 1 and 3 leave a gap, so copying the whole span including row 2 would be noticed. Select
    // without Clear adds the second row to the first.
    V->selectionModel()->select(M->index(1, 0, oGroup),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    V->selectionModel()->select(M->index(3, 0, oGroup),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A known text rules out a match with old clipboard content: if nothing is copied, "before"
    // splits into one line instead of five.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // QSignalSpy can record an argument only if its type is known to the meta-type system, so this
    // comes before the spy.
    qRegisterMetaType<Qt::KeyboardModifiers>("Qt::KeyboardModifiers");
    QSignalSpy oRelayed(m_poTable, &QVX_TableDialog::sigRelayKeyEvent);
    V->setFocus();
    QTest::keyClick(V, Qt::Key_C, Qt::ControlModifier);

    QStringList lsHeader;
    int lShown = 0;
    for (int c = 0; c < M->columnCount(); ++c) {
        // Hidden columns are not copied, so the expected header and the field count are built from
        // the shown ones only.
        if (V->header()->isSectionHidden(c))
            continue;
        lsHeader << M->headerData(c, Qt::Horizontal).toString();
        ++lShown;
    }
    const QStringList lsLines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Header, empty line, the two rows, the empty rest after the last "\n".
    QCOMPARE(lsLines.size(), 5);
    QCOMPARE(lsLines[0], lsHeader.join(QLatin1Char('\t')));
    QCOMPARE(lsLines[1], QString());
    for (const int k : {1, 3}) {
        const QStringList lsFields = lsLines[k == 1 ? 2 : 3].split(QLatin1Char('\t'));
        QCOMPARE(lsFields.size(), lShown);
        QCOMPARE(lsFields[0], QString::number(k));
        // Searched in the whole line because hidden columns shift the fields, so the model's
        // column number is not the field's index.
        QCOMPARE(lsFields.contains(M->index(k, TimestampTreeModel::kColPosUs, oGroup).data().toString()), true);
    }
    QCOMPARE(lsLines[4], QString());
    // QTest also sends the Control key as an event of its own, so C need not be the first key
    // relayed.
    bool bRelayed = false;
    for (const QList<QVariant> &lo : oRelayed)
        bRelayed = bRelayed || lo.at(0).toInt() == int(Qt::Key_C);
    QVERIFY2(bRelayed, "Ctrl+C is relayed to the window");
}

// Returns true if the display's entry was triggered, which does not mean that a jump was sent.
// Without a menu, with a disabled submenu or with no entry of that name it returns false.
bool QVX_TimestampTableTest::bJumpThroughMenu(const QString &sDisplay)
{
    bool bTriggered = false;
    // Acts inside the menu's own loop, once the menu is up.
    QTimer oWatch;
    oWatch.setInterval(5);
    QObject::connect(&oWatch, &QTimer::timeout, this, [&] {
        QMenu *poMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!poMenu)
            return;
        // Stopped before the entry is triggered, so the handler cannot run a second time if events
        // are processed meanwhile.
        oWatch.stop();
        QMenu *poJump = nullptr;
        for (QAction *poAction : poMenu->actions())
            if (poAction->menu() && poAction->text() == QLatin1String("Jump to position in..."))
                poJump = poAction->menu();
        if (poJump && poJump->isEnabled())
            for (QAction *poAction : poJump->actions())
                if (poAction->text() == sDisplay) {
                    poAction->trigger();
                    bTriggered = true;
                }
        // trigger() does not close the menu. Unless it is closed here, also when no entry matched,
        // its loop keeps running and sendEvent() below does not return.
        poMenu->close();
    });
    oWatch.start();
    QWidget *poViewport = poView()->viewport();
    const QPoint oAt(20, 20);
    // Only the context menu event is sent, without a mouse press, so the selection made by the
    // caller stays as it is.
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poViewport->mapToGlobal(oAt));
    QApplication::sendEvent(poViewport, &oEvent);
    oWatch.stop();
    return bTriggered;
}

void QVX_TimestampTableTest::jumpMovesADisplayToTheSegment()
{
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    // A display is added only if the start brought none; front() below needs a list that is not
    // empty.
    if (poRegistry->getNrOfDisplays(0) == 0)
        m_poWindow->poActNewAnalogDisplay->trigger();
    QTRY_VERIFY(poRegistry->getNrOfDisplays(0) > 0);
    QVX_BaseDisplay *poDisplay = poRegistry->getDisplayList(1).front();
    QSignalSpy oSent(m_poTable, &QVX_DlgTimestampTableDialog::sigScrollToPosition);

    // No row selected: the entry sends nothing.
    poView()->clearSelection();
    // The true result shows that the entry was there and was triggered, so the zero count is not
    // due to a missing menu.
    QVERIFY(bJumpThroughMenu(poDisplay->sGetTitle()));
    QCOMPARE(oSent.count(), 0);

    QAbstractItemModel *M = poModel();
    const QModelIndex oGroup = M->index(0, 0);
    const QModelIndex oRow = M->index(2, 0, oGroup);
    poView()->selectionModel()->select(oRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Taken from the cell's text, so the position sent must agree with the number shown, within
    // QCOMPARE's small tolerance for doubles.
    const double dPos = M->index(2, TimestampTreeModel::kColPosUs, oGroup).data().toDouble();
    QVERIFY(bJumpThroughMenu(poDisplay->sGetTitle()));
    QCOMPARE(oSent.count(), 1);
    QCOMPARE(oSent.at(0).at(0).toInt(), 0);
    QCOMPARE(oSent.at(0).at(1).toInt(), poDisplay->lDisplayId);
    QCOMPARE(oSent.at(0).at(2).toDouble(), dPos);
    // The window forwards it: the display's x range now holds the trigger time.
    QVX_BaseDisplayControl *C = poDisplay->poControl;
    // The zoom entry is looked up anew on each try, since the jump may change both the history and
    // the current index.
    QTRY_VERIFY2(C->voZoomHistory[size_t(C->lZoomCur)].dXMin <= dPos && dPos <= C->voZoomHistory[size_t(C->lZoomCur)].dXMax,
                 qPrintable(QStringLiteral("x range %1 ... %2 us, segment at %3 us")
                                .arg(C->voZoomHistory[size_t(C->lZoomCur)].dXMin)
                                .arg(C->voZoomHistory[size_t(C->lZoomCur)].dXMax)
                                .arg(dPos)));
}

void QVX_TimestampTableTest::timestampPageReachesTheEngine()
{
    // The "Timestamp" dock as the user sets it; each Singleshot then hands
    // the card's mode word to the engine.
    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Timestamp"));
    auto *poPage = poDock ? qobject_cast<QVX_DlgTimestampSettings *>(poDock->widget()) : nullptr;
    QVERIFY(poPage);
    auto *poMode = poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxTSMode"));
    auto *poCounter = poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxTSCnt"));
    QVERIFY(poMode && poCounter);
    const QVX_SettingTimestamp *poSetting = QVX_Settings::poGetInstance()->poGetTimestampSetting(0);
    // Two different modes in a row: a value stuck at 0x104 from the first pass fails the second,
    // which expects 0x102.
    for (const auto &o : {std::make_pair("StartReset", 0x104u), std::make_pair("Standard", 0x102u)}) {
        const int lMode = poMode->findText(QLatin1String(o.first));
        QVERIFY2(lMode >= 0, o.first);
        poMode->setCurrentIndex(lMode);
        poCounter->setCurrentIndex(poCounter->findText(QStringLiteral("Internal")));
        // Checked before the run, so a failure here lies between page and settings, and one after
        // the run between settings and engine.
        QCOMPARE(poSetting->dwTSMode, o.second);
        QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 20000);
        m_poWindow->poActStartSingle->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() &&
                                     !m_poWindow->poGetControl()->bIsHardwareBusy(),
                                 60000);
        // Zeroed on each pass, so the expected mode can only come from the engine's answer.
        ST_QVXE_TIMESTAMPSET stEngine{};
        QCOMPARE(QVXHW_GetCurrentSetup(QVX_Settings::poGetInstance()->poGetEngine(), 0, QVXE_SID_TIMESTAMPSET, 0,
                                       &stEngine, sizeof stEngine),
                 0u);
        QCOMPARE(stEngine.dwMode, o.second);
    }
}

int main(int argc, char *argv[])
{
    QVX_TimestampTableTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxtimestamptable");
    oRow.llBoundMs = 120000;
    oRow.sPass = QStringLiteral("the Timestamps dock lists, copies and jumps to the segments of a Multi run");
    // No application object is created here; the window must be up by the time lRunTests() runs
    // initTestCase(). Its result is the exit code.
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxtimestamptable_test.moc"
