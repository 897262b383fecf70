// SPDX-License-Identifier: GPL-3.0-or-later
// View states a setup carries for two panels of the shown main window on
// demo card SN100000: the floating jump-to-location window (its geometry
// gathered and applied again, a stored geometry off the screen or of size 0,
// hidden and shown) and the timestamp table's column widths (a stored 0
// hides a column until it is shown again at its fallback width; column 2
// is never hidden by a stored width).
#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTreeView>
#include <QtTest>

#include <memory>

#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "qvx_mainwindow.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"

class QVX_PanelViewStatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void jumpToLocationWindow_data();
    void jumpToLocationWindow();
    void timestampColumns();

private:
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_PanelViewStatesTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxpanelviewstates"));
}

void QVX_PanelViewStatesTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

void QVX_PanelViewStatesTest::jumpToLocationWindow_data()
{
    QTest::addColumn<QRect>("oStored");
    QTest::addColumn<bool>("bHidden");
    QTest::addColumn<QRect>("oExpected");  // null: the window's own size at the fitted place
    // Sizes above the panel's own minimum, which a dock never goes below.
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("on the screen, shown") << QRect(a.x() + 50, a.y() + 60, 500, 400) << false
                                          << QRect(a.x() + 50, a.y() + 60, 500, 400);
    QTest::newRow("on the screen, hidden") << QRect(a.x() + 10, a.y() + 10, 520, 380) << true
                                           << QRect(a.x() + 10, a.y() + 10, 520, 380);
    QTest::newRow("off the screen") << QRect(-9000, 50000, 500, 400) << false
                                    << QRect(a.x(), a.y() + a.height() - 400, 500, 400);
    QTest::newRow("wider than the screen") << QRect(a.x() + 5, a.y() + 5, a.width() * 3, 400) << false
                                           << QRect(a.x(), a.y() + 5, a.width(), 400);
    QTest::newRow("size 0 keeps the window's own") << QRect(a.x() + 20, a.y() + 30, 0, 0) << false << QRect();
}

void QVX_PanelViewStatesTest::jumpToLocationWindow()
{
    QFETCH(QRect, oStored);
    QFETCH(bool, bHidden);
    QFETCH(QRect, oExpected);
    m_poWindow = poOpenDisplayTestWindow();
    QVX_DlgDigitalJumpToLocation *poPanel = m_poWindow->poDlgJumpToLocation;
    QVERIFY(poPanel);
    auto *poDock = qobject_cast<QDockWidget *>(poPanel->parentWidget());
    QVERIFY(poDock && poDock->isFloating());
    // Hidden as the program starts.
    QCOMPARE(poPanel->oGetSetup().bIsHidden, true);
    poDock->show();
    poDock->resize(330, 190);
    QTRY_VERIFY(poDock->isVisible());
    const QSize oOwnSize = poDock->size();

    DigJumpToLocSetup o;
    o.bIsHidden = bHidden;
    o.lX = oStored.x();
    o.lY = oStored.y();
    o.lWidth = oStored.width();
    o.lHeight = oStored.height();
    poPanel->vApplySetup(o);
    QTRY_COMPARE(poDock->isHidden(), bHidden);
    if (oExpected.isNull())
        oExpected = QRect(oStored.topLeft(), oOwnSize);
    QTRY_COMPARE(poDock->geometry(), oExpected);

    // What it gathers it applies again unchanged.
    const DigJumpToLocSetup oGathered = poPanel->oGetSetup();
    QCOMPARE(QRect(oGathered.lX, oGathered.lY, oGathered.lWidth, oGathered.lHeight), oExpected);
    QCOMPARE(oGathered.bIsHidden, bHidden);
    poPanel->vApplySetup(oGathered);
    QTRY_COMPARE(poDock->geometry(), oExpected);
    QCOMPARE(poPanel->oGetSetup(), oGathered);
}

void QVX_PanelViewStatesTest::timestampColumns()
{
    m_poWindow = poOpenDisplayTestWindow();
    QVX_DlgTimestampTableDialog *poTable = m_poWindow->poDlgTimestampTable;
    QVERIFY(poTable);
    QTreeView *poView = poTable->findChild<QTreeView *>();
    QVERIFY(poView);
    QHeaderView *poHeader = poView->header();
    const int lColumns = poHeader->count();
    QCOMPARE(lColumns, 11);

    TimestampTableSetup o;
    o.alWidths[0] = 0;    // column 0 hidden
    o.alWidths[1] = 150;  // column 1
    for (int i = 2; i < TimestampTableSetup::kWidths; ++i)
        o.alWidths[i] = 0;  // columns 3 to 8 hidden, column 2 has no width here
    poTable->vSetColumnWidths(o);
    QVERIFY(poHeader->isSectionHidden(0));
    // Column 2 (XIO) has no stored width: it stays shown.
    QVERIFY(!poHeader->isSectionHidden(2));
    const bool bSecondWordShown = !poHeader->isSectionHidden(1);
    if (bSecondWordShown)
        QCOMPARE(poHeader->sectionSize(1), 150);

    const TimestampTableSetup oBack = poTable->oGetColumnWidths();
    QCOMPARE(oBack.alWidths[0], 0);
    QCOMPARE(oBack.alWidths[1], bSecondWordShown ? 150 : 0);
    for (int i = 2; i < TimestampTableSetup::kWidths; ++i) {
        const int lColumn = TimestampTableSetup::kaColumns[i];
        // A column the table does not have yet reports its fallback, so a
        // setup saved now does not hide it once it exists.
        if (lColumn >= lColumns)
            QVERIFY(oBack.alWidths[i] > 0);
        else
            QCOMPARE(oBack.alWidths[i], 0);
    }

    // Shown again through the header's menu, column 0 has its fallback width.
    QMenu *poShow = poTable->findChild<QMenu *>();
    QVERIFY(poShow);
    QAction *poColumn0 = nullptr;
    const QString sTitle = poView->model()->headerData(0, Qt::Horizontal).toString();
    for (QAction *poAction : poShow->actions())
        if (poAction->text() == sTitle)
            poColumn0 = poAction;
    QVERIFY(poColumn0);
    QVERIFY(!poColumn0->isChecked());
    poColumn0->trigger();
    QVERIFY(!poHeader->isSectionHidden(0));
    QCOMPARE(poHeader->sectionSize(0), 130);

    // A gathered set applied again gives the same set.
    const TimestampTableSetup oNow = poTable->oGetColumnWidths();
    poTable->vSetColumnWidths(oNow);
    QCOMPARE(poTable->oGetColumnWidths(), oNow);
}

QTEST_MAIN(QVX_PanelViewStatesTest)
#include "qvxpanelviewstates_test.moc"
