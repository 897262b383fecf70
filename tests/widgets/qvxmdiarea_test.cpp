// SPDX-License-Identifier: GPL-3.0-or-later
// The display area's arrangements as geometry tables on an area of fixed size,
// the rows-by-columns dialog, re-tiling on resize, tabs, keys and the display list.
#include <QApplication>
#include <QCursor>
#include <QWindow>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "displays/qvx_basedisplay.h"
#include "widgets/qvx_mdiarea.h"

// Compares window rectangles with literal pixel values after tiling, resizing, dragging and the
// custom tile dialog, then checks cascading, tabs, key forwarding and the display list.
// AreaFixture keeps its windows in creation order, and that order ties each window to its expected
// rectangle. Since the numbers hold for one area size only, tests wait until the area is exposed
// or active before they arrange anything. A modal dialog blocks the slot that opens it, so its
// answer has to be queued with vAnswerNextModal before the slot is called.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {
// The smallest concrete display: it reports the type it was given, which is what the display list
// test reads back.
class TestDisplay : public QVX_BaseDisplay
{
public:
    explicit TestDisplay(int lType)
        : m_lType(lType)
    {
        // A minimum size on the display could keep its window from shrinking to a narrow cell.
        setMinimumSize(0, 0);
    }
    int getDisplayType() const override { return m_lType; }
    QPixmap printContent(int lWidth, int lHeight, uint) override { return QPixmap(lWidth, lHeight); }

private:
    int m_lType;
};

// Runs fnAnswer on the next modal dialog, polling for at most five seconds; the
// dialog is rejected afterwards if the answer left it open, so exec() always ends.
void vAnswerNextModal(const std::function<void(QDialog *)> &fnAnswer)
{
    // On the heap without a parent, because this function returns before the dialog opens. The
    // callback frees the timer and the clock.
    QTimer *poTimer = new QTimer;
    QElapsedTimer *poClock = new QElapsedTimer;
    poClock->start();
    poTimer->setInterval(10);
    // Capturing by value copies the answer function as well, so it outlives the reference
    // parameter. Variables that the answer itself captured by reference must live until the dialog
    // has closed.
    QObject::connect(poTimer, &QTimer::timeout, [=]() {
        QDialog *poDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Without a dialog, keep polling until 5000 ms have passed; after that the branch below
        // gives up with a warning.
        if (!poDialog && poClock->elapsed() < 5000)
            return;
        // Stopped before answering, so that events processed during the answer cannot run it a
        // second time.
        poTimer->stop();
        if (poDialog) {
            fnAnswer(poDialog);
            // An answer can return early through a failed QVERIFY and leave the dialog open, which
            // would block the caller in exec().
            if (poDialog->isVisible())
                poDialog->reject();
        } else {
            qWarning("no modal dialog appeared");
        }
        // The timer is still emitting its timeout here, so its deletion waits for the event loop.
        poTimer->deleteLater();
        delete poClock;
    });
    poTimer->start();
}

// A shown area of the given size holding lCount frameless display windows, so that
// no title bar imposes a minimum size on the cells.
struct AreaFixture
{
    QVX_MdiArea oArea;
    // In creation order, which does not change when another window is activated.
    QList<QMdiSubWindow *> loWindows;

    AreaFixture(int lWidth, int lHeight, int lCount)
    {
        oArea.resize(lWidth, lHeight);
        for (int i = 0; i < lCount; ++i) {
            // Types run 0 to 5 and start again, so a seventh window would have type 0.
            QMdiSubWindow *poWindow =
                oArea.addDisplaySubWindow(new TestDisplay(i % 6), QIcon(), Qt::FramelessWindowHint);
            poWindow->setMinimumSize(0, 0);
            poWindow->show();
            loWindows.append(poWindow);
        }
        oArea.show();
    }
    // Entry i belongs to the window created as number i, so a result also shows which window got
    // which cell.
    QList<QRect> loGeometries() const
    {
        QList<QRect> loRects;
        for (const QMdiSubWindow *poWindow : loWindows)
            loRects.append(poWindow->geometry());
        return loRects;
    }
};
}

class QvxMdiAreaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrangements_data()
    {
        QTest::addColumn<QSize>("oArea");
        QTest::addColumn<QString>("sMode");
        QTest::addColumn<int>("lRows");
        QTest::addColumn<int>("lColumns");
        // The length of this list also sets how many windows the test creates.
        QTest::addColumn<QList<QRect>>("loExpected");
        const QSize o600(600, 400);
        QTest::newRow("grid 1 fills") << o600 << "grid" << 0 << 0 << QList<QRect>{{0, 0, 600, 400}};
        QTest::newRow("grid 2 side by side")
            << o600 << "grid" << 0 << 0 << QList<QRect>{{0, 0, 300, 400}, {300, 0, 300, 400}};
        // Three windows in a 2x2 grid leave one cell over. The first window takes both cells of
        // column 0, and the others stack in column 1, each 200 high.
        QTest::newRow("grid 3 first two rows high")
            << o600 << "grid" << 0 << 0 << QList<QRect>{{0, 0, 300, 400}, {300, 0, 300, 200}, {300, 200, 300, 200}};
        // Of six cells one is spare, so window 0 fills column 0. Windows 1 and 2 take the rest of
        // the top row, 3 and 4 the row below.
        QTest::newRow("grid 5 is 2x3")
            << o600 << "grid" << 0 << 0
            << QList<QRect>{{0, 0, 200, 400}, {200, 0, 200, 200}, {400, 0, 200, 200}, {200, 200, 200, 200},
                            {400, 200, 200, 200}};
        // 601 is 3 x 200 + 1 and 401 is 2 x 200 + 1. The spare pixel goes to the first column and
        // the first row, so columns start at 0, 201 and 401 and rows at 0 and 201.
        QTest::newRow("grid 5 with remainders")
            << QSize(601, 401) << "grid" << 0 << 0
            << QList<QRect>{{0, 0, 201, 401}, {201, 0, 200, 201}, {401, 0, 200, 201}, {201, 201, 200, 200},
                            {401, 201, 200, 200}};
        QTest::newRow("vertical 2 on 1001")
            << QSize(1001, 100) << "vertical" << 0 << 0 << QList<QRect>{{0, 0, 501, 100}, {501, 0, 500, 100}};
        // 100 divides into 34, 33 and 33, so the rows start at 0, 34 and 67 and leave no gap at
        // the bottom.
        QTest::newRow("horizontal 3 on 100")
            << QSize(1001, 100) << "horizontal" << 0 << 0
            << QList<QRect>{{0, 0, 1001, 34}, {0, 34, 1001, 33}, {0, 67, 1001, 33}};
        // Three rows of 400 are 134, 133 and 133 high. The window covers its own row and one empty
        // row below, 134 + 133 = 267, and the last 133 pixels stay free.
        QTest::newRow("custom 3x1 one window") << o600 << "custom" << 3 << 1 << QList<QRect>{{0, 0, 600, 267}};
        QTest::newRow("custom 1x4")
            << o600 << "custom" << 1 << 4
            << QList<QRect>{{0, 0, 150, 400}, {150, 0, 150, 400}, {300, 0, 150, 400}, {450, 0, 150, 400}};
        // Both windows sit in row 0 and reach down over the empty cell below them, hence the full
        // height of 400.
        QTest::newRow("custom 2x2 of 2 leaves row 1 empty")
            << o600 << "custom" << 2 << 2 << QList<QRect>{{0, 0, 300, 400}, {300, 0, 300, 400}};
    }
    void arrangements()
    {
        QFETCH(QSize, oArea);
        QFETCH(QString, sMode);
        QFETCH(int, lRows);
        QFETCH(int, lColumns);
        QFETCH(QList<QRect>, loExpected);
        AreaFixture oFixture(oArea.width(), oArea.height(), loExpected.size());
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oArea));
        // A platform that changed the requested size would make the expected pixels meaningless,
        // so this is checked first.
        QCOMPARE(oFixture.oArea.size(), oArea);
        // A maximised window is restored to its cell.
        oFixture.loWindows.first()->showMaximized();
        if (sMode == QLatin1String("grid"))
            oFixture.oArea.slTileSubWindows();
        else if (sMode == QLatin1String("vertical"))
            oFixture.oArea.slVerticalTile();
        else if (sMode == QLatin1String("horizontal"))
            oFixture.oArea.slHorizontalTile();
        else
            oFixture.oArea.tileRowsColumns(oFixture.loWindows, lRows, lColumns);
        // Compares all windows in one go; a swapped pair fails even if the set of rectangles is
        // right.
        QCOMPARE(oFixture.loGeometries(), loExpected);
        QVERIFY(!oFixture.loWindows.first()->isMaximized());
    }

    void resizeReappliesAutomaticGridUntilUserMovesAWindow()
    {
        AreaFixture oFixture(600, 400, 4);
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oArea));
        // The 1x4 arrangement does not survive the resize: on 800 x 300 the four windows are
        // expected in the automatic 2x2 grid, with cells of 400 x 150.
        oFixture.oArea.tileRowsColumns(oFixture.loWindows, 1, 4);
        oFixture.oArea.resize(800, 300);
        // The size of a top-level window may settle only after events have been processed, so the
        // comparison is retried.
        QTRY_COMPARE(oFixture.oArea.size(), QSize(800, 300));
        const QList<QRect> loGrid = {{0, 0, 400, 150}, {400, 0, 400, 150}, {0, 150, 400, 150}, {400, 150, 400, 150}};
        QCOMPARE(oFixture.loGeometries(), loGrid);

        oFixture.oArea.slVerticalTile();
        oFixture.oArea.resize(400, 300);
        QTRY_COMPARE(oFixture.oArea.size(), QSize(400, 300));
        // Vertical tiling is applied again: 400 / 4 gives columns 100 wide, the last one starting
        // at 300.
        QCOMPARE(oFixture.loWindows.at(3)->geometry(), QRect(300, 0, 100, 300));

        // A window placed by hand ends the re-arranging.
        oFixture.loWindows.at(0)->move(10, 10);
        oFixture.oArea.resize(600, 300);
        QTRY_COMPARE(oFixture.oArea.size(), QSize(600, 300));
        // Another vertical tiling on 600 would put this window at 450 with a width of 150. Keeping
        // 300 and 100 shows that nothing was rearranged.
        QCOMPARE(oFixture.loWindows.at(3)->geometry(), QRect(300, 0, 100, 300));
        // Mode 0 stands for no automatic arrangement, which is what the move by hand has to set.
        QCOMPARE(oFixture.oArea.lTileMode, 0);
    }

    void customTileDialogGuardsTheDisplayCount()
    {
        AreaFixture oFixture(600, 400, 5);
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oArea));
        // Kept to prove that a rejected dialog leaves the windows where they were.
        const QList<QRect> loBefore = oFixture.loGeometries();
        // A failed check inside the answer leaves only the lambda, and without a dialog the answer
        // does not run at all. The flag is set at its end, so it shows that the checks were
        // reached.
        bool bChecked = false;
        vAnswerNextModal([&](QDialog *poDialog) {
            QCOMPARE(poDialog->windowTitle(), QStringLiteral("Tile Subwindows"));
            QList<QLabel *> loLabels = poDialog->findChildren<QLabel *>();
            QStringList lsTexts;
            for (QLabel *poLabel : loLabels)
                lsTexts << poLabel->text();
            QVERIFY(lsTexts.contains(QStringLiteral("Number of rows:")));
            QVERIFY(lsTexts.contains(QStringLiteral("Number of columns:")));
            QSpinBox *poRows = poDialog->findChild<QSpinBox *>(QStringLiteral("poSpinBoxRows"));
            QSpinBox *poColumns = poDialog->findChild<QSpinBox *>(QStringLiteral("poSpinBoxColumns"));
            QLabel *poMessage = poDialog->findChild<QLabel *>(QStringLiteral("poLabelMessage"));
            QPushButton *poOk = poDialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            QVERIFY(poRows && poColumns && poMessage && poOk);
            // The start values are the automatic grid for five windows, 2 x 3 = 6 cells.
            QCOMPARE(poRows->value(), 2);
            QCOMPARE(poColumns->value(), 3);
            // More rows than the five displays would be of no use, so the count is the upper
            // limit.
            QCOMPARE(poRows->maximum(), 5);
            QVERIFY(poOk->isEnabled());

            // 2 x 2 = 4 cells are too few for five displays.
            poColumns->setValue(2);
            QVERIFY(!poOk->isEnabled());
            QCOMPARE(poMessage->text(),
                     QStringLiteral("Rows x Columns must be equal to or larger than the number of displays (5)."));
            poRows->setValue(1);
            // 1 x 4 is still one short; 1 x 5 below matches the count exactly, which is enough to
            // enable OK and clear the message.
            poColumns->setValue(4);
            QVERIFY(!poOk->isEnabled());
            poColumns->setValue(5);
            QVERIFY(poOk->isEnabled());
            QVERIFY(poMessage->text().isEmpty());
            // A dialog whose OK is disabled cannot be taken over by a click on it.
            poColumns->setValue(4);
            QTest::mouseClick(poOk, Qt::LeftButton);
            QVERIFY(poDialog->isVisible());
            bChecked = true;
            poDialog->reject();
        });
        oFixture.oArea.slCustomTile();
        QVERIFY(bChecked);
        QCOMPARE(oFixture.loGeometries(), loBefore);

        // The second round accepts the dialog, so the single row of five is really applied.
        vAnswerNextModal([&](QDialog *poDialog) {
            poDialog->findChild<QSpinBox *>(QStringLiteral("poSpinBoxRows"))->setValue(1);
            poDialog->findChild<QSpinBox *>(QStringLiteral("poSpinBoxColumns"))->setValue(5);
            QTest::mouseClick(poDialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        oFixture.oArea.slCustomTile();
        // 600 / 5 gives five columns 120 wide at 0, 120, 240, 360 and 480, each of full height.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(oFixture.loWindows.at(i)->geometry(), QRect(i * 120, 0, 120, 400));
        QCOMPARE(oFixture.oArea.lTileMode, 1);
    }

    // A drag is synthesised as the window system delivers it: the left button pressed on
    // the title bar, the cursor at an edge, the window moved, the button released.
    void dragToAnEdgeSnaps_data()
    {
        QTest::addColumn<QPoint>("oCursor");
        QTest::addColumn<QPoint>("oMoveTo");
        QTest::addColumn<QRect>("oExpected");
        QTest::addColumn<bool>("bMaximised");
        // The window starts at (200, 150) and is 200 x 100 in size. Here it travels 100 pixels
        // with the cursor 5 pixels from the left edge, so it takes the left half.
        QTest::newRow("left half") << QPoint(5, 200) << QPoint(100, 150) << QRect(0, 0, 300, 400) << false;
        QTest::newRow("right half") << QPoint(590, 200) << QPoint(330, 150) << QRect(300, 0, 300, 400) << false;
        QTest::newRow("top maximises") << QPoint(300, 3) << QPoint(200, 60) << QRect(0, 0, 600, 400) << true;
        // Same cursor position as in the first row, but the window moves just 30 pixels left and
        // 10 up. The distance alone prevents the snap.
        QTest::newRow("short drag stays") << QPoint(5, 200) << QPoint(170, 140) << QRect(170, 140, 200, 100) << false;
        // The opposite case: the travel of the first row, but with the cursor in the middle of the
        // area.
        QTest::newRow("no edge stays") << QPoint(300, 200) << QPoint(100, 150) << QRect(100, 150, 200, 100) << false;
    }
    void dragToAnEdgeSnaps()
    {
        QFETCH(QPoint, oCursor);
        QFETCH(QPoint, oMoveTo);
        QFETCH(QRect, oExpected);
        QFETCH(bool, bMaximised);
        QVX_MdiArea oArea;
        oArea.resize(600, 400);
        // Added without the frameless hint, because the press below needs a title bar.
        QMdiSubWindow *poWindow = oArea.addDisplaySubWindow(new TestDisplay(0), QIcon());
        poWindow->setGeometry(200, 150, 200, 100);
        poWindow->show();
        oArea.show();
        QVERIFY(QTest::qWaitForWindowActive(&oArea));
        // Events sent to the QWindow pass through QGuiApplication, which then records the pressed
        // button. Events sent straight to a widget would leave mouseButtons() empty.
        QWindow *poHandle = oArea.windowHandle();
        // A point 60 pixels in and 8 down from the window's corner, (260, 158), which lies on the
        // title bar.
        const QPoint oTitle = poWindow->geometry().topLeft() + QPoint(60, 8);
        QTest::mousePress(poHandle, Qt::LeftButton, Qt::NoModifier, oTitle);
        QCOMPARE(QGuiApplication::mouseButtons(), Qt::MouseButtons(Qt::LeftButton));
        QCursor::setPos(oArea.mapToGlobal(oCursor));
        // Confirms that the platform really moved the cursor; otherwise a missing snap would say
        // nothing about the area.
        QCOMPARE(oArea.mapFromGlobal(QCursor::pos()), oCursor);
        poWindow->move(oMoveTo);
        // Released at the same spot of the moved title bar. In the first row that is (160, 158),
        // far from any edge, while the cursor stands at (5, 200).
        QTest::mouseRelease(poHandle, Qt::LeftButton, Qt::NoModifier, oMoveTo + QPoint(60, 8));
        QCOMPARE(poWindow->isMaximized(), bMaximised);
        // A window that is not maximised must have its final place as soon as the button is
        // released, while a maximised one is given time to reach its size.
        if (!bMaximised)
            QCOMPARE(poWindow->geometry(), oExpected);
        else
            QTRY_COMPARE(poWindow->geometry(), oExpected);
    }

    // The window shown last would be the natural one to be active, so finding the first one active
    // is the work of the cascade slot.
    void cascadeActivatesFirstCreated()
    {
        AreaFixture oFixture(600, 400, 3);
        QVERIFY(QTest::qWaitForWindowActive(&oFixture.oArea));
        oFixture.oArea.slCascadeSubWindows();
        QCOMPARE(oFixture.oArea.activeSubWindow(), oFixture.loWindows.first());
        QCOMPARE(oFixture.oArea.lTileMode, 4);
    }

    void tabsForwardCloseRequests()
    {
        AreaFixture oFixture(600, 400, 3);
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oArea));
        QSignalSpy oClosed(&oFixture.oArea, &QVX_MdiArea::sigTabClosed);
        // Twice through both views: the second tab bar is the live one.
        for (int lRound = 0; lRound < 2; ++lRound) {
            oFixture.oArea.slSetTabMode(true);
            QVERIFY(oFixture.oArea.bTabMode);
            // Looked up again in each round, since going back to the window view discards the tab
            // bar.
            QTabBar *poTabBar = oFixture.oArea.findChild<QTabBar *>();
            QVERIFY(poTabBar);
            QVERIFY(poTabBar->tabsClosable());
            QCOMPARE(poTabBar->count(), 3);
            QTRY_VERIFY(poTabBar->isVisible());
            QWidget *poClose = poTabBar->tabButton(1, QTabBar::RightSide);
            QVERIFY(poClose);
            QTRY_VERIFY(poClose->isVisible());
            QTest::mouseClick(poClose, Qt::LeftButton);
            // One more signal per round. A connection left over or made twice would push the count
            // past 2 in the second round.
            QCOMPARE(oClosed.count(), lRound + 1);
            QCOMPARE(oClosed.last().at(0).toInt(), 1);
            // The click only reports tab 1; the area keeps all three windows and leaves the
            // closing to whoever receives the signal.
            QCOMPARE(oFixture.oArea.subWindowList().size(), 3);
            oFixture.oArea.slSetTabMode(false);
            QVERIFY(!oFixture.oArea.bTabMode);
            QCOMPARE(oFixture.oArea.viewMode(), QMdiArea::SubWindowView);
            // Carries out pending deleteLater() calls now, so that the next findChild cannot
            // return the old tab bar.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void arrowAndPageKeysGoToTheWindow_data()
    {
        QTest::addColumn<int>("lKey");
        // Each row is named after its key, so a failure tells which key was kept back.
        for (int lKey : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
            QTest::newRow(qPrintable(QKeySequence(lKey).toString())) << lKey;
    }
    void arrowAndPageKeysGoToTheWindow()
    {
        QFETCH(int, lKey);
        // Stands in for the main window and records what reaches it. It does not pass the event
        // on, so each arrival is counted once.
        struct KeyWindow : QWidget
        {
            QList<int> llKeys;
            void keyPressEvent(QKeyEvent *poEvent) override { llKeys.append(poEvent->key()); }
        } oWindow;
        QVX_MdiArea *poArea = new QVX_MdiArea(&oWindow);
        poArea->resize(300, 200);
        // Larger than the 300 x 200 area in both directions, so there is content beyond the edges
        // that a scrolling widget would want these keys for.
        poArea->addDisplaySubWindow(new TestDisplay(0), QIcon())->setGeometry(0, 0, 600, 400);
        oWindow.resize(300, 200);
        oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oWindow));
        QTest::keyClick(poArea, Qt::Key(lKey));
        // Exactly one entry: the key must neither be swallowed by the area nor be delivered twice.
        QCOMPARE(oWindow.llKeys, QList<int>{lKey});
    }

    void displayTypesAndActivation()
    {
        QVX_MdiArea oArea;
        oArea.resize(600, 400);
        QMdiSubWindow *poFft = oArea.addDisplaySubWindow(new TestDisplay(2), QIcon());
        // A window without a display, placed between two displays so that window indexes and
        // display positions differ.
        QMdiSubWindow *poPlain = oArea.addSubWindow(new QLabel(QStringLiteral("not a display")));
        QMdiSubWindow *poXy = oArea.addDisplaySubWindow(new TestDisplay(5), QIcon());
        oArea.show();
        QVERIFY(QTest::qWaitForWindowActive(&oArea));
        for (QMdiSubWindow *poWindow : {poFft, poPlain, poXy})
            poWindow->show();

        // The index counts every subwindow, the plain one included, so 2 is the last window.
        oArea.vActivateSubWindow(2);
        QCOMPARE(oArea.activeSubWindow(), poXy);
        // A start value that is no valid index, so an untouched output can be told from a written
        // one.
        int lActive = -7;
        QCOMPARE(oArea.oGetDisplayTypes(lActive), (QList<int>{2, 5}));
        // The active display is reported by its subwindow index, 2, and not by its position in the
        // returned list, which would be 1.
        QCOMPARE(lActive, 2);

        // One below and one above the valid range 0 to 2; both must leave the active window as it
        // is.
        for (int lIndex : {-1, 3}) {
            oArea.vActivateSubWindow(lIndex);
            QCOMPARE(oArea.activeSubWindow(), poXy);
        }
        oArea.vActivateSubWindow(1);
        QCOMPARE(oArea.activeSubWindow(), poPlain);
        lActive = -7;
        QCOMPARE(oArea.oGetDisplayTypes(lActive), (QList<int>{2, 5}));
        // With a plain window active there is no display to report, so the argument keeps its old
        // value while the list is still complete.
        QCOMPARE(lActive, -7);
    }
};

QTEST_MAIN(QvxMdiAreaTest)
#include "qvxmdiarea_test.moc"
