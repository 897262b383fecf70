// SPDX-License-Identifier: GPL-3.0-or-later
// The table panel base: copying on the offscreen clipboard, the "Show" menu of the
// header, restored column widths and the key relay.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "dialogs/qvx_tabledialog.h"

namespace {
// Columns A, B, C; group G1 with rows a1 b1 c1 and a2 b2 c2, group G2 with a3 b3 c3.
class TablePanel : public QVX_TableDialog
{
public:
    TablePanel()
    {
        // The cast is unchecked, so the base has to have created a QStandardItemModel before this
        // constructor body runs.
        QStandardItemModel *poModel = static_cast<QStandardItemModel *>(m_poItemModel);
        poModel->setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        int lRow = 1;
        // lRow runs on across the groups and numbers the cells. The first pass starts at 1 and
        // makes G1 with the rows of a1 and a2; the second starts at 3, so it makes G2 with the row
        // of a3.
        for (const int lChildren : {2, 1}) {
            QStandardItem *poGroup = new QStandardItem(QStringLiteral("G%1").arg(lRow == 1 ? 1 : 2));
            for (int k = 0; k < lChildren; ++k, ++lRow) {
                QList<QStandardItem *> loCells;
                for (const QChar cColumn : {QLatin1Char('a'), QLatin1Char('b'), QLatin1Char('c')})
                    loCells << new QStandardItem(QString(cColumn) + QString::number(lRow));
                // The cells become children of the group item, which takes ownership of them. The
                // group row itself holds one item, in column 0.
                poGroup->appendRow(loCells);
            }
            poModel->appendRow(poGroup);
        }
        // expandAll() acts on the rows present at that moment, so it has to follow the filling.
        poTreeView->expandAll();
    }
    void showHelpDocument() override {}

    QTreeView *poView() const { return poTreeView; }
    QMenu *poMenu() const { return m_poMenuShow; }
    QAbstractItemModel *poModel() const { return m_poItemModel; }
    // Child rows hang below column 0 of their group row, and lRow starts at 0 in each group:
    // oCell(1, 0, 0) is a3.
    QModelIndex oCell(int lGroup, int lRow, int lColumn) const
    {
        return m_poItemModel->index(lRow, lColumn, m_poItemModel->index(lGroup, 0));
    }
};

// One selection step of the copy test. A negative lRow stands for the group row itself: {0, -1,
// -1} is the row of G1, {0, 1, 2} is the cell c2.
struct CellRef
{
    int lGroup;
    int lRow;
    int lColumn; // -1: the whole row
};
}
// Lets the list travel in a QVariant as a test data column. The macro has to stand at global
// scope, after CellRef is complete.
Q_DECLARE_METATYPE(QList<CellRef>)

class QvxTableDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QSignalSpy needs the argument type registered to record it; keysCopyAndRelay() reads the
    // modifiers back from its spy.
    void initTestCase() { qRegisterMetaType<Qt::KeyboardModifiers>(); }

    void showMenuListsColumnsInOrder()
    {
        // The columns are labelled after the base constructor has finished, so the entries checked
        // below must come from the base following changes of the model.
        TablePanel oPanel;
        QCOMPARE(oPanel.objectName(), QStringLiteral("QVX_TableDialog"));
        QVERIFY(oPanel.findChild<QTreeView *>(QStringLiteral("poTreeView")));
        QCOMPARE(oPanel.poView()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(oPanel.poMenu()->title(), QStringLiteral("Show"));
        QStringList lsEntries;
        for (QAction *poAction : oPanel.poMenu()->actions()) {
            QVERIFY(poAction->isCheckable() && poAction->isChecked());
            lsEntries << poAction->text();
        }
        // The extra parentheses keep the preprocessor from splitting the macro argument at the
        // commas inside the braces.
        QCOMPARE(lsEntries, (QStringList{"A", "B", "C"}));

        // A second header change renames the entry and adds none.
        oPanel.poModel()->setHeaderData(1, Qt::Horizontal, QStringLiteral("Beta"));
        QCOMPARE(oPanel.poMenu()->actions().size(), 3);
        QCOMPARE(oPanel.poMenu()->actions().at(1)->text(), QStringLiteral("Beta"));
    }

    void copySelectedCells_data()
    {
        QTest::addColumn<QList<int>>("llHidden");
        QTest::addColumn<QList<CellRef>>("loSelected");
        QTest::addColumn<QString>("sExpected");
        // The text is a header line, an empty line and then one line per copied row. An empty
        // selection still replaces the clipboard, with the header part alone.
        QTest::newRow("nothing selected") << QList<int>() << QList<CellRef>() << "A\tB\tC\n\n";
        QTest::newRow("one full row") << QList<int>() << QList<CellRef>{{0, 0, -1}} << "A\tB\tC\n\na1\tb1\tc1\n";
        QTest::newRow("rows of two groups")
            << QList<int>() << QList<CellRef>{{0, 1, -1}, {1, 0, -1}} << "A\tB\tC\n\na2\tb2\tc2\na3\tb3\tc3\n";
        QTest::newRow("column 0 hidden") << QList<int>{0} << QList<CellRef>{{0, 0, -1}} << "B\tC\n\nb1\tc1\n";
        QTest::newRow("middle column hidden") << QList<int>{1} << QList<CellRef>{{0, 0, -1}} << "A\tC\n\na1\tc1\n";
        // A selected cell brings its own tab unless it is in the first shown column. So c2 alone
        // gives one leading tab, not two, and a2 with c2 gives a single tab between them: the
        // unselected b2 leaves no gap.
        QTest::newRow("partial row keeps the tab")
            << QList<int>() << QList<CellRef>{{0, 1, 2}} << "A\tB\tC\n\n\tc2\n";
        QTest::newRow("partial row, first shown cell")
            << QList<int>() << QList<CellRef>{{0, 1, 0}, {0, 1, 2}} << "A\tB\tC\n\na2\tc2\n";
        QTest::newRow("group rows are not copied") << QList<int>() << QList<CellRef>{{0, -1, -1}} << "A\tB\tC\n\n";
    }
    void copySelectedCells()
    {
        QFETCH(QList<int>, llHidden);
        QFETCH(QList<CellRef>, loSelected);
        QFETCH(QString, sExpected);
        TablePanel oPanel;
        for (int lColumn : llHidden)
            oPanel.vSetColumnHidden(lColumn, true);
        QItemSelectionModel *poSelection = oPanel.poView()->selectionModel();
        for (const CellRef &oRef : loSelected) {
            // For a whole row lColumn is -1; qMax turns it into column 0 to get a valid index, and
            // the Rows flag below then widens the selection to the full row.
            const QModelIndex oIndex = oRef.lRow < 0 ? oPanel.poModel()->index(oRef.lGroup, 0)
                                                     : oPanel.oCell(oRef.lGroup, oRef.lRow, qMax(oRef.lColumn, 0));
            poSelection->select(oIndex, oRef.lColumn < 0 ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                                         : QItemSelectionModel::Select);
        }
        // A known text beforehand makes a copy that writes nothing show up as "before".
        QApplication::clipboard()->setText(QStringLiteral("before"));
        oPanel.slCopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), sExpected);
    }

    void everyColumnHiddenLeavesClipboard()
    {
        TablePanel oPanel;
        for (int j = 0; j < 3; ++j)
            oPanel.vSetColumnHidden(j, true);
        // Rows are selected here, so it is the lack of shown columns that stops the copy. An empty
        // selection with shown columns would still write the header.
        oPanel.poView()->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        oPanel.slCopyToClipboard();
        QTest::keyClick(&oPanel, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void restoredWidthsAndShowEntries()
    {
        TablePanel oPanel;
        oPanel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oPanel));
        QHeaderView *poHeader = oPanel.poView()->header();
        QAction *poA = oPanel.poMenu()->actions().at(0);
        QAction *poB = oPanel.poMenu()->actions().at(1);

        // A stored width of 0 hides the column; the last argument is the width it gets when it is
        // shown again, here 80.
        oPanel.vRestoreColumnWidth(0, 0, 80);
        QVERIFY(poHeader->isSectionHidden(0));
        QVERIFY(!poA->isChecked());
        oPanel.vRestoreColumnWidth(1, 0, 80);
        // A width given to a column that is already hidden does not show it. It replaces the
        // remembered one, which is why column 1 comes back with 120 and not 80.
        oPanel.vRestoreColumnWidth(1, 120, 80);
        QVERIFY(poHeader->isSectionHidden(1));
        QVERIFY(!poB->isChecked());

        // The menu entries show the columns again, with the restored widths.
        poA->trigger();
        poB->trigger();
        QVERIFY(!poHeader->isSectionHidden(0) && poA->isChecked());
        QVERIFY(!poHeader->isSectionHidden(1) && poB->isChecked());
        QCOMPARE(poHeader->sectionSize(0), 80);
        QCOMPARE(poHeader->sectionSize(1), 120);
        poA->trigger();
        QVERIFY(poHeader->isSectionHidden(0) && !poA->isChecked());
    }

    void keysCopyAndRelay()
    {
        TablePanel oPanel;
        oPanel.poView()->selectionModel()->select(oPanel.oCell(0, 0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSignalSpy oRelay(&oPanel, &QVX_TableDialog::sigRelayKeyEvent);

        QApplication::clipboard()->setText(QStringLiteral("before"));
        // The copy key needs exactly Ctrl: with Shift added the clipboard stays as it was, yet the
        // key is still relayed.
        QTest::keyClick(&oPanel, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QTest::keyClick(&oPanel, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A\tB\tC\n\na1\tb1\tc1\n"));
        // The arrow keys are missing from loExpected below, so a relayed arrow would fail the
        // comparison.
        for (Qt::Key eArrow : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(&oPanel, eArrow);
        QTest::keyClick(&oPanel, Qt::Key_F5);

        // The modifier presses the test sends first are relayed as well; they are left out here.
        QList<QPair<int, Qt::KeyboardModifiers>> loRelayed;
        // qAsConst keeps the range loop from detaching the spy's list.
        for (const QList<QVariant> &oArgs : qAsConst(oRelay)) {
            const int lKey = oArgs.at(0).toInt();
            if (lKey != Qt::Key_Shift && lKey != Qt::Key_Control)
                loRelayed.append({lKey, oArgs.at(1).value<Qt::KeyboardModifiers>()});
        }
        // The order is that of the key presses. Ctrl+C appears although it was also used for
        // copying: handling the key does not hold back the relay.
        const QList<QPair<int, Qt::KeyboardModifiers>> loExpected = {
            {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_C, Qt::ControlModifier},
            {Qt::Key_F5, Qt::NoModifier}};
        QCOMPARE(loRelayed, loExpected);
    }

    void rightClickOnHeaderOpensShowMenu()
    {
        TablePanel oPanel;
        oPanel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oPanel));
        QWidget *poHeaderView = oPanel.poView()->header()->viewport();
        const QPoint oPos(5, 5);
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oPos, poHeaderView->mapToGlobal(oPos));
        // sendEvent() delivers synchronously, so the menu has to open without blocking; one run
        // with exec() would keep this call from returning until it was closed.
        QApplication::sendEvent(poHeaderView, &oEvent);
        QTRY_VERIFY(oPanel.poMenu()->isVisible());
        // Closed here so that the visibility check at the end speaks for the second event alone.
        oPanel.poMenu()->close();

        // On the rows the base offers nothing.
        QWidget *poRows = oPanel.poView()->viewport();
        QContextMenuEvent oRowEvent(QContextMenuEvent::Mouse, oPos, poRows->mapToGlobal(oPos));
        QApplication::sendEvent(poRows, &oRowEvent);
        // Gives a menu opened through a queued call the chance to appear before its absence is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(!oPanel.poMenu()->isVisible());
    }
};

QTEST_MAIN(QvxTableDialogTest)
#include "qvxtabledialog_test.moc"
