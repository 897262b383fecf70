// SPDX-License-Identifier: GPL-3.0-or-later
// The first window of a fresh start inside the screen on each demo card.
// The main window's part of a setup on the shown window of demo card
// SN100000: a stored geometry comes back inside the screen (normal,
// maximised, off the screen, of size 0, beyond the screen, with state bits
// a setup does not keep), the maximised correction of the gathered
// geometry, and the display list with docked and floating displays and the
// active sub-window.
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QtTest>

#include <memory>

#include "displays/qvx_basedisplay.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "settings/setupfile/setuprecord.h"

class QVX_MainDialogStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void firstWindowFitsScreen_data();
    void firstWindowFitsScreen();
    void applyGeometry_data();
    void applyGeometry();
    void maximisedWindowGathered();
    void displayList();

private:
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_MainDialogStateTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxmaindialogstate"));
}

void QVX_MainDialogStateTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

void QVX_MainDialogStateTest::firstWindowFitsScreen_data()
{
    QTest::addColumn<int>("lSerial");
    QTest::newRow("digitizer") << 100000;
    QTest::newRow("generator") << 100001;
    QTest::newRow("digital I/O") << 100002;
}

// With no stored layout the window first takes the size its docks ask for
// as they stand when it is shown, stacked before the start-up hides and
// tabs them; on the digital I/O card that was taller than a 1920 x 1080
// desktop. Once the start-up has run the window, frame included, lies in
// the screen's available area, or keeps its least size in a direction
// where the screen is smaller (the offscreen screen is 800 x 600).
void QVX_MainDialogStateTest::firstWindowFitsScreen()
{
    QFETCH(int, lSerial);
    vResetAppProgramSettings();
    m_poWindow = poOpenDisplayTestWindow(lSerial);
    QVX_MainWindow *w = m_poWindow.get();
    QVERIFY(bWaitForDelayedStartup(w));
    QCoreApplication::processEvents();
    const QRect oAvail = w->screen()->availableGeometry();
    const QRect oFrame = w->frameGeometry();
    const QSize oLeast = w->minimumSizeHint().expandedTo(w->minimumSize());
    const QString sWhat = QString("frame %1x%2+%3+%4, available %5x%6, least size %7x%8")
                              .arg(oFrame.width()).arg(oFrame.height())
                              .arg(oFrame.x(), 0, 10).arg(oFrame.y(), 0, 10)
                              .arg(oAvail.width()).arg(oAvail.height())
                              .arg(oLeast.width()).arg(oLeast.height());
    QVERIFY2(oFrame.width() <= oAvail.width() || w->width() <= oLeast.width(), qPrintable(sWhat));
    QVERIFY2(oFrame.height() <= oAvail.height() || w->height() <= oLeast.height(), qPrintable(sWhat));
    QVERIFY2(oAvail.contains(oFrame.topLeft()), qPrintable(sWhat));
}

void QVX_MainDialogStateTest::applyGeometry_data()
{
    // The stored rectangle relative to the available screen area (aw, ah):
    // values below 0 count from the far edge.
    QTest::addColumn<QRect>("oStored");
    QTest::addColumn<uint>("dwWinState");
    QTest::addColumn<QRect>("oExpected");
    QTest::addColumn<uint>("dwExpectedState");
    QTest::addColumn<QSize>("oLeast");  // the window's least size
    const QRect oAvail = QGuiApplication::primaryScreen()->availableGeometry();
    const int aw = oAvail.width();
    const int ah = oAvail.height();
    const int x0 = oAvail.x();
    const int y0 = oAvail.y();
    QTest::newRow("inside") << QRect(x0 + 30, y0 + 20, aw - 100, ah - 80) << 0u
                            << QRect(x0 + 30, y0 + 20, aw - 100, ah - 80) << 0u << QSize(1, 1);
    QTest::newRow("off the screen, left and below")
        << QRect(-50000, 90000, aw - 200, ah - 150) << 0u << QRect(x0, y0 + 150, aw - 200, ah - 150) << 0u
        << QSize(1, 1);
    QTest::newRow("reaching off the right edge")
        << QRect(x0 + aw - 10, y0 + 5, aw / 2 + 100, ah - 100) << 0u
        << QRect(x0 + aw - (aw / 2 + 100), y0 + 5, aw / 2 + 100, ah - 100) << 0u << QSize(1, 1);
    QTest::newRow("size 0") << QRect(x0 + 40, y0 + 40, 0, 0) << 0u << oAvail << 0u << QSize(1, 1);
    QTest::newRow("wider and higher than the screen")
        << QRect(x0, y0, aw + 5000, ah + 1) << 0u << oAvail << 0u << QSize(1, 1);
    // The active flag (8) and unknown bits are no state a setup keeps.
    QTest::newRow("maximised with the active flag")
        << QRect(x0 + 30, y0 + 20, aw - 100, ah - 80) << 0x2u + 8u + 64u << QRect() << 2u << QSize(1, 1);
    QTest::newRow("only bits a setup does not keep")
        << QRect(x0 + 30, y0 + 20, aw - 100, ah - 80) << 0x18u << QRect(x0 + 30, y0 + 20, aw - 100, ah - 80) << 0u
        << QSize(1, 1);
    // A least size beyond the fitted rectangle: the grown window moves back
    // so that it ends inside the screen.
    QTest::newRow("least size beyond the fit")
        << QRect(x0 + aw - aw / 4, y0 + ah - ah / 4, aw / 4, ah / 4) << 0u
        << QRect(x0 + aw - (aw / 2 + 50), y0 + ah - (ah / 2 + 40), aw / 2 + 50, ah / 2 + 40) << 0u
        << QSize(aw / 2 + 50, ah / 2 + 40);
}

// The window takes the fitted rectangle as its normal geometry and then the
// stored state (only the minimised, maximised and full-screen flags).
void QVX_MainDialogStateTest::applyGeometry()
{
    QFETCH(QRect, oStored);
    QFETCH(uint, dwWinState);
    QFETCH(QRect, oExpected);
    QFETCH(uint, dwExpectedState);
    QFETCH(QSize, oLeast);
    m_poWindow = poOpenDisplayTestWindow();
    QVX_MainWindow *w = m_poWindow.get();
    // The offscreen screen (800 x 600) is smaller than the least size the
    // window's docks ask for; on it the window could not take the fitted
    // rectangle at all. A desktop screen is larger.
    w->setMinimumSize(oLeast);
    // From a maximised window, so that the apply has to leave that state first.
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());

    MainDialogState o;
    o.lX = oStored.x();
    o.lY = oStored.y();
    o.dwWidth = static_cast<uint32_t>(oStored.width());
    o.dwHeight = static_cast<uint32_t>(oStored.height());
    o.dwWinState = dwWinState;
    w->vApplyMainDialogState(o);
    QTRY_COMPARE(static_cast<uint>(w->windowState()) & 0x7u, dwExpectedState);
    if (dwExpectedState == 0)
        QTRY_COMPARE(w->geometry(), oExpected);
    else
        QCOMPARE(w->normalGeometry().size().isEmpty(), false);
    const QRect oAvail = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(oAvail.contains(w->normalGeometry()));
}

// A maximised window is gathered 10 right, 10 down, 100 narrower and 100
// lower than its rectangle, with state 2; applied, it is maximised again.
void QVX_MainDialogStateTest::maximisedWindowGathered()
{
    m_poWindow = poOpenDisplayTestWindow();
    QVX_MainWindow *w = m_poWindow.get();
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    const QRect oMax = w->geometry();
    const MainDialogState o = w->oGetMainDialogState();
    QCOMPARE(o.dwWinState, 2u);
    QCOMPARE(QRect(o.lX, o.lY, int(o.dwWidth), int(o.dwHeight)),
             QRect(oMax.x() + 10, oMax.y() + 10, oMax.width() - 100, oMax.height() - 100));

    w->showNormal();
    QTRY_VERIFY(!w->isMaximized());
    w->vApplyMainDialogState(o);
    QTRY_VERIFY(w->isMaximized());
    w->showNormal();
    QTRY_VERIFY(!w->isMaximized());
    const MainDialogState oNormal = w->oGetMainDialogState();
    QCOMPARE(oNormal.dwWinState, 0u);
    QCOMPARE(QRect(oNormal.lX, oNormal.lY, int(oNormal.dwWidth), int(oNormal.dwHeight)), w->geometry());
}

// The display area's displays in creation order, then the floating ones in
// the order they floated; the active sub-window by its creation-order index.
void QVX_MainDialogStateTest::displayList()
{
    m_poWindow = poOpenDisplayTestWindow();
    QVX_MainWindow *w = m_poWindow.get();
    QVX_MdiArea *poArea = w->poGetMdiArea();
    int lBefore = 0;
    const QList<int> llStart = poArea->oGetDisplayTypes(lBefore);
    QVX_BaseDisplay *poFFT = poNewTestDisplay(w, 2);
    QVX_BaseDisplay *poDigital = poNewTestDisplay(w, 1);
    QVX_BaseDisplay *poXY = poNewTestDisplay(w, 5);
    QVX_BaseDisplay *poSpread = poNewTestDisplay(w, 4);
    QVERIFY(poFFT && poDigital && poXY && poSpread);
    Q_EMIT poSpread->sigDisplayFloating(true);
    Q_EMIT poFFT->sigDisplayFloating(true);
    QTRY_VERIFY(poFFT->bFloating && poSpread->bFloating);

    const QList<QMdiSubWindow *> loWindows = poArea->subWindowList(QMdiArea::CreationOrder);
    const int lDigitalIndex = loWindows.indexOf(qobject_cast<QMdiSubWindow *>(poDigital->parentWidget()));
    QVERIFY(lDigitalIndex >= 0);
    poArea->vActivateSubWindow(lDigitalIndex);
    QTRY_COMPARE(poArea->activeSubWindow(), loWindows.at(lDigitalIndex));

    const MainDialogState o = w->oGetMainDialogState();
    QVector<int32_t> voExpected;
    for (int l : llStart)
        voExpected << l;
    voExpected << 1 << 5 << 4 << 2;
    QCOMPARE(o.voDisplayTypes, voExpected);
    QCOMPARE(o.lActiveDisplayIndex, lDigitalIndex);

    // An index from a file beyond the sub-windows, or below 0, changes nothing.
    for (int lIndex : {-1, int(loWindows.size()), 1 << 30}) {
        poArea->vActivateSubWindow(lIndex);
        QCOMPARE(poArea->activeSubWindow(), loWindows.at(lDigitalIndex));
    }
}

QTEST_MAIN(QVX_MainDialogStateTest)
#include "qvxmaindialogstate_test.moc"
